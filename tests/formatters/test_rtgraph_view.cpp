// The real-time graphs, spectrograms (single and stacked) and XY plots in a view: each type,
// fed by a constant data source and shown through a drawport on the
// headless "X" device, is saved in the binary and the text form and
// loaded again; the loaded views keep the type and the formatter
// arguments and draw the same pixels from the same data as the original.
#include "runtime/location_fixture.h"

#include <functional>

#include "qn_datagroup.h"
#include "qn_datasource.h"
#include "qn_drawport.h"
#include "qn_dsapi.h"
#include "qn_formatter.h"
#include "qn_graphattr.h"
#include "qn_graphobj.h"
#include "qn_rtgraph.h"
#include "qn_spectro.h"
#include "qn_tablefile.h"
#include "qn_vardesc.h"
#include "qn_view.h"
#include "qn_viewapi.h"
#include "qn_xy.h"
#include "qnkit/graphs/graphs_internal.h"

namespace {

// The size goes into the geometry string that opens the screen, so run() reads back an image of
// this many pixels.
constexpr int W = 240, H = 200;

// One graph type with the data shape it needs. A non-null direction also marks the real-time
// types, whose first two variables carry day and time instead of plain values. Direction and
// resolution are set together or both left null.
struct Case {
    const char *name;
    VDbuilder *word;
    int vars, slots, elements;
    const char *direction, *resolution;
};

// The two directions differ in case on purpose of comparison: EXPECT_STREQ is case-sensitive, so
// the saved argument must come back spelled exactly as it was given.
const Case kCases[] = {
    {"VDrtline", &VDrtline, 3, 10, 1, "FORWARD", "1000"},
    {"VDrtstep", &VDrtstep, 4, 10, 1, "forward", "2000"},
    {"VDspectro", &VDspectro, 1, 8, 6, nullptr, nullptr},
    {"VDspectrointp", &VDspectrointp, 1, 8, 6, nullptr, nullptr},
    {"VDspectrostacked", &VDspectrostacked, 3, 8, 6, nullptr, nullptr},
    {"VDspectrointpstkd", &VDspectrointpstkd, 2, 8, 6, nullptr, nullptr},
    {"VDscatter", &VDscatter, 2, 6, 1, nullptr, nullptr},
    {"VDweb", &VDweb, 2, 6, 1, nullptr, nullptr},
    {"VDimpulse", &VDimpulse, 2, 6, 1, nullptr, nullptr},
    {"VDimpulseto0", &VDimpulseto0, 2, 6, 1, nullptr, nullptr},
    {"VDmultiyweb", &VDmultiyweb, 6, 6, 1, nullptr, nullptr},
};

class GraphsView : public lptest::LocTest {
protected:
    void SetUp() override
    {
        LocTest::SetUp();
        vo_dg_install();
        ASSERT_EQ(Mloaddisptab(QN_SOURCE_DIR "/tables/dispforms.stb"), 1);
        screen_ = window_screen(("X:=" + std::to_string(W) + "x" + std::to_string(H) + "+0+0").c_str());
        ASSERT_NE(screen_, 0u);
    }
    // Views go first, while the display table loaded in SetUp still exists; the base fixture is
    // torn down last.
    void TearDown() override
    {
        for (VIEW *v : views_)
            TviDestroy(v);
        Mtabdelete(Mgetdisptab());
        LocTest::TearDown();
    }
    // Builds a view holding one graph for the case. The view is listed in views_ at once, so
    // TearDown destroys it even if a later check fails.
    VIEW *make(const Case &c)
    {
        VIEW *view = TviCreate();
        views_.push_back(view);
        VOhandle dr = TviGetDrawing(view);
        VOdrSetScale(dr, 1.0);
        DATASOURCE *ds = MCdsrcTyped(view, M_DS_CONSTANT);
        QN_DATAGROUP *dg = VPdgcreate();
        // The builder's address is stored as an integer; the test compares a loaded graph against
        // the same cast.
        VPdgdf(dg, reinterpret_cast<intptr_t>(*c.word));
        VPdgslots(dg, c.slots);
        if (c.direction)
            VPdgdfaddarg(dg, "Scroll Direction", c.direction);
        if (c.resolution)
            VPdgdfaddarg(dg, "Time Resolution", c.resolution);
        const VIctt table[] = {{8191, 7}, {16383, 12}, {24575, 2}, {32767, 3}};
        for (int i = 0; i < c.vars; i++) {
            DSVAR *x = MCdsvarmakeTyped(ds, 8);
            if (c.elements > 1)
                MPvdsdim(x, c.elements, 1);
            VDP *vd = MCvd(x);
            if (c.elements > 1)
                VPvddim(vd, 1, 1, c.elements);
            // The ranges match what value() produces: time reaches 500 * 13 = 6500, inside 0 to
            // 10000, and the other values stay within 0 to 100.
            VPvd_drange(vd, i == 1 && c.direction ? 0 : 0, i == 1 && c.direction ? 10000 : 100);
            VPvdctt(vd, 4, table);
            VPdgvdadd(dg, vd);
        }
        VOhandle g = VOdgCreate(dg, VOptCreate('w', -100, -80, 0), VOptCreate('w', 100, 80, 0), nullptr);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_NE(g, 0u);
        VOdrObAdd(dr, g);
        return view;
    }
    // The callback captures nothing, so the address of the result travels through the integer
    // argument. The result stays 0 if the drawing has no valid data group object.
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
    // The frames every view is shown: values of variable i, element e at
    // frame k (the real-time types take day 0 and a growing time of day).
    static double value(const Case &c, int i, int e, int k)
    {
        if (c.direction && i == 0)
            return 0;
        if (c.direction && i == 1)
            return 500.0 * k;
        // The modulus keeps values within 0 to 100, and the multipliers make variables and
        // elements differ. Frame 1, variable 2, element 0 gives 29 + 34 = 63.
        return (double)((k * 29 + i * 17 + e * 11) % 101);
    }
    // Finds the variables through the view's own graph, so an original and a loaded view are fed
    // by the same path. Returns the pixels row by row from the top left.
    std::vector<uint32_t> run(const Case &c, VIEW *view)
    {
        QN_DATAGROUP *dg = VOdgGetDgp(graph_in(view));
        std::vector<DSVAR *> vars;
        for (int i = 1; i <= VGdgvarcount(dg); i++)
            vars.push_back(TvdGetDataSourceVariable(VGdgvd(dg, i)));
        auto set = [&](int k) {
            for (size_t i = 0; i < vars.size(); i++)
                for (int e = 0; e < c.elements; e++)
                    TdsvSetValue(vars[i], value(c, (int)i, e, k), 0, e);
        };
        set(0);
        DRAWPORT *dp = TdpCreate(screen_, view, nullptr, nullptr);
        EXPECT_NE(dp, nullptr);
        EXPECT_EQ(TdpDraw(dp), 1);
        // With frame 0 this makes 14 frames, more than the largest slot count of 10, so each graph
        // also runs past its last slot.
        for (int k = 1; k < 14; k++) {
            set(k);
            TdpDrawNext(dp);
        }
        // Pending drawing must be flushed before the surface is read.
        GRflush();
        PLsurface *s = PLwindow_surface(DDw_device_array[devnum(screen_)]->window);
        std::vector<uint32_t> out;
        for (int y = 0; y < s->height; y++)
            for (int x = 0; x < s->width; x++)
                out.push_back(PLsurface_pixel(s, x, y));
        TdpDestroy(dp);
        return out;
    }
    // Index 0 yields the number of variables cast to a pointer; real variables start at index 1.
    static int32_t VGdgvarcount(QN_DATAGROUP *dg) { return (int32_t)(intptr_t)VGdgvd(dg, 0); }

    VOhandle screen_ = 0;
    // Both built and loaded views, destroyed in TearDown.
    std::vector<VIEW *> views_;
};

TEST_F(GraphsView, EachTypeSavedInBothFormsDrawsTheSamePixels)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        VIEW *view = make(c);
        const std::string bin = dir_.file(std::string(c.name) + ".v"), text = dir_.file(std::string(c.name) + ".tv");
        // Both files are written before run() feeds any data, so the loaded views start from the
        // same state as the original.
        ASSERT_EQ(TviSave(view, bin.c_str()), 1);
        ASSERT_EQ(TviASCIISave(view, text.c_str()), 1);
        const std::vector<uint32_t> original = run(c, view);
        size_t drawn = 0;
        // The top left pixel serves as background. Without this count, two blank images would
        // compare equal and the test would pass.
        for (uint32_t p : original)
            drawn += p != original.front();
        EXPECT_GT(drawn, 100u) << "the graph draws something";
        for (const std::string &file : {bin, text}) {
            SCOPED_TRACE(file);
            VIEW *back = TviLoad(file.c_str());
            ASSERT_NE(back, nullptr);
            // Listed only after the null check, so TearDown gets no null view from a failed load.
            views_.push_back(back);
            VOhandle g = graph_in(back);
            ASSERT_NE(g, 0u);
            QN_DATAGROUP *dg = VOdgGetDgp(g);
            EXPECT_EQ(VGdgdf(dg), reinterpret_cast<intptr_t>(*c.word));
            EXPECT_EQ(VGdgvarcount(dg), c.vars);
            if (c.direction) {
                const char *d = VGdgdfarg_value(dg, "Scroll Direction");
                const char *r = VGdgdfarg_value(dg, "Time Resolution");
                ASSERT_NE(d, nullptr);
                ASSERT_NE(r, nullptr);
                EXPECT_STREQ(d, c.direction);
                EXPECT_STREQ(r, c.resolution);
            }
            const std::vector<uint32_t> loaded = run(c, back);
            // Fatal, since the loop below indexes both images by the loaded size.
            ASSERT_EQ(loaded.size(), original.size());
            size_t differ = 0;
            for (size_t i = 0; i < loaded.size(); i++)
                differ += loaded[i] != original[i];
            EXPECT_EQ(differ, 0u) << "pixels differ";
        }
    }
}

}  // namespace
