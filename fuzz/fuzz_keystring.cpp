// Key strings from configuration values and object attributes: the two
// parsers, then the writer over what they produced.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "qn_keystring.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    text = text.c_str();  // the parsers read up to the first zero byte
    std::vector<char> keys(text.size() + 1, '\x7f');
    VIparseKeyConfig(text.c_str(), keys.data());
    keys.back() = '\0';
    std::vector<char> out(4 * std::strlen(keys.data()) + 1);
    VIparseKeyArray(keys.data(), out.data());

    std::vector<char> keys2(text.size() + 1, '\x7f');
    int32_t b1 = 0, b2 = 0, b3 = 0;
    VIparseKeyString(text.c_str(), keys2.data(), &b1, &b2, &b3);
    keys2.back() = '\0';
    std::vector<char> out2(4 * std::strlen(keys2.data()) + 1);
    VIparseKeyArray(keys2.data(), out2.data());
    return 0;
}
