/* Blits with the raster operations the window driver uses, 1-bit to colour
 * conversion, masked copies, scaled images, and palettes over true colour. */
#include "pl_test_util.h"
#include "platform/pl_gfx.h"

#include <gtest/gtest.h>

namespace {

// Draws small known pictures through the blit, mask, image and palette calls and compares single
// pixels with values worked out by hand. Canvas gives each drawing a white surface with its own
// context, and sources are filled by writing the surface's pixels directly. Pixels are written
// 0xRRGGBB. Brushes and palettes made by a test are replaced in the context by stock ones before
// they are deleted.
TEST(PlatformBlit, TernaryOperationsCombineSourcePatternAndDestination)
{
    // In binary the repeated bytes are 11110000, 11001100 and 10101010, so their eight columns
    // show every mix of source, destination and pattern bits. One pixel therefore checks an
    // operation's whole truth table; source and destination, for one, give 0xC0C0C0.
    const uint32_t src = 0xF0F0F0, dst = 0xCCCCCC, pat = 0xAAAAAA;
    struct {
        PLrop3 rop;
        uint32_t expect;
    } const table[] = {
        {PL_ROP_SRCCOPY, src},           {PL_ROP_SRCAND, src & dst},        {PL_ROP_SRCPAINT, src | dst},
        {PL_ROP_SRCINVERT, src ^ dst},   {PL_ROP_NOTSRCCOPY, ~src},         {PL_ROP_MERGECOPY, pat & src},
        {PL_ROP_DSTINVERT, ~dst},        {PL_ROP_PATCOPY, pat},             {PL_ROP_PATINVERT, pat ^ dst},
        {PL_ROP_BLACKNESS, 0},           {PL_ROP_WHITENESS, 0xFFFFFF},      {PL_ROP_SRCERASE, src & ~dst},
        {PL_ROP_MERGEPAINT, ~src | dst}, {0xE2, (src & pat) | (~src & dst)}, /* a generic one: src selects pattern */
    };
    for (const auto &c : table) {
        Canvas s(2, 2), d(4, 4);
        for (int i = 0; i < 4; i++)
            s.s->pixels[i] = src;
        for (int i = 0; i < 16; i++)
            d.s->pixels[i] = dst;
        PLbrush *b = PLbrush_create_solid(PL_COLOR_OF_PIXEL(pat));
        PLdc_select_brush(d.dc, b);
        // The 2 x 2 block goes into the middle of a 4 x 4 target: (1,1) and (2,2) are its opposite
        // corners, while (0,0) and (3,3) lie outside and must keep their value.
        EXPECT_EQ(PLdc_bitblt(d.dc, 1, 1, 2, 2, s.dc, 0, 0, c.rop), 1);
        // The complement also sets the top eight bits, which are no part of the colour: ~0xF0F0F0
        // is 0xFF0F0F0F and is cut to 0x0F0F0F.
        EXPECT_EQ(d.at(1, 1), c.expect & 0xFFFFFF) << "rop " << (int)c.rop;
        EXPECT_EQ(d.at(2, 2), c.expect & 0xFFFFFF) << "rop " << (int)c.rop;
        EXPECT_EQ(d.at(0, 0), dst);
        EXPECT_EQ(d.at(3, 3), dst);
        PLdc_select_brush(d.dc, PLstock_brush(PL_WHITE_BRUSH));
        PLbrush_delete(b);
    }
    Canvas d(2, 2);
    // SRCCOPY needs a source and answers 0 without one. DSTINVERT uses only the target, so it
    // works as a pattern blit and turns white into 0.
    EXPECT_EQ(PLdc_bitblt(d.dc, 0, 0, 2, 2, nullptr, 0, 0, PL_ROP_SRCCOPY), 0);
    EXPECT_EQ(PLdc_patblt(d.dc, 0, 0, 2, 2, PL_ROP_DSTINVERT), 1);
    EXPECT_EQ(d.at(0, 0), 0u);
}

TEST(PlatformBlit, MonoToColourUsesTextAndBackgroundColours)
{
    const uint8_t bits[1] = {0x40};  /* ".w" as 2 x 1: black then white */
    PLsurface *m = PLsurface_create_mono(2, 1, bits, 1);
    PLdc *mdc = PLdc_create_memory();
    PLdc_select_surface(mdc, m);
    Canvas d(2, 1);
    PLdc_set_text_color(d.dc, PL_RGB(255, 0, 0));
    PLdc_set_bk_color(d.dc, PL_RGB(0, 0, 255));
    // The colours come from the destination's context: the black bit takes the text colour, red,
    // and the white bit the background, blue.
    PLdc_bitblt(d.dc, 0, 0, 2, 1, mdc, 0, 0, PL_ROP_SRCCOPY);
    EXPECT_EQ(d.at(0, 0), 0xFF0000u);
    EXPECT_EQ(d.at(1, 0), 0x0000FFu);
    /* Colour to 1-bit: the source's background colour becomes white. */
    Canvas c(2, 1);
    // This colour differs from the green background set below, so it becomes a 0 bit; the second
    // pixel matches and becomes 1.
    c.s->pixels[0] = 0x123456;
    c.s->pixels[1] = 0x00FF00;
    PLdc_set_bk_color(c.dc, PL_RGB(0, 255, 0));
    PLdc_bitblt(mdc, 0, 0, 2, 1, c.dc, 0, 0, PL_ROP_SRCCOPY);
    EXPECT_EQ(PLsurface_bit(m, 0, 0), 0);
    EXPECT_EQ(PLsurface_bit(m, 1, 0), 1);
    PLdc_delete(mdc);
    PLsurface_delete(m);
}

TEST(PlatformBlit, OverlappingCopyWithinOneSurface)
{
    Canvas c(6, 1);
    for (int x = 0; x < 6; x++)
        c.s->pixels[x] = (uint32_t)x;
    // Source pixels 0 to 3 go to 1 to 4. Copying left to right in place would read pixels already
    // overwritten and give 0 0 0 0 0 5.
    PLdc_bitblt(c.dc, 1, 0, 4, 1, c.dc, 0, 0, PL_ROP_SRCCOPY);
    const uint32_t want[6] = {0, 0, 1, 2, 3, 5};
    for (int x = 0; x < 6; x++)
        EXPECT_EQ(c.at(x, 0), want[x]) << x;
    /* Parts outside either surface are cut off: of the four pixels asked
     * for, only source pixel 5 lands, on destination pixel 0. */
    PLdc_bitblt(c.dc, -2, 0, 4, 1, c.dc, 3, 0, PL_ROP_SRCCOPY);
    EXPECT_EQ(c.at(0, 0), 5u);
    // This pixel would come from source position 6, past the last one at 5, so it keeps its 0.
    EXPECT_EQ(c.at(1, 0), 0u);
}

TEST(PlatformBlit, MaskBltCopiesOnlyWhereTheMaskIsWhite)
{
    Canvas s(3, 1), d(3, 1);
    for (int x = 0; x < 3; x++)
        s.s->pixels[x] = 0x112233;
    // The bits are 101 from the left, so the middle pixel is masked out and stays white.
    const uint8_t bits[1] = {0xA0};  /* w . w */
    PLsurface *mask = PLsurface_create_mono(3, 1, bits, 1);
    EXPECT_EQ(PLdc_mask_blt(d.dc, 0, 0, 3, 1, s.dc, 0, 0, mask, 0, 0), 1);
    EXPECT_EQ(d.at(0, 0), 0x112233u);
    EXPECT_EQ(d.at(1, 0), 0xFFFFFFu);
    EXPECT_EQ(d.at(2, 0), 0x112233u);
    PLsurface_delete(mask);
}

TEST(PlatformBlit, StretchDibScalesABottomUpImage)
{
    /* 2 x 2, 8 bits, bottom row first, rows padded to 4 bytes. */
    const uint8_t data[8] = {2, 3, 0, 0, 0, 1, 0, 0};
    // The entries are in the order blue, green, red, so {0, 0, 255, 0} is red. Index 3 is black.
    const PLrgbquad colors[4] = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {0, 0, 0, 0}};
    PLdib dib{2, 2, 8, 0, 0, data, colors, 4};
    Canvas d(4, 4);
    // Each source pixel grows to a 2 x 2 block, which is why (0,0) and (1,1) share a colour.
    EXPECT_EQ(PLdc_stretch_dib(d.dc, 0, 0, 4, 4, &dib, 0, 0, 2, 2, PL_ROP_SRCCOPY), 1);
    EXPECT_EQ(d.at(0, 0), 0xFF0000u);  /* top-left: index 0, red */
    EXPECT_EQ(d.at(1, 1), 0xFF0000u);
    EXPECT_EQ(d.at(3, 0), 0x00FF00u);  /* top-right: index 1 */
    EXPECT_EQ(d.at(0, 3), 0x0000FFu);  /* bottom-left: index 2, blue */
    EXPECT_EQ(d.at(3, 3), 0u);
    /* One pixel of the source into a 2 x 2 target. */
    Canvas e(2, 2);
    // Source rows are counted from the top although they are stored from the bottom: (1,1) is
    // index 3, black. Counted from the bottom it would be index 1, green.
    PLdc_stretch_dib(e.dc, 0, 0, 2, 2, &dib, 1, 1, 1, 1, PL_ROP_SRCCOPY);
    EXPECT_EQ(e.count(0), 4);
    PLsurface *s = PLsurface_from_dib(&dib);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(PLsurface_pixel(s, 1, 0), 0x00FF00u);
    PLsurface_delete(s);
    PLdib bad = dib;
    // An 8-bit image without colours cannot be resolved, so no surface is made.
    bad.ncolors = 0;
    EXPECT_EQ(PLsurface_from_dib(&bad), nullptr);
}

TEST(PlatformPalette, IndexColoursResolveThroughTheSelectedPalette)
{
    const PLpalentry e[3] = {{10, 20, 30, 0}, {200, 0, 0, 0}, {0, 0, 250, 0}};
    PLpalette *p = PLpalette_create(e, 3);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(PLpalette_size(p), 3);
    // No exact match is needed: the colour is 10 away from entry 1 in each channel, but 180 away
    // from entry 0 in red alone.
    EXPECT_EQ(PLpalette_nearest(p, PL_RGB(190, 10, 10)), 1);
    EXPECT_EQ(PLpalette_nearest(p, PL_RGB(0, 0, 0)), 0);
    Canvas c(2, 1);
    PLdc_select_palette(c.dc, p, 0);
    EXPECT_EQ(PLdc_realize_palette(c.dc), 3);
    PLdc_set_pixel(c.dc, 0, 0, PL_PALETTEINDEX(2));
    EXPECT_EQ(c.at(0, 0), 0x0000FAu);
    /* Palette-relative colours are the colours themselves over true colour. */
    PLdc_set_pixel(c.dc, 1, 0, PL_PALETTERGB(1, 2, 3));
    EXPECT_EQ(c.at(1, 0), 0x010203u);
    PLpalentry n{1, 1, 1, 0}, got[3];
    // Five entries are asked for from index 2 of a palette of three, so one fits. The count has to
    // be cut before the entries are read, as n is a single one.
    EXPECT_EQ(PLpalette_set_entries(p, 2, 5, &n), 1);
    EXPECT_EQ(PLpalette_get_entries(p, 0, 10, got), 3);
    EXPECT_EQ(got[2].red, 1);
    // Index 3 is just past the end, so nothing is copied.
    EXPECT_EQ(PLpalette_get_entries(p, 3, 1, got), 0);
    PLdc_select_palette(c.dc, PLstock_palette(), 0);
    PLpalette_delete(p);
    EXPECT_EQ(PLpalette_create(e, 0), nullptr);
    EXPECT_EQ(PLpalette_size(PLstock_palette()), 20);
}

} // namespace
