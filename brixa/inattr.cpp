/* The input-object rows of the graphical-object attribute table: technique,
 * state and drawing flags, the variables the object edits and their ranges,
 * the template, the item list and the key bindings of its technique. */
#include <string.h>

#include <string>
#include <vector>

#include "brixa_internal.h"
#include "objattr.h"
#include "qn_dsapi.h"
#include "qn_input.h"
#include "qn_moin.h"
#include "qn_technique.h"
#include "qn_vardesc.h"

namespace {

// Reads and writes attributes of an input object for Tcl. Each reader turns the object's state
// into text or a Tcl value and stores it in the variable the caller names; each writer parses the
// text first and changes the object only once parsing has succeeded. State, flags, the variable
// list and the technique handler are reached through the object itself, while template reads,
// items, keys and key origin go through the technique that technique_of returns. Functions return
// 0 on success and 1 on failure, and row->argument lets one function serve several flags or key
// types.
VOhandle handle_of(intptr_t object) { return static_cast<VOhandle>(object); }

/* The object's current technique (unchanged). */
VOhandle technique_of(intptr_t object) { return VOinTechnique(handle_of(object), static_cast<VOhandle>(-2)); }

/* The n of "dpN" / "dpNrange": the decimal after "dp". */
long dp_number(const char *attrName) { return strtol(attrName + 2, nullptr, 10); }

// Gives BAttr2Bool the error text for the flag that inFlagWrite is setting. Flags other than 1, 3
// and 4 share the default text; flag 2 is handled by inEraseRead and inEraseWrite, which have a
// message of their own.
const char *flag_message(intptr_t flag)
{
    switch (flag) {
    case 3: return "Bad draw layout bound flag.";
    case 4: return "Bad draw echo bound flag.";
    case 1: return "Bad save raster flag.";
    default: return "Bad redraw on update flag.";
    }
}

/* The n-th variable descriptor, or null after "Bad dp spec" naming the
 * attribute. */
VDP *descriptor_at(Tcl_Interp *interp, intptr_t object, const char *attrName, const char *head)
{
    // Both start out empty, so a call that fills in nothing ends in the error branch below.
    VDP **list = nullptr;
    int32_t count = 0;
    VOinGetVarList(handle_of(object), &list, &count);
    // Parsing stops at the first non-digit, so "dp3range" gives 3. A name without digits gives 0,
    // which the range test rejects.
    long n = dp_number(attrName);
    if (!list || n < 1 || n > count) {
        Tcl_AppendResult(interp, head, attrName, "'.", nullptr);
        return nullptr;
    }
    // Names count from 1 and the array from 0: "dp1" is list[0].
    return list[n - 1];
}

} // namespace

extern "C" {

// The values start at 1 because inStateRead passes 0 to VOinState to ask for the state; a name
// mapped to 0 could not be written.
const BAttrEnumEntry bx_in_state_enum[] = {{"active", 1, 0}, {"inactive", 2, 0}, {nullptr, 0, 0}};
// "restore-raster" and "default" both stand for 0, so once stored the two can't be told apart.
const BAttrEnumEntry bx_in_erase_enum[] = {
    {"restore-raster", 0, 0}, {"redraw", 1, 0}, {"rectangle", 2, 0}, {"none", 3, 0}, {"default", 0, 0},
    {nullptr, 0, 0},
};
// Both values must stay clear of -2, which inOriginRead passes to ask for the origin without
// setting it.
const BAttrEnumEntry bx_in_origin_enum[] = {{"local", 0, 0}, {"global", 1, 0}, {nullptr, 0, 0}};

int inTechniqueInfo(Tcl_Interp *, const BAttrConverter *, intptr_t, intptr_t, Tcl_DString *dstring)
{
    // The names come from BihTypes and not from a table here, and its return value is passed on as
    // the result.
    return BihTypes(0, dstring);
}

int inTechniqueRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                    const char *)
{
    // An object may have no handler; name then stays null and battrunknown is handed over beside
    // it.
    VNclassFn handler = MOin_getih(handle_of(object));
    const char *name = handler ? Bih2Str(reinterpret_cast<void *>(handler)) : nullptr;
    BAttrSetVar(interp, variable, name, battrunknown, 0);
    return 0;
}

int inTechniqueWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                     const char *)
{
    void *technique = BStr2ih(value);
    // The null test comes first, so an unknown name never reaches MOin_putih. Any result other
    // than 1 counts as a refusal and is reported with the same message.
    if (!technique || MOin_putih(handle_of(object), reinterpret_cast<VNclassFn>(technique), 1) != 1) {
        Tcl_AppendResult(interp, " Bad input technique '", value, "'.", nullptr);
        return 1;
    }
    // Runs only after the new handler has been accepted, since it works on the object as now set
    // up.
    MOin_validate(handle_of(object));
    return 0;
}

int inStateRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                const char *)
{
    Tcl_SetVar(interp, variable, BAttrVal2Str(bx_in_state_enum, VOinState(handle_of(object), 0), battrunknown), 0);
    return 0;
}

int inStateWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                 const char *)
{
    int32_t state = 0;
    if (!BAttrStr2Val(bx_in_state_enum, value, &state)) {
        Tcl_AppendResult(interp, " Bad input object state specified.", nullptr);
        return 1;
    }
    VOinState(handle_of(object), state);
    return 0;
}

/* The argument is the flag number. */
int inFlagRead(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *variable,
               const char *)
{
    // Only a stored 1 reads as true; any other value reads as false.
    int32_t v = VOinGetFlag(handle_of(object), static_cast<int32_t>(row->argument));
    Tcl_SetVar2Ex(interp, variable, nullptr, Tcl_NewBooleanObj(v == 1), 0);
    return 0;
}

int inFlagWrite(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *value,
                const char *)
{
    int on = 0;
    // A nonzero result means the text was no boolean, and the flag keeps its old value.
    if (BAttr2Bool(interp, value, &on, flag_message(row->argument)))
        return 1;
    // The comparison reduces the value to 0 or 1, which is the form inFlagRead tests for.
    VOinPutFlag(handle_of(object), static_cast<int32_t>(row->argument), on != 0);
    return 0;
}

int inEraseRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                const char *)
{
    // Flag 2 holds one of several methods rather than a boolean, so it is translated through the
    // enum table instead of going through inFlagRead.
    Tcl_SetVar(interp, variable, BAttrVal2Str(bx_in_erase_enum, VOinGetFlag(handle_of(object), 2), battrunknown),
               0);
    return 0;
}

int inEraseWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                 const char *)
{
    int32_t method = 0;
    if (!BAttrStr2Val(bx_in_erase_enum, value, &method)) {
        Tcl_AppendResult(interp, " Invalid erase method '", value, "'.", nullptr);
        return 1;
    }
    VOinPutFlag(handle_of(object), 2, method);
    return 0;
}

int inDpRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
             const char *attrName)
{
    VDP *vd = descriptor_at(interp, object, attrName, "Bad dp spec '");
    if (!vd)
        return 1;
    // A descriptor without a data source variable is no error: the result is an empty object.
    DSVAR *var = TvdGetDataSourceVariable(vd);
    Tcl_SetVar2Ex(interp, variable, nullptr, var ? BTcl_NewBVarObj(var) : Tcl_NewObj(), 0);
    return 0;
}

/* The variable must be live (the registry of live variables), not merely
 * a well-formed handle text, before a descriptor is made for it. */
int inDpWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
              const char *attrName)
{
    DSVAR *var = BStr2Var(value);
    if (!var || !BVarValid(var)) {
        Tcl_AppendResult(interp, "Bad dp '", value, "',", nullptr);
        return 1;
    }
    VDP **list = nullptr;
    int32_t count = 0;
    VOinGetVarList(handle_of(object), &list, &count);
    long n = dp_number(attrName);
    // The number is checked before BvdpCreate is called, so a bad index creates no descriptor.
    // descriptor_at is not used because the whole list is needed below.
    if (!list || n < 1 || n > count) {
        Tcl_AppendResult(interp, "dp '", attrName, "' not supported.", nullptr);
        return 1;
    }
    VDP *vd = BvdpCreate(var);
    if (!vd) {
        Tcl_AppendResult(interp, "Cannot create vd.", nullptr);
        return 1;
    }
    // VOinPutVarList takes a complete list, so the current one is copied and a single slot
    // replaced. With three variables, "dp2" changes copy[1] and passes the other two pointers on
    // as they were. The list obtained from the object is not edited in place.
    std::vector<VDP *> copy(list, list + count);
    copy[n - 1] = vd;
    VOinPutVarList(handle_of(object), copy.data(), count);
    return 0;
}

int inRangeRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                const char *attrName)
{
    VDP *vd = descriptor_at(interp, object, attrName, "Bad dp spec '");
    if (!vd)
        return 1;
    double low = 0, high = 0;
    VGvd_drange(vd, &low, &high);
    Tcl_SetVar2Ex(interp, variable, nullptr, BRange2Obj(low, high), 0);
    return 0;
}

int inRangeWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                 const char *attrName)
{
    VDP *vd = descriptor_at(interp, object, attrName, "Bad dp spec '");
    if (!vd)
        return 1;
    double low = 0.0, high = 1.0;
    // Parsing fills local values, so a malformed range leaves the descriptor as it was.
    if (BStr2Range(interp, value, &low, &high))
        return 1;
    // The descriptor is changed in place, so the variable list need not be put back.
    VPvd_drange(vd, low, high);
    return 0;
}

int inTemplateRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                   const char *)
{
    VOhandle t = technique_of(object);
    const char *name = t ? VOitGetTemplateName(t) : nullptr;
    VOhandle drawing = t ? VOitGetTemplate(t) : 0;
    Tcl_DString ds;
    Tcl_DStringInit(&ds);
    // Both elements are appended even when there is nothing to show, so the result is a
    // two-element list in every case: without a technique it is "{} {}". Scripts can rely on name
    // first, drawing second.
    Tcl_DStringAppendElement(&ds, name ? name : "");
    Tcl_DStringAppendElement(&ds, drawing ? BObject2Str(drawing) : "");
    BTcl_SetVarUtf(interp, variable, Tcl_DStringValue(&ds), 0);
    Tcl_DStringFree(&ds);
    return 0;
}

int inTemplateWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                    const char *)
{
    Tcl_DString name;
    Tcl_UtfToExternalDString(nullptr, value, -1, &name);
    // An empty value is passed as a null name, not as an empty string. The converted name must
    // stay allocated until this call returns; it is freed before the result is examined, so the
    // error returns need no cleanup.
    int32_t r = MOin_puttemplate(handle_of(object), *value ? Tcl_DStringValue(&name) : nullptr);
    Tcl_DStringFree(&name);
    if (r == -2) {
        Tcl_AppendResult(interp, "Unable to load template.", nullptr);
        return 1;
    }
    // Only -2 and 0 are treated as failures; every other result counts as success.
    if (r == 0) {
        Tcl_AppendResult(interp, "No VNtype flag in template.", nullptr);
        return 1;
    }
    return 0;
}

int inItemsRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                const char *)
{
    VOhandle t = technique_of(object);
    // Without a technique these stay zero and null: the type element is empty and the loop does
    // not run.
    int32_t type = 0, count = 0, valueCount = 0;
    void *items = nullptr;
    float *values = nullptr;
    if (t) {
        VOitGetList(t, &type, &items, &count);
        VOitGetListValues(t, &values, &valueCount);
    }
    Tcl_DString ds;
    Tcl_DStringInit(&ds);
    Tcl_DStringAppendElement(&ds, type == 't' ? "text" : type == 'o' ? "object" : "");
    for (int32_t i = 0; items && i < count; i++) {
        Tcl_DStringStartSublist(&ds);
        if (type == 't') {
            // The type decides how the untyped array is read: 't' means string pointers, 'o' means
            // object handles.
            const char *text = static_cast<char **>(items)[i];
            Tcl_DStringAppendElement(&ds, bx_to_utf(text ? text : "").c_str());
        } else {
            Tcl_DStringAppendElement(&ds, BObject2Str(static_cast<VOhandle *>(items)[i]));
        }
        // Items beyond the value array show their position counted from 1, the same default
        // inItemsWrite uses. With two items and the single value 5, the second item shows 2.
        if (values && i < valueCount)
            Tcl_DStringAppendElement(&ds, BDouble2Str(values[i]));
        else
            Tcl_DStringAppendElement(&ds, BLong2Str(i + 1));
        Tcl_DStringEndSublist(&ds);
    }
    Tcl_SetVar(interp, variable, Tcl_DStringValue(&ds), 0);
    Tcl_DStringFree(&ds);
    return 0;
}

/* Every element is checked before the technique is touched, so a list with
 * one bad element changes nothing. */
int inItemsWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                 const char *)
{
    int n = 0;
    const char **elements = nullptr;
    if (Tcl_SplitList(interp, value, &n, &elements) != TCL_OK)
        return 1;
    // Tcl_SplitList returns one allocated block holding both pointers and strings. The guard frees
    // it on every later return, so elements stays usable throughout the function.
    struct Guard {
        const char **p;
        ~Guard() { Tcl_Free(reinterpret_cast<char *>(p)); }
    } guard{elements};
    // An empty value splits into no elements, so elements[0] must not be compared before this
    // test.
    if (n < 1) {
        Tcl_AppendResult(interp, "Invalid spec.", nullptr);
        return 1;
    }
    int32_t type = 0;
    if (strcmp(elements[0], "text") == 0)
        type = 't';
    else if (strcmp(elements[0], "object") == 0)
        type = 'o';
    else {
        Tcl_AppendResult(interp, "Bad listtype '", elements[0], "'.", nullptr);
        return 1;
    }
    std::vector<std::string> texts;
    std::vector<VOhandle> objects;
    std::vector<float> values;
    for (int i = 1; i < n; i++) {
        int words = 0;
        const char **pair = nullptr;
        // The null interpreter keeps Tcl's own message out of the result. Each item needs at least
        // two words, text or object and then value; further words are ignored. pair is non-null
        // here when the split worked but gave too few words.
        if (Tcl_SplitList(nullptr, elements[i], &words, &pair) != TCL_OK || words < 2) {
            if (pair)
                Tcl_Free(reinterpret_cast<char *>(pair));
            Tcl_AppendResult(interp, "Bad list item '", elements[i], "'.", nullptr);
            return 1;
        }
        // The words are copied because they live in the block freed on the next line.
        std::string item = pair[0], number = pair[1];
        Tcl_Free(reinterpret_cast<char *>(pair));
        if (type == 'o') {
            VOhandle ob = BStr2Object(item.c_str());
            if (!ob) {
                Tcl_AppendResult(interp, "Invalid object '", elements[i], "'.", nullptr);
                return 1;
            }
            objects.push_back(ob);
        } else {
            texts.push_back(bx_from_utf(item.c_str()));
        }
        // An empty number keeps the item's position as its value. For "text {red 10} {green {}}",
        // n is 3 and the values become 10 and 2.
        double v = i;
        if (!number.empty() && Tcl_GetDouble(interp, number.c_str(), &v) != TCL_OK)
            return 1;
        values.push_back(static_cast<float>(v));
    }
    VOhandle t = technique_of(object);
    if (!t)
        return 1;
    // Pointers are collected only now that texts has stopped growing, since a reallocation could
    // invalidate earlier c_str() results.
    std::vector<const char *> pointers;
    for (const std::string &s : texts)
        pointers.push_back(s.c_str());
    if (type == 't')
        VOitPutList(t, type, pointers.data(), n - 1);
    else
        VOitPutList(t, type, objects.data(), n - 1);
    // The loop adds one value per item, so this array has the same n - 1 length as the list just
    // stored.
    VOitPutListValues(t, values.data(), n - 1);
    return 0;
}

/* The argument is the key type. */
int inKeysRead(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *variable,
               const char *)
{
    VOhandle t = technique_of(object);
    // With no technique a null is passed, with battremptystr as the text to fall back on.
    BAttrSetVar(interp, variable, t ? VOitGetKeys(t, static_cast<int32_t>(row->argument)) : nullptr, battremptystr,
                0);
    return 0;
}

int inKeysWrite(Tcl_Interp *, const BAttrConverter *row, intptr_t object, intptr_t, const char *value, const char *)
{
    VOhandle t = technique_of(object);
    if (!t)
        return 1;
    std::string keys = bx_from_utf(value);
    // Empty text is passed as null rather than as an empty string.
    VOitPutKeys(t, static_cast<int32_t>(row->argument), keys.empty() ? nullptr : keys.c_str());
    return 0;
}

int inOriginRead(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *variable,
                 const char *)
{
    VOhandle t = technique_of(object);
    // The -2 asks for the current origin and leaves it unchanged. Without a technique the origin
    // is taken as 0, which reads as "local".
    int32_t origin = t ? VOitKeyOrigin(t, static_cast<int32_t>(row->argument), -2) : 0;
    Tcl_SetVar(interp, variable, origin == 0 ? "local" : "global", 0);
    return 0;
}

int inOriginWrite(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *value,
                  const char *)
{
    int32_t origin = 0;
    if (!BAttrStr2Val(bx_in_origin_enum, value, &origin)) {
        Tcl_AppendResult(interp, "Bad key source '", value, "'.", nullptr);
        return 1;
    }
    VOhandle t = technique_of(object);
    if (!t)
        return 1;
    VOitKeyOrigin(t, static_cast<int32_t>(row->argument), origin);
    return 0;
}

} // extern "C"
