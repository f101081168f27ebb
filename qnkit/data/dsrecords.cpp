/* The records of a view's data side: data source lists, data sources and
 * their variables. Views, the view file, the data API, the streams and the
 * function layer build on these; binding, calling and the function records
 * themselves are the function layer's (qn_fcncall.h). */
#include <charconv>
#include <cstdio>
#include <cstring>

#include "data_internal.h"
#include "qnkit/graphs/graphs_internal.h"
#include "qn_datagroup.h"
#include "qn_datasource.h"
#include "qn_dstream.h"
#include "qn_error.h"
#include "qn_fcncall.h"
#include "qn_memory.h"
#include "qn_registry.h"
#include "qn_string.h"
#include "qn_tablefile.h"
#include "qn_vardesc.h"
#include "qn_view.h"

QN_BEGIN_DECLS
VIEW *M_view = nullptr;
QN_END_DECLS

uint64_t dm_var_chain_changes = 0;

namespace {

/* The counter behind the default variable names "Var:%ld". */
long ds_name_counter = 0;

/* Largest buffer a variable may have. Dimensions come from view files and
 * from the descriptors bound to a variable, so a size far beyond any real
 * display's data is refused rather than handed to the allocator. */
constexpr int64_t ds_max_bytes = (int64_t)256 << 20;

/* Names and formats of new data sources by type. */
struct DsDefault {
    int32_t type;
    const char *name;
    uint8_t format;
};
constexpr DsDefault ds_defaults[] = {
    {M_DS_PROCESS, "default.prc", M_DS_ASCII},
    {M_DS_FILE, "default.dat", M_DS_ASCII},
    {M_DS_CONSTANT, "constant", M_DS_ASCII},
    {M_DS_FUNCTION, "default.fcn", M_DS_BINARY},
    {M_DS_MEMORY, "default.mem", M_DS_BINARY},
};

/* What blocks the release of a variable, as bits. */
enum : unsigned { DS_BOUND_VD = 1, DS_BOUND_ARG = 2, DS_BOUND_RULE = 4 };

/* The refusal texts of a data source release, by the kinds that block. */
const char *const ds_refusals[8] = {
    nullptr,
    "Cannot delete Data Source. Has Variable bound to Dynamic Object.",
    "Cannot delete Data Source. Has Variable used as an Argument in Function Data Source.",
    "Cannot delete Data Source. Has Variable bound to Dynamic Object and is used as an Argument in Function Data Source.",
    "Cannot delete Data Source. Has Variable used in an Object's Rule.",
    "Cannot delete Data Source. Has Variable bound to Dynamic Object and is used in an Object's Rule.",
    "Cannot delete Data Source. Has Variable and is used as an Argument in Function Data Source and in an Object's Rule.",
    "Cannot delete Data Source. Has Variable bound to Dynamic Object, is used as an Argument in Function Data Source and is used in an Object's Rule.",
};

/* The pieces of the variable refusal, in the order they are listed. */
struct BoundPiece {
    unsigned bit;
    const char *text;
};
constexpr BoundPiece ds_pieces[] = {
    {DS_BOUND_VD, " dynamic object(s),"},
    {DS_BOUND_ARG, " FDS data argument(s),"},
    {DS_BOUND_RULE, " rule(s),"},
};

char *ds_copy(const char *text)
{
    return text ? VIstrclone(text) : nullptr;
}

void ds_free(void *p)
{
    if (p)
        VUfree(p);
}

bool ds_same(const char *a, const char *b)
{
    return VIstrcmp(a, b) == 0;
}

/* The descriptor set of a function set name, or null. */
FDS_DESC ds_set(const char *name)
{
    FDS_DESC set = nullptr;
    if (!name || !*name || !VIusrfds(name, &set))
        return nullptr;
    return set;
}

/* Bytes a buffer of count elements of the type takes: at least 8; -1 when
 * it would not fit the byte-size word. */
int64_t ds_bytes_for(int32_t type, int64_t count)
{
    if (count < 0)
        count = 0;
    int64_t bytes = count * VIvarsize(type);
    if (bytes > ds_max_bytes)
        return -1;
    return bytes < 8 ? 8 : bytes;
}

void *ds_alloc(int64_t bytes)
{
    void *p = VUmalloc((size_t)bytes + 1);
    std::memset(p, 0, (size_t)bytes + 1);
    return p;
}

void ds_append_source(DATASOURCELIST *list, DATASOURCE *source)
{
    source->next = nullptr;
    DATASOURCE **at = &list->first;
    while (*at)
        at = &(*at)->next;
    *at = source;
    source->list = list;
}

void ds_unlink_source(DATASOURCE *source)
{
    DATASOURCELIST *list = source->list;
    if (!list)
        return;
    dm_chain_unlink(&list->first, source);
    source->next = nullptr;
}

/* Links var at the end of the source's chain, behind its kept last
 * variable when that can be trusted; var becomes the kept one. */
void ds_append_var(DATASOURCE *source, DSVAR *var)
{
    /* A variable that still leads on to others is cut off from them: any
     * chain it stands in changes. */
    if (var->next) {
        var->next = nullptr;
        dm_var_chains_changed();
    }
    if (DSVAR *last = dm_vars_last(source))
        last->next = var;
    else
        source->vars = var;
    dm_vars_keep_last(source, var);
}

/* Takes var out of the source's chain and clears its next. A variable not
 * found there (or without a source) may stand in some other chain, or be
 * on its way to release: no kept last variable is trusted after it. */
void ds_unlink_var(DATASOURCE *source, DSVAR *var)
{
    if (!source) {
        dm_var_chains_changed();
        return;
    }
    if (!dm_var_unlink(source, var))
        dm_var_chains_changed();
    var->next = nullptr;
}

FCN *&ds_var_slot(DSVAR *var, int32_t type)
{
    return var->fcns[type - M_DSV_FCN0];
}

/* Releases every call of the variable (types 14..24) and clears the slots. */
void ds_release_var_calls(DSVAR *var)
{
    for (FCN *&call : var->fcns)
        if (call) {
            FCN *c = call;
            call = nullptr;
            MRfcncall(c);
        }
}

void ds_release_aux(void *&aux, MauxRelease &release)
{
    void *data = aux;
    MauxRelease fn = release;
    aux = nullptr;
    release = nullptr;
    if (data && fn)
        fn(data);
}

/* The kinds of reference that block the release of the variable. */
unsigned ds_blocking(DSVAR *var)
{
    unsigned kinds = 0;
    for (GVC *g = var->refs; g; g = g->next) {
        if (g->kind == M_GVC_VD)
            kinds |= DS_BOUND_VD;
        else if (g->kind == M_GVC_OBJECT)
            kinds |= DS_BOUND_RULE;
        else if (g->kind == M_GVC_ARG && !MGvdsFindArg(var, reinterpret_cast<ARG *>(g->referent)))
            kinds |= DS_BOUND_ARG;
    }
    return kinds;
}

/* Reports a refusal that protects bound data and forgets the queued
 * messages. */
void ds_refuse(const char *message, const char *routine)
{
    VEerrsignal(VE_WARNING, 19, message, routine);
    VEresetmsg();
}

/* Builds the calls of one record's slots from the set: with changed, a new
 * call per type that has a descriptor; else each present call rebound to
 * the descriptor of its own name (a new call when none has it) and the
 * slots without a descriptor emptied. */
template <typename Get, typename Put>
void ds_bind_slots(DATASOURCE *source, FDS_DESC set, bool changed, int32_t first, int32_t count,
                   Get get, Put put)
{
    for (int32_t k = first; k < first + count; k++) {
        FcnDesc *d = MGfdsfcn(set, k, 1);
        FCN *held = get(k);
        if (changed) {
            if (d)
                put(k, MGfcndescFcn(source, d));
            continue;
        }
        if (!d) {
            if (held)
                put(k, nullptr);
            continue;
        }
        FcnDesc *same = held ? MGfdsfcnbyname(set, k, MGfcnname(held)) : nullptr;
        if (same)
            MPfcndesc(held, same);
        else
            put(k, MGfcndescFcn(source, d));
    }
}

/* Gives the variable a new call per variable function type that the set
 * describes, each bound to the set's first descriptor of that type. */
void ds_var_calls_from_set(DATASOURCE *source, DSVAR *var, FDS_DESC set)
{
    for (int32_t k = M_DSV_FCN0; k < M_DSV_FCN0 + M_DSV_NFCNS; k++)
        if (FcnDesc *d = MGfdsfcn(set, k, 1))
            MPvdsfcncall(var, k, MGfcndescFcn(source, d));
}

/* Frees a chain of reference records. */
void ds_free_refs(GVC *g)
{
    while (g) {
        GVC *next = g->next;
        g->check = 0;
        VUfree(g);
        g = next;
    }
}

} // namespace

QN_BEGIN_DECLS

/* ---- Data source lists -------------------------------------------------- */

DATASOURCELIST *MCdsl(void)
{
    auto *list = static_cast<DATASOURCELIST *>(VUmalloc(sizeof(DATASOURCELIST)));
    std::memset(list, 0, sizeof *list);
    list->check = M_CHK_DSL;
    list->refcount = 1;
    return list;
}

DATASOURCE *MGdsldatsrc(DATASOURCELIST *list) { return list->first; }
int32_t MPdsldatsrc(DATASOURCELIST *list, DATASOURCE *first) { list->first = first; return 1; }
int32_t MGdslcheckf(DATASOURCELIST *list) { return list->check; }
int32_t MPdslcheckf(DATASOURCELIST *list) { list->check = M_CHK_DSL; return 1; }
int32_t MGdslrefcount(DATASOURCELIST *list) { return list->refcount; }
int32_t MPdslsetrefcount(DATASOURCELIST *list, int32_t count) { list->refcount = count; return count; }
int32_t MPdslreference(DATASOURCELIST *list) { return ++list->refcount; }
VIEW *MGdslview(DATASOURCELIST *list) { return list->view; }

/* Drops one reference; the last one makes the destroy calls of the function
 * sources and releases every source, then the list (0). A source that is
 * still bound stops the release: -1, the list and the rest stay. */
int32_t MPdsldereference(DATASOURCELIST *list)
{
    if (!list)
        return 0;
    if (--list->refcount >= 1)
        return list->refcount;
    for (DATASOURCE *s = list->first; s; s = s->next) {
        if (s->type != M_DS_FUNCTION)
            continue;
        if (s->fdsName && s->fcns[V_FDS_DS_DESTROY])
            Mssfcncall(s, V_FDS_DS_DESTROY);
        MRdsrcfcns(s);
    }
    while (list->first)
        if (!MRdsrc(list->first)) {
            VEerrsignal(VE_SEVERE, 19, "Data Source Variable(s) bound to drawing.",
                        "Cannot remove Datasource List");
            return -1;
        }
    if (list->view && list->view->dsl == list)
        list->view->dsl = nullptr;
    list->check = 0;
    VUfree(list);
    return 0;
}

void MTdsldatsrc(DATASOURCELIST *list, DATASOURCE *source)
{
    ds_unlink_source(source);
    ds_append_source(list, source);
}

int32_t MGdslprint(DATASOURCELIST *list)
{
    for (DATASOURCE *s = list ? list->first : nullptr; s; s = s->next)
        MGdsrcprint(s);
    return 0;
}

/* ---- Data sources -------------------------------------------------------- */

/* A new source with the name and format of its type; an unknown type is
 * reported and still made ("default.err"). */
DATASOURCE *MCdsrcTyped(VIEW *view, int32_t type)
{
    auto *s = static_cast<DATASOURCE *>(VUmalloc(sizeof(DATASOURCE)));
    std::memset(s, 0, sizeof *s);
    s->check = M_CHK_DSRC;
    dm_live_add(s, M_CHK_DSRC);
    s->type = (uint8_t)type;
    s->state = M_DS_CLOSED;
    s->defaultName = 1;
    const DsDefault *d = nullptr;
    for (const DsDefault &e : ds_defaults)
        if (e.type == type)
            d = &e;
    s->name = VIstrclone(d ? d->name : "default.err");
    s->format = d ? d->format : M_DS_BINARY;
    if (view) {
        if (!view->dsl)
            MPviewdsl(view, MCdsl());
        ds_append_source(view->dsl, s);
    }
    if (!d)
        VEerrsignal(VE_SEVERE, 4, "unknown datasource type", "MCdsrcTyped");
    if (type == M_DS_FUNCTION) {
        Mssdefaultfcns(s);
        s->defaultFcns = 1;
    }
    return s;
}

DATASOURCE *MCdsrc(VIEW *view)
{
    return MCdsrcTyped(view, M_DS_FILE);
}

/* A function source on the named set, its create call made; 0 for an
 * unknown set (no report) or a create call that fails (warned). */
DATASOURCE *MCdsrcFds(VIEW *view, const char *set)
{
    if (!ds_set(set))
        return nullptr;
    DATASOURCE *s = MCdsrcTyped(view, M_DS_FUNCTION);
    MPdsrcfdsname(s, set);
    if (s->fcns[V_FDS_DS_CREATE] && !Mssfcncall(s, V_FDS_DS_CREATE)) {
        ds_refuse("Cannot create Data Source. FDSet DS Create function failed.", nullptr);
        MRdsrcfcns(s);
        MRdsrc(s);
        return nullptr;
    }
    return s;
}

/* Releases the calls of the source and its variables, hands their private
 * data to the release functions and frees the local data; no TERM call. */
int32_t MRdsrcfcns(DATASOURCE *source)
{
    if (!source)
        return 0;
    for (FCN *&call : source->fcns)
        if (call) {
            FCN *c = call;
            call = nullptr;
            MRfcncall(c);
        }
    for (DSVAR *v = source->vars; v; v = v->next) {
        ds_release_var_calls(v);
        ds_release_aux(v->aux, v->auxRelease);
    }
    ds_release_aux(source->aux, source->auxRelease);
    LOCDAT *loc = source->locdat;
    source->locdat = nullptr;
    while (loc) {
        LOCDAT *next = loc->next;
        GVC *links = loc->links;
        loc->links = nullptr;
        ds_free_refs(links);
        Mlocdelete(loc);
        loc = next;
    }
    return 1;
}

/* Releases the source with its variables and unlinks it from its list; a
 * failing destroy call or a bound variable refuses (warning, 0). */
int32_t MRdsrc(DATASOURCE *source)
{
    if (!source)
        return 0;
    if (source->fdsName && source->fcns[V_FDS_DS_DESTROY] && !Mssfcncall(source, V_FDS_DS_DESTROY)) {
        ds_refuse("Cannot delete Data Source. FDSet DS Destroy function failed.", source->name);
        return 0;
    }
    unsigned kinds = 0;
    char names[512] = "";
    size_t used = 0;
    for (DSVAR *v = source->vars; v; v = v->next) {
        unsigned k = ds_blocking(v);
        if (!k)
            continue;
        kinds |= k;
        const char *name = v->name ? v->name : "";
        size_t len = std::strlen(name) + (used ? 1 : 0);
        if (used + len < sizeof names) {
            std::snprintf(names + used, sizeof names - used, "%s%s", used ? " " : "", name);
            used += len;
        }
    }
    if (kinds) {
        ds_refuse(ds_refusals[kinds & 7], names);
        return 0;
    }
    /* A source released while open closes its stream first, so that no
     * pipe or file outlives it. */
    if (source->state != M_DS_CLOSED)
        Mssterm(source);
    if (source->type == M_DS_FUNCTION)
        MRdsrcfcns(source);
    while (DSVAR *v = source->vars)
        if (!MRvspc(source, v)) {
            /* Cannot happen after the binding test; keep it free-standing
             * rather than leave it pointing at a freed source. */
            ds_unlink_var(source, v);
            v->dsrc = nullptr;
        }
    ds_unlink_source(source);
    ds_free(source->fdsName);
    ds_free(source->name);
    source->check = 0;
    dm_live_drop(source, M_CHK_DSRC);
    VUfree(source);
    return 1;
}

DATASOURCE *MGdsrcnext(DATASOURCE *source) { return source->next; }
int32_t MPdsrcnext(DATASOURCE *source, DATASOURCE *next) { source->next = next; return 1; }
int32_t MGdsrccheckf(DATASOURCE *source) { return source->check; }
int32_t MPdsrcchkf(DATASOURCE *source) { source->check = M_CHK_DSRC; return 1; }
int32_t MGdsrctype(DATASOURCE *source) { return source->type; }
int32_t MPdsrctype(DATASOURCE *source, int32_t type) { source->type = (uint8_t)type; return 1; }
int32_t MGdsrcformat(DATASOURCE *source) { return source->format; }
int32_t MPdsrcformat(DATASOURCE *source, int32_t format) { source->format = (uint8_t)format; return 1; }
char *MGdsrcname(DATASOURCE *source) { return source->name; }

char *MPdsrcname(DATASOURCE *source, const char *name)
{
    char *copy = ds_copy(name);
    ds_free(source->name);
    source->name = copy;
    return copy;
}

int32_t MGdsrcisdfltname(DATASOURCE *source) { return source->defaultName; }
int32_t MPdsrcisdfltname(DATASOURCE *source, int32_t flag) { source->defaultName = (uint8_t)flag; return 1; }
int32_t MGdsrcisdfltfcns(DATASOURCE *source) { return source->defaultFcns; }
int32_t MPdsrcisdfltfcns(DATASOURCE *source, int32_t flag) { source->defaultFcns = (uint8_t)flag; return 1; }
FILE *MGdsrcinfile(DATASOURCE *source) { return source->stream; }
int32_t MPdsrcinfile(DATASOURCE *source, FILE *stream) { source->stream = stream; return 1; }
int32_t MGdsrciterchar(DATASOURCE *source) { return (signed char)source->iterSep; }
int32_t MGdsrcvarchar(DATASOURCE *source) { return (signed char)source->varSep; }
int32_t MGdsrcelemchar(DATASOURCE *source) { return (signed char)source->elemSep; }
int32_t MPdsrciterchar(DATASOURCE *source, int32_t c) { source->iterSep = (char)c; return 1; }
int32_t MPdsrcvarchar(DATASOURCE *source, int32_t c) { source->varSep = (char)c; return 1; }
int32_t MPdsrcelemchar(DATASOURCE *source, int32_t c) { source->elemSep = (char)c; return 1; }
int32_t MGdsrcfilestate(DATASOURCE *source) { return source->state; }
int32_t MPdsrcfilestate(DATASOURCE *source, int32_t state) { source->state = (uint8_t)state; return 1; }
DSVAR *MGdsrcvds(DATASOURCE *source) { return source->vars; }
int32_t MPdsrcvds(DATASOURCE *source, DSVAR *first)
{
    source->vars = first;
    dm_var_chains_changed();
    return 1;
}
int32_t MPdsrcvspclist(DATASOURCE *source, DSVAR *first)
{
    source->vars = first;
    dm_var_chains_changed();
    return 1;
}
DATASOURCELIST *MGdsrcdsl(DATASOURCE *source) { return source->list; }
int32_t MPdsrcdsl(DATASOURCE *source, DATASOURCELIST *list) { source->list = list; return 1; }

FCN *MGdsrcfcncall(DATASOURCE *source, int32_t type)
{
    if (!source || source->check != M_CHK_DSRC || source->type != M_DS_FUNCTION || type < 0 ||
        type >= M_DS_NFCNS)
        return nullptr;
    return source->fcns[type];
}

FCN *MGdsrcinitfcn(DATASOURCE *source) { return MGdsrcfcncall(source, V_FDS_INIT); }
FCN *MGdsrcreadfcn(DATASOURCE *source) { return MGdsrcfcncall(source, V_FDS_READ); }
FCN *MGdsrctermfcn(DATASOURCE *source) { return MGdsrcfcncall(source, V_FDS_TERM); }

/* Replaces the call of the slot, releasing the one held; answers 0. */
int32_t MPdsrcfcncall(DATASOURCE *source, int32_t type, FCN *call)
{
    if (!source || type < 0 || type >= M_DS_NFCNS)
        return 0;
    FCN *old = source->fcns[type];
    source->fcns[type] = call;
    if (old && old != call)
        MRfcncall(old);
    if (call)
        call->owner = source;
    return 0;
}

LOCDAT *MGdsrclocdat(DATASOURCE *source) { return source->locdat; }
int32_t MPdsrclocdat(DATASOURCE *source, LOCDAT *first) { source->locdat = first; return 1; }

int32_t MPdsrcaddloc(DATASOURCE *source, LOCDAT *locdat)
{
    LOCDAT **at = &source->locdat;
    while (*at)
        at = &(*at)->next;
    *at = locdat;
    if (locdat)
        locdat->next = nullptr;
    return 1;
}

LOCDAT *MGdsrclocindex(DATASOURCE *source, int32_t n)
{
    if (!source || n < 0)
        return nullptr;
    intptr_t i = 0;
    for (LOCDAT *l = source->locdat; l; l = l->next)
        if (++i == n)
            return l;
    return n == 0 ? reinterpret_cast<LOCDAT *>(i) : nullptr;
}

/* "source : datum" in one static buffer, cut to its 1024 bytes. */
char *MGdsrclocname(DATASOURCE *source, int32_t n)
{
    static char text[1024];
    text[0] = 0;
    LOCDAT *loc = MGdsrclocindex(source, n < 1 ? 1 : n);
    if (loc) {
        const char *name = MGlocname(loc);
        /* snprintf cuts a text that does not fit the buffer. */
        std::snprintf(text, sizeof text, "%s : %s", source->name ? source->name : "", name ? name : "");
    }
    return text;
}

char *MGdsrcfdsname(DATASOURCE *source)
{
    if (!source || source->check != M_CHK_DSRC || source->type != M_DS_FUNCTION)
        return nullptr;
    return source->fdsName;
}

/* Sets the function set by name: a new name rebuilds every call from the
 * set, the same name rebinds each call to the descriptor of its own name;
 * no name installs the default functions. 0 when refused. */
int32_t MPdsrcfdsname(DATASOURCE *source, const char *name)
{
    if (!source || source->check != M_CHK_DSRC || source->type != M_DS_FUNCTION)
        return 0;
    if (!name || !*name) {
        ds_free(source->fdsName);
        source->fdsName = nullptr;
        MRdsrcfcns(source);
        Mssdefaultfcns(source);
        return 1;
    }
    FDS_DESC set = ds_set(name);
    if (!set) {
        char message[1200];
        std::snprintf(message, sizeof message, "Function set descriptor, '%s', not found.", name);
        VEerrsignal(VE_SEVERE, 4, message, "MPdsrcfdsname");
        return 0;
    }
    bool changed = !source->fdsName || !ds_same(name, source->fdsName);
    if (changed) {
        char *copy = VIstrclone(name);
        ds_free(source->fdsName);
        source->fdsName = copy;
        MRdsrcfcns(source);
    }
    ds_bind_slots(source, set, changed, 0, M_DS_NFCNS,
                  [&](int32_t k) { return source->fcns[k]; },
                  [&](int32_t k, FCN *c) { MPdsrcfcncall(source, k, c); });
    for (DSVAR *v = source->vars; v; v = v->next)
        ds_bind_slots(source, set, changed, M_DSV_FCN0, M_DSV_NFCNS,
                      [&](int32_t k) { return ds_var_slot(v, k); },
                      [&](int32_t k, FCN *c) { MPvdsfcncall(v, k, c); });
    return 1;
}

void *MGdsrcFcnData(DATASOURCE *source)
{
    if (!source || source->check != M_CHK_DSRC || source->type != M_DS_FUNCTION)
        return nullptr;
    return source->aux;
}

int32_t MPdsrcFcnData(DATASOURCE *source, void *data, MauxRelease release)
{
    if (!source || source->check != M_CHK_DSRC || source->type != M_DS_FUNCTION)
        return 0;
    source->aux = data;
    source->auxRelease = release;
    return 1;
}

int32_t MGdsrcprint(DATASOURCE *source)
{
    if (!source)
        return 0;
    std::printf("  %s\t0x%p\n", source->name ? source->name : "", (void *)source);
    for (DSVAR *v = source->vars; v; v = v->next)
        MGvdsprint(v);
    return 0;
}

/* ---- Variables ------------------------------------------------------------ */

/* A new 1 x 1 variable at the end of the source's list; in a function
 * source it gets the set's calls (or the default select) and its create
 * call, whose failure releases it again (warning, 0). */
DSVAR *MCvspc(DATASOURCE *source, const char *format, double initval)
{
    auto *v = static_cast<DSVAR *>(VUmalloc(sizeof(DSVAR)));
    std::memset(v, 0, sizeof *v);
    v->check = M_CHK_DSVAR;
    dm_live_add(v, M_CHK_DSVAR);
    v->format = ds_copy(format);
    v->initval = dm_narrow_float(initval);
    v->columns = 1;
    v->rows = 1;
    v->bufferCount = 1;
    v->buffer = MPallocdatbuf(MGvdstype(v), 1, &v->bufferBytes);
    v->dsrc = source;
    v->delimiter = ' ';
    v->global = 1;
    MPvdsname(v, nullptr);
    if (!source)
        return v;
    ds_append_var(source, v);
    if (source->type != M_DS_FUNCTION)
        return v;
    FDS_DESC set = ds_set(source->fdsName);
    if (!set) {
        Mvdsdfltfcn(source, v);
        return v;
    }
    ds_var_calls_from_set(source, v, set);
    if (ds_var_slot(v, V_FDS_DSV_CREATE) && !Mssfcncall(v, V_FDS_DSV_CREATE)) {
        ds_refuse("Cannot create DS Variable. FDSet DSV Create function failed.", nullptr);
        MPvdsfcncall(v, V_FDS_DSV_DESTROY, nullptr);
        MRvspc(source, v);
        return nullptr;
    }
    return v;
}

DSVAR *MCdsvarmake(DATASOURCE *source)
{
    DSVAR *v = MCvspc(source, "%f", 0.0);
    if (v && source && source->type == M_DS_CONSTANT)
        MPvdsname(v, "zero");
    return v;
}

DSVAR *MCdsvarmakeTyped(DATASOURCE *source, int32_t type)
{
    DSVAR *v = MCvspc(source, "%f", 0.0);
    if (!v)
        return nullptr;
    MPvdstype(v, type);
    if (source && source->type == M_DS_CONSTANT)
        MPvdsname(v, "zero");
    return v;
}

/* Releases the variable unless something is bound to it or its destroy
 * call fails (warning, 0); its private data goes to its release function. */
int32_t MRvspc(DATASOURCE *source, DSVAR *var)
{
    if (!var)
        return 0;
    if (!source)
        source = var->dsrc;
    if (unsigned kinds = ds_blocking(var)) {
        char message[160] = "Cannot delete Variable. It is bound to:";
        for (const BoundPiece &p : ds_pieces)
            if (kinds & p.bit)
                std::strncat(message, p.text, sizeof message - std::strlen(message) - 1);
        message[std::strlen(message) - 1] = '.';
        ds_refuse(message, var->name);
        return 0;
    }
    if (ds_var_slot(var, V_FDS_DSV_DESTROY) && !Mssfcncall(var, V_FDS_DSV_DESTROY)) {
        ds_refuse("Cannot delete Variable. FDSet DSV Destroy function failed.", var->name);
        return 0;
    }
    ds_unlink_var(source, var);
    ds_release_var_calls(var);
    ds_release_aux(var->aux, var->auxRelease);
    /* Only references of the variable's own calls could remain, and those
     * went with the calls; free anything left all the same. */
    GVC *refs = var->refs;
    var->refs = nullptr;
    ds_free_refs(refs);
    ds_free(var->buffer);
    ds_free(var->format);
    ds_free(var->name);
    var->check = 0;
    dm_live_drop(var, M_CHK_DSVAR);
    VUfree(var);
    return 1;
}

/* A zero-filled buffer of max(count x size, 8) bytes and one more; null
 * (reported) when the size would not fit the byte-size word. */
void *MPallocdatbuf(int32_t type, int32_t count, int32_t *bytes)
{
    int64_t size = ds_bytes_for(type, count);
    if (size < 0) {
        VEerrsignal(VE_SEVERE, 4, "Datasource var buffer too large", "MPallocdatbuf");
        if (bytes)
            *bytes = 0;
        return nullptr;
    }
    if (bytes)
        *bytes = (int32_t)size;
    return ds_alloc(size);
}

void *MGvdsdatbuf(DSVAR *var) { return var->buffer; }

int32_t MPvdsnewbuff(DSVAR *var, void *buffer, int32_t bytes)
{
    if (var->buffer && var->buffer != buffer)
        VUfree(var->buffer);
    var->buffer = buffer;
    var->bufferBytes = bytes;
    return 1;
}

/* A new buffer when the size changes, else the old one cleared. */
int32_t MPvdsdatbuff(DSVAR *var, int32_t type, int32_t count)
{
    int64_t size = ds_bytes_for(type, count);
    if (size < 0) {
        VEerrsignal(VE_SEVERE, 4, "Datasource var buffer too large", "MPvdsdatbuff");
        return 0;
    }
    if (size != var->bufferBytes || !var->buffer) {
        ds_free(var->buffer);
        var->buffer = ds_alloc(size);
        var->bufferBytes = (int32_t)size;
    } else {
        std::memset(var->buffer, 0, (size_t)size + 1);
    }
    return 1;
}

/* Fits the buffer to rows x columns and to what the bound descriptors ask
 * for, keeping the bytes that both sizes hold; text descriptors are given
 * the variable's dimensions. 0 (reported) when the size is too large. */
int32_t MEvspsize(DSVAR *var)
{
    if (!var)
        return 0;
    int32_t type = MGvdstype(var);
    bool text = type == V_T_TYPE;
    int64_t cells = (int64_t)(var->rows > 0 ? var->rows : 0) * (var->columns > 0 ? var->columns : 0);
    int64_t count = cells;
    for (GVC *g = var->refs; g; g = g->next) {
        if (g->kind != M_GVC_VD)
            continue;
        VDP *vd = reinterpret_cast<VDP *>(g->referent);
        int32_t samples = 0, d2 = 0, d1 = 0;
        VGvddim(vd, &samples, &d2, &d1);
        int64_t n = (int64_t)d1 * d2;
        if (n > count)
            count = n;
        if (text && n != cells && cells <= INT32_MAX)
            VPvddim(vd, 1, 1, (int32_t)cells);
    }
    int64_t size = ds_bytes_for(type, count);
    if (size < 0 || count > INT32_MAX) {
        VEerrsignal(VE_SEVERE, 4, "Datasource var buffer too large", "MEvspsize");
        return 0;
    }
    if (size != var->bufferBytes || !var->buffer) {
        void *fresh = ds_alloc(size);
        if (var->buffer) {
            int64_t keep = var->bufferBytes < size ? var->bufferBytes : size;
            if (keep > 0)
                std::memcpy(fresh, var->buffer, (size_t)keep);
            VUfree(var->buffer);
        }
        var->buffer = fresh;
        var->bufferBytes = (int32_t)size;
    }
    /* The count follows the dimensions also when the byte size stays (a
     * buffer is never smaller than 8 bytes). */
    var->bufferCount = (int32_t)count;
    return 1;
}

int32_t MGvdscheckf(DSVAR *var) { return var->check; }
int32_t MPvdschkf(DSVAR *var) { var->check = M_CHK_DSVAR; return 1; }
DSVAR *MGvdsnext(DSVAR *var) { return var->next; }
int32_t MPvdsnext(DSVAR *var, DSVAR *next)
{
    var->next = next;
    dm_var_chains_changed();
    return 1;
}
char *MGvdscformat(DSVAR *var) { return var->format; }

/* Fixed-length text ("9f") holds one more column for its terminating
 * zero: leaving it gives the column back, entering it takes one and clears
 * the delimiter. No resize here. */
char *MPvdscformat(DSVAR *var, const char *format)
{
    if (ds_same(var->format, "9f") && var->columns > 1)
        var->columns--;
    char *copy = ds_copy(format);
    ds_free(var->format);
    var->format = copy;
    if (ds_same(copy, "9f")) {
        var->columns++;
        var->delimiter = 0;
    }
    return copy;
}

/* '%' formats are float, "9d" and "9f" text, else the first digit. */
int32_t MGvdstype(DSVAR *var)
{
    return var ? dm_var_type(var) : 0;
}

int32_t MGvdistext(VDP *vd)
{
    return vd && VGvdtype(vd) == V_T_TYPE ? 1 : 0;
}

/* Types 0..9, one digit each (0 for any other); 0 is an untyped variable,
 * format "0", with no element size. Text takes "9f" or "9d" by the
 * delimiter. */
int32_t MPvdstype(DSVAR *var, int32_t type)
{
    if (!var || type < 0 || type > 9)
        return 0;
    char format[2] = {(char)('0' + type), 0};
    MPvdscformat(var, type != V_T_TYPE ? format : var->delimiter == 0 ? "9f" : "9d");
    return MEvspsize(var);
}

int32_t MGvdtexttype(DSVAR *var)
{
    if (ds_same(var->format, "9d"))
        return 100;
    if (ds_same(var->format, "9f"))
        return 102;
    return 0;
}

double MGvdsinitval(DSVAR *var) { return var->initval; }
int32_t MPvdsinitval(DSVAR *var, double value) { var->initval = dm_narrow_float(value); return 1; }

int32_t MGvdsdim(DSVAR *var, int32_t *columns, int32_t *rows)
{
    if (columns)
        *columns = var->columns;
    if (rows)
        *rows = var->rows;
    return 1;
}

int32_t MPvdsdim(DSVAR *var, int32_t columns, int32_t rows)
{
    var->columns = columns;
    var->rows = rows;
    return MEvspsize(var);
}

int32_t MEvspcdim(DSVAR *var, int32_t columns, int32_t rows)
{
    return MPvdsdim(var, columns, rows);
}

int32_t MGvdsbufsize(DSVAR *var) { return var->bufferCount; }
int32_t MPvdsbufsize(DSVAR *var, int32_t count) { var->bufferCount = count; return 1; }
int32_t MGvdsnumbufbytes(DSVAR *var) { return var->bufferBytes; }

/* Stores the value converted to the element type (low bits of integers,
 * never clamped); an index outside the dimensions (text: outside the
 * buffer) or an unknown type is reported and stores nothing. */
QN_END_DECLS
void (*dm_var_notice)(DSVAR *var) = nullptr;
void (*dm_links_notice)(void) = nullptr;
void (*dm_access_notice)(void) = nullptr;
bool dm_raw_buffers = false;
QN_BEGIN_DECLS


int32_t MPvdsvalue(DSVAR *var, double value, int32_t row, int32_t column)
{
    return dm_set_value(var, dm_var_type(var), value, row, column);
}

char *MGvdsname(DSVAR *var) { return var->name; }

/* A null name takes the next default name. */
char *MPvdsname(DSVAR *var, const char *name)
{
    char fallback[32] = "Var:";
    if (!name) {
        /* "Var:" and the counter in decimal (what "%ld" writes), without
         * the formatted print every new variable would pay for. */
        std::to_chars_result end =
            std::to_chars(fallback + 4, fallback + sizeof fallback - 1, ++ds_name_counter);
        *end.ptr = '\0';
        name = fallback;
    }
    char *copy = VIstrclone(name);
    ds_free(var->name);
    var->name = copy;
    for (GVC *g = var->refs; g; g = g->next)
        if (g->kind == M_GVC_VD)
            VPvdvarname(reinterpret_cast<VDP *>(g->referent), copy);
    return copy;
}

int32_t MPvdsnum(int32_t n)
{
    ds_name_counter = n;
    return n;
}

GVC *MGvdsrefslist(DSVAR *var) { return var->refs; }
int32_t MPvdsrefslist(DSVAR *var, GVC *first) { var->refs = first; return 1; }
DATASOURCE *MGvdsdsrc(DSVAR *var) { return var->dsrc; }

/* The calls stay (re-owned) when one of them comes from the new source's
 * set (or both have none); otherwise they are rebuilt from that set. No
 * source releases them. */
int32_t MPvdsdsrc(DSVAR *var, DATASOURCE *source)
{
    if (!var)
        return 0;
    var->dsrc = source;
    if (!source) {
        ds_release_var_calls(var);
        return 1;
    }
    bool keep = false;
    for (FCN *call : var->fcns) {
        if (!call)
            continue;
        const char *owned = call->owner ? call->owner->fdsName : nullptr;
        if (owned ? source->fdsName && ds_same(owned, source->fdsName) : !source->fdsName)
            keep = true;
    }
    if (!keep) {
        ds_release_var_calls(var);
        if (FDS_DESC set = ds_set(source->fdsName))
            ds_var_calls_from_set(source, var, set);
    }
    for (FCN *call : var->fcns)
        if (call)
            call->owner = source;
    return 1;
}

int32_t MGvdsdelimiter(DSVAR *var) { return (signed char)var->delimiter; }
int32_t MPvdsdelimiter(DSVAR *var, int32_t c) { var->delimiter = (char)c; return 1; }
int32_t MGvdsmark(DSVAR *var) { return var->mark; }
int32_t MPvdsmark(DSVAR *var, int32_t mark) { var->mark = (uint8_t)mark; return 1; }
int32_t MPvdsmarktoggle(DSVAR *var) { var->mark = var->mark ? 0 : 1; return 1; }

FCN *MGvdsfcncall(DSVAR *var, int32_t type)
{
    if (!var || var->check != M_CHK_DSVAR || type < M_DSV_FCN0 || type >= M_DSV_FCN0 + M_DSV_NFCNS)
        return nullptr;
    return ds_var_slot(var, type);
}

FCN *MGvdsvarfcn(DSVAR *var) { return MGvdsfcncall(var, V_FDS_SELECT); }

int32_t MPvdsfcncall(DSVAR *var, int32_t type, FCN *call)
{
    if (!var || type < M_DSV_FCN0 || type >= M_DSV_FCN0 + M_DSV_NFCNS)
        return 0;
    FCN *old = ds_var_slot(var, type);
    ds_var_slot(var, type) = call;
    if (old && old != call)
        MRfcncall(old);
    if (call)
        call->owner = var->dsrc;
    return 1;
}

int32_t MPvdsvarfcn(DSVAR *var, FCN *call) { return MPvdsfcncall(var, V_FDS_SELECT, call); }

int32_t MPvdsfcndesc(DSVAR *var, FcnDesc *descriptor)
{
    if (!var)
        return 0;
    FCN *call = ds_var_slot(var, V_FDS_SELECT);
    if (!call) {
        call = MCfcncall(var->dsrc);
        MPvdsfcncall(var, V_FDS_SELECT, call);
    }
    return MPfcndesc(call, descriptor);
}

void *MGvdsFcnData(DSVAR *var)
{
    if (!var || var->check != M_CHK_DSVAR || (var->dsrc && var->dsrc->type != M_DS_FUNCTION))
        return nullptr;
    return var->aux;
}

int32_t MPvdsFcnData(DSVAR *var, void *data, MauxRelease release)
{
    if (!var || var->check != M_CHK_DSVAR || (var->dsrc && var->dsrc->type != M_DS_FUNCTION))
        return 0;
    var->aux = data;
    var->auxRelease = release;
    return 1;
}

int32_t MGvds_global(DSVAR *var) { return var->global; }
int32_t MPvdsglobal(DSVAR *var, int32_t global) { var->global = global; return 1; }

ARG *MGvdsFindArg(DSVAR *var, ARG *arg)
{
    if (!var || !arg)
        return nullptr;
    for (FCN *call : var->fcns)
        for (ARG *a = call ? call->args : nullptr; a; a = a->next)
            if (a == arg)
                return a;
    return nullptr;
}

/* Moves descriptors, arguments and rules (through the rules' seam) from
 * origin to target, head first, until the head no longer changes. */
int32_t MPvdsXferBindings(DSVAR *target, DSVAR *origin)
{
    if (!target || !origin || target->check != M_CHK_DSVAR)
        return 0;
    dm_links_changed();
    /* The address of the reference just moved; the walk ends when the head
     * of the origin's list stays the same (a reference that cannot move). */
    uintptr_t handled = 0;
    while (origin->refs && reinterpret_cast<uintptr_t>(origin->refs) != handled) {
        GVC *g = origin->refs;
        handled = reinterpret_cast<uintptr_t>(g);
        intptr_t referent = g->referent;
        switch (g->kind) {
        case M_GVC_VD: {
            VDP *vd = reinterpret_cast<VDP *>(referent);
            MRBgphds(vd);
            MBgphds(target, vd);
            break;
        }
        case M_GVC_ARG: {
            ARG *arg = reinterpret_cast<ARG *>(referent);
            MRBargds(arg);
            MBargds(target, arg);
            MPargdsv(arg, target);
            break;
        }
        case M_GVC_OBJECT:
            if (DM_hooks.ruleSwitchDsv)
                DM_hooks.ruleSwitchDsv(referent, origin, target);
            break;
        default:
            break;
        }
    }
    return 1;
}

/* Every field copied, then: own name, format and zero buffer; no private
 * data or references; calls cloned only in a function source. */
DSVAR *MGvdsclone(DSVAR *var)
{
    if (!var)
        return nullptr;
    auto *c = static_cast<DSVAR *>(VUmalloc(sizeof(DSVAR)));
    *c = *var;
    dm_live_add(c, M_CHK_DSVAR);
    c->name = ds_copy(var->name);
    c->format = ds_copy(var->format);
    c->buffer = MPallocdatbuf(MGvdstype(var), var->bufferCount, &c->bufferBytes);
    c->aux = nullptr;
    c->auxRelease = nullptr;
    c->refs = nullptr;
    c->mark = 1;
    c->next = nullptr;
    for (FCN *&call : c->fcns)
        call = nullptr;
    DATASOURCE *s = var->dsrc;
    if (s && s->type == M_DS_FUNCTION) {
        if (ds_var_slot(var, V_FDS_SELECT)) {
            for (int32_t i = 0; i < M_DSV_NFCNS; i++)
                if (var->fcns[i]) {
                    c->fcns[i] = MGfcnclone(var->fcns[i]);
                    if (c->fcns[i])
                        c->fcns[i]->owner = s;
                }
        } else {
            Mvdsdfltfcn(s, c);
        }
    }
    return c;
}

void MTdsrcdsvar(DATASOURCE *source, DSVAR *var)
{
    ds_unlink_var(var->dsrc, var);
    ds_append_var(source, var);
    var->dsrc = source;
}

int32_t MGvdsprint(DSVAR *var)
{
    if (!var)
        return 0;
    std::printf("    %s\t0x%p\t", var->name ? var->name : "", (void *)var);
    for (GVC *g = var->refs; g; g = g->next)
        std::printf("%p ", (void *)g->referent);
    std::printf("\n");
    return 0;
}

/* ---- Graphs and descriptors bound to variables ---------------------------- */

/* A data group with the default formatter (worked out once a display-format
 * table is loaded) and a descriptor on some variable of M_view. */
QN_DATAGROUP *MCdg(void)
{
    static bool known = false;
    static intptr_t formatter = 0;
    if (!known) {
        if (Mtab *table = Mgetdisptab()) {
            void *f = MGtab_name_addr(table, "Bar Chart");
            if (!f) {
                if (intptr_t first = MGtabnode(table, 1))
                    f = MGentry_addr(MGtab_symvalue(reinterpret_cast<Mtab *>(first)));
                else
                    VIgetExtGraph("VDbar", &f);
            }
            formatter = reinterpret_cast<intptr_t>(f);
            known = true;
        }
    }
    QN_DATAGROUP *dg = VPdgcreate();
    if (formatter && VG_hooks.dfBind)
        VG_hooks.dfBind(dg, formatter);
    if (VDP *vd = MCvd(MGvdsany()))
        VPdgvdadd(dg, vd);
    return dg;
}

/* A clone whose bound descriptors are recorded on their variables. */
QN_DATAGROUP *MCdgclone(QN_DATAGROUP *group)
{
    QN_DATAGROUP *c = VPdgclone(group);
    if (!c)
        return nullptr;
    intptr_t n = reinterpret_cast<intptr_t>(VGvdget(c, 0));
    for (int32_t i = 1; i <= n; i++) {
        VDP *vd = VGvdget(c, i);
        if (vd && VGvd_accmode(vd) == 3 && VGvdbase(vd))
            MBgphds_set_backptr(static_cast<DSVAR *>(VGvdbase(vd)), vd);
    }
    return c;
}

/* A descriptor bound to the variable (text: one row of the whole buffer). */
VDP *MCvd(DSVAR *var)
{
    if (!var)
        return nullptr;
    VDP *vd = VPvdcreate(var, MGvdstype(var));
    VPvd_accmode(vd, 3);
    VPvdvarname(vd, var->name);
    if (MGvdstype(var) == V_T_TYPE)
        VPvddim(vd, 1, 1, var->bufferCount);
    MBgphds(var, vd);
    return vd;
}

VDP *MCvdclone(VDP *vd)
{
    VDP *c = VPvdclone(vd);
    if (c && VGvd_accmode(c) == 3 && VGvdbase(c))
        MBgphds_set_backptr(static_cast<DSVAR *>(VGvdbase(c)), c);
    return c;
}

int32_t MRvd(VDP *vd)
{
    if (!vd)
        return 0;
    if (VGvd_accmode(vd) == 3 && VGvdbase(vd))
        MRBgphds(vd);
    VPvddelete(vd);
    return 1;
}

int32_t MRdg(QN_DATAGROUP *group)
{
    if (!group)
        return 0;
    while (VDP *vd = VGvdget(group, 1)) {
        intptr_t before = reinterpret_cast<intptr_t>(VGvdget(group, 0));
        MRvd(vd);
        if (reinterpret_cast<intptr_t>(VGvdget(group, 0)) >= before)
            break; /* not removed: the group's delete takes the rest */
    }
    VPdgdelete(group);
    return 1;
}

QN_END_DECLS

/* ---- The clone of a data source ------------------------------------------ */

DATASOURCE *dm_dsrc_clone(DATASOURCE *source)
{
    if (!source)
        return nullptr;
    DATASOURCE *c = MCdsrc(nullptr);
    MPdsrctype(c, source->type);
    MPdsrcformat(c, source->format);
    MPdsrcname(c, source->name);
    MPdsrcinfile(c, source->stream);
    MPdsrciterchar(c, source->iterSep);
    MPdsrcvarchar(c, source->varSep);
    MPdsrcelemchar(c, source->elemSep);
    MPdsrcfdsname(c, source->fdsName);
    for (int32_t k = 0; k < M_DS_NFCNS; k++)
        if (source->fcns[k])
            MPdsrcfcncall(c, k, MGfcnclone(source->fcns[k]));
    for (DSVAR *v = source->vars; v; v = v->next) {
        DSVAR *vc = MGvdsclone(v);
        ds_append_var(c, vc);
        MPvdsdsrc(vc, c);
    }
    return c;
}
