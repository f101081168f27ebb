// Evaluation speed of the expression language: a program of 20 operators
// (arithmetic, comparisons, a choice and built-in calls over named
// variables), parsed once and run 1,000,000 times with a changing input;
// the time_per_operator counter is the figure to watch
// (goal: under 50 ns).
// A second run reads a function data source whose variable holds the same
// expression, through the public data API.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_error.h"
#include "qn_fdseval.h"
#include "qnkit/data/fdseval_internal.h"

namespace {

// 20 operators: sixteen binary ones (two of them comparisons), a choice,
// a unary minus and two calls, one of them a running function.
const char *const be_expression =
    "(x * 2 + y / 3 - x % 7) * (x < y) - (y - x) ^ 2 / (1 + x * x) + (x == y ? 1 : max(x, y)) "
    "+ runmean(-x, 8)";

// The operations a program runs per evaluation (named-variable reads and
// constants do not count; a choice counts once).
int be_operators(const FDSevalProgram *p)
{
    int n = 0;
    for (const FeInstr &in : p->code)
        if ((in.code >= FE_OP0 && in.code <= FE_OP3 && in.node->op != fe_op_var) || in.code == FE_CHOICE)
            n++;
    return n;
}

void BM_Evaluate(benchmark::State &state)
{
    FDSevalCtx *ctx = fe_ctx_new(nullptr);
    FDSevalProgram *p = fe_parse(ctx, be_expression);
    const int ops = be_operators(p);
    double *x = fe_var_slot(ctx, fe_name_number("x"));
    double *y = fe_var_slot(ctx, fe_name_number("y"));
    *y = 3.25;
    double sum = 0.0, i = 0.0;
    for (auto _ : state) {
        *x = i;
        i += 1.0;
        sum += fe_run(ctx, p);
    }
    benchmark::DoNotOptimize(sum);
    state.counters["operators"] = ops;
    state.counters["time_per_operator"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * ops,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    fe_program_free(p);
    fe_ctx_free(ctx);
}
BENCHMARK(BM_Evaluate)->Iterations(1000000);

int32_t be_quiet(const char *) { return 0; }

void BM_ReadDataSource(benchmark::State &state)
{
    VEdspfunset(be_quiet);
    DATASOURCE *ds = TdsFdsCreate("FDSeval");
    char *update = const_cast<char *>("i = i + 1; x = i; y = 3.25");
    TdsSetFcnArg(ds, V_FDS_READ, 1, 9, &update);
    DSVAR *v = TdsCreateDsVar(ds);
    MPvdstype(v, 8);
    char *text = const_cast<char *>(be_expression);
    TdsvSetFcnArg(v, V_FDS_SELECT, 1, 9, &text);
    TdsOpenData(ds);
    for (auto _ : state)
        benchmark::DoNotOptimize(TdsReadData(ds));
    TdsCloseData(ds);
    TdsDestroy(ds);
}
BENCHMARK(BM_ReadDataSource)->Iterations(1000000);

}  // namespace

BENCHMARK_MAIN();
