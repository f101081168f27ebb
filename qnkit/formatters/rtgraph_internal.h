/* Internals of the real-time graphs that the tests reach: the time-label
 * function, its format mask and the state of a set-up graph. */
#ifndef QN_FORMATTERS_RTGRAPH_INTERNAL_H
#define QN_FORMATTERS_RTGRAPH_INTERNAL_H

#include <cstdint>

#include "qn_graphrec.h"

/* The time-label format mask of a window of `span` time units at
 * `resolution` units per second: 28 (seconds, milliseconds, tenth digit)
 * for spans up to a second, 14 (minutes, seconds, milliseconds) up to an
 * hour, 7 (hours, minutes, seconds) beyond. */
uint8_t rt_time_mask(double span, uint32_t resolution);

/* Writes the label of time t (resolution units since midnight, any day)
 * by the mask into out (at least 16 bytes). */
void rt_format_time(double t, uint32_t resolution, uint8_t mask, char *out);

/* What a set-up real-time graph holds, for the tests: the time window,
 * its extents and bands, the direction and the ring's cursors. */
struct RtState {
    double start, end, tps;
    int32_t xext, yext, sym, bands;
    int32_t bandOff[98];
    int32_t scrollCount;
    uint32_t resolution;
    uint8_t reverse, restart, mask;
    int32_t shownDay;
    int32_t ringSize;           /* nodes in the ring, the head included */
    double newest;              /* time of the node at the current cursor */
    double labelArea[4];
};

/* Fills st from the group's private record; false when it has none. */
bool rt_state(QN_DATAGROUP *dg, RtState *st);

#endif
