/* The model records of view files field by field, gated by version. A read
 * builds every record into the restore's table; only one that read whole has
 * its links checked and repaired and its sources bound (viewfile.cpp drives). */
#include <cstdio>
#include <cstring>
#include <deque>
#include <unordered_set>

#include "data_internal.h"
#include "viewfile_internal.h"
#include "qnkit/objects/objects_internal.h"
#include "qn_datasource.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_error.h"
#include "qn_fcncall.h"
#include "qn_memory.h"
#include "qn_registry.h"
#include "qn_rule.h"
#include "qn_shape.h"
#include "qn_stream.h"
#include "qn_string.h"
#include "qn_vardesc.h"
#include "qn_view.h"
#include "qn_viewfile.h"

namespace vf {
namespace {


/* The library's own functions that a function source without a set runs
 * on (fcncall.cpp installs them): file slot -> name. */
struct DefaultCall {
    int32_t type;
    const char *name;
};
constexpr DefaultCall kDefaultCalls[] = {
    {V_FDS_INIT, "Minitrandom"},
    {V_FDS_READ, "Mreadrandom"},
    {V_FDS_TERM, "Mtermrandom"},
    {V_FDS_SELECT, "Mselectrandom"},
};

bool is_default_call(int32_t type, const char *name)
{
    for (const DefaultCall &d : kDefaultCalls)
        if (d.type == type && name && std::strcmp(d.name, name) == 0)
            return true;
    return false;
}

bool is_check_code(int32_t tag)
{
    switch (tag) {
    case K_VIEW: case K_DSL: case K_DSRC: case K_DSVAR:
    case K_GVC: case K_LOCDAT: case K_ARG: case K_FCN:
        return true;
    default:
        return false;
    }
}

void free_text(char *&text)
{
    if (text)
        VUfree(text);
    text = nullptr;
}

/* ================= Reading ================= */

/* Items of the stream; once the restore or the stream has failed every
 * read gives 0 (null for a string). Strings come back as owned copies. */
struct In {
    Restore &rt;
    VOhandle sm;
    int32_t v;

    bool ok() const { return !rt.failed && !vo_sm_failed(sm); }
    uint8_t u8()
    {
        uint8_t b = 0;
        if (ok() && VOsmRead(sm, &b, 1) != 1)
            b = 0;
        return b;
    }
    int32_t i32()
    {
        uint8_t b[4] = {0, 0, 0, 0};
        if (!ok() || VOsmRead(sm, b, 4) != 4)
            return 0;
        return (int32_t)((uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 |
                         (uint32_t)b[3] << 24);
    }
    float f32()
    {
        float f = 0.0f;
        if (ok())
            VOsmNumRead(sm, &f, VO_SM_FLOAT);
        return f;
    }
    double f64()
    {
        double d = 0.0;
        if (ok())
            VOsmNumRead(sm, &d, VO_SM_DOUBLE);
        return d;
    }
    char *str()
    {
        if (!ok())
            return nullptr;
        const char *s = VOsmStrRead(sm);
        return s ? VIstrclone(s) : nullptr;
    }
    uint32_t ptr() { return ok() ? VOsmPtrRead(sm) : 0; }
};

/* A chain element as read: the record (null when dropped), the id of its
 * successor, and whether the chain ends here (a tag of no kind). */
struct Link {
    void *rec = nullptr;
    uint32_t next = 0;
    bool stop = false;
};

Link rd_dsrc(In &in, DATASOURCELIST *list);
Link rd_dsvar(In &in, DATASOURCE *owner, std::vector<DSVAR *> *defaultSelects);
Link rd_gvc(In &in);
Link rd_locdat(In &in);
Link rd_arg(In &in, FCN *owner);
FCN *rd_fcn(In &in, DATASOURCE *owner, int32_t type, bool *dflt);

/* Reads a tag where a record of the kind belongs: 1 when its body
 * follows, 0 when the tag names no kind (the element is 0; the chain ends
 * there), -1 after a fault (a record of another kind). */
int rd_tag(In &in, int32_t kind)
{
    int32_t tag = in.i32();
    if (!in.ok())
        return -1;
    if (tag == kind)
        return 1;
    if (is_check_code(tag)) {
        rt_fault(in.rt, "View file damaged: a record of another kind where a record was expected.");
        return -1;
    }
    return 0;
}

/* Marks a record read but not kept as dead: links and back references to
 * it are dropped and it is freed at the end. A function call goes with its
 * arguments. */
void rd_mark_dead(In &in, const void *rec)
{
    auto it = in.rt.idOf.find(rec);
    if (it != in.rt.idOf.end())
        if (Entry *e = rt_entry(in.rt, it->second))
            e->dead = true;
}

void rd_bury(In &in, FCN *fcn)
{
    rd_mark_dead(in, fcn);
    for (ARG *a = fcn->args; a; a = a->next)
        rd_mark_dead(in, a);
}

/* Reads a tagged function call for slot type `type`; null when none. */
FCN *rd_fcn_tagged(In &in, DATASOURCE *owner, int32_t type, bool *dflt, bool *stop)
{
    *dflt = false;
    int t = rd_tag(in, K_FCN);
    if (t <= 0) {
        *stop = true;
        return nullptr;
    }
    return rd_fcn(in, owner, type, dflt);
}

/* Stores a call read for a slot, or buries it when the slot cannot hold
 * it (a type of no slot, a source that is no function source) or it is
 * one of the library's defaults (installed again at the end). */
void rd_place_fcn(In &in, FCN *fcn, bool dflt, FCN **slot, bool *defaultFlag)
{
    if (!fcn)
        return;
    if (!slot || dflt) {
        if (dflt && defaultFlag)
            *defaultFlag = true;
        rd_bury(in, fcn);
        return;
    }
    if (*slot)
        rd_bury(in, *slot);
    *slot = fcn;
}

/* A chain of tagged records from the first id on; reader(in) reads one. */
template <class T, class F> T *rd_chain(In &in, uint32_t first, int32_t kind, F reader)
{
    T *head = nullptr;
    T **tail = &head;
    uint32_t id = first;
    while (id != 0 && in.ok()) {
        int t = rd_tag(in, kind);
        if (t <= 0)
            break;
        Link l = reader(in);
        if (!in.ok())
            break;
        if (l.rec) {
            T *rec = static_cast<T *>(l.rec);
            rec->next = nullptr;
            *tail = rec;
            tail = &rec->next;
        }
        id = l.next;
    }
    return head;
}

/* The library's default records moved into the table's zero-filled one. */
template <class T> void take_defaults(T *into, T *made)
{
    *into = *made;
    VUfree(made);
}

VIEW *rd_view(In &in)
{
    uint32_t self = in.ptr();
    if (!in.ok())
        return nullptr;
    auto *view = static_cast<VIEW *>(rt_body(in.rt, self, K_VIEW));
    if (!view)
        return nullptr;
    take_defaults(view, MCview());
    uint32_t drawingWord = 0;
    if (in.v >= 130) {
        VOsmObRef ref = {0, 0, 0};
        drawingWord = in.ok() ? VOsmObRead(in.sm, &ref) : 0;
    } else {
        drawingWord = (uint32_t)in.i32();
    }
    uint32_t listId = in.ptr();
    view->iterations = in.i32();
    view->delay = in.i32();
    if ((in.v >= 46 && in.v <= 129) || in.v >= 132) {
        view->gridSpacing = in.i32();
        view->minorTicks = in.i32();
        view->middleTicks = in.i32();
        view->majorTicks = in.i32();
    }
    if (in.v >= 7)
        view->comment = in.str();
    view->version = in.v;
    if (drawingWord != 0 && in.ok()) {
        VOhandle dr = VOdrRetrieve(in.sm);
        if (dr && !vo_sm_damaged(in.sm))
            MPviewdraw(view, dr);
        else if (vo_sm_damaged(in.sm))
            rt_fault(in.rt, "View file damaged: its drawing cannot be read.");
    }
    if (listId == 0 || !in.ok())
        return view;
    if (in.v >= 6) {
        if (rd_tag(in, K_DSL) <= 0)
            return view;
        auto *list = static_cast<DATASOURCELIST *>(rd_kind_body(in.rt, K_DSL));
        if (list)
            MPviewdsl(view, list);
        return view;
    }
    /* The old form: the view's one chain of sources, the first untagged. */
    auto *list = static_cast<DATASOURCELIST *>(VUmalloc(sizeof(DATASOURCELIST)));
    *list = DATASOURCELIST{nullptr, M_CHK_DSL, 1, nullptr};
    in.rt.extras.push_back(list);
    MPviewdsl(view, list);
    Link first = rd_dsrc(in, list);
    if (!first.rec || !in.ok())
        return view;
    list->first = static_cast<DATASOURCE *>(first.rec);
    list->first->next = rd_chain<DATASOURCE>(in, first.next, K_DSRC,
                                             [list](In &i) { return rd_dsrc(i, list); });
    return view;
}

DATASOURCELIST *rd_dsl(In &in)
{
    uint32_t self = in.ptr();
    if (!in.ok())
        return nullptr;
    auto *list = static_cast<DATASOURCELIST *>(rt_body(in.rt, self, K_DSL));
    if (!list)
        return nullptr;
    *list = DATASOURCELIST{nullptr, M_CHK_DSL, 1, nullptr};
    uint32_t first = in.ptr();
    list->first = rd_chain<DATASOURCE>(in, first, K_DSRC, [list](In &i) { return rd_dsrc(i, list); });
    return list;
}

/* The function calls of a source or variable in the form of pairs (file
 * index, call) ended by index 0 (version 17 on). */
template <class SlotOf>
void rd_fcn_pairs(In &in, DATASOURCE *owner, SlotOf slotOf, bool *defaults)
{
    while (in.ok()) {
        int32_t index = in.i32();
        if (!in.ok() || index == 0)
            break;
        int32_t type = MGfdsindextotype(index);
        bool dflt = false, stop = false;
        FCN *fcn = rd_fcn_tagged(in, owner, type, &dflt, &stop);
        if (stop)
            break;
        bool *flag = defaults && type >= 0 && type < M_DS_NFCNS ? &defaults[type] : nullptr;
        rd_place_fcn(in, fcn, dflt, slotOf(type), flag);
    }
}

Link rd_dsrc(In &in, DATASOURCELIST *list)
{
    Link l;
    uint32_t self = in.ptr();
    if (!in.ok())
        return l;
    auto *ds = static_cast<DATASOURCE *>(rt_body(in.rt, self, K_DSRC));
    if (!ds)
        return l;
    ds->check = M_CHK_DSRC;
    dm_live_add(ds, M_CHK_DSRC);
    ds->list = list;
    l.next = in.ptr();
    ds->type = in.u8();
    ds->format = in.u8();
    ds->name = in.str();
    in.ptr(); /* the open stream of the saving process: no use here */
    ds->iterSep = (char)in.u8();
    ds->varSep = (char)in.u8();
    ds->elemSep = (char)in.u8();
    in.u8(); /* the stored stream state: a source is read closed */
    ds->state = M_DS_CLOSED;
    uint32_t varsId = in.ptr();
    if (in.v >= 6)
        in.ptr(); /* its list: the one it is read into */
    char *setName = in.v >= 13 ? in.str() : nullptr;
    bool function = ds->type == M_DS_FUNCTION;
    SourceWork work{ds, {}, {}};
    auto slotOf = [ds, function](int32_t type) -> FCN ** {
        return function && type >= 0 && type < M_DS_NFCNS ? &ds->fcns[type] : nullptr;
    };
    if (in.v >= 17) {
        rd_fcn_pairs(in, ds, slotOf, work.defaults);
    } else if (in.v >= 11) {
        for (int32_t type : {V_FDS_INIT, V_FDS_READ, V_FDS_TERM}) {
            if (in.ptr() == 0 || !in.ok())
                continue;
            bool dflt = false, stop = false;
            FCN *fcn = rd_fcn_tagged(in, ds, type, &dflt, &stop);
            if (stop)
                break;
            rd_place_fcn(in, fcn, dflt, slotOf(type), &work.defaults[type]);
        }
    }
    if (in.v >= 11) {
        uint32_t locId = in.ptr();
        ds->locdat = rd_chain<LOCDAT>(in, locId, K_LOCDAT, [](In &i) { return rd_locdat(i); });
        /* Only a function source has local data (and releases them). */
        if (!function) {
            for (LOCDAT *loc = ds->locdat; loc; loc = loc->next) {
                rd_mark_dead(in, loc);
                for (GVC *g = loc->links; g; g = g->next)
                    rd_mark_dead(in, g);
            }
            ds->locdat = nullptr;
        }
    }
    ds->vars = rd_chain<DSVAR>(in, varsId, K_DSVAR,
                               [ds, &work](In &i) { return rd_dsvar(i, ds, &work.defaultSelect); });
    /* The chain was linked here, not by the data side: no last variable
     * it keeps counts after it. */
    dm_var_chains_changed();
    if (function && setName && *setName) {
        ds->fdsName = setName;
        setName = nullptr;
    }
    free_text(setName);
    if (function)
        in.rt.sources.push_back(std::move(work));
    l.rec = ds;
    return l;
}

Link rd_dsvar(In &in, DATASOURCE *owner, std::vector<DSVAR *> *defaultSelects)
{
    Link l;
    uint32_t self = in.ptr();
    if (!in.ok())
        return l;
    auto *var = static_cast<DSVAR *>(rt_body(in.rt, self, K_DSVAR));
    if (!var)
        return l;
    l.next = in.ptr();
    var->format = in.str();
    char delimiter = 0;
    if (var->format && var->format[0] == '9')
        delimiter = (char)in.u8();
    if (in.v >= 2) {
        var->initval = in.f32();
    } else {
        uint8_t b[4] = {0, 0, 0, 0};
        if (in.ok() && VOsmRead(in.sm, b, 4) == 4)
            std::memcpy(&var->initval, b, 4);
    }
    var->columns = in.i32();
    var->rows = in.i32();
    int32_t count = in.i32();
    var->name = in.str();
    uint32_t refsId = in.ptr();
    if (in.v >= 6)
        in.ptr(); /* its source: the one it is read into */
    var->global = in.v >= 16 ? in.i32() : 1;
    var->dsrc = owner;
    bool defaultSelect = false;
    /* Only a function source (or none, for a free variable) runs the calls
     * of its variables: those of another source are not kept, so that no
     * argument names a variable without binding it. */
    bool calls = !owner || owner->type == M_DS_FUNCTION;
    auto slotOf = [var, calls](int32_t type) -> FCN ** {
        return calls && type >= M_DSV_FCN0 && type < M_DSV_FCN0 + M_DSV_NFCNS
                   ? &var->fcns[type - M_DSV_FCN0]
                   : nullptr;
    };
    if (in.v >= 17) {
        while (in.ok()) {
            int32_t index = in.i32();
            if (!in.ok() || index == 0)
                break;
            int32_t type = MGfdsindextotype(index);
            bool dflt = false, stop = false;
            FCN *fcn = rd_fcn_tagged(in, owner, type, &dflt, &stop);
            if (stop)
                break;
            rd_place_fcn(in, fcn, dflt, slotOf(type), &defaultSelect);
        }
    } else if (in.v >= 11) {
        if (in.ptr() != 0 && in.ok()) {
            bool dflt = false, stop = false;
            FCN *fcn = rd_fcn_tagged(in, owner, V_FDS_SELECT, &dflt, &stop);
            if (!stop)
                rd_place_fcn(in, fcn, dflt, slotOf(V_FDS_SELECT), &defaultSelect);
        }
    }
    var->refs = rd_chain<GVC>(in, refsId, K_GVC, [](In &i) { return rd_gvc(i); });
    if (!in.ok())
        return l;
    /* The buffer: its element count, validated before anything is made. */
    int32_t type = MGvdstype(var);
    if (type < 1 || type > 9) {
        rt_fault(in.rt, "View file damaged: a variable has no known element type.");
        return l;
    }
    int64_t size = VIvarsize(type);
    int64_t limit = kMaxVarBytes / size; /* elements */
    if (var->columns < 0 || var->rows < 0 || count < 0 || var->columns > limit || var->rows > limit ||
        (var->rows > 0 && var->columns > limit / var->rows) || count > limit) {
        rt_fault(in.rt, "View file damaged: a variable's size is out of range.");
        return l;
    }
    int64_t cells = (int64_t)var->columns * var->rows;
    int64_t elements = count > cells ? count : cells;
    int64_t bytes = elements * size < 8 ? 8 : elements * size;
    if (in.rt.bufferBytes + bytes > kMaxRestoreBytes) {
        rt_fault(in.rt, "View file damaged: its variables ask for more memory than a view may take.");
        return l;
    }
    in.rt.bufferBytes += bytes;
    var->buffer = MPallocdatbuf(type, (int32_t)elements, &var->bufferBytes);
    var->bufferCount = (int32_t)elements;
    var->delimiter = delimiter;
    if (defaultSelect && defaultSelects)
        defaultSelects->push_back(var);
    var->check = M_CHK_DSVAR;
    dm_live_add(var, M_CHK_DSVAR);
    l.rec = var;
    return l;
}

Link rd_gvc(In &in)
{
    Link l;
    uint32_t self = in.ptr();
    l.next = in.ptr();
    uint8_t kind = in.v >= 11 ? in.u8() : 0;
    uint32_t target = in.ptr();
    if (!in.ok())
        return l;
    intptr_t referent = 0;
    switch (kind) {
    case M_GVC_VD:
        if (Entry *e = rt_entry(in.rt, target)) {
            if (e->kind != K_VDP) {
                rt_fault(in.rt, "View file damaged: a back reference names a record of another kind.");
                return l;
            }
            referent = reinterpret_cast<intptr_t>(e->record);
        }
        break;
    case M_GVC_ARG:
        referent = reinterpret_cast<intptr_t>(rt_link(in.rt, target, K_ARG));
        break;
    case M_GVC_OBJECT:
        if (in.v >= 15) {
            int32_t pending = 0;
            VOhandle ob = vo_sm_lookup(in.sm, target, &pending);
            if (ob && !pending && vo_type(ob) != 0)
                referent = (intptr_t)ob;
        }
        break;
    default:
        break; /* 9 (an argument of a source of another type) and the rest */
    }
    if (!in.ok())
        return l;
    if (!referent) {
        rt_mark(in.rt, self, K_GVC);
        return l;
    }
    auto *gvc = static_cast<GVC *>(rt_body(in.rt, self, K_GVC));
    if (!gvc)
        return l;
    *gvc = GVC{nullptr, M_CHK_GVC, kind, referent};
    l.rec = gvc;
    return l;
}

Link rd_locdat(In &in)
{
    Link l;
    uint32_t self = in.ptr();
    if (!in.ok())
        return l;
    auto *loc = static_cast<LOCDAT *>(rt_body(in.rt, self, K_LOCDAT));
    if (!loc)
        return l;
    l.next = in.ptr();
    loc->name = in.str();
    loc->kind = in.u8();
    loc->integer = in.i32();
    loc->number = in.f64();
    loc->text = in.str();
    uint32_t linksId = in.ptr();
    loc->links = rd_chain<GVC>(in, linksId, K_GVC, [](In &i) { return rd_gvc(i); });
    loc->check = M_CHK_LOCDAT;
    l.rec = loc;
    return l;
}

/* The descriptor of a set with the display name for the slot type. */
FcnDesc *find_desc(FDS_DESC set, int32_t type, const char *name)
{
    if (!set || !name)
        return nullptr;
    for (FDS_DESC d = set; *d; d++)
        if ((int32_t)(*d)->type == type && (*d)->name && std::strcmp((*d)->name, name) == 0)
            return *d;
    return nullptr;
}

/* Binds a call read from a file: through its set when it names one, else
 * by name through the function tables. *dflt tells a call of the
 * library's defaults, which is installed afresh at the end instead. */
void bind_fcn(FCN *fcn, const char *setName, int32_t type, bool *dflt)
{
    if (setName && *setName) {
        FDS_DESC set = nullptr;
        if (!VIusrfds(setName, &set) || !set)
            return; /* reported with the source; the call keeps its name */
        if (FcnDesc *d = find_desc(set, type, fcn->name)) {
            fcn->desc = d;
            fcn->function = d->function;
            return;
        }
        char message[1200];
        std::snprintf(message, sizeof message,
                      "Func. Desc. '%s' missing in FDS_DESC %s.\nSubstituting first function of type.",
                      fcn->name ? fcn->name : "(null)", setName);
        VEerrsignal(VE_SEVERE, 4, message, "findfcndesc");
        return;
    }
    if (is_default_call(type, fcn->name)) {
        *dflt = true;
        return;
    }
    if (fcn->name) {
        char *name = VIstrclone(fcn->name);
        MPfcnname(fcn, name);
        VUfree(name);
    }
}

FCN *rd_fcn(In &in, DATASOURCE *owner, int32_t type, bool *dflt)
{
    uint32_t self = in.ptr();
    if (!in.ok())
        return nullptr;
    auto *fcn = static_cast<FCN *>(rt_body(in.rt, self, K_FCN));
    if (!fcn)
        return nullptr;
    take_defaults(fcn, MCfcncall(owner));
    in.ptr(); /* its owner: the record it is read into */
    char *name = in.str();
    free_text(fcn->name);
    fcn->name = name;
    char *setName = in.str();
    uint32_t argsId = in.ptr();
    fcn->args = rd_chain<ARG>(in, argsId, K_ARG, [fcn](In &i) { return rd_arg(i, fcn); });
    if (in.ok())
        bind_fcn(fcn, setName, type, dflt);
    free_text(setName);
    fcn->owner = owner;
    return fcn;
}

Link rd_arg(In &in, FCN *owner)
{
    Link l;
    uint32_t self = in.ptr();
    if (!in.ok())
        return l;
    auto *arg = static_cast<ARG *>(rt_body(in.rt, self, K_ARG));
    if (!arg)
        return l;
    l.next = in.ptr();
    if (in.v >= 14)
        arg->name = in.str();
    arg->kind = in.u8();
    switch (arg->kind) {
    case M_ARG_DSVAR:
        arg->dsvar = static_cast<DSVAR *>(rt_link(in.rt, in.ptr(), K_DSVAR));
        break;
    case M_ARG_NUMBER:
        arg->number = in.f64();
        break;
    case M_ARG_INTEGER:
        arg->integer = in.i32();
        break;
    case M_ARG_TEXT:
        arg->text = in.str();
        break;
    case M_ARG_LOCDAT:
        arg->locdat = static_cast<LOCDAT *>(rt_link(in.rt, in.ptr(), K_LOCDAT));
        break;
    default:
        break;
    }
    arg->owner = owner;
    arg->check = M_CHK_ARG;
    l.rec = arg;
    return l;
}

/* ================= Finishing a restore ================= */

/* The rules of the objects of a drawing, walked into deques and drawings. */
void collect_rules(VOhandle container, std::vector<VOhandle> &rules,
                   std::unordered_set<VOhandle> &seen, int depth)
{
    if (depth > 64)
        return;
    VOhandle dq = VOobType(container) == VO_DRAWING ? VOdrGetObjectDeque(container) : container;
    int32_t n = VOdqSize(dq);
    for (int32_t i = 1; i <= n; i++) {
        VOhandle ob = (VOhandle)VOdqGetEntry(dq, i);
        if (!ob)
            continue;
        if (VOhandle rdq = VOruGetDqFromOb(ob)) {
            int32_t m = VOdqSize(rdq);
            for (int32_t k = 1; k <= m; k++) {
                VOhandle ru = (VOhandle)VOdqGetEntry(rdq, k);
                if (VOruValid(ru) && seen.insert(ru).second)
                    rules.push_back(ru);
            }
        }
        int type = VOobType(ob);
        if (type == VO_DEQUE || type == VO_DRAWING)
            collect_rules(ob, rules, seen, depth + 1);
    }
}

/* Frees a record of the table by its kind, with what it owns itself (the
 * records it links to are entries of their own). A variable that readers
 * of other families were given is cleared and kept (see graveyard). */
void free_record(void *rec, const Entry &e);

/* Variables handed to the graph bodies or the rules and then not kept:
 * their memory stays, cleared (check code 0, so no holder takes them for
 * live), for as long as an object read from the same stream may still
 * name them; the oldest go once many have gathered. */
struct Graveyard {
    std::deque<void *> records;
    ~Graveyard()
    {
        for (void *r : records)
            VUfree(r);
    }
};
Graveyard graveyard;
constexpr size_t kGraveyardSize = 4096;

void bury_var(DSVAR *var)
{
    std::memset(var, 0, sizeof *var);
    graveyard.records.push_back(var);
    while (graveyard.records.size() > kGraveyardSize) {
        VUfree(graveyard.records.front());
        graveyard.records.pop_front();
    }
}

void free_record(void *rec, const Entry &e)
{
    if (!rec)
        return;
    switch (e.kind) {
    case K_VIEW: {
        auto *view = static_cast<VIEW *>(rec);
        free_text(view->comment);
        view->check = 0;
        VUfree(view);
        break;
    }
    case K_DSL:
        static_cast<DATASOURCELIST *>(rec)->check = 0;
        VUfree(rec);
        break;
    case K_DSRC: {
        auto *ds = static_cast<DATASOURCE *>(rec);
        free_text(ds->name);
        free_text(ds->fdsName);
        ds->check = 0;
        dm_live_drop(ds, M_CHK_DSRC);
        VUfree(ds);
        break;
    }
    case K_DSVAR: {
        auto *var = static_cast<DSVAR *>(rec);
        dm_live_drop(var, M_CHK_DSVAR);
        if (var->buffer)
            VUfree(var->buffer);
        free_text(var->format);
        free_text(var->name);
        if (e.external)
            bury_var(var);
        else
            VUfree(var);
        break;
    }
    case K_GVC:
        static_cast<GVC *>(rec)->check = 0;
        VUfree(rec);
        break;
    case K_LOCDAT: {
        auto *loc = static_cast<LOCDAT *>(rec);
        free_text(loc->name);
        free_text(loc->text);
        loc->check = 0;
        VUfree(loc);
        break;
    }
    case K_FCN: {
        auto *fcn = static_cast<FCN *>(rec);
        free_text(fcn->name);
        fcn->check = 0;
        VUfree(fcn);
        break;
    }
    case K_ARG: {
        auto *arg = static_cast<ARG *>(rec);
        free_text(arg->name);
        free_text(arg->text);
        arg->check = 0;
        VUfree(arg);
        break;
    }
    default:
        break; /* descriptors belong to their graphs */
    }
}

/* Frees the back references of a list that the table does not hold (made
 * by bindings while reading) and empties the list. */
void drop_untracked(GVC *&list, const std::unordered_set<const void *> &tracked)
{
    for (GVC *g = list; g;) {
        GVC *next = g->next;
        if (!tracked.count(g)) {
            g->check = 0;
            VUfree(g);
        }
        g = next;
    }
    list = nullptr;
}

/* The library's default calls of a function source without a set, made
 * the way a new function source gets them and moved into its slots. */
void install_defaults(SourceWork &w)
{
    DATASOURCE *ds = w.source;
    bool any = false;
    for (int32_t k = 0; k < M_DS_NFCNS; k++)
        any = any || (w.defaults[k] && !ds->fcns[k]);
    if (any) {
        if (DATASOURCE *made = MCdsrcTyped(nullptr, M_DS_FUNCTION)) {
            for (int32_t k = 0; k < M_DS_NFCNS; k++) {
                if (w.defaults[k] && !ds->fcns[k] && made->fcns[k]) {
                    FCN *call = made->fcns[k];
                    made->fcns[k] = nullptr;
                    MPdsrcfcncall(ds, k, call);
                }
            }
            MRdsrcfcns(made);
            MRdsrc(made);
        }
        ds->defaultFcns = (ds->fcns[V_FDS_INIT] && ds->fcns[V_FDS_READ] && ds->fcns[V_FDS_TERM]) ? 1 : 0;
    }
    for (DSVAR *v : w.defaultSelect)
        if (!v->fcns[V_FDS_SELECT - M_DSV_FCN0])
            Mvdsdfltfcn(ds, v);
}

/* Binds each function source to its set (the set's first function of a
 * type replaces a call whose function the set lacks), or gives one
 * without a set back its default calls; then its restore call. */
void bind_sources(Restore &rt)
{
    for (SourceWork &w : rt.sources) {
        DATASOURCE *ds = w.source;
        if (!ds->fdsName) {
            install_defaults(w);
            continue;
        }
        FDS_DESC set = nullptr;
        if (VIusrfds(ds->fdsName, &set) && set) {
            MPdsrcfdsname(ds, ds->fdsName);
        } else {
            char message[1200];
            std::snprintf(message, sizeof message, "No FDS_DESC %s. Substituting null functions.",
                          ds->fdsName);
            VEerrsignal(VE_SEVERE, 4, message, "MAdsrcrst");
        }
        Mssfcncall(ds, V_FDS_DS_RESTORE);
    }
}

} // namespace

/* ---- Entry points of the driver ---- */

void *rd_kind_body(Restore &rt, int32_t kind)
{
    In in{rt, rt.sm, rt.version};
    switch (kind) {
    case K_VIEW:
        return rd_view(in);
    case K_DSL:
        return rd_dsl(in);
    case K_DSRC:
        return rd_dsrc(in, nullptr).rec;
    case K_DSVAR: {
        /* A variable file holds a chain of variables. */
        Link first = rd_dsvar(in, nullptr, nullptr);
        if (first.rec && in.ok()) {
            static_cast<DSVAR *>(first.rec)->next = rd_chain<DSVAR>(
                in, first.next, K_DSVAR, [](In &i) { return rd_dsvar(i, nullptr, nullptr); });
            dm_var_chains_changed();
        }
        return first.rec;
    }
    case K_GVC:
        return rd_gvc(in).rec;
    case K_LOCDAT:
        return rd_locdat(in).rec;
    case K_ARG:
        return rd_arg(in, nullptr).rec;
    case K_FCN: {
        bool dflt = false;
        FCN *fcn = rd_fcn(in, nullptr, 0, &dflt);
        return fcn;
    }
    default:
        return nullptr;
    }
}

void *rd_record(Restore &rt)
{
    In in{rt, rt.sm, rt.version};
    int32_t tag = in.i32();
    if (!in.ok() || !is_check_code(tag))
        return nullptr;
    return rd_kind_body(rt, tag);
}

VIEW *rd_view_body(Restore &rt)
{
    In in{rt, rt.sm, rt.version};
    return rd_view(in);
}

void rd_discard(Restore &rt)
{
    std::unordered_set<const void *> tracked;
    for (auto &[id, e] : rt.entries)
        if (e.record && e.kind != K_VDP)
            tracked.insert(e.record);
    /* First no back reference is reachable from a variable or datum, so
     * that objects released below find none of ours to remove. */
    for (auto &[id, e] : rt.entries) {
        if (!e.record)
            continue;
        if (e.kind == K_DSVAR)
            drop_untracked(static_cast<DSVAR *>(e.record)->refs, tracked);
        else if (e.kind == K_LOCDAT)
            drop_untracked(static_cast<LOCDAT *>(e.record)->links, tracked);
    }
    for (auto &[id, e] : rt.entries)
        if (e.record && e.kind == K_VIEW)
            MPviewdraw(static_cast<VIEW *>(e.record), 0);
    for (uint32_t id : rt.order) {
        auto it = rt.entries.find(id);
        if (it != rt.entries.end()) {
            free_record(it->second.record, it->second);
            it->second.record = nullptr;
        }
    }
    for (void *rec : rt.extras)
        VUfree(rec);
    rt.extras.clear();
    rt.entries.clear();
    rt.order.clear();
    rt.sources.clear();
}

/* The graphs of a file make each variable they are bound to at least as
 * large as they ask for once the file is read (the resize of the finish).
 * That size is held to the limits a variable record of the file is held
 * to, so that what is read is also what can be written and read again. */
bool rd_sizes_fit(Restore &rt)
{
    std::unordered_map<DSVAR *, int64_t> asked; /* elements, by variable read whole */
    for (auto &[id, e] : rt.entries)
        if (e.record && e.kind == K_DSVAR && e.filled && !e.dead)
            asked[static_cast<DSVAR *>(e.record)] = 0;
    for (auto &[id, e] : rt.entries) {
        if (!e.record || e.kind != K_VDP || !VIvdvalid(static_cast<VDP *>(e.record), nullptr))
            continue;
        auto *vd = static_cast<VDP *>(e.record);
        auto it = VGvd_accmode(vd) == 3 ? asked.find(static_cast<DSVAR *>(VGvdbase(vd))) : asked.end();
        if (it == asked.end())
            continue;
        int32_t samples = 0, d2 = 0, d1 = 0;
        VGvddim(vd, &samples, &d2, &d1);
        int64_t n = (int64_t)d1 * d2;
        if (n > it->first->bufferCount && n > it->second)
            it->second = n;
    }
    for (auto &[var, n] : asked) {
        if (n == 0)
            continue;
        int64_t size = VIvarsize(MGvdstype(var));
        if (size <= 0 || n > kMaxVarBytes / size) {
            rt_fault(rt, "View file damaged: a graph asks a variable for more than it may hold.");
            return false;
        }
        int64_t more = n * size - var->bufferBytes;
        if (more > 0 && rt.bufferBytes + more > kMaxRestoreBytes) {
            rt_fault(rt, "View file damaged: its variables ask for more memory than a view may take.");
            return false;
        }
        if (more > 0)
            rt.bufferBytes += more;
    }
    return true;
}

void rd_finish(Restore &rt, void *top)
{
    VIEW *view = top && MGcheckf(top) == M_CHK_VIEW ? static_cast<VIEW *>(top) : nullptr;
    /* Rules kept as text in names of old views become rules (they find
     * their variables through the table, which is still there). */
    if (view && view->drawing && rt.version >= 11 && rt.version <= 14) {
        VOUruConvert(view->drawing);
        rt.rulesAsked = true;
    }

    /* What was read whole and is kept, by record. */
    std::unordered_map<const void *, Entry *> byRecord;
    for (auto &[id, e] : rt.entries)
        if (e.record)
            byRecord[e.record] = &e;
    auto live = [&](const void *rec, int32_t kind) -> bool {
        auto it = byRecord.find(rec);
        return it != byRecord.end() && it->second->kind == kind && it->second->filled && !it->second->dead;
    };
    /* A record freed here leaves the exported table too (a restore call
     * of a set may still look at it). */
    auto forget = [&](const void *rec) {
        auto it = rt.idOf.find(rec);
        if (it != rt.idOf.end() && V_read_symbol_table)
            VThtremove(V_read_symbol_table, (intptr_t)it->second);
    };
    auto unfilled = [&](const void *rec) -> bool {
        auto it = byRecord.find(rec);
        return it != byRecord.end() && !it->second->filled;
    };

    /* 1. Links to records named but never read are cut. */
    std::vector<VDP *> descriptors;
    for (auto &[id, e] : rt.entries) {
        if (!e.record)
            continue;
        if (e.kind == K_ARG && e.filled) {
            auto *arg = static_cast<ARG *>(e.record);
            if (arg->dsvar && (arg->kind != M_ARG_DSVAR || !live(arg->dsvar, K_DSVAR)))
                arg->dsvar = nullptr;
            if (arg->locdat && (arg->kind != M_ARG_LOCDAT || !live(arg->locdat, K_LOCDAT)))
                arg->locdat = nullptr;
        } else if (e.kind == K_VDP && VIvdvalid(static_cast<VDP *>(e.record), nullptr)) {
            auto *vd = static_cast<VDP *>(e.record);
            descriptors.push_back(vd);
            void *base = VGvdbase(vd);
            if (VGvd_accmode(vd) == 3 && base && unfilled(base)) {
                VPvdbase(vd, nullptr);
                VPvd_accmode(vd, 0);
            }
        }
    }
    std::vector<VOhandle> rules;
    if (rt.rulesAsked && view && view->drawing) {
        std::unordered_set<VOhandle> seen;
        collect_rules(view->drawing, rules, seen, 0);
        for (auto &[id, e] : rt.entries)
            if (e.record && e.kind == K_DSVAR && !e.filled)
                for (VOhandle ru : rules)
                    VOUruChangeDsv(ru, static_cast<DSVAR *>(e.record), nullptr);
    }

    /* 2. Back references read from the file are kept only when what they
     * name names the variable (or datum) back; repeats are dropped. */
    auto keep_list = [&](GVC *&list, auto keep) {
        GVC **at = &list;
        while (*at) {
            GVC *g = *at;
            if (keep(g)) {
                at = &g->next;
                continue;
            }
            *at = g->next;
            auto it = byRecord.find(g);
            if (it != byRecord.end()) {
                it->second->record = nullptr;
                byRecord.erase(it);
                forget(g);
            }
            g->check = 0;
            VUfree(g);
        }
    };
    std::unordered_set<const void *> bound; /* arguments and descriptors kept */
    for (auto &[id, e] : rt.entries) {
        if (!e.record || !e.filled || e.dead)
            continue;
        if (e.kind == K_DSVAR) {
            auto *var = static_cast<DSVAR *>(e.record);
            std::unordered_map<VOhandle, int32_t> ruleCount;
            keep_list(var->refs, [&](GVC *g) {
                switch (g->kind) {
                case M_GVC_VD: {
                    auto *vd = reinterpret_cast<VDP *>(g->referent);
                    auto it = byRecord.find(vd);
                    return it != byRecord.end() && it->second->kind == K_VDP &&
                           VIvdvalid(vd, nullptr) && VGvd_accmode(vd) == 3 && VGvdbase(vd) == var &&
                           bound.insert(vd).second;
                }
                case M_GVC_ARG: {
                    auto *arg = reinterpret_cast<ARG *>(g->referent);
                    return live(arg, K_ARG) && arg->kind == M_ARG_DSVAR && arg->dsvar == var &&
                           bound.insert(arg).second;
                }
                case M_GVC_OBJECT: {
                    VOhandle ru = (VOhandle)g->referent;
                    if (!VOruValid(ru))
                        return false;
                    int32_t uses = VOUruChangeDsv(ru, var, var);
                    return ++ruleCount[ru] <= uses;
                }
                default:
                    return false;
                }
            });
        } else if (e.kind == K_LOCDAT) {
            auto *loc = static_cast<LOCDAT *>(e.record);
            keep_list(loc->links, [&](GVC *g) {
                auto *arg = reinterpret_cast<ARG *>(g->referent);
                return g->kind == M_GVC_ARG && live(arg, K_ARG) && arg->kind == M_ARG_LOCDAT &&
                       arg->locdat == loc && bound.insert(arg).second;
            });
        }
    }

    /* 3. Whatever names a variable or datum gets its back reference when
     * the file lacked it, so that no release can leave it dangling. */
    for (auto &[id, e] : rt.entries) {
        if (!e.record || !e.filled || e.dead || e.kind != K_ARG)
            continue;
        auto *arg = static_cast<ARG *>(e.record);
        if (bound.count(arg))
            continue;
        if (arg->kind == M_ARG_DSVAR && arg->dsvar)
            MBargds(arg->dsvar, arg);
        else if (arg->kind == M_ARG_LOCDAT && arg->locdat)
            MBargloc(arg->locdat, arg);
    }
    for (VDP *vd : descriptors) {
        auto *var = static_cast<DSVAR *>(VGvdbase(vd));
        if (VGvd_accmode(vd) == 3 && var && live(var, K_DSVAR) && !bound.count(vd))
            MBgphds_set_backptr(var, vd);
    }
    for (VOhandle ru : rules) {
        for (auto &[id, e] : rt.entries) {
            if (!e.record || !e.filled || e.kind != K_DSVAR)
                continue;
            auto *var = static_cast<DSVAR *>(e.record);
            int32_t uses = VOUruChangeDsv(ru, var, var);
            for (GVC *g = var->refs; g && uses > 0; g = g->next)
                if (g->kind == M_GVC_OBJECT && (VOhandle)g->referent == ru)
                    uses--;
            while (uses-- > 0)
                MBruleds(var, (intptr_t)ru);
        }
    }
    for (auto &[id, e] : rt.entries) {
        if (!e.record || !e.filled || e.kind != K_DSVAR)
            continue;
        auto *var = static_cast<DSVAR *>(e.record);
        for (GVC *g = var->refs; g; g = g->next)
            if (g->kind == M_GVC_VD) {
                MEvspsize(var);
                break;
            }
    }

    /* 4. Records named but never read, and calls read but not kept. */
    for (uint32_t id : rt.order) {
        auto it = rt.entries.find(id);
        if (it == rt.entries.end() || !it->second.record)
            continue;
        Entry &e = it->second;
        if (!e.filled || e.dead) {
            forget(e.record);
            free_record(e.record, e);
            e.record = nullptr;
        }
    }
    rt.entries.clear();
    rt.order.clear();
    rt.extras.clear();

    /* 5. Function sources meet their sets. */
    bind_sources(rt);
    rt.sources.clear();
}

/* ================= Writing ================= */

namespace {

const char kWriteRoutine[] = "MAsave_anytype";

struct Out {
    Save &sv;
    VOhandle sm;
    int32_t v;

    void u8(uint8_t b) { VOsmWrite(sm, &b, 1); }
    void i32(int32_t w)
    {
        uint8_t b[4] = {(uint8_t)w, (uint8_t)(w >> 8), (uint8_t)(w >> 16), (uint8_t)((uint32_t)w >> 24)};
        VOsmWrite(sm, b, 4);
    }
    void f32(float f) { VOsmNumWrite(sm, &f, VO_SM_FLOAT); }
    void f64(double d) { VOsmNumWrite(sm, &d, VO_SM_DOUBLE); }
    /* A text longer than a stream string can carry is refused: the save
     * fails (reported once) rather than keep a cut text. */
    void str(const char *s)
    {
        if (s && std::strlen(s) > kMaxString) {
            if (!sv.failed)
                VEerrsignal(VE_SEVERE, 4,
                            "A text is longer than a view file can hold (32767 bytes): not saved.",
                            kWriteRoutine);
            sv.failed = true;
            s = nullptr;
        }
        VOsmStrWrite(sm, s);
    }
    void ptr(const void *record) { VOsmPtrWrite(sm, sv_id(sv, record)); }
    void word(uint32_t w) { VOsmPtrWrite(sm, w); }
};

void wr_dsrc(Out &o, DATASOURCE *ds, DATASOURCELIST *list, bool last);
void wr_dsvar(Out &o, DSVAR *var, DATASOURCE *owner);
void wr_fcn(Out &o, FCN *fcn, DATASOURCE *owner);

void wr_gvc(Out &o, GVC *g, bool withNext)
{
    o.i32(K_GVC);
    o.ptr(g);
    o.ptr(withNext ? g->next : nullptr);
    uint8_t kind = g->kind;
    if (kind == M_GVC_ARG) {
        auto *arg = reinterpret_cast<ARG *>(g->referent);
        DATASOURCE *owner = arg && arg->owner ? arg->owner->owner : nullptr;
        if (owner && owner->type != M_DS_FUNCTION)
            kind = 9;
    }
    if (o.v >= 11)
        o.u8(kind);
    if (g->kind == M_GVC_OBJECT)
        o.word((uint32_t)g->referent);
    else
        o.ptr(reinterpret_cast<const void *>(g->referent));
}

void wr_gvcs(Out &o, GVC *first)
{
    for (GVC *g = first; g; g = g->next)
        wr_gvc(o, g, true);
}

void wr_arg(Out &o, ARG *a)
{
    o.i32(K_ARG);
    o.ptr(a);
    o.ptr(a->next);
    if (o.v >= 14)
        o.str(a->name);
    o.u8(a->kind);
    switch (a->kind) {
    case M_ARG_DSVAR: o.ptr(a->dsvar); break;
    case M_ARG_NUMBER: o.f64(a->number); break;
    case M_ARG_INTEGER: o.i32(a->integer); break;
    case M_ARG_TEXT: o.str(a->text); break;
    case M_ARG_LOCDAT: o.ptr(a->locdat); break;
    default: break;
    }
}

void wr_fcn(Out &o, FCN *fcn, DATASOURCE *owner)
{
    o.i32(K_FCN);
    o.ptr(fcn);
    o.ptr(owner);
    o.str(fcn->name);
    DATASOURCE *set = fcn->owner ? fcn->owner : owner;
    o.str(set && set->check == M_CHK_DSRC ? MGdsrcfdsname(set) : nullptr);
    o.ptr(fcn->args);
    for (ARG *a = fcn->args; a; a = a->next)
        wr_arg(o, a);
}

void wr_locdat(Out &o, LOCDAT *loc)
{
    o.i32(K_LOCDAT);
    o.ptr(loc);
    o.ptr(loc->next);
    o.str(loc->name);
    o.u8(loc->kind);
    o.i32(loc->integer);
    o.f64(loc->number);
    o.str(loc->text);
    o.ptr(loc->links);
    wr_gvcs(o, loc->links);
}

/* The calls of slots first..first+count-1 as (file index, call) pairs,
 * ended by index 0. */
void wr_fcn_pairs(Out &o, FCN *const *slots, int32_t first, int32_t count, DATASOURCE *owner)
{
    for (int32_t k = 0; k < count; k++) {
        int32_t index = slots[k] ? MGfdstypetoindex(first + k) : 0;
        if (!index)
            continue;
        o.i32(index);
        wr_fcn(o, slots[k], owner);
    }
    o.i32(0);
}

/* A variable that a restore would refuse (no known element type, or larger
 * than a restore takes, alone or with those written before it) fails the
 * save, reported once, rather than leave a file that cannot be read; it is
 * written all the same so that the stream stays whole. */
void wr_size_check(Out &o, DSVAR *var)
{
    int32_t type = MGvdstype(var);
    int64_t size = type >= 1 && type <= 9 ? VIvarsize(type) : 0;
    const char *fault = nullptr;
    if (size <= 0) {
        fault = "A variable has no known element type: not saved.";
    } else {
        int64_t limit = kMaxVarBytes / size; /* elements, as the reader holds them */
        int64_t cells = (int64_t)var->columns * var->rows;
        int64_t elements = var->bufferCount > cells ? var->bufferCount : cells;
        int64_t bytes = elements * size < 8 ? 8 : elements * size;
        if (var->columns < 0 || var->rows < 0 || var->bufferCount < 0 || var->columns > limit ||
            var->rows > limit || cells > limit || var->bufferCount > limit)
            fault = "A variable's size is beyond what a view file can hold: not saved.";
        else if ((o.sv.bufferBytes += bytes) > kMaxRestoreBytes)
            fault = "The variables are larger than a view file can hold: not saved.";
    }
    if (!fault)
        return;
    if (!o.sv.failed)
        VEerrsignal(VE_SEVERE, 4, fault, kWriteRoutine);
    o.sv.failed = true;
}

void wr_dsvar(Out &o, DSVAR *var, DATASOURCE *owner)
{
    wr_size_check(o, var);
    o.i32(K_DSVAR);
    o.ptr(var);
    o.ptr(var->next);
    o.str(var->format);
    if (var->format && var->format[0] == '9')
        o.u8((uint8_t)var->delimiter);
    if (o.v >= 2) {
        o.f32(var->initval);
    } else {
        uint8_t b[4];
        std::memcpy(b, &var->initval, 4);
        VOsmWrite(o.sm, b, 4);
    }
    o.i32(var->columns);
    o.i32(var->rows);
    o.i32(var->bufferCount);
    o.str(var->name);
    o.ptr(var->refs);
    if (o.v >= 6)
        o.ptr(owner);
    if (o.v >= 16)
        o.i32(var->global);
    if (o.v >= 17) {
        wr_fcn_pairs(o, var->fcns, M_DSV_FCN0, M_DSV_NFCNS, owner);
    } else if (o.v >= 11) {
        FCN *select = var->fcns[V_FDS_SELECT - M_DSV_FCN0];
        o.ptr(select);
        if (select)
            wr_fcn(o, select, owner);
    }
    wr_gvcs(o, var->refs);
}

void wr_dsrc(Out &o, DATASOURCE *ds, DATASOURCELIST *list, bool inList)
{
    if (ds->fdsName && ds->type == M_DS_FUNCTION)
        Mssfcncall(ds, V_FDS_DS_SAVE);
    bool function = ds->type == M_DS_FUNCTION;
    o.i32(K_DSRC);
    o.ptr(ds);
    o.ptr(inList ? ds->next : nullptr);
    o.u8(ds->type);
    o.u8(ds->format);
    o.str(ds->name);
    o.word(0); /* the open stream is this process's own */
    o.u8((uint8_t)ds->iterSep);
    o.u8((uint8_t)ds->varSep);
    o.u8((uint8_t)ds->elemSep);
    o.u8(ds->state);
    o.ptr(ds->vars);
    if (o.v >= 6)
        o.ptr(list);
    if (o.v >= 13)
        o.str(MGdsrcfdsname(ds));
    if (o.v >= 17) {
        static FCN *const none[M_DS_NFCNS] = {};
        wr_fcn_pairs(o, function ? ds->fcns : none, 0, M_DS_NFCNS, ds);
    } else if (o.v >= 11) {
        for (int32_t type : {V_FDS_INIT, V_FDS_READ, V_FDS_TERM}) {
            FCN *call = function ? ds->fcns[type] : nullptr;
            o.ptr(call);
            if (call)
                wr_fcn(o, call, ds);
        }
    }
    if (o.v >= 11) {
        LOCDAT *first = function ? ds->locdat : nullptr;
        o.ptr(first);
        for (LOCDAT *loc = first; loc; loc = loc->next)
            wr_locdat(o, loc);
    }
    for (DSVAR *var = ds->vars; var; var = var->next)
        wr_dsvar(o, var, ds);
}

void wr_dsl(Out &o, DATASOURCELIST *list)
{
    o.i32(K_DSL);
    o.ptr(list);
    o.ptr(list->first);
    for (DATASOURCE *ds = list->first; ds; ds = ds->next)
        wr_dsrc(o, ds, list, true);
}

bool wr_view(Out &o, VIEW *view)
{
    o.i32(K_VIEW);
    o.ptr(view);
    if (o.v >= 130)
        VOsmObWrite(o.sm, view->drawing);
    else
        o.i32((int32_t)VOsmNew2Old(o.sm, view->drawing));
    o.ptr(view->dsl);
    o.i32(view->iterations);
    o.i32(view->delay);
    if ((o.v >= 46 && o.v <= 129) || o.v >= 132) {
        o.i32(view->gridSpacing);
        o.i32(view->minorTicks);
        o.i32(view->middleTicks);
        o.i32(view->majorTicks);
    }
    if (o.v >= 7)
        o.str(view->comment);
    bool ok = true;
    if (view->drawing)
        ok = VOdrSave(view->drawing, o.sm) != 0;
    if (view->dsl)
        wr_dsl(o, view->dsl);
    return ok;
}

} // namespace

bool wr_record(Save &sv, void *record)
{
    if (!record)
        return false;
    Out o{sv, sv.sm, vf_version(sv.sm)};
    switch (MGcheckf(record)) {
    case M_CHK_VIEW:
        return wr_view(o, static_cast<VIEW *>(record)) && !sv.failed;
    case M_CHK_DSL:
        wr_dsl(o, static_cast<DATASOURCELIST *>(record));
        return !sv.failed;
    case M_CHK_DSRC:
        wr_dsrc(o, static_cast<DATASOURCE *>(record), nullptr, false);
        return !sv.failed;
    case M_CHK_DSVAR:
        for (auto *var = static_cast<DSVAR *>(record); var; var = var->next)
            wr_dsvar(o, var, nullptr);
        return !sv.failed;
    case M_CHK_GVC:
        wr_gvc(o, static_cast<GVC *>(record), false);
        return !sv.failed;
    default:
        return false;
    }
}

/* Single records for the exported writers (viewfile.cpp wraps them). */
bool wr_one(Save &sv, void *record, int32_t kind)
{
    Out o{sv, sv.sm, vf_version(sv.sm)};
    switch (kind) {
    case K_VIEW: return wr_view(o, static_cast<VIEW *>(record)) && !sv.failed;
    case K_DSL: wr_dsl(o, static_cast<DATASOURCELIST *>(record)); break;
    case K_DSRC: wr_dsrc(o, static_cast<DATASOURCE *>(record), nullptr, false); break;
    case K_DSVAR: wr_dsvar(o, static_cast<DSVAR *>(record), nullptr); break;
    case K_GVC: wr_gvc(o, static_cast<GVC *>(record), false); break;
    case K_LOCDAT: wr_locdat(o, static_cast<LOCDAT *>(record)); break;
    case K_ARG: wr_arg(o, static_cast<ARG *>(record)); break;
    case K_FCN: wr_fcn(o, static_cast<FCN *>(record), static_cast<FCN *>(record)->owner); break;
    default: return false;
    }
    return !sv.failed;
}

} // namespace vf
