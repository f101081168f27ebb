/* Fill effects of the window driver: the 37 two-colour patterns and the 26
 * banded gradient styles that replace the plain brush of filled shapes,
 * anchored to the rectangle given with the effect.  DDfilleffect (slot 92)
 * sets the effect; the filled shapes of prim.cpp then draw through
 * DDwPatternFill, which masks the pattern or gradient with the shape and
 * combines it with the target in copy or XOR draw mode. */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "qnkit/drivers/windows/driver_internal.h"

// Builds a fill bitmap once, when an effect is set, and composes it with each shape drawn
// afterwards. DDfilleffect gets a one-bit tile from DDwPatternBitmap or a full-size colour image
// from DDwGradientBitmap and stores it with its rectangle and colours in the device.
// DDwPatternFill then reads that state: no bitmap means the plain brush, fe_bands below 2 a
// pattern, and 2 or more a gradient. The device owns the bitmap and brush until DDwFreeFillEffect,
// which runs before each new setting. Effect rectangles count y from the bottom, bitmaps from the
// top.
const DDwPattern DDw_patterns[37] = {
    {"pat1", 16, 16, 2,
     "ffffffffffffffff0000000000000000ffffffffffffffff0000000000000000"},
    {"pat2", 16, 16, 2,
     "ffffffffffff00000000ffff00000000ffffffffffff00000000ffff00000000"},
    {"pat3", 16, 16, 2,
     "ffff0000ffff0000ffff0000ffff0000ffff0000ffff0000ffff0000ffff0000"},
    {"pat4", 16, 16, 2,
     "ffffffffffff0000ffff0000ffff0000ffffffffffff0000ffff0000ffff0000"},
    {"pat5", 16, 16, 2,
     "ffff000000000000ffff000000000000ffff000000000000ffff000000000000"},
    {"pat6", 16, 16, 2,
     "ffff0000000000000000ffff00000000ffff0000000000000000ffff00000000"},
    {"pat7", 16, 16, 2,
     "ffffffff00000000ffff000000000000ffffffff00000000ffff000000000000"},
    {"pat8", 16, 16, 2,
     "ffff0000000000000000ffffffff00000000ffff0000000000000000ffffffff"},
    {"pat9", 16, 16, 2,
     "1111111111111111111111111111111111111111111111111111111111111111"},
    {"pat10", 16, 16, 2,
     "3333333333333333333333333333333333333333333333333333333333333333"},
    {"pat11", 16, 16, 2,
     "0101010101010101010101010101010101010101010101010101010101010101"},
    {"pat12", 16, 16, 2,
     "0303030303030303030303030303030303030303030303030303030303030303"},
    {"pat13", 16, 16, 2,
     "0202040408081010202040408080010102020404080810102020404080800101"},
    {"pat14", 16, 16, 2,
     "030306060c0c181830306060c0c08181030306060c0c181830306060c0c08181"},
    {"pat15", 16, 16, 2,
     "0101808040402020101008080404020201018080404020201010080804040202"},
    {"pat16", 16, 16, 2,
     "8181c0c06060303018180c0c060603038181c0c06060303018180c0c06060303"},
    {"pat17", 16, 16, 2,
     "0101010101010101010101010101ffff0101010101010101010101010101ffff"},
    {"pat18", 16, 16, 2,
     "030303030303030303030303ffffffff030303030303030303030303ffffffff"},
    {"pat19", 16, 16, 2,
     "8282444428281010282844448282010182824444282810102828444482820101"},
    {"pat20", 16, 16, 2,
     "3c3c6666c3c38181c3c366663c3c18183c3c6666c3c38181c3c366663c3c1818"},
    {"pat21", 16, 16, 2,
     "ffffffff00000000ffffffff00000000ffffffff00000000ffffffff00000000"},
    {"pat22", 16, 16, 2,
     "ffff0000000000000000000000000000ffff0000000000000000000000000000"},
    {"pat23", 16, 16, 2,
     "ffffffff000000000000000000000000ffffffff000000000000000000000000"},
    {"pat24", 16, 16, 2,
     "5555aaaa5555aaaa5555aaaa5555aaaa5555aaaa5555aaaa5555aaaa5555aaaa"},
    {"hbricks", 16, 16, 2,
     "0001000100010001000100010001ffff0100010001000100010001000100ffff"},
    {"vbricks", 16, 16, 2,
     "ff01010101010101010101010101010101ff0101010101010101010101010101"},
    {"leftshingle", 24, 24, 4,
     "00000100000001000000020000000200000004000000040000000800ffffff0001000000010000000200000002000000040000000400000008000000ffffff0000010000000100000002000000020000000400000004000000080000ffffff00"},
    {"rightshingle", 24, 24, 4,
     "00000800000008000000040000000400000002000000020000000100ffffff0000080000000800000004000000040000000200000002000000010000ffffff0008000000080000000400000004000000020000000200000001000000ffffff00"},
    {"vleftshingle", 24, 24, 4,
     "010101000101010001010100010101000101810001016100010119000101070001010100010101000101010001010100018101000161010001190100010701000101010001010100010101000101010081010100610101001901010007010100"},
    {"vrightshingle", 24, 24, 4,
     "0101010001010100010101000101010001030100010d01000131010001c10100010101000101010001010100010101000101030001010d00010131000101c10001010100010101000101010001010100030101000d01010031010100c1010100"},
    {"fishscales", 16, 16, 2,
     "02400c30700e80014002300c0e70018002400c30700e80014002300c0e700180"},
    {"small_fishscales", 16, 16, 2,
     "8080808041413636080808081414636380808080414136360808080814146363"},
    {"circles", 16, 16, 2,
     "07f0180c2002400140018000800080008000800080008000400140012002180c"},
    {"hexagons", 30, 18, 4,
     "100100001001000020008000200080004000400040004000800020008000200000001ffc80002000800020004000400040004000200080002000800010010000100100000ffe0000"},
    {"octagons", 16, 16, 2,
     "07f0080810042002400180008000800080008000800080004001200210040808"},
    {"horiz_saw", 16, 16, 2,
     "0000000000001010282844448282010100000000000010102828444482820101"},
    {"vert_saw", 16, 16, 2,
     "4040202010100808101020204040808040402020101008081010202040408080"},
};

namespace {

// The largest work bitmap a fill effect makes (pixels); beyond it the shape
// is filled with the plain brush.
constexpr int64_t kMaxEffectPixels = int64_t{1} << 26;

// The product is taken in 64 bits so that large sides cannot overflow. 8192 by 8192 is exactly the
// limit and passes; empty or negative sizes fail.
bool size_ok(int w, int h) { return w > 0 && h > 0 && static_cast<int64_t>(w) * h <= kMaxEffectPixels; }

// Setting bit 0x20 makes letters lower case, so A and a both give 10. The character is not
// checked, so the input must be a hexadecimal digit.
int hex_digit(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// A memory context holding a bitmap of its own.
struct Work {
    PLdc *dc = nullptr;
    PLsurface *bm = nullptr;
    // The surface the context came with, kept because it has to be selected back before the
    // context is deleted.
    PLsurface *old = nullptr;
    Work(int w, int h) {
        // A failure at any step leaves dc null, which is what ok() tests; a bitmap made before the
        // failure is still freed by the destructor.
        if (!size_ok(w, h))
            return;
        bm = PLsurface_create(w, h, 32);
        dc = bm != nullptr ? PLdc_create_memory() : nullptr;
        if (dc != nullptr)
            old = PLdc_select_surface(dc, bm);
    }
    ~Work() {
        if (dc != nullptr) {
            // The bitmap is taken out of the context first, since a surface that is still selected
            // cannot be deleted properly.
            PLdc_select_surface(dc, old);
            PLdc_delete(dc);
        }
        if (bm != nullptr)
            PLsurface_delete(bm);
    }
    Work(const Work &) = delete;
    Work &operator=(const Work &) = delete;
    bool ok() const { return dc != nullptr; }
    // Hands the bitmap over to the caller.
    PLsurface *release() {
        // Call only when ok() holds. Clearing bm keeps the destructor from deleting the bitmap,
        // which the caller now has to delete; the context is still freed as usual.
        PLdc_select_surface(dc, old);
        PLsurface *s = bm;
        bm = nullptr;
        return s;
    }
};

// Draws one shape with the context's pen and brush, moved by (-ox, -oy).
int draw_shape(PLdc *dc, int kind, const PLpoint *c, int n, int ox, int oy) {
    // Rectangle and ellipse read two corner points, a pie four points: its box and the ends of its
    // two radii. The count n matters for polygons alone, and an unknown kind draws nothing and
    // gives 0.
    switch (kind) {
    case DDW_SHAPE_RECTANGLE: return PLdc_rectangle(dc, c[0].x - ox, c[0].y - oy, c[1].x - ox, c[1].y - oy);
    case DDW_SHAPE_ELLIPSE: return PLdc_ellipse(dc, c[0].x - ox, c[0].y - oy, c[1].x - ox, c[1].y - oy);
    case DDW_SHAPE_PIE:
        return PLdc_pie(dc, c[0].x - ox, c[0].y - oy, c[1].x - ox, c[1].y - oy, c[2].x - ox, c[2].y - oy, c[3].x - ox,
                        c[3].y - oy);
    case DDW_SHAPE_POLYGON: {
        if (n < 1)
            return 0;
        // The points belong to the caller and are const, so the shift is made on a copy.
        std::vector<PLpoint> moved(c, c + n);
        for (PLpoint &p : moved)
            p.x -= ox, p.y -= oy;
        return PLdc_polygon(dc, moved.data(), n);
    }
    }
    return 0;
}

// The colour of gradient band k of n from fore (band 0) to back (band n - 1).
uint32_t band_colour(uint32_t fore, uint32_t back, int k, int n) {
    uint32_t out = 0x02000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        int cf = static_cast<int>((fore >> shift) & 0xFF), cb = static_cast<int>((back >> shift) & 0xFF);
        // n must be at least 2, or this divides by zero. A channel going from 0 to 255 in 5 bands
        // has a step of 63.75, so band 2 gets 127 and band 4 the full 255.
        float step = static_cast<float>(cb - cf) / static_cast<float>(n - 1);
        int c = static_cast<int>(static_cast<float>(cf) + static_cast<float>(k) * step);
        // The clamp keeps a rounding error in one channel from spilling into the next.
        out |= static_cast<uint32_t>(std::clamp(c, 0, 255)) << shift;
    }
    return out;
}

// These styles share the geometry of a partner style, such as 102 with 101 or 117 with 121, and
// differ from it in running the colours from back to fore.
bool reversed(int style) {
    switch (style) {
    case 102: case 104: case 106: case 108: case 110: case 112: case 114: case 116:
    case 117: case 118: case 119: case 120: case 125: return true;
    }
    return false;
}

int tr(float v) { return static_cast<int>(v); }

// A coordinate as an int, held inside the range of int first.
int ti(double v) {
    // True for NaN alone, which has no int value. The bound of 1e9 also leaves room for later
    // arithmetic: the difference of two results is at most 2e9 and still fits an int.
    if (!(v == v))
        return 0;
    return static_cast<int>(std::clamp(v, -1.0e9, 1.0e9));
}

// Tiles a bitmap over the whole of a work context with OR, from (0, 0).
void tile_or(PLdc *dst, int w, int h, PLsurface *tile) {
    PLdc *src = PLdc_create_memory();
    if (src == nullptr)
        return;
    // A one-bit tile takes its colours from the destination context at the time of the copy, so
    // the caller sets text and background colour first. Tiles that overhang are cut at the edge: a
    // width of 40 with tiles of 16 is covered by copies at 0, 16 and 32.
    PLsurface *old = PLdc_select_surface(src, tile);
    for (int y = 0; y < h; y += tile->height)
        for (int x = 0; x < w; x += tile->width)
            PLdc_bitblt(dst, x, y, tile->width, tile->height, src, 0, 0, PL_ROP_SRCPAINT);
    PLdc_select_surface(src, old);
    PLdc_delete(src);
}

}  // namespace

// Returns a new one-bit surface that the caller owns, or null for a style outside 1 to 37 or a
// table row whose length does not fit its size.
PLsurface *DDwPatternBitmap(int style) {
    if (style < 1 || style > 37)
        return nullptr;
    const DDwPattern &p = DDw_patterns[style - 1];
    // Rows are padded to bytes_per_row: a 24 pixel row needs 3 bytes but takes 4. A tile of 16
    // rows with 2 bytes each has 32 bytes and so 64 digits. Checking this first keeps the loop
    // inside the string.
    size_t n = static_cast<size_t>(p.height) * static_cast<size_t>(p.bytes_per_row);
    if (std::strlen(p.hex) != 2 * n)
        return nullptr;
    std::vector<uint8_t> bits(n);
    // The first digit of a pair is the high half of the byte, so "a1" becomes 0xA1.
    for (size_t i = 0; i < n; i++)
        bits[i] = static_cast<uint8_t>(hex_digit(p.hex[2 * i]) << 4 | hex_digit(p.hex[2 * i + 1]));
    return PLsurface_create_mono(p.width, p.height, bits.data(), p.bytes_per_row);
}

// Both get the same colour, so a polygon drawn with them shows no outline between bands. The
// caller deletes both.
void DDwBandPenBrush(uint32_t colour, PLpen **pen, PLbrush **brush) {
    *brush = PLbrush_create_solid(colour);
    *pen = PLpen_create(PL_PS_SOLID, 1, colour);
}

// Paints the bands into a new bitmap that the caller owns. Only the size of rect counts, as
// drawing starts at 0, 0. Null comes back for a wrong style, fewer than 2 bands, or an empty or
// too large rectangle.
PLsurface *DDwGradientBitmap(PLdc *target, const int rect[4], int style, uint32_t fore, uint32_t back, int bands) {
    (void)target;  // every bitmap here is compatible with every context
    if (rect == nullptr || style < 101 || style > 126 || bands < 2)
        return nullptr;
    const int w = rect[2] - rect[0], h = rect[3] - rect[1];
    Work work(w, h);
    if (!work.ok())
        return nullptr;
    int n = bands;
    // Some of the diagonal styles share the bands between two halves, so the count is made even: 7
    // becomes 6 and m is 3. As bands is at least 2, m cannot be 0.
    if (style >= 109 && style <= 116)
        n &= ~1;
    // Band sizes stay fractional and positions are multiplied out from k, so rounding does not add
    // up over many bands.
    const float bw = static_cast<float>(w) / n, bh = static_cast<float>(h) / n;
    const float hbw = bw / 2, hbh = bh / 2, dbw = 2 * bw, dbh = 2 * bh;
    const float L = 0, T = 0, R = static_cast<float>(w), B = static_cast<float>(h);
    const int m = n / 2;
    PLdc *dc = work.dc;
    for (int k = 0; k < n; k++) {
        uint32_t colour = band_colour(fore, back, reversed(style) ? n - 1 - k : k, n);
        PLpen *pen;
        PLbrush *brush;
        DDwBandPenBrush(colour, &pen, &brush);
        PLpen *oldPen = PLdc_select_pen(dc, pen);
        PLbrush *oldBrush = PLdc_select_brush(dc, brush);
        // Position and size are truncated separately, which could leave gaps of a pixel; the
        // callers add 1 or 2 to the size, and the next band paints over the excess.
        auto rect_at = [&](float x, float y, float width, float height) {
            PLrect r{tr(x), tr(y), tr(x) + tr(width), tr(y) + tr(height)};
            PLdc_fill_rect(dc, &r, brush);
        };
        auto poly = [&](float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3) {
            PLpoint p[4] = {{tr(x0), tr(y0)}, {tr(x1), tr(y1)}, {tr(x2), tr(y2)}, {tr(x3), tr(y3)}};
            PLdc_polygon(dc, p, 4);
        };
        const float fk = static_cast<float>(k), rest = static_cast<float>(n - k);
        switch (style) {
        // With height 100 and 8 bands, bh is 12.5: band 1 starts at 12 and is 13 high, so it ends
        // at 25, just where band 2 starts.
        case 101: case 102: rect_at(L, T + fk * bh, w + 1, bh + 1); break;
        case 103: case 104:
            // Two stacks of half-height bands grow from the top and bottom edges and meet in the
            // middle, where the last band lies.
            rect_at(L, T + fk * hbh, w + 1, hbh + 2);
            rect_at(L, B - (fk + 1) * hbh, w + 1, hbh + 2);
            break;
        case 105: case 106: rect_at(L + fk * bw, T, bw + 1, h + 1); break;
        case 107: case 108:
            rect_at(L + fk * hbw, T, hbw + 2, h + 1);
            rect_at(R - (fk + 1) * hbw, T, hbw + 2, h + 1);
            break;
        case 109: case 110: {
            // Diagonal strips in one sweep from the top left to the bottom right corner. The first
            // m bands fill the upper left triangle, the others the lower right. With 6 bands, k =
            // 4 gives j = 1, a strip touching the bottom edge between one and two thirds of the
            // width.
            float j = static_cast<float>(k % m);
            float e = k >= m ? B : T, s = k >= m ? R : L;
            poly(L + j * dbw, e, L + (j + 1) * dbw, e, s, T + (j + 1) * dbh, s, T + j * dbh);
            break;
        }
        case 111: case 112:
            // Each band is drawn twice, once from the top left and once from the bottom right
            // corner, so the colours mirror each other across the diagonal where the last bands
            // meet.
            poly(L + fk * bw, T, L + (fk + 1) * bw, T, L, T + (fk + 1) * bh, L, T + fk * bh);
            poly(R - fk * bw, B, R - (fk + 1) * bw, B, R, B - (fk + 1) * bh, R, B - fk * bh);
            break;
        case 113: case 114: {
            // The same sweep as styles 109 and 110 turned upside down, from the bottom left to the
            // top right corner.
            float j = static_cast<float>(k % m);
            float e = k >= m ? T : B, s = k >= m ? R : L;
            poly(L + j * dbw, e, L + (j + 1) * dbw, e, s, B - (j + 1) * dbh, s, B - j * dbh);
            break;
        }
        case 115: case 116:
            poly(L + fk * bw, B, L + (fk + 1) * bw, B, L, B - (fk + 1) * bh, L, B - fk * bh);
            poly(R - fk * bw, T, R - (fk + 1) * bw, T, R, T + (fk + 1) * bh, R, T + fk * bh);
            break;
        // Here and in the styles below, each band is a smaller rectangle laid over the previous
        // ones, so what stays visible of a band is its rim. The order from large to small is
        // essential. With 4 bands, band 1 covers three quarters of each side.
        case 117: case 121: rect_at(L, T, rest * bw + 1, rest * bh + 1); break;
        case 118: case 122: rect_at(L + fk * bw, T, rest * bw + 1, rest * bh + 1); break;
        case 119: case 123: rect_at(L, T + fk * bh, rest * bw + 1, rest * bh + 1); break;
        case 120: case 124: rect_at(L + fk * bw, T + fk * bh, rest * bw + 1, rest * bh + 1); break;
        // Half a band of offset on each side keeps the rectangles centred: the gap on the left is
        // k * bw / 2, and the same remains on the right.
        case 125: case 126: rect_at(L + fk * hbw, T + fk * hbh, rest * bw + 1, rest * bh + 1); break;
        }
        // The old pen and brush go back into the context first, as selected objects must not be
        // deleted.
        PLdc_select_pen(dc, oldPen);
        PLdc_select_brush(dc, oldBrush);
        PLpen_delete(pen);
        PLbrush_delete(brush);
    }
    return work.release();
}

void DDwFreeFillEffect(DDw_device *dev) {
    // The brush was made from the bitmap, so it goes first. Setting both pointers to null makes a
    // second call harmless and sends DDwPatternFill back to the plain brush.
    if (dev->fe_brush != nullptr)
        PLbrush_delete(dev->fe_brush);
    if (dev->fe_bitmap != nullptr)
        PLsurface_delete(dev->fe_bitmap);
    dev->fe_brush = nullptr;
    dev->fe_bitmap = nullptr;
}

// Draws the shape through the effect and returns the result of drawing it, not of the copies. The
// bitmaps are only as large as the effect rectangle, so parts of a shape outside it are not
// painted.
int DDwPatternFill(DDw_device *dev, PLdc *dc, int kind, const PLpoint *coords, int n) {
    if (dev->fe_bitmap == nullptr)
        return draw_shape(dc, kind, coords, n, 0, 0);
    const double H = dev->dheight;
    // The upper edge of the rectangle becomes the smaller platform y: with H 300 and a rectangle
    // from y 20 to 120, T is 180, B is 280 and h is 100.
    const int L = ti(dev->fe_rect[0]), T = ti(H - dev->fe_rect[3]);
    const int R = ti(dev->fe_rect[2]), B = ti(H - dev->fe_rect[1]);
    const int w = R - L, h = B - T;
    Work mask(w, h), a(w, h), c(w, h);
    if (!mask.ok() || !a.ok() || !c.ok())
        return draw_shape(dc, kind, coords, n, 0, 0);  // no room to compose: the plain brush
    const bool xorMode = dev->draw_mode == 1;
    // The mask: the shape's pixels black on white.
    PLdc_patblt(mask.dc, 0, 0, w, h, PL_ROP_WHITENESS);
    // The black pen makes the outline part of the mask along with the inside. Stock objects need
    // no deletion.
    PLdc_select_pen(mask.dc, PLstock_pen(PL_BLACK_PEN));
    PLdc_select_brush(mask.dc, PLstock_brush(PL_BLACK_BRUSH));
    int result = draw_shape(mask.dc, kind, coords, n, L, T);
    const uint32_t fore = dev->fe_fore, back = dev->fe_back;
    if (dev->fe_bands < 2) {
        // In copy mode the result is put together in a and reaches the target in one copy, so no
        // half-finished state shows.
        PLdc_bitblt(a.dc, 0, 0, w, h, dc, L, T, PL_ROP_SRCCOPY);
        if (fore != kDDwNoColor && back != kDDwNoColor) {
            // Black mask pixels clear the shape's area in a to 0, while white ones leave the
            // target's pixels as they are.
            if (!xorMode)
                PLdc_bitblt(a.dc, 0, 0, w, h, mask.dc, 0, 0, PL_ROP_SRCAND);
            // The inverted mask is white inside the shape and black outside. It is taken before
            // the tiles go into the mask, which destroys the plain outline.
            PLdc_bitblt(c.dc, 0, 0, w, h, mask.dc, 0, 0, PL_ROP_NOTSRCCOPY);
            // Set pattern bits (white in the bitmap) take the fore colour,
            // clear ones (black) the back colour.
            PLdc_set_bk_color(mask.dc, fore);
            PLdc_set_text_color(mask.dc, back);
            tile_or(mask.dc, w, h, dev->fe_bitmap);
            // Outside, c stays black. Inside, the mask was black and now holds the tile colours,
            // so c receives exactly those. When a and c are combined with OR, an inside pixel is 0
            // OR fore or back, and an outside pixel is target OR 0.
            PLdc_bitblt(c.dc, 0, 0, w, h, mask.dc, 0, 0, PL_ROP_SRCAND);
        } else {
            // Only the bits of the colour that is set paint, in that colour.
            PLdc_set_bk_color(mask.dc, fore == kDDwNoColor ? PL_RGB(255, 255, 255) : PL_RGB(0, 0, 0));
            PLdc_set_text_color(mask.dc, back == kDDwNoColor ? PL_RGB(255, 255, 255) : PL_RGB(0, 0, 0));
            tile_or(mask.dc, w, h, dev->fe_bitmap);
            // With neither colour set, the whole mask turns white and nothing is painted.
            if (fore == kDDwNoColor && back == kDDwNoColor)
                PLdc_patblt(mask.dc, 0, 0, w, h, PL_ROP_WHITENESS);
            if (!xorMode)
                PLdc_bitblt(a.dc, 0, 0, w, h, mask.dc, 0, 0, PL_ROP_SRCAND);
            PLbrush *set = PLbrush_create_solid(fore != kDDwNoColor ? fore : back);
            PLbrush *oldBrush = PLdc_select_brush(c.dc, set);
            PLdc_bitblt(c.dc, 0, 0, w, h, mask.dc, 0, 0, 0x30);  // P & ~S: the set colour where the mask is black
            PLdc_select_brush(c.dc, oldBrush);
            PLbrush_delete(set);
        }
        if (xorMode) {
            // Black pixels of c leave the target unchanged under XOR, so no clearing is needed,
            // and drawing the same shape again restores what was there.
            PLdc_bitblt(dc, L, T, w, h, c.dc, 0, 0, PL_ROP_SRCINVERT);
        } else {
            PLdc_bitblt(a.dc, 0, 0, w, h, c.dc, 0, 0, PL_ROP_SRCPAINT);
            PLdc_bitblt(dc, L, T, w, h, a.dc, 0, 0, PL_ROP_SRCCOPY);
        }
    } else {
        // Gradients are composed on the target itself: the shape's area is cleared, then filled by
        // the OR below. XOR mode skips the clearing.
        if (!xorMode)
            PLdc_bitblt(dc, L, T, w, h, mask.dc, 0, 0, PL_ROP_SRCAND);
        PLdc_bitblt(c.dc, 0, 0, w, h, mask.dc, 0, 0, PL_ROP_NOTSRCCOPY);
        // The gradient bitmap has the size of the rectangle, so normally a single copy covers the
        // mask.
        tile_or(mask.dc, w, h, dev->fe_bitmap);
        PLdc_bitblt(c.dc, 0, 0, w, h, mask.dc, 0, 0, PL_ROP_SRCAND);
        PLdc_bitblt(dc, L, T, w, h, c.dc, 0, 0, xorMode ? PL_ROP_SRCINVERT : PL_ROP_SRCPAINT);
    }
    return result;
}

// Sets the fill effect of the current device: a is the style, b the
// request (DDwFillEffect) or null.
DDW_OP(DDfilleffect) {
    (void)c, (void)d;
    DDw_device *dev = DDw_current;
    if (dev == nullptr)
        return 0;
    int style = static_cast<int>(a);
    auto e = reinterpret_cast<const DDwFillEffect *>(b);
    // Any style outside the two ranges counts as a request to switch the effect off.
    if (!((style >= 1 && style <= 37) || (style >= 101 && style <= 126)))
        style = 0;
    // The previous bitmap and brush go before anything else, so each return below leaves either
    // the new effect or none.
    DDwFreeFillEffect(dev);
    if (style == 0 || e == nullptr) {
        dev->fe_fore = dev->fe_back = 0xFFFFFFFFu;
        dev->fe_rect[0] = dev->fe_rect[1] = 0;
        dev->fe_rect[2] = dev->dwidth;
        dev->fe_rect[3] = dev->dheight;
        dev->fe_bands = 0;
        return 1;
    }
    auto pixel = [](int index) {
        // An index of -1 stands for no colour and is kept as a marker, which makes DDwPatternFill
        // leave the pixels of that colour alone.
        return index == -1 ? kDDwNoColor : static_cast<uint32_t>(DDg_pixel(index, 0, 0, 0));
    };
    dev->fe_fore = pixel(e->fore);
    dev->fe_back = pixel(e->back);
    // A request without a rectangle is anchored to the whole client area.
    const double whole[4] = {0, 0, dev->dwidth, dev->dheight};
    const double *r = e->rect != nullptr ? e->rect : whole;
    if (style <= 37) {
        dev->fe_bitmap = DDwPatternBitmap(style);
        std::memcpy(dev->fe_rect, r, sizeof dev->fe_rect);
        dev->fe_bands = 0;
        return 1;
    }
    // A gradient without bands ends here with no bitmap, so shapes are drawn with the plain brush.
    if (e->bands == 0) {
        dev->fe_bands = 0;
        return 1;
    }
    // Two is the least that band_colour can divide by, so a request for 1 gives 2; the upper bound
    // fits the 16-bit field.
    int bands = std::clamp<int>(e->bands, 2, 8192);
    dev->fe_bands = static_cast<uint16_t>(bands);
    std::memcpy(dev->fe_rect, r, sizeof dev->fe_rect);
    const double H = dev->dheight;
    // The height is the difference of two truncated edges, just as DDwPatternFill computes it, so
    // bitmap and mask agree. With H 300 and y from 20.5 to 120.2 the edges are 279 and 179, giving
    // 100, whereas truncating the plain difference of 99.7 would give 99.
    int rect[4] = {0, 0, ti(r[2]) - ti(r[0]), ti(H - r[1]) - ti(H - r[3])};
    dev->fe_bitmap = DDwGradientBitmap(PLwindow_dc(dev->window), rect, style, dev->fe_fore, dev->fe_back, bands);
    // An empty or too large rectangle ends here; the request still counts as handled, and shapes
    // use the plain brush.
    if (dev->fe_bitmap == nullptr) {
        dev->fe_bands = 0;
        std::memset(dev->fe_rect, 0, sizeof dev->fe_rect);
        return 1;
    }
    dev->fe_brush = PLbrush_create_pattern(dev->fe_bitmap);
    return 1;
}
