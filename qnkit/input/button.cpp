/* The button class of the input objects (VNbutton): a push button or a
 * two-state button whose look is up to six state pictures of its template.
 * Which pictures the template has chooses one of twelve transition tables;
 * events of its event requests (enter, leave, press, release) and messages
 * of an embedding parent move it through the table, and its value (0 or
 * 32767) goes to its data variable or up to the parent. */
#include <cmath>
#include <cstring>
#include "input_internal.h"
#include "qn_button.h"
#include "qn_color.h"
#include "qn_config.h"
#include "qn_deque.h"
#include "qn_error.h"
#include "qn_evreq.h"
#include "qn_graphics.h"
#include "qn_grclip.h"
#include "qn_memory.h"
#include "qn_transform.h"
#include "qn_vardesc.h"
#include "qnkit/core/core_internal.h"

// Runs a button from template to value. Setup binds the template's pictures, picks the transition
// table they allow, clones the pictures into the class words and posts the pointer and key
// requests. Input turns a request label or a parent's message into an event, looks up the next
// state, derives the value from it, has the object evaluated and then passes the value on. Update
// paints the picture of the current state, while Draw paints only the fixed surroundings. The last
// binding and the release flag are process-wide, so the table must be chosen while they still
// belong to the button being set up.
struct DRAWPORT;

namespace {

const char bt_routine[] = "VNbutton";
// Update replaces any other nonzero value by this one, so a button's value is either 0 or 32767
// once it has been drawn from its data.
constexpr double bt_on_value = 32767.0;
constexpr int32_t bt_key_release_in_button = 53;   /* QNUSE_KEYRELEASE_IN_BUTTON */

/* The button's own words in the specific part's class words. */
enum BtWord {
    BW_PICTURE = 0,     /* 0..5: clones of the pictures of states 1..6, or 0 */
    BW_ECHO_AREA = 6,   /* referenced */
    BW_ENTER = 7,       /* VUerRequest * */
    BW_LEAVE = 8,       /* VUerRequest * */
    // Index into bt_tables, 1 to 12; 0 means no table, and every transition then keeps its state.
    BW_TABLE = 9,
    // Nonzero makes Update fill the echo area with the erase colour before it paints a picture.
    BW_ERASE = 10,
    BW_ALL_CLONED = 11
};
static_assert(BW_ALL_CLONED < 16, "the class words hold the button's words");

/* ---- Transition tables ---- */

struct BtStep {
    // One row: in this state, this event leads to next and reports message, where 0 means nothing
    // to report. A pair of state and event without a row leaves the state as it is.
    int8_t state;
    int16_t event;
    int8_t next;
    int16_t message;
};
struct BtTable {
    const BtStep *steps;
    int32_t count;
};

#define BT_TABLE(name, ...) constexpr BtStep name[] = {__VA_ARGS__}
BT_TABLE(bt_t1, {1, 101, 2, 0}, {1, 108, 4, 0}, {1, 103, 6, 106}, {1, 104, 2, 0}, {2, 102, 1, 0},
         {2, 103, 3, 0}, {2, 108, 5, 0}, {3, 102, 1, 0}, {3, 104, 5, 106}, {3, 108, 4, 0}, {6, 102, 4, 0},
         {6, 104, 2, 107}, {6, 109, 1, 0}, {5, 102, 4, 0}, {5, 103, 6, 0}, {5, 109, 2, 0}, {4, 103, 3, 107},
         {4, 104, 5, 0}, {4, 101, 5, 0}, {4, 109, 1, 0});
BT_TABLE(bt_t2, {1, 101, 2, 0}, {1, 108, 4, 0}, {1, 103, 6, 106}, {1, 104, 2, 0}, {2, 102, 1, 0},
         {2, 103, 6, 106}, {2, 108, 5, 0}, {3, 103, 6, 106}, {3, 102, 1, 0}, {3, 104, 2, 0}, {3, 108, 4, 0},
         {6, 102, 4, 0}, {6, 104, 5, 0}, {6, 109, 1, 0}, {6, 103, 3, 107}, {5, 102, 4, 0}, {5, 103, 3, 107},
         {5, 109, 2, 0}, {4, 103, 3, 107}, {4, 104, 5, 0}, {4, 101, 5, 0}, {4, 109, 1, 0});
BT_TABLE(bt_t3, {1, 103, 3, 0}, {1, 108, 4, 0}, {3, 102, 1, 0}, {3, 104, 4, 106}, {3, 108, 4, 0},
         {6, 102, 4, 0}, {6, 104, 1, 107}, {6, 109, 1, 0}, {4, 103, 6, 0}, {4, 109, 1, 0});
BT_TABLE(bt_t4, {1, 103, 6, 106}, {3, 103, 6, 106}, {1, 108, 4, 0}, {3, 102, 1, 0}, {3, 104, 1, 0},
         {3, 108, 4, 0}, {6, 102, 4, 0}, {6, 104, 4, 0}, {6, 109, 1, 0}, {4, 103, 3, 107}, {6, 103, 3, 107},
         {4, 109, 1, 0});
BT_TABLE(bt_t5, {1, 101, 2, 0}, {1, 108, 4, 0}, {1, 103, 5, 106}, {1, 104, 2, 0}, {2, 102, 1, 0},
         {2, 103, 5, 106}, {2, 108, 5, 0}, {5, 102, 4, 0}, {5, 103, 2, 107}, {5, 109, 2, 0},
         {4, 103, 2, 107}, {4, 104, 5, 0}, {4, 101, 5, 0}, {4, 109, 1, 0});
BT_TABLE(bt_t6, {1, 101, 2, 0}, {1, 103, 3, 0}, {1, 104, 2, 0}, {2, 102, 1, 0}, {2, 103, 3, 0},
         {3, 104, 2, 106}, {3, 102, 1, 0});
BT_TABLE(bt_t7, {1, 101, 2, 0}, {1, 103, 3, 106}, {1, 104, 2, 0}, {3, 103, 3, 106}, {2, 102, 1, 0},
         {2, 103, 3, 106}, {3, 104, 2, 0}, {3, 102, 1, 0});
BT_TABLE(bt_t8, {1, 103, 4, 106}, {1, 108, 4, 0}, {4, 103, 1, 107}, {4, 109, 1, 0});
BT_TABLE(bt_t9, {1, 103, 3, 0}, {3, 104, 1, 106}, {3, 102, 1, 0});
BT_TABLE(bt_t10, {1, 103, 3, 106}, {3, 103, 3, 106}, {3, 104, 1, 0}, {3, 102, 1, 0});
BT_TABLE(bt_t11, {1, 101, 5, 106}, {1, 108, 5, 0}, {5, 102, 1, 107}, {5, 109, 1, 0});
BT_TABLE(bt_t12, {1, 101, 2, 106}, {2, 102, 1, 0});
#undef BT_TABLE

// The count is deduced from the array, so adding or removing a step needs no other edit.
template <size_t N> constexpr BtTable bt_of(const BtStep (&steps)[N])
{
    return BtTable{steps, (int32_t)N};
}
// Entry 0 is empty so that a table number can be used as the index directly.
constexpr BtTable bt_tables[13] = {
    {nullptr, 0},  bt_of(bt_t1), bt_of(bt_t2), bt_of(bt_t3),  bt_of(bt_t4),  bt_of(bt_t5), bt_of(bt_t6),
    bt_of(bt_t7), bt_of(bt_t8), bt_of(bt_t9), bt_of(bt_t10), bt_of(bt_t11), bt_of(bt_t12),
};

/* Rows of the choice of table: the states whose pictures must exist (bit
 * s for state s) and whether the release flag must be set. */
constexpr uint32_t bt_bit(int s)
{
    // States run from 1, so bit 0 stays unused: states 1 and 3 give 2 + 8 = 10.
    return 1u << s;
}
struct BtChoice {
    uint32_t needs;
    bool release;
    int32_t table;
};
constexpr uint32_t BT_ALL = bt_bit(1) | bt_bit(2) | bt_bit(3) | bt_bit(4) | bt_bit(5) | bt_bit(6);
// The first row that fits wins, so the rows asking for more pictures must stay ahead of those
// asking for fewer, and a release row ahead of its twin without the flag. Pictures 1, 2 and 3 fail
// the first five rows, then give table 6 with the release flag set and table 7 without it. If {1,
// 3} came earlier, the highlight picture would go unused.
constexpr BtChoice bt_choices[] = {
    {BT_ALL, true, 1},
    {BT_ALL, false, 2},
    {bt_bit(1) | bt_bit(3) | bt_bit(4) | bt_bit(6), true, 3},
    {bt_bit(1) | bt_bit(3) | bt_bit(4) | bt_bit(6), false, 4},
    {bt_bit(1) | bt_bit(2) | bt_bit(4) | bt_bit(5), false, 5},
    {bt_bit(1) | bt_bit(2) | bt_bit(3), true, 6},
    {bt_bit(1) | bt_bit(2) | bt_bit(3), false, 7},
    {bt_bit(1) | bt_bit(4), false, 8},
    {bt_bit(1) | bt_bit(3), true, 9},
    {bt_bit(1) | bt_bit(3), false, 10},
    {bt_bit(1) | bt_bit(5), false, 11},
    {bt_bit(1) | bt_bit(2), false, 12},
};

/* Tables without an enter request, and the one without a leave request. */
bool bt_no_enter(int32_t table)
{
    // Must follow the step tables: these five have no step for event 101, while the other seven
    // do. A table added without such a step belongs here too.
    return table == 3 || table == 4 || table == 8 || table == 9 || table == 10;
}

/* ---- Template names ---- */

/* The names of each state's picture, base name first; a later name that
 * exists wins over the earlier ones. */
struct BtName {
    int8_t state;
    const char *name;
};
constexpr BtName bt_picture_names[] = {
    {1, "Off.object"},        {1, "Item.neutral"},     {1, "Neutral.object"},  {1, "Off_neutral.object"},
    {2, "Off_hilite.object"}, {2, "Item.highlight"},   {2, "Highlight.object"}, {2, "Off_highlight.object"},
    {3, "Off_press.object"},  {3, "Item.press"},       {3, "Pressed.object"},  {3, "Off_pressed.object"},
    {4, "On.object"},         {4, "On_neutral.object"}, {5, "On_hilite.object"}, {5, "On_highlight.object"},
    {6, "On_press.object"},   {6, "On_pressed.object"},
};
constexpr int32_t bt_picture_name_count = (int32_t)(sizeof bt_picture_names / sizeof bt_picture_names[0]);

/* What the last binding found (template objects, not referenced), and the
 * release flag, which is process-wide and read anew at each setup. */
struct BtBinding {
    // Each binding overwrites this record, whichever button it is for, so a caller that goes on to
    // other work takes a copy first.
    VOhandle layout, item, active;
    VOhandle pictures[7];
};
BtBinding bt_bound = {};
int32_t bt_release = 0;

/* ---- Helpers ---- */

bool bt_meets(const double *a, const double *b)
{
    // Edges count as inside: (0, 0, 10, 10) and (10, 10, 20, 20) meet. The test relies on the
    // minimum coming before the maximum in each rectangle.
    return a[0] <= b[2] && a[2] >= b[0] && a[1] <= b[3] && a[3] >= b[1];
}

VOhandle bt_word_handle(const SDP *s, int32_t word)
{
    return (VOhandle)s->classWords[word];
}

void bt_set_word(SDP *s, int32_t word, VOhandle h)
{
    // Stores the handle without adding a reference and without releasing the old one; the caller
    // brings the reference and clears the word beforehand.
    s->classWords[word] = (intptr_t)h;
}

// Zeroing the word after the dereference makes a repeated call harmless, which Setup and Cleanup
// rely on when they run more than once for one object.
void bt_release_word(SDP *s, int32_t word)
{
    if (VOhandle h = bt_word_handle(s, word))
        VOobDereference(h);
    s->classWords[word] = 0;
}

VUerRequest *bt_request(SDP *s, int32_t word)
{
    return reinterpret_cast<VUerRequest *>(s->classWords[word]);
}

int32_t bt_table_of(VOhandle ob)
{
    InputObject *o = in_get(ob);
    return o && o->sdp ? (int32_t)o->sdp->classWords[BW_TABLE] : 0;
}

bool bt_config_true(int32_t key)
{
    // A setting without an entry counts as false.
    const auto *v = static_cast<const uint8_t *>(VUconfigOut[key]);
    return v && *v;
}

bool bt_window_events()
{
    // The word starts at zero and only its first byte in memory is tested, so a query that stores
    // nothing reads as no window events.
    intptr_t word = 0;
    GRget(V_DQ_WINDOW_EVENTS, &word, (intptr_t)0);
    return *reinterpret_cast<uint8_t *>(&word) == 1;
}

/* The stretch of a picture onto the echo area followed by the reference
 * transform, with one reference for the caller. */
VOhandle bt_picture_transform(VOhandle picture, VOhandle echoArea, VOhandle ref)
{
    VOhandle stretch = VNXStretchObjToAreaXform(picture, echoArea);
    if (!ref)
        return stretch;
    // The stretch is only an ingredient here, so its reference is given back once the product
    // exists. Either way the caller holds exactly one transform to dereference, as Setup and
    // Update do.
    VOhandle both = VOxfReference(VOxfCatCreate(stretch, ref));
    VOxfDereference(stretch);
    return both;
}

/* Whether a pointer-sized label of a call without request is the address
 * of a message record: event labels are small numbers, and no record lives
 * in the first page of the address space. */
bool bt_is_message(VUerRequest *request, intptr_t label)
{
    // With a request the label is an event number whatever its size. Without one, 103 is still an
    // event, while a value of 65536 or more is read as a record address.
    return !request && (uintptr_t)label >= 65536;
}

bool bt_known_event(int32_t e)
{
    // Event 28 has no step in any table: it passes through Input with the state unchanged and no
    // message. Anything refused here makes Input return VN_NOT_HANDLED.
    switch (e) {
    case 28:
    case VN_BT_ENTER:
    case VN_BT_LEAVE:
    case VN_BT_PRESS:
    case VN_BT_RELEASE:
    case VN_BT_SET_ON:
    case VN_BT_SET_OFF: return true;
    default: return false;
    }
}

/* The event a parent's message makes, or 0 when it is ignored. */
int32_t bt_message_event(int32_t table, const VNXdownMessage *m)
{
    // Messages that switch the button on or off make sense only where a table has separate on
    // states; for other tables they become 0, which Input does not handle. For code 27 the first
    // argument decides: 0 is off, anything else on.
    bool twoState = VNbuttonIsTwoState(table) != 0;
    switch (m->code) {
    case 27: return twoState ? (m->first == 0 ? VN_BT_SET_OFF : VN_BT_SET_ON) : 0;
    case 28: return VN_BT_ENTER;
    case VN_BT_SET_ON:
    case VN_BT_SET_OFF: return twoState ? m->code : 0;
    default: return 0;
    }
}

/* The value goes to the data variable, or stays in the message record for
 * the parent. */
void bt_write_value(InputObject *o)
{
    // Setup fetches a data variable only for a button without a parent, so an embedded one takes
    // the second branch, and its value travels with the record that Input sends up.
    if (o->sdp->dataVar)
        VPvdDValue(o->sdp->dataVar, o->sdp->value);
    else if (o->gdp)
        o->gdp->message.own = o->sdp->value;
}

/* The enter and leave requests for the side of the boundary the pointer
 * is on now. */
void bt_watch(SDP *s, int32_t event)
{
    // Only one of the two requests is live at a time, so a crossing is reported once. A press or
    // release counts as being inside, because those requests cover the same rectangle. Events that
    // set the button on or off say nothing about the pointer and change neither request. Either
    // pointer may be null, since some tables do without it.
    VUerRequest *enter = bt_request(s, BW_ENTER), *leave = bt_request(s, BW_LEAVE);
    if (event == VN_BT_LEAVE) {
        if (leave)
            VUerDeactivate(leave);
        if (enter)
            VUerActivate(enter);
    } else if (event == VN_BT_ENTER || event == VN_BT_PRESS || event == VN_BT_RELEASE) {
        if (leave)
            VUerActivate(leave);
        if (enter)
            VUerDeactivate(enter);
    }
}

/* Posts the enter, leave and select requests over the active rectangle. */
void bt_post_requests(VOhandle ob, InputObject *o, const double *rect)
{
    GDP *g = o->gdp;
    SDP *s = o->sdp;
    int32_t table = (int32_t)s->classWords[BW_TABLE];
    auto *dp = reinterpret_cast<DRAWPORT *>((uintptr_t)g->ctx.viewport);
    const double *clip = g->clipBox;
    bool windowEvents = bt_window_events();
    if (!bt_no_enter(table))
        s->classWords[BW_ENTER] = reinterpret_cast<intptr_t>(
            VUerBoundaryEventDpPost(ob, nullptr, nullptr, 0, VN_BT_ENTER, VUER_POSITION, rect, 1, dp, clip));
    // Table 8 has no step for event 102, so a leave request would have no effect on its state.
    if (table != 8) {
        s->classWords[BW_LEAVE] = reinterpret_cast<intptr_t>(
            VUerBoundaryEventDpPost(ob, nullptr, nullptr, 0, VN_BT_LEAVE, VUER_POSITION, rect, 0, dp, clip));
        // Reports the pointer leaving the whole window as a leave too. This request is not kept in
        // a class word, so bt_watch does not switch it.
        if (windowEvents)
            VUerWinEventPost(ob, nullptr, nullptr, 0, VN_BT_LEAVE, VUER_WIN_LEAVE);
    }
    // Without select keys the button still follows enter and leave but gets no press request.
    const char *keys = VNXGetKeys(ob, VUER_SELECT_KEYS);
    if (!keys || !*keys)
        return;
    // Here the keys post a press request only; the separate release requests below need window
    // events.
    if (!windowEvents) {
        VUerRectEdgeDpPost(ob, nullptr, nullptr, 0, rect, 1, keys, VN_BT_PRESS, dp, clip);
        return;
    }
    int32_t *symbols = nullptr, *buttons = nullptr;
    if (!VNXKeylistToSyms(keys, &symbols, &buttons))
        return;
    // A list that starts with 0 is as empty as a missing one.
    bool haveSymbols = symbols && symbols[0], haveButtons = buttons && buttons[0];
    // Together with the test below this covers four cases: only symbols post key events, only
    // buttons post button events, both post both, and two empty lists also post both.
    if (haveSymbols || !haveButtons) {
        VUerBoundaryEventDpPost(ob, nullptr, nullptr, 0, VN_BT_PRESS, VUER_BOUNDED, (int)V_KEYPRESS, symbols,
                                rect, 1, dp, clip);
        VUerBoundaryEventDpPost(ob, nullptr, nullptr, 0, VN_BT_RELEASE, VUER_BOUNDED, (int)V_KEYRELEASE,
                                symbols, rect, 1, dp, clip);
    }
    if (haveButtons || !haveSymbols) {
        VUerBoundaryEventDpPost(ob, nullptr, nullptr, 0, VN_BT_PRESS, VUER_BOUNDED, (int)V_BUTTONPRESS,
                                buttons, rect, 1, dp, clip);
        VUerBoundaryEventDpPost(ob, nullptr, nullptr, 0, VN_BT_RELEASE, VUER_BOUNDED, (int)V_BUTTONRELEASE,
                                buttons, rect, 1, dp, clip);
    }
    VUfree(symbols);
    VUfree(buttons);
}

void bt_error(int32_t code, const char *message)
{
    VEerrsignal(VE_SEVERE, code, message, bt_routine);
}

} // namespace

QN_BEGIN_DECLS

VNclassFn VNbutton = VNbuttonClass;

int32_t VNbuttonIsTwoState(int32_t table)
{
    // These are exactly the tables that have steps for events 108 and 109; the other five return
    // to an off state by themselves and cannot be set from outside.
    return (table >= 1 && table <= 5) || table == 8 || table == 11 ? 1 : 0;
}

int32_t VNbuttonStateGroup(int32_t state)
{
    // Reduces a neutral, highlighted or pressed look to plain off or on, so callers can tell a
    // real switch from a mere change of look.
    return state < VN_BT_ON ? VN_BT_OFF : VN_BT_ON;
}

// Must run before the table is chosen, because it leaves the release flag that the choice reads.
// Returns 0 when the template declares another type, which makes the binding fail.
int32_t VNbuttonReadFlags(VOhandle ob, VOhandle templ)
{
    InputObject *o = in_get(ob);
    if (o && o->sdp)
        VNXGetFlagsFromTemplate(templ, o->sdp);
    VOhandle erase = 0, selection = 0, release = 0, type = 0;
    VNXtod list[] = {
        {"Erase.flag", &erase, 0, 0},   {"Selection.flag", &selection, 0, 0},
        {"Release.flag", &release, 0, 0}, {"VNtype.flag", &type, 0, 0},
        {nullptr, nullptr, 0, 0},
    };
    VNXExtractObjects(templ, "Flags.area", list, nullptr);
    if (o && o->sdp)
        o->sdp->classWords[BW_ERASE] = VNXGetTwoStateFlag(erase, ": *yes", ": *no", 1, 0, 1);
    // Selection.flag takes precedence; Release.flag is consulted only when the template lacks it.
    if (selection)
        bt_release = VNXGetTwoStateFlag(selection, "RELEASE", "PRESS", 1, 0, 0);
    else
        bt_release = VNXGetTwoStateFlag(release, ": *yes", ": *no", 1, 0, 0);
    // The configuration overrides the template: with the setting off, a template holding all six
    // pictures gets table 2 instead of table 1.
    if (!bt_config_true(bt_key_release_in_button))
        bt_release = 0;
    return VNXCheckTemplateType(type, bt_routine);
}

// A null decorations pointer marks the call from Setup, which reads the flags and checks the type.
// Draw passes a pointer instead: the flags are left alone and it receives a list of further layout
// objects, which it must dereference.
int32_t VNbuttonBindTemplate(VOhandle ob, VOhandle *decorations)
{
    if (decorations)
        *decorations = 0;
    // Cleared first, so that a name absent from this template cannot keep a handle of the previous
    // one, and a failed binding leaves nothing behind.
    bt_bound = BtBinding{};
    VOhandle t = VOinTechnique(ob, VO_UNSET_COLOR);
    VOhandle templ = t ? VOitGetTemplate(t) : 0;
    if (!templ) {
        bt_error(24, "Template is required.");
        return 0;
    }
    if (!decorations && !VNbuttonReadFlags(ob, templ)) {
        bt_error(24, "Supplied template is not a button template. Check VNtype.flag.");
        return 0;
    }
    VNXtod layout[] = {
        {"Layout.area", &bt_bound.layout, 0, 0},
        {"Item.area", &bt_bound.item, 0, 0},
        {"Active.area", &bt_bound.active, 0, 0},
        {nullptr, nullptr, 0, 0},
    };
    VNXExtractObjects(templ, "Layout.area", layout, decorations);
    VOhandle found[bt_picture_name_count] = {};
    VNXtod pictures[bt_picture_name_count + 1];
    for (int32_t i = 0; i < bt_picture_name_count; i++)
        pictures[i] = VNXtod{bt_picture_names[i].name, &found[i], 0, 0};
    pictures[bt_picture_name_count] = VNXtod{nullptr, nullptr, 0, 0};
    VNXExtractObjects(templ, "Objects.area", pictures, nullptr);
    // Runs in the order of the name list, which is what lets later names win: if both Off.object
    // and Neutral.object exist, state 1 gets Neutral.object.
    for (int32_t i = 0; i < bt_picture_name_count; i++)
        if (found[i])
            bt_bound.pictures[bt_picture_names[i].state] = found[i];
    return 1;
}

// Works on the binding and release flag left by the latest VNbuttonBindTemplate. Every row needs
// state 1, so a template without a neutral picture yields 0, as does one with that picture alone.
int32_t VNbuttonChooseTable(void)
{
    uint32_t have = 0;
    for (int s = 1; s <= 6; s++)
        if (bt_bound.pictures[s])
            have |= bt_bit(s);
    // Extra pictures do not disqualify a row: states 1, 2 and 4 miss the larger sets and settle on
    // {1, 4}, table 8, leaving picture 2 unused.
    for (const BtChoice &c : bt_choices)
        if ((have & c.needs) == c.needs && (!c.release || bt_release))
            return c.table;
    return 0;
}

int32_t VNbuttonTransition(VOhandle ob, int32_t table, int32_t state, int32_t event, int32_t *message)
{
    // These defaults stand when the table number is out of range or no step matches: same state,
    // no message. In table 8, event 103 takes state 1 to 4 with message 106, and the next one
    // takes 4 back to 1 with message 107.
    int32_t next = state, msg = 0;
    if (table >= 1 && table <= 12) {
        const BtTable &t = bt_tables[table];
        for (int32_t i = 0; i < t.count; i++)
            if (t.steps[i].state == state && t.steps[i].event == event) {
                next = t.steps[i].next;
                msg = t.steps[i].message;
                break;
            }
    }
    /* A menu's button item is turned off by its menu, not by pressing it
     * again or leaving it: it stays on and reports the selection again. */
    InputObject *o = in_get(ob);
    // Applies only to an embedded button whose message record carries label 26, and only when the
    // step would go from an on state to an off state; moves within the on group keep their result.
    if (o && o->gdp && o->gdp->parent && o->gdp->message.label == 26 &&
        (event == VN_BT_PRESS || event == VN_BT_LEAVE)) {
        const char *parent = vnx_class_name(o->gdp->parent);
        if ((std::strcmp(parent, "VNmenu") == 0 || std::strcmp(parent, "VNmulti") == 0) &&
            VNbuttonStateGroup(state) == VN_BT_ON && VNbuttonStateGroup(next) == VN_BT_OFF) {
            next = state;
            if (msg == VN_BT_DESELECTED)
                msg = VN_BT_SELECTED;
        }
    }
    if (message)
        *message = msg;
    return next;
}

double VNbuttonStateValue(VOhandle ob, int32_t state)
{
    int32_t table = bt_table_of(ob);
    // A two-state button keeps its value as long as it is on, whatever its look. The others have a
    // value only while pressed, except with table 12, which has no pressed state and uses the
    // highlighted one.
    if (VNbuttonIsTwoState(table))
        return VNbuttonStateGroup(state) == VN_BT_ON ? bt_on_value : 0.0;
    if (state == VN_BT_OFF_PRESS || (state == VN_BT_OFF_HILITE && table == 12))
        return bt_on_value;
    return 0.0;
}

int32_t VNbuttonStateFromValue(VOhandle ob, double value, int32_t state)
{
    // Only nonzero whole numbers count as on: 32767 is on, while 0.5 and NaN are off. A table
    // without steps for being set keeps its state whatever the value.
    bool on = value != 0 && std::trunc(value) == value;
    return VNbuttonTransition(ob, bt_table_of(ob), state, on ? VN_BT_SET_ON : VN_BT_SET_OFF, nullptr);
}

int32_t VNbuttonSetup(VOhandle ob, VOevalCtx *)
{
    InputObject *o = in_get(ob);
    if (!o || !o->gdp || !o->sdp)
        return 0;
    SDP *s = o->sdp;
    GDP *g = o->gdp;
    s->className = bt_routine;
    s->dataVar = nullptr;
    // An embedded button has no variable of its own; its parent receives the value by message.
    if (!g->parent) {
        VDP **vars = VNXGetVarList(ob);
        if (!vars)
            return 0;
        s->dataVar = vars[0];
    }
    void *items = nullptr;
    int32_t count = 0;
    if (!VNXitGetList(ob, &items, &count))
        return 0;
    s->itemStrings = static_cast<char **>(items);
    s->itemCount = items ? count : 0;
    if (!VNbuttonBindTemplate(ob, nullptr))
        return 0;
    BtBinding bound = bt_bound;
    s->templatePresent = 1;
    // Setup may run again on the same object, so the earlier transform is released before it is
    // replaced.
    if (s->refTransform)
        VOxfDereference(s->refTransform);
    s->refTransform = VNXCreateRefTransform(bound.layout, g->screenBox);

    bt_release_word(s, BW_ECHO_AREA);
    VOhandle echo = 0;
    // The echo area comes from Item.area, else Layout.area, else a default made from the echo box.
    // Only Item.area changes the echo box itself; in the other cases it stays as it was on entry.
    if (bound.item) {
        echo = VNXobClone(bound.item);
        VNXGetRectangle(bound.item, s->refTransform, g->echoBox);
    } else if (bound.layout) {
        echo = VNXobClone(bound.layout);
    } else {
        echo = VNXCreateDefaultArea(g->echoBox);
    }
    bt_set_word(s, BW_ECHO_AREA, echo ? VOobReference(echo) : 0);
    double active[4];
    // Without Active.area the pointer works over the whole echo box.
    if (bound.active)
        VNXGetRectangle(bound.active, s->refTransform, active);
    else
        std::memcpy(active, g->echoBox, sizeof active);
    s->eraseColor = VNXGetEraseColor(echo, bound.layout, ob);
    s->classWords[BW_ALL_CLONED] = 1;

    // Reads the shared binding rather than the local copy, so no other button may be bound between
    // the binding above and this call.
    int32_t table = VNbuttonChooseTable();
    if (!table) {
        /* An undrawable object gets no cleanup: release what setup made. */
        VEerrsignal(VE_SEVERE, 22, "Illegal combination of the subdrawing's names", nullptr);
        VNbuttonCleanup(ob);
        return 0;
    }
    s->classWords[BW_TABLE] = table;

    const char *label = nullptr;
    for (int32_t state = 1; state <= 6; state++) {
        // Released for every state, even one without a picture now, so that a second setup with a
        // poorer template leaves no old clone behind.
        bt_release_word(s, BW_PICTURE + state - 1);
        VOhandle source = bound.pictures[state];
        if (!source)
            continue;
        // The label is fitted into a clone, so the template's own picture stays unchanged for
        // other buttons that use it.
        VOhandle pic = VOobReference(VNXobClone(source));
        bt_set_word(s, BW_PICTURE + state - 1, pic);
        if (!pic)
            continue;
        label = VNXGetLabel(s, 1, pic);
        VOhandle xf = bt_picture_transform(pic, echo, s->refTransform);
        VNXSetFitLabel(pic, nullptr, pic, xf, xf, label);
        VOxfDereference(xf);
    }

    // Borrowed, not referenced: the class part owns the transform, and Cleanup clears this field
    // after releasing it.
    g->ctx.transform = s->refTransform;
    // A button whose active area is clipped away is still set up successfully, but gets no
    // requests. It can then be changed only through its data or by its parent.
    if (!bt_meets(active, g->clipBox))
        return 1;
    double rect[4];
    std::memcpy(rect, active, sizeof rect);
    VOuVpSort(rect);
    if (!GXcliprect(rect, g->clipBox))
        return 1;
    bt_post_requests(ob, o, rect);
    return 1;
}

void VNbuttonDraw(VOhandle ob, VOevalCtx *)
{
    InputObject *o = in_get(ob);
    if (!o || !o->gdp || !o->sdp)
        return;
    VOhandle decorations = 0;
    if (!VNbuttonBindTemplate(ob, &decorations))
        return;
    // A copy, because the drawing below could bind another button and overwrite the shared record.
    BtBinding bound = bt_bound;
    GDP *g = o->gdp;
    SDP *s = o->sdp;
    VOhandle t = VOinTechnique(ob, VO_UNSET_COLOR);
    VNXDrawLayoutBox(ob, t ? VOitGetTemplate(t) : 0, bound.layout);
    if (decorations && (o = in_get(ob)) && bt_meets(g->screenBox, g->clipBox)) {
        VOevalCtx ctx = g->ctx;
        ctx.clip = g->clipBox;
        VOhandle echo = bt_word_handle(s, BW_ECHO_AREA);
        // The outline needs an Item.area in the template; an echo area derived from the layout or
        // the default is not drawn here.
        if (VOinGetFlag(ob, VN_FLAG_ECHOBOUND) && bound.item && echo)
            VOobEval(echo, 1, &ctx, nullptr);
        // The list is counted from 1.
        int32_t n = VOdqSize(decorations);
        for (int32_t i = 1; i <= n; i++)
            if (VOhandle d = (VOhandle)VOdqGetEntry(decorations, i))
                VOobEval(d, 1, &ctx, nullptr);
    }
    if (decorations)
        VOdqDereference(decorations);
}

void VNbuttonUpdate(VOhandle ob, VOevalCtx *)
{
    InputObject *o = in_get(ob);
    if (!o || !o->gdp || !o->sdp)
        return;
    SDP *s = o->sdp;
    GDP *g = o->gdp;
    bool update = (o->flags & IN_UPDATE) != 0, taking = (o->flags & IN_TAKING) != 0;
    // Here the value was changed from outside, so the state has to follow it; 5, for instance,
    // becomes 32767 and then an on state. While input is being taken, Input has already set both,
    // and deriving the state from the value would lose the highlighted and pressed looks.
    if (update && !taking) {
        if (s->value != 0)
            s->value = bt_on_value;
        s->buttonNewState = VNbuttonStateFromValue(ob, s->value, s->buttonShownState);
    }
    if (update)
        s->shownValue = s->value;
    // An update that keeps the same look paints nothing; a full draw goes on regardless.
    if (!(o->flags & IN_FULLDRAW) && !(update && s->buttonNewState != s->buttonShownState))
        return;
    // Recorded before the visibility test below, so a button hidden by the clip still remembers
    // its state and appears correctly on the next full draw.
    if (update)
        s->buttonShownState = s->buttonNewState;
    double box[4];
    std::memcpy(box, g->echoBox, sizeof box);
    if (!bt_meets(box, g->clipBox))
        return;
    double clip[4];
    std::memcpy(clip, box, sizeof clip);
    GXcliprect(clip, g->clipBox);
    VOevalCtx ctx = g->ctx;
    ctx.clip = clip;
    g->redrawRequest = 1;
    if (s->classWords[BW_ERASE])
        VNXDrawRect(s->eraseColor ? VOcoIndex(s->eraseColor) : g->backIndex, box, clip, g->ctx.obscure);
    // The range test keeps a state outside 1 to 6 from reading a word that is not a picture;
    // nothing is painted then.
    int32_t state = s->buttonShownState;
    VOhandle pic = state >= 1 && state <= 6 ? bt_word_handle(s, BW_PICTURE + state - 1) : 0;
    if (pic) {
        VOhandle xf = bt_picture_transform(pic, bt_word_handle(s, BW_ECHO_AREA), s->refTransform);
        ctx.transform = xf;
        VOobEval(pic, 1, &ctx, nullptr);
        VOxfDereference(xf);
    }
    // The object is looked up again because evaluating the picture may have changed or removed it.
    if ((o = in_get(ob)) && o->gdp && o->sdp) {
        o->gdp->ctx.transform = o->sdp->refTransform;
        // While the user is operating the button, the new look has to show at once rather than
        // wait in the output buffer.
        if (o->flags & IN_TAKING)
            GRflush();
    }
}

int32_t VNbuttonInput(VOhandle ob, VUerRequest *request, intptr_t label, VOhandle)
{
    InputObject *o = in_get(ob);
    if (!o || !o->gdp || !o->sdp)
        return VN_NOT_HANDLED;
    int32_t table = (int32_t)o->sdp->classWords[BW_TABLE];
    int32_t event = bt_is_message(request, label)
                        ? bt_message_event(table, reinterpret_cast<const VNXdownMessage *>(label))
                        : (int32_t)label;
    // The current value is still passed on, so the variable or message record stays up to date
    // even for an event the button ignores.
    if (!bt_known_event(event)) {
        bt_write_value(o);
        return VN_NOT_HANDLED;
    }
    bt_watch(o->sdp, event);
    int32_t message = 0;
    // Starts from the state on the screen. State and value must both be set before the evaluations
    // below, because Update takes them as they are while input is being taken.
    o->sdp->buttonNewState = VNbuttonTransition(ob, table, o->sdp->buttonShownState, event, &message);
    o->sdp->value = VNbuttonStateValue(ob, o->sdp->buttonNewState);
    VOevalCtx ctx = o->gdp->ctx;
    VOinEval(ob, 10, &ctx, nullptr);
    VOinEval(ob, 2, &ctx, nullptr);
    // The evaluations may have removed the object. The answer then depends on the message alone,
    // and nothing more is touched.
    if (!(o = in_get(ob)) || !o->gdp || !o->sdp)
        return message ? VN_DONE : VN_ACCEPT;
    bt_write_value(o);
    VOhandle parent = o->gdp->parent;
    // The parent first hears the raw event, then below the selection message if there is one.
    // Events that set the button are not sent up, which would return a parent's own command to it.
    if (parent && event != VN_BT_SET_ON && event != VN_BT_SET_OFF)
        VNXSendMessageUp(parent, event, &o->gdp->message);
    if (!message)
        return VN_ACCEPT;
    // Looked up once more, since the parent may have removed the button while handling the first
    // message.
    if (parent && (o = in_get(ob)) && o->gdp)
        VNXSendMessageUp(parent, message, &o->gdp->message);
    return VN_DONE;
}

void VNbuttonTakeData(VOhandle ob)
{
    VNXTakeData(ob);
}

void VNbuttonDataReset(VOhandle ob)
{
    VNXDataReset(ob);
}

void VNbuttonUserEcho(VOhandle ob, int32_t reason, int32_t result)
{
    VNXUserEcho(ob, reason, result);
}

// Also called by Setup when no table fits. Every released word is zeroed, so a second call finds
// nothing to release.
void VNbuttonCleanup(VOhandle ob)
{
    InputObject *o = in_get(ob);
    if (!o || !o->sdp)
        return;
    SDP *s = o->sdp;
    if (s->refTransform)
        VOxfDereference(s->refTransform);
    s->refTransform = 0;
    bt_release_word(s, BW_ECHO_AREA);
    for (int32_t i = 0; i < 6; i++)
        bt_release_word(s, BW_PICTURE + i);
    // The requests are only forgotten here, not cancelled; zeroing keeps bt_watch from using old
    // pointers.
    s->classWords[BW_ENTER] = 0;
    s->classWords[BW_LEAVE] = 0;
    if (o->gdp)
        o->gdp->ctx.transform = 0;
}

// Nothing is left to free: what Setup made is released in Cleanup.
void VNbuttonFreeData(VOhandle) {}

VNclass *VNbuttonClass(VNclass *table)
{
    static VNclass own;
    // Callers that pass null all share the one static table. The methods below are matched to the
    // fields by position, so their order must not change.
    VNclass *t = table ? table : &own;
    *t = VNclass{
        VNbuttonSetup,      /* setup */
        VNbuttonDraw,       /* draw */
        VNbuttonUpdate,     /* update */
        VNbuttonInput,      /* input */
        VNbuttonTakeData,   /* takedata */
        VNbuttonDataReset,  /* datareset */
        VNbuttonUserEcho,   /* userecho */
        VNbuttonCleanup,    /* cleanup */
        VNbuttonFreeData,   /* freedata */
    };
    return t;
}

QN_END_DECLS

namespace {

// Fills the graph-name table's row of the class word when the library
// loads, so that techniques read by name find the class.
[[maybe_unused]] const bool bt_registered = [] {
    // Runs for its side effect when the library loads. VNbutton is initialised with a constant
    // function address, so it is already valid whatever the order of the other initialisers.
    VI_register_builtin_graph("VNbutton", &VNbutton);
    return true;
}();

} // namespace
