// The view of the scene widget's benchmark: the items of bench/canvas_bench.tcl
// (rectangles, ovals, lines and "Tk" texts in turn, in a grid) on a drawing
// of 800 x 600, all driven by one function data source on the expression
// language that counts its reads: item i takes colour (k + i) mod 8 of the
// canvas's palette in read k (a threshold table per item on the shared
// phase variable) and every item moves by (+2, +1) in odd reads and back
// in even ones (relative moves on two shared variables).
//
//   bench_scene --write-view FILE ?items?   writes the view (scene_bench.tcl
//                                           shows it in a scene)
//   bench_scene                             one frame (read, draw next,
//                                           flush) of the view on the "X"
//                                           device without a display, built
//                                           in memory or (Loaded) written to
//                                           a file and read back the way
//                                           v-load reads it (Stretch: in
//                                           a stretched drawport, as the
//                                           scene widget shows it)
//
// The Tk side is bench/scene_bench.tcl, which times `$s update` of this view
// in an 800 x 600 scene against bench/canvas_bench.tcl on the same server.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "platform/pl_window.h"
#include "qn_color.h"
#include "qn_datasource.h"
#include "qn_ddw.h"
#include "qn_drawing.h"
#include "qn_drawport.h"
#include "qn_dsapi.h"
#include "qn_dynamic.h"
#include "qn_ellipse.h"
#include "qn_error.h"
#include "qn_fdseval.h"
#include "qn_graphics.h"
#include "qn_init.h"
#include "qn_line.h"
#include "qn_objects.h"
#include "qn_point.h"
#include "qn_rectangle.h"
#include "qn_text.h"
#include "qn_threshold.h"
#include "qn_tscreen.h"
#include "qn_vdobject.h"
#include "qn_viewapi.h"

namespace {

constexpr int W = 800, H = 600;
constexpr int PALETTE = 8;
// The canvas benchmark's palette.
constexpr int kPalette[PALETTE][3] = {{0, 0, 0},     {255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                      {255, 255, 0}, {255, 0, 255}, {0, 255, 255}, {128, 128, 128}};

// The read count i drives all: the phase lies in the middle of band
// (i mod 8) of 0..1; the moves are 2 and 1 in odd reads, 0 in even ones.
const char *const kInit = "i = 0";
const char *const kRead = "i = i + 1";
struct Var {
    const char *name;
    const char *expression;
};
constexpr Var kVars[] = {
    {"phase", "(fmod(i, 8) + 0.5) / 8"},
    {"dx", "2 * fmod(i, 2)"},
    {"dy", "fmod(i, 2)"},
};

VOhandle pt(double x, double y) { return VOptCreate('w', x, y, 0); }

VIEW *build_view(int n)
{
    VIEW *view = TviCreate();
    DATASOURCE *ds = TdsFdsCreate("FDSeval");
    if (!ds)
        return nullptr;
    TdsEditAttributes(ds, -1, -1, "bench");
    char *init = const_cast<char *>(kInit), *read = const_cast<char *>(kRead);
    TdsSetFcnArg(ds, V_FDS_INIT, 1, 9, &init);
    TdsSetFcnArg(ds, V_FDS_READ, 1, 9, &read);
    DSVAR *vars[3];
    for (int j = 0; j < 3; j++) {
        vars[j] = TdsCreateDsVar(ds);
        TdsvEditAttributes(vars[j], kVars[j].name, 8, -1, -1, -1);
        char *text = const_cast<char *>(kVars[j].expression);
        TdsvSetFcnArg(vars[j], V_FDS_SELECT, 1, 9, &text);
    }
    TdlAddDataSource(TviGetDataSourceList(view), ds, nullptr);

    VOhandle dr = TviGetDrawing(view);
    VOhandle colours[PALETTE];
    for (int c = 0; c < PALETTE; c++)
        colours[c] = VOcoCreate('c', kPalette[c][0], kPalette[c][1], kPalette[c][2]);
    int cols = (int)std::ceil(std::sqrt(n * (double)W / H));
    int rows = (n + cols - 1) / cols;
    double cw = (double)W / cols, ch = (double)H / rows;
    for (int i = 0; i < n; i++) {
        double x0 = (i % cols) * cw + 1, y0 = (i / cols) * ch + 1;
        double x1 = x0 + cw * 0.6, y1 = y0 + ch * 0.6;
        VOattr a;
        VOuAtInit(&a);
        a.foreground = colours[i % PALETTE];
        a.fillStatus = 'f';
        VOhandle ob = 0;
        switch (i % 4) {
        case 0: ob = VOreCreate(pt(x0, y0), pt(x1, y1), &a); break;
        case 1:
            ob = VOelCreate(pt(x1, (y0 + y1) / 2), pt((x0 + x1) / 2, (y0 + y1) / 2), pt((x0 + x1) / 2, y1), &a);
            break;
        case 2: ob = VOlnCreate(pt(x0, y0), pt(x1, y1), &a); break;
        default: ob = VOtxCreate("Tk", pt(x0, y0), &a); break;
        }
        // Item i's table starts at colour i mod 8, so in read k it shows
        // colour (k + i) mod 8.
        VOhandle dyn = VOdyCreate();
        VOhandle table = VOttObCreate(VOvdCreate(vars[0], 'n', 0), colours[i % PALETTE]);
        for (int c = 1; c < PALETTE; c++)
            VOttAddThresh(table, 32767 * c / PALETTE, colours[(c + i) % PALETTE]);
        VOdyAttachData(dyn, VO_DY_FORE_COLOR, table, nullptr, nullptr, 0, 0);
        VOdyAttachData(dyn, VO_DY_REL_MOVE_X, VOvdCreate(vars[1], 'n', 0), nullptr, nullptr, 0, 0);
        VOdyAttachData(dyn, VO_DY_REL_MOVE_Y, VOvdCreate(vars[2], 'n', 0), nullptr, nullptr, 0, 0);
        VOobDySet(ob, dyn);
        VOdrObAdd(dr, ob);
    }
    return view;
}

// The view of n objects written to a temporary file and loaded from it,
// as scene_bench.tcl shows it (v-load reads the file with TviLoad); null
// when it cannot be written or read.
VIEW *load_view(int n)
{
    VIEW *built = build_view(n);
    if (!built)
        return nullptr;
    char path[] = "/tmp/bench_scene_XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) {
        TviDestroy(built);
        return nullptr;
    }
    close(fd);
    VIEW *view = TviASCIISave(built, path) ? TviLoad(path) : nullptr;
    TviDestroy(built);
    std::remove(path);
    return view;
}

// The frames of a view of state.range(0) objects on a screen: the view
// is made by make (built or loaded) and drawn once, then every iteration
// reads the source, draws what changed and flushes. The screen is closed
// at the end; false (the benchmark skipped, the screen left open) when
// there is no screen, view or drawport.
bool run_view_frames(benchmark::State &state, VOhandle screen, VIEW *(*make)(int) = build_view,
                     bool stretch = false)
{
    VIEW *view = screen ? make((int)state.range(0)) : nullptr;
    if (!view) {
        state.SkipWithError("no screen or view");
        return false;
    }
    TviOpenData(view);
    TviReadData(view);
    double window[4] = {0, 0, W, H};
    DRAWPORT *dp = stretch ? TdpCreateStretch(screen, view, nullptr, window)
                           : TdpCreate(screen, view, nullptr, window);
    if (!dp) {
        state.SkipWithError("no drawport");
        return false;
    }
    TdpDraw(dp);
    TscFlush(screen);
    for (auto _ : state) {
        TviReadData(view);
        TdpDrawNext(dp);
        TscFlush(screen);
    }
    TdpDestroy(dp);
    TviDestroy(view);
    TscClose(screen);
    return true;
}

// One frame of the view on the "X" device without a display: read the
// source, draw what changed, flush.
void BM_SceneViewFrame(benchmark::State &state)
{
    PLdisplay_set_headless(1);
    run_view_frames(state, TscOpen("X:=800x600+0+0", nullptr));
}
BENCHMARK(BM_SceneViewFrame)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same frame of the view loaded from its file, to set beside the built
// one (the load turns the RGB colours into the device's indices while a
// screen is current, which spares the frame their look-ups).
void BM_SceneViewFrameLoaded(benchmark::State &state)
{
    PLdisplay_set_headless(1);
    run_view_frames(state, TscOpen("X:=800x600+0+0", nullptr), load_view);
}
BENCHMARK(BM_SceneViewFrameLoaded)->Arg(1000)->Unit(benchmark::kMillisecond);

// The view in a stretched drawport, as the scene widget shows it: its
// transform is a matrix (the drawing's window stretched onto the screen),
// which every point of a frame goes through; built, and loaded as the
// scene widget's view is.
void BM_SceneViewFrameStretch(benchmark::State &state)
{
    PLdisplay_set_headless(1);
    run_view_frames(state, TscOpen("X:=800x600+0+0", nullptr), build_view, true);
}
BENCHMARK(BM_SceneViewFrameStretch)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SceneViewFrameLoadedStretch(benchmark::State &state)
{
    PLdisplay_set_headless(1);
    run_view_frames(state, TscOpen("X:=800x600+0+0", nullptr), load_view, true);
}
BENCHMARK(BM_SceneViewFrameLoadedStretch)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same frame on the scene widget's device: a "W" screen that adopts a
// window of the caller (here one without a display) with no backing store,
// so that every drawing operation fetches the window's context.
void BM_SceneViewFrameAdopted(benchmark::State &state)
{
    PLdisplay_set_headless(1);
    PLwindowdesc wd{};
    wd.width = W;
    wd.height = H;
    PLwindow *win = PLwindow_create(&wd);
    VOhandle screen = win ? TscOpenSet("W:128", nullptr, V_WINDOW_HANDLE, reinterpret_cast<intptr_t>(win),
                                       V_BACKING_STORE, static_cast<intptr_t>(0), static_cast<intptr_t>(0))
                          : 0;
    if (run_view_frames(state, screen))
        PLwindow_destroy(win);
}
BENCHMARK(BM_SceneViewFrameAdopted)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The expression-language source registers itself from its own file,
    // which a static link pulls in only when something names it.
    static FDS_DESC (*volatile keep)(void) = FDSeval;
    (void)keep;
    VEfilter(1, 0); /* no display-format table is needed here */
    TInit(nullptr, nullptr);
    VEfilter(1, 1);
    GXset_devtype_maker("X", DDw_make_table); /* links the window driver in */
    if (argc >= 3 && std::strcmp(argv[1], "--write-view") == 0) {
        int n = argc >= 4 ? std::atoi(argv[3]) : 1000;
        if (n < 1 || n > 100000) {
            std::fprintf(stderr, "items: 1 to 100000\n");
            return 2;
        }
        VIEW *view = build_view(n);
        if (!view || !TviASCIISave(view, argv[2])) {
            std::fprintf(stderr, "could not write %s\n", argv[2]);
            return 1;
        }
        TviDestroy(view);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
