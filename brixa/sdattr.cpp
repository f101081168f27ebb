/* The sub-drawing rows of the graphical-object attribute table: the shown
 * view and its drawing and data sources, the file name, the dynamic and
 * rule flags, scale, rotation, keep flag and the mapping of the sub-view's
 * variables onto the parent's. */
#include <string.h>

#include "brixa_internal.h"
#include "objattr.h"
#include "qn_dsapi.h"
#include "qn_subdrawing.h"
#include "qn_viewapi.h"

namespace {

// The attribute table passes the graphical object as an intptr_t, while the sub-drawing calls take
// a VOhandle; the readers and writers below convert through here.
VOhandle handle_of(intptr_t object) { return static_cast<VOhandle>(object); }

// Visitor for both data source walks in sdSourcesRead. The data pointer is the Tcl list being
// built, which must be unshared, because Tcl_ListObjAppendElement panics on a shared object.
int32_t append_source(DATASOURCE *source, void *data)
{
    Tcl_ListObjAppendElement(nullptr, static_cast<Tcl_Obj *>(data), Tcl_NewStringObj(BDpSeq2Str(source), -1));
    return 0;
}

} // namespace

extern "C" {

// The numbers do not follow the order of the words: "enabled" is 2 and "disabled" is 1. The entry
// with the null name ends the table.
const BAttrEnumEntry bx_sd_dynamic_enum[] = {
    {"none", 0, 0}, {"enabled", 2, 0}, {"disabled", 1, 0}, {"reset", 3, 0}, {nullptr, 0, 0},
};
// The values must stay clear of 2, which sdKeepRead passes to VOsdViKeep to ask for the flag
// instead of setting it.
const BAttrEnumEntry bx_sd_keep_enum[] = {
    {"referenced", 0, 0}, {"included", 1, 0}, {nullptr, 0, 0},
};

int sdDrawingRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                  const char *)
{
    VIEW *view = VOsdViGet(handle_of(object));
    // A sub-drawing without a view, or a view without a drawing, reads as the empty string and is
    // not an error.
    VOhandle drawing = view ? TviGetDrawing(view) : 0;
    Tcl_SetVar(interp, variable, drawing ? BObject2Str(drawing) : battremptystr, 0);
    return 0;
}

int sdViewWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                const char *)
{
    Vinst *instance = BStr2Vinst(value);
    // Both checks come before VinstRelease, so a bad name leaves the instance and the sub-drawing
    // as they were.
    if (!instance || !VinstValid(instance)) {
        Tcl_AppendResult(interp, "Invalid view '", value, "'.", nullptr);
        return 1;
    }
    // The view is taken out of its instance first and then handed to the sub-drawing, with a null
    // file name because the view itself is the source.
    VIEW *view = VinstRelease(instance);
    VOsdViSet(handle_of(object), nullptr, view);
    // 1 is "included" in bx_sd_keep_enum, so assigning a view also replaces whatever keep flag was
    // written before.
    VOsdViKeep(handle_of(object), 1);
    return 0;
}

/* Argument 0: the view's own data sources; 1: also those of the views of
 * its nested sub-drawings. */
int sdSourcesRead(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *variable,
                  const char *)
{
    VIEW *view = VOsdViGet(handle_of(object));
    // The list is made even when there is no view, so the variable is then set to an empty list.
    Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
    if (view) {
        if (row->argument)
            TviForEachDataSource(view, append_source, list);
        else
            TdlForEachDataSource(TviGetDataSourceList(view), append_source, list);
    }
    Tcl_SetVar2Ex(interp, variable, nullptr, list, 0);
    return 0;
}

int sdFilenameRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                   const char *)
{
    const char *file = VOsdFilename(handle_of(object));
    BTcl_SetVarUtf(interp, variable, file ? file : battremptystr, 0);
    return 0;
}

int sdFilenameWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                    const char *)
{
    /* A safe interpreter has no file reads by name. */
    if (Tcl_IsSafe(interp)) {
        Tcl_AppendResult(interp, "Not allowed in a safe interpreter.", (char *)nullptr);
        return 1;
    }
    const char *file = VOsdFilename(handle_of(object));
    // A name can only replace an existing one: a sub-drawing whose file name is null or empty is
    // refused.
    if (!file || !*file) {
        Tcl_SetResult(interp, const_cast<char *>("Can't set filename for suddrawing without file."), TCL_STATIC);
        return 1;
    }
    Tcl_DString name;
    // The null encoding means the system encoding. The converted name lives in the DString's
    // buffer, so the DString must last until VOsdViSet has returned.
    Tcl_UtfToExternalDString(nullptr, value, -1, &name);
    VOsdViSet(handle_of(object), Tcl_DStringValue(&name), nullptr);
    Tcl_DStringFree(&name);
    return 0;
}

int sdDynamicRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                  const char *)
{
    Tcl_SetVar(interp, variable, BAttrVal2Str(bx_sd_dynamic_enum, VOsdGetDynamicFlag(handle_of(object)), ""), 0);
    return 0;
}

int sdDynamicWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                   const char *)
{
    int32_t mode = 0;
    if (!BAttrStr2Val(bx_sd_dynamic_enum, value, &mode)) {
        Tcl_AppendResult(interp, " Invalid dynamic flag specified.", nullptr);
        return 1;
    }
    // The value 0 is not passed on: "none" is sent as 3, the same as "reset", while "disabled"
    // goes through as 1 and "enabled" as 2.
    VOsdSetDynamicFlag(handle_of(object), mode == 0 ? 3 : mode);
    return 0;
}

int sdRulesRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                const char *)
{
    // Any non-zero rule flag reads as 1.
    Tcl_SetVar2Ex(interp, variable, nullptr, Tcl_NewBooleanObj(VOsdGetRuleFlag(handle_of(object)) != 0), 0);
    return 0;
}

int sdRulesWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                 const char *)
{
    int flag = 0;
    // The null interpreter suppresses Tcl's own message, so the result carries just the text
    // appended below. The accepted words are Tcl's booleans, such as 1, yes, on or true.
    if (Tcl_GetBoolean(nullptr, value, &flag) != TCL_OK) {
        Tcl_AppendResult(interp, " Invalid process rule flag specified.", nullptr);
        return 1;
    }
    VOsdSetRuleFlag(handle_of(object), flag);
    return 0;
}

/* Argument 0: x scale; 1: y scale. */
int sdScaleRead(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *variable,
                const char *)
{
    VOhandle sd = handle_of(object);
    // A factor of 0.0 asks for the current scale and leaves it unchanged.
    float scale = row->argument ? VOsdYScale(sd, 0.0) : VOsdXScale(sd, 0.0);
    Tcl_SetVar2Ex(interp, variable, nullptr, Tcl_NewDoubleObj(scale), 0);
    return 0;
}

int sdScaleWrite(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *value,
                 const char *)
{
    VOhandle sd = handle_of(object);
    double wanted = 0;
    // Zero is refused because the factor worked out from it would be 0.0, which VOsdXScale and
    // VOsdYScale take as a query.
    if (Tcl_GetDouble(nullptr, value, &wanted) != TCL_OK || wanted == 0.0) {
        Tcl_AppendResult(interp, row->argument ? " Invalid y scale factor." : " Invalid x scale factor.", nullptr);
        return 1;
    }
    double current = row->argument ? VOsdYScale(sd, 0.0) : VOsdXScale(sd, 0.0);
    if (current == 0.0)
        return 1; /* a zero scale cannot be multiplied to the wanted one */
    // The scale calls multiply, while the attribute is absolute, so the ratio is passed: with a
    // current scale of 2 and a wanted scale of 3 the factor is 1.5.
    if (row->argument)
        VOsdYScale(sd, wanted / current);
    else
        VOsdXScale(sd, wanted / current);
    return 0;
}

int sdAngleRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                const char *)
{
    Tcl_SetVar2Ex(interp, variable, nullptr, Tcl_NewDoubleObj(VOsdRotate(handle_of(object), 0.0)), 0);
    return 0;
}

int sdAngleWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                 const char *)
{
    double wanted = 0;
    if (Tcl_GetDouble(nullptr, value, &wanted) != TCL_OK) {
        Tcl_AppendResult(interp, " Invalid angle.", nullptr);
        return 1;
    }
    VOhandle sd = handle_of(object);
    // VOsdRotate turns by a relative angle and returns the current one when given 0.0. From 30 to
    // a wanted 90 the step is 60; a step of zero needs no call.
    double delta = wanted - VOsdRotate(sd, 0.0);
    if (delta != 0.0)
        VOsdRotate(sd, delta);
    return 0;
}

int sdKeepRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
               const char *)
{
    // The argument 2 queries the keep flag; 0 and 1 would set it.
    Tcl_SetVar(interp, variable, BAttrVal2Str(bx_sd_keep_enum, VOsdViKeep(handle_of(object), 2), battrunknown), 0);
    return 0;
}

int sdKeepWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                const char *)
{
    int32_t keep = 0;
    if (!BAttrStr2Val(bx_sd_keep_enum, value, &keep)) {
        Tcl_AppendResult(interp, " invalid keep spec.", nullptr);
        return 1;
    }
    VOsdViKeep(handle_of(object), keep);
    return 0;
}

int sdMappingRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                  const char *)
{
    VOhandle sd = handle_of(object);
    // Index 0 with null outputs returns the number of mappings; the mappings themselves are
    // numbered from 1, hence the loop bounds.
    int32_t count = VOsdGetDsvMapping(sd, 0, nullptr, nullptr);
    Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
    for (int32_t i = 1; i <= count; i++) {
        // Both pointers are cleared for each pair, so a side that is not filled in becomes an
        // empty element and not the previous pair's variable.
        DSVAR *from = nullptr, *to = nullptr;
        VOsdGetDsvMapping(sd, i, &from, &to);
        Tcl_Obj *pair[2] = {from ? BTcl_NewBVarObj(from) : Tcl_NewObj(), to ? BTcl_NewBVarObj(to) : Tcl_NewObj()};
        Tcl_ListObjAppendElement(nullptr, list, Tcl_NewListObj(2, pair));
    }
    Tcl_SetVar2Ex(interp, variable, nullptr, list, 0);
    return 0;
}

/* Every element must name live variables: a handle text is checked against
 * the registry of live variables before qnkit is handed the pointer. */
int sdMappingWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                   const char *)
{
    int n = 0;
    const char **elements = nullptr;
    // Tcl leaves its own message in the interpreter here, and on failure there is no array to
    // free.
    if (Tcl_SplitList(interp, value, &n, &elements) != TCL_OK)
        return 1;
    int failed = 0;
    // The loop stops at the first bad element, but pairs already set stay set: if the second of
    // three is invalid, the first is mapped and the third is not tried. An empty list changes
    // nothing and succeeds.
    for (int i = 0; i < n && !failed; i++) {
        int words = 0;
        const char **pair = nullptr;
        if (Tcl_SplitList(nullptr, elements[i], &words, &pair) != TCL_OK || words != 2) {
            Tcl_AppendResult(interp, "Invalid mapping '", elements[i], "'.", nullptr);
            failed = 1;
        } else {
            DSVAR *from = BStr2Var(pair[0]);
            // An empty second word means no target variable and is passed on as null, which
            // matches the empty element sdMappingRead writes for a missing one. The first word has
            // no such exception.
            DSVAR *to = *pair[1] ? BStr2Var(pair[1]) : nullptr;
            if (!from || !BVarValid(from) || (*pair[1] && (!to || !BVarValid(to)))) {
                Tcl_AppendResult(interp, "Invalid mapping specified'", elements[i], "'.", nullptr);
                failed = 1;
            } else if (VOsdSetDsvMapping(handle_of(object), from, to) != 1) {
                Tcl_AppendResult(interp, " Mapping failed for '", elements[i], "'.", nullptr);
                failed = 1;
            }
        }
        // The pair is null when its split failed, but a list with the wrong number of words was
        // still allocated. Tcl_SplitList puts pointers and strings in one block, so a single free
        // releases both.
        if (pair)
            Tcl_Free(reinterpret_cast<char *>(pair));
    }
    // This block also holds the element texts quoted in the error messages, so it is freed after
    // the loop.
    Tcl_Free(reinterpret_cast<char *>(elements));
    return failed;
}

} // extern "C"
