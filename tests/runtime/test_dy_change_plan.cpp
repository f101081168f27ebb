// The change test of an object whose update is planned takes the tables
// the plan resolved while the plan holds, and looks its actions' sources
// up again once a change of the dynamic object, its actions or its tables
// has ended the plan. Each scene answers the change test and updates with
// the shortcuts on and off: the answers and the states must be the same,
// and a colour action that takes another table must be found changed when
// the new table gives another colour for the same value.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "qn_color.h"
#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_dynamic.h"
#include "qn_objects.h"
#include "qn_point.h"
#include "qn_rectangle.h"
#include "qn_threshold.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"
#include "qnkit/runtime/dynamic_internal.h"

#include "dyscene_util.h"

namespace {

constexpr int PALETTE = 4;

struct Scene {
    DATASOURCE *source = nullptr;
    DSVAR *v[4] = {};
    VOhandle colours[PALETTE] = {};
    VOhandle tables[2] = {};    // on v[0]: bands from colour 0, and from colour 2
    VOhandle moves[2] = {};
    VOhandle ob = 0, dyn = 0;

    Scene()
    {
        source = TdsCreate();
        TdsEditAttributes(source, M_DS_MEMORY, -1, "change-plan");
        for (int i = 0; i < 4; i++)
            v[i] = dyscene_var(source, "c" + std::to_string(i));
        dyscene_palette(colours, PALETTE);
        for (VOhandle c : colours)
            VOobReference(c);
        for (int t = 0; t < 2; t++)
            tables[t] = VOobReference(dyscene_colour_table(VOvdCreate(v[0], 'n', 0), colours, PALETTE, 2 * t));
        for (int i = 0; i < 2; i++)
            moves[i] = VOobReference(VOvdCreate(v[i + 1], 'n', 0));
        ob = dyscene_held_rect();
        dyn = dyscene_colour_and_move(ob, tables[0], moves[0], moves[1]);
    }

    ~Scene()
    {
        dyscene_release(ob, tables, moves, colours);
        TdsDestroy(source);
    }

    void store(double c, double x, double y)
    {
        EXPECT_EQ(TdsvSetValue(v[0], c, 0, 0), 1);
        EXPECT_EQ(TdsvSetValue(v[1], x, 0, 0), 1);
        EXPECT_EQ(TdsvSetValue(v[2], y, 0, 0), 1);
    }

    // Colour index, then the points.
    std::vector<double> state() const { return dyscene_index_and_points(ob, colours, PALETTE); }
};

// A change made after the first update made the plan, and whether the
// change test must find the object changed with the values left as they
// were.
struct Change {
    const char *name;
    std::function<void(Scene &)> apply;
    int changed;
};

const std::vector<Change> &changes()
{
    static const std::vector<Change> list = {
        {"nothing", [](Scene &) {}, 0},
        {"the fore colour takes the other table",
         [](Scene &s) { VOdyAttachData(s.dyn, VO_DY_FORE_COLOR, s.tables[1], nullptr, nullptr, 0, 0); }, 1},
        {"the table's entries are edited to another colour",
         [](Scene &s) {
             for (int c = 1; c < PALETTE; c++)
                 VOttAddThresh(s.tables[0], 32767 * c / PALETTE, s.colours[(c + 1) % PALETTE]);
         },
         1},
        {"the fore colour action goes",
         [](Scene &s) { VOdyDetachData(s.dyn, VO_DY_FORE_COLOR, s.tables[0]); }, 0},
        {"the x move reads another variable",
         [](Scene &s) {
             EXPECT_EQ(TdsvSetValue(s.v[3], 9, 0, 0), 1);
             VOvdSwitch(s.moves[0], MCvd(s.v[3]));
         },
         1},
    };
    return list;
}

struct Answers {
    std::vector<int> answers;
    std::vector<std::vector<double>> states;
    std::vector<std::vector<intptr_t>> selections;  // both tables' data as each change test left them
    bool livePlan = false;  // the plan held at the change test before the change
};

// One update, the change (with new values stored along with it, or left
// as they were), then updates with new values: the change test's answers,
// the tables' selections it leaves and the states after each update.
Answers run(const Change &c, int shortcuts, bool storeWithChange)
{
    dy_shortcuts = shortcuts;
    Scene s;
    Answers out;
    auto test_and_update = [&] {
        out.answers.push_back(VOdyChanged(s.dyn, s.ob));
        out.selections.push_back({VOttDataGet(s.tables[0]), VOttDataGet(s.tables[1])});
        EXPECT_EQ(VOdyUpdate(s.dyn, s.ob), 1);
        out.states.push_back(s.state());
    };
    s.store(0.3, 3, 4);
    test_and_update();
    out.livePlan = dy_plan_live(dy_get(s.dyn));
    out.answers.push_back(VOdyChanged(s.dyn, s.ob));   // nothing stored since
    c.apply(s);
    if (storeWithChange)
        s.store(0.6, -5, 6);
    test_and_update();
    s.store(0.9, 2, 1);
    test_and_update();
    test_and_update();
    return out;
}

class DyChangePlan : public DysceneShortcutsKept {};

TEST_F(DyChangePlan, AnswersAndStatesAreTheGeneralPaths)
{
    for (const Change &c : changes())
        for (bool storeWithChange : {false, true}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(storeWithChange ? "new values with the change" : "the values as they were");
            Answers general = run(c, 0, storeWithChange), planned = run(c, 1, storeWithChange);
            EXPECT_TRUE(planned.livePlan) << "the scene does not make a plan";
            EXPECT_EQ(general.answers, planned.answers);
            EXPECT_EQ(general.selections, planned.selections);
            EXPECT_EQ(general.states, planned.states);
            ASSERT_EQ(planned.answers.size(), 5u);
            EXPECT_EQ(planned.answers[1], 0) << "no value moved since the update";
            EXPECT_EQ(planned.answers[2], storeWithChange ? 1 : c.changed) << "after the change";
            EXPECT_EQ(planned.answers[3], 1) << "new values";
            EXPECT_EQ(planned.answers[4], 0) << "no value moved since the update";
        }
}

// The other table gives another colour for the same value from the change
// on.
TEST_F(DyChangePlan, TheOtherTableGivesItsColour)
{
    Answers same = run(changes()[0], 1, false), other = run(changes()[1], 1, false);
    EXPECT_EQ(same.states[0][0], other.states[0][0]);
    ASSERT_GE(same.states[1][0], 0);
    EXPECT_EQ(other.states[1][0], ((int)same.states[1][0] + 2) % PALETTE);
    EXPECT_NE(same.states[2][0], other.states[2][0]);
}

}  // namespace
