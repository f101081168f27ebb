// Bar graph update speed: a VDbar graph of 4 variables over 1,000 time
// slots on the "X" device without a display, fed one iteration per frame;
// each frame takes the iteration and draws it incrementally (the slot
// ahead cleared in sweep mode, the new slot's bars banded by their
// thresholds). Page mode (scroll 1,000) is measured too; there most frames
// draw one slot and every 1,000th clears the page.
//
// Goal: under 0.1 ms per frame of the incremental redraw.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/pl_window.h"
#include "qn_bar.h"
#include "qn_datagroup.h"
#include "qn_ddw.h"
#include "qn_formatter.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_init.h"
#include "qn_logdev.h"
#include "qn_vardesc.h"

namespace {

constexpr int W = 5200, H = 200;   // 5 pixels a slot: bars 1 pixel wide
constexpr int NVARS = 4, SLOTS = 1000;

void run(benchmark::State &state, int scroll)
{
    PLdisplay_set_headless(1);
    GXset_devtype_maker("X", DDw_make_table);  /* links the window driver in */
    M_runtype = 3;
    int logical = VUopendevice("X:=5200x200+0+0");
    if (logical < 1) {
        state.SkipWithError("the X device does not open");
        return;
    }
    GRselect(VUgetdevnum(logical));
    std::vector<double> values(NVARS, 0.0);
    QN_DATAGROUP *dg = VPdgcreate();
    dg->device = (uint8_t)logical;
    float vp[4] = {0.0f, 0.01f, 0.999f, 0.99f};
    std::memcpy(dg->vp, vp, sizeof vp);
    dg->context = V_CTX_OPAQUE;
    VPdgbkclrndx(dg, 127);
    VPdgslots(dg, SLOTS);
    VPdgscroll_amount(dg, scroll);
    for (int i = 0; i < NVARS; i++) {
        VDP *vd = VPvdcreate(&values[i], 8);
        VPvddim(vd, 1, 1, 1);
        VPvd_drange(vd, 0, 100);
        VPvdclrndx(vd, 2 + 5 * i);
        VPdgvdadd(dg, vd);
    }
    VPdgdf(dg, reinterpret_cast<intptr_t>(VDbar));
    if (VIshowgraph(dg, 0, nullptr, nullptr, 1) != 1 || !VGdgdfdata(dg)) {
        state.SkipWithError("the bar graph does not set up");
        VPdgdelete(dg);
        VUclosedevice(logical);
        return;
    }
    int64_t k = 0;
    for (auto _ : state) {
        for (int i = 0; i < NVARS; i++)
            values[i] = std::fmod(k * 3.7 + i * 21.0, 100.0);
        k++;
        VPdgtakedata(dg);
        VIshowgraph(dg, 1, nullptr, nullptr, 1);
        GRflush();
    }
    VPdgdelete(dg);
    VUclosedevice(logical);
}

void BM_BarSweep(benchmark::State &state) { run(state, 0); }
void BM_BarPage(benchmark::State &state) { run(state, SLOTS); }

BENCHMARK(BM_BarSweep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BarPage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
