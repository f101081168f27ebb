// Colour-table utilities: colour words against the current device, the
// YIQ nearest-colour mapping, median cut (splitting, weights, zero
// weights), hue sorting and the best colours of several tables.
#include "graphics/frontend_fixture.h"

#include <vector>

#include "qn_colortable.h"
#include "qn_tables.h"

namespace {

// Takes red, green, blue and swaps them into the blue-first layout of the entry.
GRcolor_entry rgb(int r, int g, int b) {
    return {static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r), 0};
}

// The count doubles as the write position, so it ends equal to the number of colours given.
GRcolor_table table(std::initializer_list<GRcolor_entry> colours) {
    GRcolor_table t{};
    for (const GRcolor_entry &e : colours)
        t.entry[t.count++] = e;
    return t;
}

// One component is enough to identify an entry in the grey tables below, and a vector prints
// readably when a comparison fails.
std::vector<int> reds(const GRcolor_table &t) {
    std::vector<int> v;
    for (int i = 0; i < t.count; i++)
        v.push_back(t.entry[i].red);
    return v;
}

using ColourWords = OnDevice;

TEST_F(ColourWords, IndexWordsAndRgbWordsConvertOneWayOnly) {
    GRcolor_table device = table({rgb(0, 0, 0), rgb(255, 0, 0), rgb(0, 0, 255)});
    rec::settings().table = &device;
    // A word with a nonzero top byte is an RGB word with red, green and blue in the lower bytes;
    // otherwise it is an index. Each function converts only the other kind: index 2 becomes
    // 0xFF0000FF, blue with the top byte set, while VUclrindex leaves 2 alone. The last word shows
    // that a top byte of 1 is enough: its blue 0xF0 is nearest to entry 2, and VUclrrgb keeps the
    // word as it is.
    struct Case {
        int32_t word;
        int32_t index;  // after VUclrindex
        int32_t rgb;    // after VUclrrgb
    } cases[] = {
        {2, 2, static_cast<int32_t>(0xFF0000FFu)},
        {0, 0, static_cast<int32_t>(0xFF000000u)},
        {static_cast<int32_t>(0xFFFF0000u), 1, static_cast<int32_t>(0xFFFF0000u)},
        {static_cast<int32_t>(0x010000F0u), 2, static_cast<int32_t>(0x010000F0u)},
    };
    for (const Case &c : cases) {
        int32_t w = c.word;
        VUclrindex(&w);
        EXPECT_EQ(w, c.index) << std::hex << c.word;
        w = c.word;
        VUclrrgb(&w);
        EXPECT_EQ(w, c.rgb) << std::hex << c.word;
    }
}

TEST_F(ColourWords, FailedConversionsGiveIndexZeroOrLeaveTheWord) {
    // Makes the driver refuse both conversions. The RGB word then falls back to index 0, which is
    // usable everywhere, while the index word stays an index.
    rec::settings().result[GR_OP_RGBTOINDEX] = 0;
    rec::settings().result[GR_OP_INDEXTORGB] = 0;
    int32_t w = static_cast<int32_t>(0xFF123456u);
    VUclrindex(&w);
    EXPECT_EQ(w, 0);
    w = 5;
    VUclrrgb(&w);
    EXPECT_EQ(w, 5);
}

TEST(ColourTable, TransformOntoItselfMapsToTheFirstOccurrence) {
    GRcolor_table t = table({rgb(1, 2, 3), rgb(200, 10, 10), rgb(1, 2, 3), rgb(0, 0, 0), rgb(200, 10, 10)});
    // Element 0 receives the number of entries and element i + 1 the target of entry i, so a full
    // table of 256 needs 257 elements. Here entries 2 and 4 repeat entries 0 and 1 and map to
    // those.
    int32_t map[257];
    VUctTransform(&t, &t, map);
    EXPECT_EQ(std::vector<int32_t>(map, map + 6), (std::vector<int32_t>{5, 0, 1, 0, 3, 1}));
}

TEST(ColourTable, TransformMeasuresInYiqNotRgb) {
    // (130,100,100) is nearer in RGB, (100,100,140) in luminance and
    // chrominance.
    GRcolor_table b = table({rgb(130, 100, 100), rgb(100, 100, 140)});
    // From (100,100,100) the squared RGB distances are 900 to entry 0 and 1600 to entry 1, so a
    // search in RGB would answer 0.
    int index = -1;
    EXPECT_EQ(VUctRGBtoIndex(&b, 100, 100, 100, &index), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(VUctRGBtoIndex(&b, 131, 100, 100, &index), 1);
    EXPECT_EQ(index, 0);
}

TEST(ColourTable, TransformAndRgbToIndexRefuseUnusableTables) {
    GRcolor_table good = table({rgb(0, 0, 0)});
    GRcolor_table empty{};
    GRcolor_table big = good;
    big.count = 257;
    int32_t map[257];
    // A marker in the first element, where the count would go. It must survive all the refused
    // calls: an empty source, a target of 257 entries, a null source and a null map.
    map[0] = -7;
    VUctTransform(&empty, &good, map);
    VUctTransform(&good, &big, map);
    VUctTransform(nullptr, &good, map);
    VUctTransform(&good, &good, nullptr);
    EXPECT_EQ(map[0], -7);
    int index = -3;
    EXPECT_EQ(VUctRGBtoIndex(nullptr, 0, 0, 0, &index), 0);
    EXPECT_EQ(VUctRGBtoIndex(&empty, 0, 0, 0, &index), 0);
    EXPECT_EQ(VUctRGBtoIndex(&big, 0, 0, 0, &index), 0);
    EXPECT_EQ(index, -3);
}

TEST(MedianCut, Cases) {
    const GRcolor_entry greys[] = {rgb(0, 0, 0), rgb(64, 64, 64), rgb(192, 192, 192), rgb(255, 255, 255)};
    const int32_t heavyFirst[] = {10, 1, 1, 1};
    // Each split moves the lower colours to a new box at the end and leaves the upper ones in the
    // old box, so 255 comes first. Means are truncated: (0 + 64 + 192) / 3 = 85. The third colour
    // splits that box into 192 and (0 + 64) / 2 = 32. With weight 10 of 13 on black, black alone
    // reaches half the weight and the rest average 511 / 3 = 170. When the colours fit, their
    // order is kept.
    struct Case {
        const char *what;
        const int32_t *weights;
        int maxc;
        std::vector<int> expected;  // red of each output entry
    } cases[] = {
        {"two of four greys", nullptr, 2, {255, 85}},
        {"three of four: box 1 split again", nullptr, 3, {255, 192, 32}},
        {"a heavy first colour splits alone", heavyFirst, 2, {170, 0}},
        {"room for all: unchanged", nullptr, 4, {0, 64, 192, 255}},
        {"one colour", nullptr, 1, {127}},
    };
    for (const Case &c : cases) {
        GRcolor_table out{};
        ASSERT_EQ(VUctQuantColors(greys, c.weights, 4, c.maxc, &out), 1) << c.what;
        EXPECT_EQ(reds(out), c.expected) << c.what;
        for (int i = 0; i < out.count; i++)
            EXPECT_EQ(out.entry[i].red, out.entry[i].blue) << c.what;
    }
}

TEST(MedianCut, SortsBoxesByTheWidestComponent) {
    // Green spans most: sorted by green (0, 10, 240, 250) the first three
    // go to the new box; sorted by red they would be 250, 10 and 240.
    const GRcolor_entry c[] = {rgb(0, 250, 0), rgb(9, 0, 5), rgb(5, 240, 0), rgb(3, 10, 0)};
    GRcolor_table out{};
    ASSERT_EQ(VUctQuantColors(c, nullptr, 4, 2, &out), 1);
    ASSERT_EQ(out.count, 2);
    EXPECT_EQ(out.entry[0].green, 250);
    // The new box holds greens 0, 10 and 240: 250 / 3 = 83. Its reds are 9, 3 and 5, and 17 / 3 =
    // 5.
    EXPECT_EQ(out.entry[1].green, 83);
    EXPECT_EQ(out.entry[1].red, 5);
}

TEST(MedianCut, ZeroWeightsDoNotDivideByZero) {
    const GRcolor_entry greys[] = {rgb(0, 0, 0), rgb(64, 64, 64), rgb(192, 192, 192), rgb(255, 255, 255)};
    const int32_t zeros[] = {0, 0, 0, 0};
    GRcolor_table out{};
    ASSERT_EQ(VUctQuantColors(greys, zeros, 4, 2, &out), 1);
    // Boxes without weight take the plain mean of their colours.
    EXPECT_EQ(reds(out), (std::vector<int>{255, 85}));
    // Here the total weight is 10, but a box holding only the two dark colours weighs nothing. The
    // split must still go on to three boxes.
    const int32_t someZero[] = {0, 0, 5, 5};
    ASSERT_EQ(VUctQuantColors(greys, someZero, 4, 3, &out), 1);
    EXPECT_EQ(out.count, 3);
}

TEST(MedianCut, RefusesBadArguments) {
    const GRcolor_entry c[] = {rgb(1, 1, 1)};
    // One argument is bad in each call: no colours, no output, and a colour limit of 0 or of 257,
    // one more than a table holds.
    GRcolor_table out{};
    EXPECT_EQ(VUctQuantColors(nullptr, nullptr, 1, 2, &out), 0);
    EXPECT_EQ(VUctQuantColors(c, nullptr, 1, 2, nullptr), 0);
    EXPECT_EQ(VUctQuantColors(c, nullptr, 1, 0, &out), 0);
    EXPECT_EQ(VUctQuantColors(c, nullptr, 1, 257, &out), 0);
}

TEST(ColourSort, GreysFirstThenHueBands) {
    GRcolor_table t = table({rgb(0, 255, 0), rgb(255, 255, 255), rgb(0, 0, 255), rgb(0, 0, 0), rgb(255, 0, 0),
                             rgb(128, 128, 128), rgb(200, 100, 100), rgb(100, 50, 50), rgb(255, 0, 255)});
    VUctSort(&t);
    // The order fits a hue scale with blue at 0, which greys share, so blue sorts among them by
    // lightness: 0, 127, 128, 255. Magenta follows at hue 60, then the reds at 120 with lightness
    // 75, 127 and 150, and green at 240.
    GRcolor_table want = table({rgb(0, 0, 0), rgb(0, 0, 255), rgb(128, 128, 128), rgb(255, 255, 255),
                                rgb(255, 0, 255), rgb(100, 50, 50), rgb(255, 0, 0), rgb(200, 100, 100),
                                rgb(0, 255, 0)});
    ASSERT_EQ(t.count, want.count);
    for (int i = 0; i < t.count; i++) {
        EXPECT_EQ(t.entry[i].red, want.entry[i].red) << i;
        EXPECT_EQ(t.entry[i].green, want.entry[i].green) << i;
        EXPECT_EQ(t.entry[i].blue, want.entry[i].blue) << i;
    }
    GRcolor_table bad = t;
    bad.count = 300;
    VUctSort(&bad);  // left alone
    EXPECT_EQ(bad.entry[0].blue, 0);
}

TEST(BestColours, DistinctColoursOfAllTablesReducedAndSorted) {
    GRcolor_table a = table({rgb(255, 0, 0), rgb(0, 0, 0), rgb(255, 0, 0)});
    GRcolor_table b = table({rgb(0, 0, 0), rgb(255, 255, 255)});
    // The list has no count; the null pointer ends it.
    GRcolor_table *list[] = {&a, &b, nullptr};
    GRcolor_table out{};
    ASSERT_EQ(VUctBestColors(list, 8, &out), 1);
    ASSERT_EQ(out.count, 3);  // duplicates removed
    EXPECT_EQ(reds(out), (std::vector<int>{0, 255, 255}));
    EXPECT_EQ(out.entry[1].green, 255);  // white among the greys, before red
    EXPECT_EQ(VThtget("rgb values"), nullptr);  // the hash table is gone again
    // Three distinct colours no longer fit in two, so this call has to merge some. It also shows
    // that the function can run again after its named hash table has been removed.
    ASSERT_EQ(VUctBestColors(list, 2, &out), 1);
    EXPECT_EQ(out.count, 2);
    EXPECT_EQ(VUctBestColors(nullptr, 2, &out), 0);
    EXPECT_EQ(VUctBestColors(list, 0, &out), 0);
    EXPECT_EQ(VUctBestColors(list, 2, nullptr), 0);
}

}  // namespace
