/* obj-move and obj-xform on real objects: absolute and relative moves, a
 * drawing that holds itself, identity transforms, the scale exchange of
 * rotated sub-drawings and the sizes of icons. */
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "brixa_test.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_icon.h"
#include "qn_objects.h"
#include "qn_pixmap.h"
#include "qn_point.h"
#include "qn_rectangle.h"
#include "qn_subdrawing.h"
#include "qn_tscreen.h"

namespace {

using brixa_test::eval;

std::string text_of(VOhandle ob) { return BObject2Str(ob); }

void position(VOhandle pt, double *x, double *y)
{
    double at[2] = {0, 0};
    VOptGet(pt, at, nullptr);
    *x = at[0];
    *y = at[1];
}

TEST(BrixaObjXform, MovePointsAndDrawings)
{
    BRIXA_NEED_INTERP();
    VOhandle p1 = VOptCreate('w', 1, 2, 0), p2 = VOptCreate('w', 5, 6, 0);
    int code = 0;
    eval("obj-move " + text_of(p1) + " {10 20}", &code);
    EXPECT_EQ(code, TCL_OK);
    double x = 0, y = 0;
    position(p1, &x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    eval("obj-move " + text_of(p1) + " {10 20} 1", &code);
    position(p1, &x, &y);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(eval("obj-move " + text_of(p1) + " {10}", &code), "Invalid coordinates.");
    EXPECT_EQ(eval("obj-move " + text_of(p1) + " {1 2} maybe", &code), "Invalid relative move specfication.");
    /* a drawing that holds itself moves its objects once and ends */
    VOhandle dr = VOdrCreate();
    VOdrObAdd(dr, p2);
    VOdqAdd(VOdrGetObjectDeque(dr), 't', static_cast<intptr_t>(dr));
    eval("obj-move " + text_of(dr) + " {3 4} 1", &code);
    EXPECT_EQ(code, TCL_OK);
    position(p2, &x, &y);
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 10);
    eval("obj-xform " + text_of(dr) + " {0 0} 1 1 0", &code);
    EXPECT_EQ(code, TCL_OK);
    position(p2, &x, &y);
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 10);
}

TEST(BrixaObjXform, IdentityAndBadElements)
{
    BRIXA_NEED_INTERP();
    VOhandle re = VOreCreate(VOptCreate('w', 3, 4, 0), VOptCreate('w', 13, 24, 0), nullptr);
    int code = 0;
    eval("obj-xform " + text_of(re) + " {7 9} 1 1 0", &code);
    EXPECT_EQ(code, TCL_OK);
    double x = 0, y = 0;
    position(VOobPtGet(re, 2), &x, &y);
    EXPECT_EQ(x, 13);
    EXPECT_EQ(y, 24);
    /* scale 2 about the origin; the bad element is reported, the good one done */
    std::string r = eval("obj-xform [list go-4 " + text_of(re) + "] {0 0} 2 2 0", &code);
    EXPECT_EQ(code, TCL_ERROR);
    EXPECT_EQ(r, " Argument go-4 not a valid object.");
    position(VOobPtGet(re, 2), &x, &y);
    EXPECT_EQ(x, 26);
    EXPECT_EQ(y, 48);
    EXPECT_EQ(eval("obj-xform " + text_of(re) + " {0} 1 1 0", &code), "Invalid fix point.");
    EXPECT_EQ(eval("obj-xform " + text_of(re) + " {0 0} x 1 0", &code),
              "expected floating-point number but got \"x\" Invalid x scale.");
    VOobDereference(re);
}

TEST(BrixaObjXform, RotatedSubdrawingsSwapScales)
{
    BRIXA_NEED_INTERP();
    struct Case {
        double rotation, xscale, yscale; /* the scales after obj-xform with 2 1 0 */
    };
    const Case cases[] = {{0, 2, 1}, {100, 1, 2}, {300, 1, 2}, {200, 2, 1}, {220, 2, 1}, {45, 2, 1}, {135, 2, 1}};
    for (const Case &c : cases) {
        VOhandle sd = VOsdCreate(nullptr, static_cast<intptr_t>(VOdrCreate()), VOptCreate('w', 0, 0, 0), 1.0,
                                 nullptr);
        ASSERT_TRUE(sd);
        if (c.rotation != 0)
            VOsdRotate(sd, c.rotation);
        int code = 0;
        eval("obj-xform " + text_of(sd) + " {0 0} 2 1 0", &code);
        EXPECT_EQ(code, TCL_OK);
        EXPECT_FLOAT_EQ(VOsdXScale(sd, 0.0), c.xscale) << c.rotation;
        EXPECT_FLOAT_EQ(VOsdYScale(sd, 0.0), c.yscale) << c.rotation;
        VOobDereference(sd);
    }
}

TEST(BrixaObjXform, IconSizes)
{
    BRIXA_NEED_INTERP();
    std::string path = brixa_test::temp_dir() + "/h10xform.ppm";
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::string data = "P6\n20 10\n255\n" + std::string(600, '\x40');
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
    VOhandle pm = VOpmCreate(path.c_str(), nullptr);
    unlink(path.c_str());
    ASSERT_TRUE(pm);
    VOhandle ic = VOicCreate(pm, VOptCreate('w', 0, 0, 0), nullptr, 0);
    ASSERT_TRUE(ic);
    VOicSet(ic, VOIC_HEIGHT, 10, VOIC_WIDTH, 20, 0);
    int code = 0;
    eval("obj-xform " + text_of(ic) + " {0 0} 2 0.01 0", &code);
    EXPECT_EQ(code, TCL_OK);
    int32_t height = 0, width = 0;
    VOicGet(ic, VOIC_HEIGHT, &height, VOIC_WIDTH, &width, 0);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(width, 40);
    VOobDereference(ic);
}

} // namespace

namespace {

/* Deques from C: cont-remove answers 0 for an object that is not in one,
 * obj-delete warns and keeps a deque, obj-clone leaves the current screen. */
TEST(BrixaObjXform, DequesAndClone)
{
    BRIXA_NEED_INTERP();
    VOhandle dq = VOdqCreate(4);
    VOhandle a = VOptCreate('w', 1, 1, 0), b = VOptCreate('w', 2, 2, 0);
    ASSERT_TRUE(dq && a && b);
    /* the test's own holds: a removal may release what the deque held */
    VOobReference(dq);
    VOobReference(a);
    VOobReference(b);
    int code = 0;
    eval("cont-add " + text_of(dq) + " " + text_of(a), &code);
    EXPECT_EQ(code, TCL_OK);
    EXPECT_EQ(eval("cont-remove " + text_of(dq) + " " + text_of(b)), "0");
    EXPECT_EQ(eval("cont-size " + text_of(dq)), "1");
    EXPECT_EQ(eval("cont-remove " + text_of(dq) + " " + text_of(a)), "1");
    EXPECT_EQ(eval("cont-size " + text_of(dq)), "0");
    EXPECT_EQ(eval("cont-named-elements " + text_of(dq)), "");
    eval("cont-add " + text_of(dq) + " " + text_of(a) + "; cont-add " + text_of(dq) + " " + text_of(b) + " first");
    EXPECT_EQ(eval("cont-elements " + text_of(dq)), text_of(b) + " " + text_of(a));
    EXPECT_EQ(eval("cont-elem-name " + text_of(dq) + " " + text_of(a) + " x", &code), "Naming failed.");
    eval("obj-delete " + text_of(dq), &code);
    EXPECT_EQ(code, TCL_OK);
    EXPECT_TRUE(VOdqValid(dq));
    /* qnkit cannot make "no screen" current again, so the check starts with
     * a current screen: the one the first clone left */
    eval("obj-clone " + text_of(a));
    VOhandle before = TscSetCurrentScreen(0);
    ASSERT_TRUE(before);
    std::string copy = eval("obj-clone " + text_of(a), &code);
    EXPECT_EQ(code, TCL_OK);
    EXPECT_NE(copy, text_of(a));
    EXPECT_EQ(TscSetCurrentScreen(0), before);
    VOobDereference(dq);
}

} // namespace
