// The shape graphs VDbox, VDcircle and VDtriangle: the words are
// registered; a 3 x 2 grid on 100 x 100 pixels gives cells of 33 x 50 that
// keep the left edge and end at x1 + 98; a box graph with only its colour
// variable fills whole cells; a radius of 0 draws no circle; VDcircle with
// three variables warns once and drops the third; a smaller triangle's
// apex lies its height above its base; unchanged cells are not drawn again.
#include <gtest/gtest.h>

#include <cmath>

#include "formatter_fixture.h"
#include "graph_calls.h"
#include "qn_shapes.h"

namespace {

using namespace fxt;

class ShapesTest : public FormatterTest {
protected:
    // A group on exactly 100 x 100 screen pixels from (10, 10).
    QN_DATAGROUP *square(VDbuilder word, int n)
    {
        QN_DATAGROUP *dg = graph(word, n, 1, 0);
        dg->vp[0] = 10.0f / W;
        dg->vp[1] = 10.0f / H;
        dg->vp[2] = 109.0f / W;
        // The screen mapping of y may round up: step down to 100 rows.
        double vp[4];
        for (float top = 109.0f; top > 100.0f; top -= 0.25f) {
            dg->vp[3] = top / H;
            VGdgscreenvp(dg, vp);
            if (std::round(vp[3] - vp[1] + 1) == 100)
                break;
        }
        return dg;
    }
    static inline double grid[3][6] = {};
    void make_grid(QN_DATAGROUP *dg, int n)
    {
        for (int v = 1; v <= n; v++) {
            VPvdbase(VGdgvd(dg, v), grid[v - 1]);
            VPvddim(VGdgvd(dg, v), 1, 2, 3);
        }
    }
};

TEST_F(ShapesTest, WordsAreRegisteredAndShareTheMethods)
{
    for (const char *name : {"VDbox", "VDcircle", "VDtriangle"}) {
        void *f = nullptr;
        ASSERT_EQ(VIgetExtGraph(name, &f), 1) << name;
        VDformatter t{};
        EXPECT_EQ(reinterpret_cast<VDbuilder>(f)(&t), &t);
        EXPECT_EQ(t.setup, VDshapesSetup);
        EXPECT_EQ(t.message(nullptr, 0, 0, 0), 1);
    }
    EXPECT_EQ(VDshapesCleanup(nullptr), 0);
}

TEST_F(ShapesTest, AThreeByTwoGridOnAHundredPixelsSquare)
{
    QN_DATAGROUP *dg = square(VDbox, 1);
    make_grid(dg, 1);
    double vp[4];
    VGdgscreenvp(dg, vp);
    ASSERT_DOUBLE_EQ(std::round(vp[2] - vp[0] + 1), 100);
    ASSERT_DOUBLE_EQ(std::round(vp[3] - vp[1] + 1), 100);
    double s[2] = {1, 1};
    ASSERT_EQ(VPdgsetup(dg), 1);
    ASSERT_EQ(VDshapesQuery(dg, V_Q_SLOTSIZE, 0, s), 1);
    EXPECT_EQ(s[0], 0) << "no cells before the first context draw";
    ASSERT_TRUE(start(dg));
    double b[4];
    box(dg, b, s);
    EXPECT_EQ(s[0], 33);
    EXPECT_EQ(s[1], 50);
    EXPECT_DOUBLE_EQ(b[0], vp[0]) << "the spare pixel, halved, rounds to 0";
    EXPECT_DOUBLE_EQ(b[2], vp[0] + 98);
    EXPECT_DOUBLE_EQ(b[1], vp[1]);
    EXPECT_DOUBLE_EQ(b[3], vp[1] + 99);

    // Only the colour variable: every cell is a whole-cell box.
    gcall::Recording rec;
    ASSERT_EQ(VPdgtakedata(dg), 1);
    ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 1), 1);
    auto boxes = rec.of(GR_OP_F_RECTANGLE);
    ASSERT_EQ(boxes.size(), 6u);
    EXPECT_TRUE(gcall::near(boxes[0].pts[0], b[0], b[1]));
    EXPECT_TRUE(gcall::near(boxes[0].pts[1], b[0] + 32, b[1] + 49));
    EXPECT_TRUE(gcall::near(boxes[5].pts[0], b[0] + 66, b[1] + 50));
    EXPECT_EQ(boxes[0].color, kPixRed);
    // Nothing changed: nothing drawn.
    rec.clear();
    ASSERT_EQ(VPdgtakedata(dg), 1);
    ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 1), 1);
    EXPECT_EQ(rec.count(GR_OP_F_RECTANGLE), 0u);
    // One element changed: only its cell, cleared first (opaque).
    grid[0][4] = 50;
    rec.clear();
    ASSERT_EQ(VPdgtakedata(dg), 1);
    ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 1), 1);
    EXPECT_EQ(rec.count(GR_OP_F_RECTANGLE), 2u);
    grid[0][4] = 0;
}

TEST_F(ShapesTest, BoxesTakeWidthAndHeightFromVariablesTwoAndThree)
{
    QN_DATAGROUP *dg = square(VDbox, 3);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    gcall::Recording rec;
    frame(dg, {0, 50, 100});
    auto boxes = rec.of(GR_OP_F_RECTANGLE);
    ASSERT_EQ(boxes.size(), 1u);
    const double w = 16383 * s[0] / 32767, h = s[1];
    const double hw = std::round(s[0] / 2), hh = std::round(s[1] / 2);
    EXPECT_NEAR(boxes[0].pts[0].x, b[0] + hw - std::round(w / 2), 1e-9);
    EXPECT_NEAR(boxes[0].pts[1].x - boxes[0].pts[0].x, w - 1, 1e-9);
    EXPECT_NEAR(boxes[0].pts[0].y, b[1] + hh - std::round(h / 2), 1e-9);
    EXPECT_NEAR(boxes[0].pts[1].y - boxes[0].pts[0].y, h - 1, 1e-9);
}

TEST_F(ShapesTest, CircleRadiusZeroDrawsNothingAndAThirdVariableWarnsOnce)
{
    QN_DATAGROUP *dg = square(VDcircle, 3);
    ASSERT_TRUE(start(dg));
    int warnings = 0;
    for (const std::string &r : reports)
        warnings += r == "1/6 More variables than the graph type can handle; extra ones ignored. [VDcircle]";
    EXPECT_EQ(warnings, 1);
    double b[4], s[2];
    box(dg, b, s);
    gcall::Recording rec;
    frame(dg, {10, 0, 50});
    EXPECT_EQ(rec.count(GR_OP_F_CIRCLE), 0u);
    rec.clear();
    frame(dg, {10, 100, 50});
    auto circles = rec.of(GR_OP_F_CIRCLE);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0].value[0], (int)std::min(std::round(s[0] / 2), std::round(s[1] / 2)));
    EXPECT_TRUE(gcall::near(circles[0].pts[0], b[0] + std::round(s[0] / 2), b[1] + std::round(s[1] / 2)));
}

TEST_F(ShapesTest, ASmallerTriangleHasItsApexItsHeightAboveItsBase)
{
    QN_DATAGROUP *dg = square(VDtriangle, 3);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    gcall::Recording rec;
    frame(dg, {10, 50, 50});
    auto tris = rec.of(GR_OP_F_POLYGON);
    ASSERT_EQ(tris.size(), 1u);
    ASSERT_EQ(tris[0].pts.size(), 3u);
    const double h = 16383 * s[1] / 32767;
    const GRpoint base = tris[0].pts[0], apex = tris[0].pts[2];
    EXPECT_DOUBLE_EQ(base.y, b[1] + 1 + std::round(s[1] / 2) - std::round(h / 2));
    EXPECT_DOUBLE_EQ(tris[0].pts[1].y, base.y);
    EXPECT_DOUBLE_EQ(apex.x, b[0] + std::round(s[0] / 2));
    EXPECT_DOUBLE_EQ(apex.y - base.y, std::round(h) - 1) << "h rows tall, standing on its base";
    // A flat triangle (height 0) is drawn as its outline.
    rec.clear();
    frame(dg, {10, 50, 0});
    EXPECT_EQ(rec.count(GR_OP_F_POLYGON), 0u);
    EXPECT_EQ(rec.count(GR_OP_CONCAT_VECTOR), 1u);
}

TEST_F(ShapesTest, OutlineMovesTheDataBoxInAndQueriesWarn)
{
    QN_DATAGROUP *dg = square(VDbox, 1);
    dg->context = V_CTX_OPAQUE | V_CTX_OUTLINE;
    ASSERT_TRUE(start(dg));
    double vp[4], b[4];
    VGdgscreenvp(dg, vp);
    ASSERT_EQ(VDshapesQuery(dg, V_Q_DATABOX, 0, b), 1);
    EXPECT_DOUBLE_EQ(b[0], vp[0] + 1);
    reports.clear();
    EXPECT_EQ(VDshapesQuery(dg, V_Q_HORIZ_YLABEL, 0, nullptr), 0);
    EXPECT_TRUE(saw("1/4 Unknown query flag. [VDshapes]"));
    EXPECT_EQ(VDshapesQuery(nullptr, V_Q_DATABOX, 0, b), 0);
}

}  // namespace
