// Horizontal bars and the indicator on the headless "X" device: the two
// words are registered and fill one table; bars have the lengths their
// values ask for (read from the window's pixels), rows sweep with a gap,
// and a partial scroll moves the kept rows up; a single-row graph repaints
// only the difference when a bar grows or shrinks; the indicator moves its
// marker; queries answer or warn; and a slot too small for a track is
// refused instead of hanging setup.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_formatter.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_hbar.h"
#include "qn_lookup.h"
#include "qn_picklist.h"
#include "qn_registry.h"
#include "qn_vardesc.h"

#include "formatter_fixture.h"

namespace {

using namespace fxt;

class HbarTest : public FormatterTest {
protected:
    // A horizontal-bar graph with full-width bars (the first variable has
    // a marker symbol, so the bars are not put on the inset track).
    QN_DATAGROUP *bars(int n, int slots, int scroll)
    {
        QN_DATAGROUP *dg = graph(VDbarhoriz, n, slots, scroll);
        VPvdsymbol(dg->first, '*');
        return dg;
    }
    static int norm(double v) { return (int)std::trunc(v * 32767.0 / 100.0); }
    // The last x of a full-width bar of value v (range 0..100).
    static int end_x(double v, const double *b, const double *s)
    {
        int e = (int)std::trunc(norm(v) * s[0] / 32767.0);
        if (e > 0)
            e--;
        return (int)b[0] + e;
    }
    // The middle row of variable i's band in row `slot` of n variables.
    static int band_y(int slot, int i, int n, const double *b, const double *s)
    {
        int t = std::max((int)std::trunc(s[1] / (n + 1)), 1);
        return (int)(slot * s[1] + b[1]) + t / 2 + i * t + t / 2;
    }
    // The rightmost pixel of colour c in the row y, -1 when none.
    int right_end(int y, uint32_t c) const
    {
        int last = -1;
        for (int x = 0; x < W; x++)
            if (at(x, y) == c)
                last = x;
        return last;
    }
    // Pixels of colour c in the row y from x0 on (the data area's left
    // edge: bars start on the base line one column left of it, in the
    // data frame's column, which erasing rows leaves alone).
    int row_count(int y, uint32_t c, int x0 = 0) const
    {
        int k = 0;
        for (int x = x0; x < W; x++)
            k += at(x, y) == c;
        return k;
    }
    // Paints a pixel block straight onto the device, a mark that only a
    // repaint of that place removes.
    void mark(int x0, int y0, int x1, int y1, int colour = kBlack)
    {
        GRselect(physical_);
        GRcolor(colour);
        GRpoint p{(double)x0, (double)y0}, q{(double)x1, (double)y1};
        GRf_rectangle(&p, &q);
        GRflush();
    }
};

TEST_F(HbarTest, TwoWordsAreRegisteredAndFillOneTable)
{
    const struct {
        const char *name;
        VDbuilder *word;
    } words[] = {{"VDbarhoriz", &VDbarhoriz}, {"VDindicator", &VDindicator}};
    for (const auto &w : words) {
        void *f = nullptr;
        ASSERT_EQ(VIgetExtGraph(w.name, &f), 1) << w.name;
        EXPECT_EQ(f, reinterpret_cast<void *>(*w.word));
        VDformatter t{};
        EXPECT_EQ((*w.word)(&t), &t);
        EXPECT_EQ(t.entry, nullptr);
        EXPECT_EQ(t.update, nullptr);
        EXPECT_EQ(t.reserved, nullptr);
        EXPECT_EQ(t.cleanup, VDbarhorizCleanup);
        EXPECT_EQ(t.query, VDbarhorizQuery);
        EXPECT_EQ(t.setup, VDbarhorizSetup);
        EXPECT_EQ(t.drcontext, VDbarhorizDrContext);
        EXPECT_EQ(t.drdata, VDbarhorizDrData);
        EXPECT_EQ(t.takedata, VDbarhorizTakeData);
        EXPECT_EQ(t.message, VDbarhorizMessage);
        EXPECT_NE((*w.word)(nullptr), nullptr);
    }
}

// ---- Rows of bars ----

TEST_F(HbarTest, BarsHaveTheLengthsOfTheirValues)
{
    QN_DATAGROUP *dg = bars(2, 4, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    const double vals[][2] = {{10, 90}, {50, 25}, {100, 5}};
    for (const auto &v : vals)
        frame(dg, {v[0], v[1]});
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(right_end(band_y(k, 0, 2, b, s), kPixRed), end_x(vals[k][0], b, s)) << "row " << k;
        EXPECT_EQ(right_end(band_y(k, 1, 2, b, s), kPixGreen), end_x(vals[k][1], b, s)) << "row " << k;
    }
    EXPECT_EQ(row_count(band_y(3, 0, 2, b, s), kPixRed), 0) << "the row not yet drawn is empty";
}

TEST_F(HbarTest, ContinuousRowsKeepAGapAheadOfTheNewest)
{
    QN_DATAGROUP *dg = bars(1, 4, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    for (int i = 1; i <= 5; i++)
        frame(dg, {i * 15.0});
    // Iteration 5 in row 0, row 1 cleared ahead of it, 3 and 4 in rows 2, 3.
    EXPECT_EQ(right_end(band_y(0, 0, 1, b, s), kPixRed), end_x(75, b, s));
    EXPECT_EQ(row_count(band_y(1, 0, 1, b, s), kPixRed, (int)b[0]), 0);
    EXPECT_EQ(right_end(band_y(2, 0, 1, b, s), kPixRed), end_x(45, b, s));
    EXPECT_EQ(right_end(band_y(3, 0, 1, b, s), kPixRed), end_x(60, b, s));
}

TEST_F(HbarTest, PartialScrollRedrawsTheKeptRowsAtTheTop)
{
    // 5 rows, scroll 2: once full, the newest 3 rows move to rows 0..2 and
    // drawing goes on at row 3.
    QN_DATAGROUP *dg = bars(1, 5, 2);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    for (int i = 1; i <= 6; i++)
        frame(dg, {i * 12.0});
    for (int k = 0; k < 3; k++)
        EXPECT_EQ(right_end(band_y(k, 0, 1, b, s), kPixRed), end_x((k + 3) * 12.0, b, s)) << "row " << k;
    EXPECT_EQ(right_end(band_y(3, 0, 1, b, s), kPixRed), end_x(72, b, s));
    EXPECT_EQ(row_count(band_y(4, 0, 1, b, s), kPixRed, (int)b[0]), 0);
    frame(dg, {84});
    EXPECT_EQ(right_end(band_y(4, 0, 1, b, s), kPixRed), end_x(84, b, s));
}

TEST_F(HbarTest, BarsWithoutAMarkerSymbolRunOnTheInsetTrack)
{
    QN_DATAGROUP *full = bars(1, 1, 0);
    ASSERT_TRUE(start(full));
    double b[4], s[2];
    box(full, b, s);
    frame(full, {100});
    const int y = band_y(0, 0, 1, b, s);
    const int fullLeft = W - 1 - [&] {
        for (int x = 0; x < W; x++)
            if (at(x, y) == kPixRed)
                return W - 1 - x;
        return 0;
    }();
    EXPECT_EQ(fullLeft, (int)b[0] - 1) << "full bars start at the base line";
    VPdgdelete(full);
    mine_.clear();

    QN_DATAGROUP *tracked = graph(VDbarhoriz, 1, 1, 0);
    ASSERT_TRUE(start(tracked));
    box(tracked, b, s);
    frame(tracked, {100});
    const int inset = (int)std::trunc(s[1] / 2) - 1;
    const int length = (int)std::trunc(s[0] - 2 - 2 * inset);
    int left = -1;
    for (int x = 0; x < W && left < 0; x++)
        if (at(x, y) == kPixRed)
            left = x;
    EXPECT_EQ(left, (int)b[0] + inset - 1);
    EXPECT_EQ(right_end(y, kPixRed), (int)b[0] + length - 1 + inset + 1);
}

// ---- A single row repaints only what changed ----

TEST_F(HbarTest, SingleRowGrowsAndShrinksByTheDifferenceOnly)
{
    QN_DATAGROUP *dg = bars(1, 1, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    const int y = band_y(0, 0, 1, b, s);
    frame(dg, {40});
    const int e40 = end_x(40, b, s), e80 = end_x(80, b, s), e20 = end_x(20, b, s);
    ASSERT_EQ(right_end(y, kPixRed), e40);
    // Marks inside the old bar and beyond the new end: growing paints
    // only from the old end to the new one.
    mark(e40 - 10, y, e40 - 8, y);
    mark(e80 + 4, y, e80 + 6, y);
    const uint32_t marked = at(e40 - 9, y);
    ASSERT_NE(marked, kPixRed);
    frame(dg, {80});
    EXPECT_EQ(right_end(y, kPixRed), e80);
    EXPECT_EQ(at(e40 - 9, y), marked) << "the part already drawn was painted again";
    EXPECT_EQ(at(e80 + 5, y), marked) << "beyond the new end was touched";
    for (int x = e40 + 1; x <= e80; x++)
        EXPECT_EQ(at(x, y), kPixRed) << x;
    // Shrinking clears only from the new end to the old one.
    frame(dg, {20});
    EXPECT_EQ(at(e40 - 9, y), e40 - 9 <= e20 ? marked : kPixWhite);
    EXPECT_EQ(at(e80 + 5, y), marked) << "beyond the old end was touched";
    for (int x = e20 + 1; x <= e80; x++)
        EXPECT_EQ(at(x, y), kPixWhite) << x;
    EXPECT_EQ(at(e20, y), kPixRed);
    // An unchanged value paints nothing.
    mark(e20 - 4, y, e20 - 2, y);
    frame(dg, {20});
    EXPECT_EQ(at(e20 - 3, y), marked);
}

TEST_F(HbarTest, SeveralRowsRepaintWholeBars)
{
    // Not incremental: a bar drawn again (the page restarts) covers a mark.
    QN_DATAGROUP *dg = bars(1, 2, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    frame(dg, {60});
    frame(dg, {60});
    const int y = band_y(0, 0, 1, b, s);
    mark((int)b[0] + 1, y, (int)b[0] + 3, y);
    frame(dg, {60});   // row 0 again
    EXPECT_EQ(at((int)b[0] + 2, y), kPixRed);
}

// ---- The indicator ----

TEST_F(HbarTest, IndicatorMovesItsMarker)
{
    QN_DATAGROUP *dg = graph(VDindicator, 1, 1, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    frame(dg, {20});
    const int y = (int)(b[1] + std::trunc(s[1] / 2));
    const int reds20 = row_count(y, kPixRed);
    ASSERT_GT(reds20, 0);
    const int right20 = right_end(y, kPixRed);
    frame(dg, {70});
    const int right70 = right_end(y, kPixRed);
    EXPECT_GT(right70, right20 + 10);
    EXPECT_EQ(row_count(y, kPixRed), reds20) << "the old marker is erased, one marker stays";
    // Unchanged: nothing repainted (a mark on the marker stays).
    mark(right70 - 2, y, right70, y);
    const uint32_t marked = at(right70 - 1, y);
    ASSERT_NE(marked, kPixRed);
    frame(dg, {70});
    EXPECT_EQ(at(right70 - 1, y), marked);
}

TEST_F(HbarTest, IndicatorWithTwoVariablesIsNotIncremental)
{
    QN_DATAGROUP *dg = graph(VDindicator, 2, 1, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    frame(dg, {30, 60});
    const int y = (int)(b[1] + std::trunc(s[1] / 2));
    const int right = right_end(y, kPixRed);
    ASSERT_GT(right, 0);
    mark(right - 2, y, right, y);
    ASSERT_NE(at(right - 1, y), kPixRed);
    frame(dg, {30, 60});
    EXPECT_EQ(at(right - 1, y), kPixRed) << "every frame draws the markers again";
}

TEST_F(HbarTest, SlotTooSmallForATrackFailsSetup)
{
    // A data area under 3 pixels wide leaves no inset whose track holds a
    // marker; setup gives up with a severe report.
    QN_DATAGROUP *dg = graph(VDindicator, 1, 1, 0);
    float vp[4] = {100.0f / W, 10.0f / H, 102.0f / W, (H - 10.0f) / H};
    std::memcpy(dg->vp, vp, sizeof vp);
    EXPECT_EQ(VPdgsetup(dg), 0);
    EXPECT_EQ(VGdgdfdata(dg), nullptr);
    EXPECT_TRUE(saw("2/15 Graph too small to display. [VDindicator]"));
}

// ---- Queries ----

TEST_F(HbarTest, QueriesAnswerOrWarn)
{
    QN_DATAGROUP *ind = graph(VDindicator, 1, 2, 0);
    EXPECT_EQ(VPdgdfquery(ind, V_Q_HASBARS, 0, nullptr), 0) << "answered before setup";
    double out[4];
    EXPECT_EQ(VPdgdfquery(ind, V_Q_DATABOX, 0, out), 0);
    EXPECT_TRUE(reports.empty()) << "no record: silent";
    ASSERT_TRUE(start(ind));
    for (int flag = V_Q_SLOTAT; flag <= V_Q_FLOOR; flag++) {
        reports.clear();
        EXPECT_EQ(VPdgdfquery(ind, flag, 0, out), 0) << flag;
        EXPECT_TRUE(saw("1/4 Unknown query flag. [VDindicator]")) << flag;
    }

    QN_DATAGROUP *hb = bars(1, 4, 0);
    EXPECT_EQ(VPdgdfquery(hb, V_Q_HASBARS, 0, nullptr), 1);
    ASSERT_TRUE(start(hb));
    double b[4], s[2];
    box(hb, b, s);
    for (int flag : {2, 3, 4, 6, 7, 15, 17, 40}) {
        reports.clear();
        EXPECT_EQ(VPdgdfquery(hb, flag, 0, out), 0) << flag;
        EXPECT_TRUE(saw("1/4 Unknown query flag. [VDbarhoriz]")) << flag;
    }
    // The slot under a point counts rows from the data area's y1 edge.
    VXqpoint p{b[0] + 5, b[1] + 2.5 * s[1]};
    int32_t slot = 0;
    EXPECT_EQ(VPdgdfquery(hb, V_Q_SLOTAT, reinterpret_cast<intptr_t>(&p), &slot), 1);
    EXPECT_EQ(slot, 3);
}

TEST_F(HbarTest, PickListNamesTheBarUnderThePoint)
{
    QN_DATAGROUP *dg = bars(2, 1, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    frame(dg, {80, 30});
    VXpicklist list{};
    // On the first bar, left of its end.
    VXqpoint p{b[0] + 5, (double)band_y(0, 0, 2, b, s)};
    ASSERT_EQ(VPdgdfquery(dg, V_Q_VDPS, reinterpret_cast<intptr_t>(&p), &list), 1);
    ASSERT_GE(list.count, 1);
    EXPECT_EQ(list.entries[0].number, 1);
}

}  // namespace

namespace {

using namespace fxt;

class HbarContextTest : public FormatterTest {};

TEST_F(HbarContextTest, FullContextDrawsAxesAndAGridRedrawsWholeBars)
{
    // Ticks, labels and both grids around the rows: every row and the
    // single-row graph redraw whole bars; the grid lines are drawn in the
    // data area.
    for (int slots : {1, 3}) {
        reports.clear();
        QN_DATAGROUP *dg = graph(VDbarhoriz, 1, slots, 0);
        VPvdsymbol(dg->first, '*');
        dg->context = V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_TTICS | V_CTX_TTICLABELS | V_CTX_VTICS |
                      V_CTX_VTICLABELS | V_CTX_VALUEGRID | V_CTX_TIMEGRID;
        ASSERT_TRUE(start(dg)) << slots;
        double b[4], s[2];
        box(dg, b, s);
        for (int i = 1; i <= 5; i++)
            frame(dg, {i * 15.0});
        const int t = std::max((int)std::trunc(s[1] / 2), 1);
        const int y = (int)b[1] + t / 2 + t / 2;
        int red = 0;
        for (int x = (int)b[0]; x < (int)b[2]; x++)
            red += at(x, y) == kPixRed;
        EXPECT_GT(red, 0) << slots;
        if (slots == 1) {
            GRselect(physical_);
            GRcolor(kBlack);
            GRpoint p{b[0] + 1, (double)y - 1}, q{b[0] + 4, (double)y + 1};
            GRf_rectangle(&p, &q);
            frame(dg, {90});
            EXPECT_EQ(at((int)b[0] + 2, y), kPixRed) << "with a grid the whole bar is drawn again";
        }
        for (const std::string &r : reports)
            EXPECT_EQ(r.find("2/"), std::string::npos) << r;
        VPdgdelete(dg);
        mine_.clear();
    }
}

TEST_F(HbarContextTest, IndicatorWithFullContextKeepsOneMarker)
{
    QN_DATAGROUP *dg = graph(VDindicator, 1, 1, 0, -50, 50);
    dg->context = V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_VTICS | V_CTX_VTICLABELS | V_CTX_VALUEGRID;
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    frame(dg, {-40});
    const int reds = count(kPixRed);
    ASSERT_GT(reds, 0);
    frame(dg, {40});
    EXPECT_EQ(count(kPixRed), reds) << "the old marker is erased";
}

}  // namespace
