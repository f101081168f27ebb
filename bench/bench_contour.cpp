// Filled-contour update speed: a VDfcontour graph of one 100 x 100 matrix
// variable on the "X" device without a display, four threshold bands; each
// frame changes 1% of the grid points (100 of them, spread over the grid),
// takes the iteration and repaints only the cells whose corners changed
// (about 400 cells). A frame that changes nothing is measured for the
// floor cost of the change test over all 9,801 cells.
//
// Reported in milliseconds per frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/pl_window.h"
#include "qn_contour.h"
#include "qn_datagroup.h"
#include "qn_ddw.h"
#include "qn_formatter.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_init.h"
#include "qn_logdev.h"
#include "qn_vardesc.h"

namespace {

constexpr int N = 100;             // rows and columns
constexpr int CHANGED = N * N / 100;

void run(benchmark::State &state, int changed)
{
    PLdisplay_set_headless(1);
    GXset_devtype_maker("X", DDw_make_table);  /* links the window driver in */
    M_runtype = 3;
    int logical = VUopendevice("X:=800x800+0+0");
    if (logical < 1) {
        state.SkipWithError("the X device does not open");
        return;
    }
    GRselect(VUgetdevnum(logical));
    std::vector<double> values((size_t)N * N);
    for (int r = 0; r < N; r++)
        for (int c = 0; c < N; c++)
            values[(size_t)r * N + c] = (r * 7 + c * 13) % 100;
    QN_DATAGROUP *dg = VPdgcreate();
    dg->device = (uint8_t)logical;
    float vp[4] = {0.01f, 0.01f, 0.99f, 0.99f};
    std::memcpy(dg->vp, vp, sizeof vp);
    dg->context = V_CTX_OPAQUE;
    VPdgbkclrndx(dg, 127);
    VDP *vd = VPvdcreate(values.data(), 8);
    VPvddim(vd, 1, N, N);
    VPvd_drange(vd, 0, 100);
    const VIctt bands[] = {{8191, 2}, {16383, 7}, {24575, 12}, {32767, 20}};
    VPvdctt(vd, 4, bands);
    VPdgvdadd(dg, vd);
    VPdgdf(dg, reinterpret_cast<intptr_t>(VDfcontour));
    if (VIshowgraph(dg, 0, nullptr, nullptr, 1) != 1 || !VGdgdfdata(dg)) {
        state.SkipWithError("the filled contour does not set up");
        VPdgdelete(dg);
        VUclosedevice(logical);
        return;
    }
    VPdgtakedata(dg);
    VIshowgraph(dg, 1, nullptr, nullptr, 1);   // the first frame paints every cell
    int64_t k = 0;
    for (auto _ : state) {
        for (int i = 0; i < changed; i++) {
            // 100 points a frame, a different set each frame.
            const size_t at = (size_t)((k * 37 + i * 9973) % (N * N));
            values[at] = (double)((k + i * 11) % 100);
        }
        k++;
        VPdgtakedata(dg);
        VIshowgraph(dg, 1, nullptr, nullptr, 1);
        GRflush();
    }
    VPdgdelete(dg);
    VUclosedevice(logical);
}

void BM_FcontourOnePercent(benchmark::State &state) { run(state, CHANGED); }
void BM_FcontourUnchanged(benchmark::State &state) { run(state, 0); }

BENCHMARK(BM_FcontourOnePercent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FcontourUnchanged)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
