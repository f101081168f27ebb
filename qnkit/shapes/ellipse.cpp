/* Ellipse objects (type 32, VOel): a centre and two points on the ellipse
 * whose vectors from the centre are conjugate semi-diameters, so that
 * rotated and sheared ellipses can be given. The ellipse is four rational
 * quadratic arcs; drawn and hit-tested as the closed polygon of their
 * points. The fill attributes are those of the filled shapes (ShapeFill).
 * Row 32 of the object-type interface is filled at the end. */
#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <optional>
#include <vector>
#include "shapes_internal.h"
#include "threepoint.h"
#include "qn_blink.h"
#include "qn_ellipse.h"
#include "qn_grgeom.h"
#include "qn_point.h"
#include "qn_prim.h"
#include "qn_slot.h"
#include "qnkit/graphics/curves_internal.h"
#include "qnkit/objects/prim_internal.h"
#include "point_internal.h"

namespace {

struct Ellipse {
    VOheader h;
    VOhandle pt[3];     /* first point, centre, third point (point 1, 2, 3) */
    ShapeFill f;
    VOhandle slots;
    VOhandle env;
};

ShapeKind el_kind = {VO_ELLIPSE, sizeof(Ellipse), &elInitialHeapSize,
                     "Out of ELLIPSE heap space.", nullptr, 0};

Ellipse *el_get(VOhandle h)
{
    return sh_get<Ellipse>(el_kind, h);
}

void el_create_extra(Ellipse *, const VOattr *) {}
void el_get_extra(const Ellipse *, VOattr *) {}
void el_set_extra(Ellipse *, const VOattr *) {}

/* The weight of every arc: the single-precision value nearest the square
 * root of 2, which makes each arc an exact quarter of the ellipse. */
const float EL_WEIGHT = 1.4142135f;

/* The four arcs (three control points each) of P, O, Q. */
void el_arcs(const double *P, const double *O, const double *Q, GRpoint arcs[4][3])
{
    double u[2] = {P[0] - O[0], P[1] - O[1]}, w[2] = {Q[0] - O[0], Q[1] - O[1]};
    arcs[0][0] = {P[0], P[1]};
    arcs[0][1] = {P[0] + w[0], P[1] + w[1]};
    arcs[0][2] = {Q[0], Q[1]};
    arcs[1][0] = {Q[0], Q[1]};
    arcs[1][1] = {Q[0] - u[0], Q[1] - u[1]};
    arcs[1][2] = {O[0] - u[0], O[1] - u[1]};
    arcs[2][0] = {O[0] - u[0], O[1] - u[1]};
    arcs[2][1] = {O[0] - u[0] - w[0], O[1] - u[1] - w[1]};
    arcs[2][2] = {O[0] - w[0], O[1] - w[1]};
    arcs[3][0] = {O[0] - w[0], O[1] - w[1]};
    arcs[3][1] = {O[0] - w[0] + u[0], O[1] - w[1] + u[1]};
    arcs[3][2] = {P[0], P[1]};
}

void el_arcs_box(GRpoint arcs[4][3], double *box)
{
    GXminmax(&arcs[0][0], 12, box);
}

/* The room for the polygon of two arcs of size0 and size1 points. */
int32_t el_polygon_cap(int32_t size0, int32_t size1)
{
    int64_t want = 2 * ((int64_t)size0 + (int64_t)size1);
    if (want < 4)
        want = 4;
    if (want > (1 << 24))
        want = 1 << 24;
    return (int32_t)want;
}

/* The number of points the polygon of arcs can take: twice the points of
 * arcs 1 and 2 (their sizes in size0, size1), at least 4 and at most 2^24. */
int32_t el_polygon_room(GRpoint arcs[4][3], int32_t *size0, int32_t *size1)
{
    *size0 = GRrqpsize(arcs[0]);
    *size1 = GRrqpsize(arcs[1]);
    return el_polygon_cap(*size0, *size1);
}

/* The first half of the polygon (arcs 1 and 2, from P through Q to O - u)
 * written into data, which has room for cap points; the count of points
 * written, at most cap / 2. The generator is told the room left at every
 * step, so it never writes past the half. */
int32_t el_polygon_half(GRpoint arcs[4][3], GRpoint *data, int32_t cap, int32_t size0,
                        int32_t size1)
{
    int32_t half = cap / 2;
    int32_t n = gr_rqp_points_sized(arcs[0], &EL_WEIGHT, data, half, size0);
    n = n < 0 ? 0 : (n > half ? half : n);
    if (n > 0) {
        int32_t m = gr_rqp_points_sized(arcs[1], &EL_WEIGHT, data + n - 1, half - n + 1, size1);
        m = m < 0 ? 0 : (m > half - n + 1 ? half - n + 1 : m);
        n += m > 0 ? m - 1 : 0;
    }
    return n;
}

/* The second half: the n points of the first reflected through the centre. */
void el_polygon_reflect(GRpoint *data, int32_t n, const double *O)
{
    for (int32_t i = 0; i < n; i++)
        data[n + i] = GRpoint{2 * O[0] - data[i].x, 2 * O[1] - data[i].y};
}

/* The box of the 2n points of a polygon whose second half is its first
 * reflected through O (el_polygon_reflect), from the first half alone:
 * the same corners VOgVpPtsGet finds scanning all of them. With O finite,
 * 2 * O - v falls as v rises, so the lowest reflected value is the
 * reflection of the highest first-half value, met at the first point that
 * has it, and a reflected value replaces a first-half one only when it is
 * strictly lower, as in the scan (the signs of zeros come out the same).
 * A centre that is not finite takes the scan over all points. */
void el_reflected_box(const GRpoint *data, int32_t n, const double *O, double *box)
{
    if (!std::isfinite(O[0]) || !std::isfinite(O[1])) {
        VOgVpPtsGet(data, 2 * n, box);
        return;
    }
    double half[4];
    VOgVpPtsGet(data, n, half);
    double cx = 2 * O[0], cy = 2 * O[1];
    double lowX = cx - half[2], lowY = cy - half[3];
    double highX = cx - half[0], highY = cy - half[1];
    box[0] = lowX < half[0] ? lowX : half[0];
    box[1] = lowY < half[1] ? lowY : half[1];
    box[2] = highX > half[2] ? highX : half[2];
    box[3] = highY > half[3] ? highY : half[3];
}

/* The polygon of the ellipse: the points of arcs 1 and 2 (the half from P
 * through Q to O - u), then that half reflected through the centre. The
 * list lives in place for up to 260 points and on the heap beyond. */
class EllipsePolygon {
public:
    EllipsePolygon(GRpoint arcs[4][3], const double *O)
    {
        int32_t size0, size1;
        cap_ = el_polygon_room(arcs, &size0, &size1);
        if (cap_ > 260) {
            heap_.resize((size_t)cap_);
            data_ = heap_.data();
        }
        half_ = el_polygon_half(arcs, data_, cap_, size0, size1);
        el_polygon_reflect(data_, half_, O);
        n_ = 2 * half_;
    }
    const GRpoint *data() const { return data_; }
    int32_t size() const { return n_; }

private:
    GRpoint local_[260];
    std::vector<GRpoint> heap_;
    GRpoint *data_ = local_;
    int32_t cap_ = 260;
    int32_t half_ = 0;
    int32_t n_ = 0;
};

/* The polygons of the ellipses drawn last, two for each ellipse handle
 * (hashed): the one drawn last and the one before, so that an ellipse
 * that goes back and forth between two places (or is erased where it was
 * and drawn where it goes) finds both. The polygon is a function of the
 * three rounded positions and the flattening precision alone, so a way
 * answers only when all seven are those it was made for: whatever the
 * handle, it can never be stale. The box of the points is kept with them.
 * Polygons too long to be worth keeping are made for each use.
 *
 * Each way also keeps the two arc sizes of its polygon and the vectors
 * u = P - O and w = Q - O they came from. For whole-number positions of
 * at most kExact in size, every arc point is an exact sum and each size's
 * second difference is exact: -(u + w) for the first arc, u - w for the
 * second, whatever the centre. Sizes made that way are then those of any
 * whole-number positions in range with the same u, w and precision, so an
 * ellipse moved by whole pixels takes them without working them out. */
class PolygonCache {
public:
    struct Way {
        double key[6];
        int32_t precision;
        bool used = false;
        /* The count points of the polygon, at the front of room, which
         * only grows so that a new polygon is made in place. */
        std::vector<GRpoint> room;
        int32_t count = 0;
        double box[4];
        /* The sizes of arcs 1 and 2, valid for any positions in range
         * with vectors uw when exact is set. */
        bool exact = false;
        double uw[4];
        int32_t size0, size1;
    };
    struct Entry {
        Way way[2];
        uint8_t last = 0; /* the way used last */
    };
    static constexpr int32_t kMaxKept = 2048;
    static constexpr double kExact = 1099511627776.0; /* 2^40 */

    Entry &slot(VOhandle ob)
    {
        uint32_t hash = (uint32_t)ob * 2654435761u;
        return entries_[hash >> (32 - kBits)];
    }

private:
    static constexpr int kBits = 10;
    Entry entries_[1 << kBits];
};

PolygonCache &el_cache()
{
    static PolygonCache *cache = new PolygonCache;
    return *cache;
}

/* Whether the six coordinates (whole numbers, as rounded) are within the
 * range where the arc sums are exact: their magnitudes add up to at most
 * kExact, so none is larger. A sum too large to be exact is still larger
 * than kExact, and one that is not finite fails the test. */
bool el_exact_range(const double *key)
{
    double sum = std::fabs(key[0]) + std::fabs(key[1]) + std::fabs(key[2]) + std::fabs(key[3]) +
                 std::fabs(key[4]) + std::fabs(key[5]);
    return sum <= PolygonCache::kExact;
}

/* Whether the six coordinates a equal those of b, each compared with ==
 * (as std::equal compares them: -0 equals +0, a NaN equals nothing), two
 * at a time. */
inline bool el_same6(const double *a, const double *b)
{
#if !defined(__SSE2__)
    return std::equal(a, a + 6, b);
#else
    __m128d eq = _mm_and_pd(_mm_cmpeq_pd(_mm_loadu_pd(a), _mm_loadu_pd(b)),
                            _mm_cmpeq_pd(_mm_loadu_pd(a + 2), _mm_loadu_pd(b + 2)));
    eq = _mm_and_pd(eq, _mm_cmpeq_pd(_mm_loadu_pd(a + 4), _mm_loadu_pd(b + 4)));
    return _mm_movemask_pd(eq) == 3;
#endif
}

/* The polygon of the rounded positions pos of ellipse ob and its box (the
 * box of the points, or the empty box when there are none): the kept one
 * when it was made from the same positions and precision, else made and
 * kept in the way used less recently. A polygon that fits the cache is
 * made in its way, in place. */
class EllipseOutline {
public:
    EllipseOutline(VOhandle ob, const double pos[3][2])
    {
        int32_t precision = GRrqpprecision(-1);
        PolygonCache::Entry &entry = el_cache().slot(ob);
        const double key[6] = {pos[0][0], pos[0][1], pos[1][0], pos[1][1], pos[2][0], pos[2][1]};
        for (int k = 0; k < 2; k++) {
            int i = k == 0 ? entry.last : 1 - entry.last;
            PolygonCache::Way &e = entry.way[i];
            if (e.used && e.precision == precision && el_same6(key, e.key)) {
                entry.last = (uint8_t)i;
                data_ = e.room.data();
                n_ = e.count;
                box_ = e.box;
                return;
            }
        }
        GRpoint arcs[4][3];
        el_arcs(pos[0], pos[1], pos[2], arcs);
        const bool exact = el_exact_range(key);
        const double uw[4] = {key[0] - key[2], key[1] - key[3], key[4] - key[2], key[5] - key[3]};
        int32_t size0, size1, cap;
        const PolygonCache::Way *same = nullptr;
        if (exact)
            for (const PolygonCache::Way &e : entry.way)
                if (e.exact && e.precision == precision && std::equal(uw, uw + 4, e.uw)) {
                    same = &e;
                    break;
                }
        if (same) {
            size0 = same->size0;
            size1 = same->size1;
            cap = el_polygon_cap(size0, size1);
        } else {
            cap = el_polygon_room(arcs, &size0, &size1);
        }
        if (cap > PolygonCache::kMaxKept) {
            made_.emplace(arcs, pos[1]);
            data_ = made_->data();
            n_ = made_->size();
            if (n_ > 0)
                VOgVpPtsGet(data_, n_, ownBox_);
            else
                VOuVpEmpty(ownBox_);
            box_ = ownBox_;
            return;
        }
        int i = 1 - entry.last;
        PolygonCache::Way &e = entry.way[i];
        /* Both ways grow together, so that the first move of an ellipse
         * drawn once makes its polygon in room it already has. */
        if (e.room.size() < (size_t)cap)
            for (PolygonCache::Way &both : entry.way)
                if (both.room.size() < (size_t)cap)
                    both.room.resize((size_t)cap);
        GRpoint *data = e.room.data();
        int32_t half = el_polygon_half(arcs, data, cap, size0, size1);
        el_polygon_reflect(data, half, pos[1]);
        e.count = 2 * half;
        if (half > 0)
            el_reflected_box(data, half, pos[1], e.box);
        else
            VOuVpEmpty(e.box);
        std::copy(key, key + 6, e.key);
        e.precision = precision;
        e.used = true;
        e.exact = exact;
        std::copy(uw, uw + 4, e.uw);
        e.size0 = size0;
        e.size1 = size1;
        entry.last = (uint8_t)i;
        data_ = data;
        n_ = 2 * half;
        box_ = e.box;
    }
    const GRpoint *data() const { return data_; }
    int32_t size() const { return n_; }
    /* The box of the points; the empty box without points. */
    const double *box() const { return box_; }

private:
    std::optional<EllipsePolygon> made_;
    const GRpoint *data_ = nullptr;
    int32_t n_ = 0;
    double ownBox_[4];
    const double *box_ = ownBox_;
};

bool el_inside(const GRpoint &p, const double *R)
{
    return p.x >= R[0] && p.x <= R[2] && p.y >= R[1] && p.y <= R[3];
}

/* Whether the arc crosses R, by halving. The depth bound ends the halving
 * for arcs whose box never shrinks (coordinates that are not finite). */
bool el_arc_meets(const GRpoint *arc, float w, const double *R, int depth)
{
    double A[4];
    GXminmax(arc, 3, A);
    if (A[0] > R[2] || A[2] < R[0] || A[1] > R[3] || A[3] < R[1])
        return false;
    if (el_inside(arc[0], R) || el_inside(arc[2], R))
        return true;
    if ((A[2] - A[0] <= 1 && A[3] - A[1] <= 1) || depth >= 64)
        return false;
    GRpoint left[3], right[3];
    float wl = w, wr = w;
    GRrqpsplit(arc, &w, left, &wl, right, &wr);
    return el_arc_meets(left, wl, R, depth + 1) || el_arc_meets(right, wr, R, depth + 1);
}

/* vo_round in line: the draw rounds six coordinates every time. */
inline double el_round(double v)
{
    return v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5);
}

#if defined(__SSE2__)
/* el_round of both lanes. The half of the value's side is added as el_round
 * adds it; a sum below 2^31 in size is cut toward zero by the 32-bit
 * conversion back, given the sum's sign (as a cut keeps it: -0.7 gives -0).
 * Larger values and NaNs take el_round lane by lane. */
inline __m128d el_round2(__m128d v)
{
    const __m128d sign = _mm_set1_pd(-0.0);
    __m128d below = _mm_andnot_pd(_mm_cmpge_pd(v, _mm_setzero_pd()), sign);
    __m128d s = _mm_add_pd(v, _mm_or_pd(below, _mm_set1_pd(0.5)));
    if (_mm_movemask_pd(_mm_cmplt_pd(_mm_andnot_pd(sign, s), _mm_set1_pd(2147483648.0))) != 3) {
        double lanes[2];
        _mm_storeu_pd(lanes, v);
        return _mm_set_pd(el_round(lanes[1]), el_round(lanes[0]));
    }
    return _mm_or_pd(_mm_cvtepi32_pd(_mm_cvttpd_epi32(s)), _mm_and_pd(sign, s));
}
#endif

/* The drawing places of the three fetched positions f: the centre rounded,
 * the other two moved by the same amount before their own rounding, so
 * that the shape keeps its symmetry. */
inline void el_places(const float f[3][2], double pos[3][2])
{
#if !defined(__SSE2__)
    pos[1][0] = el_round(f[1][0]);
    pos[1][1] = el_round(f[1][1]);
    double sx = pos[1][0] - f[1][0], sy = pos[1][1] - f[1][1];
    for (int i : {0, 2}) {
        pos[i][0] = el_round(f[i][0] + sx);
        pos[i][1] = el_round(f[i][1] + sy);
    }
#else
    __m128d c = _mm_set_pd(f[1][1], f[1][0]);
    __m128d rc = el_round2(c);
    __m128d shift = _mm_sub_pd(rc, c);
    _mm_storeu_pd(pos[1], rc);
    _mm_storeu_pd(pos[0], el_round2(_mm_add_pd(_mm_set_pd(f[0][1], f[0][0]), shift)));
    _mm_storeu_pd(pos[2], el_round2(_mm_add_pd(_mm_set_pd(f[2][1], f[2][0]), shift)));
#endif
}

/* The three positions mapped and rounded. */
void el_mapped(const Ellipse *e, VOhandle xf, double pos[3][2])
{
    for (int i = 0; i < 3; i++)
        VOptXfGet(e->pt[i], xf, pos[i]);
}

} // namespace

namespace {
const ThreePointType<Ellipse> el_type = {el_kind, VO_ELLIPSE, "VOelCreate", el_create_extra,
                                      el_get_extra, el_set_extra, VOelCreate, VOelSetSlotTable};
} // namespace

QN_BEGIN_DECLS

VOhandle VOelCreate(VOhandle first, VOhandle centre, VOhandle third, const VOattr *attr)
{
    return tp_create(el_type, first, centre, third, attr);
}

int32_t VOelStatistic(int32_t which)
{
    return sh_statistic(el_kind, which);
}

VOhandle VOelReference(VOhandle ob)
{
    return tp_reference(el_type, ob);
}

void VOelDereference(VOhandle ob)
{
    tp_dereference(el_type, ob);
}

int32_t VOelRefCount(VOhandle ob)
{
    return tp_refcount(el_type, ob);
}

VOhandle VOelClone(VOhandle ob)
{
    return tp_clone(el_type, ob);
}

int32_t VOelValid(VOhandle h)
{
    return el_get(h) ? 1 : 0;
}

int32_t VOelTraverse(VOhandle ob, VOtraverseFn fn, intptr_t arg)
{
    return tp_traverse(el_type, ob, fn, arg);
}

int32_t VOelAtGet(VOhandle ob, VOattr *attr)
{
    return tp_at_get(el_type, ob, attr);
}

int32_t VOelAtSet(VOhandle ob, const VOattr *attr)
{
    return tp_at_set(el_type, ob, attr);
}

VOhandle VOelPtGet(VOhandle ob, int32_t n)
{
    return tp_pt_get(el_type, ob, n);
}

void VOelPtSet(VOhandle ob, int32_t n, VOhandle pt)
{
    tp_pt_set(el_type, ob, n, pt);
}

int32_t VOelSave(VOhandle ob, VOhandle stream)
{
    Ellipse *c = el_get(ob);
    if (!c)
        return 0;
    return sh_save(ob, &c->h, c->slots, &c->f.effect, stream, [&] {
        for (VOhandle p : c->pt)
            VOobSave(p, stream);
        VOobSave(c->f.fore, stream);
        VOobSave(c->f.back, stream);
        sh_write_u8(stream, (uint8_t)c->f.type);
        sh_write_u8(stream, (uint8_t)c->f.width);
        sh_write_u8(stream, c->f.status);
    });
}

VOhandle VOelRetrieve(VOhandle stream)
{
    return sh_retrieve(stream, VO_ELLIPSE, "VOelRetrieve", VOelSetSlotTable, [&]() -> VOhandle {
        bool ok = true;
        VOhandle p[3];
        for (VOhandle &h : p)
            h = sh_read_point(stream, &ok);
        VOattr a;
        VOuAtInit(&a);
        a.foreground = sh_read_color(stream, &ok);
        a.background = sh_read_color(stream, &ok);
        a.lineType = sh_read_u8(stream);
        a.lineWidth = sh_read_u8(stream);
        a.fillStatus = sh_read_u8(stream);
        a.fillEffect = sh_read_fill_effect_field(stream, &ok);
        VOhandle ob = 0;
        if (ok && !vo_sm_failed(stream))
            ob = VOelCreate(p[0], p[1], p[2], &a);
        if (!ob)
            sh_discard(stream, {p[0], p[1], p[2], a.foreground, a.background, a.fillEffect});
        return ob;
    });
}

void VOelBox(VOhandle ob, double *box, double *pixelBox)
{
    Ellipse *c = el_get(ob);
    if (!c) {
        VOuVpEmpty(box);
        for (int i = 0; i < 4; i++)
            pixelBox[i] = 0;
        return;
    }
    double d[3][2], p[3][2];
    for (int i = 0; i < 3; i++) {
        d[i][0] = d[i][1] = p[i][0] = p[i][1] = 0;
        VOptGet(c->pt[i], d[i], p[i]);
    }
    GRpoint arcs[4][3];
    el_arcs(d[0], d[1], d[2], arcs);
    el_arcs_box(arcs, box);
    el_arcs(p[0], p[1], p[2], arcs);
    el_arcs_box(arcs, pixelBox);
    int32_t h = sh_fill_half(c->f);
    if (h != 0)
        vo_box_widen(pixelBox, h);
}

int32_t VOelXfBox(VOhandle ob, VOhandle xf, double *box)
{
    return sh_xf_box(VOelBox, ob, xf, box);
}

int32_t VOelXformBox(VOhandle ob, VOhandle xf, double *box)
{
    Ellipse *c = el_get(ob);
    if (!c)
        return 0;
    double pos[3][2];
    el_mapped(c, xf, pos);
    GRpoint arcs[4][3];
    el_arcs(pos[0], pos[1], pos[2], arcs);
    el_arcs_box(arcs, box);
    int32_t h = sh_fill_half(c->f);
    if (h != 0)
        vo_box_widen(box, h);
    return 1;
}

int32_t VOelIntersect(VOhandle ob, VOhandle xf, const double *R)
{
    Ellipse *c = el_get(ob);
    if (!c || !R)
        return 0;
    double pos[3][2];
    el_mapped(c, xf, pos);
    GRpoint arcs[4][3];
    el_arcs(pos[0], pos[1], pos[2], arcs);
    double B[4];
    el_arcs_box(arcs, B);
    if (B[0] > R[2] || B[1] > R[3] || B[2] < R[0] || B[3] < R[1])
        return 0;
    if (B[0] >= R[0] && B[2] <= R[2] && B[1] >= R[1] && B[3] <= R[3])
        return 1;
    for (auto &arc : arcs)
        if (el_arc_meets(arc, EL_WEIGHT, R, 0))
            return 1;
    if (!sh_fill_area(c->f.status))
        return 0;
    EllipsePolygon poly(arcs, pos[1]);
    GRpoint mid{(double)vo_trunc32((R[0] + R[2]) / 2), (double)vo_trunc32((R[1] + R[3]) / 2)};
    return poly.size() > 0 && GXptinpoly(&mid, poly.data(), poly.size()) ? 1 : 0;
}

int32_t VOelEval(VOhandle ob, int32_t mode, VOevalCtx *ctx, VOgenericFn)
{
    Ellipse *c = el_get(ob);
    ShapeModes m;
    if (!c || !ctx || !sh_modes(mode, &m))
        return 0;
    VOattr a;
    sh_fill_draw_attr(c->f, m.erase, &a);
    /* The box handed to a fill effect; only a draw with one needs it. */
    double effectBox[4] = {0, 0, 0, 0};
    if (!m.erase && !m.bounds && a.fillEffect != 0 && a.fillEffect != VO_UNSET_COLOR)
        VOelXformBox(ob, ctx->transform, effectBox);
    float f[3][2];
    vo_pt_xf_get_float_n(c->pt, 3, ctx->transform, &f[0][0]);
    double pos[3][2];
    el_places(f, pos);
    EllipseOutline poly(ob, pos);
    if (m.bounds) {
        double box[4] = {poly.box()[0], poly.box()[1], poly.box()[2], poly.box()[3]};
        vo_box_widen(box, sh_fill_half(c->f));
        c->env = VOobSetBoxDspEnv(box, c->env);
        for (int k = 0; k < 4; k++)
            effectBox[k] = box[k];
    }
    if (m.draw && poly.size() > 0)
        vo_gat_poly_draw_boxed(poly.data(), poly.size(), poly.box(), &a, ctx->clip,
                               ctx->obscure, (intptr_t)effectBox);
    return 1;
}

VOhandle VOelGetSlotTable(VOhandle ob)
{
    Ellipse *c = el_get(ob);
    return c ? c->slots : 0;
}

int32_t VOelSetSlotTable(VOhandle ob, VOhandle st)
{
    Ellipse *c = el_get(ob);
    if (!c)
        return 0;
    sh_set_slot_table(ob, c->slots, st);
    return 1;
}

VOhandle VOelDspEnv(VOhandle ob, const VOhandle *env)
{
    Ellipse *c = el_get(ob);
    return c ? sh_dspenv(c->env, env) : 0;
}

QN_END_DECLS

namespace {

const ShapeRow el_row = {
    VOelDereference,   /* dereference */
    nullptr,           /* destroy */
    VOelReference,     /* reference */
    VOelRefCount,      /* refcount */
    VOelClone,         /* clone */
    VOelValid,         /* valid */
    VOelRetrieve,      /* retrieve */
    VOelSave,          /* save */
    VOelTraverse,      /* test */
    VOelAtGet,         /* AtGet */
    VOelAtSet,         /* AtSet */
    VOelPtGet,         /* PtGet */
    VOelPtSet,         /* PtSet */
    VOelBox,           /* Box */
    VOelXfBox,         /* XfBox */
    VOelXformBox,      /* XformBox */
    VOelIntersect,     /* intersect */
    VOelEval,          /* eval */
    VOelGetSlotTable,  /* GetSlotTable */
    VOelSetSlotTable,  /* SetSlotTable */
    VOelDspEnv,        /* DspEnv */
};

} // namespace

void vo_el_install()
{
    sh_install(VO_ELLIPSE, el_row);
}

namespace {
[[maybe_unused]] const bool el_installed = (vo_el_install(), true);
}
