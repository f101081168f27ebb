// Ellipses, circles and texts drawn on the headless "X" device come out
// the same whether the platform layer takes its shortcuts (two-chain
// polygon fills, stepped thin outlines, glyph runs) or its general ways:
// random scenes are drawn both ways and the window's pixels compared.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "filled_fixture.h"
#include "imagefile_fixture.h"
#include "platform/pl_internal.h"
#include "platform/pl_window.h"
#include "qn_circle.h"
#include "qn_color.h"
#include "qn_ddw.h"
#include "qn_ellipse.h"
#include "qn_graphics.h"
#include "qn_screen.h"
#include "qn_text.h"
#include "qn_transform.h"
#include "xdevice_fixture.h"

using namespace shtest;

namespace {

constexpr int W = 160, H = 120;

class ShortcutsOnXTest : public OnXDevice<FilledTest, W, H> {
protected:
    // The window's pixels as colours, after the objects are drawn on an
    // erased window, with or without the shortcuts.
    std::vector<imtest::RGB> frame(const std::vector<VOhandle> &obs, bool reference)
    {
        pl_set_reference_paths(reference ? 1 : 0);
        GRerase();
        VOevalCtx ctx{xf_, nullptr, 0, nullptr, 0, 0};
        for (VOhandle ob : obs)
            EXPECT_EQ(VOobEval(ob, 3, &ctx, nullptr), 1);
        return flushed_pixels();
    }
};

TEST_F(ShortcutsOnXTest, RandomScenesDrawTheSameBothWays)
{
    std::mt19937 rng(4403);
    auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto pick = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    const int statuses[] = {'u', 't', 'f', 251, 191};
    const char *words[] = {"Tk", "qn", "Wg", "A", "mixed 12"};
    for (int round = 0; round < 12; round++) {
        std::vector<VOhandle> obs;
        for (int i = 0; i < 24; i++) {
            VOattr a = fill_attr(statuses[pick(0, 4)], pick(0, 3) ? 1 : pick(2, 4), pick(0, 3) ? 1 : pick(2, 3),
                                 VOcoCreate('i', pick(1, 8)), VOcoCreate('i', pick(0, 8)));
            double cx = uni(-10, W + 10), cy = uni(-10, H + 10);
            VOhandle ob = 0;
            switch (pick(0, 3)) {
            case 0: /* along the axes */
                ob = VOelCreate(held_point(cx + uni(0, 40), cy), held_point(cx, cy), held_point(cx, cy + uni(0, 30)),
                                &a);
                break;
            case 1: { /* turned and sheared */
                double ux = uni(-30, 30), uy = uni(-30, 30), wx = uni(-30, 30), wy = uni(-30, 30);
                ob = VOelCreate(held_point(cx + ux, cy + uy), held_point(cx, cy), held_point(cx + wx, cy + wy), &a);
                break;
            }
            case 2:
                ob = VOciCreate(held_point(cx, cy), held_point(cx + uni(0, 25), cy + uni(-5, 5)), &a);
                break;
            default:
                ob = VOtxCreate(words[pick(0, 4)], held_point(cx, cy), &a);
                break;
            }
            ASSERT_NE(ob, 0u);
            obs.push_back(ob);
        }
        std::vector<imtest::RGB> fast = frame(obs, false), ref = frame(obs, true);
        ASSERT_EQ(fast.size(), (size_t)W * H);
        ASSERT_EQ(ref.size(), fast.size());
        int differ = 0, coloured = 0;
        for (size_t k = 0; k < fast.size(); k++) {
            differ += !(fast[k] == ref[k]);
            coloured += !(fast[k] == fast[0]);
        }
        EXPECT_EQ(differ, 0) << "round " << round;
        EXPECT_GT(coloured, 0) << "round " << round;
        for (VOhandle ob : obs)
            VOobDereference(ob);
    }
}

}  // namespace
