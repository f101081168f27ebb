/* The menu and multiplexor classes (VNmenu, VNobjmenu, VNmulti,
 * VNmultiplexor): one implementation whose instance is a menu (the picked
 * item's value goes to the data variable) or, when the technique's
 * interaction is a multiplexor word, a list of embedded input objects of
 * which the picked one is shown in "Input.area". VOinEval (inobject.cpp)
 * runs the methods; templates, drawing and values go through qn_vnx.h. */
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "input_internal.h"
#include "qn_color.h"
#include "qn_combiner.h"
#include "qn_config.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_error.h"
#include "qn_evreq.h"
#include "qn_graphics.h"
#include "qn_grlocator.h"
#include "qn_location.h"
#include "qn_menu.h"
#include "qn_memory.h"
#include "qn_objutil.h"
#include "qn_prim.h"
#include "qn_symbols.h"
#include "qn_transform.h"
#include "qn_vardesc.h"
#include "qnkit/core/core_internal.h"

struct DRAWPORT;

namespace {

// These words serve as the class name stored in the specific part, as the word checked against
// "VNtype.flag" and as the word passed with error messages. VNmenuShownIndex and VNmenuDefaultBox
// compare the stored name with them before they trust the class words.
const char *const mn_menu_word = "VNmenu";
const char *const mn_multi_word = "VNmulti";

/* Configuration key of QNPOST90SCROLLING in VUconfigOut. */
constexpr int kPost90Scrolling = 56;

/* The class's own words of the specific part. */
enum MnWord {
    // The value is chosen in mn_setup from the kind of prototype found and decides how a slot is
    // posted, drawn and labelled. Button items have no requests of their own here; their picks
    // arrive as child messages in VNmenuInput.
    MN_MODE,        /* 0 text items, 1 object items, 2 button items */
    MN_ALLCLONED,   /* one instance per item, else one per slot */
    MN_SCROLLING,   /* Up, Down and the scroll bar move the list */
    MN_INCREMENT,   /* the bits of a double */
    MN_AREA,        /* clone of "Status.area" or "Input.area" (referenced), or 0 */
    MN_TEXT,        /* clone of "Status.text" (referenced), or 0 */
    MN_LAYOUT,      /* "Layout.area" (referenced), or 0 */
    MN_LEAVE,       /* the leave request, or 0 */
    MN_SLIDER,      /* "Slider.flag" */
    MN_MULTI,       /* 1 in multiplexor mode */
    // This is the row that carries the mark, which can differ from shownHighlight: when the
    // pointer leaves a menu that doesn't keep its highlight, this goes to 0 while shownHighlight
    // still names the last picked item.
    MN_SHOWN,       /* shown index, 1-based, 0 none */
    MN_NEW,         /* new index */
    MN_LEFT,        /* default look: menu left, top, row width, row height (double bits) */
    MN_TOP,
    MN_ROWW,
    MN_ROWH
};
enum { MN_TEXTS = 0, MN_OBJECTS = 1, MN_BUTTONS = 2 };
// The labels are split into bands. Fixed labels lie below 10000, highlight labels are 10001 to
// 20000 and select labels start at 20001, so VNmenuInput can tell them apart by size alone.
// MN_COMPLETED and MN_SET_VALUE are message codes and are not compared with labels.
enum { MN_DONE = 1, MN_CANCEL = 2, MN_RESTORE = 3, MN_SCROLL = 5, MN_UP = 6, MN_DOWN = 7,
       MN_CHILD_SELECT = 1002, MN_LEAVE_LABEL = 1003, MN_HIGHLIGHT = 10000, MN_SELECT = 20000,
       MN_BUTTON_ITEM = 26, MN_COMPLETED = 106, MN_SET_VALUE = 27 };

/* The template's named objects while bound (one bind at a time: the
 * toolkit runs on one thread). Deques come from the "%d" patterns. */
struct MnBound {
    // Apart from the deques, these handles are held without a reference and are simply forgotten
    // by mn_release_bound. Whatever must outlive the bind is cloned or referenced into the
    // specific part by mn_setup.
    VOhandle layout, restoreArea, doneArea, cancelArea, upArea, downArea;
    VOhandle itemAreas, inputArea, statusArea, statusText, scrollArea, scrollObject;
    VOhandle restoreText, restoreButton, doneText, doneButton, cancelText, cancelButton;
    VOhandle upText, upButton, downText, downButton, inputAreaText;
    VOhandle itemTexts, itemObjects, itemButtons;       /* "Layout.area" */
    VOhandle objTexts, objObjects, objButtons;          /* "Objects.area" */
    VOhandle postType, poll, status, space, echo, slider, increment, type;   /* "Flags.area" */
};
// mn_setup and VNmenuDraw both fill this through mn_bind and read it through helpers such as
// mn_draw_buttons, so those helpers only work between mn_bind and mn_release_bound.
MnBound mn_bound = {};

// One row per control button. Pointers to members let the table stay constant while
// mn_draw_buttons looks up the handles of whichever template is bound at the time.
struct MnButton {
    VOhandle MnBound::*area;
    VOhandle MnBound::*text;
    VOhandle MnBound::*button;
    int32_t label;
    int32_t keyType;
};
constexpr MnButton mn_buttons[] = {
    {&MnBound::doneArea, &MnBound::doneText, &MnBound::doneButton, MN_DONE, VUER_DONE_KEYS},
    {&MnBound::cancelArea, &MnBound::cancelText, &MnBound::cancelButton, MN_CANCEL, VUER_CANCEL_KEYS},
    {&MnBound::restoreArea, &MnBound::restoreText, &MnBound::restoreButton, MN_RESTORE, VUER_RESTORE_KEYS},
    {&MnBound::upArea, &MnBound::upText, &MnBound::upButton, MN_UP, 0},
    {&MnBound::downArea, &MnBound::downText, &MnBound::downButton, MN_DOWN, 0},
};

// The bound fields that hold a counted reference. A new "%d" pattern field in MnBound must be
// listed here too, or mn_release_bound will clear its handle without giving the reference back.
constexpr VOhandle MnBound::*mn_deques[] = {&MnBound::itemAreas,   &MnBound::itemTexts,  &MnBound::itemObjects,
                                            &MnBound::itemButtons, &MnBound::objTexts,   &MnBound::objObjects,
                                            &MnBound::objButtons};

/* The scroll bar's reports that move the list. */
bool mn_scroll_report(int32_t code)
{
    static constexpr int32_t codes[] = {106, 105, 2, 3, 6, 7};
    for (int32_t c : codes)
        if (c == code)
            return true;
    return false;
}

// Returns a reference, so the same call reads and assigns a word. The words that hold doubles must
// go through mn_double and mn_set_double instead, because a plain assignment would store an
// integer's bits.
intptr_t &mn(SDP *s, MnWord w)
{
    return s->classWords[w];
}

double mn_double(SDP *s, MnWord w)
{
    // The bits are copied, not converted: a cast of the word would turn the bit pattern into a
    // huge or meaningless number.
    double d;
    std::memcpy(&d, &s->classWords[w], sizeof d);
    return d;
}

void mn_set_double(SDP *s, MnWord w, double d)
{
    static_assert(sizeof(double) <= sizeof(intptr_t), "a double fits a class word");
    std::memcpy(&s->classWords[w], &d, sizeof d);
}

VOhandle mn_technique(VOhandle ob)
{
    return VOinTechnique(ob, VO_UNSET_COLOR);
}

VOhandle mn_templ(VOhandle ob)
{
    VOhandle t = mn_technique(ob);
    return t ? VOitGetTemplate(t) : 0;
}

// Reads a deque by 1-based index and gives 0 for a null deque or an index out of range. Callers
// rely on this: slot 0 (not shown) and index 0 (nothing picked) can be passed in directly and
// yield no object.
VOhandle mn_entry(VOhandle dq, int32_t i)
{
    if (!dq || i < 1 || i > VOdqSize(dq))
        return 0;
    return (VOhandle)VOdqGetEntry(dq, i);
}

int32_t mn_size(VOhandle dq)
{
    return dq ? VOdqSize(dq) : 0;
}

// Drops the reference held in a class word and zeroes the word, so a second cleanup of the same
// object finds nothing left to release.
void mn_release(intptr_t &word)
{
    if (word)
        VOobDereference((VOhandle)word);
    word = 0;
}

// The mode follows from the technique's interaction alone. Anything other than the two multiplexor
// words, including no technique at all, counts as a menu.
bool mn_is_multi(VOhandle ob)
{
    VOhandle t = mn_technique(ob);
    VNclassFn fn = t ? VOitGetInteraction(t) : nullptr;
    return fn && (fn == VNmulti || fn == VNmultiplexor);
}

/* Whether a listed object's class is a combiner or a multiplexor, by its
 * technique's interaction: a listed object that was never drawn has no
 * class name for the support layer to go by. */
bool mn_is_composite(VOhandle ob)
{
    VOhandle t = mn_technique(ob);
    VNclassFn fn = t ? VOitGetInteraction(t) : nullptr;
    return fn && (fn == VNmulti || fn == VNmultiplexor || fn == VNcombine || fn == VNcombiner);
}

/* The integer part of a new first item, kept inside int32 so that a huge
 * increment or scroll value cannot overflow (the update clamps it). */
int32_t mn_first(double d)
{
    // Written as a negated test so that NaN, which fails every comparison, also takes this branch
    // and never reaches the cast. Ordinary values are cut toward zero: 5.5 gives 5 and -1.5 gives
    // -1.
    if (!(d > -1e9))
        return -1000000000;
    if (d > 1e9)
        return 1000000000;
    return (int32_t)std::trunc(d);
}

// Finds the colour index that wipes an area. When no erase colour is found for the area, the
// object's background index is used.
int32_t mn_erase_index(VOhandle ob, InputObject *o, VOhandle area)
{
    VOhandle c = VNXGetEraseColor(area, (VOhandle)mn(o->sdp, MN_LAYOUT), ob);
    return c ? VOcoIndex(c) : o->gdp->backIndex;
}

/* A transform with one reference: the placement followed by the reference
 * transform (the placement released). */
VOhandle mn_then_ref(VOhandle placement, VOhandle ref)
{
    // Without a reference transform the placement itself is handed back, still holding its
    // reference, so the caller dereferences the result once in either case.
    if (!ref)
        return placement;
    VOhandle both = VOxfReference(VOxfCatCreate(placement, ref));
    VOxfDereference(placement);
    return both;
}

/* The slot (1-based) of an item, or 0 when it is not shown. */
int32_t mn_slot(const SDP *s, int32_t item)
{
    // With firstShown 4 and three visible slots, item 4 is in slot 1 and item 6 in slot 3, while
    // items 3 and 7 come out as 0 and 4 and are reported as not shown.
    int32_t slot = item - s->firstShown + 1;
    return item >= 1 && slot >= 1 && slot <= s->visibleSlots ? slot : 0;
}

void mn_release_bound()
{
    // The null test allows this to run at any time, also when nothing is bound. mn_bind calls it
    // first, so a bind left over from an earlier object never leaks its deques.
    for (VOhandle MnBound::*d : mn_deques)
        if (mn_bound.*d)
            VOdqDereference(mn_bound.*d);
    mn_bound = MnBound{};
}

/* Binds the template's flags and "Layout.area" objects. 0 (and the error
 * posted) when the type flag names another class; 1 otherwise, also
 * without a template. With decorations, the unbound objects of the layout
 * are collected into a new deque. */
int32_t mn_bind(VOhandle ob, VOhandle *decorations)
{
    mn_release_bound();
    if (decorations)
        *decorations = 0;
    VOhandle templ = mn_templ(ob);
    if (!templ)
        return 1;
    MnBound &b = mn_bound;
    VNXtod flags[] = {
        {"PostType.flag", &b.postType, 0, 0}, {"Poll.flag", &b.poll, 0, 0},
        {"Status.flag", &b.status, 0, 0},     {"Space.flag", &b.space, 0, 0},
        {"Echo.flag", &b.echo, 0, 0},         {"Slider.flag", &b.slider, 0, 0},
        {"Increment.flag", &b.increment, 0, 0}, {"VNtype.flag", &b.type, 0, 0},
        {nullptr, nullptr, 0, 0},
    };
    VNXExtractObjects(templ, "Flags.area", flags, nullptr);
    bool multi = mn_is_multi(ob);
    // Only the setup call, which passes no decorations, checks the type. Drawing happens after a
    // setup that has already accepted the template.
    if (!decorations && !VNXCheckTemplateType(b.type, multi ? mn_multi_word : mn_menu_word)) {
        VEerrsignal(VE_SEVERE, 24,
                    multi ? "Supplied template is not a multiplexor template. Check VNtype.flag."
                          : "Supplied template is not a menu template. Check VNtype.flag",
                    multi ? mn_multi_word : mn_menu_word);
        return 0;
    }
    // Objects matched by a row here stay out of the decorations. A newly supported template object
    // needs its own row, otherwise VNmenuDraw would evaluate it as a plain decoration.
    VNXtod layout[] = {
        {"Layout.area", &b.layout, 0, 0},         {"Restore.area", &b.restoreArea, 0, 0},
        {"Done.area", &b.doneArea, 0, 0},         {"Cancel.area", &b.cancelArea, 0, 0},
        {"Up.area", &b.upArea, 0, 0},             {"Down.area", &b.downArea, 0, 0},
        {"Item_%d.area", &b.itemAreas, 0, 0},     {"Input.area", &b.inputArea, 0, 0},
        {"Status.area", &b.statusArea, 0, 0},     {"Status.text", &b.statusText, 0, 0},
        {"Scroll.area", &b.scrollArea, 0, 0},     {"Scroll.object", &b.scrollObject, 0, 0},
        {"Restore.text", &b.restoreText, 0, 0},   {"Restore.button", &b.restoreButton, 0, 0},
        {"Done.text", &b.doneText, 0, 0},         {"Done.button", &b.doneButton, 0, 0},
        {"Cancel.text", &b.cancelText, 0, 0},     {"Cancel.button", &b.cancelButton, 0, 0},
        {"Up.text", &b.upText, 0, 0},             {"Up.button", &b.upButton, 0, 0},
        {"Down.text", &b.downText, 0, 0},         {"Down.button", &b.downButton, 0, 0},
        {"Input_area.text", &b.inputAreaText, 0, 0}, {"Item_%d.text", &b.itemTexts, 0, 0},
        {"Item_%d.object", &b.itemObjects, 0, 0}, {"Item_%d.button", &b.itemButtons, 0, 0},
        {nullptr, nullptr, 0, 0},
    };
    VNXExtractObjects(templ, "Layout.area", layout, decorations);
    // "Objects.area" is searched only when the layout holds no item of any kind. The source
    // matters later: layout items already sit in their slots, while items from "Objects.area" have
    // to be moved into them.
    if (!mn_size(b.itemTexts) && !mn_size(b.itemObjects) && !mn_size(b.itemButtons)) {
        VNXtod objects[] = {
            {"Item_%d.text", &b.objTexts, 0, 0},
            {"Item_%d.object", &b.objObjects, 0, 0},
            {"Item_%d.button", &b.objButtons, 0, 0},
            {nullptr, nullptr, 0, 0},
        };
        VNXExtractObjects(templ, "Objects.area", objects, nullptr);
    }
    return 1;
}

/* Reads the flags bound by mn_bind into the specific part. */
void mn_read_flags(SDP *s)
{
    const MnBound &b = mn_bound;
    s->postByObject = VNXGetTwoStateFlag(b.postType, ": *Object", nullptr, 1, 0, 0) == 1;
    s->poll = (uint8_t)VNXGetTwoStateFlag(b.poll, nullptr, nullptr, 1, 0, 1);
    s->status = (uint8_t)VNXGetTwoStateFlag(b.status, nullptr, nullptr, 1, 0, 0);
    s->keepOnLeave = (uint8_t)VNXGetTwoStateFlag(b.space, nullptr, nullptr, 0, 1, 1);
    // Outline echo is the default. A fill echo replaces it, and the "None" form clears the outline
    // and the style, leaving no mark at all. Fill is tested first, so it wins.
    s->echoOutline = 1;
    s->echoFill = 0;
    s->echoStyle = 1;
    if (b.echo) {
        if (VNXGetTwoStateFlag(b.echo, ": *Fill", nullptr, 1, 0, 0) == 1) {
            s->echoOutline = 0;
            s->echoFill = 1;
        } else if (VNXGetTwoStateFlag(b.echo, ": *None", nullptr, 1, 0, 0) == 1) {
            s->echoOutline = 0;
            s->echoStyle = 0;
        }
    }
    // Slider buttons force status on, whatever "Status.flag" said, because the next test reads
    // s->status.
    mn(s, MN_SLIDER) = VNXGetTwoStateFlag(b.slider, nullptr, nullptr, 1, 0, 0) == 1;
    if (mn(s, MN_SLIDER))
        s->status = 1;
    // The highlight may be dropped on leaving only when polling is on and status is off. In every
    // other combination keepOnLeave becomes 1, and mn_post_leave then posts nothing.
    if (!(s->poll && !s->status))
        s->keepOnLeave = 1;
    mn_set_double(s, MN_INCREMENT, 1.0);
    if (b.increment) {
        // The number is read after the first colon of the flag's text, so a text ending in ": 2.5"
        // gives a step of 2.5. Text after the number is ignored, and without a colon or number the
        // step stays 1.
        const char *text = VNXGetString(b.increment);
        const char *colon = text ? std::strchr(text, ':') : nullptr;
        if (colon) {
            char *end = nullptr;
            // strtod sets errno on a range error but does not clear it on success, so an old value
            // would otherwise make a good number look bad. "1e999" sets it and leaves the step at
            // 1.
            errno = 0;
            double d = std::strtod(colon + 1, &end);
            /* Only a finite number that was read changes the step. */
            if (end != colon + 1 && errno == 0 && std::isfinite(d))
                mn_set_double(s, MN_INCREMENT, d);
        }
    }
}

DRAWPORT *mn_drawport(GDP *g)
{
    return reinterpret_cast<DRAWPORT *>((uintptr_t)g->ctx.viewport);
}

/* Posts the two leave requests over the clip rectangle; the second (the
 * outside one) is kept, inactive until an item is highlighted. */
void mn_post_leave(VOhandle ob)
{
    InputObject *o = in_get(ob);
    if (!o || !o->sdp || !o->gdp || o->sdp->keepOnLeave || mn(o->sdp, MN_MODE) == MN_BUTTONS)
        return;
    GDP *g = o->gdp;
    VUerRectEdgeDpPost(ob, nullptr, nullptr, 0, g->clipBox, 1, nullptr, MN_LEAVE_LABEL, mn_drawport(g), g->clipBox);
    VUerRequest *leave =
        VUerRectEdgeDpPost(ob, nullptr, nullptr, 0, g->clipBox, 0, nullptr, MN_LEAVE_LABEL, mn_drawport(g), g->clipBox);
    // The object is fetched again after calls that may run other code, and a null result means it
    // can no longer be used. The same pattern is repeated throughout; pointers taken before such a
    // call should not be carried across it.
    if ((o = in_get(ob)) && o->sdp) {
        mn(o->sdp, MN_LEAVE) = (intptr_t)leave;
        if (leave)
            VUerDeactivate(leave);
    }
}

// Draws the control buttons and then the scroll bar of the bound template. The object is looked up
// again before each button, since drawing one may take the object away.
void mn_draw_buttons(VOhandle ob)
{
    for (const MnButton &b : mn_buttons) {
        if (!in_get(ob))
            return;
        VNXDrawButton(ob, mn_bound.*b.area, mn_bound.*b.text, mn_bound.*b.button, b.label, b.keyType, 0);
    }
    // "Scroll.object" is embedded only when it is an input object. Anything else bound under that
    // name is left alone.
    VOhandle bar = mn_bound.scrollObject;
    if (!in_get(ob) || !bar || VOobType(bar) != VO_INPUT)
        return;
    double first = 1, range = 1, third = 1, fourth = 0;
    VNXGetScrollInfo(ob, &first, &range, &third, &fourth);
    VNXDrawEmbedded(ob, mn_bound.scrollArea, bar, MN_SCROLL, 0, mn_first(range), 1);
}

/* The three requests of one slot: highlight (poll only), select by the
 * done keys and by the select keys. */
void mn_post_slot(VOhandle ob, const double *rect, VOhandle instance, int32_t k, bool poll)
{
    InputObject *o = in_get(ob);
    if (!o || !o->gdp || !o->sdp)
        return;
    GDP *g = o->gdp;
    SDP *s = o->sdp;
    const char *keys[3] = {nullptr, VNXGetKeys(ob, VUER_DONE_KEYS), VNXGetKeys(ob, VUER_SELECT_KEYS)};
    int32_t labels[3] = {MN_HIGHLIGHT + 1 + k, MN_SELECT + 1 + k, MN_SELECT + 1 + k};
    // Requests follow the outline of the instance only for object items with an instance to test
    // against. Text items, and slots without an instance, always use the rectangle.
    bool byObject = s->postByObject && mn(s, MN_MODE) != MN_TEXTS && instance;
    for (int32_t i = poll ? 0 : 1; i < 3; i++) {
        // A request for a key set that isn't defined is skipped. The highlight request at index 0
        // has no keys by design and is posted whenever poll is set.
        if (i > 0 && !keys[i])
            continue;
        if (byObject)
            VUerObjectEdgeDpPost(ob, nullptr, nullptr, 0, instance, s->refTransform, 1, keys[i], labels[i],
                                 mn_drawport(g), g->clipBox);
        else
            VUerRectEdgeDpPost(ob, nullptr, nullptr, 0, rect, 1, keys[i], labels[i], mn_drawport(g), g->clipBox);
        if (!(o = in_get(ob)) || !o->gdp)
            return;
    }
}

// Setup calls this once, and scrolling doesn't post again. The labels therefore name slots, not
// items, and VNmenuInput adds firstShown when a request comes in.
void mn_post_items(VOhandle ob)
{
    InputObject *o = in_get(ob);
    if (!o || !o->sdp || !o->gdp || mn(o->sdp, MN_MODE) == MN_BUTTONS)
        return;
    for (int32_t k = 0;; k++) {
        if (!(o = in_get(ob)) || !o->sdp || !o->gdp || k >= o->sdp->visibleSlots)
            return;
        SDP *s = o->sdp;
        VOhandle area = mn_entry(s->itemAreas, k + 1);
        if (!area)
            continue;
        double rect[4], probe[4];
        VNXGetRectangle(area, s->refTransform, rect);
        // A slot wholly outside the clip gets no requests. The loop goes on to the next slot, so
        // the labels of later slots keep their numbers.
        if (!VOuVpIntersect(rect, o->gdp->clipBox, probe))
            continue;
        VOhandle inst = mn_entry(s->itemInstances, mn(s, MN_ALLCLONED) ? k + s->firstShown : k + 1);
        mn_post_slot(ob, rect, inst, k, s->poll != 0);
    }
}

/* ---- The default look (a menu without a template) ---- */

/* Row k (from 0) of the default look, in screen coordinates. */
void mn_default_row(SDP *s, int32_t k, double *rect)
{
    // Rows are h units high and adjoin without overlap. With left 100, top 200, w 50 and h 12, row
    // 0 covers y 190 to 201 and row 1 covers y 178 to 189, both from x 101 to 150.
    double left = mn_double(s, MN_LEFT), top = mn_double(s, MN_TOP);
    double w = mn_double(s, MN_ROWW), h = mn_double(s, MN_ROWH);
    rect[0] = left + 1;
    rect[2] = left + w;
    rect[3] = top + 1 - k * h;
    rect[1] = rect[3] - (h - 1);
}

/* Measures the rows, places the menu at the cursor inside the object box,
 * narrows the clip to it and posts the rows' requests. */
void mn_default_setup(VOhandle ob)
{
    InputObject *o = in_get(ob);
    if (!o || !o->sdp || !o->gdp)
        return;
    SDP *s = o->sdp;
    GDP *g = o->gdp;
    int cw = 0, ch = 0;
    GRg_ch_size(&cw, &ch);
    // Rows are measured at the same character size that mn_default_draw_row later draws with; a
    // change to one without the other would make the text miss its row. The caller's size is put
    // back after the loop.
    GRch_size(2, 2);
    double widest = 0, height = 0;
    for (int32_t i = 0; i < s->itemCount; i++) {
        double w = 0, h = 0;
        // A missing string is measured as empty but still counts as a row, so row numbers stay
        // equal to item numbers.
        GRtextsize(s->itemStrings && s->itemStrings[i] ? s->itemStrings[i] : "", &w, &h);
        widest = w > widest ? w : widest;
        height = h > height ? h : height;
    }
    GRch_size(cw, ch);
    // With a widest text of 60, a height of 10 and 5 items, the rows are 64 wide and 12 high and
    // the menu is 60 high.
    double rowW = widest + 4, rowH = height + 2, total = rowH * s->itemCount;
    /* The driver writes one status byte; the word around it keeps a wider
     * write off the stack beyond it. */
    intptr_t pollWord = 0;
    // Starts at the upper left corner of the object box, which remains the menu's place if the
    // driver reports no position.
    GRpoint at = {g->screenBox[0], g->screenBox[3]};
    GRcr_status(reinterpret_cast<uint8_t *>(&pollWord), &at, 0);
    double left = at.x, top = at.y;
    const double *box = g->screenBox;
    // The right edge is corrected before the left and the bottom before the top, so a menu too
    // large for the box keeps its upper left corner inside. In a box from 0 to 100, a width of 64
    // at x 50 moves to 36; a width of 120 first gives -20 and then 0.
    if (left + rowW > box[2])
        left = box[2] - rowW;
    if (left < box[0])
        left = box[0];
    if (top - total < box[1])
        top = box[1] + total;
    if (top > box[3])
        top = box[3];
    mn_set_double(s, MN_LEFT, left);
    mn_set_double(s, MN_TOP, top);
    mn_set_double(s, MN_ROWW, rowW);
    mn_set_double(s, MN_ROWH, rowH);
    double menu[4] = {left, top - total, left + rowW, top}, clip[4];
    if (VOuVpIntersect(g->clipBox, menu, clip))
        std::memcpy(g->clipBox, clip, sizeof clip);
    else
        s->collapsed = 1;
    // Posted after the clip is narrowed, so that leaving means leaving the menu and not the larger
    // object box.
    mn_post_leave(ob);
    for (int32_t k = 0;; k++) {
        if (!(o = in_get(ob)) || !o->sdp || !o->gdp || k >= o->sdp->itemCount)
            break;
        double rect[4], probe[4];
        mn_default_row(o->sdp, k, rect);
        if (!VOuVpIntersect(rect, o->gdp->clipBox, probe))
            continue;
        // Highlight requests are posted here regardless of s->poll, which mn_setup sets to 0 for
        // the default look.
        mn_post_slot(ob, rect, 0, k, true);
    }
    if (!(o = in_get(ob)) || !o->gdp)
        return;
    // Cancel covers the whole menu and comes after the rows. Without cancel keys it is not posted.
    if (const char *cancel = VNXGetKeys(ob, VUER_CANCEL_KEYS))
        VUerRectEdgeDpPost(ob, nullptr, nullptr, 0, o->gdp->clipBox, 1, cancel, MN_CANCEL, mn_drawport(o->gdp),
                           o->gdp->clipBox);
}

/* Draws row item (1-based) of the default look, inverted when marked. */
void mn_default_draw_row(VOhandle ob, int32_t item, bool marked)
{
    InputObject *o = in_get(ob);
    if (!o || !o->sdp || !o->gdp || item < 1 || item > o->sdp->itemCount)
        return;
    SDP *s = o->sdp;
    GDP *g = o->gdp;
    double rect[4], clipped[4];
    mn_default_row(s, item - 1, rect);
    if (!VOuVpIntersect(rect, g->clipBox, clipped))
        return;
    // Marking swaps the foreground and background indexes, so drawing the same row unmarked fully
    // undoes the mark.
    int32_t fore = marked ? g->backIndex : g->foreIndex;
    int32_t back = marked ? g->foreIndex : g->backIndex;
    VNXDrawRect(back, rect, g->clipBox, g->ctx.obscure);
    // The driver's colours and character size are global state. They are saved here and restored
    // after the text so that other drawing isn't affected.
    int oldFore = 0, oldBack = 0, cw = 0, ch = 0;
    GRg_color(&oldFore);
    GRg_backcolor(&oldBack);
    GRg_ch_size(&cw, &ch);
    GRcolor(fore);
    GRbackcolor(back);
    GRch_size(2, 2);
    GRpoint p = {mn_double(s, MN_LEFT) + 2, rect[1] + 1};
    GRmove(&p);
    if (s->itemStrings && s->itemStrings[item - 1])
        GRtext(s->itemStrings[item - 1]);
    GRch_size(cw, ch);
    GRcolor(oldFore);
    GRbackcolor(oldBack);
}

/* ---- Template items ---- */

/* The instance drawn for item i in slot s, and the transform that places
 * it (one reference for the caller). */
VOhandle mn_instance(SDP *s, int32_t item, int32_t slot, VOhandle *placed)
{
    bool all = mn(s, MN_ALLCLONED) != 0;
    VOhandle inst = mn_entry(s->itemInstances, all ? item : slot);
    VOhandle area = mn_entry(s->itemAreas, slot);
    // With one instance per item, the instance has to be moved to whichever slot shows it now.
    // With one per slot, it already sits in place and only the reference transform applies; an
    // extra reference is taken so that the caller can release the result the same way.
    if (all && inst && area)
        *placed = mn_then_ref(VNXMoveObjToAreaXform(inst, area), s->refTransform);
    else
        *placed = s->refTransform ? VOxfReference(s->refTransform) : 0;
    return inst;
}

void mn_send_button(VOhandle ob, int32_t item, bool on)
{
    // The button's index is sent counted from 0. VNmenuInput adds the 1 back when the button
    // reports.
    VNXSendMessageDown(ob, MN_BUTTON_ITEM, MN_SET_VALUE, item - 1, on ? 1.0 : 0.0, 0);
}

/* Draws a template item, marked or not, when its slot is visible. */
void mn_draw_item(VOhandle ob, int32_t item, bool marked)
{
    InputObject *o = in_get(ob);
    if (!o || !o->sdp || !o->gdp || o->sdp->collapsed)
        return;
    SDP *s = o->sdp;
    GDP *g = o->gdp;
    if (!s->templatePresent) {
        mn_default_draw_row(ob, item, marked);
        return;
    }
    // Callers pass the shown index without testing it: 0 for nothing picked, or an item scrolled
    // out of view, gives slot 0 and draws nothing.
    int32_t slot = mn_slot(s, item);
    if (!slot)
        return;
    int32_t mode = (int32_t)mn(s, MN_MODE);
    if (mode == MN_BUTTONS) {
        // A slider lights all visible buttons from the picked one to the last. With slots 1 to 5
        // and item 3 marked, buttons 3, 4 and 5 go on and 1 and 2 go off, so every visible button
        // gets a message.
        if (mn(s, MN_SLIDER)) {
            int32_t last = s->firstShown + s->visibleSlots - 1;
            for (int32_t i = s->firstShown; i <= last && in_get(ob); i++)
                mn_send_button(ob, i, marked && i >= item);
        } else {
            mn_send_button(ob, item, marked);
        }
        return;
    }
    VOhandle area = mn_entry(s->itemAreas, slot);
    if (!area)
        return;
    double rect[4], probe[4];
    VNXGetRectangle(area, s->refTransform, rect);
    if (!VOuVpIntersect(rect, g->clipBox, probe))
        return;
    VOevalCtx c = g->ctx;
    c.transform = s->refTransform;
    c.clip = g->clipBox;
    int32_t erase = mn_erase_index(ob, o, area);
    // The interior is wiped one unit inside the border because the old content isn't overdrawn
    // completely by a new label. The test below skips areas too small to have an interior.
    if (s->echoFill || mn(s, MN_SCROLLING)) {
        double inner[4] = {rect[0] + 1, rect[1] + 1, rect[2] - 1, rect[3] - 1};
        if (inner[0] <= inner[2] && inner[1] <= inner[3])
            VNXDrawRect(erase, inner, g->clipBox, g->ctx.obscure);
    }
    VOattr own;
    VOobAtGet(area, &own);
    // A mark is drawn with a line width of up to 4. Redrawing the edge unfilled at that width in
    // the erase colour removes an earlier mark before the normal border is drawn.
    if (s->echoOutline) {
        VOattr a = own;
        a.lineWidth = 4;
        a.fillStatus = 'u';
        a.foreground = VNXGetEraseColor(area, (VOhandle)mn(s, MN_LAYOUT), ob);
        if (a.foreground) {
            VOobAtSet(area, &a);
            VOobEval(area, 1, &c, nullptr);
        }
    }
    // An unmarked object item with outline echo doesn't have its area drawn, only wiped; text
    // items and fill echo need the area on every pass.
    if (marked || mode == MN_TEXTS || s->echoFill) {
        VOattr a = own;
        // The mark must differ from the area's own border: a width of 1 or 2 is raised to 4, while
        // a width of 3 or more is drawn as 1.
        if (marked && s->echoOutline)
            a.lineWidth = own.lineWidth < 3 ? 4 : 1;
        if (marked && s->echoFill)
            a.fillStatus = own.fillStatus == 'f' ? 'u' : 'f';
        VOobAtSet(area, &a);
        VOobEval(area, 1, &c, nullptr);
    }
    // The area clone is used for every later draw. Without this reset, the marked attributes would
    // be read back as its own next time and the mark would stick or invert. It comes before the
    // object check so that it runs on both paths.
    VOobAtSet(area, &own);
    if (!(o = in_get(ob)) || !o->sdp || !o->gdp)
        return;
    s = o->sdp;
    VOhandle placed = 0;
    VOhandle inst = mn_instance(s, item, slot, &placed);
    if (inst) {
        c.transform = placed;
        VOattr saved;
        VOobAtGet(inst, &saved);
        if (mode == MN_TEXTS) {
            if (s->echoFill) {
                VOattr a = saved;
                if (VOhandle e = VNXGetEraseColor(area, (VOhandle)mn(s, MN_LAYOUT), ob))
                    a.background = e;
                VOobAtSet(inst, &a);
            }
            // The label is set just before the instance is evaluated, because a per-slot text
            // instance is reused for different items as the list scrolls.
            VNXSetFitLabel(area, rect, inst, s->refTransform, placed, VNXGetLabel(s, item, inst));
        }
        VOobEval(inst, 1, &c, nullptr);
        if (mode == MN_TEXTS && s->echoFill)
            VOobAtSet(inst, &saved);
    }
    if (placed)
        VOxfDereference(placed);
}

/* The status area of a menu or the input area of a multiplexor. */
void mn_draw_status(VOhandle ob, bool full, bool changed, bool update)
{
    InputObject *o = in_get(ob);
    if (!o || !o->sdp || !o->gdp || o->sdp->collapsed)
        return;
    SDP *s = o->sdp;
    GDP *g = o->gdp;
    VOhandle area = (VOhandle)mn(s, MN_AREA);
    if (!area)
        return;
    double rect[4], probe[4];
    VNXGetRectangle(area, s->refTransform, rect);
    if (!VOuVpIntersect(rect, g->clipBox, probe))
        return;
    // VNmenuUpdate copies newHighlight to shownHighlight only after this call. During an update
    // the new item is therefore in newHighlight, and shownHighlight still names the old one that
    // has to be erased below.
    int32_t item = update ? s->newHighlight : s->shownHighlight;
    bool multi = mn(s, MN_MULTI) != 0;
    // Nothing is erased on a full draw. On a change, a multiplexor erases the previously shown
    // child itself, while a menu wipes the area's rectangle.
    if (changed && !full) {
        if (multi) {
            if (VOhandle old = mn_entry(s->embedded, s->shownHighlight))
                VOinErase(old);
        } else {
            VNXDrawRect(mn_erase_index(ob, o, area), rect, g->clipBox, g->ctx.obscure);
        }
    }
    if (!(o = in_get(ob)) || !o->sdp || !o->gdp)
        return;
    s = o->sdp;
    g = o->gdp;
    VOevalCtx c = g->ctx;
    c.transform = s->refTransform;
    c.clip = g->clipBox;
    if (multi) {
        VOhandle child = mn_entry(s->embedded, item);
        if (!child)
            return;
        if (full) {
            VOinDraw(child, &c);
        } else if (changed) {
            VOinDraw(child, &c);
        } else if (!VOinTakeInput(ob)) {
            VOinEval(child, 3, &c, nullptr);
        }
        return;
    }
    int32_t mode = (int32_t)mn(s, MN_MODE);
    VOhandle text = (VOhandle)mn(s, MN_TEXT);
    // An item scrolled out of view has no slot, so the first slot's area stands in for finding the
    // erase colour.
    VOhandle slotArea = mn_entry(s->itemAreas, mn_slot(s, item) ? mn_slot(s, item) : 1);
    VOattr own;
    VOobAtGet(area, &own);
    if (s->echoFill || (!text && mode == MN_TEXTS)) {
        VOattr a = own;
        if (VOhandle e = VNXGetEraseColor(slotArea, (VOhandle)mn(s, MN_LAYOUT), ob))
            a.foreground = e;
        VOobAtSet(area, &a);
    }
    VOobEval(area, 1, &c, nullptr);
    VOobAtSet(area, &own);
    // With nothing picked, or with button items, the status area has been redrawn empty and no
    // content follows.
    if (item < 1 || mode == MN_BUTTONS)
        return;
    // The template's status text is preferred. Otherwise the item's own instance is borrowed, and
    // a per-slot instance exists only while the item is visible, so a picked item that is scrolled
    // away leaves the area empty.
    VOhandle shown = text ? text : mn_entry(s->itemInstances, mn(s, MN_ALLCLONED) ? item : mn_slot(s, item));
    if (!shown)
        return;
    VOhandle placed = mn_then_ref(VNXMoveObjToAreaXform(shown, area), s->refTransform);
    VOattr saved;
    VOobAtGet(shown, &saved);
    // Object items are shown as they are. Only text, either the status text or a text item, gets a
    // background and a fitted label.
    if (mode != MN_OBJECTS || text) {
        VOattr a = saved;
        if (VOhandle e = VNXGetEraseColor(area, (VOhandle)mn(s, MN_LAYOUT), ob))
            a.background = e;
        VOobAtSet(shown, &a);
        VNXSetFitLabel(area, rect, shown, s->refTransform, placed, VNXGetLabel(s, item, shown));
    }
    c.transform = placed;
    VOobEval(shown, 1, &c, nullptr);
    // The object shown here may be the same instance the list draws, so its attributes must be put
    // back or the list would pick up the status area's background.
    VOobAtSet(shown, &saved);
    VOxfDereference(placed);
}

/* Redraws the visible slots, marking the one holding the shown index. */
void mn_draw_slots(VOhandle ob)
{
    InputObject *o = in_get(ob);
    if (!o || !o->sdp || !o->gdp)
        return;
    bool buttons = o->sdp->templatePresent && mn(o->sdp, MN_MODE) == MN_BUTTONS;
    if (buttons && !VOinFullDraw(ob))
        VNXEvalChildren(ob, 2, -1, -1, 5);
    for (int32_t slot = 1;; slot++) {
        if (!(o = in_get(ob)) || !o->sdp)
            return;
        SDP *s = o->sdp;
        if (slot > s->visibleSlots)
            break;
        int32_t item = s->firstShown + slot - 1;
        // Stops when the items run out before the slots do.
        if (item > s->itemCount)
            break;
        bool marked = item == (int32_t)mn(s, MN_SHOWN);
        if (buttons)
            VNXDrawMenuButton(ob, item, marked ? 1 : 0);
        else
            mn_draw_item(ob, item, marked);
    }
    // While the scroll bar's own report is being handled, its value isn't sent back to it.
    // VNmenuInput sets scrollReport for that time and clears it at the end.
    if (!(o = in_get(ob)) || !o->gdp || !o->sdp || o->gdp->scrollReport || !o->sdp->templatePresent)
        return;
    double first = 1, range = 1, third = 1, fourth = 0;
    VNXGetScrollInfo(ob, &first, &range, &third, &fourth);
    // The bar's value falls as the list moves down. With a range of 10, first item 1 is sent as 10
    // and first item 4 as 7; the MN_SCROLL case in VNmenuInput does the reverse.
    VNXSendMessageDown(ob, MN_SCROLL, MN_SET_VALUE, 0, range - o->sdp->firstShown + 1, 0);
}

/* The parts of setup after the mode is known; 0 on failure (posted). */
int32_t mn_setup(VOhandle ob)
{
    InputObject *o = in_get(ob);
    if (!o || !o->sdp || !o->gdp)
        return 0;
    SDP *s = o->sdp;
    GDP *g = o->gdp;
    bool multi = mn_is_multi(ob);
    const char *word = multi ? mn_multi_word : mn_menu_word;
    s->className = word;
    mn(s, MN_MULTI) = multi;
    void *list = nullptr;
    int32_t listed = 0;
    if (!VNXitGetList(ob, &list, &listed))
        return 0;
    // For a menu the list is an array of strings that stays the technique's and is never freed
    // here. For a multiplexor the same pointer holds object handles and is read further down.
    if (!multi)
        s->itemStrings = static_cast<char **>(list);
    float *values = nullptr;
    int32_t nvalues = 0;
    VOitGetListValues(mn_technique(ob), &values, &nvalues);
    if (!multi) {
        // A menu can't be set up without a variable list. A multiplexor may have none, so its data
        // variable is looked up later and can be null.
        VDP **vars = VNXGetVarList(ob);
        if (!vars)
            return 0;
        s->dataVar = vars[0];
    }
    mn(s, MN_MODE) = MN_TEXTS;
    mn(s, MN_ALLCLONED) = 0;
    mn_set_double(s, MN_INCREMENT, 1.0);
    mn(s, MN_SHOWN) = mn(s, MN_NEW) = 0;

    VOhandle templ = mn_templ(ob);
    if (multi && !templ) {
        VEerrsignal(VE_SEVERE, 24, "Template required but missing.", word);
        return 0;
    }
    if (!mn_bind(ob, nullptr))
        return 0;
    MnBound &b = mn_bound;
    if (!(o = in_get(ob)) || !o->sdp || !o->gdp)
        return 0;
    s = o->sdp;
    g = o->gdp;

    if (!templ) {
        /* The default look has no flags: a popup forgets its highlight
         * when the pointer leaves it. */
        s->templatePresent = 0;
        s->poll = 0;
        s->status = 0;
        s->keepOnLeave = 0;
        s->postByObject = 0;
        s->echoOutline = 0;
        s->echoFill = 0;
        s->echoStyle = 1;
        mn(s, MN_SLIDER) = 0;
        // Every row is visible in the default look, so slots equal items and the list never
        // scrolls.
        s->itemCount = s->visibleSlots = s->itemStrings ? listed : 0;
        if (s->itemCount <= 0) {
            VEerrsignal(VE_WARNING, 24, "Null or missing list of strings. Check VOitPutList call", word);
            return 0;
        }
        // Values are used only when there are enough for every item. A shorter list is ignored as
        // a whole, with a warning, since reading it by item index would run past its end.
        s->itemValues = values && nvalues >= s->itemCount ? values : nullptr;
        if (values && nvalues > 0 && nvalues < s->itemCount)
            VEerrsignal(VE_WARNING, 19, "Number of values must equal number of options.", word);
        s->firstShown = s->newFirst = 1;
        s->refTransform = VNXCreateRefTransform(0, g->screenBox);
        g->ctx.transform = s->refTransform;
        mn_default_setup(ob);
        return in_get(ob) ? 1 : 0;
    }

    s->templatePresent = 1;
    mn_read_flags(s);
    int32_t mode = MN_TEXTS;
    bool allCloned = false;
    VOhandle protos = 0;
    // Candidates in order of preference; the first non-empty deque supplies all items and the
    // other kinds are ignored. Items from the layout have one instance per slot, those from
    // "Objects.area" one per item.
    const struct {
        VOhandle dq;
        int32_t mode;
        bool all;
    } kinds[] = {{b.itemButtons, MN_BUTTONS, false}, {b.itemObjects, MN_OBJECTS, false},
                 {b.itemTexts, MN_TEXTS, false},     {b.objButtons, MN_BUTTONS, true},
                 {b.objObjects, MN_OBJECTS, true},   {b.objTexts, MN_TEXTS, true}};
    for (const auto &k : kinds)
        if (mn_size(k.dq)) {
            protos = k.dq;
            mode = k.mode;
            allCloned = k.all;
            break;
        }
    int32_t areas = mn_size(b.itemAreas);
    VOhandle own = 0;   /* a deque of our own default text, released below */
    // With slot areas but no item prototypes, a default text is made and cloned for the items. Its
    // temporary deque can be released once the clones exist.
    if (!protos) {
        VOhandle text = VNXCreateDefaultText(ob, 0, 0, multi ? listed : (s->itemStrings ? listed : 0));
        if (text) {
            own = VOdqReference(VOdqCreate(1));
            VOdqAdd(own, 't', (intptr_t)text);
            protos = own;
        }
        allCloned = true;
    }
    int32_t nprotos = mn_size(protos);
    // Objects are counted by their prototypes and texts and buttons by the list. Three text
    // prototypes with seven strings make seven items, but three objects with seven strings make
    // three.
    s->itemCount = (mode == MN_OBJECTS || listed <= 0) ? nprotos : listed;
    if (protos)
        VNXCloneDeque(protos, &s->itemInstances, -1, g->fore, g->back);
    if (own)
        VOdqDereference(own);
    if (!(o = in_get(ob)) || !o->sdp || !o->gdp)
        return 0;
    s = o->sdp;
    g = o->gdp;
    s->visibleSlots = areas < s->itemCount ? areas : s->itemCount;
    if (s->visibleSlots <= 0) {
        VEerrsignal(VE_SEVERE, 24, "No item areas defined.", word);
        return 0;
    }
    VNXCloneDeque(b.itemAreas, &s->itemAreas, s->visibleSlots, g->fore, g->back);
    // A missing configuration value counts as scrolling enabled.
    const auto *post90 = static_cast<const uint8_t *>(VUconfigOut[kPost90Scrolling]);
    bool post90on = !post90 || *post90 != 0;
    // The list scrolls only when items outnumber slots. Objects placed in the layout itself are
    // fixed there and can't move to another slot, so they don't scroll.
    mn(s, MN_SCROLLING) = post90on && s->itemCount > s->visibleSlots && (mode != MN_OBJECTS || allCloned);
    int32_t expected = allCloned ? s->itemCount : s->visibleSlots;
    // Too few prototypes to fill the slots forces one instance per item. With one text prototype,
    // 5 slots and 8 items, 5 were expected and 1 found, so the instances are extended to 8 and
    // moved into their slots when drawn.
    if (nprotos < expected)
        allCloned = true;
    expected = allCloned ? s->itemCount : s->visibleSlots;
    if (s->itemInstances && mn_size(s->itemInstances) != expected)
        VNXFixDequeSize(s->itemInstances, expected);
    mn(s, MN_MODE) = mode;
    mn(s, MN_ALLCLONED) = allCloned;

    s->itemValues = nullptr;
    if (values && nvalues >= s->itemCount)
        s->itemValues = values;
    else if (values && nvalues > 0)
        VEerrsignal(VE_WARNING, 19, "Number of values must equal number of options.", word);
    if (b.layout)
        mn(s, MN_LAYOUT) = (intptr_t)VOobReference(b.layout);
    s->eraseColor = VNXGetEraseColor(0, b.layout, ob);
    s->firstShown = s->newFirst = 1;

    if (multi) {
        VDP **vars = VNXGetVarList(ob);
        s->dataVar = vars && o->nvars > 0 ? vars[0] : nullptr;
        if (b.inputArea)
            mn(s, MN_AREA) = (intptr_t)VOobReference(VNXobClone(b.inputArea));
        double box[4] = {0, 0, 0, 0};
        if (b.inputArea)
            VNXGetRectangleNoOffset(b.inputArea, 0, box);
        s->embedded = VOdqReference(VOdqCreate(listed > 0 ? listed : 1));
        auto *objects = static_cast<const VOhandle *>(list);
        for (int32_t i = 0; i < listed; i++) {
            VOhandle listedOb = objects ? objects[i] : 0;
            // List entries that aren't input objects are passed over without an error.
            if (VOobType(listedOb) != VO_INPUT)
                continue;
            // Nesting is refused before the entry is cloned. The clones made so far stay in
            // s->embedded and are reset by the cleanup that follows a failed setup.
            if (mn_is_composite(listedOb)) {
                VEerrsignal(VE_SEVERE, 23, "Cannot embed Combiner or Multiplexor in a Combiner or Multiplexor",
                            word);
                return 0;
            }
            // The copy is moved into the input area so that the listed object keeps its own
            // position. VNmenuCleanup resets the copies.
            if (VOhandle copy = VOinClone(listedOb)) {
                VNXMoveCtrlPoints(copy, box);
                VOdqAdd(s->embedded, 't', (intptr_t)copy);
            }
        }
        if (!VNXSetupInObj(ob))
            return 0;
    } else {
        if (b.statusArea)
            mn(s, MN_AREA) = (intptr_t)VOobReference(VNXobClone(b.statusArea));
        if (b.statusText)
            mn(s, MN_TEXT) = (intptr_t)VOobReference(VNXobClone(b.statusText));
    }
    if (!(o = in_get(ob)) || !o->sdp || !o->gdp)
        return 0;
    s = o->sdp;
    g = o->gdp;
    // The reference transform has to exist before the posting and drawing below, because slot
    // rectangles and the evaluation context are computed from it.
    s->refTransform = VNXCreateRefTransform(b.layout, g->screenBox);
    g->ctx.transform = s->refTransform;
    mn_post_leave(ob);
    mn_draw_buttons(ob);
    mn_post_items(ob);
    return in_get(ob) ? 1 : 0;
}

} // namespace

QN_BEGIN_DECLS

VNclassFn VNmenu = VNmenuClass;
VNclassFn VNobjmenu = VNobjmenuClass;
// mn_is_multi compares a technique's interaction with this pointer and the next one, so a
// technique must hold one of these values to get multiplexor behaviour.
VNclassFn VNmulti = VNmultiClass;
VNclassFn VNmultiplexor = VNmultiplexorClass;

/* The four classes share one table of methods. */
static VNclass *mn_fill(VNclass *table, VNclass *own)
{
    // Fills the caller's table if there is one, otherwise the class function's static one. The
    // initialiser goes by position, so the methods must stay in the order of VNclass's fields.
    VNclass *t = table ? table : own;
    *t = VNclass{VNmenuSetup,     VNmenuDraw,     VNmenuUpdate,  VNmenuInput,   VNmenuTakeData,
                 VNmenuDataReset, VNmenuUserEcho, VNmenuCleanup, VNmenuFreeData};
    return t;
}

VNclass *VNmenuClass(VNclass *table)
{
    static VNclass own;
    return mn_fill(table, &own);
}

VNclass *VNobjmenuClass(VNclass *table)
{
    static VNclass own;
    return mn_fill(table, &own);
}

VNclass *VNmultiClass(VNclass *table)
{
    static VNclass own;
    return mn_fill(table, &own);
}

VNclass *VNmultiplexorClass(VNclass *table)
{
    static VNclass own;
    return mn_fill(table, &own);
}

int32_t VNmenuSetup(VOhandle ob, VOevalCtx *)
{
    // Exceptions are stopped here, as in the other entry points, so none reaches the caller. This
    // one also drops the bind, which would otherwise keep its deques until the next mn_bind.
    try {
        int32_t ok = mn_setup(ob);
        // Runs on success as well as failure: from here on the object uses only its own clones and
        // references, not the template's bound handles.
        mn_release_bound();
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp)
            return 0;
        if (!ok) {
            /* An undrawable object is never cleaned up: give back here
             * what the setup made and posted. */
            VUerClearAll(ob);
            VNmenuCleanup(ob);
            return 0;
        }
        // Only a copy is shrunk, as a test of whether the box has room left. If it doesn't, the
        // object still sets up successfully but is marked collapsed, and the drawing code skips it
        // while its state keeps changing.
        double shrunk[4];
        std::memcpy(shrunk, o->gdp->screenBox, sizeof shrunk);
        if (!VXvpshrink(shrunk, 1))
            o->sdp->collapsed = 1;
        return 1;
    } catch (...) {
        mn_release_bound();
        return 0;
    }
}

void VNmenuDraw(VOhandle ob, VOevalCtx *)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp || !o->sdp->templatePresent)
            return;
        // The bind made in setup is gone by now, so the template is bound again, this time
        // collecting the layout's unnamed objects as decorations.
        VOhandle decorations = 0;
        if (!mn_bind(ob, &decorations))
            return;
        VNXDrawLayoutBox(ob, mn_templ(ob), mn_bound.layout);
        if (decorations && (o = in_get(ob)) && o->gdp) {
            VOevalCtx c = o->gdp->ctx;
            c.clip = o->gdp->clipBox;
            for (int32_t i = 1; i <= VOdqSize(decorations); i++)
                VOobEval(mn_entry(decorations, i), 1, &c, nullptr);
            // Decorations may overlap the buttons, so the buttons are drawn again on top of them.
            mn_draw_buttons(ob);
        }
        if (decorations)
            VOdqDereference(decorations);
        mn_release_bound();
    } catch (...) {
        mn_release_bound();
    }
}

// Brings the screen in line with s->value and newFirst. New state is computed first, the old mark
// is removed using the old scroll position, and only then are MN_SHOWN and firstShown committed;
// shownHighlight follows last, after the status area is drawn.
void VNmenuUpdate(VOhandle ob, VOevalCtx *)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp)
            return;
        SDP *s = o->sdp;
        bool update = VOinGetUpdateState(ob) != 0;
        bool full = VOinFullDraw(ob) != 0;
        if (update) {
            mn(s, MN_NEW) = VNXClosestIndex(ob, s->value, s->status);
            s->shownValue = s->value;
            // When the highlight isn't kept, leaving gives index 0 and this leaves newHighlight
            // alone. The row loses its mark, but the status and data variable still refer to the
            // last item.
            if (s->keepOnLeave || mn(s, MN_NEW) != 0)
                s->newHighlight = (int32_t)mn(s, MN_NEW);
            // Limits a scroll request to a valid first item; VNmenuInput may leave any number in
            // newFirst.
            s->newFirst = VNXRangeStartIndex(s, s->newFirst);
        }
        bool scroll = update && s->newFirst != s->firstShown;
        bool changed = mn(s, MN_NEW) != mn(s, MN_SHOWN) || s->newHighlight != s->shownHighlight;
        bool drew = false;
        if ((full || changed || scroll) && !s->collapsed) {
            drew = true;
            // The old mark goes before firstShown changes, because mn_draw_item finds the slot
            // from firstShown and would wipe the wrong one afterwards.
            if (changed || scroll)
                mn_draw_item(ob, (int32_t)mn(s, MN_SHOWN), false);
            if (!(o = in_get(ob)) || !o->sdp)
                return;
            s = o->sdp;
            if (full || scroll) {
                if (update) {
                    s->firstShown = s->newFirst;
                    mn(s, MN_SHOWN) = mn(s, MN_NEW);
                }
                mn_draw_slots(ob);
                // The marked item is drawn once more after the others, since neighbours drawn
                // later pass a wide erasing line along shared edges. For a slider, this call also
                // lights the rest of the buttons, as the loop marked only one.
                if ((o = in_get(ob)) && o->sdp && s->templatePresent &&
                    (s->echoOutline || (mn(s, MN_MODE) == MN_BUTTONS && mn(s, MN_SLIDER))))
                    mn_draw_item(ob, (int32_t)mn(s, MN_SHOWN), true);
            } else {
                if (update)
                    mn(s, MN_SHOWN) = mn(s, MN_NEW);
                mn_draw_item(ob, (int32_t)mn(s, MN_SHOWN), true);
            }
            mn_draw_status(ob, full, changed, update);
        } else if (update && !s->collapsed) {
            mn(s, MN_SHOWN) = mn(s, MN_NEW);
        }
        if (!(o = in_get(ob)) || !o->sdp)
            return;
        s = o->sdp;
        if (update) {
            s->shownHighlight = s->newHighlight;
            // Nothing was drawn for a collapsed object, so its shown index and scroll position are
            // committed here instead.
            if (s->collapsed) {
                mn(s, MN_SHOWN) = mn(s, MN_NEW);
                s->firstShown = s->newFirst;
            }
        }
        if (drew && VOinTakeInput(ob))
            GRflush();
    } catch (...) {
    }
}

// Turns a request, or a message from a child, into new state, then has the object updated and
// writes the data variable. Labels are first reduced to a few cases, and each case changes only
// what differs from the current state.
int32_t VNmenuInput(VOhandle ob, VUerRequest *request, intptr_t label, VOhandle location)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp)
            return VN_NOT_HANDLED;
        SDP *s = o->sdp;
        GDP *g = o->gdp;
        double reported = 0;
        // The label argument does double duty: with no request and a value of 65536 or more it is
        // the address of a message record, and smaller values are plain labels.
        bool message = !request && (uintptr_t)label >= 65536;
        int32_t item = 0;
        if (message) {
            /* A child's report: the record holds its label, code and value. */
            auto *m = reinterpret_cast<const VNXmessage *>(label);
            switch (m->label) {
            case MN_DONE:
            case MN_CANCEL:
            case MN_RESTORE:
            case MN_UP:
            case MN_DOWN:
                if (m->code != MN_COMPLETED)
                    return VN_NOT_HANDLED;
                label = m->label;
                break;
            case MN_SCROLL:
                if (!mn_scroll_report(m->code))
                    return VN_NOT_HANDLED;
                label = MN_SCROLL;
                reported = m->reported;
                g->scrollReport = 1;
                break;
            case MN_BUTTON_ITEM:
                if (m->code != MN_COMPLETED)
                    return VN_NOT_HANDLED;
                label = MN_CHILD_SELECT;
                item = m->index + 1;
                // Without a location, item is taken as an item number and not as a slot, and the
                // pick counts as finished for a menu.
                location = 0;
                break;
            default: return VN_NOT_HANDLED;
            }
        } else if (label > MN_HIGHLIGHT && label <= MN_SELECT) {
            item = (int32_t)(label - MN_HIGHLIGHT);
            label = MN_CHILD_SELECT;
        } else if (label > MN_SELECT) {
            // Removes the select offset: 20003 gives 3. Highlight and select requests share one
            // case from here on and are told apart by the key in the location.
            item = (int32_t)(label % MN_SELECT);
            label = MN_CHILD_SELECT;
        }
        // Starts from what is on the screen, so an input that changes nothing, such as Done, keeps
        // the item, value and scroll position.
        mn(s, MN_NEW) = mn(s, MN_SHOWN);
        s->value = s->shownValue;
        s->newFirst = s->firstShown;
        bool scrolling = mn(s, MN_SCROLLING) != 0;
        int32_t result = VN_ACCEPT;
        switch (label) {
        case MN_DONE: result = VN_DONE; break;
        case MN_CANCEL:
        case MN_RESTORE:
            mn(s, MN_NEW) = VNXClosestIndex(ob, s->noneValue, s->status);
            // Set directly because VNmenuUpdate doesn't take over index 0 when the highlight isn't
            // kept on leaving; without this, the cancelled item would stay in the data variable.
            s->newHighlight = (int32_t)mn(s, MN_NEW);
            s->newFirst = s->startFirst;
            // A multiplexor's children may have changed the variables already, so the copy taken
            // by VNmenuDataReset is written back.
            if (mn(s, MN_MULTI))
                VNXSetVariables(ob, s->savedValues);
            result = label == MN_CANCEL ? VN_CANCEL : VN_ACCEPT;
            break;
        case MN_SCROLL:
        case MN_UP:
        case MN_DOWN:
            if (!scrolling)
                break;
            if (label == MN_SCROLL) {
                double first = 1, range = 1, third = 1, fourth = 0;
                VNXGetScrollInfo(ob, &first, &range, &third, &fourth);
                // The extra half rounds to the nearest item before mn_first cuts the fraction.
                // With a range of 10, a report of 7 gives 4.5 and so item 4, and 6.4 gives 5.1 and
                // so item 5.
                s->newFirst = mn_first(range - reported + 1.5);
            } else {
                double step = mn_double(s, MN_INCREMENT);
                // From first item 4 with a step of 2.5, Down gives 6.5 and so 6, and Up gives 1.5
                // and so 1.
                s->newFirst = mn_first(s->firstShown + (label == MN_UP ? -step : step));
            }
            break;
        case MN_CHILD_SELECT: {
            // Requests name a slot: slot 2 with firstShown 4 is item 5. Button reports carry the
            // item number itself and need no shift.
            int32_t index = location ? item + s->firstShown - 1 : item;
            if (index < 1 || index > s->itemCount) {
                result = VN_NOT_HANDLED;
                break;
            }
            mn(s, MN_NEW) = index;
            if (!s->keepOnLeave && mn(s, MN_LEAVE))
                VUerActivate(reinterpret_cast<VUerRequest *>(mn(s, MN_LEAVE)));
            if (mn(s, MN_MULTI))
                result = VN_ACCEPT;
            else
                result = !location || VOloKey(location) ? VN_DONE : VN_ACCEPT;
            break;
        }
        case MN_LEAVE_LABEL:
            mn(s, MN_NEW) = 0;
            // The outside request sleeps until the next highlight activates it again, so one
            // departure isn't reported repeatedly.
            if (mn(s, MN_LEAVE))
                VUerDeactivate(reinterpret_cast<VUerRequest *>(mn(s, MN_LEAVE)));
            break;
        default: result = VN_NOT_HANDLED; break;
        }
        if (result != VN_NOT_HANDLED) {
            s->value = VNXGetIndexedValue(s, (int32_t)mn(s, MN_NEW));
            VOevalCtx c = g->ctx;
            VOinEval(ob, 10, &c, nullptr);
            VOinEval(ob, 2, &c, nullptr);
            // The object is fetched again after the evaluations, and the value written comes from
            // shownHighlight, which VNmenuUpdate sets, not from the index picked above. After a
            // leave this keeps the last item's value.
            if ((o = in_get(ob)) && o->sdp) {
                s = o->sdp;
                if (s->dataVar)
                    VPvdDValue(s->dataVar, VNXGetIndexedValue(s, s->shownHighlight));
                VOitListStart(mn_technique(ob), s->firstShown);
            }
        }
        if ((o = in_get(ob)) && o->gdp)
            o->gdp->scrollReport = 0;
        return result;
    } catch (...) {
        return VN_NOT_HANDLED;
    }
}

void VNmenuTakeData(VOhandle ob)
{
    try {
        VNXTakeData(ob);
    } catch (...) {
    }
}

void VNmenuDataReset(VOhandle ob)
{
    try {
        VNXDataReset(ob);
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !VOinIsDrawn(ob))
            return;
        SDP *s = o->sdp;
        // Without status, the value that means nothing picked must differ from every item's value,
        // so it lies one below the lowest: values 5, 2 and 9 give 1. Without a value list it is 0.
        // Cancel and Restore go back to it.
        if (!s->status) {
            double low = 0;
            if (s->itemValues && s->itemCount > 0) {
                low = s->itemValues[0];
                for (int32_t i = 1; i < s->itemCount; i++)
                    low = s->itemValues[i] < low ? s->itemValues[i] : low;
            }
            s->noneValue = s->itemValues ? low - 1 : 0;
            if (s->dataVar)
                VPvdDValue(s->dataVar, VNXGetIndexedValue(s, s->shownHighlight));
        }
        if (mn(s, MN_MULTI)) {
            // The previous copy is freed before a new one is taken, so only the variables as of
            // the latest reset are kept for Cancel and Restore.
            if (s->savedValues)
                VNXFreeVariables(ob, s->savedValues);
            s->savedValues = nullptr;
            VNXAllocVariables(ob, &s->savedValues);
            VNXFillVariables(ob, s->savedValues);
        }
    } catch (...) {
    }
}

void VNmenuUserEcho(VOhandle ob, int32_t reason, int32_t result)
{
    try {
        VNXUserEcho(ob, reason, result);
    } catch (...) {
    }
}

// Gives back what the setup made. It also runs after a setup that stopped halfway, so each part is
// tested before it is released and cleared afterwards. The saved variable values are kept;
// VNmenuFreeData frees those.
void VNmenuCleanup(VOhandle ob)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp)
            return;
        SDP *s = o->sdp;
        in_release_ref_transform(o);
        for (VOhandle *dq : {&s->itemInstances, &s->itemAreas}) {
            if (*dq)
                VOdqDereference(*dq);
            *dq = 0;
        }
        mn_release(mn(s, MN_AREA));
        mn_release(mn(s, MN_TEXT));
        mn_release(mn(s, MN_LAYOUT));
        mn(s, MN_LEAVE) = 0;    /* the requests go with the object's */
        if (VOhandle embedded = s->embedded) {
            // The field is cleared before the clones are reset, so code run by a reset can't reach
            // the deque that is being taken apart.
            s->embedded = 0;
            /* Every clone is reset, the shown one with the others. */
            for (int32_t i = 1; i <= VOdqSize(embedded); i++)
                VOinReset(mn_entry(embedded, i));
            VOdqDereference(embedded);
        }
        if (!(o = in_get(ob)) || !o->sdp)
            return;
        s = o->sdp;
        // The variable list is freed only when it belongs to this object; otherwise the pointer is
        // just dropped.
        if (s->varsOwned && s->varList)
            VUfree(s->varList);
        s->varList = nullptr;
        s->varsOwned = 0;
        s->itemStrings = nullptr;   /* the technique's */
        s->itemValues = nullptr;
        VNXDeleteAllChildren(ob);
    } catch (...) {
    }
}

void VNmenuFreeData(VOhandle ob)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp)
            return;
        if (o->sdp->savedValues)
            VNXFreeVariables(ob, o->sdp->savedValues);
        o->sdp->savedValues = nullptr;
    } catch (...) {
    }
}

int32_t VNmenuShownIndex(VOhandle ob)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !VOinIsDrawn(ob))
            return 0;
        // The class words mean something only for this implementation, so the name is checked
        // before MN_SHOWN is read. The result 0 covers both another class and nothing picked.
        const char *w = o->sdp->className;
        if (!w || (std::strcmp(w, mn_menu_word) != 0 && std::strcmp(w, mn_multi_word) != 0))
            return 0;
        return (int32_t)mn(o->sdp, MN_SHOWN);
    } catch (...) {
        return 0;
    }
}

// Reports the place and row size that mn_default_setup computed. It returns 0 and leaves the
// outputs untouched for anything but a drawn menu without a template; each output pointer may be
// null.
int32_t VNmenuDefaultBox(VOhandle ob, double *left, double *top, double *rowWidth, double *rowHeight)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !VOinIsDrawn(ob) || o->sdp->templatePresent || !o->sdp->className ||
            std::strcmp(o->sdp->className, mn_menu_word) != 0)
            return 0;
        SDP *s = o->sdp;
        if (left)
            *left = mn_double(s, MN_LEFT);
        if (top)
            *top = mn_double(s, MN_TOP);
        if (rowWidth)
            *rowWidth = mn_double(s, MN_ROWW);
        if (rowHeight)
            *rowHeight = mn_double(s, MN_ROWH);
        return 1;
    } catch (...) {
        return 0;
    }
}

QN_END_DECLS

namespace {

// Fills the graph-name table's rows of the four class words when the
// library loads, so views naming them find the class.
[[maybe_unused]] const bool mn_registered = [] {
    // The address of the class variable is registered, not its value, so the variable has to exist
    // for as long as the table is used.
    VI_register_builtin_graph("VNmenu", &VNmenu);
    VI_register_builtin_graph("VNobjmenu", &VNobjmenu);
    VI_register_builtin_graph("VNmulti", &VNmulti);
    VI_register_builtin_graph("VNmultiplexor", &VNmultiplexor);
    return true;
}();

} // namespace
