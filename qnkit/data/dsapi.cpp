/* The public data functions over lists, data sources and variables: each
 * checks its records, then calls the record operations (dsrecords.cpp), the
 * streams (dstream.cpp) or the function calls (fcncall.cpp). The list and
 * chain surgery, the typed value conversions and the range clamping of
 * element stores live here; loads and saves go through the view-file seam. */
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "qnkit/data/data_internal.h"
#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_dstream.h"
#include "qn_error.h"
#include "qn_fcncall.h"
#include "qn_memory.h"
#include "qn_string.h"
#include "qn_vardesc.h"
#include "qn_view.h"
#include "qnkit/core/core_internal.h"

/* The view-file reader and writer, the rules' variable switch; filled by
 * the families that provide them. */
DMhooks DM_hooks = {};

namespace {

constexpr const char *kBadList = "Not a valid DATASOURCELIST.";
constexpr const char *kBadSource = "Not a valid DATASOURCE.";
constexpr const char *kBadSourceVar = "Not a valid DATASOURCE VARIABLE.";
constexpr const char *kBadVar = "Not a valid DSVAR.";
constexpr const char *kIndexRange = "Datasource var buffer index out of range";
constexpr const char *kUnknownType = "unknown type of datasource var!";
constexpr const char *kNoViewFile = "no view-file reader/writer";

/* The all-ones pointer that leaves a name as it is in the edit functions. */
const char *const kKeepName = reinterpret_cast<const char *>(intptr_t(-1));

/* ---- Record checks: false for a null record (quietly) or a wrong check
 * code (reported under routine) ---- */

bool ok_list(DATASOURCELIST *list, const char *routine)
{
    if (!list)
        return false;
    if (list->check != M_CHK_DSL) {
        bad_checkf(routine, kBadList);
        return false;
    }
    return true;
}

bool ok_source(DATASOURCE *source, const char *routine)
{
    if (!source)
        return false;
    if (source->check != M_CHK_DSRC) {
        bad_checkf(routine, kBadSource);
        return false;
    }
    return true;
}

/* message: kBadSourceVar for the Tds* functions, kBadVar for the others. */
bool ok_var(DSVAR *var, const char *routine, const char *message = kBadVar)
{
    if (!var)
        return false;
    if (var->check != M_CHK_DSVAR) {
        bad_checkf(routine, message);
        return false;
    }
    return true;
}

/* An optional second record: null passes, a wrong check code is reported. */
bool ok_opt_source(DATASOURCE *source, const char *routine)
{
    return !source || ok_source(source, routine);
}

bool ok_opt_var(DSVAR *var, const char *routine)
{
    return !var || ok_var(var, routine, kBadSourceVar);
}

/* ---- Chains ---- */

DATASOURCE *src_before(DATASOURCELIST *list, DATASOURCE *s, bool *found)
{
    return dm_chain_before(list ? list->first : nullptr, s, found);
}

bool src_in(DATASOURCELIST *list, DATASOURCE *s)
{
    return list && dm_chain_link(&list->first, s);
}

bool src_unlink(DATASOURCELIST *list, DATASOURCE *s)
{
    return list && dm_chain_unlink(&list->first, s);
}

/* True when s stands in some list's chain (the target's or the one its
 * list field names): linking it once more would tie the chains together. */
bool src_is_linked(DATASOURCELIST *target, DATASOURCE *s)
{
    if (src_in(target, s))
        return true;
    DATASOURCELIST *own = s->list;
    return own && own != target && own->check == M_CHK_DSL && src_in(own, s);
}

DSVAR *var_before(DATASOURCE *source, DSVAR *v, bool *found)
{
    return dm_chain_before(source ? source->vars : nullptr, v, found);
}

bool var_in(DATASOURCE *source, DSVAR *v)
{
    return source && dm_chain_link(&source->vars, v);
}

bool var_unlink(DATASOURCE *source, DSVAR *v)
{
    return source && dm_var_unlink(source, v);
}

/* True when v stands in the target's chain or in that of the source its
 * data source field names. */
bool var_is_linked(DATASOURCE *target, DSVAR *v)
{
    if (var_in(target, v))
        return true;
    DATASOURCE *own = v->dsrc;
    return own && own != target && own->check == M_CHK_DSRC && var_in(own, v);
}

int32_t chain_length(DSVAR *v)
{
    int32_t n = 0;
    for (; v; v = v->next)
        n++;
    return n;
}

/* Links the chain first..last into source in front of next (0: at the
 * end) and puts every variable of it under the source. The caller has
 * checked the records; false (nothing changed) when next is given but not
 * in the source. */
bool var_link_chain(DATASOURCE *source, DSVAR *first, DSVAR *last, DSVAR *next)
{
    if (next) {
        /* In front of next the source's last variable stays the last. */
        DSVAR *end = dm_vars_kept_last(source);
        if (next == source->vars) {
            last->next = next;
            source->vars = first;
        } else {
            bool found;
            DSVAR *prev = var_before(source, next, &found);
            if (!found || !prev)
                return false;
            last->next = next;
            prev->next = first;
        }
        dm_var_chains_changed();
        if (end)
            dm_vars_keep_last(source, end);
    } else {
        DSVAR *end = dm_vars_last(source);
        last->next = nullptr;
        if (end)
            end->next = first;
        else
            source->vars = first;
        /* The chain's last next was cleared: whatever chain it led on in
         * has changed. */
        dm_var_chains_changed();
        dm_vars_keep_last(source, last);
    }
    for (DSVAR *v = first;; v = v->next) {
        MPvdsdsrc(v, source);
        if (v == last)
            break;
    }
    return true;
}

/* ---- Loads and saves through the view-file seam ---- */


/* The top record of file when its check code is want; another kind is
 * reported under routine and released. 0 without a reader. */
void *load_record(const char *file, int32_t want, const char *routine, const char *message)
{
    if (!DM_hooks.restore) {
        VEerrsignal(VE_SEVERE, 5, kNoViewFile, routine);
        return nullptr;
    }
    void *record = DM_hooks.restore(file);
    if (!record)
        return nullptr;
    if (MGcheckf(record) != want) {
        bad_checkf(routine, message);
        dm_release_record(record);
        return nullptr;
    }
    return record;
}

/* The writer's access code for a save mode. */
int32_t save_access(int32_t mode)
{
    return mode == 'W' ? 'W' : 'w';
}

/* ---- Element values ---- */

/* The range a double store clamps to, by element type (8: none). */
struct Range {
    bool clamp;
    double lo, hi;
};
constexpr Range kRanges[10] = {
    {false, 0, 0},
    {true, -128.0, 127.0},
    {true, 0.0, 255.0},
    {true, -32768.0, 32767.0},
    {true, 0.0, 65535.0},
    {true, -2147483648.0, 2147483647.0},
    {true, 0.0, 4294967295.0},
    {true, -(double)FLT_MAX, (double)FLT_MAX},
    {false, 0, 0},
    {true, -128.0, 127.0},
};

/* Size in bytes of one element of type 1..9, 0 for another type. */
int32_t elem_size(int32_t type)
{
    static constexpr int32_t sizes[10] = {0, 1, 1, 2, 2, 4, 4, 4, 8, 1};
    return type >= 1 && type <= 9 ? sizes[type] : 0;
}

/* The element index of (row, column), or -1 (reported under routine) when
 * it lies outside the dimensions or, for a known type, outside the buffer. */
int64_t elem_index(DSVAR *v, int32_t row, int32_t column, int32_t type, const char *routine)
{
    int64_t index = -1;
    if (row >= 0 && column >= 0 && column < v->columns && row < v->rows) {
        index = (int64_t)row * v->columns + column;
        int32_t size = elem_size(type);
        if (size && (!v->buffer || (index + 1) * size > v->bufferBytes))
            index = -1;
    }
    if (index < 0)
        VEerrsignal(VE_SEVERE, 4, kIndexRange, routine);
    return index;
}

/* A value of value type 1..8 at p as a double; false for another type. */
bool read_typed(const void *p, int32_t vtype, double *out)
{
    switch (vtype) {
    case 1: { int8_t x; std::memcpy(&x, p, 1); *out = x; return true; }
    case 2: { uint8_t x; std::memcpy(&x, p, 1); *out = x; return true; }
    case 3: { int16_t x; std::memcpy(&x, p, 2); *out = x; return true; }
    case 4: { uint16_t x; std::memcpy(&x, p, 2); *out = x; return true; }
    case 5: { int32_t x; std::memcpy(&x, p, 4); *out = x; return true; }
    case 6: { uint32_t x; std::memcpy(&x, p, 4); *out = x; return true; }
    case 7: { float x; std::memcpy(&x, p, 4); *out = x; return true; }
    case 8: std::memcpy(out, p, 8); return true;
    default: return false;
    }
}

/* Copies text into text variable v at byte index: delimited text first
 * grows the variable to hold it, fixed-length text is cut to the buffer;
 * a terminating zero follows. Never writes outside the buffer. */
int32_t store_text(DSVAR *v, int64_t index, const char *text)
{
    int64_t length = text ? (int64_t)std::strlen(text) : 0;
    if (MGvdtexttype(v) == 100) {
        if (index + length > INT32_MAX - 64)
            length = INT32_MAX - 64 - index;
        if (v->bufferBytes <= index + length)
            MPvdsdim(v, (int32_t)(index + length), 1);
        /* the terminator may take the buffer's extra zero byte */
        if (length > v->bufferBytes - index)
            length = v->bufferBytes - index;
    } else if (length > v->bufferBytes - index - 1) {
        length = v->bufferBytes - index - 1;
    }
    if (!v->buffer || index >= v->bufferBytes || length < 0)
        return 0;
    char *at = static_cast<char *>(v->buffer) + index;
    if (length)
        std::memcpy(at, text, (size_t)length);
    at[length] = 0;
    return 1;
}

/* The function call of type on a source (0..12) or a variable (14..24). */
FCN *source_call(DATASOURCE *source, int32_t type)
{
    return type >= 0 && type < M_DS_NFCNS ? MGdsrcfcncall(source, type) : nullptr;
}

FCN *var_call(DSVAR *var, int32_t type)
{
    return type >= M_DSV_FCN0 && type < M_DSV_FCN0 + M_DSV_NFCNS ? MGvdsfcncall(var, type) : nullptr;
}

/* Binds call to the descriptor of set whose display name is name (the
 * rebinding of TdsSetFcnByName and TdsvSetFcnByName); 1 when done. */
int32_t rebind_by_name(FCN *call, const char *set, int32_t type, const char *name)
{
    if (!call || !name || VIstrcmp(name, MGfcnname(call)) == 0 || !set)
        return 0;
    FDS_DESC descriptors = nullptr;
    if (!VIusrfds(set, &descriptors) || !descriptors)
        return 0;
    FcnDesc *desc = MGfdsfcnbyname(descriptors, type, name);
    if (!desc)
        return 0;
    MPfcndesc(call, desc);
    return 1;
}

/* The argument functions shared by sources and variables. */
int32_t get_arg(FCN *call, int32_t n, int32_t *vtype, void *value)
{
    return call && vtype && value ? MGfcnArgValue(call, n, vtype, value) : 0;
}

int32_t set_arg(FCN *call, int32_t n, int32_t vtype, void *value)
{
    return call && value ? MPfcnArgValue(call, n, vtype, value) : 0;
}

int32_t get_arg_count(FCN *call, int32_t *described, int32_t *extra)
{
    return call && described && extra ? MGfcnArgCount(call, described, extra) : 0;
}

/* The variable a descriptor is bound to (access mode 3), else 0. */
DSVAR *bound_var(VDP *vd)
{
    return VGvd_accmode(vd) == 3 ? static_cast<DSVAR *>(VGvdbase(vd)) : nullptr;
}

/* Frees a chain of reference records. */
void free_gvc_chain(GVC *g)
{
    while (g) {
        GVC *next = g->next;
        g->check = 0;
        VUfree(g);
        g = next;
    }
}

}  // namespace

void dm_release_record(void *record)
{
    if (!record)
        return;
    switch (MGcheckf(record)) {
    case M_CHK_VIEW:
        MRview(static_cast<VIEW *>(record));
        break;
    case M_CHK_DSL:
        MPdsldereference(static_cast<DATASOURCELIST *>(record));
        break;
    case M_CHK_DSRC:
        MRdsrc(static_cast<DATASOURCE *>(record));
        break;
    case M_CHK_DSVAR:
        for (DSVAR *v = static_cast<DSVAR *>(record); v;) {
            DSVAR *next = v->next;
            v->next = nullptr;
            dm_var_chains_changed();
            MRvspc(nullptr, v);
            v = next;
        }
        break;
    /* The records no reader keeps on their own, read as the top of a
     * file of the wrong kind: released with what they own. */
    case M_CHK_FCN:
        MRfcncall(static_cast<FCN *>(record));
        break;
    case M_CHK_ARG: {
        auto *arg = static_cast<ARG *>(record);
        Mcleararg(arg);
        arg->check = 0;
        VUfree(arg);
        break;
    }
    case M_CHK_LOCDAT: {
        auto *loc = static_cast<LOCDAT *>(record);
        free_gvc_chain(loc->links);
        loc->links = nullptr;
        Mlocdelete(loc);
        break;
    }
    case M_CHK_GVC:
        free_gvc_chain(static_cast<GVC *>(record));
        break;
    default:
        break;
    }
}

int32_t bad_checkf(const char *routine, const char *message)
{
    VEerrsignal(VE_SEVERE, 4, message, routine);
    return 0;
}

/* ======================= Data source lists ======================= */

DATASOURCELIST *TdlCreate(void)
{
    return MCdsl();
}

int32_t TdlDestroy(DATASOURCELIST *list)
{
    return ok_list(list, "TdlDestroy") ? MPdsldereference(list) : 0;
}

int32_t TdlValid(void *p)
{
    return p && MGcheckf(p) == M_CHK_DSL;
}

VIEW *TdlGetView(DATASOURCELIST *list)
{
    return ok_list(list, "TdlGetView") ? list->view : nullptr;
}

int32_t TdlForEachDataSource(DATASOURCELIST *list, TdlDsFn fn, void *data)
{
    if (!ok_list(list, "TdlForEachDataSource") || !fn)
        return 0;
    for (DATASOURCE *s = list->first; s;) {
        DATASOURCE *next = s->next;
        if (int32_t r = fn(s, data))
            return r;
        s = next;
    }
    return 0;
}

int32_t TdlForEachVar(DATASOURCELIST *list, TdlVarFn fn, void *data)
{
    if (!ok_list(list, "TdlForEachVar") || !fn)
        return 0;
    for (DATASOURCE *s = list->first; s;) {
        DATASOURCE *nextSource = s->next;
        for (DSVAR *v = s->vars; v;) {
            DSVAR *next = v->next;
            if (int32_t r = fn(s, v, data))
                return r;
            v = next;
        }
        s = nextSource;
    }
    return 0;
}

DATASOURCE *TdlGetNamedDataSource(DATASOURCELIST *list, const char *name)
{
    if (!ok_list(list, "TdlGetNamedDataSource") || !name)
        return nullptr;
    for (DATASOURCE *s = list->first; s; s = s->next)
        if (VIstrcmp(s->name, name) == 0)
            return s;
    return nullptr;
}

int32_t TdlOpenData(DATASOURCELIST *list)
{
    if (!ok_list(list, "TdlOpenData"))
        return 0;
    int32_t all = 1;
    for (DATASOURCE *s = list->first; s; s = s->next)
        if (!TdsOpenData(s))
            all = 0;
    return all;
}

int32_t TdlReadData(DATASOURCELIST *list)
{
    if (!ok_list(list, "TdlReadData"))
        return 0;
    int32_t stopped = 0;
    for (DATASOURCE *s = list->first; s; s = s->next)
        if (!TdsReadData(s))
            stopped++;
    return stopped;
}

int32_t TdlCloseData(DATASOURCELIST *list)
{
    if (!ok_list(list, "TdlCloseData"))
        return 0;
    for (DATASOURCE *s = list->first; s; s = s->next)
        TdsCloseData(s);
    return 1;
}

/* Links source in front of next (0: at the end). A source that already
 * stands in a list is refused: linking it again would join the chains. */
int32_t TdlAddDataSource(DATASOURCELIST *list, DATASOURCE *source, DATASOURCE *next)
{
    const char *routine = "TdlAddDataSource";
    if (!ok_list(list, routine) || !ok_source(source, routine) || !ok_opt_source(next, routine))
        return 0;
    if (source == next || src_is_linked(list, source))
        return 0;
    if (next) {
        if (!list->first)
            return 0;
        if (next == list->first) {
            source->next = next;
            list->first = source;
        } else {
            bool found;
            DATASOURCE *prev = src_before(list, next, &found);
            if (!found)
                return 0;
            source->next = next;
            prev->next = source;
        }
    } else {
        source->next = nullptr;
        DATASOURCE *end = list->first;
        while (end && end->next)
            end = end->next;
        if (end)
            end->next = source;
        else
            list->first = source;
    }
    source->list = list;
    return 1;
}

int32_t TdlDeleteDataSource(DATASOURCELIST *list, DATASOURCE *source)
{
    const char *routine = "TdlDeleteDataSource";
    if (!ok_list(list, routine) || !ok_source(source, routine))
        return 0;
    if (!src_unlink(list, source))
        return 0;
    source->next = nullptr;
    source->list = nullptr;
    return 1;
}

DATASOURCELIST *TdlClone(DATASOURCELIST *list)
{
    if (!ok_list(list, "TdlClone"))
        return nullptr;
    DATASOURCELIST *copy = MCdsl();
    for (DATASOURCE *s = list->first; s; s = s->next)
        if (DATASOURCE *c = TdsClone(s))
            MTdsldatsrc(copy, c);
    return copy;
}

int32_t TdlSave(DATASOURCELIST *list, const char *file, int32_t mode)
{
    if (!ok_list(list, "TdlSave"))
        return 0;
    if (!DM_hooks.save) {
        VEerrsignal(VE_SEVERE, 5, kNoViewFile, "TdlSave");
        return 0;
    }
    DATASOURCELIST *copy = TdlClone(list);
    int32_t r = DM_hooks.save(copy, file, save_access(mode));
    MPdsldereference(copy);
    return r;
}

DATASOURCELIST *TdlLoad(const char *file)
{
    return static_cast<DATASOURCELIST *>(
        load_record(file, M_CHK_DSL, "TdlLoad", "Input file does not contain a valid DATASOURCELIST"));
}

/* ======================= Data sources ======================= */

DATASOURCE *TdsCreate(void)
{
    return MCdsrc(nullptr);
}

DATASOURCE *TdsFdsCreate(const char *set)
{
    return MCdsrcFds(nullptr, set);
}

DATASOURCE *TdsCustomFdsCreate(const char *text)
{
    return TdsCustom2FdsCreate("FDScustom", text);
}

/* A free function source on the set (an unknown set is reported and the
 * source keeps its default functions) whose read call gets the text as
 * argument 1; its create call, when the set has one, must succeed. */
DATASOURCE *TdsCustom2FdsCreate(const char *set, const char *text)
{
    DATASOURCE *source = MCdsrcTyped(nullptr, M_DS_FUNCTION);
    if (!source)
        return nullptr;
    MPdsrcfdsname(source, set);
    if (FCN *read = MGdsrcfcncall(source, V_FDS_READ)) {
        const char *value = text;
        MPfcnArgValue(read, 1, V_T_TYPE, &value);
    }
    if (MGdsrcfcncall(source, V_FDS_DS_CREATE) && !Mssfcncall(source, V_FDS_DS_CREATE)) {
        MRdsrcfcns(source);
        MRdsrc(source);
        return nullptr;
    }
    return source;
}

int32_t TdsDestroy(DATASOURCE *source)
{
    return ok_source(source, "TdsDestroy") ? MRdsrc(source) : 0;
}

int32_t TdsDeleteDataSource(DATASOURCE *source)
{
    return ok_source(source, "TdsDeleteDataSource") ? MRdsrc(source) : 0;
}

int32_t TdsValid(void *p)
{
    return p && MGcheckf(p) == M_CHK_DSRC;
}

DATASOURCE *TdsClone(DATASOURCE *source)
{
    return ok_source(source, "TdsClone") ? dm_dsrc_clone(source) : nullptr;
}

int32_t TdsSave(DATASOURCE *source, const char *file, int32_t mode)
{
    if (!ok_source(source, "TdsSave"))
        return 0;
    if (!DM_hooks.save) {
        VEerrsignal(VE_SEVERE, 5, kNoViewFile, "TdsSave");
        return 0;
    }
    DATASOURCE *copy = dm_dsrc_clone(source);
    int32_t r = DM_hooks.save(copy, file, save_access(mode));
    MRdsrc(copy);
    return r;
}

DATASOURCE *TdsLoad(const char *file)
{
    return static_cast<DATASOURCE *>(
        load_record(file, M_CHK_DSRC, "TdsLoad", "Input file does not contain a valid DATASOURCE."));
}

int32_t TdsOpenData(DATASOURCE *source)
{
    return ok_source(source, "TdsOpenData") ? Mssinit(source) : 0;
}

int32_t TdsReadData(DATASOURCE *source)
{
    if (!ok_source(source, "TdsReadData") || source->state != M_DS_OPEN)
        return 0;
    Mssread(source, nullptr);
    return source->state == M_DS_OPEN;
}

int32_t TdsWriteData(DATASOURCE *source)
{
    if (!ok_source(source, "TdsWriteData") || source->state != M_DS_OPEN)
        return 0;
    Msswrite(source, nullptr);
    return source->state == M_DS_OPEN;
}

int32_t TdsCloseData(DATASOURCE *source)
{
    if (!ok_source(source, "TdsCloseData"))
        return 0;
    Mssterm(source);
    return 1;
}

DATASOURCELIST *TdsGetDataSourceList(DATASOURCE *source)
{
    return ok_source(source, "TdsGetDataSourceList") ? source->list : nullptr;
}

DATASOURCE *TdsGetNextDataSource(DATASOURCE *source)
{
    return ok_source(source, "TdsGetNextDataSource") ? source->next : nullptr;
}

char *TdsGetName(DATASOURCE *source)
{
    return ok_source(source, "TdsGetName") ? source->name : nullptr;
}

int32_t TdsGetAttributes(DATASOURCE *source, int32_t *type, int32_t *format, char **name)
{
    if (!ok_source(source, "TdsGetAttributes"))
        return 0;
    if (type)
        *type = source->type;
    if (format)
        *format = source->format;
    if (name)
        *name = source->name;
    return 1;
}

int32_t TdsEditAttributes(DATASOURCE *source, int32_t type, int32_t format, const char *name)
{
    if (!ok_source(source, "TdsEditAttributes"))
        return 0;
    if (type != -1)
        MPdsrctype(source, type);
    if (format != -1)
        MPdsrcformat(source, format);
    if (name != kKeepName)
        MPdsrcname(source, name);
    return 1;
}

/* Moves source in front of next (into next's list), or to the end of its
 * own list. The place is checked before the source is unlinked, so a
 * refused move changes nothing. */
int32_t TdsMoveDataSource(DATASOURCE *source, DATASOURCE *next)
{
    const char *routine = "TdsMoveDataSource";
    if (!ok_source(source, routine) || !ok_opt_source(next, routine))
        return 0;
    DATASOURCELIST *target;
    if (next) {
        target = next->list;
        if (!target) {
            VEerrsignal(VE_SEVERE, 4, "Cannot insert. DATASOURCELIST for dstoinsertbefore is NULL", routine);
            return 0;
        }
        if (next == source || source->next == next)
            return 1;
        if (target->check != M_CHK_DSL || !src_in(target, next))
            return 0;
    } else {
        target = source->list;
        if (!target) {
            VEerrsignal(VE_SEVERE, 4, "Cannot insert. DATASOURCELIST for dstomove is NULL", routine);
            return 0;
        }
        if (target->check != M_CHK_DSL)
            return 0;
    }
    if (source->list && source->list->check == M_CHK_DSL)
        src_unlink(source->list, source);
    if (next) {
        bool found;
        DATASOURCE *prev = src_before(target, next, &found);
        source->next = next;
        if (prev)
            prev->next = source;
        else
            target->first = source;
    } else {
        source->next = nullptr;
        DATASOURCE *end = target->first;
        while (end && end->next)
            end = end->next;
        if (end)
            end->next = source;
        else
            target->first = source;
    }
    source->list = target;
    return 1;
}

int32_t TdsForEachVar(DATASOURCE *source, TdsVarFn fn, void *data)
{
    if (!ok_source(source, "TdsForEachVar") || !fn)
        return 0;
    for (DSVAR *v = source->vars; v;) {
        DSVAR *next = v->next;
        if (int32_t r = fn(v, data))
            return r;
        v = next;
    }
    return 0;
}

int32_t TdsGetNumDsVars(DATASOURCE *source)
{
    return ok_source(source, "TdsGetNumDsVars") ? chain_length(source->vars) : 0;
}

int32_t TdsGetDsVarIndex(DATASOURCE *source, DSVAR *variable)
{
    const char *routine = "TdsGetDsVarIndex";
    if (!ok_source(source, routine) || !ok_var(variable, routine, kBadSourceVar))
        return 0;
    int32_t n = 1;
    for (DSVAR *v = source->vars; v; v = v->next, n++)
        if (v == variable)
            return n;
    return -1;
}

DSVAR *TdsGetDsVarAtIndex(DATASOURCE *source, int32_t n)
{
    if (!ok_source(source, "TdsGetDsVarAtIndex") || n < 1)
        return nullptr;
    DSVAR *v = source->vars;
    while (v && --n > 0)
        v = v->next;
    return v;
}

DSVAR *TdsGetNamedDsVar(DATASOURCE *source, const char *name)
{
    if (!ok_source(source, "TdsGetNamedDsVar") || !name)
        return nullptr;
    for (DSVAR *v = source->vars; v; v = v->next)
        if (VIstrcmp(v->name, name) == 0)
            return v;
    return nullptr;
}

DSVAR *TdsCreateDsVar(DATASOURCE *source)
{
    return ok_source(source, "TdsCreateDsVar") ? MCvspc(source, "%f", 0.0) : nullptr;
}

/* Links the variable in front of next (0: at the end) and puts it under
 * the source. A variable that already stands in a source is refused. */
int32_t TdsAddDsVar(DATASOURCE *source, DSVAR *variable, DSVAR *next)
{
    const char *routine = "TdsAddDsVar";
    if (!ok_source(source, routine) || !ok_var(variable, routine, kBadSourceVar) || !ok_opt_var(next, routine))
        return 0;
    if (variable == next || var_is_linked(source, variable))
        return 0;
    return var_link_chain(source, variable, variable, next) ? 1 : 0;
}

/* The same with the whole chain from first to the variable without next;
 * refused when a variable of the chain already stands in a source. */
int32_t TdsAddListofDsVars(DATASOURCE *source, DSVAR *first, DSVAR *next)
{
    const char *routine = "TdsAddListofDsVars";
    if (!ok_source(source, routine) || !ok_var(first, routine, kBadSourceVar) || !ok_opt_var(next, routine))
        return 0;
    DSVAR *last = first;
    for (DSVAR *v = first; v; v = v->next) {
        if (v == next || v->check != M_CHK_DSVAR || var_in(source, v))
            return 0;
        last = v;
    }
    if (var_is_linked(source, first))
        return 0;
    return var_link_chain(source, first, last, next) ? 1 : 0;
}

int32_t TdsDeleteDsVar(DATASOURCE *source, DSVAR *variable)
{
    const char *routine = "TdsDeleteDsVar";
    if (!ok_source(source, routine) || !ok_var(variable, routine, kBadSourceVar))
        return 0;
    if (!var_unlink(source, variable))
        return 0;
    variable->next = nullptr;
    MPvdsdsrc(variable, nullptr);
    return 1;
}

/* Detaches count variables from variable on (count at least 1): the chain
 * ends at its last one and every one of them is put under no source. */
DSVAR *TdsDeleteListofDsVars(DATASOURCE *source, DSVAR *variable, int32_t count)
{
    const char *routine = "TdsDeleteListofDsVars";
    if (!ok_source(source, routine) || !ok_var(variable, routine, kBadSourceVar) || count < 1)
        return nullptr;
    bool found;
    DSVAR *prev = var_before(source, variable, &found);
    if (!found)
        return nullptr;
    DSVAR *last = variable;
    for (int32_t i = 1; i < count; i++) {
        last = last->next;
        if (!last)
            return nullptr;
    }
    /* The source's last variable stays unless it goes with the chain; then
     * the one before the chain is the last. */
    DSVAR *end = dm_vars_kept_last(source);
    if (prev)
        prev->next = last->next;
    else
        source->vars = last->next;
    last->next = nullptr;
    dm_var_chains_changed();
    if (end)
        dm_vars_keep_last(source, end == last ? prev : end);
    for (DSVAR *v = variable; v; v = v->next)
        MPvdsdsrc(v, nullptr);
    return variable;
}

/* Moves the variable in front of next (0: to the end) within the source;
 * one walk finds both predecessors and the last variable. */
int32_t TdsMoveDsVar(DATASOURCE *source, DSVAR *variable, DSVAR *next)
{
    const char *routine = "TdsMoveDsVar";
    if (!ok_source(source, routine) || !ok_var(variable, routine, kBadSourceVar) || !ok_opt_var(next, routine))
        return 0;
    DSVAR *varPrev = nullptr, *nextPrev = nullptr, *last = nullptr;
    bool varFound = false, nextFound = false;
    for (DSVAR *p = nullptr, *v = source->vars; v; p = v, v = v->next) {
        if (v == variable) {
            varFound = true;
            varPrev = p;
        }
        if (next && v == next) {
            nextFound = true;
            nextPrev = p;
        }
        last = v;
    }
    if (!varFound || (next && !nextFound))
        return 0;
    if (next ? (variable->next == next || variable == next) : variable == last)
        return 1;
    if (varPrev)
        varPrev->next = variable->next;
    else
        source->vars = variable->next;
    if (next) {
        /* variable stands neither at next nor just before it, so nextPrev
         * is still next's predecessor */
        variable->next = next;
        if (nextPrev)
            nextPrev->next = variable;
        else
            source->vars = variable;
        /* The walk found the last variable; when that one moved, the one
         * before it is the last now. */
        if (last == variable)
            last = varPrev;
    } else {
        last->next = variable;
        variable->next = nullptr;
        last = variable;
    }
    dm_var_chains_changed();
    dm_vars_keep_last(source, last);
    return 1;
}

/* Moves the variable from one source to the end of another without
 * touching its function calls. */
void TdsSwitchDsVar(DATASOURCE *from, DATASOURCE *to, DSVAR *variable)
{
    if (!variable)
        return;
    if (from)
        var_unlink(from, variable);
    if (to)
        var_unlink(to, variable);
    if (variable->next) {
        variable->next = nullptr;
        dm_var_chains_changed();
    }
    variable->dsrc = to;
    if (!to)
        return;
    if (DSVAR *end = dm_vars_last(to))
        end->next = variable;
    else
        to->vars = variable;
    dm_vars_keep_last(to, variable);
}

int32_t TdsSetAuxData(DATASOURCE *source, void *data, MauxRelease release)
{
    return ok_source(source, "TdsSetAuxData") ? MPdsrcFcnData(source, data, release) : 0;
}

void *TdsGetAuxData(DATASOURCE *source)
{
    return ok_source(source, "TdsGetAuxData") ? MGdsrcFcnData(source) : nullptr;
}

char *TdsGetFdsName(DATASOURCE *source)
{
    return ok_source(source, "TdsGetFdsName") ? MGdsrcfdsname(source) : nullptr;
}

int32_t TdsSetFdsByName(DATASOURCE *source, const char *name)
{
    return ok_source(source, "TdsSetFdsByName") ? MPdsrcfdsname(source, name) : 0;
}

int32_t TdsGetFcnArg(DATASOURCE *source, int32_t type, int32_t n, int32_t *vtype, void *value)
{
    return ok_source(source, "TdsGetFcnArg") ? get_arg(source_call(source, type), n, vtype, value) : 0;
}

int32_t TdsSetFcnArg(DATASOURCE *source, int32_t type, int32_t n, int32_t vtype, void *value)
{
    return ok_source(source, "TdsSetFcnArg") ? set_arg(source_call(source, type), n, vtype, value) : 0;
}

int32_t TdsClrFcnArg(DATASOURCE *source, int32_t type, int32_t n)
{
    if (!ok_source(source, "TdsClrFcnArg"))
        return 0;
    FCN *call = source_call(source, type);
    return call ? MRfcnArgValue(call, n) : 0;
}

int32_t TdsGetFcnArgCnt(DATASOURCE *source, int32_t type, int32_t *described, int32_t *extra)
{
    return ok_source(source, "TdsGetFcnArgCnt") ? get_arg_count(source_call(source, type), described, extra) : 0;
}

char *TdsGetFcnName(DATASOURCE *source, int32_t type)
{
    if (!ok_source(source, "TdsGetFcnName"))
        return nullptr;
    FCN *call = source_call(source, type);
    return call ? const_cast<char *>(MGfcnname(call)) : nullptr;
}

int32_t TdsSetFcnByName(DATASOURCE *source, int32_t type, const char *name)
{
    if (!ok_source(source, "TdsSetFcnByName"))
        return 0;
    return rebind_by_name(source_call(source, type), MGdsrcfdsname(source), type, name);
}

/* ======================= Variables ======================= */

DSVAR *TdsvCreate(void)
{
    return MCvspc(nullptr, "%f", 0.0);
}

int32_t TdsvDestroy(DSVAR *variable)
{
    return ok_var(variable, "TdsvDestroy") ? MRvspc(nullptr, variable) : 0;
}

int32_t TdsvValid(void *p)
{
    return p && MGcheckf(p) == M_CHK_DSVAR;
}

DSVAR *TdsvClone(DSVAR *variable)
{
    if (!ok_var(variable, "TdsvClone"))
        return nullptr;
    DSVAR *clone = MGvdsclone(variable);
    if (clone)
        MPvdsdsrc(clone, nullptr);
    return clone;
}

DSVAR *TdsvCloneSublist(DSVAR *variable, int32_t n)
{
    if (!ok_var(variable, "TdsvCloneSublist") || n < 1 || chain_length(variable) < n)
        return nullptr;
    DSVAR *first = nullptr, *tail = nullptr;
    DSVAR *v = variable;
    for (int32_t i = 0; i < n; i++, v = v->next) {
        DSVAR *clone = TdsvClone(v);
        if (!clone)
            break;
        if (tail)
            tail->next = clone;
        else
            first = clone;
        tail = clone;
    }
    return first;
}

int32_t TdsvGetListLength(DSVAR *variable)
{
    return ok_var(variable, "TdsvGetListLength") ? chain_length(variable) : 0;
}

/* Destroys the chain from the variable on, unless any of it is bound. */
int32_t TdsvDestroyList(DSVAR *variable)
{
    if (!ok_var(variable, "TdsvDestroyList"))
        return 0;
    for (DSVAR *v = variable; v; v = v->next)
        if (v->refs)
            return 0;
    if (DATASOURCE *source = variable->dsrc)
        if (!TdsDeleteListofDsVars(source, variable, chain_length(variable)))
            return 0;
    for (DSVAR *v = variable; v;) {
        DSVAR *next = v->next;
        v->next = nullptr;
        dm_var_chains_changed();
        TdsvDestroy(v);
        v = next;
    }
    return 1;
}

int32_t TdsvSaveList(DSVAR *variable, const char *file, int32_t mode)
{
    if (!ok_var(variable, "TdsvSaveList"))
        return 0;
    if (!DM_hooks.save) {
        VEerrsignal(VE_SEVERE, 5, kNoViewFile, "TdsvSaveList");
        return 0;
    }
    DSVAR *copy = TdsvClone(variable);
    int32_t r = DM_hooks.save(copy, file, save_access(mode));
    MRvspc(nullptr, copy);
    return r;
}

DSVAR *TdsvLoadList(const char *file)
{
    return static_cast<DSVAR *>(
        load_record(file, M_CHK_DSVAR, "TdsvLoadList", "Input file does not contain a valid DSVAR."));
}

DATASOURCE *TdsvGetDataSource(DSVAR *variable)
{
    return ok_var(variable, "TdsvGetDataSource") ? variable->dsrc : nullptr;
}

/* The caller may write the values through the buffer from now on, where
 * no store can tell: whoever derives values from variables is told so. */
void *TdsvGetBuffer(DSVAR *variable)
{
    if (!ok_var(variable, "TdsvGetBuffer"))
        return nullptr;
    dm_buffer_handed_out();
    return variable->buffer;
}

char *TdsvGetName(DSVAR *variable)
{
    return ok_var(variable, "TdsvGetName") ? variable->name : nullptr;
}

int32_t TdsvGetType(DSVAR *variable)
{
    return ok_var(variable, "TdsvGetType") ? MGvdstype(variable) : 0;
}

int32_t TdsvGetSize(DSVAR *variable, int32_t *rows, int32_t *columns)
{
    if (!ok_var(variable, "TdsvGetSize"))
        return 0;
    if (rows)
        *rows = variable->rows;
    if (columns)
        *columns = variable->columns;
    return (int32_t)((int64_t)variable->bufferCount * VIvarsize(MGvdstype(variable)));
}

int32_t TdsvGetAttributes(DSVAR *variable, char **name, int32_t *type, int32_t *rows, int32_t *columns,
                          int32_t *delimiter)
{
    if (!ok_var(variable, "TdsvGetAttributes"))
        return 0;
    if (name)
        *name = variable->name;
    if (type)
        *type = MGvdstype(variable);
    if (rows)
        *rows = variable->rows;
    if (columns)
        *columns = variable->columns;
    if (delimiter)
        *delimiter = variable->delimiter;
    return 1;
}

/* Applies, in order, the name, the delimiter, the type and the dimensions
 * whose argument is not -1. */
int32_t TdsvEditAttributes(DSVAR *variable, const char *name, int32_t type, int32_t rows, int32_t columns,
                           int32_t delimiter)
{
    if (!ok_var(variable, "TdsvEditAttributes"))
        return 0;
    if (name != kKeepName)
        MPvdsname(variable, name);
    if (delimiter != -1)
        MPvdsdelimiter(variable, delimiter);
    if (type != -1)
        MPvdstype(variable, type);
    if (rows != -1 || columns != -1)
        MPvdsdim(variable, columns != -1 ? columns : variable->columns, rows != -1 ? rows : variable->rows);
    return 1;
}

int32_t TdsvSetInitialValue(DSVAR *variable, double value)
{
    if (!ok_var(variable, "TdsvSetInitialValue"))
        return 0;
    variable->initval = dm_narrow_float(value);
    return 1;
}

int32_t TdsvGetValue(DSVAR *variable, double *value, int32_t row, int32_t column)
{
    const char *routine = "TdsvGetValue";
    if (!ok_var(variable, routine) || !value)
        return 0;
    int32_t type = MGvdstype(variable);
    int64_t index = elem_index(variable, row, column, type, routine);
    if (index < 0)
        return 0;
    if (!elem_size(type)) {
        VEerrsignal(VE_SEVERE, 4, kUnknownType, routine);
        return 0;
    }
    *value = dm_load(static_cast<char *>(variable->buffer) + index * elem_size(type), type);
    return 1;
}

namespace {

/* TdsvSetValue for every case: clamps the value to the element type's
 * range (with a warning when it lies outside, or is not a number), then
 * stores it as MPvdsvalue does, with its index checks and its notice. */
__attribute__((noinline)) int32_t set_value_general(DSVAR *variable, double value, int32_t row, int32_t column)
{
    if (!ok_var(variable, "TdsvSetValue"))
        return 0;
    int32_t type = dm_var_type(variable);
    if (type >= 1 && type <= 9 && kRanges[type].clamp) {
        const Range &r = kRanges[type];
        bool outside = true;
        if (value > r.hi)
            value = r.hi;
        else if (!(value >= r.lo))
            value = r.lo;
        else
            outside = false;
        if (outside)
            VEerrsignal(VE_WARNING, 4, "Value out of range for the datasource var format", "TdsvSetValue");
    }
    return dm_set_value(variable, type, value, row, column);
}

}  // namespace

/* The common stores, a double element ("8...") or a float element ("7..."
 * or "%...") at indexes inside the dimensions and the buffer (a float with
 * a value inside the float range), are done here: nothing to clamp or warn of, and a float's narrowing is
 * the plain conversion. Anything else, and the reports, go the general
 * way, which sees everything as it was since nothing was changed here. */
int32_t TdsvSetValue(DSVAR *variable, double value, int32_t row, int32_t column)
{
    if (variable && variable->check == M_CHK_DSVAR && variable->format && row >= 0 && column >= 0 &&
        row < variable->rows && column < variable->columns) {
        char c = variable->format[0];
        int64_t index = (int64_t)row * variable->columns + column;
        if (c == '8') {
            if (index < variable->bufferCount && (index + 1) * 8 <= variable->bufferBytes && variable->buffer) {
                std::memcpy(static_cast<char *>(variable->buffer) + index * 8, &value, 8);
                dm_var_changed(variable);
                return 1;
            }
        } else if ((c == '7' || c == '%') && value <= (double)FLT_MAX && value >= -(double)FLT_MAX) {
            if (index < variable->bufferCount && (index + 1) * 4 <= variable->bufferBytes && variable->buffer) {
                float narrowed = (float)value;
                std::memcpy(static_cast<char *>(variable->buffer) + index * 4, &narrowed, 4);
                dm_var_changed(variable);
                return 1;
            }
        }
    }
    return set_value_general(variable, value, row, column);
}

int32_t TdsvSetValueRowCol(DSVAR *variable, double value, int32_t column, int32_t row)
{
    return TdsvSetValue(variable, value, row, column);
}

int32_t TdsvGetTypedValue(DSVAR *variable, int32_t vtype, void *value, int32_t row, int32_t column)
{
    const char *routine = "TdsvGetTypedValue";
    if (!ok_var(variable, routine) || !value)
        return 0;
    int32_t type = MGvdstype(variable);
    int64_t index = elem_index(variable, row, column, type, routine);
    if (index < 0)
        return 0;
    if (!elem_size(type)) {
        VEerrsignal(VE_SEVERE, 4, kUnknownType, routine);
        return 0;
    }
    char *at = static_cast<char *>(variable->buffer) + index * elem_size(type);
    if (type == V_T_TYPE && vtype == V_T_TYPE) {
        std::memcpy(value, &at, sizeof at);
        return 1;
    }
    double d = dm_load(at, type);
    if (vtype == V_T_TYPE) {
        VEerrsignal(VE_SEVERE, 4, "type V_T_TYPE only valid for text dsv's", routine);
        return 0;
    }
    if (vtype < 1 || vtype > 8) {
        VEerrsignal(VE_SEVERE, 4, kUnknownType, routine);
        return 0;
    }
    dm_store(value, vtype, d);
    return 1;
}

/* Stores a value given by value type: numbers keep the low bits of their
 * truncation in integer elements (no clamping); text into a text variable
 * is copied (see store_text), other text is read as a number. */
int32_t TdsvSetTypedValue(DSVAR *variable, int32_t vtype, void *value, int32_t row, int32_t column)
{
    const char *routine = "TdsvSetTypedValue";
    if (!ok_var(variable, routine) || !value)
        return 0;
    int32_t type = MGvdstype(variable);
    int64_t index = elem_index(variable, row, column, type, routine);
    if (index < 0)
        return 0;
    const char *text = nullptr;
    double d = 0.0;
    if (vtype == V_T_TYPE) {
        std::memcpy(&text, value, sizeof text);
        d = VU_c_number(text);
    } else if (!read_typed(value, vtype, &d)) {
        VEerrsignal(VE_SEVERE, 4, "unknown value type", routine);
        return 0;
    }
    if (!elem_size(type)) {
        VEerrsignal(VE_SEVERE, 4, kUnknownType, routine);
        return 0;
    }
    if (vtype == V_T_TYPE && type == V_T_TYPE) {
        int32_t stored = store_text(variable, index, text);
        dm_var_changed(variable);
        return stored;
    }
    dm_store(static_cast<char *>(variable->buffer) + index * elem_size(type), type, d);
    dm_var_changed(variable);
    return 1;
}

int32_t TdsvSetTypedValueRowCol(DSVAR *variable, int32_t vtype, void *value, int32_t column, int32_t row)
{
    return TdsvSetTypedValue(variable, vtype, value, row, column);
}

int32_t TdsvReadData(DSVAR *variable)
{
    if (!ok_var(variable, "TdsvReadData"))
        return 0;
    DATASOURCE *source = variable->dsrc;
    if (!source || source->check != M_CHK_DSRC || source->state != M_DS_OPEN)
        return 0;
    Mssread(source, variable);
    return source->state == M_DS_OPEN;
}

int32_t TdsvWriteData(DSVAR *variable)
{
    if (!ok_var(variable, "TdsvWriteData"))
        return 0;
    DATASOURCE *source = variable->dsrc;
    if (!source || source->check != M_CHK_DSRC || source->state != M_DS_OPEN)
        return 0;
    Msswrite(source, variable);
    return source->state == M_DS_OPEN;
}

int32_t TdsvGetGlobalFlag(DSVAR *variable)
{
    return ok_var(variable, "TdsvGetGlobalFlag") ? variable->global : 0;
}

int32_t TdsvSetGlobalFlag(DSVAR *variable, int32_t flag)
{
    if (!ok_var(variable, "TdsvSetGlobalFlag") || (flag != 1 && flag != 2))
        return 0;
    variable->global = flag;
    return 1;
}

/* Binds the descriptor to the variable, unbinding it first from the one
 * it is bound to. */
int32_t TdsvAttachVdp(DSVAR *variable, VDP *descriptor)
{
    if (!ok_var(variable, "TdsvAttachVdp") || !VIvdvalid(descriptor, "TdsvAttachVdp"))
        return 0;
    if (bound_var(descriptor))
        MRBgphds(descriptor);
    MBgphds(variable, descriptor);
    return 1;
}

/* Unbinds the descriptor when it is bound to this variable (access mode 1
 * afterwards); a descriptor bound elsewhere or not at all stays. */
int32_t TdsvDetachVdp(DSVAR *variable, VDP *descriptor)
{
    if (!ok_var(variable, "TdsvDetachVdp") || !VIvdvalid(descriptor, "TdsvDetachVdp"))
        return 0;
    if (bound_var(descriptor) == variable) {
        MRBgphds(descriptor);
        VPvd_accmode(descriptor, 1);
    }
    return 1;
}

int32_t TdsvForEachVdp(DSVAR *variable, TdsvVdpFn fn, void *data)
{
    if (!variable || !fn)
        return 0;
    for (GVC *g = variable->refs; g;) {
        GVC *next = g->next;
        if (g->kind == M_GVC_VD)
            if (int32_t r = fn(reinterpret_cast<VDP *>(g->referent), data))
                return r;
        g = next;
    }
    return 0;
}

int32_t TdsvForEachRef(DSVAR *variable, TdsvRefFn fn, void *data)
{
    if (!variable || !fn)
        return 0;
    for (GVC *g = variable->refs; g;) {
        GVC *next = g->next;
        if (int32_t r = fn(g->referent, g->kind, data))
            return r;
        g = next;
    }
    return 0;
}

int32_t TdsvSetAuxData(DSVAR *variable, void *data, MauxRelease release)
{
    return ok_var(variable, "TdsvSetAuxData") ? MPvdsFcnData(variable, data, release) : 0;
}

void *TdsvGetAuxData(DSVAR *variable)
{
    return ok_var(variable, "TdsvGetAuxData") ? MGvdsFcnData(variable) : nullptr;
}

int32_t TdsvGetFcnArg(DSVAR *variable, int32_t type, int32_t n, int32_t *vtype, void *value)
{
    return ok_var(variable, "TdsvGetFcnArg") ? get_arg(var_call(variable, type), n, vtype, value) : 0;
}

int32_t TdsvSetFcnArg(DSVAR *variable, int32_t type, int32_t n, int32_t vtype, void *value)
{
    return ok_var(variable, "TdsvSetFcnArg") ? set_arg(var_call(variable, type), n, vtype, value) : 0;
}

int32_t TdsvClrFcnArg(DSVAR *variable, int32_t type, int32_t n)
{
    if (!ok_var(variable, "TdsvClrFcnArg"))
        return 0;
    FCN *call = var_call(variable, type);
    return call ? MRfcnArgValue(call, n) : 0;
}

int32_t TdsvGetFcnArgCnt(DSVAR *variable, int32_t type, int32_t *described, int32_t *extra)
{
    return ok_var(variable, "TdsvGetFcnArgCnt") ? get_arg_count(var_call(variable, type), described, extra) : 0;
}

char *TdsvGetFcnName(DSVAR *variable, int32_t type)
{
    if (!ok_var(variable, "TdsvGetFcnName"))
        return nullptr;
    FCN *call = var_call(variable, type);
    return call ? const_cast<char *>(MGfcnname(call)) : nullptr;
}

int32_t TdsvSetFcnByName(DSVAR *variable, int32_t type, const char *name)
{
    if (!ok_var(variable, "TdsvSetFcnByName"))
        return 0;
    DATASOURCE *source = variable->dsrc;
    const char *set = source && source->check == M_CHK_DSRC ? MGdsrcfdsname(source) : nullptr;
    return rebind_by_name(var_call(variable, type), set, type, name);
}

/* ============ Private data of function data sources ============ */

int32_t TfcnSetParams(void *record, void *data, MauxRelease release)
{
    if (!record)
        return 0;
    switch (MGcheckf(record)) {
    case M_CHK_DSRC: {
        DATASOURCE *source = static_cast<DATASOURCE *>(record);
        return source->type == M_DS_FUNCTION && MPdsrcFcnData(source, data, release) ? 1 : 0;
    }
    case M_CHK_DSVAR: {
        DSVAR *var = static_cast<DSVAR *>(record);
        DATASOURCE *source = var->dsrc;
        if (!source || source->check != M_CHK_DSRC || source->type != M_DS_FUNCTION)
            return 0;
        return MPvdsFcnData(var, data, release) ? 1 : 0;
    }
    default:
        return 0;
    }
}

void *TfcnGetParams(void *record)
{
    if (!record)
        return nullptr;
    switch (MGcheckf(record)) {
    case M_CHK_DSRC: {
        DATASOURCE *source = static_cast<DATASOURCE *>(record);
        return source->type == M_DS_FUNCTION ? MGdsrcFcnData(source) : nullptr;
    }
    case M_CHK_DSVAR: {
        DSVAR *var = static_cast<DSVAR *>(record);
        DATASOURCE *source = var->dsrc;
        if (!source || source->check != M_CHK_DSRC || source->type != M_DS_FUNCTION)
            return nullptr;
        return MGvdsFcnData(var);
    }
    default:
        return nullptr;
    }
}

int32_t TfdsSetParams(void *record, void *data, MauxRelease release)
{
    if (!record)
        return 0;
    switch (MGcheckf(record)) {
    case M_CHK_DSRC:
        return TdsSetAuxData(static_cast<DATASOURCE *>(record), data, release);
    case M_CHK_DSVAR:
        return TdsvSetAuxData(static_cast<DSVAR *>(record), data, release);
    default:
        return 0;
    }
}

void *TfdsGetParams(void *record)
{
    if (!record)
        return nullptr;
    switch (MGcheckf(record)) {
    case M_CHK_DSRC:
        return TdsGetAuxData(static_cast<DATASOURCE *>(record));
    case M_CHK_DSVAR:
        return TdsvGetAuxData(static_cast<DSVAR *>(record));
    default:
        return nullptr;
    }
}

/* ============ Variable descriptors bound to variables ============ */

DSVAR *TvdGetDataSourceVariable(VDP *descriptor)
{
    return VIvdvalid(descriptor, "TvdGetDataSourceVariable") ? bound_var(descriptor) : nullptr;
}

/* Binds the descriptor to the variable; returns the one it was bound to. */
DSVAR *TvdPutDataSourceVariable(VDP *descriptor, DSVAR *variable)
{
    const char *routine = "TvdPutDataSourceVariable";
    if (!VIvdvalid(descriptor, routine) || !ok_var(variable, routine))
        return nullptr;
    DSVAR *before = bound_var(descriptor);
    TdsvAttachVdp(variable, descriptor);
    return before;
}

/* Points the descriptor at a plain buffer (access mode 0), unbinding it
 * from its variable; returns the data it read before. */
void *TvdPutBuffer(VDP *descriptor, void *buffer)
{
    if (!VIvdvalid(descriptor, "TvdPutBuffer"))
        return nullptr;
    dm_buffer_handed_out();
    void *base = VGvdbase(descriptor);
    void *old = nullptr;
    switch (VGvd_accmode(descriptor)) {
    case 0:
        old = base;
        break;
    case 1:
        old = base ? *static_cast<void **>(base) : nullptr;
        break;
    case 3:
        if (DSVAR *var = static_cast<DSVAR *>(base)) {
            old = var->buffer;
            MRBgphds(descriptor);
        }
        break;
    default:
        break;
    }
    VPvd_accmode(descriptor, 0);
    VPvdbase(descriptor, buffer);
    return old;
}
