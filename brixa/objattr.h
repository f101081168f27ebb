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

/* Readers and writers of the graph rows (grattr.cpp): format, data and
 * layout, titles, labels and tick labels, context flags, grid, legend and
 * the per-variable rows. Axis rows carry the axis selector as argument,
 * the flag rows their context flag. */
extern const BAttrEnumEntry bx_gr_frametype_enum[];
extern const BAttrEnumEntry bx_gr_justify_enum[];
extern const BAttrEnumEntry bx_gr_legend_enum[];
extern const BAttrEnumEntry bx_gr_linetype_enum[];
extern const BAttrEnumEntry bx_gr_marker_enum[];
int grFormatInfo(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t key,
                 Tcl_DString *dstring);
BX_ROW_FN(grFormatRead);
BX_ROW_FN(grFormatWrite);
BX_ROW_FN(grDataBackRead);
BX_ROW_FN(grDataBackWrite);
BX_ROW_FN(grBevelRead);
BX_ROW_FN(grBevelWrite);
BX_ROW_FN(grFrameRead);
BX_ROW_FN(grFrameWrite);
BX_ROW_FN(grSlotsRead);
BX_ROW_FN(grSlotsWrite);
BX_ROW_FN(grScrollRead);
BX_ROW_FN(grScrollWrite);
BX_ROW_FN(grTimeRead);
BX_ROW_FN(grTimeWrite);
BX_ROW_FN(grArgsRead);
BX_ROW_FN(grArgsWrite);
BX_ROW_FN(grCformatRead);
BX_ROW_FN(grCformatWrite);
BX_ROW_FN(grJustifyRead);
BX_ROW_FN(grJustifyWrite);
BX_ROW_FN(grNumValuesRead);
BX_ROW_FN(grTitleRead);
BX_ROW_FN(grTitleWrite);
BX_ROW_FN(grTitleVarRead);
BX_ROW_FN(grTitleVarWrite);
BX_ROW_FN(grLabelRead);
BX_ROW_FN(grLabelWrite);
BX_ROW_FN(grLabelVarRead);
BX_ROW_FN(grLabelVarWrite);
BX_ROW_FN(grTitleColorRead);
BX_ROW_FN(grTitleColorWrite);
BX_ROW_FN(grLabelColorRead);
BX_ROW_FN(grLabelColorWrite);
BX_ROW_FN(grTiclColorRead);
BX_ROW_FN(grTiclColorWrite);
BX_ROW_FN(grTitleFontRead);
BX_ROW_FN(grTitleFontWrite);
BX_ROW_FN(grLabelFontRead);
BX_ROW_FN(grLabelFontWrite);
BX_ROW_FN(grTiclFontRead);
BX_ROW_FN(grTiclFontWrite);
BX_ROW_FN(grTiclVarRead);
BX_ROW_FN(grTiclVarWrite);
BX_ROW_FN(grTiclStringsRead);
BX_ROW_FN(grTiclStringsWrite);
BX_ROW_FN(grTiclTimeRead);
BX_ROW_FN(grTiclTimeWrite);
BX_ROW_FN(grFlagRead);
BX_ROW_FN(grFlagWrite);
BX_ROW_FN(grGridColorRead);
BX_ROW_FN(grGridColorWrite);
BX_ROW_FN(grGridTypeRead);
BX_ROW_FN(grGridTypeWrite);
BX_ROW_FN(grLegendRead);
BX_ROW_FN(grLegendWrite);
BX_ROW_FN(grVarDpRead);
BX_ROW_FN(grVarDpWrite);
BX_ROW_FN(grVarRangeRead);
BX_ROW_FN(grVarRangeWrite);
BX_ROW_FN(grVarRangeVarsRead);
BX_ROW_FN(grVarRangeVarsWrite);
BX_ROW_FN(grVarLogRead);
BX_ROW_FN(grVarLogWrite);
BX_ROW_FN(grVarLabelRead);
BX_ROW_FN(grVarLabelWrite);
BX_ROW_FN(grVarLabelColorRead);
BX_ROW_FN(grVarLabelColorWrite);
BX_ROW_FN(grVarLabelFontRead);
BX_ROW_FN(grVarLabelFontWrite);
BX_ROW_FN(grVarTiclColorRead);
BX_ROW_FN(grVarTiclColorWrite);
BX_ROW_FN(grVarTiclFontRead);
BX_ROW_FN(grVarTiclFontWrite);
BX_ROW_FN(grVarTiclStringsRead);
BX_ROW_FN(grVarTiclStringsWrite);
BX_ROW_FN(grVarNameRead);
BX_ROW_FN(grVarNameWrite);
BX_ROW_FN(grVarLineTypeRead);
BX_ROW_FN(grVarLineTypeWrite);
BX_ROW_FN(grVarLineWidthRead);
BX_ROW_FN(grVarLineWidthWrite);
BX_ROW_FN(grVarMarkerRead);
BX_ROW_FN(grVarMarkerWrite);
BX_ROW_FN(grVarColorRead);
BX_ROW_FN(grVarColorWrite);
BX_ROW_FN(grVarRgbWrite);
#undef BX_ROW_FN

#ifdef __cplusplus
}
#endif

#endif
