// Shared by the drawport and screen tests: two recording object types, a
// log of the pass sequence (the modes each recording object is evaluated
// in, interleaved with the fills and erases that reach the graphics
// layer), and a fixture with a view shown on a screen of a metafile
// device in a temporary folder. Header-only.
#ifndef QN_TESTS_RUNTIME_DRAWPORT_FIXTURE_H
#define QN_TESTS_RUNTIME_DRAWPORT_FIXTURE_H

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "graphics/metafile_fixture.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_drawport.h"
#include "qn_memory.h"
#include "qn_objects.h"
#include "qn_prim.h"
#include "qn_screen.h"
#include "qn_transform.h"
#include "qn_tscreen.h"
#include "qn_view.h"
#include "qn_viewapi.h"
#include "qn_viewport.h"
#include "shapes/shapes_fixture.h"

namespace dptest {

using shtest::Reports;

// Type 35 is evaluated in every mode and always taken into a view's list
// of dynamic objects; type 41 is a plain object, which the evaluation
// hands only the drawing modes.
constexpr int DYN_TYPE = 35;
constexpr int PLAIN_TYPE = 41;

struct RecOb {
    VOheader h;
    VOhandle env;
    double box[4];  // drawing coordinates
    int32_t id;
};

// The pass sequence: "eval <id> <mode>" per evaluation of a recording
// object, "fill" per filled rectangle, "erase" per erase of the device,
// "set" per device setting, "mask <m>" per plane mask set.
inline std::vector<std::string> &events() {
    static std::vector<std::string> e;
    return e;
}

// The clip box of each evaluation in mode 3 (redraws), by object id.
struct Clip {
    int32_t id;
    bool has;
    double box[4];
};
inline std::vector<Clip> &clips() {
    static std::vector<Clip> c;
    return c;
}

// Called during an evaluation (object id, mode), when set.
inline std::function<void(int32_t, int32_t)> &on_eval() {
    static std::function<void(int32_t, int32_t)> f;
    return f;
}

inline VOheapPool *&pool() {
    static VOheapPool *p;
    return p;
}

inline RecOb *rec(VOhandle h) {
    if (!pool() || !h || (h & 3))
        return nullptr;
    auto *r = static_cast<RecOb *>(VOhpAccess(pool(), reinterpret_cast<void *>((uintptr_t)h)));
    return (r && (r->h.type == DYN_TYPE || r->h.type == PLAIN_TYPE)) ? r : nullptr;
}

inline VOhandle r_reference(VOhandle h) {
    if (RecOb *r = rec(h))
        r->h.refCount++;
    return h;
}

inline void r_dereference(VOhandle h) {
    RecOb *r = rec(h);
    if (!r || --r->h.refCount >= 1)
        return;
    VOobClearDspEnv(h);
    VOhpDelete(pool(), r);
}

inline int32_t r_refcount(VOhandle h) {
    RecOb *r = rec(h);
    return r ? r->h.refCount : -1;
}

inline int32_t r_valid(VOhandle h) { return rec(h) ? 1 : 0; }

inline void r_box(VOhandle h, double *box, double *box2) {
    RecOb *r = rec(h);
    for (int i = 0; i < 4; i++) {
        box[i] = r ? r->box[i] : 0;
        box2[i] = 0;
    }
}

inline void r_screen(const RecOb *r, VOhandle xf, double *s) {
    double p0[2] = {r->box[0], r->box[1]}, p1[2] = {r->box[2], r->box[3]};
    VOxfPoint(xf, p0);
    VOxfPoint(xf, p1);
    s[0] = p0[0];
    s[1] = p0[1];
    s[2] = p1[0];
    s[3] = p1[1];
    VOuVpSort(s);
}

inline int32_t r_xformbox(VOhandle h, VOhandle xf, double *box) {
    RecOb *r = rec(h);
    if (!r || !xf)
        return 0;
    r_screen(r, xf, box);
    return 1;
}

inline VOhandle r_dspenv(VOhandle h, const VOhandle *env) {
    RecOb *r = rec(h);
    if (!r)
        return 0;
    if (env)
        r->env = *env;
    return r->env;
}

inline int32_t r_eval(VOhandle h, int32_t mode, VOevalCtx *ctx, VOgenericFn) {
    RecOb *r = rec(h);
    if (!r)
        return 0;
    events().push_back("eval " + std::to_string(r->id) + " " + std::to_string(mode));
    if (mode == 3) {
        Clip c = {r->id, ctx && ctx->clip, {0, 0, 0, 0}};
        if (c.has)
            for (int i = 0; i < 4; i++)
                c.box[i] = ctx->clip[i];
        clips().push_back(c);
    }
    if (on_eval())
        on_eval()(r->id, mode);
    if (!ctx || !ctx->transform)
        return 0;
    double s[4];
    r_screen(r, ctx->transform, s);
    if (mode == 6 || mode == 15 || mode == 16)
        r->env = VOobSetBoxDspEnv(s, r->env);
    if (mode != 3 && mode != 5 && mode != 15 && mode != 16)
        return 0;
    GRpoint lo = {s[0], s[1]}, hi = {s[2], s[3]};
    VOgRect(&lo, &hi, ctx->clip, ctx->obscure);
    return 1;
}

inline void install() {
    const VOgenericFn fns[VO_OPERATIONS] = {
        (VOgenericFn)r_dereference, nullptr, (VOgenericFn)r_reference,
        (VOgenericFn)r_refcount, nullptr, (VOgenericFn)r_valid, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr, (VOgenericFn)r_box, nullptr,
        (VOgenericFn)r_xformbox, nullptr, (VOgenericFn)r_eval, nullptr, nullptr,
        (VOgenericFn)r_dspenv};
    VOfcntbleSet(DYN_TYPE, fns);
    VOfcntbleSet(PLAIN_TYPE, fns);
    if (!pool())
        pool() = VOhpCreate(sizeof(RecOb), 0);
}

inline VOhandle make(int type, int32_t id, double x0, double y0, double x1, double y1) {
    install();
    RecOb templ = {};
    templ.h.type = (uint8_t)type;
    templ.h.flags = VO_FLAG_CURRENT;
    templ.box[0] = x0;
    templ.box[1] = y0;
    templ.box[2] = x1;
    templ.box[3] = y1;
    templ.id = id;
    return (VOhandle)(uintptr_t)VOhpAdd(pool(), &templ);
}

inline void log_hook(const GRlogRecord *r) {
    switch (r->code) {
    case GR_OP_F_RECTANGLE: events().push_back("fill"); break;
    case GR_OP_ERASE: events().push_back("erase"); break;
    case GR_OP_SET: events().push_back("set"); break;
    case GR_OP_MASKPLANES: events().push_back("mask " + std::to_string(r->value[0])); break;
    default: break;
    }
}

// The events of one kind only (an id's evaluations, or the fills).
inline std::vector<std::string> only(const std::string &prefix) {
    std::vector<std::string> out;
    for (const std::string &e : events())
        if (e.compare(0, prefix.size(), prefix) == 0)
            out.push_back(e);
    return out;
}

// The events with runs of "fill" collapsed into one.
inline std::vector<std::string> collapsed() {
    std::vector<std::string> out;
    for (const std::string &e : events())
        if (!(e == "fill" && !out.empty() && out.back() == "fill"))
            out.push_back(e);
    return out;
}

inline bool finite_box(const double *b) {
    for (int i = 0; i < 4; i++)
        if (!std::isfinite(b[i]))
            return false;
    return true;
}

// A view on a screen of a metafile device (640 x 480). dyn_ (id 1) and
// plain_ (id 2) are in the view's drawing.
class DrawportTest : public ::testing::Test {
protected:
    void SetUp() override {
        mftest::reset_frontend();
        vo_shapes_install();
        install();
        events().clear();
        clips().clear();
        on_eval() = nullptr;
        path_ = dir_.file("screen.mf");
        screen_ = TscOpen(("METAFILE:A::O" + path_).c_str(), nullptr);
        ASSERT_NE(screen_, 0u);
        view_ = TviCreate();
        ASSERT_NE(view_, nullptr);
        drawing_ = TviGetDrawing(view_);
        dyn_ = add(DYN_TYPE, 1, -1000, -1000, 1000, 1000);
        plain_ = add(PLAIN_TYPE, 2, 2000, 2000, 3000, 3000);
    }
    void TearDown() override {
        GRsetLogHook(nullptr);
        on_eval() = nullptr;
        TdpForEachDrawport([](DRAWPORT *dp, void *) { return TdpDestroy(dp) ? 0 : 1; }, nullptr);
        if (view_)
            TviDestroy(view_);
        for (VOhandle s : screens_)
            if (VOscValid(s))
                TscClose(s);
        if (VOscValid(screen_))
            TscClose(screen_);
        mftest::reset_frontend();
    }
    VOhandle add(int type, int32_t id, double x0, double y0, double x1, double y1) {
        VOhandle ob = make(type, id, x0, y0, x1, y1);
        VOdrObAdd(drawing_, ob);
        return ob;
    }
    // Starts recording the pass sequence.
    void record() {
        events().clear();
        clips().clear();
        GRsetLogHook(log_hook);
    }
    // A further screen on its own metafile device, closed at the end.
    VOhandle another_screen(const std::string &file) {
        VOhandle s = TscOpen(("METAFILE:A::O" + dir_.file(file)).c_str(), nullptr);
        screens_.push_back(s);
        return s;
    }

    mftest::TempDir dir_;
    std::string path_;
    VOhandle screen_ = 0;
    std::vector<VOhandle> screens_;
    VIEW *view_ = nullptr;
    VOhandle drawing_ = 0;
    VOhandle dyn_ = 0;
    VOhandle plain_ = 0;
};

}  // namespace dptest

#endif
