// One ellipse redrawn through a run of sizes: the polygon it keeps is made
// in the room it kept from the drawing before, which may be longer or
// shorter than the new one, or too long to keep at all. Each drawing and
// each box must be those of a new ellipse made at that size.
#include <string>
#include <vector>
#include "shape_commands_fixture.h"

using namespace shtest;

namespace {

class EllipseSizesTest : public ShapeCommandsTest {
protected:
    // The box the last bounds pass gave ob.
    static std::vector<double> box_of(VOhandle ob) {
        const double *b = VOobGetBoxDspEnv(ob);
        return b ? std::vector<double>(b, b + 4) : std::vector<double>();
    }
};

// First point, centre, third point.
struct Size {
    const char *what;
    double p[6];
};

const Size kSizes[] = {
    {"small", {50, 40, 40, 40, 40, 48}},
    {"wider", {140, 40, 40, 40, 40, 90}},
    {"smaller again", {44, 40, 40, 40, 40, 43}},
    {"too long to keep", {30000, 200, 100, 200, 100, 30000}},
    {"small after a long one", {50, 40, 40, 40, 40, 48}},
    {"a flat one", {40, 40, 40, 40, 40, 40}},
    {"rotated", {70, 70, 50, 50, 30, 70}},
    {"wider again", {140, 40, 40, 40, 40, 90}},
    {"across the origin", {3, 0, 0, 0, 0, 2}},
};

TEST_F(EllipseSizesTest, RedrawnThroughSizesMatchesNewEllipses) {
    for (int status : {int('f'), int('u')}) {
        VOhandle el = hold(ellipse(kSizes[0].p, status));
        const double *now = kSizes[0].p;
        for (const Size &s : kSizes) {
            // Moves the three points to the new size.
            for (int i = 0; i < 3; i++)
                VOptMove(VOelPtGet(el, i + 1), 'a', s.p[2 * i] - now[2 * i],
                         s.p[2 * i + 1] - now[2 * i + 1]);
            now = s.p;
            std::string redrawn = drawn(el);
            std::vector<double> box = box_of(el);
            VOhandle fresh = hold(ellipse(s.p, status));
            ASSERT_FALSE(redrawn.empty()) << s.what;
            EXPECT_EQ(redrawn, drawn(fresh)) << s.what;
            EXPECT_EQ(box, box_of(fresh)) << s.what;
            // Erased and drawn again where it is: the kept polygon.
            EXPECT_EQ(drawn(el, 5), drawn(fresh, 5)) << s.what;
            EXPECT_EQ(drawn(el, 3), drawn(fresh, 3)) << s.what;
        }
    }
}

}  // namespace
