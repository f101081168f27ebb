// Helpers for the viewing tests: a small drawable object type installed
// under the free type code 39 (a filled box in drawing coordinates that
// caches its screen box in the bounds modes and fills it through the
// primitives), and a fixture that opens a screen on a metafile device in a
// temporary folder and reads back the command stream written between two
// marks. Header-only; the golden streams live in tests/data/eval_*.
#ifndef QN_TESTS_OBJECTS_EVAL_FIXTURE_H
#define QN_TESTS_OBJECTS_EVAL_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../graphics/metafile_fixture.h"
#include "qn_color.h"
#include "qn_drawing.h"
#include "qn_memory.h"
#include "qn_prim.h"
#include "qn_screen.h"
#include "qn_transform.h"
#include "qn_viewport.h"
#include "testtype.h"

namespace evtest {

constexpr int BOX_TYPE = 39;

struct BoxOb {
    VOheader h;
    VOhandle env;
    double box[4];   // drawing coordinates
    int32_t id;
};

struct Call {
    int32_t id;
    int32_t mode;
    bool clip;
    bool list;
};

inline std::vector<Call> &calls() {
    static std::vector<Call> c;
    return c;
}

inline VOheapPool *&box_pool() {
    static VOheapPool *p;
    return p;
}

inline BoxOb *box_rec(VOhandle h) {
    if (!box_pool() || !h || (h & 3))
        return nullptr;
    auto *b = static_cast<BoxOb *>(VOhpAccess(box_pool(), reinterpret_cast<void *>((uintptr_t)h)));
    return (b && b->h.type == BOX_TYPE) ? b : nullptr;
}

inline VOhandle box_reference(VOhandle h) {
    if (BoxOb *b = box_rec(h))
        b->h.refCount++;
    return h;
}

inline void box_dereference(VOhandle h) {
    BoxOb *b = box_rec(h);
    if (!b || --b->h.refCount >= 1)
        return;
    VOobClearDspEnv(h);
    VOhpDelete(box_pool(), b);
}

inline int32_t box_refcount(VOhandle h) {
    BoxOb *b = box_rec(h);
    return b ? b->h.refCount : -1;
}

inline int32_t box_valid(VOhandle h) { return box_rec(h) ? 1 : 0; }

inline void box_box(VOhandle h, double *box, double *box2) {
    BoxOb *b = box_rec(h);
    for (int i = 0; i < 4; i++) {
        box[i] = b ? b->box[i] : 0;
        box2[i] = 0;
    }
}

inline VOhandle box_dspenv(VOhandle h, const VOhandle *env) {
    BoxOb *b = box_rec(h);
    if (!b)
        return 0;
    if (env)
        b->env = *env;
    return b->env;
}

inline void box_screen(BoxOb *b, VOhandle xf, double *s) {
    double p0[2] = {b->box[0], b->box[1]}, p1[2] = {b->box[2], b->box[3]};
    VOxfPoint(xf, p0);
    VOxfPoint(xf, p1);
    s[0] = p0[0]; s[1] = p0[1]; s[2] = p1[0]; s[3] = p1[1];
    VOgVpSort(s);
}

inline int32_t box_eval(VOhandle h, int32_t mode, VOevalCtx *ctx, VOgenericFn) {
    BoxOb *b = box_rec(h);
    if (!b)
        return 0;
    calls().push_back({b->id, mode, ctx && ctx->clip, ctx && ctx->obscure});
    if (!ctx)
        return 0;
    double s[4];
    box_screen(b, ctx->transform, s);
    bool bounds = mode == 6 || mode == 15 || mode == 16;
    if (bounds)
        b->env = VOobSetBoxDspEnv(s, b->env);
    if (mode == 6)
        return 1;
    if (mode != 1 && mode != 3 && mode != 4 && mode != 5 && mode != 15 && mode != 16)
        return 0;
    GRpoint lo = {s[0], s[1]}, hi = {s[2], s[3]};
    if (ctx->clip || ctx->obscure)
        VOgRect(&lo, &hi, ctx->clip, ctx->obscure);
    else
        GRf_rectangle(&lo, &hi);
    return 1;
}

inline void box_install() {
    const VOgenericFn fns[VO_OPERATIONS] = {
        (VOgenericFn)box_dereference, nullptr, (VOgenericFn)box_reference,
        (VOgenericFn)box_refcount, nullptr, (VOgenericFn)box_valid, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr, (VOgenericFn)box_box, nullptr, nullptr, nullptr,
        (VOgenericFn)box_eval, nullptr, nullptr, (VOgenericFn)box_dspenv};
    VOfcntbleSet(BOX_TYPE, fns);
    if (!box_pool())
        box_pool() = VOhpCreate(sizeof(BoxOb), 0);
}

inline VOhandle box_make(double x0, double y0, double x1, double y1, int32_t id = 0) {
    box_install();
    BoxOb templ = {};
    templ.h.type = BOX_TYPE;
    templ.h.flags = VO_FLAG_CURRENT;
    templ.box[0] = x0; templ.box[1] = y0; templ.box[2] = x1; templ.box[3] = y1;
    templ.id = id;
    return (VOhandle)(uintptr_t)VOhpAdd(box_pool(), &templ);
}

inline VUfloat_pt ndc(float x, float y) { return VUfloat_pt{x, y}; }

// A screen on a metafile device (640 x 480) in a temporary folder.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        mftest::reset_frontend();
        tt_reset_services();
        box_install();
        calls().clear();
        path_ = dir_.file("screen.mf");
        device_ = "METAFILE:A::O" + path_;
        screen_ = VOscOpen(device_.c_str());
        ASSERT_NE(screen_, 0u);
    }
    void TearDown() override {
        for (VOhandle vp : vps_)
            if (VOvpValid(vp))
                VOobDestroy(vp);
        for (VOhandle dr : drs_)
            if (VOdrValid(dr))
                VOdrDereference(dr);
        if (VOscValid(screen_)) {
            VOscSelect(screen_);
            VOscClose();
        }
        mftest::reset_frontend();
    }
    // A viewport over the NDC box showing a drawing through xf (scale 1 by
    // default); both are released at the end of the test.
    VOhandle viewport(float x0, float y0, float x1, float y1, VOhandle dr, int frame = 0,
                      VOhandle xf = 0) {
        VUfloat_pt ll = ndc(x0, y0), ur = ndc(x1, y1);
        VOhandle vp = VOvpCreateFromScreen(screen_, &ll, &ur, frame);
        if (!vp)
            return 0;
        VOvpReference(vp);
        vps_.push_back(vp);
        if (dr)
            VOdrAddVp(dr, vp, xf ? xf : VOxfStCreate(1.0, 0, 0));
        return vp;
    }
    VOhandle drawing() {
        VOhandle dr = VOdrReference(VOdrCreate());
        drs_.push_back(dr);
        return dr;
    }
    // The stream written since the last mark.
    void mark() {
        GRflush();
        mark_ = mftest::read_file(path_).size();
    }
    std::string since_mark() {
        GRflush();
        std::string all = mftest::read_file(path_);
        return all.size() > mark_ ? all.substr(mark_) : std::string();
    }
    // Compares with tests/data/<name>; on a mismatch writes the actual
    // stream beside the temporary file for review.
    void expect_golden(const std::string &name, const std::string &actual) {
        std::string golden = mftest::read_file(std::string(QN_TEST_DATA_DIR) + "/" + name);
        if (golden != actual) {
            std::string out = dir_.path() + "/../" + name + ".actual";
            mftest::write_file(out, actual);
            ADD_FAILURE() << "stream differs from " << name << "; actual in " << out << ":\n"
                          << actual;
        }
    }

    mftest::TempDir dir_;
    std::string path_;
    std::string device_;
    VOhandle screen_ = 0;
    std::vector<VOhandle> vps_;
    std::vector<VOhandle> drs_;
    size_t mark_ = 0;
};

}  // namespace evtest

#endif
