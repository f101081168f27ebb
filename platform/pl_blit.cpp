/* Blits of the platform layer: block transfers between contexts through a
 * ternary raster operation (with the 1-bit to colour conversions through
 * the text and background colours), masked copies, and scaled drawing of
 * device-independent images.
 */
#include "platform/pl_internal.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

bool rop_uses_src(PLrop3 rop)
{
    return ((rop >> 2) & 0x33) != (rop & 0x33);
}

bool rop_uses_pat(PLrop3 rop)
{
    return ((rop >> 4) & 0x0F) != (rop & 0x0F);
}

/* The destination rectangle cut to the destination's bounds (and the
 * source's surface when there is one); false when nothing is left. */
bool clip_blit(const PLdc *dst, const PLsurface *src, int &x, int &y, int &w, int &h, int &sx, int &sy)
{
    PLrect b;
    if (!pl_dc_bounds(dst, &b) || w <= 0 || h <= 0)
        return false;
    auto cut = [](int &d, int &s, int &len, int lo, int hi) {
        if (d < lo) {
            s += lo - d;
            len -= lo - d;
            d = lo;
        }
        if (d + len > hi)
            len = hi - d;
    };
    cut(x, sx, w, b.left, b.right);
    cut(y, sy, h, b.top, b.bottom);
    if (src) {
        cut(sx, x, w, 0, src->width);
        cut(sy, y, h, 0, src->height);
    }
    return w > 0 && h > 0;
}

/* Converts source pixels to what they mean on the destination. */
struct SrcMap {
    int mode = 0;  /* 0 as is, 1 mono to colour, 2 colour to mono */
    uint32_t fore = 0, back = 0, key = 0;
    SrcMap(const PLdc *dst, const PLdc *src)
    {
        if (!src || !src->surface)
            return;
        bool smono = src->surface->bits == 1, dmono = dst->surface->bits == 1;
        if (smono && !dmono) {
            mode = 1;
            fore = pl_resolve(dst, dst->text_color);
            back = pl_resolve(dst, dst->bk_color);
        } else if (!smono && dmono) {
            mode = 2;
            key = pl_resolve(src, src->bk_color);
        }
    }
    uint32_t operator()(uint32_t v) const
    {
        if (mode == 1)
            return v ? back : fore;
        if (mode == 2)
            return v == key ? 0xFFFFFF : 0;
        return v;
    }
};

} // namespace

int PLdc_bitblt(PLdc *dst, int x, int y, int w, int h, PLdc *src, int sx, int sy, PLrop3 rop)
{
    if (!dst || !dst->surface)
        return 0;
    bool use_s = rop_uses_src(rop), use_p = rop_uses_pat(rop);
    if (use_s && (!src || !src->surface))
        return 0;
    const PLsurface *ss = use_s ? src->surface : nullptr;
    if (!clip_blit(dst, ss, x, y, w, h, sx, sy))
        return 1;
    PLsurface *ds = dst->surface;
    SrcMap map(dst, use_s ? src : nullptr);
    PLink pat = use_p ? pl_brush_ink(dst, dst->brush) : PLink{};
    bool pat_solid = pat.kind <= 1;
    PLropk k = pl_rop_ready(rop, pat_solid, pat.kind == 1 ? pat.pixel : 0);

    /* Within one surface the rows go in the order that reads each source
     * row before it is written over; a row that overlaps its own source
     * is taken out first unless it is a plain copy. */
    bool overlap = use_s && ss == ds;
    bool upward = overlap && sy < y;
    bool same_rows = overlap && sy == y && sx != x && !k.copy;
    std::vector<uint32_t> row((map.mode || same_rows) ? (size_t)w : 0);
    /* A plain move within a shown window is made on the X server too, so
     * the moved pixels need not be sent again. */
    bool on_server = overlap && k.copy && !map.mode && !use_p && ds->window &&
                     pl_window_move_area(ds->window, sx, sy, w, h, x, y);
    for (int n = 0; n < h; n++) {
        int j = upward ? h - 1 - n : n;
        uint32_t *d = ds->pixels + (size_t)(y + j) * ds->stride + x;
        const uint32_t *s = nullptr;
        if (use_s) {
            s = ss->pixels + (size_t)(sy + j) * ss->stride + sx;
            if (map.mode) {
                for (int i = 0; i < w; i++)
                    row[i] = map(s[i]);
                s = row.data();
            } else if (same_rows) {
                memcpy(row.data(), s, (size_t)w * 4);
                s = row.data();
            }
        }
        if (!(k.reads & PL_READ_P)) {
            pl_rop_run(k, d, s, nullptr, w);
            continue;
        }
        PLinkrow pat_row(pat, y + j, x, w, false);
        for (int i = 0; i < w; i += PL_RUN) {
            int m = std::min((int)PL_RUN, w - i);
            pl_rop_run(k, d + i, s ? s + i : nullptr, pat_row.run(i, m), m);
        }
    }
    if (!on_server)
        pl_dirty(ds, x, y, x + w, y + h);
    return 1;
}

int PLdc_patblt(PLdc *dst, int x, int y, int w, int h, PLrop3 rop)
{
    if (rop_uses_src(rop))
        return 0;
    return PLdc_bitblt(dst, x, y, w, h, nullptr, 0, 0, rop);
}

int PLdc_mask_blt(PLdc *dst, int x, int y, int w, int h, PLdc *src, int sx, int sy, const PLsurface *mask, int mx,
                  int my)
{
    if (!dst || !dst->surface || !src || !src->surface || !mask)
        return 0;
    int x0 = x, y0 = y;
    if (!clip_blit(dst, src->surface, x, y, w, h, sx, sy))
        return 1;
    mx += x - x0;
    my += y - y0;
    SrcMap map(dst, src);
    PLsurface *ds = dst->surface;
    std::vector<uint32_t> copy((size_t)w * h);
    for (int j = 0; j < h; j++)
        memcpy(&copy[(size_t)j * w], src->surface->pixels + (size_t)(sy + j) * src->surface->stride + sx,
               (size_t)w * 4);
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++)
            if (PLsurface_bit(mask, mx + i, my + j))
                ds->pixels[(size_t)(y + j) * ds->stride + x + i] = map(copy[(size_t)j * w + i]);
    pl_dirty(ds, x, y, x + w, y + h);
    return 1;
}

int PLdc_stretch_dib(PLdc *dst, int dx, int dy, int dw, int dh, const PLdib *dib, int sx, int sy, int sw, int sh,
                     PLrop3 rop)
{
    if (!dst || !dst->surface || !dib || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return 0;
    PLsurface *img = PLsurface_from_dib(dib);
    if (!img)
        return 0;
    PLrect b;
    if (!pl_dc_bounds(dst, &b)) {
        PLsurface_delete(img);
        return 1;
    }
    PLsurface *ds = dst->surface;
    bool mono = ds->bits == 1;
    PLink pat = rop_uses_pat(rop) ? pl_brush_ink(dst, dst->brush) : PLink{};
    PLropk k = pl_rop_ready(rop, pat.kind <= 1, pat.kind == 1 ? pat.pixel : 0);
    /* Nearest source pixel of destination column i or row j. */
    auto src_x = [&](int i) { return sx + (int)(((int64_t)i * 2 + 1) * sw / (2 * (int64_t)dw)); };
    auto src_y = [&](int j) { return sy + (int)(((int64_t)j * 2 + 1) * sh / (2 * (int64_t)dh)); };
    /* The source column grows with the destination column, so the columns
     * that find theirs inside the image are one run [i0, i1). */
    int i0 = std::max(0, b.left - dx), i1 = std::min(dw, b.right - dx);
    while (i0 < i1 && src_x(i0) < 0)
        i0++;
    while (i1 > i0 && src_x(i1 - 1) >= img->width)
        i1--;
    std::vector<uint32_t> row((size_t)std::max(i1 - i0, 0));
    for (int j = std::max(0, b.top - dy); i1 > i0 && j < dh && dy + j < b.bottom; j++) {
        int syy = src_y(j);
        if (syy < 0 || syy >= img->height)
            continue;
        const uint32_t *in = img->pixels + (size_t)syy * img->stride;
        for (int i = i0; i < i1; i++) {
            uint32_t s = in[src_x(i)];
            if (mono)
                s = (((s >> 16) & 0xFF) + ((s >> 8) & 0xFF) + (s & 0xFF)) >= 384 ? 0xFFFFFF : 0;
            row[i - i0] = s;
        }
        uint32_t *d = ds->pixels + (size_t)(dy + j) * ds->stride + dx + i0;
        int n = i1 - i0;
        if (!(k.reads & PL_READ_P)) {
            pl_rop_run(k, d, row.data(), nullptr, n);
            continue;
        }
        PLinkrow pat_row(pat, dy + j, dx + i0, n, false);
        for (int i = 0; i < n; i += PL_RUN) {
            int m = std::min((int)PL_RUN, n - i);
            pl_rop_run(k, d + i, row.data() + i, pat_row.run(i, m), m);
        }
    }
    pl_dirty(ds, std::max(dx, b.left), std::max(dy, b.top), std::min(dx + dw, b.right), std::min(dy + dh, b.bottom));
    PLsurface_delete(img);
    return 1;
}
