// Dynamics update speed: a view of rectangles, ellipses, lines and texts in
// a grid of a 1200 x 900 window, each with a dynamic object that recolours
// it from an 8-colour palette (a threshold table on a number variable
// descriptor) and moves it by (+2, +1) and back by (-2, -1) in turn (relative
// moves in x and y from two more variable descriptors); three float
// variables of a memory data source per object are set with TdsvSetValue,
// then TdpDrawNext and TscFlush make the frame (change test, erase,
// recompute, redraw, repair, flush; on an X server the flush waits for the
// server). Measured on the "X" device without a display, on the "X" device
// of the X server in $DISPLAY (an Xvfb, say) and on the metafile device.
//
// BM_Frame/<device>/objects:n is a full frame of n changing objects erased
// by drawing them in the back colour (the default method; without a display
// also with methods 7, filling the old box, and 5, no erase, to show what
// erasing costs); BM_Changed/<device>/n changes n of a view of 10,000
// objects, to show how the cost grows with the number of changed objects.
// After the benchmarks, with $DISPLAY set and wish on the path,
// bench/canvas_bench.tcl animates the same items on a Tk canvas of the same
// size on the same server, and the ratio of its frame time to ours is
// printed for 100, 1,000 and 10,000 items.
//
// Goals: a full frame of 1,000 objects under 0.5 ms on the "X" device
// without a display; 10,000 objects of which 100 change at most 1.5 times
// the frame of a 100-object view; at least 5 times faster than the canvas.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pl_window.h"
#include "qn_color.h"
#include "qn_drawing.h"
#include "qn_ddw.h"
#include "qn_drawport.h"
#include "qn_dsapi.h"
#include "qn_dynamic.h"
#include "qn_ellipse.h"
#include "qn_error.h"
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

constexpr int W = 1200, H = 900;    // the window, and the drawing window shown
constexpr int PALETTE = 8;          // colours an object takes in turn

enum Device { HEADLESS, XSERVER, METAFILE };

const char *device_string(Device d)
{
    switch (d) {
    case HEADLESS:
    case XSERVER:
        return "X:=1200x900+0+0";
    case METAFILE:
        return "METAFILE:B::O/dev/null";
    }
    return "";
}

// The colour variable of object i in frame k: the middle of one of the
// PALETTE bands of 0..1, a different band in every frame.
double colour_of(int64_t k, int i)
{
    return ((double)((k + i) % PALETTE) + 0.5) / PALETTE;
}

// The move of every object in frame k: (+2, +1) from where it started in
// odd frames, back again in even ones.
double dx_of(int64_t k) { return (k & 1) ? 2.0 : 0.0; }
double dy_of(int64_t k) { return (k & 1) ? 1.0 : 0.0; }

// A scene: the view of n objects, its variables and its drawport.
struct Scene {
    VOhandle screen = 0;
    VIEW *view = nullptr;
    DATASOURCE *source = nullptr;
    std::vector<DSVAR *> vars;
    DRAWPORT *dp = nullptr;
    int64_t frame = 0;

    // Builds the scene; null when done, else what failed.
    const char *build(Device device, int n, int eraseMethod)
    {
        if (device == HEADLESS)
            PLdisplay_set_headless(1);
        if (device == XSERVER) {
            PLdisplay_set_headless(0);
            if (!PLdisplay_open(nullptr))
                return "no X display";
        }
        screen = TscOpen(device_string(device), nullptr);
        if (!screen)
            return "the screen did not open";
        view = TviCreate();
        TviReference(view);
        source = TdsCreate();
        TdsEditAttributes(source, M_DS_MEMORY, -1, "bench");
        TdlAddDataSource(TviGetDataSourceList(view), source, nullptr);
        VOhandle dr = TviGetDrawing(view);
        VOhandle colours[PALETTE];
        for (int c = 0; c < PALETTE; c++)
            colours[c] = VOcoCreate('i', c + 1);
        int cols = (int)std::ceil(std::sqrt(n * (double)W / H));
        int rows = (n + cols - 1) / cols;
        double cw = (double)W / cols, ch = (double)H / rows;
        for (int i = 0; i < n; i++) {
            DSVAR *v[3];
            for (int j = 0; j < 3; j++) {
                v[j] = TdsCreateDsVar(source);
                char name[32];
                std::snprintf(name, sizeof name, "%c%d", "cxy"[j], i);
                TdsvEditAttributes(v[j], name, 8, 1, 1, -1);
                vars.push_back(v[j]);
            }
            double x0 = (i % cols) * cw + 1, y0 = (i / cols) * ch + 1;
            double x1 = x0 + cw * 0.6, y1 = y0 + ch * 0.6;
            VOattr a;
            VOuAtInit(&a);
            a.foreground = colours[0];
            a.fillStatus = 'f';
            VOhandle ob = 0;
            switch (i % 4) {
            case 0:
                ob = VOreCreate(VOptCreate('w', x0, y0, 0), VOptCreate('w', x1, y1, 0), &a);
                break;
            case 1:
                ob = VOelCreate(VOptCreate('w', x1, (y0 + y1) / 2, 0),
                                VOptCreate('w', (x0 + x1) / 2, (y0 + y1) / 2, 0),
                                VOptCreate('w', (x0 + x1) / 2, y1, 0), &a);
                break;
            case 2:
                ob = VOlnCreate(VOptCreate('w', x0, y0, 0), VOptCreate('w', x1, y1, 0), &a);
                break;
            default:
                ob = VOtxCreate("Tk", VOptCreate('w', x0, y0, 0), &a);
                break;
            }
            VOhandle dyn = VOdyCreate();
            VOhandle table = VOttObCreate(VOvdCreate(v[0], 'n', 0), colours[0]);
            for (int c = 1; c < PALETTE; c++)
                VOttAddThresh(table, 32767 * c / PALETTE, colours[c]);
            VOdyAttachData(dyn, VO_DY_FORE_COLOR, table, nullptr, nullptr, 0, 0);
            VOdyAttachData(dyn, VO_DY_REL_MOVE_X, VOvdCreate(v[1], 'n', 0), nullptr, nullptr, 0, 0);
            VOdyAttachData(dyn, VO_DY_REL_MOVE_Y, VOvdCreate(v[2], 'n', 0), nullptr, nullptr, 0, 0);
            VOdySetEraseMethod(dyn, eraseMethod);
            VOobDySet(ob, dyn);
            VOdrObAdd(dr, ob);
        }
        TviOpenData(view);
        set_values(n);
        double window[4] = {0, 0, W, H};
        dp = TdpCreate(screen, view, nullptr, window);
        if (!dp)
            return "no drawport";
        TdpDraw(dp);
        TscFlush(screen);
        return nullptr;
    }

    // The three variables of each of the first `changed` objects.
    void set_values(int changed)
    {
        for (int i = 0; i < changed && 3 * i + 2 < (int)vars.size(); i++) {
            TdsvSetValue(vars[3 * i], colour_of(frame, i), 0, 0);
            TdsvSetValue(vars[3 * i + 1], dx_of(frame), 0, 0);
            TdsvSetValue(vars[3 * i + 2], dy_of(frame), 0, 0);
        }
    }

    // One frame: the first `changed` variables take new values, then the
    // update pass and the flush.
    void next(int changed)
    {
        frame++;
        set_values(changed);
        TdpDrawNext(dp);
        TscFlush(screen);
    }

    ~Scene()
    {
        if (dp)
            TdpDestroy(dp);
        if (view) {
            TviDereference(view);
            TviDestroy(view);
        }
        if (screen)
            TscClose(screen);
        PLdisplay_set_headless(0);
    }
};

// Frames of a view of `objects` objects, `changed` of them changing.
void run(benchmark::State &state, Device device, int objects, int changed, int eraseMethod)
{
    Scene s;
    if (const char *failed = s.build(device, objects, eraseMethod)) {
        state.SkipWithError(failed);
        return;
    }
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        s.next(changed);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
    state.counters["ms_per_frame"] = state.iterations() ? ms / (double)state.iterations() : 0;
    state.counters["changed"] = changed;
}

// Args: objects (all changing), erase method.
void BM_Frame(benchmark::State &state, Device device)
{
    run(state, device, (int)state.range(0), (int)state.range(0), (int)state.range(1));
}

// Arg: the objects changing, of a view of 10,000 (erase method 3).
void BM_Changed(benchmark::State &state, Device device)
{
    run(state, device, 10000, (int)state.range(0), VO_DY_ERASE_OBJECT);
}

bool have_display()
{
    const char *d = std::getenv("DISPLAY");
    return d && *d;
}

// Our frame times by benchmark name, for the comparison at the end.
struct Keep : benchmark::ConsoleReporter {
    std::vector<std::pair<std::string, double>> ms;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (!r.error_occurred && r.iterations > 0)
                ms.push_back({r.benchmark_name(), r.GetAdjustedRealTime() * 1e3 /
                                                      benchmark::GetTimeUnitMultiplier(r.time_unit)});
        ConsoleReporter::ReportRuns(runs);
    }
};

// The canvas script beside this file.
std::string canvas_script()
{
    std::string here = __FILE__;
    size_t slash = here.rfind('/');
    return (slash == std::string::npos ? std::string(".") : here.substr(0, slash)) +
           "/canvas_bench.tcl";
}

// Runs the canvas script on the display; its frame time in ms, or -1.
double canvas_ms(int items, int frames)
{
    std::string script = canvas_script();
    if (FILE *f = std::fopen(script.c_str(), "r"))
        std::fclose(f);
    else
        return -1;
    if (std::system("command -v wish >/dev/null 2>&1") != 0)
        return -1;
    std::string cmd = "wish '" + script + "' " + std::to_string(items) + " " +
                      std::to_string(frames) + " 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return -1;
    char line[256];
    double ms = -1;
    while (std::fgets(line, sizeof line, p))
        if (std::strncmp(line, "ms_per_frame ", 13) == 0)
            ms = std::atof(line + 13);
    pclose(p);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    VEfilter(1, 0);  /* no display-format table is needed here */
    TInit(nullptr, nullptr);
    VEfilter(1, 1);
    GXset_devtype_maker("X", DDw_make_table);  /* links the window driver in */
    struct Family {
        const char *name;
        Device device;
    } families[] = {{"headless", HEADLESS}, {"xserver", XSERVER}, {"metafile", METAFILE}};
    for (const Family &f : families) {
        if (f.device == XSERVER && !have_display())
            continue;
        auto *frame = benchmark::RegisterBenchmark((std::string("BM_Frame/") + f.name).c_str(),
                                                   BM_Frame, f.device);
        frame->ArgNames({"objects", "erase"});
        for (int n : {100, 1000, 10000})
            frame->Args({n, VO_DY_ERASE_OBJECT});
        if (f.device == HEADLESS) /* the share of erasing and redrawing */
            frame->Args({1000, VO_DY_ERASE_BOX})->Args({1000, VO_DY_ERASE_NONE});
        frame->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_Changed/") + f.name).c_str(), BM_Changed,
                                     f.device)
            ->Arg(100)
            ->Arg(1000)
            ->Arg(10000)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    Keep reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    auto ours = [&](const std::string &name) {
        for (const auto &m : reporter.ms)
            if (m.first == name)
                return m.second;
        return -1.0;
    };
    auto frame_ms = [&](const char *dev, int n) {
        return ours(std::string("BM_Frame/") + dev + "/objects:" + std::to_string(n) + "/erase:3");
    };
    double headless = frame_ms("headless", 1000);
    if (headless > 0)
        std::printf("full frame, 1000 objects, X without a display: %.3f ms (goal < 0.5 ms)\n",
                    headless);
    for (const char *dev : {"headless", "xserver", "metafile"}) {
        double a = ours(std::string("BM_Changed/") + dev + "/100");
        double b = ours(std::string("BM_Changed/") + dev + "/1000");
        double c = ours(std::string("BM_Changed/") + dev + "/10000");
        if (a > 0 && b > 0 && c > 0)
            std::printf("%s, 10000 objects: 100 / 1000 / 10000 changed: %.3f / %.3f / %.3f ms "
                        "(per changed object from 1000 to 10000: %.2f us)\n",
                        dev, a, b, c, (c - b) / 9000.0 * 1000.0);
        double small = frame_ms(dev, 100);
        if (a > 0 && small > 0)
            std::printf("%s, 100 changed of 10000 / a view of 100: %.3f / %.3f ms = %.2f "
                        "(goal <= 1.5)\n",
                        dev, a, small, a / small);
    }
    if (have_display()) {
        for (int n : {100, 1000, 10000}) {
            double mine = frame_ms("xserver", n);
            double canvas = canvas_ms(n, n >= 10000 ? 40 : 200);
            if (canvas < 0)
                std::printf("canvas: not run (no wish, or no bench/canvas_bench.tcl)\n");
            else if (mine > 0)
                std::printf("canvas, %d items, same X server: %.3f ms per frame; ours %.3f ms: "
                            "%.2f times faster (goal >= 5)\n",
                            n, canvas, mine, canvas / mine);
        }
    }
    return 0;
}
