/* View instances: the extension's wrapper around one qnkit VIEW, tied to the
 * interpreter that made it and kept in a process-wide list against which
 * handle strings are checked. Also merging of instances into each other as
 * named sub-drawings, the instance-level data calls and bvinstattrtab. The
 * v-* commands, the scene widget and the function data sources call in. */
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "brixa_internal.h"
#include "qn_color.h"
#include "qn_drawing.h"
#include "qn_dsapi.h"
#include "qn_memory.h"
#include "qn_objects.h"
#include "qn_point.h"
#include "qn_select.h"
#include "qn_subdrawing.h"
#include "qn_tscreen.h"
#include "qn_view.h"
#include "qn_viewapi.h"

/* One instance. links first, so the list item is the record. */
struct Vinst {
    // The casts from list item to Vinst depend on this staying the first member.
    BListItem links;
    // Set for every registered instance, because VinstRegister frees a record without one. Code
    // that has passed VinstValid can therefore use it without a null test.
    VIEW *view;
    Tcl_Interp *interp;
    // Head of the circular list of VinstMergeEntry records for the children merged into this
    // instance. Each child's parent field points back here, and both sides must change together.
    BListItem merged;
    Vinst *parent;
    uint32_t flags;
};

namespace {

// These bits live in Vinst::flags and are also the argument words of the boolean attribute rows,
// so each needs a bit of its own. The displayed bit blocks VinstDelete and VinstRelease.
constexpr uint32_t vi_displayed = 1u << 0;
constexpr uint32_t vi_disposed = 1u << 1;
constexpr uint32_t vi_modified = 1u << 2;

/* One child merged into a parent; links first. */
struct VinstMergeEntry {
    BListItem links;
    // Owned by the entry: cloned when merging and freed in VinstMergeEntryFree. VinstMerge returns
    // this pointer, so it is good only while the merge lasts.
    char *name;
    // Not owned. The child remains an instance in its own right and outlives the entry.
    Vinst *child;
};

BListItem &vi_list()
{
    // The head points at itself when the list is empty, so walks end on reaching the head again
    // rather than on null.
    static BListItem head = {&head, &head};
    return head;
}

/* Selects the standard screen for the guard's lifetime and puts the
 * previously current screen back, whatever happened meanwhile. */
class ViScreen {
public:
    ViScreen()
    {
        /* Asked first: opening the standard screen makes it current. */
        prev_ = TscSetCurrentScreen(0);
        VOhandle sc = LoadSc();
        if (sc) {
            TscSetCurrentScreen(sc);
            set_ = true;
        }
    }
    ~ViScreen()
    {
        // Nothing is restored if the standard screen could not be opened, or if no screen was
        // current before. In the latter case the standard screen stays current.
        if (set_ && prev_)
            TscSetCurrentScreen(prev_);
    }
    ViScreen(const ViScreen &) = delete;
    ViScreen &operator=(const ViScreen &) = delete;

private:
    VOhandle prev_ = 0;
    bool set_ = false;
};

Vinst *VinstAlloc()
{
    auto *v = reinterpret_cast<Vinst *>(Tcl_Alloc(sizeof(Vinst)));
    // Zeroing gives null view, interpreter and parent and no flags. The two list items still need
    // BinitItem, since an empty circular list is not all zeros.
    memset(v, 0, sizeof *v);
    BinitItem(&v->links);
    BinitItem(&v->merged);
    return v;
}

/* Appends a record with a view to the list; a record without one is freed. */
Vinst *VinstRegister(Tcl_Interp *interp, Vinst *v)
{
    v->interp = interp;
    // Callers may pass the result of a failed load or copy straight in. The record is freed here,
    // so they must use the returned pointer and not their own.
    if (!v->view) {
        Tcl_Free(reinterpret_cast<char *>(v));
        return nullptr;
    }
    BappendItem(&vi_list(), &v->links);
    // From here on VinstValid accepts the address. VinstFree takes it out again before releasing
    // the memory.
    bx_live_add(BLiveKind::Vinst, v);
    return v;
}

VIEW *VinstLoadView(const char *file)
{
    if (!file)
        return nullptr;
    // Declared before the load so that the standard screen is current during it. The destructor
    // restores the old one after TviLoad has returned.
    ViScreen screen;
    return TviLoad(file);
}

void VinstIdleDestroy(ClientData view) { TviDestroy(static_cast<VIEW *>(view)); }

VinstMergeEntry *VinstFindMerge(Vinst *parent, const char *name)
{
    for (BListItem *i = parent->merged.next; i != &parent->merged; i = i->next) {
        auto *e = reinterpret_cast<VinstMergeEntry *>(i);
        if (strcmp(e->name, name) == 0)
            return e;
    }
    return nullptr;
}

VinstMergeEntry *VinstFindMergeOf(Vinst *parent, Vinst *child)
{
    for (BListItem *i = parent->merged.next; i != &parent->merged; i = i->next) {
        auto *e = reinterpret_cast<VinstMergeEntry *>(i);
        if (e->child == child)
            return e;
    }
    return nullptr;
}

void VinstMergeEntryFree(VinstMergeEntry *e)
{
    // The entry is unlinked first, then the child loses its displayed mark and its parent, and the
    // memory goes last. The child itself is not freed. Any name pointer obtained from VinstMerge
    // is dead afterwards.
    BoutItem(&e->links);
    VinstUnDisplay(e->child);
    e->child->parent = nullptr;
    Tcl_Free(e->name);
    Tcl_Free(reinterpret_cast<char *>(e));
}

/* The sub-drawing that shows a merged child would release the child's
 * view with the parent's drawing: it gets an empty view instead, so the
 * child, which stays a live instance, keeps its own. */
void vi_hand_back_view(Vinst *parent, VinstMergeEntry *e)
{
    VOhandle drawing = TviGetDrawing(parent->view);
    VOhandle sd = drawing ? VOdrGetNamedObject(drawing, e->name) : 0;
    // The swap is made only if the sub-drawing still shows the child's own view. A missing
    // sub-drawing, or one showing another view, is left alone.
    if (sd && VOsdViGet(sd) == e->child->view)
        VOsdViReplace(sd, nullptr, TviCreate());
}

/* The single release path: out of the list and of every merge relation,
 * the view destroyed when the event loop is next idle when asked. */
void VinstFree(Vinst *v, bool destroyView)
{
    // Unlinking and dropping the address come first, so VinstValid already rejects v during the
    // rest of the teardown.
    BoutItem(&v->links);
    bx_live_drop(BLiveKind::Vinst, v);
    if (v->parent)
        if (VinstMergeEntry *e = VinstFindMergeOf(v->parent, v))
            VinstMergeEntryFree(e);
    // Freeing an entry unlinks it, so the loop always takes the first one and ends when the list
    // is empty. The view is handed back before that, while the entry's name and child can still be
    // read.
    while (!BemptyList(&v->merged)) {
        auto *e = reinterpret_cast<VinstMergeEntry *>(v->merged.next);
        vi_hand_back_view(v, e);
        VinstMergeEntryFree(e);
    }
    // The idle callback gets the view pointer and not the record, which is freed just below.
    if (destroyView && v->view)
        Tcl_DoWhenIdle(VinstIdleDestroy, v->view);
    v->flags = 0;
    Tcl_Free(reinterpret_cast<char *>(v));
}

/* ---- Cutting a copy down to one object's box ---------------------------- */

struct ViCut {
    double area[4];
    VOhandle keep;
    // Objects are only gathered during the walk and deleted later, so the drawing does not change
    // while it is being traversed.
    std::vector<VOhandle> dropped;
};

int32_t vi_collect_outside(VOhandle ob, void *data)
{
    auto *cut = static_cast<ViCut *>(data);
    if (ob == cut->keep)
        return 0;
    double box[4] = {0, 0, 0, 0}, box2[4] = {0, 0, 0, 0};
    VOobBox(ob, box, box2);
    // Elements 0 and 1 are the lower corner, 2 and 3 the upper. With an area of 10,10 to 50,50, a
    // box from 10,20 to 50,40 stays because touching edges count as inside. One from 5,20 to 40,40
    // goes, even though it overlaps.
    bool inside = box[0] >= cut->area[0] && box[1] >= cut->area[1] && box[2] <= cut->area[2] &&
                  box[3] <= cut->area[3];
    if (!inside)
        cut->dropped.push_back(ob);
    return 0;
}

int32_t vi_detach_vdp(VOhandle, VDP *vdp, void *)
{
    if (DSVAR *var = TvdGetDataSourceVariable(vdp))
        TdsvDetachVdp(var, vdp);
    return 0;
}

int32_t vi_any_vdp(VDP *, void *) { return 1; }

int32_t vi_collect_unused_var(DATASOURCE *source, DSVAR *var, void *data)
{
    // A variable is in use if it has any descriptor at all. The callback returns 1 at once, so a
    // zero result means none was found.
    if (!TdsvForEachVdp(var, vi_any_vdp, nullptr))
        static_cast<std::vector<std::pair<DATASOURCE *, DSVAR *>> *>(data)->push_back({source, var});
    return 0;
}

int32_t vi_any_var(DSVAR *, void *) { return 1; }

int32_t vi_collect_empty_source(DATASOURCE *source, void *data)
{
    // The same test one level up: a source counts as empty when the walk meets no variable.
    if (!TdsForEachVar(source, vi_any_var, nullptr))
        static_cast<std::vector<DATASOURCE *> *>(data)->push_back(source);
    return 0;
}

/* Keeps only the objects of the view's drawing inside the named object's
 * box (edges kept), then drops unused variables and empty data sources.
 * false when no object has that name. */
bool vi_cut_to(VIEW *view, const char *name)
{
    VOhandle drawing = TviGetDrawing(view);
    VOhandle keep = drawing ? VOdrGetNamedObject(drawing, name) : 0;
    if (!keep)
        return false;
    ViCut cut;
    double box2[4] = {0, 0, 0, 0};
    // The named object's box becomes the area every other object is measured against. The object
    // itself is exempt by handle, not by comparing boxes.
    VOobBox(keep, cut.area, box2);
    cut.keep = keep;
    TobForEachSubobject(drawing, vi_collect_outside, &cut);
    // Descriptors are detached before their object is deleted. That lets the next step recognise
    // variables which only the dropped objects were using.
    for (VOhandle ob : cut.dropped) {
        TobForEachVdp(ob, vi_detach_vdp, nullptr);
        VOdrObDelete(drawing, ob);
    }
    DATASOURCELIST *list = TviGetDataSourceList(view);
    std::vector<std::pair<DATASOURCE *, DSVAR *>> unused;
    TdlForEachVar(list, vi_collect_unused_var, &unused);
    for (auto &sv : unused) {
        // The variable leaves its source before it is destroyed. This pass must precede the one
        // for empty sources, because a source often becomes empty only here.
        TdsDeleteDsVar(sv.first, sv.second);
        TdsvDestroy(sv.second);
    }
    std::vector<DATASOURCE *> empty;
    TdlForEachDataSource(list, vi_collect_empty_source, &empty);
    for (DATASOURCE *ds : empty)
        TdsDestroy(ds);
    return true;
}

/* True when candidate is instance itself or one of its ancestors. */
bool vi_is_self_or_ancestor(Vinst *instance, Vinst *candidate)
{
    // Climbs from the instance to the top of its merge chain. If B is merged into A, the chain
    // from B is B, A, so merging A into B is refused. This keeps the parent links free of loops,
    // on which the recursive display marking relies.
    for (Vinst *v = instance; v; v = v->parent)
        if (v == candidate)
            return true;
    return false;
}

struct ViSeq {
    DATASOURCE **items = nullptr;
    int count = 0;
    int capacity = 0;
};

int32_t vi_seq_add(DATASOURCE *source, void *data)
{
    auto *s = static_cast<ViSeq *>(data);
    // Grows in steps of 32 with one extra slot for the closing null. The first source allocates 33
    // slots, and the 33rd raises the capacity to 64 with 65 slots. With no sources the array stays
    // null.
    if (s->count >= s->capacity) {
        s->capacity += 32;
        s->items = reinterpret_cast<DATASOURCE **>(
            Tcl_Realloc(reinterpret_cast<char *>(s->items), (unsigned)((s->capacity + 1) * sizeof(DATASOURCE *))));
    }
    s->items[s->count++] = source;
    s->items[s->count] = nullptr;
    return 0;
}

struct ViFind {
    DATASOURCE *source;
};

// A nonzero answer tells VinstFromDpSeq that the view being walked contains the source.
int32_t vi_holds(DATASOURCE *source, void *data) { return source == static_cast<ViFind *>(data)->source; }

} // namespace

extern "C" {

Vinst *VinstCreate(Tcl_Interp *interp)
{
    Vinst *v = VinstAlloc();
    v->view = TviCreate();
    return VinstRegister(interp, v);
}

Vinst *VinstLoad(Tcl_Interp *interp, const char *file)
{
    Vinst *v = VinstAlloc();
    // A failed load gives a null view, which VinstRegister turns into a null result.
    v->view = VinstLoadView(file);
    return VinstRegister(interp, v);
}

Vinst *VinstCopy(Tcl_Interp *interp, Vinst *source, const char *name)
{
    if (!VinstValid(source))
        return nullptr;
    VIEW *copy = nullptr;
    {
        ViScreen screen;
        void *buffer = nullptr;
        int32_t size = 0;
        // The copy is made by saving the view to memory and loading it back, so it shares nothing
        // with the source view. The buffer is released with the library's own VUfree, whether or
        // not the load worked.
        if (TviMemSave(source->view, &buffer, &size) && buffer)
            copy = TviMemLoad(buffer, size);
        if (buffer)
            VUfree(buffer);
    }
    // The cut is applied to the copy and leaves the source untouched. If the object is missing the
    // copy is destroyed, and the null view makes the whole call fail.
    if (copy && name && !vi_cut_to(copy, name)) {
        TviDestroy(copy);
        copy = nullptr;
    }
    Vinst *v = VinstAlloc();
    v->view = copy;
    return VinstRegister(interp, v);
}

int VinstImport(Tcl_Interp *interp, Vinst *target, const char *file, int mode)
{
    if (!VinstValid(target)) {
        Tcl_AppendResult(interp, "Invalid view instance.", (char *)nullptr);
        return TCL_ERROR;
    }
    VIEW *loaded = VinstLoadView(file);
    if (!loaded) {
        Tcl_AppendResult(interp, "Unable to load '", file ? file : "", "'.", (char *)nullptr);
        return TCL_ERROR;
    }
    ViScreen screen;
    DATASOURCELIST *list = TdlCreate();
    // The target's sources enter the common list first, with mode 2 whatever the caller chose. The
    // caller's mode governs only how the loaded view's sources are added after them.
    TviMergeAddDataSources(target->view, list, 2);
    TviMergeAddDataSources(loaded, list, mode);
    TviMergeDrawing(target->view, TviGetDrawing(loaded));
    // The loaded view is temporary, so it goes only after its sources and drawing have been
    // merged.
    TviDestroy(loaded);
    return TCL_OK;
}

int VinstStore(Vinst *instance, const char *file, int binary, int indexColours, int release)
{
    if (!VinstValid(instance) || !file)
        return 0;
    int32_t ok = 0;
    {
        ViScreen screen;
        if (indexColours)
            VOcoSaveIndex(1);
        // A release code takes precedence over the binary flag. With release 28 and binary 1 the
        // file is written by TviSaveBack.
        if (release)
            ok = TviSaveBack(instance->view, file, release);
        else if (binary)
            ok = TviSave(instance->view, file);
        else
            ok = TviASCIISave(instance->view, file);
        // The setting is not tied to a view, so it is put back to 0 after every store. Otherwise
        // one store with indexed colours would affect later ones.
        VOcoSaveIndex(0);
    }
    return ok == 1 ? 1 : 0;
}

int VinstDelete(Vinst *instance)
{
    // A displayed instance is refused because something still shows its view. The same holds for a
    // merged child whose parent is displayed, as the mark is passed down.
    if (!VinstValid(instance) || VinstDisplayed(instance))
        return 0;
    VinstFree(instance, true);
    return 1;
}

VIEW *VinstRelease(Vinst *instance)
{
    if (!VinstValid(instance) || VinstDisplayed(instance))
        return nullptr;
    // Read before VinstFree, which releases the record. Passing false keeps the view alive, and
    // from then on it belongs to the caller.
    VIEW *view = instance->view;
    VinstFree(instance, false);
    return view;
}

void VinstCleanup(Tcl_Interp *interp)
{
    /* A metafile object still showing one of these views goes first. */
    BxMfCleanup(interp);
    BListItem *head = &vi_list();
    for (BListItem *i = head->next; i != head;) {
        BListItem *next = i->next;
        auto *v = reinterpret_cast<Vinst *>(i);
        if (v->interp == interp) {
            // Goes straight to VinstFree, so unlike VinstDelete it does not spare displayed
            // instances: the interpreter they belong to is going away.
            VinstFree(v, true);
            /* Freeing may unlink merge relations, never list members other
             * than v itself, so next is still in the list. */
        }
        i = next;
    }
}

int VinstValid(const void *word)
{
    if (!word)
        return 0;
    /* The registry answers by address only: the word is never read. */
    return bx_live_has(BLiveKind::Vinst, word) ? 1 : 0;
}

Vinst *Text2Vinst(const char *text) { return BStr2Vinst(text); }

VIEW *VinstView(Vinst *instance) { return VinstValid(instance) ? instance->view : nullptr; }

VOhandle VinstDrawing(Vinst *instance) { return VinstValid(instance) ? TviGetDrawing(instance->view) : 0; }

Tcl_Interp *VinstInterp(Vinst *instance) { return VinstValid(instance) ? instance->interp : nullptr; }

void VinstDisplay(Vinst *instance)
{
    if (!VinstValid(instance))
        return;
    // The mark covers the whole tree of merged children, so none of them can be deleted while an
    // ancestor is shown. VinstMerge rules out loops, which is why the recursion ends.
    instance->flags |= vi_displayed;
    for (BListItem *i = instance->merged.next; i != &instance->merged; i = i->next)
        VinstDisplay(reinterpret_cast<VinstMergeEntry *>(i)->child);
}

void VinstUnDisplay(Vinst *instance)
{
    if (!VinstValid(instance))
        return;
    instance->flags &= ~vi_displayed;
    for (BListItem *i = instance->merged.next; i != &instance->merged; i = i->next)
        VinstUnDisplay(reinterpret_cast<VinstMergeEntry *>(i)->child);
}

int VinstDisplayed(Vinst *instance) { return VinstValid(instance) && (instance->flags & vi_displayed) ? 1 : 0; }

Vinst *VinstFromDpSeq(DATASOURCE *source)
{
    if (!source)
        return nullptr;
    // Instances are searched in registration order and the first whose view holds the source is
    // returned. The source is compared by address.
    ViFind find = {source};
    BListItem *head = &vi_list();
    for (BListItem *i = head->next; i != head; i = i->next) {
        auto *v = reinterpret_cast<Vinst *>(i);
        if (TviForEachDataSource(v->view, vi_holds, &find))
            return v;
    }
    return nullptr;
}

void VinstTraverse(VinstTraverseFn function, ClientData data)
{
    if (!function)
        return;
    /* Snapshot, so a function that deletes instances does not break the
     * walk; each is checked again before it is handed out. */
    std::vector<Vinst *> all;
    BListItem *head = &vi_list();
    for (BListItem *i = head->next; i != head; i = i->next)
        all.push_back(reinterpret_cast<Vinst *>(i));
    for (Vinst *v : all)
        if (VinstValid(v))
            function(v, data);
}

/* ---- Merging ---------------------------------------------------------------- */

const char *VinstMerge(Vinst *parent, Vinst *child, const char *name, int onTop)
{
    // All checks come before anything is built. The child must be undisplayed, not yet merged
    // elsewhere, and neither the parent itself nor one of its ancestors.
    if (!VinstValid(parent) || !VinstValid(child) || !name || !*name)
        return nullptr;
    if (VinstDisplayed(child) || child->parent || vi_is_self_or_ancestor(parent, child))
        return nullptr;
    VOhandle drawing = TviGetDrawing(parent->view);
    // The name must be new both among the merge entries and among the drawing's objects, since
    // later lookups use either one.
    if (!drawing || VinstFindMerge(parent, name) || VOdrGetNamedObject(drawing, name))
        return nullptr;
    // The child is placed at the origin with scale 1.0.
    VOhandle point = VOptFCreate('w', 0.0, 0.0, 0);
    if (!point)
        return nullptr;
    VOhandle sd = VOsdCreate(nullptr, reinterpret_cast<intptr_t>(child->view), point, 1.0, nullptr);
    if (!sd) {
        // No sub-drawing has taken the point over, so it has to be released here.
        VOobDereference(point);
        return nullptr;
    }
    if (!VOdrObAddNamed(drawing, sd, name)) {
        VOobDereference(sd);
        return nullptr;
    }
    VOsdSetDynamicFlag(sd, 2);
    auto *e = reinterpret_cast<VinstMergeEntry *>(Tcl_Alloc(sizeof(VinstMergeEntry)));
    BinitItem(&e->links);
    // The parent was marked before this child belonged to it, so the child must catch up now.
    // Otherwise it could be deleted while it is visible.
    if (VinstDisplayed(parent))
        VinstDisplay(child);
    child->parent = parent;
    e->name = Bstrclone(name);
    e->child = child;
    BappendItem(&parent->merged, &e->links);
    if (onTop)
        VOdrObTop(drawing, sd);
    else
        VOdrObBottom(drawing, sd);
    return e->name;
}

Vinst *VinstUnMerge(Vinst *parent, const char *name)
{
    if (!VinstValid(parent) || !name)
        return nullptr;
    VinstMergeEntry *e = VinstFindMerge(parent, name);
    if (!e)
        return nullptr;
    VOhandle drawing = TviGetDrawing(parent->view);
    VOhandle sd = drawing ? VOdrGetNamedObject(drawing, name) : 0;
    if (sd) {
        VOsdSetDynamicFlag(sd, 1);
        // The child's view is exchanged for an empty one before the sub-drawing is deleted,
        // because the deletion would take the view along with it.
        VOsdViReplace(sd, nullptr, TviCreate());
        VOdrObDelete(drawing, sd);
    }
    Vinst *child = e->child;
    // The entry is freed last. The name passed in may be the very string the entry owns, and it is
    // needed for the lookups above.
    VinstMergeEntryFree(e);
    return child;
}

int VinstMergedP(Vinst *instance) { return VinstValid(instance) && instance->parent ? 1 : 0; }

const char *VinstMergeName(Vinst *instance)
{
    if (!VinstValid(instance) || !instance->parent)
        return "";
    VinstMergeEntry *e = VinstFindMergeOf(instance->parent, instance);
    // The string belongs to the parent's merge entry. An instance that is not merged, or not
    // valid, gives an empty string rather than null.
    return e ? e->name : "";
}

int VinstDataOpen(Vinst *instance, ClientData ignored)
{
    (void)ignored;
    // Like the read and close calls below, this reduces the library's status to 1 or 0: anything
    // but 1 counts as failure, as does an invalid instance.
    return VinstValid(instance) && TviOpenData(instance->view) == 1 ? 1 : 0;
}

int VinstDataRead(Vinst *instance, ClientData ignored)
{
    (void)ignored;
    return VinstValid(instance) && TviReadData(instance->view) == 1 ? 1 : 0;
}

int VinstDataClose(Vinst *instance, ClientData ignored)
{
    (void)ignored;
    return VinstValid(instance) && TviCloseData(instance->view) == 1 ? 1 : 0;
}

int VinstDpSeq(Vinst *instance, DATASOURCE ***array, int withSubdrawings)
{
    // Cleared before the validity test, so the caller can check or free the array after any
    // outcome.
    if (array)
        *array = nullptr;
    if (!VinstValid(instance) || !array)
        return 0;
    ViSeq seq;
    // Walking the view also reaches sources in the views of sub-drawings, merged children
    // included. Walking its data source list gives the instance's own sources alone.
    if (withSubdrawings)
        TviForEachDataSource(instance->view, vi_seq_add, &seq);
    else
        TdlForEachDataSource(TviGetDataSourceList(instance->view), vi_seq_add, &seq);
    *array = seq.items;
    return seq.count;
}

int VinstDpSeqAdd(Vinst *instance, DATASOURCE *source, DATASOURCE *before)
{
    // Every pointer is checked before the list is touched. A null position is allowed, but one
    // that is given must be a live source.
    if (!VinstValid(instance) || !TdsLive(source) || (before && !TdsLive(before)))
        return 0;
    return TdlAddDataSource(TviGetDataSourceList(instance->view), source, before) == 1 ? 1 : 0;
}

} // extern "C"

/* ---- bvinstattrtab ------------------------------------------------------------ */

namespace {

Vinst *vi_key(intptr_t key)
{
    // The key is a pointer passed as an integer and may be stale by the time a converter runs, so
    // each converter goes through this check before reading the record.
    auto *v = reinterpret_cast<Vinst *>(key);
    return VinstValid(v) ? v : nullptr;
}

int vi_bad(Tcl_Interp *interp)
{
    Tcl_AppendResult(interp, "Invalid view instance.", (char *)nullptr);
    // Converters return 0 for success and 1 for failure, with the message left in the interpreter.
    return 1;
}

int vi_set_obj(Tcl_Interp *interp, const char *variable, Tcl_Obj *value)
{
    // Tcl returns null when the variable cannot be written, for example because a trace refuses
    // it. The flag leaves Tcl's own message in the result.
    return Tcl_SetVar2Ex(interp, variable, nullptr, value, TCL_LEAVE_ERR_MSG) ? 0 : 1;
}

int vi_get_comment(Tcl_Interp *interp, const BAttrConverter *, intptr_t, intptr_t key, const char *variable,
                   const char *)
{
    Vinst *v = vi_key(key);
    if (!v)
        return vi_bad(interp);
    const char *c = TviGetComment(v->view);
    return BAttrSetVar(interp, variable, c ? c : "", battremptystr, 0);
}

int vi_set_comment(Tcl_Interp *interp, const BAttrConverter *, intptr_t, intptr_t key, const char *value,
                   const char *)
{
    Vinst *v = vi_key(key);
    if (!v)
        return vi_bad(interp);
    // An empty value removes the comment by storing null. The getter turns null back into an empty
    // string, so scripts see the same value either way.
    if (!value || !*value) {
        TviPutComment(v->view, nullptr);
    } else {
        std::string latin1 = bx_from_utf(value);
        TviPutComment(v->view, latin1.c_str());
    }
    v->flags |= vi_modified;
    return 0;
}

/* The boolean rows keep their bit in the row's argument word. */
int vi_get_flag(Tcl_Interp *interp, const BAttrConverter *row, intptr_t, intptr_t key, const char *variable,
                const char *)
{
    Vinst *v = vi_key(key);
    if (!v)
        return vi_bad(interp);
    // For the "modified" row the argument is 4. Flags of 5, displayed and modified, give 5 & 4,
    // which is nonzero and reads as true.
    return vi_set_obj(interp, variable, Tcl_NewBooleanObj((v->flags & (uint32_t)row->argument) != 0));
}

int vi_set_flag(Tcl_Interp *interp, const BAttrConverter *row, intptr_t, intptr_t key, const char *value,
                const char *)
{
    Vinst *v = vi_key(key);
    if (!v)
        return vi_bad(interp);
    int b = 0;
    // Parsed before the flags are touched, so a bad word changes nothing and Tcl's message is the
    // error.
    if (Tcl_GetBoolean(interp, value, &b) != TCL_OK)
        return 1;
    if (b)
        v->flags |= (uint32_t)row->argument;
    else
        v->flags &= ~(uint32_t)row->argument;
    return 0;
}

int vi_get_box(Tcl_Interp *interp, const BAttrConverter *, intptr_t, intptr_t key, const char *variable,
               const char *)
{
    Vinst *v = vi_key(key);
    if (!v)
        return vi_bad(interp);
    // The zeros are what a script gets when the view has no drawing.
    double box[4] = {0, 0, 0, 0}, box2[4] = {0, 0, 0, 0};
    if (VOhandle dr = TviGetDrawing(v->view))
        VOdrBox(dr, box, box2);
    Tcl_DString d;
    Tcl_DStringInit(&d);
    BRect2Str(&d, box);
    int r = Tcl_SetVar(interp, variable, Tcl_DStringValue(&d), TCL_LEAVE_ERR_MSG) ? 0 : 1;
    // Tcl_SetVar has copied the text by now, so the buffer can go whether or not the variable was
    // set.
    Tcl_DStringFree(&d);
    return r;
}

int vi_get_drawing(Tcl_Interp *interp, const BAttrConverter *, intptr_t, intptr_t key, const char *variable,
                   const char *)
{
    Vinst *v = vi_key(key);
    if (!v)
        return vi_bad(interp);
    return Tcl_SetVar(interp, variable, BObject2Str(TviGetDrawing(v->view)), TCL_LEAVE_ERR_MSG) ? 0 : 1;
}

int vi_get_scale(Tcl_Interp *interp, const BAttrConverter *, intptr_t, intptr_t key, const char *variable,
                 const char *)
{
    Vinst *v = vi_key(key);
    if (!v)
        return vi_bad(interp);
    VOhandle dr = TviGetDrawing(v->view);
    // Without a drawing the scale reads as 0.0, and setting it below succeeds without effect.
    return vi_set_obj(interp, variable, Tcl_NewDoubleObj(dr ? VOdrGetScale(dr) : 0.0));
}

int vi_set_scale(Tcl_Interp *interp, const BAttrConverter *, intptr_t, intptr_t key, const char *value,
                 const char *)
{
    Vinst *v = vi_key(key);
    if (!v)
        return vi_bad(interp);
    double d = 0.0;
    if (Tcl_GetDouble(interp, value, &d) != TCL_OK)
        return 1;
    if (VOhandle dr = TviGetDrawing(v->view))
        VOdrSetScale(dr, d);
    return 0;
}

/* The integer rows: getter and setter by the row's argument. */
enum ViInt { vi_delay = 0, vi_minor = 1, vi_middle = 2, vi_major = 3 };

int32_t vi_int_get(VIEW *view, intptr_t which)
{
    switch (which) {
    case vi_delay: return MGviewdelay(view);
    case vi_minor: return TviGetMinorTickSpacing(view);
    case vi_middle: return TviGetMiddleTickSpacing(view);
    // Major spacing is handled by default rather than by its own case, here and in vi_int_put. A
    // new integer row therefore needs a case in both, or it would silently act on the major
    // spacing.
    default: return TviGetMajorTickSpacing(view);
    }
}

void vi_int_put(VIEW *view, intptr_t which, int32_t value)
{
    switch (which) {
    case vi_delay: MPviewdelay(view, value); break;
    case vi_minor: TviPutMinorTickSpacing(view, value); break;
    case vi_middle: TviPutMiddleTickSpacing(view, value); break;
    default: TviPutMajorTickSpacing(view, value); break;
    }
}

int vi_get_int(Tcl_Interp *interp, const BAttrConverter *row, intptr_t, intptr_t key, const char *variable,
               const char *)
{
    Vinst *v = vi_key(key);
    if (!v)
        return vi_bad(interp);
    return vi_set_obj(interp, variable, Tcl_NewIntObj(vi_int_get(v->view, row->argument)));
}

int vi_set_int(Tcl_Interp *interp, const BAttrConverter *row, intptr_t, intptr_t key, const char *value,
               const char *)
{
    Vinst *v = vi_key(key);
    if (!v)
        return vi_bad(interp);
    int n = 0;
    // A word that is not an integer stops here, before the view is changed.
    if (Tcl_GetInt(interp, value, &n) != TCL_OK)
        return 1;
    vi_int_put(v->view, row->argument, n);
    return 0;
}

} // namespace

// The argument column is read by the row's own converters: a flag bit for the Boolean rows, a
// ViInt value for the int rows. A null in the setter column marks an attribute that can only be
// read: displayed, box and drawing. The row of nulls closes the table.
extern "C" const BAttrConverter bvinstattrtab[] = {
    {"comment", "String", nullptr, vi_get_comment, vi_set_comment, nullptr, nullptr, nullptr, 0, nullptr},
    {"disposed", "Boolean", nullptr, vi_get_flag, vi_set_flag, nullptr, nullptr, nullptr, vi_disposed, nullptr},
    {"modified", "Boolean", nullptr, vi_get_flag, vi_set_flag, nullptr, nullptr, nullptr, vi_modified, nullptr},
    {"displayed", "Boolean", nullptr, vi_get_flag, nullptr, nullptr, nullptr, nullptr, vi_displayed, nullptr},
    {"box", nullptr, nullptr, vi_get_box, nullptr, nullptr, nullptr, nullptr, 0, nullptr},
    {"drawing", "Object", nullptr, vi_get_drawing, nullptr, nullptr, nullptr, nullptr, 0, nullptr},
    {"scale", "Double", nullptr, vi_get_scale, vi_set_scale, nullptr, nullptr, nullptr, 0, nullptr},
    {"delay", "int", nullptr, vi_get_int, vi_set_int, nullptr, nullptr, nullptr, vi_delay, nullptr},
    {"minortickspacing", "int", nullptr, vi_get_int, vi_set_int, nullptr, nullptr, nullptr, vi_minor, nullptr},
    {"middletickspacing", "int", nullptr, vi_get_int, vi_set_int, nullptr, nullptr, nullptr, vi_middle, nullptr},
    {"majortickspacing", "int", nullptr, vi_get_int, vi_set_int, nullptr, nullptr, nullptr, vi_major, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr},
};
