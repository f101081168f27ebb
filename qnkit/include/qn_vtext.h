/* Vector text objects (type 29): a string drawn with a stroke font at an
 * anchor point. Its strokes are in drawing units, so it scales, rotates
 * and shears with the drawing transform, and it has a width and height
 * factor, an angle, a slant and character and line spacing of its own,
 * kept as a 2 x 2 glyph matrix. */
#ifndef QN_VTEXT_H
#define QN_VTEXT_H

#include "qn_objects.h"

QN_BEGIN_DECLS

/* The string is copied (null: the empty string); attr may be null; the
 * font is the attribute record's vector font name, else "roman.vf". */
QN_API VOhandle VOvtCreate(const char *string, VOhandle anchor, const VOattr *attr);
QN_API int32_t VOvtStatistic(int32_t which);
QN_API VOhandle VOvtReference(VOhandle vt);
QN_API void VOvtDereference(VOhandle vt);
QN_API int32_t VOvtRefCount(VOhandle vt);
QN_API VOhandle VOvtClone(VOhandle vt);
QN_API int32_t VOvtValid(VOhandle h);
QN_API int32_t VOvtSave(VOhandle vt, VOhandle stream);
QN_API VOhandle VOvtRetrieve(VOhandle stream);
QN_API int32_t VOvtTraverse(VOhandle vt, VOtraverseFn fn, intptr_t arg);
QN_API int32_t VOvtAtGet(VOhandle vt, VOattr *attr);
QN_API int32_t VOvtAtSet(VOhandle vt, const VOattr *attr);
QN_API VOhandle VOvtPtGet(VOhandle vt, int32_t n);
QN_API void VOvtPtSet(VOhandle vt, int32_t n, VOhandle pt);
QN_API void VOvtBox(VOhandle vt, double *box, double *pixelBox);
QN_API int32_t VOvtXfBox(VOhandle vt, VOhandle xf, double *box);
QN_API int32_t VOvtXformBox(VOhandle vt, VOhandle xf, double *box);
QN_API int32_t VOvtIntersect(VOhandle vt, VOhandle xf, const double *rect);
QN_API int32_t VOvtEval(VOhandle vt, int32_t mode, VOevalCtx *ctx, VOgenericFn fn);
QN_API VOhandle VOvtGetSlotTable(VOhandle vt);
QN_API int32_t VOvtSetSlotTable(VOhandle vt, VOhandle st);
QN_API VOhandle VOvtDspEnv(VOhandle vt, const VOhandle *env);
/* The string (null after VOvtSetString(vt, null)). */
QN_API const char *VOvtGetString(VOhandle vt);
/* Replaces the string; null frees the buffer. Nothing is redrawn. */
QN_API void VOvtSetString(VOhandle vt, const char *string);
/* The width and height factors and the anchor position (drawing units)
 * that make the text fill rect (x0, y0, x1, y1). */
QN_API void VOvtFitRect(VOhandle vt, const double *rect, float *sx, float *sy, double *at);
/* The width and height vectors of the text in drawing units. */
QN_API void VOvtGetBound(VOhandle vt, int32_t *wx, int32_t *wy, int32_t *hx, int32_t *hy);

QN_END_DECLS

#endif
