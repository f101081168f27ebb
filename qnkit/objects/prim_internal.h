/* Entry points of the drawing primitives (prim.cpp) for the shape types
 * of the library itself. Not part of the exported interface. */
#ifndef QN_PRIM_INTERNAL_H
#define QN_PRIM_INTERNAL_H

#include <cstdint>
#include "qn_color.h"
#include "qn_objects.h"
#include "qn_prim.h"

/* The colour logic of the attribute-driven draws (VOgatPolyDraw,
 * VOgatGenDraw and the shapes that draw through it in line): fill() for
 * the fill statuses 'f', 251 and 191 in the fill colour and under the fill
 * effect, outline() for every status but 'f' in the outline colour, and
 * the colour that was current made current again at the end. */
template <class Fill, class Outline>
void vo_gat_draw(const VOattr *attr, intptr_t effectArg, const Fill &fill, const Outline &outline)
{
    if (!attr)
        return;
    uint8_t status = attr->fillStatus;
    bool filling = status == 'f' || status == 251 || status == 191;
    bool fillChanged = false, outlineChanged = false;
    VOhandle beforeFill = 0, beforeOutline = 0;
    if (filling) {
        VOhandle c = status == 191 ? attr->background : attr->foreground;
        if (c != VO_UNSET_COLOR && c != 0) {
            beforeFill = VOcoForeSet(c);
            fillChanged = true;
        }
        bool effect = attr->fillEffect != 0 && attr->fillEffect != VO_UNSET_COLOR &&
                      VO_services.feDriver;
        if (effect)
            VO_services.feDriver(attr, effectArg);
        fill();
        if (effect)
            VO_services.feDriver(nullptr, 0);
    }
    if (status != 'f') {
        VOhandle c = status == 251 ? attr->background : attr->foreground;
        if (status != 251 && c == 0) {
            if (fillChanged) {
                VOcoForeSet(beforeFill);
                fillChanged = false;
            }
        } else if (c != VO_UNSET_COLOR && c != 0) {
            beforeOutline = VOcoForeSet(c);
            outlineChanged = true;
        }
        outline();
    }
    if (fillChanged)
        VOcoForeSet(beforeFill);
    else if (outlineChanged)
        VOcoForeSet(beforeOutline);
}

/* VOgatPolyDraw for a caller that already holds the box of the points
 * (what VOgVpPtsGet gives for them); null makes it compute the box. */
void vo_gat_poly_draw_boxed(const GRpoint *points, int32_t count, const double *pointsBox,
                            const VOattr *attr, const double *clip, double **list,
                            intptr_t effectArg);

#endif
