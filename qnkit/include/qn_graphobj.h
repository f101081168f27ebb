/* Graph objects (type 8, VOdg): a data group shown inside the rectangle of
 * two points of a drawing, with twelve colour objects for its texts and
 * labels, the evaluation modes that drive its formatter through
 * VIshowgraph, its view-file body, and the variable bindings of its title,
 * axis labels, value labels, ranges and thresholds with the tick-label
 * sources (strings, a variable's history, clock times). Axis selectors are
 * '1', '2' and 't' ('T' too); a number 1..20 names a variable's value axis. */
#ifndef QN_GRAPHOBJ_H
#define QN_GRAPHOBJ_H

#include <stdarg.h>

#include "qn_objects.h"
#include "qn_graphrec.h"
#include "qn_objutil.h"

QN_BEGIN_DECLS

/* ---- The object-type operations (row 8 of the interface) ---- */

/* A new object (count 0) or 0. dg null: a group made by the data model
 * (default formatter, one variable). attr null: the library defaults. */
QN_API VOhandle VOdgCreate(QN_DATAGROUP *dg, VOhandle p1, VOhandle p2, const VOattr *attr);
QN_API VOhandle VOdgReference(VOhandle g);
QN_API void VOdgDereference(VOhandle g);
QN_API int32_t VOdgRefCount(VOhandle g);
QN_API VOhandle VOdgClone(VOhandle g);
QN_API int32_t VOdgValid(VOhandle g);
QN_API int32_t VOdgSave(VOhandle g, VOhandle stream);
QN_API VOhandle VOdgRetrieve(VOhandle stream);
QN_API int32_t VOdgTraverse(VOhandle g, VOtraverseFn fn, intptr_t data);
QN_API int32_t VOdgAtGet(VOhandle g, VOattr *attr);
QN_API int32_t VOdgAtSet(VOhandle g, const VOattr *attr);
QN_API VOhandle VOdgPtGet(VOhandle g, int32_t n);
QN_API void VOdgPtSet(VOhandle g, int32_t n, VOhandle point);
QN_API void VOdgBox(VOhandle g, double *world, double *pixel);
QN_API int32_t VOdgXfBox(VOhandle g, VOhandle xf, double *out);
QN_API int32_t VOdgXformBox(VOhandle g, VOhandle xf, double *out);
QN_API int32_t VOdgIntersect(VOhandle g, VOhandle xf, const double *rect);
/* 1 when the mode is handled, else 0. fn is the slot's replacement
 * function word and is not used. */
QN_API int32_t VOdgEval(VOhandle g, int32_t mode, VOevalCtx *ctx, VOgenericFn fn);
QN_API VOhandle VOdgGetSlotTable(VOhandle g);
QN_API int32_t VOdgSetSlotTable(VOhandle g, VOhandle st);
QN_API VOhandle VOdgDspEnv(VOhandle g, const VOhandle *env);

/* ---- Further operations ---- */

/* The live count for which = 99, else 0. */
QN_API int32_t VOdgStatistic(int32_t which);
/* The data group (both names); null for anything but a graph object. */
QN_API QN_DATAGROUP *VOdgGetDgp(VOhandle g);
QN_API QN_DATAGROUP *VOdgAddress(VOhandle g);
/* The group's keyword lists (VPdgvainfo, VGdgvainfo). */
QN_API int32_t VOdgSetInfo(VOhandle g, ...);
QN_API int32_t VOdgGetInfo(VOhandle g, ...);
/* The group's variable list (positions from 1). */
QN_API VDP *VOdgVdAdd(VOhandle g, VDP *vd);
QN_API VDP *VOdgVdInsert(VOhandle g, int32_t n, VDP *vd);
QN_API VDP *VOdgVdRemove(VOhandle g, int32_t n);
QN_API VDP *VOdgVdSwitch(VOhandle g, int32_t n, VDP *vd);
QN_API VDP *VOdgVd(VOhandle g, int32_t n);
QN_API void VOdgSetLegendOrientation(VOhandle g, int32_t orientation);
QN_API int32_t VOdgGetLegendOrientation(VOhandle g);

/* Colour objects (0: none, the group's default applies). A setter
 * references col, releases the one held before and hands the group its
 * colour spec. */
QN_API void VOdgSetTitleColor(VOhandle g, VOhandle col);
QN_API void VOdgSetLabelColor(VOhandle g, int32_t axis, VOhandle col);
QN_API void VOdgSetTiclColor(VOhandle g, int32_t axis, VOhandle col);
QN_API void VOdgSetValueLabelColor(VOhandle g, int32_t n, VOhandle col);
QN_API void VOdgSetValueTiclColor(VOhandle g, int32_t n, VOhandle col);
QN_API void VOdgSetDataBackColor(VOhandle g, VOhandle col);
QN_API VOhandle VOdgGetTitleColor(VOhandle g);
QN_API VOhandle VOdgGetLabelColor(VOhandle g, int32_t axis);
QN_API VOhandle VOdgGetTiclColor(VOhandle g, int32_t axis);
QN_API VOhandle VOdgGetValueLabelColor(VOhandle g, int32_t n);
QN_API VOhandle VOdgGetValueTiclColor(VOhandle g, int32_t n);
QN_API VOhandle VOdgGetDataBackColor(VOhandle g);

/* Modes 6, 8, 9, 10, 3 (the result of 3); 6, 3; 3. */
QN_API int32_t VOdgDraw(VOhandle g, VOevalCtx *ctx);
QN_API int32_t VOdgRedraw(VOhandle g, VOevalCtx *ctx);
QN_API int32_t VOdgSimpleRedraw(VOhandle g, VOevalCtx *ctx);
/* Draws new data of a graph drawn before (the variable-driven items
 * refreshed first); area null: the group's screen viewport. */
QN_API void VOdgUpdate(VOhandle g);
QN_API void VOdgUpdateDraw(VOhandle g, double *area, double **obscured);
QN_API void VOdgReset(VOhandle g);
/* 1 when the formatter can set up at the object's place under xf. */
QN_API int32_t VOdgIsDrawable(VOhandle g, VOhandle xf);
QN_API int32_t VOdgIsDrawn(VOhandle g);
QN_API VOuDrawInfo *VOdgGetDrawInfo(VOhandle g);
/* fn(g, descriptor, data) over every descriptor the object uses; the
 * first non-zero result, else 0. */
QN_API int32_t VOdgForEachVdp(VOhandle g, VOvdpFn fn, void *data);

/* ---- Tick-label sources ---- */

/* Kinds of source. */
enum { VO_DG_TICL_STRINGS = 1, VO_DG_TICL_VAR = 2, VO_DG_TICL_TIME = 3 };

/* Each setter answers 1 when the source was installed, else 0. */
QN_API int32_t VOdgSetTickLabelStrings(VOhandle g, int32_t sel, const char *const *strings, int32_t n);
QN_API int32_t VOdgSetTickLabelStringsArray(VOhandle g, int32_t sel, const char *const *strings, int32_t n);
QN_API int32_t VOdgSetTickLabelVar(VOhandle g, int32_t sel, const char *format, VDP *variable, int32_t width);
QN_API int32_t VOdgSetTickLabelTime(VOhandle g, int32_t sel, const char *format, VDP *variable,
                                    int32_t increment, int32_t width);
/* 1 when sel has a source of that kind (the outputs given are filled; the
 * texts stay the object's), else 0. */
QN_API int32_t VOdgGetTickLabelStrings(VOhandle g, int32_t sel, char ***strings, int32_t *n);
QN_API int32_t VOdgGetTickLabelVar(VOhandle g, int32_t sel, char **format, VDP **variable, int32_t *width);
QN_API int32_t VOdgGetTickLabelTime(VOhandle g, int32_t sel, char **format, VDP **variable,
                                    int32_t *increment, int32_t *width);
/* The kind of sel's source, 0 when none. */
QN_API int32_t VOdgGetTickLabelType(VOhandle g, int32_t sel);
QN_API void VOdgRemoveTickLabels(VOhandle g, int32_t sel);
QN_API void VOdgSetTickLabelEval(VOhandle g, int32_t axis);
QN_API int32_t VOdgGetTickLabelEval(VOhandle g, int32_t axis);

/* The tick-label functions of the sources. */
QN_API int VOdgticlabvarfcn(void *block, double *value, char *out, VItd *td);
QN_API int VOdgticlabtimefcn(void *block, double *value, char *out, VItd *td);

/* ---- Variable-driven texts, ranges and thresholds ---- */

/* A format is used only when it holds exactly one conversion of the kind
 * the variable's value is passed as (an integer, unsigned or floating
 * conversion for a number, %s for a text); else the default form is. */
QN_API int32_t VOdgSetTitleVar(VOhandle g, VDP *variable, const char *format);
QN_API void VOdgGetTitleVar(VOhandle g, VDP **variable, char **format);
QN_API int32_t VOdgSetLabelVar(VOhandle g, int32_t sel, VDP *variable, const char *format);
QN_API void VOdgGetLabelVar(VOhandle g, int32_t sel, VDP **variable, char **format);
QN_API int32_t VOdgSetValueLabelVar(VOhandle g, int32_t n, VDP *variable, const char *format);
QN_API void VOdgGetValueLabelVar(VOhandle g, int32_t n, VDP **variable, char **format);
QN_API int32_t VOdgSetRangeVars(VOhandle g, int32_t n, VDP *low, VDP *high);
QN_API void VOdgGetRangeVars(VOhandle g, int32_t n, VDP **low, VDP **high);
/* variables: one per threshold entry of the descriptor (the last unused),
 * each may be null; null removes the binding. */
QN_API int32_t VOdgSetVarThresholds(VOhandle g, VDP *descriptor, VDP *const *variables);
QN_API VDP **VOdgGetVarThresholds(VOhandle g, VDP *descriptor);

/* ---- String-table tick labels of a data group ---- */

/* Installs VUdgticlabstrfcn over the caller's array (not copied) on an
 * axis; VUdgticlabtab2 on variable sel instead when sel is below 21. */
QN_API void VUdgticlabtab(QN_DATAGROUP *dg, int32_t axis, char **strings, int32_t n);
QN_API void VUdgticlabtab2(QN_DATAGROUP *dg, int32_t sel, char **strings, int32_t n);
QN_API int VUdgticlabstrfcn(void *block, double *value, char *out, VItd *td);

QN_END_DECLS

#endif
