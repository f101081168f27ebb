// The slider and scroll-bar classes driven through their event requests:
// presses snap to the marks and write the variable, pointer motion drags,
// Up, Down, Cancel, Restore and Done, the scroll bar's thumb and anchor,
// the digits, the direction taken from the box, an embedded scroll bar's
// reports to its parent, and setup failures.
#include "input_fixture.h"

#include <cmath>
#include <string>
#include <vector>

#include "runtime/location_fixture.h"
#include "qn_checklist.h"
#include "qn_color.h"
#include "qn_graphics.h"
#include "qn_graphrec.h"
#include "qn_location.h"
#include "qn_slider.h"
#include "qn_vardesc.h"
#include "qnkit/core/core_internal.h"

using namespace intest;

namespace {

constexpr int32_t kSelect = 1, kDone = 'd', kCancel = 'c', kRestore = 'r';

// Sliders on a headless window screen, global keys set for the select,
// cancel, done and restore key types, events delivered through the
// event-request system. Object boxes are screen boxes (identity context).
class SliderTest : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        mftest::reset_frontend();
        PLdisplay_set_headless(1);
        GXset_devtype_maker("X", DDw_make_table);
        screen_ = VOscOpen("X:=300x200+0+0");
        ASSERT_NE(screen_, 0u);
        const std::pair<int32_t, const char *> keys[] = {
            {VUER_SELECT_KEYS, "\x01"}, {VUER_CANCEL_KEYS, "c"}, {VUER_DONE_KEYS, "d"}, {VUER_RESTORE_KEYS, "r"}};
        for (auto &k : keys) {
            const char *old = VUerGetKeys(k.first);
            saved_.push_back({k.first, old ? old : "", old != nullptr});
            VUerPutKeys(k.first, k.second);
        }
    }
    void TearDown() override
    {
        for (VOhandle ob : held_)
            VOinReset(ob);
        for (VOhandle dr : drawings_)
            VOdrDereference(dr);
        for (VOhandle lo : locations_)
            VOloDestroy(lo);
        InputTest::TearDown();
        for (auto &k : saved_)
            VUerPutKeys(k.type, k.had ? k.keys.c_str() : nullptr);
        if (VOscValid(screen_)) {
            VOscSelect(screen_);
            VOscClose();
        }
        mftest::reset_frontend();
        PLdisplay_set_headless(0);
    }

    VOhandle templ()
    {
        VOhandle dr = VOdrReference(VOdrCreate());
        drawings_.push_back(dr);
        return dr;
    }
    static void rect(VOhandle dr, const char *name, double x0, double y0, double x1, double y1)
    {
        VOattr a;
        VOuAtInit(&a);
        a.fillStatus = 'u';
        VOdrObAddNamed(dr, VOreCreate(VOptCreate(119, x0, y0, 0), VOptCreate(119, x1, y1, 0), &a), name);
    }
    static void text(VOhandle dr, const char *name, const char *s, double x, double y)
    {
        VOdrObAddNamed(dr, VOtxCreate(s, VOptCreate(119, x, y, 0), nullptr), name);
    }
    // A horizontal template: "Layout.area" 0..200 x 0..60, "Slider.area"
    // 10..190 x 10..30, "Digits.area" 10..60 x 40..55 with "Digits.text",
    // Up 150..190 x 40..55, Down 100..140 x 40..55, and "Flags.area" with
    // the type and the extra flags (name, text).
    VOhandle slider_template(std::vector<std::pair<const char *, const char *>> flags = {},
                             const char *type = ": VNslider", const char *digits = "%.6g")
    {
        VOhandle dr = templ();
        rect(dr, "Layout.area", 0, 0, 200, 60);
        rect(dr, "Slider.area", 10, 10, 190, 30);
        rect(dr, "Digits.area", 10, 40, 60, 55);
        if (digits)
            text(dr, "Digits.text", digits, 35, 45);
        rect(dr, "Up.area", 150, 40, 190, 55);
        rect(dr, "Down.area", 100, 40, 140, 55);
        rect(dr, "Flags.area", 300, 0, 400, 100);
        if (type)
            text(dr, "VNtype.flag", type, 310, 10);
        double y = 20;
        for (auto &f : flags) {
            text(dr, f.first, f.second, 310, y);
            y += 10;
        }
        return dr;
    }
    // A slider over (x0, y0)-(x1, y1) bound to a number variable of range
    // low..high (no variable when cell is null).
    VOhandle slider(VOhandle tp, double *cell, double low = 0, double high = 100, double x0 = 10, double y0 = 10,
                    double x1 = 210, double y1 = 70)
    {
        VOhandle ob = input(nullptr, x0, y0, x1, y1);
        VOinTechnique(ob, VOitCreate(VNsliderClass, tp));
        if (cell) {
            VDP *vd = VPvdcreate(cell, 8);
            VPvddim(vd, 1, 1, 1);
            VPvd_drange(vd, low, high);
            VOinPutVarList(ob, &vd, 1);
        }
        return ob;
    }
    bool draw(VOhandle ob) { return VOinEval(ob, 15, &ctx_, nullptr) == 1 && VOinIsDrawn(ob); }

    VOhandle location(int32_t key, double x, double y)
    {
        VOhandle lo = VOloReference(VOloCreate());
        locations_.push_back(lo);
        VOloSetup(lo, key, x, y, 0);
        return lo;
    }
    int32_t press(int32_t key, double x, double y) { return VUerHandleLocEvent(location(key, x, y)); }
    int32_t move(double x, double y) { return press(0, x, y); }

    static VNsliderInfo info(VOhandle ob)
    {
        VNsliderInfo i{};
        EXPECT_EQ(VNsliderGetInfo(ob, &i), 1);
        return i;
    }

    struct Keys {
        int32_t type;
        std::string keys;
        bool had;
    };
    std::vector<Keys> saved_;
    std::vector<VOhandle> drawings_, locations_;
    VOhandle screen_ = 0;
};

// The track of the usual slider: "Slider.area" moved by 10, x 20..200.
constexpr double kTrackStart = 20, kTrackLength = 180, kTrackY = 30;

// A press anywhere on the track gives the nearest mark of the range's
// table (the value is on a mark), writes the variable and completes; the
// ends of the track give the ends of the range.
TEST_F(SliderTest, PressSnapsToTheMarksAndWritesTheVariable)
{
    double cell = 50;
    VOhandle ob = slider(slider_template(), &cell);
    ASSERT_TRUE(draw(ob));
    VNsliderInfo i = info(ob);
    EXPECT_EQ(i.trackStart, kTrackStart);
    EXPECT_EQ(i.trackLength, kTrackLength);
    EXPECT_EQ(i.direction, 2);
    VItd *td = VNXTdpCreate(0, 100, (int32_t)kTrackLength);
    ASSERT_NE(td, nullptr);
    ASSERT_GT(td->tickStep, 0);
    const double xs[] = {kTrackStart, 23, 57.5, 101, 143, 199, kTrackStart + kTrackLength};
    for (double x : xs) {
        EXPECT_EQ(press(kSelect, x, kTrackY), VN_DONE) << x;
        double want = VNXFindNearestMark((double)((int64_t)x - (int64_t)kTrackStart), td);
        EXPECT_DOUBLE_EQ(cell, want) << x;
        double k = (cell - td->firstTick) / td->tickStep;
        EXPECT_NEAR(k, std::round(k), 1e-9) << "on a mark at " << x;
        EXPECT_DOUBLE_EQ(VOinGetData(ob)->value, cell);
    }
    press(kSelect, kTrackStart, kTrackY);
    EXPECT_EQ(cell, 0);
    press(kSelect, kTrackStart + kTrackLength, kTrackY);
    EXPECT_EQ(cell, 100);
    // The bar drawn reaches the position of the value.
    EXPECT_DOUBLE_EQ(info(ob).lowEdge, kTrackStart + kTrackLength);
    VItdfree(td);
}

// Pointer motion over the track drags the value (accept, no completion);
// with "Poll.flag" no, motion is not taken at all.
TEST_F(SliderTest, MotionDragsUnlessPollingIsOff)
{
    double cell = 0;
    VOhandle ob = slider(slider_template(), &cell);
    ASSERT_TRUE(draw(ob));
    EXPECT_EQ(press(kSelect, 40, kTrackY), VN_DONE);
    double last = cell;
    for (double x : {80.0, 120.0, 160.0, 200.0}) {
        EXPECT_EQ(move(x, kTrackY), VN_ACCEPT) << x;
        EXPECT_GT(cell, last) << x;
        last = cell;
    }
    EXPECT_EQ(cell, 100);
    EXPECT_EQ(move(20, kTrackY), VN_ACCEPT);
    EXPECT_EQ(cell, 0);
    EXPECT_EQ(move(100, 150), VN_NOT_HANDLED) << "off the track";

    double other = 30;
    VOhandle still = slider(slider_template({{"Poll.flag", "Poll: no"}}), &other, 0, 100, 10, 110, 210, 170);
    ASSERT_TRUE(draw(still));
    EXPECT_EQ(move(100, 130), VN_NOT_HANDLED);
    EXPECT_EQ(other, 30);
    EXPECT_EQ(press(kSelect, 200, 130), VN_DONE);
    EXPECT_EQ(other, 100);
}

// Up and Down step by the increment (5 % of the range, or the
// "Increment.flag" percentage) and stop at the bounds; a value near 0
// within rounding becomes exactly 0.
TEST_F(SliderTest, UpAndDownStepAndStopAtTheBounds)
{
    const struct {
        const char *increment;   // "Increment.flag" text, or null
        double start;
        int32_t presses;         // positive Up, negative Down
        double want;
    } cases[] = {
        {nullptr, 50, 1, 55},   {nullptr, 98, 1, 100},  {nullptr, 100, 3, 100}, {nullptr, 3, -1, 0},
        {nullptr, 0, -2, 0},    {"Increment: 10", 50, 2, 70}, {"Increment: 10", 5, -1, 0},
        {nullptr, 0.3, -1, 0},  {"Increment: 0.1", 0.05, -1, 0},
    };
    for (auto &c : cases) {
        double cell = c.start;
        std::vector<std::pair<const char *, const char *>> flags;
        if (c.increment)
            flags.push_back({"Increment.flag", c.increment});
        VOhandle ob = slider(slider_template(flags), &cell);
        ASSERT_TRUE(draw(ob));
        int32_t n = c.presses < 0 ? -c.presses : c.presses;
        for (int32_t k = 0; k < n; k++)
            EXPECT_EQ(press(kSelect, c.presses > 0 ? 170 : 120, 57), VN_ACCEPT);
        EXPECT_DOUBLE_EQ(cell, c.want) << (c.increment ? c.increment : "5 %") << " from " << c.start;
        VOinReset(ob);
    }
}

// Cancel and Restore go back to the value at the last data reset (Cancel
// cancelling), Done completes without changing it.
TEST_F(SliderTest, CancelRestoreAndDone)
{
    double cell = 40;
    VOhandle ob = slider(slider_template(), &cell);
    ASSERT_TRUE(draw(ob));
    press(kSelect, 200, kTrackY);
    ASSERT_EQ(cell, 100);
    EXPECT_EQ(press(kRestore, 100, kTrackY), VN_ACCEPT);
    EXPECT_EQ(cell, 40);
    press(kSelect, 20, kTrackY);
    ASSERT_EQ(cell, 0);
    EXPECT_EQ(press(kCancel, 100, kTrackY), VN_CANCEL);
    EXPECT_EQ(cell, 40);
    EXPECT_EQ(press(kDone, 100, kTrackY), VN_DONE);
    EXPECT_EQ(cell, 40);
}

// The scroll bar's thumb: a page of 100 % anchored at the start stays at
// the track start whatever the value; other pages and anchors keep the
// thumb inside the track, the value's position at its start, middle or
// end.
TEST_F(SliderTest, ScrollBarThumbFollowsPageAndAnchor)
{
    const struct {
        const char *page, *anchor;
        double value;
        double low, high;   // along-track edges drawn
    } cases[] = {
        {"PageSize: 100", nullptr, 0, 20, 200},       {"PageSize: 100", nullptr, 50, 20, 200},
        {"PageSize: 100", nullptr, 100, 20, 200},     {"PageSize: 20", nullptr, 50, 110, 146},
        {"PageSize: 20", nullptr, 100, 164, 200},     {"PageSize: 20", "Anchor: Middle", 50, 92, 128},
        {"PageSize: 20", "Anchor: Middle", 0, 20, 56}, {"PageSize: 20", "Anchor: End", 50, 74, 110},
        {"PageSize: 20", "Anchor: End", 0, 20, 56},
    };
    for (auto &c : cases) {
        double cell = c.value;
        std::vector<std::pair<const char *, const char *>> flags = {{"Type.flag", "Type: Scrollbar"},
                                                                    {"PageSize.flag", c.page}};
        if (c.anchor)
            flags.push_back({"Anchor.flag", c.anchor});
        VOhandle ob = slider(slider_template(flags), &cell);
        ASSERT_TRUE(draw(ob));
        VNsliderInfo i = info(ob);
        EXPECT_EQ(i.scrollBar, 1);
        EXPECT_DOUBLE_EQ(i.lowEdge, c.low) << c.page << " " << (c.anchor ? c.anchor : "start") << " " << c.value;
        EXPECT_DOUBLE_EQ(i.highEdge, c.high) << c.page << " " << (c.anchor ? c.anchor : "start") << " " << c.value;
        VOinReset(ob);
    }
}

// A slider's bar ends where the value is: low and high edge together.
TEST_F(SliderTest, SliderBarEndsAtTheValue)
{
    const struct {
        double value, edge;
    } cases[] = {{0, 20}, {50, 110}, {100, 200}, {-30, 20}, {170, 200}};
    for (auto &c : cases) {
        double cell = c.value;
        VOhandle ob = slider(slider_template(), &cell);
        ASSERT_TRUE(draw(ob));
        VNsliderInfo i = info(ob);
        EXPECT_EQ(i.scrollBar, 0);
        EXPECT_DOUBLE_EQ(i.lowEdge, c.edge) << c.value;
        EXPECT_DOUBLE_EQ(i.highEdge, c.edge) << c.value;
        VOinReset(ob);
    }
}

// Digits that get shorter are padded to the old width; a template format
// with other than one floating conversion gives way to "%.6g".
TEST_F(SliderTest, DigitsPadAndFormatsAreChecked)
{
    double cell = 100;
    VOhandle ob = slider(slider_template(), &cell);
    ASSERT_TRUE(draw(ob));
    EXPECT_STREQ(info(ob).lastDigits, "100");
    cell = 99;
    VOinEval(ob, 17, &ctx_, nullptr);
    EXPECT_STREQ(info(ob).lastDigits, "99 ");

    const struct {
        const char *format, *kept;
    } formats[] = {{"%5.1f V", "%5.1f V"}, {"%e%%", "%e%%"}, {"%d", "%.6g"}, {"%f %f", "%.6g"},
                   {"%s", "%.6g"},         {"plain", "%.6g"}, {"%n", "%.6g"}};
    for (auto &f : formats) {
        double v = 12.5;
        VOhandle other = slider(slider_template({}, ": VNslider", f.format), &v, 0, 100, 10, 110, 210, 170);
        ASSERT_TRUE(draw(other));
        EXPECT_STREQ(info(other).digitsFormat, f.kept) << f.format;
        VOinReset(other);
    }
}

// The direction comes from the box (a square box is horizontal) unless
// "Direction.flag" says; a vertical bar maps y from the bottom.
TEST_F(SliderTest, DirectionFromTheBoxOrTheFlag)
{
    const struct {
        double x0, y0, x1, y1;
        const char *flag;
        int32_t direction;
    } cases[] = {{10, 10, 110, 60, nullptr, 2},          {10, 10, 60, 110, nullptr, 3},
                 {10, 10, 110, 110, nullptr, 2},         {10, 10, 110, 60, "Direction: Vertical", 3},
                 {10, 10, 60, 110, "Direction: Horizontal", 2}};
    for (auto &c : cases) {
        double cell = 0;
        VOhandle ob = slider(0, &cell, 0, 100, c.x0, c.y0, c.x1, c.y1);
        if (c.flag) {
            VOhandle tp = templ();
            rect(tp, "Flags.area", 300, 0, 400, 100);
            text(tp, "Direction.flag", c.flag, 310, 10);
            VOitPutTemplate(VOinTechnique(ob, VO_UNSET_COLOR), tp);
        }
        ASSERT_TRUE(draw(ob));
        EXPECT_EQ(info(ob).direction, c.direction) << c.x1 << "x" << c.y1;
        VOinReset(ob);
    }
    // Without a template the whole box is the track: y 10..110 vertical.
    double cell = 0;
    VOhandle ob = slider(0, &cell, 0, 100, 10, 10, 60, 110);
    ASSERT_TRUE(draw(ob));
    EXPECT_EQ(info(ob).trackStart, 10);
    EXPECT_EQ(info(ob).trackLength, 100);
    press(kSelect, 35, 110);
    EXPECT_EQ(cell, 100);
    press(kSelect, 35, 10);
    EXPECT_EQ(cell, 0);
    press(kSelect, 58, 10);
    EXPECT_EQ(cell, 0) << "x does not count on a vertical bar";
}

// Setup fails without a variable (stand-alone) and for a template of
// another class; both leave the object undrawn and nothing held.
TEST_F(SliderTest, SetupFailures)
{
    VOhandle none = slider(slider_template(), nullptr);
    EXPECT_FALSE(draw(none));
    double cell = 0;
    VOhandle other = slider(slider_template({}, ": VNtoggle"), &cell);
    EXPECT_FALSE(draw(other));
    EXPECT_EQ(VNsliderGetInfo(other, nullptr), 0);
    EXPECT_EQ(press(kSelect, 100, kTrackY), VUER_NOT_HANDLED);
    VOhandle ok = slider(slider_template({}, ": VNslider"), &cell);
    EXPECT_TRUE(draw(ok));
}

// ---- Embedded in a parent ----

// What the parent heard from its embedded scroll bar: code and value.
struct Heard {
    int32_t label, code;
    double reported;
};
std::vector<Heard> &heard()
{
    static std::vector<Heard> log;
    return log;
}
VOhandle &bar_prototype()
{
    static VOhandle p = 0;
    return p;
}

// A parent of ten items in four slots (scroll range 1..7, increment 1)
// that embeds the prototype bar over its box (label 5) and records what
// the bar reports.
int32_t parent_setup(VOhandle ob, VOevalCtx *)
{
    SDP *s = VOinGetData(ob);
    s->className = "VNtest";
    s->itemCount = 10;
    s->visibleSlots = 4;
    VNXDrawEmbedded(ob, 0, bar_prototype(), 5, 0, 7, 1);
    return 1;
}
int32_t parent_input(VOhandle, VUerRequest *request, intptr_t label, VOhandle)
{
    if (request)
        return VN_NOT_HANDLED;
    auto *m = reinterpret_cast<const VNXmessage *>(label);
    heard().push_back(Heard{m->label, m->code, m->reported});
    return VN_ACCEPT;
}
void parent_nothing(VOhandle) {}
void parent_draw(VOhandle, VOevalCtx *) {}
void parent_echo(VOhandle, int32_t, int32_t) {}
VNclass *parent_class(VNclass *table)
{
    static VNclass own;
    VNclass *t = table ? table : &own;
    *t = VNclass{parent_setup, parent_draw,    parent_draw,    parent_input,  parent_nothing,
                 parent_nothing, parent_echo, VNXDeleteAllChildren, parent_nothing};
    return t;
}

// An embedded scroll bar takes its range from the parent, reports every
// motion (105) and every press (106) with the value moved by half an
// increment, and takes a new value from the parent (kind 27) without a
// report.
TEST_F(SliderTest, EmbeddedScrollBarReportsToItsParent)
{
    heard().clear();
    VOhandle bar = VOinReference(VOinCreate(VOptCreate(119, 0, 0, 0), VOptCreate(119, 20, 100, 0), nullptr));
    VOinTechnique(bar, VOitCreate(VNscrollbarClass, slider_template({{"Type.flag", "Type: Scrollbar"},
                                                                   {"PageSize.flag", "PageSize: 20"},
                                                                   {"Direction.flag", "Direction: Vertical"}})));
    bar_prototype() = bar;
    VOhandle parent = input(parent_class, 10, 10, 30, 110);
    ASSERT_TRUE(draw(parent));
    VOhandle child = VNXFindNamedChild(parent, 5, 0);
    ASSERT_NE(child, 0u);
    VNsliderInfo i = info(child);
    EXPECT_EQ(i.minimum, 1);
    EXPECT_EQ(i.maximum, 7);
    EXPECT_EQ(i.increment, 1);
    EXPECT_EQ(i.direction, 3);
    EXPECT_EQ(VOinGetData(child)->dataVar, nullptr);

    VNsliderInfo ci = info(child);
    double x = (ci.sliderBox[0] + ci.sliderBox[2]) / 2, bottom = ci.trackStart, top = ci.trackStart + ci.trackLength;
    // What the event gives passes through the parent's service request.
    EXPECT_NE(press(0, x, (bottom + top) / 2), VN_NOT_HANDLED);
    EXPECT_NE(press(kSelect, x, top), VN_NOT_HANDLED);
    EXPECT_NE(press(0, x, bottom), VN_NOT_HANDLED);
    ASSERT_EQ(heard().size(), 3u);
    EXPECT_EQ(heard()[0].code, 105);
    EXPECT_EQ(heard()[1].code, 106);
    EXPECT_EQ(heard()[2].code, 105);
    for (const Heard &h : heard())
        EXPECT_EQ(h.label, 5);
    EXPECT_DOUBLE_EQ(heard()[1].reported, 7.5) << "the top, moved by half an increment";
    EXPECT_DOUBLE_EQ(heard()[2].reported, 1.5) << "the bottom, moved by half an increment";
    EXPECT_DOUBLE_EQ(VOinGetGenericData(child)->message.own, 1.5);

    heard().clear();
    VNXSendMessageDown(parent, 5, 27, 0, 4, 0);
    EXPECT_TRUE(heard().empty());
    EXPECT_DOUBLE_EQ(VOinGetData(child)->value, 4.5);

    // Up and Down buttons report 6 and 7 with the value stepped.
    heard().clear();
    VNXmessage up = {6, 106, 0, 0, 0};
    EXPECT_EQ(in_handle_input(child, nullptr, reinterpret_cast<intptr_t>(&up), 0), VN_ACCEPT);
    ASSERT_EQ(heard().size(), 1u);
    EXPECT_EQ(heard()[0].code, 6);
    EXPECT_DOUBLE_EQ(heard()[0].reported, 5.5);
    VNXmessage other = {6, 105, 0, 0, 0};
    EXPECT_EQ(in_handle_input(child, nullptr, reinterpret_cast<intptr_t>(&other), 0), VN_NOT_HANDLED);

    bar_prototype() = 0;
    VOinDereference(bar);
}

// A check list of ten items in four slots embeds a scroll bar from its
// template's "Scroll.object" over "Scroll.area": pressing the bar's top
// shows the first items, its bottom the last ones, dragging in between
// scrolls through them.
TEST_F(SliderTest, CheckListScrollsThroughItsEmbeddedBar)
{
    VOhandle bar = VOinReference(VOinCreate(VOptCreate(119, 175, 5, 0), VOptCreate(119, 185, 95, 0), nullptr));
    VOinTechnique(bar, VOitCreate(VNscrollbarClass, 0));
    VOhandle tp = templ();
    rect(tp, "Layout.area", 0, 0, 200, 100);
    for (int32_t k = 1; k <= 4; k++) {
        std::string n = std::to_string(k);
        rect(tp, ("Item_" + n + ".area").c_str(), 10, 5 + 20.0 * (k - 1), 60, 20 + 20.0 * (k - 1));
        rect(tp, ("Check_" + n + ".area").c_str(), 70, 5 + 20.0 * (k - 1), 85, 20 + 20.0 * (k - 1));
    }
    text(tp, "Item_1.text", "x", 35, 12);
    rect(tp, "Scroll.area", 170, 0, 190, 100);
    VOdrObAddNamed(tp, bar, "Scroll.object");
    VOinDereference(bar);
    rect(tp, "Flags.area", 300, 0, 400, 100);
    text(tp, "VNtype.flag", ": VNcheck", 310, 10);

    static const char *const names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    std::vector<double> cells(10, 0.0);
    VOhandle ob = input(nullptr, 10, 10, 210, 110);
    VOhandle t = VOitCreate(VNcheckClass, tp);
    VOitPutList(t, 't', (void *)names, 10);
    VOinTechnique(ob, t);
    std::vector<VDP *> vds;
    for (double &c : cells) {
        VDP *vd = VPvdcreate(&c, 8);
        VPvddim(vd, 1, 1, 1);
        VPvd_drange(vd, 0, 100);
        vds.push_back(vd);
    }
    VOinPutVarList(ob, vds.data(), (int32_t)vds.size());
    ASSERT_TRUE(draw(ob));
    VOhandle child = VNXFindNamedChild(ob, 5, 0);
    ASSERT_NE(child, 0u);
    VNsliderInfo i = info(child);
    EXPECT_EQ(i.direction, 3);
    EXPECT_EQ(i.minimum, 1);
    EXPECT_EQ(i.maximum, 7);
    double x = (i.sliderBox[0] + i.sliderBox[2]) / 2, bottom = i.trackStart, top = i.trackStart + i.trackLength;
    ASSERT_EQ(VOinGetData(ob)->firstShown, 1);
    press(kSelect, x, bottom);
    EXPECT_EQ(VOinGetData(ob)->firstShown, 7) << "the bottom shows the last items";
    press(kSelect, x, top);
    EXPECT_EQ(VOinGetData(ob)->firstShown, 1) << "the top shows the first items";
    move(x, (bottom + top) / 2);
    int32_t middle = VOinGetData(ob)->firstShown;
    EXPECT_GT(middle, 1);
    EXPECT_LT(middle, 7);
}

} // namespace
