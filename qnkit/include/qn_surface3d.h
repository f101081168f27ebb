/* The three-dimensional surface: one matrix variable drawn as a wire-frame
 * mesh in perspective, its height the value, with hidden lines removed by
 * a floating horizon, and optional floor grids and value lines. The two
 * graph-type words VD3d and VD3dsurface behave the same; each word's value
 * is its builder, and both builders fill the same method table. */
#ifndef QN_SURFACE3D_H
#define QN_SURFACE3D_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type words: the value of each is the address of its builder. */
QN_API extern VDbuilder VD3d;
QN_API extern VDbuilder VD3dsurface;

/* Builders: fill the table given (their own static one when none) with
 * the surface methods and return it. */
QN_API VDformatter *VD3dFormatter(VDformatter *table);
QN_API VDformatter *VD3dsurfaceFormatter(VDformatter *table);

/* Methods. Setup: 1 set up, 0 failed (nothing kept). DrContext and
 * DrData: 1. TakeData: 1 when an iteration was taken. Query: 1 answered.
 * Message: 1. Cleanup frees a private record (null allowed). */
QN_API int32_t VD3dsurfaceSetup(QN_DATAGROUP *dg);
QN_API int32_t VD3dsurfaceDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VD3dsurfaceTakeData(QN_DATAGROUP *dg);
QN_API int32_t VD3dsurfaceDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VD3dsurfaceCleanup(void *record);
QN_API int32_t VD3dsurfaceQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VD3dsurfaceMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);

QN_END_DECLS

#endif
