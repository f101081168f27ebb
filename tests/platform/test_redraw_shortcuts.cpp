/* Things drawn again and again (the objects of a live view, erased in the
 * back colour and drawn anew) take short ways: a polygon whose outline and
 * fill are of one colour from the runs kept for its shape, a rectangle of
 * one colour as one run a row, a text laid out last from its kept ink.
 * Each gives the pixels and the change note of the general ways, wherever
 * the thing lies against the clip, whatever was drawn before it. */
#include "pl_draw_compare.h"
#include "pl_test_fonts.h"
#include "pl_test_util.h"
#include "platform/pl_font.h"
#include "platform/pl_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using plcmp::Result;
using plcmp::describe;
using plcmp::same_dirty;

/* A pattern below the drawing, so that a pixel drawn where it should not
 * be, or left out, shows. */
void fill_pattern(Canvas &cv)
{
    for (int y = 0; y < cv.s->height; y++)
        for (int x = 0; x < cv.s->width; x++)
            cv.s->pixels[(size_t)y * cv.s->stride + x] = ((x * 7 + y * 3) & 4) ? 0x102030u : 0xF0E0D0u;
}

struct PolyCase {
    int w, h;            /* canvas */
    PLrect clip;
    PLcolor pen, brush;
};

/* The polygon drawn on a fresh canvas, by the short ways (reference off)
 * or the general ones. */
Result draw_polygon(const PolyCase &c, const std::vector<PLpoint> &p, bool reference)
{
    pl_set_reference_paths(reference ? 1 : 0);
    Canvas cv(c.w, c.h);
    fill_pattern(cv);
    Result r = plcmp::draw_solid(cv, c.clip, true, c.pen, c.brush, PL_R2_COPYPEN,
                                 [&](PLdc *dc) { PLdc_polygon(dc, p.data(), (int)p.size()); });
    pl_set_reference_paths(0);
    return r;
}

void expect_polygon_as_general(const PolyCase &c, const std::vector<PLpoint> &p, const std::string &what)
{
    Result fast = draw_polygon(c, p, false), general = draw_polygon(c, p, true);
    ASSERT_EQ(fast.px, general.px) << what << " " << describe(p);
    ASSERT_TRUE(same_dirty(fast.dirty, general.dirty))
        << what << " " << describe(p) << " note " << fast.dirty.left << "," << fast.dirty.top << ","
        << fast.dirty.right << "," << fast.dirty.bottom << " against " << general.dirty.left << ","
        << general.dirty.top << "," << general.dirty.right << "," << general.dirty.bottom;
}

std::vector<PLpoint> ellipse_corners(double a, double b, int n)
{
    std::vector<PLpoint> p;
    for (int i = 0; i < n; i++)
        p.push_back(PLpoint{(int)std::lround(a * std::cos(2 * M_PI * i / n)),
                            (int)std::lround(b * std::sin(2 * M_PI * i / n))});
    return p;
}

std::vector<PLpoint> placed(const std::vector<PLpoint> &p, int dx, int dy)
{
    std::vector<PLpoint> q;
    for (const PLpoint &c : p)
        q.push_back(PLpoint{c.x + dx, c.y + dy});
    return q;
}

/* The corners' box of p, last column and row inclusive. */
PLrect corner_box(const std::vector<PLpoint> &p)
{
    PLrect r{p[0].x, p[0].y, p[0].x, p[0].y};
    for (const PLpoint &q : p) {
        r.left = std::min(r.left, q.x);
        r.top = std::min(r.top, q.y);
        r.right = std::max(r.right, q.x);
        r.bottom = std::max(r.bottom, q.y);
    }
    return r;
}

/* Shapes of several kinds and sizes (odd and even widths, a sliver, a
 * triangle, a diamond) put against every side of the clip: inside it with
 * their outline on its first or last column or row, one pixel over it, far
 * over it, and partly off the canvas. Each placement is drawn several
 * times, so that its shape is kept, its runs made and then drawn from, in
 * colours of one pen and brush that change from drawing to drawing. */
TEST(PlatformRedraw, KeptShapesAtTheClipEdgesDrawAsTheGeneralWays)
{
    const std::vector<std::vector<PLpoint>> shapes = {
        ellipse_corners(9.6, 9.6, 24), ellipse_corners(6.5, 4, 17), ellipse_corners(12, 3, 20),
        {{0, 0}, {7, 3}, {2, 9}}, {{0, 0}, {4, 4}, {0, 8}, {-4, 4}}, {{0, 0}, {11, 0}, {11, 1}, {0, 1}},
    };
    const PLrect clip{6, 5, 58, 43};
    const PLcolor colours[] = {PL_RGB(255, 255, 255), PL_RGB(200, 10, 10), PL_RGB(10, 200, 10)};
    int drawn = 0;
    for (int wide = 0; wide < 2; wide++)
    for (size_t k = 0; k < shapes.size(); k++) {
        /* Stores of four, then of eight where the processor has them. */
        pl_set_wide_stores(wide);
        const PLrect box = corner_box(shapes[k]);
        const int bw = box.right - box.left, bh = box.bottom - box.top;
        /* First corner positions that put the corners' box at the places
         * named, the shape's box relative to its first corner. */
        struct Place {
            const char *what;
            int left, top;  /* where the corners' box goes */
        } places[] = {
            {"inside", 25, 18},
            {"on the left side", clip.left, 18},
            {"on the right side", clip.right - 1 - bw, 18},
            {"on the top", 25, clip.top},
            {"on the bottom", 25, clip.bottom - 1 - bh},
            {"in the top left corner", clip.left, clip.top},
            {"in the bottom right corner", clip.right - 1 - bw, clip.bottom - 1 - bh},
            {"one over the left side", clip.left - 1, 18},
            {"one over the right side", clip.right - bw, 18},
            {"one over the top", 25, clip.top - 1},
            {"one over the bottom", 25, clip.bottom - bh},
            {"half over the left side", clip.left - bw / 2, 18},
            {"half over the bottom right corner", clip.right - bw / 2, clip.bottom - bh / 2},
            {"partly off the canvas", -bw / 2, -bh / 2},
            {"wholly outside the clip", 1, 18},
        };
        for (const Place &pl : places) {
            const std::vector<PLpoint> p = placed(shapes[k], pl.left - box.left, pl.top - box.top);
            for (int step = 0; step < 4; step++) {
                PolyCase c{64, 48, clip, colours[step % 3], colours[step % 3]};
                expect_polygon_as_general(c, p, std::string(pl.what) + " step " + std::to_string(step) +
                                                    (wide ? " wide" : ""));
                drawn++;
            }
        }
    }
    pl_set_wide_stores(1);
    EXPECT_EQ(drawn, 2 * 6 * 15 * 4);
}

/* What the short way keeps for a shape must not stand in for what changed:
 * the pen of another colour than the brush, then of the same again; the
 * canvas of other row lengths in turn; another shape between; the colours
 * of palette indexes. Every drawing as the general ways draw it. */
TEST(PlatformRedraw, KeptShapesFollowEveryChangeBetweenDrawings)
{
    const std::vector<PLpoint> shape = ellipse_corners(8, 7, 22);
    const std::vector<PLpoint> other = ellipse_corners(5, 9, 18);
    struct Step {
        const char *what;
        int w;
        PLcolor pen, brush;
        bool other_between;
    } steps[] = {
        {"first", 64, PL_RGB(9, 9, 200), PL_RGB(9, 9, 200), false},
        {"again", 64, PL_RGB(9, 9, 200), PL_RGB(9, 9, 200), false},
        {"made", 64, PL_RGB(9, 9, 200), PL_RGB(9, 9, 200), false},
        {"pen of another colour", 64, PL_RGB(200, 9, 9), PL_RGB(9, 9, 200), false},
        {"pen one step off", 64, PL_RGB(9, 9, 201), PL_RGB(9, 9, 200), false},
        {"one colour again", 64, PL_RGB(9, 200, 9), PL_RGB(9, 200, 9), false},
        {"wider canvas", 77, PL_RGB(9, 200, 9), PL_RGB(9, 200, 9), false},
        {"wider canvas again", 77, PL_RGB(9, 200, 9), PL_RGB(9, 200, 9), false},
        {"narrower canvas", 41, PL_RGB(200, 200, 9), PL_RGB(200, 200, 9), false},
        {"back to the first width", 64, PL_RGB(200, 200, 9), PL_RGB(200, 200, 9), false},
        {"another shape between", 64, PL_RGB(1, 2, 3), PL_RGB(1, 2, 3), true},
        {"another shape between again", 64, PL_RGB(3, 2, 1), PL_RGB(3, 2, 1), true},
        {"a palette index for the pen", 64, PL_PALETTEINDEX(1), PL_RGB(200, 100, 50), false},
        {"a palette index for the brush", 64, PL_RGB(200, 100, 50), PL_PALETTEINDEX(1), false},
        {"a palette index for the pen, another brush", 64, PL_PALETTEINDEX(1), PL_RGB(200, 100, 51), false},
    };
    const PLpalentry entries[2] = {{10, 20, 30, 0}, {200, 100, 50, 0}};
    PLpalette *pal = PLpalette_create(entries, 2);
    auto draw = [&](const Step &st, bool reference, const std::vector<PLpoint> &p) {
        pl_set_reference_paths(reference ? 1 : 0);
        Canvas cv(st.w, 40);
        fill_pattern(cv);
        PLdc_select_palette(cv.dc, pal, 0);
        Result r = plcmp::draw_solid(cv, PLrect{0, 0, st.w, 40}, true, st.pen, st.brush, PL_R2_COPYPEN,
                                     [&](PLdc *dc) { PLdc_polygon(dc, p.data(), (int)p.size()); });
        PLdc_select_palette(cv.dc, PLstock_palette(), 0);
        pl_set_reference_paths(0);
        return r;
    };
    const std::vector<PLpoint> p = placed(shape, 20, 18), q = placed(other, 24, 15);
    for (const Step &st : steps) {
        if (st.other_between) {
            Result a = draw(st, false, q), b = draw(st, true, q);
            ASSERT_EQ(a.px, b.px) << st.what << " (the other shape)";
        }
        Result fast = draw(st, false, p), general = draw(st, true, p);
        ASSERT_EQ(fast.px, general.px) << st.what;
        ASSERT_TRUE(same_dirty(fast.dirty, general.dirty)) << st.what;
        /* The shape is there: its first corner is drawn. */
        EXPECT_NE(fast.px[(size_t)18 * st.w + 20], 0x102030u) << st.what;
    }
    PLpalette_delete(pal);
}

/* The pixels and note a one-colour rectangle must give: every pixel of
 * [l, r) x [t, b) inside the clip in the colour, nothing else touched. */
struct RectCase {
    const char *what;
    int l, t, r, b;
};

TEST(PlatformRedraw, OneColourRectanglesCoverTheirBoxWithinTheClip)
{
    const int w = 80, h = 40;
    const PLrect clip{5, 4, 71, 33};
    const RectCase cases[] = {
        {"one pixel", 20, 10, 21, 11},
        {"two across", 20, 10, 22, 11},
        {"two down", 20, 10, 21, 12},
        {"three by three", 20, 10, 23, 13},
        {"odd widths 5", 20, 10, 25, 17},
        {"odd widths 13", 20, 10, 33, 19},
        {"odd widths 19 (the bench's size)", 20, 10, 39, 29},
        {"width 33", 20, 10, 53, 14},
        {"width 37", 20, 10, 57, 14},
        {"a long row", 6, 20, 70, 22},
        {"corners given the other way round", 39, 29, 20, 10},
        {"on the clip's left side", 5, 10, 15, 20},
        {"on the clip's right side", 61, 10, 71, 20},
        {"on the clip's top and bottom", 30, 4, 40, 33},
        {"one over the left side", 4, 10, 15, 20},
        {"one over the right side", 61, 10, 72, 20},
        {"one over the top", 30, 3, 40, 20},
        {"one over the bottom", 30, 10, 40, 34},
        {"over the whole clip", -5, -5, 90, 50},
        {"left of the clip", 0, 10, 5, 20},
        {"below the clip", 30, 33, 40, 39},
        {"empty across", 30, 10, 30, 20},
        {"empty down", 30, 10, 40, 10},
    };
    const PLcolor colour = PL_RGB(30, 160, 90);
    for (int wide = 0; wide < 2; wide++)
    for (const RectCase &c : cases) {
        pl_set_wide_stores(wide);
        Canvas cv(w, h);
        fill_pattern(cv);
        std::vector<uint32_t> expect(cv.s->pixels, cv.s->pixels + (size_t)cv.s->stride * h);
        const int l = std::min(c.l, c.r), r = std::max(c.l, c.r), t = std::min(c.t, c.b), b = std::max(c.t, c.b);
        PLrect note{0, 0, 0, 0};
        const int x0 = std::max(l, clip.left), x1 = std::min(r, clip.right);
        const int y0 = std::max(t, clip.top), y1 = std::min(b, clip.bottom);
        if (x1 > x0 && y1 > y0) {
            note = PLrect{x0, y0, x1, y1};
            for (int y = y0; y < y1; y++)
                for (int x = x0; x < x1; x++)
                    expect[(size_t)y * cv.s->stride + x] = 0x1EA05Au;
        }
        Result got = plcmp::draw_solid(cv, clip, true, colour, colour, PL_R2_COPYPEN,
                                       [&](PLdc *dc) { PLdc_rectangle(dc, c.l, c.t, c.r, c.b); });
        ASSERT_EQ(got.px, expect) << c.what << (wide ? " wide" : "");
        ASSERT_TRUE(same_dirty(got.dirty, note))
            << c.what << " note " << got.dirty.left << "," << got.dirty.top << "," << got.dirty.right << ","
            << got.dirty.bottom;
    }
    pl_set_wide_stores(1);
}

/* The short way stands aside where the rectangle is not of one colour, or
 * not copied: the outline keeps the pen's colour (a colour one step off, a
 * palette index of another colour), the merge mode merges; a palette index
 * of the brush's colour is one colour with it. */
TEST(PlatformRedraw, RectanglesOfTwoColoursKeepTheirOutline)
{
    const PLpalentry entries[2] = {{10, 20, 30, 0}, {200, 100, 50, 0}};
    PLpalette *pal = PLpalette_create(entries, 2);
    struct Row {
        const char *what;
        PLcolor pen, brush;
        int rop2;
        uint32_t edge, inside;
    } rows[] = {
        {"one step off", PL_RGB(30, 160, 91), PL_RGB(30, 160, 90), PL_R2_COPYPEN, 0x1EA05Bu, 0x1EA05Au},
        {"an index of another colour", PL_PALETTEINDEX(0), PL_RGB(200, 100, 50), PL_R2_COPYPEN, 0x0A141Eu,
         0xC86432u},
        {"an index of the brush's colour", PL_PALETTEINDEX(1), PL_RGB(200, 100, 50), PL_R2_COPYPEN, 0xC86432u,
         0xC86432u},
        {"merged with what lies below", PL_RGB(0, 0, 255), PL_RGB(0, 0, 255), PL_R2_MERGEPEN, 0, 0},
    };
    for (const Row &row : rows) {
        Canvas cv(32, 24);
        for (int i = 0; i < cv.s->stride * 24; i++)
            cv.s->pixels[i] = 0x100000u;
        PLdc_select_palette(cv.dc, pal, 0);
        Result got = plcmp::draw_solid(cv, PLrect{0, 0, 32, 24}, true, row.pen, row.brush, row.rop2,
                                       [](PLdc *dc) { PLdc_rectangle(dc, 4, 3, 15, 12); });
        PLdc_select_palette(cv.dc, PLstock_palette(), 0);
        const uint32_t edge = row.rop2 == PL_R2_MERGEPEN ? 0x1000FFu : row.edge;
        const uint32_t inside = row.rop2 == PL_R2_MERGEPEN ? 0x1000FFu : row.inside;
        for (int y = 3; y < 12; y++)
            for (int x = 4; x < 15; x++) {
                const bool on_edge = x == 4 || x == 14 || y == 3 || y == 11;
                ASSERT_EQ(got.px[(size_t)y * 32 + x], on_edge ? edge : inside) << row.what << " at " << x << "," << y;
            }
        EXPECT_EQ(got.px[(size_t)2 * 32 + 4], 0x100000u) << row.what;
        EXPECT_EQ(got.px[(size_t)12 * 32 + 15], 0x100000u) << row.what;
        EXPECT_TRUE(same_dirty(got.dirty, PLrect{4, 3, 15, 12})) << row.what;
    }
    PLpalette_delete(pal);
}

struct TextCase {
    const char *what;
    const char *text;
    int x, y;
    int align;
    bool opaque;
    PLcolor ink, back;
    PLrect clip;
    int w;
};

Result draw_text(PLfont *f, const TextCase &c, bool reference)
{
    pl_set_reference_paths(reference ? 1 : 0);
    Canvas cv(c.w, 40);
    fill_pattern(cv);
    PLdc_set_clip(cv.dc, &c.clip);
    PLdc_select_font(cv.dc, f);
    PLdc_set_text_align(cv.dc, c.align);
    PLdc_set_text_color(cv.dc, c.ink);
    PLdc_set_bk_mode(cv.dc, c.opaque ? PL_OPAQUE : PL_TRANSPARENT);
    PLdc_set_bk_color(cv.dc, c.back);
    PLsurface_clear_dirty(cv.s);
    PLdc_text_out(cv.dc, c.x, c.y, c.text, (int)std::char_traits<char>::length(c.text));
    PLdc_select_font(cv.dc, PLstock_font());
    pl_set_reference_paths(0);
    Result r;
    r.px.assign(cv.s->pixels, cv.s->pixels + (size_t)cv.s->stride * 40);
    r.dirty = cv.s->dirty;
    return r;
}

/* Texts drawn twice running in turn (the second drawing from the layout
 * kept last): every alignment, the glyphs' box on each side of the clip
 * and one pixel over it, the cell cut, the ink of the background's
 * colour, a transparent background, canvases of other row lengths, a
 * palette index. Each drawing as the general way draws it. */
TEST(PlatformRedraw, TextsDrawnAgainAsTheGeneralWay)
{
    PLfont *f = pltext::make_font(pltext::kSans, -13);
    ASSERT_NE(f, nullptr);
    const PLcolor ink = PL_RGB(0, 90, 0), back = PL_RGB(250, 250, 0);
    const PLrect clip{4, 3, 60, 37};
    const int top_left = PL_TA_LEFT | PL_TA_TOP;
    std::vector<TextCase> cases = {
        {"inside", "Tk", 20, 20, PL_TA_LEFT | PL_TA_BASELINE, true, ink, back, clip, 64},
        {"right aligned", "Tk", 40, 20, PL_TA_RIGHT | PL_TA_BASELINE, true, ink, back, clip, 64},
        {"centred", "Tk", 30, 20, PL_TA_CENTER | PL_TA_BASELINE, true, ink, back, clip, 64},
        {"by the top", "Tk", 20, 8, top_left, true, ink, back, clip, 64},
        {"by the bottom", "Tk", 20, 30, PL_TA_LEFT | PL_TA_BOTTOM, true, ink, back, clip, 64},
        {"odd length", "Wgy", 14, 20, PL_TA_LEFT | PL_TA_BASELINE, true, ink, back, clip, 64},
        {"one letter", "j", 20, 20, PL_TA_LEFT | PL_TA_BASELINE, true, ink, back, clip, 64},
        {"ink of the background's colour", "Tk", 20, 20, PL_TA_LEFT | PL_TA_BASELINE, true, back, back, clip, 64},
        {"transparent", "Tk", 20, 20, PL_TA_LEFT | PL_TA_BASELINE, false, ink, back, clip, 64},
        {"palette colours", "Tk", 20, 20, PL_TA_LEFT | PL_TA_BASELINE, true, PL_PALETTEINDEX(3),
         PL_PALETTEINDEX(5), clip, 64},
        {"another row length", "Tk", 20, 20, PL_TA_LEFT | PL_TA_BASELINE, true, ink, back, clip, 51},
        {"another row length again", "Tk", 20, 20, PL_TA_LEFT | PL_TA_BASELINE, true, ink, back, clip, 97},
    };
    /* The cell on each side of the clip and one pixel over it, by the top
     * left corner of the cell. */
    for (int over = 0; over < 2; over++) {
        const char *names[2][4] = {{"on the left side", "on the top", "on the right side", "on the bottom"},
                                   {"one over the left side", "one over the top", "one over the right side",
                                    "one over the bottom"}};
        cases.push_back({names[over][0], "Tk", clip.left - over, 15, top_left, true, ink, back, clip, 64});
        cases.push_back({names[over][1], "Tk", 20, clip.top - over, top_left, true, ink, back, clip, 64});
        cases.push_back({names[over][2], "Tk", clip.right + over, 15, PL_TA_RIGHT | PL_TA_TOP, true, ink, back,
                         clip, 64});
        cases.push_back({names[over][3], "Tk", 20, clip.bottom + over, PL_TA_LEFT | PL_TA_BOTTOM, true, ink, back,
                         clip, 64});
    }
    cases.push_back({"cell cut by a narrow clip", "Tk", 20, 20, PL_TA_LEFT | PL_TA_BASELINE, true, ink, back,
                     PLrect{23, 12, 27, 22}, 64});
    cases.push_back({"far outside", "Tk", 200, 20, PL_TA_LEFT | PL_TA_BASELINE, true, ink, back, clip, 64});
    for (int wide = 0; wide < 2; wide++)
    for (const TextCase &c : cases)
        for (int round = 0; round < 2; round++) {
            pl_set_wide_stores(wide);
            Result fast = draw_text(f, c, false), general = draw_text(f, c, true);
            ASSERT_EQ(fast.px, general.px) << c.what << " round " << round;
            ASSERT_TRUE(same_dirty(fast.dirty, general.dirty))
                << c.what << " round " << round << " note " << fast.dirty.left << "," << fast.dirty.top << ","
                << fast.dirty.right << "," << fast.dirty.bottom;
        }
    pl_set_wide_stores(1);
    /* The texts reach the canvas: "Tk" inside puts green ink on it. */
    Result inside = draw_text(f, cases[0], false);
    EXPECT_GT(std::count(inside.px.begin(), inside.px.end(), 0x005A00u), 10);
    PLfont_delete(f);
}

/* Single thin segments copied with both ends inside the clip are stored
 * straight away: toward every point of square rings around a centre (every
 * slope of every octant, lengths 0 to 14), and from the clip's corners to
 * points on its far sides, each as the general way plots it. */
TEST(PlatformRedraw, SegmentsOfEverySlopeDrawAsTheGeneralWay)
{
    const PLrect clip{3, 2, 61, 45};
    std::vector<std::pair<PLpoint, PLpoint>> segments;
    const PLpoint c{31, 23};
    for (int r = 0; r <= 14; r++)
        for (int i = -r; i <= r; i++)
            for (const PLpoint q : {PLpoint{c.x + i, c.y - r}, PLpoint{c.x + i, c.y + r}, PLpoint{c.x - r, c.y + i},
                                    PLpoint{c.x + r, c.y + i}})
                segments.push_back({c, q});
    for (int k = 0; k <= 8; k++) {
        segments.push_back({PLpoint{clip.left, clip.top}, PLpoint{clip.right - 1, clip.top + 5 * k}});
        segments.push_back({PLpoint{clip.right - 1, clip.bottom - 1}, PLpoint{clip.left + 7 * k, clip.top}});
        /* One end just outside the clip: the general way, cut. */
        segments.push_back({PLpoint{clip.left - 1, clip.top + 3 * k}, PLpoint{clip.right - 1, clip.bottom - 1}});
    }
    for (const auto &sg : segments) {
        const PLpoint p[2] = {sg.first, sg.second};
        auto draw = [&](bool reference) {
            pl_set_reference_paths(reference ? 1 : 0);
            Canvas cv(64, 48);
            fill_pattern(cv);
            Result r = plcmp::draw_solid(cv, clip, true, PL_RGB(250, 120, 7), PL_RGB(1, 1, 1), PL_R2_COPYPEN,
                                         [&](PLdc *dc) { PLdc_polyline(dc, p, 2); });
            pl_set_reference_paths(0);
            return r;
        };
        Result fast = draw(false), general = draw(true);
        const std::vector<PLpoint> v{p[0], p[1]};
        ASSERT_EQ(fast.px, general.px) << describe(v);
        ASSERT_TRUE(same_dirty(fast.dirty, general.dirty)) << describe(v);
    }
}

/* Stores of eight pixels (where the processor has them) leave what stores
 * of four leave: rows of every length from 1 to 70 pixels at every offset
 * from a multiple of eight, a few rows each, in a rectangle of one colour,
 * the background cell of a text and the joined runs of a kept shape. */
TEST(PlatformRedraw, WideStoresLeaveWhatStoresOfFourLeave)
{
    auto rect = [](int wide, int x, int width, int height) {
        pl_set_wide_stores(wide);
        Canvas cv(96, 8);
        fill_pattern(cv);
        Result r = plcmp::draw_solid(cv, PLrect{0, 0, 96, 8}, true, PL_RGB(1, 2, 3), PL_RGB(1, 2, 3), PL_R2_COPYPEN,
                                     [&](PLdc *dc) { PLdc_rectangle(dc, x, 2, x + width, 2 + height); });
        return r;
    };
    /* Odd and even counts of rows: the rows are stored two at a time. */
    for (int height = 1; height <= 4; height++)
        for (int width = 1; width <= 70; width++)
            for (int x = 0; x < 8; x++) {
                Result four = rect(0, x, width, height), eight = rect(1, x, width, height);
                ASSERT_EQ(four.px, eight.px) << "width " << width << " height " << height << " at " << x;
                ASSERT_TRUE(same_dirty(four.dirty, eight.dirty)) << "width " << width << " at " << x;
                /* Exactly the rectangle's pixels drawn. */
                ASSERT_EQ(std::count(four.px.begin(), four.px.end(), 0x010203u), height * width);
                ASSERT_EQ(std::count(eight.px.begin(), eight.px.end(), 0x010203u), height * width);
            }
    PLfont *f = pltext::make_font(pltext::kSans, -20);
    ASSERT_NE(f, nullptr);
    for (const char *text : {"i", "Tk", "Tkx", "WWW", "Tk Tk Tk"}) {
        TextCase c{text, text, 3, 25, PL_TA_LEFT | PL_TA_BASELINE, true, PL_RGB(0, 90, 0), PL_RGB(250, 250, 0),
                   PLrect{0, 0, 120, 40}, 120};
        for (int round = 0; round < 2; round++) {
            pl_set_wide_stores(0);
            Result four = draw_text(f, c, false);
            pl_set_wide_stores(1);
            Result eight = draw_text(f, c, false);
            ASSERT_EQ(four.px, eight.px) << text;
            ASSERT_TRUE(same_dirty(four.dirty, eight.dirty)) << text;
        }
    }
    PLfont_delete(f);
    const PLrect clip{0, 0, 64, 48};
    for (double a : {3.0, 4.5, 7.0, 9.6, 14.0, 20.0})
        for (int round = 0; round < 3; round++) {
            const std::vector<PLpoint> p = placed(ellipse_corners(a, a * 0.8, 24), 31, 23);
            PolyCase c{64, 48, clip, PL_RGB(7, 7, 7), PL_RGB(7, 7, 7)};
            pl_set_wide_stores(0);
            Result four = draw_polygon(c, p, false);
            pl_set_wide_stores(1);
            Result eight = draw_polygon(c, p, false);
            ASSERT_EQ(four.px, eight.px) << "half axis " << a << " round " << round;
            ASSERT_TRUE(same_dirty(four.dirty, eight.dirty)) << "half axis " << a;
        }
    pl_set_wide_stores(1);
}

}  // namespace
