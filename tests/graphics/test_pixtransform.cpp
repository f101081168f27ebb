// Pixel-array transforms: scaling by distribution maps, clipping, flips,
// quarter turns (also in packed layouts), re-indexing with and without
// error diffusion, channel merging and merging with raster operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "qn_memory.h"
#include "qn_pixarray.h"
#include "qn_random.h"

namespace {

using Grid = std::vector<std::vector<uint32_t>>;

// Builds an even grey ramp with equal channels: greys(3) holds 0, 127 and 255, and greys(256) maps
// each index to itself. A count of 1 gives 0, because dividing by count - 1 would divide by zero.
GRcolor_table greys(int count) {
    GRcolor_table t{};
    t.count = count;
    for (int i = 0; i < count; i++) {
        auto v = static_cast<uint8_t>(count > 1 ? i * 255 / (count - 1) : 0);
        t.entry[i] = {v, v, v, 0};
    }
    return t;
}

// An indexed 8-bit array (or packed, with bpp below 8) holding the grid.
VUpixarray make(const Grid &g, int bpp = 8, int rowOrder = 1) {
    GRcolor_table t = greys(256);
    VUpixarray a;
    // Height comes before width here and in VUpxResize. The grid needs at least one row, since the
    // width is taken from g[0].
    VUpxDefault(&a, static_cast<int32_t>(g.size()), static_cast<int32_t>(g[0].size()), &t, 0, 0, 0);
    a.bits_per_pixel = static_cast<uint8_t>(bpp);
    a.depth = static_cast<uint8_t>(bpp);
    a.bit_order = 1;
    a.row_order = static_cast<uint8_t>(rowOrder);
    // Computed only after the pixel size has been set, so that the buffer matches the packed
    // layout and not the default one.
    a.data_size = static_cast<uint32_t>(a.height * VUpxBytesPerRow(&a));
    a.data = static_cast<uint8_t *>(VUmalloc(a.data_size));
    // Padding bits at the end of packed rows belong to no pixel, so they are zeroed here; the Flip
    // test compares whole buffers byte by byte.
    std::memset(a.data, 0, a.data_size);
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++)
            VUpxSetPixel(&a, x, y, g[y][x]);
    return a;
}

// Reads through VUpxGetPixel, so the grid holds logical positions whatever the row order or
// packing. Tests that care about storage look at data directly.
Grid read(const VUpixarray &a) {
    Grid g(a.height, std::vector<uint32_t>(a.width));
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++)
            g[y][x] = VUpxGetPixel(&a, x, y);
    return g;
}

// The grid as one row (for one-dimensional scaling cases).
std::vector<uint32_t> row(const VUpixarray &a) { return read(a)[0]; }

// Six distinct values that all fit in 4 bits, so any misplaced pixel shows and the same grid
// serves the packed cases.
const Grid k3x2 = {{1, 2, 3}, {4, 5, 6}};

TEST(PixTransform, ResizeRepeatsAndDropsEvenly) {
    VUpixarray s = make({{1, 2}, {3, 4}}), d;
    ASSERT_EQ(VUpxResize(&d, &s, 4, 4), 1);
    EXPECT_EQ(read(d), (Grid{{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}}));
    // The result must have its own colour table, as source and result are freed separately.
    EXPECT_NE(d.color_table, s.color_table);
    VUpxFree(&d);
    ASSERT_EQ(VUpxResize(&d, &s, 1, 1), 1);
    EXPECT_EQ(read(d), (Grid{{1}}));
    VUpxFree(&d);
    VUpxFree(&s);

    // Shrinking takes source item floor(j * in / out) for output j: 6 to 4 picks items 0, 1, 3 and
    // 4. Enlarging starts source item i at floor(i * out / in): with 2 to 5 the second item starts
    // at 2, so it gets three places and the first gets two.
    struct Case {
        std::vector<uint32_t> in;
        int width;
        std::vector<uint32_t> out;
    } cases[] = {
        {{10, 11, 12, 13}, 2, {10, 12}},
        {{10, 11}, 5, {10, 10, 11, 11, 11}},
        {{10, 11, 12}, 3, {10, 11, 12}},
        {{10, 11, 12, 13, 14, 15}, 4, {10, 11, 13, 14}},
    };
    for (const Case &c : cases) {
        VUpixarray a = make({c.in}), b;
        VUpxResize(&b, &a, 1, c.width);
        EXPECT_EQ(row(b), c.out);
        VUpxFree(&a);
        VUpxFree(&b);
    }
}

TEST(PixTransform, ResizeOfPackedPixelsAndWideMaps) {
    // 1-bit pixels, and a side of 600 items (its map no longer fits the
    // inline buffer).
    std::vector<uint32_t> bits(600);
    // Runs of three equal bits: shrinking 600 to 200 takes item 3 * i, whose bit is i & 1, so the
    // result must alternate.
    for (int i = 0; i < 600; i++)
        bits[i] = (i / 3) & 1;
    VUpixarray a = make({bits}, 1), b;
    ASSERT_EQ(VUpxResize(&b, &a, 2, 200), 1);
    Grid g = read(b);
    for (int i = 0; i < 200; i++) {
        EXPECT_EQ(g[0][i], static_cast<uint32_t>(i & 1)) << i;
        EXPECT_EQ(g[1][i], g[0][i]);
    }
    VUpxFree(&a);
    VUpxFree(&b);
}

TEST(PixTransform, FastPathCopiesRowsAcrossRowOrders) {
    // Row order 0 stores the last row first, so the source buffer begins with 4. Copying the
    // buffer in one block would leave the destination upside down; rows have to be matched by
    // position.
    VUpixarray s = make(k3x2, 8, 0);
    VUpixarray d = make({{0, 0, 0}, {0, 0, 0}}, 8, 1);
    ASSERT_EQ(VUpxTransform(&d, &s, nullptr, nullptr), 1);
    EXPECT_EQ(read(d), k3x2);
    EXPECT_EQ(d.data[0], 1);  // stored top row first now
    VUpxFree(&s);
    VUpxFree(&d);
}

TEST(PixTransform, LookupReplacesValues) {
    VUpixarray s = make(k3x2), d = make({{0, 0, 0}, {0, 0, 0}});
    // Element 0 holds the number of entries and the replacement for value v sits at 1 + v, so
    // pixel 1 becomes 101.
    int32_t lookup[257] = {256};
    for (int v = 0; v < 256; v++)
        lookup[1 + v] = 100 + v;
    ASSERT_EQ(VUpxTransform(&d, &s, nullptr, lookup), 1);
    EXPECT_EQ(read(d), (Grid{{101, 102, 103}, {104, 105, 106}}));
    VUpxFree(&s);
    VUpxFree(&d);
}

TEST(PixTransform, ClipTakesThePartAndStretchesAnOverhang) {
    Grid g(4, std::vector<uint32_t>(4));
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            g[y][x] = static_cast<uint32_t>(x + 4 * y);
    VUpixarray s = make(g), d;
    // Corners are inclusive pixel positions: 1 to 2 on both axes is a 2 by 2 part. Since each
    // value is x + 4 * y, the 5 in the result proves that it starts at (1, 1).
    const double inner[4] = {2, 2, 1, 1};  // corners in any order
    ASSERT_EQ(VUpxClip(&d, &s, inner), 1);
    EXPECT_EQ(read(d), (Grid{{5, 6}, {9, 10}}));
    VUpxFree(&d);
    VUpxFree(&s);

    VUpixarray small = make({{1, 2}, {3, 4}});
    // Positions 0 to 3 ask for four pixels a side from a source with two, so each source pixel is
    // doubled in both directions.
    const double beyond[4] = {0, 0, 3, 3};
    ASSERT_EQ(VUpxClip(&d, &small, beyond), 1);
    EXPECT_EQ(read(d), (Grid{{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}}));
    VUpxFree(&d);
    EXPECT_EQ(VUpxClip(&d, &small, nullptr), 0);
    VUpxFree(&small);
}

TEST(PixTransform, Flip) {
    for (int bpp : {8, 4, 1}) {
        // One-bit pixels can hold only 0 and 1, so this grid has rows that differ from each other
        // and from their own mirror images.
        Grid g = bpp == 1 ? Grid{{1, 0, 0}, {0, 1, 1}} : k3x2;
        VUpixarray s = make(g, bpp), d;
        ASSERT_EQ(VUpxFlip(&d, &s, 0), 1);
        // Mode 0 turns the picture upside down without moving a byte: the data is copied as it is
        // and only row_order changes, from 1 to 0.
        EXPECT_EQ(std::memcmp(d.data, s.data, s.data_size), 0);
        EXPECT_EQ(d.row_order, 0);
        EXPECT_EQ(read(d), (Grid{g[1], g[0]}));
        VUpxFree(&d);
        ASSERT_EQ(VUpxFlip(&d, &s, 1), 1);
        Grid m = g;
        for (auto &r : m)
            std::reverse(r.begin(), r.end());
        EXPECT_EQ(read(d), m) << bpp;
        VUpxFree(&d);
        VUpxFree(&s);
    }
}

TEST(PixTransform, RotateByQuarterTurns) {
    const Grid ccw = {{3, 6}, {2, 5}, {1, 4}};  // source (x, y) -> (y, W - 1 - x)
    const Grid cw = {{4, 1}, {5, 2}, {6, 3}};   // source (x, y) -> (H - 1 - y, x)
    const Grid half = {{6, 5, 4}, {3, 2, 1}};
    // Angles are brought into 0 to 359 and then rounded down to a quarter turn: -90 becomes 270,
    // 450 becomes 90, 359 counts as 270 and 89 as no turn.
    struct Case {
        int angle;
        const Grid *want;
    } cases[] = {{0, &k3x2},   {90, &ccw}, {180, &half}, {270, &cw},  {-90, &cw},
                 {359, &cw},   {89, &k3x2}, {45, &k3x2}, {450, &ccw}, {-180, &half}};
    for (int bpp : {8, 4})
        for (const Case &c : cases) {
            VUpixarray s = make(k3x2, bpp), d;
            ASSERT_EQ(VUpxRotate(&d, &s, c.angle), 1);
            EXPECT_EQ(read(d), *c.want) << c.angle << " at " << bpp << " bits";
            EXPECT_EQ(VUpxValid(&d), 1);
            VUpxFree(&d);
            VUpxFree(&s);
        }
}

TEST(PixTransform, NewColorTableLayoutAndDepth) {
    // Depth is the number of bits needed for the highest index, at least 1: 16 entries need 4
    // bits, 17 need 5. Two entries alone give packed 1-bit pixels; the other counts use 8 bits per
    // pixel.
    struct Case {
        int count, bpp, depth, bitOrder;
    } cases[] = {{2, 1, 1, 1}, {16, 8, 4, 0}, {17, 8, 5, 0}, {1, 8, 1, 0}, {256, 8, 8, 0}, {3, 8, 2, 0}};
    for (const Case &c : cases) {
        VUpixarray s = make(k3x2), d;
        // With the source at 0, the bit order of 1 expected for the two-entry table cannot have
        // been copied from it.
        s.bit_order = 0;
        GRcolor_table t = greys(c.count);
        ASSERT_EQ(VUpxNewColorTable(&d, &s, &t, 0), 1);
        EXPECT_EQ(d.bits_per_pixel, c.bpp) << c.count;
        EXPECT_EQ(d.depth, c.depth) << c.count;
        EXPECT_EQ(d.bit_order, c.bitOrder) << c.count;
        EXPECT_EQ(d.color_table->count, c.count);
        EXPECT_EQ(VUpxValid(&d), 1);
        VUpxFree(&d);
        VUpxFree(&s);
    }
    VUpixarray s = make(k3x2), d;
    GRcolor_table bad = greys(2);
    bad.count = 0;
    // Refused calls give d nothing to free, so only s is released below.
    EXPECT_EQ(VUpxNewColorTable(&d, &s, &bad, 0), 0);
    EXPECT_EQ(VUpxNewColorTable(&d, &s, nullptr, 0), 0);
    VUpxFree(&s);
}

TEST(PixTransform, NewColorTableMapsToNearestAndLeavesTheGeneratorAlone) {
    // Indexed source over the grey ramp; target black, mid grey, white.
    VUpixarray s = make({{0, 60, 100, 200, 255}}), d;
    // The entries are 0, 127 and 255. 60 is nearer to 0 (60 against 67), 100 is nearer to 127, and
    // 200 is nearer to 255 (55 against 73).
    GRcolor_table t = greys(3);
    VUsrand(5);
    int32_t expected = VUrand();
    // Seeding again restarts the sequence, so the next number equals expected only if the
    // conversion neither draws from the generator nor reseeds it.
    VUsrand(5);
    ASSERT_EQ(VUpxNewColorTable(&d, &s, &t, 0), 1);
    EXPECT_EQ(VUrand(), expected);
    EXPECT_EQ(row(d), (std::vector<uint32_t>{0, 0, 1, 2, 2}));
    VUpxFree(&d);
    VUpxFree(&s);

    // True-colour source through the octree of the table.
    VUpixarray tc;
    VUpxDefault(&tc, 1, 3, nullptr, 0xFF0000, 0xFF00, 0xFF);
    tc.data = static_cast<uint8_t *>(VUmalloc(tc.data_size));
    VUpxSetPixel(&tc, 0, 0, 0xFFFFFF);
    VUpxSetPixel(&tc, 1, 0, 0x000000);
    VUpxSetPixel(&tc, 2, 0, 0x7F7F7F);
    ASSERT_EQ(VUpxNewColorTable(&d, &tc, &t, 0), 1);
    EXPECT_EQ(row(d), (std::vector<uint32_t>{2, 0, 1}));
    EXPECT_EQ(d.extra, nullptr);
    VUpxFree(&d);
    VUpxFree(&tc);
}

TEST(PixTransform, DitherSpreadsTheErrorAndReseedsFromTheClock) {
    const int W = 40, H = 40;
    Grid flat(H, std::vector<uint32_t>(W, 128));
    Grid black(H, std::vector<uint32_t>(W, 0));
    GRcolor_table bw = greys(2);
    VUpixarray s = make(flat), d;
    VUsrand(5);
    int32_t seeded = VUrand();
    VUsrand(5);
    ASSERT_EQ(VUpxNewColorTable(&d, &s, &bw, 1), 1);
    EXPECT_NE(VUrand(), seeded);  // reseeded (from the time)
    // Counts white pixels. 128 out of 255 suggests about 803 of the 1600; the limits of 640 and
    // 960 are wide because the noise differs from run to run.
    int ones = 0;
    for (const auto &r : read(d))
        for (uint32_t v : r) {
            ASSERT_LE(v, 1u);
            ones += static_cast<int>(v);
        }
    // Mid grey dithers to about half white.
    EXPECT_GT(ones, W * H * 40 / 100);
    EXPECT_LT(ones, W * H * 60 / 100);
    VUpxFree(&d);
    VUpxFree(&s);
    // A colour of the table stays that colour (the noise is under a step).
    VUpixarray k = make(black);
    ASSERT_EQ(VUpxNewColorTable(&d, &k, &bw, 1), 1);
    EXPECT_EQ(read(d), black);
    VUpxFree(&d);
    VUpxFree(&k);
}

TEST(PixTransform, ChannelMergeFitsEachChannel) {
    GRcolor_table t{};
    t.count = 256;
    // The initialiser order is blue, green, red, as the values expected below show. Each channel
    // has a different ramp, so a mixed-up channel cannot pass unnoticed, as it would with greys.
    for (int i = 0; i < 256; i++)
        t.entry[i] = {static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2), static_cast<uint8_t>(i), 0};
    // Makes a two-pixel indexed array holding v and then 0. The caller owns the returned data and
    // must free it.
    auto channel = [&](uint32_t v) {
        VUpixarray a;
        VUpxDefault(&a, 1, 2, &t, 0, 0, 0);
        a.data = static_cast<uint8_t *>(VUmalloc(a.data_size));
        a.data[0] = static_cast<uint8_t>(v);
        a.data[1] = 0;
        return a;
    };
    VUpixarray r = channel(0xFF), g = channel(0x84), b = channel(0x10);
    VUpixarray d;
    VUpxDefault(&d, 1, 2, nullptr, 0xF800, 0x7E0, 0x1F);
    d.data = static_cast<uint8_t *>(VUmalloc(d.data_size));
    ASSERT_EQ(VUpxChannelMerge(&d, &r, &g, &b), 1);
    // red of entry 0xFF = 0xFF, green of 0x84 = 0x42, blue of 0x10 = 0xEF:
    // top 5, 6 and 5 bits.
    EXPECT_EQ(VUpxGetPixel(&d, 0, 0), (0x1Fu << 11) | (0x10u << 5) | 0x1Du);
    // True-colour channel sources are raw values of their mask's width:
    // a 4-bit value widens to 5 bits as (v << 1) + 0.
    VUpixarray nib;
    VUpxDefault(&nib, 1, 2, nullptr, 0xF, 0xF, 0xF);
    nib.data = static_cast<uint8_t *>(VUmalloc(nib.data_size));
    VUpxSetPixel(&nib, 0, 0, 0x9);
    VUpxSetPixel(&nib, 1, 0, 0x0);
    ASSERT_EQ(VUpxChannelMerge(&d, &nib, &nib, &nib), 1);
    // Green widens from 4 to 6 bits as (v << 2) + 1, so 9 gives 0x25, while red and blue give 9 <<
    // 1 = 0x12.
    EXPECT_EQ(VUpxGetPixel(&d, 0, 0), (0x12u << 11) | (0x25u << 5) | 0x12u);
    // The added 1 applies to zero as well, so a black source pixel still yields green 1.
    EXPECT_EQ(VUpxGetPixel(&d, 1, 0), (0u << 11) | (1u << 5) | 0u);
    EXPECT_EQ(VUpxChannelMerge(&r, &r, &g, &b), 0);  // indexed destination
    VUpixarray tiny = channel(1);
    // Only the header shrinks; the buffer keeps its size and is freed as usual.
    tiny.width = 1;  // fewer pixels than the destination: refused
    EXPECT_EQ(VUpxChannelMerge(&d, &tiny, &g, &b), 0);
    for (VUpixarray *a : {&r, &g, &b, &d, &nib, &tiny})
        VUpxFree(a);
}

TEST(PixTransform, MergeModes) {
    // 1100 over 1010 covers all four pairs of source and destination bits, so each result
    // identifies its operation: 0 copies, 1 is AND, 2 is OR, 3 is XOR, and 7 leaves the
    // destination as it was.
    struct Case {
        int mode;
        uint32_t result;
    } cases[] = {{0, 0x0C}, {1, 0x08}, {2, 0x0E}, {3, 0x06}, {7, 0x0A}};
    for (const Case &c : cases) {
        VUpixarray s = make({{0x0C}}), d = make({{0x0A}});
        const double all[4] = {0, 0, 1, 1};
        GRpoint at{0, 0};
        ASSERT_EQ(VUpxMerge(&s, all, &d, &at, c.mode, nullptr, nullptr), 1);
        EXPECT_EQ(VUpxGetPixel(&d, 0, 0), c.result) << c.mode;
        VUpxFree(&s);
        VUpxFree(&d);
    }
}

TEST(PixTransform, MergePlacesClipsAndMasks) {
    VUpixarray s = make({{1, 2}, {3, 4}});
    VUpixarray d = make({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    const double all[4] = {0, 0, 2, 2};
    // The source's left column, 1 and 3, lands on column 2. Its right column would fall on column
    // 3, outside the destination, and is dropped.
    GRpoint at{2, 1};
    ASSERT_EQ(VUpxMerge(&s, all, &d, &at, 0, nullptr, nullptr), 1);
    EXPECT_EQ(read(d), (Grid{{0, 0, 0}, {0, 0, 1}, {0, 0, 3}}));
    // XOR twice restores.
    Grid before = read(d);
    GRpoint origin{0, 0};
    VUpxMerge(&s, all, &d, &origin, 3, nullptr, nullptr);
    EXPECT_NE(read(d), before);
    VUpxMerge(&s, all, &d, &origin, 3, nullptr, nullptr);
    EXPECT_EQ(read(d), before);
    // A negative point: source (x, y) still meets (point + (x, y)).
    VUpixarray e = make({{0, 0}, {0, 0}});
    // Only source (1, 1), holding 4, lands inside, at (0, 0).
    GRpoint back{-1, -1};
    ASSERT_EQ(VUpxMerge(&s, all, &e, &back, 0, nullptr, nullptr), 1);
    EXPECT_EQ(read(e), (Grid{{4, 0}, {0, 0}}));
    // A mask at destination positions, through a lookup.
    VUpixarray f = make({{0, 0}, {0, 0}});
    VUpixarray mask = make({{1, 0}, {2, 1}});
    // Three entries: mask value 0 gives 0, 1 gives 1 and 2 gives 0. Without the lookup any
    // non-zero mask value lets the pixel through, so the 3 under mask value 2 is written to f but
    // not to h.
    int32_t lookup[257] = {3, 0, 1, 0};
    ASSERT_EQ(VUpxMerge(&s, all, &f, &origin, 0, &mask, nullptr), 1);
    EXPECT_EQ(read(f), (Grid{{1, 0}, {3, 4}}));
    VUpixarray h = make({{0, 0}, {0, 0}});
    ASSERT_EQ(VUpxMerge(&s, all, &h, &origin, 0, &mask, lookup), 1);
    EXPECT_EQ(read(h), (Grid{{1, 0}, {0, 4}}));
    EXPECT_EQ(VUpxMerge(&s, nullptr, &h, &origin, 0, nullptr, nullptr), 0);
    for (VUpixarray *a : {&s, &d, &e, &f, &mask, &h})
        VUpxFree(a);
}

}  // namespace
