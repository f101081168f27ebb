// Multi-byte text: the EUC and Shift-JIS converter into a buffer of exactly
// the size it documents, and the character walkers at every index of the
// text and a little beyond both ends.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "qn_mbtext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text = qnfuzz::as_text(data, size);
    // Exactly as many bytes as the text with its terminator, on the heap, so
    // that a write past the end is caught.
    for (int32_t mode : {0, 1}) {
        sjis_code = mode;
        std::vector<char> in(text.begin(), text.end());
        in.push_back('\0');
        std::vector<char> out(in.size());
        VImbcode_convert(in.data(), out.data());
        if (std::memchr(out.data(), 0, out.size()) == nullptr)
            __builtin_trap();
    }
    sjis_code = 0;

    const char *s = text.c_str();
    int32_t n = static_cast<int32_t>(text.size());
    if (VImbnum_chars(s) < 0 || VImbnum_chars(s) > n)
        __builtin_trap();
    for (int32_t i = -2; i <= n + 2; i++) {
        int32_t next = mb_ndx_advance(s, i);
        int32_t back = mb_ndx_retreat(s, i);
        if (next > n || back > n)
            __builtin_trap();
        mb_ndx_size(s, i);
        mb_ndx_size_offset(s, i);
        int32_t single = 0, twice = 0;
        mb_sb_num_cnt(s, i, &single, &twice);
        if (single > n)
            __builtin_trap();
        if (i >= 0 && i < n) {
            char one[3] = {'\x7f', '\x7f', '\x7f'};
            mb_char_size(s + i);
            mb_make_charstr(one, s + i);
        }
    }
    for (size_t i = 0; i < size; i++) {
        VImb1of2(data[i]);
        VImb2of2(data[i]);
    }
    return 0;
}
