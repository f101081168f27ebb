/* The multi-byte text layer in its single-byte build: every character is
 * one byte, so sizes are 1 and indexes step by one, clamped to the text.
 * Text walkers of the stroke fonts, the metafile writer and the object
 * layer's text drawing ask it before treating two bytes as one character. */
#include "qn_mbtext.h"

#include <cstring>

#include "qnkit/core/core_internal.h"

namespace {

int32_t mb_initialised;

int32_t mb_length(const char *string) {
    return string ? static_cast<int32_t>(std::strlen(string)) : 0;
}

// Writes one Shift-JIS character s1 s2 as its two 7-bit JIS bytes.
void mb_sjis_pair(unsigned s1, unsigned s2, unsigned char *out) {
    int adjust = s2 < 0x9F ? 1 : 0;
    int j1 = s1 < 0xA0 ? (static_cast<int>(s1) - 0x70) * 2 - adjust : (static_cast<int>(s1) - 0xB0) * 2 - adjust;
    int j2 = s2 < 0x80 ? static_cast<int>(s2) - 0x1F
             : s2 < 0x9F ? static_cast<int>(s2) - 0x20
                         : static_cast<int>(s2) - 0x7E;
    out[0] = static_cast<unsigned char>(j1 & 0xFF);
    out[1] = static_cast<unsigned char>(j2 & 0xFF);
}

} // namespace

extern "C" {

QN_API int32_t sjis_code = 0;

void VImbinit(void) {
    if (mb_initialised == 0) mb_initialised = 1;
}

int VImb1of2(int) { return 0; }

int VImb2of2(int) { return 0; }

int32_t VImbnum_chars(const char *string) { return mb_length(string); }

int32_t mb_char_size(const char *) { return 1; }

int32_t mb_ndx_size(const char *, int32_t index) { return index >= 0 ? 1 : 0; }

int32_t mb_ndx_advance(const char *string, int32_t index) {
    int32_t length = mb_length(string);
    return index >= length ? length : index + 1;
}

int32_t mb_ndx_retreat(const char *string, int32_t index) {
    int32_t length = mb_length(string);
    return (index < length ? index : length) - 1;
}

int32_t mb_ndx_size_offset(const char *, int32_t) { return 0; }

// Counts the characters of the first n bytes; only those bytes are read.
int32_t mb_sb_num_cnt(const char *string, int32_t n, int32_t *singleCount, int32_t *doubleCount) {
    int32_t single = -1;
    if (n >= 0) single = string ? static_cast<int32_t>(strnlen(string, static_cast<size_t>(n))) : 0;
    if (singleCount) *singleCount = single;
    if (doubleCount) *doubleCount = 0;
    return single;
}

void mb_make_charstr(char *out, const char *character) {
    if (!out) return;
    out[0] = character ? character[0] : 0;
    out[1] = 0;
}

// Converts EUC or Shift-JIS text (by sjis_code) into bare 7-bit JIS bytes;
// out needs as many bytes as in, terminator included. A character cut
// short by the terminator is dropped. 1 when the terminator was reached.
int32_t VImbcode_convert(const char *in, char *out) {
    if (!out) return 0;
    if (!in) {
        out[0] = 0;
        return 0;
    }
    auto src = reinterpret_cast<const unsigned char *>(in);
    auto dst = reinterpret_cast<unsigned char *>(out);
    while (unsigned c = *src) {
        if (c < 0x80) {
            *dst++ = static_cast<unsigned char>(c);
            ++src;
        } else if (sjis_code && c >= 0xA1 && c <= 0xDF) {
            *dst++ = static_cast<unsigned char>(c & 0x7F);
            ++src;
        } else if (src[1] == 0) {
            break;
        } else if (sjis_code) {
            mb_sjis_pair(c, src[1], dst);
            dst += 2;
            src += 2;
        } else if (c == 0x8E) {
            *dst++ = static_cast<unsigned char>(src[1] & 0x7F);
            src += 2;
        } else {
            *dst++ = static_cast<unsigned char>(c & 0x7F);
            *dst++ = static_cast<unsigned char>(src[1] & 0x7F);
            src += 2;
        }
    }
    *dst = 0;
    return 1;
}

} // extern "C"

int32_t vi_mb_initialised() { return mb_initialised; }
