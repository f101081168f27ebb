/* History buffers (VUbf*) and the older buffer queues (VIbufq*): iterations
 * of a group's variables on a new, a displayed and a free list. Formatters
 * take data in, walk and shift; the graph records destroy a group's buffer
 * through the seam this file fills. Both forms share the list machinery
 * and the element readers below. */
#include <cfloat>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "qn_guard.h"
#include "qn_histbuf.h"
#include "qn_memory.h"
#include "qnkit/data/data_internal.h"
#include "qnkit/graphs/graphs_internal.h"

namespace {

constexpr uint16_t bf_none = 65535;   // the normalised "no value"

// ---- Shapes ----

// The displayed capacity for a slot count; the shifting rules need one.
int32_t bf_cap(int32_t slots)
{
    return slots < 1 ? 1 : slots;
}

// A descriptor's dimension as the 16-bit word of an entry.
int16_t bf_dim16(int32_t d)
{
    return (int16_t)(d < 1 ? 1 : d > 32767 ? 32767 : d);
}

// Bytes of one raw element of a type; text holds one string pointer.
size_t bf_elem_size(int32_t type)
{
    switch (type) {
    case 1: case 2: return 1;
    case 3: case 4: return 2;
    case 5: case 6: case 7: return 4;
    case 8: return 8;
    case 9: return sizeof(char *);
    default: return 0;
    }
}

int32_t bf_samples_of(VDP *vd)
{
    int32_t s = 1, d2 = 1, d1 = 1;
    VGvddim(vd, &s, &d2, &d1);
    return s < 1 ? 1 : s;
}

// The text a text variable holds now: the base itself (direct access) or
// what it points to, bounded by the variable's size when it has one.
char *bf_text_copy(VDP *vd)
{
    if (!vd->base)
        return nullptr;
    const char *src = static_cast<const char *>(vd->base);
    if ((vd->flags & VI_VD_ACCMODE) != 0) {
        std::memcpy(&src, vd->base, sizeof src);
        if (!src)
            return nullptr;
    }
    int64_t room = (int64_t)vd->samples * vd->dim2 * vd->dim1;
    size_t n = room > 1 ? strnlen(src, (size_t)room) : std::strlen(src);
    char *c = static_cast<char *>(VUmalloc(n + 1));
    std::memcpy(c, src, n);
    c[n] = '\0';
    return c;
}

// A raw value brought into the range of an element type, truncated toward
// zero by the store.
double bf_clamp(int32_t type, double v)
{
    double lo, hi;
    switch (type) {
    case 1: lo = -128; hi = 127; break;
    case 2: lo = 0; hi = 255; break;
    case 3: lo = -32768; hi = 32767; break;
    case 4: lo = 0; hi = 65535; break;
    case 5: lo = -2147483648.0; hi = 2147483647.0; break;
    case 6: lo = 0; hi = 4294967295.0; break;
    case 7: lo = -(double)FLT_MAX; hi = (double)FLT_MAX; break;
    default: return v;
    }
    return v < lo ? lo : v > hi ? hi : v;
}

// ---- Entries (both forms: type, dim2, dim1, norm, raw, base, accmode) ----

template <typename E> void en_build(E *e, VDP *vd)
{
    std::memset(static_cast<void *>(e), 0, sizeof *e);
    e->type = vd->type;
    bool text = vd->type == 9;
    e->dim2 = text ? 1 : bf_dim16(vd->dim2);
    e->dim1 = text ? 1 : bf_dim16(vd->dim1);
    size_t n = (size_t)e->dim2 * (size_t)e->dim1;
    e->norm = static_cast<uint16_t *>(VUmalloc(n * sizeof(uint16_t)));
    for (size_t i = 0; i < n; i++)
        e->norm[i] = bf_none;
    size_t size = bf_elem_size(e->type);
    if (size) {
        size_t bytes = text ? size : size * n;
        e->raw = VUmalloc(bytes);
        std::memset(e->raw, 0, bytes);
    }
    e->base = vd->base;
    e->accmode = vd->flags & VI_VD_ACCMODE;
    if constexpr (requires { e->samples; }) {
        e->samples = bf_dim16(vd->samples);
        e->low = vd->low;
        e->high = vd->high;
        e->log = VGvdlog(vd);
    }
}

template <typename E> void en_free(E *e)
{
    if (e->type == 9 && e->raw) {
        char *text;
        std::memcpy(&text, e->raw, sizeof text);
        if (text)
            VUfree(text);
    }
    if (e->raw)
        VUfree(e->raw);
    if (e->norm)
        VUfree(e->norm);
    e->raw = nullptr;
    e->norm = nullptr;
}

// Whether an entry still has the shape of its descriptor.
template <typename E> bool en_fits(const E *e, VDP *vd)
{
    if (e->type != vd->type)
        return false;
    return e->type == 9 || (e->dim2 == bf_dim16(vd->dim2) && e->dim1 == bf_dim16(vd->dim1));
}

bool en_fits_sampled(const VUbfEntry *e, VDP *vd)
{
    return en_fits(e, vd) && (e->type == 9 || e->samples == bf_dim16(vd->samples));
}

// Stores element idx of an entry: the normalised value and the raw value
// (clamped to the type first when asked).
template <typename E> void en_store(E *e, size_t idx, intptr_t norm, double raw, bool clamp)
{
    e->norm[idx] = (uint16_t)norm;
    if (e->type == 9 || !e->raw)
        return;
    size_t size = bf_elem_size(e->type);
    dm_store(static_cast<char *>(e->raw) + idx * size, e->type, clamp ? bf_clamp(e->type, raw) : raw);
}

template <typename E> void en_store_text(E *e, VDP *vd)
{
    if (e->type != 9 || !e->raw)
        return;
    char *old;
    std::memcpy(&old, e->raw, sizeof old);
    if (old)
        VUfree(old);
    char *copy = bf_text_copy(vd);
    std::memcpy(e->raw, &copy, sizeof copy);
}

// Reads sample k of a variable into an entry, element by element. Each
// element is asked for at its own position, so what is stored never
// depends on where an accessor's walk was left.
template <typename E> void en_take(E *e, VIaccessFunction fn, void *arg, int32_t k, bool clamp)
{
    for (int32_t i = 0; i < e->dim2; i++)
        for (int32_t j = 0; j < e->dim1; j++) {
            intptr_t norm = fn ? VGvarValue(fn, arg, k, i, j) : -1;
            double raw = VGvarLastValue(fn, arg);
            en_store(e, (size_t)i * (size_t)e->dim1 + (size_t)j, norm, raw, clamp);
        }
}

// The entry of variable v holding element (i, j), or null.
template <typename I> auto *en_at(I *it, int32_t v, int32_t i, int32_t j)
{
    decltype(it->entries) none = nullptr;
    if (!it || !it->entries || v < 0 || v >= it->nvars)
        return none;
    auto *e = &it->entries[v];
    if (i < 0 || j < 0 || i >= e->dim2 || j >= e->dim1 || !e->norm)
        return none;
    return e;
}

template <typename I> int32_t en_norm(I *it, int32_t v, int32_t i, int32_t j, int16_t *out)
{
    auto *e = en_at(it, v, i, j);
    uint16_t n = e ? e->norm[i * e->dim1 + j] : bf_none;
    if (out)
        *out = (int16_t)n;
    return e ? 1 : 0;
}

template <typename I> int32_t en_raw(I *it, int32_t v, int32_t i, int32_t j, void *out)
{
    auto *e = en_at(it, v, i, j);
    if (!e || !e->raw || !out)
        return 0;
    size_t size = bf_elem_size(e->type);
    size_t idx = e->type == 9 ? 0 : (size_t)i * (size_t)e->dim1 + (size_t)j;
    std::memcpy(out, static_cast<char *>(e->raw) + idx * size, size);
    return 1;
}

// ---- Iterations (both forms: prev, next, nvars, entries) ----

template <typename I> void it_release(I *it)
{
    if (it->entries) {
        for (int32_t v = 0; v < it->nvars; v++)
            en_free(&it->entries[v]);
        VUfree(it->entries);
    }
    it->entries = nullptr;
    it->nvars = 0;
    it->prev = it->next = nullptr;
}

template <typename I> void it_destroy(I *it)
{
    it_release(it);
    VUfree(it);
}

template <typename I> I *it_new()
{
    I *it = static_cast<I *>(VUmalloc(sizeof(I)));
    std::memset(static_cast<void *>(it), 0, sizeof *it);
    return it;
}

// Gives an iteration entries for the group's first n variables unless the
// ones it has already fit them.
template <typename I, typename Fits> void it_fit(I *it, QN_DATAGROUP *dg, int32_t n, Fits fits)
{
    bool ok = it->entries && it->nvars == n;
    VDP *vd = dg->first;
    for (int32_t v = 0; ok && v < n; v++, vd = vd->next)
        ok = vd && fits(&it->entries[v], vd);
    if (ok)
        return;
    it_release(it);
    using E = std::remove_pointer_t<decltype(it->entries)>;
    it->entries = static_cast<E *>(VUmalloc(sizeof(E) * (size_t)(n > 0 ? n : 1)));
    vd = dg->first;
    for (int32_t v = 0; v < n; v++, vd = vd->next)
        en_build(&it->entries[v], vd);
    it->nvars = n;
}

// ---- Lists ----

template <typename L, typename I> void ls_push(L &l, I *it)
{
    it->prev = l.last;
    it->next = nullptr;
    if (l.last)
        l.last->next = it;
    else
        l.first = it;
    l.last = it;
    l.count++;
}

// Takes the first iteration off a list; never follows the link out of the
// list's last one.
template <typename L> auto *ls_pop(L &l)
{
    auto *it = l.first;
    if (!it)
        return it;
    if (l.count <= 1) {
        l.first = l.last = nullptr;
        l.count = 0;
    } else {
        l.first = it->next;
        l.first->prev = nullptr;
        l.count--;
    }
    it->prev = it->next = nullptr;
    return it;
}

// Frees at most count iterations of a list, whatever its last one links to.
template <typename L> void ls_destroy(L &l)
{
    auto *it = l.first;
    for (int32_t n = 0; it && n < l.count; n++) {
        auto *next = it->next;
        it_destroy(it);
        it = next;
    }
    l.first = l.last = nullptr;
    l.count = 0;
}

// Restores the link from the new list into the displayed list after either
// changed: new last -> displayed first, and back.
template <typename B> void bq_bridge(B *b)
{
    if (b->fresh.last)
        b->fresh.last->next = b->shown.first;
    if (b->shown.first)
        b->shown.first->prev = b->fresh.last;
}

template <typename B> void bq_append_new(B *b, decltype(b->fresh.first) it)
{
    if (b->fresh.last)
        b->fresh.last->next = nullptr;
    ls_push(b->fresh, it);
    bq_bridge(b);
}

// Moves the new list's first iteration to the end of the displayed list.
template <typename B> void bq_show_one(B *b)
{
    auto *it = ls_pop(b->fresh);
    if (b->shown.last)
        b->shown.last->next = nullptr;
    if (it)
        ls_push(b->shown, it);
    bq_bridge(b);
}

// Moves up to n of the oldest displayed iterations to the free list, with
// their entries (a recycled iteration keeps them).
template <typename B> void bq_drop(B *b, int32_t n)
{
    for (int32_t i = 0; i < n && b->shown.count > 0; i++)
        ls_push(b->spare, ls_pop(b->shown));
    bq_bridge(b);
}

// Paging: fill the display to fill, then drop the oldest drop.
template <typename B> void bq_page(B *b, int32_t fill, int32_t drop)
{
    while (b->fresh.count > 0) {
        while (b->fresh.count > 0 && b->shown.count < fill)
            bq_show_one(b);
        if (b->fresh.count > 0)
            bq_drop(b, drop < 1 ? 1 : drop);
    }
}

// Continuous: one displayed iteration out for each one in.
template <typename B> void bq_scroll(B *b)
{
    while (b->fresh.count > 0) {
        if (b->shown.count >= b->shown.capacity)
            bq_drop(b, 1);
        bq_show_one(b);
    }
}

// A record for the next sample: a free one or a new one while the new list
// has room, else the oldest new one (its sample is overwritten).
template <typename B> auto *bq_choose(B *b)
{
    using I = std::remove_pointer_t<decltype(b->fresh.first)>;
    I *it = nullptr;
    if (b->fresh.count >= b->fresh.capacity && b->fresh.count > 0) {
        it = ls_pop(b->fresh);
        bq_bridge(b);
    } else if (b->spare.count > 0) {
        it = ls_pop(b->spare);
    }
    return it ? it : it_new<I>();
}

// ---- History-buffer releases ----

// Clears every iteration and keeps the records on the free list.
void bf_release_all(VUbf *bf)
{
    for (VUbfIteration *it = bf->spare.first; it; it = it->next) {
        VUbfIteration *prev = it->prev, *next = it->next;
        it_release(it);
        it->count = 0;
        it->prev = prev;
        it->next = next;
    }
    for (VUbfList *l : {&bf->fresh, &bf->shown})
        while (l->count > 0) {
            VUbfIteration *it = ls_pop(*l);
            it_release(it);
            it->count = 0;
            ls_push(bf->spare, it);
        }
    bf->fresh.first = bf->fresh.last = nullptr;
    bf->shown.first = bf->shown.last = nullptr;
}

// Normalised value of a raw value over low..high, linear or log10.
uint16_t bf_normalise(double raw, double low, double high, bool log)
{
    if (raw <= low)
        return 0;
    if (raw >= high)
        return 32767;
    double n = log ? (std::log10(raw) - std::log10(low)) * 32767.0 / (std::log10(high) - std::log10(low))
                   : (raw - low) * 32767.0 / (high - low);
    if (!(n >= 0.0))
        return 0;
    return n >= 32767.0 ? 32767 : (uint16_t)n;
}

// Takes a changed range or log flag into an entry and re-makes its
// normalised values from the raw ones.
void bf_renormalise(VUbfEntry *e, VDP *vd)
{
    int32_t log = VGvdlog(vd);
    if (e->low == vd->low && e->high == vd->high && e->log == log)
        return;
    e->low = vd->low;
    e->high = vd->high;
    e->log = log;
    size_t size = bf_elem_size(e->type);
    if (e->type == 9 || !e->raw || !e->norm)
        return;
    size_t n = (size_t)e->dim2 * (size_t)e->dim1;
    for (size_t i = 0; i < n; i++)
        e->norm[i] = bf_normalise(dm_load(static_cast<char *>(e->raw) + i * size, e->type), e->low, e->high,
                                  log != 0);
}

// Checks one iteration against the group; re-normalises where it fits.
bool bf_validate_one(VUbf *bf, VUbfIteration *it, QN_DATAGROUP *dg)
{
    if (!it->entries || it->nvars != bf->nvars)
        return false;
    VDP *vd = dg->first;
    for (int32_t v = 0; v < it->nvars; v++, vd = vd->next) {
        if (!vd || !en_fits_sampled(&it->entries[v], vd))
            return false;
        bf_renormalise(&it->entries[v], vd);
    }
    return true;
}

bool bf_is_queue(const void *p)
{
    int32_t tag;
    std::memcpy(&tag, p, sizeof tag);
    return tag == VI_BUFQ_TAG;
}

struct bf_seams {
    bf_seams() { VG_hooks.bfDestroy = VUbfDestroy; }
} bf_seams_installed;

}  // namespace

QN_BEGIN_DECLS

/* ---- History buffer ---- */

VUbf *VUbfCreate(QN_DATAGROUP *dg)
{
    if (!dg)
        return nullptr;
    VUbf *bf = static_cast<VUbf *>(VUmalloc(sizeof(VUbf)));
    std::memset(bf, 0, sizeof *bf);
    bf->nvars = dg->varCount;
    bf->shown.capacity = bf_cap(dg->slots);
    int32_t cap = bf->shown.capacity;
    if (dg->bufferNum > cap)
        cap = dg->bufferNum;
    for (VDP *vd = dg->first; vd; vd = vd->next)
        if (bf_samples_of(vd) > cap)
            cap = bf_samples_of(vd);
    bf->fresh.capacity = cap;
    return bf;
}

void VUbfDestroy(VUbf *bf)
{
    if (!bf)
        return;
    if (bf_is_queue(bf)) {
        VIbufqDestroy(reinterpret_cast<VIbufq *>(bf));
        return;
    }
    ls_destroy(bf->fresh);
    ls_destroy(bf->shown);
    ls_destroy(bf->spare);
    VUfree(bf);
}

int32_t VUbfValidate(QN_DATAGROUP *dg, VUbf *bf)
{
    if (!dg || !bf)
        return 0;
    if (bf_cap(dg->slots) != bf->shown.capacity || dg->varCount != bf->nvars)
        return 0;
    for (VUbfList *l : {&bf->shown, &bf->fresh}) {
        VUbfIteration *it = l->first;
        for (int32_t n = 0; it && n < l->count; n++, it = it->next)
            if (!bf_validate_one(bf, it, dg))
                return 0;
    }
    return 1;
}

void VUbfReset(QN_DATAGROUP *dg, VUbf *bf)
{
    if (!dg || !bf)
        return;
    bf->nvars = dg->varCount;
    bf->shown.capacity = bf->fresh.capacity = bf_cap(dg->slots);
    bf_release_all(bf);
}

void VUbfFlushData(VUbf *bf)
{
    if (bf)
        bf_release_all(bf);
}

VUbfIteration *VUbfGetUndispData(QN_DATAGROUP *dg, VUbf *bf, VIaccessFunction *fns, void **args)
{
    if (!dg || !bf || !dg->first)
        return nullptr;
    int32_t nvars = 0;
    for (VDP *vd = dg->first; vd && nvars < dg->varCount; vd = vd->next)
        nvars++;
    int32_t samples = bf_samples_of(dg->first);
    VUbfIteration *first = nullptr;
    for (int32_t k = 0; k < samples; k++) {
        VUbfIteration *newest = bf->fresh.last ? bf->fresh.last : bf->shown.last;
        int32_t count = newest ? newest->count + 1 : 1;
        VUbfIteration *it = bq_choose(bf);
        it_fit(it, dg, nvars, en_fits_sampled);
        it->count = count;
        VDP *vd = dg->first;
        for (int32_t v = 0; v < nvars; v++, vd = vd->next) {
            VUbfEntry *e = &it->entries[v];
            // Each variable is read at its own last sample at most, so a
            // shorter variable is never read past its end.
            int32_t own = bf_samples_of(vd);
            en_take(e, fns ? fns[v] : nullptr, args ? args[v] : nullptr, k < own ? k : own - 1, true);
            en_store_text(e, vd);
            e->low = vd->low;
            e->high = vd->high;
            e->log = VGvdlog(vd);
            e->base = vd->base;
            e->accmode = vd->flags & VI_VD_ACCMODE;
        }
        bq_append_new(bf, it);
        if (!first)
            first = it;
    }
    return first;
}

int32_t VUbfShift(VUbf *bf, int32_t mode, int32_t step, int32_t flag)
{
    if (flag == 2 || !bf)
        return 0;
    int32_t cap = bf->shown.capacity < 1 ? 1 : bf->shown.capacity;
    if (mode == 0)
        bq_scroll(bf);
    else if (mode == 1)
        bq_page(bf, cap, step < 1 ? 1 : step < cap ? step : cap);
    return 1;
}

VUbfIteration *VUbfGetFirstIterData(VUbf *bf, int32_t sel)
{
    if (!bf)
        return nullptr;
    switch (sel) {
    case 0: return bf->fresh.first ? bf->fresh.first : bf->shown.first;
    case 1: return bf->fresh.first;
    case 2: return bf->shown.first;
    default: return nullptr;
    }
}

VUbfIteration *VUbfGetNextIterData(VUbf *bf, int32_t sel, VUbfIteration *it)
{
    if (!bf || !it)
        return nullptr;
    switch (sel) {
    case 0: return it == bf->shown.last ? nullptr : it->next;
    case 1: return it == bf->fresh.last ? nullptr : it->next;
    case 2: return it == bf->shown.last ? nullptr : it->next;
    default: return nullptr;
    }
}

int32_t VUbfGetNumIters(VUbf *bf, int32_t sel)
{
    if (!bf)
        return 0;
    switch (sel) {
    case 0: {
        int64_t n = (int64_t)bf->fresh.count + bf->shown.count;
        return n < bf->shown.capacity ? (int32_t)n : bf->shown.capacity;
    }
    case 1: return bf->fresh.count;
    case 2: return bf->shown.count;
    default: return 0;
    }
}

VUbfIteration *VUbfGetIterData(VUbf *bf, int32_t sel, int32_t n)
{
    if (n < 1 || n > VUbfGetNumIters(bf, sel))
        return nullptr;
    VUbfIteration *it = VUbfGetFirstIterData(bf, sel);
    for (int32_t i = 1; it && i < n; i++)
        it = VUbfGetNextIterData(bf, sel, it);
    return it;
}

int32_t VUbfGetIterIndex(VUbf *bf, int32_t sel, VUbfIteration *it)
{
    if (!it)
        return 0;
    int32_t m = VUbfGetNumIters(bf, sel) - 1;
    VUbfIteration *p = VUbfGetFirstIterData(bf, sel);
    for (int32_t i = 1; p && i <= m; i++, p = VUbfGetNextIterData(bf, sel, p))
        if (p == it)
            return i;
    return 0;
}

int32_t VUbfGetFirstIterCount(VUbf *bf, int32_t sel)
{
    VUbfIteration *it = VUbfGetFirstIterData(bf, sel);
    return it ? it->count : 0;
}

int32_t VUbfGetIterCount(VUbfIteration *it)
{
    return it ? it->count : 0;
}

int32_t VUbfGetNormValue(VUbfIteration *it, int32_t v, int32_t i, int32_t j, int16_t *out)
{
    return en_norm(it, v, i, j, out);
}

int32_t VUbfGetDoubleValue(VUbfIteration *it, int32_t v, int32_t i, int32_t j, double *out)
{
    VUbfEntry *e = en_at(it, v, i, j);
    double d = 0.0;
    if (e && e->raw && e->type >= 1 && e->type <= 8)
        d = dm_load(static_cast<char *>(e->raw) + ((size_t)i * (size_t)e->dim1 + (size_t)j) * bf_elem_size(e->type),
                    e->type);
    if (out)
        *out = d;
    return e ? 1 : 0;
}

int32_t VUbfGetTextValue(VUbfIteration *it, int32_t v, int32_t i, int32_t j, char **out)
{
    VUbfEntry *e = en_at(it, v, i, j);
    char *text = nullptr;
    if (e && e->type == 9 && e->raw)
        std::memcpy(&text, e->raw, sizeof text);
    if (out)
        *out = text;
    return e ? 1 : 0;
}

int32_t VUbfGetRawValue(VUbfIteration *it, int32_t v, int32_t i, int32_t j, void *out)
{
    return en_raw(it, v, i, j, out);
}

/* ---- Buffer queues ---- */

VIbufq *VIbufqCreate(QN_DATAGROUP *dg)
{
    if (!dg)
        return nullptr;
    VIbufq *q = static_cast<VIbufq *>(VUmalloc(sizeof(VIbufq)));
    std::memset(q, 0, sizeof *q);
    q->tag = VI_BUFQ_TAG;
    q->fresh.capacity = q->shown.capacity = bf_cap(dg->slots);
    return q;
}

void VIbufqDestroy(VIbufq *q)
{
    if (!q)
        return;
    ls_destroy(q->fresh);
    ls_destroy(q->shown);
    ls_destroy(q->spare);
    VUfree(q);
}

VIbufqElem *VIbufqGetUdispElem(QN_DATAGROUP *dg, SAVED_DATA *saved)
{
    if (!dg || !dg->dfd || !dg->dfd->buffer || !saved || !bf_is_queue(dg->dfd->buffer))
        return nullptr;
    VIbufq *q = reinterpret_cast<VIbufq *>(dg->dfd->buffer);
    int32_t nvars = saved->ddg && saved->dvd ? saved->ddg->nvars : 0;
    int32_t listed = 0;
    for (VDP *vd = dg->first; vd && listed < nvars; vd = vd->next)
        listed++;
    nvars = listed;
    VIbufqElem *e = bq_choose(q);
    it_fit(e, dg, nvars, [](const VIbufqEntry *en, VDP *vd) { return en_fits(en, vd); });
    int32_t samples = nvars > 0 && saved->dvd[0].samples > 1 ? saved->dvd[0].samples : 1;
    for (int32_t s = 0; nvars > 0 && s < samples; s++)
        for (int32_t v = 0; v < nvars; v++) {
            const VXdvd &d = saved->dvd[v];
            int32_t own = d.samples < 1 ? 1 : d.samples;
            en_take(&e->entries[v], d.access, d.block, s < own ? s : own - 1, false);
        }
    VDP *vd = dg->first;
    for (int32_t v = 0; v < nvars; v++, vd = vd->next) {
        en_store_text(&e->entries[v], vd);
        e->entries[v].base = vd->base;
        e->entries[v].accmode = vd->flags & VI_VD_ACCMODE;
    }
    bq_append_new(q, e);
    return e;
}

int32_t VIbufqShift(VIbufq *q, int32_t mode, int32_t step)
{
    if (!q)
        return 0;
    int32_t cap = q->shown.capacity < 1 ? 1 : q->shown.capacity;
    if (mode == 0) {
        if (step < 1)
            bq_drop(q, q->shown.count - cap);
        bq_scroll(q);
    } else if (mode == 1) {
        if (step >= cap)
            bq_page(q, cap, cap);
        else if (step < 1)
            bq_page(q, 2 * cap - 1, cap);
        else
            bq_page(q, cap, step);
    }
    return q->shown.count;
}

VIbufqElem *VIbufqGetFirstIteration(VIbufq *q, int32_t mode, int32_t step)
{
    if (!q)
        return nullptr;
    switch (mode) {
    case 0:
        VIbufqShift(q, 0, step);
        return q->shown.first;
    case 1: {
        VIbufqElem *first = q->fresh.first;
        VIbufqShift(q, 1, step);
        return first;
    }
    case 2: return q->shown.first;
    default: return nullptr;
    }
}

VIbufqElem *VIbufqGetNextIteration(VIbufqElem *e)
{
    return e ? e->next : nullptr;
}

int32_t VIbufqGetNormValue(VIbufqElem *e, int32_t v, int32_t i, int32_t j, int16_t *out)
{
    return en_norm(e, v, i, j, out);
}

int32_t VIbufqGetRawValue(VIbufqElem *e, int32_t v, int32_t i, int32_t j, void *out)
{
    return en_raw(e, v, i, j, out);
}

QN_END_DECLS
