// The visibility test of a box against a clip box and an obscuring list at
// the edges of its cases: boxes on the clip's edges, turned the wrong way
// round (corners swapped), with a coordinate that is not a number, at -0
// against a clip at +0, with no list, an empty list and a list, and without
// places for the two answers. A box inside the clip with nothing obscuring
// it is visible, inside and untouched; every other case as listed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "qn_prim.h"

namespace {

TEST(IsVisibleEdges, TableOfBoxes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    double clip[4] = {0, 0, 100, 80};
    double cover[4] = {-10, -10, 200, 200}, away[4] = {300, 300, 310, 310};
    double *none[1] = {nullptr};
    double *covering[2] = {cover, nullptr};
    double *elsewhere[2] = {away, nullptr};
    struct Case {
        const char *what;
        double box[4];
        const double *clip;
        double **list;
        int32_t result;
        uint8_t inside, touches;
    } cases[] = {
        {"inside", {10, 10, 20, 20}, clip, nullptr, 1, 1, 0},
        {"inside, empty list", {10, 10, 20, 20}, clip, none, 1, 1, 0},
        {"inside, list elsewhere", {10, 10, 20, 20}, clip, elsewhere, 1, 1, 0},
        {"inside, covered", {10, 10, 20, 20}, clip, covering, 0, 1, 1},
        {"the clip itself", {0, 0, 100, 80}, clip, nullptr, 1, 1, 0},
        {"a point on the far corner", {100, 80, 100, 80}, clip, nullptr, 1, 1, 0},
        {"at -0 on the clip's +0 edge", {-0.0, -0.0, 5, 5}, clip, nullptr, 1, 1, 0},
        {"across the left edge", {-5, 10, 20, 20}, clip, nullptr, 1, 0, 0},
        {"across the top edge", {10, 70, 20, 90}, clip, none, 1, 0, 0},
        {"just outside", {101, 10, 120, 20}, clip, nullptr, 0, 0, 1},
        {"below", {10, -30, 20, -0.5}, clip, nullptr, 0, 0, 1},
        {"swapped, inside both ways", {20, 20, 10, 10}, clip, nullptr, 1, 1, 0},
        {"swapped, its corners inside but past each other", {90, 10, 5, 20}, clip, nullptr, 1, 1, 0},
        {"swapped, first corner beyond the clip", {150, 10, 50, 20}, clip, nullptr, 0, 0, 1},
        {"swapped, second corner before the clip", {50, 10, -20, 20}, clip, nullptr, 0, 0, 1},
        {"not a number", {nan, 10, 20, 20}, clip, nullptr, 0, 0, 1},
        {"not a number, second corner", {10, 10, 20, nan}, clip, none, 0, 0, 1},
        {"no clip", {1000, 1000, 2000, 2000}, nullptr, nullptr, 1, 1, 0},
        {"no clip, covered", {10, 10, 20, 20}, nullptr, covering, 0, 1, 1},
    };
    for (Case &c : cases) {
        uint8_t in = 9, touches = 9;
        EXPECT_EQ(VOgIsVisible(c.box, c.clip, c.list, &in, &touches), c.result) << c.what;
        EXPECT_EQ(in, c.inside) << c.what;
        EXPECT_EQ(touches, c.touches) << c.what;
        // The answers are optional; the result stays the same without them.
        EXPECT_EQ(VOgIsVisible(c.box, c.clip, c.list, nullptr, nullptr), c.result) << c.what;
        // The box is read, never written.
        Case again = c;
        VOgIsVisible(again.box, c.clip, c.list, &in, &touches);
        for (int k = 0; k < 4; k++)
            EXPECT_TRUE(std::memcmp(&again.box[k], &c.box[k], sizeof(double)) == 0) << c.what;
    }
}

}  // namespace
