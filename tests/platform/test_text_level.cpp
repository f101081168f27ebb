/* Text along the x axis is drawn straight into the rows of the surface (the
 * background cell row by row, each glyph's ink from offsets kept for the
 * surface's row length, ink in the background's colour left out inside the
 * cell, the change notes of glyphs inside the cell left out). Whatever is
 * kept or left out, the pixels and the change note are those of the
 * general way (every pixel of a glyph tested, the cell as a quad). */
#include "pl_draw_compare.h"
#include "pl_test_fonts.h"
#include "pl_test_util.h"
#include "platform/pl_font.h"
#include "platform/pl_internal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using Drawn = plcmp::Result;
using plcmp::same_dirty;
using pltext::kMono;
using pltext::kSans;
using pltext::make_font;

/* One drawing of a text. */
struct TextCase {
    PLfont *font = nullptr;
    std::string text;
    int x = 0, y = 0;
    int align = PL_TA_LEFT | PL_TA_BASELINE;
    bool opaque = true;
    PLcolor ink = PL_RGB(0, 90, 0);
    PLcolor back = PL_RGB(250, 250, 0);
    bool clipped = false;
    PLrect clip{0, 0, 0, 0};
};

/* The case drawn on a fresh w x h canvas with a pattern below, by the
 * shortcuts or the general ways. */
Drawn draw_case(const TextCase &c, int w, int h, bool reference)
{
    pl_set_reference_paths(reference ? 1 : 0);
    Canvas cv(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            cv.s->pixels[y * cv.s->stride + x] = ((x * 5 + y * 3) & 2) ? 0xFFFFFF : 0x204080;
    if (c.clipped)
        PLdc_set_clip(cv.dc, &c.clip);
    PLdc_select_font(cv.dc, c.font);
    PLdc_set_text_align(cv.dc, c.align);
    PLdc_set_text_color(cv.dc, c.ink);
    PLdc_set_bk_mode(cv.dc, c.opaque ? PL_OPAQUE : PL_TRANSPARENT);
    PLdc_set_bk_color(cv.dc, c.back);
    PLsurface_clear_dirty(cv.s);
    PLdc_text_out(cv.dc, c.x, c.y, c.text.data(), (int)c.text.size());
    PLdc_select_font(cv.dc, PLstock_font());
    pl_set_reference_paths(0);
    Drawn d;
    d.px.assign(cv.s->pixels, cv.s->pixels + (size_t)cv.s->stride * h);
    d.dirty = cv.s->dirty;
    return d;
}

void expect_same_both_ways(const TextCase &c, int w, int h, const std::string &what)
{
    Drawn fast = draw_case(c, w, h, false), ref = draw_case(c, w, h, true);
    ASSERT_EQ(fast.px, ref.px) << what;
    ASSERT_TRUE(same_dirty(fast.dirty, ref.dirty)) << what;
}

/* The ink offsets of a glyph are kept for one row length: the same glyphs
 * drawn on surfaces of other widths, one after the other and back, land
 * where the general way puts them each time. */
TEST(PlatformTextLevel, GlyphsKeptForOneRowLengthFollowTheSurface)
{
    PLfont *f = make_font(kMono, -14);
    ASSERT_NE(f, nullptr);
    TextCase c;
    c.font = f;
    c.text = "Wg@#";
    c.x = 3;
    c.y = 20;
    const int widths[] = {64, 37, 64, 101, 37, 29};
    for (int w : widths) {
        Drawn fast = draw_case(c, w, 32, false), ref = draw_case(c, w, 32, true);
        ASSERT_EQ(fast.px, ref.px) << "width " << w;
        /* The text is on the canvas: green ink is there. */
        int inked = 0;
        for (uint32_t v : fast.px)
            inked += v == 0x005A00;
        EXPECT_GT(inked, 20) << "width " << w;
    }
    PLfont_delete(f);
}

/* Ink of the background's colour: the glyphs inside the cell need not be
 * drawn, those reaching out of it (or a cell cut by the clip) still are. */
TEST(PlatformTextLevel, InkOfTheBackgroundColourLeavesTheCellAsItIs)
{
    PLfont *f = make_font(kSans, -16);
    ASSERT_NE(f, nullptr);
    struct Row {
        const char *what;
        const char *text;
        int x, y;
        bool clipped;
        PLrect clip;
    } rows[] = {
        {"inside", "AB", 5, 20, false, {}},
        {"reaching below and above the cell", "gjy\xc5\xc7", 5, 20, false, {}},
        {"cell cut by the clip", "Wq", 5, 20, true, {8, 10, 40, 18}},
        {"cell partly off the canvas", "Mj", -6, 4, false, {}},
        {"glyphs starting left of the cell and ending right of it", "jAf", 6, 20, false, {}},
        {"one glyph starting left of the cell", "j", 6, 20, false, {}},
    };
    for (const Row &r : rows) {
        TextCase c;
        c.font = f;
        c.text = r.text;
        c.x = r.x;
        c.y = r.y;
        c.ink = c.back = PL_RGB(200, 20, 20);
        c.clipped = r.clipped;
        c.clip = r.clip;
        expect_same_both_ways(c, 48, 32, r.what);
        /* The same text in another ink does differ: the glyphs are there. */
        TextCase inked = c;
        inked.ink = PL_RGB(0, 0, 200);
        EXPECT_NE(draw_case(c, 48, 32, false).px, draw_case(inked, 48, 32, false).px) << r.what;
    }
    PLfont_delete(f);
}

/* Random texts, alignments, clips, canvas widths and colours (the ink the
 * background's colour in some) drawn both ways. */
TEST(PlatformTextLevel, RandomTextsDrawAsTheGeneralWayDoes)
{
    std::mt19937 rng(5501);
    auto pick = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    const int aligns[] = {PL_TA_LEFT | PL_TA_TOP, PL_TA_RIGHT | PL_TA_BASELINE, PL_TA_CENTER | PL_TA_BOTTOM,
                          PL_TA_LEFT | PL_TA_BASELINE};
    const PLcolor colours[] = {PL_RGB(0, 90, 0), PL_RGB(250, 250, 0), PL_RGB(0, 0, 0)};
    std::vector<PLfont *> fonts;
    for (int h : {-7, -12, -19, 15, -30})
        for (const char *file : {kMono, kSans}) {
            fonts.push_back(make_font(file, h));
            ASSERT_NE(fonts.back(), nullptr);
        }
    int inked = 0;
    for (int round = 0; round < 400; round++) {
        TextCase c;
        c.font = fonts[pick(0, (int)fonts.size() - 1)];
        int n = pick(0, 5);
        for (int i = 0; i < n; i++)
            c.text += (char)pick(32, 255);
        int w = pick(8, 80), h = pick(8, 48);
        c.x = pick(-20, w + 5);
        c.y = pick(-20, h + 20);
        c.align = aligns[pick(0, 3)];
        c.opaque = pick(0, 2) != 0;
        c.ink = colours[pick(0, 2)];
        c.back = pick(0, 1) ? c.ink : colours[pick(0, 2)];
        if (pick(0, 2) == 0) {
            c.clipped = true;
            c.clip = PLrect{pick(-4, w / 2), pick(-4, h / 2), pick(w / 2, w + 4), pick(h / 2, h + 4)};
        }
        Drawn fast = draw_case(c, w, h, false), ref = draw_case(c, w, h, true);
        ASSERT_EQ(fast.px, ref.px) << "round " << round << " text of " << n << " at " << c.x << "," << c.y;
        ASSERT_TRUE(same_dirty(fast.dirty, ref.dirty)) << "round " << round;
        inked += fast.dirty.right > fast.dirty.left;
    }
    EXPECT_GT(inked, 100);
    for (PLfont *f : fonts)
        PLfont_delete(f);
}

/* A font asked for bold or italic tells so; a normal one and no font do
 * not. */
TEST(PlatformTextLevel, BoldOrItalicAsDescribed)
{
    struct Row {
        int weight, italic, expected;
    } rows[] = {{0, 0, 0}, {400, 0, 0}, {401, 0, 1}, {700, 0, 1}, {400, 1, 1}, {300, 1, 1}};
    for (const Row &r : rows) {
        PLfontdesc d{};
        d.height = -12;
        d.weight = r.weight;
        d.italic = r.italic;
        snprintf(d.face, sizeof d.face, "%s", kSans);
        PLfont *f = PLfont_create(&d);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(PLfont_bold_or_italic(f), r.expected) << r.weight << " " << r.italic;
        PLfont_delete(f);
    }
    EXPECT_EQ(PLfont_bold_or_italic(nullptr), 0);
}

}  // namespace
