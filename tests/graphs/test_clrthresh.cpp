// Drawing through colour thresholds: lines, vectors, polar vectors, filled
// and bevelled rectangles cut into the bands they cross, checked on the
// commands the metafile device writes.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "qn_clrthresh.h"
#include "qn_symbols.h"
#include "symbols_fixture.h"

using namespace symtest;

namespace {

// Three bands: up to 10000, up to 20000, up to 32767.
const VIctt kThree[3] = {{10000, kRed}, {20000, kGreen}, {32767, kBlue}};
// The same cut with grey shades (each with one nearest lighter and darker).
const VIctt kGreys[3] = {{10000, kGrey}, {20000, kLight}, {32767, kDark}};

class ClrThreshTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        settle();
    }
};

// ---- Filled rectangles ----

TEST_F(ClrThreshTest, RectBandsAlongEitherAxis)
{
    const struct {
        double p0[2];
        int32_t v0;
        double p1[2];
        int32_t v1;
        int32_t alongX;
        Lines expected;
    } cases[] = {
        // A bar from 0 to 25000 over 0..100: cuts at 101 x 10000 / 25000 =
        // 40 and 101 x 20000 / 25000 = 80.
        {{10, 0}, 0, {20, 100}, 25000, 0,
         {"C 1", "R 10,0 20,40", "C 2", "R 10,41 20,80", "C 3", "R 10,81 20,100"}},
        {{0, 10}, 0, {100, 20}, 25000, 1,
         {"C 1", "R 0,10 40,20", "C 2", "R 41,10 80,20", "C 3", "R 81,10 100,20"}},
        // The corner of the lower band comes first whichever end it is.
        {{20, 100}, 25000, {10, 0}, 0, 0,
         {"C 1", "R 10,0 20,40", "C 2", "R 10,41 20,80", "C 3", "R 10,81 20,100"}},
        // Two bands, the second reaching exactly the top.
        {{0, 0}, 5000, {10, 50}, 15000, 0, {"C 1", "R 0,0 10,25", "C 2", "R 0,26 10,50"}},
        // A flat bar: every edge falls at 0 and the last band's start is
        // held at B.
        {{0, 0}, 0, {10, 0}, 32767, 0, {"C 1", "R 0,0 10,0", "C 2", "R 0,1 10,0", "C 3", "R 0,0 10,0"}},
    };
    for (const auto &c : cases) {
        VXcttrect(c.p0, c.v0, c.p1, c.v1, kThree, 3, c.alongX);
        EXPECT_EQ(drawn(), c.expected) << c.v0 << ".." << c.v1 << " along " << (c.alongX ? "x" : "y");
        settle();
    }
}

TEST_F(ClrThreshTest, RectDownwardBandsFollowTheBar)
{
    // The lower band at the top: bands run downward, each starting one
    // unit below the previous edge.
    const double top[2] = {10, 100}, bottom[2] = {20, 0};
    VXcttrect(top, 0, bottom, 25000, kThree, 3, 0);
    EXPECT_EQ(drawn(), (Lines{"C 1", "R 10,100 20,61", "C 2", "R 10,60 20,21", "C 3", "R 10,20 20,0"}));
}

TEST_F(ClrThreshTest, RectWholeOrNothing)
{
    const double p0[2] = {10, 0}, p1[2] = {20, 100};
    const VIctt upTo20000[2] = {{10000, kRed}, {20000, kGreen}};
    const VIctt rgbEntry[1] = {{32767, rgb(0, 255, 0)}};
    const struct {
        const char *what;
        int32_t v0, v1;
        const VIctt *table;
        int32_t count;
        Lines expected;
    } cases[] = {
        {"single colour", 0, 25000, VX_CTT_COLOR(kYellow), 0, {"C 9", "R 10,0 20,100"}},
        {"one band", 100, 9000, kThree, 3, {"C 1", "R 10,0 20,100"}},
        {"an upper band", 20001, 32767, kThree, 3, {"C 3", "R 10,0 20,100"}},
        {"no value", -1, 25000, kThree, 3, {}},
        {"no value at the top", 0, -1, kThree, 3, {}},
        {"above every threshold", 0, 30000, upTo20000, 2, {}},
        {"an RGB entry", 0, 100, rgbEntry, 1, {"C 2", "R 10,0 20,100"}},
        {"no table", 0, 100, nullptr, 3, {}},
    };
    for (const auto &c : cases) {
        VXcttrect(p0, c.v0, p1, c.v1, c.table, c.count, 0);
        EXPECT_EQ(drawn(), c.expected) << c.what;
        settle();
    }
    VXcttrect(nullptr, 0, p1, 100, kThree, 3, 0);
    EXPECT_TRUE(drawn().empty());
}

TEST_F(ClrThreshTest, ThresholdColourLookup)
{
    EXPECT_EQ(VXcttcolor(kBlue), kBlue);
    EXPECT_EQ(VXcttcolor(rgb(255, 255, 0)), kYellow);
    EXPECT_EQ(VXcttcolor(rgb(120, 120, 130)), kGrey) << "the nearest index";
    EXPECT_EQ(VXcttcolor(0x01000005), 0x01000005) << "only a top byte of 255 is RGB";
}

// ---- Lines and vectors ----

TEST_F(ClrThreshTest, LinePiecesFromTheLowerBand)
{
    const struct {
        double p0[2];
        int32_t v0;
        double p1[2];
        int32_t v1;
        Lines expected;
    } cases[] = {
        // Cuts at (t x 100 + 12500) / 25000: 40.5 and 80.5.
        {{0, 0}, 0, {100, 50}, 25000,
         {"C 1", "l 0,0 40,20 3 2", "C 2", "l 40,20 80,40 3 2", "C 3", "l 80,40 100,50 3 2"}},
        // From 25000 down to 5000: the pieces start at the second end.
        {{100, 50}, 25000, {0, 0}, 5000,
         {"C 1", "l 0,0 25,13 3 2", "C 2", "l 25,13 75,38 3 2", "C 3", "l 75,38 100,50 3 2"}},
        {{0, 0}, 12000, {100, 0}, 19000, {"C 2", "l 0,0 100,0 3 2"}},
        {{0, 0}, -1, {100, 0}, 19000, {}},
        {{0, 0}, 0, {100, 0}, 32768, {}},
    };
    for (const auto &c : cases) {
        VXcttline(c.p0, c.v0, c.p1, c.v1, kThree, 3, nullptr, 3, 2);
        EXPECT_EQ(drawn(), c.expected) << c.v0 << ".." << c.v1;
        settle();
    }
}

TEST_F(ClrThreshTest, LineWithOwnColourOrSingleColour)
{
    const double p0[2] = {0, 0}, p1[2] = {100, 50};
    // A colour of its own: still three pieces, all in that colour.
    const int32_t own = kYellow;
    VXcttline(p0, 0, p1, 25000, kThree, 3, &own, 3, 2);
    EXPECT_EQ(drawn(), (Lines{"C 9", "l 0,0 40,20 3 2", "l 40,20 80,40 3 2", "l 80,40 100,50 3 2"}));
    settle();

    // No table: the whole line in the colour given in its place, unless a
    // colour of its own is given.
    VXcttline(p0, 0, p1, 25000, VX_CTT_COLOR(kGreen), 0, nullptr, 3, 2);
    EXPECT_EQ(drawn(), (Lines{"C 2", "l 0,0 100,50 3 2"}));
    VXcttline(p0, -1, p1, 25000, VX_CTT_COLOR(kGreen), 0, &own, 3, 2);
    EXPECT_EQ(drawn(), (Lines{"C 9", "l 0,0 100,50 3 2"}));
    settle();

    // Nothing to draw: the colour of its own is not even set.
    VXcttline(p0, -1, p1, 25000, kThree, 3, &own, 3, 2);
    EXPECT_TRUE(drawn().empty());
    EXPECT_EQ(colour(), kBlack);
}

TEST_F(ClrThreshTest, VectorPieces)
{
    const double p0[2] = {100, 50}, p1[2] = {0, 0};
    VXcttvect(p0, 25000, p1, 5000, kThree, 3, nullptr);
    EXPECT_EQ(drawn(), (Lines{"C 1", "v 0,0 25,13", "C 2", "v 25,13 75,38", "C 3", "v 75,38 100,50"}));
    settle();
    const int32_t own = kRed;
    VXcttvect(p0, 25000, p1, 5000, kThree, 3, &own);
    EXPECT_EQ(drawn(), (Lines{"C 1", "v 0,0 25,13", "v 25,13 75,38", "v 75,38 100,50"}));
    VXcttvect(p0, 0, p1, 0, VX_CTT_COLOR(kBlue), 0, nullptr);
    EXPECT_EQ(drawn(), (Lines{"C 3", "v 100,50 0,0"}));
}

// ---- Polar vectors ----

// The vectors drawn in each colour, as (colour, first point, last point).
struct PolarRun {
    std::string colour;
    std::string first, last;
    bool operator==(const PolarRun &o) const { return colour == o.colour && first == o.first && last == o.last; }
};

std::ostream &operator<<(std::ostream &o, const PolarRun &r)
{
    return o << r.colour << ": " << r.first << " .. " << r.last;
}

std::vector<PolarRun> runs(const Lines &lines)
{
    std::vector<PolarRun> out;
    std::string colour;
    for (const std::string &l : lines) {
        if (l[0] == 'C') {
            colour = l;
            continue;
        }
        if (l[0] != 'v')
            continue;
        size_t a = l.find(' '), b = l.find(' ', a + 1);
        std::string from = l.substr(a + 1, b - a - 1), to = l.substr(b + 1);
        if (out.empty() || out.back().colour != colour)
            out.push_back(PolarRun{colour, from, to});
        else
            out.back().last = to;
    }
    return out;
}

TEST_F(ClrThreshTest, PolarPiecesRunFromTheSmallerAngle)
{
    const double centre[2] = {100, 100};
    const VIctt half[2] = {{12500, kRed}, {32767, kGreen}};

    // 0 to 180 degrees at radius 40; the cut at (12500 x 180 + 12500) / 25000 = 90.
    GRpolar from{40, 0}, to{40, 180};
    VXcttplrvect(centre, &from, 0, &to, 25000, half, 2);
    EXPECT_EQ(runs(drawn()), (std::vector<PolarRun>{{"C 1", "140,100", "100,140"}, {"C 2", "100,140", "60,100"}}));
    settle();

    // From 180 back to 0: A is at 180 and B's angle is smaller, so each
    // piece is drawn from its end nearer 0.
    GRpolar back0{40, 180}, back1{40, 0};
    VXcttplrvect(centre, &back0, 0, &back1, 25000, half, 2);
    std::vector<PolarRun> r = runs(drawn());
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].colour, "C 1");
    EXPECT_EQ(r[0].last, "60,100") << "the first piece ends at 180 degrees";
    EXPECT_EQ(r[1].colour, "C 2");
    EXPECT_EQ(r[1].first, "140,100") << "the second piece starts at 0 degrees";
    settle();

    // No table; no value.
    VXcttplrvect(centre, &from, 0, &to, 25000, VX_CTT_COLOR(kBlue), 0);
    EXPECT_EQ(runs(drawn()), (std::vector<PolarRun>{{"C 3", "140,100", "60,100"}}));
    VXcttplrvect(centre, &from, -1, &to, 25000, half, 2);
    EXPECT_TRUE(drawn().empty());
}

// ---- Bevelled rectangles ----

TEST_F(ClrThreshTest, BevelBarTwoUnitsWideIsPlainBands)
{
    const double p0[2] = {10, 0}, p1[2] = {12, 100};
    VXcttbevelrect(p0, 0, p1, 25000, kThree, 3, 0, 0);
    EXPECT_EQ(drawn(), (Lines{"C 1", "R 10,0 12,40", "C 2", "R 10,41 12,80", "C 3", "R 10,81 12,100"}));
}

TEST_F(ClrThreshTest, BevelBarAlongY)
{
    // Grey's shades 5 and 6, light grey's 7 and 6, dark grey's 4 and 0.
    const double p0[2] = {10, 0}, p1[2] = {20, 100};
    VXcttbevelrect(p0, 0, p1, 25000, kGreys, 3, 0, 0);
    EXPECT_EQ(drawn(), (Lines{
                           // First band 0..40: left, right and bottom.
                           "C 5", "v 10,0 10,41", "C 6", "v 20,40 20,0", "v 20,0 10,0",
                           "C 4", "R 11,1 19,40",
                           // Middle band 41..80: left and right only.
                           "C 7", "v 10,41 10,81", "C 6", "v 20,80 20,40",
                           "C 5", "R 11,41 19,80",
                           // Last band 81..100: left, right and top.
                           "C 4", "v 10,81 10,100", "v 10,100 20,100", "C 0", "v 20,100 20,80",
                           "C 6", "R 11,81 19,100",
                       }));
}

TEST_F(ClrThreshTest, BevelBarAlongXOnBase)
{
    // Base mode 1: no bottom and no left bevel; the first band's fill
    // reaches the bar's lower y.
    const double p0[2] = {0, 10}, p1[2] = {100, 20};
    VXcttbevelrect(p0, 0, p1, 25000, kGreys, 3, 1, 1);
    EXPECT_EQ(drawn(), (Lines{
                           "C 5", "v 0,20 41,20",
                           "C 4", "R 1,10 40,19",
                           "C 7", "v 41,20 81,20",
                           "C 5", "R 41,11 80,19",
                           "C 4", "v 81,20 100,20", "C 0", "v 100,20 100,9",
                           "C 6", "R 81,11 100,19",
                       }));
}

TEST_F(ClrThreshTest, BevelSingleRectangle)
{
    const double p0[2] = {10, 10}, p1[2] = {20, 20};
    const Lines all = {"C 5", "v 10,10 10,20", "v 10,20 20,20", "C 6", "v 20,20 20,10", "v 20,10 10,10",
                       "C 4", "R 11,11 19,19"};
    const struct {
        const char *what;
        int32_t v0, v1;
        const VIctt *table;
        int32_t count, base;
        Lines expected;
    } cases[] = {
        {"single colour", 0, 32767, VX_CTT_COLOR(kGrey), 0, 0, all},
        {"one band", 100, 9000, kGreys, 3, 0, all},
        // On a base: no bottom side, and the fill reaches the lower y.
        {"on a base", 100, 9000, kGreys, 3, 1,
         {"C 5", "v 10,10 10,20", "v 10,20 20,20", "C 6", "v 20,20 20,9", "C 4", "R 11,10 19,19"}},
        {"no value", -1, 9000, kGreys, 3, 0, {}},
    };
    for (const auto &c : cases) {
        VXcttbevelrect(p0, c.v0, p1, c.v1, c.table, c.count, 0, c.base);
        EXPECT_EQ(drawn(), c.expected) << c.what;
        settle();
    }
    // Base mode 2 fixes the colours: the top side is dark.
    VXcttbevelrect(p0, 0, p1, 32767, VX_CTT_COLOR(kGrey), 0, 0, 2);
    EXPECT_EQ(drawn(), (Lines{"C 5", "v 10,10 10,20", "C 6", "v 10,20 20,20", "v 20,20 20,9", "C 4",
                              "R 11,10 19,19"}));
}

TEST_F(ClrThreshTest, BevelShortBandFilledPlainly)
{
    // The first band ends at 101 x 500 / 32767 = 1: too short for a bevel.
    const VIctt table[2] = {{500, kGrey}, {32767, kLight}};
    const double p0[2] = {10, 0}, p1[2] = {20, 100};
    VXcttbevelrect(p0, 0, p1, 32767, table, 2, 0, 0);
    EXPECT_EQ(drawn(), (Lines{"C 4", "R 10,0 20,1", "C 7", "v 10,2 10,100", "v 10,100 20,100", "C 6",
                              "v 20,100 20,1", "C 5", "R 11,2 19,100"}));
}

TEST_F(ClrThreshTest, LegendSampleOverWholeRange)
{
    // A legend sample: the whole range 0..32767 of a three-band table,
    // every band in its colour.
    const double p0[2] = {0, 0}, p1[2] = {30, 8};
    VXcttbevelrect(p0, 0, p1, 32767, kThree, 3, 1, 0);
    Lines lines = drawn();
    std::vector<std::string> fills;
    for (const std::string &l : lines)
        if (l[0] == 'R')
            fills.push_back(l);
    EXPECT_EQ(fills.size(), 3u);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "C 1"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "C 2"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "C 3"), lines.end());
}

}  // namespace
