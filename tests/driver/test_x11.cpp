/* The driver on a real X server (the Xvfb of the fixture, named in the file
 * that $QN_TEST_DISPLAY_FILE points to): pixels of a window after GR calls,
 * X input reaching GR polling, and resize and expose repainted from the
 * backing store.  Without that file the tests skip. */
#include "driver/driver_fixture.h"

/* After GoogleTest: Xlib's macros would spoil its names. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "xvfb_display.h"

namespace {

class DriverX11 : public testing::Test {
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
        while (PLtick_count() - start < 2000 &&
               !(XGetWindowAttributes(peer, xw, &at) && at.map_state == IsViewable)) {
            PLmsg m;
            PLpeek_message(&m, nullptr, 0);
        }
        GRwe_mask(kDDwDefaultEventMask | V_EXPOSE | V_WINDOW_QUIT, 0);
    }
    void TearDown() override {
        if (n >= 0)
            GRclose(n);
        if (peer)
            XCloseDisplay(peer);
        PLdisplay_close();
    }
    uint32_t server_pixel(int x, int y) {
        XSync(peer, False);
        XImage *img = XGetImage(peer, xw, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!img)
            return 0xDEADBEEF;
        uint32_t v = (uint32_t)XGetPixel(img, 0, 0) & 0xFFFFFF;
        XDestroyImage(img);
        return v;
    }
    void send(XEvent &ev, long mask) {
        ev.xany.display = peer;
        ev.xany.window = xw;
        XSendEvent(peer, xw, True, mask, &ev);
        XFlush(peer);
    }
    // Polls through the graphics layer until an event of the type (2 s at most).
    bool wait_event(uint32_t type, GRwindow_event *out) {
        uint32_t start = PLtick_count();
        while (PLtick_count() - start < 2000) {
            GRwe_poll(2, 0, out);
            if (out->type == type)
                return true;
            if (out->type == V_NO_EVENT)
                usleep(5000);
        }
        return false;
    }
    void paint_white() {
        GRbackcolor(kWhite);
        GRerase();
        GRflush();
    }
};

TEST_F(DriverX11, PixelsOfAWindowAfterGrCalls) {
    open("X:=64x48+5+5");
    if (IsSkipped() || HasFatalFailure())
        return;
    paint_white();
    GRcolor(kRed);
    GRpoint a{10, 10}, b{20, 20};
    GRf_rectangle(&a, &b);
    GRcolor(kBlue);
    GRpoint p1{30, 40}, p2{60, 40};
    GRmove_and_vector(&p1, &p2);
    GRflush();
    EXPECT_EQ(server_pixel(15, 48 - 15), kPixRed);
    EXPECT_EQ(server_pixel(40, 48 - 40), kPixBlue);
    EXPECT_EQ(server_pixel(40, 48 - 30), kPixWhite);
}

TEST_F(DriverX11, XInputReachesGrPolling) {
    open("X:=64x48+5+5");
    if (IsSkipped() || HasFatalFailure())
        return;
    XEvent ev{};
    ev.type = ButtonPress;
    ev.xbutton.x = 10;
    ev.xbutton.y = 20;
    ev.xbutton.button = Button1;
    send(ev, ButtonPressMask);
    GRwindow_event e;
    ASSERT_TRUE(wait_event(V_BUTTONPRESS, &e));
    EXPECT_EQ(e.button, 1);
    EXPECT_EQ(e.x, 10);
    EXPECT_EQ(e.y, 48 - 20);
    EXPECT_EQ(e.device, n);
    ev = XEvent{};
    ev.type = KeyPress;
    ev.xkey.keycode = XKeysymToKeycode(peer, 'q');
    send(ev, KeyPressMask);
    ASSERT_TRUE(wait_event(V_KEYPRESS, &e));
    EXPECT_EQ(e.character, 'q');
    ev = XEvent{};
    ev.type = ClientMessage;
    ev.xclient.message_type = XInternAtom(peer, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)XInternAtom(peer, "WM_DELETE_WINDOW", False);
    send(ev, NoEventMask);
    ASSERT_TRUE(wait_event(V_WINDOW_QUIT, &e));
}

TEST_F(DriverX11, ExposeRepaintsFromTheBackingStore) {
    open("X:=64x48+5+5:o");
    if (IsSkipped() || HasFatalFailure())
        return;
    paint_white();
    GRcolor(kGreen);
    GRpoint a{5, 5}, b{30, 30};
    GRf_rectangle(&a, &b);
    GRflush();
    EXPECT_EQ(server_pixel(10, 48 - 10), kPixGreen);
    // Spoil the window's own picture behind the driver's back, then expose it.
    PLbrush *black = PLbrush_create_solid(PL_RGB(0, 0, 0));
    PLrect all{0, 0, 64, 48};
    PLdc_fill_rect(PLwindow_dc(dev->window), &all, black);
    PLbrush_delete(black);
    // Wait until the server has cleared the window, so that whatever expose
    // the driver answers next repaints after the clear, not before it.
    XClearArea(peer, xw, 0, 0, 0, 0, True);
    XSync(peer, False);
    GRwindow_event e;
    dev->suppress_expose = 0;
    ASSERT_TRUE(wait_event(V_EXPOSE, &e));
    GRflush();
    EXPECT_EQ(server_pixel(10, 48 - 10), kPixGreen);
    EXPECT_EQ(server_pixel(50, 48 - 40), kPixWhite);
}

TEST_F(DriverX11, ResizeFromTheServerGivesAResizeAndALargerBackingStore) {
    open("X:=64x48+5+5:o");
    if (IsSkipped() || HasFatalFailure())
        return;
    paint_white();
    GRwindow_event e;
    // The first expose after open is suppressed; resizes come after it.
    dev->suppress_expose = 0;
    XResizeWindow(peer, xw, 90, 70);
    XFlush(peer);
    ASSERT_TRUE(wait_event(V_RESIZE, &e));
    EXPECT_EQ(e.width, 90);
    EXPECT_EQ(e.height, 70);
    EXPECT_GE(dev->bm_width, 90);
    ASSERT_EQ(GRreset(), 1);
    EXPECT_EQ(dev->width, 90);
    paint_white();
    GRcolor(kRed);
    GRpoint a{70, 50}, b{85, 65};
    GRf_rectangle(&a, &b);
    GRflush();
    EXPECT_EQ(server_pixel(80, 70 - 60), kPixRed);
}

}  // namespace
