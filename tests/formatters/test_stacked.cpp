// The stacked multi-panel composites (VDbarplstacked, VDlinestacked,
// VDstripstacked, VDlinefstacked): which slots they take, how variables
// split into panels, the cap on variables, the one-panel forwarding, the
// gaps between panels, the queries, and the panels drawing the values.
#include "formatter_fixture.h"

#include "qn_bar.h"
#include "qn_stacked.h"
#include "qn_strip.h"
#include "qn_tablefile.h"
#include "qnkit/formatters/stacked_internal.h"

namespace {

using namespace fxt;

// Call this after start has succeeded on a stacked group. A refused setup leaves the group's data
// pointer null, and the cast does not check which formatter stored the record.
StackedRecord *rec(QN_DATAGROUP *dg) { return static_cast<StackedRecord *>(VGdgdfdata(dg)); }
// Index 0 asks for the number of variables instead of a variable, so the returned pointer is
// really a count and is narrowed through intptr_t.
int vars_of(QN_DATAGROUP *g) { return (int)(intptr_t)VGdgvd(g, 0); }

struct StackedTest : FormatterTest {
    // A group of n variables (more than the fixture's ten are given their
    // own values).
    QN_DATAGROUP *stacked(VDbuilder word, int n, int slots, uint32_t context = V_CTX_OPAQUE)
    {
        // The fixture's graph builds up to ten variables and the loop adds the rest on extra_.
        // With n = 17 the loop binds extra_[0] to extra_[6]; its 32 entries limit n to 42.
        QN_DATAGROUP *dg = graph(word, std::min(n, 10), slots, 1);
        for (int i = 10; i < n; i++) {
            VDP *vd = VPvdcreate(&extra_[i - 10], 8);
            VPvd_drange(vd, 0, 100);
            VPdgvdadd(dg, vd);
        }
        // Replaces whatever context graph() chose, and happens before start so that setup lays the
        // panels out for these flags.
        dg->context = context;
        return dg;
    }
    double extra_[32] = {0};
};

const struct {
    VDbuilder *word;
    const char *name;
} kTypes[] = {{&VDbarplstacked, "VDbarplstacked"},
              {&VDlinestacked, "VDlinestacked"},
              {&VDstripstacked, "VDstripstacked"},
              {&VDlinefstacked, "VDlinefstacked"}};

TEST_F(StackedTest, OnlyTheLineStackTakesOneSlot)
{
    for (const auto &t : kTypes) {
        SCOPED_TRACE(t.name);
        // The four words share one setup function and leave entry null, so the differences between
        // them checked below come from that setup telling the types apart.
        VDformatter table{};
        EXPECT_EQ((*t.word)(&table), &table);
        EXPECT_EQ(table.setup, VDstackedSetup);
        EXPECT_EQ(table.entry, nullptr);
        reports.clear();
        QN_DATAGROUP *dg = stacked(*t.word, 2, 1);
        const bool line = *t.word == VDlinestacked;
        // With a single slot the line stack starts, while the other three are refused with a
        // message carrying their own word's name and leave no record behind.
        EXPECT_EQ(start(dg), line);
        if (!line) {
            EXPECT_EQ(VGdgdfdata(dg), nullptr) << "nothing kept";
            EXPECT_TRUE(saw(std::string("2/6 Must have number of data samples greater than one. [") + t.name + "]"));
        }
    }
}

TEST_F(StackedTest, VariablesSplitIntoPanels)
{
    const struct {
        VDbuilder *word;
        int vars;
        // Bars go two to a panel and the others one to a panel. Five bar variables give 2, 2 and
        // 1, the odd one landing in the highest panel.
        std::vector<int> panels;   // variables of each panel, from the lowest
    } cases[] = {
        {&VDbarplstacked, 5, {2, 2, 1}},
        {&VDbarplstacked, 1, {1}},
        {&VDstripstacked, 3, {1, 1, 1}},
        {&VDlinestacked, 2, {1, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.vars) + " variables");
        QN_DATAGROUP *dg = stacked(*c.word, c.vars, 10);
        ASSERT_TRUE(start(dg));
        StackedRecord *r = rec(dg);
        // Stops the test on a mismatch, because the loop below indexes r->panel by the expected
        // number of panels.
        ASSERT_EQ(r->panels, (int)c.panels.size());
        for (size_t i = 0; i < c.panels.size(); i++)
            EXPECT_EQ(vars_of(r->panel[i]), c.panels[i]) << "panel " << i;
        // Each panel reads its own variables' holders, in order.
        int expected = 0;
        // The holder index runs on across panels instead of restarting. For five bar variables
        // panel 0 reads holders 0 and 1, panel 1 reads 2 and 3, and panel 2 reads 4.
        for (int i = 0; i < r->panels; i++)
            for (VDP *vd = r->panel[i]->first; vd; vd = vd->next)
                EXPECT_EQ(VGvdbase(vd), &r->holders[expected++]);
    }
}

TEST_F(StackedTest, SeventeenVariablesKeepSixteenWithAWarning)
{
    QN_DATAGROUP *dg = stacked(VDstripstacked, 17, 10);
    dg->vp[3] = 12.0f;   // 16 panels need more room than the window has
    ASSERT_TRUE(start(dg));
    EXPECT_TRUE(saw("1/6 More variables than the graph type can handle; extra ones ignored. [VDstacked]"));
    // The excess variable costs a warning, not the start. Strips take one variable a panel, so
    // sixteen kept variables also mean sixteen panels.
    EXPECT_EQ(rec(dg)->nvars, 16);
    EXPECT_EQ(rec(dg)->panels, 16);
}

TEST_F(StackedTest, OnePanelOnlyForwards)
{
    QN_DATAGROUP *dg = stacked(VDlinestacked, 1, 10, V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_TITLE);
    VPdgtitle(dg, "Alone");
    ASSERT_TRUE(start(dg));
    StackedRecord *r = rec(dg);
    ASSERT_EQ(r->panels, 1);
    EXPECT_STREQ(VGdgtitle(r->panel[0]), "Alone") << "the child draws its own title";
    // The parent keeps no title of its own here; the child already holds it, and a second copy
    // would be drawn twice.
    EXPECT_EQ(r->title, nullptr);
    double mine[4], child[4];
    // The parent's data box must equal the child's exactly, without tolerance, since a lone
    // panel's query is passed on to it.
    ASSERT_EQ(VPdgdfquery(dg, V_Q_DATABOX, 0, mine), 1);
    ASSERT_EQ(VPdgdfquery(r->panel[0], V_Q_DATABOX, 0, child), 1);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(mine[i], child[i]);
}

TEST_F(StackedTest, PanelsAreTwelvePixelsApartAndFourteenAboveTheFirst)
{
    QN_DATAGROUP *dg = stacked(VDstripstacked, 3, 10);
    ASSERT_TRUE(start(dg));
    // The query is given no capacity, so the array has room for sixteen panels, the most a stack
    // keeps. The count comes back through the address passed as the argument.
    double boxes[16][4];
    int32_t count = 0;
    ASSERT_EQ(VPdgdfquery(dg, V_Q_DATABOX, reinterpret_cast<intptr_t>(&count), boxes), 1);
    ASSERT_EQ(count, 3);
    const StackedRecord *r = rec(dg);
    double viewports[3][4];
    for (int i = 0; i < 3; i++)
        VGdgscreenvp(r->panel[i], viewports[i]);
    // The two gaps are measured differently: the first from the top of the lowest panel's data
    // area to the bottom of the next viewport, the second from viewport to viewport.
    EXPECT_NEAR(viewports[1][1] - boxes[0][3], 14, 0.5);
    EXPECT_NEAR(viewports[2][1] - viewports[1][3], 12, 0.5);
    for (int i = 1; i < 3; i++)
        EXPECT_GT(boxes[i][1], boxes[i - 1][3]) << "panel " << i << " above the one below";
}

TEST_F(StackedTest, QueriesAnswerForThePanelsAndHasBarsOnlyForTheBarStack)
{
    for (const auto &t : kTypes) {
        SCOPED_TRACE(t.name);
        QN_DATAGROUP *dg = stacked(*t.word, 4, 10);
        // Before setup: only V_Q_HASBARS answers.
        const int bars = *t.word == VDbarplstacked ? 1 : 0;
        EXPECT_EQ(VDstackedQuery(dg, V_Q_HASBARS, 0, nullptr), bars);
        double b[4];
        EXPECT_EQ(VDstackedQuery(dg, V_Q_DATABOX, 0, b), 0);
        ASSERT_TRUE(start(dg));
        EXPECT_EQ(VDstackedQuery(dg, V_Q_HASBARS, 0, nullptr), bars);
        // Flag 0 without an argument writes the boxes and no count.
        double boxes[16][4] = {{0}};
        EXPECT_EQ(VDstackedQuery(dg, V_Q_DATABOX, 0, boxes), 1);
        EXPECT_GT(boxes[0][2], boxes[0][0]);
        double size[2] = {0, 0};
        EXPECT_EQ(VDstackedQuery(dg, V_Q_SLOTSIZE, 0, size), 1);
        EXPECT_GT(size[0], 0);
        // This warning names VDstacked for all four types, so a report left from the previous pass
        // would satisfy the check if it were not cleared.
        reports.clear();
        EXPECT_EQ(VDstackedQuery(dg, 9, 0, size), 0);
        EXPECT_TRUE(saw("1/4 Unknown query flag. [VDstacked]"));
    }
    // A group bound to another formatter is refused.
    QN_DATAGROUP *other = graph(VDstrip, 2, 10, 1);
    reports.clear();
    EXPECT_EQ(VDstackedSetup(other), 0);
    EXPECT_TRUE(saw("2/6 Inappropriate display formatter [VDstacked]"));
    EXPECT_EQ(VGdgdfdata(other), nullptr);
}

TEST_F(StackedTest, EveryPanelDrawsItsOwnVariable)
{
    QN_DATAGROUP *dg = stacked(VDstripstacked, 2, 8);
    ASSERT_TRUE(start(dg));
    // Ten frames are more than the eight slots, so the charts have scrolled. The values run 50 to
    // 59 and 20 to 29, each belonging to one panel.
    for (int i = 0; i < 10; i++)
        frame(dg, {50.0 + i, 20.0 + i});
    double boxes[16][4];
    ASSERT_EQ(VPdgdfquery(dg, V_Q_DATABOX, 0, boxes), 1);
    // Counts pixels of one colour in a box given as low x, low y, high x, high y, edges included;
    // each match adds 1.
    auto count_in = [&](const double *b, uint32_t c) {
        int k = 0;
        for (int y = (int)b[1]; y <= (int)b[3]; y++)
            for (int x = (int)b[0]; x <= (int)b[2]; x++)
                k += at(x, y) == c;
        return k;
    };
    EXPECT_GT(count_in(boxes[0], kPixRed), 10) << "variable 1 in the lowest panel";
    // Zero pixels of the other colour shows that a panel neither draws its neighbour's variable
    // nor spills into the neighbour's data area.
    EXPECT_EQ(count_in(boxes[0], kPixGreen), 0);
    EXPECT_GT(count_in(boxes[1], kPixGreen), 10) << "variable 2 in the panel above";
    EXPECT_EQ(count_in(boxes[1], kPixRed), 0);
}

// The display-format table links every word of the strip, vertical strip
// and stacked families.
TEST_F(StackedTest, NoneOfTheFourteenFormatsIsNotLinked)
{
    ASSERT_EQ(Mloaddisptab(QN_SOURCE_DIR "/tables/dispforms.stb"), 1);
    for (const char *title :
         {"Strip Chart", "Raster Strip Chart", "Vertical Strip Chart", "Reversed Vertical Strip Chart", "Waterfall",
          "Reversed Waterfall", "Vertical Strip Chart 97", "Reversed Vertical Strip Chart 97", "Waterfall 97",
          "Reversed Waterfall 97", "Stacked Bar and Line Charts", "Stacked Line Graphs", "Stacked Strip Charts",
          "Stacked Filled Line Graphs"}) {
        EXPECT_FALSE(saw(std::string("Display Format Not Linked [") + title + "]")) << title;
        // A title missing from the table would raise no report either, so the lookup has to find
        // each one as well.
        EXPECT_NE(MGdfaddr(title), nullptr) << title;
    }
    Mtabdelete(Mgetdisptab());
}

}  // namespace
