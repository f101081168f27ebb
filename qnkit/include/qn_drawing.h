/* Drawings (VOdr family, type 9): the graphical content of a view, an
 * ordered object deque (bottom first) with optional names, a foreground
 * and a background colour, a slot table, the viewports that show it and
 * its parents; evaluated through a viewport and saved in object streams. */
#ifndef QN_DRAWING_H
#define QN_DRAWING_H

#include "qn_objects.h"

/* Callers handle a drawing only through a VOhandle. It starts empty, from a deque, as a clone or
   from a stream, then gains objects, names, colours and viewports before it is evaluated or saved.
   Stacking, naming and evaluation calls take the drawing first and the object second; both are
   VOhandle values, so the compiler does not catch a swapped pair. */
QN_BEGIN_DECLS

typedef int32_t (*VOdrNameFn)(VOhandle ob, const char *name, intptr_t arg);
/* Replaces an object's evaluation for one draw or erase step. */
typedef int32_t (*VOdrObFn)(VOhandle ob, VOevalCtx *ctx);

QN_API VOhandle VOdrCreate(void);
QN_API VOhandle VOdrCreateFromDeque(VOhandle dq);
QN_API VOhandle VOdrReference(VOhandle dr);
QN_API void VOdrDereference(VOhandle dr);
QN_API int32_t VOdrRefCount(VOhandle dr);
QN_API int32_t VOdrValid(VOhandle ob);
QN_API int32_t VOdrStatistic(int32_t which);
QN_API VOhandle VOdrClone(VOhandle dr);
QN_API void VOdrPoolFree(void);

/* The deque's order is the stacking order: with three objects, the first entry lies at the bottom
   and the third on top. */
QN_API VOhandle VOdrGetObjectDeque(VOhandle dr);
QN_API int32_t VOdrObAdd(VOhandle dr, VOhandle ob);
QN_API int32_t VOdrObAddNamed(VOhandle dr, VOhandle ob, const char *name);
QN_API int32_t VOdrObReplace(VOhandle dr, VOhandle old, VOhandle replacement);
QN_API int32_t VOdrObDelete(VOhandle dr, VOhandle ob);
QN_API void VOdrObTop(VOhandle dr, VOhandle ob);
QN_API void VOdrObBottom(VOhandle dr, VOhandle ob);
QN_API int32_t VOdrTraverse(VOhandle dr, VOtraverseFn fn, intptr_t arg);

QN_API void VOdrAddName(VOhandle dr, VOhandle ob, const char *name);
QN_API void VOdrDeleteName(VOhandle dr, VOhandle ob);
QN_API const char *VOdrGetName(VOhandle dr, VOhandle ob);
QN_API VOhandle VOdrGetNamedObject(VOhandle dr, const char *name);
QN_API int32_t VOdrNameTraverse(VOhandle dr, VOdrNameFn fn, intptr_t arg);

QN_API VOhandle VOdrForecolor(VOhandle dr, VOhandle color);
QN_API VOhandle VOdrBackcolor(VOhandle dr, VOhandle color);
QN_API VOhandle VOdrOffcolor(VOhandle color);

/* The transform is given per viewport, while removal names the viewport alone. */
QN_API void VOdrAddVp(VOhandle dr, VOhandle vp, VOhandle xf);
QN_API void VOdrDelVp(VOhandle dr, VOhandle vp);
QN_API VOhandle VOdrGetVp(VOhandle dr, int32_t n);
/* A parent is an intptr_t word, not a VOhandle, so a pointer must be cast on the way in and back
   after VOdrGetParent. */
QN_API void VOdrAddParent(VOhandle dr, intptr_t parent);
QN_API void VOdrDeleteParent(VOhandle dr, intptr_t parent);
QN_API intptr_t VOdrGetParent(VOhandle dr);
QN_API VOhandle VOdrGetSlotTable(VOhandle dr);
QN_API int32_t VOdrSetSlotTable(VOhandle dr, VOhandle st);
QN_API VOhandle VOdrDspEnv(VOhandle dr, const VOhandle *env);
QN_API double VOdrGetScale(VOhandle dr);
QN_API void VOdrSetScale(VOhandle dr, double scale);

/* Takes a transform and no drawing, unlike the box calls after it. */
QN_API void VOdrBounds(VOhandle xf, double *box);
QN_API void VOdrBox(VOhandle dr, double *box, double *box2);
QN_API int32_t VOdrXfBox(VOhandle dr, VOhandle xf, double *box);
QN_API int32_t VOdrXformBox(VOhandle dr, VOhandle xf, double *box);
QN_API int32_t VOdrIntersect(VOhandle dr, VOhandle xf, const double *rect);
QN_API int32_t VOdrLoSet(VOhandle dr, const double *point);

QN_API int32_t VOdrEval(VOhandle dr, int32_t mode, VOevalCtx *ctx, VOgenericFn fn);
/* Takes the mode, context and function of VOdrEval for a single object, plus the direct flag. */
QN_API int32_t VOdrEvalObject(VOhandle dr, VOhandle ob, int32_t mode, VOevalCtx *ctx,
                              VOgenericFn fn, int32_t direct);
/* fn has no mode parameter, so passing separate functions here and to VOdrObErase keeps the two
   steps apart. */
QN_API int32_t VOdrObDraw(VOhandle dr, VOhandle ob, VOdrObFn fn);
QN_API int32_t VOdrObErase(VOhandle dr, VOhandle ob, VOdrObFn fn);
QN_API int32_t VOdrBackDraw(VOhandle dr);
QN_API int32_t VOdrSave(VOhandle dr, VOhandle stream);
/* Needs only the stream, since the drawing comes back as the result. */
QN_API VOhandle VOdrRetrieve(VOhandle stream);

QN_END_DECLS

#endif
