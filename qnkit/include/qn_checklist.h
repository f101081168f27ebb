/* The check-list classes (VNcheck, VNchecklist, VNobjchecklist): a list of
 * items, each bound to one data variable and switched on and off by a
 * check mark; several may be checked at once. Text, object or button
 * items, scrolling with Up, Down and an embedded scroll bar, and Done,
 * Cancel and Restore. Built on the support layer (qn_vnx.h). */
#ifndef QN_CHECKLIST_H
#define QN_CHECKLIST_H

#include "qn_vnx.h"

QN_BEGIN_DECLS

/* The class words; registered by name when the library loads. */
QN_API extern VNclassFn VNcheck;
QN_API extern VNclassFn VNchecklist;
QN_API extern VNclassFn VNobjchecklist;

QN_API VNclass *VNcheckClass(VNclass *table);
QN_API VNclass *VNchecklistClass(VNclass *table);
QN_API VNclass *VNobjchecklistClass(VNclass *table);

/* The methods, shared by the three classes. Setup returns 1 or 0; input
 * returns 1, 2 (done), 4 (cancel) or 16 (not handled). */
QN_API int32_t VNcheckSetup(VOhandle ob, VOevalCtx *ctx);
QN_API void VNcheckDraw(VOhandle ob, VOevalCtx *ctx);
QN_API void VNcheckUpdate(VOhandle ob, VOevalCtx *ctx);
QN_API int32_t VNcheckInput(VOhandle ob, VUerRequest *request, intptr_t label, VOhandle location);
QN_API void VNcheckTakeData(VOhandle ob);
QN_API void VNcheckDataReset(VOhandle ob);
QN_API void VNcheckUserEcho(VOhandle ob, int32_t reason, int32_t result);
QN_API void VNcheckCleanup(VOhandle ob);
QN_API void VNcheckFreeData(VOhandle ob);

/* Parts of the class. The template's named objects stay bound until
 * VNcheckReleasePrototypes. BindTemplate returns 0 when, without a
 * decorations argument, the template's "VNtype.flag" names another class;
 * with one, the objects of "Layout.area" that no name binds are collected
 * into a new deque (released with VOdqDereference). */
QN_API int32_t VNcheckBindTemplate(VOhandle ob, VOhandle *decorations);
QN_API void VNcheckReadFlags(VOhandle ob, VOhandle templ);
QN_API void VNcheckDrawButtons(VOhandle ob);
QN_API void VNcheckReleasePrototypes(void);
QN_API void VNcheckPostItems(VOhandle ob);
QN_API void VNcheckDrawItems(VOhandle ob);
QN_API void VNcheckDrawChanged(VOhandle ob);
QN_API int32_t VNcheckAnyChanged(VOhandle ob);
QN_API void VNcheckSendItemState(VOhandle ob, int32_t item);
QN_API void VNcheckDrawCheck(VOhandle ob, int32_t item);
QN_API void VNcheckDrawItemText(VOhandle ob, int32_t item);
/* Items are 1-based; an item outside 1..item count reads unchecked and
 * unchanged, and is never written. */
QN_API int32_t VNcheckIsChecked(SDP *part, int32_t item);
QN_API void VNcheckShowItem(SDP *part, int32_t item);
QN_API int32_t VNcheckItemChanged(SDP *part, int32_t item);
QN_API void VNcheckToggleItem(SDP *part, int32_t item);

QN_END_DECLS

#endif
