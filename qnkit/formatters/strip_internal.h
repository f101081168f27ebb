/* The strip chart formatter's record and its orientation conversions,
 * shared by strip.cpp and its tests: the logical frame (x along time from
 * the oldest column, y along the value) and the screen. */
#ifndef QN_FORMATTERS_STRIP_INTERNAL_H
#define QN_FORMATTERS_STRIP_INTERNAL_H

#include <cstdint>

#include "qn_axis.h"
#include "qn_guard.h"
#include "qn_layout.h"

inline constexpr uint16_t ST_NONE = 65535;

// The orientation: time and value angles, the data viewport's lower left
// corner and its extents on the screen.
struct StripOrientation {
    int32_t timeAngle;
    int32_t valueAngle;
    double ox, oy;
    double width, height;
};

struct StripRecord {
    SAVED_DATA head;
    double box[4];             // the whole graph on the screen
    VXld *layout;
    VIaccessFunction *fns;
    void **args;
    uint32_t ctx;              // requested context & ST_CTX_MASK
    uint16_t *values;          // normalised, column by column from the oldest; one spare
    int32_t count;             // variables x slots
    int16_t *positions;        // logical y of each value, laid out like values
    int32_t zero;              // logical height of the value 0, 0 for none
    double extent[2];          // tick-label width and height
    int16_t rectErase;
    int32_t eraseAllowed;
    int32_t frame;             // frame colour
    double timeLeft, timeHigh; // time of the leftmost column, the axis' high value
    double timeIncr;
    VUax *grid;                // value grid axis
    VUax *time;                // time axis
    double labelSpacing, tickSpacing;
    int32_t ticksPerLabel;
    double nextLabel;          // logical x
    double gridOrigin;         // the value grid axis' start along the value direction
    double phase;              // dash phase of the value grid, modulo 16
    double tickArea[4], labelArea[4];
    uint8_t columnGrid;
    uint8_t raster;
    StripOrientation o;
    VIframe dataFrame;
    int32_t slots, nvars;
    int32_t stale;             // newest columns a clip hid in the last pass
    // The pass being drawn.
    const double *clip;
    double **obscured;
};

// 1 when the time axis runs horizontally (time angle 0 or 180).
bool st_time_horizontal(const StripOrientation &o);
// A logical point to the screen, a screen point to logical, a logical
// difference vector to the screen, and boxes both ways (normalised).
void st_to_screen(const StripOrientation &o, double x, double y, double *sx, double *sy);
void st_to_logical(const StripOrientation &o, double sx, double sy, double *x, double *y);
void st_vector(const StripOrientation &o, double dx, double dy, double *sx, double *sy);
void st_box_screen(const StripOrientation &o, const double *l, double *s);
void st_box_logical(const StripOrientation &o, const double *s, double *l);

#endif
