// View file speed: a view of 10,000 objects (rectangles, lines and texts in
// turn) with a data side of 8 sources of 25 variables each (one source on
// function calls with arguments), saved to and loaded from a memory block
// in the binary and the text form, and loaded from a file. Throughput is
// the size of the saved view per second. Beside them: the data side alone
// (the view file's own records), and the drawing alone through the object
// stream (VOdrSave/VOdrRetrieve), the floor under a whole view.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "qn_datasource.h"
#include "qn_drawing.h"
#include "qn_error.h"
#include "qn_dsapi.h"
#include "qn_fcncall.h"
#include "qn_line.h"
#include "qn_memory.h"
#include "qn_point.h"
#include "qn_rectangle.h"
#include "qn_stream.h"
#include "qn_text.h"
#include "qn_view.h"
#include "qn_viewapi.h"
#include "qn_viewfile.h"

namespace {

// Times saving and loading one large synthetic view in binary ('w') and text ('W') form. The
// benchmarks share a single view, built on first use and then only read, so building it falls
// outside the timed loops. The saving helper turns a record into bytes held in memory; the loading
// benchmarks prepare their bytes or file once, then parse and release a fresh copy in each
// iteration, so their figures include tearing the copy down.
constexpr int kObjects = 10000;
constexpr int kSources = 8;
constexpr int kVarsPerSource = 25;

int32_t quiet(const char *) { return 0; }

VIEW *make_view()
{
    // Installed before the first object is created; nothing here puts another handler back, so it
    // stays in force for the benchmarks that follow.
    VEdspfunset(quiet);
    VIEW *view = TviCreate();
    VOhandle dr = TviGetDrawing(view);
    for (int i = 0; i < kObjects; i++) {
        // Lays the objects on a grid 100 wide with a pitch of 10. The division by 100 is an
        // integer one, which gives the row: object 1234 lands at x = 340, y = 120. The second
        // corner is 8 by 6 away, so neighbouring cells do not overlap.
        double x = (i % 100) * 10.0, y = (i / 100) * 10.0;
        VOhandle a = VOptCreate('w', x, y, 0), b = VOptCreate('w', x + 8, y + 6, 0);
        VOhandle ob = 0;
        switch (i % 3) {
        case 0: ob = VOreCreate(a, b, nullptr); break;
        case 1: ob = VOlnCreate(a, b, nullptr); break;
        default: {
            char text[32];
            std::snprintf(text, sizeof text, "label %d", i);
            ob = VOtxCreate(text, a, nullptr);
            break;
        }
        }
        VOdrObAdd(dr, ob);
    }
    for (int s = 0; s < kSources; s++) {
        DATASOURCE *src = MCdsrcTyped(view, s == 0 ? M_DS_FUNCTION : M_DS_FILE);
        char name[32];
        std::snprintf(name, sizeof name, "source %d", s);
        MPdsrcname(src, name);
        for (int v = 0; v < kVarsPerSource; v++) {
            // Cycles through type codes 1 to 8; with 25 variables, code 1 occurs four times and
            // the others three times each.
            DSVAR *var = MCdsvarmakeTyped(src, 1 + (v % 8));
            std::snprintf(name, sizeof name, "var %d.%d", s, v);
            MPvdsname(var, name);
            // The cycles of 5 and 3 share no factor, so all 15 shapes occur within 25 variables;
            // variable 7, for example, is 3 by 2.
            MPvdsdim(var, 1 + v % 5, 1 + v % 3);
        }
        if (FCN *init = MGdsrcfcncall(src, V_FDS_INIT))
            for (int a = 1; a <= 6; a++) {
                double d = a * 1.5;
                MPfcnArgValue(init, a, 8, &d);
            }
    }
    return view;
}

VIEW *bench_view()
{
    // Built on the first call and kept until the process ends. Callers must not destroy it or
    // change it, since later benchmarks measure the same view.
    static VIEW *view = make_view();
    return view;
}

std::string save(void *record, int access)
{
    VOhandle sm = VOsmCreate(access, nullptr, nullptr, 0, nullptr);
    MAsave_to_stream(record, sm);
    void *block = nullptr;
    int32_t size = 0;
    // Closes the stream and hands over its block, which must then be released with VUfree. The
    // copy below goes by size, not by a terminating zero, because binary data may contain zero
    // bytes.
    VOsmCloseBuf(sm, &block, &size);
    std::string out(static_cast<char *>(block), (size_t)size);
    VUfree(block);
    return out;
}

void BM_Save(benchmark::State &state, int access)
{
    VIEW *view = bench_view();
    int64_t bytes = 0;
    for (auto _ : state) {
        std::string out = save(view, access);
        bytes += (int64_t)out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(bytes);
}

void BM_Load(benchmark::State &state, int access)
{
    std::string data = save(bench_view(), access);
    for (auto _ : state) {
        // Opened with 'r' for both forms; access only decides how the data was written.
        VOhandle sm = VOsmCreate('r', nullptr, data.data(), (int32_t)data.size(), nullptr);
        void *record = MArestore_anytype(sm);
        VOsmClose(sm);
        if (!record)
            state.SkipWithError("load failed");
        TviDestroy(static_cast<VIEW *>(record));
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)data.size());
    // Bytes per second alone can mislead between forms: one twice as large that loads in the same
    // time shows double the rate. The saved size is reported so that load times can be compared
    // too.
    state.counters["bytes"] = (double)data.size();
}

void BM_LoadFile(benchmark::State &state, int access)
{
    std::string dir = (std::filesystem::temp_directory_path() / "qnbench_viewfile.XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so dir must be a writable string and holds the real
    // path only after this call.
    if (!mkdtemp(dir.data()))
        std::abort();
    std::string path = dir + "/view.qnv";
    // MAsave takes no access argument, so the form is chosen through this flag, which is cleared
    // once the file is written.
    MAwrite_flag_set(access == 'W');
    MAsave(bench_view(), path.c_str());
    MAwrite_flag_set(0);
    int64_t size = (int64_t)std::filesystem::file_size(path);
    for (auto _ : state) {
        void *record = MArestore(path.c_str());
        if (!record)
            state.SkipWithError("load failed");
        TviDestroy(static_cast<VIEW *>(record));
    }
    state.SetBytesProcessed((int64_t)state.iterations() * size);
    std::filesystem::remove_all(dir);
}

// The data side alone: what the view file's own records cost.
void BM_LoadDataSide(benchmark::State &state, int access)
{
    std::string data = save(MGviewdsl(bench_view()), access);
    for (auto _ : state) {
        VOhandle sm = VOsmCreate('r', nullptr, data.data(), (int32_t)data.size(), nullptr);
        void *record = MArestore_anytype(sm);
        VOsmClose(sm);
        if (!record)
            state.SkipWithError("load failed");
        // The record here is a data source list, not a view, so it is released by dropping a
        // reference instead of by TviDestroy.
        MPdsldereference(static_cast<DATASOURCELIST *>(record));
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)data.size());
    state.counters["bytes"] = (double)data.size();
}

// The floor: the drawing alone through the object stream.
void BM_DrawingOnly(benchmark::State &state, int access)
{
    VOhandle dr = TviGetDrawing(bench_view());
    VOhandle w = VOsmCreate(access, nullptr, nullptr, 0, nullptr);
    VOdrSave(dr, w);
    void *block = nullptr;
    int32_t size = 0;
    VOsmCloseBuf(w, &block, &size);
    for (auto _ : state) {
        // Reads straight from the saved block, which therefore has to outlive the loop and is
        // freed only after it.
        VOhandle r = VOsmCreate('r', nullptr, block, size, nullptr);
        VOhandle back = VOdrRetrieve(r);
        VOdrReference(back);
        VOsmClose(r);
        VOdrDereference(back);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * size);
    VUfree(block);
}

BENCHMARK_CAPTURE(BM_Save, binary, 'w')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Save, text, 'W')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, binary, 'w')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, text, 'W')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadFile, binary, 'w')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadDataSide, binary, 'w')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadDataSide, text, 'W')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawingOnly, binary, 'w')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawingOnly, text, 'W')->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
