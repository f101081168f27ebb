// Line graph scrolling speed beside a BLT stripchart: a VDline graph of 4
// variables over `points` time slots (one pixel a slot for 10,000, two for
// 1,000) that scrolls one slot per frame (partial scroll of 1: each frame
// the kept slots shift left and the new point is drawn), on the "X" device
// of the X server in $DISPLAY (an Xvfb, say). Every frame takes the
// iteration, draws it and flushes, which puts the changed pixels to the
// server and waits until it has drawn them (XSync). After the benchmarks
// bench/blt_strip.tcl animates a BLT stripchart of the same size on the
// same server (4 elements of `points` points, one appended and the oldest
// dropped per frame, `update` each frame) and the ratio is printed.
//
// Goal: at least 3 times faster than the stripchart at 1,000 and 10,000.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/pl_window.h"
#include "qn_datagroup.h"
#include "qn_ddw.h"
#include "qn_error.h"
#include "qn_formatter.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_init.h"
#include "qn_linegraph.h"
#include "qn_logdev.h"
#include "qn_vardesc.h"

namespace {

constexpr int NVARS = 4, H = 200;

// The window width for a number of points: room for the data box.
int width_for(int points) { return points <= 1000 ? 2 * points + 40 : points + 40; }

bool have_display()
{
    const char *d = std::getenv("DISPLAY");
    return d && *d;
}

// Frames of the scrolling graph; on the X server, or without a display
// (the same drawing and flush, no pixels sent: the formatter's own cost).
// redraw: every frame passes an obscuring list that covers nothing, so the
// kept slots are redrawn from the rings instead of moved on the device.
void run(benchmark::State &state, bool server, bool redraw = false)
{
    static double far[4] = {-1000, -1000, -900, -900};
    static double *obscured[2] = {far, nullptr};
    const int points = (int)state.range(0), w = width_for(points);
    PLdisplay_set_headless(server ? 0 : 1);
    if (server && !PLdisplay_open(nullptr)) {
        state.SkipWithError("no X display");
        return;
    }
    M_runtype = 3;
    std::string spec = "X:=" + std::to_string(w) + "x" + std::to_string(H) + "+0+0";
    int logical = VUopendevice(spec.c_str());
    if (logical < 1) {
        state.SkipWithError("the X device does not open");
        return;
    }
    GRselect(VUgetdevnum(logical));
    std::vector<double> values(NVARS, 0.0);
    QN_DATAGROUP *dg = VPdgcreate();
    dg->device = (uint8_t)logical;
    float vp[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    std::memcpy(dg->vp, vp, sizeof vp);
    dg->context = V_CTX_OPAQUE;
    VPdgbkclrndx(dg, 127);
    VPdgdatabkclrndx(dg, 127);
    VPdgslots(dg, points);
    VPdgscroll_amount(dg, 1);
    for (int i = 0; i < NVARS; i++) {
        VDP *vd = VPvdcreate(&values[i], 8);
        VPvddim(vd, 1, 1, 1);
        VPvd_drange(vd, 0, 100);
        VPvdclrndx(vd, 2 + 5 * i);
        VPdgvdadd(dg, vd);
    }
    VPdgdf(dg, reinterpret_cast<intptr_t>(VDline));
    if (VIshowgraph(dg, 0, nullptr, nullptr, 1) != 1 || !VGdgdfdata(dg)) {
        state.SkipWithError("the line graph does not set up");
        VPdgdelete(dg);
        VUclosedevice(logical);
        return;
    }
    int64_t k = 0;
    auto next = [&] {
        for (int i = 0; i < NVARS; i++)
            values[i] = std::fmod(k * 3.7 + i * 21.0, 100.0);
        k++;
        VPdgtakedata(dg);
        VIshowgraph(dg, 1, nullptr, redraw ? obscured : nullptr, 1);
        GRflush();
    };
    // Fill the display first, so that every measured frame scrolls.
    for (int i = 0; i <= points; i++)
        next();
    for (auto _ : state)
        next();
    state.counters["points"] = points;
    VPdgdelete(dg);
    VUclosedevice(logical);
    PLdisplay_set_headless(0);
}

void BM_LineScroll(benchmark::State &state) { run(state, true); }
void BM_LineScrollHeadless(benchmark::State &state) { run(state, false); }
void BM_LineScrollRedrawHeadless(benchmark::State &state) { run(state, false, true); }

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

std::string strip_script()
{
    std::string here = __FILE__;
    size_t slash = here.rfind('/');
    return (slash == std::string::npos ? std::string(".") : here.substr(0, slash)) + "/blt_strip.tcl";
}

// Runs the stripchart script on the display; its frame time in ms, or -1.
double strip_ms(int points, int frames)
{
    std::string script = strip_script();
    if (FILE *f = std::fopen(script.c_str(), "r"))
        std::fclose(f);
    else
        return -1;
    if (std::system("command -v wish >/dev/null 2>&1") != 0)
        return -1;
    std::string cmd = "wish '" + script + "' " + std::to_string(points) + " " + std::to_string(frames) + " " +
                      std::to_string(width_for(points)) + " " + std::to_string(H) + " 2>&1";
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

}  // namespace

int main(int argc, char **argv)
{
    VEfilter(1, 0);  /* no display-format table is needed here */
    TInit(nullptr, nullptr);
    VEfilter(1, 1);
    GXset_devtype_maker("X", DDw_make_table);  /* links the window driver in */
    benchmark::RegisterBenchmark("BM_LineScrollHeadless", BM_LineScrollHeadless)
        ->ArgName("points")
        ->Arg(1000)
        ->Arg(10000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LineScrollRedrawHeadless", BM_LineScrollRedrawHeadless)
        ->ArgName("points")
        ->Arg(1000)
        ->Arg(10000)
        ->Unit(benchmark::kMillisecond);
    if (have_display())
        benchmark::RegisterBenchmark("BM_LineScroll", BM_LineScroll)
            ->ArgName("points")
            ->Arg(1000)
            ->Arg(10000)
            ->Unit(benchmark::kMillisecond);
    else
        std::printf("bench_linegraph: DISPLAY is not set; start an X server (Xvfb :99 -screen 0 10300x400x24) "
                    "and set DISPLAY to compare with the stripchart\n");
    benchmark::Initialize(&argc, argv);
    Keep reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    for (int points : {1000, 10000}) {
        if (!have_display())
            break;
        double mine = -1;
        for (const auto &m : reporter.ms)
            if (m.first == "BM_LineScroll/points:" + std::to_string(points))
                mine = m.second;
        double strip = strip_ms(points, points <= 1000 ? 300 : 100);
        if (strip < 0)
            std::printf("stripchart: not run (no wish with BLT, or no bench/blt_strip.tcl)\n");
        else if (mine > 0)
            std::printf("4 x %d points, %d x %d window, same X server: ours %.3f ms per frame, BLT stripchart "
                        "%.3f ms: %.1f times faster (goal >= 3)\n",
                        points, width_for(points), H, mine, strip, strip / mine);
    }
    return 0;
}
