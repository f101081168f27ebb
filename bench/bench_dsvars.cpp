// Building a data source of many variables from code: n variables created
// one after the other with TdsCreateDsVar in a fresh source (1,000, 10,000
// and 30,000), timed per creation, so that a cost that grows with the
// number of variables already there shows as a rising time per item. The
// source and its variables are released outside the timing.
#include <benchmark/benchmark.h>

#include "qn_datasource.h"
#include "qn_dsapi.h"

namespace {

void BM_CreateDsVars(benchmark::State &state)
{
    const int64_t n = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        DATASOURCE *source = TdsCreate();
        state.ResumeTiming();
        for (int64_t i = 0; i < n; i++)
            benchmark::DoNotOptimize(TdsCreateDsVar(source));
        state.PauseTiming();
        MRdsrc(source);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["per_creation"] =
        benchmark::Counter(static_cast<double>(state.iterations() * n),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_CreateDsVars)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
