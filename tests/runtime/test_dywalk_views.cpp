// Two drawports over one view, each on a window of its own: the update pass
// that leaves out unchanged dynamic objects must give both windows the
// frames the full walk gives them, whichever drawport updates first and
// also when one of them skips frames. Stores, a mark left by a frame only
// one drawport ran, and objects sharing a dynamic object are all met.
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
#include "qn_graphics.h"
#include "qn_objects.h"
#include "qn_point.h"
#include "qn_screen.h"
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

constexpr int W = 200, H = 150;
constexpr int PALETTE = 4;

struct Frames {
    std::vector<uint64_t> first, second;  // pixel hashes of each window, frame by frame
    std::vector<int> colours;             // every object's palette index, frame by frame
};

class DyWalkViews : public DysceneTest {
protected:
    Frames run(unsigned seed, int walkMode, int objects, int frames)
    {
        dy_walk_mode = walkMode;
        std::mt19937 rnd(seed);
        auto uni = [&](double lo, double hi) {
            return std::uniform_real_distribution<double>(lo, hi)(rnd);
        };
        auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rnd); };

        Frames out;
        VOhandle screens[2] = {dyscene_open_screen(W, H), dyscene_open_screen(W, H)};
        EXPECT_NE(screens[0], 0u);
        EXPECT_NE(screens[1], 0u);
        if (!screens[0] || !screens[1])
            return out;
        DysceneView scene = dyscene_view("views");
        VIEW *view = scene.view;
        DATASOURCE *source = scene.source;
        VOhandle dr = scene.drawing;
        VOhandle colours[PALETTE];
        dyscene_palette(colours, PALETTE);
        std::vector<DSVAR *> vars;
        auto nvd = [&]() {
            DSVAR *v = TdsCreateDsVar(source);
            TdsvEditAttributes(v, ("v" + std::to_string(vars.size())).c_str(), 8, 1, 1, -1);
            vars.push_back(v);
            return VOvdCreate(v, 'n', 0);
        };
        std::vector<VOhandle> obs;
        VOhandle shared = 0;
        for (int i = 0; i < objects; i++) {
            VOhandle ob = dyscene_random_shape(uni, pick, W, H, colours[0]);
            VOhandle dyn = 0;
            if (shared && pick(4) == 0) {
                dyn = shared;
            } else {
                dyn = VOdyCreate();
                VOhandle table = dyscene_colour_table(nvd(), colours, PALETTE);
                VOdyAttachData(dyn, VO_DY_FORE_COLOR, table, nullptr, nullptr, 0, 0);
                if (pick(2))
                    VOdyAttachData(dyn, VO_DY_REL_MOVE_X, nvd(), nullptr, nullptr, 0, 0);
                VOdySetEraseMethod(dyn, 1 + pick(7));
                shared = dyn;
            }
            VOobDySet(ob, dyn);
            VOdrObAdd(dr, ob);
            obs.push_back(ob);
        }
        TviOpenData(view);
        for (DSVAR *v : vars)
            TdsvSetValue(v, 0.0, 0, 0);
        double window[4] = {0, 0, W, H};
        DRAWPORT *dps[2] = {TdpCreate(screens[0], view, nullptr, window),
                            TdpCreate(screens[1], view, nullptr, window)};
        PLsurface *surfaces[2] = {dyscene_surface(screens[0]), dyscene_surface(screens[1])};
        EXPECT_NE(dps[0], nullptr);
        EXPECT_NE(dps[1], nullptr);
        EXPECT_NE(surfaces[0], nullptr);
        EXPECT_NE(surfaces[1], nullptr);
        EXPECT_NE(surfaces[0], surfaces[1]);
        bool ready = dps[0] && dps[1] && surfaces[0] && surfaces[1];
        for (int k = 0; ready && k < 2; k++) {
            TdpDraw(dps[k]);
            TscFlush(screens[k]);
        }
        for (int f = 0; ready && f < frames; f++) {
            if (pick(4) != 0)
                for (int k = 0, m = 1 + pick(3); k < m; k++)
                    TdsvSetValue(vars[pick((int)vars.size())], pick(4) == 0 ? 0.0 : uni(0, 1.5), 0, 0);
            // Either drawport first; now and then one of them leaves a
            // frame out, so that the other meets the marks alone.
            int order = pick(2), skip = pick(6);
            for (int k = 0; k < 2; k++) {
                int p = k ^ order;
                if (skip == p)
                    continue;
                TdpDrawNext(dps[p]);
                TscFlush(screens[p]);
            }
            out.first.push_back(dyscene_pixel_hash(surfaces[0]));
            out.second.push_back(dyscene_pixel_hash(surfaces[1]));
            for (VOhandle ob : obs)
                out.colours.push_back(dyscene_colour_index(ob, colours, PALETTE));
        }
        for (DRAWPORT *dp : dps)
            if (dp)
                TdpDestroy(dp);
        TviDereference(view);
        TviDestroy(view);
        TscClose(screens[0]);
        TscClose(screens[1]);
        return out;
    }
};

TEST_F(DyWalkViews, BothDrawportsGetTheFramesOfTheFullWalk)
{
    for (unsigned seed : {11u, 12u, 13u, 14u}) {
        SCOPED_TRACE(seed);
        Frames full = run(seed, 0, 30, 40);
        Frames marked = run(seed, 1, 30, 40);
        ASSERT_EQ(full.first.size(), 40u);
        EXPECT_EQ(marked.first, full.first);
        EXPECT_EQ(marked.second, full.second);
        EXPECT_EQ(marked.colours, full.colours);
    }
}

} // namespace
