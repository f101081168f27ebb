/* Polygon objects (type 16): a list of point objects joined in order, a
 * polyline when unfilled, a closed area when filled, the control polygon
 * of a curve when its curve type is not 0. */
#ifndef QN_POLYGON_H
#define QN_POLYGON_H

#include "qn_objects.h"

QN_BEGIN_DECLS

/* attr may be null (defaults); the polygon references every point, its
 * colours and its fill effect. */
QN_API VOhandle VOpyPtlistCreate(const VOhandle *points, int32_t n, const VOattr *attr);
QN_API VOhandle VOpyCreate(VOhandle point1, VOhandle point2, const VOattr *attr);
QN_API int32_t VOpyStatistic(int32_t which);
QN_API VOhandle VOpyReference(VOhandle ob);
QN_API void VOpyDereference(VOhandle ob);
QN_API int32_t VOpyRefCount(VOhandle ob);
QN_API VOhandle VOpyClone(VOhandle ob);
QN_API int32_t VOpyValid(VOhandle h);
QN_API int32_t VOpySave(VOhandle ob, VOhandle stream);
QN_API VOhandle VOpyRetrieve(VOhandle stream);
QN_API int32_t VOpyTraverse(VOhandle ob, VOtraverseFn fn, intptr_t arg);
QN_API int32_t VOpyAtGet(VOhandle ob, VOattr *attr);
QN_API int32_t VOpyAtSet(VOhandle ob, const VOattr *attr);
QN_API VOhandle VOpyPtGet(VOhandle ob, int32_t n);
QN_API void VOpyPtSet(VOhandle ob, int32_t n, VOhandle pt);
QN_API void VOpyBox(VOhandle ob, double *box, double *pixelBox);
QN_API int32_t VOpyXfBox(VOhandle ob, VOhandle xf, double *box);
QN_API int32_t VOpyXformBox(VOhandle ob, VOhandle xf, double *box);
QN_API int32_t VOpyIntersect(VOhandle ob, VOhandle xf, const double *rect);
QN_API int32_t VOpyEval(VOhandle ob, int32_t mode, VOevalCtx *ctx, VOgenericFn fn);
QN_API VOhandle VOpyGetSlotTable(VOhandle ob);
QN_API int32_t VOpySetSlotTable(VOhandle ob, VOhandle st);
QN_API VOhandle VOpyDspEnv(VOhandle ob, const VOhandle *env);
/* Insert before the 0-based position i (i = count appends); other
 * positions do nothing. */
QN_API void VOpyPtAdd(VOhandle py, int32_t i, VOhandle point);
QN_API void VOpyPtlistAdd(VOhandle py, int32_t i, const VOhandle *points, int32_t n);
/* Removes the point at the 1-based position i; refused below 3 points. */
QN_API void VOpyPtDelete(VOhandle py, int32_t i);

QN_END_DECLS

#endif
