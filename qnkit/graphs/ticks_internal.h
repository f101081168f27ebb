/* Shared by the tick descriptors (ticks.cpp) and the stand-alone axis
 * (axis.cpp): asking a tick-label function for its extent and its text,
 * the character size kept across a measure, font selection, the decade
 * fractions of log minor ticks and the first-tick index of a layout. */
#ifndef QN_GRAPHS_TICKS_INTERNAL_H
#define QN_GRAPHS_TICKS_INTERNAL_H

#include <cstdint>

#include "qn_graphics.h"
#include "qn_ticks.h"

/* Fills the formatter dispatch's seams for the default time labels. Run
 * once when the library loads; tests that clear the seams run it again. */
void vx_install();

/* log10 2 .. log10 9: where the minor ticks of one decade fall. */
constexpr double vx_log_fractions[8] = {0.301, 0.4771, 0.6021, 0.699, 0.7782, 0.8451, 0.9031, 0.9542};

/* The extent the descriptor's function reports, its line count and
 * characters per line made explicit (1 line; the width per line); 0 and a
 * zero extent without a function. */
int32_t vx_ask_extent(const VItld *tld, VXlblextent *extent);

/* The label of value from the descriptor's function in out (room
 * VX_TICLABEL_ROOM), always terminated; 0 (out empty) without one. */
int32_t vx_ask_text(const VItld *tld, double value, char *out);

/* The index of the first tick at or after the scale low end of a laid-out
 * descriptor (in steps from 0). */
double vx_first_index(const VItd *td);

/* k mod n made non-negative, for n >= 1. */
uint8_t vx_phase_of(double k, int32_t n);

/* Selects the font record as the current scalable font. */
void vx_font_select(const VItitlefont *font);

/* Keeps the current character size and puts it back at the end of the
 * scope. */
class VxChSizeKeep {
public:
    VxChSizeKeep() { kept_ = GRg_ch_size(&w_, &h_) != 0; }
    ~VxChSizeKeep()
    {
        if (kept_)
            GRch_size(w_, h_);
    }
    VxChSizeKeep(const VxChSizeKeep &) = delete;
    VxChSizeKeep &operator=(const VxChSizeKeep &) = delete;

private:
    int w_ = 1, h_ = 1;
    bool kept_ = false;
};

#endif
