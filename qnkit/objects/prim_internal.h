/* Entry points of the drawing primitives (prim.cpp) for the shape types
 * of the library itself. Not part of the exported interface. */
#ifndef QN_PRIM_INTERNAL_H
#define QN_PRIM_INTERNAL_H

#include <cstdint>
#include "qn_prim.h"

/* VOgatPolyDraw for a caller that already holds the box of the points
 * (what VOgVpPtsGet gives for them); null makes it compute the box. */
void vo_gat_poly_draw_boxed(const GRpoint *points, int32_t count, const double *pointsBox,
                            const VOattr *attr, const double *clip, double **list,
                            intptr_t effectArg);

#endif
