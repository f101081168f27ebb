// A stretched drawport maps every point of a frame through one matrix (the
// drawing's window stretched onto the screen), which the transforms
// remember between calls. The points fetched through such a matrix, again
// and again and in turn with other transforms, must be bit for bit the
// position rule mapped one pair at a time by VOxfDpPoint and rounded half
// away from zero; a matrix freed while remembered maps nothing, and one
// made again in its record maps with its own numbers; handles that are no
// transform map nothing whatever was remembered before.
#include <cmath>
#include <string>
#include <vector>
#include "point_fetch_fixture.h"
#include "value_bits.h"

using namespace shtest;

namespace {

class StretchedFetchTest : public PointFetchFixture {
protected:
    VOhandle hold_float(float x, float y) { return hold(VOptFCreate('w', x, y, 0)); }
    // The fetch of pts under xf (doubles and floats, all at once) against
    // each point's drawing pair mapped alone by VOxfDpPoint.
    void check(const std::vector<VOhandle> &pts, VOhandle xf, const std::string &where) {
        size_t n = pts.size();
        std::vector<double> many;
        std::vector<float> manyF;
        fetch_batches(pts, xf, many, manyF);
        for (size_t i = 0; i < n; i++) {
            double sums[2];
            expected_sum(pts[i], xf, sums);
            for (int k = 0; k < 2; k++) {
                double sum = sums[k];
                EXPECT_EQ(bits(many[2 * i + k]), bits(round_away(sum)))
                    << where << " point " << i << " coordinate " << k << ": " << many[2 * i + k]
                    << " for " << round_away(sum);
                EXPECT_EQ(bits(manyF[2 * i + k]), bits((float)sum))
                    << where << " float point " << i << " coordinate " << k << ": "
                    << manyF[2 * i + k] << " for " << (float)sum;
            }
        }
    }
    // Maps one pair through xf in one call of the batch mapping.
    static std::vector<double> map(VOhandle xf, double x, double y) {
        double xy[2] = {x, y};
        vo_xf_map_points(xf, xy, 1);
        return {xy[0], xy[1]};
    }
};

// Matrices of a stretch and its neighbours: weights 1, 0 (neither divides),
// 2 and one that depends on the point, halves that round either way, a
// flip, signed zeros and an entry that overflows. Each is fetched through
// several times in a row (the remembered matrix) and in turn with a simple
// transform, no transform and another matrix.
TEST_F(StretchedFetchTest, StretchMatricesMapAsEachPairAlone) {
    std::vector<VOhandle> pts = {
        held_point(0, 0),       held_point(1, 1),        held_point(799, 599),
        held_point(-1, -3),     held_point(32767, -32768), held_point(101, 35),
        hold_float(0.5f, -0.5f), hold_float(-2.25f, 7.75f),
    };
    VOhandle ref = pts[1];
    pts.push_back(hold(VOptCreate('p', 3, -4, ref)));  // a pixel offset is added after
    pts.push_back(hold(VOptCreate('w', 5, 6, ref)));   // a drawing offset goes through
    const double matrices[][9] = {
        {1.0, 0, 0, 0, 1.0, 0, 0, 0, 1},                        // the identity as a matrix
        {0.5, 0, 0, 0, 0.5, 0, 0.5, -0.5, 1},                   // halves land on .25 and .75
        {1.25, 0, 0, 0, 0.75, 0, 10.5, 20.5, 1},                // a stretch with a half shift
        {1.0, 0, 0, 0, -1.0, 0, 0, 599, 1},                     // flipped: y down
        {-1.0, 0, 0, -0.0, -1.0, 0, -0.0, -0.0, 1},             // -0 sums
        {2.0, 0, 0, 0, 3.0, 0, 7, 8, 0},                        // weight 0: nothing divided
        {2.0, 0, 0, 0, 3.0, 0, 7, 8, 2},                        // weight 2: every pair halved
        {1.0, 0, 0.001, 0, 1.0, 0.002, 5, 5, 1},                // weight from the point
        {0.6, 0.8, 0, -0.8, 0.6, 0, 3, 4, 1},                   // a turn: both entries of a row
        {1e305, 0, 0, 0, 1, 0, 0, 0, 1},                        // to infinity
    };
    std::vector<VOhandle> xfs;
    for (const auto &m : matrices)
        xfs.push_back(keep_xf(VOxfMatCreateD(m)));
    VOhandle simple = keep_xf(VOxfSxytCreate(2, 0.5, 3, -3));
    for (size_t t = 0; t < xfs.size(); t++) {
        std::string where = "matrix " + std::to_string(t);
        for (int again = 0; again < 3; again++)
            check(pts, xfs[t], where + " time " + std::to_string(again));
        for (size_t n = 1; n <= 3; n++)
            check(std::vector<VOhandle>(pts.begin(), pts.begin() + n), xfs[t], where + " short");
        check(pts, simple, where + " then the simple one");
        check(pts, xfs[t], where + " after the simple one");
        check(pts, 0, where + " then none");
        check(pts, xfs[t], where + " after none");
        check(pts, xfs[(t + 1) % xfs.size()], where + " then the next matrix");
        check(pts, xfs[t], where + " after the next matrix");
    }
}

// The mapping of one stretch by its numbers: the sums alone, the pixel
// pair of a point added after them.
TEST_F(StretchedFetchTest, StretchGivesItsOwnNumbers) {
    double m[9] = {1.5, 0, 0, 0, 2, 0, -10, 4, 1};
    VOhandle xf = keep_xf(VOxfMatCreateD(m));
    for (int round = 0; round < 2; round++) {
        EXPECT_EQ(map(xf, 10, 10), (std::vector<double>{5, 24}));
        EXPECT_EQ(map(xf, -3, 0.25), (std::vector<double>{-14.5, 4.5}));
    }
    VOhandle ref = held_point(10, 10);
    std::vector<VOhandle> pts = {ref, hold(VOptCreate('p', 1, -1, ref))};
    double out[4];
    vo_pt_xf_get_n(pts.data(), 2, xf, out);
    EXPECT_EQ(std::vector<double>(out, out + 4), (std::vector<double>{5, 24, 6, 23}));
}

// A matrix freed while it is the one remembered, in either way of freeing:
// its handle maps nothing, and a matrix made again in its record maps with
// the new numbers; one released but still held keeps mapping.
TEST_F(StretchedFetchTest, RememberedMatrixFreedAndMadeAgain) {
    for (bool generic : {false, true}) {
        SCOPED_TRACE(generic ? "VOobDereference" : "VOxfDereference");
        double a[9] = {2, 0, 0, 0, 2, 0, 1, 1, 1};
        VOhandle old = VOxfReference(VOxfMatCreateD(a));
        EXPECT_EQ(map(old, 1, 1), (std::vector<double>{3, 3}));
        EXPECT_EQ(map(old, 1, 1), (std::vector<double>{3, 3}));
        if (generic)
            VOobDereference(old);
        else
            VOxfDereference(old);
        EXPECT_EQ(VOxfValid(old), 0);
        EXPECT_EQ(map(old, 1, 1), (std::vector<double>{1, 1})) << "a freed matrix still maps";
        double x = 1, y = 1;
        VOxfDpPoint(old, &x, &y);
        EXPECT_EQ(x, 1);
        EXPECT_EQ(y, 1);

        double b[9] = {-1, 0, 0, 0, 0.5, 0, 10, -2, 1};
        std::vector<VOhandle> made;
        VOhandle again = 0;
        for (int i = 0; i < 64 && !again; i++) {
            VOhandle h = VOxfReference(VOxfMatCreateD(b));
            if (h == old)
                again = h;
            else
                made.push_back(h);
        }
        ASSERT_NE(again, 0u) << "the record was not made again";
        for (int round = 0; round < 2; round++)
            EXPECT_EQ(map(again, 4, 4), (std::vector<double>{6, 0}));
        VOhandle pt = held_point(4, 4);
        check({pt, pt}, again, "made again");

        // One with a weight that divides, made again in the same record.
        VOxfDereference(again);
        double c[9] = {1, 0, 0, 0, 1, 0, 0, 0, 4};
        VOhandle divides = 0;
        for (int i = 0; i < 64 && !divides; i++) {
            VOhandle h = VOxfReference(VOxfMatCreateD(c));
            if (h == old)
                divides = h;
            else
                made.push_back(h);
        }
        ASSERT_NE(divides, 0u);
        EXPECT_EQ(map(divides, 8, 4), (std::vector<double>{2, 1}));
        check({pt}, divides, "a dividing one made again");
        VOxfDereference(divides);
        for (VOhandle h : made)
            VOxfDereference(h);
    }

    double m[9] = {1, 0, 0, 0, 1, 0, 2, 2, 1};
    VOhandle held = VOxfReference(VOxfReference(VOxfMatCreateD(m)));
    EXPECT_EQ(map(held, 0, 0), (std::vector<double>{2, 2}));
    VOxfDereference(held);
    EXPECT_EQ(map(held, 0, 0), (std::vector<double>{2, 2}));
    EXPECT_EQ(VOxfValid(held), 1);
    VOxfDereference(held);
    EXPECT_EQ(VOxfValid(held), 0);
}

// Handles that are no transform, asked after a matrix and after a simple
// transform were remembered: the middle of either record, an immediate
// handle of the transform's type, an unaligned address, a point, words
// inside points that read as a transform's header and a freed simple
// transform. None is valid and none maps anything.
TEST_F(StretchedFetchTest, HandlesThatAreNoTransformMapNothing) {
    double m[9] = {3, 0, 0, 0, 3, 0, 1, 1, 1};
    VOhandle matrix = keep_xf(VOxfMatCreateD(m));
    VOhandle simple = keep_xf(VOxfSxytCreate(3, 3, 1, 1));
    VOhandle freed = VOxfReference(VOxfSxytCreate(5, 5, 5, 5));
    VOxfDereference(freed);
    VOhandle point = held_point(1, 2);
    const VOhandle immediate = ((VOhandle)0x123456u << 8) | (VO_TRANSFORM << 2) | 3;
    // The x word of these points (at +12 in a plain point's record) reads
    // as the type byte and letter of a simple transform, and of a matrix:
    // only the pools can tell that no transform lives there.
    VOhandle looksSimple = held_point((int16_t)(('s' << 8) | VO_TRANSFORM), 0) + 12;
    VOhandle looksMatrix = held_point((int16_t)(('x' << 8) | VO_TRANSFORM), 0) + 12;
    const VOhandle none[] = {matrix + 4, matrix + 8, simple + 4,  simple + 8,  immediate, matrix + 1,
                             simple + 2, point,      looksSimple, looksMatrix, freed,     0};
    for (VOhandle first : {matrix, simple}) {
        for (VOhandle h : none) {
            SCOPED_TRACE(::testing::Message() << std::hex << "after " << first << " handle " << h);
            EXPECT_EQ(map(first, 1, 1), (std::vector<double>{4, 4}));
            EXPECT_EQ(VOxfValid(h), 0);
            EXPECT_EQ(map(h, 1, 1), (std::vector<double>{1, 1}));
            double x = 1, y = 1;
            VOxfDpPoint(h, &x, &y);
            EXPECT_EQ(x, 1);
            EXPECT_EQ(y, 1);
            std::vector<VOhandle> pts = {point};
            double out[2];
            vo_pt_xf_get_n(pts.data(), 1, h, out);
            EXPECT_EQ(out[0], 1);
            EXPECT_EQ(out[1], 2);
        }
    }
    EXPECT_EQ(VOxfValid(matrix), 1);
    EXPECT_EQ(VOxfValid(simple), 1);
}

}  // namespace
