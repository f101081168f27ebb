// The analog meter VDmeter: the word is registered and answers flag 17
// before setup; normalised values 0, 16384 and 32767 point at 150, 90 and
// 30 degrees; one slot draws no marks, several draw them; a 2 x 3 element
// variable gives two meters across and three up, each inside its slot; a
// needle under 12 pixels fails setup; each graph keeps its own mark
// margin; a history too large for memory fails setup with nothing kept.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "formatter_fixture.h"
#include "graph_calls.h"
#include "qn_meter.h"

namespace {

using namespace fxt;

// Has static storage because me_access hands out its address, which stays valid after the call
// returns.
double me_last = 0;
// Accessor for the meter's variable. The block holds a pointer to the fixture's norm_, not a
// value, so each read sees what take() stored last. Index -2 asks for the address of the last
// value instead of a new read.
intptr_t me_access(void *block, int32_t i, int32_t, int32_t)
{
    if (i == -2)
        return reinterpret_cast<intptr_t>(&me_last);
    const int32_t *v = *static_cast<int32_t **>(block);
    me_last = *v;
    return *v;
}

class MeterTest : public FormatterTest {
protected:
    // Builds a one-variable meter whose normalised value comes straight from norm_, so tests
    // choose exact integers and no data range is involved.
    QN_DATAGROUP *meter(int slots)
    {
        QN_DATAGROUP *dg = graph(VDmeter, 1, slots, 0);
        int32_t *p = &norm_;
        VPvdaccess(VGdgvd(dg, 1), me_access, &p, sizeof p);
        return dg;
    }
    // Stores the value before VPdgtakedata, which reads it through me_access, and then draws. A
    // failed ASSERT here leaves only this helper; the calling test carries on.
    void take(QN_DATAGROUP *dg, int32_t n)
    {
        norm_ = n;
        ASSERT_EQ(VPdgtakedata(dg), 1);
        ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 1), 1);
    }
    // The marks drawn: filled squares of side 2 x margin.
    std::vector<gcall::Call> marks(const gcall::Recording &rec, double side)
    {
        std::vector<gcall::Call> out;
        // Size alone picks out the marks: width and height must both equal side, so a margin of 2
        // is found with side 4, and larger rectangles such as a background are passed over.
        for (const gcall::Call &c : rec.of(GR_OP_F_RECTANGLE))
            if (std::fabs(c.pts[1].x - c.pts[0].x - side) < 1e-9 && std::fabs(c.pts[1].y - c.pts[0].y - side) < 1e-9)
                out.push_back(c);
        return out;
    }
    int32_t norm_ = 0;
};

TEST_F(MeterTest, WordIsRegisteredAndAnswersSeventeenBeforeSetup)
{
    void *f = nullptr;
    ASSERT_EQ(VIgetExtGraph("VDmeter", &f), 1);
    EXPECT_EQ(f, reinterpret_cast<void *>(VDmeter));
    VDformatter t{};
    EXPECT_EQ(VDmeterFormatter(&t), &t);
    EXPECT_EQ(t.setup, VDmeterSetup);
    QN_DATAGROUP *dg = meter(1);
    EXPECT_EQ(VDmeterQuery(dg, V_Q_HORIZ_YLABEL, 0, nullptr), 1);
    EXPECT_EQ(VDmeterCleanup(nullptr), 0);
    ASSERT_TRUE(start(dg));
    reports.clear();
    EXPECT_EQ(VDmeterQuery(dg, V_Q_SLOTAT, 0, nullptr), 0);
    EXPECT_TRUE(saw("1/4 Unknown query flag. [VDmeter]"));
}

TEST_F(MeterTest, NeedlePointsAt150To30Degrees)
{
    QN_DATAGROUP *dg = meter(1);
    ASSERT_TRUE(start(dg));
    const struct {
        int32_t value;
        double degrees;
    } cases[] = {{0, 150}, {16384, 90}, {32767, 30}, {8192, 120}};
    // The angle falls by 120 degrees over 0 to 32767: 8192 gives 150 - 120 * 8192 / 32767, about
    // 119.999, which the 0.01 tolerance accepts as 120.
    gcall::Recording rec;
    for (const auto &c : cases) {
        rec.clear();
        take(dg, c.value);
        auto lines = rec.of(GR_OP_MOVE_AND_VECTOR);
        ASSERT_FALSE(lines.empty());
        // The needle is taken to be the frame's last line, running from pivot to tip; the opposite
        // direction would turn the angle by 180 degrees.
        const gcall::Call &l = lines.back();
        const double a = std::atan2(l.pts[1].y - l.pts[0].y, l.pts[1].x - l.pts[0].x) * 180 / M_PI;
        EXPECT_NEAR(a, c.degrees, 0.01) << c.value;
        EXPECT_EQ(marks(rec, 0).size(), 0u) << "one slot: no marks";
    }
}

TEST_F(MeterTest, SeveralSlotsLeaveMarksOfTheRecentValues)
{
    QN_DATAGROUP *dg = meter(3);
    ASSERT_TRUE(start(dg));
    gcall::Recording rec;
    take(dg, 1000);
    EXPECT_EQ(marks(rec, 4).size(), 1u) << "the new value's mark, margin 2";
    rec.clear();
    take(dg, 20000);
    EXPECT_EQ(marks(rec, 4).size(), 2u) << "the moved mark and the new one";
}

TEST_F(MeterTest, EachGraphKeepsItsOwnMarkMargin)
{
    QN_DATAGROUP *two = meter(2);
    ASSERT_TRUE(start(two));
    // Set up after the two-slot meter on purpose: a margin shared between graphs would now hold
    // this one's value, and no squares of side 4 would be found below.
    QN_DATAGROUP *one = meter(1);
    ASSERT_TRUE(start(one));
    GRselect(physical_);
    gcall::Recording rec;
    take(two, 5000);
    EXPECT_EQ(marks(rec, 4).size(), 1u) << "the two-slot meter's marks stay whole";
}

TEST_F(MeterTest, TwoByThreeElementsGiveTwoAcrossAndThreeUp)
{
    QN_DATAGROUP *dg = graph(VDmeter, 1, 1, 0);
    static double grid[6] = {};
    VPvdbase(VGdgvd(dg, 1), grid);
    VPvddim(VGdgvd(dg, 1), 1, 3, 2);
    dg->vp[3] = (H - 2.0f) / H;
    // Recording starts before start(), since the arcs are drawn there and no later frame is taken.
    gcall::Recording rec;
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    std::set<double> xs, ys;
    int arcs = 0;
    for (const gcall::Call &c : rec.of(GR_OP_SECTOR)) {
        // Only the dial arcs count: 30 degrees plus a sweep of 120 ends at 150, the needle's
        // range.
        if (c.value[1] != 30 || c.value[2] != 120)
            continue;
        arcs++;
        xs.insert(c.pts[0].x);
        ys.insert(c.pts[0].y);
        // Every meter lies inside its slot.
        const int row = (int)std::floor((c.pts[0].y - b[1]) / s[1]);
        EXPECT_GE(c.pts[0].y, b[1] + row * s[1]);
        // The arc's top is its centre plus the radius in value[0].
        EXPECT_LE(c.pts[0].y + c.value[0], b[1] + (row + 1) * s[1] + 1e-9);
    }
    EXPECT_EQ(arcs, 6);
    EXPECT_EQ(xs.size(), 2u);
    EXPECT_EQ(ys.size(), 3u);
    EXPECT_LE(*ys.rbegin(), b[3]) << "the top row stays inside the data area";
}

TEST_F(MeterTest, ShortNeedlesAndHugeHistoriesFailSetup)
{
    QN_DATAGROUP *small = meter(1);
    small->vp[2] = small->vp[0] + 25.0f / W;
    small->vp[3] = small->vp[1] + 20.0f / H;
    EXPECT_EQ(VPdgsetup(small), 0);
    EXPECT_EQ(VGdgdfdata(small), nullptr);
    QN_DATAGROUP *huge = graph(VDmeter, 1, 10, 0);
    // 32767 * 32767 is 1,073,676,289 elements, and ten slots multiply that again.
    VPvddim(VGdgvd(huge, 1), 1, 32767, 32767);
    EXPECT_EQ(VPdgsetup(huge), 0);
    EXPECT_EQ(VGdgdfdata(huge), nullptr);
}

}  // namespace
