// Object utilities: visibility by layer, priority and level of detail, the
// name slot and the search by name, move points and moving, the search by
// area, the drawing cache, stroke-font characters as objects and the
// draw-information record. Services of later subsystems are stood in for
// by small fakes through the seams.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "objects/eval_fixture.h"
#include "objects/testtype.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_grvfont.h"
#include "qn_objutil.h"
#include "qn_screen.h"
#include "qn_slot.h"
#include "qnkit/objects/objects_internal.h"

namespace {

// ---- Fakes: points (type 15), polygons (16), sub-drawings (21) ------------

struct Pt {
    double x, y;
};
// A polygon holds point handles, not coordinates, so moving a point through its handle moves the
// polygon that lists it.
struct Poly {
    std::vector<VOhandle> points;
};

// Handles of the fakes are pool records so that the decoder sees their type.
struct Rec {
    VOheader h;
    // Position in pts for a point and in polys for a polygon. For a sub-drawing it selects
    // nothing, because sd_drawing is keyed by the handle itself.
    int32_t index;
};
// Created by the first make() and kept from test to test, while pts and polys are emptied in
// SetUp. A handle must therefore not outlive its test: its record would index a vector that has
// been cleared or refilled.
VOheapPool *rec_pool;
std::vector<Pt> pts;
std::vector<Poly> polys;
std::map<VOhandle, VOhandle> sd_drawing;

// Turns a handle back into its record, or gives null when there is no pool yet, the handle is 0,
// either of its two low bits is set, or the record has another type. The fakes depend on the type
// check, since the same index means different things in pts and polys.
Rec *rec(VOhandle h, int type) {
    if (!rec_pool || !h || (h & 3))
        return nullptr;
    auto *r = static_cast<Rec *>(VOhpAccess(rec_pool, reinterpret_cast<void *>((uintptr_t)h)));
    return (r && r->h.type == type) ? r : nullptr;
}

VOhandle make(int type, int32_t index) {
    if (!rec_pool)
        rec_pool = VOhpCreate(sizeof(Rec), 0);
    Rec templ = {};
    templ.h.type = (uint8_t)type;
    templ.h.flags = VO_FLAG_CURRENT;
    templ.index = index;
    return (VOhandle)(uintptr_t)VOhpAdd(rec_pool, &templ);
}

VOhandle point(double x, double y) {
    pts.push_back({x, y});
    return make(VO_POINT, (int32_t)pts.size() - 1);
}

VOhandle polygon(const std::vector<std::pair<double, double>> &xy) {
    Poly p;
    // Each corner gets a point of its own, even when coordinates repeat. The closing point of a
    // closed polygon is thus a separate handle that has to be moved along with the others.
    for (auto &c : xy)
        p.points.push_back(point(c.first, c.second));
    polys.push_back(p);
    return make(VO_POLYGON, (int32_t)polys.size() - 1);
}

// Points are numbered from 1, so n = 1 reads element 0. A number below 1 or beyond the last point,
// or a handle that is not a polygon, gives 0.
VOhandle poly_ptget(VOhandle ob, int32_t n) {
    Rec *r = rec(ob, VO_POLYGON);
    if (!r || n < 1 || n > (int32_t)polys[(size_t)r->index].points.size())
        return 0;
    return polys[(size_t)r->index].points[(size_t)n - 1];
}

// Fills only the first pair. The third argument is left unwritten, so the px arrays passed by the
// tests below never hold a usable value. A handle that is not a point reads as (0, 0).
void fake_ptget(VOhandle p, double *drawing, double *) {
    Rec *r = rec(p, VO_POINT);
    drawing[0] = r ? pts[(size_t)r->index].x : 0;
    drawing[1] = r ? pts[(size_t)r->index].y : 0;
}

void fake_ptmove(VOhandle p, int32_t mode, double x, double y) {
    Rec *r = rec(p, VO_POINT);
    if (!r)
        return;
    Pt &q = pts[(size_t)r->index];
    // Here 'a' adds the amounts to the point and any other mode sets it to them. VOuObMove uses
    // the same letter for an absolute position, so the two must not be mixed up.
    if (mode == 'a') {
        q.x += x;
        q.y += y;
    } else {
        q.x = x;
        q.y = y;
    }
}

// Puts the fakes into the library's global service and operation tables for the length of one
// test. The screen fixture is set up before them and torn down after them.
class UtilTest : public evtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        pts.clear();
        polys.clear();
        sd_drawing.clear();
        VO_services.ptGet = fake_ptget;
        VO_services.ptMoveFloat = fake_ptmove;
        VO_services.sdValid = [](VOhandle h) -> int32_t { return rec(h, VO_SUBDRAWING) ? 1 : 0; };
        // A sub-drawing that the test has not entered in sd_drawing has no drawing and answers 0.
        VO_services.sdDrGet = [](VOhandle h) -> VOhandle {
            auto it = sd_drawing.find(h);
            return it == sd_drawing.end() ? 0 : it->second;
        };
        const VOgenericFn fns[VO_OPERATIONS] = {
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, (VOgenericFn)poly_ptget};
        VOfcntbleSet(VO_POLYGON, fns);
    }
    void TearDown() override {
        for (VOhandle h : made_)
            VOobDereference(h);
        VOfcntblClear(VO_POLYGON);
        VOuDrListClear();
        tt_reset_services();
        ScreenTest::TearDown();
    }
    // The reference taken here is dropped in TearDown, so a test must not release such an object
    // itself. Tests that call tt_make directly release their objects at their end.
    VOhandle ob(int32_t id = 0) {
        VOhandle h = VOobReference(tt_make(0, 0, 10, 10, id));
        made_.push_back(h);
        return h;
    }
    std::vector<VOhandle> made_;
};

// ---- Visibility ------------------------------------------------------------

int32_t g_mask = 0;
// File-level variables, because the service entry is filled with a lambda that captures nothing.
bool g_has_mask = false;

TEST_F(UtilTest, VisibilityByLayerPriorityAndLevelOfDetail) {
    VO_services.dyGetVisMask = [](VOhandle, int32_t *m) -> int32_t {
        if (g_has_mask)
            *m = g_mask;
        return g_has_mask ? 1 : 0;
    };
    VOhandle lod = VOskDeclare("QN_LOD", 'i');
    struct Case {
        // Layers and mask are compared bit by bit: 0x2 and 0x1 share no bit and hide the object,
        // while 0x3 and 0x1 share one and show it. 0x80000000 shows it under mask 0x4 although
        // they share no bit, and a mask with 0x40000000 hides it even from 0xFFFFFFFF.
        uint32_t layers;
        int32_t priority;
        bool hasMask;
        int32_t mask;
        int32_t level;  // -1: no level of detail
        int32_t visible;
    } cases[] = {
        {0x80000000u, 10, false, 0, -1, 1},
        {0x80000000u, 10, true, 0x40000000, -1, 0},  // hidden outright
        {0xFFFFFFFFu, 10, true, 0x40000001, -1, 0},
        {0x80000000u, 3, false, 0, 3, 1},
        {0x80000000u, 3, false, 0, 4, 0},
        {0x80000000u, 3, false, 0, 0, 1},   // counts as level 1
        {0x80000000u, 3, false, 0, 40, 1},
        {0x80000000u, 10, false, 0, 25, 1},  // no priority filter
        {0x00000002u, 10, true, 0x00000001, -1, 0},
        {0x00000003u, 10, true, 0x00000001, -1, 1},
        {0x80000000u, 10, true, 0x00000004, -1, 1},  // all layers
    };
    for (const Case &c : cases) {
        // A new object for each case, so that a level set by an earlier case does not carry over
        // into one that has none.
        VOhandle o = ob();
        VOscSetLayerMask(screen_, c.layers);
        VOscSetPriorityMask(screen_, c.priority);
        g_has_mask = c.hasMask;
        g_mask = c.mask;
        if (c.level >= 0)
            VOobSetSlot(o, lod, &c.level, nullptr);
        EXPECT_EQ(VOuIsVisible(o), c.visible)
            << std::hex << c.layers << " P" << std::dec << c.priority << " mask " << c.mask
            << " level " << c.level;
    }
    // Set only after the table, because it overrides it: the mask used next is the one that hid
    // the object in the second case.
    VO_services.runType = []() -> int32_t { return 1; };
    g_has_mask = true;
    g_mask = 0x40000000;
    EXPECT_EQ(VOuIsVisible(ob()), 1);  // run type 1 shows everything

    vo_util_install();
    EXPECT_EQ(VO_services.uIsVisible, VOuIsVisible);
}

// ---- Names -----------------------------------------------------------------

TEST_F(UtilTest, NameSlotSetGetDelete) {
    VOhandle o = ob();
    EXPECT_EQ(VOuObGetNameSlot(o), nullptr);
    // A writable array rather than a literal, so that the caller's text can be changed after the
    // slot is set.
    char name[] = "pump";
    EXPECT_NE(VOuObSetNameSlot(o, name), 0);
    name[0] = 'd';  // the slot keeps its own copy
    EXPECT_STREQ(VOuObGetNameSlot(o), "pump");
    EXPECT_NE(VOuObDeleteNameSlot(o), 0);
    EXPECT_EQ(VOuObGetNameSlot(o), nullptr);
}

// Both sub-drawings lead to the same inner drawing, so b is reached twice but must be counted and
// listed once. With a, which lies directly in top, that makes 2.
TEST_F(UtilTest, MatchFindsNamesInsideSubDrawingsOnce) {
    VOhandle top = drawing(), inner = drawing();
    VOhandle a = ob(1), b = ob(2), c = ob(3);
    VOuObSetNameSlot(a, "valve");
    VOuObSetNameSlot(b, "valve");
    VOuObSetNameSlot(c, "tank");
    VOdrObAdd(inner, b);
    VOdrObAdd(inner, c);
    VOhandle sd = make(VO_SUBDRAWING, 0);
    sd_drawing[sd] = inner;
    VOhandle sd2 = make(VO_SUBDRAWING, 1);  // a second view of the same drawing
    sd_drawing[sd2] = inner;
    VOdrObAdd(top, a);
    VOdrObAdd(top, sd);
    VOdrObAdd(top, sd2);
    VOhandle result = VOdqReference(VOdqCreate(2));
    // Type 0 accepts objects of any type. The later searches limit it: "tank" is found as TT_TYPE
    // but not as VO_LINE.
    EXPECT_EQ(VOuObMatchNameSlots(top, 0, "valve", result), 2);
    EXPECT_TRUE(VOdqHasEntry(result, (intptr_t)a));
    EXPECT_TRUE(VOdqHasEntry(result, (intptr_t)b));
    VOdqDeleteAll(result);
    EXPECT_EQ(VOuObMatchNameSlots(top, TT_TYPE, "tank", result), 1);
    VOdqDeleteAll(result);
    EXPECT_EQ(VOuObMatchNameSlots(top, VO_LINE, "tank", result), 0);
    VOdqDereference(result);
    // The fake sub-drawings are taken out of top while the services that answer for them are still
    // installed.
    VOdrObDelete(top, sd);
    VOdrObDelete(top, sd2);
}

// ---- Move points -------------------------------------------------------------

TEST_F(UtilTest, MovePointOfAClosedPolygonSkipsTheRepeatedPoint) {
    // The first four points add up to (20, 20), and 20 / 4 = 5. Counting the repeated corner as
    // well would give 20 / 5 = 4.
    VOhandle py = polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    double mp[2] = {-1, -1};
    VOuGetMovePt(py, mp);
    EXPECT_EQ(mp[0], 5);
    EXPECT_EQ(mp[1], 5);
    VOhandle open = polygon({{0, 0}, {3, 0}, {3, 4}});
    VOuGetMovePt(open, mp);
    EXPECT_EQ(mp[0], 2);  // 6 / 3
    EXPECT_EQ(mp[1], 1);  // 4 / 3 truncated
    double untouched[2] = {7, 8};
    VOuGetMovePt(ob(), untouched);  // no points: unchanged
    EXPECT_EQ(untouched[0], 7);
    EXPECT_EQ(untouched[1], 8);
}

TEST_F(UtilTest, MoveAbsolutePutsTheMovePointThere) {
    VOhandle py = polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    // The move point goes from (5, 5) to (100, 50), a shift of (95, 45) for all five points. If
    // the closing point stayed at (0, 0), the polygon would count as open and its average x would
    // be 400 / 5 = 80.
    VOuObMove(py, 'a', 100, 50);
    double mp[2];
    VOuGetMovePt(py, mp);
    EXPECT_EQ(mp[0], 100);
    EXPECT_EQ(mp[1], 50);
    VOuObMove(py, 'r', 1, 2);  // relative
    VOuGetMovePt(py, mp);
    EXPECT_EQ(mp[0], 101);
    EXPECT_EQ(mp[1], 52);
    // a deque: the average of its members' move points
    VOhandle dq = VOdqReference(VOdqCreate(2));
    VOdqAdd(dq, 't', (intptr_t)py);
    VOdqAdd(dq, 't', (intptr_t)polygon({{0, 0}, {2, 2}}));
    VOuGetMovePt(dq, mp);
    EXPECT_EQ(mp[0], 51);  // (101 + 1) / 2
    // (52 + 1) / 2 is 26.5, truncated.
    EXPECT_EQ(mp[1], 26);
    VOdqDereference(dq);
}

// ---- Search by area ------------------------------------------------------------

TEST_F(UtilTest, InListFindsObjectsMeetingTheRect) {
    VOhandle dr = drawing();
    VOhandle a = VOobReference(tt_make(0, 0, 10, 10, 1));
    VOhandle b = VOobReference(tt_make(50, 50, 60, 60, 2));
    VOhandle inner = VOdqReference(VOdqCreate(1));
    VOhandle c = VOobReference(tt_make(8, 8, 9, 9, 3));
    VOdqAdd(inner, 't', (intptr_t)c);
    VOdrObAdd(dr, a);
    VOdrObAdd(dr, b);
    VOdrObAdd(dr, inner);
    const double rect[4] = {5, 5, 20, 20};
    VOhandle xf = VOxfReference(VOxfStCreate(1.0, 0, 0));
    VOhandle found = VOuGetInList(dr, xf, rect);
    // The nested deque is searched but not listed itself: its member c appears in its place, after
    // a, in drawing order. The result belongs to the caller, who destroys it.
    ASSERT_EQ(VOdqSize(found), 2);
    EXPECT_EQ((VOhandle)VOdqGetEntry(found, 1), a);
    EXPECT_EQ((VOhandle)VOdqGetEntry(found, 2), c);
    VOdqDestroy(found);
    // shifted by 45: only b meets
    VOhandle shift = VOxfReference(VOxfSxytCreate(1.0, 1.0, -45, -45));
    // b moves to (5, 5)-(15, 15), inside the rectangle, while a and c move to negative
    // coordinates.
    found = VOuGetInList(dr, shift, rect);
    ASSERT_EQ(VOdqSize(found), 1);
    EXPECT_EQ((VOhandle)VOdqGetEntry(found, 1), b);
    VOdqDestroy(found);
    VOxfDereference(shift);
    VOxfDereference(xf);
    VOobDereference(a);
    VOobDereference(b);
    VOobDereference(c);
    VOdqDereference(inner);
}

TEST_F(UtilTest, InListRefusesOtherContainers) {
    ReportCapture reports;
    const double rect[4] = {0, 0, 1, 1};
    // A refused container still yields a deque, empty but real, which has to be destroyed like any
    // other result.
    VOhandle found = VOuGetInList(ob(), 0, rect);
    EXPECT_TRUE(reports.saw("2/4 First argument must be a DRAWING or a DEQUE. [VOuGetInList]"));
    EXPECT_EQ(VOdqSize(found), 0);
    VOdqDestroy(found);
}

// ---- Drawing cache -------------------------------------------------------------

int g_restores = 0;
VOhandle g_view_drawing = 0;
bool g_recurse = false;

// The fake restore can ask for the very drawing being loaded. That inner request must give 0 and a
// report instead of restoring again without end, while the outer load still succeeds.
TEST_F(UtilTest, DrawingCacheLoadsOnceAndRefusesSelfReference) {
    g_restores = 0;
    g_view_drawing = VOdrCreate();
    VO_services.maRestore = [](const char *name) -> intptr_t {
        g_restores++;
        if (g_recurse) {
            EXPECT_EQ(VOuDrRetrieve(name), 0u);
        }
        // Any non-zero view would do here, since the two fakes below ignore their argument.
        return 1;
    };
    VO_services.mgViewDraw = [](intptr_t) -> VOhandle { return g_view_drawing; };
    VO_services.mrView = [](intptr_t) {};
    EXPECT_EQ(VOuDrRetrieve(nullptr), 0u);
    VOhandle first = VOuDrRetrieve("plant.v");
    ASSERT_NE(first, 0u);
    EXPECT_EQ(VOuDrRetrieve("plant.v"), first);
    EXPECT_EQ(g_restores, 1);
    EXPECT_EQ(VOdrRefCount(first), 1);  // the cache holds it

    ReportCapture reports;
    g_recurse = true;
    // A second drawing, because the cache still holds the first under "plant.v".
    g_view_drawing = VOdrCreate();
    VOhandle loop = VOuDrRetrieve("loop.v");
    g_recurse = false;
    EXPECT_NE(loop, 0u);
    EXPECT_TRUE(reports.saw("1/4 Drawing has component that references itself. [VOuDrRetrieve]"));
    VOuDrListClear();
    EXPECT_EQ(VOdrValid(first), 0);  // released with the cache
}

// ---- Stroke-font characters ------------------------------------------------------

TEST_F(UtilTest, VectorCharacterBecomesLinesAndPolygons) {
    std::string path = dir_.file("c.vf");
    mftest::write_file(path,
                       "AX\n{\n n 127\n h 10\n w 8\n # 65 w 8 v 0 0 4 10 V 3 0 0 2 2 4 0 m 1 ;\n"
                       " # 66 ;\n}\n");
    struct Made {
        char kind;
        std::vector<std::pair<double, double>> at;
    };
    // Static, so that the lambdas below can reach it without capturing. It is cleared because it
    // would keep its contents if the test ran again in the same process.
    static std::vector<Made> made;
    made.clear();
    VO_services.ptCreate = [](int32_t space, double x, double y, VOhandle) -> VOhandle {
        EXPECT_EQ(space, 'w');
        return point(x, y);
    };
    VO_services.lnCreate = [](VOhandle p1, VOhandle p2, const VOattr *) -> VOhandle {
        double a[2], b[2], px[2];
        fake_ptget(p1, a, px);
        fake_ptget(p2, b, px);
        made.push_back({'l', {{a[0], a[1]}, {b[0], b[1]}}});
        // The ids 100 for a line and 200 for a polygon let the order in the finished deque be
        // checked.
        return VOobReference(tt_make(0, 0, 1, 1, 100));
    };
    // Receives only the first two points of a polygon. Later ones arrive through pyPtAdd, which
    // appends them to the entry made last.
    VO_services.pyCreate = [](VOhandle p1, VOhandle p2, const VOattr *) -> VOhandle {
        double a[2], b[2], px[2];
        fake_ptget(p1, a, px);
        fake_ptget(p2, b, px);
        made.push_back({'p', {{a[0], a[1]}, {b[0], b[1]}}});
        return VOobReference(tt_make(0, 0, 1, 1, 200));
    };
    VO_services.pyPtAdd = [](VOhandle, int32_t, VOhandle p) -> int32_t {
        double a[2], px[2];
        fake_ptget(p, a, px);
        made.back().at.push_back({a[0], a[1]});
        return 1;
    };
    const double origin[2] = {100, 200};
    // Each font coordinate is scaled by 2.5 and added to the origin: (4, 10) becomes (100 + 10,
    // 200 + 25) = (110, 225), and (2, 2) becomes (105, 205).
    VOhandle dq = VOuCreateVTextChar(path.c_str(), 'A', origin, 2.5, nullptr);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].kind, 'l');
    std::vector<std::pair<double, double>> line = {{100, 200}, {110, 225}};
    EXPECT_EQ(made[0].at, line);
    EXPECT_EQ(made[1].kind, 'p');
    std::vector<std::pair<double, double>> poly = {{100, 200}, {105, 205}, {110, 200}};
    EXPECT_EQ(made[1].at, poly);
    // inserted at the bottom: the reverse of the command order
    ASSERT_EQ(VOdqSize(dq), 2);
    EXPECT_EQ(tt_rec((VOhandle)VOdqGetEntry(dq, 1))->id, 200);
    EXPECT_EQ(tt_rec((VOhandle)VOdqGetEntry(dq, 2))->id, 100);
    for (int i = 1; i <= 2; i++)
        VOobDereference((VOhandle)VOdqGetEntry(dq, i));
    VOdqDestroy(dq);

    // 'B' is in the font but has no strokes, which gives an empty deque rather than 0.
    VOhandle empty = VOuCreateVTextChar(path.c_str(), 'B', origin, 1, nullptr);
    EXPECT_EQ(VOdqSize(empty), 0);
    VOdqDestroy(empty);
    GRvtcleanup();
}

// ---- Draw information --------------------------------------------------------------

TEST_F(UtilTest, DrawInfoRecordsBoxesAndBecomesTheLast) {
    VO_services.ptXfGet = [](VOhandle p, VOhandle xf, double *pair) {
        double px[2];
        fake_ptget(p, pair, px);
        VOxfPoint(xf, pair);
    };
    // The corners are given upper right first, so the expected box also shows that they are sorted
    // into lower left and upper right.
    VOhandle p1 = point(30, 40), p2 = point(10, 5);
    // Scales by 2 and shifts by 1: x 10 becomes 21 and 30 becomes 61, y 5 becomes 11 and 40
    // becomes 81.
    VOhandle xf = VOxfReference(VOxfStCreate(2.0, 1, 1));
    VOevalCtx ctx = {xf, nullptr, 0, nullptr, 0, 0};
    VOuDrawInfo *di = VOuDICreate(p1, p2, &ctx, 0, VOcoCreate('i', 3), VOcoCreate('i', 4));
    ASSERT_NE(di, nullptr);
    EXPECT_EQ(VOuDIGetLast(), di);
    const double box[4] = {10, 5, 30, 40}, xbox[4] = {21, 11, 61, 81};
    const double clip[4] = {0, 0, 639, 479};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(di->box[i], box[i]);
        EXPECT_EQ(di->xbox[i], xbox[i]);
        EXPECT_EQ(di->clip[i], clip[i]);
        // The transformed box lies wholly inside the clip, so the visible part is the whole box.
        EXPECT_EQ(di->visible[i], xbox[i]);
    }
    EXPECT_EQ(di->fore, 3);
    EXPECT_EQ(di->back, 4);
    // The record holds a reference of its own to the transform, and freeing the record brings the
    // count back to 1. Freeing it also clears the last record, so VOuDIGetLast does not return a
    // freed one.
    EXPECT_EQ(VOxfRefCount(xf), 2);
    EXPECT_EQ(VOuDIFree(di), 0);
    EXPECT_EQ(VOuDIGetLast(), nullptr);
    EXPECT_EQ(VOxfRefCount(xf), 1);
    VOxfDereference(xf);
}

}  // namespace
