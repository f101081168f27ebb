/* Internal declarations of the stroke fonts, shared by the font table and
 * drawing (vfont.cpp) and the reader and writers of the vector font file
 * (vfontfile.cpp). */
#ifndef QNKIT_GRAPHICS_VFONT_INTERNAL_H
#define QNKIT_GRAPHICS_VFONT_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace vf {

// Highest glyph count a file may ask for: glyph codes are at most 16 bits
// (two bytes in the binary form and in multi-byte text).
constexpr int32_t max_glyphs = 65536;
// Points of one command: the count is one signed byte.
constexpr int32_t max_points = 127;

// A vector font. Every glyph string is well formed: a sequence of whole
// commands (point counts 0 .. 127) ended by ';', at most 4096 bytes in all;
// the reader builds nothing else, so walkers may rely on it.
struct Font {
    char *name;      // file name, owned
    char **glyphs;   // count entries, each an owned glyph string or null; null: not loaded
    int32_t count;   // glyph table entries, 0 while not loaded
    int32_t h;       // font height in glyph units
    int32_t b, x, c; // carried from file to file
    int32_t w;       // default advance width
    int32_t style;   // line style of the thick-line command, always 1
    int32_t T;       // default thickness of the thick-line command
};

// Operand bytes that follow the command letter at p (p[0] is the letter):
// 0 for bytes that are no command.
inline size_t operand_bytes(const unsigned char *p) {
    switch (p[0]) {
    case 'w':
    case 'm':
        return 1;
    case 'v':
        return 4;
    case 'l':
        return 5;
    case 'V':
    case 'p':
    case 'P':
    case 'B': {
        int n = static_cast<int8_t>(p[1]);
        return 1 + 2 * static_cast<size_t>(n > 0 ? n : 0);
    }
    default:
        return 0;
    }
}

// Bytes of a well-formed glyph string, its ';' included.
size_t glyph_length(const char *glyph);

// Releases the glyph strings and the table; the font becomes unloaded.
void free_glyphs(Font &font);

// Reads a vector font file into font (defaults first, glyphs replaced).
// Returns 1 when the file was a font file (possibly without any glyph),
// 0 when it was not; failures are reported.
int32_t read_font(Font &font, FILE *file);

// Writes a loaded font in form 'A' or 'B'; false when the form is unknown
// or writing failed.
bool write_font(const Font &font, FILE *file, int form);

}  // namespace vf

#endif
