// The colour kept beside each cached pen and brush, and the quick switch of
// an adopted window (whose context is fetched per operation and lent between
// operations): the same script of colour settings and drawings, with the
// colour table edited or replaced, the cache emptied or a slot replaced, a
// cached pair deleted, another device drawing in between and the lent
// context looked at (which gives it back), run once with the quick switches
// and once with the general way only, must leave the device in the same
// state after every step and draw the same pixels; and every slot's kept
// colour is its pen's colour or unknown (0), on every kind of window.
#include <string>
#include <vector>

#include "driver/driver_fixture.h"
#include "driver/color_script.h"
#include "driver/adopted_window.h"
#include "qn_memory.h"

extern bool DDwColorShortcut;

namespace {

enum Op {
    kDelete = kFirstOwnOp,  // the cached pair of index arg deleted and its slot emptied (not the current one)
    kOther,                 // another device draws in red, then this one is selected again
    kLook,                  // the window's context looked up by another caller
};

struct State {
    int result;
    int index;
    PLcolor fore, last_fore, pen, brush;
    std::vector<Slot> slots;
    bool operator==(const State &o) const {
        return result == o.result && index == o.index && fore == o.fore && last_fore == o.last_fore &&
               pen == o.pen && brush == o.brush && slots == o.slots;
    }
};

PLcolor brush_color(const PLbrush *b) { return b != nullptr ? PLbrush_color(b) : PL_CLR_INVALID; }

State state_of(const DDw_device *dev, int result) {
    State s{result, dev->color_index, dev->fore, DDw_device_default.last_fore,
            PLpen_color(dev->pen), brush_color(dev->brush), {}};
    for (const DDwPenBrush *p : dev->cache)
        s.slots.push_back(p == nullptr ? Slot{false, 0, 0, false, false}
                                       : Slot{true, PLpen_color(p->pen), brush_color(p->brush), p->pen == dev->pen,
                                              p->brush == dev->brush});
    return s;
}

std::string describe(const State &s) {
    std::string out = "result " + std::to_string(s.result) + " index " + std::to_string(s.index) + " fore " +
                      std::to_string(s.fore) + " pen " + std::to_string(s.pen) + " brush " + std::to_string(s.brush);
    for (size_t i = 0; i < s.slots.size(); i++)
        if (s.slots[i].present)
            out += " [" + std::to_string(i) + ": " + std::to_string(s.slots[i].pen) +
                   (s.slots[i].current_pen ? " current" : "") + "]";
    return out;
}

// The slots whose kept colour is neither unknown nor their pen's colour.
std::string stale_slots(const DDw_device *dev) {
    std::string out;
    for (int i = 0; i < kDDwCacheSlots; i++) {
        const DDwPenBrush *p = dev->cache[i];
        if (p != nullptr && p->color != 0 && p->color != PLpen_color(p->pen))
            out += " " + std::to_string(i);
    }
    return out;
}

// What an observer of the window's context and the window itself show.
struct Look {
    PLcolor pen, brush;
    std::vector<uint32_t> pixels;
    bool operator==(const Look &o) const { return pen == o.pen && brush == o.brush && pixels == o.pixels; }
};

struct Outcome {
    std::vector<State> states;
    std::vector<Look> looks;
    std::vector<uint32_t> pixels;
};

// The window kinds: a device's own window, one with a backing store, and an
// adopted window with its context lent between operations or not.
struct Kind {
    const char *name;
    bool adopted;
    const char *device;
    int lend;
};
const Kind kKinds[] = {
    {"window", false, "X:=64x48+0+0", 1},
    {"backing", false, "X:=64x48:o", 1},
    {"adopted, lent", true, "X", 1},
    {"adopted, not lent", true, "X", 0},
};

Outcome run_script(const Kind &k, const std::vector<Step> &script, bool quick) {
    Outcome out;
    DDwColorShortcut = quick;
    DDw_lend_context = k.lend;
    PLdisplay_set_headless(1);
    PLwindow *w = nullptr;
    int n = -1;
    if (k.adopted) {
        w = headless_window(64, 48);
        EXPECT_EQ(GRopen_set(k.device, &n, V_WINDOW_HANDLE, reinterpret_cast<intptr_t>(w), 0), 1) << k.name;
    } else {
        EXPECT_EQ(GRopen(k.device, &n), 1) << k.name;
    }
    int other = -1;
    EXPECT_EQ(GRopen("X:=32x24+0+0", &other), 1);
    EXPECT_EQ(GRselect(n), 1);
    DDw_device *dev = n >= 0 ? DDw_device_array[n] : nullptr;
    if (dev == nullptr) {
        DDwColorShortcut = true;
        DDw_lend_context = 1;
        return out;
    }
    if (w == nullptr)
        w = dev->window;
    GRbackcolor(kWhite);
    GRerase();
    TableEdits table;
    int place = 0;
    for (const Step &s : script) {
        int result = -1;
        if (!shared_step(s, dev, table, place, result)) {
            switch (s.op) {
            case kDelete: {
                DDwPenBrush *&slot = dev->cache[s.arg];
                EXPECT_NE(s.arg, dev->color_index) << k.name;
                if (slot != nullptr && slot->pen != dev->pen && slot->brush != dev->brush) {
                    PLpen_delete(slot->pen);
                    PLbrush_delete(slot->brush);
                    VUfree(slot);
                    slot = nullptr;
                }
                break;
            }
            case kOther: {
                EXPECT_EQ(GRselect(other), 1);
                GRcolor(kRed);
                GRpoint a{1, 1}, b{9, 9};
                GRf_rectangle(&a, &b);
                EXPECT_EQ(GRselect(n), 1);
                break;
            }
            case kLook: {
                PLdc *dc = PLwindow_dc(w);
                out.looks.push_back(Look{PLpen_color(PLdc_pen(dc)), brush_color(PLdc_brush(dc)), window_pixels(w)});
                break;
            }
            }
        }
        EXPECT_EQ(stale_slots(dev), "") << k.name << ", step " << out.states.size();
        out.states.push_back(state_of(dev, result));
    }
    GRflush();
    out.pixels = window_pixels(w);
    table.leave();
    GRclose(other);
    GRselect(n);
    GRclose(n);
    if (k.adopted)
        PLwindow_destroy(w);
    DDwColorShortcut = true;
    DDw_lend_context = 1;
    return out;
}

const std::vector<Step> kAlternations = {
    {kDraw, kRed},   {kDraw, kWhite}, {kDraw, kBlue}, {kDraw, kWhite}, {kDraw, kRed},  {kDraw, kBlue},
    {kSet, kGreen},  {kSet, kRed},    {kSet, kRed},   {kDraw, kBlue},  {kDraw, kRed},  {kLook, 0},
};

struct Script {
    const char *name;
    std::vector<Step> steps;
};

std::vector<Script> scripts() {
    auto with = [](std::vector<Step> tail) {
        std::vector<Step> s = kAlternations;
        s.insert(s.end(), tail.begin(), tail.end());
        return s;
    };
    return {
        {"alternations looked at", with({{kDraw, kBlue}, {kLook, 0}, {kDraw, kRed}, {kDraw, kBlue}, {kLook, 0}})},
        {"a new table between",
         with({{kTable, 0}, {kDraw, kRed}, {kDraw, kBlue}, {kDraw, kRed}, {kLook, 0}, {kTableBack, 0},
               {kDraw, kBlue}, {kDraw, kRed}})},
        {"an index colour edited behind its pair",
         with({{kChange, kBlue}, {kDraw, kBlue}, {kDraw, kRed}, {kLook, 0}, {kRestore, kBlue}, {kDraw, kBlue},
               {kDraw, kRed}, {kChange, kRed}, {kSet, kRed}, {kDraw, kWhite}, {kDraw, kRed}, {kRestore, kRed},
               {kDraw, kBlue}, {kDraw, kRed}})},
        {"the cache emptied and a slot replaced",
         with({{kEmpty, 0}, {kDraw, kBlue}, {kDraw, kRed}, {kDraw, kBlue}, {kReplace, kRed}, {kDraw, kRed},
               {kDraw, kBlue}, {kLook, 0}, {kDraw, kRed}})},
        {"a cached pair deleted",
         with({{kDelete, kBlue}, {kDraw, kBlue}, {kDraw, kRed}, {kDelete, kBlue}, {kSet, kBlue}, {kDraw, kRed},
               {kLook, 0}, {kDraw, kBlue}})},
        {"another device between",
         with({{kOther, 0}, {kDraw, kBlue}, {kDraw, kRed}, {kOther, 0}, {kResend, 0}, {kDraw, kRed},
               {kDraw, kBlue}, {kLook, 0}})},
        {"wrapped and refused indexes",
         with({{kSet, kRed + 256}, {kSet, kBlue}, {kSet, -3}, {kSet, kRed}, {kSet, kBlue + 512}, {kDraw, kWhite}})},
    };
}

TEST(ColorSwitchKept, TheQuickSwitchesLeaveEveryWindowAsTheGeneralWay) {
    for (const Kind &k : kKinds) {
        for (const Script &script : scripts()) {
            Outcome quick = run_script(k, script.steps, true);
            Outcome general = run_script(k, script.steps, false);
            ASSERT_EQ(quick.states.size(), script.steps.size()) << k.name << ": " << script.name;
            ASSERT_EQ(general.states.size(), script.steps.size()) << k.name << ": " << script.name;
            for (size_t i = 0; i < script.steps.size(); i++)
                EXPECT_TRUE(quick.states[i] == general.states[i])
                    << k.name << ": " << script.name << ", step " << i << "\n quick:   " << describe(quick.states[i])
                    << "\n general: " << describe(general.states[i]);
            ASSERT_EQ(quick.looks.size(), general.looks.size()) << k.name << ": " << script.name;
            for (size_t i = 0; i < quick.looks.size(); i++)
                EXPECT_TRUE(quick.looks[i] == general.looks[i]) << k.name << ": " << script.name << ", look " << i;
            EXPECT_TRUE(quick.pixels == general.pixels) << k.name << ": " << script.name;
        }
    }
}

// Switching between two cached colours on an adopted window keeps their
// pairs (the quick switch makes none) and the next drawing selects them, lent
// or not.
TEST(ColorSwitchKept, AnAdoptedWindowSwitchesBetweenItsCachedPairs) {
    for (int lend : {1, 0}) {
        DDw_lend_context = lend;
        PLwindow *w = headless_window(64, 48);
        int n = -1;
        ASSERT_EQ(GRopen_set("X", &n, V_WINDOW_HANDLE, reinterpret_cast<intptr_t>(w), 0), 1);
        ASSERT_EQ(GRselect(n), 1);
        DDw_device *dev = DDw_device_array[n];
        for (int index : {kRed, kBlue, kRed, kBlue})
            ASSERT_EQ(DDcolor(index, 0, 0, 0), 1);
        ASSERT_NE(dev->cache[kRed], nullptr);
        ASSERT_NE(dev->cache[kBlue], nullptr);
        const DDwPenBrush red = *dev->cache[kRed], blue = *dev->cache[kBlue];
        EXPECT_EQ(red.color, PLpen_color(red.pen));
        EXPECT_EQ(blue.color, PLpen_color(blue.pen));
        for (int round = 0; round < 4; round++) {
            const int index = round % 2 ? kBlue : kRed;
            GRcolor(index);
            GRpoint a{10.0 * round, 0}, b{10.0 * round + 8, 8};
            GRf_rectangle(&a, &b);
            const DDwPenBrush &now = round % 2 ? blue : red;
            EXPECT_EQ(dev->pen, now.pen) << "lend " << lend << " round " << round;
            EXPECT_EQ(dev->brush, now.brush) << "lend " << lend << " round " << round;
            EXPECT_EQ(PLsurface_pixel(PLwindow_surface(w), 10 * round + 4, 44), round % 2 ? kPixBlue : kPixRed)
                << "lend " << lend << " round " << round;
        }
        EXPECT_EQ(dev->cache[kRed]->pen, red.pen);
        EXPECT_EQ(dev->cache[kBlue]->brush, blue.brush);
        GRclose(n);
        PLwindow_destroy(w);
    }
    DDw_lend_context = 1;
}

// Every index of a table with distinct red, green and blue gives its own
// entry's colour: to the conversion, to the device's colour and to the pen
// the switch selects (the entry is read whole, so a mixed-up byte shows).
TEST(ColorSwitchKept, EachIndexGivesItsEntrysRedGreenAndBlue) {
    PLdisplay_set_headless(1);
    int n = -1;
    ASSERT_EQ(GRopen("X:=16x16+0+0", &n), 1);
    ASSERT_EQ(GRselect(n), 1);
    DDw_device *dev = DDw_device_array[n];
    GRcolor_table *first = nullptr;
    ASSERT_EQ(GRg_color_table(&first), 1);
    const GRcolor_table original = *first;
    GRcolor_table t = original;
    for (int i = 0; i < static_cast<int>(t.count); i++)
        t.entry[i] = GRcolor_entry{static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7),
                                   static_cast<uint8_t>(i), 0};
    ASSERT_EQ(GRs_color_table(&t), 1);
    for (int i = 0; i < static_cast<int>(dev->ctab->count); i++) {
        const GRcolor_entry e = dev->ctab->entry[i];
        const PLcolor want = PL_PALETTERGB(e.red, e.green, e.blue);
        int r = -1, g = -1, b = -1;
        ASSERT_EQ(GRindextorgb(i, &r, &g, &b), 1);
        EXPECT_EQ(r, e.red) << i;
        EXPECT_EQ(g, e.green) << i;
        EXPECT_EQ(b, e.blue) << i;
        for (int round = 0; round < 2; round++) {
            // Twice, with another colour between: the second time the pair
            // comes from the cache.
            ASSERT_EQ(DDcolor(i, 0, 0, 0), 1);
            EXPECT_EQ(dev->fore, want) << i;
            EXPECT_EQ(PLpen_color(dev->pen), want) << i;
            ASSERT_EQ(DDcolor(i == 0 ? 1 : 0, 0, 0, 0), 1);
        }
    }
    GRs_color_table(const_cast<GRcolor_table *>(&original));
    GRclose(n);
}

}  // namespace
