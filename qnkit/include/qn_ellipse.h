/* Ellipse objects (type 32): a centre and two points that end conjugate
 * semi-diameters, drawn as four rational quadratic arcs; outlined or
 * filled like the circle. */
#ifndef QN_ELLIPSE_H
#define QN_ELLIPSE_H

#include "qn_objects.h"

QN_BEGIN_DECLS

/* attr may be null (defaults); the ellipse references its three points,
 * its colours and its fill effect. */
QN_API VOhandle VOelCreate(VOhandle first, VOhandle centre, VOhandle third, const VOattr *attr);
QN_API int32_t VOelStatistic(int32_t which);
QN_API VOhandle VOelReference(VOhandle ob);
QN_API void VOelDereference(VOhandle ob);
QN_API int32_t VOelRefCount(VOhandle ob);
QN_API VOhandle VOelClone(VOhandle ob);
QN_API int32_t VOelValid(VOhandle h);
QN_API int32_t VOelSave(VOhandle ob, VOhandle stream);
QN_API VOhandle VOelRetrieve(VOhandle stream);
QN_API int32_t VOelTraverse(VOhandle ob, VOtraverseFn fn, intptr_t arg);
QN_API int32_t VOelAtGet(VOhandle ob, VOattr *attr);
QN_API int32_t VOelAtSet(VOhandle ob, const VOattr *attr);
QN_API VOhandle VOelPtGet(VOhandle ob, int32_t n);
QN_API void VOelPtSet(VOhandle ob, int32_t n, VOhandle pt);
QN_API void VOelBox(VOhandle ob, double *box, double *pixelBox);
QN_API int32_t VOelXfBox(VOhandle ob, VOhandle xf, double *box);
QN_API int32_t VOelXformBox(VOhandle ob, VOhandle xf, double *box);
QN_API int32_t VOelIntersect(VOhandle ob, VOhandle xf, const double *rect);
QN_API int32_t VOelEval(VOhandle ob, int32_t mode, VOevalCtx *ctx, VOgenericFn fn);
QN_API VOhandle VOelGetSlotTable(VOhandle ob);
QN_API int32_t VOelSetSlotTable(VOhandle ob, VOhandle st);
QN_API VOhandle VOelDspEnv(VOhandle ob, const VOhandle *env);

QN_END_DECLS

#endif
