/* Geometry of the device layer: polygon predicates and polygon cutting (GX),
 * curves flattened in fixed point into points for the line primitives (GR:
 * cubics, Bezier segments, B-splines and rational quadratics), and software
 * dash patterns and wide lines drawn through the current device's
 * move_and_vector operation (GX). Points are GRpoint; a rectangle is four
 * doubles xmin, ymin, xmax, ymax whose edges count as inside. */
#ifndef QN_GRGEOM_H
#define QN_GRGEOM_H

#include "qn_graphics.h"

QN_BEGIN_DECLS

/* ---- Polygon geometry ----------------------------------------------------
 * Classifications answer 0 (disjoint from the rectangle), -1 (overlaps it
 * partly) or 1 (lies wholly inside it). The side tests compute with the
 * truncated differences of the coordinates, so they are exact for whole
 * numbers. */

/* The square of half-size d around p. */
QN_API int GXptIntersect(const GRpoint *p, int d, const double *rect);
/* The box spanned by two corners given in any order. */
QN_API int GXrectIntersect(const GRpoint *c1, const GRpoint *c2, const double *rect);
/* The bounding box of n points; 0 for n below 1. */
QN_API int GXpolyIntersect(const GRpoint *points, int n, const double *rect);
/* Writes the bounding box (xmin, ymin, xmax, ymax) of n points into out;
 * out is left alone for n below 1. */
QN_API void GXminmax(const GRpoint *points, int n, double *out);
/* 1 when p lies right of the directed line a->b (y up), -1 when left, 0 on
 * the line. */
QN_API int GXptlinetest(const GRpoint *p, const GRpoint *a, const GRpoint *b);
/* 1 when the segments cross properly; touching, a shared end point or
 * lying on one line gives 0. */
QN_API int GXlinescross(const GRpoint *a1, const GRpoint *a2, const GRpoint *b1, const GRpoint *b2);
/* 1 when the closed polygon crosses itself. */
QN_API int GXcrosstst(const GRpoint *points, int n);
/* 1 when p lies inside the polygon (even-odd rule) or on one of its
 * slanted or upright edges; the polygon may repeat its first point last. */
QN_API int GXptinpoly(const GRpoint *p, const GRpoint *points, int n);
/* 1 when some segment of the open polyline has a visible part in rect;
 * 0 also for n below 2. */
QN_API int GXpolyinvp(const GRpoint *points, int n, const double *rect);

/* A triangle of a triangulation, numbered from 0 in order of creation.
 * Vertices are indexes into the caller's point array; a neighbour is a
 * triangle number, -1 across a polygon edge (-2 while not yet linked). */
typedef struct GXtriangle {
    int32_t interior;  /* how many of a->b, b->c were diagonals of earlier triangles */
    int32_t work;      /* 0 when made; the cutter's vertex count, -1 once cut off */
    int32_t a;
    int32_t ab;        /* neighbour across a->b */
    int32_t b;
    int32_t bc;        /* neighbour across b->c */
    int32_t c;
    int32_t ca;        /* neighbour across c->a */
} GXtriangle;

/* Ear-clipping triangulation of a simple polygon of n points. When *tris is
 * not null it must have room for n triangles; otherwise an array of n is
 * taken with VUmalloc and, on success only, stored in *tris for the caller
 * to free. *count receives the number of triangles (n - 2 on success).
 * Returns 1, or 0 for n below 3, self-crossing or degenerate polygons. */
QN_API int GXtriangulate_poly(const GRpoint *points, int n, GXtriangle **tris, int *count);

/* Cuts a polygon of n points triangulated by GXtriangulate_poly (tris and
 * *count as it left them; the work words are overwritten) into pieces of
 * at most k vertices (k at least 3) along triangulation diagonals. Writes
 * each piece's point indexes followed by its first index again into list,
 * which needs room for 4n - 8 entries (4 for n = 3), and their number into
 * *pieces. Returns 1, or 0 when the triangles cannot be walked or the
 * diagonals cannot be assembled into pieces. */
QN_API int GXbuild_poly(int n, GXtriangle *tris, const int *count, int k, int *list, int *pieces);

/* Called once per piece; points are valid only during the call. */
typedef void (*GXcutPolyFunction)(const GRpoint *points, int count, void *client);
/* Draws a polygon through fn, cut into pieces of at most k vertices when
 * n > k (fn gets the caller's own array when n <= k). Returns 1, or 0 when
 * triangulation or cutting failed, in which case fn is not called. */
QN_API int GXdraw_cut_poly(const GRpoint *points, int n, int k, GXcutPolyFunction fn, void *client);

/* ---- Curves ----------------------------------------------------------------
 * A cubic in coefficient form is four points a, b, c, d of
 * P(t) = a t^3 + b t^2 + c t + d, 0 <= t <= 1. A Bezier segment is four
 * control points P0..P3. A rational quadratic is three points Q0, Q1, Q2
 * and a weight w: the middle point carries the weight 1/w (w = 1 is a
 * parabola). Curves are flattened in 1/256 screen units until they lie
 * within the precision of their kind. */

/* B-spline curve types; any other value is open. */
#define GR_CURVE_FLOATING 'f'
#define GR_CURVE_CLOSED 'c'
#define GR_CURVE_OPEN 'o'

/* Return the current precision in screen units and, when p >= 0, set it. */
QN_API int32_t GRcubprecision(int32_t p);
QN_API int32_t GRrqpprecision(int32_t p);

/* Number of points to allocate for a cubic at the current precision. */
QN_API int32_t GRcubsize(const GRpoint *cubic);
/* Writes at most n points of the flattened cubic (first point the start,
 * last the end when n suffices) and returns how many it wrote. */
QN_API int32_t GRcubpts(const GRpoint *cubic, GRpoint *points, int32_t n);
/* Draws the cubic with thin vectors (width below 2, style below 1: the
 * concat_vector result) or styled segments (the segment count). */
QN_API int32_t GRcubdraw(const GRpoint *cubic, int style, int width);

QN_API void GRbeztocub(const GRpoint *bezier, GRpoint *cubic);
QN_API void GRcubtobez(const GRpoint *cubic, GRpoint *bezier);
/* Splits a Bezier segment at t = 1/2 into two (either may be bezier). */
QN_API void GRbezsplit(const GRpoint *bezier, GRpoint *left, GRpoint *right);
/* One uniform cubic B-spline segment of four control points. */
QN_API void GRbsptocub(const GRpoint *points, GRpoint *cubic);
/* Turns a control polygon of n points into cubics (four points each) and
 * returns their number: n - 3 floating, n closed, n - 3 open (1 for n = 4);
 * fewer than four points are widened to four. cubics needs room for the
 * larger of n and 4. */
QN_API int32_t GRbspcubics(const GRpoint *points, int n, int type, GRpoint *cubics);
/* Draws the curve of a control polygon; returns 1. */
QN_API int32_t GRbspdraw(const GRpoint *points, int n, int type, int style, int width);

/* Number of points to allocate for a rational quadratic (the weight does
 * not enter the estimate). */
QN_API int32_t GRrqpsize(const GRpoint *points);
/* Writes the points of a rational quadratic, at most n of them: Q0, the
 * inner points rounded to whole numbers, Q2. Returns their number; n = 1
 * writes Q0 alone and n below 1 writes nothing. */
QN_API int32_t GRrqppts(const GRpoint *points, const float *w, GRpoint *out, int32_t n);
QN_API void GRrqpdraw(const GRpoint *points, const float *w, int style, int width);
/* Splits a rational quadratic at t = 1/2; both halves get one weight. */
QN_API void GRrqpsplit(const GRpoint *points, const float *w, GRpoint *left, float *wleft,
                       GRpoint *right, float *wright);

/* ---- Patterned and wide lines ----------------------------------------------
 * Software line styles for devices that draw only thin solid lines. Line
 * type t selects dash pattern (t - 1) & 15 (type 0 is solid too); each bit
 * of a 16-bit pattern, highest first, covers one pixel step. */

/* The 16 dash patterns. */
QN_API extern const uint16_t GXline_patterns[16];

/* Draws p1-p2 dashed; returns the result of the last move_and_vector
 * issued, 0 when none was. End points are rounded to whole numbers. */
QN_API int GXpatline(const GRpoint *p1, const GRpoint *p2, int type);

typedef int (*GXlineFunction)(const GRpoint *a, const GRpoint *b);
/* Calls fn for width parallel copies of p1-p2, the centre line first, then
 * pairs on both sides along the normal (an even width has one more on the
 * positive side). Nothing for a line of no length. Returns 1. */
QN_API int GXwideline(const GRpoint *p1, const GRpoint *p2, int width, GXlineFunction fn);
/* A styled line: a wide line of dashed copies for width 2 or more, else one
 * dashed line. Returns 1. Not reentrant. */
QN_API int GXlinertn(const GRpoint *p1, const GRpoint *p2, int type, int width);

QN_END_DECLS

#endif
