/* Drawing primitives of the object layer (VOg family): shapes drawn in
 * screen coordinates limited to a clip box and kept off the boxes of an
 * obscuring list, by cutting the visible area into rectangles and setting
 * the device viewport to each in turn; the attribute-driven fill and
 * outline passes; and the box helpers that go with them. A box is
 * double[4] x0, y0, x1, y1 (corners inclusive); an obscuring list is a
 * null-terminated array of box pointers; either may be null. */
#ifndef QN_PRIM_H
#define QN_PRIM_H

#include "qn_graphics.h"
#include "qn_objects.h"

QN_BEGIN_DECLS

/* A drawing callback: issues the device calls of one shape; called once
 * per visible piece with the address of the caller's argument block. */
typedef void (*VOgDrawFn)(void *arg);
/* A pass of VOgatGenDraw: draws its shape limited to clip and list. */
typedef void (*VOgatDrawFn)(void *arg, const double *clip, double **list);

QN_API void VOgLine(const GRpoint *p1, const GRpoint *p2, int32_t lineType, int32_t width,
                    const double *clip, double **list);
QN_API void VOgMultiline(const GRpoint *points, int32_t count, int32_t lineType, int32_t width,
                         const double *clip, double **list);
QN_API void VOgFrame(const GRpoint *p1, const GRpoint *p2, int32_t lineType, int32_t width,
                     const double *clip, double **list);
QN_API void VOgCircle(const GRpoint *centre, int32_t radius, uint8_t filled, const double *clip,
                      double **list);
QN_API void VOgArc(const GRpoint *centre, int32_t radius, int32_t angle1, int32_t angle2,
                   uint8_t filled, const double *clip, double **list);
/* Draws the cubic curve given by its coefficients (GRcubdraw), culled by
 * the box of its four Bezier control points. */
QN_API void VOgCubic(const GRpoint *cubic, int32_t lineType, int32_t width, const double *clip,
                     double **list);
QN_API void VOgPolygon(const GRpoint *points, int32_t count, const double *clip, double **list);
QN_API void VOgRect(const GRpoint *p1, const GRpoint *p2, const double *clip, double **list);
QN_API void VOgReErase(const GRpoint *p1, const GRpoint *p2, const double *clip, double **list);
QN_API void VOgDot(const GRpoint *point, const double *clip, double **list);
QN_API void VOgRaster(intptr_t raster, const GRpoint *point, const double *clip, double **list);

QN_API void VOgGenericDraw(VOgDrawFn fn, void *arg, const double *box, const double *clip,
                           double **list);
/* The culling test: 0 when box misses clip or the first list box that the
 * cut box meets holds it; else 1. *inside: 1 when box lies in clip (or
 * clip is null); *touches: 0 when the result is 1 and no list box meets
 * box, else 1. Either pointer may be null. */
QN_API int32_t VOgIsVisible(const double *box, const double *clip, double **list, uint8_t *inside,
                            uint8_t *touches);

QN_API void VOgatPolyDraw(const GRpoint *points, int32_t count, const VOattr *attr,
                          intptr_t reserved, const double *clip, double **list,
                          intptr_t effectArg);
QN_API void VOgatGenDraw(VOgatDrawFn fillFn, void *fillArg, VOgatDrawFn outlineFn,
                         void *outlineArg, const VOattr *attr, const double *clip,
                         double **list, intptr_t effectArg);
QN_API int32_t VOgatPropFillVp(double *box, int32_t direction, int32_t amount);

QN_API void VOgVpPtsGet(const GRpoint *points, int32_t count, double *box);
QN_API void VOgVpSort(double *box);
/* Needs the point type's VOptXfGet (a service seam); without it the box
 * is left empty. */
QN_API void VOgGetScreenVp(VOhandle pt1, VOhandle pt2, VOhandle xf, double *box);

QN_END_DECLS

#endif
