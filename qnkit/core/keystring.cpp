/* Key-binding strings: converters between the text that people write for
 * a key set (configuration keys, input-object attributes) and the key
 * string that the event requests keep. Library start-up reads the six
 * configured key sets with VIparseKeyConfig; input objects use the other
 * two. */
#include "qn_keystring.h"

#include <cstring>

namespace {

struct KeyEscape {
    char letter;
    char byte;
};

constexpr KeyEscape kEscapes[] = {
    {'"', '"'}, {'\'', '\''}, {'\\', '\\'}, {'b', 8}, {'f', 12}, {'n', 10}, {'r', 13}, {'t', 9}, {'v', 11},
};

struct ButtonName {
    const char *name;
    char byte;
};

constexpr ButtonName kButtons[] = {{"LEFT", VI_KEY_BUTTON1}, {"MIDDLE", VI_KEY_BUTTON2}, {"RIGHT", VI_KEY_BUTTON3}};

bool ks_octal(char c) { return c >= '0' && c <= '7'; }

// Reads the escape whose backslash is at text[0]. Returns how many
// characters it used (0 when the text ends inside it) and its byte, with
// octal marking an escape of three octal digits.
int ks_escape(const char *text, unsigned char *byte, bool *octal) {
    *octal = false;
    char c = text[1];
    if (c == 0) return 0;
    if (ks_octal(c)) {
        int digits = 1;
        while (digits < 3 && ks_octal(text[1 + digits])) ++digits;
        if (digits == 3) {
            *octal = true;
            *byte = static_cast<unsigned char>(((text[1] - '0') * 64 + (text[2] - '0') * 8 + (text[3] - '0')) & 0xFF);
            return 4;
        }
        // Octal digits that the end of the text cuts short.
        if (text[1 + digits] == 0) return 0;
    }
    *byte = static_cast<unsigned char>(c);
    for (const KeyEscape &e : kEscapes)
        if (e.letter == c) *byte = static_cast<unsigned char>(e.byte);
    return 2;
}

// The byte of the button name between '<' and '>' (length characters), or
// 0 for a name that is none of LEFT, MIDDLE and RIGHT.
char ks_button(const char *name, size_t length) {
    for (const ButtonName &b : kButtons)
        if (std::strlen(b.name) == length && std::memcmp(b.name, name, length) == 0) return b.byte;
    return 0;
}

// Shared reader of both text forms: names selects the configuration form
// ("<LEFT>" and the like); flags, when given, take the octal button codes.
int ks_parse(const char *text, char *keys, bool names, int32_t *const flags[3]) {
    if (!keys) return 0;
    char *out = keys;
    int result = 1;
    for (const char *in = text ? text : ""; *in;) {
        if (*in == '\\') {
            unsigned char byte = 0;
            bool octal = false;
            int used = ks_escape(in, &byte, &octal);
            if (used == 0) break;
            in += used;
            if (flags && octal && byte >= VI_KEY_BUTTON1 && byte <= VI_KEY_BUTTON3) {
                if (flags[byte - 1]) *flags[byte - 1] = byte;
                continue;
            }
            *out++ = static_cast<char>(byte);
        } else if (names && *in == '<') {
            const char *close = std::strchr(in + 1, '>');
            if (!close) {
                result = 0;
                break;
            }
            // An unknown name writes nothing.
            if (char button = ks_button(in + 1, static_cast<size_t>(close - in - 1))) *out++ = button;
            in = close + 1;
        } else {
            *out++ = *in++;
        }
    }
    *out = 0;
    return result;
}

} // namespace

extern "C" {

int VIparseKeyConfig(const char *text, char *keys) { return ks_parse(text, keys, true, nullptr); }

int VIparseKeyString(const char *text, char *keys, int32_t *button1, int32_t *button2, int32_t *button3) {
    int32_t *const flags[3] = {button1, button2, button3};
    return ks_parse(text, keys, false, flags);
}

// Printable bytes are copied, a backslash doubled so that the readers give
// it back; buttons are left out; every other byte becomes \ddd in octal.
int VIparseKeyArray(const char *keys, char *text) {
    if (!text) return 0;
    char *out = text;
    for (auto in = reinterpret_cast<const unsigned char *>(keys ? keys : ""); *in; ++in) {
        unsigned value = *in;
        if (value >= VI_KEY_BUTTON1 && value <= VI_KEY_BUTTON3) continue;
        if (value == '\\') {
            *out++ = '\\';
            *out++ = '\\';
        } else if (value >= 32 && value <= 126) {
            *out++ = static_cast<char>(value);
        } else {
            *out++ = '\\';
            *out++ = static_cast<char>('0' + value / 64);
            *out++ = static_cast<char>('0' + value / 8 % 8);
            *out++ = static_cast<char>('0' + value % 8);
        }
    }
    *out = 0;
    return 1;
}

} // extern "C"
