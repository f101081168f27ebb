// Shared by the input-layer tests: a test class whose methods record
// their calls (setup, draw, ..., and each userecho with its reason), an
// echo function that records what reaches it, and a fixture that makes
// input objects with a technique of the test class and a context with
// the identity transform. Header-only.
#ifndef QN_TESTS_INPUT_FIXTURE_H
#define QN_TESTS_INPUT_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shapes/shapes_fixture.h"
#include "qnkit/input/input_internal.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_point.h"
#include "qn_text.h"
#include "qn_transform.h"

namespace intest {

// The calls made on the test class, in order: "setup", "draw", "update",
// "input", "takedata", "datareset", "cleanup", "freedata", "echo<reason>".
inline std::vector<std::string> &calls()
{
    static std::vector<std::string> log;
    return log;
}
inline std::string joined()
{
    std::string s;
    for (const std::string &c : calls())
        s += (s.empty() ? "" : " ") + c;
    return s;
}

// What the test class's methods do besides recording.
struct Behaviour {
    int32_t setupResult = 1;
    int32_t inputResult = 1;
    bool updateDuringInput = false;   // the input method runs modes 10 and 2
};
inline Behaviour &behaviour()
{
    static Behaviour b;
    return b;
}

inline int32_t tc_setup(VOhandle ob, VOevalCtx *)
{
    calls().push_back("setup");
    VOinGetData(ob)->className = "VNtest";
    return behaviour().setupResult;
}
inline void tc_draw(VOhandle, VOevalCtx *) { calls().push_back("draw"); }
inline void tc_update(VOhandle, VOevalCtx *) { calls().push_back("update"); }
inline int32_t tc_input(VOhandle ob, VUerRequest *, intptr_t, VOhandle)
{
    calls().push_back("input");
    if (behaviour().updateDuringInput) {
        GDP *g = VOinGetGenericData(ob);
        VOevalCtx ctx = g->ctx;
        VOinEval(ob, 10, &ctx, nullptr);
        VOinEval(ob, 2, &ctx, nullptr);
    }
    return behaviour().inputResult;
}
inline void tc_takedata(VOhandle) { calls().push_back("takedata"); }
inline void tc_datareset(VOhandle) { calls().push_back("datareset"); }
inline void tc_userecho(VOhandle ob, int32_t reason, int32_t result)
{
    calls().push_back("echo" + std::to_string(reason));
    VNXUserEcho(ob, reason, result);
}
inline void tc_cleanup(VOhandle) { calls().push_back("cleanup"); }
inline void tc_freedata(VOhandle) { calls().push_back("freedata"); }

inline VNclass *test_class(VNclass *table)
{
    static VNclass own;
    VNclass *t = table ? table : &own;
    *t = VNclass{tc_setup, tc_draw, tc_update, tc_input, tc_takedata, tc_datareset, tc_userecho,
                 tc_cleanup, tc_freedata};
    return t;
}
// A second class (another function) for interaction changes.
inline VNclass *other_class(VNclass *table)
{
    return test_class(table);
}

// What the echo function saw: reason, result, first value.
struct Echo {
    int32_t reason;
    int32_t result;
    double value;
};
inline std::vector<Echo> &echoes()
{
    static std::vector<Echo> log;
    return log;
}
inline void record_echo(VOhandle, int32_t reason, int32_t result, const double *values, VDP **,
                        const double *, void *)
{
    echoes().push_back(Echo{reason, result, values ? values[0] : -1.0});
}

// Reads whatever the bytes hold (a stream that cannot even be opened is
// skipped) and releases what was read.
inline void read_any(const std::string &bytes)
{
    std::string copy = bytes;
    VOhandle sm = VOsmCreate('r', nullptr, copy.data(), (int32_t)copy.size(), nullptr);
    if (!sm)
        return;
    VOhandle back = VOobRetrieve(sm);
    if (back)
        VOobDereference(VOobReference(back));
    VOsmClose(sm);
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vo_shapes_install();
        vo_in_install();
        calls().clear();
        echoes().clear();
        behaviour() = Behaviour();
        xf_ = VOxfReference(VOxfStCreate(1.0, 0.0, 0.0));
        ctx_ = VOevalCtx{xf_, nullptr, 0, nullptr, 0, 0};
        liveIn_ = VOinStatistic(99);
        liveIt_ = VOitStatistic(99);
    }
    void TearDown() override
    {
        for (VOhandle ob : held_)
            VOobDereference(ob);
        held_.clear();
        VOxfDereference(xf_);
        EXPECT_EQ(VOinStatistic(99), liveIn_) << "input objects left";
        EXPECT_EQ(VOitStatistic(99), liveIt_) << "techniques left";
    }

    // An input object over (x0, y0)-(x1, y1), held until the end, with a
    // technique of the class (none for null).
    VOhandle input(VNclassFn cls = test_class, double x0 = 10, double y0 = 10, double x1 = 100,
                   double y1 = 60)
    {
        VOhandle ob = VOinCreate(VOptCreate(119, x0, y0, 0), VOptCreate(119, x1, y1, 0), nullptr);
        EXPECT_NE(ob, 0u);
        VOinReference(ob);
        held_.push_back(ob);
        if (cls)
            VOinTechnique(ob, VOitCreate(cls, 0));
        return ob;
    }
    void hold(VOhandle ob) { held_.push_back(VOobReference(ob)); }

    VOhandle xf_ = 0;
    VOevalCtx ctx_{};
    std::vector<VOhandle> held_;
    int32_t liveIn_ = 0, liveIt_ = 0;
};

} // namespace intest

#endif
