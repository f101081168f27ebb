/* Text objects (type 22): a string drawn in the display device's own text
 * font at an anchor point, in one of the device's character sizes,
 * horizontally or stacked vertically, aligned to the anchor by a position
 * code (1 top, 2 bottom, 4 left, 8 right; 16 centred). Its size is in
 * device units and does not follow the drawing's zoom. */
#ifndef QN_TEXT_H
#define QN_TEXT_H

#include "qn_objects.h"

QN_BEGIN_DECLS

/* The string is copied (null: the empty string); attr may be null
 * (defaults); the text takes a reference on the anchor and its colours. */
QN_API VOhandle VOtxCreate(const char *string, VOhandle anchor, const VOattr *attr);
QN_API int32_t VOtxStatistic(int32_t which);
QN_API VOhandle VOtxReference(VOhandle tx);
QN_API void VOtxDereference(VOhandle tx);
QN_API int32_t VOtxRefCount(VOhandle tx);
QN_API VOhandle VOtxClone(VOhandle tx);
QN_API int32_t VOtxValid(VOhandle h);
QN_API int32_t VOtxSave(VOhandle tx, VOhandle stream);
QN_API VOhandle VOtxRetrieve(VOhandle stream);
QN_API int32_t VOtxTraverse(VOhandle tx, VOtraverseFn fn, intptr_t arg);
QN_API int32_t VOtxAtGet(VOhandle tx, VOattr *attr);
QN_API int32_t VOtxAtSet(VOhandle tx, const VOattr *attr);
QN_API VOhandle VOtxPtGet(VOhandle tx, int32_t n);
QN_API void VOtxPtSet(VOhandle tx, int32_t n, VOhandle pt);
QN_API void VOtxBox(VOhandle tx, double *box, double *pixelBox);
QN_API int32_t VOtxXfBox(VOhandle tx, VOhandle xf, double *box);
QN_API int32_t VOtxXformBox(VOhandle tx, VOhandle xf, double *box);
QN_API int32_t VOtxIntersect(VOhandle tx, VOhandle xf, const double *rect);
QN_API int32_t VOtxEval(VOhandle tx, int32_t mode, VOevalCtx *ctx, VOgenericFn fn);
QN_API VOhandle VOtxGetSlotTable(VOhandle tx);
QN_API int32_t VOtxSetSlotTable(VOhandle tx, VOhandle st);
QN_API VOhandle VOtxDspEnv(VOhandle tx, const VOhandle *env);
/* The string owned by the text, valid until the next change. */
QN_API const char *VOtxGetString(VOhandle tx);
/* Replaces the string (null: the empty string); nothing is redrawn. */
QN_API void VOtxSetString(VOhandle tx, const char *string);

QN_END_DECLS

#endif
