// The context of a window the caller handed over is fetched for each
// operation: the acquire puts the device's pen, brush, palette and clip into
// it, and the release gives the window back the stock objects and no clip,
// however often the pair runs and whatever changed in between.
#include "driver/driver_fixture.h"

namespace {

struct Round {
    int color;              // the drawing colour set before the pair
    GRpoint c1, c2;         // the viewport set before the pair
};

TEST(AdoptedWindowContext, EachReleaseRestoresStockObjectsAndNoClip) {
    PLdisplay_set_headless(1);
    PLwindowdesc wd{};
    wd.width = 80;
    wd.height = 60;
    PLwindow *w = PLwindow_create(&wd);
    ASSERT_NE(w, nullptr);
    int n = -1;
    ASSERT_EQ(GRopen_set("X", &n, V_WINDOW_HANDLE, reinterpret_cast<intptr_t>(w), 0), 1);
    GRselect(n);
    DDw_device *dev = DDw_device_array[n];
    ASSERT_EQ(dev->adopted, 1);
    PLdc *win = PLwindow_dc(w);
    ASSERT_NE(win, nullptr);

    const Round rounds[] = {
        {1, {0, 0}, {79, 59}},
        {2, {10, 5}, {40, 30}},
        {2, {10, 5}, {40, 30}},  // nothing changed since the last pair
        {3, {0, 0}, {20, 20}},
        {1, {0, 0}, {79, 59}},
    };
    for (const Round &r : rounds) {
        SCOPED_TRACE(r.color);
        GRcolor(r.color);
        GRviewport(&r.c1, &r.c2);
        for (int rep = 0; rep < 2; rep++) {
            ASSERT_EQ(dev->has_clip, 1);
            PLdc *dc = DDwAcquireDC(dev);
            ASSERT_EQ(dc, win);
            if (dev->pen != nullptr) {
                EXPECT_EQ(PLdc_pen(dc), dev->pen);
            }
            if (dev->brush != nullptr) {
                EXPECT_EQ(PLdc_brush(dc), dev->brush);
            }
            if (dev->selected != nullptr) {
                EXPECT_EQ(PLdc_palette(dc), dev->selected);
            }
            PLrect got{};
            EXPECT_EQ(PLdc_clip(dc, &got), dev->has_clip);
            if (dev->has_clip) {
                EXPECT_EQ(got.left, dev->clip.left);
                EXPECT_EQ(got.top, dev->clip.top);
                EXPECT_EQ(got.right, dev->clip.right);
                EXPECT_EQ(got.bottom, dev->clip.bottom);
            }
            DDwReleaseDC(dev, dc);
            EXPECT_EQ(PLdc_pen(win), PLstock_pen(PL_BLACK_PEN));
            EXPECT_EQ(PLdc_brush(win), PLstock_brush(PL_WHITE_BRUSH));
            EXPECT_EQ(PLdc_palette(win), PLstock_palette());
            EXPECT_EQ(PLdc_clip(win, nullptr), 0);
            EXPECT_EQ(dev->dc, nullptr);
        }
    }
    GRclose(n);
    PLwindow_destroy(w);
}

}  // namespace
