/* Pattern matching. VIpatmatch compiles a line pattern (literals, '.',
 * sets, closures, escapes) and searches a string for it in one pass over
 * the string (see pm_search); the object, input and graph code use it to
 * recognise words in names, labels and formatter arguments. VIexpcomp,
 * VIexpexec and VIexpcmp compare a whole string with a file-name wildcard;
 * applications call them, the library does not. */
#include "qn_patmatch.h"

#include <bitset>
#include <cstring>

#include "qn_memory.h"

namespace {

/* ---- Line patterns ------------------------------------------------------- */

// A compiled line pattern takes at most this many bytes, its terminating
// zero included: a literal takes 2, '.' 1, a set 2 plus its members, a
// closure header 4 more. Longer patterns match nothing.
constexpr int kMaxCompiledBytes = 101;

enum class Kind : uint8_t { Literal, Any, Set, NotSet };

struct Element {
    Kind kind = Kind::Literal;
    bool closure = false;     // repeated by a '*' after it
    unsigned char c = 0;      // the literal
    std::bitset<256> members; // of a set
};

// The compiled pattern: its elements in order.
struct LinePattern {
    Element el[kMaxCompiledBytes];
    int n = 0;
};

int pm_group(int c)
{
    if (c >= '0' && c <= '9')
        return 1;
    if (c >= 'a' && c <= 'z')
        return 2;
    if (c >= 'A' && c <= 'Z')
        return 3;
    return 0;
}

bool pm_alpha(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

unsigned char pm_upper(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

unsigned char pm_lower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Reads the set that p (after '[') opens into e; returns the position after
// its ']' (or at the end of the pattern, which closes an open set) and adds
// the set's member bytes to *bytes.
const unsigned char *pm_read_set(const unsigned char *p, Element &e, int *bytes)
{
    e.kind = Kind::Set;
    if (*p == '!') {
        e.kind = Kind::NotSet;
        ++p;
    }
    int members = 0;
    int previous = -1; // the last member, for a range
    auto add = [&](int m) {
        e.members.set(static_cast<size_t>(m));
        ++members;
    };
    while (*p && *p != ']') {
        if (*p == '\\') {
            int m = p[1] ? p[1] : '\\';
            p += p[1] ? 2 : 1;
            add(m);
            previous = m;
            continue;
        }
        if (*p == '-' && previous >= 0 && pm_group(previous) && p[1] && p[1] != ']') {
            const unsigned char *q = p + 1;
            int last;
            if (*q == '\\' && q[1]) {
                last = q[1];
                q += 2;
            } else {
                last = *q++;
            }
            // A range runs up within the group of its first member; one
            // that leaves the group or runs backwards is no range, and its
            // '-' is a member like any other.
            if (pm_group(last) == pm_group(previous) && last >= previous) {
                for (int m = previous + 1; m <= last; ++m)
                    add(m);
                previous = last;
                p = q;
                continue;
            }
        }
        add(*p);
        previous = *p++;
    }
    if (*p == ']')
        ++p;
    *bytes += 2 + members;
    return p;
}

// Compiles pattern into pt. Returns false for a refused pattern (a '*'
// after a closure) or one whose compiled form would pass the byte limit.
bool pm_compile(const char *pattern, LinePattern &pt)
{
    const auto *p = reinterpret_cast<const unsigned char *>(pattern);
    const auto *begin = p;
    int bytes = 0;
    pt.n = 0;
    while (*p) {
        if (*p == '*' && p != begin) {
            Element &e = pt.el[pt.n - 1];
            if (e.closure)
                return false;
            e.closure = true;
            bytes += 4;
            ++p;
        } else {
            Element &e = pt.el[pt.n];
            e = Element{};
            if (*p == '.') {
                e.kind = Kind::Any;
                bytes += 1;
                ++p;
            } else if (*p == '[') {
                p = pm_read_set(p + 1, e, &bytes);
            } else {
                if (*p == '\\' && p[1])
                    ++p;
                e.c = *p++;
                bytes += 2;
            }
            ++pt.n;
        }
        if (bytes + 1 > kMaxCompiledBytes)
            return false;
    }
    return true;
}

bool pm_element_matches(const Element &e, unsigned char c, bool anyCase)
{
    switch (e.kind) {
    case Kind::Literal:
        return c == e.c || (anyCase && pm_alpha(c) && pm_alpha(e.c) && pm_upper(c) == pm_upper(e.c));
    case Kind::Any:
        return c != '\n';
    case Kind::Set:
        return e.members.test(c);
    case Kind::NotSet:
        return !e.members.test(c);
    }
    return false;
}

// True when the pattern matches at some start position of s (length len,
// at least 1). Matching at one position succeeds when the closures can give
// their elements some counts (each up to all they can take) under which
// every element in turn matches and the pattern ends, whatever follows in
// the string; trying the counts one by one from the greediest down takes
// time exponential in the closures. The same answer comes from one pass
// over the string that keeps the set of pattern positions reached so far,
// from every start position at once: a closure's position stays live while
// its element matches and also stands for the position after it (count 0).
// That takes time of the order of the string length times the elements.
bool pm_search(const LinePattern &pt, const unsigned char *s, size_t len, bool anyCase)
{
    std::bitset<kMaxCompiledBytes + 1> live;
    for (size_t pos = 0;; ++pos) {
        if (pos < len)
            live.set(0); // a start position with a character under it
        for (int i = 0; i < pt.n; ++i)
            if (pt.el[i].closure && live.test(static_cast<size_t>(i)))
                live.set(static_cast<size_t>(i) + 1);
        if (live.test(static_cast<size_t>(pt.n)))
            return true;
        if (pos == len)
            return false;
        std::bitset<kMaxCompiledBytes + 1> next;
        for (int i = 0; i < pt.n; ++i)
            if (live.test(static_cast<size_t>(i)) && pm_element_matches(pt.el[i], s[pos], anyCase))
                next.set(static_cast<size_t>(pt.el[i].closure ? i : i + 1));
        live = next;
    }
}

/* ---- Wildcards ------------------------------------------------------------ */

// Compiled wildcard bytes.
constexpr unsigned char kOne = 1; // '?'
constexpr unsigned char kAny = 2; // '*'

bool wc_agree(unsigned char pattern, unsigned char c, bool anyCase)
{
    return pattern == kOne || pattern == c || (anyCase && pm_lower(pattern) == pm_lower(c));
}

// Leftmost occurrence of seg (m bytes, '?' matching anything) in text (n
// bytes), by a Boyer-Moore-Horspool scan; null when there is none.
const unsigned char *wc_search(const unsigned char *text, size_t n, const unsigned char *seg, size_t m,
                               bool anyCase)
{
    if (m == 0)
        return text;
    if (m > n)
        return nullptr;
    // No shift may pass the segment's last '?' before its last position.
    size_t cap = m;
    for (size_t j = 0; j + 1 < m; ++j)
        if (seg[j] == kOne)
            cap = m - 1 - j;
    size_t shift[256];
    for (size_t &s : shift)
        s = cap;
    for (size_t j = 0; j + 1 < m; ++j) {
        if (seg[j] == kOne)
            continue;
        size_t d = m - 1 - j;
        if (d < cap) {
            shift[seg[j]] = d;
            if (anyCase) {
                shift[pm_lower(seg[j])] = d;
                shift[pm_upper(seg[j])] = d;
            }
        }
    }
    size_t i = 0;
    while (i + m <= n) {
        unsigned char t = text[i + m - 1];
        if (!wc_agree(seg[m - 1], t, anyCase)) {
            i += shift[t];
            continue;
        }
        size_t j = m - 1;
        bool same = true;
        while (j > 0) {
            --j;
            if (!wc_agree(seg[j], text[i + j], anyCase)) {
                same = false;
                break;
            }
        }
        if (same)
            return text + i;
        ++i;
    }
    return nullptr;
}

int32_t wc_exec(const unsigned char *s, const unsigned char *p, bool anyCase)
{
    size_t left = std::strlen(reinterpret_cast<const char *>(s));
    size_t literals = 0;
    for (const unsigned char *q = p; *q; ++q)
        if (*q != kOne && *q != kAny)
            ++literals;
    if (literals > left)
        return 0;

    for (;;) {
        if (*p == 0)
            return left == 0;
        if (*p == kOne) {
            if (left == 0)
                return 0;
            ++p;
            ++s;
            --left;
            continue;
        }
        if (*p == kAny) {
            ++p;
            if (*p == 0)
                return 1;
            const unsigned char *next = reinterpret_cast<const unsigned char *>(
                std::strchr(reinterpret_cast<const char *>(p), kAny));
            if (!next) {
                // The rest must match the end of the string.
                size_t rest = std::strlen(reinterpret_cast<const char *>(p));
                if (left < rest)
                    return 0;
                s += left - rest;
                left = rest;
                continue;
            }
            size_t m = static_cast<size_t>(next - p);
            const unsigned char *found = wc_search(s, left, p, m, anyCase);
            if (!found)
                return 0;
            left -= static_cast<size_t>(found - s) + m;
            s = found + m;
            p = next;
            continue;
        }
        size_t run = 0;
        while (p[run] && p[run] != kOne && p[run] != kAny)
            ++run;
        if (p[run] == 0 && left != run)
            return 0;
        if (left < run)
            return 0;
        for (size_t i = 0; i < run; ++i)
            if (!wc_agree(p[i], s[i], anyCase))
                return 0;
        p += run;
        s += run;
        left -= run;
    }
}

} // namespace

extern "C" QN_API int32_t VIpatmatch(const char *string, const char *pattern, int32_t caseFlag)
{
    if (!string || !pattern || !*string)
        return 0;
    LinePattern pt;
    if (!pm_compile(pattern, pt))
        return 0;
    const auto *s = reinterpret_cast<const unsigned char *>(string);
    return pm_search(pt, s, std::strlen(string), caseFlag != 0) ? 1 : 0;
}

extern "C" QN_API char *VIexpcomp(const char *pattern)
{
    if (!pattern)
        return nullptr;
    auto *out = static_cast<char *>(VUmalloc(std::strlen(pattern) + 1));
    char *o = out;
    const char *p = pattern;
    while (*p) {
        if (*p == '?' || *p == '*') {
            bool any = false;
            for (; *p == '?' || *p == '*'; ++p) {
                if (*p == '?')
                    *o++ = static_cast<char>(kOne);
                else
                    any = true;
            }
            if (any)
                *o++ = static_cast<char>(kAny);
            continue;
        }
        if (*p == '\\') {
            if (!p[1])
                break; // a backslash at the end ends the pattern
            ++p;
        }
        *o++ = *p++;
    }
    *o = '\0';
    return out;
}

extern "C" QN_API int32_t VIexpexec(const char *string, const char *compiled, int32_t caseFlag)
{
    if (!string || !compiled)
        return !string && !compiled;
    return wc_exec(reinterpret_cast<const unsigned char *>(string),
                   reinterpret_cast<const unsigned char *>(compiled), caseFlag != 0);
}

extern "C" QN_API int32_t VIexpcmp(const char *string, const char *pattern, int32_t caseFlag)
{
    if (!string || !pattern)
        return !string && !pattern;
    char *compiled = VIexpcomp(pattern);
    int32_t result = VIexpexec(string, compiled, caseFlag);
    VUfree(compiled);
    return result;
}

extern "C" QN_API void VIdummy(void)
{
}
