/* Box utilities and the transform builders. */
#include <gtest/gtest.h>
#include "qn_objects.h"
#include "qn_transform.h"
#include "testtype.h"

namespace {

// The box added has its corners reversed, {10, 20, 5, 8}, and the union still comes out low corner
// first.
TEST(Box, UnionAndIntersection)
{
    double acc[4];
    VOuVpEmpty(acc);
    double b[4] = {10, 20, 5, 8};
    VOuVpUnion(acc, b);
    EXPECT_EQ(acc[0], 5);
    EXPECT_EQ(acc[1], 8);
    EXPECT_EQ(acc[2], 10);
    EXPECT_EQ(acc[3], 20);

    double a[4] = {0, 0, 10, 10}, touch[4] = {10, 10, 20, 20}, apart[4] = {11, 0, 20, 10};
    double out[4];
    // Boxes that share just the point (10, 10) count as intersecting.
    EXPECT_EQ(VOuVpIntersect(a, touch, out), 1);
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[3], 10);
    EXPECT_EQ(VOuVpIntersect(a, apart, out), 0);
}

TEST(Box, ExactVisibility)
{
    // Edges count as whole covered units: boxes ending at 5 and starting at 6 leave nothing
    // between them, while a start at 7 leaves 6 uncovered and the box visible.
    struct {
        double l1[4], l2[4];
        int32_t visible;
    } cases[] = {
        {{0, 0, 5, 10}, {6, 0, 10, 10}, 0},
        {{0, 0, 5, 10}, {7, 0, 10, 10}, 1},
        {{-5, -5, 20, 20}, {50, 50, 60, 60}, 0},
        {{0, 0, 10, 4}, {0, 6, 10, 10}, 1},
    };
    for (auto &c : cases) {
        // Made anew for each case, since the call may cut the box to the clip, as box2 shows
        // below.
        double box[4] = {0, 0, 10, 10};
        double *list[] = {c.l1, c.l2, nullptr};
        EXPECT_EQ(VOuVpVisible(box, nullptr, list), c.visible) << c.l2[0];
    }
    double box[4] = {0, 0, 10, 10}, clip[4] = {20, 20, 30, 30};
    EXPECT_EQ(VOuVpVisible(box, clip, nullptr), 0);
    double box2[4] = {0, 0, 10, 10}, clip2[4] = {5, 5, 30, 30};
    EXPECT_EQ(VOuVpVisible(box2, clip2, nullptr), 1);
    EXPECT_EQ(box2[0], 5); /* cut to the clip */
    double *none[] = {nullptr};
    EXPECT_EQ(VOuVpObscured(box2, none), 0);
    EXPECT_EQ(VOuVpObscured(box2, nullptr), 0);
}

TEST(Box, TransformBuilders)
{
    double box[4] = {0, 0, 400, 200};
    // With 1 the scale m[0] comes from half the height, 100, the smaller half; with 0 it comes
    // from half the width, 200. The middle of the box, (200, 100), is the translation.
    VOhandle fit = VOxfReference(VOuXfDrFit(box, 1));
    double m[9];
    VOxfMatGetD(fit, m);
    EXPECT_DOUBLE_EQ(m[0], 100 / 16383.0);
    EXPECT_EQ(m[6], 200);
    EXPECT_EQ(m[7], 100);
    VOxfDereference(fit);
    fit = VOxfReference(VOuXfDrFit(box, 0));
    VOxfMatGetD(fit, m);
    EXPECT_DOUBLE_EQ(m[0], 200 / 16383.0);
    VOxfDereference(fit);

    double from[4] = {0, 0, 100, 100}, to[4] = {0, 0, 200, 50};
    VOhandle st = VOxfReference(VOuXfStretchCreate(from, to));
    double p[2] = {100, 100};
    VOxfPoint(st, p);
    EXPECT_EQ(p[0], 200);
    EXPECT_EQ(p[1], 50);
    VOxfDereference(st);

    // No scale can stretch a width of 0, so no transform is made.
    double flat[4] = {5, 0, 5, 100};
    EXPECT_EQ(VOuXfStretchCreate(flat, to), 0u);

    VOhandle id = VOxfReference(VOxfStCreate(1, 0, 0));
    VOhandle mirror = VOxfReference(VOxfSxytCreate(1, -1, 0, 0));
    EXPECT_EQ(VOuXfDoesFlip(0), 0);
    EXPECT_EQ(VOuXfDoesFlip(id), 0);
    EXPECT_EQ(VOuXfDoesFlip(mirror), 1);

    // Mirroring turns the y range 0 to 20 into 0 to -20, and the bound is again given low value
    // first.
    double b[4] = {0, 0, 10, 20}, out[4];
    VOuVpBound(b, mirror, out);
    EXPECT_EQ(out[1], -20);
    EXPECT_EQ(out[3], 0);
    VOxfDereference(id);
    VOxfDereference(mirror);
}

TEST(Box, TextConversionOfOtherTypesIsRefused)
{
    tt_reset_services();
    VOhandle ob = VOobReference(tt_make(0, 0, 1, 1));
    EXPECT_EQ(VOuTxConvert(ob, 0), 0u);
    VOobDereference(ob);
}

} // namespace
