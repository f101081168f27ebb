// Bounded formatter: the exact text of every conversion, the bound, and the
// check of user formats.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "qn_sprintf.h"

namespace {

// Checks the formatter in two ways: what text VIsprintf writes within a given size, and which user
// formats VIsprintfCheckFormat accepts for a value type. A shared table pairs each format with its
// arguments and exact text; one test walks it with ample room and another at every size around the
// text's length. The remaining tests make direct calls for bounds, wrapping widths, long
// fractions, the locale and bad arguments. The last group ties the two functions together by
// formatting strings that the check has accepted.
enum class Arg { None, Int, Int2, Dbl, Str };

// The kind decides which value fields are read; the others hold filler. For Int2, i is passed
// first and feeds the '*', while i2 is the number converted: 5 and 42 with "%*d" give "   42".
struct Case {
    const char *format;
    Arg kind;
    int i;
    double d;
    const char *s;
    const char *expected;
    int i2 = 0; // second int for a '*' width or precision
};

// These helpers fill Case by position, so a change to its field order must be repeated in all
// five.
Case I(const char *f, int v, const char *e) { return {f, Arg::Int, v, 0, nullptr, e}; }
// The converted value v goes last because i2 follows expected in Case.
Case I2(const char *f, int a, int v, const char *e) { return {f, Arg::Int2, a, 0, nullptr, e, v}; }
// The double parameter turns whole numbers such as 0 or 5 into doubles before they reach the
// formatter, which reads a double for these conversions.
Case D(const char *f, double v, const char *e) { return {f, Arg::Dbl, 0, v, nullptr, e}; }
Case S(const char *f, const char *v, const char *e) { return {f, Arg::Str, 0, 0, v, e}; }
Case N(const char *f, const char *e) { return {f, Arg::None, 0, 0, nullptr, e}; }

// Each kind has its own call because the formatter learns argument types only from the format; an
// int passed where it reads a double would be misread.
char *run(const Case &c, char *buf, int32_t size)
{
    switch (c.kind) {
    case Arg::None:
        return VIsprintf(buf, size, c.format);
    case Arg::Int:
        return VIsprintf(buf, size, c.format, c.i);
    case Arg::Int2:
        return VIsprintf(buf, size, c.format, c.i, c.i2);
    case Arg::Dbl:
        return VIsprintf(buf, size, c.format, c.d);
    case Arg::Str:
        return VIsprintf(buf, size, c.format, c.s);
    }
    return nullptr;
}

const double kInf = std::numeric_limits<double>::infinity();

// The table is built on the first call and lives until the program ends, so the reference stays
// valid for both tests that walk it.
const std::vector<Case> &cases()
{
    // The expected texts are this formatter's own and cannot be regenerated with C's printf. For
    // example "%.0d" of 0 gives "0" and not an empty text, "%#o" of 0 gives "00", "%+u" of 5 keeps
    // the plus, "%hd" of 70000 is not cut to a short, and "%g" of 0.5 loses its leading zero. A
    // '0' flag also overrides '-' for "%-04d" and "%-05s", but "%-05r" pads with zeros on the
    // right.
    static const std::vector<Case> table = {
        // integers
        I("%d", 42, "42"), I("%d", -2147483647 - 1, "-2147483648"), I("%i", -7, "-7"),
        I("%5d", 42, "   42"), I("%-5d|", 42, "42   |"), I("%05d", 42, "00042"),
        I("%04d", -5, "-005"), I("%-04d", -5, "-005"), I("%+d", 5, "+5"), I("% d", 5, " 5"),
        I("%+ d", 5, "+5"), I("% d", -5, "-5"), I("%.3d", 5, "005"), I("%6.3d", 5, "   005"),
        I("%06.3d", 5, "000005"), I("%.0d", 0, "0"), I("%hd", 70000, "70000"), I("%ld", 7, "7"),
        I("%u", -1, "4294967295"), I("%+u", 5, "5"), I("%o", 8, "10"), I("%#o", 8, "010"),
        I("%#o", 0, "00"), I("%#5o", 8, "  010"), I("%#.5o", 8, "00010"), I("%x", 255, "ff"),
        I("%X", -1, "FFFFFFFF"), I("%#x", 0, "0x0"), I("%#X", 255, "0XFF"), I("%#8x", 255, "    0xff"),
        I("%#08x", 255, "0x0000ff"), I("%08x", 255, "000000ff"), I("%p", 255, "0xff"),
        I("%-6p|", 255, "0xff  |"), I2("%*d", 5, 42, "   42"), I2("%*d", -5, 42, "42   "),
        I2("%.*d", 4, 7, "0007"), I2("%.*d", -4, 7, "0007"), I("%.-3d", 7, "7"), I("%.+3d", 7, "007"),
        I("%lld", 7, "ld"),
        // characters and strings
        I("%c", 'A', "A"), I("%3c", 'A', "  A"), I("%-3c|", 'A', "A  |"), I("%03c", 'A', "  A"),
        S("%s", "abc", "abc"), S("%5s", "abc", "  abc"), S("%-5s|", "abc", "abc  |"),
        S("%05s", "abc", "00abc"), S("%-05s", "abc", "00abc"), S("%.2s", "abc", "ab"),
        S("%5.2s", "abc", "   ab"), S("%10.20s", "abc", "abc"), S("%.0s", "abc", "abc"),
        S("%.s", "abc", "abc"), S("[%s]", nullptr, "[]"), S("[%3s]", nullptr, "[   ]"),
        // Roman numerals
        I("%r", 1994, "mcmxciv"), I("%R", 1994, "MCMXCIV"), I("%r", 999, "cmxcix"), I("%R", 0, ""),
        I("%+r", 0, "+"), I("%-05r", 4, "iv000"), I("%05r", 4, "000iv"), I("%r", -4, "-iv"),
        I("%r", 3000, "mmm"), I("%R", 4444, "MMMMCDXLIV"), I("%6r|", 4, "    iv|"), I("% r", 4, " iv"),
        I("%1r", 8, "viii"),
        // what is not a conversion
        N("%5%", "%"), N("%%", "%"), N("%q", "q"), N("abc%3", "abc   "), N("abc%", "abc"),
        N("%03", "000"), N("%-3.2l", "   "),
        // escapes
        N("\\101B", "AB"), N("a\\0b", "a"), N("a\\000b", "a"), N("\\z", "\\z"), N("\\n\\t", "\n\t"),
        N("\\r\\b\\f", "\r\b\f"), N("\\'", "'"), N("\\\\", "\\"), N("a\\", "a\\"), N("\\1012", "A2"),
        N("\\18", "\0018"), N("\\%d", "\\%d"), N("\\\"", "\\\""),
        // floating point
        D("%f", 1.5, "1.500000"), D("%f", 0, "0.000000"), D("%f", -0.0000001, "0.000000"),
        D("%+f", -0.0000001, "-0.000000"), D("% f", 1, " 1.000000"), D("%f", -1.25, "-1.250000"),
        D("%.0f", 2.5, "3"), D("%.0f", 0.4, "0"), D("%#.0f", 3, "3."), D("%.f", 3.7, "4"),
        D("%10.3f", 3.14159, "     3.142"), D("%-10.3f|", 3.14159, "3.142     |"),
        D("%010.3f", -3.14159, "-00003.142"), D("%+.2f", 1, "+1.00"), D("%.2f", 0.999, "1.00"),
        D("%f", 2147483647.0, "2147483647.000000"), D("%f", 3e9, "3.000000e+09"),
        D("%f", -2147483648.0, "-2.147484e+09"), D("%e", 0, "0.000000e+00"), D("%.0e", 5, "5e+00"),
        D("%#.0e", 5, "5.e+00"), D("%e", 123.456, "1.234560e+02"), D("%E", 0.000123, "1.230000E-04"),
        D("%e", 1e100, "1.000000e+100"), D("%.1e", 9.99, "1.0e+01"), D("%12.2e|", -1234.5, "   -1.23e+03|"),
        D("%-12.2e|", 1234.5, "1.23e+03    |"), D("%012.2e", -1234.5, "-0001.23e+03"),
        D("%g", 1234567, "1234567"), D("%g", 12345678, "1.234568e+07"), D("%g", 0.0001, "0.0001"),
        D("%g", 0.00001, "1e-05"), D("%g", 0.5, ".5"), D("%g", 0.05, "0.05"), D("%g", 1.5, "1.5"),
        D("%g", 100, "100"), D("%g", 0, "0"), D("%#g", 1.5, "1.500000"), D("%G", 1e-10, "1E-10"),
        D("%10g|", 1.5, "  1.5|"), D("%-8g|", 0.5, ".5|"), D("%08g", 1.5, "1.5"), D("%010g", 1.5, "  1.5"),
        D("%.2g", 1234, "1.23e+03"), D("%.0g", 5, "5"),
        // special values
        D("%f", kInf, "Inf"), D("%e", kInf, "Inf"), D("%.8f", kInf, "Infinity"),
        D("%-6f|", -kInf, "-Inf  |"), D("%6f", kInf, "   Inf"), D("%+f", kInf, "+Inf"),
        D("%06f", kInf, "   Inf"), D("% g", kInf, " Inf"),
        D("%f", std::numeric_limits<double>::quiet_NaN(), "-NaN"),
        // precisions past the 32-bit fraction
        D("%.12f", 0.1, "0.100000000000"), D("%.15f", 0.5, "0.500000000000000"),
        D("%.10f", 0.99999999999999, "1.0000000000"), D("%.10e", 9.99999999999, "1.0000000000e+01"),
        D("%.12f", 2.25, "2.250000000000"), D("%.12g", 0.25, ".25"),
    };
    return table;
}

// Cases have no names, so the format identifies the failing row in a message.
std::string show(const Case &c)
{
    return std::string("format \"") + c.format + "\"";
}

TEST(Sprintf, EveryConversionGivesItsText)
{
    for (const Case &c : cases()) {
        char buf[256];
        // A non-zero filler keeps a stray zero byte in the buffer from passing for the terminator.
        std::memset(buf, 0x7f, sizeof buf);
        char *r = run(c, buf, sizeof buf);
        EXPECT_EQ(r, buf) << show(c);
        EXPECT_EQ(std::string(buf), std::string(c.expected)) << show(c);
    }
}

// At every size the result is either the whole text or a terminated prefix
// with result 0, and nothing past the size is touched.
TEST(Sprintf, NeverWritesPastTheBound)
{
    for (const Case &c : cases()) {
        size_t full = std::strlen(c.expected);
        // Sizes run from room for the terminator alone to one byte more than needed. For "abc"
        // that is 1 to 5: 1 to 3 are too small, 4 fits exactly and 5 has a byte to spare.
        for (int32_t size = 1; size <= static_cast<int32_t>(full) + 2; ++size) {
            char buf[300];
            std::memset(buf, 0x7f, sizeof buf);
            char *r = run(c, buf, size);
            // Index size is the first byte outside the bound; it and the rest of the buffer must
            // still hold the filler.
            for (size_t k = static_cast<size_t>(size); k < sizeof buf; ++k)
                ASSERT_EQ(buf[k], 0x7f) << show(c) << " size " << size;
            size_t got = std::strlen(buf);
            // A length below size proves that the terminator was stored inside the bound.
            ASSERT_LT(got, static_cast<size_t>(size)) << show(c);
            EXPECT_EQ(std::string(c.expected).substr(0, got), std::string(buf)) << show(c);
            // Success implies the whole text, but enough room does not imply success: "%5%" yields
            // one character, yet fails at size 3 because its width of 5 is checked too.
            if (r) {
                EXPECT_EQ(std::string(buf), std::string(c.expected)) << show(c) << " size " << size;
            }
            // At size equal to full the characters fit but the terminator does not, so this must
            // fail as well.
            if (static_cast<size_t>(size) <= full) {
                EXPECT_EQ(r, nullptr) << show(c) << " size " << size;
            }
        }
    }
}

TEST(Sprintf, OverlongTextKeepsItsFirstSizeMinusOneCharacters)
{
    char buf[8];
    EXPECT_EQ(VIsprintf(buf, 3, "abc"), nullptr);
    EXPECT_STREQ(buf, "ab");
    EXPECT_EQ(VIsprintf(buf, 4, "abc"), buf);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(VIsprintf(buf, 1, "abc"), nullptr);
    EXPECT_STREQ(buf, "");
    // An empty text needs only the terminator, so size 1 is enough.
    EXPECT_EQ(VIsprintf(buf, 1, ""), buf);
}

TEST(Sprintf, WidthAtLeastTheSpaceLeftFails)
{
    char buf[16];
    std::memset(buf, 'z', sizeof buf);
    // After "ab" 8 of the 10 bytes are left, and a width of 8 would leave none for the terminator.
    // The field is refused whole, with no padding written.
    EXPECT_EQ(VIsprintf(buf, 10, "ab%8d", 1), nullptr);
    EXPECT_STREQ(buf, "ab");
    // 2 characters, a field of 7 and the terminator fill the 10 bytes exactly.
    EXPECT_EQ(VIsprintf(buf, 10, "ab%7d", 1), buf);
    EXPECT_STREQ(buf, "ab      1");
    // '%5%' writes one character, yet its width is checked all the same.
    EXPECT_EQ(VIsprintf(buf, 5, "%5%"), nullptr);
    EXPECT_STREQ(buf, "");
}

TEST(Sprintf, WidthsAndPrecisionsKeepSixteenBits)
{
    std::vector<char> big(70000);
    ASSERT_EQ(VIsprintf(big.data(), static_cast<int32_t>(big.size()), "%70000d", 42), big.data());
    EXPECT_EQ(std::strlen(big.data()), 4464u); // 70000 - 65536
    // A '*' width takes the low 16 bits of its argument.
    ASSERT_EQ(VIsprintf(big.data(), 100, "%*d", 65536 + 3, 7), big.data());
    // 65539 keeps 3 in its low 16 bits, so the single digit gets two spaces.
    EXPECT_STREQ(big.data(), "  7");
}

// Huge fields end at the bound instead of running on.
TEST(Sprintf, HugeFieldsStopAtTheBound)
{
    char buf[64];
    std::memset(buf, 0x7f, sizeof buf);
    // 30000 still fits in a signed 16-bit number, so this precision does not wrap and the bound
    // alone stops the digits.
    EXPECT_EQ(VIsprintf(buf, 50, "%.30000f", 1.0), nullptr);
    EXPECT_EQ(std::strlen(buf), 49u);
    EXPECT_EQ(std::string(buf, 4), "1.00");
    EXPECT_EQ(buf[50], 0x7f);
    // The smallest int has no positive counterpart in 32 bits. Its numeral would need over two
    // million 'm's, so size 20 leaves the sign and 18 of them.
    EXPECT_EQ(VIsprintf(buf, 20, "%r", -2147483647 - 1), nullptr);
    EXPECT_EQ(std::string(buf), "-" + std::string(18, 'm'));
    // Precision digits wrap to a negative 16-bit value: the padding runs to
    // the bound.
    std::memset(buf, 0x7f, sizeof buf);
    // 40000 wraps to 40000 - 65536 = -25536.
    EXPECT_EQ(VIsprintf(buf, 20, "%.40000s", "abc"), nullptr);
    EXPECT_EQ(std::string(buf), std::string(19, ' '));
    EXPECT_EQ(buf[20], 0x7f);
    // A negative '*' precision counts by its size.
    EXPECT_EQ(VIsprintf(buf, 20, "%.*s", -2, "abc"), buf);
    EXPECT_STREQ(buf, "ab");
}

// A %g text whose dropped zeros would not have fitted still fits.
TEST(Sprintf, DroppedZerosAreNeverStored)
{
    char buf[8];
    std::memset(buf, 0x7f, sizeof buf);
    // With all six decimals "1.500000" would need 9 bytes; without its zeros it needs 4.
    EXPECT_EQ(VIsprintf(buf, 4, "%g", 1.5), buf);
    EXPECT_STREQ(buf, "1.5");
    EXPECT_EQ(VIsprintf(buf, 3, "%g", 1.5), nullptr);
    // The failed call still leaves a terminated prefix.
    EXPECT_STREQ(buf, "1.");
}

TEST(Sprintf, StringIsReadOnlyUpToThePrecision)
{
    // The array has no terminator, so the precision of 3 is the only thing that ends the read; a
    // fourth byte would lie outside it.
    const char unterminated[3] = {'a', 'b', 'c'};
    char buf[16];
    ASSERT_EQ(VIsprintf(buf, sizeof buf, "%.3s", unterminated), buf);
    EXPECT_STREQ(buf, "abc");
}

// Fraction digits beyond the 32-bit integer keep the true digits of the
// double, carry through nines and never show a digit above 9.
TEST(Sprintf, LongFractionsAreExactDigits)
{
    char buf[128];
    // 0.125 is exact in binary, so every digit after the third must be zero.
    ASSERT_EQ(VIsprintf(buf, sizeof buf, "%.30f", 0.125), buf);
    EXPECT_STREQ(buf, "0.125000000000000000000000000000");
    ASSERT_EQ(VIsprintf(buf, sizeof buf, "%.20f", 1.0 / 3), buf);
    // Only 16 decimals are compared, because the double nearest to 1/3 departs from a run of
    // threes at the 17th. The length check covers the rest: "0." and 20 decimals make 22.
    EXPECT_EQ(std::string(buf).substr(0, 18), "0.3333333333333333");
    EXPECT_EQ(std::strlen(buf), 22u);
    for (const char *p = buf; *p; ++p)
        EXPECT_TRUE((*p >= '0' && *p <= '9') || *p == '.');
    // A value just below 1 whose products round up to a whole unit.
    ASSERT_EQ(VIsprintf(buf, sizeof buf, "%f", 0.9999999999999999), buf);
    EXPECT_STREQ(buf, "1.000000");
    ASSERT_EQ(VIsprintf(buf, sizeof buf, "%.9f", 0.9999999999999999), buf);
    EXPECT_STREQ(buf, "1.000000000");
}

// The digits are the formatter's own, so a locale with a decimal comma
// changes nothing.
TEST(Sprintf, NumberTextIgnoresTheLocale)
{
    // Systems spell the same locale differently; setlocale returns null for one that is not
    // installed and leaves the current one in place.
    const char *names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
    const char *chosen = nullptr;
    for (const char *n : names)
        if (std::setlocale(LC_NUMERIC, n)) {
            chosen = n;
            break;
        }
    if (!chosen)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    char buf[64];
    EXPECT_EQ(VIsprintf(buf, sizeof buf, "%.2f %e %g", 1.5, 2.0, 0.25), buf);
    // The locale belongs to the whole process, so it is put back for later tests. The check above
    // is an EXPECT and not an ASSERT so that a failure there still reaches this line.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_STREQ(buf, "1.50 2.000000e+00 .25");
}

TEST(Sprintf, BadCallsWriteNothingAndFail)
{
    char buf[4] = {'x', 'x', 'x', 'x'};
    // With size 0 there is no room even for a terminator, so the first byte must survive.
    EXPECT_EQ(VIsprintf(buf, 0, "abc"), nullptr);
    EXPECT_EQ(buf[0], 'x');
    EXPECT_EQ(VIsprintf(nullptr, 10, "abc"), nullptr);
    // A null format fails too, but here the buffer is usable and receives an empty string.
    EXPECT_EQ(VIsprintf(buf, sizeof buf, nullptr), nullptr);
    EXPECT_STREQ(buf, "");
}

/* ---- VIsprintfCheckFormat ------------------------------------------------ */

TEST(SprintfCheckFormat, SuitabilityByValueType)
{
    // Type 0 takes "%d", "%s" and "%f" alike, yet still refuses "%r" and formats that convert
    // nothing.
    struct {
        const char *format;
        int32_t type;
        int32_t expected;
    } table[] = {
        {"%5.2f", 8, 1}, {"%5.2f", 7, 1}, {"%5.2f", 9, 0}, {"%g", 7, 1}, {"%E", 8, 1},
        {"%d", 7, 0},    {"%s", 5, 0},    {"%s", 9, 1},    {"%d", 9, 0}, {"%r", 0, 0},
        {"%R", 3, 0},    {"%d", 0, 1},    {"%s", 0, 1},    {"%f", 0, 1}, {"%c", 3, 1},
        {"%p", 1, 1},    {"%X", 6, 1},    {"%u", -1, 1},   {"%q", 0, 0}, {"%%", 0, 0},
        {"abc", 0, 0},   {"abc%", 0, 0},  {"", 0, 0},      {"%5", 1, 0},
        {"Value: %-08.3lf units", 8, 1},
    };
    for (const auto &t : table)
        EXPECT_EQ(VIsprintfCheckFormat(t.format, nullptr, nullptr, t.type, nullptr), t.expected)
            << t.format << " type " << t.type;
}

TEST(SprintfCheckFormat, ReportsConversionWidthAndDescriptor)
{
    char conv = 0;
    int32_t width = -1;
    VIsprintfDesc d;
    const char *format = "Value: %-08.3lf units";
    ASSERT_EQ(VIsprintfCheckFormat(format, &conv, &width, 8, &d), 1);
    EXPECT_EQ(conv, 'f');
    EXPECT_EQ(width, 8);
    EXPECT_EQ(d.type, 8u);
    // EXPECT_EQ compares addresses here: the descriptor points into the caller's format, which
    // must therefore outlive it.
    EXPECT_EQ(d.format, format);
    EXPECT_EQ(d.literal, format);
    // The length includes the '%' that opens the conversion: "Value: " has 7 characters, plus 1.
    EXPECT_EQ(d.literalLength, 8u);
    EXPECT_EQ(d.leftJustify, 1u);
    EXPECT_EQ(d.pad, '0');
    EXPECT_EQ(d.sign, 0);
    EXPECT_EQ(d.width, 8u);
    EXPECT_EQ(d.precision, 3u);
    // This stays 0 for a precision written as digits; the ".*" format further down sets it to 1.
    EXPECT_EQ(d.precisionGiven, 0u);
    EXPECT_EQ(d.isLong, 1u);
    EXPECT_EQ(d.conversion, 'f');
    ASSERT_NE(d.rest, nullptr);
    EXPECT_STREQ(d.rest, " units");

    // The same descriptor is used again, so literal and rest must be set back to null when no text
    // surrounds the conversion.
    ASSERT_EQ(VIsprintfCheckFormat("%5.2f", &conv, &width, 8, &d), 1);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(d.literal, nullptr);
    EXPECT_EQ(d.literalLength, 0u);
    EXPECT_EQ(d.pad, ' ');
    EXPECT_EQ(d.rest, nullptr);

    // The result is not checked, since each '*' reads an argument of its own; the descriptor is
    // filled in all the same.
    VIsprintfCheckFormat("%+ #*.*d", &conv, &width, 1, &d);
    // When both sign flags are given, '+' wins over the space.
    EXPECT_EQ(d.sign, '+');
    EXPECT_EQ(d.alternate, 1u);
    EXPECT_EQ(d.widthFromArg, 1u);
    EXPECT_EQ(d.width, 0u);
    EXPECT_EQ(d.precisionFromArg, 1u);
    EXPECT_EQ(d.precisionGiven, 1u);
    EXPECT_EQ(d.conversion, 'd');

    // A literal "%%" before the conversion belongs to the prefix.
    const char *percent = "100%% = %4d";
    ASSERT_EQ(VIsprintfCheckFormat(percent, &conv, &width, 1, &d), 1);
    EXPECT_EQ(conv, 'd');
    EXPECT_EQ(width, 4);
    EXPECT_EQ(d.literal, percent);
    // Both characters of "%%" count as they stand in the format: 8 before the conversion, plus its
    // own '%'.
    EXPECT_EQ(d.literalLength, 9u);

    VIsprintfCheckFormat("% .-5d", &conv, &width, 1, &d);
    EXPECT_EQ(d.sign, ' ');
    // A '-' after the dot leaves the precision at 0 and the 5 is not taken for it, in line with
    // "%.-3d" of 7 giving "7" in the table of texts.
    EXPECT_EQ(d.precision, 0u);
}

TEST(SprintfCheckFormat, NullFormatLeavesOutputsAndResetsDescriptor)
{
    char conv = 'k';
    int32_t width = 77;
    VIsprintfDesc d;
    // A non-zero pattern makes any field that is not reset show up.
    std::memset(&d, 0x5a, sizeof d);
    EXPECT_EQ(VIsprintfCheckFormat(nullptr, &conv, &width, 0, &d), 0);
    EXPECT_EQ(conv, 'k');
    EXPECT_EQ(width, 77);
    EXPECT_EQ(d.type, 0u);
    EXPECT_EQ(d.format, nullptr);
    EXPECT_EQ(d.conversion, 0);
}

// Formats come from view files, and the caller passes exactly one value: a
// format is accepted only when the formatter will read that one value and
// nothing else.
TEST(SprintfCheckFormat, AcceptsOnlyTheOneConversionTheValueNeeds)
{
    // Escapes decide several rows. In "%d\\0%s" the text ends at the escaped zero, so "%s" is
    // never reached. In "%d\\%s" the backslash makes "%s" plain text, while in "\\%d%s" it hides
    // "%d" and leaves "%s", which does not suit type 1. "%*d" is refused because the '*' would
    // read a second argument.
    struct {
        const char *format;
        int32_t type;
        int32_t expected;
    } table[] = {
        {"%d%%", 1, 1},       {"100%% = %d", 1, 1}, {"%%%d", 1, 1}, {"%d %s", 0, 0},  {"%d %d", 1, 0},
        {"%f%n", 8, 0},       {"%*d", 1, 0},        {"%.*f", 8, 0},   {"%d%5%", 1, 0},
        {"%d%", 1, 0},        {"%s%c", 9, 0},       {"%d\\0%s", 1, 1}, {"%d\\%s", 1, 1},
        {"\\%d%s", 1, 0},     {"\\%f", 8, 0},       {"%d\\n", 1, 1},  {"%d%q", 1, 0},
    };
    for (const auto &t : table)
        EXPECT_EQ(VIsprintfCheckFormat(t.format, nullptr, nullptr, t.type, nullptr), t.expected)
            << t.format;

    // What it accepts, the formatter formats from that one value.
    char buf[64];
    // Only one int is passed, so this works only if the formatter also treats "\\%s" as text and
    // reads no string argument.
    ASSERT_EQ(VIsprintf(buf, sizeof buf, "%d\\%s", 5), buf);
    EXPECT_STREQ(buf, "5\\%s");
    ASSERT_EQ(VIsprintf(buf, sizeof buf, "100%% = %d", 5), buf);
    EXPECT_STREQ(buf, "100% = 5");
}

} // namespace
