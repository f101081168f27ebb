/* Scalable fonts of the window driver: outline fonts of any face, size,
 * weight, slant and angle, made on demand through the platform's FreeType
 * fonts and kept per device in a cache with least-recently-used
 * replacement.  The graphics layer holds a cache entry and its identifier
 * and asks (slots 86 to 91) to select, free, describe and measure the font
 * and to draw text in it; the face-name fallback finds a face the system
 * has.  The cache is made at open and freed at close (device.cpp). */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "qn_config.h"
#include "qn_error.h"
#include "qn_grfontname.h"
#include "qn_memory.h"
#include "qnkit/drivers/windows/driver_internal.h"

namespace {

// Index into VUconfigOut; capacity_wanted reads the table size from there.
constexpr int kConfigMaxSfonts = 99;  // QNMAXSFONTS
// The serial fills the low 16 bits of a font identifier, so 65535 is the last value that fits
// before DDwCreateScalableFont has to start again at 1.
constexpr uint32_t kSerialLimit = 65535;

DDwSfontEntry *table(const DDw_device *dev) { return static_cast<DDwSfontEntry *>(dev->sf_table); }
// head and tail return references to the device's own list ends, so assigning to them changes the
// device. The head is the least recently used entry and the next to be replaced; the tail is the
// most recent.
DDwSfontEntry *&head(DDw_device *dev) { return reinterpret_cast<DDwSfontEntry *&>(dev->sf_lru); }
DDwSfontEntry *&tail(DDw_device *dev) { return reinterpret_cast<DDwSfontEntry *&>(dev->sf_mru); }

// Expects an entry that is in the list. A missing neighbour means the entry is at that end, so the
// device's end pointer moves instead. Both links are cleared because to_tail and to_head each set
// only one of them.
void unlink(DDw_device *dev, DDwSfontEntry *e) {
    if (e->prev != nullptr)
        e->prev->next = e->next;
    else
        head(dev) = e->next;
    if (e->next != nullptr)
        e->next->prev = e->prev;
    else
        tail(dev) = e->prev;
    e->prev = e->next = nullptr;
}

void to_tail(DDw_device *dev, DDwSfontEntry *e) {
    if (tail(dev) == e)
        return;
    unlink(dev, e);
    e->prev = tail(dev);
    if (tail(dev) != nullptr)
        tail(dev)->next = e;
    tail(dev) = e;
    if (head(dev) == nullptr)
        head(dev) = e;
}

void to_head(DDw_device *dev, DDwSfontEntry *e) {
    if (head(dev) == e)
        return;
    unlink(dev, e);
    e->next = head(dev);
    if (head(dev) != nullptr)
        head(dev)->prev = e;
    head(dev) = e;
    if (tail(dev) == nullptr)
        tail(dev) = e;
}

// The number of entries the configuration asks for.
int capacity_wanted() {
    auto v = static_cast<const int32_t *>(VUconfigOut[kConfigMaxSfonts]);
    // A value outside the range is not pulled to the nearest bound: 0 and 70000 both give the
    // default.
    if (v != nullptr && *v >= 1 && *v <= 65534)
        return *v;
    return kDDwDefaultSfonts;
}

// The platform's multiply-divide: a * b / c rounded half away from zero.
int mul_div(int a, int b, int c) {
    if (c == 0)
        return -1;
    // The product is taken in 64 bits so that it cannot overflow. Half the divisor is added to
    // magnitudes and the sign is applied last: 1 * 1 / 2 gives (1 + 1) / 2 = 1, and -1 * 1 / 2
    // gives -1.
    long long p = static_cast<long long>(a) * b;
    long long q = (std::llabs(p) + std::llabs(static_cast<long long>(c)) / 2) / std::llabs(static_cast<long long>(c));
    return static_cast<int>((p < 0) != (c < 0) ? -q : q);
}

int clamp_trunc(float v, float limit) {
    // Only a NaN differs from itself. It must be caught here, since converting it to int is
    // undefined. Other values are held within the limit and cut toward zero, so -7.9 becomes -7.
    if (!(v == v))
        return 0;
    return static_cast<int>(std::clamp(v, -limit, limit));
}

// Takes a font out of the drawing target (and as the device's current font)
// before it goes: the system font takes its place.
void let_go(DDw_device *dev, PLfont *f) {
    // Must run before PLfont_delete: otherwise the context would still have the deleted font
    // selected, or dev->font would point at it.
    if (dev->dc != nullptr && PLdc_font(dev->dc) == f)
        PLdc_select_font(dev->dc, PLstock_font());
    if (dev->font == f)
        dev->font = PLstock_font();
}

// True when the context is fetched for each operation. The stock state put back at release
// (target.cpp) covers pen, brush, palette and clip but not the font, so the operations here select
// the device's font and restore the earlier one themselves.
bool per_operation(const DDw_device *dev) { return dev->adopted && !dev->backing && !dev->printing; }

const char *font_or_alias(const char *name) {
    if (name == nullptr)
        return nullptr;
    // The name itself wins over its aliases, and the first available alias wins over later ones.
    // The result is the argument's own pointer or one from the alias list, not a copy.
    if (DDwFontAvailable(name))
        return name;
    if (const char *const *alias = GXFontGetAliasList(name))
        for (; *alias != nullptr; alias++)
            if (DDwFontAvailable(*alias))
                return *alias;
    return nullptr;
}

}  // namespace

// Overwrites the table fields without freeing what they held, so an existing table must first go
// through DDwFreeFontTable. On failure the capacity is 0, which makes DDwCreateScalableFont return
// null at once.
int DDwAllocFontTable(DDw_device *dev) {
    int n = capacity_wanted();
    auto t = static_cast<DDwSfontEntry *>(VUmalloc(sizeof(DDwSfontEntry) * static_cast<size_t>(n)));
    if (t == nullptr) {
        VEdspmsg("Could not (re)allocate font table.");
        dev->sf_table = dev->sf_lru = dev->sf_mru = nullptr;
        dev->sf_capacity = 0;
        return 0;
    }
    // Links the blank entries in array order, so entry 0 is used first. With n = 3, entry 1 gets
    // entry 0 before it and entry 2 after it, and the outer links are null.
    for (int i = 0; i < n; i++)
        t[i] = DDwSfontEntry{nullptr, i > 0 ? &t[i - 1] : nullptr, i + 1 < n ? &t[i + 1] : nullptr};
    dev->sf_table = t;
    dev->sf_lru = &t[0];
    dev->sf_mru = &t[n - 1];
    dev->sf_capacity = n;
    return 1;
}

void DDwFreeFontTable(DDw_device *dev) {
    DDwSfontEntry *t = table(dev);
    if (t != nullptr) {
        for (int i = 0; i < dev->sf_capacity; i++) {
            if (t[i].info == nullptr)
                continue;
            // Each font leaves the context and the device before it is deleted; its info block
            // goes next, and the array last, because the loop still reads it.
            if (t[i].info->font != nullptr) {
                let_go(dev, t[i].info->font);
                PLfont_delete(t[i].info->font);
            }
            VUfree(t[i].info);
        }
        VUfree(t);
    }
    dev->sf_table = dev->sf_lru = dev->sf_mru = nullptr;
    dev->sf_capacity = 0;
}

int DDwSfontValid(const DDw_device *dev, const DDwSfontEntry *e) {
    const DDwSfontEntry *t = table(dev);
    if (t == nullptr || e == nullptr)
        return 0;
    // Compared as addresses: the entry must be one of the table's own.
    auto at = reinterpret_cast<uintptr_t>(e), first = reinterpret_cast<uintptr_t>(t);
    // The pointer comes from the caller, so it is not followed until it is known to lie on an
    // entry boundary inside the table. The order test comes first because the unsigned subtraction
    // would wrap. An offset of twice the entry size gives index 2, which needs a capacity of at
    // least 3.
    if (at < first || (at - first) % sizeof(DDwSfontEntry) != 0 ||
        (at - first) / sizeof(DDwSfontEntry) >= static_cast<uintptr_t>(dev->sf_capacity))
        return 0;
    return t[(at - first) / sizeof(DDwSfontEntry)].info != nullptr;
}

int DDwIsCachedSfont(const DDw_device *dev, const PLfont *f) {
    const DDwSfontEntry *t = table(dev);
    for (int i = 0; f != nullptr && t != nullptr && i < dev->sf_capacity; i++)
        if (t[i].info != nullptr && t[i].info->font == f)
            return 1;
    return 0;
}

int DDwFontAvailable(const char *face) {
    // These names are reported as missing whatever the system has, which sends DDwFontFallback on
    // to their aliases. The whole name must match, ignoring case: "courier" is refused, while
    // "Courier New" is put to the platform.
    static const char *const kNever[] = {"Courier", "Times", "Helvetica"};
    if (face == nullptr || *face == '\0')
        return 0;
    for (const char *n : kNever)
        if (strcasecmp(face, n) == 0)
            return 0;
    return PLfont_face_available(face);
}

const char *DDwFontFallback(PLdc *target, const char *name, char *buffer, size_t size) {
    (void)target;  // the platform's faces are the same on every context
    // The result may point into the caller's buffer, so the buffer must live as long as the result
    // is used.
    if (name == nullptr || buffer == nullptr || size == 0)
        return nullptr;
    if (GXFontIsXLFD(name)) {
        if (!GXFontGetFamily(name, buffer, size))
            std::snprintf(buffer, size, "%s", "system");
    } else {
        std::snprintf(buffer, size, "%s", name);
    }
    if (const char *hit = font_or_alias(buffer))
        return hit;
    if (const char *const *const *lists = GXFontGetFallbacks()) {
        for (; *lists != nullptr; lists++) {
            bool holds = false;
            // Looks for the first fallback list that contains the wanted name. That list is then
            // tried from its start, not from the name's position, and no later list is consulted.
            for (const char *const *n = *lists; *n != nullptr && !holds; n++)
                holds = strcasecmp(*n, buffer) == 0;
            if (!holds)
                continue;
            for (const char *const *n = *lists; *n != nullptr; n++)
                if (const char *hit = font_or_alias(*n))
                    return hit;
            break;
        }
    }
    // Nothing available was found, so the wanted name is returned as it is and the choice is left
    // to the platform.
    return buffer;
}

PLfont *DDwCreateScalableFont(DDw_device *dev, PLdc *target, const DDwSfontDesc *d, PLfontdesc *made) {
    if (dev == nullptr || d == nullptr || dev->sf_capacity < 1)
        return nullptr;
    char family[1024];
    const char *face = DDwFontFallback(target, d->name, family, sizeof family);
    PLfontdesc fd{};
    // Angles beyond a hundred turns are held there, so the tenths fit.
    fd.escapement = d->angle > 0 ? clamp_trunc(d->angle * 10.0f, 360000.0f) : 0;
    if (d->size != 0) {
        int dpi = target != nullptr ? PLdc_caps(target, PL_CAP_LOGPIXELSY) : 96;
        // The size is in tenths of a point and any fraction of a point is dropped. At 96 dpi, 120
        // gives 12 * 96 / 72 = 16 and is stored as -16; DDgetsfontinfo uses the negative sign to
        // tell a size from an explicit height.
        fd.height = -mul_div(d->size / 10, dpi, 72);
        fd.width = 0;
    } else {
        fd.height = clamp_trunc(d->height, 10000.0f);
        fd.width = clamp_trunc(d->width, 10000.0f);
    }
    fd.orientation = 0;
    fd.weight = std::clamp(d->weight, 0, 1000);
    fd.italic = d->italic > 0;
    fd.underline = d->underline > 0;
    std::snprintf(fd.face, sizeof fd.face, "%s", face != nullptr ? face : "");
    PLfont *font = PLfont_create(&fd);
    // The font is made before any entry is touched, so a failure here leaves the cache as it was.
    if (font == nullptr)
        return nullptr;
    if (made != nullptr)
        *made = fd;
    if (dev->sf_serial < static_cast<long>(kSerialLimit)) {
        dev->sf_serial++;
    } else {
        // When the serials run out, the whole table is dropped and rebuilt, so no cached font
        // still carries an identifier that is about to be given out again.
        DDwFreeFontTable(dev);
        DDwAllocFontTable(dev);
        dev->sf_serial = 1;
    }
    DDwSfontEntry *e = head(dev);
    if (e == nullptr) {
        PLfont_delete(font);
        return nullptr;
    }
    // The least recently used entry is taken over. A blank one needs an info block; a used one
    // keeps its block and loses its old font. Whoever still holds the entry notices by the changed
    // identifier.
    if (e->info == nullptr) {
        e->info = static_cast<DDwSfontInfo *>(VUmalloc(sizeof(DDwSfontInfo)));
    } else if (e->info->font != nullptr) {
        let_go(dev, e->info->font);
        PLfont_delete(e->info->font);
    }
    e->info->font = font;
    // Device number in the high half, serial in the low half: device 2 with serial 5 gives 131077.
    // The serial is at least 1, so the identifier is not 0, which DDsfontset takes as "none yet".
    e->info->id = (static_cast<uint32_t>(dev->number) << 16) | static_cast<uint32_t>(dev->sf_serial);
    // Callers rely on this move: DDsfontset finds the new entry at the tail.
    to_tail(dev, e);
    return font;
}

// Selects a scalable font: a is the entry held (or null), b points at its
// identifier word (0: none yet), c the description to make it from.
// Returns the entry now current, or null.
DDW_OP(DDsfontset) {
    (void)d;
    DDw_device *dev = DDw_current;
    auto e = reinterpret_cast<DDwSfontEntry *>(a);
    auto idp = reinterpret_cast<intptr_t *>(b);
    auto desc = reinterpret_cast<const DDwSfontDesc *>(c);
    if (dev == nullptr)
        return 0;
    PLdc *dc = DDwAcquireDC(dev);
    PLfont *remembered = nullptr;
    if (dc != nullptr && per_operation(dev))
        remembered = PLdc_select_font(dc, dev->font);
    uint32_t id = idp != nullptr ? static_cast<uint32_t>(*idp) : 0;
    bool valid = DDwSfontValid(dev, e);
    if (!valid) {
        id = 0;
        if (idp != nullptr)
            *idp = 0;
    }
    // The held font is reused only if its entry is in use and still carries the caller's
    // identifier for this device. An entry recycled for another font fails the comparison, and a
    // new font is made from the description.
    if (!(id != 0 && valid && e->info->id == id && static_cast<int>(id >> 16) == dev->number)) {
        if (DDwCreateScalableFont(dev, dc, desc, nullptr) == nullptr) {
            if (remembered != nullptr)
                PLdc_select_font(dc, remembered);
            DDwReleaseDC(dev, dc);
            return 0;
        }
        e = tail(dev);
        if (idp != nullptr)
            *idp = static_cast<intptr_t>(e->info->id);
    }
    dev->font = e->info->font;
    // Index 0 marks the current font as a scalable one; DDgetsfont reports nothing for other
    // values.
    dev->font_index = 0;
    to_tail(dev, e);
    // A context fetched per operation gets its earlier font back, and the new one is selected by
    // the next drawing operation from dev->font. A lasting context keeps the new font selected.
    if (dc != nullptr)
        PLdc_select_font(dc, remembered != nullptr ? remembered : e->info->font);
    DDwReleaseDC(dev, dc);
    return reinterpret_cast<intptr_t>(e);
}

// Frees the font of entry a with identifier b; the entry is reused first.
DDW_OP(DDsfontfree) {
    (void)c, (void)d;
    DDw_device *dev = DDw_current;
    auto e = reinterpret_cast<DDwSfontEntry *>(a);
    auto id = static_cast<uint32_t>(b);
    if (dev == nullptr || !PLwindow_valid(dev->window) || !DDwSfontValid(dev, e) || e->info->font == nullptr ||
        e->info->id != id || static_cast<int>(id >> 16) != dev->number)
        return 0;
    let_go(dev, e->info->font);
    PLfont_delete(e->info->font);
    VUfree(e->info);
    e->info = nullptr;
    // The blank entry goes to the head, which also keeps the used entries together at the tail, as
    // DDgetsfont expects.
    to_head(dev, e);
    return 1;
}

// The current scalable font: *a = its entry and *b = its identifier.
DDW_OP(DDgetsfont) {
    (void)c, (void)d;
    DDw_device *dev = DDw_current;
    auto out = reinterpret_cast<DDwSfontEntry **>(a);
    auto idp = reinterpret_cast<intptr_t *>(b);
    if (out != nullptr)
        *out = nullptr;
    if (dev == nullptr || dev->font_index != 0)
        return 0;
    for (DDwSfontEntry *e = tail(dev); e != nullptr; e = e->prev) {
        // Blank entries all sit at the head end, so the first one met from the tail ends the
        // search.
        if (e->info == nullptr)
            return 0;
        if (e->info->font == dev->font) {
            if (out != nullptr)
                *out = e;
            if (idp != nullptr)
                *idp = static_cast<intptr_t>(e->info->id);
            return 1;
        }
    }
    return 0;
}

// Describes the font of entry a into the description b.
DDW_OP(DDgetsfontinfo) {
    (void)c, (void)d;
    // The description points at this static buffer, so the name holds only until the next call
    // overwrites it.
    static char name[sizeof(PLfontdesc::face)];
    DDw_device *dev = DDw_current;
    auto e = reinterpret_cast<const DDwSfontEntry *>(a);
    auto out = reinterpret_cast<DDwSfontDesc *>(b);
    PLfontdesc fd{};
    if (dev == nullptr || out == nullptr || !DDwSfontValid(dev, e) || e->info->font == nullptr ||
        !PLfont_describe(e->info->font, &fd))
        return 0;
    out->italic = fd.italic ? 1.0f : 0.0f;
    out->underline = fd.underline ? 1 : 0;
    out->angle = fd.escapement != 0 ? static_cast<float>(fd.escapement) / 10.0f : 0.0f;
    out->weight = fd.weight;
    std::snprintf(name, sizeof name, "%s", fd.face);
    out->name = name;
    if (fd.height >= 0) {
        out->height = static_cast<float>(fd.height);
        out->width = static_cast<float>(fd.width);
        out->size = 0;
    } else {
        PLdc *dc = DDwAcquireDC(dev);
        int dpi = dc != nullptr ? PLdc_caps(dc, PL_CAP_LOGPIXELSY) : 96;
        DDwReleaseDC(dev, dc);
        // Reverses the conversion made at creation: -16 at 96 dpi gives -12 from mul_div, hence a
        // size of 120.
        out->size = 10 * -mul_div(fd.height, 72, dpi > 0 ? dpi : 96);
        out->width = out->height = 0.0f;
    }
    return 1;
}

// The average character width (*c) and cell height (*d) in points of the
// font of entry a, identifier b.
DDW_OP(DDsfpt_to_scs) {
    DDw_device *dev = DDw_current;
    auto e = reinterpret_cast<const DDwSfontEntry *>(a);
    auto w = reinterpret_cast<float *>(c);
    auto h = reinterpret_cast<float *>(d);
    if (dev == nullptr || !DDwSfontValid(dev, e) || e->info->font == nullptr || e->info->id != static_cast<uint32_t>(b))
        return 0;
    PLdc *dc = DDwAcquireDC(dev);
    if (dc == nullptr)
        return 0;
    PLfont *old = PLdc_select_font(dc, e->info->font);
    PLtextmetrics m{};
    PLdc_text_metrics(dc, &m);
    int dx = PLdc_caps(dc, PL_CAP_LOGPIXELSX), dy = PLdc_caps(dc, PL_CAP_LOGPIXELSY);
    PLdc_select_font(dc, old);
    DDwReleaseDC(dev, dc);
    // Pixels become points at 72 to the inch: a height of 20 pixels at 96 dpi is 15 points.
    if (h != nullptr)
        *h = static_cast<float>(m.height) * 72.0f / static_cast<float>(dy > 0 ? dy : 96);
    if (w != nullptr)
        *w = static_cast<float>(m.ave_char_width) * 72.0f / static_cast<float>(dx > 0 ? dx : 96);
    return 1;
}

// Text in the current font at the current point, along the font's angle.
DDW_OP(DDsftext) {
    (void)b, (void)c, (void)d;
    DDw_device *dev = DDw_current;
    auto s = reinterpret_cast<const char *>(a);
    if (dev == nullptr || s == nullptr)
        return 0;
    PLdc *dc = DDwAcquireDC(dev);
    if (dc == nullptr)
        return 0;
    PLfont *remembered = per_operation(dev) && dev->font != nullptr ? PLdc_select_font(dc, dev->font) : nullptr;
    PLfontdesc fd{};
    PLfont_describe(PLdc_font(dc), &fd);
    float angle = static_cast<float>(fd.escapement) / 10.0f;
    // A full turn counts as no turn, so the plain rectangle below is used for it.
    if (angle == 360.0f)
        angle = 0.0f;
    int n = static_cast<int>(std::strlen(s));
    PLdc_set_bk_color(dc, dev->back);
    PLdc_set_text_align(dc, PL_TA_LEFT | PL_TA_BASELINE);
    PLdc_set_text_color(dc, dev->fore);
    PLdc_set_bk_mode(dc, PL_TRANSPARENT);
    int ok;
    // The device's y runs upward and the context's downward: with a height of 200 and a current y
    // of 50, the baseline is at 151. Draw mode 1 goes through DDwXorText instead.
    if (dev->draw_mode != 1)
        ok = PLdc_text_out(dc, DDwX(dev->cur_x), static_cast<int>(dev->dheight - dev->cur_y + 1), s, n);
    else
        ok = DDwXorText(dev, dc, s, n, &angle);
    // Acquired contexts are expected to be opaque, and the stock state put back at release does
    // not reset this mode.
    PLdc_set_bk_mode(dc, PL_OPAQUE);
    if (dev->backing) {
        // Marks the text's area as dirty so that the next flush copies it to the window. The
        // extent is measured while the text's font is still selected, so this comes before the
        // earlier font is restored.
        int cx = 0, cy = 0;
        PLdc_text_extent(dc, s, n, &cx, &cy);
        if (angle == 0.0f) {
            DDwTag(dev, dev->cur_x, dev->cur_y, dev->cur_x + cx, dev->cur_y + cy);
        } else {
            double box[4];
            DDwRotatedTextBox(dev, cx, cy, &angle, box);
            DDwTag(dev, box[0], box[1], box[2], box[3]);
        }
    }
    if (remembered != nullptr)
        PLdc_select_font(dc, remembered);
    DDwReleaseDC(dev, dc);
    return ok;
}
