/* The dynamic feature set (dfs-), dynamic (dy-) and threshold-table (tt-)
 * commands: creating, copying, deleting, updating and resetting feature
 * sets, making dynamics inside them, making tables, and the attribute
 * commands over bdfsattrtab, bdyattrtab and bttattrtab. */
#include <string.h>

#include <vector>

#include "dycmds.h"
#include "dyattr.h"
#include "qn_dynamic.h"
#include "qn_objects.h"
#include "qn_point.h"
#include "qn_threshold.h"

namespace {

// These command procedures turn the words of a Tcl command into handles, call qnkit or the shared
// helpers, and leave a handle's text, a boolean or an error as the result. The lookups dfs_arg,
// tt_arg and dy_arg write their own error, so a command that gets nothing back just returns
// TCL_ERROR. Client data lets one procedure serve several commands, for instance getting, setting
// and describing attributes. Words are read from argv without a test of argc, so the count must be
// checked before a procedure is called.
enum { ATTR_GET = 0, ATTR_SET = 1, ATTR_INFO = 2 };

// The client data is a small number stored in a pointer and must never be dereferenced.
intptr_t mode_of(ClientData clientData) { return reinterpret_cast<intptr_t>(clientData); }

// The head must end with an opening quote, which is closed here: "Invalid tt '" and x give
// "Invalid tt 'x'."
int fail(Tcl_Interp *interp, const char *head, const char *word)
{
    Tcl_ResetResult(interp);
    Tcl_AppendResult(interp, head, word, "'.", (char *)nullptr);
    return TCL_ERROR;
}

int fail_text(Tcl_Interp *interp, const char *text)
{
    Tcl_SetObjResult(interp, Tcl_NewStringObj(text, -1));
    return TCL_ERROR;
}

// TCL_VOLATILE makes Tcl copy the text, so the result does not depend on the buffer BObject2Str
// returned.
void set_object_result(Tcl_Interp *interp, VOhandle ob) { Tcl_SetResult(interp, BObject2Str(ob), TCL_VOLATILE); }

VOhandle dfs_arg(Tcl_Interp *interp, const char *word)
{
    VOhandle set = BStr2Dfs(word);
    if (!set)
        fail(interp, "Invalid dfs '", word);
    return set;
}

VOhandle tt_arg(Tcl_Interp *interp, const char *word)
{
    VOhandle table = BStr2TT(word);
    if (!table)
        fail(interp, "Invalid tt '", word);
    return table;
}

/* A dynamic text: its feature set and a non-zero identifier. */
bool dy_arg(Tcl_Interp *interp, const char *word, VOhandle *set, long *identifier)
{
    *set = 0;
    *identifier = 0;
    // The identifier is the kind code. Success means the text could be converted, not that the
    // action still exists; commands that depend on that check further.
    if (!BStr2Dy(word, set, identifier) || !*set || *identifier == 0) {
        fail(interp, "Invalid dy '", word);
        return false;
    }
    return true;
}

// Gathers handles without touching them, so that DfsDeleteCmd can detach objects after the
// traversal has ended.
int32_t collect(VOhandle component, intptr_t arg)
{
    reinterpret_cast<std::vector<VOhandle> *>(arg)->push_back(component);
    return 0;
}

} // namespace

extern "C" {

/* ---- Dynamic feature sets ---------------------------------------------- */

int DfsCreateCmd(ClientData, Tcl_Interp *interp, int, const char **)
{
    VOhandle set = VOdyCreate();
    if (!set || !VOdyValid(set))
        return fail_text(interp, "Dfs creation failed.");
    set_object_result(interp, set);
    return TCL_OK;
}

int DfsCloneCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle set = dfs_arg(interp, argv[1]);
    if (!set)
        return TCL_ERROR;
    VOhandle copy = VOdyClone(set);
    if (!copy || !VOdyValid(copy))
        return fail_text(interp, "Unable to clone dfs.");
    set_object_result(interp, copy);
    return TCL_OK;
}

/* Releases the set: every object that carries it lets it go (its dfs reads
 * empty afterwards), and qnkit frees a set once no object carries it. A set
 * that no object ever carried is given a short-lived carrier and let go by
 * it, so that it is freed the same way. */
int DfsDeleteCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle set = dfs_arg(interp, argv[1]);
    if (!set)
        return TCL_ERROR;
    std::vector<VOhandle> carriers;
    // The carriers are copied first because letting go of one changes the very list being walked.
    VOdyParentTraverse(set, collect, reinterpret_cast<intptr_t>(&carriers));
    for (VOhandle ob : carriers) {
        // The set may be freed as soon as its last carrier lets go, so its handle is tested again
        // before each use.
        if (!VOdyValid(set))
            break;
        // An object may by now carry another set, which must not be taken from it; only a match is
        // deleted.
        if (VOobValid(ob) && VOobDyGet(ob) == set)
            VOobDyDelete(ob);
        if (VOdyValid(set))
            VOdyDetachObject(set, ob);
    }
    if (VOdyValid(set)) {
        VOhandle carrier = VOptCreate('w', 0.0, 0.0, 0);
        if (carrier) {
            // The reference keeps the temporary point alive through attaching and detaching, and
            // the matching dereference then gives it up.
            VOobReference(carrier);
            VOdyAttachObject(set, carrier);
            VOdyDetachObject(set, carrier);
            VOobDereference(carrier);
        }
    }
    Tcl_ResetResult(interp);
    return TCL_OK;
}

int DfsValidCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    // Does not use dfs_arg, since a bad word here is a false answer and not an error.
    return BTcl_SetBoolResult(interp, BStr2Dfs(argv[1]) != 0);
}

/* Client data 0 updates, 1 resets; without objects, update matches no
 * carrier and reset resets every carrier. */
int DfsUpdateCmd(ClientData clientData, Tcl_Interp *interp, int argc, const char **argv)
{
    VOhandle set = dfs_arg(interp, argv[1]);
    if (!set)
        return TCL_ERROR;
    bool reset = mode_of(clientData) == 1;
    Tcl_ResetResult(interp);
    // With no objects named, handle 0 is passed on in place of an object.
    if (argc == 2) {
        if (reset)
            VOdyReset(set, 0);
        else
            VOdyUpdate(set, 0);
        return TCL_OK;
    }
    for (int i = 2; i < argc; i++) {
        VOhandle ob = BStr2Object(argv[i]);
        // Objects are handled from left to right, so those before a bad word have already been
        // updated or reset when the error is returned.
        if (!ob) {
            Tcl_AppendResult(interp, "Parameter '", argv[i], "' is not an object.", (char *)nullptr);
            return TCL_ERROR;
        }
        // Tested again for each object; if the set is gone, the loop ends and the command still
        // succeeds.
        if (!VOdyValid(set))
            break;
        if (reset)
            VOdyReset(set, ob);
        else
            VOdyUpdate(set, ob);
    }
    return TCL_OK;
}

int DfsDyCreateCmd(ClientData, Tcl_Interp *interp, int argc, const char **argv)
{
    VOhandle set = dfs_arg(interp, argv[1]);
    if (!set)
        return TCL_ERROR;
    Tcl_ResetResult(interp);
    intptr_t data = 0;
    // A word is tried as a variable first and as a table second. One data word carries either the
    // pointer or the handle, and BDyCreate tells them apart through the registry of live
    // variables.
    DSVAR *variable = BStr2Var(argv[3]);
    if (variable && BVarValid(variable)) {
        data = reinterpret_cast<intptr_t>(variable);
    } else if (VOhandle table = BStr2TT(argv[3])) {
        data = static_cast<intptr_t>(table);
    } else {
        Tcl_AppendResult(interp, "'", argv[3], "' ist not a dp or tt.", (char *)nullptr);
        return TCL_ERROR;
    }
    long identifier = 0;
    if (BDyCreate(interp, set, argv[2], data, &identifier))
        return TCL_ERROR;
    // The first four words are the command, set, kind and data; the rest are attributes for the
    // new dynamic. If one is refused, the dynamic is removed again, and the message from BAttrDo
    // stays because BDyDelete writes none.
    if (BAttrDo(interp, bdyattrtab, argc - 4, argv + 4, identifier, set, "dy", 1)) {
        BDyDelete(set, identifier);
        return TCL_ERROR;
    }
    // The script gets the set and kind as one text, the form that BStr2Dy reads back.
    Tcl_SetResult(interp, BDy2Str(set, identifier), TCL_VOLATILE);
    return TCL_OK;
}

int DfsAttrCmd(ClientData clientData, Tcl_Interp *interp, int argc, const char **argv)
{
    VOhandle set = dfs_arg(interp, argv[1]);
    if (!set)
        return TCL_ERROR;
    Tcl_ResetResult(interp);
    intptr_t mode = mode_of(clientData);
    // Describing the attributes needs no further words, so it is split off before argv is read
    // past the set.
    if (mode == ATTR_INFO)
        return BAttrConverterInfo(interp, bdfsattrtab, set, 0);
    return BAttrDo(interp, bdfsattrtab, argc - 2, argv + 2, set, 0, "dfs", mode == ATTR_SET);
}

/* ---- Dynamics -------------------------------------------------------------- */

int DyTypesCmd(ClientData, Tcl_Interp *interp, int, const char **)
{
    Tcl_ResetResult(interp);
    return BDyTypes(interp);
}

int DyTTNeededCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    Tcl_ResetResult(interp);
    return BDyTTNeeded(interp, argv[1]);
}

int DyValidCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle set = 0;
    long identifier = 0;
    // The conversion must come first, as it fills in the set and the kind that BDyValid then looks
    // up.
    int valid = BStr2Dy(argv[1], &set, &identifier) && BDyValid(set, identifier);
    return BTcl_SetBoolResult(interp, valid);
}

int DyDeleteCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle set = 0;
    long identifier = 0;
    if (!dy_arg(interp, argv[1], &set, &identifier))
        return TCL_ERROR;
    // dy_arg accepts the text alone, so the set is tested here before anything is detached from
    // it.
    if (!VOdyValid(set))
        return fail(interp, "Invalid dy '", argv[1]);
    // The outcome is ignored, so deleting a kind the set does not hold also counts as success.
    BDyDelete(set, identifier);
    Tcl_ResetResult(interp);
    return TCL_OK;
}

int DyAttrCmd(ClientData clientData, Tcl_Interp *interp, int argc, const char **argv)
{
    VOhandle set = 0;
    long identifier = 0;
    if (!dy_arg(interp, argv[1], &set, &identifier))
        return TCL_ERROR;
    Tcl_ResetResult(interp);
    intptr_t mode = mode_of(clientData);
    if (mode == ATTR_INFO)
        return BAttrConverterInfo(interp, bdyattrtab, identifier, set);
    // The kind is the object word and the set the key, the order the row functions of bdyattrtab
    // rely on.
    return BAttrDo(interp, bdyattrtab, argc - 2, argv + 2, identifier, set, "dy", mode == ATTR_SET);
}

/* ---- Threshold tables ------------------------------------------------------ */

int TTTypesCmd(ClientData, Tcl_Interp *interp, int, const char **)
{
    Tcl_ResetResult(interp);
    return BTTTypes(interp);
}

/* Client data 1 makes a bitset table. */
int TTCreateCmd(ClientData clientData, Tcl_Interp *interp, int, const char **argv)
{
    DSVAR *variable = BStr2Var(argv[1]);
    if (!variable || !BVarValid(variable))
        return fail(interp, "Bad dp '", argv[1]);
    Tcl_ResetResult(interp);
    // The result was cleared just before, so a message from the helper stands alone; a 0 table is
    // returned as an error without adding to it.
    VOhandle table = BTTCreate(interp, variable, mode_of(clientData) == 1, argv[2], argv[3]);
    if (!table)
        return TCL_ERROR;
    set_object_result(interp, table);
    return TCL_OK;
}

int TTCloneCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle table = tt_arg(interp, argv[1]);
    if (!table)
        return TCL_ERROR;
    VOhandle copy = VOttClone(table);
    if (!copy || !VOttValid(copy))
        return fail_text(interp, "Unable to clone tt.");
    set_object_result(interp, copy);
    return TCL_OK;
}

int TTValidCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    return BTcl_SetBoolResult(interp, BStr2TT(argv[1]) != 0);
}

int TTDeleteCmd(ClientData, Tcl_Interp *interp, int, const char **argv)
{
    VOhandle table = tt_arg(interp, argv[1]);
    if (!table)
        return TCL_ERROR;
    // Gives up one reference instead of destroying the table outright, so a table still referenced
    // elsewhere lives on.
    VOttDereference(table);
    Tcl_ResetResult(interp);
    return TCL_OK;
}

int TTRemoveEntryCmd(ClientData, Tcl_Interp *interp, int argc, const char **argv)
{
    VOhandle table = tt_arg(interp, argv[1]);
    if (!table)
        return TCL_ERROR;
    Tcl_ResetResult(interp);
    // Entries go one at a time and the first failure ends the command; removals made before it are
    // kept.
    for (int i = 2; i < argc; i++)
        if (BTTRemoveEntry(interp, table, argv[i]))
            return TCL_ERROR;
    return TCL_OK;
}

int TTAttrCmd(ClientData clientData, Tcl_Interp *interp, int argc, const char **argv)
{
    VOhandle table = tt_arg(interp, argv[1]);
    if (!table)
        return TCL_ERROR;
    Tcl_ResetResult(interp);
    intptr_t mode = mode_of(clientData);
    if (mode == ATTR_INFO)
        return BAttrConverterInfo(interp, bttattrtab, table, 0);
    // Getting and setting share this call and differ only in the last argument, which is true for
    // setting.
    return BAttrDo(interp, bttattrtab, argc - 2, argv + 2, table, 0, "tt", mode == ATTR_SET);
}

} // extern "C"
