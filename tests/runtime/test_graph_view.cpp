// A graph object in a view: fed by a constant data source, shown through a
// drawport on a metafile screen, updated when its variable changes (its
// title bound to the variable follows), saved to a view file and loaded
// again with its colours, bindings and data binding, and drawn once more.
// A scripted formatter stands in for the graph types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/metafile_fixture.h"
#include "qn_color.h"
#include "qn_datagroup.h"
#include "qn_datasource.h"
#include "qn_drawing.h"
#include "qn_drawport.h"
#include "qn_dsapi.h"
#include "qn_fcncall.h"
#include "qn_formatter.h"
#include "qn_graphattr.h"
#include "qn_graphobj.h"
#include "qn_point.h"
#include "qn_screen.h"
#include "qn_tablefile.h"
#include "qn_tscreen.h"
#include "qn_vardesc.h"
#include "qn_view.h"
#include "qn_viewapi.h"
#include "qnkit/core/core_internal.h"
#include "qnkit/graphs/graphs_internal.h"
#include "qnkit/shapes/shapes_internal.h"

namespace {

// What the formatter saw: its calls and the first variable's value at
// each data take.
std::vector<std::string> &calls()
{
    static std::vector<std::string> c;
    return c;
}
std::vector<double> &taken()
{
    static std::vector<double> t;
    return t;
}

int32_t gv_setup(QN_DATAGROUP *)
{
    calls().push_back("setup");
    return 1;
}
int32_t gv_context(QN_DATAGROUP *, double *, double **, int32_t)
{
    calls().push_back("context");
    return 1;
}
int32_t gv_data(QN_DATAGROUP *, double *, double **, int32_t)
{
    calls().push_back("data");
    return 1;
}
int32_t gv_take(QN_DATAGROUP *dg)
{
    calls().push_back("take");
    VDP *v = VGdgvd(dg, 1);
    taken().push_back(v ? VGvdDValue(v, 0, 0, 0) : -1);
    return 1;
}
VDformatter *gv_builder(VDformatter *t)
{
    static VDformatter table;
    VDformatter *out = t ? t : &table;
    *out = VDformatter{nullptr, nullptr, nullptr, nullptr, nullptr, gv_setup, gv_context, gv_data, gv_take, nullptr};
    return out;
}
void *gv_word = reinterpret_cast<void *>(&gv_builder);

class GraphView : public ::testing::Test {
protected:
    void SetUp() override
    {
        mftest::reset_frontend();
        vo_shapes_install();
        vo_dg_install();
        ASSERT_EQ(VI_register_builtin_graph("VDbar", &gv_word), 1);
        // Graphs are saved by the name of their display format.
        std::string forms = dir_.file("forms.stb");
        mftest::write_file(forms, "\"Test Bars\" VDbar TYPE 1 ; ;\n");
        ASSERT_EQ(Mloaddisptab(forms.c_str()), 1);
        calls().clear();
        taken().clear();
        graphs_ = VOdgStatistic(99);
        screen_ = TscOpen(("METAFILE:A::O" + dir_.file("screen.mf")).c_str(), nullptr);
        ASSERT_NE(screen_, 0u);
    }
    void TearDown() override
    {
        for (DRAWPORT *dp : drawports_)
            TdpDestroy(dp);
        for (VIEW *v : views_)
            TviDestroy(v);
        if (VOscValid(screen_))
            TscClose(screen_);
        VI_register_builtin_graph("VDbar", nullptr);
        Mtabdelete(Mgetdisptab());
        EXPECT_EQ(VOdgStatistic(99), graphs_) << "graph objects left alive";
        mftest::reset_frontend();
    }
    DRAWPORT *show(VIEW *view)
    {
        DRAWPORT *dp = TdpCreate(screen_, view, nullptr, nullptr);
        EXPECT_NE(dp, nullptr);
        drawports_.push_back(dp);
        return dp;
    }
    // The first graph object of a drawing.
    static VOhandle graph_in(VOhandle drawing)
    {
        VOhandle found = 0;
        VOdrTraverse(drawing, [](VOhandle ob, intptr_t arg) -> int32_t {
            if (VOdgValid(ob)) {
                *reinterpret_cast<VOhandle *>(arg) = ob;
                return 1;
            }
            return 0;
        }, reinterpret_cast<intptr_t>(&found));
        return found;
    }
    static bool saw(const char *call)
    {
        for (const std::string &c : calls())
            if (c == call)
                return true;
        return false;
    }

    mftest::TempDir dir_;
    VOhandle screen_ = 0;
    std::vector<DRAWPORT *> drawports_;
    std::vector<VIEW *> views_;
    int32_t graphs_ = 0;
};

TEST_F(GraphView, GraphFollowsItsDataSourceAndSurvivesSaveAndReload)
{
    VIEW *view = TviCreate();
    views_.push_back(view);
    DATASOURCE *ds = MCdsrcTyped(view, M_DS_CONSTANT);
    DSVAR *x = MCdsvarmakeTyped(ds, 8);
    ASSERT_NE(x, nullptr);
    TdsvSetValue(x, 42, 0, 0);

    QN_DATAGROUP *dg = VPdgcreate();
    void *word = nullptr;
    ASSERT_EQ(VIgetExtGraph("VDbar", &word), 1);
    VPdgdf(dg, reinterpret_cast<intptr_t>(word));
    VPdgvdadd(dg, MCvd(x));
    VOhandle g = VOdgCreate(dg, VOptCreate('w', -5000, -5000, 0), VOptCreate('w', 5000, 5000, 0), nullptr);
    ASSERT_NE(g, 0u);
    VOdgSetTitleVar(g, MCvd(x), "Level %.0f");
    VOdgSetTitleColor(g, VOcoCreate('i', 3));
    const char *words[] = {"low", "high"};
    VOdgSetTickLabelStrings(g, '1', words, 2);
    VOdrObAdd(TviGetDrawing(view), g);

    DRAWPORT *dp = show(view);
    ASSERT_EQ(TdpDraw(dp), 1);
    EXPECT_TRUE(saw("setup"));
    EXPECT_TRUE(saw("context"));
    EXPECT_TRUE(saw("data"));
    ASSERT_FALSE(taken().empty());
    EXPECT_EQ(taken().back(), 42);
    EXPECT_STREQ(VGdgtitle(dg), "Level 42");

    // The variable changes: the next update takes it and the title follows.
    TdsvSetValue(x, 7, 0, 0);
    calls().clear();
    TdpDrawNext(dp);
    EXPECT_TRUE(saw("take"));
    EXPECT_EQ(taken().back(), 7);
    EXPECT_STREQ(VGdgtitle(dg), "Level 7");

    // Saved and loaded again.
    std::string path = dir_.file("graph.v");
    ASSERT_EQ(TviSave(view, path.c_str()), 1);
    VIEW *back = TviLoad(path.c_str());
    ASSERT_NE(back, nullptr);
    views_.push_back(back);
    VOhandle r = graph_in(TviGetDrawing(back));
    ASSERT_NE(r, 0u);
    QN_DATAGROUP *rdg = VOdgGetDgp(r);
    EXPECT_EQ(VGdgdf(rdg), reinterpret_cast<intptr_t>(word));
    ASSERT_EQ(VGdgvd(rdg, 0), reinterpret_cast<VDP *>(1));
    EXPECT_NE(TvdGetDataSourceVariable(VGdgvd(rdg, 1)), nullptr) << "bound to the loaded variable";
    EXPECT_NE(VOdgGetTitleColor(r), 0u);
    EXPECT_EQ(VOdgGetTickLabelType(r, '1'), 1);
    VDP *tv = nullptr;
    char *format = nullptr;
    VOdgGetTitleVar(r, &tv, &format);
    ASSERT_NE(tv, nullptr);
    EXPECT_STREQ(format, "Level %.0f");
    DSVAR *rx = TvdGetDataSourceVariable(tv);
    ASSERT_NE(rx, nullptr) << "the title's variable is bound to the loaded one";

    // The loaded view draws and follows its own variable.
    TdsvSetValue(rx, 12, 0, 0);
    calls().clear();
    DRAWPORT *dp2 = show(back);
    ASSERT_EQ(TdpDraw(dp2), 1);
    EXPECT_TRUE(saw("context"));
    EXPECT_EQ(taken().back(), 12);
    EXPECT_STREQ(VGdgtitle(rdg), "Level 12");

    // Written for "12.0", the graph keeps its body but not the extended
    // section.
    std::string old = dir_.file("graph120.v");
    ASSERT_EQ(TviSaveBack(view, old.c_str(), 130), 1);
    VIEW *plain = TviLoad(old.c_str());
    ASSERT_NE(plain, nullptr);
    views_.push_back(plain);
    VOhandle p = graph_in(TviGetDrawing(plain));
    ASSERT_NE(p, 0u);
    EXPECT_EQ(VOdgGetTitleColor(p), 0u);
    EXPECT_EQ(VOdgGetTickLabelType(p, '1'), 0);
}

}  // namespace
