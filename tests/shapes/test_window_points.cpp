// The window driver turns a list of screen points into window points (the
// polygons, polylines and wide lines it draws) four points a turn where the
// processor has AVX, two values a turn else: both must give, for every
// point, exactly what DDwX and DDwY give one value at a time, at any count
// (the tails of one, two and three points after the turns of four), for
// fractions on both sides of zero, -0, values beyond what an int holds,
// infinities and NaN, and for any height of the window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "qnkit/drivers/windows/driver_internal.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Restores the choice of conversion after each test.
class WindowPoints : public testing::Test {
protected:
    void TearDown() override { DDw_points_avx = saved_; }
    const bool saved_ = DDw_points_avx;
};

// What the driver gave one value at a time before.
std::vector<PLpoint> one_by_one(const DDw_device &dev, const std::vector<double> &pts)
{
    std::vector<PLpoint> out;
    for (size_t i = 0; i + 1 < pts.size(); i += 2)
        out.push_back(PLpoint{DDwX(pts[i]), DDwY(&dev, pts[i + 1])});
    return out;
}

// Both conversions of the points, each into a buffer one point longer
// whose last point must stay as it was (nothing is stored past n).
void expect_both_match(const DDw_device &dev, const std::vector<double> &pts, const std::string &what)
{
    const int n = (int)(pts.size() / 2);
    const std::vector<PLpoint> want = one_by_one(dev, pts);
    for (bool avx : {false, true}) {
        DDw_points_avx = avx;
        std::vector<PLpoint> got((size_t)n + 1, PLpoint{12345, -6789});
        DDwWindowPoints(&dev, pts.data(), n, got.data());
        for (int i = 0; i < n; i++) {
            EXPECT_EQ(got[i].x, want[i].x) << what << ", avx " << avx << ", point " << i << " of " << n;
            EXPECT_EQ(got[i].y, want[i].y) << what << ", avx " << avx << ", point " << i << " of " << n;
        }
        EXPECT_EQ(got[n].x, 12345) << what << ", avx " << avx << ": stored past the last point";
        EXPECT_EQ(got[n].y, -6789) << what << ", avx " << avx << ": stored past the last point";
    }
}

TEST_F(WindowPoints, EveryCountAndEdgeValueMatchesThePointByPointConversion)
{
    const double values[] = {0.0,   -0.0,   0.5,      -0.5,     0.999999, -0.999999, 1.0,    -1.0,     17.25,
                             599.9, 600.0,  600.0001, -2.5,     1e9,      -1e9,      2147483647.5, -2147483648.5,
                             3e9,   -3e9,   kInf,     -kInf,    kNaN,     1e300,     -1e300, 5e-324};
    const int nvalues = (int)(sizeof values / sizeof values[0]);
    const double heights[] = {600.0, 0.0, 899.5, 1e10};
    for (double h : heights) {
        DDw_device dev{};
        dev.dheight = h;
        // Every pair of edge values as one point, then runs of them.
        std::vector<double> all;
        for (int i = 0; i < nvalues; i++)
            for (int j = 0; j < nvalues; j++) {
                all.push_back(values[i]);
                all.push_back(values[j]);
            }
        expect_both_match(dev, all, "all pairs, height " + std::to_string(h));
        for (int n = 0; n <= 11; n++) {
            std::vector<double> some(all.begin() + 2 * (n * 7), all.begin() + 2 * (n * 7 + n));
            expect_both_match(dev, some, std::to_string(n) + " points, height " + std::to_string(h));
        }
    }
}

TEST_F(WindowPoints, RandomScreenPointsOfEveryCountMatch)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> coord(-50.0, 1250.0);
    std::uniform_int_distribution<int> whole(-20, 1220);
    DDw_device dev{};
    dev.dheight = 900.0;
    for (int n = 1; n <= 40; n++) {
        std::vector<double> pts;
        for (int i = 0; i < n; i++) {
            // Whole pixels (an object moved by whole pixels) and fractions.
            pts.push_back(i % 3 == 0 ? (double)whole(rng) : coord(rng));
            pts.push_back(i % 2 == 0 ? (double)whole(rng) + 0.5 : coord(rng));
        }
        expect_both_match(dev, pts, "random, " + std::to_string(n) + " points");
    }
}

// The conversion reads the points where they lie, at any alignment of the
// list (a polygon's points may start anywhere in a caller's buffer).
TEST_F(WindowPoints, ListsAtAnyOffsetMatch)
{
    DDw_device dev{};
    dev.dheight = 480.0;
    std::vector<double> room(64);
    for (size_t i = 0; i < room.size(); i++)
        room[i] = (double)i * 3.75 - 20.0;
    for (int start = 0; start < 8; start++)
        for (int n = 1; n <= 9; n++) {
            std::vector<double> pts(room.begin() + start, room.begin() + start + 2 * n);
            const std::vector<PLpoint> want = one_by_one(dev, pts);
            for (bool avx : {false, true}) {
                DDw_points_avx = avx;
                std::vector<PLpoint> got((size_t)n);
                DDwWindowPoints(&dev, room.data() + start, n, got.data());
                for (int i = 0; i < n; i++) {
                    EXPECT_EQ(got[i].x, want[i].x) << "start " << start << ", n " << n << ", avx " << avx;
                    EXPECT_EQ(got[i].y, want[i].y) << "start " << start << ", n " << n << ", avx " << avx;
                }
            }
        }
}

}  // namespace
