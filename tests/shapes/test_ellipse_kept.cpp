// One ellipse drawn at a run of places: the polygons it keeps (the last
// two places it was drawn at) and the arc sizes it takes from them when
// it moves by whole pixels without changing shape must always give what a
// new ellipse made there gives: the same drawing, box, erase and redraw.
// The runs go back and forth, move without a change of shape, change the
// shape where it is, change the flattening precision between two drawings
// of the same shape, and cross the origin.
#include <string>
#include <vector>
#include "shape_commands_fixture.h"
#include "qn_grgeom.h"

using namespace shtest;

namespace {

class EllipseKeptTest : public ShapeCommandsTest {
protected:
    void TearDown() override {
        GRrqpprecision(precision_);
        ShapeCommandsTest::TearDown();
    }
    static std::vector<double> box_of(VOhandle ob) {
        const double *b = VOobGetBoxDspEnv(ob);
        return b ? std::vector<double>(b, b + 4) : std::vector<double>();
    }
    // Moves the three points of el from now to p.
    static void move(VOhandle el, const double *now, const double *p) {
        for (int i = 0; i < 3; i++)
            VOptMove(VOelPtGet(el, i + 1), 'a', p[2 * i] - now[2 * i], p[2 * i + 1] - now[2 * i + 1]);
    }
    int32_t precision_ = GRrqpprecision(-1);
};

// First point, centre, third point, and the precision to draw with
// (relative to the one the test found).
struct Place {
    const char *what;
    double p[6];
    int precision;
};

const std::vector<std::vector<Place>> kRuns = {
    {{"A", {160, 100, 100, 100, 100, 140}, 0},
     {"B: moved by (2, 1)", {162, 101, 102, 101, 102, 141}, 0},
     {"back at A", {160, 100, 100, 100, 100, 140}, 0},
     {"B again", {162, 101, 102, 101, 102, 141}, 0},
     {"C: moved on", {170, 90, 110, 90, 110, 130}, 0},
     {"A after two others", {160, 100, 100, 100, 100, 140}, 0},
     {"A, taller", {160, 100, 100, 100, 100, 150}, 0},
     {"A, its first point higher", {160, 99, 100, 100, 100, 150}, 0},
     {"A, wider", {200, 100, 100, 100, 100, 140}, 0},
     {"B, wider", {202, 101, 102, 101, 102, 141}, 0}},
    // The same shape moved by whole pixels, with the precision changed
    // between two drawings: the sizes of the coarser flattening are
    // another number of points.
    {{"fine", {300, 200, 200, 200, 200, 280}, 0},
     {"moved, coarse", {303, 198, 203, 198, 203, 278}, 10},
     {"moved back, coarse", {300, 200, 200, 200, 200, 280}, 10},
     {"moved, fine again", {305, 205, 205, 205, 205, 285}, 0},
     {"moved, coarse again", {306, 205, 206, 205, 206, 285}, 10},
     {"rotated where it is", {206, 185, 206, 205, 286, 205}, 10},
     {"rotated, moved, fine", {207, 186, 207, 206, 287, 206}, 0},
     {"sheared, moved", {260, 230, 210, 210, 230, 260}, 0}},
    // Whole-pixel moves of one shape across the origin and far from it,
    // each drawing between two of the others.
    {{"near", {60, 40, 40, 40, 40, 55}, 0},
     {"far out", {30020, 40, 30000, 40, 30000, 55}, 0},
     {"far out, moved", {30021, 41, 30001, 41, 30001, 56}, 0},
     {"near again, moved", {61, 41, 41, 41, 41, 56}, 0},
     {"far up", {80, -29960, 60, -29960, 60, -29945}, 0},
     {"near, moved again", {62, 42, 42, 42, 42, 57}, 0},
     {"across the origin", {10, -1, -10, -1, -10, 14}, 0},
     {"across, moved", {11, 0, -9, 0, -9, 15}, 0}},
};

TEST_F(EllipseKeptTest, KeptPolygonsAndSizesMatchNewEllipses) {
    for (const auto &run : kRuns)
        for (int status : {int('f'), int('u')}) {
            GRrqpprecision(precision_ + run[0].precision);
            VOhandle el = hold(ellipse(run[0].p, status));
            const double *now = run[0].p;
            for (const Place &s : run) {
                GRrqpprecision(precision_ + s.precision);
                move(el, now, s.p);
                now = s.p;
                std::string redrawn = drawn(el);
                std::vector<double> box = box_of(el);
                VOhandle fresh = hold(ellipse(s.p, status));
                EXPECT_EQ(redrawn, drawn(fresh)) << s.what;
                EXPECT_EQ(box, box_of(fresh)) << s.what;
                EXPECT_EQ(drawn(el, 5), drawn(fresh, 5)) << s.what;
                EXPECT_EQ(drawn(el, 3), drawn(fresh, 3)) << s.what;
            }
        }
}

// The precision changes while the ellipse stays where it is: neither the
// kept polygon nor its sizes may answer for the other precision.
TEST_F(EllipseKeptTest, SamePlaceOtherPrecisionIsMadeAgain) {
    const double p[6] = {400, 300, 300, 300, 300, 360};
    VOhandle el = hold(ellipse(p));
    std::vector<std::string> seen;
    for (int step : {0, 10, 0, 10, 30, 0}) {
        GRrqpprecision(precision_ + step);
        std::string redrawn = drawn(el);
        VOhandle fresh = hold(ellipse(p));
        EXPECT_EQ(redrawn, drawn(fresh)) << "precision +" << step;
        seen.push_back(redrawn);
    }
    // The fixture shows the fault only if the precisions draw differently.
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_NE(seen[1], seen[4]);
}

}  // namespace
