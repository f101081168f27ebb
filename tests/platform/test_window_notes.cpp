/* While no window of the process has an X window, the notes of a window's
 * framebuffer (pl_dirty, pl_dirty_inside) skip the window's own calls: they
 * must leave what the calls leave, the surface's union, its parts and the
 * pixels, for every kind of drawing (a kept shape drawn again, whose fill
 * and outline go as one note pair, a one-colour rectangle, a segment, an
 * ellipse, a general polygon), frame after frame. Once a window is made on
 * an X server the calls are made again, and its parts take the drawing. */
#include "platform/pl_internal.h"
#include "platform/pl_window.h"

#include <gtest/gtest.h>
/* After GoogleTest: Xlib's macros would spoil its names. */
#include <X11/Xlib.h>

#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "driver/x11_window_fixture.h"

namespace {

constexpr int W = 160, H = 120;

class PlatformWindowNotes : public testing::Test {
protected:
    PLwindow *win[2] = {};
    const bool saved_ = pl_window_notes;

    void SetUp() override
    {
        PLdisplay_close();
        PLdisplay_set_headless(1);
        for (PLwindow *&w : win) {
            PLwindowdesc d{};
            d.width = W;
            d.height = H;
            d.title = "qn notes";
            d.background = PL_RGB(255, 255, 255);
            w = PLwindow_create(&d);
            ASSERT_NE(w, nullptr);
            ASSERT_EQ(PLwindow_xid(w), 0u);
        }
    }
    void TearDown() override
    {
        pl_window_notes = saved_;
        for (PLwindow *w : win)
            if (w)
                PLwindow_destroy(w);
        PLdisplay_set_headless(0);
    }
};

void expect_same_notes(PLsurface *a, PLsurface *b, const std::string &what)
{
    EXPECT_EQ(a->dirty.left, b->dirty.left) << what;
    EXPECT_EQ(a->dirty.top, b->dirty.top) << what;
    EXPECT_EQ(a->dirty.right, b->dirty.right) << what;
    EXPECT_EQ(a->dirty.bottom, b->dirty.bottom) << what;
    ASSERT_EQ(a->nparts, b->nparts) << what;
    for (int i = 0; i < a->nparts; i++) {
        EXPECT_EQ(a->parts[i].left, b->parts[i].left) << what << ", part " << i;
        EXPECT_EQ(a->parts[i].top, b->parts[i].top) << what << ", part " << i;
        EXPECT_EQ(a->parts[i].right, b->parts[i].right) << what << ", part " << i;
        EXPECT_EQ(a->parts[i].bottom, b->parts[i].bottom) << what << ", part " << i;
    }
    EXPECT_EQ(std::memcmp(a->pixels, b->pixels, sizeof(uint32_t) * (size_t)a->stride * (size_t)H), 0) << what;
}

TEST_F(PlatformWindowNotes, HeadlessNotesWithoutTheWindowCallsLeaveWhatTheCallsLeave)
{
    PLdc *dc[2] = {PLwindow_dc(win[0]), PLwindow_dc(win[1])};
    PLsurface *s[2] = {PLwindow_surface(win[0]), PLwindow_surface(win[1])};
    /* One pen and brush colour, so that a kept polygon drawn again takes
     * the short way with its note pair, and a red brush for the rest. */
    PLpen *pen = PLpen_create(PL_PS_SOLID, 1, PL_RGB(0, 0, 200));
    PLbrush *same = PLbrush_create_solid(PL_RGB(0, 0, 200));
    PLbrush *red = PLbrush_create_solid(PL_RGB(200, 0, 0));
    for (PLdc *d : dc)
        PLdc_select_pen(d, pen);
    const PLpoint octagon[] = {{10, 4}, {18, 4}, {24, 10}, {24, 18}, {18, 24}, {10, 24}, {4, 18}, {4, 10}};
    auto moved = [&](int dx, int dy) {
        std::vector<PLpoint> p(octagon, octagon + 8);
        for (PLpoint &q : p)
            q.x += dx, q.y += dy;
        return p;
    };
    const PLpoint star[] = {{90, 30}, {100, 70}, {70, 45}, {110, 45}, {80, 70}};
    struct Step {
        const char *name;
        std::function<void(PLdc *)> draw;
    };
    const Step steps[] = {
        {"kept polygon", [&](PLdc *d) { PLdc_select_brush(d, same); auto p = moved(0, 0); PLdc_polygon(d, p.data(), 8); }},
        {"kept polygon moved", [&](PLdc *d) { auto p = moved(40, 3); PLdc_polygon(d, p.data(), 8); }},
        {"kept polygon again", [&](PLdc *d) { auto p = moved(0, 0); PLdc_polygon(d, p.data(), 8); }},
        {"kept polygon at the edge", [&](PLdc *d) { auto p = moved(-6, 100); PLdc_polygon(d, p.data(), 8); }},
        {"one-colour rectangle", [&](PLdc *d) { PLdc_rectangle(d, 30, 60, 58, 90); }},
        {"two-colour rectangle", [&](PLdc *d) { PLdc_select_brush(d, red); PLdc_rectangle(d, 60, 80, 75, 110); }},
        {"segment", [&](PLdc *d) { PLpoint seg[2] = {{120, 5}, {150, 40}}; PLdc_polyline(d, seg, 2); }},
        {"ellipse", [&](PLdc *d) { PLdc_ellipse(d, 100, 80, 150, 115); }},
        {"star", [&](PLdc *d) { PLdc_polygon(d, star, 5); }},
    };
    for (int frame = 0; frame < 3; frame++) {
        for (const Step &st : steps) {
            const std::string what = std::string(st.name) + ", frame " + std::to_string(frame);
            pl_window_notes = false;
            st.draw(dc[0]);
            pl_window_notes = true;
            st.draw(dc[1]);
            expect_same_notes(s[0], s[1], what);
        }
        for (PLsurface *x : s)
            PLsurface_clear_dirty(x);
    }
    for (PLdc *d : dc) {
        PLdc_select_pen(d, PLstock_pen(PL_BLACK_PEN));
        PLdc_select_brush(d, PLstock_brush(PL_WHITE_BRUSH));
    }
    PLpen_delete(pen);
    PLbrush_delete(same);
    PLbrush_delete(red);
}

/* A window made on the X server of the tests' fixture turns the window
 * calls back on: its surface's parts then take what is drawn into it. */
TEST(PlatformX11WindowNotes, AWindowOnTheServerKeepsItsParts)
{
    std::string name = open_fixture_display();
    if (name.empty())
        GTEST_SKIP() << "no Xvfb from the test fixture";
    PLwindowdesc d{};
    d.width = W;
    d.height = H;
    d.title = "qn notes on the server";
    d.background = PL_RGB(255, 255, 255);
    PLwindow *w = PLwindow_create(&d);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(PLwindow_xid(w), 0u);
    EXPECT_TRUE(pl_window_notes);
    PLsurface *s = PLwindow_surface(w);
    PLsurface_clear_dirty(s);
    pl_window_forget_parts(w);
    PLdc *dc = PLwindow_dc(w);
    PLbrush *b = PLbrush_create_solid(PL_RGB(0, 120, 0));
    PLpen *p = PLpen_create(PL_PS_SOLID, 1, PL_RGB(0, 120, 0));
    PLdc_select_brush(dc, b);
    PLdc_select_pen(dc, p);
    PLdc_rectangle(dc, 10, 12, 30, 40);
    pl_window_parts(w);
    ASSERT_GE(s->nparts, 1);
    bool inside = false;
    for (int i = 0; i < s->nparts; i++)
        inside = inside || (s->parts[i].left <= 10 && s->parts[i].top <= 12 && s->parts[i].right >= 30 &&
                            s->parts[i].bottom >= 40);
    EXPECT_TRUE(inside);
    PLdc_select_brush(dc, PLstock_brush(PL_WHITE_BRUSH));
    PLdc_select_pen(dc, PLstock_pen(PL_BLACK_PEN));
    PLbrush_delete(b);
    PLpen_delete(p);
    PLwindow_destroy(w);
    PLdisplay_close();
}

}  // namespace
