// Patterned and wide lines: the dash patterns, the dashes a walk draws in
// every direction, the parallel copies of a wide line, and what reaches the
// device's move_and_vector operation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/frontend_fixture.h"
#include "qn_grgeom.h"

namespace {

std::string seg(double x1, double y1, double x2, double y2) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "10 move_and_vector (%g,%g) (%g,%g)", x1, y1, x2, y2);
    return buf;
}

TEST(LinePatterns, TheSixteenPatterns) {
    const uint16_t expected[16] = {0xFFFF, 0x0303, 0x0F0F, 0xF18F, 0x3333, 0x2F2F, 0xFC0C, 0xFFF0,
                                   0x00FF, 0x1111, 0x718E, 0x2727, 0x7777, 0xF198, 0x444F, 0x9999};
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(GXline_patterns[i], expected[i]) << i;
}

using PatLine = OnDevice;

TEST_F(PatLine, SolidTypesDrawOneSegment) {
    GRpoint a{1.5, 2}, b{30, 40};
    for (int type : {0, 1, 17, 33}) {
        rec::clear();
        EXPECT_EQ(GXpatline(&a, &b, type), 1);
        EXPECT_EQ(rec::lines(), Lines({seg(1.5, 2, 30, 40)})) << type;
    }
}

TEST_F(PatLine, DashesInEveryDirection) {
    struct Case {
        GRpoint a, b;
        int type;
        Lines expected;
    } cases[] = {
        // 0x0303 along +x: each run drawn when the next step finds its bit off.
        {{0, 0}, {20, 0}, 2, {seg(6, 0, 7, 0), seg(14, 0, 15, 0)}},
        {{20, 0}, {0, 0}, 2, {seg(6, 0, 7, 0), seg(14, 0, 15, 0)}},  // right to left: the same dashes
        {{0, 0}, {20, 0}, 18, {seg(6, 0, 7, 0), seg(14, 0, 15, 0)}}, // type 18 is type 2 again
        // 0xFFF0 (type 8): twelve on, four off; the end point closes the last run.
        {{0, 0}, {0, 20}, 8, {seg(0, 0, 0, 11), seg(0, 16, 0, 20)}},      // steep, rising
        {{0, 0}, {0, -20}, 8, {seg(0, 0, 0, -11), seg(0, -16, 0, -20)}},  // steep, falling
        {{0, 0}, {10, 20}, 8, {seg(0, 0, 5, 11), seg(8, 16, 10, 20)}},
        {{0, 0}, {10, -20}, 8, {seg(0, 0, 5, -11), seg(8, -16, 10, -20)}},
        {{0, 0}, {20, 10}, 8, {seg(0, 0, 11, 5), seg(16, 8, 20, 10)}},    // shallow, rising
        {{0, 0}, {20, -10}, 8, {seg(0, 0, 11, -5), seg(16, -8, 20, -10)}},
        {{20, -10}, {0, 0}, 8, {seg(0, 0, 11, -5), seg(16, -8, 20, -10)}},
        // 0x00FF (type 9): off first, then a run that the end point does not reach.
        {{0, 0}, {12, 0}, 9, {seg(8, 0, 12, 0)}},
        {{0, 0}, {20, 0}, 9, {seg(8, 0, 15, 0)}},
    };
    for (const Case &c : cases) {
        rec::clear();
        GXpatline(&c.a, &c.b, c.type);
        EXPECT_EQ(rec::lines(), c.expected) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
    }
}

TEST_F(PatLine, SinglePoint) {
    GRpoint p{4, 4};
    EXPECT_EQ(GXpatline(&p, &p, 4), 1);  // 0xF18F starts with a set bit
    EXPECT_EQ(rec::lines(), Lines({seg(4, 4, 4, 4)}));
    rec::clear();
    EXPECT_EQ(GXpatline(&p, &p, 2), 0);  // 0x0303 does not: nothing drawn
    EXPECT_TRUE(rec::calls().empty());
}

TEST_F(PatLine, ResultIsTheLastSegments) {
    GRpoint a{0, 0}, b{20, 0};
    rec::settings().result[GR_OP_MOVE_AND_VECTOR] = 5;
    EXPECT_EQ(GXpatline(&a, &b, 2), 5);
}

TEST_F(PatLine, FractionalEndsAreRoundedAndTheWalkEnds) {
    GRpoint a{0.4, 0.2}, b{19.6, -0.3};
    GXpatline(&a, &b, 2);
    EXPECT_EQ(rec::lines(), Lines({seg(6, 0, 7, 0), seg(14, 0, 15, 0)}));
    GRpoint c{0.5, 0.5}, d{3.25, 100.7};
    rec::clear();
    GXpatline(&c, &d, 8);
    EXPECT_FALSE(rec::calls().empty());
}

TEST_F(PatLine, WithoutADeviceNothingIsDrawn) {
    rec::reset_frontend();
    GRpoint a{0, 0}, b{20, 0};
    EXPECT_EQ(GXpatline(&a, &b, 2), 0);
    EXPECT_EQ(GXpatline(&a, &b, 0), 0);
    EXPECT_EQ(GXlinertn(&a, &b, 2, 3), 1);
    EXPECT_TRUE(rec::calls().empty());
}

std::vector<std::string> copies;

int keep_copy(const GRpoint *a, const GRpoint *b) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g,%g)-(%g,%g)", a->x, a->y, b->x, b->y);
    copies.push_back(buf);
    return 1;
}

TEST(WideLine, ParallelCopies) {
    struct Case {
        GRpoint a, b;
        int width;
        std::vector<std::string> expected;
    } cases[] = {
        {{0, 0}, {10, 0}, 1, {"(0,0)-(10,0)"}},
        {{0, 0}, {10, 0}, 2, {"(0,0)-(10,0)", "(0,1)-(10,1)"}},  // even: one more on the normal's side
        {{0, 0}, {10, 0}, 3, {"(0,0)-(10,0)", "(0,1)-(10,1)", "(0,-1)-(10,-1)"}},
        {{0, 0}, {10, 0}, 4, {"(0,0)-(10,0)", "(0,1)-(10,1)", "(0,-1)-(10,-1)", "(0,2)-(10,2)"}},
        // Normal (-10, 10), steps -0.625 and 0.625 taken in turn.
        {{0, 0},
         {10, 10},
         5,
         {"(0,0)-(10,10)", "(-1,0)-(9,10)", "(1,0)-(11,10)", "(-1,1)-(9,11)", "(1,-1)-(11,9)"}},
        // A vertical line going up: the normal points to -x.
        {{5, 0}, {5, 8}, 3, {"(5,0)-(5,8)", "(4,0)-(4,8)", "(6,0)-(6,8)"}},
        {{3, 3}, {3, 3}, 5, {}},  // no length: nothing
        {{0, 0}, {10, 0}, 0, {"(0,0)-(10,0)"}},
    };
    for (const Case &c : cases) {
        copies.clear();
        EXPECT_EQ(GXwideline(&c.a, &c.b, c.width, keep_copy), 1);
        EXPECT_EQ(copies, c.expected) << "width " << c.width;
    }
}

TEST(WideLine, PairsLieSymmetricAboutTheCentre) {
    GRpoint a{0, 0}, b{100, 37};
    copies.clear();
    GXwideline(&a, &b, 21, keep_copy);
    ASSERT_EQ(copies.size(), 21u);
    // Each pair sits symmetrically about the centre line.
    for (size_t i = 1; i + 1 < copies.size(); i += 2) {
        double x1, y1, x2, y2, u1, v1, u2, v2;
        std::sscanf(copies[i].c_str(), "(%lf,%lf)-(%lf,%lf)", &x1, &y1, &x2, &y2);
        std::sscanf(copies[i + 1].c_str(), "(%lf,%lf)-(%lf,%lf)", &u1, &v1, &u2, &v2);
        EXPECT_EQ(x1, -u1);
        EXPECT_EQ(y1, -v1);
    }
}

using StyledLine = OnDevice;

TEST_F(StyledLine, WideDashedAndThin) {
    GRpoint a{0, 0}, b{20, 0};
    EXPECT_EQ(GXlinertn(&a, &b, 2, 3), 1);
    EXPECT_EQ(rec::lines(), Lines({seg(6, 0, 7, 0), seg(14, 0, 15, 0), seg(6, 1, 7, 1), seg(14, 1, 15, 1),
                                   seg(6, -1, 7, -1), seg(14, -1, 15, -1)}));
    rec::clear();
    EXPECT_EQ(GXlinertn(&a, &b, 2, 1), 1);
    EXPECT_EQ(rec::lines(), Lines({seg(6, 0, 7, 0), seg(14, 0, 15, 0)}));
    rec::clear();
    EXPECT_EQ(GXlinertn(&a, &b, 0, 2), 1);
    EXPECT_EQ(rec::lines(), Lines({seg(0, 0, 20, 0), seg(0, 1, 20, 1)}));
}

}  // namespace
