// The quick colour switch against the general way: the same script of
// colour settings (repeats, alternations, a new colour table, an index
// colour changed behind its cached pair, a replaced or emptied cache, the
// exclusive-or mode, a viewport clip) run once with the quick switch and
// once with the general way only must leave the device in the same state
// after every step (current index and colours, the pens and brushes the
// context and the cache hold, in which colours) and draw the same pixels.
#include <string>
#include <vector>

#include "driver/driver_fixture.h"
#include "driver/color_script.h"
#include "driver/color_device.h"
#include "qn_memory.h"

extern bool DDwColorShortcut;

namespace {

enum Op {
    kXor = kFirstOwnOp,  // exclusive-or drawing on (arg 1) or off (arg 2)
    kClip,               // a viewport clip (arg 1) or the whole window (arg 0)
};

// The state a step leaves, in values that do not depend on where the pens
// and brushes were made.
struct State {
    int result;  // what DDcolor answered, for a setting
    int index;
    PLcolor fore, last_fore, pen, brush;
    bool dc_pen, dc_brush;
    std::vector<Slot> slots;
    bool operator==(const State &o) const {
        return result == o.result && index == o.index && fore == o.fore && last_fore == o.last_fore && pen == o.pen && brush == o.brush &&
               dc_pen == o.dc_pen && dc_brush == o.dc_brush && slots == o.slots;
    }
};

State state_of(const DDw_device *dev, int result) {
    State s{result, dev->color_index, dev->fore, DDw_device_default.last_fore,
            PLpen_color(dev->pen), dev->brush != nullptr ? PLbrush_color(dev->brush) : PL_CLR_INVALID,
            PLdc_pen(dev->dc) == dev->pen, PLdc_brush(dev->dc) == dev->brush, {}};
    for (const DDwPenBrush *p : dev->cache) {
        if (p == nullptr) {
            s.slots.push_back(Slot{false, 0, 0, false, false});
            continue;
        }
        s.slots.push_back(Slot{true, PLpen_color(p->pen), p->brush != nullptr ? PLbrush_color(p->brush) : 0,
                               p->pen == dev->pen, p->brush == dev->brush});
    }
    return s;
}

std::string describe(const State &s) {
    std::string out = "result " + std::to_string(s.result) + " index " + std::to_string(s.index) + " fore " + std::to_string(s.fore) + " pen " +
                      std::to_string(s.pen) + " brush " + std::to_string(s.brush) +
                      (s.dc_pen ? " dc-pen" : " other-dc-pen") + (s.dc_brush ? " dc-brush" : " other-dc-brush");
    for (size_t i = 0; i < s.slots.size(); i++)
        if (s.slots[i].present)
            out += " [" + std::to_string(i) + ": " + std::to_string(s.slots[i].pen) +
                   (s.slots[i].current_pen ? " current" : "") + "]";
    return out;
}

struct Outcome {
    std::vector<State> states;
    std::vector<uint32_t> pixels;
};

// Runs the script on a new device of the kind, with the quick switch on or
// off.
Outcome run_script(const Kind &k, const std::vector<Step> &script, bool quick) {
    Outcome out;
    DDwColorShortcut = quick;
    Device d(k.device);
    EXPECT_TRUE(d.ok) << k.name;
    if (!d.ok) {
        DDwColorShortcut = true;
        return out;
    }
    GRbackcolor(kWhite);
    GRerase();
    TableEdits table;
    int place = 0;
    for (const Step &s : script) {
        int result = -1;
        if (!shared_step(s, d.dev, table, place, result)) {
            switch (s.op) {
            case kXor:
                EXPECT_EQ(GRset(V_DRAW_MODE, (intptr_t)s.arg, (intptr_t)0), 1);
                break;
            case kClip: {
                GRpoint lo{0, 0}, hi{s.arg ? 40.0 : d.dev->dwidth, s.arg ? 30.0 : d.dev->dheight};
                EXPECT_EQ(GRviewport(&lo, &hi), 1);
                break;
            }
            }
        }
        out.states.push_back(state_of(d.dev, result));
    }
    GRflush();
    out.pixels = pixels(d.dev);
    table.leave();
    DDwColorShortcut = true;
    return out;
}

const std::vector<Step> kAlternations = {
    {kSet, kRed},   {kSet, kBlue},  {kSet, kRed},   {kSet, kBlue},  {kSet, kBlue}, {kSet, kRed},
    {kSet, kRed},   {kSet, kGreen}, {kSet, kBlack}, {kSet, kGreen}, {kSet, kRed},  {kSet, kBlack},
    {kDraw, kRed},  {kDraw, kWhite}, {kDraw, kBlue}, {kDraw, kWhite}, {kDraw, kRed}, {kDraw, kRed},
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
        {"repeats and alternations", with({{kDraw, kGreen}, {kDraw, kWhite}, {kDraw, kGreen}})},
        {"a new table between",
         with({{kTable, 0}, {kDraw, kRed}, {kDraw, kBlue}, {kDraw, kRed}, {kTableBack, 0}, {kDraw, kBlue},
               {kDraw, kRed}})},
        {"an index colour changed behind its pair",
         with({{kChange, kRed}, {kSet, kRed}, {kDraw, kBlue}, {kDraw, kRed}, {kRestore, kRed}, {kDraw, kBlue},
               {kDraw, kRed}, {kChange, kBlue}, {kDraw, kBlue}, {kDraw, kWhite}, {kRestore, kBlue},
               {kDraw, kBlue}})},
        {"the cache emptied",
         with({{kEmpty, 0}, {kDraw, kBlue}, {kDraw, kRed}, {kDraw, kBlue}, {kEmpty, 0}, {kSet, kRed},
               {kSet, kRed}, {kDraw, kGreen}})},
        {"a slot replaced",
         with({{kReplace, kBlue}, {kDraw, kBlue}, {kDraw, kRed}, {kDraw, kBlue}, {kReplace, kGreen},
               {kDraw, kGreen}, {kDraw, kRed}})},
        {"exclusive or",
         with({{kXor, 1}, {kDraw, kGreen}, {kDraw, kRed}, {kResend, 0}, {kDraw, kRed}, {kDraw, kGreen},
               {kXor, 2}, {kDraw, kBlue}, {kDraw, kRed}})},
        {"a viewport clip",
         with({{kClip, 1}, {kDraw, kGreen}, {kDraw, kRed}, {kDraw, kGreen}, {kClip, 0}, {kDraw, kBlue},
               {kDraw, kRed}})},
        {"wrapped and refused indexes",
         with({{kSet, kRed + 256}, {kSet, kBlue}, {kSet, -3}, {kSet, kRed}, {kSet, kBlue + 512}})},
    };
}

TEST(ColorSwitchPaths, TheQuickSwitchLeavesTheDeviceAsTheGeneralWay) {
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
            EXPECT_TRUE(quick.pixels == general.pixels) << k.name << ": " << script.name;
        }
    }
}

// The script really takes the quick switch: with it, switching between two
// cached colours makes and lets go of no pen or brush, and the general way
// gives the same pens back.
TEST(ColorSwitchPaths, BothWaysReuseTheCachedPairs) {
    for (bool quick : {true, false}) {
        DDwColorShortcut = quick;
        Device d("X:=64x48+0+0");
        ASSERT_TRUE(d.ok);
        for (int index : {kRed, kBlue, kRed, kBlue})
            ASSERT_EQ(DDcolor(index, 0, 0, 0), 1);
        const DDwPenBrush red = *d.dev->cache[kRed], blue = *d.dev->cache[kBlue];
        for (int round = 0; round < 4; round++) {
            ASSERT_EQ(DDcolor(round % 2 ? kBlue : kRed, 0, 0, 0), 1);
            const DDwPenBrush &now = round % 2 ? blue : red;
            EXPECT_EQ(d.dev->pen, now.pen) << "quick " << quick << " round " << round;
            EXPECT_EQ(d.dev->brush, now.brush) << "quick " << quick << " round " << round;
            EXPECT_EQ(PLdc_pen(d.dev->dc), now.pen) << "quick " << quick << " round " << round;
            EXPECT_EQ(PLdc_brush(d.dev->dc), now.brush) << "quick " << quick << " round " << round;
        }
        EXPECT_EQ(d.dev->cache[kRed]->pen, red.pen);
        EXPECT_EQ(d.dev->cache[kBlue]->brush, blue.brush);
    }
    DDwColorShortcut = true;
}

}  // namespace
