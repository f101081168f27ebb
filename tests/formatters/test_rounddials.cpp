// The round dials on the headless "X" device: the rotary knob's pointer
// over 270 degrees, the fader's thumb and level scale, the fan's sectors,
// the face's eyes, brows and mouth by value, the history dial's trail of
// markers and the analog clock's hands with their overlap repair; each
// with its incremental updates, its queries, and the too-small cases where
// labels are dropped and the graph is still drawn.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "formatter_fixture.h"
#include "qn_clock.h"
#include "qn_face.h"
#include "qn_fader.h"
#include "qn_fan.h"
#include "qn_histdial.h"
#include "qn_knob.h"
#include "qn_ticks.h"
#include "qn_utility.h"

namespace {

using namespace fxt;


// Colour counts around points and the size of " " on the device.
class RoundTest : public FormatterTest {
protected:
    // Pixels of colour c in the (2d + 1)-square window around (x, y).
    int near(double x, double y, uint32_t c, int d = 1) const
    {
        // The window holds 9 pixels for d = 1 and 25 for d = 2, so a count equal to that means the
        // whole window has colour c. The centre is truncated to a whole pixel before the offsets
        // are added.
        int k = 0;
        for (int dy = -d; dy <= d; dy++)
            for (int dx = -d; dx <= d; dx++)
                k += at((int)x + dx, (int)y + dy) == c;
        return k;
    }
    // The same around the polar offset (length, degrees) from (x, y).
    int polar(double x, double y, int length, int degrees, uint32_t c, int d = 1) const
    {
        // Angles run counterclockwise from three o'clock with y growing upwards: 90 is straight up
        // and 270 straight down. The offset is added to the centre before near truncates, so the
        // fraction is dropped once, from the sum.
        double px, py;
        plrrct(length, degrees, &px, &py);
        return near(x + px, y + py, c, d);
    }
    static void space(double *w, double *h)
    {
        // The character size is set first because the measured blank depends on it; it stays at 1
        // afterwards.
        GRch_size(1, 1);
        GRtextsize(" ", w, h);
    }
    // Places the group's viewport at (x, y) with size w x h pixels.
    static void place(QN_DATAGROUP *dg, double x, double y, double w, double h)
    {
        // The viewport is kept as fractions of the device size W x H, in the order left, bottom,
        // right, top. Call this before start, since setup lays the graph out from it.
        float vp[4] = {(float)(x / W), (float)(y / H), (float)((x + w) / W), (float)((y + h) / H)};
        std::memcpy(dg->vp, vp, sizeof vp);
    }
};


// ---- Words, builders and queries of the six types ----

struct Word {
    const char *name;
    // The address of the variable that holds the builder, so the builder is read through *word
    // when a test runs and not while kWords is being initialised.
    VDbuilder *word;
    VDgroupFn setup;
    VDqueryFn query;
    int32_t horizYLabel;       // the answer to flag 17 once set up
};
const Word kWords[] = {
    {"VDknob", &VDknob, VDknobSetup, VDknobQuery, 1},
    {"VDfader", &VDfader, VDfaderSetup, VDfaderQuery, 0},
    {"VDfan", &VDfan, VDfanSetup, VDfanQuery, 1},
    {"VDface", &VDface, VDfaceSetup, VDfaceQuery, 1},
    {"VDhistdial", &VDhistdial, VDhistdialSetup, VDhistdialQuery, 1},
    {"VDanclock", &VDanclock, VDanclockSetup, VDanclockQuery, 1},
};

TEST_F(RoundTest, WordsAreRegisteredAndFillTheirTables)
{
    for (const Word &w : kWords) {
        void *f = nullptr;
        ASSERT_EQ(VIgetExtGraph(w.name, &f), 1) << w.name;
        EXPECT_EQ(f, reinterpret_cast<void *>(*w.word)) << w.name;
        // Zeroed, so that entry and update stay null unless the builder sets them, and the other
        // methods are non-null only if it does.
        VDformatter t{};
        EXPECT_EQ((*w.word)(&t), &t);
        EXPECT_EQ(t.entry, nullptr);
        EXPECT_EQ(t.update, nullptr);
        EXPECT_EQ(t.setup, w.setup) << w.name;
        EXPECT_EQ(t.query, w.query) << w.name;
        EXPECT_NE(t.cleanup, nullptr);
        EXPECT_NE(t.drcontext, nullptr);
        EXPECT_NE(t.drdata, nullptr);
        EXPECT_NE(t.takedata, nullptr);
        EXPECT_EQ(t.message(nullptr, 3, 0, 0), 1);
        EXPECT_EQ(t.cleanup(nullptr), 0);
    }
}

TEST_F(RoundTest, QueriesAnswerBoxesAndWarnOnUnknownFlags)
{
    for (const Word &w : kWords) {
        // The history dial gets three slots because with one slot it keeps no trail; the other
        // types are set up with one.
        QN_DATAGROUP *dg = graph(*w.word, 1, std::string(w.name) == "VDhistdial" ? 3 : 1, 0);
        // Neither refusal needs a place for the answer: a null group, and then a group that has
        // not been set up, both return 0 with a null output pointer.
        EXPECT_EQ(w.query(nullptr, V_Q_DATABOX, 0, nullptr), 0) << w.name;
        EXPECT_EQ(w.query(dg, V_Q_DATABOX, 0, nullptr), 0) << w.name << ": no record yet";
        ASSERT_TRUE(start(dg)) << w.name;
        double b[4] = {0, 0, 0, 0}, s[2] = {0, 0};
        EXPECT_EQ(w.query(dg, V_Q_DATABOX, 0, b), 1) << w.name;
        EXPECT_EQ(w.query(dg, V_Q_SLOTSIZE, 0, s), 1) << w.name;
        EXPECT_GT(b[2], b[0]) << w.name;
        EXPECT_GT(s[0], 0) << w.name;
        // This answer is passed through one byte, unlike the doubles of the box and slot queries.
        uint8_t clipping = 0;
        EXPECT_EQ(w.query(dg, V_Q_CLIPPING, 0, &clipping), 1) << w.name;
        EXPECT_EQ(clipping, 1) << w.name;
        // Cleared so that the warning looked for below must come from the queries that follow.
        // Flag 18 is the one expected to warn for every type.
        reports.clear();
        EXPECT_EQ(w.query(dg, V_Q_HORIZ_YLABEL, 0, nullptr), w.horizYLabel) << w.name;
        EXPECT_EQ(w.query(dg, 18, 0, nullptr), 0) << w.name;
        EXPECT_TRUE(saw("1/4 Unknown query flag.")) << w.name;
        EXPECT_TRUE(saw("[" + std::string(w.name) + "]")) << w.name;
    }
}

// ---- Rotary knob ----

class KnobTest : public RoundTest {
protected:
    // Centre and pointer length of the one knob, as setup places them
    // without labels or ticks.
    void geometry(QN_DATAGROUP *dg)
    {
        box(dg, b_, s_);
        cx_ = b_[0] + s_[0] / 2;
        cy_ = b_[1] + s_[1] / 2;
        // With s_ = {100, 80} the radius is min(50, 40) - 1 = 39. The adjustment of cy_ then
        // compares the middle, 40, with (80 - 39) / 2 = 20.5 and keeps the middle.
        const int radius = (int)std::trunc(std::min(s_[0] / 2, s_[1] - s_[1] / 2) - 1);
        cy_ = std::max(cy_, b_[1] + (s_[1] - radius) / 2);
        // Integer division: radius 39 gives a hub of 6 and a pointer of 39 - 6 - 2 = 31 pixels,
        // which along probes at 31 * 3 / 4 = 23.
        const int hub = radius / 6;
        length_ = radius - hub - 2;
    }
    // Pixels of colour c around the point three quarters along the
    // pointer at angle degrees (a 5 x 5 window: the groove is two pixels
    // wide and lands within a pixel of the exact line).
    int along(int degrees, uint32_t c) const { return polar(cx_, cy_, length_ * 3 / 4, degrees, c, 2); }
    double b_[4], s_[2], cx_ = 0, cy_ = 0;
    int length_ = 0;
};

TEST_F(KnobTest, PointerTurnsOverThreeQuartersOfTheCircle)
{
    QN_DATAGROUP *dg = graph(VDknob, 1, 1, 0);
    ASSERT_TRUE(start(dg));
    geometry(dg);
    // On a very short pointer the 5 x 5 windows of neighbouring angles would come close to one
    // another, and a count of 0 at the old place would prove little.
    ASSERT_GT(length_, 12);
    // value -> pointer angle: 0 at 225, 50 straight up, 100 at -45.
    const struct {
        double value;
        // The pointer sweeps 270 degrees clockwise from 225. Value 25 turns it by 67 whole
        // degrees, to 158; 315 is the same direction as -45.
        int angle;
    } cases[] = {{0, 225}, {50, 90}, {100, 315}, {25, 158}};
    for (const auto &c : cases) {
        frame(dg, {c.value});
        EXPECT_GE(along(c.angle, kPixWhite), 2) << "groove at " << c.angle << " for " << c.value;
        // The other angles of the table are at least 67 degrees away, so the limit of 20 skips
        // just the angle now in use. A groove left over from an earlier value would show up as
        // white there.
        for (const auto &o : cases)
            if (std::abs(o.angle - c.angle) > 20) {
                EXPECT_EQ(along(o.angle, kPixWhite), 0) << "old groove at " << o.angle << " filled in";
            }
    }
}

TEST_F(KnobTest, ThresholdColourRepaintsTheBodyWhenThePointerMoves)
{
    QN_DATAGROUP *dg = graph(VDknob, 1, 1, 0);
    // Scaled to 0..32767, value 20 is 6553 and falls under the red threshold; 80 is 26213 and
    // falls under the green one.
    const VIctt ctt[] = {{16383, kRed}, {32767, kGreen}};
    VPvdctt(VGdgvd(dg, 1), 2, ctt);
    ASSERT_TRUE(start(dg));
    geometry(dg);
    frame(dg, {20});
    EXPECT_EQ(along(0, kPixRed), 25) << "body in the colour of value 0 from the context";
    frame(dg, {80});
    EXPECT_EQ(along(0, kPixGreen), 25) << "moved: body repainted in the new value's colour";
    // The sum is 7077645 / 32767 = 215 after truncation, so the groove stands at 10 degrees. That
    // is beside the window at 0 degrees, whose 25 green pixels therefore belong to the body.
    EXPECT_GE(along(225 - (26213 * 270 + 135) / 32767, kPixWhite), 2);
    // Drawing the same value again must leave the body whole in its colour.
    frame(dg, {80});
    EXPECT_EQ(along(0, kPixGreen), 25);
}

TEST_F(KnobTest, ValueLabelStandsBelowTheKnobWhenItFits)
{
    // Red pixels below the knob body: the label, in the value's colour.
    auto label_pixels = [&](uint32_t ctx) {
        // Each call builds its own graph, so the two counts differ only by the context flags
        // passed in.
        QN_DATAGROUP *dg = graph(VDknob, 1, 1, 0);
        dg->context |= ctx;
        EXPECT_TRUE(start(dg));
        frame(dg, {42});   // the groove points up and left, away from the column scanned
        double b[4], s[2];
        box(dg, b, s);
        const int xc = (int)(b[0] + s[0] / 2);
        int bottom = (int)(b[1] + s[1] / 2);
        // Walks down from the centre while the column stays red, which ends at the lower edge of
        // the body. A white groove in this column would stop the walk early, hence the value 42
        // above.
        while (bottom > b[1] && at(xc, bottom - 1) == kPixRed)
            bottom--;
        int k = 0;
        // Stops one row short of the edge found, so that the body's own last rows are not counted
        // as label.
        for (int y = (int)b[1]; y < bottom - 1; y++)
            for (int x = (int)b[0]; x <= (int)b[2]; x++)
                k += at(x, y) == kPixRed;
        // The graph is deleted here and also taken off mine_, so that the fixture's list keeps no
        // pointer to a deleted graph.
        VPdgdelete(dg);
        mine_.pop_back();
        return k;
    };
    EXPECT_EQ(label_pixels(0), 0);
    EXPECT_GT(label_pixels(V_CTX_CONTEXT | V_CTX_VTICS | V_CTX_VTICLABELS), 0);
}

TEST_F(KnobTest, EmptyRangeAndTinyGraphsFinish)
{
    // Ticks over an empty range are laid out once and drawn without looping.
    QN_DATAGROUP *dg = graph(VDknob, 1, 1, 0, 5, 5);
    dg->context |= V_CTX_CONTEXT | V_CTX_VTICS | V_CTX_VTICLABELS;
    ASSERT_TRUE(start(dg));
    // 5 lies on the empty range and 7 above it; both must draw and return.
    frame(dg, {5});
    frame(dg, {7});
    // A pointer shorter than 3 pixels fails setup without a message.
    QN_DATAGROUP *tiny = graph(VDknob, 1, 1, 0);
    // A viewport of 8 x 8 pixels allows at most radius 4 - 1 = 3, hub 3 / 6 = 0 and so a pointer
    // of 3 - 0 - 2 = 1 pixel.
    float vp[4] = {0.1f, 0.1f, 0.1f + 8.0f / W, 0.1f + 8.0f / H};
    std::memcpy(tiny->vp, vp, sizeof vp);
    reports.clear();
    EXPECT_FALSE(start(tiny));
    EXPECT_FALSE(saw("Graph too small to display."));
}

// ---- Fader ----

class FaderTest : public RoundTest {
protected:
    // Data box, thumb height and track ends as drcontext lays them out
    // without an outline.
    void geometry(QN_DATAGROUP *dg)
    {
        box(dg, b_, s_);
        const double w = b_[2] - b_[0], h = b_[3] - b_[1];
        // The thumb is half the smaller side, and the track ends lie half a thumb inside the box
        // so that the thumb never leaves it. For w = 39 and h = 99, th_ is 20 and the track runs
        // from 10 to 89 above b_[1].
        th_ = std::min(w + 1, h) / 2;
        bottom_ = b_[1] + th_ / 2;
        top_ = b_[3] - th_ / 2;
    }
    // Lower edge of the thumb for value v of 0..100.
    double thumb_y(double v) const
    {
        // The value is truncated to the scaled range before it is mapped, and the pixel offset is
        // truncated again. With a track of 79 pixels, 50 becomes 16383 and the offset 39; 0 gives
        // b_[1] and 100 gives b_[3] - th_.
        const double s = std::trunc(v * 32767.0 / 100.0);
        return std::trunc((top_ - bottom_) * s / 32767.0) + bottom_ - th_ / 2;
    }
    double b_[4], s_[2], th_ = 0, bottom_ = 0, top_ = 0;
};

TEST_F(FaderTest, ThumbFollowsTheValueAndTheOldOneIsErased)
{
    QN_DATAGROUP *dg = graph(VDfader, 1, 1, 0);
    place(dg, 20, 10, 40, 100);
    ASSERT_TRUE(start(dg));
    geometry(dg);
    const int x = (int)b_[0] + 1;   // inside the thumb, left of the track
    frame(dg, {0});
    const int thumb = (int)th_ - 1;   // rows of the thumb less its white centre line
    EXPECT_NEAR(column(x, (int)b_[1], (int)b_[3], kPixRed), thumb, 1);
    // At value 0 the middle of the thumb lies on the lower track end, which is where its centre
    // line is looked for.
    EXPECT_GT(near(x + 2, bottom_, kPixWhite), 0) << "the centre line";
    EXPECT_EQ(at(x, (int)thumb_y(0) + 1), kPixRed);
    frame(dg, {100});
    EXPECT_NEAR(column(x, (int)b_[1], (int)b_[3], kPixRed), thumb, 1) << "one thumb: the old one erased";
    EXPECT_EQ(at(x, (int)thumb_y(0) + 1), 0u) << "erased to the frame colour";
    EXPECT_EQ(at(x, (int)thumb_y(100) + 1), kPixRed);
    // If the two thumbs overlapped, the row checked for erasing could lie inside the new thumb and
    // would rightly be red.
    ASSERT_GT(thumb_y(100), thumb_y(0) + th_) << "the two places do not overlap";
    frame(dg, {0});
    EXPECT_EQ(at(x, (int)thumb_y(100) + 1), 0u);
    EXPECT_EQ(at(x, (int)thumb_y(0) + 1), kPixRed);
}

TEST_F(FaderTest, LevelLabelsShowTheFixedScale)
{
    // The scale runs downwards and is not linear: the top of the range reads 0, the bottom 131,
    // and the middle 12.
    const struct {
        double v;
        const char *text;
    } cases[] = {{1, "0"}, {0, "131"}, {0.5, "12"}};
    for (const auto &c : cases) {
        char out[512] = "";
        double v = c.v;
        EXPECT_EQ(VDfaderLevelLabel(nullptr, &v, out, nullptr), 1);
        EXPECT_STREQ(out, c.text) << c.v;
    }
    char out[512];
    // A null value asks for the size of the labels instead of a text. The same buffer then holds a
    // VXlblextent, copied out bytewise because a char array need not be aligned for that type.
    ASSERT_EQ(VDfaderLevelLabel(nullptr, nullptr, out, nullptr), 1);
    VXlblextent e;
    std::memcpy(&e, out, sizeof e);
    EXPECT_EQ(e.width, 2);
    EXPECT_EQ(VDfaderLevelLabel(nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(FaderTest, ScaleThatDoesNotFitIsDroppedAndTheFaderStillDrawn)
{
    QN_DATAGROUP *dg = graph(VDfader, 1, 1, 0);
    place(dg, 20, 10, 6, 80);
    dg->context |= V_CTX_CONTEXT | V_CTX_VTICS | V_CTX_VTICLABELS;
    ASSERT_TRUE(start(dg)) << "the fader goes on without its scale";
    EXPECT_TRUE(saw("1/15 Graph too small: tick labels not displayed. [VDfader]"));
    double b[4], s[2];
    box(dg, b, s);
    // 20 is the x given to place, so no room was taken at the left for the scale that was dropped.
    EXPECT_EQ(b[0], 20) << "the data area keeps the whole width";
    frame(dg, {50});
    EXPECT_GT(column((int)b[0] + 1, (int)b[1], (int)b[3], kPixRed), 0);
}

TEST_F(FaderTest, ScaleThatFitsNarrowsTheDataArea)
{
    QN_DATAGROUP *dg = graph(VDfader, 1, 1, 0);
    place(dg, 20, 10, 60, 90);
    // Labels are left out of the flags on purpose: the shift of the data area is then exactly one
    // tick length, with no text width in it.
    dg->context |= V_CTX_CONTEXT | V_CTX_VTICS;
    ASSERT_TRUE(start(dg));
    EXPECT_FALSE(saw("Graph too small"));
    double b[4], s[2];
    box(dg, b, s);
    EXPECT_EQ(b[0], 20 + VXtic_length()) << "ticks without labels take one tick length";
}

// ---- Fan ----

class FanTest : public RoundTest {
protected:
    void geometry(QN_DATAGROUP *dg)
    {
        box(dg, b_, s_);
        cx_ = b_[0] + s_[0] / 2;
        cy_ = b_[1] + s_[1] / 2;
        // The sector's circle must fit both ways around the centre: s_ = {100, 80} gives min(50,
        // 40) - 1 = 39.
        radius_ = (int)std::trunc(std::min(s_[0] / 2, s_[1] / 2) - 1);
    }
    double b_[4], s_[2], cx_ = 0, cy_ = 0;
    int radius_ = 0;
};

TEST_F(FanTest, SectorRunsClockwiseFromThreeOClock)
{
    QN_DATAGROUP *dg = graph(VDfan, 1, 1, 0);
    ASSERT_TRUE(start(dg));
    geometry(dg);
    // Half way out, a 3 x 3 window at the middle of a quadrant is either inside the sector or
    // clear of it. A quadrant counts as filled only when its 9 pixels are red.
    const int r = radius_ / 2;
    // Each row: the value, then which of the four quadrant middles
    // (45, 135, 225, 315 degrees) are red afterwards.
    const struct {
        double value;
        bool red[4];
    } steps[] = {
        {25, {false, false, false, true}},   // 3 to 6 o'clock
        {50, {false, false, true, true}},    // rose: the lower half
        {25, {false, false, false, true}},   // fell: the lower left cleared
        {100, {true, true, true, true}},
        {0, {false, false, false, false}},
    };
    // The steps share one graph and depend on their order: a rise adds to the sector left by the
    // step before, and a fall has to clear part of it.
    for (const auto &st : steps) {
        frame(dg, {st.value});
        for (int q = 0; q < 4; q++)
            EXPECT_EQ(polar(cx_, cy_, r, 45 + 90 * q, kPixRed) == 9, st.red[q])
                << "value " << st.value << " quadrant at " << 45 + 90 * q;
    }
}

// The filled sectors drawn while the hook is on: (radius, start, sweep).
std::vector<std::array<int, 3>> g_sectors;
// The log hook is a plain function and can't carry state of its own, so it collects into
// g_sectors. Records with other codes are passed over.
void keep_sector(const GRlogRecord *r)
{
    if (r->code == GR_OP_F_SECTOR)
        g_sectors.push_back({r->value[0], r->value[1], r->value[2]});
}

TEST_F(FanTest, OneVariablePaintsOnlyWhatChanged)
{
    QN_DATAGROUP *dg = graph(VDfan, 1, 1, 0);
    ASSERT_TRUE(start(dg));
    geometry(dg);
    // Drawn before the hook is set: this frame makes the starting sector and must not be recorded.
    frame(dg, {25});
    const int r = radius_ - 2;
    // The sector's end in degrees, going clockwise from 360. For 25 the sweep is (8191 * 360 +
    // 180) / 32767 = 89, so the end is 271; for 50 it is exactly 180, so the end is 180.
    auto end = [](double v) { return 360 - ((int)std::trunc(v * 32767.0 / 100.0) * 360 + 180) / 32767; };
    const int a25 = end(25), a50 = end(50);
    ASSERT_EQ(a50, 180);
    struct Step {
        double value;
        std::vector<std::array<int, 3>> sectors;
    };
    // With a25 = 271 and a50 = 180 the rise is a sweep of -91 from 271. The fall clears at the
    // full radius from 175, 5 degrees past the old end, over 96 degrees up to 271, then refills 10
    // degrees of the kept sector from there.
    const Step steps[] = {
        {50, {{r, a25, a50 - a25}}},                                      // rose: only the new part
        {50, {}},                                                         // unchanged: nothing
        {25, {{radius_, a50 - 5, a25 - a50 + 5}, {r, a25, std::min(360 - a25, 10)}}},   // fell: cleared, edge mended
    };
    // The hook in place is kept and put back after the loop. The loop uses EXPECT and not ASSERT,
    // so a failed step does not return before that.
    GRlogHook previous = GRsetLogHook(keep_sector);
    for (const Step &st : steps) {
        g_sectors.clear();
        frame(dg, {st.value});
        EXPECT_EQ(g_sectors, st.sectors) << "value " << st.value;
    }
    GRsetLogHook(previous);
}

TEST_F(FanTest, SecondVariableFillsTheInnerSector)
{
    QN_DATAGROUP *dg = graph(VDfan, 2, 1, 0);
    ASSERT_TRUE(start(dg));
    geometry(dg);
    double w, h;
    space(&w, &h);
    // 75 sweeps 270 degrees clockwise and ends at 90, so 180 is covered and 45 is not. 25 covers
    // just the lower right quarter, where the inner sector hides the first variable's red.
    frame(dg, {75, 25});
    EXPECT_EQ(polar(cx_, cy_, radius_ - 4, 180, kPixRed), 9) << "outer ring: first variable to 90 degrees";
    EXPECT_EQ(polar(cx_, cy_, radius_ - 4, 45, kPixRed), 0);
    EXPECT_EQ(polar(cx_, cy_, (radius_ - (int)h) / 2, 315, kPixGreen), 9) << "inner: second variable";
    EXPECT_EQ(polar(cx_, cy_, (radius_ - (int)h) / 2, 180, kPixRed), 9) << "beyond the inner sector";
    // The values change places, so the first sector shrinks while the second grows; green must now
    // reach 180 degrees inside, with no red left in the outer ring there.
    frame(dg, {25, 75});
    EXPECT_EQ(polar(cx_, cy_, radius_ - 4, 180, kPixRed), 0) << "both sectors redrawn";
    EXPECT_EQ(polar(cx_, cy_, (radius_ - (int)h) / 2, 180, kPixGreen), 9);
}

TEST_F(FanTest, LabelsThatDoNotFitAreDroppedAndTheFanStillDrawn)
{
    double w, h;
    space(&w, &h);
    QN_DATAGROUP *dg = graph(VDfan, 1, 1, 0);
    place(dg, 10, 10, 100, 2 * h + 6);   // room for the sector, not for 2 label lines
    dg->context |= V_CTX_CONTEXT | V_CTX_VTICS | V_CTX_VTICLABELS;
    ASSERT_TRUE(start(dg)) << "set up without value labels";
    EXPECT_TRUE(saw("1/15 Graph too small: value labels not displayed. [VDfan]"));
    // Read after start, because the box is the one setup settled on once the labels were dropped.
    geometry(dg);
    frame(dg, {100});
    EXPECT_EQ(polar(cx_, cy_, radius_ / 2, 90, kPixRed), 9);
}

TEST_F(FanTest, TooSmallForTheSectorsFails)
{
    QN_DATAGROUP *dg = graph(VDfan, 2, 1, 0);
    // 12 x 12 pixels leave a radius of at most 6 - 1 = 5, too little for an outer ring and an
    // inner sector.
    place(dg, 10, 10, 12, 12);
    EXPECT_FALSE(start(dg));
    EXPECT_TRUE(saw("2/15 Graph too small to display. [VDfan]"));
}

// ---- Face ----

class FaceTest : public RoundTest {
protected:
    void geometry(QN_DATAGROUP *dg)
    {
        box(dg, b_, s_);
        // The centre is truncated to whole pixels relative to the box before the box's origin is
        // added. With s_ = {101, 80} it is (50, 40) and r_ is 39.
        const int cx = (int)std::trunc(s_[0] / 2), cy = (int)std::trunc(s_[1] / 2);
        x_ = b_[0] + cx;
        y_ = b_[1] + cy;
        r_ = std::min(cx, cy) - 1;
    }
    double b_[4], s_[2], x_ = 0, y_ = 0;
    int r_ = 0;
};

TEST_F(FaceTest, EyesGrowAndTheMouthBendsWithTheValue)
{
    QN_DATAGROUP *dg = graph(VDface, 1, 1, 0);
    ASSERT_TRUE(start(dg));
    geometry(dg);
    // Below this size the eyes and the bend of the mouth shrink to a few pixels, and the 3 x 3
    // windows could no longer tell the cases apart.
    ASSERT_GE(r_, 40);
    const int third = r_ / 3, eye = r_ / 10;
    // For r_ = 40, c is trunc(0.5 * 10) = 5 and lift is 10 + 2 = 12. The mouth's ends are then 12
    // rows above base in a smile and 12 below it in a frown, well apart for the windows.
    const int c = (int)std::trunc(0.5 * (r_ >> 2)), lift = 2 * c + (c >> 1);
    const double base = y_ - r_ / 2, xEnd = x_ - r_ / 2;
    frame(dg, {100});
    // These are the inner edges of the two eyes, the points nearest the middle of the face. They
    // are red at radius r_ / 10 and clear once the radius is 0.
    EXPECT_GT(near(x_ - third + eye, y_, kPixRed), 0) << "left eye of radius r / 10";
    EXPECT_GT(near(x_ + third - eye, y_, kPixRed), 0) << "right eye";
    EXPECT_GT(near(xEnd, base + lift, kPixRed), 0) << "smile: the ends turned up";
    EXPECT_EQ(near(xEnd, base - lift, kPixRed), 0);
    frame(dg, {0});
    EXPECT_EQ(near(x_ - third + eye, y_, kPixRed), 0) << "eyes of radius 0, the face repainted";
    EXPECT_GT(near(xEnd, base - lift, kPixRed), 0) << "frown";
    EXPECT_EQ(near(xEnd, base + lift, kPixRed), 0);
    // Level brows at v = 0.5 and a flat mouth.
    frame(dg, {50});
    EXPECT_GT(near(xEnd, base, kPixRed), 0);
    EXPECT_EQ(near(xEnd, base + lift, kPixRed), 0);
    EXPECT_EQ(near(xEnd, base - lift, kPixRed), 0);
}

TEST_F(FaceTest, SeveralVariablesDrawIntoTheSameFace)
{
    QN_DATAGROUP *dg = graph(VDface, 2, 1, 0);
    ASSERT_TRUE(start(dg));
    geometry(dg);
    const int c = (int)std::trunc(0.5 * (r_ >> 2)), lift = 2 * c + (c >> 1);
    // Opposite extremes put the two mouths' ends 2 * lift rows apart, so the green frown drawn
    // into the face can't hide the red smile there.
    frame(dg, {100, 0});
    EXPECT_GT(near(x_ - r_ / 2, y_ - r_ / 2 + lift, kPixRed), 0);
    EXPECT_GT(near(x_ - r_ / 2, y_ - r_ / 2 - lift, kPixGreen), 0);
}

TEST_F(FaceTest, LabelsThatDoNotFitAreDroppedAndTheFaceStillDrawn)
{
    QN_DATAGROUP *dg = graph(VDface, 1, 1, 0);
    place(dg, 10, 10, 18, 60);   // narrower than the 20 pixels labels need
    dg->context |= V_CTX_CONTEXT | V_CTX_VTICS | V_CTX_VTICLABELS;
    ASSERT_TRUE(start(dg)) << "set up without value labels";
    EXPECT_TRUE(saw("1/15 Graph too small: value labels not displayed. [VDface]"));
    geometry(dg);
    frame(dg, {100});
    EXPECT_GT(count(kPixRed), 0);
}

// ---- History dial ----

class HistdialTest : public RoundTest {
protected:
    void geometry(QN_DATAGROUP *dg)
    {
        box(dg, b_, s_);
        x_ = b_[0] + s_[0] / 2;
        // The dial is a half circle standing at least 5 pixels above the bottom of the slot. With
        // s_ = {100, 60} the radius is min(50, 55) - 1 = 49, the pivot is max(5, 5.5) = 5.5 above
        // b_[1] and length_ is 46.
        const int radius = (int)std::trunc(std::min(s_[0] / 2, s_[1] - 5) - 1);
        y_ = b_[1] + std::max(5.0, (s_[1] - radius) / 2);
        length_ = radius - 3;
    }
    static int angle(double v)
    {
        // The range sweeps from 180 degrees at the left, over 90 at the top, to 0 at the right.
        // Adding 90 before the division rounds the sweep: 50 gives (16383 * 180 + 90) / 32767 =
        // 90.
        const int s = (int)std::trunc(v * 32767.0 / 100.0);
        return 180 - (s * 180 + 90) / 32767;
    }
    // More than half of the 3 x 3 window at the needle's tip has to be red, so a stray pixel does
    // not pass for a marker.
    bool marker(double v) const { return polar(x_, y_, length_, angle(v), kPixRed) >= 5; }
    double b_[4], s_[2], x_ = 0, y_ = 0;
    int length_ = 0;
};

TEST_F(HistdialTest, NeedleLeavesATrailAndTheOldestMarkerIsErased)
{
    QN_DATAGROUP *dg = graph(VDhistdial, 1, 5, 0);
    ASSERT_TRUE(start(dg));
    geometry(dg);
    const double values[] = {0, 25, 50, 75, 100};
    for (double v : values)
        frame(dg, {v});
    for (double v : values)
        EXPECT_TRUE(marker(v)) << "marker at " << v;
    // Markers sit at the full length, so half way along only a needle can leave red.
    EXPECT_GT(polar(x_, y_, length_ / 2, angle(100), kPixRed), 0) << "the needle at the newest value";
    EXPECT_EQ(polar(x_, y_, length_ / 2, angle(75), kPixRed), 0) << "the old needle erased";
    // With five slots in use this sixth value pushes out the marker at 180 degrees. Its own marker
    // is at 163 degrees, to the side of the place that must now be clear.
    frame(dg, {10});
    EXPECT_FALSE(marker(0)) << "the sixth iteration erases the oldest marker";
    for (double v : {25.0, 50.0, 75.0, 100.0, 10.0})
        EXPECT_TRUE(marker(v)) << "marker at " << v;
}

TEST_F(HistdialTest, OneSlotHasNoTrail)
{
    QN_DATAGROUP *dg = graph(VDhistdial, 1, 1, 0);
    ASSERT_TRUE(start(dg));
    geometry(dg);
    // With a single slot the second frame already counts as an overflow of the trail, so the first
    // marker goes at once.
    frame(dg, {0});
    EXPECT_TRUE(marker(0));
    frame(dg, {100});
    EXPECT_FALSE(marker(0));
    EXPECT_TRUE(marker(100));
}

TEST_F(HistdialTest, TooSmallForFiveNeedlesFails)
{
    QN_DATAGROUP *dg = graph(VDhistdial, 5, 3, 0);
    // Half the width less one pixel leaves a radius of at most 29, which has to serve the needles
    // of five variables.
    place(dg, 10, 10, 60, 36);
    EXPECT_FALSE(start(dg));
    EXPECT_TRUE(saw("2/15 Graph too small to display. [VDhistdial]"));
}

// ---- Analog clock ----

class ClockTest : public RoundTest {
protected:
    void geometry(QN_DATAGROUP *dg)
    {
        box(dg, b_, s_);
        const int cx = (int)std::trunc(s_[0] / 2);
        int cy = (int)std::trunc(s_[1] / 2);
        // For a slot of 120 x 120 the centre is (60, 60) and the radius 59. The line after it can
        // raise the centre but not lower it.
        const int radius = (int)std::trunc(std::min<double>(cx, s_[1] - cy) - 1);
        cy = (int)std::trunc(std::max<double>(cy, (s_[1] - radius) / 2));
        x_ = b_[0] + cx;
        y_ = b_[1] + cy;
        double w, h;
        space(&w, &h);
        // The ticks are one blank high when ten blanks fit into the smaller side, otherwise half
        // that. With h = 16 and a side of 120, 160 does not fit, so tick is 8 and hand_ is 59 - 8
        // - 2 = 49.
        const int tick = 10 * (int)h <= std::min(s_[0], s_[1]) ? (int)h : (int)h / 2;
        hand_ = radius - tick - 2;
    }
    static int angle(double v)
    {
        const int s = (int)std::trunc(v * 32767.0 / 100.0);
        // Adding 16384 rounds to the nearest degree: 25 gives (8191 * 360 + 16384) / 32767 = 90
        // and so angle 0. The result runs from 90 down to -270, and callers bring it into 0..359
        // themselves.
        return 90 - (s * 360 + 16384) / 32767;
    }
    double b_[4], s_[2], x_ = 0, y_ = 0;
    int hand_ = 0;
};

TEST_F(ClockTest, HandTurnsOnceClockwiseFromTwelve)
{
    QN_DATAGROUP *dg = graph(VDanclock, 1, 1, 0);
    ASSERT_TRUE(start(dg));
    geometry(dg);
    const int len = (hand_ - 1) * 3 / 4;
    const struct {
        double value;
        int degrees;
    } cases[] = {{0, 90}, {25, 0}, {50, 270}, {75, 180}, {100, 90}};
    // -1 stands for no hand drawn yet; real angles in the table are 0 or more.
    int previous = -1;
    for (const auto &c : cases) {
        frame(dg, {c.value});
        // Value 100 gives -270, which becomes 90 after adding 360: a full turn ends where value 0
        // began.
        EXPECT_EQ((angle(c.value) + 360) % 360, c.degrees % 360) << c.value;
        EXPECT_GT(polar(x_, y_, len, c.degrees, kPixRed), 0) << "hand for " << c.value;
        if (previous >= 0 && previous != c.degrees) {
            EXPECT_EQ(polar(x_, y_, len, previous, kPixRed), 0) << "old hand erased";
        }
        previous = c.degrees;
    }
}

TEST_F(ClockTest, ErasingOneHandRepairsTheOtherAfterAnOverlap)
{
    QN_DATAGROUP *dg = graph(VDanclock, 2, 1, 0);
    ASSERT_TRUE(start(dg));
    geometry(dg);
    // The first variable's hand is a quarter shorter. For hand_ = 49, step is 12 and shortLen 36,
    // so the point at 18 lies on both hands when they coincide.
    const int step = hand_ / 4, shortLen = (hand_ - 1) - step;
    // Both hands at 6 o'clock: the long green one, drawn second, covers
    // the short red one.
    frame(dg, {50, 50});
    // A single pixel is tested for green, while the red count takes the whole 3 x 3 window:
    // nothing of the covered hand may show at its sides.
    EXPECT_EQ(polar(x_, y_, shortLen / 2, 270, kPixGreen, 0), 1);
    EXPECT_EQ(polar(x_, y_, shortLen / 2, 270, kPixRed), 0);
    // The short hand moves away: its erasing cuts the long one, which is
    // drawn again.
    frame(dg, {0, 50});
    EXPECT_GT(polar(x_, y_, shortLen / 2, 90, kPixRed), 0);
    EXPECT_GE(polar(x_, y_, shortLen / 2, 270, kPixGreen, 0), 1) << "long hand repaired where the short one was";
    // This point lies beyond the short hand's tip, so it shows that the long hand still has its
    // full length.
    EXPECT_GT(polar(x_, y_, hand_ - 2, 270, kPixGreen), 0);
    EXPECT_EQ(polar(x_, y_, shortLen / 2, 270, kPixRed), 0);
}

TEST_F(ClockTest, TooSmallForHandsFails)
{
    QN_DATAGROUP *dg = graph(VDanclock, 1, 1, 0);
    // 8 x 8 pixels give a radius of at most 3, and after the 2 pixels of margin and the tick no
    // more than 1 is left for a hand.
    place(dg, 10, 10, 8, 8);
    EXPECT_FALSE(start(dg));
    EXPECT_TRUE(saw("2/15 Graph too small: clock hands not displayed. [VDanclock]"));
}

// ---- Empty ranges ----

TEST_F(RoundTest, EmptyRangeWithTicksDrawsAndFinishes)
{
    // An empty range (low = high) lays the ticks out once and draws them
    // without looping; every type takes and draws its data.
    for (const Word &w : kWords) {
        QN_DATAGROUP *dg = graph(*w.word, 1, std::string(w.name) == "VDhistdial" ? 3 : 1, 0, 5, 5);
        // The T flags are set along with the V flags, so tick layout over the empty range is asked
        // for on both axes.
        dg->context |= V_CTX_CONTEXT | V_CTX_VTICS | V_CTX_VTICLABELS | V_CTX_TTICS | V_CTX_TTICLABELS;
        ASSERT_TRUE(start(dg)) << w.name;
        // The values lie on, above and below the empty range of 5 to 5.
        frame(dg, {5});
        frame(dg, {7});
        frame(dg, {3});
    }
}

}  // namespace
