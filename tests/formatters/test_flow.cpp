// The flow-field formatter on the headless "X" device: the word is
// registered; each element draws a circle at the position of variables 1
// and 2 inside the inset area and a shaft whose components follow the
// margin rule (32767 the margin, 0 one pixel short of it the other way,
// 16383 none), coloured by the last variable; three variables give
// horizontal shafts only; later frames clear the data box; fewer than three
// variables are refused and unknown queries warn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "qn_flow.h"
#include "qn_formatter.h"
#include "qn_graphattr.h"
#include "qn_registry.h"

#include "contour_record.h"
#include "formatter_fixture.h"

namespace {

using namespace fxt;
using ctrec::Prim;
using ctrec::Recording;

class FlowTest : public FormatterTest {
protected:
    // Normalised values equal the data values over the range 0..32767.
    QN_DATAGROUP *field(int n) { return graph(VDflowfield, n, 1, 0, 0, 32767); }
    static uint32_t rgb_of(int index)
    {
        int r = 0, g = 0, b = 0;
        GRindextorgb(index, &r, &g, &b);
        return (uint32_t)(r << 16 | g << 8 | b);
    }
};

TEST_F(FlowTest, WordIsRegisteredAndFillsItsTable)
{
    void *f = nullptr;
    ASSERT_EQ(VIgetExtGraph("VDflowfield", &f), 1);
    EXPECT_EQ(f, reinterpret_cast<void *>(VDflowfield));
    VDformatter t{};
    EXPECT_EQ(VDflowfield(&t), &t);
    EXPECT_EQ(t.entry, nullptr);
    EXPECT_EQ(t.update, nullptr);
    EXPECT_EQ(t.reserved, nullptr);
    EXPECT_EQ(t.cleanup, VDflowfieldCleanup);
    EXPECT_EQ(t.query, VDflowfieldQuery);
    EXPECT_EQ(t.setup, VDflowfieldSetup);
    EXPECT_EQ(t.drcontext, VDflowfieldDrContext);
    EXPECT_EQ(t.drdata, VDflowfieldDrData);
    EXPECT_EQ(t.takedata, VDflowfieldTakeData);
    EXPECT_EQ(t.message, VDflowfieldMessage);
}

TEST_F(FlowTest, ArrowsFollowTheMarginRule)
{
    const int colours[] = {kRed, kGreen, 2, 3, 4};
    struct Case {
        int n;                        // variables
        std::vector<double> w;        // their values
        int dxSign, dySign;           // +1 the margin, -1 one short of it the other way, 0 none
    } cases[] = {
        {4, {16383, 16383, 32767, 16383}, +1, 0},
        {4, {16383, 16383, 0, 32767}, -1, +1},
        {4, {0, 32767, 16383, 0}, 0, -1},
        {4, {32767, 0, 16383, 16383}, 0, 0},
        {3, {8000, 24000, 32767}, +1, 0},    // no y component: horizontal only
        {3, {8000, 24000, 0}, -1, 0},
        {5, {16383, 16383, 32767, 32767, 100}, +1, +1},
    };
    for (const Case &c : cases) {
        QN_DATAGROUP *dg = field(c.n);
        ASSERT_TRUE(start(dg));
        double b[4], s[2];
        box(dg, b, s);
        const double mx = std::trunc((b[2] - b[0] + 1) / 8), my = std::trunc((b[3] - b[1] + 1) / 8);
        const double lx = b[0] + mx, ly = b[1] + my, ex = b[2] - mx - lx, ey = b[3] - my - ly;
        Recording rec;
        frame(dg, c.w);
        std::vector<Prim> circles = rec.of(GR_OP_CIRCLE), shafts = rec.of(GR_OP_MOVE_AND_VECTOR);
        ASSERT_EQ(circles.size(), 1u) << c.n;
        ASSERT_EQ(shafts.size(), 1u) << c.n;
        const GRpoint P{c.w[0] * ex / 32767 + lx, c.w[1] * ey / 32767 + ly};
        EXPECT_TRUE(ctrec::near(circles[0].pts[0], P));
        const int radius = std::clamp((int)std::trunc(std::min(s[0], s[1]) / 20), 2, 20);
        EXPECT_EQ(circles[0].radius, radius);
        auto offset = [](int sign, double m) { return sign > 0 ? m : sign < 0 ? -(m - 1) : 0.0; };
        const GRpoint Q{P.x + offset(c.dxSign, mx), P.y + offset(c.dySign, my)};
        EXPECT_TRUE(ctrec::joins(shafts[0], P, Q)) << "case n=" << c.n << " w3=" << c.w[2];
        // The colour is the last variable's.
        EXPECT_EQ(shafts[0].color, rgb_of(colours[c.n - 1]));
        EXPECT_EQ(circles[0].color, rgb_of(colours[c.n - 1]));
        VPdgdfreset(dg);
    }
}

TEST_F(FlowTest, LaterFramesClearTheDataBoxFirst)
{
    QN_DATAGROUP *dg = field(4);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    {
        Recording rec;
        frame(dg, {100, 100, 16383, 16383});
        EXPECT_TRUE(rec.of(GR_OP_F_RECTANGLE).empty());   // right after the context
    }
    Recording rec;
    frame(dg, {200, 200, 16383, 16383});
    std::vector<Prim> fills = rec.of(GR_OP_F_RECTANGLE);
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0].color, kPixWhite);
    EXPECT_TRUE(ctrec::near(fills[0].pts[0], GRpoint{b[0], b[1]}));
    EXPECT_TRUE(ctrec::near(fills[0].pts[1], GRpoint{b[2], b[3]}));
}

TEST_F(FlowTest, MatrixVariablesDrawOneArrowPerElement)
{
    QN_DATAGROUP *dg = graph(VDflowfield, 0, 1, 0);
    static double data[4][6];
    for (int v = 0; v < 4; v++) {
        VDP *vd = VPvdcreate(data[v], 8);
        VPvddim(vd, 1, 2, 3);
        VPvd_drange(vd, 0, 32767);
        VPvdclrndx(vd, kRed);
        VPdgvdadd(dg, vd);
        for (int k = 0; k < 6; k++)
            data[v][k] = v < 2 ? 5000.0 * (k + 1) : 16383;
    }
    VPdgdf(dg, reinterpret_cast<intptr_t>(VDflowfield));
    ASSERT_TRUE(start(dg));
    Recording rec;
    ASSERT_EQ(VPdgtakedata(dg), 1);
    ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 1), 1);
    EXPECT_EQ(rec.of(GR_OP_CIRCLE).size(), 6u);
    EXPECT_EQ(rec.of(GR_OP_MOVE_AND_VECTOR).size(), 6u);
}

TEST_F(FlowTest, FewerThanThreeVariablesAreRefused)
{
    QN_DATAGROUP *dg = field(2);
    EXPECT_EQ(VIshowgraph(dg, 0, nullptr, nullptr, 1), 0);
    EXPECT_TRUE(saw("2/6 Must have at least three variables for this graph.  [VDflowfield]"));
    EXPECT_EQ(VGdgdfdata(dg), nullptr);
}

TEST_F(FlowTest, QueriesAnswerTheBoxesAndWarnOnOthers)
{
    QN_DATAGROUP *dg = field(3);
    double b[4], s[2];
    EXPECT_EQ(VPdgdfquery(dg, V_Q_DATABOX, 0, b), 0);
    ASSERT_TRUE(start(dg));
    box(dg, b, s);
    EXPECT_GT(b[2], b[0]);
    EXPECT_EQ(VPdgdfquery(dg, V_Q_SLOTAT, 0, b), 0);
    EXPECT_TRUE(saw("1/4 Unknown query flag. [VDflowfld]"));
    EXPECT_EQ(VPdgdfmessage(dg, 5, 0), 1);
}

TEST_F(FlowTest, ScalesDrawWithTheValueTicks)
{
    QN_DATAGROUP *dg = field(4);
    VPdgcontext(dg, V_CTX_CONTEXT | V_CTX_VTICS | V_CTX_VTICLABELS | V_CTX_VALUEGRID, 1);
    Recording rec;
    ASSERT_TRUE(start(dg));
    // The scales put tick marks along the bottom and the left of the inset
    // area: some lines are drawn by the context alone.
    EXPECT_FALSE(rec.of(GR_OP_MOVE_AND_VECTOR).empty());
    frame(dg, {16383, 16383, 16383, 16383});
}

}  // namespace
