// An ellipse drawn through a transform that puts its points between pixels:
// its centre is rounded and the other two points are moved by the same
// amount before their own rounding (halves away from zero, values just
// below zero rounding to -0). Whatever way the rounding is carried out, the
// drawing, box, erase and redraw are those of an ellipse made at the
// rounded places and drawn without a transform, and an upright one's box
// is that of its rounded places.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include "shape_commands_fixture.h"
#include "qn_point.h"
#include "qn_transform.h"

using namespace shtest;

namespace {

double round_rule(double v) { return v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5); }

class EllipsePlacesTest : public ShapeCommandsTest {
protected:
    static std::vector<double> box_of(VOhandle ob) {
        const double *b = VOobGetBoxDspEnv(ob);
        return b ? std::vector<double>(b, b + 4) : std::vector<double>();
    }
    // The places of el's points under xf by the rule above.
    static std::vector<double> places(VOhandle el, VOhandle xf) {
        float f[3][2];
        for (int i = 0; i < 3; i++)
            VOptXfGetFloat(VOelPtGet(el, i + 1), xf, f[i]);
        std::vector<double> p(6);
        p[2] = round_rule(f[1][0]);
        p[3] = round_rule(f[1][1]);
        double sx = p[2] - f[1][0], sy = p[3] - f[1][1];
        for (int i : {0, 2}) {
            p[2 * i] = round_rule(f[i][0] + sx);
            p[2 * i + 1] = round_rule(f[i][1] + sy);
        }
        return p;
    }
};

TEST_F(EllipsePlacesTest, FractionalPlacesDrawAsTheRoundedEllipse) {
    struct Case {
        const char *what;
        double m[9];  // a matrix transform, row vectors from the left
        double p[6];  // first point, centre, third point
        bool upright;  // the first point level with the centre, the third above it
    } cases[] = {
        {"scaled by 0.37", {0.37, 0, 0, 0, 0.37, 0, 3.3, 7.7, 1}, {160, 100, 100, 100, 100, 140}, true},
        {"halves: scaled by 1.5", {1.5, 0, 0, 0, 1.5, 0, 0, 0, 1}, {61, 41, 41, 41, 41, 57}, true},
        {"quarters: scaled by 1.5", {1.5, 0, 0, 0, 1.5, 0, 0.25, 0.75, 1}, {61, 41, 41, 41, 41, 57}, true},
        {"halves below zero", {1.5, 0, 0, 0, 1.5, 0, -100, -80, 1}, {61, 41, 41, 41, 41, 57}, true},
        {"quarters below zero", {1.5, 0, 0, 0, 1.5, 0, -100.25, -80.75, 1}, {61, 41, 41, 41, 41, 57}, true},
        {"around the origin", {0.1, 0, 0, 0, 0.1, 0, -0.3, -0.2, 1}, {30, 10, 2, 1, 2, 40}, false},
        {"upright around the origin", {0.1, 0, 0, 0, 0.1, 0, -0.3, -0.2, 1}, {80, 1, 2, 1, 2, 90}, true},
        {"mirrored", {-0.73, 0, 0, 0, 0.61, 0, 400.4, 20.6, 1}, {200, 100, 150, 100, 150, 180}, true},
        {"rotated", {0.8, 0.6, 0, -0.6, 0.8, 0, 100.5, 50.5, 1}, {260, 230, 210, 210, 230, 260}, false},
        {"sheared, far out", {1.25, 0.3, 0, 0.2, 0.9, 0, 20000.5, -15000.5, 1}, {300, 200, 200, 200, 200, 280}, false},
    };
    VOhandle plain = VOxfReference(VOxfStCreate(1.0, 0, 0));
    for (const Case &c : cases)
        for (int status : {int('f'), int('u')}) {
            VOhandle xf = VOxfReference(VOxfMatCreateD(c.m));
            ASSERT_NE(xf, 0u) << c.what;
            VOhandle el = hold(ellipse(c.p, status));
            std::vector<double> at = places(el, xf);
            ctx_.transform = xf;
            std::string made = drawn(el);
            std::vector<double> box = box_of(el);
            std::string erased = drawn(el, 5), redrawn = drawn(el, 3);
            // An upright ellipse reaches exactly its first and third points
            // and their reflections through the centre; the box takes one
            // pixel more on each side for the outline of width 1.
            if (c.upright) {
                double ex = 2 * at[2] - at[0], ey = 2 * at[3] - at[5];
                std::vector<double> want = {std::min(at[0], ex) - 1, std::min(at[5], ey) - 1,
                                            std::max(at[0], ex) + 1, std::max(at[5], ey) + 1};
                EXPECT_EQ(box, want) << c.what;
            }
            ctx_.transform = plain;
            VOhandle fresh = hold(ellipse(at.data(), status));
            EXPECT_EQ(made, drawn(fresh)) << c.what;
            EXPECT_EQ(box, box_of(fresh)) << c.what;
            EXPECT_EQ(erased, drawn(fresh, 5)) << c.what;
            EXPECT_EQ(redrawn, drawn(fresh, 3)) << c.what;
            ctx_.transform = xf_;
            VOxfDereference(xf);
        }
    VOxfDereference(plain);
}

}  // namespace
