/* Pixel rules of the drawing calls: lines without their end point, shapes
 * from bounding boxes, fills by the alternate rule, pens, brushes, clip and
 * the sixteen binary raster operations, checked pixel by pixel. */
#include "pl_test_util.h"
#include "platform/pl_gfx.h"
#include "platform/pl_internal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct LineCase {
    PLpoint a, b;
    const char *picture;  /* 6 x 4 */
};

TEST(PlatformDraw, ThinLinesLeaveOutTheirEndPoint)
{
    const LineCase cases[] = {
        {{1, 1}, {5, 1}, "......|.####.|......|......"},
        {{1, 0}, {1, 3}, ".#....|.#....|.#....|......"},
        {{0, 0}, {3, 3}, "#.....|.#....|..#...|......"},
        {{5, 3}, {1, 3}, "......|......|......|..####"},
        {{0, 0}, {5, 2}, "##....|..##..|....#.|......"},
        {{2, 2}, {2, 2}, "......|......|......|......"},
    };
    for (const LineCase &c : cases) {
        Canvas cv(6, 4);
        PLdc_move_to(cv.dc, c.a.x, c.a.y);
        EXPECT_EQ(PLdc_line_to(cv.dc, c.b.x, c.b.y), 1);
        EXPECT_EQ(cv.picture(), c.picture) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
        EXPECT_EQ(PLdc_current_point(cv.dc).x, c.b.x);
        EXPECT_EQ(PLdc_current_point(cv.dc).y, c.b.y);
    }
}

TEST(PlatformDraw, PolylineInXorTwiceLeavesNoTrace)
{
    Canvas cv(12, 12);
    const PLpoint pts[] = {{1, 1}, {10, 1}, {10, 10}, {1, 10}, {1, 1}, {10, 10}};
    PLdc_set_rop2(cv.dc, PL_R2_XORPEN);
    PLpen *pen = PLpen_create(PL_PS_SOLID, 1, PL_RGB(255, 255, 255));
    PLdc_select_pen(cv.dc, pen);
    PLdc_polyline(cv.dc, pts, 4);
    EXPECT_EQ(cv.count(0), 27);  /* three sides, shared corners once, last point left out */
    PLdc_polyline(cv.dc, pts, 4);
    EXPECT_TRUE(cv.all_white());
    PLdc_select_pen(cv.dc, PLstock_pen(PL_BLACK_PEN));
    PLpen_delete(pen);
}

TEST(PlatformDraw, RectangleOutlineAndFill)
{
    Canvas cv(7, 6);
    PLbrush *red = PLbrush_create_solid(PL_RGB(255, 0, 0));
    PLdc_select_brush(cv.dc, red);
    PLdc_rectangle(cv.dc, 1, 1, 6, 5);
    EXPECT_EQ(cv.picture(), ".......|.#####.|.#ooo#.|.#ooo#.|.#####.|.......");
    EXPECT_EQ(cv.at(3, 2), 0xFF0000u);
    /* With the null pen the brush fills one pixel less to the right and below. */
    Canvas c2(7, 6);
    PLdc_select_brush(c2.dc, PLstock_brush(PL_BLACK_BRUSH));
    PLdc_select_pen(c2.dc, PLstock_pen(PL_NULL_PEN));
    PLdc_rectangle(c2.dc, 1, 1, 6, 5);
    EXPECT_EQ(c2.picture(), ".......|.####..|.####..|.####..|.......|.......");
    /* Corners given in any order make the same rectangle. */
    Canvas c3(7, 6);
    PLdc_select_brush(c3.dc, red);
    PLdc_rectangle(c3.dc, 6, 5, 1, 1);
    EXPECT_EQ(c3.picture(), cv.picture());
    PLdc_select_brush(cv.dc, PLstock_brush(PL_WHITE_BRUSH));
    PLdc_select_brush(c3.dc, PLstock_brush(PL_WHITE_BRUSH));
    PLbrush_delete(red);
}

TEST(PlatformDraw, EllipseFillsItsBoxSymmetrically)
{
    Canvas cv(12, 10);
    PLdc_select_brush(cv.dc, PLstock_brush(PL_BLACK_BRUSH));
    PLdc_ellipse(cv.dc, 1, 1, 11, 9);
    /* The shape touches each side of the box (right and bottom exclusive) but not its corners. */
    EXPECT_EQ(cv.at(1, 4), 0u);
    EXPECT_EQ(cv.at(10, 4), 0u);
    EXPECT_EQ(cv.at(5, 1), 0u);
    EXPECT_EQ(cv.at(5, 8), 0u);
    EXPECT_EQ(cv.at(0, 4), 0xFFFFFFu);
    EXPECT_EQ(cv.at(11, 4), 0xFFFFFFu);
    EXPECT_EQ(cv.at(1, 1), 0xFFFFFFu);
    EXPECT_EQ(cv.at(10, 8), 0xFFFFFFu);
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 12; x++) {
            EXPECT_EQ(cv.at(x, y), cv.at(11 - x, y)) << x << "," << y;
            EXPECT_EQ(cv.at(x, y), cv.at(x, 9 - y)) << x << "," << y;
        }
}

TEST(PlatformDraw, PieAndChordTakeTheSweepBetweenTheRadials)
{
    /* A quarter from the ray through (20, 10) (0 degrees) to the ray through
     * (10, 0) (90 degrees), counterclockwise: the upper right quarter. */
    Canvas pie(20, 20);
    PLdc_select_brush(pie.dc, PLstock_brush(PL_BLACK_BRUSH));
    PLdc_pie(pie.dc, 0, 0, 20, 20, 20, 10, 10, 0);
    EXPECT_EQ(pie.at(14, 5), 0u);
    EXPECT_EQ(pie.at(5, 5), 0xFFFFFFu);
    EXPECT_EQ(pie.at(5, 14), 0xFFFFFFu);
    EXPECT_EQ(pie.at(14, 14), 0xFFFFFFu);
    /* Clockwise takes the other three quarters. */
    Canvas cw(20, 20);
    PLdc_select_brush(cw.dc, PLstock_brush(PL_BLACK_BRUSH));
    EXPECT_EQ(PLdc_set_arc_direction(cw.dc, PL_AD_CLOCKWISE), PL_AD_COUNTERCLOCKWISE);
    PLdc_pie(cw.dc, 0, 0, 20, 20, 20, 10, 10, 0);
    EXPECT_EQ(cw.at(14, 4), 0xFFFFFFu);
    EXPECT_EQ(cw.at(5, 5), 0u);
    EXPECT_EQ(cw.at(14, 14), 0u);
    /* The chord of the same quarter keeps only the part beyond the chord. */
    Canvas ch(20, 20);
    PLdc_select_brush(ch.dc, PLstock_brush(PL_BLACK_BRUSH));
    PLdc_chord(ch.dc, 0, 0, 20, 20, 20, 10, 10, 0);
    EXPECT_EQ(ch.at(16, 3), 0u);
    EXPECT_EQ(ch.at(12, 8), 0xFFFFFFu);
    EXPECT_LT(ch.count(0), pie.count(0));
    /* An arc draws only the curve. */
    Canvas arc(20, 20);
    PLdc_arc(arc.dc, 0, 0, 20, 20, 20, 10, 10, 0);
    EXPECT_GT(arc.count(0), 10);
    EXPECT_EQ(arc.at(14, 5), 0xFFFFFFu);
    for (int y = 11; y < 20; y++)
        for (int x = 0; x < 20; x++)
            EXPECT_EQ(arc.at(x, y), 0xFFFFFFu);
}

TEST(PlatformDraw, PolygonFillsByTheAlternateRule)
{
    /* Two overlapping squares as one polygon: their overlap is outside by
     * the alternate rule and inside by the winding rule. */
    const PLpoint pts[] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0}, {3, 3}, {9, 3}, {9, 9}, {3, 9}, {3, 3}};
    Canvas alt(10, 10), wind(10, 10);
    for (Canvas *c : {&alt, &wind}) {
        PLdc_select_pen(c->dc, PLstock_pen(PL_NULL_PEN));
        PLdc_select_brush(c->dc, PLstock_brush(PL_BLACK_BRUSH));
    }
    PLdc_set_fill_mode(wind.dc, PL_WINDING);
    PLdc_polygon(alt.dc, pts, 10);
    PLdc_polygon(wind.dc, pts, 10);
    EXPECT_EQ(alt.at(1, 1), 0u);
    EXPECT_EQ(alt.at(4, 4), 0xFFFFFFu);
    EXPECT_EQ(alt.at(8, 8), 0u);
    EXPECT_EQ(wind.at(4, 4), 0u);
    /* A square with vertices at pixel corners fills the pixels inside; the
     * pen then adds the outline through the vertices. */
    Canvas sq(6, 6);
    PLdc_select_pen(sq.dc, PLstock_pen(PL_NULL_PEN));
    PLdc_select_brush(sq.dc, PLstock_brush(PL_BLACK_BRUSH));
    const PLpoint box[] = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
    PLdc_polygon(sq.dc, box, 4);
    EXPECT_EQ(sq.picture(), "......|.###..|.###..|.###..|......|......");
    PLdc_select_pen(sq.dc, PLstock_pen(PL_BLACK_PEN));
    PLdc_polygon(sq.dc, box, 4);
    EXPECT_EQ(sq.picture(), "......|.####.|.####.|.####.|.####.|......");
    EXPECT_EQ(PLdc_polygon(sq.dc, box, 1), 0);
}

TEST(PlatformDraw, WideFlatPenAndDashes)
{
    PLpendesc d{};
    d.style = PL_PS_SOLID;
    d.width = 3;
    d.geometric = 1;
    d.cap = PL_CAP_FLAT;
    d.color = PL_RGB(0, 0, 0);
    PLpen *wide = PLpen_create_ext(&d);
    Canvas cv(10, 8);
    PLdc_select_pen(cv.dc, wide);
    PLdc_move_to(cv.dc, 2, 4);
    PLdc_line_to(cv.dc, 8, 4);
    EXPECT_EQ(cv.picture(), "..........|..........|..........|..######..|..######..|..######..|..........|..........");
    PLdc_select_pen(cv.dc, PLstock_pen(PL_BLACK_PEN));
    PLpen_delete(wide);

    /* A thin dashed pen: the odd pattern 2, 6, 2 runs on 2 off 6 on 2, then
     * off 2 on 6 off 2. */
    PLpendesc u{};
    u.style = PL_PS_USERSTYLE;
    u.width = 1;
    u.geometric = 1;
    u.cap = PL_CAP_FLAT;
    u.ndashes = 3;
    u.dashes[0] = 2;
    u.dashes[1] = 6;
    u.dashes[2] = 2;
    PLpen *dash = PLpen_create_ext(&u);
    Canvas dl(21, 1);
    PLdc_set_bk_mode(dl.dc, PL_TRANSPARENT);
    PLdc_select_pen(dl.dc, dash);
    PLdc_move_to(dl.dc, 0, 0);
    PLdc_line_to(dl.dc, 21, 0);
    EXPECT_EQ(dl.picture(), "##......##..######..#");
    /* Opaque mode paints the gaps in the background colour. */
    PLdc_set_bk_mode(dl.dc, PL_OPAQUE);
    PLdc_set_bk_color(dl.dc, PL_RGB(0, 0, 255));
    PLdc_move_to(dl.dc, 0, 0);
    PLdc_line_to(dl.dc, 21, 0);
    EXPECT_EQ(dl.count(0x0000FF), 10);
    PLdc_select_pen(dl.dc, PLstock_pen(PL_BLACK_PEN));
    PLpen_delete(dash);
    u.ndashes = 0;
    EXPECT_EQ(PLpen_create_ext(&u), nullptr);
}

TEST(PlatformDraw, HatchAndPatternBrushes)
{
    Canvas cv(8, 8);
    PLbrush *h = PLbrush_create_hatch(PL_HS_HORIZONTAL, PL_RGB(0, 0, 0));
    PLrect all{0, 0, 8, 8};
    PLdc_set_bk_mode(cv.dc, PL_TRANSPARENT);
    PLdc_fill_rect(cv.dc, &all, h);
    EXPECT_EQ(cv.picture(), "........|........|........|........|########|........|........|........");
    PLdc_set_bk_mode(cv.dc, PL_OPAQUE);
    PLdc_set_bk_color(cv.dc, PL_RGB(255, 0, 0));
    PLdc_fill_rect(cv.dc, &all, h);
    EXPECT_EQ(cv.count(0xFF0000), 56);
    PLbrush_delete(h);

    /* A 1-bit pattern paints black bits in the text colour and white bits
     * in the background colour, tiled from the brush origin. */
    const uint8_t bits[2] = {0x80, 0x40};  /* 2 x 2: row 0 "w.", row 1 ".w" */
    PLsurface *pat = PLsurface_create_mono(2, 2, bits, 1);
    PLbrush *pb = PLbrush_create_pattern(pat);
    PLsurface_delete(pat);
    Canvas pc(4, 2);
    PLdc_set_text_color(pc.dc, PL_RGB(0, 0, 0));
    PLdc_set_bk_color(pc.dc, PL_RGB(0, 255, 0));
    PLrect r{0, 0, 4, 2};
    PLdc_fill_rect(pc.dc, &r, pb);
    EXPECT_EQ(pc.at(0, 0), 0x00FF00u);
    EXPECT_EQ(pc.at(1, 0), 0u);
    EXPECT_EQ(pc.at(2, 0), 0x00FF00u);
    EXPECT_EQ(pc.at(1, 1), 0x00FF00u);
    PLdc_set_brush_origin(pc.dc, 1, 0);
    PLdc_fill_rect(pc.dc, &r, pb);
    EXPECT_EQ(pc.at(0, 0), 0u);
    EXPECT_EQ(pc.at(1, 0), 0x00FF00u);
    PLbrush_delete(pb);
}

TEST(PlatformDraw, ClipLimitsEveryDrawing)
{
    Canvas cv(8, 8);
    PLrect clip{2, 2, 5, 5};
    EXPECT_EQ(PLdc_set_clip(cv.dc, &clip), 1);
    PLdc_select_brush(cv.dc, PLstock_brush(PL_BLACK_BRUSH));
    PLdc_rectangle(cv.dc, 0, 0, 8, 8);
    PLdc_ellipse(cv.dc, 0, 0, 8, 8);
    PLdc_move_to(cv.dc, 0, 0);
    PLdc_line_to(cv.dc, 8, 8);
    EXPECT_EQ(cv.count(0), 9);
    EXPECT_EQ(PLdc_set_pixel(cv.dc, 0, 0, PL_RGB(0, 0, 0)), PL_CLR_INVALID);
    EXPECT_EQ(PLdc_set_pixel(cv.dc, 3, 3, PL_RGB(1, 2, 3)), PL_RGB(1, 2, 3));
    EXPECT_EQ(PLdc_get_pixel(cv.dc, 3, 3), PL_RGB(1, 2, 3));
    EXPECT_EQ(PLdc_get_pixel(cv.dc, 8, 0), PL_CLR_INVALID);
    PLrect bad{5, 5, 2, 2};
    EXPECT_EQ(PLdc_set_clip(cv.dc, &bad), 0);
    PLdc_set_clip(cv.dc, nullptr);
    PLdc_rectangle(cv.dc, 0, 0, 8, 8);
    EXPECT_EQ(cv.count(0), 64);
}

TEST(PlatformDraw, AllSixteenBinaryRasterOperations)
{
    const uint32_t pen = 0x00F0CC, dst = 0x00AAAA;
    struct {
        int rop;
        uint32_t expect;
    } const table[] = {
        {PL_R2_BLACK, 0},
        {PL_R2_NOTMERGEPEN, ~(pen | dst)},
        {PL_R2_MASKNOTPEN, ~pen & dst},
        {PL_R2_NOTCOPYPEN, ~pen},
        {PL_R2_MASKPENNOT, pen & ~dst},
        {PL_R2_NOT, ~dst},
        {PL_R2_XORPEN, pen ^ dst},
        {PL_R2_NOTMASKPEN, ~(pen & dst)},
        {PL_R2_MASKPEN, pen & dst},
        {PL_R2_NOTXORPEN, ~(pen ^ dst)},
        {PL_R2_NOP, dst},
        {PL_R2_MERGENOTPEN, ~pen | dst},
        {PL_R2_COPYPEN, pen},
        {PL_R2_MERGEPENNOT, pen | ~dst},
        {PL_R2_MERGEPEN, pen | dst},
        {PL_R2_WHITE, 0xFFFFFF},
    };
    for (const auto &c : table) {
        Canvas cv(3, 1);
        for (int x = 0; x < 3; x++)
            cv.s->pixels[x] = dst;
        PLpen *p = PLpen_create(PL_PS_SOLID, 1, PL_COLOR_OF_PIXEL(pen));
        PLdc_select_pen(cv.dc, p);
        PLdc_set_rop2(cv.dc, c.rop);
        PLdc_move_to(cv.dc, 0, 0);
        PLdc_line_to(cv.dc, 2, 0);
        EXPECT_EQ(cv.at(0, 0), c.expect & 0xFFFFFF) << "rop " << c.rop;
        EXPECT_EQ(cv.at(2, 0), dst) << "end point, rop " << c.rop;
        /* Brush fills go through the same operation. */
        PLbrush *b = PLbrush_create_solid(PL_COLOR_OF_PIXEL(pen));
        PLdc_select_brush(cv.dc, b);
        PLdc_select_pen(cv.dc, PLstock_pen(PL_NULL_PEN));
        cv.s->pixels[0] = dst;
        PLdc_rectangle(cv.dc, 0, 0, 2, 2);
        EXPECT_EQ(cv.at(0, 0), c.expect & 0xFFFFFF) << "brush, rop " << c.rop;
        PLdc_select_brush(cv.dc, PLstock_brush(PL_WHITE_BRUSH));
        PLbrush_delete(b);
        PLpen_delete(p);
    }
}

TEST(PlatformDraw, CopiedPolygonsCoverWhatXorOnBlackCovers)
{
    /* On a black surface XOR leaves each ink as it is and draws every pixel
     * of a shape once, the outline over the fill; copying must give the
     * same picture. Random polygons (some reaching past the edges), both
     * fill rules, with and without a thin outline of another colour. */
    uint32_t seed = 12345;
    auto next = [&](int lo, int hi) {
        seed = seed * 1103515245u + 12345u;
        return lo + (int)((seed >> 8) % (uint32_t)(hi - lo + 1));
    };
    PLbrush *brush = PLbrush_create_solid(PL_RGB(200, 30, 60));
    PLpen *pen = PLpen_create(PL_PS_SOLID, 1, PL_RGB(10, 220, 90));
    for (int round = 0; round < 60; round++) {
        PLpoint pts[9];
        int n = next(3, 9);
        for (int i = 0; i < n; i++)
            pts[i] = PLpoint{next(-6, 30), next(-6, 26)};
        Canvas copy(24, 20), xr(24, 20);
        for (Canvas *c : {&copy, &xr}) {
            for (int i = 0; i < 24 * 20; i++)
                c->s->pixels[i] = 0;
            PLdc_select_brush(c->dc, brush);
            PLdc_select_pen(c->dc, round % 3 == 0 ? PLstock_pen(PL_NULL_PEN) : pen);
            PLdc_set_fill_mode(c->dc, round % 2 ? PL_WINDING : PL_ALTERNATE);
        }
        PLdc_set_rop2(xr.dc, PL_R2_XORPEN);
        PLdc_polygon(copy.dc, pts, n);
        PLdc_polygon(xr.dc, pts, n);
        int drawn = 0;
        for (int y = 0; y < 20; y++)
            for (int x = 0; x < 24; x++) {
                ASSERT_EQ(copy.at(x, y), xr.at(x, y)) << "round " << round << " at " << x << "," << y;
                drawn += copy.at(x, y) != 0;
            }
        if (round % 3 != 0) {
            EXPECT_GT(drawn, 0) << "round " << round;
        }
        for (Canvas *c : {&copy, &xr}) {
            PLdc_select_brush(c->dc, PLstock_brush(PL_WHITE_BRUSH));
            PLdc_select_pen(c->dc, PLstock_pen(PL_BLACK_PEN));
        }
    }
    PLbrush_delete(brush);
    PLpen_delete(pen);
}

TEST(PlatformDraw, PolygonFillsThePixelsWhoseCentresAreInside)
{
    /* A pixel is filled when its centre is inside: an odd number of the
     * edges (those whose y range [low, high) holds the centre's y) cross
     * its row at or left of the centre, or, by the winding rule, their
     * directions do not cancel. Random polygons, convex and not, some past
     * the surface's edges, against that count pixel by pixel. */
    uint32_t seed = 4242;
    auto next = [&](int lo, int hi) {
        seed = seed * 1103515245u + 12345u;
        return lo + (int)((seed >> 8) % (uint32_t)(hi - lo + 1));
    };
    for (int round = 0; round < 80; round++) {
        PLpoint pts[12];
        int n = next(3, 12);
        if (round % 4 == 0) { /* a convex one: points on an ellipse */
            n = 12;
            double cx = next(4, 20), cy = next(4, 16), ax = next(2, 12), ay = next(2, 10);
            for (int i = 0; i < n; i++)
                pts[i] = PLpoint{(int)std::lround(cx + ax * std::cos(i * 2 * M_PI / n)),
                                 (int)std::lround(cy + ay * std::sin(i * 2 * M_PI / n))};
        } else {
            for (int i = 0; i < n; i++)
                pts[i] = PLpoint{next(-5, 29), next(-5, 25)};
        }
        bool winding = round % 2 == 1;
        Canvas cv(24, 20);
        PLdc_select_pen(cv.dc, PLstock_pen(PL_NULL_PEN));
        PLdc_select_brush(cv.dc, PLstock_brush(PL_BLACK_BRUSH));
        PLdc_set_fill_mode(cv.dc, winding ? PL_WINDING : PL_ALTERNATE);
        PLdc_polygon(cv.dc, pts, n);
        for (int y = 0; y < 20; y++)
            for (int x = 0; x < 24; x++) {
                double sx = x + 0.5, sy = y + 0.5;
                int count = 0, wind = 0;
                for (int i = 0; i < n; i++) {
                    const PLpoint &a = pts[i], &b = pts[(i + 1) % n];
                    if (a.y == b.y || sy < std::min(a.y, b.y) || sy >= std::max(a.y, b.y))
                        continue;
                    double cx = a.x + (sy - a.y) * (double)(b.x - a.x) / (double)(b.y - a.y);
                    if (cx <= sx) {
                        count++;
                        wind += a.y < b.y ? 1 : -1;
                    }
                }
                bool in = winding ? wind != 0 : count % 2 == 1;
                ASSERT_EQ(cv.at(x, y), in ? 0u : 0xFFFFFFu) << "round " << round << " at " << x << "," << y;
            }
    }
}

TEST(PlatformDraw, QuadsAlongTheAxesFillThePixelsWhoseCentresAreInside)
{
    /* Rectangles with corners anywhere (fractions, past the edges), in
     * both turning senses: a pixel is filled when its centre lies in
     * [left, right) x [top, bottom). */
    uint32_t seed = 777;
    auto frac = [&](double lo, double hi) {
        seed = seed * 1103515245u + 12345u;
        double u = ((seed >> 8) % 4096) / 4096.0;
        return lo + (hi - lo) * u;
    };
    for (int round = 0; round < 40; round++) {
        double l = frac(-4, 14), t = frac(-4, 10);
        double r = l + frac(0, 12), b = t + frac(0, 9);
        if (round % 5 == 0) { /* corners on pixel edges and centres */
            l = std::floor(l) + (round % 10 ? 0.5 : 0);
            r = std::floor(r) + (round % 10 ? 0 : 0.5);
            t = std::floor(t) + (round % 10 ? 0.5 : 0);
            b = std::floor(b) + (round % 10 ? 0 : 0.5);
        }
        const double cw[2][4] = {{l, r, r, l}, {t, t, b, b}};
        const double ccw[2][4] = {{l, l, r, r}, {t, b, b, t}};
        for (const auto *q : {cw, ccw}) {
            Canvas cv(16, 12);
            pl_fill_quad(cv.dc, q[0], q[1], 0x123456);
            for (int y = 0; y < 12; y++)
                for (int x = 0; x < 16; x++) {
                    bool in = x + 0.5 >= l && x + 0.5 < r && y + 0.5 >= t && y + 0.5 < b;
                    ASSERT_EQ(cv.at(x, y), in ? 0x123456u : 0xFFFFFFu)
                        << "round " << round << " at " << x << "," << y << " box " << l << " " << t << " "
                        << r << " " << b;
                }
        }
    }
}

TEST(PlatformDraw, ShapesInXorTwiceLeaveNoTrace)
{
    Canvas cv(24, 24);
    PLdc_set_rop2(cv.dc, PL_R2_XORPEN);
    PLbrush *b = PLbrush_create_hatch(PL_HS_DIAGCROSS, PL_RGB(255, 0, 255));
    PLpen *p = PLpen_create(PL_PS_SOLID, 4, PL_RGB(0, 255, 0));
    PLdc_select_brush(cv.dc, b);
    PLdc_select_pen(cv.dc, p);
    const PLpoint tri[] = {{2, 2}, {20, 5}, {8, 21}};
    for (int round = 0; round < 2; round++) {
        PLdc_ellipse(cv.dc, 1, 1, 22, 17);
        PLdc_pie(cv.dc, 0, 0, 24, 24, 24, 0, 0, 12);
        PLdc_chord(cv.dc, 2, 3, 20, 22, 0, 0, 24, 24);
        PLdc_polygon(cv.dc, tri, 3);
        PLdc_rectangle(cv.dc, 3, 3, 18, 20);
        PLdc_polyline(cv.dc, tri, 3);
        if (round == 0) {
            EXPECT_FALSE(cv.all_white());
        }
    }
    EXPECT_TRUE(cv.all_white());
    PLdc_select_brush(cv.dc, PLstock_brush(PL_WHITE_BRUSH));
    PLdc_select_pen(cv.dc, PLstock_pen(PL_BLACK_PEN));
    PLbrush_delete(b);
    PLpen_delete(p);
}

TEST(PlatformDraw, DeletingASelectedObjectWaitsForItsRelease)
{
    Canvas cv(4, 4);
    PLbrush *b = PLbrush_create_solid(PL_RGB(255, 0, 0));
    PLdc_select_brush(cv.dc, b);
    PLbrush_delete(b);                      /* still selected: kept */
    PLdc_select_pen(cv.dc, PLstock_pen(PL_NULL_PEN));
    PLdc_rectangle(cv.dc, 0, 0, 3, 3);
    EXPECT_EQ(cv.at(1, 1), 0xFF0000u);
    EXPECT_EQ(PLdc_select_brush(cv.dc, PLstock_brush(PL_WHITE_BRUSH)), nullptr);  /* freed on release */
    PLpen_delete(PLstock_pen(PL_BLACK_PEN));  /* stock objects stay */
    EXPECT_NE(PLstock_pen(PL_BLACK_PEN), nullptr);
}

TEST(PlatformDraw, OneBitSurfacesHoldOnlyBlackAndWhite)
{
    Canvas m(4, 1, 1);
    PLpen *p = PLpen_create(PL_PS_SOLID, 1, PL_RGB(200, 200, 200));
    PLdc_select_pen(m.dc, p);
    PLdc_move_to(m.dc, 0, 0);
    PLdc_line_to(m.dc, 2, 0);
    PLdc_set_pixel(m.dc, 3, 0, PL_RGB(20, 40, 10));
    EXPECT_EQ(m.at(0, 0), 0xFFFFFFu);
    EXPECT_EQ(m.at(3, 0), 0u);
    EXPECT_EQ(PLdc_caps(m.dc, PL_CAP_BITSPIXEL), 1);
    PLdc_select_pen(m.dc, PLstock_pen(PL_BLACK_PEN));
    PLpen_delete(p);
}

} // namespace
