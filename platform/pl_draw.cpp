/* Lines and shapes of the platform layer.  Thin solid lines and plain
 * rectangles are written straight into the surface; everything else is
 * first laid out in a shape mask over its clipped bounding box (0 outside,
 * 1 brush, 2 pen, 3 background of a styled pen's gaps) and then combined
 * once per pixel with the raster operation, so that overlapping parts of
 * one shape (joins, outline over fill) never count twice.
 */
#include "platform/pl_internal.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

/* Mask storage handed back by masks that are done, kept for the next ones
 * so that drawing a shape allocates nothing once the sizes are known. A
 * few are kept (masks may be alive two at a time), none above kSpareBytes. */
constexpr size_t kSpares = 4, kSpareBytes = size_t(4) << 20;
thread_local std::vector<std::vector<uint8_t>> mask_spares;

struct Mask {
    PLrect r{};
    int w = 0, h = 0;
    std::vector<uint8_t> m;

    Mask()
    {
        if (!mask_spares.empty()) {
            m.swap(mask_spares.back());
            mask_spares.pop_back();
        }
    }
    ~Mask()
    {
        if (m.capacity() > 0 && m.capacity() <= kSpareBytes && mask_spares.size() < kSpares) {
            try {
                mask_spares.push_back(std::move(m));
            } catch (...) {
                /* Not kept: the storage is freed with the mask. */
            }
        }
    }
    Mask(const Mask &) = delete;
    Mask &operator=(const Mask &) = delete;

    /* Covers the part of box inside the context's bounds; false when empty. */
    bool init(const PLdc *dc, PLrect box)
    {
        PLrect b;
        if (!pl_dc_bounds(dc, &b))
            return false;
        r.left = std::max(box.left, b.left);
        r.top = std::max(box.top, b.top);
        r.right = std::min(box.right, b.right);
        r.bottom = std::min(box.bottom, b.bottom);
        if (r.right <= r.left || r.bottom <= r.top)
            return false;
        w = r.right - r.left;
        h = r.bottom - r.top;
        m.assign((size_t)w * h, 0);
        return true;
    }
    void set(int x, int y, uint8_t v)
    {
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            m[(size_t)(y - r.top) * w + (x - r.left)] = v;
    }
    /* Pixels [x0, x1) of row y, as far as they are inside, get v. */
    void fill(int y, int x0, int x1, uint8_t v)
    {
        x0 = std::max(x0, r.left);
        x1 = std::min(x1, r.right);
        if (y >= r.top && y < r.bottom && x1 > x0)
            memset(&m[(size_t)(y - r.top) * w + (x0 - r.left)], v, (size_t)(x1 - x0));
    }
    void set_if(int x, int y, uint8_t v, uint8_t only)
    {
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
            uint8_t &c = m[(size_t)(y - r.top) * w + (x - r.left)];
            if (c == only)
                c = v;
        }
    }
};

/* The end of the run of equal mask values that starts at x: eight bytes at
 * a time while they all match, then one by one. */
int run_end(const uint8_t *row, int x, int w)
{
    uint8_t v = row[x];
    const uint64_t all = 0x0101010101010101ull * v;
    int e = x + 1;
    for (uint64_t word; e + 8 <= w; e += 8) {
        memcpy(&word, row + e, 8);
        if (word != all)
            break;
    }
    while (e < w && row[e] == v)
        e++;
    return e;
}

/* Combines the mask into the surface: value v takes inks[v]. */
void apply(PLdc *dc, const Mask &mk, const PLink inks[4])
{
    if (dc->rop2 == PL_R2_NOP)
        return;
    /* The runs drawn are gathered into one change note, the rectangle
     * around them, instead of one note a run. */
    PLrect drawn{mk.w, mk.h, 0, 0};
    for (int y = 0; y < mk.h; y++) {
        const uint8_t *row = &mk.m[(size_t)y * mk.w];
        int x = 0;
        while (x < mk.w) {
            uint8_t v = row[x];
            int e = run_end(row, x, mk.w);
            if (v && inks[v].kind != 0) {
                pl_span_pixels(dc->surface, mk.r.top + y, mk.r.left + x, mk.r.left + e, inks[v],
                               dc->rop2);
                drawn.left = std::min(drawn.left, x);
                drawn.right = std::max(drawn.right, e);
                drawn.top = std::min(drawn.top, y);
                drawn.bottom = y + 1;
            }
            x = e;
        }
    }
    pl_dirty(dc->surface, mk.r.left + drawn.left, mk.r.top + drawn.top, mk.r.left + drawn.right,
             mk.r.top + drawn.bottom);
}

/* Cosmetic styles in pixels. */
struct DashTable {
    int n;
    uint32_t len[6];
};
const DashTable cosmetic_dashes[5] = {
    {0, {0}}, {2, {18, 6}}, {2, {3, 3}}, {4, {9, 6, 3, 6}}, {6, {9, 3, 3, 3, 3, 3}},
};

/* Walks a dash pattern; an odd count runs twice with the roles swapped. */
struct Dasher {
    std::vector<uint32_t> len;
    size_t idx = 0;
    double left = 0;
    bool active = false;

    explicit Dasher(const PLpendesc &d)
    {
        if (d.style == PL_PS_USERSTYLE) {
            len.assign(d.dashes, d.dashes + d.ndashes);
        } else if (d.style >= PL_PS_DASH && d.style <= PL_PS_DASHDOTDOT) {
            const DashTable &t = cosmetic_dashes[d.style];
            len.assign(t.len, t.len + t.n);
        }
        if (len.size() % 2 == 1) {
            size_t n = len.size();
            for (size_t i = 0; i < n; i++)
                len.push_back(len[i]);
        }
        active = !len.empty();
        if (active)
            left = len[0];
        skip_zero();
    }
    void skip_zero()
    {
        for (size_t guard = 0; guard < len.size() && left <= 0; guard++) {
            idx = (idx + 1) % len.size();
            left += len[idx];
        }
    }
    bool on() const { return !active || idx % 2 == 0; }
    void step(double d)
    {
        if (!active)
            return;
        left -= d;
        skip_zero();
    }
};

/* The pixels of a thin segment from (x0, y0) toward (x1, y1), leaving out
 * the end point. */
template <class F> void bresenham(int x0, int y0, int x1, int y1, F &&plot)
{
    int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int n = std::max(dx, dy);
    int x = x0, y = y0;
    if (dx >= dy) {
        int err = 2 * dy - dx;
        for (int i = 0; i < n; i++) {
            plot(x, y);
            if (err > 0 || (err == 0 && sy > 0)) {
                y += sy;
                err -= 2 * dx;
            }
            err += 2 * dy;
            x += sx;
        }
    } else {
        int err = 2 * dx - dy;
        for (int i = 0; i < n; i++) {
            plot(x, y);
            if (err > 0 || (err == 0 && sx > 0)) {
                x += sx;
                err -= 2 * dy;
            }
            err += 2 * dx;
            y += sy;
        }
    }
}

/* The pixels of bresenham along the path through pts[0..n-1] (and back to
 * pts[0] when closed), every segment leaving out its end point, all set
 * to v. The step toward the minor axis is taken where bresenham takes it
 * (err > 0, or err == 0 going down or right) as err + bias > 0, without
 * the second test. When `box` is given, the pixels set are added to it
 * (left, top, right and bottom inclusive): a segment's pixels span its
 * start and its last pixel. Every pixel must lie in the surface.
 * segment_walk is one segment of it, from a toward b, handing each pixel's
 * place to put in the order of the steps; segment_store sets them to v. */
template <bool Box, class Put>
__attribute__((always_inline)) inline void segment_walk(uint32_t *pixels, size_t stride, PLpoint a, PLpoint b,
                                                        const Put &put, PLrect *box)
{
    int dx = b.x - a.x, dy = b.y - a.y;
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    dx = std::abs(dx);
    dy = std::abs(dy);
    const ptrdiff_t step_x = sx, step_y = sy > 0 ? (ptrdiff_t)stride : -(ptrdiff_t)stride;
    uint32_t *p = pixels + (size_t)a.y * stride + a.x;
    int moves = 0;
    PLpoint end;
    if (dx == dy && dx > 0) {
        /* A diagonal: err starts at dx (and a bias) above zero and
         * keeps its value, so every step moves along both axes. */
        const ptrdiff_t step = step_x + step_y;
        for (int k = 1; k < dx; k++, p += step)
            put(p);
        put(p);
        end = PLpoint{a.x + sx * (dx - 1), a.y + sy * (dx - 1)};
    } else if (dx >= dy) {
        if (dx == 0)
            return;
        int err = 2 * dy - dx + (sy > 0 ? 1 : 0);
        for (int k = 1; k < dx; k++) {
            put(p);
            if (err > 0) {
                p += step_y;
                err -= 2 * dx;
                moves++;
            }
            err += 2 * dy;
            p += step_x;
        }
        put(p);
        end = PLpoint{a.x + sx * (dx - 1), a.y + sy * moves};
    } else {
        int err = 2 * dx - dy + (sx > 0 ? 1 : 0);
        for (int k = 1; k < dy; k++) {
            put(p);
            if (err > 0) {
                p += step_x;
                err -= 2 * dy;
                moves++;
            }
            err += 2 * dx;
            p += step_y;
        }
        put(p);
        end = PLpoint{a.x + sx * moves, a.y + sy * (dy - 1)};
    }
    if constexpr (Box) {
        box->left = std::min({box->left, a.x, end.x});
        box->top = std::min({box->top, a.y, end.y});
        box->right = std::max({box->right, a.x, end.x});
        box->bottom = std::max({box->bottom, a.y, end.y});
    }
}

template <bool Box>
__attribute__((always_inline)) inline void segment_store(uint32_t *pixels, size_t stride, PLpoint a, PLpoint b,
                                                         uint32_t v, PLrect *box)
{
    segment_walk<Box>(pixels, stride, a, b, [v](uint32_t *p) __attribute__((always_inline)) { *p = v; }, box);
}

/* Segments drawn again with the same run from start to end (the same line
 * moved by whole pixels, or in place): the offsets of their pixels from the
 * start's, in a surface of one stride, and the box of the pixels from the
 * start. A run is noted the first time, its pixels kept the second, and
 * from the third on they are stored from the offsets without the steps. */
struct KeptSegment {
    int dx = 0, dy = 0;
    size_t stride = 0;
    bool used = false, made = false;
    PLrect rel{};
    std::vector<ptrdiff_t> offsets;
};
constexpr int kSegments = 8;
/* Longest run whose pixels are kept. */
constexpr int kSegmentKeep = 1024;
struct SegmentTable {
    KeptSegment kept[kSegments];
    int next = 0;
    /* The entries found last and the one before, tried first. */
    int last[2] = {0, 1};
};
thread_local SegmentTable segment_table;

inline bool segment_is(const KeptSegment &k, int dx, int dy, size_t stride)
{
    return k.used && k.dx == dx && k.dy == dy && k.stride == stride;
}

/* segment_copy for a run whose pixels are not kept yet (e, when not null,
 * is its entry, noted before): the pixels stored by the steps, the run
 * noted or its pixels kept, and the box noted. */
__attribute__((noinline)) void segment_copy_rest(PLsurface *s, PLpoint a, PLpoint b, uint32_t v, KeptSegment *e)
{
    SegmentTable &t = segment_table;
    const int dx = b.x - a.x, dy = b.y - a.y;
    const size_t stride = (size_t)s->stride;
    PLrect d{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    const int length = std::max(std::abs(dx), std::abs(dy));
    bool plain = length == 0 || length > kSegmentKeep;
    if (!plain && !e) {
        /* Seen for the first time: noted, in the place taken longest ago. */
        const int i = t.next;
        t.next = (t.next + 1) % kSegments;
        KeptSegment &k = t.kept[i];
        k.dx = dx;
        k.dy = dy;
        k.stride = stride;
        k.used = true;
        k.made = false;
        k.offsets.clear();
        t.last[1] = t.last[0];
        t.last[0] = i;
        plain = true;
    } else if (!plain) {
        /* Seen before: its pixels are stored and their offsets kept. */
        std::vector<ptrdiff_t> &offsets = e->offsets;
        offsets.clear();
        try {
            offsets.reserve((size_t)length);
        } catch (...) {
            e->used = false;
            plain = true;
        }
        if (!plain) {
            uint32_t *const origin = s->pixels + (ptrdiff_t)a.y * (ptrdiff_t)stride + a.x;
            segment_walk<true>(
                s->pixels, stride, a, b,
                [v, origin, &offsets](uint32_t *p) {
                    *p = v;
                    offsets.push_back(p - origin);
                },
                &d);
            if (d.right >= d.left) {
                e->rel = PLrect{d.left - a.x, d.top - a.y, d.right - a.x, d.bottom - a.y};
                e->made = true;
            }
        }
    }
    if (plain)
        segment_store<true>(s->pixels, stride, a, b, v, &d);
    if (d.right >= d.left)
        pl_dirty(s, d.left, d.top, d.right + 1, d.bottom + 1);
}

/* One thin segment copied, both ends inside the bounds: its pixels stored
 * and their box noted (nothing when the segment is one point); a run kept
 * from the offsets, any other by the steps. */
__attribute__((noinline)) void segment_copy(PLsurface *s, PLpoint a, PLpoint b, uint32_t v)
{
    const int dx = b.x - a.x, dy = b.y - a.y;
    const size_t stride = (size_t)s->stride;
    SegmentTable &t = segment_table;
    KeptSegment *e = nullptr;
    if (segment_is(t.kept[t.last[0]], dx, dy, stride)) {
        e = &t.kept[t.last[0]];
    } else if (segment_is(t.kept[t.last[1]], dx, dy, stride)) {
        std::swap(t.last[0], t.last[1]);
        e = &t.kept[t.last[0]];
    } else {
        for (int i = 0; i < kSegments; i++)
            if (segment_is(t.kept[i], dx, dy, stride)) {
                t.last[1] = t.last[0];
                t.last[0] = i;
                e = &t.kept[i];
                break;
            }
    }
    if (!e || !e->made) {
        segment_copy_rest(s, a, b, v, e);
        return;
    }
    uint32_t *const origin = s->pixels + (ptrdiff_t)a.y * (ptrdiff_t)stride + a.x;
    const ptrdiff_t *q = e->offsets.data(), *const end = q + e->offsets.size();
    for (; q + 4 <= end; q += 4) {
        origin[q[0]] = v;
        origin[q[1]] = v;
        origin[q[2]] = v;
        origin[q[3]] = v;
    }
    for (; q < end; q++)
        origin[*q] = v;
    pl_dirty(s, a.x + e->rel.left, a.y + e->rel.top, a.x + e->rel.right + 1, a.y + e->rel.bottom + 1);
}

template <bool Box>
void path_store(uint32_t *pixels, size_t stride, const PLpoint *pts, int n, bool closed, uint32_t v, PLrect *box)
{
    const int segs = closed ? n : n - 1;
    for (int i = 0; i < segs; i++)
        segment_store<Box>(pixels, stride, pts[i], pts[i + 1 == n ? 0 : i + 1], v, box);
}

bool pen_thin(const PLpen *p)
{
    return !p->d.geometric || p->d.width <= 1;
}

bool pen_styled(const PLpen *p)
{
    return p->d.style >= PL_PS_DASH && p->d.style <= PL_PS_DASHDOTDOT ? true : p->d.style == PL_PS_USERSTYLE;
}

/* Thin path into the mask: 2 on, 3 on gaps in opaque mode. */
void thin_path_mask(const PLdc *dc, Mask &mk, const PLpoint *pts, int n, bool closed, Dasher &dash)
{
    bool opaque = dc->bk_mode == PL_OPAQUE;
    auto plot = [&](int x, int y) {
        if (dash.on())
            mk.set(x, y, 2);
        else if (opaque)
            mk.set(x, y, 3);
        dash.step(1);
    };
    for (int i = 0; i + 1 < n; i++)
        bresenham(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, plot);
    if (closed && n > 1)
        bresenham(pts[n - 1].x, pts[n - 1].y, pts[0].x, pts[0].y, plot);
}

/* The crossings of row centres with the edges, pairs (x, direction) sorted
 * by x, turned into the runs [from, to) of the pixels that lie inside,
 * clipped to [lo, hi); emit(from, to) takes each run. The runs of a row
 * never overlap. */
template <class F>
void row_crossings(std::vector<std::pair<double, int>> &cross, bool winding, int lo, int hi, F &&emit)
{
    if (cross.size() < 2)
        return;
    if (cross.size() == 2) {
        if (cross[1].first < cross[0].first)
            std::swap(cross[0], cross[1]);
    } else {
        std::sort(cross.begin(), cross.end(),
                  [](const std::pair<double, int> &a, const std::pair<double, int> &b) { return a.first < b.first; });
    }
    int wind = 0;
    for (size_t k = 0; k + 1 < cross.size(); k++) {
        wind += cross[k].second;
        bool inside = winding ? wind != 0 : (k % 2 == 0);
        if (!inside)
            continue;
        int xa = (int)std::ceil(cross[k].first - 0.5);
        int xb = (int)std::ceil(cross[k + 1].first - 0.5);
        int from = std::max(xa, lo), to = std::min(xb, hi);
        if (to > from)
            emit(from, to);
    }
}

/* The runs of poly_rows, every edge tried on every row. */
template <class F>
void poly_rows_direct(const PLrect &r, const double *xs, const double *ys, int n, bool winding, F &&emit)
{
    /* Kept from call to call: the rows' crossings allocate nothing once
     * grown. */
    thread_local std::vector<std::pair<double, int>> cross;
    for (int y = r.top; y < r.bottom; y++) {
        double sy = y + 0.5;
        cross.clear();
        for (int i = 0; i < n; i++) {
            int j = (i + 1) % n;
            double y0 = ys[i], y1 = ys[j];
            if (y0 == y1)
                continue;
            bool up = y0 < y1;
            double lo = up ? y0 : y1, hi = up ? y1 : y0;
            if (sy < lo || sy >= hi)
                continue;
            double x = xs[i] + (sy - y0) * (xs[j] - xs[i]) / (y1 - y0);
            cross.emplace_back(x, up ? 1 : -1);
        }
        row_crossings(cross, winding, r.left, r.right, [&](int a, int b) { emit(y, a, b); });
    }
}

/* The runs of pixels of rows r.top..r.bottom and columns r.left..r.right
 * whose centres lie inside the polygon (even-odd or nonzero): emit(y, x0,
 * x1) takes each, row by row from the top. */
template <class F>
void poly_rows(const PLrect &r, const double *xs, const double *ys, int n, bool winding, F &&emit)
{
    if (n < 3)
        return;
    /* The edges that are not level, by their lowest y: a row meets the
     * edges with lo <= centre < hi, and as the rows go down, edges join
     * when the centre reaches lo and leave for good once it reaches hi. */
    struct Edge {
        double lo, hi, x0, y0, dx, dy;
        int dir;
    };
    /* Kept from call to call, as the crossings of the direct walk. */
    thread_local std::vector<Edge> edges;
    thread_local std::vector<const Edge *> active;
    thread_local std::vector<std::pair<double, int>> cross;
    edges.clear();
    active.clear();
    edges.reserve((size_t)n);
    for (int i = 0; i < n; i++) {
        int j = (i + 1) % n;
        double y0 = ys[i], y1 = ys[j];
        if (y0 == y1)
            continue;
        if (std::isnan(y0) || std::isnan(y1)) {
            /* Such an edge meets every row; keep the direct walk for it. */
            poly_rows_direct(r, xs, ys, n, winding, emit);
            return;
        }
        bool up = y0 < y1;
        edges.push_back(Edge{up ? y0 : y1, up ? y1 : y0, xs[i], y0, xs[j] - xs[i], y1 - y0, up ? 1 : -1});
    }
    std::sort(edges.begin(), edges.end(), [](const Edge &a, const Edge &b) { return a.lo < b.lo; });
    size_t next = 0;
    for (int y = r.top; y < r.bottom; y++) {
        double sy = y + 0.5;
        cross.clear();
        while (next < edges.size() && edges[next].lo <= sy)
            active.push_back(&edges[next++]);
        size_t kept = 0;
        for (size_t a = 0; a < active.size(); a++) {
            const Edge &e = *active[a];
            if (sy >= e.hi)
                continue;
            active[kept++] = &e;
        }
        active.resize(kept);
        if (next == edges.size() && active.empty())
            break;
        if (kept == 2) {
            /* The common row of a convex shape: one run between its two
             * crossings, whatever the rule. */
            const Edge &e0 = *active[0], &e1 = *active[1];
            double x0 = e0.x0 + (sy - e0.y0) * e0.dx / e0.dy, x1 = e1.x0 + (sy - e1.y0) * e1.dx / e1.dy;
            if (x1 < x0)
                std::swap(x0, x1);
            int from = std::max((int)std::ceil(x0 - 0.5), r.left), to = std::min((int)std::ceil(x1 - 0.5), r.right);
            if (to > from)
                emit(y, from, to);
            continue;
        }
        for (size_t a = 0; a < kept; a++) {
            const Edge &e = *active[a];
            cross.emplace_back(e.x0 + (sy - e.y0) * e.dx / e.dy, e.dir);
        }
        row_crossings(cross, winding, r.left, r.right, [&](int a, int b) { emit(y, a, b); });
    }
}

bool reference_paths = false;

/* ceil(v) as an int, as (int)std::ceil(v) gives it, without the library
 * call for the values rows meet. */
inline int ceil_int(double v)
{
    if (v > -1e9 && v < 1e9) {
        int i = (int)v;
        return i + (i < v ? 1 : 0);
    }
    return (int)std::ceil(v);
}

/* The runs of poly_rows for a polygon whose corners, from the topmost,
 * go down (or stay level) to the bottommost and then up (or level) back
 * to the start: every row centre between its top and bottom meets exactly
 * one edge of each of the two chains, as the edge walk would find them,
 * so the two crossings are followed down the chains with no edge list and
 * no sort. The crossings, runs and their order are those of poly_rows.
 * False, with nothing emitted, for any other polygon or for corners that
 * are not finite. */
template <class F>
bool two_chain_rows(const PLrect &r, const double *xs, const double *ys, int n, F &&emit, PLrect *box = nullptr)
{
    if (n < 3)
        return false;
    int top = 0;
    for (int i = 0; i < n; i++) {
        if (!std::isfinite(xs[i]) || !std::isfinite(ys[i]))
            return false;
        if (ys[i] < ys[top])
            top = i;
    }
    /* From the top, corners going down, then going up, back to the top. */
    bool rising = false;
    int bottom = top;
    for (int k = 0, i = top; k < n; k++) {
        int j = i + 1 == n ? 0 : i + 1;
        if (!rising) {
            if (ys[j] < ys[i]) {
                rising = true;
                bottom = i;
            }
        } else if (ys[j] > ys[i]) {
            return false;
        }
        i = j;
    }
    if (!rising) {
        /* All corners on one level: no row meets an edge. */
        if (box)
            *box = PLrect{0, 0, 0, 0};
        return true;
    }
    const double ymin = ys[top], ymax = ys[bottom];
    int a = top;               /* left chain: edge (a, a + 1), going down */
    int b = top == 0 ? n - 1 : top - 1; /* right chain: edge (b, b + 1), going up */
    int a1 = a + 1 == n ? 0 : a + 1, b1 = b + 1 == n ? 0 : b + 1;
    /* The edge of each chain in use and the row centre at which it ends
     * (its lower corner); a chain looks for its next edge only once the
     * centre reaches that. Below every centre until an edge is found. */
    double a_end = -HUGE_VAL, b_end = -HUGE_VAL;
    double ax = 0, ay = 0, adx = 0, ady = 1, bx = 0, by = 0, bdx = 0, bdy = 1;
    /* The box of the runs emitted, kept apart from the emitter, whose
     * stores could otherwise be taken to change it. */
    int left = r.right, right = r.left, first = r.bottom, last = r.top - 1;
    const double lo = r.left - 1.0, hi = r.right + 1.0;
    /* Rows above the top corner are passed over without a look. */
    int y = r.top;
    if (ymin > r.top && ymin < r.bottom)
        y = std::max(r.top, ceil_int(ymin - 0.5) - 1);
    for (; y < r.bottom; y++) {
        double sy = y + 0.5;
        if (sy < ymin)
            continue;
        if (sy >= ymax)
            break;
        /* The edge of each chain with lo <= sy < hi; level edges have none. */
        if (!(sy < a_end)) {
            for (int guard = 0; guard < n && !(ys[a1] > sy && ys[a] != ys[a1]); guard++) {
                a = a1;
                a1 = a + 1 == n ? 0 : a + 1;
            }
            ax = xs[a];
            ay = ys[a];
            adx = xs[a1] - xs[a];
            ady = ys[a1] - ys[a];
            a_end = ys[a1] > sy && ys[a] != ys[a1] ? ys[a1] : -HUGE_VAL;
        }
        if (!(sy < b_end)) {
            for (int guard = 0; guard < n && !(ys[b] > sy && ys[b] != ys[b1]); guard++) {
                b1 = b;
                b = b == 0 ? n - 1 : b - 1;
            }
            bx = xs[b];
            by = ys[b];
            bdx = xs[b1] - xs[b];
            bdy = ys[b1] - ys[b];
            b_end = ys[b] > sy && ys[b] != ys[b1] ? ys[b] : -HUGE_VAL;
        }
        double x0 = ax + (sy - ay) * adx / ady;
        double x1 = bx + (sy - by) * bdx / bdy;
        if (x1 < x0)
            std::swap(x0, x1);
        /* The crossings held within a pixel of the columns: the runs
         * clipped to them are the same, and the conversions need no range
         * test. */
        const double c0 = std::min(std::max(x0 - 0.5, lo), hi), c1 = std::min(std::max(x1 - 0.5, lo), hi);
        int i0 = (int)c0, i1 = (int)c1;
        int from = std::max(i0 + (i0 < c0 ? 1 : 0), r.left), to = std::min(i1 + (i1 < c1 ? 1 : 0), r.right);
        if (to > from) {
            emit(y, from, to);
            left = std::min(left, from);
            right = std::max(right, to);
            first = std::min(first, y);
            last = y;
        }
    }
    if (box)
        *box = last >= first ? PLrect{left, first, right, last + 1} : PLrect{0, 0, 0, 0};
    return true;
}

/* Pixels whose centres lie inside the polygon (even-odd or nonzero) get v. */
void fill_poly_mask(Mask &mk, const double *xs, const double *ys, int n, bool winding, uint8_t v)
{
    auto put = [&](int y, int from, int to) {
        memset(&mk.m[(size_t)(y - mk.r.top) * mk.w + (from - mk.r.left)], v, (size_t)(to - from));
    };
    if (reference_paths || !two_chain_rows(mk.r, xs, ys, n, put))
        poly_rows(mk.r, xs, ys, n, winding, put);
}

/* The part of box inside the context's bounds; false when empty (the
 * rectangle a mask of the box would cover). */
bool clip_box(const PLdc *dc, PLrect box, PLrect &r)
{
    PLrect b;
    if (!pl_dc_bounds(dc, &b))
        return false;
    r.left = std::max(box.left, b.left);
    r.top = std::max(box.top, b.top);
    r.right = std::min(box.right, b.right);
    r.bottom = std::min(box.bottom, b.bottom);
    return r.right > r.left && r.bottom > r.top;
}

/* n pixels from d take v, in stores of four pixels that may overlap (the
 * value is the same): runs of 4 to 16 pixels take two or four stores and
 * no loop, longer ones sixteen pixels a turn and the last sixteen
 * overlapping the turns before. */
__attribute__((always_inline)) inline void store_run(uint32_t *d, int n, uint32_t v)
{
    typedef uint32_t Four __attribute__((vector_size(16)));
    if (n < 4) {
        if (n > 0) {
            d[0] = v;
            d[n - 1] = v;
            if (n == 3)
                d[1] = v;
        }
        return;
    }
    const Four w = Four{} + v;
    if (n <= 8) {
        memcpy(d, &w, sizeof w);
        memcpy(d + n - 4, &w, sizeof w);
        return;
    }
    if (n <= 16) {
        memcpy(d, &w, sizeof w);
        memcpy(d + 4, &w, sizeof w);
        memcpy(d + n - 8, &w, sizeof w);
        memcpy(d + n - 4, &w, sizeof w);
        return;
    }
    uint32_t *const end = d + n - 16;
    for (; d < end; d += 16) {
        memcpy(d, &w, sizeof w);
        memcpy(d + 4, &w, sizeof w);
        memcpy(d + 8, &w, sizeof w);
        memcpy(d + 12, &w, sizeof w);
    }
    memcpy(end, &w, sizeof w);
    memcpy(end + 4, &w, sizeof w);
    memcpy(end + 8, &w, sizeof w);
    memcpy(end + 12, &w, sizeof w);
}

/* The rows of rows_store: Q stores of four pixels a row, at 0, 4, ...,
 * 4 (Q - 2) and n - 4 (n is 4 (Q - 1) + 1 .. 4 Q). */
template <int Q>
__attribute__((always_inline)) inline void store_rows_q(uint32_t *row, size_t stride, int rows, int n, uint32_t v)
{
    typedef uint32_t Four __attribute__((vector_size(16)));
    const Four w = Four{} + v;
    const int last = n - 4;
    for (int y = 0; y < rows; y++, row += stride) {
        for (int k = 0; k + 1 < Q; k++)
            memcpy(row + 4 * k, &w, sizeof w);
        memcpy(row + last, &w, sizeof w);
    }
}

/* Whether the processor has stores of 32 bytes (AVX); asked once, before
 * any drawing. */
bool processor_wide_stores()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
#else
    return false;
#endif
}

} // namespace

bool pl_wide_stores = processor_wide_stores();

void pl_set_wide_stores(int on)
{
    pl_wide_stores = on != 0 && processor_wide_stores();
}

#if defined(__x86_64__) || defined(__i386__)
/* Rows of stores of eight pixels, at 0, 8, ..., 8 (Q - 2) and n - 8 (n is
 * 8 (Q - 1) + 1 .. 8 Q): the rows of pl_store_rows_wide. */
template <int Q>
__attribute__((target("avx"), always_inline)) inline void store_rows_eights(uint32_t *row, size_t stride, int rows,
                                                                           int n, uint32_t v)
{
    typedef uint32_t Eight __attribute__((vector_size(32)));
    const Eight w = Eight{} + v;
    const int last = n - 8;
    auto one = [&w, last](uint32_t *r) __attribute__((always_inline)) {
        for (int k = 0; k + 1 < Q; k++)
            memcpy(r + 8 * k, &w, sizeof w);
        memcpy(r + last, &w, sizeof w);
    };
    /* Two rows a turn, the last one alone when the count is odd. */
    uint32_t *const pairs_end = row + (size_t)(rows & ~1) * stride;
    for (; row != pairs_end; row += 2 * stride) {
        one(row);
        one(row + stride);
    }
    if (rows & 1)
        one(row);
}

__attribute__((target("avx"))) void pl_store_rows_wide(uint32_t *row, size_t stride, int rows, int n, uint32_t v)
{
    switch ((n + 7) / 8) {
    case 1: store_rows_eights<1>(row, stride, rows, n, v); return;
    case 2: store_rows_eights<2>(row, stride, rows, n, v); return;
    case 3: store_rows_eights<3>(row, stride, rows, n, v); return;
    case 4: store_rows_eights<4>(row, stride, rows, n, v); return;
    default: break;
    }
    typedef uint32_t Eight __attribute__((vector_size(32)));
    const Eight w = Eight{} + v;
    for (int y = 0; y < rows; y++, row += stride) {
        uint32_t *d = row, *const last = row + n - 8;
        for (; d < last; d += 8)
            memcpy(d, &w, sizeof w);
        memcpy(last, &w, sizeof w);
    }
}
#else
void pl_store_rows_wide(uint32_t *row, size_t stride, int rows, int n, uint32_t v)
{
    for (int y = 0; y < rows; y++, row += stride)
        for (int x = 0; x < n; x++)
            row[x] = v;
}
#endif

namespace {

/* `rows` rows `stride` pixels apart, n pixels from row each, take v: what
 * store_run gives row by row, with the choice of stores made once for all
 * the rows (they are all the same length). Rows of eight pixels or more
 * take stores of eight where the processor has them. */
inline void store_rows(uint32_t *row, size_t stride, int rows, int n, uint32_t v)
{
    if (rows <= 0 || n <= 0)
        return;
    if (n >= 8 && pl_wide_stores) {
        pl_store_rows_wide(row, stride, rows, n, v);
        return;
    }
    switch ((n + 3) / 4) {
    case 1:
        if (n == 4) {
            store_rows_q<1>(row, stride, rows, n, v);
            return;
        }
        for (int y = 0; y < rows; y++, row += stride) {
            row[0] = v;
            row[n - 1] = v;
            row[n / 2] = v;
        }
        return;
    case 2: store_rows_q<2>(row, stride, rows, n, v); return;
    case 3: store_rows_q<3>(row, stride, rows, n, v); return;
    case 4: store_rows_q<4>(row, stride, rows, n, v); return;
    case 5: store_rows_q<5>(row, stride, rows, n, v); return;
    case 6: store_rows_q<6>(row, stride, rows, n, v); return;
    case 7: store_rows_q<7>(row, stride, rows, n, v); return;
    case 8: store_rows_q<8>(row, stride, rows, n, v); return;
    }
    for (int y = 0; y < rows; y++, row += stride)
        store_run(row, n, v);
}

/* A polygon filled with one ink and no outline, its runs written straight
 * into the surface: the pixels and the change note are those of a mask of
 * the clipped box put through apply, without the mask. */
void fill_poly_direct(PLdc *dc, const PLrect &r, const double *xs, const double *ys, int n, bool winding,
                      const PLink &ink, int rop2)
{
    if (rop2 == PL_R2_NOP || ink.kind == 0)
        return;
    PLrect drawn{r.right, r.bottom, r.left, r.top};
    PLsurface *s = dc->surface;
    /* A solid ink copied into a colour surface is its 24 colour bits
     * stored, as pl_span_pixels would store them, without its per-run
     * set-up. */
    const bool store = ink.kind == 1 && rop2 == PL_R2_COPYPEN && s->bits != 1;
    const uint32_t v = ink.pixel & 0xFFFFFFu;
    auto run = [&](int y, int from, int to) {
        if (store)
            store_run(s->pixels + (size_t)y * s->stride + from, to - from, v);
        else
            pl_span_pixels(s, y, from, to, ink, rop2);
        drawn.left = std::min(drawn.left, from);
        drawn.right = std::max(drawn.right, to);
        drawn.top = std::min(drawn.top, y);
        drawn.bottom = y + 1;
    };
    /* A rectangle along the axes (a text's background, say) has the same
     * two crossings, its left and right sides, on every row it covers:
     * the rows test their centres against its top and bottom as the edge
     * walk would, without the walk. */
    if (!reference_paths && n == 4 && std::isfinite(xs[0]) && std::isfinite(xs[1]) && std::isfinite(xs[2]) && std::isfinite(xs[3]) &&
        std::isfinite(ys[0]) && std::isfinite(ys[1]) && std::isfinite(ys[2]) && std::isfinite(ys[3]) &&
        ((ys[0] == ys[1] && xs[1] == xs[2] && ys[2] == ys[3] && xs[3] == xs[0]) ||
         (xs[0] == xs[1] && ys[1] == ys[2] && xs[2] == xs[3] && ys[3] == ys[0]))) {
        const double x0 = std::min(std::min(xs[0], xs[1]), std::min(xs[2], xs[3]));
        const double x1 = std::max(std::max(xs[0], xs[1]), std::max(xs[2], xs[3]));
        const double y0 = std::min(std::min(ys[0], ys[1]), std::min(ys[2], ys[3]));
        const double y1 = std::max(std::max(ys[0], ys[1]), std::max(ys[2], ys[3]));
        const int from = std::max(ceil_int(x0 - 0.5), r.left), to = std::min(ceil_int(x1 - 0.5), r.right);
        if (to > from) {
            /* Every row the same run: the change note is the run's columns
             * over the first and last rows drawn. */
            int first = r.bottom, last = r.top - 1;
            uint32_t *const pixels = s->pixels;
            const size_t stride = (size_t)s->stride;
            /* The rows whose centres lie in [y0, y1), from a row just
             * above the first one (rows above are not looked at). */
            int y = r.top;
            if (y0 > r.top && y0 < r.bottom)
                y = std::max(r.top, ceil_int(y0 - 0.5) - 1);
            for (; y < r.bottom; y++) {
                double sy = y + 0.5;
                if (!(sy < y1))
                    break;
                if (!(sy >= y0))
                    continue;
                if (store)
                    store_run(pixels + (size_t)y * stride + from, to - from, v);
                else
                    pl_span_pixels(s, y, from, to, ink, rop2);
                first = std::min(first, y);
                last = y;
            }
            if (last >= first)
                drawn = PLrect{from, first, to, last + 1};
        }
    } else if (!reference_paths && store) {
        /* Solid copies along the two chains: the runs stored, their box
         * kept by the walk. */
        uint32_t *const pixels = s->pixels;
        const size_t stride = (size_t)s->stride;
        auto put = [pixels, stride, v](int y, int from, int to) {
            store_run(pixels + (size_t)y * stride + from, to - from, v);
        };
        PLrect box;
        if (two_chain_rows(r, xs, ys, n, put, &box)) {
            if (box.right > box.left)
                drawn = box;
        } else {
            poly_rows(r, xs, ys, n, winding, run);
        }
    } else if (reference_paths || !two_chain_rows(r, xs, ys, n, run)) {
        poly_rows(r, xs, ys, n, winding, run);
    }
    if (drawn.right > drawn.left)
        pl_dirty(s, drawn.left, drawn.top, drawn.right, drawn.bottom);
}

void fill_disc_mask(Mask &mk, double cx, double cy, double rad, uint8_t v)
{
    int y0 = (int)std::floor(cy - rad), y1 = (int)std::ceil(cy + rad);
    int x0 = (int)std::floor(cx - rad), x1 = (int)std::ceil(cx + rad);
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            if (dx * dx + dy * dy <= rad * rad)
                mk.set(x, y, v);
        }
}

/* One wide piece of a path (centre line through pixel centres). */
void wide_piece_mask(Mask &mk, const std::vector<double> &px, const std::vector<double> &py, double width, int cap,
                     uint8_t v)
{
    size_t n = px.size();
    double hw = width / 2;
    for (size_t i = 0; i + 1 < n; i++) {
        double dx = px[i + 1] - px[i], dy = py[i + 1] - py[i];
        double len = std::sqrt(dx * dx + dy * dy);
        if (len <= 0)
            continue;
        double ux = dx / len, uy = dy / len;
        double ax = px[i], ay = py[i], bx = px[i + 1], by = py[i + 1];
        if (cap == PL_CAP_SQUARE) {
            if (i == 0) { ax -= ux * hw; ay -= uy * hw; }
            if (i + 2 == n) { bx += ux * hw; by += uy * hw; }
        }
        double nx = -uy * hw, ny = ux * hw;
        double qx[4] = {ax + nx, bx + nx, bx - nx, ax - nx};
        double qy[4] = {ay + ny, by + ny, by - ny, ay - ny};
        fill_poly_mask(mk, qx, qy, 4, true, v);
    }
    for (size_t i = 1; i + 1 < n; i++)
        fill_disc_mask(mk, px[i], py[i], hw, v);
    if (cap == PL_CAP_ROUND && n >= 2) {
        fill_disc_mask(mk, px[0], py[0], hw, v);
        fill_disc_mask(mk, px[n - 1], py[n - 1], hw, v);
    }
}

/* Wide path: cut into dashes along its length, each dash stroked with the
 * pen's cap; gaps in opaque mode get 3. */
void wide_path_mask(const PLdc *dc, Mask &mk, const PLpoint *pts, int n, bool closed, const PLpen *pen)
{
    std::vector<double> vx, vy;
    for (int i = 0; i < n; i++) {
        vx.push_back(pts[i].x + 0.5);
        vy.push_back(pts[i].y + 0.5);
    }
    if (closed && n > 1) {
        vx.push_back(vx[0]);
        vy.push_back(vy[0]);
    }
    Dasher dash(pen->d);
    double width = pen->d.width;
    if (!dash.active) {
        int cap = closed ? PL_CAP_FLAT : pen->d.cap;
        wide_piece_mask(mk, vx, vy, width, cap, 2);
        if (closed && vx.size() > 2)
            fill_disc_mask(mk, vx[0], vy[0], width / 2, 2);
        return;
    }
    bool opaque = dc->bk_mode == PL_OPAQUE;
    std::vector<double> cx, cy;
    bool on = dash.on();
    cx.push_back(vx[0]);
    cy.push_back(vy[0]);
    auto flush = [&](bool was_on) {
        if (cx.size() >= 2 && (was_on || opaque))
            wide_piece_mask(mk, cx, cy, width, pen->d.cap, was_on ? 2 : 3);
    };
    for (size_t i = 0; i + 1 < vx.size(); i++) {
        double ax = vx[i], ay = vy[i];
        double dx = vx[i + 1] - ax, dy = vy[i + 1] - ay;
        double len = std::sqrt(dx * dx + dy * dy), pos = 0;
        while (len - pos > 1e-9) {
            double take = std::min(dash.left, len - pos);
            pos += take;
            cx.push_back(ax + dx * pos / len);
            cy.push_back(ay + dy * pos / len);
            dash.step(take);
            if (dash.on() != on) {
                flush(on);
                on = dash.on();
                double lx = cx.back(), ly = cy.back();
                cx.assign(1, lx);
                cy.assign(1, ly);
            }
        }
    }
    flush(on);
}

/* Pen path into the mask. */
void path_mask(const PLdc *dc, Mask &mk, const PLpoint *pts, int n, bool closed)
{
    const PLpen *pen = dc->pen;
    if (!pen || pen->d.style == PL_PS_NULL)
        return;
    if (pen_thin(pen)) {
        Dasher dash(pen->d);
        thin_path_mask(dc, mk, pts, n, closed, dash);
    } else {
        wide_path_mask(dc, mk, pts, n, closed, pen);
    }
}

void pen_inks(const PLdc *dc, PLink inks[4], const PLbrush *brush)
{
    inks[0] = PLink{};
    inks[1] = pl_brush_ink(dc, brush);
    inks[2] = dc->pen ? pl_solid_ink(pl_resolve(dc, dc->pen->d.color)) : PLink{};
    inks[3] = pl_solid_ink(pl_resolve(dc, dc->bk_color));
}

PLrect points_box(const PLpoint *pts, int n, int grow)
{
    PLrect r{pts[0].x, pts[0].y, pts[0].x + 1, pts[0].y + 1};
    for (int i = 1; i < n; i++) {
        r.left = std::min(r.left, pts[i].x);
        r.top = std::min(r.top, pts[i].y);
        r.right = std::max(r.right, pts[i].x + 1);
        r.bottom = std::max(r.bottom, pts[i].y + 1);
    }
    r.left -= grow;
    r.top -= grow;
    r.right += grow;
    r.bottom += grow;
    return r;
}

int pen_grow(const PLdc *dc)
{
    return (dc->pen && !pen_thin(dc->pen)) ? dc->pen->d.width / 2 + 2 : 1;
}

/* Thin solid polyline straight into the surface. `corners`, when given,
 * is points_box(pts, n, 0) worked out by the caller. */
void thin_solid_direct(PLdc *dc, const PLpoint *pts, int n, bool closed, const PLrect *corners = nullptr)
{
    PLrect b;
    if (!pl_dc_bounds(dc, &b))
        return;
    const uint32_t pen_pixel = pl_resolve(dc, dc->pen->d.color);
    PLropk k;
    if (dc->rop2 == PL_R2_COPYPEN) {
        /* Copying the pen: its 24 colour bits, the target not read. */
        k = PLropk{};
        k.x[0] = k.x[1] = pen_pixel & 0xFFFFFFu;
    } else {
        k = pl_rop_ready(pl_rop3_of_rop2(dc->rop2), 1, pen_pixel);
    }
    PLsurface *s = dc->surface;
    bool mono = s->bits == 1;
    if (closed && n > 1 && !mono && !(k.reads & PL_READ_D)) {
        /* A closed path inside the bounds: every corner starts a segment
         * (a corner repeated starts the one after), so unless all corners
         * are one point the pixels drawn span the corners' box exactly,
         * and none needs the bounds test. */
        PLrect box = corners ? *corners : points_box(pts, n, 0);
        box.right--;
        box.bottom--;
        if (box.left >= b.left && box.top >= b.top && box.right < b.right && box.bottom < b.bottom &&
            (box.right > box.left || box.bottom > box.top)) {
            const uint32_t v = k.x[0];
            /* The pixels and the row length held apart from the surface,
             * which the stores could otherwise be taken to change. */
            uint32_t *const pixels = s->pixels;
            const size_t stride = (size_t)s->stride;
            if (reference_paths) {
                auto put = [pixels, stride, v](int x, int y) { pixels[(size_t)y * stride + x] = v; };
                for (int i = 0; i + 1 < n; i++)
                    bresenham(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, put);
                bresenham(pts[n - 1].x, pts[n - 1].y, pts[0].x, pts[0].y, put);
            } else {
                path_store<false>(pixels, stride, pts, n, true, v, nullptr);
            }
            pl_dirty(s, box.left, box.top, box.right + 1, box.bottom + 1);
            return;
        }
    }
    if (!closed && n > 1 && !mono && !(k.reads & PL_READ_D) && !reference_paths) {
        /* An open path whose corners all lie inside the bounds: so do its
         * pixels, which need no bounds test. */
        bool inside = true;
        for (int i = 0; i < n; i++) {
            const PLpoint q = pts[i];
            inside &= q.x >= b.left && q.x < b.right && q.y >= b.top && q.y < b.bottom;
        }
        if (inside) {
            PLrect d{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
            path_store<true>(s->pixels, (size_t)s->stride, pts, n, false, k.x[0], &d);
            /* Nothing when every segment is one point. */
            if (d.right >= d.left)
                pl_dirty(s, d.left, d.top, d.right + 1, d.bottom + 1);
            return;
        }
    }
    /* The pixels drawn are gathered into one dirty rectangle. */
    PLrect drawn{b.right, b.bottom, b.left, b.top};
    auto plot = [&](int x, int y) {
        if (x < b.left || x >= b.right || y < b.top || y >= b.bottom)
            return;
        uint32_t &d = s->pixels[(size_t)y * s->stride + x];
        uint32_t v = (k.reads & PL_READ_D) ? pl_rop_pixel(k, 0, d) : k.x[0];
        d = mono ? (v ? 0xFFFFFF : 0) : v;
        drawn.left = std::min(drawn.left, x);
        drawn.top = std::min(drawn.top, y);
        drawn.right = std::max(drawn.right, x + 1);
        drawn.bottom = std::max(drawn.bottom, y + 1);
    };
    for (int i = 0; i + 1 < n; i++)
        bresenham(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, plot);
    if (closed && n > 1)
        bresenham(pts[n - 1].x, pts[n - 1].y, pts[0].x, pts[0].y, plot);
    pl_dirty(s, drawn.left, drawn.top, drawn.right, drawn.bottom);
}

int polyline(PLdc *dc, const PLpoint *pts, int n)
{
    if (!dc || !dc->surface || !pts || n < 2)
        return 0;
    const PLpen *pen = dc->pen;
    if (!pen || pen->d.style == PL_PS_NULL || dc->rop2 == PL_R2_NOP)
        return 1;
    if (pen_thin(pen) && !pen_styled(pen)) {
        if (n == 2 && dc->rop2 == PL_R2_COPYPEN && dc->surface->bits != 1 && !reference_paths) {
            /* One segment copied, both ends inside the bounds: what
             * thin_solid_direct stores and notes for it, without the set-up
             * of the other raster operations and paths. */
            PLrect b;
            if (!pl_dc_bounds(dc, &b))
                return 1;
            const PLpoint p0 = pts[0], p1 = pts[1];
            if (p0.x >= b.left && p0.x < b.right && p0.y >= b.top && p0.y < b.bottom && p1.x >= b.left &&
                p1.x < b.right && p1.y >= b.top && p1.y < b.bottom) {
                PLsurface *s = dc->surface;
                const uint32_t v = pl_resolve(dc, pen->d.color) & 0xFFFFFFu;
                segment_copy(s, p0, p1, v);
                return 1;
            }
        }
        thin_solid_direct(dc, pts, n, false);
        return 1;
    }
    Mask mk;
    if (!mk.init(dc, points_box(pts, n, pen_grow(dc))))
        return 1;
    path_mask(dc, mk, pts, n, false);
    PLink inks[4];
    pen_inks(dc, inks, nullptr);
    apply(dc, mk, inks);
    return 1;
}

/* Ellipse geometry of a box: centre and half axes in corner coordinates. */
struct Ell {
    double cx, cy, ax, ay;
    Ell(int l, int t, int r, int b) : cx((l + r) / 2.0), cy((t + b) / 2.0), ax((r - l) / 2.0), ay((b - t) / 2.0) {}
    /* Pixels [x0, x1) of row y whose centres lie inside the ellipse (with
     * both half axes shrunk by `shrink`); false for an empty row. */
    bool span(int y, double shrink, int &x0, int &x1) const
    {
        double a = ax - shrink, b = ay - shrink;
        if (a <= 0 || b <= 0)
            return false;
        double dy = (y + 0.5 - cy) / b;
        if (dy * dy > 1.0)
            return false;
        double half = a * std::sqrt(1.0 - dy * dy);
        x0 = (int)std::ceil(cx - half - 0.5);
        x1 = (int)std::floor(cx + half - 0.5) + 1;
        return x1 > x0;
    }
    /* Outline pixels of row y: [x0, x1) less the inner run [i0, i1). */
    void ring(int y, int penw, int x0, int x1, int &i0, int &i1) const
    {
        i0 = x1;
        i1 = x1;
        if (penw > 1) {
            int a, b;
            if (span(y, penw, a, b)) {
                i0 = a;
                i1 = b;
            }
            return;
        }
        /* Thin: a pixel is on the outline when a 4-neighbour is outside. */
        int u0 = 0, u1 = 0, d0 = 0, d1 = 0;
        bool up = span(y - 1, 0, u0, u1), dn = span(y + 1, 0, d0, d1);
        if (!up || !dn)
            return;
        i0 = std::max({x0 + 1, u0, d0});
        i1 = std::min({x1 - 1, u1, d1});
        if (i1 < i0)
            i0 = i1 = x1;
    }
    double angle(double x, double y) const { return std::atan2(-(y - cy), x - cx); }
    /* The pixel where the ray of angle a leaves the ellipse. */
    PLpoint ray_end(double a, const PLrect &box) const
    {
        double c = std::cos(a), s = std::sin(a);
        double t = 1.0 / std::sqrt((c / ax) * (c / ax) + (s / ay) * (s / ay));
        int x = (int)std::floor(cx + t * c - 1e-9 * (c > 0 ? 1 : -1));
        int y = (int)std::floor(cy - t * s + 1e-9 * (s > 0 ? 1 : -1));
        x = std::clamp(x, box.left, box.right - 1);
        y = std::clamp(y, box.top, box.bottom - 1);
        return PLpoint{x, y};
    }
};

struct Sweep {
    double start, span;
    bool in(double a) const
    {
        double d = std::fmod(a - start, 2 * M_PI);
        if (d < 0)
            d += 2 * M_PI;
        return d <= span + 1e-12;
    }
};

Sweep make_sweep(const PLdc *dc, const Ell &e, int xs, int ys, int xe, int ye)
{
    double a0 = e.angle(xs, ys), a1 = e.angle(xe, ye);
    if (dc->arc_dir == PL_AD_CLOCKWISE)
        std::swap(a0, a1);
    double span = std::fmod(a1 - a0, 2 * M_PI);
    if (span < 0)
        span += 2 * M_PI;
    if (span < 1e-12)
        span = 2 * M_PI;
    return Sweep{a0, span};
}

void normalise(int &l, int &t, int &r, int &b)
{
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
}

enum { ARC, PIE, CHORD, ELLIPSE };

int curved(PLdc *dc, int what, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    if (!dc || !dc->surface)
        return 0;
    normalise(l, t, r, b);
    if (r - l < 1 || b - t < 1)
        return 1;
    Ell e(l, t, r, b);
    PLrect box{l, t, r, b};
    Mask mk;
    if (!mk.init(dc, box))
        return 1;
    const PLpen *pen = dc->pen;
    bool has_pen = pen && pen->d.style != PL_PS_NULL;
    int penw = (has_pen && !pen_thin(pen)) ? pen->d.width : 1;
    Sweep sw{0, 2 * M_PI};
    if (what != ELLIPSE)
        sw = make_sweep(dc, e, xs, ys, xe, ye);
    bool full = sw.span >= 2 * M_PI - 1e-12;
    double a_end = sw.start + sw.span;
    PLpoint ps = e.ray_end(sw.start, box), pe = e.ray_end(a_end, box);
    /* Chord side: the arc's middle decides which side of the chord is in. */
    double mx = e.cx + e.ax * std::cos(sw.start + sw.span / 2), my = e.cy - e.ay * std::sin(sw.start + sw.span / 2);
    double csx = ps.x + 0.5, csy = ps.y + 0.5, cex = pe.x + 0.5, cey = pe.y + 0.5;
    auto side = [&](double x, double y) { return (cex - csx) * (y - csy) - (cey - csy) * (x - csx); };
    double mid_side = side(mx, my);
    bool fills = what != ARC;
    for (int y = mk.r.top; y < mk.r.bottom; y++) {
        int x0, x1, i0, i1;
        if (!e.span(y, 0, x0, x1))
            continue;
        e.ring(y, penw, x0, x1, i0, i1);
        if (full && what != CHORD) {
            /* The outline left of i0 and from i1 on, the inside between. */
            uint8_t edge_v = has_pen ? 2 : fills ? 1 : 0, in_v = fills ? 1 : 0;
            if (edge_v) {
                mk.fill(y, x0, std::min(i0, x1), edge_v);
                mk.fill(y, std::max({x0, i0, i1}), x1, edge_v);
            }
            if (in_v)
                mk.fill(y, std::max(x0, i0), std::min(x1, i1), in_v);
            continue;
        }
        for (int x = std::max(x0, mk.r.left); x < std::min(x1, mk.r.right); x++) {
            bool edge = x < i0 || x >= i1;
            double a = e.angle(x + 0.5, y + 0.5);
            bool in_sweep = full || sw.in(a);
            bool in_shape;
            if (what == PIE)
                in_shape = in_sweep;
            else if (what == CHORD)
                in_shape = full || (side(x + 0.5, y + 0.5) * mid_side >= 0);
            else
                in_shape = true;
            if (fills && in_shape)
                mk.set(x, y, 1);
            if (has_pen && in_sweep && edge && (what != CHORD || in_shape))
                mk.set(x, y, 2);
        }
    }
    if (has_pen && !full && (what == PIE || what == CHORD)) {
        Dasher dash(pen->d);
        if (what == PIE) {
            PLpoint c{(int)std::floor(e.cx - 0.5 + 1e-9), (int)std::floor(e.cy - 0.5 + 1e-9)};
            c.x = std::clamp(c.x, l, r - 1);
            c.y = std::clamp(c.y, t, b - 1);
            PLpoint legs[3] = {ps, c, pe};
            if (pen_thin(pen)) {
                thin_path_mask(dc, mk, legs, 3, false, dash);
                mk.set(pe.x, pe.y, 2);
            } else {
                wide_path_mask(dc, mk, legs, 3, false, pen);
            }
        } else {
            PLpoint legs[2] = {ps, pe};
            if (pen_thin(pen)) {
                thin_path_mask(dc, mk, legs, 2, false, dash);
                mk.set(pe.x, pe.y, 2);
            } else {
                wide_path_mask(dc, mk, legs, 2, false, pen);
            }
        }
    }
    PLink inks[4];
    pen_inks(dc, inks, fills ? dc->brush : nullptr);
    apply(dc, mk, inks);
    return 1;
}

/* Polygons drawn again and again with the same shape (objects redrawn,
 * erased and moved by whole pixels) have the same fill runs and outline
 * pixels each time, moved with the first corner: with integer corners the
 * crossing of a row centre with an edge lies exactly on a pixel boundary
 * or well away from one (at least 1 / (2 |dy|)), far beyond the rounding
 * of the few operations that work it out while the corners stay within
 * kShapeLimit, so the pixels of a shape do not depend on where it lies.
 * The runs and pixels of a few shapes of the two-chain kind are kept,
 * their corners taken relative to the first one. */
constexpr int kShapeLimit = 1 << 20, kShapeCorners = 128;
/* Only shapes up to this size are kept: the runs of a shape are made
 * whole, whatever the clip leaves of it. */
constexpr int kShapeSize = 512;
struct ShapeRuns {
    bool used = false;
    bool made = false;             /* runs made (the shape was seen before) */
    bool two_chain = false;        /* false: the shape takes the general ways */
    uint64_t hash = 0;
    std::vector<PLpoint> rel;      /* corners less the first */
    std::vector<uint64_t> key;     /* the same, x in the low half of a word and y in the high */
    std::vector<int> fill;         /* runs: (row, from, to) less the first corner */
    PLrect fill_box{};             /* box of the runs, empty when there are none */
    bool outline_made = false;
    std::vector<PLpoint> outline;  /* pixels of the closed thin outline, less the first corner */
    size_t offsets_stride = 0;     /* the row length the offsets were worked out for */
    std::vector<ptrdiff_t> offsets;
    std::vector<int> both;         /* runs of fill and outline together, as `fill` */
    PLrect rel_corners{};          /* the corners' box less the first corner */
    /* The pixels of `both` as stores, offsets from the first corner in
     * rows of offsets_stride pixels: four pixels at each of `both_quads`
     * (a run of four or more takes them four by four, its last four
     * overlapping the ones before; the list is padded to a multiple of four
     * by repeating its last entry) and one at each of `both_singles` (the
     * pixels of shorter runs). Stores that overlap write the same value. */
    std::vector<ptrdiff_t> both_quads, both_singles;
    /* The same runs for stores of eight pixels (pl_wide_stores): eight at
     * each of `wide_eights` (runs of eight or more, eight by eight, the last
     * eight overlapping the ones before; padded to a multiple of four) and
     * four at each of `wide_quads` (runs of four to seven: their first and
     * last four); shorter runs as `both_singles`. */
    std::vector<ptrdiff_t> wide_eights, wide_quads;
};
constexpr int kShapes = 16;
thread_local ShapeRuns shapes[kShapes];
thread_local int shape_next = 0;

/* The key of a shape: its corners less the first, x in the low half of a
 * word and y in the high (worked out in unsigned numbers, so that corners
 * far apart cannot overflow), and their hash. n is 3..kShapeCorners. */
uint64_t shape_key(const PLpoint *pts, int n, uint64_t *key)
{
    const uint32_t ox = (uint32_t)pts[0].x, oy = (uint32_t)pts[0].y;
    uint64_t h = 1469598103934665603ull ^ (uint64_t)n;
    for (int i = 0; i < n; i++) {
        const PLpoint q = pts[i];
        key[i] = (uint64_t)((uint32_t)q.x - ox) | (uint64_t)((uint32_t)q.y - oy) << 32;
        h = (h ^ key[i]) * 1099511628211ull;
    }
    return h;
}

/* The kept shape of the key, or null; changes nothing. */
ShapeRuns *shape_find(uint64_t h, const uint64_t *key, int n)
{
    const size_t bytes = sizeof key[0] * (size_t)n;
    for (ShapeRuns &e : shapes)
        if (e.used && e.hash == h && e.key.size() == (size_t)n && memcmp(e.key.data(), key, bytes) == 0)
            return &e;
    return nullptr;
}

/* The two kept shapes found last, the last first: a shape drawn again and
 * again (erased, then drawn moved, perhaps one pixel other in its moved
 * place) is mostly one of them, which are tried first against the corners
 * themselves, with no key or hash worked out. */
thread_local ShapeRuns *shape_last[2] = {nullptr, nullptr};

/* Whether the corners are those of the kept shape e (its key, from their
 * first corner). */
inline bool shape_matches(const ShapeRuns &e, const PLpoint *pts, int n)
{
    if (!e.used || e.key.size() != (size_t)n)
        return false;
    const uint32_t ox = (uint32_t)pts[0].x, oy = (uint32_t)pts[0].y;
    const uint64_t *const key = e.key.data();
    auto word = [ox, oy](PLpoint q) { return (uint64_t)((uint32_t)q.x - ox) | (uint64_t)((uint32_t)q.y - oy) << 32; };
    /* Shapes of a moving object drawn in turn differ here and there: a
     * corner from the middle is tried first, before all of them. */
    if (key[n / 2] != word(pts[n / 2]))
        return false;
    /* A word of the key lies in memory as a corner less the first does
     * (x in the low half): two corners at a time are taken less the first
     * and compared with two words of the key, the differences gathered and
     * looked at once at the end. */
    static_assert(sizeof(PLpoint) == 2 * sizeof(uint32_t), "a corner is two words of 32 bits");
    typedef uint32_t Four __attribute__((vector_size(16)));
    const Four o{ox, oy, ox, oy};
    Four diff{0, 0, 0, 0};
    int i = 0;
    const bool little = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    for (; little && i + 2 <= n; i += 2) {
        Four q, k;
        memcpy(&q, pts + i, sizeof q);
        memcpy(&k, key + i, sizeof k);
        diff |= (q - o) ^ k;
    }
    uint32_t any = diff[0] | diff[1] | diff[2] | diff[3];
    for (; i < n; i++)
        any |= (uint32_t)(key[i] != word(pts[i]));
    return any == 0;
}

/* Whether the corners' box lies within the limits of kept shapes. */
inline bool shape_fits(const PLrect &corners)
{
    return corners.left >= -kShapeLimit && corners.right <= kShapeLimit && corners.top >= -kShapeLimit &&
           corners.bottom <= kShapeLimit && corners.right - corners.left <= kShapeSize &&
           corners.bottom - corners.top <= kShapeSize;
}

/* The kept runs of the shape of the corners, made the second time it is
 * seen; null the first time and for corners beyond the limits. `key` and
 * `h` are shape_key's, `seen` what shape_find found for them. */
ShapeRuns *shape_runs(const PLpoint *pts, int n, const PLrect &corners, uint64_t h, const uint64_t *key,
                      ShapeRuns *seen)
{
    if (n < 3 || n > kShapeCorners || !shape_fits(corners))
        return nullptr;
    const PLpoint o = pts[0];
    if (!seen) {
        /* A shape seen for the first time is only noted: one drawn once
         * (turning, growing) takes the general ways at no more than this
         * cost, and its runs are made when it comes again. */
        ShapeRuns &e = shapes[shape_next];
        shape_next = (shape_next + 1) % kShapes;
        e.used = true;
        e.made = false;
        e.hash = h;
        e.key.assign(key, key + n);
        return nullptr;
    }
    if (seen->made)
        return seen;
    ShapeRuns &e = *seen;
    e.made = true;
    e.rel.resize((size_t)n);
    std::vector<double> xs((size_t)n), ys((size_t)n);
    PLrect box{0, 0, 1, 1};
    for (int i = 0; i < n; i++) {
        e.rel[i] = PLpoint{pts[i].x - o.x, pts[i].y - o.y};
        xs[i] = e.rel[i].x;
        ys[i] = e.rel[i].y;
        box.left = std::min(box.left, e.rel[i].x);
        box.top = std::min(box.top, e.rel[i].y);
        box.right = std::max(box.right, e.rel[i].x + 1);
        box.bottom = std::max(box.bottom, e.rel[i].y + 1);
    }
    /* The corners' box less the first corner: the box of any corners of
     * the same key, from their first corner. */
    e.rel_corners = box;
    /* The corners' box and a pixel around it holds every pixel inside. */
    box = PLrect{box.left - 1, box.top - 1, box.right + 1, box.bottom + 1};
    e.fill.clear();
    auto put = [&e](int y, int from, int to) {
        e.fill.push_back(y);
        e.fill.push_back(from);
        e.fill.push_back(to);
    };
    e.two_chain = two_chain_rows(box, xs.data(), ys.data(), n, put, &e.fill_box);
    e.outline_made = false;
    e.outline.clear();
    e.offsets.clear();
    e.offsets_stride = 0;
    e.both.clear();
    e.both_quads.clear();
    e.both_singles.clear();
    e.wide_eights.clear();
    e.wide_quads.clear();
    return &e;
}

/* The pixels of the closed thin outline of the kept shape, as offsets in
 * rows of `stride` pixels from its first corner. */
const std::vector<ptrdiff_t> &shape_outline(ShapeRuns &e, size_t stride)
{
    if (!e.outline_made) {
        const int n = (int)e.rel.size();
        auto plot = [&e](int x, int y) { e.outline.push_back(PLpoint{x, y}); };
        for (int i = 0; i < n; i++) {
            const PLpoint a = e.rel[i], b = e.rel[i + 1 == n ? 0 : i + 1];
            bresenham(a.x, a.y, b.x, b.y, plot);
        }
        e.outline_made = true;
        /* The fill's runs and the outline's pixels row by row, joined
         * where they touch or overlap: what both draw in one colour. */
        std::vector<std::array<int, 3>> pieces;  /* (row, from, to) */
        for (size_t i = 0; i + 2 < e.fill.size(); i += 3)
            pieces.push_back({e.fill[i], e.fill[i + 1], e.fill[i + 2]});
        for (const PLpoint &q : e.outline)
            pieces.push_back({q.y, q.x, q.x + 1});
        std::sort(pieces.begin(), pieces.end());
        for (const std::array<int, 3> &pc : pieces) {
            const size_t m = e.both.size();
            if (m >= 3 && e.both[m - 3] == pc[0] && pc[1] <= e.both[m - 1]) {
                e.both[m - 1] = std::max(e.both[m - 1], pc[2]);
                continue;
            }
            e.both.push_back(pc[0]);
            e.both.push_back(pc[1]);
            e.both.push_back(pc[2]);
        }
    }
    if (e.offsets_stride != stride || e.offsets.size() != e.outline.size()) {
        e.offsets.resize(e.outline.size());
        for (size_t i = 0; i < e.outline.size(); i++)
            e.offsets[i] = (ptrdiff_t)e.outline[i].y * (ptrdiff_t)stride + e.outline[i].x;
        e.both_quads.clear();
        e.both_singles.clear();
        for (size_t i = 0; i + 2 < e.both.size(); i += 3) {
            const ptrdiff_t off = (ptrdiff_t)e.both[i] * (ptrdiff_t)stride + e.both[i + 1];
            const int len = e.both[i + 2] - e.both[i + 1];
            if (len < 4) {
                for (int k = 0; k < len; k++)
                    e.both_singles.push_back(off + k);
                continue;
            }
            for (int k = 0; k + 4 <= len; k += 4)
                e.both_quads.push_back(off + k);
            if (len % 4 != 0)
                e.both_quads.push_back(off + len - 4);
        }
        while (!e.both_quads.empty() && e.both_quads.size() % 4 != 0)
            e.both_quads.push_back(e.both_quads.back());
        e.wide_eights.clear();
        e.wide_quads.clear();
        for (size_t i = 0; i + 2 < e.both.size(); i += 3) {
            const ptrdiff_t off = (ptrdiff_t)e.both[i] * (ptrdiff_t)stride + e.both[i + 1];
            const int len = e.both[i + 2] - e.both[i + 1];
            if (len >= 8) {
                for (int k = 0; k + 8 <= len; k += 8)
                    e.wide_eights.push_back(off + k);
                if (len % 8 != 0)
                    e.wide_eights.push_back(off + len - 8);
            } else if (len >= 4) {
                e.wide_quads.push_back(off);
                e.wide_quads.push_back(off + len - 4);
            }
        }
        while (!e.wide_eights.empty() && e.wide_eights.size() % 4 != 0)
            e.wide_eights.push_back(e.wide_eights.back());
        e.offsets_stride = stride;
    }
    return e.offsets;
}

#if defined(__x86_64__) || defined(__i386__)
/* The stores of eight and of four pixels of a kept shape's joined runs
 * (wide_eights, wide_quads) from base, all taking v. */
__attribute__((target("avx"))) void store_kept_wide(uint32_t *base, const ShapeRuns &e, uint32_t v)
{
    typedef uint32_t Eight __attribute__((vector_size(32)));
    typedef uint32_t Four __attribute__((vector_size(16)));
    const Eight w = Eight{} + v;
    const Four f = Four{} + v;
    for (const ptrdiff_t *q = e.wide_eights.data(), *const end = q + e.wide_eights.size(); q < end; q += 4) {
        memcpy(base + q[0], &w, sizeof w);
        memcpy(base + q[1], &w, sizeof w);
        memcpy(base + q[2], &w, sizeof w);
        memcpy(base + q[3], &w, sizeof w);
    }
    for (const ptrdiff_t *q = e.wide_quads.data(), *const end = q + e.wide_quads.size(); q < end; q += 2) {
        memcpy(base + q[0], &f, sizeof f);
        memcpy(base + q[1], &f, sizeof f);
    }
}
#else
void store_kept_wide(uint32_t *base, const ShapeRuns &e, uint32_t v)
{
    for (ptrdiff_t off : e.wide_eights)
        for (int k = 0; k < 8; k++)
            base[off + k] = v;
    for (ptrdiff_t off : e.wide_quads)
        for (int k = 0; k < 4; k++)
            base[off + k] = v;
}
#endif

/* PLdc_polygon's fill with a solid brush copied into a colour surface,
 * and its thin solid outline when `outline`, from the kept runs of the
 * shape: the pixels and change notes of fill_poly_direct and
 * thin_solid_direct. `box` is the clipped box the fill is limited to,
 * `bounds` the context's bounds (not empty), `corners` the corners' box,
 * `e` the kept shape of the corners. False, with nothing drawn, for shapes
 * not kept or not of the two-chain kind. */
bool shape_draw(PLdc *dc, ShapeRuns *e, const PLpoint *pts, const PLrect &box, const PLrect &bounds,
                const PLrect &corners, uint32_t fill_pixel, bool outline)
{
    if (!e || !e->two_chain)
        return false;
    PLsurface *s = dc->surface;
    uint32_t *const pixels = s->pixels;
    const size_t stride = (size_t)s->stride;
    const PLpoint o = pts[0];
    const uint32_t v = fill_pixel & 0xFFFFFFu;
    const PLrect fb = e->fill_box;
    if (outline && fb.right > fb.left && pl_resolve(dc, dc->pen->d.color) == fill_pixel) {
        /* Pen and brush of one colour, the outline wholly inside the
         * bounds (the fill, inside the corners' box, then is too): the
         * joined runs, and the change notes of the fill and the outline. */
        const PLrect &b = bounds;
        const PLrect c{corners.left, corners.top, corners.right - 1, corners.bottom - 1};
        if (c.left >= b.left && c.top >= b.top && c.right < b.right && c.bottom < b.bottom &&
            (c.right > c.left || c.bottom > c.top) && fb.left + o.x >= box.left && fb.right + o.x <= box.right &&
            fb.top + o.y >= box.top && fb.bottom + o.y <= box.bottom) {
            if (!e->outline_made || e->offsets_stride != stride)
                shape_outline(*e, stride);
            uint32_t *const base = pixels + (ptrdiff_t)o.y * (ptrdiff_t)stride + o.x;
            typedef uint32_t Four __attribute__((vector_size(16)));
            const Four w = Four{} + v;
            for (const ptrdiff_t *q = e->both_quads.data(), *const end = q + e->both_quads.size(); q < end; q += 4) {
                memcpy(base + q[0], &w, sizeof w);
                memcpy(base + q[1], &w, sizeof w);
                memcpy(base + q[2], &w, sizeof w);
                memcpy(base + q[3], &w, sizeof w);
            }
            for (ptrdiff_t off : e->both_singles)
                base[off] = v;
            pl_dirty(s, fb.left + o.x, fb.top + o.y, fb.right + o.x, fb.bottom + o.y);
            pl_dirty(s, c.left, c.top, c.right + 1, c.bottom + 1);
            return true;
        }
    }
    if (fb.right > fb.left) {
        const int *run = e->fill.data(), *const end = run + e->fill.size();
        if (fb.left + o.x >= box.left && fb.right + o.x <= box.right && fb.top + o.y >= box.top &&
            fb.bottom + o.y <= box.bottom) {
            /* Wholly inside: the runs as kept. */
            uint32_t *const base = pixels + (ptrdiff_t)o.y * (ptrdiff_t)stride + o.x;
            for (; run < end; run += 3)
                store_run(base + (ptrdiff_t)run[0] * (ptrdiff_t)stride + run[1], run[2] - run[1], v);
            pl_dirty(s, fb.left + o.x, fb.top + o.y, fb.right + o.x, fb.bottom + o.y);
        } else {
            int left = box.right, right = box.left, first = box.bottom, last = box.top - 1;
            for (; run < end; run += 3) {
                const int y = run[0] + o.y;
                if (y < box.top || y >= box.bottom)
                    continue;
                const int from = std::max(run[1] + o.x, box.left), to = std::min(run[2] + o.x, box.right);
                if (to <= from)
                    continue;
                store_run(pixels + (size_t)y * stride + from, to - from, v);
                left = std::min(left, from);
                right = std::max(right, to);
                first = std::min(first, y);
                last = y;
            }
            if (last >= first)
                pl_dirty(s, left, first, right, last + 1);
        }
    }
    if (outline) {
        const PLrect &b = bounds;
        const PLrect c{corners.left, corners.top, corners.right - 1, corners.bottom - 1};
        if (c.left >= b.left && c.top >= b.top && c.right < b.right && c.bottom < b.bottom &&
            (c.right > c.left || c.bottom > c.top)) {
            const uint32_t pv = pl_resolve(dc, dc->pen->d.color) & 0xFFFFFFu;
            uint32_t *const base = pixels + (ptrdiff_t)o.y * (ptrdiff_t)stride + o.x;
            for (ptrdiff_t off : shape_outline(*e, stride))
                base[off] = pv;
            pl_dirty(s, c.left, c.top, c.right + 1, c.bottom + 1);
        } else {
            /* Cut by the bounds: the kept outline's pixels inside them, the
             * change note their box, as the thin path plotted pixel by
             * pixel gives them. */
            if (!e->outline_made)
                shape_outline(*e, stride);
            const uint32_t pv = pl_resolve(dc, dc->pen->d.color) & 0xFFFFFFu;
            int left = b.right, top = b.bottom, right = b.left, bottom = b.top;
            for (const PLpoint &q : e->outline) {
                const int x = q.x + o.x, y = q.y + o.y;
                if (x < b.left || x >= b.right || y < b.top || y >= b.bottom)
                    continue;
                pixels[(size_t)y * stride + x] = pv;
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
            pl_dirty(s, left, top, right, bottom);
        }
    }
    return true;
}

} // namespace

void pl_set_reference_paths(int on)
{
    reference_paths = on != 0;
}

bool pl_reference_paths()
{
    return reference_paths;
}

void pl_fill_quad(PLdc *dc, const double xs[4], const double ys[4], uint32_t pixel)
{
    double l = std::min({xs[0], xs[1], xs[2], xs[3]}), r = std::max({xs[0], xs[1], xs[2], xs[3]});
    double t = std::min({ys[0], ys[1], ys[2], ys[3]}), b = std::max({ys[0], ys[1], ys[2], ys[3]});
    PLrect box;
    if (!clip_box(dc, PLrect{(int)std::floor(l), (int)std::floor(t), (int)std::ceil(r) + 1, (int)std::ceil(b) + 1},
                  box))
        return;
    fill_poly_direct(dc, box, xs, ys, 4, true, pl_solid_ink(pixel), PL_R2_COPYPEN);
}

int PLdc_line_to(PLdc *dc, int x, int y)
{
    if (!dc)
        return 0;
    PLpoint pts[2] = {dc->cur, PLpoint{x, y}};
    int ok = (pts[0].x == x && pts[0].y == y) ? 1 : polyline(dc, pts, 2);
    dc->cur = PLpoint{x, y};
    return ok;
}

int PLdc_polyline(PLdc *dc, const PLpoint *pts, int n)
{
    return polyline(dc, pts, n);
}

namespace {

/* A rectangle whose thin solid outline and solid fill are of one colour,
 * copied into a colour surface: every row of it inside the bounds is one
 * run, stored with one change note, as PLdc_rectangle's general way draws
 * and notes it. False, with nothing drawn, for any other rectangle. The
 * corners are normalised. */
inline bool rectangle_one_colour(PLdc *dc, int l, int t, int r, int b)
{
    const PLpen *const pen = dc->pen;
    const PLbrush *const brush = dc->brush;
    PLsurface *const s = dc->surface;
    if (!pen || pen->d.style == PL_PS_NULL || !pen_thin(pen) || pen_styled(pen) || !brush ||
        brush->kind != PL_BS_SOLID || dc->rop2 != PL_R2_COPYPEN || s->bits == 1)
        return false;
    /* The colours resolved as pl_resolve does on a colour surface. */
    auto resolve = [dc](PLcolor c) __attribute__((always_inline)) {
        return (c >> 24) != 1 ? PL_PIXEL_OF(c) : pl_resolve_full(dc, c);
    };
    const uint32_t fill = resolve(brush->color) & 0xFFFFFFu;
    if ((resolve(pen->d.color) & 0xFFFFFFu) != fill)
        return false;
    if (r <= l || b <= t)
        return true;
    PLrect bd;
    if (!pl_dc_bounds(dc, &bd))
        return true;
    const int y0 = std::max(t, bd.top), y1 = std::min(b, bd.bottom);
    const int x0 = std::max(l, bd.left), x1 = std::min(r, bd.right);
    pl_dirty(s, x0, y0, x1, y1);
    if (x1 > x0)
        store_rows(s->pixels + (size_t)y0 * (size_t)s->stride + x0, (size_t)s->stride, y1 - y0, x1 - x0, fill);
    return true;
}

} // namespace

int PLdc_rectangle(PLdc *dc, int l, int t, int r, int b)
{
    if (!dc || !dc->surface)
        return 0;
    normalise(l, t, r, b);
    if (rectangle_one_colour(dc, l, t, r, b))
        return 1;
    const PLpen *pen = dc->pen;
    bool no_pen = !pen || pen->d.style == PL_PS_NULL;
    if (no_pen) {
        r--;
        b--;
    }
    if (r <= l || b <= t)
        return 1;
    PLrect bd;
    if (!pl_dc_bounds(dc, &bd))
        return 1;
    PLink brush = pl_brush_ink(dc, dc->brush);
    if (no_pen || (pen_thin(pen) && !pen_styled(pen))) {
        /* Border rows and columns with the pen, the inside with the brush,
         * each pixel once. */
        PLink pink = no_pen ? PLink{} : pl_solid_ink(pl_resolve(dc, pen->d.color));
        int in = no_pen ? 0 : 1;
        /* With a brush that draws, every row is covered whole (border and
         * inside together): one change note for the rectangle. */
        const bool whole = brush.kind != 0 && dc->rop2 != PL_R2_NOP;
        auto span = whole ? pl_span_pixels : pl_span;
        const int y0 = std::max(t, bd.top), y1 = std::min(b, bd.bottom);
        const int x0 = std::max(l, bd.left), x1 = std::min(r, bd.right);
        if (whole)
            pl_dirty(dc->surface, x0, y0, x1, y1);
        if (whole && brush.kind == 1 && dc->rop2 == PL_R2_COPYPEN && dc->surface->bits != 1) {
            /* Solid colours copied: the rows' pixels are stored as
             * pl_span_pixels would store them, without its per-run set-up. */
            PLsurface *s = dc->surface;
            const uint32_t fill = brush.pixel & 0xFFFFFFu, edge = pink.pixel & 0xFFFFFFu;
            const int il = std::max(l + in, bd.left), ir = std::min(r - in, bd.right);
            const bool left = in && l >= bd.left && l < bd.right;
            const bool right = in && r - 1 > l && r - 1 >= bd.left && r - 1 < bd.right;
            uint32_t *const pixels = s->pixels;
            const size_t stride = (size_t)s->stride;
            /* Pen and brush of one colour: the pen's rows and the rows
             * between are together every row of the rectangle inside the
             * bounds, one run over its columns inside them. */
            if (edge == fill && x1 > x0) {
                store_rows(pixels + (size_t)y0 * stride + x0, stride, y1 - y0, x1 - x0, fill);
                return 1;
            }
            /* The pen's rows, then the rows between: their pixels in
             * locals that the stores cannot be taken to change. */
            int m0 = y0, m1 = y1;
            if (in) {
                if (t >= y0 && t < y1 && x1 > x0)
                    store_run(pixels + (size_t)t * stride + x0, x1 - x0, edge);
                if (b - 1 != t && b - 1 >= y0 && b - 1 < y1 && x1 > x0)
                    store_run(pixels + (size_t)(b - 1) * stride + x0, x1 - x0, edge);
                m0 = std::max(y0, t + 1);
                m1 = std::min(y1, b - 1);
            }
            uint32_t *row = pixels + (size_t)m0 * stride;
            if (!left && !right) {
                if (ir > il)
                    store_rows(row + il, stride, m1 - m0, ir - il, fill);
                return 1;
            }
            for (int y = m0; y < m1; y++, row += stride) {
                if (left)
                    row[l] = edge;
                if (ir > il)
                    store_run(row + il, ir - il, fill);
                if (right)
                    row[r - 1] = edge;
            }
            return 1;
        }
        for (int y = y0; y < y1; y++) {
            bool edge = in && (y == t || y == b - 1);
            if (edge) {
                span(dc->surface, y, x0, x1, pink, dc->rop2);
                continue;
            }
            if (in && l >= bd.left && l < bd.right)
                span(dc->surface, y, l, l + 1, pink, dc->rop2);
            span(dc->surface, y, std::max(l + in, bd.left), std::min(r - in, bd.right), brush, dc->rop2);
            if (in && r - 1 > l && r - 1 >= bd.left && r - 1 < bd.right)
                span(dc->surface, y, r - 1, r, pink, dc->rop2);
        }
        return 1;
    }
    /* Styled or wide pens: the frame lies inside the rectangle. */
    Mask mk;
    if (!mk.init(dc, PLrect{l, t, r, b}))
        return 1;
    int pw = pen_thin(pen) ? 1 : pen->d.width;
    std::fill(mk.m.begin(), mk.m.end(), 1);
    if (pen_thin(pen)) {
        PLpoint pts[4] = {{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}};
        Dasher dash(pen->d);
        thin_path_mask(dc, mk, pts, 4, true, dash);
    } else {
        /* The frame: whole rows at the top and bottom, pw pixels at each
         * side of the rows between. */
        for (int y = mk.r.top; y < mk.r.bottom; y++) {
            if (y < t + pw || y >= b - pw) {
                mk.fill(y, l, r, 2);
            } else {
                mk.fill(y, l, std::min(l + pw, r), 2);
                mk.fill(y, std::max(r - pw, l), r, 2);
            }
        }
    }
    PLink inks[4];
    pen_inks(dc, inks, dc->brush);
    apply(dc, mk, inks);
    return 1;
}

int PLdc_ellipse(PLdc *dc, int l, int t, int r, int b)
{
    return curved(dc, ELLIPSE, l, t, r, b, 0, 0, 0, 0);
}

int PLdc_arc(PLdc *dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    return curved(dc, ARC, l, t, r, b, xs, ys, xe, ye);
}

int PLdc_pie(PLdc *dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    return curved(dc, PIE, l, t, r, b, xs, ys, xe, ye);
}

int PLdc_chord(PLdc *dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    return curved(dc, CHORD, l, t, r, b, xs, ys, xe, ye);
}

namespace {

/* The outline and fill of a kept shape drawn again in one colour: the
 * joined runs of shape_draw stored straight away, with the change notes it
 * makes. The shape must be made, of the two-chain kind, with its outline
 * and store offsets made for the surface's rows; the pen thin and solid,
 * the brush solid, copy mode, a colour surface. False, with nothing drawn,
 * when the colours differ or the shape does not lie wholly inside the
 * bounds: the general way then draws it. */
inline bool shape_redraw(PLdc *dc, const ShapeRuns &e, const PLpoint *pts)
{
    PLsurface *const s = dc->surface;
    const PLrect &rc = e.rel_corners, &fb = e.fill_box;
    if (fb.right <= fb.left)
        return false;
    const int64_t ox = pts[0].x, oy = pts[0].y;
    if (ox + rc.left < -kShapeLimit || ox + rc.right > kShapeLimit || oy + rc.top < -kShapeLimit ||
        oy + rc.bottom > kShapeLimit)
        return false;
    const uint32_t fill = pl_resolve(dc, dc->brush->color);
    if (pl_resolve(dc, dc->pen->d.color) != fill)
        return false;
    PLrect b;
    if (!pl_dc_bounds(dc, &b))
        return false;
    /* The corners' box, last column and row inclusive, inside the bounds;
     * the fill lies within it (its pixels' centres are inside the
     * corners' box). */
    const int o_x = (int)ox, o_y = (int)oy;
    const PLrect c{o_x + rc.left, o_y + rc.top, o_x + rc.right - 1, o_y + rc.bottom - 1};
    if (c.left < b.left || c.top < b.top || c.right >= b.right || c.bottom >= b.bottom ||
        (c.right <= c.left && c.bottom <= c.top))
        return false;
    const PLrect f{fb.left + o_x, fb.top + o_y, fb.right + o_x, fb.bottom + o_y};
    if (f.left < c.left || f.top < c.top || f.right > c.right + 1 || f.bottom > c.bottom + 1)
        return false;
    uint32_t *const base = s->pixels + (ptrdiff_t)o_y * (ptrdiff_t)s->stride + o_x;
    const uint32_t v = fill & 0xFFFFFFu;
    if (pl_wide_stores) {
        store_kept_wide(base, e, v);
    } else {
        typedef uint32_t Four __attribute__((vector_size(16)));
        const Four w = Four{} + v;
        for (const ptrdiff_t *q = e.both_quads.data(), *const end = q + e.both_quads.size(); q < end; q += 4) {
            memcpy(base + q[0], &w, sizeof w);
            memcpy(base + q[1], &w, sizeof w);
            memcpy(base + q[2], &w, sizeof w);
            memcpy(base + q[3], &w, sizeof w);
        }
    }
    for (const ptrdiff_t *q = e.both_singles.data(), *const end = q + e.both_singles.size(); q < end; q++)
        base[*q] = v;
    /* The fill's note lies inside the outline's: on a surface that is no
     * window's framebuffer the notes are a plain union, and the outline's
     * alone makes the same. A window's parts take both, as drawn. */
    pl_dirty_inside(s, f, PLrect{c.left, c.top, c.right + 1, c.bottom + 1});
    return true;
}

/* PLdc_polygon past the look among the two kept shapes found last: `keep`
 * when the fill may come from the kept shapes, `seen` what that look found
 * (null: the shape is looked for among all the kept ones here). */
__attribute__((noinline)) int polygon_rest(PLdc *dc, const PLpoint *pts, int n, bool no_pen, bool plain_outline,
                                           bool keep, ShapeRuns *seen)
{
    const PLbrush *const brush_obj = dc->brush;
    uint64_t key[kShapeCorners];
    uint64_t hash = 0;
    PLrect corners;
    bool have_corners = false;
    if (keep) {
        /* The key and hash are worked out only when the shape is neither
         * of the two found last: they are needed only to look for it among
         * the others or to note it. */
        if (!seen) {
            hash = shape_key(pts, n, key);
            seen = shape_find(hash, key, n);
            if (seen && seen != shape_last[0]) {
                shape_last[1] = shape_last[0];
                shape_last[0] = seen;
            }
        }
        if (seen && seen->made) {
            const PLrect &rc = seen->rel_corners;
            const int64_t ox = pts[0].x, oy = pts[0].y;
            if (ox + rc.left >= -kShapeLimit && ox + rc.right <= kShapeLimit && oy + rc.top >= -kShapeLimit &&
                oy + rc.bottom <= kShapeLimit) {
                corners = PLrect{(int)(ox + rc.left), (int)(oy + rc.top), (int)(ox + rc.right), (int)(oy + rc.bottom)};
                have_corners = true;
            }
        }
    }
    if (!have_corners) {
        /* The box of the corners (points_box with no growth). */
        corners = PLrect{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
        for (int i = 0; i < n; i++) {
            const PLpoint q = pts[i];
            corners.left = std::min(corners.left, q.x);
            corners.top = std::min(corners.top, q.y);
            corners.right = std::max(corners.right, q.x);
            corners.bottom = std::max(corners.bottom, q.y);
        }
        corners.right++;
        corners.bottom++;
    }
    /* The corners as doubles, in storage kept from call to call, for the
     * fills that work out their rows. */
    thread_local std::vector<double> xs, ys;
    auto as_doubles = [&]() {
        xs.resize((size_t)n);
        ys.resize((size_t)n);
        for (int i = 0; i < n; i++) {
            xs[i] = pts[i].x;
            ys[i] = pts[i].y;
        }
    };
    if (no_pen || plain_outline) {
        PLrect bounds, box;
        const int grow = pen_grow(dc);
        if (!pl_dc_bounds(dc, &bounds))
            return 1;
        box.left = std::max(corners.left - grow, bounds.left);
        box.top = std::max(corners.top - grow, bounds.top);
        box.right = std::min(corners.right + grow, bounds.right);
        box.bottom = std::min(corners.bottom + grow, bounds.bottom);
        if (box.right <= box.left || box.bottom <= box.top)
            return 1;
        const PLink brush = pl_brush_ink(dc, brush_obj);
        if (keep && shape_draw(dc, shape_runs(pts, n, corners, hash, key, seen), pts, box, bounds, corners,
                               brush.pixel, plain_outline))
            return 1;
        as_doubles();
        fill_poly_direct(dc, box, xs.data(), ys.data(), n, dc->fill_mode == PL_WINDING, brush, dc->rop2);
        if (plain_outline)
            thin_solid_direct(dc, pts, n, true, &corners);
        return 1;
    }
    Mask mk;
    if (!mk.init(dc, points_box(pts, n, pen_grow(dc))))
        return 1;
    as_doubles();
    fill_poly_mask(mk, xs.data(), ys.data(), n, dc->fill_mode == PL_WINDING, 1);
    path_mask(dc, mk, pts, n, true);
    PLink inks[4];
    pen_inks(dc, inks, dc->brush);
    apply(dc, mk, inks);
    return 1;
}

} // namespace

int PLdc_polygon(PLdc *dc, const PLpoint *pts, int n)
{
    if (!dc || !dc->surface || !pts || n < 2)
        return 0;
    const bool no_pen = !dc->pen || dc->pen->d.style == PL_PS_NULL;
    /* A fill alone needs no mask to draw each pixel once; nor does a fill
     * with a thin solid outline when pixels are copied (drawing a pixel
     * again with the same ink, or the outline over the fill, leaves what
     * the mask would). */
    const bool plain_outline = !no_pen && pen_thin(dc->pen) && !pen_styled(dc->pen) &&
                               dc->rop2 == PL_R2_COPYPEN && dc->surface->bits != 1;
    /* Such a fill with a solid brush copied may come from the kept shapes:
     * the shape is looked up by its key first, and a shape kept with its
     * runs gives the corners' box too, without a look at every corner. */
    const PLbrush *const brush_obj = dc->brush;
    const bool keep = (no_pen || plain_outline) && !reference_paths && brush_obj &&
                      brush_obj->kind == PL_BS_SOLID && dc->rop2 == PL_R2_COPYPEN && dc->surface->bits != 1 &&
                      n >= 3 && n <= kShapeCorners;
    ShapeRuns *seen = nullptr;
    if (keep) {
        /* The two shapes found last are tried against the corners
         * themselves; the others by key and hash (polygon_rest). */
        if (shape_last[0] && shape_matches(*shape_last[0], pts, n)) {
            seen = shape_last[0];
        } else if (shape_last[1] && shape_matches(*shape_last[1], pts, n)) {
            seen = shape_last[1];
            std::swap(shape_last[0], shape_last[1]);
        }
        /* An object drawn again in one colour, outline and fill. */
        if (seen && plain_outline && seen->made && seen->two_chain && seen->outline_made &&
            seen->offsets_stride == (size_t)dc->surface->stride && shape_redraw(dc, *seen, pts))
            return 1;
    }
    return polygon_rest(dc, pts, n, no_pen, plain_outline, keep, seen);
}
