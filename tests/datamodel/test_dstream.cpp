// Tests of the data streams: process and file sources reading real files
// (in a private temporary folder) and real pipes (printf through the shell)
// in every layout, separators, end of data, reopening and closing, the
// counters, the handlers of the other types, and the number reader's
// agreement with the C library's conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_dstream.h"
#include "qn_error.h"
#include "qn_registry.h"
#include "qnkit/data/data_internal.h"
#include "datamodel/reports_fixture.h"

namespace {

using SsReports = dmtest::Reports;

// A private folder, removed at the end of the test.
struct TempDir {
    std::string path;
    TempDir()
    {
        path = (std::filesystem::temp_directory_path() / "qndstream.XXXXXX").string();
        if (!mkdtemp(path.data()))
            std::abort();
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string write(const std::string &name, const std::string &bytes) const
    {
        std::string file = path + "/" + name;
        FILE *f = std::fopen(file.c_str(), "wb");
        if (!f)
            std::abort();
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return file;
    }
};

std::string slurp(const std::string &file)
{
    std::string out;
    if (FILE *f = std::fopen(file.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF)
            out.push_back((char)c);
        std::fclose(f);
    }
    return out;
}

// A printf command line whose output is exactly the bytes.
std::string printf_command(const std::string &bytes)
{
    std::string line = "/usr/bin/printf '";
    char esc[8];
    for (unsigned char c : bytes) {
        std::snprintf(esc, sizeof esc, "\\%03o", c);
        line += esc;
    }
    return line + "'";
}

// A variable layout: element type 1..8, or 9 with delimiter 0 for fixed
// text and any other delimiter for delimited text.
struct VarLayout {
    int type;
    int columns;
    int rows;
    double init;
    int delimiter;
};

// A free process or file source with its variables; closed and released
// at the end.
struct Source {
    DATASOURCE *ds = nullptr;
    std::vector<DSVAR *> vars;

    Source(int type, const std::string &name, int format, const char seps[3], const std::vector<VarLayout> &layouts)
    {
        ds = MCdsrcTyped(nullptr, type);
        MPdsrcname(ds, name.c_str());
        MPdsrcformat(ds, format);
        MPdsrciterchar(ds, seps[0]);
        MPdsrcvarchar(ds, seps[1]);
        MPdsrcelemchar(ds, seps[2]);
        for (const VarLayout &s : layouts) {
            DSVAR *v = MCvspc(ds, "%f", s.init);
            if (s.type == 9)
                MPvdsdelimiter(v, s.delimiter);
            MPvdstype(v, s.type);
            MPvdsdim(v, s.columns, s.rows);
            vars.push_back(v);
        }
    }
    ~Source()
    {
        TdsCloseData(ds);
        MRdsrc(ds);
    }
    double value(int var, int index) const
    {
        DSVAR *v = vars[var];
        int type = MGvdstype(v);
        static const int sizes[10] = {0, 1, 1, 2, 2, 4, 4, 4, 8, 1};
        return dm_load(static_cast<char *>(v->buffer) + index * sizes[type], type);
    }
    std::vector<double> values(int var) const
    {
        std::vector<double> out;
        for (int i = 0; i < vars[var]->rows * vars[var]->columns; i++)
            out.push_back(value(var, i));
        return out;
    }
    std::string text(int var) const { return static_cast<const char *>(vars[var]->buffer); }
};

const char kNoSeps[3] = {0, 0, 0};

class DstreamTest : public ::testing::Test {
protected:
    TempDir dir;
    SsReports reports;
};

using Vals = std::vector<double>;

// ---- One layout, read through a file and through a pipe ----

// One iteration expected: the values of each numeric variable, or the text
// of each text variable.
struct Expect {
    std::vector<Vals> numbers;   // per variable (empty for texts)
    std::vector<std::string> texts;
    bool open;                   // TdsReadData's answer
};

struct LayoutCase {
    const char *what;
    int format;
    char seps[3];                // iteration, variable, element
    std::vector<VarLayout> vars;
    std::string data;
    std::vector<Expect> reads;
};

void check_reads(Source &s, const LayoutCase &c, const char *via)
{
    ASSERT_EQ(TdsOpenData(s.ds), 1) << c.what << " " << via;
    for (size_t r = 0; r < c.reads.size(); r++) {
        const Expect &e = c.reads[r];
        EXPECT_EQ(TdsReadData(s.ds), e.open ? 1 : 0) << c.what << " " << via << " read " << r;
        for (size_t v = 0; v < s.vars.size(); v++) {
            if (MGvdstype(s.vars[v]) == 9)
                EXPECT_EQ(s.text((int)v), e.texts[v]) << c.what << " " << via << " read " << r << " var " << v;
            else
                EXPECT_EQ(s.values((int)v), e.numbers[v]) << c.what << " " << via << " read " << r << " var " << v;
        }
    }
}

std::string bin16(std::initializer_list<int16_t> values)
{
    std::string out;
    for (int16_t v : values)
        out.append(reinterpret_cast<const char *>(&v), 2);
    return out;
}

std::string bin64(std::initializer_list<double> values)
{
    std::string out;
    for (double v : values)
        out.append(reinterpret_cast<const char *>(&v), 8);
    return out;
}

const double NaN = std::nan("");

std::vector<LayoutCase> layout_cases()
{
    const VarLayout f11{7, 1, 1, -1, 0}, d11{8, 1, 1, -1, 0};
    std::vector<LayoutCase> cases;
    cases.push_back({"whitespace numbers", M_DS_ASCII, {0, 0, 0}, {f11, {8, 2, 2, 0, 0}},
                     "1 2 3\n4 5\n\t6 7 8 9 10",
                     {{{{1}, {2, 3, 4, 5}}, {}, true}, {{{6}, {7, 8, 9, 10}}, {}, true},
                      {{{6}, {7, 8, 9, 10}}, {}, false}}});
    cases.push_back({"all three separators", M_DS_ASCII, {'\n', ';', ','}, {{5, 2, 1, -1, 0}, {5, 2, 1, -1, 0}},
                     "1,2;3,4\n5 , 6 ; 7 , 8 \n",
                     {{{{1, 2}, {3, 4}}, {}, true}, {{{5, 6}, {7, 8}}, {}, true}, {{{5, 6}, {7, 8}}, {}, false}}});
    // A variable separator met while skipping to the element separator
    // ends the variable; an iteration separator ends the iteration.
    cases.push_back({"higher separators end lower units", M_DS_ASCII, {'\n', ';', ','},
                     {{5, 3, 1, -1, 0}, {5, 1, 1, -1, 0}},
                     "1;9\n2\n3,4,5;6\n",
                     {{{{1, -1, -1}, {9}}, {}, true},
                      {{{2, -1, -1}, {9}}, {}, true},
                      {{{3, 4, 5}, {6}}, {}, true}}});
    // With an element separator, a number whose separator search runs into
    // the end of the data is not stored.
    cases.push_back({"element separator at end of data", M_DS_ASCII, {0, 0, ','}, {{5, 3, 1, -1, 0}},
                     "1,2,3", {{{{1, 2, -1}}, {}, false}}});
    cases.push_back({"binary with a short last iteration", M_DS_BINARY, {0, 0, 0}, {{3, 2, 1, -1, 0}, d11},
                     bin16({1, -2}) + bin64({0.5}) + bin16({3, 4}) + bin64({1e300}) + bin16({5}) + "c",
                     {{{{1, -2}, {0.5}}, {}, true},
                      {{{3, 4}, {1e300}}, {}, true},
                      {{{5, 4}, {1e300}}, {}, false},
                      {{{5, 4}, {1e300}}, {}, false}}});
    cases.push_back({"binary skips to the iteration separator", M_DS_BINARY, {'\n', 0, 0}, {{3, 1, 1, -1, 0}},
                     bin16({7}) + "junk\n" + bin16({8}) + "\n",
                     {{{{7}}, {}, true}, {{{8}}, {}, true}, {{{8}}, {}, false}}});
    cases.push_back({"fixed text in binary", M_DS_BINARY, {0, 0, 0}, {{9, 4, 1, 0, 0}, {3, 1, 1, 0, 0}},
                     "abc" + bin16({300}) + "de",
                     {{{{}, {300}}, {"abc", ""}, true}, {{{}, {300}}, {"abc", ""}, false}}});
    cases.push_back({"fixed text in ASCII with a variable separator", M_DS_ASCII, {0, '\n', 0},
                     {{9, 4, 1, 0, 0}, f11}, "abc\n12\nxyzzy\n 3\n",
                     {{{{}, {12}}, {"abc", ""}, true}, {{{}, {3}}, {"xyz", ""}, true}, {{{}, {3}}, {"xyz", ""}, false}}});
    cases.push_back({"delimited by white space", M_DS_ASCII, {0, 0, 0}, {{9, 1, 1, 0, ' '}, f11},
                     "  \n alpha 1.5\tbeta\n2 gamma",
                     {{{{}, {1.5}}, {"alpha", ""}, true}, {{{}, {2}}, {"beta", ""}, true},
                      {{{}, {2}}, {"beta", ""}, false}}});
    cases.push_back({"single-quoted text", M_DS_ASCII, {0, 0, 0}, {{9, 1, 1, 0, 1}}, "'one two' 'three' 'x",
                     {{{{}}, {"one two"}, true}, {{{}}, {"three"}, true}, {{{}}, {"three"}, false}}});
    cases.push_back({"double-quoted text", M_DS_ASCII, {0, 0, 0}, {{9, 1, 1, 0, 2}}, "\"a 'b'\"\n\"c\"",
                     {{{{}}, {"a 'b'"}, true}, {{{}}, {"c"}, true}, {{{}}, {"c"}, false}}});
    cases.push_back({"ended by a double quote", M_DS_ASCII, {0, 0, 0}, {{9, 1, 1, 0, '"'}}, "\"\"ab c\"\n\"de\"",
                     {{{{}}, {"ab c"}, true}, {{{}}, {"de"}, true}, {{{}}, {"de"}, false}}});
    cases.push_back({"ended by a single quote", M_DS_ASCII, {0, 0, 0}, {{9, 1, 1, 0, '\''}}, "x y'\n'z'",
                     {{{{}}, {"x y"}, true}, {{{}}, {"z"}, true}, {{{}}, {"z"}, false}}});
    cases.push_back({"ended by another character", M_DS_ASCII, {0, 0, 0}, {{9, 1, 1, 0, ','}}, ",ab,,,cd,ef",
                     {{{{}}, {"ab"}, true}, {{{}}, {"ab"}, true}, {{{}}, {"cd"}, true}, {{{}}, {"cd"}, false}}});
    cases.push_back({"delimited text in binary", M_DS_BINARY, {0, 0, 0}, {{9, 1, 1, 0, '|'}, {3, 1, 1, 0, 0}},
                     "name|" + bin16({-5}) + "more",
                     {{{{}, {-5}}, {"name", ""}, true}, {{{}, {-5}}, {"name", ""}, false}}});
    // Integer elements keep the low bits of the truncated number.
    cases.push_back({"number text as element types", M_DS_ASCII, {0, 0, 0},
                     {{1, 2, 1, 0, 0}, {2, 1, 1, 0, 0}, {4, 1, 1, 0, 0}, {6, 1, 1, 0, 0}},
                     "-3.9 300 65535.7 4294967295 -1 -1e400 inf nan",
                     {{{{-3, 44}, {255}, {65535}, {4294967295.0}}, {}, true},
                      {{{0, -1}, {0}, {65535}, {4294967295.0}}, {}, false}}});
    // Integers are read in double precision: every digit of a 32-bit value.
    cases.push_back({"32-bit integers keep every digit", M_DS_ASCII, {0, 0, 0}, {{5, 1, 1, 0, 0}, {6, 1, 1, 0, 0}},
                     "16777217 4000000001", {{{{16777217}, {4000000001.0}}, {}, true}}});
    // Separator codes are signed bytes: one above 127 does not separate.
    cases.push_back({"separators above 127 do not act", M_DS_ASCII, {0, 0, (char)200}, {{5, 2, 1, -1, 0}},
                     "5 6 7 8", {{{{5, 6}}, {}, true}, {{{7, 8}}, {}, true}}});
    return cases;
}

TEST_F(DstreamTest, LayoutsThroughFilesAndPipes)
{
    for (const LayoutCase &c : layout_cases()) {
        std::string file = dir.write("data.txt", c.data);
        {
            Source s(M_DS_FILE, file, c.format, c.seps, c.vars);
            check_reads(s, c, "file");
        }
        {
            Source s(M_DS_PROCESS, printf_command(c.data), c.format, c.seps, c.vars);
            check_reads(s, c, "pipe");
        }
    }
}

// ---- Numbers ----

// Every number text a data file may hold reads as the C library converts
// it: strtod for double elements, strtof for float elements.
TEST_F(DstreamTest, NumbersEqualTheLibraryConversions)
{
    std::vector<std::string> texts = {
        "0", "-0", "0.1", "1e308", "1e309", "-1e309", "4.9e-324", "2e-324", "2.4703282292062327e-324",
        "2.2250738585072011e-308", "2.2250738585072014e-308", "1.7976931348623157e308", "1.7976931348623159e308",
        "9007199254740993", "9007199254740992.5", "123456789012345678901234567890", "0.000000000000000000000000001",
        "3.4028235677973366e38", "1.00000005960464477539062", "1.000000059604644775390625", "16777217",
        "7.038531e-26", ".5", "5.", "00000000000000000000000012.5e-1", "1e-400", "1e+22", "1e23", "12345678e30",
        "8.98846567431158e307", "1.5E+3", "+7", "inf", "-Infinity", "INF", "nan", "1e1000000000000",
        std::string(400, '9') + "e-300", "1." + std::string(900, '0') + "1", "0." + std::string(1000, '0') + "5e1001",
        std::string(800, '1') + "5" + std::string(100, '0') + "1e-850",
    };
    std::mt19937_64 rng(12345);
    for (int i = 0; i < 3000; i++) {
        std::string t;
        if (rng() % 2)
            t = "-";
        int digits = 1 + (int)(rng() % 25);
        for (int k = 0; k < digits; k++)
            t += (char)('0' + rng() % 10);
        if (rng() % 2)
            t.insert(t.size() - rng() % digits, ".");
        if (rng() % 3)
            t += "e" + std::to_string((int)(rng() % 700) - 350);
        texts.push_back(t);
        char buf[40];
        double d;
        uint64_t bits = rng();
        std::memcpy(&d, &bits, 8);
        if (std::isfinite(d)) {
            std::snprintf(buf, sizeof buf, "%.17g", d);
            texts.push_back(buf);
        }
    }
    std::string data;
    for (const std::string &t : texts)
        data += t + "\n";
    std::string file = dir.write("numbers.txt", data);
    Source s(M_DS_FILE, file, M_DS_ASCII, kNoSeps, {{8, 1, 1, 0, 0}, {7, 1, 1, 0, 0}});
    // The double and the float variable alternate: texts i, i+1.
    ASSERT_EQ(TdsOpenData(s.ds), 1);
    for (size_t i = 0; i + 1 < texts.size(); i += 2) {
        ASSERT_EQ(TdsReadData(s.ds), 1) << i << ": " << texts[i] << " / " << texts[i + 1];
        double d = std::strtod(texts[i].c_str(), nullptr);
        float f = std::strtof(texts[i + 1].c_str(), nullptr);
        double got = *static_cast<double *>(s.vars[0]->buffer);
        float gotf = *static_cast<float *>(s.vars[1]->buffer);
        if (std::isnan(d))
            EXPECT_TRUE(std::isnan(got)) << texts[i];
        else
            EXPECT_EQ(std::memcmp(&got, &d, 8), 0) << texts[i] << ": " << got << " vs " << d;
        if (std::isnan(f))
            EXPECT_TRUE(std::isnan(gotf)) << texts[i + 1];
        else
            EXPECT_EQ(std::memcmp(&gotf, &f, 4), 0) << texts[i + 1] << ": " << gotf << " vs " << f;
    }
    EXPECT_TRUE(reports.texts.empty());
}

// What a number takes and what it leaves: the rest is read raw by a fixed
// text variable after it.
TEST_F(DstreamTest, ANumberTakesOnlyWhatBelongsToIt)
{
    struct Case {
        const char *data;
        double number;   // -1: unreadable (keeps its initial value)
        const char *rest;
    } cases[] = {
        {"1e+x", 1, "e+x"}, {"2E-", 2, "E-?"}, {".5eab", 0.5, "eab"}, {"-.x1", -1, "-.x"},
        {"+-12", -1, "+-1"}, {"infinx", INFINITY, "inx"}, {"-infinity!!", -INFINITY, "!!?"},
        {"nax12", -1, "nax"}, {"NaN123", NaN, "123"}, {"  12abc", 12, "abc"}, {"0x10", 0, "x10"},
        {"\n\t-7.25e1,,,", -72.5, ",,,"}, {"1.2.3", 1.2, ".3?"},
    };
    for (const Case &c : cases) {
        std::string file = dir.write("rest.txt", std::string(c.data) + "???");
        Source s(M_DS_FILE, file, M_DS_ASCII, kNoSeps, {{8, 1, 1, -1, 0}, {9, 4, 1, 0, 0}});
        reports.texts.clear();
        ASSERT_EQ(TdsOpenData(s.ds), 1);
        EXPECT_EQ(TdsReadData(s.ds), 1) << c.data;
        double got = s.value(0, 0);
        if (std::isnan(c.number))
            EXPECT_TRUE(std::isnan(got)) << c.data;
        else
            EXPECT_EQ(got, c.number) << c.data;
        EXPECT_EQ(s.text(1), c.rest) << c.data;
        EXPECT_EQ(reports.texts.size(), c.number == -1 ? 1u : 0u) << c.data;
    }
}

// A '%' format is never a conversion: "%d", "%s" and "%lf" variables read
// numbers as floats, and the element beside one is not overwritten.
TEST_F(DstreamTest, ConversionFormatsOnlyMeanFloat)
{
    std::string file = dir.write("fmt.txt", "2.5 1e39 7 8 9");
    Source s(M_DS_FILE, file, M_DS_ASCII, kNoSeps, {});
    const char *formats[] = {"%d", "%lf", "%s"};
    for (const char *f : formats)
        s.vars.push_back(MCvspc(s.ds, f, 0));
    MPvdsdim(s.vars[1], 2, 1);
    ASSERT_EQ(TdsOpenData(s.ds), 1);
    EXPECT_EQ(TdsReadData(s.ds), 1);
    EXPECT_EQ(s.value(0, 0), 2.5);
    EXPECT_EQ(s.value(1, 0), INFINITY);   // 1e39 does not fit a float
    EXPECT_EQ(s.value(1, 1), 7);
    EXPECT_EQ(s.value(2, 0), 8);
    EXPECT_TRUE(reports.texts.empty());
}

// An unreadable number warns with the variable's name, consumes nothing
// and keeps the element's value; the variable separator skips past it. A
// read that can make no progress at all ends the data.
TEST_F(DstreamTest, UnreadableNumbers)
{
    {
        std::string file = dir.write("bad.txt", "1 2;x y;5 6;");
        const char seps[3] = {0, ';', 0};
        Source s(M_DS_FILE, file, M_DS_ASCII, seps, {{7, 2, 1, -1, 0}});
        MPvdsname(s.vars[0], "level");
        ASSERT_EQ(TdsOpenData(s.ds), 1);
        EXPECT_EQ(TdsReadData(s.ds), 1);
        EXPECT_EQ(TdsReadData(s.ds), 1);
        EXPECT_EQ(s.values(0), (Vals{1, 2}));
        EXPECT_EQ(reports.count("1/4 variable unreadable [level]"), 2);
        EXPECT_EQ(TdsReadData(s.ds), 1);
        EXPECT_EQ(s.values(0), (Vals{5, 6}));
    }
    {
        std::string file = dir.write("stuck.txt", "1 x 3");
        Source s(M_DS_FILE, file, M_DS_ASCII, kNoSeps, {{7, 1, 1, -1, 0}});
        ASSERT_EQ(TdsOpenData(s.ds), 1);
        EXPECT_EQ(TdsReadData(s.ds), 1);
        EXPECT_EQ(s.value(0, 0), 1);
        EXPECT_EQ(TdsReadData(s.ds), 1);   // the blank before "x" was taken
        EXPECT_EQ(TdsReadData(s.ds), 0);   // "x" can never be read
        EXPECT_EQ(MGdsrcfilestate(s.ds), M_DS_EOD);
        EXPECT_EQ(s.value(0, 0), 1);
    }
}

// ---- Text buffers ----

// A delimited text longer than the buffer gets a new one, in steps of 256
// bytes; a shorter one is copied into the buffer it has.
TEST_F(DstreamTest, LongDelimitedTextGrowsTheBuffer)
{
    std::string longText(600, 'q');
    std::string file = dir.write("long.txt", longText + " short " + std::string(3000, 'z') + " ");
    Source s(M_DS_FILE, file, M_DS_ASCII, kNoSeps, {{9, 1, 1, 0, ' '}});
    ASSERT_EQ(TdsOpenData(s.ds), 1);
    EXPECT_EQ(TdsReadData(s.ds), 1);
    EXPECT_EQ(s.text(0), longText);
    EXPECT_EQ(s.vars[0]->bufferBytes, 768);
    void *grown = s.vars[0]->buffer;
    EXPECT_EQ(TdsReadData(s.ds), 1);
    EXPECT_EQ(s.text(0), "short");
    EXPECT_EQ(s.vars[0]->buffer, grown);
    EXPECT_EQ(TdsReadData(s.ds), 1);
    EXPECT_EQ(s.text(0).size(), 3000u);
    EXPECT_EQ(s.vars[0]->bufferBytes, 3072);
}

// A buffer smaller than rows x columns (as a damaged record may have) is
// filled as far as it goes; the rest of the data is read past.
TEST_F(DstreamTest, BuffersSmallerThanTheDimensions)
{
    std::string file = dir.write("small.bin", bin64({1, 2, 3, 4, 5}) + "abcdefghijkl" + bin64({6}));
    Source s(M_DS_FILE, file, M_DS_BINARY, kNoSeps, {{8, 1, 1, 0, 0}, {9, 8, 1, 0, 0}, {8, 1, 1, 0, 0}});
    s.vars[0]->columns = 5;         // buffer holds one double
    s.vars[1]->columns = 13;        // 12 bytes into an 8-byte buffer
    ASSERT_EQ(s.vars[1]->bufferBytes, 8);
    ASSERT_EQ(TdsOpenData(s.ds), 1);
    EXPECT_EQ(TdsReadData(s.ds), 1);
    EXPECT_EQ(s.value(0, 0), 1);
    EXPECT_EQ(s.text(1), "abcdefg");
    EXPECT_EQ(s.value(2, 0), 6);
}

// ---- Open, read a variable, reopen, close, write, counters ----

TEST_F(DstreamTest, ReadingOneVariableSkipsTheRestOfItsIteration)
{
    std::string data = "1 2\n3 4\n5 6\n";
    const char seps[3] = {'\n', 0, 0};
    for (int type : {M_DS_FILE, M_DS_PROCESS}) {
        std::string name = type == M_DS_FILE ? dir.write("iter.txt", data) : printf_command(data);
        Source s(type, name, M_DS_ASCII, seps, {{7, 1, 1, 0, 0}, {7, 1, 1, 0, 0}});
        ASSERT_EQ(TdsOpenData(s.ds), 1);
        EXPECT_EQ(TdsvReadData(s.vars[1]), 1);
        EXPECT_EQ(s.value(1, 0), 1);   // the first number of the line
        EXPECT_EQ(s.value(0, 0), 0);
        EXPECT_EQ(TdsReadData(s.ds), 1);
        EXPECT_EQ(s.value(0, 0), 3);
        EXPECT_EQ(s.value(1, 0), 4);
    }
}

TEST_F(DstreamTest, ReopeningRestartsTheData)
{
    std::string data = "10 20 30";
    for (int type : {M_DS_FILE, M_DS_PROCESS}) {
        std::string name = type == M_DS_FILE ? dir.write("again.txt", data) : printf_command(data);
        Source s(type, name, M_DS_ASCII, kNoSeps, {{5, 1, 1, 7, 0}});
        int open = Mdsopenfcount;
        ASSERT_EQ(TdsOpenData(s.ds), 1);
        EXPECT_EQ(s.value(0, 0), 7);
        EXPECT_EQ(TdsReadData(s.ds), 1);
        EXPECT_EQ(TdsReadData(s.ds), 1);
        EXPECT_EQ(s.value(0, 0), 20);
        MPvdsinitval(s.vars[0], 8);
        ASSERT_EQ(TdsOpenData(s.ds), 1);
        EXPECT_EQ(Mdsopenfcount, open + 1);
        EXPECT_EQ(s.value(0, 0), 8);
        EXPECT_EQ(TdsReadData(s.ds), 1);
        EXPECT_EQ(s.value(0, 0), 10);
    }
}

TEST_F(DstreamTest, CountersCloseTwiceAndWriting)
{
    std::string file = dir.write("count.txt", "1 2");
    Source s(M_DS_FILE, file, M_DS_ASCII, kNoSeps, {{7, 1, 1, 0, 0}});
    int open = Mdsopenfcount, eof = Mdseofcount;
    ASSERT_EQ(TdsOpenData(s.ds), 1);
    EXPECT_EQ(MGdsrcfilestate(s.ds), M_DS_OPEN);
    EXPECT_EQ(Mdsopenfcount, open + 1);
    EXPECT_EQ(TdsWriteData(s.ds), 1);        // accepted, nothing written
    EXPECT_EQ(Msswrite(s.ds, s.vars[0]), 1);
    EXPECT_EQ(slurp(file), "1 2");
    EXPECT_EQ(TdsReadData(s.ds), 1);
    EXPECT_EQ(TdsReadData(s.ds), 1);
    EXPECT_EQ(Mdseofcount, eof);
    EXPECT_EQ(TdsReadData(s.ds), 0);
    EXPECT_EQ(Mdseofcount, eof + 1);
    EXPECT_EQ(TdsReadData(s.ds), 0);        // not read again
    EXPECT_EQ(Mdseofcount, eof + 1);
    EXPECT_EQ(Mssread(s.ds, nullptr), 0);
    EXPECT_EQ(TdsWriteData(s.ds), 0);
    TdsCloseData(s.ds);
    EXPECT_EQ(MGdsrcfilestate(s.ds), M_DS_CLOSED);
    EXPECT_EQ(MGdsrcinfile(s.ds), nullptr);
    EXPECT_EQ(Mdsopenfcount, open);
    EXPECT_EQ(Mdseofcount, eof);
    TdsCloseData(s.ds);
    EXPECT_EQ(Mdsopenfcount, open);
    EXPECT_EQ(Mdseofcount, eof);
    EXPECT_TRUE(reports.texts.empty());
}

// A stream field copied into another record (as a clone copies it) is not
// closed through that record.
TEST_F(DstreamTest, ACopiedStreamFieldIsNotClosed)
{
    std::string file = dir.write("shared.txt", "1 2 3");
    Source s(M_DS_FILE, file, M_DS_ASCII, kNoSeps, {{7, 1, 1, 0, 0}});
    ASSERT_EQ(TdsOpenData(s.ds), 1);
    Source other(M_DS_FILE, file, M_DS_ASCII, kNoSeps, {});
    other.ds->stream = s.ds->stream;
    other.ds->state = M_DS_OPEN;
    int open = Mdsopenfcount;
    Mssterm(other.ds);
    EXPECT_EQ(Mdsopenfcount, open);
    EXPECT_EQ(TdsReadData(s.ds), 1);
    EXPECT_EQ(s.value(0, 0), 1);
}

// Releasing a source that is still open closes its stream first.
TEST_F(DstreamTest, ReleasingAnOpenSourceClosesIt)
{
    std::string file = dir.write("open.txt", "1 2 3");
    DATASOURCE *ds = MCdsrcTyped(nullptr, M_DS_FILE);
    MPdsrcname(ds, file.c_str());
    MCvspc(ds, "%f", 0.0);
    int open = Mdsopenfcount;
    ASSERT_EQ(TdsOpenData(ds), 1);
    EXPECT_EQ(Mdsopenfcount, open + 1);
    EXPECT_EQ(MRdsrc(ds), 1);
    EXPECT_EQ(Mdsopenfcount, open);
}

TEST_F(DstreamTest, OpenFailures)
{
    Source missing(M_DS_FILE, dir.path + "/none.dat", M_DS_ASCII, kNoSeps, {{3, 2, 1, 4.5, 0}});
    EXPECT_EQ(TdsOpenData(missing.ds), 0);
    EXPECT_EQ(MGdsrcfilestate(missing.ds), M_DS_CLOSED);
    EXPECT_EQ(missing.values(0), (Vals{4, 4}));   // initial values even so
    EXPECT_EQ(reports.count("2/18 " + dir.path + "/none.dat [Mssinit]"), 1);

    Source command(M_DS_PROCESS, dir.path + "/no-such-program -x", M_DS_ASCII, kNoSeps, {{7, 1, 1, 2, 0}});
    EXPECT_EQ(TdsOpenData(command.ds), 0);
    EXPECT_EQ(MGdsrcfilestate(command.ds), M_DS_CLOSED);
    EXPECT_EQ(reports.count("2/18 " + dir.path + "/no-such-program -x [Mssinit]"), 1);

    Source bad(M_DS_FILE, "x", M_DS_ASCII, kNoSeps, {});
    for (int type : {0, 4, 7, 200}) {
        bad.ds->type = (uint8_t)type;
        EXPECT_EQ(Mssinit(bad.ds), 0);
        EXPECT_EQ(Mssread(bad.ds, nullptr), 0);
    }
    bad.ds->type = M_DS_FILE;
    EXPECT_EQ(reports.count("2/4 unknown data stream type [Mssinit]"), 4);
}

// A name is resolved along the search path and through %NAME% references.
TEST_F(DstreamTest, FileNamesAreResolved)
{
    std::string file = dir.write("found.dat", "42");
    setenv("QN_DSTREAM_TEST_DIR", dir.path.c_str(), 1);
    Source s(M_DS_FILE, "%QN_DSTREAM_TEST_DIR%/found.dat", M_DS_ASCII, kNoSeps, {{5, 1, 1, 0, 0}});
    ASSERT_EQ(TdsOpenData(s.ds), 1);
    EXPECT_EQ(TdsReadData(s.ds), 1);
    EXPECT_EQ(s.value(0, 0), 42);
    unsetenv("QN_DSTREAM_TEST_DIR");
}

// ---- The other types ----

TEST_F(DstreamTest, ConstantAndMemorySourcesTakeInitialValues)
{
    for (int type : {M_DS_CONSTANT, M_DS_MEMORY}) {
        DATASOURCE *ds = MCdsrcTyped(nullptr, type);
        DSVAR *a = MCdsvarmakeTyped(ds, 1), *b = MCdsvarmakeTyped(ds, 8), *t = MCdsvarmakeTyped(ds, 9);
        MPvdsdim(a, 3, 2);
        MPvdsinitval(a, -3.7);
        MPvdsinitval(b, 0.1);
        std::strcpy(static_cast<char *>(t->buffer), "kept");
        ASSERT_EQ(TdsOpenData(ds), 1);
        EXPECT_EQ(MGdsrcfilestate(ds), M_DS_OPEN);
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(static_cast<int8_t *>(a->buffer)[i], -3);
        EXPECT_EQ(*static_cast<double *>(b->buffer), (double)0.1f);
        EXPECT_STREQ(static_cast<char *>(t->buffer), "kept");
        *static_cast<double *>(b->buffer) = 9;
        EXPECT_EQ(TdsReadData(ds), 1);       // nothing read, still open
        EXPECT_EQ(TdsWriteData(ds), 1);
        EXPECT_EQ(*static_cast<double *>(b->buffer), 9);
        TdsCloseData(ds);
        EXPECT_EQ(MGdsrcfilestate(ds), M_DS_CLOSED);
        MRdsrc(ds);
    }
}

TEST_F(DstreamTest, TypeTests)
{
    int32_t (*tests[])(DATASOURCE *) = {Mssisproc, Mssisfile, Mssiscnst, Mssisfunc, Mssismem};
    const int types[] = {1, 2, 3, 5, 6};
    DATASOURCE *ds = MCdsrcTyped(nullptr, 2);
    for (int type : {0, 1, 2, 3, 4, 5, 6, 7}) {
        ds->type = (uint8_t)type;
        for (int k = 0; k < 5; k++)
            EXPECT_EQ(tests[k](ds), type == types[k] ? 1 : 0) << type << " " << k;
    }
    ds->type = 2;
    MRdsrc(ds);
    for (auto test : tests)
        EXPECT_EQ(test(nullptr), 0);
}

// A function source opens through its INIT call and reads as open even
// when INIT fails.
int32_t ss_init_fails(DATASOURCE *, DSVAR *, int32_t, void **, intptr_t) { return 0; }
int32_t ss_read_once(DATASOURCE *ds, DSVAR *, int32_t, void **, intptr_t)
{
    return ds->aux == nullptr ? (ds->aux = ds, 1) : 0;
}

FDS_DESC ss_fail_set(intptr_t)
{
    static FcnDesc init{V_FDS_INIT, reinterpret_cast<void *>(&ss_init_fails), "Init", 0, 1, 0, {}};
    static FcnDesc read{V_FDS_READ, reinterpret_cast<void *>(&ss_read_once), "Read", 0, 1, 0, {}};
    static FcnDesc *set[] = {&init, &read, nullptr};
    return set;
}

TEST_F(DstreamTest, FunctionSourceWhoseInitFails)
{
    ASSERT_EQ(VIregFcnDesc("SsFailInit", ss_fail_set), 1);
    DATASOURCE *ds = MCdsrcFds(nullptr, "SsFailInit");
    ASSERT_NE(ds, nullptr);
    DSVAR *v = MCdsvarmake(ds);
    MPvdsinitval(v, 3);
    EXPECT_EQ(TdsOpenData(ds), 0);
    EXPECT_EQ(MGdsrcfilestate(ds), M_DS_OPEN);
    EXPECT_EQ(*static_cast<float *>(v->buffer), 3);
    EXPECT_EQ(Mssfcninit(ds, "rb"), 1);     // already open
    EXPECT_EQ(TdsReadData(ds), 1);
    EXPECT_EQ(TdsReadData(ds), 0);
    EXPECT_EQ(MGdsrcfilestate(ds), M_DS_EOD);
    ds->aux = nullptr;
    TdsCloseData(ds);
    EXPECT_EQ(MGdsrcfilestate(ds), M_DS_CLOSED);
    MRdsrc(ds);
    VIunregFcnDesc("SsFailInit");
}

}  // namespace
