/* The palette class (VNpalette): the device's colour table shown as a
 * grid of filled cells; picking a cell sets a numeric variable to that
 * colour's index, and an echo area shows the chosen colour. Built on the
 * support layer (qn_vnx.h). */
#ifndef QN_PALETTE_H
#define QN_PALETTE_H

#include "qn_vnx.h"

QN_BEGIN_DECLS

/* The class word; registered by name when the library loads. */
QN_API extern VNclassFn VNpalette;

QN_API VNclass *VNpaletteClass(VNclass *table);

/* The methods. */
QN_API int32_t VNpaletteSetup(VOhandle ob, VOevalCtx *ctx);
QN_API void VNpaletteDraw(VOhandle ob, VOevalCtx *ctx);
QN_API void VNpaletteUpdate(VOhandle ob, VOevalCtx *ctx);
QN_API int32_t VNpaletteInput(VOhandle ob, VUerRequest *request, intptr_t label, VOhandle location);
QN_API void VNpaletteTakeData(VOhandle ob);
QN_API void VNpaletteDataReset(VOhandle ob);
QN_API void VNpaletteUserEcho(VOhandle ob, int32_t reason, int32_t result);
QN_API void VNpaletteCleanup(VOhandle ob);
QN_API void VNpaletteFreeData(VOhandle ob);

QN_END_DECLS

#endif
