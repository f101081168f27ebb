/* The attribute tables of data sources (bdpsattrtab) and variables
 * (bdpattrtab) for the attribute engine: plain attributes, the function
 * rows of function data sources (names, chosen function, arguments,
 * declared names) and the hidden used-by queries of a variable. The dps and
 * dp attribute commands and dps-dpcreate pass them to BAttrDo. */
#include <stdio.h>
#include <string.h>

#include <string>

#include "brixa_internal.h"
#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_deque.h"
#include "qn_dynamic.h"
#include "qn_fcncall.h"
#include "qn_objects.h"
#include "qn_threshold.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"

// The null name ends the table. The extern "C" also gives it external linkage, which a const array
// at namespace scope would not have otherwise.
extern "C" const BAttrEnumEntry bfdsfuntypetab[] = {
    {"open", V_FDS_INIT, 0},   {"read", V_FDS_READ, 0},   {"close", V_FDS_TERM, 0},
    {"select", V_FDS_SELECT, 0}, {"write", V_FDS_WRITE, 0}, {"writeselect", V_FDS_WRITE_SELECT, 0},
    {nullptr, 0, 0},
};

namespace {

const BAttrEnumEntry da_ds_types[] = {
    {"process", M_DS_PROCESS, 0}, {"file", M_DS_FILE, 0},         {"constant", M_DS_CONSTANT, 0},
    {"function", M_DS_FUNCTION, 0}, {"memory", M_DS_MEMORY, 0}, {nullptr, 0, 0},
};

const BAttrEnumEntry da_ds_formats[] = {
    {"ascii", M_DS_ASCII, 0},
    {"binary", M_DS_BINARY, 0},
    {nullptr, 0, 0},
};

// Several names share a code: "int8" and "byte" both store 1, "int32" and "long" both store 5. A
// script may therefore read back a different name from the one it set.
const BAttrEnumEntry da_var_types[] = {
    {"unknown", 0, 1}, {"int8", 1, 0},  {"card8", 2, 0},  {"int16", 3, 0},  {"card16", 4, 0},  {"int32", 5, 0},
    {"card32", 6, 0},  {"float", 7, 0}, {"double", 8, 0}, {"text", 9, 0},   {"byte", 1, 0},    {"ubyte", 2, 0},
    {"short", 3, 0},   {"ushort", 4, 0}, {"long", 5, 0},  {"ulong", 6, 0},  {nullptr, 0, 0},
};

// Tcl_AppendResult stops at the first null, so a defaulted b or c ends the list early. A null text
// in the middle likewise drops whatever follows it.
void da_append(Tcl_Interp *interp, const char *a, const char *b = nullptr, const char *c = nullptr)
{
    Tcl_AppendResult(interp, a, b, c, (char *)nullptr);
}

// Returns 0 for success and 1 for failure, the convention of the handlers in both tables and not
// that of the library calls, many of which report success as 1. A null text is stored as an empty
// string.
int da_set_text(Tcl_Interp *interp, const char *variable, const char *text)
{
    return Tcl_SetVar(interp, variable, text ? text : "", TCL_LEAVE_ERR_MSG) ? 0 : 1;
}

int da_set_obj(Tcl_Interp *interp, const char *variable, Tcl_Obj *value)
{
    return Tcl_SetVar2Ex(interp, variable, nullptr, value, TCL_LEAVE_ERR_MSG) ? 0 : 1;
}

// Takes over the string: it is freed whether or not the variable could be set, so callers return
// straight away and must not touch it again.
int da_set_dstring(Tcl_Interp *interp, const char *variable, Tcl_DString *d)
{
    int r = da_set_text(interp, variable, Tcl_DStringValue(d));
    Tcl_DStringFree(d);
    return r;
}

// The attribute engine passes records as plain integers. The address is checked with BDpSeqValid
// before a handler uses it, and null tells the handler to report an invalid record.
DATASOURCE *da_source(intptr_t key)
{
    auto *ds = reinterpret_cast<DATASOURCE *>(key);
    return BDpSeqValid(ds) ? ds : nullptr;
}

DSVAR *da_var(intptr_t key)
{
    auto *v = reinterpret_cast<DSVAR *>(key);
    return BVarValid(v) ? v : nullptr;
}

// Always returns 1, so a handler can report and fail in one return statement.
int da_bad(Tcl_Interp *interp, const char *what)
{
    da_append(interp, what);
    return 1;
}

// False for null and for a source whose attributes cannot be read, so callers need no test of
// their own. Format and name are fetched only because the call fills them together with the type.
bool da_is_function(DATASOURCE *ds)
{
    int32_t type = 0, format = 0;
    char *name = nullptr;
    return ds && TdsGetAttributes(ds, &type, &format, &name) && type == M_DS_FUNCTION;
}

/* ---- The function family, shared by data sources and variables ------- */

/* The function calls of one record: a data source or a variable. */
struct DaFcnSide {
    DATASOURCE *ds;   /* the data source whose descriptor set applies */
    DSVAR *var;       /* null for the data source's own calls */
    bool applies;     /* the data source is a function data source */
};

DaFcnSide da_side_ds(intptr_t key)
{
    DATASOURCE *ds = da_source(key);
    return {ds, nullptr, da_is_function(ds)};
}

// Function calls of a variable depend on the type of the source that owns it, so that source is
// looked up here. An invalid variable gives null records and applies set to false.
DaFcnSide da_side_var(intptr_t key)
{
    DSVAR *v = da_var(key);
    DATASOURCE *ds = v ? TdsvGetDataSource(v) : nullptr;
    return {ds, v, v && da_is_function(ds)};
}

DaFcnSide da_side(const BAttrConverter *row, intptr_t key)
{
    /* Variable-level function types are 14 and above. */
    return row->argument >= M_DSV_FCN0 ? da_side_var(key) : da_side_ds(key);
}

// Kept apart from the applies flag because the two cases end differently: an invalid record is an
// error, while a valid record of another source type reads as empty and ignores writes.
bool da_valid_side(const BAttrConverter *row, intptr_t key)
{
    return row->argument >= M_DSV_FCN0 ? da_var(key) != nullptr : da_source(key) != nullptr;
}

const char *da_fcn_name(const DaFcnSide &s, int32_t type)
{
    return s.var ? TdsvGetFcnName(s.var, type) : TdsGetFcnName(s.ds, type);
}

// Both counts are zero after a failure, so callers can ignore the result and simply see a call
// without arguments.
bool da_arg_count(const DaFcnSide &s, int32_t type, int32_t *described, int32_t *extra)
{
    *described = *extra = 0;
    int32_t ok = s.var ? TdsvGetFcnArgCnt(s.var, type, described, extra)
                       : TdsGetFcnArgCnt(s.ds, type, described, extra);
    if (ok != 1) {
        *described = *extra = 0;
        return false;
    }
    return true;
}

FCN *da_call(const DaFcnSide &s, int32_t type)
{
    return s.var ? MGvdsfcncall(s.var, type) : MGdsrcfcncall(s.ds, type);
}

int da_get_fcnnames(Tcl_Interp *interp, const BAttrConverter *row, intptr_t, intptr_t key, const char *variable,
                    const char *)
{
    if (!da_valid_side(row, key))
        return da_bad(interp, " Invalid dp/dps.");
    DaFcnSide s = da_side(row, key);
    Tcl_DString d;
    Tcl_DStringInit(&d);
    FDS_DESC set = nullptr;
    const char *name = s.applies ? TdsGetFdsName(s.ds) : nullptr;
    // An unknown behaviour name or an empty descriptor set is no error; the variable then receives
    // an empty list.
    if (name && VIusrfds(name, &set) && set) {
        int32_t type = (int32_t)row->argument;
        // Index 0 asks the descriptor set for the number of functions, returned in the pointer
        // itself. The functions of that type follow as 1 to count.
        auto count = (intptr_t)MGfdsfcn(set, type, 0);
        for (intptr_t i = 1; i <= count; i++) {
            const char *n = MGfdsfcnname(MGfdsfcn(set, type, (int32_t)i));
            Tcl_DStringAppendElement(&d, n ? n : "");
        }
    }
    return da_set_dstring(interp, variable, &d);
}

int da_get_fcn(Tcl_Interp *interp, const BAttrConverter *row, intptr_t, intptr_t key, const char *variable,
               const char *)
{
    if (!da_valid_side(row, key))
        return da_bad(interp, " Invalid dp/dps.");
    DaFcnSide s = da_side(row, key);
    const char *name = s.applies ? da_fcn_name(s, (int32_t)row->argument) : nullptr;
    return da_set_text(interp, variable, name);
}

int da_set_fcn(Tcl_Interp *interp, const BAttrConverter *row, intptr_t, intptr_t key, const char *value,
               const char *)
{
    if (!da_valid_side(row, key))
        return da_bad(interp, " Invalid dp/dps.");
    DaFcnSide s = da_side(row, key);
    // Ignored without an error when the source is not a function source, so a script has to set
    // the type before it chooses functions.
    if (!s.applies)
        return 0;
    int32_t type = (int32_t)row->argument;
    const char *current = da_fcn_name(s, type);
    const char *v = value ? value : "";
    /* The data source rows skip an empty value; the variable rows hand it
     * on, so it fails unless the current name is empty too. */
    if (!s.var && !*v)
        return 0;
    // Writing back the current name ends here without a library call. A null current name compares
    // as empty, which is why an empty value passes for a variable that has no function yet.
    if (strcmp(v, current ? current : "") == 0)
        return 0;
    int32_t ok = s.var ? TdsvSetFcnByName(s.var, type, v) : TdsSetFcnByName(s.ds, type, v);
    if (ok != 1) {
        da_append(interp, " Unknown function '", v, "'.");
        return 1;
    }
    return 0;
}

// Returns the described arguments followed by the extra ones, numbered from 1 through both groups.
// With 2 described and 1 extra, argument 3 is the extra one. The list is empty for a source that
// is not a function source.
int da_get_fcnargs(Tcl_Interp *interp, const BAttrConverter *row, intptr_t, intptr_t key, const char *variable,
                   const char *)
{
    if (!da_valid_side(row, key))
        return da_bad(interp, " Invalid dp/dps.");
    DaFcnSide s = da_side(row, key);
    Tcl_DString d;
    Tcl_DStringInit(&d);
    if (s.applies) {
        int32_t type = (int32_t)row->argument, described = 0, extra = 0;
        da_arg_count(s, type, &described, &extra);
        for (int32_t n = 1; n <= described + extra; n++) {
            int32_t vtype = 0;
            union {
                DSVAR *dsvar;
                double number;
                int32_t integer;
                char *text;
            } value;
            // The fetch fills only the member that matches vtype, so clearing the union first
            // keeps bytes of the previous argument out of the next one.
            memset(&value, 0, sizeof value);
            int32_t ok = s.var ? TdsvGetFcnArg(s.var, type, n, &vtype, &value)
                               : TdsGetFcnArg(s.ds, type, n, &vtype, &value);
            if (ok != 1) {
                da_append(interp, s.var ? " Argument getch failed." : " Argument fetch failed.");
                Tcl_DStringFree(&d);
                return 1;
            }
            // The library delivers a 32-bit integer, but the converter is handed a long for that
            // kind, so it is widened into a variable of its own. The other kinds are passed in the
            // union as fetched.
            long integer = value.integer;
            void *pointer = vtype == B_FUNARG_INTEGER ? static_cast<void *>(&integer) : static_cast<void *>(&value);
            if (BAttrFunArg2Str(interp, &d, vtype, pointer)) {
                Tcl_DStringFree(&d);
                return 1;
            }
        }
    }
    return da_set_dstring(interp, variable, &d);
}

// Replaces the argument list in two passes: the given values are set from 1 upwards, then leftover
// extra arguments are cleared. It stops at the first failure, and arguments set before that point
// keep their new values.
int da_set_fcnargs(Tcl_Interp *interp, const BAttrConverter *row, intptr_t, intptr_t key, const char *value,
                   const char *)
{
    if (!da_valid_side(row, key))
        return da_bad(interp, " Invalid dp/dps.");
    DaFcnSide s = da_side(row, key);
    if (!s.applies)
        return 0;
    int32_t type = (int32_t)row->argument, described = 0, extra = 0;
    da_arg_count(s, type, &described, &extra);
    int count = 0;
    const char **items = nullptr;
    int failed = 0;
    if (Tcl_SplitList(nullptr, value ? value : "", &count, &items) != TCL_OK) {
        da_append(interp, " Function argument conversion failed.");
        failed = 1;
        count = 0;
        items = nullptr;
    }
    // Only the described arguments are required. With 2 described and 1 extra, a list of 2 is
    // accepted and argument 3 is cleared later, while a list of 1 is refused before anything
    // changes.
    if (count < described) {
        da_append(interp, " Too few arguments specified.");
        failed = 1;
    }
    if (failed) {
        if (items)
            Tcl_Free(reinterpret_cast<char *>(items));
        return 1;
    }
    for (int i = 1; i <= count; i++) {
        int vtype = 0;
        union {
            long integer;
            double number;
            const char *text;
            DSVAR *dsvar;
        } parsed;
        memset(&parsed, 0, sizeof parsed);
        if (BAttrStr2FunArg(interp, items[i - 1], &vtype, &parsed)) {
            Tcl_Free(reinterpret_cast<char *>(items));
            return 1;
        }
        // The parser delivers integers as long while the setter takes 32 bits. Copying member to
        // member narrows the value properly, where passing the long's address would pick a half
        // that depends on byte order.
        union {
            int32_t integer;
            double number;
            const char *text;
            DSVAR *dsvar;
        } stored;
        memset(&stored, 0, sizeof stored);
        switch (vtype) {
        case B_FUNARG_INTEGER: stored.integer = (int32_t)parsed.integer; break;
        case B_FUNARG_DOUBLE: stored.number = parsed.number; break;
        case B_FUNARG_TEXT: stored.text = parsed.text; break;
        // Any kind other than the three named is stored as a variable pointer.
        default: stored.dsvar = parsed.dsvar; break;
        }
        int32_t ok = s.var ? TdsvSetFcnArg(s.var, type, i, vtype, &stored)
                           : TdsSetFcnArg(s.ds, type, i, vtype, &stored);
        if (ok != 1) {
            Tcl_Free(reinterpret_cast<char *>(items));
            return 1;
        }
    }
    Tcl_Free(reinterpret_cast<char *>(items));
    // Runs from the last argument down to count + 1: with 2 described, 3 extra and 3 given, it
    // clears 5 and then 4. Since count is at least described, no required argument is ever
    // cleared.
    for (int32_t n = described + extra; n > count; n--) {
        int32_t ok = s.var ? TdsvClrFcnArg(s.var, type, n) : TdsClrFcnArg(s.ds, type, n);
        if (ok != 1) {
            char number[32];
            snprintf(number, sizeof number, " %d.", (int)n);
            da_append(interp, " Cannot delete", number, " argument.");
            return 1;
        }
    }
    return 0;
}

// Gives the names of the described arguments, not their number, although the table labels the row
// "Integer". An unnamed argument adds an empty element, so the list length still tells how many
// values the matching args row needs.
int da_get_reqargs(Tcl_Interp *interp, const BAttrConverter *row, intptr_t, intptr_t key, const char *variable,
                   const char *)
{
    if (!da_valid_side(row, key))
        return da_bad(interp, " Invalid dp/dps.");
    DaFcnSide s = da_side(row, key);
    Tcl_DString d;
    Tcl_DStringInit(&d);
    if (s.applies) {
        int32_t type = (int32_t)row->argument, described = 0, extra = 0;
        da_arg_count(s, type, &described, &extra);
        FCN *call = da_call(s, type);
        for (int32_t n = 1; call && n <= described; n++) {
            ARG *arg = MGfcnarg(call, n);
            const char *name = arg ? MGargname(arg) : nullptr;
            Tcl_DStringAppendElement(&d, name ? name : "");
        }
    }
    return da_set_dstring(interp, variable, &d);
}

/* ---- Data source rows -------------------------------------------------------- */

int ds_get_type(Tcl_Interp *interp, const BAttrConverter *row, intptr_t, intptr_t key, const char *variable,
                const char *)
{
    DATASOURCE *ds = da_source(key);
    if (!ds)
        return da_bad(interp, " Invalid dps.");
    int32_t type = 0, format = 0;
    char *name = nullptr;
    TdsGetAttributes(ds, &type, &format, &name);
    // One handler serves two rows: argument 0 reads the type and 1 the format, and each row brings
    // the enum table that fits its value.
    int32_t v = row->argument ? format : type;
    return da_set_text(interp, variable, BAttrVal2Str(row->enumTable, v, "unknown"));
}

int ds_set_type(Tcl_Interp *interp, const BAttrConverter *row, intptr_t, intptr_t key, const char *value,
                const char *)
{
    DATASOURCE *ds = da_source(key);
    if (!ds)
        return da_bad(interp, " Invalid dps.");
    int32_t v = 0;
    // An unknown word fails here before the source is touched.
    if (!BAttrStr2Val(row->enumTable, value, &v))
        return 1;
    // The row argument picks the field to change. The other fields get -1, for the name a pointer
    // with that value, so the call alters only one of them.
    if (row->argument)
        TdsEditAttributes(ds, -1, v, reinterpret_cast<const char *>(-1));
    else
        TdsEditAttributes(ds, v, -1, reinterpret_cast<const char *>(-1));
    return 0;
}

int ds_get_name(Tcl_Interp *interp, const BAttrConverter *, intptr_t, intptr_t key, const char *variable,
                const char *)
{
    DATASOURCE *ds = da_source(key);
    if (!ds)
        return da_bad(interp, " Invalid dps.");
    return BAttrSetVar(interp, variable, TdsGetName(ds), battremptystr, 0);
}

int ds_set_name(Tcl_Interp *interp, const BAttrConverter *, intptr_t, intptr_t key, const char *value,
                const char *)
{
    DATASOURCE *ds = da_source(key);
    if (!ds)
        return da_bad(interp, " Invalid dps.");
    // An empty name is ignored and reported as success, so a source cannot lose its name this way.
    // The Latin-1 copy has to live until the edit call returns.
    if (value && *value) {
        std::string latin1 = bx_from_utf(value);
        TdsEditAttributes(ds, -1, -1, latin1.c_str());
    }
    return 0;
}

int ds_get_behavior(Tcl_Interp *interp, const BAttrConverter *, intptr_t, intptr_t key, const char *variable,
                    const char *)
{
    DATASOURCE *ds = da_source(key);
    if (!ds)
        return da_bad(interp, " Invalid dps.");
    return da_set_text(interp, variable, da_is_function(ds) ? TdsGetFdsName(ds) : "");
}

int ds_set_behavior(Tcl_Interp *interp, const BAttrConverter *, intptr_t, intptr_t key, const char *value,
                    const char *)
{
    DATASOURCE *ds = da_source(key);
    if (!ds)
        return da_bad(interp, " Invalid dps.");
    // A behaviour has a meaning only for function sources. For other types, and for an empty
    // value, the write succeeds without doing anything.
    if (!da_is_function(ds) || !value || !*value)
        return 0;
    if (TdsSetFdsByName(ds, value) != 1) {
        da_append(interp, " Bad behaviour specified.");
        return 1;
    }
    return 0;
}

int ds_get_parent(Tcl_Interp *interp, const BAttrConverter *, intptr_t, intptr_t key, const char *variable,
                  const char *)
{
    DATASOURCE *ds = da_source(key);
    if (!ds)
        return da_bad(interp, " Invalid dps.");
    // A null instance is written as "vi-0", not as an empty text, and BStr2Vinst turns that back
    // into null.
    return da_set_text(interp, variable, BVinst2Str(VinstFromDpSeq(ds)));
}

/* ---- Variable rows --------------------------------------------------------------- */

struct DaAttrs {
    char *name = nullptr;
    int32_t type = 0, rows = 0, columns = 0, delimiter = 0;
};

DaAttrs dv_attrs(DSVAR *v)
{
    DaAttrs a;
    TdsvGetAttributes(v, &a.name, &a.type, &a.rows, &a.columns, &a.delimiter);
    return a;
}

// A marker for "leave the name as it is", not a string: it must only be handed to
// TdsvEditAttributes and never be read through.
const char *const dv_keep_name = reinterpret_cast<const char *>(-1);

// Callback for TdsvForEachVdp; data points to the new type code, which must stay alive for the
// whole walk.
int32_t dv_set_vdp_type(VDP *vdp, void *data)
{
    VPvdtype(vdp, *static_cast<int32_t *>(data));
    return 0;
}

struct DvDim {
    int32_t count;
    bool rows;
};

// The descriptor takes its dimensions as one group, so the present ones are read first and only
// the wanted one is replaced. With 10 samples of 3 by 4 and a new row count of 5, it writes back
// 10, 5, 4.
int32_t dv_set_vdp_dim(VDP *vdp, void *data)
{
    auto *dim = static_cast<DvDim *>(data);
    int32_t samples = 0, d2 = 0, d1 = 0;
    VGvddim(vdp, &samples, &d2, &d1);
    if (dim->rows)
        d2 = dim->count;
    else
        d1 = dim->count;
    VPvddim(vdp, samples, d2, d1);
    return 0;
}

int dv_get_type(Tcl_Interp *interp, const BAttrConverter *, intptr_t, intptr_t key, const char *variable,
                const char *)
{
    DSVAR *v = da_var(key);
    if (!v)
        return da_bad(interp, " Invalid dp.");
    return da_set_text(interp, variable, BAttrVal2Str(da_var_types, TdsvGetType(v), "unknown"));
}

int dv_set_type(Tcl_Interp *interp, const BAttrConverter *, intptr_t, intptr_t key, const char *value,
                const char *)
{
    DSVAR *v = da_var(key);
    if (!v)
        return da_bad(interp, " Invalid dp.");
    int32_t type = 0;
    if (!BAttrStr2Val(da_var_types, value, &type))
        return 1;
    DaAttrs a = dv_attrs(v);
    // The present delimiter is read beforehand and passed along with the new type, so it has the
    // same value after the edit.
    TdsvEditAttributes(v, dv_keep_name, type, -1, -1, a.delimiter);
    /* "unknown" (0) leaves the variable untyped. A type qnkit did not take
     * is reported, not claimed. */
    if (TdsvGetType(v) != type) {
        da_append(interp, " Cannot set type.");
        return 1;
    }
    // The descriptors that show this variable carry their own copy of the type. They are updated
    // only after the variable has taken it, so a refused type leaves them as they were.
    TdsvForEachVdp(v, dv_set_vdp_type, &type);
    return 0;
}

int dv_get_name(Tcl_Interp *interp, const BAttrConverter *, intptr_t, intptr_t key, const char *variable,
                const char *)
{
    DSVAR *v = da_var(key);
    if (!v)
        return da_bad(interp, " Invalid dp.");
    return BAttrSetVar(interp, variable, TdsvGetName(v), battremptystr, 0);
}

int dv_set_name(Tcl_Interp *interp, const BAttrConverter *, intptr_t, intptr_t key, const char *value,
                const char *)
{
    DSVAR *v = da_var(key);
    if (!v)
        return da_bad(interp, " Invalid dp.");
    if (value && *value) {
        // Converted because the library keeps Latin-1 names while Tcl passes UTF-8. As with the
        // name of a data source, an empty value leaves the old name in place.
        std::string latin1 = bx_from_utf(value);
        TdsvEditAttributes(v, latin1.c_str(), -1, -1, -1, -1);
    }
    return 0;
}

/* rows (argument 0) and columns (argument 1). */
int dv_get_dim(Tcl_Interp *interp, const BAttrConverter *row, intptr_t, intptr_t key, const char *variable,
               const char *)
{
    DSVAR *v = da_var(key);
    if (!v)
        return da_bad(interp, " Invalid dp.");
    DaAttrs a = dv_attrs(v);
    return da_set_obj(interp, variable, Tcl_NewIntObj(row->argument ? a.columns : a.rows));
}

int dv_set_dim(Tcl_Interp *interp, const BAttrConverter *row, intptr_t, intptr_t key, const char *value,
               const char *)
{
    DSVAR *v = da_var(key);
    if (!v)
        return da_bad(interp, " Invalid dp.");
    int n = 0;
    bool rows = row->argument == 0;
    // Zero and negative sizes are refused together with text that is no integer, before the
    // variable or any descriptor changes.
    if (Tcl_GetInt(interp, value, &n) != TCL_OK || n < 1) {
        da_append(interp, rows ? ", bad row argument." : ", bad column argument.");
        return 1;
    }
    if (rows)
        TdsvEditAttributes(v, dv_keep_name, -1, n, -1, -1);
    else
        TdsvEditAttributes(v, dv_keep_name, -1, -1, n, -1);
    // dim lives on this stack frame, which is enough because the walk over the descriptors
    // finishes before the handler returns.
    DvDim dim = {n, rows};
    TdsvForEachVdp(v, dv_set_vdp_dim, &dim);
    return 0;
}

int dv_get_delimiter(Tcl_Interp *interp, const BAttrConverter *, intptr_t, intptr_t key, const char *variable,
                     const char *)
{
    DSVAR *v = da_var(key);
    if (!v)
        return da_bad(interp, " Invalid dp.");
    DaAttrs a = dv_attrs(v);
    // A delimiter of 0 makes an empty string, which matches dv_set_delimiter storing 0 for an
    // empty value. Codes above 127 become two bytes of UTF-8 in the next step.
    char text[2] = {(char)a.delimiter, 0};
    std::string utf = bx_to_utf(text);
    return da_set_text(interp, variable, utf.c_str());
}

int dv_set_delimiter(Tcl_Interp *interp, const BAttrConverter *, intptr_t, intptr_t key, const char *value,
                     const char *)
{
    DSVAR *v = da_var(key);
    if (!v)
        return da_bad(interp, " Invalid dp.");
    std::string latin1 = bx_from_utf(value ? value : "");
    // Only the first character counts, so "; " stores the semicolon. The unsigned cast matters for
    // characters above 127: with a signed char, 0xFF would turn into -1, the value the other
    // setters pass for a field they do not change.
    TdsvEditAttributes(v, dv_keep_name, -1, -1, -1, latin1.empty() ? 0 : (unsigned char)latin1[0]);
    return 0;
}

int dv_get_global(Tcl_Interp *interp, const BAttrConverter *, intptr_t, intptr_t key, const char *variable,
                  const char *)
{
    DSVAR *v = da_var(key);
    if (!v)
        return da_bad(interp, " Invalid dp.");
    // The library's flag is not a plain boolean: dv_set_global writes 2 for true and 1 for false,
    // and anything but 2 reads as false.
    return da_set_obj(interp, variable, Tcl_NewBooleanObj(TdsvGetGlobalFlag(v) == 2));
}

int dv_set_global(Tcl_Interp *interp, const BAttrConverter *, intptr_t, intptr_t key, const char *value,
                  const char *)
{
    DSVAR *v = da_var(key);
    if (!v)
        return da_bad(interp, " Invalid dp.");
    int b = 0;
    if (BAttr2Bool(interp, value, &b, "Bad global flag."))
        return 1;
    if (TdsvSetGlobalFlag(v, b ? 2 : 1) != 1) {
        da_append(interp, " Cannot set global flag.");
        return 1;
    }
    return 0;
}

int dv_get_initval(Tcl_Interp *interp, const BAttrConverter *, intptr_t, intptr_t key, const char *variable,
                   const char *)
{
    DSVAR *v = da_var(key);
    if (!v)
        return da_bad(interp, " Invalid dp.");
    return da_set_obj(interp, variable, Tcl_NewDoubleObj(MGvdsinitval(v)));
}

int dv_set_initval(Tcl_Interp *interp, const BAttrConverter *, intptr_t, intptr_t key, const char *value,
                   const char *)
{
    DSVAR *v = da_var(key);
    if (!v)
        return da_bad(interp, " Invalid dp.");
    double d = 0.0;
    // No interpreter is passed, so Tcl leaves no message of its own and the result carries only
    // the one worded here.
    if (Tcl_GetDouble(nullptr, value, &d) != TCL_OK) {
        da_append(interp, " Invalid initial value '", value, "'.");
        return 1;
    }
    if (TdsvSetInitialValue(v, d) != 1) {
        da_append(interp, " Cannot set initial value.");
        return 1;
    }
    return 0;
}

int dv_get_parent(Tcl_Interp *interp, const BAttrConverter *, intptr_t, intptr_t key, const char *variable,
                  const char *)
{
    DSVAR *v = da_var(key);
    if (!v)
        return da_bad(interp, " Invalid dp.");
    return da_set_text(interp, variable, BDpSeq2Str(TdsvGetDataSource(v)));
}

/* ---- Used-by queries --------------------------------------------------------------- */

constexpr int32_t dv_type_deque = 7;
// dv_visit compares these codes with the result of VOobType, so they have to match the library's
// numbering.
constexpr int32_t dv_type_threshold = 23;
constexpr int32_t dv_type_vdobject = 24;
constexpr int32_t dv_type_dynamic = 37;
/* Bounds the walk over parents: a cycle of parents never ends it. */
constexpr int dv_max_depth = 64;

typedef int (*DvPredicate)(VOhandle ob);

// State of one used-by walk. For threshold tables and dynamic objects descend is asked first, and
// report only when descend says no. An object that is passed through is therefore not listed
// itself.
struct DvUsedBy {
    Tcl_DString list;
    DvPredicate descend;
    DvPredicate report;
    // Length of the current chain of nested visits, not the number of objects seen so far.
    int depth;
};

int dv_always(VOhandle) { return 1; }
int dv_never(VOhandle) { return 0; }
int dv_is_threshold(VOhandle ob) { return VOttValid(ob) ? 1 : 0; }
int dv_is_dynamic(VOhandle ob) { return VOdyValid(ob) ? 1 : 0; }

// Declared ahead because dv_visit and dv_visit_entry call each other.
void dv_visit(DvUsedBy *u, VOhandle ob);

int32_t dv_visit_entry(VOhandle ob, intptr_t data)
{
    dv_visit(reinterpret_cast<DvUsedBy *>(data), ob);
    return 0;
}

// Climbs from a parent object towards the objects the query asks for. Deques and vdobjects are
// always passed through, threshold tables and dynamic objects only if descend allows it, and other
// objects are listed if report accepts them. Nothing remembers visited objects, so one that is
// reached by two paths is listed twice.
void dv_visit(DvUsedBy *u, VOhandle ob)
{
    // Null, invalid handles and chains that grow too long end quietly, so the list holds what was
    // found up to then.
    if (!ob || !VOobValid(ob) || u->depth >= dv_max_depth)
        return;
    u->depth++;
    switch (VOobType(ob)) {
    case dv_type_deque:
        VOdqTraverse(ob, dv_visit_entry, reinterpret_cast<intptr_t>(u));
        break;
    case dv_type_threshold:
        if (u->descend(ob))
            dv_visit(u, VOttGetParent(ob));
        else if (u->report(ob))
            Tcl_DStringAppendElement(&u->list, BObject2Str(ob));
        break;
    case dv_type_vdobject:
        dv_visit(u, VOvdGetParent(ob));
        break;
    case dv_type_dynamic:
        if (u->descend(ob))
            VOdyParentTraverse(ob, dv_visit_entry, reinterpret_cast<intptr_t>(u));
        else if (u->report(ob))
            Tcl_DStringAppendElement(&u->list, BObject2Str(ob));
        break;
    default:
        if (u->report(ob))
            Tcl_DStringAppendElement(&u->list, BObject2Str(ob));
    }
    // Balances the increment above, so that siblings in a deque each start from the same depth.
    u->depth--;
}

int32_t dv_visit_vdp(VDP *vdp, void *data)
{
    /* The parent is an object handle or a data group record; only a word
     * that fits a handle and that the handle decoder accepts is visited. */
    auto word = reinterpret_cast<uintptr_t>(VGvdparent(vdp));
    // On a 64-bit platform this drops record addresses above 4 GiB before the cast could cut them
    // down to an unrelated handle. Smaller words still have to pass VOobValid in dv_visit.
    if (word && word <= UINT32_MAX)
        dv_visit(static_cast<DvUsedBy *>(data), (VOhandle)word);
    return 0;
}

/* argument: 0 all objects, 1 threshold tables, 2 dynamic objects. */
int dv_get_usedby(Tcl_Interp *interp, const BAttrConverter *row, intptr_t, intptr_t key, const char *variable,
                  const char *)
{
    DSVAR *v = da_var(key);
    if (!v)
        return da_bad(interp, " Invalid dp.");
    DvUsedBy u;
    Tcl_DStringInit(&u.list);
    u.depth = 0;
    // Case 1 lists threshold tables and goes no further. Case 2 climbs through threshold tables to
    // list the dynamic objects above them. The default climbs through both kinds and lists the
    // objects at the end of each chain, so the tables themselves do not appear there.
    switch (row->argument) {
    case 1: u.descend = dv_never; u.report = dv_is_threshold; break;
    case 2: u.descend = dv_is_threshold; u.report = dv_is_dynamic; break;
    default: u.descend = dv_always; u.report = dv_always; break;
    }
    TdsvForEachVdp(v, dv_visit_vdp, &u);
    return da_set_dstring(interp, variable, &u.list);
}

struct DvRefs {
    Tcl_DString list;
    int32_t kind;
};

// Called for each reference to the variable; entries of the other kind are skipped, because the
// type of referent depends on kind and it must not be cast before that is known.
int32_t dv_visit_ref(intptr_t referent, int32_t kind, void *data)
{
    auto *r = static_cast<DvRefs *>(data);
    if (kind != r->kind)
        return 0;
    if (kind == M_GVC_OBJECT) {
        if ((uintptr_t)referent <= UINT32_MAX)
            Tcl_DStringAppendElement(&r->list, BObject2Str((VOhandle)referent));
    } else {
        /* The referent of an argument entry is the argument; its call
         * belongs to the data source listed. */
        auto *arg = reinterpret_cast<ARG *>(referent);
        // The tag in check is compared before the owner is followed, so a record that is not an
        // argument adds nothing. A source appears once per argument that refers to the variable,
        // so it may be listed several times.
        if (arg && arg->check == M_CHK_ARG && arg->owner)
            Tcl_DStringAppendElement(&r->list, BDpSeq2Str(MGfcnmyds(arg->owner)));
    }
    return 0;
}

/* argument: the reference kind, 2 objects (rules), 1 function arguments. */
int dv_get_refs(Tcl_Interp *interp, const BAttrConverter *row, intptr_t, intptr_t key, const char *variable,
                const char *)
{
    DSVAR *v = da_var(key);
    if (!v)
        return da_bad(interp, " Invalid dp.");
    DvRefs r;
    Tcl_DStringInit(&r.list);
    r.kind = (int32_t)row->argument;
    TdsvForEachRef(v, dv_visit_ref, &r);
    // Also sets the variable when nothing matched, so a script sees an empty list and no error.
    return da_set_dstring(interp, variable, &r.list);
}

} // namespace

// Names the parts that differ between rows and fills the remaining slots with null. Handlers come
// in the order read, write; a null write handler belongs to a row that can only be queried.
#define DA_ROW(name, type, en, rd, wr, arg) {name, type, en, rd, wr, nullptr, nullptr, nullptr, arg, nullptr}

// The last column means what the row's handlers make of it: type or format in the first two rows,
// a function type in the fcn rows. Those function types must lie below M_DSV_FCN0, because da_side
// takes anything from there on as a variable and would cast the key to the wrong record. The row
// with a null name ends the table.
extern "C" const BAttrConverter bdpsattrtab[] = {
    DA_ROW("type", "Datapoint Sequence Type", da_ds_types, ds_get_type, ds_set_type, 0),
    DA_ROW("format", "Datapoint Sequence Format", da_ds_formats, ds_get_type, ds_set_type, 1),
    DA_ROW("name", "String", nullptr, ds_get_name, ds_set_name, 0),
    DA_ROW("behavior", "Behavior", nullptr, ds_get_behavior, ds_set_behavior, 0),
    DA_ROW("parent", "View Instance", nullptr, ds_get_parent, nullptr, 0),
    DA_ROW("openfcnnames", "Function List", nullptr, da_get_fcnnames, nullptr, V_FDS_INIT),
    DA_ROW("readfcnnames", "Function List", nullptr, da_get_fcnnames, nullptr, V_FDS_READ),
    DA_ROW("closefcnnames", "Function List", nullptr, da_get_fcnnames, nullptr, V_FDS_TERM),
    DA_ROW("writefcnnames", "Function List", nullptr, da_get_fcnnames, nullptr, V_FDS_WRITE),
    DA_ROW("openfcn", "Function", nullptr, da_get_fcn, da_set_fcn, V_FDS_INIT),
    DA_ROW("readfcn", "Function", nullptr, da_get_fcn, da_set_fcn, V_FDS_READ),
    DA_ROW("closefcn", "Function", nullptr, da_get_fcn, da_set_fcn, V_FDS_TERM),
    DA_ROW("writefcn", "Function", nullptr, da_get_fcn, da_set_fcn, V_FDS_WRITE),
    DA_ROW("openfcnargs", "Function Arguments", nullptr, da_get_fcnargs, da_set_fcnargs, V_FDS_INIT),
    DA_ROW("readfcnargs", "Function Arguments", nullptr, da_get_fcnargs, da_set_fcnargs, V_FDS_READ),
    DA_ROW("closefcnargs", "Function Arguments", nullptr, da_get_fcnargs, da_set_fcnargs, V_FDS_TERM),
    DA_ROW("writefcnargs", "Function Arguments", nullptr, da_get_fcnargs, da_set_fcnargs, V_FDS_WRITE),
    DA_ROW("reqopenfcnargs", "Integer", nullptr, da_get_reqargs, nullptr, V_FDS_INIT),
    DA_ROW("reqreadfcnargs", "Integer", nullptr, da_get_reqargs, nullptr, V_FDS_READ),
    DA_ROW("reqclosefcnargs", "Integer", nullptr, da_get_reqargs, nullptr, V_FDS_TERM),
    DA_ROW("reqwritefcnargs", "Integer", nullptr, da_get_reqargs, nullptr, V_FDS_WRITE),
    DA_ROW(nullptr, nullptr, nullptr, nullptr, nullptr, 0),
};

// Shares the da_ handlers with the table above; here the select types, from M_DSV_FCN0 up, make
// them treat the key as a variable. In the used-by rows the last column picks the case in
// dv_get_usedby or the reference kind in dv_get_refs.
extern "C" const BAttrConverter bdpattrtab[] = {
    DA_ROW("type", "Datatype", da_var_types, dv_get_type, dv_set_type, 0),
    DA_ROW("name", "String", nullptr, dv_get_name, dv_set_name, 0),
    DA_ROW("rows", "Integer", nullptr, dv_get_dim, dv_set_dim, 0),
    DA_ROW("columns", "Integer", nullptr, dv_get_dim, dv_set_dim, 1),
    DA_ROW("delimiter", "String", nullptr, dv_get_delimiter, dv_set_delimiter, 0),
    DA_ROW("global", "Boolean", nullptr, dv_get_global, dv_set_global, 0),
    DA_ROW("initval", "Double", nullptr, dv_get_initval, dv_set_initval, 0),
    DA_ROW("parent", "Datapoint Sequence", nullptr, dv_get_parent, nullptr, 0),
    DA_ROW("selectfcnnames", "Function List", nullptr, da_get_fcnnames, nullptr, V_FDS_SELECT),
    DA_ROW("selectfcn", "Function", nullptr, da_get_fcn, da_set_fcn, V_FDS_SELECT),
    DA_ROW("selectfcnargs", "Function Arguments", nullptr, da_get_fcnargs, da_set_fcnargs, V_FDS_SELECT),
    DA_ROW("reqselectfcnargs", "Integer", nullptr, da_get_reqargs, nullptr, V_FDS_SELECT),
    DA_ROW("wselectfcnnames", "Function List", nullptr, da_get_fcnnames, nullptr, V_FDS_WRITE_SELECT),
    DA_ROW("wselectfcn", "Function", nullptr, da_get_fcn, da_set_fcn, V_FDS_WRITE_SELECT),
    DA_ROW("wselectfcnargs", "Function Arguments", nullptr, da_get_fcnargs, da_set_fcnargs, V_FDS_WRITE_SELECT),
    DA_ROW("reqwselectfcnargs", "Integer", nullptr, da_get_reqargs, nullptr, V_FDS_WRITE_SELECT),
    DA_ROW("-usedby", "Object", nullptr, dv_get_usedby, nullptr, 0),
    DA_ROW("-usedbytt", "Threshold Table", nullptr, dv_get_usedby, nullptr, 1),
    DA_ROW("-usedbydfs", "Dynamic Feature Set", nullptr, dv_get_usedby, nullptr, 2),
    DA_ROW("-usedbyru", "Rule", nullptr, dv_get_refs, nullptr, M_GVC_OBJECT),
    DA_ROW("-usedbydps", "Datapoint Sequence", nullptr, dv_get_refs, nullptr, M_GVC_ARG),
    DA_ROW(nullptr, nullptr, nullptr, nullptr, nullptr, 0),
};
