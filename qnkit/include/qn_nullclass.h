/* The null input-object class (VNnull), which takes no input and shows a
 * framed "Null Input Object", the eighteen native-widget class words that
 * hold it, and the native-widget entries of the VNX family, which do
 * nothing in this system. */
#ifndef QN_NULLCLASS_H
#define QN_NULLCLASS_H

#include "qn_input.h"

QN_BEGIN_DECLS

QN_API VNclass *VNnullClass(VNclass *table);
QN_API extern VNclassFn VNnull;
QN_API extern VNclassFn VNwcheck, VNmcheck, VNolcheck;
QN_API extern VNclassFn VNwtoggle, VNmtoggle, VNoltoggle;
QN_API extern VNclassFn VNwmenu, VNmmenu, VNolmenu;
QN_API extern VNclassFn VNwradio, VNmradio, VNolradio;
QN_API extern VNclassFn VNwslider, VNmslider, VNolslider;
QN_API extern VNclassFn VNwtext, VNmtext, VNoltext;

/* Always 1 (drawable). */
QN_API int32_t VNnullSetup(VOhandle ob, VOevalCtx *ctx);
QN_API void VNnullDraw(VOhandle ob, VOevalCtx *ctx);
QN_API void VNnullUpdate(VOhandle ob, VOevalCtx *ctx);
/* Takes nothing: 0. */
QN_API int32_t VNnullInput(VOhandle ob, VUerRequest *request, intptr_t label, VOhandle location);
QN_API void VNnullTakeData(VOhandle ob);
QN_API void VNnullDataReset(VOhandle ob);
QN_API void VNnullUserEcho(VOhandle ob, int32_t reason, int32_t result);
QN_API void VNnullCleanup(VOhandle ob);
QN_API void VNnullFreeData(VOhandle ob);

/* Native-widget entries: they accept whatever a toolkit layer passes,
 * do nothing and return 0. */
QN_API intptr_t VNXArrowButtonCreate(intptr_t first, ...);
QN_API intptr_t VNXButtonCreate(intptr_t first, ...);
QN_API intptr_t VNXButtonSetLabel(intptr_t first, ...);
QN_API intptr_t VNXLabelCreate(intptr_t first, ...);
QN_API intptr_t VNXLabelSetLabel(intptr_t first, ...);
QN_API intptr_t VNXLayoutCreate(intptr_t first, ...);
QN_API intptr_t VNXLayoutDestroy(intptr_t first, ...);
QN_API intptr_t VNXLayoutHide(intptr_t layout);
QN_API intptr_t VNXLayoutShow(intptr_t first, ...);
QN_API intptr_t VNXSliderCreate(intptr_t first, ...);
QN_API intptr_t VNXSliderGetValue(intptr_t first, ...);
QN_API intptr_t VNXSliderSetValue(intptr_t first, ...);
QN_API intptr_t VNXTextCreate(intptr_t first, ...);
QN_API intptr_t VNXTextGetValue(intptr_t first, ...);
QN_API intptr_t VNXSetSensitive(intptr_t layout, int32_t sensitive);
QN_API intptr_t VNXTextSetValue(intptr_t first, ...);
QN_API intptr_t VNXToggleCreate(intptr_t first, ...);
QN_API intptr_t VNXToggleSetState(intptr_t first, ...);

QN_END_DECLS

#endif
