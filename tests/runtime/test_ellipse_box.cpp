// An ellipse keeps the box of its polygon with the polygon; the box is made
// from the first half of the points and the centre the second half is
// reflected through. It must be the box of every point the ellipse draws,
// to the bit, widened by the one unit of the display environment: for
// rotated and flat ellipses, across the origin, centred on zero and far
// out in negative coordinates, when made and when a move makes it again.
#include <cmath>
#include <cstring>
#include <vector>

#include "shapes/filled_fixture.h"

using namespace shtest;

namespace {

class EllipseBoxTest : public FilledDrawTest {
protected:
    void SetUp() override {
        FilledDrawTest::SetUp();
        drawn_points().clear();
        previous_ = GRsetLogHook(keep);
    }
    void TearDown() override {
        GRsetLogHook(previous_);
        FilledDrawTest::TearDown();
    }
    static std::vector<GRpoint> &drawn_points() {
        static std::vector<GRpoint> points;
        return points;
    }
    // Keeps the points of every filled polygon handed to the device.
    static void keep(const GRlogRecord *r) {
        if (r->code == GR_OP_F_POLYGON && r->points)
            drawn_points().assign(r->points, r->points + r->count);
    }
    VOhandle ellipse(const double *p) {
        VOattr a = fill_attr('f', 1, 1, VOcoCreate('i', 3), VOcoCreate('i', 5));
        return VOelCreate(pt(p[0], p[1]), pt(p[2], p[3]), pt(p[4], p[5]), &a);
    }
    // The box of the points by a plain scan, each side one unit out (a
    // filled ellipse adds no half line width).
    static std::vector<double> scanned_box(const std::vector<GRpoint> &pts) {
        double x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
        for (const GRpoint &p : pts) {
            if (p.x < x0) x0 = p.x;
            if (p.x > x1) x1 = p.x;
            if (p.y < y0) y0 = p.y;
            if (p.y > y1) y1 = p.y;
        }
        return {x0 - 1, y0 - 1, x1 + 1, y1 + 1};
    }
    static ::testing::AssertionResult same_bits(const std::vector<double> &a, const double *b) {
        for (int k = 0; k < 4; k++)
            if (std::memcmp(&a[k], &b[k], sizeof(double)) != 0)
                return ::testing::AssertionFailure()
                       << "corner " << k << ": " << a[k] << " vs " << b[k];
        return ::testing::AssertionSuccess();
    }
    GRlogHook previous_ = nullptr;
};

// First point, centre, third point.
struct Shape {
    const char *what;
    double p[6];
};

const Shape kShapes[] = {
    {"upright", {70, 40, 40, 40, 40, 60}},
    {"rotated", {70, 70, 50, 50, 30, 70}},
    {"rotated the other way", {31, 12, 50, 50, 88, 17}},
    {"a flat one", {90, 40, 40, 40, 40, 40}},
    {"across the origin", {3, 0, 0, 0, 0, 2}},
    {"centred on zero, skewed", {17, -5, 0, 0, 4, 23}},
    {"far in the negatives", {-900, -1200, -1000, -1000, -1150, -930}},
    {"fractional points", {70.4, 39.6, 40.5, 40.5, 39.5, 61.49}},
};

TEST_F(EllipseBoxTest, KeptBoxIsTheBoxOfTheDrawnPointsToTheBit) {
    for (const Shape &s : kShapes) {
        VOhandle el = hold(ellipse(s.p));
        drawn_points().clear();
        ASSERT_EQ(VOobEval(el, 16, &ctx_, nullptr), 1) << s.what;
        ASSERT_GT(drawn_points().size(), 2u) << s.what;
        const double *box = VOobGetBoxDspEnv(el);
        ASSERT_NE(box, nullptr) << s.what;
        EXPECT_TRUE(same_bits(scanned_box(drawn_points()), box)) << s.what;
    }
}

// One ellipse moved from shape to shape: the polygon and its box are made
// again at each move and must still agree, and a bounds pass where it
// stands (the kept polygon) leaves the same box.
TEST_F(EllipseBoxTest, BoxFollowsTheEllipseThroughMoves) {
    VOhandle el = hold(ellipse(kShapes[0].p));
    const double *now = kShapes[0].p;
    for (const Shape &s : kShapes) {
        for (int i = 0; i < 3; i++)
            VOptMove(VOelPtGet(el, i + 1), 'a', s.p[2 * i] - now[2 * i],
                     s.p[2 * i + 1] - now[2 * i + 1]);
        now = s.p;
        drawn_points().clear();
        ASSERT_EQ(VOobEval(el, 16, &ctx_, nullptr), 1) << s.what;
        ASSERT_GT(drawn_points().size(), 2u) << s.what;
        std::vector<double> want = scanned_box(drawn_points());
        const double *box = VOobGetBoxDspEnv(el);
        ASSERT_NE(box, nullptr) << s.what;
        EXPECT_TRUE(same_bits(want, box)) << s.what;
        ASSERT_EQ(VOobEval(el, 16, &ctx_, nullptr), 1) << s.what;
        box = VOobGetBoxDspEnv(el);
        ASSERT_NE(box, nullptr) << s.what;
        EXPECT_TRUE(same_bits(want, box)) << s.what << " (kept)";
    }
}

}  // namespace
