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

/* For points the caller holds a reference to, so that each is a live
 * record (or 0): out[2i], out[2i + 1] are what VOptGetFloat(pts[i], out,
 * nullptr) gives, and the moves are VOptMoveFloat(pts[i], 'A', xy[2i],
 * xy[2i + 1]). A plain point is read and written in its record without
 * the pool search; any other handle takes the checked call. */
void vo_pt_held_get_float_n(const VOhandle *pts, int32_t n, float *out);
void vo_pt_held_move_n(const VOhandle *pts, int32_t n, const double *xy);
/* For n <= 16 held initial points from and the object's points to: reads
 * every from[i] as vo_pt_held_get_float_n does, then moves each to[i] that
 * is not 0 and not from[i] to that point shifted by (tx, ty), as
 * vo_pt_held_move_n does. */
void vo_pt_held_shift_n(const VOhandle *from, const VOhandle *to, int32_t n, int32_t tx,
                        int32_t ty);

#endif
