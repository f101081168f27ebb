/* Data source behaviours written in Tcl: ::brixa::define-dps-behavior turns
 * a list of function descriptions into a function descriptor set that
 * qnkit binds data sources to by name; each call of one of its functions
 * evaluates the description's command in the interpreter of the view
 * instance holding the data source. */
#include <string.h>

#include <string>
#include <vector>

#include "brixa_internal.h"
#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_fcncall.h"

namespace {

// Builds descriptor tables from Tcl lists, registers them with qnkit, and turns calls back into
// Tcl commands. Defining allocates a DpsBehavior, fills its descriptors, registers it and only
// then links it into the list that undefining and BxTclBehaviorDesc search. qnkit gets the table
// through DpsBehaviorTable, and a call reaches its script through the descriptor's clientData.
// Undefining first scans the view instances for calls that still use a descriptor, then
// unregisters the name and moves the descriptor array to a retired list.
constexpr int db_max_params = 10;

/* qnkit's descriptor followed by the command to evaluate. */
struct DpsDesc {
    FcnDesc desc;
    char *script;
};

struct DpsBehavior {
    // Must stay the first member: the list walkers cast a BListItem pointer straight to
    // DpsBehavior.
    BListItem links;
    char *name;
    int count;
    DpsDesc *descriptors;
    // Holds count pointers into descriptors and a closing null, so the descriptor array must not
    // be reallocated once this is filled.
    FcnDesc **table;
};

BListItem &db_list()
{
    // A head that points to itself is the empty list, which ends the walks at once.
    static BListItem head = {&head, &head};
    return head;
}

/* Descriptor arrays of undefined behaviours: a data source outside every
 * view instance may still hold a pointer into one, so they are kept. */
std::vector<DpsDesc *> &db_retired()
{
    // Allocated with new and not deleted, so the vector stays usable while static objects are
    // destroyed at exit.
    static auto *r = new std::vector<DpsDesc *>;
    return *r;
}

// Serves every descriptor; clientData tells which one was called. It returns 1 on all paths, so
// the script's outcome is not passed to qnkit.
int DpsBehaviorCall(DATASOURCE *source, DSVAR *variable, int32_t argc, void **argv, intptr_t clientData);

FDS_DESC DpsBehaviorTable(intptr_t clientData) { return reinterpret_cast<DpsBehavior *>(clientData)->table; }

// Makes an unlinked, unregistered record with room for count descriptors and one terminator. With
// count 2 there are three zeroed descriptors, and the table is the addresses of the first two
// followed by null.
DpsBehavior *db_make(const char *name, int count)
{
    auto *b = reinterpret_cast<DpsBehavior *>(Tcl_Alloc(sizeof(DpsBehavior)));
    memset(b, 0, sizeof *b);
    // db_free unlinks unconditionally, even after a failed definition where the record never
    // joined the list, so the links must be set up here.
    BinitItem(&b->links);
    b->name = Bstrclone(name && *name ? name : "NONAME");
    b->count = count;
    b->descriptors = reinterpret_cast<DpsDesc *>(Tcl_Alloc((unsigned)((count + 1) * sizeof(DpsDesc))));
    memset(b->descriptors, 0, (count + 1) * sizeof(DpsDesc));
    b->table = reinterpret_cast<FcnDesc **>(Tcl_Alloc((unsigned)((count + 1) * sizeof(FcnDesc *))));
    for (int i = 0; i <= count; i++) {
        DpsDesc &d = b->descriptors[i];
        d.desc.type = 0;
        d.desc.function = reinterpret_cast<void *>(DpsBehaviorCall);
        // Points at the whole DpsDesc, not just its FcnDesc, because the call needs the script
        // stored behind it.
        d.desc.clientData = reinterpret_cast<intptr_t>(&d);
        d.desc.callStyle = 1;
        b->table[i] = i < count ? &d.desc : nullptr;
    }
    return b;
}

void db_free_descriptors(DpsDesc *descriptors, int count)
{
    for (int i = 0; i <= count; i++) {
        DpsDesc &d = descriptors[i];
        Tcl_Free(const_cast<char *>(d.desc.name));
        Tcl_Free(d.script);
        for (FcnParam &p : d.desc.params) {
            Tcl_Free(const_cast<char *>(p.name));
            Tcl_Free(const_cast<char *>(p.tdefault));
        }
    }
    Tcl_Free(reinterpret_cast<char *>(descriptors));
}

/* Releases the record; retire keeps the descriptors for late holders. */
void db_free(DpsBehavior *b, bool retire)
{
    BoutItem(&b->links);
    Tcl_Free(b->name);
    Tcl_Free(reinterpret_cast<char *>(b->table));
    // The array holds both the FcnDesc records and the clientData targets, so a late call through
    // a retired descriptor still finds its script.
    if (retire)
        db_retired().push_back(b->descriptors);
    else
        db_free_descriptors(b->descriptors, b->count);
    Tcl_Free(reinterpret_cast<char *>(b));
}

/* Fills descriptor d from one four-word description; 0 on success, else
 * 1 with the message (if any) appended. */
int db_fill(Tcl_Interp *interp, DpsDesc &d, const char *spec)
{
    int n = 0;
    const char **words = nullptr;
    // The null interpreter keeps Tcl's own parse message out, leaving one message for both a
    // malformed list and a wrong word count.
    if (Tcl_SplitList(nullptr, spec, &n, &words) != TCL_OK || n != 4) {
        // A list that parses but has, say, three words has still allocated the array, so it is
        // freed on this path too.
        if (words)
            Tcl_Free(reinterpret_cast<char *>(words));
        Tcl_AppendResult(interp, "Invalid function spec '", spec, "'.", (char *)nullptr);
        return 1;
    }
    int failed = 0;
    int32_t type = 0;
    if (!BAttrStr2Val(bfdsfuntypetab, words[0], &type)) {
        failed = 1;
    } else {
        // The type does more than describe the function: DpsBehaviorCall uses it to look up the
        // call whose arguments it appends.
        d.desc.type = (uint32_t)type;
        d.desc.name = Bstrclone(words[1]);
        d.script = Bstrclone(words[2]);
        int pc = 0;
        const char **params = nullptr;
        if (Tcl_SplitList(interp, words[3], &pc, &params) != TCL_OK) {
            failed = 1;
        } else {
            // Each parameter is a pair of a name and a default in the form {typeName value}.
            // Reading stops at the first bad pair, and entries past the tenth are ignored because
            // params is filled only up to db_max_params.
            for (int j = 0; j < pc && j < db_max_params && !failed; j++) {
                int m = 0;
                const char **pair = nullptr;
                if (Tcl_SplitList(nullptr, params[j], &m, &pair) != TCL_OK || m != 2) {
                    Tcl_AppendResult(interp, "Invalid argument descriptor '", params[j], "..", (char *)nullptr);
                    failed = 1;
                } else {
                    int vtype = 0;
                    union {
                        long integer;
                        double number;
                        const char *text;
                        DSVAR *dsvar;
                    } value;
                    memset(&value, 0, sizeof value);
                    FcnParam &p = d.desc.params[j];
                    if (BAttrStr2FunArg(interp, pair[1], &vtype, &value)) {
                        failed = 1;
                    } else if (vtype == B_FUNARG_INTEGER) {
                        p.type = M_PARAM_INTEGER;
                        p.idefault = (int32_t)value.integer;
                    } else if (vtype == B_FUNARG_DOUBLE) {
                        p.type = M_PARAM_NUMBER;
                        p.ddefault = value.number;
                    } else if (vtype == B_FUNARG_TEXT) {
                        p.type = M_PARAM_TEXT;
                        p.tdefault = Bstrclone(value.text);
                    } else {
                        // Reached by value types that parse but cannot be a default, such as
                        // B_FUNARG_DP.
                        Tcl_AppendResult(interp, "Default arguments must be integer, double, or text.",
                                         (char *)nullptr);
                        failed = 1;
                    }
                    if (!failed)
                        p.name = Bstrclone(pair[0]);
                }
                if (pair)
                    Tcl_Free(reinterpret_cast<char *>(pair));
            }
            Tcl_Free(reinterpret_cast<char *>(params));
        }
    }
    Tcl_Free(reinterpret_cast<char *>(words));
    // Strings already copied stay in d after a failure; the define command releases them with the
    // whole record.
    return failed;
}

/* ---- In-use test -------------------------------------------------------- */

bool db_owns(const DpsBehavior *b, const FcnDesc *desc)
{
    if (!desc)
        return false;
    // Compares addresses, not contents, so an identical description in another behaviour does not
    // match. The terminator is left out.
    for (int i = 0; i < b->count; i++)
        if (&b->descriptors[i].desc == desc)
            return true;
    return false;
}

struct DbUse {
    const DpsBehavior *behavior;
    bool used;
};

int32_t db_var_uses(DSVAR *v, void *data)
{
    auto *u = static_cast<DbUse *>(data);
    // Checks each function slot of the variable, from M_DSV_FCN0 up to but excluding M_DSV_FCN0 +
    // M_DSV_NFCNS.
    for (int32_t t = M_DSV_FCN0; t < M_DSV_FCN0 + M_DSV_NFCNS; t++)
        if (FCN *call = MGvdsfcncall(v, t))
            if (db_owns(u->behavior, MGfcndesc(call)))
                u->used = true;
    return u->used ? 1 : 0;
}

void db_instance_uses(Vinst *instance, ClientData data)
{
    auto *u = static_cast<DbUse *>(data);
    // The callback returns nothing and so cannot end the traversal; once a use is found, later
    // instances are skipped here.
    if (u->used)
        return;
    DATASOURCE **all = nullptr;
    // The last argument asks for the data sources of subdrawings as well, since a use there also
    // blocks undefining.
    int n = VinstDpSeq(instance, &all, 1);
    for (int i = 0; i < n && !u->used; i++) {
        DATASOURCE *ds = all[i];
        for (int32_t t = 0; t < M_DS_NFCNS && !u->used; t++)
            if (FCN *call = MGdsrcfcncall(ds, t))
                if (db_owns(u->behavior, MGfcndesc(call)))
                    u->used = true;
        if (!u->used)
            TdsForEachVar(ds, db_var_uses, u);
    }
    if (all)
        Tcl_Free(reinterpret_cast<char *>(all));
}

/* ---- The call --------------------------------------------------------------- */

int DpsBehaviorCall(DATASOURCE *source, DSVAR *variable, int32_t argc, void **argv, intptr_t clientData)
{
    (void)argc;
    (void)argv;
    auto *d = reinterpret_cast<DpsDesc *>(clientData);
    if (!d || !d->script || !*d->script || !BDpSeqValid(source))
        return 1;
    Vinst *instance = VinstFromDpSeq(source);
    Tcl_Interp *interp = instance ? VinstInterp(instance) : nullptr;
    if (!interp)
        return 1;
    // A variable that is no longer live is dropped, and the call goes on for the data source
    // alone.
    if (variable && !BVarValid(variable))
        variable = nullptr;
    Tcl_DString cmd;
    Tcl_DStringInit(&cmd);
    // Each part is appended as one list element, so the script fills the command-name word whole,
    // even if it contains spaces. The source handle follows, then the variable handle if there is
    // one, then the arguments.
    Tcl_DStringAppendElement(&cmd, d->script);
    Tcl_DStringAppendElement(&cmd, BDpSeq2Str(source));
    if (variable)
        Tcl_DStringAppendElement(&cmd, BVar2Str(variable));
    int32_t type = (int32_t)d->desc.type;
    // The variable's own call of this type comes first; the data source's is used when there is no
    // variable or it has no such call.
    FCN *call = variable ? MGvdsfcncall(variable, type) : nullptr;
    if (!call)
        call = MGdsrcfcncall(source, type);
    if (call) {
        int32_t described = 0, extra = 0;
        MGfcnArgCount(call, &described, &extra);
        // Arguments are numbered from 1, described ones before extra ones. With 2 described and 1
        // extra, n runs from 1 to 3. A failure ends the loop, but the command still runs with what
        // was appended so far.
        for (int32_t n = 1; n <= described + extra; n++) {
            int32_t vtype = 0;
            union {
                DSVAR *dsvar;
                double number;
                int32_t integer;
                char *text;
            } value;
            memset(&value, 0, sizeof value);
            if (MGfcnArgValue(call, n, &vtype, &value) != 1)
                break;
            // qnkit's integer is 32 bits wide here, while the converters' integer is a long, as in
            // db_fill; it is widened first so that the pointer refers to a full long.
            long integer = value.integer;
            void *pointer = vtype == B_FUNARG_INTEGER ? static_cast<void *>(&integer) : static_cast<void *>(&value);
            if (BAttrFunArg2Str(interp, &cmd, vtype, pointer))
                break;
        }
    }
    /* The command running when qnkit called in keeps its own result. */
    Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);
    // The script may delete the interpreter; this keeps its memory until the saved state is
    // restored. Nothing after the evaluation touches d, source or variable, which the script may
    // also have removed.
    Tcl_Preserve(interp);
    BTcl_GlobalEvalErrPrint(interp, Tcl_DStringValue(&cmd));
    Tcl_RestoreInterpState(interp, state);
    Tcl_Release(interp);
    Tcl_DStringFree(&cmd);
    return 1;
}

} // namespace

// Returns 1 only for descriptors of behaviours currently defined; a null or retired descriptor
// gives 0.
int BxTclBehaviorDesc(const FcnDesc *desc)
{
    for (BListItem *i = db_list().next; i != &db_list(); i = i->next)
        if (db_owns(reinterpret_cast<const DpsBehavior *>(i), desc))
            return 1;
    return 0;
}

int BDefineDpsBehaviorCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    Tcl_ResetResult(interp);
    int n = 0;
    const char **specs = nullptr;
    if (Tcl_SplitList(nullptr, argv[2], &n, &specs) != TCL_OK) {
        Tcl_AppendResult(interp, "Invalid function spec '", argv[2], "'.", (char *)nullptr);
        return TCL_ERROR;
    }
    // An empty list is accepted and gives a table that holds only the closing null.
    DpsBehavior *b = db_make(argv[1], n);
    int failed = 0;
    for (int i = 0; i < n && !failed; i++)
        failed = db_fill(interp, b->descriptors[i], specs[i]);
    Tcl_Free(reinterpret_cast<char *>(specs));
    // Registration waits until every descriptor is filled, so qnkit is not given a half-built
    // table.
    if (!failed && !VIregFcnDescCD(b->name, DpsBehaviorTable, reinterpret_cast<intptr_t>(b))) {
        Tcl_AppendResult(interp, "Unable to add FDS '", b->name, "'.", (char *)nullptr);
        failed = 1;
    }
    if (failed) {
        // The definition did not succeed, so the descriptors are freed outright instead of
        // retired.
        db_free(b, false);
        return TCL_ERROR;
    }
    BappendItem(&db_list(), &b->links);
    return TCL_OK;
}

int BUndefineDpsBehaviorCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    Tcl_ResetResult(interp);
    DpsBehavior *found = nullptr;
    for (BListItem *i = db_list().next; i != &db_list(); i = i->next) {
        auto *b = reinterpret_cast<DpsBehavior *>(i);
        if (strcmp(b->name, argv[1]) == 0) {
            found = b;
            break;
        }
    }
    if (!found) {
        Tcl_AppendResult(interp, "FDS '", argv[1], "' not found.", (char *)nullptr);
        return TCL_ERROR;
    }
    // The scan must come before anything is released, so that a refusal leaves the behaviour fully
    // defined.
    DbUse use = {found, false};
    VinstTraverse(db_instance_uses, &use);
    if (use.used) {
        Tcl_AppendResult(interp, "FDS '", argv[1], "' is in use.", (char *)nullptr);
        return TCL_ERROR;
    }
    // Must precede db_free, which releases both the name passed here and the table that
    // DpsBehaviorTable returns.
    VIunregFcnDesc(found->name);
    db_free(found, true);
    return TCL_OK;
}
