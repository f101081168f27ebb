/* Arc objects (type 1): a circular arc from a start point around a centre
 * to the direction of an end point, clockwise (arc direction 'r') or
 * counter-clockwise ('l'); filled, a sector. */
#ifndef QN_ARC_H
#define QN_ARC_H

#include "qn_objects.h"

QN_BEGIN_DECLS

/* attr may be null (defaults); the arc references its three points, its
 * colours and its fill effect. */
QN_API VOhandle VOarCreate(VOhandle start, VOhandle centre, VOhandle end, const VOattr *attr);
QN_API int32_t VOarStatistic(int32_t which);
QN_API VOhandle VOarReference(VOhandle ob);
QN_API void VOarDereference(VOhandle ob);
QN_API int32_t VOarRefCount(VOhandle ob);
QN_API VOhandle VOarClone(VOhandle ob);
QN_API int32_t VOarValid(VOhandle h);
QN_API int32_t VOarSave(VOhandle ob, VOhandle stream);
QN_API VOhandle VOarRetrieve(VOhandle stream);
QN_API int32_t VOarTraverse(VOhandle ob, VOtraverseFn fn, intptr_t arg);
QN_API int32_t VOarAtGet(VOhandle ob, VOattr *attr);
QN_API int32_t VOarAtSet(VOhandle ob, const VOattr *attr);
QN_API VOhandle VOarPtGet(VOhandle ob, int32_t n);
QN_API void VOarPtSet(VOhandle ob, int32_t n, VOhandle pt);
QN_API void VOarBox(VOhandle ob, double *box, double *pixelBox);
QN_API int32_t VOarXfBox(VOhandle ob, VOhandle xf, double *box);
QN_API int32_t VOarXformBox(VOhandle ob, VOhandle xf, double *box);
QN_API int32_t VOarIntersect(VOhandle ob, VOhandle xf, const double *rect);
QN_API int32_t VOarEval(VOhandle ob, int32_t mode, VOevalCtx *ctx, VOgenericFn fn);
QN_API VOhandle VOarGetSlotTable(VOhandle ob);
QN_API int32_t VOarSetSlotTable(VOhandle ob, VOhandle st);
QN_API VOhandle VOarDspEnv(VOhandle ob, const VOhandle *env);

QN_END_DECLS

#endif
