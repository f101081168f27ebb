// The symbol size graph VDsize: the word is registered; a value of 32767
// draws a symbol filling the symbol area less one pixel and 0 nothing; one
// variable without a symbol code draws "R", three draw "r", "d" and "*";
// an element whose values did not change is not drawn again while its
// neighbour is; value labels on a slot too narrow fail setup.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "formatter_fixture.h"
#include "graph_calls.h"
#include "qn_sizegraph.h"
#include "qn_symbols.h"

namespace {

using namespace fxt;

class SizeGraphTest : public FormatterTest {
protected:
    // The op codes VXsymbol(code) draws for a point and size.
    std::vector<int32_t> symbol_ops(int code, const double *p, const double *s)
    {
        gcall::Recording rec;
        VXsymbol(code, p, s);
        std::vector<int32_t> ops;
        for (const gcall::Call &c : gcall::calls)
            if (c.code != GR_OP_COLOR)
                ops.push_back(c.code);
        return ops;
    }
    std::vector<int32_t> drawn_ops(const gcall::Recording &rec)
    {
        std::vector<int32_t> ops;
        for (const gcall::Call &c : gcall::calls)
            if (c.code != GR_OP_CH_SIZE && c.code != GR_OP_F_RECTANGLE)
                ops.push_back(c.code);
        (void)rec;
        return ops;
    }
};

TEST_F(SizeGraphTest, WordIsRegisteredAndAnswersSeventeenBeforeSetup)
{
    void *f = nullptr;
    ASSERT_EQ(VIgetExtGraph("VDsize", &f), 1);
    EXPECT_EQ(f, reinterpret_cast<void *>(VDsize));
    VDformatter t{};
    EXPECT_EQ(VDsizeFormatter(&t), &t);
    EXPECT_EQ(t.setup, VDsizeSetup);
    QN_DATAGROUP *dg = graph(VDsize, 1, 1, 0);
    EXPECT_EQ(VDsizeQuery(dg, V_Q_HORIZ_YLABEL, 0, nullptr), 1);
    double b[4];
    EXPECT_EQ(VDsizeQuery(dg, V_Q_DATABOX, 0, b), 0);
    EXPECT_EQ(VDsizeCleanup(nullptr), 0);
}

TEST_F(SizeGraphTest, FullValueFillsTheAreaLessAPixelAndZeroDrawsNothing)
{
    QN_DATAGROUP *dg = graph(VDsize, 1, 1, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    gcall::Recording rec;
    frame(dg, {100});
    // One variable without a symbol code: the filled rectangle "R".
    auto rects = rec.of(GR_OP_F_RECTANGLE);
    ASSERT_EQ(rects.size(), 1u);
    const double hw = std::trunc((s[0] - 1) / 2), hh = std::trunc((s[1] - 1) / 2);
    const double x = b[0] + s[0] / 2, y = b[1] + s[1] / 2 - 1;
    EXPECT_TRUE(gcall::near(rects[0].pts[0], x - hw, y - hh, 1e-9));
    EXPECT_TRUE(gcall::near(rects[0].pts[1], x + hw, y + hh, 1e-9));
    EXPECT_EQ(rects[0].color, kPixRed);
    rec.clear();
    frame(dg, {0});
    // The slot is cleared (opaque) but no symbol is drawn.
    EXPECT_EQ(rec.count(GR_OP_F_RECTANGLE), 1u);
    EXPECT_EQ(rec.of(GR_OP_F_RECTANGLE)[0].color, kPixWhite);
}

TEST_F(SizeGraphTest, ThreeVariablesDrawSmallRDiamondAndStar)
{
    QN_DATAGROUP *dg = graph(VDsize, 3, 1, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    const double p[2] = {b[0] + s[0] / 2, b[1] + s[1] / 2 - 1};
    const double sz[2] = {s[0] - 1, s[1] - 1};
    std::vector<int32_t> expected;
    for (int code : {'r', 'd', '*'})
        for (int32_t op : symbol_ops(code, p, sz))
            expected.push_back(op);
    gcall::Recording rec;
    frame(dg, {100, 100, 100});
    EXPECT_EQ(drawn_ops(rec), expected);
    // A symbol code of its own wins.
    QN_DATAGROUP *own = graph(VDsize, 1, 1, 0);
    VPvdsymbol(VGdgvd(own, 1), 'x');
    ASSERT_TRUE(start(own));
    box(own, b, s);
    const double p1[2] = {b[0] + s[0] / 2, b[1] + s[1] / 2 - 1};
    const double s1[2] = {s[0] - 1, s[1] - 1};
    expected = symbol_ops('x', p1, s1);
    gcall::Recording rec2;
    frame(own, {100});
    EXPECT_EQ(drawn_ops(rec2), expected);
}

TEST_F(SizeGraphTest, OnlyChangedElementsAreDrawnAgain)
{
    QN_DATAGROUP *dg = graph(VDsize, 1, 1, 0);
    static double grid[2] = {50, 50};
    VPvdbase(VGdgvd(dg, 1), grid);
    VPvddim(VGdgvd(dg, 1), 1, 1, 2);
    ASSERT_TRUE(start(dg));
    gcall::Recording rec;
    ASSERT_EQ(VPdgtakedata(dg), 1);
    ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 1), 1);
    EXPECT_EQ(rec.count(GR_OP_F_RECTANGLE), 2u) << "both symbols, the first time without clearing";
    rec.clear();
    grid[1] = 80;
    ASSERT_EQ(VPdgtakedata(dg), 1);
    ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 1), 1);
    EXPECT_EQ(rec.count(GR_OP_F_RECTANGLE), 2u) << "the changed slot: cleared and drawn";
    double b[4], s[2];
    box(dg, b, s);
    for (const gcall::Call &c : rec.of(GR_OP_F_RECTANGLE))
        EXPECT_GE(c.pts[0].x, b[0] + s[0] - 1) << "only in the second slot";
    rec.clear();
    ASSERT_EQ(VPdgtakedata(dg), 1);
    ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 1), 1);
    EXPECT_EQ(rec.count(GR_OP_F_RECTANGLE), 0u);
    // A redraw (selector 2) draws every slot.
    rec.clear();
    ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 2), 1);
    EXPECT_GE(rec.count(GR_OP_F_RECTANGLE), 2u);
}

TEST_F(SizeGraphTest, ValueLabelsOnASlotTooNarrowFailSetup)
{
    QN_DATAGROUP *dg = graph(VDsize, 1, 1, 0);
    dg->context = V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_VTICS | V_CTX_VTICLABELS;
    static double many[200] = {};
    VPvdbase(VGdgvd(dg, 1), many);
    VPvddim(VGdgvd(dg, 1), 1, 1, 200);
    VPvd_drange(VGdgvd(dg, 1), -1e6, 1e6);
    reports.clear();
    EXPECT_EQ(VPdgsetup(dg), 0);
    EXPECT_EQ(VGdgdfdata(dg), nullptr) << "nothing kept";
    // A wide slot takes them.
    QN_DATAGROUP *wide = graph(VDsize, 1, 1, 0);
    wide->context = V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_VTICS | V_CTX_VTICLABELS;
    EXPECT_EQ(VPdgsetup(wide), 1);
}

}  // namespace
