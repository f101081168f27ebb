/* Small utilities of the data-model family: plrrct (whole-degree polar to
 * rectangular over a fixed sine table, used by the graph and shape code),
 * cpybuf, the comment stripper Mcompress, the clock cycler qn_time and the
 * type-mismatch message bug. */
#include "qn_utility.h"

#include <cstring>
#include <ctime>

namespace {

// sin(k degrees) * 16384 rounded, k = 0..90; entry 21 is 5871 by design,
// and the results of plrrct depend on it.
constexpr int16_t ut_sine[91] = {
    0, 286, 572, 857, 1143, 1428, 1713, 1997, 2280, 2563,
    2845, 3126, 3406, 3686, 3964, 4240, 4516, 4790, 5063, 5334,
    5604, 5871, 6138, 6402, 6664, 6924, 7182, 7438, 7692, 7943,
    8192, 8438, 8682, 8923, 9162, 9397, 9630, 9860, 10087, 10311,
    10531, 10749, 10963, 11174, 11381, 11585, 11786, 11982, 12176, 12365,
    12551, 12733, 12911, 13085, 13255, 13421, 13583, 13741, 13894, 14044,
    14189, 14330, 14466, 14598, 14726, 14849, 14968, 15082, 15191, 15296,
    15396, 15491, 15582, 15668, 15749, 15826, 15897, 15964, 16026, 16083,
    16135, 16182, 16225, 16262, 16294, 16322, 16344, 16362, 16374, 16382,
    16384,
};

// One coordinate: radius times factor in 1/16384 units, rounded the way
// the fixed-point code always has (the negative side floors after adding
// the half). Products are formed in 64 bits so no radius overflows.
int64_t ut_scale(int32_t radius, int32_t factor, bool negative)
{
    if (radius <= 32768) {
        int64_t product = static_cast<int64_t>(radius) * factor;
        return negative ? (8192 - product) >> 14 : (product + 8192) >> 14;
    }
    double product = static_cast<double>(radius) * factor;
    return static_cast<int64_t>(negative ? 0.5 - product : 0.5 + product) >> 14;
}

int64_t ut_time_counter = 0;

bool ut_blank(int c)
{
    return c == ' ' || c == '\t';
}

} // namespace

/* Stores in x and y the whole-unit point at radius and angle degrees
 * (counter-clockwise from the positive x axis). */
void plrrct(int32_t radius, int32_t degrees, double *x, double *y)
{
    int32_t a = degrees % 360;
    if (a < 0)
        a += 360;
    bool yNegative = false, xNegative = false;
    if (a > 180) {
        a = 360 - a;
        yNegative = true;
    }
    if (a > 90) {
        a = 180 - a;
        xNegative = true;
    }
    int64_t px = ut_scale(radius, ut_sine[90 - a], xNegative);
    int64_t py = ut_scale(radius, ut_sine[a], yNegative);
    if (x)
        *x = static_cast<double>(px);
    if (y)
        *y = static_cast<double>(py);
}

/* Copies n bytes, correct when the areas overlap; returns destination. */
void *cpybuf(void *destination, const void *source, int32_t n)
{
    if (n > 0 && destination && source)
        std::memmove(destination, source, static_cast<size_t>(n));
    return destination;
}

/* Copies input to output without comments (nesting), collapsing runs of
 * blanks and of newlines to one; strings are copied verbatim. A '/' or '*'
 * is held until the next character shows whether it opens or closes a
 * comment; one still held at the end is dropped. Returns EOF. */
int Mcompress(FILE *input, FILE *output)
{
    int depth = 0;          // comment nesting level
    bool inString = false;  // inside a double-quoted string
    bool escaped = false;   // the previous string character was a backslash
    int held = 0;           // '/' or '*' waiting for the next character
    int last = 0;           // last character written
    auto put = [&](int c) {
        fputc(c, output);
        last = c;
    };
    if (!input || !output)
        return EOF;
    int c;
    while ((c = fgetc(input)) != EOF) {
        if (inString) {
            put(c);
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (held == '/' && c == '*') {
            depth++;
            held = 0;
            continue;
        }
        if (held == '*' && c == '/' && depth > 0) {
            depth--;
            held = 0;
            continue;
        }
        if (depth > 0) {
            held = (c == '/' || c == '*') ? c : 0;
            continue;
        }
        if (held) {
            put(held);
            held = 0;
        }
        if (c == '/' || c == '*')
            held = c;
        else if (c == '"') {
            put(c);
            inString = true;
        } else if (ut_blank(c)) {
            if (!ut_blank(last) && last != '\n')
                put(c);
        } else if (c == '\n') {
            if (last != '\n')
                put(c);
        } else
            put(c);
    }
    return EOF;
}

/* With n = -1 resets the cycle and returns 0. Otherwise returns the hour
 * (counter mod n = 0), minute (1) or second (2) of the local time, 0 for
 * any other remainder, and advances the counter. With n = 0 there is no
 * cycle: the result is 0 and the counter still advances. */
int32_t qn_time(int32_t n)
{
    if (n == -1) {
        ut_time_counter = 0;
        return 0;
    }
    int64_t field = n == 0 ? -1 : ut_time_counter % n;
    ut_time_counter++;
    if (field < 0 || field > 2)
        return 0;
    time_t now = time(nullptr);
    struct tm local;
    if (!localtime_r(&now, &local))
        return 0;
    return field == 0 ? local.tm_hour : field == 1 ? local.tm_min : local.tm_sec;
}

void bug(int32_t got, int32_t expected)
{
    fprintf(stderr, "unexpected type passed: got: %d expected %d\n", got, expected);
}
