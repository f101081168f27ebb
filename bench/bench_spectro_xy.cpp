// Spectrogram and scatter-plot update speed on the "X" device (headless,
// or on the X server named by DISPLAY, e.g. under xvfb-run -a -s "-screen 0
// 5200x900x24"), each frame flushed (on a server the flush syncs):
// - VDspectrointp scrolling one column a frame (scroll amount 1), 250 rows
//   of 2 pixels, 512 and 5,120 columns in one 5,120-pixel-wide data area;
//   VDspectro (which redraws the kept columns) beside it. Goal: 5,120
//   columns cost at most 1.5 times 512 per frame (VDspectrointp).
// - VDscatter, one pair, 1,000 and 10,000 slots, scroll amount 1, erasing
//   its oldest point each frame once full, one 1,000 x 800 graph. Goal:
//   10,000 slots cost at most 1.5 times 1,000 per frame.
// The ratios are printed after the runs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/pl_window.h"
#include "qn_datagroup.h"
#include "qn_ddw.h"
#include "qn_formatter.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_init.h"
#include "qn_logdev.h"
#include "qn_spectro.h"
#include "qn_vardesc.h"
#include "qn_xy.h"

namespace {

std::map<std::string, double> perFrame;   // microseconds per frame by run name

int open_device(int w, int h)
{
    if (!std::getenv("DISPLAY"))
        PLdisplay_set_headless(1);
    GXset_devtype_maker("X", DDw_make_table);
    M_runtype = 3;
    const std::string spec = "X:=" + std::to_string(w) + "x" + std::to_string(h) + "+0+0";
    return VUopendevice(spec.c_str());
}

QN_DATAGROUP *group(int logical, VDbuilder word, int slots, int scroll)
{
    QN_DATAGROUP *dg = VPdgcreate();
    dg->device = (uint8_t)logical;
    float vp[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    std::memcpy(dg->vp, vp, sizeof vp);
    dg->context = V_CTX_OPAQUE;
    VPdgbkclrndx(dg, 127);
    VPdgslots(dg, slots);
    VPdgscroll_amount(dg, scroll);
    VPdgdf(dg, reinterpret_cast<intptr_t>(word));
    return dg;
}

void frames(benchmark::State &state, QN_DATAGROUP *dg, std::vector<double> &values, int warm)
{
    // Values spread over the range: a scatter plot's points over the whole
    // area, a spectrogram's columns all different.
    auto feed = [&](int64_t k) {
        for (size_t i = 0; i < values.size(); i++) {
            uint64_t x = (uint64_t)k * 0x9E3779B97F4A7C15ull + i * 0xBF58476D1CE4E5B9ull;
            x ^= x >> 31;
            x *= 0x94D049BB133111EBull;
            x ^= x >> 29;
            values[i] = (double)(x % 10001) / 100.0;
        }
        VPdgtakedata(dg);
        VIshowgraph(dg, 1, nullptr, nullptr, 1);
    };
    if (VIshowgraph(dg, 0, nullptr, nullptr, 1) != 1 || !VGdgdfdata(dg)) {
        state.SkipWithError("the graph does not set up");
        return;
    }
    // Fill every slot once, so each measured frame scrolls or erases.
    int64_t k = 0;
    for (; k < warm; k++)
        feed(k);
    GRflush();
    for (auto _ : state) {
        feed(k++);
        GRflush();   // puts the pixels to the server and waits for them (XSync)
    }
}

void BM_Spectro(benchmark::State &state, VDbuilder word)
{
    const int columns = (int)state.range(0);
    const int logical = open_device(5120, 520);
    if (logical < 1) {
        state.SkipWithError("the X device does not open");
        return;
    }
    GRselect(VUgetdevnum(logical));
    std::vector<double> values(250, 0.0);
    QN_DATAGROUP *dg = group(logical, word, columns, 1);
    VDP *vd = VPvdcreate(values.data(), 8);
    VPvddim(vd, 1, 1, 250);
    VPvd_drange(vd, 0, 100);
    const VIctt heat[] = {{6553, 4}, {13106, 12}, {19659, 3}, {26212, 7}, {32767, 2}};
    VPvdctt(vd, 5, heat);
    VPdgvdadd(dg, vd);
    frames(state, dg, values, columns + 1);
    VPdgdelete(dg);
    VUclosedevice(logical);
}

void BM_Scatter(benchmark::State &state)
{
    const int slots = (int)state.range(0);
    const int logical = open_device(1000, 800);
    if (logical < 1) {
        state.SkipWithError("the X device does not open");
        return;
    }
    GRselect(VUgetdevnum(logical));
    std::vector<double> values(2, 0.0);
    QN_DATAGROUP *dg = group(logical, VDscatter, slots, 1);
    for (int i = 0; i < 2; i++) {
        VDP *v = VPvdcreate(&values[i], 8);
        VPvd_drange(v, 0, 100);
        VPvdclrndx(v, 2 + 5 * i);
        VPdgvdadd(dg, v);
    }
    frames(state, dg, values, slots + 1);
    VPdgdelete(dg);
    VUclosedevice(logical);
}

void BM_SpectroIntp(benchmark::State &state) { BM_Spectro(state, VDspectrointp); }
void BM_SpectroPlain(benchmark::State &state) { BM_Spectro(state, VDspectro); }

BENCHMARK(BM_SpectroIntp)->Arg(512)->Arg(5120)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpectroPlain)->Arg(512)->Arg(5120)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Scatter)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Prints the per-frame ratios of the larger to the smaller size.
class Ratios : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (!r.error_occurred && r.iterations > 0)
                perFrame[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const struct {
            const char *small, *large, *goal;
        } pairs[] = {{"BM_SpectroIntp/512", "BM_SpectroIntp/5120", "goal <= 1.5"},
                     {"BM_SpectroPlain/512", "BM_SpectroPlain/5120", "no goal"},
                     {"BM_Scatter/1000", "BM_Scatter/10000", "goal <= 1.5"}};
        for (const auto &p : pairs) {
            auto a = perFrame.find(p.small), b = perFrame.find(p.large);
            if (a != perFrame.end() && b != perFrame.end() && a->second > 0)
                std::printf("ratio %s / %s: %.2f (%s)\n", p.large, p.small, b->second / a->second, p.goal);
        }
    }
};

}  // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    Ratios reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
