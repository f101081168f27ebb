/* The small records of graphs: argument blocks, axis records and axis
 * descriptors, colours with a default, font records, tick-label and tick
 * descriptors, colour threshold tables, formatter argument lists and the
 * formatter descriptor. Data groups and variable descriptors own them and
 * call the create, clone and free operations here. */
#include <cmath>
#include <cstring>

#include "qn_graphics.h"
#include "qn_logdev.h"
#include "qn_memory.h"
#include "qn_patmatch.h"
#include "qn_string.h"
#include "qnkit/graphs/graphs_internal.h"

// Allocates, copies, edits and frees the records, and converts the colours they hold between
// device indices and RGB specifications. Nested records are cloned and freed through their own
// functions, so a copy shares no owned memory with its original and either can be freed first.
// Fresh records start zeroed, and a create function then sets the defaults that differ from zero.
// The free functions accept null. The hooks start out null as well, so VIdfdfree tests each one
// before calling it.
VGhooks VG_hooks = {};

namespace {

// The block header keeps the data behind it aligned for any type.
struct ArgHeader {
    // The byte count of the data behind the header; VIargsize reads it back, and VIargclone
    // depends on it.
    uint32_t size;
    uint32_t pad[3];
};
static_assert(sizeof(ArgHeader) == 16);

ArgHeader *arg_header(const void *arg)
{
    // Steps back from the data to its header. This holds only for pointers that came from
    // VIargcreate or VIargclone; with others it would read, or free, foreign memory.
    return reinterpret_cast<ArgHeader *>(const_cast<char *>(static_cast<const char *>(arg)) - sizeof(ArgHeader));
}

template <typename T> T *rec_new()
{
    T *p = static_cast<T *>(VUmalloc(sizeof(T)));
    std::memset(static_cast<void *>(p), 0, sizeof(T));
    return p;
}

void rec_free(void *p)
{
    if (p)
        VUfree(p);
}

constexpr uint8_t rec_defcolors[8][3] = {
    {200, 200, 0}, {0, 255, 0}, {255, 0, 0}, {0, 200, 200},
    {0, 0, 255}, {200, 0, 200}, {255, 255, 255}, {127, 127, 127},
};

// One block holds the count and 2 * n string pointers: the name of pair i at 2 * i and its value
// at 2 * i + 1. The pointers start as null.
VIdfarg *dfarg_alloc(int32_t n)
{
    VIdfarg *list = static_cast<VIdfarg *>(VUmalloc(sizeof(VIdfarg) + sizeof(char *) * 2 * (size_t)n));
    list->count = n;
    for (int32_t i = 0; i < 2 * n; i++)
        list->pairs[i] = nullptr;
    return list;
}

} // namespace

// Turns an empty text into null, so that an empty and an absent name are stored alike.
char *vg_strdup_nonempty(const char *text)
{
    return text && *text ? VIstrclone(text) : nullptr;
}

QN_BEGIN_DECLS

/* ---- Argument blocks ---- */

void *VIargcreate(const void *data, uint32_t n)
{
    // Null data gives no block, whereas n of 0 with data gives a valid block of size 0.
    if (!data)
        return nullptr;
    ArgHeader *h = static_cast<ArgHeader *>(VUmalloc(sizeof(ArgHeader) + n));
    std::memset(h, 0, sizeof *h);
    h->size = n;
    char *body = reinterpret_cast<char *>(h + 1);
    if (n)
        std::memcpy(body, data, n);
    return body;
}

uint32_t VIargsize(const void *arg)
{
    return arg ? arg_header(arg)->size : 0;
}

void *VIargclone(const void *arg)
{
    // Copies the bytes only: pointers stored inside the block would be shared by both copies.
    return arg ? VIargcreate(arg, VIargsize(arg)) : nullptr;
}

int32_t VIargfree(void *arg)
{
    // The allocation begins at the header, so that is the address to free.
    if (arg)
        VUfree(arg_header(arg));
    return 0;
}

/* ---- Colours with a default ---- */

VItitle *VItitlecreate(void)
{
    VItitle *t = rec_new<VItitle>();
    t->color = 0;
    t->useDefault = 1;
    return t;
}

VItitle *VItitleclone(const VItitle *t)
{
    if (!t)
        return nullptr;
    // A pointer owned by this record would need its own copy here and its own release in
    // VItitlefree.
    VItitle *c = rec_new<VItitle>();
    *c = *t;
    return c;
}

void VItitlefree(VItitle *t)
{
    rec_free(t);
}

/* ---- Font records ---- */

VItitlefont *VItitlefontcreate(void)
{
    return rec_new<VItitlefont>();
}

void VItitlefontassign(VItitlefont *font, const VItitlefont *from)
{
    if (!font || !from || font == from)
        return;
    std::memcpy(font->word, from->word, sizeof font->word);
    // The new name is copied before the old one is freed, since both records may refer to the same
    // string.
    char *name = vg_strdup_nonempty(from->name);
    rec_free(font->name);
    font->name = name;
}

VItitlefont *VItitlefontclone(const VItitlefont *font)
{
    if (!font)
        return nullptr;
    VItitlefont *c = VItitlefontcreate();
    VItitlefontassign(c, font);
    return c;
}

void VItitlefontfree(VItitlefont *font)
{
    if (!font)
        return;
    rec_free(font->name);
    VUfree(font);
}

/* ---- Tick descriptors ---- */

void VItdinit(VItd *td, double min, double max)
{
    if (!td)
        return;
    // Overwrites the whole record and releases nothing.
    std::memset(td, 0, sizeof *td);
    td->low = min;
    td->high = max;
    td->pixelLength = 100;
}

VItd *VItdcreate(double min, double max)
{
    VItd *td = rec_new<VItd>();
    VItdinit(td, min, max);
    return td;
}

VItd *VItdclone(const VItd *td)
{
    if (!td)
        return nullptr;
    VItd *c = rec_new<VItd>();
    *c = *td;
    return c;
}

void VItdfree(VItd *td)
{
    rec_free(td);
}

/* ---- Tick-label descriptors ---- */

void VItldinit(VItld *tld, int32_t withColour)
{
    // Sets the pointers without freeing what they held, so the record must be new or cleaned up by
    // VItldcleanup; otherwise its parts would leak.
    if (!tld)
        return;
    tld->td = nullptr;
    tld->fn = nullptr;
    tld->args = nullptr;
    tld->color = withColour ? VItitlecreate() : nullptr;
    tld->font = nullptr;
}

VItld *VItldcreate(void)
{
    VItld *tld = rec_new<VItld>();
    VItldinit(tld, 1);
    return tld;
}

VItld *VItldclone(const VItld *tld)
{
    if (!tld)
        return nullptr;
    VItld *c = rec_new<VItld>();
    // Does not go through VItldinit, whose new colour would be lost when the clone is stored. A
    // null colour stays null in the copy, and fn is shared, not copied.
    c->td = VItdclone(tld->td);
    c->fn = tld->fn;
    c->args = VIargclone(tld->args);
    c->color = VItitleclone(tld->color);
    c->font = VItitlefontclone(tld->font);
    return c;
}

void VItldcleanup(VItld *tld)
{
    if (!tld)
        return;
    VItdfree(tld->td);
    VIargfree(tld->args);
    VItitlefontfree(tld->font);
    VItitlefree(tld->color);
    // Clearing the pointers makes a second cleanup harmless, so VItldfree may follow an explicit
    // one. The record itself and fn remain.
    tld->td = nullptr;
    tld->args = nullptr;
    tld->font = nullptr;
    tld->color = nullptr;
}

void VItldfree(VItld *tld)
{
    if (!tld)
        return;
    VItldcleanup(tld);
    VUfree(tld);
}

/* ---- Axis descriptors and axis records ---- */

VIad *VIadcreate(void)
{
    VIad *ad = rec_new<VIad>();
    // Zero would be an ordinary value for these grid fields, so their unset state is written
    // explicitly.
    ad->gridColor = VI_NO_GRID_COLOR;
    ad->gridType = -1;
    ad->gridWidth = -1;
    ad->labelColor = VItitlecreate();
    return ad;
}

VIad *VIadclone(const VIad *ad)
{
    if (!ad)
        return nullptr;
    VIad *c = VIadcreate();
    c->label = VIstrclone(ad->label);
    c->ticlabels = VItldclone(ad->ticlabels);
    c->gridColor = ad->gridColor;
    c->gridType = ad->gridType;
    c->gridWidth = ad->gridWidth;
    // VIadcreate has already made a default label colour. It is freed before being replaced, and
    // kept if the original has none.
    if (ad->labelColor) {
        VItitlefree(c->labelColor);
        c->labelColor = VItitleclone(ad->labelColor);
    }
    c->labelFont = VItitlefontclone(ad->labelFont);
    return c;
}

void VIadfree(VIad *ad)
{
    if (!ad)
        return;
    // The label is freed with the record, so it must be a string of its own that VUfree can take.
    rec_free(ad->label);
    VItldfree(ad->ticlabels);
    VItitlefree(ad->labelColor);
    VItitlefontfree(ad->labelFont);
    VUfree(ad);
}

VIdax *VIdaxcreate(void)
{
    VIdax *dax = rec_new<VIdax>();
    // Both the start and the increment default to 1, so the zeroed values are replaced.
    dax->timeStart = 1.0f;
    dax->timeIncr = 1.0f;
    return dax;
}

VIdax *VIdaxclone(const VIdax *dax)
{
    if (!dax)
        return nullptr;
    VIdax *c = VIdaxcreate();
    c->time = VIadclone(dax->time);
    c->timeStart = dax->timeStart;
    c->timeIncr = dax->timeIncr;
    c->d1 = VIadclone(dax->d1);
    c->d2 = VIadclone(dax->d2);
    return c;
}

void VIdaxfree(VIdax *dax)
{
    if (!dax)
        return;
    VIadfree(dax->time);
    VIadfree(dax->d1);
    VIadfree(dax->d2);
    VUfree(dax);
}

/* ---- Colour threshold tables and colour conversions ---- */

VIctt *VIcttclone(const VIctt *table, int32_t n)
{
    // An empty table has no copy: null comes back, not a block of length 0.
    if (!table || n <= 0)
        return nullptr;
    VIctt *c = static_cast<VIctt *>(VUmalloc(sizeof(VIctt) * (size_t)n));
    std::memcpy(c, table, sizeof(VIctt) * (size_t)n);
    return c;
}

void VIcttrgbtondx(VIctt *table, int32_t n, int32_t device)
{
    // The loop condition covers a null table. Entries that are already indices stay as they are,
    // so a table may mix both kinds.
    for (int32_t i = 0; table && i < n; i++)
        if (vg_is_rgb(table[i].color)) {
            int r, g, b;
            vg_spec_rgb(table[i].color, &r, &g, &b);
            table[i].color = VUrgbtoindex(device, r, g, b);
        }
}

void VIcttndxtorgb(VIctt *table, int32_t n, int32_t device)
{
    for (int32_t i = 0; table && i < n; i++)
        if (!vg_is_rgb(table[i].color)) {
            // White stands if the lookup leaves the three components unset.
            int r = 255, g = 255, b = 255;
            VUindextorgb(device, table[i].color, &r, &g, &b);
            table[i].color = vg_rgb_spec(r, g, b);
        }
}

void VIclrndxmake(int32_t device, int32_t spec, int32_t *index)
{
    if (!index)
        return;
    if (!vg_is_rgb(spec)) {
        *index = spec;
        return;
    }
    int r, g, b;
    vg_spec_rgb(spec, &r, &g, &b);
    *index = VUrgbtoindex(device, r, g, b);
}

void VIclrrgbmake(int32_t device, const int32_t *indexSpec, int32_t *rgbSpec)
{
    if (!indexSpec || !rgbSpec)
        return;
    // A colour that is already an RGB specification passes through unchanged. The input is read
    // before the output is written, so both may be the same variable.
    if (vg_is_rgb(*indexSpec)) {
        *rgbSpec = *indexSpec;
        return;
    }
    int r = 255, g = 255, b = 255;
    VUindextorgb(device, *indexSpec, &r, &g, &b);
    *rgbSpec = vg_rgb_spec(r, g, b);
}

/* The kept entries of a table made for low..high that lie in a..b, their
 * thresholds re-scaled to a..b; the last kept entry reaches 32767. */
void VIcttscale(const VIctt *table, int32_t n, VIctt **out, int32_t *outN, double low, double high,
                double a, double b)
{
    if (!out || !outN)
        return;
    *out = nullptr;
    *outN = 0;
    if (!table || n <= 0)
        return;
    // A single entry covers the whole range, so it is copied without scaling.
    if (n == 1) {
        *out = VIcttclone(table, 1);
        *outN = 1;
        return;
    }
    double width = high - low;
    // Turns a threshold on the scale 0..32767 back into a value of low..high. The last entry
    // counts as b, whatever its stored threshold.
    auto value = [&](int32_t i) { return i == n - 1 ? b : table[i].threshold * width / 32767.0 + low; };
    // One place for the entry that closes the table, plus one for each earlier entry within a up
    // to, but not including, b.
    int32_t count = 1;
    for (int32_t i = 0; i <= n - 2; i++) {
        double v = value(i);
        if (a <= v && v < b)
            count++;
    }
    VIctt *result = static_cast<VIctt *>(VUmalloc(sizeof(VIctt) * (size_t)count));
    int32_t k = 0;
    for (int32_t i = 0; i < n && k < count; i++) {
        double v = value(i);
        if (v < a)
            continue;
        // The last entry of the table keeps this full threshold, and so does a kept entry when a
        // equals b, which would otherwise divide by zero.
        int16_t t = 32767;
        if (i != n - 1 && b != a) {
            double f = (v - a) / (b - a);
            // With a 20 and b 80, a value of 35 gives f 0.25 and threshold 8191. A value beyond b
            // is held at f 1, hence 32767.
            t = (int16_t)std::trunc(32767.0 * (f < 1.0 ? f : 1.0));
        }
        result[k].threshold = t;
        result[k].color = table[i].color;
        k++;
        // The first entry at or beyond b covers the rest of the range, so later ones are dropped.
        if (v >= b)
            break;
    }
    *out = result;
    *outN = k;
}

void VIdefcolor(int32_t n, int32_t *r, int32_t *g, int32_t *b)
{
    // The colours repeat after eight, in both directions: 9 gives entry 1, and -1 has remainder
    // -1, which becomes entry 7.
    int32_t i = n % 8;
    if (i < 0)
        i += 8;
    if (r)
        *r = rec_defcolors[i][0];
    if (g)
        *g = rec_defcolors[i][1];
    if (b)
        *b = rec_defcolors[i][2];
}

/* ---- Formatter argument lists ---- */

VIdfarg *VIdfargmake(char *const *pairs, int32_t n)
{
    if (n <= 0 || !pairs)
        return nullptr;
    // pairs must hold 2 * n strings, names and values in turn. They are cloned, so the caller
    // keeps its own.
    VIdfarg *list = dfarg_alloc(n);
    for (int32_t i = 0; i < 2 * n; i++)
        list->pairs[i] = VIstrclone(pairs[i]);
    return list;
}

VIdfarg *VIdfargclone(const VIdfarg *list)
{
    if (!list)
        return nullptr;
    VIdfarg *c = dfarg_alloc(list->count);
    for (int32_t i = 0; i < 2 * list->count; i++)
        c->pairs[i] = VIstrclone(list->pairs[i]);
    return c;
}

char **VIdfargget(VIdfarg *list, char ***pairs, int32_t *n)
{
    // Hands out the list's own array, not a copy: it becomes invalid when the list is freed or
    // VIdfargadd replaces it.
    char **p = list ? list->pairs : nullptr;
    if (pairs)
        *pairs = p;
    if (n)
        *n = list ? list->count : 0;
    return p;
}

void VIdfargfree(VIdfarg *list)
{
    if (!list)
        return;
    for (int32_t i = 0; i < 2 * list->count; i++)
        rec_free(list->pairs[i]);
    VUfree(list);
}

char *VIdfargfind(const VIdfarg *list, const char *pattern)
{
    if (!list || !pattern)
        return nullptr;
    for (int32_t i = 0; i < list->count; i++) {
        const char *name = list->pairs[2 * i];
        // The first matching name wins. The value returned still belongs to the list.
        if (name && VIpatmatch(name, pattern, 1))
            return list->pairs[2 * i + 1];
    }
    return nullptr;
}

// The caller must go on with the returned list: adding a new name moves the pairs to a larger
// block and frees the old one, while a matching name only has its value replaced.
VIdfarg *VIdfargadd(VIdfarg *list, const char *name, const char *value)
{
    if (!name)
        return list;
    if (list)
        for (int32_t i = 0; i < list->count; i++) {
            const char *have = list->pairs[2 * i];
            if (have && VIpatmatch(have, name, 1)) {
                // Cloned before the old value is freed, as value may point to that very string.
                char *copy = VIstrclone(value);
                rec_free(list->pairs[2 * i + 1]);
                list->pairs[2 * i + 1] = copy;
                return list;
            }
        }
    int32_t old = list ? list->count : 0;
    VIdfarg *grown = dfarg_alloc(old + 1);
    // The new pair goes in front, so VIdfargfind meets it first.
    grown->pairs[0] = VIstrclone(name);
    grown->pairs[1] = VIstrclone(value);
    for (int32_t i = 0; i < 2 * old; i++)
        grown->pairs[i + 2] = list->pairs[i];
    // The strings now belong to the new list, so only the old block is released; VIdfargfree would
    // free the strings too.
    rec_free(list);
    return grown;
}

VIdfarg *VIdfargdelete(VIdfarg *list, const char *pattern)
{
    if (!list || !pattern)
        return list;
    int32_t kept = 0;
    for (int32_t i = 0; i < list->count; i++) {
        char *name = list->pairs[2 * i];
        char *value = list->pairs[2 * i + 1];
        if (name && VIpatmatch(name, pattern, 1)) {
            rec_free(name);
            rec_free(value);
            continue;
        }
        // Closes the gaps in place: if the second of three pairs goes, the third moves from 4 and
        // 5 to 2 and 3. kept cannot pass i, so no unread pair is overwritten.
        list->pairs[2 * kept] = name;
        list->pairs[2 * kept + 1] = value;
        kept++;
    }
    // The block keeps its size, and a list left with no pairs is still returned as a list, not as
    // null.
    list->count = kept;
    return list;
}

/* ---- Formatter descriptor ---- */

VIdfd *VIdfdcreate(void)
{
    return rec_new<VIdfd>();
}

void VIdfdfree(VIdfd *dfd)
{
    if (!dfd)
        return;
    VIdfargfree(dfd->args);
    dfd->args = nullptr;
    // The hook gets the record itself, so it must run before the record is freed; args is already
    // null by then.
    if (dfd->data && VG_hooks.tempRemove)
        VG_hooks.tempRemove(dfd);
    if (dfd->buffer && VG_hooks.bfDestroy)
        VG_hooks.bfDestroy(dfd->buffer);
    VUfree(dfd);
}

void VIttyparams(int32_t *erase, int32_t *kill)
{
    // The codes are fixed, and the terminal is not asked. Either pointer may be null.
    if (erase)
        *erase = 8;
    if (kill)
        *kill = 21;
}

QN_END_DECLS
