/* Rules (type 36, VOru): the record with its three separately allocated
 * parts, the argument types that decide how a rule owns, compares, stores
 * and defaults each argument word, the list getters and setters, the rules
 * of an object, the selection utilities and the variable switches. Fills
 * row 36 of the object-type interface and the data model's rule seam at
 * the end of the file; ruletext.cpp converts rules kept as text. */
#include "rule_internal.h"
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include "qnkit/data/data_internal.h"
#include "qnkit/shapes/shapes_internal.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_error.h"
#include "qn_fcncall.h"
#include "qn_memory.h"
#include "qn_slot.h"
#include "qn_stream.h"
#include "qn_string.h"

// Keeps rules, each an event, a condition and an action, as records with owned argument words. A
// kind number selects a table row, and the argument types in that row tell the arg_ helpers how to
// own, release, compare or stream a word. The variable argument setters meet in set_list, which
// hands conditions and actions to part_set; an object's rules live in a deque kept in one of its
// slots. Old words must be released before their kind is overwritten, since only the kind says
// what they are.
RUhooks RU_hooks = {};

namespace {

// The three parts are allocated apart from the record and live as long as it does: VOruCreate
// makes them and VOruDereference frees them, so code holding a live rule uses them without a null
// test.
struct Rule {
    VOheader h;
    VOruEvent *event;
    VOruCond *cond;
    VOruAction *action;
};

ShapeKind ru_kind = {VO_RULE, sizeof(Rule), &ruInitialHeapSize, "Out of RULE heap space.",
                     nullptr, 0};

// Null means that the handle is no live rule; VOruValid is this same test.
Rule *ru_get(VOhandle h)
{
    return sh_get<Rule>(ru_kind, h);
}

/* ---- Kinds and the types of their arguments ------------------------------ */

/* Argument types. */
enum : uint8_t {
    // Has to stay 0: the table rows leave out types, and the omitted entries are zero-initialised
    // to this value.
    A_NONE = 0,
    // The helpers treat the three integer types alike, but part_copy carries a word over only
    // between equal types, so A_INT1 and A_INT3 do not match there.
    A_INT1 = 1,
    A_INT2 = 2,
    A_INT3 = 3,
    // Neither owned nor put into a stream; arg_read gives 0 for it.
    A_WORD = 4,
    A_FLOAT = 5,    /* pointer to a float, owned */
    A_TEXT = 6,     /* text, owned */
    A_DSVAR = 7,    /* data source variable, bound to the rule */
    A_VALUE = 8     /* value text, owned */
};

// types[i] describes argument word i, so gaps matter: pickbutton keeps its one integer in word 2
// and leaves words 0 and 1 unused.
struct KindRow {
    const char *name;
    uint8_t types[3];
};

/* Kind k is row k - 1. */
constexpr KindRow event_rows[VO_RU_EVENT_KINDS] = {
    {"mouse_pick", {}},         {"done", {}},
    {"accept", {}},             {"cancel", {}},
    {"draw", {}},               {"after_draw_next", {}},
    {"event_used", {}},         {"mfc_event", {A_INT3}},
    {"ax_event", {A_INT3}},     {"after_attach", {}},
    {"after_detach", {}},       {"after_initial_draw", {}},
    {"after_read_data", {}},    {"after_resize", {}},
    {"before_attach", {}},      {"before_detach", {}},
    {"before_draw_next", {}},   {"before_read_data", {}},
    {"click", {}},              {"click_on_object", {}},
    {"dbl_click", {}},          {"hscroll", {}},
    {"key_down", {}},           {"key_press", {}},
    {"key_up", {}},             {"mouse_down", {}},
    {"mouse_move", {}},         {"mouse_over_changed", {}},
    {"mouse_up", {}},           {"vscroll", {}},
    {"key_pick", {}},
};

constexpr KindRow cond_rows[VO_RU_COND_KINDS] = {
    {"always", {}},
    {"pickbutton", {A_NONE, A_NONE, A_INT1}},
    {"pickascii", {A_NONE, A_NONE, A_TEXT}},
    {"dpvalue", {A_DSVAR, A_INT1, A_VALUE}},
    {"dpdp", {A_DSVAR, A_INT1, A_DSVAR}},
    {"objdpvalue", {A_NONE, A_INT1, A_VALUE}},
    {"scalefactor", {A_NONE, A_INT1, A_VALUE}},
    {"script", {A_TEXT}},
};

// The order is the numbering. Kind 12, Do Nothing, is what a new or reset rule gets, and streams
// hold these numbers, so a row inserted in the middle would change the meaning of rules already
// saved.
constexpr KindRow action_rows[VO_RU_ACTION_KINDS] = {
    {"Go To View", {A_TEXT}},
    {"Go To Previous View", {}},
    {"Overlay View", {A_TEXT}},
    {"Erase Added View", {A_TEXT}},
    {"Overlay Object", {A_TEXT, A_TEXT}},
    {"Erase Added Object", {A_TEXT, A_TEXT}},
    {"Popup Object at Cursor", {A_TEXT, A_TEXT}},
    {"Erase Popup Object at Cursor", {A_TEXT, A_TEXT}},
    {"Erase Visible Popups", {}},
    {"Redraw Screen", {}},
    {"Quit Prototype", {}},
    {"Do Nothing", {}},
    {"Execute Command", {A_TEXT}},
    {"Erase Visible Overlays", {}},
    {"Start Dynamics", {}},
    {"Stop Dynamics", {}},
    {"Increase Update Rate", {}},
    {"Decrease Update Rate", {}},
    {"Set DS Var Value", {A_DSVAR, A_VALUE}},
    {"Inc DS Var Value", {A_DSVAR, A_VALUE}},
    {"Dec DS Var Value", {A_DSVAR, A_VALUE}},
    {"Call Generated Handler", {A_TEXT}},
    {"Set Level of Detail", {A_INT3}},
    {"Execute Script", {A_TEXT}},
    {"Set DS Var to DS Var", {A_DSVAR, A_DSVAR}},
    {"Write DS Var to Custom DS Var", {A_DSVAR, A_DSVAR}},
};

// Loops over argument words go by args and not by the size of KindRow, which has room for three
// types although an event has one word and an action two.
struct PartTable {
    const char *what;
    const KindRow *rows;
    int kinds;      /* kinds 1..kinds */
    int args;       /* argument words of the part */
};

/* Indexed by RU_EVENT, RU_COND, RU_ACTION. */
constexpr PartTable part_tables[4] = {
    {nullptr, nullptr, 0, 0},
    {"event", event_rows, VO_RU_EVENT_KINDS, 1},
    {"condition", cond_rows, VO_RU_COND_KINDS, 3},
    {"action", action_rows, VO_RU_ACTION_KINDS, 2},
};

// The part is tested first because it indexes part_tables. Kinds of 0 and below fail too, such as
// a stream byte of 200, which becomes -56 in an int8_t.
bool kind_in_range(int part, int kind)
{
    return part >= RU_EVENT && part <= RU_ACTION && kind >= 1 && kind <= part_tables[part].kinds;
}

/* True when the kind is one of the part's; else reports it (severity 2,
 * code 4) from the routine. Only a kind that passes indexes the tables. */
bool kind_known(int part, int kind, const char *routine)
{
    if (kind_in_range(part, kind))
        return true;
    char text[80];
    snprintf(text, sizeof text, "Unknown rule %s kind %d.",
             part >= RU_EVENT && part <= RU_ACTION ? part_tables[part].what : "part", kind);
    VEerrsignal(VE_SEVERE, 4, text, routine);
    return false;
}

/* The type of argument i of a kind that passed kind_known. */
int arg_type(int part, int kind, int i)
{
    // Kinds count from 1 and rows from 0: dpvalue is condition 4, so it is found in row 3, where
    // argument 2 has the type A_VALUE.
    return part_tables[part].rows[kind - 1].types[i];
}

/* ---- Argument words by type ------------------------------------------------ */

float *new_float(float v)
{
    auto *f = static_cast<float *>(VUmalloc(sizeof(float)));
    *f = v;
    return f;
}

/* The word made the rule's own: a copy of a float or a text, or the
 * variable bound to the rule. A word that is no live variable is refused
 * (reported) and becomes 0, so that a rule only ever names variables that
 * carry its back reference. */
intptr_t arg_own(int type, intptr_t word, VOhandle ru, const char *routine)
{
    // An empty word stays empty for any type: nothing is copied or bound, and 0 is not reported as
    // a bad variable.
    if (!word)
        return 0;
    switch (type) {
    case A_FLOAT:
        return reinterpret_cast<intptr_t>(new_float(*reinterpret_cast<const float *>(word)));
    case A_TEXT:
    case A_VALUE:
        return reinterpret_cast<intptr_t>(VIstrclone(reinterpret_cast<const char *>(word)));
    case A_DSVAR:
        // Binding is done per word, not per variable: an action naming the same variable in both
        // words asks for two bindings, and arg_release later undoes them one by one with the same
        // rule handle.
        if (MBruleds(reinterpret_cast<DSVAR *>(word), (intptr_t)ru))
            return word;
        VEerrsignal(VE_SEVERE, 4, "A rule argument is not a data source variable.", routine);
        return 0;
    default:
        return word;
    }
}

/* Releases what the rule owns of a word: frees a float or a text, unbinds
 * a variable. */
void arg_release(int type, intptr_t word, VOhandle ru)
{
    if (!word)
        return;
    switch (type) {
    case A_FLOAT:
    case A_TEXT:
    case A_VALUE:
        VUfree(reinterpret_cast<void *>(word));
        break;
    case A_DSVAR:
        MRBruleds(reinterpret_cast<DSVAR *>(word), (intptr_t)ru);
        break;
    default:
        break;
    }
}

/* Equal words, or floats of equal value, or equal texts. */
bool arg_equal(int type, intptr_t a, intptr_t b)
{
    if (a == b)
        return true;
    // One of the two may be 0 here, and the cases below read through both as pointers.
    if (!a || !b)
        return false;
    switch (type) {
    case A_FLOAT:
        return *reinterpret_cast<const float *>(a) == *reinterpret_cast<const float *>(b);
    case A_TEXT:
    case A_VALUE:
        return VIstrcmp(reinterpret_cast<const char *>(a), reinterpret_cast<const char *>(b)) == 0;
    // For integers and variables the word itself is the value, so words that differ are unequal.
    default:
        return false;
    }
}

/* The default of a type, owned by the rule. */
intptr_t arg_default(int type, VOhandle ru)
{
    switch (type) {
    case A_INT1:
    case A_INT2:
    case A_INT3:
    case A_WORD:
        return 1;
    case A_FLOAT:
        return reinterpret_cast<intptr_t>(new_float(1.0f));
    case A_TEXT:
        return reinterpret_cast<intptr_t>(VIstrclone(""));
    case A_VALUE:
        return reinterpret_cast<intptr_t>(VIstrclone("1.0"));
    case A_DSVAR: {
        DSVAR *v = MGvdsany();
        // When no variable exists, or it refuses the binding, the argument stays 0, which the
        // other helpers take as empty.
        return (v && MBruleds(v, (intptr_t)ru)) ? reinterpret_cast<intptr_t>(v) : 0;
    }
    default:
        return 0;
    }
}

// The number a variable is stored under. Null gives 0, which ru_find_dsvar turns back into null;
// without a recordId hook the low 32 bits of the address serve as the id.
uint32_t record_id(const void *record)
{
    if (!record)
        return 0;
    return RU_hooks.recordId ? RU_hooks.recordId(record)
                             : (uint32_t)reinterpret_cast<uintptr_t>(record);
}

// The counterpart of arg_read, item for item. A type written here must be read there by the
// matching stream call, or everything after it in the stream is read out of step. A_NONE and
// A_WORD write nothing.
void arg_write(int type, intptr_t word, VOhandle sm)
{
    switch (type) {
    case A_INT1:
    case A_INT2:
    case A_INT3:
        vo_write_i32(sm, (int32_t)word);
        break;
    case A_FLOAT: {
        // An empty float word is written as 0.0, so it comes back as an owned float and not as an
        // empty word.
        float f = word ? *reinterpret_cast<const float *>(word) : 0.0f;
        VOsmNumWrite(sm, &f, VO_SM_FLOAT);
        break;
    }
    case A_TEXT:
    case A_VALUE:
        VOsmStrWrite(sm, reinterpret_cast<const char *>(word));
        break;
    case A_DSVAR:
        VOsmPtrWrite(sm, record_id(reinterpret_cast<const void *>(word)));
        break;
    default:
        break;
    }
}

/* Texts read back are never longer than the stream's string items can be. */
constexpr size_t RU_TEXT_MAX = 32767;

// The copy comes from VUmalloc so that arg_release can give it to VUfree. Null stays null, and a
// text longer than the limit is cut there and terminated.
char *copy_read_text(const char *text)
{
    if (!text)
        return nullptr;
    size_t n = strnlen(text, RU_TEXT_MAX);
    auto *copy = static_cast<char *>(VUmalloc(n + 1));
    memcpy(copy, text, n);
    copy[n] = 0;
    return copy;
}

/* An argument as read: owned texts and floats, variables found by id but
 * not bound (their back references come with the variables). */
intptr_t arg_read(int type, VOhandle sm, const char *routine)
{
    switch (type) {
    case A_INT1:
    case A_INT2:
    case A_INT3:
        return vo_read_i32(sm);
    case A_FLOAT: {
        float f = 0.0f;
        VOsmNumRead(sm, &f, VO_SM_FLOAT);
        return reinterpret_cast<intptr_t>(new_float(f));
    }
    case A_TEXT:
    case A_VALUE:
        return reinterpret_cast<intptr_t>(copy_read_text(VOsmStrRead(sm)));
    case A_DSVAR: {
        uint32_t id = VOsmPtrRead(sm);
        return reinterpret_cast<intptr_t>(ru_find_dsvar(id, routine));
    }
    default:
        return 0;
    }
}

/* Frees the texts and floats of a part read but not used. */
void discard_read(int part, int kind, intptr_t *args)
{
    // Kind 0 marks a part that was not reached or whose kind was damaged; it holds no words to
    // free.
    if (!kind_in_range(part, kind))
        return;
    for (int i = 0; i < part_tables[part].args; i++) {
        int t = arg_type(part, kind, i);
        // Variables are merely cleared, since arg_read did not bind them and there is no binding
        // to undo.
        if ((t == A_FLOAT || t == A_TEXT || t == A_VALUE) && args[i])
            VUfree(reinterpret_cast<void *>(args[i]));
        args[i] = 0;
    }
}

/* ---- Parts ------------------------------------------------------------------ */

/* A condition or an action part seen through its kind and argument words. */
struct PartRef {
    // The pointers lead into the part itself, so a change made through this view changes the part,
    // and the view must not outlive it.
    int part;
    int8_t *kind;
    intptr_t *args;
};

PartRef cond_ref(VOruCond *c)
{
    return {RU_COND, &c->kind, c->args};
}

PartRef action_ref(VOruAction *a)
{
    return {RU_ACTION, &a->kind, a->args};
}

/* The argument numbers [first, last) that index names (-1: all), when
 * the part's kind is known and the index in range; else reported. */
bool arg_range(const PartRef &p, int32_t index, int *first, int *last, const char *routine)
{
    if (!p.kind || !kind_known(p.part, *p.kind, routine))
        return false;
    // For an action, index -1 gives the range 0 to 2, index 1 gives 1 to 2, and index 2 is
    // reported.
    int n = part_tables[p.part].args;
    if (index == -1) {
        *first = 0;
        *last = n;
        return true;
    }
    if (index < 0 || index >= n) {
        VEerrsignal(VE_SEVERE, 4, "Rule argument number out of range.", routine);
        return false;
    }
    *first = index;
    *last = index + 1;
    return true;
}

// Releases words by the types of the current kind, so it has to run before the kind is changed.
// Each released word becomes 0, and a second call therefore finds nothing left to release.
int32_t part_free(const PartRef &p, VOhandle ru, int32_t index, const char *routine)
{
    int first = 0, last = 0;
    if (!arg_range(p, index, &first, &last, routine))
        return 0;
    for (int i = first; i < last; i++) {
        arg_release(arg_type(p.part, *p.kind, i), p.args[i], ru);
        p.args[i] = 0;
    }
    return 1;
}

// Turns borrowed words into the rule's own, in place. The originals are not released because they
// still belong to the lender, so calling this on words the rule already owns would lose the first
// copies.
int32_t part_ref(const PartRef &p, VOhandle ru, int32_t index, const char *routine)
{
    int first = 0, last = 0;
    if (!arg_range(p, index, &first, &last, routine))
        return 0;
    for (int i = first; i < last; i++)
        p.args[i] = arg_own(arg_type(p.part, *p.kind, i), p.args[i], ru, routine);
    return 1;
}

// Fills the empty words of dst, whose kind must be set beforehand. A word comes from src where
// both kinds have the same type at that place, otherwise from the type's default. A dpvalue
// condition with the words 0, 5, 0 and no source ends up with some variable (or 0), 5 and the text
// 1.0.
int32_t part_copy(const PartRef &dst, const PartRef *src, VOhandle ru, const char *routine)
{
    if (!dst.kind || !kind_known(dst.part, *dst.kind, routine))
        return 0;
    if (src && (!src->kind || !kind_known(src->part, *src->kind, routine)))
        return 0;
    for (int i = 0; i < part_tables[dst.part].args; i++) {
        int t = arg_type(dst.part, *dst.kind, i);
        // An integer of 0 counts as empty too. Where the source has the same type, its 0 is taken
        // over as it is and the default of 1 is not used.
        if (t == A_NONE || dst.args[i] != 0)
            continue;
        if (src && arg_type(src->part, *src->kind, i) == t)
            dst.args[i] = arg_own(t, src->args[i], ru, routine);
        else
            dst.args[i] = arg_default(t, ru);
    }
    return 1;
}

/* Sets a part to a known kind and new words: an argument that keeps its
 * kind and equals the old one by type stays; any other is made the rule's
 * own before the old one is released (so a word of the rule's own may be
 * handed back in). */
void part_set(const PartRef &p, int kind, const intptr_t *values, VOhandle ru, const char *routine)
{
    // The old kind is needed until the loop ends, because the old words must be released by the
    // types they were stored under.
    int old = *p.kind;
    for (int i = 0; i < part_tables[p.part].args; i++) {
        int to = arg_type(p.part, old, i), tn = arg_type(p.part, kind, i);
        // Words can be compared only under one kind; after a change of kind every word is
        // replaced. Setting Inc DS Var Value again with the same variable but the text 5 for 1
        // keeps word 0 and its binding, and replaces only word 1.
        if (kind == old && arg_equal(tn, p.args[i], values[i]))
            continue;
        intptr_t owned = arg_own(tn, values[i], ru, routine);
        arg_release(to, p.args[i], ru);
        p.args[i] = owned;
    }
    *p.kind = (int8_t)kind;
}

/* Whether an event kind carries its argument in a stream of the version:
 * version 32 holds one for kind 10 only, every other version for the
 * kinds whose argument is typed (8 and 9). */
bool event_stored(int kind, int32_t version)
{
    // Kind 10, after_attach, has no typed argument in the table, so the types cannot answer for
    // this version. VOruSave and VOruRetrieve both ask this function, which keeps writer and
    // reader in step.
    if (version == 32)
        return kind == 10;
    return kind_in_range(RU_EVENT, kind) && arg_type(RU_EVENT, kind, 0) != A_NONE;
}

/* ---- The list functions ------------------------------------------------------ */

void reset_rule(VOhandle ru, Rule *r)
{
    // This restores the state VOruCreate gives: kinds 1, 1 and 12 with empty words. The condition
    // and action are freed while their old kinds still stand; the event argument is a plain word
    // and needs no release.
    r->event->kind = 1;
    r->event->arg = 0;
    part_free(cond_ref(r->cond), ru, -1, "VOruSetRuleData");
    r->cond->kind = 1;
    part_free(action_ref(r->action), ru, -1, "VOruSetRuleData");
    r->action->kind = 12;
}

// Applies groups of a code and its values in order until code 0. A refused kind makes the result
// 0, but the groups before and after it still take effect, so 0 does not mean that the rule is
// unchanged.
int32_t set_list(VOhandle ru, int32_t code, va_list ap, bool eventArg, const char *routine)
{
    Rule *r = ru_get(ru);
    if (!r)
        return 0;
    // A list that begins with 0 is not an empty request: it resets the rule.
    if (code == 0) {
        reset_rule(ru, r);
        return 1;
    }
    int32_t ok = 1;
    for (; code != 0; code = va_arg(ap, int32_t)) {
        switch (code) {
        case RU_EVENT: {
            int kind = va_arg(ap, int);
            // Without eventArg the caller's list holds no argument after the event kind; taking
            // one would swallow the next code. The old argument is kept instead.
            intptr_t arg = eventArg ? va_arg(ap, intptr_t) : r->event->arg;
            if (!kind_known(RU_EVENT, kind, routine)) {
                ok = 0;
                break;
            }
            r->event->kind = (int8_t)kind;
            r->event->arg = arg;
            break;
        }
        case RU_COND:
        case RU_ACTION: {
            int kind = va_arg(ap, int);
            intptr_t values[3] = {0, 0, 0};
            // The words are taken off the list before the kind is checked, and always as many as
            // the part has, so the list stays in step when a kind is refused. Even an "always"
            // condition, which uses none, needs three words, each passed as an intptr_t.
            for (int i = 0; i < part_tables[code].args; i++)
                values[i] = va_arg(ap, intptr_t);
            if (!kind_known(code, kind, routine)) {
                ok = 0;
                break;
            }
            part_set(code == RU_COND ? cond_ref(r->cond) : action_ref(r->action), kind, values, ru,
                     routine);
            break;
        }
        // An unknown code takes nothing from the list, so the value after it is read as the next
        // code.
        default:
            break;
        }
    }
    return ok;
}

// A null pointer in a getter's list means that this value is not wanted.
template <class T> void put(T *out, T value)
{
    if (out)
        *out = value;
}

// Texts and floats are handed out as the rule's own pointers, not as copies. They must not be
// freed by the caller and can go stale once that part is set again or the rule is released.
int32_t get_list(VOhandle ru, int32_t code, va_list ap, bool eventArg)
{
    Rule *r = ru_get(ru);
    if (!r)
        return 0;
    for (; code != 0; code = va_arg(ap, int32_t)) {
        switch (code) {
        case RU_EVENT:
            put(va_arg(ap, int32_t *), (int32_t)r->event->kind);
            if (eventArg)
                put(va_arg(ap, intptr_t *), r->event->arg);
            break;
        case RU_COND:
            put(va_arg(ap, int32_t *), (int32_t)r->cond->kind);
            // One pointer is taken per word whether the kind uses it or not: a condition needs one
            // for the kind and three for the words, and any of them may be null.
            for (intptr_t a : r->cond->args)
                put(va_arg(ap, intptr_t *), a);
            break;
        case RU_ACTION:
            put(va_arg(ap, int32_t *), (int32_t)r->action->kind);
            for (intptr_t a : r->action->args)
                put(va_arg(ap, intptr_t *), a);
            break;
        default:
            break;
        }
    }
    return 1;
}

/* ---- Rules of objects ---------------------------------------------------------- */

VOhandle rule_key()
{
    // The key is declared anew on each call; setting, finding and deleting the slot rely on the
    // same name and type giving the same key.
    return VOskDeclare("V_Rule_Key", 'o');
}

/* Calls fn on each live rule of an item (a rule, or the rules of a deque),
 * from the last to the first. */
template <class Fn> void each_item_rule_backwards(VOhandle item, Fn fn)
{
    if (VOruValid(item)) {
        fn(item);
        return;
    }
    if (!VOdqValid(item))
        return;
    // Inserting at one fixed position reverses the order of insertion, so going from last to first
    // keeps the item's own order: for A and B at position 0, B goes in first and A then lands
    // before it.
    for (int32_t i = VOdqSize(item); i >= 1; i--) {
        VOhandle ru = (VOhandle)VOdqGetEntry(item, i);
        if (VOruValid(ru))
            fn(ru);
    }
}

/* The selected rules of ob (numbers 1..100 only) in a new object deque;
 * *atOrBefore (may be null) counts those numbered position or less. */
VOhandle gather(VOhandle ob, const uint8_t *selection, int32_t position, int32_t *atOrBefore)
{
    VOhandle out = VOdqCreate(10);
    VOhandle dq = VOruGetDqFromOb(ob);
    // The selection has no flags beyond number 100, so later rules must not be looked up in it.
    int32_t n = std::min(VOdqSize(dq), (int32_t)VO_RU_MAX_SELECTED);
    int32_t before = 0;
    for (int32_t k = 1; k <= n; k++) {
        VOhandle ru = (VOhandle)VOdqGetEntry(dq, k);
        if (!selection[k] || !VOruValid(ru))
            continue;
        VOdqAdd(out, 't', (intptr_t)ru);
        if (k <= position)
            before++;
    }
    if (atOrBefore)
        *atOrBefore = before;
    // The caller has to dereference this deque, also when it is empty.
    return out;
}

/* Clears the whole selection (0..100), then selects the numbers first ..
 * first + count - 1 that are not above 100. */
void reselect(uint8_t *selection, int32_t first, int32_t count)
{
    memset(selection, 0, VO_RU_SELECTION_SIZE);
    // With first 3 and count 2 the flags 3 and 4 are set. A count of 0 sets none, which is how the
    // callers clear a selection.
    for (int32_t k = std::max(first, 1); k < first + count && k <= VO_RU_MAX_SELECTED; k++)
        selection[k] = 1;
}

// count is the number of rules already there, so 0 puts new rules in front, count puts them at the
// end, and -1 means the end as well.
bool position_fits(VOhandle ob, int32_t position, int32_t count, const char *routine)
{
    if (VOobSupportsSlots(ob) && position >= -1 && position <= count)
        return true;
    VEerrsignal(VE_WARNING, 4, "Position beyond the rules of the object.", routine);
    return false;
}

/* Event corrections by object type: kinds in the mask become `to`. */
struct EventFix {
    int type;       /* 0: every other type */
    uint32_t mask;  /* bit k: kind k */
    int8_t to;
};

constexpr uint32_t bit(int k)
{
    // k must stay below 32, which the event kinds 1 to 31 just do.
    return 1u << k;
}

constexpr uint32_t ALL_KINDS = 0xFFFFFFFEu;    /* kinds 1..31 */

// No row has its own target kind in its mask, so a corrected event is left alone the next time.
// The row of type 0 must stay last, as event_fix takes the first match and that row matches
// everything. In a drawing, done (2) becomes mouse_pick (1) while accept (3) stays.
constexpr EventFix event_fixes[] = {
    {VO_DRAWING, bit(2) | bit(4) | bit(7), 1},
    {VO_INPUT, bit(5) | bit(6), 1},
    {35, ALL_KINDS & ~bit(8), 8},
    {40, ALL_KINDS & ~bit(9), 9},
    {0, ALL_KINDS & ~bit(1), 1},
};

const EventFix &event_fix(int type)
{
    for (const EventFix &f : event_fixes)
        if (f.type == type || f.type == 0)
            return f;
    return event_fixes[std::size(event_fixes) - 1];
}

/* Replaces the variable arguments equal to oldVar in a copy of a part's
 * words; the number replaced. */
int32_t replace_dsv(int part, int kind, intptr_t *args, DSVAR *oldVar, DSVAR *newVar)
{
    if (!kind_in_range(part, kind))
        return 0;
    int32_t n = 0;
    for (int i = 0; i < part_tables[part].args; i++) {
        // The type is checked first because an integer or a text word is not a variable even if
        // its bits are equal. Bindings are not touched here; that is left to the callers.
        if (arg_type(part, kind, i) == A_DSVAR && args[i] == reinterpret_cast<intptr_t>(oldVar)) {
            args[i] = reinterpret_cast<intptr_t>(newVar);
            n++;
        }
    }
    return n;
}

int32_t bind_object(VOhandle ob, intptr_t)
{
    VOhandle dq = VOruGetDqFromOb(ob);
    for (int32_t k = 1; k <= VOdqSize(dq); k++) {
        Rule *r = ru_get((VOhandle)VOdqGetEntry(dq, k));
        // arg_type below indexes the table unchecked, so the kind has to be tested here.
        if (!r || !kind_in_range(RU_COND, r->cond->kind))
            continue;
        for (int i = 0; i < 3; i++)
            if (arg_type(RU_COND, r->cond->kind, i) == A_DSVAR && r->cond->args[i])
                MBruleds(reinterpret_cast<DSVAR *>(r->cond->args[i]),
                         (intptr_t)vo_handle(r));
    }
    return 0;
}

/* The data model's seam: a variable's bindings moved to another. */
void switch_hook(intptr_t rule, DSVAR *from, DSVAR *to)
{
    // A value outside 1 to UINT32_MAX cannot be a rule handle; it is ignored, not cut down to a
    // number that might name another rule.
    if (rule > 0 && (uintptr_t)rule <= UINT32_MAX)
        VOUruSwitchDsv((VOhandle)rule, from, to);
}

} // namespace

const char *ru_kind_name(int part, int kind)
{
    return kind_in_range(part, kind) ? part_tables[part].rows[kind - 1].name : nullptr;
}

// Id 0 stands for no variable, as record_id writes it for null, and is not an error. Any other id
// can be resolved only while the findEntry hook is set, and is reported otherwise.
DSVAR *ru_find_dsvar(uint32_t id, const char *routine)
{
    if (id == 0)
        return nullptr;
    if (!RU_hooks.findEntry) {
        VEerrsignal(VE_SEVERE, 4,
                    "A rule names a data source variable, but no view file is being read.",
                    routine);
        return nullptr;
    }
    return static_cast<DSVAR *>(RU_hooks.findEntry(id, (int32_t)sizeof(DSVAR)));
}

QN_BEGIN_DECLS

/* ---- The object type ---- */

VOhandle VOruCreate(void)
{
    Rule rec = {};
    rec.h.type = VO_RULE;
    rec.h.flags = VO_FLAG_CURRENT;
    rec.event = static_cast<VOruEvent *>(VUmalloc(sizeof(VOruEvent)));
    rec.cond = static_cast<VOruCond *>(VUmalloc(sizeof(VOruCond)));
    rec.action = static_cast<VOruAction *>(VUmalloc(sizeof(VOruAction)));
    *rec.event = VOruEvent{1, 0};
    *rec.cond = VOruCond{1, {0, 0, 0}};
    *rec.action = VOruAction{12, {0, 0}};
    VOhandle h = sh_add(ru_kind, &rec, "VOruCreate");
    // With no handle, nothing else refers to the three parts, so they are freed here.
    if (!h) {
        VUfree(rec.event);
        VUfree(rec.cond);
        VUfree(rec.action);
    }
    return h;
}

int32_t VOruStatistic(int32_t which)
{
    return sh_statistic(ru_kind, which);
}

int32_t VOruValid(VOhandle h)
{
    return ru_get(h) ? 1 : 0;
}

// Gives back ru whether it is live or not, so the result is no test of the handle.
VOhandle VOruReference(VOhandle ru)
{
    if (Rule *r = ru_get(ru))
        r->h.refCount++;
    return ru;
}

// Counts of 1 and of 0 both end in release, as they drop to 0 and -1; a rule that nobody
// referenced goes with a single call. The words are released first, while the kinds that describe
// them still exist, and the record last.
void VOruDereference(VOhandle ru)
{
    Rule *r = ru_get(ru);
    if (!r || --r->h.refCount >= 1)
        return;
    part_free(cond_ref(r->cond), ru, -1, "VOruDereference");
    part_free(action_ref(r->action), ru, -1, "VOruDereference");
    VUfree(r->event);
    VUfree(r->cond);
    VUfree(r->action);
    r->event = nullptr;
    r->cond = nullptr;
    r->action = nullptr;
    sh_release(ru_kind, r);
}

int32_t VOruRefCount(VOhandle ru)
{
    Rule *r = ru_get(ru);
    return r ? r->h.refCount : -1;
}

// Going through VOruSetRuleData gives the copy its own texts and floats and binds the variables to
// the copy's handle, so releasing one rule leaves the other's words alone.
VOhandle VOruClone(VOhandle ru)
{
    Rule *r = ru_get(ru);
    if (!r)
        return 0;
    VOhandle copy = VOruCreate();
    if (!copy)
        return 0;
    const VOruEvent &e = *r->event;
    const VOruCond &c = *r->cond;
    const VOruAction &a = *r->action;
    VOruSetRuleData(copy, RU_EVENT, (int)e.kind, e.arg, RU_COND, (int)c.kind, c.args[0], c.args[1],
                    c.args[2], RU_ACTION, (int)a.kind, a.args[0], a.args[1], 0);
    return copy;
}

int32_t VOruSave(VOhandle ru, VOhandle stream)
{
    Rule *r = ru_get(ru);
    if (!r)
        return 0;
    VOsmObWrite(stream, ru);
    // When the stream already has this rule, the item just written is enough and no body follows.
    if (VOsmHasEntry(stream, ru))
        return 1;
    int kind = r->event->kind;
    sh_write_u8(stream, (uint8_t)kind);
    if (event_stored(kind, sh_write_version(stream)))
        vo_write_i32(stream, (int32_t)r->event->arg);
    // In each part the kind goes before the words, because the reader needs it to know which items
    // follow.
    const PartRef parts[2] = {cond_ref(r->cond), action_ref(r->action)};
    for (const PartRef &p : parts) {
        sh_write_u8(stream, (uint8_t)*p.kind);
        for (int i = 0; i < part_tables[p.part].args; i++)
            arg_write(arg_type(p.part, *p.kind, i), p.args[i], stream);
    }
    return VOsmAddEntry(stream, ru, 0) ? 1 : 0;
}

VOhandle VOruRetrieve(VOhandle stream)
{
    const char *routine = "VOruRetrieve";
    VOsmObRef ref = {0, 0, 0};
    uint32_t saved = VOsmObRead(stream, &ref);
    VOhandle found = 0;
    if (vo_sm_open(stream, saved, ref.type, VO_RULE, &found, routine) != VO_SM_BODY)
        return found;

    // The parts are read into locals first, so no rule is created from a damaged stream. Kind 0
    // belongs to no table row and marks a part as not read.
    VOruEvent ev = {0, 0};
    VOruCond co = {0, {0, 0, 0}};
    VOruAction ac = {0, {0, 0}};
    bool ok = true;
    ev.kind = (int8_t)sh_read_u8(stream);
    if (!kind_in_range(RU_EVENT, ev.kind)) {
        // After a failed read the byte means nothing and the failure is already noted; only a good
        // read of an unknown kind is reported as damage.
        if (!vo_sm_failed(stream))
            vo_sm_damage(stream, "Object stream damaged: unknown rule event kind.", routine);
        ok = false;
    }
    if (ok && event_stored(ev.kind, VOsmGetVersion(stream)))
        ev.arg = vo_read_i32(stream);
    const PartRef parts[2] = {cond_ref(&co), action_ref(&ac)};
    for (const PartRef &p : parts) {
        if (!ok || vo_sm_failed(stream)) {
            ok = false;
            break;
        }
        *p.kind = (int8_t)sh_read_u8(stream);
        if (!kind_in_range(p.part, *p.kind)) {
            if (!vo_sm_failed(stream))
                vo_sm_damage(stream, p.part == RU_COND
                                         ? "Object stream damaged: unknown rule condition kind."
                                         : "Object stream damaged: unknown rule action kind.",
                             routine);
            *p.kind = 0;
            ok = false;
            break;
        }
        for (int i = 0; i < part_tables[p.part].args; i++)
            p.args[i] = arg_read(arg_type(p.part, *p.kind, i), stream, routine);
    }
    if (vo_sm_failed(stream))
        ok = false;

    VOhandle ru = ok ? VOruCreate() : 0;
    if (ru) {
        // A mouse_pick event with a pickascii condition comes back as key_pick, so a rule saved
        // with event kind 1 can have kind 31 after reading.
        if (ev.kind == 1 && co.kind == 3)
            ev.kind = 31;
        // The new rule's words are all 0, so overwriting its parts loses nothing, and the texts
        // and floats just read now belong to it.
        Rule *r = ru_get(ru);
        *r->event = ev;
        *r->cond = co;
        *r->action = ac;
    } else {
        // Also reached when everything was read but the rule could not be created.
        discard_read(RU_COND, co.kind, co.args);
        discard_read(RU_ACTION, ac.kind, ac.args);
    }
    // Called on failure too, with ru 0, so that the opened body is closed in every case.
    return vo_sm_close(stream, saved, ru);
}

/* ---- Reading and setting the parts ---- */

int32_t VOruGetInfo(VOhandle ru, int32_t code, ...)
{
    // Passing false means the caller gives no pointer for the event argument after the one for the
    // event kind.
    va_list ap;
    va_start(ap, code);
    int32_t r = get_list(ru, code, ap, false);
    va_end(ap);
    return r;
}

int32_t VOruGetRuleData(VOhandle ru, int32_t code, ...)
{
    va_list ap;
    va_start(ap, code);
    int32_t r = get_list(ru, code, ap, true);
    va_end(ap);
    return r;
}

// The event group in this list is a kind alone, and the rule keeps its event argument;
// VOruSetRuleData takes the argument as well.
int32_t VOruSetInfo(VOhandle ru, int32_t code, ...)
{
    va_list ap;
    va_start(ap, code);
    int32_t r = set_list(ru, code, ap, false, "VOruSetInfo");
    va_end(ap);
    return r;
}

// The list must end in an int 0. Event and action groups followed by 0 set those two parts and
// leave the condition as it is.
int32_t VOruSetRuleData(VOhandle ru, int32_t code, ...)
{
    va_list ap;
    va_start(ap, code);
    int32_t r = set_list(ru, code, ap, true, "VOruSetRuleData");
    va_end(ap);
    return r;
}

// args leads to the rule's live words, so a word written through it bypasses the copying and
// binding of part_set. Events are not served; on failure with valid pointers, kind is 0 and args
// null.
int32_t VOruGetInfoArgs(VOhandle ru, int32_t part, int32_t *kind, intptr_t **args)
{
    if (!kind || !args)
        return 0;
    *kind = 0;
    *args = nullptr;
    Rule *r = ru_get(ru);
    if (!r)
        return 0;
    if (part == RU_COND) {
        *kind = r->cond->kind;
        *args = r->cond->args;
        return 1;
    }
    if (part == RU_ACTION) {
        *kind = r->action->kind;
        *args = r->action->args;
        return 1;
    }
    return 0;
}

/* ---- Rules of an object ---- */

VOhandle VOruGetDqFromOb(VOhandle ob)
{
    // A result of 0 covers an object that cannot have slots, one without the rule slot, and a slot
    // whose deque is no longer valid.
    if (!VOobSupportsSlots(ob))
        return 0;
    intptr_t value = 0;
    if (!VOobGetSlot(ob, rule_key(), &value, nullptr))
        return 0;
    VOhandle dq = (VOhandle)value;
    return VOdqValid(dq) ? dq : 0;
}

int32_t VOruNumInOb(VOhandle ob)
{
    return VOdqSize(VOruGetDqFromOb(ob));
}

// An n below 1 asks for the number of rules, returned in place of a handle: with three rules, n 0
// gives 3.
VOhandle VOruGetFromOb(VOhandle ob, int32_t n)
{
    VOhandle dq = VOruGetDqFromOb(ob);
    if (n < 1)
        return (VOhandle)VOdqSize(dq);
    VOhandle ru = (VOhandle)VOdqGetEntry(dq, n);
    return VOruValid(ru) ? ru : 0;
}

int32_t VOruAddToOb(VOhandle ob, VOhandle item, int32_t position)
{
    if ((!VOruValid(item) && !VOdqValid(item)) || !VOobSupportsSlots(ob))
        return 0;
    VOhandle dq = VOruGetDqFromOb(ob);
    int32_t count = VOdqSize(dq);
    // Checked before a deque is made, so a refused call does not give the object an empty rule
    // slot.
    if (position < -1 || position > count)
        return 0;
    if (position == -1)
        position = count;
    if (!dq) {
        dq = VOdqCreate(10);
        if (!dq)
            return 0;
        if (!VOobSetSlot(ob, rule_key(), &dq, nullptr)) {
            VOdqDereference(dq);
            return 0;
        }
    }
    // Entries shift during insertion, so walking dq itself would go wrong: with A and B at
    // position 0, inserting B gives B, A, B, and entry 1 is then B again where A was due.
    if (item == dq) {
        /* The object's own rules once more: insert from a snapshot. */
        VOhandle snapshot = VOdqCreateGeneric(count, nullptr, nullptr, nullptr);
        for (int32_t i = 1; i <= count; i++)
            VOdqAdd(snapshot, 't', VOdqGetEntry(dq, i));
        each_item_rule_backwards(snapshot, [&](VOhandle ru) { VOdqAddIndexed(dq, position, ru); });
        VOdqDereference(snapshot);
        return 1;
    }
    each_item_rule_backwards(item, [&](VOhandle ru) { VOdqAddIndexed(dq, position, ru); });
    return 1;
}

int32_t VOruDelFromOb(VOhandle ob, VOhandle item)
{
    VOhandle dq = VOruGetDqFromOb(ob);
    if (!dq)
        return 0;
    // The object's own deque stands for all its rules. Removing the slot drops them together and
    // avoids deleting from a deque while walking it.
    if (item == dq) {
        VOobDeleteSlot(ob, rule_key());
        return 1;
    }
    if (VOdqValid(item)) {
        for (int32_t i = VOdqSize(item); i >= 1; i--)
            VOdqDelete(dq, VOdqGetEntry(item, i));
    } else {
        VOdqDelete(dq, (intptr_t)item);
    }
    // When the last rule goes, the slot goes too, and VOruGetDqFromOb then answers 0 as for an
    // object that never had rules.
    if (VOdqSize(dq) == 0)
        VOobDeleteSlot(ob, rule_key());
    return 1;
}

/* ---- Argument ownership ---- */

int32_t VOUruFreeCond(VOruCond *part, VOhandle ru, int32_t index)
{
    return part ? part_free(cond_ref(part), ru, index, "VOUruFreeCond") : 0;
}

int32_t VOUruFreeAction(VOruAction *part, VOhandle ru, int32_t index)
{
    return part ? part_free(action_ref(part), ru, index, "VOUruFreeAction") : 0;
}

int32_t VOUruRefCond(VOruCond *part, VOhandle ru, int32_t index)
{
    return part ? part_ref(cond_ref(part), ru, index, "VOUruRefCond") : 0;
}

int32_t VOUruRefAction(VOruAction *part, VOhandle ru, int32_t index)
{
    return part ? part_ref(action_ref(part), ru, index, "VOUruRefAction") : 0;
}

int32_t VOUruCopyCond(VOruCond *destination, const VOruCond *source, VOhandle ru)
{
    if (!destination)
        return 0;
    // The view needs pointers that are not const, hence the local copy. part_copy only reads its
    // words, so the caller's source keeps what it owns.
    VOruCond src = source ? *source : VOruCond{};
    PartRef s = cond_ref(&src);
    return part_copy(cond_ref(destination), source ? &s : nullptr, ru, "VOUruCopyCond");
}

int32_t VOUruCopyAction(VOruAction *destination, const VOruAction *source, VOhandle ru)
{
    if (!destination)
        return 0;
    VOruAction src = source ? *source : VOruAction{};
    PartRef s = action_ref(&src);
    return part_copy(action_ref(destination), source ? &s : nullptr, ru, "VOUruCopyAction");
}

/* ---- Utilities ---- */

void VOUruGetEventTypes(VOhandle ob, int32_t *pick, int32_t *inputUsed, int32_t *done,
                        int32_t *accept, int32_t *cancel)
{
    /* The answer that each event kind sets (kinds 1, 2, 3, 4 and 7). */
    int32_t found[5] = {0, 0, 0, 0, 0};
    // Indexed by event kind: 7, event_used, leads to answer 1, the kinds 2 to 4 to the answers of
    // the same number, and -1 marks kinds without an answer.
    static constexpr int slot_of_kind[8] = {-1, 0, 2, 3, 4, -1, -1, 1};
    VOhandle dq = VOruGetDqFromOb(ob);
    int32_t seen = 0;
    for (int32_t k = 1; k <= VOdqSize(dq) && seen < 5; k++) {
        Rule *r = ru_get((VOhandle)VOdqGetEntry(dq, k));
        int kind = r ? r->event->kind : 0;
        // The range is tested before the kind indexes the table; 0 stands for an entry that is no
        // live rule. An answer already set is skipped so that seen counts different answers and
        // the walk can stop at five.
        if (kind < 1 || kind > 7 || slot_of_kind[kind] < 0 || found[slot_of_kind[kind]])
            continue;
        found[slot_of_kind[kind]] = 1;
        seen++;
    }
    put(pick, found[0]);
    put(inputUsed, found[1]);
    put(done, found[2]);
    put(accept, found[3]);
    put(cancel, found[4]);
}

// Changes the given rules themselves, so VOUruCopy hands in clones and leaves the source's events
// as they were. Returns 1 when at least one event was changed.
int32_t VOUruAdjustEvents(VOhandle ob, VOhandle item)
{
    const EventFix &fix = event_fix(VOobType(ob));
    int32_t changed = 0;
    each_item_rule_backwards(item, [&](VOhandle ru) {
        Rule *r = ru_get(ru);
        int kind = r->event->kind;
        // The range test comes first because bit shifts by the kind.
        if (kind >= 1 && kind <= VO_RU_EVENT_KINDS && (fix.mask & bit(kind))) {
            VOruSetRuleData(ru, RU_EVENT, (int)fix.to, r->event->arg, 0);
            changed = 1;
        }
    });
    return changed;
}

// n names one rule by number, and -1 means those marked in selection. Returns how many were
// picked; the selection itself is not updated.
int32_t VOUruDelete(VOhandle ob, int32_t n, const uint8_t *selection)
{
    if (n == -1) {
        if (!selection)
            return 0;
        VOhandle picked = gather(ob, selection, 0, nullptr);
        int32_t count = VOdqSize(picked);
        if (count)
            VOruDelFromOb(ob, picked);
        VOdqDereference(picked);
        return count;
    }
    if (n < 1)
        return 0;
    VOhandle ru = VOruGetFromOb(ob, n);
    if (!ru)
        return 0;
    VOruDelFromOb(ob, ru);
    return 1;
}

// Moves the selected rules of source behind rule number position of ob and selects them at their
// new place. The result is 0 in every case; the outcome shows in the selection, which is cleared
// when nothing was picked and left alone when the position is refused.
int32_t VOUruMove(VOhandle ob, int32_t position, VOhandle source, uint8_t *selection)
{
    if (!selection)
        return 0;
    int32_t before = 0;
    VOhandle picked = gather(source, selection, position, &before);
    int32_t count = VOdqSize(picked);
    if (count == 0) {
        reselect(selection, 0, 0);
        VOdqDereference(picked);
        return 0;
    }
    int32_t target = VOruNumInOb(ob);
    // Within one object the picked rules leave first, so the position is counted without them.
    // With five rules, 2 and 4 picked and position 4, target becomes 3 and position 2; the order
    // ends as 1, 3, 2, 4, 5 and numbers 3 and 4 are selected.
    if (source == ob) {
        target -= count;
        if (position != -1)
            position -= before;
    }
    if (!position_fits(ob, position, target, "VOUruMove")) {
        VOdqDereference(picked);
        return 0;
    }
    // From here until VOruAddToOb the rules are carried by picked, which is therefore dereferenced
    // only at the end.
    VOruDelFromOb(source, picked);
    reselect(selection, 0, 0);
    VOUruAdjustEvents(ob, picked);
    // Counted after the removal, since the number of rules in ob has dropped if it is also the
    // source.
    int32_t at = position == -1 ? VOruNumInOb(ob) : position;
    VOruAddToOb(ob, picked, position);
    reselect(selection, at + 1, count);
    VOdqDereference(picked);
    return 0;
}

int32_t VOUruCopy(VOhandle ob, int32_t position, VOhandle source, uint8_t *selection)
{
    if (!selection)
        return 0;
    VOhandle picked = gather(source, selection, 0, nullptr);
    int32_t count = VOdqSize(picked);
    int32_t target = VOruNumInOb(ob);
    if (count == 0 || !position_fits(ob, position, target, "VOUruCopy")) {
        if (count == 0)
            reselect(selection, 0, 0);
        VOdqDereference(picked);
        return 0;
    }
    VOhandle clones = VOdqClone(picked);
    VOUruAdjustEvents(ob, clones);
    // No rule leaves ob here, so the position needs no correction even when source and ob are the
    // same.
    int32_t at = position == -1 ? target : position;
    VOruAddToOb(ob, clones, position);
    reselect(selection, at + 1, count);
    VOdqDereference(clones);
    VOdqDereference(picked);
    return 0;
}

int32_t VOUruSwitchDsv(VOhandle ru, DSVAR *oldVar, DSVAR *newVar)
{
    Rule *r = ru_get(ru);
    if (!r || oldVar == newVar)
        return 0;
    // The words are changed in copies, so part_set still finds the old variable in the rule and
    // can bind the new one before unbinding the old.
    VOruCond c = *r->cond;
    VOruAction a = *r->action;
    int32_t nc = replace_dsv(RU_COND, c.kind, c.args, oldVar, newVar);
    int32_t na = replace_dsv(RU_ACTION, a.kind, a.args, oldVar, newVar);
    if (nc)
        VOruSetRuleData(ru, RU_COND, (int)c.kind, c.args[0], c.args[1], c.args[2], 0);
    if (na)
        VOruSetRuleData(ru, RU_ACTION, (int)a.kind, a.args[0], a.args[1], 0);
    return nc + na;
}

// Writes into the rule's words directly and neither binds nor unbinds, so the back references are
// the caller's concern; VOUruSwitchDsv takes care of them itself.
int32_t VOUruChangeDsv(VOhandle ru, DSVAR *oldVar, DSVAR *newVar)
{
    Rule *r = ru_get(ru);
    if (!r)
        return 0;
    return replace_dsv(RU_COND, r->cond->kind, r->cond->args, oldVar, newVar) +
           replace_dsv(RU_ACTION, r->action->kind, r->action->args, oldVar, newVar);
}

int32_t VOUruBindDsv(VOhandle drawing)
{
    return VOdrTraverse(drawing, bind_object, 0);
}

QN_END_DECLS

namespace {

// The entries go by position, so their order must follow VOrow; null marks an operation that rules
// do not provide.
const VOrow ru_row = {
    VOruDereference,   /* dereference */
    nullptr,           /* destroy */
    VOruReference,     /* reference */
    VOruRefCount,      /* refcount */
    VOruClone,         /* clone */
    VOruValid,         /* valid */
    VOruRetrieve,      /* retrieve */
    VOruSave,          /* save */
    nullptr,           /* test */
    nullptr,           /* AtGet */
    nullptr,           /* AtSet */
    nullptr,           /* PtGet */
    nullptr,           /* PtSet */
    nullptr,           /* Box */
    nullptr,           /* XfBox */
    nullptr,           /* XformBox */
    nullptr,           /* intersect */
    nullptr,           /* eval */
    nullptr,           /* GetSlotTable */
    nullptr,           /* SetSlotTable */
    nullptr,           /* DspEnv */
};

} // namespace

void vo_ru_install()
{
    vo_install_row(VO_RULE, ru_row);
    // Lets the data model have a rule's words switched when a variable's bindings move to another
    // variable.
    DM_hooks.ruleSwitchDsv = switch_hook;
}

namespace {
// The value is unused; its initialiser runs the installation during static initialisation, so the
// row and the hook are set without an explicit call.
[[maybe_unused]] const bool ru_installed = (vo_ru_install(), true);
}
