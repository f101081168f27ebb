// The update pass prefetches, for the object it visits three ahead, the
// place where the slot look-up keeps its answer for the object's visibility
// mask. The place is only an address to prefetch: a wrong one gives no wrong
// answer, only a miss. What is checked here is that the place is the one the
// look-up reads first (after the table of answers grows and after a slot
// change empties it), and that frames of a running drawport whose masks and
// slots change between frames are those of the run that looks everything up
// each time, with the change seen.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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

constexpr uint32_t HIDDEN_MASK = 0x40000000u;

// Whether the place names the kept answer for ob and key: a kept answer
// starts with the object and the key it answers for.
bool place_holds(VOhandle ob, VOhandle key)
{
    size_t size = 0;
    const void *place = vo_slot_memo_place(ob, key, &size);
    if (!place)
        return false;
    EXPECT_GE(size, 2 * sizeof(VOhandle));
    VOhandle words[2];
    std::memcpy(words, place, sizeof words);
    return words[0] == ob && words[1] == key;
}

VOhandle plain_rect(double x)
{
    VOattr a;
    VOuAtInit(&a);
    return VOreCreate(VOptCreate('w', x, 0, 0), VOptCreate('w', x + 4, 4, 0), &a);
}

// Every object's answer is looked up once more, each must still be right,
// and the place of most of them (all but those pushed on by a collision)
// must be where the answer lies; with a place computed from the wrong table
// or the wrong hash next to none would be.
void expect_places(const std::vector<VOhandle> &obs, VOhandle key)
{
    size_t held = 0;
    for (size_t i = 0; i < obs.size(); i++) {
        int32_t mask = -1;
        bool has = VOobDyGetVisMask(obs[i], &mask) != 0;
        EXPECT_EQ(has, i % 2 == 0) << "object " << i;
        if (has) {
            EXPECT_EQ(mask, (int32_t)(i % 7 + 1)) << "object " << i;
        }
        if (place_holds(obs[i], key))
            held++;
    }
    EXPECT_GE(held * 2, obs.size()) << held << " of " << obs.size();
}

TEST(SlotMemoPlace, NamesWhereTheLookUpFindsItsAnswer)
{
    VOhandle key = dy_vis_key();
    ASSERT_NE(key, 0u);
    std::vector<VOhandle> obs;
    for (int i = 0; i < 64; i++) {
        obs.push_back(plain_rect(i));
        if (i % 2 == 0) {
            ASSERT_NE(VOobDySetVisMask(obs.back(), i % 7 + 1), 0);
        }
    }
    // Filed at the first look-up, found at the second.
    for (VOhandle ob : obs)
        VOobDyGetVisMask(ob, nullptr);
    expect_places(obs, key);

    // Enough new objects looked up to make the table grow (more than half
    // of the largest first table): every place moves with it.
    for (int i = 64; i < 3000; i++) {
        obs.push_back(plain_rect(i % 300));
        if (i % 2 == 0) {
            ASSERT_NE(VOobDySetVisMask(obs.back(), i % 7 + 1), 0);
        }
    }
    for (VOhandle ob : obs)
        VOobDyGetVisMask(ob, nullptr);
    expect_places(obs, key);

    // A slot changed anywhere empties the table: answers filed anew land
    // where the places say.
    intptr_t value = 3;
    ASSERT_NE(VOobSetSlot(obs[1], VOskDeclare("Memo_Place_Test_Key", 'i'), &value, nullptr), 0);
    ASSERT_NE(VOobDeleteSlot(obs[1], VOskDeclare("Memo_Place_Test_Key", 'i')), 0);
    for (VOhandle ob : obs)
        VOobDyGetVisMask(ob, nullptr);
    expect_places(obs, key);

    for (VOhandle ob : obs) {
        VOobReference(ob);
        VOobDereference(ob);
    }
}

constexpr int W = 260, H = 80;
constexpr int OBJECTS = 8;
constexpr int PALETTE = 3;

using Frame = DysceneFrame;

struct Scene {
    std::vector<VOhandle> obs;   // the rectangles, left to right
    std::vector<DSVAR *> vars;   // the variable colouring and moving each
};

using Change = void (*)(Scene &);

class SlotMemoAhead : public DysceneTest {
protected:
    // Eight rectangles, each coloured and moved in y by its own variable,
    // all changing in every frame (so that each update prefetches for the
    // object three ahead). Rectangle 2 starts hidden by its mask, rectangle
    // 6 with a mask of one layer; the change comes before frame 4.
    std::vector<Frame> run(int shortcuts, Change change)
    {
        dy_shortcuts = shortcuts;
        dy_walk_mode = 1;
        std::vector<Frame> out;
        VOhandle screen = dyscene_open_screen(W, H);
        EXPECT_NE(screen, 0u);
        if (!screen)
            return out;
        DysceneView scene = dyscene_view("memoahead");
        VIEW *view = scene.view;
        VOhandle dr = scene.drawing;
        VOhandle colours[PALETTE];
        dyscene_palette(colours, PALETTE);

        Scene s;
        for (int i = 0; i < OBJECTS; i++) {
            DSVAR *v = dyscene_var(scene.source, "m" + std::to_string(i));
            s.vars.push_back(v);
            double x = 6 + 30 * i;
            VOhandle r = dyscene_filled_rect(x, 10, x + 14, 30, colours[0]);
            VOhandle dyn = VOdyCreate();
            VOhandle table = dyscene_colour_table(VOvdCreate(v, 'n', 0), colours, PALETTE);
            VOdyAttachData(dyn, VO_DY_FORE_COLOR, table, nullptr, nullptr, 0, 0);
            VOdyAttachData(dyn, VO_DY_REL_MOVE_Y, VOvdCreate(v, 'n', 0), nullptr, nullptr, 0, 0);
            VOdySetEraseMethod(dyn, VO_DY_ERASE_OBJECT);
            VOobDySet(r, dyn);
            VOdrObAdd(dr, r);
            s.obs.push_back(r);
        }
        VOobDySetVisMask(s.obs[2], (int32_t)HIDDEN_MASK);
        VOobDySetVisMask(s.obs[6], 1);
        DysceneStart start = dyscene_start(screen, view, s.vars, W, H);
        for (int f = 0; start.dp && start.surface && f < 9; f++) {
            if (f == 4)
                change(s);
            for (int i = 0; i < OBJECTS; i++)
                TdsvSetValue(s.vars[i], 0.25 + 0.125 * ((f * 3 + i) % 7), 0, 0);
            TdpDrawNext(start.dp);
            TscFlush(screen);
            out.push_back(dyscene_frame(start.surface, s.obs, colours, PALETTE));
        }
        dyscene_close(start.dp, view, {}, screen);
        return out;
    }
};

void no_change(Scene &) {}
void show_hidden(Scene &s)
{
    VOobDyDelVisMask(s.obs[2]);
}

TEST_F(SlotMemoAhead, FramesAfterAMaskOrSlotChangeAreThoseOfTheLookUps)
{
    struct Case {
        const char *name;
        Change change;
    };
    static const Case cases[] = {
        {"nothing changes", no_change},
        {"a hidden object's mask removed", show_hidden},
        {"a shown object hidden by a new mask",
         [](Scene &s) { VOobDySetVisMask(s.obs[4], (int32_t)HIDDEN_MASK); }},
        {"a layer mask given the hidden bit",
         [](Scene &s) { VOobDySetVisMask(s.obs[6], (int32_t)HIDDEN_MASK); }},
        {"a hidden mask replaced by a layer mask",
         [](Scene &s) { VOobDySetVisMask(s.obs[2], 2); }},
        {"a slot of another key set",
         [](Scene &s) {
             intptr_t value = 9;
             VOobSetSlot(s.obs[5], VOskDeclare("Memo_Ahead_Test_Key", 'i'), &value, nullptr);
         }},
        {"every key name forgotten", [](Scene &) { VOskDeleteAll(); }},
        {"the masked object given an empty slot table",
         [](Scene &s) { VOobSetSlotTable(s.obs[6], VOstCreate(2)); }},
        {"the hidden object's slots copied onto another",
         [](Scene &s) {
             intptr_t mask = (intptr_t)HIDDEN_MASK;
             VOhandle st = VOstCreate(2);
             VOstSetEntry(st, dy_vis_key(), &mask, nullptr);
             VOobSetSlotTable(s.obs[7], st);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Frame> looked = run(0, c.change);
        std::vector<Frame> ahead = run(1, c.change);
        ASSERT_EQ(looked.size(), 9u);
        ASSERT_EQ(ahead.size(), looked.size());
        for (size_t f = 0; f < looked.size(); f++)
            EXPECT_TRUE(ahead[f] == looked[f]) << "frame " << f;
    }
}

// The comparison above cannot tell two runs that both missed the change:
// the hidden rectangle drawn again once its mask goes changes the pixels
// of every frame after, and of none before.
TEST_F(SlotMemoAhead, AMaskRemovedBetweenFramesShowsTheObject)
{
    std::vector<Frame> kept = run(1, no_change);
    std::vector<Frame> shown = run(1, show_hidden);
    ASSERT_EQ(kept.size(), 9u);
    ASSERT_EQ(shown.size(), kept.size());
    for (int f = 0; f < 4; f++)
        EXPECT_EQ(shown[f].pixels, kept[f].pixels) << "frame " << f;
    for (int f = 4; f < 9; f++)
        EXPECT_NE(shown[f].pixels, kept[f].pixels) << "frame " << f;
}

}  // namespace
