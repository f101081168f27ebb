// Line patterns and wildcard names: tables of cases, and random cases
// checked against plain reference matchers.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "qn_memory.h"
#include "qn_patmatch.h"

namespace {

// Checks two matchers against fixed answers and random input: VIpatmatch, which looks for a
// pattern anywhere in a string, and VIexpcmp, which must match the whole string. Rows of Match
// feed both case tables, and a failure prints the pattern and string concerned. The random tests
// build a pattern, work out the answer with a slow recursive matcher, and compare. For line
// patterns that matcher walks a parsed list built beside the pattern text; for wildcards it reads
// the text itself.
struct Match {
    const char *string;
    const char *pattern;
    int32_t caseFlag;
    int32_t expected;
};

TEST(Patmatch, LinePatterns)
{
    // Several rows tell two readings apart. "[]x" fails on "x", so a ']' right after '[' closes
    // the set instead of joining it. In "a**" the second star is a literal, so "aaa" fails for
    // want of a '*'. "[a]" refuses "A" even with caseFlag 1, because case folding reaches literals
    // but not set members. "[!a]" accepts a line feed, which '.' does not.
    const Match table[] = {
        {"Reverse video: Reverse", ": *Reverse", 1, 1},
        {"x:Reverse", ": *Reverse", 1, 1},
        {"x: reverse", ": *Reverse", 0, 0},
        {"x: reverse", ": *Reverse", 1, 1},
        {"corner : UL", "corner *: *ul", 1, 1},
        {"big filled  circle", " *filled *circle", 1, 1},
        {"Justify Left", "Left", 1, 1},
        {"aab", "a*ab", 0, 1},
        {"aaab", "a*a*ab", 0, 1},
        {"xyz", "x[a-z]*z", 0, 1},
        {"abcabc", "a.*c", 0, 1},
        {"ab", "a.*c", 0, 0},
        // any character
        {"axb", "a.b", 0, 1},
        {"a\nb", "a.b", 0, 0},
        // sets and ranges
        {"bx", "[a-c]x", 0, 1},
        {"dx", "[!a-c]x", 0, 1},
        {"ax", "[!a-c]x", 0, 0},
        {"-", "[-a]", 0, 1},
        {"a", "[-a]", 0, 1},
        {"b", "[-a]", 0, 0},
        {"L", "[K-M]", 0, 1},
        {"N", "[K-M]", 0, 0},
        {"5", "[0-9]", 0, 1},
        {"a", "[0-9]", 0, 0},
        {"c", "[a-\\c]", 0, 1},
        {"-", "[a-", 0, 1},
        {"-", "[a-]", 0, 1},
        {"b", "[a-]", 0, 0},
        {"-", "[+-a]", 0, 1},
        {"b", "[+-a]", 0, 0},
        {"e", "[a-c-e]", 0, 1},
        {"]", "[\\]]", 0, 1},
        {"\\", "[\\", 0, 1},
        {"ab", "[ab", 0, 1},
        {"x", "[]x", 0, 0},
        {"\n", "[!a]", 0, 1},
        {"A", "[a]", 1, 0},
        // a range that leaves its group or runs backwards is no range
        {"b", "[c-a]", 0, 0},
        {"-", "[c-a]", 0, 1},
        {"c", "[c-a]", 0, 1},
        {"B", "[a-Z]", 0, 0},
        {"Z", "[a-Z]", 0, 1},
        // closures and escapes
        {"*x", "*x", 0, 1},
        {"x", "*x", 0, 0},
        {"aaa", "a**", 0, 0},
        {"**", "**", 0, 1},
        {"a.b", "a\\.b", 0, 1},
        {"axb", "a\\.b", 0, 0},
        {"a\\", "a\\", 0, 1},
        {"[", "\\[", 0, 1},
        {"a*", "a\\*", 0, 1},
        {"aa", "a\\*", 0, 0},
        // empty strings and patterns
        {"x", " *", 0, 1},
        {"", " *", 0, 0},
        {"", "", 0, 0},
        {"abc", "", 0, 1},
    };
    for (const Match &m : table)
        EXPECT_EQ(VIpatmatch(m.string, m.pattern, m.caseFlag), m.expected)
            << "\"" << m.pattern << "\" in \"" << m.string << "\"";
    EXPECT_EQ(VIpatmatch(nullptr, "a", 0), 0);
    EXPECT_EQ(VIpatmatch("a", nullptr, 0), 0);
}

// A compiled pattern holds at most 101 bytes with its terminator: a literal
// takes 2, a set 2 plus its members, a closure 4 more.
TEST(Patmatch, PatternsPastTheByteLimitMatchNothing)
{
    std::string fifty(50, 'a');
    EXPECT_EQ(VIpatmatch(fifty.c_str(), fifty.c_str(), 0), 1); // 100 + 1 bytes
    // The string equals the pattern, so only the size can make this fail: 51 * 2 + 1 = 103 bytes.
    std::string fiftyOne(51, 'a');
    EXPECT_EQ(VIpatmatch(fiftyOne.c_str(), fiftyOne.c_str(), 0), 0);
    // Each [a-z] takes 2 + 26 = 28 bytes, three of them 84, and [a-n] takes 2 + 14 = 16. Ranges
    // therefore count by the characters they cover, not by their written length.
    EXPECT_EQ(VIpatmatch("abcn", "[a-z][a-z][a-z][a-n]", 0), 1); // 84 + 16 + 1
    EXPECT_EQ(VIpatmatch("abcn", "[a-z][a-z][a-z][a-o]", 0), 0); // 84 + 17 + 1
    std::string closures;
    for (int i = 0; i < 16; ++i)
        closures += "a*"; // 16 * 6 = 96 bytes
    // The string holds no 'a', so all sixteen closures match zero characters. A seventeenth makes
    // 17 * 6 + 1 = 103 bytes, and the same string is then refused.
    EXPECT_EQ(VIpatmatch("b", closures.c_str(), 0), 1);
    EXPECT_EQ(VIpatmatch("b", (closures + "a*").c_str(), 0), 0);
}

// Closure counts and starts are string positions: strings far past 127
// characters backtrack exactly.
TEST(Patmatch, ClosuresBacktrackOverLongStrings)
{
    std::string s = "x" + std::string(300, 'a');
    // The only 'x' is at index 0, so the closure has to end up empty although 301 characters are
    // open to it.
    EXPECT_EQ(VIpatmatch(s.c_str(), ".*x", 0), 1);
    EXPECT_EQ(VIpatmatch(s.c_str(), "x.*a", 0), 1);
    EXPECT_EQ(VIpatmatch(s.c_str(), "x.*y", 0), 0);
    std::string t = std::string(1000, 'a') + "b";
    // The closure may keep at most 999 of the 1000 letters, since the literal 'a' before 'b' needs
    // the last one.
    EXPECT_EQ(VIpatmatch(t.c_str(), "a*ab", 0), 1);
    EXPECT_EQ(VIpatmatch(t.c_str(), "a*aab", 0), 1);
    EXPECT_EQ(VIpatmatch(t.c_str(), "a*a*b", 0), 1);
    std::string u = std::string(200, 'q') + "z";
    EXPECT_EQ(VIpatmatch(u.c_str(), "[q]*z", 0), 1);
    // From index 0 the match splits as 1 + 198 + 1 letters 'q' and then 'z', so the set's closure
    // must leave one 'q' behind.
    EXPECT_EQ(VIpatmatch(u.c_str(), "q[!z]*qz", 0), 1);
}

// Several closures over a long string: every way of sharing the string
// among the closures is a possible match, and the answer must come out the
// same as for short strings.
TEST(Patmatch, ManyClosuresOverLongStrings)
{
    const std::string run(1000, 'a');
    std::string manyAny;
    // Twelve closures can share out 1000 characters in more than 10^27 ways. The row that ends in
    // an absent 'x' could not finish if the matcher tried them one by one.
    for (int i = 0; i < 12; ++i)
        manyAny += ".*";
    // The rows own their strings because they are built by concatenation; pointers as in Match
    // would dangle once the temporaries were gone.
    struct {
        std::string string;
        std::string pattern;
        int32_t caseFlag;
        int32_t expected;
    } table[] = {
        {run + "I", ".*.*.*I", 0, 1},
        {"I" + run, ".*.*.*I", 0, 1},
        {run, ".*.*.*I", 0, 0},
        {run + "i", ".*.*.*I", 0, 0},
        {run + "i", ".*.*.*I", 1, 1},
        {run, manyAny + "x", 0, 0},
        {run + "x", manyAny + "x", 0, 1},
        {run, "a*a*a*a*b", 0, 0},
        {run + "b", "a*a*a*a*b", 0, 1},
        {run + "\n" + run + "b", ".*.*\n.*b", 0, 1},
        {run + "\n" + run + "b", ".*.*b.*\n", 0, 0},
        {run + "\n" + run, "a.*.*a.*.*\n", 0, 1},
        {run + "\n" + run, ".*.*.*.*\n.*.*c", 0, 0},
        {std::string(500, 'b') + run, "[ab]*b*a*[!ab]", 0, 0},
        {std::string(500, 'b') + run + "c", "[ab]*b*a*[!ab]", 0, 1},
        {std::string(500, 'b') + run, "b*[!b]*ab", 0, 0},
    };
    for (const auto &m : table)
        EXPECT_EQ(VIpatmatch(m.string.c_str(), m.pattern.c_str(), m.caseFlag), m.expected)
            << "\"" << m.pattern << "\" over " << m.string.size() << " characters";
}

// Reference for random line patterns: each element is a test of one
// character, optionally repeated; searched with plain recursion.
struct RefElement {
    std::string members; // characters it accepts (empty: any but line feed)
    // Has no effect when members is empty, because ref_accepts settles that case first.
    bool negated;
    bool closure;
};

bool ref_accepts(const RefElement &e, char c)
{
    if (e.members.empty())
        return c != '\n';
    bool in = e.members.find(c) != std::string::npos;
    // A negated set accepts a line feed unless it is listed, in line with the "[!a]" row of the
    // table.
    return e.negated ? !in : in;
}

// Tells whether the elements from ei on match the text starting exactly at si. Trying other
// starting points is left to the caller.
bool ref_match(const std::vector<RefElement> &p, size_t ei, const std::string &s, size_t si)
{
    // Text left over after the last element is ignored, since a line pattern may end anywhere in
    // the string.
    if (ei == p.size())
        return true;
    const RefElement &e = p[ei];
    if (e.closure) {
        // First let the closure take nothing more, then let it take one character and stay on the
        // same element. For "a*ab" on "aab", taking none fails at the second 'a', so the closure
        // takes one and the rest matches "ab". Each call advances ei or si, so the recursion ends.
        if (ref_match(p, ei + 1, s, si))
            return true;
        return si < s.size() && ref_accepts(e, s[si]) && ref_match(p, ei, s, si + 1);
    }
    return si < s.size() && ref_accepts(e, s[si]) && ref_match(p, ei + 1, s, si + 1);
}

// Random patterns of literals, '.', sets and closures against a search
// that tries every way of sharing the string among the closures.
TEST(Patmatch, AgreesWithAFullBacktrackingSearch)
{
    // The fixed seed and the plain remainder in pick repeat the same cases on every run, so a
    // failing round can be reproduced.
    std::mt19937 rng(12345);
    // pick(5) reaches the five characters but not the terminator at index 5, which would cut the
    // string short at c_str().
    const char alphabet[] = "abAB\n";
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 5000; ++round) {
        std::string pattern;
        std::vector<RefElement> ref;
        int elements = 1 + pick(5);
        bool caseFlag = pick(2) != 0;
        for (int e = 0; e < elements; ++e) {
            int kind = pick(4);
            RefElement r{"", false, false};
            if (kind == 0) {
                pattern += '.';
            } else if (kind == 1) {
                char c = "abAB"[pick(4)];
                pattern += c;
                // Folding is expressed by listing both cases of the letter. The sets below are
                // left as they are under either caseFlag.
                r.members = caseFlag ? std::string{static_cast<char>(std::tolower(c)), static_cast<char>(std::toupper(c))}
                                     : std::string(1, c);
            } else {
                r.negated = kind == 3;
                r.members = pick(2) ? "a" : "aB";
                pattern += std::string(r.negated ? "[!" : "[") + r.members + "]";
            }
            // The star follows a complete element, so it is a closure here and not a literal star.
            if (pick(2)) {
                pattern += '*';
                r.closure = true;
            }
            ref.push_back(r);
        }
        std::string s;
        int length = 1 + pick(8);
        for (int i = 0; i < length; ++i)
            s += alphabet[pick(5)];
        bool expected = false;
        // Each start is tried until one succeeds, which turns the anchored ref_match into a
        // search.
        for (size_t start = 0; start < s.size() && !expected; ++start)
            expected = ref_match(ref, 0, s, start);
        ASSERT_EQ(VIpatmatch(s.c_str(), pattern.c_str(), caseFlag), expected ? 1 : 0)
            << "pattern \"" << pattern << "\" string \"" << s << "\" case " << caseFlag;
    }
}

/* ---- Wildcards ------------------------------------------------------------ */

TEST(Wildcard, WholeStringCompare)
{
    // "abcd" fails against "abc" because nothing may be left over, and two empty strings match,
    // unlike in VIpatmatch. For "a*b?" on "abxbc" the first 'b' is a false start: the tail "b?"
    // has to land on the final "bc".
    const Match table[] = {
        {"Data.DAT", "*.dat", 1, 1}, {"Data.DAT", "*.dat", 0, 0}, {"abc", "a?c", 0, 1},
        {"ac", "a?c", 0, 0},         {"a", "a*", 0, 1},          {"*", "\\*", 0, 1},
        {"x", "\\*", 0, 0},          {"abc", "abc", 0, 1},       {"ABC", "abc", 1, 1},
        {"abcd", "abc", 0, 0},       {"ab", "abc", 0, 0},        {"", "", 0, 1},
        {"", "*", 0, 1},             {"a", "", 0, 0},            {"abc", "*", 0, 1},
        {"abc", "a*b*c", 0, 1},      {"axbyc", "a*b*c", 0, 1},   {"axbyd", "a*b*c", 0, 0},
        {"abxbc", "a*b?", 0, 1},     {"abcabc", "*bc*bc", 0, 1}, {"hello.txt", "*l?o*", 0, 1},
        {"HELLO", "*l?o*", 1, 1},    {"HELLO", "*l?o*", 0, 0},   {"abc", "???", 0, 1},
        {"ab", "???", 0, 0},         {"abcd", "?*?", 0, 1},      {"a", "?*?", 0, 0},
        {"a?c", "a\\?c", 0, 1},      {"abc", "a\\?c", 0, 0},     {"ab", "ab\\", 0, 1},
        {"xxabqyz", "*ab?*z", 0, 1}, {"xxabz", "*ab?*z", 0, 0},  {"a", "**", 0, 1},
    };
    for (const Match &m : table)
        EXPECT_EQ(VIexpcmp(m.string, m.pattern, m.caseFlag), m.expected)
            << "\"" << m.pattern << "\" vs \"" << m.string << "\"";
}

TEST(Wildcard, NullRules)
{
    EXPECT_EQ(VIexpcmp(nullptr, nullptr, 0), 1);
    EXPECT_EQ(VIexpcmp("a", nullptr, 0), 0);
    EXPECT_EQ(VIexpcmp(nullptr, "a", 0), 0);
    EXPECT_EQ(VIexpexec(nullptr, nullptr, 0), 1);
    EXPECT_EQ(VIexpexec("a", nullptr, 0), 0);
    EXPECT_EQ(VIexpcomp(nullptr), nullptr);
    // Nothing is compared here; the call only has to return.
    VIdummy();
}

TEST(Wildcard, CompiledForm)
{
    struct {
        const char *pattern;
        // Byte 1 stands for '?' and byte 2 for '*'. Within a run of wildcards the 1s come first
        // and the stars shrink to a single 2, so "*?" and "?*" compile alike. An escaped star
        // stays a plain '*', and a trailing backslash is dropped.
        const char *compiled;
    } table[] = {
        {"*?", "\1\2"}, {"?*", "\1\2"}, {"a??*b", "a\1\1\2b"}, {"a\\*b", "a*b"},
        {"ab\\", "ab"}, {"***", "\2"},  {"", ""},
    };
    for (const auto &t : table) {
        // The caller owns the result and releases it with VUfree. An empty pattern gives an empty
        // string, while a null one gives null.
        char *c = VIexpcomp(t.pattern);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(std::string(c), std::string(t.compiled)) << t.pattern;
        VUfree(c);
    }
}

// Reference: a plain recursive wildcard matcher.
bool reference(const char *s, const char *p, bool anyCase)
{
    // The end of the pattern counts only at the end of the string, which makes this a whole-string
    // match.
    if (!*p)
        return !*s;
    // The star takes nothing, or takes one character and stays in force. A backslash has no
    // special meaning here, so the random patterns must not contain one.
    if (*p == '*')
        return reference(s, p + 1, anyCase) || (*s && reference(s + 1, p, anyCase));
    if (!*s)
        return false;
    bool same = *p == '?' || *p == *s || (anyCase && std::tolower(*p) == std::tolower(*s));
    return same && reference(s + 1, p + 1, anyCase);
}

// Random names and patterns exercise the segment search's shifts.
TEST(Wildcard, AgreesWithAPlainMatcher)
{
    std::mt19937 rng(777);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 20000; ++round) {
        std::string s, p;
        // Lengths start at 0, so empty names and empty patterns are covered too.
        int ls = pick(12), lp = pick(8);
        for (int i = 0; i < ls; ++i)
            s += "abAB"[pick(4)];
        // The star is listed twice, giving it 2 chances in 7, so patterns often have several
        // segments.
        for (int i = 0; i < lp; ++i)
            p += "abAB?**"[pick(7)];
        bool anyCase = pick(2) != 0;
        ASSERT_EQ(VIexpcmp(s.c_str(), p.c_str(), anyCase), reference(s.c_str(), p.c_str(), anyCase) ? 1 : 0)
            << "pattern \"" << p << "\" string \"" << s << "\" case " << anyCase;
    }
}

} // namespace
