/* The deque (type 7): a growable array of pointer-sized words with add and
 * delete hooks, a version that changes with every change of its contents,
 * evaluation bottom to top, cloning and saving in the object stream. */
#include <cstdlib>
#include <cstring>
#include "objects_internal.h"
#include "qn_deque.h"
#include "qn_error.h"
#include "qn_stream.h"

namespace {

// Live words fill entries[0] to entries[count - 1], and the slots from count up to capacity hold
// 0. A word passes through add when it is stored and through del when it is dropped, so an object
// deque holds one reference per entry. Lookups use positions from 1, with 0 for not found, while
// insertion takes a gap from 0 (bottom) to count (top). A change of the contents must raise
// version, because a drawing compares it to learn that its name order is out of date.
struct Deque {
    VOheader h;
    int32_t version;
    int32_t count;
    int32_t capacity;
    VOdqAddHook add;
    VOdqDeleteHook del;
    VOdqMatchFn match;
    // Set for deques from VOdqCreate and clear for generic ones; cloning and saving test it before
    // they treat an entry as an object handle.
    int32_t holdsObjects;
    intptr_t *entries;
};

VOheapPool *dq_pool;
int32_t dq_live;

intptr_t dq_obref(intptr_t v)
{
    return (intptr_t)VOobReference((VOhandle)v);
}

void dq_obderef(intptr_t v)
{
    VOobDereference((VOhandle)v);
}

Deque *dq_get(VOhandle h)
{
    return vo_pool_rec<Deque>(dq_pool, h, VO_DEQUE);
}

VOhandle dq_make(int32_t capacity, VOdqAddHook add, VOdqDeleteHook del, VOdqMatchFn match,
                 int32_t objects, const char *routine)
{
    if (!dq_pool)
        dq_pool = VOhpCreate(sizeof(Deque), dqInitialHeapSize);
    // VOdqClone of an empty deque asks for capacity 0 and gets 10 here.
    if (capacity <= 0)
        capacity = 10;
    Deque templ = {};
    // The rest of the template stays zero, so a new deque starts at version 0 with no references;
    // whoever keeps it takes the first one.
    templ.h.type = VO_DEQUE;
    Deque *d = static_cast<Deque *>(VOhpAdd(dq_pool, &templ));
    if (!d) {
        VEerrsignal(VE_SEVERE, 5, "Out of DEQUE heap space.", routine);
        return 0;
    }
    d->capacity = capacity;
    // The no-op hooks let the other routines call add and del without a null test. A null match
    // stays null and makes dq_find compare the words themselves.
    d->add = add ? add : noop_addfun;
    d->del = del ? del : noop_delfun;
    d->match = match;
    d->holdsObjects = objects;
    d->entries = static_cast<intptr_t *>(VUmalloc(sizeof(intptr_t) * (size_t)capacity));
    memset(d->entries, 0, sizeof(intptr_t) * (size_t)capacity);
    dq_live++;
    return vo_handle(d);
}

// Expects a capacity above the present one. The array may move, so a pointer to entries taken
// before the call must be read again afterwards.
void dq_grow(Deque *d, int32_t capacity)
{
    d->entries = static_cast<intptr_t *>(
        VUrealloc(d->entries, sizeof(intptr_t) * (size_t)capacity));
    for (int32_t i = d->capacity; i < capacity; i++)
        d->entries[i] = 0;
    d->capacity = capacity;
}

// Linear search from the bottom, so of several equal entries the lowest is found. Returns its
// position from 1, or 0.
int32_t dq_find(Deque *d, intptr_t key)
{
    for (int32_t i = 0; i < d->count; i++)
        if (d->match ? d->match(key, d->entries[i]) != 0 : d->entries[i] == key)
            return i + 1;
    return 0;
}

// Closes the gap without calling del or raising version; both are left to the caller. With count 5
// and i 2, three words move down from index 2 to index 1, count becomes 4 and entries[4] is
// cleared.
void dq_remove(Deque *d, int32_t i)
{
    memmove(d->entries + i - 1, d->entries + i, sizeof(intptr_t) * (size_t)(d->count - i));
    d->count--;
    d->entries[d->count] = 0;
}

// qsort passes no extra argument to its comparison, so VOdqSort leaves the caller's function here.
// Being per thread, it keeps sorts on different threads apart.
thread_local VOdqCompareFn dq_compare;

int dq_qsort_compare(const void *a, const void *b)
{
    intptr_t x = *static_cast<const intptr_t *>(a), y = *static_cast<const intptr_t *>(b);
    if (dq_compare)
        return dq_compare(x, y);
    // Without a compare function the order is that of the low 32 bits read as signed numbers, so
    // 0xFFFFFFFF counts as -1 and sorts before 0.
    int32_t i = (int32_t)x, j = (int32_t)y;
    return i < j ? -1 : (i > j ? 1 : 0);
}

} // namespace

// Hands out the deque's own array, not a copy; it can be used until the deque grows or is freed.
const intptr_t *vo_dq_entries(VOhandle dq, int32_t *count)
{
    Deque *d = dq_get(dq);
    *count = d ? d->count : 0;
    return d ? d->entries : nullptr;
}

QN_BEGIN_DECLS

intptr_t noop_addfun(intptr_t value)
{
    return value;
}

void noop_delfun(intptr_t) {}

VOhandle VOdqCreate(int32_t capacity)
{
    return dq_make(capacity, dq_obref, dq_obderef, nullptr, 1, "VOdqCreate");
}

VOhandle VOdqCreateGeneric(int32_t capacity, VOdqAddHook add, VOdqDeleteHook del,
                           VOdqMatchFn match)
{
    return dq_make(capacity, add, del, match, 0, "VOdqCreateGeneric");
}

VOhandle VOdqReference(VOhandle dq)
{
    if (Deque *d = dq_get(dq))
        d->h.refCount++;
    return dq;
}

void VOdqDereference(VOhandle dq)
{
    Deque *d = dq_get(dq);
    // A count that falls to 0 or below frees the deque, so dereferencing a new deque that nobody
    // referenced frees it as well.
    if (!d || --d->h.refCount >= 1)
        return;
    // The delete hooks run while the record and its array still exist; the array goes next and the
    // record last.
    for (int32_t i = 0; i < d->count; i++)
        d->del(d->entries[i]);
    VUfree(d->entries);
    VOhpDelete(dq_pool, d);
    dq_live--;
}

int32_t VOdqRefCount(VOhandle dq)
{
    Deque *d = dq_get(dq);
    return d ? d->h.refCount : -1;
}

void VOdqDestroy(VOhandle dq)
{
    Deque *d = dq_get(dq);
    if (!d)
        return;
    // Dropping the count to 0 first makes the dereference below free the deque however many
    // references were held.
    d->h.refCount = 0;
    VOdqDereference(dq);
}

int32_t VOdqValid(VOhandle ob)
{
    return dq_get(ob) ? 1 : 0;
}

int32_t VOdqStatistic(int32_t which)
{
    return which == 99 ? dq_live : 0;
}

int32_t VOdqVersion(VOhandle dq)
{
    Deque *d = dq_get(dq);
    return d ? d->version : 0;
}

int32_t VOdqSize(VOhandle dq)
{
    Deque *d = dq_get(dq);
    return d ? d->count : 0;
}

int32_t VOdqAddIndexed(VOhandle dq, int32_t position, intptr_t value)
{
    Deque *d = dq_get(dq);
    if (!d)
        return 0;
    // Positions outside the deque are clamped, not refused: -3 inserts at the bottom, and 9 in a
    // deque of 4 entries appends.
    if (position < 0)
        position = 0;
    if (position > d->count)
        position = d->count;
    if (d->count >= d->capacity)
        dq_grow(d, d->capacity + 10);
    memmove(d->entries + position + 1, d->entries + position,
            sizeof(intptr_t) * (size_t)(d->count - position));
    d->entries[position] = d->add(value);
    d->count++;
    d->version++;
    return 1;
}

int32_t VOdqAdd(VOhandle dq, int32_t where, intptr_t value)
{
    // The letter 't' appends at the top; every other value inserts at the bottom.
    return VOdqAddIndexed(dq, where == 't' ? VOdqSize(dq) : 0, value);
}

int32_t VOdqAddDqIndexed(VOhandle dq, int32_t position, VOhandle src)
{
    Deque *d = dq_get(dq), *s = dq_get(src);
    if (!d || !s)
        return 0;
    if (position < 0)
        position = 0;
    if (position > d->count)
        position = d->count;
    // The source count is taken before anything changes, and its array is read after the growth,
    // since growing a deque added into itself may move that array.
    int32_t n = s->count;
    if (d->count + n > d->capacity)
        dq_grow(d, d->count + n);
    /* A deque added into itself: take the entries before moving them. */
    intptr_t *from = s->entries;
    intptr_t *copy = nullptr;
    // With entries a, b, c added into themselves at position 1, the copy keeps a, b, c while b, c
    // move up by three, giving a, a, b, c, b, c. Reading from the moved array would pick up
    // overwritten words.
    if (s == d && n > 0) {
        copy = static_cast<intptr_t *>(VUmalloc(sizeof(intptr_t) * (size_t)n));
        memcpy(copy, s->entries, sizeof(intptr_t) * (size_t)n);
        from = copy;
    }
    memmove(d->entries + position + n, d->entries + position,
            sizeof(intptr_t) * (size_t)(d->count - position));
    for (int32_t i = 0; i < n; i++)
        d->entries[position + i] = d->add(from[i]);
    d->count += n;
    d->version++;
    if (copy)
        VUfree(copy);
    return 1;
}

int32_t VOdqAddDq(VOhandle dq, int32_t where, VOhandle src)
{
    return VOdqAddDqIndexed(dq, where == 't' ? VOdqSize(dq) : 0, src);
}

intptr_t VOdqGetEntry(VOhandle dq, int32_t i)
{
    Deque *d = dq_get(dq);
    if (!d || i < 1 || i > d->count)
        return 0;
    return d->entries[i - 1];
}

int32_t VOdqHasEntry(VOhandle dq, intptr_t key)
{
    Deque *d = dq_get(dq);
    return d ? dq_find(d, key) : 0;
}

int32_t VOdqReplaceEntry(VOhandle dq, int32_t i, intptr_t value)
{
    Deque *d = dq_get(dq);
    if (!d)
        return 0;
    if (i < 1 || i > d->count) {
        VEerrsignal(VE_WARNING, 4, "Position values out of range.", "VOdqReplaceEntry");
        return 0;
    }
    // The old entry is released before the new one is added, so a caller that still needs the old
    // object must hold its own reference, as VOdrObReplace does.
    d->del(d->entries[i - 1]);
    d->entries[i - 1] = d->add(value);
    d->version++;
    return 1;
}

int32_t VOdqSwapEntries(VOhandle dq, int32_t i, int32_t j)
{
    Deque *d = dq_get(dq);
    if (!d)
        return 0;
    if (i < 1 || i > d->count || j < 1 || j > d->count) {
        VEerrsignal(VE_WARNING, 4, "Position values out of range.", "VOdqSwapEntry");
        return 0;
    }
    intptr_t t = d->entries[i - 1];
    d->entries[i - 1] = d->entries[j - 1];
    d->entries[j - 1] = t;
    d->version++;
    return 1;
}

void VOdqDeleteIndexed(VOhandle dq, int32_t i)
{
    Deque *d = dq_get(dq);
    if (!d || i < 1 || i > d->count)
        return;
    // The entry leaves the array before its hook runs, so a hook that looks at the deque no longer
    // finds it.
    intptr_t v = d->entries[i - 1];
    dq_remove(d, i);
    d->version++;
    d->del(v);
}

// Removes an entry without calling del: the reference the deque held passes to the caller, who
// must release it.
intptr_t VOdqTransferIndexed(VOhandle dq, int32_t i)
{
    Deque *d = dq_get(dq);
    if (!d || i < 1 || i > d->count)
        return 0;
    intptr_t v = d->entries[i - 1];
    dq_remove(d, i);
    d->version++;
    return v;
}

void VOdqDelete(VOhandle dq, intptr_t key)
{
    int32_t i = VOdqHasEntry(dq, key);
    if (i)
        VOdqDeleteIndexed(dq, i);
}

void VOdqDeleteDq(VOhandle dq, VOhandle keys)
{
    Deque *d = dq_get(dq), *k = dq_get(keys);
    if (!d || !k)
        return;
    // Each key removes at most one entry, the lowest match; a key listed twice can remove two. The
    // version rises once for the whole call, even when nothing matched.
    for (int32_t j = 0; j < k->count; j++) {
        int32_t i = dq_find(d, k->entries[j]);
        if (i) {
            intptr_t v = d->entries[i - 1];
            dq_remove(d, i);
            d->del(v);
        }
    }
    d->version++;
}

void VOdqDeleteAll(VOhandle dq)
{
    Deque *d = dq_get(dq);
    if (!d)
        return;
    int32_t n = d->count;
    // The count goes to 0 before the hooks run, so a hook sees an empty deque instead of entries
    // already released.
    d->count = 0;
    for (int32_t i = 0; i < n; i++) {
        intptr_t v = d->entries[i];
        d->entries[i] = 0;
        d->del(v);
    }
    d->version++;
}

void VOdqSort(VOhandle dq, VOdqCompareFn compare)
{
    Deque *d = dq_get(dq);
    if (!d || d->count <= 1)
        return;
    // The previous function is put back afterwards, so a compare function may itself sort another
    // deque without upsetting the outer sort.
    VOdqCompareFn outer = dq_compare;
    dq_compare = compare;
    qsort(d->entries, (size_t)d->count, sizeof(intptr_t), dq_qsort_compare);
    dq_compare = outer;
    d->version++;
}

// A non-zero result from fn ends the walk at once and is reported as 1, not as fn's own value.
int32_t VOdqTraverse(VOhandle dq, VOtraverseFn fn, intptr_t arg)
{
    Deque *d = dq_get(dq);
    if (!d || !fn)
        return 0;
    for (int32_t i = 0; i < d->count; i++)
        if (fn((VOhandle)d->entries[i], arg))
            return 1;
    return 0;
}

VOhandle VOdqClone(VOhandle dq)
{
    Deque *d = dq_get(dq);
    if (!d)
        return 0;
    VOhandle c = d->holdsObjects
                     ? VOdqCreate(d->count)
                     : VOdqCreateGeneric(d->count, d->add, d->del, d->match);
    for (int32_t i = 1; i <= VOdqSize(dq); i++) {
        intptr_t e = VOdqGetEntry(dq, i);
        if (d->holdsObjects) {
            VOhandle copy = VOobClone((VOhandle)e);
            // An object that cannot be cloned is shared: the new deque adds the original, with a
            // reference of its own.
            VOdqAdd(c, 't', copy ? (intptr_t)copy : e);
        } else {
            VOdqAdd(c, 't', e);
        }
    }
    return c;
}

/* Evaluates every entry bottom to top; the last non-zero result. */
int32_t VOdqEval(VOhandle dq, int32_t mode, VOevalCtx *ctx, VOgenericFn fn)
{
    int32_t result = 0;
    for (int32_t i = 1; i <= VOdqSize(dq); i++) {
        int32_t r = VOobEval((VOhandle)VOdqGetEntry(dq, i), mode, ctx, fn);
        if (r)
            result = r;
    }
    // The result is cut to a signed byte, so 255 comes back as -1 and 256 as 0.
    return (int8_t)result;
}

int32_t VOdqSave(VOhandle dq, VOhandle stream)
{
    Deque *d = dq_get(dq);
    if (!d)
        return 0;
    if (!d->holdsObjects) {
        VEerrsignal(VE_WARNING, 4, "Can't save DEQUEs with entities of this type", "fname");
        return 0;
    }
    VOsmObWrite(stream, dq);
    // A deque already in the stream's table is written as its object header alone, which lets
    // shared deques be saved once.
    if (VOsmWHasEntry(stream, dq))
        return 1;
    vo_write_i32(stream, d->count);
    for (int32_t i = 1; i <= VOdqSize(dq); i++)
        VOobSave((VOhandle)VOdqGetEntry(dq, i), stream);
    VOsmWAddEntry(stream, dq, 0);
    return 1;
}

/* Reads a deque; entries that come back as 0 leave no gap, and reading
 * stops at the end of the data. A count the data left cannot hold, an
 * entry that is the deque itself or a dynamic object fails the read (0). */
VOhandle VOdqRetrieve(VOhandle stream)
{
    VOsmObRef ref = {0, 0, 0};
    uint32_t saved = VOsmObRead(stream, &ref);
    VOhandle known = 0;
    if (vo_sm_open(stream, saved, ref.type, VO_DEQUE, &known, "VOdqRetrieve") != VO_SM_BODY)
        return known;
    int32_t count = vo_read_i32(stream);
    if (count < 0)
        count = 0;
    if (!vo_sm_can_hold(stream, count, 1, "VOdqRetrieve"))
        return vo_sm_close(stream, saved, 0);
    // The first allocation is capped at 1024 entries whatever count the stream gives; a longer
    // list grows as its objects arrive.
    VOhandle dq = VOdqCreate(count < 1024 ? count : 1024);
    for (int32_t i = 0; dq && i < count && !vo_sm_failed(stream); i++) {
        VOhandle ob = vo_retrieve_typed(stream, nullptr, 0);
        if (ob && vo_raw_type(ob) == VO_DYNAMIC) {
            /* A deque holds its objects by reference, which a dynamic
             * object does not count, and a drawing cannot draw one: the
             * stream goes, and with it the dynamic object. */
            vo_sm_damage(stream, "Object stream damaged: a list holds a dynamic object.",
                         "VOdqRetrieve");
            vo_sm_hold(stream, ob);
            break;
        }
        if (ob)
            VOdqAdd(dq, 't', (intptr_t)ob);
    }
    return vo_sm_close(stream, saved, dq);
}

QN_END_DECLS
