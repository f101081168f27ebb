/* Internals of the XY plots that the tests reach: the state of a set-up
 * plot and the placement of one value. */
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
};
bool xy_state(QN_DATAGROUP *dg, XyState *st);

/* The normalised position of raw value v of a variable over low..high
 * (log10 scale when log) and the window it lies in: the whole 0..32767 for
 * a value inside the range, else the range's place inside the range
 * widened to hold v. False (no point) for a value that is not finite or
 * not above 0 on a log variable. */
bool xy_place(double v, double low, double high, bool log, uint16_t *n, uint16_t *lo, uint16_t *hi);

#endif
