// Shared by the tests of the shapes' point fetches: the position rule's
// screen pair of one point from the exported pieces, the rounding the
// double forms use, and a fixture that holds points and transforms for the
// test and fetches a list of points in both batch forms.
#ifndef QN_TESTS_SHAPES_POINT_FETCH_FIXTURE_H
#define QN_TESTS_SHAPES_POINT_FETCH_FIXTURE_H

#include <cmath>
#include <vector>
#include "shapes_fixture.h"
#include "qn_point.h"
#include "qn_transform.h"
#include "qnkit/shapes/point_internal.h"

namespace shtest {

inline double round_away(double v) {
    return v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5);
}

// The unrounded screen pair of one point, from the exported pieces.
inline void expected_sum(VOhandle pt, VOhandle xf, double *sum) {
    double d[2] = {0, 0}, p[2] = {0, 0};
    VOptGet(pt, d, p);
    if (xf)
        VOxfDpPoint(xf, &d[0], &d[1]);
    sum[0] = d[0] + p[0];
    sum[1] = d[1] + p[1];
}

class PointFetchFixture : public ShapesTest {
protected:
    void TearDown() override {
        for (VOhandle xf : transforms_)
            VOxfDereference(xf);
        transforms_.clear();
        ShapesTest::TearDown();
    }
    // h with its count raised (released at the end).
    VOhandle hold(VOhandle h) {
        VOobReference(h);
        held_.push_back(h);
        return h;
    }
    VOhandle keep_xf(VOhandle xf) {
        VOxfReference(xf);
        transforms_.push_back(xf);
        return xf;
    }
    // The batch fetches of pts under xf, doubles into many and floats into
    // manyF (both filled with 99 first, so a pair not written shows).
    static void fetch_batches(const std::vector<VOhandle> &pts, VOhandle xf, std::vector<double> &many,
                              std::vector<float> &manyF) {
        size_t n = pts.size();
        many.assign(2 * n, 99);
        manyF.assign(2 * n, 99);
        vo_pt_xf_get_n(pts.data(), (int32_t)n, xf, many.data());
        vo_pt_xf_get_float_n(pts.data(), (int32_t)n, xf, manyF.data());
    }
    std::vector<VOhandle> transforms_;
};

}  // namespace shtest

#endif
