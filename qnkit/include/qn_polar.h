/* Polar coordinates for the graphs drawn around a centre, and the radial
 * lookups of the graph types that lay their time slots out as equal
 * sectors of a ring (sector, slot, sample, value, floor, located value and
 * pick list under a point). Angles are degrees counter-clockwise from the
 * positive x axis. */
#ifndef QN_POLAR_H
#define QN_POLAR_H

#include "qn_lookup.h"

QN_BEGIN_DECLS

/* Rectangular offsets of radius r at an angle in fixed point with b
 * fraction bits (b >= 1), interpolated between the whole degrees around
 * it; out receives x and y. */
QN_API void VXplrtorect(int32_t r, int32_t angle, int32_t b, double *out);

/* ---- Radial lookups: the time slots of a radial graph are n equal
 * sectors of the ring between the inner and the outer radius around
 * (cx, cy); sector k (from 1) covers the angles (k - 1) x 360 / n up to
 * k x 360 / n, and slot k's data point lies on the boundary at angle
 * (k - 1) x 360 / n. The current angle is how far, in whole degrees, the
 * sweep of newest data has gone; the iteration count is the number of
 * iterations drawn so far (the first pass lasts while it is at most
 * n + 1). Results are 1 (found) or 0 (nothing there), as the slot
 * lookups. ---- */
QN_API int32_t VXgetradialsector(double cx, double cy, int32_t outer, int32_t inner, int32_t n, double px,
                                 double py, int32_t *sector);
QN_API int32_t VXgetradialslot(double cx, double cy, int32_t outer, int32_t inner, int32_t n, double px,
                               double py, int32_t *slot);
QN_API int32_t VXgetradialiter(QN_DATAGROUP *dg, int32_t firstPass, int32_t current, int32_t slot,
                               int32_t *index);
QN_API int32_t VXgetradialnode(QN_DATAGROUP *dg, int32_t firstPass, int32_t current, double px, double py,
                               VUbfIteration **out);
QN_API int32_t VXgetradialsample(QN_DATAGROUP *dg, int32_t count, int32_t n, int32_t angle, double cx,
                                 double cy, double px, double py, double *out);
QN_API int32_t VXgetradiallocsample(QN_DATAGROUP *dg, int32_t count, int32_t n, int32_t angle, double cx,
                                    double cy, int32_t outer, int32_t inner, double px, double py,
                                    double *out);
QN_API int32_t VXgetradialvalue(QN_DATAGROUP *dg, int32_t count, int32_t n, int32_t angle, double px,
                                double py, VXpickentry *pick, int32_t word, double *out);
/* The value of variable number `variable` in the neighbour of slot on the
 * given side (1: slot - 1; 2, 3: slot + 1), the ring wrapping round. */
QN_API int32_t VXgradialboundval(QN_DATAGROUP *dg, int32_t variable, int32_t unread, int32_t count, int32_t n,
                                 int32_t angle, int32_t side, int32_t slot, double *out);
QN_API int32_t VXgetradialfloor(QN_DATAGROUP *dg, int32_t count, int32_t n, int32_t angle, double px,
                                double py, VXpickentry *pick, int32_t word, double *out);
QN_API int32_t VXgetradiallocval(QN_DATAGROUP *dg, double cx, double cy, int32_t outer, int32_t inner,
                                 double px, double py, VXpickentry *pick, int32_t word, double *out);
QN_API int32_t VXgetradialvdps(QN_DATAGROUP *dg, double cx, double cy, int32_t outer, int32_t inner,
                               int32_t n, int32_t angle, int32_t pickSize, int32_t count, double px, double py,
                               VXpicklist *list);

QN_END_DECLS

#endif
