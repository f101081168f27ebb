/* The flush sends the changed tiles of a window row by row as bands that
 * go across short unchanged gaps; on a real X server (the Xvfb of the
 * tests' fixture) every frame still arrives whole, whatever the gaps: for
 * every gap length from none to well past the longest a band crosses, at
 * the start, across the word boundary and at the end of a tile row, with
 * rows left empty between changed ones, and in frames that draw enough to
 * send part of what they draw before the flush. A window drawn in many
 * times and then made larger takes its notes for the new size. Without the
 * fixture's file the tests skip. */
#include "platform/pl_window.h"

#include <gtest/gtest.h>
/* After GoogleTest: Xlib's macros would spoil its names. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "driver/x11_window_fixture.h"

namespace {

// 78 tile columns of 8 pixels (more than one word of 64), the last one
// partly outside; inside the fixture's 640 x 480 screen.
constexpr int W = 622, H = 150;
constexpr int kT = 8;  // the tile size the cases are laid out in

struct Box {
    int l, t, r, b;
};

class PlatformX11BandGaps : public ShownX11Window<testing::TestWithParam<bool>> {
protected:
    void SetUp() override { open_window("qn band gaps", W, H, GetParam() ? 1 : 0); }
};

// Two one-pixel changes in the same tile row, gap tiles apart, from column
// `first` on: each frame in each of the three colours, and after each
// flush the server equals memory, the unchanged pixels between them too.
TEST_P(PlatformX11BandGaps, EveryGapLengthArrives)
{
    const int starts[] = {0, 40, 60, 63};  // from the left, ending around and crossing the word boundary
    for (int first : starts)
        for (int gap = 0; gap <= 40; gap++) {
            const int second = first + 1 + gap;
            if (second * kT >= W)
                continue;
            SCOPED_TRACE("first tile " + std::to_string(first) + ", gap " + std::to_string(gap));
            const int y = 3 * kT + 2 + gap % 5;
            expect_frame_arrives(std::vector<Box>{{first * kT + 3, y, first * kT + 4, y + 1},
                                                  {second * kT + 5, y, second * kT + 6, y + 1}});
        }
}

// Rows of changes laid out the way a grid of objects makes them, the last
// one reaching the window's right edge, with gaps of many lengths between
// them in one row and changed rows separated by empty ones.
TEST_P(PlatformX11BandGaps, RowsOfManyGapsArrive)
{
    std::vector<Box> boxes;
    int x = 1, gap = 0;
    while (x < W) {
        boxes.push_back({x, 10, x + 5, 14});
        x += 5 + gap * kT;
        gap = (gap + 3) % 23;
    }
    boxes.push_back({W - 2, 10, W, 40});
    // The same columns again below empty tile rows, and one row between.
    for (int k = 0; k < 8; k++)
        boxes.push_back({k * 70 + 3, 60, k * 70 + 9, 90});
    boxes.push_back({0, 120, 3, 121});
    boxes.push_back({W - 1, 120, W, 121});
    expect_frame_arrives(boxes);
}

// Frames that draw enough to go partly before the flush: many objects with
// gaps of several lengths between them, drawn, erased and drawn again the
// way moving objects are, over a background painted first.
TEST_P(PlatformX11BandGaps, FramesSentEarlyArriveWhole)
{
    for (int frame = 0; frame < 4; frame++) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        for (int band = 0; band * 25 < H; band++)
            fill(0, band * 25, W, band * 25 + 25, (frame + band) % 3);
        for (int pass = 0; pass < 3; pass++)
            for (int row = 0; row < 7; row++)
                for (int col = 0; col * 27 < W; col++) {
                    if ((col * 7 + row * 3 + frame) % 5 == 0)
                        continue;  // a gap of two or three objects now and then
                    const int l = col * 27 + (frame + pass) % 4, t = row * 21 + pass;
                    fill(l, t, l + 15 + col % 9, t + 12, (pass + col + row) % 3);
                }
        PLflush();
        std::string where;
        EXPECT_EQ(differences(&where), 0) << "first at " << where;
    }
}

// A window drawn into many times (so its notes wait to be joined), then
// made larger: what is drawn after in the new part of the window arrives,
// and so does the rest of the frame.
TEST_P(PlatformX11BandGaps, DrawingAfterAResizeArrives)
{
    for (int k = 0; k < 40; k++)
        fill(k * 12, 5, k * 12 + 6, 11, k % 2);
    PLflush();
    ASSERT_EQ(differences(), 0);
    for (int k = 0; k < 40; k++)
        fill(k * 12 + 3, 20, k * 12 + 9, 26, k % 2);
    PLwindow_move(w, 5, 5, W, H + 60, 0);
    PLflush();
    PLsurface *s = PLwindow_surface(w);
    ASSERT_EQ(s->height, H + 60);
    fill(0, 0, W, H + 60, 2);
    PLflush();
    for (int k = 0; k < 40; k++) {
        fill(k * 15, H + 20, k * 15 + 7, H + 50, k % 3);
        fill(W - 7, k * 5, W, k * 5 + 3, (k + 1) % 3);
    }
    PLflush();
    std::string where;
    EXPECT_EQ(differences(&where), 0) << "first at " << where;
}

// The rectangles a flush sends are the bands of the changed tiles worked
// out tile by tile: along each tile row a band from a changed tile over
// every gap of at most the band gap to the last changed tile, a band going
// on downward while the next row has the same one. Frames of random boxes,
// of boxes with gaps of every length around the band gap, around the word
// boundary of a row and at the window's edges, and with empty rows between.
TEST_P(PlatformX11BandGaps, TheBandsAreThoseOfTheTiles)
{
    int tile = 0, gapTiles = 0;
    pl_window_tile_rects(w, nullptr, 0, &tile, &gapTiles);
    ASSERT_GT(tile, 0);
    const int cols = (W + tile - 1) / tile, rows = (H + tile - 1) / tile;
    auto expected = [&](const std::vector<Box> &boxes) {
        std::vector<std::vector<bool>> set(rows, std::vector<bool>(cols, false));
        for (const Box &b : boxes) {
            const int l = std::max(b.l, 0), t = std::max(b.t, 0), r = std::min(b.r, W), bo = std::min(b.b, H);
            for (int y = t; y < bo; y++)
                for (int x = l; x < r; x++)
                    set[y / tile][x / tile] = true;
        }
        struct Run {
            int c0, c1, r0;
        };
        std::vector<PLrect> out;
        std::vector<Run> open;
        auto close = [&](const Run &o, int rowEnd) {
            out.push_back(PLrect{o.c0 * tile, o.r0 * tile, std::min((o.c1 + 1) * tile, W), std::min(rowEnd * tile, H)});
        };
        for (int row = 0; row <= rows; row++) {
            std::vector<Run> now;
            for (int c = 0; row < rows && c < cols;) {
                if (!set[row][c]) {
                    c++;
                    continue;
                }
                int last = c, clean = 0;
                for (int k = c + 1; k < cols && clean <= gapTiles; k++) {
                    if (set[row][k]) {
                        last = k;
                        clean = 0;
                    } else {
                        clean++;
                    }
                }
                now.push_back(Run{c, last, row});
                c = last + 1;
            }
            std::vector<Run> next;
            for (const Run &n : now) {
                bool continued = false;
                for (const Run &o : open)
                    if (o.c0 == n.c0 && o.c1 == n.c1) {
                        next.push_back(o);
                        continued = true;
                    }
                if (!continued)
                    next.push_back(n);
            }
            for (const Run &o : open) {
                bool kept = false;
                for (const Run &n : next)
                    kept = kept || (n.c0 == o.c0 && n.c1 == o.c1 && n.r0 == o.r0);
                if (!kept)
                    close(o, row);
            }
            open = next;
        }
        return out;
    };
    auto key = [](const PLrect &r) { return std::vector<int>{r.left, r.top, r.right, r.bottom}; };
    auto sorted = [&](std::vector<PLrect> v) {
        std::sort(v.begin(), v.end(), [&](const PLrect &a, const PLrect &b) { return key(a) < key(b); });
        return v;
    };
    std::vector<std::vector<Box>> frames;
    std::mt19937 rnd(23);
    for (int f = 0; f < 12; f++) {
        std::uniform_int_distribution<int> x(-6, W + 2), y(-6, H + 2), s(1, 3 * tile);
        std::vector<Box> v;
        const int n = 5 + 40 * (f % 4);
        for (int k = 0; k < n; k++) {
            const int l = x(rnd), t = y(rnd);
            v.push_back({l, t, l + s(rnd), t + s(rnd)});
        }
        frames.push_back(v);
    }
    for (int gap = 0; gap <= gapTiles + 3; gap++) {
        std::vector<Box> v;
        for (int first : {0, 55, 62, 63, 64, cols - 2 - gap}) {
            if (first < 0)
                continue;
            const int y = (gap % (rows - 1)) * tile + 1;
            v.push_back({first * tile, y, first * tile + 1, y + 1});
            v.push_back({(first + gap + 1) * tile + tile - 1, y, (first + gap + 1) * tile + tile, y + 2 * tile});
        }
        frames.push_back(v);
    }
    std::vector<PLrect> got(4096);
    for (size_t f = 0; f < frames.size(); f++) {
        SCOPED_TRACE("frame " + std::to_string(f));
        for (const Box &b : frames[f])
            fill(b.l, b.t, b.r, b.b, (int)(f % 3));
        const int n = pl_window_tile_rects(w, got.data(), (int)got.size(), nullptr, nullptr);
        ASSERT_GE(n, 0);
        const std::vector<PLrect> want = sorted(expected(frames[f]));
        const std::vector<PLrect> have = sorted(std::vector<PLrect>(got.begin(), got.begin() + n));
        ASSERT_EQ(have.size(), want.size());
        for (size_t i = 0; i < want.size(); i++)
            EXPECT_EQ(key(have[i]), key(want[i])) << "rectangle " << i;
        PLflush();
        std::string where;
        EXPECT_EQ(differences(&where), 0) << "first at " << where;
    }
}

INSTANTIATE_TEST_SUITE_P(PlatformX11Bands, PlatformX11BandGaps, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool> &i) {
                             return std::string(i.param ? "Shm" : "Socket");
                         });

}  // namespace
