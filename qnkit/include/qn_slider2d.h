/* The two-dimensional slider class (VNxy, VNslider2D): a field in which a
 * marker shows the point made by two numeric variables; clicks and drags
 * in the field and eight direction buttons move it. Built on the support
 * layer (qn_vnx.h). */
#ifndef QN_SLIDER2D_H
#define QN_SLIDER2D_H

#include "qn_vnx.h"

QN_BEGIN_DECLS

/* The class words; both registered by name when the library loads, each
 * with its own class function so that a saved technique keeps its word. */
QN_API extern VNclassFn VNxy;
QN_API extern VNclassFn VNslider2D;

QN_API VNclass *VNxyClass(VNclass *table);
QN_API VNclass *VNslider2DClass(VNclass *table);

/* The methods, shared by both words. */
QN_API int32_t VNxySetup(VOhandle ob, VOevalCtx *ctx);
QN_API void VNxyDraw(VOhandle ob, VOevalCtx *ctx);
QN_API void VNxyUpdate(VOhandle ob, VOevalCtx *ctx);
QN_API int32_t VNxyInput(VOhandle ob, VUerRequest *request, intptr_t label, VOhandle location);
QN_API void VNxyTakeData(VOhandle ob);
QN_API void VNxyDataReset(VOhandle ob);
QN_API void VNxyUserEcho(VOhandle ob, int32_t reason, int32_t result);
QN_API void VNxyCleanup(VOhandle ob);
QN_API void VNxyFreeData(VOhandle ob);

QN_END_DECLS

#endif
