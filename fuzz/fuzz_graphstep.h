// The graph step of the fuzz programs that read data groups: a copy of a
// group read from the input, bound to whatever formatter it names, is set
// up, drawn twice with new data in between, asked every query flag and
// released, on a metafile device of the program's scratch folder. The copy
// reads its values from holders of its own (numbers as doubles, texts as
// short zero-ended texts), so nothing it draws depends on records that the
// reader left half made.
#ifndef QN_FUZZ_GRAPHSTEP_H
#define QN_FUZZ_GRAPHSTEP_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "qn_datagroup.h"
#include "qn_formatter.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_init.h"
#include "qn_logdev.h"
#include "qn_lookup.h"
#include "qn_tablefile.h"
#include "qn_vardesc.h"

namespace qnfuzz {

// Loads the shipped display-format table once, so graphs read from the
// input are bound to the formatters their format names stand for.
inline void graph_tables()
{
    static const bool loaded = Mloaddisptab(QN_SOURCE_DIR "/tables/dispforms.stb") == 1;
    (void)loaded;
}

// The logical metafile device the graph step draws on, opened once.
inline int graph_device()
{
    static int logical = -1;
    if (logical < 1)
        logical = VUopendevice(("METAFILE:A::O" + scratch_dir() + "/graphs.mf").c_str());
    return logical;
}

// Values a copied group reads: one block per variable.
struct GraphHolders {
    std::vector<std::unique_ptr<double[]>> numbers;
    std::vector<std::unique_ptr<char[]>> texts;
    std::string input;  // bytes of the input the texts are made of (the title)
};

// Points every variable of the copy at a holder of its own (direct
// access): texts get a 64-byte text, numbers a double per element; a
// variable whose elements would not fit a small holder is cut to one.
inline void graph_holders(QN_DATAGROUP *dg, GraphHolders &h)
{
    constexpr int64_t kMaxElements = 4096;
    for (VDP *vd = dg->first; vd; vd = vd->next) {
        // Off the data source variable first (no unbinding: the copy was
        // never entered in the variable's list, the original is).
        VPvd_accmode(vd, 0);
        VPvdbase(vd, nullptr);
        int32_t samples = 1, d2 = 1, d1 = 1;
        VGvddim(vd, &samples, &d2, &d1);
        if (VGvdtype(vd) == 9) {
            VPvddim(vd, 1, 1, 64);
            h.texts.emplace_back(new char[64]());
            std::strcpy(h.texts.back().get(), "12:00:00");
            VPvdbase(vd, h.texts.back().get());
        } else {
            // Counted with a stop past the bound: the read sizes may be huge.
            int64_t n = 1;
            for (int32_t f : {samples, d2, d1})
                n = std::min<int64_t>(n * std::max(f, 1), kMaxElements + 1);
            if (n > kMaxElements) {
                VPvddim(vd, 1, 1, 1);
                n = 1;
            }
            VPvdtype(vd, 8);
            h.numbers.emplace_back(new double[(size_t)n]());
            VPvdbase(vd, h.numbers.back().get());
        }
        VPvdaccess(vd, nullptr, nullptr, 0);
    }
}

// New values in every holder, taken from the step number; the texts of
// the later steps are the input's bytes (any bytes, so also not UTF-8):
// as read, then every other one empty and the rest the bytes repeated to
// the holder's length.
inline void graph_values(GraphHolders &h, int step)
{
    for (size_t i = 0; i < h.numbers.size(); i++)
        h.numbers[i][0] = (double)((step * 37 + (int)i * 11) % 101) - 10.0;
    for (size_t i = 0; i < h.texts.size(); i++) {
        char *t = h.texts[i].get();
        if (step == 0) {
            std::snprintf(t, 64, "%02d:%02d:%02d", step % 24, (int)i % 60, step * 7 % 60);
        } else if (step == 1 || h.input.empty()) {
            std::snprintf(t, 64, "%.63s", h.input.c_str());
        } else if (i % 2) {
            t[0] = 0;
        } else {
            for (size_t k = 0; k < 63; k++)
                t[k] = h.input[k % h.input.size()];
            t[63] = 0;
        }
    }
}

// Sets up, draws, draws again with new data, queries every flag (with an
// argument that points at a point and a pick entry, and an output large
// enough for any answer) and releases a copy of the group.
inline void exercise_graph(QN_DATAGROUP *src)
{
    if (!src || !VGdgdf(src))
        return;
    // The device current before the step is current again after it: the
    // readers resolve colours against the current device.
    const int previous = GRdev_select;
    const int logical = graph_device();
    QN_DATAGROUP *dg = logical >= 1 ? VPdgclone(src) : nullptr;
    if (!dg) {
        GRdev_select = previous;
        return;
    }
    dg->device = (uint8_t)logical;
    // The copy's viewport is kept within three device sizes (a read one
    // may hold any float), so pixel counts fit the layout's 16-bit words.
    for (float &f : dg->vp)
        f = std::isfinite(f) ? std::clamp(f, -1.0f, 2.0f) : 0.0f;
    GRselect(VUgetdevnum(logical));
    GraphHolders h;
    graph_holders(dg, h);
    if (const char *title = VGdgtitle(dg))
        h.input = title;
    const int32_t runtype = M_runtype;
    M_runtype = 3;
    for (int step = 0; step < 3; step++) {
        graph_values(h, step);
        if (step == 0) {
            VIshowgraph(dg, 0, nullptr, nullptr, 1);
        } else if (VPdgtakedata(dg) == 1) {
            VIshowgraph(dg, 1, nullptr, nullptr, 1);
        }
    }
    VIshowgraph(dg, 1, nullptr, nullptr, 2);
    // Flag 0 of a stacked graph writes a box a panel (at most 16).
    double box[16 * 4] = {};
    VPdgdfquery(dg, V_Q_DATABOX, 0, box);
    VXpickentry pick{dg->first, 1};
    VXqpick arg{(box[0] + box[2]) / 2, (box[1] + box[3]) / 2, &pick, 0};
    for (int32_t flag = 0; flag <= 20; flag++) {
        // Room for the largest answers: 16 boxes, or a pick list.
        alignas(16) unsigned char out[sizeof(VXpicklist) + 16 * 4 * sizeof(double)];
        std::memset(out, 0, sizeof out);
        VPdgdfquery(dg, flag, reinterpret_cast<intptr_t>(&arg), out);
    }
    VPdgdelete(dg);
    M_runtype = runtype;
    if (previous >= 0)
        GRselect(previous);
    else
        GRdev_select = -1;
}

}  // namespace qnfuzz

#endif
