/* The function descriptor set "FDSeval": the evaluation context of a data
 * source, the run of a parsed program (fdseval_parse.cpp builds it), the
 * operators and the 45 built-in functions with the per-call-site state of
 * the running ones, and the set's five functions, which the function-call
 * layer calls on open, read, select and close. */
#include "qn_fdseval.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_error.h"
#include "qn_random.h"
#include "../core/core_internal.h"
#include "../runtime/runtime_internal.h"
#include "data_internal.h"
#include "fdseval_internal.h"

namespace {

// Expressions are run here as small stack programs and their results stored in data source
// variables. Opening a source creates a context that owns the named variables; the initial
// equations run once, and each read then runs the update program against the same variables. A
// select runs the program cached in the selected variable's private data and writes the result to
// element (0, 0). fe_run sets ctx->current before each operator call, because operators and
// running functions find their variable, argument number or history through that node. A serial
// number ties a cached program to the context it was parsed under, so a reopened source makes its
// variables parse again.
const char *const fe_phase_open = "Data Source OPEN";
const char *const fe_phase_read = "Data Source READ";
const char *const fe_phase_eval = "Data Source SELECT (Eval String)";
const char *const fe_phase_dsvalue = "Data Source SELECT (Read Data Source Variable)";

// Serials start at 1 and only count up. A cached program is matched by serial and not by context
// address, since a new context may be allocated where a freed one stood.
uint64_t fe_next_serial = 0;
// Raised by fe_ctx_new and lowered by fe_ctx_free. QNFDSevalcleanup resets the name table only at
// zero, because live contexts index their variables by name number.
int32_t fe_live_contexts = 0;

// Release functions handed to the data side with a context and with a
// variable's program; they also mark private data as this set's own.
void fe_ctx_release(void *data) { fe_ctx_free(static_cast<FDSevalCtx *>(data)); }
void fe_program_release(void *data) { fe_program_free(static_cast<FDSevalProgram *>(data)); }

/* ---- Arguments of the running call ($n) --------------------------------- */

union FeArgValue {
    DSVAR *dsvar;
    double number;
    int32_t integer;
    char *text;
};

// Argument n + 1 of the running call: the source's INIT or READ call, or
// the current variable's SELECT call. False when there is none.
bool fe_arg_get(FDSevalCtx *ctx, int32_t n, int32_t *vtype, FeArgValue *value)
{
    *vtype = 0;
    // Clearing the whole union leaves every member zero or null when no argument is found. The
    // type code in vtype decides which member may be read afterwards.
    std::memset(value, 0, sizeof *value);
    if (ctx->fcnType == V_FDS_SELECT)
        return ctx->variable && TdsvGetFcnArg(ctx->variable, V_FDS_SELECT, n + 1, vtype, value) != 0;
    // The descriptor's first parameter is the program text itself, so $1 is argument 2 of the
    // call, which is why n is raised by one.
    return ctx->source && TdsGetFcnArg(ctx->source, ctx->fcnType, n + 1, vtype, value) != 0;
}

// Element 0 of a variable read at its element type (a text variable's text
// as a decimal number).
double fe_dsvar_first(DSVAR *v)
{
    // Bytes per element, indexed by type codes 1 to 8; entry 0 is a filler. The buffer must hold
    // at least one whole element before dm_load reads it.
    static const int32_t sizes[] = {0, 1, 1, 2, 2, 4, 4, 4, 8};
    if (!v || v->check != M_CHK_DSVAR || !v->buffer || v->bufferBytes < 1)
        return 0.0;
    int32_t type = MGvdstype(v);
    // Text is handled before the range test below and is limited to bufferBytes, so parsing does
    // not depend on a terminator inside the buffer.
    if (type == V_T_TYPE)
        return fe_decimal_prefix(static_cast<const char *>(v->buffer), static_cast<size_t>(v->bufferBytes));
    if (type < 1 || type > 8 || v->bufferBytes < sizes[type])
        return 0.0;
    return dm_load(v->buffer, type);
}

/* ---- Integers of the bit functions and '%' ------------------------------- */

// x truncated toward zero to a signed 32-bit integer; values beyond the
// range keep their low 32 bits (NaN gives 0).
int32_t fe_i32(double x) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(dm_sat_i64(x)))); }
// Negative values wrap as in two's complement: -1 becomes 4294967295, so bitand(-1, 255) is 255.
uint32_t fe_u32(double x) { return static_cast<uint32_t>(fe_i32(x)); }

/* ---- Operators ----------------------------------------------------------- */

double fe_add(FDSevalCtx *, double a, double b, double) { return a + b; }
double fe_sub(FDSevalCtx *, double a, double b, double) { return a - b; }
double fe_mul(FDSevalCtx *, double a, double b, double) { return a * b; }
double fe_div(FDSevalCtx *ctx, double a, double b, double)
{
    // The report is a warning only; the expression goes on with 0 as the quotient instead of an
    // infinity or NaN.
    if (b == 0.0) {
        fe_report(ctx, "Divide by zero");
        return 0.0;
    }
    return a / b;
}
double fe_mod(FDSevalCtx *ctx, double a, double b, double)
{
    // Both operands are truncated before the zero test, so a divisor of 0.5 counts as zero and is
    // reported. The result takes the sign of the dividend: -7 % 3 is -1.
    int32_t x = fe_i32(a), y = fe_i32(b);
    if (y == 0) {
        fe_report(ctx, "Divide by zero");
        return 0.0;
    }
    // Any remainder by -1 is 0. Returning early matters because dividing the smallest 32-bit
    // integer by -1 overflows, which is undefined in C++ and traps on some processors.
    if (y == -1)
        return 0.0;  // also -2147483648 % -1
    return x % y;
}
// A base that is zero, negative or NaN gives 0 without reaching std::pow, so no NaN or infinity
// arises from such a base.
double fe_pow(FDSevalCtx *, double a, double b, double) { return a > 0.0 ? std::pow(a, b) : 0.0; }
// The comparisons yield 1.0 or 0.0 through the conversion from bool. With a NaN operand only fe_ne
// yields 1.
double fe_eq(FDSevalCtx *, double a, double b, double) { return a == b; }
double fe_ne(FDSevalCtx *, double a, double b, double) { return a != b; }
double fe_lt(FDSevalCtx *, double a, double b, double) { return a < b; }
double fe_le(FDSevalCtx *, double a, double b, double) { return a <= b; }
double fe_gt(FDSevalCtx *, double a, double b, double) { return a > b; }
double fe_ge(FDSevalCtx *, double a, double b, double) { return a >= b; }

/* ---- Running functions --------------------------------------------------- */

enum FeRunKind { RUN_DELAY, RUN_DELTA, RUN_MEAN, RUN_MAX, RUN_MIN, RUN_MEDIAN, RUN_SDEV };

// The state of one call site, made at its first evaluation.
struct FeRun {
    // Evaluations so far, also past the window; count > window tells that the ring is full and its
    // oldest entry is to be replaced.
    int64_t count;
    // Fixed when the state is made; a window argument that changes later has no effect on this
    // call site.
    int32_t window;  // 0: no window
    double result;   // current result, or the running sum
    double sumsq;
    double first;    // delta: the first x
    // In a full ring this slot holds the oldest value, so functions read it before they overwrite
    // it.
    uint16_t index;  // write index in the ring
    double *ring;    // window doubles
};

void fe_run_free(void *state)
{
    // The ring is null for a call site without a window, which free accepts. It must go before the
    // struct that holds its pointer.
    FeRun *r = static_cast<FeRun *>(state);
    std::free(r->ring);
    std::free(r);
}

// trunc(n + 0.5) as a window: 0 below 1 (and for NaN), at most the ring's
// limit, so that data can never ask for more.
int32_t fe_window(double n)
{
    // Rounds to the nearest whole number: 2.5 becomes 3 and 0.4 becomes 0. The negated test below
    // also catches NaN, for which every ordered comparison is false.
    double w = n + 0.5;
    if (!(w >= 1.0))
        return 0;
    if (w >= static_cast<double>(fe_window_max))
        return fe_window_max;
    return static_cast<int32_t>(w);
}

// The state of the running call site (the current node), made from the
// window argument n at the first evaluation; null when memory runs out.
FeRun *fe_run_state(FDSevalCtx *ctx, double n, FeRunKind kind)
{
    FDSevalNode *node = ctx->current;
    if (node->state)
        return static_cast<FeRun *>(node->state);
    // Each kind has its own rule for small windows. Delay, delta and median need a ring and so get
    // at least one slot, the median falling back to 100; mean, max, min and sdev keep 0, which
    // means all values since the start.
    int32_t w = fe_window(n);
    if (kind == RUN_DELAY)
        w = std::max(w, 1);
    else if (kind == RUN_DELTA)
        w = std::clamp(w, 1, 2048);
    else if (kind == RUN_MEDIAN && w < 1)
        w = 100;
    FeRun *r = static_cast<FeRun *>(std::calloc(1, sizeof(FeRun)));
    // The ring starts as zeros, which is what fe_delay returns until real values have gone round.
    double *ring = w > 0 ? static_cast<double *>(std::calloc(static_cast<size_t>(w), sizeof(double))) : nullptr;
    // Either allocation may have failed, and free ignores null, so both are released without
    // further tests. The node's state stays null, so the next evaluation tries again.
    if (!r || (w > 0 && !ring)) {
        std::free(r);
        std::free(ring);
        fe_report(ctx, "out of dynamic memory for a running function");
        return nullptr;
    }
    r->window = w;
    r->ring = ring;
    // From here the node owns the state. The release function is set along with it so that the
    // node's owner can free it without knowing its type.
    node->state = r;
    node->release = fe_run_free;
    return r;
}

// The modulo needs a window of at least 1; callers with a possible window of 0 test for it first.
void fe_advance(FeRun *r) { r->index = static_cast<uint16_t>((r->index + 1) % r->window); }

double fe_delay(FDSevalCtx *ctx, double x, double n, double)
{
    FeRun *r = fe_run_state(ctx, n, RUN_DELAY);
    if (!r)
        return 0.0;
    // The slot about to be overwritten holds the x of window calls ago. With a window of 3 the
    // first three calls return 0 and the fourth returns the first x.
    double out = r->ring[r->index];
    r->ring[r->index] = x;
    fe_advance(r);
    return out;
}

double fe_delta(FDSevalCtx *ctx, double x, double n, double)
{
    FeRun *r = fe_run_state(ctx, n, RUN_DELTA);
    if (!r)
        return 0.0;
    if (++r->count == 1)
        r->first = x;
    // Once the ring is full, the slot at index holds the x of window calls ago, giving the mean
    // change per call. With a window of 2 and inputs 1, 3, 7, the third call gives (7 - 1) / 2 =
    // 3.
    double out = r->count > r->window ? (x - r->ring[r->index]) / r->window : (x - r->first) / r->count;
    r->ring[r->index] = x;
    fe_advance(r);
    return out;
}

double fe_mean(FDSevalCtx *ctx, double x, double n, double)
{
    FeRun *r = fe_run_state(ctx, n, RUN_MEAN);
    if (!r)
        return 0.0;
    r->count++;
    // Here result is the running sum, not the mean. The new x is added first and the value leaving
    // the window subtracted after, so with a window of 2 the inputs 1, 3, 7 give 1, 2 and (11 - 1)
    // / 2 = 5.
    r->result += x;
    if (r->window == 0)
        return r->result / r->count;
    double out;
    if (r->count > r->window) {
        r->result -= r->ring[r->index];
        out = r->result / r->window;
    } else {
        out = r->result / r->count;
    }
    r->ring[r->index] = x;
    fe_advance(r);
    return out;
}

// The largest (most = true) or smallest of the first m ring entries.
double fe_ring_extreme(const FeRun *r, int64_t m, bool most)
{
    // Needs m of at least 1. Callers pass min(count, window), so slots not yet written, which
    // still hold zero, do not take part.
    double best = r->ring[0];
    for (int64_t i = 1; i < m; i++)
        if (most ? r->ring[i] > best : r->ring[i] < best)
            best = r->ring[i];
    return best;
}

double fe_runmax(FDSevalCtx *ctx, double x, double n, double)
{
    FeRun *r = fe_run_state(ctx, n, RUN_MAX);
    if (!r)
        return 0.0;
    // The count test makes the first x the maximum whatever its sign; the zeroed result would
    // otherwise win over negative inputs.
    if (r->count == 0 || x > r->result)
        r->result = x;
    r->count++;
    if (r->window > 0) {
        double old = r->ring[r->index];
        r->ring[r->index] = x;
        fe_advance(r);
        // A full scan is needed only when the value that left may have been the maximum. With a
        // window of 2 and inputs 5, 3, 1, the third call drops 5 and rescans 1 and 3 for a result
        // of 3. While the ring is filling, old is 0 and may cause a scan that changes nothing.
        if (!(old < r->result))
            r->result = fe_ring_extreme(r, std::min<int64_t>(r->count, r->window), true);
    }
    return r->result;
}

double fe_runmin(FDSevalCtx *ctx, double x, double n, double)
{
    FeRun *r = fe_run_state(ctx, n, RUN_MIN);
    if (!r)
        return 0.0;
    if (r->count == 0 || x < r->result)
        r->result = x;
    r->count++;
    if (r->window > 0) {
        double old = r->ring[r->index];
        r->ring[r->index] = x;
        fe_advance(r);
        // Mirror of the test in fe_runmax. On the first call the ring holds just x, which is
        // already the result, so the scan is skipped.
        if (r->count >= 2 && !(old > r->result))
            r->result = fe_ring_extreme(r, std::min<int64_t>(r->count, r->window), false);
    }
    return r->result;
}

double fe_runsdev(FDSevalCtx *ctx, double x, double n, double)
{
    FeRun *r = fe_run_state(ctx, n, RUN_SDEV);
    if (!r)
        return 0.0;
    // Keeps the sum and the sum of squares, so each call costs the same for any window size.
    // Inputs 1, 2, 3 give sums 6 and 14, a variance of (14 - 36 / 3) / 2 = 1 and a deviation of 1.
    r->count++;
    r->result += x;
    r->sumsq += x * x;
    double k = static_cast<double>(r->count);
    if (r->window > 0) {
        if (r->count > r->window) {
            double old = r->ring[r->index];
            r->result -= old;
            r->sumsq -= old * old;
            // After the oldest value is taken out, the sums cover exactly window values, so k must
            // follow them and not the total count.
            k = r->window;
        }
        r->ring[r->index] = x;
        fe_advance(r);
    }
    // The variance divides by k - 1, so a single value has no deviation and would divide by zero.
    if (k <= 1.0)
        return 0.0;
    // Rounding may leave the sum of squares a little below sum² / k for
    // equal values: that is no spread at all.
    double var = (r->sumsq - r->result * r->result / k) / (k - 1.0);
    return std::sqrt(var < 0.0 ? 0.0 : var);
}

// Iterations of the median search at most (it settles long before on any
// data; the bound only keeps crafted values from holding a read).
constexpr int fe_median_rounds = 200;

// The median of v[0..m) found by iteration from the guess a.
double fe_median(const double *v, int64_t m, double a)
{
    // Softens the weights 1 / (eps + distance) so that a value very near the guess does not swamp
    // the others. It starts from the distance between the first and last entries and then follows
    // the size of each move.
    double eps = std::fabs(v[m - 1] - v[0]);
    // Bounds around the median, tightened as guesses prove too low or too high. A step that would
    // cross one is replaced by the midpoint.
    double upper = DBL_MAX, lower = -DBL_MAX;
    int64_t above = 0, below = 0;
    // The nearest values above and below the guess; the search moves to them and the final answer
    // is taken from them.
    double xp = DBL_MAX, xm = -DBL_MAX;
    for (int round = 0;; round++) {
        above = below = 0;
        xp = DBL_MAX;
        xm = -DBL_MAX;
        double sw = 0.0, swx = 0.0;
        for (int64_t i = 0; i < m; i++) {
            double x = v[i];
            // Values equal to the guess count on neither side. Skipping them also avoids 1 / 0
            // when eps is 0.
            if (x == a)
                continue;
            if (x > a) {
                above++;
                if (x < xp)
                    xp = x;
            } else if (x < a) {
                below++;
                if (x > xm)
                    xm = x;
            }
            double w = 1.0 / (eps + std::fabs(x - a));
            sw += w;
            swx += w * x;
        }
        // The limit is tested after the counting pass, so above, below, xp and xm describe the
        // final guess when the result is picked below.
        if (round == fe_median_rounds)
            break;
        // The step leads from the guess to the weighted mean. If all values equal the guess, this
        // is 0 / 0, but then both counts are 0 and the loop ends without using it.
        double step = swx / sw - a;
        double next;
        // At least two more values above than below means the guess is too low. The next guess is
        // the nearest larger value, pushed on by 1.5 times the step if the step also points up.
        if (above >= below + 2) {
            lower = a;
            next = step >= 0.0 ? xp + 1.5 * step : xp;
            if (next > upper)
                next = 0.5 * a + 0.5 * upper;
        } else if (below >= above + 2) {
            upper = a;
            next = step <= 0.0 ? xm + 1.5 * step : xm;
            if (next < lower)
                next = 0.5 * a + 0.5 * lower;
        } else {
            break;
        }
        eps = 1.5 * std::fabs(next - a);
        a = next;
    }
    // With an odd m the middle value is an element: the guess itself when the sides balance,
    // otherwise its neighbour on the fuller side. For 1, 2, 9 and a guess of 1.5, two values lie
    // above and one below, so the result is 2.
    if (m % 2 == 1)
        return above == below ? a : above > below ? xp : xm;
    if (above == below)
        return 0.5 * (xp + xm);
    return above > below ? 0.5 * (a + xp) : 0.5 * (xm + a);
}

double fe_runmedian(FDSevalCtx *ctx, double x, double n, double)
{
    FeRun *r = fe_run_state(ctx, n, RUN_MEDIAN);
    if (!r)
        return 0.0;
    r->count++;
    int64_t m;
    if (r->count > r->window) {
        r->ring[r->index] = x;
        fe_advance(r);
        m = r->window;
    } else {
        // While filling, x goes to slot count - 1 and index stays at 0. The first overwrite
        // therefore hits the oldest value.
        r->ring[r->count - 1] = x;
        m = r->count;
    }
    // The previous median is the first guess, since one new value seldom moves it far. The very
    // first call starts from the zeroed result.
    r->result = fe_median(r->ring, m, r->result);
    return r->result;
}

/* ---- Noise --------------------------------------------------------------- */

bool fe_seeded = false;
// The noise state is shared by all sources and call sites, so the values one expression sees
// depend on how many others have drawn.
bool fe_gauss_ready = false;
double fe_gauss[1024];
const double fe_ln10 = std::log(10.0);

double fe_wnoise(FDSevalCtx *, double, double, double)
{
    if (!fe_seeded) {
        // The fixed seed makes the sequence repeatable from run to run, as long as nothing else
        // draws from or seeds the same generator.
        VUsrand(4321);
        fe_seeded = true;
    }
    return VUfrand();
}

double fe_gnoise(FDSevalCtx *, double, double, double)
{
    if (!fe_gauss_ready) {
        VUsrand(4321);
        // Building the table seeds the generator again, even if fe_wnoise has been drawing.
        // Setting the flag keeps a later first call of fe_wnoise from seeding once more.
        fe_seeded = true;
        for (int i = 0; i < 512; i++) {
            double u1 = VUfrand();
            double u2 = VUfrand();
            // Box-Muller transform: each pair of uniform numbers gives two normal ones, so 512
            // rounds fill 1024 entries. The range test keeps log away from 0 and the square root
            // away from negative values.
            double r = u1 > 0.0 && u1 <= 1.0 ? std::sqrt(-2.0 * std::log(u1)) : std::fabs(u1);
            fe_gauss[2 * i] = r * std::cos(6.283185307179586 * u2);
            fe_gauss[2 * i + 1] = r * std::sin(6.283185307179586 * u2);
        }
        fe_gauss_ready = true;
    }
    // The mask keeps the low ten bits, an index from 0 to 1023, and so must change together with
    // the table size.
    return fe_gauss[VUrand() & 1023];
}

/* ---- Built-in functions -------------------------------------------------- */

// r = a - trunc(a / b) * b, the remainder the wave functions use.
double fe_wave_rest(double a, double b) { return a - std::trunc(a / b) * b; }

// Every operator has the same signature, so fe_run can call any of them through one pointer type;
// parameters an expression does not use stay unnamed.
#define FE_FN1(name, expr) \
    double name(FDSevalCtx *, double x, double, double) { return (expr); }
#define FE_FN2(name, expr) \
    double name(FDSevalCtx *, double a, double b, double) { return (expr); }

// Special inputs are settled in the expressions. Bit numbers above 31 leave the value unchanged,
// or read as 0 in bitget, because such a shift is undefined in C++; fmod by zero and logarithms of
// values at or below zero give 0 without a report.
FE_FN1(fe_abs, x >= 0.0 ? x : -x)
FE_FN1(fe_acos, std::acos(x))
FE_FN1(fe_asin, std::asin(x))
FE_FN1(fe_atan, std::atan(x))
FE_FN2(fe_atan2, std::atan2(a, b))
FE_FN2(fe_bitand, static_cast<double>(fe_u32(a) & fe_u32(b)))
FE_FN2(fe_bitor, static_cast<double>(fe_u32(a) | fe_u32(b)))
FE_FN2(fe_bitxor, static_cast<double>(fe_u32(a) ^ fe_u32(b)))
FE_FN2(fe_bitclear, static_cast<double>(fe_u32(b) <= 31 ? fe_u32(a) & ~(1u << fe_u32(b)) : fe_u32(a)))
FE_FN2(fe_bitget, fe_u32(b) <= 31 ? static_cast<double>((fe_u32(a) >> fe_u32(b)) & 1u) : 0.0)
FE_FN1(fe_bitnot, static_cast<double>(~fe_u32(x)))
FE_FN2(fe_bitset, static_cast<double>(fe_u32(b) <= 31 ? fe_u32(a) | (1u << fe_u32(b)) : fe_u32(a)))
FE_FN1(fe_ceil, std::ceil(x))
FE_FN1(fe_cos, std::cos(x))
FE_FN1(fe_cosh, std::cosh(x))
FE_FN1(fe_exp, std::exp(x))
FE_FN1(fe_exp10, std::exp(x * fe_ln10))
FE_FN1(fe_fabs, std::fabs(x))
FE_FN1(fe_floor, std::floor(x))
FE_FN2(fe_fmod, b == 0.0 ? 0.0 : std::fmod(a, b))
FE_FN2(fe_hypot, std::hypot(a, b))
FE_FN1(fe_log, x <= 0.0 ? 0.0 : std::log(x))
FE_FN1(fe_log10, x <= 0.0 ? 0.0 : std::log10(x))
FE_FN2(fe_max, b <= a ? a : b)
FE_FN2(fe_min, b <= a ? b : a)
FE_FN2(fe_rsaw, (b - fe_wave_rest(a, b)) / b)
FE_FN2(fe_saw, fe_wave_rest(a, b) / b)
FE_FN1(fe_sin, std::sin(x))
FE_FN1(fe_sinh, std::sinh(x))
FE_FN1(fe_sqrt, std::sqrt(x))
FE_FN1(fe_tan, std::tan(x))
FE_FN1(fe_tanh, std::tanh(x))

#undef FE_FN1
#undef FE_FN2

double fe_tri(FDSevalCtx *, double a, double b, double)
{
    // Rises from 0 to 1 over the first half of the period b and falls back over the second. For a
    // = 2.5 and b = 4 the rest 2.5 is past the middle and folds to 1.5, which gives 0.75.
    double r = fe_wave_rest(a, b);
    if (r > b / 2.0)
        r = b - r;
    return 2.0 * r / b;
}

double fe_time(FDSevalCtx *, double, double, double) { return static_cast<double>(std::time(nullptr)); }

struct FeBuiltin {
    const char *name;
    FDSevalOp function;
    // Number of arguments a call takes; fe_builtin hands it to its caller along with the function.
    int32_t argc;
};

// Searched from the top until the row with a null name, so the end row must stay last. Two names
// may share a function, as mean and runmean do.
const FeBuiltin FDSevalBuiltins[] = {
    {"abs", fe_abs, 1},         {"acos", fe_acos, 1},         {"asin", fe_asin, 1},
    {"atan", fe_atan, 1},       {"atan2", fe_atan2, 2},       {"bitand", fe_bitand, 2},
    {"bitclear", fe_bitclear, 2}, {"bitget", fe_bitget, 2},   {"bitnot", fe_bitnot, 1},
    {"bitor", fe_bitor, 2},     {"bitset", fe_bitset, 2},     {"bitxor", fe_bitxor, 2},
    {"ceil", fe_ceil, 1},       {"cos", fe_cos, 1},           {"cosh", fe_cosh, 1},
    {"delay", fe_delay, 2},     {"delta", fe_delta, 2},       {"exp", fe_exp, 1},
    {"exp10", fe_exp10, 1},     {"fabs", fe_fabs, 1},         {"floor", fe_floor, 1},
    {"fmod", fe_fmod, 2},       {"gnoise", fe_gnoise, 0},     {"hypot", fe_hypot, 2},
    {"log", fe_log, 1},         {"log10", fe_log10, 1},       {"max", fe_max, 2},
    {"mean", fe_mean, 2},       {"min", fe_min, 2},           {"pow", fe_pow, 2},
    {"rsaw", fe_rsaw, 2},       {"runmax", fe_runmax, 2},     {"runmean", fe_mean, 2},
    {"runmedian", fe_runmedian, 2}, {"runmin", fe_runmin, 2}, {"runsdev", fe_runsdev, 2},
    {"saw", fe_saw, 2},         {"sin", fe_sin, 1},           {"sinh", fe_sinh, 1},
    {"sqrt", fe_sqrt, 1},       {"tan", fe_tan, 1},           {"tanh", fe_tanh, 1},
    {"time", fe_time, 0},       {"tri", fe_tri, 2},           {"wnoise", fe_wnoise, 0},
    {nullptr, nullptr, 0},
};
static_assert(sizeof FDSevalBuiltins / sizeof FDSevalBuiltins[0] == 46, "45 built-in functions and the end row");

/* ---- The set's functions ------------------------------------------------- */

// The context of this set that source holds, or null.
FDSevalCtx *fe_ctx_of(DATASOURCE *source)
{
    // The release function's address serves as the type tag: private data stored by other code has
    // another one and is not cast to a context.
    if (!source || source->check != M_CHK_DSRC || source->auxRelease != fe_ctx_release)
        return nullptr;
    return static_cast<FDSevalCtx *>(source->aux);
}

// The program text that argv[1] holds, or null when the call has none (or
// its first argument is not a text, whatever argv[1] then holds).
const char *fe_text_arg(DATASOURCE *source, DSVAR *variable, int32_t type, int32_t argc, void **argv)
{
    if (argc < 2 || !argv || !argv[1])
        return nullptr;
    int32_t vtype = 0;
    FeArgValue value;
    std::memset(&value, 0, sizeof value);
    int32_t found = variable ? TdsvGetFcnArg(variable, type, 1, &vtype, &value)
                             : TdsGetFcnArg(source, type, 1, &vtype, &value);
    // A missing argument description is not a refusal; argv[1] is then taken as text.
    if (found && vtype != V_T_TYPE)
        return nullptr;
    return static_cast<const char *>(argv[1]);
}

// The two select functions: the value of the variable's program into its
// element (0, 0).
int32_t fe_select(DATASOURCE *source, DSVAR *variable, int32_t argc, void **argv, const char *phase)
{
    FDSevalCtx *ctx = fe_ctx_of(source);
    if (!ctx || !variable || variable->check != M_CHK_DSVAR)
        return 0;
    // The context is shared by every variable of the source, so each select sets these anew.
    // fcnType makes $n refer to this variable's arguments, and phase and variable appear in
    // reports.
    ctx->source = source;
    ctx->variable = variable;
    ctx->phase = phase;
    ctx->fcnType = V_FDS_SELECT;
    ctx->current = nullptr;

    FDSevalProgram *program = nullptr;
    bool keep = true;
    if (variable->aux && variable->auxRelease == fe_program_release) {
        program = static_cast<FDSevalProgram *>(variable->aux);
        if (program->owner != ctx->serial) {
            // Parsed under an earlier open: its variables are gone.
            TdsvSetAuxData(variable, nullptr, nullptr);
            fe_program_free(program);
            program = nullptr;
        }
    } else if (variable->aux) {
        keep = false;  // private data of another kind is not replaced
    }
    if (!program) {
        if (const char *text = fe_text_arg(source, variable, V_FDS_SELECT, argc, argv)) {
            program = fe_parse(ctx, text);
            // On success the variable owns the program, which keeps the histories of its running
            // functions from one select to the next. If it cannot be stored, it is freed after
            // this one run.
            if (program && keep && !TdsvSetAuxData(variable, program, fe_program_release))
                keep = false;
        }
    }
    // A missing or unparsed program runs as 0, so the variable is still written and the call still
    // succeeds.
    double value = fe_run(ctx, program);
    TdsvSetValue(variable, value, 0, 0);
    ctx->variable = nullptr;
    if (!keep)
        fe_program_free(program);
    return 1;
}

// The lambda runs during static initialization, which registers the set without an explicit call;
// the bool exists only to trigger it.
[[maybe_unused]] const bool fe_registered = [] {
    VI_register_builtin_fds("FDSeval", FDSeval);
    TI_hooks.fdsEvalCleanup = QNFDSevalcleanup;
    // The read and the selects store only through TdsvSetValue (into the
    // selected variable and into variable arguments), which tells each
    // store; they change no storage or link.
    dm_fcn_tells_changes(reinterpret_cast<const void *>(&FDSevalRead));
    dm_fcn_tells_changes(reinterpret_cast<const void *>(&FDSevalEvalString));
    dm_fcn_tells_changes(reinterpret_cast<const void *>(&FDSevalReadDsValue));
    return true;
}();

}  // namespace

/* ---- Context and evaluation (fdseval_internal.h) ------------------------- */

FDSevalCtx *fe_ctx_new(DATASOURCE *source)
{
    FDSevalCtx *ctx = nullptr;
    try {
        ctx = new FDSevalCtx;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    // $n in the initial equations must resolve to the arguments of the INIT call, so a new context
    // starts in that state.
    ctx->fcnType = V_FDS_INIT;
    ctx->phase = fe_phase_open;
    ctx->source = source;
    ctx->serial = ++fe_next_serial;
    fe_live_contexts++;
    return ctx;
}

void fe_ctx_free(FDSevalCtx *ctx)
{
    if (!ctx)
        return;
    // The update program goes first, because its nodes can point into variable slots that the
    // context owns.
    fe_program_free(ctx->update);
    delete ctx;
    fe_live_contexts--;
}

double *fe_var_slot(FDSevalCtx *ctx, int32_t name)
{
    auto it = ctx->varIndex.find(name);
    if (it != ctx->varIndex.end())
        return it->second;
    // A new variable starts at 0. Both varIndex and program nodes keep the slot's address, so vars
    // must be a container whose push_back does not move existing elements.
    ctx->vars.push_back(FeVar{name, 0.0});
    double *slot = &ctx->vars.back().value;
    ctx->varIndex.emplace(name, slot);
    return slot;
}

void fe_report(FDSevalCtx *ctx, std::string_view message)
{
    try {
        // Missing names are replaced by fixed words, so a report also works without a variable. A
        // division during a read with none selected ends in "(DS: name, DSV: NONE, FCN: Data
        // Source READ)".
        const char *ds = ctx && ctx->source && ctx->source->name ? ctx->source->name : "(null)";
        const char *dsv = ctx && ctx->variable && ctx->variable->name ? ctx->variable->name : "NONE";
        const char *phase = ctx && ctx->phase ? ctx->phase : "NONE";
        std::string text(message);
        text += " (DS: ";
        text += ds;
        text += ", DSV: ";
        text += dsv;
        text += ", FCN: ";
        text += phase;
        text += ")\n";
        VEerrsignal(VE_WARNING, 19, text.c_str(), "FDSeval");
    } catch (...) {
        // A report that cannot be formatted is dropped; evaluation goes on.
    }
}

double fe_run(FDSevalCtx *ctx, FDSevalProgram *program)
{
    // Storing into a variable from within a program may lead back to the same program. The inner
    // run gives 0, as both would otherwise share one stack and one set of nodes.
    if (!program || program->running)
        return 0.0;
    program->running = true;
    const FeInstr *code = program->code.data();
    const FeInstr *end = code + program->code.size();
    // sp points one past the top element. The loop does not check depth, so the stack must already
    // be sized for the deepest point of the code.
    double *sp = program->stack.data();
    double result = 0.0;
    for (const FeInstr *in = code; in < end;) {
        FDSevalNode *n = in->node;
        switch (in->code) {
        case FE_PUSH:
            *sp++ = n->value;
            break;
        case FE_OP0:
            // Operators with private state reach it only through ctx->current, so this must be set
            // before the call.
            ctx->current = n;
            *sp++ = n->value = n->op(ctx, 0.0, 0.0, 0.0);
            break;
        case FE_OP1:
            ctx->current = n;
            sp[-1] = n->value = n->op(ctx, sp[-1], 0.0, 0.0);
            break;
        case FE_OP2:
            ctx->current = n;
            // Operands lie in the order they were pushed. For 2 - 3 the stack holds 2 below 3, so
            // the call gets a = 2 and b = 3 and its result replaces the 2.
            sp--;
            sp[-1] = n->value = n->op(ctx, sp[-1], sp[0], 0.0);
            break;
        case FE_OP3:
            ctx->current = n;
            sp -= 2;
            sp[-1] = n->value = n->op(ctx, sp[-1], sp[0], sp[1]);
            break;
        case FE_BRANCH: {
            // The condition is popped here, so neither part finds it on the stack.
            double c = *--sp;
            if (!(c == c && c != 0.0)) {  // zero and NaN take the last part
                in = code + in->target;
                // Targets are indexes from the start of the code; continue skips the increment,
                // which would otherwise step past the target.
                continue;
            }
            break;
        }
        case FE_JUMP:
            in = code + in->target;
            continue;
        // Copies the chosen part's result into the node and leaves it on the stack for the
        // enclosing expression.
        case FE_CHOICE:
            n->value = sp[-1];
            break;
        case FE_END:
            // Takes the value off the stack without leaving the loop. If several are executed, the
            // last one decides the result.
            result = *--sp;
            break;
        }
        ++in;
    }
    ctx->current = nullptr;
    program->running = false;
    return result;
}

// For variable nodes, state is the slot address in the context, which the node does not own.
// Programs sharing a name thus share one value.
double fe_op_var(FDSevalCtx *ctx, double, double, double) { return *static_cast<double *>(ctx->current->state); }

double fe_op_setvar(FDSevalCtx *ctx, double a, double, double)
{
    *static_cast<double *>(ctx->current->state) = a;
    return a;
}

double fe_op_arg(FDSevalCtx *ctx, double, double, double)
{
    // For argument nodes the state field carries the number n itself, stored as a pointer-sized
    // integer, and must not be dereferenced or freed.
    int32_t n = static_cast<int32_t>(reinterpret_cast<intptr_t>(ctx->current->state));
    int32_t vtype;
    FeArgValue v;
    if (!fe_arg_get(ctx, n, &vtype, &v))
        return 0.0;
    switch (vtype) {
    case 5: return v.integer;
    case 8: return v.number;
    // No length is known for a text argument, so its terminator ends the scan; text in a variable
    // is limited by its buffer size instead.
    case V_T_TYPE: return v.text ? fe_decimal_prefix(v.text, SIZE_MAX) : 0.0;
    case V_T_DSVAR: return fe_dsvar_first(v.dsvar);
    default: return 0.0;
    }
}

double fe_op_setarg(FDSevalCtx *ctx, double a, double, double)
{
    int32_t n = static_cast<int32_t>(reinterpret_cast<intptr_t>(ctx->current->state));
    int32_t vtype;
    FeArgValue v;
    // Only an argument that is a variable can be assigned, in its element (0, 0). For other kinds
    // the store is skipped, but the expression still has the value a.
    if (fe_arg_get(ctx, n, &vtype, &v) && vtype == V_T_DSVAR && v.dsvar)
        TdsvSetValue(v.dsvar, a, 0, 0);
    return a;
}

double fe_op_choice(FDSevalCtx *, double, double b, double) { return b; }

double fe_op_neg(FDSevalCtx *, double a, double, double) { return -a; }

FDSevalOp fe_binary_op(int t)
{
    // Single-character operators arrive as their own character code, the others as FE_T_ tokens.
    // Null tells the caller that the token is no binary operator.
    switch (t) {
    case '+': return fe_add;
    case '-': return fe_sub;
    case '*': return fe_mul;
    case '/': return fe_div;
    case '%': return fe_mod;
    case '^': return fe_pow;
    case FE_T_EQ: return fe_eq;
    case FE_T_NE: return fe_ne;
    case FE_T_LT: return fe_lt;
    case FE_T_LE: return fe_le;
    case FE_T_GT: return fe_gt;
    case FE_T_GE: return fe_ge;
    default: return nullptr;
    }
}

// The built-in names are entered in the name table as calls are looked
// up, and compared by their numbers.
FDSevalOp fe_builtin(int32_t name, int32_t *argc)
{
    for (const FeBuiltin *b = FDSevalBuiltins; b->name; b++) {
        // On a miss argc is left untouched, so it may be read only when a function is returned.
        if (fe_name_number(b->name) == name) {
            *argc = b->argc;
            return b->function;
        }
    }
    return nullptr;
}

/* ---- Exported functions -------------------------------------------------- */

QN_BEGIN_DECLS

FDS_DESC FDSeval(void)
{
    // Marks the end of a parameter list; slots that an entry does not use are filled with it.
    static const FcnParam end = {nullptr, 0, 0, 0, 0.0, nullptr, 0};
    auto text = [](const char *name, const char *value) {
        return FcnParam{name, M_PARAM_TEXT, 0, 0, 0.0, value, 0};
    };
    auto variable = [](const char *name) { return FcnParam{name, M_PARAM_DSVAR, 0, 0, 0.0, nullptr, 0}; };
    auto desc = [&](uint32_t type, void *function, const char *name, FcnParam p1, FcnParam p2, FcnParam p3) {
        FcnDesc d{};
        d.type = type;
        d.function = function;
        d.name = name;
        d.clientData = 0;
        d.callStyle = 1;
        d.params[0] = p1;
        d.params[1] = p2;
        d.params[2] = p3;
        for (int i = 3; i < 10; i++)
            d.params[i] = end;
        return d;
    };
    // Built once at the first call and shared by all callers, since the returned pointers must
    // stay valid. The text parameters carry default programs: from i=0, successive reads with
    // i=i+1 make i 1, 2, 3.
    static FcnDesc descs[] = {
        desc(V_FDS_INIT, reinterpret_cast<void *>(FDSevalInit), "Initialize", text("Initial eqs", "i=0"), end, end),
        desc(V_FDS_TERM, reinterpret_cast<void *>(FDSevalTerm), "Terminate", end, end, end),
        desc(V_FDS_READ, reinterpret_cast<void *>(FDSevalRead), "Read", text("Update eqs", "i=i+1"), end, end),
        desc(V_FDS_SELECT, reinterpret_cast<void *>(FDSevalEvalString), "Eval String",
             text("expression", "wnoise()"), end, end),
        desc(V_FDS_SELECT, reinterpret_cast<void *>(FDSevalReadDsValue), "Read Data Source Value",
             text("expression", "$1 + $2"), variable("Value $1"), variable("Value $2")),
    };
    // The null entry ends the set, so a new function needs its pointer added before it.
    static FcnDesc *set[] = {&descs[0], &descs[1], &descs[2], &descs[3], &descs[4], nullptr};
    return set;
}

int32_t FDSevalInit(DATASOURCE *source, DSVAR *variable, int32_t argc, void **argv, intptr_t)
{
    try {
        if (!source || source->check != M_CHK_DSRC)
            return 0;
        // Opening again starts afresh: the old context is detached and then freed. Programs cached
        // in variables carry its serial and are dropped at their next select.
        if (FDSevalCtx *old = fe_ctx_of(source)) {
            TdsSetAuxData(source, nullptr, nullptr);
            fe_ctx_free(old);
        }
        FDSevalCtx *ctx = fe_ctx_new(source);
        if (!ctx)
            return 0;
        ctx->variable = variable;
        // From here the source owns the context; if it refuses, the context must be freed at once.
        if (!TdsSetAuxData(source, ctx, fe_ctx_release)) {
            fe_ctx_free(ctx);
            return 0;
        }
        if (const char *text = fe_text_arg(source, nullptr, V_FDS_INIT, argc, argv)) {
            FDSevalProgram *program = fe_parse(ctx, text);
            fe_run(ctx, program);
            // The initial program is needed once, but the variables it set live in the context,
            // where the update program and the selects find them.
            fe_program_free(program);
        }
        return 1;
    } catch (...) {
        // Exceptions end here, because the callers use a C interface; a failure is told by
        // returning 0.
        return 0;
    }
}

int32_t FDSevalTerm(DATASOURCE *source, DSVAR *, int32_t, void **, intptr_t)
{
    // Afterwards fe_ctx_of finds nothing, so reads and selects return 0 until the source is opened
    // again.
    if (FDSevalCtx *ctx = fe_ctx_of(source)) {
        TdsSetAuxData(source, nullptr, nullptr);
        fe_ctx_free(ctx);
    }
    return 0;
}

int32_t FDSevalRead(DATASOURCE *source, DSVAR *variable, int32_t argc, void **argv, intptr_t)
{
    try {
        FDSevalCtx *ctx = fe_ctx_of(source);
        if (!ctx)
            return 0;
        ctx->source = source;
        ctx->fcnType = V_FDS_READ;
        ctx->phase = fe_phase_read;
        ctx->current = nullptr;
        ctx->variable = variable;
        // Parsed at the first read and kept, so running functions carry their histories from read
        // to read. A changed update text takes effect only after the source is reopened.
        if (!ctx->update)
            if (const char *text = fe_text_arg(source, nullptr, V_FDS_READ, argc, argv))
                ctx->update = fe_parse(ctx, text);
        fe_run(ctx, ctx->update);
        return 1;
    } catch (...) {
        return 0;
    }
}

int32_t FDSevalEvalString(DATASOURCE *source, DSVAR *variable, int32_t argc, void **argv, intptr_t)
{
    try {
        return fe_select(source, variable, argc, argv, fe_phase_eval);
    } catch (...) {
        return 0;
    }
}

int32_t FDSevalReadDsValue(DATASOURCE *source, DSVAR *variable, int32_t argc, void **argv, intptr_t)
{
    try {
        return fe_select(source, variable, argc, argv, fe_phase_dsvalue);
    } catch (...) {
        return 0;
    }
}

void QNFDSevalcleanup(void)
{
    if (fe_live_contexts == 0)
        fe_names_reset();
}

QN_END_DECLS
