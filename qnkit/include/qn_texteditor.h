/* The multi-line text editor class (VNtextedit): a text variable edited as
 * a list of lines on a character-cell text area, with a scrolled view, a
 * cursor, marked regions and a paste buffer, driven by key tables. */
#ifndef QN_TEXTEDITOR_H
#define QN_TEXTEDITOR_H

#include "qn_vnx.h"

QN_BEGIN_DECLS

QN_API extern VNclassFn VNtextedit;
QN_API VNclass *VNtexteditClass(VNclass *table);

QN_API int32_t VNtexteditSetup(VOhandle ob, VOevalCtx *ctx);
QN_API void VNtexteditDraw(VOhandle ob, VOevalCtx *ctx);
QN_API void VNtexteditUpdate(VOhandle ob, VOevalCtx *ctx);
QN_API int32_t VNtexteditInput(VOhandle ob, VUerRequest *request, intptr_t label, VOhandle location);
QN_API void VNtexteditTakeData(VOhandle ob);
QN_API void VNtexteditDataReset(VOhandle ob);
QN_API void VNtexteditUserEcho(VOhandle ob, int32_t reason, int32_t result);
QN_API void VNtexteditCleanup(VOhandle ob);
QN_API void VNtexteditFreeData(VOhandle ob);

QN_END_DECLS

#endif
