// The bounded formatter with a user's format: VIsprintfCheckFormat over the
// format for every value type, and, for a format it accepts, VIsprintf with
// one value of that type into a buffer of the size the input asks for. The
// text must end inside the buffer, and must not depend on arguments after
// the one value (the check promises a single conversion).
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "qn_sprintf.h"

namespace {

const char textA[] = "AAAA", textB[] = "BBBB";

bool is_float_conversion(int c) { return c && std::strchr("feEgG", c) != nullptr; }

// Formats once with extra arguments a and once with b; traps when the two
// texts differ or either leaves the buffer.
template <typename T>
void format_both(const std::string &format, int32_t size, T value)
{
    std::vector<char> one(size, '\x7f'), two(size, '\x7f');
    char *r1 = VIsprintf(one.data(), size, format.c_str(), value, textA, 1111.0);
    char *r2 = VIsprintf(two.data(), size, format.c_str(), value, textB, 2222.0);
    if ((r1 != nullptr) != (r2 != nullptr))
        __builtin_trap();
    if (std::memchr(one.data(), 0, size) == nullptr || std::memchr(two.data(), 0, size) == nullptr)
        __builtin_trap();
    if (std::strcmp(one.data(), two.data()) != 0)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    int32_t bufferSize = 1 + data[0] * 2;  // 1 .. 511
    std::string format = qnfuzz::as_text(data + 1, size - 1);

    static const int32_t types[] = {0, 1, 3, 7, 8, 9};
    for (int32_t type : types) {
        char conversion = 0;
        int32_t width = -1;
        VIsprintfDesc desc;
        int32_t ok = VIsprintfCheckFormat(format.c_str(), &conversion, &width, type, &desc);
        if (desc.conversion != static_cast<uint8_t>(conversion))
            __builtin_trap();
        if (!ok)
            continue;
        if (type == 9 || (type == 0 && conversion == 's')) {
            for (const char *s : {"", "hello", "a much longer text than the field width asks for"})
                format_both(format, bufferSize, s);
        } else if (type == 7 || type == 8 || (type == 0 && is_float_conversion(conversion))) {
            for (double d : {0.0, -0.0, 3.14159, -2.5e-300, 1e308, HUGE_VAL, -HUGE_VAL, std::nan(""), 123456789.0})
                format_both(format, bufferSize, d);
        } else {
            for (int32_t v : {0, 1, -1, 42, 3999, 4000, INT_MAX, INT_MIN})
                format_both(format, bufferSize, v);
        }
    }
    return 0;
}
