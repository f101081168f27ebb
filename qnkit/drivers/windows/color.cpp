/* Colours of the window driver: the default colour table of ramps, colour
 * tables turned into the platform's logical palettes (with a copy of the
 * table for fast lookups), the drawing and background colours by index with
 * a cache of pens and brushes per index, and the conversions between
 * indexes, pixels and red-green-blue values. */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "qn_error.h"
#include "qn_grmodel.h"
#include "qn_memory.h"
#include "qnkit/drivers/windows/driver_internal.h"

namespace {

// Start and end of red, green and blue of the 16 ramps.
struct Ramp {
    int r0, r1, g0, g1, b0, b1;
};
constexpr Ramp kRamps[16] = {
    {0, 128, 0, 128, 0, 128},  {0, 0, 204, 44, 255, 32},   {0, 0, 0, 0, 255, 32},     {155, 36, 0, 0, 255, 32},
    {255, 32, 0, 0, 255, 32},  {255, 32, 0, 0, 195, 36},   {255, 32, 0, 0, 142, 36},  {255, 32, 0, 0, 0, 0},
    {255, 32, 98, 36, 0, 0},   {255, 32, 155, 36, 0, 0},   {255, 32, 224, 32, 0, 0},  {255, 32, 255, 32, 0, 0},
    {0, 0, 255, 32, 0, 0},     {0, 0, 255, 32, 172, 36},   {0, 0, 255, 32, 203, 44},  {136, 255, 136, 255, 136, 255},
};

constexpr uint8_t kNoCollapse = 0x04;

int brighten(int v) { return v == 0 ? 0 : (7 * v + 255) >> 3; }

int ramp(int start, int end, int level, int d) { return brighten(start + (end - start) * level / d); }

PLcolor entry_value(const GRcolor_table *t, int i) {
    const GRcolor_entry &e = t->entry[i];
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // The entry read as one word holds blue, green and red from its low
    // byte up: reversed and shifted down a byte, the red-green-blue value.
    static_assert(sizeof(GRcolor_entry) == 4, "four bytes");
    uint32_t w;
    std::memcpy(&w, &e, 4);
    return static_cast<PLcolor>(0x02000000u | (__builtin_bswap32(w) >> 8));
#else
    return PL_PALETTERGB(e.red, e.green, e.blue);
#endif
}

// The contexts whose palette follows the device's: the drawing target, and
// with a backing store both the window's context and the memory context.
int palette_contexts(DDw_device *dev, PLdc *out[2]) {
    if (dev->backing)
        return out[0] = dev->partner != nullptr ? dev->partner : PLwindow_dc(dev->window), out[1] = dev->dc, 2;
    out[0] = dev->adopted ? PLwindow_dc(dev->window) : dev->dc;
    return out[0] != nullptr ? 1 : 0;
}

PLcolor pen_color(const PLpen *p) { return PLpen_color(p); }

void free_pair(DDwPenBrush *pair) {
    if (pair == nullptr)
        return;
    if (pair->pen != nullptr)
        PLpen_delete(pair->pen);
    if (pair->brush != nullptr)
        PLbrush_delete(pair->brush);
    VUfree(pair);
}

DDwPenBrush *new_pair(PLcolor value) {
    auto pair = static_cast<DDwPenBrush *>(VUmalloc(sizeof(DDwPenBrush)));
    pair->pen = PLpen_create(PL_PS_SOLID, 1, value);
    pair->brush = PLbrush_create_solid(value);
    pair->color = PLpen_color(pair->pen);
    return pair;
}

bool lookup_value(const DDw_device *dev, int index, PLcolor *value);

// The colour value of an index: from the table copy, else the lookup palette.
inline bool index_value(const DDw_device *dev, int index, PLcolor *value) {
    if (dev->ctab != nullptr && index >= 0 && index < 256) {
        *value = entry_value(dev->ctab, index);
        return true;
    }
    return lookup_value(dev, index, value);
}

bool lookup_value(const DDw_device *dev, int index, PLcolor *value) {
    PLpalentry e{};
    if (dev->lookup != nullptr && index >= 0 && PLpalette_get_entries(dev->lookup, index, 1, &e) == 1) {
        *value = PL_PALETTERGB(e.red, e.green, e.blue);
        return true;
    }
    return false;
}

}  // namespace

int DDwLog2(int n) {
    int l = 0;
    while (n > 1) {
        n >>= 1;
        l++;
    }
    return l;
}

void DDwDefaultPalette(GRcolor_table *t) {
    if (t == nullptr)
        return;
    int n = std::clamp(static_cast<int>(t->count), 0, 256);
    int levels = n / 16 - 1;
    int d = std::max(levels, 1);
    for (int i = 0; i < n; i++) {
        const Ramp &r = kRamps[i % 16];
        int level = (i / 16) & levels;
        t->entry[i].red = static_cast<uint8_t>(ramp(r.r0, r.r1, level, d));
        t->entry[i].green = static_cast<uint8_t>(ramp(r.g0, r.g1, level, d));
        t->entry[i].blue = static_cast<uint8_t>(ramp(r.b0, r.b1, level, d));
        t->entry[i].zero = 0;
    }
}

void DDwFreeCache(DDw_device *dev) {
    for (auto &slot : dev->cache) {
        // A pair can sit in the cache and be the current one at once.
        if (slot != nullptr && (slot->pen == dev->pen || slot->brush == dev->brush)) {
            if (slot->pen == dev->pen)
                dev->pen = nullptr;
            if (slot->brush == dev->brush)
                dev->brush = nullptr;
        }
        for (auto &other : dev->cache)
            if (&other != &slot && other == slot)
                other = nullptr;
        free_pair(slot);
        slot = nullptr;
    }
}

int DDwCreatePalette(DDw_device *dev, const GRcolor_table *t) {
    if (dev == nullptr || t == nullptr)
        return 0;
    PLdc *dcs[2] = {nullptr, nullptr};
    int ndc = palette_contexts(dev, dcs);
    PLdc *target = dcs[0];
    int bits = PLdc_caps(target, PL_CAP_BITSPIXEL);
    // A failure puts these back: the previous palettes are let go only once
    // the new one exists.
    struct {
        PLpalette *selected, *lookup;
        int callers, palette_device, true_color, palette_size, ncolors;
    } const kept{dev->selected,   dev->lookup,       dev->callers_palette, dev->palette_device,
                 dev->true_color, dev->palette_size, dev->ncolors};
    auto fail = [&] {
        dev->selected = kept.selected;
        dev->lookup = kept.lookup;
        dev->callers_palette = kept.callers;
        dev->palette_device = kept.palette_device;
        dev->true_color = kept.true_color;
        dev->palette_size = kept.palette_size;
        dev->ncolors = kept.ncolors;
        return 0;
    };
    int n;
    if (!PLdc_caps(target, PL_CAP_PALETTE_DEVICE)) {
        // Below 2 bits per pixel the capacity is the two colours of the
        // device (no shift by a negative count).
        n = bits >= 2 ? 1 << std::min(bits - 2, 30) : 2;
        dev->palette_device = 0;
        dev->selected = dev->lookup = nullptr;
        dev->callers_palette = 0;
        dev->palette_size = dev->ncolors = std::min(n, 256);
        dev->true_color = n > 256;
    } else {
        n = bits >= 0 && bits < 31 ? 1 << bits : 0;
        dev->palette_device = 1;
    }
    // The platform has no system palette to take over: static colours stay.
    dev->static_off = 0;
    if (dev->palette_device && n < 1)
        return fail();
    int m = std::min(static_cast<int>(t->count), n);
    m = std::clamp(m, 0, 256);
    PLpalentry entries[256] = {};
    if (dev->palette_device || dev->true_color) {
        for (int i = 0; i < m; i++)
            entries[i] = PLpalentry{t->entry[i].red, t->entry[i].green, t->entry[i].blue, kNoCollapse};
    } else {
        int got = PLpalette_get_entries(PLstock_palette(), 0, m, entries);
        if (got < m) {
            char text[128];
            std::snprintf(text, sizeof text, "Display device can't provide all %d colors requested.\nUsing %d colors instead.",
                          m, got);
            VEdspmsg(text);
            m = got;
        }
    }
    if (dev->selected == nullptr) {
        PLpalette *p = PLpalette_create(entries, m);
        if (p == nullptr) {
            VEdspmsg(" could not create logical palette");
            return fail();
        }
        // The palettes forgotten above for a device without palettes.
        if (!dev->palette_device && !kept.callers) {
            if (kept.selected != nullptr)
                PLpalette_delete(kept.selected);
            if (kept.lookup != nullptr && kept.lookup != kept.selected)
                PLpalette_delete(kept.lookup);
        }
        for (int i = 0; i < ndc; i++) {
            PLpalette *out = PLdc_select_palette(dcs[i], p, 0);
            PLdc_realize_palette(dcs[i]);
            (void)out;  // the default palette or the previous one, still owned elsewhere
        }
        dev->selected = p;
    } else if (!dev->callers_palette) {
        if (PLpalette_set_entries(dev->selected, 0, m, entries) == 0)
            VEdspmsg(" SetPaletteEntries returned 0");
        for (int i = 0; i < ndc; i++)
            PLdc_realize_palette(dcs[i]);
    }
    if (dev->palette_device && !dev->callers_palette) {
        dev->palette_size = t->count;
        if (dev->lookup != nullptr && dev->lookup != dev->selected)
            PLpalette_delete(dev->lookup);
        dev->lookup = PLpalette_create(entries, m);
    } else {
        dev->lookup = dev->selected;
    }
    if (dev->ctab == nullptr) {
        dev->ctab = static_cast<GRcolor_table *>(VUmalloc(sizeof(GRcolor_table)));
        std::memset(dev->ctab, 0, sizeof(GRcolor_table));
    }
    dev->ctab->count = m;
    PLpalentry back[256] = {};
    PLpalette_get_entries(dev->selected, 0, m, back);
    for (int i = 0; i < m; i++)
        dev->ctab->entry[i] = GRcolor_entry{back[i].blue, back[i].green, back[i].red, t->entry[0].zero};

    DDwFreeCache(dev);
    if (dev->color_index >= 0) {
        DDwPenBrush *pair = new_pair(dev->fore);
        PLdc *dc = DDwAcquireDC(dev);
        if (dc != nullptr) {
            PLpen *oldPen = PLdc_select_pen(dc, pair->pen);
            PLbrush *oldBrush = PLdc_select_brush(dc, pair->brush);
            if (oldPen == dev->pen && dev->pen != nullptr)
                PLpen_delete(dev->pen);
            if (oldBrush == dev->brush && dev->brush != nullptr)
                PLbrush_delete(dev->brush);
        }
        DDwReleaseDC(dev, dc);
        dev->cache[dev->color_index] = pair;
        dev->pen = pair->pen;
        dev->brush = pair->brush;
    }
    return 1;
}

int DDwAdoptPalette(DDw_device *dev, PLpalette *p) {
    PLpalentry entries[256] = {};
    int count = PLpalette_get_entries(p, 0, 256, entries);
    if (count < 1) {
        VEdspmsg("The palette given cannot be read.");
        return 0;
    }
    if (dev->ctab == nullptr) {
        dev->ctab = static_cast<GRcolor_table *>(VUmalloc(sizeof(GRcolor_table)));
        std::memset(dev->ctab, 0, sizeof(GRcolor_table));
    }
    dev->ctab->count = count;
    for (int i = 0; i < count; i++)
        dev->ctab->entry[i] = GRcolor_entry{entries[i].blue, entries[i].green, entries[i].red, 0xFF};
    dev->palette_device = 1;
    dev->selected = dev->lookup = p;
    dev->palette_size = dev->ncolors = count;
    dev->static_off = count > 236;
    PLdc *win = PLwindow_dc(dev->window);
    PLdc_select_palette(win, p, 1);
    PLdc_realize_palette(win);
    return 1;
}

void DDwMakePensBrushes(DDw_device *dev) {
    DDw_device &t = DDw_device_default;
    if (dev->lookup != nullptr) {
        dev->fore = t.last_fore;
        dev->back = t.back;
    } else {
        dev->fore = PL_PALETTEINDEX(dev->ncolors - 1);
        dev->back = PL_PALETTEINDEX(0);
    }
    dev->pen = PLpen_create(PL_PS_SOLID, 1, dev->fore);
    dev->brush = PLbrush_create_solid(dev->back);
    PLdc *dc = DDwAcquireDC(dev);
    if (dc != nullptr) {
        PLdc_set_bk_color(dc, dev->back);
        PLdc_set_bk_mode(dc, PL_OPAQUE);
        PLdc_select_pen(dc, dev->pen);
        PLdc_select_brush(dc, dev->brush);
        dev->planes = PLdc_caps(dc, PL_CAP_PLANES);
        dev->depth = PLdc_caps(dc, PL_CAP_BITSPIXEL);
        dev->colorres = PLdc_caps(dc, PL_CAP_COLORRES);
    }
    DDwReleaseDC(dev, dc);
    t.last_ncolors = dev->ncolors;
}

// ---- Operations ----

DDW_OP(DDs_color_table) {
    (void)b, (void)c, (void)d;
    DDw_device *dev = DDw_current;
    if (dev == nullptr)
        return 0;
    auto t = reinterpret_cast<const GRcolor_table *>(a);
    if (t != nullptr)
        return DDwCreatePalette(dev, t);
    GRcolor_table def{};
    def.count = std::min(dev->ncolors, dev->req_colors);
    DDwDefaultPalette(&def);
    DDwCreatePalette(dev, &def);
    return 1;
}

DDW_OP(DDg_color_table) {
    (void)b, (void)c, (void)d;
    if (DDw_current == nullptr || a == 0)
        return 0;
    *reinterpret_cast<GRcolor_table **>(a) = DDw_current->ctab;
    return 1;
}

DDW_OP(DDg_real_color_tab) { return DDg_color_table(a, b, c, d); }

namespace {

// Makes index, in colour value with that pen and brush, the device's
// current colour.
inline void make_current(DDw_device *dev, int index, PLpen *pen, PLbrush *brush, PLcolor value) {
    dev->color_index = index;
    dev->pen = pen;
    dev->brush = brush;
    dev->fore = value;
    DDw_device_default.last_fore = value;
}

// DDcolor in every state: pens and brushes made or taken from the cache,
// the pair that comes out kept for the previous index, adopted windows and
// the colour already current. Kept out of line, so that the switch below
// needs no frame for it.
__attribute__((noinline)) int color_general(DDw_device *dev, int index) {
    if (dev == nullptr || index < 0 || dev->palette_size < 1)
        return 0;
    if (index >= dev->palette_size)
        index %= dev->palette_size;
    PLcolor value;
    if (!index_value(dev, index, &value)) {
        VEdspmsg("DDcolor: could not get color from index.");
        return 0;
    }
    DDwPenBrush *&slot = dev->cache[index];
    // The colour that is already current on a kept context: the pair of its
    // slot is the current one and the one the context holds, so selecting it
    // again changes nothing. Only the context is acquired (a backing store
    // or a printer context takes its clip again).
    if (!dev->adopted && index == dev->color_index && dev->fore == value && slot != nullptr &&
        slot->pen == dev->pen && slot->brush == dev->brush && dev->dc != nullptr && PLdc_pen(dev->dc) == slot->pen &&
        PLdc_brush(dev->dc) == slot->brush && pen_color(slot->pen) == value) {
        DDwReleaseDC(dev, DDwAcquireDC(dev));
        DDw_device_default.last_fore = value;
        return 1;
    }
    if (dev->adopted) {
        bool made = false;
        if (slot == nullptr || pen_color(slot->pen) != value) {
            // The device's current pen and brush may be this slot's pair
            // (its index's colour was edited): they go with it, and are
            // not the device's to delete again below.
            if (slot != nullptr && !dev->backing && !dev->printing) {
                if (slot->pen == dev->pen)
                    dev->pen = nullptr;
                if (slot->brush == dev->brush)
                    dev->brush = nullptr;
            }
            free_pair(slot);
            slot = new_pair(value);
            made = true;
        } else {
            slot->color = value;
        }
        if (dev->backing || dev->printing) {
            PLpen *oldPen = PLdc_select_pen(dev->dc, slot->pen);
            PLbrush *oldBrush = PLdc_select_brush(dev->dc, slot->brush);
            bool uncached = dev->color_index < 0 || dev->cache[dev->color_index] == nullptr;
            if (made && uncached) {
                if (oldPen != nullptr && oldPen == dev->pen)
                    PLpen_delete(oldPen);
                if (oldBrush != nullptr && oldBrush == dev->brush)
                    PLbrush_delete(oldBrush);
            }
        } else {
            // A context fetched per operation holds nothing between calls:
            // the pen and brush that no cache slot keeps (the first ones of
            // the device) would be lost here, so they go.
            // Nothing to lose without a pen and brush; the slot of the
            // current index usually holds them; else the whole cache is
            // searched.
            auto holds = [dev](const DDwPenBrush *p) {
                return p != nullptr && (p->pen == dev->pen || p->brush == dev->brush);
            };
            bool kept = dev->pen == nullptr && dev->brush == nullptr;
            if (!kept && dev->color_index >= 0 && dev->color_index < kDDwCacheSlots)
                kept = holds(dev->cache[dev->color_index]);
            for (int i = 0; !kept && i < kDDwCacheSlots; i++)
                kept = holds(dev->cache[i]);
            if (!kept) {
                if (dev->pen != nullptr)
                    PLpen_delete(dev->pen);
                if (dev->brush != nullptr)
                    PLbrush_delete(dev->brush);
                dev->pen = nullptr;
                dev->brush = nullptr;
            }
        }
    } else {
        bool reuse = slot != nullptr && pen_color(slot->pen) == value;
        // A slot stored without its colour learns it here.
        if (reuse)
            slot->color = value;
        PLpen *pen = reuse ? slot->pen : PLpen_create(PL_PS_SOLID, 1, value);
        PLbrush *brush = reuse ? slot->brush : PLbrush_create_solid(value);
        PLdc *dc = DDwAcquireDC(dev);
        PLpen *outPen = PLdc_select_pen(dc, pen);
        PLbrush *outBrush = PLdc_select_brush(dc, brush);
        // The pair that comes out is kept for the previous colour index.
        if (dev->color_index == index) {
            // The same index again: its slot is the previous index's slot
            // too, so it cannot keep the pair that came out as well. The
            // slot ends up holding the pair now selected; the pair that came
            // out goes unless the slot held it, and is deleted only once.
            const bool penInSlot = slot != nullptr && slot->pen == outPen;
            const bool brushInSlot = slot != nullptr && slot->brush == outBrush;
            if (!reuse) {
                free_pair(slot);
                slot = static_cast<DDwPenBrush *>(VUmalloc(sizeof(DDwPenBrush)));
                *slot = DDwPenBrush{pen, brush, pen_color(pen)};
            }
            if (outPen != nullptr && outPen != pen && !penInSlot)
                PLpen_delete(outPen);
            if (outBrush != nullptr && outBrush != brush && !brushInSlot)
                PLbrush_delete(outBrush);
        } else if (dev->color_index >= 0) {
            DDwPenBrush *&prev = dev->cache[dev->color_index];
            if (prev == nullptr || prev->pen != outPen) {
                free_pair(prev);
                prev = static_cast<DDwPenBrush *>(VUmalloc(sizeof(DDwPenBrush)));
                *prev = DDwPenBrush{outPen, outBrush, pen_color(outPen)};
            }
        } else {
            if (outPen != nullptr)
                PLpen_delete(outPen);
            if (outBrush != nullptr)
                PLbrush_delete(outBrush);
        }
        DDwReleaseDC(dev, dc);
        make_current(dev, index, pen, brush, value);
        return 1;
    }
    make_current(dev, index, slot->pen, slot->brush, value);
    return 1;
}

// The pair that came out of the context when no pair of the previous
// colour index holds it: kept for that index in place of what it held.
__attribute__((noinline)) void keep_pair(DDwPenBrush *&prev, PLpen *outPen, PLbrush *outBrush) {
    free_pair(prev);
    prev = static_cast<DDwPenBrush *>(VUmalloc(sizeof(DDwPenBrush)));
    *prev = DDwPenBrush{outPen, outBrush, pen_color(outPen)};
}

}  // namespace

// Off, every colour setting takes the general way (tests compare the two).
bool DDwColorShortcut = true;

namespace {

// The switch of a window whose context is fetched per operation (an adopted
// window without backing store) to an index whose pair sits in the cache in
// that index's colour, the pair of the current index being cached too: no
// context is touched (the next acquire selects the pair), and the device's
// first pen and brush need no search, as the current slot holds them. The
// same steps as the general way takes then; any other state takes it.
__attribute__((noinline)) int color_adopted(DDw_device *dev, int index) {
    const int current = dev->color_index;
    const GRcolor_table *const ctab = dev->ctab;
    if (!DDwPerOperationDC(dev) || !DDwColorShortcut || ctab == nullptr || static_cast<unsigned>(index) >= 256u ||
        index >= dev->palette_size || static_cast<unsigned>(current) >= 256u)
        return color_general(dev, index);
    DDwPenBrush *const slot = dev->cache[index];
    const DDwPenBrush *const held = dev->cache[current];
    const PLcolor value = entry_value(ctab, index);
    if (slot == nullptr || slot->color != value || held == nullptr ||
        (held->pen != dev->pen && held->brush != dev->brush))
        return color_general(dev, index);
    make_current(dev, index, slot->pen, slot->brush, value);
    return 1;
}

// The steps of the quick switch on the context: the device's record first
// (the selections do not read it), so that little has to be kept across
// the call, then the pair selected; the pair that comes out is kept for the
// previous colour index.
inline int switch_pair(DDw_device *dev, PLdc *dc, int index, DDwPenBrush *slot, PLcolor value) {
    DDwPenBrush **const prev = &dev->cache[dev->color_index];
    PLpen *const pen = slot->pen;
    PLbrush *const brush = slot->brush;
    make_current(dev, index, pen, brush, value);
    PLbrush *outBrush;
    PLpen *outPen = PLdc_select_pen_brush(dc, pen, brush, &outBrush);
    if (__builtin_expect((*prev)->pen != outPen, 0))
        keep_pair(*prev, outPen, outBrush);
    return 1;
}

// The same on a context that the full acquire gives (the first one of the
// window, or a backing store or printer context that takes its clip again).
__attribute__((noinline)) int switch_acquired(DDw_device *dev, int index, DDwPenBrush *slot, PLcolor value) {
    return switch_pair(dev, DDwAcquireDCFull(dev), index, slot, value);
}

}  // namespace

// The switch that drawing makes all the time, erasing in the back colour
// and drawing in the object's: to another colour index whose pen and brush
// sit in the cache in that index's colour (as the slot keeps it), on the
// device's own context, the pair of the current index being cached too. The
// same steps as the general way takes in that state, without its checks for
// the others. An adopted window has its own shortcut.
DDW_OP(DDcolor) {
    (void)b, (void)c, (void)d;
    DDw_device *const dev = DDw_current;
    const int index = static_cast<int>(a);
    if (dev == nullptr)
        return 0;
    if (__builtin_expect(dev->adopted, 0))
        return color_adopted(dev, index);
    const int current = dev->color_index;
    // An index from 0 below the palette size and 256 (so the size is at
    // least 1), another than the current one, which is not -1.
    const unsigned limit = static_cast<unsigned>(std::min(dev->palette_size, 256));
    const GRcolor_table *const ctab = dev->ctab;
    if (__builtin_expect(static_cast<unsigned>(index) >= limit || index == current || current < 0 || ctab == nullptr ||
                             !DDwColorShortcut,
                         0))
        return color_general(dev, index);
    DDwPenBrush *const slot = dev->cache[index];
    const PLcolor value = entry_value(ctab, index);
    if (__builtin_expect(slot == nullptr || dev->cache[current] == nullptr || slot->color != value, 0))
        return color_general(dev, index);
    // The device's own context, as DDwAcquireDC gives it to a window that is
    // not adopted; its release does nothing then.
    PLdc *const dc = dev->dc;
    if (__builtin_expect(dc == nullptr || ((dev->backing || dev->printing) && dev->has_clip), 0))
        return switch_acquired(dev, index, slot, value);
    return switch_pair(dev, dc, index, slot, value);
}

DDW_OP(DDbackcolor) {
    (void)b, (void)c, (void)d;
    DDw_device *dev = DDw_current;
    int index = static_cast<int>(a);
    if (dev == nullptr || index < 0 || dev->ncolors < 1)
        return 0;
    index %= dev->ncolors;
    PLcolor value;
    if (!index_value(dev, index, &value)) {
        VEdspmsg("DDbackcolor: could not get color from index.");
        return 0;
    }
    dev->back = value;
    dev->back_index = index;
    if (!dev->adopted || dev->backing)
        PLdc_set_bk_color(dev->dc, value);
    return 1;
}

DDW_OP(DDrgbtoindex) {
    DDw_device *dev = DDw_current;
    auto out = reinterpret_cast<int *>(d);
    int index = -1;
    if (dev != nullptr && dev->ctab != nullptr)
        GXrgbtoindexct(dev->ctab, static_cast<int>(a), static_cast<int>(b), static_cast<int>(c), &index);
    else if (dev != nullptr && dev->lookup != nullptr)
        index = PLpalette_nearest(dev->lookup, PL_RGB(a, b, c));
    if (index == -1)
        VEdspmsg("DDrgbtoindex: could not get index for color");
    if (out != nullptr)
        *out = index;
    return 1;
}

DDW_OP(DDindextorgb) {
    DDw_device *dev = DDw_current;
    PLcolor value;
    if (dev == nullptr || !index_value(dev, static_cast<int>(a), &value)) {
        VEdspmsg(" invalid index");
        return 0;
    }
    if (auto r = reinterpret_cast<int *>(b))
        *r = PL_RED(value);
    if (auto g = reinterpret_cast<int *>(c))
        *g = PL_GREEN(value);
    if (auto bl = reinterpret_cast<int *>(d))
        *bl = PL_BLUE(value);
    return 1;
}

DDW_OP(DDpixeltorgb) {
    auto pixel = static_cast<uint32_t>(a);
    if (auto r = reinterpret_cast<uint8_t *>(b))
        *r = static_cast<uint8_t>(pixel & 0xFF);
    if (auto g = reinterpret_cast<uint8_t *>(c))
        *g = static_cast<uint8_t>((pixel >> 8) & 0xFF);
    if (auto bl = reinterpret_cast<uint8_t *>(d))
        *bl = static_cast<uint8_t>((pixel >> 16) & 0xFF);
    return 1;
}

DDW_OP(DDg_pixel) {
    (void)b, (void)c, (void)d;
    DDw_device *dev = DDw_current;
    PLpalentry e{};
    if (dev == nullptr || dev->lookup == nullptr || a < 0 || PLpalette_get_entries(dev->lookup, static_cast<int>(a), 1, &e) != 1)
        return 0;
    return static_cast<intptr_t>(PL_PALETTERGB(e.red, e.green, e.blue));
}

const DDwSlot DDwcolor_table[] = {
    {GR_OP_S_COLOR_TABLE, DDs_color_table},       // 2 s_color_table
    {GR_OP_G_COLOR_TABLE, DDg_color_table},       // 3 g_color_table
    {GR_OP_COLOR, DDcolor},                       // 4 color
    {GR_OP_BACKCOLOR, DDbackcolor},               // 5 backcolor
    {GR_OP_INDEXTORGB, DDindextorgb},             // 41 indextorgb
    {GR_OP_RGBTOINDEX, DDrgbtoindex},             // 40 rgbtoindex
    {GR_OP_PIXELTORGB, DDpixeltorgb},             // 71 pixeltorgb
    {GR_OP_G_PIXEL, DDg_pixel},                   // 67 g_pixel
    {GR_OP_G_REAL_COLOR_TAB, DDg_real_color_tab}, // 69 g_real_color_tab
    {GR_OP_FILLEFFECT, DDfilleffect},             // 92 filleffect
    {kDDwTableEnd, nullptr},
};
