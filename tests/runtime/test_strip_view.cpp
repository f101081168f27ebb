// The strip charts, vertical strip charts, waterfalls and stacked graphs in
// a view: each type, fed by a constant data source and shown through a
// drawport on the headless "X" device, is saved in both view-file forms
// before it is drawn; the two loaded views keep the type and the formatter
// arguments and, fed the same values frame by frame, draw the same pixels
// as the original.
#include "location_fixture.h"

#include <cmath>

#include "qn_datagroup.h"
#include "qn_datasource.h"
#include "qn_drawport.h"
#include "qn_dsapi.h"
#include "qn_formatter.h"
#include "qn_graphattr.h"
#include "qn_graphobj.h"
#include "qn_stacked.h"
#include "qn_strip.h"
#include "qn_tablefile.h"
#include "qn_vardesc.h"
#include "qn_view.h"
#include "qn_viewapi.h"
#include "qn_vstrip97.h"
#include "qnkit/graphs/graphs_internal.h"

namespace {

// These two go into the device string in SetUp, which becomes "X:=240x200+0+0", so they fix the
// size of the surface that pixels() reads.
constexpr int W = 240, H = 200;

// The table holds the address of each descriptor, and the test reads *t.word when it runs. The
// name labels failures and also makes the file names, so two entries with one name would write
// over each other's saved views.
const struct {
    VDbuilder *word;
    const char *name;
} kTypes[] = {
    {&VDstrip, "VDstrip"},
    {&VDstripras, "VDstripras"},
    {&VDvstrip, "VDvstrip"},
    {&VDvstrip_r, "VDvstrip_r"},
    {&VDwaterfall, "VDwaterfall"},
    {&VDwaterfall_r, "VDwaterfall_r"},
    {&VDvstrip97, "VDvstrip97"},
    {&VDvstrip_r97, "VDvstrip_r97"},
    {&VDwaterfall97, "VDwaterfall97"},
    {&VDwaterfall_r97, "VDwaterfall_r97"},
    {&VDbarplstacked, "VDbarplstacked"},
    {&VDlinestacked, "VDlinestacked"},
    {&VDstripstacked, "VDstripstacked"},
    {&VDlinefstacked, "VDlinefstacked"},
};

class StripView : public lptest::LocTest {
protected:
    void SetUp() override
    {
        LocTest::SetUp();
        vo_dg_install();
        ASSERT_EQ(Mloaddisptab(nullptr), 1);
        // This count is taken before a test creates its first graph. TearDown compares with it
        // once the views are destroyed.
        graphs_ = VOdgStatistic(99);
        screen_ = window_screen(("X:=" + std::to_string(W) + "x" + std::to_string(H) + "+0+0").c_str());
        ASSERT_NE(screen_, 0u);
    }
    void TearDown() override
    {
        // The list holds the built views and the loaded ones alike, so a test that stops early at
        // an ASSERT still has them destroyed. This must come before the count below, as the graphs
        // live in the views' drawings.
        for (VIEW *v : views_)
            TviDestroy(v);
        Mtabdelete(Mgetdisptab());
        EXPECT_EQ(VOdgStatistic(99), graphs_) << "graph objects left alive";
        LocTest::TearDown();
    }

    // A view with a constant source of three variables (0..100) and a
    // graph of the type over most of the window, with a formatter argument.
    VIEW *strip_view(VDbuilder word)
    {
        VIEW *view = TviCreate();
        // The view goes on the list at once, which leaves its destruction to TearDown whatever
        // happens in the rest of the set-up.
        views_.push_back(view);
        VOhandle dr = TviGetDrawing(view);
        VOdrSetScale(dr, 1.0);
        DATASOURCE *ds = MCdsrcTyped(view, M_DS_CONSTANT);
        QN_DATAGROUP *dg = VPdgcreate();
        VPdgdf(dg, reinterpret_cast<intptr_t>(word));
        VPdgtitle(dg, "Levels");
        VPdgslots(dg, 9);
        VPdgdfaddarg(dg, "QN_STRIP_MANUAL_GRID", "YES");
        // The test looks for exactly these colours at its end: {0, 160, 0} is 0x00A000 there.
        // Change both places together.
        const int rgb[3][3] = {{255, 0, 0}, {0, 160, 0}, {0, 0, 255}};
        for (const auto &c : rgb) {
            DSVAR *x = MCdsvarmakeTyped(ds, 8);
            VDP *vd = MCvd(x);
            VPvd_drange(vd, 0, 100);
            VPvdrgb(vd, c[0], c[1], c[2]);
            VPdgvdadd(dg, vd);
        }
        // The corners span 220 by 180 units around the origin, and the drawing's scale was set to
        // 1.0 above.
        VOhandle g = VOdgCreate(dg, VOptCreate('w', -110, -90, 0), VOptCreate('w', 110, 90, 0), nullptr);
        EXPECT_NE(g, 0u);
        VOdrObAdd(dr, g);
        return view;
    }
    static VOhandle graph_in(VIEW *view)
    {
        // The callback captures nothing, so the result travels through the integer argument as the
        // address of found. It stays 0 when the drawing has no graph, which the callers check.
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
        // The flush has to come before the surface is read. Pixels are then stored row by row, so
        // in a window 240 wide the pixel x = 3, y = 2 is element 483.
        GRflush();
        PLsurface *s = PLwindow_surface(DDw_device_array[devnum(screen_)]->window);
        std::vector<uint32_t> out;
        for (int y = 0; y < s->height; y++)
            for (int x = 0; x < s->width; x++)
                out.push_back(PLsurface_pixel(s, x, y));
        return out;
    }
    // Shows the view, feeds it eight frames of the same values and gives
    // the window's pixels.
    std::vector<uint32_t> run(VIEW *view)
    {
        VOhandle g = graph_in(view);
        EXPECT_NE(g, 0u);
        QN_DATAGROUP *dg = VOdgGetDgp(g);
        DRAWPORT *dp = TdpCreate(screen_, view, nullptr, nullptr);
        EXPECT_NE(dp, nullptr);
        for (int frame = 0; frame < 8; frame++) {
            for (int i = 0; i < 3; i++) {
                // The variable is looked up through the view's own data group, so the same code
                // feeds a built view and a loaded one. Descriptors count from 1, hence i + 1.
                DSVAR *x = TvdGetDataSourceVariable(VGdgvd(dg, i + 1));
                EXPECT_NE(x, nullptr);
                // The remainder keeps values inside the declared range 0..100. The second variable
                // runs 20, 38, 56, 74, 92 and then 110, which becomes 10, so the curves also fall
                // and not just rise.
                TdsvSetValue(x, std::fmod(frame * (11 + 7 * i) + 20 * i, 100.0), 0, 0);
            }
            // The first frame needs the full draw; the later ones add to it.
            if (frame == 0)
                EXPECT_EQ(TdpDraw(dp), 1);
            else
                TdpDrawNext(dp);
        }
        // The pixels are copied out while the drawport still exists.
        std::vector<uint32_t> px = pixels();
        TdpDestroy(dp);
        return px;
    }

    VOhandle screen_ = 0;
    std::vector<VIEW *> views_;
    int32_t graphs_ = 0;
};

TEST_F(StripView, EveryTypeSavedInBothFormsDrawsTheSamePixelsWhenLoaded)
{
    for (const auto &t : kTypes) {
        SCOPED_TRACE(t.name);
        VIEW *view = strip_view(*t.word);
        const std::string bin = dir_.file(std::string(t.name) + ".v"),
                          text = dir_.file(std::string(t.name) + ".txt.v");
        ASSERT_NE(TviSave(view, bin.c_str()), 0);
        ASSERT_NE(TviASCIISave(view, text.c_str()), 0);
        std::vector<uint32_t> original = run(view);
        for (const std::string &path : {bin, text}) {
            SCOPED_TRACE(path);
            VIEW *back = TviLoad(path.c_str());
            ASSERT_NE(back, nullptr);
            views_.push_back(back);
            VOhandle g = graph_in(back);
            ASSERT_NE(g, 0u);
            QN_DATAGROUP *dg = VOdgGetDgp(g);
            EXPECT_EQ(VGdgdf(dg), reinterpret_cast<intptr_t>(*t.word)) << "the type is kept";
            ASSERT_NE(VGdgdfarg_value(dg, "QN_STRIP_MANUAL_GRID"), nullptr) << "the argument is kept";
            EXPECT_STREQ(VGdgdfarg_value(dg, "QN_STRIP_MANUAL_GRID"), "YES");
            EXPECT_EQ(VGdgslots(dg), 9);
            std::vector<uint32_t> loaded = run(back);
            // The sizes must agree before the loop, which indexes the original with the loaded
            // image's length.
            ASSERT_EQ(loaded.size(), original.size());
            size_t differ = 0;
            for (size_t i = 0; i < loaded.size(); i++)
                differ += loaded[i] != original[i];
            EXPECT_EQ(differ, 0u) << "the loaded view draws other pixels";
        }
        // Something of the three colours was drawn.
        int coloured = 0;
        // Two blank windows would pass the comparison above, so this asks for more than 20 pixels
        // in the exact colours given to the variables.
        for (uint32_t p : original)
            coloured += p == 0xFF0000 || p == 0x00A000 || p == 0x0000FF;
        EXPECT_GT(coloured, 20);
    }
}

}  // namespace
