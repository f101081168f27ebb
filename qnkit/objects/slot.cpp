/* Slot keys (type 33) and slot tables (type 34). A key is a declared name
 * with a type letter and five value handlers; keys are unique by name and
 * are written to streams by name. A table of (key, value, extra) entries
 * belongs to one owner object, reached through the owner's GetSlotTable and
 * SetSlotTable operations by the generic VOob slot accessors. */
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include "objects_internal.h"
#include "qn_error.h"
#include "qn_slot.h"
#include "qn_stream.h"
#include "qn_string.h"
#include "qn_tables.h"

namespace {

struct SlotKey {
    VOheader h;
    char *name;
    int32_t letter;
    int32_t count;
    int32_t size;
    VOskMethods m;
};

struct SlotEntry {
    VOhandle key;
    intptr_t value;
    intptr_t extra;
};

struct SlotTable {
    VOheader h;
    VOhandle owner;
    int32_t count;
    int32_t capacity;
    SlotEntry *entries;
};

VOheapPool *sk_pool;
VTht sk_table;
int32_t sk_count;
VOheapPool *st_pool;
int32_t st_live;

/* What VOskRetrieve last read for a key it could not declare, so that a
 * table reader can step over the value saved with it. */
int32_t sk_refused_letter;
int32_t sk_refused_count;
/* Set while a table reads the key of an entry, whose value follows it. */
bool sk_value_follows;

SlotKey *sk_get(VOhandle h)
{
    return vo_pool_rec<SlotKey>(sk_pool, h, VO_SLOTKEY);
}

SlotTable *st_get(VOhandle h)
{
    return vo_pool_rec<SlotTable>(st_pool, h, VO_SLOTTABLE);
}

uint32_t sk_hash(intptr_t key)
{
    return VThtstrconvert(reinterpret_cast<const char *>(key));
}

int sk_compare(intptr_t stored, intptr_t key)
{
    return VIstrcmp(reinterpret_cast<const char *>(stored), reinterpret_cast<const char *>(key));
}

/* Handlers of the built-in type letters. */
void word_assign(const void *v, intptr_t *s, int32_t, VOhandle)
{
    *s = *static_cast<const int32_t *>(v);
}
void xword_assign(const void *v, intptr_t *s, int32_t, VOhandle)
{
    *s = *static_cast<const intptr_t *>(v);
}
void word_clone(const intptr_t *s, intptr_t *c, int32_t, VOhandle)
{
    *c = *s;
}
void word_deassign(intptr_t *s, int32_t, VOhandle)
{
    *s = 0;
}
void word_save(const intptr_t *s, VOhandle sm, int32_t, VOhandle)
{
    vo_write_i32(sm, (int32_t)*s);
}
void word_retrieve(VOhandle sm, intptr_t *s, int32_t, VOhandle)
{
    *s = vo_read_i32(sm);
}

intptr_t float_word(float f)
{
    uint32_t bits;
    memcpy(&bits, &f, 4);
    return (intptr_t)bits;
}
float word_float(intptr_t w)
{
    uint32_t bits = (uint32_t)w;
    float f;
    memcpy(&f, &bits, 4);
    return f;
}
void float_assign(const void *v, intptr_t *s, int32_t, VOhandle)
{
    *s = float_word(*static_cast<const float *>(v));
}
void float_save(const intptr_t *s, VOhandle sm, int32_t, VOhandle)
{
    float f = word_float(*s);
    VOsmNumWrite(sm, &f, VO_SM_FLOAT);
}
void float_retrieve(VOhandle sm, intptr_t *s, int32_t, VOhandle)
{
    float f = 0;
    VOsmNumRead(sm, &f, VO_SM_FLOAT);
    *s = float_word(f);
}

void array_assign(const void *v, intptr_t *s, int32_t n, VOhandle)
{
    size_t bytes = 4 * (size_t)(n > 0 ? n : 0);
    void *copy = VUmalloc(bytes);
    if (v && bytes)
        memcpy(copy, v, bytes);
    else if (bytes)
        memset(copy, 0, bytes);
    *s = (intptr_t)copy;
}
void array_clone(const intptr_t *s, intptr_t *c, int32_t n, VOhandle owner)
{
    array_assign(reinterpret_cast<const void *>(*s), c, n, owner);
}
void array_deassign(intptr_t *s, int32_t, VOhandle)
{
    if (*s)
        VUfree(reinterpret_cast<void *>(*s));
    *s = 0;
}
void iarray_save(const intptr_t *s, VOhandle sm, int32_t n, VOhandle)
{
    const int32_t *a = reinterpret_cast<const int32_t *>(*s);
    for (int32_t i = 0; i < n; i++)
        vo_write_i32(sm, a ? a[i] : 0);
}
/* Reads the n 4-byte items of an array value (raw words, or float numbers)
 * into a new block. The count must be backed by the data left, and the
 * block grows as items arrive, so a stream of unknown size cannot make it
 * larger than what it holds. A short array damages the stream: null. */
void *read_items(VOhandle sm, int32_t n, bool floats)
{
    const char *routine = floats ? "VOsmNumArrayRead" : "VOsmArrayRead";
    if (n <= 0)
        return VUmalloc(0);
    if (!vo_sm_can_hold(sm, n, 4, routine))
        return nullptr;
    constexpr int32_t STEP = 4096;
    int32_t cap = n < STEP ? n : STEP, got = 0;
    uint8_t *a = static_cast<uint8_t *>(VUmalloc(4 * (size_t)cap));
    while (got < n) {
        if (got == cap) {
            cap = cap > n / 2 ? n : cap * 2;
            a = static_cast<uint8_t *>(VUrealloc(a, 4 * (size_t)cap));
        }
        int32_t want = cap - got;
        int32_t r = floats ? VOsmNumArrayRead(sm, a + 4 * (size_t)got, VO_SM_FLOAT, want)
                           : VOsmArrayRead(sm, a + 4 * (size_t)got, 4, want);
        got += r > 0 ? r : 0;
        if (r < want) {
            VUfree(a);
            vo_sm_damage(sm, "Object stream damaged: a count exceeds the data left.", routine);
            return nullptr;
        }
    }
    return a;
}

void iarray_retrieve(VOhandle sm, intptr_t *s, int32_t n, VOhandle)
{
    *s = (intptr_t)read_items(sm, n, false);
}
void farray_save(const intptr_t *s, VOhandle sm, int32_t n, VOhandle)
{
    const float *a = reinterpret_cast<const float *>(*s);
    for (int32_t i = 0; i < n; i++) {
        float f = a ? a[i] : 0.0f;
        VOsmNumWrite(sm, &f, VO_SM_FLOAT);
    }
}
void farray_retrieve(VOhandle sm, intptr_t *s, int32_t n, VOhandle)
{
    *s = (intptr_t)read_items(sm, n, true);
}

void text_assign(const void *v, intptr_t *s, int32_t, VOhandle)
{
    *s = v ? (intptr_t)VIstrclone(static_cast<const char *>(v)) : 0;
}
void text_clone(const intptr_t *s, intptr_t *c, int32_t n, VOhandle owner)
{
    text_assign(reinterpret_cast<const void *>(*s), c, n, owner);
}
void text_save(const intptr_t *s, VOhandle sm, int32_t, VOhandle)
{
    VOsmStrWrite(sm, reinterpret_cast<const char *>(*s));
}
void text_retrieve(VOhandle sm, intptr_t *s, int32_t, VOhandle)
{
    const char *t = VOsmStrRead(sm);
    *s = t ? (intptr_t)VIstrclone(t) : 0;
}

void object_assign(const void *v, intptr_t *s, int32_t, VOhandle)
{
    *s = (intptr_t)VOobReference(*static_cast<const VOhandle *>(v));
}
void object_clone(const intptr_t *s, intptr_t *c, int32_t, VOhandle)
{
    *c = (intptr_t)VOobReference(VOobClone((VOhandle)*s));
}
/* Dynamic objects read from a stream into a slot, with how many slots
 * hold each. A dynamic object has no reference count: a slot that read one
 * may be its only holder, and a stream that lets go of what it read must
 * not free one a slot still holds. */
std::unordered_map<VOhandle, int32_t> &slot_dynamics()
{
    static std::unordered_map<VOhandle, int32_t> held;
    return held;
}

/* Notes a dynamic object a slot read. */
void note_read_dynamic(VOhandle ob)
{
    if (ob && vo_raw_type(ob) == VO_DYNAMIC)
        slot_dynamics()[ob]++;
}

/* Forgets one slot holding the object; true when it was a dynamic object
 * a slot had read. */
bool forget_read_dynamic(VOhandle ob)
{
    auto &held = slot_dynamics();
    auto it = ob ? held.find(ob) : held.end();
    if (it == held.end())
        return false;
    if (--it->second <= 0)
        held.erase(it);
    return true;
}

void object_deassign(intptr_t *s, int32_t, VOhandle)
{
    VOhandle ob = (VOhandle)*s;
    *s = 0;
    /* A dynamic object read into the slot goes with the slot unless an
     * object it is attached to keeps it. */
    if (forget_read_dynamic(ob)) {
        if (!vo_slot_holds_dynamic(ob) && VO_services.dyDetachObject &&
            vo_raw_type(ob) == VO_DYNAMIC)
            VO_services.dyDetachObject(ob, 0);
        return;
    }
    VOobDereference(ob);
}
void object_save(const intptr_t *s, VOhandle sm, int32_t, VOhandle)
{
    VOobSave((VOhandle)*s, sm);
}
void object_retrieve(VOhandle sm, intptr_t *s, int32_t, VOhandle)
{
    VOhandle ob = VOobReference(vo_retrieve_typed(sm, nullptr, 0));
    note_read_dynamic(ob);
    *s = (intptr_t)ob;
}

/* Dynamic objects attach to their owner through the display runtime. With
 * no runtime installed the slot simply holds the handle with a reference of
 * its own, dropped by deassign, as an 'o' slot does: a value read back from
 * a stream comes with that reference. */
void dynamic_assign(const void *v, intptr_t *s, int32_t, VOhandle owner)
{
    VOhandle dy = *static_cast<const VOhandle *>(v);
    *s = VO_services.dyAttachObject ? (intptr_t)VO_services.dyAttachObject(dy, owner)
                                    : (intptr_t)VOobReference(dy);
}
void dynamic_clone(const intptr_t *s, intptr_t *c, int32_t, VOhandle owner)
{
    VOhandle dy = VO_services.dyClone ? VO_services.dyClone((VOhandle)*s) : 0;
    *c = (dy && VO_services.dyAttachObject) ? (intptr_t)VO_services.dyAttachObject(dy, owner)
                                            : (intptr_t)VOobReference(dy);
}
void dynamic_deassign(intptr_t *s, int32_t, VOhandle owner)
{
    forget_read_dynamic((VOhandle)*s);
    if (*s && VO_services.dyDetachObject)
        VO_services.dyDetachObject((VOhandle)*s, owner);
    else
        VOobDereference((VOhandle)*s);
    *s = 0;
}

struct LetterMethods {
    int32_t letter;
    VOskMethods m;
};

const LetterMethods letter_methods[] = {
    {'i', {word_assign, word_clone, word_deassign, word_save, word_retrieve}},
    {'x', {xword_assign, word_clone, word_deassign, word_save, word_retrieve}},
    {'f', {float_assign, word_clone, word_deassign, float_save, float_retrieve}},
    {'I', {array_assign, array_clone, array_deassign, iarray_save, iarray_retrieve}},
    {'F', {array_assign, array_clone, array_deassign, farray_save, farray_retrieve}},
    {'t', {text_assign, text_clone, array_deassign, text_save, text_retrieve}},
    {'o', {object_assign, object_clone, object_deassign, object_save, object_retrieve}},
    {'d', {dynamic_assign, dynamic_clone, dynamic_deassign, object_save, object_retrieve}},
};

const VOskMethods *methods_for(int32_t letter)
{
    for (const auto &lm : letter_methods)
        if (lm.letter == letter)
            return &lm.m;
    return nullptr;
}

VOhandle sk_declare(const char *name, int32_t letter, int32_t count)
{
    const VOskMethods *m = methods_for(letter);
    if (!name || !m) {
        VEerrsignal(VE_SEVERE, 4, "Invalid Type Flag", "VOskDeclare");
        return 0;
    }
    if (!sk_table)
        sk_table = VThtcreate("SlotkeyTable", sk_hash, sk_compare);
    intptr_t found = 0;
    if (VThtfind(sk_table, (intptr_t)name, &found) && found) {
        SlotKey *k = sk_get((VOhandle)found);
        if (k && k->letter == letter)
            return (VOhandle)found;
        char msg[400];
        snprintf(msg, sizeof msg,
                 "A slotkey already exists with name %.300s, but with different type.", name);
        VEerrsignal(VE_SEVERE, 4, msg, "VOskDeclare");
        return 0;
    }
    if (!sk_pool)
        sk_pool = VOhpCreate(sizeof(SlotKey), skInitialHeapSize);
    SlotKey templ = {};
    templ.h.type = VO_SLOTKEY;
    SlotKey *k = static_cast<SlotKey *>(VOhpAdd(sk_pool, &templ));
    if (!k) {
        VEerrsignal(VE_SEVERE, 5, "Out of SLOTKEY heap space.", "VOskDeclare");
        return 0;
    }
    k->name = VIstrclone(name);
    k->letter = letter;
    k->count = (letter == 'I' || letter == 'F') ? (count > 0 ? count : 0) : 0;
    k->size = k->count;
    k->m = *m;
    VThthninsert(sk_table, (intptr_t)k->name, (intptr_t)vo_handle(k));
    sk_count++;
    return vo_handle(k);
}

/* The 0-based index of the entry for keyOrIndex: a position 1..count, else
 * the entry holding that key; -1 when there is none. */
int32_t st_index(SlotTable *t, VOhandle keyOrIndex, bool *byPosition)
{
    if (keyOrIndex >= 1 && keyOrIndex <= (VOhandle)t->count) {
        if (byPosition)
            *byPosition = true;
        return (int32_t)keyOrIndex - 1;
    }
    if (byPosition)
        *byPosition = false;
    for (int32_t i = 0; i < t->count; i++)
        if (t->entries[i].key == keyOrIndex)
            return i;
    return -1;
}

int32_t st_append(SlotTable *t, VOhandle key, intptr_t value, intptr_t extra)
{
    if (t->count >= t->capacity) {
        t->capacity += 10;
        t->entries = static_cast<SlotEntry *>(
            VUrealloc(t->entries, sizeof(SlotEntry) * (size_t)t->capacity));
    }
    t->entries[t->count] = SlotEntry{VOskReference(key), value, extra};
    ++t->count;
    vo_slot_changed();
    return t->count;
}

void st_release(SlotTable *t, SlotEntry &e)
{
    SlotKey *k = sk_get(e.key);
    if (k && k->m.deassign)
        k->m.deassign(&e.value, k->size, t->owner);
    VOskDereference(e.key);
}

/* Reads past the value that a refused key of this letter saved. */
void skip_value(VOhandle sm, int32_t letter, int32_t count)
{
    intptr_t word = 0;
    switch (letter) {
    case 'i':
    case 'x':
        vo_read_i32(sm);
        break;
    case 'f':
        float_retrieve(sm, &word, 0, 0);
        break;
    case 'I':
        iarray_retrieve(sm, &word, count, 0);
        array_deassign(&word, 0, 0);
        break;
    case 'F':
        farray_retrieve(sm, &word, count, 0);
        array_deassign(&word, 0, 0);
        break;
    case 't':
        VOsmStrRead(sm);
        break;
    default:
        /* The object may be named again later in the stream: the stream
         * keeps it until it closes. */
        vo_sm_hold(sm, vo_retrieve_typed(sm, nullptr, 0));
        break;
    }
}

/* Answers of VOobGetSlot (without the extra word), by object and key, in
 * an open-addressed table. A frame asks every drawn object for the same
 * keys in each of its passes, so the table doubles whenever half of it is
 * taken, to a bound (then answers found later are not kept). A place is taken
 * while its serial is vo_slot_serial: a change anywhere empties the whole
 * table at once, and a zeroed table (serial 0, which vo_slot_serial never
 * is) is empty. Places are never emptied one by one, so a
 * search may stop at the first free place. */
struct SlotMemo {
    VOhandle ob;
    VOhandle key;
    uint32_t serial;
    int32_t result;
    intptr_t value;
};
constexpr int SLOT_MEMO_MIN_BITS = 10;
constexpr int SLOT_MEMO_MAX_BITS = 16;
SlotMemo *slot_memo;
int slot_memo_bits;
uint32_t slot_memo_mask;
/* Places taken under slot_memo_serial. */
uint32_t slot_memo_used;
uint32_t slot_memo_serial;

inline uint32_t slot_memo_index(VOhandle ob, VOhandle key)
{
    return ((((uint32_t)ob * 0x9E3779B1u) ^ ((uint32_t)key * 0x85EBCA6Bu)) * 0xC2B2AE35u) >>
           (32 - slot_memo_bits);
}

/* Files an answer in a free place (none is taken for that object and
 * key). */
void slot_memo_put(const SlotMemo &answer)
{
    uint32_t i = slot_memo_index(answer.ob, answer.key);
    while (slot_memo[i].serial == vo_slot_serial)
        i = (i + 1) & slot_memo_mask;
    slot_memo[i] = answer;
    slot_memo_used++;
}

/* Makes a table of 2^bits places holding the answers of the old one that
 * are still good; false (the old one kept) when there is no memory. */
bool slot_memo_make(int bits)
{
    void *grown = calloc((size_t)1 << bits, sizeof(SlotMemo));
    if (!grown)
        return false;
    SlotMemo *old = slot_memo;
    uint32_t oldSize = old ? slot_memo_mask + 1 : 0;
    bool good = old && slot_memo_serial == vo_slot_serial;
    slot_memo = static_cast<SlotMemo *>(grown);
    slot_memo_bits = bits;
    slot_memo_mask = ((uint32_t)1 << bits) - 1;
    slot_memo_used = 0;
    slot_memo_serial = vo_slot_serial;
    for (uint32_t i = 0; good && i < oldSize; i++)
        if (old[i].serial == vo_slot_serial)
            slot_memo_put(old[i]);
    free(old);
    return true;
}

/* Files an answer found under the current serial, unless the table is half
 * full (then it grows first when it may). */
void slot_memo_keep(VOhandle ob, VOhandle key, int32_t result, intptr_t value)
{
    if (slot_memo_serial != vo_slot_serial) {
        slot_memo_serial = vo_slot_serial;
        slot_memo_used = 0;
    }
    if (slot_memo_used >= (slot_memo_mask >> 1) &&
        (slot_memo_bits >= SLOT_MEMO_MAX_BITS || !slot_memo_make(slot_memo_bits + 1)))
        return;
    slot_memo_put(SlotMemo{ob, key, vo_slot_serial, result, value});
}

/* VOobGetSlot the long way: the owner's table, then the entry. */
int32_t slot_find(VOhandle ob, VOhandle key, intptr_t *value, intptr_t *extra)
{
    VOhandle st = 0;
    if (!VOobGetSlotTable(ob, &st) || !st)
        return 0;
    return (int32_t)VOstGetEntry(st, key, value, extra);
}

} // namespace

uint32_t vo_sk_names_serial = 1;
uint32_t vo_slot_serial = 1;

int32_t vo_slot_holds_dynamic(VOhandle ob)
{
    return ob && slot_dynamics().count(ob) ? 1 : 0;
}

QN_BEGIN_DECLS

VOhandle VOskDeclare(const char *name, int32_t letter, ...)
{
    int32_t count = 0;
    if (letter == 'I' || letter == 'F') {
        va_list ap;
        va_start(ap, letter);
        count = va_arg(ap, int32_t);
        va_end(ap);
    }
    return sk_declare(name, letter, count);
}

VOhandle VOskFind(const char *name)
{
    intptr_t found = 0;
    if (!sk_table || !name || !VThtfind(sk_table, (intptr_t)name, &found))
        return 0;
    return (VOhandle)found;
}

void VOskGetType(VOhandle key, int32_t *letter, int32_t *count)
{
    SlotKey *k = sk_get(key);
    if (letter)
        *letter = k ? k->letter : 0;
    if (count)
        *count = k ? k->count : 0;
}

const char *VOskGetKeyName(VOhandle key)
{
    SlotKey *k = sk_get(key);
    return k ? k->name : nullptr;
}

int32_t VOskCallMethod(VOhandle key, int32_t method, ...)
{
    SlotKey *k = sk_get(key);
    if (!k)
        return 0;
    va_list ap;
    va_start(ap, method);
    int32_t r = 1;
    switch (method) {
    case 'a': {
        const void *v = va_arg(ap, const void *);
        intptr_t *s = va_arg(ap, intptr_t *);
        VOhandle owner = va_arg(ap, VOhandle);
        if (k->m.assign)
            k->m.assign(v, s, k->size, owner);
        break;
    }
    case 'c': {
        const intptr_t *s = va_arg(ap, const intptr_t *);
        intptr_t *c = va_arg(ap, intptr_t *);
        VOhandle owner = va_arg(ap, VOhandle);
        if (k->m.clone)
            k->m.clone(s, c, k->size, owner);
        break;
    }
    case 'd': {
        intptr_t *s = va_arg(ap, intptr_t *);
        VOhandle owner = va_arg(ap, VOhandle);
        if (k->m.deassign)
            k->m.deassign(s, k->size, owner);
        break;
    }
    case 's': {
        const intptr_t *s = va_arg(ap, const intptr_t *);
        VOhandle sm = va_arg(ap, VOhandle);
        VOhandle owner = va_arg(ap, VOhandle);
        if (k->m.save)
            k->m.save(s, sm, k->size, owner);
        break;
    }
    case 'r': {
        VOhandle sm = va_arg(ap, VOhandle);
        intptr_t *s = va_arg(ap, intptr_t *);
        VOhandle owner = va_arg(ap, VOhandle);
        if (k->m.retrieve)
            k->m.retrieve(sm, s, k->size, owner);
        break;
    }
    default:
        r = 0;
    }
    va_end(ap);
    return r;
}

void VOskSetAssignFunction(VOhandle key, VOskAssignFn fn)
{
    if (SlotKey *k = sk_get(key))
        k->m.assign = fn;
}

void VOskSetCloneFunction(VOhandle key, VOskCloneFn fn)
{
    if (SlotKey *k = sk_get(key))
        k->m.clone = fn;
}

void VOskSetDeassignFunction(VOhandle key, VOskDeassignFn fn)
{
    if (SlotKey *k = sk_get(key))
        k->m.deassign = fn;
}

void VOskSetSaveFunction(VOhandle key, VOskSaveFn fn)
{
    if (SlotKey *k = sk_get(key))
        k->m.save = fn;
}

void VOskSetRetrieveFunction(VOhandle key, VOskRetrieveFn fn)
{
    if (SlotKey *k = sk_get(key))
        k->m.retrieve = fn;
}

int32_t VOskValid(VOhandle ob)
{
    return sk_get(ob) ? 1 : 0;
}

int32_t VOskStatistic(int32_t which)
{
    return which == 99 ? sk_count : 0;
}

VOhandle VOskReference(VOhandle key)
{
    return key;
}

void VOskDereference(VOhandle) {}

int32_t VOskRefCount(VOhandle)
{
    return 0;
}

VOhandle VOskClone(VOhandle key)
{
    return key;
}

int32_t VOskSave(VOhandle key, VOhandle stream)
{
    SlotKey *k = sk_get(key);
    if (!k)
        return 0;
    VOsmObWrite(stream, key);
    if (VOsmWHasEntry(stream, key))
        return 1;
    VOsmStrWrite(stream, k->name);
    vo_write_i32(stream, k->letter);
    if (k->letter == 'I' || k->letter == 'F')
        vo_write_i32(stream, k->count);
    VOsmWAddEntry(stream, key, 0);
    return 1;
}

/* Reads a key and declares it, so that it is the key of that name already
 * known. A key that cannot be declared comes back as 0; its letter and
 * count are kept (also for later references to it in the same stream) so
 * that the table reader can skip its value. */
VOhandle VOskRetrieve(VOhandle stream)
{
    VOsmObRef ref = {0, 0, 0};
    uint32_t saved = VOsmObRead(stream, &ref);
    sk_refused_letter = 0;
    sk_refused_count = 0;
    if (ref.type != VO_SLOTKEY) {
        if (ref.type != 0 || saved != 0)
            vo_sm_damage(stream,
                         "Object stream damaged: a reference names an object of another type.",
                         "VOskRetrieve");
        return 0;
    }
    if (VOsmHasEntry(stream, saved)) {
        intptr_t known = VOsmGetEntry(stream, saved);
        if (known > 0 && sk_get((VOhandle)known))
            return (VOhandle)known;
        if (known >= 0) {
            vo_sm_damage(stream,
                         "Object stream damaged: a reference names an object of another type.",
                         "VOskRetrieve");
            return 0;
        }
        sk_refused_letter = (int32_t)((-known) & 0xFF);
        sk_refused_count = (int32_t)((-known) >> 8);
        return 0;
    }
    const char *t = VOsmStrRead(stream);
    char *name = t ? VIstrclone(t) : nullptr;
    int32_t letter = vo_read_i32(stream);
    int32_t count = 0;
    if (letter == 'I' || letter == 'F') {
        count = vo_read_i32(stream);
        /* In a table the key's value of count items follows: a count the
         * data left cannot hold is damage, and must not become a declared
         * key. */
        if (sk_value_follows && count > 0 && !vo_sm_can_hold(stream, count, 4, "VOskRetrieve")) {
            if (name)
                VUfree(name);
            return 0;
        }
    }
    VOhandle key = name ? sk_declare(name, letter, count) : 0;
    if (name)
        VUfree(name);
    if (key) {
        VOsmAddEntry(stream, saved, (intptr_t)key);
    } else {
        sk_refused_letter = letter & 0xFF;
        sk_refused_count = count > 0 ? count : 0;
        VOsmAddEntry(stream, saved, -(((intptr_t)sk_refused_count << 8) | sk_refused_letter));
    }
    return key;
}

/* Forgets every key name: the table and the copied names go; key records
 * stay in their pool without a name, so that a later declaration of the
 * same name makes a new key. */
void VOskDeleteAll(void)
{
    vo_sk_names_serial++;
    if (sk_table) {
        VThtdestroy(sk_table, nullptr, nullptr);
        sk_table = nullptr;
    }
    if (!sk_pool)
        return;
    for (intptr_t p = VOhpNext(sk_pool, -1); p != -1; p = VOhpNext(sk_pool, p)) {
        SlotKey *k = reinterpret_cast<SlotKey *>(p);
        if (k->name) {
            VUfree(k->name);
            k->name = nullptr;
        }
    }
}

VOhandle VOstCreate(int32_t capacity)
{
    if (!st_pool)
        st_pool = VOhpCreate(sizeof(SlotTable), slInitialHeapSize);
    if (capacity <= 0)
        capacity = 10;
    SlotTable templ = {};
    templ.h.type = VO_SLOTTABLE;
    SlotTable *t = static_cast<SlotTable *>(VOhpAdd(st_pool, &templ));
    if (!t) {
        VEerrsignal(VE_SEVERE, 5, "Out of SLOTTABLE heap space.", "VOstCreate");
        return 0;
    }
    t->capacity = capacity;
    t->entries = static_cast<SlotEntry *>(VUmalloc(sizeof(SlotEntry) * (size_t)capacity));
    st_live++;
    vo_slot_changed();
    return vo_handle(t);
}

VOhandle VOstReference(VOhandle st)
{
    if (SlotTable *t = st_get(st))
        t->h.refCount++;
    return st;
}

void VOstDereference(VOhandle st)
{
    SlotTable *t = st_get(st);
    if (!t || --t->h.refCount >= 1)
        return;
    for (int32_t i = 0; i < t->count; i++)
        st_release(t, t->entries[i]);
    VUfree(t->entries);
    VOhpDelete(st_pool, t);
    st_live--;
    vo_slot_changed();
}

int32_t VOstRefCount(VOhandle st)
{
    SlotTable *t = st_get(st);
    return t ? t->h.refCount : -1;
}

VOhandle VOstClone(VOhandle st)
{
    return VOstCloneForObject(st, 0);
}

int32_t VOstValid(VOhandle ob)
{
    return st_get(ob) ? 1 : 0;
}

int32_t VOstStatistic(int32_t which)
{
    return which == 99 ? st_live : 0;
}

/* Sets an entry; returns its 1-based position, or 0 when keyOrIndex is
 * neither a position nor a slot key (the new value is then released). */
int32_t VOstSetEntry(VOhandle st, VOhandle keyOrIndex, const void *value, const intptr_t *extra)
{
    SlotTable *t = st_get(st);
    if (!t)
        return 0;
    int32_t i = st_index(t, keyOrIndex, nullptr);
    VOhandle key = i >= 0 ? t->entries[i].key : keyOrIndex;
    SlotKey *k = sk_get(key);
    intptr_t stored = 0;
    if (value && k && k->m.assign)
        k->m.assign(value, &stored, k->size, t->owner);
    if (i < 0) {
        if (!k)
            return 0;
        return st_append(t, key, stored, extra ? *extra : 0);
    }
    SlotEntry &e = t->entries[i];
    if (value) {
        if (k && k->m.deassign)
            k->m.deassign(&e.value, k->size, t->owner);
        e.value = stored;
    }
    if (extra)
        e.extra = *extra;
    vo_slot_changed();
    return i + 1;
}

intptr_t VOstGetEntry(VOhandle st, VOhandle keyOrIndex, intptr_t *value, intptr_t *extra)
{
    SlotTable *t = st_get(st);
    if (!t)
        return 0;
    bool byPosition = false;
    int32_t i = st_index(t, keyOrIndex, &byPosition);
    if (i < 0)
        return 0;
    if (value)
        *value = t->entries[i].value;
    if (extra)
        *extra = t->entries[i].extra;
    return byPosition ? (intptr_t)t->entries[i].key : i + 1;
}

int32_t VOstDeleteEntry(VOhandle st, VOhandle keyOrIndex)
{
    SlotTable *t = st_get(st);
    if (!t)
        return 0;
    int32_t i = st_index(t, keyOrIndex, nullptr);
    if (i < 0)
        return 0;
    SlotEntry e = t->entries[i];
    memmove(t->entries + i, t->entries + i + 1, sizeof(SlotEntry) * (size_t)(t->count - i - 1));
    t->count--;
    vo_slot_changed();
    st_release(t, e);
    vo_slot_changed();
    return 1;
}

int32_t VOstSize(VOhandle st)
{
    SlotTable *t = st_get(st);
    return t ? t->count : 0;
}

int32_t VOstAttachToObject(VOhandle st, VOhandle ob)
{
    SlotTable *t = st_get(st);
    if (!t)
        return 0;
    if (t->owner) {
        VEerrsignal(VE_SEVERE, 4, "Slot table already attached to an object.",
                    "VOstAttachToObject");
        return 0;
    }
    t->owner = ob;
    t->h.refCount++;
    vo_slot_changed();
    return 1;
}

int32_t VOstDetachFromObject(VOhandle st, VOhandle ob)
{
    SlotTable *t = st_get(st);
    if (!t)
        return 0;
    if (t->owner != ob) {
        VEerrsignal(VE_SEVERE, 4, "Object not attached to slot table.", "VOstDetachFromObject");
        return 0;
    }
    VOstDereference(st);
    vo_slot_changed();
    return 1;
}

VOhandle VOstCloneForObject(VOhandle st, VOhandle owner)
{
    SlotTable *t = st_get(st);
    if (!t)
        return 0;
    VOhandle c = VOstCreate(t->count);
    SlotTable *ct = st_get(c);
    if (!ct)
        return 0;
    for (int32_t i = 0; i < t->count; i++) {
        SlotKey *k = sk_get(t->entries[i].key);
        intptr_t copy = 0;
        if (k && k->m.clone)
            k->m.clone(&t->entries[i].value, &copy, k->size, owner);
        st_append(ct, t->entries[i].key, copy, 0);
    }
    return c;
}

VOhandle VOstGetParentObject(VOhandle st)
{
    SlotTable *t = st_get(st);
    return t ? t->owner : 0;
}

int32_t VOstSave(VOhandle st, VOhandle stream)
{
    SlotTable *t = st_get(st);
    if (!t)
        return 0;
    VOsmObWrite(stream, st);
    if (VOsmWHasEntry(stream, st))
        return 1;
    VOsmObWrite(stream, t->owner);
    vo_write_i32(stream, t->count);
    for (int32_t i = 0; i < t->count; i++) {
        SlotKey *k = sk_get(t->entries[i].key);
        VOobSave(t->entries[i].key, stream);
        if (k && k->m.save)
            k->m.save(&t->entries[i].value, stream, k->size, t->owner);
    }
    VOsmWAddEntry(stream, st, 0);
    return 1;
}

/* Reads a table. An entry whose key cannot be declared here (its name is
 * taken by a key of another letter) has its value skipped by the saved
 * letter. An entry whose key cannot be read at all, or that holds some
 * other object where the key belongs, damages the stream, since the rest
 * of it could no longer be trusted; so does an owner of another type than
 * its reference says. */
VOhandle VOstRetrieve(VOhandle stream)
{
    static const char routine[] = "VOstRetrieve";
    static const uint8_t key_type = VO_SLOTKEY;
    VOsmObRef ref = {0, 0, 0};
    uint32_t saved = VOsmObRead(stream, &ref);
    VOhandle known = 0;
    if (vo_sm_open(stream, saved, ref.type, VO_SLOTTABLE, &known, routine) != VO_SM_BODY)
        return known;
    /* The owner is usually the object whose body is being read: it is
     * handed to the value handlers only, never made a part of the table. */
    VOsmObRef owner_ref = {0, 0, 0};
    uint32_t owner_saved = VOsmObRead(stream, &owner_ref);
    VOhandle owner = owner_saved ? vo_sm_lookup(stream, owner_saved, nullptr) : 0;
    if (owner && vo_raw_type(owner) != owner_ref.type) {
        vo_sm_damage(stream, "Object stream damaged: a reference names an object of another type.",
                     routine);
        return vo_sm_close(stream, saved, 0);
    }
    int32_t count = vo_read_i32(stream);
    if (count < 0)
        count = 0;
    if (!vo_sm_can_hold(stream, count, 1, routine))
        return vo_sm_close(stream, saved, 0);
    VOhandle st = VOstCreate(count < 1024 ? count : 1024);
    SlotTable *t = st_get(st);
    if (!t)
        return vo_sm_close(stream, saved, 0);
    /* The table is left unattached so that the owner's SetSlotTable can
     * attach it. Values read before damage is found stay in the table,
     * which the stream then releases when it closes. */
    for (int32_t i = 0; i < count && !vo_sm_damaged(stream); i++) {
        sk_value_follows = true;
        VOhandle key = vo_retrieve_typed(stream, &key_type, 1);
        sk_value_follows = false;
        SlotKey *k = sk_get(key);
        if (!k) {
            if (sk_refused_letter && !vo_sm_failed(stream)) {
                skip_value(stream, sk_refused_letter, sk_refused_count);
                continue;
            }
            vo_sm_damage(stream, "Object stream damaged: a slot has no key.", routine);
            break;
        }
        intptr_t value = 0;
        if (k->m.retrieve)
            k->m.retrieve(stream, &value, k->size, owner);
        st_append(t, key, value, 0);
    }
    return vo_sm_close(stream, saved, st);
}

int32_t VOobSupportsSlots(VOhandle ob)
{
    int t = vo_type(ob);
    return (t && VO__GetSlotTable[t]) ? 1 : 0;
}

int32_t VOobHasSlot(VOhandle ob, VOhandle key)
{
    VOhandle st = 0;
    if (!VOobGetSlotTable(ob, &st) || !st)
        return 0;
    SlotTable *t = st_get(st);
    if (!t)
        return 0;
    for (int32_t i = 0; i < t->count; i++)
        if (t->entries[i].key == key)
            return i + 1;
    return 0;
}

QN_END_DECLS

namespace {

/* VOobGetSlot past a kept answer: the extra word asked for, no table of
 * answers yet, or no answer kept for the object and key. */
__attribute__((noinline)) int32_t slot_get_found(VOhandle ob, VOhandle key, intptr_t *value,
                                                 intptr_t *extra)
{
    if (extra || (!slot_memo && !slot_memo_make(SLOT_MEMO_MIN_BITS)))
        return slot_find(ob, key, value, extra);
    const uint32_t serial = vo_slot_serial;
    intptr_t found = 0;
    int32_t result = slot_find(ob, key, &found, nullptr);
    /* The owner's GetSlotTable may have run table operations: an answer is
     * kept only when nothing changed while it was found. */
    if (serial == vo_slot_serial)
        slot_memo_keep(ob, key, result, found);
    if (result && value)
        *value = found;
    return result;
}

} // namespace

const void *vo_slot_memo_place(VOhandle ob, VOhandle key, size_t *size)
{
    *size = sizeof(SlotMemo);
    return slot_memo ? &slot_memo[slot_memo_index(ob, key)] : nullptr;
}

void vo_slot_memo_prefetch(VOhandle ob, VOhandle key)
{
    if (!slot_memo)
        return;
    const char *place = reinterpret_cast<const char *>(&slot_memo[slot_memo_index(ob, key)]);
    __builtin_prefetch(place);
    __builtin_prefetch(place + sizeof(SlotMemo) - 1);
}

QN_BEGIN_DECLS

int32_t VOobGetSlot(VOhandle ob, VOhandle key, intptr_t *value, intptr_t *extra)
{
    /* The same look-ups come again in every pass of every frame (an
     * object's dynamic object, its visibility mask): answers are kept and
     * trusted while no table, entry or object's table has changed. */
    if (!extra && slot_memo) {
        const uint32_t serial = vo_slot_serial;
        for (uint32_t i = slot_memo_index(ob, key);; i = (i + 1) & slot_memo_mask) {
            const SlotMemo &m = slot_memo[i];
            if (m.serial != serial)
                break;
            if (m.ob == ob && m.key == key) {
                if (m.result && value)
                    *value = m.value;
                return m.result;
            }
        }
    }
    return slot_get_found(ob, key, value, extra);
}

int32_t VOobSetSlot(VOhandle ob, VOhandle key, const void *value, const intptr_t *extra)
{
    VOhandle st = 0;
    if (!VOobGetSlotTable(ob, &st))
        return 0;
    if (!st) {
        st = VOstCreate(2);
        if (!st)
            return 0;
        VOobSetSlotTable(ob, st);
    }
    return VOstSetEntry(st, key, value, extra);
}

int32_t VOobDeleteSlot(VOhandle ob, VOhandle key)
{
    VOhandle st = 0;
    if (!VOobGetSlotTable(ob, &st) || !st)
        return 0;
    if (!VOstDeleteEntry(st, key))
        return 0;
    if (VOstSize(st) == 0)
        VOobSetSlotTable(ob, 0);
    return 1;
}

int32_t VOobCopySlots(VOhandle dst, VOhandle src)
{
    VOhandle st = 0;
    if (!VOobGetSlotTable(src, &st) || !st)
        return 0;
    return VOobSetSlotTable(dst, VOstCloneForObject(st, dst));
}

int32_t VOobNumSlots(VOhandle ob)
{
    VOhandle st = 0;
    if (!VOobGetSlotTable(ob, &st) || !st)
        return 0;
    return VOstSize(st);
}

QN_END_DECLS
