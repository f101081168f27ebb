/* Drawings (type 9): the object deque, names, colours, the viewports that
 * show the drawing and its parents; the drawing's evaluation (colours,
 * clip narrowing, background), the evaluation of one object through
 * nested sub-drawings, and saving in the object stream. */
#include <cstring>
#include <vector>
#include "qn_color.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_error.h"
#include "qn_prim.h"
#include "qn_screen.h"
#include "qn_slot.h"
#include "qn_stream.h"
#include "qn_string.h"
#include "qn_transform.h"
#include "qn_viewport.h"
#include "view_internal.h"

namespace {

// The record owns one reference each to its object deque, its name deque, its colours (VO_NO_COLOR
// is a marker, not an object) and, once there are several parents, the parent list. Viewports, a
// single parent and dspEnv are plain words without a reference. Objects lie bottom to top in the
// deque, and names are kept apart in records tied to them by handle.
struct Drawing {
    VOheader h;
    int16_t vpCount;
    VOhandle *vps;
    VOhandle objects;
    VOhandle fore;
    VOhandle back;
    VOhandle slots;
    VOhandle dspEnv;
    // Version of the object deque at the last numbering of the names; -1 differs from the 0 of a
    // new deque, so the first traversal numbers them.
    int32_t namesVersion;
    VOhandle names;
    intptr_t parent;        /* a parent word: an object handle or a view record */
    uint8_t parentIsList;   /* parent is the handle of the generic deque of parents */
};

// Each record holds a reference to its object and owns its copy of the name. The position is
// filled in by dr_renumber and is 0 until then.
struct NameRec {
    int32_t position;
    VOhandle object;
    char *name;
    NameRec *nextFree;  /* link while on the free list */
};

VOheapPool *dr_pool;
int32_t dr_live;
VOhandle dr_offcolor;

/* Name records kept for reuse, linked through nextFree. */
NameRec *name_free;
// Kept in step with the length of the free list, so that name_delete can stop at NAME_FREE_MAX
// without walking it.
size_t name_free_count;
constexpr size_t NAME_FREE_MAX = 1000;

Drawing *dr_get(VOhandle h)
{
    return vo_pool_rec<Drawing>(dr_pool, h, VO_DRAWING);
}

char *dr_strdup(const char *s)
{
    size_t n = std::strlen(s) + 1;
    char *c = static_cast<char *>(VUmalloc(n));
    std::memcpy(c, s, n);
    return c;
}

// Add hook of the name deque. The incoming word points to a temporary record, often on the
// caller's stack, so the hook stores a record of its own with a copied name and a counted object.
intptr_t name_add(intptr_t v)
{
    const NameRec *t = reinterpret_cast<const NameRec *>(v);
    NameRec *r;
    if (name_free) {
        r = name_free;
        name_free = r->nextFree;
        name_free_count--;
    } else {
        r = static_cast<NameRec *>(VUmalloc(sizeof(NameRec)));
    }
    r->position = 0;
    r->nextFree = nullptr;
    r->object = VOobReference(t->object);
    r->name = dr_strdup(t->name ? t->name : "");
    return reinterpret_cast<intptr_t>(r);
}

// Delete hook of the name deque. The object is dereferenced last, when the record is already
// cleared and back on the free list, so that code run by the object's destruction meets no
// half-released record.
void name_delete(intptr_t v)
{
    NameRec *r = reinterpret_cast<NameRec *>(v);
    if (!r)
        return;
    VOhandle ob = r->object;
    r->object = 0;
    VUfree(r->name);
    r->name = nullptr;
    if (name_free_count < NAME_FREE_MAX) {
        r->nextFree = name_free;
        name_free = r;
        name_free_count++;
    } else {
        VUfree(r);
    }
    VOobDereference(ob);
}

// Compares the objects alone, so a search key needs no name and a drawing's lookup finds one
// record per object handle.
int32_t name_match(intptr_t key, intptr_t entry)
{
    return reinterpret_cast<const NameRec *>(key)->object ==
           reinterpret_cast<const NameRec *>(entry)->object;
}

int32_t dr_name_index(Drawing *d, VOhandle ob)
{
    if (!d->names)
        return 0;
    // The key can live on the stack because a lookup passes it to name_match and does not store
    // it.
    NameRec key = {0, ob, nullptr, nullptr};
    return VOdqHasEntry(d->names, reinterpret_cast<intptr_t>(&key));
}

NameRec *dr_name_at(Drawing *d, int32_t i)
{
    return reinterpret_cast<NameRec *>(VOdqGetEntry(d->names, i));
}

// The name deque is made with the first name and referenced at once, as a new deque starts without
// references. The const cast does no harm to the caller's string, since name_add copies it.
void dr_append_name(Drawing *d, VOhandle ob, const char *name)
{
    if (!d->names)
        d->names = VOdqReference(VOdqCreateGeneric(30, name_add, name_delete, name_match));
    NameRec t = {0, ob, const_cast<char *>(name), nullptr};
    VOdqAdd(d->names, 't', reinterpret_cast<intptr_t>(&t));
}

int name_compare(intptr_t a, intptr_t b)
{
    // Positions run from 0 upwards, so the difference of two cannot overflow.
    return reinterpret_cast<const NameRec *>(a)->position -
           reinterpret_cast<const NameRec *>(b)->position;
}

/* Numbers the name records by their objects' positions and sorts them,
 * when the object deque changed since the last numbering. */
void dr_renumber(Drawing *d)
{
    if (!d->names || d->namesVersion == VOdqVersion(d->objects))
        return;
    for (int32_t i = 1; i <= VOdqSize(d->names); i++) {
        NameRec *r = dr_name_at(d, i);
        // An object no longer in the deque gets position 0, which sorts its record before those of
        // present objects.
        r->position = VOdqHasEntry(d->objects, (intptr_t)r->object);
    }
    VOdqSort(d->names, name_compare);
    d->namesVersion = VOdqVersion(d->objects);
}

// Takes a reference to dq on success. On failure dq is left as it was, and releasing it stays with
// the caller.
VOhandle dr_make(VOhandle dq, const char *routine)
{
    vo_view_install();
    if (!dr_pool)
        dr_pool = VOhpCreate(sizeof(Drawing), drInitialHeapSize);
    Drawing templ = {};
    templ.h.type = VO_DRAWING;
    templ.h.flags = VO_FLAG_CURRENT;
    templ.namesVersion = -1;
    Drawing *d = static_cast<Drawing *>(VOhpAdd(dr_pool, &templ));
    if (!d) {
        VEerrsignal(VE_SEVERE, 5, "Out of DRAWING heap space", routine);
        return 0;
    }
    d->objects = VOdqReference(dq);
    dr_live++;
    return vo_handle(d);
}

bool colour_mode(int32_t mode)
{
    // Modes 15 and 16 belong to this group and to bounds_mode as well, so for them dr_enter sets
    // the colours and also skips the cached box.
    switch (mode) {
    case 1: case 2: case 3: case 4: case 17: case 13: case 15: case 16:
        return true;
    }
    return false;
}

bool erase_mode(int32_t mode)
{
    return mode == 5 || mode == 14;
}

bool bounds_mode(int32_t mode)
{
    return mode == 6 || mode == 15 || mode == 16;
}

/* What the drawing changed in the context and the current colours for
 * one evaluation, put back by restore(). */
struct EvalFrame {
    // While the frame is in use ctx->clip points to its clip array, so the frame must stay in
    // place and outlive the evaluation. A null ctx means there is no clip to put back.
    VOevalCtx *ctx = nullptr;
    double *savedClip = nullptr;
    double clip[4] = {0, 0, 0, 0};
    bool foreSet = false, backSet = false;
    VOhandle fore = 0, back = 0;

    void restore()
    {
        if (foreSet)
            VOcoForeSet(fore);
        if (backSet)
            VOcoBackSet(back);
        if (ctx)
            ctx->clip = savedClip;
    }
};

/* Steps 1 to 4 of a drawing's evaluation: the clip narrowed to the
 * drawing's area and the drawing's colours made current. false when the
 * clip box misses the area (nothing to evaluate). */
bool dr_enter(Drawing *d, VOhandle dr, int32_t mode, VOevalCtx *ctx, EvalFrame &f)
{
    bool bounds = bounds_mode(mode);
    if (ctx) {
        double area[4];
        // Bounds modes pass over the cached box and work out the area from the transform.
        double *cached = bounds ? nullptr : VOobGetBoxDspEnv(dr);
        if (cached)
            std::memcpy(area, cached, sizeof area);
        else
            VOdrBounds(ctx->transform, area);
        f.ctx = ctx;
        f.savedClip = ctx->clip;
        if (ctx->clip) {
            // On a miss neither ctx->clip nor a colour has been changed yet, so the callers return
            // without restore(). For a hit, an area of 0 to 100 and a clip of 50 to 200 on one
            // axis leave 50 to 100.
            if (!VOuVpIntersect(area, ctx->clip, f.clip))
                return false;
        } else {
            std::memcpy(f.clip, area, sizeof area);
        }
        ctx->clip = f.clip;
    }
    if (colour_mode(mode) || erase_mode(mode) || bounds) {
        VOhandle bg = d->back == VO_NO_COLOR ? 0 : d->back;
        // Erasing draws the objects in the background colour: the drawing's own if it has one,
        // otherwise the one that VOcoBackSet(0) returns. The drawing's foreground plays no part
        // then.
        if (erase_mode(mode)) {
            f.fore = VOcoForeSet(bg ? bg : VOcoBackSet(0));
            f.foreSet = true;
        } else if (d->fore) {
            f.fore = VOcoForeSet(d->fore);
            f.foreSet = true;
        }
        if (bg) {
            f.back = VOcoBackSet(bg);
            f.backSet = true;
        }
    }
    return true;
}

/* Searches the object through nested deques and sub-drawings, bottom to
 * top, depth first; path collects the sub-drawings passed on the way. */
constexpr int SEARCH_DEPTH = 100;
constexpr int SEARCH_ACTIVE = 5;
int search_active;
VOhandle evaluating_object;

// On success path holds exactly the chain of sub-drawings leading to the object; one searched in
// vain is popped again. An object found in the drawing's own deque or a deque nested in it leaves
// path empty.
bool dr_search(VOhandle dq, VOhandle ob, std::vector<VOhandle> &path, int depth)
{
    for (int32_t i = 1; i <= VOdqSize(dq); i++) {
        VOhandle e = (VOhandle)VOdqGetEntry(dq, i);
        if (e == ob)
            return true;
        int t = vo_type(e);
        // A nested deque passes depth on unchanged; the limit of 100 counts sub-drawings, and a
        // deeper one is skipped, not treated as an error.
        if (t == VO_DEQUE) {
            if (dr_search(e, ob, path, depth))
                return true;
        } else if (t == VO_SUBDRAWING && depth < SEARCH_DEPTH && VO_services.sdValid &&
                   VO_services.sdDrGet && VO_services.sdValid(e)) {
            VOhandle inner = VOdrGetObjectDeque(VO_services.sdDrGet(e));
            if (!inner)
                continue;
            path.push_back(e);
            if (dr_search(inner, ob, path, depth + 1))
                return true;
            path.pop_back();
        }
    }
    return false;
}

/* The replacement of VOdrObDraw and VOdrObErase: fn(ob, ctx) through the
 * eval-operation form. */
VOdrObFn dr_replacement;

// Adapts the two-argument replacement to the eval-operation form. That form has no place for a
// user function, so it is fetched from dr_replacement.
int32_t dr_replace_op(VOhandle ob, int32_t, VOevalCtx *ctx, VOgenericFn)
{
    return dr_replacement ? dr_replacement(ob, ctx) : 0;
}

int32_t dr_ob_step(VOhandle dr, VOhandle ob, VOdrObFn fn, bool draw)
{
    VOhandle vp = VOdrGetVp(dr, 1);
    if (!vp)
        return 0;
    // Saved and put back around the call, so a replacement that draws or erases another object
    // does not lose the outer one. With a null fn the viewport gets a null operation and the
    // replacement in force stays as it is.
    VOdrObFn previous = dr_replacement;
    VOgenericFn op = nullptr;
    if (fn) {
        dr_replacement = fn;
        op = reinterpret_cast<VOgenericFn>(dr_replace_op);
    }
    int32_t r = draw ? VOvpDrawObject(vp, ob, op) : VOvpEraseObject(vp, ob, op);
    dr_replacement = previous;
    return r;
}

void dr_write_count(VOhandle stream, int32_t count)
{
    int32_t version = VOsmGetVersion(stream);
    // Stream versions 1 to 130 store the count in two bytes, low byte first, so 300 (0x012C)
    // becomes 2C 01. Version 0 and versions from 131 use a 32-bit count. dr_read_count must make
    // the same choice, or all that follows is read out of step.
    if (version != 0 && version < 131) {
        if (count >= 32767)
            VEerrsignal(VE_WARNING, 4, ">32K names in dr", "VOdrSave");
        uint16_t c = (uint16_t)(count & 0x7FFF);
        uint8_t b[2] = {(uint8_t)c, (uint8_t)(c >> 8)};
        VOsmWrite(stream, b, 2);
    } else {
        vo_write_i32(stream, count);
    }
}

int32_t dr_read_count(VOhandle stream)
{
    int32_t version = VOsmGetVersion(stream);
    if (version != 0 && version < 131) {
        uint8_t b[2] = {0, 0};
        // A short read gives a count of 0, so the caller reads no names.
        if (VOsmRead(stream, b, 2) != 2)
            return 0;
        return (int32_t)((uint32_t)b[0] | (uint32_t)b[1] << 8);
    }
    return vo_read_i32(stream);
}

} // namespace

/* Forgets a viewport that is being destroyed, so that the drawing never
 * keeps a handle of a freed viewport (the viewport drops its own
 * reference to the drawing afterwards). */
void dr_forget_vp(VOhandle dr, VOhandle vp)
{
    Drawing *d = dr_get(dr);
    if (!d)
        return;
    for (int16_t i = 0; i < d->vpCount; i++)
        if (d->vps[i] == vp) {
            // With three viewports and a match at index 1, one handle moves down. The array keeps
            // its size, and no reference is dropped because the drawing holds none on its
            // viewports.
            std::memmove(d->vps + i, d->vps + i + 1, sizeof(VOhandle) * (size_t)(d->vpCount - i - 1));
            d->vpCount--;
            return;
        }
}

QN_BEGIN_DECLS

VOhandle VOdrCreate(void)
{
    VOhandle dq = VOdqCreate(0);
    if (!dq)
        return 0;
    VOhandle dr = dr_make(dq, "VOdrCreate");
    if (!dr) {
        // The unused deque has a count of 0; taking and dropping one reference brings it back to 0
        // and frees it.
        VOdqReference(dq);
        VOdqDereference(dq);
    }
    return dr;
}

VOhandle VOdrCreateFromDeque(VOhandle dq)
{
    if (!VOdqValid(dq))
        return 0;
    // The drawing takes its own reference to the given deque and shares it, so later changes made
    // through either are seen by both.
    return dr_make(dq, "VOdrCreate");
}

VOhandle VOdrReference(VOhandle dr)
{
    if (Drawing *d = dr_get(dr))
        d->h.refCount++;
    return dr;
}

void VOdrDereference(VOhandle dr)
{
    Drawing *d = dr_get(dr);
    if (!d || --d->h.refCount >= 1)
        return;
    if (d->vps)
        VUfree(d->vps);
    d->vps = nullptr;
    d->vpCount = 0;
    VOdqDereference(d->objects);
    if (d->fore)
        VOobDereference(d->fore);
    if (d->back && d->back != VO_NO_COLOR)
        VOobDereference(d->back);
    if (d->slots) {
        VOhandle st = d->slots;
        // Cleared before the detach, so that a call coming back to the drawing no longer finds the
        // table.
        d->slots = 0;
        VOstDetachFromObject(st, dr);
    }
    // This works through the drawing's handle, so it has to come before the record returns to the
    // pool at the end.
    VOobClearDspEnv(dr);
    if (d->names)
        VOdqDereference(d->names);
    // The list was made and referenced by VOdrAddParent; a single parent was stored without a
    // reference and needs no release.
    if (d->parentIsList && d->parent)
        VOdqDereference((VOhandle)d->parent);
    VOhpDelete(dr_pool, d);
    dr_live--;
}

int32_t VOdrRefCount(VOhandle dr)
{
    Drawing *d = dr_get(dr);
    return d ? d->h.refCount : -1;
}

int32_t VOdrValid(VOhandle ob)
{
    return dr_get(ob) ? 1 : 0;
}

int32_t VOdrStatistic(int32_t which)
{
    return which == 99 ? dr_live : 0;
}

// Copies objects, names, colours and slots. Viewports, parents and the display environment are not
// taken over, so the clone is not shown anywhere yet.
VOhandle VOdrClone(VOhandle dr)
{
    Drawing *d = dr_get(dr);
    if (!d)
        return 0;
    VOhandle c = VOdrCreate();
    Drawing *cd = dr_get(c);
    if (!cd)
        return 0;
    for (int32_t i = 1; i <= VOdqSize(d->objects); i++) {
        VOhandle ob = (VOhandle)VOdqGetEntry(d->objects, i);
        VOhandle copy = VOobClone(ob);
        // An object that cannot be cloned is shared between both drawings, each with its own
        // reference.
        if (!copy)
            copy = ob;
        const char *name = VOdrGetName(dr, ob);
        if (name)
            VOdrObAddNamed(c, copy, name);
        else
            VOdrObAdd(c, copy);
    }
    if (d->fore) {
        VOhandle f = VOobClone(d->fore);
        VOdrForecolor(c, f ? f : d->fore);
    }
    // The background is shared with a further reference, unlike the foreground, which is cloned
    // when it can be.
    cd->back = d->back;
    if (d->back && d->back != VO_NO_COLOR)
        VOobReference(d->back);
    if (d->slots)
        VOdrSetSlotTable(c, VOstCloneForObject(d->slots, c));
    return c;
}

void VOdrPoolFree(void)
{
    // Frees just the records waiting for reuse; those in the name deques of living drawings are
    // not on this list.
    while (NameRec *r = name_free) {
        name_free = r->nextFree;
        VUfree(r);
    }
    name_free_count = 0;
}

VOhandle VOdrGetObjectDeque(VOhandle dr)
{
    Drawing *d = dr_get(dr);
    return d ? d->objects : 0;
}

int32_t VOdrObAdd(VOhandle dr, VOhandle ob)
{
    Drawing *d = dr_get(dr);
    if (!d)
        return 0;
    VOdqAdd(d->objects, 't', (intptr_t)ob);
    return 1;
}

int32_t VOdrObAddNamed(VOhandle dr, VOhandle ob, const char *name)
{
    Drawing *d = dr_get(dr);
    if (!d)
        return 0;
    VOdqAdd(d->objects, 't', (intptr_t)ob);
    if (name)
        dr_append_name(d, ob, name);
    return 1;
}

int32_t VOdrObReplace(VOhandle dr, VOhandle old, VOhandle replacement)
{
    Drawing *d = dr_get(dr);
    if (!d || !VOobValid(replacement))
        return 0;
    int32_t i = VOdqHasEntry(d->objects, (intptr_t)old);
    if (!i)
        return 0;
    // Keeps old alive through the exchange. If the deque and a name record hold its only two
    // references, this makes three; the replacement, the name record and the last line then drop
    // one each, and it is freed at the very end.
    VOobReference(old);
    VOdqReplaceEntry(d->objects, i, (intptr_t)replacement);
    if (int32_t n = dr_name_index(d, old)) {
        NameRec *r = dr_name_at(d, n);
        // The name moves to the replacement, and the record changes its reference by hand because
        // no hook runs for a change made in place.
        r->object = VOobReference(replacement);
        VOobDereference(old);
    }
    VOobDereference(old);
    return 1;
}

int32_t VOdrObDelete(VOhandle dr, VOhandle ob)
{
    Drawing *d = dr_get(dr);
    if (!d)
        return 0;
    // The name goes first, while the object deque still holds the object, so dropping the record's
    // reference does not free it before the deque is searched.
    VOdrDeleteName(dr, ob);
    VOdqDelete(d->objects, (intptr_t)ob);
    return 1;
}

void VOdrObTop(VOhandle dr, VOhandle ob)
{
    Drawing *d = dr_get(dr);
    int32_t i = d ? VOdqHasEntry(d->objects, (intptr_t)ob) : 0;
    if (!i)
        return;
    // The deletion drops the deque's reference, which may be the last; this one carries the object
    // over to the add. Its name record survives, being tied to the handle and not to the position.
    VOobReference(ob);
    VOdqDeleteIndexed(d->objects, i);
    VOdqAdd(d->objects, 't', (intptr_t)ob);
    VOobDereference(ob);
}

void VOdrObBottom(VOhandle dr, VOhandle ob)
{
    Drawing *d = dr_get(dr);
    int32_t i = d ? VOdqHasEntry(d->objects, (intptr_t)ob) : 0;
    if (!i)
        return;
    // The same hold as in VOdrObTop; any name stays, and the changed deque version makes the next
    // name traversal renumber.
    VOobReference(ob);
    VOdqDeleteIndexed(d->objects, i);
    VOdqAdd(d->objects, 'b', (intptr_t)ob);
    VOobDereference(ob);
}

int32_t VOdrTraverse(VOhandle dr, VOtraverseFn fn, intptr_t arg)
{
    Drawing *d = dr_get(dr);
    return d ? VOdqTraverse(d->objects, fn, arg) : 0;
}

void VOdrAddName(VOhandle dr, VOhandle ob, const char *name)
{
    Drawing *d = dr_get(dr);
    if (!d)
        return;
    if (!name) {
        VOdrDeleteName(dr, ob);
        return;
    }
    // Names are given just to objects found in the drawing's own deque, not to those inside its
    // sub-drawings or nested deques.
    if (!VOdqHasEntry(d->objects, (intptr_t)ob))
        return;
    if (int32_t i = dr_name_index(d, ob)) {
        NameRec *r = dr_name_at(d, i);
        // Copied before the old string is freed, since name may be the very pointer that
        // VOdrGetName returned for this object.
        char *copy = dr_strdup(name);
        VUfree(r->name);
        r->name = copy;
        return;
    }
    dr_append_name(d, ob, name);
}

void VOdrDeleteName(VOhandle dr, VOhandle ob)
{
    Drawing *d = dr_get(dr);
    if (!d)
        return;
    if (int32_t i = dr_name_index(d, ob))
        VOdqDeleteIndexed(d->names, i);
}

const char *VOdrGetName(VOhandle dr, VOhandle ob)
{
    Drawing *d = dr_get(dr);
    if (!d)
        return nullptr;
    int32_t i = dr_name_index(d, ob);
    // The string belongs to the name record: it ends when the object is renamed, its name deleted
    // or the drawing freed.
    return i ? dr_name_at(d, i)->name : nullptr;
}

VOhandle VOdrGetNamedObject(VOhandle dr, const char *name)
{
    Drawing *d = dr_get(dr);
    if (!d || !d->names || !name)
        return 0;
    // If several objects share a name, the first record wins. The object is returned without a new
    // reference.
    for (int32_t i = 1; i <= VOdqSize(d->names); i++) {
        NameRec *r = dr_name_at(d, i);
        if (VIstrcmp(r->name, name) == 0)
            return r->object;
    }
    return 0;
}

int32_t VOdrNameTraverse(VOhandle dr, VOdrNameFn fn, intptr_t arg)
{
    Drawing *d = dr_get(dr);
    if (!d || !d->names || !fn)
        return 0;
    // Sorting first makes the names come in drawing order, bottom to top. A non-zero result from
    // fn ends the walk and is returned as it is.
    dr_renumber(d);
    for (int32_t i = 1; i <= VOdqSize(d->names); i++) {
        NameRec *r = dr_name_at(d, i);
        if (int32_t v = fn(r->object, r->name, arg))
            return v;
    }
    return 0;
}

VOhandle VOdrForecolor(VOhandle dr, VOhandle color)
{
    Drawing *d = dr_get(dr);
    if (!d)
        return 0;
    VOhandle previous = d->fore;
    // VO_UNSET_COLOR asks for the present colour without changing it, while 0 removes the colour.
    if (color == VO_UNSET_COLOR)
        return previous;
    // The new colour is referenced before the old one is released, so setting the same colour
    // again cannot free it in between. The returned previous colour is no longer held by the
    // drawing.
    if (color)
        VOobReference(color);
    if (d->fore)
        VOobDereference(d->fore);
    d->fore = color;
    return previous;
}

VOhandle VOdrBackcolor(VOhandle dr, VOhandle color)
{
    Drawing *d = dr_get(dr);
    if (!d)
        return 0;
    VOhandle previous = d->back;
    if (color == VO_UNSET_COLOR)
        return previous;
    // Between two real colours nothing is signalled; a shown drawing whose background is, or
    // becomes, VO_NO_COLOR calls this, as such a drawing does not erase the area behind its
    // objects.
    if (d->vpCount > 0 && (previous == VO_NO_COLOR || color == VO_NO_COLOR))
        VOscVpVersion(1);
    if (color && color != VO_NO_COLOR)
        VOobReference(color);
    if (previous && previous != VO_NO_COLOR)
        VOobDereference(previous);
    d->back = color;
    return previous;
}

// One off colour serves all drawings. It follows the rules of VOdrBackcolor: VO_UNSET_COLOR
// queries, and VO_NO_COLOR is not reference counted.
VOhandle VOdrOffcolor(VOhandle color)
{
    VOhandle previous = dr_offcolor;
    if (color == VO_UNSET_COLOR)
        return previous;
    if (color && color != VO_NO_COLOR)
        VOobReference(color);
    if (previous && previous != VO_NO_COLOR)
        VOobDereference(previous);
    dr_offcolor = color;
    return previous;
}

void VOdrAddVp(VOhandle dr, VOhandle vp, VOhandle xf)
{
    Drawing *d = dr_get(dr);
    if (!d || !VOvpValid(vp))
        return;
    for (int16_t i = 0; i < d->vpCount; i++)
        if (d->vps[i] == vp)
            return;
    d->vps = static_cast<VOhandle *>(
        VUrealloc(d->vps, sizeof(VOhandle) * (size_t)(d->vpCount + 1)));
    // The viewport is listed before it is told of the drawing, so code run by the attachment
    // already finds it here. A viewport listed before is left alone, its transform included.
    d->vps[d->vpCount++] = vp;
    VOvpDrAttach(vp, dr, xf);
}

void VOdrDelVp(VOhandle dr, VOhandle vp)
{
    Drawing *d = dr_get(dr);
    if (!d)
        return;
    for (int16_t i = 0; i < d->vpCount; i++)
        if (d->vps[i] == vp) {
            // Detaching may drop the viewport's reference to the drawing, perhaps the last, so one
            // is held until the list is settled.
            VOdrReference(dr);
            if (VOvpDrGet(vp) == dr)
                VOvpDrDetach(vp);
            // Does nothing if the detachment has already removed the viewport. The return after it
            // matters, as the list may have changed under the loop.
            dr_forget_vp(dr, vp);
            VOdrDereference(dr);
            return;
        }
}

VOhandle VOdrGetVp(VOhandle dr, int32_t n)
{
    Drawing *d = dr_get(dr);
    if (!d)
        return 0;
    // For n 0 the result is the number of viewports carried in a handle, not a handle; from 1 on
    // it is the n-th viewport, or 0 past the end.
    if (n == 0)
        return (VOhandle)d->vpCount;
    return (n >= 1 && n <= d->vpCount) ? d->vps[n - 1] : 0;
}

// One parent is kept as a bare word, and the second turns it into a list. Adding A, B and C gives
// first A, then the list B, A and then C, B, A, as new parents go in at the bottom.
void VOdrAddParent(VOhandle dr, intptr_t parent)
{
    Drawing *d = dr_get(dr);
    if (!d || !parent)
        return;
    if (!d->parent) {
        d->parent = parent;
        return;
    }
    if (!d->parentIsList) {
        if (d->parent == parent)
            return;
        if (VO_services.warnMultiParent && VO_services.warnMultiParent())
            VEerrsignal(VE_WARNING, 19, "Setting multiple parents for DR deprecated.",
                        "VOdrAddParent");
        // Null hooks make the deque store the words uncounted, so a drawing does not keep its
        // parents alive.
        VOhandle list = VOdqReference(VOdqCreateGeneric(10, nullptr, nullptr, nullptr));
        VOdqAdd(list, 't', d->parent);
        d->parent = (intptr_t)list;
        d->parentIsList = 1;
    }
    if (!VOdqHasEntry((VOhandle)d->parent, parent))
        VOdqAdd((VOhandle)d->parent, 'b', parent);
}

void VOdrDeleteParent(VOhandle dr, intptr_t parent)
{
    Drawing *d = dr_get(dr);
    if (!d || !d->parent)
        return;
    if (!d->parentIsList) {
        if (d->parent == parent)
            d->parent = 0;
        return;
    }
    VOhandle list = (VOhandle)d->parent;
    VOdqDelete(list, parent);
    // A list that shrinks to one parent stays a list; when it is empty the drawing returns to the
    // plain form. Readers of the word must therefore go by parentIsList, not by the number of
    // parents.
    if (VOdqSize(list) == 0) {
        VOdqDereference(list);
        d->parent = 0;
        d->parentIsList = 0;
    }
}

intptr_t VOdrGetParent(VOhandle dr)
{
    Drawing *d = dr_get(dr);
    return d ? d->parent : 0;
}

VOhandle VOdrGetSlotTable(VOhandle dr)
{
    Drawing *d = dr_get(dr);
    return d ? d->slots : 0;
}

// The old table is detached before the new one is attached. The result is 1 for a valid drawing
// even if the attachment is refused, in which case the drawing has no table.
int32_t VOdrSetSlotTable(VOhandle dr, VOhandle st)
{
    Drawing *d = dr_get(dr);
    if (!d)
        return 0;
    VOhandle old = d->slots;
    d->slots = 0;
    if (old)
        VOstDetachFromObject(old, dr);
    if (st && VOstAttachToObject(st, dr))
        d->slots = st;
    return 1;
}

VOhandle VOdrDspEnv(VOhandle dr, const VOhandle *env)
{
    Drawing *d = dr_get(dr);
    if (!d)
        return 0;
    if (env)
        d->dspEnv = *env;
    return d->dspEnv;
}

double VOdrGetScale(VOhandle dr)
{
    VOhandle key = VOskFind("V_DR_SCALE_FACTOR");
    intptr_t word = 0;
    if (!key || !VOobGetSlot(dr, key, &word, nullptr))
        return 0.0;
    // The slot word carries the bits of a 32-bit float in its low half, and memcpy reads them
    // without a numeric conversion: 0x3F800000 gives 1.0.
    uint32_t bits = (uint32_t)word;
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

void VOdrSetScale(VOhandle dr, double scale)
{
    if (!dr_get(dr))
        return;
    VOhandle key = VOskFind("V_DR_SCALE_FACTOR");
    // A scale of 0 is stored as no slot at all, which VOdrGetScale reads back as 0.0. Other values
    // are narrowed to float, so 0.1 does not come back exactly.
    if (scale == 0.0) {
        if (key)
            VOobDeleteSlot(dr, key);
        return;
    }
    if (!key)
        key = VOskDeclare("V_DR_SCALE_FACTOR", 'f');
    float f = (float)scale;
    VOobSetSlot(dr, key, &f, nullptr);
}

void VOdrBounds(VOhandle xf, double *box)
{
    // The whole coordinate space, 32768 units along each axis; with a transform the result is the
    // bound of this square.
    const double space[4] = {-16384, -16384, 16383, 16383};
    if (!xf) {
        std::memcpy(box, space, sizeof space);
        return;
    }
    VOuVpBound(space, xf, box);
}

void VOdrBox(VOhandle dr, double *box, double *box2)
{
    Drawing *d = dr_get(dr);
    int32_t n = d ? VOdqSize(d->objects) : 0;
    if (n == 0) {
        for (int i = 0; i < 4; i++)
            box[i] = box2[i] = 0;
        return;
    }
    // The union needs a start that adds nothing. A box of zeros would pull the origin in, so
    // objects from 10 to 20 would give 0 to 20.
    VOuVpEmpty(box);
    VOuVpEmpty(box2);
    for (int32_t i = 1; i <= n; i++) {
        double b[4], b2[4];
        VOobBox((VOhandle)VOdqGetEntry(d->objects, i), b, b2);
        VOuVpUnion(box, b);
        VOuVpUnion(box2, b2);
    }
}

// Returns 0 with a zero box for a drawing without objects, otherwise 1 with the union of all
// boxes.
int32_t VOdrXfBox(VOhandle dr, VOhandle xf, double *box)
{
    Drawing *d = dr_get(dr);
    int32_t n = d ? VOdqSize(d->objects) : 0;
    if (n == 0) {
        for (int i = 0; i < 4; i++)
            box[i] = 0;
        return 0;
    }
    VOuVpEmpty(box);
    for (int32_t i = 1; i <= n; i++) {
        double b[4];
        VOobXfBox((VOhandle)VOdqGetEntry(d->objects, i), xf, b);
        VOuVpUnion(box, b);
    }
    return 1;
}

int32_t VOdrXformBox(VOhandle dr, VOhandle xf, double *box)
{
    Drawing *d = dr_get(dr);
    int32_t n = d ? VOdqSize(d->objects) : 0;
    bool any = false;
    VOuVpEmpty(box);
    for (int32_t i = 1; i <= n; i++) {
        double b[4];
        // Objects that report no box are left out of the union; if none reports one, the box is
        // zeroed and the result is 0.
        if (VOobXformBox((VOhandle)VOdqGetEntry(d->objects, i), xf, b)) {
            VOuVpUnion(box, b);
            any = true;
        }
    }
    if (!any)
        for (int i = 0; i < 4; i++)
            box[i] = 0;
    return any ? 1 : 0;
}

int32_t VOdrIntersect(VOhandle dr, VOhandle xf, const double *rect)
{
    Drawing *d = dr_get(dr);
    if (!d || !rect)
        return 0;
    double bounds[4], r[4];
    VOdrBounds(xf, bounds);
    // The rectangle is first cut to the coordinate space, so one lying wholly outside is refused
    // without testing an object.
    if (!VOuVpIntersect(rect, bounds, r))
        return 0;
    for (int32_t i = 1; i <= VOdqSize(d->objects); i++) {
        VOhandle ob = (VOhandle)VOdqGetEntry(d->objects, i);
        // Without the visibility service every object counts as visible.
        bool visible = VO_services.uIsVisible ? VO_services.uIsVisible(ob) != 0 : true;
        if (visible && VOobIntersect(ob, xf, r))
            return 1;
    }
    return 0;
}

int32_t VOdrLoSet(VOhandle dr, const double *point)
{
    Drawing *d = dr_get(dr);
    if (!d || !point)
        return 0;
    // The viewports are tried from the last added to the first. Each gets a fresh copy of the
    // point, since the transform changes it in place, and the first one where it is visible sets
    // the locator.
    for (int16_t i = d->vpCount; i >= 1; i--) {
        VOhandle vp = d->vps[i - 1];
        double p[2] = {point[0], point[1]};
        VOxfPoint(VOvpXfGet(vp, 3), p);
        if (VOvpPtVisible(vp, p)) {
            VOscLoSet(p);
            return 1;
        }
    }
    return 0;
}

int32_t VOdrEval(VOhandle dr, int32_t mode, VOevalCtx *ctx, VOgenericFn fn)
{
    Drawing *d = dr_get(dr);
    if (!d)
        return 0;
    EvalFrame f;
    if (!dr_enter(d, dr, mode, ctx, f))
        return 0;
    int32_t r;
    // Modes 13 and 14 stop short of the objects and answer 1.
    if (mode == 13 || mode == 14) {
        // Given a context, dr_enter has already narrowed the clip, so just the visible part of the
        // drawing's area is erased, and in the drawing's background if it has one. VO_NO_COLOR
        // leaves the area untouched.
        if (mode == 13 && d->back != VO_NO_COLOR && ctx && ctx->clip) {
            GRpoint lo = {ctx->clip[0], ctx->clip[1]}, hi = {ctx->clip[2], ctx->clip[3]};
            VOgReErase(&lo, &hi, nullptr, ctx->obscure);
        }
        r = 1;
    } else {
        r = VOobEval(d->objects, mode, ctx, fn);
    }
    f.restore();
    return (int8_t)r;
}

int32_t VOdrEvalObject(VOhandle dr, VOhandle ob, int32_t mode, VOevalCtx *ctx, VOgenericFn fn,
                       int32_t direct)
{
    Drawing *d = dr_get(dr);
    if (!d)
        return 0;
    EvalFrame f;
    if (!dr_enter(d, dr, mode, ctx, f))
        return 0;
    int32_t r = 0;
    bool searched = false;
    // The search is skipped for a direct request, for an object in the drawing's own deque, and
    // while an outer call is already following a path, which would otherwise be searched again at
    // every level.
    if (!direct && !evaluating_object && search_active < SEARCH_ACTIVE &&
        !VOdqHasEntry(d->objects, (intptr_t)ob)) {
        std::vector<VOhandle> path;
        search_active++;
        bool found = dr_search(d->objects, ob, path, 0);
        search_active--;
        if (found && !path.empty() && VO_services.sdEvalObject) {
            // The 0 ends the path. For an object in sub-drawing B inside sub-drawing A the path is
            // A, B, 0: A is evaluated and receives B, 0 as the way still to go.
            path.push_back(0);
            evaluating_object = ob;
            r = VO_services.sdEvalObject(path[0], ob, mode, ctx, fn, path.data() + 1);
            evaluating_object = 0;
            searched = true;
        }
    }
    // Also taken when the search found nothing or met the object without passing a sub-drawing;
    // the object is then evaluated in this drawing's own frame.
    if (!searched)
        r = VOobEval(ob, mode, ctx, fn);
    f.restore();
    return (int8_t)r;
}

int32_t VOdrObDraw(VOhandle dr, VOhandle ob, VOdrObFn fn)
{
    return dr_ob_step(dr, ob, fn, true);
}

int32_t VOdrObErase(VOhandle dr, VOhandle ob, VOdrObFn fn)
{
    return dr_ob_step(dr, ob, fn, false);
}

int32_t VOdrBackDraw(VOhandle dr)
{
    // Goes to the first viewport alone; a drawing that is not shown gives 0.
    VOhandle vp = VOdrGetVp(dr, 1);
    return vp ? VOvpEval(vp, 13, nullptr, nullptr) : 0;
}

int32_t VOdrSave(VOhandle dr, VOhandle stream)
{
    Drawing *d = dr_get(dr);
    if (!d)
        return 0;
    // The flag is brought up to date just for the object header written below and cleared again
    // after it, so it says nothing about slots at other times.
    if (d->slots)
        d->h.flags |= VO_FLAG_HAS_SLOTS;
    else
        d->h.flags &= (uint8_t)~VO_FLAG_HAS_SLOTS;
    VOsmObWrite(stream, dr);
    d->h.flags &= (uint8_t)~VO_FLAG_HAS_SLOTS;
    if (VOsmWHasEntry(stream, dr))
        return 1;
    // The order of the parts (objects, foreground, background, slots, names) is the one
    // VOdrRetrieve reads, so both must change together.
    VOdqSave(d->objects, stream);
    VOobSave(d->fore, stream);
    VOobSave(d->back, stream);
    if (d->slots)
        VOstSave(d->slots, stream);
    int32_t count = d->names ? VOdqSize(d->names) : 0;
    dr_write_count(stream, count);
    for (int32_t i = 1; i <= count; i++) {
        NameRec *r = dr_name_at(d, i);
        // A name is saved with its object's header alone, as the object itself was written with
        // the deque. On reading, the header is looked up among the objects already read.
        VOsmObWrite(stream, r->object);
        VOsmStrWrite(stream, r->name);
    }
    VOsmWAddEntry(stream, dr, 0);
    return 1;
}

/* Reads a drawing. Its colours resolve only to colours (or none), its slot
 * table only to a table of no other owner, and nothing read inside it may
 * be the drawing itself; any of these, or a count the data cannot hold,
 * fails the read (0, the parts read released). */
VOhandle VOdrRetrieve(VOhandle stream)
{
    static const char routine[] = "VOdrRetrieve";
    VOsmObRef ref = {0, 0, 0};
    uint32_t saved = VOsmObRead(stream, &ref);
    VOhandle dr = 0;
    if (vo_sm_open(stream, saved, ref.type, VO_DRAWING, &dr, routine) != VO_SM_BODY)
        return dr;
    // Without this flag the objects follow a two-byte count directly; with it they come as a saved
    // deque, which the drawing then shares.
    if (!(ref.flags & VO_FLAG_CURRENT)) {
        uint8_t b[2] = {0, 0};
        int32_t count = VOsmRead(stream, b, 2) == 2 ? (b[0] | b[1] << 8) : 0;
        if (!vo_sm_can_hold(stream, count, 1, routine))
            return vo_sm_close(stream, saved, 0);
        dr = VOdrCreate();
        for (int32_t i = 0; dr && i < count && !vo_sm_failed(stream); i++) {
            VOhandle ob = vo_retrieve_typed(stream, nullptr, 0);
            if (ob && vo_raw_type(ob) == VO_DYNAMIC) {
                /* Not an object to draw: the stream goes, and with it the
                 * dynamic object, which nothing else holds. */
                vo_sm_damage(stream, "Object stream damaged: a list holds a dynamic object.",
                             routine);
                vo_sm_hold(stream, ob);
            } else if (ob) {
                VOdrObAdd(dr, ob);
            }
        }
    } else {
        VOhandle dq = VOdqRetrieve(stream);
        if (dq) {
            dr = VOdrCreateFromDeque(dq);
            if (!dr)
                vo_sm_hold(stream, dq);
        }
    }
    // The remaining parts are read just for a drawing that exists and a stream still in order.
    if (!dr || vo_sm_damaged(stream))
        return vo_sm_close(stream, saved, dr);
    /* Recorded now, so that its slot table can name it as the owner. */
    vo_sm_record(stream, saved, dr);
    VOdrForecolor(dr, vo_retrieve_typed(stream, VO_COLOR_TYPES, 4));
    VOdrBackcolor(dr, vo_retrieve_typed(stream, VO_COLOR_TYPES, 4));
    if ((ref.flags & 0xC0) == 0xC0 && !vo_sm_damaged(stream)) {
        VOhandle st = VOstRetrieve(stream);
        if (st && VOstGetParentObject(st))
            vo_sm_damage(stream, "Object stream damaged: a slot table belongs to another object.",
                         routine);
        else if (st)
            VOdrSetSlotTable(dr, st);
    }
    /* Every current stream carries the names (version 0 is current). */
    int32_t version = VOsmGetVersion(stream);
    if (vo_sm_damaged(stream) || (version != 0 && version < 4))
        return vo_sm_close(stream, saved, dr);
    int32_t count = dr_read_count(stream);
    if (count < 0 || !vo_sm_can_hold(stream, count, 8, routine))
        return vo_sm_close(stream, saved, dr);
    Drawing *d = dr_get(dr);
    // The capacity is capped at 1024 as in VOdqRetrieve, and the deque grows if there are more
    // names.
    if (!d->names && count >= 1)
        d->names = VOdqReference(VOdqCreateGeneric(count < 1024 ? count : 1024, name_add,
                                                   name_delete, name_match));
    for (int32_t i = 0; i < count && !vo_sm_failed(stream); i++) {
        VOsmObRef oref = {0, 0, 0};
        uint32_t h = VOsmObRead(stream, &oref);
        int32_t pending = 0;
        VOhandle ob = vo_sm_lookup(stream, h, &pending);
        // A pending object is one whose own reading has not finished, such as this drawing. A type
        // that differs from the header is refused too, as the handle would then name something
        // else.
        if (ob && (pending || vo_raw_type(ob) != oref.type)) {
            vo_sm_damage(stream,
                         "Object stream damaged: a name is given to an object it cannot name.",
                         routine);
            break;
        }
        // The string is read even if the object is unknown, so that the next entry starts at the
        // right place; such a name is then dropped.
        char *name = VOsmStrRead(stream);
        if (ob && name && !vo_sm_failed(stream))
            dr_append_name(d, ob, name);
    }
    return vo_sm_close(stream, saved, dr);
}

QN_END_DECLS
