/* The view record: a drawing tied to its data source list, the update and
 * editing settings, and the links the runtime sets while the view is shown;
 * its clone rebinds the copied objects to the copied variables. Also the
 * walker over chains of model records. The public view functions and the
 * view file build on these. */
#include <cstddef>
#include <cstring>

#include "data_internal.h"
#include "qnkit/runtime/runtime_internal.h"
#include "qn_config.h"
#include "qn_datasource.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_dsapi.h"
#include "qn_error.h"
#include "qn_memory.h"
#include "qn_string.h"
#include "qn_view.h"

/* Mtraverse and MGcheckf rely on where the links and check codes sit. */
static_assert(offsetof(VIEW, check) == sizeof(void *));
static_assert(offsetof(DATASOURCELIST, check) == sizeof(void *));
static_assert(offsetof(DATASOURCE, next) == 0 && offsetof(DATASOURCE, check) == sizeof(void *));
static_assert(offsetof(DSVAR, check) == sizeof(void *) && offsetof(DSVAR, next) == 2 * sizeof(void *));
static_assert(offsetof(LOCDAT, next) == 0 && offsetof(LOCDAT, check) == sizeof(void *));
static_assert(offsetof(ARG, next) == 0 && offsetof(ARG, check) == sizeof(void *));
static_assert(offsetof(GVC, next) == 0 && offsetof(GVC, check) == sizeof(void *));
static_assert(offsetof(FCN, check) == sizeof(void *));

namespace {

/* Configuration key of the grid spacing of new views. */
constexpr int vw_grid_key = 97;
constexpr int32_t vw_default_grid = 256;

/* The stack of the tables of set-aside references of the clones in
 * progress (clones of views nest through sub-drawings); made on first use. */
VOhandle vw_work = 0;

/* One variable of the view being cloned with the references it had. */
struct SetAside {
    DSVAR *var;
    GVC *refs;
};

struct CloneTable {
    int32_t count;
    int32_t filled;
    SetAside *entries;
};

/* Takes the view out of its drawing's parents and drops its reference. */
void vw_release_drawing(VIEW *view)
{
    VOhandle dr = view->drawing;
    view->drawing = 0;
    if (dr) {
        VOdrDeleteParent(dr, (intptr_t)view);
        VOdrDereference(dr);
    }
}

int32_t vw_count(DATASOURCE *, DSVAR *, void *data)
{
    ++*static_cast<int32_t *>(data);
    return 0;
}

/* Sets each variable's references aside in the table and empties its list. */
int32_t vw_set_aside(DATASOURCE *, DSVAR *var, void *data)
{
    auto *t = static_cast<CloneTable *>(data);
    if (t->filled >= t->count)
        return 1;
    t->entries[t->filled++] = {var, var->refs};
    var->refs = nullptr;
    return 0;
}

struct Rebind {
    CloneTable *table;
    int32_t k;
};

/* Moves the references that the copy made on the k-th source variable to
 * the k-th new variable, then gives the source variable its own back.
 * References that could not move stay on the source variable. */
int32_t vw_rebind(DATASOURCE *, DSVAR *copy, void *data)
{
    auto *r = static_cast<Rebind *>(data);
    if (r->k >= r->table->filled)
        return 1;
    SetAside &e = r->table->entries[r->k++];
    if (!e.var || e.var->check != M_CHK_DSVAR)
        return 0;
    MPvdsXferBindings(copy, e.var);
    GVC **tail = &e.var->refs;
    while (*tail)
        tail = &(*tail)->next;
    *tail = e.refs;
    e.refs = nullptr;
    return 0;
}

/* Gives back whatever references are still set aside (a walk cut short). */
void vw_restore(CloneTable *t)
{
    for (int32_t i = 0; i < t->filled; i++) {
        SetAside &e = t->entries[i];
        if (!e.refs || !e.var || e.var->check != M_CHK_DSVAR)
            continue;
        GVC **tail = &e.var->refs;
        while (*tail)
            tail = &(*tail)->next;
        *tail = e.refs;
        e.refs = nullptr;
    }
}

void vw_free_table(CloneTable *t)
{
    VUfree(t->entries);
    VUfree(t);
}

/* Link of the next record of a chain of the kind of check code, or -1
 * when records of that kind do not chain. */
int vw_link_word(int32_t check)
{
    switch (check) {
    case M_CHK_DSRC: case M_CHK_LOCDAT: case M_CHK_ARG: case M_CHK_GVC:
        return 0;
    case M_CHK_DSVAR:
        return 2;
    default:
        return -1;
    }
}

void vw_install_cleanup()
{
    if (!TI_hooks.viewCleanup)
        TI_hooks.viewCleanup = MGviewcleanup;
}

[[maybe_unused]] const bool vw_cleanup_installed = (vw_install_cleanup(), true);

} // namespace

QN_BEGIN_DECLS

/* The grid spacing comes from QNGRID_SPACING when set (negative: 256). */
VIEW *MCview(void)
{
    auto *view = static_cast<VIEW *>(VUmalloc(sizeof(VIEW)));
    std::memset(view, 0, sizeof *view);
    view->check = M_CHK_VIEW;
    view->iterations = 10;
    view->gridSpacing = vw_default_grid;
    if (const auto *grid = static_cast<const int32_t *>(VUconfigOut[vw_grid_key]))
        view->gridSpacing = *grid < 0 ? vw_default_grid : *grid;
    view->minorTicks = 1;
    view->middleTicks = 1;
    view->majorTicks = 1;
    return view;
}

/* Frees the view with its comment and its references on the drawing, the
 * dynamics deque and the list, or only marks it while it is held. */
int32_t MRview(VIEW *view)
{
    if (!view)
        return 0;
    if (view->refcount >= 1) {
        view->destroyRequested = 1;
        return 1;
    }
    vw_release_drawing(view);
    view->check = 0;
    if (view->comment)
        VUfree(view->comment);
    view->comment = nullptr;
    VOhandle dq = view->dynamics;
    view->dynamics = 0;
    if (dq)
        VOdqDereference(dq);
    MRviewdsl(view);
    if (M_view == view)
        M_view = nullptr;
    VUfree(view);
    return 1;
}

/* The 32-bit word after the first pointer-sized word; 0 for null. */
int32_t MGcheckf(void *record)
{
    if (!record)
        return 0;
    int32_t check;
    std::memcpy(&check, static_cast<char *>(record) + sizeof(void *), sizeof check);
    return check;
}

int32_t MGviewcheckf(VIEW *view) { return view->check; }
VOhandle MGviewdraw(VIEW *view) { return view->drawing; }
DATASOURCELIST *MGviewdsl(VIEW *view) { return view->dsl; }
int32_t MGviewiter(VIEW *view) { return view->iterations; }
int32_t MGviewdelay(VIEW *view) { return view->delay; }
int32_t MGviewgrid_spacing(VIEW *view) { return view->gridSpacing; }
int32_t MGviewminor_tickspacing(VIEW *view) { return view->minorTicks; }
int32_t MGviewmiddle_tickspacing(VIEW *view) { return view->middleTicks; }
int32_t MGviewmajor_tickspacing(VIEW *view) { return view->majorTicks; }
char *MGviewcomment(VIEW *view) { return view->comment; }
intptr_t MGviewparent(VIEW *view) { return view->parent; }
struct DRAWPORT *MGviewdrawport(VIEW *view) { return view->drawport; }
VOhandle MGviewsd(VIEW *view) { return view->subdrawing; }
int32_t MGviewisshared(VIEW *view) { return view->shared; }
int32_t MGviewversion(VIEW *view) { return view->version; }

DATASOURCE *MGviewdsrc(VIEW *view)
{
    return view->dsl ? view->dsl->first : nullptr;
}

VOhandle MGviewdyndq(VIEW *view, int32_t *version)
{
    if (view->dynamics && version)
        *version = view->dynamicsVersion;
    return view->dynamics;
}

int32_t MPviewchkf(VIEW *view) { view->check = M_CHK_VIEW; return 1; }
int32_t MPviewiter(VIEW *view, int32_t count) { view->iterations = count; return 1; }
int32_t MPviewdelay(VIEW *view, int32_t delay) { view->delay = delay; return 1; }
int32_t MPviewgrid_spacing(VIEW *view, int32_t spacing) { view->gridSpacing = spacing; return 1; }
int32_t MPviewminor_tickspacing(VIEW *view, int32_t spacing) { view->minorTicks = spacing; return 1; }
int32_t MPviewmiddle_tickspacing(VIEW *view, int32_t spacing) { view->middleTicks = spacing; return 1; }
int32_t MPviewmajor_tickspacing(VIEW *view, int32_t spacing) { view->majorTicks = spacing; return 1; }
int32_t MPviewparent(VIEW *view, intptr_t parent) { view->parent = parent; return 1; }
int32_t MPviewdrawport(VIEW *view, struct DRAWPORT *drawport) { view->drawport = drawport; return 1; }
int32_t MPviewsd(VIEW *view, VOhandle subdrawing) { view->subdrawing = subdrawing; return 1; }
int32_t MPviewisshared(VIEW *view, int32_t shared) { view->shared = (uint8_t)shared; return 1; }
int32_t MPviewversion(VIEW *view, int32_t version) { view->version = version; return 1; }

int32_t MPviewdsl(VIEW *view, DATASOURCELIST *list)
{
    view->dsl = list;
    if (list)
        list->view = view;
    return 1;
}

int32_t MPviewdsrc(VIEW *view, DATASOURCE *source)
{
    if (!view->dsl)
        return 0;
    view->dsl->first = source;
    return 1;
}

/* Moves the view's reference from its drawing to the new one. */
int32_t MPviewdraw(VIEW *view, VOhandle drawing)
{
    if (drawing == view->drawing)
        return 1;
    vw_release_drawing(view);
    if (drawing) {
        VOdrReference(drawing);
        VOdrAddParent(drawing, (intptr_t)view);
    }
    view->drawing = drawing;
    return 1;
}

char *MPviewcomment(VIEW *view, const char *comment)
{
    char *copy = comment ? VIstrclone(comment) : nullptr;
    if (view->comment)
        VUfree(view->comment);
    view->comment = copy;
    return copy;
}

int32_t MPviewdyndq(VIEW *view, VOhandle deque)
{
    if (deque)
        VOdqReference(deque);
    VOhandle old = view->dynamics;
    view->dynamics = deque;
    if (old)
        VOdqDereference(old);
    view->dynamicsVersion = view->drawing ? VOdqVersion(VOdrGetObjectDeque(view->drawing)) : 0;
    return view->dynamicsVersion;
}

int32_t MRviewdsl(VIEW *view)
{
    DATASOURCELIST *list = view->dsl;
    if (!list)
        return 0;
    view->dsl = nullptr;
    /* A list that outlives the view (shared) no longer names it. */
    if (list->view == view)
        list->view = nullptr;
    MPdsldereference(list);
    return 1;
}

/* The variables' references are set aside while the list and the drawing
 * are copied, so that what the copies bind lands on the source variables
 * alone; it is then moved to the copied variables and the set-aside
 * references are given back. */
VIEW *MGviewclone(VIEW *view)
{
    if (!view)
        return nullptr;
    VIEW *c = MCview();
    MPviewcomment(c, view->comment);
    c->gridSpacing = view->gridSpacing;
    c->minorTicks = view->minorTicks;
    c->middleTicks = view->middleTicks;
    c->majorTicks = view->majorTicks;

    CloneTable *table = nullptr;
    if (view->dsl) {
        int32_t count = 0;
        TdlForEachVar(view->dsl, vw_count, &count);
        if (count > 0) {
            table = static_cast<CloneTable *>(VUmalloc(sizeof(CloneTable)));
            table->count = count;
            table->filled = 0;
            table->entries = static_cast<SetAside *>(VUmalloc(sizeof(SetAside) * (size_t)count));
            TdlForEachVar(view->dsl, vw_set_aside, table);
            if (!vw_work)
                vw_work = VOdqReference(VOdqCreateGeneric(4, nullptr, nullptr, nullptr));
            VOdqAdd(vw_work, 't', reinterpret_cast<intptr_t>(table));
        }
        MPviewdsl(c, TdlClone(view->dsl));
    } else {
        MPviewdsl(c, MCdsl());
    }

    MPviewdraw(c, view->drawing ? VOdrClone(view->drawing) : VOdrCreate());

    if (table) {
        Rebind r = {table, 0};
        if (c->dsl)
            TdlForEachVar(c->dsl, vw_rebind, &r);
        vw_restore(table);
        VOdqDelete(vw_work, reinterpret_cast<intptr_t>(table));
        vw_free_table(table);
    }
    return c;
}

/* Frees the work deque of the clones (and any table left in it). */
void MGviewcleanup(void)
{
    if (!vw_work)
        return;
    VOhandle dq = vw_work;
    vw_work = 0;
    /* Tables left by a clone that never finished. */
    for (int32_t i = VOdqSize(dq); i >= 1; i--)
        vw_free_table(reinterpret_cast<CloneTable *>(VOdqGetEntry(dq, i)));
    VOdqDereference(dq);
}

/* The kind of the first record decides the link: sources, local data,
 * arguments and references chain through their first word, variables
 * through their third. */
intptr_t Mtraverse(void *first, MtraverseFn fn, void *data)
{
    if (!first || !fn)
        return 0;
    int word = vw_link_word(MGcheckf(first));
    if (word < 0) {
        VEerrsignal(VE_SEVERE, 4, "unknown type", "Mtraverse");
        return 0;
    }
    intptr_t result = 0;
    for (void *r = first; r;) {
        void *next;
        std::memcpy(&next, static_cast<char *>(r) + word * sizeof(void *), sizeof next);
        result = fn(r, result, data);
        r = next;
    }
    return result;
}

QN_END_DECLS
