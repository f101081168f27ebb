// The dynamic objects a store of a variable marks are kept per variable
// between changes of the links. Each case here first stores the variable
// (so what it marks is known), then changes the links in one way, then
// checks that the next store marks what now reads the variable: a stale
// list would miss it. A second part runs frames with such changes between
// them once with the pass that leaves out unmarked objects and once with
// the full walk; pixels and boxes must be the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/pl_window.h"
#include "qn_color.h"
#include "qn_datasource.h"
#include "qn_drawing.h"
#include "qn_drawport.h"
#include "qn_ddw.h"
#include "qn_dsapi.h"
#include "qn_dynamic.h"
#include "qn_fcncall.h"
#include "qn_graphics.h"
#include "qn_objects.h"
#include "qn_point.h"
#include "qn_rectangle.h"
#include "qn_screen.h"
#include "qn_subdrawing.h"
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

intptr_t constant_access(void *, int32_t, int32_t, int32_t)
{
    return 0;
}

class DyDependents : public ::testing::Test {
public:  // the cases of a table reach the helpers through the fixture
    void SetUp() override
    {
        PLdisplay_set_headless(1);
        GXset_devtype_maker("X", DDw_make_table);
        vo_sd_install();
        dy_notice_install();
        savedMode_ = dy_walk_mode;
        source_ = TdsCreate();
        TdsEditAttributes(source_, M_DS_MEMORY, -1, "deps");
        a_ = var("a");
        b_ = var("b");
    }
    void TearDown() override
    {
        for (VOhandle d : dyns_)
            if (dy_get(d))
                dy_free(d);
        TdsDestroy(source_);
        dy_walk_mode = savedMode_;
        PLdisplay_set_headless(0);
    }
    DSVAR *var(const char *name)
    {
        DSVAR *v = TdsCreateDsVar(source_);
        TdsvEditAttributes(v, name, 8, 1, 1, -1);
        return v;
    }
    // A dynamic object moving in x by the descriptor object.
    VOhandle moved_by(VOhandle vd)
    {
        VOhandle dyn = VOdyCreate();
        EXPECT_EQ(VOdyAttachData(dyn, VO_DY_REL_MOVE_X, vd, nullptr, nullptr, 0, 0), 1);
        dyns_.push_back(dyn);
        return dyn;
    }
    // Whether a store of v marks the dynamic object (its mark cleared first).
    bool marks(DSVAR *v, VOhandle dyn)
    {
        DyObject *d = dy_get(dyn);
        EXPECT_NE(d, nullptr);
        if (!d)
            return false;
        d->marked = 0;
        EXPECT_EQ(TdsvSetValue(v, value_ += 0.125, 0, 0), 1);
        return d->marked == 1;
    }

    DATASOURCE *source_ = nullptr;
    DSVAR *a_ = nullptr, *b_ = nullptr;
    std::vector<VOhandle> dyns_;
    double value_ = 0;
    int savedMode_ = 1;
};

// Each case: what is built before the first store of a, the change made
// after it, and the dynamic object a's next store must mark.
TEST_F(DyDependents, LinkChangesAfterAStoreReachTheNextStore)
{
    struct Case {
        const char *what;
        std::function<VOhandle(DyDependents &)> run;  // answers the object to be marked
    };
    std::vector<Case> cases = {
        {"a second dynamic object on a new descriptor of the variable",
         [](DyDependents &t) {
             t.moved_by(VOvdCreate(t.a_, 'n', 0));
             t.marks(t.a_, t.dyns_[0]);
             return t.moved_by(VOvdCreate(t.a_, 'n', 0));
         }},
        {"the same descriptor object taken by a second dynamic object",
         [](DyDependents &t) {
             VOhandle vd = VOvdCreate(t.a_, 'n', 0);
             t.moved_by(vd);
             t.marks(t.a_, t.dyns_[0]);
             return t.moved_by(vd);
         }},
        {"a threshold table on the variable attached later",
         [](DyDependents &t) {
             t.moved_by(VOvdCreate(t.a_, 'n', 0));
             t.marks(t.a_, t.dyns_[0]);
             VOhandle table = VOttCreate(VOvdCreate(t.a_, 'n', 0), VO_TT_INT, 0);
             VOttAddThresh(table, 16383, 1);
             VOhandle dyn = VOdyCreate();
             EXPECT_EQ(VOdyAttachData(dyn, VO_DY_VISIBLE, table, nullptr, nullptr, 0, 0), 1);
             t.dyns_.push_back(dyn);
             return dyn;
         }},
        {"a descriptor rebound from another variable",
         [](DyDependents &t) {
             VOhandle vd = VOvdCreate(t.b_, 'n', 0);
             VOhandle dyn = t.moved_by(vd);
             EXPECT_FALSE(t.marks(t.a_, dyn));
             EXPECT_EQ(MBgphds(t.a_, VOvdGetVdp(vd)), 1);
             return dyn;
         }},
        {"the bindings of another variable moved over",
         [](DyDependents &t) {
             VOhandle dyn = t.moved_by(VOvdCreate(t.b_, 'n', 0));
             EXPECT_FALSE(t.marks(t.a_, dyn));
             EXPECT_TRUE(t.marks(t.b_, dyn));
             EXPECT_EQ(MPvdsXferBindings(t.a_, t.b_), 1);
             return dyn;
         }},
        {"the descriptor object switched to a descriptor of the variable",
         [](DyDependents &t) {
             VOhandle vd = VOvdCreate(t.b_, 'n', 0);
             VOhandle dyn = t.moved_by(vd);
             EXPECT_FALSE(t.marks(t.a_, dyn));
             VDP *fresh = VPvdcreate(nullptr, 8);
             EXPECT_EQ(MBgphds(t.a_, fresh), 1);
             EXPECT_EQ(VOvdSwitch(vd, fresh), 1);
             return dyn;
         }},
        {"the action detached, then attached again on a new descriptor",
         [](DyDependents &t) {
             VOhandle vd = VOvdCreate(t.a_, 'n', 0);
             VOhandle dyn = t.moved_by(vd);
             EXPECT_TRUE(t.marks(t.a_, dyn));
             EXPECT_EQ(VOdyDetachData(dyn, VO_DY_REL_MOVE_X, vd), 1);
             t.marks(t.a_, dyn);  // nothing reads a now: either answer
             EXPECT_EQ(VOdyAttachData(dyn, VO_DY_REL_MOVE_Y, VOvdCreate(t.a_, 'n', 0), nullptr, nullptr, 0, 0),
                       1);
             return dyn;
         }},
        {"the marked dynamic object freed and another made",
         [](DyDependents &t) {
             VOhandle first = t.moved_by(VOvdCreate(t.a_, 'n', 0));
             EXPECT_TRUE(t.marks(t.a_, first));
             dy_free(first);
             t.dyns_.clear();
             EXPECT_EQ(TdsvSetValue(t.a_, 3.0, 0, 0), 1);  // names no freed object
             return t.moved_by(VOvdCreate(t.a_, 'n', 0));
         }},
        {"an access function replaced, then a second dynamic object",
         [](DyDependents &t) {
             VOhandle first = t.moved_by(VOvdCreate(t.a_, 'n', 0));
             EXPECT_TRUE(t.marks(t.a_, first));
             VOhandle other = VOvdCreate(t.b_, 'n', 0);
             t.moved_by(other);
             VPvdaccess(VOvdGetVdp(other), constant_access, nullptr, 0);
             EXPECT_TRUE(t.marks(t.a_, first)) << "kept across the replaced access function";
             return t.moved_by(VOvdCreate(t.a_, 'n', 0));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VOhandle expected = c.run(*this);
        EXPECT_TRUE(marks(a_, expected));
        EXPECT_TRUE(marks(a_, expected)) << "and again from the kept list";
        for (VOhandle d : dyns_)
            if (dy_get(d))
                dy_free(d);
        dyns_.clear();
    }
}

// Many variables and dynamic objects: every store marks its own objects and
// only those, also after the kept lists grew and after a change of the
// links made them all stale.
TEST_F(DyDependents, ManyVariablesMarkTheirOwnObjects)
{
    constexpr int N = 300;
    std::vector<DSVAR *> vars;
    std::vector<VOhandle> own;
    for (int i = 0; i < N; i++) {
        vars.push_back(var(("m" + std::to_string(i)).c_str()));
        own.push_back(moved_by(VOvdCreate(vars[i], 'n', 0)));
    }
    // Object i also reads variable i + 1 through a threshold table.
    for (int i = 0; i + 1 < N; i++) {
        VOhandle table = VOttCreate(VOvdCreate(vars[i + 1], 'n', 0), VO_TT_INT, 0);
        VOttAddThresh(table, 16383, 1);
        ASSERT_EQ(VOdyAttachData(own[i], VO_DY_VISIBLE, table, nullptr, nullptr, 0, 0), 1);
    }
    for (int round = 0; round < 3; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (int i = 0; i < N; i += 7) {
            for (VOhandle d : own)
                dy_get(d)->marked = 0;
            TdsvSetValue(vars[i], round + 0.5, 0, 0);
            for (int k = 0; k < N; k++)
                EXPECT_EQ(dy_get(own[k])->marked, k == i || k + 1 == i ? 1 : 0) << "store " << i << " object " << k;
        }
        if (round == 1)  // all kept lists stale at once
            VOdyAttachData(own[0], VO_DY_REL_MOVE_Y, VOvdCreate(vars[N - 1], 'n', 0), nullptr, nullptr, 0, 0);
    }
    for (VOhandle d : own)
        dy_get(d)->marked = 0;
    TdsvSetValue(vars[N - 1], 9.0, 0, 0);
    EXPECT_EQ(dy_get(own[0])->marked, 1) << "the action attached in round 1";
    EXPECT_EQ(dy_get(own[N - 2])->marked, 1);
    EXPECT_EQ(dy_get(own[N - 1])->marked, 1);
}

// A sub-drawing's mapping points the descriptors of its view at the
// enclosing view's variable and back; they stay listed on their own
// variable meanwhile, so stores of the enclosing one cannot mark the inner
// dynamic object: while mapped it must not be left out of a pass (not
// watched), and once mapped back it is marked and watched again.
TEST_F(DyDependents, SubDrawingMappingMovesTheMarks)
{
    VIEW *outer = TviCreate();
    DATASOURCE *os = MCdsrcTyped(outer, M_DS_MEMORY);
    MPdsrcname(os, "O");
    DSVAR *e = MCdsvarmakeTyped(os, 8);
    MPvdsname(e, "e");
    MPvdsglobal(e, 1);
    VIEW *inner = TviCreate();
    DATASOURCE *is = MCdsrcTyped(inner, M_DS_MEMORY);
    MPdsrcname(is, "S");
    DSVAR *x = MCdsvarmakeTyped(is, 8);
    MPvdsname(x, "x");
    MPvdsglobal(x, 2);
    VOhandle rect = VOreCreate(VOptCreate('w', 0, 0, 0), VOptCreate('w', 5, 5, 0), nullptr);
    VOhandle dyn = VOdyCreate();
    VOhandle vd = VOvdCreate(x, 'n', 0);
    ASSERT_EQ(VOdyAttachData(dyn, VO_DY_REL_MOVE_X, vd, nullptr, nullptr, 0, 0), 1);
    VOobDySet(rect, dyn);
    VOdrObAdd(TviGetDrawing(inner), rect);
    VOhandle sd = VOsdCreate(nullptr, reinterpret_cast<intptr_t>(inner), VOptCreate('w', 0, 0, 0), 1, nullptr);
    ASSERT_NE(sd, 0u);
    VOdrObAdd(TviGetDrawing(outer), sd);
    ASSERT_EQ(VOsdSetDsvMapping(sd, x, e), 1);

    DyObject *d = dy_get(dyn);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(marks(x, dyn));
    EXPECT_FALSE(marks(e, dyn));
    EXPECT_TRUE(dy_watched(d));
    EXPECT_EQ(VOsdMapVars(sd), 0);
    ASSERT_EQ(VGvdbase(VOvdGetVdp(vd)), e);
    EXPECT_TRUE(marks(e, dyn) || !dy_watched(d)) << "mapped: marked or always visited";
    EXPECT_FALSE(dy_watched(d));
    EXPECT_EQ(VOsdUnMapVars(sd), 0);
    EXPECT_TRUE(marks(x, dyn)) << "mapped back";
    EXPECT_TRUE(dy_watched(d));
    TviDestroy(outer);  // the sub-drawing keeps the inner view
}

// Frames of a scene whose links change between frames (descriptors
// rebound, bindings moved, actions attached and detached, a dynamic object
// replaced, a descriptor object switched), with stores of the variables
// concerned, drawn with the pass that leaves out unmarked objects and with
// the full walk.
class DyDependentsFrames : public DyDependents {
protected:
    struct Frame {
        uint64_t pixels = 0;
        std::vector<double> boxes;
        bool operator==(const Frame &o) const { return pixels == o.pixels && boxes == o.boxes; }
    };

    std::vector<Frame> run(int walkMode)
    {
        dy_walk_mode = walkMode;
        constexpr int W = 200, H = 150, N = 12;
        std::vector<Frame> out;
        VOhandle screen = TscOpen(("X:=" + std::to_string(W) + "x" + std::to_string(H) + "+0+0").c_str(), nullptr);
        EXPECT_NE(screen, 0u);
        if (!screen)
            return out;
        VIEW *view = TviReference(TviCreate());
        DATASOURCE *source = TdsCreate();
        TdsEditAttributes(source, M_DS_MEMORY, -1, "frames");
        TdlAddDataSource(TviGetDataSourceList(view), source, nullptr);
        std::vector<DSVAR *> vars;
        for (int i = 0; i < 2 * N; i++) {
            DSVAR *v = TdsCreateDsVar(source);
            TdsvEditAttributes(v, ("f" + std::to_string(i)).c_str(), 8, 1, 1, -1);
            vars.push_back(v);
        }
        VOhandle colours[3] = {VOcoCreate('i', 1), VOcoCreate('i', 2), VOcoCreate('i', 3)};
        std::vector<VOhandle> obs, dyns, vds;
        for (int i = 0; i < N; i++) {
            VOattr at;
            VOuAtInit(&at);
            at.foreground = colours[0];
            at.fillStatus = 'f';
            double x = 10 + 15 * i, y = 10 + 8 * i;
            VOhandle ob = VOreCreate(VOptCreate('w', x, y, 0), VOptCreate('w', x + 12, y + 10, 0), &at);
            VOhandle dyn = VOdyCreate();
            VOhandle table = VOttObCreate(VOvdCreate(vars[2 * i], 'n', 0), colours[0]);
            VOttAddThresh(table, 10000, colours[1]);
            VOttAddThresh(table, 20000, colours[2]);
            VOdyAttachData(dyn, VO_DY_FORE_COLOR, table, nullptr, nullptr, 0, 0);
            VOhandle vd = VOvdCreate(vars[2 * i + 1], 'n', 0);
            VOdyAttachData(dyn, VO_DY_REL_MOVE_X, vd, nullptr, nullptr, 0, 0);
            VOdySetEraseMethod(dyn, VO_DY_ERASE_OBJECT);
            VOobDySet(ob, dyn);
            VOdrObAdd(TviGetDrawing(view), ob);
            obs.push_back(ob);
            dyns.push_back(dyn);
            vds.push_back(vd);
        }
        DysceneStart start = dyscene_start(screen, view, vars, W, H);
        DRAWPORT *dp = start.dp;
        PLsurface *surface = start.surface;
        // One step a frame: a store, a change of the links with or without
        // a store after it, a frame where every variable changes.
        std::vector<std::function<void()>> steps = {
            [&] { TdsvSetValue(vars[1], 0.4, 0, 0); },
            [&] { TdsvSetValue(vars[0], 0.5, 0, 0); },
            [&] {},
            [&] {  // object 2 moves by object 3's variable from now on
                MBgphds(vars[7], VOvdGetVdp(vds[2]));
            },
            [&] { TdsvSetValue(vars[7], 0.9, 0, 0); },
            [&] { TdsvSetValue(vars[5], 0.2, 0, 0); },  // read by nobody now
            [&] {  // the bindings of object 4's move go to object 5's variable
                MPvdsXferBindings(vars[11], vars[9]);
                TdsvSetValue(vars[11], 0.7, 0, 0);
            },
            [&] { TdsvSetValue(vars[11], 0.1, 0, 0); },
            [&] {  // object 6 loses its move, object 7 gains one on variable 0
                VOdyDetachData(dyns[6], VO_DY_REL_MOVE_X, vds[6]);
                VOdyAttachData(dyns[7], VO_DY_REL_MOVE_Y, VOvdCreate(vars[0], 'n', 0), nullptr, nullptr, 0, 0);
            },
            [&] { TdsvSetValue(vars[0], 0.8, 0, 0); },
            [&] { TdsvSetValue(vars[13], 0.6, 0, 0); },
            [&] {  // object 8 takes a new dynamic object on variable 3
                VOhandle dyn = VOdyCreate();
                VOdyAttachData(dyn, VO_DY_REL_MOVE_Y, VOvdCreate(vars[3], 'n', 0), nullptr, nullptr, 0, 0);
                VOdySetEraseMethod(dyn, VO_DY_ERASE_OBJECT);
                VOobDySet(obs[8], dyn);
            },
            [&] { TdsvSetValue(vars[3], 0.5, 0, 0); },
            [&] {  // object 9's move switched to a descriptor of variable 1
                VDP *fresh = VPvdcreate(nullptr, 8);
                MBgphds(vars[1], fresh);
                VOvdSwitch(vds[9], fresh);
            },
            [&] { TdsvSetValue(vars[1], 1.2, 0, 0); },
            [&] {
                for (size_t k = 0; k < vars.size(); k++)
                    TdsvSetValue(vars[k], 0.05 * (double)k, 0, 0);
            },
            [&] { TdsvSetValue(vars[2 * 10], 0.9, 0, 0); },
            [&] {},
        };
        for (auto &step : steps) {
            if (!dp || !surface)
                break;
            step();
            TdpDrawNext(dp);
            TscFlush(screen);
            Frame fr;
            fr.pixels = dyscene_pixel_hash(surface);
            for (VOhandle ob : obs) {
                dyscene_append_box(fr.boxes, ob);
            }
            out.push_back(fr);
        }
        dyscene_close(dp, view, {}, screen);
        return out;
    }
};

TEST_F(DyDependentsFrames, ChangedLinksGiveTheFramesOfTheFullWalk)
{
    std::vector<Frame> full = run(0);
    std::vector<Frame> marked = run(1);
    ASSERT_EQ(full.size(), 18u);
    ASSERT_EQ(marked.size(), full.size());
    for (size_t f = 0; f < full.size(); f++) {
        EXPECT_EQ(marked[f].pixels, full[f].pixels) << "frame " << f;
        EXPECT_EQ(marked[f].boxes, full[f].boxes) << "frame " << f;
    }
    // The steps move things: frames differ from the first.
    EXPECT_NE(full.back().boxes, full.front().boxes);
}

// The element type read from a variable's format, and a store and load of
// every type through it.
TEST(DsvarType, FormatsGiveTheirElementTypes)
{
    DATASOURCE *source = TdsCreate();
    DSVAR *v = TdsCreateDsVar(source);
    struct Case {
        const char *format;
        int32_t type;
    } cases[] = {
        {"%f", 7}, {"%10.3e", 7}, {"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5},
        {"6", 6},  {"7", 7},      {"8", 8}, {"9d", 9}, {"9f", 9}, {"9", 9}, {"9x", 9}, {"84", 8},
        {"", 0},   {"x", 0},      {"-1", 0}, {":", 0}, {"/", 0},
    };
    for (const Case &c : cases) {
        MPvdscformat(v, c.format);
        EXPECT_EQ(MGvdstype(v), c.type) << '"' << c.format << '"';
        EXPECT_EQ(TdsvGetType(v), c.type) << '"' << c.format << '"';
    }
    MPvdscformat(v, nullptr);
    EXPECT_EQ(MGvdstype(v), 0);
    EXPECT_EQ(MGvdstype(nullptr), 0);
    TdsDestroy(source);
}

} // namespace
