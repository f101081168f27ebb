// The update pass that visits only dynamic objects whose variables told of
// a change: random workloads (fore colour through threshold tables, moves,
// scales, visibility, ranged values, descriptors on raw memory that give no
// notice, dynamic objects shared by two objects, every erase method,
// overlapping objects) run once with that pass and once with the full walk
// of every dynamic object; every frame's pixels and every object's box and
// colour must be the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/pl_window.h"
#include "qn_color.h"
#include "qn_drawing.h"
#include "qn_drawport.h"
#include "qn_ddw.h"
#include "qn_dsapi.h"
#include "qn_dynamic.h"
#include "qn_ellipse.h"
#include "qn_graphics.h"
#include "qn_line.h"
#include "qn_objects.h"
#include "qn_point.h"
#include "qn_rectangle.h"
#include "qn_screen.h"
#include "qn_subdrawing.h"
#include "qn_text.h"
#include "qn_threshold.h"
#include "qn_tscreen.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"
#include "qn_viewapi.h"
#include "qnkit/data/data_internal.h"
#include "qnkit/drivers/windows/driver_internal.h"
#include "qnkit/runtime/dynamic_internal.h"

#include "dyscene_util.h"

namespace {

constexpr int W = 240, H = 180;
constexpr int PALETTE = 4;

using Frame = DysceneFrame;

class DyWalk : public DysceneTest {
protected:
    void SetUp() override
    {
        DysceneTest::SetUp();
        vo_sd_install();
    }

    // Builds the scene of the seed, runs the frames and returns them.
    std::vector<Frame> run(unsigned seed, int walkMode, int objects, int frames)
    {
        dy_walk_mode = walkMode;
        std::mt19937 rnd(seed);
        auto uni = [&](double lo, double hi) {
            return std::uniform_real_distribution<double>(lo, hi)(rnd);
        };
        auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rnd); };

        std::vector<Frame> out;
        VOhandle screen = dyscene_open_screen(W, H);
        EXPECT_NE(screen, 0u);
        if (!screen)
            return out;
        DysceneView scene = dyscene_view("walk");
        VIEW *view = scene.view;
        DATASOURCE *source = scene.source;
        VOhandle dr = scene.drawing;
        VOhandle colours[PALETTE];
        dyscene_palette(colours, PALETTE);

        std::vector<DSVAR *> vars;
        std::vector<double> raw(objects * 2, 0.0);  // read by descriptors that tell nothing
        auto var = [&]() {
            DSVAR *v = TdsCreateDsVar(source);
            TdsvEditAttributes(v, ("v" + std::to_string(vars.size())).c_str(), 8, 1, 1, -1);
            vars.push_back(v);
            return v;
        };
        // Number descriptors on new variables of the source.
        std::vector<VOhandle> vds;
        auto nvd = [&]() {
            VOhandle vd = VOvdCreate(var(), 'n', 0);
            vds.push_back(vd);
            return vd;
        };
        std::vector<VOhandle> obs;
        std::vector<VIEW *> inner;  // the views of sub-drawings, held by the test as well
        VOhandle shared = 0;
        // A dynamic object on a variable of the source: a colour table and a
        // move in x.
        auto colour_and_move = [&]() {
            VOhandle dyn = VOdyCreate();
            VOhandle table = dyscene_colour_table(nvd(), colours, PALETTE);
            VOdyAttachData(dyn, VO_DY_FORE_COLOR, table, nullptr, nullptr, 0, 0);
            VOdyAttachData(dyn, VO_DY_REL_MOVE_X, nvd(), nullptr, nullptr, 0, 0);
            return dyn;
        };
        for (int i = 0; i < objects; i++) {
            if (pick(8) == 0) {
                // A sub-drawing whose view holds a dynamic rectangle on the
                // same data source; itself moved by dynamics or not.
                VIEW *v = TviReference(TviCreate());
                inner.push_back(v);
                VOattr ia;
                VOuAtInit(&ia);
                ia.foreground = colours[0];
                ia.fillStatus = 'f';
                VOhandle r = VOreCreate(VOptCreate('w', 0, 0, 0), VOptCreate('w', 12, 9, 0), &ia);
                VOobDySet(r, colour_and_move());
                VOdrObAdd(TviGetDrawing(v), r);
                VOhandle sd = VOsdCreate(nullptr, reinterpret_cast<intptr_t>(v),
                                         VOptCreate('w', uni(10, W * 0.6), uni(10, H * 0.6), 0), 1, nullptr);
                // Dynamic mode 1 or 2: the sub-drawing updates its view's
                // dynamics in the update pass.
                VOsdSetDynamicFlag(sd, 1 + pick(2));
                if (pick(2))
                    VOobDySet(sd, colour_and_move());
                VOdrObAdd(dr, sd);
                obs.push_back(sd);
                continue;
            }
            // Overlapping objects all over a small area.
            VOhandle ob = dyscene_random_shape(uni, pick, W, H, colours[0]);
            VOhandle dyn = 0;
            if (shared && pick(5) == 0) {
                dyn = shared;  // a second object on the same dynamic object
            } else {
                dyn = VOdyCreate();
                VOhandle table = dyscene_colour_table(nvd(), colours, PALETTE);
                VOdyAttachData(dyn, VO_DY_FORE_COLOR, table, nullptr, nullptr, 0, 0);
                float lo = 0, hi = 10;
                switch (pick(5)) {
                case 0:
                    VOdyAttachData(dyn, VO_DY_REL_MOVE_X, nvd(), nullptr, nullptr, 0, 0);
                    VOdyAttachData(dyn, VO_DY_REL_MOVE_Y, nvd(), &lo, &hi, 0, 0);
                    break;
                case 1:
                    VOdyAttachData(dyn, VO_DY_SCALE, nvd(), nullptr, nullptr, 0, 0);
                    break;
                case 2:
                    VOdyAttachData(dyn, VO_DY_VISIBLE, nvd(), nullptr, nullptr, 0, 0);
                    break;
                case 3: {
                    // A descriptor on raw memory: no notice, visited every pass.
                    VDP *vdp = VPvdcreate(&raw[2 * i], 8);
                    VOdyAttachData(dyn, VO_DY_REL_MOVE_X, VOvdCreate(vdp, 'n', 0), nullptr, nullptr, 0, 0);
                    break;
                }
                default:
                    break;
                }
                VOdySetEraseMethod(dyn, 1 + pick(7));
                if (pick(3) == 0)
                    VOdySetEraseColor(dyn, colours[pick(PALETTE)]);
                shared = dyn;
            }
            VOobDySet(ob, dyn);
            VOdrObAdd(dr, ob);
            obs.push_back(ob);
        }
        DysceneStart start = dyscene_start(screen, view, vars, W, H);
        DRAWPORT *dp = start.dp;
        PLsurface *surface = start.surface;
        for (int f = 0; dp && surface && f < frames; f++) {
            // A few variables change, some keep their value, one frame in
            // five changes nothing at all.
            if (pick(5) != 0)
                for (int k = 0, m = 1 + pick(4); k < m; k++) {
                    DSVAR *v = vars[pick((int)vars.size())];
                    double value = pick(4) == 0 ? 0.0 : uni(0, 1.5);
                    TdsvSetValue(v, value, 0, 0);
                }
            if (pick(3) == 0)
                raw[2 * pick(objects)] = uni(0, 6);
            // A write through a descriptor, as input objects make it.
            if (pick(3) == 0)
                VPvdDValue(VOvdGetVdp(vds[pick((int)vds.size())]), uni(0, 1.5));
            TdpDrawNext(dp);
            TscFlush(screen);
            out.push_back(dyscene_frame(surface, obs, colours, PALETTE));
        }
        dyscene_close(dp, view, inner, screen);
        return out;
    }
};

TEST_F(DyWalk, MarkedOnlyPassGivesTheFramesOfTheFullWalk)
{
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::vector<Frame> full = run(seed, 0, 30, 40);
        std::vector<Frame> marked = run(seed, 1, 30, 40);
        ASSERT_EQ(full.size(), 40u);
        ASSERT_EQ(marked.size(), full.size());
        for (size_t f = 0; f < full.size(); f++) {
            EXPECT_EQ(marked[f].pixels, full[f].pixels) << "frame " << f;
            EXPECT_EQ(marked[f].boxes, full[f].boxes) << "frame " << f;
            EXPECT_EQ(marked[f].colours, full[f].colours) << "frame " << f;
        }
    }
}

// A store of a variable marks exactly the dynamic objects that read it, also
// through a threshold table; a store of another variable marks none.
TEST_F(DyWalk, StoreMarksTheDependentsOfTheVariable)
{
    DATASOURCE *source = TdsCreate();
    TdsEditAttributes(source, M_DS_MEMORY, -1, "marks");
    DSVAR *a = TdsCreateDsVar(source), *b = TdsCreateDsVar(source);
    TdsvEditAttributes(a, "a", 8, 1, 1, -1);
    TdsvEditAttributes(b, "b", 8, 1, 1, -1);
    VOhandle direct = VOdyCreate(), tabled = VOdyCreate();
    VOdyAttachData(direct, VO_DY_REL_MOVE_X, VOvdCreate(a, 'n', 0), nullptr, nullptr, 0, 0);
    VOhandle table = VOttCreate(VOvdCreate(a, 'n', 0), VO_TT_INT, 0);
    VOttAddThresh(table, 16383, 1);
    VOdyAttachData(tabled, VO_DY_VISIBLE, table, nullptr, nullptr, 0, 0);
    DyObject *d1 = dy_get(direct), *d2 = dy_get(tabled);
    ASSERT_TRUE(d1 && d2);
    EXPECT_TRUE(dy_watched(d1));
    EXPECT_TRUE(dy_watched(d2));
    d1->marked = d2->marked = 0;
    TdsvSetValue(b, 0.5, 0, 0);
    EXPECT_EQ(d1->marked, 0);
    EXPECT_EQ(d2->marked, 0);
    TdsvSetValue(a, 0.5, 0, 0);
    EXPECT_EQ(d1->marked, 1);
    EXPECT_EQ(d2->marked, 1);
    dy_free(direct);
    dy_free(tabled);
    TdsDestroy(source);
}

} // namespace

namespace {

// Changes that come with no store of a variable still reach the objects:
// a threshold table's datum replaced, and a value written through a buffer
// that was handed out.
TEST_F(DyWalk, TableEditsAndHandedOutBuffersReachTheObject)
{
    VOhandle screen = TscOpen("X:=120x90+0+0", nullptr);
    ASSERT_NE(screen, 0u);
    VIEW *view = TviReference(TviCreate());
    DATASOURCE *source = TdsCreate();
    TdsEditAttributes(source, M_DS_MEMORY, -1, "edits");
    TdlAddDataSource(TviGetDataSourceList(view), source, nullptr);
    DSVAR *v = dyscene_var(source, "v");
    VOhandle colours[3] = {VOcoCreate('i', 1), VOcoCreate('i', 2), VOcoCreate('i', 3)};
    VOhandle ob = dyscene_filled_rect(10, 10, 40, 30, colours[0]);
    VOhandle dyn = VOdyCreate();
    VOhandle table = VOttObCreate(VOvdCreate(v, 'n', 0), colours[0]);
    ASSERT_EQ(VOttAddThresh(table, 16383, colours[1]), 1);
    ASSERT_EQ(VOdyAttachData(dyn, VO_DY_FORE_COLOR, table, nullptr, nullptr, 0, 0), 1);
    VOobDySet(ob, dyn);
    VOdrObAdd(TviGetDrawing(view), ob);
    TviOpenData(view);
    double window[4] = {0, 0, 120, 90};
    DRAWPORT *dp = TdpCreate(screen, view, nullptr, window);
    ASSERT_NE(dp, nullptr);
    TdpDraw(dp);
    auto fore = [&]() {
        VOattr now;
        VOobAtGet(ob, &now);
        return now.foreground;
    };
    for (int i = 0; i < 3; i++)  // the copy of the list is made, then used
        TdpDrawNext(dp);
    EXPECT_EQ(fore(), colours[0]);
    TdsvSetValue(v, 0.7, 0, 0);
    TdpDrawNext(dp);
    EXPECT_EQ(fore(), colours[1]) << "a store";
    TdpDrawNext(dp);
    ASSERT_EQ(VOttSetDatum(table, 16383, colours[2]), 1);
    TdpDrawNext(dp);
    EXPECT_EQ(fore(), colours[2]) << "the table's datum replaced, the value kept";
    TdpDrawNext(dp);
    bool rawBefore = dm_raw_buffers;
    auto *buffer = static_cast<double *>(TdsvGetBuffer(v));
    ASSERT_NE(buffer, nullptr);
    TdpDrawNext(dp);
    *buffer = 0.1;  // no store tells of this one
    TdpDrawNext(dp);
    EXPECT_EQ(fore(), colours[0]) << "a value written through the buffer";
    TdpDestroy(dp);
    TviDereference(view);
    TviDestroy(view);
    TscClose(screen);
    dm_raw_buffers = rawBefore;  // the other tests watch variables again
}

} // namespace
