/* Rectangle objects (type 17): an axis-parallel rectangle spanned by two
 * corner point objects, outlined, filled, filled and outlined in two
 * colours, filled to a share of its width or height, or with a fill effect. */
#ifndef QN_RECTANGLE_H
#define QN_RECTANGLE_H

#include "qn_objects.h"

QN_BEGIN_DECLS

/* attr may be null (defaults); the rectangle references both corners, its
 * colours and its fill effect. */
QN_API VOhandle VOreCreate(VOhandle corner1, VOhandle corner2, const VOattr *attr);
QN_API int32_t VOreStatistic(int32_t which);
QN_API VOhandle VOreReference(VOhandle ob);
QN_API void VOreDereference(VOhandle ob);
QN_API int32_t VOreRefCount(VOhandle ob);
QN_API VOhandle VOreClone(VOhandle ob);
QN_API int32_t VOreValid(VOhandle h);
QN_API int32_t VOreSave(VOhandle ob, VOhandle stream);
QN_API VOhandle VOreRetrieve(VOhandle stream);
QN_API int32_t VOreTraverse(VOhandle ob, VOtraverseFn fn, intptr_t arg);
QN_API int32_t VOreAtGet(VOhandle ob, VOattr *attr);
QN_API int32_t VOreAtSet(VOhandle ob, const VOattr *attr);
QN_API VOhandle VOrePtGet(VOhandle ob, int32_t n);
QN_API void VOrePtSet(VOhandle ob, int32_t n, VOhandle pt);
QN_API void VOreBox(VOhandle ob, double *box, double *pixelBox);
QN_API int32_t VOreXfBox(VOhandle ob, VOhandle xf, double *box);
QN_API int32_t VOreXformBox(VOhandle ob, VOhandle xf, double *box);
QN_API int32_t VOreIntersect(VOhandle ob, VOhandle xf, const double *rect);
QN_API int32_t VOreEval(VOhandle ob, int32_t mode, VOevalCtx *ctx, VOgenericFn fn);
QN_API VOhandle VOreGetSlotTable(VOhandle ob);
QN_API int32_t VOreSetSlotTable(VOhandle ob, VOhandle st);
QN_API VOhandle VOreDspEnv(VOhandle ob, const VOhandle *env);

QN_END_DECLS

#endif
