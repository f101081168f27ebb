/* A short text drawn along the x axis is laid out once per font and row
 * length (its width, the box of its glyphs, the offsets of all its ink
 * pixels) and drawn from that layout when it is drawn again. Whatever the
 * font kept, each drawing must give the pixels and the change note of the
 * general way: the same font draws many texts one after the other (more
 * than it keeps), on surfaces of other row lengths, at places where the
 * clip or the canvas edge cuts the glyphs, transparent or in the
 * background's colour. */
#include "pl_draw_compare.h"
#include "pl_test_fonts.h"
#include "pl_test_util.h"
#include "platform/pl_font.h"
#include "platform/pl_internal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Drawn = plcmp::Result;
using plcmp::same_dirty;
using pltext::kMono;
using pltext::kSans;
using pltext::make_font;

struct Drawing {
    PLfont *font = nullptr;
    std::string text;
    int width = 64, height = 40;
    int x = 4, y = 24;
    bool opaque = true;
    PLcolor ink = PL_RGB(0, 90, 0);
    PLcolor back = PL_RGB(250, 250, 0);
    bool clipped = false;
    PLrect clip{0, 0, 0, 0};
};

Drawn draw(const Drawing &c, bool reference)
{
    pl_set_reference_paths(reference ? 1 : 0);
    Canvas cv(c.width, c.height);
    for (int y = 0; y < c.height; y++)
        for (int x = 0; x < c.width; x++)
            cv.s->pixels[y * cv.s->stride + x] = ((x * 3 + y * 5) & 4) ? 0xFFFFFF : 0x102030;
    if (c.clipped)
        PLdc_set_clip(cv.dc, &c.clip);
    PLdc_select_font(cv.dc, c.font);
    PLdc_set_text_align(cv.dc, PL_TA_LEFT | PL_TA_BASELINE);
    PLdc_set_text_color(cv.dc, c.ink);
    PLdc_set_bk_mode(cv.dc, c.opaque ? PL_OPAQUE : PL_TRANSPARENT);
    PLdc_set_bk_color(cv.dc, c.back);
    PLsurface_clear_dirty(cv.s);
    EXPECT_EQ(PLdc_text_out(cv.dc, c.x, c.y, c.text.data(), (int)c.text.size()), 1);
    PLdc_select_font(cv.dc, PLstock_font());
    pl_set_reference_paths(0);
    Drawn d;
    d.px.assign(cv.s->pixels, cv.s->pixels + (size_t)cv.s->stride * c.height);
    d.dirty = cv.s->dirty;
    return d;
}

/* Drawn the laid-out way (after it) and the general way: the same. */
void expect_as_the_general_way(const Drawing &c, const std::string &what)
{
    Drawn fast = draw(c, false), ref = draw(c, true);
    ASSERT_EQ(fast.px, ref.px) << what;
    ASSERT_TRUE(same_dirty(fast.dirty, ref.dirty)) << what;
}

/* One text drawn again and again while what is drawn changes between the
 * drawings: the text (same length, other bytes; more texts than a font
 * keeps), the row length, the place, the clip, the colours, the mode. */
TEST(PlatformTextLayout, TextDrawnAgainFollowsEveryChange)
{
    PLfont *f = make_font(kMono, 16);
    ASSERT_NE(f, nullptr);
    struct Step {
        const char *what;
        const char *text;
        int width, x, y;
        bool clipped;
        PLrect clip;
        bool opaque;
        bool ink_is_back;
    } steps[] = {
        {"first drawing", "Tk", 64, 4, 24, false, {}, true, false},
        {"the same again", "Tk", 64, 4, 24, false, {}, true, false},
        {"moved", "Tk", 64, 17, 31, false, {}, true, false},
        {"same length, other text", "kT", 64, 17, 31, false, {}, true, false},
        {"other row length", "kT", 37, 5, 20, false, {}, true, false},
        {"back to the first row length", "kT", 64, 5, 20, false, {}, true, false},
        {"clip cutting the glyphs", "Tk", 64, 4, 24, true, {6, 12, 12, 22}, true, false},
        {"clip holding it all", "Tk", 64, 4, 24, true, {0, 0, 40, 40}, true, false},
        {"off the left edge", "Tk", 64, -5, 24, false, {}, true, false},
        {"off the bottom edge", "Tk", 64, 4, 42, false, {}, true, false},
        {"transparent", "Tk", 64, 4, 24, false, {}, false, false},
        {"ink of the background's colour", "Tk", 64, 4, 24, false, {}, true, true},
        {"longer text", "Tk qn", 64, 2, 24, false, {}, true, false},
        {"too long to keep", "Tk qn Tk qn Tk q", 200, 2, 24, false, {}, true, false},
        {"empty", "", 64, 2, 24, false, {}, true, false},
        {"blank only", " ", 64, 2, 24, false, {}, true, false},
        {"after all of them", "Tk", 64, 4, 24, false, {}, true, false},
    };
    for (const Step &s : steps) {
        Drawing c;
        c.font = f;
        c.text = s.text;
        c.width = s.width;
        c.x = s.x;
        c.y = s.y;
        c.clipped = s.clipped;
        c.clip = s.clip;
        c.opaque = s.opaque;
        if (s.ink_is_back)
            c.ink = c.back;
        expect_as_the_general_way(c, s.what);
    }
    /* The texts differ in pixels: the layout is the text's, not the last
     * one's. */
    Drawing a, b;
    a.font = b.font = f;
    a.text = "Tk";
    b.text = "kT";
    EXPECT_NE(draw(a, false).px, draw(b, false).px);
    PLfont_delete(f);
}

/* More texts than a font keeps, drawn in turn at random places on
 * surfaces of random row lengths, in fonts whose glyphs reach out of the
 * cell (the sans italic shapes, the descenders) and fonts whose glyphs stay
 * in it. */
TEST(PlatformTextLayout, ManyTextsInTurnDrawAsTheGeneralWayDoes)
{
    std::vector<PLfont *> fonts = {make_font(kMono, 16), make_font(kSans, -13), make_font(kMono, -9)};
    for (PLfont *f : fonts)
        ASSERT_NE(f, nullptr);
    const char *texts[] = {"Tk", "kT", "TT", "kk", "Wg", "jAf", "A", "qn", "12", "Tk ", " Tk", "gjy", "M", "{}"};
    std::mt19937 rng(6607);
    auto pick = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    for (int round = 0; round < 300; round++) {
        Drawing c;
        c.font = fonts[pick(0, (int)fonts.size() - 1)];
        c.text = texts[pick(0, (int)(sizeof texts / sizeof *texts) - 1)];
        c.width = pick(0, 3) ? 64 : pick(20, 90);
        c.height = 40;
        c.x = pick(-12, c.width);
        c.y = pick(-4, 46);
        c.opaque = pick(0, 4) != 0;
        if (pick(0, 3) == 0)
            c.ink = c.back;
        if (pick(0, 3) == 0) {
            c.clipped = true;
            c.clip = PLrect{pick(0, 30), pick(0, 20), pick(30, 64), pick(20, 40)};
        }
        expect_as_the_general_way(c, "round " + std::to_string(round) + " text " + c.text);
    }
    for (PLfont *f : fonts)
        PLfont_delete(f);
}

/* Every font has a number of its own, also a font made where a deleted one
 * was; no font has 0. What one font kept is not another's: the same text in
 * a font made after another was deleted draws as the general way in it. */
TEST(PlatformTextLayout, FontsHaveNumbersOfTheirOwn)
{
    EXPECT_EQ(PLfont_serial(nullptr), 0u);
    std::set<unsigned long long> seen;
    const int heights[] = {16, 11, 20, 14, 9};
    for (int h : heights) {
        PLfont *f = make_font(kMono, h);
        ASSERT_NE(f, nullptr);
        unsigned long long n = PLfont_serial(f);
        EXPECT_NE(n, 0u);
        EXPECT_TRUE(seen.insert(n).second) << "height " << h;
        EXPECT_EQ(PLfont_serial(f), n);
        Drawing c;
        c.font = f;
        c.text = "Tk";
        expect_as_the_general_way(c, "height " + std::to_string(h));
        PLfont_delete(f);
    }
}

}  // namespace
