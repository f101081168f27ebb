/* The graph rows of the graphical-object attribute table: the display
 * formatter, data layout, frame and data background, formatter arguments;
 * titles, axis labels and tick-label sources; the context flags, grid and
 * legend; and the per-variable rows v<n>... . Every reader and writer works
 * on a graph object handle (the rows' predicate made sure of that) and its
 * data group. Variable handles from scripts are used only after BVarValid
 * has accepted them; formats from scripts go to qnkit, which checks them
 * before it formats with them. */
#include <limits.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "brixa_internal.h"
#include "objattr.h"
#include "qn_color.h"
#include "qn_datagroup.h"
#include "qn_dsapi.h"
#include "qn_formatter.h"
#include "qn_graphattr.h"
#include "qn_graphobj.h"
#include "qn_tablefile.h"
#include "qn_tscreen.h"
#include "qn_vardesc.h"

extern "C" {

// grFrameWrite turns these words into the group's frame number and grFrameRead turns the number
// back into a word. "none" and "default" carry the same number 0. The entry with a null name ends
// this table and the ones below.
const BAttrEnumEntry bx_gr_frametype_enum[] = {
    {"none", 0, 0}, {"box", 1, 0}, {"in", 2, 0}, {"out", 3, 0}, {"default", 0, 1}, {nullptr, 0, 0},
};

// Center has to stay the first entry: grJustifyRead reports entry 0 when the group has no
// justification argument, and grJustifyWrite removes the argument when it is given that same word.
const BAttrEnumEntry bx_gr_justify_enum[] = {
    {"Center", 1, 0}, {"Left", 2, 0}, {"Right", 3, 0}, {nullptr, 0, 0},
};

// These numbers exist only between the word and the group: grLegendWrite splits them into a
// visibility flag (not 0) and an orientation (2 is vertical). "default" carries 1, like
// "horizontal". grLegendRead builds its word without this table.
const BAttrEnumEntry bx_gr_legend_enum[] = {
    {"none", 0, 0}, {"horizontal", 1, 0}, {"vertical", 2, 0}, {"default", 1, 1}, {nullptr, 0, 0},
};

// Shared by the grid line type and the line type of each variable. "1", "solid" and "default" all
// carry 1, so the word a script wrote cannot be recovered from the stored number. "empty" is the
// one negative value; grVarLineTypeWrite reduces it to its low byte.
const BAttrEnumEntry bx_gr_linetype_enum[] = {
    {"1", 1, 0},      {"2", 2, 0},       {"3", 3, 0},        {"4", 4, 0},      {"5", 5, 0},   {"6", 6, 0},
    {"7", 7, 0},      {"8", 8, 0},       {"9", 9, 0},        {"10", 10, 0},    {"11", 11, 0}, {"12", 12, 0},
    {"13", 13, 0},    {"14", 14, 0},     {"15", 15, 0},      {"16", 16, 0},    {"solid", 1, 0},
    {"default", 1, 0}, {"empty", -2, 1}, {nullptr, 0, 0},
};

// The value is the character code that the variable's descriptor holds as its symbol. Case
// separates the outline and filled forms of several shapes, such as 'd' and 'D', so the codes must
// not be case-folded. "default" is stored as a blank.
const BAttrEnumEntry bx_gr_marker_enum[] = {
    {"asterisk", '*', 0},
    {"dot", '.', 0},
    {"plus", '+', 0},
    {"cross", 'x', 0},
    {"diamond", 'd', 0},
    {"filleddiamond", 'D', 0},
    {"circle", 'o', 0},
    {"filledcircle", 'O', 0},
    {"box", 'r', 0},
    {"filledbox", 'R', 0},
    {"triangle", 't', 0},
    {"filledtriangle", 'T', 0},
    {"invertedtriangle", 'v', 0},
    {"filledinvertedtriangle", 'V', 0},
    {"triangleright", ')', 0},
    {"filledtriangleright", '>', 0},
    {"triangleleft", '(', 0},
    {"filledtriangleleft", '<', 0},
    {"verticalline", '|', 0},
    {"horizontalline", '-', 0},
    {"default", ' ', 0},
    {nullptr, 0, 0},
};

} // extern "C"

namespace {

VOhandle graph_of(intptr_t object) { return static_cast<VOhandle>(object); }

QN_DATAGROUP *group_of(intptr_t object) { return VOdgGetDgp(graph_of(object)); }

// One callback serves the rows of several axes, and the row's argument tells it which axis to work
// on.
int32_t axis_of(const BAttrConverter *row) { return static_cast<int32_t>(row->argument); }

// Adds to the interpreter's result instead of replacing it. Tcl_AppendResult stops at the first
// null pointer, so a null among the three texts cuts the message short there; several callers put
// "" in place of a null value for this reason.
void append(Tcl_Interp *interp, const char *head, const char *word, const char *tail)
{
    Tcl_AppendResult(interp, head, word, tail, nullptr);
}

// Returns the failure code so that a row can leave with "return fail(...)". The rows answer 0 for
// success and 1 for failure. Many messages start with a blank because Tcl's own conversion error
// may already stand in the result, and this text follows it.
int fail(Tcl_Interp *interp, const char *message)
{
    Tcl_AppendResult(interp, message, nullptr);
    return 1;
}

// The objects passed in are freshly made and unshared. Tcl_SetVar2Ex takes them over, so callers
// release nothing afterwards.
void store(Tcl_Interp *interp, const char *variable, Tcl_Obj *value) { Tcl_SetVar2Ex(interp, variable, nullptr, value, 0); }

/* A library text (Latin-1) as a Tcl object. */
Tcl_Obj *text_obj(const char *latin1)
{
    // A null text becomes an empty string, so unset names and formats read as empty elements and
    // the lists built from them keep their length.
    std::string utf = bx_to_utf(latin1 ? latin1 : "");
    return Tcl_NewStringObj(utf.c_str(), -1);
}

/* A float of the library as the shortest text that reads back as it. */
Tcl_Obj *float_obj(float value)
{
    /* The shortest text of the float, as a double in Tcl's own form
     * ("90.0", "0.1"). */
    std::string text = bx_float_text(value);
    // Widening the float directly would show its rounding error: 0.1f becomes 0.10000000149011612
    // as a double. Scanning the short text "0.1" gives the double nearest to 0.1, which Tcl prints
    // as "0.1". The widened value remains as the fallback when the text does not scan.
    double shortest = value;
    if (!bx_scan_double(text.c_str(), &shortest, nullptr))
        shortest = value;
    return Tcl_NewDoubleObj(shortest);
}

/* A variable handle from a script, or null when it names no live
 * variable. */
DSVAR *live_var(const char *text)
{
    // The text comes from a script and may name a variable that is gone by now, so the converted
    // pointer is only a candidate until BVarValid has accepted it. Callers treat null both as "no
    // variable" and as "bad handle", and look at the text itself when they must tell the two
    // apart.
    DSVAR *v = BStr2Var(text);
    return v && BVarValid(v) ? v : nullptr;
}

/* The handle text of the variable a descriptor is bound to; empty when it
 * has none. */
Tcl_Obj *descriptor_var_obj(VDP *descriptor)
{
    // A descriptor can outlast the variable it was bound to, so the binding is checked again
    // before its handle is given to a script. A null descriptor is allowed and gives the empty
    // text too.
    DSVAR *v = descriptor ? TvdGetDataSourceVariable(descriptor) : nullptr;
    return Tcl_NewStringObj(v && BVarValid(v) ? BVar2Str(v) : "", -1);
}

/* Releases a descriptor made here that nothing took: it is unbound from
 * its variable first. */
void drop_descriptor(VDP *descriptor)
{
    // A reference count above zero means some object has taken the descriptor, and releasing it
    // here would pull it away from its owner. Null is accepted, so error paths can call this for
    // descriptors that were never made.
    if (!descriptor || VGvdrefcount(descriptor) > 0)
        return;
    // The variable has to be unbound while the descriptor still exists; after the dereference
    // below, the variable could be left pointing at released memory.
    DSVAR *v = TvdGetDataSourceVariable(descriptor);
    if (v && BVarValid(v))
        TdsvDetachVdp(v, descriptor);
    VPvddereference(descriptor);
}

/* Releases a format copy of the label spec parsers. */
struct Format {
    // Filled by one of the label spec parsers through its address and freed with Tcl_Free by the
    // destructor, so every early return of a row releases it. A copy of the holder would free the
    // same text twice.
    char *text = nullptr;
    ~Format()
    {
        if (text)
            Tcl_Free(text);
    }
    // Turns the parser's UTF-8 text into the library's encoding. A missing format gives an empty
    // string, so callers that must tell "none" from "empty" look at text itself.
    std::string latin1() const { return bx_from_utf(text ? text : ""); }
};

/* The words of a Tcl list, released with the holder. */
struct Words {
    // Use each holder for one split only: a second split would overwrite the pointer to the first
    // block without freeing it. A copy would free the block twice.
    int count = 0;
    const char **words = nullptr;
    ~Words()
    {
        // Tcl_SplitList puts the pointer array and all the strings into one block, so this single
        // call releases both. The words are valid only as long as the holder lives.
        if (words)
            Tcl_Free(reinterpret_cast<char *>(words));
    }
    // With a null interpreter a malformed list leaves no message; callers pass null when they
    // write their own text or want to fail without one. On failure the holder stays empty and must
    // not be indexed.
    bool split(Tcl_Interp *interp, const char *text) { return Tcl_SplitList(interp, text, &count, &words) == TCL_OK; }
};

/* ---- Colour with default and the font descriptor ------------------------- */

Tcl_Obj *colour_spec_obj(int32_t spec)
{
    // A short-lived colour object is made from the packed word just to get its script form, and it
    // is released as soon as the text object exists.
    uint32_t word = static_cast<uint32_t>(spec);
    VOhandle colour = VOcoCreate('s', &word);
    Tcl_Obj *value = BColor2Obj(colour);
    VOcoDereference(colour);
    return value;
}

// Null, the empty string and the "no value" word all count as "use the default", so what a reader
// reports for an unset colour can be written back.
bool no_colour(const char *value) { return !value || !*value || strcmp(value, battrnovalue) == 0; }

/* Parses a colour with default: true with *useDefault set when the value
 * puts the colour back on default, true with the packed colour word for a
 * colour, false when the value is no colour. */
bool colour_spec_parse(const char *value, bool *useDefault, int32_t *spec)
{
    *useDefault = no_colour(value);
    if (*useDefault)
        return true;
    // The default case has been handled above, so a null colour here really means text that is no
    // colour. The object serves only to obtain the packed word and is released before returning.
    VOhandle colour = BStr2Color(value);
    if (!colour)
        return false;
    uint32_t word = 0;
    VOcoCsGet(colour, &word);
    VOcoDereference(colour);
    *spec = static_cast<int32_t>(word);
    return true;
}

// The font record keeps float members in integer slots. The bits are copied unchanged, not
// converted: the word 0x3F800000 reads as 1.0, where a cast would give 1065353216.0. memcpy avoids
// the undefined behaviour of reading through a pointer of the wrong type.
float word_float(int32_t word)
{
    float f;
    memcpy(&f, &word, sizeof f);
    return f;
}

// The reverse of word_float. The double is narrowed to a float first, since the slot has 32 bits,
// and then its bits are copied.
int32_t float_word(double value)
{
    float f = static_cast<float>(value);
    int32_t word;
    memcpy(&word, &f, sizeof word);
    return word;
}

// Indices into the word array of VItitlefont. Their order has to agree with the layout of that
// record, so they cannot be sorted or extended freely. Width, height, angle and slant hold float
// bits; underline, weight and size hold plain integers.
enum { F_WIDTH, F_HEIGHT, F_ANGLE, F_SLANT, F_UNDERLINE, F_WEIGHT, F_SIZE };

// Builds the same eight-element list that font_parse accepts. Without a font the list is empty,
// which font_parse takes as a request to clear the font, so a value that was read can be written
// back.
Tcl_Obj *font_obj(const VItitlefont *font)
{
    Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
    if (!font)
        return list;
    // The order is fixed by the script format: name, bold, italic, underline, size, width, height,
    // angle. It differs from the order of the F_ indices. Weights above 400 read as bold and a
    // slant of 20 or more as italic, so finer steps are lost: weight 600 reads as bold and is
    // written back as 700.
    Tcl_Obj *parts[8] = {
        text_obj(font->name),
        Tcl_NewBooleanObj(font->word[F_WEIGHT] > 400),
        Tcl_NewBooleanObj(word_float(font->word[F_SLANT]) >= 20.0f),
        Tcl_NewBooleanObj(font->word[F_UNDERLINE] != 0),
        Tcl_NewIntObj(font->word[F_SIZE]),
        float_obj(word_float(font->word[F_WIDTH])),
        float_obj(word_float(font->word[F_HEIGHT])),
        float_obj(word_float(font->word[F_ANGLE])),
    };
    // The list is new and unshared, so inserting all eight elements at position 0 with nothing to
    // delete fills it in one call.
    Tcl_ListObjReplace(nullptr, list, 0, 0, 8, parts);
    return list;
}

/* Parses a font descriptor; *clear is set for an empty value. The name is
 * held by nameStore, which must outlive the record's use. */
bool font_parse(Tcl_Interp *interp, const char *value, bool *clear, VItitlefont *font, std::string *nameStore)
{
    *clear = !value || !*value;
    // An empty value leaves the font record uninitialised, so the caller must look at *clear
    // before it uses the record.
    if (*clear)
        return true;
    Words w;
    int bold = 0, italic = 0, underline = 0, size = 0;
    double width = 0, height = 0, angle = 0;
    // The count is tested before any element is touched, and the chain stops at the first failure,
    // so words[1] to words[7] are read only when exactly eight exist. The results go into locals,
    // which leaves the record untouched by a bad value.
    if (!w.split(interp, value) || w.count != 8 || Tcl_GetBoolean(interp, w.words[1], &bold) != TCL_OK ||
        Tcl_GetBoolean(interp, w.words[2], &italic) != TCL_OK ||
        Tcl_GetBoolean(interp, w.words[3], &underline) != TCL_OK || Tcl_GetInt(interp, w.words[4], &size) != TCL_OK ||
        Tcl_GetDouble(interp, w.words[5], &width) != TCL_OK || Tcl_GetDouble(interp, w.words[6], &height) != TCL_OK ||
        Tcl_GetDouble(interp, w.words[7], &angle) != TCL_OK) {
        // Follows whatever Tcl reported about the list or the element that failed. A wrong element
        // count has no message from Tcl, so this is then the only text.
        Tcl_AppendResult(interp, " Invalid font descriptor.", nullptr);
        return false;
    }
    // The caller's record is uninitialised, so members that are not set below would otherwise
    // reach the library with random contents.
    memset(font, 0, sizeof *font);
    *nameStore = bx_from_utf(w.words[0]);
    // The record only points at the name, so nameStore must not be changed or destroyed before the
    // record has been used. An empty name is passed as null.
    font->name = nameStore->empty() ? nullptr : const_cast<char *>(nameStore->c_str());
    // The script's flags become the fixed values that font_obj recognises: 700 is above its limit
    // of 400 and reads as bold, while 400 itself does not. The slant works alike, with 20.0
    // reaching the italic limit and 0.0 staying below it.
    font->word[F_WEIGHT] = bold ? 700 : 400;
    font->word[F_SLANT] = float_word(italic ? 20.0 : 0.0);
    font->word[F_UNDERLINE] = underline ? 1 : 0;
    font->word[F_SIZE] = size;
    font->word[F_WIDTH] = float_word(width);
    font->word[F_HEIGHT] = float_word(height);
    font->word[F_ANGLE] = float_word(angle);
    return true;
}

/* ---- Variable index of the v<n> rows ------------------------------------- */

int32_t variable_count(QN_DATAGROUP *dg) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(VGdgvd(dg, 0))); }

/* The number after the 'v' of the attribute name, read without overflow;
 * -1 when it does not fit. */
int64_t index_number(const char *attrName)
{
    // The sum is kept in 64 bits and checked after every digit. It is at most INT32_MAX before
    // each step, so multiplying by ten and adding a digit cannot overflow. "v12..." gives 12, and
    // "v2147483648" gives -1.
    int64_t n = 0;
    // Starts behind the 'v' and stops at the first character that is no digit, so the rest of the
    // row's name does not matter. A name without digits gives 0, which index_valid refuses just
    // like -1.
    for (const char *p = attrName + 1; *p >= '0' && *p <= '9'; p++) {
        n = n * 10 + (*p - '0');
        if (n > INT32_MAX)
            return -1;
    }
    return n;
}

// Variables are numbered from 1. Index 0 is not a variable: variable_count uses it to make VGdgvd
// return the number of variables in place of a pointer.
bool index_valid(QN_DATAGROUP *dg, int64_t n) { return n >= 1 && n <= variable_count(dg); }

int index_failed(Tcl_Interp *interp, const char *attrName)
{
    append(interp, "Invalid index in '", attrName, "'.");
    return 1;
}

/* The index n of a v<n> row, or 0 after the index message. */
int32_t checked_index(Tcl_Interp *interp, intptr_t object, const char *attrName)
{
    // The comparison is made in 64 bits and the number is narrowed only after it has passed. Valid
    // indices start at 1, so 0 is free to report the failure, and callers return at once because
    // the message is already written.
    int64_t n = index_number(attrName);
    if (!index_valid(group_of(object), n)) {
        index_failed(interp, attrName);
        return 0;
    }
    return static_cast<int32_t>(n);
}

/* ---- Tick-label sources -------------------------------------------------- */

Tcl_Obj *strings_obj(VOhandle g, int32_t axis)
{
    Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
    char **strings = nullptr;
    int32_t n = 0;
    // An axis whose labels come from another source, or from none, gives an empty list and no
    // error.
    if (VOdgGetTickLabelStrings(g, axis, &strings, &n) && strings)
        for (int32_t i = 0; i < n; i++)
            Tcl_ListObjAppendElement(nullptr, list, text_obj(strings[i]));
    return list;
}

// Replaces the fixed tick labels of an axis. The axis is a selector from a row's argument or, for
// the v<n> rows, the variable's number. An empty list removes the labels.
int write_strings(Tcl_Interp *interp, VOhandle g, int32_t axis, const char *value)
{
    Words w;
    if (!w.split(interp, value))
        return 1;
    // An axis has one label source at a time, so a variable or time source must go before strings
    // are set. Existing strings are left for the setter to replace, unless the new list is empty
    // and nothing will follow.
    if (VOdgGetTickLabelType(g, axis) != VO_DG_TICL_STRINGS || w.count == 0)
        VOdgRemoveTickLabels(g, axis);
    if (w.count == 0)
        return 0;
    // The converted strings need storage of their own, as the library wants an array of plain
    // pointers. Both vectors live until the setter at the end has returned.
    std::vector<std::string> texts;
    std::vector<const char *> pointers;
    texts.reserve(w.count);
    for (int i = 0; i < w.count; i++)
        texts.push_back(bx_from_utf(w.words[i]));
    // The pointers are collected only after all strings are in place. Short strings keep their
    // characters inside the string object, so a vector that grew in between would leave earlier
    // pointers dangling.
    for (const std::string &t : texts)
        pointers.push_back(t.c_str());
    return VOdgSetTickLabelStrings(g, axis, pointers.data(), w.count) ? 0 : 1;
}

/* Colours with default. The argument selects the title (0) or an axis. */
typedef void (*AxisColourPut)(QN_DATAGROUP *, int32_t, const int32_t *);

// Common end of the colour readers. It always succeeds, so a reader can return its result
// directly.
int colour_read(Tcl_Interp *interp, const char *variable, int32_t spec)
{
    store(interp, variable, colour_spec_obj(spec));
    return 0;
}

/* Writes a colour with default through put(dg, axis, spec); message when
 * the value is no colour (none: no message of its own). */
int colour_write(Tcl_Interp *interp, QN_DATAGROUP *dg, int32_t axis, const char *value, AxisColourPut put,
                 bool withMessage)
{
    bool useDefault = false;
    int32_t spec = 0;
    if (!colour_spec_parse(value, &useDefault, &spec)) {
        if (withMessage)
            append(interp, "Bad color spec '", value, "'.");
        return 1;
    }
    /* qnkit may turn an RGB colour into an index of the current device:
     * the extension's screen, the one the readers convert with. */
    VOhandle previous = TscSetCurrentScreen(LoadSc());
    // A null pointer stands for "default" in all the setters used here. The setter runs while the
    // extension's screen is current, since an index worked out for another screen would name a
    // different colour there.
    put(dg, axis, useDefault ? nullptr : &spec);
    // The caller's screen is put back so that drawing code outside does not suddenly work on the
    // extension's screen. When no screen was current, the extension's screen stays selected.
    if (previous)
        TscSetCurrentScreen(previous);
    return 0;
}

// Gives the title setter the signature of the axis setters so that colour_write can serve both.
// The axis argument is ignored, and the title rows pass 0 for it.
void title_colour_put(QN_DATAGROUP *dg, int32_t, const int32_t *spec) { VPdgtitlecolor(dg, spec); }

/* Fonts. */
int font_write(Tcl_Interp *interp, const char *value, QN_DATAGROUP *dg, int32_t axis,
               void (*put)(QN_DATAGROUP *, int32_t, const VItitlefont *))
{
    bool clear = false;
    // Left uninitialised on purpose of the clear case only: font_parse fills it whenever it
    // returns true without setting clear.
    VItitlefont font;
    std::string name;
    if (!font_parse(interp, value, &clear, &font, &name))
        return 1;
    // The record's name points into the local string above, which is still alive during this call.
    // Null clears the font.
    put(dg, axis, clear ? nullptr : &font);
    return 0;
}

// Adapter for font_write in the manner of title_colour_put; the title has no axis, so that
// argument is dropped.
void title_font_put(QN_DATAGROUP *dg, int32_t, const VItitlefont *font) { VPdgtitlefont(dg, font); }

} // namespace

extern "C" {

/* ---- Format, data and layout ---------------------------------------------- */

int grFormatInfo(Tcl_Interp *, const BAttrConverter *, intptr_t, intptr_t, Tcl_DString *dstring)
{
    return BdfTypes(0, dstring);
}

int grFormatRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                 const char *)
{
    // The group returns the formatter's address as an integer. Zero means that none is bound; the
    // name then stays null and battrunknown is handed over as the fallback.
    intptr_t formatter = VGdgdf(group_of(object));
    const char *name = formatter ? MGdfname(reinterpret_cast<const void *>(formatter)) : nullptr;
    BAttrSetVar(interp, variable, name, battrunknown, 0);
    return 0;
}

int grFormatWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                  const char *)
{
    // The name is looked up before the group is touched, so an unknown or empty name leaves the
    // present formatter in place.
    void *formatter = value && *value ? MGdfaddr(value) : nullptr;
    if (!formatter) {
        append(interp, "Unknown format '", value ? value : "", "'.");
        return 1;
    }
    /* Binding drops the old formatter's private record but keeps its
     * set-up state; the reset makes the new formatter set the graph up at
     * the next draw, or the graph would not be drawn at all. */
    VPdgdf(group_of(object), reinterpret_cast<intptr_t>(formatter));
    VPdgdfreset(group_of(object));
    return 0;
}

int grDataBackRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                   const char *)
{
    // The handle that comes from the graph is not released here, in contrast to the temporary one
    // made further down, which belongs to this function.
    VOhandle colour = VOdgGetDataBackColor(graph_of(object));
    if (colour) {
        Tcl_SetVar(interp, variable, BColor2Str(colour), 0);
        return 0;
    }
    /* No colour object: the colour the group draws with. */
    int32_t spec = 0;
    VGdgdatabkcolor(group_of(object), &spec);
    uint32_t word = static_cast<uint32_t>(spec);
    VOhandle made = VOcoCreate('s', &word);
    Tcl_SetVar(interp, variable, BColor2Str(made), 0);
    VOcoDereference(made);
    return 0;
}

int grDataBackWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                    const char *)
{
    VOhandle colour = BStr2Color(value);
    if (!colour) {
        append(interp, "Bad color spec '", value ? value : "", "'.");
        return 1;
    }
    VOdgSetDataBackColor(graph_of(object), colour);
    return 0;
}

int grBevelRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                const char *)
{
    store(interp, variable, Tcl_NewBooleanObj(VGdgbevelbar(group_of(object)) != 0));
    return 0;
}

int grBevelWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                 const char *)
{
    int on = 0;
    // The value goes through Tcl's own boolean parser, so words such as "yes", "off" and "1" are
    // accepted as well. Its error text stays in the result in front of the one added here.
    if (Tcl_GetBoolean(interp, value, &on) != TCL_OK)
        return fail(interp, " Invalid bevelbar flag.");
    VPdgbevelbar(group_of(object), on ? 1 : 0);
    return 0;
}

int grFrameRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                const char *)
{
    store(interp, variable, BAttrVal2Obj(bx_gr_frametype_enum, VGdgframetype(group_of(object)), battrnovalue));
    return 0;
}

int grFrameWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                 const char *)
{
    int32_t type = 0;
    if (!BAttrStr2Val(bx_gr_frametype_enum, value, &type))
        return fail(interp, " Invalid frametype.");
    VPdgframetype(group_of(object), type);
    return 0;
}

/* The group keeps its slot count in 16 bits. */
constexpr int kMaxSlots = 32767;

int grSlotsRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                const char *)
{
    store(interp, variable, Tcl_NewIntObj(VGdgslots(group_of(object))));
    return 0;
}

int grSlotsWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                 const char *)
{
    int n = 0;
    // Text that is no integer and a number outside 0 to 32767 share this message. The range has to
    // be checked here because a larger count would not fit the group's 16-bit field.
    if (Tcl_GetInt(interp, value, &n) != TCL_OK || n < 0 || n > kMaxSlots)
        return fail(interp, " Invalid number of slots.");
    VPdgslots(group_of(object), n);
    return 0;
}

int grScrollRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                 const char *)
{
    store(interp, variable, Tcl_NewIntObj(VGdgscroll_amount(group_of(object))));
    return 0;
}

int grScrollWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                  const char *)
{
    QN_DATAGROUP *dg = group_of(object);
    int n = 0;
    // The limit is the slot count at this moment, so the order of writes matters to a script:
    // going from 10 slots to 20 with a scroll amount of 15 works only when the slots are written
    // first.
    if (Tcl_GetInt(interp, value, &n) != TCL_OK || n < 0 || n > VGdgslots(dg))
        return fail(interp, " Invalid scroll amount.");
    VPdgscroll_amount(dg, n);
    return 0;
}

/* timestart (argument 0) and timeincrement (argument 1). */
int grTimeRead(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *variable,
               const char *)
{
    // The group always delivers both values together, and the row's argument picks the one to
    // report.
    float start = 1.0f, incr = 1.0f;
    VGdgtime_start_incr(group_of(object), &start, &incr);
    store(interp, variable, float_obj(row->argument ? incr : start));
    return 0;
}

int grTimeWrite(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *value,
                const char *)
{
    double v = 0;
    if (Tcl_GetDouble(interp, value, &v) != TCL_OK)
        return fail(interp, row->argument ? " Invalid time increment." : " Invalid time start.");
    float f = static_cast<float>(v);
    // Only one of the two values belongs to this row. The null pointer marks the other one as not
    // given.
    if (row->argument)
        VPdgtime_start_incr(group_of(object), nullptr, &f);
    else
        VPdgtime_start_incr(group_of(object), &f, nullptr);
    return 0;
}

int grArgsRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
               const char *)
{
    char **pairs = nullptr;
    int32_t n = 0;
    VGdgdfargs(group_of(object), &pairs, &n);
    Tcl_DString d;
    Tcl_DStringInit(&d);
    // The arguments form one flat array in which entry i has its name at 2*i and its text at
    // 2*i+1, and n counts pairs, not pointers. Each pair becomes a sublist of two elements, the
    // form that grArgsWrite takes as "set".
    for (int32_t i = 0; pairs && i < n; i++) {
        Tcl_DStringStartSublist(&d);
        Tcl_DStringAppendElement(&d, pairs[2 * i] ? pairs[2 * i] : "");
        Tcl_DStringAppendElement(&d, pairs[2 * i + 1] ? pairs[2 * i + 1] : "");
        Tcl_DStringEndSublist(&d);
    }
    BTcl_SetVarUtf(interp, variable, Tcl_DStringValue(&d), 0);
    Tcl_DStringFree(&d);
    return 0;
}

int grArgsWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                const char *)
{
    QN_DATAGROUP *dg = group_of(object);
    Words items;
    // The list is split without an interpreter so that Tcl's own text does not mix with the
    // message written here.
    if (!items.split(nullptr, value)) {
        append(interp, "Bad list '", value, "'.");
        return 1;
    }
    // Entries are applied one after the other, and arguments that are not mentioned stay as they
    // are. An empty list therefore changes nothing. When an entry is malformed, the ones before it
    // have already taken effect.
    for (int i = 0; i < items.count; i++) {
        Words entry;
        if (!entry.split(nullptr, items.words[i])) {
            append(interp, "Bad item'", items.words[i], ",.");
            return 1;
        }
        // The number of words selects the action. In "{{Value Format} %.2f} Justify" the first
        // entry has two words and sets an argument; the second has one and deletes the argument of
        // that name.
        if (entry.count == 1) {
            std::string name = bx_from_utf(entry.words[0]);
            VPdgdfdelarg(dg, name.c_str());
        } else if (entry.count == 2) {
            std::string name = bx_from_utf(entry.words[0]), text = bx_from_utf(entry.words[1]);
            VPdgdfaddarg(dg, name.c_str(), text.c_str());
        } else {
            append(interp, "Bad entry '", items.words[i], "'.");
            return 1;
        }
    }
    return 0;
}

// These two names are ordinary formatter arguments. The rows below and the general argument rows
// work on the same store, so a value set through one shows up in the other.
static const char kValueFormat[] = "Value Format";
static const char kJustify[] = "Justify";

int grCformatRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                  const char *)
{
    BAttrSetVar(interp, variable, VGdgdfarg_value(group_of(object), kValueFormat), battremptystr, 0);
    return 0;
}

int grCformatWrite(Tcl_Interp *, const BAttrConverter *, intptr_t object, intptr_t, const char *value, const char *)
{
    QN_DATAGROUP *dg = group_of(object);
    // An empty value deletes the argument instead of storing an empty text, so the formatter sees
    // no such argument at all.
    if (!value || !*value) {
        VPdgdfdelarg(dg, kValueFormat);
        return 0;
    }
    std::string text = bx_from_utf(value);
    VPdgdfaddarg(dg, kValueFormat, text.c_str());
    return 0;
}

int grJustifyRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                  const char *)
{
    // A group without the argument reports the first word of the justification table, "Center".
    BAttrSetVar(interp, variable, VGdgdfarg_value(group_of(object), kJustify), bx_gr_justify_enum[0].name, 0);
    return 0;
}

int grJustifyWrite(Tcl_Interp *, const BAttrConverter *, intptr_t object, intptr_t, const char *value, const char *)
{
    QN_DATAGROUP *dg = group_of(object);
    // The default is expressed by the absence of the argument. Writing "Center" therefore deletes
    // it, and grJustifyRead still answers "Center" afterwards.
    if (!value || !*value || strcmp(value, bx_gr_justify_enum[0].name) == 0) {
        VPdgdfdelarg(dg, kJustify);
        return 0;
    }
    std::string text = bx_from_utf(value);
    VPdgdfaddarg(dg, kJustify, text.c_str());
    return 0;
}

int grNumValuesRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                    const char *)
{
    store(interp, variable, Tcl_NewIntObj(variable_count(group_of(object))));
    return 0;
}

/* ---- Titles, axis labels and tick labels ----------------------------------- */

int grTitleRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                const char *)
{
    BAttrSetVar(interp, variable, VGdgtitle(group_of(object)), battremptystr, 0);
    return 0;
}

int grTitleWrite(Tcl_Interp *, const BAttrConverter *, intptr_t object, intptr_t, const char *value, const char *)
{
    std::string text = bx_from_utf(value ? value : "");
    // An empty title is passed as null, which means "no title", and not as a text of length zero.
    // The label and name rows below do the same.
    VPdgtitle(group_of(object), text.empty() ? nullptr : text.c_str());
    return 0;
}

int grTitleVarRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                   const char *)
{
    // Both stay null when the graph has no title variable, and the script then gets a list of two
    // empty elements.
    VDP *descriptor = nullptr;
    char *format = nullptr;
    VOdgGetTitleVar(graph_of(object), &descriptor, &format);
    Tcl_Obj *parts[2] = {descriptor_var_obj(descriptor), text_obj(format)};
    store(interp, variable, Tcl_NewListObj(2, parts));
    return 0;
}

int grTitleVarWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                    const char *)
{
    DSVAR *v = nullptr;
    Format format;
    // A non-zero result means failure here. The parser allocates the format, and the holder frees
    // it on every way out.
    if (BParseLabelSpec(interp, value, &v, &format.text)) {
        append(interp, "Invalid spec '", value, "'.");
        return 1;
    }
    // The parser only turns text into a pointer; this check must come before the descriptor is
    // made, because creating one uses the variable.
    if (v && !BVarValid(v))
        return 1;
    // No variable is a valid request: the null descriptor takes the title variable away.
    VDP *descriptor = v ? BvdpCreate(v) : nullptr;
    if (v && !descriptor)
        return 1;
    std::string text = format.latin1();
    // A refusal counts as an error only when a descriptor was offered. On success the graph holds
    // the descriptor and it must not be released here; on failure nobody has taken it, so it is
    // dropped.
    if (!VOdgSetTitleVar(graph_of(object), descriptor, format.text ? text.c_str() : nullptr) && descriptor) {
        drop_descriptor(descriptor);
        return 1;
    }
    return 0;
}

int grLabelRead(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *variable,
                const char *)
{
    BAttrSetVar(interp, variable, VGdgaxlabel(group_of(object), axis_of(row)), battremptystr, 0);
    return 0;
}

int grLabelWrite(Tcl_Interp *, const BAttrConverter *row, intptr_t object, intptr_t, const char *value, const char *)
{
    std::string text = bx_from_utf(value ? value : "");
    VPdgaxlabel(group_of(object), axis_of(row), text.empty() ? nullptr : text.c_str());
    return 0;
}

int grLabelVarRead(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *variable,
                   const char *)
{
    VDP *descriptor = nullptr;
    char *format = nullptr;
    VOdgGetLabelVar(graph_of(object), axis_of(row), &descriptor, &format);
    Tcl_Obj *parts[2] = {descriptor_var_obj(descriptor), text_obj(format)};
    store(interp, variable, Tcl_NewListObj(2, parts));
    return 0;
}

int grLabelVarWrite(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *value,
                    const char *)
{
    VOhandle g = graph_of(object);
    if (!value || !*value) {
        VOdgSetLabelVar(g, axis_of(row), nullptr, nullptr);
        return 0;
    }
    Words w;
    if (!w.split(interp, value))
        return 1;
    if (w.count != 2)
        return 0;
    DSVAR *v = live_var(w.words[0]);
    if (!v) {
        // A word that is no live variable is an error unless both words are empty. The list "{}
        // {}", which grLabelVarRead reports for an axis without a label variable, therefore clears
        // the label, while "{} %d" is refused.
        if (*w.words[0] || *w.words[1]) {
            append(interp, "'", w.words[0], "' is not a valid dp.");
            return 1;
        }
        VOdgSetLabelVar(g, axis_of(row), nullptr, nullptr);
        return 0;
    }
    VDP *descriptor = BvdpCreate(v);
    if (!descriptor)
        return 1;
    // The converted format has to be in a named string so that its characters outlive the call
    // that uses them.
    std::string format = bx_from_utf(w.words[1]);
    if (!VOdgSetLabelVar(g, axis_of(row), descriptor, format.c_str())) {
        drop_descriptor(descriptor);
        return 1;
    }
    return 0;
}

int grTitleColorRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                     const char *)
{
    int32_t spec = 0;
    VGdgtitlecolor(group_of(object), &spec);
    return colour_read(interp, variable, spec);
}

int grTitleColorWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                      const char *)
{
    return colour_write(interp, group_of(object), 0, value, title_colour_put, true);
}

int grLabelColorRead(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *variable,
                     const char *)
{
    int32_t spec = 0;
    VGdgaxlabelcolor(group_of(object), axis_of(row), &spec);
    return colour_read(interp, variable, spec);
}

int grLabelColorWrite(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *value,
                      const char *)
{
    return colour_write(interp, group_of(object), axis_of(row), value, VPdgaxlabelcolor, true);
}

int grTiclColorRead(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *variable,
                    const char *)
{
    int32_t spec = 0;
    VGdgticlcolor(group_of(object), axis_of(row), &spec);
    return colour_read(interp, variable, spec);
}

int grTiclColorWrite(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *value,
                     const char *)
{
    return colour_write(interp, group_of(object), axis_of(row), value, VPdgticlcolor, true);
}

int grTitleFontRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                    const char *)
{
    store(interp, variable, font_obj(VGdgtitlefont(group_of(object))));
    return 0;
}

int grTitleFontWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                     const char *)
{
    return font_write(interp, value, group_of(object), 0, title_font_put);
}

int grLabelFontRead(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *variable,
                    const char *)
{
    store(interp, variable, font_obj(VGdgaxlabelfont(group_of(object), axis_of(row))));
    return 0;
}

int grLabelFontWrite(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *value,
                     const char *)
{
    return font_write(interp, value, group_of(object), axis_of(row), VPdgaxlabelfont);
}

int grTiclFontRead(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *variable,
                   const char *)
{
    store(interp, variable, font_obj(VGdgticlfont(group_of(object), axis_of(row))));
    return 0;
}

int grTiclFontWrite(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *value,
                    const char *)
{
    return font_write(interp, value, group_of(object), axis_of(row), VPdgticlfont);
}

/* Tick-label sources of the axis of the row. */
int grTiclVarRead(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *variable,
                  const char *)
{
    char *format = nullptr;
    VDP *descriptor = nullptr;
    int32_t width = 0;
    // The getter fails when the labels of this axis do not come from a variable. All outputs are
    // then put back to their empty state, so the script sees "{} {} 0" and nothing half filled.
    if (!VOdgGetTickLabelVar(graph_of(object), axis_of(row), &format, &descriptor, &width)) {
        format = nullptr;
        descriptor = nullptr;
        width = 0;
    }
    Tcl_Obj *parts[3] = {descriptor_var_obj(descriptor), text_obj(format), Tcl_NewIntObj(width)};
    store(interp, variable, Tcl_NewListObj(3, parts));
    return 0;
}

int grTiclVarWrite(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *value,
                   const char *)
{
    VOhandle g = graph_of(object);
    int32_t axis = axis_of(row);
    DSVAR *v = nullptr;
    Format format;
    int length = 0;
    if (BParseTickLabelSpec(interp, value, &v, &format.text, &length))
        return 1;
    if (v && !BVarValid(v))
        return 1;
    // The old source is removed when it is of another kind or when no new variable follows. If the
    // axis already takes its labels from a variable, the setter below replaces that source
    // directly.
    if (VOdgGetTickLabelType(g, axis) != VO_DG_TICL_VAR || !v)
        VOdgRemoveTickLabels(g, axis);
    if (!v)
        return 0;
    VDP *descriptor = BvdpCreate(v);
    if (!descriptor)
        return 1;
    std::string text = format.latin1();
    // The setter takes the format ahead of the descriptor, the other way round than the list a
    // script reads. A descriptor it refuses has no owner yet and is dropped.
    if (!VOdgSetTickLabelVar(g, axis, text.c_str(), descriptor, length)) {
        drop_descriptor(descriptor);
        return 1;
    }
    return 0;
}

int grTiclStringsRead(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *variable,
                      const char *)
{
    store(interp, variable, strings_obj(graph_of(object), axis_of(row)));
    return 0;
}

int grTiclStringsWrite(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *value,
                       const char *)
{
    return write_strings(interp, graph_of(object), axis_of(row), value);
}

int grTiclTimeRead(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *variable,
                   const char *)
{
    char *format = nullptr;
    VDP *descriptor = nullptr;
    int32_t increment = 0, width = 0;
    if (!VOdgGetTickLabelTime(graph_of(object), axis_of(row), &format, &descriptor, &increment, &width)) {
        format = nullptr;
        descriptor = nullptr;
        increment = width = 0;
    }
    // The script's list ends with width and then increment, while the getter above delivers
    // increment before width. The two have the same type, so the compiler would not notice a swap.
    Tcl_Obj *parts[4] = {descriptor_var_obj(descriptor), text_obj(format), Tcl_NewIntObj(width),
                         Tcl_NewIntObj(increment)};
    store(interp, variable, Tcl_NewListObj(4, parts));
    return 0;
}

int grTiclTimeWrite(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *value,
                    const char *)
{
    VOhandle g = graph_of(object);
    int32_t axis = axis_of(row);
    DSVAR *v = nullptr;
    Format format;
    int length = 0, increment = 0;
    // The parser fills the length before the increment, in the order of the list from
    // grTiclTimeRead. The setter further down wants them the other way round.
    if (BParseTimeLabelSpec(interp, value, &v, &format.text, &length, &increment))
        return 1;
    if (v && !BVarValid(v))
        return 1;
    // The same rule as for a variable source: remove labels of another kind, or any labels when
    // the value names no variable, and leave an existing time source to the setter.
    if (VOdgGetTickLabelType(g, axis) != VO_DG_TICL_TIME || !v)
        VOdgRemoveTickLabels(g, axis);
    if (!v)
        return 0;
    VDP *descriptor = BvdpCreate(v);
    if (!descriptor)
        return 1;
    std::string text = format.latin1();
    if (!VOdgSetTickLabelTime(g, axis, text.c_str(), descriptor, increment, length)) {
        drop_descriptor(descriptor);
        return 1;
    }
    return 0;
}

/* ---- Context flags, grid and legend ---------------------------------------- */

namespace {

// Pairs one context flag with the text that grFlagWrite reports when the value for that flag is no
// boolean.
struct FlagMessage {
    uint32_t flag;
    const char *message;
};

// Looked up by the exact flag, so a new flag row needs an entry here to have a message of its own.
// V_CTX_LEGEND is absent because the legend rows handle it and have their own text.
const FlagMessage flag_messages[] = {
    {V_CTX_CONTEXT, "Invalid context spec."},
    {V_CTX_OUTLINE, "Invalid outline spec."},
    {V_CTX_OPAQUE, "Invalid opaque spec."},
    {V_CTX_TIMEGRID, "Invalid time grid spec."},
    {V_CTX_VALUEGRID, "Invalid value grid spec."},
    {V_CTX_TTICS, "Invalid time tic spec."},
    {V_CTX_D1TICS, "Invalid d1 tic spec."},
    {V_CTX_D2TICS, "Invalid d2 tic spec."},
    {V_CTX_ROLLTICS, "Invalid roll tic spec."},
    {V_CTX_PITCHTICS, "Invalid pitch tic spec."},
    {V_CTX_VTICS, "Invalid value tic spec."},
    {V_CTX_TTICLABELS, "Invalid time tic label spec."},
    {V_CTX_D1TICLABELS, "Invalid d1 tic label spec."},
    {V_CTX_D2TICLABELS, "Invalid d2 tic label spec."},
    {V_CTX_ROLLTICLABELS, "Invalid roll tic label spec."},
    {V_CTX_PITCHTICLABELS, "Invalid pitch tic label spec."},
    {V_CTX_VTICLABELS, "Invalid value tic label spec."},
    {V_CTX_MINTTICS, "Invalid min time tic spec."},
    {V_CTX_MIND1TICS, "Invalid min d1 tic spec."},
    {V_CTX_MIND2TICS, "Invalid min d2 tic spec."},
    {V_CTX_MINVTICS, "Invalid min value tic spec."},
};

// Compares for equality and does not test bits, so a combination of flags matches nothing. An
// unlisted flag gives an empty text, never null.
const char *flag_message(uint32_t flag)
{
    for (const FlagMessage &m : flag_messages)
        if (m.flag == flag)
            return m.message;
    return "";
}

} // namespace

int grFlagRead(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *variable,
               const char *)
{
    // All flag rows share this reader and the writer below; the row's argument holds the flag
    // itself.
    uint32_t flag = static_cast<uint32_t>(row->argument);
    store(interp, variable, Tcl_NewBooleanObj(VGdgcontext(group_of(object), flag) != 0));
    return 0;
}

int grFlagWrite(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *value,
                const char *)
{
    uint32_t flag = static_cast<uint32_t>(row->argument);
    int on = 0;
    // BAttr2Bool returns non-zero for a bad value and is handed the message that fits this flag,
    // so nothing is added here.
    if (BAttr2Bool(interp, value, &on, flag_message(flag)))
        return 1;
    VPdgcontext(group_of(object), flag, on ? 1 : 0);
    return 0;
}

int grGridColorRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                    const char *)
{
    int32_t colour = 0;
    // The grid's colour, line type and one more attribute share one accessor. Null is passed for
    // those this row does not deal with, here and in the other grid rows.
    VGdggrid_attr(group_of(object), &colour, nullptr, nullptr);
    return colour_read(interp, variable, colour);
}

int grGridColorWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                     const char *)
{
    bool useDefault = false;
    int32_t spec = 0;
    if (!colour_spec_parse(value, &useDefault, &spec)) {
        append(interp, "Bad color spec '", value, "'.");
        return 1;
    }
    // Unlike the title and axis colours, a grid colour has no default to return to through this
    // call: such a value is accepted and the present colour stays.
    if (!useDefault) {
        VOhandle previous = TscSetCurrentScreen(LoadSc());
        VPdggrid_attr(group_of(object), &spec, nullptr, nullptr);
        if (previous)
            TscSetCurrentScreen(previous);
    }
    return 0;
}

int grGridTypeRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                   const char *)
{
    int32_t type = 0;
    VGdggrid_attr(group_of(object), nullptr, &type, nullptr);
    store(interp, variable, BAttrVal2Obj(bx_gr_linetype_enum, type, battrnovalue));
    return 0;
}

int grGridTypeWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                    const char *)
{
    int32_t type = 0;
    // The word is translated before the group is touched, so an unknown line type leaves the grid
    // as it was.
    if (!BAttrStr2Val(bx_gr_linetype_enum, value, &type)) {
        append(interp, "Invalid line type '", value, "'.");
        return 1;
    }
    VPdggrid_attr(group_of(object), nullptr, &type, nullptr);
    return 0;
}

int grLegendRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                 const char *)
{
    QN_DATAGROUP *dg = group_of(object);
    // Visibility is asked first because the orientation is a separate setting that has a value
    // even while the legend is hidden.
    const char *word = !VGdgcontext(dg, V_CTX_LEGEND)     ? "none"
                       : VGdglegend_orientation(dg) != 0 ? "vertical"
                                                         : "horizontal";
    Tcl_SetVar(interp, variable, word, 0);
    return 0;
}

int grLegendWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                  const char *)
{
    int32_t v = 0;
    if (!BAttrStr2Val(bx_gr_legend_enum, value, &v)) {
        append(interp, " Invalid legend spec '", value, "'.");
        return 1;
    }
    QN_DATAGROUP *dg = group_of(object);
    // One word sets two things. "vertical" gives 2, which turns the flag on and sets orientation
    // 1; "horizontal" and "default" give 1 and orientation 0. "none" turns the flag off and also
    // puts the orientation back to 0.
    VPdgcontext(dg, V_CTX_LEGEND, v != 0);
    VPdglegend_orientation(dg, v == 2 ? 1 : 0);
    return 0;
}

/* ---- Per-variable rows ------------------------------------------------------- */

int grVarDpRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                const char *attrName)
{
    int32_t n = checked_index(interp, object, attrName);
    if (!n)
        return 1;
    // The variable's descriptor stays with the group; only the handle text of its data source
    // variable is reported, empty if there is none.
    store(interp, variable, descriptor_var_obj(VGdgvd(group_of(object), n)));
    return 0;
}

int grVarDpWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                 const char *attrName)
{
    QN_DATAGROUP *dg = group_of(object);
    int64_t n = index_number(attrName);
    DSVAR *v = live_var(value);
    // This test has to precede the range check, which would refuse the index. With three
    // variables, a live handle written to v4 is appended, while v5 falls through to the index
    // error. The sum is formed in 64 bits so that it cannot overflow.
    if (v && n >= 1 && n == static_cast<int64_t>(variable_count(dg)) + 1) {
        /* One past the end: a new variable at the end of the list. */
        VDP *descriptor = BvdpCreate(v);
        if (!descriptor)
            return 1;
        // Once the group has accepted the descriptor it belongs to the group. Only a refused one
        // is released here.
        if (!VPdgvdadd(dg, descriptor)) {
            drop_descriptor(descriptor);
            return 1;
        }
        return 0;
    }
    if (!index_valid(dg, n))
        return index_failed(interp, attrName);
    VDP *descriptor = VGdgvd(dg, static_cast<int32_t>(n));
    // For an existing index the descriptor keeps its place in the list and is given the new
    // variable.
    if (v) {
        BTvdpPutDataSourceVariable(descriptor, v);
        return 0;
    }
    // An empty value removes the variable, whereas other text that names no live variable ends in
    // the message below. That difference is why the value itself is examined after live_var has
    // returned null.
    if (value && !*value) {
        DSVAR *bound = TvdGetDataSourceVariable(descriptor);
        if (bound && BVarValid(bound))
            TdsvDetachVdp(bound, descriptor);
        // The descriptor was unbound from its variable above, before it can go away. The group
        // hands back what it removed, and the reference is released here.
        VDP *removed = VPdgvdremove(dg, static_cast<int32_t>(n));
        if (removed)
            VPvddereference(removed);
        return 0;
    }
    append(interp, "'", value ? value : "", "' is not a valid dp.");
    return 1;
}

int grVarRangeRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                   const char *attrName)
{
    int32_t n = checked_index(interp, object, attrName);
    if (!n)
        return 1;
    double low = 0, high = 0;
    VGvd_drange(VGdgvd(group_of(object), n), &low, &high);
    store(interp, variable, BRange2Obj(low, high));
    return 0;
}

int grVarRangeWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                    const char *attrName)
{
    int32_t n = checked_index(interp, object, attrName);
    if (!n)
        return 1;
    double low = 0, high = 0;
    // A bad range leaves its message to the parser, and the descriptor is not touched.
    if (BStr2Range(interp, value, &low, &high) != TCL_OK)
        return 1;
    VPvd_drange(VGdgvd(group_of(object), n), low, high);
    return 0;
}

int grVarRangeVarsRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                       const char *attrName)
{
    int32_t n = checked_index(interp, object, attrName);
    if (!n)
        return 1;
    // Either bound may have no variable. It then stays null and gives an empty element, so the
    // list has two elements in every case.
    VDP *low = nullptr, *high = nullptr;
    VOdgGetRangeVars(graph_of(object), n, &low, &high);
    Tcl_Obj *parts[2] = {descriptor_var_obj(low), descriptor_var_obj(high)};
    store(interp, variable, Tcl_NewListObj(2, parts));
    return 0;
}

int grVarRangeVarsWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                        const char *attrName)
{
    int32_t n = checked_index(interp, object, attrName);
    if (!n)
        return 1;
    Words w;
    if (!w.split(nullptr, value) || w.count != 2)
        return 1;
    // An empty word means "no variable for this bound"; a word that is not empty but names nothing
    // live is refused. Both are checked before any descriptor is made, so this failure has nothing
    // to release.
    DSVAR *vars[2] = {live_var(w.words[0]), live_var(w.words[1])};
    for (int i = 0; i < 2; i++)
        if (*w.words[i] && !vars[i])
            return 1;
    VDP *descriptors[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; i++)
        if (vars[i] && !(descriptors[i] = BvdpCreate(vars[i]))) {
            // Only the first descriptor can exist at this point. If its own creation failed it is
            // null, which drop_descriptor accepts.
            drop_descriptor(descriptors[0]);
            return 1;
        }
    // Both descriptors are handed over together. After a refusal each is offered to
    // drop_descriptor, which leaves alone any that something still holds.
    if (!VOdgSetRangeVars(graph_of(object), n, descriptors[0], descriptors[1])) {
        drop_descriptor(descriptors[0]);
        drop_descriptor(descriptors[1]);
        return 1;
    }
    return 0;
}

int grVarLogRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                 const char *attrName)
{
    int32_t n = checked_index(interp, object, attrName);
    if (!n)
        return 1;
    // Only the exact value 1 reads as logarithmic; any other answer of the library is reported as
    // false.
    store(interp, variable, Tcl_NewBooleanObj(VGvdlog(VGdgvd(group_of(object), n)) == 1));
    return 0;
}

int grVarLogWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                  const char *attrName)
{
    int32_t n = checked_index(interp, object, attrName);
    if (!n)
        return 1;
    int on = 0;
    if (Tcl_GetBoolean(interp, value, &on) != TCL_OK)
        return fail(interp, " Bad logarithmic spec.");
    VPvdlog(VGdgvd(group_of(object), n), on ? 1 : 0);
    return 0;
}

int grVarLabelRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                   const char *attrName)
{
    int32_t n = checked_index(interp, object, attrName);
    if (!n)
        return 1;
    BAttrSetVar(interp, variable, VGvdvallabel(VGdgvd(group_of(object), n)), battremptystr, 0);
    return 0;
}

int grVarLabelWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                    const char *attrName)
{
    int32_t n = checked_index(interp, object, attrName);
    if (!n)
        return 1;
    std::string text = bx_from_utf(value ? value : "");
    VPvdvallabel(VGdgvd(group_of(object), n), text.empty() ? nullptr : text.c_str());
    return 0;
}

/* The colour and font rows of variable n's value labels and tick labels:
 * the index from the attribute name first, then the group's accessor. */
typedef void (*VarColourGet)(QN_DATAGROUP *, int32_t, int32_t *);
// Unlike the colour getter, which fills a word for the caller, a font getter returns a pointer
// that font_obj reads at once and that is not released here.
typedef VItitlefont *(*VarFontGet)(QN_DATAGROUP *, int32_t);

// The four helpers below let each row differ only in the accessor it passes in. They hold the
// index check in one place, so no accessor is called with a number beyond the group's variables.
static int var_colour_read(Tcl_Interp *interp, intptr_t object, const char *variable, const char *attrName,
                    VarColourGet get)
{
    int32_t n = checked_index(interp, object, attrName);
    if (!n)
        return 1;
    int32_t colour = 0;
    get(group_of(object), n, &colour);
    return colour_read(interp, variable, colour);
}

// The variable's number takes the place of the axis in the shared colour code. The last argument
// decides whether a bad colour leaves a message: the tick-label row passes true, the value-label
// row false.
static int var_colour_write(Tcl_Interp *interp, intptr_t object, const char *value, const char *attrName,
                     AxisColourPut put, bool ticLabels)
{
    int32_t n = checked_index(interp, object, attrName);
    if (!n)
        return 1;
    return colour_write(interp, group_of(object), n, value, put, ticLabels);
}

static int var_font_read(Tcl_Interp *interp, intptr_t object, const char *variable, const char *attrName, VarFontGet get)
{
    int32_t n = checked_index(interp, object, attrName);
    if (!n)
        return 1;
    store(interp, variable, font_obj(get(group_of(object), n)));
    return 0;
}

// The setter has the same signature as those for an axis, so font_write can be reused with the
// variable's number as the axis.
static int var_font_write(Tcl_Interp *interp, intptr_t object, const char *value, const char *attrName,
                   void (*put)(QN_DATAGROUP *, int32_t, const VItitlefont *))
{
    int32_t n = checked_index(interp, object, attrName);
    if (!n)
        return 1;
    return font_write(interp, value, group_of(object), n, put);
}

int grVarLabelColorRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                        const char *attrName)
{
    return var_colour_read(interp, object, variable, attrName, VGdgvdvallabelcolor);
}

int grVarLabelColorWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                         const char *attrName)
{
    return var_colour_write(interp, object, value, attrName, VPdgvdvallabelcolor, false);
}

int grVarLabelFontRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                       const char *attrName)
{
    return var_font_read(interp, object, variable, attrName, VGdgvdvallabelfont);
}

int grVarLabelFontWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                        const char *attrName)
{
    return var_font_write(interp, object, value, attrName, VPdgvdvallabelfont);
}

int grVarTiclColorRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                       const char *attrName)
{
    return var_colour_read(interp, object, variable, attrName, VGdgvdvalticlcolor);
}

int grVarTiclColorWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                        const char *attrName)
{
    return var_colour_write(interp, object, value, attrName, VPdgvdvalticlcolor, true);
}

int grVarTiclFontRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                      const char *attrName)
{
    return var_font_read(interp, object, variable, attrName, VGdgvdvalticlfont);
}

int grVarTiclFontWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                       const char *attrName)
{
    return var_font_write(interp, object, value, attrName, VPdgvdvalticlfont);
}

/* The graph object names a variable's value axis by its number up to this
 * one; above it the number would be taken for an axis selector. */
constexpr int32_t kMaxValueAxis = 20;

int grVarTiclStringsRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                         const char *attrName)
{
    int32_t n = checked_index(interp, object, attrName);
    if (!n)
        return 1;
    // The variable exists but its number is too large to serve as an axis. In a group of 25
    // variables v21 can still be given a name, yet its tick-label strings are refused with the
    // index message.
    if (n > kMaxValueAxis)
        return index_failed(interp, attrName);
    store(interp, variable, strings_obj(graph_of(object), n));
    return 0;
}

int grVarTiclStringsWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                          const char *attrName)
{
    int32_t n = checked_index(interp, object, attrName);
    if (!n)
        return 1;
    // The same limit as in the reader is needed before write_strings, which would otherwise change
    // the labels of whatever axis that number selects.
    if (n > kMaxValueAxis)
        return index_failed(interp, attrName);
    return write_strings(interp, graph_of(object), n, value);
}

int grVarNameRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                  const char *attrName)
{
    int32_t n = checked_index(interp, object, attrName);
    if (!n)
        return 1;
    BAttrSetVar(interp, variable, VGvdvarname(VGdgvd(group_of(object), n)), battremptystr, 0);
    return 0;
}

int grVarNameWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                   const char *attrName)
{
    int32_t n = checked_index(interp, object, attrName);
    if (!n)
        return 1;
    std::string text = bx_from_utf(value ? value : "");
    VPvdvarname(VGdgvd(group_of(object), n), text.empty() ? nullptr : text.c_str());
    return 0;
}

int grVarLineTypeRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                      const char *attrName)
{
    int32_t n = checked_index(interp, object, attrName);
    if (!n)
        return 1;
    int32_t type = 0;
    VGvdltype(VGdgvd(group_of(object), n), &type);
    store(interp, variable, BAttrVal2Obj(bx_gr_linetype_enum, type, battrnovalue));
    return 0;
}

int grVarLineTypeWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                       const char *attrName)
{
    int32_t n = checked_index(interp, object, attrName);
    if (!n)
        return 1;
    int32_t type = 0;
    if (!BAttrStr2Val(bx_gr_linetype_enum, value, &type)) {
        append(interp, "Invalid line type '", value, "'.");
        return 1;
    }
    // The descriptor is given one byte. The numbers 1 to 16 pass unchanged, and "empty", which is
    // -2 in the table, becomes 254.
    VPvdltype(VGdgvd(group_of(object), n), type & 0xFF);
    return 0;
}

int grVarLineWidthRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                       const char *attrName)
{
    int32_t n = checked_index(interp, object, attrName);
    if (!n)
        return 1;
    int32_t width = 0;
    VGvdlwidth(VGdgvd(group_of(object), n), &width);
    // Only the low byte is the width. Within it 254 is reserved for "no width" and is reported as
    // the "no value" word, which grVarLineWidthWrite turns into 254 again.
    width &= 0xFF;
    if (width == 254)
        Tcl_SetVar(interp, variable, battrnovalue, 0);
    else
        store(interp, variable, Tcl_NewIntObj(width));
    return 0;
}

int grVarLineWidthWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                        const char *attrName)
{
    int32_t n = checked_index(interp, object, attrName);
    if (!n)
        return 1;
    unsigned width = 0;
    // "default" is stored as a plain width of 1 and therefore reads back as "1". The two words are
    // compared first because the number scan after them would refuse both.
    if (strcmp(value, "default") == 0)
        width = 1;
    else if (strcmp(value, battrnovalue) == 0)
        width = 254;
    else if (sscanf(value, "%u", &width) != 1) {
        append(interp, "Invalid line width '", value, "'.");
        return 1;
    }
    VPvdlwidth(VGdgvd(group_of(object), n), static_cast<int32_t>(width & 0xFF));
    return 0;
}

int grVarMarkerRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                    const char *attrName)
{
    int32_t n = checked_index(interp, object, attrName);
    if (!n)
        return 1;
    // The symbol is a character code in the low byte. Masking also undoes any sign extension, so
    // the comparison with the table's codes works. A code that is not in the table gives
    // battremptystr.
    int32_t symbol = VGvdsymbol(VGdgvd(group_of(object), n)) & 0xFF;
    Tcl_SetVar(interp, variable, BAttrVal2Str(bx_gr_marker_enum, symbol, battremptystr), 0);
    return 0;
}

int grVarMarkerWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                     const char *attrName)
{
    int32_t n = checked_index(interp, object, attrName);
    if (!n)
        return 1;
    int32_t symbol = 0;
    if (!BAttrStr2Val(bx_gr_marker_enum, value, &symbol)) {
        Tcl_AddErrorInfo(interp, "Invalid symbol specified.");
        return 1;
    }
    VPvdsymbol(VGdgvd(group_of(object), n), symbol);
    return 0;
}

int grVarColorRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                   const char *attrName)
{
    int32_t n = checked_index(interp, object, attrName);
    if (!n)
        return 1;
    int32_t count = 0;
    VIctt *table = nullptr;
    VGvdctt(VGdgvd(group_of(object), n), &count, &table);
    // Colours may be converted through the current screen, so the extension's screen is selected
    // for the whole loop and put back before the result is stored.
    VOhandle previous = TscSetCurrentScreen(LoadSc());
    Tcl_DString d;
    Tcl_DStringInit(&d);
    for (int32_t i = 0; table && i < count; i++) {
        // A zero top byte marks a colour index; anything else marks an RGB colour with red, green
        // and blue in the next three bytes. The word 0xFF336699 gives 51, 102 and 153, while
        // 0x00000007 is index 7.
        uint32_t spec = static_cast<uint32_t>(table[i].color);
        VOhandle colour = (spec >> 24) == 0 ? VOcoCreate('i', static_cast<int>(spec))
                                            : VOcoCreate('c', static_cast<int>((spec >> 16) & 0xFF),
                                                         static_cast<int>((spec >> 8) & 0xFF),
                                                         static_cast<int>(spec & 0xFF));
        Tcl_DStringStartSublist(&d);
        Tcl_DStringAppendElement(&d, BLong2Str(table[i].threshold));
        Tcl_DStringAppendElement(&d, BColor2Str(colour));
        Tcl_DStringEndSublist(&d);
        // The colour object was made only to obtain its text, which has already been copied into
        // the list.
        VOcoDereference(colour);
    }
    if (previous)
        TscSetCurrentScreen(previous);
    Tcl_SetVar(interp, variable, Tcl_DStringValue(&d), 0);
    Tcl_DStringFree(&d);
    return 0;
}

int grVarColorWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                    const char *attrName)
{
    int32_t n = checked_index(interp, object, attrName);
    if (!n)
        return 1;
    Words items;
    if (!items.split(nullptr, value))
        return fail(interp, "color spec not a valid list.");
    // All entries are collected first and handed over only when the whole list is good, so a
    // mistake in the last pair leaves the variable's present table unchanged.
    std::vector<VIctt> entries;
    VOhandle previous = TscSetCurrentScreen(LoadSc());
    int failed = 0;
    for (int i = 0; i < items.count && !failed; i++) {
        Words pair;
        // Errors inside the loop leave it by break and not by return, because the caller's screen
        // still has to be restored after the loop.
        if (!pair.split(nullptr, items.words[i]) || pair.count != 2) {
            append(interp, "tt value spec '", items.words[i], "' is not list with 2 elements.");
            failed = 1;
            break;
        }
        int threshold = 0;
        // The threshold is stored in a signed 16-bit field, so the limit of 32767 keeps the later
        // cast from changing the value. Negative thresholds are refused as well.
        if (Tcl_GetInt(nullptr, pair.words[0], &threshold) != TCL_OK || threshold < 0 || threshold > 32767) {
            append(interp, " Invalid threshold spec '", pair.words[0], "'.");
            failed = 1;
            break;
        }
        VOhandle colour = BStr2Color(pair.words[1]);
        if (!colour) {
            append(interp, " Invalid color spec '", pair.words[1], "'.");
            failed = 1;
            break;
        }
        VOhandle rgb = VOcoRgbGet(colour);
        uint32_t word = 0;
        VOcoCsGet(rgb, &word);
        // The conversion may return the very same handle for a colour that is RGB already. The
        // comparison keeps that handle from being released twice.
        if (rgb != colour)
            VOcoDereference(rgb);
        VOcoDereference(colour);
        VIctt entry;
        memset(&entry, 0, sizeof entry);
        entry.threshold = static_cast<int16_t>(threshold);
        // Keeps the three colour bytes and sets the top byte to 0xFF: 0x00336699 becomes
        // 0xFF336699. Without that mark grVarColorRead would take the entry for a colour index.
        entry.color = static_cast<int32_t>((word & 0x00FFFFFFu) | 0xFF000000u);
        entries.push_back(entry);
    }
    // Done ahead of the failure check, so the caller's screen comes back on the error path too.
    if (previous)
        TscSetCurrentScreen(previous);
    if (failed)
        return 1;
    // Entries go over in the order of the script's list; they are not sorted by threshold. An
    // empty list arrives as a count of 0, and the data pointer may then be null.
    VPvdctt(VGdgvd(group_of(object), n), static_cast<int32_t>(entries.size()), entries.data());
    return 0;
}

int grVarRgbWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                  const char *attrName)
{
    int32_t n = checked_index(interp, object, attrName);
    if (!n)
        return 1;
    Words w;
    // The list is split without an interpreter, so a malformed list and a wrong count give the
    // same single message.
    if (!w.split(nullptr, value) || w.count != 3)
        return fail(interp, "Invalid RGB spec.");
    int rgb[3] = {0, 0, 0};
    // All three components are converted before the descriptor is touched. For a word that is no
    // integer the message is Tcl's own.
    for (int i = 0; i < 3; i++)
        if (Tcl_GetInt(interp, w.words[i], &rgb[i]) != TCL_OK)
            return 1;
    VPvdrgb(VGdgvd(group_of(object), n), rgb[0], rgb[1], rgb[2]);
    return 0;
}

} // extern "C"
