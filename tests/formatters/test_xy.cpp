// The XY plots on the headless "X" device: the five words are registered,
// linked and fill one table; setup refuses fewer than two variables and a
// web plot of one slot; 3 variables plot one pair; a value beyond its
// range lies outside the data area in its true direction, its line cut at
// the edge and not bent; values that are not finite (or not above 0 on a
// log variable) place no point; erase mode paints the oldest point over
// and keeps an overlapped neighbour whole; the multi-axis web plot adds
// one axis per further pair; impulses start at the bottom or zero line.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "qn_tablefile.h"
#include "qn_xy.h"
#include "qnkit/formatters/xy_internal.h"

#include "formatter_fixture.h"

namespace {

using namespace fxt;

class XyTest : public FormatterTest {
protected:
    XyState state(QN_DATAGROUP *dg)
    {
        XyState st{};
        EXPECT_TRUE(xy_state(dg, &st));
        return st;
    }
    // The screen position of a value inside its range 0..100 the way the
    // plot places it: x1 + sym / 2 + (n x extent) / 32767.
    static double pos(double v, double origin, int sym, int extent)
    {
        const int64_t n = (int64_t)std::trunc(v * 32767.0 / 100);
        return origin + sym / 2 + (double)((n * extent) / 32767);
    }
    // Pixels of colour c in the box around (x, y) of half side h.
    int around(double x, double y, int h, uint32_t c) const
    {
        int k = 0;
        for (int dx = -h; dx <= h; dx++)
            for (int dy = -h; dy <= h; dy++)
                k += at((int)x + dx, (int)y + dy) == c;
        return k;
    }
};

TEST_F(XyTest, FiveWordsAreRegisteredLinkedAndFillOneTable)
{
    const struct {
        const char *name, *title;
        VDbuilder *word;
    } words[] = {{"VDscatter", "Scatter Plot", &VDscatter},
                 {"VDweb", "Web Plot", &VDweb},
                 {"VDimpulse", "Impulse Plot", &VDimpulse},
                 {"VDimpulseto0", "Impulse to Zero Plot", &VDimpulseto0},
                 {"VDmultiyweb", "Multi-Axis Web Plot", &VDmultiyweb}};
    ASSERT_EQ(Mloaddisptab(QN_SOURCE_DIR "/tables/dispforms.stb"), 1);
    for (const auto &w : words) {
        void *f = nullptr;
        ASSERT_EQ(VIgetExtGraph(w.name, &f), 1) << w.name;
        EXPECT_EQ(f, reinterpret_cast<void *>(*w.word));
        VDformatter t{};
        EXPECT_EQ((*w.word)(&t), &t);
        EXPECT_EQ(t.entry, nullptr);
        EXPECT_EQ(t.update, nullptr);
        EXPECT_EQ(t.cleanup, VDscatterCleanup);
        EXPECT_EQ(t.query, VDscatterQuery);
        EXPECT_EQ(t.setup, VDscatterSetup);
        EXPECT_EQ(t.drcontext, VDscatterDrContext);
        EXPECT_EQ(t.drdata, VDscatterDrData);
        EXPECT_EQ(t.takedata, VDscatterTakeData);
        EXPECT_EQ(t.message, VDscatterMessage);
        EXPECT_NE((*w.word)(nullptr), nullptr);
        EXPECT_FALSE(saw(std::string("Display Format Not Linked [") + w.title + "]")) << w.title;
    }
    Mtabdelete(Mgetdisptab());
    EXPECT_EQ(VDscatterCleanup(nullptr), 0);
    EXPECT_EQ(VDscatterMessage(nullptr, 1, 0, 0), 1);
}

TEST_F(XyTest, SetupRefusals)
{
    const struct {
        VDbuilder word;
        int vars, slots;
        const char *report;
    } cases[] = {
        {VDscatter, 1, 5, "2/6 Must have at least two variables [VDscatter]"},
        {VDimpulseto0, 1, 5, "2/6 Must have at least two variables [VDimpulseto0]"},
        {VDweb, 2, 1, "1/6 Must have number of data samples greater than one. [VDweb]"},
        {VDmultiyweb, 4, 1, "1/6 Must have number of data samples greater than one. [VDmultiyweb]"},
    };
    for (const auto &c : cases) {
        reports.clear();
        QN_DATAGROUP *dg = graph(c.word, c.vars, c.slots, 0);
        EXPECT_EQ(VDscatterSetup(dg), 0) << c.report;
        EXPECT_EQ(VGdgdfdata(dg), nullptr) << c.report;
        EXPECT_TRUE(saw(c.report)) << c.report;
    }
}

TEST_F(XyTest, PairsAndEraseMode)
{
    const struct {
        VDbuilder word;
        int vars, slots, samples;
        int pairs;
        uint8_t erase;
    } cases[] = {
        {VDscatter, 3, 5, 1, 1, 1},   // variable 3 ignored
        {VDscatter, 2, 1, 1, 1, 1},   // one slot, one pair: erase mode
        {VDweb, 4, 5, 1, 2, 1},
        {VDscatter, 2, 1, 1, 1, 1},
    };
    for (const auto &c : cases) {
        QN_DATAGROUP *dg = graph(c.word, c.vars, c.slots, 0);
        ASSERT_TRUE(start(dg));
        EXPECT_EQ(state(dg).pairs, c.pairs);
        EXPECT_EQ(state(dg).erase, c.erase);
    }
    // A first variable with as many samples as slots replaces the picture:
    // no erasing.
    QN_DATAGROUP *dg = graph(VDweb, 2, 4, 0);
    VPvddim(VGdgvd(dg, 1), 4, 1, 1);
    VPvddim(VGdgvd(dg, 2), 4, 1, 1);
    ASSERT_TRUE(start(dg));
    EXPECT_EQ(state(dg).erase, 0);
}

TEST_F(XyTest, PlacementWidensTheRangeForValuesOutsideIt)
{
    const struct {
        double v, low, high;
        bool log;
        bool ok;
        uint16_t n, lo, hi;
    } cases[] = {
        {50, 0, 100, false, true, 16383, 0, 32767},
        {100, 0, 100, false, true, 32767, 0, 32767},
        {200, 0, 100, false, true, 32767, 0, 16384},   // above: the range is the lower half
        {-100, 0, 100, false, true, 0, 16384, 32767},  // below: the upper half
        {10, 1, 1000, true, true, 10922, 0, 32767},     // log: 1/3 of three decades
        {std::numeric_limits<double>::quiet_NaN(), 0, 100, false, false, 0, 0, 0},
        {std::numeric_limits<double>::infinity(), 0, 100, false, false, 0, 0, 0},
        {0, 1, 1000, true, false, 0, 0, 0},
        {-5, 1, 1000, true, false, 0, 0, 0},
    };
    for (const auto &c : cases) {
        uint16_t n = 1, lo = 1, hi = 1;
        EXPECT_EQ(xy_place(c.v, c.low, c.high, c.log, &n, &lo, &hi), c.ok) << c.v;
        if (!c.ok)
            continue;
        EXPECT_NEAR(n, c.n, 1) << c.v;
        EXPECT_EQ(lo, c.lo) << c.v;
        EXPECT_EQ(hi, c.hi) << c.v;
    }
}

TEST_F(XyTest, OutOfRangeLineIsCutAtTheEdgeNotBent)
{
    QN_DATAGROUP *dg = graph(VDweb, 2, 10, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    frame(dg, {20, 20});
    frame(dg, {80, 200});
    const XyState st = state(dg);
    const double x0 = pos(20, b[0], st.sym, st.xext), y0 = pos(20, b[1], st.sym, st.yext);
    const double x1 = pos(80, b[0], st.sym, st.xext);
    // 200 of 0..100: the window is 0..16384 of the widened range.
    const double y1 = b[1] + st.sym / 2 + (double)((32767LL * st.yext) / 16384);
    ASSERT_GT(y1, b[3]);
    // Nothing above the data area; at the top row the line is where the
    // straight line from the first point to the true second one crosses it.
    for (int y = (int)b[3] + 1; y < H; y++)
        for (int x = 0; x < W; x++)
            ASSERT_NE(at(x, y), kPixGreen) << x << "," << y << " box " << b[1] << ".." << b[3];
    const int top = (int)b[3] - 1;
    const double xTop = x0 + (top - y0) * (x1 - x0) / (y1 - y0);
    int found = -1;
    for (int x = (int)b[0]; x <= (int)b[2]; x++)
        if (at(x, top) == kPixGreen)
            found = x;
    ASSERT_GE(found, 0);
    EXPECT_NEAR(found, xTop, 2.5);
    // No symbol at the true place of the second point's X on the top edge
    // beyond the line.
    EXPECT_LT(found, x1);
}

TEST_F(XyTest, ValuesThatAreNotFiniteOrNotPositiveOnALogVariablePlaceNoPoint)
{
    QN_DATAGROUP *dg = graph(VDscatter, 2, 10, 0, 1, 1000);
    VPvdlog(VGdgvd(dg, 2), 1);
    ASSERT_TRUE(start(dg));
    const int before = count(kPixGreen);
    for (auto v : {std::vector<double>{std::numeric_limits<double>::quiet_NaN(), 10},
                   {10, std::numeric_limits<double>::infinity()}, {10, 0}, {10, -3}})
        frame(dg, v);
    EXPECT_EQ(count(kPixGreen), before);
    frame(dg, {10, 10});
    EXPECT_GT(count(kPixGreen), before);
}

TEST_F(XyTest, EraseModeRemovesTheOldestPointAndKeepsAnOverlappedNeighbourWhole)
{
    QN_DATAGROUP *dg = graph(VDscatter, 2, 3, 0);
    ASSERT_TRUE(start(dg));
    ASSERT_EQ(state(dg).erase, 1);
    double b[4], s[2];
    box(dg, b, s);
    frame(dg, {20, 20});   // A
    frame(dg, {22, 20});   // B, overlapping A
    frame(dg, {80, 80});   // fills the slots once: the context is no longer fresh
    frame(dg, {60, 60});   // A is the oldest now and goes
    const XyState st = state(dg);
    const double ax = pos(20, b[0], st.sym, st.xext), ay = pos(20, b[1], st.sym, st.yext);
    const double bx = pos(22, b[0], st.sym, st.xext);
    ASSERT_LT(bx - ax, st.sym) << "the two symbols overlap";
    const int half = st.sym / 2 - 1;
    // B's symbol is whole: every pixel of its inner square is drawn.
    EXPECT_EQ(around(bx, ay, half, kPixGreen), (2 * half + 1) * (2 * half + 1));
    // A's left part, outside B, is background again.
    EXPECT_EQ(around(ax - half, ay, 0, kPixGreen), 0);
    EXPECT_EQ(at((int)(ax - half), (int)ay), kPixWhite);
}

TEST_F(XyTest, MultiAxisWebPlotAddsOneAxisPerFurtherPair)
{
    const struct {
        int vars, axes;
    } cases[] = {{4, 0}, {5, 1}, {6, 2}};
    for (const auto &c : cases) {
        QN_DATAGROUP *dg = graph(VDmultiyweb, c.vars, 10, 0);
        dg->context |= V_CTX_CONTEXT | V_CTX_VTICS;
        ASSERT_TRUE(start(dg)) << c.vars;
        EXPECT_EQ(state(dg).extraAxes, c.axes) << c.vars;
        EXPECT_EQ(state(dg).multi, c.axes > 0 ? 1 : 0) << c.vars;
    }
    // Without value ticks the plot is a plain web plot.
    QN_DATAGROUP *dg = graph(VDmultiyweb, 6, 10, 0);
    ASSERT_TRUE(start(dg));
    EXPECT_EQ(state(dg).extraAxes, 0);
}

TEST_F(XyTest, ImpulsesStartAtTheBottomOrTheZeroLine)
{
    {
        QN_DATAGROUP *dg = graph(VDimpulse, 2, 10, 0);
        ASSERT_TRUE(start(dg));
        double b[4], s[2];
        box(dg, b, s);
        frame(dg, {50, 80});
        const XyState st = state(dg);
        const int x = (int)pos(50, b[0], st.sym, st.xext);
        // The impulse runs from the bottom edge up to the point.
        EXPECT_GE(column(x, (int)b[1], (int)pos(80, b[1], st.sym, st.yext), kPixGreen),
                  (int)(pos(80, b[1], st.sym, st.yext) - b[1]) - 2);
    }
    {
        // A range entirely below zero: from the top edge down to the point.
        QN_DATAGROUP *dg = graph(VDimpulseto0, 2, 10, 0, -100, -10);
        ASSERT_TRUE(start(dg));
        double b[4], s[2];
        box(dg, b, s);
        frame(dg, {-55, -80});
        const XyState st = state(dg);
        const int x = (int)pos(50, b[0], st.sym, st.xext);
        const int y = (int)(b[1] + st.sym / 2 + (std::trunc(20 * 32767.0 / 90) * st.yext) / 32767);
        EXPECT_GE(column(x, y, (int)b[3], kPixGreen), (int)(b[3] - y) - 2);
    }
}

TEST_F(XyTest, QueriesAnswerTheCommonFlags)
{
    QN_DATAGROUP *dg = graph(VDscatter, 2, 10, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    uint8_t clipping = 0;
    EXPECT_EQ(VPdgdfquery(dg, V_Q_CLIPPING, 0, &clipping), 1);
    EXPECT_EQ(clipping, 1);
    reports.clear();
    EXPECT_EQ(VDscatterQuery(dg, 7, 0, nullptr), 0);
    EXPECT_TRUE(saw("1/4 Unknown query flag. []"));
    EXPECT_EQ(VDscatterQuery(nullptr, 0, 0, nullptr), 0);
}

}  // namespace
