/* The rows of the graphical-object attribute table that talk to one object
 * type's own functions: the colours, style and band count of fill effects,
 * the position of points, the string of the three text types and the font
 * of scalable-font texts. */
#include <string.h>

#include <string>

#include "brixa_internal.h"
#include "dyattr.h"
#include "objattr.h"
#include "ptgqattr.h"
#include "qn_filleffect.h"
#include "qn_objects.h"
#include "qn_point.h"
#include "qn_sftext.h"
#include "qn_text.h"
#include "qn_vtext.h"

namespace {

// Cuts the object word to handle width without the range test that bx_handle in obtypes.cpp makes.
// The word passed in must therefore already be a real handle, as a wider one would come out as
// some other handle.
VOhandle handle_of(intptr_t object) { return static_cast<VOhandle>(object); }

// These codes equal the "tx", "vt" and "st" entries of bobtypetab and select the string functions
// in txStringRead and txStringWrite. A further text type needs a case in both switches.
constexpr int kTextType = 22;
constexpr int kVectorTextType = 29;
constexpr int kScalableTextType = 42;

// Common end of the readers here that build a Tcl object. The new object is given to the variable,
// so callers must not use it afterwards. A null result, such as from a write trace that refuses
// the value, becomes 1 with Tcl's message left in interp.
int store(Tcl_Interp *interp, const char *variable, Tcl_Obj *value)
{
    return Tcl_SetVar2Ex(interp, variable, nullptr, value, TCL_LEAVE_ERR_MSG) ? 0 : 1;
}

Tcl_Obj *colour_obj(VOhandle colour)
{
    // Zero and VO_UNSET_COLOR both read back as battrnovalue, so neither is passed on to
    // BColor2Obj.
    if (colour == 0 || colour == VO_UNSET_COLOR)
        return Tcl_NewStringObj(battrnovalue, -1);
    return BColor2Obj(colour);
}

/* Floats print in their shortest form that reads back as the same float. */
Tcl_Obj *float_obj(float value) { return Tcl_NewStringObj(bx_float_plain(value).c_str(), -1); }

// An exact comparison is enough, because the unset marker is a stored constant and not a computed
// result.
bool float_set(float value) { return value != VO_UNSET_FLOAT; }

} // namespace

extern "C" {

// The const array is visible to other files only because ptgqattr.h, included above, declares it
// extern first. Several names share a number: 5 is both horiz1 and old5, and 0 is none, default
// and empty, so a style may read back under another name than the one written.
const BAttrEnumEntry bx_fe_style_enum[] = {
    {"none", 0, 0},          {"hbricks", 25, 0},       {"vbricks", 26, 0},        {"leftshingle", 27, 0},
    {"rightshingle", 28, 0}, {"vleftshingle", 29, 0},  {"vrightshingle", 30, 0},  {"fishscale", 31, 0},
    {"smallfishscale", 32, 0}, {"circle", 33, 0},      {"hexagon", 34, 0},        {"octagon", 35, 0},
    {"hsaw", 36, 0},         {"vsaw", 37, 0},          {"horiz1", 5, 0},          {"horiz2", 21, 0},
    {"horiz3", 22, 0},       {"horiz4", 23, 0},        {"vert1", 9, 0},           {"vert2", 10, 0},
    {"vert3", 11, 0},        {"vert4", 12, 0},         {"diag1", 13, 0},          {"diag2", 14, 0},
    {"diag3", 15, 0},        {"diag4", 16, 0},         {"cross1", 17, 0},         {"cross2", 18, 0},
    {"cross3", 19, 0},       {"cross4", 20, 0},        {"halftone", 24, 0},       {"old1", 1, 0},
    {"old2", 2, 0},          {"old3", 3, 0},           {"old4", 4, 0},            {"old5", 5, 1},
    {"old6", 6, 0},          {"old7", 7, 0},           {"old8", 8, 0},            {"default", 0, 0},
    {"empty", 0, 1},         {nullptr, 0, 0},
};

/* ---- Fill effects: the argument is 0 for the foreground, 1 for the
 * background colour. ---- */

int feColorRead(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *variable,
                const char *)
{
    VOhandle fe = handle_of(object);
    VOhandle colour = row->argument ? VOfeGetBackColor(fe) : VOfeGetForeColor(fe);
    return store(interp, variable, colour_obj(colour));
}

int feColorWrite(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *value,
                 const char *)
{
    VOhandle colour = 0;
    // parseColourWord reports failure with a nonzero result, so colour is looked at only after
    // this test.
    if (parseColourWord(value, &colour)) {
        Tcl_AppendResult(interp, "Bad color '", value, "'.", (char *)nullptr);
        return 1;
    }
    if (colour == VO_UNSET_COLOR)
        return 0; /* the empty text leaves the colour as it is */
    VOhandle fe = handle_of(object);
    if (row->argument)
        VOfeSetBackColor(fe, colour);
    else
        VOfeSetForeColor(fe, colour);
    return 0;
}

int feStyleRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                const char *)
{
    return store(interp, variable, BAttrVal2Obj(bx_fe_style_enum, VOfeGetStyle(handle_of(object)), battrunknown));
}

int feStyleWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                 const char *)
{
    int32_t style = 0;
    // The sense is the reverse of parseColourWord: zero means that no name matched. The effect
    // keeps its old style in that case.
    if (!BAttrStr2Val(bx_fe_style_enum, value, &style)) {
        Tcl_AppendResult(interp, " Invalid style specifier '", value, "'.", (char *)nullptr);
        return 1;
    }
    VOfeSetStyle(handle_of(object), style);
    return 0;
}

int feBandsRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                const char *)
{
    return store(interp, variable, Tcl_NewIntObj(VOfeGetBands(handle_of(object)) & 0xFFFF));
}

int feBandsWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                 const char *)
{
    int bands = 0;
    if (Tcl_GetInt(interp, value, &bands) != TCL_OK || bands < 0)
        return 1;
    // Reader and writer both keep just the low 16 bits: 12 stays 12, while 70000 becomes 4464
    // (70000 - 65536).
    VOfeSetBands(handle_of(object), bands & 0xFFFF);
    return 0;
}

/* ---- Points: the argument is 0 for x, 1 for y. ---- */

int ptCoordRead(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *variable,
                const char *)
{
    double world[2] = {0, 0};
    VOptGet(handle_of(object), world, nullptr);
    return store(interp, variable, Tcl_NewDoubleObj(world[row->argument ? 1 : 0]));
}

int ptCoordWrite(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *value,
                 const char *)
{
    double v = 0;
    if (Tcl_GetDouble(interp, value, &v) != TCL_OK) {
        // Tcl_GetDouble has already left its own message in interp. This text is added after it,
        // hence the leading space.
        Tcl_AppendResult(interp, row->argument ? " Invalid Y position." : " Invalid X position.", (char *)nullptr);
        return 1;
    }
    /* The point moves by the difference to its world position on the one
     * axis, so that the other axis keeps its value even when the point is
     * relative to a reference point. */
    VOhandle pt = handle_of(object);
    double world[2] = {0, 0};
    VOptGet(pt, world, nullptr);
    double delta[2] = {0, 0};
    // For a point at world (10, 20), writing 25 to y gives the delta (0, 5), and x is moved by
    // nothing.
    delta[row->argument ? 1 : 0] = v - world[row->argument ? 1 : 0];
    VOptMoveFloat(pt, 'a', delta[0], delta[1]);
    return 0;
}

int ptRelativeRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                   const char *)
{
    VOhandle reference = 0;
    // The reference point is the one output wanted, so the others are passed as null. A zero
    // reference reads as the empty text.
    VOptGetParams(handle_of(object), nullptr, nullptr, nullptr, nullptr, &reference);
    return store(interp, variable, Tcl_NewStringObj(reference ? BObject2Str(reference) : battremptystr, -1));
}

/* ---- Strings of the three text types ---- */

int txStringRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                 const char *)
{
    VOhandle ob = handle_of(object);
    const char *text = nullptr;
    // An object of another type leaves text null and reads as an empty string, whereas
    // txStringWrite refuses it.
    switch (VOobType(ob)) {
    case kTextType:
        text = VOtxGetString(ob);
        break;
    case kVectorTextType:
        text = VOvtGetString(ob);
        break;
    case kScalableTextType:
        text = VOsfGetString(ob);
        break;
    default:
        break;
    }
    return BTcl_SetVarUtf(interp, variable, text ? text : battremptystr, TCL_LEAVE_ERR_MSG) ? 0 : 1;
}

int txStringWrite(Tcl_Interp *, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                  const char *)
{
    VOhandle ob = handle_of(object);
    // This string must outlive the set call below, because text points into it. An empty value is
    // handed on as null, not as a pointer to "".
    std::string latin1 = bx_from_utf(value);
    const char *text = latin1.empty() ? nullptr : latin1.c_str();
    switch (VOobType(ob)) {
    case kTextType:
        VOtxSetString(ob, text);
        break;
    case kVectorTextType:
        VOvtSetString(ob, text);
        break;
    case kScalableTextType:
        VOsfSetString(ob, text);
        break;
    default:
        return 1;
    }
    return 0;
}

/* ---- Font of scalable-font texts: the eight-element font descriptor
 * {name bold italic underline size width height angle}. ---- */

int sfFontRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
               const char *)
{
    VOattr attr;
    // Initialising first gives a defined value to whatever field VOsfAtGet does not fill.
    VOuAtInit(&attr);
    VOsfAtGet(handle_of(object), &attr);
    const char *name = attr.vectorFont;
    // The address -2 is a marker and not a string, so it has to be replaced before bx_to_utf reads
    // through the pointer.
    if (name == reinterpret_cast<const char *>(static_cast<intptr_t>(-2)))
        name = nullptr;
    std::string utf = bx_to_utf(name ? name : "");
    // The order is the one sfFontWrite parses by index. A weight above 400 counts as bold and a
    // slant of 20 or more as italic, so a weight of 500 reads as 1 and, written back, becomes 700.
    // float_set keeps an unset slant from passing as italic.
    Tcl_Obj *parts[8] = {
        Tcl_NewStringObj(utf.c_str(), -1),
        Tcl_NewBooleanObj(attr.fontWeight > 400),
        Tcl_NewBooleanObj(float_set(attr.textSlant) && attr.textSlant >= 20.0f),
        Tcl_NewBooleanObj(attr.scalableFont > 0),
        Tcl_NewIntObj(attr.fontSize),
        float_obj(attr.textWidth),
        float_obj(attr.textHeight),
        float_obj(attr.textAngle),
    };
    return store(interp, variable, Tcl_NewListObj(8, parts));
}

int sfFontWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                const char *)
{
    if (!*value)
        return 0; /* an empty descriptor sets no field: the font stays */
    int count = 0;
    const char **words = nullptr;
    int bold = 0, italic = 0, underline = 0, size = 0;
    double width = 0, height = 0, angle = 0;
    // The count test has to stand before the first words[i], since || stops at the first failure:
    // a list of seven elements never reaches words[7]. Nothing has been applied yet, so a bad
    // descriptor leaves the font unchanged.
    if (Tcl_SplitList(interp, value, &count, &words) != TCL_OK || count != 8 ||
        Tcl_GetBoolean(interp, words[1], &bold) != TCL_OK || Tcl_GetBoolean(interp, words[2], &italic) != TCL_OK ||
        Tcl_GetBoolean(interp, words[3], &underline) != TCL_OK || Tcl_GetInt(interp, words[4], &size) != TCL_OK ||
        Tcl_GetDouble(interp, words[5], &width) != TCL_OK || Tcl_GetDouble(interp, words[6], &height) != TCL_OK ||
        Tcl_GetDouble(interp, words[7], &angle) != TCL_OK) {
        // Tcl_SplitList puts the pointers and the strings in one block, so one call frees both.
        // After a failed split words is still null.
        if (words)
            Tcl_Free(reinterpret_cast<char *>(words));
        Tcl_AppendResult(interp, " Invalid font descriptor.", (char *)nullptr);
        return 1;
    }
    // The name is copied out first, because words[0] points into the block freed next.
    std::string name = bx_from_utf(words[0]);
    Tcl_Free(reinterpret_cast<char *>(words));
    VOattr attr;
    VOuAtInit(&attr);
    attr.textWidth = static_cast<float>(width);
    attr.textHeight = static_cast<float>(height);
    attr.textAngle = static_cast<float>(angle);
    // Slant and weight are chosen to meet the tests in sfFontRead: 20 satisfies its >= 20, and 700
    // but not 400 exceeds its 400.
    attr.textSlant = italic ? 20.0f : 0.0f;
    attr.scalableFont = underline ? 1 : 0;
    attr.fontWeight = bold ? 700 : 400;
    attr.fontSize = size;
    // An empty name keeps the value VOuAtInit gave the field. Otherwise the field points into the
    // local string, which has to live until VOsfAtSet returns.
    attr.vectorFont = name.empty() ? attr.vectorFont : name.c_str();
    VOsfAtSet(handle_of(object), &attr);
    return 0;
}

} // extern "C"
