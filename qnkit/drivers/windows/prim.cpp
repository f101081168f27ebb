/* Drawing primitives of the window driver: the current point, thin
 * segments and polylines, wide and dashed lines, rectangles, circles,
 * polygons, arcs and pie sectors, and erasing to the background colour.
 * Each takes screen coordinates (y up), draws in window coordinates
 * through the current device's drawing target and, with a backing store,
 * tags the rectangle it may have touched. */
#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "qn_memory.h"
#include "qnkit/drivers/windows/driver_internal.h"

namespace {

// Lengths of dashes and gaps of the line types 2 to 16.
struct Dashes {
    // Only the first count entries of len belong to the pattern. The others are zero and wide_line
    // does not copy them.
    int count;
    uint32_t len[8];
};
// Indexed by line type minus 2, so type 2 takes the first row (2, 6, 2) and type 16 the fifteenth.
// A new row needs the range test in wide_line widened with it.
constexpr Dashes kDashes[15] = {
    {3, {2, 6, 2}},          {2, {4, 4}},          {5, {4, 3, 2, 3, 4}},       {2, {2, 2}},
    {7, {2, 1, 1, 4, 1, 1, 4}}, {4, {6, 6, 2, 2}}, {2, {12, 4}},               {2, {8, 8}},
    {2, {1, 3}},             {6, {3, 3, 2, 3, 3, 1}}, {7, {1, 2, 3, 2, 1, 2, 3}}, {2, {3, 1}},
    {6, {4, 3, 2, 2, 2, 3}}, {7, {1, 3, 1, 3, 1, 2, 4}}, {7, {1, 2, 2, 2, 2, 2, 1}},
};

// Window coordinates of n points, as DDwX and DDwY give them one by one:
// x cut toward zero, and height - y cut toward zero. Each point is the pair
// (x + 0, height + -y) cut by the packed conversion: x + 0 differs from x
// only for -0, which cuts to 0 alike, and height + -y is height - y; a
// value the conversion cannot hold gives the same integer either way.
#if defined(__x86_64__)
void to_window_points(const double *pts, int n, double height, PLpoint *out) {
    // _mm_set_pd takes the high lane first, so the sign flip and the height both land on y while x
    // gets zeros. With height 100 the point (10.7, 3.2) becomes (10.7, 96.8) and is cut to (10,
    // 96).
    const __m128d flip = _mm_set_pd(-0.0, 0.0), base = _mm_set_pd(height, 0.0);
    for (int i = 0; i < n; i++) {
        __m128d v = _mm_add_pd(_mm_xor_pd(_mm_loadu_pd(pts + 2 * i), flip), base);
        // The conversion leaves two 32-bit integers in the low eight bytes, which is one PLpoint.
        // Storing only that half keeps the last turn from writing past out[n - 1].
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + i), _mm_cvttpd_epi32(v));
    }
}

// The same, four points a turn where the processor has AVX.
__attribute__((target("avx"))) void to_window_points_avx(const double *pts, int n, double height, PLpoint *out) {
    // The x and y constants are repeated because one 256-bit register holds two points.
    const __m256d flip = _mm256_set_pd(-0.0, 0.0, -0.0, 0.0), base = _mm256_set_pd(height, 0.0, height, 0.0);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m256d a = _mm256_add_pd(_mm256_xor_pd(_mm256_loadu_pd(pts + 2 * i), flip), base);
        __m256d b = _mm256_add_pd(_mm256_xor_pd(_mm256_loadu_pd(pts + 2 * i + 4), flip), base);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm256_cvttpd_epi32(a));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 2), _mm256_cvttpd_epi32(b));
    }
    // At most three points are left here. With n = 7 the loop converts points 0 to 3, this step 4
    // and 5, and the next one point 6.
    if (i + 2 <= n) {
        __m256d a = _mm256_add_pd(_mm256_xor_pd(_mm256_loadu_pd(pts + 2 * i), flip), base);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm256_cvttpd_epi32(a));
        i += 2;
    }
    // A lone last point goes through 128-bit registers, since a 256-bit load would read two
    // doubles beyond the end of pts.
    if (i < n) {
        const __m128d flip1 = _mm_set_pd(-0.0, 0.0), base1 = _mm_set_pd(height, 0.0);
        __m128d v = _mm_add_pd(_mm_xor_pd(_mm_loadu_pd(pts + 2 * i), flip1), base1);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + i), _mm_cvttpd_epi32(v));
    }
}

bool processor_avx() {
    // The check runs while static objects are being initialised, so the processor data it reads is
    // set up explicitly first.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
}
// Must stay above DDw_points_avx, which copies it: dynamic initialisation within one source file
// follows the order of definition.
const bool kHasAvx = processor_avx();
#else
// Plain version for other processors, with the same signatures and the same cut toward zero, so
// that DDwWindowPoints needs no conditional code of its own.
void to_window_points(const double *pts, int n, double height, PLpoint *out) {
    for (int i = 0; i < n; i++)
        out[i] = PLpoint{static_cast<int>(pts[2 * i]), static_cast<int>(height - pts[2 * i + 1])};
}
void to_window_points_avx(const double *pts, int n, double height, PLpoint *out) {
    to_window_points(pts, n, height, out);
}
const bool kHasAvx = false;
#endif

}  // namespace

// Chooses the four-a-turn conversion where there is AVX (tests turn it off
// to compare the two).
bool DDw_points_avx = kHasAvx;

// The caller provides room for n points in out. A count of zero or less leaves out untouched.
void DDwWindowPoints(const DDw_device *dev, const double *pts, int n, PLpoint *out) {
    if (n <= 0)
        return;
    // Both flags are tested, so switching DDw_points_avx on where the processor lacks AVX still
    // takes the two-lane path and cannot run an illegal instruction.
    if (DDw_points_avx && kHasAvx)
        to_window_points_avx(pts, n, dev->dheight, out);
    else
        to_window_points(pts, n, dev->dheight, out);
}

namespace {

// Window coordinates of a point list: up to 128 points without allocating.
class PointBuffer {
public:
    // data_ already points at inline_ when the body runs, through its member initialiser, so only
    // a list of 129 points or more replaces it with an allocation.
    PointBuffer(const DDw_device *dev, const double *pts, int n) : n_(n) {
        if (n > kInline)
            data_ = static_cast<PLpoint *>(VUmalloc(sizeof(PLpoint) * static_cast<size_t>(n)));
        DDwWindowPoints(dev, pts, n, data_);
    }
    ~PointBuffer() {
        // The pointer itself records ownership: anything other than inline_ came from VUmalloc.
        if (data_ != inline_)
            VUfree(data_);
    }
    // A copy would hold a pointer into the other object's inline_ array, or free the same
    // allocation twice.
    PointBuffer(const PointBuffer &) = delete;
    PointBuffer &operator=(const PointBuffer &) = delete;
    const PLpoint *get() const { return data_; }
    int size() const { return n_; }

private:
    static constexpr int kInline = 128;
    PLpoint inline_[kInline];
    PLpoint *data_ = inline_;
    int n_;
};

// Whether DDwTag keeps what it is given (a backing store's region tree, not
// printing): else the box of a drawing need not be worked out for it.
bool tags(const DDw_device *dev) { return dev->backing && !dev->printing && dev->tree != nullptr; }

// The result is ordered least x, least y, greatest x, greatest y. The first point is read without
// a test, so n must be at least 1; the callers check that beforehand.
void bounds(const double *pts, int n, double box[4]) {
    box[0] = box[2] = pts[0];
    box[1] = box[3] = pts[1];
    for (int i = 1; i < n; i++) {
        box[0] = std::min(box[0], pts[2 * i]);
        box[2] = std::max(box[2], pts[2 * i]);
        box[1] = std::min(box[1], pts[2 * i + 1]);
        box[3] = std::max(box[3], pts[2 * i + 1]);
    }
}

// Fills a shape, through the fill-effect composition when the device has one.
int fill(DDw_device *dev, PLdc *dc, int kind, const PLpoint *c, int n) {
    // The meaning of c depends on kind: two opposite corners for a rectangle or an ellipse, the
    // same corners followed by the start and end points for a pie, and n vertices for a polygon.
    // The composer gets the same array, so both paths rely on this order.
    if (dev->fe_bitmap != nullptr && DDw_fill_composer != nullptr)
        return DDw_fill_composer(dev, dc, kind, c, n);
    switch (kind) {
    case DDW_SHAPE_RECTANGLE: return PLdc_rectangle(dc, c[0].x, c[0].y, c[1].x, c[1].y);
    case DDW_SHAPE_ELLIPSE: return PLdc_ellipse(dc, c[0].x, c[0].y, c[1].x, c[1].y);
    case DDW_SHAPE_PIE: return PLdc_pie(dc, c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y, c[3].x, c[3].y);
    case DDW_SHAPE_POLYGON: return PLdc_polygon(dc, c, n);
    }
    // An unknown kind draws nothing and counts as failure.
    return 0;
}

// An outline with the hollow brush.
template <typename F>
int outline(PLdc *dc, F draw) {
    // The null brush keeps the interior from being painted. The previous brush goes back whether
    // or not draw succeeds, and draw's result is passed on.
    PLbrush *old = PLdc_select_brush(dc, PLstock_brush(PL_NULL_BRUSH));
    int ok = draw();
    PLdc_select_brush(dc, old);
    return ok;
}

// The point of a whole-degree angle on a circle; angles are reduced to
// 0..359 first so that a full turn ends exactly where it started.
void arc_point(const double *c, int r, int angle, double out[2]) {
    // The remainder keeps the sign of the angle, hence the second step: -90 gives -90, then 270.
    // An angle of 390 gives 30, so its point is identical to that of 30 to the last bit, which
    // DDf_sector relies on when it compares ends exactly.
    int a = ((angle % 360) + 360) % 360;
    double rad = a * M_PI / 180.0;
    out[0] = c[0] + r * std::cos(rad);
    out[1] = c[1] + r * std::sin(rad);
}

// Holds the drawing context for the length of one operation and gives it back on every return
// path. Callers test ok() only after construction, so DDwAcquireDC and DDwReleaseDC are also
// reached with a null device.
struct Op {
    DDw_device *dev;
    PLdc *dc;
    explicit Op(DDw_device *d) : dev(d), dc(DDwAcquireDC(d)) {}
    ~Op() { DDwReleaseDC(dev, dc); }
    // Two copies would release the same context twice.
    Op(const Op &) = delete;
    Op &operator=(const Op &) = delete;
    bool ok() const { return dev != nullptr && dc != nullptr; }
};

// Rectangle corners normalised and their window edges.
struct Box {
    double x1, y1, x2, y2;
    int L, T, R, B;
    Box(const DDw_device *dev, double ax, double ay, double bx, double by)
        : x1(std::min(ax, bx)), y1(std::min(ay, by)), x2(std::max(ax, bx)), y2(std::max(ay, by)) {
        // Window y runs downward, so the top edge comes from the larger y. With height 100, a box
        // from y 20 to y 60 has T = 40 and B = 80.
        L = DDwX(x1);
        T = DDwY(dev, y2);
        R = DDwX(x2);
        B = DDwY(dev, y1);
    }
};

int rectangle(intptr_t a, intptr_t b, bool filled) {
    Op op(DDw_current);
    auto p1 = reinterpret_cast<const double *>(a);
    auto p2 = reinterpret_cast<const double *>(b);
    if (!op.ok() || p1 == nullptr || p2 == nullptr)
        return 0;
    DDw_device *dev = op.dev;
    Box box(dev, p1[0], p1[1], p2[0], p2[1]);
    int ok;
    // A rectangle that collapses to one pixel column or row is drawn as a line, unless a
    // fill-effect brush is set. The line runs from p2 to p1 so that it ends at the first corner,
    // which becomes the current point.
    if ((box.L == box.R || box.T == box.B) && dev->fe_brush == nullptr) {
        ok = DDwSegment(dev, op.dc, p2, p1);
    } else if (!filled) {
        // The far edges are passed one pixel further on, here and in the filled case. Corners (10,
        // 10) and (20, 30) at height 100 are passed as 10, 70, 21, 91.
        ok = outline(op.dc, [&] { return PLdc_rectangle(op.dc, box.L, box.T, box.R + 1, box.B + 1); });
    } else {
        PLpoint c[2] = {{box.L, box.T}, {box.R + 1, box.B + 1}};
        ok = fill(dev, op.dc, DDW_SHAPE_RECTANGLE, c, 2);
    }
    if (ok) {
        // The current point is the first corner as the caller gave it, not the normalised lower
        // left one, and the context's own position is kept in step.
        dev->cur_x = p1[0];
        dev->cur_y = p1[1];
        PLdc_move_to(op.dc, DDwX(p1[0]), DDwY(dev, p1[1]));
        if (tags(dev))
            DDwTag(dev, box.x1, box.y1, box.x2, box.y2);
    }
    return ok;
}

int circle(intptr_t a, intptr_t b, bool filled) {
    Op op(DDw_current);
    auto c = reinterpret_cast<const double *>(a);
    int r = static_cast<int>(b);
    if (!op.ok() || c == nullptr)
        return 0;
    DDw_device *dev = op.dev;
    // Box sorts the corners, so a negative radius gives the same box as its absolute value.
    Box box(dev, c[0] - r, c[1] - r, c[0] + r, c[1] + r);
    int ok;
    // A circle whose box is two pixels high or less is drawn as a short diagonal instead. With the
    // centre at y 50 and height 100, radius 1 gives T = 49 and B = 51 and takes the line; radius 2
    // gives a difference of 4 and takes the ellipse.
    if (std::abs(box.T - box.B) > 2) {
        PLpoint e[2] = {{box.L, box.T}, {box.R, box.B}};
        ok = filled ? fill(dev, op.dc, DDW_SHAPE_ELLIPSE, e, 2)
                    : outline(op.dc, [&] { return PLdc_ellipse(op.dc, box.L, box.T, box.R, box.B); });
        if (ok)
            PLdc_move_to(op.dc, DDwX(c[0]), DDwY(dev, c[1]));
    } else {
        double ll[2] = {box.x1, box.y1}, ur[2] = {box.x2, box.y2};
        ok = DDwSegment(dev, op.dc, ll, ur);
    }
    if (ok) {
        dev->cur_x = c[0];
        dev->cur_y = c[1];
        // Called without asking tags() first, because the box has been worked out for the drawing
        // anyway.
        DDwTag(dev, box.x1, box.y1, box.x2, box.y2);
    }
    return ok;
}

int polygon(intptr_t a, intptr_t b, bool filled) {
    Op op(DDw_current);
    auto pts = reinterpret_cast<const double *>(a);
    int n = static_cast<int>(b);
    if (!op.ok() || pts == nullptr || n < 2)
        return 0;
    DDw_device *dev = op.dev;
    PointBuffer w(dev, pts, n);
    int ok;
    if (filled) {
        ok = fill(dev, op.dc, DDW_SHAPE_POLYGON, w.get(), n);
        PLdc_move_to(op.dc, w.get()[0].x, w.get()[0].y);
    } else {
        PLdc_move_to(op.dc, w.get()[0].x, w.get()[0].y);
        ok = PLdc_polyline(op.dc, w.get(), n);
        // The closing edge is added only when the last point differs from the first. A square
        // given as four points gets it; one given as five points, with the first repeated, is
        // closed already.
        if (ok && (pts[0] != pts[2 * n - 2] || pts[1] != pts[2 * n - 1])) {
            // The explicit move starts the closing edge at the last vertex, wherever the polyline
            // left the context's position.
            PLdc_move_to(op.dc, w.get()[n - 1].x, w.get()[n - 1].y);
            ok = PLdc_line_to(op.dc, w.get()[0].x, w.get()[0].y);
        }
    }
    if (ok) {
        // A polygon ends where it began, so the current point is the first vertex, unlike the open
        // polylines, which leave it at the last.
        dev->cur_x = pts[0];
        dev->cur_y = pts[1];
        if (tags(dev)) {
            double box[4];
            bounds(pts, n, box);
            DDwTag(dev, box[0], box[1], box[2], box[3]);
        }
    }
    return ok;
}

// Lines of a width and a line type: a geometric pen with flat ends.
int wide_line(const double *pts, int n, int type, int width) {
    Op op(DDw_current);
    if (!op.ok() || pts == nullptr || n < 1)
        return 0;
    DDw_device *dev = op.dev;
    // Cleared first, so that a solid pen goes to PLpen_create_ext with no dash entries.
    PLpendesc d{};
    d.width = width;
    d.color = dev->fore;
    d.geometric = 1;
    d.cap = PL_CAP_FLAT;
    // Types 2 to 16 select a pattern, for example type 5 the row (2, 2). All other values give a
    // solid line.
    if (type >= 2 && type <= 16) {
        const Dashes &ds = kDashes[type - 2];
        d.style = PL_PS_USERSTYLE;
        d.ndashes = ds.count;
        std::memcpy(d.dashes, ds.len, sizeof(uint32_t) * static_cast<size_t>(ds.count));
    } else {
        d.style = PL_PS_SOLID;
    }
    PLpen *pen = PLpen_create_ext(&d);
    // Nothing has been selected yet, so there is only the context to give back, which op does.
    if (pen == nullptr)
        return 0;
    PLpen *old = PLdc_select_pen(op.dc, pen);
    // With a transparent background the gaps between dashes leave the picture beneath them
    // visible.
    int oldMode = PLdc_set_bk_mode(op.dc, PL_TRANSPARENT);
    PointBuffer w(dev, pts, n);
    PLdc_move_to(op.dc, w.get()[0].x, w.get()[0].y);
    int ok = PLdc_polyline(op.dc, w.get(), n);
    // The old pen goes back before the new one is deleted, so that the context is not left holding
    // a deleted pen.
    PLdc_select_pen(op.dc, old);
    PLdc_set_bk_mode(op.dc, oldMode);
    PLpen_delete(pen);
    if (ok) {
        dev->cur_x = pts[2 * n - 2];
        dev->cur_y = pts[2 * n - 1];
        if (tags(dev)) {
            double box[4];
            bounds(pts, n, box);
            // The stroke extends beyond its points, so the box grows by the full width on each
            // side. A line from (10, 10) to (50, 10) of width 4 tags (6, 6) to (54, 14).
            DDwTag(dev, box[0] - width, box[1] - width, box[2] + width, box[3] + width);
        }
    }
    return ok;
}

// The process-wide pen and brush of the background colour, made anew at
// each erase.
PLpen *backPen = nullptr;
// Neither object belongs to a device. They outlive the erase that made them and are deleted by the
// next one.
PLbrush *backBrush = nullptr;

}  // namespace

// Draws with whatever pen is selected and leaves the context's position at the second point. The
// device's current point and the tagging are left to the caller, since several operations use this
// for their degenerate cases.
int DDwSegment(DDw_device *dev, PLdc *dc, const double *p1, const double *p2) {
    if (dev == nullptr || dc == nullptr || p1 == nullptr || p2 == nullptr)
        return 0;
    int x1 = DDwX(p1[0]), y1 = DDwY(dev, p1[1]);
    int x2 = DDwX(p2[0]), y2 = DDwY(dev, p2[1]);
    PLdc_move_to(dc, x1, y1);
    // Ends that fall on one pixel are drawn as a step of one pixel to the right, so that a point
    // is still asked for. At height 100, (5.2, 7.1) and (5.8, 7.3) both give (5, 92), and the line
    // goes to (6, 92).
    if (x1 == x2 && y1 == y2)
        return PLdc_line_to(dc, x1 + 1, y1);
    PLpoint seg[2] = {{x1, y1}, {x2, y2}};
    int ok = PLdc_polyline(dc, seg, 2);
    PLdc_move_to(dc, x2, y2);
    return ok;
}

DDW_OP(DDcur_point) {
    (void)b, (void)c, (void)d;
    auto p = reinterpret_cast<double *>(a);
    if (DDw_current == nullptr || p == nullptr)
        return 0;
    // The stored doubles are returned, so a position set by DDmove comes back without being cut to
    // whole pixels.
    p[0] = DDw_current->cur_x;
    p[1] = DDw_current->cur_y;
    return 1;
}

DDW_OP(DDmove) {
    (void)b, (void)c, (void)d;
    auto p = reinterpret_cast<const double *>(a);
    if (DDw_current == nullptr || p == nullptr)
        return 0;
    // Only the device record changes; no drawing context is acquired. DDvector later takes its
    // starting point from here.
    DDw_current->cur_x = p[0];
    DDw_current->cur_y = p[1];
    return 1;
}

DDW_OP(DDmove_and_vector) {
    (void)c, (void)d;
    Op op(DDw_current);
    auto p1 = reinterpret_cast<const double *>(a);
    auto p2 = reinterpret_cast<const double *>(b);
    if (!op.ok() || p1 == nullptr || p2 == nullptr)
        return 0;
    double q1[2] = {p1[0], p1[1]}, q2[2] = {p2[0], p2[1]};
    int ok = DDwSegment(op.dev, op.dc, q1, q2);
    if (ok) {
        op.dev->cur_x = q2[0];
        op.dev->cur_y = q2[1];
        if (tags(op.dev)) {
            double x1 = std::min(q1[0], q2[0]), x2 = std::max(q1[0], q2[0]);
            double y1 = std::min(q1[1], q2[1]), y2 = std::max(q1[1], q2[1]);
            // A vertical or horizontal line has a box without area, so the flat side is widened by
            // one. A line from (10, 20) to (10, 50) tags x 10 to 11.
            if (x1 == x2)
                x2 += 1;
            if (y1 == y2)
                y2 += 1;
            DDwTag(op.dev, x1, y1, x2, y2);
        }
    }
    return ok;
}

DDW_OP(DDvector) {
    (void)b, (void)c, (void)d;
    if (DDw_current == nullptr)
        return 0;
    // The current point is copied into a local array whose address is passed on as an argument
    // word. DDmove_and_vector has finished with it before it goes out of scope, and it also does
    // the null test on a and moves the current point.
    double from[2] = {DDw_current->cur_x, DDw_current->cur_y};
    return DDmove_and_vector(reinterpret_cast<intptr_t>(from), a, 0, 0);
}

DDW_OP(DDconcat_vector) {
    (void)c, (void)d;
    Op op(DDw_current);
    auto pts = reinterpret_cast<const double *>(a);
    int n = static_cast<int>(b);
    if (!op.ok() || pts == nullptr || n < 2)
        return 0;
    PointBuffer w(op.dev, pts, n);
    PLdc_move_to(op.dc, w.get()[0].x, w.get()[0].y);
    int ok = PLdc_polyline(op.dc, w.get(), n);
    if (ok) {
        // The current point becomes the last point of the list, so that a following DDvector
        // continues the line.
        op.dev->cur_x = pts[2 * n - 2];
        op.dev->cur_y = pts[2 * n - 1];
        if (tags(op.dev)) {
            double box[4];
            bounds(pts, n, box);
            // A box narrower than 2 grows by one on both sides, so that nearly straight lines
            // still tag an area: x 10 to 11 becomes 9 to 12.
            if (box[2] - box[0] < 2)
                box[0] -= 1, box[2] += 1;
            if (box[3] - box[1] < 2)
                box[1] -= 1, box[3] += 1;
            DDwTag(op.dev, box[0], box[1], box[2], box[3]);
        }
    }
    return ok;
}

DDW_OP(DDrectangle) {
    (void)c, (void)d;
    return rectangle(a, b, false);
}

DDW_OP(DDf_rectangle) {
    (void)c, (void)d;
    return rectangle(a, b, true);
}

DDW_OP(DDcircle) {
    (void)c, (void)d;
    // Here b is the radius itself, not an address as it is for the rectangles.
    return circle(a, b, false);
}

DDW_OP(DDf_circle) {
    (void)c, (void)d;
    return circle(a, b, true);
}

DDW_OP(DDpolygon) {
    (void)c, (void)d;
    // Here b is the number of points in the list at a.
    return polygon(a, b, false);
}

DDW_OP(DDf_polygon) {
    (void)c, (void)d;
    return polygon(a, b, true);
}

DDW_OP(DDsector) {
    Op op(DDw_current);
    auto c0 = reinterpret_cast<const double *>(a);
    // Radius and angles arrive as whole numbers in the argument words, the angles in degrees.
    int r = static_cast<int>(b), start = static_cast<int>(c), extent = static_cast<int>(d);
    if (!op.ok() || c0 == nullptr)
        return 0;
    DDw_device *dev = op.dev;
    double ps[2], pe[2];
    arc_point(c0, r, start, ps);
    arc_point(c0, r, start + extent, pe);
    Box box(dev, c0[0] - r, c0[1] - r, c0[0] + r, c0[1] + r);
    int ok;
    int sy = DDwY(dev, ps[1]), ey = DDwY(dev, pe[1]);
    bool sameSide = (ps[0] > c0[0] && pe[0] > c0[0]) || (ps[0] < c0[0] && pe[0] < c0[0]);
    if (sy == ey && sameSide) {
        ok = DDwSegment(dev, op.dc, ps, pe);
    } else {
        // The direction belongs to the context, so the previous one is restored after the arc.
        int old = PLdc_set_arc_direction(op.dc, PL_AD_COUNTERCLOCKWISE);
        // The arc is drawn counterclockwise, so a negative extent swaps the ends. Start 90 with
        // extent -90 is drawn from 0 to 90.
        const double *from = extent >= 0 ? ps : pe;
        const double *to = extent >= 0 ? pe : ps;
        ok = PLdc_arc(op.dc, box.L, box.T, box.R, box.B, DDwX(from[0]), DDwY(dev, from[1]), DDwX(to[0]),
                      DDwY(dev, to[1]));
        PLdc_set_arc_direction(op.dc, old);
    }
    if (ok) {
        // The current point is the end of the sweep as the caller asked for it, even when the ends
        // were swapped for drawing.
        dev->cur_x = pe[0];
        dev->cur_y = pe[1];
        // The box of the whole circle is tagged. It is larger than the arc needs but contains it
        // whatever the angles.
        DDwTag(dev, box.x1, box.y1, box.x2, box.y2);
    }
    return ok;
}

DDW_OP(DDf_sector) {
    auto c0 = reinterpret_cast<const double *>(a);
    int r = static_cast<int>(b), start = static_cast<int>(c), extent = static_cast<int>(d);
    DDw_device *dev = DDw_current;
    if (dev == nullptr || c0 == nullptr)
        return 0;
    double ps[2], pe[2];
    arc_point(c0, r, start, ps);
    arc_point(c0, r, start + extent, pe);
    // The same point exactly (a full turn or no turn at all); a thin slice
    // whose ends only fall on the same pixel is not a full circle.
    if (ps[0] == pe[0] && ps[1] == pe[1]) {
        // A full turn in either direction, such as 360 or -720, becomes a filled circle. This is
        // settled before an Op is made here, so DDf_circle acquires the context itself, and the
        // current point ends at the centre rather than on the rim.
        if (extent != 0)
            return DDf_circle(a, b, 0, 0);
        Op op(dev);
        return op.ok() ? DDwSegment(dev, op.dc, c0, ps) : 0;
    }
    int sx = DDwX(ps[0]), sy = DDwY(dev, ps[1]), ex = DDwX(pe[0]), ey = DDwY(dev, pe[1]);
    Op op(dev);
    if (!op.ok())
        return 0;
    Box box(dev, c0[0] - r, c0[1] - r, c0[0] + r, c0[1] + r);
    int ok;
    // Ends on the same pixel, or on pixels sharing a side, give a line from the centre instead of
    // a pie. Ends at (100, 50) and (100, 51) take the line; (100, 50) and (101, 51) touch only at
    // a corner and take the pie.
    if ((sx == ex || sy == ey) && std::abs(sx - ex) < 2 && std::abs(sy - ey) < 2) {
        ok = DDwSegment(dev, op.dc, c0, ps);
    } else {
        const double *from = extent >= 0 ? ps : pe;
        const double *to = extent >= 0 ? pe : ps;
        // This is the order fill expects for a pie: two corners of the circle's box, then the
        // start and end of the counterclockwise sweep.
        PLpoint shape[4] = {{box.L, box.T},
                            {box.R, box.B},
                            {DDwX(from[0]), DDwY(dev, from[1])},
                            {DDwX(to[0]), DDwY(dev, to[1])}};
        ok = fill(dev, op.dc, DDW_SHAPE_PIE, shape, 4);
    }
    if (ok) {
        dev->cur_x = pe[0];
        dev->cur_y = pe[1];
        DDwTag(dev, box.x1, box.y1, box.x2, box.y2);
    }
    return ok;
}

DDW_OP(DDline) {
    auto p1 = reinterpret_cast<const double *>(a);
    auto p2 = reinterpret_cast<const double *>(b);
    if (p1 == nullptr || p2 == nullptr)
        return 0;
    // wide_line wants its points in one contiguous list, so the two separate ends are gathered
    // here. Then c is the line type and d the width.
    double pts[4] = {p1[0], p1[1], p2[0], p2[1]};
    return wide_line(pts, 2, static_cast<int>(c), static_cast<int>(d));
}

// A list of no points draws nothing (and reads nothing) and fails.
DDW_OP(DDconcat_line) {
    return wide_line(reinterpret_cast<const double *>(a), static_cast<int>(b), static_cast<int>(c), static_cast<int>(d));
}

DDW_OP(DDerase) {
    (void)b, (void)c, (void)d;
    Op op(DDw_current);
    if (!op.ok())
        return 0;
    DDw_device *dev = op.dev;
    auto area = reinterpret_cast<const double *>(a);
    // Without an area the device's viewport is erased. Both hold two opposite corners as four
    // doubles, in either order, since Box sorts them.
    const double *q = area != nullptr ? area : dev->vp;
    Box box(dev, q[0], q[1], q[2], q[3]);
    // The pair from the previous erase can go now, because each erase puts the old pen and brush
    // back before it returns. New ones are made because the background colour may have changed.
    if (backPen != nullptr)
        PLpen_delete(backPen);
    if (backBrush != nullptr)
        PLbrush_delete(backBrush);
    backPen = PLpen_create(PL_PS_SOLID, 1, dev->back);
    backBrush = PLbrush_create_solid(dev->back);
    PLpen *oldPen = PLdc_select_pen(op.dc, backPen);
    int ok;
    // Compared in the caller's coordinates, not in pixels as rectangle does it, so an area thinner
    // than a pixel but not empty still goes through the rectangle call.
    if (box.x1 == box.x2 || box.y1 == box.y2) {
        double p1[2] = {box.x1, box.y1}, p2[2] = {box.x2, box.y2};
        ok = DDwSegment(dev, op.dc, p1, p2);
        PLdc_select_pen(op.dc, oldPen);
    } else {
        PLbrush *oldBrush = PLdc_select_brush(op.dc, backBrush);
        // Pen and brush have the same colour, so the border is erased together with the interior.
        ok = PLdc_rectangle(op.dc, box.L, box.T, box.R + 1, box.B + 1);
        // The context's position goes to the lower left corner, the same place the current point
        // gets below.
        PLdc_move_to(op.dc, box.L, box.B);
        PLdc_select_pen(op.dc, oldPen);
        PLdc_select_brush(op.dc, oldBrush);
    }
    if (ok) {
        dev->cur_x = box.x1;
        dev->cur_y = box.y1;
        DDwTag(dev, box.x1, box.y1, box.x2, box.y2);
    }
    return ok;
}

// Pairs each operation code with its function. The row with the null function ends the table, so
// new rows go above it.
const DDwSlot DDwprim_table[] = {
    {GR_OP_MOVE, DDmove},                       // 7 move
    {GR_OP_MOVE_AND_VECTOR, DDmove_and_vector}, // 10 move_and_vector
    {GR_OP_VECTOR, DDvector},                   // 8 vector
    {GR_OP_CONCAT_VECTOR, DDconcat_vector},     // 9 concat_vector
    {GR_OP_RECTANGLE, DDrectangle},             // 11 rectangle
    {GR_OP_F_RECTANGLE, DDf_rectangle},         // 12 f_rectangle
    {GR_OP_CIRCLE, DDcircle},                   // 13 circle
    {GR_OP_F_CIRCLE, DDf_circle},               // 14 f_circle
    {GR_OP_POLYGON, DDpolygon},                 // 15 polygon
    {GR_OP_F_POLYGON, DDf_polygon},             // 16 f_polygon
    {GR_OP_SECTOR, DDsector},                   // 17 sector
    {GR_OP_F_SECTOR, DDf_sector},               // 18 f_sector
    {GR_OP_LINE, DDline},                       // 50 line
    {GR_OP_CUR_POINT, DDcur_point},             // 42 cur_point
    {GR_OP_CONCAT_LINE, DDconcat_line},         // 76 concat_line
    {GR_OP_ERASE, DDerase},                     // 19 erase
    {kDDwTableEnd, nullptr},
};
