/* Fonts and text of the platform layer: outline fonts found by face name
 * through fontconfig (the installed DejaVu fonts when nothing matches),
 * rendered by FreeType without antialiasing, so that every glyph pixel is
 * either set or not and text drawn twice in XOR leaves no trace.  Text is
 * single-byte (Latin-1) and drawn on a device context of pl_gfx.h.
 */
#ifndef PL_FONT_H
#define PL_FONT_H

#include "platform/pl_gfx.h"
#include "qn_export.h"

/* What a font is asked for, and what it describes itself as.
 * height < 0: character height (the em) of -height pixels; height > 0: cell
 * height (ascent + descent) of height pixels; 0: a default of 12 pixels em.
 * width 0 keeps the face's proportions, else the average character width.
 * escapement: direction of the baseline, tenths of a degree counterclockwise.
 * weight 100..900 (0 = 400).  A face starting with '/' is a font file. */
struct PLfontdesc {
    int height;
    int width;
    int escapement;
    int orientation;
    int weight;
    int italic;
    int underline;
    int strikeout;
    int charset;
    int quality;
    int pitch_family;
    char face[64];
};

struct PLtextmetrics {
    int height;            /* ascent + descent */
    int ascent;
    int descent;
    int internal_leading;  /* height - character height */
    int external_leading;
    int ave_char_width;
    int max_char_width;
    int weight;
    int overhang;
    int italic;
    int underlined;
    int struck_out;
    int fixed_pitch;       /* 1 for a monospaced face */
    int first_char, last_char, default_char;
};

/* A font made from the description; null when no font file can be had.
 * The face asked for need not exist: the nearest installed face is used.
 * Exported, with PLfont_delete, for the extensions that make fonts. */
QN_API PLfont *PLfont_create(const PLfontdesc *d);
QN_API void PLfont_delete(PLfont *f);
/* The font's description: what it was made from, with the face it really
 * uses. */
int PLfont_describe(const PLfont *f, PLfontdesc *out);
/* The font's number, which no other font made in the process has (0 for no
 * font): what is measured in a font can be kept under it, as the font never
 * changes once made. */
unsigned long long PLfont_serial(const PLfont *f);
/* 1 when the font was asked for heavier than normal (weight above 400) or
 * italic, as its description tells, else 0 (also for no font). */
int PLfont_bold_or_italic(const PLfont *f);
/* The font file behind the font. */
const char *PLfont_file(const PLfont *f);
/* The font of new contexts (DejaVu Sans Mono, 16 pixels cell height). */
PLfont *PLstock_font(void);

/* 1 when fontconfig knows a face of this family name (case-insensitive),
 * 0 otherwise. */
int PLfont_face_available(const char *face);
/* Calls fn once for each installed scalable family, in name order, until it
 * returns nonzero; the number of calls. */
int PLfont_enum_families(int (*fn)(const char *family, void *ctx), void *ctx);
/* Calls fn for the fonts of a face, one for each character height from 6 to
 * 48 pixels in increasing order (the description has height -em), until fn
 * returns nonzero; the number of calls, 0 when the face is not available. */
int PLfont_enum_face(const char *face, int (*fn)(const PLfontdesc *d, const PLtextmetrics *m, void *ctx), void *ctx);

/* Metrics of the font selected into the context. */
int PLdc_text_metrics(PLdc *dc, PLtextmetrics *out);
/* Width (sum of advances) and height (cell height) of n bytes of text; 1,
 * or 0 with 0 x 0 when there is no font. */
int PLdc_text_extent(PLdc *dc, const char *s, int n, int *cx, int *cy);
/* Advance widths of the characters first .. last into out. */
int PLdc_char_widths(PLdc *dc, int first, int last, int *out);
/* The A, B and C spaces of one character: left bearing, ink width, right
 * bearing (a + b + c is the advance). */
int PLdc_char_abc(PLdc *dc, int ch, int *a, int *b, int *c);
/* Draws n bytes of text with its reference point at (x, y) by the text
 * alignment, along the font's escapement: glyph pixels in the text colour
 * and, in opaque mode, the text's cell box in the background colour first.
 * Text is copied, whatever the raster operation. */
int PLdc_text_out(PLdc *dc, int x, int y, const char *s, int n);

#endif
