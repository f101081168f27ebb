/* Input objects (type 27, VOin): the graphical object through which a view
 * takes user input. Its look and behaviour come from an input-object class
 * (a table of nine methods, VNclass) named by its input technique
 * (qn_technique.h); VOinEval runs the class methods in a fixed order per
 * evaluation mode and VOinHandleInput hands events of the class's event
 * requests to its input method. */
#ifndef QN_INPUT_H
#define QN_INPUT_H

#include "qn_objects.h"
#include "qn_graphrec.h"
#include "qn_evreq.h"

QN_BEGIN_DECLS

/* The generic and the specific instance part of a set-up input object;
 * their fields are the input layer's own. */
typedef struct GDP GDP;
typedef struct SDP SDP;

/* The methods of an input-object class, in slot order. The input method's
 * label is a pointer-sized word: event requests pass their label, messages
 * between embedded objects the address of a message record. */
typedef struct VNclass {
    int32_t (*setup)(VOhandle ob, VOevalCtx *ctx);          /* bit 0: drawable */
    void (*draw)(VOhandle ob, VOevalCtx *ctx);
    void (*update)(VOhandle ob, VOevalCtx *ctx);
    int32_t (*input)(VOhandle ob, VUerRequest *request, intptr_t label, VOhandle location);
    void (*takedata)(VOhandle ob);
    void (*datareset)(VOhandle ob);
    void (*userecho)(VOhandle ob, int32_t reason, int32_t result);
    void (*cleanup)(VOhandle ob);
    void (*freedata)(VOhandle ob);
} VNclass;

/* A class function: fills the table given (its own static table when
 * null) and returns it. The value of every VN* class word. */
typedef VNclass *(*VNclassFn)(VNclass *table);

/* Input result bits. */
enum { VN_ACCEPT = 1, VN_DONE = 2, VN_CANCEL = 4, VN_NOT_HANDLED = 16 };

/* Flag identifiers of VOinGetFlag and VOinPutFlag. */
enum {
    VN_FLAG_SAVERASTER = 1, VN_FLAG_ERASEMETHOD = 2, VN_FLAG_LAYOUTBOUND = 3,
    VN_FLAG_ECHOBOUND = 4, VN_FLAG_REDRAWONUPDATE = 6
};

/* ---- Object-type operations ---- */
QN_API VOhandle VOinCreate(VOhandle p1, VOhandle p2, const VOattr *attr);
QN_API int32_t VOinStatistic(int32_t which);
QN_API VOhandle VOinReference(VOhandle ob);
QN_API void VOinDereference(VOhandle ob);
QN_API int32_t VOinRefCount(VOhandle ob);
QN_API VOhandle VOinClone(VOhandle ob);
QN_API int32_t VOinValid(VOhandle h);
QN_API VOhandle VOinRetrieve(VOhandle stream);
QN_API int32_t VOinSave(VOhandle ob, VOhandle stream);
QN_API int32_t VOinTraverse(VOhandle ob, VOtraverseFn fn, intptr_t arg);
QN_API int32_t VOinAtGet(VOhandle ob, VOattr *attr);
QN_API int32_t VOinAtSet(VOhandle ob, const VOattr *attr);
QN_API VOhandle VOinPtGet(VOhandle ob, int32_t i);
QN_API void VOinPtSet(VOhandle ob, int32_t i, VOhandle point);
QN_API void VOinBox(VOhandle ob, double *low, double *high);
QN_API int32_t VOinXfBox(VOhandle ob, VOhandle xf, double *box);
QN_API int32_t VOinXformBox(VOhandle ob, VOhandle xf, double *box);
QN_API int32_t VOinIntersect(VOhandle ob, VOhandle xf, const double *rect);
QN_API int32_t VOinEval(VOhandle ob, int32_t mode, VOevalCtx *ctx, VOgenericFn fn);
QN_API VOhandle VOinGetSlotTable(VOhandle ob);
QN_API int32_t VOinSetSlotTable(VOhandle ob, VOhandle st);
QN_API VOhandle VOinDspEnv(VOhandle ob, const VOhandle *env);

/* ---- The family ---- */
/* The variable list (the object's own array) and its count. */
QN_API void VOinGetVarList(VOhandle ob, VDP ***list, int32_t *count);
/* Installs a copy of the list (null: none); 0 for a count outside
 * 0..32767 or a bad object, nothing changed. */
QN_API int32_t VOinPutVarList(VOhandle ob, VDP **list, int32_t count);
QN_API int32_t VOinGetFlag(VOhandle ob, int32_t identifier);
QN_API void VOinPutFlag(VOhandle ob, int32_t identifier, int32_t value);
QN_API VOhandle VOinTechnique(VOhandle ob, VOhandle technique);
QN_API int32_t VOinState(VOhandle ob, int32_t state);
QN_API const VNclass *VOinGetClass(VOhandle ob, int32_t which);
QN_API int32_t VOinIsDrawn(VOhandle ob);
QN_API int32_t VOinHasData(VOhandle ob);
QN_API int32_t VOinGetUpdateState(VOhandle ob);
QN_API int32_t VOinNewDE(VOhandle ob);
QN_API int32_t VOinFullDraw(VOhandle ob);
QN_API int32_t VOinTakeInput(VOhandle ob);
QN_API GDP *VOinGetGenericData(VOhandle ob);
QN_API SDP *VOinGetData(VOhandle ob);
QN_API void *VOinGetInternal(VOhandle ob, int32_t selector);
QN_API void VOinSetInternal(VOhandle ob, int32_t selector, int32_t value);
QN_API int32_t VOinDraw(VOhandle ob, VOevalCtx *ctx);
QN_API int32_t VOinRedraw(VOhandle ob, VOevalCtx *ctx);
QN_API int32_t VOinSimpleRedraw(VOhandle ob, VOevalCtx *ctx);
QN_API int32_t VOinUpdate(VOhandle ob);
QN_API int32_t VOinErase(VOhandle ob);
QN_API int32_t VOinReset(VOhandle ob);
QN_API void VOinPutData(VOhandle ob, void *data);
QN_API void *VOinGetDrawInfo(VOhandle ob);
/* The handler of every event request of an input object whose own handler
 * is null: the class's input method's result, 0 when the object takes no
 * input. */
QN_API int32_t VOinHandleInput(VOhandle ob, VUerRequest *request, int32_t label, VOhandle location);

QN_END_DECLS

#endif
