// Strip chart scrolling speed. A VDstripras chart of 4 variables over
// `points` time slots (bench_linegraph's window sizes: two pixels a slot
// for 1,000, one for 10,000) takes one new column per frame; every frame
// takes the iteration, draws it and flushes, which puts the changed pixels
// to the X server in $DISPLAY (an Xvfb, say) and waits until it has drawn
// them (XSync). After the benchmarks bench/blt_strip.tcl animates a BLT
// stripchart of the same size on the same server and the ratio is printed;
// VDstrip (which redraws the kept slots) is reported beside it.
//
// Scaling: VDstripras at 1,000 and 10,000 slots in one 10,040 x 200
// window, VDwaterfall_r97 at 400 and 4,000 rows in one 200 x 4,040
// window, headless and on the server; the cost of the tenfold history per
// frame is printed (the raster types move pixels, they do not redraw the
// history).
//
// Goals: at least 5 times faster than the stripchart at both sizes; the
// tenfold history at most 1.5 times the cost per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/pl_window.h"
#include "qn_datagroup.h"
#include "qn_ddw.h"
#include "qn_error.h"
#include "qn_formatter.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_init.h"
#include "qn_logdev.h"
#include "qn_strip.h"
#include "qn_vardesc.h"
#include "qn_vstrip97.h"

namespace {

constexpr int NVARS = 4, H = 200;

// bench_linegraph's window width for a number of points.
int width_for(int points) { return points <= 1000 ? 2 * points + 40 : points + 40; }

bool have_display()
{
    const char *d = std::getenv("DISPLAY");
    return d && *d;
}

struct Shape {
    VDbuilder *type;
    int slots, w, h;
};

// Frames of the scrolling chart on the X server, or without a display
// (the same drawing and flush, no pixels sent: the formatter's own cost).
void run(benchmark::State &state, const Shape &s, bool server)
{
    PLdisplay_set_headless(server ? 0 : 1);
    if (server && !PLdisplay_open(nullptr)) {
        state.SkipWithError("no X display");
        return;
    }
    M_runtype = 3;
    std::string device = "X:=" + std::to_string(s.w) + "x" + std::to_string(s.h) + "+0+0";
    int logical = VUopendevice(device.c_str());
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
    VPdgslots(dg, s.slots);
    VPdgscroll_amount(dg, 1);
    for (int i = 0; i < NVARS; i++) {
        VDP *vd = VPvdcreate(&values[i], 8);
        VPvddim(vd, 1, 1, 1);
        VPvd_drange(vd, 0, 100);
        VPvdclrndx(vd, 2 + 5 * i);
        VPdgvdadd(dg, vd);
    }
    VPdgdf(dg, reinterpret_cast<intptr_t>(*s.type));
    if (VIshowgraph(dg, 0, nullptr, nullptr, 1) != 1 || !VGdgdfdata(dg)) {
        state.SkipWithError("the strip chart does not set up");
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
        VIshowgraph(dg, 1, nullptr, nullptr, 1);
        GRflush();
    };
    // Fill the chart first, so that every measured frame scrolls: the
    // samples are taken, then drawn at once.
    for (int i = 0; i <= s.slots; i++) {
        for (int v = 0; v < NVARS; v++)
            values[v] = std::fmod(k * 3.7 + v * 21.0, 100.0);
        k++;
        VPdgtakedata(dg);
    }
    VIshowgraph(dg, 1, nullptr, nullptr, 1);
    GRflush();
    for (auto _ : state)
        next();
    state.counters["slots"] = s.slots;
    VPdgdelete(dg);
    VUclosedevice(logical);
    PLdisplay_set_headless(0);
}

// Our frame times by benchmark name, for the comparisons at the end.
struct Keep : benchmark::ConsoleReporter {
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (!r.error_occurred && r.iterations > 0)
                ms[r.benchmark_name()] =
                    r.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(r.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    double get(const std::string &name) const
    {
        auto it = ms.find(name);
        return it == ms.end() ? -1 : it->second;
    }
};

// The stripchart script beside this file; the file name the compiler saw
// may be relative to the build folder, so the source folder's bench/ and
// the build folder's ../bench/ are tried as well.
std::string strip_script()
{
    std::string here = __FILE__;
    size_t slash = here.rfind('/');
    const std::string beside =
        (slash == std::string::npos ? std::string(".") : here.substr(0, slash)) + "/blt_strip.tcl";
    for (const std::string &path : {beside, std::string("bench/blt_strip.tcl"), std::string("../bench/blt_strip.tcl")})
        if (FILE *f = std::fopen(path.c_str(), "r")) {
            std::fclose(f);
            return path;
        }
    return beside;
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

void add(const std::string &name, const Shape &s, bool server)
{
    benchmark::RegisterBenchmark(name.c_str(), [s, server](benchmark::State &st) { run(st, s, server); })
        ->Unit(benchmark::kMillisecond);
}

std::string name_of(const char *base, int slots, bool server)
{
    return std::string(base) + (server ? "" : "Headless") + "/slots:" + std::to_string(slots);
}

}  // namespace

int main(int argc, char **argv)
{
    VEfilter(1, 0);  /* no display-format table is needed here */
    TInit(nullptr, nullptr);
    VEfilter(1, 1);
    GXset_devtype_maker("X", DDw_make_table);  /* links the window driver in */
    const bool display = have_display();
    for (bool server : {false, true}) {
        if (server && !display)
            continue;
        for (int slots : {1000, 10000}) {
            if (server) {
                add(name_of("BM_StripRas", slots, true), {&VDstripras, slots, width_for(slots), H}, true);
                add(name_of("BM_Strip", slots, true), {&VDstrip, slots, width_for(slots), H}, true);
            }
            add(name_of("BM_StripRasWide", slots, server), {&VDstripras, slots, 10040, H}, server);
        }
        for (int rows : {400, 4000})
            add(name_of("BM_WaterfallR97Tall", rows, server), {&VDwaterfall_r97, rows, 200, 4040}, server);
    }
    if (!display)
        std::printf("bench_strip: DISPLAY is not set; start an X server (Xvfb :99 -screen 0 10300x4100x24) "
                    "and set DISPLAY to compare with the stripchart\n");
    benchmark::Initialize(&argc, argv);
    Keep reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    for (int points : {1000, 10000}) {
        if (!display)
            break;
        const double ras = reporter.get(name_of("BM_StripRas", points, true)),
                     plain = reporter.get(name_of("BM_Strip", points, true));
        const double strip = ras > 0 ? strip_ms(points, points <= 1000 ? 300 : 100) : -1;
        if (strip < 0)
            std::printf("stripchart: not run (no wish with BLT, no bench/blt_strip.tcl, or no result of ours)\n");
        else
            std::printf("4 x %d slots, %d x %d window, same X server: VDstripras %.3f ms per frame, VDstrip "
                        "%.3f ms, BLT stripchart %.3f ms: VDstripras %.1f times faster (goal >= 5)\n",
                        points, width_for(points), H, ras, plain, strip, strip / ras);
    }
    for (bool server : {false, true}) {
        const char *where = server ? "X server" : "headless";
        const struct {
            const char *base, *what;
            int small, big;
        } pairs[] = {{"BM_StripRasWide", "VDstripras 10040 x 200", 1000, 10000},
                     {"BM_WaterfallR97Tall", "VDwaterfall_r97 200 x 4040", 400, 4000}};
        for (const auto &p : pairs) {
            const double a = reporter.get(name_of(p.base, p.small, server)),
                         b = reporter.get(name_of(p.base, p.big, server));
            if (a > 0 && b > 0)
                std::printf("%s, %s: %d slots %.3f ms, %d slots %.3f ms per frame: tenfold history costs %.2f "
                            "times (goal <= 1.5)\n",
                            p.what, where, p.small, a, p.big, b, b / a);
        }
    }
    return 0;
}
