/* Records and helpers shared by the drawing, font, window and printing
 * files of the platform layer.  Nothing outside platform/ includes this.
 */
#ifndef PL_INTERNAL_H
#define PL_INTERNAL_H

#include "platform/pl_font.h"
#include "platform/pl_gfx.h"

#include <vector>

/* Every selectable object starts with this header. */
struct PLobject {
    int stock;     /* never deleted */
    int selected;  /* contexts holding it */
    int doomed;    /* deleted while selected: freed at the last release */
};

struct PLpen {
    PLobject h;
    PLpendesc d;
};

struct PLbrush {
    PLobject h;
    int kind;            /* PL_BS_* */
    PLcolor color;
    int hatch;
    PLsurface *pattern;  /* own copy for PL_BS_PATTERN */
};

struct PLpalette {
    PLobject h;
    std::vector<PLpalentry> entries;
};

enum { PL_DC_MEMORY = 1, PL_DC_WINDOW, PL_DC_PRINTER };

struct PLdc {
    int kind;
    PLsurface *surface;
    PLwindow *window;
    PLsurface *own_default;  /* the 1 x 1 surface of a new memory context */
    PLpen *pen;
    PLbrush *brush;
    PLfont *font;
    PLpalette *palette;
    PLpoint cur;
    int rop2;
    int bk_mode;
    PLcolor bk_color;
    PLcolor text_color;
    int text_align;
    int arc_dir;
    int fill_mode;
    PLpoint brush_org;
    int has_clip;
    PLrect clip;
    int dpi_x, dpi_y;
};

/* Context creation for windows and printers (pl_surface.cpp). */
PLdc *pl_dc_make(int kind, PLsurface *s, PLwindow *w);
void pl_dc_free(PLdc *dc);
/* Replaces the surface of a window context after a resize. */
void pl_dc_retarget(PLdc *dc, PLsurface *s);

/* Object bookkeeping. */
void pl_obj_hold(PLobject *o);
/* Returns 1 when the object must now be freed. */
int pl_obj_release(PLobject *o);
void pl_font_free(PLfont *f);
PLobject *pl_font_header(PLfont *f);

/* Effective drawing rectangle: clip and surface; 0 when empty. */
int pl_dc_bounds(const PLdc *dc, PLrect *out);
/* Pixel of a colour, resolved through the palette and, on a 1-bit surface,
 * turned black or white. */
uint32_t pl_resolve(const PLdc *dc, PLcolor c);
void pl_dirty(PLsurface *s, int l, int t, int r, int b);
uint32_t pl_rop2(int code, uint32_t p, uint32_t d);
uint32_t pl_rop3(PLrop3 rop, uint32_t p, uint32_t s, uint32_t d);

/* An ink: what one pixel of a fill or line becomes before the raster
 * operation.  Solid inks are one pixel value; others are computed per pixel
 * and may leave a pixel alone (transparent hatch background). */
struct PLink {
    int kind;          /* 0 none, 1 solid, 2 hatch, 3 pattern */
    uint32_t pixel;    /* solid and hatch foreground */
    uint32_t back;     /* hatch background or mono pattern white */
    uint32_t fore;     /* mono pattern black */
    int opaque;        /* hatch background drawn */
    int hatch;
    const PLsurface *pat;
    int mono_pat;
    int to_mono;       /* target is 1-bit: pattern pixels turned black or white */
    PLpoint org;
};
PLink pl_brush_ink(const PLdc *dc, const PLbrush *b);
PLink pl_solid_ink(uint32_t pixel);
/* The ink's pixel at (x, y); *skip set when the pixel is to be left alone. */
uint32_t pl_ink_at(const PLink &ink, int x, int y, int *skip);
/* Combines one run of a row [x0, x1) with the ink by the raster operation;
 * the run is inside the bounds already. */
void pl_span(PLsurface *s, int y, int x0, int x1, const PLink &ink, int rop2);

/* Fills the pixels whose centres lie inside the quadrilateral with one
 * pixel value, copy mode, within the context's bounds (pl_draw.cpp). */
void pl_fill_quad(PLdc *dc, const double xs[4], const double ys[4], uint32_t pixel);

#endif
