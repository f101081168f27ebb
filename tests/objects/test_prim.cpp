// The drawing primitives on a metafile device: culling boxes, splitting
// around obscuring boxes with device viewports, direct rectangle cuts,
// the multiline calls, the culling test and proportional fill.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "../graphics/metafile_fixture.h"
#include "metafile_prim_fixture.h"
#include "qn_color.h"
#include "qn_prim.h"

namespace {

class Prim : public primtest::OnMetafileFromStart {
protected:
    // The commands written since SetUp, one per line.
    std::string out() { return mf_->contents().substr(start_); }
};

// A shape under one obscuring box is drawn four times with device clips
// around it, left, right, top, bottom; the saved viewport is put back.
TEST_F(Prim, GenericDrawSplitsAroundBox) {
    double r[4] = {40, 40, 60, 60};
    double *list[] = {r, nullptr};
    GRpoint a = {0, 0}, b = {100, 100};
    VOgLine(&a, &b, 0, 1, nullptr, list);
    std::string s = out();
    const char *expected =
        "W 0,0 39,100\nv 0,0 100,100\nW 0,0 639,479\n"
        "W 61,0 100,100\nv 0,0 100,100\nW 0,0 639,479\n"
        "W 40,61 60,100\nv 0,0 100,100\nW 0,0 639,479\n"
        "W 40,0 60,39\nv 0,0 100,100\nW 0,0 639,479\n";
    EXPECT_EQ(s, expected);
}

TEST_F(Prim, RectFillCutDirectly) {
    double r[4] = {40, 40, 60, 60};
    double *list[] = {r, nullptr};
    GRpoint a = {0, 0}, b = {100, 100};
    VOgRect(&b, &a, nullptr, list);
    EXPECT_EQ(out(), "R 61,0 100,100\nR 0,0 39,100\nR 40,61 60,100\nR 40,0 60,39\n");
}

// A line of width 5 from (10, 10) to (20, 10) has the culling box
// (8, 8, 22, 12): a clip touching x = 22 draws it in one column.
TEST_F(Prim, LineCullingBoxAndEdgeTouch) {
    GRpoint a = {10, 10}, b = {20, 10};
    double miss[4] = {23, 0, 40, 40};
    VOgLine(&a, &b, 0, 5, miss, nullptr);
    EXPECT_EQ(out(), "");
    double touch[4] = {22, 0, 40, 40};
    VOgLine(&a, &b, 0, 5, touch, nullptr);
    EXPECT_EQ(out(), "W 22,8 22,12\nl 10,10 20,10 0 5\nW 0,0 639,479\n");
}

// Wholly inside the clip and meeting no box: one device call, no clip.
TEST_F(Prim, InsideClipNoViewportChange) {
    GRpoint pts[3] = {{10, 10}, {20, 10}, {20, 20}};
    double clip[4] = {0, 0, 100, 100};
    double far[4] = {200, 200, 300, 300};
    double *list[] = {far, nullptr};
    VOgPolygon(pts, 3, clip, list);
    VOgPolygon(pts, 2, clip, list);
    EXPECT_EQ(out(), "P 3 10,10 20,10 20,20\n");
}

TEST_F(Prim, MultilineCalls) {
    GRpoint pts[2] = {{10, 10}, {20, 30}};
    VOgMultiline(pts, 2, 0, 1, nullptr, nullptr);
    EXPECT_EQ(out(), "V 2 10,10 20,30\n");
}

// A shape inside the second box but meeting the first is split around the
// first and every piece then dropped by the second.
TEST_F(Prim, SecondBoxDropsPieces) {
    double first[4] = {0, 0, 15, 15}, second[4] = {5, 5, 50, 50};
    double *list[] = {first, second, nullptr};
    GRpoint c = {20, 20};
    VOgCircle(&c, 5, 1, nullptr, list);
    EXPECT_EQ(out(), "");
}

TEST_F(Prim, RasterNull) {
    GRpoint p = {0, 0};
    VOgRaster(0, &p, nullptr, nullptr);
    EXPECT_EQ(out(), "");
}

// A proportional fill under a clip box is limited to the part of the
// filled share that lies inside the clip box.
TEST_F(Prim, ProportionalFillKeepsToClip) {
    VOattr attr;
    VOuAtInit(&attr);
    attr.fillStatus = 'f';
    attr.propFillDirection = 1;
    attr.propFillAmount = 16384;
    GRpoint pts[4] = {{0, 0}, {99, 0}, {99, 49}, {0, 49}};
    double clip[4] = {0, 0, 20, 49};
    VOgatPolyDraw(pts, 4, &attr, 0, clip, nullptr, 0);
    EXPECT_EQ(out().substr(0, 12), "W 0,0 20,49\n") << out();
}

TEST(PrimBoxes, IsVisible) {
    double box[4] = {10, 10, 20, 20};
    double clip[4] = {0, 0, 100, 100};
    double cover[4] = {5, 5, 25, 25}, side[4] = {15, 0, 30, 30}, away[4] = {50, 50, 60, 60};
    struct Case {
        const double *clip;
        std::vector<double *> list;
        int32_t result;
        uint8_t inside, touches;
    } cases[] = {
        {clip, {nullptr}, 1, 1, 0},
        {nullptr, {away, nullptr}, 1, 1, 0},
        {clip, {cover, nullptr}, 0, 1, 1},
        {clip, {side, cover, nullptr}, 1, 1, 1},
        {away, {nullptr}, 0, 0, 1},
    };
    for (auto &c : cases) {
        uint8_t inside = 9, touches = 9;
        EXPECT_EQ(VOgIsVisible(box, c.clip, c.list.data(), &inside, &touches), c.result);
        EXPECT_EQ(inside, c.inside);
        EXPECT_EQ(touches, c.touches);
    }
}

TEST(PrimBoxes, PropFill) {
    struct Case {
        std::array<double, 4> box;
        int32_t direction, amount, result;
        std::array<double, 4> expected;
    } cases[] = {
        {{0, 0, 99, 49}, 1, 16384, 1, {0, 0, 49, 49}},
        {{0, 0, 99, 49}, 2, 16384, 1, {0, 0, 99, 24}},
        {{0, 0, 99, 49}, 3, 16384, 1, {50, 0, 99, 49}},
        {{0, 0, 99, 49}, 4, 32767, 1, {0, 0, 99, 49}},
        {{0, 0, 99, 49}, 0, 100, 1, {0, 0, 99, 49}},
        {{0, 0, 99, 49}, 1, 0, 0, {0, 0, 99, 49}},
        {{0, 0, 99, 49}, 7, 100, 0, {0, 0, 99, 49}},
    };
    for (auto &c : cases) {
        auto b = c.box;
        EXPECT_EQ(VOgatPropFillVp(b.data(), c.direction, c.amount), c.result);
        EXPECT_EQ(b, c.expected) << "direction " << c.direction;
    }
}

TEST(PrimBoxes, PointsAndSort) {
    GRpoint pts[3] = {{5, 7}, {-2, 9}, {3, 1}};
    double box[4];
    VOgVpPtsGet(pts, 3, box);
    EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{-2, 1, 5, 9}));
    VOgVpPtsGet(pts, 0, box);
    EXPECT_GT(box[0], box[2]);
    double b[4] = {9, 8, 1, 2};
    VOgVpSort(b);
    EXPECT_EQ(std::vector<double>(b, b + 4), (std::vector<double>{1, 2, 9, 8}));
    VOgVpSort(nullptr);
}

}  // namespace
