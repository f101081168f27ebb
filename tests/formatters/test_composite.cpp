// The bar-and-line composites on the headless "X" device: the five words
// are registered and fill one table; the values of the group reach both
// children (bars of the first child, the line or bar of the second, read
// from the window's pixels and through the forwarded value queries); a
// right value axis for the second child appears only when the children's
// ranges differ; V_Q_HASBARS answers per type; setup refuses one slot
// except for VDhilobar; a group set up again replays its history into the
// children; and every type cleans up its children.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "qn_bar.h"
#include "qn_composite.h"
#include "qn_datagroup.h"
#include "qn_formatter.h"
#include "qn_graphics.h"
#include "qn_linegraph.h"
#include "qn_lookup.h"
#include "qn_registry.h"
#include "qn_vardesc.h"

#include "formatter_fixture.h"

namespace {

using namespace fxt;

constexpr uint32_t kPixBlack = 0x000000;
constexpr uint32_t kValueAxes = V_CTX_CONTEXT | V_CTX_VTICS | V_CTX_VTICLABELS;

class CompositeTest : public FormatterTest {
protected:
    // Black pixels in the columns x0..x1 between the rows y0..y1.
    int black_in(int x0, int x1, int y0, int y1) const
    {
        int k = 0;
        for (int x = std::max(x0, 0); x <= std::min(x1, W - 1); x++)
            k += column(x, y0, y1, kPixBlack);
        return k;
    }
    // Pixels of colour c in the columns x0..x1 (whole height).
    int colour_in(int x0, int x1, uint32_t c) const
    {
        int k = 0;
        for (int x = std::max(x0, 0); x <= std::min(x1, W - 1); x++)
            k += column(x, 0, H - 1, c);
        return k;
    }
    double value_of(QN_DATAGROUP *dg, int32_t flag, int32_t number, double x, double y, int32_t *result)
    {
        VXpickentry e{VGdgvd(dg, number), number};
        VXqpick q{x, y, &e, 0};
        double v = -1;
        *result = VPdgdfquery(dg, flag, reinterpret_cast<intptr_t>(&q), &v);
        return v;
    }
};

// ---- Words, builders, flags without a record ----

TEST_F(CompositeTest, FiveWordsAreRegisteredAndFillOneTable)
{
    const struct {
        const char *name;
        VDbuilder *word;
        int32_t hasBars;
    } words[] = {{"VDbarline", &VDbarline, 1},
                 {"VDhiloline", &VDhiloline, 0},
                 {"VDptsline", &VDptsline, 0},
                 {"VDhilobar", &VDhilobar, 1},
                 {"VDbarpackedline", &VDbarpackedline, 1}};
    for (const auto &w : words) {
        void *f = nullptr;
        ASSERT_EQ(VIgetExtGraph(w.name, &f), 1) << w.name;
        EXPECT_EQ(f, reinterpret_cast<void *>(*w.word)) << w.name;
        VDformatter t{};
        EXPECT_EQ((*w.word)(&t), &t);
        EXPECT_EQ(t.entry, nullptr);
        EXPECT_EQ(t.update, nullptr);
        EXPECT_EQ(t.reserved, nullptr);
        EXPECT_EQ(t.setup, VDbarlineSetup);
        EXPECT_EQ(t.cleanup, VDbarlineCleanup);
        EXPECT_EQ(t.query, VDbarlineQuery);
        EXPECT_EQ(t.drcontext, VDbarlineDrContext);
        EXPECT_EQ(t.drdata, VDbarlineDrData);
        EXPECT_EQ(t.takedata, VDbarlineTakeData);
        EXPECT_EQ(t.message, VDbarlineMessage);
        EXPECT_NE((*w.word)(nullptr), nullptr);

        // Before setup: HASBARS by type, HORIZ_YLABEL 0, the rest 0
        // without a report.
        QN_DATAGROUP *dg = graph(*w.word, 2, 5, 0);
        reports.clear();
        EXPECT_EQ(VPdgdfquery(dg, V_Q_HASBARS, 0, nullptr), w.hasBars) << w.name;
        EXPECT_EQ(VPdgdfquery(dg, V_Q_HORIZ_YLABEL, 0, nullptr), 0);
        double out[4];
        EXPECT_EQ(VPdgdfquery(dg, V_Q_DATABOX, 0, out), 0);
        EXPECT_EQ(VPdgdfquery(dg, V_Q_SLOTSIZE, 0, out), 0);
        EXPECT_TRUE(reports.empty());
        // Set up, the answer stays the same.
        ASSERT_TRUE(start(dg)) << w.name;
        EXPECT_EQ(VPdgdfquery(dg, V_Q_HASBARS, 0, nullptr), w.hasBars) << w.name;
        EXPECT_EQ(VPdgdfmessage(dg, 4711, 0), 1);
    }
}

// ---- Values reach both children ----

TEST_F(CompositeTest, HiloBarFeedsTheHighLowChildAndTheBarChild)
{
    // Four variables: high, low and close drawn by the VDhighlow child in
    // red, the fourth as a green bar by the VDbar child.
    QN_DATAGROUP *dg = graph(VDhilobar, 4, 5, 0);
    VPvdclrndx(VGdgvd(dg, 4), kGreen);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    const double vals[][4] = {{80, 20, 50, 30}, {90, 10, 40, 70}, {60, 40, 55, 10}};
    for (const auto &v : vals)
        frame(dg, {v[0], v[1], v[2], v[3]});
    for (int k = 0; k < 3; k++) {
        const int x0 = (int)(k * s[0] + b[0]), x1 = (int)((k + 1) * s[0] + b[0]) - 1;
        EXPECT_GT(colour_in(x0, x1, kPixRed), 0) << "high-low of slot " << k;
        // The green bar is as high as the fourth value asks.
        int tallest = 0;
        for (int x = x0; x <= x1; x++)
            tallest = std::max(tallest, column(x, (int)b[1], (int)b[3], kPixGreen));
        EXPECT_NEAR(tallest, vals[k][3] / 100.0 * s[1], 2.0) << "bar of slot " << k;
    }
    EXPECT_EQ(colour_in((int)(3 * s[0] + b[0]) + 1, (int)b[2], kPixGreen), 0) << "slots not yet drawn";

    // The value queries go by variable number: 1..3 to the first child,
    // 4 to the second child as its variable 1, 5 to none.
    const double x = b[0] + 1.5 * s[0], y = b[1] + 5;
    int32_t ok = 0;
    EXPECT_DOUBLE_EQ(value_of(dg, V_Q_VALUE, 1, x, y, &ok), 90);
    EXPECT_EQ(ok, 1);
    EXPECT_DOUBLE_EQ(value_of(dg, V_Q_VALUE, 3, x, y, &ok), 40);
    EXPECT_EQ(ok, 1);
    EXPECT_DOUBLE_EQ(value_of(dg, V_Q_VALUE, 4, x, y, &ok), 70);
    EXPECT_EQ(ok, 1);
    value_of(dg, V_Q_VALUE, 5, x, y, &ok);
    EXPECT_EQ(ok, 0);
    value_of(dg, V_Q_VALUE, 0, x, y, &ok);
    EXPECT_EQ(ok, 0);
    // The located value at a point inside the green bar of slot 1
    // (value 70) is answered by the bar child.
    const double H = std::trunc(b[3] - b[1] - 1.0);
    const double bw = std::trunc(s[0] / 2);
    const double xg = b[0] + s[0] + std::trunc(bw / 2) + bw / 2;
    double v = value_of(dg, V_Q_VALUEAT, 4, xg, b[1] + H * 0.35, &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_NEAR(v, 35, 1.0);
    // Other flags are the first child's: its slot under a point.
    VXqpoint p{x, y};
    int32_t slot = 0;
    ASSERT_EQ(VPdgdfquery(dg, V_Q_SLOTAT, reinterpret_cast<intptr_t>(&p), &slot), 1);
    EXPECT_EQ(slot, 2);
    // The bar family does not know flag 3: the first child warns (under
    // the bar type set up last).
    reports.clear();
    EXPECT_EQ(VPdgdfquery(dg, V_Q_TITLETEXTBOX, 0, nullptr), 0);
    EXPECT_TRUE(saw("1/4 Unknown query flag. [VDbar"));
}

TEST_F(CompositeTest, BarLineDrawsTheFirstVariableAsBarsAndTheRestAsLines)
{
    QN_DATAGROUP *dg = graph(VDbarline, 2, 6, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    const double vals[][2] = {{40, 20}, {70, 80}, {10, 50}, {90, 30}};
    for (const auto &v : vals)
        frame(dg, {v[0], v[1]});
    // Red bars in the first four slots, as high as their values.
    const int bw = (int)(s[0] / 2);
    for (int k = 0; k < 4; k++) {
        const int xr = (int)(k * s[0] + b[0]) + bw / 2 + bw / 2;
        EXPECT_NEAR(column(xr, (int)b[1], (int)b[3], kPixRed), vals[k][0] / 100.0 * s[1], 2.0) << k;
    }
    // The green line joins the slot centres from slot 0 to slot 3.
    EXPECT_GT(count(kPixGreen), 0);
    const int xmid = (int)(b[0] + 1.0 * s[0] + s[0] / 2 + s[0] / 2);   // between the centres of slots 1 and 2
    EXPECT_GT(column(xmid, (int)b[1], (int)b[3], kPixGreen), 0);
    EXPECT_EQ(column((int)(b[0] + 5 * s[0] + s[0] / 2), (int)b[1], (int)b[3], kPixGreen), 0);
    int32_t ok = 0;
    const double x = b[0] + 3.5 * s[0];
    EXPECT_DOUBLE_EQ(value_of(dg, V_Q_VALUE, 1, x, b[1] + 5, &ok), 90);
    EXPECT_EQ(ok, 1);
    EXPECT_DOUBLE_EQ(value_of(dg, V_Q_VALUE, 2, x, b[1] + 5, &ok), 30);
    EXPECT_EQ(ok, 1);
}

TEST_F(CompositeTest, PickListNumbersTheSecondChildsVariablesAfterTheFirstChilds)
{
    QN_DATAGROUP *dg = graph(VDbarline, 3, 6, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    for (int i = 0; i < 4; i++)
        frame(dg, {20, 50, 90});
    // A point on the second variable's flat line (the line child's first
    // variable) in slot 2.
    const double y = std::trunc((s[1] - 1) * std::trunc(50 * 32767.0 / 100) / 32767 + b[1]);
    VXqpoint p{b[0] + 2.5 * s[0], y};
    VXpicklist list{};
    list.count = 99;
    ASSERT_EQ(VPdgdfquery(dg, V_Q_VDPS, reinterpret_cast<intptr_t>(&p), &list), 1);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.entries[0].number, 2) << "line variable 1 is the composite's variable 2";
    EXPECT_NE(list.entries[0].vdp, nullptr);
    // Away from every curve and bar: nothing.
    VXqpoint away{b[0] + 2.5 * s[0], b[3] - 2};
    EXPECT_EQ(VPdgdfquery(dg, V_Q_VDPS, reinterpret_cast<intptr_t>(&away), &list), 0);
    EXPECT_EQ(list.count, 0);
}

TEST_F(CompositeTest, OneVariableIsShownByBothChildren)
{
    QN_DATAGROUP *dg = graph(VDbarline, 1, 5, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    frame(dg, {30});
    frame(dg, {60});
    // Variable 1 is the bar child's, variable 2 the line child's: both
    // hold the one variable.
    int32_t ok = 0;
    const double x = b[0] + 1.5 * s[0];
    EXPECT_DOUBLE_EQ(value_of(dg, V_Q_VALUE, 1, x, b[1] + 5, &ok), 60);
    EXPECT_EQ(ok, 1);
    VXpickentry e{VGdgvd(dg, 1), 2};
    VXqpick q{x, b[1] + 5, &e, 0};
    double v = -1;
    ASSERT_EQ(VPdgdfquery(dg, V_Q_VALUE, reinterpret_cast<intptr_t>(&q), &v), 1);
    EXPECT_DOUBLE_EQ(v, 60);
}

TEST_F(CompositeTest, PointsLineKeepsAllButTheLastVariableAsPoints)
{
    QN_DATAGROUP *dg = graph(VDptsline, 4, 5, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    frame(dg, {10, 20, 30, 40});
    frame(dg, {50, 60, 70, 80});
    int32_t ok = 0;
    const double x = b[0] + 1.5 * s[0];
    // Variables 1..3 belong to the points child, 4 to the line child.
    for (int v = 1; v <= 4; v++) {
        EXPECT_DOUBLE_EQ(value_of(dg, V_Q_VALUE, v, x, b[1] + 5, &ok), 40.0 + 10 * v) << v;
        EXPECT_EQ(ok, 1) << v;
    }
    value_of(dg, V_Q_VALUE, 5, x, b[1] + 5, &ok);
    EXPECT_EQ(ok, 0);
}

// ---- The right value axis ----

TEST_F(CompositeTest, RightValueAxisOnlyWhenTheRangesDiffer)
{
    struct Case {
        VDbuilder *word;
        int n;
        double secondHigh;       // range high of the second child's first variable
        uint32_t context;
        bool axis;
    } cases[] = {
        {&VDhilobar, 4, 100, kValueAxes, false},
        {&VDhilobar, 4, 500, kValueAxes, true},
        {&VDhilobar, 4, 500, V_CTX_CONTEXT, false},      // no value tick marks or labels
        {&VDhilobar, 4, 500, V_CTX_VTICS, false},        // no context
        {&VDbarline, 2, 100, kValueAxes, false},
        {&VDbarline, 2, 500, kValueAxes, true},
        {&VDbarline, 2, 500, kValueAxes | V_CTX_OUTLINE, true},
        {&VDhiloline, 4, 500, kValueAxes, true},
        {&VDbarline, 1, 500, kValueAxes, false},         // one variable: no second axis
    };
    for (const Case &c : cases) {
        QN_DATAGROUP *ref = graph(*c.word, c.n, 5, 0);
        ref->context |= c.context;
        QN_DATAGROUP *dg = graph(*c.word, c.n, 5, 0);
        dg->context |= c.context;
        VPvd_drange(VGdgvd(dg, c.n), 0, c.secondHigh);
        VPvdclrndx(VGdgvd(dg, c.n), kGreen);
        ASSERT_TRUE(start(ref));
        double rb[4], rs[2];
        box(ref, rb, rs);
        VPdgdfreset(ref);
        GRbackcolor(kWhite);
        GRerase();
        ASSERT_TRUE(start(dg)) << c.n << " " << c.secondHigh;
        double b[4], s[2];
        box(dg, b, s);
        SCOPED_TRACE(testing::Message() << "n " << c.n << " high " << c.secondHigh << " context " << std::hex
                                        << c.context);
        // An axis takes its room off the right of the first child's data
        // box and draws its ticks there.
        const int right = black_in((int)b[2] + 2, W - 11, (int)b[1], (int)b[3]);
        if (c.axis) {
            EXPECT_LT(b[2], rb[2] - 4);
            EXPECT_GT(right, 0);
        } else {
            EXPECT_EQ(b[2], rb[2]);
            EXPECT_EQ(right, 0);
        }
        EXPECT_NEAR(b[0], rb[0], 3.0) << "the left side keeps its place";
        frame(dg, std::vector<double>(c.n, 40.0));
        frame(dg, std::vector<double>(c.n, 60.0));
        EXPECT_EQ(colour_in((int)b[2] + 2, W - 1, kPixGreen), 0) << "the second child stays inside the data box";
        VPdgdfreset(dg);
    }
}

// ---- Setup ----

TEST_F(CompositeTest, OneSlotIsRefusedExceptByHiloBar)
{
    for (VDbuilder *word : {&VDbarline, &VDhiloline, &VDptsline, &VDbarpackedline}) {
        reports.clear();
        QN_DATAGROUP *dg = graph(*word, 2, 1, 0);
        EXPECT_EQ(VIshowgraph(dg, 0, nullptr, nullptr, 1), 0);
        EXPECT_EQ(VGdgdfdata(dg), nullptr);
        const char *name = VIsubrname(reinterpret_cast<void *>(*word));
        EXPECT_TRUE(saw(std::string("1/6 Must have number of data samples greater than one.  [") + name + "]"))
            << name;
    }
    // VDhilobar with one slot: the high-low child clears its data box at
    // every change, and the bar child, told it has several slots, draws
    // its bar in full each time.
    QN_DATAGROUP *dg = graph(VDhilobar, 2, 1, 0);
    VPvdclrndx(VGdgvd(dg, 2), kGreen);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    int tallest = 0;
    double high = 40;
    for (double v : {80.0, 30.0, 55.0}) {
        frame(dg, {high++, v});
        tallest = 0;
        for (int x = (int)b[0]; x <= (int)b[2]; x++)
            tallest = std::max(tallest, column(x, (int)b[1], (int)b[3], kPixGreen));
    }
    EXPECT_NEAR(tallest, 0.55 * s[1], 2.0);
}

TEST_F(CompositeTest, SetupAgainReplaysTheHistoryIntoTheChildren)
{
    QN_DATAGROUP *dg = graph(VDhilobar, 2, 6, 0);
    VPvdclrndx(VGdgvd(dg, 2), kGreen);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    const double bars[] = {20, 40, 60, 80};
    for (double v : bars)
        frame(dg, {50, v});
    auto green_in = [&](int k) {
        int tallest = 0;
        for (int x = (int)(k * s[0] + b[0]); x < (int)((k + 1) * s[0] + b[0]); x++)
            tallest = std::max(tallest, column(x, (int)b[1], (int)b[3], kPixGreen));
        return tallest;
    };
    // A reset drops the children; the next draw of the displayed list
    // sets up new ones and replays the group's iterations into them.
    VPdgdfreset(dg);
    GRbackcolor(kWhite);
    GRerase();
    ASSERT_EQ(count(kPixGreen), 0);
    ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 2), 1);
    for (int k = 0; k < 4; k++)
        EXPECT_NEAR(green_in(k), bars[k] / 100.0 * s[1], 2.0) << "slot " << k;
    EXPECT_EQ(green_in(4), 0);
    // New iterations go on after the replayed ones.
    frame(dg, {50, 30});
    EXPECT_NEAR(green_in(4), 0.3 * s[1], 2.0);
}

TEST_F(CompositeTest, EveryTypeDrawsAndCleansUpItsChildren)
{
    const int groups = (int)(intptr_t)VGdgget(0);
    for (VDbuilder *word : {&VDbarline, &VDhiloline, &VDptsline, &VDhilobar, &VDbarpackedline}) {
        for (int n : {1, 2, 5}) {
            QN_DATAGROUP *dg = graph(*word, n, 6, 0);
            dg->context |= kValueAxes | V_CTX_OUTLINE;
            VPvd_drange(VGdgvd(dg, n), -50, 50);
            ASSERT_TRUE(start(dg)) << VIsubrname(reinterpret_cast<void *>(*word)) << " " << n;
            GRbackcolor(kWhite);
            GRerase();
            for (int i = 0; i < 9; i++) {
                std::vector<double> v;
                for (int k = 0; k < n; k++)
                    v.push_back((double)((17 * i + 23 * k) % 100));
                frame(dg, v);
            }
            EXPECT_LT(count(kPixWhite), W * H) << "something was drawn";
            ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 2), 1);
            VPdgdfreset(dg);   // cleanup: the expanded copy and both children go
            EXPECT_EQ((int)(intptr_t)VGdgget(0), groups + (int)mine_.size());
        }
    }
}

}  // namespace
