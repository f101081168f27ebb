/* The flattening of rational quadratics for callers inside the library
 * that have already asked GRrqpsize for the arc. Not part of the exported
 * interface. */
#ifndef QN_CURVES_INTERNAL_H
#define QN_CURVES_INTERNAL_H

#include <cstdint>
#include "qn_grgeom.h"

/* GRrqppts, given size = GRrqpsize(points) (under the current precision). */
int32_t gr_rqp_points_sized(const GRpoint *points, const float *w, GRpoint *out, int32_t n,
                            int32_t size);

#endif
