// The shortcuts of the dynamics evaluation and update against the general
// path: random scenes (colour tables, one table driving two actions,
// moves, scales, rotations, absolute moves, visibility, every erase method,
// sub-drawings with dynamics of their own and inside,
// descriptors read through an access function of the caller's that stores
// into other variables and hides or shows objects while it is read) run
// once with dy_shortcuts = 1 and once with 0; every frame's pixels, every
// object's box, colours and visibility mask, every table's current and
// previous datum and the number of live transforms must be the same.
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
#include "qn_transform.h"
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

struct Frame {
    uint64_t pixels = 0;
    std::vector<double> boxes;      // four per object
    std::vector<intptr_t> state;    // per object: fore, back, mask; per table: datum, last
    int32_t transforms = 0;         // live transforms after the frame
};

// What an access function of the caller's does each time it is read: it
// answers the raw value, and every other read stores a new value into a
// variable (one that drives a table) and flips an object's visibility.
struct Poke {
    double *raw = nullptr;
    double last = 0;
    DSVAR *var = nullptr;
    VOhandle ob = 0;
    int reads = 0;
};

intptr_t poke_access(void *block, int32_t i, int32_t, int32_t)
{
    Poke *p = *static_cast<Poke **>(block);
    if (i == -2)
        return reinterpret_cast<intptr_t>(&p->last);
    p->last = *p->raw;
    if (++p->reads % 2 == 0) {
        if (p->var)
            TdsvSetValue(p->var, (p->reads % 8) / 8.0 + 0.05, 0, 0);
        if (p->ob)
            VOobDySetVisMask(p->ob, (p->reads % 4) ? 0x80000000 : 0x40000000);
    }
    return 0;
}

class DyShortcut : public DysceneTest {
protected:
    void SetUp() override
    {
        DysceneTest::SetUp();
        vo_sd_install();
    }

    std::vector<Frame> run(unsigned seed, int shortcuts, int objects, int frames)
    {
        dy_shortcuts = shortcuts;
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
        DysceneView scene = dyscene_view("shortcut");
        VIEW *view = scene.view;
        DATASOURCE *source = scene.source;
        VOhandle dr = scene.drawing;
        VOhandle colours[PALETTE];
        dyscene_palette(colours, PALETTE);

        std::vector<DSVAR *> vars;
        std::vector<double> raw((size_t)objects, 0.0);
        std::vector<Poke> pokes((size_t)objects);
        auto var = [&]() {
            DSVAR *v = TdsCreateDsVar(source);
            TdsvEditAttributes(v, ("v" + std::to_string(vars.size())).c_str(), 8, 1, 1, -1);
            vars.push_back(v);
            return v;
        };
        std::vector<VOhandle> obs, tables;
        std::vector<VIEW *> inner;  // the views of sub-drawings, held by the test as well
        // A dynamic object with a colour table and a move in x on new
        // variables of the source.
        auto colour_and_move = [&]() {
            VOhandle dyn = VOdyCreate();
            VOhandle table = dyscene_colour_table(VOvdCreate(var(), 'n', 0), colours, PALETTE);
            tables.push_back(table);
            VOdyAttachData(dyn, VO_DY_FORE_COLOR, table, nullptr, nullptr, 0, 0);
            VOdyAttachData(dyn, VO_DY_REL_MOVE_X, VOvdCreate(var(), 'n', 0), nullptr, nullptr, 0, 0);
            return dyn;
        };
        for (int i = 0; i < objects; i++) {
            if (pick(8) == 0) {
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
                VOsdSetDynamicFlag(sd, 1 + pick(2));
                if (pick(2)) {
                    VOhandle dyn = colour_and_move();
                    VOdySetEraseMethod(dyn, 1 + pick(7));
                    VOobDySet(sd, dyn);
                }
                VOdrObAdd(dr, sd);
                obs.push_back(sd);
                continue;
            }
            VOhandle ob = dyscene_random_shape(uni, pick, W, H, colours[0]);
            VOhandle dyn = VOdyCreate();
            DSVAR *tableVar = var();
            VOhandle table = dyscene_colour_table(VOvdCreate(tableVar, 'n', 0), colours, PALETTE);
            tables.push_back(table);
            // A read through the caller's access function, before the
            // table in the order of the actions or after it.
            bool poked = pick(3) == 0;
            auto attach_poke = [&]() {
                Poke &p = pokes[(size_t)i];
                p.raw = &raw[(size_t)i];
                p.var = tableVar;
                p.ob = pick(2) ? ob : 0;
                VDP *vdp = VPvdcreate(&raw[(size_t)i], 8);
                Poke *pp = &p;
                VPvdaccess(vdp, poke_access, &pp, (int32_t)sizeof pp);
                VOdyAttachData(dyn, VO_DY_REL_MOVE_Y, VOvdCreate(vdp, 'n', 0), nullptr, nullptr, 0, 0);
            };
            bool pokeFirst = pick(2) == 0;
            if (poked && pokeFirst)
                attach_poke();
            VOdyAttachData(dyn, VO_DY_FORE_COLOR, table, nullptr, nullptr, 0, 0);
            if (pick(3) == 0)
                VOdyAttachData(dyn, VO_DY_BACK_COLOR, table, nullptr, nullptr, 0, 0);
            switch (pick(7)) {
            case 0:
                VOdyAttachData(dyn, VO_DY_REL_MOVE_X, VOvdCreate(var(), 'n', 0), nullptr, nullptr, 0, 0);
                VOdyAttachData(dyn, VO_DY_REL_MOVE_Y, VOvdCreate(var(), 'n', 0), nullptr, nullptr, 0, 0);
                break;
            case 1:
                VOdyAttachData(dyn, VO_DY_REL_MOVE_X, VOvdCreate(var(), 'n', 0), nullptr, nullptr, 0, 0);
                VOdyAttachData(dyn, VO_DY_SCALE_X, VOvdCreate(var(), 'n', 0), nullptr, nullptr, 0, 0);
                break;
            case 2:
                VOdyAttachData(dyn, VO_DY_SCALE, VOvdCreate(var(), 'n', 0), nullptr, nullptr, 0, 0);
                VOdyAttachData(dyn, VO_DY_ABS_MOVE_Y, VOvdCreate(var(), 'n', 0), nullptr, nullptr, 0, 0);
                break;
            case 3:
                // A rotation between moves: the matrix form from there on.
                VOdyAttachData(dyn, VO_DY_REL_MOVE_X, VOvdCreate(var(), 'n', 0), nullptr, nullptr, 0, 0);
                VOdyAttachData(dyn, VO_DY_ROTATE, VOvdCreate(var(), 'n', 0), nullptr, nullptr, 0, 0);
                VOdyAttachData(dyn, VO_DY_ABS_MOVE_X, VOvdCreate(var(), 'n', 0), nullptr, nullptr, 0, 0);
                break;
            case 4:
                VOdyAttachData(dyn, VO_DY_VISIBLE, VOvdCreate(var(), 'n', 0), nullptr, nullptr, 0, 0);
                break;
            default:
                break;
            }
            if (poked && !pokeFirst)
                attach_poke();
            VOdySetEraseMethod(dyn, 1 + pick(7));
            if (pick(3) == 0)
                VOdySetEraseColor(dyn, colours[pick(PALETTE)]);
            VOobDySet(ob, dyn);
            VOdrObAdd(dr, ob);
            obs.push_back(ob);
        }
        DysceneStart start = dyscene_start(screen, view, vars, W, H);
        DRAWPORT *dp = start.dp;
        PLsurface *surface = start.surface;
        for (int f = 0; dp && surface && f < frames; f++) {
            // Most frames change many variables (every object's, say), some
            // only a few, one in six none.
            int kind = pick(6);
            if (kind >= 3) {
                for (DSVAR *v : vars)
                    if (pick(2))
                        TdsvSetValue(v, pick(4) == 0 ? 0.0 : uni(-3, 40), 0, 0);
            } else if (kind > 0) {
                for (int k = 0, m = 1 + pick(4); k < m; k++)
                    TdsvSetValue(vars[(size_t)pick((int)vars.size())], uni(0, 1.5), 0, 0);
            }
            for (double &r : raw)
                if (pick(2))
                    r = uni(0, 6);
            TdpDrawNext(dp);
            TscFlush(screen);
            Frame fr;
            fr.pixels = dyscene_pixel_hash(surface);
            for (VOhandle ob : obs) {
                dyscene_append_box(fr.boxes, ob);
                VOattr a;
                VOuAtInit(&a);
                VOobAtGet(ob, &a);
                int32_t mask = 0;
                VOobDyGetVisMask(ob, &mask);
                fr.state.push_back((intptr_t)a.foreground);
                fr.state.push_back((intptr_t)a.background);
                fr.state.push_back(mask);
            }
            for (VOhandle t : tables) {
                fr.state.push_back(VOttDataGet(t));
                fr.state.push_back(VOttLastGet(t));
            }
            fr.transforms = VOxfStatistic(99);
            out.push_back(fr);
        }
        dyscene_close(dp, view, inner, screen);
        return out;
    }

};

TEST_F(DyShortcut, ShortcutsGiveTheFramesAndStatesOfTheGeneralPath)
{
    for (unsigned seed : {11u, 12u, 13u, 14u, 15u, 16u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::vector<Frame> general = run(seed, 0, 30, 30);
        std::vector<Frame> fast = run(seed, 1, 30, 30);
        ASSERT_EQ(general.size(), 30u);
        ASSERT_EQ(fast.size(), general.size());
        for (size_t f = 0; f < general.size(); f++) {
            EXPECT_EQ(fast[f].pixels, general[f].pixels) << "frame " << f;
            EXPECT_EQ(fast[f].boxes, general[f].boxes) << "frame " << f;
            EXPECT_EQ(fast[f].state, general[f].state) << "frame " << f;
            EXPECT_EQ(fast[f].transforms, general[f].transforms) << "frame " << f;
        }
    }
}

// The update makes no transform object for moves and scales, and the
// points land where the transform objects would have put them.
TEST_F(DyShortcut, MovesAndScalesMakeNoTransformObject)
{
    DATASOURCE *source = TdsCreate();
    TdsEditAttributes(source, M_DS_MEMORY, -1, "xf");
    DSVAR *vx = TdsCreateDsVar(source), *vs = TdsCreateDsVar(source);
    TdsvEditAttributes(vx, "x", 8, 1, 1, -1);
    TdsvEditAttributes(vs, "s", 8, 1, 1, -1);
    VOhandle r = VOreCreate(VOptCreate('w', 10, 20, 0), VOptCreate('w', 30, 40, 0), nullptr);
    VOobReference(r);
    VOhandle dyn = VOdyCreate();
    VOdyAttachData(dyn, VO_DY_REL_MOVE_X, VOvdCreate(vx, 'n', 0), nullptr, nullptr, 0, 0);
    VOdyAttachData(dyn, VO_DY_SCALE, VOvdCreate(vs, 'n', 0), nullptr, nullptr, 0, 0);
    VOobDySet(r, dyn);
    // (value of x, scale): the move is truncated, the scale turns about the
    // moved centre, rounded as the transform objects round it.
    struct Case {
        double x, s;
    } cases[] = {{10.7, 2.0}, {-3.2, 0.5}, {0.0, 1.0}, {7.0, 1.5}};
    for (const Case &c : cases) {
        TdsvSetValue(vx, c.x, 0, 0);
        TdsvSetValue(vs, c.s, 0, 0);
        int32_t before = VOxfStatistic(99);
        dy_shortcuts = 1;
        ASSERT_EQ(VOdyUpdate(dyn, r), 1);
        EXPECT_EQ(VOxfStatistic(99), before);
        double fast[2][2];
        for (int k = 0; k < 2; k++)
            VOptGet(VOobPtGet(r, k + 1), fast[k], nullptr);
        dy_shortcuts = 0;
        ASSERT_EQ(VOdyUpdate(dyn, r), 1);
        EXPECT_EQ(VOxfStatistic(99), before);
        for (int k = 0; k < 2; k++) {
            double p[2];
            VOptGet(VOobPtGet(r, k + 1), p, nullptr);
            EXPECT_EQ(p[0], fast[k][0]) << c.x << " " << c.s << " point " << k;
            EXPECT_EQ(p[1], fast[k][1]) << c.x << " " << c.s << " point " << k;
        }
    }
    VOobDyDelete(r);
    VOobDereference(r);
    TdsDestroy(source);
}

// A table's previous selection after a frame is its current one, as when it
// is selected again, and it follows a new value in the next frame.
TEST_F(DyShortcut, TableSelectionFollowsTheValueFrameByFrame)
{
    VOhandle screen = TscOpen("X:=80x60+0+0", nullptr);
    ASSERT_NE(screen, 0u);
    VIEW *view = TviReference(TviCreate());
    DATASOURCE *source = TdsCreate();
    TdsEditAttributes(source, M_DS_MEMORY, -1, "sel");
    TdlAddDataSource(TviGetDataSourceList(view), source, nullptr);
    DSVAR *v = TdsCreateDsVar(source);
    TdsvEditAttributes(v, "c", 8, 1, 1, -1);
    VOhandle c[3] = {VOcoCreate('i', 1), VOcoCreate('i', 2), VOcoCreate('i', 3)};
    VOhandle table = VOttObCreate(VOvdCreate(v, 'n', 0), c[0]);
    VOttAddThresh(table, 10000, c[1]);
    VOttAddThresh(table, 20000, c[2]);
    VOhandle dyn = VOdyCreate();
    VOdyAttachData(dyn, VO_DY_FORE_COLOR, table, nullptr, nullptr, 0, 0);
    VOattr a;
    VOuAtInit(&a);
    a.foreground = c[0];
    VOhandle r = VOreCreate(VOptCreate('w', 5, 5, 0), VOptCreate('w', 20, 20, 0), &a);
    VOobDySet(r, dyn);
    VOdrObAdd(TviGetDrawing(view), r);
    TviOpenData(view);
    TdsvSetValue(v, 0.0, 0, 0);
    double window[4] = {0, 0, 80, 60};
    DRAWPORT *dp = TdpCreate(screen, view, nullptr, window);
    ASSERT_NE(dp, nullptr);
    TdpDraw(dp);
    // (value, colour index expected)
    struct Step {
        double value;
        int colour;
    } steps[] = {{0.5, 1}, {0.9, 2}, {0.9, 2}, {0.1, 0}, {0.45, 1}};
    for (const Step &s : steps) {
        TdsvSetValue(v, s.value, 0, 0);
        TdpDrawNext(dp);
        VOattr got;
        VOuAtInit(&got);
        VOobAtGet(r, &got);
        EXPECT_EQ(got.foreground, c[s.colour]) << s.value;
        EXPECT_EQ(VOttDataGet(table), (intptr_t)c[s.colour]) << s.value;
        EXPECT_EQ(VOttLastGet(table), VOttDataGet(table)) << s.value;
    }
    TdpDestroy(dp);
    TviDereference(view);
    TviDestroy(view);
    TscClose(screen);
}

} // namespace
