/* Mapping many points at once (vo_xf_map_points) gives, bit for bit, what
 * mapping each point alone gives, for every form of transform; the
 * simple transform found last is remembered, and a transform freed and
 * made again in the same record maps with its own numbers. */
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>
#include "qn_objects.h"
#include "qn_transform.h"
#include "qnkit/objects/objects_internal.h"
#include "value_bits.h"

namespace {

/* Coordinates that tell every rounding and sign apart. */
const std::vector<double> &inputs()
{
    static const std::vector<double> v = {0.0,   -0.0,     1.0,     -1.0,   0.5,    -7.25,
                                          3e-310, 1e300,   -1e300,  32767,  -32768, 123.456,
                                          kInf,  -kInf,    kNaN,    1e-17,  -2.5,   65535.75};
    return v;
}

/* Maps the inputs as pairs (x from the list, y the list backwards) in one
 * call, and each pair alone through VOxfDpPoint; both must agree bit for
 * bit, and with the transform's numbers. */
void expect_same_as_one_by_one(VOhandle xf, bool simple)
{
    const std::vector<double> &in = inputs();
    const int n = (int)in.size();
    std::vector<double> all(2 * n);
    for (int i = 0; i < n; i++) {
        all[2 * i] = in[i];
        all[2 * i + 1] = in[n - 1 - i];
    }
    std::vector<double> many = all;
    vo_xf_map_points(xf, many.data(), n);
    double m[9];
    VOxfMatGetD(xf, m);
    for (int i = 0; i < n; i++) {
        double x = all[2 * i], y = all[2 * i + 1];
        VOxfDpPoint(xf, &x, &y);
        EXPECT_EQ(bits(many[2 * i]), bits(x)) << "x of " << all[2 * i];
        EXPECT_EQ(bits(many[2 * i + 1]), bits(y)) << "y of " << all[2 * i + 1];
    }
    /* The simple form's own formula: scale, then the whole-unit shift. */
    if (simple) {
        for (int i = 0; i < n; i++) {
            double ex = m[0] * all[2 * i] + m[6], ey = m[4] * all[2 * i + 1] + m[7];
            EXPECT_EQ(bits(many[2 * i]), bits(ex)) << "x of " << all[2 * i];
            EXPECT_EQ(bits(many[2 * i + 1]), bits(ey)) << "y of " << all[2 * i + 1];
        }
    }
}

struct Simple {
    double sx, sy, tx, ty;
};

TEST(TransformMap, ManyPointsMapAsEachAlone)
{
    const Simple simple[] = {
        {1, 1, 0, 0},        // the identity: its zeros still turn -0 into +0
        {1, 1, 5, -3},       // a shift
        {1, 1, 2.7, -2.7},   // a shift cut to whole units
        {1, 2, 4, 0},        // one unit scale only
        {2, 1, 0, 0},
        {0.5, 0.5, 10, 10},
        {-1, -1, 0, 0},      // a turn: the sign of zero changes
        {1e-300, 1e300, 1, -1},
    };
    for (const Simple &s : simple) {
        SCOPED_TRACE(::testing::Message() << s.sx << " " << s.sy << " " << s.tx << " " << s.ty);
        VOhandle xf = VOxfReference(VOxfSxytCreate(s.sx, s.sy, s.tx, s.ty));
        ASSERT_NE(xf, 0u);
        expect_same_as_one_by_one(xf, true);
        VOxfDereference(xf);
    }
    const double matrices[][9] = {
        {1, 0, 0, 0, 1, 0, 0, 0, 1},
        {1, 0, 0, 0, 1, 0, 5, -3, 1},
        {0.6, 0.8, 0, -0.8, 0.6, 0, 0, 0, 1},
        {2, 0.5, 0, 0.25, 3, 0, 7, 8, 2},
        {1, 0, 0.001, 0, 1, 0.002, 0, 0, 1},
    };
    for (const auto &mx : matrices) {
        VOhandle xf = VOxfReference(VOxfMatCreateD(mx));
        ASSERT_NE(xf, 0u);
        expect_same_as_one_by_one(xf, false);
        VOxfDereference(xf);
    }
}

/* The identity keeps every coordinate's value; only -0 becomes +0, as the
 * general mapping's added zero makes it. */
TEST(TransformMap, IdentityKeepsValuesAndAddsItsZero)
{
    VOhandle id = VOxfReference(VOxfSxytCreate(1, 1, 0, 0));
    double xy[] = {-0.0, 3.5, kInf, -0.0};
    vo_xf_map_points(id, xy, 2);
    EXPECT_EQ(bits(xy[0]), bits(0.0));
    EXPECT_EQ(xy[1], 3.5);
    EXPECT_EQ(xy[2], kInf);
    EXPECT_EQ(bits(xy[3]), bits(0.0));
    VOxfDereference(id);
}

/* Two transforms taken in turn, and a handle that is none, each map with
 * their own numbers (the one remembered never answers for another). */
TEST(TransformMap, TransformsInTurnMapWithTheirOwnNumbers)
{
    VOhandle a = VOxfReference(VOxfSxytCreate(1, 1, 10, 20));
    VOhandle b = VOxfReference(VOxfSxytCreate(2, 3, -1, -2));
    double m[9] = {1, 1, 0, 0, 1, 0, 0, 0, 1};  /* y becomes x + y */
    VOhandle c = VOxfReference(VOxfMatCreateD(m));
    for (int round = 0; round < 3; round++) {
        double p[2] = {1, 1};
        vo_xf_map_points(a, p, 1);
        EXPECT_EQ(p[0], 11);
        EXPECT_EQ(p[1], 21);
        vo_xf_map_points(b, p, 1);
        EXPECT_EQ(p[0], 21);
        EXPECT_EQ(p[1], 61);
        vo_xf_map_points(c, p, 1);
        EXPECT_EQ(p[0], 21);
        EXPECT_EQ(p[1], 82);
        vo_xf_map_points(0, p, 1);
        vo_xf_map_points(b + 4, p, 1);
        EXPECT_EQ(p[0], 21);
        EXPECT_EQ(p[1], 82);
        double x = 1, y = 1;
        VOxfDpPoint(a, &x, &y);
        EXPECT_EQ(x, 11);
        VOxfDpPoint(b, &x, &y);
        EXPECT_EQ(x, 21);
        EXPECT_EQ(y, 61);
    }
    for (VOhandle h : {a, b, c})
        VOxfDereference(h);
}

/* A transform freed while it is the one remembered: its handle maps
 * nothing any more, and a transform made again in its record maps with
 * the new numbers, whichever way it is freed. */
TEST(TransformMap, FreedAndMadeAgainMapsWithTheNewNumbers)
{
    for (bool generic : {false, true}) {
        SCOPED_TRACE(generic ? "VOobDereference" : "VOxfDereference");
        VOhandle old = VOxfReference(VOxfSxytCreate(1, 1, 5, 5));
        double p[2] = {1, 1};
        vo_xf_map_points(old, p, 1);
        EXPECT_EQ(p[0], 6);
        if (generic)
            VOobDereference(old);
        else
            VOxfDereference(old);
        EXPECT_EQ(VOxfValid(old), 0);
        double q[2] = {1, 1};
        vo_xf_map_points(old, q, 1);
        EXPECT_EQ(q[0], 1) << "a freed transform still maps";
        double x = 1, y = 1;
        VOxfDpPoint(old, &x, &y);
        EXPECT_EQ(x, 1);
        /* Made again, with other numbers, in the freed record. */
        std::vector<VOhandle> made;
        VOhandle again = 0;
        for (int i = 0; i < 64 && !again; i++) {
            VOhandle h = VOxfReference(VOxfSxytCreate(3, 0.5, -4, 8));
            if (h == old)
                again = h;
            else
                made.push_back(h);
        }
        ASSERT_NE(again, 0u) << "the record was not made again";
        double r[2] = {2, 2};
        vo_xf_map_points(again, r, 1);
        EXPECT_EQ(r[0], 2);
        EXPECT_EQ(r[1], 9);
        double dx = 2, dy = 2;
        VOxfDpPoint(again, &dx, &dy);
        EXPECT_EQ(dx, 2);
        EXPECT_EQ(dy, 9);
        /* And a unit one after a scaled one in the same record. */
        VOxfDereference(again);
        VOhandle unit = 0;
        for (int i = 0; i < 64 && !unit; i++) {
            VOhandle h = VOxfReference(VOxfSxytCreate(1, 1, 7, 0));
            if (h == old)
                unit = h;
            else
                made.push_back(h);
        }
        ASSERT_NE(unit, 0u);
        double u[2] = {2, 2};
        vo_xf_map_points(unit, u, 1);
        EXPECT_EQ(u[0], 9);
        EXPECT_EQ(u[1], 2);
        VOxfDereference(unit);
        for (VOhandle h : made)
            VOxfDereference(h);
    }
}

/* A held transform whose count drops but stays above zero is kept, and so
 * is what it maps to. */
TEST(TransformMap, ReleasedButStillHeldKeepsMapping)
{
    VOhandle xf = VOxfReference(VOxfReference(VOxfSxytCreate(1, 1, 2, 2)));
    double p[2] = {0, 0};
    vo_xf_map_points(xf, p, 1);
    VOxfDereference(xf);
    double q[2] = {0, 0};
    vo_xf_map_points(xf, q, 1);
    EXPECT_EQ(q[0], 2);
    EXPECT_EQ(q[1], 2);
    VOxfDereference(xf);
    EXPECT_EQ(VOxfValid(xf), 0);
}

}  // namespace
