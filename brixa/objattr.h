/* Helpers shared by the source files of the graphical-object attribute
 * table. */
#ifndef BRIXA_OBJATTR_H
#define BRIXA_OBJATTR_H

#include "brixa.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The colour words of the colour rows: "empty" and "default" give 0 (no
 * colour), the empty text -2 (leave the colour as it is), anything else a
 * colour of BStr2Color. 0 on success, 1 when the text names no colour
 * (colour untouched). */
int parseColourWord(const char *text, VOhandle *colour);

#define BX_ROW_FN(name)                                                                                      \
    int name(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t key, const char *text, \
             const char *attrName)

/* Readers and writers of the input-object rows (inattr.cpp). */
extern const BAttrEnumEntry bx_in_state_enum[];
extern const BAttrEnumEntry bx_in_erase_enum[];
int inTechniqueInfo(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t key,
                    Tcl_DString *dstring);
BX_ROW_FN(inTechniqueRead);
BX_ROW_FN(inTechniqueWrite);
BX_ROW_FN(inStateRead);
BX_ROW_FN(inStateWrite);
BX_ROW_FN(inFlagRead);
BX_ROW_FN(inFlagWrite);
BX_ROW_FN(inEraseRead);
BX_ROW_FN(inEraseWrite);
BX_ROW_FN(inDpRead);
BX_ROW_FN(inDpWrite);
BX_ROW_FN(inRangeRead);
BX_ROW_FN(inRangeWrite);
BX_ROW_FN(inTemplateRead);
BX_ROW_FN(inTemplateWrite);
BX_ROW_FN(inItemsRead);
BX_ROW_FN(inItemsWrite);
BX_ROW_FN(inKeysRead);
BX_ROW_FN(inKeysWrite);
BX_ROW_FN(inOriginRead);
BX_ROW_FN(inOriginWrite);

/* Readers and writers of the sub-drawing rows (sdattr.cpp). */
extern const BAttrEnumEntry bx_sd_dynamic_enum[];
extern const BAttrEnumEntry bx_sd_keep_enum[];
BX_ROW_FN(sdDrawingRead);
BX_ROW_FN(sdViewWrite);
BX_ROW_FN(sdSourcesRead);
BX_ROW_FN(sdFilenameRead);
BX_ROW_FN(sdFilenameWrite);
BX_ROW_FN(sdDynamicRead);
BX_ROW_FN(sdDynamicWrite);
BX_ROW_FN(sdRulesRead);
BX_ROW_FN(sdRulesWrite);
BX_ROW_FN(sdScaleRead);
BX_ROW_FN(sdScaleWrite);
BX_ROW_FN(sdAngleRead);
BX_ROW_FN(sdAngleWrite);
BX_ROW_FN(sdKeepRead);
BX_ROW_FN(sdKeepWrite);
BX_ROW_FN(sdMappingRead);
BX_ROW_FN(sdMappingWrite);

/* Readers and writers of the pixmap, image and icon rows (pmattr.cpp). */
BX_ROW_FN(pmFileRead);
BX_ROW_FN(pmFileWrite);
BX_ROW_FN(pmIntegerRead);
BX_ROW_FN(pmIncludeRead);
BX_ROW_FN(pmIncludeWrite);
BX_ROW_FN(pmDataWrite);
BX_ROW_FN(pmShownRead);
BX_ROW_FN(pmShownWrite);
#undef BX_ROW_FN

#ifdef __cplusplus
}
#endif

#endif
