// Colour models and device-type names: nearest and reverse colour lookups
// (also over empty tables), RGB <-> HLS, and device-name comparisons.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

#include "graphics/recording_driver.h"
#include "qn_grmodel.h"

namespace {

// Takes triples in red, green, blue order and stores them blue first, as the entry layout needs.
// The fourth byte is left zero.
GRcolor_table make(std::initializer_list<std::array<int, 3>> rgb) {
    GRcolor_table t{};
    t.count = static_cast<int32_t>(rgb.size());
    int i = 0;
    for (auto &c : rgb)
        t.entry[i++] = {static_cast<uint8_t>(c[2]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[0]), 0};
    return t;
}

TEST(ColorModel, NearestColour) {
    GRcolor_table bw = make({{0, 0, 0}, {255, 255, 255}});
    GRcolor_table dup = make({{9, 9, 9}, {1, 2, 3}, {1, 2, 3}});
    // The distance is the sum of squared component differences. For (200,200,200) white wins with
    // 3 * 55 * 55 = 9075 against 120000 for black. (2,2,3) is at distance 1 from both equal
    // entries of dup, and index 1 is kept. Without a table, black gives 0 and the other colour
    // asked gives 15.
    struct Case {
        const GRcolor_table *table;
        int r, g, b, index;
    } cases[] = {
        {&bw, 255, 0, 0, 0},  // 65025 against 130050
        {&bw, 200, 200, 200, 1},
        {&dup, 1, 2, 3, 1},   // the first of two equal entries
        {&dup, 2, 2, 3, 1},   // ties keep the lower index
        {nullptr, 0, 0, 0, 0},
        {nullptr, 0, 0, 1, 15},
    };
    for (auto &c : cases) {
        // Starts at a value that is no valid index, so an output left unwritten shows up.
        int index = -1;
        EXPECT_EQ(GXrgbtoindexct(c.table, c.r, c.g, c.b, &index), 1);
        EXPECT_EQ(index, c.index) << c.r << "," << c.g << "," << c.b;
    }
}

TEST(ColorModel, ReverseLookupWrapsAround) {
    GRcolor_table t{};
    t.count = 256;
    t.entry[2] = {30, 20, 10, 0};
    int r, g, b;
    // The index is taken modulo the count: 258 - 256 = 2, and below -254 + 256 = 2 as well.
    EXPECT_EQ(GXindextorgbct(&t, 258, &r, &g, &b), 1);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(b, 30);
    EXPECT_EQ(GXindextorgbct(&t, -254, &r, &g, &b), 1);  // counts back from the end
    EXPECT_EQ(r, 10);
    // Without a table, index 0 is black and index 3 is white, whose components add up to 3 * 255 =
    // 765.
    EXPECT_EQ(GXindextorgbct(nullptr, 0, &r, &g, &b), 1);
    EXPECT_EQ(r + g + b, 0);
    EXPECT_EQ(GXindextorgbct(nullptr, 3, &r, &g, &b), 1);
    EXPECT_EQ(r + g + b, 765);
}

TEST(ColorModel, EmptyTablesDoNotDivideByZero) {
    GRcolor_table t{};
    // The wrap-around divides by the count, so zero and negative counts must be caught before it.
    // The reverse lookup then answers as for a null table, but the nearest search gives 0 here
    // where a null table gives 15 for a colour that is not black.
    for (int count : {0, -4}) {
        t.count = count;
        int r = -1, g = -1, b = -1, index = -1;
        EXPECT_EQ(GXindextorgbct(&t, 5, &r, &g, &b), 1);
        EXPECT_EQ(r, 255);  // answered as without a table
        EXPECT_EQ(GXindextorgbct(&t, 0, &r, &g, &b), 1);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(GXrgbtoindexct(&t, 10, 10, 10, &index), 1);
        EXPECT_EQ(index, 0);
    }
}

TEST(ColorModel, CurrentDeviceForms) {
    rec::reset_frontend();
    int index = 7, r = 0, g = 0, b = 0;
    // Without a device the result is 0, yet the outputs are still written: index 0, and white for
    // the reverse lookup. Callers that ignore the result get defined values.
    EXPECT_EQ(GXrgbtoindex(1, 2, 3, &index), 0);  // no device
    EXPECT_EQ(index, 0);
    EXPECT_EQ(GXindextorgb(1, &r, &g, &b), 0);
    EXPECT_EQ(r + g + b, 765);
    int dev;
    ASSERT_EQ(GRopen("REC", &dev), 1);
    ASSERT_EQ(GRselect(dev), 1);
    GRcolor_table t = make({{0, 0, 0}, {200, 0, 0}});
    rec::settings().table = &t;
    EXPECT_EQ(GXrgbtoindex(255, 0, 0, &index), 1);
    EXPECT_EQ(index, 1);
    // Index 3 wraps in the table of two entries to 3 - 2 = 1, the red one.
    EXPECT_EQ(GXindextorgb(3, &r, &g, &b), 1);
    EXPECT_EQ(r, 200);
    // The selected device is global state, so it is dropped here to keep it from leaking into
    // later tests.
    rec::reset_frontend();
}

TEST(ColorModel, RgbToHls) {
    // Hue runs from blue at 0 through red at 120 to green at 240, so yellow lies halfway between
    // the last two at 180. Lightness is the truncated mean of the largest and smallest component:
    // (255 + 0) / 2 = 127. Greys have no hue and get 0, the same as blue.
    struct Case {
        int r, g, b, hue, lightness, saturation;
    } cases[] = {
        {0, 0, 255, 0, 127, 255}, {255, 0, 0, 120, 127, 255}, {0, 255, 0, 240, 127, 255},
        {128, 128, 128, 0, 128, 0}, {0, 0, 0, 0, 0, 0},       {255, 255, 0, 180, 127, 255},
    };
    for (auto &c : cases) {
        int16_t h = -1;
        uint8_t l = 0, s = 0;
        EXPECT_EQ(GXrgb_to_hls(c.r, c.g, c.b, &h, &l, &s), 1);
        EXPECT_EQ(h, c.hue) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(l, c.lightness);
        EXPECT_EQ(s, c.saturation);
    }
}

TEST(ColorModel, HlsToRgb) {
    // Full saturation at lightness 127 gives 2 * 127 = 254, so a pure 255 does not survive the
    // trip to HLS and back. With saturation 0 the hue is ignored and all components equal the
    // lightness. Hues 361 and -1 are refused, and the outputs keep their starting values 1, 2, 3.
    struct Case {
        int h, l, s, result, r, g, b;
    } cases[] = {
        {120, 127, 255, 1, 254, 0, 0}, {0, 127, 255, 1, 0, 0, 254}, {240, 127, 255, 1, 0, 254, 0},
        {77, 90, 0, 1, 90, 90, 90},    {361, 127, 255, 0, 1, 2, 3}, {-1, 127, 255, 0, 1, 2, 3},
    };
    for (auto &c : cases) {
        uint8_t r = 1, g = 2, b = 3;
        EXPECT_EQ(GXhls_to_rgb(c.h, c.l, c.s, &r, &g, &b), c.result) << c.h;
        EXPECT_EQ(r, c.r) << c.h;
        EXPECT_EQ(g, c.g) << c.h;
        EXPECT_EQ(b, c.b) << c.h;
    }
}

TEST(DeviceNames, Comparisons) {
    // Both comparisons ignore case and anything after a colon. GXdevcomp wants the whole name
    // equal, digits and a trailing blank included, but skips leading blanks. GXmultidevcomp also
    // accepts a second name that merely begins with the first, so the order of arguments matters:
    // "X" matches "x7", but "X2" does not match "X".
    struct Case {
        int (*fn)(const char *, const char *);
        const char *a, *b;
        int result;
    } cases[] = {
        {GXdevcomp, "x:fast", "X", 1},       {GXdevcomp, "X ", "X", 0},
        {GXdevcomp, "METAFILE", "METAFILE", 1}, {GXdevcomp, "x1", "X1", 1},
        {GXdevcomp, "X1", "X", 0},           {GXdevcomp, "  x:640x480", "X", 1},
        {GXdevcomp, "X", "X1", 0},           {GXdevcomp, nullptr, "X", 0},
        {GXmultidevcomp, "X:opts", "X", 1},  {GXmultidevcomp, "W", "W", 1},
        {GXmultidevcomp, "METAFILE:B", "METAFILE", 1}, {GXmultidevcomp, "X2", "X", 0},
        {GXmultidevcomp, "X", "x7", 1},      {GXmultidevcomp, "X", "Xyz", 1},
        {GXmultidevcomp, "W", "X", 0},       {GXmultidevcomp, "X", nullptr, 0},
    };
    for (auto &c : cases)
        EXPECT_EQ(c.fn(c.a, c.b), c.result) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
}

TEST(DeviceNames, StripDeviceType) {
    // The name must be the word followed directly by a number. A bare "X" fails, as does "XW1". On
    // failure the number is set to -1 rather than left at the 99 it starts with.
    struct Case {
        const char *name, *word;
        int result, number;
    } cases[] = {{" x12", "X", 1, 12}, {"X", "X", 0, -1}, {"X3:opt", "X", 1, 3},
                 {"W3", "X", 0, -1},  {"XW1", "X", 0, -1}, {nullptr, "X", 0, -1}};
    for (auto &c : cases) {
        int n = 99;
        EXPECT_EQ(GXstrip_devtype(c.name, c.word, &n), c.result) << (c.name ? c.name : "null");
        EXPECT_EQ(n, c.number);
    }
}

}  // namespace
