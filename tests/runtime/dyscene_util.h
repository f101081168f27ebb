// Shared by the tests that run random scenes of dynamic objects frame by
// frame on a headless window: the screen, the view with its data source
// and the colours of a scene, the window's pixel surface behind a screen,
// a hash of its pixels, and a random shape of the scene; the memory
// variables, colour tables, dynamic objects and rectangles such scenes
// (and the tests of a single dynamic object) are built from, the frames
// they are compared by, and a fixture that runs them headless and keeps
// the update's switches as it found them; for the tests of one dynamic
// object, a held rectangle that takes its colour and moves from three
// variables, its release, its state, a fixture that keeps the shortcut
// switch, and a holder of small blocks that keeps freed records from
// coming back at their old places. Header-only.
#ifndef QN_TESTS_RUNTIME_DYSCENE_UTIL_H
#define QN_TESTS_RUNTIME_DYSCENE_UTIL_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/pl_window.h"
#include "qn_color.h"
#include "qn_datarec.h"
#include "qn_drawport.h"
#include "qn_dsapi.h"
#include "qn_dynamic.h"
#include "qn_ellipse.h"
#include "qn_graphics.h"
#include "qn_line.h"
#include "qn_objects.h"
#include "qn_point.h"
#include "qn_rectangle.h"
#include "qn_screen.h"
#include "qn_text.h"
#include "qn_threshold.h"
#include "qn_tscreen.h"
#include "qn_vdobject.h"
#include "qn_viewapi.h"
#include "qnkit/drivers/windows/driver_internal.h"
#include "qnkit/runtime/dynamic_internal.h"

// A screen on a new headless w x h window at the origin (0 when it does
// not open).
inline VOhandle dyscene_open_screen(int w, int h)
{
    return TscOpen(("X:=" + std::to_string(w) + "x" + std::to_string(h) + "+0+0").c_str(), nullptr);
}

// The scene's view (held by the test: dyscene_close lets it go), the
// memory data source of the given name in the view's list, and the view's
// drawing.
struct DysceneView {
    VIEW *view;
    DATASOURCE *source;
    VOhandle drawing;
};

inline DysceneView dyscene_view(const char *source_name)
{
    VIEW *view = TviReference(TviCreate());
    DATASOURCE *source = TdsCreate();
    TdsEditAttributes(source, M_DS_MEMORY, -1, source_name);
    TdlAddDataSource(TviGetDataSourceList(view), source, nullptr);
    return {view, source, TviGetDrawing(view)};
}

// The n index colours 1 to n, one for each entry of a scene's colour table.
inline void dyscene_palette(VOhandle *colours, int n)
{
    for (int c = 0; c < n; c++)
        colours[c] = VOcoCreate('i', c + 1);
}

// A new variable of the data source: a double of one element.
inline DSVAR *dyscene_var(DATASOURCE *source, const std::string &name)
{
    DSVAR *v = TdsCreateDsVar(source);
    TdsvEditAttributes(v, name.c_str(), 8, 1, 1, -1);
    return v;
}

// A threshold table on the value of the descriptor object vd that cuts its
// range into n even bands, coloured from colours[first] on, round the n
// colours.
inline VOhandle dyscene_colour_table(VOhandle vd, const VOhandle *colours, int n, int first = 0)
{
    VOhandle table = VOttObCreate(vd, colours[first % n]);
    for (int c = 1; c < n; c++)
        VOttAddThresh(table, 32767 * c / n, colours[(first + c) % n]);
    return table;
}

// A new dynamic object on ob that takes its fore colour from a table and
// moves it in x and y by two descriptor objects.
inline VOhandle dyscene_colour_and_move(VOhandle ob, VOhandle table, VOhandle moveX, VOhandle moveY)
{
    VOhandle dyn = VOdyCreate();
    VOdyAttachData(dyn, VO_DY_FORE_COLOR, table, nullptr, nullptr, 0, 0);
    VOdyAttachData(dyn, VO_DY_REL_MOVE_X, moveX, nullptr, nullptr, 0, 0);
    VOdyAttachData(dyn, VO_DY_REL_MOVE_Y, moveY, nullptr, nullptr, 0, 0);
    VOobDySet(ob, dyn);
    return dyn;
}

// The rectangle (10, 20) to (40, 50) in drawing units, referenced.
inline VOhandle dyscene_held_rect()
{
    VOattr a;
    VOuAtInit(&a);
    return VOobReference(VOreCreate(VOptCreate('w', 10, 20, 0), VOptCreate('w', 40, 50, 0), &a));
}

inline void dyscene_dereference_all(VOhandle h)
{
    VOobDereference(h);
}

template <size_t N>
inline void dyscene_dereference_all(const VOhandle (&hs)[N])
{
    for (VOhandle h : hs)
        VOobDereference(h);
}

// Deletes the dynamics of ob and lets go of ob, then of each handle (or
// array of handles) in turn.
template <class... Held>
inline void dyscene_release(VOhandle ob, const Held &...held)
{
    VOobDyDelete(ob);
    VOobDereference(ob);
    (dyscene_dereference_all(held), ...);
}

// The held rectangle taking its colour from a table over one variable (the
// index colours 1 to N in equal bands) and its moves in x and y from two
// others; every handle is referenced until release().
template <int N>
struct DysceneMover {
    VOhandle colours[N] = {};
    VOhandle ob = 0, dyn = 0, table = 0;
    VOhandle moves[2] = {};

    void build(DSVAR *colour, DSVAR *moveX, DSVAR *moveY)
    {
        for (int c = 0; c < N; c++)
            colours[c] = VOobReference(VOcoCreate('i', c + 1));
        ob = dyscene_held_rect();
        table = VOobReference(dyscene_colour_table(VOvdCreate(colour, 'n', 0), colours, N));
        moves[0] = VOobReference(VOvdCreate(moveX, 'n', 0));
        moves[1] = VOobReference(VOvdCreate(moveY, 'n', 0));
        dyn = dyscene_colour_and_move(ob, table, moves[0], moves[1]);
    }

    void release() { dyscene_release(ob, table, moves, colours); }

    DyObject *d() const { return dy_get(dyn); }

    // The lines gathering the sources afresh lists.
    std::vector<const void *> fresh_lines() const
    {
        std::vector<const void *> out;
        for (const DyAction *a = d()->actions; a; a = a->next) {
            const void *at[64];
            DyLines lines = {at, 0, 64, false};
            if (TtTable *tt = dy_source_table(a))
                tt_ahead_lines(tt, lines);
            else
                vdo_ahead_lines(a->source, lines);
            out.insert(out.end(), at, at + lines.n);
        }
        return out;
    }
};

// A rectangle from (x0, y0) to (x1, y1), filled in fore colour.
inline VOhandle dyscene_filled_rect(double x0, double y0, double x1, double y1, VOhandle fore)
{
    VOattr a;
    VOuAtInit(&a);
    a.foreground = fore;
    a.fillStatus = 'f';
    return VOreCreate(VOptCreate('w', x0, y0, 0), VOptCreate('w', x1, y1, 0), &a);
}

// Where an object's fore colour stands among the n colours (-1: none).
inline int dyscene_colour_index(VOhandle ob, const VOhandle *colours, int n)
{
    VOattr a;
    VOobAtGet(ob, &a);
    int c = -1;
    for (int k = 0; k < n; k++)
        if (a.foreground == colours[k])
            c = k;
    return c;
}

// The index of ob's fore colour among the n colours (-1: none of them),
// then the drawing pairs of its points.
inline std::vector<double> dyscene_index_and_points(VOhandle ob, const VOhandle *colours, int n)
{
    std::vector<double> f = {(double)dyscene_colour_index(ob, colours, n)};
    for (int32_t i = 1, count = (int32_t)VOobPtGet(ob, 0); i <= count; i++) {
        double p[2] = {0, 0};
        VOptGet(VOobPtGet(ob, i), p, nullptr);
        f.insert(f.end(), {p[0], p[1]});
    }
    return f;
}

// The pixel surface of the window a screen draws on (nullptr when there is
// none). The screen is selected only to learn its graphics device number;
// the screen selected before is selected again.
inline PLsurface *dyscene_surface(VOhandle screen)
{
    VOhandle previous = VOscSelect(screen);
    int n = -1;
    GRcurrent_dev(&n);
    if (previous)
        VOscSelect(previous);
    return (n >= 0 && DDw_device_array[n]) ? PLwindow_surface(DDw_device_array[n]->window) : nullptr;
}

// The start of a run: opens the view's data with every variable at 0,
// makes a drawport over the whole w x h window of the screen, finds the
// window's surface and draws the first frame. Either may be missing (the
// test has then failed); the caller runs no frames then.
struct DysceneStart {
    DRAWPORT *dp;
    PLsurface *surface;
};

inline DysceneStart dyscene_start(VOhandle screen, VIEW *view, const std::vector<DSVAR *> &vars, double w, double h)
{
    TviOpenData(view);
    for (DSVAR *v : vars)
        TdsvSetValue(v, 0.0, 0, 0);
    double window[4] = {0, 0, w, h};
    DRAWPORT *dp = TdpCreate(screen, view, nullptr, window);
    EXPECT_NE(dp, nullptr);
    PLsurface *surface = dyscene_surface(screen);
    EXPECT_NE(surface, nullptr);
    TdpDraw(dp);
    TscFlush(screen);
    return {dp, surface};
}

// The end of a run: the drawport, the view, the views of sub-drawings and
// the screen go. A view given to VOsdCreate is the sub-drawing's, which
// holds it and destroys it when the sub-drawing itself goes (with the
// view's drawing). inner are the views the test holds as well (through
// TviReference): the test lets them go first, so that each is left to its
// sub-drawing alone, or freed at once when no sub-drawing took it.
inline void dyscene_close(DRAWPORT *dp, VIEW *view, const std::vector<VIEW *> &inner, VOhandle screen)
{
    if (dp)
        TdpDestroy(dp);
    for (VIEW *v : inner) {
        TviDereference(v);
        TviDestroy(v);
    }
    TviDereference(view);
    TviDestroy(view);
    TscClose(screen);
}

// Appends the four numbers of an object's box.
inline void dyscene_append_box(std::vector<double> &boxes, VOhandle ob)
{
    double box[4] = {0, 0, 0, 0}, px[4];
    VOobBox(ob, box, px);
    boxes.insert(boxes.end(), box, box + 4);
}

// A hash (FNV-1a over whole pixels) of every pixel of a surface.
inline uint64_t dyscene_pixel_hash(const PLsurface *surface)
{
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < surface->height; y++)
        for (int x = 0; x < surface->width; x++)
            h = (h ^ surface->pixels[(size_t)y * surface->stride + x]) * 1099511628211ull;
    return h;
}

// What a frame of a scene shows: the window's pixels, every object's box
// and where its fore colour stands among the scene's colours.
struct DysceneFrame {
    uint64_t pixels;                 // a hash of the window's pixels
    std::vector<double> boxes;       // four per object
    std::vector<int> colours;        // palette index of each object's fore colour
    bool operator==(const DysceneFrame &o) const
    {
        return pixels == o.pixels && boxes == o.boxes && colours == o.colours;
    }
};

inline DysceneFrame dyscene_frame(const PLsurface *surface, const std::vector<VOhandle> &obs,
                                  const VOhandle *colours, int n)
{
    DysceneFrame fr;
    fr.pixels = dyscene_pixel_hash(surface);
    for (VOhandle ob : obs) {
        dyscene_append_box(fr.boxes, ob);
        fr.colours.push_back(dyscene_colour_index(ob, colours, n));
    }
    return fr;
}

// Runs a test and puts the update's shortcut switch back as it found it.
class DysceneShortcutsKept : public ::testing::Test {
protected:
    void SetUp() override { saved_ = dy_shortcuts; }
    void TearDown() override { dy_shortcuts = saved_; }
    int saved_ = 1;
};

// Holds blocks of every small size while it lives, so that records freed
// meanwhile are not handed out again at the same place.
class DysceneOccupy {
public:
    void take()
    {
        for (size_t size = 8; size <= 1024; size += 8)
            for (int i = 0; i < 8; i++)
                blocks_.push_back(std::malloc(size));
    }
    ~DysceneOccupy()
    {
        for (void *b : blocks_)
            std::free(b);
    }

private:
    std::vector<void *> blocks_;
};

// Runs a test on headless windows of the "X" device and puts the update's
// shortcut and walk switches back as it found them.
class DysceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PLdisplay_set_headless(1);
        GXset_devtype_maker("X", DDw_make_table);
        savedShortcuts_ = dy_shortcuts;
        savedMode_ = dy_walk_mode;
    }
    void TearDown() override
    {
        dy_shortcuts = savedShortcuts_;
        dy_walk_mode = savedMode_;
        PLdisplay_set_headless(0);
    }

private:
    int savedShortcuts_ = 1;
    int savedMode_ = 1;
};

// A rectangle, ellipse, line or text in fore colour, filled or hollow, at a
// random place in the upper left part of a w x h window. uni(lo, hi) and
// pick(n) are the scene's random draws; they are drawn in a fixed order so
// that a seed gives the same shape every run.
template <class Uni, class Pick>
VOhandle dyscene_random_shape(Uni &uni, Pick &pick, double w, double h, VOhandle fore)
{
    double x0 = uni(10, w * 0.6), y0 = uni(10, h * 0.6);
    double x1 = x0 + uni(8, 60), y1 = y0 + uni(8, 40);
    VOattr a;
    VOuAtInit(&a);
    a.foreground = fore;
    a.fillStatus = pick(2) ? 'f' : 'h';
    switch (pick(4)) {
    case 0:
        return VOreCreate(VOptCreate('w', x0, y0, 0), VOptCreate('w', x1, y1, 0), &a);
    case 1:
        return VOelCreate(VOptCreate('w', x1, (y0 + y1) / 2, 0), VOptCreate('w', (x0 + x1) / 2, (y0 + y1) / 2, 0),
                          VOptCreate('w', (x0 + x1) / 2, y1, 0), &a);
    case 2:
        return VOlnCreate(VOptCreate('w', x0, y0, 0), VOptCreate('w', x1, y1, 0), &a);
    default:
        return VOtxCreate("Ab", VOptCreate('w', x0, y0, 0), &a);
    }
}

#endif
