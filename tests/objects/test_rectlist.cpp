// Rectangle lists: the cut of one rectangle by others, in the order the
// pieces come out, and copying and freeing.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "qn_rectlist.h"

namespace {

using Box = std::array<double, 4>;

// A null list and a list holding only the terminator both give an empty vector, so a caller that
// must tell them apart checks the pointer itself.
std::vector<Box> pieces(double **list) {
    std::vector<Box> out;
    for (double **e = list; e && *e; e++)
        out.push_back({(*e)[0], (*e)[1], (*e)[2], (*e)[3]});
    return out;
}

// Edges are inclusive whole units, so pieces start one unit off the cut: 3..6 out of 0..9 leaves
// 7..9 and 0..2 at full height, then 3..6 above and below. Later cuts apply to what earlier ones
// left: {0,0,4,9} leaves {5,0,9,9}, which {5,0,9,4} trims to {5,5,9,9}.
TEST(RectList, CutCases) {
    struct Case {
        Box rect;
        std::vector<Box> cuts;
        std::vector<Box> expected;
    } cases[] = {
        {{0, 0, 9, 9}, {{3, 3, 6, 6}}, {{7, 0, 9, 9}, {0, 0, 2, 9}, {3, 7, 6, 9}, {3, 0, 6, 2}}},
        {{0, 0, 9, 9}, {{-1, -1, 20, 20}}, {}},
        {{9, 9, 0, 0}, {{20, 20, 30, 30}}, {{0, 0, 9, 9}}},
        {{9, 0, 0, 9}, {{5, -5, 20, 20}}, {{0, 0, 4, 9}}},
        {{0, 0, 9, 9}, {{0, 0, 4, 9}, {5, 0, 9, 4}}, {{5, 5, 9, 9}}},
        {{0, 0, 9, 9}, {}, {{0, 0, 9, 9}}},
    };
    for (const Case &c : cases) {
        std::vector<double *> cuts;
        std::vector<Box> store = c.cuts;
        for (Box &b : store)
            cuts.push_back(b.data());
        cuts.push_back(nullptr);
        double **list = VUvlCreate(c.rect.data(), cuts.data());
        // Even a fully covered rectangle must give a list, one with no entries.
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(pieces(list), c.expected);
        double **copy = VUvlCopy(list);
        EXPECT_EQ(pieces(copy), c.expected);
        EXPECT_NE(copy, list);
        VUvlDestroy(list);
        VUvlDestroy(copy);
    }
}

TEST(RectList, NullArguments) {
    Box r = {1, 2, 3, 4};
    EXPECT_EQ(VUvlCreate(nullptr, nullptr), nullptr);
    double **list = VUvlCreate(r.data(), nullptr);
    EXPECT_EQ(pieces(list), std::vector<Box>{r});
    VUvlDestroy(list);
    EXPECT_EQ(VUvlCopy(nullptr), nullptr);
    VUvlDestroy(nullptr);
}

// The walk is given no offset for the link, so next has to stay the first member.
struct Node {
    Node *next;
    int value;
};

TEST(RectList, TraverseReadsNextFirst) {
    Node *c = new Node{nullptr, 3}, *b = new Node{c, 2}, *a = new Node{b, 1};
    // Static lets the captureless lambda reach it; clearing drops values from a repeated run.
    static std::vector<int> seen;
    seen.clear();
    VUvdtraverse(a, [](void *n) {
        Node *node = static_cast<Node *>(n);
        seen.push_back(node->value);
        delete node;  // the walk must already hold the next pointer
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

}  // namespace
