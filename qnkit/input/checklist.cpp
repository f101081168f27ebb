/* The check-list classes (VNcheck, VNchecklist, VNobjchecklist): one data
 * variable per item, a checked item giving its variable the item's value
 * and an unchecked one 0. VOinEval (inobject.cpp) runs the methods, which
 * bind the template through VNXExtractObjects (template.cpp) and draw, post
 * and keep their values through the support layer (support*.cpp). */
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "input_internal.h"
#include "qn_checklist.h"
#include "qn_color.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_error.h"
#include "qn_graphics.h"
#include "qn_memory.h"
#include "qn_objutil.h"
#include "qn_prim.h"
#include "qn_transform.h"
#include "qnkit/core/core_internal.h"

namespace {

// The three class names lead to the same methods, so this one word serves as the class name in the
// SDP, as the type that VNcheckBindTemplate looks for in "VNtype.flag", and as the source named in
// error messages.
const char *const ck_word = "VNcheck";

/* The class's own words of the specific part. */
enum CkWord {
    CK_MODE,        /* 0 text items, 1 object items, 2 button items */
    CK_ALLCLONED,   /* one instance per item, else one per slot */
    CK_SCROLLING,   /* Up, Down and the scroll bar move the list */
    CK_SYMBOL,      /* clone of "Check.sym" (referenced), or 0 */
    CK_CHECKPROTO,  /* clone of "Check.area" (referenced), or 0 */
    CK_CHECKAREAS,  /* deque of clones of "Check_%d.area", or 0 */
    CK_CHECKDRAWN,  /* "CheckArea.flag" DRAWN */
    CK_INCREMENT,   /* the bits of a double */
    CK_LAYOUT,      /* "Layout.area" (referenced), or 0 */
    CK_CURRENT      /* the item last toggled, 1-based */
};
enum { CK_TEXT = 0, CK_OBJECT = 1, CK_BUTTON = 2 };
// An item area or instance k is posted as event label CK_SLOT_BASE + k, and VNcheckInput gets k
// back as the remainder. CK_ITEM is the label under which events and button reports meet in its
// switch, once the item number is known.
enum { CK_DONE = 1, CK_CANCEL = 2, CK_RESTORE = 3, CK_SCROLL = 5, CK_UP = 6, CK_DOWN = 7, CK_ITEM = 1001,
       CK_SLOT_BASE = 10000, CK_BUTTON_ITEM = 26, CK_COMPLETED = 106, CK_SET_VALUE = 27 };

/* The template's named objects while bound (one bind at a time: the
 * toolkit runs on one thread). Deques come from the "%d" patterns. */
struct CkBound {
    // Of these handles, just the deques and checkArea carry a reference that
    // VNcheckReleasePrototypes gives back. The others are simply forgotten, so whoever keeps one
    // past the bind takes a reference first, as VNcheckSetup does for the layout.
    VOhandle layout, restoreArea, doneArea, cancelArea, upArea, downArea;
    VOhandle restoreButton, doneButton, cancelButton, upButton, downButton;
    VOhandle restoreText, doneText, cancelText, upText, downText;
    VOhandle scrollArea, scrollObject;
    VOhandle itemAreas, checkAreas, itemTexts, itemObjects, itemButtons, objects;   /* "Layout.area" */
    VOhandle objTexts, objObjects, objButtons;                                     /* "Objects.area" */
    VOhandle checkArea, checkAreaFlag, checkSym, postType, increment, type;        /* "Flags.area" */
};
CkBound ck_bound = {};

/* The buttons: area, text, button, label, key type. */
struct CkButton {
    // Pointers to members rather than handles, because the table is constant while ck_bound is
    // refilled by each bind; VNcheckDrawButtons applies them to the bind of the moment.
    VOhandle CkBound::*area;
    VOhandle CkBound::*text;
    VOhandle CkBound::*button;
    int32_t label;
    int32_t keyType;
};
constexpr CkButton ck_buttons[] = {
    {&CkBound::doneArea, &CkBound::doneText, &CkBound::doneButton, CK_DONE, VUER_DONE_KEYS},
    {&CkBound::cancelArea, &CkBound::cancelText, &CkBound::cancelButton, CK_CANCEL, VUER_CANCEL_KEYS},
    {&CkBound::restoreArea, &CkBound::restoreText, &CkBound::restoreButton, CK_RESTORE, VUER_RESTORE_KEYS},
    {&CkBound::upArea, &CkBound::upText, &CkBound::upButton, CK_UP, 0},
    {&CkBound::downArea, &CkBound::downText, &CkBound::downButton, CK_DOWN, 0},
};

/* The deques a bind made (the patterns' results). */
constexpr VOhandle CkBound::*ck_deques[] = {&CkBound::itemAreas,  &CkBound::checkAreas, &CkBound::itemTexts,
                                            &CkBound::itemObjects, &CkBound::itemButtons, &CkBound::objects,
                                            &CkBound::objTexts,   &CkBound::objObjects, &CkBound::objButtons};

/* The reports of a child that count, by child label. */
bool ck_scroll_report(int32_t code)
{
    static constexpr int32_t codes[] = {106, 105, 2, 3, 6, 7};
    for (int32_t c : codes)
        if (c == code)
            return true;
    return false;
}

// Returns a reference, so the same call reads and writes a word. These words live in the SDP and
// outlast the bind, which is why setup moves there what later drawing needs.
intptr_t &ck(SDP *s, CkWord w)
{
    return s->classWords[w];
}

double ck_increment(SDP *s)
{
    // The bits are copied instead of converting the number, since a conversion to an integer word
    // would cut an increment such as 2.5 down to 2.
    double d;
    std::memcpy(&d, &s->classWords[CK_INCREMENT], sizeof d);
    return d;
}

void ck_set_increment(SDP *s, double d)
{
    // Without this check a platform with narrower words would let the copy run over the word that
    // follows CK_INCREMENT.
    static_assert(sizeof(double) <= sizeof(intptr_t), "a double fits a class word");
    std::memcpy(&s->classWords[CK_INCREMENT], &d, sizeof d);
}

VOhandle ck_templ(VOhandle ob)
{
    // Gives 0 both when the object has no technique and when the technique has no template, so
    // callers test a single result.
    VOhandle t = VOinTechnique(ob, VO_UNSET_COLOR);
    return t ? VOitGetTemplate(t) : 0;
}

VOhandle ck_entry(VOhandle dq, int32_t i)
{
    // Entries count from 1. A null deque or a number outside it gives 0, which lets the drawing
    // code ask for the area of a slot in a list that has no areas at all.
    if (!dq || i < 1 || i > VOdqSize(dq))
        return 0;
    return (VOhandle)VOdqGetEntry(dq, i);
}

int32_t ck_size(VOhandle dq)
{
    return dq ? VOdqSize(dq) : 0;
}

void ck_release(intptr_t &word)
{
    // The word is passed by reference and zeroed after the release, so releasing it a second time
    // does nothing.
    if (word)
        VOobDereference((VOhandle)word);
    word = 0;
}

/* The double of item i (1-based) in a value array, or null. */
double *ck_value(const SDP *s, void **array, int32_t item)
{
    // Both limits apply, since the number of items and the number of allocated values are kept
    // apart: with 5 items and 3 allocated values, items 4 and 5 give null. Item 3 is array[2].
    if (!array || item < 1 || item > s->itemCount || item > s->allocVarCount)
        return nullptr;
    return static_cast<double *>(array[item - 1]);
}

double ck_read(const SDP *s, void **array, int32_t item)
{
    // A missing value reads as 0, which is the unchecked state, so readers need no null test of
    // their own.
    double *v = ck_value(s, array, item);
    return v ? *v : 0.0;
}

/* Sets every value of an array to 0. */
void ck_clear(SDP *s, void **array)
{
    for (int32_t i = 1; i <= s->itemCount; i++)
        if (double *v = ck_value(s, array, i))
            *v = 0.0;
}

/* The items shown: from the first shown item, as many as the slots or,
 * without slots, all. */
int32_t ck_last_shown(const SDP *s)
{
    // With the list starting at item 4 and 3 slots the sum gives 6; in a list of 5 items the
    // result is cut to 5, and the last slot stays without an item.
    int32_t last = s->visibleSlots > 0 ? s->firstShown + s->visibleSlots - 1 : s->itemCount;
    return last > s->itemCount ? s->itemCount : last;
}

/* The integer part of a new first item, kept inside int32 so that a huge
 * increment or scroll value cannot overflow (the update clamps it into
 * the list). */
int32_t ck_first(double d)
{
    // Written as a negated comparison so that a NaN, for which the comparison is false, also ends
    // here and does not reach the cast, where it would be undefined. Values in range lose their
    // fraction toward zero: 3.5 gives 3.
    if (!(d > -1e9))
        return -1000000000;
    if (d > 1e9)
        return 1000000000;
    return (int32_t)std::trunc(d);
}

/* The box shrunk by one unit on each side and clipped; false when empty. */
bool ck_inner(const double *box, const double *clip, double *out)
{
    // A box from 10 to 12 shrinks to 11..11 and still counts; one from 10 to 11 would become
    // 11..10 and is refused before the clipping.
    double b[4] = {box[0] + 1, box[1] + 1, box[2] - 1, box[3] - 1};
    if (b[0] > b[2] || b[1] > b[3])
        return false;
    return VOuVpIntersect(b, clip, out) != 0;
}

/* A transform with one reference: the placement followed by the reference
 * transform (the placement released). */
VOhandle ck_then_ref(VOhandle placement, VOhandle ref)
{
    // Takes over the caller's reference to the placement in both cases: it is either handed
    // straight back or dropped once the catenation holds its own reference. The caller releases
    // just the result.
    if (!ref)
        return placement;
    VOhandle both = VOxfReference(VOxfCatCreate(placement, ref));
    VOxfDereference(placement);
    return both;
}

int32_t ck_erase_index(InputObject *o)
{
    // The erase colour found at setup wins; the background index of the object stands in when
    // there is none.
    VOhandle c = o->sdp->eraseColor;
    return c ? VOcoIndex(c) : o->gdp->backIndex;
}

/* The instance drawn for item i in slot s, and the transform that places
 * it (one reference for the caller). */
VOhandle ck_instance(SDP *s, int32_t item, int32_t slot, VOhandle *placed)
{
    // With one instance per item the item number picks the instance, which is then moved into the
    // slot's area. Otherwise the slot picks it and it stays where the layout put it. With item 4
    // first, item 5 in slot 2 is entry 5 moved to area 2 in the first case, and entry 2 in place
    // in the second.
    bool all = ck(s, CK_ALLCLONED) != 0;
    VOhandle inst = ck_entry(s->itemInstances, all ? item : slot);
    VOhandle area = ck_entry(s->itemAreas, slot);
    if (all && inst && area)
        *placed = ck_then_ref(VNXMoveObjToAreaXform(inst, area), s->refTransform);
    else
        *placed = s->refTransform ? VOxfReference(s->refTransform) : 0;
    return inst;
}

void ck_frame(int32_t index, const double *box, const double *clip, double **obscure)
{
    // The current colour is saved and put back around the frame, so drawing a check leaves the
    // graphics state as it was.
    int previous = 0;
    GRg_color(&previous);
    GRcolor(index);
    GRpoint a = {box[0], box[1]}, b = {box[2], box[3]};
    VOgFrame(&a, &b, 1, 1, clip, obscure);
    GRcolor(previous);
}

} // namespace

QN_BEGIN_DECLS

VNclassFn VNcheck = VNcheckClass;
// These pointers are initialised with function addresses, hence set before the registration at the
// end, which runs as dynamic initialisation and passes their addresses on.
VNclassFn VNchecklist = VNchecklistClass;
VNclassFn VNobjchecklist = VNobjchecklistClass;

/* The three classes share one table of methods. */
static VNclass *ck_fill(VNclass *table, VNclass *own)
{
    // The initialiser lists the methods in the field order of VNclass, so a change there must be
    // matched here. A caller's table is filled when given, else the static one of the class.
    VNclass *t = table ? table : own;
    *t = VNclass{VNcheckSetup,     VNcheckDraw,     VNcheckUpdate,  VNcheckInput,   VNcheckTakeData,
                 VNcheckDataReset, VNcheckUserEcho, VNcheckCleanup, VNcheckFreeData};
    return t;
}

VNclass *VNcheckClass(VNclass *table)
{
    static VNclass own;
    return ck_fill(table, &own);
}

VNclass *VNchecklistClass(VNclass *table)
{
    static VNclass own;
    return ck_fill(table, &own);
}

VNclass *VNobjchecklistClass(VNclass *table)
{
    static VNclass own;
    return ck_fill(table, &own);
}

/* ---- Item states ---- */

int32_t VNcheckIsChecked(SDP *part, int32_t item)
{
    // Looks at the shown values, not the new ones: after VNcheckToggleItem the answer stays the
    // old one until VNcheckShowItem or an update copies the new value over.
    return part && ck_read(part, part->shownValues, item) != 0;
}

void VNcheckShowItem(SDP *part, int32_t item)
{
    if (!part)
        return;
    // Moves one item from new to shown. The drawing functions ask VNcheckIsChecked, so this has to
    // run before the item's mark is drawn.
    if (double *shown = ck_value(part, part->shownValues, item))
        *shown = ck_read(part, part->newValues, item);
}

int32_t VNcheckItemChanged(SDP *part, int32_t item)
{
    // Compares states, not numbers: a change from 0 to 5 counts, one from 2 to 5 does not, as the
    // mark would look the same. An item without a new value counts as unchanged.
    if (!part || !ck_value(part, part->newValues, item))
        return 0;
    return (ck_read(part, part->newValues, item) != 0) != (VNcheckIsChecked(part, item) != 0);
}

void VNcheckToggleItem(SDP *part, int32_t item)
{
    if (!part)
        return;
    // Works on the new value alone, so a toggle can still be dropped by copying the shown values
    // back. Unchecking stores 0; checking stores what VNXGetIndexedValue gives for the item.
    if (double *v = ck_value(part, part->newValues, item))
        *v = *v != 0 ? 0.0 : VNXGetIndexedValue(part, item);
}

int32_t VNcheckAnyChanged(VOhandle ob)
{
    SDP *s = VOinGetData(ob);
    if (!s)
        return 0;
    // Runs over the whole list, also the items scrolled out of view, whereas ck_draw_changed
    // handles the shown ones.
    for (int32_t i = 1; i <= s->itemCount; i++)
        if (VNcheckItemChanged(s, i))
            return 1;
    return 0;
}

/* ---- Template ---- */

int32_t VNcheckBindTemplate(VOhandle ob, VOhandle *decorations)
{
    try {
        // A bind left over from before is given back first; filling the table over it would lose
        // the deques' references.
        VNcheckReleasePrototypes();
        if (decorations)
            *decorations = 0;
        VOhandle templ = ck_templ(ob);
        // An object without a template leaves an empty bind and still counts as success.
        // VNcheckSetup reports a missing template itself before it comes here.
        if (!templ)
            return 1;
        CkBound &b = ck_bound;
        // Each row names a template object and the field that receives it, and a null row ends the
        // table. Fields whose name is absent from the template stay 0 from the release above, and
        // the code that uses them treats 0 as not supplied.
        VNXtod flags[] = {
            {"Check.area", &b.checkArea, 0, 1},         {"CheckArea.flag", &b.checkAreaFlag, 0, 0},
            {"Check.sym", &b.checkSym, 0, 0},           {"PostType.flag", &b.postType, 0, 0},
            {"Increment.flag", &b.increment, 0, 0},     {"VNtype.flag", &b.type, 0, 0},
            {nullptr, nullptr, 0, 0},
        };
        VNXExtractObjects(templ, "Flags.area", flags, nullptr);
        // The type is checked when setup binds, which passes no decorations. A draw binds a
        // template that setup has already accepted and skips the test.
        if (!decorations && !VNXCheckTemplateType(b.type, ck_word))
            return 0;
        VNXtod layout[] = {
            {"Layout.area", &b.layout, 0, 0},           {"Check_%d.area", &b.checkAreas, 0, 0},
            {"Restore.area", &b.restoreArea, 0, 0},     {"Done.area", &b.doneArea, 0, 0},
            {"Cancel.area", &b.cancelArea, 0, 0},       {"Up.area", &b.upArea, 0, 0},
            {"Down.area", &b.downArea, 0, 0},           {"Restore.button", &b.restoreButton, 0, 0},
            {"Done.button", &b.doneButton, 0, 0},       {"Cancel.button", &b.cancelButton, 0, 0},
            {"Up.button", &b.upButton, 0, 0},           {"Down.button", &b.downButton, 0, 0},
            {"Item_%d.area", &b.itemAreas, 0, 0},       {"Scroll.area", &b.scrollArea, 0, 0},
            {"Scroll.object", &b.scrollObject, 0, 0},   {"Restore.text", &b.restoreText, 0, 0},
            {"Done.text", &b.doneText, 0, 0},           {"Cancel.text", &b.cancelText, 0, 0},
            {"Up.text", &b.upText, 0, 0},               {"Down.text", &b.downText, 0, 0},
            {"Item_%d.text", &b.itemTexts, 0, 0},       {"Item_%d.object", &b.itemObjects, 0, 0},
            {"Item_%d.button", &b.itemButtons, 0, 0},   {"Object_%d.obj", &b.objects, 0, 0},
            {nullptr, nullptr, 0, 0},
        };
        VNXExtractObjects(templ, "Layout.area", layout, decorations);
        // The same item names as in the layout go to separate fields here, because setup treats
        // these prototypes differently: they give one instance per item instead of one per slot.
        VNXtod objects[] = {
            {"Item_%d.text", &b.objTexts, 0, 0},
            {"Item_%d.object", &b.objObjects, 0, 0},
            {"Item_%d.button", &b.objButtons, 0, 0},
            {nullptr, nullptr, 0, 0},
        };
        VNXExtractObjects(templ, "Objects.area", objects, nullptr);
        return 1;
    } catch (...) {
        // Whatever was bound before the exception remains in ck_bound; both callers release it,
        // setup on the 0 result and the draw at its end.
        return 0;
    }
}

static void ck_read_flags(VOhandle ob, VOhandle)
{
    InputObject *o = in_get(ob);
    if (!o || !o->sdp)
        return;
    SDP *s = o->sdp;
    const CkBound &b = ck_bound;
    if (VNXGetTwoStateFlag(b.postType, ": *Object", nullptr, 1, 0, 0) == 1)
        s->postByObject = 1;
    /* "UNDRAWN" holds "DRAWN": it is tested first. */
    int32_t drawn = 0;
    if (b.checkAreaFlag && VNXGetTwoStateFlag(b.checkAreaFlag, "UNDRAWN", nullptr, 1, 0, 0) == 0)
        drawn = VNXGetTwoStateFlag(b.checkAreaFlag, "DRAWN", nullptr, 1, 0, 0);
    ck(s, CK_CHECKDRAWN) = drawn;
    // The default is stored first, so a missing flag, a text without a colon or an unreadable
    // number all leave the step at 1.
    ck_set_increment(s, 1.0);
    if (b.increment) {
        const char *text = VNXGetString(b.increment);
        // The number is what follows the first colon, and strtod skips blanks before it: a text
        // "Increment: 3" gives a step of 3.
        const char *colon = text ? std::strchr(text, ':') : nullptr;
        if (colon) {
            char *end = nullptr;
            // strtod reports a range error through errno but does not clear it on success, so an
            // older error would otherwise spoil a good number.
            errno = 0;
            double d = std::strtod(colon + 1, &end);
            /* Only a finite number that was read changes the step. */
            if (end != colon + 1 && errno == 0 && std::isfinite(d))
                ck_set_increment(s, d);
        }
    }
}

void VNcheckReleasePrototypes(void)
{
    // Gives back the deques and the check area, then empties the whole table. That makes a second
    // call harmless, and setup relies on it: its guard and its exception handler may both come
    // here.
    for (VOhandle CkBound::*d : ck_deques)
        if (ck_bound.*d)
            VOdqDereference(ck_bound.*d);
    if (ck_bound.checkArea)
        VOobDereference(ck_bound.checkArea);
    ck_bound = CkBound{};
}

void VNcheckDrawButtons(VOhandle ob)
{
    try {
        for (const CkButton &b : ck_buttons) {
            // The object is looked up anew for each button, so the loop ends if it has gone away
            // while the one before was drawn.
            if (!in_get(ob))
                return;
            VNXDrawButton(ob, ck_bound.*b.area, ck_bound.*b.text, ck_bound.*b.button, b.label, b.keyType, 0);
        }
        InputObject *o = in_get(ob);
        VOhandle bar = ck_bound.scrollObject;
        // The scroll object counts as a bar just when it is itself an input object; a plain
        // drawing under that name is not embedded.
        if (!o || !bar || VOobType(bar) != VO_INPUT)
            return;
        double first = 1, range = 1, third = 1, fourth = 0;
        VNXGetScrollInfo(ob, &first, &range, &third, &fourth);
        VNXDrawEmbedded(ob, ck_bound.scrollArea, bar, CK_SCROLL, 0, ck_first(range), 1);
    } catch (...) {
    }
}

static void ck_post_items(VOhandle ob)
{
    SDP *s = VOinGetData(ob);
    // Item buttons are children that report through messages labelled CK_BUTTON_ITEM, so posting
    // events on their areas as well would give a second route to the same toggle.
    if (!s || ck(s, CK_MODE) == CK_BUTTON)
        return;
    // With slots the areas take the events and the label carries the slot, which VNcheckInput
    // turns into an item using the first shown item. Scrolling therefore needs no new posting.
    if (s->visibleSlots > 0) {
        for (int32_t k = 1; k <= s->visibleSlots && (s = VOinGetData(ob)); k++)
            VNXEventSetup(ob, ck_entry(s->itemAreas, k), 0, CK_SLOT_BASE + k);
        return;
    }
    // Without slots the instances themselves take the events, and their number is the item's
    // position in the list.
    for (int32_t k = 1; k <= s->itemCount && (s = VOinGetData(ob)); k++)
        VNXEventSetup(ob, ck_entry(s->itemInstances, k), 0, CK_SLOT_BASE + k);
}

/* ---- Methods ---- */

int32_t VNcheckSetup(VOhandle ob, VOevalCtx *)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp)
            return 0;
        SDP *s = o->sdp;
        GDP *g = o->gdp;
        s->className = ck_word;
        void *list = nullptr;
        int32_t strings = 0;
        // The order below matters: the list and template come first, then the prototypes, then the
        // variables that fix the number of items, and after that the slots, instances and check
        // areas whose counts depend on it.
        if (!VNXitGetList(ob, &list, &strings))
            return 0;
        s->itemStrings = static_cast<char **>(list);
        if (!s->itemStrings)
            strings = 0;
        // The words are set back because the SDP may carry those of an earlier setup; the pick
        // below then decides mode and cloning afresh.
        ck(s, CK_MODE) = CK_TEXT;
        ck(s, CK_ALLCLONED) = 0;
        ck(s, CK_CURRENT) = 0;
        ck_set_increment(s, 1.0);

        VOhandle templ = ck_templ(ob);
        if (!templ) {
            VEerrsignal(VE_SEVERE, 24, "Template required but missing.", ck_word);
            return 0;
        }
        if (!VNcheckBindTemplate(ob, nullptr)) {
            // Released by hand on this path, since the guard that does it for the later ones is
            // not yet in place.
            VNcheckReleasePrototypes();
            VEerrsignal(VE_SEVERE, 24, "Supplied template is not a checklist template. Check VNtype.flag",
                        ck_word);
            return 0;
        }
        /* On every way out the bind is released; on a failure also what
         * the setup made, since an undrawable object is never cleaned up. */
        struct Release {
            // The destructor runs on a plain return as well as when an exception unwinds the
            // function. Until done is set it also calls VNcheckCleanup, which copes with a
            // half-made setup because it tests what it releases.
            VOhandle ob;
            bool done = false;
            ~Release()
            {
                VNcheckReleasePrototypes();
                if (!done)
                    VNcheckCleanup(ob);
            }
        } release{ob};
        VNcheckReadFlags(ob, templ);
        CkBound &b = ck_bound;

        /* The item prototypes: those of "Layout.area" first, then those of
         * "Objects.area", which give one instance per item. */
        VOhandle protos = 0;
        int32_t mode = CK_TEXT;
        bool allCloned = false;
        /* Buttons, then objects, then the other object form, then texts:
         * the first kind present gives the prototypes. */
        auto pick = [&](VOhandle texts, VOhandle objs, VOhandle buttons, VOhandle others) {
            const struct {
                VOhandle dq;
                int32_t mode;
            } kinds[] = {{buttons, CK_BUTTON}, {objs, CK_OBJECT}, {others, CK_OBJECT}, {texts, CK_TEXT}};
            for (const auto &k : kinds)
                if (ck_size(k.dq)) {
                    protos = k.dq;
                    mode = k.mode;
                    return;
                }
        };
        // Prototypes drawn inside the layout win as a group: if it holds even one item text, the
        // "Objects.area" buttons are not looked at. Within a group the order is the one of the
        // kinds table.
        pick(b.itemTexts, b.itemObjects, b.itemButtons, b.objects);
        if (!protos) {
            pick(b.objTexts, b.objObjects, b.objButtons, 0);
            allCloned = protos != 0;
        }
        VOhandle own = 0;   /* a deque of our own default text, released below */
        if (!protos) {
            // With no prototypes in the template the items become plain texts, cloned so that
            // there is one per item.
            VOhandle text = VNXCreateDefaultText(ob, 0, 0, strings);
            if (!text)
                return 0;
            // The deque gets a reference of our own, dropped after the cloning; the instances in
            // the SDP are clones and do not depend on it.
            own = VOdqReference(VOdqCreate(1));
            VOdqAdd(own, 't', (intptr_t)text);
            protos = own;
            mode = CK_TEXT;
            allCloned = true;
        }
        // Counted now because protos may be our own deque, which is released a few lines below.
        int32_t nprotos = ck_size(protos);
        VNXCloneDeque(protos, &s->itemInstances, -1, g->fore, g->back);
        if (own)
            VOdqDereference(own);
        // The object and its parts are fetched again after calls into other layers, so that a
        // pointer to something gone is not used. The same pattern returns through the rest of the
        // methods.
        if (!(o = in_get(ob)) || !o->sdp || !o->gdp)
            return 0;
        s = o->sdp;
        g = o->gdp;

        VDP **vars = VNXGetVarList(ob);
        if (!vars)
            return 0;
        s->varList = vars;
        s->varsOwned = 0;
        // The bound variables set the number of items, not the strings or the template: 4
        // variables give 4 items even if the list names 6.
        s->itemCount = s->varCount;
        // Arrays that already exist are kept; allocating over them would lose the old ones.
        if (!s->newValues)
            VNXAllocVariables(ob, &s->newValues);
        if (!s->prevValues)
            VNXAllocVariables(ob, &s->prevValues);

        int32_t areas = ck_size(b.itemAreas);
        // Surplus areas are ignored: 5 areas for 3 items give 3 slots. No areas give 0, which
        // means a list without slots that shows its items where their instances lie.
        s->visibleSlots = areas < s->itemCount ? areas : s->itemCount;
        VNXCloneDeque(b.itemAreas, &s->itemAreas, s->visibleSlots, g->fore, g->back);
        // Scrolling needs more items than slots, and something that can change with the item: a
        // text gets a new label, but an object made for one slot would show the same picture
        // whatever item stands there.
        ck(s, CK_SCROLLING) = s->visibleSlots > 0 && s->itemCount > s->visibleSlots &&
                              (mode != CK_OBJECT || allCloned);

        // For 10 items and 4 slots this is 4 when the instances belong to the slots and 10 when
        // they belong to the items. Without slots it is the number of items.
        int32_t expected = allCloned || s->visibleSlots == 0 ? s->itemCount : s->visibleSlots;
        if (nprotos < expected)
            allCloned = true;
        if (nprotos != expected)
            VNXFixDequeSize(s->itemInstances, expected);
        ck(s, CK_MODE) = mode;
        ck(s, CK_ALLCLONED) = allCloned;

        /* The check mark: the symbol keeps its own copy, so that colours
         * given here never change the template. */
        if (b.checkSym) {
            VOhandle sym = VOobReference(VNXobClone(b.checkSym));
            if (sym)
                VNXSetupDefColor(sym, g->fore, g->back);
            ck(s, CK_SYMBOL) = (intptr_t)sym;
        }
        if (b.checkArea) {
            ck(s, CK_CHECKPROTO) = (intptr_t)b.checkArea;   /* the bind's reference moves here */
            // Cleared so that the guard's release does not drop the reference that now belongs to
            // the SDP; VNcheckCleanup drops it there.
            b.checkArea = 0;
        }
        s->eraseColor = VNXGetEraseColor(0, b.layout, ob);
        // The bind keeps no reference to the layout, so one is taken here. ck_draw_item_text needs
        // the layout for the erase colour long after the bind has ended.
        if (b.layout)
            ck(s, CK_LAYOUT) = (intptr_t)VOobReference(b.layout);

        // With 4 slots, 6 check areas are cut to 4, while 3 are reported and dropped altogether,
        // as one slot would have nowhere to show its mark. A template with none is no error:
        // ck_draw_check then frames the items.
        int32_t checks = ck_size(b.checkAreas);
        if (s->visibleSlots > 0 && checks > s->visibleSlots)
            checks = s->visibleSlots;
        if (s->visibleSlots > 0 && checks < s->visibleSlots) {
            if (checks > 0 || ck_size(b.checkAreas) > 0)
                VEerrsignal(VE_SEVERE, 24, "Number of check areas not equel to the number of item areas.", ck_word);
            checks = 0;
        }
        if (checks > 0) {
            VOhandle dq = 0;
            VNXCloneDeque(b.checkAreas, &dq, checks, g->fore, g->back);
            ck(s, CK_CHECKAREAS) = (intptr_t)dq;
        }

        /* Labels and values must cover every item, else items show their
         * numbers and take their numbers as values. */
        if (strings < s->itemCount && s->itemStrings) {
            // Object items show no strings, so a short list is no mistake for them and passes
            // without the warning.
            if (mode != CK_OBJECT)
                VEerrsignal(VE_WARNING, 19, "Number of strings in list must equal number of options.", ck_word);
            s->itemStrings = nullptr;
        }
        float *values = nullptr;
        int32_t nvalues = 0;
        VOitGetListValues(VOinTechnique(ob, VO_UNSET_COLOR), &values, &nvalues);
        s->itemValues = nullptr;
        // A short value list is dropped as a whole instead of being used for the first items, so
        // reading a value by item number stays inside the array.
        if (values && nvalues >= s->itemCount)
            s->itemValues = values;
        else if (values && nvalues > 0 && mode != CK_OBJECT)
            VEerrsignal(VE_WARNING, 19, "Number of values must equal number of options.", ck_word);

        s->refTransform = VNXCreateRefTransform(b.layout, g->screenBox);
        g->ctx.transform = s->refTransform;
        VNcheckDrawButtons(ob);
        VNcheckPostItems(ob);
        if (!(o = in_get(ob)) || !o->gdp || !o->sdp)
            return 0;
        g = o->gdp;
        const double *sb = g->screenBox;
        // The same test as in ck_inner: a box that is empty once shrunk by one unit on each side,
        // such as one from 10 to 11, has no room for items. VNcheckUpdate then follows the values
        // without drawing.
        o->sdp->collapsed = sb[2] - 1 < sb[0] + 1 || sb[3] - 1 < sb[1] + 1;
        // Set as the last step, so each return and exception before it undoes the setup.
        release.done = true;
        return 1;
    } catch (...) {
        VNcheckReleasePrototypes();
        return 0;
    }
}

void VNcheckDraw(VOhandle ob, VOevalCtx *)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp)
            return;
        VOhandle decorations = 0;
        // Setup released its bind, so the draw makes one of its own, this time collecting the
        // decorations. It must last until the buttons are drawn, because VNcheckDrawButtons reads
        // ck_bound.
        VNcheckBindTemplate(ob, &decorations);
        VNXDrawLayoutBox(ob, ck_templ(ob), ck_bound.layout);
        if (decorations && (o = in_get(ob)) && o->gdp) {
            // Works on a copy of the context, so the clip set for the decorations does not stay in
            // the object.
            VOevalCtx c = o->gdp->ctx;
            c.clip = o->gdp->clipBox;
            for (int32_t i = 1; i <= VOdqSize(decorations); i++)
                VOobEval(ck_entry(decorations, i), 1, &c, nullptr);
            // Comes after the decorations, which would otherwise paint over the buttons.
            VNcheckDrawButtons(ob);
        }
        if (decorations)
            VOdqDereference(decorations);
        VNcheckReleasePrototypes();
    } catch (...) {
        VNcheckReleasePrototypes();
    }
}

static void ck_draw_item_text(VOhandle ob, int32_t item)
{
    InputObject *o = in_get(ob);
    if (!o || !o->sdp || !o->gdp || o->sdp->collapsed)
        return;
    SDP *s = o->sdp;
    GDP *g = o->gdp;
    // With item 4 first, item 5 stands in slot 2. Area, check area and slot-bound instance are
    // looked up by this number, the label by the item.
    int32_t slot = item - s->firstShown + 1;
    int32_t mode = (int32_t)ck(s, CK_MODE);
    VOevalCtx c = g->ctx;
    c.transform = s->refTransform;
    c.clip = g->clipBox;
    // Without an area the clip box stands in for the rectangle the label has to fit.
    double rect[4] = {g->clipBox[0], g->clipBox[1], g->clipBox[2], g->clipBox[3]}, inner[4];
    VOhandle area = ck_entry(s->itemAreas, slot);
    if (area) {
        VNXGetRectangle(area, s->refTransform, rect);
        double probe[4];
        // An area wholly outside the clip box is skipped before a transform is made, so there is
        // nothing to release on this return.
        if (!VOuVpIntersect(rect, g->clipBox, probe))
            return;
        // The area is wiped where its content changes with the item: texts get a new label, and
        // instances cloned per item may differ in size, so parts of the previous one could stay
        // visible. An object bound to its slot redraws itself in place.
        if (mode == CK_TEXT || ck(s, CK_ALLCLONED))
            VNXDrawRect(g->backIndex, rect, g->clipBox, g->ctx.obscure);
        if (mode == CK_TEXT) {
            VOobEval(area, 1, &c, nullptr);
            // The area's own outline was just drawn, so the label is clipped one unit inside it
            // and cannot overwrite it.
            if (!ck_inner(rect, g->clipBox, inner))
                return;
            c.clip = inner;
        }
    }
    VOhandle placed = 0;
    VOhandle inst = ck_instance(s, item, slot, &placed);
    if (inst) {
        c.transform = placed;
        if (mode == CK_TEXT) {
            VOattr a;
            VOuAtInit(&a);
            // The label's background takes the colour found for this area or the layout, so the
            // text blends with what lies behind it.
            if (VOhandle erase = VNXGetEraseColor(area, (VOhandle)ck(s, CK_LAYOUT), ob))
                a.background = erase;
            VOobAtSet(inst, &a);
            VNXSetFitLabel(area, rect, inst, s->refTransform, placed, VNXGetLabel(s, item, inst));
        }
        VOobEval(inst, 1, &c, nullptr);
    }
    if (placed)
        VOxfDereference(placed);
    // Whatever happened during the evaluation, the object's context ends on the reference
    // transform rather than on one released just above.
    if ((o = in_get(ob)) && o->gdp && o->sdp)
        o->gdp->ctx.transform = o->sdp->refTransform;
}

static void ck_draw_check(VOhandle ob, int32_t item)
{
    InputObject *o = in_get(ob);
    if (!o || !o->sdp || !o->gdp)
        return;
    SDP *s = o->sdp;
    GDP *g = o->gdp;
    int32_t slot = item - s->firstShown + 1;
    bool checked = VNcheckIsChecked(s, item) != 0;
    VOhandle sym = (VOhandle)ck(s, CK_SYMBOL);
    VOhandle checks = (VOhandle)ck(s, CK_CHECKAREAS);
    VOevalCtx c = g->ctx;
    c.transform = s->refTransform;
    c.clip = g->clipBox;
    // Two ways to show a check: with check areas a mark is drawn into the slot's area, without
    // them a frame is drawn around the item itself.
    if (checks) {
        VOhandle area = ck_entry(checks, slot);
        if (!area)
            return;
        double rect[4], probe[4];
        VNXGetRectangle(area, s->refTransform, rect);
        if (!VOuVpIntersect(rect, g->clipBox, probe))
            return;
        // Without a symbol the check area is the mark: drawn for a checked item, filled with the
        // erase colour for an unchecked one.
        if (!sym) {
            if (checked)
                VOobEval(area, 1, &c, nullptr);
            else
                VNXDrawRect(ck_erase_index(o), rect, g->clipBox, g->ctx.obscure);
            return;
        }
        if (ck(s, CK_CHECKDRAWN))
            VOobEval(area, 1, &c, nullptr);
        double inner[4];
        if (!ck_inner(rect, g->clipBox, inner))
            return;
        VOhandle proto = (VOhandle)ck(s, CK_CHECKPROTO);
        // With "Check.area" given, the transform that stretches that box onto the slot's area is
        // applied to the symbol, so the symbol keeps its place and proportion relative to the box.
        // Otherwise the symbol is moved into the area.
        VOhandle placement = proto ? VNXStretchObjToAreaXform(proto, area) : VNXMoveObjToAreaXform(sym, area);
        VOhandle placed = ck_then_ref(placement, s->refTransform);
        c.transform = placed;
        c.clip = inner;
        if (checked) {
            VOobEval(sym, 1, &c, nullptr);
        } else {
            double box[4];
            // Unchecking wipes just the symbol's box under the same placement, clipped to the
            // inside of the area, so the area's edge survives.
            VNXGetRectangle(sym, placed, box);
            VNXDrawRect(ck_erase_index(o), box, inner, g->ctx.obscure);
        }
        VOxfDereference(placed);
        return;
    }
    VOhandle placed = 0;
    VOhandle inst = ck_instance(s, item, slot, &placed);
    if (inst) {
        double box[4];
        VNXGetRectangle(inst, placed, box);
        // The frame lies one unit outside the item, 19..41 for a box of 20..40, so that neither
        // drawing nor erasing it touches the item's edge. Unchecking draws the same frame in the
        // erase colour.
        double frame[4] = {box[0] - 1, box[1] - 1, box[2] + 1, box[3] + 1};
        ck_frame(checked ? g->foreIndex : ck_erase_index(o), frame, g->clipBox, g->ctx.obscure);
    }
    if (placed)
        VOxfDereference(placed);
}

static void ck_send_item_state(VOhandle ob, int32_t item)
{
    SDP *s = VOinGetData(ob);
    if (!s)
        return;
    // Children count from 0, so item 5 goes out as index 4; VNcheckInput adds the 1 again when a
    // button reports. The state is sent as 1 or 0, not as the item's value.
    VNXSendMessageDown(ob, CK_BUTTON_ITEM, CK_SET_VALUE, item - 1, VNcheckIsChecked(s, item) ? 1.0 : 0.0, 0);
}

static void ck_draw_changed(VOhandle ob)
{
    // The limits are read again on each pass because drawing or a message may change the object.
    // The start jumps to the first shown item, and items out of view are left for the copy in
    // VNcheckUpdate.
    for (int32_t i = 1;; i++) {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp)
            return;
        SDP *s = o->sdp;
        if (i < s->firstShown)
            i = s->firstShown;
        if (i > ck_last_shown(s))
            return;
        if (!VNcheckItemChanged(s, i))
            continue;
        o->gdp->redrawRequest = 1;
        // Must come before the drawing: both branches ask VNcheckIsChecked, which reads the shown
        // value and would otherwise repeat the old state.
        VNcheckShowItem(s, i);
        if (ck(s, CK_MODE) == CK_BUTTON)
            VNcheckSendItemState(ob, i);
        else
            VNcheckDrawCheck(ob, i);
    }
}

static void ck_draw_items(VOhandle ob)
{
    InputObject *o = in_get(ob);
    if (!o || !o->sdp || !o->gdp)
        return;
    o->gdp->redrawRequest = 1;
    bool buttons = ck(o->sdp, CK_MODE) == CK_BUTTON;
    if (buttons && !VOinFullDraw(ob))
        VNXEvalChildren(ob, 2, -1, -1, 5);
    for (int32_t i = 1;; i++) {
        if (!(o = in_get(ob)) || !o->sdp)
            return;
        SDP *s = o->sdp;
        if (i < s->firstShown)
            i = s->firstShown;
        if (i > ck_last_shown(s))
            break;
        if (buttons) {
            VNXDrawMenuButton(ob, i, VNcheckIsChecked(s, i) ? 1 : 0);
        } else {
            VNcheckDrawItemText(ob, i);
            VNcheckDrawCheck(ob, i);
        }
    }
    // While a report of the scroll bar is being handled the bar already stands at its new value,
    // so nothing is sent back to it.
    if (!(o = in_get(ob)) || !o->gdp || !o->sdp || o->gdp->scrollReport)
        return;
    double first = 1, range = 1, third = 1, fourth = 0;
    VNXGetScrollInfo(ob, &first, &range, &third, &fourth);
    // The bar counts the other way from the list: with a range of 8, item 3 first is sent as 6,
    // and item 1 as 8. VNcheckInput holds the inverse, and the two must change together.
    VNXSendMessageDown(ob, CK_SCROLL, CK_SET_VALUE, 0, range - o->sdp->firstShown + 1, 0);
}

void VNcheckUpdate(VOhandle ob, VOevalCtx *)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp)
            return;
        SDP *s = o->sdp;
        bool update = VOinGetUpdateState(ob) != 0;
        // The wanted first item can lie far outside the list, as ck_first lets it. It is brought
        // into range here, before it is compared, so a scroll past the end that changes nothing is
        // not taken for a move.
        if (update)
            s->newFirst = VNXRangeStartIndex(s, s->newFirst);
        bool changed = VNcheckAnyChanged(ob) != 0;
        bool scrolled = s->newFirst != s->firstShown;
        bool full = VOinFullDraw(ob) != 0;
        if (!full && !changed && !scrolled)
            return;
        if (s->collapsed) {
            // Nothing can be drawn in a collapsed box, but values and position still move on,
            // since input hands the shown values to the variables.
            if (update) {
                VNXCopyChecklistVariables(s, s->shownValues, s->newValues);
                s->firstShown = s->newFirst;
            }
            return;
        }
        if (scrolled && !s->prevValues)
            VNXAllocVariables(ob, &s->prevValues);
        // Before the list moves, the marks at the old positions are erased: the new values are set
        // aside, zeroed and drawn as changes, so each shown checked item loses its mark, and then
        // put back. This has to precede the change of firstShown, or the wrong slots would be
        // wiped. Item buttons carry their own state and skip it.
        if (scrolled && ck(s, CK_MODE) != CK_BUTTON && s->prevValues) {
            VNXCopyChecklistVariables(s, s->prevValues, s->newValues);
            ck_clear(s, s->newValues);
            VNcheckDrawChanged(ob);
            if (!(o = in_get(ob)) || !o->sdp)
                return;
            s = o->sdp;
            VNXCopyChecklistVariables(s, s->newValues, s->prevValues);
        }
        if (full || scrolled) {
            if (update) {
                // Position and values are taken over before the drawing, which reads both from the
                // SDP.
                s->firstShown = s->newFirst;
                VNXCopyChecklistVariables(s, s->shownValues, s->newValues);
            }
            VNcheckDrawItems(ob);
        } else {
            VNcheckDrawChanged(ob);
            // The drawing copied just the shown items whose state changed. This copy brings over
            // the rest: items out of view and values that changed from one nonzero number to
            // another.
            if ((o = in_get(ob)) && o->sdp)
                VNXCopyChecklistVariables(o->sdp, o->sdp->shownValues, o->sdp->newValues);
        }
        if (VOinTakeInput(ob))
            GRflush();
    } catch (...) {
    }
}

int32_t VNcheckInput(VOhandle ob, VUerRequest *request, intptr_t label, VOhandle)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp)
            return VN_NOT_HANDLED;
        SDP *s = o->sdp;
        GDP *g = o->gdp;
        int32_t item = 0;
        double reported = 0;
        /* Event labels are small numbers; a call without request and with a
         * word beyond the first page is a child's report. */
        if (!request && (uintptr_t)label >= 65536) {
            // The label is here the address of the child's message. Its fields are translated to
            // the labels the switch below knows, and a code that does not count leaves before
            // anything in the object has changed.
            auto *m = reinterpret_cast<const VNXmessage *>(label);
            switch (m->label) {
            case CK_DONE:
            case CK_CANCEL:
            case CK_RESTORE:
            case CK_UP:
            case CK_DOWN:
                if (m->code != CK_COMPLETED)
                    return VN_NOT_HANDLED;
                label = m->label;
                break;
            case CK_SCROLL:
                if (!ck_scroll_report(m->code))
                    return VN_NOT_HANDLED;
                label = CK_SCROLL;
                reported = m->reported;
                // Tells ck_draw_items that the bar started this move; cleared at the end of the
                // method.
                g->scrollReport = 1;
                break;
            case CK_BUTTON_ITEM:
                if (m->code != 106 && m->code != 107)
                    return VN_NOT_HANDLED;
                label = CK_ITEM;
                item = m->index + 1;
                break;
            default: return VN_NOT_HANDLED;
            }
        } else if (label > CK_SLOT_BASE) {
            // Label 10002 with item 4 first gives 2 + 4 - 1 = 5.
            item = (int32_t)(label % CK_SLOT_BASE) + s->firstShown - 1;
            label = CK_ITEM;
        }
        // Each input starts from what is on display, so what an earlier one left in the new values
        // cannot slip in.
        s->newFirst = s->firstShown;
        VNXCopyChecklistVariables(s, s->newValues, s->shownValues);
        bool scrolling = ck(s, CK_SCROLLING) != 0;
        double range = 1, first = 1, third = 1, fourth = 0;
        int32_t result = VN_ACCEPT;
        switch (label) {
        case CK_UP:
            // A list that cannot scroll still accepts the key or button, but its position stays.
            // With item 4 first and a step of 3, Up asks for 1 and Down for 7; the update does the
            // clamping.
            if (scrolling)
                s->newFirst = ck_first(s->firstShown - ck_increment(s));
            break;
        case CK_DOWN:
            if (scrolling)
                s->newFirst = ck_first(s->firstShown + ck_increment(s));
            break;
        case CK_SCROLL:
            VNXGetScrollInfo(ob, &first, &range, &third, &fourth);
            if (scrolling)
                s->newFirst = ck_first(range - reported + 1.5);
            break;
        case CK_DONE: result = VN_DONE; break;
        case CK_CANCEL:
        case CK_RESTORE:
            // Cancel and Restore both go back to the saved values and the starting position; they
            // differ in the result, which ends the input or lets it go on.
            VNXCopyChecklistVariables(s, s->newValues, s->savedValues);
            s->newFirst = s->startFirst;
            result = label == CK_CANCEL ? VN_CANCEL : VN_ACCEPT;
            break;
        case CK_ITEM:
            if (item < 1 || item > s->itemCount) {
                result = VN_NOT_HANDLED;
                break;
            }
            ck(s, CK_CURRENT) = item;
            VNcheckToggleItem(s, item);
            break;
        default: result = VN_NOT_HANDLED; break;
        }
        if (result != VN_NOT_HANDLED) {
            // The evaluations come before the variables are set: a toggle sits in the new values,
            // and the shown values that VNXSetVariables receives get it through VNcheckUpdate.
            VOevalCtx c = g->ctx;
            VOinEval(ob, 10, &c, nullptr);
            VOinEval(ob, 2, &c, nullptr);
            if ((o = in_get(ob)) && o->sdp) {
                VNXSetVariables(ob, o->sdp->shownValues);
                // Leaves the position with the technique, outside the SDP, along with the values
                // just set.
                VOitListStart(VOinTechnique(ob, VO_UNSET_COLOR), o->sdp->firstShown);
            }
        }
        if ((o = in_get(ob)) && o->gdp)
            o->gdp->scrollReport = 0;
        return result;
    } catch (...) {
        return VN_NOT_HANDLED;
    }
}

void VNcheckTakeData(VOhandle ob)
{
    VNXTakeData(ob);
}

void VNcheckDataReset(VOhandle ob)
{
    VNXDataReset(ob);
}

void VNcheckUserEcho(VOhandle ob, int32_t reason, int32_t result)
{
    VNXUserEcho(ob, reason, result);
}

void VNcheckCleanup(VOhandle ob)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp)
            return;
        // Handles and pointers are cleared once released, so this can follow a setup that failed
        // halfway or run twice.
        SDP *s = o->sdp;
        in_release_ref_transform(o);
        for (VOhandle *dq : {&s->itemInstances, &s->itemAreas}) {
            if (*dq)
                VOdqDereference(*dq);
            *dq = 0;
        }
        if (VOhandle checks = (VOhandle)ck(s, CK_CHECKAREAS))
            VOdqDereference(checks);
        ck(s, CK_CHECKAREAS) = 0;
        ck_release(ck(s, CK_CHECKPROTO));
        ck_release(ck(s, CK_SYMBOL));
        ck_release(ck(s, CK_LAYOUT));
        // The saved and shown values stay, as they must outlive one drawing of the object;
        // VNcheckFreeData ends them.
        for (void ***values : {&s->newValues, &s->prevValues}) {
            if (*values)
                VNXFreeVariables(ob, *values);
            *values = nullptr;
        }
        s->itemStrings = nullptr;   /* the technique's */
        s->itemValues = nullptr;
        s->varList = nullptr;       /* the object's own list */
        VNXDeleteAllChildren(ob);
    } catch (...) {
    }
}

/* Frees the saved and shown values, and the new and previous ones too:
 * the data reset that follows clears every value link, and the new values
 * are made again there when missing. */
void VNcheckFreeData(VOhandle ob)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp)
            return;
        SDP *s = o->sdp;
        // The links are cleared after the release, so a VNcheckCleanup that comes later finds
        // nothing left to free.
        for (void ***values : {&s->savedValues, &s->shownValues, &s->newValues, &s->prevValues}) {
            if (*values)
                VNXFreeVariables(ob, *values);
            *values = nullptr;
        }
    } catch (...) {
    }
}

/* The exported parts never let an exception out. */
void VNcheckReadFlags(VOhandle ob, VOhandle templ)
{
    // An exception here is swallowed, so setup carries on with the flags read so far; the step was
    // set to 1 before the call.
    try {
        ck_read_flags(ob, templ);
    } catch (...) {
    }
}

void VNcheckPostItems(VOhandle ob)
{
    try {
        ck_post_items(ob);
    } catch (...) {
    }
}

void VNcheckDrawItemText(VOhandle ob, int32_t item)
{
    // The loop in ck_draw_items calls this wrapper and not the function inside, so an exception in
    // one item leaves the others to be drawn.
    try {
        ck_draw_item_text(ob, item);
    } catch (...) {
    }
}

void VNcheckDrawCheck(VOhandle ob, int32_t item)
{
    try {
        ck_draw_check(ob, item);
    } catch (...) {
    }
}

void VNcheckSendItemState(VOhandle ob, int32_t item)
{
    try {
        ck_send_item_state(ob, item);
    } catch (...) {
    }
}

void VNcheckDrawChanged(VOhandle ob)
{
    try {
        ck_draw_changed(ob);
    } catch (...) {
    }
}

void VNcheckDrawItems(VOhandle ob)
{
    try {
        ck_draw_items(ob);
    } catch (...) {
    }
}

QN_END_DECLS

namespace {

// Fills the graph-name table's rows of the three class words when the
// library loads, so views naming them find the class.
[[maybe_unused]] const bool ck_registered = [] {
    // The address of the pointer variable is registered, not the function itself. The three names
    // end in the same methods; what differs is the static table each class function fills.
    VI_register_builtin_graph("VNcheck", &VNcheck);
    VI_register_builtin_graph("VNchecklist", &VNchecklist);
    VI_register_builtin_graph("VNobjchecklist", &VNobjchecklist);
    return true;
}();

} // namespace
