/* Threshold tables: the datum types, making a table on a variable,
 * removing an entry, the conversion of datums between text and the
 * table's words, and the attribute table of a table (bttattrtab). */
#include <string.h>

#include <deque>
#include <string>
#include <vector>

#include "brixa_internal.h"
#include "dyattr.h"
#include "qn_color.h"
#include "qn_deque.h"
#include "qn_dsapi.h"
#include "qn_objects.h"
#include "qn_threshold.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"

namespace {

// Turns Tcl text into threshold table entries and back, and offers a table's properties as
// attribute rows. BTTDatumClass reduces a table's type code to a class, BStr2TTDatum makes a
// one-word datum from text by that class, and datum_text turns the word back into text. BTTCreate
// makes the vd first and the table on top of it; the range, label and variable rows later work
// through that vd. The row readers and writers return 0 for success and 1 for failure. A converted
// object that no table took goes to drop_datum, and a text datum is valid only while its
// std::string lives.
constexpr int kTextElement = 9;
constexpr int kColourType = 4;
constexpr int kRgbType = 18;
constexpr int kColourRefType = 38;
constexpr int kTableType = 23;
// Upper bound of a threshold key, inclusive; BTTThresholdValid applies it to entries and to
// removals. Negative keys are kept out of user input because -1 and -2 address the default and the
// referenced table in the calls below.
constexpr int32_t kMaxThreshold = 32767;

VOhandle handle_of(intptr_t object) { return static_cast<VOhandle>(object); }

// Turns Tcl's pointer result into the 0 or 1 that row readers return. The value may be a fresh
// object with no reference: the variable takes its own, so callers do not release it.
int store(Tcl_Interp *interp, const char *variable, Tcl_Obj *value)
{
    return Tcl_SetVar2Ex(interp, variable, nullptr, value, TCL_LEAVE_ERR_MSG) ? 0 : 1;
}

Tcl_Obj *text_obj(const char *text) { return Tcl_NewStringObj(text ? text : "", -1); }

// Adds to the interpreter's result rather than replacing it, so a message can grow as an error
// passes upwards. The typed null ends the variable argument list; callers with less to say pass
// empty strings, since a null word would cut the message short.
void append(Tcl_Interp *interp, const char *head, const char *word, const char *tail)
{
    Tcl_AppendResult(interp, head, word, tail, (char *)nullptr);
}

struct BasicType {
    const char *name;
    int32_t code;
};
// Names and codes of the types that are not objects. BTTCreate searches it by name and ttTypeRead
// by code, so a type added here also needs a case in BTTDatumClass, BStr2TTDatum and datum_text.
constexpr BasicType kBasicTypes[] = {{"float", VO_TT_FLOAT}, {"int", VO_TT_INT}, {"text", VO_TT_TEXT}};

/* The object type a type code carries in the bits above its low byte. */
int32_t code_object_type(int32_t code) { return static_cast<int32_t>(static_cast<uint32_t>(code) >> 8); }

bool is_colour_type(int32_t type) { return type == kColourType || type == kRgbType; }

// Reads the low 32 bits of the word as a float's bit pattern, not as a number: 0x3F800000 gives
// 1.0. A plain cast would give 1065353216.0 instead. float_datum is the inverse.
float datum_float(intptr_t datum)
{
    uint32_t bits = static_cast<uint32_t>(datum);
    float f;
    memcpy(&f, &bits, sizeof f);
    return f;
}

// Narrows to single precision first, so a value such as 0.1 reads back as the nearest float, not
// the double that was typed. The bits pass through an unsigned type, so a negative float is not
// sign-extended in a wider word.
intptr_t float_datum(double value)
{
    float f = static_cast<float>(value);
    uint32_t bits;
    memcpy(&bits, &f, sizeof bits);
    return static_cast<intptr_t>(bits);
}

/* The text of a datum of the class. */
std::string datum_text(int cls, intptr_t datum)
{
    switch (cls) {
    case VO_TT_OBJECT:
    case VO_TT_REF: {
        // A zero handle, as in a table without a default object, reads as empty text.
        VOhandle h = static_cast<VOhandle>(datum);
        return h ? BObject2Str(h) : "";
    }
    case VO_TT_FLOAT:
        return bx_float_plain(datum_float(datum));
    case VO_TT_INT:
        // Cut to 32 bits and then widened with its sign, so the upper half of a wider word has no
        // effect: low bits 0xFFFFFFFF print as -1.
        return BLong2Str(static_cast<long>(static_cast<int32_t>(datum)));
    case VO_TT_TEXT: {
        const char *text = reinterpret_cast<const char *>(datum);
        return bx_to_utf(text ? text : "");
    }
    default:
        return "";
    }
}

/* A colour that a conversion made and nothing took is freed again. */
void drop_unused(VOhandle h)
{
    // A positive reference count means something else holds the object, so it is left alone. The
    // validity test comes before the count because the handle may already be gone.
    if (h && VOobValid(h) && VOobRefCount(h) <= 0)
        VOobDereference(h);
}

bool valid_table(intptr_t object)
{
    // The range is checked before the cast to a handle. Without it 0x100000005 would be narrowed
    // to 5 and could pass as another, valid table.
    return object > 0 && static_cast<uintptr_t>(object) <= UINT32_MAX && VOttValid(handle_of(object));
}

// Gives null when the table has no valid vd, so callers need one test before they use the result.
VDP *table_vdp(VOhandle table)
{
    VOhandle vd = VOttVd(table);
    return vd && VOvdValid(vd) ? VOvdGetVdp(vd) : nullptr;
}

/* Releases a converted object datum that was not stored. */
void drop_datum(int cls, intptr_t datum)
{
    // References to other tables are left out on purpose: a VO_TT_REF datum names a table that
    // exists independently of the conversion, and releasing it here could destroy it. Numbers and
    // texts own no object.
    if (cls == VO_TT_OBJECT)
        drop_unused(static_cast<VOhandle>(datum));
}

} // namespace

// Converts text to the word a table of this type code stores. The datum may be written even when
// the answer is 1, so use it only after a 0. For text the word points into textStore, which must
// stay unchanged and alive until the table call is done.
int BStr2TTDatum(Tcl_Interp *interp, const char *text, int32_t code, intptr_t *datum, std::string *textStore)
{
    int cls = BTTDatumClass(code);
    switch (cls) {
    case VO_TT_REF:
    case VO_TT_OBJECT: {
        // Lookups run from the narrowest to the widest: a table for a reference type, then an
        // existing object, and last a new colour. BStr2Color comes last because it tries a colour
        // name for nearly any text and may create an object.
        VOhandle h = cls == VO_TT_REF ? BStr2TT(text) : 0;
        bool made = false;
        if (!h)
            h = BStr2Object(text);
        if (!h) {
            h = BStr2Color(text);
            made = h != 0;
        }
        // Colour types stand in for one another: an object of type 18 is accepted where the code
        // wants 4, 18 or 38. Other types must match exactly.
        if (h && VOobValid(h)) {
            *datum = static_cast<intptr_t>(h);
            int32_t type = VOobType(h);
            int32_t want = code_object_type(code);
            if (type == want ||
                (is_colour_type(type) && (want == kColourType || want == kRgbType || want == kColourRefType)))
                return 0;
        }
        // Only a colour made in this call is released on a mismatch; an object found by name
        // belongs to someone else. This happens when, say, a colour name is given to a table of
        // type 17.
        if (made)
            drop_unused(h);
        append(interp, "'", text, "' does not have expected type,");
        return 1;
    }
    case VO_TT_FLOAT: {
        double v = 0;
        if (Tcl_GetDouble(interp, text, &v) != TCL_OK)
            return 1;
        *datum = float_datum(v);
        return 0;
    }
    case VO_TT_INT: {
        int v = 0;
        if (Tcl_GetInt(interp, text, &v) != TCL_OK)
            return 1;
        *datum = v;
        return 0;
    }
    case VO_TT_TEXT:
        *textStore = bx_from_utf(text);
        *datum = reinterpret_cast<intptr_t>(textStore->c_str());
        return 0;
    default:
        return 1;
    }
}

extern "C" {

// The basic codes are compared whole, while object and reference codes are recognised by their low
// byte, as the bits above it hold the object type. Any other code is treated as an int, so the
// answer is one of five classes.
int BTTDatumClass(int32_t code)
{
    if (code == VO_TT_FLOAT || code == VO_TT_INT || code == VO_TT_TEXT)
        return code;
    int low = code & 0xFF;
    if (low == VO_TT_OBJECT || low == VO_TT_REF)
        return low;
    return VO_TT_INT;
}

int BTTThresholdValid(long value) { return value >= 0 && value <= kMaxThreshold ? 1 : 0; }

int BTTTypes(Tcl_Interp *interp)
{
    for (const BasicType &t : kBasicTypes)
        Tcl_AppendElement(interp, t.name);
    for (const char *name : {"sd", "co", "re"})
        Tcl_AppendElement(interp, name);
    return TCL_OK;
}

VOhandle BTTCreate(Tcl_Interp *interp, struct DSVAR *variable, int bitset, const char *typeName,
                   const char *defaultText)
{
    int32_t code = 0;
    for (const BasicType &t : kBasicTypes)
        if (strcmp(t.name, typeName) == 0)
            code = t.code;
    // Zero marks that no basic name matched, which relies on no basic code being 0.
    if (!code) {
        int32_t type = 0;
        if (!BAttrStr2Val(bobtypetab, typeName, &type)) {
            append(interp, "Bad tt type '", typeName, "'.");
            return 0;
        }
        // Object types that may be table values. A threshold table is coded as a reference
        // instead, with its type above the low byte: 23 << 8 is 5888, and code_object_type gets
        // the 23 back from it.
        switch (type) {
        case 4:
        case 17:
        case 18:
        case 21:
        case 43:
            code = VO_TT_OBJECT_OF(type);
            break;
        case kTableType:
            code = (kTableType << 8) | VO_TT_REF;
            break;
        default:
            append(interp, "tt type '", typeName, "' not supported.");
            return 0;
        }
    }
    intptr_t datum = 0;
    std::string text;
    // The default is converted before the vd exists, so a bad one leaves nothing to undo. The
    // messages join up, as in "'x' does not have expected type, Bad default argument 'x'."
    if (BStr2TTDatum(interp, defaultText, code, &datum, &text)) {
        append(interp, " Bad default argument '", defaultText, "'.");
        return 0;
    }
    int cls = BTTDatumClass(code);
    // The variable is validated before its type is read; an invalid one gives 0 and ends in the
    // error below.
    VOhandle vd = BVarValid(variable)
                      ? VOvdCreate(variable, TdsvGetType(variable) == kTextElement ? VO_VD_TEXT : VO_VD_NUMBER, 0)
                      : 0;
    if (!vd || !VOvdValid(vd)) {
        drop_datum(cls, datum);
        append(interp, "Cannot create vd.", "", "");
        return 0;
    }
    if (VDP *vdp = VOvdGetVdp(vd))
        VPvd_drange(vdp, 0.0, 1.0);
    // text must still be in scope here, because a text datum points into it.
    VOhandle table = bitset ? VOttBitDatCreate(vd, code, datum) : VOttDatCreate(vd, code, datum);
    if (!table || !VOttValid(table)) {
        drop_datum(cls, datum);
        append(interp, "Cannot create tt.", "", "");
        // Without a table nothing else will release the vd made above, so it is given back here.
        VOvdDereference(vd);
        return 0;
    }
    return table;
}

// Parses without the interpreter so that Tcl adds no message of its own before this one. A valid
// key returns 0 whether or not an entry had it, as the result of the deletion is not used.
int BTTRemoveEntry(Tcl_Interp *interp, VOhandle table, const char *threshold)
{
    int key = 0;
    if (Tcl_GetInt(nullptr, threshold, &key) != TCL_OK || !BTTThresholdValid(key)) {
        append(interp, " bad threshold value '", threshold, "'.");
        return 1;
    }
    VOttDelThresh(table, key);
    return 0;
}

/* ---- Rows of a threshold table ------------------------------------------ */

static int ttValidPred(intptr_t object, intptr_t) { return valid_table(object) ? 1 : 0; }

static int ttNameRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                      const char *)
{
    return BAttrGetName(interp, handle_of(object), variable);
}

static int ttNameWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                       const char *)
{
    return BAttrSetName(interp, handle_of(object), value);
}

static int ttRefRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                     const char *)
{
    VOhandle table = handle_of(object);
    VOhandle other = 0;
    if (VOttIsRef(table)) {
        int32_t key = 0;
        intptr_t datum = 0;
        // Index -2 addresses the referenced table, both here and in ttRefWrite; it is no entry
        // position.
        if (VOttGetThresh(table, -2, &key, &datum))
            other = static_cast<VOhandle>(datum);
    }
    return store(interp, variable, text_obj(other && VOttValid(other) ? BObject2Str(other) : battremptystr));
}

static int ttRefWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                      const char *)
{
    VOhandle table = handle_of(object);
    if (!VOttIsRef(table)) {
        append(interp, "Not a ref tt.", "", "");
        return 1;
    }
    VOhandle other = BStr2TT(value);
    if (!other) {
        append(interp, "reftt not a valid tt.", "", "");
        return 1;
    }
    return VOttSetDatum(table, -2, static_cast<intptr_t>(other)) ? 0 : 1;
}

static int ttTypeRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                      const char *)
{
    int32_t code = VOttTypeGet(handle_of(object));
    int cls = BTTDatumClass(code);
    const char *name = nullptr;
    if (cls == VO_TT_OBJECT || cls == VO_TT_REF) {
        name = BAttrVal2Str(bobtypetab, code_object_type(code), nullptr);
    } else {
        // Compares the whole code, so a code that BTTDatumClass merely falls back to int for shows
        // as battrunknown instead of "int".
        for (const BasicType &t : kBasicTypes)
            if (t.code == code)
                name = t.name;
    }
    return store(interp, variable, text_obj(name ? name : battrunknown));
}

static int ttDefaultRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t,
                         const char *variable, const char *)
{
    VOhandle table = handle_of(object);
    intptr_t datum = 0;
    // Both kinds of table keep the default at index 0, ahead of the entries, which start at 1. The
    // mask, value and key that come with it are ignored.
    if (VOttBitset(table)) {
        uint32_t mask = 0;
        int32_t value = 0;
        VOttGetBitset(table, 0, &mask, &value, &datum);
    } else {
        int32_t key = 0;
        VOttGetThresh(table, 0, &key, &datum);
    }
    std::string text = datum_text(BTTDatumClass(VOttTypeGet(table)), datum);
    return store(interp, variable, text_obj(text.c_str()));
}

static int ttDefaultWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                          const char *)
{
    VOhandle table = handle_of(object);
    int32_t code = VOttTypeGet(table);
    intptr_t datum = 0;
    std::string text;
    if (BStr2TTDatum(interp, value, code, &datum, &text))
        return 1;
    // A default is written under key -1, and in a bitset table with mask 0. Neither can clash with
    // a listed entry: parse_entries refuses negative keys and zero masks.
    int32_t done = VOttBitset(table) ? VOttAddBitset(table, 0, -1, datum) : VOttSetDatum(table, -1, datum);
    if (!done)
        drop_datum(BTTDatumClass(code), datum);
    return done ? 0 : 1;
}

static int ttDpRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                    const char *)
{
    VDP *vdp = table_vdp(handle_of(object));
    DSVAR *var = vdp ? TvdGetDataSourceVariable(vdp) : nullptr;
    return store(interp, variable, text_obj(var && BVarValid(var) ? BVar2Str(var) : battremptystr));
}

static int ttDpWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                     const char *)
{
    // The variable is resolved before the vd is touched, so an unknown name leaves the table bound
    // as it was.
    DSVAR *var = BStr2Var(value);
    if (!var || !BVarValid(var)) {
        append(interp, "'", value, "' is not a valid dp.");
        return 1;
    }
    VOhandle vd = VOttVd(handle_of(object));
    if (!vd || !VOvdValid(vd))
        return 1;
    BTvdPutDataSourceVariable(vd, var);
    return 0;
}

static int ttDpRangeRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t,
                         const char *variable, const char *)
{
    // Without a usable vd the answer is 0 to 1, the same range BTTCreate gives a new table.
    double low = 0, high = 1;
    if (VDP *vdp = table_vdp(handle_of(object)))
        VGvd_drange(vdp, &low, &high);
    return store(interp, variable, BRange2Obj(low, high));
}

static int ttDpRangeWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t,
                          const char *value, const char *)
{
    double low = 0, high = 0;
    if (BStr2Range(interp, value, &low, &high))
        return 1;
    VDP *vdp = table_vdp(handle_of(object));
    if (!vdp)
        return 1;
    VPvd_drange(vdp, low, high);
    return 0;
}

static int ttEntriesRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t,
                         const char *variable, const char *)
{
    VOhandle table = handle_of(object);
    int cls = BTTDatumClass(VOttTypeGet(table));
    bool bits = VOttBitset(table) != 0;
    int32_t size = VOttSize(table);
    Tcl_DString d;
    Tcl_DStringInit(&d);
    // Starts at 1 because index 0 is the default, which has its own row. The sublists have the
    // shape ttEntriesWrite accepts: {threshold value}, or {value datum mask} for a bitset table.
    for (int32_t i = 1; i <= size; i++) {
        intptr_t datum = 0;
        Tcl_DStringStartSublist(&d);
        if (bits) {
            uint32_t mask = 0;
            int32_t value = 0;
            VOttGetBitset(table, i, &mask, &value, &datum);
            Tcl_DStringAppendElement(&d, BLong2Str(value));
            Tcl_DStringAppendElement(&d, datum_text(cls, datum).c_str());
            Tcl_DStringAppendElement(&d, BLong2XStr(static_cast<long>(mask)));
        } else {
            int32_t key = 0;
            VOttGetThresh(table, i, &key, &datum);
            Tcl_DStringAppendElement(&d, BLong2Str(key));
            Tcl_DStringAppendElement(&d, datum_text(cls, datum).c_str());
        }
        Tcl_DStringEndSublist(&d);
    }
    const char *ok = Tcl_SetVar(interp, variable, Tcl_DStringValue(&d), TCL_LEAVE_ERR_MSG);
    Tcl_DStringFree(&d);
    return ok ? 0 : 1;
}

namespace {

struct NewEntry {
    int32_t key;
    intptr_t datum;
    uint32_t mask;
};

/* Splits the list and converts every item before anything changes. */
bool parse_entries(Tcl_Interp *interp, VOhandle table, const char *value, std::vector<NewEntry> *entries,
                   std::deque<std::string> *texts)
{
    int32_t code = VOttTypeGet(table);
    int cls = BTTDatumClass(code);
    bool bits = VOttBitset(table) != 0;
    int count = 0;
    const char **items = nullptr;
    if (Tcl_SplitList(nullptr, value, &count, &items) != TCL_OK) {
        append(interp, "tt entry spec not a valid list.", "", "");
        return false;
    }
    bool ok = true;
    for (int i = 0; i < count && ok; i++) {
        int n = 0;
        // Stays null when the inner split fails, which the release at the end of the loop body
        // tests for.
        const char **parts = nullptr;
        if (Tcl_SplitList(nullptr, items[i], &n, &parts) != TCL_OK || n != (bits ? 3 : 2)) {
            append(interp, "tt value spec [mask] '", items[i], "' is not properly specified.");
            ok = false;
        } else {
            NewEntry e{0, 0, 0};
            int key = 0, mask = 0;
            // One string per item, added even for numeric types, so that BStr2TTDatum has a place
            // for a text that outlasts this loop.
            texts->emplace_back();
            if (Tcl_GetInt(interp, parts[0], &key) != TCL_OK || !BTTThresholdValid(key)) {
                append(interp, " Invalid tt threshold spec '", parts[0], "'.");
                ok = false;
            } else if (BStr2TTDatum(interp, parts[1], code, &e.datum, &texts->back())) {
                append(interp, " Invalid tt value spec '", parts[1], "'.");
                // The mask is checked after the datum was converted, so a failure here must
                // release this item's datum itself; it is not yet in entries and the clean-up at
                // the end would miss it.
                ok = false;
            } else if (bits && (Tcl_GetInt(interp, parts[2], &mask) != TCL_OK || mask == 0)) {
                drop_datum(cls, e.datum);
                append(interp, " Invalid tt mask spec '", parts[2], "'.");
                ok = false;
            } else {
                e.key = key;
                e.mask = static_cast<uint32_t>(mask);
                entries->push_back(e);
            }
        }
        if (parts)
            Tcl_Free(reinterpret_cast<char *>(parts));
    }
    // Tcl_SplitList returns the pointers and their strings in one block, so a single free releases
    // both.
    Tcl_Free(reinterpret_cast<char *>(items));
    // Items converted before the bad one were never handed to the table, so their objects are
    // released here.
    if (!ok)
        for (const NewEntry &e : *entries)
            drop_datum(cls, e.datum);
    return ok;
}

} // namespace

// Makes the table match the list: new entries go in first, then those not in the list are taken
// out. An empty list therefore removes every entry the table lets go, while the default stays. A
// list with an error in it changes nothing.
static int ttEntriesWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t,
                          const char *value, const char *)
{
    VOhandle table = handle_of(object);
    std::vector<NewEntry> entries;
    // A deque because its elements do not move when it grows. Datums hold c_str pointers, and a
    // short text may be stored inside the string object itself, so a vector that reallocated would
    // leave them dangling.
    std::deque<std::string> texts;
    if (!parse_entries(interp, table, value, &entries, &texts))
        return 1;
    bool bits = VOttBitset(table) != 0;
    int cls = BTTDatumClass(VOttTypeGet(table));
    for (const NewEntry &e : entries) {
        int32_t done = bits ? VOttAddBitset(table, e.mask, e.key, e.datum) : VOttAddThresh(table, e.key, e.datum);
        if (!done)
            drop_datum(cls, e.datum);
    }
    // The size is read again on each pass because deletions shrink the table. With keys 10, 20, 30
    // and a list naming only 20, position 1 drops 10, is looked at again and keeps 20, and
    // position 2 drops 30.
    for (int32_t i = 1; i <= VOttSize(table); i++) {
        intptr_t datum = 0;
        bool keep = false;
        if (bits) {
            uint32_t mask = 0;
            int32_t v = 0;
            VOttGetBitset(table, i, &mask, &v, &datum);
            // In a bitset table value and mask together identify an entry, so the same value under
            // another mask is removed.
            for (const NewEntry &e : entries)
                keep = keep || (e.key == v && e.mask == mask);
            // Steps back only after a successful deletion, as the next entry has then moved into
            // this position. A failed one advances, so the loop still ends.
            if (!keep && VOttDelBitset(table, mask, v))
                i--;
        } else {
            int32_t key = 0;
            VOttGetThresh(table, i, &key, &datum);
            for (const NewEntry &e : entries)
                keep = keep || e.key == key;
            if (!keep && VOttDelThresh(table, key))
                i--;
        }
    }
    return 0;
}

static int ttParentsRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t,
                         const char *variable, const char *)
{
    VOhandle parent = VOttGetParent(handle_of(object));
    Tcl_Obj *result = nullptr;
    // The parent can be a deque of several objects or a single object. The deque is tested first
    // so that its members are listed instead of the deque itself. One parent is stored as plain
    // text, not as a one-item list.
    if (parent && VOdqValid(parent)) {
        result = Tcl_NewListObj(0, nullptr);
        int32_t n = VOdqSize(parent);
        for (int32_t i = 1; i <= n; i++) {
            VOhandle h = static_cast<VOhandle>(VOdqGetEntry(parent, i));
            if (h)
                Tcl_ListObjAppendElement(nullptr, result, text_obj(BObject2Str(h)));
        }
    } else if (parent && VOobValid(parent)) {
        result = text_obj(BObject2Str(parent));
    } else {
        result = text_obj(battremptystr);
    }
    return store(interp, variable, result);
}

static int ttBitsetRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                        const char *)
{
    return store(interp, variable, Tcl_NewBooleanObj(VOttBitset(handle_of(object)) != 0));
}

/* The argument picks the field: 0 the value label, 1 the variable name. */
static int ttLabelRead(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t,
                       const char *variable, const char *)
{
    VDP *vdp = table_vdp(handle_of(object));
    const char *text = vdp ? (row->argument ? VGvdvarname(vdp) : VGvdvallabel(vdp)) : nullptr;
    return BTcl_SetVarUtf(interp, variable, text ? text : battremptystr, TCL_LEAVE_ERR_MSG) ? 0 : 1;
}

static int ttLabelWrite(Tcl_Interp *, const BAttrConverter *row, intptr_t object, intptr_t, const char *value,
                        const char *)
{
    VDP *vdp = table_vdp(handle_of(object));
    if (!vdp)
        return 1;
    // Converted from Tcl's encoding before it reaches the vd; ttLabelRead goes the other way
    // through BTcl_SetVarUtf.
    std::string latin1 = bx_from_utf(value);
    if (row->argument)
        VPvdvarname(vdp, latin1.c_str());
    else
        VPvdvallabel(vdp, latin1.c_str());
    return 0;
}

// Fills the columns that are the same for the rows here, above all ttValidPred as the validity
// test. The argument column reaches readers and writers through row->argument.
#define TT_ROW(name, type, reader, writer, argument)                                                         \
    {name, type, nullptr, reader, writer, ttValidPred, nullptr, nullptr, argument, nullptr}

// Rows with a null writer offer only a reader. The two label rows share their functions and differ
// by argument alone. The row with a null name closes the table, so new rows go above it.
const BAttrConverter bttattrtab[] = {
    TT_ROW("name", "String", ttNameRead, ttNameWrite, 0),
    TT_ROW("reftt", "Threshold Table", ttRefRead, ttRefWrite, 0),
    TT_ROW("type", "Threshold Entry Type", ttTypeRead, nullptr, 0),
    TT_ROW("default", "Threshold Value", ttDefaultRead, ttDefaultWrite, 0),
    TT_ROW("dp", "Datapoint", ttDpRead, ttDpWrite, 0),
    TT_ROW("dprange", "Range", ttDpRangeRead, ttDpRangeWrite, 0),
    TT_ROW("entries", "Threshold Entry", ttEntriesRead, ttEntriesWrite, 0),
    TT_ROW("parents", "Object", ttParentsRead, nullptr, 0),
    TT_ROW("bitset", "Boolean", ttBitsetRead, nullptr, 0),
    TT_ROW("-dplabel", "String", ttLabelRead, ttLabelWrite, 0),
    TT_ROW("-dpname", "String", ttLabelRead, ttLabelWrite, 1),
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr},
};

#undef TT_ROW

} // extern "C"
