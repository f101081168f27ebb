// The vector graph VDvector: the word is registered; in each cell a line
// runs from the centre to the tip the values of variables 1 and 2 place
// (0 and 32767 on the cell's corners, 16383 on both the centre), with a
// circle on the centre, in the colour of the last variable; one variable
// keeps the tips on the mid-line; without V_CTX_OPAQUE nothing is erased;
// the queries answer the data box and the cell size.
#include <gtest/gtest.h>

#include <cmath>

#include "formatter_fixture.h"
#include "graph_calls.h"
#include "qn_vectorgraph.h"

namespace {

using namespace fxt;

class VectorGraphTest : public FormatterTest {
protected:
    // The only line drawn since the recording was cleared.
    gcall::Call line(const gcall::Recording &rec)
    {
        auto lines = rec.of(GR_OP_MOVE_AND_VECTOR);
        EXPECT_EQ(lines.size(), 1u);
        return lines.empty() ? gcall::Call{} : lines.back();
    }
};

TEST_F(VectorGraphTest, WordIsRegisteredAndFillsItsTable)
{
    void *f = nullptr;
    ASSERT_EQ(VIgetExtGraph("VDvector", &f), 1);
    EXPECT_EQ(f, reinterpret_cast<void *>(VDvector));
    VDformatter t{};
    EXPECT_EQ(VDvectorFormatter(&t), &t);
    EXPECT_EQ(t.setup, VDvectorSetup);
    EXPECT_EQ(t.cleanup, VDvectorCleanup);
    EXPECT_EQ(t.message(nullptr, 0, 0, 0), 1);
    EXPECT_EQ(VDvectorFormatter(nullptr)->drdata, VDvectorDrData);
    EXPECT_EQ(VDvectorCleanup(nullptr), 0);
}

TEST_F(VectorGraphTest, TipsLieOnTheCornersAndTheCentre)
{
    QN_DATAGROUP *dg = graph(VDvector, 2, 1, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    const double cx = b[0] + s[0] / 2, cy = b[1] + s[1] / 2;
    // The tip for normalised values n1, n2 (0, 16383, 32767 for 0, 50, 100).
    auto tip = [&](int n1, int n2) {
        return GRpoint{std::ceil(n1 * s[0] / 32767 - 0.5) + b[0], std::ceil(n2 * s[1] / 32767 - 0.5) + b[1]};
    };
    const struct {
        double v1, v2;
        int n1, n2;
    } cases[] = {{0, 0, 0, 0}, {100, 100, 32767, 32767}, {50, 50, 16383, 16383}, {0, 100, 0, 32767}};
    gcall::Recording rec;
    for (const auto &c : cases) {
        rec.clear();
        frame(dg, {c.v1, c.v2});
        const gcall::Call l = line(rec);
        ASSERT_EQ(l.pts.size(), 2u);
        EXPECT_TRUE(gcall::near(l.pts[0], cx, cy)) << "from the centre";
        const GRpoint t = tip(c.n1, c.n2);
        EXPECT_TRUE(gcall::near(l.pts[1], t.x, t.y)) << c.v1 << "," << c.v2 << ": " << l.pts[1].x << " " << l.pts[1].y;
        EXPECT_EQ(l.color, kPixGreen) << "the last variable's colour";
        auto circles = rec.of(GR_OP_CIRCLE);
        ASSERT_EQ(circles.size(), 1u);
        EXPECT_TRUE(gcall::near(circles[0].pts[0], cx, cy));
        const double m = s[1] / 20 <= s[0] / 20 ? s[1] : s[0];
        EXPECT_EQ(circles[0].value[0], (int)std::round(m / 20));
        EXPECT_EQ(rec.count(GR_OP_F_RECTANGLE), 1u) << "the opaque cell is cleared";
    }
    // The corners: 0 is the cell's lower left corner, 32767 its upper right.
    EXPECT_DOUBLE_EQ(tip(0, 0).x, b[0]);
    EXPECT_DOUBLE_EQ(tip(32767, 32767).y, b[1] + std::ceil(s[1] - 0.5));
}

TEST_F(VectorGraphTest, OneVariableKeepsTheTipOnTheMidLineAndNothingIsErasedWithoutOpaque)
{
    QN_DATAGROUP *dg = graph(VDvector, 1, 1, 0);
    dg->context = 0;
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    gcall::Recording rec;
    frame(dg, {100});
    const gcall::Call l = line(rec);
    ASSERT_EQ(l.pts.size(), 2u);
    EXPECT_DOUBLE_EQ(l.pts[1].y, std::ceil(16383 * s[1] / 32767 - 0.5) + b[1]);
    EXPECT_EQ(l.color, kPixRed);
    EXPECT_EQ(rec.count(GR_OP_F_RECTANGLE), 0u);
}

TEST_F(VectorGraphTest, CellsFollowTheElementGrid)
{
    QN_DATAGROUP *dg = graph(VDvector, 2, 1, 0);
    static double grid[2][6] = {};
    for (int v = 1; v <= 2; v++) {
        VDP *vd = VGdgvd(dg, v);
        VPvdbase(vd, grid[v - 1]);
        VPvddim(vd, 1, 2, 3);
    }
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    gcall::Recording rec;
    ASSERT_EQ(VPdgtakedata(dg), 1);
    ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 1), 1);
    auto lines = rec.of(GR_OP_MOVE_AND_VECTOR);
    ASSERT_EQ(lines.size(), 6u) << "3 across, 2 up";
    // Row 1, column 2 is the last cell drawn.
    EXPECT_TRUE(gcall::near(lines.back().pts[0], b[0] + s[0] / 2 + 2 * s[0], b[1] + s[1] / 2 + s[1]));
}

TEST_F(VectorGraphTest, QueriesAnswerTheDataBoxAndCellSize)
{
    QN_DATAGROUP *dg = graph(VDvector, 1, 1, 0);
    double b[4];
    EXPECT_EQ(VDvectorQuery(dg, V_Q_DATABOX, 0, b), 0) << "no record";
    EXPECT_EQ(VDvectorQuery(nullptr, V_Q_DATABOX, 0, b), 0);
    ASSERT_TRUE(start(dg));
    double s[2];
    box(dg, b, s);
    EXPECT_GT(s[0], 0);
    uint8_t clip = 0;
    EXPECT_EQ(VDvectorQuery(dg, V_Q_CLIPPING, 0, &clip), 1);
    EXPECT_EQ(clip, 1);
    reports.clear();
    EXPECT_EQ(VDvectorQuery(dg, V_Q_HORIZ_YLABEL, 0, nullptr), 0);
    EXPECT_TRUE(saw("1/4 Unknown query flag. [VDvector]"));
}

}  // namespace
