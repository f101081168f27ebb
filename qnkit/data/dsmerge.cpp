/* Merging and sharing data sources: when two sources count as equal, how
 * the users of one source's variables (descriptors, function-call
 * arguments, rules) move over to the equal variables of another, and how a
 * view gives up its own list for a common one. The run loop and the
 * applications call these; they build on the records and the data API. */
#include <utility>
#include <vector>

#include "data_internal.h"
#include "viewapi_internal.h"
#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_error.h"
#include "qn_fcncall.h"
#include "qn_string.h"
#include "qn_view.h"
#include "qn_viewapi.h"

namespace {

/* Comparison modes. */
enum { MG_SAME = 2, MG_SUPERSET = 3, MG_NAME = 4 };

constexpr const char *kBadSource = "Not a valid DATASOURCE.";

/* Deepest nesting of variable comparisons (select calls whose arguments
 * are variables with select calls of their own); deeper chains count as
 * unequal rather than exhaust the stack. */
constexpr size_t kMaxNesting = 256;

/* The pairs of variables whose comparison is in progress. A pair met again
 * while it is being compared counts as equal: variables whose select
 * calls refer to each other compare in finite time, however long the
 * cycle. */
std::vector<std::pair<DSVAR *, DSVAR *>> mg_pending;

bool mg_var_equal(DSVAR *x, DSVAR *y);

bool mg_same_text(const char *a, const char *b)
{
    return VIstrcmp(a, b) == 0;
}

int32_t mg_arg_count(const FCN *f)
{
    int32_t n = 0;
    for (const ARG *a = f->args; a; a = a->next)
        n++;
    return n;
}

bool mg_arg_equal(ARG *a, ARG *b)
{
    if (a->kind != b->kind)
        return false;
    switch (a->kind) {
    case M_ARG_DSVAR:
        return a->dsvar == b->dsvar || mg_var_equal(a->dsvar, b->dsvar);
    case M_ARG_NUMBER:
        return a->number == b->number;
    case M_ARG_INTEGER:
        return a->integer == b->integer;
    case M_ARG_TEXT:
        return mg_same_text(a->text, b->text);
    default:
        return true;
    }
}

/* Both present, same function name, same arguments pair by pair. */
bool mg_fcn_equal(FCN *f, FCN *g)
{
    if (!f || !g || !mg_same_text(f->name, g->name) || mg_arg_count(f) != mg_arg_count(g))
        return false;
    for (ARG *a = f->args, *b = g->args; a && b; a = a->next, b = b->next)
        if (!mg_arg_equal(a, b))
            return false;
    return true;
}

bool mg_pending_has(DSVAR *x, DSVAR *y)
{
    for (const auto &p : mg_pending)
        if (p.first == x && p.second == y)
            return true;
    return false;
}

/* Same name, element type and dimensions, and equal select calls (or
 * none on either side). */
bool mg_var_equal(DSVAR *x, DSVAR *y)
{
    if (!x || !y || x->check != M_CHK_DSVAR || y->check != M_CHK_DSVAR)
        return false;
    if (mg_pending_has(x, y))
        return true;
    if (mg_pending.size() >= kMaxNesting)
        return false;
    mg_pending.emplace_back(x, y);
    bool equal = mg_same_text(x->name, y->name) && MGvdstype(x) == MGvdstype(y) &&
                 x->columns == y->columns && x->rows == y->rows;
    if (equal) {
        FCN *f = MGvdsvarfcn(x), *g = MGvdsvarfcn(y);
        equal = (!f && !g) || mg_fcn_equal(f, g);
    }
    mg_pending.pop_back();
    return equal;
}

/* Name, type, format, and every call that a has is also in b and equal
 * (calls that only b has are not looked at). */
bool mg_source_equal(DATASOURCE *a, DATASOURCE *b)
{
    if (!mg_same_text(a->name, b->name) || a->type != b->type || a->format != b->format)
        return false;
    for (int32_t i = 0; i < M_DS_NFCNS; i++)
        if (a->fcns[i] && !mg_fcn_equal(a->fcns[i], b->fcns[i]))
            return false;
    return true;
}

/* The first variable of a equal to y, or 0. */
DSVAR *mg_find_equal(DATASOURCE *a, DSVAR *y)
{
    for (DSVAR *x = a->vars; x; x = x->next)
        if (mg_var_equal(x, y))
            return x;
    return nullptr;
}

bool mg_compare(DATASOURCE *a, DATASOURCE *b, int32_t mode)
{
    switch (mode) {
    case MG_SAME: {
        if (!mg_source_equal(a, b))
            return false;
        DSVAR *x = a->vars, *y = b->vars;
        for (; x && y; x = x->next, y = y->next)
            if (!mg_var_equal(x, y))
                return false;
        return !x && !y;
    }
    case MG_SUPERSET:
        if (!mg_source_equal(a, b))
            return false;
        for (DSVAR *y = b->vars; y; y = y->next)
            if (!mg_find_equal(a, y))
                return false;
        return true;
    case MG_NAME:
        return mg_same_text(a->name, b->name);
    default:
        return false;
    }
}

/* Moves every user of y over to x. A reference that could not be moved
 * stays in y's list; the walk goes on after it. */
void mg_move_users(DSVAR *x, DSVAR *y)
{
    if (!x || !y || x == y)
        return;
    GVC *kept = nullptr;    /* the last reference that stayed in y's list */
    for (;;) {
        GVC *g = kept ? kept->next : y->refs;
        if (!g)
            break;
        intptr_t referent = g->referent;
        switch (g->kind) {
        case M_GVC_VD: {
            VDP *vd = reinterpret_cast<VDP *>(referent);
            MRBgphds(vd);
            MBgphds(x, vd);
            break;
        }
        case M_GVC_ARG: {
            ARG *arg = reinterpret_cast<ARG *>(referent);
            MRBargds(arg);
            MBargds(x, arg);
            MPargdsv(arg, x);
            break;
        }
        case M_GVC_OBJECT:
            if (DM_hooks.ruleSwitchDsv)
                DM_hooks.ruleSwitchDsv(referent, y, x);
            break;
        default:
            break;
        }
        if ((kept ? kept->next : y->refs) == g)
            kept = g;
    }
}

/* A variable's calls belong to the source that holds it. */
void mg_adopt(DSVAR *var, DATASOURCE *source)
{
    for (FCN *call : var->fcns)
        if (call)
            call->owner = source;
}

/* The users of b's variables moved to a's by the mode (b equals a). */
void mg_merge_users(DATASOURCE *a, DATASOURCE *b, int32_t mode)
{
    if (a == b)
        return;
    if (mode == MG_SAME) {
        for (DSVAR *x = a->vars, *y = b->vars; x && y; x = x->next, y = y->next)
            mg_move_users(x, y);
        return;
    }
    for (DSVAR *y = b->vars; y;) {
        DSVAR *next = y->next;
        if (DSVAR *x = mg_find_equal(a, y)) {
            mg_move_users(x, y);
        } else if (mode == MG_NAME) {
            TdsSwitchDsVar(b, a, y);
            mg_adopt(y, a);
        }
        y = next;
    }
}

bool mg_source_ok(DATASOURCE *s, const char *routine)
{
    if (!s)
        return false;
    if (s->check != M_CHK_DSRC) {
        bad_checkf(routine, kBadSource);
        return false;
    }
    return true;
}

/* The view and the list of a view merge: both live, else 0 with the
 * check-code message. */
bool mg_merge_args_ok(VIEW *view, DATASOURCELIST *list, const char *routine)
{
    if (!va_view_ok(view, routine, "Not a valid VIEW"))
        return false;
    if (!list)
        return false;
    if (list->check != M_CHK_DSL) {
        bad_checkf(routine, "Not a valid DATASOURCELIST");
        return false;
    }
    return true;
}

/* The first source of the list that s equals under the mode, or 0. */
DATASOURCE *mg_find_source(DATASOURCELIST *list, DATASOURCE *s, int32_t mode)
{
    for (DATASOURCE *t = list->first; t; t = t->next)
        if (t != s && mg_compare(t, s, mode))
            return t;
    return nullptr;
}

/* The two view merges: each source of the view that has an equal in the
 * list gives its users to it; the others go to the list (add) or to a new
 * list (the answer). The view then uses the list and its old list is
 * destroyed with the merged sources still in it. */
DATASOURCELIST *mg_view_merge(VIEW *view, DATASOURCELIST *list, int32_t mode, bool add, bool *moved)
{
    DATASOURCELIST *old = view->dsl;
    if (old == list)
        return nullptr;
    DATASOURCELIST *rest = nullptr;
    if (old) {
        for (DATASOURCE *s = old->first; s;) {
            DATASOURCE *next = s->next;
            if (DATASOURCE *t = mg_find_source(list, s, mode)) {
                mg_merge_users(t, s, mode);
            } else {
                TdlDeleteDataSource(old, s);
                if (add) {
                    TdlAddDataSource(list, s, nullptr);
                    *moved = true;
                } else {
                    if (!rest)
                        rest = MCdsl();
                    TdlAddDataSource(rest, s, nullptr);
                }
            }
            s = next;
        }
    }
    TviPutDataSourceList(view, list);
    MPdslreference(list);
    if (old)
        TdlDestroy(old);
    return rest;
}

DSVAR *mg_named_var(DATASOURCE *s, const char *name)
{
    for (DSVAR *v = s->vars; v; v = v->next)
        if (mg_same_text(v->name, name))
            return v;
    return nullptr;
}

DATASOURCE *mg_named_source(DATASOURCELIST *list, const char *name)
{
    for (DATASOURCE *t = list->first; t; t = t->next)
        if (mg_same_text(t->name, name))
            return t;
    return nullptr;
}

/* The test before a share: the first source of the view that has a
 * namesake in the list decides: each of its variables needs a namesake
 * there. */
bool mg_share_compatible(DATASOURCELIST *own, DATASOURCELIST *list)
{
    for (DATASOURCE *s = own->first; s; s = s->next) {
        DATASOURCE *t = mg_named_source(list, s->name);
        if (!t)
            continue;
        for (DSVAR *v = s->vars; v; v = v->next)
            if (!mg_named_var(t, v->name))
                return false;
        return true;
    }
    return true;
}

/* Moves the view's sources into the list: a namesake source takes over
 * the variables (bindings moved to its namesake variables, or the
 * variables themselves), the others move whole. */
void mg_share(DATASOURCELIST *own, DATASOURCELIST *list)
{
    for (DATASOURCE *s = own->first; s;) {
        DATASOURCE *next = s->next;
        DATASOURCE *t = mg_named_source(list, s->name);
        if (t) {
            for (DSVAR *v = s->vars; v;) {
                DSVAR *nextVar = v->next;
                if (DSVAR *w = mg_named_var(t, v->name)) {
                    MPvdsXferBindings(w, v);
                    MRvspc(s, v);
                } else {
                    MTdsrcdsvar(t, v);
                    mg_adopt(v, t);
                }
                v = nextVar;
            }
            /* A source that keeps a bound variable (a binding that could not
             * move) goes to the list whole instead of being lost with the
             * old list. */
            if (!MRdsrc(s))
                MTdsldatsrc(list, s);
        } else {
            MTdsldatsrc(list, s);
        }
        s = next;
    }
}

} // namespace

QN_BEGIN_DECLS

/* 1 when b equals a under the mode, else 0 (also for an unknown mode). */
int32_t TdsCompareDs(DATASOURCE *a, DATASOURCE *b, int32_t mode)
{
    try {
        if (!mg_source_ok(a, "TdsCompareDs") || !mg_source_ok(b, "TdsCompareDs"))
            return 0;
        return mg_compare(a, b, mode) ? 1 : 0;
    } catch (...) {
        mg_pending.clear();
        return 0;
    }
}

/* Moves the users of b's variables to a's when b equals a: 1, else 0 and
 * nothing changed. Source b keeps its place and its variables. */
int32_t TdsMerge(DATASOURCE *a, DATASOURCE *b, int32_t mode)
{
    try {
        if (!mg_source_ok(a, "TdsMerge") || !mg_source_ok(b, "TdsMerge") || !mg_compare(a, b, mode))
            return 0;
        mg_merge_users(a, b, mode);
        return 1;
    } catch (...) {
        mg_pending.clear();
        return 0;
    }
}

int32_t TviMergeAddDataSources(VIEW *view, DATASOURCELIST *list, int32_t mode)
{
    try {
        if (!mg_merge_args_ok(view, list, "TviMergeAddDataSources"))
            return 0;
        bool moved = false;
        mg_view_merge(view, list, mode, true, &moved);
        return moved ? 1 : 0;
    } catch (...) {
        mg_pending.clear();
        return 0;
    }
}

DATASOURCELIST *TviMergeDataSources(VIEW *view, DATASOURCELIST *list, int32_t mode)
{
    try {
        if (!mg_merge_args_ok(view, list, "TviMergeDataSources"))
            return nullptr;
        bool moved = false;
        return mg_view_merge(view, list, mode, false, &moved);
    } catch (...) {
        mg_pending.clear();
        return nullptr;
    }
}

/* Without force a list whose first namesake source lacks a variable name
 * of the view's source is refused (null, nothing changed). */
DATASOURCELIST *TviShareDataSources(VIEW *view, DATASOURCELIST *list, int32_t force)
{
    const char *routine = "TviShareDataSources";
    if (!va_view_ok(view, routine, "Not a valid VIEW."))
        return nullptr;
    if (!list)
        return view->dsl;
    if (list->check != M_CHK_DSL) {
        bad_checkf(routine, "Not a valid DATASOURCELIST.");
        return nullptr;
    }
    DATASOURCELIST *own = view->dsl;
    if (own == list)
        return list;
    if (own) {
        if (!force && !mg_share_compatible(own, list))
            return nullptr;
        mg_share(own, list);
        MRviewdsl(view);
    }
    MPviewdsl(view, list);
    MPdslreference(list);
    return list;
}

QN_END_DECLS
