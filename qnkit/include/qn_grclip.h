/* Clipping and arc generation (GX family): segment, rectangle, point and
 * polygon clipping against a rectangle, the angular step of arcs, arc
 * points, software sectors and disks. A rectangle is four doubles xmin,
 * ymin, xmax, ymax; its edges count as inside. */
#ifndef QN_GRCLIP_H
#define QN_GRCLIP_H

#include "qn_graphics.h"

QN_BEGIN_DECLS

QN_API int GXclipvec(GRpoint *p1, GRpoint *p2, const double *rect);
QN_API int GXcliprect(double *a, const double *b);
QN_API int GXclippt(GRpoint *p, const double *rect);

/* Called once per piece of a clipped polygon; the points are valid only
 * during the call. */
typedef void (*GXpolyFunction)(GRpoint *points, int count);
QN_API int GXclip_poly(const GRpoint *points, int n, const double *rect, GXpolyFunction fn);

QN_API int GXarcincr(int radius);
QN_API int GXarcpts(const GRpoint *centre, int radius, int start, int sweep, GRpoint *out, int max);
QN_API int GXbufsector(int kind, const GRpoint *centre, int radius, int start, int sweep);
QN_API int GXsector(int kind, const GRpoint *centre, int radius, int start, int sweep);

typedef void (*GXspanFunction)(double x, double y, int length);
QN_API void GXdisk(const GRpoint *centre, int radius, GXspanFunction span);

QN_END_DECLS

#endif
