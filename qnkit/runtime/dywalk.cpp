/* The update pass that visits only the dynamic objects whose data may have
 * changed.
 *
 * A store, read or initialisation of a data source variable is told here
 * (dm_var_changed). The variable's binding list leads to the variable
 * descriptors bound to it, each descriptor to its parents (dynamic objects,
 * or threshold tables and through them their dynamic objects): those
 * dynamic objects are marked. The binding list and the parent links are
 * kept by attach, detach, clone, load and merge already; what a variable's
 * walk finds is kept per variable until the links change (the index of
 * dependents below), so that a store marks its objects at once.
 *
 * A dynamic object is watched when every one of its actions takes its
 * values from a variable that gives such notices (a number or text
 * descriptor, or a threshold table on one, bound to a variable of a
 * memory, file, process or constant data source and listed on that
 * variable's binding list), with no range variables and no path. The update pass (mode 17) of a drawport then leaves out the
 * entries of its list of dynamic objects that are watched, unmarked and
 * clean (no change, forced change, pending preparation or first draw due)
 * and whose object type does nothing in mode 17 when its data did not
 * change: for those the change test would answer 0 and the evaluation
 * would draw nothing. Everything else is visited as before, in the order
 * of the list. Any change of the links (actions, attachments, bindings,
 * threshold entries, a buffer handed out) bumps a serial that makes every
 * watch decision and every drawport's list copy stale: the next pass is a
 * full one.
 *
 * The records a store and an update go through lie far apart in memory:
 * both read ahead. A store prefetches what the store of the variable
 * gathered a few entries later will touch; each update of a pass
 * prefetches, in stages, the records of the objects the pass visits
 * next (dy_walk_ahead). */
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "dynamic_internal.h"
#include "dyeval_internal.h"
#include "runtime_internal.h"
#include "qnkit/data/data_internal.h"
#include "qnkit/objects/objects_internal.h"
#include "qn_datasource.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_threshold.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"
#include "qn_viewport.h"

uint32_t dy_links_serial = 1;
int dy_walk_mode = 1;

namespace {

/* A state bit kept beside the flags the evaluation keeps: set on every
 * state of a dynamic object whenever the object is marked, so that the
 * update pass finds a mark in the same record as the state's flags. The
 * bit may outlive the mark (the change test clears only the mark): the
 * pass then clears it. Without the bit the object is not marked. */
constexpr uint32_t kNoticed = 0x80000000u;
static_assert((kNoticed & (DY_S_CHANGED | DY_S_OFF | DY_S_FORCED | DY_S_SAVED | DY_S_EVALUATING |
                           DY_S_BOX_KNOWN | DY_S_NOT_DRAWN | DY_S_PREP8 | DY_S_PREP9 | DY_S_PREP10 |
                           DY_S_BOX_VALID)) == 0,
              "the bit is free");

inline void mark(DyObject *d)
{
    /* A marked object's states have the bit already, but for a state
     * attached since: the copies made again after the attachment give it
     * the bit (see rebuild). */
    if (d->marked)
        return;
    d->marked = 1;
    for (DyState *st = d->objects; st; st = st->next)
        st->flags |= kNoticed;
}

/* Calls fn for the parent or for each parent in a deque of parents. */
template <class Fn>
void each_parent(VOhandle field, Fn fn)
{
    if (!field)
        return;
    if (vo_type(field) != VO_DEQUE) {
        fn(field);
        return;
    }
    int32_t n = VOdqSize(field);
    for (int32_t i = 1; i <= n; i++)  /* deque entries count from 1 */
        fn((VOhandle)VOdqGetEntry(field, i));
}

/* Calls fn for each dynamic object that reads the variable: through the
 * descriptors of its binding list and their parents, directly or through a
 * threshold table. An object reached twice in a row is told once. */
template <class Fn>
void each_dependent(DSVAR *var, Fn fn)
{
    DyObject *last = nullptr;
    auto dynamic = [&](VOhandle h) {
        if (vo_type(h) != VO_DYNAMIC)
            return;
        DyObject *d = dy_get(h);
        if (d && d != last) {
            fn(d);
            last = d;
        }
    };
    for (GVC *g = var->refs; g; g = g->next) {
        if (g->check != M_CHK_GVC || g->kind != M_GVC_VD)
            continue;
        VDP *vdp = reinterpret_cast<VDP *>(g->referent);
        if (!vdp || vdp->magic != VI_VD_MAGIC || !vdp->parent)
            continue;
        VOhandle vd = (VOhandle)(uintptr_t)vdp->parent;
        if (vo_type(vd) != VO_VARDESC)
            continue;
        each_parent(VOvdGetParent(vd), [&](VOhandle p) {
            int t = vo_type(p);
            if (t == VO_DYNAMIC)
                dynamic(p);
            else if (t == VO_THRESHOLD)
                each_parent(VOttGetParent(p), dynamic);
        });
    }
}

/* The index of dependents: for each variable stored since the links last
 * changed, the dynamic objects its stores mark, so that a store marks them
 * without walking descriptors and parents again.
 *
 * Everything the walk follows (bindings, a descriptor's parents, a table's
 * parents, the dynamic objects themselves) changes only together with a
 * bump of the links serial: binding and unbinding a descriptor, switching
 * a descriptor object's descriptor, moving bindings, attaching and
 * detaching actions and objects, freeing a dynamic object. The bumps that
 * only replace a descriptor's access function (the default one is put in
 * at the first read) leave all of that as it was and are counted apart;
 * the index's epoch is the serial less those. An entry is good while the
 * epoch it was gathered at is current, and all entries go stale at once
 * when the epoch moves. The head of the variable's binding list is kept
 * too and compared, as a second guard for lists built by hand (a load): a
 * different head gathers the entry again. Marking more than needed only
 * makes the pass visit an object whose change test then answers "no
 * change", so a stale entry of a freed variable whose address came back is
 * harmless; the epoch keeps entries from naming freed dynamic objects.
 *
 * The entries of the current epoch are kept in the order they were
 * gathered, and each variable keeps the place of its entry (noticeSlot,
 * one up): a store goes straight to its entry, with no search, and
 * variables stored in turn find their entries next to each other. The slot
 * is only a hint: the entry must name the variable (a copied record brings
 * the slot of its original; a record read back or made anew brings any
 * value) and lie within the entries of the current epoch, else the entry is
 * gathered anew. Clearing the index is moving the epoch; entries are never
 * removed one by one. The objects of an entry are a run of dep_pool, which
 * is emptied (keeping its memory) with the index. */
struct Dependents {
    const DSVAR *var;
    const GVC *refs;        /* the variable's binding list when gathered */
    uint32_t count;         /* objects in dep_pool from first */
    uint32_t first;
    DyObject *only;         /* the object when count is 1 (a store's usual case), else null */
    /* Read ahead only, never read through: the variable's format and
     * storage and its first object's first state as they were when
     * gathered. The store of the variable whose entry lies kStoreAhead
     * before this one prefetches them; a stale one costs a useless
     * prefetch, nothing else. */
    const void *format, *buffer, *state;
};

/* The bumps of the links serial that only replaced an access function. */
uint32_t dep_access_bumps = 0;

inline uint32_t dep_epoch()
{
    return dy_links_serial - dep_access_bumps;
}

std::vector<Dependents> dep_table;   /* the entries of epoch dep_current */
std::vector<DyObject *> dep_pool;
uint32_t dep_current = 0;            /* the epoch of the entries in the table */
/* dep_table's data and size as of its last change, so that a store's
 * lookup reads two words (set by dep_table_changed after every change of
 * the table). */
const Dependents *dep_entries = nullptr;
size_t dep_entry_count = 0;

inline void dep_table_changed()
{
    dep_entries = dep_table.data();
    dep_entry_count = dep_table.size();
}

/* Gathers the dependents of var into a new run of the pool; false (the
 * pool as it was) when memory ran out. */
bool dep_gather(DSVAR *var, Dependents &e)
{
    size_t start = dep_pool.size();
    try {
        each_dependent(var, [](DyObject *d) { dep_pool.push_back(d); });
    } catch (...) {
        dep_pool.resize(start);
        return false;
    }
    if (dep_pool.size() > UINT32_MAX) {
        dep_pool.resize(start);
        return false;
    }
    e.var = var;
    e.refs = var->refs;
    e.first = (uint32_t)start;
    e.count = (uint32_t)(dep_pool.size() - start);
    e.only = e.count == 1 ? dep_pool[start] : nullptr;
    e.format = var->format;
    e.buffer = var->buffer;
    e.state = e.count ? dep_pool[start]->objects : nullptr;
    return true;
}

/* How many entries past a store's own the store prefetches: variables
 * are stored again in about the order their entries were gathered (a
 * frame stores the same variables in the same order), and a store takes
 * far less time than a fetch from memory. */
constexpr size_t kStoreAhead = 8;

/* Prefetches what the store of the variable whose entry lies kStoreAhead
 * past e reads and writes: the variable's record (both lines the store
 * and this lookup read), its format and storage, its object and the
 * state the mark sets. */
inline void dep_ahead(const Dependents *e)
{
    if ((size_t)(dep_entries + dep_entry_count - e) <= kStoreAhead)
        return;
    const Dependents &n = e[kStoreAhead];
    const char *var = reinterpret_cast<const char *>(n.var);
    dy_prefetch(var);
    dy_prefetch(var + offsetof(DSVAR, refs));
    dy_prefetch(n.format);
    dy_prefetch(n.buffer);
    if (n.only)
        dy_prefetch(&n.only->marked);
    dy_prefetch(n.state);
}

inline void dep_mark(const Dependents &e)
{
    DyObject *const *d = dep_pool.data() + e.first;
    for (uint32_t k = 0; k < e.count; k++)
        mark(d[k]);
}

/* The entry of var for the current epoch when its slot leads to it and
 * the binding list's head is where it was, else null. */
inline const Dependents *dep_at(const DSVAR *var)
{
    size_t slot = (size_t)var->noticeSlot - 1;  /* 0 (none) wraps past every entry */
    if (dep_current != dep_epoch() || slot >= dep_entry_count)
        return nullptr;
    const Dependents &e = dep_entries[slot];
    return e.var == var && e.refs == var->refs ? &e : nullptr;
}

/* The entry of var for the current epoch, gathered when missing or when
 * the binding list's head moved; null when memory ran out. */
Dependents *dep_find(DSVAR *var)
{
    uint32_t epoch = dep_epoch();
    if (epoch == 0)  /* the epoch wrapped: entries of the old epoch 0 may be about */
        return nullptr;
    if (dep_current != epoch) {
        dep_current = epoch;
        dep_table.clear();
        dep_pool.clear();
        dep_table_changed();
    }
    size_t slot = (size_t)var->noticeSlot - 1;
    if (slot < dep_table.size() && dep_table[slot].var == var)
        return dep_gather(var, dep_table[slot]) ? &dep_table[slot] : nullptr;
    if (dep_table.size() >= UINT32_MAX - 1)
        return nullptr;
    Dependents e;
    if (!dep_gather(var, e))
        return nullptr;
    try {
        dep_table.push_back(e);
    } catch (...) {
        dep_pool.resize(e.first);
        return nullptr;
    }
    dep_table_changed();
    var->noticeSlot = (uint32_t)dep_table.size();
    return &dep_table.back();
}

/* A store whose entry is not at hand: gathered (or gathered again), else,
 * with no room for the index, marked by walking. */
__attribute__((noinline)) void var_changed_gather(DSVAR *var)
{
    if (Dependents *e = dep_find(var)) {
        dep_mark(*e);
        return;
    }
    each_dependent(var, [](DyObject *d) { mark(d); });
}

void var_changed(DSVAR *var)
{
    if (var->check != M_CHK_DSVAR)
        return;
    if (const Dependents *e = dep_at(var)) {
        dep_ahead(e);
        if (e->only)
            mark(e->only);
        else
            dep_mark(*e);
        return;
    }
    var_changed_gather(var);
}

void links_changed()
{
    dy_links_touch();
}

void access_changed()
{
    dy_links_touch();
    dep_access_bumps++;
}

/* Whether the variable descriptor object reads a variable whose changes
 * are told. */
bool vd_noticed(VOhandle vd)
{
    if (!vd || vo_type(vd) != VO_VARDESC)
        return false;
    VDP *vdp = VOvdGetVdp(vd);
    if (!vdp || vdp->magic != VI_VD_MAGIC || (vdp->flags & VI_VD_ACCMODE) != 3 || !vdp->base)
        return false;
    /* An access function of the caller's may answer anything. */
    if (vdp->access && !VIvdhasdefaccess(vdp))
        return false;
    if ((VOhandle)(uintptr_t)vdp->parent != vd)
        return false;
    const DSVAR *var = static_cast<const DSVAR *>(vdp->base);
    if (var->check != M_CHK_DSVAR || !var->dsrc || var->dsrc->check != M_CHK_DSRC)
        return false;
    int type = var->dsrc->type;
    if (type != M_DS_MEMORY && type != M_DS_FILE && type != M_DS_PROCESS && type != M_DS_CONSTANT)
        return false;
    /* Stores of the variable mark through its binding list: a descriptor
     * that reads it without being listed there (a sub-drawing's mapping
     * points it at the enclosing variable and leaves it listed on its own)
     * would never be marked. */
    for (const GVC *g = var->refs; g; g = g->next)
        if (g->kind == M_GVC_VD && g->referent == reinterpret_cast<intptr_t>(vdp))
            return true;
    return false;
}

bool action_noticed(const DyAction *a)
{
    if (a->rangeMinVar || a->rangeMaxVar || (a->flags & DY_A_PATH) || a->path)
        return false;
    if (a->flags & (DY_A_TABLE | DY_A_DIRECT)) {
        if (!a->source || vo_type(a->source) != VO_THRESHOLD || VOttIsRef(a->source))
            return false;
        return vd_noticed(VOttVd(a->source));
    }
    return vd_noticed(a->source);
}

constexpr uint32_t kBusy = DY_S_CHANGED | DY_S_FORCED | DY_S_NOT_DRAWN | DY_S_EVALUATING |
                           DY_S_PREP8 | DY_S_PREP9 | DY_S_PREP10;

/* A drawport's copy of its list of dynamic objects. */
struct Entry {
    DyState *st;
    DyObject *d;    /* null: always visited */
    VOhandle ob;
    uint8_t watch;  /* the object's watch decision once read (1 or 2), 0 not yet;
                       good for as long as the copy, which the links serial ends */
};

/* The decision made for e, read once per copy. */
__attribute__((noinline)) uint8_t entry_watch(Entry &e)
{
    e.watch = dy_watched(e.d) ? 1 : 2;
    return e.watch;
}

/* Whether the pass may leave the entry out: a watched, unmarked, clean
 * dynamic object of a passive type. For most entries only the copy's entry
 * and the state's flags are read. */
inline bool skipped(Entry &e)
{
    if (!e.d)
        return false;
    uint32_t f = e.st->flags;
    if (f & kBusy)
        return false;
    if (e.watch != 1) {
        if (e.watch == 2 || entry_watch(e) != 1)
            return false;
        f = e.st->flags;  /* the decision marks the object */
    }
    if (!(f & kNoticed))
        return true;
    if (e.d->marked)
        return false;
    e.st->flags = f & ~kNoticed;
    return true;
}

/* The states lie apart from the copy: their flags are fetched a few
 * entries ahead of the test. */
constexpr long kAhead = 32;
inline void ahead(const Entry *e, const Entry *end)
{
    if (end - e > kAhead)
        __builtin_prefetch(e[kAhead].st);
}

struct Walk {
    const void *dp = nullptr;
    VOhandle list = 0;
    int32_t listVersion = -1, listSize = -1, drawingVersion = -1;
    uint32_t serial = 0;
    std::vector<Entry> entries;
    VOhandle subset = 0;   /* the entries visited this pass, reused */
    /* The dispatch's hints, one for each entry, found under these serials
     * (links 0: none yet), and those of the entries visited this pass when
     * some are left out. */
    std::vector<DyHint> hints, passHints;
    uint32_t hintLinks = 0, hintSlots = 0, hintNames = 0;
};

/* Whether the hints were found under the serials that stand now. */
inline bool hints_hold(const Walk &w)
{
    return w.hintLinks == dy_links_serial && w.hintSlots == vo_slot_serial &&
           w.hintNames == vo_sk_names_serial;
}

/* Finds each entry's dynamic object and state for the dispatch. The
 * serials are taken first: a look-up that changed them leaves the hints
 * unused. */
bool gather_hints(Walk &w)
{
    w.hintLinks = 0;
    try {
        w.hints.resize(w.entries.size());
        w.passHints.reserve(w.entries.size());
    } catch (...) {
        return false;
    }
    uint32_t links = dy_links_serial, slots = vo_slot_serial, names = vo_sk_names_serial;
    for (size_t i = 0; i < w.entries.size(); i++) {
        VOhandle ob = w.entries[i].ob;
        DyHint h = {nullptr, nullptr, 0, 0};
        if (vo_eval_reaches_dynamics(ob)) {
            h.ob = ob;
            h.d = dy_of_object(ob, &h.dyn);
            h.st = h.d ? dy_state(h.d, ob) : nullptr;
        }
        w.hints[i] = h;
    }
    w.hintLinks = links;
    w.hintSlots = slots;
    w.hintNames = names;
    return hints_hold(w);
}

std::vector<Walk *> walks;

Walk *walk_of(const void *dp, bool make)
{
    for (Walk *w : walks)
        if (w->dp == dp)
            return w;
    if (!make)
        return nullptr;
    Walk *w = new (std::nothrow) Walk;
    if (!w)
        return nullptr;
    w->dp = dp;
    try {
        walks.push_back(w);
    } catch (...) {
        delete w;
        return nullptr;
    }
    return w;
}

bool rebuild(Walk &w, VOhandle list, int32_t drawingVersion)
{
    w.entries.clear();
    int32_t n = 0;
    const intptr_t *obs = vo_dq_entries(list, &n);
    try {
        w.entries.reserve((size_t)std::max(n, 0));
    } catch (...) {
        return false;
    }
    /* The dispatch's hints come from the same look-ups. */
    w.hintLinks = 0;
    bool hinted = true;
    try {
        w.hints.resize((size_t)std::max(n, 0));
        w.passHints.reserve((size_t)std::max(n, 0));
    } catch (...) {
        hinted = false;
    }
    uint32_t links = dy_links_serial, slots = vo_slot_serial, names = vo_sk_names_serial;
    /* Nothing below changes the list: its entries stay where they are. */
    for (int32_t i = 0; i < n; i++) {
        VOhandle ob = (VOhandle)obs[i];
        Entry e = {nullptr, nullptr, ob, 0};
        DyHint h = {nullptr, nullptr, 0, 0};
        bool passive = dy_drawn_only_type(vo_type(ob));
        bool reaches = hinted && vo_eval_reaches_dynamics(ob);
        if (passive || reaches) {
            VOhandle dyn = 0;
            DyObject *d = dy_of_object(ob, &dyn);
            DyState *st = d ? dy_state(d, ob) : nullptr;
            if (passive && st) {
                e.d = d;
                e.st = st;
                /* A state attached since the object was marked has not
                 * got the bit yet: attaching changed the links, so every
                 * copy holding the state is made again here. */
                if (d->marked)
                    st->flags |= kNoticed;
            }
            if (reaches)
                h = {d, st, ob, dyn};
        }
        w.entries.push_back(e);
        if (hinted)
            w.hints[(size_t)i] = h;
    }
    if (hinted) {
        w.hintLinks = links;
        w.hintSlots = slots;
        w.hintNames = names;
    }
    if (!w.subset)
        w.subset = VOdqCreateGeneric(n > 16 ? n : 16, nullptr, nullptr, nullptr);
    w.list = list;
    w.listVersion = VOdqVersion(list);
    w.listSize = n;
    w.drawingVersion = drawingVersion;
    w.serial = dy_links_serial;
    return w.subset != 0;
}

} // namespace

void dy_notice_install()
{
    dm_var_notice = var_changed;
    dm_links_notice = links_changed;
    dm_access_notice = access_changed;
}

bool dy_watched(DyObject *d)
{
    if (d->watchSerial == dy_links_serial)
        return d->watch == 1;
    bool all = !dm_raw_buffers && d->actions;
    for (const DyAction *a = d->actions; a && all; a = a->next)
        all = action_noticed(a);
    d->watch = all ? 1 : 2;
    d->watchSerial = dy_links_serial;
    /* A decision made now has seen no notices before it. */
    mark(d);
    return all;
}

int32_t dy_walk_update(const void *dp, VOhandle viewport, VOhandle drawing, VOhandle list)
{
    Walk *w = dy_walk_mode ? walk_of(dp, true) : nullptr;
    if (!w)
        return VOvpFastEvalObject(viewport, list, 17, nullptr, nullptr, 1);
    int32_t drawingVersion = drawing ? VOdqVersion(VOdrGetObjectDeque(drawing)) : -1;
    if (w->list != list || w->serial != dy_links_serial || w->listVersion != VOdqVersion(list) ||
        w->listSize != VOdqSize(list) || w->drawingVersion != drawingVersion) {
        /* The copy is stale: a fresh copy, then a full pass (with the
         * copy's hints) over the list. The copy is made again after a
         * pass that changed the links or the list itself, so that the
         * next pass finds it as it would have been made after this one. */
        bool fresh = rebuild(*w, list, drawingVersion);
        const uint32_t serial = dy_links_serial;
        DyHints outer = dy_hints;
        if (fresh && dy_shortcuts && hints_hold(*w))
            dy_hints = {w->hints.data(), w->hints.data() + w->hints.size(), w->hintLinks,
                        w->hintSlots, w->hintNames};
        int32_t r = VOvpFastEvalObject(viewport, list, 17, nullptr, nullptr, 1);
        dy_hints = outer;
        if (!fresh || dy_links_serial != serial || w->listVersion != VOdqVersion(list) ||
            w->listSize != VOdqSize(list)) {
            if (!rebuild(*w, list, drawingVersion))
                w->list = 0;
        }
        return r;
    }
    /* The subset is made only from the first entry left out on: when none
     * is left out the pass goes over the list itself, which holds the same
     * objects in the same order. */
    const uint32_t serial = dy_links_serial;
    Entry *begin = w->entries.data(), *end = begin + w->entries.size();
    Entry *left = end;  /* the first entry left out */
    for (Entry *e = begin; e != end; e++) {
        ahead(e, end);
        if (skipped(*e)) {
            left = e;
            break;
        }
    }
    bool hinted = dy_shortcuts && (hints_hold(*w) || gather_hints(*w));
    const DyHint *hint = hinted ? w->hints.data() : nullptr;
    VOhandle visit = list;
    const DyHint *hintsBegin = hint, *hintsEnd = hinted ? hint + w->hints.size() : nullptr;
    if (left != end) {
        VOdqDeleteAll(w->subset);
        /* Room for every entry was kept by the gathering. */
        w->passHints.clear();
        int32_t n = 0;
        for (const Entry *e = begin; e != left; e++) {
            VOdqAddIndexed(w->subset, n++, (intptr_t)e->ob);
            if (hinted)
                w->passHints.push_back(hint[e - begin]);
        }
        for (Entry *e = left + 1; e != end; e++) {
            ahead(e, end);
            if (!skipped(*e)) {
                VOdqAddIndexed(w->subset, n++, (intptr_t)e->ob);
                if (hinted)
                    w->passHints.push_back(hint[e - begin]);
            }
        }
        visit = w->subset;
        hintsBegin = hinted ? w->passHints.data() : nullptr;
        hintsEnd = hinted ? hintsBegin + w->passHints.size() : nullptr;
    }
    /* A pass that changed the links itself (a threshold table's range
     * following its range variables, say) leaves the copy stale: the next
     * pass is a full one. */
    DyHints outer = dy_hints;
    dy_hints = {hintsBegin, hintsEnd, w->hintLinks, w->hintSlots, w->hintNames};
    int32_t r = VOvpFastEvalObject(viewport, visit, 17, nullptr, nullptr, 1);
    dy_hints = outer;
    if (dy_links_serial != serial)
        w->serial = 0;
    if (visit != list)
        VOdqDeleteAll(w->subset);
    return r;
}

namespace {

inline void prefetch_handle(VOhandle h)
{
    dy_prefetch(reinterpret_cast<const void *>((uintptr_t)h));
}

/* The lines of the list from k to n (exclusive), in the groups of four
 * the list comes in. */
inline void prefetch_listed(const DyObject *d, int k, int n)
{
    for (; k + 3 < n; k += 4) {
        dy_prefetch(d->ahead[k]);
        dy_prefetch(d->ahead[k + 1]);
        dy_prefetch(d->ahead[k + 2]);
        dy_prefetch(d->ahead[k + 3]);
    }
}

/* How many listed lines the first of the two near stages asks for. A
 * core keeps only so many fetches under way and drops prefetches beyond
 * them, so an object's lines are asked for in two parts at two moments,
 * and its own records at a third. */
constexpr int kFirstPart = 20;
static_assert(kFirstPart % 4 == 0, "the list is read in groups of four");

/* The hints of the pass from the next one on, when the pass has them and
 * they hold (they name live records then); else an empty range. */
struct HintsAhead {
    const DyHint *next = nullptr;
    long left = 0;  /* hints from next to the end */
    HintsAhead()
    {
        const DyHint *n = dy_hints.next;
        if (!n || dy_hints.links != dy_links_serial || dy_hints.slots != vo_slot_serial ||
            dy_hints.names != vo_sk_names_serial)
            return;
        next = n;
        left = dy_hints.end - n;
    }
    /* The hint k places past the next one, else null. */
    const DyHint *at(long k) const { return left > k ? next + k : nullptr; }
};

inline int listed(const DyObject *d)
{
    return d->aheadCount <= DY_AHEAD_LINES ? d->aheadCount : DY_AHEAD_LINES;
}

} // namespace

/* While object i is updated the next hint is that of object i + 1. The
 * object three ahead gets its dynamic object's fields and list, its
 * state's fields and its own record; the object two ahead the first part
 * of its list and its points (at the end of the update); the object one
 * ahead the rest of its list (at the start), and the object three
 * ahead the kept answer of its visibility mask's slot look-up (at the
 * end). Each stage reads only records asked for by an earlier one, one
 * object's time before. */
void dy_walk_ahead()
{
    const HintsAhead hints;
    if (const DyHint *h = hints.at(2)) {
        if (const DyObject *d = h->d) {
            const char *c = reinterpret_cast<const char *>(d);
            dy_prefetch(c);
            dy_prefetch(c + 63);
            for (size_t o = offsetof(DyObject, ahead); o < sizeof(DyObject); o += 64)
                dy_prefetch(c + o);
            dy_prefetch(c + sizeof(DyObject) - 1);
        }
        if (const DyState *st = h->st) {
            dy_prefetch(&st->flags);
            dy_prefetch(&st->box[3]);
            dy_prefetch(&st->saved.pointCount);
            dy_prefetch(&st->saved.few[DY_FEW_POINTS - 1]);
            dy_prefetch(&st->notes);
            dy_prefetch(&st->seen[DY_FEW_POINTS - 1]);
        }
        if (h->ob) {
            prefetch_handle(h->ob);
            dy_prefetch(reinterpret_cast<const char *>((uintptr_t)h->ob) + 64);
        }
    }
    if (const DyHint *h = hints.at(0))
        if (const DyObject *d = h->d)
            prefetch_listed(d, kFirstPart, listed(d));
}

void dy_walk_ahead_end()
{
    const HintsAhead hints;
    /* The object three ahead: the place of the kept answer for its
     * visibility mask, which the visibility test asks for before anything
     * else of the object (the address needs no record of the object). */
    if (const DyHint *far = hints.at(2); far && far->ob) {
        /* The key as of the key names now (a stale one only prefetches a
         * place no look-up reads). */
        static VOhandle visKey;
        static uint32_t visKeyNames;
        if (visKeyNames != vo_sk_names_serial) {
            /* (Naming the key may move the names serial: the hints taken
             * before are not trusted any further in this call.) */
            visKey = dy_vis_key();
            visKeyNames = vo_sk_names_serial;
            return;
        }
        vo_slot_memo_prefetch(far->ob, visKey);
    }
    const DyHint *h = hints.at(1);
    if (!h)
        return;
    if (const DyObject *d = h->d) {
        int n = listed(d);
        prefetch_listed(d, 0, n < kFirstPart ? n : kFirstPart);
    }
    if (const DyState *st = h->st) {
        int32_t n = st->saved.pointCount;
        if (n > DY_FEW_POINTS)
            n = DY_FEW_POINTS;
        for (int32_t j = 0; j < n; j++) {
            if (st->saved.few[j])
                prefetch_handle(st->saved.few[j]);
            if (st->seen[j])
                prefetch_handle(st->seen[j]);
        }
    }
}

bool dy_ahead_lists(const DyObject *d, const void *p)
{
    for (int k = 0; k < listed(d); k++)
        if (((uintptr_t)d->ahead[k] >> 6) == ((uintptr_t)p >> 6))
            return true;
    return false;
}

void dy_walk_forget(const void *dp)
{
    for (size_t i = 0; i < walks.size(); i++)
        if (walks[i]->dp == dp) {
            if (walks[i]->subset)
                VOdqDestroy(walks[i]->subset);
            delete walks[i];
            walks.erase(walks.begin() + (long)i);
            return;
        }
}
