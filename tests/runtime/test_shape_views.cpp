// The pie, meter, radial, cell, shape, symbol, moving-drawing, message,
// empty, text and vector graphs in views: each type, fed by a constant data
// source and shown through a drawport on the headless "X" device, is saved
// to a view file in both forms (binary and text), loaded again and drawn
// afresh from the same data: the loaded view draws the same pixels as the
// original.
#include "location_fixture.h"

#include <string>
#include <vector>

#include "qn_datagroup.h"
#include "qn_datarec.h"
#include "qn_datasource.h"
#include "qn_drawing.h"
#include "qn_drawport.h"
#include "qn_dsapi.h"
#include "qn_formatter.h"
#include "qn_graphattr.h"
#include "qn_graphobj.h"
#include "qn_meter.h"
#include "qn_movedrawing.h"
#include "qn_msglist.h"
#include "qn_nullgraph.h"
#include "qn_pie.h"
#include "qn_radial.h"
#include "qn_rectangle.h"
#include "qn_rects.h"
#include "qn_shapes.h"
#include "qn_sizegraph.h"
#include "qn_tablefile.h"
#include "qn_textgraph.h"
#include "qn_vardesc.h"
#include "qn_vectorgraph.h"
#include "qn_view.h"
#include "qn_viewapi.h"
#include "qnkit/graphs/graphs_internal.h"
#include "qnkit/shapes/shapes_internal.h"

namespace {

// Turns a table of graph types into parameterised tests that compare two drawings pixel by pixel.
// The fixture's make builds a view with one graph and its variables from a table row; run shows a
// view in a drawport, feeds it fixed steps of data and copies the window's pixels out. The test
// runs the original view first, then saves and loads it in two forms and passes the loaded view
// through the same run. Views and drawports are listed in the fixture, so that TearDown can
// release them even after a failed check.
constexpr int W = 240, H = 200;

struct Case {
    const char *name;
    VDbuilder *word;
    int numbers, texts, slots;
    uint32_t context;
    const char *title;   // "@" names the box view of the moving drawing
};

const uint32_t kOpaque = V_CTX_OPAQUE | V_CTX_OUTLINE;
const uint32_t kScales = V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_VTICS | V_CTX_VTICLABELS;

// The name also becomes a file name and the test's suffix, so it must be unique and hold only
// letters, digits and underscores, as googletest demands.
const Case kCases[] = {
    {"pie", &VDpie, 3, 0, 1, kScales, "Shares"},
    {"meter", &VDmeter, 1, 0, 3, kScales, nullptr},
    {"radial", &VDradial, 2, 0, 13, kScales, nullptr},
    {"ne_radial", &VDne_radial, 2, 0, 1, kOpaque, nullptr},
    {"rects", &VDrects, 3, 0, 1, kOpaque, nullptr},
    {"cprects", &VDcprects, 2, 0, 1, kOpaque, nullptr},
    {"box", &VDbox, 3, 0, 1, kOpaque, nullptr},
    {"circle", &VDcircle, 2, 0, 1, kOpaque, nullptr},
    {"triangle", &VDtriangle, 3, 0, 1, kOpaque, nullptr},
    {"size", &VDsize, 2, 0, 1, kOpaque, nullptr},
    {"movedrawing", &VDmovedrawing, 4, 0, 1, kOpaque | V_CTX_VTICS, "@"},
    {"message", &VDmessage, 0, 1, 5, kOpaque, "Log"},
    {"null", &VDnull, 1, 0, 1, kOpaque, nullptr},
    {"text", &VDtext, 1, 1, 1, kOpaque, "Status"},
    {"title", &VDtitle, 0, 1, 1, kOpaque, nullptr},
    {"vector", &VDvector, 3, 0, 1, kOpaque, nullptr},
};

class ShapeViews : public lptest::LocTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        LocTest::SetUp();
        vo_dg_install();
        vo_shapes_install();
        ASSERT_EQ(Mloaddisptab(QN_SOURCE_DIR "/tables/dispforms.stb"), 1);
        // The count is taken before this test makes a graph, so TearDown compares against it
        // rather than against zero.
        graphs_ = VOdgStatistic(99);
        // With the sizes above the string reads X:=240x200+0+0.
        screen_ = window_screen(("X:=" + std::to_string(W) + "x" + std::to_string(H) + "+0+0").c_str());
        ASSERT_NE(screen_, 0u);
    }
    void TearDown() override
    {
        // Drawports go before the views they show. Entries that hide has already destroyed are
        // null and are skipped.
        for (DRAWPORT *dp : drawports_)
            if (dp)
                TdpDestroy(dp);
        for (VIEW *v : views_)
            TviDestroy(v);
        Mtabdelete(Mgetdisptab());
        // This check must follow the destruction of the views, since their drawings still hold the
        // graphs until then.
        EXPECT_EQ(VOdgStatistic(99), graphs_) << "graph objects left alive";
        LocTest::TearDown();
    }
    // The view a moving drawing shows: one rectangle around the origin.
    std::string box_view()
    {
        VIEW *view = TviCreate();
        VOhandle r = VOreCreate(VOptCreate('w', -20, -10, 0), VOptCreate('w', 20, 10, 0), nullptr);
        VOdrObAdd(TviGetDrawing(view), r);
        std::string path = dir_.file("box.v");
        EXPECT_EQ(TviSave(view, path.c_str()), 1);
        // This view is not in views_, so it has to be destroyed here; only the saved file is
        // needed afterwards.
        TviDestroy(view);
        return path;
    }
    // A view of one graph of the case over a constant source: numbers
    // first (0 .. 100, red, green, blue, ...), then texts.
    VIEW *make(const Case &c)
    {
        VIEW *view = TviCreate();
        // Listed at once, so TearDown destroys the view whatever happens further down.
        views_.push_back(view);
        VOhandle dr = TviGetDrawing(view);
        VOdrSetScale(dr, 1.0);
        DATASOURCE *ds = MCdsrcTyped(view, M_DS_CONSTANT);
        QN_DATAGROUP *dg = VPdgcreate();
        VPdgdf(dg, reinterpret_cast<intptr_t>(*c.word));
        dg->context = c.context;
        VPdgslots(dg, c.slots);
        // Comparing through std::string tests the characters, not the pointer. The path returned
        // by box_view is a temporary that lives until the VPdgtitle call ends.
        if (c.title)
            VPdgtitle(dg, std::string(c.title) == "@" ? box_view().c_str() : c.title);
        static const int rgb[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 0, 255}};
        for (int i = 0; i < c.numbers; i++) {
            DSVAR *x = MCdsvarmakeTyped(ds, 8);
            VDP *vd = MCvd(x);
            // The range matches what feed produces, a remainder modulo 101 and so 0 to 100.
            VPvd_drange(vd, 0, 100);
            VPvdrgb(vd, rgb[i % 4][0], rgb[i % 4][1], rgb[i % 4][2]);
            VPdgvdadd(dg, vd);
        }
        for (int i = 0; i < c.texts; i++) {
            DSVAR *x = MCdsvarmakeTyped(ds, V_T_TYPE);
            VPdgvdadd(dg, MCvd(x));
        }
        VOhandle g = VOdgCreate(dg, VOptCreate('w', -110, -90, 0), VOptCreate('w', 110, 90, 0), nullptr);
        EXPECT_NE(g, 0u);
        VOdrObAdd(dr, g);
        return view;
    }
    static VOhandle graph_in(VIEW *view)
    {
        VOhandle found = 0;
        // The lambda captures nothing, so the address of found travels through the integer
        // argument. found stays 0 when the drawing holds no graph, which the test checks after
        // loading.
        VOdrTraverse(TviGetDrawing(view), [](VOhandle ob, intptr_t arg) -> int32_t {
            if (VOdgValid(ob)) {
                *reinterpret_cast<VOhandle *>(arg) = ob;
                return 1;
            }
            return 0;
        }, reinterpret_cast<intptr_t>(&found));
        return found;
    }
    // Gives the graph's variables the values of step k.
    static void feed(VIEW *view, int k)
    {
        QN_DATAGROUP *dg = VOdgGetDgp(graph_in(view));
        // Index 0 yields the number of variables, cast to a pointer, and the variables themselves
        // start at 1.
        const intptr_t n = reinterpret_cast<intptr_t>(VGdgvd(dg, 0));
        for (int i = 1; i <= n; i++) {
            DSVAR *x = TvdGetDataSourceVariable(VGdgvd(dg, i));
            ASSERT_NE(x, nullptr);
            if (VGvdtype(VGdgvd(dg, i)) == V_T_TYPE) {
                // The strings are static so that the characters outlive this call, and the
                // variable's index picks the string. The setter receives the address of the
                // pointer t, not the text itself.
                static std::string texts[3];
                texts[i % 3] = "message " + std::to_string(k);
                const char *t = texts[i % 3].c_str();
                TdsvSetTypedValue(x, V_T_TYPE, &t, 0, 0);
            } else {
                // The value depends only on the step and the variable's index, so the original and
                // the loaded graph receive equal data. In step 3 the second variable gets (111 +
                // 46) % 101 = 56.
                TdsvSetValue(x, (double)((k * 37 + i * 23) % 101), 0, 0);
            }
        }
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
        // Clearing the entry keeps TearDown from destroying the same drawport a second time.
        for (DRAWPORT *&d : drawports_)
            if (d == dp)
                d = nullptr;
        TdpDestroy(dp);
    }
    // Shows the view afresh, feeds three steps and gives the pixels.
    std::vector<uint32_t> run(VIEW *view)
    {
        DRAWPORT *dp = show(view);
        // Step 0 is fed before the first full draw; steps 1 to 3 then go through TdpDrawNext, so
        // updates are compared as well as the first picture.
        feed(view, 0);
        EXPECT_EQ(TdpDraw(dp), 1);
        for (int k = 1; k <= 3; k++) {
            feed(view, k);
            TdpDrawNext(dp);
        }
        // Drawing is flushed before the surface is read, and the pixels are copied row by row
        // before the drawport goes.
        GRflush();
        PLsurface *s = PLwindow_surface(DDw_device_array[devnum(screen_)]->window);
        std::vector<uint32_t> out;
        for (int y = 0; y < s->height; y++)
            for (int x = 0; x < s->width; x++)
                out.push_back(PLsurface_pixel(s, x, y));
        hide(dp);
        return out;
    }

    VOhandle screen_ = 0;
    std::vector<DRAWPORT *> drawports_;
    std::vector<VIEW *> views_;
    int32_t graphs_ = 0;
};

TEST_P(ShapeViews, SavedInBothFormsAndLoadedDrawsTheSamePixels)
{
    const Case &c = GetParam();
    VIEW *view = make(c);
    const std::vector<uint32_t> original = run(view);
    // Something of the graph was drawn: a line's worth of pixels differ from
    // the corner colour (a single vector is the thinnest picture here).
    size_t others = 0;
    // The comparison adds 1 for a pixel unlike the top left one, so at least 41 such pixels are
    // needed. Without this check two blank pictures would pass as equal.
    for (uint32_t p : original)
        others += p != original[0];
    EXPECT_GT(others, 40u) << c.name;
    for (bool text : {false, true}) {
        SCOPED_TRACE(text ? "text form" : "binary form");
        // The pie case, for instance, writes pie.v and then pie.vt.
        std::string path = dir_.file(std::string(c.name) + (text ? ".vt" : ".v"));
        ASSERT_EQ(text ? TviASCIISave(view, path.c_str()) : TviSave(view, path.c_str()), 1);
        VIEW *back = TviLoad(path.c_str());
        ASSERT_NE(back, nullptr);
        views_.push_back(back);
        VOhandle g = graph_in(back);
        ASSERT_NE(g, 0u);
        // The loaded graph must have the same builder as the table row, which catches a wrong type
        // before pixels are compared.
        EXPECT_EQ(VGdgdf(VOdgGetDgp(g)), reinterpret_cast<intptr_t>(*c.word));
        const std::vector<uint32_t> reloaded = run(back);
        // Equal sizes are required because the loop below indexes both pictures with one counter.
        ASSERT_EQ(reloaded.size(), original.size());
        size_t differ = 0;
        for (size_t i = 0; i < original.size(); i++)
            differ += original[i] != reloaded[i];
        EXPECT_EQ(differ, 0u) << c.name << ": the loaded view draws other pixels";
    }
}

// The generator names tests after the table row, so the first ends in /pie instead of /0.
INSTANTIATE_TEST_SUITE_P(EveryType, ShapeViews, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

}  // namespace
