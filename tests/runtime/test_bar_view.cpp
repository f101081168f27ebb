// A bar graph (VDbar, one time slot) in a view: fed by a constant data
// source and shown through a drawport on the headless "X" device, its bars
// stand as high as their values (counted in the window's pixels), follow
// the values when they change, and the view saved to a file and loaded
// again draws the same pixels.
#include "location_fixture.h"

#include <algorithm>

#include "qn_bar.h"
#include "qn_datagroup.h"
#include "qn_datasource.h"
#include "qn_drawport.h"
#include "qn_dsapi.h"
#include "qn_formatter.h"
#include "qn_graphattr.h"
#include "qn_graphobj.h"
#include "qn_tablefile.h"
#include "qn_vardesc.h"
#include "qn_view.h"
#include "qn_viewapi.h"
#include "qnkit/graphs/graphs_internal.h"

namespace {

constexpr int W = 240, H = 200;

// The colours of the three bars and of the background (0x00RRGGBB).
struct Bar {
    int r, g, b;
    uint32_t pixel() const { return (uint32_t)(r << 16 | g << 8 | b); }
};
const Bar kBars[3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

class BarView : public lptest::LocTest {
protected:
    void SetUp() override
    {
        LocTest::SetUp();
        vo_dg_install();
        // Graphs are saved by the names of their display formats.
        ASSERT_EQ(Mloaddisptab(nullptr), 1);
        ASSERT_NE(Mgetdisptab(), nullptr) << "the shipped display formats";
        graphs_ = VOdgStatistic(99);
        screen_ = window_screen(("X:=" + std::to_string(W) + "x" + std::to_string(H) + "+0+0").c_str());
        ASSERT_NE(screen_, 0u);
    }
    void TearDown() override
    {
        for (DRAWPORT *dp : drawports_)
            if (dp)
                TdpDestroy(dp);
        for (VIEW *v : views_)
            TviDestroy(v);
        Mtabdelete(Mgetdisptab());
        EXPECT_EQ(VOdgStatistic(99), graphs_) << "graph objects left alive";
        LocTest::TearDown();
    }

    // A view with a constant source of three variables (0..100) and a bar
    // graph of them in the middle of the window.
    VIEW *bar_view(std::vector<DSVAR *> *vars)
    {
        VIEW *view = TviCreate();
        views_.push_back(view);
        VOhandle dr = TviGetDrawing(view);
        VOdrSetScale(dr, 1.0);
        DATASOURCE *ds = MCdsrcTyped(view, M_DS_CONSTANT);
        QN_DATAGROUP *dg = VPdgcreate();
        VPdgdf(dg, reinterpret_cast<intptr_t>(VDbar));
        VPdgtitle(dg, "Levels");
        for (const Bar &b : kBars) {
            DSVAR *x = MCdsvarmakeTyped(ds, 8);
            vars->push_back(x);
            VDP *vd = MCvd(x);
            VPvd_drange(vd, 0, 100);
            VPvdrgb(vd, b.r, b.g, b.b);
            VPdgvdadd(dg, vd);
        }
        VOhandle g = VOdgCreate(dg, VOptCreate('w', -100, -80, 0), VOptCreate('w', 100, 80, 0), nullptr);
        EXPECT_NE(g, 0u);
        VOdrObAdd(dr, g);
        return view;
    }
    DRAWPORT *show(VIEW *view)
    {
        DRAWPORT *dp = TdpCreate(screen_, view, nullptr, nullptr);
        EXPECT_NE(dp, nullptr);
        drawports_.push_back(dp);
        return dp;
    }
    void hide(DRAWPORT *dp)
    {
        for (DRAWPORT *&d : drawports_)
            if (d == dp)
                d = nullptr;
        TdpDestroy(dp);
    }
    // The first graph object of a drawing.
    static VOhandle graph_in(VIEW *view)
    {
        VOhandle found = 0;
        VOdrTraverse(TviGetDrawing(view), [](VOhandle ob, intptr_t arg) -> int32_t {
            if (VOdgValid(ob)) {
                *reinterpret_cast<VOhandle *>(arg) = ob;
                return 1;
            }
            return 0;
        }, reinterpret_cast<intptr_t>(&found));
        return found;
    }
    std::vector<uint32_t> pixels() const
    {
        GRflush();
        PLsurface *s = PLwindow_surface(DDw_device_array[devnum(screen_)]->window);
        std::vector<uint32_t> out;
        for (int y = 0; y < s->height; y++)
            for (int x = 0; x < s->width; x++)
                out.push_back(PLsurface_pixel(s, x, y));
        return out;
    }
    // The longest vertical run of the colour (the bar; the legend's swatch
    // of the same colour is a shorter run, maybe in the same columns) and
    // the number of columns it shows in.
    static std::pair<int, int> extent(const std::vector<uint32_t> &px, uint32_t colour)
    {
        int tallest = 0, columns = 0, rows = (int)(px.size() / W);
        for (int x = 0; x < W; x++) {
            bool seen = false;
            for (int y = 0, run = 0; y < rows; y++) {
                run = px[(size_t)y * W + x] == colour ? run + 1 : 0;
                seen = seen || run > 0;
                tallest = std::max(tallest, run);
            }
            columns += seen;
        }
        return {tallest, columns};
    }
    // The graph's data height in pixels.
    static double data_height(VOhandle g)
    {
        double size[2] = {0, 0};
        EXPECT_EQ(VDbarQuery(VOdgGetDgp(g), V_Q_SLOTSIZE, 0, size), 1);
        return size[1];
    }
    // Each bar's height is its share of the data height (the rounding of
    // the top costs a pixel).
    static void expect_heights(const std::vector<uint32_t> &px, double h, const double *values)
    {
        for (int i = 0; i < 3; i++) {
            SCOPED_TRACE("bar " + std::to_string(i + 1) + " at " + std::to_string(values[i]));
            auto [rows, columns] = extent(px, kBars[i].pixel());
            EXPECT_NEAR(rows, values[i] / 100 * h, 1.5);
            if (values[i] > 0) {
                EXPECT_GT(columns, 2) << "a bar, not a line";
            }
        }
    }

    VOhandle screen_ = 0;
    std::vector<DRAWPORT *> drawports_;
    std::vector<VIEW *> views_;
    int32_t graphs_ = 0;
};

TEST_F(BarView, BarsFollowTheirValuesAndSurviveSaveAndReload)
{
    std::vector<DSVAR *> vars;
    VIEW *view = bar_view(&vars);
    const double first[3] = {25, 50, 100}, second[3] = {75, 10, 50};
    for (int i = 0; i < 3; i++)
        TdsvSetValue(vars[i], first[i], 0, 0);

    DRAWPORT *dp = show(view);
    ASSERT_EQ(TdpDraw(dp), 1);
    VOhandle g = graph_in(view);
    ASSERT_NE(g, 0u);
    double h = data_height(g);
    ASSERT_GT(h, 60) << "the data box takes most of the graph";
    {
        SCOPED_TRACE("drawn");
        expect_heights(pixels(), h, first);
    }

    // New values: each bar grows or shrinks in place, the rest erased.
    for (int i = 0; i < 3; i++)
        TdsvSetValue(vars[i], second[i], 0, 0);
    TdpDrawNext(dp);
    std::vector<uint32_t> updated = pixels();
    {
        SCOPED_TRACE("updated");
        expect_heights(updated, h, second);
    }

    // Saved and loaded again: the graph keeps its type and its variables,
    // bound to the loaded source.
    std::string path = dir_.file("bars.v");
    ASSERT_EQ(TviSave(view, path.c_str()), 1);
    VIEW *back = TviLoad(path.c_str());
    ASSERT_NE(back, nullptr);
    views_.push_back(back);
    VOhandle r = graph_in(back);
    ASSERT_NE(r, 0u);
    QN_DATAGROUP *rdg = VOdgGetDgp(r);
    EXPECT_EQ(VGdgdf(rdg), reinterpret_cast<intptr_t>(VDbar));
    ASSERT_EQ(VGdgvd(rdg, 0), reinterpret_cast<VDP *>(3));
    for (int i = 0; i < 3; i++) {
        DSVAR *x = TvdGetDataSourceVariable(VGdgvd(rdg, i + 1));
        ASSERT_NE(x, nullptr) << "variable " << i + 1;
        TdsvSetValue(x, second[i], 0, 0);
    }

    // Drawn afresh, the loaded view and the original show the same pixels,
    // which are those of the updated original.
    hide(dp);
    DRAWPORT *loaded = show(back);
    ASSERT_EQ(TdpDraw(loaded), 1);
    std::vector<uint32_t> reloaded = pixels();
    EXPECT_EQ(data_height(r), h);
    hide(loaded);
    ASSERT_EQ(TdpDraw(show(view)), 1);
    std::vector<uint32_t> original = pixels();
    ASSERT_EQ(reloaded.size(), original.size());
    EXPECT_TRUE(reloaded == original) << "the reloaded view draws other pixels";
    EXPECT_TRUE(original == updated) << "a full draw differs from the updated one";
    SCOPED_TRACE("reloaded");
    expect_heights(reloaded, h, second);
}

}  // namespace
