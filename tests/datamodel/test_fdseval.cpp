// Tests of the expression language and its function data source set: the
// grammar's precedence and the built-in functions (a table of exact
// results), the running functions over several evaluations, the error
// reports with their carets, includes through files, the limits that keep
// hostile text bounded, and sources on the set opened and read through the
// data API.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_environ.h"
#include "qn_error.h"
#include "qn_fcncall.h"
#include "qn_fdseval.h"
#include "qn_registry.h"
#include "qnkit/data/fdseval_internal.h"

namespace {

// Error reports seen while one lives, as "severity/code [routine] message".
class FeReports {
public:
    // Records this instance as the collector before installing the hook, so a report that arrives
    // at once already has somewhere to go. If a second instance is made while one lives, the newer
    // one collects. The handler in place before is kept and put back by the destructor.
    FeReports() { current() = this; previous_ = VEformfunset(&FeReports::format); }
    ~FeReports() { VEformfunset(previous_); current() = nullptr; }
    // Matches the whole text exactly, including a trailing line break if the message has one.
    // count() below is the looser test, a substring search.
    bool saw(const std::string &text) const
    {
        for (const std::string &t : texts)
            if (t == text)
                return true;
        return false;
    }
    // The reports whose text contains part.
    int count(const std::string &part) const
    {
        int n = 0;
        for (const std::string &t : texts)
            n += t.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> texts;

private:
    // The hook is a plain function pointer with no room for an object, so the live instance is
    // found through this function-local static.
    static FeReports *&current()
    {
        static FeReports *r;
        return r;
    }
    // A null message or routine becomes an empty string, since building a std::string from a null
    // pointer is undefined. With no live instance the report is dropped.
    static int32_t format(int severity, int code, const char *message, const char *routine)
    {
        if (FeReports *r = current())
            r->texts.push_back(std::to_string(severity) + "/" + std::to_string(code) + " [" +
                               (routine ? routine : "") + "] " + (message ? message : ""));
        return 0;
    }
    VEformatFunction previous_;
};

// The language's report of message m from a context without a source.
std::string fe_warning(const std::string &m)
{
    // The tail names no source and no variable and gives the phase of a context nobody has
    // changed. The line break at its end belongs to the report, and tests comparing whole strings
    // depend on it.
    return "1/19 [FDSeval] " + m + " (DS: (null), DSV: NONE, FCN: Data Source OPEN)\n";
}

// A context of no data source; programs parsed in it share its variables.
class FeContext {
public:
    FeContext() : ctx(fe_ctx_new(nullptr)) {}
    // Programs go before the context they were parsed in. They are kept until here because a test
    // may run one many times, and the running functions carry state from run to run.
    ~FeContext()
    {
        for (FDSevalProgram *p : programs)
            fe_program_free(p);
        fe_ctx_free(ctx);
    }
    FDSevalProgram *parse(const std::string &text)
    {
        FDSevalProgram *p = fe_parse(ctx, text.c_str());
        programs.push_back(p);
        return p;
    }
    // Parses and runs the text once; stderr (the dummy-program line) is
    // kept in lastStderr.
    double eval(const std::string &text)
    {
        // Only the parse is captured, so lastStderr tells whether this text produced the
        // dummy-program line. Anything printed by the run goes to the real stderr.
        testing::internal::CaptureStderr();
        FDSevalProgram *p = parse(text);
        lastStderr = testing::internal::GetCapturedStderr();
        return fe_run(ctx, p);
    }
    // Turns the name into its number and gives a reference to this context's slot for it, so a
    // test can set an input before a run or look at a result after it.
    double &var(const char *name) { return *fe_var_slot(ctx, fe_name_number(name)); }
    FDSevalCtx *ctx;
    std::vector<FDSevalProgram *> programs;
    std::string lastStderr;
};

// A folder under /tmp removed with everything in it at the end.
class FeTempDir {
public:
    FeTempDir()
    {
        // mkdtemp overwrites the X characters in place, so the template has to be a writable array
        // and not a pointer to a literal.
        char templ[] = "/tmp/fdsevalXXXXXX";
        char *made = mkdtemp(templ);
        EXPECT_NE(made, nullptr);
        path = made ? made : "";
    }
    ~FeTempDir()
    {
        // The overload taking an error_code reports a failed removal through ec instead of
        // throwing, which matters in a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string write(const std::string &name, const std::string &text) const
    {
        std::string file = path + "/" + name;
        // Binary mode keeps the bytes exactly as given, so a test can put "\r\n" into a file and
        // know that the scanner meets it.
        FILE *f = std::fopen(file.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        if (f) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
        return file;
    }
    std::string path;
};

struct FeCase {
    const char *text;
    double expected;
};

// Every row is evaluated in a fresh context, so a variable assigned in one row cannot change the
// result of another.
TEST(FdsEval, PrecedenceAndAssociativity)
{
    // Rows are chosen so that a wrong grouping gives another number. "2 ^ 3 ^ 2" is 2 ^ 9 = 512,
    // where grouping from the left would give 64. "-2 ^ 2" negates the power. "3 > 2 > 1" becomes
    // 1 > 1, which is 0. In "a = 5; 1 + a = 3" the assignment binds to the name just before it, so
    // the sum is 1 + 3 = 4 and a is left at 3. A hexadecimal number too big for a signed 32-bit
    // integer stops at 2147483647.
    const FeCase cases[] = {
        {"1 + 2 * 3", 7},
        {"(1 + 2) * 3", 9},
        {"10 - 4 - 3", 3},
        {"64 / 4 / 2", 8},
        {"2 ^ 3 ^ 2", 512},
        {"-2 ^ 2", -4},
        {"2 ^ -1", 0.5},
        {"7 % 4 * 2", 6},
        {"2 * 7 % 4", 6},
        {"2 - -3", 5},
        {"-(-(2))", 2},
        {"1 < 2 == 3 < 4", 1},
        {"3 > 2 > 1", 0},
        {"1 + 1 == 2", 1},
        {"1 == 2 ? 10 : 20", 20},
        {"0 ? 1 : 0 ? 2 : 3", 3},
        {"1 ? 0 ? 5 : 6 : 7", 6},
        {"1 ? 2 : 3 + 4", 2},
        {"0 ? 2 : 3 + 4", 7},
        {"0 / 0 ? 1 : 2", 2},       // NaN counts as zero (0/0 is 0 here, with a report)
        {"sqrt(-1) ? 1 : 2", 2},    // a real NaN
        {"a = b = 3; a + b", 6},
        {"i = 1; i = i + 1", 2},
        {"x = 1;; y = 2;", 2},
        {"a = 5; 1 + a = 3", 4},
        {"a = 5; 1 + a = 3; a", 3},
        {"x = 2; -x = 3", -3},
        {"y = 1; 2 * x = y + 1", 4},
        {"y = 1; 2 * x = y + 1; x", 2},
        {"c = 1 ? 5 : 6; c", 5},
        {"1 ? x = 7 : 8; x", 7},
        {"0 ? 1 : x = 9; x", 9},
        {"$1 = 4", 4},              // no call: nothing stored, the value stays
        {"$1 + 1", 1},
        {"1 != 2", 1},
        {"2 <= 2", 1},
        {"2 >= 3", 0},
        {"0x1F", 31},
        {"0xffffffffff", 2147483647},
        {"1e3", 1000},
        {"1.5e-1", 0.15},
        {".5 + 1.", 1.5},
        {".", 0},
        {"e-5", 0},                 // a number form without digits
        {"/* note * */ 3", 3},
        {"/**/4", 4},
        {"1 + /* two\nlines */ 2", 3},
        {"", 0},
        {" ; ;", 0},
    };
    // Catches the divide report of the "0 / 0" row. This test checks values only and makes no
    // claim about reports.
    FeReports reports;
    for (const FeCase &c : cases) {
        FeContext e;
        EXPECT_DOUBLE_EQ(e.eval(c.text), c.expected) << c.text;
    }
}

// Besides the values, the test requires silence: arguments such as those of log(0), fmod(7, 0) and
// pow(-2, 2) give 0 without a report, unlike division by zero.
TEST(FdsEval, BuiltinFunctions)
{
    const double pi = 3.14159265358979323846;
    // Bit functions work on 32 bits and give unsigned results, so bitnot(0) is 4294967295, and a
    // bit number outside the word leaves the value alone or reads 0. % truncates both operands
    // first: 7.9 % 2.9 is 7 % 2 = 1. The "-2147483648 % -1" row matters because that remainder is
    // undefined for C integers. The waves take a position and a period: saw(5, 4) is the fraction
    // of 1.25, rsaw(1, 4) is 1 - 0.25, and tri rises to 1 at half the period.
    const FeCase cases[] = {
        {"abs(-3)", 3}, {"abs(2)", 2}, {"acos(1)", 0}, {"asin(1)", pi / 2}, {"atan(1)", pi / 4},
        {"atan2(1, 0)", pi / 2}, {"atan2(0, -1)", pi}, {"bitand(12, 10)", 8}, {"bitor(12, 10)", 14},
        {"bitxor(12, 10)", 6}, {"bitclear(7, 1)", 5}, {"bitclear(7, 40)", 7}, {"bitget(5, 2)", 1},
        {"bitget(5, 1)", 0}, {"bitget(-1, 31)", 1}, {"bitget(5, 40)", 0}, {"bitnot(0)", 4294967295.0},
        {"bitnot(4294967295)", 0}, {"bitset(0, 3)", 8}, {"bitset(0, 40)", 0}, {"bitset(0, -1)", 0},
        {"bitand(-1, 255)", 255}, {"ceil(1.2)", 2}, {"floor(-1.2)", -2}, {"cos(0)", 1}, {"cosh(0)", 1},
        {"sin(0)", 0}, {"sinh(0)", 0}, {"tan(0)", 0}, {"tanh(0)", 0}, {"exp(0)", 1}, {"exp(1)", std::exp(1.0)},
        {"exp10(2)", std::exp(2 * std::log(10.0))}, {"fabs(-2.5)", 2.5}, {"fmod(7, 3)", 1},
        {"fmod(-7, 3)", -1}, {"fmod(7, 0)", 0}, {"hypot(3, 4)", 5}, {"log(1)", 0}, {"log(0)", 0},
        {"log(-1)", 0}, {"log10(1000)", 3}, {"log10(0)", 0}, {"max(1, 2)", 2}, {"max(2, 1)", 2},
        {"min(1, 2)", 1}, {"min(2, 1)", 1}, {"pow(2, 10)", 1024}, {"pow(-2, 2)", 0}, {"pow(0, 2)", 0},
        {"(-2) ^ 2", 0}, {"rsaw(1, 4)", 0.75}, {"saw(1, 4)", 0.25}, {"saw(5, 4)", 0.25}, {"saw(-1, 4)", -0.25},
        {"tri(1, 4)", 0.5}, {"tri(3, 4)", 0.5}, {"tri(2, 4)", 1}, {"sqrt(16)", 4},
        {"7 % 3", 1}, {"-7 % 2", -1}, {"7 % -2", 1}, {"7.9 % 2.9", 1}, {"-2147483648 % -1", 0},
        {"1 / 4", 0.25},
    };
    FeReports reports;
    for (const FeCase &c : cases) {
        FeContext e;
        EXPECT_NEAR(e.eval(c.text), c.expected, 1e-12) << c.text;
    }
    // The text after << is evaluated only when the check fails, so front() is never called on an
    // empty vector. The same pattern recurs in later tests.
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();

    FeContext e;
    // The clock gives whole seconds, so the value is large and equals its own truncation.
    double now = e.eval("time()");
    EXPECT_GT(now, 1.6e9);
    EXPECT_EQ(now, std::trunc(now));
    // Noise has no exact expected value, so repeated draws are checked against properties:
    // wnoise() stays within 0 and 1, and gnoise() is only required to be finite.
    for (int i = 0; i < 50; i++) {
        double w = e.eval("wnoise()");
        EXPECT_GE(w, 0.0);
        EXPECT_LE(w, 1.0);
        EXPECT_TRUE(std::isfinite(e.eval("gnoise()")));
    }
    EXPECT_TRUE(std::isnan(e.eval("sqrt(-1)"))) << "outside the domain: the platform's result";
    EXPECT_TRUE(std::isnan(e.eval("acos(2)")));
}

TEST(FdsEval, DivisionByZeroIsReportedAndGivesZero)
{
    FeReports reports;
    FeContext e;
    EXPECT_EQ(e.eval("1 / 0"), 0.0);
    EXPECT_EQ(e.eval("7 % 0"), 0.0);
    EXPECT_EQ(e.eval("7 % 0.5"), 0.0) << "the right operand truncates to 0";
    // The loop below would pass on an empty list, so the number of reports is fixed first: one for
    // each of the three expressions.
    ASSERT_EQ(reports.texts.size(), 3u);
    for (const std::string &t : reports.texts)
        EXPECT_EQ(t, fe_warning("Divide by zero"));
}

// Each text is parsed once and run once per input, because the history of a running function
// belongs to the parsed call. Parsing again for every input would start from an empty history each
// time.
TEST(FdsEval, RunningFunctionsOverSeveralEvaluations)
{
    // in and out must be equally long: the loop runs over in and uses the same index for out.
    struct Seq {
        const char *text;
        std::vector<double> in, out;
    };
    // A window of 0 covers all values so far, and a window not yet full uses what it has. delta(x,
    // 3) divides by the smaller of 3 and the evaluation number: (2-1)/2, (4-1)/3, (8-1)/3,
    // (16-2)/3. runsdev divides by n - 1, so 3 and 7 give sqrt(8). runmedian averages the middle
    // two of an even count: 5 and 1 give 3. Two calls in one text keep separate histories: on the
    // second input, 1.5 * 1000 + 1.5 = 1501.5.
    const Seq seqs[] = {
        {"delay(x, 3)", {1, 2, 3, 4, 5}, {0, 0, 0, 1, 2}},
        {"delay(x, 0)", {1, 2, 3}, {0, 1, 2}},  // at least one evaluation back
        {"delta(x, 1)", {5, 7, 10}, {0, 2, 3}},
        {"delta(x, 3)", {1, 2, 4, 8, 16}, {0, 0.5, 1, 7.0 / 3, 14.0 / 3}},
        {"runmax(x, 3)", {-5, -7, -9, -8}, {-5, -5, -5, -7}},
        {"runmax(x, 0)", {1, 3, 2, 0}, {1, 3, 3, 3}},
        {"runmin(x, 0)", {3, 5, 1, 4}, {3, 3, 1, 1}},
        {"runmin(x, 2)", {3, 5, 1, 4, 6}, {3, 3, 1, 1, 4}},
        {"mean(x, 2)", {1, 2, 3}, {1, 1.5, 2.5}},
        {"runmean(x, 0)", {1, 2, 3, 6}, {1, 1.5, 2, 3}},
        {"runmean(x, 2.4)", {1, 2, 3}, {1, 1.5, 2.5}},  // the window rounds to 2
        {"runsdev(x, 5)", {4}, {0}},
        {"runsdev(x, 2)", {1, 3, 7}, {0, std::sqrt(2.0), std::sqrt(8.0)}},
        {"runsdev(x, 0)", {0.1, 0.1, 0.1}, {0, 0, 0}},
        {"runmedian(x, 3)", {5, 1, 3, 9, 7}, {5, 3, 3, 3, 7}},
        {"runmedian(x, 0)", {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"runmedian(x, 0)", {4, 8, 6}, {4, 6, 6}},
        {"runmean(x, 10) - runmean(x, 10)", {1, 2, 4, 8}, {0, 0, 0, 0}},
        {"runmean(x, 2) * 1000 + runmean(x, 10)", {1, 2, 3}, {1001, 1501.5, 2502}},
        {"runmean(x, 2 * x)", {1, 2, 3}, {1, 1.5, 2.5}},  // the window is taken once
    };
    for (const Seq &s : seqs) {
        FeContext e;
        FDSevalProgram *p = e.parse(s.text);
        for (size_t i = 0; i < s.in.size(); i++) {
            // The input is set before the run, since the program reads x from the shared variable
            // table while it is evaluated.
            e.var("x") = s.in[i];
            EXPECT_NEAR(fe_run(e.ctx, p), s.out[i], 1e-12) << s.text << " at evaluation " << i + 1;
        }
    }
}

TEST(FdsEval, RunningFunctionsSettleOnValuesThatAreNotFinite)
{
    const double inf = INFINITY;
    // Infinities, NaN and numbers near the top of the double range are mixed with ordinary ones,
    // so windows hold several kinds at once. No result is compared in this loop; the test asks
    // only that every run returns.
    const std::vector<double> values = {inf, -inf, NAN, 1, 2, inf, -1e308, 1e308, NAN, 0};
    for (const char *text : {"runmedian(x, 5)", "runmedian(x, 0)", "runmax(x, 3)", "runmin(x, 3)",
                             "runsdev(x, 4)", "mean(x, 3)", "delta(x, 2)"}) {
        FeContext e;
        FDSevalProgram *p = e.parse(text);
        for (double v : values) {
            e.var("x") = v;
            fe_run(e.ctx, p);  // ends: the searches are bounded
        }
    }
    FeContext e;
    // The difference between 1e308 and -1e308 does not fit a double, so a median found by
    // arithmetic on the range could turn infinite. The middle of the three values is still 1e308.
    FDSevalProgram *p = e.parse("runmedian(x, 3)");
    double last = 0.0;
    for (double v : {1e308, -1e308, 1e308}) {
        e.var("x") = v;
        last = fe_run(e.ctx, p);
    }
    EXPECT_EQ(last, 1e308) << "the median of the extreme values";
    EXPECT_EQ(e.eval("runmedian(5, 1)"), 5.0);
}

// A huge window asked for by the text is cut to fe_window_max. One 1 followed by zeros makes the
// edge visible: the mean is 1/w while the 1 is in the window and 0 one evaluation later, which is
// the very evaluation at which the delay hands the 1 back.
TEST(FdsEval, WindowsFromDataAreCapped)
{
    FeContext e;
    FDSevalProgram *mean = e.parse("runmean(x, 1e9)");
    FDSevalProgram *delay = e.parse("delay(x, 1e300)");
    const int w = fe_window_max;
    // Runs one evaluation past the window, because only then does the first value drop out of the
    // mean and come out of the delay.
    for (int i = 1; i <= w + 1; i++) {
        e.var("x") = i == 1 ? 1.0 : 0.0;
        double m = fe_run(e.ctx, mean);
        double d = fe_run(e.ctx, delay);
        if (i == w) {
            EXPECT_DOUBLE_EQ(m, 1.0 / w);
        }
        if (i == w + 1) {
            EXPECT_EQ(m, 0.0) << "the first value left a window of 65535";
            EXPECT_EQ(d, 1.0) << "delayed by 65535 evaluations";
        } else {
            // ASSERT ends the test at the first wrong value; EXPECT could repeat the failure for
            // tens of thousands of evaluations.
            ASSERT_EQ(d, 0.0) << i;
        }
    }
}

// Name numbers are common to all contexts, as fe_name_number takes none, while the values behind
// the numbers belong to one context. A value assigned by one program is still there for the next
// one parsed in the same context.
TEST(FdsEval, VariablesAreSharedByTheProgramsOfOneContext)
{
    FeContext e;
    e.eval("k = 5");
    EXPECT_EQ(e.eval("k * 2"), 10.0);
    EXPECT_EQ(e.eval("unseen"), 0.0) << "a new name starts at 0";
    FeContext other;
    EXPECT_EQ(other.eval("k"), 0.0) << "another context has its own table";
    EXPECT_EQ(fe_name_number("k"), fe_name_number("k"));
    EXPECT_NE(fe_name_number("k"), fe_name_number("K")) << "case matters";
}

TEST(FdsEval, SyntaxErrorsCostTheWholeProgram)
{
    // Several texts look valid but are not in the grammar: a capital X or E in a number, a plus
    // sign in an exponent, a slash inside a comment, a parenthesised name as the target of an
    // assignment, and $0 or $12. Four arguments are a syntax error too, whereas three reach the
    // check of the argument count and cost only that call.
    const char *texts[] = {
        "x = 1 y = 2", "x = 1; $0", "max(1, 2, 3, 4)", "(a) = 1", "0X1F", "1e+5", "1E5",
        "/* a/b */ 1", "1 +", "sin(", "x = = 1", "!", "1 ? 2", "a ? b : c : d", "$12", "(1, 2)",
        "f(1,)", "1 2", "x = 1; @", "#", "!inc x", "2 !inc", "1 = 2",
    };
    for (const char *text : texts) {
        FeReports reports;
        FeContext e;
        // The "x = 5; " in front is valid by itself. That x is still 0 afterwards shows that the
        // failure discards the whole program, including the statements before the error.
        EXPECT_EQ(e.eval(std::string("x = 5; ") + text), 0.0) << text;
        EXPECT_EQ(e.var("x"), 0.0) << text << ": no statement of it ran";
        EXPECT_EQ(reports.count("parse error\n"), 1) << text;
        EXPECT_EQ(e.lastStderr, "adding dummy exp\n") << text;
    }
}

// The reports are compared whole, so the spaces before the carets count as well.
TEST(FdsEval, SyntaxErrorReportShowsTheLineWithCarets)
{
    struct Row {
        const char *text, *report;
    };
    // The quoted text has one blank in front and starts at the line holding the error: the second
    // row leaves out "a = 1;" but keeps "* 3", which was already read. It stops where the scanner
    // stood, so " ; d = 4" is absent from the last row.
    const Row rows[] = {
        {"x = 1 y = 2", "parse error\n x = 1 y = 2\n   ^^^"},
        {"a = 1;\nb = 2 +\n* 3", "parse error\n b = 2 +\n* 3\n     ^^^"},
        {"1 +", "parse error\n 1 +\n^^^"},
        {"a = 1; b = 2; c = ) ; d = 4", "parse error\n a = 1; b = 2; c = ) \n              ^^^"},
    };
    for (const Row &r : rows) {
        FeReports reports;
        FeContext e;
        e.eval(r.text);
        ASSERT_EQ(reports.texts.size(), 1u) << r.text;
        EXPECT_EQ(reports.texts[0], fe_warning(r.report)) << r.text;
    }
}

// Unlike a syntax error, a call with an unknown name or a wrong argument count is replaced by the
// constant 0 and the rest of the program runs, so "sin(1, 2) + 3" gives 0 + 3.
TEST(FdsEval, CallErrorsBecomeZeroAndParsingGoesOn)
{
    FeReports reports;
    FeContext e;
    EXPECT_EQ(e.eval("sin(1, 2) + 3"), 3.0);
    // The reports are addressed by position, which relies on each evaluation so far having made
    // exactly one. at() throws if a report is absent, where [] would read past the end.
    EXPECT_EQ(reports.texts.at(0), fe_warning("Wrong number of arguments for sin; expected 1, got 2.\n"
                                              "Function call replaced with a constant zero.\n"
                                              " sin(1, 2) + 3\n"
                                              "    ^^^"));
    EXPECT_EQ(e.eval("foo(1) + 2"), 2.0);
    EXPECT_EQ(reports.texts.at(1), fe_warning("Function foo undefined.\n foo(1) + 2\n ^^^"));
    EXPECT_EQ(e.eval("wnoise(1); 6"), 6.0);
    EXPECT_EQ(e.eval("time(1, 2, 3)"), 0.0);
    EXPECT_EQ(reports.count("Wrong number of arguments for time; expected 0, got 3."), 1);
    // The arguments of a replaced call never run.
    EXPECT_EQ(e.eval("q = 1; max(q = 5); q"), 1.0);
    EXPECT_EQ(e.eval("nosuch(); 4"), 4.0);
    EXPECT_EQ(reports.count("Function nosuch undefined."), 1);
}

TEST(FdsEval, ReportsNameTheSourceVariableAndPhase)
{
    FeReports reports;
    FeContext e;
    // The phase is plain data on the context, read when the report is made, so changing it before
    // the run changes the FCN part of the message.
    e.ctx->phase = "Data Source READ";
    e.eval("1/0");
    EXPECT_EQ(reports.texts.at(0), "1/19 [FDSeval] Divide by zero (DS: (null), DSV: NONE, FCN: Data Source READ)\n");
}

// Text without any statement still yields a program that can be run, and callers need no special
// case for it. The line on stderr is the outward sign of that substitute, so the last check makes
// sure that real text does not print it.
TEST(FdsEval, EmptyTextGivesTheConstantZeroProgram)
{
    for (const char *text : {"", "  \n\t", ";", "/* nothing */"}) {
        FeContext e;
        EXPECT_EQ(e.eval(text), 0.0);
        EXPECT_EQ(e.lastStderr, "adding dummy exp\n") << "[" << text << "]";
    }
    FeContext e;
    e.eval("1");
    EXPECT_EQ(e.lastStderr, "");
}

TEST(FdsEval, IncludeReadsFurtherTextFromAFile)
{
    FeTempDir dir;
    // The file has a "\r\n" line end and no semicolon after its last statement, yet the text
    // following the include must still parse as a separate statement.
    std::string inc1 = dir.write("inc1.txt", "a = 5;\r\nb = a * 2");
    std::string inc2 = dir.write("inc2.txt", "!" + inc1 + ";\nc = b + 1");
    FeReports reports;
    {
        FeContext e;
        // The file sets a to 5 and b to 10, so b + 1 is 11. The second include below reaches the
        // same b through inc2.txt and stores 11 in c.
        EXPECT_EQ(e.eval("!" + inc1 + "; b + 1"), 11.0);
        EXPECT_EQ(e.eval("!" + inc2 + "; c"), 11.0) << "an included file includes another";
        // Nothing follows the include, so the result is that of the file's last statement, b = 10,
        // and not the 1 assigned to z.
        EXPECT_EQ(e.eval("z = 1; !" + inc1 + ";"), 10.0) << "the file's statements follow the include";
    }
    {
        FeContext e;
        // The semicolon after the name is what triggers the reading. Without it the program keeps
        // the value 2, and a, which the file would set, stays 0.
        EXPECT_EQ(e.eval("2; !" + inc1), 2.0) << "an include that ends the text reads nothing";
        EXPECT_EQ(e.var("a"), 0.0);
    }
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
}

TEST(FdsEval, IncludeNamesAreFoundAlongTheSearchPath)
{
    FeTempDir dir;
    dir.write("alongpath.txt", "p = 42");
    const char *saved = nullptr;
    VUgetSearchPath(&saved);
    // The old path is copied because the pointer refers to the library's own storage, and the path
    // is replaced on the next line.
    std::string previous = saved ? saved : "";
    // A folder that does not exist comes first, so the file is found only if the search goes on to
    // the next entry.
    VUsetSearchPath(("/nonexistent;" + dir.path).c_str());
    FeReports reports;
    FeContext e;
    // EXPECT and not ASSERT, so that a failure still reaches the line that restores the search
    // path, which is a setting for the whole process.
    EXPECT_EQ(e.eval("!alongpath.txt; p"), 42.0);
    VUsetSearchPath(previous.empty() ? nullptr : previous.c_str());
    EXPECT_TRUE(reports.texts.empty());
}

TEST(FdsEval, IncludeThatCannotBeOpenedIsReportedAndSkipped)
{
    FeReports reports;
    FeContext e;
    EXPECT_EQ(e.eval("!no_such_include.txt; 3"), 3.0);
    EXPECT_TRUE(reports.saw("2/18 [FDSeval] no_such_include.txt"));
    // Reading /dev/zero would never reach an end, so it has to be turned away by its kind and not
    // by its size.
    EXPECT_EQ(e.eval("!/dev/zero; 4"), 4.0) << "only regular files are read";
    EXPECT_TRUE(reports.saw("2/18 [FDSeval] /dev/zero"));
    EXPECT_EQ(e.eval("!/tmp; 5"), 5.0) << "a folder is no file";
}

TEST(FdsEval, SelfIncludingFileIsStoppedByTheDepthLimit)
{
    FeTempDir dir;
    std::string self = dir.path + "/self.txt";
    // The include comes before the assignment, so every level opens the next before its own
    // statement is complete. Without a limit this would go on until memory ran out.
    dir.write("self.txt", "!" + self + ";\nx = x + 1");
    FeReports reports;
    FeContext e;
    EXPECT_EQ(e.eval("!" + self + "; x"), 0.0);
    EXPECT_EQ(e.var("x"), 0.0) << "the failed program ran nothing";
    EXPECT_EQ(reports.count("Include files nested too deeply: " + self), 1);
    EXPECT_EQ(e.lastStderr, "adding dummy exp\n");

    // Up to the limit, nesting is fine.
    std::string chain = "n = 0";
    // Each file includes the one before it and then adds 1, so the innermost "n = 0" runs first.
    // With a limit of 2, chain0 would set n to 0 and then 1, chain1 would make it 2, and the
    // result would equal the limit.
    for (int i = 0; i < fe_include_depth_max; i++) {
        std::string name = "chain" + std::to_string(i) + ".txt";
        dir.write(name, chain + ";\nn = n + 1");
        chain = "!" + dir.path + "/" + name;
    }
    // From here the new recorder collects, so the deep-nesting report made above does not count
    // against the chain.
    FeReports more;
    EXPECT_EQ(e.eval(chain + "; n"), static_cast<double>(fe_include_depth_max));
    EXPECT_TRUE(more.texts.empty()) << more.texts.front();
}

TEST(FdsEval, ScannerOutOfMemoryFailsTheParseOnly)
{
    FeReports reports;
    FeContext e;
    // The counter picks which of the scanner's allocations fails: 1 is the first, 2 the second. It
    // is a global, so it is set again before each use and put to 0 before the parse that must
    // succeed.
    fe_scanner_fail_countdown = 1;  // the copy of the text
    EXPECT_EQ(e.eval("1 + 2"), 0.0);
    EXPECT_TRUE(reports.saw(fe_warning("out of dynamic memory in the scanner")));
    EXPECT_EQ(e.lastStderr, "adding dummy exp\n");

    FeTempDir dir;
    std::string inc = dir.write("inc.txt", "y = 1");
    fe_scanner_fail_countdown = 2;  // the text grown by the include
    EXPECT_EQ(e.eval("!" + inc + "; 7"), 0.0);
    // The recorder has been collecting since the start of the test, so the total of 2 is the
    // earlier failure plus this one.
    EXPECT_EQ(reports.count("out of dynamic memory in the scanner"), 2);
    fe_scanner_fail_countdown = 0;
    EXPECT_EQ(e.eval("!" + inc + "; 7"), 7.0) << "the next parse works again";
}

// Every open parenthesis waits on the parser's stack for its partner. A depth of 9000 fits and
// 10000 does not, and the overflow fails the parse with a report instead of crashing. Leading
// minus signs pile up the same way, since none can be applied before the operand is read.
TEST(FdsEval, NestingBeyondTheParserStackFails)
{
    FeReports reports;
    FeContext e;
    auto nested = [](int n) { return std::string(n, '(') + "1" + std::string(n, ')'); };
    EXPECT_EQ(e.eval(nested(9000)), 1.0);
    EXPECT_TRUE(reports.texts.empty());
    EXPECT_EQ(e.eval(nested(10000)), 0.0);
    EXPECT_EQ(reports.count("parser stack overflow\n"), 1);
    std::string negations(20000, '-');
    EXPECT_EQ(e.eval(negations + "1"), 0.0);
    EXPECT_EQ(reports.count("parser stack overflow\n"), 2);
}

// A sum groups from the left, giving a tree as deep as the chain is long, although the parser can
// finish each addition as it goes. Walking or freeing such a tree by plain recursion would use a
// native stack frame per term. Conditionals and powers group from the right, so the other two
// chains are deep on the opposite side.
TEST(FdsEval, LongChainsNeedNoNativeStack)
{
    FeContext e;
    std::string sum = "1";
    for (int i = 0; i < 200000; i++)
        sum += "+1";
    EXPECT_EQ(e.eval(sum), 200001.0);
    std::string choices;
    for (int i = 0; i < 2000; i++)
        choices += "0 ? 1 : ";
    // All 2000 conditions are 0, so evaluation passes through every else branch to the final 5.
    EXPECT_EQ(e.eval(choices + "5"), 5.0);
    std::string powers = "1";
    for (int i = 0; i < 3000; i++)
        powers += "^1";
    EXPECT_EQ(e.eval(powers), 1.0);
}

// Forgetting the names while a context lives would let a new name take a number whose slot already
// holds another variable's value. The inner block ends the context before the second cleanup,
// after which numbering starts again at 1.
TEST(FdsEval, CleanupForgetsNamesOnlyWithoutContexts)
{
    {
        FeContext e;
        int32_t before = fe_name_number("cleanup_probe");
        QNFDSevalcleanup();
        EXPECT_EQ(fe_name_number("cleanup_probe"), before) << "a live context keeps the numbers";
    }
    QNFDSevalcleanup();
    EXPECT_EQ(fe_name_number("first_after_cleanup"), 1);
}

/* ---- The set on data sources -------------------------------------------- */

// A function data source on the set, closed and released at the end.
class FeSource {
public:
    // The create call may give null, so tests check ds before using it and the destructor tests it
    // too.
    FeSource() : ds(TdsFdsCreate("FDSeval")) {}
    ~FeSource()
    {
        if (ds) {
            TdsCloseData(ds);
            TdsDestroy(ds);
        }
    }
    // A double variable whose select call is the named descriptor with
    // the expression text.
    DSVAR *variable(const char *expression, const char *select = "Eval String")
    {
        DSVAR *v = TdsCreateDsVar(ds);
        EXPECT_NE(v, nullptr);
        MPvdstype(v, 8);
        // The select call is set only if it is not already the wanted one, since a new variable
        // starts out with "Eval String".
        if (std::string(TdsvGetFcnName(v, V_FDS_SELECT)) != select) {
            EXPECT_EQ(TdsvSetFcnByName(v, V_FDS_SELECT, select), 1);
        }
        // With a null expression the descriptor's default text stays in force, which the tests of
        // the defaults rely on.
        if (expression)
            set_text(v, 1, expression);
        return v;
    }
    void set_text(DSVAR *v, int32_t n, const char *text)
    {
        // The setter takes the address of a value, here a char pointer, so a non-const local is
        // needed to hold the text's address.
        char *t = const_cast<char *>(text);
        EXPECT_EQ(TdsvSetFcnArg(v, V_FDS_SELECT, n, 9, &t), 1);
    }
    // Does for the source's own calls what set_text does for a variable: type chooses the call,
    // such as V_FDS_INIT or V_FDS_READ, and argument 1 is its program.
    void set_program(int32_t type, const char *text)
    {
        char *t = const_cast<char *>(text);
        EXPECT_EQ(TdsSetFcnArg(ds, type, 1, 9, &t), 1);
    }
    DATASOURCE *ds;
};

double fe_value(DSVAR *v)
{
    // Starts as NaN, which equals nothing, so a read that leaves d untouched cannot pass a later
    // comparison by accident.
    double d = NAN;
    EXPECT_EQ(TdsvGetValue(v, &d, 0, 0), 1);
    return d;
}

// Order and texts are part of the contract: the defaults checked here are the programs a source
// runs when nothing is set. The list ends with a null entry.
TEST(FdsEvalSet, FiveDescriptorsInOrder)
{
    FDS_DESC set = FDSeval();
    ASSERT_NE(set, nullptr);
    struct Row {
        uint32_t type;
        const char *name;
        void *function;
        const char *param, *value;
    };
    const Row rows[] = {
        {V_FDS_INIT, "Initialize", reinterpret_cast<void *>(FDSevalInit), "Initial eqs", "i=0"},
        {V_FDS_TERM, "Terminate", reinterpret_cast<void *>(FDSevalTerm), nullptr, nullptr},
        {V_FDS_READ, "Read", reinterpret_cast<void *>(FDSevalRead), "Update eqs", "i=i+1"},
        {V_FDS_SELECT, "Eval String", reinterpret_cast<void *>(FDSevalEvalString), "expression", "wnoise()"},
        {V_FDS_SELECT, "Read Data Source Value", reinterpret_cast<void *>(FDSevalReadDsValue), "expression",
         "$1 + $2"},
    };
    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE(rows[i].name);
        const FcnDesc *d = set[i];
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->type, rows[i].type);
        EXPECT_STREQ(d->name, rows[i].name);
        EXPECT_EQ(d->function, rows[i].function);
        EXPECT_EQ(d->callStyle, 1u);
        EXPECT_EQ(d->clientData, 0);
        if (rows[i].param) {
            EXPECT_STREQ(d->params[0].name, rows[i].param);
            EXPECT_EQ(d->params[0].type, (uint32_t)M_PARAM_TEXT);
            EXPECT_STREQ(d->params[0].tdefault, rows[i].value);
        } else {
            EXPECT_EQ(d->params[0].name, nullptr);
        }
    }
    // Parameter 0 is the expression, so "Value $1" sits at index 1. In the calls, which count
    // arguments from 1, $1 is therefore argument 2.
    EXPECT_STREQ(set[4]->params[1].name, "Value $1");
    EXPECT_EQ(set[4]->params[1].type, (uint32_t)M_PARAM_DSVAR);
    EXPECT_STREQ(set[4]->params[2].name, "Value $2");
    EXPECT_EQ(set[4]->params[3].name, nullptr);
    EXPECT_EQ(set[3]->params[1].name, nullptr);
    EXPECT_EQ(set[5], nullptr);

    FDS_DESC found = nullptr;
    EXPECT_EQ(VIusrfds("FDSeval", &found), 1);
    EXPECT_EQ(found, set);
}

TEST(FdsEvalSet, DefaultsCountReadsAndGiveNoise)
{
    FeReports reports;
    FeSource s;
    ASSERT_NE(s.ds, nullptr);
    DSVAR *noise = TdsCreateDsVar(s.ds);
    ASSERT_STREQ(TdsvGetFcnName(noise, V_FDS_SELECT), "Eval String");
    DSVAR *count = s.variable("i");
    ASSERT_NE(TdsOpenData(s.ds), 0);
    // The default programs set i to 0 at the open and add 1 per read, so i equals the number of
    // the read.
    for (int read = 1; read <= 5; read++) {
        ASSERT_EQ(TdsReadData(s.ds), 1);
        EXPECT_EQ(fe_value(count), read);
        double w = fe_value(noise);
        EXPECT_GE(w, 0.0);
        EXPECT_LE(w, 1.0);
    }
    TdsCloseData(s.ds);
    EXPECT_EQ(TdsGetAuxData(s.ds), nullptr) << "closing released the context";
    EXPECT_EQ(TdsvGetAuxData(count), nullptr) << "and the variable's program";
    ASSERT_NE(TdsOpenData(s.ds), 0);
    ASSERT_EQ(TdsReadData(s.ds), 1);
    EXPECT_EQ(fe_value(count), 1.0) << "reopening starts i at 0 again";
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
}

TEST(FdsEvalSet, ProgramsAreParsedOncePerOpen)
{
    FeSource s;
    ASSERT_NE(s.ds, nullptr);
    s.set_program(V_FDS_INIT, "i = 100; step = 2");
    s.set_program(V_FDS_READ, "i = i + step");
    DSVAR *v = s.variable("k = i * 10; k + 1");
    ASSERT_NE(TdsOpenData(s.ds), 0);
    ASSERT_EQ(TdsReadData(s.ds), 1);
    // The open sets i to 100 and step to 2, and the read makes i 102. k is then 1020 and the value
    // 1021. The second read still uses the parsed programs: i = 104 gives 1041.
    EXPECT_EQ(fe_value(v), 1021.0);
    s.set_program(V_FDS_READ, "i = i - 50");
    s.set_text(v, 1, "-1");
    ASSERT_EQ(TdsReadData(s.ds), 1);
    EXPECT_EQ(fe_value(v), 1041.0) << "a changed text waits for the next open";
    TdsCloseData(s.ds);
    ASSERT_NE(TdsOpenData(s.ds), 0);
    ASSERT_EQ(TdsReadData(s.ds), 1);
    EXPECT_EQ(fe_value(v), -1.0);
}

TEST(FdsEvalSet, DollarArgumentsReadAndWriteTheCall)
{
    FeReports reports;
    // This variable belongs to no source, so the test destroys it itself. The inner block makes
    // the source go first, while the variable bound to its call still exists.
    DSVAR *target = TdsvCreate();
    MPvdstype(target, 8);
    {
    FeSource s;
    ASSERT_NE(s.ds, nullptr);
    DSVAR *first = s.variable("i * 3");
    DSVAR *sum = s.variable(nullptr, "Read Data Source Value");
    ASSERT_STREQ(TdsvGetFcnName(sum, V_FDS_SELECT), "Read Data Source Value");
    ASSERT_EQ(TdsvSetFcnArg(sum, V_FDS_SELECT, 2, 10, &first), 1);
    ASSERT_EQ(TdsvSetFcnArg(sum, V_FDS_SELECT, 3, 10, &target), 1);
    double extra = 0.25;
    ASSERT_EQ(TdsvSetFcnArg(sum, V_FDS_SELECT, 4, 8, &extra), 1);
    int32_t whole = 7;
    ASSERT_EQ(TdsvSetFcnArg(sum, V_FDS_SELECT, 5, 5, &whole), 1);
    char *text = const_cast<char *>("12.5 apples");
    ASSERT_EQ(TdsvSetFcnArg(sum, V_FDS_SELECT, 6, 9, &text), 1);

    ASSERT_EQ(TdsvSetValue(target, 40.0, 0, 0), 1);
    ASSERT_NE(TdsOpenData(s.ds), 0);
    ASSERT_EQ(TdsReadData(s.ds), 1);
    // After one read i is 1, so first holds 3, and 3 + 40 is 43. first was created before sum.
    EXPECT_EQ(fe_value(sum), 43.0) << "the default $1 + $2 over the two variables";
    TdsCloseData(s.ds);

    // $3 to $5 are the double 0.25, the integer 7 and the text "12.5 apples", of which the leading
    // number counts. $6 was never set and reads 0. $7 has nowhere to be stored, but the assignment
    // still has the value 9, so the sum is 28.75.
    s.set_text(sum, 1, "$2 = $1 * 2; $3 + $4 + $5 + $6 + ($7 = 9)");
    ASSERT_NE(TdsOpenData(s.ds), 0);
    ASSERT_EQ(TdsReadData(s.ds), 1);
    EXPECT_EQ(fe_value(target), 6.0) << "$2 = ... stored into the bound variable";
    EXPECT_EQ(fe_value(sum), 0.25 + 7 + 12.5 + 0 + 9);
    TdsCloseData(s.ds);

    // The source's own calls: $1 of the READ call.
    s.set_program(V_FDS_READ, "r = $1 + 1");
    double five = 5;
    // Argument 2 of the READ call is its $1, so r becomes 5 + 1. The variable then reads r from
    // the context that the source's programs and its variables share.
    ASSERT_EQ(TdsSetFcnArg(s.ds, V_FDS_READ, 2, 8, &five), 1);
    s.set_text(first, 1, "r");
    ASSERT_NE(TdsOpenData(s.ds), 0);
    ASSERT_EQ(TdsReadData(s.ds), 1);
    EXPECT_EQ(fe_value(first), 6.0);
    TdsCloseData(s.ds);
    DSVAR *none = nullptr;  // unbound, so that the variables can go
    EXPECT_EQ(TdsvSetFcnArg(sum, V_FDS_SELECT, 2, 10, &none), 1);
    EXPECT_EQ(TdsvSetFcnArg(sum, V_FDS_SELECT, 3, 10, &none), 1);
    }
    // Checked after the block, so that reports made while the source is closed and destroyed count
    // too.
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
    EXPECT_EQ(TdsvDestroy(target), 1);
}

TEST(FdsEvalSet, MessagesNameTheSourceAndTheVariable)
{
    FeReports reports;
    FeSource s;
    ASSERT_NE(s.ds, nullptr);
    s.set_program(V_FDS_READ, "1 / 0");
    DSVAR *v = s.variable("7 % 0");
    ASSERT_NE(TdsOpenData(s.ds), 0);
    ASSERT_EQ(TdsReadData(s.ds), 1);
    // The names are asked of the objects because the test did not choose them. The READ program
    // runs for the source as a whole and so names no variable, while a select call names its
    // variable and its descriptor.
    std::string ds = TdsGetName(s.ds), dsv = TdsvGetName(v);
    EXPECT_TRUE(reports.saw("1/19 [FDSeval] Divide by zero (DS: " + ds + ", DSV: NONE, FCN: Data Source READ)\n"));
    EXPECT_TRUE(reports.saw("1/19 [FDSeval] Divide by zero (DS: " + ds + ", DSV: " + dsv +
                            ", FCN: Data Source SELECT (Eval String))\n"));
    EXPECT_EQ(fe_value(v), 0.0);
}

TEST(FdsEvalSet, SyntaxErrorInAVariableReadsZero)
{
    FeReports reports;
    FeSource s;
    ASSERT_NE(s.ds, nullptr);
    DSVAR *bad = s.variable("x = 1 y = 2", "Read Data Source Value");
    DSVAR *good = s.variable("i");
    // The capture spans the open and both reads, so a single dummy line shows that the faulty text
    // was not parsed again at each read.
    testing::internal::CaptureStderr();
    ASSERT_NE(TdsOpenData(s.ds), 0);
    ASSERT_EQ(TdsReadData(s.ds), 1);
    ASSERT_EQ(TdsReadData(s.ds), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "adding dummy exp\n") << "parsed once";
    EXPECT_EQ(fe_value(bad), 0.0);
    EXPECT_EQ(fe_value(good), 2.0) << "the source keeps running";
    std::string ds = TdsGetName(s.ds), dsv = TdsvGetName(bad);
    // The phase text ends in "Variable" although the descriptor is called "Read Data Source
    // Value". The two strings are separate, and the report is compared exactly.
    EXPECT_TRUE(reports.saw("1/19 [FDSeval] parse error\n x = 1 y = 2\n   ^^^ (DS: " + ds + ", DSV: " + dsv +
                            ", FCN: Data Source SELECT (Read Data Source Variable))\n"));
}

TEST(FdsEvalSet, CallsWithoutAContextDoNothing)
{
    FeSource s;
    ASSERT_NE(s.ds, nullptr);
    DSVAR *v = s.variable("5");
    char *text = const_cast<char *>("9");
    // Laid out as the functions expect it for a direct call: the entry at index 0 is unused here
    // and the expression text is at index 1.
    void *argv[] = {nullptr, text};
    // The source has not been opened, so there is no context yet, and the calls return 0 without
    // evaluating anything.
    EXPECT_EQ(FDSevalRead(s.ds, nullptr, 2, argv, 0), 0);
    EXPECT_EQ(FDSevalEvalString(s.ds, v, 2, argv, 0), 0);
    EXPECT_EQ(FDSevalTerm(s.ds, nullptr, 1, argv, 0), 0);
    EXPECT_EQ(FDSevalInit(nullptr, nullptr, 2, argv, 0), 0);
    // Private data of another kind is never taken for a program nor
    // replaced: the text is parsed for the one call.
    int foreign = 0;
    ASSERT_NE(TdsOpenData(s.ds), 0);
    ASSERT_EQ(TdsvSetAuxData(v, &foreign, nullptr), 1);
    ASSERT_EQ(FDSevalEvalString(s.ds, v, 2, argv, 0), 1);
    EXPECT_EQ(fe_value(v), 9.0);
    EXPECT_EQ(TdsvGetAuxData(v), &foreign);
    // The ordinary read uses the variable's own argument, "5", and not the "9" passed by hand, so
    // the earlier result is not carried over.
    ASSERT_EQ(TdsReadData(s.ds), 1);
    EXPECT_EQ(fe_value(v), 5.0);
    // foreign is a local that ends before s does, so the pointer to it is taken off before the
    // destructor of s closes the source.
    TdsvSetAuxData(v, nullptr, nullptr);
}

}  // namespace
