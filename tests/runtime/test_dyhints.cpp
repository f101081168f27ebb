// The update pass hands the evaluation what it found of each object it
// visits (the object's dynamic object and state), so that the dispatch does
// not look them up again. Each case changes, between frames of a running
// drawport, something those answers depend on: the object's dynamic object
// removed or replaced, its slot set straight to another dynamic object, a
// slot of an unrelated key set, every key name forgotten. The frames after
// the change must be those of the run that looks everything up each time
// (the shortcuts off): pixels, boxes and colours.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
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
#include "qn_rectangle.h"
#include "qn_screen.h"
#include "qn_slot.h"
#include "qn_threshold.h"
#include "qn_tscreen.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"
#include "qn_viewapi.h"
#include "qnkit/data/data_internal.h"
#include "qnkit/drivers/windows/driver_internal.h"
#include "qnkit/objects/objects_internal.h"
#include "qnkit/runtime/dyeval_internal.h"
#include "qnkit/runtime/dynamic_internal.h"

#include "dyscene_util.h"

namespace {

constexpr int W = 200, H = 120;
constexpr int OBJECTS = 6;
constexpr int PALETTE = 3;

using Frame = DysceneFrame;

// What a case can reach of the scene when it makes its change.
struct Scene {
    std::vector<VOhandle> obs;     // the rectangles, left to right
    std::vector<VOhandle> dyns;    // the dynamic object of each
    std::vector<DSVAR *> vars;     // the variable moving each
    std::function<VOhandle(DSVAR *)> mover;  // a new dynamic object moving by a variable
};

using Change = void (*)(Scene &);

class DyHints : public DysceneTest {
protected:
    // Six rectangles, each moved in x and coloured by its own variable;
    // frames 0 to 3 settle the pass, the change comes before frame 4, and
    // every frame stores new values into some of the variables.
    std::vector<Frame> run(int shortcuts, Change change)
    {
        dy_shortcuts = shortcuts;
        dy_walk_mode = 1;
        std::vector<Frame> out;
        VOhandle screen = dyscene_open_screen(W, H);
        EXPECT_NE(screen, 0u);
        if (!screen)
            return out;
        DysceneView scene = dyscene_view("hints");
        VIEW *view = scene.view;
        DATASOURCE *source = scene.source;
        VOhandle dr = scene.drawing;
        VOhandle colours[PALETTE];
        dyscene_palette(colours, PALETTE);

        Scene s;
        s.mover = [&](DSVAR *v) {
            VOhandle dyn = VOdyCreate();
            VOhandle table = dyscene_colour_table(VOvdCreate(v, 'n', 0), colours, PALETTE);
            VOdyAttachData(dyn, VO_DY_FORE_COLOR, table, nullptr, nullptr, 0, 0);
            VOdyAttachData(dyn, VO_DY_REL_MOVE_X, VOvdCreate(v, 'n', 0), nullptr, nullptr, 0, 0);
            VOdySetEraseMethod(dyn, VO_DY_ERASE_OBJECT);
            return dyn;
        };
        for (int i = 0; i < OBJECTS; i++) {
            DSVAR *v = dyscene_var(source, "h" + std::to_string(i));
            s.vars.push_back(v);
            double x = 8 + 30 * i;
            VOhandle r = dyscene_filled_rect(x, 20, x + 12, 40, colours[0]);
            VOhandle dyn = s.mover(v);
            VOobDySet(r, dyn);
            VOdrObAdd(dr, r);
            s.obs.push_back(r);
            s.dyns.push_back(dyn);
        }
        DysceneStart start = dyscene_start(screen, view, s.vars, W, H);
        for (int f = 0; start.dp && start.surface && f < 9; f++) {
            if (f == 4)
                change(s);
            // Every variable in the first frames, then every other one in
            // turn (the pass then leaves the others out).
            for (int i = 0; i < OBJECTS; i++)
                if (f < 4 || (i + f) % 2 == 0)
                    TdsvSetValue(s.vars[i], 0.25 + 0.125 * ((f * 3 + i) % 7), 0, 0);
            TdpDrawNext(start.dp);
            TscFlush(screen);
            out.push_back(dyscene_frame(start.surface, s.obs, colours, PALETTE));
        }
        dyscene_close(start.dp, view, {}, screen);
        return out;
    }
};

TEST_F(DyHints, FramesAfterAChangeOfWhatTheDispatchFindsAreThoseOfTheLookUps)
{
    struct Case {
        const char *name;
        Change change;
    };
    static const Case cases[] = {
        {"nothing changes", [](Scene &) {}},
        {"the dynamic object removed", [](Scene &s) { VOobDyDelete(s.obs[2]); }},
        {"the dynamic object replaced by one on another variable",
         [](Scene &s) { VOobDySet(s.obs[1], s.mover(s.vars[4])); }},
        {"the slot set straight to another object's dynamic object",
         [](Scene &s) {
             VOhandle other = s.dyns[5];
             VOobSetSlot(s.obs[3], dy_key(), &other, nullptr);
         }},
        {"a slot of another key set",
         [](Scene &s) {
             intptr_t value = 7;
             VOobSetSlot(s.obs[0], VOskDeclare("Hint_Test_Key", 'i'), &value, nullptr);
         }},
        {"every key name forgotten", [](Scene &) { VOskDeleteAll(); }},
        {"the object given an empty slot table",
         [](Scene &s) { VOobSetSlotTable(s.obs[3], VOstCreate(2)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Frame> looked = run(0, c.change);
        std::vector<Frame> hinted = run(1, c.change);
        ASSERT_EQ(looked.size(), 9u);
        ASSERT_EQ(hinted.size(), looked.size());
        for (size_t f = 0; f < looked.size(); f++)
            EXPECT_TRUE(hinted[f] == looked[f]) << "frame " << f;
    }
}

// The cases above only compare: this one checks that a change is seen at
// all, so that a comparison of two runs that both missed it cannot pass.
// The removed dynamic object leaves its rectangle in the colour it had while
// the others go on changing.
TEST_F(DyHints, ARemovedDynamicObjectNoLongerColoursItsObject)
{
    std::vector<Frame> kept = run(1, [](Scene &) {});
    std::vector<Frame> removed = run(1, [](Scene &s) { VOobDyDelete(s.obs[2]); });
    ASSERT_EQ(kept.size(), 9u);
    ASSERT_EQ(removed.size(), kept.size());
    // Rectangle 2 takes a new colour in frame 4 ((2 + 4) % 2 == 0), in the
    // first run only.
    EXPECT_NE(kept[4].colours[2], kept[3].colours[2]);
    for (int f = 4; f < 9; f++)
        EXPECT_EQ(removed[f].colours[2], removed[3].colours[2]) << "frame " << f;
    EXPECT_EQ(removed[4].colours[0], kept[4].colours[0]);
    EXPECT_NE(removed[4].pixels, kept[4].pixels);
}

// The dispatch takes a hint only when it is the next one (past entries of
// objects that never reach the dispatch), names the object dispatched and
// was found under the serials that stand now, and only with the shortcuts
// on. A hint saying "no dynamic object" for an object that has one shows
// which way the dispatch went: taken, mode 8 of the object is a plain
// object's (nothing to do, 0); passed over, the dynamic object takes the
// preparation mark (1).
TEST_F(DyHints, TheDispatchTakesOnlyAHintThatStillHolds)
{
    VOattr a;
    VOuAtInit(&a);
    VOhandle r = VOreCreate(VOptCreate('w', 0, 0, 0), VOptCreate('w', 5, 5, 0), &a);
    VOhandle other = VOreCreate(VOptCreate('w', 9, 0, 0), VOptCreate('w', 12, 5, 0), &a);
    VOhandle dyn = VOdyCreate();
    ASSERT_NE(VOobDySet(r, dyn), 0);
    ASSERT_NE(dy_state(dy_get(dyn), r), nullptr);

    struct Case {
        const char *name;
        std::vector<DyHint> hints;  // the last one names r
        int links, slots, names;    // added to the serials the hints carry
        int shortcuts;
        int32_t result;             // of VOobEval(r, 8)
        bool taken;
    };
    const DyHint none = {nullptr, nullptr, r, 0};
    const DyHint passed = {nullptr, nullptr, 0, 0};
    const DyHint named = {nullptr, nullptr, other, 0};
    const Case cases[] = {
        {"a hint that holds", {none}, 0, 0, 0, 1, 0, true},
        {"past entries that never dispatch", {passed, passed, none}, 0, 0, 0, 1, 0, true},
        {"the next one names another object", {named, none}, 0, 0, 0, 1, 1, false},
        {"the links changed", {none}, 1, 0, 0, 1, 1, false},
        {"a slot changed", {none}, 0, 1, 0, 1, 1, false},
        {"the key names forgotten", {none}, 0, 0, 1, 1, 1, false},
        {"the shortcuts off", {none}, 0, 0, 0, 0, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dy_shortcuts = c.shortcuts;
        dy_hints = {c.hints.data(), c.hints.data() + c.hints.size(), dy_links_serial - c.links,
                    vo_slot_serial - c.slots, vo_sk_names_serial - c.names};
        EXPECT_EQ(VOobEval(r, 8, nullptr, nullptr), c.result);
        bool taken = dy_hints.next == c.hints.data() + c.hints.size();
        dy_hints = {nullptr, nullptr, 0, 0, 0};
        EXPECT_EQ(taken, c.taken);
    }
    VOobDyDelete(r);
    VOobDereference(r);
    VOobDereference(other);
}

}  // namespace
