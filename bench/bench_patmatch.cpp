// Line-pattern search over long strings with several closures: the time
// should grow with the string length, not with a power of it per closure.
// For comparison between versions; not run by the tests.
#include <benchmark/benchmark.h>

#include <string>

#include "qn_patmatch.h"

namespace {

// Pattern of `closures` times ".*" followed by a letter the string lacks,
// so every start position and every sharing of the string is tried.
void BM_ClosuresWithoutMatch(benchmark::State &state)
{
    const std::string text(static_cast<size_t>(state.range(0)), 'a');
    std::string pattern;
    for (int64_t i = 0; i < state.range(1); ++i)
        pattern += ".*";
    pattern += "I";
    for (auto _ : state)
        benchmark::DoNotOptimize(VIpatmatch(text.c_str(), pattern.c_str(), 0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ClosuresWithoutMatch)
    ->ArgsProduct({{1000, 10000, 100000}, {1, 2, 3, 8}})
    ->ArgNames({"length", "closures"});

// A match at the very end of the string.
void BM_ClosuresMatchAtEnd(benchmark::State &state)
{
    const std::string text = std::string(static_cast<size_t>(state.range(0)), 'a') + "I";
    for (auto _ : state)
        benchmark::DoNotOptimize(VIpatmatch(text.c_str(), ".*.*.*I", 0));
}
BENCHMARK(BM_ClosuresMatchAtEnd)->Arg(1000)->Arg(100000)->ArgName("length");

// The library's own kind of pattern on a short label.
void BM_LabelWord(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(VIpatmatch("corner position: UL", "corner *: *ul", 1));
}
BENCHMARK(BM_LabelWord);

} // namespace

BENCHMARK_MAIN();
