/* Rectangles drawn restricted to a list of viewport rectangles (through the
 * GR wrappers and the clipping routines), the pixel transform that brings a
 * pixel array into another pixel format (used by the metafile driver's
 * rasters), and the local time of day. */
#include <cstring>
#include <ctime>

#include "qnkit/graphics/pixarray_internal.h"
#include "qn_grclip.h"
#include "qn_grmodel.h"
#include "qn_vprect.h"

namespace {

// Ordered dither matrix, by destination row mod 4 and column mod 4.
constexpr uint8_t kDither[4][4] = {
    {0, 192, 48, 240}, {128, 64, 176, 112}, {32, 224, 16, 208}, {160, 96, 144, 80}};

int32_t vp_grey(uint32_t r, uint32_t g, uint32_t b) {
    return static_cast<int32_t>((19660u * r + 38666u * g + 7209u * b) >> 16);
}

// The count of a table held to its 256 entries (0 for no table).
int vp_count(const GRcolor_table *t) {
    if (t == nullptr || t->count < 0)
        return 0;
    return t->count > 256 ? 256 : t->count;
}

// Width and shift of the three channels of a true-colour array.
struct Channels {
    uint32_t mask[3], shift[3], width[3];
};

Channels vp_channels(const VUpixarray *a) {
    Channels c{};
    uint32_t m[3] = {a->red_mask, a->green_mask, a->blue_mask};
    for (int k = 0; k < 3; k++) {
        c.mask[k] = m[k];
        VUpxCalcMaskInfo(m[k], &c.shift[k], &c.width[k]);
    }
    return c;
}

uint32_t vp_fit(uint32_t v, uint32_t s, uint32_t d) {
    if (s == d)
        return v;
    if (s < d)
        return (v << (d - s)) + (1u << (d - s - 1)) - 1;
    return v >> (s - d);
}

}  // namespace

extern "C" {

/* The outline of the rectangle p1-p2 clipped to every viewport rectangle:
 * edge by edge (top, right, bottom, left), each over the whole list. */
int GXvprectangle(const double *const *viewports, const GRpoint *p1, const GRpoint *p2)
{
    if (viewports == nullptr)
        return GRrectangle(p1, p2);
    double b[4] = {p1->x, p1->y, p2->x, p2->y};
    px::sort_box(b);
    const GRpoint edges[4][2] = {{{b[0], b[3]}, {b[2], b[3]}},
                                 {{b[2], b[3]}, {b[2], b[1]}},
                                 {{b[2], b[1]}, {b[0], b[1]}},
                                 {{b[0], b[1]}, {b[0], b[3]}}};
    for (const auto &edge : edges)
        for (const double *const *vp = viewports; *vp != nullptr; ++vp) {
            GRpoint a = edge[0], c = edge[1];
            if (GXclipvec(&a, &c, *vp))
                GRmove_and_vector(&a, &c);
        }
    return 1;
}

/* The filled rectangle p1-p2, once, or once per viewport rectangle that it
 * overlaps, clipped to it. */
int GXvpf_rectangle(const double *const *viewports, const GRpoint *p1, const GRpoint *p2)
{
    double b[4] = {p1->x, p1->y, p2->x, p2->y};
    px::sort_box(b);
    if (viewports == nullptr) {
        GRpoint a{b[0], b[1]}, c{b[2], b[3]};
        return GRf_rectangle(&a, &c);
    }
    for (const double *const *vp = viewports; *vp != nullptr; ++vp) {
        double r[4] = {b[0], b[1], b[2], b[3]};
        if (GXcliprect(r, *vp)) {
            GRpoint a{r[0], r[1]}, c{r[2], r[3]};
            GRf_rectangle(&a, &c);
        }
    }
    return 1;
}

void GXtime(int *hour, int *minute, int *second)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    if (hour)
        *hour = local.tm_hour;
    if (minute)
        *minute = local.tm_min;
    if (second)
        *second = local.tm_sec;
}

/* Decides how source is converted into a destination of the given depth,
 * table and extra table. */
int GXpxgetxform(const VUpixarray *src, int depth, const GRcolor_table *table, const uint8_t *extra,
                 const int32_t *preset, int32_t *map, VUoctree **octree)
{
    if (octree)
        *octree = nullptr;
    if (depth != 1 && table == nullptr)
        return src->color_table ? GX_PX_INDEX_TO_TRUE : GX_PX_TRUE_TO_TRUE;
    int dcount = vp_count(table);

    if (src->color_table != nullptr) {
        int scount = vp_count(src->color_table);
        int k = depth == 1 ? 2 : dcount;
        bool usable = preset != nullptr && preset[0] >= scount;
        for (int i = 0; usable && i < k; i++)
            if (preset[1 + i] > k)
                usable = false;

        // The target colours and, when only some are usable, their indexes.
        GRcolor_table target;
        int indexes[256];
        bool subset = false;
        if (depth == 1) {
            target.count = 2;
            target.entry[0] = {0, 0, 0, 0};
            target.entry[1] = {255, 255, 255, 0};
        } else if (depth <= 8 && extra != nullptr) {
            subset = true;
            target.count = 0;
            for (int i = 0; i < dcount; i++)
                if (extra[i] != 0) {
                    indexes[target.count] = i;
                    target.entry[target.count++] = table->entry[i];
                }
        } else {
            target.count = dcount;
            std::memcpy(target.entry, table->entry, sizeof(GRcolor_entry) * static_cast<size_t>(dcount));
        }

        int kind;
        if (usable) {
            std::memcpy(map, preset, sizeof(int32_t) * 257);
            kind = GX_PX_INDEX_TO_INDEX;
        } else {
            map[0] = scount;
            for (int j = 0; j < scount; j++) {
                const GRcolor_entry &e = src->color_table->entry[j];
                if (depth == 1) {
                    map[1 + j] = vp_grey(e.red, e.green, e.blue);
                } else {
                    int index = 0;
                    if (target.count > 0)
                        GXrgbtoindexct(&target, e.red, e.green, e.blue, &index);
                    if (index < 0 || index >= target.count)
                        index = 0;
                    map[1 + j] = subset && target.count > 0 ? indexes[index] : index;
                }
            }
            kind = depth == 1 ? GX_PX_INDEX_TO_BIT : GX_PX_INDEX_TO_INDEX;
        }

        bool changes = false;
        if (depth == 1) {
            changes = !(map[0] == 2 && map[1] == 0 && map[2] == 1);
        } else {
            for (int j = 0; j < scount && !changes; j++)
                if (map[1 + j] != j && (src->extra == nullptr || src->extra[j] == 1))
                    changes = true;
        }
        return changes ? kind : GX_PX_COPY;
    }

    if (depth == 1)
        return GX_PX_TRUE_TO_BIT;
    VUoctree *o = VUotCreate(dcount);
    for (int i = 0; i < dcount; i++)
        if (extra == nullptr || extra[i] != 0)
            VUotAddIndexed(o, table->entry[i].red, table->entry[i].green, table->entry[i].blue, i);
    if (octree)
        *octree = o;
    else
        VUotFree(o);
    return GX_PX_TRUE_TO_INDEX;
}

/* Converts the pixels of source into destination, row by row in logical
 * order. The source is read sequentially; a source with fewer pixels than
 * the destination leaves the rest of the destination as pixel value 0. */
int GXpxtransform(VUpixarray *dst, const VUpixarray *src, const int32_t *preset)
{
    int32_t map[257] = {0};
    VUoctree *octree = nullptr;
    int kind = GXpxgetxform(src, dst->depth, dst->color_table, dst->extra, preset, map, &octree);

    Channels sc{}, dc{};
    if (kind == GX_PX_TRUE_TO_TRUE) {
        if (src->red_mask == dst->red_mask && src->green_mask == dst->green_mask &&
            src->blue_mask == dst->blue_mask)
            kind = GX_PX_COPY;
        sc = vp_channels(src);
        dc = vp_channels(dst);
    } else if (kind == GX_PX_INDEX_TO_TRUE) {
        dc = vp_channels(dst);
        sc.width[0] = sc.width[1] = sc.width[2] = 8;
    } else if (kind == GX_PX_TRUE_TO_BIT || kind == GX_PX_TRUE_TO_INDEX) {
        sc = vp_channels(src);
    }
    if (kind == GX_PX_COPY) {
        VUpxTransform(dst, src, nullptr, nullptr);
        return 1;
    }
    // A one-bit destination whose colour 1 is not black (red 0) takes 1
    // for the bright pixels instead of the dark ones.
    bool invert = dst->color_table != nullptr && vp_count(dst->color_table) > 1 && dst->color_table->entry[1].red != 0;

    int64_t remaining = static_cast<int64_t>(src->width) * src->height;
    VUpxScan ss, ds;
    VUpxScanInit(src, &ss, nullptr, 1);
    VUpxScanInit(dst, &ds, nullptr, 1);
    for (int32_t y = 0; y < dst->height; y++) {
        for (int32_t x = 0; x < dst->width; x++) {
            uint32_t p = 0;
            if (remaining > 0) {
                p = VUpxScanPeek(&ss);
                if (--remaining > 0)
                    VUpxScanStep(&ss);
            }
            uint32_t out = 0;
            switch (kind) {
            case GX_PX_INDEX_TO_BIT:
                out = (kDither[y & 3][x & 3] >= static_cast<int32_t>(px::lookup(map, p))) != invert;
                break;
            case GX_PX_INDEX_TO_INDEX:
                out = px::lookup(map, p);
                break;
            case GX_PX_INDEX_TO_TRUE:
            case GX_PX_TRUE_TO_TRUE: {
                uint32_t c[3];
                if (kind == GX_PX_INDEX_TO_TRUE) {
                    const GRcolor_entry &e = px::entry(src->color_table, p);
                    c[0] = e.red;
                    c[1] = e.green;
                    c[2] = e.blue;
                } else {
                    for (int k = 0; k < 3; k++)
                        c[k] = (p & sc.mask[k]) >> (sc.shift[k] & 31);
                }
                for (int k = 0; k < 3; k++)
                    out |= (vp_fit(c[k], sc.width[k], dc.width[k]) << (dc.shift[k] & 31)) & dc.mask[k];
                break;
            }
            case GX_PX_TRUE_TO_BIT: {
                uint32_t c[3];
                for (int k = 0; k < 3; k++)
                    c[k] = (p & sc.mask[k]) >> (sc.shift[k] & 31);
                out = (kDither[y & 3][x & 3] >= vp_grey(c[0], c[1], c[2])) != invert;
                break;
            }
            case GX_PX_TRUE_TO_INDEX: {
                int index = 0;
                VUotFindColor(octree, static_cast<int>((p & sc.mask[0]) >> (sc.shift[0] & 31)),
                              static_cast<int>((p & sc.mask[1]) >> (sc.shift[1] & 31)),
                              static_cast<int>((p & sc.mask[2]) >> (sc.shift[2] & 31)), &index);
                out = static_cast<uint32_t>(index);
                break;
            }
            default:
                break;
            }
            VUpxScanPut(&ds, out);
        }
    }
    if (octree)
        VUotFree(octree);
    return 1;
}

}  // extern "C"
