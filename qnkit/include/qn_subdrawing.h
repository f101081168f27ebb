/* Sub-drawings (type 21, VOsd): another view placed inside a drawing
 * through a position point, two scales and a rotation. Views read from
 * view files are kept in a pool keyed by file name, so that sub-drawings
 * of one static file share one drawing. A dynamic sub-drawing can map the
 * variables of its view onto variables of the enclosing view, and takes
 * part in the update passes. */
#ifndef QN_SUBDRAWING_H
#define QN_SUBDRAWING_H

#include "qn_objects.h"
#include "qn_datarec.h"

QN_BEGIN_DECLS

/* ---- The object ---- */

/* A new sub-drawing (count 0) or 0. view is a VIEW pointer or a drawing
 * handle (wrapped in a new view), or 0: the view is then read from the
 * view file named file, through the pool. position is referenced; scale
 * gives both scales; the override colour is attr's fore colour when set. */
QN_API VOhandle VOsdCreate(const char *file, intptr_t view, VOhandle position, double scale,
                           const VOattr *attr);
QN_API int32_t VOsdStatistic(int32_t which);
QN_API VOhandle VOsdReference(VOhandle sd);
QN_API void VOsdDereference(VOhandle sd);
QN_API int32_t VOsdRefCount(VOhandle sd);
QN_API VOhandle VOsdClone(VOhandle sd);
QN_API int32_t VOsdValid(VOhandle h);
QN_API int32_t VOsdSave(VOhandle sd, VOhandle stream);
QN_API VOhandle VOsdRetrieve(VOhandle stream);
QN_API int32_t VOsdTraverse(VOhandle sd, VOtraverseFn fn, intptr_t arg);
QN_API int32_t VOsdAtGet(VOhandle sd, VOattr *attr);
QN_API int32_t VOsdAtSet(VOhandle sd, const VOattr *attr);
QN_API VOhandle VOsdPtGet(VOhandle sd, int32_t n);
QN_API void VOsdPtSet(VOhandle sd, int32_t n, VOhandle pt);
QN_API void VOsdBox(VOhandle sd, double *box, double *pixelBox);
QN_API int32_t VOsdXfBox(VOhandle sd, VOhandle xf, double *box);
QN_API int32_t VOsdXformBox(VOhandle sd, VOhandle xf, double *box);
QN_API int32_t VOsdIntersect(VOhandle sd, VOhandle xf, const double *rect);
QN_API int32_t VOsdEval(VOhandle sd, int32_t mode, VOevalCtx *ctx, VOgenericFn fn);
QN_API VOhandle VOsdGetSlotTable(VOhandle sd);
QN_API int32_t VOsdSetSlotTable(VOhandle sd, VOhandle st);
/* Always 0. */
QN_API VOhandle VOsdDspEnv(VOhandle sd, const VOhandle *env);

/* ---- Placement ---- */

/* Rotate adds a non-zero angle (degrees) and brings the rotation into
 * [0, 360); the scale functions multiply by a non-zero factor (0 leaves
 * the scale). Each returns the value now held. */
QN_API float VOsdRotate(VOhandle sd, double angle);
QN_API float VOsdXScale(VOhandle sd, double factor);
QN_API float VOsdYScale(VOhandle sd, double factor);
QN_API float VOsdScale(VOhandle sd, double factor);
/* Each pointer is optional. */
QN_API void VOsdGetXformParams(VOhandle sd, double *rotation, double *xScale, double *yScale);
QN_API void VOsdSetXformParams(VOhandle sd, const double *rotation, const double *xScale,
                               const double *yScale);
/* A new transform (one reference for the caller) placing the view's
 * drawing in the parent; 0 for no sub-drawing. */
QN_API VOhandle VOsdGetXform(VOhandle sd);

/* ---- The view ---- */

QN_API const char *VOsdFilename(VOhandle sd);
QN_API VIEW *VOsdViGet(VOhandle sd);
QN_API VOhandle VOsdDrGet(VOhandle sd);
/* 1 sets, 0 clears the keep flag (the view is written inside the parent's
 * file); other values only read it. The flag. */
QN_API int32_t VOsdViKeep(VOhandle sd, int32_t flag);
QN_API int32_t VOsdDrKeep(VOhandle sd, int32_t flag);
/* Gives the sub-drawing another view, read from file when view is null;
 * ViSet releases the old view and returns 0 (also on failure); ViReplace
 * hands the old view back (0 on failure); DrSet with a drawing puts it in
 * the current view. */
QN_API int32_t VOsdViSet(VOhandle sd, const char *file, VIEW *view);
QN_API VIEW *VOsdViReplace(VOhandle sd, const char *file, VIEW *view);
QN_API int32_t VOsdDrSet(VOhandle sd, const char *file, VOhandle drawing);
/* Shows view in place of the sub-drawing's own while on (the Subdrawing
 * dynamic), without parent or pool change. */
QN_API void VOsdViDynReplace(VOhandle sd, VIEW *view, int32_t on, int32_t dynamic);
QN_API int32_t VOsdHasDynamics(VOhandle sd);
/* 0 static, 1 dynamic, 2 dynamic with its inner objects reached directly. */
QN_API int32_t VOsdGetDynamicFlag(VOhandle sd);
QN_API int32_t VOsdSetDynamicFlag(VOhandle sd, int32_t mode);
QN_API int32_t VOsdGetRuleFlag(VOhandle sd);
/* The new flags word. */
QN_API int32_t VOsdSetRuleFlag(VOhandle sd, int32_t flag);
QN_API int32_t VOsdHasDummyView(VOhandle sd);

/* Evaluates ob inside the nested sub-drawings of the null-ended path (the
 * first of which is sd). */
QN_API int32_t VOsdEvalObject(VOhandle sd, VOhandle ob, int32_t mode, VOevalCtx *ctx,
                              VOgenericFn fn, VOhandle *path);
/* The object of the view's drawing picked by the location (outer: the
 * transform the sub-drawing is shown through, or 0; all: any object, else
 * only named ones); the sub-object form descends into picked
 * sub-drawings; the name form gives the picked object's name. */
QN_API VOhandle VOsdGetSelectedObject(VOhandle sd, VOhandle location, VOhandle outer, int32_t all);
QN_API VOhandle VOsdGetSelectedSubObject(VOhandle sd, VOhandle location, VOhandle outer,
                                         int32_t all);
QN_API const char *VOsdGetSelectedSubObjectName(VOhandle sd, VOhandle location, VOhandle outer);

/* ---- The view pool ---- */

QN_API void VOsdPoolReset(void);
QN_API void VOsdPoolRemove(VOhandle sd);
QN_API void VOsdPoolFnmRemove(const char *file);
QN_API void VOsdCleanup(void);
/* fn over the position, the override colour and each mapping's
 * variable-descriptor object; 1 at the first non-zero answer. */
QN_API int32_t VOsdTopTraverse(VOhandle sd, VOtraverseFn fn, intptr_t arg);

/* ---- Variable mapping and post-load fix-up ---- */

/* n = 0: the number of entries; n >= 1: the n-th entry's variable and the
 * enclosing variable it is mapped to (0 when none), result 0. */
QN_API int32_t VOsdGetDsvMapping(VOhandle sd, int32_t n, DSVAR **variable, DSVAR **enclosing);
/* Maps a variable of the view onto an enclosing one (0 removes the
 * mapping); 1 when set or removed, 0 when refused. */
QN_API int32_t VOsdSetDsvMapping(VOhandle sd, DSVAR *variable, DSVAR *enclosing);
QN_API int32_t VOsdMapVars(VOhandle sd);
QN_API int32_t VOsdUnMapVars(VOhandle sd);
QN_API void VOsdEnablePostLoadFixup(int32_t on);
/* Puts the view (read from file when null) in place of a placeholder and
 * gives back the mappings stored for it; 0. */
QN_API int32_t VOsdPostLoadFixup(VOhandle sd, const char *file, VIEW *view);

QN_END_DECLS

#endif
