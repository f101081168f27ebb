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
    /* Lending (PLdc_lend): the user it is lent to and its give-back, kept
     * from the lending until the context is given back or the user's next
     * release does not lend it; `lent` is 0 while the user draws into it. */
    PLdc_give_back give_back;
    void *lent_to;
    int lent;
    PLdc *next_lent;  /* the contexts with a give-back, for deletions */
    /* The state the context was last made or found to be in (PLdc_take,
     * PLdc_lend), `changed` once a call changes one of its attributes
     * since, and the count of deletions of held objects then. */
    const PLdcstate *kept;
    int changed;
    unsigned doomed_seen;
};

/* Has a lent context given back before anyone else reaches it. Inline, as
 * every context call asks. */
__attribute__((cold)) void pl_dc_give_back(PLdc *dc);
inline void pl_dc_touch(const PLdc *dc)
{
    if (dc && dc->lent)
        pl_dc_give_back(const_cast<PLdc *>(dc));
}

/* Context creation for windows and printers (pl_surface.cpp). */
PLdc *pl_dc_make(int kind, PLsurface *s, PLwindow *w);
void pl_dc_free(PLdc *dc);
/* Replaces the surface of a window context after a resize. */
void pl_dc_retarget(PLdc *dc, PLsurface *s);

/* Makes a move of the framebuffer's pixels (width x height from (sx, sy)
 * to (dx, dy)) on the window's X server, before the same move is made in
 * memory: a pending dirty part that touches the source is sent first, so
 * that the server's source holds what memory holds. 1 when the server
 * made it; 0 (nothing sent) for a window without an X window, and the
 * caller marks the destination dirty. */
int pl_window_move_area(PLwindow *w, int sx, int sy, int width, int height, int dx, int dy);

/* Object bookkeeping. */
void pl_obj_hold(PLobject *o);
/* Returns 1 when the object must now be freed. */
int pl_obj_release(PLobject *o);
void pl_font_free(PLfont *f);
PLobject *pl_font_header(PLfont *f);

/* Effective drawing rectangle: clip and surface; 0 when empty. Inline, as
 * every drawing call asks for it. */
inline int pl_dc_bounds(const PLdc *dc, PLrect *out)
{
    if (!dc || !dc->surface)
        return 0;
    PLrect b{0, 0, dc->surface->width, dc->surface->height};
    if (dc->has_clip) {
        b.left = b.left > dc->clip.left ? b.left : dc->clip.left;
        b.top = b.top > dc->clip.top ? b.top : dc->clip.top;
        b.right = b.right < dc->clip.right ? b.right : dc->clip.right;
        b.bottom = b.bottom < dc->clip.bottom ? b.bottom : dc->clip.bottom;
    }
    *out = b;
    return b.right > b.left && b.bottom > b.top;
}
/* Pixel of a colour, resolved through the palette and, on a 1-bit surface,
 * turned black or white. A plain colour on a colour surface is worked out
 * inline; palette indexes and 1-bit surfaces go through pl_resolve_full. */
uint32_t pl_resolve_full(const PLdc *dc, PLcolor c);
inline uint32_t pl_resolve(const PLdc *dc, PLcolor c)
{
    if ((c >> 24) != 1 && !(dc->surface && dc->surface->bits == 1))
        return PL_PIXEL_OF(c);
    return pl_resolve_full(dc, c);
}
/* Notes a drawn rectangle for the window's next flush (pl_dirty calls it
 * for a window's framebuffer). A window shown on an X server keeps the
 * surface's parts too: 1 when the caller is to join the rectangle into them
 * now, 0 when there is nothing to join or the window has put it aside to
 * join when the parts are read (pl_window_parts). */
int pl_window_dirty(PLwindow *w, int l, int t, int r, int b);
/* False until a window of the process has been given an X window: before,
 * no window keeps tiles or parts, pl_window_dirty answers 0 for every one
 * and pl_window_dirty_inside notes the two rectangles one by one, so the
 * notes of a window's framebuffer need not call them. It never turns back
 * to false. */
extern bool pl_window_notes;
/* pl_dirty(s, f) and then pl_dirty(s, c) for a window's framebuffer s, f
 * the fill of a shape and c its outline's box: while both can wait for
 * pl_window_parts and f lies inside c, both wait, in that order, in one
 * call, the tiles of c (which hold those of f) are marked and the union
 * takes c. */
void pl_window_dirty_inside(PLsurface *s, const PLrect &f, const PLrect &c);
/* Joins the rectangles put aside by pl_window_dirty into the surface's
 * parts, in the order they were drawn: afterwards the parts are what
 * joining each at once would have made. */
void pl_window_parts(PLwindow *w);
/* Drops the rectangles put aside (the surface's change marks were cleared). */
void pl_window_forget_parts(PLwindow *w);
/* The rectangles that the window's next flush would send from its change
 * tiles, into out (room for max): their number, or -1 when there are more
 * than max or the window keeps no tiles. *tile and *gap (when not null)
 * take the side of a tile in pixels and the most unchanged tiles a band of
 * a tile row goes across. For checking the bands against the tiles. */
int pl_window_tile_rects(const PLwindow *w, PLrect *out, int max, int *tile, int *gap);
/* Joins n into the surface's parts. */
void pl_surface_join_part(PLsurface *s, const PLrect *n);
/* Notes the rectangle (l, t, r, b) drawn: the surface's union of changes
 * takes it and a window's framebuffer passes it on (pl_window_dirty). An
 * empty rectangle notes nothing. Inline, as every drawing call notes one. */
inline void pl_dirty(PLsurface *s, int l, int t, int r, int b)
{
    if (r <= l || b <= t)
        return;
    PLrect &d = s->dirty;
    if (d.right <= d.left) {
        d = PLrect{l, t, r, b};
    } else {
        d.left = d.left < l ? d.left : l;
        d.top = d.top < t ? d.top : t;
        d.right = d.right > r ? d.right : r;
        d.bottom = d.bottom > b ? d.bottom : b;
    }
    // Only a window shown on an X server keeps parts; for every other
    // surface the union is all that is asked for. Such a window mostly
    // puts the rectangle aside and has it joined only when the parts are
    // read.
    if (s->window && pl_window_notes && pl_window_dirty(s->window, l, t, r, b)) {
        const PLrect n{l, t, r, b};
        pl_surface_join_part(s, &n);
    }
}

/* pl_dirty(f) and then pl_dirty(c) for the fill f of a shape and its
 * outline's box c, f inside c: the surface's union takes c alone, and a
 * window's framebuffer passes both on in one call where it can. */
inline void pl_dirty_inside(PLsurface *s, const PLrect &f, const PLrect &c)
{
    if (s->window) {
        if (!pl_window_notes) {
            /* What pl_window_dirty_inside does for a window without tiles. */
            pl_dirty(s, f.left, f.top, f.right, f.bottom);
            pl_dirty(s, c.left, c.top, c.right, c.bottom);
            return;
        }
        /* Copies handed on: the caller's rectangles then need no place in
         * memory on the way without a window. */
        const PLrect fw = f, cw = c;
        pl_window_dirty_inside(s, fw, cw);
    } else
        pl_dirty(s, c.left, c.top, c.right, c.bottom);
}

/* An ink: what one pixel of a fill or line becomes before the raster
 * operation.  Solid inks are one pixel value; hatches and patterns are
 * worked out along a row (PLinkrow), and a transparent hatch leaves its
 * background pixels alone. */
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
inline PLink pl_solid_ink(uint32_t pixel)
{
    PLink k{};
    k.kind = 1;
    k.pixel = pixel;
    return k;
}
/* The ink of a brush; the common solid brush inline, the others through
 * pl_brush_ink_full. */
PLink pl_brush_ink_full(const PLdc *dc, const PLbrush *b);
inline PLink pl_brush_ink(const PLdc *dc, const PLbrush *b)
{
    if (b && b->kind == PL_BS_SOLID)
        return pl_solid_ink(pl_resolve(dc, b->color));
    return pl_brush_ink_full(dc, b);
}
/* Combines one run of a row [x0, x1) with the ink by the raster operation;
 * the run is inside the bounds already.  Every fill and outline ends here. */
void pl_span(PLsurface *s, int y, int x0, int x1, const PLink &ink, int rop2);
/* pl_span without the change note, for callers that note the rectangle of
 * all their runs once (pl_dirty) instead of run by run. */
void pl_span_pixels(PLsurface *s, int y, int x0, int x1, const PLink &ink, int rop2);

/* Longest run of a hatch or pattern handed out at once. */
enum { PL_RUN = 1024 };
/* The pixels of a hatch or pattern ink along a row, from x0 for n pixels,
 * handed out in runs.  An ink that repeats within PL_RUN pixels is worked
 * out once and every run is a window into it; a wider one is worked out
 * run by run.  With `coverage`, a hatch gives all ones where it draws its
 * colour and zero elsewhere in place of its pixels. */
class PLinkrow {
public:
    PLinkrow(const PLink &ink, int y, int x0, int n, bool coverage);
    /* Pixels [x0 + off, x0 + off + len), len <= PL_RUN. */
    const uint32_t *run(int off, int len);

private:
    void make(int x, int len);
    const PLink &ink_;
    int y_, x0_, period_;
    bool coverage_, once_;
    uint32_t pix_[2 * PL_RUN];
};

/* A ternary raster operation made ready for runs of pixels.  Whatever the
 * operation, it comes down to
 *     r = ((d & a) ^ x) ^ (s & ((d & b) ^ y))
 * per bit, with the set [1] of coefficients where the pattern bit is 1 and
 * [0] where it is 0; a solid pattern is folded into both sets.  `reads`
 * says which operands the result depends on, `copy` that it is the source
 * as it stands. */
enum { PL_READ_D = 1, PL_READ_S = 2, PL_READ_P = 4 };
struct PLropk {
    uint32_t a[2], x[2], b[2], y[2];
    int reads;
    int copy;
};
/* The operation with one pattern pixel for every pixel (solid set), or
 * with a pattern row given to each run. */
PLropk pl_rop_ready(PLrop3 rop, int solid, uint32_t pattern);
/* The operation with the solid pattern where the pattern row is all ones,
 * the destination left as it is where the row is zero. */
PLropk pl_rop_where(PLrop3 rop, uint32_t pattern);
/* The ternary operation equal to a binary one (the source unused). */
PLrop3 pl_rop3_of_rop2(int rop2);
/* One pixel through an operation made ready with a solid pattern. */
inline uint32_t pl_rop_pixel(const PLropk &k, uint32_t s, uint32_t d)
{
    return ((d & k.a[0]) ^ k.x[0]) ^ (s & ((d & k.b[0]) ^ k.y[0]));
}
/* d[i] becomes the operation on (p[i], s[i], d[i]) for i < n, kept to 24
 * bits (a plain copy moves the pixels as they stand); p is read only when
 * the operation reads a pattern row, s only when it reads the source.  s
 * is d itself or does not overlap it. */
void pl_rop_run(const PLropk &k, uint32_t *d, const uint32_t *s, const uint32_t *p, int n);

/* Fills the pixels whose centres lie inside the quadrilateral with one
 * pixel value, copy mode, within the context's bounds (pl_draw.cpp). */
void pl_fill_quad(PLdc *dc, const double xs[4], const double ys[4], uint32_t pixel);

/* Stores of eight pixels at once (AVX), where the processor has them:
 * `rows` rows `stride` pixels apart, n >= 8 pixels from row each, take v,
 * as row-by-row stores of four would leave them. pl_wide_stores says
 * whether to use it (the processor has them and they are not turned off);
 * pl_set_wide_stores(0) turns them off and 1 back on where there are any,
 * so that tests can compare them with the stores of four. */
extern bool pl_wide_stores;
void pl_store_rows_wide(uint32_t *row, size_t stride, int rows, int n, uint32_t v);
void pl_set_wide_stores(int on);

/* With on != 0, polygons (rectangles along the axes too) are filled by
 * the general edge walk, closed thin outlines plotted pixel by pixel and
 * texts drawn from their glyph masks pixel by pixel, instead of the
 * shortcuts (two-chain fills, stepped outlines, glyph runs) that give the
 * same pixels: lets tests compare the two. Off by default. */
void pl_set_reference_paths(int on);
bool pl_reference_paths();

#endif
