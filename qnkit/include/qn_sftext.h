/* Scalable-font text objects (type 42, '*'): a string drawn at an anchor
 * point in an outline font of the display device (face name, weight,
 * slant, style, and a point size or a character size in drawing units
 * that follows the zoom), rotated by an angle, aligned to the anchor by a
 * position code and its lines justified left, centred or right. The object
 * caches the device font and the screen layout it computed. */
#ifndef QN_SFTEXT_H
#define QN_SFTEXT_H

#include "qn_objects.h"

QN_BEGIN_DECLS

/* The string is copied (null: the empty string); attr may be null
 * ("Times New Roman", weight 400, 12 points, bottom-left, left-justified). */
QN_API VOhandle VOsfCreate(const char *string, VOhandle anchor, const VOattr *attr);
QN_API int32_t VOsfStatistic(int32_t which);
QN_API VOhandle VOsfReference(VOhandle sf);
QN_API void VOsfDereference(VOhandle sf);
QN_API int32_t VOsfRefCount(VOhandle sf);
QN_API VOhandle VOsfClone(VOhandle sf);
QN_API int32_t VOsfValid(VOhandle h);
QN_API int32_t VOsfSave(VOhandle sf, VOhandle stream);
QN_API VOhandle VOsfRetrieve(VOhandle stream);
QN_API int32_t VOsfTraverse(VOhandle sf, VOtraverseFn fn, intptr_t arg);
QN_API int32_t VOsfAtGet(VOhandle sf, VOattr *attr);
QN_API int32_t VOsfAtSet(VOhandle sf, const VOattr *attr);
QN_API VOhandle VOsfPtGet(VOhandle sf, int32_t n);
QN_API void VOsfPtSet(VOhandle sf, int32_t n, VOhandle pt);
QN_API void VOsfBox(VOhandle sf, double *box, double *pixelBox);
QN_API int32_t VOsfXfBox(VOhandle sf, VOhandle xf, double *box);
QN_API int32_t VOsfXformBox(VOhandle sf, VOhandle xf, double *box);
QN_API int32_t VOsfIntersect(VOhandle sf, VOhandle xf, const double *rect);
QN_API int32_t VOsfEval(VOhandle sf, int32_t mode, VOevalCtx *ctx, VOgenericFn fn);
QN_API VOhandle VOsfGetSlotTable(VOhandle sf);
QN_API int32_t VOsfSetSlotTable(VOhandle sf, VOhandle st);
QN_API VOhandle VOsfDspEnv(VOhandle sf, const VOhandle *env);
/* The string (null after VOsfSetString(sf, null)). */
QN_API const char *VOsfGetString(VOhandle sf);
/* Replaces the string (null frees it) and drops the cached layout. */
QN_API void VOsfSetString(VOhandle sf, const char *string);
/* The device's conversion of the text's font point units to screen
 * units (GRsfpt_to_scs); its answer. */
QN_API int32_t VOsfpt_to_scs(VOhandle sf, void *a, void *b);

QN_END_DECLS

#endif
