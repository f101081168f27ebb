// A view on the "X" device of a real X server (the Xvfb of the fixture,
// named in the file that $QN_TEST_DISPLAY_FILE points to): its drawport
// draws the drawing's rectangles into the window, and a pointer press sent
// as X input comes back through polling, reaches the event request posted
// on the rectangle under it and picks that rectangle. Without that file
// the tests skip.
#include "location_fixture.h"
#include "evreq_fixture.h"

/* After GoogleTest: Xlib's macros would spoil its names. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include "qn_color.h"
#include "qn_drawport.h"
#include "qn_evreq.h"
#include "qn_poll.h"
#include "qn_tscreen.h"
#include "qn_viewapi.h"
#include "xvfb_display.h"

namespace {

// Default colour table indexes and their pixels.
constexpr int kRed = 7, kBlue = 2;
constexpr uint32_t kPixRed = 0xFF0000, kPixBlue = 0x0000FF;
constexpr int W = 160, H = 120;

class RuntimeX11View : public lptest::LocTest {
protected:
    void SetUp() override
    {
        LocTest::SetUp();
        std::string display = fixture_display();
        if (display.empty())
            GTEST_SKIP() << "no Xvfb from the test fixture";
        PLdisplay_set_headless(0);
        uint32_t start = PLtick_count();
        while (!PLdisplay_open(display.c_str()) && PLtick_count() - start < 3000)
            usleep(20000);
        ASSERT_EQ(PLdisplay_connected(), 1);
        peer_ = XOpenDisplay(display.c_str());
        ASSERT_NE(peer_, nullptr);
        savedHooks_ = ER_hooks;
        ER_hooks.keylistToSyms = ertest::keylist;
        ertest::calls().clear();
        ertest::results().clear();

        std::string device = "X:=" + std::to_string(W) + "x" + std::to_string(H) + "+10+10";
        screen_ = TscOpen(device.c_str(), nullptr);
        ASSERT_NE(screen_, 0u);
        n_ = devnum(screen_);
        ASSERT_GE(n_, 0);
        xw_ = (Window)PLwindow_xid(DDw_device_array[n_]->window);
        ASSERT_NE(xw_, 0u);
        XWindowAttributes at{};
        start = PLtick_count();
        while (PLtick_count() - start < 2000 &&
               !(XGetWindowAttributes(peer_, xw_, &at) && at.map_state == IsViewable)) {
            PLmsg m;
            PLpeek_message(&m, nullptr, 0);
        }
        ASSERT_EQ(at.map_state, IsViewable);
    }
    void TearDown() override
    {
        VUerClearAll(kClient);
        ER_hooks = savedHooks_;
        if (dp_)
            TdpDestroy(dp_);
        if (view_)
            TviDereference(view_);
        if (screen_ && VOscValid(screen_))
            TscClose(screen_);
        LocTest::TearDown();
        if (peer_)
            XCloseDisplay(peer_);
        PLdisplay_close();
    }
    // A drawing of two overlapping filled rectangles shown over the whole
    // window, drawing coordinates one to one with the window's.
    void show()
    {
        VOhandle dr = drawing();
        below_ = coloured(rect(dr, 10, 10, 70, 60), kRed);
        top_ = coloured(rect(dr, 50, 40, 120, 100, "top"), kBlue);
        view_ = TviReference(TviCreateFromDrawing(dr));
        ASSERT_NE(view_, nullptr);
        double window[4] = {0, 0, W, H};
        dp_ = TdpCreate(screen_, view_, nullptr, window);
        ASSERT_NE(dp_, nullptr);
        ASSERT_EQ(TdpDraw(dp_), 1);
        GRflush();
    }
    static VOhandle coloured(VOhandle ob, int index)
    {
        VOattr attr;
        VOuAtInit(&attr);
        attr.foreground = VOcoCreate('i', index);
        VOobAtSet(ob, &attr);
        return ob;
    }
    // The window position (y down) of a drawing point.
    void window_point(double x, double y, int *wx, int *wy)
    {
        double in[2] = {x, y}, out[2];
        ASSERT_EQ(TdpWorldToScreen(dp_, in, out), 1);
        *wx = (int)out[0];
        *wy = H - (int)out[1];
    }
    uint32_t server_pixel(int x, int y)
    {
        XSync(peer_, False);
        XImage *img = XGetImage(peer_, xw_, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!img)
            return 0xDEADBEEF;
        uint32_t v = (uint32_t)XGetPixel(img, 0, 0) & 0xFFFFFF;
        XDestroyImage(img);
        return v;
    }
    uint32_t pixel_at(double x, double y)
    {
        int wx = 0, wy = 0;
        window_point(x, y, &wx, &wy);
        return server_pixel(wx, wy);
    }
    void press(double x, double y, unsigned button)
    {
        int wx = 0, wy = 0;
        window_point(x, y, &wx, &wy);
        XEvent ev{};
        ev.type = ButtonPress;
        ev.xbutton.display = peer_;
        ev.xbutton.window = xw_;
        ev.xbutton.x = wx;
        ev.xbutton.y = wy;
        ev.xbutton.button = button;
        XSendEvent(peer_, xw_, True, ButtonPressMask, &ev);
        XFlush(peer_);
    }
    // Polls for presses until one comes (2 s at most).
    VOhandle poll_press()
    {
        uint32_t start = PLtick_count();
        while (PLtick_count() - start < 2000) {
            if (VOhandle lo = TPoll(3))
                return lo;
            usleep(5000);
        }
        return 0;
    }

    static constexpr VOhandle kClient = 0x5100;
    Display *peer_ = nullptr;
    Window xw_ = 0;
    int n_ = -1;
    VOhandle screen_ = 0;
    VIEW *view_ = nullptr;
    DRAWPORT *dp_ = nullptr;
    VOhandle below_ = 0, top_ = 0;
    ERhooks savedHooks_ = {};
};

TEST_F(RuntimeX11View, DrawportDrawsTheView)
{
    show();
    if (HasFatalFailure())
        return;
    uint32_t background = pixel_at(150, 5);
    EXPECT_NE(background, kPixRed);
    EXPECT_NE(background, kPixBlue);
    EXPECT_EQ(pixel_at(20, 20), kPixRed);
    EXPECT_EQ(pixel_at(100, 80), kPixBlue);
    // the later rectangle covers the earlier one where they overlap
    EXPECT_EQ(pixel_at(60, 50), kPixBlue);
    EXPECT_EQ(pixel_at(5, 110), background);
}

// A press on the rectangles reaches the request posted on the top one and
// picks it; a press elsewhere on the earlier one picks that one and leaves
// the request alone.
TEST_F(RuntimeX11View, PressReachesTheRequestAndPicksTheObject)
{
    show();
    if (HasFatalFailure())
        return;
    VUerRequest *request = VUerObjectEdgeDpPost(kClient, ertest::record, nullptr, 0, top_,
                                                TdpGetXform(dp_, 3), 1, "\x01", 7, dp_, nullptr);
    ASSERT_NE(request, nullptr);

    press(60, 50, Button1);
    VOhandle lo = poll_press();
    ASSERT_NE(lo, 0u);
    EXPECT_EQ(lo, VOscLocationObject(screen_));
    EXPECT_EQ(VOloType(lo), (int32_t)V_BUTTONPRESS);
    EXPECT_EQ(VOloKey(lo), 1);
    EXPECT_EQ(TloGetSelectedDrawport(lo), dp_);
    EXPECT_EQ(TloGetSelectedObject(lo), top_);
    EXPECT_STREQ(TloGetSelectedObjectName(lo), "top");
    EXPECT_NE(VUerHandleLocEvent(lo), VUER_NOT_HANDLED);
    ASSERT_EQ(ertest::calls().size(), 1u);
    EXPECT_EQ(ertest::calls()[0].label, 7);
    EXPECT_EQ(ertest::calls()[0].client, kClient);
    EXPECT_EQ(ertest::calls()[0].location, lo);

    press(20, 20, Button1);
    lo = poll_press();
    ASSERT_NE(lo, 0u);
    EXPECT_EQ(TloGetSelectedObject(lo), below_);
    EXPECT_EQ(TloGetSelectedObjectName(lo), nullptr);
    EXPECT_EQ(VUerHandleLocEvent(lo), VUER_NOT_HANDLED);
    EXPECT_EQ(ertest::calls().size(), 1u);
}

}  // namespace
