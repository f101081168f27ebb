/* Surfaces, pens, brushes, palettes and device contexts of the platform
 * layer, with the raster operations and the span writer that every drawing
 * call ends in.  Shapes are in pl_draw.cpp, blits in pl_blit.cpp.
 */
#include "platform/pl_internal.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

/* ---- Surfaces ------------------------------------------------------------ */

PLsurface *PLsurface_create(int width, int height, int bits)
{
    if (bits != 32 && bits != 1)
        return nullptr;
    width = std::max(width, 1);
    height = std::max(height, 1);
    if ((uint64_t)width * (uint64_t)height > (uint64_t)1 << 28)
        return nullptr;
    PLsurface *s = (PLsurface *)calloc(1, sizeof(PLsurface));
    if (!s)
        return nullptr;
    s->pixels = (uint32_t *)calloc((size_t)width * height, sizeof(uint32_t));
    if (!s->pixels) {
        free(s);
        return nullptr;
    }
    s->width = width;
    s->height = height;
    s->bits = bits;
    s->stride = width;
    PLsurface_clear_dirty(s);
    return s;
}

PLsurface *PLsurface_create_mono(int width, int height, const uint8_t *bits, int bytes_per_row)
{
    if (width < 1 || height < 1 || !bits || bytes_per_row * 8 < width)
        return nullptr;
    PLsurface *s = PLsurface_create(width, height, 1);
    if (!s)
        return nullptr;
    for (int y = 0; y < height; y++) {
        const uint8_t *row = bits + (size_t)y * bytes_per_row;
        for (int x = 0; x < width; x++)
            s->pixels[(size_t)y * s->stride + x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFF : 0;
    }
    return s;
}

void PLsurface_delete(PLsurface *s)
{
    if (!s)
        return;
    if (s->selected > 0) {
        s->doomed = 1;
        return;
    }
    free(s->pixels);
    free(s);
}

uint32_t PLsurface_pixel(const PLsurface *s, int x, int y)
{
    if (!s || x < 0 || y < 0 || x >= s->width || y >= s->height)
        return 0;
    return s->pixels[(size_t)y * s->stride + x];
}

int PLsurface_bit(const PLsurface *s, int x, int y)
{
    return PLsurface_pixel(s, x, y) != 0;
}

void PLsurface_clear_dirty(PLsurface *s)
{
    if (s) {
        s->dirty = PLrect{0, 0, 0, 0};
        s->nparts = 0;
        if (s->window)
            pl_window_forget_parts(s->window);
    }
}

namespace {

inline __attribute__((always_inline)) PLrect rect_union(const PLrect &a, const PLrect &b)
{
    return PLrect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                  std::max(a.bottom, b.bottom)};
}

int64_t rect_area(const PLrect &a) { return (int64_t)(a.right - a.left) * (a.bottom - a.top); }

}  // namespace

void pl_surface_join_part(PLsurface *s, const PLrect *np)
{
    // The new rectangle joins the part whose area grows least by it, unless
    // there is room for a part of its own and every join would grow more
    // than the new rectangle itself covers.
    const PLrect n = *np;
    int best = -1;
    int64_t growth = 0;
    for (int i = 0; i < s->nparts; i++) {
        int64_t g = rect_area(rect_union(s->parts[i], n)) - rect_area(s->parts[i]);
        if (best < 0 || g < growth) {
            best = i;
            growth = g;
        }
    }
    const int room = (int)(sizeof s->parts / sizeof s->parts[0]);
    if (best < 0 || (s->nparts < room && growth > rect_area(n)))
        s->parts[s->nparts++] = n;
    else
        s->parts[best] = rect_union(s->parts[best], n);
}

PLsurface *PLsurface_from_dib(const PLdib *dib)
{
    if (!dib || !dib->data || dib->width < 1 || dib->height < 1)
        return nullptr;
    int bits = dib->bits;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return nullptr;
    if (bits <= 8 && (!dib->colors || dib->ncolors < 1))
        return nullptr;
    int64_t stride = dib->stride > 0 ? dib->stride : (((int64_t)dib->width * bits + 31) / 32) * 4;
    if (stride * 8 < (int64_t)dib->width * bits)
        return nullptr;
    PLsurface *s = PLsurface_create(dib->width, dib->height, 32);
    if (!s)
        return nullptr;
    const uint8_t *data = (const uint8_t *)dib->data;
    for (int y = 0; y < dib->height; y++) {
        int row = dib->top_down ? y : dib->height - 1 - y;
        const uint8_t *p = data + (size_t)row * stride;
        uint32_t *out = s->pixels + (size_t)y * s->stride;
        for (int x = 0; x < dib->width; x++) {
            uint32_t v;
            if (bits == 24) {
                v = ((uint32_t)p[3 * x + 2] << 16) | ((uint32_t)p[3 * x + 1] << 8) | p[3 * x];
            } else if (bits == 32) {
                v = ((uint32_t)p[4 * x + 2] << 16) | ((uint32_t)p[4 * x + 1] << 8) | p[4 * x];
            } else {
                int idx;
                if (bits == 8)
                    idx = p[x];
                else if (bits == 4)
                    idx = (p[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
                else
                    idx = (p[x >> 3] >> (7 - (x & 7))) & 1;
                if (idx >= dib->ncolors)
                    idx = 0;
                const PLrgbquad &q = dib->colors[idx];
                v = ((uint32_t)q.red << 16) | ((uint32_t)q.green << 8) | q.blue;
            }
            out[x] = v;
        }
    }
    return s;
}

/* ---- Objects ------------------------------------------------------------- */

void pl_obj_hold(PLobject *o)
{
    if (o)
        o->selected++;
}

int pl_obj_release(PLobject *o)
{
    if (!o)
        return 0;
    if (o->selected > 0)
        o->selected--;
    return o->selected == 0 && o->doomed && !o->stock;
}

/* Deletions of objects still held by a context: a lent context checks its
 * objects only when the count moved. */
static unsigned pl_doomed_count = 0;

static int pl_obj_delete(PLobject *o)
{
    if (!o || o->stock)
        return 0;
    if (o->selected > 0) {
        o->doomed = 1;
        pl_doomed_count++;
        return 0;
    }
    return 1;
}

/* ---- Lent contexts ------------------------------------------------------- */

/* A context call on a lent context has it given back and is then made
 * anew: the common case (not lent) costs a test and no stack frame. */
#define PL_GIVEN_BACK_FIRST(dc, call)                        \
    do {                                                     \
        if (__builtin_expect((dc) != nullptr && (dc)->lent, 0)) { \
            pl_dc_give_back(const_cast<PLdc *>(dc));         \
            return call;                                     \
        }                                                    \
    } while (0)

/* The contexts that have a give-back, lent or in their user's hands. There
 * is mostly none or one, so a list does. */
static PLdc *pl_lenders = nullptr;

static void pl_dc_forget_lending(PLdc *dc)
{
    for (PLdc **p = &pl_lenders; *p; p = &(*p)->next_lent)
        if (*p == dc) {
            *p = dc->next_lent;
            break;
        }
    dc->give_back = nullptr;
    dc->lent_to = nullptr;
    dc->lent = 0;
    dc->next_lent = nullptr;
}

void pl_dc_give_back(PLdc *dc)
{
    PLdc_give_back fn = dc->give_back;
    void *owner = dc->lent_to;
    /* Forgotten first: the give-back selects into the context. */
    pl_dc_forget_lending(dc);
    if (fn)
        fn(dc, owner);
}

/* Before an object held by a context is deleted, the lent contexts that
 * hold it are given back, so that it goes now as it would have gone with
 * the context in its user's stock state. */
static void pl_give_back_holders(const void *obj)
{
    for (PLdc *dc = pl_lenders; dc;) {
        PLdc *next = dc->next_lent;
        if (dc->lent && (static_cast<const void *>(dc->pen) == obj || static_cast<const void *>(dc->brush) == obj ||
                         static_cast<const void *>(dc->palette) == obj))
            pl_dc_give_back(dc);
        dc = next;
    }
}

void PLdc_get_state(const PLdc *dc, PLdcstate *out)
{
    pl_dc_touch(dc);
    if (!out)
        return;
    *out = PLdcstate{};
    if (!dc)
        return;
    out->pen = dc->pen;
    out->brush = dc->brush;
    out->palette = dc->palette;
    out->rop2 = dc->rop2;
    out->bk_mode = dc->bk_mode;
    out->bk_color = dc->bk_color;
    out->has_clip = dc->has_clip;
    if (dc->has_clip)
        out->clip = dc->clip;
}

int PLdc_lend(PLdc *dc, const PLdcstate *st, PLdc_give_back give_back, void *owner)
{
    /* Nothing changed since the context was made or found to be as *st for
     * this owner: the common case, asked first. */
    if (dc && st && dc->kept == st && give_back && dc->give_back == give_back && dc->lent_to == owner &&
        !dc->changed && dc->doomed_seen == pl_doomed_count) {
        dc->lent = 1;
        return 1;
    }
    if (!dc || !st || !give_back)
        return 0;
    /* Held by another user: that user decides. */
    if (dc->give_back && (dc->give_back != give_back || dc->lent_to != owner))
        return 0;
    const bool same = dc->pen == st->pen && dc->brush == st->brush && dc->palette == st->palette &&
                      dc->rop2 == st->rop2 && dc->bk_mode == st->bk_mode && dc->bk_color == st->bk_color &&
                      dc->has_clip == st->has_clip &&
                      (!dc->has_clip || (dc->clip.left == st->clip.left && dc->clip.top == st->clip.top &&
                                         dc->clip.right == st->clip.right && dc->clip.bottom == st->clip.bottom));
    /* An object deleted while selected goes when it is let go: never lent. */
    const bool doomed = (dc->pen && dc->pen->h.doomed) || (dc->brush && dc->brush->h.doomed) ||
                        (dc->palette && dc->palette->h.doomed);
    if (!same || doomed) {
        if (dc->give_back)
            pl_dc_forget_lending(dc);
        return 0;
    }
    if (!dc->give_back) {
        dc->give_back = give_back;
        dc->lent_to = owner;
        dc->next_lent = pl_lenders;
        pl_lenders = dc;
    }
    dc->kept = st;
    dc->changed = 0;
    dc->doomed_seen = pl_doomed_count;
    dc->lent = 1;
    return 1;
}

template <class T> static T *pl_swap(T *&slot, T *obj);

static inline bool pl_same_rect(const PLrect &a, const PLrect &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

/* PLdc_take's general case: every attribute of *w that differs is made
 * through the context calls. */
__attribute__((noinline)) static int pl_dc_take_all(PLdc *dc, const PLdcstate *w)
{
    bool made = true;
    if (w->pen != dc->pen) {
        if (w->pen)
            pl_swap(dc->pen, w->pen);
        else
            made = false;
    }
    if (w->brush != dc->brush) {
        if (w->brush)
            PLdc_select_brush(dc, w->brush);
        else
            made = false;
    }
    if (w->palette != dc->palette || w->rop2 != dc->rop2 || w->bk_mode != dc->bk_mode ||
        w->bk_color != dc->bk_color || w->has_clip != dc->has_clip ||
        (w->has_clip && !pl_same_rect(w->clip, dc->clip))) {
        if (w->palette)
            PLdc_select_palette(dc, w->palette, 1);
        else
            made = false;
        made &= PLdc_set_rop2(dc, w->rop2) != 0;
        made &= PLdc_set_bk_mode(dc, w->bk_mode) != 0;
        dc->bk_color = w->bk_color;
        made &= PLdc_set_clip(dc, w->has_clip ? &w->clip : nullptr) != 0;
    }
    /* A state that could not be made is compared at the next lending. */
    dc->kept = made ? w : nullptr;
    dc->changed = 0;
    return 1;
}

int PLdc_take(PLdc *dc, void *owner, const PLdcstate *w)
{
    if (!dc || !w || !dc->lent || dc->lent_to != owner)
        return 0;
    dc->lent = 0;
    PLpen *pen = dc->pen;
    PLbrush *brush = dc->brush;
    /* Mostly only the pen and brush differ, if anything, and the ones that
     * come out stay alive (they are not deleted): their holder counts move
     * here without a call. */
    if (w->pen && w->brush && pen && brush && !pen->h.doomed && !brush->h.doomed && w->palette == dc->palette &&
        w->rop2 == dc->rop2 && w->bk_mode == dc->bk_mode && w->bk_color == dc->bk_color &&
        w->has_clip == dc->has_clip && (!w->has_clip || pl_same_rect(w->clip, dc->clip))) {
        if (w->pen != pen) {
            w->pen->h.selected++;
            if (pen->h.selected > 0)
                pen->h.selected--;
            dc->pen = w->pen;
        }
        if (w->brush != brush) {
            w->brush->h.selected++;
            if (brush->h.selected > 0)
                brush->h.selected--;
            dc->brush = w->brush;
        }
        dc->kept = w;
        dc->changed = 0;
        return 1;
    }
    return pl_dc_take_all(dc, w);
}

int PLdc_take_objects(PLdc *dc, void *owner, const PLdcstate *w)
{
    /* Lent in *w: nothing has reached the context since, so its other
     * attributes are those of *w, and the pen and brush it holds were not
     * deleted (a deletion gives it back first). Otherwise the full take. */
    if (!dc || !w || !dc->lent || dc->lent_to != owner || dc->kept != w || !w->pen || !w->brush)
        return PLdc_take(dc, owner, w);
    dc->lent = 0;
    PLpen *pen = dc->pen;
    PLbrush *brush = dc->brush;
    if (w->pen != pen) {
        w->pen->h.selected++;
        if (pen && pen->h.selected > 0)
            pen->h.selected--;
        dc->pen = w->pen;
    }
    if (w->brush != brush) {
        w->brush->h.selected++;
        if (brush && brush->h.selected > 0)
            brush->h.selected--;
        dc->brush = w->brush;
    }
    return 1;
}

int PLdc_unlend(PLdc *dc, void *owner)
{
    if (!dc || !dc->lent || dc->lent_to != owner)
        return 0;
    dc->lent = 0;
    return 1;
}

PLfont *PLdc_lent_font(const PLdc *dc, const void *owner)
{
    return dc && dc->lent && dc->lent_to == owner ? dc->font : nullptr;
}

void PLdc_recall(PLdc *dc)
{
    pl_dc_touch(dc);
}

PLpen *PLpen_create(int style, int width, PLcolor color)
{
    PLpendesc d{};
    d.style = style;
    d.width = width;
    d.color = color;
    d.geometric = width > 1;
    d.cap = PL_CAP_ROUND;
    return PLpen_create_ext(&d);
}

PLpen *PLpen_create_ext(const PLpendesc *d)
{
    if (!d || d->style < PL_PS_SOLID || d->style > PL_PS_USERSTYLE)
        return nullptr;
    if (d->style == PL_PS_USERSTYLE) {
        if (d->ndashes < 1 || d->ndashes > 16)
            return nullptr;
        uint32_t sum = 0;
        for (int i = 0; i < d->ndashes; i++)
            sum += d->dashes[i];
        if (sum == 0)
            return nullptr;
    }
    PLpen *p = new (std::nothrow) PLpen{};
    if (!p)
        return nullptr;
    p->d = *d;
    if (p->d.width < 0)
        p->d.width = 0;
    if (!p->d.geometric)
        p->d.width = 1;
    return p;
}

void PLpen_delete(PLpen *p)
{
    if (p && p->h.selected > 0 && pl_lenders)
        pl_give_back_holders(p);
    if (p && pl_obj_delete(&p->h))
        delete p;
}

int PLpen_describe(const PLpen *p, PLpendesc *out)
{
    if (!p || !out)
        return 0;
    *out = p->d;
    return 1;
}

PLcolor PLpen_color(const PLpen *p)
{
    return p ? p->d.color : PL_CLR_INVALID;
}

static PLbrush *pl_brush_new(int kind, PLcolor c)
{
    PLbrush *b = new (std::nothrow) PLbrush{};
    if (b) {
        b->kind = kind;
        b->color = c;
    }
    return b;
}

PLbrush *PLbrush_create_solid(PLcolor color)
{
    return pl_brush_new(PL_BS_SOLID, color);
}

PLbrush *PLbrush_create_hatch(int hatch, PLcolor color)
{
    if (hatch < PL_HS_HORIZONTAL || hatch > PL_HS_DIAGCROSS)
        return nullptr;
    PLbrush *b = pl_brush_new(PL_BS_HATCHED, color);
    if (b)
        b->hatch = hatch;
    return b;
}

PLbrush *PLbrush_create_pattern(const PLsurface *pattern)
{
    if (!pattern)
        return nullptr;
    PLsurface *copy = PLsurface_create(pattern->width, pattern->height, pattern->bits);
    if (!copy)
        return nullptr;
    for (int y = 0; y < pattern->height; y++)
        memcpy(copy->pixels + (size_t)y * copy->stride, pattern->pixels + (size_t)y * pattern->stride,
               (size_t)pattern->width * 4);
    PLbrush *b = pl_brush_new(PL_BS_PATTERN, 0);
    if (!b) {
        PLsurface_delete(copy);
        return nullptr;
    }
    b->pattern = copy;
    return b;
}

void PLbrush_delete(PLbrush *b)
{
    if (b && b->h.selected > 0 && pl_lenders)
        pl_give_back_holders(b);
    if (b && pl_obj_delete(&b->h)) {
        PLsurface_delete(b->pattern);
        delete b;
    }
}

int PLbrush_kind(const PLbrush *b)
{
    return b ? b->kind : PL_BS_NULL;
}

PLcolor PLbrush_color(const PLbrush *b)
{
    return b ? b->color : 0;
}

PLpen *PLstock_pen(int which)
{
    static PLpen pens[3];
    static bool made = false;
    if (!made) {
        const int styles[3] = {PL_PS_SOLID, PL_PS_SOLID, PL_PS_NULL};
        const PLcolor colors[3] = {PL_RGB(0, 0, 0), PL_RGB(255, 255, 255), 0};
        for (int i = 0; i < 3; i++) {
            pens[i].h.stock = 1;
            pens[i].d.style = styles[i];
            pens[i].d.width = 1;
            pens[i].d.color = colors[i];
        }
        made = true;
    }
    return (which >= 0 && which < 3) ? &pens[which] : nullptr;
}

PLbrush *PLstock_brush(int which)
{
    static PLbrush brushes[4];
    static bool made = false;
    if (!made) {
        const int kinds[4] = {PL_BS_SOLID, PL_BS_SOLID, PL_BS_SOLID, PL_BS_NULL};
        const PLcolor colors[4] = {PL_RGB(0, 0, 0), PL_RGB(255, 255, 255), PL_RGB(128, 128, 128), 0};
        for (int i = 0; i < 4; i++) {
            brushes[i].h.stock = 1;
            brushes[i].kind = kinds[i];
            brushes[i].color = colors[i];
        }
        made = true;
    }
    return (which >= 0 && which < 4) ? &brushes[which] : nullptr;
}

/* ---- Palettes ------------------------------------------------------------ */

PLpalette *PLpalette_create(const PLpalentry *entries, int count)
{
    if (!entries || count < 1 || count > 1024)
        return nullptr;
    PLpalette *p = new (std::nothrow) PLpalette{};
    if (!p)
        return nullptr;
    p->entries.assign(entries, entries + count);
    return p;
}

void PLpalette_delete(PLpalette *p)
{
    if (p && p->h.selected > 0 && pl_lenders)
        pl_give_back_holders(p);
    if (p && pl_obj_delete(&p->h))
        delete p;
}

int PLpalette_size(const PLpalette *p)
{
    return p ? (int)p->entries.size() : 0;
}

int PLpalette_set_entries(PLpalette *p, int start, int n, const PLpalentry *entries)
{
    if (!p || !entries || start < 0 || n < 1 || start >= (int)p->entries.size())
        return 0;
    n = std::min(n, (int)p->entries.size() - start);
    std::copy(entries, entries + n, p->entries.begin() + start);
    return n;
}

int PLpalette_get_entries(const PLpalette *p, int start, int n, PLpalentry *out)
{
    if (!p || !out || start < 0 || n < 1 || start >= (int)p->entries.size())
        return 0;
    n = std::min(n, (int)p->entries.size() - start);
    std::copy(p->entries.begin() + start, p->entries.begin() + start + n, out);
    return n;
}

int PLpalette_nearest(const PLpalette *p, PLcolor c)
{
    if (!p || p->entries.empty())
        return -1;
    int best = 0;
    long bestd = -1;
    for (size_t i = 0; i < p->entries.size(); i++) {
        const PLpalentry &e = p->entries[i];
        long dr = e.red - PL_RED(c), dg = e.green - PL_GREEN(c), db = e.blue - PL_BLUE(c);
        long d = dr * dr + dg * dg + db * db;
        if (bestd < 0 || d < bestd) {
            bestd = d;
            best = (int)i;
        }
    }
    return best;
}

PLpalette *PLstock_palette(void)
{
    static const PLpalentry vga[20] = {
        {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
        {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
        {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
        {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0}};
    static PLpalette *stock = nullptr;
    if (!stock) {
        stock = new PLpalette{};
        stock->h.stock = 1;
        stock->entries.assign(vga, vga + 20);
    }
    return stock;
}

/* ---- Device contexts ----------------------------------------------------- */

PLdc *pl_dc_make(int kind, PLsurface *s, PLwindow *w)
{
    PLdc *dc = new (std::nothrow) PLdc{};
    if (!dc)
        return nullptr;
    dc->kind = kind;
    dc->window = w;
    dc->rop2 = PL_R2_COPYPEN;
    dc->bk_mode = PL_OPAQUE;
    dc->bk_color = PL_RGB(255, 255, 255);
    dc->text_color = PL_RGB(0, 0, 0);
    dc->text_align = PL_TA_LEFT | PL_TA_TOP;
    dc->arc_dir = PL_AD_COUNTERCLOCKWISE;
    dc->fill_mode = PL_ALTERNATE;
    dc->dpi_x = dc->dpi_y = 96;
    dc->pen = PLstock_pen(PL_BLACK_PEN);
    dc->brush = PLstock_brush(PL_WHITE_BRUSH);
    dc->palette = PLstock_palette();
    dc->font = PLstock_font();
    if (dc->font)
        pl_obj_hold(pl_font_header(dc->font));
    dc->surface = s;
    if (s)
        s->selected++;
    return dc;
}

static void pl_surface_release(PLsurface *s)
{
    if (!s)
        return;
    if (s->selected > 0)
        s->selected--;
    if (s->selected == 0 && s->doomed)
        PLsurface_delete(s);
}

void pl_dc_retarget(PLdc *dc, PLsurface *s)
{
    if (s)
        s->selected++;
    pl_surface_release(dc->surface);
    dc->surface = s;
}

template <class T> static void pl_let_go(T *o)
{
    if (o && pl_obj_release(&o->h))
        delete o;
}

void pl_dc_free(PLdc *dc)
{
    if (!dc)
        return;
    /* A lent context is given back, so that its user forgets it. */
    if (dc->lent)
        pl_dc_give_back(dc);
    else if (dc->give_back)
        pl_dc_forget_lending(dc);
    pl_let_go(dc->pen);
    if (dc->brush && pl_obj_release(&dc->brush->h)) {
        PLsurface_delete(dc->brush->pattern);
        delete dc->brush;
    }
    pl_let_go(dc->palette);
    if (dc->font && pl_obj_release(pl_font_header(dc->font)))
        pl_font_free(dc->font);
    pl_surface_release(dc->surface);
    if (dc->own_default) {
        dc->own_default->selected = 0;
        PLsurface_delete(dc->own_default);
    }
    delete dc;
}

PLdc *PLdc_create_memory(void)
{
    PLsurface *s = PLsurface_create(1, 1, 1);
    if (!s)
        return nullptr;
    PLdc *dc = pl_dc_make(PL_DC_MEMORY, s, nullptr);
    if (!dc) {
        PLsurface_delete(s);
        return nullptr;
    }
    dc->own_default = s;
    return dc;
}

int PLdc_delete(PLdc *dc)
{
    PL_GIVEN_BACK_FIRST(dc, PLdc_delete(dc));
    if (!dc || dc->kind != PL_DC_MEMORY)
        return 0;
    pl_dc_free(dc);
    return 1;
}

PLsurface *PLdc_select_surface(PLdc *dc, PLsurface *s)
{
    PL_GIVEN_BACK_FIRST(dc, PLdc_select_surface(dc, s));
    if (!dc || dc->kind != PL_DC_MEMORY || !s)
        return nullptr;
    PLsurface *old = dc->surface;
    s->selected++;
    if (old)
        old->selected--;
    dc->surface = s;
    if (old && old->selected == 0 && old->doomed && old != dc->own_default) {
        PLsurface_delete(old);
        return nullptr;
    }
    return old;
}

PLsurface *PLdc_surface(const PLdc *dc)
{
    PL_GIVEN_BACK_FIRST(dc, PLdc_surface(dc));
    return dc ? dc->surface : nullptr;
}

PLwindow *PLdc_window(const PLdc *dc)
{
    PL_GIVEN_BACK_FIRST(dc, PLdc_window(dc));
    return dc ? dc->window : nullptr;
}

/* Selection swaps the holder counts; an object deleted while held goes
 * when it is let go, so the caller gets null back for it. */
template <class T> static T *pl_swap(T *&slot, T *obj)
{
    T *old = slot;
    pl_obj_hold(&obj->h);
    slot = obj;
    if (old && pl_obj_release(&old->h)) {
        delete old;
        return nullptr;
    }
    return old;
}

PLpen *PLdc_select_pen(PLdc *dc, PLpen *p)
{
    PL_GIVEN_BACK_FIRST(dc, PLdc_select_pen(dc, p));
    if (!dc || !p)
        return nullptr;
    dc->changed |= dc->pen != p;
    return pl_swap(dc->pen, p);
}

PLbrush *PLdc_select_brush(PLdc *dc, PLbrush *b)
{
    PL_GIVEN_BACK_FIRST(dc, PLdc_select_brush(dc, b));
    if (!dc || !b)
        return nullptr;
    PLbrush *old = dc->brush;
    dc->changed |= old != b;
    pl_obj_hold(&b->h);
    dc->brush = b;
    if (old && pl_obj_release(&old->h)) {
        PLsurface_delete(old->pattern);
        delete old;
        return nullptr;
    }
    return old;
}

/* PLdc_select_pen_brush's general case: the two selections one after the
 * other, a lent context given back by the first. */
__attribute__((noinline)) static PLpen *pl_dc_select_pair(PLdc *dc, PLpen *p, PLbrush *b, PLbrush **old_brush)
{
    PLpen *oldPen = PLdc_select_pen(dc, p);
    PLbrush *oldBrush = PLdc_select_brush(dc, b);
    if (old_brush)
        *old_brush = oldBrush;
    return oldPen;
}

/* Both selections in one call, as PLdc_select_pen then PLdc_select_brush:
 * a colour switch changes the pair together. In the common case (a context
 * not lent, whose pen and brush were not deleted, so neither is freed as
 * it comes out) the holder counts and the changed mark move here, with no
 * call and no stack frame. */
PLpen *PLdc_select_pen_brush(PLdc *dc, PLpen *p, PLbrush *b, PLbrush **old_brush)
{
    if (__builtin_expect(!dc || dc->lent || (!p | !b), 0))
        return pl_dc_select_pair(dc, p, b, old_brush);
    PLpen *const oldPen = dc->pen;
    PLbrush *const oldBrush = dc->brush;
    if (__builtin_expect((!oldPen | !oldBrush) || (oldPen->h.doomed | oldBrush->h.doomed), 0))
        return pl_dc_select_pair(dc, p, b, old_brush);
    if (oldPen != p || oldBrush != b)
        dc->changed |= 1;
    /* Held before the old ones are let go: selecting what is selected keeps
     * its count. */
    p->h.selected++;
    b->h.selected++;
    if (oldPen->h.selected > 0)
        oldPen->h.selected--;
    if (oldBrush->h.selected > 0)
        oldBrush->h.selected--;
    dc->pen = p;
    dc->brush = b;
    if (old_brush)
        *old_brush = oldBrush;
    return oldPen;
}

PLfont *PLdc_select_font(PLdc *dc, PLfont *f)
{
    PL_GIVEN_BACK_FIRST(dc, PLdc_select_font(dc, f));
    if (!dc || !f)
        return nullptr;
    /* The font held already: holding it once more and letting the old one
     * go would leave every count as it is. */
    if (dc->font == f)
        return f;
    PLfont *old = dc->font;
    pl_obj_hold(pl_font_header(f));
    dc->font = f;
    if (old && pl_obj_release(pl_font_header(old))) {
        pl_font_free(old);
        return nullptr;
    }
    return old;
}

PLpalette *PLdc_select_palette(PLdc *dc, PLpalette *p, int background)
{
    PL_GIVEN_BACK_FIRST(dc, PLdc_select_palette(dc, p, background));
    (void)background;  /* true colour: foreground and background palettes map alike */
    if (!dc || !p)
        return nullptr;
    dc->changed |= dc->palette != p;
    return pl_swap(dc->palette, p);
}

PLpen *PLdc_pen(const PLdc *dc) { PL_GIVEN_BACK_FIRST(dc, PLdc_pen(dc)); return dc ? dc->pen : nullptr; }
PLbrush *PLdc_brush(const PLdc *dc) { PL_GIVEN_BACK_FIRST(dc, PLdc_brush(dc)); return dc ? dc->brush : nullptr; }
PLfont *PLdc_font(const PLdc *dc) { PL_GIVEN_BACK_FIRST(dc, PLdc_font(dc)); return dc ? dc->font : nullptr; }
PLpalette *PLdc_palette(const PLdc *dc) { PL_GIVEN_BACK_FIRST(dc, PLdc_palette(dc)); return dc ? dc->palette : nullptr; }

int PLdc_realize_palette(PLdc *dc)
{
    PL_GIVEN_BACK_FIRST(dc, PLdc_realize_palette(dc));
    return (dc && dc->palette) ? (int)dc->palette->entries.size() : 0;
}

int PLdc_set_rop2(PLdc *dc, int rop2)
{
    PL_GIVEN_BACK_FIRST(dc, PLdc_set_rop2(dc, rop2));
    if (!dc || rop2 < PL_R2_BLACK || rop2 > PL_R2_WHITE)
        return 0;
    int old = dc->rop2;
    dc->changed |= old != rop2;
    dc->rop2 = rop2;
    return old;
}

int PLdc_rop2(const PLdc *dc) { PL_GIVEN_BACK_FIRST(dc, PLdc_rop2(dc)); return dc ? dc->rop2 : 0; }

int PLdc_set_bk_mode(PLdc *dc, int mode)
{
    PL_GIVEN_BACK_FIRST(dc, PLdc_set_bk_mode(dc, mode));
    if (!dc || (mode != PL_TRANSPARENT && mode != PL_OPAQUE))
        return 0;
    int old = dc->bk_mode;
    dc->changed |= old != mode;
    dc->bk_mode = mode;
    return old;
}

PLcolor PLdc_set_bk_color(PLdc *dc, PLcolor c)
{
    PL_GIVEN_BACK_FIRST(dc, PLdc_set_bk_color(dc, c));
    if (!dc)
        return PL_CLR_INVALID;
    PLcolor old = dc->bk_color;
    dc->changed |= old != c;
    dc->bk_color = c;
    return old;
}

PLcolor PLdc_bk_color(const PLdc *dc) { PL_GIVEN_BACK_FIRST(dc, PLdc_bk_color(dc)); return dc ? dc->bk_color : PL_CLR_INVALID; }

PLcolor PLdc_set_text_color(PLdc *dc, PLcolor c)
{
    PL_GIVEN_BACK_FIRST(dc, PLdc_set_text_color(dc, c));
    if (!dc)
        return PL_CLR_INVALID;
    PLcolor old = dc->text_color;
    dc->text_color = c;
    return old;
}

PLcolor PLdc_text_color(const PLdc *dc) { PL_GIVEN_BACK_FIRST(dc, PLdc_text_color(dc)); return dc ? dc->text_color : PL_CLR_INVALID; }

int PLdc_set_text_align(PLdc *dc, int align)
{
    PL_GIVEN_BACK_FIRST(dc, PLdc_set_text_align(dc, align));
    if (!dc)
        return 0;
    int old = dc->text_align;
    dc->text_align = align;
    return old;
}

int PLdc_set_arc_direction(PLdc *dc, int dir)
{
    PL_GIVEN_BACK_FIRST(dc, PLdc_set_arc_direction(dc, dir));
    if (!dc || (dir != PL_AD_COUNTERCLOCKWISE && dir != PL_AD_CLOCKWISE))
        return 0;
    int old = dc->arc_dir;
    dc->arc_dir = dir;
    return old;
}

int PLdc_set_fill_mode(PLdc *dc, int mode)
{
    PL_GIVEN_BACK_FIRST(dc, PLdc_set_fill_mode(dc, mode));
    if (!dc || (mode != PL_ALTERNATE && mode != PL_WINDING))
        return 0;
    int old = dc->fill_mode;
    dc->fill_mode = mode;
    return old;
}

PLpoint PLdc_set_brush_origin(PLdc *dc, int x, int y)
{
    PL_GIVEN_BACK_FIRST(dc, PLdc_set_brush_origin(dc, x, y));
    if (!dc)
        return PLpoint{0, 0};
    PLpoint old = dc->brush_org;
    dc->brush_org = PLpoint{x, y};
    return old;
}

int PLdc_set_clip(PLdc *dc, const PLrect *r)
{
    PL_GIVEN_BACK_FIRST(dc, PLdc_set_clip(dc, r));
    if (!dc)
        return 0;
    if (!r) {
        dc->changed |= dc->has_clip;
        dc->has_clip = 0;
        return 1;
    }
    if (r->right < r->left || r->bottom < r->top)
        return 0;
    dc->changed = 1;
    dc->has_clip = 1;
    dc->clip = *r;
    return 1;
}

int PLdc_clip(const PLdc *dc, PLrect *out)
{
    PL_GIVEN_BACK_FIRST(dc, PLdc_clip(dc, out));
    if (!dc)
        return 0;
    if (out) {
        if (dc->has_clip)
            *out = dc->clip;
        else
            *out = PLrect{0, 0, dc->surface ? dc->surface->width : 0, dc->surface ? dc->surface->height : 0};
    }
    return dc->has_clip;
}

PLpoint PLdc_move_to(PLdc *dc, int x, int y)
{
    PL_GIVEN_BACK_FIRST(dc, PLdc_move_to(dc, x, y));
    if (!dc)
        return PLpoint{0, 0};
    PLpoint old = dc->cur;
    dc->cur = PLpoint{x, y};
    return old;
}

PLpoint PLdc_current_point(const PLdc *dc)
{
    PL_GIVEN_BACK_FIRST(dc, PLdc_current_point(dc));
    return dc ? dc->cur : PLpoint{0, 0};
}

int PLdc_caps(const PLdc *dc, int which)
{
    PL_GIVEN_BACK_FIRST(dc, PLdc_caps(dc, which));
    if (!dc)
        return 0;
    int mono = dc->surface && dc->surface->bits == 1;
    switch (which) {
    case PL_CAP_BITSPIXEL: return mono ? 1 : 32;
    case PL_CAP_PLANES: return 1;
    case PL_CAP_PALETTE_DEVICE: return 0;
    case PL_CAP_SIZEPALETTE: return 0;
    case PL_CAP_COLORRES: return mono ? 1 : 24;
    case PL_CAP_LOGPIXELSX: return dc->dpi_x;
    case PL_CAP_LOGPIXELSY: return dc->dpi_y;
    case PL_CAP_HORZRES: return dc->surface ? dc->surface->width : 0;
    case PL_CAP_VERTRES: return dc->surface ? dc->surface->height : 0;
    }
    return 0;
}

static uint32_t pl_to_mono(uint32_t pixel)
{
    int sum = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
    return sum >= 384 ? 0xFFFFFF : 0;
}

uint32_t pl_resolve_full(const PLdc *dc, PLcolor c)
{
    uint32_t kind = c >> 24;
    uint32_t pixel;
    if (kind == 1) {
        unsigned idx = c & 0xFFFF;
        const PLpalette *p = dc->palette ? dc->palette : PLstock_palette();
        if (idx >= p->entries.size())
            idx = 0;
        const PLpalentry &e = p->entries[idx];
        pixel = ((uint32_t)e.red << 16) | ((uint32_t)e.green << 8) | e.blue;
    } else {
        pixel = PL_PIXEL_OF(c);
    }
    if (dc->surface && dc->surface->bits == 1)
        pixel = pl_to_mono(pixel);
    return pixel;
}

uint32_t PLdc_pixel_of(const PLdc *dc, PLcolor c)
{
    PL_GIVEN_BACK_FIRST(dc, PLdc_pixel_of(dc, c));
    return dc ? pl_resolve(dc, c) : 0;
}

/* ---- Inks and spans ------------------------------------------------------ */

/* The six hatches, rows top to bottom, most significant bit leftmost. */
static const uint8_t pl_hatch_bits[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  /* horizontal */
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  /* vertical */
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  /* forward diagonal, top-left to bottom-right */
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  /* backward diagonal */
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  /* cross */
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  /* diagonal cross */
};

PLink pl_brush_ink_full(const PLdc *dc, const PLbrush *b)
{
    PLink k{};
    if (!b || b->kind == PL_BS_NULL)
        return k;
    k.org = dc->brush_org;
    k.to_mono = dc->surface && dc->surface->bits == 1;
    switch (b->kind) {
    case PL_BS_SOLID:
        return pl_solid_ink(pl_resolve(dc, b->color));
    case PL_BS_HATCHED:
        k.kind = 2;
        k.pixel = pl_resolve(dc, b->color);
        k.back = pl_resolve(dc, dc->bk_color);
        k.opaque = dc->bk_mode == PL_OPAQUE;
        k.hatch = b->hatch;
        return k;
    case PL_BS_PATTERN:
        k.kind = 3;
        k.pat = b->pattern;
        k.mono_pat = b->pattern->bits == 1;
        k.fore = pl_resolve(dc, dc->text_color);
        k.back = pl_resolve(dc, dc->bk_color);
        return k;
    }
    return k;
}

static inline int pl_mod(int a, int m)
{
    int r = a % m;
    return r < 0 ? r + m : r;
}

PLinkrow::PLinkrow(const PLink &ink, int y, int x0, int n, bool coverage)
    : ink_(ink), y_(y), x0_(x0), period_(ink.kind == 2 ? 8 : ink.kind == 3 ? ink.pat->width : 1),
      coverage_(coverage), once_(period_ <= PL_RUN)
{
    if (once_)
        make(x0, std::min(n, PL_RUN + period_ - 1));
}

const uint32_t *PLinkrow::run(int off, int len)
{
    if (!once_) {
        make(x0_ + off, len);
        return pix_;
    }
    return pix_ + off % period_;
}

/* One period of the row is worked out pixel by pixel; the rest repeats
 * it, doubled with block copies. */
void PLinkrow::make(int x, int n)
{
    const PLink &k = ink_;
    if (n <= 0)
        return;
    uint32_t *out = pix_;
    int first = std::min(n, period_);
    if (k.kind == 2) {
        uint8_t bits = pl_hatch_bits[k.hatch][pl_mod(y_ - k.org.y, 8)];
        uint32_t on = coverage_ ? ~0u : k.pixel, off = coverage_ ? 0u : k.back;
        int q = pl_mod(x - k.org.x, 8);
        for (int i = 0; i < first; i++, q = (q + 1) & 7)
            out[i] = (bits & (0x80 >> q)) ? on : off;
    } else if (k.kind == 3) {
        const uint32_t *src = k.pat->pixels + (size_t)pl_mod(y_ - k.org.y, k.pat->height) * k.pat->stride;
        int q = pl_mod(x - k.org.x, period_);
        for (int i = 0; i < first; i++) {
            uint32_t v = src[q];
            out[i] = k.mono_pat ? (v ? k.back : k.fore) : k.to_mono ? pl_to_mono(v) : v;
            if (++q == period_)
                q = 0;
        }
    } else {
        out[0] = k.pixel;
    }
    for (int f = period_; f < n;) {
        int c = std::min(f, n - f);
        memcpy(out + f, out, (size_t)c * 4);
        f += c;
    }
}

/* ---- Raster-operation kernels -------------------------------------------- */

/* Pixels go four at a time through the compiler's generic vectors (SSE2 on
 * x86-64, NEON on ARM, pairs of words elsewhere); loads and stores go
 * through memcpy, so rows need no alignment. */
typedef uint32_t pl_vec __attribute__((vector_size(16)));
enum { PL_LANES = sizeof(pl_vec) / sizeof(uint32_t) };

static inline pl_vec pl_vload(const uint32_t *p)
{
    pl_vec v;
    memcpy(&v, p, sizeof v);
    return v;
}

static inline void pl_vstore(uint32_t *p, pl_vec v)
{
    memcpy(p, &v, sizeof v);
}

/* A binary operation's truth table (bit 2 * pen + destination) spread over
 * the ternary one's (bit 4 * pattern + 2 * source + destination). */
static constexpr PLrop3 pl_rop3_from_table(unsigned t)
{
    unsigned r = 0;
    for (int i = 0; i < 8; i++)
        if ((t >> (2 * (i >> 2) + (i & 1))) & 1)
            r |= 1u << i;
    return (PLrop3)r;
}

template <size_t... I> static constexpr std::array<PLrop3, 16> pl_rop3_table(std::index_sequence<I...>)
{
    return {pl_rop3_from_table(I)...};
}

static constexpr std::array<PLrop3, 16> pl_rop2_as_rop3 = pl_rop3_table(std::make_index_sequence<16>());

PLrop3 pl_rop3_of_rop2(int rop2)
{
    return pl_rop2_as_rop3[(unsigned)(rop2 - 1) & 15];
}

/* Coefficient set j of k where every pattern bit is as in pat: t[i] is
 * the result for (source, destination) = (i >> 1, i & 1). */
static void pl_rop_coef(PLropk &k, int j, PLrop3 rop, uint32_t pat)
{
    uint32_t t[4];
    for (int i = 0; i < 4; i++)
        t[i] = (pat & (((rop >> (4 + i)) & 1) ? ~0u : 0u)) | (~pat & (((rop >> i) & 1) ? ~0u : 0u));
    k.x[j] = t[0] & 0xFFFFFF;
    k.a[j] = (t[0] ^ t[1]) & 0xFFFFFF;
    k.y[j] = (t[0] ^ t[2]) & 0xFFFFFF;
    k.b[j] = (t[0] ^ t[1] ^ t[2] ^ t[3]) & 0xFFFFFF;
}

/* What the operation reads, from its coefficients. */
static void pl_rop_reads(PLropk &k)
{
    k.reads = 0;
    for (int j = 0; j < 2; j++) {
        if (k.a[j] | k.b[j])
            k.reads |= PL_READ_D;
        if (k.b[j] | k.y[j])
            k.reads |= PL_READ_S;
    }
    if (k.a[0] != k.a[1] || k.x[0] != k.x[1] || k.b[0] != k.b[1] || k.y[0] != k.y[1])
        k.reads |= PL_READ_P;
    k.copy = k.reads == PL_READ_S && k.x[0] == 0 && k.y[0] == 0xFFFFFF;
}

/* The coefficients depend on the operation, the solid flag and the pattern
 * alone. Spans of one shape ask for the same ones row after row, and a
 * frame draws with a handful of colours, so the sets made on this thread
 * are kept in a small table by operation and pattern and handed out
 * again. */
PLropk pl_rop_ready(PLrop3 rop, int solid, uint32_t pattern)
{
    struct Entry {
        bool known = false;
        PLrop3 rop{};
        bool solid = false;
        uint32_t pattern = 0;
        PLropk k{};
    };
    thread_local Entry table[16];
    bool s = solid != 0;
    uint32_t pat = s ? pattern : 0u;
    uint32_t h = pat ^ (pat >> 8) ^ (pat >> 16) ^ ((uint32_t)rop * 7u) ^ (s ? 1u : 0u);
    Entry &e = table[(h ^ (h >> 4)) & 15u];
    if (e.known && e.rop == rop && e.solid == s && e.pattern == pat)
        return e.k;
    PLropk k{};
    pl_rop_coef(k, 0, rop, s ? pattern : 0u);
    pl_rop_coef(k, 1, rop, s ? pattern : ~0u);
    pl_rop_reads(k);
    e.known = true;
    e.rop = rop;
    e.solid = s;
    e.pattern = pat;
    e.k = k;
    return k;
}

PLropk pl_rop_where(PLrop3 rop, uint32_t pattern)
{
    PLropk k{};
    k.a[0] = ~0u;  /* r = d, all 32 bits of it */
    pl_rop_coef(k, 1, rop, pattern);
    pl_rop_reads(k);
    return k;
}

template <class V> struct PLcoefs {
    V a[2], x[2], b[2], y[2];
    explicit PLcoefs(const PLropk &k)
    {
        for (int j = 0; j < 2; j++) {
            a[j] = V{} + k.a[j];
            x[j] = V{} + k.x[j];
            b[j] = V{} + k.b[j];
            y[j] = V{} + k.y[j];
        }
    }
};

/* One word of pixels (a vector or a single pixel) through the operation.
 * The flags say which terms of the formula are present (coefficient not
 * zero in either set) and whether the pattern row is read; the operands
 * and terms left out are optimised away. */
template <bool X, bool A, bool Y, bool B, bool P, class V>
static inline V pl_rop_word(const PLcoefs<V> &c, V d, V s, V p)
{
    V g[2];
    for (int j = 0; j < 2; j++) {
        g[j] = X ? c.x[j] : V{};
        if constexpr (A)
            g[j] ^= d & c.a[j];
        if constexpr (Y || B) {
            V h = Y ? c.y[j] : V{};
            if constexpr (B)
                h ^= d & c.b[j];
            g[j] ^= s & h;
        }
    }
    if constexpr (P)
        return g[0] ^ (p & (g[0] ^ g[1]));
    return g[0];
}

template <bool X, bool A, bool Y, bool B, bool P>
static void pl_rop_kernel(const PLropk &k, uint32_t *d, const uint32_t *s, const uint32_t *p, int n)
{
    constexpr bool D = A || B, S = Y || B;
    const PLcoefs<pl_vec> cv(k);
    const PLcoefs<uint32_t> c1(k);
    auto one = [&](int i) {
        d[i] = pl_rop_word<X, A, Y, B, P, uint32_t>(c1, D ? d[i] : 0, S ? s[i] : 0, P ? p[i] : 0);
    };
    /* Single pixels up to a vector boundary of d, so that no wide store
     * straddles two cache lines. */
    int i = 0;
    for (; i < n && ((uintptr_t)(d + i) & (sizeof(pl_vec) - 1)); i++)
        one(i);
    for (; i + 2 * PL_LANES <= n; i += 2 * PL_LANES) {
        pl_vec dv[2] = {}, sv[2] = {}, pv[2] = {};
        for (int h = 0; h < 2; h++) {
            int o = i + h * PL_LANES;
            if constexpr (D)
                dv[h] = pl_vload(d + o);
            if constexpr (S)
                sv[h] = pl_vload(s + o);
            if constexpr (P)
                pv[h] = pl_vload(p + o);
        }
        for (int h = 0; h < 2; h++)
            pl_vstore(d + i + h * PL_LANES, pl_rop_word<X, A, Y, B, P>(cv, dv[h], sv[h], pv[h]));
    }
    for (; i < n; i++)
        one(i);
}

typedef void (*PLropfn)(const PLropk &, uint32_t *, const uint32_t *, const uint32_t *, int);

template <size_t... I> static constexpr std::array<PLropfn, sizeof...(I)> pl_rop_kernel_table(std::index_sequence<I...>)
{
    return {pl_rop_kernel<(I & 1) != 0, (I & 2) != 0, (I & 4) != 0, (I & 8) != 0, (I & 16) != 0>...};
}

/* The kernels by the terms present: 1 x, 2 a, 4 y, 8 b, 16 a pattern row. */
static constexpr std::array<PLropfn, 32> pl_rop_kernels = pl_rop_kernel_table(std::make_index_sequence<32>());

void pl_rop_run(const PLropk &k, uint32_t *d, const uint32_t *s, const uint32_t *p, int n)
{
    if (n <= 0)
        return;
    if (k.copy) {
        if (s && d != s)
            memmove(d, s, (size_t)n * 4);
        return;
    }
    int terms = ((k.x[0] | k.x[1]) ? 1 : 0) | ((k.a[0] | k.a[1]) ? 2 : 0) | ((k.y[0] | k.y[1]) ? 4 : 0) |
                ((k.b[0] | k.b[1]) ? 8 : 0) | ((k.reads & PL_READ_P) ? 16 : 0);
    pl_rop_kernels[terms](k, d, s, p, n);
}

/* ---- Spans --------------------------------------------------------------- */

/* A run of one pixel value. A plain loop of 32-bit stores is left scalar
 * at -O2 and fills a frame at about a third of the memory speed. On x86-64
 * a long run is one string store, which the processor writes in whole
 * cache lines without reading them first (0.6 of a memcpy of the frame,
 * against 0.7 to 1.0 for the wide stores below); shorter runs, and other
 * machines, take the wide stores, aligned to the vector size. */
static void pl_fill_run(uint32_t *d, uint32_t v, int n)
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (n >= 256) {
        size_t count = (size_t)n;
        __asm__ volatile("rep stosl" : "+D"(d), "+c"(count) : "a"(v) : "memory");
        return;
    }
#endif
    int i = 0;
    for (; i < n && ((uintptr_t)(d + i) & (sizeof(pl_vec) - 1)); i++)
        d[i] = v;
    const pl_vec w = pl_vec{} + v;
    for (; i + 4 * PL_LANES <= n; i += 4 * PL_LANES)
        for (int h = 0; h < 4; h++)
            pl_vstore(d + i + h * PL_LANES, w);
    for (; i < n; i++)
        d[i] = v;
}

/* A 1-bit surface's pixels of a run (those where drawn is not zero, when
 * it is given) turned black or white. */
static void pl_mono_run(uint32_t *row, const uint32_t *drawn, int n)
{
    for (int i = 0; i < n; i++)
        if (!drawn || drawn[i])
            row[i] = pl_to_mono(row[i]);
}

void pl_span(PLsurface *s, int y, int x0, int x1, const PLink &ink, int rop2)
{
    if (x1 <= x0 || ink.kind == 0 || rop2 == PL_R2_NOP)
        return;
    pl_dirty(s, x0, y, x1, y + 1);
    pl_span_pixels(s, y, x0, x1, ink, rop2);
}

void pl_span_pixels(PLsurface *s, int y, int x0, int x1, const PLink &ink, int rop2)
{
    if (x1 <= x0 || ink.kind == 0 || rop2 == PL_R2_NOP)
        return;
    uint32_t *row = s->pixels + (size_t)y * s->stride;
    PLrop3 rop = pl_rop3_of_rop2(rop2);
    bool mono = s->bits == 1;
    if (ink.kind == 1) {
        /* Copying the pen (the result is the pattern) stores its 24 colour
         * bits, as the general kernel would. */
        if (rop == 0xF0)
            pl_fill_run(row + x0, ink.pixel & 0xFFFFFFu, x1 - x0);
        else
            pl_rop_run(pl_rop_ready(rop, 1, ink.pixel), row + x0, nullptr, nullptr, x1 - x0);
        if (mono)
            pl_mono_run(row + x0, nullptr, x1 - x0);
        return;
    }
    /* Hatches and patterns.  A transparent hatch draws one colour where its
     * coverage row is set and leaves the other pixels alone. */
    bool clear = ink.kind == 2 && !ink.opaque;
    PLropk k = clear ? pl_rop_where(rop, ink.pixel) : pl_rop_ready(rop, 0, 0);
    PLinkrow ink_row(ink, y, x0, x1 - x0, clear);
    for (int x = x0; x < x1; x += PL_RUN) {
        int n = std::min((int)PL_RUN, x1 - x);
        const uint32_t *pat = ink_row.run(x - x0, n);
        pl_rop_run(k, row + x, nullptr, pat, n);
        if (mono)
            pl_mono_run(row + x, clear ? pat : nullptr, n);
    }
}

/* ---- Pixels and rectangles ----------------------------------------------- */

PLcolor PLdc_set_pixel(PLdc *dc, int x, int y, PLcolor c)
{
    PL_GIVEN_BACK_FIRST(dc, PLdc_set_pixel(dc, x, y, c));
    PLrect b;
    if (!pl_dc_bounds(dc, &b) || x < b.left || x >= b.right || y < b.top || y >= b.bottom)
        return PL_CLR_INVALID;
    uint32_t p = pl_resolve(dc, c);
    dc->surface->pixels[(size_t)y * dc->surface->stride + x] = p;
    pl_dirty(dc->surface, x, y, x + 1, y + 1);
    return PL_COLOR_OF_PIXEL(p);
}

PLcolor PLdc_get_pixel(const PLdc *dc, int x, int y)
{
    PL_GIVEN_BACK_FIRST(dc, PLdc_get_pixel(dc, x, y));
    if (!dc || !dc->surface || x < 0 || y < 0 || x >= dc->surface->width || y >= dc->surface->height)
        return PL_CLR_INVALID;
    return PL_COLOR_OF_PIXEL(dc->surface->pixels[(size_t)y * dc->surface->stride + x]);
}

int PLdc_fill_rect(PLdc *dc, const PLrect *r, PLbrush *br)
{
    PL_GIVEN_BACK_FIRST(dc, PLdc_fill_rect(dc, r, br));
    PLrect b;
    if (!r || !br || !pl_dc_bounds(dc, &b))
        return 0;
    int l = std::max(r->left, b.left), t = std::max(r->top, b.top);
    int rr = std::min(r->right, b.right), bb = std::min(r->bottom, b.bottom);
    PLink ink = pl_brush_ink(dc, br);
    /* Every row is drawn whole: one change note covers them all. */
    if (ink.kind != 0)
        pl_dirty(dc->surface, l, t, rr, bb);
    for (int y = t; y < bb; y++)
        pl_span_pixels(dc->surface, y, l, rr, ink, PL_R2_COPYPEN);
    return 1;
}
