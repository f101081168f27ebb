/* Readers and writers of the point, text, font and fill-effect rows
 * (ptattr.cpp) and of the graph query rows (gqattr.cpp) of the
 * graphical-object attribute table. */
#ifndef BRIXA_PTGQATTR_H
#define BRIXA_PTGQATTR_H

#include "brixa.h"

#ifdef __cplusplus
extern "C" {
#endif

#define BX_ROW_FN(name)                                                                                      \
    int name(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t key, const char *text, \
             const char *attrName)

/* Fill effects, points, text strings and scalable-font text fonts. */
extern const BAttrEnumEntry bx_fe_style_enum[];
BX_ROW_FN(feColorRead);
BX_ROW_FN(feColorWrite);
BX_ROW_FN(feStyleRead);
BX_ROW_FN(feStyleWrite);
BX_ROW_FN(feBandsRead);
BX_ROW_FN(feBandsWrite);
BX_ROW_FN(ptCoordRead);
BX_ROW_FN(ptCoordWrite);
BX_ROW_FN(ptRelativeRead);
BX_ROW_FN(txStringRead);
BX_ROW_FN(txStringWrite);
BX_ROW_FN(sfFontRead);
BX_ROW_FN(sfFontWrite);

/* Graph queries: the row's argument is the query flag. */
BX_ROW_FN(gqBoxRead);
BX_ROW_FN(gqClippingRead);
BX_ROW_FN(gqSizeRead);
BX_ROW_FN(gqIntegerRead);
BX_ROW_FN(gqPointRead);
BX_ROW_FN(gqPerVariableRead);

#undef BX_ROW_FN

#ifdef __cplusplus
}
#endif

#endif
