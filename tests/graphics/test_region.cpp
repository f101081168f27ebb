// The region tree: tagging splits new rectangles around tagged nodes so
// that nodes never overlap, running out of nodes tags the whole rectangle,
// and sorting and traversal give the flush its rectangles.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "qn_grregion.h"

namespace {

using Rects = std::vector<std::string>;

// Turning rectangles into strings lets whole traversals be compared with one EXPECT_EQ. %g drops
// the decimal point from whole numbers, so 99.0 prints as 99.
std::string text(const double *r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g,%g,%g,%g)", r[0], r[1], r[2], r[3]);
    return buf;
}

void keep(const double *rect, void *context) { static_cast<Rects *>(context)->push_back(text(rect)); }

// The rectangles come back in the order the tree visits them, so a comparison with an expected
// list checks the node order as well as the contents.
Rects traverse(GXregion_tree *tree) {
    Rects out;
    GXtrtraverse(tree, keep, &out);
    return out;
}

// Releases the tree when a test ends, also when an ASSERT leaves the test early.
struct TreeDeleter {
    void operator()(GXregion_tree *t) const { GXtrdestroy(t); }
};
using Tree = std::unique_ptr<GXregion_tree, TreeDeleter>;

Tree make(double x0, double y0, double x1, double y1, int n) {
    // Corners are given as lower x, lower y, upper x, upper y, and both corners belong to the
    // rectangle. The result holds null if the tree refuses the arguments.
    const double r[4] = {x0, y0, x1, y1};
    return Tree(GXtrcreate(r, n));
}

void tag(GXregion_tree *t, double x0, double y0, double x1, double y1) {
    const double r[4] = {x0, y0, x1, y1};
    GXtrtag_subregion(t, r);
}

// The sum of the areas of the traversed rectangles, and whether any two of
// them overlap.
void check_disjoint(GXregion_tree *t) {
    std::vector<std::vector<double>> rs;
    // A lambda without captures converts to the plain function pointer the traversal takes, so the
    // list has to travel through the context argument. The pair {r, r + 4} builds a vector from a
    // pointer range, which copies the four numbers.
    GXtrtraverse(
        t, [](const double *r, void *c) { static_cast<std::vector<std::vector<double>> *>(c)->push_back({r, r + 4}); },
        &rs);
    long sum = 0;
    for (size_t i = 0; i < rs.size(); i++) {
        // The + 1 counts the inclusive far edge: (15,20,24,24) covers 10 x 5 = 50 points.
        sum += static_cast<long>((rs[i][2] - rs[i][0] + 1) * (rs[i][3] - rs[i][1] + 1));
        for (size_t j = i + 1; j < rs.size(); j++) {
            // The comparisons are strict because corners are inclusive. Two rectangles that merely
            // share x = 19 would already overlap in that column.
            bool apart = rs[i][2] < rs[j][0] || rs[j][2] < rs[i][0] || rs[i][3] < rs[j][1] || rs[j][3] < rs[i][1];
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
    // For separate nodes the running total in tagged has to agree with the areas. A tree marked
    // whole skips this sum, while the overlap check above still applies.
    if (!t->whole) {
        EXPECT_EQ(sum, t->tagged);
    }
}

TEST(RegionTree, CreateAndRefuse) {
    Tree t = make(0, 0, 99, 99, 8);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->area, 10000);
    EXPECT_EQ(t->tagged, 0);
    EXPECT_EQ(t->whole, 0);
    EXPECT_EQ(t->next_free, 0);
    EXPECT_EQ(t->count, 8);
    EXPECT_TRUE(traverse(t.get()).empty());
    const double r[4] = {0, 0, 9, 9};
    EXPECT_EQ(GXtrcreate(nullptr, 4), nullptr);
    EXPECT_EQ(GXtrcreate(r, 0), nullptr);
    GXtrdestroy(nullptr);
    GXtrtag_subregion(nullptr, r);
    GXtrtag_subregion(t.get(), nullptr);
    EXPECT_EQ(GXtrtag_all(nullptr), nullptr);
    EXPECT_TRUE(traverse(t.get()).empty());
}

// Expected lists follow node order. In the first case the node keeps its 100 points and the
// newcomer loses the shared 5 x 5 corner, leaving 50 above and 25 to the right, 175 in total. In
// the last case the band lies within the node's height, so just its two ends of 5 x 2 points
// remain.
TEST(RegionTree, TaggingCases) {
    struct Case {
        const char *what;
        std::vector<std::vector<double>> tags;
        Rects expected;
        int tagged;
    } cases[] = {
        {"overlap splits the new rectangle",
         {{10, 10, 19, 19}, {15, 15, 24, 24}},
         {"(10,10,19,19)", "(15,20,24,24)", "(20,15,24,19)"},
         175},
        {"a covered rectangle adds nothing", {{10, 10, 19, 19}, {12, 12, 15, 15}}, {"(10,10,19,19)"}, 100},
        {"a containing rectangle replaces the node", {{10, 10, 19, 19}, {0, 0, 29, 29}}, {"(0,0,29,29)"}, 900},
        {"clipped to the tree", {{-50, -50, 10, 10}}, {"(0,0,10,10)"}, 121},
        {"outside the tree is ignored", {{200, 200, 210, 210}}, {}, 0},
        {"disjoint rectangles each get a node", {{0, 0, 9, 9}, {0, 50, 9, 59}}, {"(0,0,9,9)", "(0,50,9,59)"}, 200},
        {"below and left of a node",
         {{10, 10, 19, 19}, {5, 5, 14, 14}},
         {"(10,10,19,19)", "(5,5,14,9)", "(5,10,9,14)"},
         175},
        {"a cross through a node: four bands",
         {{10, 10, 19, 19}, {0, 0, 29, 29}, {40, 40, 49, 49}, {35, 44, 54, 45}},
         {"(0,0,29,29)", "(40,40,49,49)", "(50,44,54,45)", "(35,44,39,45)"},
         900 + 100 + 10 + 10},
    };
    for (const Case &c : cases) {
        Tree t = make(0, 0, 99, 99, 8);
        for (const auto &r : c.tags)
            tag(t.get(), r[0], r[1], r[2], r[3]);
        EXPECT_EQ(traverse(t.get()), c.expected) << c.what;
        EXPECT_EQ(t->tagged, c.tagged) << c.what;
        check_disjoint(t.get());
    }
}

TEST(RegionTree, FreedNodesAreReused) {
    Tree t = make(0, 0, 99, 99, 3);
    tag(t.get(), 0, 0, 9, 9);
    tag(t.get(), 50, 50, 59, 59);
    tag(t.get(), 0, 0, 19, 19);  // frees node 0 and takes it again
    EXPECT_EQ(traverse(t.get()), Rects({"(0,0,19,19)", "(50,50,59,59)"}));
    // The containing rectangle went back into node 0, so the third node is still unused and the
    // tree did not have to fall back to the whole area.
    EXPECT_EQ(t->next_free, 2);
    EXPECT_EQ(t->whole, 0);
}

TEST(RegionTree, RunningOutOfNodesTagsTheWhole) {
    Tree t = make(0, 0, 99, 99, 1);
    tag(t.get(), 0, 0, 9, 9);
    EXPECT_EQ(t->whole, 0);
    // The single node is taken, so this second rectangle has nowhere to go and the tree gives up
    // detail: tagged jumps from 100 to the full 10000.
    tag(t.get(), 50, 50, 59, 59);
    EXPECT_EQ(t->whole, 1);
    EXPECT_EQ(t->tagged, 10000);
    EXPECT_EQ(traverse(t.get()), Rects({"(0,0,99,99)"}));
    tag(t.get(), 70, 70, 79, 79);  // nothing happens once whole
    EXPECT_EQ(traverse(t.get()), Rects({"(0,0,99,99)"}));
    GXtrsort(t.get(), 'r');
    EXPECT_EQ(traverse(t.get()), Rects({"(0,0,99,99)"}));
}

TEST(RegionTree, ClearAndTagAll) {
    Tree t = make(0, 0, 99, 99, 4);
    tag(t.get(), 0, 0, 9, 9);
    GXtrclear_tags(t.get());
    EXPECT_TRUE(traverse(t.get()).empty());
    EXPECT_EQ(t->tagged, 0);
    EXPECT_EQ(t->next_free, 0);
    EXPECT_EQ(GXtrtag_all(t.get()), t.get());
    EXPECT_EQ(traverse(t.get()), Rects({"(0,0,99,99)"}));
    EXPECT_EQ(t->tagged, 10000);
    // Clearing must also drop the whole mark, since a whole tree ignores further tags and the
    // small rectangle below would be lost.
    GXtrclear_tags(t.get());
    EXPECT_EQ(t->whole, 0);
    tag(t.get(), 5, 5, 6, 6);
    EXPECT_EQ(traverse(t.get()), Rects({"(5,5,6,6)"}));
}

TEST(RegionTree, SortOrdersPackTheHolesOut) {
    struct Case {
        int order;
        Rects expected;
    } cases[] = {
        {'r', {"(0,50,9,59)", "(20,50,29,59)", "(40,10,44,14)", "(0,0,29,9)"}},  // top down, then left first
        {'d', {"(0,0,29,9)", "(0,50,9,59)", "(20,50,29,59)", "(40,10,44,14)"}},  // largest first
        {'x', {"(0,0,29,9)", "(0,50,9,59)", "(40,10,44,14)", "(20,50,29,59)"}},  // packs only
    };
    // Before sorting, the nodes hold (0,0,29,9), (0,50,9,59), a hole, (40,10,44,14) and
    // (20,50,29,59). Order 'r' puts the two rectangles at y 50 first, the one with the smaller x
    // leading. Order 'd' goes by area: 300, 100, 100, 25.
    for (const Case &c : cases) {
        Tree t = make(0, 0, 99, 99, 8);
        tag(t.get(), 0, 0, 9, 9);
        tag(t.get(), 0, 50, 9, 59);
        tag(t.get(), 20, 0, 29, 9);
        tag(t.get(), 40, 10, 44, 14);
        tag(t.get(), 20, 50, 29, 59);
        tag(t.get(), 0, 0, 29, 9);  // replaces nodes 0 and 2, stored in node 0: node 2 is a hole
        ASSERT_EQ(t->nodes[2].area, 0);
        ASSERT_EQ(t->next_free, 2);
        GXtrsort(t.get(), c.order);
        EXPECT_EQ(traverse(t.get()), c.expected) << static_cast<char>(c.order);
        // After packing, the four used nodes sit at 0 to 3 and the next free one follows directly.
        // Area 0 marks a node as unused, and the tagged total does not change.
        EXPECT_EQ(t->next_free, 4);
        for (int i = 4; i < t->count; i++)
            EXPECT_EQ(t->nodes[i].area, 0);
        EXPECT_EQ(t->tagged, 300 + 100 + 25 + 100);
    }
}

TEST(RegionTree, SortTopDownAfterTwoTags) {
    Tree t = make(0, 0, 99, 99, 8);
    tag(t.get(), 0, 0, 9, 9);
    tag(t.get(), 0, 50, 9, 59);
    GXtrsort(t.get(), 'r');
    EXPECT_EQ(traverse(t.get()), Rects({"(0,50,9,59)", "(0,0,9,9)"}));
}

TEST(RegionTree, ManyOverlappingTagsStayDisjoint) {
    Tree t = make(0, 0, 199, 199, 400);
    unsigned seed = 7;
    auto next = [&seed](int m) {
        // Unsigned arithmetic wraps on overflow, so the generator is well defined and needs no
        // outside seed. The upper bits are reduced to the range 0 to m - 1.
        seed = seed * 1103515245u + 12345u;
        return static_cast<double>((seed >> 16) % m);
    };
    for (int i = 0; i < 60; i++) {
        double x = next(180), y = next(180);
        // A corner can reach 179 + 39 = 218, past the tree's edge at 199, so clipping is exercised
        // together with splitting.
        tag(t.get(), x, y, x + next(40), y + next(40));
        check_disjoint(t.get());
        if (t->whole)
            break;
    }
    EXPECT_GT(t->tagged, 0);
}

}  // namespace
