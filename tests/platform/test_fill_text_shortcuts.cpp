/* The shortcuts of filled polygons (the two crossings of a shape that goes
 * down one side and up the other, followed along its sides; the one run of
 * a rectangle along the axes) and of text
 * (the ink of a glyph as runs of its rows) give the pixels and the change
 * note of the general ways (every edge tried on every row, every pixel of
 * a glyph tested): random shapes and texts drawn both ways must match. */
#include "pl_draw_compare.h"
#include "platform/pl_font.h"
#include "platform/pl_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using plcmp::Result;
using plcmp::describe;
using plcmp::same_dirty;

constexpr int W = 64, H = 48;

/* The reference ways switched on for one scope. */
struct Reference {
    explicit Reference(bool on) { pl_set_reference_paths(on ? 1 : 0); }
    ~Reference() { pl_set_reference_paths(0); }
};

/* Settings of one drawing. */
struct DrawSetup {
    int pen = 0;     /* 0 none, 1 thin solid, 2 thin dashed, 3 wide */
    int rop2 = PL_R2_COPYPEN;
    int mode = PL_ALTERNATE;
    PLrect clip{0, 0, W, H};
};

template <class F>
Result draw_with(const DrawSetup &st, bool reference, F &&draw)
{
    Reference ref(reference);
    Canvas cv(W, H);
    /* Something other than white below, so that raster operations that
     * read the target show what they did. */
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            cv.s->pixels[y * cv.s->stride + x] = ((x * 7 + y * 13) & 1) ? 0xFFFFFF : 0x3366CC;
    PLdc_set_clip(cv.dc, &st.clip);
    PLpen *pen = nullptr;
    if (st.pen == 1)
        pen = PLpen_create(PL_PS_SOLID, 1, PL_RGB(0, 0, 0));
    else if (st.pen == 2)
        pen = PLpen_create(PL_PS_DOT, 1, PL_RGB(0, 0, 0));
    else if (st.pen == 3)
        pen = PLpen_create(PL_PS_SOLID, 3, PL_RGB(0, 0, 0));
    PLdc_select_pen(cv.dc, pen ? pen : PLstock_pen(PL_NULL_PEN));
    PLbrush *brush = PLbrush_create_solid(PL_RGB(200, 30, 40));
    PLdc_select_brush(cv.dc, brush);
    PLdc_set_rop2(cv.dc, st.rop2);
    PLdc_set_fill_mode(cv.dc, st.mode);
    PLsurface_clear_dirty(cv.s);
    draw(cv.dc);
    return plcmp::take(cv, pen, brush);
}

/* The kinds of random polygons. */
enum Kind { ELLIPSE, MONOTONE, ANY, LEVEL, RECT, KINDS };

std::vector<PLpoint> random_polygon(std::mt19937 &rng, int kind)
{
    auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto pick = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    std::vector<PLpoint> p;
    switch (kind) {
    case ELLIPSE: {
        /* Corners rounded from a turned ellipse, repeated corners kept, as
         * ellipse objects hand them over. */
        double cx = uni(-10, W + 10), cy = uni(-10, H + 10), a = uni(0, 30), b = uni(0, 30);
        double turn = uni(0, M_PI);
        int n = pick(3, 70);
        double start = uni(0, 2 * M_PI);
        bool back = pick(0, 1) == 1;
        for (int i = 0; i < n; i++) {
            double t = start + (back ? -1 : 1) * 2 * M_PI * i / n;
            double x = a * std::cos(t), y = b * std::sin(t);
            p.push_back(PLpoint{(int)std::lround(cx + x * std::cos(turn) - y * std::sin(turn)),
                                (int)std::lround(cy + x * std::sin(turn) + y * std::cos(turn))});
            if (pick(0, 9) == 0)
                p.push_back(p.back());
        }
        break;
    }
    case MONOTONE: {
        /* Down one side and up the other, with level steps. */
        int y0 = pick(-8, H), y1 = y0 + pick(0, 40);
        int nl = pick(1, 8), nr = pick(1, 8);
        std::vector<int> left, right;
        for (int i = 0; i < nl; i++)
            left.push_back(pick(y0, y1));
        for (int i = 0; i < nr; i++)
            right.push_back(pick(y0, y1));
        std::sort(left.begin(), left.end());
        std::sort(right.begin(), right.end(), std::greater<int>());
        p.push_back(PLpoint{pick(-8, W + 8), y0});
        for (int y : left)
            p.push_back(PLpoint{pick(-8, W + 8), y});
        p.push_back(PLpoint{pick(-8, W + 8), y1});
        for (int y : right)
            p.push_back(PLpoint{pick(-8, W + 8), y});
        /* Started anywhere along the outline. */
        std::rotate(p.begin(), p.begin() + pick(0, (int)p.size() - 1), p.end());
        break;
    }
    case ANY: {
        int n = pick(3, 12);
        for (int i = 0; i < n; i++)
            p.push_back(PLpoint{pick(-10, W + 10), pick(-10, H + 10)});
        break;
    }
    case RECT: {
        /* Along the axes, from any corner, either way round. */
        int l = pick(-8, W), t = pick(-8, H), r = l + pick(0, 30), b = t + pick(0, 30);
        p = {{l, t}, {r, t}, {r, b}, {l, b}};
        if (pick(0, 1))
            std::reverse(p.begin(), p.end());
        std::rotate(p.begin(), p.begin() + pick(0, 3), p.end());
        break;
    }
    case LEVEL: {
        /* Flat and thin shapes: one level, one column, three corners. */
        int n = pick(3, 6), y = pick(0, H), x = pick(0, W);
        for (int i = 0; i < n; i++)
            p.push_back(pick(0, 1) ? PLpoint{pick(0, W), y} : PLpoint{x, pick(0, H)});
        break;
    }
    }
    return p;
}

TEST(PlatformShortcut, PolygonsFillAsTheEdgeWalkDoes)
{
    std::mt19937 rng(4401);
    auto pick = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    const int rops[] = {PL_R2_COPYPEN, PL_R2_COPYPEN, PL_R2_XORPEN, PL_R2_MASKPEN};
    int drawn = 0;
    for (int round = 0; round < 4000; round++) {
        int kind = round % KINDS;
        std::vector<PLpoint> p = random_polygon(rng, kind);
        DrawSetup st;
        st.pen = pick(0, 3);
        st.rop2 = rops[pick(0, 3)];
        st.mode = pick(0, 1) ? PL_ALTERNATE : PL_WINDING;
        if (pick(0, 2) == 0)
            st.clip = PLrect{pick(0, W / 2), pick(0, H / 2), pick(W / 2, W), pick(H / 2, H)};
        auto poly = [&](PLdc *dc) { PLdc_polygon(dc, p.data(), (int)p.size()); };
        Result fast = draw_with(st, false, poly), ref = draw_with(st, true, poly);
        ASSERT_EQ(fast.px, ref.px) << "kind " << kind << " pen " << st.pen << " rop " << st.rop2 << " "
                                   << describe(p);
        ASSERT_TRUE(same_dirty(fast.dirty, ref.dirty)) << "kind " << kind << " " << describe(p);
        drawn += fast.dirty.right > fast.dirty.left;
    }
    /* Most shapes are on the canvas: the comparison is not between empty
     * drawings. */
    EXPECT_GT(drawn, 2000);
}

/* A few fixed shapes whose pixels are known, through the shortcut: a
 * diamond and a shape with level top and bottom. */
TEST(PlatformShortcut, TwoChainShapesCoverTheCentresInside)
{
    DrawSetup st;
    {
        /* Corners (4, 0), (8, 4), (4, 8), (0, 4): the row of centre y + 0.5
         * runs from |y + 0.5 - 4| to 8 - |y + 0.5 - 4|, pixels whose
         * centres lie in between. */
        const PLpoint d[] = {{4, 0}, {8, 4}, {4, 8}, {0, 4}};
        Result r = draw_with(st, false, [&](PLdc *dc) { PLdc_polygon(dc, d, 4); });
        for (int y = 0; y < 9; y++) {
            double e = std::fabs(y + 0.5 - 4);
            for (int x = 0; x < 9; x++) {
                bool in = y < 8 && x + 0.5 >= e && x + 0.5 < 8 - e;
                EXPECT_EQ(r.px[y * W + x] == 0xC81E28, in) << x << "," << y;
            }
        }
        EXPECT_TRUE(same_dirty(r.dirty, PLrect{0, 0, 7, 8}));
    }
    {
        /* A trapezium started at a bottom corner: rows 2..9 (centres from
         * 2.5 to 9.5), the left side from x = 10 to x = 2 as y goes from 2
         * to 10, the right side straight at x = 20. */
        const PLpoint t[] = {{2, 10}, {20, 10}, {20, 2}, {10, 2}};
        Result r = draw_with(st, false, [&](PLdc *dc) { PLdc_polygon(dc, t, 4); });
        for (int y = 0; y < 12; y++)
            for (int x = 0; x < 22; x++) {
                double left = 10 - (y + 0.5 - 2);
                bool in = y >= 2 && y < 10 && x + 0.5 >= left && x < 20;
                EXPECT_EQ(r.px[y * W + x] == 0xC81E28, in) << x << "," << y;
            }
    }
}

PLfont *font_of(int height, int esc, bool underline, bool strikeout, const char *file)
{
    PLfontdesc d{};
    d.height = height;
    d.escapement = esc;
    d.underline = underline;
    d.strikeout = strikeout;
    snprintf(d.face, sizeof d.face, "%s", file);
    return PLfont_create(&d);
}

TEST(PlatformShortcut, TextDrawsAsItsGlyphMasksDo)
{
    const char *files[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    std::mt19937 rng(4402);
    auto pick = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    const int escapements[] = {0, 0, 0, 900, 450, 1800, 2700, 300};
    const int aligns[] = {PL_TA_LEFT | PL_TA_TOP, PL_TA_RIGHT | PL_TA_BASELINE, PL_TA_CENTER | PL_TA_BOTTOM};
    int inked = 0;
    for (int round = 0; round < 300; round++) {
        PLfont *f = font_of(-pick(6, 30), escapements[pick(0, 7)], pick(0, 3) == 0, pick(0, 3) == 0,
                            files[pick(0, 1)]);
        ASSERT_NE(f, nullptr);
        std::string s;
        int n = pick(0, 6);
        for (int i = 0; i < n; i++)
            s += (char)pick(32, 255);
        DrawSetup st;
        if (pick(0, 2) == 0)
            st.clip = PLrect{pick(0, W / 2), pick(0, H / 2), pick(W / 2, W), pick(H / 2, H)};
        int x = pick(-20, W + 5), y = pick(-20, H + 5), align = aligns[pick(0, 2)];
        bool opaque = pick(0, 1) == 1;
        auto text = [&](PLdc *dc) {
            PLdc_select_font(dc, f);
            PLdc_set_text_align(dc, align);
            PLdc_set_text_color(dc, PL_RGB(0, 90, 0));
            PLdc_set_bk_mode(dc, opaque ? PL_OPAQUE : PL_TRANSPARENT);
            PLdc_set_bk_color(dc, PL_RGB(250, 250, 0));
            PLdc_text_out(dc, x, y, s.data(), (int)s.size());
            PLdc_select_font(dc, PLstock_font());
        };
        Result fast = draw_with(st, false, text), ref = draw_with(st, true, text);
        ASSERT_EQ(fast.px, ref.px) << "round " << round << " at " << x << "," << y;
        ASSERT_TRUE(same_dirty(fast.dirty, ref.dirty)) << "round " << round;
        for (uint32_t v : fast.px)
            if (v == 0x005A00) {
                inked++;
                break;
            }
        PLfont_delete(f);
    }
    EXPECT_GT(inked, 100);
}

}  // namespace
