// The list of lines a dynamic object keeps for the update pass to read
// ahead stays as it is while every record it names stays where it is,
// even when the links serial moves (as it does after every read of a
// function data source whose calls do not tell their stores: here told
// after each read of an "FDSeval" source), and is gathered again as soon
// as one of them moves.
// Whether it was gathered again shows by a marker line put into the list
// after the first update: a gathering writes the list anew and drops it.
// The object takes its colour from a threshold table and its moves from
// two descriptor objects, all on variables of an "FDSeval" source; the
// updates give the same states with the update's shortcuts and without.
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
#include "qn_fdseval.h"
#include "qn_objects.h"
#include "qn_point.h"
#include "qn_rectangle.h"
#include "qn_threshold.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"
#include "qnkit/data/data_internal.h"
#include "qnkit/runtime/dynamic_internal.h"

#include "dyscene_util.h"

namespace {

constexpr int PALETTE = 4;

// A line no gathering lists.
alignas(64) const char kMarker[64] = {};

struct Scene : DysceneMover<PALETTE> {
    DATASOURCE *source = nullptr;
    DSVAR *v[3] = {};   // phase, dx, dy

    Scene()
    {
        EXPECT_NE(FDSeval(), nullptr);  // registers the set (and links it in)
        source = TdsFdsCreate("FDSeval");
        EXPECT_NE(source, nullptr);
        TdsEditAttributes(source, -1, -1, "keep");
        char *init = const_cast<char *>("i = 0"), *read = const_cast<char *>("i = i + 1");
        TdsSetFcnArg(source, V_FDS_INIT, 1, 9, &init);
        TdsSetFcnArg(source, V_FDS_READ, 1, 9, &read);
        // The phase walks the colour bands; the moves are 2 and 1 in odd
        // reads, 0 in even ones.
        const char *names[3] = {"phase", "dx", "dy"};
        const char *expressions[3] = {"(fmod(i, 4) + 0.5) / 4", "2 * fmod(i, 2)", "fmod(i, 2)"};
        for (int j = 0; j < 3; j++) {
            v[j] = TdsCreateDsVar(source);
            TdsvEditAttributes(v[j], names[j], 8, -1, -1, -1);
            char *text = const_cast<char *>(expressions[j]);
            EXPECT_EQ(TdsvSetFcnArg(v[j], V_FDS_SELECT, 1, 9, &text), 1);
        }
        EXPECT_NE(TdsOpenData(source), 0);
        build(v[0], v[1], v[2]);
    }

    ~Scene()
    {
        release();
        TdsCloseData(source);
        TdsDestroy(source);
    }

    // One read of the source, a change of links told as an untold call
    // of the read tells it, then the update.
    void frame()
    {
        EXPECT_EQ(TdsReadData(source), 1);
        dm_links_changed();
        EXPECT_EQ(VOdyUpdate(dyn, ob), 1);
    }

    // Marks the list (see kMarker).
    void mark() const { d()->ahead[0] = kMarker; }
    bool marked() const { return d()->ahead[0] == kMarker; }

    // Colour index, then the points.
    std::vector<double> state() const { return dyscene_index_and_points(ob, colours, PALETTE); }
};

class DyAheadKeep : public DysceneShortcutsKept {};

// Reads that move only the links serial leave the list as it was, and it
// names every line the sources go through.
TEST_F(DyAheadKeep, ListStaysWhileTheReadsMoveOnlyTheSerial)
{
    Scene s;
    s.frame();
    s.mark();
    for (int k = 0; k < 5; k++) {
        SCOPED_TRACE(k);
        uint32_t serial = dy_links_serial;
        s.frame();
        ASSERT_NE(dy_links_serial, serial) << "the change of links did not move the serial";
        EXPECT_TRUE(s.marked()) << "gathered again with every record in place";
        EXPECT_EQ(s.d()->aheadEpoch, dy_links_epoch());
        EXPECT_EQ(s.d()->aheadSerial, dy_links_serial);
    }
    for (const void *p : s.fresh_lines())
        EXPECT_TRUE(dy_ahead_lists(s.d(), p)) << "missing line " << p;
}

// A change made while the reads go on, which moves a record the list names
// but leaves the variables' first elements where they were.
struct Change {
    const char *name;
    std::function<void(Scene &, DysceneOccupy &)> apply;
};

const std::vector<Change> &changes()
{
    static const std::vector<Change> list = {
        {"the table takes entries beyond its room",
         [](Scene &s, DysceneOccupy &o) {
             o.take();
             for (int k = 0; k < 8; k++)
                 VOttAddThresh(s.table, 100 + k, s.colours[k % PALETTE]);
         }},
        {"the x descriptor object switches to a new descriptor of the same variable",
         [](Scene &s, DysceneOccupy &o) {
             o.take();
             VOvdSwitch(s.moves[0], MCvd(s.v[1]));
         }},
        {"the x descriptor object switches to a descriptor of the same variable read before",
         [](Scene &s, DysceneOccupy &o) {
             o.take();
             VDP *other = MCvd(s.v[1]);
             VGvdDValue(other, 0, 0, 0);  // its access block is made at its first read
             VGvdDValue(other, 0, 0, 0);
             VOvdSwitch(s.moves[0], other);
         }},
        {"the y descriptor's range is edited",
         [](Scene &s, DysceneOccupy &o) {
             VPvd_drange(VOvdGetVdp(s.moves[1]), -10.0, 10.0);
             o.take();
         }},
    };
    return list;
}

// After each change and the next read and update, the list is gathered
// again and names every line the sources go through now; a later read
// keeps it.
TEST_F(DyAheadKeep, ListGatheredAgainWhenARecordMoves)
{
    for (const Change &c : changes()) {
        SCOPED_TRACE(c.name);
        Scene s;
        DysceneOccupy hold;
        s.frame();
        s.frame();
        s.mark();
        std::vector<const void *> old = s.fresh_lines();
        c.apply(s, hold);
        s.frame();
        std::vector<const void *> now = s.fresh_lines();
        ASSERT_NE(old, now) << "nothing the list names moved";
        EXPECT_FALSE(s.marked()) << "the list was kept";
        for (const void *p : now)
            EXPECT_TRUE(dy_ahead_lists(s.d(), p)) << "missing line " << p;
        s.mark();
        s.frame();
        EXPECT_TRUE(s.marked()) << "gathered again with every record in place";
    }
}

// The same reads and changes give the same states with the update's
// shortcuts and without them.
TEST_F(DyAheadKeep, ReadsGiveTheGeneralPathsStates)
{
    for (const Change &c : changes()) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<double>> runs[2];
        for (int shortcuts = 0; shortcuts < 2; shortcuts++) {
            dy_shortcuts = shortcuts;
            Scene s;
            DysceneOccupy hold;
            for (int k = 0; k < 3; k++) {
                s.frame();
                runs[shortcuts].push_back(s.state());
            }
            c.apply(s, hold);
            for (int k = 0; k < 3; k++) {
                s.frame();
                runs[shortcuts].push_back(s.state());
            }
        }
        EXPECT_EQ(runs[0], runs[1]);
        ASSERT_EQ(runs[1].size(), 6u);
        // The moves are the values of the last read: (2, 1) after the odd
        // ones, none after the even ones; the colour follows the phase
        // round the bands, one band a read (band 1 in the first), until the
        // change.
        for (size_t k = 0; k < runs[1].size(); k++) {
            SCOPED_TRACE(k);
            const std::vector<double> &st = runs[1][k];
            ASSERT_EQ(st.size(), 5u);
            double dx = k % 2 == 0 ? 2 : 0, dy = k % 2 == 0 ? 1 : 0;
            EXPECT_EQ(st[1], 10 + dx);
            EXPECT_EQ(st[2], 20 + dy);
            EXPECT_EQ(st[3], 40 + dx);
            EXPECT_EQ(st[4], 50 + dy);
            if (k < 3) {  // (the table's new entries change its bands)
                EXPECT_EQ(st[0], (double)((k + 1) % PALETTE));
            }
        }
    }
}

}  // namespace
