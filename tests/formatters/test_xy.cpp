// The XY plots on the headless "X" device: the five words are registered,
// linked and fill one table; setup refuses fewer than two variables and a
// web plot of one slot; 3 variables plot one pair; a value beyond its
// range lies outside the data area in its true direction, its line cut at
// the edge and not bent; values that are not finite (or not above 0 on a
// log variable) place no point; erase mode paints the oldest point over
// and keeps an overlapped neighbour whole, under the newer points; a burst
// of many iterations over many slots draws the area afresh once; the
// multi-axis web plot adds one axis per further pair, writes the Y
// variables' names and draws its outline; impulses start at the bottom or
// zero line; the data-area axes follow the context, their grid lines are
// drawn again over painted-over points, and each iteration writes its
// time label; a plain scatter plot keeps cover counts, and repairing an
// erasure from them leaves every pixel as drawing the neighbours again
// does (crowded, at and beyond the edges, clipped, obscured, in
// exclusive-or mode, after the context is drawn again).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "qn_graphattr.h"
#include "qn_symbols.h"
#include "qn_tablefile.h"
#include "qn_xy.h"
#include "qnkit/formatters/xy_internal.h"

#include "formatter_fixture.h"
#include "graph_calls.h"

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

// Only the painted-over box is drawn again: an older neighbour repaired
// there does not cover, outside it, a newer point drawn over it (B red
// under C green, right of the box A leaves).
TEST_F(XyTest, EraseRepairKeepsNewerPointsOnTop)
{
    QN_DATAGROUP *dg = graph(VDscatter, 2, 4, 0);
    const VIctt colours[] = {{16383, kRed}, {32767, kGreen}};
    VPvdctt(VGdgvd(dg, 2), 2, colours);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    XyState st = state(dg);
    ASSERT_EQ(st.erase, 1);
    // B 5/6 of a symbol right of A, C 3/2 of one: A and B overlap, B and C
    // overlap, and C covers part of B outside the box A's erasing paints
    // over (its half symbol and a pixel round A) while C is clear of it.
    auto value_at = [&](double offset) {
        const double a = pos(20, b[0], st.sym, st.xext);
        double v = 20;
        while (pos(v, b[0], st.sym, st.xext) - a < offset && v < 100)
            v += 0.01;
        return v;
    };
    ASSERT_EQ(st.sym, 6);
    const double vb = value_at(5), vc = value_at(9);
    frame(dg, {20, 49.9});   // A (red)
    frame(dg, {vb, 49.9});   // B (red)
    frame(dg, {vc, 50.1});   // C (green), over B's right part
    frame(dg, {80, 80});     // fills the slots
    st = state(dg);
    const double ax = pos(20, b[0], st.sym, st.xext), ay = pos(49.9, b[1], st.sym, st.yext);
    const double bx = pos(vb, b[0], st.sym, st.xext), cx = pos(vc, b[0], st.sym, st.xext);
    ASSERT_EQ(bx - ax, 5);
    ASSERT_EQ(cx - ax, 9);
    const int from = (int)std::ceil(std::max(ax + st.sym / 2 + 1, cx - st.sym / 2) + 0.5);
    const int to = (int)std::floor(bx + st.sym / 2 - 0.5);
    ASSERT_LE(from, to) << ax << " " << bx << " " << cx;
    std::vector<uint32_t> before;
    for (int x = from; x <= to; x++)
        before.push_back(at(x, (int)ay));
    EXPECT_EQ(before.front(), kPixGreen) << "C lies over B there";
    frame(dg, {60, 60});   // A goes, B is repaired
    for (int x = from; x <= to; x++)
        EXPECT_EQ(at(x, (int)ay), before[x - from]) << x;
    // B stays whole where A was: its pixels left of C are red.
    EXPECT_EQ(at((int)std::round(bx - st.sym / 2 + 1), (int)ay), kPixRed);
}

// A web plot taking a burst of more iterations than it has slots, over
// many slots: the data area is drawn afresh once instead of each point
// being erased in turn, and it shows just the stored (last) points, joined.
TEST_F(XyTest, BurstOfManyIterationsShowsTheLastSlotsJoined)
{
    constexpr int kSlots = 1000, kBurst = 2048;
    std::vector<double> xs(kBurst), ys(kBurst);
    QN_DATAGROUP *dg = graph(VDweb, 2, kSlots, 0);
    for (int v = 1; v <= 2; v++) {
        VPvdbase(VGdgvd(dg, v), v == 1 ? xs.data() : ys.data());
        VPvddim(VGdgvd(dg, v), kBurst, 1, 1);
    }
    ASSERT_TRUE(start(dg));
    ASSERT_EQ(state(dg).erase, 1);
    double b[4], s[2];
    box(dg, b, s);
    // First burst: all at (10, 50). Second: first at (10, 50) too, the last
    // kSlots on a rising line from (60, 20) to (90, 80).
    auto burst = [&](bool second) {
        for (int i = 0; i < kBurst; i++) {
            const int k = i - (kBurst - kSlots);
            const bool right = second && k >= 0;
            xs[i] = right ? 60 + 30.0 * k / (kSlots - 1) : 10;
            ys[i] = right ? 20 + 60.0 * k / (kSlots - 1) : 50;
        }
        ASSERT_EQ(VPdgtakedata(dg), 1);
        ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 1), 1);
    };
    burst(false);
    const XyState st = state(dg);
    const double lx = pos(10, b[0], st.sym, st.xext), ly = pos(50, b[1], st.sym, st.yext);
    EXPECT_EQ(around(lx, ly, 1, kPixGreen), 9) << "the first burst's points";
    burst(true);
    EXPECT_EQ(around(lx, ly, st.sym / 2, kPixGreen), 0) << "no point of the first burst is left";
    // Along the line of stored points every column between its ends holds
    // green (symbols and the lines joining them).
    const int x0 = (int)pos(60, b[0], st.sym, st.xext), x1 = (int)pos(90, b[0], st.sym, st.xext);
    for (int x = x0; x <= x1; x++)
        EXPECT_GT(column(x, (int)b[1], (int)b[3], kPixGreen), 0) << x;
}

// A scatter plot whose many stored points share one place: erasing each
// would draw all the others again; past a bound the call draws the area
// afresh once, the newest point on top.
TEST_F(XyTest, BurstOnOnePlaceDrawsTheNewestOnTop)
{
    constexpr int kSlots = 1500, kBurst = 2048;
    std::vector<double> xs(kBurst, 40), ys(kBurst, 49.9);
    QN_DATAGROUP *dg = graph(VDscatter, 2, kSlots, 0);
    const VIctt colours[] = {{16383, kRed}, {32767, kGreen}};
    VPvdctt(VGdgvd(dg, 2), 2, colours);
    for (int v = 1; v <= 2; v++) {
        VPvdbase(VGdgvd(dg, v), v == 1 ? xs.data() : ys.data());
        VPvddim(VGdgvd(dg, v), kBurst, 1, 1);
    }
    ASSERT_TRUE(start(dg));
    ASSERT_EQ(state(dg).erase, 1);
    double b[4], s[2];
    box(dg, b, s);
    const XyState st = state(dg);
    const double x = pos(40, b[0], st.sym, st.xext), y = pos(49.9, b[1], st.sym, st.yext);
    for (int k = 0; k < 2; k++) {
        ASSERT_EQ(VPdgtakedata(dg), 1);
        ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 1), 1);
    }
    EXPECT_EQ(around(x, y, 1, kPixRed), 9);
    ys.back() = 50.1;   // the newest point turns green
    ASSERT_EQ(VPdgtakedata(dg), 1);
    ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 1), 1);
    EXPECT_EQ(around(x, y, 1, kPixGreen), 9);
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
    // Each value axis carries a line of its Y variable's colour: variable 2
    // (green) beside the layout's axis, variables 4 and 6 along the extra ones.
    {
        QN_DATAGROUP *dg = graph(VDmultiyweb, 6, 10, 0);
        dg->context |= V_CTX_CONTEXT | V_CTX_VTICS;
        gcall::Recording rec;
        ASSERT_TRUE(start(dg));
        double b[4], s[2];
        box(dg, b, s);
        bool beside = false;
        int leftOf = 0;
        for (const gcall::Call &c : rec.of(GR_OP_MOVE_AND_VECTOR)) {
            if (c.pts.size() != 2 || std::fabs(c.pts[0].x - c.pts[1].x) > 0.01)
                continue;
            if (c.color == kPixGreen && std::fabs(c.pts[0].x - (b[0] - 1)) < 0.51 &&
                std::fabs(std::min(c.pts[0].y, c.pts[1].y) - (b[1] + 3)) < 0.51 &&
                std::fabs(std::max(c.pts[0].y, c.pts[1].y) - (b[3] - 3)) < 0.51)
                beside = true;
            if (c.color != 0 && c.color != kPixGreen && c.pts[0].x < b[0] - 1 &&
                std::fabs(std::fabs(c.pts[1].y - c.pts[0].y) - state(dg).yext) < 1.01)
                leftOf++;
        }
        EXPECT_TRUE(beside);
        EXPECT_GE(leftOf, 2);
    }
    // Without value ticks the plot is a plain web plot.
    QN_DATAGROUP *dg = graph(VDmultiyweb, 6, 10, 0);
    ASSERT_TRUE(start(dg));
    EXPECT_EQ(state(dg).extraAxes, 0);
}

// A tick-label function whose labels are its block's letter and the value.
int lettered_label(void *args, double *value, char *out, VItd *)
{
    const char letter = *static_cast<const char *>(args);
    if (!value) {
        struct {
            int32_t width;
            uint16_t lines, perLine;
        } e = {6, 0, 0};
        std::memcpy(out, &e, sizeof e);
    } else {
        std::snprintf(out, 512, "%c%g", letter, *value);
    }
    return 1;
}

// An extra axis labels with its Y variable's own tick-label function, in
// variable 1's tick-label colour.
TEST_F(XyTest, MultiAxisWebPlotExtraAxesTakeTheirLabelFunctionAndTheFirstColour)
{
    QN_DATAGROUP *dg = graph(VDmultiyweb, 6, 10, 0);
    dg->context |= V_CTX_CONTEXT | V_CTX_VTICS | V_CTX_VTICLABELS;
    static const char a = 'A', b = 'B';
    VPvdticlabfcn(VGdgvd(dg, 1), lettered_label, &a, 1);
    VPvdticlabfcn(VGdgvd(dg, 4), lettered_label, &b, 1);
    VItld *first = VGdgvd(dg, 1)->valLabel->ticlabels;
    VItitlefree(first->color);
    first->color = VItitlecreate();
    first->color->color = kRed;
    first->color->useDefault = 0;
    // The labels of variable 4's axis, "B<value>", and their colours.
    auto labels = [](const gcall::Recording &rec) {
        std::vector<uint32_t> colours;
        for (const gcall::Call &c : rec.of(GR_OP_TEXT)) {
            const size_t at = c.text.find_first_not_of(' ');
            if (at != std::string::npos && c.text[at] == 'B')
                colours.push_back(c.color);
        }
        return colours;
    };
    // The drawing after setup makes the extra axes again: what they show
    // comes from the axes made then.
    gcall::Recording rec;
    ASSERT_TRUE(start(dg));
    const std::vector<uint32_t> colours = labels(rec);
    EXPECT_GE(colours.size(), 2u);
    for (uint32_t c : colours)
        EXPECT_EQ(c, kPixRed);
}

// The Y variables' names go beside their axes only with the legend, a
// name on every Y variable and whole pairs; each is written a character at
// a time rising to the right from half a character above its line's top.
TEST_F(XyTest, MultiAxisWebPlotWritesTheYVariablesNames)
{
    static const char *const names[] = {"ex", "bravo", "ix", "delta", "iks", "g\xc3\xb6lf"};
    auto make = [&](int vars, bool legend, int unnamed) {
        QN_DATAGROUP *dg = graph(VDmultiyweb, vars, 10, 0);
        dg->context |= V_CTX_CONTEXT | V_CTX_VTICS | (legend ? V_CTX_LEGEND : 0);
        for (int v = 1; v <= vars; v++)
            if (v != unnamed)
                VPvdvarname(VGdgvd(dg, v), names[v - 1]);
        return dg;
    };
    // The characters written one a call in the frame colour, in order (the
    // legend writes the names too, whole).
    auto written = [](const gcall::Recording &rec) {
        std::string all;
        for (const gcall::Call &c : rec.of(GR_OP_TEXT))
            if (c.color == 0x000000 && !c.text.empty() && c.text.size() <= 4 && c.text.find_first_of("0123456789.-") == std::string::npos)
                all += c.text;
        return all;
    };
    const struct {
        int vars;
        bool legend;
        int unnamed;
        bool shown;
    } cases[] = {
        {6, true, 0, true},  {6, false, 0, false}, {5, true, 0, false},
        {6, true, 4, false}, {6, true, 3, true},   // an X variable needs no name
    };
    for (const auto &c : cases) {
        QN_DATAGROUP *dg = make(c.vars, c.legend, c.unnamed);
        gcall::Recording rec;
        ASSERT_TRUE(start(dg)) << c.vars << c.legend << c.unnamed;
        const std::string all = written(rec);
        for (const char *n : {"bravo", "delta"})
            EXPECT_EQ(all.find(n) != std::string::npos, c.shown) << n << " " << c.vars << c.legend << c.unnamed;
        if (c.vars == 6) {
            EXPECT_EQ(all.find("g\xc3\xb6lf") != std::string::npos, c.shown);
        }
    }
    // Variable 2's name: from half a character height above the top of its
    // line at (x1 - 1, y2 - 3), one character a call, each a character
    // width right and half a character height up, in the frame colour.
    QN_DATAGROUP *dg = make(6, true, 0);
    gcall::Recording rec;
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    double cw = 0, ch = 0;
    GRch_size(1, 1);
    GRtextsize("M", &cw, &ch);
    cw = std::round(cw);
    std::vector<GRpoint> at;
    std::vector<std::string> chars;
    GRpoint last{0, 0};
    std::string seq;
    for (const gcall::Call &c : gcall::calls) {
        if (c.code == GR_OP_MOVE)
            last = c.pts[0];
        if (c.code == GR_OP_TEXT && c.color == 0x000000 && c.text.size() == 1) {
            seq += c.text;
            at.push_back(last);
        }
        if (c.code == GR_OP_TEXT && c.color == 0x000000)
            chars.push_back(c.text);
    }
    // A character of more than one byte is written in one call.
    const std::vector<std::string> golf = {"g", "\xc3\xb6", "l", "f"};
    EXPECT_NE(std::search(chars.begin(), chars.end(), golf.begin(), golf.end()), chars.end());
    const size_t k = seq.find("bravo");
    ASSERT_NE(k, std::string::npos) << seq;
    for (size_t i = 0; i < 5; i++)
        EXPECT_TRUE(gcall::near(at[k + i], b[0] - 1 + i * cw, b[3] - 3 + ch / 2 + i * ch / 2))
            << i << ": " << at[k + i].x << "," << at[k + i].y;
}

// A long name lowers the top of the plot by what it needs beyond the room
// the axes leave (1 + length x character width / 2 against 6 variables x
// height / 2 + 2 heights + 2 pairs x height / 2); short names need none.
// The value label of variable 2 is left out for its name, on the plot's
// own copy only.
TEST_F(XyTest, MultiAxisWebPlotMakesRoomForLongNames)
{
    double cw = 0, ch = 0;
    GRch_size(1, 1);
    GRtextsize("M", &cw, &ch);
    cw = std::round(cw);
    const double room = 6 * ch / 2 + 2 * ch + 2 * ch / 2;
    const int length = (int)std::ceil((room + 12 - 1) * 2 / cw);
    const double excess = 1 + length * cw / 2 - room;
    ASSERT_GT(excess, 10);
    double tops[2] = {0, 0}, whole[4] = {0, 0, 0, 0};
    for (int longer = 0; longer < 2; longer++) {
        QN_DATAGROUP *dg = graph(VDmultiyweb, 6, 10, 0);
        dg->context |= V_CTX_CONTEXT | V_CTX_VTICS | V_CTX_LEGEND;
        for (int v = 2; v <= 6; v += 2)
            VPvdvarname(VGdgvd(dg, v), std::string(v == 4 && longer ? length : 3, 'n').c_str());
        VPvdvallabel(VGdgvd(dg, 2), "Label2");
        ASSERT_TRUE(start(dg)) << longer;
        EXPECT_EQ(state(dg).names, 1) << longer;
        tops[longer] = state(dg).layoutBox[3];
        VGdgscreenvp(dg, whole);
        ASSERT_NE(VGdgvd(dg, 2)->valLabel, nullptr);
        EXPECT_STREQ(VGdgvd(dg, 2)->valLabel->label, "Label2") << "the group's own variable keeps its label";
    }
    EXPECT_EQ(tops[0], whole[3]);
    EXPECT_NEAR(tops[0] - tops[1], excess, 0.51);
}

// With the outline asked for, the multi-axis plot draws the group's frame
// itself one pixel inside its box (the layout is made inside the frame).
TEST_F(XyTest, MultiAxisWebPlotDrawsItsOutline)
{
    for (int outline = 0; outline < 2; outline++) {
        GRbackcolor(kWhite);
        GRerase();
        QN_DATAGROUP *dg = graph(VDmultiyweb, 6, 10, 0);
        dg->context |= V_CTX_CONTEXT | V_CTX_VTICS | (outline ? V_CTX_OUTLINE : 0);
        VIframe f{};
        VGdgframe(dg, &f);
        f.type = VX_FRAME_RAISED;
        f.width = 1;
        f.color = kRed;
        VPdgframe(dg, &f);
        ASSERT_TRUE(start(dg)) << outline;
        // The group's box runs from 10 to W - 10 and 10 to H - 10: its
        // left column and bottom row.
        int left = 0, bottom = 0;
        for (int y = 0; y < H; y++)
            left += at(10, y) != kPixWhite;
        for (int x = 0; x < W; x++)
            bottom += at(x, 10) != kPixWhite;
        if (outline) {
            EXPECT_GT(left, H * 3 / 4) << "left side";
            EXPECT_GT(bottom, W * 3 / 4) << "bottom side";
        } else {
            EXPECT_LT(left, 5);
            EXPECT_LT(bottom, 5);
        }
        double b[4], s[2];
        box(dg, b, s);
        EXPECT_GT(b[0], 12);
        VPdgdelete(dg);
        mine_.pop_back();
    }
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

// The axis drawn along row (or column) at: the lines across it with an
// end on it (tick marks or grid lines) whose positions run from `from` to
// from + len, the axis' pixel length.
bool axis(const std::vector<gcall::Call> &lines, bool vertical, double at, double from, double len)
{
    double lo = 1e9, hi = -1e9;
    int k = 0;
    for (const gcall::Call &c : lines) {
        if (c.pts.size() != 2)
            continue;
        auto across = [&](const GRpoint &p) { return vertical ? p.x : p.y; };
        auto along = [&](const GRpoint &p) { return vertical ? p.y : p.x; };
        if (std::fabs(along(c.pts[0]) - along(c.pts[1])) > 0.01)
            continue;
        if (std::fabs(across(c.pts[0]) - at) > 0.51 && std::fabs(across(c.pts[1]) - at) > 0.51)
            continue;
        lo = std::min(lo, along(c.pts[0]));
        hi = std::max(hi, along(c.pts[0]));
        k++;
    }
    return k >= 2 && std::fabs(lo - from) < 0.51 && std::fabs(hi - (from + len)) < 0.51;
}
// Lines of the recording of length len (within a pixel), vertical or
// horizontal.
int spans(const std::vector<gcall::Call> &lines, bool vertical, double len)
{
    int k = 0;
    for (const gcall::Call &c : lines) {
        if (c.pts.size() != 2)
            continue;
        const double along = vertical ? c.pts[1].y - c.pts[0].y : c.pts[1].x - c.pts[0].x;
        const double across = vertical ? c.pts[1].x - c.pts[0].x : c.pts[1].y - c.pts[0].y;
        k += std::fabs(across) < 0.01 && std::fabs(std::fabs(along) - len) <= 1;
    }
    return k;
}

TEST_F(XyTest, DataAreaAxesFollowTheContext)
{
    const struct {
        uint32_t context;
        bool ticks, labels, grid;
    } cases[] = {
        {V_CTX_OPAQUE, false, false, false},
        {V_CTX_OPAQUE | V_CTX_VTICS | V_CTX_VTICLABELS | V_CTX_VALUEGRID, false, false, false},   // no context
        {V_CTX_OPAQUE | V_CTX_CONTEXT, false, false, false},   // neither ticks nor grid
        {V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_VTICS, true, false, false},
        {V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_VTICS | V_CTX_VTICLABELS, true, true, false},
        {V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_VALUEGRID, false, false, true},   // grid lines, no tick marks
    };
    for (const auto &c : cases) {
        QN_DATAGROUP *dg = graph(VDscatter, 2, 10, 0);
        dg->context = c.context;
        gcall::Recording rec;
        ASSERT_TRUE(start(dg)) << std::hex << c.context;
        double b[4], s[2];
        box(dg, b, s);
        const XyState st = state(dg);
        const std::vector<gcall::Call> lines = rec.of(GR_OP_MOVE_AND_VECTOR);
        // The X axis runs along the row below the data area from half a
        // symbol in, X extent long; the Y axis up the column left of it.
        EXPECT_EQ(axis(lines, false, b[1] - 1, b[0] + st.sym / 2, st.xext), c.ticks) << std::hex << c.context;
        EXPECT_EQ(axis(lines, true, b[0] - 1, b[1] + st.sym / 2, st.yext), c.ticks) << std::hex << c.context;
        // Grid lines up from the X axis, round(slot height - 1) long.
        EXPECT_EQ(spans(lines, true, std::round(s[1] - 1)) > 0, c.grid) << std::hex << c.context;
        int texts = 0;
        for (const gcall::Call &t : rec.of(GR_OP_TEXT))
            texts += !t.text.empty() && t.text != " " && t.text != "W" && t.text != "M";
        EXPECT_EQ(texts > 0, c.labels) << std::hex << c.context;
    }
}

TEST_F(XyTest, GridLinesSpanTheSlotAndAreDrawnAgainOverAPaintedOverPoint)
{
    for (bool grid : {false, true}) {
        QN_DATAGROUP *dg = graph(VDscatter, 2, 3, 0);
        dg->context = V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_VTICS | (grid ? V_CTX_VALUEGRID : 0);
        gcall::Recording rec;
        ASSERT_TRUE(start(dg));
        double b[4], s[2];
        box(dg, b, s);
        ASSERT_EQ(state(dg).erase, 1);
        // The X axis' grid lines run up round(slot height - 1), the Y axis'
        // across round(slot width - 1).
        const double up = std::round(s[1] - 1), across = std::round(s[0] - 1);
        EXPECT_EQ(spans(rec.of(GR_OP_MOVE_AND_VECTOR), true, up) > 0, grid);
        EXPECT_EQ(spans(rec.of(GR_OP_MOVE_AND_VECTOR), false, across) > 0, grid);
        for (double v : {20.0, 40.0, 60.0})
            frame(dg, {v, v});
        // The context is no longer fresh: the next point paints the oldest
        // over, and the grid lines are drawn again after it.
        rec.clear();
        frame(dg, {80, 80});
        const std::vector<gcall::Call> all = gcall::calls;
        size_t painted = all.size();
        for (size_t i = 0; i < all.size(); i++)
            if (all[i].color == kPixWhite && all[i].code != GR_OP_TEXT) {
                painted = i;
                break;
            }
        ASSERT_LT(painted, all.size()) << grid;
        std::vector<gcall::Call> after;
        for (size_t i = painted; i < all.size(); i++)
            if (all[i].code == GR_OP_MOVE_AND_VECTOR)
                after.push_back(all[i]);
        EXPECT_EQ(spans(after, true, up) > 0, grid) << grid;
        EXPECT_EQ(spans(after, false, across) > 0, grid) << grid;
    }
}

TEST_F(XyTest, EachIterationWritesItsTimeLabel)
{
    for (bool labels : {false, true}) {
        QN_DATAGROUP *dg = graph(VDweb, 2, 10, 0);
        dg->context = V_CTX_OPAQUE | V_CTX_CONTEXT | (labels ? V_CTX_TTICS | V_CTX_TTICLABELS : 0);
        if (!dg->axes)
            dg->axes = VIdaxcreate();
        dg->axes->timeStart = 10;
        dg->axes->timeIncr = 2;
        ASSERT_TRUE(start(dg));
        std::vector<std::string> texts;
        for (double v : {20.0, 40.0, 60.0}) {
            gcall::Recording rec;
            frame(dg, {v, v});
            for (const gcall::Call &t : rec.of(GR_OP_TEXT)) {
                const size_t a = t.text.find_first_not_of(' '), z = t.text.find_last_not_of(' ');
                if (a != std::string::npos)
                    texts.push_back(t.text.substr(a, z - a + 1));
            }
        }
        // Time start + (iteration - 1) x increment, one label per iteration.
        if (labels)
            EXPECT_EQ(texts, (std::vector<std::string>{"10", "12", "14"}));
        else
            EXPECT_TRUE(texts.empty());
    }
}

// ---- Erasures repaired from the cover counts ----

// Two copies of one scatter plot, each on a window of its own of the same
// size, fed the same values: one repairs each erasure from its cover
// counts, the other by drawing the overlapped neighbours again. After
// every frame both windows must hold the same pixels.
class XyTwins {
public:
    // A window of w x h pixels per copy; one pair of variables over 0..100
    // taking `samples` values a frame, the Y variable's colour from three
    // thresholds (red, green, blue) when `thresholds`, else green.
    XyTwins(int w, int h, int slots, int samples, bool thresholds, uint32_t context = V_CTX_OPAQUE)
        : samples_(samples)
    {
        for (int k = 0; k < 2; k++) {
            // Numbered "X" devices, each with a window of its own.
            const std::string name = "X" + std::to_string(5 + k) + ":=" + std::to_string(w) + "x" + std::to_string(h);
            logical_[k] = VUopendevice((name + "+0+0").c_str());
            if (logical_[k] < 1)
                return;
            physical_[k] = VUgetdevnum(logical_[k]);
            dev_[k] = DDw_device_array[physical_[k]];
            QN_DATAGROUP *dg = VPdgcreate();
            dg_[k] = dg;
            dg->device = (uint8_t)logical_[k];
            float vp[4] = {10.0f / w, 10.0f / h, (w - 10.0f) / w, (h - 10.0f) / h};
            std::memcpy(dg->vp, vp, sizeof vp);
            dg->context = context;
            VPdgbkclrndx(dg, kWhite);
            VPdgdatabkclrndx(dg, kWhite);
            VPdgfrclrndx(dg, kBlack);
            VPdgslots(dg, slots);
            VPdgscroll_amount(dg, 0);
            for (int i = 0; i < 2; i++) {
                values_[k][i].assign((size_t)samples, 0.0);
                VDP *vd = VPvdcreate(values_[k][i].data(), 8);
                VPvddim(vd, samples, 1, 1);
                VPvd_drange(vd, 0, 100);
                VPvdclrndx(vd, i ? kGreen : kRed);
                VPdgvdadd(dg, vd);
            }
            if (thresholds) {
                const VIctt colours[] = {{10922, kRed}, {21845, kGreen}, {32767, 4}};
                VPvdctt(VGdgvd(dg, 2), 3, colours);
            }
            VPdgdf(dg, reinterpret_cast<intptr_t>(VDscatter));
        }
    }
    ~XyTwins()
    {
        xy_cover_counts(true);
        for (int k = 0; k < 2; k++) {
            if (dg_[k])
                VPdgdelete(dg_[k]);
            if (logical_[k] >= 1)
                VUclosedevice(logical_[k]);
        }
    }
    // Draws both contexts (sel 2 draws them again later on).
    bool start(int sel = 1)
    {
        for (int k = 0; k < 2; k++)
            if (!dev_[k] || VIshowgraph(dg_[k], 0, nullptr, nullptr, sel) != 1 || !VGdgdfdata(dg_[k]))
                return false;
        return true;
    }
    // One frame in both copies: the (x, y) values of each sample, drawn
    // with the clip and obscuring boxes given, in the draw mode given.
    void frame(const std::vector<std::pair<double, double>> &xy, double *clip = nullptr, double **obscured = nullptr,
               int mode = 2, int sel = 1)
    {
        for (int k = 0; k < 2; k++) {
            for (int s = 0; s < samples_; s++) {
                values_[k][0][s] = xy[s].first;
                values_[k][1][s] = xy[s].second;
            }
            xy_cover_counts(k == 0);
            GRselect(physical_[k]);
            GRset(V_DRAW_MODE, (intptr_t)mode, (intptr_t)0);
            if (sel == 1)
                VPdgtakedata(dg_[k]);
            VIshowgraph(dg_[k], 1, clip, obscured, sel);
            GRselect(physical_[k]);
            GRset(V_DRAW_MODE, (intptr_t)2, (intptr_t)0);
        }
        xy_cover_counts(true);
    }
    // Where the two windows first differ, or "" when they match.
    std::string differ() const
    {
        const PLsurface *a = PLwindow_surface(dev_[0]->window), *b = PLwindow_surface(dev_[1]->window);
        if (a->width != b->width || a->height != b->height)
            return "sizes";
        for (int y = 0; y < a->height; y++)
            for (int x = 0; x < a->width; x++)
                if (PLsurface_pixel(a, x, y) != PLsurface_pixel(b, x, y)) {
                    char buf[120];
                    snprintf(buf, sizeof buf, "pixel (%d, %d from the top): %06x with the counts, %06x without", x, y,
                             PLsurface_pixel(a, x, y), PLsurface_pixel(b, x, y));
                    return buf;
                }
        return "";
    }
    // Pixels of window k in colour c.
    int count(int k, uint32_t c) const
    {
        const PLsurface *a = PLwindow_surface(dev_[k]->window);
        int n = 0;
        for (int y = 0; y < a->height; y++)
            for (int x = 0; x < a->width; x++)
                n += PLsurface_pixel(a, x, y) == c;
        return n;
    }
    bool apart() const { return dev_[0] && dev_[1] && dev_[0]->window != dev_[1]->window; }
    XyState state(int k) const
    {
        XyState st{};
        EXPECT_TRUE(xy_state(dg_[k], &st));
        return st;
    }
    QN_DATAGROUP *group(int k) const { return dg_[k]; }

private:
    int samples_;
    int logical_[2] = {-1, -1}, physical_[2] = {-1, -1};
    DDw_device *dev_[2] = {nullptr, nullptr};
    QN_DATAGROUP *dg_[2] = {nullptr, nullptr};
    std::vector<double> values_[2][2];
};

// A repeatable value in lo..hi for frame f, sample s and axis a.
double twin_value(int64_t f, int s, int a, double lo, double hi)
{
    uint64_t x = (uint64_t)f * 0x9E3779B97F4A7C15ull + (uint64_t)(s * 2 + a + 1) * 0xBF58476D1CE4E5B9ull;
    x ^= x >> 31;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 29;
    return lo + (hi - lo) * (double)(x % 100001) / 100000.0;
}

// Many points crowded together (neighbours of other colours over the
// erased one), points on and beyond the edges of the data area, bigger
// symbols, several points a frame, frames that are clipped, obscured,
// drawn in exclusive-or mode or carry no point, and the context drawn
// again: the repair from the counts leaves every pixel as drawing the
// neighbours again does.
TEST_F(XyTest, CoverCountRepairDrawsTheSamePixelsAsRedrawingTheNeighbours)
{
    enum Step { Plain, Clipped, Obscured, Recontext, ContextOnly, Xor, Missing };
    const struct {
        const char *name;
        int w, h, slots, samples, frames;
        double lo, hi;
        bool thresholds;
        Step step;
        int every;
        uint32_t context = V_CTX_OPAQUE;
    } cases[] = {
        {"crowded", 220, 120, 40, 1, 400, 40, 50, true, Plain, 0},
        {"on and beyond the edges", 220, 120, 30, 1, 400, -4, 104, true, Plain, 0},
        {"one colour", 220, 120, 30, 1, 300, 30, 45, false, Plain, 0},
        {"bigger symbols", 900, 300, 60, 1, 300, 30, 42, true, Plain, 0},
        {"one slot", 220, 120, 1, 1, 60, 40, 50, true, Plain, 0},
        {"three points a frame", 220, 120, 40, 3, 150, 40, 52, true, Plain, 0},
        // Too many neighbours to draw again in one call: the area is drawn
        // afresh at its end.
        {"crowded bursts", 220, 120, 300, 600, 4, 49.9, 50.3, true, Plain, 0},
        {"with the context's tick marks", 220, 120, 30, 1, 300, 35, 55, true, Plain, 0,
         V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_TTICS | V_CTX_VTICS},
        {"clipped frames", 220, 120, 30, 1, 400, 35, 55, true, Clipped, 45},
        {"obscured frames", 220, 120, 30, 1, 400, 35, 55, true, Obscured, 45},
        {"exclusive-or frames", 220, 120, 30, 1, 400, 35, 55, true, Xor, 45},
        {"frames without a point", 220, 120, 30, 1, 300, 35, 55, true, Missing, 3},
        {"context and points drawn again", 220, 120, 30, 1, 300, 35, 55, true, Recontext, 45},
        {"context alone drawn again", 220, 120, 30, 1, 300, 35, 55, true, ContextOnly, 45},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        XyTwins twins(c.w, c.h, c.slots, c.samples, c.thresholds, c.context);
        ASSERT_TRUE(twins.apart()) << "each copy on a window of its own";
        ASSERT_TRUE(twins.start());
        ASSERT_EQ(twins.differ(), "") << "after the context";
        ASSERT_EQ(twins.state(0).counts, 1);
        double b[4], s[2];
        ASSERT_EQ(VPdgdfquery(twins.group(0), V_Q_DATABOX, 0, b), 1);
        ASSERT_EQ(VPdgdfquery(twins.group(0), V_Q_SLOTSIZE, 0, s), 1);
        double left[4] = {b[0] - 5, b[1] - 5, (b[0] + b[2]) / 2, b[3] + 5};
        double middle[4] = {(b[0] + b[2]) / 2 - 8, (b[1] + b[3]) / 2 - 8, (b[0] + b[2]) / 2 + 8, (b[1] + b[3]) / 2 + 8};
        double *cover[] = {middle, nullptr};
        for (int f = 0; f < c.frames; f++) {
            const bool turn = c.every && f % c.every == c.every - 1;
            std::vector<std::pair<double, double>> xy;
            for (int k = 0; k < c.samples; k++) {
                xy.emplace_back(twin_value(f, k, 0, c.lo, c.hi), twin_value(f, k, 1, c.lo, c.hi));
                if (turn && c.step == Missing)
                    xy.back().second = std::numeric_limits<double>::quiet_NaN();
            }
            if (turn && (c.step == Recontext || c.step == ContextOnly)) {
                ASSERT_TRUE(twins.start(2));
                if (c.step == Recontext)
                    twins.frame(xy, nullptr, nullptr, 2, 2);
            }
            twins.frame(xy, turn && c.step == Clipped ? left : nullptr,
                        turn && c.step == Obscured ? cover : nullptr, turn && c.step == Xor ? 1 : 2);
            ASSERT_EQ(twins.differ(), "") << "frame " << f;
        }
        EXPECT_GT(twins.count(0, kPixRed) + twins.count(0, kPixGreen), 0) << "points are drawn";
        EXPECT_GT(twins.state(0).countRepairs, c.frames / 4) << "the counts repaired most erasures";
        EXPECT_EQ(twins.state(1).countRepairs, 0);
    }
}

// The cover counts are kept only where they tell the whole story: a
// scatter plot of one pair with filled square symbols and no value grid
// or time label drawn over its points.
TEST_F(XyTest, CoverCountsAreKeptForAPlainScatterPlotOnly)
{
    const struct {
        const char *name;
        VDbuilder *word;
        int vars;
        int symbol;
        uint32_t context;
        int kept;
    } cases[] = {
        {"scatter", &VDscatter, 2, 0, V_CTX_OPAQUE, 1},
        {"scatter, filled rectangle code", &VDscatter, 2, 'R', V_CTX_OPAQUE, 1},
        {"two pairs", &VDscatter, 4, 0, V_CTX_OPAQUE, 0},
        {"circle symbols", &VDscatter, 2, 'O', V_CTX_OPAQUE, 0},
        {"outlined squares", &VDscatter, 2, 'r', V_CTX_OPAQUE, 0},
        {"value grid", &VDscatter, 2, 0, V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_VALUEGRID, 0},
        {"time labels", &VDscatter, 2, 0, V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_TTICS | V_CTX_TTICLABELS, 0},
        {"web", &VDweb, 2, 0, V_CTX_OPAQUE, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QN_DATAGROUP *dg = graph(*c.word, c.vars, 10, 0);
        dg->context = c.context;
        if (c.symbol)
            VPvdsymbol(VGdgvd(dg, 2), c.symbol);
        ASSERT_TRUE(start(dg));
        EXPECT_EQ(state(dg).counts, c.kept);
    }
}

// Erasing a point that a newer one of another colour half covers, and one
// whose symbol reaches past the data area's edge: the first is repaired
// from the counts, leaving the newer point whole and the rest of the
// erased one bare; the second by drawing its neighbours again.
TEST_F(XyTest, CoverCountRepairLeavesTheNewerPointWholeAndTheRestBare)
{
    QN_DATAGROUP *dg = graph(VDscatter, 2, 3, 0);
    const VIctt colours[] = {{16383, kRed}, {32767, kGreen}};
    VPvdctt(VGdgvd(dg, 2), 2, colours);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    XyState st = state(dg);
    ASSERT_EQ(st.counts, 1);
    frame(dg, {30, 49});   // A, red
    frame(dg, {31, 51});   // B, green, over A's upper right
    frame(dg, {-1, 60});   // C, just beyond the left edge: its symbol reaches past it
    const double ax = pos(30, b[0], st.sym, st.xext), ay = pos(49, b[1], st.sym, st.yext);
    const double bx = pos(31, b[0], st.sym, st.xext), by = pos(51, b[1], st.sym, st.yext);
    ASSERT_GE(bx - ax, 1);
    ASSERT_LE(bx - ax, st.sym / 2);
    ASSERT_GE(by - ay, 1);
    ASSERT_LE(by - ay, st.sym / 2);
    const int half = st.sym / 2, inner = half - 1;
    frame(dg, {80, 80});   // A goes, from the counts
    EXPECT_EQ(state(dg).countRepairs, 1);
    EXPECT_EQ(around(bx, by, inner, kPixGreen), (2 * inner + 1) * (2 * inner + 1)) << "B whole";
    EXPECT_EQ(column((int)(ax - half), (int)(ay - inner), (int)(ay + inner), kPixWhite), 2 * inner + 1)
        << "A's left edge bare";
    EXPECT_EQ(around(ax, ay, half, kPixRed), 0) << "nothing of A left";
    frame(dg, {80, 20});   // B goes, from the counts
    frame(dg, {20, 80});   // C goes, by drawing its neighbours again
    st = state(dg);
    EXPECT_EQ(st.countRepairs, 2);
    uint16_t n = 0, lo = 0, hi = 0;
    ASSERT_TRUE(xy_place(-1, 0, 100, false, &n, &lo, &hi));
    const double cx = b[0] + st.sym / 2 + (double)((((int64_t)n - lo) * st.xext) / std::max(hi - lo, 1));
    const double cy = pos(60, b[1], st.sym, st.yext);
    ASSERT_LT(cx - half, b[0]);
    EXPECT_EQ(around(cx, cy, half, kPixGreen), 0) << "nothing of C left";
    EXPECT_EQ(around(cx + 1, cy, 1, kPixWhite), 9);
}
}  // namespace
