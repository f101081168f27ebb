/* Rasters on a real X server (the Xvfb of the fixture, named in the file
 * that $QN_TEST_DISPLAY_FILE points to): a screen area read into a raster
 * and drawn elsewhere shows on the server as it was drawn.  Without that
 * file the test skips. */
#include "driver/driver_fixture.h"

/* After GoogleTest: Xlib's macros would spoil its names. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <vector>

#include "xvfb_display.h"

namespace {

class DriverX11Raster : public testing::Test {
protected:
    Display *peer = nullptr;
    int n = -1;
    DDw_device *dev = nullptr;
    Window xw = 0;

    void open(const char *name) {
        std::string display = fixture_display();
        if (display.empty())
            GTEST_SKIP() << "no Xvfb from the test fixture";
        PLdisplay_set_headless(0);
        uint32_t start = PLtick_count();
        while (!PLdisplay_open(display.c_str()) && PLtick_count() - start < 3000)
            usleep(20000);
        ASSERT_EQ(PLdisplay_connected(), 1);
        peer = XOpenDisplay(display.c_str());
        ASSERT_NE(peer, nullptr);
        ASSERT_EQ(GRopen(name, &n), 1);
        ASSERT_EQ(GRselect(n), 1);
        dev = DDw_device_array[n];
        xw = (Window)PLwindow_xid(dev->window);
        ASSERT_NE(xw, 0u);
        XWindowAttributes at{};
        start = PLtick_count();
        while (PLtick_count() - start < 2000 && !(XGetWindowAttributes(peer, xw, &at) && at.map_state == IsViewable)) {
            PLmsg m;
            PLpeek_message(&m, nullptr, 0);
        }
    }
    void TearDown() override {
        if (n >= 0)
            GRclose(n);
        if (peer)
            XCloseDisplay(peer);
        PLdisplay_close();
    }
    // The server's pixels of a w x h area at window (x, y).
    std::vector<uint32_t> server_area(int x, int y, int w, int h) {
        XSync(peer, False);
        std::vector<uint32_t> out;
        XImage *img = XGetImage(peer, xw, x, y, w, h, AllPlanes, ZPixmap);
        if (!img)
            return out;
        for (int j = 0; j < h; j++)
            for (int i = 0; i < w; i++)
                out.push_back((uint32_t)XGetPixel(img, i, j) & 0xFFFFFF);
        XDestroyImage(img);
        return out;
    }
};

TEST_F(DriverX11Raster, ARasterReadBackEqualsWhatWasDrawn) {
    open("X:=96x64+5+5");
    if (IsSkipped() || HasFatalFailure())
        return;
    GRbackcolor(kWhite);
    GRerase();
    GRcolor(kRed);
    GRpoint a{4, 4}, b{20, 14};
    GRf_rectangle(&a, &b);
    GRcolor(kBlue);
    GRpoint p1{2, 2}, p2{28, 26};
    GRmove_and_vector(&p1, &p2);
    GRcolor(kGreen);
    GRpoint c{14, 20};
    GRf_circle(&c, 5);
    GRflush();
    // The area x 0 .. 29, y 1 .. 30 (lower-left corner (0, 0)), window rows
    // 64 - 30 .. 64 - 1.
    intptr_t r = 0;
    GRpoint corner{0, 0};
    ASSERT_EQ(GRrasget(&corner, 30, 30, &r), 1);
    GRpoint dest{50, 20};
    ASSERT_EQ(GRrasdraw(r, &dest), 1);
    GRflush();
    std::vector<uint32_t> drawn = server_area(0, 64 - 30, 30, 30);
    std::vector<uint32_t> copy = server_area(50, 64 - 50, 30, 30);
    ASSERT_EQ(drawn.size(), 900u);
    EXPECT_EQ(copy, drawn);
    int red = 0;
    for (uint32_t v : drawn)
        red += v == kPixRed;
    EXPECT_GT(red, 100);
    // Its pixels read back by index are the colours drawn.
    GRpoint inRed{16, 6}, inWhite{28, 2};
    EXPECT_EQ(GRrasgpix(r, &inRed), kRed);
    EXPECT_EQ(GRrasgpix(r, &inWhite), kWhite);
    GRrasfree(r);
}

}  // namespace
