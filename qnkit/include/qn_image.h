/* Image objects (type 5, VOim family): a pixmap stretched over the
 * rectangle of two points of a drawing, growing and shrinking with it. */
#ifndef QN_IMAGE_H
#define QN_IMAGE_H

#include "qn_objects.h"
#include "qn_pixmap.h"

QN_BEGIN_DECLS

/* Keys of VOimCreate, VOimGet and VOimSet. */
enum {
    /* These numbers are the image family's own and don't match the VOIC_* keys of icons: 3 is the
       pixmap there but the mask here, so a key taken from the wrong family still compiles and
       selects another property. There are no width or height keys because the two points set the
       size. */
    VOIM_PIXMAP = 1,
    VOIM_TRANSLATION = 2,
    VOIM_MASK = 3,
    VOIM_MASK_TRANSLATION = 4,
    VOIM_RASTER = 5
};

QN_API VOhandle VOimCreate(VOhandle pixmap, VOhandle point1, VOhandle point2, const VOattr *attr, ...);
/* The compiler can't check or convert the variable arguments, so each must already have the exact
   type its key calls for; a plain 0 passed for a handle is an int, not a null pointer. */
QN_API int32_t VOimGet(VOhandle im, ...);
QN_API int32_t VOimSet(VOhandle im, ...);
/* Icons have no counterpart, as their size in pixels is fixed. Width and height take separate
   factors. */
QN_API int32_t VOimScalePixmap(VOhandle im, VOhandle xf, double xScale, double yScale);
QN_API int32_t VOimStatistic(int32_t which);

/* From here on the operations have the same order and parameter types as those of the icon family,
   so a signature changed in one no longer matches the other. */
QN_API void VOimDereference(VOhandle im);
QN_API VOhandle VOimReference(VOhandle im);
QN_API int32_t VOimRefCount(VOhandle im);
QN_API VOhandle VOimClone(VOhandle im);
QN_API int32_t VOimValid(VOhandle h);
QN_API VOhandle VOimRetrieve(VOhandle stream);
QN_API int32_t VOimSave(VOhandle im, VOhandle stream);
QN_API int32_t VOimTraverse(VOhandle im, VOtraverseFn fn, intptr_t arg);
QN_API int32_t VOimAtGet(VOhandle im, VOattr *attr);
QN_API int32_t VOimAtSet(VOhandle im, const VOattr *attr);
QN_API VOhandle VOimPtGet(VOhandle im, int32_t n);
QN_API void VOimPtSet(VOhandle im, int32_t n, VOhandle pt);
QN_API void VOimBox(VOhandle im, double *box, double *pixelBox);
QN_API int32_t VOimXfBox(VOhandle im, VOhandle xf, double *box);
QN_API int32_t VOimXformBox(VOhandle im, VOhandle xf, double *box);
QN_API int32_t VOimIntersect(VOhandle im, VOhandle xf, const double *rect);
QN_API int32_t VOimEval(VOhandle im, int32_t mode, VOevalCtx *ctx, VOgenericFn fn);
QN_API VOhandle VOimGetSlotTable(VOhandle im);
QN_API int32_t VOimSetSlotTable(VOhandle im, VOhandle st);
QN_API VOhandle VOimDspEnv(VOhandle im, const VOhandle *env);

QN_END_DECLS

#endif
