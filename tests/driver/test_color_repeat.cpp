// Setting the drawing colour that is already current, on every kind of
// context the driver draws into: it must leave the pens, brushes and pixels
// exactly as a first setting would, and must not keep a colour that has
// changed behind the same index (a new colour table, another device).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "driver/driver_fixture.h"
#include "driver/color_device.h"
#include "driver/print_folder.h"

namespace {

TEST(ColorRepeat, TheCurrentColourAgainKeepsPensBrushesAndSelection) {
    for (const Kind &k : kKinds) {
        Device d(k.device);
        ASSERT_TRUE(d.ok) << k.name;
        ASSERT_EQ(DDcolor(kRed, 0, 0, 0), 1);
        ASSERT_EQ(DDcolor(kBlue, 0, 0, 0), 1);
        ASSERT_EQ(DDcolor(kRed, 0, 0, 0), 1);
        PLpen *pen = d.dev->pen;
        PLbrush *brush = d.dev->brush;
        DDwPenBrush *blue = d.dev->cache[kBlue];
        ASSERT_EQ(DDcolor(kRed, 0, 0, 0), 1);
        ASSERT_EQ(DDcolor(kRed + 256, 0, 0, 0), 1);  // the same index, wrapped
        EXPECT_EQ(d.dev->pen, pen) << k.name;
        EXPECT_EQ(d.dev->brush, brush) << k.name;
        EXPECT_EQ(d.dev->color_index, kRed) << k.name;
        EXPECT_EQ(d.dev->cache[kRed]->pen, pen) << k.name;
        EXPECT_EQ(d.dev->cache[kBlue], blue) << k.name;
        EXPECT_EQ(PLdc_pen(d.dev->dc), pen) << k.name;
        EXPECT_EQ(PLdc_brush(d.dev->dc), brush) << k.name;
        EXPECT_EQ(PLpen_color(pen), PL_PALETTERGB(255, 0, 0)) << k.name;
        EXPECT_EQ(DDw_device_default.last_fore, PL_PALETTERGB(255, 0, 0)) << k.name;
    }
}

// The current index set again and again straight after its first setting,
// when no cache slot holds its pair yet: the slot of the index, the device
// and the context must end up naming one live pair in the index's colour,
// and switching away and back must still draw in it (the device closes
// without deleting a pen or brush twice).
TEST(ColorRepeat, TheFirstSettingRepeatedKeepsOnePair) {
    for (const Kind &k : kKinds) {
        for (int repeats = 1; repeats <= 3; repeats++) {
            Device d(k.device);
            ASSERT_TRUE(d.ok) << k.name;
            GRbackcolor(kWhite);
            GRerase();
            ASSERT_EQ(DDcolor(kRed, 0, 0, 0), 1);
            for (int i = 0; i < repeats; i++)
                ASSERT_EQ(DDcolor(kRed, 0, 0, 0), 1);
            ASSERT_NE(d.dev->cache[kRed], nullptr) << k.name << repeats;
            EXPECT_EQ(d.dev->cache[kRed]->pen, d.dev->pen) << k.name << repeats;
            EXPECT_EQ(d.dev->cache[kRed]->brush, d.dev->brush) << k.name << repeats;
            EXPECT_EQ(PLdc_pen(d.dev->dc), d.dev->pen) << k.name << repeats;
            EXPECT_EQ(PLdc_brush(d.dev->dc), d.dev->brush) << k.name << repeats;
            EXPECT_EQ(PLpen_color(d.dev->pen), PL_PALETTERGB(255, 0, 0)) << k.name << repeats;
            ASSERT_EQ(DDcolor(kGreen, 0, 0, 0), 1);
            ASSERT_EQ(DDcolor(kRed, 0, 0, 0), 1);
            GRResetDriverColors();
            rect(0, 0, 10, 10);
            GRflush();
            int h = static_cast<int>(d.dev->dheight);
            EXPECT_EQ(PLsurface_pixel(PLwindow_surface(d.dev->window), 5, h - 5), kPixRed) << k.name << repeats;
            EXPECT_EQ(PLpen_color(PLdc_pen(d.dev->dc)), PL_PALETTERGB(255, 0, 0)) << k.name << repeats;
        }
    }
}

// The same pictures drawn once with every colour sent to the driver (the
// front end forgets what it sent, so each repeat reaches the driver) and
// once as usual: the pixels must be the same.
TEST(ColorRepeat, RepeatedSettingsDrawTheSamePixels) {
    for (const Kind &k : kKinds) {
        std::vector<uint32_t> picture[2];
        for (int forced = 0; forced < 2; forced++) {
            Device d(k.device);
            ASSERT_TRUE(d.ok) << k.name;
            GRbackcolor(kWhite);
            GRerase();
            const int colours[] = {kRed, kRed, kGreen, kGreen, kGreen, kBlue, kRed, kRed};
            for (int i = 0; i < 8; i++) {
                if (forced)
                    GRResetDriverColors();
                GRcolor(colours[i]);
                rect(i * 6, i * 4, i * 6 + 12, i * 4 + 20);
                if (forced) {
                    GRResetDriverColors();
                    GRcolor(colours[i]);
                }
                GRpoint a{0.0 + i * 7, 47}, b{63.0 - i * 3, 0};
                GRmove(&a);
                GRline(&b, 1, 1);
            }
            GRflush();
            picture[forced] = pixels(d.dev);
        }
        EXPECT_TRUE(picture[0] == picture[1]) << k.name;
        EXPECT_GT(std::count(picture[0].begin(), picture[0].end(), kPixGreen), 0) << k.name;
    }
}

// A new colour table changes what an index stands for: the next setting of
// the same index must draw in the new colour.
TEST(ColorRepeat, ANewColourTableChangesTheCurrentIndexColour) {
    for (const Kind &k : kKinds) {
        Device d(k.device);
        ASSERT_TRUE(d.ok) << k.name;
        GRcolor(kRed);
        rect(0, 0, 10, 10);
        GRcolor_table *t = nullptr;
        ASSERT_EQ(GRg_color_table(&t), 1);
        GRcolor_table changed = *t;
        changed.entry[kRed] = GRcolor_entry{255, 0, 0, 0};  // blue, green, red: now blue
        ASSERT_EQ(GRs_color_table(&changed), 1);
        GRcolor(kRed);
        rect(20, 0, 30, 10);
        // The same index sent again straight to the driver, after the table.
        ASSERT_EQ(DDs_color_table(reinterpret_cast<intptr_t>(&changed), 0, 0, 0), 1);
        ASSERT_EQ(DDcolor(kRed, 0, 0, 0), 1);
        GRResetDriverColors();
        rect(40, 0, 50, 10);
        GRflush();
        PLsurface *s = PLwindow_surface(d.dev->window);
        int h = static_cast<int>(d.dev->dheight);
        EXPECT_EQ(PLsurface_pixel(s, 5, h - 5), kPixRed) << k.name;
        EXPECT_EQ(PLsurface_pixel(s, 25, h - 5), kPixBlue) << k.name;
        EXPECT_EQ(PLsurface_pixel(s, 45, h - 5), kPixBlue) << k.name;
        EXPECT_EQ(PLpen_color(PLdc_pen(d.dev->dc)), PL_PALETTERGB(0, 0, 255)) << k.name;
    }
}

// A colour set on one device, then the same index on another whose table
// gives it another colour, then back: each device draws in its own colour.
TEST(ColorRepeat, TheSameIndexOnTwoDevices) {
    Device a("X:=64x48+0+0");
    Device b("X0:=64x48+70+0");
    ASSERT_TRUE(a.ok);
    ASSERT_TRUE(b.ok);
    ASSERT_NE(a.dev, b.dev);
    ASSERT_NE(a.dev->window, b.dev->window);
    for (const Device *d : {&a, &b}) {
        d->select();
        GRbackcolor(kWhite);
        GRerase();
    }
    b.select();
    GRcolor_table *t = nullptr;
    ASSERT_EQ(GRg_color_table(&t), 1);
    GRcolor_table changed = *t;
    changed.entry[kRed] = GRcolor_entry{0, 255, 0, 0};  // green on b
    ASSERT_EQ(GRs_color_table(&changed), 1);
    for (int round = 0; round < 2; round++) {
        double x = round * 20;
        a.select();
        GRcolor(kRed);
        rect(x, 0, x + 10, 10);
        b.select();
        GRcolor(kRed);
        rect(x, 0, x + 10, 10);
    }
    a.select();
    GRcolor(kBlue);
    rect(40, 0, 50, 10);
    GRflush();
    b.select();
    GRflush();
    for (double x : {5, 25}) {
        EXPECT_EQ(PLsurface_pixel(PLwindow_surface(a.dev->window), x, 43), kPixRed) << x;
        EXPECT_EQ(PLsurface_pixel(PLwindow_surface(b.dev->window), x, 43), kPixGreen) << x;
    }
    EXPECT_EQ(PLsurface_pixel(PLwindow_surface(a.dev->window), 45, 43), kPixBlue);
    EXPECT_EQ(PLsurface_pixel(PLwindow_surface(b.dev->window), 45, 43), kPixWhite);
}

// In the exclusive-or mode a repeated colour still draws: the same
// rectangle drawn twice with the colour sent again in between leaves the
// window as it was.
TEST(ColorRepeat, ExclusiveOrTwiceWithTheColourSentAgain) {
    for (const Kind &k : kKinds) {
        Device d(k.device);
        ASSERT_TRUE(d.ok) << k.name;
        GRbackcolor(kWhite);
        GRerase();
        GRcolor(kRed);
        rect(0, 0, 30, 47);
        GRflush();
        std::vector<uint32_t> before = pixels(d.dev);
        ASSERT_EQ(GRset(V_DRAW_MODE, (intptr_t)1, (intptr_t)0), 1);
        GRcolor(kGreen);
        rect(10, 10, 50, 30);
        GRflush();
        EXPECT_FALSE(pixels(d.dev) == before) << k.name;
        GRResetDriverColors();
        GRcolor(kGreen);
        rect(10, 10, 50, 30);
        GRflush();
        EXPECT_TRUE(pixels(d.dev) == before) << k.name;
        ASSERT_EQ(GRset(V_DRAW_MODE, (intptr_t)2, (intptr_t)0), 1);
    }
}

// A printer context takes the colour again at every setting of the current
// one too: the page's pen and brush stay the current pair, and the window's
// context gets the colour back after the page.
TEST(ColorRepeat, ThePrinterContextKeepsTheCurrentPair) {
    PrintFolder print;
    ASSERT_TRUE(print.open("qncolor", 60, 480, 660));
    {
        Device d("X:=639x479+0+0");
        ASSERT_TRUE(d.ok);
        ASSERT_EQ(DDcolor(kRed, 0, 0, 0), 1);
        PLdc *window = d.dev->dc;
        ASSERT_EQ(GRprint_start(0), 1);
        ASSERT_EQ(d.dev->printing, 1);
        ASSERT_NE(d.dev->dc, window);
        for (int index : {kBlue, kBlue, kGreen, kGreen, kBlue}) {
            ASSERT_EQ(DDcolor(index, 0, 0, 0), 1);
            ASSERT_EQ(DDcolor(index, 0, 0, 0), 1);
            EXPECT_EQ(PLdc_pen(d.dev->dc), d.dev->pen) << index;
            EXPECT_EQ(PLdc_brush(d.dev->dc), d.dev->brush) << index;
            int r = 0, g = 0, b = 0;
            ASSERT_EQ(GRindextorgb(index, &r, &g, &b), 1);
            EXPECT_EQ(PLpen_color(d.dev->pen), PL_PALETTERGB(r, g, b)) << index;
        }
        ASSERT_EQ(GRprint_end(), 1);
        EXPECT_EQ(d.dev->dc, window);
        GRResetDriverColors();
        GRcolor(kRed);
        rect(0, 0, 10, 10);
        GRflush();
        EXPECT_EQ(PLsurface_pixel(PLwindow_surface(d.dev->window), 5, 474), kPixRed);
    }
    print.restore();
    for (int job = 1; job < 1000; job++)
        std::remove((print.folder + "/print_doc-" + std::to_string(job) + "-1.png").c_str());
    rmdir(print.folder.c_str());
}

// Bad indexes are still refused when the current one is set again.
TEST(ColorRepeat, BadIndexesAreRefused) {
    Device d("X:=64x48+0+0");
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(DDcolor(kRed, 0, 0, 0), 1);
    ASSERT_EQ(DDcolor(kRed, 0, 0, 0), 1);
    EXPECT_EQ(DDcolor(-1, 0, 0, 0), 0);
    EXPECT_EQ(DDcolor(-kRed, 0, 0, 0), 0);
    EXPECT_EQ(d.dev->color_index, kRed);
    EXPECT_EQ(PLpen_color(PLdc_pen(d.dev->dc)), PL_PALETTERGB(255, 0, 0));
}

}  // namespace
