// Line patterns and wildcard names: the input is a pattern and a text
// separated by the first zero byte (the pattern held to 256 bytes, past
// which every pattern compiles beyond the 101-byte limit anyway). Both
// matchers run with and without the case flag; the wildcard compare is
// checked against a plain table-driven matcher, and a line pattern that
// matches exactly must match ignoring case too.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "qn_memory.h"
#include "qn_patmatch.h"

namespace {

constexpr size_t kMaxPattern = 256;

unsigned char lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c; }

// Whole-string wildcard match of text against the compiled form (1 one
// character, 2 any run), by dynamic programming over both positions.
bool reference(const std::string &text, const std::string &compiled, bool anyCase)
{
    const size_t n = text.size(), m = compiled.size();
    // at[j]: the pattern's first j bytes match the text's first i characters
    std::vector<char> at(m + 1, 0), next(m + 1, 0);
    at[0] = 1;
    for (size_t j = 1; j <= m; j++)
        at[j] = at[j - 1] && compiled[j - 1] == 2;
    for (size_t i = 1; i <= n; i++) {
        unsigned char c = static_cast<unsigned char>(text[i - 1]);
        next[0] = 0;
        for (size_t j = 1; j <= m; j++) {
            unsigned char p = static_cast<unsigned char>(compiled[j - 1]);
            if (p == 2)
                next[j] = next[j - 1] || at[j];
            else
                next[j] = at[j - 1] && (p == 1 || p == c || (anyCase && lower(p) == lower(c)));
        }
        at.swap(next);
    }
    return at[m] != 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qnfuzz::quiet_errors();
    std::string all(reinterpret_cast<const char *>(data), size);
    size_t cut = all.find('\0');
    std::string pattern = all.substr(0, cut);
    std::string text = cut == std::string::npos ? std::string() : qnfuzz::as_text(data + cut + 1, size - cut - 1);
    if (pattern.size() > kMaxPattern)
        pattern.resize(kMaxPattern);

    int32_t exact = VIpatmatch(text.c_str(), pattern.c_str(), 0);
    int32_t anyCase = VIpatmatch(text.c_str(), pattern.c_str(), 1);
    if ((exact != 0 && exact != 1) || (anyCase != 0 && anyCase != 1) || (exact && !anyCase))
        __builtin_trap();
    if (text.empty() && (exact || anyCase))
        __builtin_trap(); // an empty string never matches

    char *compiled = VIexpcomp(pattern.c_str());
    if (!compiled)
        __builtin_trap();
    std::string form(compiled);
    for (int flag = 0; flag <= 1; flag++) {
        int32_t byName = VIexpcmp(text.c_str(), pattern.c_str(), flag);
        int32_t byForm = VIexpexec(text.c_str(), compiled, flag);
        if (byName != byForm)
            __builtin_trap();
        // Literal bytes 1 and 2 in the pattern read as wildcards once
        // compiled; the reference takes the compiled form the same way.
        if (byForm != (reference(text, form, flag != 0) ? 1 : 0))
            __builtin_trap();
    }
    VUfree(compiled);
    return 0;
}
