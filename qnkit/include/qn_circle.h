/* Circle objects (type 3): a centre and a rim point, the radius measured
 * on the screen so that the circle stays round under any transform;
 * outlined or filled like the rectangle. */
#ifndef QN_CIRCLE_H
#define QN_CIRCLE_H

#include "qn_objects.h"

QN_BEGIN_DECLS

/* attr may be null (defaults); the circle references both points, its
 * colours and its fill effect. */
QN_API VOhandle VOciCreate(VOhandle centre, VOhandle rim, const VOattr *attr);
QN_API int32_t VOciStatistic(int32_t which);
QN_API VOhandle VOciReference(VOhandle ob);
QN_API void VOciDereference(VOhandle ob);
QN_API int32_t VOciRefCount(VOhandle ob);
QN_API VOhandle VOciClone(VOhandle ob);
QN_API int32_t VOciValid(VOhandle h);
QN_API int32_t VOciSave(VOhandle ob, VOhandle stream);
QN_API VOhandle VOciRetrieve(VOhandle stream);
QN_API int32_t VOciTraverse(VOhandle ob, VOtraverseFn fn, intptr_t arg);
QN_API int32_t VOciAtGet(VOhandle ob, VOattr *attr);
QN_API int32_t VOciAtSet(VOhandle ob, const VOattr *attr);
QN_API VOhandle VOciPtGet(VOhandle ob, int32_t n);
QN_API void VOciPtSet(VOhandle ob, int32_t n, VOhandle pt);
QN_API void VOciBox(VOhandle ob, double *box, double *pixelBox);
QN_API int32_t VOciXfBox(VOhandle ob, VOhandle xf, double *box);
QN_API int32_t VOciXformBox(VOhandle ob, VOhandle xf, double *box);
QN_API int32_t VOciIntersect(VOhandle ob, VOhandle xf, const double *rect);
QN_API int32_t VOciEval(VOhandle ob, int32_t mode, VOevalCtx *ctx, VOgenericFn fn);
QN_API VOhandle VOciGetSlotTable(VOhandle ob);
QN_API int32_t VOciSetSlotTable(VOhandle ob, VOhandle st);
QN_API VOhandle VOciDspEnv(VOhandle ob, const VOhandle *env);

QN_END_DECLS

#endif
