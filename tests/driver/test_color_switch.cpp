// Switching the drawing colour between indexes whose pens and brushes are
// already in the device's cache, as erasing and drawing do for every
// object: the pens and brushes must be the cached ones, the context must
// hold the current pair, the pair that comes out must stay cached for its
// index, the pixels must be in each index's colour, and a colour that
// changed behind an index must not be drawn from a stale pair.
#include <algorithm>
#include <vector>

#include "driver/driver_fixture.h"
#include "driver/color_device.h"

namespace {

PLcolor index_colour(int index) {
    int r = 0, g = 0, b = 0;
    EXPECT_EQ(GRindextorgb(index, &r, &g, &b), 1);
    return PL_PALETTERGB(r, g, b);
}

// Sets red and blue twice in turn, so that both pairs are cached (blue is
// current after it).
void cache_red_and_blue() {
    for (int index : {kRed, kBlue, kRed, kBlue})
        ASSERT_EQ(DDcolor(index, 0, 0, 0), 1);
}

// The state every colour setting must leave behind.
void expect_current(const DDw_device *dev, int index, const char *kind, int step) {
    EXPECT_EQ(dev->color_index, index) << kind << " step " << step;
    ASSERT_NE(dev->cache[index], nullptr) << kind << " step " << step;
    EXPECT_EQ(dev->pen, dev->cache[index]->pen) << kind << " step " << step;
    EXPECT_EQ(dev->brush, dev->cache[index]->brush) << kind << " step " << step;
    EXPECT_EQ(PLdc_pen(dev->dc), dev->pen) << kind << " step " << step;
    EXPECT_EQ(PLdc_brush(dev->dc), dev->brush) << kind << " step " << step;
    EXPECT_EQ(PLpen_color(dev->pen), index_colour(index)) << kind << " step " << step;
    EXPECT_EQ(dev->fore, index_colour(index)) << kind << " step " << step;
    EXPECT_EQ(DDw_device_default.last_fore, index_colour(index)) << kind << " step " << step;
}

// Once every index of a sequence has been set, further switches among them
// reuse the very same pens and brushes: nothing is made or let go.
TEST(ColorSwitch, SwitchesAmongCachedColoursReuseTheirPairs) {
    const int sequence[] = {kRed, kBlue, kRed, kGreen, kBlue, kBlue, kGreen, kRed, kBlack, kRed};
    for (const Kind &k : kKinds) {
        Device d(k.device);
        ASSERT_TRUE(d.ok) << k.name;
        for (int index : {kRed, kBlue, kGreen, kBlack, kRed})
            ASSERT_EQ(DDcolor(index, 0, 0, 0), 1);
        DDwPenBrush kept[4];
        const int indexes[4] = {kRed, kBlue, kGreen, kBlack};
        for (int i = 0; i < 4; i++) {
            ASSERT_NE(d.dev->cache[indexes[i]], nullptr) << k.name;
            kept[i] = *d.dev->cache[indexes[i]];
        }
        for (int round = 0; round < 3; round++) {
            int step = 0;
            for (int index : sequence) {
                ASSERT_EQ(DDcolor(index, 0, 0, 0), 1);
                expect_current(d.dev, index, k.name, step++);
            }
        }
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(d.dev->cache[indexes[i]]->pen, kept[i].pen) << k.name << " index " << indexes[i];
            EXPECT_EQ(d.dev->cache[indexes[i]]->brush, kept[i].brush) << k.name << " index " << indexes[i];
        }
    }
}

// Erase and draw in turn, over and over, in two colours, then in a third:
// every rectangle is in its own colour (the fill and the outline).
TEST(ColorSwitch, AlternatingColoursDrawEachRectangleInItsColour) {
    for (const Kind &k : kKinds) {
        Device d(k.device);
        ASSERT_TRUE(d.ok) << k.name;
        GRbackcolor(kWhite);
        GRerase();
        struct Box {
            int index;
            double x, y;
            uint32_t pixel;
        };
        std::vector<Box> boxes;
        const int colours[] = {kRed, kWhite, kBlue, kWhite, kRed, kGreen, kBlue, kGreen, kBlack, kRed};
        const uint32_t pixels[] = {kPixRed, kPixWhite, kPixBlue, kPixWhite, kPixRed,
                                   kPixGreen, kPixBlue, kPixGreen, kPixBlack, kPixRed};
        for (int i = 0; i < 10; i++) {
            double x = (i % 5) * 12, y = (i / 5) * 20;
            // The same place first in the other colour, as an erase would.
            GRcolor(colours[(i + 1) % 10]);
            rect(x, y, x + 9, y + 15);
            GRcolor(colours[i]);
            rect(x, y, x + 9, y + 15);
            boxes.push_back(Box{colours[i], x, y, pixels[i]});
        }
        GRflush();
        PLsurface *s = PLwindow_surface(d.dev->window);
        int h = static_cast<int>(d.dev->dheight);
        for (const Box &b : boxes) {
            for (double dx : {0.0, 4.0, 9.0})
                EXPECT_EQ(PLsurface_pixel(s, static_cast<int>(b.x + dx), h - static_cast<int>(b.y + 7)), b.pixel)
                    << k.name << " box at " << b.x << "," << b.y;
        }
    }
}

// A colour that changed behind a cached index (the table copy of the device
// changed, the cache not emptied): the next switch to that index must make
// a pair in the new colour, not select the stale one.
TEST(ColorSwitch, AChangedIndexColourIsNotTakenFromAStalePair) {
    for (const Kind &k : kKinds) {
        Device d(k.device);
        ASSERT_TRUE(d.ok) << k.name;
        GRbackcolor(kWhite);
        GRerase();
        ASSERT_NO_FATAL_FAILURE(cache_red_and_blue());
        ASSERT_NE(d.dev->cache[kRed], nullptr);
        ASSERT_NE(d.dev->ctab, nullptr);
        PLpen *stale = d.dev->cache[kRed]->pen;
        GRcolor_entry saved = d.dev->ctab->entry[kRed];
        d.dev->ctab->entry[kRed] = GRcolor_entry{0, 255, 0, saved.zero};  // blue, green, red: now green
        ASSERT_EQ(DDcolor(kRed, 0, 0, 0), 1);
        EXPECT_EQ(PLpen_color(d.dev->pen), PL_PALETTERGB(0, 255, 0)) << k.name;
        EXPECT_EQ(PLdc_pen(d.dev->dc), d.dev->pen) << k.name;
        EXPECT_EQ(d.dev->color_index, kRed) << k.name;
        GRResetDriverColors();
        GRcolor(kRed);
        rect(0, 0, 10, 10);
        GRflush();
        int h = static_cast<int>(d.dev->dheight);
        EXPECT_EQ(PLsurface_pixel(PLwindow_surface(d.dev->window), 5, h - 5), kPixGreen) << k.name;
        // Back to blue and to red again: the new pair is the one kept.
        ASSERT_EQ(DDcolor(kBlue, 0, 0, 0), 1);
        ASSERT_EQ(DDcolor(kRed, 0, 0, 0), 1);
        EXPECT_EQ(PLpen_color(d.dev->pen), PL_PALETTERGB(0, 255, 0)) << k.name;
        (void)stale;
        d.dev->ctab->entry[kRed] = saved;
        ASSERT_EQ(DDcolor(kBlue, 0, 0, 0), 1);
        ASSERT_EQ(DDcolor(kRed, 0, 0, 0), 1);
        EXPECT_EQ(PLpen_color(d.dev->pen), PL_PALETTERGB(255, 0, 0)) << k.name;
    }
}

// A new colour table between switches: every index draws in its new colour.
TEST(ColorSwitch, ANewTableBetweenSwitches) {
    for (const Kind &k : kKinds) {
        Device d(k.device);
        ASSERT_TRUE(d.ok) << k.name;
        GRbackcolor(kWhite);
        GRerase();
        ASSERT_NO_FATAL_FAILURE(cache_red_and_blue());
        GRcolor_table *t = nullptr;
        ASSERT_EQ(GRg_color_table(&t), 1);
        GRcolor_table changed = *t;
        changed.entry[kRed] = GRcolor_entry{0, 255, 0, 0};   // red becomes green
        changed.entry[kBlue] = GRcolor_entry{0, 0, 255, 0};  // blue becomes red
        ASSERT_EQ(GRs_color_table(&changed), 1);
        for (int round = 0; round < 2; round++) {
            GRcolor(kRed);
            rect(round * 30, 0, round * 30 + 10, 10);
            GRcolor(kBlue);
            rect(round * 30 + 15, 0, round * 30 + 25, 10);
        }
        GRflush();
        PLsurface *s = PLwindow_surface(d.dev->window);
        int h = static_cast<int>(d.dev->dheight);
        for (int round = 0; round < 2; round++) {
            EXPECT_EQ(PLsurface_pixel(s, round * 30 + 5, h - 5), kPixGreen) << k.name << " round " << round;
            EXPECT_EQ(PLsurface_pixel(s, round * 30 + 20, h - 5), kPixRed) << k.name << " round " << round;
        }
        GRs_color_table(t);
    }
}

// An index beyond the palette wraps as before, also when both pairs are
// cached.
TEST(ColorSwitch, WrappedIndexesSwitchLikeTheirOwn) {
    Device d("X:=64x48+0+0");
    ASSERT_TRUE(d.ok);
    ASSERT_NO_FATAL_FAILURE(cache_red_and_blue());
    int size = d.dev->palette_size;
    ASSERT_GT(size, kRed);
    ASSERT_EQ(DDcolor(kRed + size, 0, 0, 0), 1);
    expect_current(d.dev, kRed, "wrapped", 0);
    ASSERT_EQ(DDcolor(kBlue + 2 * size, 0, 0, 0), 1);
    expect_current(d.dev, kBlue, "wrapped", 1);
    EXPECT_EQ(DDcolor(-kBlue, 0, 0, 0), 0);
    expect_current(d.dev, kBlue, "refused", 2);
}

}  // namespace
