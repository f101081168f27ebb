/* Point positions for the shape types that hold several points: all of a
 * shape's points mapped under one transform, which is then looked up
 * once. Not part of the exported interface. */
#ifndef QN_POINT_INTERNAL_H
#define QN_POINT_INTERNAL_H

#include <cstdint>
#include "qn_types.h"

/* out[2i], out[2i + 1]: what VOptXfGet(pts[i], xf, ...) gives, for each of
 * the n points. */
void vo_pt_xf_get_n(const VOhandle *pts, int32_t n, VOhandle xf, double *out);
/* The same as VOptXfGetFloat gives. */
void vo_pt_xf_get_float_n(const VOhandle *pts, int32_t n, VOhandle xf, float *out);

#endif
