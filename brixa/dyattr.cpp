/* Dynamics and dynamic feature sets: the kinds of dynamic, making,
 * testing and removing one dynamic (one action of a kind inside a dynamic
 * object), and the attribute tables of a dynamic (bdyattrtab) and of a
 * dynamic object (bdfsattrtab). */
#include <string.h>

#include <string>

#include "brixa_internal.h"
#include "dyattr.h"
#include "qn_dsapi.h"
#include "qn_dynamic.h"
#include "qn_objects.h"
#include "qn_point.h"
#include "qn_polygon.h"
#include "qn_threshold.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"

namespace {

// Each dynamic is addressed by two words: its kind code as the object word and the handle of its
// dynamic object as the key word. The rows of bdyattrtab turn that pair into qnkit calls, while
// bdfsattrtab takes the dynamic object's own handle as the object word. BDyCreate resolves a data
// word to a table or a variable descriptor and attaches it as an action, and BDyDelete detaches
// it. Readers store a value in a Tcl variable and writers parse text, both returning 0 for success
// and 1 for failure. Nothing is cached here, so handles must still be live at each call.
constexpr int kTextElement = 9;

// Narrows without a check, so the word must already be known to fit; word_handle is the variant
// that tests first.
VOhandle handle_of(intptr_t object) { return static_cast<VOhandle>(object); }

// Turns Tcl's null result on failure into the 1 that row functions return; the flag makes Tcl
// leave the reason in the interpreter.
int store(Tcl_Interp *interp, const char *variable, Tcl_Obj *value)
{
    return Tcl_SetVar2Ex(interp, variable, nullptr, value, TCL_LEAVE_ERR_MSG) ? 0 : 1;
}

// A null text becomes an empty string, so readers can pass on a lookup that found nothing.
Tcl_Obj *text_obj(const char *text) { return Tcl_NewStringObj(text ? text : "", -1); }

/* Floats print in their shortest form that reads back as the same float. */
Tcl_Obj *float_pair(float low, float high)
{
    // Text objects are built rather than Tcl doubles because a float widened to double shows its
    // rounding: 0.1f would print as 0.10000000149011612.
    Tcl_Obj *two[2] = {Tcl_NewStringObj(bx_float_plain(low).c_str(), -1),
                       Tcl_NewStringObj(bx_float_plain(high).c_str(), -1)};
    return Tcl_NewListObj(2, two);
}

// Adds to the result instead of replacing it, so text already there stays in front of the message.
// The cast on the closing null matters: a variadic call needs a real pointer as its end mark.
void append(Tcl_Interp *interp, const char *head, const char *word, const char *tail)
{
    Tcl_AppendResult(interp, head, word, tail, (char *)nullptr);
}

/* A kind code from the row words: the object word is the kind, the key
 * word the dynamic object. */
int32_t kind_of(intptr_t object) { return static_cast<int32_t>(object); }

/* The data of the dynamic: the source of the first action of the kind. */
VOhandle dy_data(intptr_t object, intptr_t key) { return VOdyGetDataObj(handle_of(key), kind_of(object), 1); }

/* The variable-descriptor object behind the dynamic: the data itself, or
 * the descriptor object of a threshold table; 0 when there is none. */
VOhandle dy_descriptor(intptr_t object, intptr_t key)
{
    // Index 1 asks for the first action's data, while index 0 asks for the number of actions, as
    // BDyValid and dfsFeaturesRead use it.
    VOhandle data = dy_data(object, key);
    if (data && VOvdValid(data))
        return data;
    if (data && VOttValid(data)) {
        // A table may have no descriptor or one that is no longer valid; both give 0, so callers
        // need a single test.
        VOhandle vd = VOttVd(data);
        return vd && VOvdValid(vd) ? vd : 0;
    }
    return 0;
}

// Null when the dynamic has no descriptor, so the result must be tested before use.
VDP *dy_vdp(intptr_t object, intptr_t key)
{
    VOhandle vd = dy_descriptor(object, key);
    return vd ? VOvdGetVdp(vd) : nullptr;
}

/* A pointer-sized data word as an object handle: only a word that fits
 * the 32 bits of a handle and names a live object. */
VOhandle word_handle(intptr_t data)
{
    // The range test has to come before the cast: 0x100000005 would otherwise shrink to 5 and
    // could name an unrelated live object.
    if (data <= 0 || static_cast<uintptr_t>(data) > UINT32_MAX)
        return 0;
    VOhandle h = static_cast<VOhandle>(data);
    return VOobValid(h) ? h : 0;
}

// The upper bound is tested before the cast to long, which has only 32 bits on some platforms; a
// larger word could otherwise wrap to a real kind code.
bool dy_row_valid(intptr_t object, intptr_t key)
{
    return object > 0 && object <= INT32_MAX && BDyValid(handle_of(key), static_cast<long>(object));
}

} // namespace

std::string bx_float_plain(float value)
{
    std::string text = bx_float_text(value);
    double back = 0;
    // Only text with an exponent is rewritten. If the shortest form were "2e+01", it would scan to
    // 20 and be printed as "20.0". The test back - back == 0 holds for finite numbers only, since
    // infinity minus infinity is not a number, so other values keep their first text.
    if (text.find('e') != std::string::npos && bx_scan_double(text.c_str(), &back, nullptr) &&
        back - back == 0) {
        // TCL_DOUBLE_SPACE is the buffer size Tcl_PrintDouble requires. That call also adds ".0"
        // to whole numbers, so the text still reads as a floating value.
        char b[TCL_DOUBLE_SPACE];
        Tcl_PrintDouble(nullptr, back, b);
        return b;
    }
    return text;
}

extern "C" {

// Each entry holds a name, the kind code handed to qnkit, and a flag that hides the name from
// BDyTypes when set. The entry order is the order in which types and features are listed, which is
// why filleffect with code 27 comes last. The null name ends every loop over the table and must
// stay at the end.
const BAttrEnumEntry bx_dy_kind_enum[] = {
    {"foregroundcolor", 1, 0}, {"backgroundcolor", 2, 0}, {"linewidth", 3, 0},   {"linetype", 4, 0},
    {"arcdirection", 10, 0},   {"curvetype", 11, 0},      {"rotate", 30, 0},     {"pathmove", 31, 0},
    {"relmovex", 32, 0},       {"relmovey", 33, 0},       {"absmovex", 34, 0},   {"absmovey", 35, 0},
    {"scale", 36, 0},          {"scalex", 37, 0},         {"scaley", 38, 0},     {"subdrawing", 39, 0},
    {"fillright", 40, 0},      {"fillup", 41, 0},         {"fillleft", 42, 0},   {"filldown", 43, 0},
    {"text", 44, 0},           {"visibility", 45, 0},     {"blink", 46, 0},      {"filleffect", 27, 0},
    {nullptr, 0, 0},
};

// The words "default" and "redrawdelayed" both stand for method 1, so writing either has the same
// effect; "default" is the one entry with its flag set.
const BAttrEnumEntry bx_dy_erase_enum[] = {
    {"redrawdelayed", 1, 0}, {"redrawimmediate", 6, 0}, {"raster", 2, 0}, {"object", 3, 0}, {"xor", 4, 0},
    {"none", 5, 0},          {"box", 7, 0},             {"default", 1, 1}, {nullptr, 0, 0},
};

// Code 39 (subdrawing) lies between the two ranges and therefore needs a table, as do 45 and 46,
// while 36 (scale) gives 0. A code outside the enum table also counts as needing one.
int BDyNeedsTT(long kind) { return !((kind >= 30 && kind <= 38) || (kind >= 40 && kind <= 44)); }

int BDyDirectKind(long kind) { return !BDyNeedsTT(kind); }

// A kind is valid when the dynamic object holds at least one action of it. The kind is bounded
// before it is narrowed to 32 bits, so an oversized identifier cannot pass as a small one.
int BDyValid(VOhandle featureSet, long kind)
{
    if (!featureSet || !VOdyValid(featureSet) || kind <= 0 || kind > INT32_MAX)
        return 0;
    return VOdyGetDataObj(featureSet, static_cast<int32_t>(kind), 0) > 0 ? 1 : 0;
}

int BDyTypes(Tcl_Interp *interp)
{
    // Elements are added to the interpreter's result, so the caller must clear it first, as
    // DyTypesCmd does.
    for (const BAttrEnumEntry *e = bx_dy_kind_enum; e->name; e++)
        if (!e->flag)
            Tcl_AppendElement(interp, e->name);
    return TCL_OK;
}

// Answers from the kind name alone, without a dynamic object. An unknown name is an error rather
// than a false answer.
int BDyTTNeeded(Tcl_Interp *interp, const char *name)
{
    int32_t kind = 0;
    if (!BAttrStr2Val(bx_dy_kind_enum, name, &kind)) {
        append(interp, "Bad type '", name, "'.");
        return TCL_ERROR;
    }
    return BTcl_SetBoolResult(interp, BDyNeedsTT(kind));
}

// Returns 0, or 1 with a message added to the result. The kind code goes to kindOut on success
// only, and a null kindOut is accepted.
int BDyCreate(Tcl_Interp *interp, VOhandle featureSet, const char *name, intptr_t data, long *kindOut)
{
    int32_t kind = 0;
    if (!BAttrStr2Val(bx_dy_kind_enum, name, &kind)) {
        append(interp, "Bad type '", name, "'.");
        return 1;
    }
    if (!featureSet || !VOdyValid(featureSet)) {
        append(interp, "Bad type or data, unable to create dy.", "", "");
        return 1;
    }
    /* The data word is a data source variable exactly when the registry of
     * live variables knows it; otherwise it may be an object handle. */
    DSVAR *variable = BVarValid(reinterpret_cast<const void *>(data)) ? reinterpret_cast<DSVAR *>(data) : nullptr;
    // A known variable is never also tried as a handle, because the word is then a pointer.
    VOhandle source = variable ? 0 : word_handle(data);
    bool table = source && VOttValid(source);
    // Tested before a descriptor is made, so this failure leaves nothing to release. For example,
    // "visibility" with a variable stops here, while "scale" with the same variable goes on.
    if (BDyNeedsTT(kind) && !table) {
        append(interp, "dy of type '", name, "' needs tt as data.");
        return 1;
    }
    VOhandle made = 0;
    if (!table && variable) {
        // A value kind given a variable gets a new descriptor of its own: a text one for text
        // variables, a numeric one for the rest.
        made = VOvdCreate(variable, TdsvGetType(variable) == kTextElement ? VO_VD_TEXT : VO_VD_NUMBER, 0);
        if (made && VOvdValid(made)) {
            // The descriptor's data range starts at 0 to 1, the same span as the action's range
            // below; the dprange row can change it later.
            VDP *vdp = VOvdGetVdp(made);
            if (vdp)
                VPvd_drange(vdp, 0.0, 1.0);
            source = made;
        } else {
            // Clearing the handle keeps an invalid descriptor from being attached or dereferenced
            // below.
            made = 0;
        }
    }
    // The source may also be an existing descriptor passed as a handle, provided the kind takes
    // values directly.
    if (!source || (!VOvdValid(source) && !VOttValid(source))) {
        append(interp, "Unable to handle data spec.", "", "");
        return 1;
    }
    // Passing 0 as the data is how BDyDelete removes a kind as well, so creating a kind that
    // already exists replaces it instead of adding a second action.
    VOdyDetachData(featureSet, kind, 0);
    float low = 0.0f, high = 1.0f;
    // The two closing zeros are the reference point and the path; a new dynamic starts with
    // neither, and the rows set them later.
    if (!VOdyAttachData(featureSet, kind, source, &low, &high, 0, 0)) {
        if (made)
            VOobDereference(made); /* a descriptor nothing holds is freed */
        append(interp, "Bad type or data, unable to create dy.", "", "");
        return 1;
    }
    // Reordering follows attaching so that the new action takes part in it; dyTableWrite keeps the
    // same sequence.
    VOdyReOrderActions(featureSet);
    if (kindOut)
        *kindOut = kind;
    return 0;
}

// Returns 0 when qnkit reports a detach and 1 otherwise. It has no interpreter and so leaves no
// message, which lets a caller clean up after an error without losing the error text.
int BDyDelete(VOhandle featureSet, long kind)
{
    if (!featureSet || !VOdyValid(featureSet) || kind <= 0 || kind > INT32_MAX)
        return 1;
    return VOdyDetachData(featureSet, static_cast<int32_t>(kind), 0) ? 0 : 1;
}

/* ---- Rows of a dynamic ---------------------------------------------------- */

static int dyValidPred(intptr_t object, intptr_t key) { return dy_row_valid(object, key) ? 1 : 0; }

// Restricts the path row to path moves, the one kind for which it applies.
static int dyPathPred(intptr_t object, intptr_t key)
{
    return object == VO_DY_PATH_MOVE && dy_row_valid(object, key) ? 1 : 0;
}

// Restricts the text format row to text dynamics in the same way.
static int dyTextPred(intptr_t object, intptr_t key)
{
    return object == VO_DY_TEXT && dy_row_valid(object, key) ? 1 : 0;
}

static int dyTypeRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                      const char *)
{
    // A code that matches no entry of the table is shown as battrunknown instead of failing the
    // read.
    return store(interp, variable, BAttrVal2Obj(bx_dy_kind_enum, kind_of(object), battrunknown));
}

static int dyRangeRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t key,
                       const char *variable, const char *)
{
    float low = 0, high = 0;
    // Without a range to report the read fails, so the zeros set above never reach the script.
    if (!VOdyGetRange(handle_of(key), kind_of(object), 0, &low, &high)) {
        append(interp, "cannot access range information.", "", "");
        return 1;
    }
    return store(interp, variable, float_pair(low, high));
}

static int dyRangeWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t key,
                        const char *value, const char *)
{
    double low = 0, high = 0;
    if (BStr2Range(interp, value, &low, &high))
        return 1;
    // The text is parsed as doubles but the action stores floats. A written 0.1 becomes the
    // nearest float and still reads back as "0.1" through float_pair.
    float lo = static_cast<float>(low), hi = static_cast<float>(high);
    if (!VOdySetRange(handle_of(key), kind_of(object), 0, &lo, &hi)) {
        append(interp, "Cannot set range to '", value, "'.");
        return 1;
    }
    return 0;
}

static int dyPathRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t key,
                      const char *variable, const char *)
{
    VOhandle path = VOdyGetPath(handle_of(key), kind_of(object), 0);
    // No path reads as an empty string, which dyPathWrite accepts in turn, so a value that was
    // read can be written back.
    return store(interp, variable, text_obj(path ? BObject2Str(path) : battremptystr));
}

static int dyPathWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t key,
                       const char *value, const char *)
{
    VOhandle path = 0;
    // Empty text skips the lookup and passes handle 0, which removes the path. Any other text must
    // name a live polyline, and a wrong object is refused before the dynamic is touched.
    if (*value) {
        path = BStr2Object(value);
        if (!path || !VOpyValid(path)) {
            append(interp, "Path '", value, "' not a polyline.");
            return 1;
        }
    }
    if (!VOdySetPath(handle_of(key), kind_of(object), 0, path)) {
        append(interp, "Unable to set path to'", value, "'.");
        return 1;
    }
    return 0;
}

static int dyFormatRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t key,
                        const char *variable, const char *)
{
    const char *format = VOdyGetTextFormat(handle_of(key), kind_of(object));
    // The stored format is in the library's encoding and is converted to UTF-8 on its way to the
    // variable, the reverse of what dyFormatWrite does.
    return BTcl_SetVarUtf(interp, variable, format ? format : battremptystr, TCL_LEAVE_ERR_MSG) ? 0 : 1;
}

/* The format reaches qnkit's checked formatting only: it is matched against
 * the value actually passed when the text is made. */
static int dyFormatWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t key,
                         const char *value, const char *)
{
    // The converted copy must live until the setter returns, because its characters are passed by
    // pointer. An empty format is passed as null instead of as an empty string.
    std::string latin1 = bx_from_utf(value);
    if (!VOdySetTextFormat(handle_of(key), kind_of(object), latin1.empty() ? nullptr : latin1.c_str())) {
        append(interp, "Cannot set text format to '", value, "'.");
        return 1;
    }
    return 0;
}

static int dyRefPointRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t key,
                          const char *variable, const char *)
{
    // Index 0 is used here and in the writer, as in the range and path rows, so a value is read
    // from the place it was written to.
    VOhandle point = VOdyGetRefPoint(handle_of(key), kind_of(object), 0);
    return store(interp, variable, text_obj(point ? BObject2Str(point) : battremptystr));
}

static int dyRefPointWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t key,
                           const char *value, const char *)
{
    VOhandle point = 0;
    // Works like the path writer: empty text clears the reference point, and other text must name
    // a live point object.
    if (*value) {
        point = BStr2Object(value);
        if (!point || !VOptValid(point)) {
            append(interp, "'", value, "' not a point.");
            return 1;
        }
    }
    if (!VOdySetRefPoint(handle_of(key), kind_of(object), 0, point)) {
        append(interp, "Unable yo set reference point to '", value, "'.");
        return 1;
    }
    return 0;
}

static int dyDpRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t key, const char *variable,
                    const char *)
{
    VDP *vdp = dy_vdp(object, key);
    DSVAR *var = vdp ? TvdGetDataSourceVariable(vdp) : nullptr;
    // The variable is checked against the registry before its name is asked for, since the
    // descriptor may still point to one that is gone; that case reads as empty.
    return store(interp, variable, text_obj(var && BVarValid(var) ? BVar2Str(var) : battremptystr));
}

static int dyDpWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t key, const char *value,
                     const char *)
{
    DSVAR *var = BStr2Var(value);
    if (!var || !BVarValid(var)) {
        append(interp, "'", value, "' is not a valid dp.");
        return 1;
    }
    // With a table as data, this is the table's own descriptor, so a new variable also affects
    // other dynamics that use the same table.
    VOhandle vd = dy_descriptor(object, key);
    if (!vd) {
        append(interp, "Cannot set dp to '", value, "'.");
        return 1;
    }
    BTvdPutDataSourceVariable(vd, var);
    return 0;
}

static int dyDpRangeRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t key,
                         const char *variable, const char *)
{
    // These values are what the script sees when there is no descriptor to ask.
    double low = 0, high = 1;
    if (VDP *vdp = dy_vdp(object, key))
        VGvd_drange(vdp, &low, &high);
    return store(interp, variable, BRange2Obj(low, high));
}

static int dyDpRangeWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t key,
                          const char *value, const char *)
{
    double low = 0, high = 0;
    if (BStr2Range(interp, value, &low, &high))
        return 1;
    // The data range belongs to the variable's descriptor and stays in doubles, unlike the
    // action's own range, which is kept in floats.
    VDP *vdp = dy_vdp(object, key);
    if (!vdp)
        return 1;
    VPvd_drange(vdp, low, high);
    return 0;
}

static int dyTableRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t key,
                       const char *variable, const char *)
{
    VOhandle data = dy_data(object, key);
    // A dynamic fed directly by a variable has a descriptor as its data, not a table, and so reads
    // as empty.
    return store(interp, variable, text_obj(data && VOttValid(data) ? BObject2Str(data) : battremptystr));
}

/* Replaces the action's data by another table (or none), keeping its
 * range, reference point and path; when qnkit refuses the new action the
 * old one is put back as it was. */
static int dyTableWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t key,
                        const char *value, const char *)
{
    VOhandle dyn = handle_of(key);
    int32_t kind = kind_of(object);
    VOhandle old = dy_data(object, key);
    VOhandle table = BStr2TT(value);
    // Empty text is let through and means no table; only a word that names none is refused.
    if (*value && !table) {
        append(interp, "'", value, "' is not a valid table.");
        return 1;
    }
    // The zeros stay if qnkit reports no range, and the test further down then takes 0 to 0 as
    // nothing to restore.
    float low = 0, high = 0;
    // Range, point and path belong to the action, so they have to be read before it is detached.
    VOdyGetRange(dyn, kind, 0, &low, &high);
    VOhandle point = VOdyGetRefPoint(dyn, kind, 0);
    VOhandle path = VOdyGetPath(dyn, kind, 0);
    const VOhandle held[3] = {old, point, path};
    // Detaching may drop the last reference to the old data, point or path. The extra references
    // keep all three alive for attaching again, and the loop at the end releases them.
    for (VOhandle h : held)
        if (h)
            VOobReference(h);
    // Names the old data, so just its action goes, where 0 would stand for the whole kind.
    VOdyDetachData(dyn, kind, old);
    int failed = 0;
    // A refusal sets a flag instead of returning, because the range, the order and the held
    // references must be dealt with in both cases.
    if (!VOdyAttachData(dyn, kind, table, &low, &high, point, path)) {
        VOdyAttachData(dyn, kind, old, &low, &high, point, path);
        append(interp, "Cannot set table to '", value, "'.");
        failed = 1;
    }
    /* qnkit keeps no range given at attaching for a table's action; the
     * saved range is put back on the action as it now stands. */
    if ((low != 0.0f || high != 0.0f) && kind != VO_DY_PATH_MOVE)
        VOdySetRange(dyn, kind, 0, &low, &high);
    // The action was detached and attached again, so its place in the order has to be worked out
    // anew whichever data it now has.
    VOdyReOrderActions(dyn);
    for (VOhandle h : held)
        if (h)
            VOobDereference(h);
    return failed;
}

static int dyParentRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t, intptr_t key, const char *variable,
                        const char *)
{
    // The key word already is the parent's handle, so the dynamic itself is not consulted.
    return store(interp, variable, text_obj(BObject2Str(handle_of(key))));
}

/* The argument picks the field: 0 the value label, 1 the variable name. */
static int dyLabelRead(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t key,
                       const char *variable, const char *)
{
    VDP *vdp = dy_vdp(object, key);
    // One reader serves both "-dplabel" and "-dpname"; the argument in the row decides which text
    // is fetched.
    const char *text = vdp ? (row->argument ? VGvdvarname(vdp) : VGvdvallabel(vdp)) : nullptr;
    return BTcl_SetVarUtf(interp, variable, text ? text : battremptystr, TCL_LEAVE_ERR_MSG) ? 0 : 1;
}

static int dyLabelWrite(Tcl_Interp *, const BAttrConverter *row, intptr_t object, intptr_t key, const char *value,
                        const char *)
{
    VDP *vdp = dy_vdp(object, key);
    if (!vdp)
        return 1;
    // Converted to the library's encoding, the reverse of dyLabelRead. The copy lives until the
    // function ends, past either call below.
    std::string latin1 = bx_from_utf(value);
    if (row->argument)
        VPvdvarname(vdp, latin1.c_str());
    else
        VPvdvallabel(vdp, latin1.c_str());
    return 0;
}

/* ---- Rows of a dynamic object -------------------------------------------- */

static int dfsValidPred(intptr_t object, intptr_t)
{
    // The word is bounded to 32 bits before narrowing, so a larger number cannot shrink to some
    // other live handle.
    return object > 0 && static_cast<uintptr_t>(object) <= UINT32_MAX && VOdyValid(handle_of(object)) ? 1 : 0;
}

static int dfsNameRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                       const char *)
{
    return BAttrGetName(interp, handle_of(object), variable);
}

static int dfsNameWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                        const char *)
{
    return BAttrSetName(interp, handle_of(object), value);
}

static int dfsEraseRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                        const char *)
{
    return store(interp, variable,
                 BAttrVal2Obj(bx_dy_erase_enum, VOdyGetEraseMethod(handle_of(object)), battrunknown));
}

static int dfsEraseWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                         const char *)
{
    int32_t method = 0;
    // The setter is called only when the name was found, so an unknown word never changes the
    // method. Both failures share one message.
    if (!BAttrStr2Val(bx_dy_erase_enum, value, &method) || !VOdySetEraseMethod(handle_of(object), method)) {
        append(interp, " Invalid erase method '", value, "'.");
        return 1;
    }
    return 0;
}

static int dfsEraseColorRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t,
                             const char *variable, const char *)
{
    VOhandle colour = VOdyGetEraseColor(handle_of(object));
    // Two stored values mean that no colour is set, VO_NO_COLOR and 0, and both read as
    // battrnovalue.
    if (colour == VO_NO_COLOR || colour == 0)
        return store(interp, variable, text_obj(battrnovalue));
    return store(interp, variable, text_obj(BColor2Str(colour)));
}

static int dfsEraseColorWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t,
                              const char *value, const char *)
{
    VOhandle colour = VO_NO_COLOR;
    // Both "none" and "empty" store VO_NO_COLOR. Any other word must convert to a non-zero colour
    // handle, or the old colour stays.
    if (strcmp(value, "none") != 0 && strcmp(value, "empty") != 0) {
        colour = BStr2Color(value);
        if (!colour) {
            append(interp, " Bad color spec '", value, "'.");
            return 1;
        }
    }
    if (!VOdySetEraseColor(handle_of(object), colour)) {
        append(interp, "Cannot set erase color to '", value, "'.");
        return 1;
    }
    return 0;
}

static int dfsFeaturesRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t,
                           const char *variable, const char *)
{
    VOhandle dyn = handle_of(object);
    Tcl_DString d;
    Tcl_DStringInit(&d);
    for (const BAttrEnumEntry *e = bx_dy_kind_enum; e->name; e++) {
        // Index 0 returns how many actions the kind has, and the loop then visits them from 1. A
        // kind with two actions adds the same dynamic text twice, and one with none adds nothing.
        intptr_t count = static_cast<intptr_t>(VOdyGetDataObj(dyn, e->value, 0));
        for (intptr_t i = 1; i <= count && i <= INT32_MAX; i++)
            if (VOdyGetDataObj(dyn, e->value, static_cast<int32_t>(i)))
                Tcl_DStringAppendElement(&d, BDy2Str(dyn, e->value));
    }
    // Tcl copies the string into the variable, so the buffer can be freed next; the returned
    // pointer is only compared with null.
    const char *ok = Tcl_SetVar(interp, variable, Tcl_DStringValue(&d), TCL_LEAVE_ERR_MSG);
    Tcl_DStringFree(&d);
    return ok ? 0 : 1;
}

// Traversal callback: arg carries the Tcl list, which must not be shared while elements are added.
// Returning 0 for each component lets the walk go on.
static int32_t collect_parent(VOhandle component, intptr_t arg)
{
    Tcl_ListObjAppendElement(nullptr, reinterpret_cast<Tcl_Obj *>(arg), text_obj(BObject2Str(component)));
    return 0;
}

static int dfsParentsRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t,
                          const char *variable, const char *)
{
    Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
    // Holding a reference keeps the list alive through the traversal and a failed store alike.
    // After a successful store the variable has its own reference, so the release below does not
    // free the list.
    Tcl_IncrRefCount(list);
    VOdyParentTraverse(handle_of(object), collect_parent, reinterpret_cast<intptr_t>(list));
    int failed = store(interp, variable, list);
    Tcl_DecrRefCount(list);
    return failed;
}

// Fills the three slots these tables leave unused with null. The arguments are positional, so
// their order must follow the fields of BAttrConverter.
#define DY_ROW(name, type, enumTable, reader, writer, predicate, argument)                                   \
    {name, type, enumTable, reader, writer, predicate, nullptr, nullptr, argument, nullptr}

// Callers pass the kind as the object word and the dynamic object as the key. Rows with a null
// writer, type and parent, have no way to be set, and the all-null row ends the table.
const BAttrConverter bdyattrtab[] = {
    DY_ROW("type", "Dynamic Type", bx_dy_kind_enum, dyTypeRead, nullptr, dyValidPred, 0),
    DY_ROW("range", "Range", nullptr, dyRangeRead, dyRangeWrite, dyValidPred, 0),
    DY_ROW("path", "Object", nullptr, dyPathRead, dyPathWrite, dyPathPred, 0),
    DY_ROW("textformat", "String", nullptr, dyFormatRead, dyFormatWrite, dyTextPred, 0),
    DY_ROW("refpoint", "Point", nullptr, dyRefPointRead, dyRefPointWrite, dyValidPred, 0),
    DY_ROW("dp", "Datapoint", nullptr, dyDpRead, dyDpWrite, dyValidPred, 0),
    DY_ROW("dprange", "Range", nullptr, dyDpRangeRead, dyDpRangeWrite, dyValidPred, 0),
    DY_ROW("table", "Threshold Table", nullptr, dyTableRead, dyTableWrite, dyValidPred, 0),
    DY_ROW("parent", "Object", nullptr, dyParentRead, nullptr, dyValidPred, 0),
    DY_ROW("-dplabel", "String", nullptr, dyLabelRead, dyLabelWrite, dyValidPred, 0),
    DY_ROW("-dpname", "String", nullptr, dyLabelRead, dyLabelWrite, dyValidPred, 1),
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr},
};

// Callers pass the dynamic object as the object word and 0 as the key, the reverse of bdyattrtab.
// The features and parents rows have no writer because they report what is attached.
const BAttrConverter bdfsattrtab[] = {
    DY_ROW("name", "String", nullptr, dfsNameRead, dfsNameWrite, dfsValidPred, 0),
    DY_ROW("erasemethod", "EraseMethod", bx_dy_erase_enum, dfsEraseRead, dfsEraseWrite, dfsValidPred, 0),
    DY_ROW("erasecolor", "EraseColor", nullptr, dfsEraseColorRead, dfsEraseColorWrite, dfsValidPred, 0),
    DY_ROW("features", nullptr, nullptr, dfsFeaturesRead, nullptr, dfsValidPred, 0),
    DY_ROW("parents", "Object", nullptr, dfsParentsRead, nullptr, dfsValidPred, 0),
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr},
};

#undef DY_ROW

} // extern "C"
