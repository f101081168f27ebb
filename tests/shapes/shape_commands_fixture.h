// Shared by the tests that redraw one shape and compare the device
// commands with those of a shape made new: a filled-shapes fixture that
// evaluates an object once and hands back the shape commands it wrote, and
// makes ellipses in the fixture's colours. Header-only.
#ifndef QN_TESTS_SHAPES_SHAPE_COMMANDS_FIXTURE_H
#define QN_TESTS_SHAPES_SHAPE_COMMANDS_FIXTURE_H

#include <string>

#include "filled_fixture.h"

namespace shtest {

class ShapeCommandsTest : public FilledDrawTest {
protected:
    // The shape commands of evaluating ob once in mode under ctx_.
    std::string drawn(VOhandle ob, int mode = 16) {
        mark();
        EXPECT_EQ(VOobEval(ob, mode, &ctx_, nullptr), 1);
        return shapes_since_mark();
    }
    // The commands since the mark without the colour commands ("C", "c"):
    // the device writes those only when the colour changes, so they depend
    // on what was drawn before.
    std::string shapes_since_mark() {
        std::string all = since_mark(), shapes;
        size_t at = 0;
        while (at < all.size()) {
            size_t end = all.find('\n', at);
            end = end == std::string::npos ? all.size() : end + 1;
            if (all.compare(at, 2, "C ") != 0 && all.compare(at, 2, "c ") != 0)
                shapes += all.substr(at, end - at);
            at = end;
        }
        return shapes;
    }
    // An ellipse of p (first point, centre, third point) with fill status
    // status, fore colour 3 and back colour 5.
    VOhandle ellipse(const double *p, int status = 'f') {
        VOattr a = fill_attr(status, 1, 1, VOcoCreate('i', 3), VOcoCreate('i', 5));
        return VOelCreate(pt(p[0], p[1]), pt(p[2], p[3]), pt(p[4], p[5]), &a);
    }
};

}  // namespace shtest

#endif
