/* Drawing through colour thresholds: lines, vectors, polar vectors, filled
 * and bevelled rectangles between two normalised values, cut at the
 * thresholds they cross and drawn band by band in the bands' colours. The
 * bar, line, indicator, controller and contour formatters and the legends
 * call these; they draw with the GR primitives and the bevel frame. */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "qn_clrthresh.h"
#include "qn_graphics.h"
#include "qn_symbols.h"
#include "qnkit/graphs/symbols_internal.h"

namespace {

/* The band of the normalised value n: the lowest entry whose threshold is
 * at least n; -1 for a negative value or one above every threshold. */
int32_t ct_band(const VIctt *table, int32_t count, int32_t n)
{
    if (n < 0)
        return -1;
    for (int32_t i = 0; i < count; i++)
        if (table[i].threshold >= n)
            return i;
    return -1;
}

/* The single colour word carried by the table argument of a count of 0. */
int32_t ct_word(const VIctt *table)
{
    return (int32_t)(intptr_t)table;
}

/* The two ends of a shape ordered by band: A in the lower band. */
template <class P>
struct Ends {
    P A, B;
    int32_t nA, nB;  /* normalised values */
    int32_t a, b;    /* bands */
};

/* Ends in band order when the two bands differ; false when either value
 * has no band or both lie in one band (band then holds it). */
template <class P>
bool ct_order(const P &p0, int32_t v0, const P &p1, int32_t v1, const VIctt *table, int32_t count,
              Ends<P> &out, int32_t &band)
{
    int32_t b0 = ct_band(table, count, v0), b1 = ct_band(table, count, v1);
    band = -1;
    if (b0 < 0 || b1 < 0)
        return false;
    if (b0 == b1) {
        band = b0;
        return false;
    }
    if (b0 < b1)
        out = Ends<P>{p0, p1, v0, v1, b0, b1};
    else
        out = Ends<P>{p1, p0, v1, v0, b1, b0};
    return true;
}

/* The cut at threshold t between A and B in doubles:
 * A + ((t - nA) x (B - A) + half) / D. */
double ct_cut(double a, double b, int64_t offset, int64_t half, int64_t d)
{
    return a + ((double)offset * (b - a) + (double)half) / (double)d;
}

/* Draws a line or vector through draw(from, to), cut at the thresholds. A
 * non-null color is set once and kept for every piece. */
template <class DrawFn>
void ct_line(const double *p0, int32_t v0, const double *p1, int32_t v1, const VIctt *table, int32_t count,
             const int32_t *color, DrawFn draw)
{
    if (p0 == nullptr || p1 == nullptr)
        return;
    const GRpoint P0{p0[0], p0[1]}, P1{p1[0], p1[1]};
    if (count <= 0) {
        GRcolor(color ? *color : ct_word(table));
        draw(P0, P1);
        return;
    }
    if (table == nullptr)
        return;
    Ends<GRpoint> e;
    int32_t band;
    bool cut = ct_order(P0, v0, P1, v1, table, count, e, band);
    if (!cut && band < 0)
        return;
    if (color)
        GRcolor(*color);
    auto pen = [&](int32_t k) {
        if (!color)
            GRcolor(table[k].color);
    };
    if (!cut) {
        pen(band);
        draw(P0, P1);
        return;
    }
    const int64_t d = (int64_t)e.nB - e.nA, half = d / 2;
    GRpoint prev = e.A;
    for (int32_t k = e.a; k < e.b; k++) {
        const int64_t off = (int64_t)table[k].threshold - e.nA;
        const GRpoint at{ct_cut(e.A.x, e.B.x, off, half, d), ct_cut(e.A.y, e.B.y, off, half, d)};
        pen(k);
        draw(prev, at);
        prev = at;
    }
    pen(e.b);
    draw(prev, e.B);
}

/* One band of a banded rectangle: its corners (start on A's side) and its
 * table entry. */
struct Band {
    GRpoint start, end;
    int32_t k;
    bool first, last;
};

/* The largest coordinate difference banded: beyond it a rectangle covers
 * no device, and the band edges stay exact in 64-bit integers. */
constexpr double ct_max_extent = 1e12;

double &ct_axis(GRpoint &p, bool alongX)
{
    return alongX ? p.x : p.y;
}

/* Cuts the rectangle between the ends into its bands along the axis and
 * hands each to fn in order from A. */
template <class Fn>
void ct_bands(const Ends<GRpoint> &e, const VIctt *table, bool alongX, Fn fn)
{
    GRpoint A = e.A, B = e.B;
    const double span = ct_axis(B, alongX) - ct_axis(A, alongX);
    if (!std::isfinite(span) || std::fabs(span) > ct_max_extent)
        return;
    const int64_t extent = (int64_t)std::trunc(span) + 1, d = (int64_t)e.nB - e.nA;
    const double step = span >= 0.0 ? 1.0 : -1.0;  /* the next band starts one unit toward B */
    GRpoint start = A;
    for (int32_t k = e.a; k < e.b; k++) {
        const int64_t off = (int64_t)table[k].threshold - e.nA;
        const double edge = ct_axis(A, alongX) + (double)((extent * off) / d);
        GRpoint end = B;
        ct_axis(end, alongX) = edge;
        fn(Band{start, end, k, k == e.a, false});
        ct_axis(start, alongX) = edge + step;
    }
    /* The last band's start does not pass B on either axis. */
    start.x = A.x <= B.x ? std::min(start.x, B.x) : std::max(start.x, B.x);
    start.y = A.y <= B.y ? std::min(start.y, B.y) : std::max(start.y, B.y);
    fn(Band{start, B, e.b, false, true});
}

bool ct_narrow(double a, double b)
{
    return std::fabs(std::trunc(b - a)) < 3.0;
}

/* Sets the smaller of the two y values of box (x1, y1, x2, y2) to y. */
void ct_lower_to(double *box, double y)
{
    if (box[1] <= box[3])
        box[1] = y;
    else
        box[3] = y;
}

/* A raised frame of width 1 on the box's edge (its box the rectangle
 * inset by 1) in colour c with the given sides. */
VIframe ct_frame(const double *rect, int32_t c, bool left, bool right, bool top, bool bottom, bool fixed)
{
    double box[4] = {rect[0], rect[1], rect[2], rect[3]};
    vx_outward(box, -1.0);
    VIframe f{};
    f.x1 = box[0];
    f.y1 = box[1];
    f.x2 = box[2];
    f.y2 = box[3];
    f.type = VX_FRAME_RAISED;
    f.width = 1;
    f.color = c;
    f.light = -2;
    f.dark = -2;
    f.left = left;
    f.right = right;
    f.top = top;
    f.bottom = bottom;
    f.shade = fixed;
    return f;
}

void ct_fill(const double *box, int32_t c)
{
    const GRpoint a{box[0], box[1]}, b{box[2], box[3]};
    GRcolor(c);
    GRf_rectangle(&a, &b);
}

/* One bevelled rectangle p0..p1 in colour c: every side bevelled but the
 * bottom on a base mode, the fill inside the ring (down to the lower y on
 * a base mode). */
void ct_single_bevel(const GRpoint &p0, const GRpoint &p1, int32_t c, bool base, bool fixed)
{
    const double rect[4] = {p0.x, p0.y, p1.x, p1.y};
    VIframe f = ct_frame(rect, c, true, true, true, !base, fixed);
    GRcolor(c);
    VXvpbevelframe(&f);
    double fill[4] = {rect[0], rect[1], rect[2], rect[3]};
    vx_outward(fill, -1.0);
    if (base)
        ct_lower_to(fill, std::min(p0.y, p1.y));
    ct_fill(fill, c);
}

}  // namespace

extern "C" {

void VXcttline(const double *p0, int32_t value0, const double *p1, int32_t value1, const VIctt *table,
               int32_t count, const int32_t *color, int32_t ltype, int32_t lwidth)
{
    ct_line(p0, value0, p1, value1, table, count, color,
            [&](const GRpoint &a, const GRpoint &b) { GRmv_and_line(&a, &b, ltype, lwidth); });
}

void VXcttvect(const double *p0, int32_t value0, const double *p1, int32_t value1, const VIctt *table,
               int32_t count, const int32_t *color)
{
    ct_line(p0, value0, p1, value1, table, count, color,
            [](const GRpoint &a, const GRpoint &b) { GRmove_and_vector(&a, &b); });
}

/* A single piece (count 0, or both ends in one band) is drawn q0 to q1;
 * the pieces of a cut vector each run from their smaller angle. */
void VXcttplrvect(const double *centre, const GRpolar *q0, int32_t value0, const GRpolar *q1, int32_t value1,
                  const VIctt *table, int32_t count)
{
    if (centre == nullptr || q0 == nullptr || q1 == nullptr)
        return;
    const GRpoint c{centre[0], centre[1]};
    if (count <= 0) {
        GRcolor(ct_word(table));
        GRplrvector(&c, q0, q1);
        return;
    }
    if (table == nullptr)
        return;
    Ends<GRpolar> e;
    int32_t band;
    if (!ct_order(*q0, value0, *q1, value1, table, count, e, band)) {
        if (band >= 0) {
            GRcolor(table[band].color);
            GRplrvector(&c, q0, q1);
        }
        return;
    }
    const bool reversed = e.B.angle < e.A.angle;
    auto piece = [&](const GRpolar &from, const GRpolar &to) {
        if (reversed)
            GRplrvector(&c, &to, &from);
        else
            GRplrvector(&c, &from, &to);
    };
    const int64_t d = (int64_t)e.nB - e.nA, half = d / 2;
    const int64_t da = (int64_t)e.B.angle - e.A.angle;
    GRpolar prev = e.A;
    for (int32_t k = e.a; k < e.b; k++) {
        const int64_t off = (int64_t)table[k].threshold - e.nA;
        GRpolar at;
        at.radius = ct_cut(e.A.radius, e.B.radius, off, half, d);
        at.angle = (int16_t)(e.A.angle + (off * da + half) / d);
        GRcolor(table[k].color);
        piece(prev, at);
        prev = at;
    }
    GRcolor(table[e.b].color);
    piece(prev, e.B);
}

void VXcttrect(const double *p0, int32_t value0, const double *p1, int32_t value1, const VIctt *table,
               int32_t count, int32_t alongX)
{
    if (p0 == nullptr || p1 == nullptr)
        return;
    const GRpoint P0{p0[0], p0[1]}, P1{p1[0], p1[1]};
    if (count <= 0) {
        GRcolor(ct_word(table));
        GRf_rectangle(&P0, &P1);
        return;
    }
    if (table == nullptr)
        return;
    Ends<GRpoint> e;
    int32_t band;
    if (!ct_order(P0, value0, P1, value1, table, count, e, band)) {
        if (band >= 0) {
            GRcolor(VXcttcolor(table[band].color));
            GRf_rectangle(&P0, &P1);
        }
        return;
    }
    ct_bands(e, table, alongX != 0, [&](const Band &bd) {
        GRcolor(VXcttcolor(table[bd.k].color));
        GRf_rectangle(&bd.start, &bd.end);
    });
}

/* Base modes other than 1 and 2 behave as 0. */
void VXcttbevelrect(const double *p0, int32_t value0, const double *p1, int32_t value1, const VIctt *table,
                    int32_t count, int32_t alongX, int32_t baseMode)
{
    if (p0 == nullptr || p1 == nullptr)
        return;
    if (ct_narrow(p0[0], p1[0]) || ct_narrow(p0[1], p1[1])) {
        VXcttrect(p0, value0, p1, value1, table, count, alongX);
        return;
    }
    const GRpoint P0{p0[0], p0[1]}, P1{p1[0], p1[1]};
    const bool base = baseMode == 1 || baseMode == 2, fixed = baseMode == 2;
    if (count <= 0) {
        ct_single_bevel(P0, P1, ct_word(table), base, fixed);
        return;
    }
    if (table == nullptr)
        return;
    Ends<GRpoint> e;
    int32_t band;
    if (!ct_order(P0, value0, P1, value1, table, count, e, band)) {
        if (band >= 0)
            ct_single_bevel(P0, P1, VXcttcolor(table[band].color), base, fixed);
        return;
    }
    const bool x = alongX != 0;
    const double lowY = std::min(P0.y, P1.y);
    GRpoint A = e.A, B = e.B;
    const double inward = ct_axis(B, x) >= ct_axis(A, x) ? 1.0 : -1.0;
    ct_bands(e, table, x, [&](const Band &bd) {
        const int32_t c = VXcttcolor(table[bd.k].color);
        GRpoint s = bd.start, t = bd.end;
        const double rect[4] = {s.x, s.y, t.x, t.y};
        const bool tooShort = x ? ct_narrow(s.x, t.x) : ct_narrow(s.y, t.y);
        const bool tooThin = x ? ct_narrow(s.y, t.y) : ct_narrow(s.x, t.x);
        if (tooShort || tooThin) {
            ct_fill(rect, c);
            return;
        }
        VIframe f = x ? ct_frame(rect, c, bd.first && !base, bd.last, true, !base, fixed)
                      : ct_frame(rect, c, true, true, bd.last, bd.first && !base, fixed);
        GRcolor(c);
        VXvpbevelframe(&f);
        /* Inset across the axis; along it from the band's start (1 inside
         * the bar's start for the first band) to its end. */
        double fill[4];
        std::memcpy(fill, rect, sizeof fill);
        vx_outward(fill, -1.0);
        const int along = x ? 0 : 1;
        fill[along] = bd.first ? ct_axis(s, x) + inward : ct_axis(s, x);
        fill[along + 2] = ct_axis(t, x);
        if (bd.first && base)
            ct_lower_to(fill, lowY);
        ct_fill(fill, c);
    });
}

int32_t VXcttcolor(int32_t color)
{
    const uint32_t word = (uint32_t)color;
    if ((word >> 24) != 255)
        return color;
    int index = 0;
    GRrgbtoindex((int)((word >> 16) & 255), (int)((word >> 8) & 255), (int)(word & 255), &index);
    return index;
}

}  // extern "C"
