// Rational quadratic points: the points GRrqppts makes are those of the
// plain one-coordinate-at-a-time stepping, bit for bit (signs of zeros,
// halves, values too large for 32 bits and values that are not numbers
// included), whatever way the stepping is carried out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "qn_grgeom.h"

namespace {

double ref_round(double v) {
    double r = std::trunc(v);
    if (std::fabs(v - r) >= 0.5)
        r += std::copysign(1.0, v);
    return r;
}

// The stepping written out one coordinate at a time.
std::vector<GRpoint> reference(const GRpoint *q, float w, int n) {
    std::vector<GRpoint> out;
    int count = std::min(GRrqpsize(q), n);
    if (count < 2) {
        out.push_back(q[0]);
        return out;
    }
    double h = 1.0 / (count - 1), h2 = h * h;
    double iw = 1.0 / static_cast<double>(w);
    double u = 2 - 2 * iw;
    double ax = q[0].x - 2 * q[1].x * iw + q[2].x, ay = q[0].y - 2 * q[1].y * iw + q[2].y;
    double bx = 2 * q[1].x * iw - 2 * q[0].x, by = 2 * q[1].y * iw - 2 * q[0].y;
    double x = q[0].x, y = q[0].y, wt = 1.0;
    double dx = bx * h + ax * h2, dy = by * h + ay * h2, dw = -u * h + u * h2;
    double ddx = 2 * ax * h2, ddy = 2 * ay * h2, ddw = 2 * u * h2;
    out.push_back(q[0]);
    for (int i = 1; i <= count - 2; i++) {
        x += dx;
        y += dy;
        wt += dw;
        dx += ddx;
        dy += ddy;
        dw += ddw;
        out.push_back(GRpoint{ref_round(x / wt), ref_round(y / wt)});
    }
    out.push_back(q[2]);
    return out;
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string show(const GRpoint *q, float w) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "(%.17g,%.17g)(%.17g,%.17g)(%.17g,%.17g) w=%g", q[0].x, q[0].y, q[1].x,
                  q[1].y, q[2].x, q[2].y, w);
    return buf;
}

void expect_reference(const GRpoint *q, float w, int room) {
    std::vector<GRpoint> want = reference(q, w, room);
    std::vector<GRpoint> got(std::max(room, 1), GRpoint{-7, -7});
    int n = GRrqppts(q, &w, got.data(), room);
    ASSERT_EQ(n, static_cast<int>(want.size())) << show(q, w);
    for (int i = 0; i < n; i++) {
        EXPECT_TRUE(same_bits(got[i].x, want[i].x) && same_bits(got[i].y, want[i].y))
            << show(q, w) << " point " << i << ": got (" << got[i].x << "," << got[i].y << ") want ("
            << want[i].x << "," << want[i].y << ")";
    }
}

class RqpLanes : public ::testing::Test {
protected:
    void SetUp() override { GRrqpprecision(0); }
    void TearDown() override { GRrqpprecision(0); }
};

TEST_F(RqpLanes, TableOfArcsMatchesTheScalarStepping) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const float root2 = 1.4142135f;
    struct Case {
        GRpoint q[3];
        float w;
    } cases[] = {
        // Quarters of ellipses as the ellipse type makes them.
        {{{30, 20}, {30, 29}, {20, 29}}, root2},
        {{{20, 29}, {10, 29}, {10, 20}}, root2},
        {{{612, 405}, {612, 417}, {600, 417}}, root2},
        // Around the origin: points between -1 and 0 round to -0.
        {{{0.4, -0.3}, {-0.2, 0.6}, {-0.4, 0.2}}, root2},
        {{{-3, 2}, {-3, -1}, {0, -1}}, root2},
        {{{-0.0, 0.0}, {-0.49, 0.49}, {-0.0, -0.0}}, 1.0f},
        // Halves exactly: away from zero on both sides.
        {{{0, 0}, {50, 100}, {100, 0}}, 1.0f},
        {{{-1, -1}, {-51, -101}, {-101, -1}}, 1.0f},
        // Other weights.
        {{{0, 0}, {50, 100}, {100, 0}}, 4.0f},
        {{{5, 7}, {205, -93}, {405, 7}}, 0.25f},
        // Beyond the 32-bit range, lane by lane: one coordinate large, the
        // other small, and both large.
        {{{3e9, 1}, {3e9, 40}, {2.9e9, 40}}, root2},
        {{{1, -3e9}, {40, -3e9}, {40, -2.9e9}}, root2},
        {{{2147483000, 2147483000}, {2147483700, 2147483700}, {2147484000, 2147483000}}, root2},
        {{{-1e18, 1e18}, {-2e18, 3e18}, {-1e18, 5e18}}, root2},
        // Not finite.
        {{{0, 0}, {inf, 10}, {20, 20}}, root2},
        {{{0, nan}, {10, 10}, {20, 20}}, root2},
    };
    for (const Case &c : cases)
        for (int room : {1, 2, 3, 5, 17, 64, 4096})
            expect_reference(c.q, c.w, room);
}

TEST_F(RqpLanes, FinePrecisionManyPoints) {
    // Precision 0 flattens into many points; a sweep of centres and radii
    // takes the values through every fraction and across zero.
    const float root2 = 1.4142135f;
    for (int cx = -40; cx <= 40; cx += 7)
        for (int r = 1; r <= 300; r = r * 3 + 1) {
            GRpoint q[3] = {{cx + 0.0 + r, cx * 0.5}, {cx + 0.0 + r, cx * 0.5 + r}, {cx + 0.0, cx * 0.5 + r}};
            expect_reference(q, root2, 4096);
        }
}

}  // namespace
