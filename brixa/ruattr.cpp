/* The attribute table of rules (bruattrtab): a rule's event, condition and
 * command read and written as Tcl texts, with the vocabularies they use
 * (event kinds, condition kinds, buttons, comparison operators and the
 * keyword table of the rule actions). Texts are held by the display library
 * in the system encoding and converted at this boundary. */
#include <stdlib.h>
#include <string.h>

#include <string>

#include "brixa_internal.h"
#include "rules.h"
#include "qn_rule.h"

namespace {

// Kinds 1, 6 and 7 have two names each: mouse_pick and pick, after_draw_next and update,
// event_used and input_used. Either name writes the same number, and the later row of each pair
// carries 1 in its third field. No row has the number 0.
const BAttrEnumEntry event_kinds[] = {
    {"mouse_pick", 1, 0},
    {"pick", 1, 1},
    {"key_pick", 31, 0},
    {"done", 2, 0},
    {"accept", 3, 0},
    {"cancel", 4, 0},
    {"draw", 5, 0},
    {"event_used", 7, 0},
    {"mfc_event", 8, 0},
    {"ax_event", 9, 0},
    {"after_attach", 10, 0},
    {"after_detach", 11, 0},
    {"after_initial_draw", 12, 0},
    {"after_draw_next", 6, 0},
    {"after_read_data", 13, 0},
    {"after_resize", 14, 0},
    {"before_attach", 15, 0},
    {"before_detach", 16, 0},
    {"before_draw_next", 17, 0},
    {"before_read_data", 18, 0},
    {"click", 19, 0},
    {"click_on_object", 20, 0},
    {"dbl_click", 21, 0},
    {"hscroll", 22, 0},
    {"key_down", 23, 0},
    {"key_press", 24, 0},
    {"key_up", 25, 0},
    {"mouse_down", 26, 0},
    {"mouse_move", 27, 0},
    {"mouse_over_changed", 28, 0},
    {"mouse_up", 29, 0},
    {"vscroll", 30, 0},
    {"update", 6, 1},
    {"input_used", 7, 1},
    {nullptr, 0, 0},
};

// Apart from "always", which has no arguments, each word here has a case in both RuleConditionRead
// and RuleConditionWrite. A new kind with arguments needs a row and both cases, or its arguments
// are dropped by the default branches.
const BAttrEnumEntry condition_kinds[] = {
    {"always", BX_RU_COND_ALWAYS, 0},
    {"pickbutton", BX_RU_COND_PICKBUTTON, 0},
    {"pickascii", BX_RU_COND_PICKASCII, 0},
    {"dpvalue", BX_RU_COND_DPVALUE, 0},
    {"dpdp", BX_RU_COND_DPDP, 0},
    {"objdpvalue", BX_RU_COND_OBJDPVALUE, 0},
    {"scalefactor", BX_RU_COND_SCALEFACTOR, 0},
    {"script", BX_RU_COND_SCRIPT, 0},
    {nullptr, 0, 0},
};

// The button number travels in the third argument word of a pickbutton condition, as a plain
// number and not as the address of a text.
const BAttrEnumEntry buttons[] = {
    {"left", 1, 0},
    {"middle", 2, 0},
    {"right", 3, 0},
    {nullptr, 0, 0},
};

// The operator number travels in the second argument word of the four conditions that compare:
// dpvalue, dpdp, objdpvalue and scalefactor.
const BAttrEnumEntry operators[] = {
    {"==", BX_RU_OP_EQ, 0}, {"!=", BX_RU_OP_NE, 0}, {"<", BX_RU_OP_LT, 0},
    {"<=", BX_RU_OP_LE, 0}, {">", BX_RU_OP_GT, 0},  {">=", BX_RU_OP_GE, 0},
    {nullptr, 0, 0},
};

/* How an action argument is written and read. */
enum ArgKind { ARG_NONE = 0, ARG_TEXT = 1, ARG_VAR = 2, ARG_INT = 3 };

// The keyword identifies the action in Tcl text and kind is the number kept in the rule. The label
// is added on reading but ignored on writing. arg1 and arg2 tell how each argument word is
// converted, in both directions.
struct ActionRow {
    const char *keyword;
    const char *label;
    int kind;
    ArgKind arg1, arg2;
};

// Rows may stand in any order, because both lookups compare a field and do not index. Each keyword
// and each kind from 1 to 26 occurs once; a duplicate would be hidden by the earlier row. ARG_TEXT
// and ARG_VAR words are used as addresses, so giving either to an action that holds a number would
// make the reader follow a false pointer.
const ActionRow actions[] = {
    {"qnru-exec-cmd", "Execute Command", 13, ARG_TEXT, ARG_NONE},
    {"qnru-next-view", "Go To View", 1, ARG_TEXT, ARG_NONE},
    {"qnru-prev-view", "Go To Previous View", 2, ARG_NONE, ARG_NONE},
    {"qnru-redraw-screen", "Redraw Screen", 10, ARG_NONE, ARG_NONE},
    {"qnru-start-dyn", "Start Dynamics", 15, ARG_NONE, ARG_NONE},
    {"qnru-stop-dyn", "Stop Dynamics", 16, ARG_NONE, ARG_NONE},
    {"qnru-inc-updaterate", "Increase Update Rate", 17, ARG_NONE, ARG_NONE},
    {"qnru-dec-updaterate", "Decrease Update Rate", 18, ARG_NONE, ARG_NONE},
    {"qnru-set-dsv", "Set DS Var Value", 19, ARG_VAR, ARG_TEXT},
    {"qnru-inc-dsv", "Inc DS Var Value", 20, ARG_VAR, ARG_TEXT},
    {"qnru-dec-dsv", "Dec DS Var Value", 21, ARG_VAR, ARG_TEXT},
    {"qnru-set-lod", "Set Level of Detail", 23, ARG_INT, ARG_NONE},
    {"qnru-set-dsv-dsv", "Set DS Var to DS Var", 25, ARG_VAR, ARG_VAR},
    {"qnru-nop", "Do Nothing", 12, ARG_NONE, ARG_NONE},
    {"qnru-quit-proto", "Quit Prototype", 11, ARG_NONE, ARG_NONE},
    {"qnru-ovl-view", "Overlay View", 3, ARG_TEXT, ARG_NONE},
    {"qnru-del-ovl-view", "Erase Added View", 4, ARG_TEXT, ARG_NONE},
    {"qnru-ovl-obj", "Overlay Object", 5, ARG_TEXT, ARG_TEXT},
    {"qnru-del-ovl-obj", "Erase Added Object", 6, ARG_TEXT, ARG_TEXT},
    {"qnru-popup-obj", "Popup Object at Cursor", 7, ARG_TEXT, ARG_TEXT},
    {"qnru-erase-popup-obj", "Erase Popup Object at Cursor", 8, ARG_TEXT, ARG_TEXT},
    {"qnru-del-all-popups", "Erase Visible Popups", 9, ARG_NONE, ARG_NONE},
    {"qnru-del-ovl-views", "Erase Visible Overlays", 14, ARG_NONE, ARG_NONE},
    {"qnru-exec-script", "Execute Script", 24, ARG_TEXT, ARG_NONE},
    {"qnru-call-handler", "Call Generated Handler", 22, ARG_TEXT, ARG_NONE},
    {"qnru-write-dsv-dsv", "Write DS Var to Custom DS Var", 26, ARG_VAR, ARG_VAR},
};

const ActionRow *action_by_kind(int kind)
{
    for (const ActionRow &row : actions)
        if (row.kind == kind)
            return &row;
    // RuleCommandRead turns this null into the single word battrunknown.
    return nullptr;
}

const ActionRow *action_by_keyword(const char *keyword)
{
    for (const ActionRow &row : actions)
        if (strcmp(row.keyword, keyword) == 0)
            return &row;
    // The match is exact, including case. Null makes RuleCommandWrite store the whole value as a
    // plain command.
    return nullptr;
}

VOhandle rule_of(intptr_t object) { return static_cast<VOhandle>(object); }

/* A text argument word of the display library as a UTF-8 text; empty for
 * none. */
std::string arg_text(intptr_t word) { return word ? bx_to_utf(reinterpret_cast<const char *>(word)) : std::string(); }

/* A variable argument word as its handle text; empty for none or for a
 * variable that is no longer live. */
std::string arg_var(intptr_t word)
{
    // The validity test comes before the conversion, because a rule can still hold the address of
    // a variable that has since gone.
    if (!word || !BVarValid(reinterpret_cast<const void *>(word)))
        return std::string();
    return BVar2Str(reinterpret_cast<DSVAR *>(word));
}

/* The live variable a handle text names, or null. */
DSVAR *live_var(const char *text)
{
    // Two things can fail: the text names no variable, or the variable is not live. Callers see
    // null for both and reject the value before the rule is changed.
    DSVAR *var = BStr2Var(text);
    return var && BVarValid(var) ? var : nullptr;
}

// The text is copied into a new object, so a caller may free its buffer as soon as this returns,
// as the Tcl_DString users below do.
int set_var_text(Tcl_Interp *interp, const char *variable, const char *utf)
{
    Tcl_SetVar2Ex(interp, variable, nullptr, Tcl_NewStringObj(utf, -1), 0);
    return 0;
}

/* A list split with Tcl_SplitList, freed at scope exit. */
struct SplitList {
    int count = 0;
    const char **items = nullptr;
    bool ok = false;
    // With a null interp a failed split leaves no message, so the writers can word their own. ok
    // is kept apart from count because an empty text splits successfully into zero elements.
    SplitList(Tcl_Interp *interp, const char *text) { ok = Tcl_SplitList(interp, text, &count, &items) == TCL_OK; }
    ~SplitList()
    {
        // Pointers and strings share one block, so a single call frees them, and no element may be
        // used after the SplitList has gone out of scope.
        if (items)
            Tcl_Free(reinterpret_cast<char *>(items));
    }
    // Copying is barred because two objects would free the same block.
    SplitList(const SplitList &) = delete;
    SplitList &operator=(const SplitList &) = delete;
};

/* ---- Event ---------------------------------------------------------------- */

int RuleValid(intptr_t object, intptr_t) { return VOruValid(rule_of(object)) ? 1 : 0; }

int RuleEventRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                  const char *)
{
    int32_t kind = 0;
    // The 1 selects the event, as 2 selects the condition and 3 the command in the calls further
    // down. Each of these argument lists closes with a 0.
    VOruGetInfo(rule_of(object), 1, &kind, 0);
    return set_var_text(interp, variable, BAttrVal2Str(event_kinds, kind, battrunknown));
}

int RuleEventWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                   const char *)
{
    int32_t kind = 0;
    if (!BAttrStr2Val(event_kinds, value, &kind)) {
        Tcl_AppendResult(interp, " Invalid event type specified.", (char *)nullptr);
        return 1;
    }
    // VOruSetInfo returns nonzero for success while a row function returns 0 for it, hence the
    // inversion.
    return VOruSetInfo(rule_of(object), 1, (int)kind, 0) ? 0 : 1;
}

/* ---- Condition ------------------------------------------------------------ */

int RuleConditionRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                      const char *)
{
    int32_t kind = 0;
    intptr_t a1 = 0, a2 = 0, a3 = 0;
    // The same words are fetched for each kind, but their meaning depends on it: a1 is a variable
    // or the script text, a2 an operator number, a3 a button number, a text or a second variable.
    // Only the case of the kind may interpret them, or a number would be taken for an address.
    VOruGetInfo(rule_of(object), 2, &kind, &a1, &a2, &a3, 0);
    Tcl_DString ds;
    Tcl_DStringInit(&ds);
    // Adding each part as a list element lets Tcl quote spaces and empty texts. An empty pick text
    // gives "pickascii {}", which still has the two elements RuleConditionWrite demands.
    Tcl_DStringAppendElement(&ds, BAttrVal2Str(condition_kinds, kind, battrunknown));
    switch (kind) {
    case BX_RU_COND_PICKBUTTON:
        Tcl_DStringAppendElement(&ds, BAttrVal2Str(buttons, (int32_t)a3, battrunknown));
        break;
    case BX_RU_COND_PICKASCII:
        Tcl_DStringAppendElement(&ds, arg_text(a3).c_str());
        break;
    case BX_RU_COND_DPVALUE:
        Tcl_DStringAppendElement(&ds, arg_var(a1).c_str());
        Tcl_DStringAppendElement(&ds, BAttrVal2Str(operators, (int32_t)a2, battrunknown));
        Tcl_DStringAppendElement(&ds, arg_text(a3).c_str());
        break;
    case BX_RU_COND_DPDP:
        Tcl_DStringAppendElement(&ds, arg_var(a1).c_str());
        Tcl_DStringAppendElement(&ds, BAttrVal2Str(operators, (int32_t)a2, battrunknown));
        Tcl_DStringAppendElement(&ds, arg_var(a3).c_str());
        break;
    // These two kinds have no variable in their text, so the operator is the second element here
    // and not the third as in dpvalue.
    case BX_RU_COND_OBJDPVALUE:
    case BX_RU_COND_SCALEFACTOR:
        Tcl_DStringAppendElement(&ds, BAttrVal2Str(operators, (int32_t)a2, battrunknown));
        Tcl_DStringAppendElement(&ds, arg_text(a3).c_str());
        break;
    case BX_RU_COND_SCRIPT:
        Tcl_DStringAppendElement(&ds, arg_text(a1).c_str());
        break;
    default:
        break;
    }
    set_var_text(interp, variable, Tcl_DStringValue(&ds));
    Tcl_DStringFree(&ds);
    return 0;
}

// Returns the failure code itself, so that a check can report and leave in one statement.
int condition_fails(Tcl_Interp *interp, const char *message)
{
    Tcl_AppendResult(interp, message, (char *)nullptr);
    return 1;
}

int RuleConditionWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                       const char *)
{
    static const char invalid[] = " Invalid condition specification.";
    SplitList list(nullptr, value);
    if (!list.ok)
        return condition_fails(interp, invalid);
    int32_t kind = 0;
    // The count is tested first because an empty text splits into zero elements and leaves no word
    // to look up.
    if (list.count < 1 || !BAttrStr2Val(condition_kinds, list.items[0], &kind))
        return condition_fails(interp, "Unknown condition specifier.");

    /* Texts handed over are copied by the display library. */
    intptr_t a1 = 0, a2 = 0, a3 = 0;
    // These stand outside the switch because a1 and a3 hold addresses inside them until
    // VOruSetInfo has run. A string local to a case would be destroyed before that.
    std::string text1, text3;
    int32_t number = 0;
    switch (kind) {
    case BX_RU_COND_PICKBUTTON:
        if (list.count != 2)
            return condition_fails(interp, "Invalid button specifier.");
        if (!BAttrStr2Val(buttons, list.items[1], &number))
            return condition_fails(interp, "Invalid button specified.");
        a3 = number;
        break;
    case BX_RU_COND_PICKASCII:
        if (list.count != 2)
            return condition_fails(interp, "Invalid pick character specification.");
        text3 = bx_from_utf(list.items[1]);
        a3 = reinterpret_cast<intptr_t>(text3.c_str());
        break;
    case BX_RU_COND_DPVALUE: {
        // The length is checked before an element is touched. A list of the wrong length gives a
        // null variable and so fails in the same test as a variable that is not live.
        DSVAR *var = list.count == 4 ? live_var(list.items[1]) : nullptr;
        if (!var || !BAttrStr2Val(operators, list.items[2], &number))
            return condition_fails(interp, invalid);
        text3 = bx_from_utf(list.items[3]);
        a1 = reinterpret_cast<intptr_t>(var);
        a2 = number;
        a3 = reinterpret_cast<intptr_t>(text3.c_str());
        break;
    }
    case BX_RU_COND_DPDP: {
        DSVAR *var1 = list.count == 4 ? live_var(list.items[1]) : nullptr;
        DSVAR *var3 = list.count == 4 ? live_var(list.items[3]) : nullptr;
        if (!var1 || !var3 || !BAttrStr2Val(operators, list.items[2], &number))
            return condition_fails(interp, invalid);
        a1 = reinterpret_cast<intptr_t>(var1);
        a2 = number;
        a3 = reinterpret_cast<intptr_t>(var3);
        break;
    }
    case BX_RU_COND_OBJDPVALUE:
    case BX_RU_COND_SCALEFACTOR:
        // "scalefactor >= 2" has three elements: a2 becomes BX_RU_OP_GE, a3 points to the text "2"
        // and a1 stays 0. The operand is passed on as text, with no check here that it is a
        // number.
        if (list.count != 3 || !BAttrStr2Val(operators, list.items[1], &number))
            return condition_fails(interp, invalid);
        text3 = bx_from_utf(list.items[2]);
        a2 = number;
        a3 = reinterpret_cast<intptr_t>(text3.c_str());
        break;
    case BX_RU_COND_SCRIPT:
        if (list.count != 2)
            return condition_fails(interp, invalid);
        text1 = bx_from_utf(list.items[1]);
        a1 = reinterpret_cast<intptr_t>(text1.c_str());
        break;
    default:
        break;
    }
    // The rule is changed only here, so each earlier return leaves its old condition in place.
    return VOruSetInfo(rule_of(object), 2, (int)kind, a1, a2, a3, 0) ? 0 : 1;
}

/* ---- Command ---------------------------------------------------------------- */

std::string action_arg_text(ArgKind kind, intptr_t word)
{
    switch (kind) {
    case ARG_TEXT:
        return arg_text(word);
    case ARG_VAR:
        return arg_var(word);
    case ARG_INT:
        return bx_format("%ld", (long)word);
    // An action without this argument still yields an empty element, which keeps the spec at the
    // three elements RuleCommandWrite expects.
    default:
        return std::string();
    }
}

int RuleCommandRead(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *variable,
                    const char *)
{
    int32_t kind = 0;
    intptr_t a1 = 0, a2 = 0;
    VOruGetInfo(rule_of(object), 3, &kind, &a1, &a2, 0);
    // A plain command is returned as its raw text and not as a list, so it has to be caught before
    // the table lookup.
    if (kind == BX_RU_ACT_COMMAND)
        return set_var_text(interp, variable, arg_text(a1).c_str());
    const ActionRow *row = action_by_kind(kind);
    Tcl_DString ds;
    Tcl_DStringInit(&ds);
    if (!row) {
        Tcl_DStringAppendElement(&ds, battrunknown);
    } else {
        // For kind 23 with a1 = 2 the result is: qnrule {qnru-set-lod 2 {}} {Set Level of Detail}.
        // The sublist is the part that RuleCommandWrite parses again.
        Tcl_DStringAppendElement(&ds, "qnrule");
        Tcl_DStringStartSublist(&ds);
        Tcl_DStringAppendElement(&ds, row->keyword);
        Tcl_DStringAppendElement(&ds, action_arg_text(row->arg1, a1).c_str());
        Tcl_DStringAppendElement(&ds, action_arg_text(row->arg2, a2).c_str());
        Tcl_DStringEndSublist(&ds);
        Tcl_DStringAppendElement(&ds, row->label);
    }
    set_var_text(interp, variable, Tcl_DStringValue(&ds));
    Tcl_DStringFree(&ds);
    return 0;
}

/* One action argument read by its kind into a word; texts are kept in
 * *hold until the rule has copied them. 0, or 1 after the message. */
int RuleActionArg(Tcl_Interp *interp, ArgKind kind, const char *text, std::string *hold, intptr_t *word)
{
    *word = 0;
    switch (kind) {
    case ARG_TEXT:
        // An empty text leaves the word at 0, which arg_text turns back into an empty text on
        // reading.
        if (*text) {
            *hold = bx_from_utf(text);
            *word = reinterpret_cast<intptr_t>(hold->c_str());
        }
        return 0;
    case ARG_VAR: {
        DSVAR *var = live_var(text);
        if (!var) {
            Tcl_AppendResult(interp, "Bad datapoint '", text, "'.", (char *)nullptr);
            return 1;
        }
        *word = reinterpret_cast<intptr_t>(var);
        return 0;
    }
    // Base 0 accepts C prefixes: "0x10" is stored as 16 and "010" as 8. Reading prints decimal, so
    // "0x10" comes back as "16".
    case ARG_INT:
        *word = (intptr_t)strtol(text, nullptr, 0);
        return 0;
    default:
        // An argument the action does not take is refused, not silently dropped.
        if (*text) {
            Tcl_AppendResult(interp, "Unexpected nonempty rule argument '", text, "'.", (char *)nullptr);
            return 1;
        }
        return 0;
    }
}

int set_command(VOhandle rule, const char *utf)
{
    // The converted text has to live until VOruSetInfo returns, as the rule receives its address.
    // The second argument word is unused and passed as an intptr_t zero, the same width as a2 in
    // RuleCommandWrite.
    std::string text = bx_from_utf(utf);
    return VOruSetInfo(rule, 3, (int)BX_RU_ACT_COMMAND, reinterpret_cast<intptr_t>(text.c_str()), (intptr_t)0, 0)
               ? 0
               : 1;
}

int RuleCommandWrite(Tcl_Interp *interp, const BAttrConverter *, intptr_t object, intptr_t, const char *value,
                     const char *)
{
    VOhandle rule = rule_of(object);
    SplitList list(nullptr, value);
    // Only a three-element list starting with "qnrule" is parsed as an action; other values are
    // stored whole as a command. "puts hello" has two elements, and "set x 1" has three but the
    // wrong first word, so both are commands. A text that is no proper list also ends up here and
    // is not an error.
    if (!list.ok || list.count != 3 || strcmp(list.items[0], "qnrule") != 0) {
        Tcl_ResetResult(interp);
        return set_command(rule, value);
    }
    SplitList spec(nullptr, list.items[1]);
    // Past the "qnrule" word, a malformed spec is an error and no longer falls back to a plain
    // command.
    if (!spec.ok || spec.count != 3) {
        Tcl_AppendResult(interp, "Bad qnrule spec '", list.items[1], "'.", (char *)nullptr);
        return 1;
    }
    const ActionRow *row = action_by_keyword(spec.items[0]);
    if (!row)
        return set_command(rule, value);
    // Two holders are needed because actions such as qnru-ovl-obj take two texts, and both
    // addresses must stay valid until the final VOruSetInfo.
    std::string hold1, hold2;
    intptr_t a1 = 0, a2 = 0;
    // Both arguments are converted before the rule is touched, so a bad second one leaves the old
    // command. With "qnru-set-dsv", a1 becomes the variable and a2 the text of the new value,
    // stored under kind 19.
    if (RuleActionArg(interp, row->arg1, spec.items[1], &hold1, &a1) ||
        RuleActionArg(interp, row->arg2, spec.items[2], &hold2, &a2))
        return 1;
    return VOruSetInfo(rule, 3, row->kind, a1, a2, 0) ? 0 : 1;
}

// The initialiser is positional and must follow the field order of BAttrConverter. Each row gets
// RuleValid as its predicate and leaves the last four fields null or zero.
#define RULE_ROW(name, type, enumTable, reader, writer)                                                       \
    {name, type, enumTable, reader, writer, RuleValid, nullptr, nullptr, 0, nullptr}

} // namespace

// This one-declaration form of extern "C" gives the const array external linkage by itself. The
// command row has no enum table, because its words come from actions; the row of null fields ends
// the table.
extern "C" const BAttrConverter bruattrtab[] = {
    RULE_ROW("event", "Event", event_kinds, RuleEventRead, RuleEventWrite),
    RULE_ROW("condition", "Condition", condition_kinds, RuleConditionRead, RuleConditionWrite),
    RULE_ROW("command", "Command", nullptr, RuleCommandRead, RuleCommandWrite),
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr},
};
