// The update path that checks each handle once and hands the record down:
// points moved in groups, transforms mapping many points at a time, the
// evaluation's one-call dynamics lookup (and the way back to the services
// an application put in), the cached slot keys after key names are
// forgotten, and the point and transform look-ups that read the form from
// the record before searching a pool.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "dynamic_fixture.h"
#include "qn_objects.h"
#include "qnkit/objects/objects_internal.h"

namespace dytest {
namespace {

class CheckOnce : public DynamicFixture {
protected:
    // A dynamic object on ob moving it by (*dx, *dy).
    VOhandle mover(VOhandle ob, double *dx, double *dy)
    {
        VOhandle dyn = dynamic_on(ob);
        VOhandle vx = VOvdCreate(VPvdcreate(dx, 8), VO_VD_NUMBER, 0);
        VOhandle vy = VOvdCreate(VPvdcreate(dy, 8), VO_VD_NUMBER, 0);
        EXPECT_EQ(VOdyAttachData(dyn, VO_DY_REL_MOVE_X, vx, nullptr, nullptr, 0, 0), 1);
        EXPECT_EQ(VOdyAttachData(dyn, VO_DY_REL_MOVE_Y, vy, nullptr, nullptr, 0, 0), 1);
        return dyn;
    }
};

// Polygons of fewer, exactly as many as and more points than one group of
// the update: every point moves by the variables, each update from the
// initial points again.
TEST_F(CheckOnce, EveryPointOfALongPolygonMoves)
{
    for (int n : {3, 16, 17, 40}) {
        Pts initial;
        for (int i = 0; i < n; i++)
            initial.push_back({10.0 + i, 100.0 - 2 * i});
        VOhandle py = polygon(initial);
        double dx = 3, dy = -2;
        VOhandle dyn = mover(py, &dx, &dy);
        ASSERT_EQ(VOdyUpdate(dyn, py), 1);
        Pts moved = points_of(py);
        ASSERT_EQ((int)moved.size(), n);
        for (int i = 0; i < n; i++) {
            EXPECT_EQ(moved[i].first, initial[i].first + 3) << n << " points, point " << i;
            EXPECT_EQ(moved[i].second, initial[i].second - 2) << n << " points, point " << i;
        }
        dx = -5;
        dy = 7;
        ASSERT_EQ(VOdyUpdate(dyn, py), 1);
        moved = points_of(py);
        for (int i = 0; i < n; i++) {
            EXPECT_EQ(moved[i].first, initial[i].first - 5) << n << " points, point " << i;
            EXPECT_EQ(moved[i].second, initial[i].second + 7) << n << " points, point " << i;
        }
        VOdyReset(dyn, py);
        EXPECT_EQ(points_of(py), initial) << n << " points";
        VOobDyDelete(py);
    }
}

// The many-point map gives what the one-point map gives, for the simple
// form, matrices (affine and not) and handles that are no transform.
TEST_F(CheckOnce, ManyPointMapMatchesOnePointMap)
{
    const double perspective[9] = {1, 0, 0.001, 0, 1, 0.002, 5, -3, 1};
    const double affine[9] = {0, 1, 0, -1, 0, 0, 4, 6, 1};
    VOhandle pt = VOptCreate('w', 1, 2, 0);
    struct Row {
        const char *name;
        VOhandle xf;
    } rows[] = {
        {"simple", VOxfSxytCreate(2, 0.5, 3, -4)},
        {"rotation", VOxfRotCreate(30, 5, 5)},
        {"affine matrix", VOxfMatCreateD(affine)},
        {"perspective matrix", VOxfMatCreateD(perspective)},
        {"null handle", 0},
        {"a point", pt},
    };
    for (const Row &r : rows) {
        std::vector<double> xy = {0, 0, 1, 2, -7.5, 3.25, 100, -40, 12, 12};
        std::vector<double> one = xy;
        for (size_t i = 0; i < one.size(); i += 2)
            VOxfDpPoint(r.xf, &one[i], &one[i + 1]);
        vo_xf_map_points(r.xf, xy.data(), (int32_t)xy.size() / 2);
        EXPECT_EQ(xy, one) << r.name;
        if (r.xf && r.xf != pt)
            VOxfDereference(r.xf);
    }
    VOptDereference(pt);
}

// A deque's entries as one array; a handle that is no deque gives none.
TEST_F(CheckOnce, DequeEntriesAtOnce)
{
    VOhandle dq = VOdqCreateGeneric(4, nullptr, nullptr, nullptr);
    for (intptr_t v : {7, 8, 9})
        VOdqAdd(dq, 't', v);
    int32_t n = -1;
    const intptr_t *e = vo_dq_entries(dq, &n);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(e[0], 7);
    EXPECT_EQ(e[2], 9);
    VOhandle pt = VOptCreate('w', 0, 0, 0);
    for (VOhandle bad : {VOhandle(0), pt, VOhandle(dq + 4)}) {
        n = -1;
        EXPECT_EQ(vo_dq_entries(bad, &n), nullptr);
        EXPECT_EQ(n, 0);
    }
    VOptDereference(pt);
    VOdqDestroy(dq);
}

// Plain, extended (drawing and pixel offsets) points and handles that are
// no point: the form read from the record picks the pool, and the answers
// are those of the point's position rule.
TEST_F(CheckOnce, PointFormsAndNonPoints)
{
    VOhandle base = VOptCreate('w', 5, 6, 0);
    VOhandle rel = VOptFCreate('w', 1.5, 2.5, base);
    VOhandle pix = VOptCreate('p', 3, 4, rel);
    double d[2], p[2];
    VOptGet(base, d, p);
    EXPECT_EQ(d[0], 5);
    EXPECT_EQ(d[1], 6);
    VOptGet(rel, d, p);
    EXPECT_EQ(d[0], 6.5);
    EXPECT_EQ(d[1], 8.5);
    VOptGet(pix, d, p);
    EXPECT_EQ(d[0], 6.5);
    EXPECT_EQ(d[1], 8.5);
    EXPECT_EQ(p[0], 3);
    EXPECT_EQ(p[1], 4);
    for (VOhandle h : {base, rel, pix})
        EXPECT_EQ(VOptValid(h), 1);
    VOhandle xf = VOxfStCreate(1, 0, 0);
    for (VOhandle h : {VOhandle(0), xf, VOhandle(base + 4), VOhandle(rel + 1)})
        EXPECT_EQ(VOptValid(h), 0) << h;
    EXPECT_EQ(VOxfValid(xf), 1);
    EXPECT_EQ(VOxfValid(base), 0);
    VOxfDereference(xf);
    VOptDereference(pix);
    VOptDereference(rel);
    VOptDereference(base);
    EXPECT_EQ(VOptValid(base), 0) << "a freed point";
}

int32_t counted_evals;
int32_t counting_eval(VOhandle, VOhandle, int32_t, VOevalCtx *, VOgenericFn)
{
    counted_evals++;
    return 1;
}

// VOobEval takes the one-call path only while the services are the
// runtime's own: an evaluation function put in by an application is
// still the one called.
TEST_F(CheckOnce, ApplicationEvalServiceIsStillCalled)
{
    VOhandle re = rect();
    double dx = 0, dy = 0;
    mover(re, &dx, &dy);
    VOservices saved = VO_services;
    VO_services.dyEval = counting_eval;
    counted_evals = 0;
    EXPECT_EQ(VOobEval(re, 3, nullptr, nullptr), 1);
    EXPECT_EQ(counted_evals, 1);
    VO_services = saved;
    EXPECT_EQ(VOobEval(re, 6, nullptr, nullptr), 1);
    EXPECT_EQ(counted_evals, 1) << "the runtime's own evaluation again";
    VOobDyDelete(re);
}

// Forgetting every key name makes the next look-up declare the key anew,
// as before the cache: the slot of the old key no longer answers. Run in a
// child process, as the names of every key go.
TEST_F(CheckOnce, ForgottenKeyNamesAreSeen)
{
    EXPECT_EXIT(
        {
            VOhandle re = VOreCreate(VOptCreate('w', 0, 0, 0), VOptCreate('w', 1, 1, 0), nullptr);
            VOhandle dyn = VOdyCreate();
            bool ok = VOobDySet(re, dyn) != 0 && VOobDyGet(re) == dyn;
            VOskDeleteAll();
            ok = ok && VOobDyGet(re) == 0;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace dytest
