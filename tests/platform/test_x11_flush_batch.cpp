/* A window's flush on a real X server (the Xvfb of the tests' fixture,
 * named in the file that $QN_TEST_DISPLAY_FILE points to). From memory
 * shared with the server, all rectangles of one flush go as one put of
 * their bounding box clipped to them, and a waiting flush ends on the
 * completion event of its last put; through the socket each rectangle is
 * its own put. Either way, after every flush the server shows exactly what
 * memory holds: changes at tile and window edges, many small ones,
 * changes made while a put is pending, input that arrives while the flush
 * waits, and a window that vanished on the server. Without the fixture's
 * file the tests skip. */
#include "platform/pl_window.h"

#include <gtest/gtest.h>
/* After GoogleTest: Xlib's macros would spoil its names. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "driver/x11_window_fixture.h"

namespace {

// Not a multiple of the tile size; inside the fixture's 640 x 480 screen.
constexpr int W = 301, H = 203;

class PlatformX11Batch : public ShownX11Window<testing::TestWithParam<bool>> {
protected:
    void SetUp() override { open_window("qn flush batch", W, H, GetParam() ? 1 : 0); }
};

struct Box {
    int l, t, r, b;
};

// Each case is one frame of rectangles between two waiting flushes, drawn
// in each of the three colours in turn; after each flush the server equals
// memory (also the white around the changes, so a rectangle sent too small
// or clipped wrongly shows up).
TEST_P(PlatformX11Batch, EveryFrameArrivesExactly)
{
    EXPECT_EQ(PLwindow_uses_shm(w), GetParam() ? 1 : 0);
    auto dots = [](int step, int size) {
        std::vector<Box> v;
        for (int y = 1; y + size < H; y += step)
            for (int x = (y * 7) % step; x + size < W; x += step)
                v.push_back({x, y, x + size, y + size});
        return v;
    };
    auto scattered = [](int n, unsigned seed) {
        std::mt19937 rnd(seed);
        std::uniform_int_distribution<int> x(0, W - 1), y(0, H - 1), s(1, 6);
        std::vector<Box> v;
        for (int k = 0; k < n; k++) {
            int l = x(rnd), t = y(rnd);
            v.push_back({l, t, l + s(rnd), t + s(rnd)});
        }
        return v;
    };
    struct Case {
        const char *what;
        std::vector<Box> boxes;
    } const cases[] = {
        {"one rectangle", {{20, 20, 40, 30}}},
        {"the pixels on both sides of tile edges", {{7, 7, 9, 9}, {15, 0, 17, 2}, {0, 15, 2, 17}, {63, 63, 65, 65}}},
        {"the window's corners and edges",
         {{0, 0, 1, 1}, {W - 1, 0, W, 1}, {0, H - 1, 1, H}, {W - 1, H - 1, W, H}, {W - 1, 50, W, 90}, {60, H - 1, 90, H}}},
        {"rectangles reaching out of the window", {{-5, -5, 10, 10}, {W - 3, H - 4, W + 20, H + 20}, {-10, 100, W + 10, 102}}},
        {"overlapping and nested rectangles", {{30, 30, 90, 90}, {50, 50, 70, 70}, {80, 20, 120, 60}, {85, 25, 86, 26}}},
        {"two changes a short gap apart on one row", {{10, 120, 14, 124}, {60, 120, 64, 124}}},
        {"a change in the unchanged gap of a band, next frame", {{30, 120, 40, 124}}},
        {"a staircase across tile rows", {{0, 0, 9, 9}, {9, 9, 18, 18}, {18, 18, 27, 27}, {27, 27, 36, 36}}},
        {"many small changes all over the window", dots(9, 2)},
        {"isolated one-pixel changes", dots(17, 1)},
        {"random small changes", scattered(700, 5)},
        {"the whole window", {{0, 0, W, H}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        expect_frame_arrives(c.boxes);
    }
}

// A flush that does not wait (a peek at the queue) leaves its puts pending;
// drawing then changes what they read, partly inside and partly outside
// what they send, and the next waiting flush makes the server equal memory.
// A waiting flush with nothing new after it, and one right after a waiting
// one, both return with the server equal too.
TEST_P(PlatformX11Batch, AChangeDuringAPendingPutArrives)
{
    for (int frame = 0; frame < 10; frame++) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        int x = 10 + 25 * frame;
        fill(x, 10, x + 20, 60, frame % 2);
        fill(x + 5, 150, x + 9, 154, frame % 2);
        PLmsg m;
        PLpeek_message(&m, nullptr, 0);  // puts without waiting
        fill(x + 10, 30, x + 30, 80, (frame + 1) % 2);
        fill(x + 6, 151, x + 7, 152, 2);
        if (frame % 3 == 0) {
            PLpeek_message(&m, nullptr, 0);  // and once more, still without waiting
            fill(x, 100, x + 3, 103, 0);
        }
        PLflush();
        std::string where;
        EXPECT_EQ(differences(&where), 0) << "first at " << where;
    }
    PLmsg m;
    PLpeek_message(&m, nullptr, 0);
    PLflush();
    PLflush();
    EXPECT_EQ(differences(), 0);
}

// A frame that draws over much of the window sends what it drew so far
// before its flush; what it draws after, over those pixels too, still
// arrives, and after the flush the server equals memory. Each frame paints
// the window in bands three times over, each time in other colours, and
// then a few small changes inside what went before.
TEST_P(PlatformX11Batch, AFrameThatDrawsMuchArrivesWhole)
{
    for (int frame = 0; frame < 6; frame++) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        for (int pass = 0; pass < 3; pass++)
            for (int band = 0; band * 20 < H; band++)
                fill(0, band * 20, W, band * 20 + 20, (frame + band + pass) % 3);
        for (int k = 0; k < 5; k++)
            fill(10 + 50 * k, 10 + 30 * k, 30 + 50 * k, 25 + 30 * k, (frame + k) % 3);
        PLflush();
        std::string where;
        EXPECT_EQ(differences(&where), 0) << "first at " << where;
    }
}

// From shared memory, such a frame's first pixels reach the server before
// the flush: the server shows the window painted over while the drawing
// is still going on.
TEST_P(PlatformX11Batch, MuchDrawingGoesBeforeTheFlush)
{
    if (!GetParam())
        GTEST_SKIP() << "through the socket everything waits for the flush";
    for (int pass = 0; pass < 8; pass++)
        fill(0, 0, W, H, 1);
    fill(0, 0, 4, 4, 0);
    // Read the server's pixel in the middle until the put has been read.
    uint32_t shown = 0, start = PLtick_count();
    while (PLtick_count() - start < 2000) {
        XImage *img = XGetImage(peer, (Window)PLwindow_xid(w), W / 2, H / 2, 1, 1, AllPlanes, ZPixmap);
        ASSERT_NE(img, nullptr);
        shown = (uint32_t)XGetPixel(img, 0, 0) & 0xFFFFFF;
        XDestroyImage(img);
        if (shown == 0x0000FF)
            break;
        usleep(10000);
    }
    EXPECT_EQ(shown, 0x0000FFu) << "the server shows blue before the flush";
    PLflush();
    EXPECT_EQ(differences(), 0);
}

// Input that reaches the connection while a flush waits for its completion
// is kept: it still becomes messages afterwards, in order.
TEST_P(PlatformX11Batch, InputArrivingDuringTheWaitIsKept)
{
    Window xw = (Window)PLwindow_xid(w);
    const int keys = 5;
    for (int k = 0; k < keys; k++) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.display = peer;
        ev.xclient.window = xw;
        ev.xclient.message_type = XInternAtom(peer, "WM_PROTOCOLS", False);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = (long)XInternAtom(peer, "WM_DELETE_WINDOW", False);
        XSendEvent(peer, xw, False, NoEventMask, &ev);
        XSync(peer, False);
        fill(5 + 30 * k, 5, 25 + 30 * k, 25, k % 2);
        PLflush();
    }
    EXPECT_EQ(differences(), 0);
    int closes = 0;
    uint32_t start = PLtick_count();
    while (closes < keys && PLtick_count() - start < 2000) {
        PLmsg m;
        if (!PLwait_message(&m, 50))
            continue;
        if (m.message == PL_WM_CLOSE && m.window == w)
            closes++;
        else if (m.message == PL_WM_PAINT)
            PLwindow_validate(m.window, nullptr);
    }
    EXPECT_EQ(closes, keys) << "every close request sent during the flushes became a message";
}

// A window adopted from another client whose X window then goes away: its
// puts fail on the server, and a waiting flush still returns (it does not
// wait for a completion that never comes); the display keeps working.
TEST_P(PlatformX11Batch, AFlushAfterTheAdoptedWindowVanishedReturns)
{
    Window other = XCreateSimpleWindow(peer, DefaultRootWindow(peer), 0, 0, 120, 90, 0, 0, 0xFFFFFF);
    XMapWindow(peer, other);
    XSync(peer, False);
    PLwindow *adopted = PLwindow_adopt_x((unsigned long)other, nullptr, 0);
    ASSERT_NE(adopted, nullptr);
    EXPECT_EQ(PLwindow_uses_shm(adopted), GetParam() ? 1 : 0);
    PLrect r{10, 10, 50, 40};
    PLdc_fill_rect(PLwindow_dc(adopted), &r, brush[0]);
    PLflush();
    XDestroyWindow(peer, other);
    XSync(peer, False);
    for (int k = 0; k < 3; k++) {
        PLrect a{5 + 10 * k, 5, 15 + 10 * k, 15}, b{70, 50 + 10 * k, 80, 55 + 10 * k};
        PLdc_fill_rect(PLwindow_dc(adopted), &a, brush[1]);
        PLdc_fill_rect(PLwindow_dc(adopted), &b, brush[k % 2]);
        PLflush();
    }
    PLwindow_destroy(adopted);
    // The library's own window still gets what it draws.
    fill(40, 40, 80, 80, 1);
    PLflush();
    EXPECT_EQ(differences(), 0);
}

INSTANTIATE_TEST_SUITE_P(PlatformX11Flush, PlatformX11Batch, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool> &i) {
                             return std::string(i.param ? "Shm" : "Socket");
                         });

}  // namespace
