/* The rectangles a shown window puts aside to join into its parts later
 * live in a store that grows as a frame draws more of them and that is
 * joined into the parts when it holds its most (32,768 rectangles). Frames
 * of counts around each size the store takes, and past its most, read the
 * parts that joining every rectangle at once gives, and the flush still
 * shows exactly what memory holds; a small frame after a large one leaves
 * nothing of the large one waiting. Runs on the Xvfb of the tests' fixture
 * (named in the file $QN_TEST_DISPLAY_FILE points to); without it the tests
 * skip. */
#include "platform/pl_internal.h"
#include "platform/pl_window.h"

#include <gtest/gtest.h>
/* After GoogleTest: Xlib's macros would spoil its names. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

#include "x11_window_fixture.h"

namespace {

constexpr int W = 320, H = 200;

class DriverX11PartsStore : public ShownX11Window<testing::Test> {
protected:
    void SetUp() override { open_window("qn parts store", W, H, -1); }
};

// n small rectangles over the window in a fixed pseudo-random pattern.
std::vector<PLrect> spread(int n, unsigned seed)
{
    std::vector<PLrect> out;
    out.reserve((size_t)n);
    unsigned v = seed * 2654435761u + 7;
    for (int i = 0; i < n; i++) {
        v = v * 1103515245u + 12345u;
        int x = (int)((v >> 8) % (W - 12)), y = (int)((v >> 16) % (H - 12));
        int sw = 1 + (int)((v >> 4) % 11), sh = 1 + (int)((v >> 20) % 11);
        out.push_back(PLrect{x, y, x + sw, y + sh});
    }
    return out;
}

TEST_F(DriverX11PartsStore, PartsEqualJoiningAtOnceWhateverTheStoreHolds)
{
    PLsurface *s = PLwindow_surface(w);
    // The first four rectangles after a clear are joined at once; the store
    // starts at 64 and doubles up to 32,768.
    const int counts[] = {67, 68, 69, 4 + 128, 4 + 129, 4 + 32768 - 1, 4 + 32768, 4 + 32768 + 1, 70000, 5, 1};
    unsigned seed = 11;
    for (int n : counts) {
        SCOPED_TRACE(std::to_string(n) + " rectangles");
        std::vector<PLrect> rects = spread(n, seed++);
        PLsurface *ref = PLsurface_create(W, H, 32);
        ASSERT_NE(ref, nullptr);
        for (size_t i = 0; i < rects.size(); i++) {
            fill(rects[i], (int)(i % 3));
            pl_surface_join_part(ref, &rects[i]);
        }
        ASSERT_NO_FATAL_FAILURE(expect_parts_as(ref));
        PLsurface_delete(ref);
        PLflush();
        EXPECT_EQ(s->nparts, 0);
        // A read right after the flush finds nothing left of this frame.
        pl_window_parts(w);
        EXPECT_EQ(s->nparts, 0);
        std::string where;
        EXPECT_EQ(differences(&where), 0) << "first at " << where;
    }
}

}  // namespace
