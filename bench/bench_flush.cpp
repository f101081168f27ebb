// What a window's flush costs on the X server in $DISPLAY (an Xvfb, say):
// every frame fills a set of boxes of a 1200 x 900 window in the next of two
// colours and calls PLflush, which sends the changed parts and waits until
// the server has them. Only PLflush is timed: choosing the rectangles, the
// requests, the server's copy and the wait.
//
// BM_Flush/<pattern>/shm:<0|1> with shared memory (MIT-SHM) or through the
// socket; besides the mean, the minimum and the median flush over the frames
// are counters, as the machine's load spreads the mean. Patterns:
//   grid100    the boxes that the 100-object view of bench_dynamics changes
//              in a frame (60 x 60 objects moved by (2, 1), every fourth a
//              small text box below its cell's others)
//   grid1000   the same for 1,000 objects (20 x 20 in cells of 32 x 32)
//   scattered  300 boxes of 3 x 3 to 9 x 9 spread over the window
//   stripes    40 full-width rows of 2 pixels, one every 22 rows
//   full       the whole window
// Without a display every benchmark is skipped.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/pl_window.h"

namespace {

constexpr int W = 1200, H = 900;

// The boxes of a grid of n objects as bench_dynamics lays them out: each
// object's box before and after a move of (2, 1), and every fourth object a
// text box of 16 x 15 under its cell's shapes.
std::vector<PLrect> grid(int n)
{
    std::vector<PLrect> out;
    int cols = (int)std::ceil(std::sqrt(n * (double)W / H));
    int rows = (n + cols - 1) / cols;
    double cw = (double)W / cols, ch = (double)H / rows;
    for (int i = 0; i < n; i++) {
        int x0 = (int)((i % cols) * cw + 1), y0 = (int)((i / cols) * ch + 1);
        int x1 = (int)(x0 + cw * 0.6), y1 = (int)(y0 + ch * 0.6);
        if (i % 4 == 3) {
            int ty = (int)(y0 + ch * 0.6);
            out.push_back(PLrect{x0, ty, x0 + 16, ty + 15});
            out.push_back(PLrect{x0 + 2, ty + 1, x0 + 18, ty + 16});
        } else {
            out.push_back(PLrect{x0, y0, x1, y1});
            out.push_back(PLrect{x0 + 2, y0 + 1, x1 + 2, y1 + 1});
        }
    }
    return out;
}

std::vector<PLrect> pattern(int which)
{
    std::vector<PLrect> out;
    switch (which) {
    case 0:
        return grid(100);
    case 1:
        return grid(1000);
    case 2: {
        std::mt19937 rnd(11);
        std::uniform_int_distribution<int> x(0, W - 10), y(0, H - 10), s(3, 9);
        for (int k = 0; k < 300; k++) {
            int l = x(rnd), t = y(rnd);
            out.push_back(PLrect{l, t, l + s(rnd), t + s(rnd)});
        }
        return out;
    }
    case 3:
        for (int r = 0; r < 40; r++)
            out.push_back(PLrect{0, 10 + 22 * r, W, 12 + 22 * r});
        return out;
    default:
        out.push_back(PLrect{0, 0, W, H});
        return out;
    }
}

const char *const kPatterns[] = {"grid100", "grid1000", "scattered", "stripes", "full"};

void BM_Flush(benchmark::State &state, int which)
{
    const char *d = std::getenv("DISPLAY");
    if (!d || !*d || !PLdisplay_open(nullptr)) {
        state.SkipWithError("no X display");
        return;
    }
    PLdisplay_use_shm((int)state.range(0));
    PLwindowdesc desc{};
    desc.width = W;
    desc.height = H;
    desc.title = "bench_flush";
    desc.background = PL_RGB(255, 255, 255);
    PLwindow *w = PLwindow_create(&desc);
    PLwindow_show(w, 1);
    PLdc *dc = PLwindow_dc(w);
    PLbrush *brush[2] = {PLbrush_create_solid(PL_RGB(200, 30, 30)), PLbrush_create_solid(PL_RGB(30, 30, 200))};
    std::vector<PLrect> boxes = pattern(which);
    PLmsg m;
    while (PLpeek_message(&m, nullptr, 1))
        PLdispatch_message(&m);
    PLflush();
    int frame = 0;
    std::vector<double> us;
    for (auto _ : state) {
        for (const PLrect &r : boxes)
            PLdc_fill_rect(dc, &r, brush[frame & 1]);
        auto start = std::chrono::steady_clock::now();
        PLflush();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        us.push_back(s * 1e6);
        frame++;
    }
    std::sort(us.begin(), us.end());
    state.counters["min_us"] = us.empty() ? 0 : us.front();
    state.counters["median_us"] = us.empty() ? 0 : us[us.size() / 2];
    state.counters["uses_shm"] = PLwindow_uses_shm(w);
    PLbrush_delete(brush[0]);
    PLbrush_delete(brush[1]);
    PLwindow_destroy(w);
    PLdisplay_use_shm(1);
}

}  // namespace

int main(int argc, char **argv)
{
    for (int i = 0; i < 5; i++)
        benchmark::RegisterBenchmark((std::string("BM_Flush/") + kPatterns[i]).c_str(), BM_Flush, i)
            ->ArgName("shm")
            ->Arg(1)
            ->Arg(0)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
