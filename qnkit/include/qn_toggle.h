/* The toggle classes (VNtoggle, VNobjtoggle): one item of a list shown at
 * a time in a single item area, stepped by presses on it or by Next and
 * Previous buttons, with Done, Cancel and Restore buttons. Built on the
 * support layer (qn_vnx.h). */
#ifndef QN_TOGGLE_H
#define QN_TOGGLE_H

#include "qn_vnx.h"

QN_BEGIN_DECLS

/* The class words; registered by name when the library loads. */
QN_API extern VNclassFn VNtoggle;
QN_API extern VNclassFn VNobjtoggle;

QN_API VNclass *VNtoggleClass(VNclass *table);
QN_API VNclass *VNobjtoggleClass(VNclass *table);

/* The methods. */
QN_API int32_t VNtoggleSetup(VOhandle ob, VOevalCtx *ctx);
QN_API void VNtoggleDraw(VOhandle ob, VOevalCtx *ctx);
QN_API void VNtoggleUpdate(VOhandle ob, VOevalCtx *ctx);
QN_API int32_t VNtoggleInput(VOhandle ob, VUerRequest *request, intptr_t label, VOhandle location);
QN_API void VNtoggleTakeData(VOhandle ob);
QN_API void VNtoggleDataReset(VOhandle ob);
QN_API void VNtoggleUserEcho(VOhandle ob, int32_t reason, int32_t result);
QN_API void VNtoggleCleanup(VOhandle ob);
QN_API void VNtoggleFreeData(VOhandle ob);

/* Parts of the class. The template's named objects stay bound until
 * VNtoggleReleasePrototypes. BindTemplate returns 0 when, without a
 * decorations argument, the template's "VNtype.flag" names another class;
 * with one, the objects of "Layout.area" that no name binds are collected
 * into a new deque (released with VOdqDereference). */
QN_API int32_t VNtoggleBindTemplate(VOhandle ob, VOhandle *decorations);
QN_API void VNtoggleReadFlags(VOhandle ob, VOhandle templ);
QN_API void VNtoggleDrawButtons(VOhandle ob);
QN_API void VNtoggleReleasePrototypes(void);
QN_API void VNtoggleDrawButtonItem(VOhandle ob);
QN_API void VNtoggleDrawItem(VOhandle ob);

QN_END_DECLS

#endif
