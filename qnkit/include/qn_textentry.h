/* The one-line text entry class (VNtext): a text variable shown in a row
 * of fixed-width character cells with a caret, edited by control keys and
 * written back after every edit; left-to-right or right-to-left. Built on
 * the support layer (qn_vnx.h). */
#ifndef QN_TEXTENTRY_H
#define QN_TEXTENTRY_H

#include "qn_vnx.h"

QN_BEGIN_DECLS

/* The class word; registered by name when the library loads. */
QN_API extern VNclassFn VNtext;

QN_API VNclass *VNtextClass(VNclass *table);

/* The methods. TakeData, DataReset and UserEcho are the standard ones. */
QN_API int32_t VNtextSetup(VOhandle ob, VOevalCtx *ctx);
QN_API void VNtextDraw(VOhandle ob, VOevalCtx *ctx);
QN_API void VNtextUpdate(VOhandle ob, VOevalCtx *ctx);
QN_API int32_t VNtextInput(VOhandle ob, VUerRequest *request, intptr_t label, VOhandle location);
QN_API void VNtextTakeData(VOhandle ob);
QN_API void VNtextDataReset(VOhandle ob);
QN_API void VNtextUserEcho(VOhandle ob, int32_t reason, int32_t result);
QN_API void VNtextCleanup(VOhandle ob);
QN_API void VNtextFreeData(VOhandle ob);

QN_END_DECLS

#endif
