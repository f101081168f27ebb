// A variable keeps the place of its list of dependents (noticeSlot) so that
// a store finds the list without a search. The place is only a hint: a copy
// of the record carries its original's place, a record may bring any value,
// and a change of the links empties every list. Each case here puts a wrong
// or stale place in front of a store and checks that the store still marks
// exactly the dynamic objects reading the variable.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pl_window.h"
#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_dynamic.h"
#include "qn_threshold.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"
#include "qnkit/data/data_internal.h"
#include "qnkit/runtime/dynamic_internal.h"

namespace {

class DySlots : public ::testing::Test {
protected:
    void SetUp() override
    {
        PLdisplay_set_headless(1);
        dy_notice_install();
        source_ = TdsCreate();
        TdsEditAttributes(source_, M_DS_MEMORY, -1, "slots");
    }
    void TearDown() override
    {
        for (VOhandle d : dyns_)
            if (dy_get(d))
                dy_free(d);
        for (DSVAR *c : loose_) {
            c->dsrc = nullptr;  // a copy is on no source's list
            EXPECT_EQ(MRvspc(nullptr, c), 1);
        }
        TdsDestroy(source_);
        PLdisplay_set_headless(0);
    }
    DSVAR *var(const std::string &name)
    {
        DSVAR *v = TdsCreateDsVar(source_);
        TdsvEditAttributes(v, name.c_str(), 8, 1, 1, -1);
        return v;
    }
    VOhandle moved_by(DSVAR *v)
    {
        VOhandle dyn = VOdyCreate();
        EXPECT_EQ(VOdyAttachData(dyn, VO_DY_REL_MOVE_X, VOvdCreate(v, 'n', 0), nullptr, nullptr, 0, 0), 1);
        dyns_.push_back(dyn);
        return dyn;
    }
    // The dynamic objects of dyns_ a store of v marks, as a row of 0 and 1.
    std::string marked_by(DSVAR *v)
    {
        for (VOhandle d : dyns_)
            dy_get(d)->marked = 0;
        EXPECT_EQ(TdsvSetValue(v, value_ += 0.125, 0, 0), 1);
        std::string row;
        for (VOhandle d : dyns_)
            row += dy_get(d)->marked ? '1' : '0';
        return row;
    }

    DATASOURCE *source_ = nullptr;
    std::vector<VOhandle> dyns_;
    std::vector<DSVAR *> loose_;
    double value_ = 0;
};

// Whatever place a variable brings (none, its own, another variable's, one
// past the lists, the largest), every store marks its own objects only,
// and the place it is left with leads straight to its list again.
TEST_F(DySlots, AnyPlaceMarksTheVariablesOwnObjects)
{
    constexpr int N = 40;
    std::vector<DSVAR *> vars;
    for (int i = 0; i < N; i++) {
        vars.push_back(var("s" + std::to_string(i)));
        moved_by(vars[i]);
    }
    auto own = [&](int i) {
        std::string row(N, '0');
        row[i] = '1';
        return row;
    };
    for (int i = 0; i < N; i++)
        ASSERT_EQ(marked_by(vars[i]), own(i)) << "first store of " << i;
    struct Case {
        const char *what;
        uint32_t (*slot)(const std::vector<DSVAR *> &vars, int i);
    };
    const Case cases[] = {
        {"none", [](const std::vector<DSVAR *> &, int) { return 0u; }},
        {"the next variable's", [](const std::vector<DSVAR *> &v, int i) { return v[(i + 1) % v.size()]->noticeSlot; }},
        {"one past the lists", [](const std::vector<DSVAR *> &v, int) { return (uint32_t)v.size() + 1; }},
        {"the largest", [](const std::vector<DSVAR *> &, int) { return UINT32_MAX; }},
        {"the first", [](const std::vector<DSVAR *> &, int) { return 1u; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> slots;
        for (int i = 0; i < N; i++)
            slots.push_back(c.slot(vars, i));
        for (int i = 0; i < N; i++)
            vars[i]->noticeSlot = slots[i];
        for (int i = 0; i < N; i++)
            EXPECT_EQ(marked_by(vars[i]), own(i)) << "store of " << i;
        for (int i = 0; i < N; i++)
            EXPECT_EQ(marked_by(vars[i]), own(i)) << "again, from the place left, of " << i;
    }
}

// A copy of a variable's record carries the original's place. The copy,
// read by objects of its own, must mark those and not the original's, and
// the original must go on marking its own.
TEST_F(DySlots, ACopyCarryingTheOriginalsPlaceMarksItsOwnObjects)
{
    DSVAR *a = var("a");
    moved_by(a);
    ASSERT_EQ(marked_by(a), "1");
    ASSERT_NE(a->noticeSlot, 0u);
    DSVAR *copy = MGvdsclone(a);
    ASSERT_NE(copy, nullptr);
    loose_.push_back(copy);
    EXPECT_EQ(copy->noticeSlot, a->noticeSlot) << "the case this test is about";
    EXPECT_EQ(marked_by(copy), "0") << "no object reads the copy";
    EXPECT_EQ(marked_by(a), "1");
    moved_by(copy);
    copy->noticeSlot = a->noticeSlot;
    EXPECT_EQ(marked_by(copy), "01");
    EXPECT_EQ(marked_by(a), "10");
    EXPECT_EQ(marked_by(copy), "01");
}

// A change of the links empties every list: the places kept in the
// variables then lead to lists gathered afterwards for other variables, in
// another order, and must not be taken for their own.
TEST_F(DySlots, PlacesKeptAcrossAChangeOfTheLinks)
{
    constexpr int N = 12;
    std::vector<DSVAR *> vars;
    for (int i = 0; i < N; i++) {
        vars.push_back(var("p" + std::to_string(i)));
        moved_by(vars[i]);
    }
    for (int i = 0; i < N; i++)
        marked_by(vars[i]);
    // Object 0 now also reads the last variable; stores then come in the
    // reverse order, so each lands where another variable's list was.
    ASSERT_EQ(VOdyAttachData(dyns_[0], VO_DY_REL_MOVE_Y, VOvdCreate(vars[N - 1], 'n', 0), nullptr, nullptr,
                             0, 0),
              1);
    for (int i = N - 1; i >= 0; i--) {
        std::string row(N, '0');
        row[i] = '1';
        if (i == N - 1)
            row[0] = '1';
        EXPECT_EQ(marked_by(vars[i]), row) << "store of " << i;
    }
    for (int i = 0; i < N; i++) {
        std::string row(N, '0');
        row[i] = '1';
        if (i == N - 1)
            row[0] = '1';
        EXPECT_EQ(marked_by(vars[i]), row) << "again, store of " << i;
    }
}

} // namespace
