// Shared by the tests that run random scenes of dynamic objects frame by
// frame on a headless window: the screen, the view with its data source
// and the colours of a scene, the window's pixel surface behind a screen,
// a hash of its pixels, and a random shape of the scene. Header-only.
#ifndef QN_TESTS_RUNTIME_DYSCENE_UTIL_H
#define QN_TESTS_RUNTIME_DYSCENE_UTIL_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/pl_window.h"
#include "qn_color.h"
#include "qn_datarec.h"
#include "qn_drawport.h"
#include "qn_dsapi.h"
#include "qn_ellipse.h"
#include "qn_graphics.h"
#include "qn_line.h"
#include "qn_objects.h"
#include "qn_point.h"
#include "qn_rectangle.h"
#include "qn_screen.h"
#include "qn_text.h"
#include "qn_tscreen.h"
#include "qn_viewapi.h"
#include "qnkit/drivers/windows/driver_internal.h"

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
