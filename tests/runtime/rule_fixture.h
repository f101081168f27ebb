// Shared by the rule tests: a fixture that installs the object types, makes
// a view with two variables as the current view, counts what a test leaves
// behind, and small readers of a rule's parts and of a variable's back
// references. Header-only.
#ifndef QN_TESTS_RUNTIME_RULE_FIXTURE_H
#define QN_TESTS_RUNTIME_RULE_FIXTURE_H

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "qn_datasource.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_fcncall.h"
#include "qn_point.h"
#include "qn_rectangle.h"
#include "qn_rule.h"
#include "qn_view.h"
#include "qnkit/runtime/rule_internal.h"
#include "shapes/shapes_fixture.h"

namespace rutest {

using shtest::Reports;

// A rule's parts as the getters give them.
struct Data {
    int32_t event = 0;
    intptr_t eventArg = 0;
    int32_t cond = 0;
    intptr_t c[3] = {0, 0, 0};
    int32_t action = 0;
    intptr_t a[2] = {0, 0};
};

inline Data data_of(VOhandle ru)
{
    Data d;
    VOruGetRuleData(ru, 1, &d.event, &d.eventArg, 2, &d.cond, &d.c[0], &d.c[1], &d.c[2], 3,
                    &d.action, &d.a[0], &d.a[1], 0);
    return d;
}

inline std::string text_of(intptr_t word)
{
    return word ? reinterpret_cast<const char *>(word) : "(null)";
}

inline intptr_t w(const void *p)
{
    return reinterpret_cast<intptr_t>(p);
}

// Back references of a variable that name the rule (or any rule for 0).
inline int refs_to(const DSVAR *v, VOhandle ru = 0)
{
    int n = 0;
    for (const GVC *g = v->refs; g; g = g->next)
        if (g->kind == M_GVC_OBJECT && (ru == 0 || g->referent == (intptr_t)ru))
            n++;
    return n;
}

// The view file's record lookup as the tests give it: ids registered by
// the test, anything else none.
inline std::map<uint32_t, void *> &known_ids()
{
    static std::map<uint32_t, void *> ids;
    return ids;
}

inline void *find_entry(uint32_t id, int32_t)
{
    auto it = known_ids().find(id);
    return it == known_ids().end() ? nullptr : it->second;
}

inline uint32_t low_id(const void *p)
{
    return (uint32_t)reinterpret_cast<uintptr_t>(p);
}

class RuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vo_shapes_install();
        vo_ru_install();
        M_svstversion = 0;
        RU_hooks = {};
        known_ids().clear();
        savedView_ = M_view;
        M_view = MCview();
        v1_ = MGvdsany();
        ASSERT_NE(v1_, nullptr);
        v2_ = MCdsvarmake(v1_->dsrc);
        ASSERT_NE(v2_, nullptr);
        rules_ = VOruStatistic(99);
        rects_ = VOreStatistic(99);
        deques_ = VOdqStatistic(99);
    }
    void TearDown() override
    {
        for (VOhandle h : held_)
            VOobDereference(h);
        held_.clear();
        EXPECT_EQ(VOruStatistic(99), rules_) << "rules left alive";
        EXPECT_EQ(VOreStatistic(99), rects_) << "rectangles left alive";
        EXPECT_EQ(VOdqStatistic(99), deques_) << "deques left alive";
        EXPECT_EQ(refs_to(v1_), 0) << "first variable still bound";
        EXPECT_EQ(refs_to(v2_), 0) << "second variable still bound";
        RU_hooks = {};
        known_ids().clear();
        MRview(M_view);
        M_view = savedView_;
        M_svstversion = 0;
    }
    // A rule held until the end of the test.
    VOhandle rule()
    {
        return hold(VOruCreate());
    }
    // A rectangle held until the end of the test.
    VOhandle rect()
    {
        return hold(VOreCreate(VOptCreate('w', 0, 0, 0), VOptCreate('w', 10, 10, 0), nullptr));
    }
    VOhandle hold(VOhandle h)
    {
        EXPECT_NE(h, 0u);
        held_.push_back(VOobReference(h));
        return h;
    }
    // Appends n rules to an object, marked firstMark, firstMark + 1 ...
    // in their event argument.
    void add_marked(VOhandle ob, int n, int firstMark = 1)
    {
        for (int i = 0; i < n; i++) {
            VOhandle ru = VOruCreate();
            VOruSetRuleData(ru, 1, 1, (intptr_t)(firstMark + i), 0);
            EXPECT_EQ(VOruAddToOb(ob, ru, -1), 1);
        }
    }
    // The marks of an object's rules in order.
    std::vector<int> marks_of(VOhandle ob)
    {
        std::vector<int> out;
        for (int32_t i = 1; i <= VOruNumInOb(ob); i++)
            out.push_back((int)data_of(VOruGetFromOb(ob, i)).eventArg);
        return out;
    }

    VIEW *savedView_ = nullptr;
    DSVAR *v1_ = nullptr;
    DSVAR *v2_ = nullptr;
    int32_t rules_ = 0, rects_ = 0, deques_ = 0;
    std::vector<VOhandle> held_;
};

}  // namespace rutest

#endif
