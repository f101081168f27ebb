// The coloured rectangles VDrects and VDcprects: both words are
// registered; each slot holds one band per variable, variable 1 on top,
// filled in its value's colour; a band whose colour stays is not filled
// again; VDrects insets the bands by a quarter character; the per-element
// arrays of a grid too large for memory fail setup with nothing kept.
#include <gtest/gtest.h>

#include <algorithm>

#include "formatter_fixture.h"
#include "graph_calls.h"
#include "qn_rects.h"

namespace {

using namespace fxt;

class RectsTest : public FormatterTest {};

TEST_F(RectsTest, WordsAreRegisteredAndShareTheMethods)
{
    for (const char *name : {"VDrects", "VDcprects"}) {
        void *f = nullptr;
        ASSERT_EQ(VIgetExtGraph(name, &f), 1) << name;
        // The table starts zeroed, so a method found in it below was put there by the builder.
        VDformatter t{};
        EXPECT_EQ(reinterpret_cast<VDbuilder>(f)(&t), &t);
        EXPECT_EQ(t.setup, VDrectsSetup);
        EXPECT_EQ(t.cleanup, VDrectsCleanup);
        EXPECT_EQ(t.message(nullptr, 0, 0, 0), 1);
    }
    EXPECT_EQ(VDrectsCleanup(nullptr), 0);
}

TEST_F(RectsTest, ThreeVariablesMakeThreeBandsVariableOneOnTop)
{
    QN_DATAGROUP *dg = graph(VDcprects, 3, 1, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    gcall::Recording rec;
    frame(dg, {50, 50, 50});
    auto fills = rec.of(GR_OP_F_RECTANGLE);
    ASSERT_EQ(fills.size(), 3u);
    const double bh = s[1] / 3;
    // Two variables have a colour known here. The third entry is read back from the fill itself,
    // so for band 3 the loop pins down the geometry alone.
    const uint32_t colours[3] = {kPixRed, kPixGreen, fills[2].color};
    for (int v = 0; v < 3; v++) {
        // The y axis grows upwards and bands count down from the top. With s[1] = 90, bh is 30 and
        // the lower edges lie 60, 30 and 0 above b[1].
        const double y = b[1] + s[1] - bh - v * bh;
        EXPECT_NEAR(fills[v].pts[0].y, y, 1e-9) << "band " << v + 1;
        EXPECT_NEAR(fills[v].pts[1].y, y + bh - 1, 1e-9);
        EXPECT_DOUBLE_EQ(fills[v].pts[0].x, b[0]) << "compact: the whole slot";
        EXPECT_DOUBLE_EQ(fills[v].pts[1].x, b[0] + s[0] - 1);
        EXPECT_EQ(fills[v].color, colours[v]);
    }
    EXPECT_GT(fills[0].pts[0].y, fills[1].pts[0].y) << "variable 1 on top";

    // Unchanged colours are not filled again; a changed one is.
    rec.clear();
    frame(dg, {50, 50, 50});
    EXPECT_EQ(rec.count(GR_OP_F_RECTANGLE), 0u);
}

TEST_F(RectsTest, ThresholdColoursRefillOnlyTheBandThatChanged)
{
    QN_DATAGROUP *dg = graph(VDcprects, 2, 1, 0);
    // Thresholds are on the scaled range 0..32767. Of 0..100, the value 30 scales to 9830 and
    // stays red, while 90 scales to 29490 and is green.
    VIctt table[2] = {{16383, kRed}, {32767, kGreen}};
    VPvdctt(VGdgvd(dg, 1), 2, table);
    ASSERT_TRUE(start(dg));
    gcall::Recording rec;
    frame(dg, {10, 10});
    ASSERT_EQ(rec.count(GR_OP_F_RECTANGLE), 2u);
    EXPECT_EQ(rec.of(GR_OP_F_RECTANGLE)[0].color, kPixRed);
    rec.clear();
    frame(dg, {20, 30});
    EXPECT_EQ(rec.count(GR_OP_F_RECTANGLE), 0u) << "same colours";
    rec.clear();
    frame(dg, {90, 30});
    ASSERT_EQ(rec.count(GR_OP_F_RECTANGLE), 1u);
    EXPECT_EQ(rec.of(GR_OP_F_RECTANGLE)[0].color, kPixGreen);
}

TEST_F(RectsTest, TheGappedFormInsetsItsBands)
{
    QN_DATAGROUP *dg = graph(VDrects, 1, 1, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    GRch_size(2, 2);
    double cw = 0, ch = 0;
    GRtextsize(" ", &cw, &ch);
    GRch_size(1, 1);
    // Truncated to int so that the divisions below drop their remainders: a width of 13 gives 13 /
    // 2 = 6 and 13 / 4 = 3.
    const int icw = (int)cw, ich = (int)ch;
    gcall::Recording rec;
    frame(dg, {50});
    auto fills = rec.of(GR_OP_F_RECTANGLE);
    ASSERT_EQ(fills.size(), 1u);
    // Both sides shrink by half the blank's width; its height enters only the vertical offset.
    // With icw = 12, ich = 24 and a slot of 100 x 50, the band is 94 x 44, starts 3 pixels in and
    // has its lower edge at b[1] + 50 - 44 - 6 = b[1].
    const double bw = s[0] - icw / 2, bh = s[1] - icw / 2;
    EXPECT_DOUBLE_EQ(fills[0].pts[0].x, b[0] + icw / 4);
    EXPECT_DOUBLE_EQ(fills[0].pts[1].x, b[0] + icw / 4 + bw - 1);
    EXPECT_DOUBLE_EQ(fills[0].pts[0].y, b[1] + s[1] - bh - ich / 4);
}

TEST_F(RectsTest, AGridTooLargeForMemoryFailsSetupWithNothingKept)
{
    QN_DATAGROUP *dg = graph(VDcprects, 5, 1, 0);
    // 32767 x 32767 is 1,073,676,289 elements a variable, so five variables come to about 5.4
    // thousand million, more than 32 bits can count.
    for (int v = 1; v <= 5; v++)
        VPvddim(VGdgvd(dg, v), 1, 32767, 32767);
    EXPECT_EQ(VPdgsetup(dg), 0);
    EXPECT_EQ(VGdgdfdata(dg), nullptr);
}

TEST_F(RectsTest, QueriesAnswerTheSlot)
{
    QN_DATAGROUP *dg = graph(VDrects, 1, 1, 0);
    double b[4];
    // Before setup there is no record to answer from, so the query returns 0.
    EXPECT_EQ(VDrectsQuery(dg, V_Q_DATABOX, 0, b), 0);
    ASSERT_TRUE(start(dg));
    double s[2];
    box(dg, b, s);
    EXPECT_GT(s[0], 0);
    reports.clear();
    EXPECT_EQ(VDrectsQuery(dg, V_Q_HORIZ_YLABEL, 0, nullptr), 0);
    EXPECT_TRUE(saw("1/4 Unknown query flag. [VDrects]"));
}

}  // namespace
