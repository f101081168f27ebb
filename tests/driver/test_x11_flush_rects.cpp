/* How a window's flush chooses what to put on a real X server (the Xvfb of
 * the tests' fixture, named in the file that $QN_TEST_DISPLAY_FILE points
 * to): changes at tile edges, at the window's edges, changes close enough
 * to be sent as one band and far-apart ones all arrive, through shared
 * memory and through the socket alike.  While the framebuffer lives in
 * memory shared with the server, resizing the window, turning sharing off
 * and on, and a move made on the server after a flush that did not wait
 * all keep every pixel the server shows equal to memory.  Without the
 * fixture's file the tests skip. */
#include "platform/pl_window.h"

#include <gtest/gtest.h>
/* After GoogleTest: Xlib's macros would spoil its names. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "x11_window_fixture.h"

namespace {

// Not a multiple of the tile size, a row of tiles takes two words, and the
// window (also when grown below) stays inside the fixture's 640 x 480 screen,
// where the server can read all of it back.
constexpr int W = 613, H = 77;

class WindowFlushRects : public ShownX11Window<testing::TestWithParam<bool>> {
protected:
    void SetUp() override { open_window("qn flush", W, H, GetParam() ? 1 : 0); }
};

// Each case is one frame of rectangles drawn between two flushes; after the
// flush the server shows exactly what memory holds (the white around the
// changes included, so a band that is too wide or too short shows up).
TEST_P(WindowFlushRects, EveryFrameOfChangesArrivesExactly)
{
    EXPECT_EQ(PLwindow_uses_shm(w), GetParam() ? 1 : 0);
    struct Box {
        int l, t, r, b;
    };
    struct Case {
        const char *what;
        std::vector<Box> boxes;
    } const cases[] = {
        {"one pixel each side of a tile edge", {{7, 7, 9, 9}}},
        {"the last pixel of a tile", {{15, 23, 16, 24}}},
        {"the first pixel of a tile", {{16, 24, 17, 25}}},
        {"the window's corners", {{0, 0, 1, 1}, {W - 1, 0, W, 1}, {0, H - 1, 1, H}, {W - 1, H - 1, W, H}}},
        {"a column at the right edge", {{W - 2, 3, W, H - 3}}},
        {"a row at the bottom edge", {{2, H - 1, W - 2, H}}},
        {"two changes a short gap apart on one row", {{10, 10, 14, 14}, {40, 10, 44, 14}}},
        {"two changes a long gap apart on one row", {{10, 30, 14, 34}, {280, 30, 284, 34}}},
        {"across the first boundary of tile words", {{500, 12, 525, 16}}},
        {"the tiles of the second word to the window's edge", {{512, 20, W, 22}}},
        {"from the start of the first word into the second", {{0, 44, 600, 47}}},
        {"changes a short gap apart across a word boundary", {{490, 60, 500, 62}, {530, 60, 540, 66}}},
        {"a band over rows of different reach", {{3, 40, 20, 44}, {30, 42, 60, 58}, {90, 50, 95, 60}}},
        {"a staircase of boxes", {{0, 0, 9, 9}, {9, 9, 18, 18}, {18, 18, 27, 27}, {27, 27, 36, 36}}},
        {"many small boxes across the window",
         [] {
             std::vector<Box> v;
             for (int y = 1; y < H - 4; y += 11)
                 for (int x = (y / 11) % 5; x < W - 4; x += 13)
                     v.push_back({x, y, x + 3, y + 2});
             return v;
         }()},
        {"the whole window", {{0, 0, W, H}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        expect_frame_arrives(c.boxes);
    }
}

// A flush that does not wait (a peek at the queue), drawing over what it
// sent, then a waiting flush; and a waiting flush with nothing new after a
// waiting one: the server ends equal to memory.
TEST_P(WindowFlushRects, FlushesWithAndWithoutWaitingLoseNothing)
{
    for (int k = 0; k < 6; k++) {
        fill(10 + 40 * k, 10, 30 + 40 * k, 30, k % 2);
        PLmsg m;
        PLpeek_message(&m, nullptr, 0);
        fill(20 + 40 * k, 20, 40 + 40 * k, 50, (k + 1) % 2);
    }
    PLflush();
    PLflush();
    EXPECT_EQ(differences(), 0);
    fill(0, 60, 5, 65, 0);
    PLflush();
    EXPECT_EQ(differences(), 0);
}

// A move made on the server right after a flush that did not wait: the
// server must have read what the flush put before it copies, and drawing
// after the move must not reach the moved pixels.
TEST_P(WindowFlushRects, AMoveAfterAFlushThatDidNotWaitCopiesWhatMemoryHeld)
{
    PLdc *dc = PLwindow_dc(w);
    for (int frame = 0; frame < 8; frame++) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        fill(4, 4, 60, 40, frame % 2);
        fill(20, 10, 30, 20, (frame + 1) % 2);
        PLmsg m;
        PLpeek_message(&m, nullptr, 0);  // puts without waiting
        ASSERT_EQ(PLdc_bitblt(dc, 100 + frame * 3, 8, 56, 36, dc, 4, 4, PL_ROP_SRCCOPY), 1);
        fill(4, 4, 60, 40, 2);  // over the source, right after the move
        PLflush();
        std::string where;
        EXPECT_EQ(differences(&where), 0) << "first at " << where;
    }
}

// Resizing keeps what fits and shows the rest in the background colour;
// with sharing, the framebuffer moves to a new shared image of the new size
// and back. Turning sharing off and on keeps the pixels too.
TEST_P(WindowFlushRects, ResizingAndSwitchingSharingKeepThePixels)
{
    fill(5, 5, 50, 30, 0);
    fill(W - 30, H - 20, W, H, 1);
    PLflush();
    ASSERT_EQ(differences(), 0);
    struct Size {
        int width, height;
    } const sizes[] = {{W + 12, H + 9}, {W - 101, H - 30}, {W, H}};
    for (const Size &sz : sizes) {
        SCOPED_TRACE(std::to_string(sz.width) + "x" + std::to_string(sz.height));
        ASSERT_EQ(PLwindow_move(w, 5, 5, sz.width, sz.height, 0), 1);
        EXPECT_EQ(PLwindow_uses_shm(w), GetParam() ? 1 : 0);
        EXPECT_EQ(PLsurface_pixel(PLwindow_surface(w), 6, 6) & 0xFFFFFF, 0xFF0000u) << "kept from before";
        // The server learns the new size from its own event, and the
        // window's events of the earlier sizes may still be on their way to
        // the library: wait until both have the new size (a loaded machine
        // may take seconds), as the server's pixels can be read only at the
        // size it has.
        uint32_t start = PLtick_count();
        XWindowAttributes at{};
        int cw = 0, ch = 0;
        auto settled = [&] {
            PLwindow_client_size(w, &cw, &ch);
            return XGetWindowAttributes(peer, (Window)PLwindow_xid(w), &at) && at.width == sz.width &&
                   at.height == sz.height && cw == sz.width && ch == sz.height;
        };
        while (PLtick_count() - start < 10000 && !settled()) {
            PLmsg m;
            PLpeek_message(&m, nullptr, 0);
        }
        ASSERT_TRUE(settled()) << "the server shows the window at " << at.width << "x" << at.height
                               << ", the library at " << cw << "x" << ch;
        PLwindow_invalidate(w, nullptr, 0);
        fill(0, 0, sz.width, sz.height, 2);
        fill(sz.width - 7, sz.height - 5, sz.width, sz.height, 0);
        fill(2, 2, 12, 12, 0);
        PLflush();
        std::string where;
        EXPECT_EQ(differences(&where), 0) << "first at " << where;
    }
    PLdisplay_use_shm(0);
    EXPECT_EQ(PLwindow_uses_shm(w), 0);
    EXPECT_EQ(PLsurface_pixel(PLwindow_surface(w), 3, 3) & 0xFFFFFF, 0xFF0000u) << "kept when sharing ends";
    fill(30, 30, 40, 40, 1);
    PLflush();
    EXPECT_EQ(differences(), 0);
    PLdisplay_use_shm(GetParam() ? 1 : 0);
    EXPECT_EQ(PLsurface_pixel(PLwindow_surface(w), 35, 35) & 0xFFFFFF, 0x0000FFu) << "kept when sharing starts";
    fill(50, 30, 60, 40, 0);
    PLflush();
    EXPECT_EQ(differences(), 0);
}

INSTANTIATE_TEST_SUITE_P(DriverX11Rects, WindowFlushRects, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool> &i) {
                             return std::string(i.param ? "Shm" : "Socket");
                         });

}  // namespace
