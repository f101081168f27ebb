/* Colour-table utilities: colour words between device indexes and RGB,
 * the nearest-colour mapping of one table onto another in a luminance and
 * chrominance (YIQ) space, median-cut reduction of a set of colours, and
 * sorting by hue bands and lightness. The octree quantiser is in
 * quantise.cpp. */
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "qn_colortable.h"
#include "qn_grmodel.h"
#include "qn_memory.h"
#include "qn_tables.h"

namespace {

bool ct_usable(const GRcolor_table *t) { return t != nullptr && t->count >= 1 && t->count <= 256; }

struct Yiq {
    int32_t y, i, q;
};

Yiq ct_yiq(const GRcolor_entry &e) {
    int r = e.red, g = e.green, b = e.blue;
    return {30 * r + 59 * g + 11 * b, 60 * r - 28 * g - 32 * b, 21 * r - 52 * g + 31 * b};
}

// Median-cut working colour and box.
struct McColor {
    uint8_t red, green, blue;
    int32_t weight;
};
struct McBox {
    int32_t first;  // first working colour
    int64_t weight; // total weight
    int32_t count;  // number of colours
};

// Sorts a box's colours by the component of widest range (red, then blue,
// then green on ties).
void mc_sort(McColor *c, const McBox &box) {
    McColor *begin = c + box.first, *end = begin + box.count;
    uint8_t lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (McColor *p = begin; p != end; ++p) {
        uint8_t v[3] = {p->red, p->green, p->blue};
        for (int k = 0; k < 3; k++) {
            lo[k] = std::min(lo[k], v[k]);
            hi[k] = std::max(hi[k], v[k]);
        }
    }
    int rr = hi[0] - lo[0], gr = hi[1] - lo[1], br = hi[2] - lo[2];
    if (rr >= gr && rr >= br)
        std::stable_sort(begin, end, [](const McColor &a, const McColor &b) { return a.red < b.red; });
    else if (br >= gr)
        std::stable_sort(begin, end, [](const McColor &a, const McColor &b) { return a.blue < b.blue; });
    else
        std::stable_sort(begin, end, [](const McColor &a, const McColor &b) { return a.green < b.green; });
}

// Splits sorted box k: the new box m takes the colours up to the first at
// which the running weight exceeds half the total (at most all but the
// last), box k keeps the rest.
void mc_split(const McColor *c, McBox *boxes, int k, int m) {
    McBox &box = boxes[k];
    int64_t half = box.weight / 2, sum = 0;
    int i = 0;
    for (; i < box.count - 1; i++) {
        sum += c[box.first + i].weight;
        if (sum > half)
            break;
    }
    if (i == box.count - 1)  // none exceeded half: all but the last (sum is theirs)
        i = box.count - 2;
    int taken = i + 1;
    boxes[m] = {box.first, sum, taken};
    box.first += taken;
    box.count -= taken;
    box.weight -= sum;
}

// The mean colour of a box, weighted. A box of total weight 0 (only
// possible with caller-given zero weights) takes the plain mean of its
// colours instead of dividing by zero.
GRcolor_entry mc_mean(const McColor *c, const McBox &box) {
    int64_t s[3] = {0, 0, 0};
    bool weighted = box.weight != 0;
    int64_t total = weighted ? box.weight : box.count;
    for (int i = 0; i < box.count; i++) {
        const McColor &p = c[box.first + i];
        int64_t w = weighted ? p.weight : 1;
        s[0] += w * p.red;
        s[1] += w * p.green;
        s[2] += w * p.blue;
    }
    GRcolor_entry e{};
    if (total != 0) {
        e.red = static_cast<uint8_t>(s[0] / total);
        e.green = static_cast<uint8_t>(s[1] / total);
        e.blue = static_cast<uint8_t>(s[2] / total);
    }
    return e;
}

}  // namespace

extern "C" {

/* An RGB word becomes the current device's index of that colour (0 when
 * the device cannot convert it); index words stay. */
void VUclrindex(int32_t *word)
{
    if (word == nullptr)
        return;
    uint32_t w = static_cast<uint32_t>(*word);
    if ((w >> 24) == 0)
        return;
    int index = 0;
    if (GRrgbtoindex((w >> 16) & 0xFF, (w >> 8) & 0xFF, w & 0xFF, &index) != 1)
        index = 0;
    *word = index;
}

/* An index word becomes the RGB word of that index on the current device.
 * When the device cannot convert the index the word is left as it is. */
void VUclrrgb(int32_t *word)
{
    if (word == nullptr)
        return;
    uint32_t w = static_cast<uint32_t>(*word);
    if ((w >> 24) != 0)
        return;
    int r = 0, g = 0, b = 0;
    if (GRindextorgb(static_cast<int>(w), &r, &g, &b) != 1)
        return;
    *word = static_cast<int32_t>(0xFF000000u | static_cast<uint32_t>(r & 0xFF) << 16 |
                                 static_cast<uint32_t>(g & 0xFF) << 8 | static_cast<uint32_t>(b & 0xFF));
}

/* map[0] = count of a; map[1 + j] = the colour of b nearest to colour j of
 * a: Y first, then I and Q, a candidate dropped as soon as its partial
 * distance reaches the best so far; ties keep the lower index. */
void VUctTransform(const GRcolor_table *a, const GRcolor_table *b, int32_t *map)
{
    if (map == nullptr || !ct_usable(a) || !ct_usable(b))
        return;
    Yiq yb[256];
    for (int k = 0; k < b->count; k++)
        yb[k] = ct_yiq(b->entry[k]);
    map[0] = a->count;
    for (int j = 0; j < a->count; j++) {
        Yiq c = ct_yiq(a->entry[j]);
        int64_t bound = 0x40000000;
        int32_t best = 0;
        for (int k = 0; k < b->count; k++) {
            int64_t dy = yb[k].y - c.y, di = yb[k].i - c.i, dq = yb[k].q - c.q;
            int64_t d = dy * dy;
            if (d >= bound)
                continue;
            d += di * di;
            if (d >= bound)
                continue;
            d += dq * dq;
            if (d >= bound)
                continue;
            bound = d;
            best = k;
            if (d == 0)
                break;
        }
        map[1 + j] = best;
    }
}

int VUctRGBtoIndex(const GRcolor_table *table, int red, int green, int blue, int *index)
{
    if (!ct_usable(table))
        return 0;
    GRcolor_table one;
    one.count = 1;
    one.entry[0] = {static_cast<uint8_t>(blue), static_cast<uint8_t>(green), static_cast<uint8_t>(red), 0};
    int32_t map[257];
    VUctTransform(&one, table, map);
    if (index)
        *index = map[1];
    return 1;
}

/* Median cut of n colours (weights 1 each when weights is null) to at most
 * maxc colours into out. */
int VUctQuantColors(const GRcolor_entry *colors, const int32_t *weights, int n, int maxc, GRcolor_table *out)
{
    if (out == nullptr || colors == nullptr || maxc < 1 || maxc > 256)
        return 0;
    if (n < 0)
        n = 0;
    if (maxc >= n) {
        out->count = n;
        for (int j = 0; j < n; j++)
            out->entry[j] = colors[j];
        return 1;
    }
    auto *c = static_cast<McColor *>(VUmalloc(sizeof(McColor) * static_cast<size_t>(n)));
    McBox boxes[256];
    int64_t total = 0;
    for (int j = 0; j < n; j++) {
        int32_t w = weights ? weights[j] : 1;
        c[j] = {colors[j].red, colors[j].green, colors[j].blue, w};
        total += w;
    }
    boxes[0] = {0, total, n};
    int b = 0;
    bool stop = false;
    while (b < maxc - 1 && !stop) {
        int last = b;
        bool split = false;
        for (int k = 0; k <= last; k++) {
            if (boxes[k].count <= 1)
                continue;
            if (++b == maxc) {
                stop = true;
                break;
            }
            mc_sort(c, boxes[k]);
            mc_split(c, boxes, k, b);
            split = true;
        }
        if (!split)
            break;
    }
    if (b >= maxc)
        b = maxc - 1;
    out->count = maxc;
    for (int j = 0; j < maxc; j++)
        out->entry[j] = j <= b ? mc_mean(c, boxes[j]) : GRcolor_entry{0, 0, 0, 0};
    VUfree(c);
    return 1;
}

/* The best maxc colours for a null-terminated list of tables: their
 * distinct colours reduced by median cut, then sorted by hue. */
int VUctBestColors(GRcolor_table **tables, int maxc, GRcolor_table *out)
{
    if (tables == nullptr || out == nullptr || maxc < 1 || maxc > 256)
        return 0;
    VTht seen = VThtcreate("rgb values", nullptr, nullptr);
    size_t capacity = 256, n = 0;
    auto *colors = static_cast<GRcolor_entry *>(VUmalloc(sizeof(GRcolor_entry) * capacity));
    for (GRcolor_table **t = tables; *t != nullptr; ++t) {
        if (!ct_usable(*t))
            continue;
        for (int j = 0; j < (*t)->count; j++) {
            const GRcolor_entry &e = (*t)->entry[j];
            intptr_t key = static_cast<intptr_t>(e.red) << 16 | e.green << 8 | e.blue;
            if (VThtkeyfind(seen, key) != nullptr)
                continue;
            VThthninsert(seen, key, 1);
            if (n == capacity) {
                capacity *= 2;
                colors = static_cast<GRcolor_entry *>(VUrealloc(colors, sizeof(GRcolor_entry) * capacity));
            }
            colors[n++] = {e.blue, e.green, e.red, 0};
        }
    }
    VThtdestroy(seen, nullptr, nullptr);
    int result = VUctQuantColors(colors, nullptr, static_cast<int>(n), maxc, out);
    VUfree(colors);
    if (result == 1)
        VUctSort(out);
    return result;
}

/* Greys (and colours of hue 0 or saturation up to 10) first by lightness,
 * then 10-degree hue bands in rising hue, within a band by lightness and
 * saturation. Equal keys keep their order. */
void VUctSort(GRcolor_table *table)
{
    if (!ct_usable(table))
        return;
    struct Key {
        int32_t key;
        int32_t position;
    } keys[256];
    int n = table->count;
    for (int j = 0; j < n; j++) {
        const GRcolor_entry &e = table->entry[j];
        int16_t hue = 0;
        uint8_t light = 0, sat = 0;
        GXrgb_to_hls(e.red, e.green, e.blue, &hue, &light, &sat);
        keys[j].key = (hue > 0 && sat > 10) ? ((hue / 10 + 10) << 16) + (light << 8) + sat : light << 8;
        keys[j].position = j;
    }
    std::stable_sort(keys, keys + n, [](const Key &a, const Key &b) { return a.key < b.key; });
    GRcolor_entry copy[256];
    std::memcpy(copy, table->entry, sizeof(GRcolor_entry) * static_cast<size_t>(n));
    for (int j = 0; j < n; j++)
        table->entry[j] = copy[keys[j].position];
}

}  // extern "C"
