/* Raster operations over whole rows: fills with solid, hatch and pattern
 * brushes and blits through every ternary operation, checked pixel by
 * pixel against the operations' truth tables on rows long enough to need
 * many words and several runs, at odd offsets, with clipping and with
 * overlapping source and destination. */
#include "pl_test_util.h"
#include "platform/pl_gfx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

/* Every bit of the result by the truth table: bit (2 * pen + dst) of
 * code - 1 for the binary operations, bit (4 * pat + 2 * src + dst) for
 * the ternary ones. */
uint32_t ref_rop2(int code, uint32_t p, uint32_t d)
{
    // Codes start at 1, so code - 1 is the four-entry table itself. Code 7 gives 6, binary 0110:
    // pen 1 over dst 0 looks up bit 2 and yields 1, pen 1 over dst 1 looks up bit 3 and yields 0.
    // Only 24 bits are built, so the top byte of the result is 0 and compared pixels must have a
    // clear top byte too.
    uint32_t r = 0;
    for (int b = 0; b < 24; b++) {
        int i = 2 * ((p >> b) & 1) + ((d >> b) & 1);
        r |= (uint32_t)(((code - 1) >> i) & 1) << b;
    }
    return r;
}

uint32_t ref_rop3(int rop, uint32_t p, uint32_t s, uint32_t d)
{
    // With rop 0xE2, binary 11100010, a source bit of 1 selects entries 2, 3, 6 and 7, which
    // repeat the pattern bit, and a source bit of 0 selects entries 0, 1, 4 and 5, which repeat
    // the destination bit.
    uint32_t r = 0;
    for (int b = 0; b < 24; b++) {
        int i = 4 * ((p >> b) & 1) + 2 * ((s >> b) & 1) + ((d >> b) & 1);
        r |= (uint32_t)((rop >> i) & 1) << b;
    }
    return r;
}

/* Whether the hatch draws its colour at (bx, by) of its 8 x 8 cell. */
bool hatch_on(int hatch, int bx, int by)
{
    // Both coordinates must already be reduced to 0..7; callers do it with wrap or with & 7. A
    // hatch value that is not listed draws nothing.
    switch (hatch) {
    case PL_HS_HORIZONTAL: return by == 4;
    case PL_HS_VERTICAL: return bx == 4;
    case PL_HS_FDIAGONAL: return bx == by;
    case PL_HS_BDIAGONAL: return bx == 7 - by;
    case PL_HS_CROSS: return bx == 4 || by == 4;
    case PL_HS_DIAGCROSS: return bx == by || bx == 7 - by;
    }
    return false;
}

// C++ division truncates towards zero, so -3 % 8 is -3 and needs 8 added to give 5. The modulus
// must be positive.
int wrap(int a, int m)
{
    int r = a % m;
    return r < 0 ? r + m : r;
}

// Advances the caller's seed through the reference, so successive calls give a repeatable
// sequence; the unsigned arithmetic wraps by definition. The shift leaves a 24-bit value, which
// fits a pixel with a clear top byte, and drops the low bits, the least random ones of such a
// generator.
uint32_t next_random(uint32_t &seed)
{
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// The seed is taken by value: the caller's copy does not move, and the same seed always gives the
// same pixels. Callers pass seed++ to get different contents. Pixels are written as one
// consecutive run, so rows are taken to follow each other without gaps.
void scramble(PLsurface *s, uint32_t seed)
{
    for (int i = 0; i < s->width * s->height; i++)
        s->pixels[i] = next_random(seed);
}

/* What a brush puts at (x, y) before the raster operation; *drawn false
 * where a transparent hatch leaves the pixel alone. */
struct BrushModel {
    int kind = PL_BS_SOLID;
    uint32_t fore = 0, back = 0;  /* solid colour, hatch colour and background */
    int hatch = 0;
    bool opaque = true;
    // Borrowed, not owned: the surface belongs to the Brush that holds this model and must stay
    // alive while at() is used.
    const PLsurface *pat = nullptr;
    bool mono = false;  /* 1-bit pattern: black bits fore, white bits back */
    PLpoint org{0, 0};
    uint32_t at(int x, int y, bool *drawn) const
    {
        *drawn = true;
        // The cell is anchored at the brush origin. With origin (-7, 3), pixel (0, 0) falls on
        // cell position (7, 5), since wrap(7, 8) is 7 and wrap(-3, 8) is 5.
        if (kind == PL_BS_HATCHED) {
            if (hatch_on(hatch, wrap(x - org.x, 8), wrap(y - org.y, 8)))
                return fore;
            *drawn = opaque;
            // The background is returned even when *drawn is false, because the blit test uses
            // this value and ignores the flag.
            return back;
        }
        if (kind == PL_BS_PATTERN) {
            // The pattern repeats in both directions from the origin. For a 13 x 5 pattern and
            // origin (-7, 3), pixel (0, 0) reads column 7 of row 2.
            uint32_t v = pat->pixels[wrap(y - org.y, pat->height) * pat->stride + wrap(x - org.x, pat->width)];
            return mono ? (v ? back : fore) : v;
        }
        return fore;
    }
};

/* A brush and its model: solid, each hatch opaque and transparent, and
 * patterns narrower and wider than a run of the span writer. */
struct BrushCase {
    const char *name;
    // The pattern size and depth are 0 for solid and hatched brushes, which never read them. The
    // opaque flag picks the background mode of the device context and matters to the model only
    // for hatches.
    int kind, hatch, opaque, pat_w, pat_h, pat_bits;
};
// The blit test picks entries by index, so inserting or reordering rows changes which brushes it
// covers; add new cases at the end.
const BrushCase brush_cases[] = {
    {"solid", PL_BS_SOLID, 0, 1, 0, 0, 0},
    {"horizontal", PL_BS_HATCHED, PL_HS_HORIZONTAL, 1, 0, 0, 0},
    {"vertical clear", PL_BS_HATCHED, PL_HS_VERTICAL, 0, 0, 0, 0},
    {"fdiagonal", PL_BS_HATCHED, PL_HS_FDIAGONAL, 1, 0, 0, 0},
    {"bdiagonal clear", PL_BS_HATCHED, PL_HS_BDIAGONAL, 0, 0, 0, 0},
    {"cross clear", PL_BS_HATCHED, PL_HS_CROSS, 0, 0, 0, 0},
    {"diagcross", PL_BS_HATCHED, PL_HS_DIAGCROSS, 1, 0, 0, 0},
    {"pattern 8x8", PL_BS_PATTERN, 0, 1, 8, 8, 32},
    {"pattern 13x5", PL_BS_PATTERN, 0, 1, 13, 5, 32},
    {"pattern 1100x3", PL_BS_PATTERN, 0, 1, 1100, 3, 32},
    {"1-bit pattern 3x7", PL_BS_PATTERN, 0, 1, 3, 7, 1},
};

// Builds the real brush and its model from the same values. The constructor also sets the origin,
// background and, for 1-bit patterns, text colour of the device context and does not restore them,
// so the model holds only until another Brush is built on that context or those settings change.
// The brush is not selected here; a test that selects it must select another before this object
// goes out of scope.
struct Brush {
    PLbrush *b = nullptr;
    PLsurface *pat = nullptr;
    BrushModel model;
    Brush(const BrushCase &c, PLdc *dc, uint32_t seed)
    {
        model.kind = c.kind;
        model.hatch = c.hatch;
        model.opaque = c.opaque;
        model.fore = 0x5AC30F;
        model.back = 0x0F99E1;
        model.org = PLpoint{-7, 3};
        PLdc_set_brush_origin(dc, model.org.x, model.org.y);
        // The model keeps pixel values while the calls take colours, so each value is converted on
        // its way to the device context or brush.
        PLdc_set_bk_color(dc, PL_COLOR_OF_PIXEL(model.back));
        PLdc_set_bk_mode(dc, c.opaque ? PL_OPAQUE : PL_TRANSPARENT);
        if (c.kind == PL_BS_SOLID) {
            b = PLbrush_create_solid(PL_COLOR_OF_PIXEL(model.fore));
        } else if (c.kind == PL_BS_HATCHED) {
            b = PLbrush_create_hatch(c.hatch, PL_COLOR_OF_PIXEL(model.fore));
        } else {
            pat = PLsurface_create(c.pat_w, c.pat_h, c.pat_bits);
            scramble(pat, seed);
            model.mono = c.pat_bits == 1;
            if (model.mono) {
                // Reduces each random word to black or white by its lowest bit, so the pattern
                // holds only the two values a 1-bit surface can have.
                for (int i = 0; i < c.pat_w * c.pat_h; i++)
                    pat->pixels[i] = (pat->pixels[i] & 1) ? 0xFFFFFF : 0;
                // A 1-bit pattern has no colours of its own: black bits take the text colour, so
                // it must match the model's fore, as the background colour set above matches back.
                PLdc_set_text_color(dc, PL_COLOR_OF_PIXEL(model.fore));
            }
            b = PLbrush_create_pattern(pat);
            model.pat = pat;
        }
    }
    ~Brush()
    {
        // The brush goes before the surface it was made from. For solid and hatched cases pat is
        // still null here.
        PLbrush_delete(b);
        PLsurface_delete(pat);
    }
};

TEST(PlatformRop, FillsFollowTheTruthTableOfEveryBinaryOperation)
{
    /* Wider than two runs of the span writer, rows starting at odd pixels. */
    const int W = 2100, H = 3;
    Canvas cv(W, H);
    Canvas before(W, H);
    // Half-open: columns 3 to 2097 are filled, and the columns left on either side show whether a
    // run writes too far.
    const PLrect area{3, 0, W - 2, H};
    uint32_t seed = 7;
    for (const BrushCase &c : brush_cases) {
        for (int rop = PL_R2_BLACK; rop <= PL_R2_WHITE; rop++) {
            scramble(cv.s, seed++);
            for (int i = 0; i < W * H; i++)
                before.s->pixels[i] = cv.s->pixels[i];
            // Made anew for every operation, with its own seed for the pattern, after the canvas
            // has been scrambled and saved.
            Brush br(c, cv.dc, seed++);
            PLdc_select_brush(cv.dc, br.b);
            PLdc_select_pen(cv.dc, PLstock_pen(PL_NULL_PEN));
            PLdc_set_rop2(cv.dc, rop);
            // Without a pen the rectangle fills one column and one row less than its right and
            // bottom edges suggest, hence the + 1: a right edge of 2099 makes 2097 the last filled
            // column.
            PLdc_rectangle(cv.dc, area.left, area.top, area.right + 1, area.bottom + 1);
            int wrong = 0;
            for (int y = 0; y < H; y++)
                for (int x = 0; x < W; x++) {
                    uint32_t d = before.at(x, y), want = d;
                    bool drawn;
                    uint32_t p = br.model.at(x, y, &drawn);
                    // Pixels beside the area and the gaps of a transparent hatch keep want equal
                    // to d, so they must come through every operation unchanged.
                    if (x >= area.left && x < area.right && drawn)
                        want = ref_rop2(rop, p, d);
                    // The counter rises only on a mismatch, because && stops early. Three pixels
                    // at most are printed for each operation, while the check below still fails on
                    // the first.
                    if (cv.at(x, y) != want && wrong++ < 3)
                        ADD_FAILURE() << c.name << " rop " << rop << " at " << x << "," << y << ": " << std::hex
                                      << cv.at(x, y) << " not " << want;
                }
            EXPECT_EQ(wrong, 0) << c.name << " rop " << rop;
            // Takes br.b out of the device context before the destructor of br deletes it at the
            // end of this pass.
            PLdc_select_brush(cv.dc, PLstock_brush(PL_WHITE_BRUSH));
        }
    }
}

TEST(PlatformRop, FillRectCopiesTheBrushWhateverTheOperation)
{
    const int W = 1500, H = 4;
    Canvas cv(W, H);
    // The operation stays at xor throughout, yet the expected value below is the plain brush
    // pixel: a fill that honoured the operation would fail here.
    PLdc_set_rop2(cv.dc, PL_R2_XORPEN);
    uint32_t seed = 99;
    for (const BrushCase &c : brush_cases) {
        scramble(cv.s, seed);
        std::vector<uint32_t> before(cv.s->pixels, cv.s->pixels + W * H);
        Brush br(c, cv.dc, seed++);
        PLrect r{5, 1, W - 7, H};
        EXPECT_EQ(PLdc_fill_rect(cv.dc, &r, br.b), 1);
        int wrong = 0;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                bool drawn;
                uint32_t p = br.model.at(x, y, &drawn);
                // The gaps of a transparent hatch count as outside, so a plain fill must leave
                // them alone as well.
                bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom && drawn;
                wrong += cv.at(x, y) != (in ? p : before[(size_t)y * W + x]);
            }
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

TEST(PlatformRop, BlitsFollowTheTruthTableOfEveryTernaryOperation)
{
    const int W = 61, H = 3;
    Canvas src(W, H), dst(W + 8, H + 2), before(W + 8, H + 2);
    scramble(src.s, 1234);
    // The source columns 2 to 60 reach the last column of the image, and the target columns 5 to
    // 63 leave a margin on every side of the larger destination, which must stay untouched.
    const int x = 5, y = 1, w = W - 2, h = H, sx = 2, sy = 0;
    uint32_t seed = 55;
    // Solid, an opaque and a transparent hatch, a 13 x 5 pattern and the 1-bit pattern, by
    // position in brush_cases.
    const BrushCase *kinds[] = {&brush_cases[0], &brush_cases[6], &brush_cases[2], &brush_cases[8], &brush_cases[10]};
    for (const BrushCase *c : kinds) {
        Brush br(*c, dst.dc, seed++);
        PLdc_select_brush(dst.dc, br.b);
        for (int rop = 0; rop < 256; rop++) {
            scramble(dst.s, seed++);
            for (int i = 0; i < dst.s->width * dst.s->height; i++)
                before.s->pixels[i] = dst.s->pixels[i];
            EXPECT_EQ(PLdc_bitblt(dst.dc, x, y, w, h, src.dc, sx, sy, (PLrop3)rop), 1);
            int wrong = 0;
            for (int j = 0; j < dst.s->height; j++)
                for (int i = 0; i < dst.s->width; i++) {
                    uint32_t d = before.at(i, j), want = d;
                    if (i >= x && i < x + w && j >= y && j < y + h) {
                        bool drawn;  /* blits take a hatch's background even when transparent */
                        // The brush is looked up at destination coordinates, so its phase does not
                        // move with sx and sy; only the source pixel is shifted, (5, 1) reading
                        // (2, 0).
                        uint32_t p = br.model.at(i, j, &drawn);
                        want = ref_rop3(rop, p, src.at(i - x + sx, j - y + sy), d);
                    }
                    wrong += dst.at(i, j) != want;
                }
            EXPECT_EQ(wrong, 0) << c->name << " rop " << rop;
        }
        PLdc_select_brush(dst.dc, PLstock_brush(PL_WHITE_BRUSH));
    }
}

TEST(PlatformRop, OverlappingBlitsReadEverySourcePixelBeforeItChanges)
{
    const int W = 40, H = 20;
    const struct {
        // The signs decide the order in which a copy in place has to run: moving right by 1 needs
        // each row read from its right end, moving down by 1 needs the lower rows first. The last
        // entry copies the area onto itself.
        int dx, dy;
    } shifts[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {3, 2}, {-2, -3}, {5, -1}, {0, 0}};
    const PLrop3 rops[] = {PL_ROP_SRCCOPY, PL_ROP_SRCINVERT, PL_ROP_SRCAND, PL_ROP_NOTSRCCOPY, 0xE2};
    uint32_t seed = 3;
    for (const auto &sh : shifts)
        for (PLrop3 rop : rops) {
            Canvas cv(W, H);
            scramble(cv.s, seed++);
            // Source and destination are the same surface, so the expected result is computed from
            // this copy alone, never from pixels the blit may have changed.
            std::vector<uint32_t> before(cv.s->pixels, cv.s->pixels + W * H);
            PLbrush *b = PLbrush_create_hatch(PL_HS_CROSS, PL_RGB(1, 2, 3));
            PLdc_select_brush(cv.dc, b);
            // With the shifts above the target stays inside the 40 x 20 canvas, at most columns 11
            // to 37 and rows 7 to 17, so nothing is cut at the edges.
            const int sx = 6, sy = 5, w = 27, h = 11;
            PLdc_bitblt(cv.dc, sx + sh.dx, sy + sh.dy, w, h, cv.dc, sx, sy, rop);
            int wrong = 0;
            for (int y = 0; y < H; y++)
                for (int x = 0; x < W; x++) {
                    uint32_t d = before[(size_t)y * W + x], want = d;
                    // Position within the blitted area. For shift (3, 2), pixel (9, 7) gives (0,
                    // 0) and so takes its source from (6, 5).
                    int i = x - sx - sh.dx, j = y - sy - sh.dy;
                    if (i >= 0 && i < w && j >= 0 && j < h) {
                        // No brush origin is set here, so the hatch starts at (0, 0), and & 7
                        // equals the remainder by 8 for these non-negative coordinates.
                        bool on = hatch_on(PL_HS_CROSS, x & 7, y & 7);
                        uint32_t p = on ? 0x010203 : 0xFFFFFF;
                        want = ref_rop3(rop, p, before[(size_t)(sy + j) * W + sx + i], d);
                    }
                    wrong += cv.at(x, y) != want;
                }
            EXPECT_EQ(wrong, 0) << "shift " << sh.dx << "," << sh.dy << " rop " << (int)rop;
            PLdc_select_brush(cv.dc, PLstock_brush(PL_WHITE_BRUSH));
            PLbrush_delete(b);
        }
}

TEST(PlatformRop, OneBitSurfacesStayBlackAndWhiteUnderEveryOperation)
{
    const int W = 45, H = 9;
    Canvas m(W, H, 1), before(W, H, 1);
    uint32_t seed = 11;
    for (int hatched = 0; hatched < 2; hatched++)
        for (int rop = PL_R2_BLACK; rop <= PL_R2_WHITE; rop++) {
            // Both surfaces get the same value in one step, so before matches m when the drawing
            // starts.
            for (int i = 0; i < W * H; i++)
                m.s->pixels[i] = before.s->pixels[i] = (next_random(seed) & 1) ? 0xFFFFFF : 0;
            /* Light grey is white on 1 bit, dark grey black. */
            PLbrush *b = hatched ? PLbrush_create_hatch(PL_HS_DIAGCROSS, PL_RGB(200, 200, 200))
                                 : PLbrush_create_solid(PL_RGB(220, 210, 230));
            PLdc_select_brush(m.dc, b);
            PLdc_select_pen(m.dc, PLstock_pen(PL_NULL_PEN));
            PLdc_set_bk_color(m.dc, PL_RGB(40, 30, 20));
            PLdc_set_rop2(m.dc, rop);
            // With the null pen this fills columns 1 to W - 2 and rows 1 to H - 2, leaving a
            // border of one pixel that must not change.
            PLdc_rectangle(m.dc, 1, 1, W, H);
            int wrong = 0;
            for (int y = 0; y < H; y++)
                for (int x = 0; x < W; x++) {
                    uint32_t d = before.at(x, y), want = d;
                    if (x >= 1 && x < W - 1 && y >= 1 && y < H - 1) {
                        // The pen value is all ones or all zeros, as is d, so the expected result
                        // is also pure black or white; a grey left by the drawing would count as
                        // wrong.
                        uint32_t p = (!hatched || hatch_on(PL_HS_DIAGCROSS, x & 7, y & 7)) ? 0xFFFFFF : 0;
                        want = ref_rop2(rop, p, d);
                    }
                    wrong += m.at(x, y) != want;
                }
            EXPECT_EQ(wrong, 0) << (hatched ? "hatch" : "solid") << " rop " << rop;
            PLdc_select_brush(m.dc, PLstock_brush(PL_WHITE_BRUSH));
            PLbrush_delete(b);
        }
}

/* Scaled images: nearest pixel, through the operation with the brush;
 * destination pixels whose source pixel lies outside the image stay. */
TEST(PlatformRop, ScaledImagesGoThroughTheOperationPixelByPixel)
{
    const int IW = 7, IH = 5;
    uint8_t bytes[IH * 24];  /* 24-bit rows padded to 24 bytes */
    uint32_t seed = 77;
    for (uint8_t &v : bytes)
        v = (uint8_t)next_random(seed);
    PLdib dib{IW, IH, 24, 0, 0, bytes, nullptr, 0};
    // Takes a row in storage order, not from the top. Bytes lie blue, green, red and are joined
    // with red highest: pixel (2, 1) starts at byte 24 + 6 = 30.
    auto image_at = [&](int x, int y) {
        const uint8_t *p = bytes + y * 24 + 3 * x;
        return ((uint32_t)p[2] << 16) | ((uint32_t)p[1] << 8) | p[0];
    };
    const int W = 60, H = 14;
    // The source area starts two columns left of the image and ends two columns beyond it, and the
    // destination starts off the canvas. One source column covers five destination columns, so
    // only x from 7 to 41 has image pixels behind it.
    const int dx = -3, dy = 2, dw = 55, dh = 9, sx = -2, sy = 1, sw = 11, sh = 5;
    const PLrect clip{1, 0, 50, 9};
    const PLrop3 rops[] = {PL_ROP_SRCCOPY, PL_ROP_SRCINVERT, 0xE2, PL_ROP_PATINVERT};
    for (PLrop3 rop : rops) {
        Canvas cv(W, H);
        scramble(cv.s, seed++);
        std::vector<uint32_t> before(cv.s->pixels, cv.s->pixels + W * H);
        PLbrush *b = PLbrush_create_hatch(PL_HS_BDIAGONAL, PL_RGB(9, 8, 7));
        PLdc_select_brush(cv.dc, b);
        PLdc_set_clip(cv.dc, &clip);
        EXPECT_EQ(PLdc_stretch_dib(cv.dc, dx, dy, dw, dh, &dib, sx, sy, sw, sh, rop), 1);
        int wrong = 0;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                uint32_t d = before[(size_t)y * W + x], want = d;
                int i = x - dx, j = y - dy;
                // Samples at the middle of each destination pixel in whole numbers: i = 4 gives 9
                // * 11 / 110 = 0 and i = 5 gives 121 / 110 = 1, so ix is -2 and then -1.
                // Truncation would map j = -1 to the valid row 1, which is why the test below also
                // needs i and j to be in range.
                int ix = sx + (2 * i + 1) * sw / (2 * dw), iy = sy + (2 * j + 1) * sh / (2 * dh);
                bool in = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom && i >= 0 && i < dw &&
                          j >= 0 && j < dh && ix >= 0 && ix < IW && iy >= 0 && iy < IH;
                if (in) {
                    /* Rows of the image are stored bottom first. */
                    uint32_t p = hatch_on(PL_HS_BDIAGONAL, x & 7, y & 7) ? 0x090807 : 0xFFFFFF;
                    want = ref_rop3(rop, p, image_at(ix, IH - 1 - iy), d);
                }
                wrong += cv.at(x, y) != want;
            }
        EXPECT_EQ(wrong, 0) << "rop " << (int)rop;
        PLdc_select_brush(cv.dc, PLstock_brush(PL_WHITE_BRUSH));
        PLbrush_delete(b);
    }
}

/* The dirty rectangle of a thin line is the box of the pixels it drew. */
TEST(PlatformRop, ThinLinesMarkTheBoxOfTheirPixelsDirty)
{
    const struct {
        // A shallow line inside the clip's rows, a steep one running leftwards, one with both ends
        // off the canvas and a vertical one leaving at the bottom; the clip cuts each of them.
        int x0, y0, x1, y1;
    } lines[] = {{2, 3, 10, 7}, {30, 1, 4, 18}, {-5, 10, 50, 12}, {7, 7, 7, 30}};
    const PLrect clip{3, 2, 36, 17};
    for (const auto &l : lines) {
        Canvas cv(40, 20);
        PLdc_set_clip(cv.dc, &clip);
        // Resets the mark so that only the line drawn next contributes to it.
        PLsurface_clear_dirty(cv.s);
        PLdc_move_to(cv.dc, l.x0, l.y0);
        PLdc_line_to(cv.dc, l.x1, l.y1);
        // Starts inside out, so the first drawn pixel sets all four sides. Right and bottom are
        // exclusive: a lone pixel (5, 4) gives the box 5, 4, 6, 5.
        PLrect box{40, 20, 0, 0};
        for (int y = 0; y < 20; y++)
            for (int x = 0; x < 40; x++)
                if (cv.at(x, y) != 0xFFFFFF) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        // Stops the test if no pixel was drawn, as the box would still be inside out and the
        // comparisons would mean nothing.
        ASSERT_LT(box.left, box.right);
        EXPECT_EQ(cv.s->dirty.left, box.left);
        EXPECT_EQ(cv.s->dirty.top, box.top);
        EXPECT_EQ(cv.s->dirty.right, box.right);
        EXPECT_EQ(cv.s->dirty.bottom, box.bottom);
    }
    /* A line wholly outside the clip marks nothing. */
    Canvas cv(40, 20);
    PLdc_set_clip(cv.dc, &clip);
    PLsurface_clear_dirty(cv.s);
    PLdc_move_to(cv.dc, 0, 0);
    PLdc_line_to(cv.dc, 39, 0);
    // An empty dirty rectangle shows as a right side not beyond the left; the line runs along row
    // 0, above the clip's top of 2.
    EXPECT_LE(cv.s->dirty.right, cv.s->dirty.left);
}

/* A shape drawn under a clip is the unclipped drawing cut to the clip. */
TEST(PlatformRop, ClippedShapesAreTheWholeShapesCutToTheClip)
{
    const int W = 48, H = 40;
    // The first clip is the whole canvas and must change nothing; two others are a single column
    // and a single row, where a shape is cut on both sides at once.
    const PLrect clips[] = {{0, 0, 48, 40}, {7, 5, 30, 33}, {20, 0, 21, 40}, {0, 19, 48, 20}, {33, 2, 48, 12}};
    PLpendesc wide{};
    wide.style = PL_PS_SOLID;
    wide.width = 4;
    wide.color = PL_RGB(0, 0, 255);
    wide.geometric = 1;
    PLpendesc dashed{};
    dashed.style = PL_PS_DASH;
    dashed.width = 1;
    dashed.color = PL_RGB(0, 128, 0);
    for (int shape = 0; shape < 4; shape++)
        for (int penkind = 0; penkind < 3; penkind++) {
            PLpen *pen = penkind == 0 ? PLpen_create(PL_PS_SOLID, 1, PL_RGB(255, 0, 0))
                         : penkind == 1 ? PLpen_create_ext(&wide)
                                        : PLpen_create_ext(&dashed);
            PLbrush *b = PLbrush_create_hatch(PL_HS_FDIAGONAL, PL_RGB(90, 90, 0));
            // Draws the current shape with the current pen under the given clip, null meaning
            // none. Under xor a pixel drawn twice returns to its old value, so the results agree
            // only if clipping does not alter how often a pixel is drawn. For the dashed pen the
            // dashes must also keep their places when part of the outline is cut off.
            auto draw = [&](Canvas &cv, const PLrect *clip) {
                PLdc_select_pen(cv.dc, pen);
                PLdc_select_brush(cv.dc, b);
                PLdc_set_rop2(cv.dc, PL_R2_XORPEN);
                PLdc_set_clip(cv.dc, clip);
                if (shape == 0)
                    PLdc_ellipse(cv.dc, 3, 2, 44, 37);
                else if (shape == 1)
                    PLdc_pie(cv.dc, 1, 1, 40, 30, 5, 5, 5, 5);
                else if (shape == 2)
                    PLdc_rectangle(cv.dc, 4, 3, 45, 38);
                else
                    PLdc_ellipse(cv.dc, 10, 4, 38, 36);
                // Leaves the device context without the clip, pen and brush of this pass, so that
                // both objects can be deleted after the loop while the canvas still exists.
                PLdc_set_clip(cv.dc, nullptr);
                PLdc_select_pen(cv.dc, PLstock_pen(PL_BLACK_PEN));
                PLdc_select_brush(cv.dc, PLstock_brush(PL_WHITE_BRUSH));
            };
            Canvas whole(W, H);
            draw(whole, nullptr);
            // Guards the comparison: if the shape drew nothing, every cut version would match it
            // trivially.
            EXPECT_FALSE(whole.all_white());
            for (const PLrect &c : clips) {
                Canvas cut(W, H);
                draw(cut, &c);
                int wrong = 0;
                for (int y = 0; y < H; y++)
                    for (int x = 0; x < W; x++) {
                        bool in = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                        // Each cut canvas starts white, so a pixel outside the clip must still be
                        // white, and one inside must equal the unclipped drawing.
                        wrong += cut.at(x, y) != (in ? whole.at(x, y) : 0xFFFFFFu);
                    }
                EXPECT_EQ(wrong, 0) << "shape " << shape << " pen " << penkind << " clip " << c.left << ","
                                    << c.top << "," << c.right << "," << c.bottom;
            }
            PLbrush_delete(b);
            PLpen_delete(pen);
        }
}

} // namespace
