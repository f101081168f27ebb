/* Drawing parts that the knob, fader, fan, face, history dial and analog
 * clock share on top of the dial skeleton (dial_internal.h): the shaded
 * round face, lines and labels through VOgGenericDraw, the two-pixel hand,
 * and small readers of the record's digests. Implemented in face.cpp. */
#ifndef QN_FORMATTERS_DIALPARTS_INTERNAL_H
#define QN_FORMATTERS_DIALPARTS_INTERNAL_H

#include <cstdint>

#include "dial_internal.h"
#include "qn_histbuf.h"
#include "qn_memory.h"

/* The clip box and obscuring list of the pass being drawn. */
struct DpPass {
    const double *clip;
    double **obscured;
};

/* A round face of radius around (x, y): filled in `fill`, outlined in the
 * lighter shade of the data-background colour, with the arc from 225
 * degrees over 180 degrees in its darker shade. */
void dp_shade(DialBase *r, double x, double y, int32_t radius, int32_t fill, const DpPass &p);

/* A filled circle (filled != 0) or outline of radius around (x, y), in the
 * current colour. */
void dp_circle(double x, double y, int32_t radius, int32_t filled, const DpPass &p);

/* The line (x1, y1)-(x2, y2) with GRmove_and_vector through VOgGenericDraw
 * over the drawing box, in the current colour. */
void dp_line(DialBase *r, double x1, double y1, double x2, double y2, const DpPass &p);

/* A hand two pixels wide from (cx + ax, cy + ay) to (cx + bx, cy + by):
 * the line, then the line moved one pixel left, or down where the hand
 * lies nearer the horizontal. */
void dp_hand(DialBase *r, double cx, double cy, double ax, double ay, double bx, double by, const DpPass &p);

/* Draws value formatted by the label descriptor at (x, y) with the
 * justification, through VOgGenericDraw. Nothing without a descriptor. */
void dp_label(DialBase *r, double x, double y, double value, VItld *tld, int32_t justification, const DpPass &p);

/* The time label of iteration count `count` at point, in colour. */
void dp_time_label(DialBase *r, const double *point, int32_t count, VItld *tld, int32_t colour, const DpPass &p);

/* Tick marks of td along the arc of radius around (x, y) from start
 * degrees (VXarctics) through VOgGenericDraw, in the current colour. */
void dp_arctics(DialBase *r, int32_t start, int32_t radius, double x, double y, int32_t clockwise, int32_t inward,
                int32_t length, VItd *td, const DpPass &p);

/* The colour index of variable v for normalised value s (0 for -1). */
int32_t dp_color(const DialBase *r, int32_t v, int32_t s);

/* The variable has colour thresholds. */
bool dp_has_thresholds(const DialBase *r, int32_t v);

/* Normalised and raw value of variable v at element (i2, i1); -1 and 0
 * when the element is missing. */
int16_t dp_norm(VUbfIteration *it, int32_t v, int32_t i2, int32_t i1);
double dp_raw(VUbfIteration *it, int32_t v, int32_t i2, int32_t i1);

/* Variable count and the first variable's dimensions from the digests
 * (at least 1 each, so a cell grid is never empty or negative). */
int32_t dp_nvars(const DialBase *r);
int32_t dp_dim1(const DialBase *r);
int32_t dp_dim2(const DialBase *r);

/* Background and data-background colours of the digest, the expanded
 * group's frame colour. */
int32_t dp_back(const DialBase *r);
int32_t dp_frame(const DialBase *r);

/* The first variable's value tick-label descriptor and its tick
 * descriptor in the expanded group, the time axis's tick-label
 * descriptor; null where missing. */
VItld *dp_value_tld(const DialBase *r);
VItd *dp_value_td(const DialBase *r);
VItld *dp_time_tld(const DialBase *r);

/* GRch_size(1, 1), then the size of " " into w and h. */
void dp_space(double *w, double *h);

/* A zeroed array of n items of size bytes through VUmalloc (n at least 1);
 * null when the size would overflow. */
void *dp_array(int64_t n, size_t size);

/* Frees p through VUfree when present and clears it. */
template <typename T> void dp_free(T *&p)
{
    if (p)
        VUfree(p);
    p = nullptr;
}

/* The context through VXlddisplay, and the group's context mask. */
void dp_context(DialBase *r, const DpPass &p);
uint32_t dp_context_flags(const DialBase *r, uint32_t mask);

#endif
