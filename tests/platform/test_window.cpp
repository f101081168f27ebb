/* Headless windows and the message queue: posting, peeking with a filter,
 * waiting, dispatch, paints from invalidation, resizing, destruction. */
#include "platform/pl_window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One call that reached `record_proc`, kept with its raw arguments so a test can check both which
// messages arrived and how their parameters were packed.
struct Seen {
    PLwindow *w;
    uint32_t msg;
    uintptr_t wp;
    intptr_t lp;
};
// Shared by all tests here. `SetUp` empties it, so index 0 is the first call made within the
// running test.
std::vector<Seen> seen;

// Paint goes on to the default handling because that validates the update rectangle; otherwise the
// same paint would stay pending. Every other message returns 7, a value a test can recognise when
// it comes back through `PLdispatch_message`.
intptr_t record_proc(PLwindow *w, uint32_t msg, uintptr_t wp, intptr_t lp)
{
    seen.push_back(Seen{w, msg, wp, lp});
    return msg == PL_WM_PAINT ? PLdefault_proc(w, msg, wp, lp) : 7;
}

class PlatformWindow : public testing::Test {
protected:
    void SetUp() override
    {
        PLdisplay_close();
        PLdisplay_set_headless(1);
        seen.clear();
        PLmsg m;
        // Drains messages left in the queue. It stops at a paint because taking one does not
        // validate its window: the same paint would be reported again and the loop would not end.
        while (PLpeek_message(&m, nullptr, 1) && m.message != PL_WM_PAINT) {
        }
    }
    // The window starts hidden, so no paint is due until a test shows it.
    PLwindow *make(int w = 40, int h = 30)
    {
        PLwindowdesc d{};
        d.x = 100;
        d.y = 50;
        d.width = w;
        d.height = h;
        d.title = "Quarnel";
        d.proc = record_proc;
        d.background = PL_RGB(255, 255, 255);
        return PLwindow_create(&d);
    }
};

TEST_F(PlatformWindow, CreateMoveTitleDestroy)
{
    PLwindow *w = make();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(PLwindow_xid(w), 0u);
    int cw, ch;
    PLwindow_client_size(w, &cw, &ch);
    EXPECT_EQ(cw, 40);
    EXPECT_EQ(ch, 30);
    EXPECT_STREQ(PLwindow_title(w), "Quarnel");
    PLwindow_set_title(w, "other");
    EXPECT_STREQ(PLwindow_title(w), "other");
    PLrect r;
    PLwindow_rect(w, &r);
    // The rectangle is in screen coordinates: bottom is 50 + 30 = 80. The point (110, 60) below
    // therefore maps to (110 - 100, 60 - 50) = (10, 10).
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.bottom, 80);
    int sx = 110, sy = 60;
    PLwindow_screen_to_client(w, &sx, &sy);
    EXPECT_EQ(sx, 10);
    EXPECT_EQ(sy, 10);

    /* Resizing keeps the pixels and tells the procedure at once. */
    PLdc *dc = PLwindow_dc(w);
    // Pixel (5, 5) lies inside both the old 40x30 and the new 60x20 area, so it must survive.
    // Column 59 exists only after the resize and must show the background.
    PLdc_set_pixel(dc, 5, 5, PL_RGB(1, 2, 3));
    EXPECT_EQ(PLwindow_move(w, 0, 0, 60, 20, 0), 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].msg, (uint32_t)PL_WM_SIZE);
    // Width sits in the low 16 bits and height above them: 60 + 20 * 65536 = 1310780.
    EXPECT_EQ(seen[0].lp, (intptr_t)(60 | (20 << 16)));
    EXPECT_EQ(PLdc_get_pixel(PLwindow_dc(w), 5, 5), PL_RGB(1, 2, 3));
    EXPECT_EQ(PLdc_get_pixel(PLwindow_dc(w), 59, 0), PL_RGB(255, 255, 255));
    EXPECT_EQ(PLsurface_pixel(PLwindow_surface(w), 59, 19), 0xFFFFFFu);

    // Left in the queue on purpose, so that destroying the window has something to discard.
    PLpost_message(w, PL_WM_USER + 30, 0, 0);
    EXPECT_EQ(PLwindow_destroy(w), 1);
    EXPECT_EQ(PLwindow_valid(w), 0);
    EXPECT_EQ(PLwindow_destroy(w), 0);
    PLmsg m;
    EXPECT_EQ(PLpeek_message(&m, nullptr, 1), 0);  /* its messages went with it */
}

TEST_F(PlatformWindow, QueueOrderFilterAndDispatch)
{
    PLwindow *a = make(), *b = make();
    PLpost_message(a, PL_WM_USER + 30, 1, 2);
    PLpost_message(b, PL_WM_USER + 31, 3, 4);
    PLpost_message(a, PL_WM_CLOSE, 0, 0);
    PLmsg m;
    // The filter passes over the earlier message for `a`, and the 0 leaves the one found in the
    // queue, so it turns up again below in its posted order.
    ASSERT_EQ(PLpeek_message(&m, b, 0), 1);
    EXPECT_EQ(m.message, (uint32_t)PL_WM_USER + 31);
    ASSERT_EQ(PLpeek_message(&m, nullptr, 1), 1);
    EXPECT_EQ(m.window, a);
    EXPECT_EQ(m.message, (uint32_t)PL_WM_USER + 30);
    EXPECT_EQ(m.wparam, 1u);
    EXPECT_EQ(m.lparam, 2);
    EXPECT_EQ(PLdispatch_message(&m), 7);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].msg, (uint32_t)PL_WM_USER + 30);
    ASSERT_EQ(PLwait_message(&m, 0), 1);
    EXPECT_EQ(m.message, (uint32_t)PL_WM_USER + 31);
    ASSERT_EQ(PLwait_message(&m, -1), 1);
    EXPECT_EQ(m.message, (uint32_t)PL_WM_CLOSE);
    /* Headless and empty: waiting returns at once, even without a limit. */
    EXPECT_EQ(PLwait_message(&m, -1), 0);
    PLwindow_destroy(a);
    PLwindow_destroy(b);
}

TEST_F(PlatformWindow, PaintComesFromTheUpdateRectangleOfAShownWindow)
{
    PLwindow *w = make();
    PLmsg m;
    EXPECT_EQ(PLpeek_message(&m, nullptr, 1), 0);  /* hidden: no paint */
    PLwindow_show(w, 1);
    PLpost_message(w, PL_WM_USER + 1, 0, 0);
    ASSERT_EQ(PLpeek_message(&m, nullptr, 1), 1);
    EXPECT_EQ(m.message, (uint32_t)PL_WM_USER + 1);  /* posted messages first */
    ASSERT_EQ(PLpeek_message(&m, nullptr, 1), 1);
    EXPECT_EQ(m.message, (uint32_t)PL_WM_PAINT);
    // Taking the paint message has not cleared the rectangle, which still covers the whole 40x30
    // client area.
    PLrect r;
    ASSERT_EQ(PLwindow_update_rect(w, &r), 1);
    EXPECT_EQ(r.right, 40);
    EXPECT_EQ(r.bottom, 30);
    /* Dispatching lets the default handling validate it: no more paints. */
    PLdispatch_message(&m);
    EXPECT_EQ(PLwindow_update_rect(w, &r), 0);
    EXPECT_EQ(PLpeek_message(&m, nullptr, 1), 0);
    PLrect part{5, 6, 10, 12};
    PLwindow_invalidate(w, &part, 0);
    PLrect more{20, 1, 25, 8};
    PLwindow_invalidate(w, &more, 0);
    // Pending areas merge into one bounding box: left min(5, 20), top min(6, 1), right max(10,
    // 25), bottom max(12, 8). It also covers pixels that neither part touched.
    ASSERT_EQ(PLwindow_update_rect(w, &r), 1);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 1);
    EXPECT_EQ(r.right, 25);
    EXPECT_EQ(r.bottom, 12);
    PLwindow_validate(w, nullptr);
    EXPECT_EQ(PLpeek_message(&m, nullptr, 0), 0);
    PLwindow_destroy(w);
}

TEST_F(PlatformWindow, DisplaySizeAndClock)
{
    int w, h;
    PLdisplay_size(&w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 1024);
    EXPECT_EQ(PLdisplay_connected(), 0);
    uint32_t t0 = PLtick_count();
    // Equal values pass, since both calls may fall within one tick.
    EXPECT_GE(PLtick_count(), t0);
    EXPECT_EQ(PLwindow_adopt_x(12345, nullptr, 0), nullptr);  /* no display */
}

} // namespace
