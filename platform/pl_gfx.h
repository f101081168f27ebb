/* The drawing half of the platform layer: 32-bit surfaces (window
 * framebuffers, memory bitmaps, 1-bit masks, printer pages), device contexts
 * over them, pens, brushes and palettes, line and shape drawing with the
 * binary raster operations, and blits with the ternary ones.  The window
 * driver draws only through this; fonts and text are in pl_font.h, windows
 * and events in pl_window.h, printing in pl_print.h.
 *
 * Conventions that hold throughout:
 * - Coordinates are integer pixels, x to the right, y downward, (0, 0) the
 *   top-left pixel.  A rectangle (left, top, right, bottom) holds the pixels
 *   left <= x < right and top <= y < bottom.
 * - A pixel is stored as 0x00RRGGBB.  A colour (PLcolor) is 0xKKBBGGRR: red in
 *   the low byte, KK saying how it is meant: 0 a plain colour, 1 an index
 *   into the context's selected palette, 2 the palette colour nearest to the
 *   red, green and blue given (over true colour: that colour itself).
 * - Objects (pens, brushes, fonts, palettes, surfaces) are handed out by a
 *   create call and given back by their delete call.  Deleting an object that
 *   is still selected into a context only marks it: it goes when the last
 *   context lets it go.  Stock objects are never deleted.
 * - Nothing here is thread-safe; the library runs on its caller's thread.
 */
#ifndef PL_GFX_H
#define PL_GFX_H

#include <stddef.h>
#include <stdint.h>

typedef uint32_t PLcolor;

#define PL_RGB(r, g, b) ((PLcolor)(((uint32_t)(uint8_t)(r)) | ((uint32_t)(uint8_t)(g) << 8) | ((uint32_t)(uint8_t)(b) << 16)))
#define PL_PALETTEINDEX(i) ((PLcolor)(0x01000000u | (uint32_t)(uint16_t)(i)))
#define PL_PALETTERGB(r, g, b) ((PLcolor)(0x02000000u | PL_RGB(r, g, b)))
#define PL_RED(c) ((int)((c) & 0xFF))
#define PL_GREEN(c) ((int)(((c) >> 8) & 0xFF))
#define PL_BLUE(c) ((int)(((c) >> 16) & 0xFF))
#define PL_CLR_INVALID ((PLcolor)0xFFFFFFFFu)

/* Stored pixel value of a plain colour, and back. */
#define PL_PIXEL_OF(c) ((uint32_t)((PL_RED(c) << 16) | (PL_GREEN(c) << 8) | PL_BLUE(c)))
#define PL_COLOR_OF_PIXEL(p) PL_RGB(((p) >> 16) & 0xFF, ((p) >> 8) & 0xFF, (p) & 0xFF)

struct PLrect {
    int left, top, right, bottom;
};
struct PLpoint {
    int x, y;
};

struct PLwindow;
struct PLprinter;
struct PLfont;
struct PLpen;
struct PLbrush;
struct PLpalette;
struct PLdc;

/* ---- Surfaces ---------------------------------------------------------- */

/* A surface is a framebuffer of width x height pixels, rows top to bottom,
 * `stride` pixels apart.  A 1-bit surface (bits 1) keeps the same layout
 * but holds only 0x000000 (bit 0, black) and 0xFFFFFF (bit 1, white);
 * drawing into it turns every colour into the nearer of the two. */
struct PLsurface {
    int width, height;
    int bits;           /* 32 or 1 */
    int stride;         /* pixels from one row to the next */
    uint32_t *pixels;   /* 0x00RRGGBB */
    PLrect dirty;       /* union of what was drawn since PLsurface_clear_dirty; empty when right <= left */
    PLrect parts[4];    /* the same drawing as up to four rectangles that together cover it, */
    int nparts;         /* so that a window sends far-apart changes without what lies between
                           (kept for the framebuffers of windows on an X server only) */
    PLwindow *window;   /* the window whose framebuffer this is, else null */
    int selected;       /* contexts holding it (internal bookkeeping) */
    int doomed;         /* deleted while selected (internal bookkeeping) */
};

/* A new surface, every pixel black (0).  bits is 32 or 1; sizes below 1
 * become 1.  Null when bits is neither or the size is too large. */
PLsurface *PLsurface_create(int width, int height, int bits);
/* A 1-bit surface from packed rows: row y starts at bits + y * bytes_per_row,
 * the most significant bit of a byte is the leftmost pixel, a set bit is
 * white.  Null when the sizes are not positive or a row does not fit. */
PLsurface *PLsurface_create_mono(int width, int height, const uint8_t *bits, int bytes_per_row);
void PLsurface_delete(PLsurface *s);
/* The pixel at (x, y), or 0 outside. */
uint32_t PLsurface_pixel(const PLsurface *s, int x, int y);
/* 1 when the pixel of a 1-bit surface is white (any surface: not black). */
int PLsurface_bit(const PLsurface *s, int x, int y);
void PLsurface_clear_dirty(PLsurface *s);

/* ---- Device-independent images ----------------------------------------- */

struct PLrgbquad {
    uint8_t blue, green, red, reserved;
};

/* An image in memory in the classic device-independent layout: 1, 4, 8,
 * 24 or 32 bits per pixel, rows padded to a multiple of 4 bytes unless
 * `stride` says otherwise, stored bottom row first unless top_down is set.
 * Images of 8 bits or less use `colors` (ncolors entries). */
struct PLdib {
    int width, height;
    int bits;
    int stride;          /* bytes per row; 0 = padded to 4 bytes */
    int top_down;
    const void *data;
    const PLrgbquad *colors;
    int ncolors;
};

/* A 32-bit surface holding the image; null when the image is malformed. */
PLsurface *PLsurface_from_dib(const PLdib *dib);

/* ---- Raster operations ------------------------------------------------- */

/* Binary raster operations for pens and brushes, numbered as the classic
 * drawing interfaces number them: code - 1 is the truth table, bit
 * (2 * pen + destination) giving the result. */
enum {
    PL_R2_BLACK = 1, PL_R2_NOTMERGEPEN, PL_R2_MASKNOTPEN, PL_R2_NOTCOPYPEN, PL_R2_MASKPENNOT, PL_R2_NOT,
    PL_R2_XORPEN, PL_R2_NOTMASKPEN, PL_R2_MASKPEN, PL_R2_NOTXORPEN, PL_R2_NOP, PL_R2_MERGENOTPEN,
    PL_R2_COPYPEN, PL_R2_MERGEPENNOT, PL_R2_MERGEPEN, PL_R2_WHITE
};

/* Ternary raster operations for blits: the truth table itself, bit
 * (4 * pattern + 2 * source + destination) giving the result. */
typedef uint8_t PLrop3;
#define PL_ROP_BLACKNESS 0x00
#define PL_ROP_NOTSRCERASE 0x11  /* ~(S | D) */
#define PL_ROP_NOTSRCCOPY 0x33   /* ~S */
#define PL_ROP_SRCERASE 0x44     /* S & ~D */
#define PL_ROP_DSTINVERT 0x55    /* ~D */
#define PL_ROP_PATINVERT 0x5A    /* P ^ D */
#define PL_ROP_SRCINVERT 0x66    /* S ^ D */
#define PL_ROP_SRCAND 0x88       /* S & D */
#define PL_ROP_MERGEPAINT 0xBB   /* ~S | D */
#define PL_ROP_MERGECOPY 0xC0    /* P & S */
#define PL_ROP_SRCCOPY 0xCC      /* S */
#define PL_ROP_SRCPAINT 0xEE     /* S | D */
#define PL_ROP_PATCOPY 0xF0      /* P */
#define PL_ROP_WHITENESS 0xFF

/* ---- Pens -------------------------------------------------------------- */

enum {
    PL_PS_SOLID = 0, PL_PS_DASH, PL_PS_DOT, PL_PS_DASHDOT, PL_PS_DASHDOTDOT, PL_PS_NULL, PL_PS_INSIDEFRAME,
    PL_PS_USERSTYLE
};
enum { PL_CAP_ROUND = 0, PL_CAP_SQUARE, PL_CAP_FLAT };

/* A pen.  Cosmetic pens (geometric 0) are one pixel wide whatever the
 * width says; their styles dash 18/6, dot 3/3, dash-dot 9/6/3/6 and
 * dash-dot-dot 9/3/3/3/3/3 pixels.  Geometric pens have a width, an end cap
 * and round joins; with PL_PS_USERSTYLE their dashes are `dashes` (lengths
 * in pixels, alternately drawn and skipped, an odd count repeating with the
 * roles swapped).  In opaque background mode the gaps of a styled pen take
 * the background colour.  A width of 1 or less always draws thin lines. */
struct PLpendesc {
    int style;
    int width;
    PLcolor color;
    int geometric;
    int cap;
    int ndashes;         /* up to 16 */
    uint32_t dashes[16];
};

PLpen *PLpen_create(int style, int width, PLcolor color);   /* cosmetic for width <= 1, else geometric, round caps */
PLpen *PLpen_create_ext(const PLpendesc *d);                /* null when the description is unusable */
void PLpen_delete(PLpen *p);
int PLpen_describe(const PLpen *p, PLpendesc *out);         /* 1, or 0 for null */
PLcolor PLpen_color(const PLpen *p);                        /* the pen's colour; PL_CLR_INVALID for null */

/* ---- Brushes ----------------------------------------------------------- */

enum { PL_HS_HORIZONTAL = 0, PL_HS_VERTICAL, PL_HS_FDIAGONAL, PL_HS_BDIAGONAL, PL_HS_CROSS, PL_HS_DIAGCROSS };
enum { PL_BS_SOLID = 0, PL_BS_NULL, PL_BS_HATCHED, PL_BS_PATTERN };

PLbrush *PLbrush_create_solid(PLcolor color);
/* 8 x 8 hatch in the colour; the other pixels take the background colour in
 * opaque mode and are left alone in transparent mode. */
PLbrush *PLbrush_create_hatch(int hatch, PLcolor color);
/* A brush tiled from a surface (the brush keeps its own copy), anchored at
 * the context's brush origin.  A 1-bit surface paints its black pixels in
 * the text colour and its white pixels in the background colour. */
PLbrush *PLbrush_create_pattern(const PLsurface *pattern);
void PLbrush_delete(PLbrush *b);
int PLbrush_kind(const PLbrush *b);
PLcolor PLbrush_color(const PLbrush *b);

/* ---- Stock objects ----------------------------------------------------- */

enum { PL_BLACK_PEN = 0, PL_WHITE_PEN, PL_NULL_PEN };
enum { PL_BLACK_BRUSH = 0, PL_WHITE_BRUSH, PL_GRAY_BRUSH, PL_NULL_BRUSH };
PLpen *PLstock_pen(int which);
PLbrush *PLstock_brush(int which);

/* ---- Palettes ---------------------------------------------------------- */

struct PLpalentry {
    uint8_t red, green, blue, flags;
};

/* Logical palettes.  The display is true colour, so a palette only maps
 * indexes to colours: realising one maps all its entries. */
PLpalette *PLpalette_create(const PLpalentry *entries, int count);   /* count 1..1024, else null */
void PLpalette_delete(PLpalette *p);
int PLpalette_size(const PLpalette *p);
/* Entries start .. start + n - 1 set or read; the number done (0 when start
 * is beyond the palette). */
int PLpalette_set_entries(PLpalette *p, int start, int n, const PLpalentry *entries);
int PLpalette_get_entries(const PLpalette *p, int start, int n, PLpalentry *out);
/* Index of the entry nearest to the colour (least squared distance, the
 * first of equals); -1 for a null palette. */
int PLpalette_nearest(const PLpalette *p, PLcolor color);
/* The default palette: the 20 static colours. */
PLpalette *PLstock_palette(void);

/* ---- Device contexts --------------------------------------------------- */

enum { PL_TRANSPARENT = 1, PL_OPAQUE = 2 };
enum { PL_AD_COUNTERCLOCKWISE = 1, PL_AD_CLOCKWISE = 2 };
enum { PL_ALTERNATE = 1, PL_WINDING = 2 };

/* Text alignment flags: one horizontal, one vertical. */
#define PL_TA_LEFT 0
#define PL_TA_RIGHT 2
#define PL_TA_CENTER 6
#define PL_TA_TOP 0
#define PL_TA_BOTTOM 8
#define PL_TA_BASELINE 24

/* Device capabilities answered by PLdc_caps. */
enum {
    PL_CAP_BITSPIXEL = 1, PL_CAP_PLANES, PL_CAP_PALETTE_DEVICE, PL_CAP_SIZEPALETTE, PL_CAP_COLORRES,
    PL_CAP_LOGPIXELSX, PL_CAP_LOGPIXELSY, PL_CAP_HORZRES, PL_CAP_VERTRES
};

/* A memory context: a 1 x 1 1-bit surface is selected until the caller
 * selects its own.  The attributes of a new context: black pen, white brush,
 * system font, default palette, current point (0, 0), raster operation
 * copy-pen, opaque background, background white, text black, alignment
 * top-left, arcs counterclockwise, alternate fill, no clip, 96 dpi. */
PLdc *PLdc_create_memory(void);
/* Deletes a memory context (window and printer contexts belong to their
 * window or printer: 0 for them). */
int PLdc_delete(PLdc *dc);
PLsurface *PLdc_select_surface(PLdc *dc, PLsurface *s);   /* previous; null for non-memory contexts */
PLsurface *PLdc_surface(const PLdc *dc);
PLwindow *PLdc_window(const PLdc *dc);

/* Selections return what was selected before. */
PLpen *PLdc_select_pen(PLdc *dc, PLpen *p);
PLbrush *PLdc_select_brush(PLdc *dc, PLbrush *b);
/* PLdc_select_pen then PLdc_select_brush in one call: returns the previous
 * pen, and the previous brush in *old_brush (when not null). */
PLpen *PLdc_select_pen_brush(PLdc *dc, PLpen *p, PLbrush *b, PLbrush **old_brush);
PLfont *PLdc_select_font(PLdc *dc, PLfont *f);
PLpalette *PLdc_select_palette(PLdc *dc, PLpalette *p, int background);
PLpen *PLdc_pen(const PLdc *dc);
PLbrush *PLdc_brush(const PLdc *dc);
PLfont *PLdc_font(const PLdc *dc);
PLpalette *PLdc_palette(const PLdc *dc);
/* Number of palette entries mapped (the selected palette's size). */
int PLdc_realize_palette(PLdc *dc);

/* Attribute setters return the previous value. */
int PLdc_set_rop2(PLdc *dc, int rop2);
int PLdc_rop2(const PLdc *dc);
int PLdc_set_bk_mode(PLdc *dc, int mode);
PLcolor PLdc_set_bk_color(PLdc *dc, PLcolor c);
PLcolor PLdc_bk_color(const PLdc *dc);
PLcolor PLdc_set_text_color(PLdc *dc, PLcolor c);
PLcolor PLdc_text_color(const PLdc *dc);
int PLdc_set_text_align(PLdc *dc, int align);
int PLdc_set_arc_direction(PLdc *dc, int dir);
int PLdc_set_fill_mode(PLdc *dc, int mode);
PLpoint PLdc_set_brush_origin(PLdc *dc, int x, int y);

/* Rectangular clip: drawing is limited to it (and to the surface).  Null
 * removes it.  0 when the rectangle is inverted. */
int PLdc_set_clip(PLdc *dc, const PLrect *r);
/* 1 and the clip when one is set, else 0 and the whole surface. */
int PLdc_clip(const PLdc *dc, PLrect *out);

/* The current point. */
PLpoint PLdc_move_to(PLdc *dc, int x, int y);
PLpoint PLdc_current_point(const PLdc *dc);

int PLdc_caps(const PLdc *dc, int which);
/* The stored pixel value that a colour draws as on this context. */
uint32_t PLdc_pixel_of(const PLdc *dc, PLcolor c);

/* Lending a context between the operations of one user.  A user that
 * draws into a window's context once per operation and puts the stock
 * objects back after each may instead lend the context to itself: it stays
 * as the operation left it, and whoever else reaches it before the user's
 * next operation (the window's context lookup, any context call of this
 * file, deleting a pen, brush or palette that it holds, freeing it) first
 * has the user's give-back function called, which puts it in the state the
 * user would have left it in. */
struct PLdcstate {
    PLpen *pen;
    PLbrush *brush;
    PLpalette *palette;
    int rop2;
    int bk_mode;
    PLcolor bk_color;
    int has_clip;
    PLrect clip;  /* when has_clip */
};
typedef void (*PLdc_give_back)(PLdc *dc, void *owner);
/* The attributes above as they are now. */
void PLdc_get_state(const PLdc *dc, PLdcstate *out);
/* Lends the context to owner when its attributes are those of *state and
 * none of its pen, brush and palette has been deleted: 1; else 0 and it is
 * not lent (the owner puts it back itself). */
int PLdc_lend(PLdc *dc, const PLdcstate *state, PLdc_give_back give_back, void *owner);
/* Takes a context lent to owner back for the owner's own use: 1 when it was
 * still lent to owner; it stays as it was, no longer lent. */
int PLdc_unlend(PLdc *dc, void *owner);
/* PLdc_unlend, and the context's attributes made those of *want (a pen,
 * brush and palette each, selected only where they differ). While no call
 * changes an attribute, a PLdc_lend with the same state lends it at once. */
int PLdc_take(PLdc *dc, void *owner, const PLdcstate *want);
/* PLdc_take for an owner that lent the context in the state *want (the same
 * block, since rewritten at most in its pen and brush): only the pen and
 * brush are selected where they differ. */
int PLdc_take_objects(PLdc *dc, void *owner, const PLdcstate *want);
/* Has a lent context given back now (nothing when it is not lent). */
void PLdc_recall(PLdc *dc);
/* The font selected into a context lent to owner, looked at by the owner
 * without taking the context back (it stays lent, nothing is given back);
 * null when the context is not lent to owner. */
PLfont *PLdc_lent_font(const PLdc *dc, const void *owner);

/* ---- Drawing ----------------------------------------------------------- */
/* Every call returns 1 on success, 0 on failure (null context, too few
 * points).  Lines and outlines use the pen, fills the brush, both through
 * the context's binary raster operation; each pixel of one call is
 * combined once, so a shape drawn twice in XOR leaves no trace. */

/* Line from the current point to (x, y), leaving out (x, y) itself; the
 * current point becomes (x, y). */
int PLdc_line_to(PLdc *dc, int x, int y);
/* Connected lines through the points; the last point is left out; the
 * current point is neither used nor changed. */
int PLdc_polyline(PLdc *dc, const PLpoint *pts, int n);
/* Outline with the pen on the border pixels of (l, t, r, b), inside filled
 * with the brush; with the null pen the brush fills (l, t, r - 1, b - 1). */
int PLdc_rectangle(PLdc *dc, int l, int t, int r, int b);
/* The ellipse inscribed in the box (r and b exclusive). */
int PLdc_ellipse(PLdc *dc, int l, int t, int r, int b);
/* Arc, pie and chord of the ellipse of the box, from the ray through
 * (xs, ys) to the ray through (xe, ye) in the arc direction (a coinciding
 * pair gives the whole ellipse).  The pie adds the two radii, the chord the
 * segment between the arc's ends. */
int PLdc_arc(PLdc *dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye);
int PLdc_pie(PLdc *dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye);
int PLdc_chord(PLdc *dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye);
/* Closed polygon: the inside by the fill mode (pixels whose centres lie
 * inside, vertices taken at pixel corners) with the brush, the closed
 * outline through the vertices with the pen. */
int PLdc_polygon(PLdc *dc, const PLpoint *pts, int n);
/* Fills the rectangle with a brush (its own, not the selected one), copy
 * mode whatever the raster operation. */
int PLdc_fill_rect(PLdc *dc, const PLrect *r, PLbrush *b);
/* Sets one pixel; the colour set, or PL_CLR_INVALID outside the clip. */
PLcolor PLdc_set_pixel(PLdc *dc, int x, int y, PLcolor c);
/* The pixel as a plain colour, or PL_CLR_INVALID outside the surface. */
PLcolor PLdc_get_pixel(const PLdc *dc, int x, int y);

/* ---- Blits ------------------------------------------------------------- */

/* Combines (w x h at sx, sy of src) with (x, y of dst) and dst's brush by
 * the ternary operation.  A null src is allowed when the operation does not
 * use the source.  From a 1-bit source into colour, black becomes dst's
 * text colour and white its background colour; from colour into 1-bit,
 * pixels equal to src's background colour become white and all others
 * black.  Source and destination may overlap. */
int PLdc_bitblt(PLdc *dst, int x, int y, int w, int h, PLdc *src, int sx, int sy, PLrop3 rop);
/* Only the brush and the destination: PLdc_bitblt with no source. */
int PLdc_patblt(PLdc *dst, int x, int y, int w, int h, PLrop3 rop);
/* Copies (w x h at sx, sy of src) to (x, y) where the 1-bit mask (at mx,
 * my) is white; elsewhere dst stays. */
int PLdc_mask_blt(PLdc *dst, int x, int y, int w, int h, PLdc *src, int sx, int sy, const PLsurface *mask, int mx,
                  int my);
/* Draws (sw x sh at sx, sy of the image, counted from the image's top-left)
 * scaled to (dw x dh at dx, dy), nearest pixel, by the ternary operation. */
int PLdc_stretch_dib(PLdc *dst, int dx, int dy, int dw, int dh, const PLdib *dib, int sx, int sy, int sw, int sh,
                     PLrop3 rop);

#endif
