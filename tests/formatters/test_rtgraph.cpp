// The real-time line and step graphs on the headless "X" device: the two
// words are registered, linked by the display-format table and fill one
// table; setup refuses too few variables or slots and an empty time window;
// the time resolution is taken only as a positive whole number; the time
// labels follow the window width; the direction comes from the argument,
// the first day's sign and message 1; the window moves by whole slots;
// out-of-order samples are dropped with one warning per direction; step
// bands are equal; traces join the samples at their times and values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "qn_rtgraph.h"
#include "qn_tablefile.h"
#include "qnkit/formatters/rtgraph_internal.h"

#include "formatter_fixture.h"

namespace {

using namespace fxt;

const char *const kDir = "Scroll Direction";
const char *const kRes = "Time Resolution";

class RtTest : public FormatterTest {
protected:
    // A real-time graph of n variables: variable 1 the day (-100..100),
    // variable 2 the time of day over lo..hi, the values 0..100 (the
    // first red, the second green).
    QN_DATAGROUP *rt(VDbuilder word, int n, int slots, int scroll, double lo = 0, double hi = 100)
    {
        QN_DATAGROUP *dg = graph(word, n, slots, scroll, 0, 100);
        VPvd_drange(VGdgvd(dg, 1), -100, 100);
        VPvd_drange(VGdgvd(dg, 2), lo, hi);
        VPvdclrndx(VGdgvd(dg, 1), 2);
        VPvdclrndx(VGdgvd(dg, 2), 3);
        if (n >= 3)
            VPvdclrndx(VGdgvd(dg, 3), kRed);
        if (n >= 4)
            VPvdclrndx(VGdgvd(dg, 4), kGreen);
        return dg;
    }
    RtState state(QN_DATAGROUP *dg)
    {
        RtState st{};
        EXPECT_TRUE(rt_state(dg, &st));
        return st;
    }
    std::string arg(QN_DATAGROUP *dg, const char *name)
    {
        const char *v = VGdgdfarg_value(dg, name);
        return v ? v : "(none)";
    }
    int warnings(int code) const
    {
        int k = 0;
        for (const std::string &r : reports)
            k += r.rfind("1/" + std::to_string(code) + " ", 0) == 0;
        return k;
    }
    // The x of time t the way the trace places it.
    static int x_of(const RtState &st, const double *b, double t)
    {
        return (int)(b[0] + st.sym / 2) + (int)((t - st.start) * st.xext / (st.end - st.start));
    }
    // 1 when a pixel of colour c lies within two pixels of (x, y).
    bool near(int x, int y, uint32_t c) const
    {
        for (int dx = -2; dx <= 2; dx++)
            for (int dy = -2; dy <= 2; dy++)
                if (at(x + dx, y + dy) == c)
                    return true;
        return false;
    }
};

// ---- Words, builders, the display-format table ----

TEST_F(RtTest, TwoWordsAreRegisteredLinkedAndFillOneTable)
{
    const struct {
        const char *name;
        VDbuilder *word;
    } words[] = {{"VDrtline", &VDrtline}, {"VDrtstep", &VDrtstep}};
    for (const auto &w : words) {
        void *f = nullptr;
        ASSERT_EQ(VIgetExtGraph(w.name, &f), 1) << w.name;
        EXPECT_EQ(f, reinterpret_cast<void *>(*w.word)) << w.name;
        VDformatter t{};
        EXPECT_EQ((*w.word)(&t), &t);
        EXPECT_EQ(t.entry, nullptr);
        EXPECT_EQ(t.update, nullptr);
        EXPECT_EQ(t.cleanup, VDrtlineCleanup);
        EXPECT_EQ(t.query, VDrtlineQuery);
        EXPECT_EQ(t.setup, VDrtlineSetup);
        EXPECT_EQ(t.drcontext, VDrtlineDrContext);
        EXPECT_EQ(t.drdata, VDrtlineDrData);
        EXPECT_EQ(t.takedata, VDrtlineTakeData);
        EXPECT_EQ(t.message, VDrtlineMessage);
        VDformatter *own = (*w.word)(nullptr);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->setup, VDrtlineSetup);
    }
    // The shipped display-format table links both words.
    ASSERT_EQ(Mloaddisptab(QN_SOURCE_DIR "/tables/dispforms.stb"), 1);
    for (const char *title : {"Real-Time Line Graph", "Real-Time Step Graph"})
        EXPECT_FALSE(saw(std::string("Display Format Not Linked [") + title + "]")) << title;
    Mtabdelete(Mgetdisptab());
    EXPECT_EQ(VDrtlineCleanup(nullptr), 0);
}

// ---- Setup refusals ----

TEST_F(RtTest, SetupRefusesWhatCannotBeShownAndKeepsNothing)
{
    const struct {
        VDbuilder word;
        int vars, slots;
        const char *resolution;
        double lo, hi;
        const char *report;
    } cases[] = {
        {VDrtline, 2, 10, nullptr, 0, 100, "2/1 Must have at least three variables [VDrtline]"},
        {VDrtstep, 2, 10, nullptr, 0, 100, "2/1 Must have at least three variables [VDrtstep]"},
        {VDrtline, 3, 1, nullptr, 0, 100,
         "2/1 The real time graph must have a samples count greater than one. [VDrtline]"},
        // An end of 20 x 1000 / 10000 = 2 is not above the start 10.
        {VDrtstep, 3, 10, "1000", 10, 20,
         "2/1 The real time graph needs a time window longer than zero. [VDrtstep]"},
    };
    for (const auto &c : cases) {
        reports.clear();
        QN_DATAGROUP *dg = rt(c.word, c.vars, c.slots, 0, c.lo, c.hi);
        if (c.resolution)
            VPdgdfaddarg(dg, kRes, c.resolution);
        EXPECT_EQ(VDrtlineSetup(dg), 0) << c.report;
        EXPECT_EQ(VGdgdfdata(dg), nullptr) << c.report;
        EXPECT_TRUE(saw(c.report)) << c.report;
    }
    EXPECT_EQ(VDrtlineSetup(nullptr), 0);
    EXPECT_EQ(VDrtlineQuery(nullptr, V_Q_DATABOX, 0, nullptr), 0);
}

// ---- Time resolution ----

TEST_F(RtTest, TimeResolutionIsTakenOnlyAsAPositiveWholeNumber)
{
    const struct {
        const char *text;
        uint32_t resolution;
        bool warns;
    } cases[] = {
        {"1000", 1000, false},       {"2147483647", 2147483647u, false}, {"100000", 100000, false},
        {"0", 10000, true},          {"-5", 10000, true},                {"x", 10000, true},
        {"2147483648", 10000, true}, {"12abc", 10000, true},             {"", 10000, true},
    };
    for (const auto &c : cases) {
        reports.clear();
        QN_DATAGROUP *dg = rt(VDrtline, 3, 10, 0);
        VPdgdfaddarg(dg, kRes, c.text);
        ASSERT_TRUE(start(dg)) << c.text;
        EXPECT_EQ(state(dg).resolution, c.resolution) << c.text;
        EXPECT_EQ(saw("1/6 Time Resolution must be a positive whole number. [VDrtline]"), c.warns) << c.text;
    }
    // Without the argument: 10000.
    QN_DATAGROUP *dg = rt(VDrtline, 3, 10, 0);
    ASSERT_TRUE(start(dg));
    EXPECT_EQ(state(dg).resolution, 10000u);
}

TEST_F(RtTest, MessageTwoWritesTheResolutionAndRefusesBadValues)
{
    QN_DATAGROUP *dg = rt(VDrtstep, 3, 10, 0);
    ASSERT_TRUE(start(dg));
    EXPECT_EQ(VDrtlineMessage(dg, 2, 1000, 0), 1);
    EXPECT_EQ(arg(dg, kRes), "1000");
    EXPECT_EQ(state(dg).resolution, 1000u);
    EXPECT_EQ(state(dg).mask, 0);
    for (intptr_t bad : {(intptr_t)0, (intptr_t)-5, (intptr_t)2147483648LL}) {
        reports.clear();
        EXPECT_EQ(VDrtlineMessage(dg, 2, bad, 0), 1);
        EXPECT_TRUE(saw("1/6 Time Resolution must be a positive whole number. [VDrtstep]")) << bad;
        EXPECT_EQ(arg(dg, kRes), "1000") << bad;
        EXPECT_EQ(state(dg).resolution, 1000u) << bad;
    }
    // An unknown message warns under the type's name.
    reports.clear();
    EXPECT_EQ(VDrtlineMessage(dg, 3, 0, 0), 0);
    EXPECT_TRUE(saw("1/4 Unknown query flag. [VDrtstep]"));
    // Without a private record message 2 writes the argument only.
    QN_DATAGROUP *bare = rt(VDrtline, 3, 10, 0);
    EXPECT_EQ(VDrtlineMessage(bare, 2, 250, 0), 1);
    EXPECT_EQ(arg(bare, kRes), "250");
}

// ---- Time labels ----

TEST_F(RtTest, LabelMaskFollowsTheWindowWidth)
{
    const struct {
        double span;
        uint32_t resolution;
        uint8_t mask;
    } cases[] = {
        {90.0 * 1000, 1000, 14},    // 90 s: minutes, seconds, milliseconds
        {7200.0 * 1000, 1000, 7},   // 2 h: hours, minutes, seconds
        {0.5 * 1000, 1000, 28},     // 0.5 s: seconds, milliseconds, tenth digit
        {1000, 1000, 28},           // exactly a second: fractions
        {1001, 1000, 14},           // just over a second: seconds
        {60.0 * 1000, 1000, 14},    // exactly a minute: seconds
        {60.0 * 1000 + 1, 1000, 14}, // just over: minutes
        {3600.0 * 1000, 1000, 14},  // exactly an hour: minutes
        {3600.0 * 1000 + 1, 1000, 7}, // just over: hours
        {1e300, 10000, 7},          // saturated span
    };
    for (const auto &c : cases)
        EXPECT_EQ(rt_time_mask(c.span, c.resolution), c.mask) << c.span;
}

TEST_F(RtTest, TimeLabelsShowTheTimeOfDayByTheMask)
{
    const struct {
        double t;
        uint32_t resolution;
        uint8_t mask;
        const char *text;
    } cases[] = {
        {37234567, 10000, 7, "01:02:03"},
        {37234567, 10000, 14, "02:03.456"},
        {37234567, 10000, 28, "03.456.7"},
        // 100000 units a second: a day is 8,640,000,000 units, beyond 32 bits.
        {372345670, 100000, 7, "01:02:03"},
        {8640000000.0 + 372345678, 100000, 28, "03.456.8"},
        // A later day labels the same time of day; a negative time counts back from midnight.
        {864000000.0 + 37234567, 10000, 7, "01:02:03"},
        {-10000, 10000, 7, "23:59:59"},
        // Below 1000 units a second there are no fractions.
        {3723, 1, 28, "03"},
    };
    for (const auto &c : cases) {
        char out[16];
        std::memset(out, 'z', sizeof out);
        rt_format_time(c.t, c.resolution, c.mask, out);
        EXPECT_STREQ(out, c.text) << c.t << " mask " << (int)c.mask;
    }
}

// ---- Direction ----

TEST_F(RtTest, ScrollDirectionIsReverseForAnythingButFORWARD)
{
    const struct {
        const char *value;
        uint8_t reverse;
    } cases[] = {{nullptr, 0}, {"FORWARD", 0}, {"forward", 1}, {"REVERSE", 1}, {"sideways", 1}};
    for (const auto &c : cases) {
        QN_DATAGROUP *dg = rt(VDrtline, 3, 10, 0);
        if (c.value)
            VPdgdfaddarg(dg, kDir, c.value);
        ASSERT_TRUE(start(dg));
        EXPECT_EQ(state(dg).reverse, c.reverse) << (c.value ? c.value : "absent");
    }
}

TEST_F(RtTest, MessageOneTogglesAndTwiceRestores)
{
    QN_DATAGROUP *dg = rt(VDrtline, 3, 10, 0);
    VPdgdfaddarg(dg, kDir, "FORWARD");
    ASSERT_TRUE(start(dg));
    EXPECT_EQ(VDrtlineMessage(dg, 1, 0, 0), 1);
    EXPECT_EQ(arg(dg, kDir), "REVERSE");
    EXPECT_EQ(state(dg).reverse, 1);
    EXPECT_EQ(VDrtlineMessage(dg, 1, 0, 0), 1);
    EXPECT_EQ(arg(dg, kDir), "FORWARD");
    EXPECT_EQ(state(dg).reverse, 0);
    // Without a private record message 1 asks for reverse.
    QN_DATAGROUP *bare = rt(VDrtline, 3, 10, 0);
    EXPECT_EQ(VDrtlineMessage(bare, 1, 0, 0), 1);
    EXPECT_EQ(arg(bare, kDir), "REVERSE");
}

TEST_F(RtTest, NegativeFirstDayStartsReverseOnce)
{
    QN_DATAGROUP *dg = rt(VDrtline, 3, 10, 0);
    ASSERT_TRUE(start(dg));
    EXPECT_EQ(state(dg).reverse, 0);
    frame(dg, {-3, 500, 50});
    EXPECT_EQ(state(dg).reverse, 1);
    EXPECT_EQ(arg(dg, kDir), "REVERSE");
    // Samples go on in reverse; a later day of 0 or more does not switch back.
    frame(dg, {-3, 490, 50});
    frame(dg, {2, 480, 50});
    EXPECT_EQ(state(dg).reverse, 1);
    EXPECT_EQ(arg(dg, kDir), "REVERSE");
    EXPECT_EQ(warnings(3), 0);
}

// ---- Window and scrolling ----

TEST_F(RtTest, WindowMovesByWholeSlotsOnlyPastItsEnd)
{
    // 10 slots over 100 time units: 10 units a slot.
    const struct {
        int scroll;
        double start;   // window start after a sample one slot past the end
    } cases[] = {{0, 10}, {1, 10}, {3, 30}, {10, 100}};
    for (const auto &c : cases) {
        QN_DATAGROUP *dg = rt(VDrtline, 3, 10, c.scroll);
        ASSERT_TRUE(start(dg));
        EXPECT_EQ(state(dg).scrollCount, c.scroll) << c.scroll;
        frame(dg, {0, 0, 10});
        EXPECT_DOUBLE_EQ(state(dg).start, 0);
        EXPECT_DOUBLE_EQ(state(dg).end, 100);
        EXPECT_DOUBLE_EQ(state(dg).tps, 10);
        frame(dg, {0, 100, 20});   // at the end: no scroll
        EXPECT_DOUBLE_EQ(state(dg).start, 0) << c.scroll;
        frame(dg, {0, 110, 30});   // one slot past it
        EXPECT_DOUBLE_EQ(state(dg).start, c.start) << c.scroll;
        EXPECT_DOUBLE_EQ(state(dg).end, c.start + 100) << c.scroll;
        EXPECT_DOUBLE_EQ(state(dg).newest, 110) << c.scroll;
    }
}

TEST_F(RtTest, ReverseWindowMovesTowardsSmallerTimes)
{
    // Day -1 keeps reverse mode: its times count from the day base of day 1.
    const double base = 864000000.0;
    QN_DATAGROUP *dg = rt(VDrtline, 3, 10, 2);
    VPdgdfaddarg(dg, kDir, "REVERSE");
    ASSERT_TRUE(start(dg));
    frame(dg, {-1, 500, 10});
    EXPECT_EQ(state(dg).reverse, 1);
    EXPECT_DOUBLE_EQ(state(dg).end, base + 500);
    EXPECT_DOUBLE_EQ(state(dg).start, base + 400);
    frame(dg, {-1, 400, 10});   // at the start: no scroll
    EXPECT_DOUBLE_EQ(state(dg).start, base + 400);
    frame(dg, {-1, 395, 10});   // half a slot before: two slots, the scroll count
    EXPECT_DOUBLE_EQ(state(dg).start, base + 380);
    EXPECT_DOUBLE_EQ(state(dg).end, base + 480);
    EXPECT_EQ(warnings(3), 0);
}

TEST_F(RtTest, DayStartingForwardInReverseModeSwitchesToForward)
{
    QN_DATAGROUP *dg = rt(VDrtline, 3, 10, 0);
    VPdgdfaddarg(dg, kDir, "REVERSE");
    ASSERT_TRUE(start(dg));
    frame(dg, {0, 500, 10});
    EXPECT_EQ(state(dg).reverse, 0);
    EXPECT_EQ(arg(dg, kDir), "FORWARD");
}

TEST_F(RtTest, HugeJumpStartsANewPage)
{
    QN_DATAGROUP *dg = rt(VDrtline, 3, 10, 1);
    ASSERT_TRUE(start(dg));
    frame(dg, {0, 0, 10});
    const double far = 1e12 * 100;   // 1e12 windows on
    frame(dg, {0, far, 10});
    const RtState st = state(dg);
    EXPECT_LE(st.start, far);
    EXPECT_GE(st.end, far);
    EXPECT_DOUBLE_EQ(st.end - st.start, 100);
    // The next sample inside the new page does not scroll.
    frame(dg, {0, far + 50, 10});
    EXPECT_DOUBLE_EQ(state(dg).start, st.start);
}

TEST_F(RtTest, NonFiniteDayOrTimeIsDropped)
{
    QN_DATAGROUP *dg = rt(VDrtline, 3, 10, 0);
    ASSERT_TRUE(start(dg));
    frame(dg, {0, 20, 10});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (auto v : {std::vector<double>{0, nan, 10}, {nan, 30, 10}, {0, inf, 10}, {-inf, 30, 10}}) {
        frame(dg, v);
        EXPECT_DOUBLE_EQ(state(dg).newest, 20);
        EXPECT_DOUBLE_EQ(state(dg).start, 20);
        EXPECT_EQ(state(dg).reverse, 0);
    }
    frame(dg, {0, 40, 10});
    EXPECT_DOUBLE_EQ(state(dg).newest, 40);
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// ---- Ordering ----

TEST_F(RtTest, OutOfOrderSamplesAreDroppedWithOneWarningPerDirection)
{
    QN_DATAGROUP *dg = rt(VDrtline, 3, 10, 0, 0, 1000);
    ASSERT_TRUE(start(dg));
    frame(dg, {0, 500, 10});
    frame(dg, {0, 500, 20});   // the same time is accepted
    frame(dg, {0, 400, 30});
    frame(dg, {0, 300, 30});
    EXPECT_DOUBLE_EQ(state(dg).newest, 500);
    EXPECT_EQ(warnings(3), 1);
    EXPECT_TRUE(saw("1/3 Time data must increase while graph direction is forward. [VDrtline]"));
    // A direction change clears the warning flag; its buffer reset drops
    // the next frame's iteration.
    EXPECT_EQ(VDrtlineMessage(dg, 1, 0, 0), 1);
    frame(dg, {0, 450, 30});
    frame(dg, {0, 450, 30});
    frame(dg, {0, 440, 30});
    EXPECT_DOUBLE_EQ(state(dg).newest, 440);
    frame(dg, {0, 460, 30});
    frame(dg, {0, 470, 30});
    EXPECT_DOUBLE_EQ(state(dg).newest, 440);
    EXPECT_EQ(warnings(3), 2);
    EXPECT_TRUE(saw("1/3 Time data must decrease while graph direction is reverse. [VDrtline]"));
}

TEST_F(RtTest, RingGrowsWhenTheNewestCatchesTheFarEnd)
{
    QN_DATAGROUP *dg = rt(VDrtline, 3, 4, 0);
    ASSERT_TRUE(start(dg));
    EXPECT_EQ(state(dg).ringSize, 5);   // the head and one node a slot
    for (int t = 0; t <= 90; t += 10)
        frame(dg, {0, (double)t, (double)t});
    EXPECT_GE(state(dg).ringSize, 10);
    EXPECT_DOUBLE_EQ(state(dg).start, 0);
    EXPECT_DOUBLE_EQ(state(dg).newest, 90);
}

// ---- Bands and traces ----

TEST_F(RtTest, FiveVariablesGiveThreeEqualStepBands)
{
    QN_DATAGROUP *dg = rt(VDrtstep, 5, 10, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    const RtState st = state(dg);
    ASSERT_EQ(st.bands, 3);
    ASSERT_GT(st.yext, 0);
    const int gap = st.bandOff[1] - st.bandOff[0] - st.yext;
    EXPECT_GT(gap, 0);
    EXPECT_EQ(st.bandOff[2] - st.bandOff[1] - st.yext, gap);
    EXPECT_GT(st.bandOff[0], 0);
    EXPECT_LE(st.bandOff[2] + st.yext, (int)std::round(b[3] - b[1]));
    // Gaps of half the label height plus one on both sides of each band.
    EXPECT_EQ(gap % 2, 0);
    EXPECT_EQ(gap / 2, st.bandOff[0]);
}

TEST_F(RtTest, StepTracesStayInTheirBands)
{
    QN_DATAGROUP *dg = rt(VDrtstep, 4, 10, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    frame(dg, {0, 10, 0, 100});
    frame(dg, {0, 60, 100, 0});
    const RtState st = state(dg);
    ASSERT_EQ(st.bands, 2);
    const int y1 = (int)std::round(b[1]);
    const int xa = x_of(st, b, 10), xb = x_of(st, b, 60), xm = (xa + xb) / 2;
    // The tread holds the first sample's value, the riser climbs at the second.
    EXPECT_TRUE(near(xm, y1 + st.bandOff[0], kPixRed));
    EXPECT_TRUE(near(xm, y1 + st.bandOff[1] + st.yext, kPixGreen));
    EXPECT_TRUE(near(xb, y1 + st.bandOff[0] + st.yext / 2, kPixRed));
    EXPECT_TRUE(near(xb, y1 + st.bandOff[1] + st.yext / 2, kPixGreen));
    // Each trace stays inside its own band.
    for (int x = xa; x <= xb; x++) {
        for (int y = (int)b[1]; y <= (int)b[3]; y++) {
            if (at(x, y) == kPixRed)
                EXPECT_LE(y, y1 + st.bandOff[0] + st.yext + 1) << x << "," << y;
            if (at(x, y) == kPixGreen)
                EXPECT_GE(y, y1 + st.bandOff[1] - 1) << x << "," << y;
        }
    }
}

TEST_F(RtTest, LineTraceJoinsSamplesAtTheirTimes)
{
    QN_DATAGROUP *dg = rt(VDrtline, 3, 10, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    frame(dg, {0, 20, 0});
    frame(dg, {0, 70, 100});
    const RtState st = state(dg);
    const int y1 = (int)std::round(b[1]) + st.sym / 2 + 1;
    const int xa = x_of(st, b, 20), xb = x_of(st, b, 70);
    EXPECT_TRUE(near(xa, y1, kPixRed));
    EXPECT_TRUE(near(xb, y1 + st.yext, kPixRed));
    EXPECT_TRUE(near((xa + xb) / 2, y1 + st.yext / 2, kPixRed));
    // Nothing before the first sample's time, nothing after the newest.
    for (int x = (int)b[0]; x < xa - st.sym; x++)
        EXPECT_EQ(column(x, (int)b[1], (int)b[3], kPixRed), 0) << x;
    for (int x = xb + st.sym + 1; x <= (int)b[2]; x++)
        EXPECT_EQ(column(x, (int)b[1], (int)b[3], kPixRed), 0) << x;
}

TEST_F(RtTest, DayChangeRedrawsTheDate)
{
    QN_DATAGROUP *dg = rt(VDrtline, 3, 10, 0);
    dg->context |= V_CTX_CONTEXT | V_CTX_TTICS | V_CTX_TTICLABELS;
    ASSERT_TRUE(start(dg));
    frame(dg, {5, 20, 10});
    RtState st = state(dg);
    EXPECT_EQ(st.shownDay, 5);
    if (st.labelArea[2] == 0)
        GTEST_SKIP() << "the layout left no room for time labels";
    auto strip = [&] {
        std::vector<uint32_t> px;
        for (int y = (int)st.labelArea[1]; y <= (int)st.labelArea[3] + 12 && y < H; y++)
            for (int x = 0; x < (int)st.labelArea[0]; x++)
                px.push_back(at(x, y));
        return px;
    };
    const std::vector<uint32_t> day5 = strip();
    frame(dg, {5, 30, 10});
    EXPECT_EQ(strip(), day5);
    // Day 6 at a time of day a whole day back: the same instant, so the
    // window stays, but the date label shows the new day.
    frame(dg, {6, 40 - 864000000.0, 10});
    EXPECT_EQ(state(dg).shownDay, 6);
    EXPECT_DOUBLE_EQ(state(dg).start, st.start);
    EXPECT_NE(strip(), day5);
}

TEST_F(RtTest, QueriesAnswerTheDataBoxAndSlotSize)
{
    QN_DATAGROUP *dg = rt(VDrtline, 3, 10, 0);
    ASSERT_TRUE(start(dg));
    double b[4] = {0}, s[2] = {0};
    box(dg, b, s);
    EXPECT_GT(b[2], b[0]);
    EXPECT_GT(b[3], b[1]);
    EXPECT_GT(s[0], 0);
    EXPECT_GT(s[1], 0);
    reports.clear();
    EXPECT_EQ(VDrtlineQuery(dg, V_Q_LEGSIZE, 0, nullptr), 0);
    EXPECT_EQ(VDrtlineQuery(dg, 8, 0, nullptr), 0);
    EXPECT_TRUE(reports.empty());
}

}  // namespace
