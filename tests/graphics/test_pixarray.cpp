// Pixel arrays: description, layout arithmetic, validity, pixel access in
// every packing (bit orders, scan units, reversed units, row orders), the
// sequential scan forwards and backwards, copying and byte swapping.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "qn_error.h"
#include "qn_memory.h"
#include "qn_pixarray.h"

namespace {

// Fills all 256 entries with distinct values whatever the count, so comparing whole tables also
// covers the entries beyond the count.
GRcolor_table table_of(int count) {
    GRcolor_table t{};
    t.count = count;
    for (int i = 0; i < 256; i++)
        t.entry[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0};
    return t;
}

// An array of the given packing with zeroed storage.
VUpixarray packed(int w, int h, int bpp, int unit = 8, int bitOrder = 0, int unitOrder = 1, int rowOrder = 1,
                  int padding = 8) {
    // The record starts as a 32-bit description and is then overwritten field by field; its colour
    // masks stay those of 8-8-8 whatever the pixel size. The caller owns the storage and releases
    // it with VUpxFree.
    VUpixarray a;
    VUpxDefault(&a, h, w, nullptr, 0xFF0000, 0xFF00, 0xFF);
    a.bits_per_pixel = static_cast<uint8_t>(bpp);
    a.depth = static_cast<uint8_t>(bpp);
    a.scan_unit = static_cast<uint8_t>(unit);
    a.bit_order = static_cast<uint8_t>(bitOrder);
    a.unit_byte_order = static_cast<uint8_t>(unitOrder);
    a.row_order = static_cast<uint8_t>(rowOrder);
    a.row_padding = static_cast<uint8_t>(padding);
    // The size comes last because VUpxBytesPerRow works from the width, pixel size, scan unit and
    // padding set above.
    a.data_size = static_cast<uint32_t>(h * VUpxBytesPerRow(&a));
    a.data = static_cast<uint8_t *>(VUmalloc(a.data_size));
    std::memset(a.data, 0, a.data_size);
    return a;
}

// The depth is the sum of the three mask widths, and the pixel size is that depth rounded up to 8,
// 16 or 32 bits: 5 + 5 + 5 = 15 gives 16, and 1 + 1 + 1 = 3 gives 8.
TEST(PixArray, DefaultDescribesTrueColourByMaskWidths) {
    struct Case {
        uint32_t r, g, b;
        int depth, bpp;
    } cases[] = {
        {0xFF0000, 0xFF00, 0xFF, 24, 32},
        {0xF800, 0x7E0, 0x1F, 16, 16},
        {0x7C00, 0x3E0, 0x1F, 15, 16},
        {0xE0, 0x1C, 0x3, 8, 8},
        {1, 2, 4, 3, 8},
    };
    for (const Case &c : cases) {
        VUpixarray a;
        VUpxDefault(&a, 3, 5, nullptr, c.r, c.g, c.b);
        EXPECT_EQ(a.depth, c.depth) << c.r;
        EXPECT_EQ(a.bits_per_pixel, c.bpp) << c.r;
        EXPECT_EQ(a.width, 5);
        EXPECT_EQ(a.height, 3);
        EXPECT_EQ(a.color_table, nullptr);
        EXPECT_EQ(a.data, nullptr);
        EXPECT_EQ(a.extra, nullptr);
        EXPECT_EQ(a.row_order, 0);
        EXPECT_EQ(a.row_padding, 8);
        EXPECT_EQ(a.scan_unit, 8);
        EXPECT_EQ(a.unit_byte_order, 1);
        EXPECT_EQ(a.data_size, static_cast<uint32_t>(3 * 5 * c.bpp / 8));
    }
    // A shift is the position of the mask's lowest set bit: 0xF800 begins at bit 11 and 0x7E0 at
    // bit 5.
    VUpixarray a;
    VUpxDefault(&a, 1, 1, nullptr, 0xF800, 0x7E0, 0x1F);
    EXPECT_EQ(a.red_shift, 11u);
    EXPECT_EQ(a.green_shift, 5u);
    EXPECT_EQ(a.blue_shift, 0u);
}

// Only a table of one entry gives 1-bit pixels; two entries already take 8 bits. Ten columns of 1
// bit need 2 bytes a row, so two rows take 4 bytes against 20 at 8 bits.
TEST(PixArray, DefaultWithTableKeepsPrivateCopy) {
    for (int count : {1, 2, 256}) {
        GRcolor_table t = table_of(count);
        VUpixarray a;
        VUpxDefault(&a, 2, 10, &t, 0, 0, 0);
        ASSERT_NE(a.color_table, nullptr);
        EXPECT_NE(a.color_table, &t);
        EXPECT_EQ(std::memcmp(a.color_table, &t, sizeof t), 0);
        EXPECT_EQ(a.bits_per_pixel, count == 1 ? 1 : 8);
        EXPECT_EQ(a.depth, count == 1 ? 1 : 8);
        EXPECT_EQ(a.data_size, count == 1 ? 4u : 20u);
        VUpxFree(&a);
    }
}

TEST(PixArray, DeviceTableCopyHoldsItsCountToTheCopiedEntries) {
    // A device table may count more than the 256 entries a copy holds.
    GRcolor_table t = table_of(256);
    t.count = 1024;
    VUpixarray a;
    VUpxDefault(&a, 1, 1, &t, 0, 0, 0);
    // Code that trusts the count as a bound on entry would run past the last entry if 1024 were
    // carried over.
    EXPECT_EQ(a.color_table->count, 256);
    VUpxFree(&a);
}

// The width is the run of ones that starts at the lowest set bit, not the number of set bits, so
// 0x0F0F gives 4 and not 8. An empty mask gives 0 for both.
TEST(PixArray, CalcMaskInfo) {
    struct Case {
        uint32_t mask, shift, width;
    } cases[] = {{0, 0, 0},       {0xFF0000, 16, 8}, {0xF800, 11, 5},    {0x1, 0, 1},
                 {0x80000000, 31, 1}, {0xFFFFFFFF, 0, 32}, {0x0F0F, 0, 4}};
    for (const Case &c : cases) {
        // Starting from 99 shows that both results are written, even for an empty mask.
        uint32_t s = 99, w = 99;
        VUpxCalcMaskInfo(c.mask, &s, &w);
        EXPECT_EQ(s, c.shift) << std::hex << c.mask;
        EXPECT_EQ(w, c.width) << std::hex << c.mask;
    }
}

// A row is rounded up to whole scan units and then to the row padding. Seventeen 1-bit pixels in
// 16-bit units need two units, 4 bytes; three 16-bit pixels take 6 bytes, padded to 8 at 32 bits.
// A scan unit of 12 bits gives 0.
TEST(PixArray, BytesPerRow) {
    struct Case {
        int width, bpp, unit, padding, bytes;
    } cases[] = {
        {10, 1, 8, 8, 2},  {10, 1, 8, 32, 4}, {3, 8, 8, 16, 4},  {3, 8, 8, 8, 3},   {17, 1, 16, 8, 4},
        {16, 1, 16, 8, 2}, {33, 1, 32, 8, 8}, {5, 4, 16, 8, 4},  {3, 2, 8, 8, 1},   {3, 16, 8, 32, 8},
        {3, 32, 8, 8, 12}, {9, 1, 12, 8, 0},  {0, 8, 8, 8, 0},   {1, 24, 8, 8, 3},
    };
    for (const Case &c : cases) {
        // The storage can go at once because the row size is worked out from the description
        // alone.
        VUpixarray a = packed(1, 1, 8);
        VUpxFree(&a);
        a.width = c.width;
        a.bits_per_pixel = static_cast<uint8_t>(c.bpp);
        a.scan_unit = static_cast<uint8_t>(c.unit);
        a.row_padding = static_cast<uint8_t>(c.padding);
        EXPECT_EQ(VUpxBytesPerRow(&a), c.bytes) << c.width << " " << c.bpp << " " << c.unit << " " << c.padding;
    }
}

TEST(PixArray, ValidRefusesMalformedDescriptions) {
    // Four columns by three rows of one byte need exactly 12 bytes, so the size of 11 below is one
    // short.
    VUpixarray good = packed(4, 3, 8);
    EXPECT_EQ(VUpxValid(&good), 1);
    struct Case {
        const char *what;
        void (*spoil)(VUpixarray &);
    } cases[] = {
        {"24 bits per pixel", [](VUpixarray &a) { a.bits_per_pixel = 24; }},
        {"row padding 64", [](VUpixarray &a) { a.row_padding = 64; }},
        {"depth 9 in 8 bits", [](VUpixarray &a) { a.depth = 9; }},
        {"data size 0", [](VUpixarray &a) { a.data_size = 0; }},
        {"data size short", [](VUpixarray &a) { a.data_size = 11; }},
        {"negative width", [](VUpixarray &a) { a.width = -4; }},
        {"negative height", [](VUpixarray &a) { a.height = -3; }},
        // 2^30 pixels of 32 bits: a row of 2^32 bytes, 0 in 32 bits
        {"row bytes beyond 32 bits", [](VUpixarray &a) { a.width = 1 << 30; a.bits_per_pixel = 32; a.depth = 24; }},
        {"row bytes past the sign", [](VUpixarray &a) { a.width = 1 << 29; a.bits_per_pixel = 32; a.depth = 24; }},
        {"no scan unit for small pixels", [](VUpixarray &a) { a.bits_per_pixel = 1; a.depth = 1; a.scan_unit = 7; }},
    };
    for (const Case &c : cases) {
        // The copy shares its data pointer with good, so it must not be freed; only good is, at
        // the end.
        VUpixarray a = good;
        c.spoil(a);
        EXPECT_EQ(VUpxValid(&a), 0) << c.what;
    }
    // The data size is a lower bound: storage larger than the rows need is still valid.
    VUpixarray big = good;
    big.data_size = 1000;
    EXPECT_EQ(VUpxValid(&big), 1);
    VUpxFree(&good);
}

// Rows are compatible when width and pixel size agree and, for pixels smaller than a byte, the bit
// order too.
TEST(PixArray, RowCompatibility) {
    VUpixarray a = packed(8, 2, 4, 8, 1), b = packed(8, 5, 4, 8, 1);
    b.row_order = 0;
    EXPECT_EQ(VUpxRowCompatible(&a, &b), 1);  // row order and height do not count
    b.bit_order = 0;
    EXPECT_EQ(VUpxRowCompatible(&a, &b), 0);
    // The storage was sized for 4-bit pixels and is too small for this description, so no pixel
    // may be accessed from here on.
    a.bits_per_pixel = b.bits_per_pixel = 8;
    EXPECT_EQ(VUpxRowCompatible(&a, &b), 1);  // bit order matters only below 8 bits
    b.width = 9;
    EXPECT_EQ(VUpxRowCompatible(&a, &b), 0);
    VUpxFree(&a);
    VUpxFree(&b);
}

// Bit order 1 puts the first pixel in the high bits of a byte and bit order 0 in the low bits, so
// the pixels A and 5 are stored as A5 or 5A.
TEST(PixArray, NibbleBitOrder) {
    VUpixarray hi = packed(2, 1, 4, 8, 1), lo = packed(2, 1, 4, 8, 0);
    VUpxSetPixel(&hi, 0, 0, 0xA);
    VUpxSetPixel(&hi, 1, 0, 0x5);
    VUpxSetPixel(&lo, 0, 0, 0xA);
    VUpxSetPixel(&lo, 1, 0, 0x5);
    EXPECT_EQ(hi.data[0], 0xA5);
    EXPECT_EQ(lo.data[0], 0x5A);
    EXPECT_EQ(VUpxGetPixel(&hi, 1, 0), 0x5u);
    VUpxFree(&hi);
    VUpxFree(&lo);
}

TEST(PixArray, ReversedUnitsPutTheFirstPixelsInTheLastByte) {
    // 1 bit per pixel in 32-bit units, bytes reversed, first pixel in the
    // most significant bit.
    VUpixarray a = packed(40, 1, 1, 32, 1, 0);
    // Forty bits fill one 32-bit unit and start a second, which makes 8 bytes. The assertion stops
    // the test early because the comparison below reads all eight.
    ASSERT_EQ(VUpxBytesPerRow(&a), 8);
    VUpxSetPixel(&a, 0, 0, 1);   // unit 0, byte 0 -> address 3, bit 7
    VUpxSetPixel(&a, 9, 0, 1);   // unit 0, byte 1 -> address 2, bit 6
    VUpxSetPixel(&a, 31, 0, 1);  // unit 0, byte 3 -> address 0, bit 0
    VUpxSetPixel(&a, 32, 0, 1);  // unit 1, byte 0 -> address 7, bit 7
    // Within a unit, logical byte b sits at address 3 - b. Pixel 9 is the second bit of byte 1, so
    // it shows as 0x40 at address 2.
    const uint8_t want[8] = {0x01, 0, 0x40, 0x80, 0, 0, 0, 0x80};
    EXPECT_EQ(std::memcmp(a.data, want, 8), 0);
    VUpxFree(&a);
}

TEST(PixArray, RowOrderZeroStoresTheTopRowLast) {
    // Row y starts at byte (2 - y) * 2: the top row begins at byte 4, and pixel (1,2) of the
    // bottom row is byte 1.
    VUpixarray a = packed(2, 3, 8, 8, 0, 1, 0);
    a.data[4] = 77;  // first pixel of the last stored row
    EXPECT_EQ(VUpxGetPixel(&a, 0, 0), 77u);
    VUpxSetPixel(&a, 1, 2, 5);
    EXPECT_EQ(a.data[1], 5);
    VUpxFree(&a);
}

// Every packing: values written by SetPixel come back through GetPixel,
// through a forward scan in logical order, through a scan from the bottom
// row, and through backward steps along each row.
TEST(PixArray, ScanAgreesWithPixelAccessInEveryLayout) {
    struct Layout {
        int bpp, unit, bitOrder, unitOrder, rowOrder, padding;
    };
    std::vector<Layout> layouts;
    for (int bpp : {1, 2, 4})
        for (int unit : {8, 16, 32})
            for (int bitOrder : {0, 1})
                for (int unitOrder : {0, 1})
                    for (int rowOrder : {0, 1})
                        layouts.push_back({bpp, unit, bitOrder, unitOrder, rowOrder, 8});
    // Pixels of whole bytes have no bit order to vary, so these layouts vary the row padding
    // instead.
    for (int bpp : {8, 16, 32})
        for (int rowOrder : {0, 1})
            for (int padding : {8, 32})
                layouts.push_back({bpp, 8, 0, 1, rowOrder, padding});
    // A width of 37 leaves rows that end inside a byte or before the padding boundary: 37 one-bit
    // pixels use 5 of the 8 bits in their last byte, and 37 bytes are padded to 40. The scans must
    // skip that rest between rows.
    const int W = 37, H = 5;
    for (const Layout &l : layouts) {
        SCOPED_TRACE(testing::Message() << "bpp " << l.bpp << " unit " << l.unit << " bit order " << l.bitOrder
                                        << " unit order " << l.unitOrder << " row order " << l.rowOrder);
        VUpixarray a = packed(W, H, l.bpp, l.unit, l.bitOrder, l.unitOrder, l.rowOrder, l.padding);
        // 32 bits are handled apart because shifting a 32-bit value by 32 is undefined.
        uint32_t mask = l.bpp == 32 ? 0xFFFFFFFFu : (1u << l.bpp) - 1;
        // The arithmetic wraps in unsigned 32 bits. Since 7, 13 and the multiplier are all odd,
        // one step in x or y always flips the lowest bit, so adjacent pixels differ even at 1 bit
        // per pixel.
        auto value = [&](int x, int y) { return (static_cast<uint32_t>(x * 7 + y * 13) * 2654435761u) & mask; };
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                VUpxSetPixel(&a, x, y, value(x, y));
        // Neighbours were not disturbed by the writes.
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                ASSERT_EQ(VUpxGetPixel(&a, x, y), value(x, y)) << x << "," << y;
        VUpxScan s;
        uint8_t *first = nullptr;
        // The last argument picks the starting row and direction: 1 goes from the top row down, 0
        // from the bottom row up. Either way each row is read from left to right and VUpxScanGet
        // moves on to the next row by itself.
        VUpxScanInit(&a, &s, &first, 1);
        EXPECT_EQ(first, s.pointer);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                ASSERT_EQ(VUpxScanGet(&s), value(x, y)) << x << "," << y;
        // The pointer to the first byte is optional; a null is accepted.
        VUpxScanInit(&a, &s, nullptr, 0);
        for (int y = H - 1; y >= 0; y--)
            for (int x = 0; x < W; x++)
                ASSERT_EQ(VUpxScanGet(&s), value(x, y)) << x << "," << y;
        for (int y = 0; y < H; y++) {
            // VUpxScanPeek reads without moving, so every step to the left is an explicit
            // VUpxScanBack.
            VUpxScanSeek(&a, &s, W - 1, y);
            for (int x = W - 1; x >= 0; x--) {
                ASSERT_EQ(VUpxScanPeek(&s), value(x, y)) << x << "," << y;
                // A step back from column 0 would leave the row; the next row begins with its own
                // seek instead.
                if (x > 0)
                    VUpxScanBack(&s);
            }
        }
        // A sequential write gives the same storage as pixel writes.
        VUpixarray b = packed(W, H, l.bpp, l.unit, l.bitOrder, l.unitOrder, l.rowOrder, l.padding);
        VUpxScanInit(&b, &s, nullptr, 1);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                VUpxScanPut(&s, value(x, y));
        // The comparison includes the unused bits and padding. Both arrays start zeroed, so it
        // also shows that pixel writes and scan writes treat those bytes alike.
        EXPECT_EQ(std::memcmp(a.data, b.data, a.data_size), 0);
        VUpxFree(&a);
        VUpxFree(&b);
    }
}

// VUpxSetPixel does not cut a small pixel's value to its size. With the first pixel in the low
// bits, 0x7 fills bits 0 and 1, and its third bit lands in bit 2, the low bit of pixel 1. Callers
// must mask values themselves.
TEST(PixArray, TooWideValueSpillsIntoTheNeighbour) {
    VUpixarray a = packed(4, 1, 2, 8, 0);
    VUpxSetPixel(&a, 0, 0, 0x7);  // 3 bits into a 2-bit pixel
    EXPECT_EQ(VUpxGetPixel(&a, 0, 0), 3u);
    EXPECT_EQ(VUpxGetPixel(&a, 1, 0), 1u);
    VUpxFree(&a);
}

TEST(PixArray, CopyMakesFreshStorageAndTables) {
    GRcolor_table t = table_of(4);
    VUpixarray a;
    VUpxDefault(&a, 2, 3, &t, 0, 0, 0);
    // VUpxDefault only describes the array and leaves the data null. The storage is taken from
    // VUmalloc because VUpxFree releases it later.
    a.data = static_cast<uint8_t *>(VUmalloc(a.data_size));
    for (uint32_t i = 0; i < a.data_size; i++)
        a.data[i] = static_cast<uint8_t>(i + 1);
    a.extra = static_cast<uint8_t *>(VUmalloc(256));
    std::memset(a.extra, 1, 256);
    VUpixarray c;
    VUpxCopy(&c, &a);
    // Contents must match but addresses must differ: both records are freed below, and a shared
    // block would be released twice.
    EXPECT_NE(c.data, a.data);
    EXPECT_NE(c.color_table, a.color_table);
    EXPECT_NE(c.extra, a.extra);
    EXPECT_EQ(std::memcmp(c.data, a.data, a.data_size), 0);
    EXPECT_EQ(std::memcmp(c.color_table, a.color_table, sizeof t), 0);
    EXPECT_EQ(std::memcmp(c.extra, a.extra, 256), 0);
    EXPECT_EQ(c.width, 3);
    VUpxFree(&a);
    VUpxFree(&c);
}

TEST(PixArray, SwapBytes) {
    VUpixarray a;
    VUpxDefault(&a, 2, 3, nullptr, 0xF800, 0x7E0, 0x1F);
    a.row_padding = 32;  // padding bytes stay
    // VUpxDefault sized the data for rows padded to 8 bits, 12 bytes in all. With 32-bit padding
    // each row of 6 bytes takes 8, so the size is worked out again before allocating.
    a.data_size = static_cast<uint32_t>(2 * VUpxBytesPerRow(&a));
    ASSERT_EQ(a.data_size, 16u);
    a.data = static_cast<uint8_t *>(VUmalloc(a.data_size));
    // The 0xEE fill marks bytes 6 and 7, the first row's padding, so a swap that ran over the
    // whole row would show.
    std::memset(a.data, 0xEE, a.data_size);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++)
            VUpxSetPixel(&a, x, y, 0x1234);
    VUpxSwapBytes(&a);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++)
            EXPECT_EQ(VUpxGetPixel(&a, x, y), 0x3412u);
    EXPECT_EQ(a.data[6], 0xEE);
    EXPECT_EQ(a.data[7], 0xEE);
    EXPECT_EQ(a.red_mask, 0x00F80000u);
    EXPECT_EQ(a.red_shift, 11u);  // shifts are not recomputed
    VUpxFree(&a);

    // At 32 bits all four bytes of a pixel are reversed, and the masks follow: blue moves from
    // 0x000000FF to 0xFF000000, so it still selects the blue bits of the swapped pixels.
    VUpixarray b = packed(2, 1, 32);
    VUpxSetPixel(&b, 1, 0, 0x11223344);
    VUpxSwapBytes(&b);
    EXPECT_EQ(VUpxGetPixel(&b, 1, 0), 0x44332211u);
    EXPECT_EQ(b.blue_mask, 0xFF000000u);
    VUpxFree(&b);

    // One-byte pixels have no byte order, so the data stays as it is.
    VUpixarray c = packed(2, 1, 8);
    c.data[0] = 0x12;
    VUpxSwapBytes(&c);
    EXPECT_EQ(c.data[0], 0x12);
    VUpxFree(&c);
}

// Pixel access outside the array answers 0 and stores nothing, in every
// packing and row order: the storage sits between guard bytes that must
// stay untouched, and the one in-range pixel that a coordinate cut to 16
// bits would alias must keep its value.
TEST(PixArray, AccessOutsideTheArrayIsIgnored) {
    struct Layout {
        int bpp, unit, unitOrder, rowOrder;
    } layouts[] = {{8, 8, 1, 0}, {8, 8, 1, 1}, {16, 8, 1, 0}, {32, 8, 1, 1}, {1, 32, 0, 0}, {4, 16, 1, 1}};
    // 65537 and -65535 both have 1 as their low 16 bits, so coordinates cut to that width would
    // land on the pixel (1,1). The INT32 limits would overflow any offset computed before the
    // range check.
    struct Point {
        int32_t x, y;
    } outside[] = {{-3, 0}, {0, 6}, {4, 0}, {0, 4}, {-1, -1}, {0, 1000}, {1000, 0}, {65537, 1}, {1, 65537},
                   {INT32_MIN, 0}, {0, INT32_MAX}, {-65535, 1}};
    constexpr size_t kGuard = 64;
    for (const Layout &l : layouts) {
        VUpixarray a = packed(4, 4, l.bpp, l.unit, 0, l.unitOrder, l.rowOrder);
        std::vector<uint8_t> buffer(a.data_size + 2 * kGuard, 0xA5);
        // The array's own block is swapped for the middle of the guarded buffer, which the vector
        // owns; from here the record must not be passed to VUpxFree.
        VUfree(a.data);
        a.data = buffer.data() + kGuard;
        std::memset(a.data, 0, a.data_size);
        VUpxSetPixel(&a, 1, 1, 1);
        for (const Point &p : outside) {
            VUpxSetPixel(&a, p.x, p.y, 0);
            VUpxSetPixel(&a, p.x, p.y, 0xFFFFFFFFu);
            EXPECT_EQ(VUpxGetPixel(&a, p.x, p.y), 0u) << l.bpp << " " << p.x << "," << p.y;
        }
        EXPECT_EQ(VUpxGetPixel(&a, 1, 1), 1u) << l.bpp;
        for (size_t i = 0; i < kGuard; i++) {
            ASSERT_EQ(buffer[i], 0xA5) << l.bpp << " before the storage at " << i;
            ASSERT_EQ(buffer[kGuard + a.data_size + i], 0xA5) << l.bpp << " after the storage at " << i;
        }
        a.data = nullptr;
    }
}

// A record filled field by field may claim more rows than its storage
// holds: pixels beyond the data size are outside too.
TEST(PixArray, AccessBeyondTheDataSizeIsIgnored) {
    VUpixarray a = packed(4, 4, 8, 8, 1, 1, 1);
    // Pixel (3,1) is byte 7, the last one inside the size, and (0,2) is byte 8, the first one
    // outside. The block really holds 16 bytes, so the test can look at data[8] itself.
    a.data_size = 8;  // two rows of storage
    a.data[7] = 9;
    EXPECT_EQ(VUpxGetPixel(&a, 3, 1), 9u);
    EXPECT_EQ(VUpxGetPixel(&a, 0, 2), 0u);
    VUpxSetPixel(&a, 0, 2, 5);
    EXPECT_EQ(a.data[8], 0);
    // With an unsupported pixel size even a pixel that was readable a moment ago answers 0.
    a.bits_per_pixel = 24;  // no pixel size of the record
    EXPECT_EQ(VUpxGetPixel(&a, 3, 1), 0u);
    VUpxFree(&a);
}

// Coordinates are full-width: the far columns of a wide array are its own.
TEST(PixArray, WideArraysTakeFullWidthCoordinates) {
    // Both columns used here, 39999 and 32768, are beyond the largest signed 16-bit value of
    // 32767. Row order 0 stores the top row last, so row 0 then starts at byte 40000.
    for (int rowOrder : {0, 1}) {
        VUpixarray a = packed(40000, 2, 8, 8, 0, 1, rowOrder);
        VUpxSetPixel(&a, 39999, 0, 7);
        VUpxSetPixel(&a, 32768, 1, 3);
        size_t row0 = rowOrder ? 0 : 40000;
        size_t row1 = rowOrder ? 40000 : 0;
        EXPECT_EQ(a.data[row0 + 39999], 7) << rowOrder;
        EXPECT_EQ(a.data[row1 + 32768], 3) << rowOrder;
        EXPECT_EQ(VUpxGetPixel(&a, 39999, 0), 7u);
        EXPECT_EQ(VUpxGetPixel(&a, 32768, 1), 3u);
        EXPECT_EQ(VUpxGetPixel(&a, 40000, 0), 0u);
        VUpxFree(&a);
    }
}

// Takes the place of the error formatter, so the refusals this test provokes are counted without
// being reported.
int32_t swallow_report(int, int, const char *, const char *) { return 0; }

// A description whose storage size does not fit the 32-bit data size, or
// whose row does not fit a 32-bit byte count, is refused: it describes an
// empty array rather than a wrapped size.
TEST(PixArray, DefaultRefusesSizesBeyondTheDataSize) {
    // 65535 rows of 65536 bytes just fit in 32 bits, while one row more is 2^32 and would wrap to
    // 0. A single row of 600000000 pixels is 2400000000 bytes: that fits the unsigned data size
    // but not a signed row size, so it is refused. An array with no rows is accepted and has size
    // 0.
    struct Case {
        int32_t rows, columns;
        uint32_t red;  // 0: indexed over a 256-entry table
        bool accepted;
        uint32_t size;
    } cases[] = {
        {4, 4, 0xFF0000, true, 64},
        {65535, 16384, 0xFF0000, true, 4294901760u},
        {65536, 16384, 0xFF0000, false, 0},
        {70000, 70000, 0xFF0000, false, 0},
        {1, 600000000, 0xFF0000, false, 0},
        {3, 2147483647, 0, false, 0},
        {2, 2147483647, 0, true, 4294967294u},
        {-1, 4, 0xFF0000, false, 0},
        {4, -1, 0, false, 0},
        {0, 5, 0xFF0000, true, 0},
    };
    VEformatFunction previous = VEformfunset(swallow_report);
    GRcolor_table t = table_of(256);
    for (const Case &c : cases) {
        VUpixarray a;
        int32_t errors = VEerrcount();
        // Shifting the red mask gives green 0xFF00 and blue 0xFF. A red of 0 passes the table
        // instead, which means one byte per pixel.
        VUpxDefault(&a, c.rows, c.columns, c.red ? nullptr : &t, c.red, c.red >> 8, c.red >> 16);
        EXPECT_EQ(a.data_size, c.size) << c.rows << " x " << c.columns;
        EXPECT_EQ(VEerrcount() > errors, !c.accepted) << c.rows << " x " << c.columns;
        // A refusal must leave a complete but empty record with no table attached, so the caller
        // has nothing to release.
        if (!c.accepted) {
            EXPECT_EQ(a.width, 0);
            EXPECT_EQ(a.height, 0);
            EXPECT_EQ(a.color_table, nullptr);
            EXPECT_EQ(VUpxValid(&a), 0);
        } else {
            EXPECT_EQ(a.width, c.columns);
            EXPECT_EQ(a.height, c.rows);
        }
        if (a.color_table)
            VUfree(a.color_table);
    }
    // The formatter is global to the process. The loop uses only EXPECT checks, which do not leave
    // the function, so this line is reached even after a failed check.
    VEformfunset(previous);
}

// A hand-made record with no pixel size does not stall a scan.
TEST(PixArray, ScanOfZeroBitPixelsEnds) {
    // Returning from VUpxScanInit at all is the main point here; the first pointer must also still
    // be the start of the storage.
    VUpixarray a = packed(2, 2, 8);
    a.bits_per_pixel = 0;
    VUpxScan s;
    uint8_t *first = nullptr;
    VUpxScanInit(&a, &s, &first, 1);
    EXPECT_EQ(first, a.data);
    VUpxFree(&a);
}

}  // namespace
