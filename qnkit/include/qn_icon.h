/* Icon objects (type 13, VOic family): a pixmap shown at one point of a
 * drawing at a fixed size in screen pixels, placed by its alignment, with
 * an optional mask and colour translations to the device's colours. */
#ifndef QN_ICON_H
#define QN_ICON_H

#include "qn_objects.h"
#include "qn_pixmap.h"

QN_BEGIN_DECLS

/* Keys of VOicCreate, VOicGet and VOicSet. */
enum {
    VOIC_HEIGHT = 1,
    VOIC_WIDTH = 2,
    VOIC_PIXMAP = 3,
    VOIC_TRANSLATION = 4,
    VOIC_MASK = 5,
    VOIC_MASK_TRANSLATION = 6,
    VOIC_RASTER = 7
};

QN_API VOhandle VOicCreate(VOhandle pixmap, VOhandle point, const VOattr *attr, ...);
QN_API int32_t VOicGet(VOhandle ic, ...);
QN_API int32_t VOicSet(VOhandle ic, ...);
QN_API int32_t VOicStatistic(int32_t which);

QN_API void VOicDereference(VOhandle ic);
QN_API VOhandle VOicReference(VOhandle ic);
QN_API int32_t VOicRefCount(VOhandle ic);
QN_API VOhandle VOicClone(VOhandle ic);
QN_API int32_t VOicValid(VOhandle h);
QN_API VOhandle VOicRetrieve(VOhandle stream);
QN_API int32_t VOicSave(VOhandle ic, VOhandle stream);
QN_API int32_t VOicTraverse(VOhandle ic, VOtraverseFn fn, intptr_t arg);
QN_API int32_t VOicAtGet(VOhandle ic, VOattr *attr);
QN_API int32_t VOicAtSet(VOhandle ic, const VOattr *attr);
QN_API VOhandle VOicPtGet(VOhandle ic, int32_t n);
QN_API void VOicPtSet(VOhandle ic, int32_t n, VOhandle pt);
QN_API void VOicBox(VOhandle ic, double *box, double *pixelBox);
QN_API int32_t VOicXfBox(VOhandle ic, VOhandle xf, double *box);
QN_API int32_t VOicXformBox(VOhandle ic, VOhandle xf, double *box);
QN_API int32_t VOicIntersect(VOhandle ic, VOhandle xf, const double *rect);
QN_API int32_t VOicEval(VOhandle ic, int32_t mode, VOevalCtx *ctx, VOgenericFn fn);
QN_API VOhandle VOicGetSlotTable(VOhandle ic);
QN_API int32_t VOicSetSlotTable(VOhandle ic, VOhandle st);
QN_API VOhandle VOicDspEnv(VOhandle ic, const VOhandle *env);

QN_END_DECLS

#endif
