// Reading speed of the image formats of the pixmaps: a 1920 x 1080 image
// in each readable format, made in memory once, read again and again.
// Figures are bytes of the file per second (MB/s).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "../tests/shapes/imagefile_fixture.h"
#include "qn_error.h"
#include "qn_imagefile.h"

namespace {

using namespace imtest;

constexpr int kWidth = 1920, kHeight = 1080;

// A picture with bands and noise: long runs for LZW and some variety.
std::vector<uint8_t> picture()
{
    std::vector<uint8_t> p(size_t(kWidth) * kHeight);
    uint32_t seed = 7;
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
            seed = seed * 1664525 + 1013904223;
            p[size_t(y) * kWidth + x] = uint8_t(((x / 40 + y / 30) % 16) * 8 + ((seed >> 28) & 3));
        }
    return p;
}

const Bytes &file(int format)
{
    static Bytes files[3];
    Bytes &f = files[format];
    if (!f.empty())
        return f;
    std::vector<uint8_t> p = picture();
    if (format == 0) {
        GifSpec g;
        g.width = kWidth;
        g.height = kHeight;
        g.depth = 8;
        g.pixels = p;
        f = gif(g);
    } else if (format == 1) {
        f = text("P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n");
        for (uint8_t v : p) {
            f.push_back(uint8_t(v * 2));
            f.push_back(uint8_t(255 - v));
            f.push_back(v);
        }
    } else {
        f = bmp(kWidth, kHeight, p, 8);
    }
    return f;
}

void read(benchmark::State &state, int format)
{
    const Bytes &f = file(format);
    for (auto _ : state) {
        VUpixarray a;
        int ok = VOpmPixrepFromFormat(&a, f.data(), int32_t(f.size()), "bench");
        if (!ok) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(a.data);
        VUpxFree(&a);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.size()));
    state.counters["file_bytes"] = double(f.size());
}

void BM_ReadGIF(benchmark::State &s) { read(s, 0); }
void BM_ReadPNM(benchmark::State &s) { read(s, 1); }
void BM_ReadBMP(benchmark::State &s) { read(s, 2); }

BENCHMARK(BM_ReadGIF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPNM)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBMP)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
