// The radial plots VDradial and VDne_radial: the words are registered; 13
// slots give 12 sectors of 30 degrees and sample 13 draws into the first
// again; a value of 0 lies on the hub's edge and 32767 on the rim; a
// missing value breaks the trace; one slot draws rings; more than 360
// slots are refused; VDne_radial never clears; flags 8 to 15 are answered
// by the radial pick services.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "formatter_fixture.h"
#include "graph_calls.h"
#include "qn_lookup.h"
#include "qn_polar.h"
#include "qn_radial.h"

namespace {

using namespace fxt;

// Drives two formatter words through the shared fixture and checks the primitives, query answers
// and reports that result. A test binds a graph to one integer held in the fixture, starts it,
// then feeds samples one at a time. Each sample writes that integer, takes the data and shows the
// graph, while a recording collects the drawing calls to be counted. Expected radii are worked out
// from the data box, which can be queried only once the graph is set up.
double ra_last = 0;
intptr_t ra_access(void *block, int32_t i, int32_t, int32_t)
{
    // Index -2 asks for the address where the last value is kept; any other index reads the value
    // through the pointer stored in the block.
    if (i == -2)
        return reinterpret_cast<intptr_t>(&ra_last);
    const int32_t *v = *static_cast<int32_t **>(block);
    ra_last = *v;
    return *v;
}

class RadialTest : public FormatterTest {
protected:
    // The block holds the address of norm_, so a later write to norm_ changes what the graph reads
    // without binding it again. Graphs made within one test share that value.
    QN_DATAGROUP *radial(VDbuilder word, int slots)
    {
        QN_DATAGROUP *dg = graph(word, 1, slots, 0);
        int32_t *p = &norm_;
        VPvdaccess(VGdgvd(dg, 1), ra_access, &p, sizeof p);
        return dg;
    }
    // A failed ASSERT leaves only this helper, so the calling test carries on.
    void take(QN_DATAGROUP *dg, int32_t n)
    {
        norm_ = n;
        ASSERT_EQ(VPdgtakedata(dg), 1);
        ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 1), 1);
    }
    // Centre, radius and inner radius the setup gives the data box.
    void geometry(QN_DATAGROUP *dg, double *cx, double *cy, int *radius, int *inner)
    {
        // The shorter half extent, less 3, gives the radius, and integer division gives the hub. A
        // box 206 by 166 has half extents 103 and 83, so radius 80 and inner 20.
        double b[4], s[2];
        box(dg, b, s);
        *cx = (b[0] + b[2]) / 2;
        *cy = (b[1] + b[3]) / 2;
        *radius = (int)std::round(std::min(b[2] - *cx, b[3] - *cy) - 3);
        *inner = *radius / 4;
    }
    // Trace segments drawn in red (each begins with a move).
    size_t traces(const gcall::Recording &rec)
    {
        size_t n = 0;
        for (const gcall::Call &c : rec.of(GR_OP_MOVE))
            n += c.color == kPixRed;
        return n;
    }
    int32_t norm_ = 0;
};

TEST_F(RadialTest, WordsAreRegisteredAndShareTheMethods)
{
    for (const char *name : {"VDradial", "VDne_radial"}) {
        void *f = nullptr;
        ASSERT_EQ(VIgetExtGraph(name, &f), 1) << name;
        VDformatter t{};
        EXPECT_EQ(reinterpret_cast<VDbuilder>(f)(&t), &t);
        EXPECT_EQ(t.setup, VDradialSetup);
        EXPECT_EQ(t.query, VDradialQuery);
        EXPECT_EQ(t.message(nullptr, 0, 0, 0), 1);
    }
    EXPECT_EQ(VDradialCleanup(nullptr), 0);
}

TEST_F(RadialTest, ThirteenSlotsGiveTwelveSectorsAndSampleThirteenWrapsRound)
{
    QN_DATAGROUP *dg = radial(VDradial, 13);
    ASSERT_TRUE(start(dg));
    gcall::Recording rec;
    std::vector<int> starts;
    for (int k = 1; k <= 13; k++) {
        // Cleared for each sample, so the counts below belong to that sample alone.
        rec.clear();
        take(dg, 16000);
        auto sectors = rec.of(GR_OP_F_SECTOR);
        ASSERT_EQ(sectors.size(), 1u) << "sample " << k;
        EXPECT_EQ(sectors[0].value[2], 30);
        EXPECT_EQ(sectors[0].color, kPixWhite) << "erased in the data-area colour";
        starts.push_back(sectors[0].value[1]);
        // The first sample has no earlier point to join, so its trace is not checked.
        if (k > 1)
            EXPECT_EQ(traces(rec), 1u) << "sample " << k << " extends the trace";
    }
    for (int k = 0; k < 12; k++)
        EXPECT_EQ(starts[k], 30 * k);
    EXPECT_EQ(starts[12], 0) << "sample 13 draws into the first sector again";
    // The sector under a point at 45 degrees half way out is the second.
    double cx, cy;
    int radius, inner;
    geometry(dg, &cx, &cy, &radius, &inner);
    // Midway between hub and rim, so rounding of either radius cannot push the point out of the
    // ring.
    const double d = (radius + inner) / 2.0;
    VXqpoint pt{cx + d * std::cos(M_PI / 4), cy + d * std::sin(M_PI / 4)};
    int32_t sector = 0, slot = 0;
    EXPECT_EQ(VDradialQuery(dg, V_Q_SECTORAT, reinterpret_cast<intptr_t>(&pt), &sector), 1);
    int32_t expected = 0;
    ASSERT_EQ(VXgetradialsector(cx, cy, radius, inner, 12, pt.x, pt.y, &expected), 1);
    EXPECT_EQ(sector, expected);
    // Sectors count from 1: 45 degrees lies in 30 to 60, the second. The fixed number catches an
    // error that the query and the lookup service might share.
    EXPECT_EQ(sector, 2);
    EXPECT_EQ(VDradialQuery(dg, V_Q_SLOTAT, reinterpret_cast<intptr_t>(&pt), &slot), 1);
    ASSERT_EQ(VXgetradialslot(cx, cy, radius, inner, 12, pt.x, pt.y, &expected), 1);
    EXPECT_EQ(slot, expected);
    // A point outside the ring has nothing under it.
    VXqpoint far{cx + 3 * radius, cy};
    EXPECT_EQ(VDradialQuery(dg, V_Q_SECTORAT, reinterpret_cast<intptr_t>(&far), &sector), 0);
    double value = 0;
    VXqpick pick{pt.x, pt.y, nullptr, 0};
    (void)VDradialQuery(dg, V_Q_SAMPLE, reinterpret_cast<intptr_t>(&pt), &value);
    (void)VDradialQuery(dg, V_Q_VALUE, reinterpret_cast<intptr_t>(&pick), &value);
    EXPECT_EQ(VDradialQuery(dg, V_Q_VALUE, 0, &value), 0) << "no argument";
}

TEST_F(RadialTest, OneSlotDrawsRingsFromTheHubToTheRim)
{
    QN_DATAGROUP *dg = radial(VDradial, 1);
    ASSERT_TRUE(start(dg));
    double cx, cy;
    int radius, inner;
    geometry(dg, &cx, &cy, &radius, &inner);
    gcall::Recording rec;
    // The value scales linearly over the ring in integer arithmetic. With radius 100 and inner 25,
    // 16383 * 75 / 32767 truncates to 37, giving 62.
    const struct {
        int32_t value;
        int expected;
    } cases[] = {{0, inner}, {32767, radius}, {16383, 16383 * (radius - inner) / 32767 + inner}};
    for (const auto &c : cases) {
        rec.clear();
        take(dg, c.value);
        std::vector<gcall::Call> rings;
        // Circles in other colours are not data rings, so only red ones count.
        for (const gcall::Call &call : rec.of(GR_OP_CIRCLE))
            if (call.color == kPixRed)
                rings.push_back(call);
        ASSERT_EQ(rings.size(), 1u) << c.value;
        EXPECT_EQ(rings[0].value[0], c.expected) << c.value;
        EXPECT_TRUE(gcall::near(rings[0].pts[0], cx, cy));
        EXPECT_EQ(rec.count(GR_OP_F_CIRCLE), 2u) << "disc cleared, hub redrawn";
    }
}

TEST_F(RadialTest, AMissingValueBreaksTheTrace)
{
    QN_DATAGROUP *dg = radial(VDne_radial, 13);
    ASSERT_TRUE(start(dg));
    gcall::Recording rec;
    // After -1 there is no previous point, so 3000 draws nothing and only 4000 gives a segment
    // again.
    const struct {
        int32_t value;
        size_t segments;
    } steps[] = {{1000, 0}, {2000, 1}, {-1, 0}, {3000, 0}, {4000, 1}};
    for (const auto &s : steps) {
        rec.clear();
        take(dg, s.value);
        EXPECT_EQ(traces(rec), s.segments) << s.value;
        EXPECT_EQ(rec.count(GR_OP_F_SECTOR) + rec.count(GR_OP_F_CIRCLE), 0u) << "the non-erasing form never clears";
    }
}

TEST_F(RadialTest, MoreThan360SlotsAreRefused)
{
    QN_DATAGROUP *dg = radial(VDradial, 361);
    EXPECT_EQ(VPdgsetup(dg), 0);
    EXPECT_TRUE(saw("2/6 Must have number of data samples less than or equal to 360. [VDradial]"));
    EXPECT_EQ(VGdgdfdata(dg), nullptr);
    reports.clear();
    QN_DATAGROUP *ne = radial(VDne_radial, 400);
    EXPECT_EQ(VPdgsetup(ne), 0);
    EXPECT_TRUE(saw("2/6 Must have number of data samples less than or equal to 360. [VDne_radial]"));
    // 360 is the largest count accepted, so the limit is inclusive.
    QN_DATAGROUP *ok = radial(VDradial, 360);
    EXPECT_EQ(VPdgsetup(ok), 1);
}

TEST_F(RadialTest, QueriesAnswerTheViewportAndWarnOnOthers)
{
    QN_DATAGROUP *dg = radial(VDradial, 5);
    double b[4];
    // Before setup the data box query answers 0.
    EXPECT_EQ(VDradialQuery(dg, V_Q_DATABOX, 0, b), 0);
    ASSERT_TRUE(start(dg));
    double s[2];
    box(dg, b, s);
    // The slot width counts both edge pixels: a box from 10 to 109 is 100 wide.
    EXPECT_DOUBLE_EQ(s[0], 1 + b[2] - b[0]);
    reports.clear();
    EXPECT_EQ(VDradialQuery(dg, V_Q_HORIZ_YLABEL, 0, nullptr), 0);
    EXPECT_TRUE(saw("1/4 Unknown query flag. [VDradial]"));
}

}  // namespace
