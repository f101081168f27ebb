// The moving drawing VDmovedrawing on the headless "X" device: the word is
// registered; no title and a view that cannot be loaded are reported
// (severe, codes 4 and 18); the angle values 0, 16383 and 32767 turn the
// view by -180, 0 and 180 degrees; scales of 0 and 500 are drawn at 0.01
// and 100 and one that is not finite at 1; the position follows variables
// 3 and 4; unchanged values on selector 1 draw nothing; a bar graph in the
// shown view is set up, takes its data and draws its bar; a view that
// shows itself through moving drawings stops at the drawing graphs'
// nesting limit: at eight views shown a moving drawing and a drawing graph
// both refuse the ninth with the drawing graphs' report.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "formatter_fixture.h"
#include "graph_calls.h"
#include "graphics/metafile_fixture.h"
#include "qn_bar.h"
#include "qn_datasource.h"
#include "qn_drawgraph.h"
#include "qn_dsapi.h"
#include "qn_drawing.h"
#include "qn_environ.h"
#include "qn_graphobj.h"
#include "qn_movedrawing.h"
#include "qn_point.h"
#include "qn_rectangle.h"
#include "qn_subdrawing.h"
#include "qn_tablefile.h"
#include "qn_viewapi.h"
#include "qnkit/formatters/formatter_common.h"
#include "qnkit/formatters/movedrawing_internal.h"
#include "qnkit/graphs/graphs_internal.h"
#include "qnkit/shapes/shapes_internal.h"

namespace {

using namespace fxt;

class MoveDrawingTest : public FormatterTest {
protected:
    void SetUp() override
    {
        FormatterTest::SetUp();
        vo_shapes_install();
        vo_dg_install();
        const char *old = nullptr;
        VUgetSearchPath(&old);
        if (old)
            savedPath_ = old;
    }
    void TearDown() override
    {
        VUsetSearchPath(savedPath_.c_str());
        FormatterTest::TearDown();
    }
    // Saves a view whose drawing is one rectangle around the origin.
    std::string box_view(const std::string &name)
    {
        VIEW *view = TviCreate();
        VOhandle r = VOreCreate(VOptCreate('w', -10, -5, 0), VOptCreate('w', 10, 5, 0), nullptr);
        EXPECT_NE(r, 0u);
        VOdrObAdd(TviGetDrawing(view), r);
        std::string path = dir_.file(name);
        EXPECT_EQ(TviSave(view, path.c_str()), 1);
        TviDestroy(view);
        return path;
    }
    QN_DATAGROUP *moving(const std::string &title, int n)
    {
        QN_DATAGROUP *dg = graph(VDmovedrawing, n, 1, 0, 0, 100);
        if (n >= 2)
            VPvd_drange(VGdgvd(dg, 2), 0, 1000);
        VPdgtitle(dg, title.c_str());
        return dg;
    }
    double rotation(QN_DATAGROUP *dg)
    {
        double r = -1, xs = -1, ys = -1;
        VOsdGetXformParams(vd_movedrawing_subdrawing(dg), &r, &xs, &ys);
        return r;
    }
    double scale(QN_DATAGROUP *dg)
    {
        double r = -1, xs = -1, ys = -1;
        VOsdGetXformParams(vd_movedrawing_subdrawing(dg), &r, &xs, &ys);
        return xs;
    }
    mftest::TempDir dir_;
    std::string savedPath_;
};

TEST_F(MoveDrawingTest, WordIsRegisteredAndFillsItsTable)
{
    void *f = nullptr;
    ASSERT_EQ(VIgetExtGraph("VDmovedrawing", &f), 1);
    EXPECT_EQ(f, reinterpret_cast<void *>(VDmovedrawing));
    VDformatter t{};
    EXPECT_EQ(VDmovedrawingFormatter(&t), &t);
    EXPECT_EQ(t.setup, VDmovedrawingSetup);
    EXPECT_EQ(t.message(nullptr, 0, 0, 0), 1);
    EXPECT_EQ(VDmovedrawingCleanup(nullptr), 0);
}

TEST_F(MoveDrawingTest, SetupFailuresAreReported)
{
    const struct {
        const char *title;
        const char *expect;
    } cases[] = {
        {"", "2/4 No view specified.  The graph's title should be the view filename. [VDmovedrawing]"},
        {"no-such-view.v", "2/18 no-such-view.v [VDmovedrawing]"},
    };
    for (const auto &c : cases) {
        reports.clear();
        QN_DATAGROUP *dg = moving(c.title, 1);
        EXPECT_EQ(VPdgsetup(dg), 0) << c.title;
        EXPECT_TRUE(saw(c.expect)) << (reports.empty() ? "(none)" : reports.back());
        EXPECT_EQ(VGdgdfdata(dg), nullptr);
    }
}

TEST_F(MoveDrawingTest, AngleValuesTurnFromMinus180To180)
{
    QN_DATAGROUP *dg = moving(box_view("box.v"), 1);
    ASSERT_TRUE(start(dg)) << (reports.empty() ? "" : reports.back());
    ASSERT_NE(vd_movedrawing_subdrawing(dg), 0u);
    // Values over 0 .. 100: 0, 16383 and 32767 give -180, 0 and 180; the
    // sub-drawing holds its rotation in [0, 360).
    const struct {
        double value;
        double held;
    } cases[] = {{0, 180}, {50, 0}, {100, 180}, {25, 270}, {75, 90}};
    for (const auto &c : cases) {
        frame(dg, {c.value});
        EXPECT_NEAR(rotation(dg), c.held, 1e-3) << c.value;
    }
}

TEST_F(MoveDrawingTest, ScalesAreLimitedAndNonFiniteCountsAsNone)
{
    QN_DATAGROUP *dg = moving(box_view("box.v"), 2);
    ASSERT_TRUE(start(dg));
    const struct {
        double value;
        double scale;
    } cases[] = {{2, 2}, {0, 0.01}, {500, 100}, {1, 1}, {std::numeric_limits<double>::quiet_NaN(), 1}};
    for (const auto &c : cases) {
        frame(dg, {50, c.value});
        EXPECT_NEAR(scale(dg), c.scale, 1e-4) << c.value;
    }
}

TEST_F(MoveDrawingTest, PositionFollowsVariablesThreeAndFourAndUnchangedValuesDrawNothing)
{
    QN_DATAGROUP *dg = moving(box_view("box.v"), 4);
    ASSERT_TRUE(start(dg));
    frame(dg, {50, 1, 0, 100});
    VOhandle pt = VOsdPtGet(vd_movedrawing_subdrawing(dg), 1);
    ASSERT_NE(pt, 0u);
    int32_t isFloat = 0, isDrawing = 0;
    double x = 0, y = 0;
    VOhandle ref = 0;
    VOptGetParams(pt, &isFloat, &isDrawing, &x, &y, &ref);
    double sb[4];
    VGdgscreenvp(dg, sb);
    // Without a graph object drawing space is the screen: x at the left
    // edge, y at the top.
    EXPECT_NEAR(x, std::round((0 * (sb[2] - sb[0]) + 16383) / 32767 + sb[0]), 1);
    EXPECT_NEAR(y, std::round((32767 * (sb[3] - sb[1]) + 16383) / 32767 + sb[1]), 1);
    gcall::Recording rec;
    frame(dg, {50, 1, 0, 100});
    EXPECT_EQ(rec.count(GR_OP_F_RECTANGLE) + rec.count(GR_OP_RECTANGLE) + rec.count(GR_OP_CONCAT_VECTOR) +
                  rec.count(GR_OP_F_POLYGON) + rec.count(GR_OP_POLYGON),
              0u)
        << "unchanged values on selector 1";
    double b[4], s[2];
    box(dg, b, s);
    EXPECT_DOUBLE_EQ(s[0], 1 + b[2] - b[0]);
    reports.clear();
    EXPECT_EQ(VDmovedrawingQuery(dg, V_Q_SLOTAT, 0, b), 0);
    EXPECT_TRUE(saw("1/4 Unknown query flag. [VDmvdrwing]"));
}

TEST_F(MoveDrawingTest, AViewShowingItselfEndsAndTheSharedNestingLimitHolds)
{
    std::string forms = dir_.file("forms.stb");
    mftest::write_file(forms, "\"Moving Drawing\" VDmovedrawing TYPE 9 ; ;\n");
    ASSERT_EQ(Mloaddisptab(forms.c_str()), 1);
    ASSERT_EQ(VUsetSearchPath(dir_.path().c_str()), 1);
    std::string path = dir_.file("self.v");
    {
        VIEW *view = TviCreate();
        DATASOURCE *ds = MCdsrcTyped(view, M_DS_CONSTANT);
        DSVAR *x = MCdsvarmakeTyped(ds, 8);
        ASSERT_NE(x, nullptr);
        QN_DATAGROUP *inner = VPdgcreate();
        VPdgdf(inner, reinterpret_cast<intptr_t>(VDmovedrawing));
        VPdgtitle(inner, "self.v");
        VDP *vd = MCvd(x);
        VPvd_drange(vd, 0, 100);
        VPdgvdadd(inner, vd);
        VOhandle g = VOdgCreate(inner, VOptCreate('w', -8000, -8000, 0), VOptCreate('w', 8000, 8000, 0), nullptr);
        ASSERT_NE(g, 0u);
        VOdrObAdd(TviGetDrawing(view), g);
        ASSERT_EQ(TviSave(view, path.c_str()), 1);
        TviDestroy(view);
    }
    // The moving drawing inside the shown view is set up and shows the
    // view again, one level deeper each time, until the ninth level is
    // refused: one report for each draw, and drawing ends.
    QN_DATAGROUP *dg = moving("self.v", 1);
    ASSERT_TRUE(start(dg));
    for (double value : {10.0, 20.0}) {
        reports.clear();
        frame(dg, {value});
        int nested = 0;
        for (const std::string &rep : reports)
            nested += rep.find("2/6 Drawing graphs nested too deep") != std::string::npos &&
                      rep.find("[VDmovedrawing]") != std::string::npos;
        EXPECT_EQ(nested, 1) << "one report, at the ninth level, for the draw at " << value;
    }
    Mtabdelete(Mgetdisptab());
    // Eight views being shown already: a moving drawing and a drawing
    // graph both refuse to show a ninth, with the drawing graphs' report.
    reports.clear();
    {
        FmtViewScope levels[VD_DRAWING_MAX_DEPTH];
        EXPECT_EQ(fmt_view_depth(), VD_DRAWING_MAX_DEPTH);
        QN_DATAGROUP *deep = moving(box_view("box.v"), 1);
        EXPECT_EQ(VPdgsetup(deep), 0);
        EXPECT_TRUE(saw("2/6 Drawing graphs nested too deep (more than 8); view not shown. [VDmovedrawing]"));
        QN_DATAGROUP *drawing = graph(VDdrawing, 1, 1, 0);
        VPdgtitle(drawing, dir_.file("box.v").c_str());
        EXPECT_EQ(VPdgsetup(drawing), 0);
        EXPECT_TRUE(saw("2/6 Drawing graphs nested too deep (more than 8); view not shown. [VDdrawing]"));
    }
    EXPECT_EQ(fmt_view_depth(), 0);
    QN_DATAGROUP *shallow = moving(box_view("box.v"), 1);
    EXPECT_EQ(VPdgsetup(shallow), 1);
}

TEST_F(MoveDrawingTest, ABarGraphInTheShownViewIsSetUpAndDrawsItsBar)
{
    // Graphs are saved by the names of their display formats.
    std::string forms = dir_.file("forms.stb");
    mftest::write_file(forms, "\"Bar Chart\" VDbar TYPE 1 ; ;\n");
    ASSERT_EQ(Mloaddisptab(forms.c_str()), 1);
    std::string path = dir_.file("bar.v");
    {
        VIEW *view = TviCreate();
        DATASOURCE *ds = MCdsrcTyped(view, M_DS_CONSTANT);
        DSVAR *x = MCdsvarmakeTyped(ds, 8);
        ASSERT_NE(x, nullptr);
        QN_DATAGROUP *inner = VPdgcreate();
        VPdgdf(inner, reinterpret_cast<intptr_t>(VDbar));
        VDP *vd = MCvd(x);
        VPvd_drange(vd, 0, 100);
        VPvdrgb(vd, 255, 0, 0);
        VPdgvdadd(inner, vd);
        VOhandle g = VOdgCreate(inner, VOptCreate('w', -40, -35, 0), VOptCreate('w', 40, 35, 0), nullptr);
        ASSERT_NE(g, 0u);
        VOdrObAdd(TviGetDrawing(view), g);
        ASSERT_EQ(TviSave(view, path.c_str()), 1);
        TviDestroy(view);
    }
    QN_DATAGROUP *dg = moving(path, 1);
    ASSERT_TRUE(start(dg)) << (reports.empty() ? "" : reports.back());
    VOhandle sd = vd_movedrawing_subdrawing(dg);
    ASSERT_NE(sd, 0u);
    // The bar graph of the shown drawing, its variable at 100 of 0 .. 100.
    VOhandle bar = 0;
    VOdrTraverse(VOsdDrGet(sd), [](VOhandle ob, intptr_t arg) -> int32_t {
        if (!VOdgValid(ob))
            return 0;
        *reinterpret_cast<VOhandle *>(arg) = ob;
        return 1;
    }, reinterpret_cast<intptr_t>(&bar));
    ASSERT_NE(bar, 0u);
    QN_DATAGROUP *barGroup = VOdgGetDgp(bar);
    ASSERT_NE(barGroup, nullptr);
    DSVAR *level = TvdGetDataSourceVariable(VGdgvd(barGroup, 1));
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(TdsvSetValue(level, 100, 0, 0), 1);
    reports.clear();
    ASSERT_EQ(count(kPixRed), 0);
    frame(dg, {50});
    GRflush();
    EXPECT_TRUE(VGdgdfstatus(barGroup, V_DF_SET_UP)) << "the bar graph is set up";
    // Drawing space is the screen here: the view sits at the middle of the
    // graph's box, the bar graph 80 x 70 pixels around it, and a full bar
    // is a red block of many rows and columns inside that box.
    const int red = count(kPixRed);
    EXPECT_GT(red, 200) << "the bar's pixels";
    EXPECT_LT(red, 81 * 71);
    double sb[4];
    VGdgscreenvp(dg, sb);
    const int cx = (int)std::round((sb[0] + sb[2]) / 2), cy = (int)std::round((sb[1] + sb[3]) / 2);
    int outside = 0;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            if ((std::abs(x - cx) > 41 || std::abs(y - cy) > 36) && at(x, y) == kPixRed)
                outside++;
    EXPECT_EQ(outside, 0) << "red only inside the bar graph's box";
    EXPECT_FALSE(saw("[VDbar]")) << (reports.empty() ? "" : reports.back());
    // A full bar is as tall as the bar graph's data box (the rounding of
    // its top costs a pixel); the next draw (the view turned) takes the
    // bar's new value: a bar half as tall.
    auto tallest = [this] {
        int best = 0;
        for (int x = 0; x < W; x++)
            for (int y = 0, run = 0; y < H; y++) {
                run = at(x, y) == kPixRed ? run + 1 : 0;
                best = std::max(best, run);
            }
        return best;
    };
    double size[2] = {0, 0};
    ASSERT_EQ(VDbarQuery(barGroup, V_Q_SLOTSIZE, 0, size), 1);
    ASSERT_GT(size[1], 20);
    EXPECT_NEAR(tallest(), size[1], 1.5);
    ASSERT_EQ(TdsvSetValue(level, 50, 0, 0), 1);
    frame(dg, {0});
    GRflush();
    EXPECT_NEAR(tallest(), size[1] / 2, 1.5);
    Mtabdelete(Mgetdisptab());
}

}  // namespace
