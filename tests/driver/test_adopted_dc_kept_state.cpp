// The state a lent context keeps between the operations of an adopted
// window's device: each acquire must find the context exactly as a full
// acquire would make it from the device's present pen, brush, palette,
// background, draw mode and clip, however these changed since the context
// was lent; a clip set inside an operation keeps the lending; and the
// platform's take of the pen and brush alone keeps the holder counts.
#include "driver/driver_fixture.h"
#include "driver/adopted_window.h"
#include "platform/pl_internal.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// A window of 60 x 40 adopted by a "W" device, with the lending on or off.
struct Kept : AdoptedWindow {
    explicit Kept(bool lend) : AdoptedWindow(60, 40, lend) {}
    void rect(double x1, double y1, double x2, double y2) const {
        GRpoint a{x1, y1}, b{x2, y2};
        GRf_rectangle(&a, &b);
    }
    void text(double x, double y) const {
        GRpoint p{x, y};
        GRmove(&p);
        GRtext("Tk");
    }
    void viewport(double x1, double y1, double x2, double y2) const {
        GRpoint a{x1, y1}, b{x2, y2};
        GRviewport(&a, &b);
    }
    // The context in the device's hands is what a full acquire makes of it.
    void expect_acquired_as_device(const std::string &where) const {
        PLdc *dc = DDwAcquireDC(dev);
        ASSERT_EQ(dc, win) << where;
        PLdcstate st{};
        PLdc_get_state(dc, &st);
        if (dev->pen != nullptr) {
            EXPECT_EQ(st.pen, dev->pen) << where;
        }
        if (dev->brush != nullptr) {
            EXPECT_EQ(st.brush, dev->brush) << where;
        }
        if (dev->selected != nullptr) {
            EXPECT_EQ(st.palette, dev->selected) << where;
        }
        EXPECT_EQ(st.rop2, dev->draw_mode == 1 ? dev->xor_rop : PL_R2_COPYPEN) << where;
        EXPECT_EQ(st.bk_mode, PL_OPAQUE) << where;
        EXPECT_EQ(st.bk_color, dev->back) << where;
        EXPECT_EQ(st.has_clip, dev->has_clip) << where;
        if (dev->has_clip && st.has_clip) {
            EXPECT_EQ(st.clip.left, dev->clip.left) << where;
            EXPECT_EQ(st.clip.top, dev->clip.top) << where;
            EXPECT_EQ(st.clip.right, dev->clip.right) << where;
            EXPECT_EQ(st.clip.bottom, dev->clip.bottom) << where;
        }
        DDwReleaseDC(dev, dc);
    }
};

struct Change {
    const char *name;
    std::function<void(Kept &)> make;
};

// Changes of the device between two operations, each of which a kept
// context must follow at the next acquire.
const Change kChanges[] = {
    {"nothing", [](Kept &) {}},
    {"the colour", [](Kept &) { GRcolor(kBlue); }},
    {"the colour and back", [](Kept &) { GRcolor(kGreen); GRcolor(kRed); }},
    {"the background colour", [](Kept &) { GRbackcolor(kGreen); }},
    {"a viewport", [](Kept &k) { k.viewport(10, 5, 40, 30); }},
    {"another viewport of the same size", [](Kept &k) { k.viewport(12, 7, 42, 32); }},
    {"the whole window as viewport", [](Kept &k) { k.viewport(0, 0, 59, 39); }},
    {"the XOR draw mode",
     [](Kept &) { ASSERT_EQ(GRset(V_DRAW_MODE, static_cast<intptr_t>(1), static_cast<intptr_t>(0)), 1); }},
    {"the XOR draw mode and the copy mode again",
     [](Kept &) {
         ASSERT_EQ(GRset(V_DRAW_MODE, static_cast<intptr_t>(1), static_cast<intptr_t>(0)), 1);
         ASSERT_EQ(GRset(V_DRAW_MODE, static_cast<intptr_t>(2), static_cast<intptr_t>(0)), 1);
     }},
    {"a new colour table",
     [](Kept &) {
         GRcolor_table t{};
         t.count = 16;
         for (int i = 0; i < 16; i++)
             t.entry[i] = GRcolor_entry{static_cast<uint8_t>(255 - i * 16), static_cast<uint8_t>(i * 11),
                                        static_cast<uint8_t>(i * 16), 0};
         ASSERT_EQ(GRs_color_table(&t), 1);
         GRcolor(5);
     }},
    {"a reset", [](Kept &) { ASSERT_EQ(GRreset(), 1); }},
    {"the device's clip rewritten outside an operation",
     [](Kept &k) {
         k.dev->clip = PLrect{15, 3, 33, 21};
         k.dev->has_clip = 1;
     }},
    {"the device's clip dropped outside an operation", [](Kept &k) { k.dev->has_clip = 0; }},
};

// After each change, the next acquire finds the device's selections, the
// context is lent again after the release, and the drawing that follows
// has the pixels it has with every release putting the stock objects back.
TEST(AdoptedKeptState, EachAcquireFollowsTheDeviceAfterAChange) {
    for (const Change &c : kChanges) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> runs[2];
        for (int lend = 0; lend < 2; lend++) {
            Kept k(lend == 1);
            ASSERT_NE(k.dev, nullptr);
            k.viewport(2, 2, 50, 35);
            GRcolor(kRed);
            k.rect(0, 0, 59, 39);
            k.text(5, 20);
            if (lend == 1) {
                ASSERT_EQ(k.dev->lent_dc, k.win);
            }
            c.make(k);
            // The graphics layer hands colours to the device at the next
            // drawing: a shape first, then the acquire after it is checked.
            k.rect(40, 30, 45, 35);
            k.expect_acquired_as_device(std::string(c.name) + (lend ? ", lending on" : ", lending off"));
            if (lend == 1) {
                EXPECT_EQ(k.dev->lent_dc, k.win) << "lent again after the release";
            }
            // A second acquire straight after takes the same state.
            k.expect_acquired_as_device(std::string(c.name) + ", again");
            k.rect(20, 0, 59, 20);
            k.text(30, 30);
            // Whoever looks next finds what a release leaves.
            PLdc *dc = PLwindow_dc(k.w);
            EXPECT_EQ(PLdc_pen(dc), PLstock_pen(PL_BLACK_PEN));
            EXPECT_EQ(PLdc_brush(dc), PLstock_brush(PL_WHITE_BRUSH));
            EXPECT_EQ(PLdc_palette(dc), PLstock_palette());
            EXPECT_EQ(PLdc_clip(dc, nullptr), 0);
            runs[lend] = k.pixels();
        }
        EXPECT_TRUE(runs[0] == runs[1]) << "the pixels differ with the lending on";
    }
}

// A viewport is itself an operation that changes the clip of the context it
// holds: the context stays lent in the new clip, the next shapes are cut at
// it, and an observer still finds no clip.
TEST(AdoptedKeptState, AViewportLeavesTheContextLentInItsClip) {
    Kept k(true);
    ASSERT_NE(k.dev, nullptr);
    GRcolor(kRed);
    k.rect(0, 0, 59, 39);
    ASSERT_EQ(k.dev->lent_dc, k.win);
    k.viewport(10, 10, 30, 30);
    EXPECT_EQ(k.dev->lent_dc, k.win) << "the viewport kept the lending";
    EXPECT_EQ(k.dev->lent_state.has_clip, 1);
    EXPECT_EQ(k.dev->lent_state.clip.left, k.dev->clip.left);
    EXPECT_EQ(k.dev->lent_state.clip.bottom, k.dev->clip.bottom);
    GRcolor(kBlue);
    k.rect(0, 0, 59, 39);
    PLsurface *s = PLwindow_surface(k.w);
    EXPECT_EQ(PLsurface_pixel(s, 20, 20), kPixBlue);
    EXPECT_EQ(PLsurface_pixel(s, 5, 5), kPixRed) << "outside the new clip";
    EXPECT_EQ(PLsurface_pixel(s, 45, 20), kPixRed) << "outside the new clip";
    // The whole window again: the next shape covers it all.
    k.viewport(0, 0, 59, 39);
    EXPECT_EQ(k.dev->lent_dc, k.win);
    GRcolor(kGreen);
    k.rect(0, 0, 59, 39);
    EXPECT_EQ(PLsurface_pixel(s, 5, 5), kPixGreen);
    EXPECT_EQ(PLsurface_pixel(s, 45, 20), kPixGreen);
    EXPECT_EQ(PLdc_clip(PLwindow_dc(k.w), nullptr), 0) << "an observer finds no clip";
    EXPECT_EQ(k.dev->lent_dc, nullptr) << "the lookup took the context back";
}

// ---- The platform's take of the pen and brush alone ----

struct Owner {
    int calls = 0;
    static void give_back(PLdc *dc, void *owner) {
        static_cast<Owner *>(owner)->calls++;
        PLdc_select_pen(dc, PLstock_pen(PL_BLACK_PEN));
        PLdc_select_brush(dc, PLstock_brush(PL_WHITE_BRUSH));
        PLdc_set_clip(dc, nullptr);
    }
};

int held(const PLpen *p) { return p->h.selected; }
int held(const PLbrush *b) { return b->h.selected; }

TEST(ContextTakeObjects, OnlyThePenAndBrushOfTheLentStateAreSelected) {
    PLwindow *w = headless_window(20, 20);
    ASSERT_NE(w, nullptr);
    PLdc *dc = PLwindow_dc(w);
    PLpen *p1 = PLpen_create(PL_PS_SOLID, 1, PL_RGB(255, 0, 0));
    PLpen *p2 = PLpen_create(PL_PS_SOLID, 1, PL_RGB(0, 0, 255));
    PLbrush *b1 = PLbrush_create_solid(PL_RGB(255, 0, 0));
    PLbrush *b2 = PLbrush_create_solid(PL_RGB(0, 0, 255));
    PLdc_select_pen(dc, p1);
    PLdc_select_brush(dc, b1);
    PLrect clip{2, 2, 12, 12};
    PLdc_set_clip(dc, &clip);
    Owner a, b;
    PLdcstate st{};
    PLdc_get_state(dc, &st);
    ASSERT_EQ(PLdc_lend(dc, &st, Owner::give_back, &a), 1);
    ASSERT_EQ(held(p1), 1);

    // The same block with a new pen and brush: both switched, the counts
    // moved, the rest as lent, the context no longer lent.
    st.pen = p2;
    st.brush = b2;
    ASSERT_EQ(PLdc_take_objects(dc, &a, &st), 1);
    EXPECT_EQ(PLdc_unlend(dc, &a), 0) << "taken";
    EXPECT_EQ(PLdc_pen(dc), p2);
    EXPECT_EQ(PLdc_brush(dc), b2);
    EXPECT_EQ(held(p1), 0);
    EXPECT_EQ(held(b1), 0);
    EXPECT_EQ(held(p2), 1);
    EXPECT_EQ(held(b2), 1);
    PLrect got{};
    ASSERT_EQ(PLdc_clip(dc, &got), 1);
    EXPECT_EQ(got.left, 2);
    EXPECT_EQ(got.right, 12);
    EXPECT_EQ(a.calls, 0);
    // Lent again in that block at once; taken with the pen and brush it
    // holds, nothing moves.
    ASSERT_EQ(PLdc_lend(dc, &st, Owner::give_back, &a), 1);
    ASSERT_EQ(PLdc_take_objects(dc, &a, &st), 1);
    EXPECT_EQ(held(p2), 1);
    EXPECT_EQ(held(b2), 1);

    // Not lent, or lent to another owner: nothing is taken.
    EXPECT_EQ(PLdc_take_objects(dc, &a, &st), 0);
    ASSERT_EQ(PLdc_lend(dc, &st, Owner::give_back, &a), 1);
    EXPECT_EQ(PLdc_take_objects(dc, &b, &st), 0);
    EXPECT_EQ(PLdc_unlend(dc, &a), 1) << "still lent to its owner";

    // Reached by someone else in between: given back, not taken.
    ASSERT_EQ(PLdc_lend(dc, &st, Owner::give_back, &a), 1);
    PLdc_rop2(dc);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(PLdc_take_objects(dc, &a, &st), 0);
    EXPECT_EQ(held(p2), 0) << "the give-back let the pen go";

    // A state block other than the one lent in is made as a whole: its
    // raster operation and clip too, not only its pen and brush.
    PLdc_select_pen(dc, p1);
    PLdc_select_brush(dc, b1);
    PLdc_get_state(dc, &st);
    ASSERT_EQ(PLdc_lend(dc, &st, Owner::give_back, &a), 1);
    PLdcstate other = st;
    other.pen = p2;
    other.brush = b2;
    other.rop2 = PL_R2_XORPEN;
    other.has_clip = 1;
    other.clip = PLrect{4, 4, 8, 8};
    ASSERT_EQ(PLdc_take_objects(dc, &a, &other), 1);
    PLdcstate now{};
    PLdc_get_state(dc, &now);
    EXPECT_EQ(now.pen, p2);
    EXPECT_EQ(now.brush, b2);
    EXPECT_EQ(now.rop2, PL_R2_XORPEN);
    ASSERT_EQ(now.has_clip, 1);
    EXPECT_EQ(now.clip.left, 4);
    EXPECT_EQ(now.clip.bottom, 8);
    EXPECT_EQ(held(p1), 0);
    EXPECT_EQ(held(p2), 1);

    // A pen taken in and then deleted while lent goes with the give-back.
    ASSERT_EQ(PLdc_lend(dc, &other, Owner::give_back, &a), 1);
    const int before = a.calls;
    PLpen_delete(p2);
    EXPECT_EQ(a.calls, before + 1);
    EXPECT_EQ(PLdc_pen(dc), PLstock_pen(PL_BLACK_PEN));
    PLdc_select_brush(dc, PLstock_brush(PL_WHITE_BRUSH));
    PLdc_set_rop2(dc, PL_R2_COPYPEN);
    PLpen_delete(p1);
    PLbrush_delete(b1);
    PLbrush_delete(b2);
    PLwindow_destroy(w);
}

}  // namespace
