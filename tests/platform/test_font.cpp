/* Fonts: metrics of one fixed font file, extents, widths, unantialiased
 * drawing (XOR twice leaves no trace), rotation, matching and enumeration. */
#include "pl_test_util.h"
#include "platform/pl_font.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>

namespace {

// Checks font creation, measuring, drawing, matching and enumeration through the platform calls,
// mostly against DejaVu files whose proportions are known. A test makes a font, selects it into
// the DC of a small canvas, then reads metrics back or looks at the pixels drawn. Fonts belong to
// the test that made them: the stock font is selected again before a font is deleted, so no DC
// still has it selected. The expected numbers hold only for these font files, which must be
// installed at the paths given.
const char *const mono_file = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// Puts a file path where a face name would go, which ties the metrics to one file instead of to
// name matching. A negative height asks for the em size, a positive one for the cell height; a
// width of 0 leaves the natural width, and esc counts tenths of a degree.
PLfont *mono(int height, int width = 0, int esc = 0)
{
    PLfontdesc d{};
    d.height = height;
    d.width = width;
    d.escapement = esc;
    snprintf(d.face, sizeof d.face, "%s", mono_file);
    return PLfont_create(&d);
}

TEST(PlatformFont, MetricsOfTheFixedFontFile)
{
    /* DejaVu Sans Mono: 2048 units per em, Windows ascent 1901, descent
     * 483, advance 1233.  An em of 20 pixels gives ascent 19, descent 5 and
     * an advance of 12. */
    PLfont *f = mono(-20);
    ASSERT_NE(f, nullptr);
    Canvas c(8, 8);
    PLdc_select_font(c.dc, f);
    PLtextmetrics tm;
    // An assertion, not an expectation, because tm is uninitialised and the checks below would
    // read garbage if the call failed.
    ASSERT_EQ(PLdc_text_metrics(c.dc, &tm), 1);
    // 1901 * 20 / 2048 = 18.56 rounds to 19, and 483 * 20 / 2048 = 4.72 rounds to 5. The height is
    // their sum, 24, and the internal leading is what exceeds the em: 24 - 20 = 4.
    EXPECT_EQ(tm.ascent, 19);
    EXPECT_EQ(tm.descent, 5);
    EXPECT_EQ(tm.height, 24);
    EXPECT_EQ(tm.internal_leading, 4);
    EXPECT_EQ(tm.ave_char_width, 12);
    EXPECT_EQ(tm.max_char_width, 12);
    EXPECT_EQ(tm.fixed_pitch, 1);
    int cx, cy;
    EXPECT_EQ(PLdc_text_extent(c.dc, "abc", 3, &cx, &cy), 1);
    EXPECT_EQ(cx, 36);
    EXPECT_EQ(cy, 24);
    int w[3];
    // The range includes both ends, so 'a' to 'c' fills three entries and w[2] belongs to 'c'.
    PLdc_char_widths(c.dc, 'a', 'c', w);
    EXPECT_EQ(w[0], 12);
    EXPECT_EQ(w[2], 12);
    int a, b, cc;
    PLdc_char_abc(c.dc, 'W', &a, &b, &cc);
    // The three parts may differ from glyph to glyph, but in this face they must add up to the
    // fixed advance of 12.
    EXPECT_EQ(a + b + cc, 12);
    PLfontdesc d;
    PLfont_describe(f, &d);
    // The font was asked for by path, yet its description gives the family name.
    EXPECT_STREQ(d.face, "DejaVu Sans Mono");
    PLdc_select_font(c.dc, PLstock_font());
    PLfont_delete(f);

    /* A positive height is the cell height. */
    PLfont *g = mono(24);
    PLdc_select_font(c.dc, g);
    PLdc_text_metrics(c.dc, &tm);
    EXPECT_EQ(tm.height, 24);
    PLdc_select_font(c.dc, PLstock_font());
    PLfont_delete(g);
    /* A width asks for the average character width. */
    PLfont *h = mono(-20, 6);
    PLdc_select_font(c.dc, h);
    PLdc_text_metrics(c.dc, &tm);
    // The natural width at this em is 12, so 6 shows that the request narrows the glyphs.
    EXPECT_EQ(tm.ave_char_width, 6);
    PLdc_select_font(c.dc, PLstock_font());
    PLfont_delete(h);
}

TEST(PlatformFont, TextIsTwoColouredAndXorTwiceLeavesNoTrace)
{
    PLfont *f = mono(-16);
    Canvas c(60, 24);
    PLdc_select_font(c.dc, f);
    PLdc_set_bk_mode(c.dc, PL_TRANSPARENT);
    PLdc_set_text_color(c.dc, PL_RGB(255, 0, 0));
    PLdc_text_out(c.dc, 2, 2, "Ag#", 3);
    int red = c.count(0xFF0000), white = c.count(0xFFFFFF);
    EXPECT_GT(red, 20);
    // Each of the 1440 pixels must be pure red or pure white; a single blended edge pixel would
    // make the sum fall short.
    EXPECT_EQ(red + white, 60 * 24);  /* no antialiased shades */

    /* XOR text the way the driver does it: on black, blitted with XOR. */
    PLsurface *tmp = PLsurface_create(40, 20, 32);
    PLdc *mdc = PLdc_create_memory();
    PLdc_select_surface(mdc, tmp);
    PLdc_select_font(mdc, f);
    PLdc_set_bk_mode(mdc, PL_TRANSPARENT);
    PLdc_set_text_color(mdc, PL_RGB(0, 255, 0));
    PLdc_text_out(mdc, 0, 0, "xor", 3);
    Canvas t(50, 30);
    PLdc_bitblt(t.dc, 5, 5, 40, 20, mdc, 0, 0, PL_ROP_SRCINVERT);
    EXPECT_FALSE(t.all_white());
    // The same source at the same place cancels itself, as white ^ s ^ s is white again.
    PLdc_bitblt(t.dc, 5, 5, 40, 20, mdc, 0, 0, PL_ROP_SRCINVERT);
    EXPECT_TRUE(t.all_white());
    PLdc_select_font(mdc, PLstock_font());
    // The DC goes before the surface that is selected into it.
    PLdc_delete(mdc);
    PLsurface_delete(tmp);
    PLdc_select_font(c.dc, PLstock_font());
    PLfont_delete(f);
}

TEST(PlatformFont, AlignmentAndOpaqueBackground)
{
    PLfont *f = mono(-20);
    Canvas c(50, 40);
    PLdc_select_font(c.dc, f);
    PLdc_set_bk_mode(c.dc, PL_OPAQUE);
    PLdc_set_bk_color(c.dc, PL_RGB(0, 0, 255));
    PLdc_set_text_align(c.dc, PL_TA_LEFT | PL_TA_TOP);
    PLdc_text_out(c.dc, 3, 4, "ab", 2);
    /* The cell box 24 wide and 24 high from (3, 4) is painted. */
    EXPECT_NE(c.at(3, 4), 0xFFFFFFu);
    // The last painted pixel is (3 + 24 - 1, 4 + 24 - 1) = (26, 27); the next three checks look
    // just outside the box.
    EXPECT_NE(c.at(26, 27), 0xFFFFFFu);
    EXPECT_EQ(c.at(27, 4), 0xFFFFFFu);
    EXPECT_EQ(c.at(3, 28), 0xFFFFFFu);
    EXPECT_EQ(c.at(2, 4), 0xFFFFFFu);
    /* Baseline alignment puts the same box ascent higher. */
    Canvas b(50, 40);
    PLdc_select_font(b.dc, f);
    PLdc_set_bk_color(b.dc, PL_RGB(0, 0, 255));
    PLdc_set_text_align(b.dc, PL_TA_BASELINE);
    // The ascent is 19, so a baseline at 23 puts the top of the cell at 4. The background mode is
    // not set here, so the match also relies on a new DC being opaque.
    PLdc_text_out(b.dc, 3, 23, "ab", 2);
    EXPECT_EQ(b.picture(), c.picture());
    /* Right alignment ends the text at the reference point. */
    Canvas r(50, 40);
    PLdc_select_font(r.dc, f);
    PLdc_set_bk_color(r.dc, PL_RGB(0, 0, 255));
    PLdc_set_text_align(r.dc, PL_TA_RIGHT | PL_TA_TOP);
    // The text is 24 wide, so ending at 27 it starts at 3 again.
    PLdc_text_out(r.dc, 27, 4, "ab", 2);
    EXPECT_EQ(r.picture(), c.picture());
    for (Canvas *k : {&c, &b, &r})
        PLdc_select_font(k->dc, PLstock_font());
    PLfont_delete(f);
}

TEST(PlatformFont, EscapementTurnsTheBaseline)
{
    PLfont *f = mono(-16, 0, 900);  /* 90 degrees: text runs upward */
    Canvas c(40, 80);
    PLdc_select_font(c.dc, f);
    PLdc_set_bk_mode(c.dc, PL_TRANSPARENT);
    PLdc_set_text_align(c.dc, PL_TA_BASELINE);
    PLdc_text_out(c.dc, 25, 70, "HHHH", 4);
    // The bounds start inverted, so a drawing without ink gives a negative length and fails the
    // check along y.
    int minx = 99, maxx = -1, miny = 99, maxy = -1;
    for (int y = 0; y < 80; y++)
        for (int x = 0; x < 40; x++)
            if (c.at(x, y) != 0xFFFFFFu) {
                minx = std::min(minx, x), maxx = std::max(maxx, x);
                miny = std::min(miny, y), maxy = std::max(maxy, y);
            }
    EXPECT_LT(maxx - minx, 16);  /* narrow across */
    // Four advances of about 10 pixels make a run of nearly 40.
    EXPECT_GT(maxy - miny, 30);  /* long along y */
    EXPECT_LE(maxx, 25);         /* glyphs stand left of the upward baseline */
    EXPECT_LE(maxy, 70);
    PLdc_select_font(c.dc, PLstock_font());
    PLfont_delete(f);
}

TEST(PlatformFont, MatchingAndEnumeration)
{
    EXPECT_EQ(PLfont_face_available("DejaVu Sans Mono"), 1);
    EXPECT_EQ(PLfont_face_available("dejavu sans mono"), 1);
    EXPECT_EQ(PLfont_face_available("No Such Face Qn"), 0);
    /* An unknown face still gives a font. */
    PLfontdesc d{};
    d.height = -12;
    snprintf(d.face, sizeof d.face, "No Such Face Qn");
    PLfont *f = PLfont_create(&d);
    ASSERT_NE(f, nullptr);
    PLfont_delete(f);
    /* Bold asks for the bold file. */
    d.weight = 700;
    snprintf(d.face, sizeof d.face, "DejaVu Sans");
    PLfont *b = PLfont_create(&d);
    ASSERT_NE(b, nullptr);
    // The height stays -12 from above; only the weight and face have changed, and the chosen
    // file's name shows whether the weight counted.
    EXPECT_NE(strstr(PLfont_file(b), "Bold"), nullptr) << PLfont_file(b);
    PLfont_delete(b);

    std::set<int> widths;
    // The callback is a plain function pointer and can't capture, so the set travels through ctx.
    // Returning 0 keeps the enumeration going.
    int n = PLfont_enum_face("DejaVu Sans Mono",
                             [](const PLfontdesc *, const PLtextmetrics *m, void *ctx) {
                                 EXPECT_EQ(m->ave_char_width, m->max_char_width);
                                 ((std::set<int> *)ctx)->insert(m->max_char_width);
                                 return 0;
                             },
                             &widths);
    // Each callback returned 0, so the result is not simply the last callback's value.
    EXPECT_EQ(n, 43);
    // With an advance of 1233 / 2048 of the em, ems of 10, 13, 16 and 20 pixels round to these
    // widths.
    for (int w : {6, 8, 10, 12})
        EXPECT_TRUE(widths.count(w)) << w;
    EXPECT_EQ(PLfont_enum_face("No Such Face Qn", [](const PLfontdesc *, const PLtextmetrics *, void *) { return 0; },
                               nullptr),
              0);
    int families = PLfont_enum_families([](const char *, void *) { return 0; }, nullptr);
    EXPECT_GE(families, 1);
    // A nonzero return ends the enumeration at the first family.
    int stopped = PLfont_enum_families([](const char *, void *) { return 1; }, nullptr);
    EXPECT_EQ(stopped, 1);
}

TEST(PlatformFont, ProportionalFaceIsNotFixedPitch)
{
    PLfontdesc d{};
    d.height = -20;
    snprintf(d.face, sizeof d.face, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    PLfont *f = PLfont_create(&d);
    ASSERT_NE(f, nullptr);
    // Nothing is drawn, so the canvas only has to supply a DC.
    Canvas c(4, 4);
    PLdc_select_font(c.dc, f);
    PLtextmetrics tm;
    PLdc_text_metrics(c.dc, &tm);
    EXPECT_EQ(tm.fixed_pitch, 0);
    EXPECT_NE(tm.ave_char_width, tm.max_char_width);
    int wi, wm;
    // The height isn't needed, and a null pointer for it is accepted.
    PLdc_text_extent(c.dc, "i", 1, &wi, nullptr);
    PLdc_text_extent(c.dc, "m", 1, &wm, nullptr);
    EXPECT_LT(wi, wm);
    PLdc_select_font(c.dc, PLstock_font());
    PLfont_delete(f);
}

} // namespace
