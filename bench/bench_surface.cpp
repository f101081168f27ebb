// Drawing speed of the platform layer on a 1920 x 1080 surface: filling,
// line drawing and blitting, beside a plain memcpy of one frame as the limit.
#include "platform/pl_gfx.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

const int W = 1920, H = 1080;

struct Frame {
    PLsurface *s = PLsurface_create(W, H, 32);
    PLdc *dc = PLdc_create_memory();
    Frame() { PLdc_select_surface(dc, s); }
    ~Frame()
    {
        PLdc_delete(dc);
        PLsurface_delete(s);
    }
};

void BM_MemcpyFrame(benchmark::State &st)
{
    std::vector<uint32_t> a((size_t)W * H, 1), b((size_t)W * H);
    for (auto _ : st) {
        memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::DoNotOptimize(b.data());
    }
    st.SetBytesProcessed((int64_t)st.iterations() * W * H * 4);
}

void BM_FillRectFrame(benchmark::State &st)
{
    Frame f;
    PLbrush *b = PLbrush_create_solid(PL_RGB(10, 20, 30));
    PLrect r{0, 0, W, H};
    for (auto _ : st)
        PLdc_fill_rect(f.dc, &r, b);
    st.SetBytesProcessed((int64_t)st.iterations() * W * H * 4);
    PLbrush_delete(b);
}

void BM_XorRectangleFrame(benchmark::State &st)
{
    Frame f;
    PLbrush *b = PLbrush_create_solid(PL_RGB(255, 255, 255));
    PLdc_select_brush(f.dc, b);
    PLdc_set_rop2(f.dc, PL_R2_XORPEN);
    for (auto _ : st)
        PLdc_rectangle(f.dc, 0, 0, W, H);
    st.SetBytesProcessed((int64_t)st.iterations() * W * H * 4);
    PLdc_select_brush(f.dc, PLstock_brush(PL_WHITE_BRUSH));
    PLbrush_delete(b);
}

void BM_ThinLines(benchmark::State &st)
{
    Frame f;
    int i = 0;
    for (auto _ : st) {
        PLdc_move_to(f.dc, 0, i % H);
        PLdc_line_to(f.dc, W - 1, (i * 7) % H);
        i++;
    }
    st.SetItemsProcessed(st.iterations());
}

void BM_WideDashedLines(benchmark::State &st)
{
    Frame f;
    PLpendesc d{};
    d.style = PL_PS_USERSTYLE;
    d.width = 5;
    d.geometric = 1;
    d.cap = PL_CAP_FLAT;
    d.ndashes = 2;
    d.dashes[0] = 12;
    d.dashes[1] = 4;
    PLpen *p = PLpen_create_ext(&d);
    PLdc_select_pen(f.dc, p);
    int i = 0;
    for (auto _ : st) {
        PLdc_move_to(f.dc, 0, i % H);
        PLdc_line_to(f.dc, W - 1, (i * 7) % H);
        i++;
    }
    st.SetItemsProcessed(st.iterations());
    PLdc_select_pen(f.dc, PLstock_pen(PL_BLACK_PEN));
    PLpen_delete(p);
}

void BM_BlitFrame(benchmark::State &st)
{
    Frame a, b;
    PLrop3 rop = (PLrop3)st.range(0);
    for (auto _ : st)
        PLdc_bitblt(b.dc, 0, 0, W, H, a.dc, 0, 0, rop);
    st.SetBytesProcessed((int64_t)st.iterations() * W * H * 4);
}

void BM_FilledEllipse(benchmark::State &st)
{
    Frame f;
    PLdc_select_brush(f.dc, PLstock_brush(PL_GRAY_BRUSH));
    for (auto _ : st)
        PLdc_ellipse(f.dc, 100, 100, 900, 700);
    st.SetItemsProcessed(st.iterations());
}

} // namespace

BENCHMARK(BM_MemcpyFrame);
BENCHMARK(BM_FillRectFrame);
BENCHMARK(BM_XorRectangleFrame);
BENCHMARK(BM_ThinLines);
BENCHMARK(BM_WideDashedLines);
BENCHMARK(BM_BlitFrame)->Arg(PL_ROP_SRCCOPY)->Arg(PL_ROP_SRCINVERT)->Arg(PL_ROP_MERGECOPY);
BENCHMARK(BM_FilledEllipse);
BENCHMARK_MAIN();
