/* A window of the library shown on the tests' Xvfb, with a connection of
 * the test's own to read back what the server shows, three solid brushes
 * to draw with (0 red, 1 blue, 2 white), a frame of rectangles checked
 * on the server in each colour, and the check of the window's parts
 * against a surface that joined the same rectangles. Include after
 * GoogleTest: Xlib's macros would spoil its names. */
#ifndef QN_TESTS_DRIVER_X11_WINDOW_FIXTURE_H
#define QN_TESTS_DRIVER_X11_WINDOW_FIXTURE_H

#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "platform/pl_internal.h"
#include "platform/pl_window.h"
#include "xvfb_display.h"

// Opens the library's connection to the fixture's display (retrying for
// three seconds while the server starts): the display's name, or "" when
// the suite runs without a fixture.
inline std::string open_fixture_display()
{
    std::string name = fixture_display();
    if (name.empty())
        return name;
    PLdisplay_set_headless(0);
    uint32_t start = PLtick_count();
    while (!PLdisplay_open(name.c_str()) && PLtick_count() - start < 3000)
        usleep(20000);
    return name;
}

// Waits up to two seconds for the server to show window w; its map state
// as the peer connection last read it.
inline int wait_viewable(Display *peer, PLwindow *w)
{
    XWindowAttributes at{};
    uint32_t start = PLtick_count();
    while (PLtick_count() - start < 2000 &&
           !(XGetWindowAttributes(peer, (Window)PLwindow_xid(w), &at) && at.map_state == IsViewable)) {
        PLmsg m;
        PLpeek_message(&m, nullptr, 0);
    }
    return at.map_state;
}

// Paints whatever the server exposes for a fifth of a second, so that the
// test draws on windows the server has settled.
inline void settle_paints()
{
    uint32_t start = PLtick_count();
    while (PLtick_count() - start < 200) {
        PLmsg m;
        if (PLwait_message(&m, 20) && m.message == PL_WM_PAINT)
            PLwindow_validate(m.window, nullptr);
    }
}

template <class Base>
class ShownX11Window : public Base {
protected:
    Display *peer = nullptr;
    PLwindow *w = nullptr;
    PLbrush *brush[3] = {};

    // Opens the fixture's display (shared memory on or off for shm 1 or 0,
    // left as it is for -1), shows a width x height window, paints what the
    // server exposes and fills the window white. Skips without a fixture.
    void open_window(const char *title, int width, int height, int shm)
    {
        std::string name = open_fixture_display();
        if (name.empty())
            GTEST_SKIP() << "no Xvfb from the test fixture";
        ASSERT_EQ(PLdisplay_connected(), 1);
        if (shm >= 0) {
            PLdisplay_use_shm(shm);
            setShm_ = true;
        }
        peer = XOpenDisplay(name.c_str());
        ASSERT_NE(peer, nullptr);
        PLwindowdesc d{};
        d.x = 5;
        d.y = 5;
        d.width = width;
        d.height = height;
        d.title = title;
        d.background = PL_RGB(255, 255, 255);
        w = PLwindow_create(&d);
        ASSERT_NE(w, nullptr);
        PLwindow_show(w, 1);
        ASSERT_EQ(wait_viewable(peer, w), IsViewable);
        // Whatever the server exposes is painted before the test draws.
        settle_paints();
        brush[0] = PLbrush_create_solid(PL_RGB(255, 0, 0));
        brush[1] = PLbrush_create_solid(PL_RGB(0, 0, 255));
        brush[2] = PLbrush_create_solid(PL_RGB(255, 255, 255));
        fill(PLrect{0, 0, width, height}, 2);
        PLflush();
    }

    void TearDown() override
    {
        for (PLbrush *b : brush)
            if (b)
                PLbrush_delete(b);
        if (w)
            PLwindow_destroy(w);
        if (peer)
            XCloseDisplay(peer);
        if (setShm_)
            PLdisplay_use_shm(1);
        PLdisplay_close();
    }

    void fill(const PLrect &rc, int colour) { PLdc_fill_rect(PLwindow_dc(w), &rc, brush[colour]); }
    void fill(int l, int t, int r, int b, int colour) { fill(PLrect{l, t, r, b}, colour); }

    // Pixels of the window on the server that differ from memory; the
    // first one in *where.
    int differences(std::string *where = nullptr)
    {
        XSync(peer, False);
        PLsurface *s = PLwindow_surface(w);
        int width = 0, height = 0;
        PLwindow_client_size(w, &width, &height);
        XImage *img = XGetImage(peer, (Window)PLwindow_xid(w), 0, 0, (unsigned)width, (unsigned)height, AllPlanes,
                                ZPixmap);
        if (!img)
            return -1;
        int diff = 0;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                if (((uint32_t)XGetPixel(img, x, y) & 0xFFFFFF) != (PLsurface_pixel(s, x, y) & 0xFFFFFF)) {
                    if (!diff++ && where)
                        *where = std::to_string(x) + "," + std::to_string(y);
                }
        XDestroyImage(img);
        return diff;
    }

    // Fills the rectangles of one frame (anything with l, t, r, b) in each
    // of the three colours in turn, with a waiting flush after each: after
    // every flush the server shows exactly what memory holds.
    template <class Box>
    void expect_frame_arrives(const std::vector<Box> &boxes)
    {
        for (int colour = 0; colour < 3; colour++) {
            for (const Box &b : boxes)
                fill(b.l, b.t, b.r, b.b, colour);
            PLflush();
            std::string where;
            EXPECT_EQ(differences(&where), 0) << "colour " << colour << ", first at " << where;
        }
    }

    // Reads the window's parts and checks them against those of ref, a
    // surface that joined the same rectangles at once: the same number
    // (fatal when not) and the same rectangles in the same order.
    void expect_parts_as(const PLsurface *ref)
    {
        pl_window_parts(w);
        const PLsurface *s = PLwindow_surface(w);
        ASSERT_EQ(s->nparts, ref->nparts);
        for (int i = 0; i < ref->nparts; i++) {
            const PLrect &a = s->parts[i], &b = ref->parts[i];
            EXPECT_TRUE(a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom)
                << "part " << i << ": " << a.left << "," << a.top << "," << a.right << "," << a.bottom;
        }
    }

private:
    bool setShm_ = false;
};

#endif
