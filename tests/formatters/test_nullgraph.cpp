// The empty graph VDnull: the word is registered and linked by the shipped
// display-format table under "Empty Graph"; it draws nothing without
// V_CTX_OPAQUE and V_CTX_OUTLINE, its background and frame on every draw
// with them (the context is never marked drawn); takedata has nothing to
// take; the queries answer the screen viewport, flag 5 before setup, a
// severe error for flag 2 and a warning for others.
#include <gtest/gtest.h>

#include "formatter_fixture.h"
#include "graph_calls.h"
#include "qn_nullgraph.h"
#include "qn_tablefile.h"

namespace {

using namespace fxt;

class NullGraphTest : public FormatterTest {};

TEST_F(NullGraphTest, WordIsRegisteredAndLinkedAsEmptyGraph)
{
    void *f = nullptr;
    ASSERT_EQ(VIgetExtGraph("VDnull", &f), 1);
    EXPECT_EQ(f, reinterpret_cast<void *>(VDnull));
    VDformatter t{};
    EXPECT_EQ(VDnullFormatter(&t), &t);
    EXPECT_EQ(t.entry, nullptr);
    EXPECT_EQ(t.update, nullptr);
    EXPECT_EQ(t.setup, VDnullSetup);
    EXPECT_EQ(t.drdata, VDnullDrData);
    EXPECT_EQ(t.message(nullptr, 0, 0, 0), 0);
    EXPECT_EQ(t.drdata(nullptr, nullptr, nullptr, 1), 1);
    EXPECT_NE(VDnullFormatter(nullptr), nullptr);
    EXPECT_EQ(VDnullCleanup(nullptr), 0);
    ASSERT_EQ(Mloaddisptab(QN_SOURCE_DIR "/tables/dispforms.stb"), 1);
    EXPECT_FALSE(saw("Display Format Not Linked [Empty Graph]"));
    Mtabdelete(Mgetdisptab());
}

// The shipped table links every one of the sixteen types of this family.
TEST_F(NullGraphTest, ShippedTableLinksEveryTypeOfTheFamily)
{
    ASSERT_EQ(Mloaddisptab(QN_SOURCE_DIR "/tables/dispforms.stb"), 1);
    for (const char *title : {"Pie Chart", "Meter", "Radial Plot", "Non-Erasing Radial Plot",
                              "Colored Rectangles", "Compact Colored Rectangles", "Box Shapes",
                              "Circle Shapes", "Triangle Shapes", "Symbol Size Plot", "Moving Drawing",
                              "Message List", "Empty Graph", "Text", "Title", "Vector Plot"})
        EXPECT_FALSE(saw(std::string("Display Format Not Linked [") + title + "]")) << title;
    Mtabdelete(Mgetdisptab());
}

// Every graph type of the shipped table is built: loading it links each
// entry, with no "Not Linked" report at all.
TEST_F(NullGraphTest, ShippedTableLinksEveryEntry)
{
    ASSERT_EQ(Mloaddisptab(QN_SOURCE_DIR "/tables/dispforms.stb"), 1);
    for (const std::string &r : reports)
        EXPECT_EQ(r.find("Not Linked"), std::string::npos) << r;
    Mtabdelete(Mgetdisptab());
}

TEST_F(NullGraphTest, NothingIsDrawnWithoutOpaqueAndOutline)
{
    QN_DATAGROUP *dg = graph(VDnull, 1, 1, 0);
    dg->context = 0;
    gcall::Recording rec;
    // The context is "not drawn", so the draw ends after it with 0.
    EXPECT_EQ(VIshowgraph(dg, 0, nullptr, nullptr, 1), 0);
    ASSERT_NE(VGdgdfdata(dg), nullptr) << "set up";
    EXPECT_EQ(rec.count(GR_OP_F_RECTANGLE), 0u);
    EXPECT_EQ(rec.count(GR_OP_MOVE_AND_VECTOR) + rec.count(GR_OP_CONCAT_VECTOR) + rec.count(GR_OP_VECTOR), 0u);
}

TEST_F(NullGraphTest, BackgroundAndFrameAreDrawnOnEveryUpdate)
{
    QN_DATAGROUP *dg = graph(VDnull, 1, 1, 0);
    dg->context = V_CTX_OPAQUE | V_CTX_OUTLINE;
    gcall::Recording rec;
    for (int pass = 0; pass < 3; pass++) {
        rec.clear();
        VIshowgraph(dg, 1, nullptr, nullptr, 1);
        EXPECT_EQ(rec.count(GR_OP_F_RECTANGLE), 1u) << "background, pass " << pass;
        EXPECT_GE(gcall::calls.size() - rec.count(GR_OP_F_RECTANGLE) - rec.count(GR_OP_CH_SIZE), 1u) << "the frame, pass " << pass;
    }
    // The background fills the screen viewport 10 pixels in.
    EXPECT_EQ(at(W / 2, H / 2), kPixWhite);
    EXPECT_NE(at(5, 5), kPixWhite);
    EXPECT_EQ(VPdgtakedata(dg), 0) << "no data to draw";
}

TEST_F(NullGraphTest, QueriesAnswerTheViewportAndRefuseTheCursorValue)
{
    QN_DATAGROUP *dg = graph(VDnull, 1, 1, 0);
    uint8_t clip = 0;
    EXPECT_EQ(VDnullQuery(dg, V_Q_CLIPPING, 0, &clip), 1) << "before setup";
    EXPECT_EQ(clip, 1);
    ASSERT_EQ(VPdgsetup(dg), 1);
    clip = 0;
    EXPECT_EQ(VDnullQuery(dg, V_Q_CLIPPING, 0, &clip), 1);
    EXPECT_EQ(clip, 1);
    double vp[4], b[4], s[2];
    VGdgscreenvp(dg, vp);
    ASSERT_EQ(VDnullQuery(dg, V_Q_DATABOX, 0, b), 1);
    ASSERT_EQ(VDnullQuery(dg, V_Q_SLOTSIZE, 0, s), 1);
    for (int i = 0; i < 4; i++)
        EXPECT_DOUBLE_EQ(b[i], vp[i]);
    EXPECT_DOUBLE_EQ(s[0], 1 + vp[2] - vp[0]);
    EXPECT_DOUBLE_EQ(s[1], 1 + vp[3] - vp[1]);
    reports.clear();
    EXPECT_EQ(VDnullQuery(dg, V_Q_VAL_AT_CURSOR, 0, b), 0);
    EXPECT_TRUE(saw("2/7 V_Q_VAL_AT_CURSOR flag [VDnull]")) << (reports.empty() ? "" : reports[0]);
    reports.clear();
    EXPECT_EQ(VDnullQuery(dg, 9, 0, b), 0);
    EXPECT_TRUE(saw("1/4 Unknown query flag. [VDnull]"));
}

TEST_F(NullGraphTest, SetupRefusedByTheGuardKeepsTheRecord)
{
    // Two variables of unequal dimensions are cut to one, which the guard
    // accepts; a group of two variables warns once.
    QN_DATAGROUP *dg = graph(VDnull, 2, 1, 0);
    EXPECT_EQ(VPdgsetup(dg), 1);
    EXPECT_TRUE(saw("More variables than the graph type can handle; extra ones ignored. [VDnull]"));
    EXPECT_NE(VGdgdfdata(dg), nullptr);
}

}  // namespace
