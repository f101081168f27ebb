/* Line objects (type 11): a straight segment between two point objects,
 * drawn in one fore colour with a line width and a line type. */
#ifndef QN_LINE_H
#define QN_LINE_H

#include "qn_objects.h"

QN_BEGIN_DECLS

/* attr may be null (defaults); the line takes a reference on both points
 * and on the fore colour. */
QN_API VOhandle VOlnCreate(VOhandle p1, VOhandle p2, const VOattr *attr);
QN_API int32_t VOlnStatistic(int32_t which);
QN_API VOhandle VOlnReference(VOhandle ln);
QN_API void VOlnDereference(VOhandle ln);
QN_API int32_t VOlnRefCount(VOhandle ln);
QN_API VOhandle VOlnClone(VOhandle ln);
QN_API int32_t VOlnValid(VOhandle h);
QN_API int32_t VOlnSave(VOhandle ln, VOhandle stream);
QN_API VOhandle VOlnRetrieve(VOhandle stream);
QN_API int32_t VOlnTraverse(VOhandle ln, VOtraverseFn fn, intptr_t arg);
QN_API int32_t VOlnAtGet(VOhandle ln, VOattr *attr);
QN_API int32_t VOlnAtSet(VOhandle ln, const VOattr *attr);
QN_API VOhandle VOlnPtGet(VOhandle ln, int32_t n);
QN_API void VOlnPtSet(VOhandle ln, int32_t n, VOhandle pt);
QN_API void VOlnBox(VOhandle ln, double *box, double *pixelBox);
QN_API int32_t VOlnXfBox(VOhandle ln, VOhandle xf, double *box);
QN_API int32_t VOlnXformBox(VOhandle ln, VOhandle xf, double *box);
QN_API int32_t VOlnIntersect(VOhandle ln, VOhandle xf, const double *rect);
QN_API int32_t VOlnEval(VOhandle ln, int32_t mode, VOevalCtx *ctx, VOgenericFn fn);
QN_API VOhandle VOlnGetSlotTable(VOhandle ln);
QN_API int32_t VOlnSetSlotTable(VOhandle ln, VOhandle st);
QN_API VOhandle VOlnDspEnv(VOhandle ln, const VOhandle *env);

QN_END_DECLS

#endif
