// The shapes map all their points under one transform at once: for every
// form of point and every form of transform the answers must be exactly
// those of VOptXfGet and VOptXfGetFloat point by point.
#include <cmath>
#include <cstring>
#include "shapes_fixture.h"
#include "qn_point.h"
#include "qn_transform.h"
#include "qnkit/shapes/point_internal.h"

using namespace shtest;

namespace {

class PointManyTest : public ShapesTest {};

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(PointManyTest, AnswersAsThePointByPointCalls) {
    VOhandle ref = held_point(100, 50);
    VOhandle floatRef = VOptReference(VOptFCreate('w', 10.25f, -3.5f, 0));
    held_.push_back(floatRef);
    auto hold = [&](VOhandle h) {
        VOobReference(h);
        held_.push_back(h);
        return h;
    };
    // Plain, extended (integer and float offsets, drawing and pixel space,
    // chained), a point with fractions that round both ways, and handles
    // that are not points at all.
    std::vector<VOhandle> points = {
        held_point(12, 34),
        held_point(-7, 0),
        hold(VOptCreate('w', 5, -6, ref)),
        hold(VOptCreate('p', 3, 4, ref)),
        hold(VOptFCreate('w', 0.5f, -0.5f, 0)),
        hold(VOptFCreate('p', 2.5f, 1.49f, floatRef)),
        hold(VOptFCreate('w', -1.5f, 7.75f, hold(VOptCreate('p', 1, 1, ref)))),
        0,
        4,   // not a point
    };
    double m[9] = {0.5, 0.25, 0, -0.25, 0.5, 0, 10.5, -3.25, 1};
    double persp[9] = {1, 0, 0.001, 0, 1, 0.002, 5, 5, 1};
    std::vector<VOhandle> transforms = {
        0,
        VOxfReference(VOxfStCreate(1.0, 0, 0)),
        VOxfReference(VOxfSxytCreate(2.5, -1.5, 7, -3)),
        VOxfReference(VOxfMatCreateD(m)),
        VOxfReference(VOxfMatCreateD(persp)),
        VOxfReference(VOxfRotCreate(30, 40, 40)),
        12,   // not a transform: no mapping, as VOxfDpPoint does
    };
    for (VOhandle xf : transforms) {
        // Every run of points from every start, so that each count and
        // each mixture of forms is met.
        for (size_t from = 0; from < points.size(); from++) {
            for (size_t n = 1; from + n <= points.size(); n++) {
                std::vector<double> many(2 * n, 99), one(2 * n, 77);
                std::vector<float> manyF(2 * n, 99), oneF(2 * n, 77);
                vo_pt_xf_get_n(&points[from], (int32_t)n, xf, many.data());
                vo_pt_xf_get_float_n(&points[from], (int32_t)n, xf, manyF.data());
                for (size_t i = 0; i < n; i++) {
                    VOptXfGet(points[from + i], xf, &one[2 * i]);
                    VOptXfGetFloat(points[from + i], xf, &oneF[2 * i]);
                }
                for (size_t k = 0; k < 2 * n; k++) {
                    EXPECT_TRUE(same_bits(many[k], one[k]))
                        << "xf " << xf << " from " << from << " n " << n << " value " << k
                        << ": " << many[k] << " vs " << one[k];
                    EXPECT_TRUE(same_bits(manyF[k], oneF[k]))
                        << "xf " << xf << " from " << from << " n " << n << " value " << k
                        << ": " << manyF[k] << " vs " << oneF[k];
                }
            }
        }
    }
    // More points than are mapped in one go.
    std::vector<VOhandle> lots;
    for (int i = 0; i < 21; i++)
        lots.push_back(points[i % 7]);
    std::vector<double> many(42), one(42);
    vo_pt_xf_get_n(lots.data(), 21, transforms[3], many.data());
    for (int i = 0; i < 21; i++)
        VOptXfGet(lots[i], transforms[3], &one[2 * i]);
    EXPECT_EQ(many, one);
    for (VOhandle xf : transforms)
        if (xf > 12)
            VOxfDereference(xf);
}

TEST_F(PointManyTest, FollowsAMovedPoint) {
    VOhandle p = held_point(10, 20);
    VOhandle xf = VOxfReference(VOxfStCreate(2.0, 1, 1));
    double a[2], b[2];
    vo_pt_xf_get_n(&p, 1, xf, a);
    VOptMove(p, 'a', 3, -4);
    vo_pt_xf_get_n(&p, 1, xf, b);
    EXPECT_EQ(a[0], 21);
    EXPECT_EQ(a[1], 41);
    EXPECT_EQ(b[0], 27);
    EXPECT_EQ(b[1], 33);
    VOxfDereference(xf);
}

}  // namespace
