// Small utilities: plrrct over the fixed sine table, cpybuf on overlapping
// areas, the Mcompress comment stripper, the qn_time cycle and bug().
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "qn_utility.h"

namespace {

// The tests call one utility at a time and compare exact results; Mcompress is reached through the
// helper below, which gives it memory streams in place of files and also expects EOF as its
// answer. The qn_time tests depend on a position which that function keeps between calls, so they
// first reset it with an argument of -1 and then read in a fixed order. Since they compare with
// the wall clock, an attempt during which the second changed is thrown away and repeated, up to
// five times.
std::string compress(const std::string &text)
{
    FILE *in = fmemopen(const_cast<char *>(text.data()), text.size(), "r");
    char *out = nullptr;
    size_t size = 0;
    FILE *outFile = open_memstream(&out, &size);
    EXPECT_EQ(Mcompress(in, outFile), EOF);
    fclose(in);
    // Closing the memory stream flushes it and settles out and size, so the string may be built
    // only after this. The buffer then belongs to the caller, hence the free below.
    fclose(outFile);
    std::string result(out, size);
    free(out);
    return result;
}

} // namespace

TEST(Utility, PlrrctQuadrantsAndRounding)
{
    struct Case {
        int32_t radius, degrees;
        double x, y;
    };
    // Results are whole numbers: at 200 degrees 100 * cos is -93.97, giving -94, and 100 * sin is
    // -34.2, giving -34. The large radii are not mirror images: x is 86602 at 30 degrees but
    // -86603 at 210.
    const Case cases[] = {
        {100, 0, 100, 0},     {100, 90, 0, 100},     {100, 180, -100, 0},   {100, -90, 0, -100},
        {100, 450, 0, 100},   {100, 270, 0, -100},   {100, 360, 100, 0},    {100, -360, 100, 0},
        {100, 135, -71, 71},  {100, 200, -94, -34},  {100, 45, 71, 71},     {100, 315, 71, -71},
        {0, 77, 0, 0},
        // Entry 21 of the table is 5871, not the rounded 5872.
        {16384, 21, 15296, 5871},
        // Beyond 32768 the products are formed in floating point.
        {40000, 180, -40000, 0},
        {100000, 30, 86602, 50000},
        {100000, 210, -86603, -50000},
    };
    for (const Case &c : cases) {
        // No row expects 1e9, so an output that plrrct leaves unwritten fails the comparison.
        double x = 1e9, y = 1e9;
        plrrct(c.radius, c.degrees, &x, &y);
        EXPECT_EQ(x, c.x) << c.radius << " at " << c.degrees;
        EXPECT_EQ(y, c.y) << c.radius << " at " << c.degrees;
    }
}

TEST(Utility, PlrrctExtremeArgumentsDoNotOverflow)
{
    double x = 0, y = 0;
    plrrct(INT32_MIN, 0, &x, &y);  // 64-bit products
    EXPECT_EQ(x, -2147483648.0);
    EXPECT_EQ(y, 0);
    plrrct(INT32_MAX, INT32_MIN, &x, &y);
    // The direction is left open here. The length must stay near the radius: 2147483647 squared is
    // about 4.61e18, just under the bound.
    EXPECT_LE(x * x + y * y, 4.7e18);
}

TEST(Utility, CpybufHandlesOverlap)
{
    char a[] = "abcdefgh";
    // Moving up by two needs care: a plain forward byte copy would read bytes it had already
    // overwritten and give "abababah".
    EXPECT_EQ(cpybuf(a + 2, a, 5), a + 2);
    EXPECT_STREQ(a, "ababcdeh");
    char b[] = "abcdefgh";
    // This is the opposite overlap, where copying from the last byte backwards would spoil the
    // source.
    cpybuf(b, b + 3, 5);
    EXPECT_STREQ(b, "defghfgh");
    char c[] = "xyz";
    cpybuf(c, "qqq", 0);
    cpybuf(c, "qqq", -4);
    EXPECT_STREQ(c, "xyz");
}

TEST(Utility, McompressRules)
{
    struct Case {
        const char *in, *out;
    };
    const Case cases[] = {
        {"a  b", "a b"},
        {"a \t b", "a b"},
        {"a /* note */ b", "a b"},
        {"a/* note */b", "ab"},
        {"a /* outer /* inner */ still */ b", "a b"},
        {"\"in  string /* kept */\" x", "\"in  string /* kept */\" x"},
        {"\"esc \\\" quote  \"  y", "\"esc \\\" quote  \" y"},
        {"\"back\\\\\"  z", "\"back\\\\\" z"},
        {"l1\n\n\nl2\n", "l1\nl2\n"},
        {"x\n  y", "x\ny"},
        {"a/b*c", "a/b*c"},
        {"a**/b", "a**/b"},  // no comment is open: the closer is text
        {"end/", "end"},      // a held '/' at the end is dropped
        {"end*", "end"},
        {"/**/x", "x"},
        {"p /* a\n b\n */ q", "p q"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(compress(c.in), c.out) << "input: " << c.in;
}

TEST(Utility, QnTimeCyclesHourMinuteSecond)
{
    // The clock may tick between our reading and qn_time's: retry then.
    for (int attempt = 0; attempt < 5; attempt++) {
        time_t before = time(nullptr);
        EXPECT_EQ(qn_time(-1), 0);
        // Declarators are initialized from left to right, so the three calls surely run as hour,
        // minute, second.
        int32_t h = qn_time(3), m = qn_time(3), s = qn_time(3);
        int32_t h2 = qn_time(3);
        time_t after = time(nullptr);
        if (before != after)
            continue;
        struct tm local;
        localtime_r(&before, &local);
        EXPECT_EQ(h, local.tm_hour);
        EXPECT_EQ(m, local.tm_min);
        EXPECT_EQ(s, local.tm_sec);
        EXPECT_EQ(h2, local.tm_hour);  // the cycle starts again
        return;
    }
    ADD_FAILURE() << "the clock never held still";
}

TEST(Utility, QnTimeOtherRemaindersAndZeroCycle)
{
    for (int attempt = 0; attempt < 5; attempt++) {
        time_t before = time(nullptr);
        qn_time(-1);
        int32_t r[5];
        // With a cycle of five, positions 0 to 2 give the time and positions 3 and 4 give 0.
        for (int32_t &v : r)
            v = qn_time(5);
        // A zero cycle length divides by nothing: it gives 0 and advances.
        qn_time(-1);
        // This call uses up the hour's position, so the next one with length 3 answers the minute.
        int32_t z = qn_time(0);
        int32_t afterZero = qn_time(3);
        time_t after = time(nullptr);
        if (before != after)
            continue;
        struct tm local;
        localtime_r(&before, &local);
        EXPECT_EQ(r[0], local.tm_hour);
        EXPECT_EQ(r[1], local.tm_min);
        EXPECT_EQ(r[2], local.tm_sec);
        EXPECT_EQ(r[3], 0);
        EXPECT_EQ(r[4], 0);
        EXPECT_EQ(z, 0);
        EXPECT_EQ(afterZero, local.tm_min);
        return;
    }
    ADD_FAILURE() << "the clock never held still";
}

TEST(Utility, BugWritesTheMismatchMessage)
{
    testing::internal::CaptureStderr();
    bug(7, -2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "unexpected type passed: got: 7 expected -2\n");
}
