/* Dynamic objects (type 37): an ordered list of actions, each making one
 * attribute or the geometry of graphical objects follow a variable
 * descriptor object or a threshold table, shared by every object attached
 * to it; the object slots that hold them; their evaluation, update and the
 * repair of the screen regions their erasing damages. */
#ifndef QN_DYNAMIC_H
#define QN_DYNAMIC_H

#include "qn_objects.h"
#include "qn_graphrec.h"

QN_BEGIN_DECLS

/* Dynamic kinds. */
enum {
    VO_DY_FORE_COLOR = 1, VO_DY_BACK_COLOR = 2, VO_DY_LINE_WIDTH = 3, VO_DY_LINE_TYPE = 4,
    VO_DY_FILL_STATUS = 5, VO_DY_TEXT_DIRECTION = 6, VO_DY_TEXT_POSITION = 7, VO_DY_FONT = 8,
    VO_DY_TEXT_SIZE = 9, VO_DY_ARC_DIR = 10, VO_DY_CURVE_TYPE = 11,
    VO_DY_TEXT_WIDTH = 13, VO_DY_TEXT_HEIGHT = 14, VO_DY_TEXT_ANGLE = 15, VO_DY_TEXT_SLANT = 16,
    VO_DY_CHAR_SPACING = 17, VO_DY_LINE_SPACING = 18,
    VO_DY_FILL_EFFECT = 27,
    VO_DY_ROTATE = 30, VO_DY_PATH_MOVE = 31, VO_DY_REL_MOVE_X = 32, VO_DY_REL_MOVE_Y = 33,
    VO_DY_ABS_MOVE_X = 34, VO_DY_ABS_MOVE_Y = 35, VO_DY_SCALE = 36, VO_DY_SCALE_X = 37,
    VO_DY_SCALE_Y = 38, VO_DY_SUBDRAWING = 39,
    VO_DY_FILL_RIGHT = 40, VO_DY_FILL_UP = 41, VO_DY_FILL_LEFT = 42, VO_DY_FILL_DOWN = 43,
    VO_DY_TEXT = 44, VO_DY_VISIBLE = 45, VO_DY_BLINK = 46
};

/* Erase methods. */
enum {
    VO_DY_ERASE_REDRAWDELAYED = 1, VO_DY_ERASE_RASTER = 2, VO_DY_ERASE_OBJECT = 3,
    VO_DY_ERASE_XOR = 4, VO_DY_ERASE_NONE = 5, VO_DY_ERASE_REDRAWIMMEDIATE = 6,
    VO_DY_ERASE_BOX = 7
};

/* The reference point mode that takes an object's move point. */
#define VO_DY_REF_MOVE_POINT 239
/* Visibility mask bits: hidden by dynamics; "show" request. */
#define VO_DY_VIS_HIDDEN 0x40000000
#define VO_DY_VIS_SHOW ((int32_t)0x80000000u)

/* ---- Creation, identity, the object-type row ---- */

QN_API VOhandle VOdyCreate(void);
QN_API int32_t VOdyStatistic(int32_t which);
QN_API int32_t VOdyValid(VOhandle h);
QN_API VOhandle VOdyClone(VOhandle dyn);
QN_API int32_t VOdySave(VOhandle dyn, VOhandle stream);
QN_API VOhandle VOdyRetrieve(VOhandle stream);
QN_API int32_t VOdyTraverse(VOhandle dyn, VOtraverseFn fn, intptr_t data);
QN_API VOhandle VOdyGetSlotTable(VOhandle dyn);
QN_API int32_t VOdySetSlotTable(VOhandle dyn, VOhandle table);

/* ---- Actions ---- */

/* min and max point to floats (both or neither); Path Move sets them to
 * 0.0 and 1.0. Answers 1 when the action was set, 0 when refused. */
QN_API int32_t VOdyAttachData(VOhandle dyn, int32_t kind, VOhandle source, float *min,
                              float *max, VOhandle refPoint, VOhandle path);
/* Removes the first action of the kind (with that source when not 0);
 * 1 when one was removed. */
QN_API int32_t VOdyDetachData(VOhandle dyn, int32_t kind, VOhandle source);
/* n 0: the number of actions of the kind; n >= 1: the source of the n-th. */
QN_API VOhandle VOdyGetDataObj(VOhandle dyn, int32_t kind, int32_t n);
/* n 0: the number of actions; 1..count: the kind of the n-th. */
QN_API int32_t VOdyGetAction(VOhandle dyn, int32_t n);
QN_API void VOdyReOrderActions(VOhandle dyn);

QN_API int32_t VOdySetRange(VOhandle dyn, int32_t kind, VOhandle source, const float *min,
                            const float *max);
QN_API int32_t VOdyGetRange(VOhandle dyn, int32_t kind, VOhandle source, float *min, float *max);
QN_API int32_t VOdySetRangeVars(VOhandle dyn, int32_t kind, VOhandle source, VDP *min, VDP *max);
QN_API int32_t VOdyGetRangeVars(VOhandle dyn, int32_t kind, VOhandle source, VDP **min,
                                VDP **max);
QN_API int32_t VOdySetPath(VOhandle dyn, int32_t kind, VOhandle source, VOhandle polygon);
QN_API VOhandle VOdyGetPath(VOhandle dyn, int32_t kind, VOhandle source);
QN_API int32_t VOdySetRefPoint(VOhandle dyn, int32_t kind, VOhandle source, VOhandle point);
QN_API VOhandle VOdyGetRefPoint(VOhandle dyn, int32_t kind, VOhandle source);
QN_API int32_t VOdySetTextFormat(VOhandle dyn, int32_t kind, const char *format);
QN_API const char *VOdyGetTextFormat(VOhandle dyn, int32_t kind);

QN_API int32_t VOdySetDefaultRefPoint(VOhandle dyn, int32_t mode);
QN_API int32_t VOdyGetDefaultRefPoint(VOhandle dyn);
QN_API int32_t VOdySetEraseMethod(VOhandle dyn, int32_t method);
QN_API int32_t VOdyGetEraseMethod(VOhandle dyn);
QN_API int32_t VOdySetEraseColor(VOhandle dyn, VOhandle color);
QN_API VOhandle VOdyGetEraseColor(VOhandle dyn);
QN_API int32_t VOdyGetVisibility(VOhandle dyn);

/* ---- Attached objects ---- */

QN_API VOhandle VOdyAttachObject(VOhandle dyn, VOhandle ob);
QN_API VOhandle VOdyAttachObjectWithState(VOhandle dyn, VOhandle ob, int32_t off);
/* 1 when the object was attached; the dynamic object frees itself when no
 * attached object remains. */
QN_API int32_t VOdyDetachObject(VOhandle dyn, VOhandle ob);
QN_API int32_t VOdyGetNumParents(VOhandle dyn);
QN_API int32_t VOdyParentTraverse(VOhandle dyn, VOtraverseFn fn, intptr_t data);
/* ob 0: every attached object. */
QN_API int32_t VOdySetState(VOhandle dyn, VOhandle ob, int32_t on);

/* ---- Variables and copies ---- */

QN_API int32_t VOdyForEachVdp(VOhandle dyn, VOvdpFn fn, void *data);
QN_API void VOdySetDeepClone(int32_t on);

/* ---- Object slots ---- */

QN_API VOhandle VOobDyGet(VOhandle ob);
/* The dynamic object when the object held it already, else the result of
 * the slot operation. */
QN_API int32_t VOobDySet(VOhandle ob, VOhandle dyn);
QN_API void VOobDyDelete(VOhandle ob);
QN_API int32_t VOobDyIsSupported(VOhandle ob, int32_t kind);
QN_API int32_t VOobDyGetVisMask(VOhandle ob, int32_t *mask);
QN_API int32_t VOobDySetVisMask(VOhandle ob, int32_t mask);
QN_API int32_t VOobDyDelVisMask(VOhandle ob);
/* The fixed 10-character name of a kind, or "non-enabled type". */
QN_API const char *MOdyTypStr(int32_t kind);

/* ---- Evaluation, change test, reset and update ---- */

/* 0 when the object is not attached to the dynamic object, else 1. */
QN_API int32_t VOdyEval(VOhandle dyn, VOhandle ob, int32_t mode, VOevalCtx *ctx, VOgenericFn fn);
QN_API int32_t VOdyChanged(VOhandle dyn, VOhandle ob);
/* ob 0: every attached object. */
QN_API void VOdyReset(VOhandle dyn, VOhandle ob);
QN_API int32_t VOdyEvaluating(VOhandle dyn, VOhandle ob);
/* Recomputes the object from its saved initial state; 1 when it was
 * updated, 0 when it is not attached or its dynamics are off. */
QN_API int32_t VOdyUpdate(VOhandle dyn, VOhandle ob);

/* ---- Repair of damaged regions ---- */

QN_API void VOUdyAddRepairRegion(VOhandle ob, const double *box);
QN_API void VOUdyRepairObjects(VOhandle viewport);

/* ---- Shutdown ---- */

/* Frees the formatted-text buffer of Text actions. */
QN_API void VOdyCleanup(void);
/* Frees the repair list. */
QN_API void VOobDyCleanup(void);

QN_END_DECLS

#endif
