/* The flush of a window on a real X server (the Xvfb of the fixture, named
 * in the file that $QN_TEST_DISPLAY_FILE points to) sends only what was
 * drawn since the last one: after frames of changes scattered over the
 * window (small boxes far apart, lines, a box across tile edges, a change
 * at the last pixel), every pixel the server shows equals the framebuffer
 * in memory, through shared memory and through the socket alike. Without
 * that file the tests skip. */
#include "driver/driver_fixture.h"

/* After GoogleTest: Xlib's macros would spoil its names. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <random>
#include <unistd.h>

#include "xvfb_display.h"

namespace {

constexpr int W = 203, H = 151;  // not a multiple of the tile size

class DriverX11Flush : public testing::TestWithParam<bool> {
protected:
    Display *peer = nullptr;
    int n = -1;
    DDw_device *dev = nullptr;
    Window xw = 0;

    void SetUp() override
    {
        std::string display = fixture_display();
        if (display.empty())
            GTEST_SKIP() << "no Xvfb from the test fixture";
        PLdisplay_set_headless(0);
        uint32_t start = PLtick_count();
        while (!PLdisplay_open(display.c_str()) && PLtick_count() - start < 3000)
            usleep(20000);
        ASSERT_EQ(PLdisplay_connected(), 1);
        PLdisplay_use_shm(GetParam() ? 1 : 0);
        peer = XOpenDisplay(display.c_str());
        ASSERT_NE(peer, nullptr);
        std::string name = "X:=" + std::to_string(W) + "x" + std::to_string(H) + "+5+5";
        ASSERT_EQ(GRopen(name.c_str(), &n), 1);
        ASSERT_EQ(GRselect(n), 1);
        dev = DDw_device_array[n];
        xw = (Window)PLwindow_xid(dev->window);
        ASSERT_NE(xw, 0u);
        XWindowAttributes at{};
        start = PLtick_count();
        while (PLtick_count() - start < 2000 &&
               !(XGetWindowAttributes(peer, xw, &at) && at.map_state == IsViewable)) {
            PLmsg m;
            PLpeek_message(&m, nullptr, 0);
        }
        ASSERT_EQ(at.map_state, IsViewable);
    }
    void TearDown() override
    {
        if (n >= 0)
            GRclose(n);
        if (peer)
            XCloseDisplay(peer);
        PLdisplay_use_shm(1);
        PLdisplay_close();
    }
    // Pixels of the window on the server that differ from memory.
    int differences()
    {
        XSync(peer, False);
        XImage *img = XGetImage(peer, xw, 0, 0, W, H, AllPlanes, ZPixmap);
        if (!img)
            return -1;
        const PLsurface *s = PLwindow_surface(dev->window);
        int diff = 0;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                if (((uint32_t)XGetPixel(img, x, y) & 0xFFFFFF) !=
                    (s->pixels[(size_t)y * s->stride + x] & 0xFFFFFF))
                    diff++;
        XDestroyImage(img);
        return diff;
    }
};

TEST_P(DriverX11Flush, ServerPixelsEqualMemoryAfterScatteredChanges)
{
    EXPECT_EQ(PLwindow_uses_shm(dev->window), GetParam() ? 1 : 0)
        << "Xvfb offers the shared-memory extension";
    GRcolor(kWhite);
    GRpoint a0{0, 0}, a1{W, H};
    GRf_rectangle(&a0, &a1);
    GRflush();
    ASSERT_EQ(differences(), 0);
    std::mt19937 rnd(7);
    auto coord = [&](int max) { return (double)std::uniform_int_distribution<int>(0, max - 1)(rnd); };
    for (int frame = 0; frame < 12; frame++) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        // Small boxes far apart, each in its own colour.
        for (int k = 0; k < 6; k++) {
            GRcolor(k % 2 ? kRed : kBlue);
            GRpoint p{coord(W - 4), coord(H - 4)};
            GRpoint q{p.x + 1 + coord(3), p.y + 1 + coord(3)};
            GRf_rectangle(&p, &q);
        }
        GRcolor(frame % 2 ? kWhite : kRed);
        GRpoint l1{coord(W), coord(H)}, l2{coord(W), coord(H)};
        GRmove_and_vector(&l1, &l2);
        // Across tile edges, and the corner pixels.
        GRpoint e1{7, 7}, e2{17, 9};
        GRf_rectangle(&e1, &e2);
        GRpoint c1{W - 1, H - 1}, c2{W - 1, H - 1};
        GRf_rectangle(&c1, &c2);
        GRflush();
        EXPECT_EQ(differences(), 0);
    }
}

// A flush that sends the changes without waiting for the server (a peek at
// the queue) followed by drawing and a waiting flush: nothing is lost.
TEST_P(DriverX11Flush, ChangesAfterANonWaitingFlushArriveToo)
{
    GRcolor(kWhite);
    GRpoint a0{0, 0}, a1{W, H};
    GRf_rectangle(&a0, &a1);
    GRflush();
    for (int k = 0; k < 5; k++) {
        GRcolor(k % 2 ? kRed : kBlue);
        GRpoint p{10.0 + 30 * k, 10}, q{20.0 + 30 * k, 20};
        GRf_rectangle(&p, &q);
        PLmsg m;
        PLpeek_message(&m, nullptr, 0);  // flushes without a sync
        GRpoint r{15.0 + 30 * k, 15}, s{25.0 + 30 * k, 30};
        GRf_rectangle(&r, &s);
    }
    GRflush();
    EXPECT_EQ(differences(), 0);
}

INSTANTIATE_TEST_SUITE_P(DriverX11Shm, DriverX11Flush, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool> &i) {
                             return std::string(i.param ? "Shm" : "Socket");
                         });

}  // namespace
