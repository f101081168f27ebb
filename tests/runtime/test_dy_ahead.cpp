// The lines a dynamic object lists for the update pass to read ahead: the
// records its change test and its update go through (actions, tables and
// their entries, descriptor objects, descriptors, access blocks,
// variables, first elements). The list is only ever prefetched, so a stale
// one gives no wrong value, only fetches that miss; what is checked here is
// that it is gathered again whenever what it names moves: after every
// change below and one update, each line that gathering the sources afresh
// lists is on the object's list, and the update gives what the general
// path gives. Each change moves what it touches to another cache line
// first (the freed records are taken by blocks of every small size), so a
// check left out leaves the old line listed and the new one missing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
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

inline uintptr_t line_of(const void *p)
{
    return (uintptr_t)p >> 6;
}

struct World : DysceneMover<PALETTE> {
    DATASOURCE *source = nullptr;
    DSVAR *v[4] = {};

    World()
    {
        source = TdsCreate();
        TdsEditAttributes(source, M_DS_MEMORY, -1, "ahead");
        for (int i = 0; i < 4; i++)
            v[i] = dyscene_var(source, "a" + std::to_string(i));
        build(v[0], v[1], v[2]);
    }

    ~World()
    {
        release();
        TdsDestroy(source);
    }


    // Colour index, then the points.
    std::vector<double> state() const
    {
        VOattr a;
        VOuAtInit(&a);
        VOobAtGet(ob, &a);
        std::vector<double> f;
        for (int c = 0; c < PALETTE; c++)
            if (a.foreground == colours[c])
                f.push_back(c);
        for (int32_t i = 1, n = (int32_t)VOobPtGet(ob, 0); i <= n; i++) {
            double p[2] = {0, 0};
            VOptGet(VOobPtGet(ob, i), p, nullptr);
            f.insert(f.end(), {p[0], p[1]});
        }
        return f;
    }

    void step(double c, double x, double y)
    {
        EXPECT_EQ(TdsvSetValue(v[0], c, 0, 0), 1);
        EXPECT_EQ(TdsvSetValue(v[1], x, 0, 0), 1);
        EXPECT_EQ(TdsvSetValue(v[2], y, 0, 0), 1);
        EXPECT_EQ(TdsvSetValue(v[3], x, 0, 0), 1);  // read once the x object switches to it
        EXPECT_EQ(VOdyUpdate(dyn, ob), 1);
    }
};

// A change made after the list was gathered by a first update, and the
// record whose place it moves (null: none to watch), so that the test can
// check its own set-up.
struct Change {
    const char *name;
    std::function<const void *(World &)> watched;   // the record whose place moves
    std::function<void(World &, DysceneOccupy &)> apply;
    bool readsStored = true;    // the moves read the values stored since (not so when the
                                // variable's type changes under its descriptor)
};

VDP *vdp_of(VOhandle vd)
{
    return VOvdGetVdp(vd);
}

const void *block_of(VOhandle vd)
{
    VDP *p = vdp_of(vd);
    return p ? p->block : nullptr;
}

const std::vector<Change> &changes()
{
    static const std::vector<Change> list = {
        {"the x variable grows",
         [](World &w) { return (const void *)w.v[1]->buffer; },
         [](World &w, DysceneOccupy &o) {
             o.take();
             TdsvEditAttributes(w.v[1], reinterpret_cast<const char *>(intptr_t(-1)), -1, 40, 40, -1);
         }},
        {"the colour variable grows",
         [](World &w) { return (const void *)w.v[0]->buffer; },
         [](World &w, DysceneOccupy &o) {
             o.take();
             TdsvEditAttributes(w.v[0], reinterpret_cast<const char *>(intptr_t(-1)), -1, 30, 50, -1);
         }},
        {"the y variable becomes a float variable of many elements",
         [](World &w) { return (const void *)w.v[2]->buffer; },
         [](World &w, DysceneOccupy &o) {
             o.take();
             TdsvEditAttributes(w.v[2], reinterpret_cast<const char *>(intptr_t(-1)), 7, 64, 64, -1);
         },
         false},
        {"the x variable object reads another variable",
         [](World &w) { return (const void *)vdp_of(w.moves[0]); },
         [](World &w, DysceneOccupy &o) {
             o.take();
             VOvdSwitch(w.moves[0], MCvd(w.v[3]));
         }},
        {"the y descriptor's range is edited",
         [](World &w) { return block_of(w.moves[1]); },
         [](World &w, DysceneOccupy &o) {
             VPvd_drange(vdp_of(w.moves[1]), -10.0, 10.0);
             o.take();
         }},
        {"the data source is closed, a variable grows, and it is opened again",
         [](World &w) { return (const void *)w.v[1]->buffer; },
         [](World &w, DysceneOccupy &o) {
             TdsCloseData(w.source);
             o.take();
             TdsvEditAttributes(w.v[1], reinterpret_cast<const char *>(intptr_t(-1)), -1, 20, 20, -1);
             TdsOpenData(w.source);
         }},
        {"the table takes entries beyond its room",
         [](World &) { return (const void *)nullptr; },
         [](World &w, DysceneOccupy &o) {
             o.take();
             for (int k = 0; k < 8; k++)
                 VOttAddThresh(w.table, 100 + k, w.colours[k % PALETTE]);
         }},
    };
    return list;
}

class DyAhead : public DysceneShortcutsKept {};

// After every change and one update, the list names every line the sources
// go through now.
TEST_F(DyAhead, ListFollowsEveryMoveOfWhatItNames)
{
    for (const Change &c : changes()) {
        SCOPED_TRACE(c.name);
        World w;
        DysceneOccupy hold;
        w.step(0.1, 3, 4);
        for (const void *p : w.fresh_lines())
            ASSERT_TRUE(dy_ahead_lists(w.d(), p)) << "first update";
        const void *before = c.watched(w);
        std::vector<const void *> old = w.fresh_lines();
        c.apply(w, hold);
        w.step(0.6, -5, 6);
        const void *after = c.watched(w);
        if (before) {
            ASSERT_NE(line_of(before), line_of(after)) << "the change did not move the record";
        }
        std::vector<const void *> now = w.fresh_lines();
        ASSERT_NE(old, now) << "nothing the list names moved";
        for (const void *p : now)
            EXPECT_TRUE(dy_ahead_lists(w.d(), p)) << "missing line " << p;
        // And a second update keeps it so.
        w.step(0.9, 2, 1);
        for (const void *p : w.fresh_lines())
            EXPECT_TRUE(dy_ahead_lists(w.d(), p)) << "after the next update";
    }
}

// The same steps give the same states with the update's shortcuts (which
// keep and check the list) and without them.
TEST_F(DyAhead, UpdatesGiveTheGeneralPathsStates)
{
    for (const Change &c : changes()) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<double>> runs[2];
        for (int shortcuts = 0; shortcuts < 2; shortcuts++) {
            dy_shortcuts = shortcuts;
            World w;
            DysceneOccupy hold;
            auto &out = runs[shortcuts];
            w.step(0.1, 3, 4);
            out.push_back(w.state());
            c.apply(w, hold);
            w.step(0.6, -5, 6);
            out.push_back(w.state());
            w.step(0.9, 2, 1);
            out.push_back(w.state());
        }
        EXPECT_EQ(runs[0], runs[1]);
        ASSERT_EQ(runs[1].size(), 3u);
        if (!c.readsStored)
            continue;
        // The moves are the variables' values: the last state is the start
        // moved by (2, 1).
        ASSERT_GE(runs[1][2].size(), 5u);
        EXPECT_EQ(runs[1][2][1], 12.0);
        EXPECT_EQ(runs[1][2][2], 21.0);
    }
}

// The list stays within its room and comes in whole groups of four, and
// an object whose variables had no access block at the first gathering
// (none was read yet) has it listed after the next update.
TEST_F(DyAhead, ListIsWholeGroupsAndCompletedAfterTheFirstReads)
{
    World w;
    w.step(0.1, 3, 4);
    const DyObject *d = w.d();
    EXPECT_GT(d->aheadCount, 0);
    EXPECT_LE(d->aheadCount, DY_AHEAD_LINES);
    EXPECT_EQ(d->aheadCount % 4, 0);
    EXPECT_EQ(d->aheadPartial, 0);
    for (VOhandle m : w.moves) {
        EXPECT_TRUE(dy_ahead_lists(d, block_of(m)));
        EXPECT_TRUE(dy_ahead_lists(d, vdp_of(m)->block));
    }
    for (int i = 0; i < 3; i++)
        EXPECT_TRUE(dy_ahead_lists(d, w.v[i]->buffer)) << i;
    EXPECT_FALSE(dy_ahead_lists(d, w.v[3]->buffer)) << "a variable no action reads";
}

}  // namespace
