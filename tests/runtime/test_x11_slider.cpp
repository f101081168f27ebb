// A slider in a view on the "X" device of a real X server (the Xvfb of the
// fixture, named in the file that $QN_TEST_DISPLAY_FILE points to): button
// press, motion and release sent as X input from a second connection come
// back through polling, drag the slider and write its variable, and a
// rectangle whose colour follows the same variable changes its pixels when
// the view draws its next iteration. Without that file the tests skip.
#include "location_fixture.h"

/* After GoogleTest: Xlib's macros would spoil its names. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include "qn_color.h"
#include "qn_drawport.h"
#include "qn_dynamic.h"
#include "qn_evreq.h"
#include "qn_input.h"
#include "qn_poll.h"
#include "qn_slider.h"
#include "qn_technique.h"
#include "qn_threshold.h"
#include "qn_tscreen.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"
#include "qn_viewapi.h"
#include "xvfb_display.h"
#include "qnkit/input/input_internal.h"

namespace {

constexpr int kRed = 7, kBlue = 2;
constexpr uint32_t kPixRed = 0xFF0000, kPixBlue = 0x0000FF;
constexpr int W = 200, H = 120;
// The slider's box: a horizontal track x 20..180 at y 80..100.
constexpr double kX0 = 20, kX1 = 180, kY0 = 80, kY1 = 100;

class RuntimeX11Slider : public lptest::LocTest {
protected:
    void SetUp() override
    {
        LocTest::SetUp();
        vo_in_install();   /* earlier tests may have left the object types reset */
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
        const char *old = VUerGetKeys(VUER_SELECT_KEYS);
        savedSelect_ = old ? old : "";
        hadSelect_ = old != nullptr;
        VUerPutKeys(VUER_SELECT_KEYS, "\x01");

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
        if (dp_)
            TdpDestroy(dp_);
        if (view_)
            TviDereference(view_);
        if (screen_ && VOscValid(screen_))
            TscClose(screen_);
        VUerPutKeys(VUER_SELECT_KEYS, hadSelect_ ? savedSelect_.c_str() : nullptr);
        LocTest::TearDown();
        if (peer_)
            XCloseDisplay(peer_);
        PLdisplay_close();
    }

    // The view: a slider (no template: the whole box is the track) on a
    // variable of range 0..100, and a rectangle red below the middle of
    // that range and blue from it on.
    void show()
    {
        VOhandle dr = drawing();
        VDP *vd = VPvdcreate(&cell_, 8);
        VPvddim(vd, 1, 1, 1);
        VPvd_drange(vd, 0, 100);
        slider_ = VOinCreate(VOptCreate(119, kX0, kY0, 0), VOptCreate(119, kX1, kY1, 0), nullptr);
        ASSERT_NE(slider_, 0u);
        VOinTechnique(slider_, VOitCreate(VNsliderClass, 0));
        VOinPutVarList(slider_, &vd, 1);
        VOdrObAdd(dr, slider_);

        lamp_ = rect(dr, 20, 10, 60, 50);
        VOattr a;
        VOuAtInit(&a);
        a.foreground = VOcoCreate('i', kRed);
        a.fillStatus = 'f';
        VOobAtSet(lamp_, &a);
        /* A second descriptor of the same cell: the slider's is its own. */
        VDP *shown = VPvdcreate(&cell_, 8);
        VPvddim(shown, 1, 1, 1);
        VPvd_drange(shown, 0, 100);
        VOhandle source = VOvdCreate(shown, VO_VD_NUMBER, 0);
        VOhandle table = VOttObCreate(source, VOcoCreate('i', kRed));
        VOttAddThresh(table, 16384, (intptr_t)VOcoCreate('i', kBlue));
        VOhandle dyn = VOdyCreate();
        ASSERT_NE(VOobDySet(lamp_, dyn), 0);
        ASSERT_EQ(VOdyAttachData(dyn, 1, table, nullptr, nullptr, 0, 0), 1);

        view_ = TviReference(TviCreateFromDrawing(dr));
        ASSERT_NE(view_, nullptr);
        double window[4] = {0, 0, W, H};
        dp_ = TdpCreate(screen_, view_, nullptr, window);
        ASSERT_NE(dp_, nullptr);
        ASSERT_EQ(TdpDraw(dp_), 1);
        GRflush();
    }
    void window_point(double x, double y, int *wx, int *wy)
    {
        double in[2] = {x, y}, out[2];
        ASSERT_EQ(TdpWorldToScreen(dp_, in, out), 1);
        *wx = (int)out[0];
        *wy = H - (int)out[1];
    }
    uint32_t pixel_at(double x, double y)
    {
        int wx = 0, wy = 0;
        window_point(x, y, &wx, &wy);
        XSync(peer_, False);
        XImage *img = XGetImage(peer_, xw_, wx, wy, 1, 1, AllPlanes, ZPixmap);
        if (!img)
            return 0xDEADBEEF;
        uint32_t v = (uint32_t)XGetPixel(img, 0, 0) & 0xFFFFFF;
        XDestroyImage(img);
        return v;
    }
    // Sends one pointer event of the type at the drawing point.
    void send(int type, double x, double y)
    {
        int wx = 0, wy = 0;
        window_point(x, y, &wx, &wy);
        XEvent ev{};
        ev.type = type;
        long mask = ButtonPressMask;
        if (type == MotionNotify) {
            ev.xmotion.display = peer_;
            ev.xmotion.window = xw_;
            ev.xmotion.x = wx;
            ev.xmotion.y = wy;
            ev.xmotion.state = Button1Mask;
            mask = PointerMotionMask | ButtonMotionMask;
        } else {
            ev.xbutton.display = peer_;
            ev.xbutton.window = xw_;
            ev.xbutton.x = wx;
            ev.xbutton.y = wy;
            ev.xbutton.button = Button1;
            ev.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
            mask = type == ButtonRelease ? ButtonReleaseMask : ButtonPressMask;
        }
        XSendEvent(peer_, xw_, True, mask, &ev);
        XFlush(peer_);
    }
    // Polls and dispatches events for up to 2 s until the variable moves
    // away from was; the last dispatch result.
    int32_t pump_until_changed(double was)
    {
        uint32_t start = PLtick_count();
        int32_t last = 0;
        while (PLtick_count() - start < 2000) {
            if (VOhandle lo = TPoll(4))
                last = VUerHandleLocEvent(lo);
            if (cell_ != was)
                return last;
            usleep(5000);
        }
        return last;
    }
    // Polls and dispatches whatever is pending for a short while.
    void pump()
    {
        uint32_t start = PLtick_count();
        while (PLtick_count() - start < 200) {
            if (VOhandle lo = TPoll(4))
                VUerHandleLocEvent(lo);
            usleep(5000);
        }
    }

    Display *peer_ = nullptr;
    Window xw_ = 0;
    int n_ = -1;
    VOhandle screen_ = 0;
    VIEW *view_ = nullptr;
    DRAWPORT *dp_ = nullptr;
    VOhandle slider_ = 0, lamp_ = 0;
    double cell_ = 10;
    std::string savedSelect_;
    bool hadSelect_ = false;
};

// Press a third of the way along, drag to near the end, release: the variable
// follows the pointer, the slider draws its bar there, and the next
// iteration of the view turns the rectangle from red to blue.
TEST_F(RuntimeX11Slider, DragWritesTheVariableAndTheDynamicsFollow)
{
    show();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(VOinIsDrawn(slider_));
    EXPECT_EQ(pixel_at(40, 30), kPixRed);

    send(ButtonPress, kX0 + 48, (kY0 + kY1) / 2);
    EXPECT_EQ(pump_until_changed(10), VUER_DONE);
    double pressed = cell_;
    EXPECT_GT(pressed, 20);
    EXPECT_LT(pressed, 40);
    // The bar is drawn up to the value: its colour at a fifth of the
    // track, the background at two thirds.
    const double mid = (kY0 + kY1) / 2, inside = kX0 + 32, later = kX0 + 110;
    uint32_t bar = pixel_at(inside, mid);
    EXPECT_NE(bar, pixel_at(later, mid));

    for (double x : {60.0, 100.0, 140.0, 176.0})
        send(MotionNotify, x, (kY0 + kY1) / 2);
    pump_until_changed(pressed);
    pump();
    send(ButtonRelease, 176, (kY0 + kY1) / 2);
    pump();
    EXPECT_GT(cell_, 90) << "dragged to the end of the track";
    EXPECT_LE(cell_, 100);

    EXPECT_EQ(pixel_at(later, mid), bar) << "the bar reaches the dragged value";

    ASSERT_EQ(TdpDrawNext(dp_), 1);
    GRflush();
    EXPECT_EQ(pixel_at(40, 30), kPixBlue) << "the rectangle follows the variable";
}

}  // namespace
