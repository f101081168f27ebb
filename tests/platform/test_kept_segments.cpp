/* A thin segment copied whose run (the step from its start to its end) was
 * drawn before is stored from the kept offsets of its pixels instead of by
 * the steps: the pixels and the change note must be those of the general
 * way (the reference paths) at every draw, the first ones that note and
 * keep the run as well as the later ones from the offsets, in every
 * direction, moved by whole pixels, in another colour, after the table of
 * runs has turned over, and on a surface of another row length, where the
 * same run lies at other offsets. */
#include "pl_test_util.h"
#include "platform/pl_internal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Step {
    int dx, dy;
};

/* Two canvases of one size: the segment drawn by the shortcuts into one
 * and by the reference paths into the other. */
class KeptSegments : public testing::Test {
protected:
    void TearDown() override { pl_set_reference_paths(0); }

    static void draw(Canvas &cv, PLpoint a, PLpoint b, PLcolor colour, bool reference)
    {
        PLpen *pen = PLpen_create(PL_PS_SOLID, 1, colour);
        PLpen *old = PLdc_select_pen(cv.dc, pen);
        pl_set_reference_paths(reference ? 1 : 0);
        PLpoint seg[2] = {a, b};
        EXPECT_EQ(PLdc_polyline(cv.dc, seg, 2), 1);
        pl_set_reference_paths(0);
        PLdc_select_pen(cv.dc, old);
        PLpen_delete(pen);
    }

    /* Draws a -> b both ways (each canvas's note cleared first) and
     * compares the pixels and the notes. */
    static void expect_same(Canvas &fast, Canvas &ref, PLpoint a, PLpoint b, PLcolor colour, const std::string &what)
    {
        PLsurface_clear_dirty(fast.s);
        PLsurface_clear_dirty(ref.s);
        draw(fast, a, b, colour, false);
        draw(ref, a, b, colour, true);
        const PLrect &f = fast.s->dirty, &r = ref.s->dirty;
        const bool fe = f.right <= f.left, re = r.right <= r.left;
        EXPECT_EQ(fe, re) << what << ": one note is empty";
        if (!fe && !re) {
            EXPECT_EQ(f.left, r.left) << what;
            EXPECT_EQ(f.top, r.top) << what;
            EXPECT_EQ(f.right, r.right) << what;
            EXPECT_EQ(f.bottom, r.bottom) << what;
        }
        ASSERT_EQ(fast.s->stride, ref.s->stride);
        const size_t bytes = sizeof(uint32_t) * (size_t)fast.s->stride * (size_t)fast.s->height;
        EXPECT_EQ(std::memcmp(fast.s->pixels, ref.s->pixels, bytes), 0) << what;
    }
};

std::string name(Step r, PLpoint a, int draw)
{
    return "run (" + std::to_string(r.dx) + ", " + std::to_string(r.dy) + ") from (" + std::to_string(a.x) + ", " +
           std::to_string(a.y) + "), draw " + std::to_string(draw);
}

/* Every octant, both diagonals, the axes, one-pixel steps and a single
 * point; each run four times (noted, kept, then from the offsets twice),
 * moved by whole pixels in between, in turns of colour. */
TEST_F(KeptSegments, EveryDirectionDrawnAgainMatchesTheReference)
{
    const Step runs[] = {{19, 18}, {18, 19}, {-19, 18},  {-18, 19}, {19, -18}, {18, -19}, {-19, -18},
                        {-18, -19}, {20, 20}, {-20, 20}, {20, -20},  {-20, -20}, {25, 0},   {-25, 0},
                        {0, 25},   {0, -25},  {1, 0},    {0, 1},     {1, 1},     {-1, -1},  {0, 0},
                        {30, 7},   {7, -30},  {2, 1},    {-40, 3}};
    const PLcolor colours[] = {PL_RGB(200, 0, 0), PL_RGB(0, 0, 0), PL_RGB(0, 90, 200), PL_RGB(200, 0, 0)};
    Canvas fast(120, 100), ref(120, 100);
    for (const Step &r : runs) {
        const PLpoint starts[] = {{50, 50}, {52, 51}, {50, 50}, {47, 55}};
        for (int k = 0; k < 4; k++) {
            const PLpoint a = starts[k];
            const PLpoint b{a.x + r.dx, a.y + r.dy};
            expect_same(fast, ref, a, b, colours[k], name(r, a, k));
        }
    }
}

/* More runs than the table holds, in turn, and then the first ones again:
 * an entry taken over for another run must not keep the pixels of the run
 * it held. */
TEST_F(KeptSegments, RunsInTurnPastTheTableStayRight)
{
    Canvas fast(90, 90), ref(90, 90);
    std::vector<Step> runs;
    for (int i = 0; i < 13; i++)
        runs.push_back(Step{10 + i, 3 + 2 * i});
    for (int round = 0; round < 4; round++)
        for (size_t i = 0; i < runs.size(); i++) {
            const PLpoint a{5 + (int)i, 4 + round};
            const PLpoint b{a.x + runs[i].dx, a.y + runs[i].dy};
            expect_same(fast, ref, a, b, PL_RGB(0, 0, 0), name(runs[i], a, round));
        }
    /* Two runs drawn in turn, as an object's erase and draw alternate with
     * its neighbour's. */
    for (int k = 0; k < 6; k++) {
        const Step r = k % 2 ? Step{19, 19} : Step{20, 19};
        const PLpoint a{30 + k, 30};
        expect_same(fast, ref, a, PLpoint{a.x + r.dx, a.y + r.dy}, PL_RGB(0, 128, 0), name(r, a, k));
    }
}

/* The same run on surfaces of other row lengths, in turn: the offsets kept
 * for one row length must not serve another. */
TEST_F(KeptSegments, TheSameRunOnSurfacesOfOtherWidths)
{
    Canvas fast_a(64, 64), ref_a(64, 64), fast_b(97, 64), ref_b(97, 64), fast_c(65, 64), ref_c(65, 64);
    const Step runs[] = {{21, 17}, {-9, 30}, {30, 0}};
    for (const Step &r : runs)
        for (int k = 0; k < 9; k++) {
            Canvas &f = k % 3 == 0 ? fast_a : k % 3 == 1 ? fast_b : fast_c;
            Canvas &g = k % 3 == 0 ? ref_a : k % 3 == 1 ? ref_b : ref_c;
            const PLpoint a{15 + k % 2, 10 + k / 3};
            expect_same(f, g, a, PLpoint{a.x + r.dx, a.y + r.dy}, PL_RGB(90, 0, 90),
                        name(r, a, k) + ", width " + std::to_string(f.s->width));
        }
}

/* A run longer than is kept takes the steps every time, as it did. */
TEST_F(KeptSegments, ALongRunIsDrawnByTheSteps)
{
    Canvas fast(1200, 40), ref(1200, 40);
    for (int k = 0; k < 4; k++) {
        const PLpoint a{5 + k, 3 + k}, b{1150 + k, 30};
        expect_same(fast, ref, a, b, PL_RGB(0, 0, 0), "long run, draw " + std::to_string(k));
    }
}

}  // namespace
