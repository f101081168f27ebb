// Drawing speed of the platform layer on a 1920 x 1080 surface: filling,
// line drawing and blitting, beside a plain memcpy of one frame as the limit.
// Each case also times a memcpy of one frame right after its own loop and
// reports its time as a multiple of that (counter x_memcpy), so that both
// see the same load on a shared machine.  After the usual output a table
// gives, per case, that multiple and the multiple of the BM_MemcpyFrame
// case of the same run (medians when run with repetitions), with the
// multiple each case is meant to stay within.
#include "platform/pl_gfx.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const int W = 1920, H = 1080;

struct Frame {
    PLsurface *s = PLsurface_create(W, H, 32);
    PLdc *dc = PLdc_create_memory();
    Frame()
    {
        PLdc_select_surface(dc, s);
        /* Real content, so that reading a frame touches memory rather than
         * the untouched zero pages of a fresh allocation. */
        uint32_t v = 0x12345;
        for (size_t i = 0; i < (size_t)W * H; i++) {
            v = v * 1664525u + 1013904223u;
            s->pixels[i] = v >> 8;
        }
    }
    ~Frame()
    {
        PLdc_delete(dc);
        PLsurface_delete(s);
    }
};

void frame_bytes(benchmark::State &st)
{
    st.SetBytesProcessed((int64_t)st.iterations() * W * H * 4);
}

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void copy_frame(std::vector<uint32_t> &to, const std::vector<uint32_t> &from)
{
    memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
}

/* Seconds for one memcpy of a frame, timed now: the median of a few, so
 * that a moment of contention does not count. */
double memcpy_seconds()
{
    static std::vector<uint32_t> a((size_t)W * H, 1), b((size_t)W * H);
    copy_frame(b, a);
    std::vector<double> took(31);
    for (double &s : took) {
        Clock::time_point t0 = Clock::now();
        copy_frame(b, a);
        s = seconds_since(t0);
    }
    std::nth_element(took.begin(), took.begin() + took.size() / 2, took.end());
    return took[took.size() / 2];
}

/* The benchmark loop over body, then the case's time per iteration as a
 * multiple of a memcpy timed straight after. */
template <class F> void measure(benchmark::State &st, F &&body)
{
    Clock::time_point t0 = Clock::now();
    for (auto _ : st)
        body();
    double per = seconds_since(t0) / (double)st.iterations();
    st.counters["x_memcpy"] = per / memcpy_seconds();
}

void BM_MemcpyFrame(benchmark::State &st)
{
    std::vector<uint32_t> a((size_t)W * H, 1), b((size_t)W * H);
    measure(st, [&] { copy_frame(b, a); });
    frame_bytes(st);
}

void BM_FillRectFrame(benchmark::State &st)
{
    Frame f;
    PLbrush *b = PLbrush_create_solid(PL_RGB(10, 20, 30));
    PLrect r{0, 0, W, H};
    measure(st, [&] { PLdc_fill_rect(f.dc, &r, b); });
    frame_bytes(st);
    PLbrush_delete(b);
}

void BM_XorRectangleFrame(benchmark::State &st)
{
    Frame f;
    PLbrush *b = PLbrush_create_solid(PL_RGB(255, 255, 255));
    PLdc_select_brush(f.dc, b);
    PLdc_set_rop2(f.dc, PL_R2_XORPEN);
    measure(st, [&] { PLdc_rectangle(f.dc, 0, 0, W, H); });
    frame_bytes(st);
    PLdc_select_brush(f.dc, PLstock_brush(PL_WHITE_BRUSH));
    PLbrush_delete(b);
}

/* The whole frame through one binary raster operation (argument), solid
 * brush, no pen. */
void BM_RopFillFrame(benchmark::State &st)
{
    Frame f;
    PLbrush *b = PLbrush_create_solid(PL_RGB(0x5A, 0xC3, 0x0F));
    PLdc_select_brush(f.dc, b);
    PLdc_select_pen(f.dc, PLstock_pen(PL_NULL_PEN));
    PLdc_set_rop2(f.dc, (int)st.range(0));
    measure(st, [&] { PLdc_rectangle(f.dc, 0, 0, W + 1, H + 1); });
    frame_bytes(st);
    PLdc_select_brush(f.dc, PLstock_brush(PL_WHITE_BRUSH));
    PLbrush_delete(b);
}

/* A hatch brush over the frame: (hatch, background mode, raster op). */
void BM_HatchFillFrame(benchmark::State &st)
{
    Frame f;
    PLbrush *b = PLbrush_create_hatch((int)st.range(0), PL_RGB(200, 30, 60));
    PLdc_select_brush(f.dc, b);
    PLdc_select_pen(f.dc, PLstock_pen(PL_NULL_PEN));
    PLdc_set_bk_mode(f.dc, (int)st.range(1));
    PLdc_set_bk_color(f.dc, PL_RGB(240, 240, 200));
    PLdc_set_rop2(f.dc, (int)st.range(2));
    measure(st, [&] { PLdc_rectangle(f.dc, 0, 0, W + 1, H + 1); });
    frame_bytes(st);
    PLdc_select_brush(f.dc, PLstock_brush(PL_WHITE_BRUSH));
    PLbrush_delete(b);
}

/* A pattern brush over the frame: (bits of the pattern, side, raster op). */
void BM_PatternFillFrame(benchmark::State &st)
{
    Frame f;
    int bits = (int)st.range(0), side = (int)st.range(1);
    PLsurface *pat = PLsurface_create(side, side, bits);
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++)
            pat->pixels[(size_t)y * pat->stride + x] =
                bits == 1 ? (((x ^ y) & 2) ? 0xFFFFFF : 0) : (uint32_t)(x * 0x1F0000 + y * 0x1F00 + 0x40);
    PLbrush *b = PLbrush_create_pattern(pat);
    PLdc_select_brush(f.dc, b);
    PLdc_select_pen(f.dc, PLstock_pen(PL_NULL_PEN));
    PLdc_set_brush_origin(f.dc, 3, 5);
    PLdc_set_rop2(f.dc, (int)st.range(2));
    measure(st, [&] { PLdc_rectangle(f.dc, 0, 0, W + 1, H + 1); });
    frame_bytes(st);
    PLdc_select_brush(f.dc, PLstock_brush(PL_WHITE_BRUSH));
    PLbrush_delete(b);
    PLsurface_delete(pat);
}

void BM_ThinLines(benchmark::State &st)
{
    Frame f;
    int i = 0;
    measure(st, [&] {
        PLdc_move_to(f.dc, 0, i % H);
        PLdc_line_to(f.dc, W - 1, (i * 7) % H);
        i++;
    });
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
    measure(st, [&] {
        PLdc_move_to(f.dc, 0, i % H);
        PLdc_line_to(f.dc, W - 1, (i * 7) % H);
        i++;
    });
    st.SetItemsProcessed(st.iterations());
    PLdc_select_pen(f.dc, PLstock_pen(PL_BLACK_PEN));
    PLpen_delete(p);
}

/* One frame onto another through a ternary raster operation (argument),
 * with a solid brush selected. */
void BM_BlitFrame(benchmark::State &st)
{
    Frame a, b;
    PLrop3 rop = (PLrop3)st.range(0);
    PLbrush *br = PLbrush_create_solid(PL_RGB(0x33, 0x99, 0xCC));
    PLdc_select_brush(b.dc, br);
    measure(st, [&] { PLdc_bitblt(b.dc, 0, 0, W, H, a.dc, 0, 0, rop); });
    frame_bytes(st);
    PLdc_select_brush(b.dc, PLstock_brush(PL_WHITE_BRUSH));
    PLbrush_delete(br);
}

/* A ternary operation (argument) over the frame with a hatch brush: the
 * pattern varies pixel by pixel. */
void BM_HatchBlitFrame(benchmark::State &st)
{
    Frame a, b;
    PLrop3 rop = (PLrop3)st.range(0);
    PLbrush *br = PLbrush_create_hatch(PL_HS_DIAGCROSS, PL_RGB(0x33, 0x99, 0xCC));
    PLdc_select_brush(b.dc, br);
    measure(st, [&] { PLdc_bitblt(b.dc, 0, 0, W, H, a.dc, 0, 0, rop); });
    frame_bytes(st);
    PLdc_select_brush(b.dc, PLstock_brush(PL_WHITE_BRUSH));
    PLbrush_delete(br);
}

/* Scrolling: the frame copied one row up onto itself. */
void BM_ScrollFrame(benchmark::State &st)
{
    Frame f;
    measure(st, [&] { PLdc_bitblt(f.dc, 0, 0, W, H - 1, f.dc, 0, 1, PL_ROP_SRCCOPY); });
    frame_bytes(st);
}

void BM_FilledEllipse(benchmark::State &st)
{
    Frame f;
    PLdc_select_brush(f.dc, PLstock_brush(PL_GRAY_BRUSH));
    measure(st, [&] { PLdc_ellipse(f.dc, 100, 100, 900, 700); });
    st.SetItemsProcessed(st.iterations());
}

/* Console output as usual, and each case's time kept for the table. */
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(OutputOptions o) : ConsoleReporter(o) {}
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.error_occurred)
                continue;
            bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            if (!median && !single)
                continue;
            std::string name = r.run_name.str();
            if (!times.count(name))
                order.push_back(name);
            times[name] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            auto c = r.counters.find("x_memcpy");
            beside[name] = c != r.counters.end() ? (double)c->second : 0;
        }
    }
    std::vector<std::string> order;
    std::map<std::string, double> times;   /* seconds per iteration */
    std::map<std::string, double> beside;  /* multiple of the memcpy timed beside it */
};

/* The multiple of the memcpy each case is meant to stay within. */
struct Limit {
    const char *prefix;
    double most;
};
const Limit limits[] = {
    {"BM_FillRectFrame", 0.7},          {"BM_BlitFrame/204", 1.2},  /* SRCCOPY */
    {"BM_ScrollFrame", 1.2},            {"BM_XorRectangleFrame", 2}, {"BM_RopFillFrame/", 2},
    {"BM_BlitFrame/", 2},               {"BM_HatchFillFrame/", 3},  {"BM_PatternFillFrame/", 3},
    {"BM_HatchBlitFrame/240", 3},  /* PATCOPY: a hatched fill */
};

/* One line per goal: whether every case it covers stayed within its
 * multiple of the memcpy timed beside it (the worst case is named), then
 * one line for all of them. Cases a goal covers first are not counted
 * again by a later, wider goal. */
void print_goals(const RatioReporter &rep)
{
    std::map<std::string, const Limit *> owner;
    for (const std::string &name : rep.order)
        for (const Limit &l : limits)
            if (name.compare(0, strlen(l.prefix), l.prefix) == 0) {
                owner[name] = &l;
                break;
            }
    int held = 0, missed = 0;
    printf("\n");
    for (const Limit &l : limits) {
        const std::string *worst = nullptr;
        double most = 0;
        for (const std::string &name : rep.order) {
            auto o = owner.find(name);
            if (o == owner.end() || o->second != &l)
                continue;
            double x = rep.beside.at(name);
            if (!worst || x > most) {
                worst = &name;
                most = x;
            }
        }
        if (!worst) {
            printf("goal %-24s at most %.1f x memcpy: not run\n", l.prefix, l.most);
            continue;
        }
        bool ok = most <= l.most;
        (ok ? held : missed)++;
        printf("goal %-24s at most %.1f x memcpy: %s (worst %s at %.2f)\n", l.prefix, l.most,
               ok ? "holds" : "MISSED", worst->c_str(), most);
    }
    printf("ratio goals: %d held, %d missed%s\n", held, missed, missed ? "" : " - all hold");
}

void print_ratios(const RatioReporter &rep)
{
    auto m = rep.times.find("BM_MemcpyFrame");
    double ref = m != rep.times.end() ? m->second : 0;
    printf("\n%-36s %11s %9s %13s %8s\n", "case", "time (us)", "x memcpy", "x MemcpyFrame", "at most");
    for (const std::string &name : rep.order) {
        double t = rep.times.at(name), x = rep.beside.at(name);
        const Limit *lim = nullptr;
        for (const Limit &l : limits)
            if (name.compare(0, strlen(l.prefix), l.prefix) == 0) {
                lim = &l;
                break;
            }
        char most[16] = "", whole[16] = "-";
        if (lim)
            snprintf(most, sizeof most, "%.1f%s", lim->most, x <= lim->most ? "" : " !");
        if (ref > 0)
            snprintf(whole, sizeof whole, "%.2f", t / ref);
        printf("%-36s %11.1f %9.2f %13s %8s\n", name.c_str(), t * 1e6, x, whole, most);
    }
    print_goals(rep);
}

} // namespace

BENCHMARK(BM_MemcpyFrame);
BENCHMARK(BM_FillRectFrame);
BENCHMARK(BM_XorRectangleFrame);
BENCHMARK(BM_RopFillFrame)
    ->Arg(PL_R2_NOT)
    ->Arg(PL_R2_MASKPEN)
    ->Arg(PL_R2_MERGEPEN)
    ->Arg(PL_R2_NOTXORPEN)
    ->Arg(PL_R2_MERGENOTPEN)
    ->Arg(PL_R2_BLACK);
BENCHMARK(BM_HatchFillFrame)
    ->Args({PL_HS_CROSS, PL_OPAQUE, PL_R2_COPYPEN})
    ->Args({PL_HS_DIAGCROSS, PL_TRANSPARENT, PL_R2_COPYPEN})
    ->Args({PL_HS_FDIAGONAL, PL_OPAQUE, PL_R2_XORPEN});
BENCHMARK(BM_PatternFillFrame)
    ->Args({32, 8, PL_R2_COPYPEN})
    ->Args({1, 8, PL_R2_COPYPEN})
    ->Args({32, 13, PL_R2_COPYPEN})
    ->Args({32, 8, PL_R2_XORPEN});
BENCHMARK(BM_ThinLines);
BENCHMARK(BM_WideDashedLines);
BENCHMARK(BM_BlitFrame)
    ->Arg(PL_ROP_SRCCOPY)
    ->Arg(PL_ROP_SRCINVERT)
    ->Arg(PL_ROP_SRCAND)
    ->Arg(PL_ROP_NOTSRCCOPY)
    ->Arg(PL_ROP_MERGECOPY)
    ->Arg(PL_ROP_MERGEPAINT)
    ->Arg(PL_ROP_PATINVERT)
    ->Arg(0xE2);
BENCHMARK(BM_HatchBlitFrame)->Arg(PL_ROP_PATCOPY)->Arg(PL_ROP_MERGECOPY)->Arg(0xE2);
BENCHMARK(BM_ScrollFrame);
BENCHMARK(BM_FilledEllipse);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter rep(isatty(1) ? benchmark::ConsoleReporter::OO_ColorTabular
                                : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&rep);
    print_ratios(rep);
    benchmark::Shutdown();
    return 0;
}
