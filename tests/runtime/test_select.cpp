// Selection over a drawing: picking by the box around a location (stacking
// order, named objects only, visibility), naming and finding by name, the
// sub-object walk, and the variable-descriptor walks over every kind of
// object that holds descriptors (stand-in types take the places of graphs,
// input objects, sub-drawings and type 40, whose layers sit above this one).
#include "location_fixture.h"

#include <string>
#include <vector>

#include "qn_color.h"
#include "qn_dynamic.h"
#include "qn_objutil.h"
#include "qn_select.h"
#include "qn_subdrawing.h"
#include "qn_threshold.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"
#include "qnkit/runtime/select_internal.h"

namespace lptest {
namespace {

// ---- Stand-in object types: a header and one component ---------------------

struct Stand {
    VOheader h;
    VOhandle part;
};

VOheapPool *&stand_pool()
{
    static VOheapPool *p;
    return p;
}

Stand *stand(VOhandle h)
{
    if (!stand_pool() || !h || (h & 3))
        return nullptr;
    return static_cast<Stand *>(VOhpAccess(stand_pool(), reinterpret_cast<void *>((uintptr_t)h)));
}

VOhandle stand_reference(VOhandle h)
{
    if (Stand *s = stand(h))
        s->h.refCount++;
    return h;
}

void stand_dereference(VOhandle h)
{
    Stand *s = stand(h);
    if (!s || --s->h.refCount >= 1)
        return;
    VOhandle part = s->part;
    VOhpDelete(stand_pool(), s);
    VOobDereference(part);
}

int32_t stand_refcount(VOhandle h)
{
    Stand *s = stand(h);
    return s ? s->h.refCount : 0;
}

int32_t stand_valid(VOhandle h)
{
    return stand(h) ? 1 : 0;
}

int32_t stand_traverse(VOhandle h, VOtraverseFn fn, intptr_t arg)
{
    Stand *s = stand(h);
    return (s && s->part && fn(s->part, arg)) ? 1 : 0;
}

constexpr int32_t STAND_TYPES[] = {VO_GRAPH, VO_INPUT, 40};

void stand_install()
{
    const VOgenericFn fns[VO_OPERATIONS] = {
        (VOgenericFn)stand_dereference, nullptr, (VOgenericFn)stand_reference,
        (VOgenericFn)stand_refcount, nullptr, (VOgenericFn)stand_valid, nullptr, nullptr,
        (VOgenericFn)stand_traverse};
    for (int32_t t : STAND_TYPES)
        VOfcntbleSet(t, fns);
    if (!stand_pool())
        stand_pool() = VOhpCreate(sizeof(Stand), 0);
}

VOhandle stand_make(int32_t type, VOhandle part = 0)
{
    Stand templ = {};
    templ.h.type = (uint8_t)type;
    templ.h.flags = VO_FLAG_CURRENT;
    templ.part = VOobReference(part);
    return (VOhandle)(uintptr_t)VOhpAdd(stand_pool(), &templ);
}

// ---- Fixture ---------------------------------------------------------------

class Select : public LocTest {
protected:
    void SetUp() override
    {
        LocTest::SetUp();
        screen_ = metafile_screen();
        ASSERT_NE(screen_, 0u);
        dr_ = drawing();
        vp_ = viewport(screen_, 0, 0, 1, 1, dr_);
        ASSERT_NE(vp_, 0u);
        lo_ = location();
    }
    void TearDown() override
    {
        SE_services = SEservices{};
        TobSetAcVdpFunPtr(nullptr);
        for (VDP *v : vdps_)
            VPvddelete(v);
        LocTest::TearDown();
        for (int32_t t : STAND_TYPES)
            VOfcntblClear(t);
    }
    // The location at a drawing point, on the screen through the viewport.
    VOhandle at(double x, double y)
    {
        double p[2] = {x, y};
        VOxfPoint(VOvpXfGet(vp_, 3), p);
        VOloSetup(lo_, 1, p[0], p[1], vp_);
        return lo_;
    }
    // The location at a screen point.
    VOhandle at_screen(double x, double y)
    {
        VOloSetup(lo_, 1, x, y, vp_);
        return lo_;
    }
    // A free descriptor of a double (kept until the end).
    VDP *vdp()
    {
        static double value = 0;
        VDP *v = VPvdcreate(&value, 8);
        vdps_.push_back(v);
        return v;
    }
    // A number-kind variable-descriptor object over a descriptor of its own.
    VOhandle vd_object(VDP **out = nullptr)
    {
        VDP *v = VPvdcreate(nullptr, 8);
        static double value = 0;
        VPvdbase(v, &value);
        if (out)
            *out = v;
        return VOvdCreate(v, 'n', 0);
    }

    VOhandle screen_ = 0, dr_ = 0, vp_ = 0, lo_ = 0;
    std::vector<VDP *> vdps_;
};

// ---- Picking -----------------------------------------------------------------

// The object drawn on top wins; with any = 0 only named objects count, so
// an unnamed one on top does not hide the named one below.
TEST_F(Select, TopMostAndNamedOnly)
{
    VOhandle a = rect(dr_, 0, 0, 100, 100, "a");
    VOhandle b = rect(dr_, 50, 50, 150, 150);
    VOhandle c = rect(dr_, 200, 200, 300, 300, "c");
    struct Case {
        double x, y;
        VOhandle any, named;
    } cases[] = {
        {75, 75, b, a}, {25, 25, a, a}, {125, 125, b, 0}, {250, 250, c, c}, {400, 20, 0, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.x << "," << k.y);
        EXPECT_EQ(TdrGetSelectedObject(dr_, at(k.x, k.y), 1), k.any);
        EXPECT_EQ(TdrGetSelectedObject(dr_, at(k.x, k.y), 0), k.named);
        EXPECT_EQ(TdrGetSelectedSubObject(dr_, at(k.x, k.y), 1), k.any);
        EXPECT_STREQ(TdrGetSelectedSubObjectName(dr_, at(k.x, k.y)),
                     k.named == a ? "a" : k.named == c ? "c" : nullptr);
    }
    // no viewport under the location, no location: nothing
    VOloSetup(lo_, 1, 10, 10, 0);
    EXPECT_EQ(TdrGetSelectedObject(dr_, lo_, 1), 0u);
    EXPECT_EQ(TdrGetSelectedObject(dr_, 0, 1), 0u);
    EXPECT_EQ(TobWasSelected(a, 0), 0u);
}

// The selection box reaches 3 screen units to each side of the point.
TEST_F(Select, BoxReachesThreeUnits)
{
    VOhandle re = rect(dr_, 100, 100, 200, 200);
    double corner[2] = {200, 150};
    VOxfPoint(VOvpXfGet(vp_, 3), corner);
    double low[2] = {100, 100};
    VOxfPoint(VOvpXfGet(vp_, 3), low);
    struct Case {
        double dx, dy;
        bool hit;
    } cases[] = {{0, 0, true}, {2, 0, true}, {3, 0, true}, {4, 0, false}, {10, 0, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.dx);
        VOhandle want = k.hit ? re : 0;
        EXPECT_EQ(TdrGetSelectedObject(dr_, at_screen(corner[0] + k.dx, corner[1]), 1), want);
        EXPECT_EQ(TobWasSelected(re, at_screen(corner[0] + k.dx, corner[1])), want);
        EXPECT_EQ(TobWasSelected(re, at_screen(low[0] - k.dx, low[1] - k.dx)), want);
    }
}

// A hidden object is passed over by the pick, not by TobWasSelected.
TEST_F(Select, HiddenObjectIsPassedOver)
{
    VOhandle below = rect(dr_, 0, 0, 100, 100);
    VOhandle top = rect(dr_, 0, 0, 100, 100, "top");
    ASSERT_EQ(TdrGetSelectedObject(dr_, at(50, 50), 1), top);
    ASSERT_NE(VOobDySetVisMask(top, VO_DY_VIS_HIDDEN), 0);
    ASSERT_EQ(VOuIsVisible(top), 0);
    EXPECT_EQ(TdrGetSelectedObject(dr_, at(50, 50), 1), below);
    EXPECT_EQ(TdrGetSelectedObject(dr_, at(50, 50), 0), 0u);
    EXPECT_EQ(TobWasSelected(top, at(50, 50)), top);
}

// A picked sub-drawing hands the search on to what is inside it.
TEST_F(Select, SubDrawingHandsTheSearchOn)
{
    // A sub-drawing at the origin showing a drawing with one named rectangle.
    VOhandle shown = drawing();
    VOhandle inner = rect(shown, 0, 0, 100, 100, "inner.name");
    VOhandle sd = VOsdCreate(nullptr, static_cast<intptr_t>(shown), VOptCreate('w', 0, 0, 0), 1.0,
                             nullptr);
    ASSERT_NE(sd, 0u);
    VOdrObAddNamed(dr_, sd, "sub");
    EXPECT_EQ(TdrGetSelectedObject(dr_, at(50, 50), 1), sd);
    EXPECT_EQ(TdrGetSelectedSubObject(dr_, at(50, 50), 1), inner);
    EXPECT_STREQ(TdrGetSelectedSubObjectName(dr_, at(50, 50)), "inner.name");
    // Beside what the sub-drawing shows nothing is picked.
    EXPECT_EQ(TdrGetSelectedSubObject(dr_, at(400, 400), 1), 0u);
}

// ---- Names -------------------------------------------------------------------

TEST_F(Select, NamingAndFindingByName)
{
    VOhandle a = rect(dr_, 0, 0, 1, 1);
    VOhandle b = rect(dr_, 0, 0, 1, 1);
    VOhandle other = drawing();
    VOhandle foreign = rect(other, 0, 0, 1, 1);

    EXPECT_EQ(TdrNameObject(dr_, foreign, "x"), 0);
    EXPECT_EQ(TdrGetNamedObject(dr_, "x"), 0u);
    EXPECT_EQ(TdrGetObjectName(other, foreign), nullptr);
    EXPECT_EQ(TdrNameObject(dr_, 0, "x"), 0);
    EXPECT_EQ(TdrNameObject(0, a, "x"), 0);

    EXPECT_EQ(TdrNameObject(dr_, b, "same"), 1);
    EXPECT_EQ(TdrNameObject(dr_, a, "same"), 1);
    EXPECT_STREQ(TdrGetObjectName(dr_, a), "same");
    // the first in stacking order
    EXPECT_EQ(TdrGetNamedObject(dr_, "same"), a);
    EXPECT_EQ(TdrGetNamedObject(dr_, "none"), 0u);
    EXPECT_EQ(TdrGetNamedObject(dr_, nullptr), 0u);

    EXPECT_EQ(TdrNameObject(dr_, a, nullptr), 1);
    EXPECT_EQ(TdrGetObjectName(dr_, a), nullptr);
    EXPECT_EQ(TdrGetNamedObject(dr_, "same"), b);
}

TEST_F(Select, NamedObjectWalkStopsAtTheFirstAnswer)
{
    VOhandle a = rect(dr_, 0, 0, 1, 1, "one");
    rect(dr_, 0, 0, 1, 1);
    VOhandle c = rect(dr_, 0, 0, 1, 1, "two");
    rect(dr_, 0, 0, 1, 1, "three");
    struct Seen {
        std::vector<std::string> names;
        std::vector<VOhandle> obs;
        size_t stopAt;
    };
    auto fn = [](VOhandle ob, const char *name, void *data) -> int32_t {
        auto *s = static_cast<Seen *>(data);
        s->names.push_back(name);
        s->obs.push_back(ob);
        return s->names.size() == s->stopAt ? 42 : 0;
    };
    Seen all = {{}, {}, 0};
    EXPECT_EQ(TdrForEachNamedObject(dr_, fn, &all), 0);
    EXPECT_EQ(all.names, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(all.obs[0], a);
    EXPECT_EQ(all.obs[1], c);
    Seen two = {{}, {}, 2};
    EXPECT_EQ(TdrForEachNamedObject(dr_, fn, &two), 42);
    EXPECT_EQ(two.names.size(), 2u);
}

TEST_F(Select, SubobjectWalkStopsAtTheFirstAnswer)
{
    VOhandle a = rect(dr_, 0, 0, 1, 1);
    VOhandle b = rect(dr_, 0, 0, 1, 1);
    rect(dr_, 0, 0, 1, 1);
    struct Seen {
        std::vector<VOhandle> obs;
        size_t stopAt;
    };
    auto fn = [](VOhandle ob, void *data) -> int32_t {
        auto *s = static_cast<Seen *>(data);
        s->obs.push_back(ob);
        return s->obs.size() == s->stopAt ? -7 : 0;
    };
    Seen all = {{}, 0};
    EXPECT_EQ(TobForEachSubobject(dr_, fn, &all), 0);
    EXPECT_EQ(all.obs.size(), 3u);
    Seen two = {{}, 2};
    EXPECT_EQ(TobForEachSubobject(dr_, fn, &two), -7);
    EXPECT_EQ(two.obs, (std::vector<VOhandle>{a, b}));
    EXPECT_EQ(TobForEachSubobject(0, fn, &all), 0);
}

// ---- Variable descriptors ----------------------------------------------------

struct Visit {
    VOhandle ob;
    VDP *vdp;
};

struct Visits {
    std::vector<Visit> seen;
    size_t stopAt = 0;
};

int32_t record_vdp(VOhandle ob, VDP *vdp, void *data)
{
    auto *v = static_cast<Visits *>(data);
    v->seen.push_back({ob, vdp});
    return v->seen.size() == v->stopAt ? 99 : 0;
}

std::vector<VDP *> vdps_of(const Visits &v)
{
    std::vector<VDP *> out;
    for (const Visit &x : v.seen)
        out.push_back(x.vdp);
    return out;
}

// The deep walk over a drawing reaches the descriptors of variable-
// descriptor objects, threshold tables, dynamics (the components of an
// object with dynamics twice: before and after its dynamics), graphs,
// input objects and type 40; the first non-zero answer stops it.
TEST_F(Select, DeepWalkReachesEveryHolder)
{
    stand_install();
    VDP *plain = nullptr, *table = nullptr, *colour = nullptr, *driven = nullptr;
    VOdrObAdd(dr_, vd_object(&plain));
    VOhandle tt = VOttDatCreate(vd_object(&table), 'i', 0);
    ASSERT_NE(tt, 0u);
    VOdrObAdd(dr_, tt);

    VOhandle re = rect(dr_, 0, 0, 10, 10);
    VDP *cv = VPvdcreate(nullptr, 8);
    static double value = 0;
    VPvdbase(cv, &value);
    colour = cv;
    VOhandle colourVd = VOvdCreate(cv, 'c', (intptr_t)VOcoCreate('i', 3));
    ASSERT_NE(colourVd, 0u);
    VOattr attr;
    VOuAtInit(&attr);
    attr.foreground = colourVd;
    VOobAtSet(re, &attr);
    VOhandle dyn = VOdyCreate();
    float lo = 0, hi = 1;
    ASSERT_EQ(VOdyAttachData(dyn, VO_DY_SCALE, vd_object(&driven), &lo, &hi, 0, 0), 1);
    ASSERT_NE(VOobDySet(re, dyn), 0);
    ASSERT_EQ(VOobDyGet(re), dyn);

    static VDP *graphVdp, *inputVdps[2], *acVdp;
    graphVdp = vdp();
    inputVdps[0] = vdp();
    inputVdps[1] = vdp();
    acVdp = vdp();
    VOhandle graph = stand_make(VO_GRAPH);
    VOhandle input = stand_make(VO_INPUT);
    VOhandle ac = stand_make(40);
    for (VOhandle ob : {graph, input, ac})
        VOdrObAdd(dr_, ob);
    SE_services.dgForEachVdp = [](VOhandle g, VOvdpFn fn, void *data) { return fn(g, graphVdp, data); };
    SE_services.inGetVarList = [](VOhandle, VDP ***list, int32_t *count) {
        *list = inputVdps;
        *count = 2;
    };
    TobAcVdpFn acWalk = [](VOhandle ob, VOvdpFn fn, void *data) { return fn(ob, acVdp, data); };
    EXPECT_EQ(TobSetAcVdpFunPtr(acWalk), acWalk);

    Visits all;
    EXPECT_EQ(TobForEachVdp(dr_, record_vdp, &all), 0);
    std::vector<VDP *> want = {plain,  table,        colour,       driven, colour,
                               graphVdp, inputVdps[0], inputVdps[1], acVdp};
    EXPECT_EQ(vdps_of(all), want);
    ASSERT_EQ(all.seen.size(), want.size());
    EXPECT_EQ(all.seen[5].ob, graph);
    EXPECT_EQ(all.seen[6].ob, input);
    EXPECT_EQ(all.seen[8].ob, ac);

    for (size_t stop : {1u, 4u, 9u}) {
        SCOPED_TRACE(stop);
        Visits some;
        some.stopAt = stop;
        EXPECT_EQ(TobForEachVdp(dr_, record_vdp, &some), 99);
        EXPECT_EQ(some.seen.size(), stop);
    }

    // type 40 without its walk: its components are walked
    TobSetAcVdpFunPtr(nullptr);
    SE_services = SEservices{};
    VDP *partVdp = nullptr;
    VOhandle ac2 = stand_make(40, vd_object(&partVdp));
    Visits one;
    EXPECT_EQ(TobForEachVdp(ac2, record_vdp, &one), 0);
    EXPECT_EQ(vdps_of(one), std::vector<VDP *>{partVdp});
    VOobDereference(ac2);
}

// The top walk enters deques and drawings, takes a sub-drawing's own parts
// (not its view's objects) and walks everything else deeply.
TEST_F(Select, TopWalkStaysOutOfSubDrawings)
{
    VDP *plain = nullptr, *inView = nullptr, *own = nullptr;
    VOdrObAdd(dr_, vd_object(&plain));
    VOhandle shown = drawing();
    VOdrObAdd(shown, vd_object(&inView));
    // The sub-drawing's own part: an override colour that follows data.
    own = VPvdcreate(nullptr, 8);
    static double value = 0;
    VPvdbase(own, &value);
    VOattr attr;
    VOuAtInit(&attr);
    attr.foreground = VOvdCreate(own, 'c', 0);
    ASSERT_NE(attr.foreground, 0u);
    VOhandle sd = VOsdCreate(nullptr, static_cast<intptr_t>(shown), VOptCreate('w', 0, 0, 0), 1.0,
                             &attr);
    ASSERT_NE(sd, 0u);
    VOdrObAdd(dr_, sd);
    Visits top;
    EXPECT_EQ(TobForEachTopVdp(dr_, record_vdp, &top), 0);
    EXPECT_EQ(vdps_of(top), (std::vector<VDP *>{plain, own}));
    Visits deep;
    EXPECT_EQ(TobForEachVdp(dr_, record_vdp, &deep), 0);
    EXPECT_EQ(vdps_of(deep), (std::vector<VDP *>{plain, inView, own}));
    Visits stop;
    stop.stopAt = 2;
    EXPECT_EQ(TobForEachTopVdp(dr_, record_vdp, &stop), 99);
}

}  // namespace
}  // namespace lptest
