// obj-attr-get / obj-attr-set on 10,000 rectangles against .c itemcget /
// .c itemconfigure on 10,000 canvas items, each driven by the same Tcl loop
// in one interpreter with Tk and Brixa (needs DISPLAY, e.g. under Xvfb).
// Each benchmark reports ns per call; the end prints the ratios (ours over
// the canvas's).
#include <stdio.h>

#include <map>
#include <string>

#include <benchmark/benchmark.h>
#include <tcl.h>

namespace {

// Compares attribute calls on two equal sets of rectangles by running matching Tcl procedures.
// setup builds both sets and the procedures in one interpreter, which everything after it shares,
// so it has to succeed first. run_loop then times a procedure under Google Benchmark, and loop_ns
// times the same procedures again with Tcl's own time command for the closing ratios. Object state
// carries over from one loop to the next.
Tcl_Interp *interp = nullptr;
std::map<std::string, double> nsPerCall;
constexpr int kItems = 10000;

bool setup()
{
    interp = Tcl_CreateInterp();
    // The braces keep a library path with spaces as one list element. The script's literal 10000
    // has to equal kItems, since the per-call figures divide by kItems and not by the length of
    // the Tcl lists.
    std::string script = std::string("lappend ::auto_path {") + BRIXA_LIB_DIR + "}\n" + R"(
package require Tk
package require Brixa
wm withdraw .
canvas .c -width 800 -height 600
set ::obs {}
set ::items {}
for {set i 0} {$i < 10000} {incr i} {
    lappend ::obs [re-create [pt-create $i 0] [pt-create [expr {$i + 5}] 5]]
    lappend ::items [.c create rectangle $i 0 [expr {$i + 5}] 5]
}
# Both sides hold a real colour before the first read.
foreach o $::obs { obj-attr-set $o -foregroundcolor red }
foreach o $::items { .c itemconfigure $o -outline red }
proc ours_get {} { foreach o $::obs { obj-attr-get $o -foregroundcolor v } }
proc ours_set1 {} { foreach o $::obs { obj-attr-set $o -foregroundcolor red } }
proc ours_set2 {} { foreach o $::obs { obj-attr-set $o -foregroundcolor blue -linewidth 2 } }
proc canvas_get {} { foreach o $::items { .c itemcget $o -outline } }
proc canvas_set1 {} { foreach o $::items { .c itemconfigure $o -outline red } }
proc canvas_set2 {} { foreach o $::items { .c itemconfigure $o -outline blue -width 2 } }
)";
    // Tcl_Init comes first because it loads Tcl's library scripts, on which package require
    // depends; if it fails, the script is not evaluated.
    if (Tcl_Init(interp) != TCL_OK || Tcl_Eval(interp, script.c_str()) != TCL_OK) {
        fprintf(stderr, "set-up failed: %s\n", Tcl_GetStringResult(interp));
        return false;
    }
    return true;
}

void run_loop(benchmark::State &state, const char *proc)
{
    for (auto _ : state) {
        if (Tcl_Eval(interp, proc) != TCL_OK) {
            state.SkipWithError(Tcl_GetStringResult(interp));
            return;
        }
    }
    // Rate with invert yields elapsed seconds divided by calls: one pass of 5 ms over 10,000 items
    // is 5e-7 s, which the console shows as 500n.
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kItems,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ObjAttrGetColour(benchmark::State &s) { run_loop(s, "ours_get"); }
void BM_CanvasItemcgetColour(benchmark::State &s) { run_loop(s, "canvas_get"); }
// In a plain run in the order registered, the objects are already red from setup, so this loop
// writes the value they hold.
void BM_ObjAttrSetColour(benchmark::State &s) { run_loop(s, "ours_set1"); }
void BM_CanvasItemconfigureColour(benchmark::State &s) { run_loop(s, "canvas_set1"); }
void BM_ObjAttrSetColourWidth(benchmark::State &s) { run_loop(s, "ours_set2"); }
void BM_CanvasItemconfigureColourWidth(benchmark::State &s) { run_loop(s, "canvas_set2"); }

BENCHMARK(BM_ObjAttrGetColour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasItemcgetColour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjAttrSetColour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasItemconfigureColour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjAttrSetColourWidth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasItemconfigureColourWidth)->Unit(benchmark::kMillisecond);

/* Times one loop outside Google Benchmark for the ratio line. */
double loop_ns(const char *proc)
{
    // Tcl's time runs the procedure 5 times and returns a phrase that starts with the mean
    // microseconds per run; lindex 0 picks that number.
    std::string script = std::string("lindex [time ") + proc + " 5] 0";
    if (Tcl_Eval(interp, script.c_str()) != TCL_OK)
        return 0;
    // Microseconds per pass become nanoseconds per call: 5000 us gives 5000 * 1000 / 10000 = 500
    // ns.
    return atof(Tcl_GetStringResult(interp)) * 1000.0 / kItems;
}

} // namespace

int main(int argc, char **argv)
{
    // Tcl expects this call before the first interpreter is created, which happens in setup.
    Tcl_FindExecutable(argv[0]);
    if (!setup())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const char *pairs[][3] = {{"get colour", "ours_get", "canvas_get"},
                              {"set colour", "ours_set1", "canvas_set1"},
                              {"set colour+width", "ours_set2", "canvas_set2"}};
    // These loops run whatever benchmark filter was given. A ratio below 1 means ours is faster;
    // 0.00 also appears when a loop failed, as loop_ns then returns 0.
    for (auto &p : pairs) {
        double ours = loop_ns(p[1]), canvas = loop_ns(p[2]);
        printf("%-18s ours %8.1f ns/call  canvas %8.1f ns/call  ratio %.2f\n", p[0], ours, canvas,
               canvas > 0 ? ours / canvas : 0.0);
    }
    benchmark::Shutdown();
    return 0;
}
