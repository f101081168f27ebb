// The bullseye on the headless "X" device: the word is registered by name
// and fills its table; setup refuses ranges that differ or are not
// symmetric about zero, an odd number of scalar variables, and a target
// count (the time start) that the variables cannot feed; points are drawn
// from the centre in their pair's colour; trails catch up with a point
// that stops and then the display is left alone.
#include <gtest/gtest.h>

#include "qn_bullseye.h"
#include "qn_graphattr.h"
#include "qn_prim.h"

#include "formatter_fixture.h"

namespace {

using namespace fxt;

class BullseyeTest : public FormatterTest {
protected:
    // Marks a small red square at (x, y) on the window, to see whether the
    // next frame redraws the data box over it.
    void mark(int x, int y)
    {
        GRselect(physical_);
        GRcolor(kRed);
        GRpoint a{(double)x, (double)y}, b{(double)x + 2, (double)y + 2};
        VOgRect(&a, &b, nullptr, nullptr);
    }
    void time_start(QN_DATAGROUP *dg, float start)
    {
        float incr = 1.0f;
        VPdgtime_start_incr(dg, &start, &incr);
    }
};

TEST_F(BullseyeTest, WordIsRegisteredAndFillsItsTable)
{
    void *f = nullptr;
    ASSERT_EQ(VIgetExtGraph("VDbullseye", &f), 1);
    EXPECT_EQ(f, reinterpret_cast<void *>(VDbullseye));
    VDformatter t{};
    EXPECT_EQ(VDbullseyeFormatter(&t), &t);
    EXPECT_EQ(t.entry, nullptr);
    EXPECT_EQ(t.update, nullptr);
    EXPECT_EQ(t.reserved, nullptr);
    EXPECT_EQ(t.cleanup, VDbullseyeCleanup);
    EXPECT_EQ(t.query, VDbullseyeQuery);
    EXPECT_EQ(t.setup, VDbullseyeSetup);
    EXPECT_EQ(t.drcontext, VDbullseyeDrContext);
    EXPECT_EQ(t.drdata, VDbullseyeDrData);
    EXPECT_EQ(t.takedata, VDbullseyeTakeData);
    EXPECT_EQ(t.message, VDbullseyeMessage);
}

TEST_F(BullseyeTest, SetupRefusesWhatCannotBeShown)
{
    const struct {
        int n;
        double lo2, hi2;       // range of variable 2 (the others -5..5)
        double lo, hi;         // range of the others
        const char *message;
    } cases[] = {{2, -5, 6, -5, 5, "2/3 All variables must have the same range"},
                 {2, 0, 10, 0, 10, "2/3 The range of each variable must be symmetrical about zero"},
                 {3, -5, 5, -5, 5, "2/6 The number of variables not used for target lines must be even"}};
    for (const auto &c : cases) {
        reports.clear();
        QN_DATAGROUP *dg = graph(VDbullseye, c.n, 1, 0, c.lo, c.hi);
        VPvd_drange(VGdgvd(dg, 2), c.lo2, c.hi2);
        EXPECT_FALSE(start(dg)) << c.message;
        EXPECT_TRUE(saw(std::string(c.message) + " [VDbullseye]")) << c.message;
        EXPECT_EQ(VGdgdfdata(dg), nullptr);
    }
}

TEST_F(BullseyeTest, TargetCountOutsideTheVariablesIsRefusedBeforeUse)
{
    // Circles (value ticks on) with the time start as the target count.
    const struct {
        int n;
        float start;
        bool squares;
        const char *message;
    } cases[] = {{2, 10, false, "2/6 Not enough variables for target lines"},
                 {2, 2, true, "2/6 Not enough variables for target lines"},
                 {4, 3, true, "2/6 Not enough variables for target lines"},
                 {2, -3, false, "2/6 The number of target lines must not be negative"},
                 {2, 1e9f, false, "2/6 Not enough variables for target lines"}};
    for (const auto &c : cases) {
        reports.clear();
        QN_DATAGROUP *dg = graph(VDbullseye, c.n, 1, 0, -100, 100);
        VPdgcontext(dg, V_CTX_CONTEXT | V_CTX_VTICS, 1);
        if (c.squares)
            VPdgcontext(dg, V_CTX_TIMEGRID, 1);
        time_start(dg, c.start);
        EXPECT_FALSE(start(dg)) << c.start;
        EXPECT_TRUE(saw(c.message)) << c.start;
        EXPECT_EQ(VGdgdfdata(dg), nullptr);
    }
    // One ring target and one pair of data variables fit.
    reports.clear();
    QN_DATAGROUP *dg = graph(VDbullseye, 3, 1, 0, -100, 100);
    VPdgcontext(dg, V_CTX_CONTEXT | V_CTX_VTICS, 1);
    time_start(dg, 1.5f);
    ASSERT_TRUE(start(dg));
    frame(dg, {50, 20, 20});
    EXPECT_GT(count(kPixRed), 0) << "the ring in variable 1's colour";
    EXPECT_GT(count(0x0000FF), 0) << "the point in variable 3's colour (index 2)";
    EXPECT_EQ(count(kPixGreen), 0);
}

TEST_F(BullseyeTest, PointsAreDrawnFromTheCentreInThePairsColour)
{
    QN_DATAGROUP *dg = graph(VDbullseye, 2, 1, 0, -100, 100);
    ASSERT_TRUE(start(dg));
    frame(dg, {10, 10});
    const int near = count(kPixGreen);
    EXPECT_GT(near, 0);
    EXPECT_EQ(count(kPixRed), 0) << "the pair draws in its second variable's colour";
    frame(dg, {100, 100});
    EXPECT_GT(count(kPixGreen), near * 3) << "a point at the corner draws a long line";
}

TEST_F(BullseyeTest, WedgeAtTheCentreIsDegenerate)
{
    // Two pairs: the second data point is a wedge.
    QN_DATAGROUP *dg = graph(VDbullseye, 4, 1, 0, -100, 100);
    ASSERT_TRUE(start(dg));
    frame(dg, {0, 0, 0, 0});
    frame(dg, {-80, 60, 80, -60});
    EXPECT_GT(count(fxt::kPixGreen) + count(0x0000FF) + count(0xFFFF00) + count(0xFF00FF), 0);
}

TEST_F(BullseyeTest, TrailCatchesUpThenNothingIsRedrawn)
{
    QN_DATAGROUP *dg = graph(VDbullseye, 2, 2, 0, -100, 100);
    VPvdsymbol(VGdgvd(dg, 2), 1);
    ASSERT_TRUE(start(dg));
    frame(dg, {50, 50});
    frame(dg, {60, 60});  // moved: redrawn, the trail holds the old and the new position
    mark(62, 104);
    frame(dg, {60, 60});  // stopped: once more, the trail comes onto the point
    EXPECT_NE(at(63, 105), kPixRed) << "redrawn while the trail caught up";
    mark(62, 104);
    frame(dg, {60, 60});
    EXPECT_EQ(at(63, 105), kPixRed) << "nothing changed: nothing redrawn";
    frame(dg, {-60, 60});
    EXPECT_NE(at(63, 105), kPixRed) << "moved again";
}

TEST_F(BullseyeTest, QueriesAnswerNothing)
{
    QN_DATAGROUP *dg = graph(VDbullseye, 2, 1, 0, -100, 100);
    ASSERT_TRUE(start(dg));
    double box[4] = {-1, -1, -1, -1};
    reports.clear();
    EXPECT_EQ(VDbullseyeQuery(dg, V_Q_DATABOX, 0, box), 0);
    EXPECT_EQ(box[0], -1) << "no viewport";
    EXPECT_TRUE(saw("1/4 Unknown query flag.  [VDbullseye]"));
    EXPECT_EQ(VDbullseyeMessage(dg, 1, 0, 0), 0);
}

}  // namespace
