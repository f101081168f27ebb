/* The toggle classes (VNtoggle, VNobjtoggle): one item of the list shown at
 * a time in the echo area and stepped through by presses, Next and
 * Previous; VOinEval (inobject.cpp) runs the methods, which draw and post
 * their requests through the support layer (support.cpp, support_draw.cpp)
 * and bind the template's names through VNXExtractObjects (template.cpp). */
#include <cstring>

#include "input_internal.h"
#include "qn_color.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_error.h"
#include "qn_graphics.h"
#include "qn_objutil.h"
#include "qn_toggle.h"
#include "qn_transform.h"
#include "qn_vardesc.h"
#include "qnkit/core/core_internal.h"

struct DRAWPORT;

namespace {

// Both classes use this one word: VNobjtoggle also sets it as its className, passes it to its
// error reports and expects it in the template's VNtype.flag.
const char *const tg_word = "VNtoggle";

/* The class's own words of the specific part. */
enum TgWord {
    TG_LAYOUT,      /* "Layout.area" (referenced), or 0 */
    TG_MODE,        /* 0 text items, 1 object items, 2 button items */
    TG_ALLCLONED,   /* one instance per item, else one shared instance */
    TG_SHOWN,       /* shown index, 1-based */
    TG_NEW,         /* new index, 1-based */
    TG_HASITEMAREA  /* the echo area came from "Item.area" */
};
enum { TG_TEXT = 0, TG_OBJECT = 1, TG_BUTTON = 2 };
// The first five and TG_ITEM are labels that VNtoggleInput switches on. TG_BUTTON_ITEM and
// TG_SET_CHILD go into the message to the button child, and TG_COMPLETED is the only message code
// accepted from a child.
enum { TG_DONE = 1, TG_CANCEL = 2, TG_RESTORE = 3, TG_PREVIOUS = 6, TG_NEXT = 7, TG_ITEM = 1001,
       TG_BUTTON_ITEM = 26, TG_COMPLETED = 106, TG_SET_CHILD = 28 };

/* The template's named objects while bound (one bind at a time: the
 * toolkit runs on one thread). Deques come from the "%d" patterns. */
struct TgBound {
    // The code reads a zero handle as a name the template does not have, so each use tests for 0
    // or passes the 0 on.
    VOhandle layout, itemArea, itemText;
    VOhandle restoreArea, cancelArea, doneArea, nextArea, prevArea, upArea, downArea;
    VOhandle restoreButton, cancelButton, doneButton, nextButton, prevButton;
    VOhandle restoreText, cancelText, doneText, nextText, prevText;
    VOhandle itemTexts, itemButtons;                        /* in "Layout.area" */
    VOhandle objTexts, objObjects, objButtons, objPlain;    /* in "Objects.area" */
};
// Filled by VNtoggleBindTemplate and emptied by VNtoggleReleasePrototypes. Nothing in it outlasts
// a method: whatever has to live longer is cloned or referenced first, as VNtoggleSetup does with
// the layout and the item area.
TgBound tg_bound = {};

/* The buttons: area, text, button, label, key type. */
struct TgButton {
    // Pointers to members rather than handles, so the table can be constant while
    // VNtoggleDrawButtons looks up whatever is bound at that moment.
    VOhandle TgBound::*area;
    VOhandle TgBound::*text;
    VOhandle TgBound::*button;
    int32_t label;
    int32_t keyType;
};
constexpr TgButton tg_buttons[] = {
    {&TgBound::doneArea, &TgBound::doneText, &TgBound::doneButton, TG_DONE, VUER_DONE_KEYS},
    {&TgBound::cancelArea, &TgBound::cancelText, &TgBound::cancelButton, TG_CANCEL, VUER_CANCEL_KEYS},
    {&TgBound::restoreArea, &TgBound::restoreText, &TgBound::restoreButton, TG_RESTORE, VUER_RESTORE_KEYS},
    {&TgBound::nextArea, &TgBound::nextText, &TgBound::nextButton, TG_NEXT, 0},
    {&TgBound::prevArea, &TgBound::prevText, &TgBound::prevButton, TG_PREVIOUS, 0},
};

/* The deques a bind made (the patterns' results). */
constexpr VOhandle TgBound::*tg_deques[] = {&TgBound::itemTexts, &TgBound::itemButtons, &TgBound::objTexts,
                                            &TgBound::objObjects, &TgBound::objButtons, &TgBound::objPlain};

// Returns a reference so that callers can assign through it. The slots are intptr_t because
// TG_LAYOUT keeps a handle where the other words keep small integers.
intptr_t &tg(SDP *s, TgWord w)
{
    return s->classWords[w];
}

VOhandle tg_templ(VOhandle ob)
{
    VOhandle t = VOinTechnique(ob, VO_UNSET_COLOR);
    return t ? VOitGetTemplate(t) : 0;
}

// Entries count from 1. A missing deque or an index outside 1..size gives 0, so callers can pass
// an index unchecked and test only the result.
VOhandle tg_entry(VOhandle dq, int32_t i)
{
    if (!dq || i < 1 || i > VOdqSize(dq))
        return 0;
    return (VOhandle)VOdqGetEntry(dq, i);
}

int32_t tg_size(VOhandle dq)
{
    return dq ? VOdqSize(dq) : 0;
}

// The itemAreas deque never gets more than one entry here, and is left empty when no echo area
// could be made; the result is then 0.
VOhandle tg_echo_area(SDP *s)
{
    return tg_entry(s->itemAreas, 1);
}

/* The item count clamped to at least 1 for stepping. */
int32_t tg_clamp(int32_t index, int32_t count)
{
    // An empty list still gives 1, so the result is never 0 or negative.
    if (count < 1)
        return 1;
    return index < 1 ? 1 : index > count ? count : index;
}

/* One press on the item area: a step in the current direction, turning at
 * the ends (or going round with wrap). */
int32_t tg_step(SDP *s, int32_t index)
{
    // With 4 items and no wrap, a press at 4 going forward makes 5, turns the direction and shows
    // 3; later presses show 2 and 1, and the next one turns again and shows 2. With wrap the press
    // at 4 shows 1 and the direction stays forward.
    int32_t count = s->itemCount;
    index += s->direction ? 1 : -1;
    if (index < 1) {
        s->direction = 1;
        index = 2;
    } else if (index > count) {
        if (s->wrap) {
            index = 1;
        } else {
            s->direction = 0;
            index = count - 1;
        }
    }
    // The clamp matters for a single item: turning at the end computes 0 and turning at the start
    // computes 2, and both become 1.
    return tg_clamp(index, count);
}

/* Whether the box shrunk by one unit on each side holds nothing. */
bool tg_empty_inside(const double *box)
{
    // A box from 0 to 2 shrinks to a single line at 1 and still counts as holding something; a box
    // from 0 to 1 does not.
    return box[2] - 1 < box[0] + 1 || box[3] - 1 < box[1] + 1;
}

} // namespace

QN_BEGIN_DECLS

VNclassFn VNtoggle = VNtoggleClass;
VNclassFn VNobjtoggle = VNobjtoggleClass;

/* Both classes share one table of methods. */
static VNclass *tg_fill(VNclass *table, VNclass *own)
{
    // The caller's table is filled if there is one, otherwise the class's static one, which stays
    // valid after the return. The entries are positional, so their order must follow the members
    // of VNclass.
    VNclass *t = table ? table : own;
    *t = VNclass{VNtoggleSetup,     VNtoggleDraw,     VNtoggleUpdate,   VNtoggleInput,  VNtoggleTakeData,
                 VNtoggleDataReset, VNtoggleUserEcho, VNtoggleCleanup,  VNtoggleFreeData};
    return t;
}

VNclass *VNtoggleClass(VNclass *table)
{
    static VNclass own;
    return tg_fill(table, &own);
}

VNclass *VNobjtoggleClass(VNclass *table)
{
    static VNclass own;
    return tg_fill(table, &own);
}

// Setup passes null decorations and gets the template type checked; VNtoggleDraw passes a pointer
// and skips the check, since setup has already made it. Returns 0 for a wrong type or an
// exception, and 1 with nothing bound when there is no template.
int32_t VNtoggleBindTemplate(VOhandle ob, VOhandle *decorations)
{
    try {
        // Drops an earlier bind first; otherwise the deques it left in tg_bound would be
        // overwritten and their references lost.
        VNtoggleReleasePrototypes();
        if (decorations)
            *decorations = 0;
        VOhandle templ = tg_templ(ob);
        if (!templ)
            return 1;
        if (!decorations) {
            VOhandle type = 0;
            VNXtod flags[] = {{"VNtype.flag", &type, 0, 0}, {nullptr, nullptr, 0, 0}};
            VNXExtractObjects(templ, "Flags.area", flags, nullptr);
            if (!VNXCheckTemplateType(type, tg_word))
                return 0;
        }
        TgBound &b = tg_bound;
        // Each row pairs a name with the field that receives it, and the null row ends the list.
        // The two "%d" rows fill deques, which is why VNtoggleReleasePrototypes has to give them
        // back.
        VNXtod layout[] = {
            {"Layout.area", &b.layout, 0, 0},         {"Item.area", &b.itemArea, 0, 0},
            {"Restore.area", &b.restoreArea, 0, 0},   {"Cancel.area", &b.cancelArea, 0, 0},
            {"Done.area", &b.doneArea, 0, 0},         {"Next.area", &b.nextArea, 0, 0},
            {"Previous.area", &b.prevArea, 0, 0},     {"Up.area", &b.upArea, 0, 0},
            {"Down.area", &b.downArea, 0, 0},         {"Restore.button", &b.restoreButton, 0, 0},
            {"Cancel.button", &b.cancelButton, 0, 0}, {"Done.button", &b.doneButton, 0, 0},
            {"Next.button", &b.nextButton, 0, 0},     {"Previous.button", &b.prevButton, 0, 0},
            {"Item.text", &b.itemText, 0, 0},         {"Restore.text", &b.restoreText, 0, 0},
            {"Cancel.text", &b.cancelText, 0, 0},     {"Done.text", &b.doneText, 0, 0},
            {"Next.text", &b.nextText, 0, 0},         {"Previous.text", &b.prevText, 0, 0},
            {"Item_%d.text", &b.itemTexts, 0, 0},     {"Item_%d.button", &b.itemButtons, 0, 0},
            {nullptr, nullptr, 0, 0},
        };
        // Only this call gets the decorations pointer, so the objects VNtoggleDraw evaluates come
        // from "Layout.area" and not from "Objects.area".
        VNXExtractObjects(templ, "Layout.area", layout, decorations);
        // An "Up.area" takes the place of "Next.area" even when the template has both, and
        // "Down.area" that of "Previous.area". The button table therefore needs no rows for up and
        // down.
        if (b.upArea)
            b.nextArea = b.upArea;
        if (b.downArea)
            b.prevArea = b.downArea;
        VNXtod objects[] = {
            {"Item_%d.text", &b.objTexts, 0, 0},     {"Item_%d.object", &b.objObjects, 0, 0},
            {"Item_%d.button", &b.objButtons, 0, 0}, {"Item_%d", &b.objPlain, 0, 0},
            {nullptr, nullptr, 0, 0},
        };
        // Similar item names are looked up again in the second area but go into fields of their
        // own, so that setup can prefer the layout's prototypes to these.
        VNXExtractObjects(templ, "Objects.area", objects, nullptr);
        return 1;
    } catch (...) {
        // Fields bound before the exception stay in tg_bound, so the caller still has to release
        // them.
        return 0;
    }
}

void VNtoggleReadFlags(VOhandle ob, VOhandle templ)
{
    InputObject *o = in_get(ob);
    if (!o || !o->sdp)
        return;
    o->sdp->wrap = 1;   /* without "Wrap.flag" the toggle goes round */
    if (templ)
        VNXGetFlagsFromTemplate(templ, o->sdp);
}

void VNtoggleReleasePrototypes(void)
{
    // Only the deques carry a reference to give back; the single objects are simply forgotten.
    for (VOhandle TgBound::*d : tg_deques)
        if (tg_bound.*d)
            VOdqDereference(tg_bound.*d);
    // Clearing the whole record makes a second call harmless, which the error paths rely on when
    // they release again after a release.
    tg_bound = TgBound{};
}

void VNtoggleDrawButtons(VOhandle ob)
{
    try {
        // The object is looked up again before each button, so that the loop stops if drawing the
        // last one made it go away.
        for (const TgButton &b : tg_buttons) {
            if (!in_get(ob))
                return;
            VNXDrawButton(ob, tg_bound.*b.area, tg_bound.*b.text, tg_bound.*b.button, b.label, b.keyType, 0);
        }
    } catch (...) {
    }
}

// Binds the template, picks echo area and item prototypes, clones the prototypes into
// itemInstances, settles the item count and posts the requests. Returns 1 when the toggle can be
// drawn and 0 otherwise.
int32_t VNtoggleSetup(VOhandle ob, VOevalCtx *)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp)
            return 0;
        SDP *s = o->sdp;
        GDP *g = o->gdp;
        s->className = tg_word;
        void *list = nullptr;
        int32_t strings = 0;
        if (!VNXitGetList(ob, &list, &strings))
            return 0;
        s->itemStrings = static_cast<char **>(list);
        // Without a list the count is forced to 0, so that later tests of strings alone are enough
        // to know that itemStrings can be indexed.
        if (!s->itemStrings)
            strings = 0;
        s->direction = 1;
        s->visibleSlots = 1;
        tg(s, TG_MODE) = TG_TEXT;
        tg(s, TG_ALLCLONED) = 0;
        tg(s, TG_SHOWN) = tg(s, TG_NEW) = 1;
        VOhandle templ = tg_templ(ob);
        // Reads the flags from the template itself and so does not need the bind that follows.
        VNtoggleReadFlags(ob, templ);

        // The guard below does not exist yet, so this path releases the partial bind by hand.
        if (!VNtoggleBindTemplate(ob, nullptr)) {
            VNtoggleReleasePrototypes();
            VEerrsignal(VE_SEVERE, 24, "Supplied template is not a toggle template. Check VNtype.flag.", tg_word);
            return 0;
        }
        /* Failures from here on release what the bind holds. */
        /* On every way out the bind is released; on a failure also what
         * the setup made, since an undrawable object is never cleaned up. */
        struct Release {
            VOhandle ob;
            // Set only just before the successful return; any earlier return or exception leaves
            // it false and makes the destructor clean up.
            bool done = false;
            ~Release()
            {
                VNtoggleReleasePrototypes();
                if (!done)
                    VNtoggleCleanup(ob);
            }
        } release{ob};
        TgBound &b = tg_bound;

        s->dataVar = nullptr;   /* an embedded toggle reports to its parent instead */
        if (!g->parent) {
            VDP **vars = VNXGetVarList(ob);
            if (!vars)
                return 0;
            s->dataVar = vars[0];
        }
        s->refTransform = VNXCreateRefTransform(b.layout, g->screenBox);
        // The bound handle is forgotten when setup ends, so the object keeps a reference of its
        // own until VNtoggleCleanup drops it.
        if (b.layout)
            tg(s, TG_LAYOUT) = (intptr_t)VOobReference(b.layout);

        /* The echo area and the item prototypes. */
        VOhandle echo = 0, protos = 0;
        bool allCloned = false;
        int32_t mode = TG_TEXT;
        if (b.layout) {
            // With an "Item.area" the echo box becomes that area's rectangle under the reference
            // transform. Without one the whole layout serves as echo area and echoBox stays as it
            // was.
            if (b.itemArea) {
                echo = VNXobClone(b.itemArea);
                VNXGetRectangle(b.itemArea, s->refTransform, g->echoBox);
                tg(s, TG_HASITEMAREA) = 1;
            } else {
                echo = VNXobClone(b.layout);
            }
            // Buttons win over texts when the layout has both. The mode set here later decides how
            // the item is drawn and whether setup posts an item request.
            if (tg_size(b.itemButtons)) {
                protos = b.itemButtons;
                mode = TG_BUTTON;
            } else if (tg_size(b.itemTexts)) {
                protos = b.itemTexts;
            }
        }
        // "Objects.area" counts only when the layout gave no prototypes. The order is buttons,
        // then objects, with the plain "Item_%d" names standing in for missing "Item_%d.object"
        // ones, then texts.
        if (!protos) {
            if (tg_size(b.objButtons)) {
                protos = b.objButtons;
                mode = TG_BUTTON;
            } else if (tg_size(b.objObjects) || tg_size(b.objPlain)) {
                protos = tg_size(b.objObjects) ? b.objObjects : b.objPlain;
                mode = TG_OBJECT;
            } else if (tg_size(b.objTexts)) {
                protos = b.objTexts;
            }
            // Prototypes from "Objects.area" are separate pictures, so each item needs an instance
            // of its own instead of one shared instance with a changing label.
            allCloned = protos != 0;
        }
        VOhandle own = 0;   /* a deque of our own prototype, released below */
        // A lone "Item.text" is wrapped in a deque so that the cloning below can treat it like the
        // other prototypes.
        if (!protos && b.itemText) {
            own = VOdqReference(VOdqCreate(1));
            VOdqAdd(own, 't', (intptr_t)VNXobClone(b.itemText));
            protos = own;
            allCloned = false;
        }
        if (!echo)
            echo = VNXCreateDefaultArea(g->echoBox);
        s->eraseColor = VNXGetEraseColor(echo, b.layout, ob);
        s->itemAreas = VOdqReference(VOdqCreate(1));
        if (echo)
            VOdqAdd(s->itemAreas, 't', (intptr_t)echo);

        // Last resort: a default text at the middle of the echo box, for example at (50, 20) for a
        // box from (0, 0) to (100, 40).
        if (!protos) {
            VOhandle text = VNXCreateDefaultText(ob, (g->echoBox[0] + g->echoBox[2]) / 2,
                                                 (g->echoBox[1] + g->echoBox[3]) / 2, strings);
            if (!text)
                return 0;
            own = VOdqReference(VOdqCreate(1));
            VOdqAdd(own, 't', (intptr_t)text);
            protos = own;
            allCloned = false;
            mode = TG_TEXT;
        }
        int32_t nprotos = tg_size(protos);
        // The instances are clones, so a deque made here can be released at once, and the
        // template's own go with the bind.
        VNXCloneDeque(protos, &s->itemInstances, -1, g->fore, g->back);
        if (own)
            VOdqDereference(own);
        tg(s, TG_MODE) = mode;
        tg(s, TG_ALLCLONED) = allCloned;

        // In object mode the list of strings does not count: 3 objects make 3 items even with 5
        // strings. In the other modes the strings decide, and the instances only when there are
        // none.
        int32_t count = mode != TG_OBJECT ? strings : 0;
        if (count == 0)
            count = tg_size(s->itemInstances);
        if (count == 0) {
            VEerrsignal(VE_SEVERE, 22, "Must have at least 1 toggle item", tg_word);
            return 0;
        }
        s->itemCount = count;

        int32_t expected = allCloned ? count : 1;
        // Fits the shared text to the longest string once, before a shorter item is shown.
        if (!allCloned && mode != TG_BUTTON && strings > 0) {
            int32_t longest = VNXLongestString(s->itemStrings, strings);
            VNXSetFitLabel(echo, g->echoBox, tg_entry(s->itemInstances, 1), s->refTransform, s->refTransform,
                           s->itemStrings[longest] ? s->itemStrings[longest] : "");
        }
        /* Only a list of strings says how many there should be: without
         * one the instances stay as the template made them. */
        if (nprotos != expected && strings > 0)
            VNXFixDequeSize(s->itemInstances, strings);

        float *values = nullptr;
        int32_t nvalues = 0;
        VOitGetListValues(VOinTechnique(ob, VO_UNSET_COLOR), &values, &nvalues);
        s->itemValues = nullptr;
        // Values are used only when there is one for each item: 3 values for 4 items give the
        // warning, and the toggle goes on with no value list. The array is not copied.
        if (values && nvalues > 0) {
            if (nvalues == count)
                s->itemValues = values;
            else
                VEerrsignal(VE_WARNING, 4, "Number of values must equal number of options.", tg_word);
        }

        // VNtoggleDraw and VNtoggleDrawItem copy this context for their evaluations, so they
        // inherit the transform.
        g->ctx.transform = s->refTransform;
        VNtoggleDrawButtons(ob);
        // Fetched again because drawing the buttons may have ended the object.
        if (!(o = in_get(ob)) || !o->gdp)
            return 0;
        g = o->gdp;
        // A press on the item area arrives in VNtoggleInput as TG_ITEM. In button mode no such
        // request is posted; the button child reports the press by message instead.
        if (mode != TG_BUTTON) {
            auto *dp = reinterpret_cast<DRAWPORT *>((uintptr_t)g->ctx.viewport);
            double rect[4];
            std::memcpy(rect, g->echoBox, sizeof rect);
            VUerRectEdgeDpPost(ob, nullptr, nullptr, 0, rect, 1, VNXGetKeys(ob, VUER_SELECT_KEYS), TG_ITEM, dp,
                               g->clipBox);
        }
        // A screen box this small makes VNtoggleUpdate keep its indices current without drawing.
        s->collapsed = tg_empty_inside(g->screenBox) ? 1 : 0;
        release.done = true;
        return 1;
    } catch (...) {
        VNtoggleReleasePrototypes();
        return 0;
    }
}

// Setup released its bind, so the template is bound again for the length of this method. The
// layout box comes first, then the decorations, then the buttons, so later parts lie over earlier
// ones.
void VNtoggleDraw(VOhandle ob, VOevalCtx *)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp)
            return;
        VOhandle decorations = 0;
        VNtoggleBindTemplate(ob, &decorations);
        VNXDrawLayoutBox(ob, tg_templ(ob), tg_bound.layout);
        if (decorations && (o = in_get(ob)) && o->gdp) {
            // Works on a copy, so the clip set for the decorations does not stay in the object's
            // context.
            VOevalCtx c = o->gdp->ctx;
            c.clip = o->gdp->clipBox;
            if ((o->flags & IN_ECHOBOUND) && tg_bound.itemArea)
                if (VOhandle echo = tg_echo_area(o->sdp))
                    VOobEval(echo, 1, &c, nullptr);
            for (int32_t i = 1; i <= VOdqSize(decorations); i++)
                VOobEval(tg_entry(decorations, i), 1, &c, nullptr);
            VNtoggleDrawButtons(ob);
        }
        // This deque is not among those VNtoggleReleasePrototypes knows, so it is released
        // separately.
        if (decorations)
            VOdqDereference(decorations);
        VNtoggleReleasePrototypes();
    } catch (...) {
        VNtoggleReleasePrototypes();
    }
}

void VNtoggleDrawButtonItem(VOhandle ob)
{
    SDP *s = VOinGetData(ob);
    if (!s)
        return;
    int32_t shown = (int32_t)tg(s, TG_SHOWN);
    if (!VOinFullDraw(ob))
        VNXEvalChildren(ob, 2, -1, -1, 5);
    VNXDrawMenuButton(ob, shown, 1);
    // The shown index counts from 1 but the message carries it from 0: item 3 is sent as 2.
    if (VOinTakeInput(ob))
        VNXSendMessageDown(ob, TG_BUTTON_ITEM, TG_SET_CHILD, shown - 1, 0, 0);
}

void VNtoggleDrawItem(VOhandle ob)
{
    InputObject *o = in_get(ob);
    if (!o || !o->sdp || !o->gdp)
        return;
    SDP *s = o->sdp;
    GDP *g = o->gdp;
    // Drawing stays one unit inside the echo box, which leaves its outermost unit untouched. The
    // intersection then replaces box, and nothing is drawn if no part of it is visible.
    double box[4] = {g->echoBox[0] + 1, g->echoBox[1] + 1, g->echoBox[2] - 1, g->echoBox[3] - 1};
    if (box[0] > box[2] || box[1] > box[3] || !VOuVpIntersect(box, g->clipBox, box))
        return;
    VOevalCtx c = g->ctx;
    c.clip = box;
    // The previous item has to be wiped first, or it would show through. Without an erase colour
    // the background index is used.
    VNXDrawRect(s->eraseColor ? VOcoIndex(s->eraseColor) : g->backIndex, box, g->clipBox, g->ctx.obscure);
    int32_t shown = (int32_t)tg(s, TG_SHOWN);
    bool allCloned = tg(s, TG_ALLCLONED) != 0;
    // With one instance per item the shown index selects it; otherwise the first instance serves
    // for whichever item is shown.
    VOhandle instance = tg_entry(s->itemInstances, allCloned ? shown : 1);
    if (!instance)
        return;
    VOhandle echo = tg_echo_area(s);
    VOhandle placed = 0;
    if (allCloned) {
        // A cloned instance still has its place from "Objects.area", so a transform moves it into
        // the echo area, followed by the reference transform if there is one.
        VOhandle move = VNXMoveObjToAreaXform(instance, echo);
        placed = VOxfReference(s->refTransform ? VOxfCatCreate(move, s->refTransform) : move);
        // When there is no reference transform, placed and move are the same object; the reference
        // taken just before keeps it alive through this release.
        VOxfDereference(move);
        c.transform = placed;
    }
    if (tg(s, TG_MODE) == TG_TEXT) {
        // The record starts unset, so it carries nothing but the background, and that only if
        // there is an erase colour.
        VOattr a;
        VOuAtInit(&a);
        if (s->eraseColor)
            a.background = s->eraseColor;
        VOobAtSet(instance, &a);
        // Set on every draw, since a shared instance still holds the label of the item shown
        // before.
        VNXSetFitLabel(echo, g->echoBox, instance, s->refTransform, c.transform, VNXGetLabel(s, shown, instance));
    }
    VOobEval(instance, 1, &c, nullptr);
    if (placed)
        VOxfDereference(placed);
}

void VNtoggleUpdate(VOhandle ob, VOevalCtx *)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp)
            return;
        SDP *s = o->sdp;
        if (VOinGetUpdateState(ob)) {
            // The data value is turned into the index of the nearest item, so a value between two
            // items shows one of them.
            int32_t index = VNXClosestIndex(ob, s->value, 1);
            tg(s, TG_NEW) = index;
            s->shownValue = s->value;
            // Nothing is redrawn when the value moved but still falls on the shown item, unless
            // this is a full draw. The new value has already been noted in shownValue.
            if (!VOinFullDraw(ob) && index == tg(s, TG_SHOWN))
                return;
            tg(s, TG_SHOWN) = index;
        }
        if (s->collapsed)
            return;
        o->gdp->redrawRequest = 1;
        s->firstShown = s->newFirst = (int32_t)tg(s, TG_SHOWN);
        if (tg(s, TG_MODE) == TG_BUTTON)
            VNtoggleDrawButtonItem(ob);
        else
            VNtoggleDrawItem(ob);
        if (VOinTakeInput(ob))
            GRflush();
    } catch (...) {
    }
}

int32_t VNtoggleInput(VOhandle ob, VUerRequest *request, intptr_t label, VOhandle)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp)
            return VN_NOT_HANDLED;
        SDP *s = o->sdp;
        // With no request, label is not a number but the address of a message; it is replaced by a
        // plain label before the switch below.
        if (!request) {
            /* A report from an embedded child. */
            auto *m = reinterpret_cast<const VNXmessage *>(label);
            if (!m || m->code != TG_COMPLETED)
                return VN_NOT_HANDLED;
            switch (m->label) {
            case TG_DONE:
            case TG_CANCEL:
            case TG_RESTORE:
            case TG_PREVIOUS:
            case TG_NEXT: label = m->label; break;
            // A press on the button child steps through the items just like a press on the item
            // area.
            case TG_BUTTON_ITEM: label = TG_ITEM; break;
            default: return VN_NOT_HANDLED;
            }
        }
        int32_t count = s->itemCount;
        int32_t index = (int32_t)tg(s, TG_SHOWN);
        int32_t result = VN_ACCEPT;
        switch (label) {
        case TG_ITEM: index = tg_step(s, index); break;
        // Done leaves the index alone, but the code after the switch still runs, so the current
        // item's value is stored and written out.
        case TG_DONE: result = VN_DONE; break;
        case TG_CANCEL:
            // Cancel and Restore both go back to the item nearest noneValue; they differ only in
            // the result returned.
            index = VNXClosestIndex(ob, s->noneValue, 1);
            result = VN_CANCEL;
            break;
        case TG_RESTORE: index = VNXClosestIndex(ob, s->noneValue, 1); break;
        // At item 1 of 4, Previous gives 4 with wrap and stays at 1 without; Next at 4 mirrors
        // this. Neither changes the direction that tg_step uses.
        case TG_PREVIOUS:
            index = index - 1 < 1 ? (s->wrap ? count : 1) : index - 1;
            break;
        case TG_NEXT:
            index = index + 1 > count ? (s->wrap ? 1 : count) : index + 1;
            break;
        default: return VN_NOT_HANDLED;
        }
        index = tg_clamp(index, count);
        tg(s, TG_NEW) = index;
        // TG_SHOWN is not touched here: VNtoggleUpdate derives it from s->value, and sees by the
        // difference that a redraw is due.
        s->value = VNXGetIndexedValue(s, index);
        VOevalCtx c = o->gdp->ctx;
        VOinEval(ob, 10, &c, nullptr);
        VOinEval(ob, 2, &c, nullptr);
        // The evaluations may have ended the object, so it is looked up again before its data is
        // used; the result is still reported.
        if (!(o = in_get(ob)) || !o->sdp)
            return result;
        s = o->sdp;
        // Null for an embedded toggle. The value written is that of the item now shown, not
        // s->value itself.
        if (s->dataVar)
            VPvdDValue(s->dataVar, VNXGetIndexedValue(s, (int32_t)tg(s, TG_SHOWN)));
        return result;
    } catch (...) {
        return VN_NOT_HANDLED;
    }
}

void VNtoggleTakeData(VOhandle ob)
{
    VNXTakeData(ob);
}

void VNtoggleDataReset(VOhandle ob)
{
    VNXDataReset(ob);
}

void VNtoggleUserEcho(VOhandle ob, int32_t reason, int32_t result)
{
    VNXUserEcho(ob, reason, result);
}

// Also run by the guard in VNtoggleSetup on an object only partly set up. Each handle is therefore
// tested before its release and zeroed after it, so a second run finds nothing to release.
void VNtoggleCleanup(VOhandle ob)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp)
            return;
        SDP *s = o->sdp;
        in_release_ref_transform(o);
        if (s->itemAreas)
            VOdqDereference(s->itemAreas);
        s->itemAreas = 0;
        if (s->itemInstances)
            VOdqDereference(s->itemInstances);
        s->itemInstances = 0;
        if (VOhandle layout = (VOhandle)tg(s, TG_LAYOUT))
            VOobDereference(layout);
        tg(s, TG_LAYOUT) = 0;
        s->itemStrings = nullptr;   /* the technique's */
        s->itemValues = nullptr;
        VNXDeleteAllChildren(ob);
    } catch (...) {
    }
}

// Empty because VNtoggleCleanup already gives back what setup made.
void VNtoggleFreeData(VOhandle) {}

QN_END_DECLS

namespace {

// Fills the graph-name table's rows of the two class words when the
// library loads, so views naming them find the class.
[[maybe_unused]] const bool tg_registered = [] {
    // Passes the address of the function pointer variable, not the function. The variable has a
    // constant initialiser, so it is set before this code runs at load time.
    VI_register_builtin_graph("VNtoggle", &VNtoggle);
    VI_register_builtin_graph("VNobjtoggle", &VNobjtoggle);
    return true;
}();

} // namespace
