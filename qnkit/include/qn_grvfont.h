/* Stroke (vector) fonts: a table of up to 128 fonts registered by file
 * name and loaded from their vector font file on first use, drawn through
 * the device layer's line and polygon wrappers with a global 2 x 2
 * transform and character and line spacing, measured in screen units, and
 * written back in the text ('A') or binary ('B') form of the file. */
#ifndef QN_GRVFONT_H
#define QN_GRVFONT_H

#include "qn_types.h"

QN_BEGIN_DECLS

enum {
    GR_VFONT_SLOTS = 128,      /* fonts the table holds */
    GR_VFONT_GLYPH_MAX = 4096, /* bytes of one glyph command string, ';' included */
    GR_VFONT_FIXED = 4096      /* 1.0 in the transform and spacing fixed point */
};

/* Index of the font registered under this file name, registering it when
 * new (the file is read later, by GRvfont); -1 when the table is full or
 * the name is null. */
QN_API int32_t GRvfontname(const char *name);
/* Makes the font current and reads its file (along the search path, then
 * in the installation's share/qnkit) when not loaded yet. 1 on success, 0
 * for an invalid index, a file that does not open or is not a font file. */
QN_API int32_t GRvfont(int32_t index);
/* The current font index, -1 for none. */
QN_API int32_t GRgetvfont(void);
/* The registered file name (owned by the table), null for an invalid index
 * or an empty slot. */
QN_API const char *GRgetvfontname(int32_t index);
/* Releases the font and empties its slot; 1, or 0 for an invalid index or
 * an empty slot. */
QN_API int32_t GRfreevfont(int32_t index);
/* Releases every font; the library's shutdown calls it. */
QN_API void GRvtcleanup(void);
/* Writes a loaded font to path in form 'A' (65, text) or 'B' (66, binary)
 * and makes it current. 1 on success, 0 otherwise. */
QN_API int32_t GRsavevfont(int32_t index, const char *path, int32_t form);
/* Copies the command string of a glyph of the current font, ';' included
 * and not zero-terminated, into buffer (at least GR_VFONT_GLYPH_MAX bytes);
 * code 0, a code out of range and a missing glyph give the single byte ';'. */
QN_API void GRgetvfontchar(int32_t code, char *buffer);
/* Sets the transform from m[0..3]: x' = m[0]gx + m[2]gy,
 * y' = m[1]gx + m[3]gy; each value is limited to -32000 .. 32000. */
QN_API void GRvtmatrix(const float *m);
/* Sets character and line spacing in units of the font height. */
QN_API void GRvspace(double cs, double ls);
/* Stores the current spacing; returns cs. */
QN_API float *GRgetvspace(float *cs, float *ls);
/* Stores length / h of the current font (0 when no font with a height is
 * current); returns result. */
QN_API float *GRgetvnorm(double length, float *result);
/* Draws string with the current font at the device's current point. */
QN_API void GRvtext(const char *string);
/* The advance vector of string in screen units; returns the back-slant
 * flag (0 or 1), 0 when no font is current. A null string measures one
 * default glyph, the empty string one default glyph with the flag. */
QN_API int32_t GRgetvwidth(const char *string, int32_t *dx, int32_t *dy);
/* The advance vector of the widest glyph of string. */
QN_API void GRgetvmaxwidth(const char *string, int32_t *dx, int32_t *dy);
/* A height vector: lines >= 1 the height of that many lines, 0 the gap
 * between two lines, a negative value the pitch from line to line. */
QN_API void GRgetvheight(int32_t lines, int32_t *dx, int32_t *dy);

QN_END_DECLS

#endif
