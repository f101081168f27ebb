/* Function calls of function data sources: call records and their
 * arguments, local data, the two call styles under the optional signal
 * guard, the source's open/read/write/close cycles, the random defaults,
 * and the back references that bind descriptors, arguments and rules to
 * variables. The stream handlers of type 5 and the data source records
 * call in here; the records of qn_datasource.h are used for the rest. */
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include "qn_config.h"
#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_error.h"
#include "qn_fcncall.h"
#include "qn_files.h"
#include "qn_memory.h"
#include "qn_random.h"
#include "qn_registry.h"
#include "qn_string.h"
#include "qn_vardesc.h"
#include "qn_view.h"
#include "qnkit/graphs/graphs_internal.h"
#include "qnkit/runtime/runtime_internal.h"
#include "data_internal.h"

// Runs the functions attached to data sources and their variables, and keeps the call records,
// argument lists and back references they depend on. Mssfcncall picks the call record from a
// source or a variable by its type, CallFcnCall turns the argument list into pointer words, and
// fc_invoke passes them on in the style of the descriptor. A call record owns its arguments, while
// an argument merely points at a variable or local datum and is entered in that record's reference
// list, so the list entry has to go before the pointer does. The open, read, write and close
// cycles are built on Mssfcncall, where 1 means carry on and 0 ends the source's data.
DATASOURCE *M_dscurrent = nullptr;
DSVAR *M_dsvcurrent = nullptr;
// Raised by CallFcnCall just before it runs a function missing from fc_telling; such a function
// may have stored data without telling.
uint64_t dm_untold_calls = 0;

// Pairs of type and index, searched from either side by the two lookups below. The indices 1 to 14
// each occur once, which leaves 0 free to mean not found; type 21, for example, gives index 13 and
// index 13 gives 21.
const int32_t M_fdstypeindex[14][2] = {
    {V_FDS_INIT, 1},          {V_FDS_READ, 2},          {V_FDS_TERM, 3},
    {V_FDS_DS_CREATE, 5},     {V_FDS_DS_DESTROY, 6},    {V_FDS_DS_SAVE, 9},
    {V_FDS_DS_RESTORE, 10},   {V_FDS_WRITE, 14},        {9, 12},
    {V_FDS_SELECT, 4},        {V_FDS_DSV_CREATE, 7},    {V_FDS_DSV_DESTROY, 8},
    {V_FDS_WRITE_SELECT, 11}, {21, 13},
};

namespace {

// The configuration key that arms the signal guard around every call.
constexpr int32_t fc_key_catch_signal = 118;
// Described arguments a positional call can pass (argv[0] aside).
constexpr int32_t fc_max_words = 11;

// Counter behind the default names of local data.
long fc_locnum = 0;

// The functions that tell every store they make (dm_fcn_tells_changes).
// A plain array, zero before any constructor runs, so that the function
// sets may register from their own static initialisers.
constexpr int fc_telling_max = 16;
// Function addresses; the first fc_telling_count entries are in use.
const void *fc_telling[fc_telling_max];
int fc_telling_count = 0;

bool fc_tells_changes(const void *function)
{
    for (int i = 0; i < fc_telling_count; i++)
        if (fc_telling[i] == function)
            return true;
    return false;
}

// The function of a new call: it answers 0. It is never called; a call
// that still holds it simply answers 0.
int fc_returns_zero(void *) { return 0; }

// The library's own SELECT descriptor calls this in call style 1.
int fc_select_random(DATASOURCE *source, DSVAR *dsvar, int32_t, void **, intptr_t)
{
    return Mselectrandom(source, dsvar);
}

// The style of 1 makes fc_invoke hand over source and variable directly. There are no parameter
// slots, so calls made from it get no arguments. Call records keep a pointer to this one static
// object.
FcnDesc fc_select_desc = {
    V_FDS_SELECT, reinterpret_cast<void *>(&fc_select_random), "Mselectrandom", 0, 1, 0, {},
};

// Check code of any model record, 0 for none.
int32_t fc_check(const void *record) { return record ? MGcheckf(const_cast<void *>(record)) : 0; }

// A record passes when it is not null and its check field still holds its code; MRfcncall zeroes
// that field before it frees the record.
bool fc_is_fcn(const FCN *fcn) { return fcn && fcn->check == M_CHK_FCN; }
bool fc_is_dsrc(const DATASOURCE *source) { return source && source->check == M_CHK_DSRC; }
bool fc_is_dsvar(const DSVAR *dsvar) { return dsvar && dsvar->check == M_CHK_DSVAR; }

// Takes the pointer by reference so that the owner's field itself becomes null and a second
// release does nothing.
void fc_free(char *&text)
{
    if (text)
        VUfree(text);
    text = nullptr;
}

// Replaces text by a copy of value (null stays null); returns the copy.
char *fc_set_text(char *&text, const char *value)
{
    // The copy is made before the old text goes, so value may be the very string that is being
    // replaced.
    char *copy = VIstrclone(value);
    fc_free(text);
    text = copy;
    return copy;
}

// ---- Back references ----

// Puts a new reference of the kind at the head of a list.
void fc_gvc_add(GVC **head, uint8_t kind, intptr_t referent)
{
    // Duplicates are not looked for: binding the same referent twice makes two nodes, and each
    // needs its own removal.
    GVC *gvc = static_cast<GVC *>(VUmalloc(sizeof(GVC)));
    *gvc = GVC{*head, M_CHK_GVC, kind, referent};
    *head = gvc;
}

// Removes and frees the first reference naming referent; false for none.
bool fc_gvc_remove(GVC **head, intptr_t referent)
{
    // Walks the links rather than the nodes, so the head is unlinked in the same way as a later
    // node. Only the referent is compared, not the kind, and of duplicates the newest goes first.
    for (GVC **at = head; *at; at = &(*at)->next) {
        if ((*at)->referent == referent) {
            GVC *gone = *at;
            *at = gone->next;
            gone->check = 0;
            VUfree(gone);
            return true;
        }
    }
    return false;
}

// ---- Arguments ----

// The argument kind a parameter type asks for (an unknown type is taken
// as a number).
uint8_t fc_kind_of_param(uint32_t type)
{
    switch (type) {
    case M_PARAM_INTEGER: return M_ARG_INTEGER;
    case M_PARAM_TEXT: return M_ARG_TEXT;
    case M_PARAM_DSVAR: return M_ARG_DSVAR;
    default: return M_ARG_NUMBER;
    }
}

// The value type an argument of the kind exchanges, 0 for none.
int32_t fc_value_type(uint8_t kind)
{
    // Indexed by kind, so the order has to follow the numbering of the argument kinds: variable,
    // number, integer, text.
    static const int32_t types[] = {V_T_DSVAR, 8, 5, V_T_TYPE};
    return kind < 4 ? types[kind] : 0;
}

// The number of parameter slots of a descriptor (up to the first without
// a name).
int32_t fc_param_count(const FcnDesc *desc)
{
    int32_t n = 0;
    // Stops after 10 slots even if the last one has a name. Ten described arguments plus argv[0]
    // are exactly the 11 words of fc_max_words.
    while (desc && n < 10 && desc->params[n].name)
        n++;
    return n;
}

void fc_append_new_arg(FCN *fcn, FcnParam *slot)
{
    // A new argument has no name yet, so MPargdesc cannot take it for an existing one and fills in
    // the slot's default value.
    ARG *arg = MCfcnarg(fcn);
    MPargdesc(arg, slot);
    MPfcnarg(fcn, arg);
}

void fc_release_args(FCN *fcn)
{
    // MRfcnarg unlinks the head it is given, so each round moves fcn->args on until the list is
    // empty.
    while (fcn->args)
        MRfcnarg(fcn, fcn->args);
}

// ---- Calling ----

// What one call hands to the function.
struct fc_plan {
    DATASOURCE *source;
    // Null when the call belongs to the source as a whole.
    DSVAR *variable;
    FCN *fcn;
    void *function;
    // argv[0] is the list of extra arguments; the described ones follow from argv[1].
    void **argv;
    // Counts argv[0] too, so two described arguments make 3.
    int32_t argc;
};

// Ignores its number; it lets an index pack expand into that many pointer types.
template <std::size_t>
using fc_word = void *;

// function(argv[1], ..., argv[N-1], argv[0]) through a prototype of
// exactly N pointer-sized words.
template <std::size_t N, std::size_t... I>
int fc_call_words(void *function, void **argv, std::index_sequence<I...>)
{
    using Fn = int (*)(fc_word<I>...);
    // Rotates the words by one so that the extra list comes last. With N = 3 the indices 0, 1, 2
    // pick argv[1], argv[2], argv[0]; with N = 1 just argv[0] is passed, and with N = 0 argv is
    // not read.
    return reinterpret_cast<Fn>(function)(argv[I + 1 < N ? I + 1 : 0]...);
}

template <std::size_t N>
int fc_call(void *function, void **argv)
{
    return fc_call_words<N>(function, argv, std::make_index_sequence<N>{});
}

using fc_caller = int (*)(void *, void **);
// Indexed by the word count, 0 to 11. The prototype must be fixed at compile time, hence one
// instance for each count; dosubr checks the range before it indexes.
constexpr fc_caller fc_callers[fc_max_words + 1] = {
    fc_call<0>, fc_call<1>, fc_call<2>, fc_call<3>, fc_call<4>,  fc_call<5>,
    fc_call<6>, fc_call<7>, fc_call<8>, fc_call<9>, fc_call<10>, fc_call<11>,
};

// The call in its style; the positional one names source and variable in
// M_dscurrent and M_dsvcurrent while it runs.
int fc_invoke(const fc_plan &p)
{
    // A call without a descriptor, such as one set up by MPfcnname or fc_default_call, counts as
    // positional.
    FcnDesc *desc = p.fcn->desc;
    if (desc && desc->callStyle != 0)
        return reinterpret_cast<MfcnStyle1>(p.function)(p.source, p.variable, p.argc, p.argv, desc->clientData);
    M_dscurrent = p.source;
    M_dsvcurrent = p.variable;
    int result = dosubr(p.function, p.argv, p.argc);
    M_dscurrent = nullptr;
    M_dsvcurrent = nullptr;
    return result;
}

bool fc_catch_signals()
{
    // The entry may be null, which leaves the guard off; otherwise its first byte decides.
    const uint8_t *v = static_cast<const uint8_t *>(VUconfigOut[fc_key_catch_signal]);
    return v && *v;
}

// Reports the caught signal and ends the process with a failure status.
[[noreturn]] void fc_signal_exit(int jump, const FCN *fcn)
{
    // Takes the guard down before reporting, as fc_guarded does after a normal return.
    VIunsetsignal_handler();
    // The position is checked against the name table before use; outside it, or without a table,
    // the signal is reported as unknown.
    int32_t position = VI_SIGNAL_POSITION(jump);
    const char *signame = nullptr;
    if (VI_sigstrs && position >= 0 && position < VI_numsigs)
        signame = VI_sigstrs[position];
    std::printf("Signal %s caught. Error in datasource function %s.\n", signame ? signame : "(unknown)",
                fcn->name ? fcn->name : "(null)");
    std::printf("Exiting...\n");
    std::fflush(stdout);
    VUexit(1);
}

// The call under the signal guard: a listed signal during the call comes
// back here and ends the process.
int fc_guarded(const fc_plan &p)
{
    // The jump point has to exist before the handler is set, because the handler comes back
    // through it. The second argument 1 saves the signal mask, so jumping back restores it. The
    // first return is 0, and a nonzero one means that a signal arrived.
    int jump = sigsetjmp(VI_jmpenv, 1);
    if (jump != 0)
        fc_signal_exit(jump, p.fcn);
    VIsetsignal_handler();
    int result = fc_invoke(p);
    VIunsetsignal_handler();
    return result;
}

// The extra-argument entry of an argument; false when it yields none. A
// local datum passes its own value.
bool fc_extra_entry(const ARG *arg, MfcnExtraArg *e)
{
    *e = MfcnExtraArg{};
    // The values go through locals so that a local datum can replace them below while the switch
    // stays the same for both.
    uint8_t kind = arg->kind;
    double number = arg->number;
    int32_t integer = arg->integer;
    char *text = arg->text;
    if (kind == M_ARG_LOCDAT) {
        const LOCDAT *loc = arg->locdat;
        if (!loc)
            return false;
        kind = loc->kind;
        number = loc->number;
        integer = loc->integer;
        text = loc->text;
        // A local datum has no field for a variable, so this kind yields no entry.
        if (kind == M_ARG_DSVAR)
            return false;
    }
    switch (kind) {
    case M_ARG_DSVAR: e->type = V_T_DSVAR; e->value.dsvar = arg->dsvar; return true;
    case M_ARG_NUMBER: e->type = 8; e->value.number = number; return true;
    case M_ARG_INTEGER: e->type = 5; e->value.integer = integer; return true;
    // Passes the pointer itself, not a copy; the text still belongs to the argument or the local
    // datum.
    case M_ARG_TEXT: e->type = V_T_TYPE; e->value.text = text; return true;
    default: return false;
    }
}

// ---- Cycles ----

// The whole-source call of type, then while it holds each variable's call
// of vtype (or only the variable's); 0 ends the source's data.
int32_t fc_cycle(DATASOURCE *source, DSVAR *variable, int32_t type, int32_t vtype)
{
    if (!fc_is_dsrc(source))
        return 0;
    int32_t r;
    if (variable) {
        // With a variable given, the whole-source call is skipped.
        r = Mssfcncall(variable, vtype);
    } else {
        r = Mssfcncall(source, type);
        // The first 0 stops the walk. If the source call gives 1 and the second of three variables
        // gives 0, the third is not called and the source is marked at its end. A variable without
        // a call of this type counts as 1.
        for (DSVAR *v = source->vars; v && r; v = v->next)
            r = Mssfcncall(v, vtype);
    }
    if (r == 0)
        source->state = M_DS_EOD;
    return r;
}

// Hands private data to its release function and clears both.
void fc_release_aux(void *&aux, MauxRelease &release)
{
    if (aux && release) {
        // Both fields are emptied before the function runs, so a release that leads back here
        // finds nothing left to release. Data without a release function stays where it is.
        void *data = aux;
        MauxRelease fn = release;
        aux = nullptr;
        release = nullptr;
        fn(data);
    }
}

// A positional call without arguments of the named default function.
FCN *fc_default_call(DATASOURCE *source, const char *name, int32_t (*function)(void *))
{
    // The record starts with the placeholder function, which is replaced here. With no described
    // arguments the function receives one word, the extra list.
    FCN *fcn = MCfcncall(source);
    fc_set_text(fcn->name, name);
    fcn->function = reinterpret_cast<void *>(function);
    return fcn;
}

// Drops the result of MRBgphds to fit the hook's signature.
void fc_unbind_vd(VDP *vd) { MRBgphds(vd); }

// The seams through which the graph records and shutdown reach this file.
struct fc_seams {
    fc_seams()
    {
        // Runs while static objects are initialised, through fc_seams_installed, so no explicit
        // set-up call is needed.
        VG_hooks.unbindVd = fc_unbind_vd;
        TI_hooks.fcnCleanup = MMssfcncleanup;
        // The random defaults store through TdsvSetTypedValue or not at all.
        dm_fcn_tells_changes(reinterpret_cast<const void *>(&fc_select_random));
        dm_fcn_tells_changes(reinterpret_cast<const void *>(&Mreadrandom));
    }
} fc_seams_installed;

}  // namespace

// True means that the function is registered, now or from before; a repeat takes no second slot.
// Null gives false, and so does a new function once all 16 slots are taken, in which case its
// calls simply go on raising dm_untold_calls.
bool dm_fcn_tells_changes(const void *function)
{
    if (!function || fc_tells_changes(function))
        return function != nullptr;
    if (fc_telling_count == fc_telling_max)
        return false;
    fc_telling[fc_telling_count++] = function;
    return true;
}

// ---- Type table ----

int32_t MGfdstypetoindex(int32_t type)
{
    // A linear search over the 14 pairs; 0 means that the type is not in the table.
    for (const auto &pair : M_fdstypeindex)
        if (pair[0] == type)
            return pair[1];
    return 0;
}

int32_t MGfdsindextotype(int32_t index)
{
    for (const auto &pair : M_fdstypeindex)
        if (pair[1] == index)
            return pair[0];
    return 0;
}

// ---- Calls and cycles ----

int32_t Mssfcncall(void *record, int32_t type)
{
    // The check code of the record decides which table is used. Source types 1 to 12 index fcns
    // directly, variable types 15 to 24 are shifted down by M_DSV_FCN0, and anything outside these
    // ranges gives 0.
    DATASOURCE *source = nullptr;
    DSVAR *variable = nullptr;
    FCN *fcn = nullptr;
    switch (fc_check(record)) {
    case M_CHK_DSRC:
        if (type < 1 || type > 12)
            return 0;
        source = static_cast<DATASOURCE *>(record);
        fcn = source->fcns[type];
        break;
    case M_CHK_DSVAR:
        if (type < 15 || type > 24)
            return 0;
        variable = static_cast<DSVAR *>(record);
        source = variable->dsrc;
        fcn = variable->fcns[type - M_DSV_FCN0];
        break;
    default:
        return 0;
    }
    // A call that was not set counts as success, so a cycle goes on past sources and variables
    // that do not define it.
    if (!fcn)
        return 1;
    return CallFcnCall(source, variable, fcn);
}

int32_t CallFcnCall(DATASOURCE *source, DSVAR *variable, FCN *fcn)
{
    if (!fc_is_fcn(fcn))
        return 0;
    // A record that has just a name is looked up on its first call, and the address found is kept
    // for later ones. An unknown name is reported and gives 0, which ends the data in a cycle.
    if (!fcn->function) {
        void *found = nullptr;
        if (!VIgetExtFcn(fcn->name, &found) || !found) {
            char message[512];
            std::snprintf(message, sizeof message, "Function name, `%s`, not in function tables",
                          fcn->name ? fcn->name : "(null)");
            VEerrsignal(VE_SEVERE, 4, message, "CallFcnCall");
            return 0;
        }
        fcn->function = found;
    }
    // Leaves before any list is built, so the placeholder does not count as an untold call either.
    if (fcn->function == reinterpret_cast<void *>(&fc_returns_zero))
        return 0;

    // Described arguments are the leading run with a parameter slot. The first one without a slot
    // starts the extras, and everything behind it is treated as extra.
    int32_t described = 0, extra = 0;
    ARG *first_extra = fcn->args;
    while (first_extra && first_extra->param) {
        described++;
        first_extra = first_extra->next;
    }
    for (ARG *a = first_extra; a; a = a->next)
        extra++;

    // Room for every extra plus an empty closing entry. Arguments that yield nothing are skipped
    // without leaving a gap: of three extras with one lacking its local datum, two are written and
    // list[2] closes the list.
    MfcnExtraArg *list = static_cast<MfcnExtraArg *>(VUmalloc(sizeof(MfcnExtraArg) * (extra + 1)));
    int32_t n = 0;
    for (ARG *a = first_extra; a; a = a->next)
        if (fc_extra_entry(a, &list[n]))
            n++;
    list[n] = MfcnExtraArg{};

    void **argv = static_cast<void **>(VUmalloc(sizeof(void *) * (described + 1)));
    argv[0] = list;
    int32_t argc = 1;
    bool ok = true;
    // Numbers and integers are passed as addresses inside the argument record, so a function that
    // writes through them changes the stored value. Variables and texts are passed as the pointers
    // themselves.
    for (ARG *a = fcn->args; a != first_extra; a = a->next) {
        switch (a->kind) {
        case M_ARG_DSVAR: argv[argc++] = a->dsvar; break;
        case M_ARG_NUMBER: argv[argc++] = &a->number; break;
        case M_ARG_INTEGER: argv[argc++] = &a->integer; break;
        case M_ARG_TEXT: argv[argc++] = a->text; break;
        // Unlike an extra, a described argument has no unpacking for a local datum; such a kind is
        // reported below and the function is not called.
        default: ok = false; break;
        }
        if (!ok)
            break;
    }

    int32_t result = 0;
    if (!ok) {
        VEerrsignal(VE_SEVERE, 4, "internal error - unrecognized fcn arg type", "CallFcnCall");
    } else {
        fc_plan plan{source, variable, fcn, fcn->function, argv, argc};
        // Counted before the function runs, whatever it returns.
        if (!fc_tells_changes(fcn->function))
            ++dm_untold_calls;
        result = fc_catch_signals() ? fc_guarded(plan) : fc_invoke(plan);
    }
    // Both arrays last just for the call, so the function must not keep a pointer to the extra
    // list.
    VUfree(argv);
    VUfree(list);
    return result;
}

int32_t dosubr(void *function, void **argv, int32_t argc)
{
    // argc includes argv[0], so the limit of 11 words is the 10 arguments of the message.
    if (argc > fc_max_words) {
        VEerrsignal(VE_FATAL, 5, "maximum of 10 arguments", "dosubr");
        return 0;
    }
    // A count of 0 is allowed with a null argv, since nothing is read from it.
    if (!function || argc < 0 || (argc > 0 && !argv))
        return 0;
    return fc_callers[argc](function, argv);
}

int32_t Mssinitcall(DATASOURCE *source) { return Mssfcncall(source, V_FDS_INIT); }

int32_t Mssreadcall(DATASOURCE *source, DSVAR *variable)
{
    // Reads the whole source first, then selects for each variable; with a variable given, just
    // its select call runs.
    return fc_cycle(source, variable, V_FDS_READ, V_FDS_SELECT);
}

int32_t Msswritecall(DATASOURCE *source, DSVAR *variable)
{
    // The same order as reading: the source's write call, then that of each variable.
    return fc_cycle(source, variable, V_FDS_WRITE, V_FDS_WRITE_SELECT);
}

int32_t Msstermcall(DATASOURCE *source)
{
    if (!fc_is_dsrc(source))
        return 0;
    // The terminating function runs first, while the private data still exists. The variables'
    // data is released next and the source's own last, whatever the function answered.
    int32_t r = Mssfcncall(source, V_FDS_TERM);
    for (DSVAR *v = source->vars; v; v = v->next)
        fc_release_aux(v->aux, v->auxRelease);
    fc_release_aux(source->aux, source->auxRelease);
    return r;
}

void MMssfcncleanup(void) {}

// ---- Descriptors of a set ----

FcnDesc *MGfdsfcn(FDS_DESC set, int32_t type, int32_t n)
{
    // Here n has two meanings: 0 asks for the number of matches, returned as an integer in the
    // pointer, and 1 or more asks for that match. With two matches, n = 0 gives 2, n = 1 the
    // first, and n = 5 the second, since a number past the end falls back to the last one.
    if (!set || n < 0)
        return nullptr;
    intptr_t count = 0;
    FcnDesc *last = nullptr;
    for (FcnDesc **d = set; *d; d++) {
        if ((int32_t)(*d)->type != type)
            continue;
        count++;
        last = *d;
        if (n > 0 && count == n)
            return last;
    }
    return n == 0 ? reinterpret_cast<FcnDesc *>(count) : last;
}

// A null name takes the first descriptor of the type. A null set gives null.
FcnDesc *MGfdsfcnbyname(FDS_DESC set, int32_t type, const char *name)
{
    for (FcnDesc **d = set; d && *d; d++)
        if ((int32_t)(*d)->type == type && (!name || VIstrcmp((*d)->name, name) == 0))
            return *d;
    return nullptr;
}

// Follows MGfdsfcn, so n = 0 returns a count and not a descriptor.
FcnDesc *MGfdsselect(FDS_DESC set, int32_t n) { return MGfdsfcn(set, V_FDS_SELECT, n); }

const char *MGfdsfcnname(FcnDesc *desc) { return desc ? desc->name : nullptr; }

// ---- Function calls ----

FCN *MCfcncall(DATASOURCE *source)
{
    // The record notes its owner but is not entered in the source's table; the caller does that.
    // Until a function is set, calling it answers 0.
    FCN *fcn = static_cast<FCN *>(VUmalloc(sizeof(FCN)));
    *fcn = FCN{VIstrclone("V_FDS_DEFAULT_NAME"), M_CHK_FCN, nullptr, source,
               reinterpret_cast<void *>(&fc_returns_zero), nullptr};
    return fcn;
}

FCN *MGfcndescFcn(DATASOURCE *source, FcnDesc *desc)
{
    // The default name normally differs from that of the descriptor, so MPfcndesc takes the name,
    // function and arguments from there. With a null descriptor the placeholder function stays.
    FCN *fcn = MCfcncall(source);
    MPfcndesc(fcn, desc);
    return fcn;
}

int32_t MPfcndesc(FCN *fcn, FcnDesc *desc)
{
    if (!fc_is_fcn(fcn))
        return 0;
    fcn->desc = desc;
    int32_t params = fc_param_count(desc);
    // The name decides whether this is the same function. If it is, the function address stays too
    // and just the arguments are matched to the slots in order: with two arguments and three
    // slots, two are described anew and the third is added.
    if (desc && fcn->name && desc->name && std::strcmp(fcn->name, desc->name) == 0) {
        // Same function: keep what the arguments hold, add the new ones.
        ARG *a = fcn->args;
        for (int32_t i = 0; i < params; i++) {
            if (a) {
                MPargdesc(a, &desc->params[i]);
                a = a->next;
            } else {
                fc_append_new_arg(fcn, &desc->params[i]);
            }
        }
        return 1;
    }
    // A different function takes nothing over: the old arguments go, extras included, and each
    // slot gets a fresh one with its default. A null descriptor clears the name and arguments but
    // leaves the function address.
    fc_free(fcn->name);
    if (desc) {
        fcn->name = VIstrclone(desc->name);
        fcn->function = desc->function;
    }
    fc_release_args(fcn);
    for (int32_t i = 0; i < params; i++)
        fc_append_new_arg(fcn, &desc->params[i]);
    return 1;
}

int32_t MRfcndesc(FCN *fcn)
{
    if (!fc_is_fcn(fcn))
        return 0;
    // The record itself stays allocated, without a name, function or arguments, until MRfcncall
    // frees it.
    fcn->desc = nullptr;
    fc_free(fcn->name);
    fcn->function = nullptr;
    fc_release_args(fcn);
    return 1;
}

// Only the function tables are searched: a graph formatter or a data word
// found under the name is no function and must never be called.
int32_t MPfcnname(FCN *fcn, const char *name)
{
    if (!fc_is_fcn(fcn))
        return 0;
    void *found = nullptr;
    // The lookup comes before any change, so an unknown name leaves the call as it was.
    if (!name || !VIgetExtFcn(name, &found) || !found) {
        char message[512];
        std::snprintf(message, sizeof message, "Function name, `%s`, not in function tables",
                      name ? name : "(null)");
        VEerrsignal(VE_SEVERE, 4, message, "MPfcnname");
        return 0;
    }
    // Without a descriptor the call becomes positional; the arguments already in the list are
    // kept.
    fcn->desc = nullptr;
    fc_set_text(fcn->name, name);
    fcn->function = found;
    return 1;
}

FCN *MGfcnclone(FCN *fcn)
{
    if (!fc_is_fcn(fcn))
        return nullptr;
    // Names and texts are copied, while the descriptor, function address and owner are shared with
    // the original.
    FCN *clone = static_cast<FCN *>(VUmalloc(sizeof(FCN)));
    *clone = FCN{VIstrclone(fcn->name), M_CHK_FCN, fcn->desc, fcn->owner, fcn->function, nullptr};
    for (ARG *a = fcn->args; a; a = a->next) {
        ARG *c = MCfcnarg(clone);
        c->name = VIstrclone(a->name);
        c->param = a->param;
        c->kind = a->kind;
        c->number = a->number;
        c->integer = a->integer;
        c->text = VIstrclone(a->text);
        // The clone's argument needs its own back reference, because releasing it later removes
        // one under its own address. A variable or local datum is shared, not copied.
        if (a->kind == M_ARG_DSVAR && a->dsvar) {
            c->dsvar = a->dsvar;
            MBargds(c->dsvar, c);
        } else if (a->kind == M_ARG_LOCDAT && a->locdat) {
            c->locdat = a->locdat;
            MBargloc(c->locdat, c);
        }
        // Appending keeps the order of the original, which matters since arguments are addressed
        // by position.
        MPfcnarg(clone, c);
    }
    return clone;
}

int32_t MRfcncall(FCN *fcn)
{
    if (!fc_is_fcn(fcn))
        return 0;
    // Releasing the arguments takes their back references out of variables and local data, which
    // would otherwise point at freed records. The table slot that held this call is not touched.
    fc_release_args(fcn);
    fc_free(fcn->name);
    fcn->check = 0;
    VUfree(fcn);
    return 1;
}

// Each callback gets the result of the one before, starting with 0, and the last result is
// returned. The source's own calls come first, then the select call of each variable; other calls
// of a variable are not visited.
intptr_t MfcnargTraverse(DATASOURCE *source, MfcnargFn fn, void *data)
{
    intptr_t previous = 0;
    if (!fc_is_dsrc(source) || !fn)
        return 0;
    auto walk = [&](FCN *fcn) {
        if (!fcn)
            return;
        for (ARG *a = fcn->args, *next; a; a = next) {
            // The next link is read before the callback, which may therefore remove the argument
            // it is given.
            next = a->next;
            previous = fn(a, previous, data);
        }
    };
    for (FCN *fcn : source->fcns)
        walk(fcn);
    for (DSVAR *v = source->vars; v; v = v->next)
        walk(v->fcns[V_FDS_SELECT - M_DSV_FCN0]);
    return previous;
}

const char *MGfcnname(FCN *fcn) { return fcn ? fcn->name : nullptr; }
FcnDesc *MGfcndesc(FCN *fcn) { return fcn ? fcn->desc : nullptr; }
DATASOURCE *MGfcnmyds(FCN *fcn) { return fcn ? fcn->owner : nullptr; }

// ---- Arguments ----

ARG *MCfcnarg(FCN *fcn)
{
    // Starts as a number of 0.0 with its owner noted, but is not in the list until MPfcnarg
    // appends it.
    ARG *arg = static_cast<ARG *>(VUmalloc(sizeof(ARG)));
    *arg = ARG{nullptr, M_CHK_ARG, nullptr, nullptr, fcn, M_ARG_NUMBER, nullptr, 0.0, nullptr, 0, nullptr};
    return arg;
}

int32_t MPfcnarg(FCN *fcn, ARG *arg)
{
    if (!fcn || !arg)
        return 0;
    // Goes to the end, because the place in the list is the argument's number and described
    // arguments have to stay ahead of extras.
    ARG **at = &fcn->args;
    while (*at)
        at = &(*at)->next;
    arg->next = nullptr;
    arg->owner = fcn;
    *at = arg;
    return 1;
}

int32_t MRfcnarg(FCN *fcn, ARG *arg)
{
    if (!fcn || !arg)
        return 0;
    for (ARG **at = &fcn->args; *at; at = &(*at)->next) {
        if (*at == arg) {
            *at = arg->next;
            // The argument is already out of the list when its references and texts are dropped.
            // One that is not in this list is left alone and gives 0.
            Mcleararg(arg);
            arg->check = 0;
            VUfree(arg);
            return 1;
        }
    }
    return 0;
}

ARG *MGfcnarg(FCN *fcn, int32_t n)
{
    if (!fcn || n < 0)
        return nullptr;
    // Arguments count from 1, and n = 0 returns their number as an integer in the pointer. Past
    // the end the answer is null, unlike MGfdsfcn.
    intptr_t i = 0;
    for (ARG *a = fcn->args; a; a = a->next)
        if (++i == n)
            return a;
    return n == 0 ? reinterpret_cast<ARG *>(i) : nullptr;
}

int32_t MPargdesc(ARG *arg, FcnParam *slot)
{
    if (!arg || !slot)
        return 0;
    uint8_t kind = fc_kind_of_param(slot->type);
    // Decided before the name is overwritten. With the same name and kind the argument keeps its
    // value and merely points at the new slot; otherwise it is reset to the slot's default.
    bool keep = arg->name && slot->name && std::strcmp(arg->name, slot->name) == 0 && arg->kind == kind;
    fc_set_text(arg->name, slot->name);
    arg->param = slot;
    if (keep)
        return 1;
    // Drops the old variable, local datum or text first, so that the default starts from an empty
    // argument.
    MPargtype(arg, kind);
    switch (kind) {
    case M_ARG_INTEGER: arg->integer = slot->idefault; break;
    case M_ARG_NUMBER: arg->number = slot->ddefault; break;
    case M_ARG_TEXT: arg->text = VIstrclone(slot->tdefault); break;
    default: arg->dsvar = nullptr; break;
    }
    return 1;
}

void Mcleararg(ARG *arg)
{
    if (!arg)
        return;
    // Empties the record without freeing it; that is left to MRfcnarg.
    fc_free(arg->name);
    Mclearargtype(arg);
}

void Mclearargtype(ARG *arg)
{
    if (!arg)
        return;
    // The references must go while dsvar and locdat are still set, since those fields tell which
    // lists to search. The number and integer fields keep their values.
    MRBargds(arg);
    arg->dsvar = nullptr;
    MRBargloc(arg);
    arg->locdat = nullptr;
    fc_free(arg->text);
}

int32_t MGfcnArgValue(FCN *fcn, int32_t n, int32_t *type, void *value)
{
    // The test on n keeps out 0, for which MGfcnarg returns a count and not an argument.
    ARG *arg = n >= 1 ? MGfcnarg(fcn, n) : nullptr;
    if (!arg)
        return 0;
    int32_t vtype = fc_value_type(arg->kind);
    if (vtype == 0)
        return 0;
    if (type)
        *type = vtype;
    // Writes at the width of the type reported: a pointer, a double or a 32-bit integer. A text is
    // handed out without copying and still belongs to the argument.
    if (value) {
        switch (arg->kind) {
        case M_ARG_DSVAR: *static_cast<DSVAR **>(value) = arg->dsvar; break;
        case M_ARG_NUMBER: *static_cast<double *>(value) = arg->number; break;
        case M_ARG_INTEGER: *static_cast<int32_t *>(value) = arg->integer; break;
        default: *static_cast<char **>(value) = arg->text; break;
        }
    }
    return 1;
}

int32_t MPfcnArgValue(FCN *fcn, int32_t n, int32_t type, void *value)
{
    if (!fcn)
        return 0;
    ARG *arg = n >= 1 ? MGfcnarg(fcn, n) : nullptr;
    if (!arg) {
        intptr_t count = reinterpret_cast<intptr_t>(MGfcnarg(fcn, 0));
        // Only the place right behind the last argument can be created. With two arguments, n = 3
        // adds a third, which has no slot and so counts as an extra, while n = 4 gives 0.
        if (n != count + 1)
            return 0;
        arg = MCfcnarg(fcn);
        MPfcnarg(fcn, arg);
    } else if (arg->param && fc_value_type(arg->kind) != type) {
        // A described argument keeps the type its slot asked for; an extra may change type.
        return 0;
    }
    Mclearargtype(arg);
    switch (type) {
    case 8:
        arg->number = value ? *static_cast<const double *>(value) : 0.0;
        arg->kind = M_ARG_NUMBER;
        break;
    case V_T_TYPE:
        // value points at a text pointer, not at the characters; the argument keeps its own copy.
        arg->text = value ? VIstrclone(*static_cast<char *const *>(value)) : nullptr;
        arg->kind = M_ARG_TEXT;
        break;
    case V_T_DSVAR: {
        DSVAR *dsvar = value ? *static_cast<DSVAR *const *>(value) : nullptr;
        arg->kind = M_ARG_DSVAR;
        // The variable is stored together with its back reference. Anything that is not a variable
        // leaves the argument with a null one, and the call still returns 1.
        if (fc_check(dsvar) == M_CHK_DSVAR) {
            arg->dsvar = dsvar;
            MBargds(dsvar, arg);
        }
        break;
    }
    default:
        // Every type not handled above is stored as a 32-bit integer.
        arg->integer = value ? *static_cast<const int32_t *>(value) : 0;
        arg->kind = M_ARG_INTEGER;
        break;
    }
    return 1;
}

int32_t MRfcnArgValue(FCN *fcn, int32_t n)
{
    ARG *arg = n >= 1 ? MGfcnarg(fcn, n) : nullptr;
    // A described argument belongs to its slot and cannot be taken out here. Removing an extra
    // moves the later ones up, so number 4 becomes number 3.
    if (!arg || arg->param)
        return 0;
    return MRfcnarg(fcn, arg);
}

int32_t MGfcnArgCount(FCN *fcn, int32_t *described, int32_t *extra)
{
    int32_t d = 0, e = 0;
    // Counts by whether a parameter slot is set. Either output may be null, and a null call writes
    // zeros and returns 0.
    for (ARG *a = fcn ? fcn->args : nullptr; a; a = a->next)
        (a->param ? d : e)++;
    if (described)
        *described = d;
    if (extra)
        *extra = e;
    return fcn ? 1 : 0;
}

char *MGargname(ARG *arg) { return arg ? arg->name : nullptr; }
char *MPargname(ARG *arg, const char *name) { return arg ? fc_set_text(arg->name, name) : nullptr; }
FcnParam *MGargdesc(ARG *arg) { return arg ? arg->param : nullptr; }
int32_t MGargtype(ARG *arg) { return arg ? arg->kind : 0; }

int32_t MPargtype(ARG *arg, int32_t kind)
{
    if (!arg)
        return 0;
    // The variable, local datum and text are dropped on any change, even to the same kind, so the
    // new value is set after this call.
    Mclearargtype(arg);
    arg->kind = (uint8_t)kind;
    return 1;
}

DSVAR *MGargdsv(ARG *arg) { return arg ? arg->dsvar : nullptr; }

DSVAR *MPargdsv(ARG *arg, DSVAR *dsvar)
{
    // Sets the field alone. MBargds adds the back reference, and MRBargds has to run while the old
    // variable is still in the field.
    if (arg)
        arg->dsvar = dsvar;
    return dsvar;
}

int32_t MGargdnum(ARG *arg, double *number)
{
    if (!arg || !number)
        return 0;
    *number = arg->number;
    return 1;
}

int32_t MPargdnum(ARG *arg, const double *number)
{
    if (!arg || !number)
        return 0;
    arg->number = *number;
    return 1;
}

int32_t MGarginum(ARG *arg) { return arg ? arg->integer : 0; }

int32_t MParginum(ARG *arg, int32_t integer)
{
    if (!arg)
        return 0;
    arg->integer = integer;
    return 1;
}

char *MGargtext(ARG *arg) { return arg ? arg->text : nullptr; }
char *MPargtext(ARG *arg, const char *text) { return arg ? fc_set_text(arg->text, text) : nullptr; }
LOCDAT *MGarglocdat(ARG *arg) { return arg ? arg->locdat : nullptr; }

LOCDAT *MParglocdat(ARG *arg, LOCDAT *loc)
{
    // Sets the field alone, as MPargdsv does; MBargloc and MRBargloc look after the reference.
    if (arg)
        arg->locdat = loc;
    return loc;
}

// ---- Local data ----

LOCDAT *MClocdat(void)
{
    // Starts as kind 1, the same kind numbers as for arguments, with 0.0. It has no name until one
    // is asked for and is not yet in a source's list.
    LOCDAT *loc = static_cast<LOCDAT *>(VUmalloc(sizeof(LOCDAT)));
    *loc = LOCDAT{nullptr, M_CHK_LOCDAT, nullptr, nullptr, 1, 0.0, 0, nullptr};
    return loc;
}

int32_t MRdsrclocdat(DATASOURCE *source, LOCDAT *loc)
{
    if (!source || !loc)
        return 0;
    // Arguments hold a bare pointer to the datum, so it cannot go while one still refers to it.
    // Asking for the name here may create a default one.
    if (loc->links) {
        VEerrsignal(VE_WARNING, 19, "Cannot delete local datum. Is used as an argument in a function call.",
                    MGlocname(loc));
        return 0;
    }
    for (LOCDAT **at = &source->locdat; *at; at = &(*at)->next) {
        if (*at == loc) {
            *at = loc->next;
            Mlocdelete(loc);
            return 1;
        }
    }
    return 0;
}

void Mlocdelete(LOCDAT *loc)
{
    if (!loc)
        return;
    // Neither the links nor the source's list is looked at; MRdsrclocdat deals with both before it
    // calls this.
    fc_free(loc->name);
    fc_free(loc->text);
    loc->check = 0;
    VUfree(loc);
}

char *MGlocname(LOCDAT *loc)
{
    if (!loc)
        return nullptr;
    // A missing name is made up on first use and then kept.
    if (!loc->name)
        MPlocname(loc, nullptr);
    return loc->name;
}

char *MPlocname(LOCDAT *loc, const char *name)
{
    if (!loc)
        return nullptr;
    if (name)
        return fc_set_text(loc->name, name);
    // Only a default name uses up a number. The counter is raised before printing, so the first
    // name is Loc:1, and after MPlocnum(7) the next is Loc:8.
    char text[32];
    std::snprintf(text, sizeof text, "Loc:%ld", ++fc_locnum);
    return fc_set_text(loc->name, text);
}

int32_t MGloctype(LOCDAT *loc) { return loc ? loc->kind : 0; }

int32_t MPloctype(LOCDAT *loc, int32_t kind)
{
    if (!loc)
        return 0;
    // Changes just the kind. Number, integer and text have fields of their own and keep their
    // values; fc_extra_entry reads the one that matches the kind.
    loc->kind = (uint8_t)kind;
    return 1;
}

double MGlocdnum(LOCDAT *loc) { return loc ? loc->number : 0.0; }

int32_t MPlocdnum(LOCDAT *loc, double number)
{
    if (!loc)
        return 0;
    loc->number = number;
    return 1;
}

int32_t MGlocinum(LOCDAT *loc) { return loc ? loc->integer : 0; }

int32_t MPlocinum(LOCDAT *loc, int32_t integer)
{
    if (!loc)
        return 0;
    loc->integer = integer;
    return 1;
}

char *MGloctext(LOCDAT *loc) { return loc ? loc->text : nullptr; }
char *MPloctext(LOCDAT *loc, const char *text) { return loc ? fc_set_text(loc->text, text) : nullptr; }
GVC *MGloclinks(LOCDAT *loc) { return loc ? loc->links : nullptr; }

GVC *MPloclinks(LOCDAT *loc, GVC *links)
{
    // Replaces the head of the list; nodes that were in it are not freed.
    if (loc)
        loc->links = links;
    return links;
}

int32_t MAloclink(LOCDAT *loc, GVC *gvc)
{
    if (!loc || !gvc)
        return 0;
    // Links in the caller's node itself and overwrites its next pointer, so the node must not be
    // in another list.
    gvc->next = loc->links;
    loc->links = gvc;
    return 1;
}

int32_t MPlocnum(int32_t n)
{
    fc_locnum = n;
    return n;
}

// ---- Back reference fields ----

GVC *MGgvcnext(GVC *gvc) { return gvc ? gvc->next : nullptr; }

GVC *MPgvcnext(GVC *gvc, GVC *next)
{
    if (gvc)
        gvc->next = next;
    return next;
}

int32_t MGgvccheckf(GVC *gvc) { return gvc ? gvc->check : 0; }

int32_t MPgvcchkf(GVC *gvc)
{
    if (!gvc)
        return 0;
    gvc->check = M_CHK_GVC;
    return 1;
}

int32_t MGgvctype(GVC *gvc) { return gvc ? gvc->kind : 0; }

int32_t MPgvctype(GVC *gvc, int32_t kind)
{
    if (!gvc)
        return 0;
    gvc->kind = (uint8_t)kind;
    return 1;
}

intptr_t MGgvcrefptr(GVC *gvc) { return gvc ? gvc->referent : 0; }

intptr_t MPgvcrefptr(GVC *gvc, intptr_t referent)
{
    if (gvc)
        gvc->referent = referent;
    return referent;
}

// ---- Bindings ----

int32_t MBgphds(DSVAR *dsvar, VDP *vdp)
{
    if (!fc_is_dsvar(dsvar) || !VIvdvalid(vdp, nullptr))
        return 0;
    // A descriptor bound elsewhere leaves that variable first, so that no
    // stale reference to it stays behind.
    MRBgphds(vdp);
    // From here on the variable knows the descriptor and the descriptor knows the variable. Access
    // mode 3 marks a base that is a variable, which MRBgphds tests before it reads the base as
    // one.
    MBgphds_set_backptr(dsvar, vdp);
    VPvdbase(vdp, dsvar);
    VPvd_accmode(vdp, 3);
    // The descriptor takes over the variable's name and type as they are at this moment.
    VPvdvarname(vdp, dsvar->name);
    VPvdtype(vdp, MGvdstype(dsvar));
    MEvspsize(dsvar);
    return 1;
}

int32_t MRBgphds(VDP *vdp)
{
    // Descriptors in another mode, or without a base, are not bound to a variable and give 0
    // unchanged.
    if (!VIvdvalid(vdp, nullptr) || VGvd_accmode(vdp) != 3 || !VGvdbase(vdp))
        return 0;
    DSVAR *dsvar = static_cast<DSVAR *>(VGvdbase(vdp));
    // The descriptor is reset first, and this happens even if its base does not pass as a
    // variable; just the list removal depends on that.
    VPvdbase(vdp, nullptr);
    VPvd_accmode(vdp, 0);
    if (fc_is_dsvar(dsvar))
        fc_gvc_remove(&dsvar->refs, reinterpret_cast<intptr_t>(vdp));
    return 1;
}

int32_t MBgphds_set_backptr(DSVAR *dsvar, VDP *vdp)
{
    if (!fc_is_dsvar(dsvar) || !vdp)
        return 0;
    fc_gvc_add(&dsvar->refs, M_GVC_VD, reinterpret_cast<intptr_t>(vdp));
    return 1;
}

int32_t MBargds(DSVAR *dsvar, ARG *arg)
{
    if (!fc_is_dsvar(dsvar) || !arg)
        return 0;
    fc_gvc_add(&dsvar->refs, M_GVC_ARG, reinterpret_cast<intptr_t>(arg));
    return 1;
}

int32_t MRBargds(ARG *arg)
{
    if (!arg || !fc_is_dsvar(arg->dsvar))
        return 0;
    // Finds the list through the argument's own variable field, so it must run before that field
    // changes.
    return fc_gvc_remove(&arg->dsvar->refs, reinterpret_cast<intptr_t>(arg)) ? 1 : 0;
}

int32_t MBargloc(LOCDAT *loc, ARG *arg)
{
    if (!loc || !arg)
        return 0;
    fc_gvc_add(&loc->links, M_GVC_ARG, reinterpret_cast<intptr_t>(arg));
    return 1;
}

int32_t MRBargloc(ARG *arg)
{
    if (!arg || !arg->locdat)
        return 0;
    // Works like MRBargds, with the list of the local datum.
    return fc_gvc_remove(&arg->locdat->links, reinterpret_cast<intptr_t>(arg)) ? 1 : 0;
}

int32_t MBruleds(DSVAR *dsvar, intptr_t rule)
{
    if (!fc_is_dsvar(dsvar))
        return 0;
    // Rules share the list with descriptors and arguments. The rule is kept as a plain integer and
    // has to be given with the same value to be removed.
    fc_gvc_add(&dsvar->refs, M_GVC_OBJECT, rule);
    return 1;
}

int32_t MRBruleds(DSVAR *dsvar, intptr_t rule)
{
    if (!fc_is_dsvar(dsvar))
        return 0;
    return fc_gvc_remove(&dsvar->refs, rule) ? 1 : 0;
}

// ---- Some variable of the current view ----

DSVAR *MGvdsany(void)
{
    if (!M_view)
        return nullptr;
    // Takes the first variable of the first source that has one. If there is none, a new source
    // and variable are made in the view.
    for (DATASOURCE *s = M_view->dsl ? M_view->dsl->first : nullptr; s; s = s->next)
        if (s->vars)
            return s->vars;
    return MCdsvarmake(MCdsrc(M_view));
}

DSVAR *MGvdsanyTyped(int32_t dstype, int32_t eltype, int32_t n, const char *name, int32_t *created)
{
    if (created)
        *created = 0;
    if (!M_view)
        return nullptr;
    // Any n below 2 asks for the first match.
    if (n < 2)
        n = 1;
    DATASOURCE *first = M_view->dsl ? M_view->dsl->first : nullptr;
    for (DATASOURCE *s = first; s; s = s->next) {
        if (dstype != 0 && s->type != dstype)
            continue;
        // The count starts again with each source. If the first source has one variable of the
        // element type and the next has two, n = 2 gives the second variable of the second source.
        // A dstype of 0 lets every source take part.
        int32_t seen = 0;
        for (DSVAR *v = s->vars; v; v = v->next)
            if (MGvdstype(v) == eltype && ++seen == n)
                return v;
    }
    // Nothing matched, so a variable has to be made. A source with the given name is reused
    // whatever its type; otherwise a new one is made, a file source when no type was asked for.
    DATASOURCE *source = nullptr;
    for (DATASOURCE *s = first; s && name && !source; s = s->next)
        if (s->name && VIstrcmp(s->name, name) == 0)
            source = s;
    if (!source)
        source = MCdsrcTyped(M_view, dstype != 0 ? dstype : M_DS_FILE);
    // One variable is made even if n was larger, and created is set just for this case.
    DSVAR *v = MCdsvarmakeTyped(source, eltype);
    if (v && created)
        *created = 1;
    return v;
}

// ---- Default functions ----

int32_t Mssdefaultfcns(DATASOURCE *source)
{
    if (!fc_is_dsrc(source))
        return 0;
    // A source that is not a function source gives up its calls just when they were the defaults;
    // calls set by others stay.
    if (source->type != M_DS_FUNCTION) {
        if (source->defaultFcns) {
            MRdsrcfcns(source);
            source->defaultFcns = 0;
        }
        return 1;
    }
    // One call of the three is enough to leave the source alone, so the random defaults do not mix
    // with functions set by others.
    if (source->fcns[V_FDS_INIT] || source->fcns[V_FDS_READ] || source->fcns[V_FDS_TERM])
        return 1;
    MPdsrcfcncall(source, V_FDS_INIT, fc_default_call(source, "Minitrandom", Minitrandom));
    MPdsrcfcncall(source, V_FDS_READ, fc_default_call(source, "Mreadrandom", Mreadrandom));
    MPdsrcfcncall(source, V_FDS_TERM, fc_default_call(source, "Mtermrandom", Mtermrandom));
    source->defaultFcns = 1;
    // Variables that already have a select call keep it.
    for (DSVAR *v = source->vars; v; v = v->next)
        if (!v->fcns[V_FDS_SELECT - M_DSV_FCN0])
            Mvdsdfltfcn(source, v);
    return 1;
}

int32_t Mvdsdfltfcn(DATASOURCE *source, DSVAR *dsvar)
{
    if (!fc_is_dsvar(dsvar))
        return 0;
    // Makes a separate call record for each variable, all on the shared descriptor.
    MPvdsfcncall(dsvar, V_FDS_SELECT, MGfcndescFcn(source, &fc_select_desc));
    return 1;
}

int32_t Minitrandom(void *)
{
    // The same seed is set on each open.
    VUsrand(4321);
    return 1;
}

// The values come from the select call of each variable, so this has nothing to read; the 1 keeps
// the read cycle going.
int32_t Mreadrandom(void *) { return 1; }
int32_t Mtermrandom(void *) { return 1; }

int32_t Mselectrandom(DATASOURCE *, DSVAR *dsvar)
{
    // Every path returns 1, so the default functions do not end the data by themselves, even for a
    // variable that gets no value.
    if (!fc_is_dsvar(dsvar))
        return 1;
    int32_t type = MGvdstype(dsvar);
    if (type < 1 || type > 9)
        return 1;
    double f = VUfrand();
    // Whole-number types get a single digit, so 0.37 is stored as 3, while the floating types get
    // 0.37 itself.
    int64_t digit = (int64_t)(f * 10.0);
    // The value at the width and signedness of the element type.
    union {
        int8_t i8;
        uint8_t u8;
        int16_t i16;
        uint16_t u16;
        int32_t i32;
        uint32_t u32;
        double d;
    } value{};
    int32_t vtype = type;
    switch (type) {
    // Type 9 is stored through the same 8-bit member as type 1 and passed on as type 1.
    case 1: case 9: value.i8 = (int8_t)digit; vtype = 1; break;
    case 2: value.u8 = (uint8_t)digit; break;
    case 3: value.i16 = (int16_t)digit; break;
    case 4: value.u16 = (uint16_t)digit; break;
    case 5: value.i32 = (int32_t)digit; break;
    case 6: value.u32 = (uint32_t)digit; break;
    // Types 7 and 8 are both handed over as a double, with 8 as the type of the value.
    default: value.d = f; vtype = 8; break;  // float and double
    }
    TdsvSetTypedValue(dsvar, vtype, &value, 0, 0);
    return 1;
}

// ---- Sleeping ----

namespace {

void fc_sleep_ms(int64_t milliseconds)
{
    if (milliseconds <= 0)
        return;
    // Splits into whole seconds and nanoseconds: 1500 ms become 1 s and 500000000 ns.
    timespec wait{(time_t)(milliseconds / 1000), (long)(milliseconds % 1000) * 1000000L};
    // A signal can cut the sleep short; nanosleep then leaves the remaining time in wait, so the
    // loop sleeps just the rest. Any other error ends it.
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

}  // namespace

// Widened to 64 bits before the multiplication, which could overflow 32 bits for large values.
void Msleep(int32_t tenths) { fc_sleep_ms((int64_t)tenths * 100); }

void Mmsleep(int32_t milliseconds) { fc_sleep_ms(milliseconds); }
