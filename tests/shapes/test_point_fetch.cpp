// The shapes fetch their points on the screen in one call, and one point
// alone through VOptXfGet and VOptXfGetFloat. Every answer must be, bit for
// bit, the position rule (VOptGet) with the drawing pair mapped by
// VOxfDpPoint and the pixel pair added, rounded half away from zero for
// the double forms: for every kind of point and of transform, for points
// in other pool blocks, and after points and transforms change.
#include <cmath>
#include <cstring>
#include <vector>
#include "point_fetch_fixture.h"
#include "value_bits.h"

using namespace shtest;

namespace {

class PointFetchTest : public PointFetchFixture {
protected:
    // Checks the batch fetches of pts (both forms) and the one-point calls
    // of each against the pieces; where names the case in failures.
    void check(const std::vector<VOhandle> &pts, VOhandle xf, const std::string &where) {
        size_t n = pts.size();
        std::vector<double> many;
        std::vector<float> manyF;
        fetch_batches(pts, xf, many, manyF);
        for (size_t i = 0; i < n; i++) {
            double sum[2];
            expected_sum(pts[i], xf, sum);
            double one[2] = {77, 77};
            float oneF[2] = {77, 77};
            VOptXfGet(pts[i], xf, one);
            VOptXfGetFloat(pts[i], xf, oneF);
            for (int k = 0; k < 2; k++) {
                double want = round_away(sum[k]);
                float wantF = (float)sum[k];
                EXPECT_EQ(bits(many[2 * i + k]), bits(want))
                    << where << " n " << n << " point " << i << " coordinate " << k << ": "
                    << many[2 * i + k] << " for " << want;
                EXPECT_EQ(bits(one[k]), bits(want))
                    << where << " one point " << i << " coordinate " << k << ": " << one[k]
                    << " for " << want;
                EXPECT_EQ(bits(manyF[2 * i + k]), bits(wantF))
                    << where << " n " << n << " float point " << i << " coordinate " << k
                    << ": " << manyF[2 * i + k] << " for " << wantF;
                EXPECT_EQ(bits(oneF[k]), bits(wantF))
                    << where << " one float point " << i << " coordinate " << k << ": "
                    << oneF[k] << " for " << wantF;
            }
        }
    }
};

TEST_F(PointFetchTest, EveryKindOfPointUnderEveryKindOfTransform) {
    VOhandle ref = held_point(100, 50);
    VOhandle floatRef = hold(VOptFCreate('w', 10.25f, -3.5f, 0));
    VOhandle pixelRef = hold(VOptCreate('p', 1, -1, ref));
    std::vector<VOhandle> kinds = {
        held_point(12, 34),
        held_point(0, 0),
        held_point(-32768, 32767),
        held_point(-7, -1),
        hold(VOptCreate('w', 5, -6, ref)),          // drawing offset from a plain point
        hold(VOptCreate('p', 3, 4, ref)),           // pixel offset
        hold(VOptFCreate('w', 0.5f, -0.5f, 0)),     // float, no reference
        hold(VOptFCreate('p', -0.3f, 0.3f, ref)),   // sums just either side of zero
        hold(VOptFCreate('p', 2.5f, -2.5f, floatRef)),
        hold(VOptFCreate('w', 0.49999997f, -0.49999997f, 0)),
        hold(VOptFCreate('w', -1.5f, 7.75f, pixelRef)),  // a chain with a pixel link
        0,
        4,   // not a point
        0x13,  // an immediate, not a point
    };
    kinds.push_back(kinds[0]);  // the same point twice
    // Handles into the middle of a plain point's record: no valid handles,
    // but the fetch must answer as the position rule does. At +12 the x
    // word reads as the type byte of a point with flags 0; at +4 the count
    // 0x100F reads as the type byte of a point with the extended flag, and
    // a plain reading there would take the next record's header as x, y.
    VOhandle looksPlain = held_point(0x000F, 0);
    VOhandle looksExtended = held_point(1, 1);
    held_point(2, 2);
    for (int i = 1; i < 0x100F; i++)
        VOptReference(looksExtended);
    ASSERT_EQ(VOptRefCount(looksExtended), 0x100F);
    kinds.push_back(looksPlain + 12);
    kinds.push_back(looksExtended + 4);
    // A point released after all others were made: its record is free
    // (its coordinates still in it) and sits in the block the plain pool
    // found last.
    VOhandle freed = VOptCreate('w', 3, 3, 0);
    VOptDereference(freed);
    kinds.push_back(freed);
    double half[9] = {0.5, 0.25, 0, -0.25, 0.5, 0, 10.5, -3.25, 1};
    double persp[9] = {1, 0, 0.001, 0, 1, 0.002, 5, 5, 1};
    double negZero[9] = {-1, 0, 0, -0.0, -1, 0, -0.0, -0.0, 1};  // maps (0, y) to x = -0
    double huge[9] = {1e12, 0, 0, 0, -3e9, 0, 0.5, 0, 1};       // beyond the int32 range
    double endless[9] = {1e305, 0, 0, 0, 1, 0, 0, 0, 1};          // to infinity
    std::vector<VOhandle> xfs = {
        0,
        keep_xf(VOxfStCreate(1.0, 0, 0)),
        keep_xf(VOxfSxytCreate(1, 1, 7, -3)),
        keep_xf(VOxfSxytCreate(2.5, -1.5, 7, -3)),
        keep_xf(VOxfSxytCreate(0.5, 0.5, 0, 0)),  // halves at odd coordinates
        keep_xf(VOxfMatCreateD(half)),
        keep_xf(VOxfMatCreateD(persp)),
        keep_xf(VOxfMatCreateD(negZero)),
        keep_xf(VOxfMatCreateD(huge)),
        keep_xf(VOxfMatCreateD(endless)),
        keep_xf(VOxfRotCreate(30, 40, 40)),
        ref,   // not a transform: nothing is mapped
    };
    for (size_t t = 0; t < xfs.size(); t++) {
        // Every point alone and in runs of two to four from every start,
        // so that each kind meets each other kind in every place.
        for (size_t from = 0; from < kinds.size(); from++) {
            for (size_t n = 1; n <= 4 && from + n <= kinds.size(); n++) {
                std::vector<VOhandle> run(kinds.begin() + from, kinds.begin() + from + n);
                check(run, xfs[t], "transform " + std::to_string(t) + " from " +
                                       std::to_string(from));
            }
        }
        // Longer lists, and pairs where the second point alone is plain.
        check(kinds, xfs[t], "transform " + std::to_string(t) + " all");
        for (size_t i = 0; i < kinds.size(); i++)
            check({kinds[i], kinds[0]}, xfs[t], "transform " + std::to_string(t) + " pair");
    }
    for (int i = 1; i < 0x100F; i++)
        VOptDereference(looksExtended);
}

// Points made far apart sit in different blocks of the plain pool, so that
// a fetch meets points outside the block where the pool found its last
// record, in both orders.
TEST_F(PointFetchTest, PointsInOtherPoolBlocks) {
    std::vector<VOhandle> pts;
    for (int i = 0; i < 5000; i++)
        pts.push_back(held_point(i % 3000 - 1500, 1500 - i % 2000));
    VOhandle xf = keep_xf(VOxfSxytCreate(0.5, -0.5, 3, 4));
    for (VOhandle x : {(VOhandle)0, xf}) {
        for (size_t i = 0; i < 10; i++) {
            size_t far = pts.size() - 1 - 37 * i;
            check({pts[i], pts[far]}, x, "far pair " + std::to_string(i));
            check({pts[far], pts[i]}, x, "far pair back " + std::to_string(i));
            check({pts[far], pts[i], pts[far / 2]}, x, "far three " + std::to_string(i));
        }
    }
}

// Nothing of a fetch outlives it: a moved point, a moved reference point,
// a point made again in a freed record and a transform made again in the
// freed record of another are each seen at the next fetch.
TEST_F(PointFetchTest, FollowsChangesBetweenFetches) {
    VOhandle ref = held_point(10, 10);
    VOhandle plain = held_point(20, 30);
    VOhandle offset = hold(VOptCreate('w', 4, 5, ref));
    VOhandle pixel = hold(VOptFCreate('p', 1.5f, -2.5f, ref));
    std::vector<VOhandle> pts = {plain, offset, pixel};
    VOhandle xf = keep_xf(VOxfSxytCreate(2, 3, 1, 1));

    auto fetch = [&](VOhandle x) {
        std::vector<double> out(6);
        vo_pt_xf_get_n(pts.data(), 3, x, out.data());
        return out;
    };
    auto fetch2 = [&](VOhandle x) {
        std::vector<double> out(4);
        vo_pt_xf_get_n(pts.data(), 2, x, out.data());
        return out;
    };
    EXPECT_EQ(fetch(xf), (std::vector<double>{41, 91, 29, 46, 23, 29}));
    EXPECT_EQ(fetch2(xf), (std::vector<double>{41, 91, 29, 46}));

    VOptMove(plain, 'a', 1, -1);
    VOptMove(ref, 'A', 0, 0);
    VOptMoveFloat(pixel, 'p', 0.5, 0.5);
    EXPECT_EQ(fetch(xf), (std::vector<double>{43, 88, 9, 16, 3, -1}));
    check(pts, xf, "after the moves");

    // The transform replaced: the new one may take the same record.
    VOxfDereference(xf);
    transforms_.clear();
    VOhandle other = keep_xf(VOxfSxytCreate(-1, 1, 100, 0));
    EXPECT_EQ(fetch(other), (std::vector<double>{79, 29, 96, 5, 102, -2}));
    EXPECT_EQ(fetch2(other), (std::vector<double>{79, 29, 96, 5}));
    check(pts, other, "after the transform changed");

    // A matrix transform in place of the simple one, and none at all.
    double m[9] = {0, 1, 0, 1, 0, 0, 0.5, 0.5, 1};
    VOxfDereference(other);
    transforms_.clear();
    VOhandle swap = keep_xf(VOxfMatCreateD(m));
    check(pts, swap, "a matrix after the simple transform");
    check(pts, 0, "no transform");

    // A plain point freed and made again, likely in the same record.
    std::vector<VOhandle> one = {VOptCreate('w', 7, 8, 0)};
    double out[2];
    vo_pt_xf_get_n(one.data(), 1, 0, out);
    EXPECT_EQ(out[0], 7);
    VOptDereference(one[0]);
    VOhandle again = held_point(-9, 6);
    one[0] = again;
    vo_pt_xf_get_n(one.data(), 1, swap, out);
    check(one, swap, "a point made again");
    check({again, plain}, swap, "a point made again, in a pair");
}

}  // namespace
