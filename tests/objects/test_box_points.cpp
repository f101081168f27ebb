// The box of a list of points: the corners a plain scan finds, taking a
// coordinate only when it is strictly lower (or higher) than the one kept.
// Ties keep the first point's value (so the sign of a zero comes from the
// first of the equal ones), a NaN coordinate is passed over unless it is
// the first, and an empty list gives the empty box.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "qn_objects.h"
#include "qn_prim.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The scan, one coordinate at a time.
void scan_box(const std::vector<double> &xy, double *box) {
    double x0 = xy[0], x1 = xy[0], y0 = xy[1], y1 = xy[1];
    for (size_t i = 2; i + 1 < xy.size(); i += 2) {
        double x = xy[i], y = xy[i + 1];
        if (x < x0) x0 = x;
        if (x > x1) x1 = x;
        if (y < y0) y0 = y;
        if (y > y1) y1 = y;
    }
    box[0] = x0;
    box[1] = y0;
    box[2] = x1;
    box[3] = y1;
}

// Equal to the bit: the signs of zeros and NaNs count.
::testing::AssertionResult same_bits(const double *a, const double *b) {
    for (int k = 0; k < 4; k++) {
        bool both_nan = std::isnan(a[k]) && std::isnan(b[k]);
        if (!both_nan && std::memcmp(&a[k], &b[k], sizeof(double)) != 0)
            return ::testing::AssertionFailure()
                   << "corner " << k << ": " << a[k] << " (sign " << std::signbit(a[k]) << ") vs "
                   << b[k] << " (sign " << std::signbit(b[k]) << ")";
    }
    return ::testing::AssertionSuccess();
}

struct PointsCase {
    const char *what;
    std::vector<double> xy;
};

const PointsCase kPointCases[] = {
    {"one point", {3.5, -2}},
    {"two points", {1, 2, -4, 7}},
    {"an odd count", {5, 5, 1, 9, 8, -3}},
    {"lowest last", {0, 0, 1, 1, 2, 2, -1, -1}},
    {"fractions and negatives", {-0.25, 10.75, -100.5, 3.125, 44.0625, -7.5, 12, 12}},
    {"plus zero before minus zero", {0.0, 0.0, 1, 1, -0.0, -0.0, -1e-300, 2}},
    {"minus zero before plus zero", {-0.0, -0.0, 1, 1, 0.0, 0.0}},
    {"minus zero first, plus zero highest", {-0.0, -0.0, -1, -1, 0.0, 0.0}},
    {"a NaN first", {kNaN, kNaN, 1, 2, -3, 4}},
    {"a NaN in the middle", {1, 2, kNaN, kNaN, -3, 4, 5, kNaN}},
    {"a NaN last", {1, 2, -3, 4, kNaN, kNaN}},
    {"infinities", {0, 0, kInf, -kInf, -kInf, kInf, 1, 1}},
    {"many points", {}},
};

TEST(BoxPoints, EveryCornerIsTheScansToTheBit) {
    for (const PointsCase &c : kPointCases) {
        std::vector<double> xy = c.xy;
        if (xy.empty())
            for (int i = 0; i < 301; i++) {
                double a = i * 0.1;
                xy.push_back(40 + 30 * std::cos(a) + (i % 7 == 0 ? -0.0 : 0.0));
                xy.push_back(-20 + 25 * std::sin(a));
            }
        double want[4], got[4] = {1, 1, 1, 1}, viaG[4] = {2, 2, 2, 2};
        scan_box(xy, want);
        int32_t count = (int32_t)(xy.size() / 2);
        VOuVpPtsGet(xy.data(), count, got);
        EXPECT_TRUE(same_bits(want, got)) << c.what;
        VOgVpPtsGet(reinterpret_cast<const GRpoint *>(xy.data()), count, viaG);
        EXPECT_TRUE(same_bits(want, viaG)) << c.what;
    }
}

TEST(BoxPoints, NoPointsGiveTheEmptyBox) {
    double empty[4];
    VOuVpEmpty(empty);
    const double one[2] = {5, 6};
    for (int32_t count : {0, -1}) {
        double box[4] = {1, 2, 3, 4};
        VOuVpPtsGet(one, count, box);
        EXPECT_TRUE(same_bits(empty, box)) << count;
    }
    double box[4] = {1, 2, 3, 4};
    VOuVpPtsGet(nullptr, 3, box);
    EXPECT_TRUE(same_bits(empty, box));
}

}  // namespace
