// The drawing graph on the headless "X" device: the graph opens the view
// file its title names (along the search path), rebinds the variables the
// view's objects use to its own in data-source order (a variable beyond
// the graph's own follows the grey "Unbound Variable"), draws the view
// through its drawport without opening the view's data sources, keeps or
// rebuilds the drawport by selector, and a view that shows itself fails
// with a report instead of recursing without end.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formatter_fixture.h"
#include "graphics/metafile_fixture.h"
#include "qn_datasource.h"
#include "qn_drawgraph.h"
#include "qn_drawing.h"
#include "qn_drawport.h"
#include "qn_dsapi.h"
#include "qn_environ.h"
#include "qn_graphobj.h"
#include "qn_point.h"
#include "qn_screen.h"
#include "qn_select.h"
#include "qn_tablefile.h"
#include "qn_vdobject.h"
#include "qn_viewapi.h"
#include "qnkit/graphs/graphs_internal.h"
#include "qnkit/shapes/shapes_internal.h"

namespace {

using namespace fxt;

// The drawing graph's private record, fields in their fixed order.
struct DrawRecord {
    int32_t fullDraw;
    int32_t contextDrawn;
    VIEW *view;
    DRAWPORT *drawport;
    VOhandle drawing;
};

class DrawGraphTest : public FormatterTest {
protected:
    void SetUp() override
    {
        FormatterTest::SetUp();
        vo_shapes_install();
        vo_dg_install();
        before_ = VOscCurrent();
        VUgetSearchPath(&oldPath_);
        if (oldPath_)
            savedPath_ = oldPath_;
    }
    // A drawing graph's drawport opens a screen on the device when none is
    // open there; screens stay open until closed, so the screens those
    // drawports opened are closed once the graphs (and drawports) are gone.
    void TearDown() override
    {
        VUsetSearchPath(savedPath_.c_str());
        std::vector<VOhandle> screens;
        for (QN_DATAGROUP *dg : mine_)
            if (VGdgdf(dg) == reinterpret_cast<intptr_t>(VDdrawing) && record(dg) && record(dg)->drawport)
                if (VOhandle sc = TdpGetScreen(record(dg)->drawport))
                    if (std::find(screens.begin(), screens.end(), sc) == screens.end() && sc != before_)
                        screens.push_back(sc);
        FormatterTest::TearDown();
        for (VOhandle sc : screens)
            if (VOscValid(sc)) {
                VOscSelect(sc);
                VOscClose();
            }
    }

    // Saves a view whose drawing holds three number objects on the three
    // variables of a constant source, and a process source after it whose
    // command would leave a file behind when it ran.
    std::string inner_view(const std::string &name)
    {
        VIEW *view = TviCreate();
        DATASOURCE *ds = MCdsrcTyped(view, M_DS_CONSTANT);
        for (int i = 0; i < 3; i++) {
            DSVAR *x = MCdsvarmakeTyped(ds, 8);
            EXPECT_NE(x, nullptr);
            TdsvSetValue(x, 1000 + i, 0, 0);
            VOhandle ob = VOvdCreate(x, VO_VD_NUMBER, 0);
            EXPECT_NE(ob, 0u);
            VOdrObAdd(TviGetDrawing(view), ob);
        }
        DATASOURCE *proc = MCdsrcTyped(view, M_DS_PROCESS);
        marker_ = dir_.file("ran");
        MPdsrcname(proc, ("touch " + marker_).c_str());
        std::string path = dir_.file(name);
        EXPECT_EQ(TviSave(view, path.c_str()), 1);
        TviDestroy(view);
        return path;
    }
    static DrawRecord *record(QN_DATAGROUP *dg) { return static_cast<DrawRecord *>(VGdgdfdata(dg)); }
    // The descriptors the loaded view's objects use, in drawing order.
    static std::vector<VDP *> used(QN_DATAGROUP *dg)
    {
        std::vector<VDP *> out;
        TobForEachVdp(record(dg)->drawing, [](VOhandle, VDP *vd, void *data) -> int32_t {
            static_cast<std::vector<VDP *> *>(data)->push_back(vd);
            return 0;
        }, &out);
        return out;
    }
    QN_DATAGROUP *drawing_graph(const std::string &title, int n)
    {
        QN_DATAGROUP *dg = graph(VDdrawing, n, 1, 0, 0, 100);
        VPdgtitle(dg, title.c_str());
        return dg;
    }

    mftest::TempDir dir_;
    std::string marker_;
    VOhandle before_ = 0;  // a screen open before the test is left open
    const char *oldPath_ = nullptr;
    std::string savedPath_;
};

TEST_F(DrawGraphTest, WordIsRegisteredAndFillsItsTable)
{
    void *f = nullptr;
    ASSERT_EQ(VIgetExtGraph("VDdrawing", &f), 1);
    EXPECT_EQ(f, reinterpret_cast<void *>(VDdrawing));
    VDformatter t{};
    EXPECT_EQ(VDdrawing(&t), &t);
    EXPECT_EQ(t.entry, nullptr);
    EXPECT_EQ(t.cleanup, VDdrawingCleanup);
    EXPECT_EQ(t.query, VDdrawingQuery);
    EXPECT_EQ(t.setup, VDdrawingSetup);
    EXPECT_EQ(t.drcontext, VDdrawingDrContext);
    EXPECT_EQ(t.drdata, VDdrawingDrData);
    EXPECT_EQ(t.takedata, VDdrawingTakeData);
    EXPECT_EQ(t.message, VDdrawingMessage);
}

TEST_F(DrawGraphTest, ThirdViewVariableFollowsTheUnboundVariable)
{
    std::string path = inner_view("three.v");
    QN_DATAGROUP *dg = drawing_graph(path, 2);
    ASSERT_TRUE(start(dg)) << (reports.empty() ? "" : reports.back());
    std::vector<VDP *> vds = used(dg);
    ASSERT_EQ(vds.size(), 3u);
    // The first two follow the graph's variables.
    frame(dg, {12, 34});
    EXPECT_DOUBLE_EQ(VGvdDValue(vds[0], 0, 0, 0), 12);
    EXPECT_DOUBLE_EQ(VGvdDValue(vds[1], 0, 0, 0), 34);
    frame(dg, {56, 78});
    EXPECT_DOUBLE_EQ(VGvdDValue(vds[0], 0, 0, 0), 56);
    EXPECT_DOUBLE_EQ(VGvdDValue(vds[1], 0, 0, 0), 78);
    // The third shows the unbound variable: 16384 of 0 .. 32767, grey.
    EXPECT_DOUBLE_EQ(VGvdDValue(vds[2], 0, 0, 0), 16384);
    double lo = -1, hi = -1;
    VGvd_drange(vds[2], &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 32767);
    EXPECT_STREQ(vds[2]->name, "Unbound Variable");
    int grey = -1;
    ASSERT_EQ(GRrgbtoindex(128, 128, 128, &grey), 1);
    int32_t n = 0;
    VIctt *table = nullptr;
    VGvdctt(vds[2], &n, &table);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(table[0].color, grey);
    // None of them reads the view's own variables any more.
    for (VDP *vd : vds)
        EXPECT_NE(VGvd_accmode(vd), 3);
    // The view's process source was never started.
    struct stat st;
    EXPECT_NE(stat(marker_.c_str(), &st), 0) << "the loaded view's data source was opened";
}

TEST_F(DrawGraphTest, TitleIsResolvedAlongTheSearchPath)
{
    inner_view("found.v");
    ASSERT_EQ(VUsetSearchPath(dir_.path().c_str()), 1);
    QN_DATAGROUP *dg = drawing_graph("found.v", 3);
    ASSERT_TRUE(start(dg)) << (reports.empty() ? "" : reports.back());
    EXPECT_EQ(used(dg).size(), 3u);
    frame(dg, {1, 2, 3});
    EXPECT_DOUBLE_EQ(VGvdDValue(used(dg)[2], 0, 0, 0), 3);
}

TEST_F(DrawGraphTest, SetupFailuresAreReported)
{
    const struct {
        const char *title;      // null: no title
        const char *expect;
    } cases[] = {
        {nullptr, "2/4 No drawing specified.  The graph's title should be the drawing filename. [VDdrawing]"},
        {"no-such-view.v", "2/18 no-such-view.v [VDdrawing]"},
    };
    for (const auto &c : cases) {
        reports.clear();
        QN_DATAGROUP *dg = graph(VDdrawing, 1, 1, 0);
        if (c.title)
            VPdgtitle(dg, c.title);
        EXPECT_EQ(VDdrawingSetup(dg), 0);
        EXPECT_EQ(VGdgdfdata(dg), nullptr);
        EXPECT_TRUE(saw(c.expect)) << c.expect;
    }
}

TEST_F(DrawGraphTest, ContextKeepsTheDrawportForSelectorOneOnly)
{
    std::string path = inner_view("keep.v");
    QN_DATAGROUP *dg = drawing_graph(path, 2);
    ASSERT_TRUE(start(dg));
    DrawRecord *r = record(dg);
    ASSERT_NE(r->drawport, nullptr);
    EXPECT_EQ(r->contextDrawn, 1);
    frame(dg, {1, 2});
    EXPECT_EQ(r->fullDraw, 0);
    ASSERT_EQ(VDdrawingDrContext(dg, nullptr, nullptr, 1), 1);
    EXPECT_EQ(r->fullDraw, 0) << "selector 1 after the first time does nothing";
    for (int sel : {0, 2}) {
        ASSERT_EQ(VDdrawingDrContext(dg, nullptr, nullptr, sel), 1);
        EXPECT_NE(r->drawport, nullptr);
        EXPECT_EQ(r->fullDraw, 1) << "rebuilt with selector " << sel;
        ASSERT_EQ(VDdrawingDrData(dg, nullptr, nullptr, 1), 1);
    }
    // Queries: the drawport's screen viewport and its size.
    double box[4], size[2];
    ASSERT_EQ(VDdrawingQuery(dg, V_Q_DATABOX, 0, box), 1);
    ASSERT_EQ(VDdrawingQuery(dg, V_Q_SLOTSIZE, 0, size), 1);
    EXPECT_DOUBLE_EQ(size[0], box[2] + 1 - box[0]);
    EXPECT_DOUBLE_EQ(size[1], box[3] + 1 - box[1]);
    EXPECT_GT(size[0], 100);
    uint8_t clip = 0;
    EXPECT_EQ(VDdrawingQuery(dg, V_Q_CLIPPING, 0, &clip), 1);
    EXPECT_EQ(clip, 1);
    for (int flag : {-1, 17, 3}) {
        reports.clear();
        EXPECT_EQ(VDdrawingQuery(dg, flag, 0, box), 0);
        EXPECT_TRUE(saw("1/4 Unknown query flag. [VDdrawing]")) << flag;
    }
    EXPECT_EQ(VDdrawingQuery(nullptr, 0, 0, box), 0);
}

TEST_F(DrawGraphTest, ViewShowingItselfStopsAtTheNestingLimit)
{
    // A drawing-format table so that the graph object is saved by name.
    std::string forms = dir_.file("forms.stb");
    mftest::write_file(forms, "\"Drawing\" VDdrawing TYPE 1 ; ;\n");
    ASSERT_EQ(Mloaddisptab(forms.c_str()), 1);
    ASSERT_EQ(VUsetSearchPath(dir_.path().c_str()), 1);
    std::string path = dir_.file("self.v");
    {
        VIEW *view = TviCreate();
        QN_DATAGROUP *inner = VPdgcreate();
        VPdgdf(inner, reinterpret_cast<intptr_t>(VDdrawing));
        VPdgtitle(inner, "self.v");
        VOhandle g = VOdgCreate(inner, VOptCreate('w', -8000, -8000, 0), VOptCreate('w', 8000, 8000, 0), nullptr);
        ASSERT_NE(g, 0u);
        VOdrObAdd(TviGetDrawing(view), g);
        ASSERT_EQ(TviSave(view, path.c_str()), 1);
        TviDestroy(view);
    }
    QN_DATAGROUP *dg = drawing_graph("self.v", 1);
    ASSERT_TRUE(start(dg));
    frame(dg, {1});
    EXPECT_TRUE(saw("[VDdrawing]"));
    int nested = 0;
    for (const std::string &rep : reports)
        nested += rep.find("nested too deep") != std::string::npos;
    EXPECT_EQ(nested, 1) << "one report, at the ninth level";
    frame(dg, {2});
    Mtabdelete(Mgetdisptab());
}

}  // namespace
