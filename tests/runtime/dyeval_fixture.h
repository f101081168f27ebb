// Shared by the tests of the dynamics evaluation and the repair list: a
// small object type that records the evaluation modes it is given (and
// fills its screen box in the draw modes), a log of the device operations
// made through the current device's operation table (colours, filled and
// outlined rectangles, rasters taken, put back and freed, the draw mode),
// and a fixture with a metafile screen, one viewport over all of it and a
// drawing shown in it. Header-only.
#ifndef QN_TESTS_RUNTIME_DYEVAL_FIXTURE_H
#define QN_TESTS_RUNTIME_DYEVAL_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "graphics/metafile_fixture.h"
#include "qn_color.h"
#include "qn_drawing.h"
#include "qn_dynamic.h"
#include "qn_graphics.h"
#include "qn_memory.h"
#include "qn_point.h"
#include "qn_prim.h"
#include "qn_screen.h"
#include "qn_slot.h"
#include "qn_transform.h"
#include "qn_viewport.h"
#include "qnkit/data/data_internal.h"
#include "qnkit/runtime/dyeval_internal.h"
#include "qnkit/runtime/runtime_internal.h"
#include "qnkit/shapes/shapes_internal.h"

namespace dytest {

// ---- The recording object type ----

struct RecOb {
    VOheader h;
    VOhandle env;
    VOhandle slots;
    VOhandle corner[2];  // point objects, drawing coordinates; referenced
    int32_t id;
};

struct Seen {
    int32_t id;
    int32_t mode;
    bool evaluating;  // VOdyEvaluating answered 1 during the call
    bool operator==(const Seen &o) const {
        return id == o.id && mode == o.mode && evaluating == o.evaluating;
    }
};

inline std::vector<Seen> &seen() {
    static std::vector<Seen> s;
    return s;
}

// The modes object id was given, in order.
inline std::vector<int32_t> modes_of(int32_t id) {
    std::vector<int32_t> m;
    for (const Seen &s : seen())
        if (s.id == id)
            m.push_back(s.mode);
    return m;
}

inline VOheapPool *&rec_pool() {
    static VOheapPool *p;
    return p;
}

inline RecOb *rec_get(VOhandle h) {
    if (!rec_pool() || !h || (h & 3))
        return nullptr;
    auto *r = static_cast<RecOb *>(VOhpAccess(rec_pool(), reinterpret_cast<void *>((uintptr_t)h)));
    return (r && r->h.type != 0) ? r : nullptr;
}

inline VOhandle rec_reference(VOhandle h) {
    if (RecOb *r = rec_get(h))
        r->h.refCount++;
    return h;
}

inline int32_t rec_set_slots(VOhandle h, VOhandle st) {
    RecOb *r = rec_get(h);
    if (!r)
        return 0;
    VOhandle old = r->slots;
    r->slots = 0;
    if (old)
        VOstDetachFromObject(old, h);
    if (st && VOstAttachToObject(st, h))
        r->slots = st;
    return 1;
}

inline VOhandle rec_get_slots(VOhandle h) {
    RecOb *r = rec_get(h);
    return r ? r->slots : 0;
}

inline void rec_dereference(VOhandle h) {
    RecOb *r = rec_get(h);
    if (!r || --r->h.refCount >= 1)
        return;
    if (VOobDyGet(h))
        VOobDyDelete(h);
    if (r->slots)
        rec_set_slots(h, 0);
    VOobClearDspEnv(h);
    VOptDereference(r->corner[0]);
    VOptDereference(r->corner[1]);
    VOhpDelete(rec_pool(), r);
}

inline int32_t rec_refcount(VOhandle h) {
    RecOb *r = rec_get(h);
    return r ? r->h.refCount : -1;
}

inline int32_t rec_valid(VOhandle h) { return rec_get(h) ? 1 : 0; }

// The drawing box of the two corners.
inline void rec_drawing_box(const RecOb *r, double *box) {
    VOptGet(r->corner[0], box, nullptr);
    VOptGet(r->corner[1], box + 2, nullptr);
    VOgVpSort(box);
}

inline void rec_box(VOhandle h, double *box, double *box2) {
    RecOb *r = rec_get(h);
    for (int i = 0; i < 4; i++)
        box[i] = box2[i] = 0;
    if (r)
        rec_drawing_box(r, box);
}

// The corners as the object's points 1 and 2 (0 answers the count).
inline VOhandle rec_pt_get(VOhandle h, int32_t n) {
    RecOb *r = rec_get(h);
    if (!r)
        return 0;
    if (n == 0)
        return 2;
    return (n == 1 || n == 2) ? r->corner[n - 1] : 0;
}

inline void rec_pt_set(VOhandle h, int32_t n, VOhandle point) {
    RecOb *r = rec_get(h);
    if (!r || (n != 1 && n != 2) || !point)
        return;
    VOptReference(point);
    VOptDereference(r->corner[n - 1]);
    r->corner[n - 1] = point;
}

inline void rec_screen(const RecOb *r, VOhandle xf, double *s) {
    double b[4];
    rec_drawing_box(r, b);
    double p0[2] = {b[0], b[1]}, p1[2] = {b[2], b[3]};
    VOxfPoint(xf, p0);
    VOxfPoint(xf, p1);
    s[0] = p0[0]; s[1] = p0[1]; s[2] = p1[0]; s[3] = p1[1];
    VOgVpSort(s);
}

inline int32_t rec_xform_box(VOhandle h, VOhandle xf, double *box) {
    RecOb *r = rec_get(h);
    if (!r || !xf)
        return 0;
    rec_screen(r, xf, box);
    return 1;
}

inline VOhandle rec_dspenv(VOhandle h, const VOhandle *env) {
    RecOb *r = rec_get(h);
    if (!r)
        return 0;
    if (env)
        r->env = *env;
    return r->env;
}

inline int32_t rec_eval(VOhandle h, int32_t mode, VOevalCtx *ctx, VOgenericFn) {
    RecOb *r = rec_get(h);
    if (!r)
        return 0;
    VOhandle dyn = VOobDyGet(h);
    seen().push_back({r->id, mode, dyn && VOdyEvaluating(dyn, h) == 1});
    if (!ctx)
        return 1;
    double s[4];
    rec_screen(r, ctx->transform, s);
    if (mode == 6 || mode == 15 || mode == 16)
        r->env = VOobSetBoxDspEnv(s, r->env);
    if (mode == 1 || mode == 3 || mode == 4 || mode == 5 || mode == 15 || mode == 16) {
        // Drawn in colour index id; erased (mode 5) in the current colour.
        VOhandle fore = mode == 5 ? 0 : VOcoForeSet(VOcoCreate('i', r->id));
        GRpoint lo = {s[0], s[1]}, hi = {s[2], s[3]};
        VOgRect(&lo, &hi, ctx->clip, ctx->obscure);
        if (mode != 5)
            VOcoForeSet(fore);
    }
    return 1;
}

// Installs the recording type under a type code (35 by default: a code no
// type of the library uses, evaluated in every mode and open to the
// colour, geometry and visibility kinds of the dynamics).
inline void rec_install(int type = 35) {
    const VOgenericFn fns[VO_OPERATIONS] = {
        (VOgenericFn)rec_dereference, nullptr, (VOgenericFn)rec_reference,
        (VOgenericFn)rec_refcount, nullptr, (VOgenericFn)rec_valid, nullptr, nullptr, nullptr,
        nullptr, nullptr, (VOgenericFn)rec_pt_set, (VOgenericFn)rec_pt_get, (VOgenericFn)rec_box,
        nullptr,
        (VOgenericFn)rec_xform_box, nullptr, (VOgenericFn)rec_eval,
        (VOgenericFn)rec_set_slots, (VOgenericFn)rec_get_slots, (VOgenericFn)rec_dspenv};
    VOfcntbleSet(type, fns);
    if (!rec_pool())
        rec_pool() = VOhpCreate(sizeof(RecOb), 0);
}

inline VOhandle rec_make(double x0, double y0, double x1, double y1, int32_t id, int type = 35) {
    rec_install(type);
    RecOb templ = {};
    templ.h.type = (uint8_t)type;
    templ.h.flags = VO_FLAG_CURRENT;
    templ.corner[0] = VOptReference(VOptCreate('w', x0, y0, 0));
    templ.corner[1] = VOptReference(VOptCreate('w', x1, y1, 0));
    templ.id = id;
    return (VOhandle)(uintptr_t)VOhpAdd(rec_pool(), &templ);
}

// Saves the 21 operations of a type code and puts them back on leaving.
class SavedRow {
public:
    explicit SavedRow(int type) : type_(type) {
        ops_ = {(VOgenericFn)VO__dereference[type], (VOgenericFn)VO__destroy[type],
                (VOgenericFn)VO__reference[type], (VOgenericFn)VO__refcount[type],
                (VOgenericFn)VO__clone[type], (VOgenericFn)VO__valid[type],
                (VOgenericFn)VO__retrieve[type], (VOgenericFn)VO__save[type],
                (VOgenericFn)VO__test[type], (VOgenericFn)VO__AtSet[type],
                (VOgenericFn)VO__AtGet[type], (VOgenericFn)VO__PtSet[type],
                (VOgenericFn)VO__PtGet[type], (VOgenericFn)VO__Box[type],
                (VOgenericFn)VO__XfBox[type], (VOgenericFn)VO__XformBox[type],
                (VOgenericFn)VO__intersect[type], (VOgenericFn)VO__eval[type],
                (VOgenericFn)VO__SetSlotTable[type], (VOgenericFn)VO__GetSlotTable[type],
                (VOgenericFn)VO__DspEnv[type]};
    }
    ~SavedRow() { VOfcntbleSet(type_, ops_.data()); }

private:
    int type_;
    std::vector<VOgenericFn> ops_;
};

// ---- The device operations ----

inline std::vector<std::string> &devlog() {
    static std::vector<std::string> d;
    return d;
}

inline GRoperation *originals() {
    static GRoperation o[GR_NUM_OPERATIONS];
    return o;
}

struct DeviceState {
    int32_t drawMode = 2;
    intptr_t nextRaster = 100;
    int32_t rasters = 0;  // taken and not freed
};

inline DeviceState &device_state() {
    static DeviceState s;
    return s;
}

inline std::string pt(intptr_t w) {
    auto p = reinterpret_cast<const GRpoint *>(w);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g,%g", p->x, p->y);
    return buf;
}

// Logs the operations a test looks at; rasters are made up here (the
// metafile keeps none), the rest goes on to the metafile driver.
template <int N>
intptr_t logged(intptr_t a, intptr_t b, intptr_t c, intptr_t d) {
    DeviceState &s = device_state();
    switch (N) {
    case GR_OP_COLOR:
        devlog().push_back("C" + std::to_string(a));
        break;
    case GR_OP_F_RECTANGLE:
        devlog().push_back("R " + pt(a) + " " + pt(b));
        break;
    case GR_OP_RECTANGLE:
        devlog().push_back("r " + pt(a) + " " + pt(b));
        break;
    case GR_OP_RASGET:
        devlog().push_back("get " + pt(a) + " " + std::to_string(b) + "x" + std::to_string(c));
        *reinterpret_cast<intptr_t *>(d) = s.nextRaster++;
        s.rasters++;
        return 1;
    case GR_OP_RASDRAW:
        devlog().push_back("put " + std::to_string(a) + " " + pt(b));
        return 1;
    case GR_OP_RASFREE:
        devlog().push_back("free " + std::to_string(a));
        s.rasters--;
        return 1;
    case GR_OP_SET:
        if (a == V_DRAW_MODE) {
            s.drawMode = (int32_t) reinterpret_cast<intptr_t *>(b)[0];
            devlog().push_back(s.drawMode == 1 ? "xor" : "plain");
            return 1;
        }
        break;
    case GR_OP_GET:
        if (a == V_DRAW_MODE) {
            *reinterpret_cast<int32_t *>(reinterpret_cast<intptr_t *>(b)[0]) = s.drawMode;
            return 1;
        }
        break;
    default:
        break;
    }
    GRoperation o = originals()[N];
    return o ? o(a, b, c, d) : 0;
}

template <int N>
void patch_slot(GRoperation *t) {
    if (t[N] == &logged<N>)
        return;  // routed already
    originals()[N] = t[N];
    bool made_up = N == GR_OP_RASGET || N == GR_OP_RASDRAW || N == GR_OP_RASFREE ||
                   N == GR_OP_GET || N == GR_OP_SET;
    if (t[N] || made_up)
        t[N] = &logged<N>;
}

template <size_t... I>
void patch_table(GRoperation *t, std::index_sequence<I...>) {
    (patch_slot<(int)I>(t), ...);
}

// Routes every operation of the current device through the log (and
// empties the log).
inline void log_device() {
    devlog().clear();
    if (GRdev_select >= 0 && GRlink_table)
        patch_table(GRlink_table[GRdev_select], std::make_index_sequence<GR_NUM_OPERATIONS>());
}

inline std::string joined(const std::vector<std::string> &v) {
    std::string s;
    for (const std::string &e : v)
        s += (s.empty() ? "" : " | ") + e;
    return s;
}

// ---- The fixture ----

class DyEvalFixture : public ::testing::Test {
protected:
    void SetUp() override {
        mftest::reset_frontend();
        vo_shapes_install();
        vo_vd_install();
        vo_tt_install();
        vo_dy_install();
        vo_dyeval_install();
        rec_install();
        seen().clear();
        device_state() = DeviceState();
        dyLive_ = VOdyStatistic(99);
        path_ = dir_.file("dyeval.mf");
        screen_ = VOscOpen(("METAFILE:A::O" + path_).c_str());
        ASSERT_NE(screen_, 0u);
        VOscSelect(screen_);
        log_device();
        dr_ = VOdrReference(VOdrCreate());
        VUfloat_pt ll = {0, 0}, ur = {1, 1};
        vp_ = VOvpReference(VOvpCreateFromScreen(screen_, &ll, &ur, 0));
        ASSERT_NE(vp_, 0u);
        VOdrAddVp(dr_, vp_, VOxfStCreate(1.0, 0, 0));
        VOobDyCleanup();
    }
    void TearDown() override {
        if (VOvpValid(vp_))
            VOobDestroy(vp_);
        if (VOdrValid(dr_))
            VOdrDereference(dr_);
        if (VOscValid(screen_)) {
            VOscSelect(screen_);
            VOscClose();
        }
        mftest::reset_frontend();
        VOobDyCleanup();
        EXPECT_EQ(VOdyStatistic(99), dyLive_) << "dynamic objects left alive";
        EXPECT_EQ(device_state().rasters, 0) << "rasters left";
    }
    // The screen box of a drawing box in the viewport.
    std::string screen_box(double x0, double y0, double x1, double y1) {
        double p0[2] = {x0, y0}, p1[2] = {x1, y1};
        VOhandle xf = VOvpXfGet(vp_, 3);
        VOxfPoint(xf, p0);
        VOxfPoint(xf, p1);
        char buf[96];
        std::snprintf(buf, sizeof buf, "%g,%g %g,%g", p0[0], p0[1], p1[0], p1[1]);
        return buf;
    }
    // A recording object added on top of the drawing.
    VOhandle add_rec(double x0, double y0, double x1, double y1, int32_t id, int type = 35) {
        VOhandle ob = rec_make(x0, y0, x1, y1, id, type);
        VOdrObAdd(dr_, ob);
        return ob;
    }
    // The context the viewport builds for its drawing.
    VOevalCtx context() {
        VOevalCtx c = {VOvpXfGet(vp_, 3), VOvpInvpGet(vp_), 0, nullptr, vp_, 8 | 4};
        return c;
    }

    mftest::TempDir dir_;
    std::string path_;
    VOhandle screen_ = 0, vp_ = 0, dr_ = 0;
    int32_t dyLive_ = 0;
};

}  // namespace dytest

#endif
