// Graph nodes and edges: creation and attributes, the edge list, marks and
// visits of a walk over a cycle, delegation to the geometry, and the
// stream bodies with their cycles written and read once.
#include <vector>
#include "text_fixture.h"
#include "qn_graphnode.h"
#include "qn_line.h"
#include "qn_point.h"
#include "qn_slot.h"

using namespace shtest;

namespace {

// Counts the live nodes and edges before and after each test, so an object that a test or the
// library fails to let go shows up as a failure in TearDown.
class GraphTest : public TextScreenTest {
protected:
    void SetUp() override {
        TextScreenTest::SetUp();
        nodes_ = VOnoStatistic(99);
        edges_ = VOedStatistic(99);
    }
    void TearDown() override {
        // The graphs read back hold themselves through their cycles: break
        // the links once nothing else holds them.
        for (VOhandle h : held_)
            VOobDereference(h);
        held_.clear();
        vo_graph_unlink_all();
        TextScreenTest::TearDown();
        EXPECT_EQ(VOnoStatistic(99), nodes_) << "nodes left alive";
        EXPECT_EQ(VOedStatistic(99), edges_) << "edges left alive";
    }
    static VOattr attr() {
        VOattr a;
        VOuAtInit(&a);
        return a;
    }
    // The nodes may be 0 for an edge that stands alone. hold keeps a reference for the test until
    // TearDown drops it.
    VOhandle edge(VOhandle n1, VOhandle n2, int direction, const char *label = nullptr) {
        VOattr a = attr();
        a.edgeDirection = (uint8_t)direction;
        a.label = label;
        return hold(VOedCreate(n1, n2, 0, &a));
    }
    VOhandle node(const char *label = nullptr, VOhandle geometry = 0) {
        VOattr a = attr();
        a.label = label;
        return hold(VOnoCreate(0, 0, geometry, &a));
    }
    // Joins the edge to both of its nodes' lists.
    static void join(VOhandle e) {
        for (int i : {1, 2}) {
            VOhandle n = VOedGetNode(e, i);
            // Index 0 gives the number of edges in the list, and that number used as a position
            // appends: with one edge present, the new one goes in at position 1, behind it. The
            // tests call this because creating an edge does not enter it in its nodes' lists.
            VOnoAddEdge(n, (int32_t)VOnoGetEdge(n, 0), e);
        }
    }
    // A callback that walks on into each object it is given.
    static int32_t walk(VOhandle ob, intptr_t arg) {
        // arg carries the address of the caller's counter. The recursion comes to an end on a
        // cycle because traversing an object that is already marked returns without calling back.
        ++*reinterpret_cast<int *>(arg);
        return VOobTraverse(ob, walk, arg);
    }
    int32_t nodes_ = 0, edges_ = 0;
};

TEST_F(GraphTest, EdgeDirection) {
    // Creation keeps 'd' and 'u' and turns the other values tried here into 'u'. VOedAtSet, tested
    // below, stores 'x' unchanged.
    struct Case { int given, stored; } cases[] = {{'d', 'd'}, {'u', 'u'}, {'x', 'u'}, {254, 'u'}};
    for (const Case &c : cases) {
        VOhandle e = edge(0, 0, c.given);
        EXPECT_EQ(VOobType(e), VO_EDGE);
        VOattr g;
        VOedAtGet(e, &g);
        EXPECT_EQ(g.edgeDirection, c.stored) << c.given;
    }
    VOhandle e = edge(0, 0, 'u');
    VOattr a = attr();
    a.edgeDirection = 'x';
    VOedAtSet(e, &a);
    VOattr g;
    VOedAtGet(e, &g);
    EXPECT_EQ(g.edgeDirection, 'x') << "AtSet stores any direction";
    // Index 0 gives the number of node places, 2 even though both are empty here; an index past
    // them gives 0.
    EXPECT_EQ(VOedGetNode(e, 0), 2u);
    EXPECT_EQ(VOedGetNode(e, 3), 0u);
}

TEST_F(GraphTest, EdgeList) {
    VOhandle A = edge(0, 0, 'u', "A"), B = edge(0, 0, 'u', "B"), C = edge(0, 0, 'u', "C");
    // B is passed as the second edge with the first one 0, and still lands at position 1: empty
    // arguments leave no gap.
    VOhandle only = hold(VOnoCreate(0, B, 0, nullptr));
    EXPECT_EQ(VOnoGetEdge(only, 0), 1u) << "one slot for the one edge given";
    EXPECT_EQ(VOnoGetEdge(only, 1), B);
    // The position is the number of edges that stay ahead of the new one, so with A and B in the
    // list 0 to 2 are valid. 3 and -1 are refused with a result of 0 and the list stays as it was.
    struct Case { int position; std::vector<VOhandle> after; } cases[] = {
        {0, {C, A, B}}, {2, {A, B, C}}, {1, {A, C, B}}, {3, {A, B}}, {-1, {A, B}},
    };
    for (const Case &c : cases) {
        VOhandle n = hold(VOnoCreate(A, B, 0, nullptr));
        VOhandle r = VOnoAddEdge(n, c.position, C);
        EXPECT_EQ(r, c.after.size() == 3 ? C : 0u) << c.position;
        std::vector<VOhandle> got;
        for (int i = 1; i <= (int)VOnoGetEdge(n, 0); i++)
            got.push_back(VOnoGetEdge(n, i));
        EXPECT_EQ(got, c.after) << c.position;
    }
    // The count is compared with its earlier value because the test and the nodes made in the loop
    // hold B as well.
    int32_t before = VOedRefCount(B);
    VOnoDelEdge(only, 1);
    EXPECT_EQ(VOnoGetEdge(only, 0), 0u);
    EXPECT_EQ(VOedRefCount(B), before - 1);
    VOnoDelEdge(only, 1);  // nothing left: no change
    VOhandle n = hold(VOnoCreate(A, 0, 0, nullptr));
    // VOnoSetEdge returns the edge it replaced. Position 2 is past the end of a one-edge list, so
    // that call gives 0 and does not append.
    EXPECT_EQ(VOnoSetEdge(n, 1, C), A);
    EXPECT_EQ(VOnoGetEdge(n, 1), C);
    EXPECT_EQ(VOnoSetEdge(n, 2, C), 0u);
}

// The cycle runs from a over e1 to b and over e2 back to a. Both edges stand in both nodes' lists,
// so without marks the walk would go round without end.
TEST_F(GraphTest, WalkOverACycleEntersEachObjectOnce) {
    VOhandle a = node("a"), b = node("b");
    VOhandle e1 = edge(a, b, 'u'), e2 = edge(b, a, 'u');
    join(e1);
    join(e2);
    int calls = 0;
    EXPECT_EQ(VOobTraverse(a, walk, (intptr_t)&calls), 0);
    for (VOhandle n : {a, b})
        EXPECT_EQ(VOnoGetVisit(n), 1u);
    for (VOhandle e : {e1, e2})
        EXPECT_EQ(VOedGetVisit(e), 1u);
    EXPECT_EQ(VOnoGetMark(a), 1u);
    int again = 0;
    EXPECT_EQ(VOobTraverse(a, walk, (intptr_t)&again), 0);
    EXPECT_EQ(again, 0) << "marked: the walk ends at once";
    // Marks and visits are separate, and nodes and edges have their own calls for each, so a full
    // reset takes all four.
    VOnoClearMark();
    VOedClearMark();
    VOnoClearVisit();
    VOedClearVisit();
    EXPECT_EQ(VOnoGetMark(a), 0u);
    EXPECT_EQ(VOedGetMark(e1), 0);
    EXPECT_EQ(VOnoGetVisit(b), 0u);
    // VOnoSetVisit returns the value it replaces: first the cleared 0, then the 7 just set.
    EXPECT_EQ(VOnoSetVisit(a, 7), 0u);
    EXPECT_EQ(VOnoSetVisit(a, 0), 7u);
}

TEST_F(GraphTest, DirectedEdgeIsFollowedFromItsStart) {
    VOhandle from = node("from"), to = node("to");
    VOhandle e = edge(from, to, 'd');
    join(e);
    int calls = 0;
    // The walk starts at node 2. The edge is in that node's list too, so it is the direction 'd'
    // that stops the walk from reaching the edge and the other node.
    VOobTraverse(to, walk, (intptr_t)&calls);
    EXPECT_EQ(VOedGetVisit(e), 0u) << "not followed from node 2";
    EXPECT_EQ(VOnoGetVisit(from), 0u);
    // Marks are cleared but visits are kept, so the node at the end of the edge shows 2 below: one
    // visit from each walk. The edge needs no clearing, as the first walk did not enter it.
    VOnoClearMark();
    VOobTraverse(from, walk, (intptr_t)&calls);
    EXPECT_EQ(VOedGetVisit(e), 1u);
    EXPECT_EQ(VOnoGetVisit(to), 2u);
}

TEST_F(GraphTest, AttributesLabelAndRectangle) {
    double rect[4] = {10.7, -3.2, 20, 40};
    VOattr a = attr();
    a.label = "box";
    a.data = rect;
    a.foreground = VOcoCreate('i', 3);
    VOhandle n = hold(VOnoCreate(0, 0, 0, &a));
    VOattr g;
    VOnoAtGet(n, &g);
    EXPECT_STREQ(g.label, "box");
    ASSERT_NE(g.data, nullptr);
    // In memory the rectangle keeps its fraction; it is cut to whole numbers when the node goes
    // through a stream, as GraphSavesAndLoadsOnce shows.
    EXPECT_EQ(static_cast<double *>(g.data)[0], 10.7);
    EXPECT_EQ(VOcoIndex(g.foreground), 3);
    // -2 leaves label and rectangle; an AtInit record (0) removes them.
    VOattr keep = attr();
    // The -2 is a marker carried in the pointer itself, so code that takes these fields must test
    // for it before following them.
    keep.label = (const char *)(intptr_t)-2;
    keep.data = (void *)(intptr_t)-2;
    VOnoAtSet(n, &keep);
    VOnoAtGet(n, &g);
    EXPECT_STREQ(g.label, "box");
    EXPECT_NE(g.data, nullptr);
    VOattr clear = attr();
    VOnoAtSet(n, &clear);
    VOnoAtGet(n, &g);
    EXPECT_EQ(g.label, nullptr);
    EXPECT_EQ(g.data, nullptr) << "rectangle reset";
    VOhandle e = edge(0, 0, 'u', "label");
    VOedAtSet(e, &clear);
    VOedAtGet(e, &g);
    EXPECT_EQ(g.label, nullptr);
}

TEST_F(GraphTest, GeometryTakesTheDrawing) {
    VOhandle ln = VOlnCreate(VOptCreate('w', 10, 10, 0), VOptCreate('w', 60, 30, 0), nullptr);
    VOhandle drawn = node("drawn", ln);
    VOhandle pt = VOptCreate('w', 100, 100, 0);
    VOhandle placed = node("placed", pt);
    VOhandle bare = node("bare");
    VOhandle e = hold(VOedCreate(drawn, placed, VOlnCreate(VOptCreate('w', 10, 10, 0), VOptCreate('w', 100, 100, 0), nullptr), nullptr));
    // The count comes from the geometry: two points for the line, none for a node without one.
    EXPECT_EQ(VOnoPtGet(drawn, 0), 2u);
    EXPECT_EQ(VOnoPtGet(bare, 0), 0u);
    double box[4], pb[4];
    // box and pb are not initialised here, so the checks also show that VOnoBox writes to them
    // when the node has no geometry.
    VOnoBox(bare, box, pb);
    EXPECT_EQ(box[0], 16383);
    EXPECT_EQ(pb[2], 0);
    VOnoBox(drawn, box, pb);
    EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{10, 10, 60, 30}));
    double hit[4] = {30, 15, 40, 25}, miss[4] = {300, 300, 310, 310};
    EXPECT_EQ(VOnoIntersect(drawn, xf_, hit), 1);
    EXPECT_EQ(VOnoIntersect(drawn, xf_, miss), 0);
    EXPECT_EQ(VOnoIntersect(bare, xf_, hit), 0);
    EXPECT_EQ(VOnoXformBox(bare, xf_, box), 0);
    EXPECT_EQ(VOnoXformBox(drawn, xf_, box), 1);
    // A graph object cannot be a geometry.
    {
        Reports r;
        // The rule holds on three ways in: setting it on a node, setting it on an edge and passing
        // it at creation. Each attempt gives 0, and the check after this block shows that the node
        // was left without a geometry.
        EXPECT_EQ(VOnoSetGeometry(bare, drawn), 0u);
        EXPECT_EQ(VOedSetGeometry(e, bare), 0u);
        EXPECT_EQ(VOnoCreate(0, 0, e, nullptr), 0u);
        EXPECT_TRUE(r.saw("cannot be a geometry"));
    }
    EXPECT_EQ(VOnoGetGeometry(bare), 0u);
    // since_mark returns what was written after this point, so the golden file covers the four
    // evaluations alone. Their order is part of the expected output.
    mark();
    for (VOhandle ob : {drawn, placed, bare, e})
        EXPECT_EQ(VOobEval(ob, 3, &ctx_, nullptr), 1);
    expect_golden("shapes_graphnode.mf", since_mark());
}

TEST_F(GraphTest, GraphSavesAndLoadsOnce) {
    double rect[4] = {10.7, -3.2, 20, 40};
    VOattr a = attr();
    a.label = "a";
    a.data = rect;
    a.foreground = VOcoCreate('i', 3);
    VOhandle na = hold(VOnoCreate(0, 0, VOlnCreate(VOptCreate('w', 1, 2, 0), VOptCreate('w', 3, 4, 0), nullptr), &a));
    // The first value is below 0, which makes the node come back without a rectangle, unlike the
    // other node, whose rectangle starts at 10.7.
    double none[4] = {-1, 5, 6, 7};
    // The attribute record is used again, so the second node gets the same foreground with a new
    // label and rectangle.
    a.label = "b";
    a.data = none;
    VOhandle nb = hold(VOnoCreate(0, 0, 0, &a));
    VOhandle e1 = edge(na, nb, 'd', "ab"), e2 = edge(nb, na, 'u', "ba");
    join(e1);
    join(e2);
    for (int access : {'w', 'W'}) {
        std::string bytes = write_stream(access, [&](VOhandle sm) {
            VOobSave(na, sm);
            // The second node can already be reached from the first through the edges. It is saved
            // as well so that the reader can get its handle with a second retrieve.
            VOobSave(nb, sm);
        });
        read_stream(bytes, [&](VOhandle sm) {
            // A reference is taken at once so that the test owns what it reads; both are dropped
            // at the end of the callback.
            VOhandle ra = VOobReference(VOobRetrieve(sm));
            VOhandle rb = VOobReference(VOobRetrieve(sm));
            ASSERT_TRUE(VOnoValid(ra));
            ASSERT_TRUE(VOnoValid(rb));
            EXPECT_EQ(VOnoGetEdge(ra, 0), 2u);
            EXPECT_EQ(VOnoGetEdge(rb, 0), 2u);
            // join appended e1 before e2 in both lists, so position 1 must be the edge labelled
            // "ab" and position 2 the other.
            VOhandle r1 = VOnoGetEdge(ra, 1), r2 = VOnoGetEdge(ra, 2);
            EXPECT_EQ(VOnoGetEdge(rb, 1), r1) << "the same edge, read once";
            EXPECT_EQ(VOnoGetEdge(rb, 2), r2);
            EXPECT_EQ(VOedGetNode(r1, 1), ra);
            EXPECT_EQ(VOedGetNode(r1, 2), rb);
            EXPECT_EQ(VOedGetNode(r2, 1), rb);
            VOattr g;
            VOedAtGet(r1, &g);
            EXPECT_STREQ(g.label, "ab");
            EXPECT_EQ(g.edgeDirection, 'd');
            VOnoAtGet(ra, &g);
            EXPECT_STREQ(g.label, "a");
            EXPECT_EQ(VOcoIndex(g.foreground), 3);
            ASSERT_NE(g.data, nullptr);
            const double *r = static_cast<const double *>(g.data);
            // The stored values are cut toward zero, not rounded down: 10.7 becomes 10 and -3.2
            // becomes -3.
            EXPECT_EQ(std::vector<double>(r, r + 4), (std::vector<double>{10, -3, 20, 40}));
            EXPECT_EQ(VOobType(VOnoGetGeometry(ra)), VO_LINE);
            VOnoAtGet(rb, &g);
            EXPECT_EQ(g.data, nullptr) << "x0 below 0: no rectangle";
            // This does not yet free the nodes, as the edges of the cycle still hold them. The
            // unlinking in TearDown does.
            VOobDereference(ra);
            VOobDereference(rb);
        });
    }
}

TEST_F(GraphTest, RectangleBeyondSixteenBitsIsClampedWhenStored) {
    // Values outside -32768 to 32767 stop at the nearer limit, so 1e6 gives 32767 where plain
    // 16-bit wrapping would give another number. Values inside lose their fraction: -5.9 gives -5.
    // The second case also shows that a first value of exactly 0 still counts as a rectangle.
    struct Case { double in[4]; double out[4]; } cases[] = {
        {{1e6, -1e6, 5.9, -5.9}, {32767, -32768, 5, -5}},
        {{0, 0, 40000.5, -40000.5}, {0, 0, 32767, -32768}},
    };
    for (const Case &c : cases) {
        VOattr a = attr();
        a.data = const_cast<double *>(c.in);
        VOhandle n = hold(VOnoCreate(0, 0, 0, &a));
        std::string bytes = write_stream('w', [&](VOhandle sm) { VOobSave(n, sm); });
        read_stream(bytes, [&](VOhandle sm) {
            VOhandle r = VOobRetrieve(sm);
            ASSERT_NE(r, 0u);
            VOattr g;
            VOnoAtGet(r, &g);
            ASSERT_NE(g.data, nullptr);
            const double *got = static_cast<const double *>(g.data);
            EXPECT_EQ(std::vector<double>(got, got + 4), std::vector<double>(c.out, c.out + 4));
            // The node read back is not held by the fixture, so one reference is taken and dropped
            // to free it.
            VOobDereference(VOobReference(r));
        });
    }
}

TEST_F(GraphTest, CloneKeepsTheFirstEdgesAndClonesTheNodesOfAnEdge) {
    VOhandle a = node("a"), b = node("b");
    VOhandle e = edge(a, b, 'd', "e");
    join(e);
    // The copy's list names the very same edge, and that edge still names the original node, not
    // the copy.
    VOhandle copy = hold(VOnoClone(a));
    EXPECT_EQ(VOnoGetEdge(copy, 0), 1u);
    EXPECT_EQ(VOnoGetEdge(copy, 1), e) << "edges passed as they are";
    // Cloning an edge goes the other way and makes new nodes. The test holds just the edge clone,
    // so the counts in TearDown also show whether those nodes go with it.
    VOhandle ec = hold(VOedClone(e));
    EXPECT_NE(VOedGetNode(ec, 1), a);
    EXPECT_TRUE(VOnoValid(VOedGetNode(ec, 1)));
    VOattr g;
    VOedAtGet(ec, &g);
    EXPECT_STREQ(g.label, "e");
    EXPECT_EQ(g.edgeDirection, 'd');
}

TEST_F(GraphTest, TruncatedStreamGivesNothingAndLeaksNothing) {
    VOhandle a = node("a"), b = node("b");
    VOhandle e = edge(a, b, 'u', "e");
    join(e);
    std::string bytes = write_stream('w', [&](VOhandle sm) { VOobSave(a, sm); });
    Reports quiet;
    // The loop stops one byte short of the full length, so each piece is incomplete and must give
    // 0.
    for (size_t cut = 4; cut < bytes.size(); cut++) {
        read_stream(bytes.substr(0, cut), [&](VOhandle sm) { EXPECT_EQ(VOobRetrieve(sm), 0u) << cut; });
        // Objects read before the cut may hold each other through their links, so these are broken
        // after each round. The bytes were made before the loop and do not depend on the originals
        // staying linked.
        vo_graph_unlink_all();
    }
}

// An edge cut off anywhere after its geometry (a point carrying a slot
// table) has been read: the point and its table must go with the stream.
TEST_F(GraphTest, EdgeCutAfterItsGeometryLeaksNeitherPointNorSlotTable) {
    VOhandle pt = VOptCreate('w', 1, 2, 0);
    VOptSetSlotTable(pt, VOstCreate(2));
    ASSERT_NE(VOptGetSlotTable(pt), 0u);
    VOhandle e = hold(VOedCreate(0, 0, pt, nullptr));
    std::string bytes = write_stream('w', [&](VOhandle sm) { VOobSave(e, sm); });
    // The counts are taken after the originals are made, so the original point and its table are
    // part of both sides of the comparison. TearDown counts nodes and edges but not these two
    // types, hence the checks inside the loop.
    int32_t points = VOptStatistic(99), tables = VOstStatistic(99);
    Reports quiet;
    for (size_t cut = 4; cut < bytes.size(); cut++) {
        read_stream(bytes.substr(0, cut), [&](VOhandle sm) { EXPECT_EQ(VOobRetrieve(sm), 0u) << cut; });
        vo_graph_unlink_all();
        EXPECT_EQ(VOptStatistic(99), points) << "points left alive, cut at " << cut;
        EXPECT_EQ(VOstStatistic(99), tables) << "slot tables left alive, cut at " << cut;
    }
    // The whole stream still reads back the edge with its geometry.
    read_stream(bytes, [&](VOhandle sm) {
        // hold hands the edge to the fixture, which drops it in TearDown; its point and slot table
        // are checked while it is alive.
        VOhandle r = hold(VOobRetrieve(sm));
        ASSERT_TRUE(VOedValid(r));
        EXPECT_EQ(VOobType(VOedGetGeometry(r)), VO_POINT);
        EXPECT_NE(VOptGetSlotTable(VOedGetGeometry(r)), 0u);
    });
}

}  // namespace
