/* A shape's fill note inside its outline's note, passed to a shown window in
 * one call (pl_dirty_inside), leaves what the two notes one by one leave:
 * the surface's union, the parts (read after the rectangles waiting are
 * joined) and the tiles the flush sends. Two windows of one size take the
 * same frames, one through each way; with the same pixels in memory the
 * server then shows the same pixels in both. Runs on the Xvfb of the tests'
 * fixture (named in the file $QN_TEST_DISPLAY_FILE points to); without it
 * the tests skip. */
#include "platform/pl_internal.h"
#include "platform/pl_window.h"

#include <gtest/gtest.h>
/* After GoogleTest: Xlib's macros would spoil its names. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "driver/x11_window_fixture.h"

namespace {

/* Wider than 64 tiles of 8 pixels, so a note can span two words of a tile
 * row. */
constexpr int W = 600, H = 120;

class PlatformX11DirtyInside : public testing::Test {
protected:
    Display *peer = nullptr;
    PLwindow *win[2] = {};

    void SetUp() override
    {
        std::string name = open_fixture_display();
        if (name.empty())
            GTEST_SKIP() << "no Xvfb from the test fixture";
        ASSERT_EQ(PLdisplay_connected(), 1);
        peer = XOpenDisplay(name.c_str());
        ASSERT_NE(peer, nullptr);
        for (int i = 0; i < 2; i++) {
            PLwindowdesc d{};
            d.x = 5;
            d.y = 5 + i * (H + 40);
            d.width = W;
            d.height = H;
            d.title = i ? "qn notes one by one" : "qn notes inside";
            d.background = PL_RGB(255, 255, 255);
            win[i] = PLwindow_create(&d);
            ASSERT_NE(win[i], nullptr);
            PLwindow_show(win[i], 1);
        }
        for (PLwindow *w : win)
            ASSERT_EQ(wait_viewable(peer, w), IsViewable);
        settle_paints();
    }

    void TearDown() override
    {
        for (PLwindow *w : win)
            if (w)
                PLwindow_destroy(w);
        if (peer)
            XCloseDisplay(peer);
        PLdisplay_close();
    }

    /* Both windows white on the server and in memory, nothing noted. */
    void blank()
    {
        for (PLwindow *w : win) {
            PLsurface *s = PLwindow_surface(w);
            std::fill(s->pixels, s->pixels + (size_t)s->stride * H, 0xFFFFFFu);
            pl_dirty(s, 0, 0, W, H);
        }
        PLflush();
    }

    /* Memory of both windows changed everywhere, without a note: only what
     * the notes mark reaches the server. */
    void scribble(unsigned seed)
    {
        for (PLwindow *w : win) {
            PLsurface *s = PLwindow_surface(w);
            unsigned v = seed;
            for (int y = 0; y < H; y++)
                for (int x = 0; x < W; x++) {
                    v = v * 1103515245u + 12345u;
                    s->pixels[(size_t)y * s->stride + x] = (v >> 8) & 0xFFFFFFu;
                }
        }
    }

    std::vector<uint32_t> server(PLwindow *w)
    {
        XSync(peer, False);
        std::vector<uint32_t> out;
        XImage *img = XGetImage(peer, (Window)PLwindow_xid(w), 0, 0, W, H, AllPlanes, ZPixmap);
        if (!img)
            return out;
        out.reserve((size_t)W * H);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                out.push_back((uint32_t)XGetPixel(img, x, y) & 0xFFFFFFu);
        XDestroyImage(img);
        return out;
    }
};

/* n small notes spread over the window. */
std::vector<PLrect> spread(int n, unsigned seed)
{
    std::vector<PLrect> out;
    unsigned v = seed * 2654435761u + 7;
    for (int i = 0; i < n; i++) {
        v = v * 1103515245u + 12345u;
        int x = (int)((v >> 8) % (W - 12)), y = (int)((v >> 16) % (H - 12));
        out.push_back(PLrect{x, y, x + 1 + (int)((v >> 4) % 11), y + 1 + (int)((v >> 20) % 11)});
    }
    return out;
}

struct Case {
    const char *what;
    int before;           /* single notes before the pairs */
    std::vector<PLrect> f, c;  /* the pairs: fill inside outline */
    int after;            /* single notes after them */
};

TEST_F(PlatformX11DirtyInside, PairsLeaveWhatNotesOneByOneLeave)
{
    const std::vector<Case> cases = {
        {"first note after the clear", 0, {{10, 10, 20, 20}}, {{9, 9, 21, 21}}, 0},
        {"the last eager note and the first waiting one", 3, {{10, 10, 20, 20}}, {{9, 9, 21, 21}}, 2},
        {"both waiting", 4, {{10, 10, 20, 20}}, {{9, 9, 21, 21}}, 0},
        {"fill and outline the same", 6, {{30, 30, 40, 41}}, {{30, 30, 40, 41}}, 1},
        {"on tile edges", 5, {{8, 8, 16, 16}, {9, 7, 15, 17}}, {{7, 7, 17, 17}, {8, 0, 16, 24}}, 3},
        {"across a word of tile rows", 7, {{505, 40, 520, 50}}, {{500, 39, 530, 52}}, 0},
        {"beyond the window's edges", 8, {{-3, -4, 5, 6}, {590, 110, 605, 125}},
         {{-5, -5, 7, 8}, {588, 108, 610, 130}}, 2},
        {"wholly outside", 9, {{-30, 10, -20, 20}}, {{-31, 9, -19, 21}}, 1},
        {"empty fill", 9, {{40, 40, 40, 50}}, {{39, 39, 45, 51}}, 1},
        {"fill not inside", 9, {{40, 40, 60, 50}}, {{45, 39, 55, 51}}, 1},
        // The store of waiting notes starts at 64 and doubles: a pair at
        // its last place, one past it, and one that fills it.
        {"the store one short", 4 + 62, {{100, 20, 110, 30}}, {{99, 19, 111, 31}}, 3},
        {"the store full", 4 + 63, {{100, 20, 110, 30}}, {{99, 19, 111, 31}}, 3},
        {"the store just full", 4 + 64, {{100, 20, 110, 30}}, {{99, 19, 111, 31}}, 3},
        {"many small notes", 300, {{200, 60, 203, 62}, {201, 60, 202, 61}}, {{199, 59, 204, 63}, {200, 59, 204, 63}},
         200},
    };
    unsigned seed = 3;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        blank();
        scribble(seed);
        PLsurface *s[2] = {PLwindow_surface(win[0]), PLwindow_surface(win[1])};
        const std::vector<PLrect> before = spread(k.before, seed), after = spread(k.after, seed + 100);
        seed++;
        for (PLsurface *t : s)
            for (const PLrect &r : before)
                pl_dirty(t, r.left, r.top, r.right, r.bottom);
        for (size_t i = 0; i < k.f.size(); i++) {
            const PLrect &f = k.f[i], &c = k.c[i];
            pl_dirty_inside(s[0], f, c);
            pl_dirty(s[1], f.left, f.top, f.right, f.bottom);
            pl_dirty(s[1], c.left, c.top, c.right, c.bottom);
        }
        for (PLsurface *t : s)
            for (const PLrect &r : after)
                pl_dirty(t, r.left, r.top, r.right, r.bottom);
        EXPECT_EQ(s[0]->dirty.left, s[1]->dirty.left);
        EXPECT_EQ(s[0]->dirty.top, s[1]->dirty.top);
        EXPECT_EQ(s[0]->dirty.right, s[1]->dirty.right);
        EXPECT_EQ(s[0]->dirty.bottom, s[1]->dirty.bottom);
        // The flush sends the tiles, without reading the parts: the same
        // tiles give the same pixels on the server.
        PLflush();
        const std::vector<uint32_t> a = server(win[0]), b = server(win[1]);
        ASSERT_EQ(a.size(), (size_t)W * H);
        ASSERT_EQ(b.size(), a.size());
        size_t diff = 0, first = 0;
        for (size_t i = 0; i < a.size(); i++)
            if (a[i] != b[i] && !diff++)
                first = i;
        EXPECT_EQ(diff, 0u) << "first at " << first % W << "," << first / W;
    }
}

TEST_F(PlatformX11DirtyInside, PairsLeaveTheSameParts)
{
    // As above, the parts read before the flush: joined from the waiting
    // notes in drawing order, they equal in both windows.
    const int befores[] = {0, 2, 3, 4, 5, 30, 4 + 62, 4 + 63, 4 + 64, 4 + 127, 1000};
    unsigned seed = 40;
    for (int n : befores) {
        SCOPED_TRACE(std::to_string(n) + " notes before");
        blank();
        PLsurface *s[2] = {PLwindow_surface(win[0]), PLwindow_surface(win[1])};
        const std::vector<PLrect> before = spread(n, seed), pairs = spread(12, seed + 1), after = spread(5, seed + 2);
        seed += 3;
        for (PLsurface *t : s)
            for (const PLrect &r : before)
                pl_dirty(t, r.left, r.top, r.right, r.bottom);
        for (const PLrect &p : pairs) {
            const PLrect c{p.left - 2, p.top - 1, p.right + 3, p.bottom + 2};
            pl_dirty_inside(s[0], p, c);
            pl_dirty(s[1], p.left, p.top, p.right, p.bottom);
            pl_dirty(s[1], c.left, c.top, c.right, c.bottom);
        }
        for (PLsurface *t : s)
            for (const PLrect &r : after)
                pl_dirty(t, r.left, r.top, r.right, r.bottom);
        pl_window_parts(win[0]);
        pl_window_parts(win[1]);
        ASSERT_EQ(s[0]->nparts, s[1]->nparts);
        for (int i = 0; i < s[0]->nparts; i++) {
            SCOPED_TRACE("part " + std::to_string(i));
            EXPECT_EQ(s[0]->parts[i].left, s[1]->parts[i].left);
            EXPECT_EQ(s[0]->parts[i].top, s[1]->parts[i].top);
            EXPECT_EQ(s[0]->parts[i].right, s[1]->parts[i].right);
            EXPECT_EQ(s[0]->parts[i].bottom, s[1]->parts[i].bottom);
        }
        PLflush();
    }
}

TEST_F(PlatformX11DirtyInside, TheFillJoinsThePartsBeforeTheOutline)
{
    // Parts where the order tells: the fill alone joins the left part, which
    // then takes the outline too; the outline alone would join the right
    // one. Past the first four notes of the frame, so both wait; with more
    // notes after them, and before them in the middle of a frame.
    const PLrect left{0, 0, 10, 10}, right{30, 0, 40, 10}, f{10, 0, 12, 10}, c{10, 0, 31, 10};
    for (int extra : {2, 40}) {
        SCOPED_TRACE(std::to_string(extra) + " far notes before");
        blank();
        std::vector<PLrect> notes{left, right};
        for (int i = 0; i < extra; i++)
            notes.push_back(PLrect{300 + 4 * (i % 50), 100 + 4 * (i / 50), 301 + 4 * (i % 50), 101 + 4 * (i / 50)});
        PLsurface *s = PLwindow_surface(win[0]);
        for (const PLrect &r : notes)
            pl_dirty(s, r.left, r.top, r.right, r.bottom);
        pl_dirty_inside(s, f, c);
        pl_dirty(s, 500, 5, 502, 7);
        PLsurface *ref = PLsurface_create(W, H, 32);
        ASSERT_NE(ref, nullptr);
        notes.push_back(f);
        notes.push_back(c);
        notes.push_back(PLrect{500, 5, 502, 7});
        for (const PLrect &r : notes)
            pl_surface_join_part(ref, &r);
        pl_window_parts(win[0]);
        ASSERT_EQ(s->nparts, ref->nparts);
        for (int i = 0; i < ref->nparts; i++) {
            SCOPED_TRACE("part " + std::to_string(i));
            EXPECT_EQ(s->parts[i].left, ref->parts[i].left);
            EXPECT_EQ(s->parts[i].top, ref->parts[i].top);
            EXPECT_EQ(s->parts[i].right, ref->parts[i].right);
            EXPECT_EQ(s->parts[i].bottom, ref->parts[i].bottom);
        }
        EXPECT_EQ(s->parts[0].right, 31) << "the outline joined the left part";
        PLsurface_delete(ref);
        PLflush();
    }
}

TEST_F(PlatformX11DirtyInside, KeptShapesRedrawnReachTheServer)
{
    // The same ellipse-like shape in one colour for pen and brush, drawn at
    // many places (a kept shape redrawn), over tile and window edges and
    // over itself: after each flush the server shows what memory holds.
    PLwindow *w = win[0];
    PLdc *dc = PLwindow_dc(w);
    PLsurface *s = PLwindow_surface(w);
    const PLpoint shape[] = {{6, 0}, {12, 2}, {14, 7}, {12, 12}, {6, 14}, {0, 12}, {-2, 7}, {0, 2}};
    const int n = (int)(sizeof shape / sizeof shape[0]);
    const PLcolor colours[] = {PL_RGB(200, 0, 0), PL_RGB(0, 0, 200), PL_RGB(255, 255, 255)};
    for (int round = 0; round < 3; round++) {
        PLpen *pen = PLpen_create(0, 1, colours[round]);
        PLbrush *brush = PLbrush_create_solid(colours[round]);
        PLpen *old_pen = PLdc_select_pen(dc, pen);
        PLbrush *old_brush = PLdc_select_brush(dc, brush);
        for (int i = 0; i < 120; i++) {
            const int ox = 2 + (i * 37 + round * 5) % (W - 20), oy = 1 + (i * 13 + round * 3) % (H - 18);
            PLpoint pts[n];
            for (int j = 0; j < n; j++)
                pts[j] = PLpoint{shape[j].x + ox, shape[j].y + oy};
            PLdc_polygon(dc, pts, n);
        }
        PLflush();
        XSync(peer, False);
        XImage *img = XGetImage(peer, (Window)PLwindow_xid(w), 0, 0, W, H, AllPlanes, ZPixmap);
        ASSERT_NE(img, nullptr);
        int diff = 0;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                diff += ((uint32_t)XGetPixel(img, x, y) & 0xFFFFFFu) != (PLsurface_pixel(s, x, y) & 0xFFFFFFu);
        XDestroyImage(img);
        EXPECT_EQ(diff, 0) << "round " << round;
        PLdc_select_pen(dc, old_pen);
        PLdc_select_brush(dc, old_brush);
        PLpen_delete(pen);
        PLbrush_delete(brush);
    }
}

}  // namespace

// Without a window the union alone is noted: the outline's, which holds the
// fill's.
TEST(PlatformDirtyInside, PlainSurfaceTakesTheUnion)
{
    const struct {
        PLrect before, f, c;
    } cases[] = {
        {{0, 0, 0, 0}, {10, 10, 20, 20}, {9, 9, 21, 21}},
        {{50, 50, 60, 60}, {10, 10, 20, 20}, {9, 9, 21, 21}},
        {{0, 0, 0, 0}, {10, 10, 10, 20}, {9, 9, 21, 21}},
        {{5, 5, 100, 100}, {10, 10, 20, 20}, {10, 10, 20, 20}},
    };
    for (const auto &k : cases) {
        PLsurface *a = PLsurface_create(120, 120, 32), *b = PLsurface_create(120, 120, 32);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        pl_dirty(a, k.before.left, k.before.top, k.before.right, k.before.bottom);
        pl_dirty(b, k.before.left, k.before.top, k.before.right, k.before.bottom);
        pl_dirty_inside(a, k.f, k.c);
        pl_dirty(b, k.f.left, k.f.top, k.f.right, k.f.bottom);
        pl_dirty(b, k.c.left, k.c.top, k.c.right, k.c.bottom);
        EXPECT_EQ(a->dirty.left, b->dirty.left);
        EXPECT_EQ(a->dirty.top, b->dirty.top);
        EXPECT_EQ(a->dirty.right, b->dirty.right);
        EXPECT_EQ(a->dirty.bottom, b->dirty.bottom);
        PLsurface_delete(a);
        PLsurface_delete(b);
    }
}
