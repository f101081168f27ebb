// The update's plan for an object whose dynamics only take colours from
// tables and move it by variables: the sources it resolves once must follow
// every change of the dynamic object, its actions, its tables and its
// variable descriptors between two updates. Each scene runs with the
// update's shortcuts on and off; every step must give the same record and
// points, and the values must be the new sources' ones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "qn_color.h"
#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_dynamic.h"
#include "qn_line.h"
#include "qn_objects.h"
#include "qn_point.h"
#include "qn_polygon.h"
#include "qn_rectangle.h"
#include "qn_text.h"
#include "qn_threshold.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"
#include "qnkit/runtime/dynamic_internal.h"

#include "dyscene_util.h"

namespace {

constexpr int PALETTE = 4;

// A value of its own for every read through the foreign access function.
double foreign_value = 0;
intptr_t foreign_access(void *, int32_t i, int32_t, int32_t)
{
    if (i == -2)
        return reinterpret_cast<intptr_t>(&foreign_value);
    return 0;
}

// Run once by the next read through arming_access (then cleared): a
// change made by an application's access function while an update runs.
std::function<void()> armed;
intptr_t arming_access(void *, int32_t i, int32_t, int32_t)
{
    if (i == -2)
        return reinterpret_cast<intptr_t>(&foreign_value);
    if (armed) {
        std::function<void()> f = armed;
        armed = nullptr;
        f();
    }
    return 0;
}

struct World {
    DATASOURCE *source = nullptr;
    DSVAR *v[6] = {};
    VOhandle colours[PALETTE] = {};
    VOhandle ob = 0, dyn = 0;
    VOhandle tables[2] = {};
    VOhandle moves[3] = {};   // variable-descriptor objects of v[1], v[2], v[3]

    VOhandle table_on(DSVAR *var, int first)
    {
        return dyscene_colour_table(VOvdCreate(var, 'n', 0), colours, PALETTE, first);
    }

    explicit World(int type)
    {
        source = TdsCreate();
        TdsEditAttributes(source, M_DS_MEMORY, -1, "plan");
        for (int i = 0; i < 6; i++)
            v[i] = dyscene_var(source, "v" + std::to_string(i));
        for (int c = 0; c < PALETTE; c++)
            colours[c] = VOobReference(VOcoCreate('i', c + 1));
        VOattr a;
        VOuAtInit(&a);
        a.lineWidth = 2;
        auto p = [](double x, double y) { return VOptCreate('w', x, y, 0); };
        if (type == VO_RECTANGLE) {
            ob = VOreCreate(p(10, 20), p(40, 50), &a);
        } else if (type == VO_TEXT) {
            ob = VOtxCreate("ab", p(20, 20), &a);
        } else if (type == VO_LINE) {
            ob = VOlnCreate(p(5, 6), p(70, 80), &a);
        } else {
            // More points than the saved state keeps beside its deque.
            VOhandle pts[7];
            for (int i = 0; i < 7; i++)
                pts[i] = p(5 + 7 * i, 90 - 3 * i * i);
            ob = VOpyPtlistCreate(pts, 7, &a);
        }
        ob = VOobReference(ob);
        tables[0] = VOobReference(table_on(v[0], 0));
        tables[1] = VOobReference(table_on(v[4], 1));
        for (int i = 0; i < 3; i++)
            moves[i] = VOobReference(VOvdCreate(v[i + 1], 'n', 0));
        dyn = dyscene_colour_and_move(ob, tables[0], moves[0], moves[1]);
    }

    ~World()
    {
        dyscene_release(ob, tables, moves, colours);
        TdsDestroy(source);
    }

    double colour_index(VOhandle h) const
    {
        for (int c = 0; c < PALETTE; c++)
            if (h == colours[c])
                return c;
        return h == 0 ? -1.0 : h == VO_UNSET_COLOR ? -2.0 : -3.0;
    }

    // Fore and back colours, line width, then every point.
    std::vector<double> state() const
    {
        VOattr a;
        VOuAtInit(&a);
        VOobAtGet(ob, &a);
        std::vector<double> f = {colour_index(a.foreground), colour_index(a.background),
                                 (double)a.lineWidth};
        for (int32_t i = 1, n = (int32_t)VOobPtGet(ob, 0); i <= n; i++) {
            double d[2] = {0, 0}, p[2] = {0, 0};
            VOptGet(VOobPtGet(ob, i), d, p);
            f.insert(f.end(), {d[0], d[1], p[0], p[1]});
        }
        return f;
    }
};

// A change made between two updates, after the plan was made by the first.
struct Change {
    const char *name;
    std::function<void(World &)> apply;
};

// One update, the change, then updates with new values: the states after
// each.
std::vector<std::vector<double>> run(int type, const Change &change, int shortcuts)
{
    dy_shortcuts = shortcuts;
    World w(type);
    std::vector<std::vector<double>> out;
    auto step = [&](double c, double x, double y, double z, double c2) {
        TdsvSetValue(w.v[0], c, 0, 0);
        TdsvSetValue(w.v[1], x, 0, 0);
        TdsvSetValue(w.v[2], y, 0, 0);
        TdsvSetValue(w.v[3], z, 0, 0);
        TdsvSetValue(w.v[4], c2, 0, 0);
        TdsvSetValue(w.v[5], x + y, 0, 0);
        EXPECT_EQ(VOdyUpdate(w.dyn, w.ob), 1);
        out.push_back(w.state());
    };
    step(0.1, 3, 4, 7, 0.6);
    step(0.3, -5, 6, 9, 0.8);
    change.apply(w);
    step(0.6, 11, -2, 13, 0.1);
    step(0.9, 2.5, 8.5, -4, 0.3);
    armed = nullptr;
    return out;
}

class DyPlan : public DysceneShortcutsKept {};

const std::vector<Change> &changes()
{
    static const std::vector<Change> list = {
        {"nothing", [](World &) {}},
        {"the x variable object reads another variable",
         [](World &w) { VOvdSwitch(w.moves[0], MCvd(w.v[5])); }},
        {"the fore colour takes another table",
         [](World &w) { VOdyAttachData(w.dyn, VO_DY_FORE_COLOR, w.tables[1], nullptr, nullptr, 0, 0); }},
        {"a back colour action joins",
         [](World &w) { VOdyAttachData(w.dyn, VO_DY_BACK_COLOR, w.tables[1], nullptr, nullptr, 0, 0); }},
        {"a third move joins",
         [](World &w) { VOdyAttachData(w.dyn, VO_DY_REL_MOVE_X, w.moves[2], nullptr, nullptr, 0, 0); }},
        {"the y move goes",
         [](World &w) { VOdyDetachData(w.dyn, VO_DY_REL_MOVE_Y, w.moves[1]); }},
        {"the x move takes a range",
         [](World &w) {
             float lo = -100, hi = 100;
             VOdySetRange(w.dyn, VO_DY_REL_MOVE_X, w.moves[0], &lo, &hi);
         }},
        {"a line width action joins",
         [](World &w) {
             VOhandle vd = VOvdCreate(w.v[3], 'n', 0);
             VOdyAttachData(w.dyn, VO_DY_LINE_WIDTH, vd, nullptr, nullptr, 0, 0);
         }},
        {"a scale joins",
         [](World &w) {
             VOhandle vd = VOvdCreate(w.v[3], 'n', 0);
             VOdyAttachData(w.dyn, VO_DY_SCALE_X, vd, nullptr, nullptr, 0, 0);
         }},
        {"the fore colour table takes range variables",
         [](World &w) {
             VDP *lo = MCvd(w.v[2]), *hi = MCvd(w.v[3]);
             VOdySetRangeVars(w.dyn, VO_DY_FORE_COLOR, w.tables[0], lo, hi);
         }},
        {"the colour table gets another entry",
         [](World &w) { VOttAddThresh(w.tables[0], 100, w.colours[3]); }},
        {"the y variable is read through a function of the application's",
         [](World &w) {
             foreign_value = 21.75;
             VPvdaccess(VOvdGetVdp(w.moves[1]), foreign_access, nullptr, 0);
         }},
        {"an access function switches the y variable during the update",
         [](World &w) {
             foreign_value = 6.5;
             armed = [&w] { VOvdSwitch(w.moves[1], MCvd(w.v[5])); };
             VPvdaccess(VOvdGetVdp(w.moves[0]), arming_access, nullptr, 0);
         }},
        {"an access function adds a line width action during the update",
         [](World &w) {
             foreign_value = 6.5;
             armed = [&w] {
                 VOhandle vd = VOvdCreate(w.v[3], 'n', 0);
                 VOdyAttachData(w.dyn, VO_DY_LINE_WIDTH, vd, nullptr, nullptr, 0, 0);
             };
             VPvdaccess(VOvdGetVdp(w.moves[0]), arming_access, nullptr, 0);
         }},
        {"an access function drops the fore colour action during the update",
         [](World &w) {
             foreign_value = 6.5;
             armed = [&w] { VOdyDetachData(w.dyn, VO_DY_FORE_COLOR, w.tables[0]); };
             VPvdaccess(VOvdGetVdp(w.moves[0]), arming_access, nullptr, 0);
         }},
    };
    return list;
}

TEST_F(DyPlan, ChangesBetweenUpdatesGiveTheGeneralPathsResults)
{
    for (int type : {VO_RECTANGLE, VO_LINE, VO_TEXT, VO_POLYGON}) {
        for (const Change &c : changes()) {
            SCOPED_TRACE(std::string(c.name) + ", type " + std::to_string(type));
            std::vector<std::vector<double>> general = run(type, c, 0);
            std::vector<std::vector<double>> fast = run(type, c, 1);
            ASSERT_EQ(fast.size(), 4u);
            ASSERT_EQ(general.size(), fast.size());
            for (size_t k = 0; k < fast.size(); k++)
                EXPECT_EQ(fast[k], general[k]) << "step " << k;
        }
    }
}

// The moves after each change come from the new sources: the first
// point's x (offset 3) and y (offset 4) at the step after the change,
// where the variables hold x 11, y -2, the third 13 and the sum 9.
TEST_F(DyPlan, TheNewSourcesGiveTheMoves)
{
    struct Expect {
        const char *change;
        double x, y;
    } expects[] = {
        {"nothing", 10 + 11, 20 - 2},
        {"the x variable object reads another variable", 10 + 9, 20 - 2},
        {"a third move joins", 10 + 11 + 13, 20 - 2},
        {"the y move goes", 10 + 11, 20},
        {"the y variable is read through a function of the application's", 10 + 11, 20 + 21},
        {"an access function switches the y variable during the update", 10 + 6, 20 + 9},
        {"an access function adds a line width action during the update", 10 + 6, 20 - 2},
    };
    dy_shortcuts = 1;
    for (const Expect &e : expects) {
        SCOPED_TRACE(e.change);
        const Change *c = nullptr;
        for (const Change &x : changes())
            if (std::strcmp(x.name, e.change) == 0)
                c = &x;
        ASSERT_NE(c, nullptr);
        std::vector<std::vector<double>> s = run(VO_RECTANGLE, *c, 1);
        EXPECT_EQ(s[2][3], e.x);
        EXPECT_EQ(s[2][4], e.y);
    }
}

// A colour from another table after the change: the fore colour differs
// from what the first table gives for the same values.
TEST_F(DyPlan, TheNewTableGivesTheColour)
{
    const Change *same = nullptr, *other = nullptr;
    for (const Change &x : changes()) {
        if (std::strcmp(x.name, "nothing") == 0)
            same = &x;
        if (std::strcmp(x.name, "the fore colour takes another table") == 0)
            other = &x;
    }
    ASSERT_TRUE(same && other);
    std::vector<std::vector<double>> a = run(VO_RECTANGLE, *same, 1);
    std::vector<std::vector<double>> b = run(VO_RECTANGLE, *other, 1);
    EXPECT_EQ(a[1][0], b[1][0]);
    EXPECT_NE(a[2][0], b[2][0]);
    EXPECT_NE(a[3][0], b[3][0]);
}

// The first element read without its normalised answer: the value kept as
// the last one and the place of the next walk step are what the full read
// leaves, for every element type, for a descriptor without elements and
// for one without data.
TEST_F(DyPlan, FirstValueReadsAsTheFullRead)
{
    struct Case {
        int type;
        int samples;
        bool data;
    } cases[] = {{1, 3, true}, {2, 3, true}, {3, 3, true}, {4, 3, true}, {5, 3, true}, {6, 3, true},
                 {7, 3, true}, {8, 3, true}, {8, 0, true}, {5, 3, false}, {9, 3, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + ", samples " + std::to_string(c.samples));
        alignas(8) unsigned char bytes[64];
        for (int i = 0; i < 64; i++)
            bytes[i] = (unsigned char)(200 - 7 * i);
        VDP *a = VPvdcreate(c.data ? bytes : nullptr, c.type);
        VDP *b = VPvdcreate(c.data ? bytes : nullptr, c.type);
        for (VDP *vd : {a, b}) {
            VPvddim(vd, c.samples, 1, 1);
            VPvd_drange(vd, -50, 50);
        }
        double full = VGvdDValue(a, 0, 0, 0);
        double first = vd_value_first(b);
        EXPECT_EQ(std::memcmp(&full, &first, sizeof full), 0) << full << " " << first;
        EXPECT_EQ(VGvdNextValue(a), VGvdNextValue(b));
        EXPECT_EQ(VGvdLastValue(a), VGvdLastValue(b));
        VPvddelete(a);
        VPvddelete(b);
    }
}

} // namespace
