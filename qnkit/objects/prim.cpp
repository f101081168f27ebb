/* The drawing primitives of the object layer. Object eval operations call
 * them with the clip box and obscuring list of their evaluation context;
 * each primitive works out its shape's screen box and lets the generic
 * driver repeat one device call for every visible rectangle, or cuts
 * filled rectangles and rasters directly. No geometric clipping here: the
 * device clips to the viewport rectangle that the driver sets. */
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "qn_color.h"
#include "qn_config.h"
#include "qn_grclip.h"
#include "qn_grgeom.h"
#include "qn_prim.h"
#include "view_internal.h"
#include "prim_internal.h"

namespace {

bool g_inside(const double *a, const double *b)
{
    return a[0] >= b[0] && a[2] <= b[2] && a[1] >= b[1] && a[3] <= b[3];
}

bool g_meets(const double *a, const double *b)
{
    return a[2] >= b[0] && a[0] <= b[2] && a[3] >= b[1] && a[1] <= b[3];
}

/* g_meets(a, b) in bit 0 and g_inside(a, b) in bit 1, both made at once
 * where SSE2 is there: two edges to a register, each comparison the one of
 * the scalar tests (false for a NaN). */
inline int g_meets_inside(const double *a, const double *b)
{
#if defined(__SSE2__)
    __m128d lo = _mm_loadu_pd(a), hi = _mm_loadu_pd(a + 2);
    __m128d blo = _mm_loadu_pd(b), bhi = _mm_loadu_pd(b + 2);
    __m128d meets = _mm_and_pd(_mm_cmpge_pd(hi, blo), _mm_cmple_pd(lo, bhi));
    __m128d in = _mm_and_pd(_mm_cmpge_pd(lo, blo), _mm_cmple_pd(hi, bhi));
    return (_mm_movemask_pd(meets) == 3 ? 1 : 0) | (_mm_movemask_pd(in) == 3 ? 2 : 0);
#else
    return (g_meets(a, b) ? 1 : 0) | (g_inside(a, b) ? 2 : 0);
#endif
}

/* The argument blocks of the built-in callbacks. */
struct LineArgs {
    const GRpoint *p1, *p2;
    int32_t type, width;
};
struct PolyArgs {
    const GRpoint *points;
    int32_t count, type, width;
};
struct CircleArgs {
    const GRpoint *centre;
    int32_t radius, a1, a2;
    uint8_t filled;
};

void g_line_cb(void *arg)
{
    auto *a = static_cast<LineArgs *>(arg);
    GRmv_and_line(a->p1, a->p2, a->type, a->width);
}

/* Thin solid lines go as one vector list; wide or styled lines as one
 * wide-line call, or segment by segment when the device is configured
 * not to draw wide lines itself. */
void g_multiline_calls(const GRpoint *points, int32_t count, int32_t type, int32_t width)
{
    if (type < 2 && width < 2) {
        GRconcat_vector(points, count);
    } else if (!vo_config_flag("QNDEVICE_WIDE_LINES", true)) {
        for (int32_t i = 0; i + 1 < count; i++)
            GRmv_and_line(&points[i], &points[i + 1], type, width);
    } else {
        GRconcat_line(points, count, type, width);
    }
}

void g_multiline_cb(void *arg)
{
    auto *a = static_cast<PolyArgs *>(arg);
    g_multiline_calls(a->points, a->count, a->type, a->width);
}

void g_circle_cb(void *arg)
{
    auto *a = static_cast<CircleArgs *>(arg);
    if (a->filled)
        GRf_circle(a->centre, a->radius);
    else
        GRcircle(a->centre, a->radius);
}

void g_arc_cb(void *arg)
{
    auto *a = static_cast<CircleArgs *>(arg);
    if (a->filled)
        GRf_sector(a->centre, a->radius, a->a1, a->a2);
    else
        GRsector(a->centre, a->radius, a->a1, a->a2);
}

struct CubicArgs {
    const GRpoint *cubic;
    int32_t type, width;
};

void g_cubic_cb(void *arg)
{
    auto *a = static_cast<CubicArgs *>(arg);
    GRcubdraw(a->cubic, a->type, a->width);
}

void g_polygon_cb(void *arg)
{
    auto *a = static_cast<PolyArgs *>(arg);
    GRf_polygon(a->points, a->count);
}

/* Culls against the clip box, then hands the shape to the driver. A box
 * inside the clip box that no box of the list meets is drawn by direct()
 * at once, as VOgGenericDraw would call fn(arg) for it (a box inside a
 * box of the list is dropped, as there); every other box goes through
 * VOgGenericDraw with fn and arg. */
template <class Direct>
void g_cull_draw(const Direct &direct, VOgDrawFn fn, void *arg, const double *box,
                 const double *clip, double **list)
{
    if (clip) {
        int where = g_meets_inside(box, clip);
        if (!(where & 1))
            return;
        if (!(where & 2)) {
            VOgGenericDraw(fn, arg, box, clip, list);
            return;
        }
    }
    if (list) {
        for (double **e = list; *e; e++) {
            if (g_inside(box, *e))
                return;
            if (g_meets(box, *e)) {
                VOgGenericDraw(fn, arg, box, clip, list);
                return;
            }
        }
    }
    direct();
}

void g_cull_draw(VOgDrawFn fn, void *arg, const double *box, const double *clip, double **list)
{
    g_cull_draw([fn, arg] { fn(arg); }, fn, arg, box, clip, list);
}

/* Calls out(x0, y0, x1, y1) for each part of the rectangle that no box of
 * list covers: right, left, top, then bottom pieces of the first box go
 * to the rest of the list. */
template <class Out> void g_subtract(double x0, double y0, double x1, double y1, double **list,
                                     const Out &out)
{
    if (!list || !*list) {
        out(x0, y0, x1, y1);
        return;
    }
    const double *r = *list;
    double **rest = list + 1;
    if (x0 > r[2]) {
        g_subtract(x0, y0, x1, y1, rest, out);
        return;
    }
    if (x1 > r[2]) {
        g_subtract(r[2] + 1, y0, x1, y1, rest, out);
        x1 = r[2];
    }
    if (x1 < r[0]) {
        g_subtract(x0, y0, x1, y1, rest, out);
        return;
    }
    if (x0 < r[0]) {
        g_subtract(x0, y0, r[0] - 1, y1, rest, out);
        x0 = r[0];
    }
    if (y0 > r[3]) {
        g_subtract(x0, y0, x1, y1, rest, out);
        return;
    }
    if (y1 > r[3]) {
        g_subtract(x0, r[3] + 1, x1, y1, rest, out);
        y1 = r[3];
    }
    if (y1 < r[1]) {
        g_subtract(x0, y0, x1, y1, rest, out);
        return;
    }
    if (y0 < r[1])
        g_subtract(x0, y0, x1, r[1] - 1, rest, out);
}

/* The box of the points (pointsBox when the caller has it) widened for
 * a wide line. */
void g_poly_box(const GRpoint *points, int32_t count, int32_t width, double *box,
                const double *pointsBox = nullptr)
{
    if (pointsBox) {
        for (int k = 0; k < 4; k++)
            box[k] = pointsBox[k];
    } else {
        VOgVpPtsGet(points, count, box);
    }
    if (width > 1)
        vo_box_widen(box, (double)((10 * width) / 3));
}

/* VOgMultiline and VOgPolygon with the box of the points at hand. */
void g_multiline(const GRpoint *points, int32_t count, int32_t lineType, int32_t width,
                 const double *clip, double **list, const double *pointsBox);
void g_polygon(const GRpoint *points, int32_t count, const double *clip, double **list,
               const double *pointsBox);

} // namespace

bool vo_config_flag(const char *name, bool dflt)
{
    for (int i = 0; i < VU_CONFIG_KEYS; i++) {
        const char *n = VUconfigSpec[i].name;
        if (n && std::strcmp(n, name) == 0) {
            const uint8_t *v = static_cast<const uint8_t *>(VUconfigOut[i]);
            return v ? *v != 0 : dflt;
        }
    }
    return dflt;
}

QN_BEGIN_DECLS

void VOgVpPtsGet(const GRpoint *points, int32_t count, double *box)
{
    VOuVpPtsGet(reinterpret_cast<const double *>(points), count, box);
}

void VOgVpSort(double *box)
{
    VOuVpSort(box);
}

void VOgGetScreenVp(VOhandle pt1, VOhandle pt2, VOhandle xf, double *box)
{
    VOuVpEmpty(box);
    if (!VO_services.ptXfGet)
        return;
    VO_services.ptXfGet(pt1, xf, box);
    VO_services.ptXfGet(pt2, xf, box + 2);
    VOgVpSort(box);
}

void VOgGenericDraw(VOgDrawFn fn, void *arg, const double *box, const double *clip, double **list)
{
    if (!fn || !box)
        return;
    double b[4] = {box[0], box[1], box[2], box[3]};
    bool deviceClip = false;
    if (clip && !g_inside(b, clip)) {
        if (!g_meets(b, clip))
            return;
        GXcliprect(b, clip);
        deviceClip = true;
    }
    double **hit = nullptr;
    if (list) {
        for (double **e = list; *e; e++) {
            if (g_inside(b, *e))
                return;
            if (g_meets(b, *e)) {
                hit = e;
                break;
            }
        }
    }
    if (!hit) {
        if (!deviceClip) {
            fn(arg);
            return;
        }
        GRpoint saved[2] = {{0, 0}, {0, 0}};
        GRg_viewport(&saved[0], &saved[1]);
        GRpoint lo = {b[0], b[1]}, hi = {b[2], b[3]};
        GRviewport(&lo, &hi);
        fn(arg);
        GRviewport(&saved[0], &saved[1]);
        return;
    }
    const double *r = list[0];
    double **rest = list + 1;
    if (!g_meets(b, r)) {
        VOgGenericDraw(fn, arg, box, b, rest);
        return;
    }
    if (b[0] < r[0]) {
        double piece[4] = {b[0], b[1], r[0] - 1, b[3]};
        VOgGenericDraw(fn, arg, box, piece, rest);
        b[0] = r[0];
    }
    if (b[2] > r[2]) {
        double piece[4] = {r[2] + 1, b[1], b[2], b[3]};
        VOgGenericDraw(fn, arg, box, piece, rest);
        b[2] = r[2];
    }
    if (b[3] > r[3]) {
        double piece[4] = {b[0], r[3] + 1, b[2], b[3]};
        VOgGenericDraw(fn, arg, box, piece, rest);
        b[3] = r[3];
    }
    if (b[1] < r[1]) {
        double piece[4] = {b[0], b[1], b[2], r[1] - 1};
        VOgGenericDraw(fn, arg, box, piece, rest);
    }
}

int32_t VOgIsVisible(const double *box, const double *clip, double **list, uint8_t *inside,
                     uint8_t *touches)
{
    /* The common case, a box that meets the clip and lies inside it with
     * nothing obscuring: visible, inside and untouched. */
    if (clip && (!list || !*list) && g_meets_inside(box, clip) == 3) {
        if (inside)
            *inside = 1;
        if (touches)
            *touches = 0;
        return 1;
    }
    uint8_t in = 0, touch = 1;
    int32_t result = 0;
    double b[4] = {box[0], box[1], box[2], box[3]};
    if (!clip || g_meets(b, clip)) {
        in = (!clip || g_inside(b, clip)) ? 1 : 0;
        /* A box inside the clip box is its own cut. */
        if (clip && !in)
            GXcliprect(b, clip);
        result = 1;
        if (list) {
            for (double **e = list; *e; e++)
                if (g_meets(b, *e)) {
                    result = g_inside(b, *e) ? 0 : 1;
                    break;
                }
        }
        if (result == 1)
            touch = VOuVpObscured(box, list) ? 1 : 0;
    }
    if (inside)
        *inside = in;
    if (touches)
        *touches = touch;
    return result;
}

void VOgLine(const GRpoint *p1, const GRpoint *p2, int32_t lineType, int32_t width,
             const double *clip, double **list)
{
    /* The box of the two points, as VOgVpPtsGet makes it: the first point,
     * replaced where the second lies strictly beyond it. */
    double box[4] = {p1->x, p1->y, p1->x, p1->y};
    if (p2->x < box[0])
        box[0] = p2->x;
    if (p2->x > box[2])
        box[2] = p2->x;
    if (p2->y < box[1])
        box[1] = p2->y;
    if (p2->y > box[3])
        box[3] = p2->y;
    if (width > 1)
        vo_box_widen(box, (double)(width / 2));
    LineArgs a = {p1, p2, lineType, width};
    g_cull_draw([&] { GRmv_and_line(p1, p2, lineType, width); }, g_line_cb, &a, box, clip, list);
}

void VOgMultiline(const GRpoint *points, int32_t count, int32_t lineType, int32_t width,
                  const double *clip, double **list)
{
    g_multiline(points, count, lineType, width, clip, list, nullptr);
}

void VOgFrame(const GRpoint *p1, const GRpoint *p2, int32_t lineType, int32_t width,
              const double *clip, double **list)
{
    GRpoint outline[5] = {
        {p1->x, p1->y}, {p2->x, p1->y}, {p2->x, p2->y}, {p1->x, p2->y}, {p1->x, p1->y}};
    VOgMultiline(outline, 5, lineType, width, clip, list);
}

void VOgCircle(const GRpoint *centre, int32_t radius, uint8_t filled, const double *clip,
               double **list)
{
    double box[4] = {centre->x - radius, centre->y - radius, centre->x + radius,
                     centre->y + radius};
    CircleArgs a = {centre, radius, 0, 0, filled};
    g_cull_draw(g_circle_cb, &a, box, clip, list);
}

void VOgArc(const GRpoint *centre, int32_t radius, int32_t angle1, int32_t angle2,
            uint8_t filled, const double *clip, double **list)
{
    double box[4] = {centre->x - radius, centre->y - radius, centre->x + radius,
                     centre->y + radius};
    CircleArgs a = {centre, radius, angle1, angle2, filled};
    g_cull_draw(g_arc_cb, &a, box, clip, list);
}

/* Unlike the other shapes the curve goes to the driver without the clip
 * pre-test; the driver's own test drops it when it misses the clip box. */
void VOgCubic(const GRpoint *cubic, int32_t lineType, int32_t width, const double *clip,
              double **list)
{
    if (!cubic)
        return;
    GRpoint bezier[4];
    GRcubtobez(cubic, bezier);
    double box[4];
    VOgVpPtsGet(bezier, 4, box);
    if (width > 1)
        vo_box_widen(box, (double)(width / 2));
    CubicArgs a = {cubic, lineType, width};
    VOgGenericDraw(g_cubic_cb, &a, box, clip, list);
}

void VOgPolygon(const GRpoint *points, int32_t count, const double *clip, double **list)
{
    g_polygon(points, count, clip, list, nullptr);
}

void VOgRect(const GRpoint *p1, const GRpoint *p2, const double *clip, double **list)
{
    double b[4] = {p1->x < p2->x ? p1->x : p2->x, p1->y < p2->y ? p1->y : p2->y,
                   p1->x > p2->x ? p1->x : p2->x, p1->y > p2->y ? p1->y : p2->y};
    if (clip && !GXcliprect(b, clip))
        return;
    g_subtract(b[0], b[1], b[2], b[3], list, [](double x0, double y0, double x1, double y1) {
        GRpoint lo = {x0, y0}, hi = {x1, y1};
        GRf_rectangle(&lo, &hi);
    });
}

void VOgReErase(const GRpoint *p1, const GRpoint *p2, const double *clip, double **list)
{
    VOhandle previous = VOcoForeSet(VOcoBackSet(0));
    VOgRect(p1, p2, clip, list);
    VOcoForeSet(previous);
}

void VOgDot(const GRpoint *point, const double *clip, double **list)
{
    VOgRect(point, point, clip, list);
}

void VOgRaster(intptr_t raster, const GRpoint *point, const double *clip, double **list)
{
    if (!raster || !point)
        return;
    int w = 0, h = 0;
    GRrassize(raster, &w, &h, nullptr);
    double b[4] = {point->x, point->y, point->x + w - 1, point->y + h - 1};
    bool inside = true;
    if (clip) {
        inside = g_inside(b, clip);
        if (!GXcliprect(b, clip))
            return;
    }
    const GRpoint at = *point;
    auto part = [raster, at](double x0, double y0, double x1, double y1) {
        double p[4] = {x0 - at.x, y0 - at.y, x1 - at.x, y1 - at.y};
        GRrasdrawpart(raster, &at, p);
    };
    if (!list || !*list) {
        if (inside)
            GRrasdraw(raster, point);
        else
            part(b[0], b[1], b[2], b[3]);
        return;
    }
    g_subtract(b[0], b[1], b[2], b[3], list, part);
}

int32_t VOgatPropFillVp(double *box, int32_t direction, int32_t amount)
{
    if (direction == 0 || amount >= 32767)
        return 1;
    int32_t n = 0;
    if (direction == 1 || direction == 3)
        n = vo_trunc32(box[2] - box[0] + 1);
    else if (direction == 2 || direction == 4)
        n = vo_trunc32(box[3] - box[1] + 1);
    int32_t f = (int32_t)(((int64_t)n * amount + 16383) / 32767);
    if (f == 0)
        return 0;
    switch (direction) {
    case 1: box[2] = box[0] + (f - 1); break;
    case 2: box[3] = box[1] + (f - 1); break;
    case 3: box[0] = box[2] - (f - 1); break;
    case 4: box[1] = box[3] - (f - 1); break;
    default: return 0;
    }
    return 1;
}

QN_END_DECLS

namespace {

void g_multiline(const GRpoint *points, int32_t count, int32_t lineType, int32_t width,
                 const double *clip, double **list, const double *pointsBox)
{
    if (!points || count < 1)
        return;
    double box[4];
    g_poly_box(points, count, width, box, pointsBox);
    PolyArgs a = {points, count, lineType, width};
    g_cull_draw([&] { g_multiline_calls(points, count, lineType, width); }, g_multiline_cb, &a,
                box, clip, list);
}

void g_polygon(const GRpoint *points, int32_t count, const double *clip, double **list,
               const double *pointsBox)
{
    if (!points || count < 3)
        return;
    double box[4];
    g_poly_box(points, count, 0, box, pointsBox);
    PolyArgs a = {points, count, 0, 0};
    g_cull_draw([&] { GRf_polygon(points, count); }, g_polygon_cb, &a, box, clip, list);
}

} // namespace

QN_BEGIN_DECLS

void VOgatPolyDraw(const GRpoint *points, int32_t count, const VOattr *attr, intptr_t,
                   const double *clip, double **list, intptr_t effectArg)
{
    vo_gat_poly_draw_boxed(points, count, nullptr, attr, clip, list, effectArg);
}

void VOgatGenDraw(VOgatDrawFn fillFn, void *fillArg, VOgatDrawFn outlineFn, void *outlineArg,
                  const VOattr *attr, const double *clip, double **list, intptr_t effectArg)
{
    auto fill = [&]() {
        if (fillFn)
            fillFn(fillArg, clip, list);
    };
    auto outline = [&]() {
        if (outlineFn)
            outlineFn(outlineArg, clip, list);
    };
    vo_gat_draw(attr, effectArg, fill, outline);
}

QN_END_DECLS

void vo_gat_poly_draw_boxed(const GRpoint *points, int32_t count, const double *pointsBox,
                            const VOattr *attr, const double *clip, double **list,
                            intptr_t effectArg)
{
    auto fill = [&]() {
        int32_t direction = (int8_t)attr->propFillDirection;
        int32_t amount = (int16_t)attr->propFillAmount;
        if (direction != 0 && amount >= 0 && amount <= 32766) {
            double box[4];
            g_poly_box(points, count, 0, box, pointsBox);
            if (!VOgatPropFillVp(box, direction, amount))
                return;
            /* The share is cut to the clip box in place, so the device
             * clip keeps the fill inside both. */
            if (VOuVpVisible(box, clip, list))
                g_polygon(points, count, box, list, pointsBox);
        } else if (clip || list) {
            g_polygon(points, count, clip, list, pointsBox);
        } else if (points && count >= 3) {
            GRf_polygon(points, count);
        }
    };
    auto outline = [&]() {
        int32_t type = (int8_t)attr->lineType, width = (int8_t)attr->lineWidth;
        if (clip || list)
            g_multiline(points, count, type, width, clip, list, pointsBox);
        else if (points && count > 0)
            g_multiline_calls(points, count, type, width);
    };
    vo_gat_draw(attr, effectArg, fill, outline);
}
