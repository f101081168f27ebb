// Update speed of the pie, meter, radial, cell, shape, size, message,
// text and vector graphs: one graph of each type filling a 640 x 480 "X"
// device without a display, fed one iteration per frame; each frame takes
// the iteration and draws it incrementally (selector 1). The numbers move
// every frame (by 3.7 of 100; the cells' colours through four bands), the
// text changes every frame.
//
// Goal: under 0.1 ms per frame for every type.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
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
#include "qn_meter.h"
#include "qn_msglist.h"
#include "qn_pie.h"
#include "qn_radial.h"
#include "qn_rects.h"
#include "qn_shapes.h"
#include "qn_sizegraph.h"
#include "qn_textgraph.h"
#include "qn_vardesc.h"
#include "qn_vectorgraph.h"

namespace {

struct Kind {
    VDbuilder *word;
    int numbers, texts, slots;
};

const Kind kKinds[] = {
    {&VDpie, 4, 0, 1},      {&VDmeter, 1, 0, 1},    {&VDradial, 2, 0, 16}, {&VDne_radial, 2, 0, 1},
    {&VDrects, 4, 0, 1},    {&VDbox, 3, 0, 1},      {&VDcircle, 2, 0, 1},  {&VDtriangle, 3, 0, 1},
    {&VDsize, 2, 0, 1},     {&VDmessage, 0, 1, 8},  {&VDtext, 1, 1, 1},    {&VDtitle, 0, 1, 1},
    {&VDvector, 3, 0, 1},
};

void run(benchmark::State &state)
{
    const Kind &kind = kKinds[state.range(0)];
    PLdisplay_set_headless(1);
    GXset_devtype_maker("X", DDw_make_table); /* links the window driver in */
    M_runtype = 3;
    int logical = VUopendevice("X:=640x480+0+0");
    if (logical < 1) {
        state.SkipWithError("the X device does not open");
        return;
    }
    GRselect(VUgetdevnum(logical));
    std::vector<double> values(kind.numbers, 0.0);
    std::string message;
    const char *text = "";
    QN_DATAGROUP *dg = VPdgcreate();
    dg->device = (uint8_t)logical;
    float vp[4] = {0.01f, 0.01f, 0.99f, 0.99f};
    std::memcpy(dg->vp, vp, sizeof vp);
    dg->context = V_CTX_OPAQUE | V_CTX_OUTLINE;
    VPdgbkclrndx(dg, 127);
    VPdgslots(dg, kind.slots);
    VPdgtitle(dg, "Bench");
    for (int i = 0; i < kind.texts; i++) {
        VDP *vd = VPvdcreate(&text, 9);
        VPvd_accmode(vd, 1);
        VPdgvdadd(dg, vd);
    }
    for (int i = 0; i < kind.numbers; i++) {
        VDP *vd = VPvdcreate(&values[i], 8);
        VPvddim(vd, 1, 1, 1);
        VPvd_drange(vd, 0, 100);
        VPvdclrndx(vd, 2 + 5 * i);
        // Cells are redrawn when their colour changes: four bands.
        static const VIctt bands[] = {{8191, 4}, {16383, 12}, {24575, 3}, {32767, 7}};
        if (kind.word == &VDrects)
            VPvdctt(vd, 4, bands);
        VPdgvdadd(dg, vd);
    }
    VPdgdf(dg, reinterpret_cast<intptr_t>(*kind.word));
    if (VIshowgraph(dg, 0, nullptr, nullptr, 1) != 1 || !VGdgdfdata(dg)) {
        state.SkipWithError("the graph does not set up");
        VPdgdelete(dg);
        VUclosedevice(logical);
        return;
    }
    int64_t k = 0;
    for (auto _ : state) {
        for (int i = 0; i < kind.numbers; i++)
            values[i] = std::fmod(k * 3.7 + i * 21.0 + 1.0, 100.0);
        message = "reading " + std::to_string(k);
        text = message.c_str();
        k++;
        VPdgtakedata(dg);
        VIshowgraph(dg, 1, nullptr, nullptr, 1);
        GRflush();
    }
    VPdgdelete(dg);
    VUclosedevice(logical);
}

const char *const kNames[] = {"pie",  "meter",    "radial", "ne_radial", "rects",   "box",   "circle",
                              "triangle", "size", "message", "text",     "title",   "vector"};

[[maybe_unused]] const bool registered = [] {
    for (int i = 0; i < (int)(sizeof kKinds / sizeof kKinds[0]); i++)
        benchmark::RegisterBenchmark((std::string("BM_Update/") + kNames[i]).c_str(), run)
            ->Arg(i)
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
