// The line formatters on the headless "X" device: the four words are
// registered and fill one table; a fed line joins slot centres at the
// heights of its values and is cut at the data box; sweep keeps a blank
// slot ahead, page mode starts each page without a segment, a partial
// scroll shifts the kept slots (moved on the device or redrawn, to the
// same pixels); steps draw treads and risers, fills stack the variables
// and band them by thresholds; setup refuses what the types cannot show;
// the queries answer as the family does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "qn_linegraph.h"
#include "qn_lookup.h"
#include "qn_picklist.h"

#include "formatter_fixture.h"

namespace {

using namespace fxt;

class LineTest : public FormatterTest {
protected:
    // The height of value v of a range lo..hi inside it, the way the line
    // places it: (h - 1) x normalised / 32767 above the bottom.
    static double y_of(double v, const double *b, const double *s, double lo = 0, double hi = 100)
    {
        double n = std::trunc((v - lo) * 32767.0 / (hi - lo));
        return (s[1] - 1) * n / 32767.0 + b[1];
    }
    static int centre(int slot, const double *b, const double *s)
    {
        return (int)(slot * s[0] + b[0] + std::trunc(s[0] / 2));
    }
    // The rows of colour c in column x, from below the box to above it.
    std::vector<int> rows(int x, const double *b, uint32_t c) const
    {
        std::vector<int> out;
        for (int y = (int)b[1] - 3; y <= (int)b[3] + 3; y++)
            if (at(x, y) == c)
                out.push_back(y);
        return out;
    }
    // 1 when column x (or the one before it, where a segment that ends
    // at x leaves its last pixel out) holds colour c within two rows of y.
    bool near(int x, double y, uint32_t c) const
    {
        for (int dx = -1; dx <= 0; dx++)
            for (int d = -2; d <= 2; d++)
                if (at(x + dx, (int)std::lround(y) + d) == c)
                    return true;
        return false;
    }
    // Pixels of colour c outside the data box.
    int outside(const double *b, uint32_t c) const
    {
        int k = 0;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                if ((x < b[0] || x > b[2] || y < b[1] || y > b[3]) && at(x, y) == c)
                    k++;
        return k;
    }
    std::vector<uint32_t> snapshot() const
    {
        std::vector<uint32_t> px;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                px.push_back(at(x, y));
        return px;
    }
    // A frame drawn with an obscuring list that covers nothing of the
    // window: the drawing is the same, but nothing may be moved.
    void frame_obscured(QN_DATAGROUP *dg, std::vector<double> v)
    {
        static double far[4] = {-1000, -1000, -900, -900};
        static double *list[2] = {far, nullptr};
        for (size_t i = 0; i < v.size(); i++)
            values_[i] = v[i];
        ASSERT_EQ(VPdgtakedata(dg), 1);
        ASSERT_EQ(VIshowgraph(dg, 1, nullptr, list, 1), 1);
    }
};

// ---- Words and builders ----

TEST_F(LineTest, FourWordsAreRegisteredAndFillOneTable)
{
    const struct {
        const char *name;
        VDbuilder *word;
    } words[] = {{"VDline", &VDline}, {"VDstep", &VDstep}, {"VDlinefill", &VDlinefill}, {"VDlinedist", &VDlinedist}};
    for (const auto &w : words) {
        void *f = nullptr;
        ASSERT_EQ(VIgetExtGraph(w.name, &f), 1) << w.name;
        EXPECT_EQ(f, reinterpret_cast<void *>(*w.word)) << w.name;
        VDformatter t{};
        EXPECT_EQ((*w.word)(&t), &t);
        EXPECT_EQ(t.entry, nullptr);
        EXPECT_EQ(t.update, nullptr);
        EXPECT_EQ(t.setup, VDlineSetup);
        EXPECT_EQ(t.cleanup, VDlineCleanup);
        EXPECT_EQ(t.query, VDlineQuery);
        EXPECT_EQ(t.drcontext, VDlineDrContext);
        EXPECT_EQ(t.drdata, VDlineDrData);
        EXPECT_EQ(t.takedata, VDlineTakeData);
        EXPECT_EQ(t.message, VDlineMessage);
        EXPECT_NE((*w.word)(nullptr), nullptr);
    }
    EXPECT_EQ(VDlineMessage(nullptr, 90909, 1, 0), 1);
}

// ---- Lines: heights, cutting at the box ----

TEST_F(LineTest, SegmentsJoinSlotCentresAtTheirValues)
{
    QN_DATAGROUP *dg = graph(VDline, 2, 10, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    ASSERT_GE(s[0], 10);
    const double vals[][2] = {{10, 90}, {50, 25}, {100, 0}, {75, 60}};
    for (const auto &v : vals)
        frame(dg, {v[0], v[1]});
    for (int k = 0; k < 4; k++) {
        EXPECT_TRUE(near(centre(k, b, s), y_of(vals[k][0], b, s), kPixRed)) << "slot " << k;
        EXPECT_TRUE(near(centre(k, b, s), y_of(vals[k][1], b, s), kPixGreen)) << "slot " << k;
    }
    // Half way between two centres the line is half way between values.
    int mid = centre(0, b, s) + (int)(s[0] / 2);
    EXPECT_TRUE(near(mid, (y_of(10, b, s) + y_of(50, b, s)) / 2, kPixRed));
    // Slot 0 draws no segment of its own: nothing left of its centre.
    for (int x = (int)b[0]; x < centre(0, b, s); x++)
        EXPECT_TRUE(rows(x, b, kPixRed).empty()) << x;
    // Nothing after the newest point.
    for (int x = centre(3, b, s) + 2; x <= (int)b[2]; x++)
        EXPECT_TRUE(rows(x, b, kPixRed).empty()) << x;
}

TEST_F(LineTest, ValuesBeyondTheRangeAreCutAtTheBoxEdge)
{
    QN_DATAGROUP *dg = graph(VDline, 1, 10, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    for (double v : {50.0, 150.0, 150.0, 50.0, -50.0, -50.0, 50.0})
        frame(dg, {v});
    EXPECT_EQ(outside(b, kPixRed), 0) << "nothing drawn outside the data box";
    // 50 -> 150 climbs to the top edge and stops there: on the widened
    // scale 150 sits half a data height above the top, so the cut lies
    // half way to the next centre.
    const int cut = centre(0, b, s) + (int)(s[0] / 2);
    bool topReached = false;
    for (int x = cut - 2; x <= cut; x++)
        topReached = topReached || at(x, (int)b[3] - 1) == kPixRed;
    EXPECT_TRUE(topReached);
    for (int x = cut + 2; x < centre(1, b, s); x++)
        EXPECT_TRUE(rows(x, b, kPixRed).empty()) << x;
    // Two values above (and two below) in a row: a flat line beyond the
    // box, clipped away.
    EXPECT_TRUE(rows(centre(1, b, s) + (int)(s[0] / 2), b, kPixRed).empty());
    EXPECT_TRUE(rows(centre(4, b, s) + (int)(s[0] / 2), b, kPixRed).empty());
    // Down from 50 to -50 the segment reaches the bottom edge.
    bool bottomReached = false;
    for (int x = centre(3, b, s); x <= centre(4, b, s); x++)
        bottomReached = bottomReached || at(x, (int)b[1] + 1) == kPixRed;
    EXPECT_TRUE(bottomReached);
}

TEST_F(LineTest, SingleSlotDrawsAHorizontalLineAcrossTheBox)
{
    QN_DATAGROUP *dg = graph(VDline, 1, 1, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    frame(dg, {30});
    frame(dg, {70});
    for (int x : {(int)b[0] + 1, (int)((b[0] + b[2]) / 2), (int)b[2] - 1}) {
        std::vector<int> r = rows(x, b, kPixRed);
        ASSERT_EQ(r.size(), 1u) << x;   // the old line was cleared
        EXPECT_NEAR(r[0], y_of(70, b, s), 1.0);
    }
    frame(dg, {130});
    EXPECT_EQ(count(kPixRed), 0) << "above the range: at y2 + 1, clipped";
}

// ---- Scrolling ----

TEST_F(LineTest, SweepKeepsTheSlotAheadBlank)
{
    QN_DATAGROUP *dg = graph(VDline, 1, 10, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    for (int i = 1; i <= 13; i++)
        frame(dg, {i <= 10 ? 20.0 : 80.0});
    const int half = (int)(s[0] / 2);
    // Iterations 11..13 in slots 0..2, joined from slot 0 on.
    EXPECT_TRUE(near(centre(0, b, s) + half, y_of(80, b, s), kPixRed));
    EXPECT_TRUE(near(centre(1, b, s) + half, y_of(80, b, s), kPixRed));
    // Right of the newest point the slot drawn into next and the one after
    // it are clear; the old curve shows from there on.
    EXPECT_TRUE(rows(centre(2, b, s) + half, b, kPixRed).empty());
    EXPECT_TRUE(rows(centre(3, b, s) + half, b, kPixRed).empty());
    for (int k = 4; k < 9; k++)
        EXPECT_TRUE(near(centre(k, b, s) + half, y_of(20, b, s), kPixRed)) << k;
}

TEST_F(LineTest, SweepMarkerStaysInsideTheBox)
{
    // The marker of a sweep-mode line (a full-height bar in the line
    // colour just right of the newest point) is erased in the
    // data-background colour, green here. The graph starts 60 pixels in,
    // so that the marker's starting place, half a slot left of the box, is
    // on the window: no update may paint there, or anywhere outside the
    // box, from the first one on; and every update leaves at most one
    // marker, no trail of old ones.
    for (int slots : {4, 10}) {
        SCOPED_TRACE(slots);
        QN_DATAGROUP *dg = graph(VDline, 1, slots, 0);
        dg->vp[0] = 60.0f / W;
        VPdgdatabkclrndx(dg, kGreen);
        ASSERT_TRUE(start(dg));
        double b[4], s[2];
        box(dg, b, s);
        ASSERT_GT(b[0] - s[0] / 2, 2) << "the marker's starting place is on the window";
        // The first draw of a graph object: one iteration taken and moved
        // to the displayed list, then the context and the displayed list.
        values_[0] = 50;
        ASSERT_EQ(VPdgtakedata(dg), 1);
        VUbfShift(VGdgdfbuffer(dg), 0, 0, 1);
        ASSERT_EQ(VIshowgraph(dg, 0, nullptr, nullptr, 2), 1);
        ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 2), 1);
        const int context = outside(b, kPixGreen);   // what the context itself draws around the box
        const int h = (int)(b[3] - b[1]);
        for (int i = 1; i <= 2 * slots + 1; i++) {
            frame(dg, {i % 2 ? 30.0 : 70.0});
            ASSERT_EQ(outside(b, kPixGreen), context) << "after update " << i;
            int bars = 0;
            for (int x = (int)b[0]; x <= (int)b[2]; x++)
                bars += column(x, (int)b[1], (int)b[3], 0x000000) >= h - 1;
            // Update i draws slot i mod slots (the first draw took slot 0);
            // the marker then moves on to the next slot, except after the
            // last one, where the old marker is gone and no new one is drawn.
            if ((i + 1) % slots == 0) {
                EXPECT_EQ(bars, 0) << "after update " << i << ": the last slot leaves no marker";
            } else {
                EXPECT_GE(bars, 1) << "after update " << i << ": the marker is drawn";
                EXPECT_LE(bars, 2) << "after update " << i << ": one marker, two pixels wide";
            }
        }
        VPdgdelete(dg);
        mine_.pop_back();
    }
}

TEST_F(LineTest, PageModeStartsEachPageWithoutASegment)
{
    for (int scroll : {10, 25}) {   // more than the slots behaves as a page
        SCOPED_TRACE(scroll);
        QN_DATAGROUP *dg = graph(VDline, 1, 10, scroll);
        ASSERT_TRUE(start(dg));
        double b[4], s[2];
        box(dg, b, s);
        for (int i = 1; i <= 10; i++)
            frame(dg, {20});
        frame(dg, {60});   // slot 0 of the second page
        for (int x = (int)b[0]; x <= (int)b[2]; x++)
            ASSERT_TRUE(rows(x, b, kPixRed).empty()) << x;
        frame(dg, {80});   // slot 1 joins slot 0's point
        EXPECT_TRUE(near(centre(0, b, s), y_of(60, b, s), kPixRed));
        EXPECT_TRUE(near(centre(1, b, s), y_of(80, b, s), kPixRed));
        for (int x = centre(1, b, s) + 2; x <= (int)b[2]; x++)
            ASSERT_TRUE(rows(x, b, kPixRed).empty()) << x;
        VPdgdelete(dg);
        mine_.pop_back();
    }
}

TEST_F(LineTest, PartialScrollShiftsTheKeptSlots)
{
    QN_DATAGROUP *dg = graph(VDline, 1, 10, 3);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    auto value = [](int i) { return 5.0 * i; };
    for (int i = 1; i <= 14; i++)
        frame(dg, {value(i)});
    // Two shifts by 3: iterations 7..14 now sit in slots 0..7.
    for (int k = 0; k <= 7; k++)
        EXPECT_TRUE(near(centre(k, b, s), y_of(value(7 + k), b, s), kPixRed)) << k;
    for (int x = centre(7, b, s) + 2; x <= (int)b[2]; x++)
        ASSERT_TRUE(rows(x, b, kPixRed).empty()) << x;
    for (int x = (int)b[0]; x < centre(0, b, s); x++)
        ASSERT_TRUE(rows(x, b, kPixRed).empty()) << x;
}

// Moving the kept slots on the device gives the pixels of redrawing them,
// with a floor line in the box, values beyond the range and two variables.
TEST_F(LineTest, MovedSlotsMatchRedrawnSlots)
{
    for (int scroll : {1, 3}) {
        SCOPED_TRACE(scroll);
        std::vector<uint32_t> pictures[2];
        for (int moved = 0; moved < 2; moved++) {
            QN_DATAGROUP *dg = graph(VDline, 2, 12, scroll, -50, 50);
            ASSERT_TRUE(start(dg));
            for (int i = 1; i <= 30; i++) {
                std::vector<double> v = {std::fmod(i * 37.0, 140.0) - 70, std::fmod(i * 23.0, 100.0) - 50};
                if (moved)
                    frame(dg, v);
                else
                    frame_obscured(dg, v);
            }
            pictures[moved] = snapshot();
            VPdgdelete(dg);
            mine_.pop_back();
        }
        int differ = 0;
        for (size_t i = 0; i < pictures[0].size(); i++)
            differ += pictures[0][i] != pictures[1][i];
        EXPECT_EQ(differ, 0);
        EXPECT_GT(count(kPixRed), 0);
    }
}

// ---- Steps and fills ----

TEST_F(LineTest, StepsDrawATreadThenARiser)
{
    QN_DATAGROUP *dg = graph(VDstep, 1, 10, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    frame(dg, {20});
    frame(dg, {80});
    frame(dg, {80});
    const double y20 = y_of(20, b, s), y80 = y_of(80, b, s);
    // The tread at the previous value across slot 0 to 1.
    std::vector<int> tread = rows(centre(0, b, s) + (int)(s[0] / 2), b, kPixRed);
    ASSERT_EQ(tread.size(), 1u);
    EXPECT_NEAR(tread[0], y20, 1.0);
    // The riser at slot 1's centre from 20 up to 80.
    std::vector<int> riser = rows(centre(1, b, s), b, kPixRed);
    ASSERT_FALSE(riser.empty());
    EXPECT_NEAR(riser.front(), y20, 1.0);
    EXPECT_NEAR(riser.back(), y80, 1.0);
    EXPECT_GE((int)riser.size(), (int)(y80 - y20));
    // No riser where the value stays.
    EXPECT_LE(rows(centre(2, b, s), b, kPixRed).size(), 2u);
}

TEST_F(LineTest, FillsStackTheVariables)
{
    QN_DATAGROUP *dg = graph(VDlinefill, 2, 10, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    frame(dg, {40, 20});
    frame(dg, {40, 20});
    // Scale: data height over the sum of the ranges (200).
    const int x = centre(0, b, s) + (int)(s[0] / 2);
    const double top1 = 40 * s[1] / 200 + b[1], top2 = 60 * s[1] / 200 + b[1];
    std::vector<int> red = rows(x, b, kPixRed), green = rows(x, b, kPixGreen);
    ASSERT_FALSE(red.empty());
    ASSERT_FALSE(green.empty());
    EXPECT_NEAR(red.front(), b[1], 1.0);
    EXPECT_NEAR(red.back(), top1, 1.5);
    EXPECT_NEAR(green.front(), top1 + 1, 1.5);
    EXPECT_NEAR(green.back(), top2, 1.5);
    EXPECT_TRUE(rows(x, b, kPixWhite).size() > 0);   // above the stack
    EXPECT_EQ(outside(b, kPixRed), 0);
}

TEST_F(LineTest, FillsAreBandedByThresholds)
{
    QN_DATAGROUP *dg = graph(VDlinefill, 1, 10, 0);
    const VIctt table[] = {{16383, kRed}, {32767, kGreen}};
    VPvdctt(dg->first, 2, table);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    frame(dg, {80});
    frame(dg, {80});
    // A flat top at 80: red up to half the range, green above it up to 80.
    const int x = centre(0, b, s) + (int)(s[0] / 2);
    std::vector<int> red = rows(x, b, kPixRed), green = rows(x, b, kPixGreen);
    ASSERT_FALSE(red.empty());
    ASSERT_FALSE(green.empty());
    const double boundary = 0.8 * s[1] * 16383.0 / std::trunc(80 * 32767.0 / 100) + b[1];
    EXPECT_NEAR(red.back(), boundary, 1.5);
    EXPECT_NEAR(green.front(), boundary, 1.5);
    EXPECT_NEAR(green.back(), 80 * s[1] / 100 + b[1], 1.5);
    EXPECT_LT(red.back(), green.front());
}

// ---- Setup ----

TEST_F(LineTest, SetupRefusesWhatTheTypesCannotShow)
{
    QN_DATAGROUP *dist = graph(VDlinedist, 2, 10, 0);
    VPvd_drange(dist->first->next, 0, 50);
    EXPECT_FALSE(start(dist));
    EXPECT_TRUE(saw("2/6 Variables must all have the same range [VDlinedist]"));
    EXPECT_EQ(VGdgdfdata(dist), nullptr);

    for (VDbuilder *word : {&VDstep, &VDlinefill, &VDlinedist}) {
        reports.clear();
        QN_DATAGROUP *dg = graph(*word, 1, 1, 0);
        EXPECT_FALSE(start(dg));
        EXPECT_TRUE(saw("2/6 Must have number of data samples greater than one."));
        EXPECT_EQ(VGdgdfdata(dg), nullptr);
    }

    reports.clear();
    QN_DATAGROUP *fill = graph(VDlinefill, 2, 10, 0);
    VPvdlog(fill->first, 1);
    VPvd_drange(fill->first, 1, 100);
    EXPECT_TRUE(start(fill));
    EXPECT_TRUE(saw("1/6 Variables must either all be log or all be linear.\nLog variables set to linear. [VDlinefill]"));
    frame(fill, {50, 50});
    frame(fill, {50, 50});
    EXPECT_GT(count(kPixRed), 0);

    QN_DATAGROUP *same = graph(VDlinedist, 2, 10, 0);
    EXPECT_TRUE(start(same));
}

// ---- Queries ----

TEST_F(LineTest, QueriesAnswerSlotsValuesAndWarnOnOthers)
{
    QN_DATAGROUP *dg = graph(VDline, 1, 10, 0);
    EXPECT_EQ(VDlineQuery(dg, V_Q_DATABOX, 0, nullptr), 0);   // no record: silent
    EXPECT_EQ(VDlineQuery(nullptr, 3, 0, nullptr), 0);
    EXPECT_TRUE(reports.empty());
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    for (double v : {10.0, 40.0, 70.0})
        frame(dg, {v});
    uint8_t clipping = 0;
    EXPECT_EQ(VPdgdfquery(dg, V_Q_CLIPPING, 0, &clipping), 1);
    EXPECT_EQ(clipping, 1);
    VXqpoint p{b[0] + 1.5 * s[0], b[1] + 5};
    int32_t slot = 0;
    ASSERT_EQ(VPdgdfquery(dg, V_Q_SLOTAT, reinterpret_cast<intptr_t>(&p), &slot), 1);
    EXPECT_EQ(slot, 2);
    VXpickentry first{dg->first, 1};
    VXqpick q{p.x, p.y, &first, 0};
    double v = 0;
    ASSERT_EQ(VPdgdfquery(dg, V_Q_VALUE, reinterpret_cast<intptr_t>(&q), &v), 1);
    EXPECT_DOUBLE_EQ(v, 40);
    double sample = 0;
    EXPECT_EQ(VPdgdfquery(dg, V_Q_SAMPLE, reinterpret_cast<intptr_t>(&p), &sample), 1);
    for (int32_t flag : {2, 3, 16, 17}) {
        reports.clear();
        EXPECT_EQ(VPdgdfquery(dg, flag, 0, nullptr), 0) << flag;
        EXPECT_TRUE(saw("1/4 Unknown query flag. [VDline]")) << flag;
    }

    // Stacked distributions have no lookups for 9, 10 and 14.
    QN_DATAGROUP *dist = graph(VDlinedist, 2, 10, 0);
    ASSERT_TRUE(start(dist));
    frame(dist, {10, 10});
    reports.clear();
    VXpicklist list{};
    for (int32_t flag : {V_Q_VDPS, V_Q_VALUEAT, V_Q_FLOOR})
        EXPECT_EQ(VPdgdfquery(dist, flag, reinterpret_cast<intptr_t>(&q), &list), 0) << flag;
    EXPECT_TRUE(reports.empty());
}

TEST_F(LineTest, StepSlotsAndValuesUseTheStepLookups)
{
    QN_DATAGROUP *dg = graph(VDstep, 1, 10, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    for (double v : {10.0, 40.0, 70.0})
        frame(dg, {v});
    VXqpoint p{b[0] + 1.5 * s[0] + 1, b[1] + 5};
    int32_t slot = 0, expected = 0;
    ASSERT_EQ(VXgetstepslot(b[0], b[1], b[2], b[3], s[0], s[1], p.x, p.y, &expected), 1);
    ASSERT_EQ(VPdgdfquery(dg, V_Q_SLOTAT, reinterpret_cast<intptr_t>(&p), &slot), 1);
    EXPECT_EQ(slot, expected);
    VXpickentry first{dg->first, 1};
    VXqpick q{p.x, p.y, &first, 0};
    double v = 0, w = 0;
    ASSERT_EQ(VPdgdfquery(dg, V_Q_VALUE, reinterpret_cast<intptr_t>(&q), &v), 1);
    ASSERT_EQ(VXgetstepvalue(dg, b[0], b[1], b[2], b[3], s[0], s[1], 1, 3, p.x, p.y, &first, 0, &w), 1);
    EXPECT_DOUBLE_EQ(v, w);
}

// ---- Pick lists ----

TEST_F(LineTest, PickListsNameTheVariablesUnderThePoint)
{
    QN_DATAGROUP *dg = graph(VDline, 2, 10, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    for (int i = 0; i < 4; i++)
        frame(dg, {20, 80});
    // On the red line at the centre of slot 2 (lookup slot 3).
    const double x = b[0] + 2.5 * s[0];
    const double yr = (20.0) / 100 * s[1] + b[1], yg = 80.0 / 100 * s[1] + b[1];
    VXpicklist list{};
    VXqpoint onRed{x, yr};
    ASSERT_EQ(VPdgdfquery(dg, V_Q_VDPS, reinterpret_cast<intptr_t>(&onRed), &list), 1);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.entries[0].number, 1);
    VXqpoint onGreen{x, yg};
    ASSERT_EQ(VPdgdfquery(dg, V_Q_VDPS, reinterpret_cast<intptr_t>(&onGreen), &list), 1);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.entries[0].number, 2);
    VXqpoint between{x, (yr + yg) / 2};
    EXPECT_EQ(VPdgdfquery(dg, V_Q_VDPS, reinterpret_cast<intptr_t>(&between), &list), 0);

    QN_DATAGROUP *fill = graph(VDlinefill, 2, 10, 0);
    ASSERT_TRUE(start(fill));
    double fb[4], fs[2];
    box(fill, fb, fs);
    for (int i = 0; i < 4; i++)
        frame(fill, {40, 40});
    // Below the first boundary: variable 1; between the two: variable 2.
    const double fx = fb[0] + 2.5 * fs[0];
    VXqpoint low{fx, fb[1] + 0.1 * fs[1]}, mid{fx, fb[1] + 0.3 * fs[1]};
    ASSERT_EQ(VPdgdfquery(fill, V_Q_VDPS, reinterpret_cast<intptr_t>(&low), &list), 1);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.entries[0].number, 1);
    ASSERT_EQ(VPdgdfquery(fill, V_Q_VDPS, reinterpret_cast<intptr_t>(&mid), &list), 1);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.entries[0].number, 2);

    QN_DATAGROUP *step = graph(VDstep, 1, 10, 0);
    ASSERT_TRUE(start(step));
    double sb[4], ss[2];
    box(step, sb, ss);
    for (double v : {20.0, 20.0, 60.0})
        frame(step, {v});
    // On the riser of lookup slot 3 (the centre), half way up.
    VXqpoint riser{sb[0] + 2.5 * ss[0], sb[1] + 0.4 * ss[1]};
    ASSERT_EQ(VPdgdfquery(step, V_Q_VDPS, reinterpret_cast<intptr_t>(&riser), &list), 1);
    EXPECT_EQ(list.entries[0].number, 1);
}

}  // namespace
