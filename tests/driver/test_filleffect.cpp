// Fill effects on a headless window: the two-colour patterns and banded
// gradients anchored to the effect rectangle, composed with what is on the
// window in copy and XOR draw mode.
#include <vector>

#include "driver/driver_fixture.h"

namespace {

class FillEffect : public OnWindow {
protected:
    // 120 x 60: room for a 100 x 50 effect area.
    const char *device_name() const override { return "X:=120x60+0+0"; }
    int set(int style, int fore, int back, const double *rect, int bands) {
        DDwFillEffect e{fore, back, rect, static_cast<uint16_t>(bands)};
        return static_cast<int>(DDfilleffect(style, reinterpret_cast<intptr_t>(&e), 0, 0));
    }
    void fill(double x1, double y1, double x2, double y2) {
        GRpoint a{x1, y1}, b{x2, y2};
        GRf_rectangle(&a, &b);
        GRflush();
    }
};

TEST_F(FillEffect, UnknownStylesSwitchTheEffectOff) {
    const double rect[4] = {0, 0, 100, 50};
    for (int style : {38, 100, 127, 0, -3}) {
        ASSERT_EQ(set(3, kRed, kBlue, rect, 0), 1);
        ASSERT_NE(dev_->fe_bitmap, nullptr);
        EXPECT_EQ(set(style, kRed, kBlue, rect, 4), 1);
        EXPECT_EQ(dev_->fe_bitmap, nullptr) << style;
        EXPECT_EQ(dev_->fe_brush, nullptr) << style;
        EXPECT_EQ(dev_->fe_bands, 0) << style;
        EXPECT_EQ(dev_->fe_fore, 0xFFFFFFFFu);
        EXPECT_EQ(dev_->fe_rect[2], dev_->dwidth);
    }
    EXPECT_EQ(GRfilleffect(0, nullptr), 1);
}

TEST_F(FillEffect, BandCountsAreClampedAndZeroBandsSetNoEffect) {
    const double rect[4] = {0, 0, 100, 50};
    struct Case {
        int bands, kept;
        bool bitmap;
    };
    const Case cases[] = {{0, 0, false}, {65535, 8192, true}, {1, 2, true}, {2, 2, true}, {10000, 8192, true}};
    for (const Case &c : cases) {
        ASSERT_EQ(set(101, kRed, kBlue, rect, c.bands), 1);
        EXPECT_EQ(dev_->fe_bands, c.kept) << c.bands;
        EXPECT_EQ(dev_->fe_bitmap != nullptr, c.bitmap) << c.bands;
        EXPECT_EQ(dev_->fe_brush != nullptr, c.bitmap) << c.bands;
    }
}

TEST_F(FillEffect, TwoBandGradientSplitsAtRow25) {
    const double rect[4] = {0, 0, 100, 50};
    ASSERT_EQ(set(101, kRed, kBlue, rect, 2), 1);
    fill(0, 0, 100, 50);
    // Window rows 10 .. 59 are the gradient's rows 0 .. 49.
    for (int x : {0, 50, 99}) {
        EXPECT_EQ(at(x, 60 - 10), kPixRed) << x;
        EXPECT_EQ(at(x, 60 - 34), kPixRed) << x;  // row 24
        EXPECT_EQ(at(x, 60 - 35), kPixBlue) << x; // row 25
        EXPECT_EQ(at(x, 60 - 59), kPixBlue) << x;
    }
    EXPECT_EQ(at(50, 60 - 5), kPixWhite);  // above the area
    EXPECT_EQ(at(110, 30), kPixWhite);     // right of the shape
}

TEST_F(FillEffect, AShapeInsideTheAreaShowsItsPartOfTheGradient) {
    const double rect[4] = {0, 0, 100, 50};
    ASSERT_EQ(set(101, kRed, kBlue, rect, 2), 1);
    fill(10, 10, 30, 40);
    EXPECT_EQ(at(20, 60 - 20), kPixRed);   // gradient row 10
    EXPECT_EQ(at(20, 60 - 45), kPixBlue);  // gradient row 35
    EXPECT_EQ(at(5, 60 - 45), kPixWhite);  // left of the shape, inside the area
    EXPECT_EQ(at(40, 60 - 20), kPixWhite);
    // A filled circle gets the colours of the rows it covers.
    GRpoint c{70, 25};
    GRf_circle(&c, 10);
    GRflush();
    EXPECT_EQ(at(70, 30), kPixRed);   // row 60 - 30 - 10 = 20
    EXPECT_EQ(at(70, 18), kPixBlue);  // row 32
    EXPECT_EQ(at(58, 25), kPixWhite); // outside the circle
}

TEST_F(FillEffect, EvenStylesUseAnEvenBandCount) {
    const int rect[4] = {0, 0, 40, 40};
    const uint32_t fore = PL_PALETTERGB(255, 0, 0), back = PL_PALETTERGB(0, 0, 255);
    PLsurface *five = DDwGradientBitmap(nullptr, rect, 110, fore, back, 5);
    PLsurface *four = DDwGradientBitmap(nullptr, rect, 110, fore, back, 4);
    ASSERT_NE(five, nullptr);
    ASSERT_NE(four, nullptr);
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 40; x++)
            ASSERT_EQ(PLsurface_pixel(five, x, y), PLsurface_pixel(four, x, y)) << x << "," << y;
    // Reversed: band 0 (top-left) has the back colour, the last band the fore.
    EXPECT_EQ(PLsurface_pixel(four, 0, 0), 0x0000FFu);
    EXPECT_EQ(PLsurface_pixel(four, 39, 39), 0xFF0000u);
    EXPECT_EQ(PLsurface_pixel(four, 15, 15), 0x5500AAu);  // band 1: two thirds of the way to blue
    EXPECT_EQ(PLsurface_pixel(four, 25, 25), 0xAA0055u);  // band 2
    PLsurface_delete(five);
    PLsurface_delete(four);
}

TEST_F(FillEffect, GradientStylesCoverTheirBitmap) {
    const int rect[4] = {0, 0, 33, 21};
    const uint32_t fore = PL_PALETTERGB(255, 0, 0), back = PL_PALETTERGB(0, 0, 255);
    for (int style = 101; style <= 126; style++) {
        PLsurface *g = DDwGradientBitmap(nullptr, rect, style, fore, back, 3);
        ASSERT_NE(g, nullptr) << style;
        EXPECT_EQ(g->width, 33);
        EXPECT_EQ(g->height, 21);
        // The first band drawn fills the corner of styles that start there.
        uint32_t first = PLsurface_pixel(g, 0, 0);
        if (style == 101 || style == 105 || style == 117) {
            EXPECT_EQ(first, 0xFF0000u) << style;
        } else if (style == 102 || style == 106) {
            EXPECT_EQ(first, 0x0000FFu) << style;
        }
        PLsurface_delete(g);
    }
    EXPECT_EQ(DDwGradientBitmap(nullptr, rect, 100, fore, back, 3), nullptr);
    EXPECT_EQ(DDwGradientBitmap(nullptr, rect, 101, fore, back, 1), nullptr);
}

TEST_F(FillEffect, PatternsTakeBothColoursAnchoredToTheRectangle) {
    const double rect[4] = {0, 0, 100, 50};  // window rows 10 .. 59, columns 0 .. 99
    // pat3: rows alternately set (fore) and clear (back).
    ASSERT_EQ(set(3, kRed, kBlue, rect, 0), 1);
    EXPECT_EQ(dev_->fe_brush, nullptr);
    fill(0, 0, 100, 50);
    EXPECT_EQ(at(5, 60 - 10), kPixRed);
    EXPECT_EQ(at(5, 60 - 11), kPixBlue);
    EXPECT_EQ(at(5, 60 - 12), kPixRed);
    // pat9 (0x11 bytes): columns 3, 7, 11 ... of the area set.  Two shapes
    // with the same effect rectangle continue one pattern.
    clear(kWhite);
    ASSERT_EQ(set(9, kGreen, kWhite, rect, 0), 1);
    fill(2, 10, 20, 30);
    fill(41, 10, 60, 30);
    for (int x = 2; x <= 60; x++) {
        if (x > 20 && x < 41)
            continue;
        EXPECT_EQ(at(x, 20), x % 4 == 3 ? kPixGreen : kPixWhite) << x;
    }
}

TEST_F(FillEffect, AMissingColourLeavesWhatWasThere) {
    const double rect[4] = {0, 0, 100, 50};
    clear(kRed);
    ASSERT_EQ(set(3, -1, kBlue, rect, 0), 1);
    fill(0, 0, 100, 50);
    EXPECT_EQ(at(5, 60 - 10), kPixRed);   // fore bit: none, unchanged
    EXPECT_EQ(at(5, 60 - 11), kPixBlue);  // back bit
    EXPECT_EQ(at(5, 60 - 12), kPixRed);
    ASSERT_EQ(set(3, kGreen, -1, rect, 0), 1);
    fill(0, 0, 100, 50);
    EXPECT_EQ(at(5, 60 - 10), kPixGreen);
    EXPECT_EQ(at(5, 60 - 11), kPixBlue);
    // No colour at all paints nothing.
    clear(kWhite);
    ASSERT_EQ(set(3, -1, -1, rect, 0), 1);
    fill(0, 0, 100, 50);
    EXPECT_EQ(count(kPixWhite), 120 * 60);
}

TEST_F(FillEffect, XorModeTwiceLeavesTheWindowAsItWas) {
    const double rect[4] = {0, 0, 100, 50};
    GRcolor(kGreen);
    fill(30, 5, 90, 25);  // something to combine with (no effect yet)
    PLsurface *s = PLwindow_surface(dev_->window);
    std::vector<uint32_t> before(s->pixels, s->pixels + s->stride * s->height);
    ASSERT_EQ(GRset(V_DRAW_MODE, 1, 0), 1);
    for (int style : {3, 101, 125}) {
        ASSERT_EQ(set(style, kRed, kBlue, rect, 4), 1);
        fill(10, 10, 60, 40);
        EXPECT_NE(std::vector<uint32_t>(s->pixels, s->pixels + s->stride * s->height), before) << style;
        fill(10, 10, 60, 40);
        EXPECT_EQ(std::vector<uint32_t>(s->pixels, s->pixels + s->stride * s->height), before) << style;
    }
}

TEST_F(FillEffect, ADegenerateRectangleGoesThroughTheGradient) {
    const double rect[4] = {0, 0, 100, 50};
    GRcolor(kGreen);
    ASSERT_EQ(set(101, kRed, kBlue, rect, 2), 1);
    fill(10, 10, 10, 45);
    EXPECT_EQ(at(10, 60 - 20), kPixRed);
    EXPECT_EQ(at(10, 60 - 45), kPixBlue);
    EXPECT_EQ(count(kPixGreen), 0);
}

TEST_F(FillEffect, SizesThatCannotBeMadeLeaveNoEffect) {
    const double huge[4] = {-1e300, -1e300, 1e300, 1e300};
    const double inverted[4] = {50, 40, 10, 10};
    const double empty[4] = {10, 10, 10, 10};
    for (const double *r : {huge, inverted, empty}) {
        ASSERT_EQ(set(101, kRed, kBlue, r, 4), 1);
        EXPECT_EQ(dev_->fe_bitmap, nullptr);
        EXPECT_EQ(dev_->fe_bands, 0);
        EXPECT_EQ(dev_->fe_rect[2], 0.0);
    }
    // A pattern whose area is empty fills the shape with the plain brush.
    GRcolor(kGreen);
    ASSERT_EQ(set(3, kRed, kBlue, empty, 0), 1);
    fill(5, 5, 15, 15);
    EXPECT_EQ(at(10, 10), kPixGreen);
    // A request without a rectangle is anchored to the client area.
    ASSERT_EQ(set(101, kRed, kBlue, nullptr, 2), 1);
    ASSERT_NE(dev_->fe_bitmap, nullptr);
    EXPECT_EQ(dev_->fe_rect[2], 120.0);
}

TEST_F(FillEffect, PatternTableRowsHaveTheirSizes) {
    for (int style = 1; style <= 37; style++) {
        PLsurface *p = DDwPatternBitmap(style);
        ASSERT_NE(p, nullptr) << style;
        EXPECT_EQ(p->width, DDw_patterns[style - 1].width);
        EXPECT_EQ(p->height, DDw_patterns[style - 1].height);
        PLsurface_delete(p);
    }
    EXPECT_EQ(DDwPatternBitmap(0), nullptr);
    EXPECT_EQ(DDwPatternBitmap(38), nullptr);
    // hexagons: 30 x 18, first row 0x1001 0000: bits 3 and 15 set.
    PLsurface *hex = DDwPatternBitmap(34);
    EXPECT_EQ(PLsurface_bit(hex, 3, 0), 1);
    EXPECT_EQ(PLsurface_bit(hex, 15, 0), 1);
    EXPECT_EQ(PLsurface_bit(hex, 4, 0), 0);
    PLsurface_delete(hex);
}

}  // namespace
