/* The vector font file: reading both forms, text 'A' and binary 'B' (two-
 * byte values high byte first), and writing them back byte for byte. The
 * font table (vfont.cpp) calls these; files come from outside, so every
 * count and every glyph is checked against the 4096-byte glyph buffer
 * before it is stored. */
#include "qnkit/graphics/vfont_internal.h"

#include <cassert>
#include <climits>
#include <cstring>
#include <string>

#include "qn_error.h"
#include "qn_grvfont.h"
#include "qn_memory.h"

namespace vf {

namespace {

void report_eof(const char *routine) { VEerrsignal(VE_SEVERE, 19, "End of file", routine); }

// The glyph being read: whole commands only, room kept for the closing ';'.
class GlyphBuffer {
public:
    // Appends one command; false (nothing appended) when it would not fit.
    bool append(const unsigned char *bytes, size_t n) {
        if (length_ + n + 1 > GR_VFONT_GLYPH_MAX)
            return false;
        std::memcpy(bytes_ + length_, bytes, n);
        length_ += n;
        return true;
    }
    // A new VUmalloc string of exactly the glyph's bytes, ';' added.
    char *finish() {
        bytes_[length_++] = ';';
        char *glyph = static_cast<char *>(VUmalloc(length_));
        std::memcpy(glyph, bytes_, length_);
        return glyph;
    }

private:
    unsigned char bytes_[GR_VFONT_GLYPH_MAX];
    size_t length_ = 0;
};

enum class Stop { none, end_of_glyph, end_of_file };

// Reports a glyph that cannot be kept; the reader skips the rest of it.
void refuse(const Font &font, int32_t code, const std::string &why) {
    std::string message = "Glyph " + std::to_string(code) + " of \"" + (font.name ? font.name : "") + "\" " + why;
    VEerrsignal(VE_SEVERE, 19, message.c_str(), "VFontGetCharacter");
}

const char *const too_long = "is longer than the 4096-byte glyph buffer; glyph dropped";

// ---- Form 'A' ----

// Reads a decimal integer after optional white space, as a %d field would,
// saturated to the int32 range. On failure the character that stopped it
// is left unread and false returned.
bool read_decimal(FILE *file, int32_t *value) {
    int c;
    do
        c = std::getc(file);
    while (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v');
    bool negative = false;
    if (c == '-' || c == '+') {
        negative = c == '-';
        int next = std::getc(file);
        if (next < '0' || next > '9') {
            if (next != EOF)
                std::ungetc(next, file);
            return false;  // the sign alone is dropped
        }
        c = next;
    }
    if (c < '0' || c > '9') {
        if (c != EOF)
            std::ungetc(c, file);
        return false;
    }
    int64_t v = 0;
    while (c >= '0' && c <= '9') {
        if (v <= INT32_MAX)
            v = v * 10 + (c - '0');
        c = std::getc(file);
    }
    if (c != EOF)
        std::ungetc(c, file);
    if (negative)
        v = -v;
    *value = static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
    return true;
}

// Sets the glyph count from a header's highest code n; an n that no code
// can reach is reported and ignored.
void set_count(Font &font, int64_t n, const char *routine) {
    if (n < 0 || n >= max_glyphs) {
        std::string message = "Bad glyph count " + std::to_string(n + 1) + " in vector font file";
        VEerrsignal(VE_SEVERE, 19, message.c_str(), routine);
        return;
    }
    font.count = static_cast<int32_t>(n + 1);
}

void header_a(Font &font, FILE *file) {
    for (;;) {
        int c = std::getc(file);
        if (c == EOF) {
            report_eof("SFontGetHeaderA");
            return;
        }
        if (c == '#') {
            std::ungetc(c, file);
            return;
        }
        int32_t v = 0;
        if (!std::strchr("nhbxcwT", c) || c == 0 || !read_decimal(file, &v))
            continue;
        switch (c) {
        case 'n': set_count(font, v, "SFontGetHeaderA"); break;
        case 'h': font.h = v; break;
        case 'b': font.b = v; break;
        case 'x': font.x = v; break;
        case 'c': font.c = v; break;
        case 'w': font.w = v; break;
        case 'T': font.T = v; break;
        }
    }
}

// Reads one operand of a text-form command. Other characters are skipped;
// ';', '}' and the end of the file stop it (';' and '}' stay unread).
Stop operand_a(FILE *file, int32_t *value) {
    for (;;) {
        if (read_decimal(file, value))
            return Stop::none;
        int c = std::getc(file);
        if (c == EOF)
            return Stop::end_of_file;
        if (c == ';' || c == '}') {
            std::ungetc(c, file);
            return c == ';' ? Stop::end_of_glyph : Stop::end_of_file;
        }
    }
}

// Skips to the end of a refused glyph: past its ';', or up to '}' or the
// end of the file.
void skip_glyph_a(FILE *file) {
    for (int c; (c = std::getc(file)) != EOF;) {
        if (c == ';')
            return;
        if (c == '}') {
            std::ungetc(c, file);
            return;
        }
    }
}

// Reads the commands of one text-form glyph; null when it was refused.
char *glyph_a(const Font &font, int32_t code, FILE *file) {
    GlyphBuffer glyph;
    for (;;) {
        int c = std::getc(file);
        if (c == EOF || c == '}') {
            if (c == '}')
                std::ungetc(c, file);
            report_eof("VFontGetCharacter");
            return glyph.finish();
        }
        if (c == ';')
            return glyph.finish();
        int fixed = 0;
        bool points = false;
        switch (c) {
        case 'w': case 'm': fixed = 1; break;
        case 'v': fixed = 4; break;
        case 'l': fixed = 5; break;
        case 'V': case 'p': case 'P': case 'B': points = true; break;
        default: continue;  // anything else between commands is skipped
        }
        unsigned char command[2 + 2 * max_points];
        size_t n = 0;
        command[n++] = static_cast<unsigned char>(c);
        int32_t v = 0;
        Stop stop = Stop::none;
        if (points) {
            stop = operand_a(file, &v);
            if (stop == Stop::none && (v < 0 || v > max_points)) {
                refuse(font, code, "has a point count of " + std::to_string(v) + " (at most 127); glyph dropped");
                skip_glyph_a(file);
                return nullptr;
            }
            if (stop == Stop::none) {
                command[n++] = static_cast<unsigned char>(v);
                fixed = 2 * v;
            }
        }
        for (int i = 0; stop == Stop::none && i < fixed; i++) {
            stop = operand_a(file, &v);
            command[n++] = static_cast<unsigned char>(v & 0xFF);
        }
        if (stop == Stop::end_of_file) {
            report_eof("VFontGetCharacter");
            return glyph.finish();  // the partial command is dropped
        }
        if (stop == Stop::end_of_glyph)
            continue;  // a partial command before ';' is dropped
        if (!glyph.append(command, n)) {
            refuse(font, code, too_long);
            skip_glyph_a(file);
            return nullptr;
        }
    }
}

// ---- Form 'B' ----

void header_b(Font &font, FILE *file) {
    for (;;) {
        int c = std::getc(file);
        if (c == EOF) {
            report_eof("VFontGetHeaderB");
            return;
        }
        if (c == '#') {
            std::ungetc(c, file);
            return;
        }
        if (c == 'n') {
            int hi = std::getc(file);
            int lo = hi == EOF ? EOF : std::getc(file);
            if (lo == EOF) {
                report_eof("VFontGetHeaderB");
                return;
            }
            set_count(font, hi * 256 + lo, "VFontGetHeaderB");
            continue;
        }
        if (!std::strchr("hbxcwT", c) || c == 0)
            continue;
        int v = std::getc(file);
        if (v == EOF) {
            report_eof("VFontGetHeaderB");
            return;
        }
        switch (c) {
        case 'h': font.h = v; break;
        case 'b': font.b = v; break;
        case 'x': font.x = v; break;
        case 'c': font.c = v; break;
        case 'w': font.w = v; break;
        case 'T': font.T = v; break;
        }
    }
}

// Reads n bytes into out; false at the end of the file.
bool bytes_b(FILE *file, unsigned char *out, size_t n) {
    return std::fread(out, 1, n, file) == n;
}

// Reads the commands of one binary glyph; null when it was refused. Bytes
// that are no command are kept as they are (drawing skips them).
char *glyph_b(const Font &font, int32_t code, FILE *file) {
    GlyphBuffer glyph;
    bool overlong = false;
    for (;;) {
        int c = std::getc(file);
        if (c == EOF || c == '}') {
            if (c == '}')
                std::ungetc(c, file);
            report_eof("VFontGetCharacter");
            break;
        }
        if (c == ';')
            break;
        unsigned char command[2 + 2 * max_points];
        size_t n = 0;
        command[n++] = static_cast<unsigned char>(c);
        size_t operands = 0;
        if (c == 'V' || c == 'p' || c == 'P' || c == 'B') {
            if (!bytes_b(file, command + 1, 1)) {
                report_eof("VFontGetCharacter");
                break;
            }
            n++;
            if (command[1] > max_points) {
                refuse(font, code, "has a point count of " + std::to_string(static_cast<int8_t>(command[1])) +
                                       "; glyph dropped");
                // Without a usable count the glyph's end is only found by
                // its byte ';'.
                for (int d; (d = std::getc(file)) != EOF && d != ';';)
                    ;
                return nullptr;
            }
            operands = 2 * static_cast<size_t>(command[1]);
        } else {
            operands = operand_bytes(command);
        }
        if (!bytes_b(file, command + n, operands)) {
            report_eof("VFontGetCharacter");
            break;  // the partial command is dropped
        }
        n += operands;
        if (!overlong && !glyph.append(command, n))
            overlong = true;  // read on to the glyph's end, then drop it
    }
    if (overlong) {
        refuse(font, code, too_long);
        return nullptr;
    }
    return glyph.finish();
}

// Puts one glyph into the table, replacing an earlier one of the same code;
// a code out of range is dropped.
void store(Font &font, int32_t code, char *glyph) {
    if (!glyph)
        return;
    if (code < 0 || code >= font.count) {
        VUfree(glyph);
        return;
    }
    if (font.glyphs[code])
        VUfree(font.glyphs[code]);
    font.glyphs[code] = glyph;
}

// ---- Writing ----

void write_glyph_a(const char *glyph, FILE *file) {
    auto p = reinterpret_cast<const unsigned char *>(glyph);
    while (*p != ';') {
        size_t n = operand_bytes(p);
        if (std::strchr("wmvlVpPB", *p) && *p != 0) {
            std::fprintf(file, "%c ", *p);
            for (size_t i = 1; i <= n; i++)
                std::fprintf(file, "%d ", static_cast<int8_t>(p[i]));
        }  // bytes that are no command have no text form
        p += 1 + n;
    }
    std::fputs(";\n", file);
}

void write_a(const Font &font, FILE *file) {
    std::fputs("AX\n{\n", file);
    std::fprintf(file, "    n %d\n    h %d\n    b %d\n    x %d\n    c %d\n    w %d\n", font.count - 1, font.h, font.b,
                 font.x, font.c, font.w);
    for (int32_t code = 0; code < font.count; code++) {
        if (!font.glyphs[code])
            continue;
        std::fprintf(file, "    # %d ", code);
        write_glyph_a(font.glyphs[code], file);
    }
    std::fputs("}\n", file);
}

void write_b(const Font &font, FILE *file) {
    int32_t n = font.count - 1;
    const unsigned char header[] = {'B', 'X', '{', 'n', static_cast<unsigned char>(n >> 8),
                                    static_cast<unsigned char>(n), 'h', static_cast<unsigned char>(font.h),
                                    'b', static_cast<unsigned char>(font.b), 'x', static_cast<unsigned char>(font.x),
                                    'c', static_cast<unsigned char>(font.c), 'w', static_cast<unsigned char>(font.w)};
    std::fwrite(header, 1, sizeof header, file);
    for (int32_t code = 0; code < font.count; code++) {
        const char *glyph = font.glyphs[code];
        if (!glyph)
            continue;
        const unsigned char head[] = {'#', static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code)};
        std::fwrite(head, 1, sizeof head, file);
        std::fwrite(glyph, 1, glyph_length(glyph), file);
    }
    std::fputc('}', file);
}

}  // namespace

size_t glyph_length(const char *glyph) {
    auto p = reinterpret_cast<const unsigned char *>(glyph);
    size_t i = 0;
    while (p[i] != ';')
        i += 1 + operand_bytes(p + i);
    assert(i < GR_VFONT_GLYPH_MAX);
    return i + 1;
}

void free_glyphs(Font &font) {
    if (font.glyphs) {
        for (int32_t i = 0; i < font.count; i++)
            if (font.glyphs[i])
                VUfree(font.glyphs[i]);
        VUfree(font.glyphs);
    }
    font.glyphs = nullptr;
    font.count = 0;
}

int32_t read_font(Font &font, FILE *file) {
    free_glyphs(font);
    font.count = 256;
    font.w = 32;
    font.h = 42;
    font.b = font.x = font.c = 0;
    font.style = 1;
    font.T = 1;

    int form = std::getc(file);
    int c = form == EOF ? EOF : std::getc(file);  // the second byte is not used
    while (c != EOF && c != '{')
        c = std::getc(file);
    if (c == EOF) {
        std::string message = std::string("\"") + (font.name ? font.name : "") + "\": Invalid font file.\"";
        VEerrsignal(VE_SEVERE, 18, message.c_str(), "GRvfont");
        font.count = 0;
        return 0;
    }
    if (form == 'A') {
        header_a(font, file);
    } else if (form == 'B') {
        header_b(font, file);
    } else {
        VEerrsignal(VE_SEVERE, 19, "Bad format label in vector font file", "GRvfont");
        font.count = 0;
        return 0;
    }

    font.glyphs = static_cast<char **>(VUmalloc(sizeof(char *) * static_cast<size_t>(font.count)));
    for (int32_t i = 0; i < font.count; i++)
        font.glyphs[i] = nullptr;

    for (;;) {
        c = std::getc(file);
        if (c == EOF || c == '}')
            break;
        if (c != '#')
            continue;
        int32_t code = 0;
        if (form == 'A') {
            if (!read_decimal(file, &code))
                continue;
            store(font, code, glyph_a(font, code, file));
        } else {
            unsigned char two[2];
            if (!bytes_b(file, two, 2)) {
                report_eof("VFontGetCharacter");
                break;
            }
            code = two[0] * 256 + two[1];
            store(font, code, glyph_b(font, code, file));
        }
    }
    return 1;
}

bool write_font(const Font &font, FILE *file, int form) {
    if (!font.glyphs)
        return false;
    if (form == 'A')
        write_a(font, file);
    else if (form == 'B')
        write_b(font, file);
    else
        return false;
    return std::ferror(file) == 0;
}

}  // namespace vf
