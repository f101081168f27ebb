/* A window shown on an X server keeps its framebuffer's changes as up to
 * four coarse parts, for the flush's fallback and for the check a move on
 * the server makes for pending drawing under its source. Most drawn
 * rectangles wait to be joined into the parts until these are read: the
 * parts read must be exactly those that joining every rectangle at once
 * gives, frame after frame, and a move whose source lies under drawing
 * that is still waiting must send that drawing first. Runs on the Xvfb of
 * the tests' fixture (named in the file $QN_TEST_DISPLAY_FILE points to);
 * without it the tests skip. */
#include "platform/pl_internal.h"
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

constexpr int W = 400, H = 300;

class DriverX11Parts : public ShownX11Window<testing::Test> {
protected:
    void SetUp() override { open_window("qn parts", W, H, -1); }
};

// n rectangles spread over the window in a fixed pseudo-random pattern.
std::vector<PLrect> scattered(int n, unsigned seed)
{
    std::vector<PLrect> out;
    unsigned v = seed * 2654435761u + 1;
    for (int i = 0; i < n; i++) {
        v = v * 1103515245u + 12345u;
        int x = (int)((v >> 8) % (W - 30)), y = (int)((v >> 16) % (H - 30));
        int sw = 1 + (int)((v >> 4) % 29), sh = 1 + (int)((v >> 20) % 29);
        out.push_back(PLrect{x, y, x + sw, y + sh});
    }
    return out;
}

// The parts read after a frame equal those of a surface that joined the
// same rectangles at once, for frames of few and of many rectangles, one
// after the other (nothing of an earlier frame may linger after a flush),
// and drawing after the parts were read joins in as well.
TEST_F(DriverX11Parts, PartsReadAreThoseOfJoiningEachRectangleAtOnce)
{
    PLsurface *s = PLwindow_surface(w);
    const int counts[] = {1, 2, 4, 5, 9, 40, 3, 300, 0, 17};
    unsigned seed = 1;
    for (int n : counts) {
        SCOPED_TRACE(std::to_string(n) + " rectangles");
        for (int half = 0; half < 2; half++) {
            SCOPED_TRACE(half ? "after a read" : "before a read");
            std::vector<PLrect> rects = scattered(n, seed++);
            PLsurface *ref = PLsurface_create(W, H, 32);
            ASSERT_NE(ref, nullptr);
            if (half) {
                // Continue from what the first half left.
                for (int i = 0; i < s->nparts; i++)
                    ref->parts[i] = s->parts[i];
                ref->nparts = s->nparts;
            }
            for (size_t i = 0; i < rects.size(); i++) {
                fill(rects[i], (int)(i % 2));
                pl_surface_join_part(ref, &rects[i]);
            }
            ASSERT_NO_FATAL_FAILURE(expect_parts_as(ref));
            PLsurface_delete(ref);
        }
        PLflush();
        EXPECT_EQ(s->nparts, 0);
        std::string where;
        EXPECT_EQ(differences(&where), 0) << "first at " << where;
    }
    // Right after a flush, far-apart drawing is two parts without a read.
    fill(PLrect{2, 2, 10, 10}, 0);
    fill(PLrect{300, 200, 320, 220}, 1);
    EXPECT_EQ(s->nparts, 2);
    PLflush();
}

// A move whose source lies under drawing that still waits to be joined
// (drawn after many other rectangles of the frame): that drawing reaches
// the server before the server copies, whether the source is covered by
// the last rectangle, an earlier one, or none.
TEST_F(DriverX11Parts, AMoveSendsWaitingDrawingUnderItsSourceFirst)
{
    PLdc *dc = PLwindow_dc(w);
    struct Case {
        const char *what;
        int before, after;  // scattered rectangles drawn before and after the source's
    } const cases[] = {
        {"source drawn last", 30, 0},
        {"source drawn among others", 12, 12},
        {"source drawn first", 0, 25},
        {"source among few", 1, 1},
    };
    unsigned seed = 7;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (int colour = 0; colour < 2; colour++) {
            fill(PLrect{0, 0, W, H}, 2);
            PLflush();
            ASSERT_EQ(differences(), 0);
            for (const PLrect &r : scattered(c.before, seed++))
                if (r.left >= 100)  // keep the source and its destination clear
                    fill(r, 1);
            fill(PLrect{10, 10, 40, 30}, colour);
            for (const PLrect &r : scattered(c.after, seed++))
                if (r.left >= 100)
                    fill(r, 1 - colour);
            ASSERT_EQ(PLdc_bitblt(dc, 10, 60, 40, 30, dc, 5, 5, PL_ROP_SRCCOPY), 1);
            PLflush();
            std::string where;
            EXPECT_EQ(differences(&where), 0) << "colour " << colour << ", first at " << where;
            EXPECT_EQ(PLsurface_pixel(PLwindow_surface(w), 20, 70) & 0xFFFFFF, colour ? 0x0000FFu : 0xFF0000u);
        }
    }
}

// Drawing waits across a change of size: the new framebuffer starts with
// no parts and no waiting rectangles of the old one.
TEST_F(DriverX11Parts, AResizeLeavesNothingOfTheOldFramebufferWaiting)
{
    for (const PLrect &r : scattered(50, 3))
        fill(r, 0);
    ASSERT_EQ(PLwindow_move(w, 5, 5, W - 50, H - 40, 0), 1);
    PLsurface *s = PLwindow_surface(w);
    pl_window_parts(w);
    EXPECT_EQ(s->nparts, 0);
    PLsurface *ref = PLsurface_create(W, H, 32);
    ASSERT_NE(ref, nullptr);
    std::vector<PLrect> rects = scattered(20, 4);
    for (PLrect r : rects) {
        r.right = std::min(r.right, W - 50);
        r.bottom = std::min(r.bottom, H - 40);
        if (r.right <= r.left || r.bottom <= r.top)
            continue;
        fill(r, 1);
        pl_surface_join_part(ref, &r);
    }
    ASSERT_NO_FATAL_FAILURE(expect_parts_as(ref));
    PLsurface_delete(ref);
    ASSERT_EQ(PLwindow_move(w, 5, 5, W, H, 0), 1);
}

}  // namespace
