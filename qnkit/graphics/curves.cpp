/* Curves: parametric cubics (coefficient form or Bezier segments), uniform
 * cubic B-splines turned into cubic segments, and rational quadratics (the
 * conic arcs of the ellipse type), flattened in integer fixed point (1/256
 * screen unit for cubics) and drawn with the line wrappers, so that drivers
 * draw only straight segments. The object layer's polygon and ellipse types
 * call the point functions; VOgCubic calls GRcubdraw. */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "qn_grgeom.h"
#include "qn_memory.h"
#include "qnkit/graphics/curves_internal.h"
#include "qnkit/graphics/graphics_internal.h"

namespace {

using gr::trunc32;

// Precision words: precision p kept as (p << 8) | 128, that is p + 0.5 in
// units of 1/256. Both start at precision 0.
int32_t cubicWord = 128;
int32_t rqpWord = 128;

// The largest precision whose word stays positive: a word that wrapped
// negative would make every segment look curved and never end the split.
constexpr int32_t kMaxPrecision = 0x7FFFFF;

int32_t precision(int32_t *word, int32_t p) {
    int32_t old = (*word - 128) >> 8;
    if (p >= 0)
        *word = (std::min(p, kMaxPrecision) << 8) | 128;
    return old;
}

// Number of points of a curve whose largest deviation from its chord is s
// (in 1/256 units): halving the step quarters the deviation.
int32_t points_for(int64_t s, int32_t word) {
    int32_t count = 1;
    while (s >= word) {
        count *= 2;
        s /= 4;
    }
    return count + 1;
}

double t(double v) { return std::trunc(v); }

// std::round (halves away from zero) without the library call: v - t(v) is
// exact (the fraction bits of v), so the test decides as std::round does;
// large values, infinities and NaNs come back as they are.
double round_half_away(double v) {
    double r = std::trunc(v);
    if (std::fabs(v - r) >= 0.5)
        r += std::copysign(1.0, v);
    return r;
}

#if defined(__SSE2__)
// round_half_away of both lanes. Below 2^31 in size the truncation is the
// 32-bit conversion back, given the sign of the value (a cut toward zero
// keeps it, -0.3 giving -0); larger values, infinities and NaNs take the
// scalar rounding lane by lane.
inline __m128d round_half_away2(__m128d v) {
    const __m128d sign = _mm_set1_pd(-0.0);
    __m128d mag = _mm_andnot_pd(sign, v);
    if (_mm_movemask_pd(_mm_cmplt_pd(mag, _mm_set1_pd(2147483648.0))) != 3) {
        double lanes[2];
        _mm_storeu_pd(lanes, v);
        return _mm_set_pd(round_half_away(lanes[1]), round_half_away(lanes[0]));
    }
    __m128d vs = _mm_and_pd(sign, v);
    __m128d r = _mm_or_pd(_mm_cvtepi32_pd(_mm_cvttpd_epi32(v)), vs);
    // Where the fraction is half or more, r plus one of v's sign; elsewhere
    // r itself (adding a zero would turn -0 into +0).
    __m128d away = _mm_cmpge_pd(_mm_andnot_pd(sign, _mm_sub_pd(v, r)), _mm_set1_pd(0.5));
    __m128d stepped = _mm_add_pd(r, _mm_or_pd(vs, _mm_set1_pd(1.0)));
    return _mm_or_pd(_mm_and_pd(away, stepped), _mm_andnot_pd(away, r));
}
#endif

// The rounded midpoint of the Bezier split.
double rnd(double u, double v) { return t((u + v + 1.0) / 2.0); }
GRpoint mid(const GRpoint &u, const GRpoint &v) { return GRpoint{rnd(u.x, v.x), rnd(u.y, v.y)}; }
GRpoint third(const GRpoint &u, const GRpoint &v) { return GRpoint{(2 * u.x + v.x) / 3, (2 * u.y + v.y) / 3}; }

// A point array on the stack up to Inline points, from VUmalloc beyond.
template <int Inline>
class Points {
public:
    explicit Points(int32_t n) : data_(n <= Inline ? inline_ : static_cast<GRpoint *>(VUmalloc(sizeof(GRpoint) * n))) {}
    Points(const Points &) = delete;
    Points &operator=(const Points &) = delete;
    ~Points() {
        if (data_ != inline_)
            VUfree(data_);
    }
    GRpoint *get() { return data_; }

private:
    GRpoint inline_[Inline];
    GRpoint *data_;
};

// Draws a flattened curve: one thin polyline, or styled segments.
int32_t draw_points(const GRpoint *points, int32_t k, int style, int width) {
    if (width < 2 && style < 1)
        return GRconcat_vector(points, k);
    for (int32_t i = 0; i + 1 < k; i++)
        GRmv_and_line(&points[i], &points[i + 1], style, width);
    return k - 1;
}

}  // namespace

extern "C" {

int32_t GRcubprecision(int32_t p) { return precision(&cubicWord, p); }
int32_t GRrqpprecision(int32_t p) { return precision(&rqpWord, p); }

int32_t GRcubsize(const GRpoint *cubic) {
    if (cubic == nullptr)
        return 0;
    const GRpoint &a = cubic[0], &b = cubic[1];
    // The deviations from the chord at the two ends.
    int64_t e[4] = {trunc32(b.x / 4), trunc32((3 * a.x + b.x) / 4), trunc32(b.y / 4), trunc32((3 * a.y + b.y) / 4)};
    int64_t m = 0;
    for (int64_t v : e)
        m = std::max(m, v < 0 ? -v : v);
    return points_for(m << 8, cubicWord);
}

int32_t GRcubpts(const GRpoint *cubic, GRpoint *points, int32_t n) {
    if (cubic == nullptr || points == nullptr || n < 1)
        return 0;
    const GRpoint &a = cubic[0], &b = cubic[1], &c = cubic[2], &d = cubic[3];
    struct Pt {
        int64_t x, y;
    };
    struct Entry {
        Pt end, e0, e1;
    };
    Pt s{trunc32(d.x * 256), trunc32(d.y * 256)};
    Pt end{trunc32((a.x + b.x + c.x + d.x) * 256), trunc32((a.y + b.y + c.y + d.y) * 256)};
    Pt e0{trunc32(b.x * 256 / 4), trunc32(b.y * 256 / 4)};
    Pt e1{trunc32((3 * a.x + b.x) * 256 / 4), trunc32((3 * a.y + b.y) * 256 / 4)};
    int32_t written = 0;
    points[written++] = GRpoint{static_cast<double>(s.x >> 8), static_cast<double>(s.y >> 8)};
    // Each split quarters the deviations, so from 32-bit values the stack
    // holds at most 17 entries.
    constexpr int kStack = 32;
    Entry stack[kStack];
    int top = 0;
    stack[top++] = Entry{end, e0, e1};
    const int64_t word = cubicWord;
    auto flat = [word](const Pt &u, const Pt &v) {
        return std::llabs(u.x) <= word && std::llabs(u.y) <= word && std::llabs(v.x) <= word &&
               std::llabs(v.y) <= word;
    };
    while (top > 0) {
        Pt tp = stack[top - 1].end;
        if (flat(e0, e1) || top == kStack) {
            if (written < n)
                points[written++] = GRpoint{static_cast<double>(tp.x >> 8), static_cast<double>(tp.y >> 8)};
            top--;
            s = stack[top].end;
            e0 = stack[top].e0;
            e1 = stack[top].e1;
            continue;
        }
        Pt m{(e0.x + e1.x) / 2, (e0.y + e1.y) / 2};
        Pt z{(s.x + tp.x) / 2 - m.x, (s.y + tp.y) / 2 - m.y};
        stack[top++] = Entry{z, Pt{m.x / 4, m.y / 4}, Pt{e1.x / 4, e1.y / 4}};
        e0 = Pt{e0.x / 4, e0.y / 4};
        e1 = Pt{m.x / 4, m.y / 4};
    }
    return written;
}

int32_t GRcubdraw(const GRpoint *cubic, int style, int width) {
    if (cubic == nullptr)
        return 0;
    // Small curves flatten into the whole local array: the estimate of two
    // points can turn into three.
    constexpr int32_t kInline = 1024;
    int32_t n = GRcubsize(cubic);
    if (n <= kInline)
        n = kInline;
    Points<kInline> array(n);
    int32_t k = GRcubpts(cubic, array.get(), n);
    return draw_points(array.get(), k, style, width);
}

void GRbeztocub(const GRpoint *bezier, GRpoint *cubic) {
    if (bezier == nullptr || cubic == nullptr)
        return;
    auto one = [](double p0, double p1, double p2, double p3, double *a, double *b, double *c, double *d) {
        *a = t((t(p3) - t(3 * p2) + t(3 * p1)) - p0);
        *b = t(3 * p2) - 2 * t(3 * p1) + t(3 * p0);
        *c = t(3 * p1) - t(3 * p0);
        *d = p0;
    };
    GRpoint p[4] = {bezier[0], bezier[1], bezier[2], bezier[3]};
    one(p[0].x, p[1].x, p[2].x, p[3].x, &cubic[0].x, &cubic[1].x, &cubic[2].x, &cubic[3].x);
    one(p[0].y, p[1].y, p[2].y, p[3].y, &cubic[0].y, &cubic[1].y, &cubic[2].y, &cubic[3].y);
}

void GRcubtobez(const GRpoint *cubic, GRpoint *bezier) {
    if (cubic == nullptr || bezier == nullptr)
        return;
    GRpoint a = cubic[0], b = cubic[1], c = cubic[2], d = cubic[3];
    bezier[0] = d;
    bezier[1] = GRpoint{d.x + c.x / 3, d.y + c.y / 3};
    bezier[2] = GRpoint{d.x + (2 * c.x + b.x) / 3, d.y + (2 * c.y + b.y) / 3};
    bezier[3] = GRpoint{a.x + b.x + c.x + d.x, a.y + b.y + c.y + d.y};
}

void GRbezsplit(const GRpoint *bezier, GRpoint *left, GRpoint *right) {
    if (bezier == nullptr || left == nullptr || right == nullptr)
        return;
    GRpoint p0 = bezier[0], p1 = bezier[1], p2 = bezier[2], p3 = bezier[3];
    GRpoint l1 = mid(p0, p1), r2 = mid(p2, p3), h = mid(p1, p2);
    GRpoint l2 = mid(l1, h), r1 = mid(h, r2), m = mid(l2, r1);
    left[0] = p0;
    left[1] = l1;
    left[2] = l2;
    left[3] = m;
    right[0] = m;
    right[1] = r1;
    right[2] = r2;
    right[3] = p3;
}

void GRbsptocub(const GRpoint *points, GRpoint *cubic) {
    if (points == nullptr || cubic == nullptr)
        return;
    // (G3 t^3 + G2 t^2 + G1 t + G0) / 6, each coefficient rounded to the
    // nearest whole number, halves away from zero.
    auto r6 = [](int64_t v) { return static_cast<double>(v > 0 ? (v + 3) / 6 : (v - 3) / 6); };
    auto one = [&](double q0, double q1, double q2, double q3, double *a, double *b, double *c, double *d) {
        int64_t g3 = trunc32(t(q3) - t(3 * q2) + t(3 * q1) - q0);
        int64_t g2 = static_cast<int64_t>(trunc32(3 * q2)) - 2 * static_cast<int64_t>(trunc32(3 * q1)) +
                     trunc32(3 * q0);
        int64_t g1 = static_cast<int64_t>(trunc32(3 * q2)) - trunc32(3 * q0);
        int64_t g0 = trunc32(t(t(q2) + 4 * q1) + q0);
        *a = r6(g3);
        *b = r6(g2);
        *c = r6(g1);
        *d = r6(g0);
    };
    GRpoint q[4] = {points[0], points[1], points[2], points[3]};
    one(q[0].x, q[1].x, q[2].x, q[3].x, &cubic[0].x, &cubic[1].x, &cubic[2].x, &cubic[3].x);
    one(q[0].y, q[1].y, q[2].y, q[3].y, &cubic[0].y, &cubic[1].y, &cubic[2].y, &cubic[3].y);
}

int32_t GRbspcubics(const GRpoint *points, int n, int type, GRpoint *cubics) {
    if (points == nullptr || cubics == nullptr || n <= 0)
        return 0;
    if (n < 4) {
        const GRpoint &p0 = points[0];
        GRpoint wide[4];
        if (n == 1) {
            wide[0] = wide[1] = wide[2] = wide[3] = p0;
        } else if (n == 2) {
            wide[0] = wide[1] = p0;
            wide[2] = wide[3] = points[1];
        } else {
            wide[0] = p0;
            wide[1] = wide[2] = points[1];
            wide[3] = points[2];
        }
        return GRbspcubics(wide, 4, type, cubics);
    }
    uint8_t kind = static_cast<uint8_t>(type);
    if (kind == GR_CURVE_FLOATING || kind == GR_CURVE_CLOSED) {
        int32_t made = 0;
        for (int i = 0; i + 3 < n; i++)
            GRbsptocub(&points[i], &cubics[4 * made++]);
        if (kind == GR_CURVE_CLOSED) {
            for (int j = 0; j < 3; j++) {
                GRpoint q[4];
                for (int r = 0; r < 4; r++)
                    q[r] = points[(n - 3 + j + r) % n];
                GRbsptocub(q, &cubics[4 * made++]);
            }
        }
        return made;
    }
    if (n == 4) {
        GRbeztocub(points, cubics);
        return 1;
    }
    // Open: n - 3 Bezier segments through the end points, their control
    // points numbered K0 .. K(last) across the segments.
    int m = n - 4, last = 3 * (n - 3);
    GRpoint *kp = static_cast<GRpoint *>(VUmalloc(sizeof(GRpoint) * (static_cast<size_t>(last) + 1)));
    kp[0] = points[0];
    kp[1] = points[1];
    kp[last] = points[n - 1];
    kp[last - 1] = points[n - 2];
    for (int k = 2; k <= last - 2; k++) {
        int q = k / 3, r = k % 3;
        if (q == 0)
            kp[k] = mid(points[1], points[2]);
        else if (q == m)
            kp[k] = r == 1 ? mid(points[n - 3], points[n - 2]) : mid(kp[k - 1], mid(points[n - 3], points[n - 2]));
        else if (r == 2)
            kp[k] = third(points[q + 2], points[q + 1]);
        else if (r == 1)
            kp[k] = third(points[q + 1], points[q + 2]);
        else
            kp[k] = mid(kp[k - 1], third(points[q + 1], points[q + 2]));
    }
    for (int j = 0; j < n - 3; j++)
        GRbeztocub(&kp[3 * j], &cubics[4 * j]);
    VUfree(kp);
    return n - 3;
}

int32_t GRbspdraw(const GRpoint *points, int n, int type, int style, int width) {
    if (points == nullptr || n <= 0)
        return 1;
    constexpr int kInline = 128;
    Points<4 * kInline> cubics(4 * std::max(n, kInline));
    int32_t made = GRbspcubics(points, n, type, cubics.get());
    for (int32_t i = 0; i < made; i++)
        GRcubdraw(&cubics.get()[4 * i], style, width);
    return 1;
}

int32_t GRrqpsize(const GRpoint *points) {
    if (points == nullptr)
        return 0;
    const GRpoint &q0 = points[0], &q1 = points[1], &q2 = points[2];
    double dx = t(q0.x) - 2 * t(q1.x) + q2.x, dy = t(q0.y) - 2 * t(q1.y) + q2.y;
    int64_t m = trunc32(std::max(std::fabs(dx), std::fabs(dy)));
    return points_for((m / 4) << 8, rqpWord);
}

int32_t GRrqppts(const GRpoint *points, const float *w, GRpoint *out, int32_t n) {
    if (points == nullptr || w == nullptr || out == nullptr || n < 1)
        return 0;
    return gr_rqp_points_sized(points, w, out, n, GRrqpsize(points));
}

}  // extern "C"

int32_t gr_rqp_points_sized(const GRpoint *points, const float *w, GRpoint *out, int32_t n,
                            int32_t size) {
    if (points == nullptr || w == nullptr || out == nullptr || n < 1)
        return 0;
    const GRpoint q0 = points[0], q1 = points[1], q2 = points[2];
    int32_t count = std::min(size, n);
    if (count < 2) {
        // No room for a step: the start point alone, and no division.
        out[0] = q0;
        return 1;
    }
    double h = 1.0 / (count - 1), h2 = h * h;
    double iw = 1.0 / static_cast<double>(*w);
    double u = 2 - 2 * iw;
    // X(t) = Q0 + t B + t^2 A per component, W(t) = 1 - t u + t^2 u.
    double ax = q0.x - 2 * q1.x * iw + q2.x, ay = q0.y - 2 * q1.y * iw + q2.y;
    double bx = 2 * q1.x * iw - 2 * q0.x, by = 2 * q1.y * iw - 2 * q0.y;
    double x = q0.x, y = q0.y, wt = 1.0;
    double dx = bx * h + ax * h2, dy = by * h + ay * h2, dw = -u * h + u * h2;
    double ddx = 2 * ax * h2, ddy = 2 * ay * h2, ddw = 2 * u * h2;
    out[0] = q0;
#if defined(__SSE2__)
    // x and y step side by side in the two lanes of one register: each lane
    // adds and divides as the scalar code would, so the points are the same.
    __m128d xy = _mm_set_pd(y, x), dxy = _mm_set_pd(dy, dx), ddxy = _mm_set_pd(ddy, ddx);
    for (int32_t i = 1; i <= count - 2; i++) {
        xy = _mm_add_pd(xy, dxy);
        wt += dw;
        dxy = _mm_add_pd(dxy, ddxy);
        dw += ddw;
        _mm_storeu_pd(&out[i].x, round_half_away2(_mm_div_pd(xy, _mm_set1_pd(wt))));
    }
#else
    for (int32_t i = 1; i <= count - 2; i++) {
        x += dx;
        y += dy;
        wt += dw;
        dx += ddx;
        dy += ddy;
        dw += ddw;
        out[i] = GRpoint{round_half_away(x / wt), round_half_away(y / wt)};
    }
#endif
    out[count - 1] = q2;
    return count;
}

extern "C" {

void GRrqpdraw(const GRpoint *points, const float *w, int style, int width) {
    if (points == nullptr || w == nullptr)
        return;
    int32_t n = GRrqpsize(points);
    Points<128> array(n);
    int32_t k = gr_rqp_points_sized(points, w, array.get(), n, n);
    draw_points(array.get(), k, style, width);
}

void GRrqpsplit(const GRpoint *points, const float *w, GRpoint *left, float *wleft, GRpoint *right, float *wright) {
    if (points == nullptr || w == nullptr || left == nullptr || right == nullptr)
        return;
    double wv = *w, v = 1.0 / (wv + 1);
    GRpoint q0 = points[0], q1 = points[1], q2 = points[2];
    GRpoint l1{(wv * q0.x + q1.x) * v, (wv * q0.y + q1.y) * v};
    GRpoint r1{(wv * q2.x + q1.x) * v, (wv * q2.y + q1.y) * v};
    GRpoint m{t((l1.x + 1.0 + r1.x) / 2.0), t((l1.y + 1.0 + r1.y) / 2.0)};
    left[0] = q0;
    left[1] = l1;
    left[2] = m;
    right[0] = m;
    right[1] = r1;
    right[2] = q2;
    float half = static_cast<float>((wv + 1) / (1 / wv + wv));
    if (wleft != nullptr)
        *wleft = half;
    if (wright != nullptr)
        *wright = half;
}

}  // extern "C"
