/* Pixel-array transforms: the general re-pack and scale with an optional
 * value lookup, and on top of it resizing, clipping, flipping, quarter-turn
 * rotation, re-indexing to a new colour table (nearest colour or error
 * diffusion), channel merging and merging with a raster operation and a
 * mask. Pixel loops position a scan once per row and step it inline. */
#include <cstring>
#include <ctime>

#include "qnkit/graphics/pixarray_internal.h"
#include "qn_colortable.h"
#include "qn_grclip.h"
#include "qn_memory.h"
#include "qn_pixarray.h"
#include "qn_random.h"

namespace {

// A distribution map b[0..n] of n items onto m: item i covers destination
// items b[i] .. b[i+1] - 1. Small maps live inline.
class Distribution {
public:
    Distribution(int32_t n, int32_t m) : n_(n < 0 ? 0 : n) {
        if (n_ + 1 >= kInline)
            b_ = static_cast<int32_t *>(VUmalloc(sizeof(int32_t) * static_cast<size_t>(n_ + 1)));
        if (m < 0)
            m = 0;
        int64_t e = 0;
        int32_t k = 0;
        if (n_ <= m) {
            for (int32_t i = 0; i <= n_; k++) {
                e += 2 * static_cast<int64_t>(n_);
                if (e > 0) {
                    b_[i++] = k;
                    e -= 2 * static_cast<int64_t>(m);
                }
            }
        } else {
            for (int32_t i = 0; i < n_; i++) {
                b_[i] = k;
                e += 2 * static_cast<int64_t>(m);
                if (e > 0) {
                    k++;
                    e -= 2 * static_cast<int64_t>(n_);
                }
            }
        }
        b_[n_] = m;
    }
    Distribution(const Distribution &) = delete;
    Distribution &operator=(const Distribution &) = delete;
    ~Distribution() {
        if (b_ != inline_)
            VUfree(b_);
    }
    int32_t operator[](int32_t i) const { return b_[i]; }

private:
    static constexpr int32_t kInline = 512;
    int32_t inline_[kInline];
    int32_t *b_ = inline_;
    int32_t n_;
};

// The destination takes the source's description with fresh tables and no
// storage.
void pt_describe_like(VUpixarray *d, const VUpixarray *s) {
    *d = *s;
    d->data = nullptr;
    d->color_table = px::copy_table(s->color_table);
    d->extra = px::copy_extra(s->extra);
}

// Gives the array new zeroed storage for its own size.
void pt_allocate(VUpixarray *a) {
    int64_t size = static_cast<int64_t>(a->height) * VUpxBytesPerRow(a);
    a->data_size = static_cast<uint32_t>(size > 0 ? size : 0);
    a->data = px::new_storage(a->data_size);
}

// Width of a channel mask.
uint32_t pt_width(uint32_t mask) {
    uint32_t w;
    VUpxCalcMaskInfo(mask, nullptr, &w);
    return w;
}

// Brings a channel value from s bits to d bits.
uint32_t pt_fit(uint32_t v, uint32_t s, uint32_t d) {
    if (s == d)
        return v;
    if (s < d)
        return (v << (d - s)) + (1u << (d - s - 1)) - 1;
    return v >> (s - d);
}

// Octree of a table's colours, each with its own index.
VUoctree *pt_octree(const GRcolor_table *t) {
    VUoctree *o = VUotCreate(t->count);
    for (int i = 0; i < t->count; i++)
        VUotAddIndexed(o, t->entry[i].red, t->entry[i].green, t->entry[i].blue, i);
    return o;
}

// A pixel's channels: from the colour table for indexed arrays, else by
// the masks and shifts.
void pt_channels(const VUpixarray *a, uint32_t v, int32_t c[3]) {
    if (a->color_table) {
        const GRcolor_entry &e = px::entry(a->color_table, v);
        c[0] = e.red;
        c[1] = e.green;
        c[2] = e.blue;
    } else {
        c[0] = static_cast<int32_t>((v & a->red_mask) >> (a->red_shift & 31));
        c[1] = static_cast<int32_t>((v & a->green_mask) >> (a->green_shift & 31));
        c[2] = static_cast<int32_t>((v & a->blue_mask) >> (a->blue_shift & 31));
    }
}

// Error diffusion of source into destination over the destination's table
// (serpentine Floyd-Steinberg with 1024 units per colour step, seeded noise
// in the first error row).
void pt_dither(VUpixarray *d, const VUpixarray *s) {
    const GRcolor_table *t = d->color_table;
    int32_t w = d->width, h = d->height;
    size_t entries = static_cast<size_t>(w + 2) * 3;
    auto *cur = static_cast<int32_t *>(VUmalloc(sizeof(int32_t) * entries));
    auto *next = static_cast<int32_t *>(VUmalloc(sizeof(int32_t) * entries));
    VUsrand(static_cast<uint32_t>(std::time(nullptr)));
    for (size_t i = 0; i < entries; i++)
        cur[i] = VUrand() % 2046 - 1024;
    VUoctree *o = pt_octree(t);
    int dir = 1;
    for (int32_t y = 0; y < h; y++) {
        std::memset(next, 0, sizeof(int32_t) * entries);
        VUpxScan ss, ds;
        int32_t x = dir > 0 ? 0 : w - 1;
        VUpxScanSeek(s, &ss, x, y);
        VUpxScanSeek(d, &ds, x, y);
        for (int32_t n = 0; n < w; n++, x += dir) {
            int32_t c[3];
            pt_channels(s, VUpxScanPeek(&ss), c);
            int32_t *e = cur + 3 * (x + 1);
            int32_t sum[3];
            for (int k = 0; k < 3; k++)
                sum[k] = c[k] * 1024 + e[k];
            int index = 0;
            VUotFindColor(o, sum[0] / 1024, sum[1] / 1024, sum[2] / 1024, &index);
            VUpxScanPoke(&ds, static_cast<uint32_t>(index));
            const GRcolor_entry &chosen = px::entry(t, static_cast<uint32_t>(index));
            int32_t chosen_c[3] = {chosen.red, chosen.green, chosen.blue};
            int32_t *ahead = cur + 3 * (x + 1 + dir);
            int32_t *below = next + 3 * (x + 1);
            int32_t *below_behind = next + 3 * (x + 1 - dir);
            int32_t *below_ahead = next + 3 * (x + 1 + dir);
            for (int k = 0; k < 3; k++) {
                int32_t err = sum[k] - chosen_c[k] * 1024;
                ahead[k] += (err * 7) >> 4;
                below[k] += (err * 5) >> 4;
                below_behind[k] += (err * 3) >> 4;
                below_ahead[k] += err >> 4;
            }
            if (n + 1 < w) {
                if (dir > 0) {
                    VUpxScanStep(&ss);
                    VUpxScanStep(&ds);
                } else {
                    VUpxScanBack(&ss);
                    VUpxScanBack(&ds);
                }
            }
        }
        int32_t *swap = cur;
        cur = next;
        next = swap;
        dir = -dir;
    }
    VUotFree(o);
    VUfree(cur);
    VUfree(next);
}

}  // namespace

extern "C" {

/* Writes the source (or its part inside rect) into the destination, which
 * is described and has storage, scaled to the destination's full size; a
 * lookup replaces each value v by its word 1 + v. */
int VUpxTransform(VUpixarray *d, const VUpixarray *s, const double *rect, const int32_t *lookup)
{
    double part[4] = {0, 0, static_cast<double>(s->width - 1), static_cast<double>(s->height - 1)};
    if (rect != nullptr) {
        double r[4] = {rect[0], rect[1], rect[2], rect[3]};
        if (GXcliprect(r, part))
            std::memcpy(part, r, sizeof part);
    }
    auto ph = static_cast<int32_t>(1 + part[3] - part[1]);
    auto pw = static_cast<int32_t>(1 + part[2] - part[0]);
    auto x0 = static_cast<int32_t>(part[0]);
    auto y0 = static_cast<int32_t>(part[1]);
    int32_t sbpr = VUpxBytesPerRow(s), dbpr = VUpxBytesPerRow(d);

    if (rect == nullptr && lookup == nullptr && d->height == s->height && VUpxRowCompatible(d, s)) {
        if ((d->row_order != 0) == (s->row_order != 0)) {
            std::memcpy(d->data, s->data, d->data_size < s->data_size ? d->data_size : s->data_size);
        } else {
            int32_t bytes = sbpr < dbpr ? sbpr : dbpr;
            for (int32_t y = 0; y < s->height; y++)
                std::memcpy(d->data + static_cast<ptrdiff_t>(s->height - 1 - y) * dbpr,
                            s->data + static_cast<ptrdiff_t>(y) * sbpr, static_cast<size_t>(bytes));
        }
        return 1;
    }
    if (ph <= 0 || pw <= 0 || d->width <= 0 || d->height <= 0)
        return 1;

    Distribution rmap(ph, d->height), cmap(pw, d->width);
    for (int32_t i = 0; i < ph; i++) {
        int32_t first = rmap[i], end = rmap[i + 1];
        if (first >= end)
            continue;
        VUpxScan ss, ds;
        VUpxScanSeek(s, &ss, x0, y0 + i);
        VUpxScanSeek(d, &ds, 0, first);
        for (int32_t j = 0; j < pw; j++) {
            uint32_t v = VUpxScanPeek(&ss);
            if (j + 1 < pw)
                VUpxScanStep(&ss);
            if (lookup)
                v = px::lookup(lookup, v);
            for (int32_t c = cmap[j]; c < cmap[j + 1]; c++)
                VUpxScanPut(&ds, v);
        }
        const uint8_t *row = px::row_start(d, dbpr, first);
        for (int32_t r = first + 1; r < end; r++)
            std::memcpy(px::row_start(d, dbpr, r), row, static_cast<size_t>(dbpr));
    }
    return 1;
}

int VUpxResize(VUpixarray *d, const VUpixarray *s, int32_t rows, int32_t columns)
{
    pt_describe_like(d, s);
    d->height = rows;
    d->width = columns;
    pt_allocate(d);
    return VUpxTransform(d, s, nullptr, nullptr);
}

int VUpxClip(VUpixarray *d, const VUpixarray *s, const double *rect)
{
    if (rect == nullptr)
        return 0;
    double r[4] = {rect[0], rect[1], rect[2], rect[3]};
    px::sort_box(r);
    pt_describe_like(d, s);
    d->height = static_cast<int32_t>(1 + r[3] - r[1]);
    d->width = static_cast<int32_t>(1 + r[2] - r[0]);
    pt_allocate(d);
    return VUpxTransform(d, s, r, nullptr);
}

/* Mode 1 mirrors every row; any other mode copies the storage and inverts
 * the row order, which turns the picture upside down. */
int VUpxFlip(VUpixarray *d, const VUpixarray *s, int mode)
{
    pt_describe_like(d, s);
    d->data = px::new_storage(s->data_size);
    if (mode != 1) {
        if (s->data)
            std::memcpy(d->data, s->data, s->data_size);
        d->row_order = s->row_order ? 0 : 1;
        return 1;
    }
    if (s->width <= 0)
        return 1;
    for (int32_t y = 0; y < s->height; y++) {
        VUpxScan ss, ds;
        VUpxScanSeek(s, &ss, s->width - 1, y);
        VUpxScanSeek(d, &ds, 0, y);
        for (int32_t x = 0; x < s->width; x++) {
            VUpxScanPoke(&ds, VUpxScanPeek(&ss));
            if (x + 1 < s->width) {
                VUpxScanBack(&ss);
                VUpxScanStep(&ds);
            }
        }
    }
    return 1;
}

/* Quarter turns only: q = (angle mod 360) / 90, negative angles raised by
 * 360 first. 1 turns counter-clockwise, 3 clockwise, 2 a half turn. */
int VUpxRotate(VUpixarray *d, const VUpixarray *s, int angle)
{
    while (angle < 0)
        angle += 360;
    int q = (angle % 360) / 90;
    if (q == 0) {
        VUpxCopy(d, s);
        return 1;
    }
    if (q == 2) {
        VUpxFlip(d, s, 1);
        d->row_order = d->row_order ? 0 : 1;
        return 1;
    }
    int32_t W = s->width, H = s->height;
    pt_describe_like(d, s);
    d->width = H;
    d->height = W;
    pt_allocate(d);
    int32_t dbpr = VUpxBytesPerRow(d);
    for (int32_t y = 0; y < H; y++) {
        VUpxScan ss;
        VUpxScanSeek(s, &ss, 0, y);
        for (int32_t x = 0; x < W; x++) {
            uint32_t v = VUpxScanPeek(&ss);
            if (x + 1 < W)
                VUpxScanStep(&ss);
            int32_t dx = q == 1 ? y : H - 1 - y;
            int32_t dy = q == 1 ? W - 1 - x : x;
            // The destination is written column by column: one positioning
            // per pixel, done inline.
            VUpxScan ds;
            ds.bits = d->bits_per_pixel;
            if (d->bits_per_pixel >= 8) {
                ds.pointer = px::row_start(d, dbpr, dy) + static_cast<ptrdiff_t>(dx) * (d->bits_per_pixel / 8);
                VUpxScanPoke(&ds, v);
            } else {
                VUpxScanSeek(d, &ds, dx, dy);
                VUpxScanPoke(&ds, v);
            }
        }
    }
    return 1;
}

/* Re-indexes the source to a new colour table: the nearest table colour of
 * every pixel, or error diffusion with the dither flag. A two-entry table
 * gives a one-bit array. Returns 0 (destination untouched) for a missing
 * table or one whose count is not 1 .. 256. */
int VUpxNewColorTable(VUpixarray *d, const VUpixarray *s, const GRcolor_table *table, int dither)
{
    if (table == nullptr || table->count < 1 || table->count > 256)
        return 0;
    *d = *s;
    d->color_table = px::copy_table(table);
    d->extra = (s->color_table && s->extra) ? px::copy_extra(s->extra) : nullptr;
    if (table->count == 2) {
        d->bits_per_pixel = 1;
        d->scan_unit = 8;
        d->bit_order = 1;
    } else {
        d->bits_per_pixel = 8;
    }
    pt_allocate(d);
    int32_t w = d->width, h = d->height;
    if (dither) {
        if (w > 0)
            pt_dither(d, s);
    } else if (w > 0 && h > 0) {
        VUpxScan ss, ds;
        VUpxScanInit(s, &ss, nullptr, 1);
        VUpxScanInit(d, &ds, nullptr, 1);
        if (s->color_table == nullptr) {
            VUoctree *o = pt_octree(table);
            for (int64_t n = static_cast<int64_t>(w) * h; n > 0; n--) {
                int32_t c[3];
                pt_channels(s, VUpxScanGet(&ss), c);
                int index = 0;
                VUotFindColor(o, c[0], c[1], c[2], &index);
                VUpxScanPut(&ds, static_cast<uint32_t>(index));
            }
            VUotFree(o);
        } else {
            int32_t map[257] = {0};
            VUctTransform(s->color_table, table, map);
            for (int64_t n = static_cast<int64_t>(w) * h; n > 0; n--)
                VUpxScanPut(&ds, px::lookup(map, VUpxScanGet(&ss)));
        }
    }
    int depth = 1;
    while ((1 << depth) < table->count)
        depth++;
    d->depth = static_cast<uint8_t>(depth);
    return 1;
}

/* A true-colour destination from three channel sources, each fitted to
 * the width of the destination's mask. 0 when the destination is indexed
 * or a source is missing or has fewer pixels than the destination. */
int VUpxChannelMerge(VUpixarray *d, const VUpixarray *red, const VUpixarray *green, const VUpixarray *blue)
{
    if (d->color_table != nullptr || red == nullptr || green == nullptr || blue == nullptr)
        return 0;
    int64_t pixels = static_cast<int64_t>(d->width) * d->height;
    const VUpixarray *src[3] = {red, green, blue};
    for (const VUpixarray *a : src)
        if (static_cast<int64_t>(a->width) * a->height < pixels)
            return 0;
    uint32_t dmask[3] = {d->red_mask, d->green_mask, d->blue_mask};
    uint32_t dshift[3] = {d->red_shift & 31, d->green_shift & 31, d->blue_shift & 31};
    uint32_t dwidth[3], swidth[3];
    for (int k = 0; k < 3; k++) {
        dwidth[k] = pt_width(dmask[k]);
        uint32_t smask = k == 0 ? src[k]->red_mask : k == 1 ? src[k]->green_mask : src[k]->blue_mask;
        swidth[k] = src[k]->color_table ? 8 : pt_width(smask);
    }
    VUpxScan ds, ss[3];
    VUpxScanInit(d, &ds, nullptr, 1);
    for (int k = 0; k < 3; k++)
        VUpxScanInit(src[k], &ss[k], nullptr, 1);
    for (int64_t n = pixels; n > 0; n--) {
        uint32_t p = 0;
        for (int k = 0; k < 3; k++) {
            uint32_t v = VUpxScanGet(&ss[k]);
            if (src[k]->color_table) {
                const GRcolor_entry &e = px::entry(src[k]->color_table, v);
                v = k == 0 ? e.red : k == 1 ? e.green : e.blue;
            }
            p |= (pt_fit(v, swidth[k], dwidth[k]) << dshift[k]) & dmask[k];
        }
        VUpxScanPut(&ds, p);
    }
    return 1;
}

/* Combines the source pixels of the area (the source clipped to rect,
 * far edges exclusive) into the destination at point: source (x, y) meets
 * destination and mask (point.x + x, point.y + y) for every placement, so
 * negative points and rectangles away from the origin stay inside both
 * arrays. Mode 0 copies, 1 ANDs, 2 ORs, 3 XORs; others leave the
 * destination. Returns 0 without a rectangle or point. */
int VUpxMerge(const VUpixarray *s, const double *rect, VUpixarray *d, const GRpoint *point, int mode,
              const VUpixarray *mask, const int32_t *maskLookup)
{
    if (s == nullptr || d == nullptr || rect == nullptr || point == nullptr)
        return 0;
    double r[4] = {rect[0], rect[1], rect[2], rect[3]};
    px::sort_box(r);
    auto px0 = static_cast<int32_t>(point->x), py0 = static_cast<int32_t>(point->y);
    int64_t ax0 = 0, ay0 = 0, ax1 = s->width, ay1 = s->height;
    auto clip = [&](int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
        ax0 = ax0 > x0 ? ax0 : x0;
        ay0 = ay0 > y0 ? ay0 : y0;
        ax1 = ax1 < x1 ? ax1 : x1;
        ay1 = ay1 < y1 ? ay1 : y1;
    };
    clip(static_cast<int64_t>(r[0]), static_cast<int64_t>(r[1]), static_cast<int64_t>(r[2]),
         static_cast<int64_t>(r[3]));
    clip(-int64_t{px0}, -int64_t{py0}, int64_t{d->width} - px0, int64_t{d->height} - py0);
    if (mask != nullptr)
        clip(-int64_t{px0}, -int64_t{py0}, int64_t{mask->width} - px0, int64_t{mask->height} - py0);
    if (ax0 >= ax1 || ay0 >= ay1)
        return 1;
    for (int64_t y = ay0; y < ay1; y++) {
        VUpxScan ss, ds, ms;
        VUpxScanSeek(s, &ss, static_cast<int>(ax0), static_cast<int>(y));
        VUpxScanSeek(d, &ds, static_cast<int>(px0 + ax0), static_cast<int>(py0 + y));
        if (mask)
            VUpxScanSeek(mask, &ms, static_cast<int>(px0 + ax0), static_cast<int>(py0 + y));
        for (int64_t x = ax0; x < ax1; x++) {
            bool merge = true;
            if (mask) {
                uint32_t m = VUpxScanPeek(&ms);
                if (mask->color_table)
                    merge = (maskLookup ? px::lookup(maskLookup, m) : m) != 0;
                else
                    merge = (m & (mask->red_mask | mask->green_mask | mask->blue_mask)) != 0;
            }
            if (merge) {
                uint32_t sv = VUpxScanPeek(&ss), dv = VUpxScanPeek(&ds);
                switch (mode) {
                case 0: dv = sv; break;
                case 1: dv &= sv; break;
                case 2: dv |= sv; break;
                case 3: dv ^= sv; break;
                default: break;
                }
                VUpxScanPoke(&ds, dv);
            }
            if (x + 1 < ax1) {
                VUpxScanStep(&ss);
                VUpxScanStep(&ds);
                if (mask)
                    VUpxScanStep(&ms);
            }
        }
    }
    return 1;
}

}  // extern "C"
