/* Windows on a real X server (the Xvfb of the tests' fixture, named in the
 * file that $QN_TEST_DISPLAY_FILE points to): drawn pixels reach the
 * server, X input comes out as messages, and an X window made elsewhere can
 * be drawn into.  Without that file the tests skip. */
#include "platform/pl_window.h"

#include <gtest/gtest.h>
/* After GoogleTest: Xlib's macros (None, Bool, ...) would spoil its names. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "xvfb_display.h"

namespace {

class PlatformX11 : public testing::Test {
protected:
    Display *peer = nullptr;  /* the test's own connection, as another client */
    std::string name;

    void SetUp() override
    {
        name = fixture_display();
        if (name.empty())
            GTEST_SKIP() << "no Xvfb from the test fixture";
        PLdisplay_set_headless(0);
        uint32_t start = PLtick_count();
        while (!PLdisplay_open(name.c_str()) && PLtick_count() - start < 3000)
            usleep(20000);
        ASSERT_EQ(PLdisplay_connected(), 1);
        peer = XOpenDisplay(name.c_str());
        ASSERT_NE(peer, nullptr);
    }
    void TearDown() override
    {
        if (peer)
            XCloseDisplay(peer);
        PLdisplay_close();
    }

    /* Pumps the queue until a message of type msg (or 2 s pass). */
    bool wait_for(uint32_t msg, PLmsg *out)
    {
        uint32_t start = PLtick_count();
        while (PLtick_count() - start < 2000) {
            PLmsg m;
            if (PLwait_message(&m, 50)) {
                if (m.message == msg) {
                    *out = m;
                    return true;
                }
                if (m.message == PL_WM_PAINT)
                    PLwindow_validate(m.window, nullptr);
            }
        }
        return false;
    }

    uint32_t server_pixel(Window w, int x, int y)
    {
        XSync(peer, False);
        XImage *img = XGetImage(peer, w, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!img)
            return 0xDEADBEEF;
        uint32_t v = (uint32_t)XGetPixel(img, 0, 0) & 0xFFFFFF;
        XDestroyImage(img);
        return v;
    }

    void send(Window w, XEvent &ev, long mask)
    {
        ev.xany.display = peer;
        ev.xany.window = w;
        XSendEvent(peer, w, True, mask, &ev);
        XFlush(peer);
    }

    PLwindow *make()
    {
        PLwindowdesc d{};
        d.x = 10;
        d.y = 10;
        d.width = 64;
        d.height = 48;
        d.title = "qn test";
        d.background = PL_RGB(255, 255, 255);
        PLwindow *w = PLwindow_create(&d);
        PLwindow_show(w, 1);
        /* Requests of two clients are not ordered: wait until the server
         * shows the window to the other client too. */
        uint32_t start = PLtick_count();
        XWindowAttributes at{};
        while (PLtick_count() - start < 2000 &&
               !(XGetWindowAttributes(peer, (Window)PLwindow_xid(w), &at) && at.map_state == IsViewable)) {
            PLmsg m;
            PLpeek_message(&m, nullptr, 0);
        }
        return w;
    }
};

TEST_F(PlatformX11, DrawnPixelsReachTheServer)
{
    PLwindow *w = make();
    ASSERT_NE(w, nullptr);
    Window xw = (Window)PLwindow_xid(w);
    ASSERT_NE(xw, 0u);
    EXPECT_EQ(PLwindow_of_xid(xw), w);
    PLmsg m;
    ASSERT_TRUE(wait_for(PL_WM_PAINT, &m) || PLwindow_update_rect(w, nullptr) == 0);
    PLdc *dc = PLwindow_dc(w);
    PLbrush *red = PLbrush_create_solid(PL_RGB(255, 0, 0));
    PLrect r{4, 5, 20, 15};
    PLdc_fill_rect(dc, &r, red);
    PLdc_set_pixel(dc, 30, 30, PL_RGB(0, 0, 255));
    PLflush();
    EXPECT_EQ(server_pixel(xw, 4, 5), 0xFF0000u);
    EXPECT_EQ(server_pixel(xw, 19, 14), 0xFF0000u);
    EXPECT_EQ(server_pixel(xw, 20, 14), 0xFFFFFFu);
    EXPECT_EQ(server_pixel(xw, 30, 30), 0x0000FFu);
    PLbrush_delete(red);
    PLwindow_destroy(w);
}

// A move within the window is made on the server as well, and drawing in
// far-apart places is sent as separate parts: whatever the order of moves,
// pending drawing and flushes, the server shows what memory holds.
TEST_F(PlatformX11, MovesAndScatteredDrawingLeaveTheServerEqualToMemory)
{
    PLwindow *w = make();
    ASSERT_NE(w, nullptr);
    Window xw = (Window)PLwindow_xid(w);
    PLmsg m;
    ASSERT_TRUE(wait_for(PL_WM_PAINT, &m) || PLwindow_update_rect(w, nullptr) == 0);
    PLdc *dc = PLwindow_dc(w);
    PLbrush *red = PLbrush_create_solid(PL_RGB(255, 0, 0));
    PLbrush *blue = PLbrush_create_solid(PL_RGB(0, 0, 255));
    PLrect a{2, 2, 10, 10}, b{50, 30, 60, 40};
    PLdc_fill_rect(dc, &a, red);
    PLdc_fill_rect(dc, &b, blue);
    PLsurface *s = PLwindow_surface(w);
    EXPECT_EQ(s->nparts, 2) << "far-apart drawing is kept as two parts";
    PLflush();
    // A move of the red square to the right, with blue drawing pending that
    // overlaps the source: it must reach the server before the move.
    PLrect c{12, 2, 16, 6};
    PLdc_fill_rect(dc, &c, blue);
    ASSERT_EQ(PLdc_bitblt(dc, 20, 2, 16, 10, dc, 2, 2, PL_ROP_SRCCOPY), 1);
    PLflush();
    for (int y = 0; y < 48; y += 3)
        for (int x = 0; x < 64; x += 3)
            ASSERT_EQ(server_pixel(xw, x, y), PLsurface_pixel(s, x, y) & 0xFFFFFF) << x << "," << y;
    EXPECT_EQ(server_pixel(xw, 22, 4), 0xFF0000u);
    EXPECT_EQ(server_pixel(xw, 31, 3), 0x0000FFu);
    PLbrush_delete(red);
    PLbrush_delete(blue);
    PLwindow_destroy(w);
}

TEST_F(PlatformX11, InputEventsBecomeMessages)
{
    PLwindow *w = make();
    Window xw = (Window)PLwindow_xid(w);
    XEvent ev{};
    ev.type = ButtonPress;
    ev.xbutton.x = 10;
    ev.xbutton.y = 20;
    ev.xbutton.button = Button1;
    ev.xbutton.state = ShiftMask;
    send(xw, ev, ButtonPressMask);
    PLmsg m;
    ASSERT_TRUE(wait_for(PL_WM_LBUTTONDOWN, &m));
    EXPECT_EQ(m.window, w);
    EXPECT_EQ(m.lparam, (intptr_t)(10 | (20 << 16)));
    EXPECT_EQ(m.wparam, (uintptr_t)(PL_MK_LBUTTON | PL_MK_SHIFT));

    ev = XEvent{};
    ev.type = ButtonRelease;
    ev.xbutton.x = 11;
    ev.xbutton.y = 21;
    ev.xbutton.button = Button3;
    ev.xbutton.state = Button3Mask;
    send(xw, ev, ButtonReleaseMask);
    ASSERT_TRUE(wait_for(PL_WM_RBUTTONUP, &m));
    EXPECT_EQ(m.wparam, 0u);

    ev = XEvent{};
    ev.type = MotionNotify;
    ev.xmotion.x = 33;
    ev.xmotion.y = 7;
    send(xw, ev, PointerMotionMask);
    ASSERT_TRUE(wait_for(PL_WM_MOUSEMOVE, &m));
    EXPECT_EQ(m.lparam, (intptr_t)(33 | (7 << 16)));
    int px, py;
    PLwindow_pointer(w, &px, &py);
    EXPECT_EQ(px, 33);

    ev = XEvent{};
    ev.type = KeyPress;
    ev.xkey.keycode = XKeysymToKeycode(peer, XK_a);
    send(xw, ev, KeyPressMask);
    ASSERT_TRUE(wait_for(PL_WM_KEYDOWN, &m));
    ASSERT_TRUE(wait_for(PL_WM_CHAR, &m));
    EXPECT_EQ(m.wparam, (uintptr_t)'a');

    ev = XEvent{};
    ev.type = KeyPress;
    ev.xkey.keycode = XKeysymToKeycode(peer, XK_F1);
    if (ev.xkey.keycode) {
        send(xw, ev, KeyPressMask);
        ASSERT_TRUE(wait_for(PL_WM_KEYDOWN, &m));
        EXPECT_EQ(m.wparam, (uintptr_t)PL_VK_F1);
    }

    ev = XEvent{};
    ev.type = ClientMessage;
    ev.xclient.message_type = XInternAtom(peer, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)XInternAtom(peer, "WM_DELETE_WINDOW", False);
    send(xw, ev, NoEventMask);
    ASSERT_TRUE(wait_for(PL_WM_CLOSE, &m));
    EXPECT_EQ(m.window, w);
    PLwindow_destroy(w);
}

TEST_F(PlatformX11, ResizeFromTheServerSendsSize)
{
    PLwindow *w = make();
    Window xw = (Window)PLwindow_xid(w);
    XResizeWindow(peer, xw, 80, 60);
    XFlush(peer);
    uint32_t start = PLtick_count();
    int cw = 0, ch = 0;
    while (PLtick_count() - start < 2000) {
        PLmsg m;
        PLwait_message(&m, 50);
        PLwindow_client_size(w, &cw, &ch);
        if (cw == 80)
            break;
    }
    EXPECT_EQ(cw, 80);
    EXPECT_EQ(ch, 60);
    PLwindow_destroy(w);
}

TEST_F(PlatformX11, DrawsIntoAnXWindowMadeElsewhere)
{
    int scr = DefaultScreen(peer);
    Window xw = XCreateSimpleWindow(peer, RootWindow(peer, scr), 0, 0, 32, 24, 0, 0, 0x000000);
    XMapWindow(peer, xw);
    XSync(peer, False);
    PLwindow *w = PLwindow_adopt_x(xw, nullptr, 1);
    ASSERT_NE(w, nullptr);
    int cw, ch;
    PLwindow_client_size(w, &cw, &ch);
    EXPECT_EQ(cw, 32);
    EXPECT_EQ(ch, 24);
    PLbrush *green = PLbrush_create_solid(PL_RGB(0, 255, 0));
    PLrect r{0, 0, 8, 8};
    PLdc_fill_rect(PLwindow_dc(w), &r, green);
    PLflush();
    EXPECT_EQ(server_pixel(xw, 2, 2), 0x00FF00u);
    PLbrush_delete(green);
    /* Destroying ours leaves the X window to its maker. */
    PLwindow_destroy(w);
    XWindowAttributes at;
    EXPECT_NE(XGetWindowAttributes(peer, xw, &at), 0);
    XDestroyWindow(peer, xw);
    XSync(peer, False);
    EXPECT_EQ(PLwindow_adopt_x(0, nullptr, 0), nullptr);
}

} // namespace
