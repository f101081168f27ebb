// The text editor's per-key cost: every key joins the whole text and
// writes it back, so a key should cost time linear in the text's length.
// Types 10,000 characters into texts of 1,000 and 4,000 lines; the
// reported items are keys. For comparison between versions.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "qn_memory.h"
#include "qnkit/input/texteditor_internal.h"

namespace {

constexpr int kKeys = 10000;

void BM_TypeIntoText(benchmark::State &state)
{
    const int lines = static_cast<int>(state.range(0));
    std::string text;
    for (int i = 0; i < lines; i++)
        text += "line " + std::to_string(i) + " of the benchmark text\n";
    const int32_t capacity = static_cast<int32_t>(text.size() + kKeys + 16);
    for (auto _ : state) {
        state.PauseTiming();
        TeInst t{};
        t.direction = 1;
        t.caret = 1;
        t.buffer = static_cast<char *>(VUmalloc(static_cast<size_t>(capacity)));
        std::snprintf(t.buffer, static_cast<size_t>(capacity), "%s", text.c_str());
        t.capacity = capacity;
        t.ed = te_record_create(text.c_str(), 1);
        t.ed->rows = 24;
        t.ed->columns = 80;
        t.ed->line = lines / 2;
        te_keys_init(&t);
        state.ResumeTiming();
        for (int k = 0; k < kKeys; k++) {
            te_key(&t, 1, (k % 60 == 59) ? 13 : 'a' + k % 26, 0, 0);
            benchmark::DoNotOptimize(te_end_input(&t));
        }
        state.PauseTiming();
        te_record_free(t.ed);
        VUfree(t.buffer);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
    state.SetComplexityN(lines);
}
BENCHMARK(BM_TypeIntoText)->Arg(1000)->Arg(4000)->ArgName("lines")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
