// Drawing through the graphics layer onto a headless window: colours and
// palettes, primitives, viewport and clip, text and the backing store.
#include <cmath>
#include <cstring>

#include "driver/driver_fixture.h"
#include "qn_memory.h"

namespace {

// Checks colours, shapes, text and coordinates by reading pixels back from a headless 64 x 48
// window and by looking into the device record behind it. A case selects a colour, draws through
// the GR or DD calls and compares single pixels or whole-window counts, so one that draws several
// shapes clears the window in between. Drawing coordinates have y growing upwards, while surface
// rows count from the top. With a backing store, drawing stays in a bitmap until GRflush copies
// the tagged area to the window.
struct TableCase {
    int count, index;
    int r, g, b;
};

TEST(DriverColors, DefaultTablesOfRamps) {
    const TableCase cases[] = {
        {16, 0, 0, 0, 0},     {16, 1, 0, 210, 255},   {16, 15, 150, 150, 150}, {16, 7, 255, 0, 0},
        {128, 127, 255, 255, 255}, {128, 0, 0, 0, 0}, {128, 16, 47, 47, 47},   {256, 255, 255, 255, 255},
        {8, 3, 167, 0, 255},  {0, 0, 0, 0, 0},
    };
    for (const TableCase &c : cases) {
        // A fresh zeroed table for each row, so nothing carries over from the row before; the row
        // with count 0 still expects a black entry 0.
        GRcolor_table t{};
        t.count = c.count;
        DDwDefaultPalette(&t);
        EXPECT_EQ(t.entry[c.index].red, c.r) << c.count << "/" << c.index;
        EXPECT_EQ(t.entry[c.index].green, c.g) << c.count << "/" << c.index;
        EXPECT_EQ(t.entry[c.index].blue, c.b) << c.count << "/" << c.index;
        EXPECT_EQ(t.entry[c.index].zero, 0);
    }
}

class Drawing : public OnWindow {};

TEST_F(Drawing, ColorsSelectPensByIndexWithACache) {
    EXPECT_EQ(DDcolor(-1, 0, 0, 0), 0);
    EXPECT_EQ(dev_->palette_size, 256);
    // An index past the end wraps by the palette size instead of being refused: 300 - 256 = 44. A
    // negative index is refused with 0.
    ASSERT_EQ(DDcolor(300, 0, 0, 0), 1);
    EXPECT_EQ(dev_->color_index, 44);
    ASSERT_EQ(DDcolor(3, 0, 0, 0), 1);
    PLpen *first = dev_->pen;
    ASSERT_EQ(DDcolor(5, 0, 0, 0), 1);
    PLpen *second = dev_->pen;
    EXPECT_NE(first, second);
    ASSERT_EQ(DDcolor(3, 0, 0, 0), 1);
    EXPECT_EQ(dev_->pen, first);  // reused, not made again
    // Cache slots are addressed by colour index, so choosing 3 again leaves the pen of 5 alive in
    // its own slot.
    EXPECT_EQ(dev_->cache[5]->pen, second);
    EXPECT_EQ(PLdc_pen(dev_->dc), first);
}

TEST_F(Drawing, ConversionsBetweenIndexesAndRgb) {
    // The -1 values are no valid results, so an output that is not written fails the checks.
    int r = -1, g = -1, b = -1, index = -1;
    ASSERT_EQ(GRindextorgb(kRed, &r, &g, &b), 1);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0);
    ASSERT_EQ(GRrgbtoindex(0, 255, 0, &index), 1);
    EXPECT_EQ(index, kGreen);
    uint8_t pr, pg, pb;
    // Red sits in the lowest byte of a pixel value: 0x00332211 splits into red 0x11, green 0x22
    // and blue 0x33.
    ASSERT_EQ(GRpixeltorgb(0x00332211, &pr, &pg, &pb), 1);
    EXPECT_EQ(pr, 0x11);
    EXPECT_EQ(pg, 0x22);
    EXPECT_EQ(pb, 0x33);
    EXPECT_EQ(GRg_pixel(kBlue), static_cast<intptr_t>(PL_PALETTERGB(0, 0, 255)));
    GRcolor_table *t = nullptr;
    ASSERT_EQ(GRg_color_table(&t), 1);
    // The caller gets the device's own table and not a copy, so a write through this pointer
    // changes the device.
    EXPECT_EQ(t, dev_->ctab);
    EXPECT_EQ(t->count, 128);
    // A table of four colours replaces the palette; index 1 is now blue.
    GRcolor_table four{};
    four.count = 4;
    // The initialiser follows member order, and blue is the first member: 255 in first place gives
    // blue, not red.
    four.entry[1] = GRcolor_entry{255, 0, 0, 0};
    ASSERT_EQ(GRs_color_table(&four), 1);
    EXPECT_EQ(dev_->ctab->count, 4);
    GRcolor(1);
    GRpoint p1{2, 2}, p2{10, 10};
    GRf_rectangle(&p1, &p2);
    EXPECT_EQ(at(5, 5), kPixBlue);
}

TEST_F(Drawing, ATableThatCannotBecomeAPaletteLeavesThePreviousOne) {
    PLpalette *selected = dev_->selected;
    PLpalette *lookup = dev_->lookup;
    GRcolor_table none{};
    // The collector has to exist before the failing call, as the text is read from it afterwards.
    Messages m;
    EXPECT_EQ(GRs_color_table(&none), 0);
    EXPECT_EQ(m.text(), " could not create logical palette");
    EXPECT_EQ(dev_->selected, selected);
    EXPECT_EQ(dev_->lookup, lookup);
    EXPECT_EQ(dev_->ctab->count, 128);
    EXPECT_EQ(GRg_pixel(kBlue), static_cast<intptr_t>(PL_PALETTERGB(0, 0, 255)));
    // Drawing once more shows that the kept palette is still usable, beyond the pointers being
    // unchanged.
    GRcolor(kRed);
    GRpoint p1{2, 2}, p2{10, 10};
    GRf_rectangle(&p1, &p2);
    EXPECT_EQ(at(5, 5), kPixRed);
}

TEST_F(Drawing, PrimitivesReachTheWindow) {
    GRcolor(kRed);
    GRpoint a{10, 10}, b{20, 20};
    ASSERT_EQ(GRf_rectangle(&a, &b), 1);
    EXPECT_EQ(at(10, 10), kPixRed);
    EXPECT_EQ(at(20, 20), kPixRed);  // right and bottom edges included
    EXPECT_EQ(at(21, 15), kPixWhite);
    EXPECT_EQ(at(9, 15), kPixWhite);
    GRpoint cur;
    // A filled rectangle leaves the current point at its first corner (10, 10), not at the
    // opposite one.
    GRcur_point(&cur);
    EXPECT_EQ(cur.x, 10);
    EXPECT_EQ(cur.y, 10);

    clear(kWhite);
    GRcolor(kBlue);
    GRpoint p{30, 30};
    ASSERT_EQ(GRmove_and_vector(&p, &p), 1);  // a point to itself: one pixel
    EXPECT_EQ(count(kPixBlue), 1);
    EXPECT_EQ(at(30, 30), kPixBlue);

    clear(kWhite);
    GRcolor(kGreen);
    GRpoint c{32, 24};
    ASSERT_EQ(GRf_circle(&c, 10), 1);
    EXPECT_EQ(at(32, 24), kPixGreen);
    // The disc ends at y = 24 + 10 = 34, so y = 40 lies outside it.
    EXPECT_EQ(at(32, 40), kPixWhite);
    GRcur_point(&cur);
    EXPECT_EQ(cur.x, 32);

    clear(kWhite);
    GRcolor(kBlack);
    GRpoint sq[4] = {{5, 5}, {25, 5}, {25, 25}, {5, 25}};
    // Only the four corners are passed; the edge from (5, 25) back to (5, 5) is added by the call,
    // which also returns the current point to the first corner.
    ASSERT_EQ(GRpolygon(sq, 4), 1);
    EXPECT_EQ(at(5, 15), kPixBlack);  // closing edge drawn
    EXPECT_EQ(at(15, 15), kPixWhite);
    GRcur_point(&cur);
    EXPECT_EQ(cur.x, 5);
    EXPECT_EQ(cur.y, 5);
}

TEST_F(Drawing, WideDashedAndErasedAreas) {
    GRcolor(kRed);
    GRpoint a{5, 20}, b{55, 20};
    // Five pixels of width centred on y = 20 reach from 18 to 22, so 22 is painted and 26 is not.
    ASSERT_EQ(GRmv_and_line(&a, &b, 0, 5), 1);
    EXPECT_EQ(at(30, 20), kPixRed);
    EXPECT_EQ(at(30, 22), kPixRed);
    EXPECT_EQ(at(30, 26), kPixWhite);
    clear(kWhite);
    GRpoint c{5, 10}, d{55, 10};
    ASSERT_EQ(GRmv_and_line(&c, &d, 3, 2), 1);  // type 3: dashes 4, gaps 4
    int red = 0;
    for (int x = 5; x < 55; x++)
        red += at(x, 10) == kPixRed;
    // Equal dashes and gaps over 50 columns give about 25 red pixels. The bounds leave room for
    // how dash ends are drawn, yet a solid line (50) or a missing one (0) fails.
    EXPECT_GT(red, 15);
    EXPECT_LT(red, 40);
    // Erasing with no area clears the viewport.
    GRbackcolor(kGreen);
    ASSERT_EQ(GRerase(), 1);
    EXPECT_EQ(count(kPixGreen), 64 * 48);
}

TEST_F(Drawing, ConcatLineWithoutPointsDoesNothing) {
    GRcolor(kRed);
    EXPECT_EQ(DDconcat_line(0, 0, 0, 3), 0);
    GRpoint one[1] = {{3, 3}};
    // The point array is real here but the count is 0, so the count alone must be enough to refuse
    // the call.
    EXPECT_EQ(DDconcat_line(reinterpret_cast<intptr_t>(one), 0, 0, 3), 0);
    EXPECT_EQ(count(kPixRed), 0);
}

TEST_F(Drawing, ArcsAndSectorsOfAFullTurn) {
    GRcolor(kBlue);
    GRpoint c{32, 24};
    ASSERT_EQ(GRsector(&c, 10, 0, 360), 1);  // ps = pe: one pixel
    EXPECT_EQ(count(kPixBlue), 1);
    clear(kWhite);
    ASSERT_EQ(GRf_sector(&c, 10, 0, 360), 1);  // the full disc
    EXPECT_EQ(at(32, 24), kPixBlue);
    EXPECT_EQ(at(26, 24), kPixBlue);
    clear(kWhite);
    // Angles run counter-clockwise from the positive x axis: 0 to 90 covers the quarter up and
    // right of the centre, and (29, 21) lies in the opposite one.
    ASSERT_EQ(GRf_sector(&c, 10, 0, 90), 1);
    EXPECT_EQ(at(35, 27), kPixBlue);
    EXPECT_EQ(at(29, 21), kPixWhite);
}

TEST_F(Drawing, AThinSectorWhoseEndsShareAPixelIsASegmentNotADisc) {
    GRcolor(kBlue);
    // Both ends truncate to window pixel (30, 27), yet they differ: one degree.
    GRpoint c{20.5, 20.5};
    // A full turn also has both ends on one pixel and must fill the disc, so the pixel positions
    // alone cannot tell the two cases apart.
    ASSERT_EQ(GRf_sector(&c, 10, 0, 1), 1);
    EXPECT_EQ(at(25, 21), kPixBlue);   // the segment from the centre to the start
    EXPECT_EQ(at(15, 21), kPixWhite);  // no disc
    EXPECT_EQ(at(20, 26), kPixWhite);
    GRpoint p{};
    // The current point is the exact end of the arc, about (30.498, 20.675), and is not truncated
    // to a pixel.
    GRcur_point(&p);
    EXPECT_NEAR(p.x, 20.5 + 10 * std::cos(M_PI / 180), 1e-9);
    EXPECT_NEAR(p.y, 20.5 + 10 * std::sin(M_PI / 180), 1e-9);
}

TEST_F(Drawing, ViewportClipsAndIsStoredNormalised) {
    GRpoint lo{-10, -10}, hi{20, 20};
    // The corner at -10 is cut to the client area and stored as 0. The upper corner is inclusive:
    // 20 is painted, 21 is not.
    ASSERT_EQ(GRviewport(&lo, &hi), 1);
    GRpoint g1, g2;
    GRg_viewport(&g1, &g2);
    EXPECT_EQ(g1.x, 0);
    EXPECT_EQ(g1.y, 0);
    EXPECT_EQ(g2.x, 20);
    EXPECT_EQ(g2.y, 20);
    GRcolor(kRed);
    GRpoint a{0, 0}, b{60, 40};
    GRf_rectangle(&a, &b);
    EXPECT_EQ(at(20, 20), kPixRed);
    EXPECT_EQ(at(21, 21), kPixWhite);
    EXPECT_EQ(at(40, 10), kPixWhite);
    // Wrong order gives the same clip.
    GRpoint x1{30, 30}, x2{10, 10};
    ASSERT_EQ(GRviewport(&x1, &x2), 1);
    GRg_viewport(&g1, &g2);
    EXPECT_EQ(g1.x, 10);
    EXPECT_EQ(g2.x, 30);
    // A null corner: the whole client area.
    ASSERT_EQ(DDviewport(reinterpret_cast<intptr_t>(&x1), 0, 0, 0), 1);
    GRg_viewport(&g1, &g2);
    EXPECT_EQ(g1.x, 0);
    // The full viewport is stored as the client size, 64 x 48, not as the last pixel, 63 x 47.
    EXPECT_EQ(g2.x, 64);
    EXPECT_EQ(g2.y, 48);
}

TEST_F(Drawing, VirtualAndScreenCoordinates) {
    GRpoint v{32767, 32767}, s;
    ASSERT_EQ(GRvcs_to_scs(&v, &s), 1);
    // 16383 is half of 32767 in whole numbers, added for rounding. The quotient stays a fraction,
    // just under 64.5.
    EXPECT_DOUBLE_EQ(s.x, (64.0 * 32767 + 16383) / 32767);
    // An odd width shows that the rounding term is a whole-number half: 641 / 2 = 320, which gives
    // about 32716.38.
    dev_->dwidth = 641;
    GRpoint in{640, 0}, out;
    ASSERT_EQ(GRscs_to_vcs(&in, &out), 1);
    EXPECT_DOUBLE_EQ(out.x, (32767.0 * 640 + 320) / 641);
    // A client area of no pixels does not divide by zero.
    dev_->dwidth = 0;
    ASSERT_EQ(GRscs_to_vcs(&in, &out), 1);
    EXPECT_TRUE(std::isfinite(out.x));
    // Restore the real width, as the fixture's device is still in use after this test body.
    dev_->dwidth = 64;
}

TEST_F(Drawing, HardwareFontsAndText) {
    ASSERT_GE(dev_->fonts.count, 1);
    // Widths must rise strictly, so that a higher font index means larger characters.
    for (int s = 1; s < dev_->fonts.count; s++)
        EXPECT_GT(dev_->fonts.width[s], dev_->fonts.width[s - 1]);
    GRch_size(0, 0);
    int w = -1, h = -1;
    GRg_ch_size(&w, &h);
    EXPECT_EQ(w, 0);
    // Sizes start at 1 and indexes at 0. A size beyond the table is clamped to the last font, and
    // width and height report the same index.
    GRch_size(9, 2);
    GRg_ch_size(&w, &h);
    EXPECT_EQ(w, dev_->fonts.count - 1);
    EXPECT_EQ(h, w);
    GRch_size(1, 1);
    double tw = 0, th = 0;
    ASSERT_EQ(GRtextsize("abc", &tw, &th), 1);
    EXPECT_EQ(tw, 3 * dev_->fonts.width[0]);
    EXPECT_GT(th, 0);

    GRcolor(kBlack);
    GRpoint p{4, 20};
    GRmove(&p);
    ASSERT_EQ(GRtext("Hi"), 1);
    EXPECT_GT(count(kPixBlack), 0);
    GRpoint cur;
    GRcur_point(&cur);
    EXPECT_EQ(cur.x, 4);  // text leaves the current point
    EXPECT_EQ(cur.y, 20);
}

TEST_F(Drawing, XorTextTwiceLeavesTheWindowAsItWas) {
    GRcolor(kRed);
    GRpoint a{0, 0}, b{30, 48};
    GRf_rectangle(&a, &b);
    int red = count(kPixRed), white = count(kPixWhite);
    // The red area is painted before the switch to XOR, so only the text is combined with it. The
    // same text drawn twice cancels itself.
    ASSERT_EQ(GRset(V_DRAW_MODE, (intptr_t)1, (intptr_t)0), 1);
    GRcolor(kGreen);
    GRpoint p{20, 20};
    GRmove(&p);
    ASSERT_EQ(GRtext("XOR"), 1);
    EXPECT_NE(count(kPixRed), red);
    ASSERT_EQ(GRtext("XOR"), 1);
    EXPECT_EQ(count(kPixRed), red);
    EXPECT_EQ(count(kPixWhite), white);
}

TEST_F(Drawing, WithoutFontsCharacterSizesSelectNothing) {
    // The table is saved by value and put back at the end; only its count is changed, to make it
    // look empty.
    DDwFontTable saved = dev_->fonts;
    PLfont *font = dev_->font;
    dev_->fonts.count = 0;
    EXPECT_EQ(GRch_size(2, 2), 1);
    EXPECT_EQ(dev_->font, font);
    EXPECT_EQ(dev_->font_index, 0);
    dev_->fonts = saved;
}

TEST(DriverPalette, OneBitPerPixelAndEmptyPalettesAreSafe) {
    DDw_device d;
    std::memset(&d, 0, sizeof d);
    // Zero is a real colour index, so the cleared record needs -1 to say that no colour is
    // selected yet.
    d.color_index = -1;
    PLsurface *mono = PLsurface_create(8, 8, 1);
    d.dc = PLdc_create_memory();
    // The surface goes into the context first, because its one bit per pixel is what cuts the 16
    // requested colours to 2.
    PLdc_select_surface(d.dc, mono);
    GRcolor_table t{};
    t.count = 16;
    DDwDefaultPalette(&t);
    Messages m;
    ASSERT_EQ(DDwCreatePalette(&d, &t), 1);
    EXPECT_EQ(d.palette_size, 2);
    EXPECT_EQ(d.ctab->count, 2);
    EXPECT_EQ(d.true_color, 0);
    EXPECT_EQ(m.text(), "");  // the two colours come from the system palette
    // A palette of no entries: colours are refused, nothing divides by 0.
    DDw_device *saved = DDw_current;
    // DDcolor and DDbackcolor take no device and work on DDw_current, so the hand-made device
    // stands there for the two calls only.
    DDw_current = &d;
    d.palette_size = 0;
    d.ncolors = 0;
    EXPECT_EQ(DDcolor(5, 0, 0, 0), 0);
    EXPECT_EQ(DDbackcolor(5, 0, 0, 0), 0);
    DDw_current = saved;
    DDwFreeCache(&d);
    PLpalette_delete(d.selected);
    // The device holds its own allocated table, not the local t, which could not be freed.
    VUfree(d.ctab);
    // The context goes before the surface that is selected into it.
    PLdc_delete(d.dc);
    PLsurface_delete(mono);
}

class Backing : public OnWindow {
    const char *device_name() const override { return "X:=64x48:o"; }
};

TEST_F(Backing, DrawingReachesTheWindowAtTheFlushOnlyWhereTagged) {
    ASSERT_EQ(dev_->backing, 1);
    GRcolor(kRed);
    GRpoint a{10, 10}, b{20, 20};
    GRf_rectangle(&a, &b);
    EXPECT_EQ(at(15, 15), kPixWhite);  // off screen so far
    // The bitmap counts rows from the top, so y = 15 is row 48 - 15 = 33.
    EXPECT_EQ(PLsurface_pixel(dev_->bitmap, 15, 48 - 15), kPixRed);
    // A pixel changed behind the driver's back is not copied: it was not tagged.
    dev_->bitmap->pixels[5 * dev_->bitmap->stride + 50] = kPixBlue;
    ASSERT_EQ(GRflush(), 1);
    EXPECT_EQ(at(15, 15), kPixRed);
    EXPECT_EQ(at(20, 20), kPixRed);
    EXPECT_EQ(PLsurface_pixel(PLwindow_surface(dev_->window), 50, 5), kPixWhite);
    // A flush with nothing tagged copies nothing.
    ASSERT_EQ(GRflush(), 1);
    EXPECT_EQ(PLsurface_pixel(PLwindow_surface(dev_->window), 50, 5), kPixWhite);
}

TEST_F(Backing, AThinSectorDrawnAsASegmentIsTagged) {
    GRcolor(kRed);
    // The ends fall on neighbouring pixels of one row: the segment stands in for the pie.
    GRpoint c{20, 20.5};
    ASSERT_EQ(GRf_sector(&c, 10, 0, 1), 1);
    ASSERT_EQ(GRflush(), 1);
    EXPECT_EQ(at(25, 21), kPixRed);
    GRpoint p{};
    GRcur_point(&p);
    EXPECT_NEAR(p.x, 20 + 10 * std::cos(M_PI / 180), 1e-9);
}

TEST_F(Backing, ResetEnlargesTheBackingBitmapAndKeepsThePicture) {
    GRcolor(kRed);
    GRpoint a{0, 40}, b{10, 47};
    GRf_rectangle(&a, &b);
    GRflush();
    PLwindow_move(dev_->window, 0, 0, 65, 48, 0);
    ASSERT_EQ(GRreset(), 1);
    EXPECT_EQ(dev_->bm_width, 65);  // one pixel wider is enough for a reset
    // The height is unchanged, so row 3 is still y = 45, inside the rectangle drawn before the
    // reset.
    EXPECT_EQ(PLsurface_pixel(dev_->bitmap, 5, 3), kPixRed);
    GRpoint g1, g2;
    GRg_viewport(&g1, &g2);
    EXPECT_EQ(g2.x, 65);
}

}  // namespace
