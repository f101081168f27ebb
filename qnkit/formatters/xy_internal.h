/* Internals of the XY plots that the tests reach: the state of a set-up
 * plot, the placement of one value and the choice of erasure repair. */
#ifndef QN_FORMATTERS_XY_INTERNAL_H
#define QN_FORMATTERS_XY_INTERNAL_H

#include <cstdint>

#include "qn_graphrec.h"

struct XyState {
    int32_t pairs, style;
    uint8_t erase, multi;
    int32_t extraAxes;
    int32_t xext, yext, sym;
    uint8_t names, outline;   // multi-axis: names written, frame drawn by the plot
    double layoutBox[4];      // where the layout was made (screen viewport of the copy)
    uint8_t counts;           // scatter plot: cover counts kept
    int64_t countRepairs;     // erasures repaired from them
};
bool xy_state(QN_DATAGROUP *dg, XyState *st);

/* Whether erasures may be repaired from the cover counts (on by default);
 * off, each one draws the overlapped neighbours again, so that the two
 * can be compared. */
void xy_cover_counts(bool on);

/* The normalised position of raw value v of a variable over low..high
 * (log10 scale when log) and the window it lies in: the whole 0..32767 for
 * a value inside the range, else the range's place inside the range
 * widened to hold v. False (no point) for a value that is not finite or
 * not above 0 on a log variable. */
bool xy_place(double v, double low, double high, bool log, uint16_t *n, uint16_t *lo, uint16_t *hi);

#endif
