/* The attribute table of graphical objects (bobjattrtab) and its common
 * rows: extension slots, name, type, reference count, points, box, rules,
 * level of detail, blinking, dynamic feature set, visibility and layers;
 * and the rows that reach the object's attribute record (colours, line,
 * fill, arc, curve, fill effect and text settings) through one generic
 * reader and writer with a getter or setter per field. */
#include <stdio.h>
#include <string.h>

#include <string>

#include "brixa_internal.h"
#include "objattr.h"
#include "ptgqattr.h"
#include "qn_blink.h"
#include "qn_deque.h"
#include "qn_dynamic.h"
#include "qn_filleffect.h"
#include "qn_objects.h"
#include "qn_pixmap.h"
#include "qn_point.h"
#include "qn_rule.h"
#include "qn_slot.h"

namespace {

// The value that parseColourWord gives for an empty text, apart from 0, which it gives for "empty"
// and "default". When read back, both show as battrnovalue, so a script cannot tell them apart.
constexpr VOhandle kColourUnchanged = static_cast<VOhandle>(-2);
// The visibility mask of an object is split in three: bits 0 to 29 are the layers, bit 30 marks
// the object as hidden and bit 31 is the bit sent to show it. Code that works on layers must mask
// with kAllLayers, so that the two upper bits do not appear as layer numbers.
constexpr uint32_t kHiddenBit = 0x40000000u;
constexpr uint32_t kShowBit = 0x80000000u;
constexpr uint32_t kAllLayers = 0x3FFFFFFFu;
// Marks a float field of the attribute record as unset. The value is a whole number that a float
// holds exactly, so the plain == in real_text recognises it.
constexpr float kRealUnset = -99999.0f;
// The byte form of the -2 that the "empty" entries of the enumerations carry: -2 & 0xFF is 254.
// Line width has no enumeration and uses the constant directly, so an unset field has the same
// byte in both cases.
constexpr uint8_t kByteUnset = 254;

VOhandle handle_of(intptr_t object) { return static_cast<VOhandle>(object); }

/* ---- Extension slots ---------------------------------------------------- */

/* The slot key of extension slot n (0..7) of one kind, declared on first
 * use; 0 when it cannot be made. */
VOhandle extension_key(char letter, char keyType, int n)
{
    // Letter 's' with n = 3 gives "$brixa:sslot3", and letter 'o' gives "$brixa:oslot3". The
    // different letters keep extt3 and exto3 of one object in separate slots, each with its own
    // key type.
    char name[32];
    snprintf(name, sizeof name, "$brixa:%cslot%d", letter, n);
    // The key is looked up by its name on each call and not remembered here, so a key declared
    // earlier is found again and is not declared a second time.
    VOhandle key = VOskFind(name);
    if (!key)
        key = VOskDeclare(name, keyType);
    return key;
}

/* The slot number of "exttN" / "extoN": the decimal digits after the four
 * letters, masked to 0..7. */
int extension_number(const char *attrName)
{
    // "extt5" gives 5. Without digits strtol returns 0, and the mask turns a larger number into
    // one of the eight slots, for instance 9 into 1.
    long n = strtol(attrName + 4, nullptr, 10);
    return static_cast<int>(n & 7);
}

void extension_failed(Tcl_Interp *interp, const char *what, const char *attrName)
{
    Tcl_AppendResult(interp, what, " extension '", attrName, "' failed.", nullptr);
}

// One reader serves both kinds of extension row. The fourth letter of the attribute name decides:
// "extt5" is a text slot, "exto5" an object slot. With no key, or a slot result below 1, the
// script gets an error and the variable is not written.
int ext_read(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
             const char *attrName)
{
    bool text = attrName[3] == 't';
    VOhandle key = extension_key(text ? 's' : 'o', text ? 't' : 'o', extension_number(attrName));
    intptr_t value = 0;
    if (!key || VOobGetSlot(handle_of(object), key, &value, nullptr) < 1) {
        extension_failed(interp, "Retrieving", attrName);
        return 1;
    }
    // The slot value arrives in one intptr_t whichever kind it is: for a text slot it is a pointer
    // to the characters, for an object slot the handle itself. A handle of 0 is stored as
    // battremptystr.
    if (text)
        BAttrSetVar(interp, variable, reinterpret_cast<const char *>(value), battremptystr, 0);
    else
        Tcl_SetVar(interp, variable, value ? BObject2Str(static_cast<VOhandle>(value)) : battremptystr, 0);
    return 0;
}

int ext_write(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
              const char *attrName)
{
    bool text = attrName[3] == 't';
    VOhandle key = extension_key(text ? 's' : 'o', text ? 't' : 'o', extension_number(attrName));
    // Starts at 0 so that a key that could not be made ends in the same error as a store that
    // qnkit refuses.
    int32_t position = 0;
    if (key) {
        if (text) {
            // Tcl hands over UTF-8, so the text is converted before it goes to qnkit, the reverse
            // of what happens to texts shown to Tcl. The converted string must stay in scope until
            // VOobSetSlot returns, as only its character pointer is passed.
            std::string latin1 = bx_from_utf(value);
            position = VOobSetSlot(handle_of(object), key, latin1.c_str(), nullptr);
        } else {
            // An object slot is set through the address of the handle, while the text slot above
            // passes the characters directly. Reading does not mirror this: VOobGetSlot delivers
            // the handle by value.
            VOhandle target = BStr2Object(value);
            position = VOobSetSlot(handle_of(object), key, &target, nullptr);
        }
    }
    if (position < 1) {
        extension_failed(interp, "Storing", attrName);
        return 1;
    }
    return 0;
}

/* ---- Name, type, reference count, points and box -------------------------- */

int name_read(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
              const char *)
{
    return BAttrGetName(interp, handle_of(object), variable);
}

int name_write(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
               const char *)
{
    return BAttrSetName(interp, handle_of(object), value);
}

int type_read(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
              const char *)
{
    // The type number is looked up in bobtypetab to give the script a word. battrunknown is the
    // fallback for a number that the table does not list.
    Tcl_SetVar2Ex(interp, variable, nullptr, BAttrVal2Obj(bobtypetab, VOobType(handle_of(object)), battrunknown),
                  0);
    return 0;
}

int refcount_read(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                  const char *)
{
    Tcl_SetVar2Ex(interp, variable, nullptr, Tcl_NewLongObj(VOobRefCount(handle_of(object))), 0);
    return 0;
}

int numpoints_read(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                   const char *)
{
    // Index 0 asks VOobPtGet for the number of points instead of a point, which is why the
    // handle-typed result is cast to a number here and in points_read.
    Tcl_SetVar2Ex(interp, variable, nullptr, Tcl_NewLongObj(static_cast<long>(VOobPtGet(handle_of(object), 0))),
                  0);
    return 0;
}

int points_read(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                const char *)
{
    VOhandle ob = handle_of(object);
    int32_t n = static_cast<int32_t>(VOobPtGet(ob, 0));
    Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
    // Points are numbered from 1 to n, since index 0 is taken by the count. An object without
    // points leaves the loop at once and the variable gets an empty list.
    for (int32_t i = 1; i <= n; i++)
        Tcl_ListObjAppendElement(nullptr, list, BTcl_NewOBJECTObj(VOobPtGet(ob, i)));
    Tcl_SetVar2Ex(interp, variable, nullptr, list, 0);
    return 0;
}

// Gives the box as left, bottom, right, top in the sense that the first corner has the smaller
// coordinates. A point object has no extent, so its position is used for both corners; other
// objects are asked for their box, which is then put in order.
int box_read(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
             const char *)
{
    VOhandle ob = handle_of(object);
    double rect[4] = {0, 0, 0, 0};
    if (VOptValid(ob)) {
        double at[2] = {0, 0};
        VOptGet(ob, at, nullptr);
        rect[0] = rect[2] = at[0];
        rect[1] = rect[3] = at[1];
    } else {
        // VOobBox fills two rectangles, and this one is needed only as room for the second. The
        // attribute reports the first.
        double second[4] = {0, 0, 0, 0};
        VOobBox(ob, rect, second);
        // The corners may come in either order, so x and y are swapped independently. A box of 30
        // 10 5 40 needs only the x swap and becomes 5 10 30 40.
        if (rect[0] > rect[2]) {
            double t = rect[0];
            rect[0] = rect[2];
            rect[2] = t;
        }
        if (rect[1] > rect[3]) {
            double t = rect[1];
            rect[1] = rect[3];
            rect[3] = t;
        }
    }
    Tcl_SetVar2Ex(interp, variable, nullptr, BRect2Obj(rect), 0);
    return 0;
}

/* ---- Rules --------------------------------------------------------------- */

int rules_read(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
               const char *)
{
    VOhandle ob = handle_of(object);
    Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
    int32_t n = VOruNumInOb(ob);
    // Rules are numbered from 1, like points. The list keeps the order of the object, so a script
    // can read it, change it and write it back through rules_write.
    for (int32_t i = 1; i <= n; i++)
        Tcl_ListObjAppendElement(nullptr, list, BTcl_NewOBJECTObj(VOruGetFromOb(ob, i)));
    Tcl_SetVar2Ex(interp, variable, nullptr, list, 0);
    return 0;
}

/* The new rules are gathered in a container first, so a list with any
 * element that is no rule leaves the object's rules as they were. */
int rules_write(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                const char *)
{
    VOhandle ob = handle_of(object);
    int n = 0;
    const char **words = nullptr;
    // On success Tcl_SplitList returns one allocated block that holds the array and the strings,
    // so a single Tcl_Free releases it. Each way out below has to do that; on failure here there
    // is nothing to free.
    if (Tcl_SplitList(nullptr, value, &n, &words) != TCL_OK) {
        Tcl_AppendResult(interp, " Invalid rule list.", nullptr);
        return 1;
    }
    // The size is raised to 1 for an empty list, so a container is still made and the steps below
    // run as usual. Writing an empty list is how a script removes the rules of an object.
    VOhandle container = VOdqCreate(n > 0 ? n : 1);
    if (!container) {
        Tcl_Free(reinterpret_cast<char *>(words));
        Tcl_AppendResult(interp, " Unable to create rule container.", nullptr);
        return 1;
    }
    for (int i = 0; i < n; i++) {
        VOhandle rule = BStr2Ru(words[i]);
        // Checked while the object still has its old rules. Both the split words and the container
        // belong to this function until the end, so both are released before the error is
        // returned.
        if (!rule || !VOruValid(rule)) {
            Tcl_Free(reinterpret_cast<char *>(words));
            VOobDereference(container);
            Tcl_AppendResult(interp, " Invalid non-rule object in rule list.", nullptr);
            return 1;
        }
        VOdqAdd(container, 't', static_cast<intptr_t>(rule));
    }
    Tcl_Free(reinterpret_cast<char *>(words));
    // Rule 1 is deleted each time and the count is asked for again, because the rules left over
    // are renumbered after a deletion. Counting an index upwards would skip every second rule.
    while (VOruNumInOb(ob) > 0) {
        if (!VOruDelFromOb(ob, VOruGetFromOb(ob, 1)))
            break; /* qnkit refused: stop rather than loop */
    }
    // Adds the gathered rules in one call, after the old ones are gone. The reference to the
    // container made above is then given up, as the container served only to carry the rules.
    VOruAddToOb(ob, container, 0);
    VOobDereference(container);
    return 0;
}

/* ---- Level of detail ------------------------------------------------------ */

const BAttrEnumEntry lod_enum[] = {
    {"all", 1, 0}, {"1", 1, 0}, {"2", 2, 0}, {"3", 3, 0}, {"4", 4, 0},      {"5", 5, 0},
    {"6", 6, 0},   {"7", 7, 0}, {"8", 8, 0}, {"9", 9, 0}, {"10", 10, 0},    {"default", 0, 1},
    {nullptr, 0, 0},
};

VOhandle lod_key()
{
    static VOhandle key = 0;
    // The key is remembered between calls, but trusted only while qnkit still knows the name. If
    // the name has gone, the second lookup sets key to 0 and the declaration below makes a new
    // one.
    if (!key || !VOskFind("QN_LOD"))
        key = VOskFind("QN_LOD");
    if (!key)
        key = VOskDeclare("QN_LOD", 'i');
    return key;
}

int lod_read(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
             const char *)
{
    // Level 1 stands for an object without the slot, and also for a key that cannot be made. It
    // reads as "all", because that is the first entry with the value 1 in lod_enum, ahead of "1".
    intptr_t value = 1;
    VOhandle key = lod_key();
    if (!key || VOobGetSlot(handle_of(object), key, &value, nullptr) < 1)
        value = 1;
    Tcl_SetVar(interp, variable, BAttrVal2Str(lod_enum, static_cast<int32_t>(value), battrunknown), 0);
    return 0;
}

int lod_write(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
              const char *)
{
    int32_t level = 0;
    if (!BAttrStr2Val(lod_enum, value, &level)) {
        Tcl_AppendResult(interp, " Invalid lod specifier '", value, "'.", nullptr);
        return 1;
    }
    VOhandle key = lod_key();
    if (!key)
        return 1;
    // Only levels from 2 up are stored. "all" and "1" give 1 and "default" gives 0, and for these
    // the slot is deleted, so that the absence of a slot is the one form of the normal level. The
    // result of the deletion is ignored because there may be no slot to delete.
    if (level > 1)
        return VOobSetSlot(handle_of(object), key, &level, nullptr) < 1;
    VOobDeleteSlot(handle_of(object), key);
    return 0;
}

/* ---- Blinking ------------------------------------------------------------ */

Tcl_Obj *colour_word_obj(VOhandle colour)
{
    // Neither value is a real colour, so BColor2Obj must not be asked to convert it. This is the
    // object form of colour_text, needed because blink_read builds a list.
    if (colour == 0 || colour == kColourUnchanged)
        return Tcl_NewStringObj(battrnovalue, -1);
    return BColor2Obj(colour);
}

int blink_read(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
               const char *)
{
    VOhandle fore = 0, back = 0;
    int32_t rate = 0;
    // An object without blink data is no error: the values are set back to 0, so the script gets a
    // list of two battrnovalue words and the rate 0, which has the same three places as any other
    // answer.
    if (!VOobGetBlinkData(handle_of(object), &fore, &back, &rate)) {
        fore = back = 0;
        rate = 0;
    }
    Tcl_Obj *items[3] = {colour_word_obj(fore), colour_word_obj(back), Tcl_NewLongObj(rate)};
    Tcl_SetVar2Ex(interp, variable, nullptr, Tcl_NewListObj(3, items), 0);
    return 0;
}

int blink_write(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                const char *)
{
    int n = 0;
    const char **words = nullptr;
    // The two failures differ in what they leave behind. A list that cannot be split leaves words
    // null, while a list with a wrong number of elements was split and has to be freed.
    if (Tcl_SplitList(nullptr, value, &n, &words) != TCL_OK || n != 3) {
        if (words)
            Tcl_Free(reinterpret_cast<char *>(words));
        Tcl_AppendResult(interp, "Bad blink spec '", value, "'.", nullptr);
        return 1;
    }
    VOhandle fore = 0, back = 0;
    int rate = 0;
    int failed = 0;
    // The three words are tried in order and the first bad one ends the chain, so the script sees
    // one message. Nothing has been sent to the object yet, so a bad third word does not leave new
    // colours behind.
    if (parseColourWord(words[0], &fore)) {
        Tcl_AppendResult(interp, "Bad foreground color '", words[0], "'.", nullptr);
        failed = 1;
    } else if (parseColourWord(words[1], &back)) {
        Tcl_AppendResult(interp, "Bad background color '", words[1], "'.", nullptr);
        // A rate of 0 is accepted, a negative one is not. Tcl_GetInt gets no interpreter, so that
        // its own message does not mix with the one added below.
        failed = 1;
    } else if (Tcl_GetInt(nullptr, words[2], &rate) != TCL_OK || rate < 0) {
        Tcl_AppendResult(interp, "Invalid blink rate '", words[2], "'.", nullptr);
        failed = 1;
    }
    // Freed only now, because the messages above quote the words.
    Tcl_Free(reinterpret_cast<char *>(words));
    if (failed)
        return 1;
    VOobSetBlinkData(handle_of(object), fore, back, rate);
    return 0;
}

/* ---- Dynamic feature set -------------------------------------------------- */

int dfs_read(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
             const char *)
{
    VOhandle set = VOobDyGet(handle_of(object));
    Tcl_SetVar(interp, variable, set ? BObject2Str(set) : battremptystr, 0);
    return 0;
}

// An empty value removes the set from the object. Any other text must name a dynamic feature set;
// if it does not, the error is returned before VOobDySet, and the object keeps the set it had.
int dfs_write(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
              const char *)
{
    if (!*value) {
        VOobDyDelete(handle_of(object));
        return 0;
    }
    VOhandle set = BStr2Dfs(value);
    if (!set) {
        Tcl_AppendResult(interp, " Bad dfs '", value, "' specified.", nullptr);
        return 1;
    }
    VOobDySet(handle_of(object), set);
    return 0;
}

/* ---- Visibility and layers ------------------------------------------------ */

int visible_read(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                 const char *)
{
    int32_t mask = 0;
    // An object counts as hidden only if it has a mask and bit 30 of it is set. A mask of
    // 0x40000005 gives false, a mask of 5 gives true, and so does an object with no mask at all.
    bool hidden = VOobDyGetVisMask(handle_of(object), &mask) && (static_cast<uint32_t>(mask) & kHiddenBit);
    Tcl_SetVar2Ex(interp, variable, nullptr, Tcl_NewBooleanObj(!hidden), 0);
    return 0;
}

int visible_write(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                  const char *)
{
    int visible = 0;
    if (Tcl_GetBoolean(nullptr, value, &visible) != TCL_OK) {
        Tcl_AppendResult(interp, " Invalid visibility specifier.", nullptr);
        return 1;
    }
    VOhandle ob = handle_of(object);
    int32_t mask = 0;
    // An object without a mask is already visible, so showing it is left out and no mask is
    // created for it. Hiding it needs a mask, which the second branch makes. When a mask exists,
    // both directions are sent to qnkit as a single bit.
    if (VOobDyGetVisMask(ob, &mask))
        VOobDySetVisMask(ob, static_cast<int32_t>(visible ? kShowBit : kHiddenBit));
    else if (!visible)
        VOobDySetVisMask(ob, static_cast<int32_t>(kHiddenBit));
    return 0;
}

int layer_read(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
               const char *)
{
    int32_t mask = 0;
    // All layers is the answer when there is no mask, and also when the mask has no layer bit,
    // such as one that holds only the hidden bit. The script then reads 1073741823, which is
    // 0x3FFFFFFF. A mask of 0x40000005 reads as 5.
    uint32_t layers = kAllLayers;
    if (VOobDyGetVisMask(handle_of(object), &mask) && (static_cast<uint32_t>(mask) & kAllLayers))
        layers = static_cast<uint32_t>(mask) & kAllLayers;
    Tcl_SetVar2Ex(interp, variable, nullptr, Tcl_NewLongObj(static_cast<long>(layers)), 0);
    return 0;
}

int layer_write(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                const char *)
{
    int wanted = 0;
    if (Tcl_GetInt(nullptr, value, &wanted) != TCL_OK) {
        Tcl_AppendResult(interp, " Invalid layer specifier.", nullptr);
        return 1;
    }
    VOhandle ob = handle_of(object);
    int32_t mask = 0;
    bool hasMask = VOobDyGetVisMask(ob, &mask) != 0;
    // Only the 30 layer bits are taken from the number, so a script cannot change the hidden or
    // show bit through this attribute. The value -1 has all bits set and so becomes kAllLayers.
    uint32_t result = static_cast<uint32_t>(wanted) & kAllLayers;
    // Carries the hidden state over, since the mask is written as a whole and a hidden object
    // would otherwise appear when its layers change. With an old mask of 0x40000001 and the value
    // 6, the new mask is 0x40000006.
    if (hasMask && (static_cast<uint32_t>(mask) & kHiddenBit))
        result |= kHiddenBit;
    // An object without a mask is already on all layers, so no mask is created just to say so.
    if (!hasMask && result == kAllLayers)
        return 0;
    VOobDySetVisMask(ob, static_cast<int32_t>(result));
    return 0;
}

/* ---- The attribute record ------------------------------------------------- */

const BAttrEnumEntry linetype_enum[] = {
    {"1", 1, 0},   {"2", 2, 0},   {"3", 3, 0},   {"4", 4, 0},       {"5", 5, 0},       {"6", 6, 0},
    {"7", 7, 0},   {"8", 8, 0},   {"9", 9, 0},   {"10", 10, 0},     {"11", 11, 0},     {"12", 12, 0},
    {"13", 13, 0}, {"14", 14, 0}, {"15", 15, 0}, {"16", 16, 0},     {"solid", 1, 0},   {"default", 1, 0},
    {"empty", -2, 1}, {nullptr, 0, 0},
};
// The first entry with a value supplies the word when reading, so words that share a number must
// come after the preferred one. Here "default" writes 117, the number of "edge", and reads back as
// "edge". Moving it to the front would change what scripts read.
const BAttrEnumEntry fillstatus_enum[] = {
    {"edge", 117, 0},         {"transparent", 116, 0}, {"fill", 102, 0}, {"fillwithedge", 251, 0},
    {"edgewithfill", 191, 0}, {"default", 117, 0},     {"empty", -2, 1}, {nullptr, 0, 0},
};
const BAttrEnumEntry arcdirection_enum[] = {
    {"cw", 114, 0}, {"ccw", 108, 0}, {"default", 108, 0}, {"empty", -2, 1}, {nullptr, 0, 0},
};
// Here "default" has a value of its own, 0, which no other word shares. Unlike in the tables
// above, it therefore reads back as "default".
const BAttrEnumEntry curvetype_enum[] = {
    {"floating", 102, 0}, {"open", 111, 0}, {"closed", 99, 0}, {"default", 0, 0}, {"empty", -2, 1}, {nullptr, 0, 0},
};
// "default" repeats the value of "2" and stands after it, so text written with the default size
// reads back as "2".
const BAttrEnumEntry textsize_enum[] = {
    {"1", 1, 0}, {"2", 2, 0}, {"3", 3, 0}, {"4", 4, 0}, {"default", 2, 0}, {"empty", -2, 1}, {nullptr, 0, 0},
};
const BAttrEnumEntry textdirection_enum[] = {
    {"horizontal", 104, 0}, {"vertical", 118, 0}, {"default", 104, 0}, {"empty", -2, 1}, {nullptr, 0, 0},
};
// Three words share the value 16. "center-center" stands first and is the one read back;
// "centered" and "default" are accepted only for writing.
const BAttrEnumEntry textposition_enum[] = {
    {"top-left", 5, 0},      {"top-center", 17, 0},    {"top-right", 9, 0},     {"center-left", 20, 0},
    {"center-center", 16, 0}, {"center-right", 24, 0}, {"bottom-left", 6, 0},   {"bottom-center", 18, 0},
    {"bottom-right", 10, 0}, {"centered", 16, 0},      {"default", 16, 0},      {"empty", -2, 1},
    {nullptr, 0, 0},
};
const BAttrEnumEntry textjustification_enum[] = {
    {"left", 4, 0}, {"center", 16, 0}, {"right", 8, 0}, {"default", 4, 0}, {"empty", -2, 1}, {nullptr, 0, 0},
};

// The text form of colour_word_obj, for the record getters, which return characters and not Tcl
// objects. The two must treat the same values as no colour, so that a colour reads alike in
// blinkinfo and in foregroundcolor.
const char *colour_text(VOhandle colour)
{
    if (colour == 0 || colour == kColourUnchanged)
        return battrnovalue;
    return BColor2Str(colour);
}

const char *get_foreground(Tcl_Interp *, VOattr *record, VOhandle) { return colour_text(record->foreground); }
const char *get_background(Tcl_Interp *, VOattr *record, VOhandle) { return colour_text(record->background); }

// Like the other setters, this changes only the copy of the record that BAttrRecordWrite holds. A
// result other than 0 makes that function return without sending the copy, so the object is
// changed only by a value that was accepted.
int set_foreground(Tcl_Interp *, VOattr *record, const char *value, VOhandle)
{
    return parseColourWord(value, &record->foreground);
}
int set_background(Tcl_Interp *, VOattr *record, const char *value, VOhandle)
{
    return parseColourWord(value, &record->background);
}

const char *get_linewidth(Tcl_Interp *, VOattr *record, VOhandle)
{
    // Tested before the conversion, since the marker would otherwise be shown to the script as a
    // width of 254.
    if (record->lineWidth == kByteUnset)
        return battrnovalue;
    return BLong2Str(record->lineWidth);
}

int set_linewidth(Tcl_Interp *, VOattr *record, const char *value, VOhandle)
{
    // Two words come before the number: "default" is a width of 1, and battrnovalue stores the
    // unset marker that get_linewidth shows as the same word again.
    if (strcmp(value, "default") == 0) {
        record->lineWidth = 1;
        return 0;
    }
    if (strcmp(value, battrnovalue) == 0) {
        record->lineWidth = kByteUnset;
        return 0;
    }
    unsigned width = 0;
    /* Plain digits (the usual form) are read directly; anything else goes
     * through the general number reading. */
    size_t n = 0;
    // At most nine digits are taken here, and 999999999 still fits in 32 bits, so the sum cannot
    // overflow. A tenth digit leaves value[n] away from the end of the text, and the number is
    // then read by sscanf.
    while (n < 9 && value[n] >= '0' && value[n] <= '9')
        width = width * 10 + static_cast<unsigned>(value[n++] - '0');
    if (n == 0 || value[n] != '\0') {
        // Digits read before the stop are dropped, because sscanf starts again from the beginning.
        // It skips leading spaces and stops after the number, so " 7" gives 7 and "3px" gives 3. A
        // text that does not start with a number is refused.
        width = 0;
        if (sscanf(value, "%u", &width) != 1)
            return 1;
    }
    // The record keeps the width in one byte, so only the low 8 bits are stored: 300 becomes 44.
    record->lineWidth = static_cast<uint8_t>(width & 0xFF);
    return 0;
}

/* An 8-bit enumerated field: its value by the first entry, "empty" when no
 * entry has it. */
const char *byte_text(const BAttrEnumEntry *table, uint8_t value) { return BAttrVal2Str(table, value, battrnovalue); }

// Looks the word up and stores its low 8 bits. "empty" has the value -2 and is stored as 254, a
// number that no entry of these tables has, so byte_text falls back to battrnovalue for it. An
// unknown word leaves the field as it was.
int byte_set(const BAttrEnumEntry *table, const char *value, uint8_t *field)
{
    int32_t v = 0;
    if (!BAttrStr2Val(table, value, &v))
        return 1;
    *field = static_cast<uint8_t>(v & 0xFF);
    return 0;
}

// Makes the getter and the setter of one record field, so that both use the same enumeration
// table. The field has to be a uint8_t, because its address is passed to byte_set.
#define BYTE_FIELD(getName, setName, table, field)                                                           \
    const char *getName(Tcl_Interp *, VOattr *record, VOhandle) { return byte_text(table, record->field); }   \
    int setName(Tcl_Interp *, VOattr *record, const char *value, VOhandle)                                    \
    {                                                                                                         \
        return byte_set(table, value, &record->field);                                                        \
    }

// These lines expand to whole function definitions, which is why they end without a semicolon. The
// names made here are the ones given to RECORD_ROW in the table below.
BYTE_FIELD(get_linetype, set_linetype, linetype_enum, lineType)
BYTE_FIELD(get_fillstatus, set_fillstatus, fillstatus_enum, fillStatus)
BYTE_FIELD(get_arcdirection, set_arcdirection, arcdirection_enum, arcDirection)
BYTE_FIELD(get_curvetype, set_curvetype, curvetype_enum, curveType)
BYTE_FIELD(get_textsize, set_textsize, textsize_enum, textSize)
BYTE_FIELD(get_textdirection, set_textdirection, textdirection_enum, textDirection)
BYTE_FIELD(get_textposition, set_textposition, textposition_enum, textPosition)

const char *get_justification(Tcl_Interp *, VOattr *record, VOhandle)
{
    // The field is wider than a byte and only its low 8 bits hold the justification, so the rest
    // is masked off before the lookup.
    return BAttrVal2Str(textjustification_enum, record->justification & 0xFF, battrnovalue);
}

int set_justification(Tcl_Interp *, VOattr *record, const char *value, VOhandle)
{
    int32_t v = 0;
    if (!BAttrStr2Val(textjustification_enum, value, &v))
        return 1;
    // Replaces the low byte and keeps the upper bits, which do not belong to this attribute.
    // Writing "right", value 8, into 0x1204 gives 0x1208. For that reason BYTE_FIELD, which writes
    // a whole byte field, is not used here.
    record->justification = (record->justification & ~0xFF) | (v & 0xFF);
    return 0;
}

const char *get_filleffect(Tcl_Interp *, VOattr *record, VOhandle)
{
    return record->fillEffect ? BObject2Str(record->fillEffect) : battremptystr;
}

int set_filleffect(Tcl_Interp *interp, VOattr *record, const char *value, VOhandle)
{
    // An empty text takes the fill effect away, which the record expresses as handle 0.
    if (!*value) {
        record->fillEffect = 0;
        return 0;
    }
    VOhandle effect = BStr2Object(value);
    // The text must name an object, and that object must be a fill effect. Both are checked before
    // the field is touched, as the record would take any handle.
    if (!effect || !VOfeValid(effect)) {
        Tcl_AppendResult(interp, "Invalid filleffect '", value, "'.", nullptr);
        return 1;
    }
    record->fillEffect = effect;
    return 0;
}

const char *get_fontname(Tcl_Interp *, VOattr *record, VOhandle)
{
    return record->vectorFont ? record->vectorFont : battrnovalue;
}

int set_fontname(Tcl_Interp *, VOattr *record, const char *value, VOhandle)
{
    // The record borrows the pointer and copies no characters. That is enough, because value
    // belongs to the caller of BAttrRecordWrite and the record is handed to VOobAtSet before that
    // function returns.
    record->vectorFont = strcmp(value, "default") == 0 ? "roman.vf" : value;
    return 0;
}

const char *real_text(float value) { return value == kRealUnset ? battrnovalue : BDouble2Str(value); }

// Takes "default" for the value given by the REAL_FIELD line, battrnovalue for the unset marker,
// and otherwise a number in any form Tcl accepts. The interpreter is passed to Tcl_GetDouble, so a
// bad number leaves Tcl's own message. The field is written only when the value is valid.
int real_set(Tcl_Interp *interp, const char *value, float defaultValue, float *field)
{
    if (strcmp(value, "default") == 0) {
        *field = defaultValue;
        return 0;
    }
    if (strcmp(value, battrnovalue) == 0) {
        *field = kRealUnset;
        return 0;
    }
    double v = 0;
    if (Tcl_GetDouble(interp, value, &v) != TCL_OK)
        return 1;
    *field = static_cast<float>(v);
    return 0;
}

// Makes the pair of functions for a float field. The default is part of the macro because it
// differs between fields, while reading needs only the unset marker.
#define REAL_FIELD(getName, setName, field, defaultValue)                                                    \
    const char *getName(Tcl_Interp *, VOattr *record, VOhandle) { return real_text(record->field); }          \
    int setName(Tcl_Interp *interp, VOattr *record, const char *value, VOhandle)                              \
    {                                                                                                         \
        return real_set(interp, value, defaultValue, &record->field);                                         \
    }

// The two sizes default to 1.0. Angle, slant and the spacings default to 0.0. The default applies
// only when a script writes the word "default"; it is not filled in when an unset field is read.
REAL_FIELD(get_textwidth, set_textwidth, textWidth, 1.0f)
REAL_FIELD(get_textheight, set_textheight, textHeight, 1.0f)
REAL_FIELD(get_textangle, set_textangle, textAngle, 0.0f)
REAL_FIELD(get_textslant, set_textslant, textSlant, 0.0f)
REAL_FIELD(get_charspace, set_charspace, charSpacing, 0.0f)
REAL_FIELD(get_linespace, set_linespace, lineSpacing, 0.0f)

} // namespace

namespace {

/* Stores text into the variable, as Tcl_SetVar would. The record fields
 * read back as a few texts again and again ("empty", colour triples, small
 * numbers, enumeration words), so short texts are kept as shared value
 * objects that the variable takes a reference to, and the variable name
 * object of the last call is used again (with the variable lookup Tcl
 * caches in it); a script that changes the variable gets its own copy, as
 * with any shared value. */
constexpr size_t kHeldSlots = 64;
// Holds one reference to each object it points to. Tcl objects must not be shared between threads,
// so each thread has its own set, and the set remembers whether its exit handler has been
// registered.
struct HeldTexts {
    bool registered;
    Tcl_Obj *lastName;
    Tcl_Obj *values[kHeldSlots];
};
thread_local HeldTexts bx_held = {};

/* Tcl calls this when the thread ends or Tcl is finalized: the objects go
 * back while their allocator still exists. */
void release_held(ClientData)
{
    // Leaves the set as it was at the start, with null pointers and no registration. Should
    // store_text run again on this thread, it registers a new handler and fills the slots afresh,
    // and does not touch released objects.
    HeldTexts &held = bx_held;
    if (held.lastName)
        Tcl_DecrRefCount(held.lastName);
    for (Tcl_Obj *&value : held.values)
        if (value) {
            Tcl_DecrRefCount(value);
            value = nullptr;
        }
    held.lastName = nullptr;
    held.registered = false;
}

void store_text(Tcl_Interp *interp, const char *variable, const char *text)
{
    constexpr size_t kSlots = kHeldSlots, kLongest = 32;
    HeldTexts &held = bx_held;
    // Done on the first store of each thread, before an object is held, so that nothing is kept
    // without a handler that will release it.
    if (!held.registered) {
        Tcl_CreateThreadExitHandler(release_held, nullptr);
        held.registered = true;
    }
    // Both names refer into bx_held, so assigning to lastName or to an element of values changes
    // what is kept for the next call.
    Tcl_Obj *&lastName = held.lastName;
    Tcl_Obj **values = held.values;
    // The name object is replaced only if the variable differs from the one of the last call. A
    // script that reads many attributes into one variable keeps using the same object, and with it
    // the lookup cached inside.
    if (!lastName || strcmp(Tcl_GetString(lastName), variable) != 0) {
        if (lastName)
            Tcl_DecrRefCount(lastName);
        lastName = Tcl_NewStringObj(variable, -1);
        Tcl_IncrRefCount(lastName);
    }
    // The loop computes the hash and the length together and gives up after 33 characters, so a
    // long text is not scanned to its end. A length of 32 is therefore exact, while 33 means only
    // that the text is longer than kLongest.
    uint32_t hash = 2166136261u;
    size_t length = 0;
    for (; text[length] && length <= kLongest; length++)
        hash = (hash ^ static_cast<unsigned char>(text[length])) * 16777619u;
    Tcl_Obj *value;
    if (length > kLongest) {
        // A long text gets a new object with no reference yet. The pair of Tcl_IncrRefCount and
        // Tcl_DecrRefCount around the store below frees it if the variable did not take it.
        value = Tcl_NewStringObj(text, -1);
    } else {
        // Each hash has exactly one slot, the remainder by 64. Two texts that meet in a slot push
        // each other out, which costs a new object but never gives a wrong value, because the
        // content is compared next.
        Tcl_Obj *&slot = values[hash % kSlots];
        int heldLength = 0;
        const char *heldText = slot ? Tcl_GetStringFromObj(slot, &heldLength) : nullptr;
        // The length is compared before memcmp, so the comparison does not run past the end of the
        // held text and a text that is only the beginning of another does not match.
        if (!slot || static_cast<size_t>(heldLength) != length || memcmp(heldText, text, length) != 0) {
            // Gives up only the reference of the slot. Variables that still have the old object
            // keep it alive through their own references.
            if (slot)
                Tcl_DecrRefCount(slot);
            slot = Tcl_NewStringObj(text, static_cast<int>(length));
            Tcl_IncrRefCount(slot);
        }
        value = slot;
    }
    /* The name object is held across the call: a trace on the variable may
     * itself read an attribute and replace lastName. */
    Tcl_Obj *name = lastName;
    Tcl_IncrRefCount(name);
    // The value needs the same protection as the name: a trace that reads another attribute may
    // put a different text into this slot and drop the slot's reference while Tcl is still storing
    // the object.
    Tcl_IncrRefCount(value);
    Tcl_ObjSetVar2(interp, name, nullptr, value, 0);
    Tcl_DecrRefCount(value);
    Tcl_DecrRefCount(name);
}

} // namespace

extern "C" {

// Turns a colour word into a handle, with three kinds of result: "empty" and "default" give 0, an
// empty text gives kColourUnchanged, and other texts go to BStr2Color. If that finds no colour,
// the function returns 1 and leaves *colour as it was. It adds no message, so a caller that wants
// one, like blink_write, has to write it.
int parseColourWord(const char *text, VOhandle *colour)
{
    if (strcmp(text, "empty") == 0 || strcmp(text, "default") == 0) {
        *colour = 0;
        return 0;
    }
    if (!*text) {
        *colour = kColourUnchanged;
        return 0;
    }
    VOhandle c = BStr2Color(text);
    if (!c)
        return 1;
    *colour = c;
    return 0;
}

// Common reader of the RECORD_ROW attributes: it fetches the whole record and lets the getter of
// the row pick one field and turn it into text. A new field therefore needs only a getter, a
// setter and a row.
int BAttrRecordRead(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *variable,
                    const char *)
{
    VOattr record;
    // The result of VOobAtGet is not looked at, so the record is cleared first to give the getter
    // defined values in any field that the call does not fill.
    memset(&record, 0, sizeof record);
    VOobAtGet(handle_of(object), &record);
    const char *text = row->getter ? row->getter(interp, &record, handle_of(object)) : nullptr;
    // The text may point into the record on this stack frame or belong to a conversion function,
    // so it is copied into a Tcl object before anything else runs. A missing getter or a null text
    // is stored as battremptystr.
    store_text(interp, variable, text ? text : battremptystr);
    return 0;
}

// The record can only be sent as a whole, so it is read first, one field is changed in the copy,
// and the copy is sent back. Without the read, setting the line width would also clear the colours
// and the other fields.
int BAttrRecordWrite(Tcl_Interp *interp, const BAttrConverter *row, intptr_t object, intptr_t, const char *value,
                     const char *)
{
    VOattr record;
    memset(&record, 0, sizeof record);
    VOobAtGet(handle_of(object), &record);
    // A row without a setter and a setter that refuses the value both end here, before VOobAtSet,
    // so the object keeps its attributes.
    if (!row->setter || row->setter(interp, &record, value, handle_of(object)))
        return 1;
    VOobAtSet(handle_of(object), &record);
    return 0;
}

} // extern "C"

// For attributes with functions of their own. A null reader or writer marks a direction that does
// not exist: "type" has no writer and "view" has no reader. The getter and setter places stay
// null, since only the record functions use them, and the argument is 0.
#define ROW(name, type, enumTable, reader, writer, predicate)                                               \
    {name, type, enumTable, reader, writer, predicate, nullptr, nullptr, 0, nullptr}
// Adds a number to the row, so that one pair of functions can serve several attributes. "x" and
// "y" both use ptCoordRead and ptCoordWrite and differ only in the arguments 0 and 1; the graph
// flags differ in the bit given here.
#define ARG_ROW(name, type, enumTable, reader, writer, predicate, argument)                                 \
    {name, type, enumTable, reader, writer, predicate, nullptr, nullptr, argument, nullptr}
// Fills in the record reader and writer, which come back to the getter and setter through the row.
// A name may have rows of different kinds if their predicates exclude each other:
// "foregroundcolor" is a record row for objects that are no fill effect and an ARG_ROW for fill
// effects.
#define RECORD_ROW(name, type, enumTable, predicate, getter, setter)                                         \
    {name, type, enumTable, BAttrRecordRead, BAttrRecordWrite, predicate, getter, setter, 0, nullptr}

/* The rows in their fixed order: the first applicable row of a name wins.
 * The point, text, font, fill-effect, graph and query rows take their
 * places between these as they are added. */
extern "C" const BAttrConverter bobjattrtab[] = {
    ROW("-@^extt[0-7]$", "String", nullptr, ext_read, ext_write, BSupportsSlots),
    ROW("-@^exto[0-7]$", "Object", nullptr, ext_read, ext_write, BSupportsSlots),
    ROW("name", "String", nullptr, name_read, name_write, BSupportsSlots),
    ROW("type", "ObjectType", nullptr, type_read, nullptr, BIsObject),
    ROW("refcount", "Integer", nullptr, refcount_read, nullptr, BIsObject),
    ROW("numpoints", "Integer", nullptr, numpoints_read, nullptr, BIsObject),
    ROW("points", "Point List", nullptr, points_read, nullptr, BIsObject),
    ROW("box", nullptr, nullptr, box_read, nullptr, BIsObject),
    ROW("rules", "Rule List", nullptr, rules_read, rules_write, BIsNotFillEffect),
    ROW("lod", "Level of Detail", lod_enum, lod_read, lod_write, BIsNotFillEffect),
    RECORD_ROW("foregroundcolor", "Color", nullptr, BIsNotFillEffect, get_foreground, set_foreground),
    RECORD_ROW("backgroundcolor", "Color", nullptr, BIsNotFillEffect, get_background, set_background),
    ARG_ROW("foregroundcolor", "Color", nullptr, feColorRead, feColorWrite, BIsFillEffect, 0),
    ARG_ROW("backgroundcolor", "Color", nullptr, feColorRead, feColorWrite, BIsFillEffect, 1),
    ROW("style", "Fillstyle", bx_fe_style_enum, feStyleRead, feStyleWrite, BIsFillEffect),
    ROW("bands", "int", nullptr, feBandsRead, feBandsWrite, BIsFillEffect),
    RECORD_ROW("linewidth", "Linewidth", nullptr, BHasLineAttrs, get_linewidth, set_linewidth),
    RECORD_ROW("linetype", "Linetype", linetype_enum, BHasLineAttrs, get_linetype, set_linetype),
    RECORD_ROW("fillstatus", "Fillstatus", fillstatus_enum, BHasLineAttrs, get_fillstatus, set_fillstatus),
    RECORD_ROW("arcdirection", "Arcdirection", arcdirection_enum, BIsArc, get_arcdirection, set_arcdirection),
    RECORD_ROW("curvetype", "Curvetype", curvetype_enum, BIsPolygon, get_curvetype, set_curvetype),
    RECORD_ROW("filleffect", "Filleffect", nullptr, BHasFillEffect, get_filleffect, set_filleffect),
    ROW("blinkinfo", "Blinkinfo", nullptr, blink_read, blink_write, BSupportsBlink),
    ARG_ROW("x", "Double", nullptr, ptCoordRead, ptCoordWrite, BIsPoint, 0),
    ARG_ROW("y", "Double", nullptr, ptCoordRead, ptCoordWrite, BIsPoint, 1),
    ROW("relative", "Object", nullptr, ptRelativeRead, nullptr, BIsPoint),
    ROW("string", "Text", nullptr, txStringRead, txStringWrite, BIsAnyText),
    ROW("textfont", "TextFont", nullptr, sfFontRead, sfFontWrite, BIsScalableText),
    RECORD_ROW("textsize", "TextSize", textsize_enum, BIsText, get_textsize, set_textsize),
    RECORD_ROW("textdirection", "TextDirection", textdirection_enum, BIsAnyText, get_textdirection,
               set_textdirection),
    RECORD_ROW("textposition", "TextPosition", textposition_enum, BIsAnyText, get_textposition, set_textposition),
    RECORD_ROW("textjustification", "TextJustification", textjustification_enum, BIsScalableText,
               get_justification, set_justification),
    RECORD_ROW("textfontname", "Font", nullptr, BIsVectorText, get_fontname, set_fontname),
    RECORD_ROW("textwidth", "Double", nullptr, BIsVectorText, get_textwidth, set_textwidth),
    RECORD_ROW("textheight", "Double", nullptr, BIsVectorText, get_textheight, set_textheight),
    RECORD_ROW("textangle", "Double", nullptr, BIsVectorText, get_textangle, set_textangle),
    RECORD_ROW("textslant", "Double", nullptr, BIsVectorText, get_textslant, set_textslant),
    RECORD_ROW("textcharspace", "Double", nullptr, BIsVectorText, get_charspace, set_charspace),
    RECORD_ROW("textlinespace", "Double", nullptr, BIsVectorText, get_linespace, set_linespace),
    {"technique", "Technique", nullptr, inTechniqueRead, inTechniqueWrite, BIsInput, nullptr, nullptr, 0,
     inTechniqueInfo},
    ROW("state", "Input Object State", bx_in_state_enum, inStateRead, inStateWrite, BIsInput),
    ARG_ROW("layoutbound", "Boolean", nullptr, inFlagRead, inFlagWrite, BIsInput, 3),
    ARG_ROW("echobound", "Boolean", nullptr, inFlagRead, inFlagWrite, BIsInput, 4),
    ARG_ROW("saveraster", "Boolean", nullptr, inFlagRead, inFlagWrite, BIsInput, 1),
    ARG_ROW("redrawonupdate", "Boolean", nullptr, inFlagRead, inFlagWrite, BIsInput, 6),
    ROW("erasemethod", "EraseType", bx_in_erase_enum, inEraseRead, inEraseWrite, BIsInput),
    ROW("@^dp[1-9][0-9]*$", "Datapoint", nullptr, inDpRead, inDpWrite, BIsInput),
    ROW("@^dp[1-9][0-9]*range$", "Range", nullptr, inRangeRead, inRangeWrite, BIsInput),
    ROW("template", "Template", nullptr, inTemplateRead, inTemplateWrite, BIsInput),
    ROW("itemlist", "Item List", nullptr, inItemsRead, inItemsWrite, BIsInput),
    ARG_ROW("donekeys", "Inputkeys", nullptr, inKeysRead, inKeysWrite, BIsInput, 2),
    ARG_ROW("usedonekeys", "Boolean", nullptr, inOriginRead, inOriginWrite, BIsInput, 2),
    ARG_ROW("cancelkeys", "Inputkeys", nullptr, inKeysRead, inKeysWrite, BIsInput, 1),
    ARG_ROW("usecancelkeys", "Boolean", nullptr, inOriginRead, inOriginWrite, BIsInput, 1),
    ARG_ROW("selectkeys", "Inputkeys", nullptr, inKeysRead, inKeysWrite, BIsInput, 0),
    ARG_ROW("useselectkeys", "Boolean", nullptr, inOriginRead, inOriginWrite, BIsInput, 0),
    ARG_ROW("restorekeys", "Inputkeys", nullptr, inKeysRead, inKeysWrite, BIsInput, 3),
    ARG_ROW("userestorekeys", "Boolean", nullptr, inOriginRead, inOriginWrite, BIsInput, 3),
    ARG_ROW("clearkeys", "Inputkeys", nullptr, inKeysRead, inKeysWrite, BIsInput, 4),
    ARG_ROW("useclearkeys", "Boolean", nullptr, inOriginRead, inOriginWrite, BIsInput, 4),
    ARG_ROW("togglepollingkeys", "Inputkeys", nullptr, inKeysRead, inKeysWrite, BIsInput, 8),
    ARG_ROW("usetogglepollingkeys", "Boolean", nullptr, inOriginRead, inOriginWrite, BIsInput, 8),
    ROW("drawing", "Object", nullptr, sdDrawingRead, nullptr, BIsSubdrawing),
    ROW("view", "View Instance", nullptr, nullptr, sdViewWrite, BIsSubdrawing),
    ARG_ROW("dpslist", nullptr, nullptr, sdSourcesRead, nullptr, BIsSubdrawing, 0),
    ARG_ROW("fulldpslist", nullptr, nullptr, sdSourcesRead, nullptr, BIsSubdrawing, 1),
    ROW("filename", "SubdrawingFilename", nullptr, sdFilenameRead, sdFilenameWrite, BIsSubdrawing),
    ROW("dynamicflag", "DynamicFlag", bx_sd_dynamic_enum, sdDynamicRead, sdDynamicWrite, BIsSubdrawing),
    ROW("processrules", "Boolean", nullptr, sdRulesRead, sdRulesWrite, BIsSubdrawing),
    ARG_ROW("xscale", "Double", nullptr, sdScaleRead, sdScaleWrite, BIsSubdrawing, 0),
    ARG_ROW("yscale", "Double", nullptr, sdScaleRead, sdScaleWrite, BIsSubdrawing, 1),
    ROW("angle", "Double", nullptr, sdAngleRead, sdAngleWrite, BIsSubdrawing),
    ROW("keepflag", "KeepFlag", bx_sd_keep_enum, sdKeepRead, sdKeepWrite, BIsSubdrawing),
    ROW("varmapping", "Variable Mapping", nullptr, sdMappingRead, sdMappingWrite, BIsSubdrawing),
    ROW("imagefile", "Filename", nullptr, pmFileRead, pmFileWrite, BIsPixmap),
    ARG_ROW("height", "Integer", nullptr, pmIntegerRead, nullptr, BIsPixmap, VOPM_HEIGHT),
    ARG_ROW("width", "Integer", nullptr, pmIntegerRead, nullptr, BIsPixmap, VOPM_WIDTH),
    ARG_ROW("depth", "Integer", nullptr, pmIntegerRead, nullptr, BIsPixmap, VOPM_DEPTH),
    ARG_ROW("version", "Integer", nullptr, pmIntegerRead, nullptr, BIsPixmap, VOPM_CHANGES),
    ROW("includepixel", "Boolean", nullptr, pmIncludeRead, pmIncludeWrite, BIsPixmap),
    ROW("rawdata", "Data", nullptr, nullptr, pmDataWrite, BIsPixmap),
    ARG_ROW("image", "Pixmap", nullptr, pmShownRead, pmShownWrite, BIsImageOrIcon, 0),
    ARG_ROW("maskimage", "Pixmap", nullptr, pmShownRead, pmShownWrite, BIsImageOrIcon, 1),
    ROW("dfs", "Dynamic Feature Set", nullptr, dfs_read, dfs_write, BSupportsDfs),
    {"format", "GraphFormat", nullptr, grFormatRead, grFormatWrite, BIsGraph, nullptr, nullptr, 0, grFormatInfo},
    ROW("databackgroundcolor", "Color", nullptr, grDataBackRead, grDataBackWrite, BIsGraph),
    ROW("bevelbar", "Boolean", nullptr, grBevelRead, grBevelWrite, BIsGraph),
    ROW("frametype", "Frametype", bx_gr_frametype_enum, grFrameRead, grFrameWrite, BIsGraph),
    ROW("samples", "Integer", nullptr, grSlotsRead, grSlotsWrite, BIsGraph),
    ROW("scrollamount", "Integer", nullptr, grScrollRead, grScrollWrite, BIsGraph),
    ARG_ROW("timestart", "Double", nullptr, grTimeRead, grTimeWrite, BIsGraph, 0),
    ARG_ROW("timeincrement", "Double", nullptr, grTimeRead, grTimeWrite, BIsGraph, 1),
    ROW("title", "String", nullptr, grTitleRead, grTitleWrite, BIsGraph),
    ROW("titlevar", "Datapoint/fmt", nullptr, grTitleVarRead, grTitleVarWrite, BIsGraph),
    ROW("titlecolor", "Color", nullptr, grTitleColorRead, grTitleColorWrite, BIsGraph),
    ROW("titlefont", "TextFont", nullptr, grTitleFontRead, grTitleFontWrite, BIsGraph),
    ARG_ROW("tlabel", "String", nullptr, grLabelRead, grLabelWrite, BIsGraph, 't'),
    ARG_ROW("tlabelvar", "Datapoint/fmt", nullptr, grLabelVarRead, grLabelVarWrite, BIsGraph, 't'),
    ARG_ROW("tlabelcolor", "Color", nullptr, grLabelColorRead, grLabelColorWrite, BIsGraph, 't'),
    ARG_ROW("tlabelfont", "TextFont", nullptr, grLabelFontRead, grLabelFontWrite, BIsGraph, 't'),
    ARG_ROW("tticlabelcolor", "Color", nullptr, grTiclColorRead, grTiclColorWrite, BIsGraph, 't'),
    ARG_ROW("tticlabelfont", "TextFont", nullptr, grTiclFontRead, grTiclFontWrite, BIsGraph, 't'),
    ARG_ROW("tticlabelvar", "Datapoint/fmt/len", nullptr, grTiclVarRead, grTiclVarWrite, BIsGraph, 't'),
    ARG_ROW("tticlabelstrings", "Strings", nullptr, grTiclStringsRead, grTiclStringsWrite, BIsGraph, 't'),
    ARG_ROW("tticlabeltime", "Datapoint/fmt/len/incr", nullptr, grTiclTimeRead, grTiclTimeWrite, BIsGraph, 't'),
    ARG_ROW("d1label", "String", nullptr, grLabelRead, grLabelWrite, BIsGraph, '1'),
    ARG_ROW("d1labelvar", "Datapoint/fmt", nullptr, grLabelVarRead, grLabelVarWrite, BIsGraph, '1'),
    ARG_ROW("d1labelcolor", "Color", nullptr, grLabelColorRead, grLabelColorWrite, BIsGraph, '1'),
    ARG_ROW("d1labelfont", "TextFont", nullptr, grLabelFontRead, grLabelFontWrite, BIsGraph, '1'),
    ARG_ROW("d1ticlabelcolor", "Color", nullptr, grTiclColorRead, grTiclColorWrite, BIsGraph, '1'),
    ARG_ROW("d1ticlabelfont", "TextFont", nullptr, grTiclFontRead, grTiclFontWrite, BIsGraph, '1'),
    ARG_ROW("d1ticlabelstrings", "Strings", nullptr, grTiclStringsRead, grTiclStringsWrite, BIsGraph, '1'),
    ARG_ROW("d2label", "String", nullptr, grLabelRead, grLabelWrite, BIsGraph, '2'),
    ARG_ROW("d2labelvar", "Datapoint/fmt", nullptr, grLabelVarRead, grLabelVarWrite, BIsGraph, '2'),
    ARG_ROW("d2labelcolor", "Color", nullptr, grLabelColorRead, grLabelColorWrite, BIsGraph, '2'),
    ARG_ROW("d2labelfont", "TextFont", nullptr, grLabelFontRead, grLabelFontWrite, BIsGraph, '2'),
    ARG_ROW("d2ticlabelcolor", "Color", nullptr, grTiclColorRead, grTiclColorWrite, BIsGraph, '2'),
    ARG_ROW("d2ticlabelfont", "TextFont", nullptr, grTiclFontRead, grTiclFontWrite, BIsGraph, '2'),
    ARG_ROW("d2ticlabelstrings", "Strings", nullptr, grTiclStringsRead, grTiclStringsWrite, BIsGraph, '2'),
    ROW("plist", "PList", nullptr, grArgsRead, grArgsWrite, BIsGraph),
    ROW("cformat", "String", nullptr, grCformatRead, grCformatWrite, BIsDigitsGraph),
    ROW("justify", "Justify", bx_gr_justify_enum, grJustifyRead, grJustifyWrite, BIsDigitsGraph),
    ROW("gridcolor", "Color", nullptr, grGridColorRead, grGridColorWrite, BIsGraph),
    ROW("gridlinetype", "Linetype", bx_gr_linetype_enum, grGridTypeRead, grGridTypeWrite, BIsGraph),
    ROW("legend", "Legend", bx_gr_legend_enum, grLegendRead, grLegendWrite, BIsGraph),
    ARG_ROW("context", "Boolean", nullptr, grFlagRead, grFlagWrite, BIsGraph, 0x2),
    ARG_ROW("outline", "Boolean", nullptr, grFlagRead, grFlagWrite, BIsGraph, 0x8),
    ARG_ROW("opaque", "Boolean", nullptr, grFlagRead, grFlagWrite, BIsGraph, 0x1),
    ARG_ROW("timegrid", "Boolean", nullptr, grFlagRead, grFlagWrite, BIsGraph, 0x40000),
    ARG_ROW("valuegrid", "Boolean", nullptr, grFlagRead, grFlagWrite, BIsGraph, 0x20000),
    ARG_ROW("ttics", "Boolean", nullptr, grFlagRead, grFlagWrite, BIsGraph, 0x10),
    ARG_ROW("d1tics", "Boolean", nullptr, grFlagRead, grFlagWrite, BIsGraph, 0x80),
    ARG_ROW("d2tics", "Boolean", nullptr, grFlagRead, grFlagWrite, BIsGraph, 0x400),
    ARG_ROW("rolltics", "Boolean", nullptr, grFlagRead, grFlagWrite, BIsGraph, 0x200000),
    ARG_ROW("pitchtics", "Boolean", nullptr, grFlagRead, grFlagWrite, BIsGraph, 0x80000),
    ARG_ROW("vtics", "Boolean", nullptr, grFlagRead, grFlagWrite, BIsGraph, 0x2000),
    ARG_ROW("tticlabels", "Boolean", nullptr, grFlagRead, grFlagWrite, BIsGraph, 0x40),
    ARG_ROW("d1ticlabels", "Boolean", nullptr, grFlagRead, grFlagWrite, BIsGraph, 0x200),
    ARG_ROW("d2ticlabels", "Boolean", nullptr, grFlagRead, grFlagWrite, BIsGraph, 0x1000),
    ARG_ROW("rollticlabels", "Boolean", nullptr, grFlagRead, grFlagWrite, BIsGraph, 0x400000),
    ARG_ROW("pitchticlabels", "Boolean", nullptr, grFlagRead, grFlagWrite, BIsGraph, 0x100000),
    ARG_ROW("vticlabels", "Boolean", nullptr, grFlagRead, grFlagWrite, BIsGraph, 0x8000),
    ARG_ROW("minttics", "Boolean", nullptr, grFlagRead, grFlagWrite, BIsGraph, 0x20),
    ARG_ROW("mind1tics", "Boolean", nullptr, grFlagRead, grFlagWrite, BIsGraph, 0x100),
    ARG_ROW("mind2tics", "Boolean", nullptr, grFlagRead, grFlagWrite, BIsGraph, 0x800),
    ARG_ROW("minvtics", "Boolean", nullptr, grFlagRead, grFlagWrite, BIsGraph, 0x4000),
    ROW("numvalues", "Integer", nullptr, grNumValuesRead, nullptr, BIsGraph),
    ROW("@^v[1-9][0-9]*dp$", "Datapoint", nullptr, grVarDpRead, grVarDpWrite, BIsGraph),
    ROW("@^v[1-9][0-9]*range$", "Range", nullptr, grVarRangeRead, grVarRangeWrite, BIsGraph),
    ROW("@^v[1-9][0-9]*rangevars$", "Datapoint/Datapoint", nullptr, grVarRangeVarsRead, grVarRangeVarsWrite, BIsGraph),
    ROW("@^v[1-9][0-9]*log$", "Boolean", nullptr, grVarLogRead, grVarLogWrite, BIsGraph),
    ROW("@^v[1-9][0-9]*label$", "String", nullptr, grVarLabelRead, grVarLabelWrite, BIsGraph),
    ROW("@^v[1-9][0-9]*labelcolor$", "Color", nullptr, grVarLabelColorRead, grVarLabelColorWrite, BIsGraph),
    ROW("@^v[1-9][0-9]*labelfont$", "TextFont", nullptr, grVarLabelFontRead, grVarLabelFontWrite, BIsGraph),
    ROW("@^v[1-9][0-9]*ticlabelcolor", "Color", nullptr, grVarTiclColorRead, grVarTiclColorWrite, BIsGraph),
    ROW("@^v[1-9][0-9]*ticlabelfont$", "TextFont", nullptr, grVarTiclFontRead, grVarTiclFontWrite, BIsGraph),
    ROW("@^v[1-9][0-9]*ticlabelstrings$", "Strings", nullptr, grVarTiclStringsRead, grVarTiclStringsWrite, BIsGraph),
    ROW("@^v[1-9][0-9]*name$", "String", nullptr, grVarNameRead, grVarNameWrite, BIsGraph),
    ROW("@^v[1-9][0-9]*linetype$", "Linetype", bx_gr_linetype_enum, grVarLineTypeRead, grVarLineTypeWrite, BIsGraph),
    ROW("@^v[1-9][0-9]*linewidth$", "Linewidth", nullptr, grVarLineWidthRead, grVarLineWidthWrite, BIsGraph),
    ROW("@^v[1-9][0-9]*marker$", "Marker", bx_gr_marker_enum, grVarMarkerRead, grVarMarkerWrite, BIsGraph),
    ROW("@^v[1-9][0-9]*color$", "ColorThreshold", nullptr, grVarColorRead, grVarColorWrite, BIsGraph),
    ROW("@^v[1-9][0-9]*rgb", "rgb", nullptr, nullptr, grVarRgbWrite, BIsGraph),
    ARG_ROW("-qdatabox", nullptr, nullptr, gqBoxRead, nullptr, BIsGraph, 0),
    ARG_ROW("-qclipping", nullptr, nullptr, gqClippingRead, nullptr, BIsGraph, 5),
    ARG_ROW("-qlegsize", nullptr, nullptr, gqSizeRead, nullptr, BIsLegendGraph, 6),
    ARG_ROW("-qslotsize", nullptr, nullptr, gqSizeRead, nullptr, BIsGraph, 1),
    ARG_ROW("-qdataslotsize", nullptr, nullptr, gqSizeRead, nullptr, BIsSpectroGraph, 7),
    ARG_ROW("-qtitletextbox", nullptr, nullptr, gqBoxRead, nullptr, BIsTextGraph, 3),
    ARG_ROW("-qtitlecharsize", nullptr, nullptr, gqIntegerRead, nullptr, BIsTextGraph, 4),
    ARG_ROW("-@qslotat .*", nullptr, nullptr, gqPointRead, nullptr, BIsGraph, 8),
    ARG_ROW("-@qvalue .*", nullptr, nullptr, gqPerVariableRead, nullptr, BIsGraph, 13),
    ARG_ROW("-@qvalueat .*", nullptr, nullptr, gqPerVariableRead, nullptr, BIsGraph, 10),
    ARG_ROW("-@qfloor .*", nullptr, nullptr, gqPerVariableRead, nullptr, BIsPigGraph, 14),
    ARG_ROW("-@qsectorat .*", nullptr, nullptr, gqPerVariableRead, nullptr, BIsRadialGraph, 15),
    ARG_ROW("-@qsample .*", nullptr, nullptr, gqPointRead, nullptr, BIsGraph, 12),
    ARG_ROW("-@qsampleat .*", nullptr, nullptr, gqPointRead, nullptr, BIsGraph, 11),
    ROW("-visible", "Boolean", nullptr, visible_read, visible_write, BIsNotFillEffect),
    ROW("-layer", "Layer", nullptr, layer_read, layer_write, BIsNotFillEffect),
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr},
};
