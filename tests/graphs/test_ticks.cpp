// Tests of the tick descriptors and tick labels: layout, gap choice and
// scrolling; the default labels under both label styles and the user label
// format; label sizes; one label drawn on the metafile device; arc ticks;
// the axes of a data group.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "qn_datagroup.h"
#include "qn_graphattr.h"
#include "qn_memory.h"
#include "qn_vardesc.h"
#include "qnkit/graphs/formatter_internal.h"
#include "qnkit/graphs/ticks_internal.h"
#include "ticks_fixture.h"

namespace {

using ticktest::Td;
using ticktest::TicksTest;
using ticktest::fake_label;
using ticktest::fake_tld;
using ticktest::FakeLabel;

/* ---- Layout ---- */

struct LayoutCase {
    const char *name;
    double lo, hi;
    // Pixels: the axis length, then the least distances between neighbouring ticks and between
    // neighbouring labels. The layout turns the gaps into axis units, so 30 px on an axis of 100
    // px for 0..100 means 30 units.
    int16_t length, tickGap, labelGap;
    // Least tick distance in axis units rather than pixels. It works without any gap: 0.01 with
    // both gaps 0 gives a step of 0.01.
    double tickSpacing;
    int log;
    // Written to labelInterval before the layout, which may keep or replace it.
    uint8_t presetInterval;
    // expected
    double step;
    // Ticks from one label to the next, so labels are step times interval apart.
    int interval;
    double first;
    // Position of the first tick within a label period, that is its index (first / step) modulo
    // the interval. It is not the number of ticks still to go before a label.
    int phase;
    bool fallback;
};

// In the first case 10 px and 30 px are 10 and 30 units: the step is 10 and labels stand 5 ticks,
// or 50 units, apart. Presetting interval 2 gives step 20 with labels 40 apart, while 3 leads to
// the same layout as no preset. For -3..7 the step is 1, so the first tick has index -3, and -3
// modulo 2 is phase 1. The log case works on exponents: 1..1000 becomes 0..3 with a step of one
// decade.
TEST(TicksLayout, TableOfRanges) {
    const LayoutCase cases[] = {
        {"gaps 10 and 30 over 100 px", 0, 100, 100, 10, 30, 0, 0, 0, 10, 5, 0, 0, false},
        {"spacing 0.01 alone", 0, 1, 100, 0, 0, 0.01, 0, 0, 0.01, 1, 0, 0, false},
        {"preset interval 3 is dropped", 0, 100, 100, 10, 30, 0, 0, 3, 10, 5, 0, 0, false},
        {"preset interval 2 is kept", 0, 100, 100, 10, 30, 0, 0, 2, 20, 2, 0, 0, false},
        {"negative start", -3, 7, 100, 10, 20, 0, 0, 0, 1, 2, -3, 1, false},
        {"log decades", 1, 1000, 300, 50, 100, 0, 1, 0, 1, 1, 0, 0, false},
        {"empty range", 5, 5, 100, 10, 30, 0, 0, 0, 0, 1, 5, 0, true},
        {"reversed range", 10, 0, 100, 10, 30, 0, 0, 0, -10, 1, 10, 0, true},
        {"no pixel length", 0, 100, 0, 10, 30, 0, 0, 0, 100, 1, 0, 0, true},
        {"label gap as long as the axis", 0, 100, 100, 10, 100, 0, 0, 0, 100, 1, 0, 0, true},
        {"labels one each end", 0, 100, 100, 0, 0, 100, 0, 0, 100, 1, 0, 0, false},
        {"step longer than the range", 0, 100, 100, 0, 0, 150, 0, 0, 100, 1, 0, 0, true},
    };
    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh descriptor for each case, because the layout writes its results into the same
        // record that holds its input.
        Td td(c.lo, c.hi, c.length, c.tickGap, c.labelGap);
        td->minTickSpacing = c.tickSpacing;
        td->log = c.log;
        td->labelInterval = c.presetInterval;
        EXPECT_EQ(VXtdsetup(td.td), td.td);
        EXPECT_NEAR(td->tickStep, c.step, 1e-12);
        EXPECT_EQ(td->labelInterval, c.interval);
        EXPECT_NEAR(td->firstTick, c.first, 1e-12);
        EXPECT_EQ(td->labelPhase, c.phase);
        // Fallback means one tick at each end: the step is the whole signed range, as in -10 for
        // 10..0. A step equal to the range is still a normal layout (spacing 100 over 0..100), but
        // 150 over the same range is not.
        EXPECT_EQ((td->flags & VX_TD_FALLBACK) != 0, c.fallback);
        EXPECT_TRUE(td->flags & VX_TD_LAID_OUT);
        if (c.fallback) {
            // With one step across the axis, the pixels per tick are the full length, which is 0
            // in the case without a pixel length, and the first tick sits at the very start.
            EXPECT_EQ(td->pixelsPerTick, c.length);
            EXPECT_EQ(td->firstOffset, 0);
        }
    }
}

TEST(TicksLayout, PixelsOffsetAndKeptSpacings) {
    // 100 units over 200 pixels, so one unit is 2 pixels; offsets and spacings below differ from
    // the values in axis units.
    Td td(-5, 95, 200, 10, 30);
    VXtdsetup(td.td);
    // Spacings from the gaps: 5 and 15 units; step 10 with labels every 20.
    EXPECT_EQ(td->tickStep, 10);
    EXPECT_EQ(td->labelInterval, 2);
    EXPECT_EQ(td->firstTick, 0);
    // The offset is in pixels from the low end: the tick at 0 lies 5 units above -5, which makes
    // 10.
    EXPECT_EQ(td->firstOffset, 10);
    EXPECT_EQ(td->pixelsPerTick, 20);
    EXPECT_EQ(td->labelPhase, 0);
    // The gaps raised the spacings only for the search.
    EXPECT_EQ(td->minTickSpacing, 0);
    // Both fields must be back at their input value, or a later layout of the same descriptor at
    // another length would start from spacings that belong to the old one.
    EXPECT_EQ(td->minLabelSpacing, 0);

    Td off(3, 103, 100, 10, 30);
    VXtdsetup(off.td);
    // The first multiple of 10 at or above 3. It lies 7 units, here also 7 pixels, from the low
    // end, and its index 1 modulo interval 2 gives phase 1.
    EXPECT_EQ(off->firstTick, 10);
    EXPECT_NEAR(off->firstOffset, 7, 1e-12);
    EXPECT_EQ(off->labelPhase, 1);
}

TEST(TicksLayout, FixedPhaseIsKept) {
    Td td(-3, 7, 100, 10, 20);
    // The same range and gaps give phase 1 in the table above. With the flag set, the preset 0 has
    // to survive the layout, so the label falls on the first tick at -3.
    td->flags |= VX_TD_PHASE_FIXED;
    td->labelPhase = 0;
    VXtdsetup(td.td);
    EXPECT_EQ(td->firstTick, -3);
    EXPECT_EQ(td->labelPhase, 0);
}

TEST(TicksLayout, LogAxisFixesTheExponent) {
    Td td(0.0001, 100, 300, 20, 40);
    td->log = 1;
    // A preset exponent that the layout must overwrite. On a log axis the scale is already in
    // decades, and exponent 0 with step 1 puts ticks on whole powers of ten.
    td->decade = -3;
    VXtdsetup(td.td);
    EXPECT_EQ(td->decade, 0);
    EXPECT_TRUE(td->flags & VX_TD_EXP_FIXED);
    // The scale ends are the base 10 logarithms of the range: 0.0001 gives -4 and 100 gives 2. Six
    // decades over 300 pixels leave 50 pixels each, enough for both gaps.
    EXPECT_NEAR(td->scaleLow, -4, 1e-12);
    EXPECT_NEAR(td->scaleHigh, 2, 1e-12);
    EXPECT_EQ(td->tickStep, 1);
}

// Calls the gap search directly, without a layout. The search has to end and report failure
// through labelInterval 0, even where no comparison can succeed, as with not-a-number, or where a
// fixed exponent makes it climb from decade to decade.
TEST(TicksGap, SpacingsThatNoDecadeMeets) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct {
        const char *name;
        double tick, label;
        bool fixed;
    } cases[] = {
        {"no spacing", 0, 0, false},
        {"not a number", nan, 0, false},
        {"infinite label spacing", 1, inf, false},
        {"not a number with a fixed exponent", nan, nan, true},
        {"tiny spacing", 4.9e-324, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Td td(0, 1);
        td->minTickSpacing = c.tick;
        td->minLabelSpacing = c.label;
        if (c.fixed)
            td->flags |= VX_TD_EXP_FIXED;
        // A nonzero start value, so that a 0 afterwards proves the search wrote it.
        td->labelInterval = 5;
        VXticgap(td.td);
        // The tiny spacing only has to end: its powers may run to 0.
        if (std::strcmp(c.name, "tiny spacing") == 0)
            EXPECT_LE(td->labelInterval, 1);
        else
            EXPECT_EQ(td->labelInterval, 0);
    }
}

// The result is a pair of factors for ticks and labels times a power of ten. Here (5, 5) at 10^1
// gives ticks 50 apart, which meets the spacing of 30, and 5 / 5 makes each tick a labelled one.
TEST(TicksGap, FixedExponentSearchesUpward) {
    Td td(0, 1000);
    td->flags |= VX_TD_EXP_FIXED;
    td->decade = 0;
    td->minTickSpacing = 30;
    td->minLabelSpacing = 30;
    VXticgap(td.td);
    // 10^0 is too small; the search moves to 10^1: (5, 5) -> 50.
    EXPECT_EQ(td->decade, 1);
    EXPECT_EQ(td->tickStep, 50);
    EXPECT_EQ(td->labelInterval, 1);
}

/* ---- Scrolling ---- */

TEST(TicksShift, KeepsStepAndMovesTheFirstTick) {
    struct {
        double delta, first, offset;
        // With step 10 and interval 5, labels belong to multiples of 50. Moving by -25 puts the
        // first tick at -20, index -2, and -2 modulo 5 is 3; the phase stays non-negative below
        // zero. Moving by 50 is a full label period and gives phase 0 again.
        int phase;
    } cases[] = {{10, 10, 0, 1}, {5, 10, 5, 1}, {-25, -20, 5, 3}, {50, 50, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.delta);
        Td td(0, 100, 100, 10, 30);
        VXtdsetup(td.td);
        EXPECT_EQ(VXtdshift(td.td, c.delta), td.td);
        EXPECT_EQ(td->low, c.delta);
        EXPECT_EQ(td->high, 100 + c.delta);
        EXPECT_EQ(td->tickStep, 10);
        EXPECT_EQ(td->labelInterval, 5);
        EXPECT_NEAR(td->firstTick, c.first, 1e-12);
        // Distance from the new low end to the first tick, at one pixel per unit: after a shift by
        // 5 the tick at 10 is 5 pixels in.
        EXPECT_NEAR(td->firstOffset, c.offset, 1e-12);
        EXPECT_EQ(td->labelPhase, c.phase);
    }
}

TEST(TicksShift, BeforeLayoutAndInFallbackOnlyTheRangeMoves) {
    // Not laid out yet, so there is no step to work with: the shift moves the range and leaves the
    // computed fields at 0 for a later layout to fill.
    Td fresh(0, 100);
    VXtdshift(fresh.td, 7);
    EXPECT_EQ(fresh->low, 7);
    EXPECT_EQ(fresh->firstTick, 0);
    EXPECT_EQ(fresh->scaleLow, 0);

    // A label gap as long as the axis forces the fallback layout, where the first tick is the low
    // end itself. The shift therefore moves the tick to 7, not to a multiple of some step, and the
    // scale ends go along.
    Td fb(0, 100, 100, 10, 100);
    VXtdsetup(fb.td);
    ASSERT_TRUE(fb->flags & VX_TD_FALLBACK);
    VXtdshift(fb.td, 7);
    EXPECT_EQ(fb->firstTick, 7);
    EXPECT_EQ(fb->scaleHigh, 107);
}

TEST(TicksShift, NegativeExponentUsesWholeMultiples) {
    Td td(0, 1, 100, 10, 20);
    VXtdsetup(td.td);
    ASSERT_EQ(td->decade, -1);
    ASSERT_NEAR(td->tickStep, 0.1, 1e-15);
    // The new low end is 2.5 steps of 0.1, so the first tick is the third multiple, 0.3. It lies
    // 0.05 units or 5 pixels in. Tolerances are needed because 0.1 has no exact binary form.
    VXtdshift(td.td, 0.25);
    EXPECT_NEAR(td->firstTick, 0.3, 1e-12);
    EXPECT_NEAR(td->firstOffset, 5, 1e-9);
}

/* ---- Default labels ---- */

// The label of value from a fresh default block over a laid-out td.
std::string deflabel(VItd *td, double value) {
    ticlabfcn fn = nullptr;
    void *block = VXtddeflbl(td, &fn, nullptr);
    char out[VX_TICLABEL_ROOM];
    // Filled with a visible character, so a label that is not written or not terminated cannot
    // pass for a correct one.
    std::memset(out, 'x', sizeof out);
    fn(block, &value, out, td);
    // The block from VXtddeflbl belongs to the caller. The text is already in the local buffer,
    // and the return copies it into a string.
    VIargfree(block);
    return out;
}

// The decimals follow the distance between labels, not between ticks. With ticks 0.05 apart,
// labels each 0.05 need two decimals (0.50), labels each 0.1 need one (0.5), and labels 1 apart
// need none. Whole numbers round half away from zero, so 0.5 gives 1 where printf's %.0f would
// normally give 0. The new style drops the zero before the point. The old style writes 2500000000
// in full, which does not fit a signed 32-bit integer.
TEST_F(TicksTest, DefaultLabelsByStepAndStyle) {
    struct {
        const char *name;
        double lo, hi, tickSpacing, labelSpacing;
        int newStyle;
        double value;
        const char *text;
    } cases[] = {
        {"step 0.05 major 5, old style", 0, 1, 0.05, 0, 0, 0.5, "0.50"},
        {"step 0.05 major 5, new style", 0, 1, 0.05, 0, 1, 0.25, ".25"},
        {"step 0.05 major 5, new style, above 1", 0, 2, 0.05, 0, 1, 1.25, "1.25"},
        {"step 0.05 major 10, old style", 0, 1, 0.05, 0.1, 0, 0.5, "0.5"},
        {"step 0.1 major 10 prints integers", 0, 10, 0.1, 1, 0, 0.5, "1"},
        {"integer steps round half away from zero", -10, 10, 1, 0, 1, -7.5, "-8"},
        {"integer steps", 0, 100, 10, 0, 1, 40, "40"},
        {"large value, new style", 0, 3e9, 1e8, 0, 1, 2.5e9, "2.5E+09"},
        {"large value, old style", 0, 3e9, 1e8, 0, 0, 2.5e9, "2500000000"},
        {"large negative value, old style", -3e9, 0, 1e8, 0, 0, -1.5e9, "-1500000000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The style is a global switch read when labels are made, so it is set for each case
        // before the layout and the label.
        VXtdusenewlabelstyle(c.newStyle);
        Td td(c.lo, c.hi);
        td->minTickSpacing = c.tickSpacing;
        td->minLabelSpacing = c.labelSpacing;
        VXtdsetup(td.td);
        EXPECT_EQ(deflabel(td.td, c.value), c.text);
    }
}

// Log axes take a general format, which uses exponents for very large or small values. C's %g
// would write 1.5e-05; the expected text has the exponent without its leading zero.
TEST_F(TicksTest, DefaultLabelsOfLogAxes) {
    struct {
        double lo, hi, value;
        int width;
        const char *text;
    } cases[] = {
        {0.0001, 100, 0.001, 6, "0.001"},
        {1, 1000, 1000, 5, "1000"},
        {1, 1e12, 1e10, 5, "1e+10"},
        {1e-9, 1e-5, 1.5e-5, 5, "1.5e-5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        Td td(c.lo, c.hi, 300, 10, 20);
        td->log = 1;
        VXtdsetup(td.td);
        // The function pointer is optional: null is accepted when just the block is wanted.
        void *block = VXtddeflbl(td.td, nullptr, nullptr);
        const VXdeflblargs *b = static_cast<const VXdeflblargs *>(block);
        // For a log axis the width is already in the block when it is created. On a linear axis it
        // stays 0 until the first size query.
        EXPECT_EQ(b->width, c.width);
        EXPECT_EQ(b->useFormat, 1);
        VIargfree(block);
        EXPECT_EQ(deflabel(td.td, c.value), c.text);
    }
}

TEST_F(TicksTest, FallbackLabelsShowOneDecimalForFractionalEnds) {
    VXtdusenewlabelstyle(0);
    Td td(0.5, 2.5, 100, 10, 100);
    VXtdsetup(td.td);
    ASSERT_TRUE(td->flags & VX_TD_FALLBACK);
    ticlabfcn fn = nullptr;
    void *block = VXtddeflbl(td.td, &fn, nullptr);
    char out[VX_TICLABEL_ROOM];
    // Called without a value, the label function reports its size instead of a label: it writes a
    // VXlblextent into the output buffer. Callers must therefore tell the two uses of that buffer
    // apart by whether they passed a value.
    ASSERT_EQ(fn(block, nullptr, out, td.td), 1);
    VXlblextent e;
    // Copied out because a char array need not have the alignment of the struct.
    std::memcpy(&e, out, sizeof e);
    // One digit before the point, plus two characters for the point and one decimal. Zero lines
    // stands for a single line.
    EXPECT_EQ(e.width, 1 + 2);
    EXPECT_EQ(e.lines, 0);
    const VXdeflblargs *b = static_cast<const VXdeflblargs *>(block);
    // The size query also stores the decimals in the block, and the label made next from the same
    // block uses them.
    EXPECT_EQ(b->decimals, 1);
    double v = 2.5;
    fn(block, &v, out, td.td);
    EXPECT_STREQ(out, "2.5");
    VIargfree(block);
}

TEST_F(TicksTest, DefaultBlockIsTheRecordsRealSizeAndSurvivesCopies) {
    Td td(0, 100, 100, 10, 30);
    VXtdsetup(td.td);
    VItld *tld = VItldcreate();
    // The label descriptor gets a copy of its own, since freeing it must not take away the
    // descriptor that the local td still holds.
    tld->td = VItdclone(td.td);
    tld->args = VXtddeflbl(td.td, &tld->fn, nullptr);
    EXPECT_EQ(VIargsize(tld->args), sizeof(VXdeflblargs));
    EXPECT_TRUE(VXisdeflabel(tld->fn));

    // The width computed on first use stays with the block and its copies.
    double ext[2];
    VXticlsize(tld, 7, 9, ext);
    // The longest label is "100": three characters of 7 units.
    EXPECT_EQ(ext[0], 3 * 7);
    VItld *copy = VItldclone(tld);
    EXPECT_EQ(VIargsize(copy->args), sizeof(VXdeflblargs));
    EXPECT_EQ(static_cast<VXdeflblargs *>(copy->args)->width, 3);

    // Reset clears width and decimals in place.
    VXtdresetdeflabel(tld->td, tld->fn, tld->args);
    // The clone has its own argument block, so this reset leaves the copy's width alone.
    EXPECT_EQ(static_cast<VXdeflblargs *>(tld->args)->width, 0);
    // A function that is not the default one leaves its block alone.
    static_cast<VXdeflblargs *>(copy->args)->width = 9;
    // Function and block are passed separately, and the function decides how the block is
    // understood. Without the default function the block could have another layout, so nothing in
    // it may be cleared.
    VXtdresetdeflabel(copy->td, nullptr, copy->args);
    EXPECT_EQ(static_cast<VXdeflblargs *>(copy->args)->width, 9);
    VItldfree(copy);
    VItldfree(tld);
}

TEST_F(TicksTest, ForeignBlocksAreNotTrusted) {
    Td td(0, 100, 100, 10, 30);
    VXtdsetup(td.td);
    char out[VX_TICLABEL_ROOM];
    double v = 50;

    // An 8-byte block of the 32-bit layout: read as a fresh block.
    const unsigned char old[8] = {2, 0, 1, 0, 0x11, 0x22, 0x33, 0x44};
    void *shortBlock = VIargcreate(old, sizeof old);
    // The block is shorter than VXdeflblargs, so neither its fields nor a computed width may be
    // read from or stored in it. The label is still made, from the descriptor alone.
    EXPECT_EQ(VXtddeflabelfcn(shortBlock, &v, out, td.td), 1);
    EXPECT_STREQ(out, "50");
    // The eight bytes must be unchanged: writing the width or decimals back would go past the
    // block.
    EXPECT_EQ(std::memcmp(shortBlock, old, sizeof old), 0);
    VIargfree(shortBlock);

    // A full block whose format pointer is not one of the library's.
    static const char foreign[] = "%n%n%n";
    // This block has the right size and a plausible width, so the size test alone does not reject
    // it. In a printf format %n stores through a pointer argument, and none is passed; the
    // expected plain "50" shows that the string is not used as a format.
    VXdeflblargs b;
    std::memset(&b, 0, sizeof b);
    b.width = 5;
    b.useFormat = 1;
    b.format = foreign;
    void *block = VIargcreate(&b, sizeof b);
    VXtddeflabelfcn(block, &v, out, td.td);
    EXPECT_STREQ(out, "50");
    VIargfree(block);

    // No block and no descriptor at all.
    EXPECT_EQ(VXtddeflabelfcn(nullptr, &v, out, nullptr), 1);
    EXPECT_STREQ(out, "50");
    // Without an output buffer there is nowhere to put a label or an extent, so the result is 0.
    EXPECT_EQ(VXtddeflabelfcn(nullptr, &v, nullptr, td.td), 0);
}

TEST_F(TicksTest, EveryDefaultLabelStaysInsideTheOutput) {
    // The widest label the block allows with the most decimals, in both
    // styles: each fits the 512-byte output and ends there.
    for (int style : {0, 1}) {
        VXtdusenewlabelstyle(style);
        // Written in full with this format, -1.7e308 takes a sign, 309 digits, a point and 300
        // decimals: 611 characters, more than the output holds. With 127 decimals it is 438 and
        // fits.
        VXtdsetlabelformat("%.300f");
        VXdeflblargs b;
        std::memset(&b, 0, sizeof b);
        b.width = 255;
        b.decimals = 127;
        void *block = VIargcreate(&b, sizeof b);
        // The 16 extra bytes are a guard behind the room the label function may use.
        char out[VX_TICLABEL_ROOM + 16];
        std::memset(out, '#', sizeof out);
        double v = -1.7e308;
        VXtddeflabelfcn(block, &v, out, nullptr);
        EXPECT_LT(std::strlen(out), (size_t)VX_TICLABEL_ROOM);
        for (size_t i = VX_TICLABEL_ROOM; i < sizeof out; i++)
            EXPECT_EQ(out[i], '#');
        VIargfree(block);
    }
}

/* ---- Label style and user format ---- */

TEST_F(TicksTest, LabelStyleSwitch) {
    EXPECT_EQ(VXtdusenewlabelstyle(0), 0);
    EXPECT_EQ(VXtdcurrentlabelstyle(), 0);
    // Any nonzero argument counts as 1, and the call returns the style now in force, not the
    // previous one.
    EXPECT_EQ(VXtdusenewlabelstyle(7), 1);
    EXPECT_EQ(VXtdcurrentlabelstyle(), 1);
}

// A label call passes a single double, so the format must consume exactly that. A star would take
// an int that is not passed, %d and %s expect other types, and %% is no conversion and may appear
// freely.
TEST_F(TicksTest, UserLabelFormatTakesOneFloatingConversionOnly) {
    struct {
        const char *format;
        bool taken;
    } cases[] = {
        {"%.3f", true},     {"%8.2e", true},  {"%g%%", true},  {"value %G", true},
        {"%n", false},      {"%f %f", false}, {"%d", false},   {"%s", false},
        {"%*f", false},     {"%.*f", false},  {"plain", false}, {"%f%n", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        // A known format to fall back on: after a refusal it must still be in force, and a report
        // must have been made.
        VXtdsetlabelformat("%.1f");
        size_t before = report_count();
        const char *r = VXtdsetlabelformat(c.format);
        EXPECT_STREQ(VXtdgetlabelformat(), c.taken ? c.format : "%.1f");
        EXPECT_STREQ(r, VXtdgetlabelformat());
        EXPECT_EQ(report_count() > before, !c.taken);
    }
    // Null restores the default format.
    EXPECT_STREQ(VXtdsetlabelformat(nullptr), "%G");
}

TEST_F(TicksTest, UserFormatDrivesNewStyleLabels) {
    VXtdusenewlabelstyle(1);
    VXtdsetlabelformat("%.3f");
    Td td(0, 1, 100, 10, 20);
    VXtdsetup(td.td);
    // The new style takes the three decimals from the user's format; the old style below ignores
    // it and takes one decimal from the step.
    EXPECT_EQ(deflabel(td.td, 0.5), "0.500");
    // Width: the longer of the first tick and the high end, plus the extra
    // characters of a negative exponent.
    EXPECT_EQ(VXlblsize(td.td), 5 + 2);
    VXtdusenewlabelstyle(0);
    EXPECT_EQ(deflabel(td.td, 0.5), "0.5");
}

// Sets the descriptor fields by hand, without a layout, to check the width calculation alone. With
// exponent -2, major 10 means labels 0.1 apart: a digit, the point and one decimal, 3 characters.
// Major 5 means 0.05 and one character more. A minus sign counts too, so -150 outweighs 100.
TEST(TicksLabelSize, DigitsAndExtra) {
    struct {
        const char *name;
        double lo, hi;
        int16_t decade;
        uint8_t major;
        double first;
        int newStyle;
        int width;
    } cases[] = {
        {"old style integers", 0, 100, 1, 5, 0, 0, 3},
        {"old style negative low", -150, 100, 1, 5, -150, 0, 4},
        {"old style small values", 0, 1, 0, 1, 0, 0, 1},
        {"old style, exponent -1 major 10", 0, 10, -1, 10, 0, 0, 2},
        {"old style, exponent -2 major 10", 0, 1, -2, 10, 0, 0, 3},
        {"old style, exponent -2 major 5", 0, 1, -2, 5, 0, 0, 4},
        {"new style", 0, 100, 1, 5, 0, 1, 3},
        {"new style, large", 0, 2.5e9, 8, 5, 0, 1, 7},
    };
    // This test runs without the fixture, so it keeps the global style itself and puts it back at
    // the end.
    int32_t style = VXtdcurrentlabelstyle();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        VXtdusenewlabelstyle(c.newStyle);
        Td td(c.lo, c.hi);
        td->decade = c.decade;
        td->major = c.major;
        td->firstTick = c.first;
        EXPECT_EQ(VXlblsize(td.td), c.width);
    }
    VXtdusenewlabelstyle(style);
}

/* ---- Label extents ---- */

TEST_F(TicksTest, LabelExtentInScreenUnits) {
    struct {
        int32_t width;
        uint16_t lines, perLine;
        // Characters are 7 x 9. With a line length the width is that length, 4 x 7 = 28; without
        // one it is the whole label, 10 x 7 = 70. Zero lines count as one.
        double w, h;
    } cases[] = {{4, 0, 0, 28, 9}, {10, 3, 4, 28, 27}, {10, 2, 0, 70, 18}};
    for (const auto &c : cases) {
        VItld *tld = fake_tld(c.width, c.lines, c.perLine, "x");
        double ext[2] = {-1, -1};
        VXticlsize(tld, 7, 9, ext);
        EXPECT_EQ(ext[0], c.w);
        EXPECT_EQ(ext[1], c.h);
        VItldfree(tld);
    }
    // A descriptor without a label function has no extent. The -1 start values show that both
    // zeros are written.
    VItld *none = VItldcreate();
    double ext[2] = {-1, -1};
    VXticlsize(none, 7, 9, ext);
    EXPECT_EQ(ext[0], 0);
    EXPECT_EQ(ext[1], 0);
    VItldfree(none);
}

TEST_F(TicksTest, LabelExtentWithAFontUsesTheSizeOfM) {
    VItld *tld = fake_tld(4, 0, 0, "x");
    tld->font = VItitlefontcreate();
    GRch_size(1, 1);
    float size[2] = {12.0f, 20.0f};
    // The font record keeps its two sizes as the bits of floats in consecutive words, hence the
    // byte copy instead of an assignment.
    std::memcpy(&tld->font->word[0], size, sizeof size);
    int w0 = 0, h0 = 0;
    GRg_ch_size(&w0, &h0);
    double ext[2];
    // The 100 x 100 character size passed in must be ignored, because a font is present and its
    // "M" is measured instead: 4 x 7 = 28. Measuring changes the device's character size, so it
    // has to be put back afterwards.
    VXticlsize(tld, 100, 100, ext);
    // The metafile measures "M" with its cell whatever the font: 7 x 9.
    EXPECT_EQ(ext[0], 28);
    EXPECT_EQ(ext[1], 9);
    int w1 = 0, h1 = 0;
    GRg_ch_size(&w1, &h1);
    EXPECT_EQ(w0, w1);
    EXPECT_EQ(h0, h1);
    VItldfree(tld);
}

TEST_F(TicksTest, MaxExtentOverValueAxesAndClones) {
    QN_DATAGROUP *dg = VPdgcreate();
    VDP *a = VPvdcreate(nullptr, 8), *b = VPvdcreate(nullptr, 8), *c = VPvdcreate(nullptr, 8);
    VPdgvdadd(dg, a);
    VPdgvdadd(dg, b);
    VPdgvdadd(dg, c);
    a->valLabel = VIadcreate();
    a->valLabel->ticlabels = fake_tld(6, 0, 0, "a");
    b->valLabel = VIadcreate();
    b->valLabel->ticlabels = fake_tld(2, 3, 0, "b");

    double ext[2];
    VXticmaxlsize(dg->first, 7, 9, ext);
    // Width and height are maximised separately and may come from different variables: 6 x 7 = 42
    // from a, 3 x 9 = 27 from b. Variable c has no labels and is passed over.
    EXPECT_EQ(ext[0], 42);
    EXPECT_EQ(ext[1], 27);

    // One entry for each variable in group order, null where a variable has no label descriptor.
    // The entries are clones with their own argument blocks, so the caller frees them and must
    // pass the count, since a null entry does not end the array.
    VItld **array = VXtldamake(dg);
    ASSERT_NE(array, nullptr);
    EXPECT_NE(array[0], a->valLabel->ticlabels);
    EXPECT_EQ(array[0]->fn, fake_label);
    EXPECT_EQ(VIargsize(array[0]->args), sizeof(FakeLabel));
    EXPECT_NE(array[1], nullptr);
    EXPECT_EQ(array[2], nullptr);
    VXtldafree(array, 3);
    VPdgdelete(dg);

    QN_DATAGROUP *empty = VPdgcreate();
    EXPECT_EQ(VXtldamake(empty), nullptr);
    VPdgdelete(empty);
}

/* ---- Drawing one label ---- */

TEST_F(TicksTest, LabelIsCutAtItsDeclaredWidthAndPlacedByJustification) {
    struct {
        int32_t width;
        int just;
        const char *text;
        const char *drawn;
        long x, y;
    } cases[] = {
        {5, 0, "abcdefgh", "abcde", 100, 100},
        {4, 2, "ab", " ab ", 100 - 14, 100},
        {4, 3, "ab", "  ab", 100 - 28, 100},
        {4, 1, "ab", "ab  ", 100, 100},
        {2, 4, "ab", "ab", 100, 100 - 9},
        {2, 8, "ab", "ab", 100, 100 - 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text + std::string(" just ") + std::to_string(c.just));
        VItld *tld = fake_tld(c.width, 0, 0, c.text);
        mark();
        double p[2] = {100, 100};
        EXPECT_EQ(VXnewfmtlabel(p, 1.0, tld, c.just), 1);
        std::vector<ticktest::Command> t = only(since_mark(), 't');
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ(t[0].text, c.drawn);
        EXPECT_EQ(t[0].points[0].first, c.x);
        EXPECT_EQ(t[0].points[0].second, c.y);
        VItldfree(tld);
    }
}

TEST_F(TicksTest, MultiLineLabelsStackFromTheirCentre) {
    struct {
        int just;
        // Line height is 9 and y grows upward, so later lines have smaller y. With 12 the first
        // line is two lines up, 100 + 18, and the last one stands at the point. With 8 it is 100 +
        // 9 - 4 = 105.
        long firstY;
    } cases[] = {{0, 100}, {8, 105}, {12, 118}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.just);
        VItld *tld = fake_tld(11, 3, 3, "a\nbb\nccc");
        mark();
        double p[2] = {100, 100};
        VXfmtlabel(p, 1.0, tld, c.just | 1);
        std::vector<ticktest::Command> t = only(since_mark(), 't');
        ASSERT_EQ(t.size(), 3u);
        EXPECT_EQ(t[0].text, "a  ");
        EXPECT_EQ(t[1].text, "bb ");
        EXPECT_EQ(t[2].text, "ccc");
        EXPECT_EQ(t[0].points[0].second, c.firstY);
        EXPECT_EQ(t[1].points[0].second, c.firstY - 9);
        VItldfree(tld);
    }
}

TEST_F(TicksTest, TooLongLabelsAreRefusedWithoutDrawing) {
    struct {
        int32_t width;
        // 511 characters and the terminator just fill the 512-byte label buffer. Anything longer,
        // or a negative width, is reported and refused before a text command is written.
        bool drawn;
    } cases[] = {{511, true}, {512, false}, {100000, false}, {-1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        VItld *tld = fake_tld(c.width, 0, 0, "12");
        mark();
        size_t before = report_count();
        double p[2] = {50, 50};
        EXPECT_EQ(VXnewfmtlabel(p, 1.0, tld, 0), c.drawn ? 1 : 0);
        EXPECT_EQ(only(since_mark(), 't').size(), c.drawn ? 1u : 0u);
        EXPECT_EQ(report_count() > before, !c.drawn);
        if (!c.drawn) {
            EXPECT_TRUE(saw("2/4 Tick Label too long [VXnewfmtlabel]"));
        }
        VItldfree(tld);
    }
    VItld *tld = fake_tld(600, 0, 0, "12");
    double p[2] = {50, 50};
    // The older entry point makes the same check and reports under its own name.
    EXPECT_EQ(VXfmtlabel(p, 1.0, tld, 0), 0);
    EXPECT_TRUE(saw("Tick Label too long [VXfmtlabel]"));
    VItldfree(tld);
}

TEST_F(TicksTest, HugeCharactersPerLineStayInsideTheLine) {
    // 65535 is the largest value of the 16-bit field. The padded line has to be limited to
    // VX_TICLABEL_MAX and not to the requested line length.
    VItld *tld = fake_tld(20, 1, 65535, "ab");
    mark();
    double p[2] = {10, 10};
    EXPECT_EQ(VXnewfmtlabel(p, 1.0, tld, 1), 1);
    std::vector<ticktest::Command> t = only(since_mark(), 't');
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text.size(), (size_t)VX_TICLABEL_MAX);
    VItldfree(tld);
}

TEST_F(TicksTest, LabelColourIsUsedAndPutBack) {
    VItld *tld = fake_tld(2, 0, 0, "ab");
    // The device sends a colour with the next drawing, so this 3 is replaced by the label's 5
    // before anything is written, and 5 is the first colour in the record.
    GRcolor(3);
    tld->color->useDefault = 0;
    tld->color->color = 5;
    mark();
    double p[2] = {10, 10};
    VXnewfmtlabel(p, 1.0, tld, 0);
    GRpoint a = {0, 0}, b = {5, 5};
    GRmove_and_vector(&a, &b);  // colours are sent with the next drawing
    std::vector<std::string> seen;
    for (const ticktest::Command &c : since_mark())
        if (c.letter == 'C' || c.letter == 't')
            seen.push_back(mftest::describe(c));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "C " + std::to_string(colour_word(5)));
    EXPECT_EQ(seen[1].substr(0, 1), "t");
    EXPECT_EQ(seen[2], "C " + std::to_string(colour_word(3)));

    // Without the descriptor's style the colour is left alone.
    mark();
    VXfmtlabel(p, 1.0, tld, 0);
    EXPECT_TRUE(only(since_mark(), 'C').empty());
    VItldfree(tld);
}

TEST_F(TicksTest, NothingWithoutAFunction) {
    VItld *tld = VItldcreate();
    mark();
    double p[2] = {10, 10};
    EXPECT_EQ(VXnewfmtlabel(p, 1.0, tld, 0), 0);
    EXPECT_EQ(VXnewfmtlabel(p, 1.0, nullptr, 0), 0);
    EXPECT_TRUE(since_mark().empty());
    VItldfree(tld);
}

/* ---- Sizes of the current device ---- */

TEST_F(TicksTest, TickLengthAndLabelOffsetOfTheDevice) {
    EXPECT_EQ(VXtic_length(), 6);
    EXPECT_EQ(VXticlabel_offset(), 10);
}

// Characters are 7 x 9 and an exact fit counts: 3 characters need 21, and 2 lines need 18. Zero
// lines count as one, and no characters fit anywhere. 100000 characters need 700000 units, which a
// 16-bit calculation could not hold.
TEST_F(TicksTest, StringFit) {
    struct {
        int n, lines;
        double w, h;
        int fits;
    } cases[] = {
        {0, 0, 0, 0, 1},  {-3, 1, 0, 0, 1}, {3, 1, 21, 9, 1},  {3, 1, 20, 9, 0},
        {3, 2, 21, 17, 0}, {3, 2, 21, 18, 1}, {3, 0, 21, 9, 1}, {100000, 1, 700000, 9, 1},
        {100000, 1, 699999, 9, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(VXteststrfit(c.n, c.lines, 1, c.w, c.h), c.fits);
    }
}

/* ---- Arc ticks ---- */

TEST_F(TicksTest, ArcTicksByPhase) {
    // 0..100 over 100 pixels: ticks every 10 pixels, labels every 5th.
    Td td(0, 100, 100, 10, 30);
    VXtdsetup(td.td);
    double centre[2] = {300, 200};
    mark();
    VXarctics(180, 100, centre, 1, 1, 8, td.td);
    std::vector<ticktest::Command> v = only(since_mark(), 'v');
    // Ticks at 0, 10, ... 100, both ends included.
    ASSERT_EQ(v.size(), 11u);
    // The first mark starts at 180 degrees on the rim and runs inward by 8.
    EXPECT_EQ(v[0].points[0], std::make_pair(200L, 200L));
    EXPECT_EQ(v[0].points[1], std::make_pair(208L, 200L));
    // Unlabelled marks are half as long; the 5th (labelled) is full again.
    auto len = [](const ticktest::Command &c) {
        double dx = c.points[1].first - c.points[0].first, dy = c.points[1].second - c.points[0].second;
        return std::lround(std::sqrt(dx * dx + dy * dy));
    };
    EXPECT_EQ(len(v[1]), 4);
    EXPECT_EQ(len(v[5]), 8);
    // Clockwise from 180 degrees: the marks go up over the top.
    EXPECT_GT(v[2].points[0].second, 200);

    // Fallback: one mark at each end.
    Td fb(0, 100, 100, 0, 200);
    VXtdsetup(fb.td);
    mark();
    VXarctics(0, 50, centre, 0, 0, 6, fb.td);
    EXPECT_EQ(only(since_mark(), 'v').size(), 2u);
}

// Three decades have four whole powers of ten, which get marks at any length. The fractions
// between them depend on the pixels per decade, length / 3, and are added once in each of the
// three decades.
TEST_F(TicksTest, ArcTicksOfLogDecades) {
    struct {
        int16_t length;
        size_t marks;
    } cases[] = {
        {300, 4 + 3 * 8},  // 100 px per decade: all eight fractions
        {150, 4 + 3 * 4},  // 50 px: log 2, 4, 6, 8
        {30, 4 + 3 * 1},   // 10 px: log 5 only
        {15, 4},           // 5 px: none
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        Td td(1, 1000, c.length, 1, 1);
        td->log = 1;
        VXtdsetup(td.td);
        // The expected counts hold just for ticks one decade apart, so the test stops here if the
        // layout chose otherwise.
        ASSERT_EQ(td->tickStep, 1);
        ASSERT_EQ(td->minor, 1);
        double centre[2] = {300, 200};
        mark();
        VXarctics(90, 150, centre, 0, 0, 8, td.td);
        EXPECT_EQ(only(since_mark(), 'v').size(), c.marks);
    }
}

/* ---- Axes of a data group ---- */

class TicksGroup : public TicksTest {
protected:
    void SetUp() override {
        TicksTest::SetUp();
        dg_ = VPdgcreate();
        vd_ = VPvdcreate(nullptr, 8);
        VPdgvdadd(dg_, vd_);
        VPvd_drange(vd_, 0, 50);
        // The 4 and 12 become the high ends of the second and first dimension axes, in that order.
        VPvddim(vd_, 1, 4, 12);
    }
    void TearDown() override {
        VPdgdelete(dg_);
        TicksTest::TearDown();
    }
    QN_DATAGROUP *dg_ = nullptr;
    VDP *vd_ = nullptr;
};

// Each axis needs its own flag; the time axis is 't' with V_CTX_TTICS or 'T' with V_CTX_TIMEGRID.
// When some flag is set the axes record is created even if no label is made, while with no flags
// at all nothing is allocated.
TEST_F(TicksGroup, DefaultLabelsNeedTheAxisTickFlag) {
    struct {
        int axis;
        uint32_t flags;
        bool made;
    } cases[] = {
        {'1', V_CTX_D1TICS, true},   {'1', V_CTX_D2TICS, false}, {'2', V_CTX_D2TICS, true},
        {'t', V_CTX_TTICS, true},    {'T', V_CTX_TIMEGRID, true}, {'t', V_CTX_D1TICS, false},
        {'x', V_CTX_D1TICS, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(1, (char)c.axis) + " " + std::to_string(c.flags));
        VIdaxfree(dg_->axes);
        // The group still points at the freed record, so it must be cleared before the next call
        // looks at it.
        dg_->axes = nullptr;
        dg_->context = c.flags;
        VXdgdeflabel(dg_, c.axis, 0, 100);
        EXPECT_EQ(VXdghasdeflabel(dg_, c.axis), c.made ? 1 : 0);
        EXPECT_NE(dg_->axes, nullptr);
    }
    dg_->context = 0;
    VIdaxfree(dg_->axes);
    dg_->axes = nullptr;
    VXdgdeflabel(dg_, '1', 0, 100);
    EXPECT_EQ(dg_->axes, nullptr);
}

TEST_F(TicksGroup, DefaultLabelsLayOutANewDescriptor) {
    dg_->context = V_CTX_D1TICS;
    VXdgdeflabel(dg_, '1', 0, 100);
    VItd *td = dg_->axes->d1->ticlabels->td;
    ASSERT_NE(td, nullptr);
    EXPECT_TRUE(td->flags & VX_TD_EXP_FIXED);
    EXPECT_TRUE(td->flags & VX_TD_LAID_OUT);
    EXPECT_EQ(td->minLabelGap, 1);
    EXPECT_EQ(td->pixelLength, 100);
    // One unit per pixel and a label gap of one pixel allow a step of 1.
    EXPECT_EQ(td->tickStep, 1);

    // The default block starts afresh for the new range.
    VItld *d1 = dg_->axes->d1->ticlabels;
    double ext[2];
    VXticlsize(d1, 7, 9, ext);
    EXPECT_EQ(ext[0], 3 * 7);
    VXdgdeflabel(dg_, '1', 0, 100000);
    // The block is reset in place, so d1 stays usable, but the cached width of "100" must go or
    // the labels up to 100000 would be measured at three characters.
    EXPECT_EQ(static_cast<VXdeflblargs *>(d1->args)->width, 0);
    VXticlsize(d1, 7, 9, ext);
    EXPECT_EQ(ext[0], 6 * 7);
    // Read again, because the call may have put a new descriptor in place of the old one.
    td = d1->td;

    // The pixel length carries over to the next descriptor; a user label
    // function is kept.
    td->pixelLength = 400;
    dg_->axes->d1->ticlabels->fn = fake_label;
    VXdgdeflabel(dg_, '1', 0, 10);
    EXPECT_EQ(dg_->axes->d1->ticlabels->td->pixelLength, 400);
    EXPECT_EQ(dg_->axes->d1->ticlabels->fn, fake_label);
    EXPECT_EQ(VXdghasdeflabel(dg_, '1'), 0);

    // Minor ticks: labels as far apart as the whole range.
    dg_->context = V_CTX_D1TICS | V_CTX_MIND1TICS;
    VXdgdeflabel(dg_, '1', 0, 10);
    td = dg_->axes->d1->ticlabels->td;
    EXPECT_EQ(td->minLabelSpacing, 10);
    EXPECT_EQ(td->minLabelGap, 0);
    // Labels must be at least the range apart, which either a regular interval or the fallback
    // with its two end ticks provides.
    EXPECT_TRUE(td->labelInterval * td->tickStep >= 10 || (td->flags & VX_TD_FALLBACK));
}

TEST_F(TicksGroup, ExpandGivesEveryAxisItsDescriptor) {
    dg_->context = V_CTX_TTICS | V_CTX_D1TICS | V_CTX_D2TICS | V_CTX_VTICLABELS | V_CTX_VALUEGRID;
    dg_->frColor = 7;
    VPvdlog(vd_, 1);
    VPvd_drange(vd_, 1, 1000);
    float start = 5, incr = 0.5f;
    VPdgtime_start_incr(dg_, &start, &incr);
    VXtldexpand(dg_);

    VItd *t = dg_->axes->time->ticlabels->td;
    EXPECT_EQ(t->low, 5);
    // The time axis ends 32767 increments after the start: 5 + 16383.5 = 16388.5.
    EXPECT_EQ(t->high, 5 + 32767 * 0.5);
    EXPECT_TRUE(VXdghasdeflabel(dg_, 't'));
    EXPECT_EQ(dg_->axes->time->gridColor, 7);
    EXPECT_EQ(dg_->axes->time->gridType, 0);
    EXPECT_EQ(dg_->axes->time->gridWidth, 1);
    EXPECT_EQ(dg_->axes->d1->ticlabels->td->high, 12);
    EXPECT_EQ(dg_->axes->d2->ticlabels->td->high, 4);

    VItld *v = vd_->valLabel->ticlabels;
    ASSERT_NE(v->td, nullptr);
    EXPECT_EQ(v->td->log, 1);
    EXPECT_EQ(v->td->pixelLength, 100);
    EXPECT_EQ(v->td->minLabelGap, 1);
    EXPECT_TRUE(VXisdeflabel(v->fn));
    EXPECT_EQ(vd_->valLabel->gridColor, 7);

    // A second expansion keeps complete descriptors.
    VItd *kept = dg_->axes->time->ticlabels->td;
    VXtldexpand(dg_);
    // The same pointer proves that the descriptor was kept and not rebuilt, so layouts and
    // pointers held elsewhere survive a repeated expansion.
    EXPECT_EQ(dg_->axes->time->ticlabels->td, kept);
}

TEST_F(TicksGroup, ExpandWithoutLabelFlagsMakesDescriptorsOnly) {
    VDP *second = VPvdcreate(nullptr, 8);
    VPdgvdadd(dg_, second);
    dg_->context = V_CTX_MINVTICS | V_CTX_VALUEGRID;
    VXtldexpand(dg_);
    EXPECT_EQ(vd_->valLabel->ticlabels->fn, nullptr);
    // Minor ticks put labels as far apart as the variable's whole range, 0..50, although no label
    // function is set.
    EXPECT_EQ(vd_->valLabel->ticlabels->td->minLabelSpacing, 50);
    // The second variable's grid defaults come from the first's.
    EXPECT_EQ(second->valLabel->gridColor, vd_->valLabel->gridColor);
    EXPECT_EQ(second->valLabel->gridWidth, 1);
    EXPECT_EQ(dg_->axes->d1, nullptr);
}

TEST_F(TicksGroup, FormatterSeamsReachTheDefaultLabels) {
    // Cleared first, so the pointers compared below can come just from this vx_install call.
    VF_hooks = VFhooks{};
    vx_install();
    EXPECT_EQ(VF_hooks.hasDefLabel, &VXdghasdeflabel);
    EXPECT_EQ(VF_hooks.defLabel, &VXdgdeflabel);
}

TEST_F(TicksGroup, AxisThroughItsDescriptor) {
    dg_->context = V_CTX_D1TICS;
    VXdgdeflabel(dg_, '1', 0, 100);
    VItld *tld = dg_->axes->d1->ticlabels;
    tld->td->pixelLength = 100;
    tld->td->minTickGap = 10;
    tld->td->minLabelGap = 30;
    // The descriptor was already laid out with other gaps, so changing them takes effect after a
    // new layout. The default block is reset after that, because its cached width and decimals
    // belong to the old step.
    VXtdsetup(tld->td);
    VXtdresetdeflabel(tld->td, tld->fn, tld->args);
    GRcolor(2);
    mark();
    double origin[2] = {50, 60};
    EXPECT_EQ(VXtlddraw(tld, origin, 1, 1, 1, 1, 40, 4, 0, 6, 1), 1);
    std::vector<ticktest::Command> cs = since_mark();
    // Ticks are 10 apart and each fifth is labelled, which gives 0, 50 and 100.
    EXPECT_EQ(stripped_texts(), (std::vector<std::string>{"0", "50", "100"}));
    // Grid lines go up (side 3) from one pixel above the axis; the ends are
    // left out, so only the one at 50.
    int grid = 0;
    for (const ticktest::Command &c : only(cs, 'v'))
        if (c.points[0].second == 61 && c.points[1].second == 101)
            grid++;
    EXPECT_EQ(grid, 1);
    // The grid colour and the axis colour take turns; the axis colour is
    // current at the end.
    std::vector<ticktest::Command> colours = only(cs, 'C');
    ASSERT_FALSE(colours.empty());
    long axisWord = colour_word(6), gridWord = colour_word(4);
    EXPECT_EQ(colours.back().ints[0], axisWord);
    bool gridColour = false;
    for (const ticktest::Command &c : colours)
        gridColour = gridColour || c.ints[0] == gridWord;
    EXPECT_TRUE(gridColour);

    EXPECT_EQ(VXtlddraw(nullptr, origin, 1, 1, 1, 1, 0, 0, 0, 0, 0), 0);
}

}  // namespace
