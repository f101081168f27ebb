// Curves: precision words, point counts and fixed-point flattening of
// cubics, Bezier and B-spline conversions, rational quadratics, and what the
// drawing functions send to the device.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/frontend_fixture.h"
#include "qn_grgeom.h"

namespace {

using Pts = std::vector<GRpoint>;

std::string text(const Pts &p) {
    std::string s;
    for (const GRpoint &q : p) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "(%g,%g)", q.x, q.y);
        s += buf;
    }
    return s;
}

Pts flatten(const Pts &cubic, int room = 4096) {
    Pts out(room);
    int n = GRcubpts(cubic.data(), out.data(), room);
    out.resize(n);
    return out;
}

// Every test starts and ends at precision 0.
class Curves : public ::testing::Test {
protected:
    void SetUp() override {
        GRcubprecision(0);
        GRrqpprecision(0);
    }
    void TearDown() override { SetUp(); }
};

TEST_F(Curves, PrecisionQueryAndSet) {
    EXPECT_EQ(GRcubprecision(-1), 0);
    EXPECT_EQ(GRcubprecision(-1), 0);
    EXPECT_EQ(GRcubprecision(3), 0);
    EXPECT_EQ(GRcubprecision(-1), 3);
    EXPECT_EQ(GRrqpprecision(-1), 0);  // the two words are separate
    EXPECT_EQ(GRrqpprecision(7), 0);
    EXPECT_EQ(GRrqpprecision(-5), 7);
    // A precision too large for its word is held at the largest that fits.
    GRcubprecision(0x7FFFFFFF);
    EXPECT_GT(GRcubprecision(-1), 0);
}

TEST_F(Curves, CubicPointCounts) {
    struct Case {
        Pts cubic;
        int precision;
        int expected;
    } cases[] = {
        {{{0, 0}, {0, 0}, {10, 0}, {0, 0}}, 0, 2},        // straight
        {{{0, 0}, {3, 0}, {0, 0}, {0, 0}}, 0, 2},         // deviation below one unit
        {{{0, 0}, {0, -4}, {4, 4}, {0, 0}}, 0, 3},        // E0 = E1 = 1: s = 256
        {{{0, 0}, {400, 0}, {0, 0}, {0, 0}}, 0, 17},      // E0 = 100: s = 25600
        {{{0, 0}, {400, 0}, {0, 0}, {0, 0}}, 2, 9},       // the word is 640
        {{{100, 0}, {-300, 0}, {0, 0}, {0, 0}}, 0, 17},   // E1 = 0, E0 = -75: s = 19200
        {{{0, 100}, {0, 0}, {0, 0}, {0, 0}}, 0, 17},      // E1 = 75 in y
    };
    for (const Case &c : cases) {
        GRcubprecision(c.precision);
        EXPECT_EQ(GRcubsize(c.cubic.data()), c.expected) << text(c.cubic);
    }
}

TEST_F(Curves, FlatteningExactPoints) {
    struct Case {
        Pts cubic;
        std::string expected;
    } cases[] = {
        {{{0, 0}, {0, 0}, {10, 0}, {0, 0}}, "(0,0)(10,0)"},
        {{{0, 0}, {0, -4}, {4, 4}, {0, 0}}, "(0,0)(2,1)(4,0)"},
        {{{0, 0}, {0, 0}, {-10, -6}, {3, 2}}, "(3,2)(-7,-4)"},
        // Negative coordinates shift toward minus infinity.
        {{{0, 0}, {0, 0}, {0, 0}, {-0.5, -1.25}}, "(-1,-2)(-1,-2)"},
        // The estimate says 2, the flattening makes 3.
        {{{0, 0}, {3, 0}, {0, 0}, {0, 0}}, "(0,0)(0,0)(3,0)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(text(flatten(c.cubic)), c.expected);
}

TEST_F(Curves, FlatteningWithinRoom) {
    Pts cubic = {{0, 0}, {400, 0}, {0, 0}, {0, 0}};
    Pts all = flatten(cubic);
    ASSERT_EQ(all.size(), 17u);
    EXPECT_EQ(text({all.front()}), "(0,0)");
    EXPECT_EQ(text({all.back()}), "(400,0)");
    // n = 1: only the start point, yet the whole curve is walked.
    GRpoint guard[3] = {{-9, -9}, {-9, -9}, {-9, -9}};
    EXPECT_EQ(GRcubpts(cubic.data(), guard, 1), 1);
    EXPECT_EQ(guard[1].x, -9);
    EXPECT_EQ(GRcubpts(cubic.data(), guard, 0), 0);
    EXPECT_EQ(GRcubpts(cubic.data(), guard, -3), 0);
    EXPECT_EQ(guard[0].x, 0);
    // A coarser precision gives fewer points.
    GRcubprecision(2);
    EXPECT_LT(flatten(cubic).size(), all.size());
}

TEST_F(Curves, FlatteningMatchesTheEstimate) {
    // From two levels on the flattening never needs more than the estimate.
    for (double b : {10.0, 37.0, 123.0, 999.0, 4096.0, 30000.0}) {
        for (int p : {0, 1, 4}) {
            GRcubprecision(p);
            Pts cubic = {{b / 3, -b / 2}, {b, b / 5}, {-b / 7, b}, {5, 6}};
            int size = GRcubsize(cubic.data());
            Pts pts = flatten(cubic, 70000);
            if (size > 2) {
                EXPECT_LE(static_cast<int>(pts.size()), size) << b << " p " << p;
            }
            // The last point is the end P(1) on the 1/256 grid.
            EXPECT_EQ(pts.back().x, std::floor(std::trunc((cubic[0].x + cubic[1].x + cubic[2].x + 5) * 256) / 256));
        }
    }
}

TEST_F(Curves, BezierConversions) {
    Pts bez = {{0, 0}, {1, 3}, {4, 4}, {6, 1}};
    Pts cub(4), back(4);
    GRbeztocub(bez.data(), cub.data());
    EXPECT_EQ(text(cub), "(-3,-2)(6,-6)(3,9)(0,0)");
    GRcubtobez(cub.data(), back.data());
    EXPECT_EQ(text(back), text(bez));
    for (Pts b : {Pts{{-5, 7}, {12, -3}, {0, 40}, {9, 9}}, Pts{{100, 100}, {100, 100}, {200, 0}, {300, 50}}}) {
        GRbeztocub(b.data(), cub.data());
        GRcubtobez(cub.data(), back.data());
        EXPECT_EQ(text(back), text(b));
    }
    // Fractions are truncated term by term: a = trunc((trunc(P3) - trunc(3 P2) + trunc(3 P1)) - P0).
    Pts frac = {{0.5, 0}, {0.5, 0}, {0.5, 0}, {1.7, 0}};
    GRbeztocub(frac.data(), cub.data());
    EXPECT_EQ(text(cub), "(0,0)(0,0)(0,0)(0.5,0)");
    // In place.
    GRbeztocub(bez.data(), cub.data());
    GRcubtobez(cub.data(), cub.data());
    EXPECT_EQ(text(cub), text(bez));
}

TEST_F(Curves, BezierSplitRoundsItsMidpoints) {
    Pts bez = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    Pts left(4), right(4);
    GRbezsplit(bez.data(), left.data(), right.data());
    EXPECT_EQ(text(left), "(0,0)(0,5)(3,8)(6,8)");
    EXPECT_EQ(text(right), "(6,8)(8,8)(10,5)(10,0)");
    Pts same = bez;
    GRbezsplit(same.data(), same.data(), right.data());  // the left half may overwrite the input
    EXPECT_EQ(text(same), "(0,0)(0,5)(3,8)(6,8)");
    EXPECT_EQ(text(right), "(6,8)(8,8)(10,5)(10,0)");
}

TEST_F(Curves, BsplineSegment) {
    struct Case {
        Pts q;
        std::string expected;
    } cases[] = {
        {{{0, 0}, {6, 0}, {12, 0}, {18, 0}}, "(0,0)(0,0)(6,0)(6,0)"},  // a straight run
        {{{0, 0}, {6, 6}, {12, 0}, {18, 6}}, "(0,4)(0,-6)(6,0)(6,4)"},
        // Sixths round to the nearest whole number, halves away from zero.
        {{{0, 0}, {1, -1}, {0, 0}, {0, 0}}, "(1,-1)(-1,1)(0,0)(1,-1)"},
        {{{3, -3}, {0, 0}, {0, 0}, {0, 0}}, "(-1,1)(2,-2)(-2,2)(1,-1)"},
    };
    for (const Case &c : cases) {
        Pts cub(4);
        GRbsptocub(c.q.data(), cub.data());
        EXPECT_EQ(text(cub), c.expected) << text(c.q);
    }
}

TEST_F(Curves, ControlPolygonCubicCounts) {
    Pts poly = {{0, 0}, {10, 20}, {20, 0}, {30, 20}, {40, 0}, {50, 20}, {60, 0}};
    struct Case {
        int n;
        int type;
        int expected;
    } cases[] = {
        {4, 'c', 4}, {4, 'f', 1}, {4, 'o', 1}, {4, 0, 1},  {5, 'o', 2}, {6, 'f', 3}, {6, 'c', 6},
        {7, 'o', 4}, {1, 'c', 4}, {2, 'f', 1}, {3, 'o', 1}, {0, 'o', 0}, {-2, 'c', 0},
    };
    for (const Case &c : cases) {
        Pts cubics(4 * 8, GRpoint{-99, -99});
        EXPECT_EQ(GRbspcubics(poly.data(), c.n, c.type, cubics.data()), c.expected) << c.n << " " << c.type;
        for (int i = 4 * c.expected; i < 32; i++)
            EXPECT_EQ(cubics[i].x, -99) << "written past the cubics";
    }
}

TEST_F(Curves, OpenCurveRunsThroughItsEndsAndJoins) {
    Pts poly = {{0, 0}, {10, 20}, {20, 0}, {30, 20}, {40, 0}};
    Pts cubics(8), b0(4), b1(4);
    ASSERT_EQ(GRbspcubics(poly.data(), 5, 'o', cubics.data()), 2);
    GRcubtobez(&cubics[0], b0.data());
    GRcubtobez(&cubics[4], b1.data());
    // mid(P1, P2) = (15, 10), mid(P2, P3) = (25, 10), joined at (20, 10).
    EXPECT_EQ(text(b0), "(0,0)(10,20)(15,10)(20,10)");
    EXPECT_EQ(text(b1), "(20,10)(25,10)(30,20)(40,0)");

    Pts seven = {{0, 0}, {10, 20}, {20, 0}, {30, 20}, {40, 0}, {50, 20}, {60, 0}};
    Pts c7(16);
    ASSERT_EQ(GRbspcubics(seven.data(), 7, 'o', c7.data()), 4);
    Pts prev(4);
    GRcubtobez(&c7[0], prev.data());
    EXPECT_EQ(text({prev[0]}), "(0,0)");
    for (int j = 1; j < 4; j++) {
        Pts cur(4);
        GRcubtobez(&c7[4 * j], cur.data());
        EXPECT_EQ(text({cur[0]}), text({prev[3]})) << "segment " << j;
        prev = cur;
    }
    EXPECT_EQ(text({prev[3]}), "(60,0)");
}

TEST_F(Curves, ClosedCurveWrapsRound) {
    Pts poly = {{0, 0}, {60, 0}, {60, 60}, {0, 60}};
    Pts cubics(16);
    ASSERT_EQ(GRbspcubics(poly.data(), 4, 'c', cubics.data()), 4);
    // Each segment ends where the next begins, the last where the first begins.
    for (int j = 0; j < 4; j++) {
        const GRpoint *a = &cubics[4 * j], *b = &cubics[4 * ((j + 1) % 4)];
        EXPECT_EQ(a[0].x + a[1].x + a[2].x + a[3].x, b[3].x) << j;
        EXPECT_EQ(a[0].y + a[1].y + a[2].y + a[3].y, b[3].y) << j;
    }
}

TEST_F(Curves, RationalQuadraticPoints) {
    Pts q = {{0, 0}, {50, 100}, {100, 0}};
    EXPECT_EQ(GRrqpsize(q.data()), 17);
    float w = 1.0f;
    Pts out(17);
    ASSERT_EQ(GRrqppts(q.data(), &w, out.data(), 17), 17);
    // With w = 1 the points lie on the parabola (100 t, 200 t (1 - t)).
    for (int i = 0; i < 17; i++) {
        double t = i / 16.0;
        EXPECT_EQ(out[i].x, std::round(100 * t)) << i;
        EXPECT_EQ(out[i].y, std::round(200 * t * (1 - t))) << i;
    }
    // Q0 and Q2 come through as given, fractions and all.
    Pts fq = {{0.25, 0.75}, {50, 100}, {100.5, 0.5}};
    ASSERT_EQ(GRrqppts(fq.data(), &w, out.data(), 17), 17);
    EXPECT_EQ(text({out[0], out[16]}), "(0.25,0.75)(100.5,0.5)");
    // A larger weight pulls the curve away from Q1: the middle point drops.
    float heavy = 4.0f;
    ASSERT_EQ(GRrqppts(q.data(), &heavy, out.data(), 17), 17);
    EXPECT_LT(out[8].y, 50);
    EXPECT_GT(out[8].y, 0);
    // Fewer points when the room is smaller.
    EXPECT_EQ(GRrqppts(q.data(), &w, out.data(), 5), 5);
    EXPECT_EQ(text({out[2]}), "(50,50)");
}

TEST_F(Curves, RationalQuadraticTooLittleRoom) {
    Pts q = {{3, 4}, {50, 100}, {100, 0}};
    float w = 1.0f;
    GRpoint guard[3] = {{-9, -9}, {-9, -9}, {-9, -9}};
    // One point: the start alone, no step to divide by.
    EXPECT_EQ(GRrqppts(q.data(), &w, guard, 1), 1);
    EXPECT_EQ(text({guard[0], guard[1]}), "(3,4)(-9,-9)");
    // None: nothing written, not even before the array.
    EXPECT_EQ(GRrqppts(q.data(), &w, &guard[1], 0), 0);
    EXPECT_EQ(GRrqppts(q.data(), &w, &guard[1], -4), 0);
    EXPECT_EQ(text({guard[0], guard[1]}), "(3,4)(-9,-9)");
}

TEST_F(Curves, RationalQuadraticPointCounts) {
    struct Case {
        Pts q;
        int precision;
        int expected;
    } cases[] = {
        {{{0, 0}, {50, 0}, {100, 0}}, 0, 2},        // straight
        {{{0, 0}, {50, 100}, {100, 0}}, 0, 17},
        {{{0, 0}, {50, 100}, {100, 0}}, 3, 5},      // word 896
        {{{0, 0}, {1, 2}, {0, 0}}, 0, 3},           // m = 4: s = 256
        {{{0, 0}, {1, 1}, {0, 0}}, 0, 2},           // m = 2: m / 4 = 0
    };
    for (const Case &c : cases) {
        GRrqpprecision(c.precision);
        EXPECT_EQ(GRrqpsize(c.q.data()), c.expected) << text(c.q);
    }
}

TEST_F(Curves, RationalQuadraticSplit) {
    Pts q = {{0, 0}, {50, 100}, {100, 0}};
    float w = 1.0f, wl = 0, wr = 0;
    Pts left(3), right(3);
    GRrqpsplit(q.data(), &w, left.data(), &wl, right.data(), &wr);
    EXPECT_EQ(wl, 1.0f);
    EXPECT_EQ(wr, 1.0f);
    EXPECT_EQ(text(left), "(0,0)(25,50)(50,50)");
    EXPECT_EQ(text(right), "(50,50)(75,50)(100,0)");
    float w3 = 3.0f;
    GRrqpsplit(q.data(), &w3, left.data(), &wl, right.data(), &wr);
    EXPECT_FLOAT_EQ(wl, 4.0f / (1.0f / 3 + 3));
    EXPECT_EQ(wl, wr);
}

class CurveDrawing : public OnDevice {
protected:
    void SetUp() override {
        OnDevice::SetUp();
        GRcubprecision(0);
        GRrqpprecision(0);
    }
};

TEST_F(CurveDrawing, CubicThinIsOnePolyline) {
    Pts cubic = {{0, 0}, {0, -4}, {4, 4}, {0, 0}};
    EXPECT_EQ(GRcubdraw(cubic.data(), 0, 1), 1);
    EXPECT_EQ(rec::lines(), Lines({"9 concat_vector [(0,0) (2,1) (4,0)] 3"}));
}

TEST_F(CurveDrawing, CubicStyledIsSegments) {
    Pts cubic = {{0, 0}, {0, -4}, {4, 4}, {0, 0}};
    // Style 1 is not below 1: segments, which the wrapper still draws thin.
    EXPECT_EQ(GRcubdraw(cubic.data(), 1, 1), 2);
    EXPECT_EQ(rec::lines(), Lines({"10 move_and_vector (0,0) (2,1)", "10 move_and_vector (2,1) (4,0)"}));
    rec::clear();
    EXPECT_EQ(GRcubdraw(cubic.data(), 3, 2), 2);
    EXPECT_EQ(rec::slots(), std::vector<int>({50, 7, 50, 7}));
}

TEST_F(CurveDrawing, LongCubicGoesToItsEnd) {
    Pts cubic = {{300000, 0}, {-900000, 0}, {900000, 2000}, {0, 0}};
    ASSERT_GT(GRcubsize(cubic.data()), 1024);
    GRcubdraw(cubic.data(), 0, 1);
    ASSERT_EQ(rec::calls().size(), 1u);
    const std::string &line = rec::calls()[0].text;
    EXPECT_NE(line.find("[(0,0) "), std::string::npos);
    EXPECT_NE(line.find(" (300000,2000)]"), std::string::npos);
}

TEST_F(CurveDrawing, ControlPolygonDrawsEachCubic) {
    Pts poly = {{0, 0}, {60, 0}, {60, 60}, {0, 60}};
    EXPECT_EQ(GRbspdraw(poly.data(), 4, 'c', 0, 1), 1);
    EXPECT_EQ(rec::slots(), std::vector<int>({9, 9, 9, 9}));
    rec::clear();
    std::vector<GRpoint> many(200);
    for (int i = 0; i < 200; i++)
        many[i] = GRpoint{static_cast<double>(i * 10), static_cast<double>((i % 2) * 10)};
    EXPECT_EQ(GRbspdraw(many.data(), 200, 'c', 0, 1), 1);
    EXPECT_EQ(rec::calls().size(), 200u);
}

TEST_F(CurveDrawing, RationalQuadraticDraws) {
    Pts q = {{0, 0}, {50, 100}, {100, 0}};
    float w = 1.0f;
    GRrqpdraw(q.data(), &w, 0, 1);
    ASSERT_EQ(rec::calls().size(), 1u);
    EXPECT_EQ(rec::calls()[0].slot, GR_OP_CONCAT_VECTOR);
    EXPECT_NE(rec::calls()[0].text.find("] 17"), std::string::npos);
    rec::clear();
    GRrqpdraw(q.data(), &w, 2, 1);
    EXPECT_EQ(rec::calls().size(), 2u * 16);  // line and move for each of 16 segments
}

TEST_F(CurveDrawing, NothingWithoutADevice) {
    rec::reset_frontend();
    Pts cubic = {{0, 0}, {0, -4}, {4, 4}, {0, 0}};
    EXPECT_EQ(GRcubdraw(cubic.data(), 0, 1), 0);
    EXPECT_TRUE(rec::calls().empty());
}

}  // namespace
