/* The combiner classes (VNcombine, VNcombiner): several input objects of
 * the technique's object list, cloned into the template's input areas,
 * working as one, with the variables of all of them, Done, Cancel and
 * Restore. Built on the support layer (qn_vnx.h). */
#ifndef QN_COMBINER_H
#define QN_COMBINER_H

#include "qn_vnx.h"

QN_BEGIN_DECLS

/* The class words; registered by name when the library loads. */
QN_API extern VNclassFn VNcombine;
QN_API extern VNclassFn VNcombiner;

QN_API VNclass *VNcombineClass(VNclass *table);
QN_API VNclass *VNcombinerClass(VNclass *table);

/* The methods. */
QN_API int32_t VNcombineSetup(VOhandle ob, VOevalCtx *ctx);
QN_API void VNcombineDraw(VOhandle ob, VOevalCtx *ctx);
QN_API void VNcombineUpdate(VOhandle ob, VOevalCtx *ctx);
QN_API int32_t VNcombineInput(VOhandle ob, VUerRequest *request, intptr_t label, VOhandle location);
QN_API void VNcombineTakeData(VOhandle ob);
QN_API void VNcombineDataReset(VOhandle ob);
QN_API void VNcombineUserEcho(VOhandle ob, int32_t reason, int32_t result);
QN_API void VNcombineCleanup(VOhandle ob);
QN_API void VNcombineFreeData(VOhandle ob);

/* Parts of the class. BindTemplate returns 0 without a template, and,
 * without a decorations argument, when "VNtype.flag" names another class;
 * the bound objects stay bound until the next bind. */
QN_API int32_t VNcombineBindTemplate(VOhandle ob, VOhandle *decorations);
QN_API void VNcombineReadFlags(VOhandle ob, VOhandle templ);
QN_API void VNcombineDrawButtons(VOhandle ob);

QN_END_DECLS

#endif
