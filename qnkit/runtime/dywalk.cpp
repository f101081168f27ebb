/* The update pass that visits only the dynamic objects whose data may have
 * changed.
 *
 * A store, read or initialisation of a data source variable is told here
 * (dm_var_changed). The variable's binding list leads to the variable
 * descriptors bound to it, each descriptor to its parents (dynamic objects,
 * or threshold tables and through them their dynamic objects): those
 * dynamic objects are marked. The binding list and the parent links are
 * kept by attach, detach, clone, load and merge already, so this index is
 * always right without a copy of its own.
 *
 * A dynamic object is watched when every one of its actions takes its
 * values from a variable that gives such notices (a number or text
 * descriptor, or a threshold table on one, bound to a variable of a
 * memory, file, process or constant data source), with no range variables
 * and no path. The update pass (mode 17) of a drawport then leaves out the
 * entries of its list of dynamic objects that are watched, unmarked and
 * clean (no change, forced change, pending preparation or first draw due)
 * and whose object type does nothing in mode 17 when its data did not
 * change: for those the change test would answer 0 and the evaluation
 * would draw nothing. Everything else is visited as before, in the order
 * of the list. Any change of the links (actions, attachments, bindings,
 * threshold entries, a buffer handed out) bumps a serial that makes every
 * watch decision and every drawport's list copy stale: the next pass is a
 * full one. */
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "dynamic_internal.h"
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

void mark_dynamic(VOhandle h)
{
    if (vo_type(h) != VO_DYNAMIC)
        return;
    if (DyObject *d = dy_get(h))
        d->marked = 1;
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

void mark_from_vd(VOhandle vd)
{
    each_parent(VOvdGetParent(vd), [](VOhandle p) {
        int t = vo_type(p);
        if (t == VO_DYNAMIC)
            mark_dynamic(p);
        else if (t == VO_THRESHOLD)
            each_parent(VOttGetParent(p), [](VOhandle q) { mark_dynamic(q); });
    });
}

void var_changed(DSVAR *var)
{
    if (var->check != M_CHK_DSVAR)
        return;
    for (GVC *g = var->refs; g; g = g->next) {
        if (g->check != M_CHK_GVC || g->kind != M_GVC_VD)
            continue;
        VDP *vdp = reinterpret_cast<VDP *>(g->referent);
        if (!vdp || vdp->magic != VI_VD_MAGIC || !vdp->parent)
            continue;
        VOhandle vd = (VOhandle)(uintptr_t)vdp->parent;
        if (vo_type(vd) == VO_VARDESC)
            mark_from_vd(vd);
    }
}

void links_changed()
{
    dy_links_touch();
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
    return type == M_DS_MEMORY || type == M_DS_FILE || type == M_DS_PROCESS ||
           type == M_DS_CONSTANT;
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

/* Types whose evaluation in the update modes does nothing but what their
 * dynamics do. */
bool passive_type(int t)
{
    switch (t) {
    case VO_ARC: case VO_CIRCLE: case VO_IMAGE: case VO_LINE: case VO_ICON:
    case VO_POLYGON: case VO_RECTANGLE: case VO_TEXT: case VO_VTEXT:
    case VO_ELLIPSE: case VO_SFTEXT:
        return true;
    default:
        return false;
    }
}

constexpr uint32_t kBusy = DY_S_CHANGED | DY_S_FORCED | DY_S_NOT_DRAWN | DY_S_EVALUATING |
                           DY_S_PREP8 | DY_S_PREP9 | DY_S_PREP10;

/* A drawport's copy of its list of dynamic objects. */
struct Entry {
    VOhandle ob;
    DyObject *d;    /* null: always visited */
    DyState *st;
};

struct Walk {
    const void *dp = nullptr;
    VOhandle list = 0;
    int32_t listVersion = -1, listSize = -1, drawingVersion = -1;
    uint32_t serial = 0;
    std::vector<Entry> entries;
    VOhandle subset = 0;   /* the entries visited this pass, reused */
};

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
    int32_t n = VOdqSize(list);
    try {
        w.entries.reserve((size_t)std::max(n, 0));
    } catch (...) {
        return false;
    }
    for (int32_t i = 1; i <= n; i++) {
        VOhandle ob = (VOhandle)VOdqGetEntry(list, i);
        Entry e = {ob, nullptr, nullptr};
        if (passive_type(vo_type(ob))) {
            VOhandle dyn = VOobDyGet(ob);
            DyObject *d = dyn ? dy_get(dyn) : nullptr;
            DyState *st = d ? dy_state(d, ob) : nullptr;
            if (st) {
                e.d = d;
                e.st = st;
            }
        }
        w.entries.push_back(e);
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
    d->marked = 1;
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
        /* The copy is stale: a full pass now, and a fresh copy for the
         * next ones. */
        int32_t r = VOvpFastEvalObject(viewport, list, 17, nullptr, nullptr, 1);
        if (!rebuild(*w, list, drawingVersion))
            w->list = 0;
        return r;
    }
    VOdqDeleteAll(w->subset);
    for (const Entry &e : w->entries) {
        if (e.d && !(e.st->flags & kBusy) && dy_watched(e.d) && !e.d->marked)
            continue;
        VOdqAdd(w->subset, 't', (intptr_t)e.ob);
    }
    /* A pass that changed the links itself (a threshold table's range
     * following its range variables, say) leaves the copy stale: the next
     * pass is a full one. */
    uint32_t before = dy_links_serial;
    int32_t r = VOvpFastEvalObject(viewport, w->subset, 17, nullptr, nullptr, 1);
    if (dy_links_serial != before)
        w->serial = 0;
    VOdqDeleteAll(w->subset);
    return r;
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
