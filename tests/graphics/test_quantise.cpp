// The octree quantiser: indexes handed out before any reduction, the
// reduction when more colours come than the tree may hold, the table built
// from the leaves, nearest-colour lookups and staying inside the node pool.
#include <gtest/gtest.h>

#include <cstring>

#include "qn_colortable.h"
#include "qn_random.h"

namespace {

struct Rgb {
    int r, g, b;
};

TEST(Octree, CreateGivesAnEmptyTree) {
    VUoctree *t = VUotCreate(16);
    EXPECT_STREQ(t->tag, "VI8tree");
    EXPECT_EQ(t->node_count, 34);
    EXPECT_EQ(t->leaves, 0);
    EXPECT_EQ(t->leaf_level, 8);
    EXPECT_EQ(t->root->level, 0);
    EXPECT_EQ(t->root->red, 127);
    EXPECT_FALSE(t->root->leaf);
    EXPECT_EQ(t->top, 33);  // every node but the root is free
    VUotFree(t);
}

TEST(Octree, DistinctColoursTakeIndexesInOrderAndAreFoundAgain) {
    const Rgb colours[] = {{10, 20, 30}, {200, 0, 0}, {10, 20, 31}, {0, 0, 0}, {255, 255, 255}, {11, 20, 30}};
    VUoctree *t = VUotCreate(8);
    for (int i = 0; i < 6; i++) {
        int index = -1;
        EXPECT_EQ(VUotAdd(t, colours[i].r, colours[i].g, colours[i].b, &index), 1);
        EXPECT_EQ(index, i);
    }
    int again = -1;
    EXPECT_EQ(VUotAdd(t, 200, 0, 0, &again), 1);  // a colour already held keeps its index
    EXPECT_EQ(again, 1);
    EXPECT_EQ(t->leaves, 6);
    for (int i = 0; i < 6; i++) {
        int index = -1;
        EXPECT_EQ(VUotFindColor(t, colours[i].r, colours[i].g, colours[i].b, &index), 1) << i;
        EXPECT_EQ(index, i);
    }
    GRcolor_table table;
    ASSERT_EQ(VUotGetClut(t, &table), 1);
    EXPECT_EQ(table.count, 6);
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(table.entry[i].red, colours[i].r);
        EXPECT_EQ(table.entry[i].green, colours[i].g);
        EXPECT_EQ(table.entry[i].blue, colours[i].b);
    }
    VUotFree(t);
}

TEST(Octree, ThirdColourOfTwoReducesToTheRoot) {
    VUoctree *t = VUotCreate(2);
    int index = -1;
    EXPECT_EQ(VUotAdd(t, 0, 0, 0, &index), 1);
    EXPECT_EQ(VUotAdd(t, 255, 255, 255, &index), 1);
    EXPECT_EQ(VUotAdd(t, 0, 0, 255, &index), 0);
    EXPECT_TRUE(t->root->leaf);
    EXPECT_EQ(t->leaves, 1);
    GRcolor_table table;
    ASSERT_EQ(VUotGetClut(t, &table), 1);
    EXPECT_EQ(table.count, 1);
    EXPECT_EQ(table.entry[0].red, 85);
    EXPECT_EQ(table.entry[0].green, 85);
    EXPECT_EQ(table.entry[0].blue, 170);
    EXPECT_EQ(VUotFindColor(t, 1, 2, 3, &index), 1);
    EXPECT_EQ(index, 0);
    // Later colours fall into the single leaf.
    EXPECT_EQ(VUotAdd(t, 90, 90, 90, &index), 0);
    EXPECT_EQ(t->leaves, 1);
    VUotFree(t);
}

TEST(Octree, ReductionMergesTheMostCountedDeepestNode) {
    // (0,0,0) twice and (0,0,1) meet in a level-7 node (count 3); the
    // fourth colour, (255,255,254), meets (255,255,255) in another (count
    // 2). The tree for three merges the more counted dark node.
    VUoctree *t = VUotCreate(3);
    int index;
    VUotAdd(t, 0, 0, 0, &index);
    VUotAdd(t, 0, 0, 0, &index);
    VUotAdd(t, 0, 0, 1, &index);
    VUotAdd(t, 255, 255, 255, &index);
    EXPECT_EQ(VUotAdd(t, 255, 255, 254, &index), 0);
    EXPECT_EQ(t->leaves, 3);
    GRcolor_table table;
    ASSERT_EQ(VUotGetClut(t, &table), 1);
    ASSERT_EQ(table.count, 3);
    // Depth-first numbering: the merged dark leaf first, then the two
    // light ones (254 before 255 by child number).
    EXPECT_EQ(table.entry[0].blue, 0);  // (0 + 0 + 1) / 3
    EXPECT_EQ(table.entry[1].blue, 254);
    EXPECT_EQ(table.entry[2].blue, 255);
    EXPECT_EQ(VUotFindColor(t, 0, 0, 1, &index), 1);
    EXPECT_EQ(index, 0);
    VUotFree(t);
}

TEST(Octree, AddIndexedKeepsTheGivenIndexes) {
    VUoctree *t = VUotCreate(4);
    EXPECT_EQ(VUotAddIndexed(t, 255, 0, 0, 7), 1);
    EXPECT_EQ(VUotAddIndexed(t, 0, 255, 0, 3), 1);
    EXPECT_EQ(VUotAddIndexed(t, 255, 0, 0, 9), 1);  // same colour: the first leaf stays
    int index = -1;
    EXPECT_EQ(VUotFindColor(t, 255, 0, 0, &index), 1);
    EXPECT_EQ(index, 7);
    EXPECT_EQ(VUotFindColor(t, 0, 255, 0, &index), 1);
    EXPECT_EQ(index, 3);
    VUotFree(t);
}

TEST(Octree, UnknownColourIsSearchedAmongTheLeavesBelow) {
    VUoctree *t = VUotCreate(4);
    int index;
    VUotAdd(t, 0, 0, 0, &index);       // 0
    VUotAdd(t, 40, 40, 40, &index);    // 1
    VUotAdd(t, 250, 250, 250, &index); // 2
    // A colour whose branch exists descends to its leaf, even unseen.
    EXPECT_EQ(VUotFindColor(t, 30, 30, 30, &index), 1);
    EXPECT_EQ(index, 0);
    // Empty child slots of the root: the nearest of all leaves.
    EXPECT_EQ(VUotFindColor(t, 0, 0, 200, &index), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(VUotFindColor(t, 255, 255, 0, &index), 0);
    EXPECT_EQ(index, 2);
    VUotFree(t);
}

TEST(Octree, GetClutRefusesTreesForMoreThan256Colours) {
    VUoctree *t = VUotCreate(257);
    VUotAdd(t, 1, 2, 3, nullptr);
    GRcolor_table table;
    table.count = -5;
    EXPECT_EQ(VUotGetClut(t, &table), 0);
    EXPECT_EQ(table.count, -5);
    int index = -1;
    EXPECT_EQ(VUotFindColor(t, 1, 2, 3, &index), 1);
    EXPECT_EQ(index, 0);
    VUotFree(t);
}

// Many colours into small trees: the tree never holds more than its pool
// allows, the table stays within n colours and every lookup answers an
// index of that table. (Overruns of the pool or the reducible list show
// under the address sanitizer.)
TEST(Octree, ManyColoursStayWithinThePool) {
    for (int n : {1, 2, 5, 16, 64}) {
        VUsrand(99 + n);
        VUoctree *t = VUotCreate(n);
        for (int i = 0; i < 3000; i++) {
            VUotAdd(t, VUrand() & 255, VUrand() & 255, VUrand() & 255, nullptr);
            ASSERT_LE(t->leaves, n + 1) << n;
            ASSERT_GE(t->top, 0);
        }
        GRcolor_table table;
        ASSERT_EQ(VUotGetClut(t, &table), 1);
        EXPECT_GE(table.count, 1);
        EXPECT_LE(table.count, n) << n;
        for (int i = 0; i < 200; i++) {
            int index = -1;
            VUotFindColor(t, VUrand() & 255, VUrand() & 255, VUrand() & 255, &index);
            EXPECT_GE(index, 0);
            EXPECT_LT(index, table.count);
        }
        VUotFree(t);
    }
}

}  // namespace
