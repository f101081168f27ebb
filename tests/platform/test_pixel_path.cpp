/* The direct ways of copying thin solid lines, outlined polygons and
 * rectangles into a colour surface give the pixels and the change note of
 * the general ways. On a black surface, merging the pen (pen | 0) draws
 * what copying it draws, but takes the general way (the target is read):
 * random shapes, colours and clips drawn both ways must match. Lines are
 * compared with the reference ways as well. */
#include "pl_draw_compare.h"
#include "platform/pl_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using plcmp::Result;
using plcmp::describe;
using plcmp::same_dirty;

constexpr int W = 48, H = 40;

struct Drawing {
    int rop2 = PL_R2_COPYPEN;
    bool pen = true;          /* thin solid pen, else the null pen */
    bool black = true;        /* black below, else a pattern of two colours */
    int bits = 32;
    PLcolor pen_color = PL_RGB(10, 20, 30);
    PLcolor brush_color = PL_RGB(200, 100, 50);
    PLrect clip{0, 0, W, H};
    bool reference = false;
};

template <class F>
Result draw(const Drawing &st, F &&shape)
{
    pl_set_reference_paths(st.reference ? 1 : 0);
    Canvas cv(W, H, st.bits);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            cv.s->pixels[y * cv.s->stride + x] = st.black ? 0 : ((x * 5 + y * 3) % 7 < 3 ? 0xFFFFFF : 0x00AA33);
    Result r = plcmp::draw_solid(cv, st.clip, st.pen, st.pen_color, st.brush_color, st.rop2, shape);
    pl_set_reference_paths(0);
    return r;
}

struct Random {
    std::mt19937 rng;
    explicit Random(unsigned seed) : rng(seed) {}
    int pick(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }
    PLcolor color() { return PL_RGB(pick(0, 255), pick(0, 255), pick(0, 255)); }
    /* Mostly inside, now and then on the last row or column inside, or
     * just outside the surface. */
    PLpoint point()
    {
        switch (pick(0, 9)) {
        case 0: return PLpoint{pick(0, 1) ? W - 1 : 0, pick(0, H - 1)};
        case 1: return PLpoint{pick(0, W - 1), pick(0, 1) ? H - 1 : 0};
        case 2: return PLpoint{pick(0, 1) ? W : -1, pick(-1, H)};
        default: return PLpoint{pick(0, W - 1), pick(0, H - 1)};
        }
    }
    /* A path of short and long segments, repeated corners, one-pixel
     * steps. */
    std::vector<PLpoint> path(int n)
    {
        std::vector<PLpoint> p{point()};
        for (int i = 1; i < n; i++) {
            PLpoint q = p.back();
            switch (pick(0, 4)) {
            case 0: break; /* the same corner again */
            case 1: q = PLpoint{q.x + pick(-1, 1), q.y + pick(-1, 1)}; break;
            case 2: q = PLpoint{q.x + pick(-4, 4), q.y + pick(-4, 4)}; break;
            default: q = point(); break;
            }
            p.push_back(q);
        }
        return p;
    }
    PLrect clip()
    {
        if (pick(0, 2) != 0)
            return PLrect{0, 0, W, H};
        return PLrect{pick(0, W / 2), pick(0, H / 2), pick(W / 2, W), pick(H / 2, H)};
    }
};

TEST(PlatformPixelPath, CopiedLinesDrawAsMergedLinesOnBlack)
{
    Random r(8101);
    int drawn = 0;
    for (int round = 0; round < 3000; round++) {
        std::vector<PLpoint> p = r.path(r.pick(2, 6));
        Drawing st;
        st.pen_color = r.color();
        st.clip = r.clip();
        auto line = [&](PLdc *dc) { PLdc_polyline(dc, p.data(), (int)p.size()); };
        Result copy = draw(st, line);
        st.rop2 = PL_R2_MERGEPEN;
        Result merge = draw(st, line);
        ASSERT_EQ(copy.px, merge.px) << describe(p);
        ASSERT_TRUE(same_dirty(copy.dirty, merge.dirty)) << describe(p);
        drawn += !plcmp::dirty_empty(copy.dirty);
    }
    EXPECT_GT(drawn, 2000);
}

TEST(PlatformPixelPath, LinesDrawAsTheReferenceWaysDo)
{
    /* Every binary operation among them, 1-bit targets too, and the line
     * drawn to the current point. */
    const int rops[] = {PL_R2_COPYPEN, PL_R2_COPYPEN, PL_R2_XORPEN, PL_R2_NOTXORPEN, PL_R2_MASKPEN, PL_R2_NOT,
                        PL_R2_NOTCOPYPEN, PL_R2_WHITE, PL_R2_NOP};
    Random r(8102);
    for (int round = 0; round < 2000; round++) {
        std::vector<PLpoint> p = r.path(r.pick(2, 5));
        Drawing st;
        st.rop2 = rops[r.pick(0, 8)];
        st.black = false;
        st.bits = r.pick(0, 4) == 0 ? 1 : 32;
        st.pen_color = r.color();
        st.clip = r.clip();
        const bool to = r.pick(0, 3) == 0;
        auto line = [&](PLdc *dc) {
            if (to) {
                PLdc_move_to(dc, p[0].x, p[0].y);
                for (size_t i = 1; i < p.size(); i++)
                    PLdc_line_to(dc, p[i].x, p[i].y);
            } else {
                PLdc_polyline(dc, p.data(), (int)p.size());
            }
        };
        Result fast = draw(st, line);
        st.reference = true;
        Result ref = draw(st, line);
        ASSERT_EQ(fast.px, ref.px) << "rop " << st.rop2 << " bits " << st.bits << " " << describe(p);
        ASSERT_TRUE(same_dirty(fast.dirty, ref.dirty)) << describe(p);
    }
}

TEST(PlatformPixelPath, LinesInExclusiveOrTwiceLeaveNoTrace)
{
    Random r(8103);
    for (int round = 0; round < 500; round++) {
        std::vector<PLpoint> p = r.path(r.pick(2, 6));
        Drawing st;
        st.rop2 = PL_R2_XORPEN;
        st.black = false;
        st.pen_color = r.color();
        st.clip = r.clip();
        Result twice = draw(st, [&](PLdc *dc) {
            PLdc_polyline(dc, p.data(), (int)p.size());
            PLdc_polyline(dc, p.data(), (int)p.size());
        });
        Result none = draw(st, [](PLdc *) {});
        ASSERT_EQ(twice.px, none.px) << describe(p);
    }
}

/* Short lines whose pixels are known: the end point left out, one-pixel
 * lines, lines along the last row and column, a line of one point. */
TEST(PlatformPixelPath, ShortLinesSetTheirKnownPixels)
{
    struct Case {
        std::vector<PLpoint> p;
        std::vector<PLpoint> px; /* the pixels drawn */
    };
    const Case cases[] = {
        {{{3, 3}, {4, 3}}, {{3, 3}}},
        {{{3, 3}, {3, 3}}, {}},
        {{{3, 3}, {3, 3}, {3, 3}}, {}},
        {{{5, 5}, {5, 5}, {6, 6}}, {{5, 5}}},
        {{{2, 2}, {5, 2}, {5, 2}}, {{2, 2}, {3, 2}, {4, 2}}},
        {{{W - 1, 0}, {W - 1, 3}}, {{W - 1, 0}, {W - 1, 1}, {W - 1, 2}}},
        {{{0, H - 1}, {3, H - 1}}, {{0, H - 1}, {1, H - 1}, {2, H - 1}}},
        {{{4, 4}, {1, 1}}, {{4, 4}, {3, 3}, {2, 2}}},
        {{{1, 1}, {2, 2}, {1, 3}}, {{1, 1}, {2, 2}}},
    };
    for (const Case &c : cases) {
        Drawing st;
        st.pen_color = PL_RGB(0x12, 0x34, 0x56);
        Result res = draw(st, [&](PLdc *dc) { PLdc_polyline(dc, c.p.data(), (int)c.p.size()); });
        std::vector<uint32_t> want((size_t)W * H, 0);
        PLrect box{W, H, 0, 0};
        for (const PLpoint &q : c.px) {
            want[(size_t)q.y * W + q.x] = 0x123456;
            box = PLrect{std::min(box.left, q.x), std::min(box.top, q.y), std::max(box.right, q.x + 1),
                         std::max(box.bottom, q.y + 1)};
        }
        EXPECT_EQ(res.px, want) << describe(c.p);
        EXPECT_TRUE(same_dirty(res.dirty, box)) << describe(c.p);
    }
}

TEST(PlatformPixelPath, OutlinedPolygonsCopyAsTheyMergeOnBlack)
{
    Random r(8104);
    int drawn = 0;
    for (int round = 0; round < 3000; round++) {
        std::vector<PLpoint> p;
        if (round % 2 == 0) {
            /* Rounded corners of an ellipse, as ellipse objects give them. */
            double cx = r.pick(-5, W + 5), cy = r.pick(-5, H + 5), a = r.pick(0, 25), b = r.pick(0, 25);
            int n = r.pick(3, 40);
            for (int i = 0; i < n; i++)
                p.push_back(PLpoint{(int)std::lround(cx + a * std::cos(2 * M_PI * i / n)),
                                    (int)std::lround(cy + b * std::sin(2 * M_PI * i / n))});
        } else {
            p = r.path(r.pick(2, 8));
        }
        Drawing st;
        st.pen_color = r.color();
        st.brush_color = r.pick(0, 3) == 0 ? st.pen_color : r.color();
        st.clip = r.clip();
        auto poly = [&](PLdc *dc) { PLdc_polygon(dc, p.data(), (int)p.size()); };
        Result copy = draw(st, poly);
        st.rop2 = PL_R2_MERGEPEN;
        Result merge = draw(st, poly);
        ASSERT_EQ(copy.px, merge.px) << describe(p);
        ASSERT_TRUE(same_dirty(copy.dirty, merge.dirty)) << describe(p);
        drawn += !plcmp::dirty_empty(copy.dirty);
    }
    EXPECT_GT(drawn, 2000);
}

TEST(PlatformPixelPath, RectanglesCopyAsTheyMergeOnBlack)
{
    Random r(8105);
    for (int round = 0; round < 3000; round++) {
        /* One-pixel, one-row and one-column rectangles among them, corners
         * either way round, partly or wholly outside. */
        int l = r.pick(-4, W + 2), t = r.pick(-4, H + 2);
        int rr = l + r.pick(-3, 1) * (r.pick(0, 1) ? 1 : r.pick(1, 20)), b = t + r.pick(-3, 3) * r.pick(0, 8);
        Drawing st;
        st.pen = r.pick(0, 2) != 0;
        st.pen_color = r.color();
        st.brush_color = r.color();
        st.clip = r.clip();
        auto rect = [&](PLdc *dc) { PLdc_rectangle(dc, l, t, rr, b); };
        Result copy = draw(st, rect);
        st.rop2 = PL_R2_MERGEPEN;
        Result merge = draw(st, rect);
        ASSERT_EQ(copy.px, merge.px) << l << "," << t << "," << rr << "," << b << " pen " << st.pen;
        ASSERT_TRUE(same_dirty(copy.dirty, merge.dirty)) << l << "," << t << "," << rr << "," << b;
    }
}

/* Fills of quadrilaterals along the axes with corners anywhere between
 * pixel centres, far outside or not finite: the same pixels and change
 * note by the one-run rows as by the edge walk. */
TEST(PlatformPixelPath, QuadsAlongTheAxesFillAsTheEdgeWalkDoes)
{
    Random r(8106);
    auto coord = [&](int lo, int hi) {
        switch (r.pick(0, 9)) {
        case 0: return r.pick(0, 1) ? 1e12 : -1e12;
        case 1: return (double)r.pick(lo, hi) + 0.5;
        case 2: return (double)r.pick(lo, hi);
        default: return r.pick(lo * 8, hi * 8) / 8.0 + r.pick(0, 99) / 1000.0;
        }
    };
    for (int round = 0; round < 3000; round++) {
        double x0 = coord(-4, W + 4), x1 = coord(-4, W + 4), y0 = coord(-4, H + 4), y1 = coord(-4, H + 4);
        double xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
        if (r.pick(0, 1)) {
            std::swap(xs[1], xs[3]);
            std::swap(ys[1], ys[3]);
        }
        Drawing st;
        st.clip = r.clip();
        auto quad = [&](PLdc *dc) { pl_fill_quad(dc, xs, ys, 0x00ABCDEF); };
        Result fast = draw(st, quad);
        st.reference = true;
        Result ref = draw(st, quad);
        ASSERT_EQ(fast.px, ref.px) << x0 << "," << y0 << " " << x1 << "," << y1;
        ASSERT_TRUE(same_dirty(fast.dirty, ref.dirty)) << x0 << "," << y0 << " " << x1 << "," << y1;
    }
}

/* The pen's colour and operation are taken afresh for every line: lines
 * in turn copied, in exclusive-or and copied again, each in a new colour,
 * over the same pixels. */
TEST(PlatformPixelPath, EachLineTakesItsOwnColourAndOperation)
{
    Canvas cv(16, 4);
    const PLpoint p[2] = {{0, 1}, {8, 1}};
    struct Step {
        int rop2;
        PLcolor color;
        uint32_t want;
    };
    const Step steps[] = {
        {PL_R2_COPYPEN, PL_RGB(0x10, 0x20, 0x30), 0x102030},
        {PL_R2_XORPEN, PL_RGB(0xFF, 0x00, 0x0F), 0xEF203F},
        {PL_R2_COPYPEN, PL_RGB(0x01, 0x02, 0x03), 0x010203},
        {PL_R2_COPYPEN, PL_RGB(0x04, 0x05, 0x06), 0x040506},
        {PL_R2_NOTCOPYPEN, PL_RGB(0x04, 0x05, 0x06), 0xFBFAF9},
    };
    for (const Step &s : steps) {
        PLpen *pen = PLpen_create(PL_PS_SOLID, 1, s.color);
        PLdc_select_pen(cv.dc, pen);
        PLdc_set_rop2(cv.dc, s.rop2);
        PLdc_polyline(cv.dc, p, 2);
        PLdc_select_pen(cv.dc, PLstock_pen(PL_BLACK_PEN));
        PLpen_delete(pen);
        for (int x = 0; x < 8; x++)
            ASSERT_EQ(cv.at(x, 1), s.want) << x;
        EXPECT_EQ(cv.at(8, 1), 0xFFFFFFu);
    }
}

}  // namespace

namespace {

/* A polygon on a canvas of its own size, fast or by the reference ways;
 * the pixels and change note. */
Result polygon_on(int w, int h, const std::vector<PLpoint> &p, PLcolor pen_color, PLcolor brush_color,
                  const PLrect &clip, bool with_pen, bool reference)
{
    pl_set_reference_paths(reference ? 1 : 0);
    Canvas cv(w, h);
    PLdc_set_clip(cv.dc, &clip);
    PLpen *pen = with_pen ? PLpen_create(PL_PS_SOLID, 1, pen_color) : nullptr;
    PLbrush *brush = PLbrush_create_solid(brush_color);
    PLdc_select_pen(cv.dc, pen ? pen : PLstock_pen(PL_NULL_PEN));
    PLdc_select_brush(cv.dc, brush);
    PLsurface_clear_dirty(cv.s);
    PLdc_polygon(cv.dc, p.data(), (int)p.size());
    Result r = plcmp::take(cv, pen, brush);
    pl_set_reference_paths(0);
    return r;
}

/* Shapes drawn over and over, moved, in new colours, clipped, on surfaces
 * of other widths and among other shapes: every drawing is the one the
 * reference ways make, whatever was drawn before it. */
TEST(PlatformPixelPath, RepeatedShapesDrawAsTheFirstTimeWherever)
{
    Random r(8107);
    /* A few shapes of ellipse corners, more than are kept at once. */
    std::vector<std::vector<PLpoint>> shapes;
    for (int k = 0; k < 12; k++) {
        std::vector<PLpoint> p;
        double a = r.pick(1, 14), b = r.pick(1, 12);
        int n = r.pick(3, 24);
        for (int i = 0; i < n; i++)
            p.push_back(PLpoint{(int)std::lround(a * std::cos(2 * M_PI * i / n)),
                                (int)std::lround(b * std::sin(2 * M_PI * i / n))});
        shapes.push_back(p);
    }
    const int widths[] = {W, W + 13, 31};
    int drawn = 0;
    for (int round = 0; round < 4000; round++) {
        /* Mostly a handful of shapes, now and then any of them. */
        const std::vector<PLpoint> &shape = shapes[(size_t)(r.pick(0, 4) == 0 ? r.pick(0, 11) : r.pick(0, 2))];
        const int w = widths[r.pick(0, 2)];
        const int dx = r.pick(-10, w + 10), dy = r.pick(-10, H + 10);
        std::vector<PLpoint> p;
        for (const PLpoint &q : shape)
            p.push_back(PLpoint{q.x + dx, q.y + dy});
        const PLcolor pen = r.color(), brush = r.pick(0, 1) ? pen : r.color();
        const bool with_pen = r.pick(0, 3) != 0;
        PLrect clip{0, 0, w, H};
        if (r.pick(0, 3) == 0)
            clip = PLrect{r.pick(0, w / 2), r.pick(0, H / 2), r.pick(w / 2, w), r.pick(H / 2, H)};
        Result fast = polygon_on(w, H, p, pen, brush, clip, with_pen, false);
        Result ref = polygon_on(w, H, p, pen, brush, clip, with_pen, true);
        ASSERT_EQ(fast.px, ref.px) << "round " << round << " width " << w << " " << describe(p);
        ASSERT_TRUE(same_dirty(fast.dirty, ref.dirty)) << "round " << round << " " << describe(p);
        drawn += !plcmp::dirty_empty(fast.dirty);
    }
    EXPECT_GT(drawn, 2000);
}

/* Far from the origin (on a long surface, the shape crossing its rows)
 * a shape drawn again draws what the reference ways draw there, within
 * the corners kept and beyond them. */
TEST(PlatformPixelPath, ShapesFarAlongALongSurfaceDrawAsTheReferenceDoes)
{
    const std::vector<PLpoint> shape = {{0, -6}, {7, -3}, {11, 4}, {3, 9}, {-5, 5}, {-6, -1}};
    const int long_w = (1 << 20) + 64, long_h = 3;
    const int offsets[] = {5, 65536 + 17, (1 << 20) - 40, (1 << 20) - 3, (1 << 20) + 20};
    for (int off : offsets)
        for (int dy = -8; dy <= 10; dy += 6) {
            std::vector<PLpoint> p;
            for (const PLpoint &q : shape)
                p.push_back(PLpoint{q.x + off, q.y + dy});
            const PLrect all{0, 0, long_w, long_h};
            /* Twice fast (the second from what was kept), once by the
             * reference ways. */
            Result a = polygon_on(long_w, long_h, p, PL_RGB(0, 0, 255), PL_RGB(255, 0, 0), all, true, false);
            Result b = polygon_on(long_w, long_h, p, PL_RGB(0, 0, 255), PL_RGB(255, 0, 0), all, true, false);
            Result ref = polygon_on(long_w, long_h, p, PL_RGB(0, 0, 255), PL_RGB(255, 0, 0), all, true, true);
            ASSERT_EQ(a.px, ref.px) << off << "," << dy;
            ASSERT_EQ(b.px, ref.px) << off << "," << dy;
            ASSERT_TRUE(same_dirty(a.dirty, ref.dirty)) << off << "," << dy;
            ASSERT_TRUE(same_dirty(b.dirty, ref.dirty)) << off << "," << dy;
        }
}

}  // namespace
