/* Colour objects: immediate index colours (type 4) and RGB colours (type
 * 18) carried in the handle, pooled colour references (type 38) that stand
 * for another colour and cache its device index per screen; the current
 * foreground and background; saving colours; and the XOR colour table. */
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include "objects_internal.h"
#include "qn_color.h"
#include "qn_config.h"
#include "qn_error.h"
#include "qn_graphics.h"
#include "qn_stream.h"
#include "qn_string.h"

namespace {

struct ColorRef {
    VOheader h;
    VOhandle target;
    int32_t index;
    VOhandle screen;
};

VOheapPool *co_pool;
int32_t co_live;    /* live reference records */
uint8_t save_as_index = 0;
uint8_t convert_on_load = 1;

struct NamedColor {
    const char *name;
    int r, g, b;
};

const NamedColor named_colors[] = {
    {"blue", 0, 0, 255},      {"cyan", 0, 255, 255},  {"green", 0, 255, 0},
    {"red", 255, 0, 0},       {"magenta", 255, 0, 255}, {"yellow", 255, 255, 0},
    {"white", 255, 255, 255}, {"gray", 128, 128, 128}, {"grey", 128, 128, 128},
    {"black", 0, 0, 0},
};

ColorRef *co_get(VOhandle h)
{
    return vo_pool_rec<ColorRef>(co_pool, h, VO_COLOR_REF);
}

/* 0 null, 38 any pool address, 4 or 18 for an immediate, 0 otherwise. */
int co_kind(VOhandle c)
{
    if (c == 0)
        return 0;
    if ((c & 3) == 0)
        return VO_COLOR_REF;
    if ((c & 3) == 3) {
        int t = (int)((c & 0xFF) >> 2);
        return (t == VO_INDEX_COLOR || t == VO_RGB_COLOR) ? t : 0;
    }
    return 0;
}

VOhandle rgb_handle(int r, int g, int b)
{
    return ((VOhandle)(r & 0xFF) << 24) | ((VOhandle)(g & 0xFF) << 16) |
           ((VOhandle)(b & 0xFF) << 8) | 0x4B;
}

VOhandle index_handle(uint32_t index)
{
    return (index << 8) | 0x13;
}

bool device_current()
{
    int n = -1;
    return GRcurrent_dev(&n) != 0;
}

/* Recursion through reference records is bounded, so that a record made
 * to target itself through VOcoRefSwitch cannot loop for ever. */
constexpr int CO_MAX_DEPTH = 64;

VOhandle rgb_get(VOhandle c, int depth)
{
    switch (co_kind(c)) {
    case VO_INDEX_COLOR: {
        int r = 0, g = 0, b = 0;
        if (!GRindextorgb((int)(c >> 8), &r, &g, &b))
            return 0;
        return rgb_handle(r, g, b);
    }
    case VO_RGB_COLOR:
        return c;
    case VO_COLOR_REF: {
        ColorRef *ref = co_get(c);
        return (ref && depth < CO_MAX_DEPTH) ? rgb_get(ref->target, depth + 1) : 0;
    }
    }
    return 0;
}

/* The device's answer for the value of an immediate RGB colour. */
inline bool device_index(VOhandle c, int *index)
{
    return GRrgbtoindex((int)(c >> 24), (int)((c >> 16) & 0xFF), (int)((c >> 8) & 0xFF), index) != 0;
}

VOhandle ndx_get(VOhandle c, int depth)
{
    switch (co_kind(c)) {
    case VO_INDEX_COLOR:
        return c;
    case VO_RGB_COLOR: {
        int index = 0;
        if (!device_index(c, &index))
            return 0;
        return index_handle((uint32_t)index);
    }
    case VO_COLOR_REF: {
        ColorRef *ref = co_get(c);
        return (ref && depth < CO_MAX_DEPTH) ? ndx_get(ref->target, depth + 1) : 0;
    }
    }
    return 0;
}

/* The low byte of an immediate index colour: type 4 with low bits 11. */
constexpr VOhandle CO_INDEX_TAG = ((VOhandle)VO_INDEX_COLOR << 2) | 3;
/* The low byte of an immediate RGB colour: type 18 with low bits 11. */
constexpr VOhandle CO_RGB_TAG = ((VOhandle)VO_RGB_COLOR << 2) | 3;

/* The device index of an immediate RGB colour, as its index colour handle
 * carries it (the low 24 bits of the device's answer), 0 without one. */
inline int32_t rgb_index(VOhandle c)
{
    int index = 0;
    if (!device_index(c, &index))
        return 0;
    return (int32_t)((uint32_t)index & 0xFFFFFFu);
}

int32_t index_of(VOhandle c, int depth)
{
    switch (co_kind(c)) {
    case VO_INDEX_COLOR:
        return (int32_t)(c >> 8);
    case VO_RGB_COLOR:
        return rgb_index(c);
    case VO_COLOR_REF: {
        ColorRef *ref = co_get(c);
        if (!ref || depth >= CO_MAX_DEPTH)
            return 0;
        VOhandle screen = VO_services.scCurrent ? VO_services.scCurrent() : 0;
        if (ref->screen == 0 || ref->screen != screen) {
            ref->index = index_of(ref->target, depth + 1);
            ref->screen = screen;
        }
        return ref->index;
    }
    }
    return 0;
}

bool valid(VOhandle c, int depth)
{
    switch (co_kind(c)) {
    case VO_INDEX_COLOR:
    case VO_RGB_COLOR:
        return true;
    case VO_COLOR_REF: {
        ColorRef *ref = co_get(c);
        return ref && depth < CO_MAX_DEPTH && valid(ref->target, depth + 1);
    }
    }
    return false;
}

/* The device index of a colour; an immediate index colour carries it in
 * the handle, so the common case needs no dispatch. */
inline int32_t index_fast(VOhandle c)
{
    return (c & 0xFF) == CO_INDEX_TAG ? (int32_t)(c >> 8) : index_of(c, 0);
}

/* The send routine is a template argument so that it is called directly.
 * Setting the colour that is already current keeps its reference as it is
 * (a reference taken and given back at once), but the index is still sent:
 * a reference's target or the current screen may have changed, and the
 * graphics layer logs every colour call. */
template <int (*Send)(int)>
VOhandle current_set(VOhandle *word, VOhandle c)
{
    VOhandle prev = word ? *word : 0;
    if (c == 0 || c == VO_UNSET_COLOR)
        return prev;
    if (c != prev && co_kind(c) == VO_COLOR_REF) {
        /* Referenced first, so that the previous colour going cannot free
         * it (it may be the previous one's target). */
        VOcoReference(c);
        if (prev)
            VOcoDereference(prev);
    }
    if (word)
        *word = c;
    Send(index_fast(c));
    return prev;
}

/* VOcoForeSet for any colour but an immediate index one with a word to
 * keep it in; out of line, so that the common case needs no frame. */
__attribute__((noinline)) VOhandle fore_set_general(VOhandle *word, VOhandle c)
{
    return current_set<GRcolor>(word, c);
}

/* VOcoForeSet for an immediate RGB colour with a word to keep it in: it
 * holds no reference either, and its index is the device's answer for its
 * value. Out of line, so that an index colour needs no frame for it. */
__attribute__((noinline)) VOhandle fore_set_rgb(VOhandle *word, VOhandle c)
{
    VOhandle prev = *word;
    *word = c;
    GRcolor(rgb_index(c));
    return prev;
}

/* VOcoBackSet for a colour to be made current; out of line, so that asking
 * for the current one needs no frame. */
__attribute__((noinline)) VOhandle back_set_general(VOhandle *word, VOhandle c)
{
    return current_set<GRbackcolor>(word, c);
}

/* The XOR colour table. */
struct XorRow {
    int32_t value;
    const char *label;
};

XorRow xor_rows[5] = {{-1, "Custom"}, {0, "From Object"}, {1, "1"}, {15, "F(hex)"},
                      {255, "FF(hex)"}};
int32_t xor_current = 0;
int32_t xor_custom = -1;
char *xor_text;
size_t xor_text_size;

void xor_init()
{
    if (xor_custom != -1)
        return;
    const int32_t *key = static_cast<const int32_t *>(VUconfigOut[98]);
    xor_custom = key ? *key : 0;
    if (xor_custom == -1)
        xor_custom = 0;
    for (int i = 1; i < 5; i++)
        if (xor_rows[i].value == xor_custom) {
            xor_current = i;
            return;
        }
    xor_current = 0;
    xor_rows[0].value = xor_custom;
}

} // namespace

int32_t vo_co_live()
{
    return co_live;
}

QN_BEGIN_DECLS

VOhandle *V_ScrForeColor = nullptr;
VOhandle *V_ScrBackColor = nullptr;

VOhandle VOcoCreate(int32_t kind, ...)
{
    va_list ap;
    va_start(ap, kind);
    VOhandle c = 0;
    switch (kind) {
    case 'c': {
        int r = va_arg(ap, int), g = va_arg(ap, int), b = va_arg(ap, int);
        c = rgb_handle(r, g, b);
        break;
    }
    case 'i':
        c = index_handle((uint32_t)va_arg(ap, int));
        break;
    case 's': {
        const uint32_t *w = va_arg(ap, const uint32_t *);
        if (w)
            c = (*w >> 24) ? rgb_handle((int)((*w >> 16) & 0xFF), (int)((*w >> 8) & 0xFF),
                                        (int)(*w & 0xFF))
                           : index_handle(*w);
        break;
    }
    case 'n': {
        const char *name = va_arg(ap, const char *);
        for (const auto &nc : named_colors)
            if (name && VIstrcmp(name, nc.name) == 0) {
                c = rgb_handle(nc.r, nc.g, nc.b);
                break;
            }
        break;
    }
    case 'r': {
        VOhandle target = va_arg(ap, VOhandle);
        if (!co_pool)
            co_pool = VOhpCreate(sizeof(ColorRef), coInitialHeapSize);
        ColorRef templ = {};
        templ.h.type = VO_COLOR_REF;
        ColorRef *ref = static_cast<ColorRef *>(VOhpAdd(co_pool, &templ));
        if (!ref) {
            VEerrsignal(VE_SEVERE, 5, "Out of COLOR heap space.", "VOcoCreate");
            break;
        }
        ref->target = VOcoReference(target);
        c = vo_handle(ref);
        co_live++;
        break;
    }
    }
    va_end(ap);
    return c;
}

VOhandle VOcoReference(VOhandle c)
{
    if (ColorRef *ref = co_get(c))
        ref->h.refCount++;
    return c;
}

void VOcoDereference(VOhandle c)
{
    ColorRef *ref = co_get(c);
    if (!ref || --ref->h.refCount >= 1)
        return;
    VOhandle target = ref->target;
    VOhpDelete(co_pool, ref);
    co_live--;
    VOcoDereference(target);
}

int32_t VOcoRefCount(VOhandle c)
{
    ColorRef *ref = co_get(c);
    return ref ? ref->h.refCount : -1;
}

VOhandle VOcoClone(VOhandle c)
{
    return c;
}

int32_t VOcoValid(VOhandle c)
{
    return valid(c, 0) ? 1 : 0;
}

int32_t VOcoSubtype(VOhandle c)
{
    switch (co_kind(c)) {
    case VO_INDEX_COLOR:
        return 'i';
    case VO_RGB_COLOR:
        return 'c';
    case VO_COLOR_REF:
        return co_get(c) ? 'r' : 0;
    }
    return 0;
}

int32_t VOcoRefSwitch(VOhandle refh, VOhandle c)
{
    ColorRef *ref = co_get(refh);
    if (!ref)
        return 0;
    VOhandle old = ref->target;
    ref->target = VOcoReference(c);
    ref->index = 0;
    ref->screen = 0;
    VOcoDereference(old);
    return 1;
}

VOhandle VOcoRgbGet(VOhandle c)
{
    return rgb_get(c, 0);
}

VOhandle VOcoNdxGet(VOhandle c)
{
    return ndx_get(c, 0);
}

void VOcoCsGet(VOhandle c, uint32_t *word)
{
    if (!word)
        return;
    for (int depth = 0; depth < CO_MAX_DEPTH; depth++) {
        switch (co_kind(c)) {
        case VO_INDEX_COLOR:
            *word = (c >> 8) & 0xFFFFFF;
            return;
        case VO_RGB_COLOR:
            *word = 0xFF000000u | (c >> 8);
            return;
        case VO_COLOR_REF: {
            ColorRef *ref = co_get(c);
            if (!ref)
                return;
            c = ref->target;
            continue;
        }
        default:
            return;
        }
    }
}

int32_t VOcoIndex(VOhandle c)
{
    return index_fast(c);
}

VOhandle VOcoForeSet(VOhandle c)
{
    /* An immediate index colour holds no reference and carries its index:
     * stored and sent at once, as current_set does for it. */
    VOhandle *word = V_ScrForeColor;
    if ((c & 0xFF) == CO_INDEX_TAG && word) {
        VOhandle prev = *word;
        *word = c;
        GRcolor((int32_t)(c >> 8));
        return prev;
    }
    if ((c & 0xFF) == CO_RGB_TAG && word)
        return fore_set_rgb(word, c);
    return fore_set_general(word, c);
}

VOhandle VOcoBackSet(VOhandle c)
{
    /* No colour (the erase asks for the current one so) changes nothing and
     * answers the current one, without a frame. */
    VOhandle *word = V_ScrBackColor;
    if (c == VO_NO_COLOR || c == 0 || c == VO_UNSET_COLOR)
        return word ? *word : 0;
    return back_set_general(word, c);
}

int32_t VOcoSaveIndex(int32_t flag)
{
    int32_t prev = save_as_index;
    save_as_index = (uint8_t)flag;
    return prev;
}

int32_t VOcoConvertOnLoad(int32_t flag)
{
    int32_t prev = convert_on_load;
    if (flag == 0 || flag == 1)
        convert_on_load = (uint8_t)flag;
    return prev;
}

int32_t VOcoSave(VOhandle c, VOhandle stream)
{
    int kind = co_kind(c);
    VOhandle out = c;
    if (kind == VO_INDEX_COLOR) {
        if (!save_as_index && device_current()) {
            VOhandle rgb = VOcoRgbGet(c);
            if (rgb)
                out = rgb;
        }
    } else if (save_as_index && c != VO_NO_COLOR) {
        VOhandle ndx = VOcoNdxGet(c);
        if (ndx)
            out = ndx;
    }
    int32_t r = VOsmObWrite(stream, out);
    ColorRef *ref = co_get(out);
    if (ref && !VOsmWHasEntry(stream, out)) {
        VOsmWAddEntry(stream, out, 0);
        VOcoSave(ref->target, stream);
    }
    return r;
}

/* Reads a colour. A colour handle is taken from the stream only when it
 * is what its type says (an index or RGB immediate, or a handle that
 * stands for no object and is no pool address), and a reference record
 * only targets a colour read for it: anything else damages the stream and
 * gives 0. */
VOhandle VOcoRetrieve(VOhandle stream)
{
    static const char routine[] = "VOcoRetrieve";
    VOsmObRef ref = {0, 0, 0};
    uint32_t saved = VOsmObRead(stream, &ref);
    VOhandle h = saved;
    int32_t version = VOsmGetVersion(stream);
    if (version < 41 && !VOsmGetObjIsAddr(stream)) {
        if (h == 0xFFFFFFFFu || h == 0)
            return h;
        if (ref.type != VO_COLOR_REF)
            h = ((((VOhandle)ref.type & 63) << 2) | 3) | (saved << 8);
    }
    if (ref.type == VO_INDEX_COLOR && (version >= 22 || ref.flags == 'n')) {
        if (version < 22)
            return VOcoCreate('i', (int)h);
        if ((h & 0xFF) != 0x13)
            return (VOhandle)vo_sm_damage(stream, "Object stream damaged: a colour is malformed.",
                                          routine);
        return h;
    }
    if (ref.type == VO_RGB_COLOR) {
        if ((h & 0xFF) != 0x4B)
            return (VOhandle)vo_sm_damage(stream, "Object stream damaged: a colour is malformed.",
                                          routine);
        if (convert_on_load && device_current()) {
            VOhandle ndx = VOcoNdxGet(h);
            return ndx ? ndx : h;
        }
        return h;
    }
    if (ref.type != VO_COLOR_REF && ref.type != VO_INDEX_COLOR) {
        /* Handed back as it is (-1 among them), unless it would be taken
         * for an object. */
        if (vo_type(h) != 0 || (h != 0 && (h & 3) == 0))
            return (VOhandle)vo_sm_damage(
                stream, "Object stream damaged: a reference names an object of another type.",
                routine);
        return h;
    }
    /* A reference record (an old index colour of another flag reads as
     * one too). */
    VOhandle known = 0;
    if (vo_sm_open(stream, saved, VO_COLOR_REF, VO_COLOR_REF, &known, routine) != VO_SM_BODY)
        return known;
    VOhandle target = VOcoRetrieve(stream);
    if (version == 26) {
        vo_sm_hold(stream, VOcoRetrieve(stream));
        uint8_t dropped;
        VOsmRead(stream, &dropped, 1);
    }
    VOhandle made = 0;
    if (vo_sm_damaged(stream))
        vo_sm_hold(stream, target);  /* a record read for it goes with the stream */
    else
        made = VOcoCreate('r', target);
    return vo_sm_close(stream, saved, made);
}

VOhandle MOxorGetColorOb(VOhandle ob, VOhandle back)
{
    xor_init();
    int32_t value = xor_rows[xor_current].value;
    int32_t fg, bg = 0;
    if (value != 0) {
        fg = value;
    } else {
        if (ob == 0 || ob == VO_UNSET_COLOR)
            fg = VOcoIndex(VOcoCreate('n', "white"));
        else
            fg = VOcoIndex(VOobDataGet(ob));
        if (back != 0 && back != VO_UNSET_COLOR && back != VO_NO_COLOR)
            bg = VOcoIndex(back);
    }
    intptr_t pixel = GRg_pixel(fg) ^ GRg_pixel(bg);
    if (pixel == 0)
        return index_handle(1);
    uint8_t r = 0, g = 0, b = 0;
    if (GRpixeltorgb(pixel, &r, &g, &b) == 1)
        return rgb_handle(r, g, b);
    return index_handle((uint32_t)(fg ^ bg));
}

/* A text in one buffer of the table, overwritten by the next call. */
const char *MOxorGetCurrent(const char *prefix)
{
    xor_init();
    const XorRow &row = xor_rows[xor_current];
    for (;;) {
        int n;
        char *buf = xor_text;
        size_t size = xor_text_size;
        if (xor_current != 0)
            n = prefix ? snprintf(buf, size, "%s %s", prefix, row.label)
                       : snprintf(buf, size, "%s", row.label);
        else
            n = prefix ? snprintf(buf, size, "%s\n%s:%X(hex)", prefix, row.label,
                                  (unsigned)row.value)
                       : snprintf(buf, size, "%s:%X(hex)", row.label, (unsigned)row.value);
        if (n >= 0 && (size_t)n < size && buf)
            return buf;
        xor_text_size = (size_t)(n < 0 ? 0 : n) + 64;
        xor_text = static_cast<char *>(VUrealloc(xor_text, xor_text_size));
    }
}

int32_t MOxorSetToNext(void)
{
    xor_init();
    int32_t wrapped = 0;
    for (int step = 0; step < 5; step++) {
        xor_current++;
        if (xor_current >= 5) {
            xor_current = 0;
            wrapped = 1;
        }
        if (xor_rows[xor_current].value != -1)
            break;
    }
    return wrapped;
}

int32_t MOxorSetTableIndex(int32_t i)
{
    xor_init();
    if (i == -2)
        return 5;
    int32_t prev = xor_current;
    if (i >= 0 && i <= 4)
        xor_current = i;
    return prev;
}

int32_t MOxorGetTableIndex(void)
{
    xor_init();
    return xor_current;
}

QN_END_DECLS
