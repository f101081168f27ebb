// The bar formatters on the headless "X" device: the eight words are
// registered and linked by name; a graph fed one iteration per frame draws
// bars of the heights its values ask for (read from the window's pixels),
// sweeps with a blank slot ahead of the newest, page-scrolls and shifts by
// a partial scroll; single-slot bars update in place across the floor; the
// queries answer slots, values and located values at a point; and setup
// refuses or trims what the types cannot show.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pl_window.h"
#include "qn_bar.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_formatter.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_histbuf.h"
#include "qn_init.h"
#include "qn_logdev.h"
#include "qn_lookup.h"
#include "qn_picklist.h"
#include "qn_registry.h"
#include "qn_vardesc.h"
#include "qnkit/drivers/windows/driver_internal.h"

#include "formatter_fixture.h"

namespace {

using namespace fxt;

class BarTest : public FormatterTest {
protected:
    // The height in pixels of a bar of value v (range 0..100) in a data
    // area h high: from the floor row y1 to the top row, which stays
    // below the top edge of the data box (span = y2 - y1).
    static int bar_height(double v, double h, double span = 1e9)
    {
        double n = std::trunc(v * 32767.0 / 100.0);
        double top = std::min(std::trunc(std::max(n * h / 32767.0 - 1, 0.0)), span - 1);
        return (int)top + 1;
    }

};

// ---- Words and builders ----

TEST_F(BarTest, EightWordsAreRegisteredAndFillOneTable)
{
    const struct {
        const char *name;
        VDbuilder *word;
    } words[] = {{"VDbar", &VDbar},         {"VDpig", &VDpig},         {"VDcenter", &VDcenter},
                 {"VDbarsolid", &VDbarsolid}, {"VDpoints", &VDpoints},   {"VDbarpacked", &VDbarpacked},
                 {"VDhighlow", &VDhighlow},   {"VDpigdist", &VDpigdist}};
    for (const auto &w : words) {
        void *f = nullptr;
        ASSERT_EQ(VIgetExtGraph(w.name, &f), 1) << w.name;
        EXPECT_EQ(f, reinterpret_cast<void *>(*w.word)) << w.name;
        EXPECT_STREQ(VIsubrname(f), w.name);
        VDformatter t{};
        EXPECT_EQ((*w.word)(&t), &t);
        EXPECT_EQ(t.entry, nullptr);
        EXPECT_EQ(t.setup, VDbarSetup);
        EXPECT_EQ(t.cleanup, VDbarCleanup);
        EXPECT_EQ(t.query, VDbarQuery);
        EXPECT_EQ(t.drcontext, VDbarDrContext);
        EXPECT_EQ(t.drdata, VDbarDrData);
        EXPECT_EQ(t.takedata, VDbarTakeData);
        EXPECT_EQ(t.message, VDbarMessage);
        EXPECT_EQ(t.update, nullptr);
        EXPECT_NE((*w.word)(nullptr), nullptr);
    }
}

// ---- Multi-slot bars: heights, sweep, page and partial scroll ----

TEST_F(BarTest, FedBarsHaveTheHeightsOfTheirValues)
{
    QN_DATAGROUP *dg = graph(VDbar, 2, 10, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    ASSERT_GT(s[0], 6);
    const double vals[][2] = {{10, 90}, {50, 25}, {100, 0}, {75, 60}};
    for (const auto &v : vals)
        frame(dg, {v[0], v[1]});
    const int bw = (int)(s[0] / 3);
    for (int k = 0; k < 4; k++) {
        int x0 = (int)(k * s[0] + b[0]);
        int xr = x0 + bw / 2 + bw / 2;         // inside the first bar
        int xg = x0 + bw / 2 + bw + bw / 2;    // inside the second
        EXPECT_EQ(column(xr, (int)b[1], (int)b[3], kPixRed), bar_height(vals[k][0], s[1], b[3] - b[1])) << "slot " << k;
        EXPECT_EQ(column(xg, (int)b[1], (int)b[3], kPixGreen), bar_height(vals[k][1], s[1], b[3] - b[1])) << "slot " << k;
    }
    // Slots not yet drawn are empty.
    for (int k = 4; k < 10; k++)
        EXPECT_EQ(column((int)(k * s[0] + b[0] + s[0] / 2), (int)b[1], (int)b[3], kPixRed), 0) << k;
}

TEST_F(BarTest, SweepKeepsTheSlotAfterTheNewestBlank)
{
    QN_DATAGROUP *dg = graph(VDbar, 1, 10, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    for (int i = 1; i <= 13; i++)
        frame(dg, {(double)(i * 7 % 100)});
    const int bw = (int)(s[0] / 2);
    auto red_in = [&](int slot) {
        int x = (int)(slot * s[0] + b[0]) + bw / 2 + bw / 2;
        return column(x, (int)b[1], (int)b[3], kPixRed);
    };
    // Iteration i sits in slot (i - 1) mod 10: 11..13 in slots 0..2, slot
    // 3 cleared ahead of the newest, 5..10 in slots 4..9.
    for (int i = 11; i <= 13; i++)
        EXPECT_EQ(red_in((i - 1) % 10), bar_height(i * 7 % 100, s[1])) << "iteration " << i;
    EXPECT_EQ(red_in(3), 0);
    for (int i = 5; i <= 10; i++)
        EXPECT_EQ(red_in(i - 1), bar_height(i * 7 % 100, s[1])) << "iteration " << i;
}

TEST_F(BarTest, PageModeClearsTheWholeAreaAtTheStartOfAPage)
{
    QN_DATAGROUP *dg = graph(VDbar, 1, 10, 10);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    for (int i = 1; i <= 12; i++)
        frame(dg, {50.0 + i});
    const int bw = (int)(s[0] / 2);
    auto red_in = [&](int slot) {
        return column((int)(slot * s[0] + b[0]) + bw, (int)b[1], (int)b[3], kPixRed);
    };
    EXPECT_EQ(red_in(0), bar_height(61, s[1]));
    EXPECT_EQ(red_in(1), bar_height(62, s[1]));
    for (int k = 2; k < 10; k++)
        EXPECT_EQ(red_in(k), 0) << "slot " << k << " of the old page";
}

TEST_F(BarTest, PartialScrollShiftsTheKeptSlotsLeft)
{
    QN_DATAGROUP *dg = graph(VDbar, 1, 10, 4);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    for (int i = 1; i <= 11; i++)
        frame(dg, {(double)(8 * i)});
    const int bw = (int)(s[0] / 2);
    auto red_in = [&](int slot) {
        return column((int)(slot * s[0] + b[0]) + bw, (int)b[1], (int)b[3], kPixRed);
    };
    // The six newest of the full display (5..10) move to slots 0..5, the
    // eleventh goes on in slot 6, the rest is blank.
    for (int k = 0; k < 6; k++)
        EXPECT_EQ(red_in(k), bar_height(8 * (k + 5), s[1])) << "slot " << k;
    EXPECT_EQ(red_in(6), bar_height(88, s[1]));
    for (int k = 7; k < 10; k++)
        EXPECT_EQ(red_in(k), 0) << "slot " << k;
}

// ---- Single-slot bars update in place ----

TEST_F(BarTest, SingleSlotBarGrowsShrinksAndCrossesTheFloor)
{
    // One slot, one sample per iteration: page mode with one slot; the
    // range -50..50 puts the floor in the middle of the data area.
    QN_DATAGROUP *dg = graph(VDbar, 1, 1, 0, -50, 50);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    const int x = (int)(b[0] + s[0] / 2);
    const int bw = (int)(s[0] / 2);
    ASSERT_GT(bw, 2);
    // The floor row is where the layout puts the value 0.
    const double floorY = b[1] + std::trunc(s[1] / 2);
    auto above = [&] { return column(x, (int)floorY + 1, (int)b[3], kPixRed); };
    auto below = [&] { return column(x, (int)b[1], (int)floorY - 1, kPixRed); };
    auto top_of = [&](double v) {
        double n = std::trunc((v + 50) * 32767.0 / 100.0);
        return b[1] + std::trunc(std::max(n * s[1] / 32767.0 - 1, 0.0));
    };
    frame(dg, {40});
    int grown = above();
    EXPECT_EQ(grown, (int)(top_of(40) - floorY));
    EXPECT_EQ(below(), 0);
    frame(dg, {10});
    EXPECT_EQ(above(), (int)(top_of(10) - floorY));
    EXPECT_LT(above(), grown);
    frame(dg, {-30});
    EXPECT_EQ(above(), 0) << "the part above the floor is erased";
    EXPECT_EQ(below(), (int)(floorY - top_of(-30)));
    frame(dg, {-30});   // unchanged: nothing redrawn, nothing lost
    EXPECT_EQ(below(), (int)(floorY - top_of(-30)));
}

TEST_F(BarTest, RedrawOfTheDisplayedListDrawsTheSameBars)
{
    QN_DATAGROUP *dg = graph(VDbar, 1, 5, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    frame(dg, {60});
    int before = count(kPixRed);
    EXPECT_GT(before, 0);
    // Redrawing the displayed list (selector 2) draws the same bars again.
    ASSERT_EQ(VPdgdrdata(dg, nullptr, nullptr, 2), 1);
    EXPECT_EQ(count(kPixRed), before);
}

// ---- Queries ----

TEST_F(BarTest, QueriesAnswerSlotValueAndLocatedValueAtAPoint)
{
    QN_DATAGROUP *dg = graph(VDbar, 2, 10, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    frame(dg, {20, 80});
    frame(dg, {60, 40});
    VXqpoint p{b[0] + 1.5 * s[0], b[1] + 5};
    int32_t slot = 0;
    ASSERT_EQ(VPdgdfquery(dg, V_Q_SLOTAT, reinterpret_cast<intptr_t>(&p), &slot), 1);
    EXPECT_EQ(slot, 2);
    VXqpoint outside{b[2] + 10, b[1]};
    EXPECT_EQ(VPdgdfquery(dg, V_Q_SLOTAT, reinterpret_cast<intptr_t>(&outside), &slot), 0);
    EXPECT_EQ(slot, -1);

    VXpickentry first{VGdgvd(dg, 1), 1}, second{VGdgvd(dg, 2), 2};
    double v = 0;
    VXqpick q{p.x, p.y, &first, 0};
    ASSERT_EQ(VPdgdfquery(dg, V_Q_VALUE, reinterpret_cast<intptr_t>(&q), &v), 1);
    EXPECT_DOUBLE_EQ(v, 60);
    q.pick = &second;
    ASSERT_EQ(VPdgdfquery(dg, V_Q_VALUE, reinterpret_cast<intptr_t>(&q), &v), 1);
    EXPECT_DOUBLE_EQ(v, 40);
    double sample = 0;
    ASSERT_EQ(VPdgdfquery(dg, V_Q_SAMPLE, reinterpret_cast<intptr_t>(&p), &sample), 1);
    EXPECT_DOUBLE_EQ(sample, 2);
    // A slot with nothing in it yet.
    VXqpick empty{b[0] + 5.5 * s[0], b[1] + 5, &first, 0};
    EXPECT_EQ(VPdgdfquery(dg, V_Q_VALUE, reinterpret_cast<intptr_t>(&empty), &v), 0);

    // Located values: inside the bar of the first variable (60) a height
    // answers, above its top not.
    const double H = std::trunc(b[3] - b[1] - 1.0);
    q.pick = &first;
    q.y = b[1] + H * 0.3;
    ASSERT_EQ(VPdgdfquery(dg, V_Q_VALUEAT, reinterpret_cast<intptr_t>(&q), &v), 1);
    EXPECT_NEAR(v, 30, 1e-9);
    q.y = b[1] + H * 0.7;
    EXPECT_EQ(VPdgdfquery(dg, V_Q_VALUEAT, reinterpret_cast<intptr_t>(&q), &v), 0);
    double floor = -1;
    ASSERT_EQ(VPdgdfquery(dg, V_Q_FLOOR, reinterpret_cast<intptr_t>(&q), &floor), 1);
    EXPECT_DOUBLE_EQ(floor, 0);
}

TEST_F(BarTest, QueryFlagsWithoutRecordAndUnknownFlags)
{
    struct Case {
        VDbuilder *word;
        int32_t hasBars;
    } cases[] = {{&VDbar, 1}, {&VDpig, 1}, {&VDcenter, 1}, {&VDbarsolid, 1},
                 {&VDpoints, 0}, {&VDbarpacked, 1}, {&VDhighlow, 0}, {&VDpigdist, 1}};
    for (const Case &c : cases) {
        QN_DATAGROUP *dg = graph(*c.word, 1, 5, 0);
        EXPECT_EQ(VPdgdfquery(dg, V_Q_HASBARS, 0, nullptr), c.hasBars);
        EXPECT_EQ(VPdgdfquery(dg, V_Q_HORIZ_YLABEL, 0, nullptr), 0);
        reports.clear();
        double out[4];
        EXPECT_EQ(VPdgdfquery(dg, V_Q_DATABOX, 0, out), 0);
        EXPECT_TRUE(saw("1/2 Bad SAVED_DATA struct pointer or bad QN_DATAGROUP."));
    }
    QN_DATAGROUP *dg = graph(VDbar, 1, 5, 0);
    ASSERT_TRUE(start(dg));
    reports.clear();
    EXPECT_EQ(VPdgdfquery(dg, V_Q_TITLETEXTBOX, 0, nullptr), 0);
    EXPECT_TRUE(saw("1/4 Unknown query flag. [VDbar]"));
    EXPECT_EQ(VPdgdfquery(dg, V_Q_VAL_AT_CURSOR, 0, nullptr), 0);
    EXPECT_TRUE(saw("2/7 V_Q_VAL_AT_CURSOR flag [VDbar]"));
    uint8_t clipping = 0;
    EXPECT_EQ(VPdgdfquery(dg, V_Q_CLIPPING, 0, &clipping), 1);
    EXPECT_EQ(clipping, 1);
}

// ---- Setup ----

TEST_F(BarTest, SetupTrimsHighLowAndRefusesMixedRangesOfPigdist)
{
    QN_DATAGROUP *hl = graph(VDhighlow, 5, 5, 0);
    ASSERT_TRUE(start(hl));
    EXPECT_TRUE(saw("1/6 More variables than the graph type can handle; extra ones ignored. [VDhighlow]"));
    EXPECT_EQ(hl->varCount, 5) << "the group itself keeps its variables";
    frame(hl, {10, 90, 30, 70, 50});

    reports.clear();
    QN_DATAGROUP *pd = graph(VDpigdist, 2, 5, 0);
    VPvd_drange(VGdgvd(pd, 2), 0, 50);
    EXPECT_EQ(VIshowgraph(pd, 0, nullptr, nullptr, 1), 0);
    EXPECT_TRUE(saw("2/6 All variables must have the same range [VDpigdist]"));
    EXPECT_EQ(VGdgdfdata(pd), nullptr);

    reports.clear();
    QN_DATAGROUP *pg = graph(VDpig, 2, 5, 0, 1, 100);
    VPvdlog(VGdgvd(pg, 1), 1);
    ASSERT_TRUE(start(pg));
    EXPECT_TRUE(saw("1/6 Log variables changed to linear.  [VDpig]"));
}

TEST_F(BarTest, EveryTypeDrawsAndCleansUp)
{
    for (VDbuilder *word : {&VDbar, &VDpig, &VDcenter, &VDbarsolid, &VDpoints, &VDbarpacked, &VDhighlow, &VDpigdist}) {
        for (int slots : {1, 6}) {
            QN_DATAGROUP *dg = graph(*word, 3, slots, 0);
            ASSERT_TRUE(start(dg));
            GRbackcolor(kWhite);
            GRerase();
            for (int i = 0; i < 8; i++)
                frame(dg, {(double)(10 * i % 100), (double)(30 + i), (double)(90 - 5 * i)});
            EXPECT_GT(count(kPixWhite), 0);
            EXPECT_LT(count(kPixWhite), W * H) << "something was drawn";
            VPdgdfreset(dg);   // runs the cleanup: the expanded copy goes
        }
    }
}

TEST_F(BarTest, MessageSeveralSlots)
{
    QN_DATAGROUP *dg = graph(VDpig, 2, 4, 0);
    EXPECT_EQ(VPdgdfmessage(dg, VD_BAR_MSG_SEVERAL_SLOTS, 0), 1);   // no record: ignored
    ASSERT_TRUE(start(dg));
    EXPECT_EQ(VPdgdfmessage(dg, VD_BAR_MSG_SEVERAL_SLOTS, 0), 1);
    EXPECT_EQ(VPdgdfmessage(dg, 12345, 0), 1);
    // Single-slot behaviour: each stacked slot clears the data box first,
    // so only the newest stack remains.
    frame(dg, {50, 50});
    frame(dg, {30, 30});
    double b[4], s[2];
    box(dg, b, s);
    const int bw = (int)(s[0] / 2);
    EXPECT_EQ(column((int)(b[0] + bw), (int)b[1], (int)b[3], kPixRed), 0);
    EXPECT_GT(column((int)(b[0] + s[0] + bw), (int)b[1], (int)b[3], kPixRed), 0);
}

// ---- Pick lists (V_Q_VDPS) ----

TEST_F(BarTest, PickListsNameTheBarUnderThePoint)
{
    QN_DATAGROUP *dg = graph(VDbar, 2, 10, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    for (int i = 0; i < 3; i++)
        frame(dg, {50, 80});
    const int bw = (int)(s[0] / 3);
    // Lookup slot 2 is the second slot; its bars start half a bar in.
    const double left = b[0] + s[0] + bw / 2;
    VXpicklist list{};
    VXqpoint inFirst{left + bw / 2.0, b[1] + 0.25 * s[1]};
    ASSERT_EQ(VPdgdfquery(dg, V_Q_VDPS, reinterpret_cast<intptr_t>(&inFirst), &list), 1);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.entries[0].number, 1);
    EXPECT_EQ(list.entries[0].vdp, dg->first);
    VXqpoint inSecond{left + 1.5 * bw, b[1] + 0.7 * s[1]};
    ASSERT_EQ(VPdgdfquery(dg, V_Q_VDPS, reinterpret_cast<intptr_t>(&inSecond), &list), 1);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.entries[0].number, 2);
    // Above the first bar's top nothing of it is under the point.
    VXqpoint above{left + bw / 2.0, b[1] + 0.7 * s[1]};
    EXPECT_EQ(VPdgdfquery(dg, V_Q_VDPS, reinterpret_cast<intptr_t>(&above), &list), 0);
    EXPECT_EQ(VPdgdfquery(dg, V_Q_VDPS, 0, &list), 0);   // no point given

    // Stacked distributions have no pick list.
    QN_DATAGROUP *dist = graph(VDpigdist, 2, 10, 0);
    ASSERT_TRUE(start(dist));
    frame(dist, {50, 50});
    reports.clear();
    EXPECT_EQ(VPdgdfquery(dist, V_Q_VDPS, reinterpret_cast<intptr_t>(&inFirst), &list), 0);
    EXPECT_TRUE(reports.empty());

    // High-low: the list the formatter hands over starts empty.
    QN_DATAGROUP *hl = graph(VDhighlow, 1, 10, 0);
    ASSERT_TRUE(start(hl));
    double hb[4], hs[2];
    box(hl, hb, hs);
    for (int i = 0; i < 3; i++)
        frame(hl, {40});
    list.count = 7;
    VXqpoint onTick{hb[0] + 1.5 * hs[0], 0.4 * hs[1] + hb[1]};
    ASSERT_EQ(VPdgdfquery(hl, V_Q_VDPS, reinterpret_cast<intptr_t>(&onTick), &list), 1);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.entries[0].number, 1);
}

}  // namespace
