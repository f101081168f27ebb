/* Threshold tables (type 23, VOtt): the record with its ordered entries,
 * the reference chain to the base table (followed at most 12 tables deep,
 * so that a chain that loops stops there), selection by the variable's
 * value, the datum setters of regular and bitset tables, the table of
 * objects as a drawable object, the stream body with its version gates
 * and row 23 of the object-type interface with the object layer's seams.
 * Variables are variable-descriptor objects (qnkit/data/vdobject.cpp). */
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runtime_internal.h"
#include "dynamic_internal.h"
#include "qnkit/data/data_internal.h"
#include "qnkit/data/vdobject_internal.h"
#include "qnkit/shapes/shapes_internal.h"
#include "qn_error.h"
#include "threshold_internal.h"
#include "qn_memory.h"
#include "qn_slot.h"
#include "qn_stream.h"
#include "qn_string.h"
#include "qn_threshold.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"
#include "qn_viewport.h"

namespace {

struct TtEntry {
    uint32_t mask;      /* bitset tables; 0 in regular ones */
    int32_t key;        /* key (regular) or value (bitset) */
    intptr_t datum;     /* owned as the default datum */
};

struct Table {
    VOheader h;         /* type 23; typeField: VD_PARENT_DEQUE, VD_RELEASING */
    int16_t current;    /* 0 default, 1..n entry n, -1 none yet */
    int16_t previous;
    VOhandle vd;        /* the variable-descriptor object (one reference) */
    uint32_t type;      /* datum type */
    int32_t bitset;     /* -1 bitset, 0 regular */
    intptr_t dflt;      /* default datum; for 'R' the referenced table */
    int16_t count;
    int16_t capacity;
    TtEntry *entries;
    uint32_t draw;      /* TT_DRAWN, TT_PENDING */
    VOhandle slots;
    VOhandle parent;
};

constexpr uint32_t TT_DRAWN = 0x1;
constexpr uint32_t TT_PENDING = 0x2;
/* Tables of objects evaluated or measured inside one another. */
constexpr int TT_MAX_NESTING = 64;
constexpr int32_t TT_MAX_ENTRIES = 32767;

ShapeKind tt_kind = {VO_THRESHOLD, sizeof(Table), &ttInitialHeapSize,
                     "Out of THRESHOLD TABLE heap space.", nullptr, 0};

const char *const msg_not_regular = "NOT a regular THRESHOLD TABLE object.";
const char *const msg_not_bitset = "NOT a bitset THRESHOLD TABLE object.";
const char *const msg_nested = "To many nested THRESHOLD TABLES";

Table *tt_get(VOhandle h)
{
    return sh_get<Table>(tt_kind, h);
}

/* ---- Datum types and ownership ---- */

enum class Own { Plain, Text, Object };

int tt_low(uint32_t type)
{
    return (int)(type & 0xFF);
}

bool tt_type_ok(uint32_t type)
{
    switch (tt_low(type)) {
    case VO_TT_FLOAT: case VO_TT_INT: case VO_TT_TEXT: case VO_TT_OBJECT: case VO_TT_REF:
        return true;
    default:
        return false;
    }
}

Own tt_own(uint32_t type)
{
    switch (tt_low(type)) {
    case VO_TT_OBJECT: case VO_TT_REF: return Own::Object;
    case VO_TT_TEXT: return Own::Text;
    default: return Own::Plain;
    }
}

bool tt_is_ref(const Table *t)
{
    return tt_low(t->type) == VO_TT_REF;
}

bool tt_of_objects(const Table *t)
{
    return tt_low(t->type) == VO_TT_OBJECT;
}

/* A datum as the table keeps it: a text copied, an object referenced. */
intptr_t tt_hold(uint32_t type, intptr_t d)
{
    switch (tt_own(type)) {
    case Own::Text: return reinterpret_cast<intptr_t>(VIstrclone(reinterpret_cast<const char *>(d)));
    case Own::Object: return (intptr_t)sh_hold((VOhandle)d);
    default: return d;
    }
}

void tt_release(uint32_t type, intptr_t d)
{
    switch (tt_own(type)) {
    case Own::Text:
        if (d)
            VUfree(reinterpret_cast<void *>(d));
        break;
    case Own::Object:
        VOobDereference((VOhandle)d);
        break;
    default:
        break;
    }
}

/* Replaces a stored datum (nothing when it is the same word). */
void tt_store(uint32_t type, intptr_t &slot, intptr_t d)
{
    if (slot == d)
        return;
    intptr_t kept = tt_hold(type, d);
    tt_release(type, slot);
    slot = kept;
}

/* ---- The reference chain ---- */

/* The base table (tt_base below): the table itself unless it refers
 * onwards, else the end of the chain of its references. A chain of
 * more than VO_TT_MAX_CHAIN tables, which also ends every chain that loops,
 * is reported under "<op>::refobj" and gives null; so does a referenced
 * table that is no longer live. */
Table *tt_base_chain(Table *t, const char *op)
{
    for (int i = 0; i < VO_TT_MAX_CHAIN && t; i++) {
        if (!tt_is_ref(t))
            return t;
        t = tt_get((VOhandle)t->dflt);
    }
    if (t) {
        char routine[96];
        std::snprintf(routine, sizeof routine, "%s::refobj", op);
        VEerrsignal(VE_SEVERE, 4, msg_nested, routine);
    }
    return nullptr;
}

/* A table that is not referencing is its own base: answered at once, the
 * walk along the chain only for the others. */
inline Table *tt_base(Table *t, const char *op)
{
    if (t && !tt_is_ref(t))
        return t;
    return tt_base_chain(t, op);
}

/* The datum of a selection: entry i for 1 <= i <= count, else the default. */
intptr_t tt_datum(const Table *b, int32_t i)
{
    return (i >= 1 && i <= b->count) ? b->entries[i - 1].datum : b->dflt;
}

/* Counts the tables of objects evaluated inside one another, so that a table
 * that (through its datums) holds itself ends instead of exhausting the
 * stack. */
int tt_nesting;

struct Nesting {
    bool ok;
    explicit Nesting(const char *op) : ok(tt_nesting < TT_MAX_NESTING)
    {
        if (ok) {
            tt_nesting++;
        } else {
            char routine[96];
            std::snprintf(routine, sizeof routine, "%s::refobj", op);
            VEerrsignal(VE_SEVERE, 4, msg_nested, routine);
        }
    }
    ~Nesting()
    {
        if (ok)
            tt_nesting--;
    }
    Nesting(const Nesting &) = delete;
    Nesting &operator=(const Nesting &) = delete;
};

/* ---- Selection ---- */

/* The normalised value that a regular table compares with its keys: the
 * value read through a number-kind object (VOvdDvGet, which records it),
 * and for the other kinds the variable's normalised value as it stands. */
int32_t tt_norm(const Table *t)
{
    return vd_table_norm(t->vd);
}

int16_t tt_select(const Table *t, const Table *b)
{
    int32_t n = b->count;
    if (n < 1)
        return 0;
    if (t->bitset) {
        VDP *vdp = VOvdGetVdp(t->vd);
        if (!vdp)
            return 0;
        uint32_t v = (uint32_t)(uint64_t)dm_sat_i64(std::trunc(VGvdDValue(vdp, 0, 0, 0)));
        for (int32_t i = n; i >= 1; i--) {
            const TtEntry &e = b->entries[i - 1];
            if ((v & e.mask) == (uint32_t)e.key)
                return (int16_t)i;
        }
        return 0;
    }
    int32_t s = tt_norm(t);
    if (s < 0)
        return 0;
    for (int32_t i = n; i >= 1; i--)
        if (b->entries[i - 1].key < s)
            return (int16_t)i;
    return 0;
}

/* Moves the current selection to the previous one and selects anew; the
 * new selection, -1 when the chain cannot be followed. */
int32_t tt_recompute(Table *t, const char *op)
{
    Table *b = tt_base(t, op);
    if (!b)
        return -1;
    t->previous = t->current;
    t->current = tt_select(t, b);
    return t->current;
}

/* ---- Entries ---- */

/* The 1-based position of the entry named by (mask, key), or 0. */
int32_t tt_find(const Table *b, bool bitOp, uint32_t mask, int32_t key)
{
    for (int32_t i = 0; i < b->count; i++) {
        const TtEntry &e = b->entries[i];
        if (e.key == key && (!bitOp || e.mask == mask))
            return i + 1;
    }
    return 0;
}

/* Inserts {mask, key, 0} at its ordered place (regular: ascending keys;
 * bitset: ascending number of mask bits, after those with as many). The
 * array grows by one entry. The new position, or 0 when the table is full. */
int32_t tt_insert(Table *b, bool bitOp, uint32_t mask, int32_t key, const char *routine)
{
    if (b->count >= TT_MAX_ENTRIES) {
        VEerrsignal(VE_SEVERE, 4, "THRESHOLD TABLE full (32767 entries).", routine);
        return 0;
    }
    int32_t at = 0;
    if (bitOp) {
        int bits = std::popcount(mask);
        while (at < b->count && std::popcount(b->entries[at].mask) <= bits)
            at++;
    } else {
        while (at < b->count && b->entries[at].key < key)
            at++;
    }
    if (b->count >= b->capacity) {
        int32_t cap = b->capacity + 1;
        auto *grown = static_cast<TtEntry *>(VUmalloc(sizeof(TtEntry) * (size_t)cap));
        if (b->count)
            std::memcpy(grown, b->entries, sizeof(TtEntry) * (size_t)b->count);
        if (b->entries)
            VUfree(b->entries);
        b->entries = grown;
        b->capacity = (int16_t)cap;
    }
    std::memmove(b->entries + at + 1, b->entries + at, sizeof(TtEntry) * (size_t)(b->count - at));
    b->entries[at] = TtEntry{bitOp ? mask : 0u, key, 0};
    b->count++;
    return at + 1;
}

/* Restores the order of the entries (a stream may hold them in any order,
 * a scaling may reverse them). */
void tt_sort(Table *b)
{
    if (b->bitset)
        std::stable_sort(b->entries, b->entries + b->count, [](const TtEntry &x, const TtEntry &y) {
            return std::popcount(x.mask) < std::popcount(y.mask);
        });
    else
        std::stable_sort(b->entries, b->entries + b->count,
                         [](const TtEntry &x, const TtEntry &y) { return x.key < y.key; });
}

/* The add and set operations of both kinds. (mask 0,) key -2 names the
 * referenced table, -1 the default datum. */
int32_t tt_set(VOhandle table, bool bitOp, bool add, uint32_t mask, int32_t key, intptr_t datum,
               const char *routine)
{
    Table *t = tt_get(table);
    if (!t)
        return 0;
    bool named = !bitOp || mask == 0;
    if (named && key == -2) {
        if (!tt_is_ref(t)) {
            VEerrsignal(VE_WARNING, 4, "Not a referencing THRESHOLD.", routine);
            return 0;
        }
        if (!tt_get((VOhandle)datum)) {
            VEerrsignal(VE_SEVERE, 4, "Invalid reference DATUM type.", routine);
            return 0;
        }
        tt_store(t->type, t->dflt, datum);
        t->previous = -1;
        return 1;
    }
    Table *b = tt_base(t, routine);
    if (!b)
        return 0;
    if (!bitOp && b->bitset) {
        VEerrsignal(VE_WARNING, 19, msg_not_regular, routine);
        return 0;
    }
    if (bitOp && !b->bitset) {
        VEerrsignal(VE_WARNING, 19, msg_not_bitset, routine);
        return 0;
    }
    int32_t pos = 0;
    intptr_t *slot = &b->dflt;
    if (!(named && key == -1)) {
        pos = tt_find(b, bitOp, mask, key);
        if (!pos) {
            if (!add)
                return 0;
            pos = tt_insert(b, bitOp, mask, key, routine);
            if (!pos)
                return 0;
        }
        slot = &b->entries[pos - 1].datum;
    }
    tt_store(b->type, *slot, datum);
    if (add) {
        t->previous = -1;
    } else {
        bool reset = (pos == 0 && t->previous == 0) || (pos != 0 && t->previous == pos);
        if (bitOp)
            reset = reset || mask == 0 || (key == 0 && t->previous == 0);
        if (reset)
            t->previous = -1;
    }
    return 1;
}

int32_t tt_delete(VOhandle table, bool bitOp, uint32_t mask, int32_t key, const char *routine)
{
    Table *t = tt_get(table);
    Table *b = t ? tt_base(t, routine) : nullptr;
    if (!b)
        return 0;
    if (bitOp != (b->bitset != 0)) {
        VEerrsignal(VE_WARNING, 19, bitOp ? msg_not_bitset : msg_not_regular, routine);
        return 0;
    }
    int32_t pos = tt_find(b, bitOp, mask, key);
    if (!pos)
        return 0;
    tt_release(b->type, b->entries[pos - 1].datum);
    std::memmove(b->entries + pos - 1, b->entries + pos, sizeof(TtEntry) * (size_t)(b->count - pos));
    b->count--;
    b->previous = -1;
    return 1;
}

/* The n-th entry as GetThresh and GetBitset give it. */
int32_t tt_get_entry(VOhandle table, int32_t n, uint32_t *mask, int32_t *key, intptr_t *datum,
                     const char *routine)
{
    uint32_t m = 0;
    int32_t k = -1;
    intptr_t d = 0;
    int32_t found = 0;
    Table *t = tt_get(table);
    if (t && n == -2 && tt_is_ref(t)) {
        k = -2;
        d = t->dflt;
        found = 1;
    } else if (Table *b = t ? tt_base(t, routine) : nullptr) {
        if (n == 0) {
            d = b->dflt;
            found = 1;
        } else if (n >= 1 && n <= b->count) {
            m = b->entries[n - 1].mask;
            k = b->entries[n - 1].key;
            d = b->entries[n - 1].datum;
            found = 1;
        }
    }
    if (mask)
        *mask = m;
    if (key)
        *key = k;
    if (datum)
        *datum = d;
    return found;
}

/* ---- Creation ---- */

/* A new table on vd with the default datum (copied or referenced by type);
 * the table becomes the variable's parent. */
VOhandle tt_make(VOhandle vd, int32_t type, intptr_t datum, bool bitset, const char *routine)
{
    uint32_t ty = (uint32_t)type;
    if (!tt_type_ok(ty)) {
        VEerrsignal(VE_SEVERE, 4, "Invalid DATUM type.", routine);
        return 0;
    }
    if (tt_low(ty) == VO_TT_REF && !tt_get((VOhandle)datum)) {
        VEerrsignal(VE_SEVERE, 4, "Invalid reference DATUM type.", routine);
        return 0;
    }
    Table rec;
    std::memset(&rec, 0, sizeof rec);
    rec.h.type = VO_THRESHOLD;
    rec.h.flags = VO_FLAG_CURRENT;
    rec.current = rec.previous = -1;
    rec.vd = sh_hold(vd);
    rec.type = ty;
    rec.bitset = bitset ? -1 : 0;
    rec.dflt = tt_hold(ty, datum);
    VOhandle h = sh_add(tt_kind, &rec, routine);
    if (!h) {
        tt_release(ty, rec.dflt);
        VOobDereference(rec.vd);
        return 0;
    }
    if (VOvdValid(vd))
        VOvdAddParent(vd, h);
    return h;
}

/* The default datum of the variable-argument forms. */
intptr_t tt_va_datum(int32_t type, va_list ap)
{
    switch (tt_low((uint32_t)type)) {
    case VO_TT_FLOAT: {
        float f = dm_narrow_float(va_arg(ap, double));
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        return (intptr_t)bits;
    }
    case VO_TT_TEXT:
        return reinterpret_cast<intptr_t>(va_arg(ap, const char *));
    case VO_TT_INT:
        return (intptr_t)va_arg(ap, int);
    case VO_TT_OBJECT: case VO_TT_REF:
        return (intptr_t)va_arg(ap, VOhandle);
    default:
        return 0;
    }
}

/* ---- Boxes ---- */

/* Calls fn on the default datum and each entry datum of the base that are
 * objects (0 skipped). */
template <class Fn> void tt_each_datum(const Table *b, Fn fn)
{
    if (b->dflt)
        fn((VOhandle)b->dflt);
    for (int32_t i = 0; i < b->count; i++)
        if (b->entries[i].datum)
            fn((VOhandle)b->entries[i].datum);
}

/* The base of a table that can be drawn: of objects, reached within the
 * chain; else null. */
Table *tt_object_base(Table *t, const char *op)
{
    Table *b = t ? tt_base(t, op) : nullptr;
    return b && tt_of_objects(b) ? b : nullptr;
}

/* ---- The stream body ---- */

void tt_write_datum(VOhandle stream, uint32_t type, intptr_t d)
{
    switch (tt_low(type)) {
    case VO_TT_FLOAT: {
        uint32_t bits = (uint32_t)d;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        VOsmNumWrite(stream, &f, VO_SM_FLOAT);
        break;
    }
    case VO_TT_INT:
        vo_write_i32(stream, (int32_t)d);
        break;
    case VO_TT_OBJECT: case VO_TT_REF:
        VOobSave((VOhandle)d, stream);
        break;
    default:
        VOsmStrWrite(stream, reinterpret_cast<const char *>(d));
        break;
    }
}

/* A datum of a body, owned as the table keeps it (an object referenced, a
 * text copied). *ok turns false once the stream fails. */
intptr_t tt_read_datum(VOhandle stream, uint32_t type, bool *ok)
{
    switch (tt_low(type)) {
    case VO_TT_FLOAT: {
        float f = sh_read_float(stream);
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        if (vo_sm_failed(stream))
            *ok = false;
        return (intptr_t)bits;
    }
    case VO_TT_INT: {
        int32_t w = vo_read_i32(stream);
        if (vo_sm_failed(stream))
            *ok = false;
        return (intptr_t)w;
    }
    case VO_TT_OBJECT:
        return (intptr_t)sh_hold(sh_retrieve_typed(stream, {}, ok));
    case VO_TT_REF:
        return (intptr_t)sh_hold(sh_retrieve_typed(stream, {VO_THRESHOLD}, ok));
    default: {
        const char *s = VOsmStrRead(stream);
        if (vo_sm_failed(stream) || vo_sm_damaged(stream))
            *ok = false;
        return reinterpret_cast<intptr_t>(VIstrclone(s));
    }
    }
}

/* Gives up a datum read but not kept: an object to the stream (which
 * releases it when it closes), a text freed. */
void tt_discard_datum(VOhandle stream, uint32_t type, intptr_t d)
{
    if (tt_own(type) == Own::Object) {
        if (d && vo_type((VOhandle)d)) {
            vo_sm_hold(stream, (VOhandle)d);
            VOobDereference((VOhandle)d);
        }
    } else {
        tt_release(type, d);
    }
}

} // namespace

QN_BEGIN_DECLS

/* ---- Creation ---- */

VOhandle VOttCreate(VOhandle vd, int32_t type, ...)
{
    va_list ap;
    va_start(ap, type);
    intptr_t d = tt_va_datum(type, ap);
    va_end(ap);
    return tt_make(vd, type, d, false, "VOttCreate");
}

VOhandle VOttBitCreate(VOhandle vd, int32_t type, ...)
{
    va_list ap;
    va_start(ap, type);
    intptr_t d = tt_va_datum(type, ap);
    va_end(ap);
    return tt_make(vd, type, d, true, "VOttBitCreate");
}

VOhandle VOttDatCreate(VOhandle vd, int32_t type, intptr_t datum)
{
    return tt_make(vd, type, datum, false, "VOttDatCreate");
}

VOhandle VOttBitDatCreate(VOhandle vd, int32_t type, intptr_t datum)
{
    return tt_make(vd, type, datum, true, "VOttBitDatCreate");
}

VOhandle VOttObCreate(VOhandle vd, VOhandle object)
{
    return tt_make(vd, VO_TT_OBJECT_OF(VOobType(object)), (intptr_t)object, false, "VOttObCreate");
}

VOhandle VOttBitObCreate(VOhandle vd, VOhandle object)
{
    return tt_make(vd, VO_TT_OBJECT_OF(VOobType(object)), (intptr_t)object, true, "VOttBitObCreate");
}

VOhandle VOttStrCreate(VOhandle vd, const char *text)
{
    return tt_make(vd, VO_TT_TEXT, reinterpret_cast<intptr_t>(text), false, "VOttStrCreate");
}

VOhandle VOttBitStrCreate(VOhandle vd, const char *text)
{
    return tt_make(vd, VO_TT_TEXT, reinterpret_cast<intptr_t>(text), true, "VOttBitStrCreate");
}

/* ---- Queries ---- */

int32_t VOttStatistic(int32_t which)
{
    return sh_statistic(tt_kind, which);
}

int32_t VOttValid(VOhandle ob)
{
    return tt_get(ob) ? 1 : 0;
}

VOhandle VOttVd(VOhandle table)
{
    Table *t = tt_get(table);
    return t ? t->vd : 0;
}

int32_t VOttIsRef(VOhandle table)
{
    Table *t = tt_get(table);
    return t && tt_is_ref(t) ? 1 : 0;
}

int32_t VOttBitset(VOhandle table)
{
    Table *t = tt_get(table);
    Table *b = t ? tt_base(t, "VOttBitset") : nullptr;
    return b && b->bitset ? 1 : 0;
}

int32_t VOttSize(VOhandle table)
{
    Table *t = tt_get(table);
    Table *b = t ? tt_base(t, "VOttSize") : nullptr;
    return b ? b->count : 0;
}

int32_t VOttTypeGet(VOhandle table)
{
    Table *t = tt_get(table);
    return t ? tt_checked_type(reinterpret_cast<TtTable *>(t)) : 0;
}

intptr_t VOttDataGet(VOhandle table)
{
    Table *t = tt_get(table);
    return t ? tt_checked_datum(reinterpret_cast<TtTable *>(t)) : 0;
}

intptr_t VOttLastGet(VOhandle table)
{
    Table *t = tt_get(table);
    Table *b = t ? tt_base(t, "VOttLastGet") : nullptr;
    return b ? tt_datum(b, t->previous) : 0;
}

VOhandle VOttGetParent(VOhandle table)
{
    Table *t = tt_get(table);
    return t ? t->parent : 0;
}

/* ---- Entries ---- */

int32_t VOttAddThresh(VOhandle table, int32_t key, intptr_t datum)
{
    dy_links_touch();  /* the table's answer may change with no new value */
    return tt_set(table, false, true, 0, key, datum, "VOttAddThresh");
}

int32_t VOttSetDatum(VOhandle table, int32_t key, intptr_t datum)
{
    dy_links_touch();  /* the table's answer may change with no new value */
    return tt_set(table, false, false, 0, key, datum, "VOttSetDatum");
}

int32_t VOttDelThresh(VOhandle table, int32_t key)
{
    dy_links_touch();  /* the table's answer may change with no new value */
    return tt_delete(table, false, 0, key, "VOttDelThresh");
}

int32_t VOttGetThresh(VOhandle table, int32_t n, int32_t *key, intptr_t *datum)
{
    return tt_get_entry(table, n, nullptr, key, datum, "VOttGetThresh");
}

int32_t VOttHasThresh(VOhandle table, int32_t key)
{
    Table *t = tt_get(table);
    Table *b = t ? tt_base(t, "VOttHasThresh") : nullptr;
    return b && !b->bitset ? tt_find(b, false, 0, key) : 0;
}

int32_t VOttScale(VOhandle table, double factor, double offset)
{
    dy_links_touch();  /* the table's answer may change with no new value */
    Table *t = tt_get(table);
    Table *b = t ? tt_base(t, "VOttScale") : nullptr;
    if (!b)
        return 0;
    if (b->bitset) {
        VEerrsignal(VE_WARNING, 19, msg_not_regular, "VOttScale");
        return 0;
    }
    for (int32_t i = 0; i < b->count; i++)
        b->entries[i].key = vo_trunc32(std::trunc(b->entries[i].key * factor + 0.5 + offset));
    tt_sort(b);
    return 1;
}

int32_t VOttAddBitset(VOhandle table, uint32_t mask, int32_t value, intptr_t datum)
{
    dy_links_touch();  /* the table's answer may change with no new value */
    return tt_set(table, true, true, mask, value, datum, "VOttAddBitset");
}

int32_t VOttSetBitset(VOhandle table, uint32_t mask, int32_t value, intptr_t datum)
{
    dy_links_touch();  /* the table's answer may change with no new value */
    return tt_set(table, true, false, mask, value, datum, "VOttSetBitset");
}

int32_t VOttDelBitset(VOhandle table, uint32_t mask, int32_t value)
{
    dy_links_touch();  /* the table's answer may change with no new value */
    return tt_delete(table, true, mask, value, "VOttDelBitset");
}

int32_t VOttGetBitset(VOhandle table, int32_t n, uint32_t *mask, int32_t *value, intptr_t *datum)
{
    return tt_get_entry(table, n, mask, value, datum, "VOttGetBitset");
}

int32_t VOttHasBitset(VOhandle table, uint32_t mask, int32_t value)
{
    Table *t = tt_get(table);
    Table *b = t ? tt_base(t, "VOttHasBitset") : nullptr;
    return b && b->bitset ? tt_find(b, true, mask, value) : 0;
}

/* ---- Selection ---- */

int32_t VOttUpdate(VOhandle table)
{
    Table *t = tt_get(table);
    return t ? tt_checked_update(reinterpret_cast<TtTable *>(t)) : -1;
}

int32_t VOttReset(VOhandle table)
{
    dy_links_touch();  /* the table's answer may change with no new value */
    Table *t = tt_get(table);
    if (!t)
        return 0;
    t->current = t->previous = -1;
    return 1;
}

int32_t VOttChangeRange(VOhandle table, double minimum, double maximum)
{
    Table *t = tt_get(table);
    if (!t) {
        dy_links_touch();  /* the table's answer may change with no new value */
        return 0;
    }
    return tt_checked_change_range(reinterpret_cast<TtTable *>(t), minimum, maximum);
}

QN_END_DECLS

int32_t tt_checked_change_range(TtTable *table, double minimum, double maximum)
{
    dy_links_touch();  /* the table's answer may change with no new value */
    Table *t = reinterpret_cast<Table *>(table);
    VDP *vdp = VOvdGetVdp(t->vd);
    if (!vdp)
        return 0;
    if (minimum >= maximum)
        std::swap(minimum, maximum);
    if (!(minimum < maximum)) {
        VPvd_drange(vdp, minimum, maximum);  /* reports the refusal */
        return 0;
    }
    VPvd_drange(vdp, minimum, maximum);
    return 1;
}

TtTable *tt_checked(VOhandle table)
{
    return reinterpret_cast<TtTable *>(tt_get(table));
}

int32_t tt_checked_update(TtTable *table)
{
    return tt_recompute(reinterpret_cast<Table *>(table), "VOttUpdate");
}

bool tt_checked_repeat(TtTable *table)
{
    Table *t = reinterpret_cast<Table *>(table);
    if (tt_is_ref(t))
        return false;
    t->previous = t->current;
    return true;
}

intptr_t tt_checked_datum(TtTable *table)
{
    Table *t = reinterpret_cast<Table *>(table);
    Table *b = tt_base(t, "VOttDataGet");
    return b ? tt_datum(b, t->current) : 0;
}

const void *tt_ahead_lines(TtTable *table, DyLines &out)
{
    Table *t = reinterpret_cast<Table *>(table);
    if (!t)
        return nullptr;
    out.add_record(t, sizeof *t);
    if (tt_is_ref(t))
        return nullptr;
    /* The selection reads the variable, then searches the entries. */
    const void *element = vdo_ahead_lines(t->vd, out);
    if (t->entries && t->count > 0)
        out.add_record(t->entries, (size_t)t->count * sizeof(TtEntry));
    return element;
}

const void *tt_first_element(TtTable *table)
{
    Table *t = reinterpret_cast<Table *>(table);
    return t && !tt_is_ref(t) ? vdo_first_element(t->vd) : nullptr;
}

int32_t tt_checked_type(TtTable *table)
{
    Table *b = tt_base(reinterpret_cast<Table *>(table), "VOttTypeGet");
    return b ? (int32_t)b->type : 0;
}

QN_BEGIN_DECLS

/* ---- References and copies ---- */

VOhandle VOttReference(VOhandle table)
{
    if (Table *t = tt_get(table))
        t->h.refCount++;
    return table;
}

/* Below one reference: the table leaves its variable's parents, then the
 * variable, the datums, the entry array, the slot table and a parent deque
 * are released, then the record. A release that its own parts start again
 * is ignored. */
void VOttDereference(VOhandle table)
{
    Table *t = tt_get(table);
    if (!t || (t->h.typeField & VD_RELEASING) || --t->h.refCount >= 1)
        return;
    t->h.typeField |= VD_RELEASING;
    VOhandle vd = t->vd;
    t->vd = 0;
    VOvdDeleteParent(vd, table);
    VOobDereference(vd);
    intptr_t d = t->dflt;
    t->dflt = 0;
    tt_release(t->type, d);
    while (t->count > 0) {
        t->count--;
        tt_release(t->type, t->entries[t->count].datum);
    }
    if (t->entries)
        VUfree(t->entries);
    t->entries = nullptr;
    if (t->slots) {
        VOhandle st = t->slots;
        t->slots = 0;
        VOstDetachFromObject(st, table);
    }
    vd_parent_release(t->h, t->parent);
    sh_release(tt_kind, t);
}

int32_t VOttRefCount(VOhandle table)
{
    Table *t = tt_get(table);
    return t ? t->h.refCount : -1;
}

VOhandle VOttClone(VOhandle table)
{
    Table *t = tt_get(table);
    if (!t)
        return 0;
    VOhandle vd = VOobClone(t->vd);
    intptr_t d = t->dflt;
    if (tt_low(t->type) == VO_TT_OBJECT)
        d = (intptr_t)VOobClone((VOhandle)d);
    VOhandle copy = tt_make(vd, (int32_t)t->type, d, t->bitset != 0, "VOttClone");
    if (!copy) {
        sh_drop(vd);
        if (tt_low(t->type) == VO_TT_OBJECT)
            sh_drop((VOhandle)d);
        return 0;
    }
    Table *c = tt_get(copy);
    if (t->capacity > 0) {
        c->entries = static_cast<TtEntry *>(VUmalloc(sizeof(TtEntry) * (size_t)t->capacity));
        c->capacity = t->capacity;
    }
    for (int32_t i = 0; i < t->count; i++) {
        intptr_t e = t->entries[i].datum;
        if (tt_low(t->type) == VO_TT_OBJECT)
            e = (intptr_t)sh_hold(VOobClone((VOhandle)e));
        else
            e = tt_hold(t->type, e);
        c->entries[i] = TtEntry{t->entries[i].mask, t->entries[i].key, e};
        c->count = (int16_t)(i + 1);
    }
    if (t->slots)
        VOttSetSlotTable(copy, VOstCloneForObject(t->slots, copy));
    return copy;
}

/* ---- The stream body ---- */

int32_t VOttSave(VOhandle table, VOhandle stream)
{
    Table *t = tt_get(table);
    if (!t)
        return 0;
    if (!sh_save_begin(table, &t->h, t->slots, stream))
        return 1;
    int32_t version = VOsmGetVersion(stream);
    VOobSave(t->vd, stream);
    bool bits = t->bitset != 0;
    if (version >= 130) {
        sh_write_u8(stream, bits ? 1 : 0);
    } else if (bits) {
        VEerrsignal(VE_SEVERE, 4, "discarding bitset TT", "VOttSave");
        bits = false;
    }
    sh_write_i16(stream, (int16_t)(uint16_t)(t->type & 0xFFFF));
    tt_write_datum(stream, t->type, t->dflt);
    sh_write_i16(stream, t->count);
    for (int32_t i = 0; i < t->count; i++) {
        const TtEntry &e = t->entries[i];
        if (bits) {
            vo_write_i32(stream, (int32_t)e.mask);
            vo_write_i32(stream, e.key);
        } else {
            sh_write_i16(stream, (int16_t)(uint16_t)(uint32_t)e.key);
        }
        tt_write_datum(stream, t->type, e.datum);
    }
    return sh_save_end(table, nullptr, t->slots, stream);
}

/* The body in the order of Save. The table is recorded under its key
 * before its entries are read, and is refused as a datum of itself; an
 * unknown datum type, a referencing table without its table and a count
 * that the data cannot hold damage the stream. Entries are put back in
 * order. */
VOhandle VOttRetrieve(VOhandle stream)
{
    const char *routine = "VOttRetrieve";
    VOsmObRef ref = {0, 0, 0};
    uint32_t saved = VOsmObRead(stream, &ref);
    VOhandle found = 0;
    if (vo_sm_open(stream, saved, ref.type, VO_THRESHOLD, &found, routine) != VO_SM_BODY)
        return found;

    bool ok = true;
    VOhandle vd = sh_hold(sh_retrieve_typed(stream, {VO_VARDESC}, &ok));
    bool bits = false;
    if (ok && VOsmGetVersion(stream) >= 130)
        bits = sh_read_u8(stream) != 0;
    uint32_t type = ok ? (uint32_t)(int32_t)sh_read_i16(stream) : 0;
    if (vo_sm_failed(stream))
        ok = false;
    if (ok && !tt_type_ok(type)) {
        vo_sm_damage(stream, "Object stream damaged: unknown threshold table datum type.", routine);
        ok = false;
    }
    intptr_t d = ok ? tt_read_datum(stream, type, &ok) : 0;
    if (ok && tt_low(type) == VO_TT_REF && !d) {
        vo_sm_damage(stream, "Object stream damaged: a referencing threshold table without its table.",
                     routine);
        ok = false;
    }
    VOhandle table = ok ? tt_make(vd, (int32_t)type, d, bits, routine) : 0;
    if (table)
        tt_release(type, d);  /* the table holds its own copy or reference */
    else
        tt_discard_datum(stream, type, d);
    if (vd) {
        if (!table)
            vo_sm_hold(stream, vd);
        VOobDereference(vd);
    }
    if (!table)
        return vo_sm_close(stream, saved, 0);

    vo_sm_record(stream, saved, table);
    Table *t = tt_get(table);
    int16_t count = sh_read_i16(stream);
    if (!vo_sm_failed(stream) && count < 0)
        vo_sm_damage(stream, "Object stream damaged: negative threshold table entry count.", routine);
    else if (!vo_sm_failed(stream) && count > 0 && vo_sm_can_hold(stream, count, bits ? 9 : 3, routine)) {
        t->entries = static_cast<TtEntry *>(VUmalloc(sizeof(TtEntry) * (size_t)count));
        t->capacity = count;
        for (int32_t i = 0; i < count; i++) {
            TtEntry e = {0, 0, 0};
            if (bits) {
                e.mask = (uint32_t)vo_read_i32(stream);
                e.key = vo_read_i32(stream);
            } else {
                e.key = sh_read_i16(stream);
            }
            bool eok = !vo_sm_failed(stream);
            e.datum = eok ? tt_read_datum(stream, type, &eok) : 0;
            if (!eok) {
                tt_discard_datum(stream, type, e.datum);
                break;
            }
            t->entries[i] = e;
            t->count = (int16_t)(i + 1);
        }
        tt_sort(t);
    }
    if (!vo_sm_failed(stream) && !vo_sm_damaged(stream) && (ref.flags & 0xC0) == 0xC0)
        sh_read_slots(stream, saved, table, VOttSetSlotTable, routine);
    return vo_sm_close(stream, saved, table);
}

/* ---- The drawable table of objects ---- */

int32_t VOttTraverse(VOhandle table, VOtraverseFn fn, intptr_t arg)
{
    Table *t = tt_get(table);
    if (!t || !fn)
        return 0;
    if (Table *b = tt_object_base(t, "VOttTraverse")) {
        bool stop = false;
        tt_each_datum(b, [&](VOhandle d) {
            if (!stop && fn(d, arg))
                stop = true;
        });
        if (stop)
            return 1;
    }
    return t->vd && fn(t->vd, arg) ? 1 : 0;
}

void VOttBox(VOhandle table, double *box, double *pixelBox)
{
    VOuVpEmpty(box);
    for (int i = 0; i < 4; i++)
        pixelBox[i] = 0;
    Nesting depth("VOttBox");
    Table *b = depth.ok ? tt_object_base(tt_get(table), "VOttBox") : nullptr;
    if (!b)
        return;
    bool first = true;
    tt_each_datum(b, [&](VOhandle d) {
        double db[4], pb[4];
        VOobBox(d, db, pb);
        if (first) {
            std::memcpy(box, db, sizeof db);
            std::memcpy(pixelBox, pb, sizeof pb);
            first = false;
        } else {
            VOuVpUnion(box, db);
            VOuVpUnion(pixelBox, pb);
        }
    });
}

int32_t VOttXfBox(VOhandle table, VOhandle xf, double *box)
{
    for (int i = 0; i < 4; i++)
        box[i] = 0;
    Nesting depth("VOttXfBox");
    Table *b = depth.ok ? tt_object_base(tt_get(table), "VOttXfBox") : nullptr;
    if (!b)
        return 0;
    bool first = true;
    tt_each_datum(b, [&](VOhandle d) {
        int ty = VOobType(d);
        double db[4];
        if (!ty || !VO__XfBox[ty])
            return;
        VO__XfBox[ty](d, xf, db);
        if (first)
            std::memcpy(box, db, sizeof db);
        else
            VOuVpUnion(box, db);
        first = false;
    });
    return first ? 0 : 1;
}

int32_t VOttXformBox(VOhandle table, VOhandle xf, double *box)
{
    for (int i = 0; i < 4; i++)
        box[i] = 0;
    Table *t = tt_get(table);
    Nesting depth("VOttXformBox");
    Table *b = t && depth.ok ? tt_object_base(t, "VOttXformBox") : nullptr;
    if (!b || (!tt_is_ref(t) && b->count < 1))
        return 0;
    bool found = false;
    tt_each_datum(b, [&](VOhandle d) {
        double db[4];
        if (!VOobXformBox(d, xf, db))
            return;
        if (!found)
            std::memcpy(box, db, sizeof db);
        else
            VOuVpUnion(box, db);
        found = true;
    });
    return found ? 1 : 0;
}

/* The hit test of the current datum; a table that cannot be followed has
 * no datum to hit. */
int32_t VOttIntersect(VOhandle table, VOhandle xf, const double *rect)
{
    Table *t = tt_get(table);
    Nesting depth("VOttIntersect");
    Table *b = t && depth.ok ? tt_object_base(t, "VOttIntersect") : nullptr;
    if (!b)
        return 0;
    VOhandle d = (VOhandle)tt_datum(b, t->current);
    return d ? VOobIntersect(d, xf, rect) : 0;
}

/* Evaluates the datum of the current selection, with the table's own steps
 * by mode first: drawn and update-pending flags, recomputing the
 * selection, erasing the old object and drawing the new one on an update
 * that changed it, and the bounds of every other datum where the display
 * environment needs them. A table whose current datum is none still takes
 * its steps (so that it can select an object on its first draw). */
int32_t VOttEval(VOhandle table, int32_t mode, VOevalCtx *ctx, VOgenericFn fn)
{
    Table *t = tt_get(table);
    Nesting depth("VOttEval");
    Table *b = t && depth.ok ? tt_object_base(t, "VOttEval") : nullptr;
    if (!b)
        return 0;
    VOhandle D = (VOhandle)tt_datum(b, t->current);
    auto recompute = [&] {
        t->draw &= ~TT_PENDING;
        tt_recompute(t, "VOttEval");
        D = (VOhandle)tt_datum(b, t->current);
    };
    auto bounds_all = [&] {
        tt_each_datum(b, [&](VOhandle x) {
            if (x != D)
                VOobEval(x, 6, ctx, fn);
        });
    };
    switch (mode) {
    case 1:
    case 4:
        t->draw |= TT_DRAWN;
        break;
    case 2:
    case 17:
        if ((t->draw & TT_PENDING) || mode == 17) {
            t->draw &= ~TT_PENDING;
            tt_recompute(t, "VOttEval");
            VOhandle N = (VOhandle)tt_datum(b, t->current);
            if (!N)
                return 0;
            if (N != D) {
                if (D && ctx && ctx->viewport)
                    VOvpFastEvalObject(ctx->viewport, D, 5, nullptr, fn, (ctx->flags & 0x1) ? 0 : 1);
                VOobEval(N, 3, ctx, fn);
            } else if (!(t->draw & TT_DRAWN)) {
                VOobEval(N, 3, ctx, fn);
            }
            t->draw |= TT_DRAWN;
            return 1;
        }
        break;
    case 3:
        if (t->draw & TT_PENDING)
            recompute();
        t->draw |= TT_DRAWN;
        break;
    case 5:
        t->draw &= ~TT_DRAWN;
        break;
    case 6:
        t->draw &= ~TT_DRAWN;
        bounds_all();
        break;
    case 7:
        t->draw = 0;
        t->current = t->previous = -1;
        break;
    case 10:
        t->draw |= TT_PENDING;
        break;
    case 15:
        t->draw |= TT_DRAWN;
        recompute();
        bounds_all();
        break;
    case 16:
        if (t->draw & TT_PENDING)
            recompute();
        t->draw |= TT_DRAWN;
        bounds_all();
        break;
    default:
        break;
    }
    return D ? VOobEval(D, mode, ctx, fn) : 0;
}

VOhandle VOttGetSlotTable(VOhandle table)
{
    Table *t = tt_get(table);
    return t ? t->slots : 0;
}

int32_t VOttSetSlotTable(VOhandle table, VOhandle slots)
{
    Table *t = tt_get(table);
    if (!t)
        return 0;
    sh_set_slot_table(table, t->slots, slots);
    return 1;
}

/* ---- Parents and walks ---- */

int32_t VOttAddParent(VOhandle table, VOhandle parent)
{
    Table *t = tt_get(table);
    return t ? vd_parent_add(t->h, t->parent, parent, "Setting multiple parents for TT deprecated.",
                             "VOttAddParent")
             : 0;
}

int32_t VOttDeleteParent(VOhandle table, VOhandle parent)
{
    Table *t = tt_get(table);
    return t ? vd_parent_delete(t->h, t->parent, parent) : 0;
}

int32_t VOttForEachVdp(VOhandle table, VOvdpFn fn, void *data)
{
    Table *t = tt_get(table);
    VDP *vdp = t ? VOvdGetVdp(t->vd) : nullptr;
    if (!vdp || !fn)
        return 0;
    return fn(table, vdp, data);
}

QN_END_DECLS

namespace {

const VOrow tt_row = {
    VOttDereference,   /* dereference */
    nullptr,           /* destroy */
    VOttReference,     /* reference */
    VOttRefCount,      /* refcount */
    VOttClone,         /* clone */
    VOttValid,         /* valid */
    VOttRetrieve,      /* retrieve */
    VOttSave,          /* save */
    VOttTraverse,      /* test */
    nullptr,           /* AtGet */
    nullptr,           /* AtSet */
    nullptr,           /* PtGet */
    nullptr,           /* PtSet */
    VOttBox,           /* Box */
    VOttXfBox,         /* XfBox */
    VOttXformBox,      /* XformBox */
    VOttIntersect,     /* intersect */
    VOttEval,          /* eval */
    VOttGetSlotTable,  /* GetSlotTable */
    VOttSetSlotTable,  /* SetSlotTable */
    nullptr,           /* DspEnv */
};

/* The object layer's seams answer in handles: only a table of objects has
 * datums that are handles; the others answer 0 there. */
bool seam_objects(VOhandle table)
{
    return tt_low((uint32_t)VOttTypeGet(table)) == VO_TT_OBJECT;
}

VOhandle seam_data_get(VOhandle table)
{
    return seam_objects(table) ? (VOhandle)VOttDataGet(table) : 0;
}

VOhandle seam_last_get(VOhandle table)
{
    return seam_objects(table) ? (VOhandle)VOttLastGet(table) : 0;
}

VOhandle seam_dat_create(VOhandle vd, int32_t type, VOhandle dflt)
{
    if (tt_own((uint32_t)type) == Own::Text)
        return 0;  /* a handle word is no text */
    return VOttDatCreate(vd, type, (intptr_t)dflt);
}

int32_t seam_add_thresh(VOhandle table, double key, VOhandle datum)
{
    if (tt_own((uint32_t)VOttTypeGet(table)) == Own::Text)
        return 0;  /* a handle word is no text */
    return VOttAddThresh(table, vo_trunc32(key), (intptr_t)datum);
}

int32_t seam_get_thresh(VOhandle table, int32_t n, double *key, VOhandle *datum)
{
    int32_t k = -1;
    intptr_t d = 0;
    int32_t r = VOttGetThresh(table, n, &k, &d);
    if (key)
        *key = k;
    if (datum)
        *datum = (seam_objects(table) || n == -2) ? (VOhandle)d : 0;
    return r;
}

} // namespace

void vo_tt_install()
{
    vo_install_row(VO_THRESHOLD, tt_row);
    VO_services.ttDataGet = seam_data_get;
    VO_services.ttLastGet = seam_last_get;
    VO_services.ttTypeGet = VOttTypeGet;
    VO_services.ttDatCreate = seam_dat_create;
    VO_services.ttAddThresh = seam_add_thresh;
    VO_services.ttGetThresh = seam_get_thresh;
    VO_services.ttVd = VOttVd;
}

namespace {
[[maybe_unused]] const bool tt_installed = (vo_tt_install(), true);
}
