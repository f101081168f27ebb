/* The menu and multiplexor classes (VNmenu, VNobjmenu, VNmulti,
 * VNmultiplexor): a scrolling list of items of which one is picked, either
 * giving its value to the data variable (menu) or choosing which of the
 * embedded input objects is shown and operated (multiplexor). Built on the
 * support layer (qn_vnx.h). */
#ifndef QN_MENU_H
#define QN_MENU_H

#include "qn_vnx.h"

QN_BEGIN_DECLS

/* The class words; registered by name when the library loads. Each holds
 * its own class function, so that the technique's interaction tells a
 * multiplexor from a menu. */
QN_API extern VNclassFn VNmenu;
QN_API extern VNclassFn VNobjmenu;
QN_API extern VNclassFn VNmulti;
QN_API extern VNclassFn VNmultiplexor;

QN_API VNclass *VNmenuClass(VNclass *table);
QN_API VNclass *VNobjmenuClass(VNclass *table);
QN_API VNclass *VNmultiClass(VNclass *table);
QN_API VNclass *VNmultiplexorClass(VNclass *table);

/* The methods, shared by the four classes. Setup returns 1 or 0; input
 * returns 1, 2 (done), 4 (cancel) or 16 (not handled). */
QN_API int32_t VNmenuSetup(VOhandle ob, VOevalCtx *ctx);
QN_API void VNmenuDraw(VOhandle ob, VOevalCtx *ctx);
QN_API void VNmenuUpdate(VOhandle ob, VOevalCtx *ctx);
QN_API int32_t VNmenuInput(VOhandle ob, VUerRequest *request, intptr_t label, VOhandle location);
QN_API void VNmenuTakeData(VOhandle ob);
QN_API void VNmenuDataReset(VOhandle ob);
QN_API void VNmenuUserEcho(VOhandle ob, int32_t reason, int32_t result);
QN_API void VNmenuCleanup(VOhandle ob);
QN_API void VNmenuFreeData(VOhandle ob);

/* The state a caller may read: the shown item index (1-based, 0 for
 * none), and for the default look the menu's top-left corner and row
 * size. Each answers 0 for an object that is not a drawn menu. */
QN_API int32_t VNmenuShownIndex(VOhandle ob);
QN_API int32_t VNmenuDefaultBox(VOhandle ob, double *left, double *top, double *rowWidth,
                                double *rowHeight);

QN_END_DECLS

#endif
