// Tests of the stand-alone axis on the metafile device: defaults, the
// attribute lists and their refusals, setup, the walk of tick marks,
// labels and grid lines, scrolling, the get flags and the colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ticks_fixture.h"

namespace {

using ticktest::Command;
using ticktest::fake_label;
using ticktest::fake_tld;
using ticktest::FakeLabel;

// Axes made through axis() are owned by the fixture. A test draws between mark() and a read of the
// recorded commands. Reading does not move the mark, so texts and vectors of one drawing can be
// fetched one after the other.
class AxisTest : public ticktest::TicksTest {
protected:
    // The axes go before the base fixture is torn down. They are kept in axes_, so an axis is
    // released even when an ASSERT ends its test early.
    void TearDown() override {
        for (VUax *ax : axes_)
            VUaxDestroy(ax);
        ticktest::TicksTest::TearDown();
    }
    // The returned pointer stays owned by axes_. A test that destroyed it as well would free it
    // twice in TearDown.
    VUax *axis(double lo, double hi) {
        VUax *ax = VUaxCreate(lo, hi);
        axes_.push_back(ax);
        return ax;
    }
    // The marks across a +x or -x axis at y (vectors starting on it), by
    // their x coordinate.
    std::vector<Command> marks_from_y(long y) {
        std::vector<Command> out;
        // Both conditions matter: the vector must start exactly on the axis and keep its x. Grid
        // lines start one pixel off the axis (y 61 for an axis at 60), so they are not counted as
        // marks.
        for (const Command &c : only(since_mark(), 'v'))
            if (c.points[0].second == y && c.points[1].first == c.points[0].first)
                out.push_back(c);
        return out;
    }
    std::vector<VUax *> axes_;
};

TEST_F(AxisTest, CreateSetsTheDefaults) {
    VUax *ax = axis(-5, 20);
    EXPECT_EQ(ax->identity, VUaxAxisType);
    EXPECT_STREQ(VUaxAxisType, "This is an AXIS data structure");
    ASSERT_NE(ax->tld.td, nullptr);
    EXPECT_EQ(ax->tld.td->low, -5);
    EXPECT_EQ(ax->tld.td->high, 20);
    EXPECT_EQ(ax->tld.td->pixelLength, 100);
    // The label function and the direction are still open here. Setup fills them in when the
    // caller has not: the default label function and direction 2 (+y), as SetListsAndTheirRefusals
    // checks.
    EXPECT_EQ(ax->tld.fn, nullptr);
    EXPECT_EQ(ax->axisColor, -1);
    EXPECT_EQ(ax->gridColor, -1);
    EXPECT_EQ(ax->direction, 0);
    EXPECT_EQ(ax->ticLabels, 1);
    EXPECT_EQ(ax->tics, 1);
    EXPECT_EQ(ax->minorTics, 1);
    EXPECT_EQ(ax->grid, 0);
    EXPECT_EQ(ax->rangeLow, -5);
    EXPECT_EQ(ax->rangeHigh, 20);
    // The drawing data exists only after a successful setup, so a null draw means that the axis
    // has not been laid out.
    EXPECT_EQ(ax->draw, nullptr);
}

TEST_F(AxisTest, LabelsOfADefaultAxisKeepTheirDistance) {
    // 0..100 over 200 pixels: labels at least 200 / 16 = 12 pixels apart,
    // and on a horizontal axis at least a label's width (3 x 7) plus 2.
    struct {
        int direction;
        double minGap;
    } cases[] = {{2, 12}, {1, 23}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.direction);
        VUax *ax = axis(0, 100);
        double origin[2] = {100, 40};
        ASSERT_EQ(VUaxSet(ax, V_AX_LENGTH, 200, V_AX_ORIGIN, origin, V_AX_DIRECTION, c.direction, 0), 1);
        ASSERT_EQ(VUaxSetupForDrawing(ax), 1);
        double pixels = 0;
        ASSERT_EQ(VUaxGet(ax, V_AX_LABEL_PIXELS, &pixels), 1);
        EXPECT_GE(pixels, c.minGap);
        mark();
        VUaxDraw(ax);
        std::vector<Command> t = only(since_mark(), 't');
        ASSERT_GE(t.size(), 3u);
        std::vector<std::string> labels = stripped_texts();
        EXPECT_EQ(labels.front(), "0");
        EXPECT_EQ(labels.back(), "100");
        for (size_t i = 1; i < t.size(); i++) {
            // Labels follow each other along y on a vertical axis and along x on a horizontal one.
            // The distance is taken without its sign and may fall one pixel short, because text
            // positions are whole pixels.
            long gap = c.direction == 2 ? t[i].points[0].second - t[i - 1].points[0].second
                                        : t[i].points[0].first - t[i - 1].points[0].first;
            EXPECT_GE(std::labs(gap), (long)c.minGap - 1);
        }
    }
}

TEST_F(AxisTest, GapsTenAndThirtyOverOneHundredPixels) {
    VUax *ax = axis(0, 100);
    double origin[2] = {50, 60};
    // The attribute list is variadic, so the compiler converts no argument to the type a flag
    // expects. The gaps must be written 10.0 and 30.0, not 10 and 30, and the closing 0 ends the
    // list.
    VUaxSet(ax, V_AX_DIRECTION, 1, V_AX_ORIGIN, origin, V_AX_MIN_TIC_GAP, 10.0, V_AX_MIN_LABEL_GAP, 30.0, 0);
    mark();
    // No setup call comes before this one: drawing lays out an axis that has not been set up, and
    // the values read below come from that layout.
    VUaxDraw(ax);
    double step = 0, pixels = 0;
    int32_t interval = 0;
    VUaxGet(ax, V_AX_TIC_STEP, &step);
    VUaxGet(ax, V_AX_TIC_PIXELS, &pixels);
    VUaxGet(ax, V_AX_LABEL_INTERVAL, &interval);
    // The default length of 100 pixels over 0..100 gives one pixel per unit, so a gap of 10 pixels
    // is a step of 10. Labels come at 5 ticks, 50 pixels, which keeps the minimum of 30.
    EXPECT_EQ(step, 10);
    EXPECT_EQ(pixels, 10);
    EXPECT_EQ(interval, 5);
    // Each label is padded to the width of the widest, centred.
    EXPECT_EQ(texts(), (std::vector<std::string>{" 0 ", " 50", "100"}));
    // Marks below the axis (side 1 of +x): full at labels, half between.
    std::vector<Command> m = marks_from_y(60);
    // A step of 10 from 0 to 100 with both ends counted gives 11 marks.
    ASSERT_EQ(m.size(), 11u);
    for (size_t i = 0; i < m.size(); i++) {
        EXPECT_EQ(m[i].points[0].first, 50 + 10 * (long)i);
        EXPECT_EQ(m[i].points[1].second, i % 5 == 0 ? 60 - 6 : 60 - 3) << i;
    }
    // Labels hang below the marks (offset 10), centred on them.
    std::vector<Command> t = only(since_mark(), 't');
    // " 50" belongs at x = 50 + 50 = 100. Three characters of 7 pixels are 21 wide, and half of
    // that, cut to 10, is taken off. In y the label's height of 9 comes off below the offset,
    // since a text is placed by its lower edge.
    EXPECT_EQ(t[1].points[0].first, 100 - 10);
    EXPECT_EQ(t[1].points[0].second, 60 - 10 - 9);
}

TEST_F(AxisTest, StartValueScrollsWithoutANewLayout) {
    VUax *ax = axis(0, 100);
    double origin[2] = {50, 60};
    // The axis shows 0..100, while V_AX_RANGE gives the wider 0..200 that it may scroll through.
    // The range has to be set before setup, as it is refused afterwards.
    VUaxSet(ax, V_AX_DIRECTION, 1, V_AX_ORIGIN, origin, V_AX_MIN_TIC_GAP, 10.0, V_AX_MIN_LABEL_GAP, 30.0,
            V_AX_RANGE, 0.0, 200.0, 0);
    ASSERT_EQ(VUaxSetupForDrawing(ax), 1);
    size_t before = report_count();
    // Unlike the range or the direction, the start value may change after setup. The shown part
    // becomes 10..110 and the step stays 10, and the unchanged report count proves that nothing
    // was refused.
    EXPECT_EQ(VUaxSet(ax, V_AX_START_VALUE, 10.0, 0), 1);
    EXPECT_EQ(report_count(), before);
    double first = 0, step = 0;
    VUaxGet(ax, V_AX_FIRST_TIC, &first);
    VUaxGet(ax, V_AX_TIC_STEP, &step);
    EXPECT_EQ(first, 10);
    EXPECT_EQ(step, 10);
    mark();
    VUaxDraw(ax);
    // Labels stay on multiples of 50 and do not move with the start value, so the first mark, 10,
    // has none.
    EXPECT_EQ(stripped_texts(), (std::vector<std::string>{"50", "100"}));
    std::vector<Command> m = marks_from_y(60);
    ASSERT_EQ(m.size(), 11u);  // 10 .. 110
    EXPECT_EQ(m[0].points[0].first, 50);
    EXPECT_EQ(m[4].points[1].second, 60 - 6);  // 50 is labelled
    int32_t phase = -1;
    // On a get this flag stores an integer, not a label function. It is 1 here: the first tick,
    // 10, lies one step past the labelled 0, so the next label is four ticks on, at 50, which is
    // m[4].
    VUaxGet(ax, V_AX_LABEL_FCN_RAW, &phase);
    EXPECT_EQ(phase, 1);
}

// Steps of 0.1 from -0.3 do not have to meet zero exactly in binary arithmetic; -0.3 + 0.1 + 0.1 +
// 0.1 leaves a remainder of about 3e-17. The middle one of the seven labels must still read "0".
TEST_F(AxisTest, NearZeroValuesAreLabelledZero) {
    VUax *ax = axis(-0.3, 0.3);
    double origin[2] = {300, 40};
    VUaxSet(ax, V_AX_LENGTH, 300, V_AX_ORIGIN, origin, V_AX_MIN_TIC_SPACING, 0.1, V_AX_MIN_LABEL_SPACING, 0.1,
            0);
    mark();
    VUaxDraw(ax);
    std::vector<std::string> t = stripped_texts();
    ASSERT_EQ(t.size(), 7u);
    EXPECT_EQ(t[3], "0");
}

TEST_F(AxisTest, BoundsAndExtentNeedSetup) {
    VUax *ax = axis(0, 100);
    double origin[2] = {50, 60};
    VUaxSet(ax, V_AX_DIRECTION, 1, V_AX_ORIGIN, origin, 0);
    // The arrays start with non-zero values so that the checks can tell a get that clears its
    // output from one that leaves it alone. A refused get returns 0 and stores zeros.
    double box[4] = {1, 2, 3, 4}, ext[2] = {5, 6};
    EXPECT_EQ(VUaxGet(ax, V_AX_BOUNDS, box), 0);
    EXPECT_TRUE(saw("2/4 Must call VUaxSetupForDrawing before getting axis bounds. [VUaxGet]"));
    EXPECT_EQ(std::vector<double>(box, box + 4), std::vector<double>(4, 0.0));
    EXPECT_EQ(VUaxGet(ax, V_AX_TICLABEL_EXTENT, ext), 0);
    EXPECT_TRUE(saw("Must call VUaxSetupForDrawing before getting tick label extent."));
    EXPECT_EQ(ext[0], 0);
    EXPECT_EQ(ext[1], 0);

    ASSERT_EQ(VUaxSetupForDrawing(ax), 1);
    EXPECT_EQ(VUaxGet(ax, V_AX_TICLABEL_EXTENT, ext), 1);
    EXPECT_EQ(ext[0], 21);
    EXPECT_EQ(ext[1], 9);
    // Along: half a label each way; across: down to the label's far edge
    // (offset 10 + height 9), the marks (6) inside that.
    EXPECT_EQ(VUaxGet(ax, V_AX_BOUNDS, box), 1);
    // The order is low x, low y, high x, high y. These are margins around the axis, without its
    // own 100 pixels: 21 / 2 = 10.5 at either end, and 10 + 9 = 19 below.
    EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{-10.5, -19, 10.5, 0}));

    VUax *up = axis(0, 100);
    VUaxSet(up, V_AX_ORIGIN, origin, V_AX_TICLABELS, 0, 0);
    VUaxSetupForDrawing(up);
    VUaxGet(up, V_AX_BOUNDS, box);
    // +y, marks on side 3 (left) only.
    EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{-6, 0, 0, 0}));
}

// Side 1 lies to the right when looking along the axis and side 3 to the left. So side 1 is below
// a +x axis but above a -x axis, and turning the direction round swaps the label's place and its
// justification.
TEST_F(AxisTest, LabelSideAndJustificationByDirection) {
    struct {
        int direction, side;
        int16_t just;
        long dx, dy;  // label point minus tick point, before justification
    } cases[] = {
        {1, 3, 14, 0, 10}, {1, 1, 6, 0, -10}, {3, 3, 6, 0, -10}, {3, 1, 14, 0, 10},
        {2, 3, 11, -10, 0}, {2, 1, 9, 10, 0}, {4, 3, 9, 10, 0},  {4, 1, 11, -10, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.direction) + "/" + std::to_string(c.side));
        VUax *ax = axis(0, 100);
        double origin[2] = {300, 200};
        VUaxSet(ax, V_AX_DIRECTION, c.direction, V_AX_ORIGIN, origin, V_AX_LABEL_SIDE, c.side,
                V_AX_MIN_TIC_GAP, 50.0, V_AX_MIN_LABEL_GAP, 50.0, 0);
        ASSERT_EQ(VUaxSetupForDrawing(ax), 1);
        EXPECT_EQ(ax->draw->justification, c.just);
        mark();
        VUaxDraw(ax);
        std::vector<Command> t = only(since_mark(), 't');
        ASSERT_EQ(t.size(), 3u);
        // The first label ("0" padded to "  0", 21 x 9) sits at the start
        // point.
        long x = 300 + c.dx, y = 200 + c.dy;
        // The low two bits give the horizontal justification (1 left, 2 centre, 3 right) and the
        // next two the vertical one (4 top, 8 middle, 12 bottom). For {1, 1, 6, 0, -10}, 6 is top
        // and centre: x = 300 - 10 = 290 and y = 200 - 10 - 9 = 181.
        int h = c.just & 3, v = c.just & 12;
        x -= h == 2 ? 10 : h == 3 ? 21 : 0;
        y -= v == 8 ? 4 : v == 4 ? 9 : 0;
        EXPECT_EQ(t[0].points[0].first, x);
        // Half of the height 9 is 4.5, so y may differ by a pixel according to the rounding.
        EXPECT_NEAR(t[0].points[0].second, y, 1);
    }
}

TEST_F(AxisTest, MinusXLabelsOnSideThreeHangBelowCentred) {
    VUax *ax = axis(0, 100);
    double origin[2] = {400, 100};
    VUaxSet(ax, V_AX_DIRECTION, 3, V_AX_ORIGIN, origin, V_AX_LABEL_SIDE, 3, V_AX_MIN_TIC_GAP, 10.0,
            V_AX_MIN_LABEL_GAP, 30.0, 0);
    mark();
    VUaxDraw(ax);
    std::vector<Command> t = only(since_mark(), 't');
    ASSERT_EQ(t.size(), 3u);
    // "50" at 50 pixels left of the start: centred under it, below the axis.
    EXPECT_EQ(t[1].text, " 50");
    EXPECT_EQ(t[1].points[0].first, 350 - 10);
    EXPECT_EQ(t[1].points[0].second, 100 - 10 - 9);
    // The axis runs left from 400, so the label of 100 is centred on 300 and x falls as the values
    // rise.
    EXPECT_EQ(t[2].points[0].first, 300 - 10);
    // The marks are on side 3 as well (the default of -x): below.
    std::vector<Command> m = marks_from_y(100);
    ASSERT_EQ(m.size(), 11u);
    EXPECT_EQ(m[0].points[1].second, 100 - 6);
}

// Grid lines stand at the labelled ticks only: 0, 50 and 100, not all 11 ticks. The first flag
// drops the lines at both ends and leaves 1; the second drops one of them and leaves 2.
TEST_F(AxisTest, GridEndsAreLeftOutOnRequest) {
    struct {
        int flag12, flag42;
        size_t lines;
    } cases[] = {{0, 0, 3}, {1, 0, 1}, {0, 1, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.flag12) + std::to_string(c.flag42));
        VUax *ax = axis(0, 100);
        double origin[2] = {50, 60};
        VUaxSet(ax, V_AX_DIRECTION, 1, V_AX_ORIGIN, origin, V_AX_MIN_TIC_GAP, 10.0, V_AX_MIN_LABEL_GAP, 30.0,
                V_AX_GRID, 1, V_AX_GRID_LENGTH, -50, V_AX_FLAG12, c.flag12, V_AX_FLAG42, c.flag42, 0);
        mark();
        VUaxDraw(ax);
        size_t grid = 0;
        // A length of -50 shows as a line from y 61 to 111, which starts one pixel off the axis.
        // Matching both ends keeps the tick marks out of the count.
        for (const Command &v : only(since_mark(), 'v'))
            if (v.points[0].second == 61 && v.points[1].second == 111)
                grid++;
        EXPECT_EQ(grid, c.lines);
    }
}

TEST_F(AxisTest, PatternedGridLines) {
    VUax *ax = axis(0, 100);
    double origin[2] = {50, 60};
    // Marks and labels are switched off so that only the grid is left to draw. With line type -3
    // its lines arrive as 'l' commands carrying the pattern number 3, and no plain vectors are
    // written.
    VUaxSet(ax, V_AX_DIRECTION, 1, V_AX_ORIGIN, origin, V_AX_MIN_TIC_GAP, 10.0, V_AX_MIN_LABEL_GAP, 30.0,
            V_AX_GRID, 1, V_AX_GRID_LENGTH, 50, V_AX_GRID_LINETYPE, -3, V_AX_TICS, 0, V_AX_TICLABELS, 0, 0);
    mark();
    VUaxDraw(ax);
    std::vector<Command> cs = since_mark();
    EXPECT_TRUE(only(cs, 'v').empty());
    std::vector<Command> l = only(cs, 'l');
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].ints[0], 3);
}

TEST_F(AxisTest, ColoursOfMarksAndGrid) {
    struct {
        int axisColour, gridColour;
        std::vector<long> sent;
    } cases[] = {
        {-1, -1, {}},
        {5, -1, {5}},
        {-1, 4, {4}},
        {5, 4, {5, 4, 5, 4, 5, 4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.axisColour) + "/" + std::to_string(c.gridColour));
        GRcolor(1);
        GRpoint a = {0, 0};
        // A colour reaches the stream only with the next primitive. This dot sends colour 1 before
        // the mark, so it cannot turn up among the colours counted for the axis.
        GRmove_and_vector(&a, &a);
        VUax *ax = axis(0, 100);
        double origin[2] = {50, 60};
        VUaxSet(ax, V_AX_DIRECTION, 1, V_AX_ORIGIN, origin, V_AX_MIN_TIC_GAP, 50.0, V_AX_MIN_LABEL_GAP, 50.0,
                V_AX_GRID, 1, V_AX_GRID_LENGTH, 20, V_AX_TICLABELS, 0, 0);
        // The axis colour is passed negated, and -5 must still draw in colour 5. The grid colour
        // is passed as it is.
        if (c.axisColour >= 0)
            VUaxSet(ax, V_AX_COLOR, -c.axisColour, 0);
        if (c.gridColour >= 0)
            VUaxSet(ax, V_AX_GRID_COLOR, c.gridColour, 0);
        mark();
        VUaxDraw(ax);
        std::vector<long> sent, expected;
        for (const Command &k : only(since_mark(), 'C'))
            sent.push_back(k.ints[0]);
        // The stream holds colour words rather than table indexes, so the expected indexes are
        // converted before comparing.
        for (long i : c.sent)
            expected.push_back(colour_word((int)i));
        EXPECT_EQ(sent, expected);
    }
}

TEST_F(AxisTest, SetListsAndTheirRefusals) {
    VUax *ax = axis(0, 100);
    // An unknown flag ends the list: the pair after it is not applied.
    EXPECT_EQ(VUaxSet(ax, V_AX_GRID, 1, 99, 5, V_AX_TICS, 0, 0), 0);
    EXPECT_TRUE(saw("1/4 Unknown attribute flag [VUaxSet]"));
    EXPECT_EQ(ax->grid, 1);
    EXPECT_EQ(ax->tics, 1);
    // A get-only flag is unknown to VUaxSet.
    EXPECT_EQ(VUaxSet(ax, V_AX_TIC_STEP, 3.0, V_AX_TICS, 0, 0), 0);
    EXPECT_EQ(ax->tics, 1);

    double origin[2] = {10, 10};
    VUaxSet(ax, V_AX_ORIGIN, origin, 0);
    ASSERT_EQ(VUaxSetupForDrawing(ax), 1);
    // After setup: a late flag is skipped (its values read) and the list
    // goes on.
    size_t before = report_count();
    // Three flags are refused here, one report each, yet the call returns 1 and the grid colour
    // after them takes effect. That works only because the refused flags' two doubles, one integer
    // and two pointers are still taken off the list.
    EXPECT_EQ(VUaxSet(ax, V_AX_RANGE, 5.0, 6.0, V_AX_DIRECTION, 3, V_AX_LABEL_FCN, fake_label, nullptr,
                      V_AX_GRID_COLOR, 9, 0),
              1);
    EXPECT_EQ(report_count(), before + 3);
    EXPECT_TRUE(saw("1/4 Can't change attribute after the axis has been drawn. [VUaxSet]"));
    EXPECT_EQ(ax->rangeLow, 0);
    EXPECT_EQ(ax->direction, 2);
    EXPECT_TRUE(VXisdeflabel(ax->tld.fn));
    EXPECT_EQ(ax->gridColor, 9);

    int32_t n = 0;
    // Flags for setting and for getting are separate sets: the grid flag can be set but not read
    // back.
    EXPECT_EQ(VUaxGet(ax, V_AX_GRID, &n), 0);
    EXPECT_TRUE(saw("1/4 Unknown attribute flag [VUaxGet]"));
    EXPECT_EQ(VUaxGet(ax, 0, &n), 0);

    EXPECT_EQ(VUaxSet(nullptr, V_AX_GRID, 1, 0), 0);
    EXPECT_EQ(VUaxGet(nullptr, V_AX_TIC_STEP, nullptr), 0);
    VUaxDestroy(nullptr);
}

TEST_F(AxisTest, LengthAfterSetupLaysOutAgain) {
    VUax *ax = axis(0, 100);
    double origin[2] = {50, 60};
    VUaxSet(ax, V_AX_ORIGIN, origin, V_AX_MIN_TIC_GAP, 10.0, V_AX_MIN_LABEL_GAP, 30.0, V_AX_FIXED_EXPONENT, 1, 0);
    ASSERT_EQ(VUaxSetupForDrawing(ax), 1);
    double pixels = 0;
    VUaxGet(ax, V_AX_TIC_PIXELS, &pixels);
    EXPECT_EQ(pixels, 10);
    // The sign of the length is dropped, so -400 is stored as 400. Unlike a late range or
    // direction, a new length is accepted after setup and the layout is worked out again.
    EXPECT_EQ(VUaxSet(ax, V_AX_LENGTH, -400, 0), 1);
    EXPECT_EQ(ax->tld.td->pixelLength, 400);
    int32_t exponent = -1, interval = 0;
    double step = 0;
    VUaxGet(ax, V_AX_TIC_PIXELS, &pixels);
    VUaxGet(ax, V_AX_TIC_STEP, &step);
    VUaxGet(ax, V_AX_EXPONENT, &exponent);
    VUaxGet(ax, V_AX_LABEL_INTERVAL, &interval);
    // Exponent fixed at 0 again: steps of 5 over 400 pixels, labels every 10.
    EXPECT_EQ(exponent, 0);
    // At 4 pixels per unit a step of 2 would be 8 pixels, below the minimum gap of 10, so the step
    // is 5, or 20 pixels. Two ticks make 40 pixels, enough for the label gap of 30.
    EXPECT_EQ(step, 5);
    EXPECT_EQ(pixels, 20);
    EXPECT_EQ(interval, 2);
}

TEST_F(AxisTest, SetupAndDrawRefusals) {
    VUax *ax = axis(0, 100);
    VUaxSet(ax, V_AX_LENGTH, 0, 0);
    EXPECT_EQ(VUaxSetupForDrawing(ax), 0);
    EXPECT_TRUE(saw("2/4 Axis needs to have its length specified [VUaxSetupForDrawing]"));
    EXPECT_EQ(ax->draw, nullptr);

    VUax *empty = axis(5, 5);
    VUaxSet(empty, V_AX_LENGTH, 0, 0);
    // An axis whose two ends are equal passes setup even with length 0, whereas the same length
    // over 0..100 is refused.
    EXPECT_EQ(VUaxSetupForDrawing(empty), 1);

    VUax *nowhere = axis(0, 100);
    mark();
    // Without an origin there is nowhere to start. VUaxDrawRange reports that and returns 0, and
    // neither call writes a command.
    EXPECT_EQ(VUaxDrawRange(nowhere, 0, 100), 0);
    VUaxDraw(nowhere);
    EXPECT_TRUE(saw("2/4 No axis start point [VUaxDrawRange]"));
    EXPECT_TRUE(since_mark().empty());
}

TEST_F(AxisTest, DrawRangePicksTheTicksInside) {
    VUax *ax = axis(0, 100);
    double origin[2] = {50, 60};
    VUaxSet(ax, V_AX_DIRECTION, 1, V_AX_ORIGIN, origin, V_AX_MIN_TIC_GAP, 10.0, V_AX_MIN_LABEL_GAP, 30.0, 0);
    ASSERT_EQ(VUaxSetupForDrawing(ax), 1);
    // Both limits are inclusive: 20 to 50 gives 20, 30, 40 and 50. A limit beyond the axis adds no
    // ticks, so 95 to 500 gives only 100. A range off the axis or one given backwards draws no
    // marks but still counts as success.
    struct {
        double from, to;
        size_t marks;
    } cases[] = {{20, 50, 4}, {45, 55, 1}, {95, 500, 1}, {-50, -1, 0}, {60, 40, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from);
        mark();
        EXPECT_EQ(VUaxDrawRange(ax, c.from, c.to), 1);
        EXPECT_EQ(marks_from_y(60).size(), c.marks);
    }
}

TEST_F(AxisTest, LabelFunctionsCopiedOrMadeFromBytes) {
    VUax *ax = axis(0, 100);
    FakeLabel f = {{4, 0, 0}, "lbl"};
    void *block = VIargcreate(&f, sizeof f);
    VUaxSet(ax, V_AX_LABEL_FCN, fake_label, block, 0);
    EXPECT_NE(ax->tld.args, block);
    EXPECT_EQ(VIargsize(ax->tld.args), sizeof f);
    // The axis holds its own copy of the block, so the caller keeps ownership of this one and may
    // free it at once. The calls below still use the label function with the copied data.
    VIargfree(block);
    int32_t width = 0;
    EXPECT_EQ(VUaxGet(ax, V_AX_LABEL_WIDTH, &width), 1);
    // The width comes from the block, 4, and not from the length of the text "lbl".
    EXPECT_EQ(width, 4);
    char out[VX_TICLABEL_ROOM];
    EXPECT_EQ(VUaxGet(ax, V_AX_FORMAT_LABEL, 3.0, out), 1);
    EXPECT_STREQ(out, "lbl");

    FakeLabel g = {{2, 0, 0}, "raw"};
    VUaxSet(ax, V_AX_LABEL_FCN_RAW, fake_label, &g, (int)sizeof g, 0);
    VUaxGet(ax, V_AX_FORMAT_LABEL, 3.0, out);
    EXPECT_STREQ(out, "raw");
    // The raw form takes a pointer and a byte count and makes the block itself. With a negative
    // count no block is made and the arguments stay null, whatever the pointer is.
    VUaxSet(ax, V_AX_LABEL_FCN_RAW, VXtddeflabelfcn, &g, -5, 0);
    EXPECT_EQ(ax->tld.args, nullptr);
    // A null label function is allowed: the width is then 0 and formatting gives an empty string.
    VUaxSet(ax, V_AX_LABEL_FCN, nullptr, nullptr, 0);
    EXPECT_EQ(VUaxGet(ax, V_AX_LABEL_WIDTH, &width), 1);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(VUaxGet(ax, V_AX_FORMAT_LABEL, 3.0, out), 1);
    EXPECT_STREQ(out, "");
}

TEST_F(AxisTest, DefaultLabelsFitTheWholeScrollRange) {
    VUax *ax = axis(0, 100);
    double origin[2] = {50, 60};
    VUaxSet(ax, V_AX_ORIGIN, origin, V_AX_RANGE, 0.0, 100000.0, 0);
    ASSERT_EQ(VUaxSetupForDrawing(ax), 1);
    int32_t width = 0;
    VUaxGet(ax, V_AX_LABEL_WIDTH, &width);
    // The shown part, 0..100, needs only 3 characters, but the width is that of "100000", the
    // longest label scrolling can bring up. Formatting returns the text without padding, so 99990
    // comes back as 5 characters.
    EXPECT_EQ(width, 6);
    char out[VX_TICLABEL_ROOM];
    VUaxGet(ax, V_AX_FORMAT_LABEL, 99990.0, out);
    EXPECT_STREQ(out, "99990");
}

TEST_F(AxisTest, LabelColourAndFontAreCopies) {
    VUax *ax = axis(0, 100);
    VItitle colour = {6, 0};
    VItitlefont *font = VItitlefontcreate();
    VUaxSet(ax, V_AX_LABEL_COLOR, &colour, V_AX_LABEL_FONT, font, 0);
    EXPECT_NE(ax->tld.color, &colour);
    EXPECT_EQ(ax->tld.color->color, 6);
    EXPECT_EQ(ax->tld.color->useDefault, 0);
    ASSERT_NE(ax->tld.font, nullptr);
    EXPECT_NE(ax->tld.font, font);
    // Freeing the caller's font must leave the axis's copy usable, since the axis is still alive.
    VItitlefontfree(font);
    VUaxSet(ax, V_AX_LABEL_COLOR, nullptr, V_AX_LABEL_FONT, nullptr, 0);
    // Null resets the two differently: the colour structure stays in place with useDefault set to
    // 1, while the font pointer itself becomes null.
    EXPECT_EQ(ax->tld.color->useDefault, 1);
    EXPECT_EQ(ax->tld.font, nullptr);
}

TEST_F(AxisTest, FirstTickPointAndPosition) {
    // The axis starts at 3, so the first multiple of 10 is 7 units, here 7 pixels, further on.
    // Direction 3 gives x = 50 - 7 = 43, and direction 4 gives y = 60 - 7 = 53. The position is
    // the coordinate along the axis: x for directions 1 and 3, y for 2 and 4.
    struct {
        int direction;
        double x, y, pos;
    } cases[] = {{1, 57, 60, 57}, {2, 50, 67, 67}, {3, 43, 60, 43}, {4, 50, 53, 53}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.direction);
        VUax *ax = axis(3, 103);
        double origin[2] = {50, 60};
        VUaxSet(ax, V_AX_DIRECTION, c.direction, V_AX_ORIGIN, origin, V_AX_MIN_TIC_GAP, 10.0,
                V_AX_MIN_LABEL_GAP, 30.0, 0);
        ASSERT_EQ(VUaxSetupForDrawing(ax), 1);
        double p[2] = {0, 0}, pos = 0;
        VUaxGet(ax, V_AX_FIRST_TIC_POINT, p);
        VUaxGet(ax, V_AX_FIRST_TIC_POS, &pos);
        EXPECT_NEAR(p[0], c.x, 1e-9);
        EXPECT_NEAR(p[1], c.y, 1e-9);
        EXPECT_NEAR(pos, c.pos, 1e-9);
        double label = 0;
        VUaxGet(ax, V_AX_LABEL_STEP, &label);
        EXPECT_EQ(label, 50);
    }
}

TEST_F(AxisTest, LogAxisMinorMarks) {
    // 1..1000 has 4 powers of ten and 3 decades between them, and the minor marks thin out as a
    // decade gets shorter. At 300 pixels a decade has 100 and holds all 8 marks (2 to 9); at 120
    // it has 40 and holds 4, so 4 + 3 * 4 = 16 marks; at 15 it has 5 and holds none.
    struct {
        int length;
        size_t marks;
    } cases[] = {{300, 4 + 3 * 8}, {120, 4 + 3 * 4}, {21, 4 + 3 * 1}, {15, 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        VUax *ax = axis(1, 1000);
        double origin[2] = {20, 60};
        VUaxSet(ax, V_AX_DIRECTION, 1, V_AX_LOG, 1, V_AX_LENGTH, c.length, V_AX_ORIGIN, origin,
                V_AX_MIN_TIC_GAP, 1.0, V_AX_MIN_LABEL_GAP, 1.0, V_AX_TICLABELS, 0, 0);
        mark();
        VUaxDraw(ax);
        EXPECT_EQ(marks_from_y(60).size(), c.marks);
    }
    // Labels of a log axis show the powers of ten.
    VUax *ax = axis(1, 1000);
    double origin[2] = {20, 60};
    VUaxSet(ax, V_AX_DIRECTION, 1, V_AX_LOG, 1, V_AX_LENGTH, 300, V_AX_ORIGIN, origin, 0);
    mark();
    VUaxDraw(ax);
    EXPECT_EQ(stripped_texts(), (std::vector<std::string>{"1", "10", "100", "1000"}));
}

}  // namespace
