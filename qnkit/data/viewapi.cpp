/* The public view functions: making, copying, loading and saving views
 * through the view file, their holder count, the drawing and data side,
 * the data passes over a view and its dynamic sub-drawings, and the list
 * of objects that a drawport's update pass evaluates. Built on the view
 * record, the data API and the view-file reader and writer. */
#include <cstring>
#include <vector>

#include "data_internal.h"
#include "viewapi_internal.h"
#include "qnkit/objects/objects_internal.h"
#include "qn_config.h"
#include "qn_datasource.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_dsapi.h"
#include "qn_error.h"
#include "qn_memory.h"
#include "qn_objects.h"
#include "qn_objutil.h"
#include "qn_slot.h"
#include "qn_stream.h"
#include "qn_subdrawing.h"
#include "qn_view.h"
#include "qn_viewapi.h"
#include "qn_viewfile.h"

namespace {

constexpr const char *kBadView = "Not a valid VIEW.";

/* Configuration keys read here. */
constexpr int kKeyView = 17;            /* QNVIEW: the view file TviLoad takes for no name */
constexpr int kKeyPre80ColorDyn = 38;   /* QNPRE80_COLORDYN */

/* Capacity of a first dynamics list. */
constexpr int32_t kDynListRoom = 20;

/* Deepest nesting of deques and drawings the walks enter, and of views
 * reached through sub-drawings. */
constexpr int kMaxDepth = 64;

/* Runs f, turning an exception into the failure answer. */
template <class R, class F> R va_guard(R fail, F &&f)
{
    try {
        return f();
    } catch (...) {
        return fail;
    }
}

bool va_flag_key(int key)
{
    const auto *v = static_cast<const uint8_t *>(VUconfigOut[key]);
    return v && *v;
}

/* ---- Object walks ---- */

/* The entries of a deque, or of a drawing's object deque, taken before the
 * caller acts on them. */
std::vector<VOhandle> va_entries(VOhandle container)
{
    VOhandle dq = VOobType(container) == VO_DRAWING ? VOdrGetObjectDeque(container) : container;
    std::vector<VOhandle> out;
    int32_t n = VOdqSize(dq);
    out.reserve((size_t)(n > 0 ? n : 0));
    for (int32_t i = 1; i <= n; i++)
        out.push_back((VOhandle)VOdqGetEntry(dq, i));
    return out;
}

bool va_is_container(int32_t type)
{
    return type == VO_DEQUE || type == VO_DRAWING;
}

int32_t va_sd_flag(VOhandle sd)
{
    return VOsdGetDynamicFlag(sd);
}

VIEW *va_sd_view(VOhandle sd)
{
    VIEW *v = VOsdViGet(sd);
    return v && v->check == M_CHK_VIEW ? v : nullptr;
}

VOhandle va_sd_drawing(VOhandle sd)
{
    return VOsdDrGet(sd);
}

/* A sub-drawing whose inner objects the data passes reach, with its view. */
VIEW *va_dynamic_sd_view(VOhandle ob)
{
    if (VOobType(ob) != VO_SUBDRAWING || va_sd_flag(ob) != 2)
        return nullptr;
    return va_sd_view(ob);
}

/* Whether an object has dynamics: the dynamics' own answer once they are
 * installed, else whether it carries a dynamic object in its slot. */
struct DynProbe {
    VOhandle key;
    bool pre80;
};

bool va_has_dynamics(VOhandle ob, const DynProbe &p)
{
    if (VO_services.dyGet)
        return VO_services.dyGet(ob) != 0;
    intptr_t value = 0;
    return p.key && VOobGetSlot(ob, p.key, &value, nullptr) && value != 0;
}

/* The rule of the dynamics list: which objects an update pass evaluates. */
bool va_takes(VOhandle ob, int32_t type, const DynProbe &p)
{
    switch (type) {
    case VO_GRAPH: case VO_THRESHOLD: case VO_VARDESC: case VO_INPUT: case 35: case 40:
        return true;
    case VO_SUBDRAWING:
        return va_has_dynamics(ob, p) || va_sd_flag(ob) != 0;
    default:
        return va_has_dynamics(ob, p);
    }
}

/* The rule at the top of a view's drawing when colour variables count as
 * dynamics of their own. */
bool va_takes_pre80(VOhandle ob, int32_t type, const DynProbe &p)
{
    switch (type) {
    case VO_GRAPH: case VO_THRESHOLD: case VO_VARDESC: case VO_INPUT:
        return true;
    default:
        return va_has_dynamics(ob, p) || (type == VO_SUBDRAWING && va_sd_flag(ob) != 0) ||
               VOuHasColorDynamics(ob);
    }
}

void va_collect(VOhandle container, VOhandle out, const DynProbe &p, int depth)
{
    for (VOhandle ob : va_entries(container)) {
        int32_t type = VOobType(ob);
        if (va_is_container(type)) {
            if (depth < kMaxDepth)
                va_collect(ob, out, p, depth + 1);
            continue;
        }
        bool take = depth == 0 && p.pre80 ? va_takes_pre80(ob, type, p) : va_takes(ob, type, p);
        if (take)
            VOdqAdd(out, 't', (intptr_t)ob);
    }
}

/* The cached list while the drawing's object deque is unchanged, else a
 * new one stored in the view. */
VOhandle va_dyn_list(VIEW *view, bool force)
{
    int32_t version = 0;
    VOhandle cached = MGviewdyndq(view, &version);
    VOhandle objects = view->drawing ? VOdrGetObjectDeque(view->drawing) : 0;
    if (!force && cached && version == VOdqVersion(objects))
        return cached;
    VOhandle dq = VOdqCreateGeneric(cached ? VOdqSize(cached) : kDynListRoom, nullptr, nullptr, nullptr);
    if (!dq)
        return cached;
    if (view->drawing) {
        DynProbe p = {VOskFind("V_Dyn_Key"), va_flag_key(kKeyPre80ColorDyn)};
        va_collect(view->drawing, dq, p, 0);
    }
    MPviewdyndq(view, dq);
    return dq;
}

/* ---- Data passes ---- */

/* The views whose walk is in progress: a sub-drawing that shows one of
 * them again is not entered a second time. */
using ViewStack = std::vector<VIEW *>;

bool va_in_progress(const ViewStack &stack, VIEW *view)
{
    for (VIEW *v : stack)
        if (v == view)
            return true;
    return false;
}

using ListOp = int32_t (*)(DATASOURCELIST *);

int32_t va_sd_probe(VOhandle ob, intptr_t)
{
    return vo_type(ob) == VO_SUBDRAWING;
}

/* Whether a dynamics list may hold a live sub-drawing: none while no
 * sub-drawing lives; else a deque with an entry of that type, or anything
 * but a deque. The walk over a list with no live sub-drawing runs nothing
 * (only a live one has a flag), so leaving it out changes nothing; a list
 * of many objects and no sub-drawing is seen through in one look at each
 * entry's type. */
bool va_may_hold_sd(VOhandle list)
{
    if (VOsdStatistic(99) <= 0)
        return false;
    return vo_type(list) != VO_DEQUE || VOdqTraverse(list, va_sd_probe, 0) != 0;
}

void va_data_pass(VIEW *view, ListOp op, ViewStack &stack)
{
    if (va_in_progress(stack, view) || stack.size() >= (size_t)kMaxDepth)
        return;
    stack.push_back(view);
    if (view->dsl)
        op(view->dsl);
    VOhandle list = va_dyn_list(view, false);
    if (va_may_hold_sd(list))
        for (VOhandle ob : va_entries(list))
            if (VIEW *inner = va_dynamic_sd_view(ob))
                va_data_pass(inner, op, stack);
    stack.pop_back();
}

int32_t va_data(VIEW *view, ListOp op, const char *routine)
{
    if (!va_view_ok(view, routine, kBadView))
        return 0;
    return va_guard<int32_t>(0, [&] {
        ViewStack stack;
        va_data_pass(view, op, stack);
        return 1;
    });
}

/* One walk of TviForEachDataSource or TviForEachVar. */
struct Visit {
    TdlDsFn dsFn;
    TdlVarFn varFn;
    void *data;
    ViewStack stack;
};

int32_t va_visit_list(DATASOURCELIST *list, Visit &w)
{
    return w.dsFn ? TdlForEachDataSource(list, w.dsFn, w.data) : TdlForEachVar(list, w.varFn, w.data);
}

int32_t va_walk_drawing(VOhandle container, Visit &w, int depth)
{
    if (!container || depth >= kMaxDepth)
        return 0;
    for (VOhandle ob : va_entries(container)) {
        int32_t type = VOobType(ob);
        int32_t r = 0;
        if (va_is_container(type)) {
            r = va_walk_drawing(ob, w, depth + 1);
        } else if (VIEW *inner = va_dynamic_sd_view(ob)) {
            if (inner->dsl && !va_in_progress(w.stack, inner)) {
                w.stack.push_back(inner);
                r = va_visit_list(inner->dsl, w);
                if (!r)
                    r = va_walk_drawing(va_sd_drawing(ob), w, depth + 1);
                w.stack.pop_back();
            }
        }
        if (r)
            return r;
    }
    return 0;
}

int32_t va_walk(VIEW *view, Visit &w)
{
    w.stack.push_back(view);
    int32_t r = view->dsl ? va_visit_list(view->dsl, w) : 0;
    if (!r)
        r = va_walk_drawing(view->drawing, w, 0);
    w.stack.pop_back();
    return r;
}

struct NamedVar {
    const char *source;
    const char *variable;
    DSVAR *found;
};

bool va_same_bytes(const char *a, const char *b)
{
    return a && b && std::strcmp(a, b) == 0;
}

int32_t va_match_named(DATASOURCE *s, DSVAR *v, void *data)
{
    auto *n = static_cast<NamedVar *>(data);
    if (!va_same_bytes(v->name, n->variable) || !va_same_bytes(s->name, n->source))
        return 0;
    n->found = v;
    return 1;
}

/* A variable-descriptor object as the object's fore colour. */
bool va_vd_forecolor(VOhandle ob)
{
    VOattr a;
    VOuAtInit(&a);
    VOobAtGet(ob, &a);
    return a.foreground != VO_UNSET_COLOR && VOobType(a.foreground) == VO_VARDESC;
}

/* ---- Loading ---- */


/* The record as a view; anything else is reported and released. */
VIEW *va_as_view(void *record, const char *message, const char *routine)
{
    if (!record)
        return nullptr;
    if (MGcheckf(record) == M_CHK_VIEW)
        return static_cast<VIEW *>(record);
    VEerrsignal(VE_SEVERE, 4, message, routine);
    dm_release_record(record);
    return nullptr;
}

/* ---- Saving ---- */

/* A save through MAsave with the writer's form flag set for the call. */
struct FormFlag {
    explicit FormFlag(int32_t flag) : previous(MAwrite_flag_get()) { MAwrite_flag_set(flag); }
    ~FormFlag() { MAwrite_flag_set(previous); }
    int32_t previous;
};

/* The view into a new memory block of the form given by access. */
int32_t va_mem_save(VIEW *view, void **buffer, int32_t *size, int32_t access, const char *routine)
{
    if (buffer)
        *buffer = nullptr;
    if (size)
        *size = 0;
    if (!va_view_ok(view, routine, kBadView))
        return 0;
    VOhandle sm = VOsmCreate(access, nullptr, nullptr, 0, nullptr);
    if (!sm)
        return 0;
    int32_t r = MAsave_to_stream(view, sm);
    void *block = nullptr;
    int32_t bytes = 0;
    VOsmCloseBuf(sm, &block, &bytes);
    if (!r || !buffer || !size) {
        VUfree(block);
        return 0;
    }
    *buffer = block;
    *size = bytes;
    return 1;
}

/* The view into an open stream: the writer's answer, 0 when a write
 * failed. */
int32_t va_stream_save(VIEW *view, VOhandle sm)
{
    VOsmClearSaveFailed();
    int32_t r = MAsave_to_stream(view, sm);
    return r && !VOsmGetSaveFailed() ? 1 : 0;
}

} // namespace

bool va_view_ok(VIEW *view, const char *routine, const char *message)
{
    if (!view)
        return false;
    if (view->check != M_CHK_VIEW) {
        bad_checkf(routine, message);
        return false;
    }
    return true;
}

QN_BEGIN_DECLS

/* ---- Creation and copying ---- */

VIEW *TviCreate(void)
{
    VIEW *view = MCview();
    MPviewdsl(view, MCdsl());
    MPviewdraw(view, VOdrCreate());
    return view;
}

/* Null, or a handle that is no drawing, gives no view. */
VIEW *TviCreateFromDrawing(VOhandle drawing)
{
    if (!VOdrValid(drawing))
        return nullptr;
    VIEW *view = MCview();
    MPviewdsl(view, MCdsl());
    MPviewdraw(view, drawing);
    return view;
}

VIEW *TviClone(VIEW *view)
{
    if (!va_view_ok(view, "TviClone", kBadView))
        return nullptr;
    return MGviewclone(view);
}

/* ---- Loading ---- */

VIEW *TviLoad(const char *file)
{
    if (!file)
        file = static_cast<const char *>(VUconfigOut[kKeyView]);
    return va_as_view(MArestore(file), "Input file does not contain a valid VIEW", "TviLoad");
}

/* The memory stream is closed on every path; the block stays the
 * caller's. */
VIEW *TviMemLoad(void *buffer, int32_t size)
{
    const char *routine = "TviMemLoad";
    void *record = nullptr;
    if (buffer && size > 0) {
        if (VOhandle sm = VOsmCreate('r', nullptr, buffer, size, nullptr)) {
            record = MArestore_anytype(sm);
            VOsmClose(sm);
        }
    }
    if (!record) {
        VEerrsignal(VE_SEVERE, 4, "Invalid view memory buffer for current release of Quarnel", routine);
        return nullptr;
    }
    return va_as_view(record, "Input buffer does not contain a valid VIEW", routine);
}

VIEW *TviStreamLoad(VOhandle sm)
{
    const char *routine = "TviStreamLoad";
    if (!sm)
        return nullptr;
    void *record = MArestore_anytype(sm);
    if (!record) {
        VEerrsignal(VE_SEVERE, 4, "Invalid view for current release of Quarnel", routine);
        return nullptr;
    }
    return va_as_view(record, "Input stream does not contain a valid VIEW", routine);
}

void *TviFileLoad(const char *file)
{
    if (!file)
        return nullptr;
    VOhandle sm = VOsmFOpen(file, 'r');
    if (!sm)
        return nullptr;
    void *record = MArestore_anytype(sm);
    VOsmClose(sm);
    return record;
}

/* ---- Saving ---- */

int32_t TviSave(VIEW *view, const char *file)
{
    if (!va_view_ok(view, "TviSave", kBadView))
        return 0;
    FormFlag binary(0);
    return MAsave(view, file);
}

int32_t TviASCIISave(VIEW *view, const char *file)
{
    if (!va_view_ok(view, "TviASCIISave", kBadView))
        return 0;
    FormFlag text(1);
    return MAsave(view, file);
}

int32_t TviSaveBack(VIEW *view, const char *file, int32_t version)
{
    if (!va_view_ok(view, "TviSaveBack", kBadView))
        return 0;
    FormFlag text(1);
    return MAsaveback(view, file, version);
}

int32_t TviMemSave(VIEW *view, void **buffer, int32_t *size)
{
    return va_mem_save(view, buffer, size, 'w', "TviMemSave");
}

int32_t TviASCIIMemSave(VIEW *view, void **buffer, int32_t *size)
{
    return va_mem_save(view, buffer, size, 'W', "TviASCIIMemSave");
}

int32_t TviStreamSave(VIEW *view, VOhandle sm)
{
    if (!va_view_ok(view, "TviStreamSave", kBadView) || !sm)
        return 0;
    return va_stream_save(view, sm);
}

int32_t TviFileSave(VIEW *view, const char *file, int32_t mode)
{
    if (!va_view_ok(view, "TviFileSave", kBadView) || !file)
        return 0;
    /* The writing modes go through the temporary file beside the target,
     * renamed over it only once the whole view is written: a failed save
     * leaves the previous file as it was. */
    if (mode == 'w' || mode == 'W') {
        FormFlag form(mode == 'W' ? 1 : 0);
        return MAsave(view, file);
    }
    /* Any other mode is the stream's to refuse or to open for reading,
     * which no view is written to. */
    VOhandle sm = VOsmFOpen(file, mode);
    if (!sm)
        return 0;
    int32_t r = va_stream_save(view, sm);
    VOsmClose(sm);
    return r && !VOsmGetSaveFailed() ? 1 : 0;
}

/* ---- Holders ---- */

VIEW *TviReference(VIEW *view)
{
    if (!va_view_ok(view, "TviReference", kBadView))
        return nullptr;
    view->refcount++;
    return view;
}

int32_t TviDereference(VIEW *view)
{
    if (!va_view_ok(view, "TviDereference", kBadView))
        return 0;
    view->refcount--;
    return 1;
}

int32_t TviRefCount(VIEW *view)
{
    return va_view_ok(view, "TviRefCount", kBadView) ? view->refcount : 0;
}

int32_t TviDestroyRequested(VIEW *view)
{
    return va_view_ok(view, "TviDestroyRequested", kBadView) ? view->destroyRequested : 0;
}

int32_t TviDestroy(VIEW *view)
{
    if (!va_view_ok(view, "TviDestroy", kBadView))
        return 0;
    return MRview(view);
}

int32_t TviValid(VIEW *view)
{
    return view && view->check == M_CHK_VIEW ? 1 : 0;
}

/* ---- Access ---- */

VOhandle TviGetDrawing(VIEW *view)
{
    return va_view_ok(view, "TviGetDrawing", kBadView) ? view->drawing : 0;
}

/* The dynamics list is dropped with the old drawing: a new drawing's
 * object deque may carry the version the list was built for. A handle
 * that is no drawing changes nothing (answer 0). */
VOhandle TviPutDrawing(VIEW *view, VOhandle drawing)
{
    if (!va_view_ok(view, "TviPutDrawing", kBadView))
        return 0;
    if (drawing && !VOdrValid(drawing))
        return 0;
    VOhandle old = view->drawing;
    if (drawing != old) {
        MPviewdraw(view, drawing);
        if (view->dynamics)
            MPviewdyndq(view, 0);
    }
    return old;
}

DATASOURCELIST *TviGetDataSourceList(VIEW *view)
{
    return va_view_ok(view, "TviGetDataSourceList", kBadView) ? view->dsl : nullptr;
}

DATASOURCELIST *TviPutDataSourceList(VIEW *view, DATASOURCELIST *list)
{
    const char *routine = "TviPutDataSourceList";
    if (!va_view_ok(view, routine, kBadView))
        return nullptr;
    if (list && list->check != M_CHK_DSL) {
        bad_checkf(routine, "Not a valid DATASOURCELIST.");
        return nullptr;
    }
    DATASOURCELIST *old = view->dsl;
    /* The old list stays the caller's, but no longer names the view as its
     * owner: the view may be freed while the list lives on. */
    if (old && old != list && old->view == view)
        old->view = nullptr;
    MPviewdsl(view, list);
    return old;
}

intptr_t TviGetParent(VIEW *view)
{
    return va_view_ok(view, "TviGetParent", kBadView) ? view->parent : 0;
}

struct DRAWPORT *TviGetDrawport(VIEW *view)
{
    return va_view_ok(view, "TviGetDrawport", kBadView) ? view->drawport : nullptr;
}

/* The comment, version and spacing accessors take the view as it is (a
 * null view answers 0). */
char *TviGetComment(VIEW *view)
{
    return view ? view->comment : nullptr;
}

char *TviPutComment(VIEW *view, const char *comment)
{
    return view ? MPviewcomment(view, comment) : nullptr;
}

int32_t TviGetVersion(VIEW *view)
{
    return view ? view->version : 0;
}

int32_t TviGetGridSpacing(VIEW *view)
{
    return view ? view->gridSpacing : 0;
}

int32_t TviPutGridSpacing(VIEW *view, int32_t spacing)
{
    if (!view)
        return 0;
    if (spacing >= 0)
        view->gridSpacing = spacing;
    return view->gridSpacing;
}

int32_t TviGetMinorTickSpacing(VIEW *view) { return view ? view->minorTicks : 0; }
int32_t TviGetMiddleTickSpacing(VIEW *view) { return view ? view->middleTicks : 0; }
int32_t TviGetMajorTickSpacing(VIEW *view) { return view ? view->majorTicks : 0; }

int32_t TviPutMinorTickSpacing(VIEW *view, int32_t spacing)
{
    return view ? (view->minorTicks = spacing) : 0;
}

int32_t TviPutMiddleTickSpacing(VIEW *view, int32_t spacing)
{
    return view ? (view->middleTicks = spacing) : 0;
}

int32_t TviPutMajorTickSpacing(VIEW *view, int32_t spacing)
{
    return view ? (view->majorTicks = spacing) : 0;
}

DSVAR *TviGetNamedDsVar(VIEW *view, const char *source, const char *variable)
{
    if (!va_view_ok(view, "TviGetNamedDsVar", kBadView) || !source || !variable)
        return nullptr;
    return va_guard<DSVAR *>(nullptr, [&] {
        NamedVar n = {source, variable, nullptr};
        Visit w = {nullptr, va_match_named, &n, {}};
        va_walk(view, w);
        return n.found;
    });
}

/* ---- Drawing contents ---- */

int32_t TviMergeDrawing(VIEW *view, VOhandle drawing)
{
    if (!va_view_ok(view, "TviMergeDrawing", kBadView) || !VOdrValid(drawing))
        return 0;
    return va_guard<int32_t>(0, [&] {
        int32_t added = 0;
        for (VOhandle ob : va_entries(drawing)) {
            if (!VOdrObAdd(view->drawing, ob))
                continue;
            if (const char *name = VOdrGetName(drawing, ob))
                VOdrAddName(view->drawing, ob, name);
            added++;
        }
        return added;
    });
}

int32_t TviExciseDrawing(VIEW *view, VOhandle drawing)
{
    if (!va_view_ok(view, "TviExciseDrawing", kBadView) || !VOdrValid(drawing))
        return 0;
    return va_guard<int32_t>(0, [&] {
        VOhandle own = view->drawing;
        VOhandle objects = VOdrGetObjectDeque(own);
        int32_t removed = 0;
        if (drawing == own) {
            for (int32_t n = VOdqSize(objects); n > 0; n = VOdqSize(objects)) {
                VOhandle ob = (VOhandle)VOdqGetEntry(objects, 1);
                VOdrDeleteName(own, ob);
                VOdrObDelete(own, ob);
                if (VOdqSize(objects) >= n)
                    break;
                removed++;
            }
            return removed;
        }
        for (VOhandle ob : va_entries(drawing)) {
            if (!VOdqHasEntry(objects, (intptr_t)ob))
                continue;
            VOdrDeleteName(own, ob);
            if (VOdrObDelete(own, ob))
                removed++;
        }
        return removed;
    });
}

/* ---- Data ---- */

int32_t TviOpenData(VIEW *view)
{
    return va_data(view, TdlOpenData, "TviOpenData");
}

int32_t TviReadData(VIEW *view)
{
    return va_data(view, TdlReadData, "TviReadData");
}

int32_t TviCloseData(VIEW *view)
{
    return va_data(view, TdlCloseData, "TviCloseData");
}

int32_t TviForEachDataSource(VIEW *view, TdlDsFn fn, void *data)
{
    if (!va_view_ok(view, "TviForEachDataSource", kBadView) || !fn)
        return 0;
    return va_guard<int32_t>(0, [&] {
        Visit w = {fn, nullptr, data, {}};
        return va_walk(view, w);
    });
}

int32_t TviForEachVar(VIEW *view, TdlVarFn fn, void *data)
{
    if (!va_view_ok(view, "TviForEachVar", kBadView) || !fn)
        return 0;
    return va_guard<int32_t>(0, [&] {
        Visit w = {nullptr, fn, data, {}};
        return va_walk(view, w);
    });
}

/* ---- Dynamics ---- */

VOhandle TviUpdateDynDq(VIEW *view, int32_t force)
{
    if (!va_view_ok(view, "TviUpdateDynDq", kBadView))
        return 0;
    return va_guard<VOhandle>(0, [&] { return va_dyn_list(view, force != 0); });
}

int32_t TviTestDynamics(VIEW *view)
{
    if (!va_view_ok(view, "TviTestDynamics", kBadView))
        return 0;
    return va_guard<int32_t>(0, [&] {
        for (VOhandle ob : va_entries(view->drawing))
            if (VOobType(ob) == VO_THRESHOLD || va_vd_forecolor(ob))
                return 1;
        return 0;
    });
}

int32_t TviConvertDynamics(VIEW *view)
{
    if (!va_view_ok(view, "TviConvertDynamics", kBadView))
        return 0;
    return va_guard<int32_t>(0, [&] {
        for (VOhandle ob : va_entries(view->drawing)) {
            if (VOobType(ob) == VO_THRESHOLD) {
                VOhandle shown = 0;
                VOuDySdConvert(view->drawing, ob, &shown);
            } else if (va_vd_forecolor(ob)) {
                VOuDyCoConvert(ob);
            }
        }
        return 0;
    });
}

QN_END_DECLS
