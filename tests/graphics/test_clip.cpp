// Clipping and arc generation: tables of cases with the exact results of
// the integer-rounding clipper, the polygon clipper's pieces (also for
// polygons whose crossings outgrow the fixed stores), arc steps and points.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "graphics/frontend_fixture.h"
#include "qn_grclip.h"
#include "qn_utility.h"

namespace {

// Checks the clippers for segments, rectangles, points and polygons, the arc step and point
// generators, disk spans and sector drawing. The generators hand their output to keep_piece and
// keep_span, which append to global stores, so a test clears the store before a call whose output
// it examines. Expected arc points come from at, and uncapped recomputes the point count
// separately. The Sector tests draw on a device and read the recording driver's log.
const double kRect[4] = {0, 0, 100, 100};

TEST(ClipVec, TableOfCases) {
    // The result says which ends moved: 1 for p1, 2 for p2, 3 for both, 4 for neither. In the
    // fifth case p1 is cut first, to (0,49.5), and p2 is then cut on the line from there to
    // (110,50): 50 - 10 * 0.5 / 110, less the half unit.
    struct Case {
        GRpoint p1, p2;
        int result;
        GRpoint q1, q2;  // the points afterwards
    } cases[] = {
        {{10, 10}, {50, 50}, 4, {10, 10}, {50, 50}},
        // p2 moved onto x = 100: exact 60, the half-unit term gives 59.5.
        {{50, 50}, {150, 70}, 2, {50, 50}, {100, 59.5}},
        {{-10, 20}, {30, 60}, 1, {0, 30.5}, {30, 60}},
        {{50, 50}, {50, 150}, 2, {50, 50}, {50.5, 100}},
        {{-10, 50}, {110, 50}, 3, {0, 49.5}, {100, 50 - 5.0 / 110 - 0.5}},
        {{100, 100}, {0, 0}, 4, {100, 100}, {0, 0}},  // edges are inside
    };
    for (const Case &c : cases) {
        // The clipper changes its points in place, so it gets copies and the failure message can
        // still show the originals.
        GRpoint a = c.p1, b = c.p2;
        EXPECT_EQ(GXclipvec(&a, &b, kRect), c.result) << c.p1.x << "," << c.p1.y;
        EXPECT_DOUBLE_EQ(a.x, c.q1.x);
        EXPECT_DOUBLE_EQ(a.y, c.q1.y);
        EXPECT_DOUBLE_EQ(b.x, c.q2.x);
        EXPECT_DOUBLE_EQ(b.y, c.q2.y);
    }
}

TEST(ClipVec, OutsideSegmentsGiveZero) {
    // The third segment has no side of the rectangle with both ends beyond it. Its line is y = x +
    // 110, which reaches x = 0 at y = 110, so it can be rejected only after a cut.
    GRpoint cases[][2] = {{{-5, 10}, {-1, 50}}, {{10, 101}, {90, 200}}, {{-50, 60}, {60, 170}}};
    for (auto &c : cases)
        EXPECT_EQ(GXclipvec(&c[0], &c[1], kRect), 0);
}

TEST(ClipRect, TableOfCases) {
    // The first rectangle is clipped in place against the second, in the order left, low y, right,
    // high y. When they do not meet the result is 0 and the first one keeps its values.
    struct Case {
        double a[4], b[4];
        int result;
        double out[4];
    } cases[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, 1, {10, 0, 10, 10}},  // touching: zero width
        {{0, 0, 5, 5}, {6, 0, 9, 9}, 0, {0, 0, 5, 5}},
        {{-5, -5, 5, 5}, {0, 0, 10, 10}, 1, {0, 0, 5, 5}},
        {{2, 2, 3, 3}, {0, 0, 10, 10}, 1, {2, 2, 3, 3}},
        {{0, 11, 5, 12}, {0, 0, 10, 10}, 0, {0, 11, 5, 12}},
    };
    for (auto &c : cases) {
        EXPECT_EQ(GXcliprect(c.a, c.b), c.result);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(c.a[i], c.out[i]);
    }
}

TEST(ClipPt, ClampsToTheNearestPoint) {
    // The result is 1 only if the point did not have to move; a point on the edge counts as
    // inside. (150,-3) is corrected on both axes and lands on the corner.
    struct Case {
        GRpoint p;
        int result;
        GRpoint out;
    } cases[] = {{{-5, 50}, 0, {0, 50}}, {{50, 50}, 1, {50, 50}}, {{150, -3}, 0, {100, 0}}, {{100, 0}, 1, {100, 0}}};
    for (auto &c : cases) {
        EXPECT_EQ(GXclippt(&c.p, kRect), c.result);
        EXPECT_EQ(c.p.x, c.out.x);
        EXPECT_EQ(c.p.y, c.out.y);
    }
}

std::vector<std::vector<GRpoint>> pieces;
// Copies the points, so a kept piece does not depend on the clipper's storage after the callback
// returns.
void keep_piece(GRpoint *points, int count) { pieces.emplace_back(points, points + count); }

using Pts = std::vector<std::pair<double, double>>;
// Pairs bring the equality and the ordering that vector comparison and std::set need.
Pts as_pairs(const std::vector<GRpoint> &v) {
    Pts p;
    for (const GRpoint &g : v)
        p.emplace_back(g.x, g.y);
    return p;
}

TEST(ClipPoly, TwoArmsJoinedOutsideBecomeTwoPieces) {
    // A U lying on its side: arms at y 0 to 4 and 6 to 10, joined between x 15 and 20, beyond the
    // clip edge at x = 10.
    std::vector<GRpoint> poly = {{5, 0}, {20, 0}, {20, 10}, {5, 10}, {5, 6}, {15, 6}, {15, 4}, {5, 4}};
    const double r[4] = {0, 0, 10, 10};
    // The second pass feeds the same outline in the opposite direction and expects the same
    // pieces, with the same first point and direction.
    for (int reversed = 0; reversed < 2; reversed++) {
        pieces.clear();
        EXPECT_EQ(GXclip_poly(poly.data(), static_cast<int>(poly.size()), r, keep_piece), 1);
        ASSERT_EQ(pieces.size(), 2u);
        EXPECT_EQ(as_pairs(pieces[0]), (Pts{{10, 10}, {10, 6}, {5, 6}, {5, 10}}));
        EXPECT_EQ(as_pairs(pieces[1]), (Pts{{10, 4}, {10, 0}, {5, 0}, {5, 4}}));
        std::reverse(poly.begin(), poly.end());
    }
}

TEST(ClipPoly, InsideSquareComesOutClockwise) {
    GRpoint sq[4] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
    const double r[4] = {0, 0, 10, 10};
    pieces.clear();
    GXclip_poly(sq, 4, r, keep_piece);
    ASSERT_EQ(pieces.size(), 1u);
    // The square goes in counter-clockwise, taking y as upward, and comes out in the reverse
    // order.
    EXPECT_EQ(as_pairs(pieces[0]), (Pts{{1, 2}, {2, 2}, {2, 1}, {1, 1}}));
    EXPECT_EQ(sq[0].x, 1);  // the input is left alone
}

TEST(ClipPoly, OutsidePolygonGivesNoPiece) {
    GRpoint tri[3] = {{20, 20}, {30, 20}, {25, 30}};
    const double r[4] = {0, 0, 10, 10};
    pieces.clear();
    // The result is 1 even though no piece is delivered, so it does not tell whether something is
    // visible.
    EXPECT_EQ(GXclip_poly(tri, 3, r, keep_piece), 1);
    EXPECT_TRUE(pieces.empty());
    EXPECT_EQ(GXclip_poly(tri, 0, r, keep_piece), 1);
}

TEST(ClipPoly, TriangleCutByOneEdgeIsExact) {
    GRpoint tri[3] = {{0, 0}, {20, 0}, {0, 10}};
    const double r[4] = {0, 0, 10, 10};
    pieces.clear();
    GXclip_poly(tri, 3, r, keep_piece);
    ASSERT_EQ(pieces.size(), 1u);
    Pts got = as_pairs(pieces[0]);
    std::set<std::pair<double, double>> s(got.begin(), got.end());
    // The slanted side runs from (20,0) to (0,10) and meets x = 10 at exactly y = 5, without the
    // half-unit term of GXclipvec. Comparing sets leaves the starting corner open.
    EXPECT_EQ(s, (std::set<std::pair<double, double>>{{0, 0}, {10, 0}, {10, 5}, {0, 10}}));
}

// A comb of k arms reaching into the rectangle from a spine outside its
// right edge: 4k points and 2k crossings, beyond the fixed stores and the
// 100 crossings of one edge when k is large.
std::vector<GRpoint> comb(int k) {
    // Arm j covers y from 4j to 4j + 2, so the highest arm, k - 1, ends at 4k - 2.
    double top = 4.0 * k - 2;
    std::vector<GRpoint> p = {{5, 0}, {20, 0}, {20, top}, {5, top}};
    // Each pass cuts the gap below arm j, from y = 4j down to 4j - 2 and out to x = 15. For k = 2
    // this leaves arms at 0 to 2 and 4 to 6.
    for (int j = k - 1; j >= 1; j--) {
        p.push_back({5, 4.0 * j});
        p.push_back({15, 4.0 * j});
        p.push_back({15, 4.0 * j - 2});
        p.push_back({5, 4.0 * j - 2});
    }
    return p;
}

TEST(ClipPoly, ManyCrossingsOutgrowTheStoresSafely) {
    for (int k : {2, 30, 60, 150}) {
        std::vector<GRpoint> poly = comb(k);
        // The rectangle is far higher than the comb, so only its edge at x = 10 cuts through the
        // arms.
        const double r[4] = {0, 0, 10, 1e6};
        pieces.clear();
        EXPECT_EQ(GXclip_poly(poly.data(), static_cast<int>(poly.size()), r, keep_piece), 1);
        ASSERT_EQ(pieces.size(), static_cast<size_t>(k)) << k;
        std::set<double> bottoms;
        for (const auto &piece : pieces) {
            ASSERT_EQ(piece.size(), 4u);
            double lo = 1e9, hi = -1e9;
            for (const GRpoint &g : piece) {
                EXPECT_TRUE(g.x == 5 || g.x == 10);
                lo = std::min(lo, g.y);
                hi = std::max(hi, g.y);
            }
            EXPECT_EQ(hi - lo, 2);
            // Pieces are told apart by their lowest y. With k pieces and k different values, no
            // arm is missing or delivered twice.
            bottoms.insert(lo);
        }
        EXPECT_EQ(bottoms.size(), static_cast<size_t>(k));
        EXPECT_EQ(*bottoms.rbegin(), 4.0 * (k - 1));
        EXPECT_EQ(pieces[0][0].y, 4.0 * k - 2);  // the top arm first
    }
}

TEST(ClipPoly, ZigzagAcrossBothSidesStaysInside) {
    // Every edge crosses both vertical clip lines: three times more nodes
    // than points.
    std::vector<GRpoint> poly;
    // Even points lie at x = -5 and odd ones at x = 15, so each step passes both x = 0 and x = 10.
    for (int i = 0; i < 400; i++)
        poly.push_back({i % 2 ? 15.0 : -5.0, static_cast<double>(i)});
    // These two points lead the closing line back along the left outside, instead of straight from
    // the last point to the first across the rectangle.
    poly.push_back({-20, 399});
    poly.push_back({-20, 0});
    const double r[4] = {0, 0, 10, 1000};
    pieces.clear();
    EXPECT_EQ(GXclip_poly(poly.data(), static_cast<int>(poly.size()), r, keep_piece), 1);
    // Without this check the loops below would pass on an empty result.
    ASSERT_FALSE(pieces.empty());
    for (const auto &piece : pieces)
        for (const GRpoint &g : piece) {
            EXPECT_GE(g.x, 0);
            EXPECT_LE(g.x, 10);
        }
}

TEST(ArcIncr, TableOfRadii) {
    // Many radii sit on either side of a change: 127 gives 10 and 128 gives 8, 639 gives 5 and 640
    // gives 4.
    int cases[][2] = {{-3, 60}, {0, 60}, {4, 60}, {5, 40}, {7, 40}, {8, 28}, {16, 23}, {24, 20}, {32, 18},
                      {40, 16}, {48, 15}, {56, 14}, {64, 13}, {79, 13}, {80, 12}, {96, 11}, {112, 10},
                      {127, 10}, {128, 8}, {191, 8}, {192, 7}, {255, 7}, {256, 6}, {384, 5}, {639, 5},
                      {640, 4}, {100000, 4}};
    for (auto &c : cases)
        EXPECT_EQ(GXarcincr(c[0]), c[1]) << c[0];
}

// Turns a radius and a whole degree into a point around c. It uses the library's own plrrct, so
// the tests can compare coordinates for exact equality.
GRpoint at(const GRpoint &c, int r, int deg) {
    GRpoint p;
    plrrct(r, deg, &p.x, &p.y);
    return {c.x + p.x, c.y + p.y};
}

TEST(ArcPts, QuarterOfRadius100HasSeventeenWholeDegreePoints) {
    GRpoint c{500, 400}, out[255];
    int n = GXarcpts(&c, 100, 0, 90, out, 255);
    // The 90 degrees are halved until the step is small enough, giving 5.625 degrees and 16 steps.
    // Each angle is rounded to a whole degree: 5.625 to 6, 11.25 to 11, 16.875 to 17.
    const int degrees[] = {0, 6, 11, 17, 23, 28, 34, 39, 45, 51, 56, 62, 68, 73, 79, 84, 90};
    ASSERT_EQ(n, 17);
    for (int i = 0; i < n; i++) {
        GRpoint e = at(c, 100, degrees[i]);
        EXPECT_EQ(out[i].x, e.x) << i;
        EXPECT_EQ(out[i].y, e.y) << i;
    }
    // A negative sweep runs from start - 90.
    n = GXarcpts(&c, 100, 0, -90, out, 255);
    ASSERT_EQ(n, 17);
    EXPECT_EQ(out[0].y, at(c, 100, 270).y);
    EXPECT_EQ(out[1].x, at(c, 100, 276).x);
    // The end angle is 270 + 90 = 360 and is not wrapped back to 0.
    EXPECT_EQ(out[16].x, at(c, 100, 360).x);
}

TEST(ArcPts, SmallMaximaSpreadTheSteps) {
    GRpoint c{0, 0}, out[8];
    struct Case {
        int max;
        std::vector<int> degrees;
    } cases[] = {{2, {0, 90}}, {3, {0, 45, 90}}, {5, {0, 23, 45, 68, 90}}};
    // With too little room the sweep is divided by max - 1: five points over 90 degrees are 22.5
    // apart, which rounds to 23, 45 and 68 between the ends.
    for (auto &k : cases) {
        ASSERT_EQ(GXarcpts(&c, 100, 0, 90, out, k.max), k.max);
        for (int i = 0; i < k.max; i++)
            EXPECT_EQ(out[i].x, at(c, 100, k.degrees[i]).x) << k.max << " " << i;
    }
    // A sweep of zero gives no points, and neither does room for a single one, since an arc needs
    // both ends.
    EXPECT_EQ(GXarcpts(&c, 100, 0, 0, out, 8), 0);
    EXPECT_EQ(GXarcpts(&c, 100, 0, 90, out, 1), 0);
}

// The points without any room limit, for comparison.
int uncapped(int radius, int start, int sweep, int max) {
    // Angles are counted in 1/256 degree, so this start value is 90 degrees. Halving it keeps the
    // steps dividing a quarter circle evenly while the grid stays in whole numbers.
    int step = 23040;
    while (step > GXarcincr(radius) * 256)
        step /= 2;
    start %= 360;
    // The remainder keeps the sign of a negative start: -30 stays -30 and becomes 330 here.
    if (start < 0)
        start += 360;
    // A backward sweep is turned into a forward one from its far end: start 0 with sweep -90
    // becomes start 270 with sweep 90.
    if (sweep < 1) {
        sweep = -sweep;
        start -= sweep;
        if (start < 0)
            start += 360;
    }
    int a = start * 256, s = sweep * 256, end = a + s, second;
    // Tests whether max - 2 grid steps, rounded to degrees, cover the sweep. If not, the step is
    // stretched over max - 1 intervals.
    if (((max - 2) * step + 128) / 256 < sweep) {
        step = s / (max - 1);
        second = a + step;
    } else {
        // The second point lies on the next grid multiple after the start. A start of 10 degrees
        // is 2560, and with a step of 1440 the next multiple is 2880, or 11.25 degrees.
        second = step * (a / step) + step;
    }
    int n = 1;
    for (int angle = std::min(second, end);; angle = std::min(angle + step, end)) {
        n++;
        if (angle >= end)
            break;
    }
    return n;
}

TEST(ArcPts, NeverWritesPastTheRoomItIsGiven) {
    GRpoint c{0, 0};
    for (int radius : {3, 40, 100, 300, 1000})
        for (int start : {0, 1, 7, 179, 359, -30})
            for (int sweep : {1, 3, 10, 45, 90, 200, 360, -7, -90})
                for (int max = 2; max <= 24; max++) {
                    // Four extra points hold a marker far outside any coordinate of these arcs, so
                    // a write past max would show.
                    std::vector<GRpoint> out(max + 4, GRpoint{-12345, -12345});
                    int n = GXarcpts(&c, radius, start, sweep, out.data(), max);
                    ASSERT_GE(n, 2);
                    ASSERT_LE(n, max);
                    for (int i = max; i < max + 4; i++)
                        ASSERT_EQ(out[i].x, -12345);
                    int want = uncapped(radius, start, sweep, max);
                    // The stretched step drops its remainder, so this count can exceed the room.
                    // For radius 100, sweep 90 and max 8, 23040 / 7 is 3291, seven steps reach
                    // 23037, and one more to the end makes nine points. The counts are compared
                    // only where they fit.
                    if (want <= max) {
                        EXPECT_EQ(n, want) << radius << " " << start << " " << sweep << " " << max;
                    }
                    // The arc ends at its end angle.
                    int s0 = ((start % 360) + 360) % 360;
                    // For a backward sweep the last point is at the original start angle, raised
                    // by 360 if the far end wrapped: start 179 with sweep -7 ends at 179, start 0
                    // with sweep -90 ends at 360.
                    int endDeg = sweep > 0 ? s0 + sweep : (s0 + sweep < 0 ? s0 + sweep + 360 : s0 + sweep) - sweep;
                    GRpoint e = at(c, radius, endDeg);
                    EXPECT_EQ(out[n - 1].x, e.x);
                    EXPECT_EQ(out[n - 1].y, e.y);
                }
}

std::vector<std::vector<double>> spans;
void keep_span(double x, double y, int length) { spans.push_back({x, y, static_cast<double>(length)}); }

TEST(Disk, SpansOfSmallRadii) {
    GRpoint c{10, 20};
    spans.clear();
    GXdisk(&c, 0, keep_span);
    // Rows may be delivered more than once, and the expected list fixes the repeats and their
    // order as well. A radius of 0 still covers the one point at the centre.
    EXPECT_EQ(spans, (std::vector<std::vector<double>>{{10, 20, 1}, {10, 20, 1}, {10, 20, 1}}));
    spans.clear();
    GXdisk(&c, 1, keep_span);
    EXPECT_EQ(spans, (std::vector<std::vector<double>>{
                         {9, 20, 3}, {10, 21, 1}, {10, 19, 1}, {10, 21, 1}, {10, 19, 1}, {9, 20, 3}, {9, 20, 3}}));
}

using Sector = OnDevice;

TEST_F(Sector, BufferedArcIsOnePolylineAndFilledOneFan) {
    GRpoint c{500, 400};
    EXPECT_EQ(GXbufsector('a', &c, 100, 0, 90), 1);
    EXPECT_EQ(GXbufsector('f', &c, 100, 0, 90), 1);
    // A zero sweep reports 1 but draws nothing, which is why only two calls are expected below.
    EXPECT_EQ(GXbufsector('f', &c, 100, 0, 0), 1);
    ASSERT_EQ(rec::calls().size(), 2u);
    EXPECT_EQ(rec::slots(), (std::vector<int>{9, 16}));
    EXPECT_NE(rec::lines()[0].find("] 17"), std::string::npos);
    // rfind with position 0 tests only the beginning of the text. The fan starts at the centre, so
    // it has one point more than the 17 of the open arc.
    EXPECT_EQ(rec::lines()[1].rfind("16 f_polygon [(500,400) (600,400) ", 0), 0u);
    EXPECT_NE(rec::lines()[1].find("] 18"), std::string::npos);
}

TEST_F(Sector, StepwiseArcDrawsOneOperationPerStep) {
    GRpoint c{0, 0};
    EXPECT_EQ(GXsector('a', &c, 100, 0, 90), 1);
    ASSERT_EQ(rec::calls().size(), 16u);
    // The first step ends at 5.625 degrees, rounded to 6, where a radius of 100 gives (99,10).
    EXPECT_EQ(rec::lines()[0], "10 move_and_vector (100,0) (99,10)");
    rec::clear();
    // Clockwise from 10 degrees through -10: grid angles 5.625, 0, -5.625,
    // each rounded to the nearest whole degree (-5.625 to -6).
    EXPECT_EQ(GXsector('f', &c, 100, 10, -20), 1);
    Lines got = rec::lines();
    // The ends at 10 and -10 lie off the grid, so there is a short slice at either end and two
    // full ones between them.
    ASSERT_EQ(got.size(), 4u);
    // Formats with %g like the recording driver, so the strings can be compared directly.
    auto pt = [&](int deg) {
        GRpoint p = at(c, 100, deg);
        char buf[64];
        std::snprintf(buf, sizeof buf, "(%g,%g)", p.x, p.y);
        return std::string(buf);
    };
    EXPECT_EQ(got[0], "16 f_polygon [(0,0) " + pt(10) + " " + pt(6) + "] 3");
    EXPECT_EQ(got[3], "16 f_polygon [(0,0) " + pt(-6) + " " + pt(-10) + "] 3");
    rec::clear();
    EXPECT_EQ(GXsector('a', &c, 100, 0, 0), 1);
    EXPECT_TRUE(rec::calls().empty());
}

}  // namespace
