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

/* The ink's pixel at (x, y) as a pattern operand (null brush: black). */
uint32_t pat_at(const PLink &k, int x, int y)
{
    int skip;
    uint32_t v = pl_ink_at(k, x, y, &skip);
    return k.kind == 0 ? 0 : v;
}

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
    uint32_t psolid = pat.kind == 1 ? pat.pixel : 0;

    /* Rows of the source are taken out first, so overlapping copies within
     * one surface read what was there before. */
    std::vector<uint32_t> row((size_t)w);
    bool overlap = use_s && ss == ds;
    std::vector<uint32_t> copy;
    if (overlap) {
        copy.resize((size_t)w * h);
        for (int j = 0; j < h; j++)
            memcpy(&copy[(size_t)j * w], ss->pixels + (size_t)(sy + j) * ss->stride + sx, (size_t)w * 4);
    }
    for (int j = 0; j < h; j++) {
        uint32_t *d = ds->pixels + (size_t)(y + j) * ds->stride + x;
        const uint32_t *s = nullptr;
        if (use_s) {
            s = overlap ? &copy[(size_t)j * w] : ss->pixels + (size_t)(sy + j) * ss->stride + sx;
            if (map.mode) {
                for (int i = 0; i < w; i++)
                    row[i] = map(s[i]);
                s = row.data();
            }
        }
        if (rop == PL_ROP_SRCCOPY) {
            memmove(d, s, (size_t)w * 4);
        } else if (rop == PL_ROP_SRCAND) {
            for (int i = 0; i < w; i++) d[i] &= s[i];
        } else if (rop == PL_ROP_SRCPAINT) {
            for (int i = 0; i < w; i++) d[i] |= s[i];
        } else if (rop == PL_ROP_SRCINVERT) {
            for (int i = 0; i < w; i++) d[i] ^= s[i];
        } else {
            for (int i = 0; i < w; i++) {
                uint32_t p = pat_solid ? psolid : pat_at(pat, x + i, y + j);
                d[i] = pl_rop3(rop, p, s ? s[i] : 0, d[i]);
            }
        }
    }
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
    for (int j = std::max(0, b.top - dy); j < dh && dy + j < b.bottom; j++) {
        int syy = sy + (int)(((int64_t)j * 2 + 1) * sh / (2 * (int64_t)dh));
        if (syy < 0 || syy >= img->height)
            continue;
        for (int i = std::max(0, b.left - dx); i < dw && dx + i < b.right; i++) {
            int sxx = sx + (int)(((int64_t)i * 2 + 1) * sw / (2 * (int64_t)dw));
            if (sxx < 0 || sxx >= img->width)
                continue;
            uint32_t s = img->pixels[(size_t)syy * img->stride + sxx];
            if (mono)
                s = (((s >> 16) & 0xFF) + ((s >> 8) & 0xFF) + (s & 0xFF)) >= 384 ? 0xFFFFFF : 0;
            uint32_t &d = ds->pixels[(size_t)(dy + j) * ds->stride + dx + i];
            d = pl_rop3(rop, pat_at(pat, dx + i, dy + j), s, d);
        }
    }
    pl_dirty(ds, std::max(dx, b.left), std::max(dy, b.top), std::min(dx + dw, b.right), std::min(dy + dh, b.bottom));
    PLsurface_delete(img);
    return 1;
}
