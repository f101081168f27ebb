/* Point objects (type 15): every position of every shape. A point is a
 * plain position in drawing coordinates, or an offset from a reference
 * point in drawing units or in pixels; moving one point moves every shape
 * that holds it and every point placed relative to it. */
#ifndef QN_POINT_H
#define QN_POINT_H

#include "qn_objects.h"

QN_BEGIN_DECLS

/* space 'p': offset in pixels (needs a reference point); any other value
 * ('w' by convention): drawing units. x and y are truncated toward zero
 * and kept as 16-bit integers. */
QN_API VOhandle VOptCreate(int32_t space, double x, double y, VOhandle reference);
/* Always the extended form with float coordinates; reference may be 0. */
QN_API VOhandle VOptFCreate(int32_t space, double x, double y, VOhandle reference);
QN_API int32_t VOptStatistic(int32_t which);
QN_API VOhandle VOptReference(VOhandle pt);
QN_API void VOptDereference(VOhandle pt);
QN_API int32_t VOptRefCount(VOhandle pt);
QN_API VOhandle VOptClone(VOhandle pt);
QN_API int32_t VOptValid(VOhandle h);
QN_API int32_t VOptSave(VOhandle pt, VOhandle stream);
QN_API VOhandle VOptRetrieve(VOhandle stream);
QN_API int32_t VOptTraverse(VOhandle pt, VOtraverseFn fn, intptr_t arg);
QN_API void VOptBox(VOhandle pt, double *box, double *pixelBox);
QN_API int32_t VOptXfBox(VOhandle pt, VOhandle xf, double *box);
QN_API int32_t VOptXformBox(VOhandle pt, VOhandle xf, double *box);
QN_API int32_t VOptIntersect(VOhandle pt, VOhandle xf, const double *rect);
QN_API int32_t VOptEval(VOhandle pt, int32_t mode, VOevalCtx *ctx, VOgenericFn fn);
QN_API VOhandle VOptGetSlotTable(VOhandle pt);
QN_API int32_t VOptSetSlotTable(VOhandle pt, VOhandle st);

/* The position: a drawing pair and a pixel pair (two values each; either
 * pointer may be null). */
QN_API void VOptGet(VOhandle pt, double *drawing, double *pixel);
QN_API void VOptGetFloat(VOhandle pt, float *drawing, float *pixel);
/* The stored values; every output may be null. */
QN_API void VOptGetParams(VOhandle pt, int32_t *isFloat, int32_t *isDrawingSpace, double *x,
                          double *y, VOhandle *reference);
/* The screen position under xf (null: identity): transform(drawing pair)
 * plus the pixel pair; VOptXfGet rounds each coordinate half away from
 * zero. out holds two values. */
QN_API void VOptXfGetFloat(VOhandle pt, VOhandle xf, float *out);
QN_API void VOptXfGet(VOhandle pt, VOhandle xf, double *out);
/* Changes the stored coordinates: 'A' sets, 'a' adds; an extended point
 * also takes 'p' and 'r' (add), and a pixel-space point with a reference
 * point takes only those two. */
QN_API void VOptMoveFloat(VOhandle pt, int32_t mode, double x, double y);
QN_API void VOptMove(VOhandle pt, int32_t mode, int32_t x, int32_t y);

QN_END_DECLS

#endif
