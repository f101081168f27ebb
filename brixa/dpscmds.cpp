/* The data source ("dps") and variable ("dp") commands, the first of the
 * extension's command tables: validity, the open/read/write/close cycle,
 * listing, creation, cloning, deletion, reordering, element access and the
 * attribute commands, plus the two behaviour commands. Every handle is
 * checked against the registry of live records before it is used. */
#include <string.h>

#include "brixa_internal.h"
#include "qn_dsapi.h"
#include "qn_registry.h"

namespace {

// The common shape of the source calls that take one data source and return an int, so the command
// table can carry any of them as client data and one handler, dc_dps_call, can run them.
typedef int (*DcDpSeqFn)(DATASOURCE *source);

// Replaces the whole result. TCL_VOLATILE makes Tcl copy the text at once, so the caller need not
// keep its buffer alive or unchanged afterwards.
void dc_set(Tcl_Interp *interp, const char *text) { Tcl_SetResult(interp, const_cast<char *>(text), TCL_VOLATILE); }

// Adds to the result already there, where dc_set replaces it. With argv[1] as foo, the pieces "Bad
// dps '", foo and "'." join to Bad dps 'foo'.
void dc_append(Tcl_Interp *interp, const char *a, const char *b = nullptr, const char *c = nullptr)
{
    // Tcl_AppendResult stops at the first null pointer, so an omitted b or c ends the list early
    // and the final null ends a full one.
    Tcl_AppendResult(interp, a, b, c, (char *)nullptr);
}

/* A dps argument: a live data source that the interpreter may reach (a
 * safe interpreter only those of its own view instances). */
DATASOURCE *dc_source(Tcl_Interp *interp, const char *text)
{
    // Text2DpSeq gives null for text that names no live source, and the test for null comes first
    // so that the reach check sees live records only.
    DATASOURCE *ds = Text2DpSeq(text);
    return ds && BxDpsReachable(interp, ds) ? ds : nullptr;
}

/* A dp argument: the parse, then the live-record check, so a forged or
 * released handle never reaches qnkit; then the reach of its source. */
DSVAR *dc_var(Tcl_Interp *interp, const char *text)
{
    DSVAR *v = BStr2Var(text);
    // This also turns away a null from the parse. It must stay ahead of the reach check, which
    // asks the record for its data source.
    if (!BVarValid(v))
        return nullptr;
    if (Tcl_IsSafe(interp) && !BxDpsReachable(interp, TdsvGetDataSource(v)))
        return nullptr;
    return v;
}

// Lists the behaviour names as a Tcl list, one element per name, so a name with spaces stays one
// element.
int dc_behaviors(ClientData, Tcl_Interp *interp, int, const char **)
{
    Tcl_ResetResult(interp);
    // Index 0 yields the count and the indexes from 1 yield names, passed back as an integer that
    // holds the pointer. With a count of 3 the loop asks for 1, 2 and 3, and an index with a null
    // name is left out.
    auto count = VIfdsindex(0);
    for (intptr_t i = 1; i <= count; i++) {
        const char *name = reinterpret_cast<const char *>(VIfdsindex((int32_t)i));
        if (name)
            Tcl_AppendElement(interp, name);
    }
    return TCL_OK;
}

int dc_argtypes(ClientData, Tcl_Interp *interp, int, const char **)
{
    Tcl_DString d;
    Tcl_DStringInit(&d);
    BAttrFunArgTypes(&d);
    // Tcl_DStringResult moves the string into the result and leaves d empty, so d needs no
    // Tcl_DStringFree.
    Tcl_DStringResult(interp, &d);
    return TCL_OK;
}

// A bad handle is an answer here, not an error: text that does not parse, a released source and
// one out of reach all give false.
int dc_dps_valid(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    return BTcl_SetBoolResult(interp, dc_source(interp, argv[1]) != nullptr);
}

int dc_dps_reorder(ClientData, Tcl_Interp *interp, int argc, const char **argv)
{
    DATASOURCE *ds = dc_source(interp, argv[1]);
    if (!ds) {
        dc_append(interp, "Bad dps '", argv[1], "'.");
        return TCL_ERROR;
    }
    DATASOURCE *before = nullptr;
    // With one argument, before stays null and BDpSeqReorder skips its same-list test. A second
    // argument that names no source is an error and is not treated as if it were absent.
    if (argc > 2) {
        before = dc_source(interp, argv[2]);
        if (!before) {
            dc_append(interp, "Bad dps '", argv[2], "'.");
            return TCL_ERROR;
        }
    }
    if (!BDpSeqReorder(ds, before)) {
        dc_append(interp, "Both dps's not in same view.");
        return TCL_ERROR;
    }
    Tcl_ResetResult(interp);
    return TCL_OK;
}

// Serves every command that is one call on one source. The client data holds the function to run,
// so a new command of this kind needs only a table row.
int dc_dps_call(ClientData clientData, Tcl_Interp *interp, int, const char **argv)
{
    DATASOURCE *ds = dc_source(interp, argv[1]);
    if (!ds) {
        dc_set(interp, "Invalid dps specified.");
        return TCL_ERROR;
    }
    // The cast undoes the one in dc_fn. The type must match the function's real signature, because
    // nothing checks it at run time.
    auto fn = reinterpret_cast<DcDpSeqFn>(clientData);
    /* Open, read and write run the source's code: a safe interpreter may
     * run only memory and Tcl behaviours. */
    if ((fn == BDpSeqOpen || fn == BDpSeqRead || fn == BDpSeqWrite) && Tcl_IsSafe(interp) && !BxDpsSafeToRun(ds)) {
        dc_set(interp, "Not allowed in a safe interpreter.");
        return TCL_ERROR;
    }
    // A 0 from the call, such as an open that did not succeed, goes out as a boolean result; only
    // a bad handle or the safe interpreter rule above raises an error here.
    return BTcl_SetBoolResult(interp, fn(ds));
}

int dc_dps_clone(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    DATASOURCE *ds = dc_source(interp, argv[1]);
    if (!ds) {
        dc_set(interp, "Invalid dps specified.");
        return TCL_ERROR;
    }
    DATASOURCE *clone = BDpSeqClone(ds);
    if (!clone) {
        dc_append(interp, "Cannot clone dps.");
        return TCL_ERROR;
    }
    // The result is the handle of the new source, which BDpSeqClone has already named and, if the
    // original is in a list, placed beside it.
    dc_set(interp, BDpSeq2Str(clone));
    return TCL_OK;
}

// Callback for BDpSeqForeachVar, with the interpreter as its data. It returns 0 each time because
// any other value would end the walk and cut the list short.
int dc_append_var(DSVAR *v, ClientData data)
{
    Tcl_AppendElement(static_cast<Tcl_Interp *>(data), BVar2Str(v));
    return 0;
}

int dc_dps_dplist(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    DATASOURCE *ds = dc_source(interp, argv[1]);
    if (!ds) {
        dc_set(interp, "Invalid dps specified.");
        return TCL_ERROR;
    }
    // The callback appends to the result, so the result must start empty. A source without
    // variables then gives an empty list.
    Tcl_ResetResult(interp);
    BDpSeqForeachVar(ds, dc_append_var, interp);
    return TCL_OK;
}

int dc_dps_dpcreate(ClientData, Tcl_Interp *interp, int argc, const char **argv)
{
    DATASOURCE *ds = dc_source(interp, argv[1]);
    if (!ds) {
        dc_set(interp, "Invalid dps specified.");
        return TCL_ERROR;
    }
    // Variables are added only while the source is not in the open state, and the test runs before
    // anything is created, so a refusal leaves nothing to undo.
    if (BDpSeqOpenP(ds)) {
        dc_set(interp, "Cannot create dp in open dps.");
        return TCL_ERROR;
    }
    DSVAR *v = BDpSeqCreateVar(ds);
    if (!v) {
        dc_append(interp, "Cannot create dp.");
        return TCL_ERROR;
    }
    Tcl_ResetResult(interp);
    // The variable has to exist before its attributes can be written. The words after the handle
    // are passed on: with four words in argv, the attribute code gets two, starting at argv[2]. If
    // it reports failure, the new variable is deleted so that no half-configured one stays in the
    // source.
    if (BAttrDo(interp, bdpattrtab, argc - 2, argv + 2, 0, reinterpret_cast<intptr_t>(v), "dp", 1)) {
        BVarDelete(v);
        return TCL_ERROR;
    }
    // Replaces whatever the attribute code left in the result with the handle of the new variable.
    dc_set(interp, BVar2Str(v));
    return TCL_OK;
}

int dc_dps_attr(ClientData clientData, Tcl_Interp *interp, int argc, const char **argv)
{
    DATASOURCE *ds = dc_source(interp, argv[1]);
    if (!ds) {
        dc_set(interp, "Invalid dps specified.");
        return TCL_ERROR;
    }
    Tcl_ResetResult(interp);
    // The get and set commands share this handler: their table rows differ only in the client
    // data, null for get and 1 for set.
    int write = clientData ? 1 : 0;
    return BAttrDo(interp, bdpsattrtab, argc - 2, argv + 2, 0, reinterpret_cast<intptr_t>(ds), "dps", write)
               ? TCL_ERROR
               : TCL_OK;
}

int dc_dps_attr_info(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    DATASOURCE *ds = dc_source(interp, argv[1]);
    if (!ds) {
        dc_set(interp, "Invalid dps specified.");
        return TCL_ERROR;
    }
    Tcl_ResetResult(interp);
    return BAttrConverterInfo(interp, bdpsattrtab, 0, reinterpret_cast<intptr_t>(ds)) ? TCL_ERROR : TCL_OK;
}

int dc_dp_clone(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    DSVAR *v = dc_var(interp, argv[1]);
    if (!v) {
        dc_set(interp, "Invalid dp specified.");
        return TCL_ERROR;
    }
    DSVAR *clone = BVarClone(v);
    if (!clone) {
        dc_append(interp, "Cannot clone dp.");
        return TCL_ERROR;
    }
    dc_set(interp, BVar2Str(clone));
    return TCL_OK;
}

int dc_dp_delete(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    DSVAR *v = dc_var(interp, argv[1]);
    if (!v) {
        dc_set(interp, "Invalid dp specified.");
        return TCL_ERROR;
    }
    // The result tells whether the variable was destroyed. After a true result the handle no
    // longer passes dc_var.
    return BTcl_SetBoolResult(interp, BVarDelete(v));
}

int dc_dp_valid(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    return BTcl_SetBoolResult(interp, dc_var(interp, argv[1]) != nullptr);
}

// The second argument may name a variable or a source. It is tried as a variable first, then as a
// source, and is an error if it is neither; without it, the variable is moved within its own
// source with a null neighbour.
int dc_dp_reorder(ClientData, Tcl_Interp *interp, int argc, const char **argv)
{
    DSVAR *v = dc_var(interp, argv[1]);
    if (!v) {
        dc_append(interp, "Bad dp '", argv[1], "'.");
        return TCL_ERROR;
    }
    Tcl_ResetResult(interp);
    int ok = 0;
    if (argc < 3) {
        ok = BDpReorder(v, nullptr);
    } else if (DSVAR *before = dc_var(interp, argv[2])) {
        ok = BDpReorder(v, before);
    } else if (DATASOURCE *ds = dc_source(interp, argv[2])) {
        // Both records were checked just above, and BDpSwitch returns 0 only for records that are
        // not live, so its return value is not needed.
        BDpSwitch(v, ds);
        return TCL_OK;
    } else {
        dc_append(interp, "Bad dp/dps '", argv[2], "'.");
        return TCL_ERROR;
    }
    if (!ok) {
        dc_append(interp, "Data points not in same data point sequence.");
        return TCL_ERROR;
    }
    return TCL_OK;
}

/* Row and column words: integers of at least 0. */
bool dc_index(Tcl_Interp *interp, const char *word, int *value, const char *message)
{
    // Tcl_GetInt gets no interpreter, so it leaves no message of its own and the caller's text is
    // the one reported. Both "x" and "-1" fail here, while "0" passes.
    if (Tcl_GetInt(nullptr, word, value) != TCL_OK || *value < 0) {
        dc_set(interp, message);
        return false;
    }
    return true;
}

int dc_dp_get(ClientData, Tcl_Interp *interp, int argc, const char **argv)
{
    DSVAR *v = dc_var(interp, argv[1]);
    if (!v) {
        dc_set(interp, "Invalid dp specified.");
        return TCL_ERROR;
    }
    // Omitted indexes mean row 0 and column 0, so a single value can be read with the handle
    // alone.
    int row = 0, column = 0;
    if (argc > 2 && !dc_index(interp, argv[2], &row, "Invalid row argument."))
        return TCL_ERROR;
    if (argc > 3 && !dc_index(interp, argv[3], &column, "Invalid column argument."))
        return TCL_ERROR;
    Tcl_DString d;
    Tcl_DStringInit(&d);
    // The string is freed by hand only on this path; on success Tcl_DStringResult takes it over.
    // An index past the end is found by this call, since dc_index checks only the lower bound.
    if (!BVarValueGet(v, row, column, &d)) {
        Tcl_DStringFree(&d);
        Tcl_ResetResult(interp);
        dc_append(interp, "Data point access failed - check range and type.");
        return TCL_ERROR;
    }
    Tcl_DStringResult(interp, &d);
    return TCL_OK;
}

int dc_dp_set(ClientData, Tcl_Interp *interp, int argc, const char **argv)
{
    DSVAR *v = dc_var(interp, argv[1]);
    if (!v) {
        dc_set(interp, "Invalid dp specified.");
        return TCL_ERROR;
    }
    int row = 0, column = 0;
    // The value comes before the indexes, so they sit one word later than in dc_dp_get. After the
    // handle, the words 5 2 store 5 at row 2, column 0.
    if (argc > 3 && !dc_index(interp, argv[3], &row, "Invalid row argument."))
        return TCL_ERROR;
    if (argc > 4 && !dc_index(interp, argv[4], &column, "Invalid column argument."))
        return TCL_ERROR;
    if (!BVarValueSet(v, row, column, argv[2])) {
        dc_set(interp, "Modification failed - check range and type.");
        return TCL_ERROR;
    }
    Tcl_ResetResult(interp);
    return TCL_OK;
}

int dc_dp_attr(ClientData clientData, Tcl_Interp *interp, int argc, const char **argv)
{
    DSVAR *v = dc_var(interp, argv[1]);
    if (!v) {
        dc_set(interp, "Invalid dp specified.");
        return TCL_ERROR;
    }
    Tcl_ResetResult(interp);
    // Same scheme as dc_dps_attr, with null client data for reading and 1 for writing, but on the
    // variable attribute table.
    int write = clientData ? 1 : 0;
    return BAttrDo(interp, bdpattrtab, argc - 2, argv + 2, 0, reinterpret_cast<intptr_t>(v), "dp", write)
               ? TCL_ERROR
               : TCL_OK;
}

int dc_dp_attr_info(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    DSVAR *v = dc_var(interp, argv[1]);
    if (!v) {
        dc_set(interp, "Invalid dp specified.");
        return TCL_ERROR;
    }
    Tcl_ResetResult(interp);
    return BAttrConverterInfo(interp, bdpattrtab, 0, reinterpret_cast<intptr_t>(v)) ? TCL_ERROR : TCL_OK;
}

// Wraps a function pointer as client data for the table; dc_dps_call casts it back to the same
// type before calling it.
ClientData dc_fn(DcDpSeqFn fn) { return reinterpret_cast<ClientData>(fn); }

// The last two numbers fit the words each handler uses after the command name. dc_dp_set needs
// argv[1] and argv[2] and looks at argv[3] and argv[4] only if present, hence 2 and 4. Handlers
// read argv[1] without testing argc, so those minimums must not be lowered. Rows whose handler
// passes on argc - 2 words have 1 and 0. The table is passed on without a length, so the null row
// must stay last.
const CmdSpec bx_dps_cmds[] = {
    {"dps-behaviors", dc_behaviors, nullptr, 0, 0, 0},
    {"dps-argtypes", dc_argtypes, nullptr, 0, 0, 0},
    {"dps-valid", dc_dps_valid, nullptr, 0, 1, 1},
    {"dps-reorder", dc_dps_reorder, nullptr, 0, 1, 2},
    {"dps-open", dc_dps_call, dc_fn(BDpSeqOpen), 0, 1, 1},
    {"dps-read", dc_dps_call, dc_fn(BDpSeqRead), 0, 1, 1},
    {"dps-close", dc_dps_call, dc_fn(BDpSeqClose), 0, 1, 1},
    {"dps-write", dc_dps_call, dc_fn(BDpSeqWrite), 0, 1, 1},
    {"dps-isopen", dc_dps_call, dc_fn(BDpSeqOpenP), 0, 1, 1},
    {"dps-iseof", dc_dps_call, dc_fn(BDpSeqEofP), 0, 1, 1},
    {"dps-isclosed", dc_dps_call, dc_fn(BDpSeqCloseP), 0, 1, 1},
    {"dps-delete", dc_dps_call, dc_fn(BDpSeqDelete), 0, 1, 1},
    {"dps-clone", dc_dps_clone, nullptr, 0, 1, 1},
    {"dps-dplist", dc_dps_dplist, nullptr, 0, 1, 1},
    {"dps-dpcreate", dc_dps_dpcreate, nullptr, 0, 1, 0},
    {"dps-attr-get", dc_dps_attr, nullptr, 0, 1, 0},
    {"dps-attr-set", dc_dps_attr, reinterpret_cast<ClientData>(1), 0, 1, 0},
    {"dps-attr-info", dc_dps_attr_info, nullptr, 0, 1, 1},
    {"dp-argtypes", dc_argtypes, nullptr, 0, 0, 0},
    {"dp-clone", dc_dp_clone, nullptr, 0, 1, 1},
    {"dp-delete", dc_dp_delete, nullptr, 0, 1, 1},
    {"dp-valid", dc_dp_valid, nullptr, 0, 1, 1},
    {"dp-reorder", dc_dp_reorder, nullptr, 0, 1, 2},
    {"dp-get", dc_dp_get, nullptr, 0, 1, 3},
    {"dp-set", dc_dp_set, nullptr, 0, 2, 4},
    {"dp-attr-get", dc_dp_attr, nullptr, 0, 1, 0},
    {"dp-attr-set", dc_dp_attr, reinterpret_cast<ClientData>(1), 0, 1, 0},
    {"dp-attr-info", dc_dp_attr_info, nullptr, 0, 1, 1},
    {"::brixa::define-dps-behavior", BDefineDpsBehaviorCmd, nullptr, 0, 2, 2},
    {"::brixa::undefine-dps-behavior", BUndefineDpsBehaviorCmd, nullptr, 0, 1, 1},
    {nullptr, nullptr, nullptr, 0, 0, 0},
};

} // namespace

// The table is private to this file, so this function is the way to register its commands.
extern "C" int BAddDpsDpCmds(Tcl_Interp *interp) { return BAddCmdTable(interp, bx_dps_cmds); }
