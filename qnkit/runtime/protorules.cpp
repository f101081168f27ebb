/* The run loop's rules, actions and overlays: which rules an event fires
 * (with the descent into dynamic sub-drawings), their conditions, the 21
 * actions, going to and back between views, drawing and erasing a view,
 * overlays and popups with the screen saved under them, setting and
 * stepping variables, and the echo through which input objects report
 * the end of their input. proto.cpp calls in here for go-to, drawing,
 * cleanup and the rule hooks; this file calls it for loading views and
 * for the use counts of their data sources. */
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "proto_internal.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_dsapi.h"
#include "qn_error.h"
#include "qn_files.h"
#include "qn_graphics.h"
#include "qn_grlocator.h"
#include "qn_location.h"
#include "qn_memory.h"
#include "qn_objects.h"
#include "qn_point.h"
#include "qn_rule.h"
#include "qn_screen.h"
#include "qn_select.h"
#include "qn_string.h"
#include "qn_subdrawing.h"
#include "qn_transform.h"
#include "qn_vardesc.h"
#include "qn_viewapi.h"
#include "qnkit/core/core_internal.h"

namespace {

/* The placing transforms of the sub-drawings a pick is being passed into,
 * combined (the innermost applied first); 0 outside such a descent. */
VOhandle pr_descent = 0;

/* Rules that fire actions that fire rules (a draw rule going to its own
 * view) nest on the stack; past this depth the further rules are not run. */
constexpr int PR_MAX_NESTING = 64;
int pr_nesting = 0;

/* Element sizes of the variable types 1..9. */
constexpr int32_t pr_type_size[10] = {0, 1, 1, 2, 2, 4, 4, 4, 8, 1};

/* Rule event bits and the input results they answer. */
constexpr int32_t EV_PICK = 1 << 1, EV_DONE = 1 << 2, EV_ACCEPT = 1 << 3, EV_CANCEL = 1 << 4,
                  EV_DRAW = 1 << 5, EV_USED = 1 << 7;
// These bits do not line up with the rule event bits (accept is 1 here but 8 there, done is 2 here
// but 4 there), so no single shift converts one into the other; pr_result_events does it.
constexpr int32_t IN_ACCEPT = 1, IN_DONE = 2, IN_CANCEL = 4;
// An event number, not a bit: it must be tested before a shift by the event number, and no mask
// carries a bit for it.
constexpr int32_t EV_KIND_KEY_PICK = 31;

struct ResultEvent {
    int32_t result;
    int32_t event;
};
constexpr ResultEvent pr_result_events[] = {
    {IN_ACCEPT, EV_ACCEPT}, {IN_DONE, EV_DONE}, {IN_CANCEL, EV_CANCEL}};

const char *const msg_no_named = "Can't find named object in view";
const char *const msg_truncated = "bigger than specified dsv buffer, truncated";
const char *const msg_nesting = "Too many nested rule actions; further rules not run";

// Null and "" count the same, so an action with a missing name and one with a blank name are both
// passed over.
bool pr_empty(const char *s)
{
    return !s || !*s;
}

// Condition and action arguments are stored as plain words; this reads one as a text pointer, and
// a zero word comes out as null.
const char *pr_text(intptr_t word)
{
    return reinterpret_cast<const char *>(word);
}

/* "%f" of a value into a 256-byte text, in the C locale. */
void pr_fixed(double v, char *text)
{
    // One byte of the buffer is kept back from the conversion so that the terminator written at
    // the end has room.
    auto r = std::to_chars(text, text + PR_VALUE_TEXT - 1, v, std::chars_format::fixed, 6);
    if (r.ec != std::errc()) {
        /* Too long for the buffer (only doubles beyond 1e248 are): the
         * exponent form keeps the value. */
        r = std::to_chars(text, text + PR_VALUE_TEXT - 1, v);
        // Should the exponent form fail too, the text becomes empty.
        if (r.ec != std::errc())
            r.ptr = text;
    }
    *r.ptr = 0;
}

/* A coordinate difference truncated toward zero to a whole offset; NaN
 * gives 0 and values beyond the 32-bit range its ends. */
int32_t pr_trunc(double v)
{
    // A NaN is the one value unequal to itself.
    if (!(v == v))
        return 0;
    // The range is checked before the cast, because casting a double outside the int32_t range is
    // undefined. Examples: -3.7 gives -3, and 5e9 gives INT32_MAX.
    v = std::trunc(v);
    return v >= 2147483647.0 ? INT32_MAX : v <= -2147483648.0 ? INT32_MIN : (int32_t)v;
}

VOhandle pr_drawing_of(const ProtoView *pv)
{
    // Gives 0 for a missing proto view as well as for one without a loaded view, so callers can
    // pass the result of a failed lookup.
    return pv && pv->view ? TviGetDrawing(pv->view) : 0;
}

/* What an overlay puts into the current drawing: the object itself, or a
 * drawing's object deque. */
VOhandle pr_shown(VOhandle ob)
{
    // Adding and removing an overlay both go through this, so the thing taken out of the current
    // drawing is the same thing that was put in.
    return VOobType(ob) == VO_DRAWING ? VOdrGetObjectDeque(ob) : ob;
}

/* Whether the screen under the object is saved while it is shown. */
bool pr_keeps_raster(const PROTO_ENV *env, VOhandle ob)
{
    int t = VOobType(ob);
    return env->saveRasters && t != VO_DRAWING && t != VO_INPUT;
}

/* Formats the first element of a variable by the given type (its own when
 * type is 0); false when there is nothing to format or the buffer is too
 * small for an element of that type. */
bool pr_format_var(DSVAR *v, int32_t type, char *text)
{
    // Validity is checked before the type or buffer is asked for; callers that read the type
    // afterwards rely on this having succeeded.
    if (!v || !TdsvValid(v))
        return false;
    if (type == 0)
        type = TdsvGetType(v);
    void *buffer = TdsvGetBuffer(v);
    int32_t rows = 0, columns = 0;
    int32_t bytes = TdsvGetSize(v, &rows, &columns);
    // For type 9 the required size is a single byte, since its text may be empty.
    if (!buffer || type < 1 || type > 9 || bytes < pr_type_size[type])
        return false;
    return Proto_Format_Value(buffer, type, text, (size_t)bytes) != 0;
}

/* The first variable descriptor an object uses (TobForEachVdp stops at
 * the first answer of 1). */
struct OwnVar {
    VDP *vd;
};

int32_t pr_first_vdp(VOhandle, VDP *vd, void *data)
{
    // Leaves the descriptor in the caller's OwnVar; with no descriptor at all this is not called
    // and vd stays null.
    static_cast<OwnVar *>(data)->vd = vd;
    return 1;
}

/* ---- Overlay entries ---- */

ProtoOverlay *pr_entry_make(VOhandle ob, VOhandle named, ProtoView *from)
{
    auto *e = static_cast<ProtoOverlay *>(VUmalloc(sizeof(ProtoOverlay)));
    std::memset(e, 0, sizeof *e);
    // The entry holds its own references to object and named until pr_entry_free. The from pointer
    // is kept without a count.
    e->object = VOobReference(ob);
    e->named = named ? VOobReference(named) : 0;
    e->from = from;
    return e;
}

/* Frees an entry with the raster it may still hold. */
void pr_entry_free(ProtoOverlay *e)
{
    if (!e)
        return;
    if (e->raster)
        GRrasfree(e->raster);
    if (e->named)
        VOobDereference(e->named);
    if (e->object)
        VOobDereference(e->object);
    VUfree(e);
}

/* Takes a name-table entry out of the table: its overlay removed from the
 * screen, the entry freed with its key. */
void pr_drop_named(PROTO_ENV *env, ProtoView *pv, VTsn sn)
{
    // Entry and key are fetched first, as sn is not used after the removal. With the entry out of
    // the table, pr_overlay_views no longer lists it while Proto_Remove_Overlay closes its
    // sources. The entry is freed only after that call, which still reads it; the key is the copy
    // Proto_Overlay made.
    auto *e = reinterpret_cast<ProtoOverlay *>(VTsnvalue(sn));
    char *key = reinterpret_cast<char *>(VTsnkey(sn));
    VTstsnremove(pv->names, sn);
    Proto_Remove_Overlay(env, pv, e);
    pr_entry_free(e);
    VUfree(key);
}

void pr_unlink_popup(ProtoView *pv, ProtoPopup *p)
{
    // A popup without a previous one is the head of the list, so the head pointer moves instead.
    // Only links change here; freeing is left to the caller.
    if (p->previous)
        p->previous->next = p->next;
    else
        pv->popups = p->next;
    if (p->next)
        p->next->previous = p->previous;
}

/* Removes and frees the popups of pv whose named source object is named,
 * or every popup. */
void pr_drop_popups(PROTO_ENV *env, ProtoView *pv, VOhandle named, bool all)
{
    ProtoPopup *p = pv->popups;
    while (p) {
        // The successor is read now because p may be freed below.
        ProtoPopup *next = p->next;
        // The comparison is with the source object, not with the shown clone, so one call can
        // remove several popups made from the same object.
        if (all || p->entry->named == named) {
            pr_unlink_popup(pv, p);
            Proto_Remove_Overlay(env, pv, p->entry);
            pr_entry_free(p->entry);
            VUfree(p);
        }
        p = next;
    }
}

/* The proto views of the entries of pv's name table, last first, then of
 * its popups. */
std::vector<ProtoView *> pr_overlay_views(const ProtoView *pv)
{
    // A view that supplies several overlays appears once for each of them, so opening and closing
    // its sources over this list is counted per overlay.
    std::vector<ProtoView *> out;
    if (pv->names)
        for (int32_t i = VTstlen(pv->names) - 1; i >= 0; i--) {
            auto *e = reinterpret_cast<ProtoOverlay *>(VTsnvalue(VTstsnget(pv->names, i)));
            if (e && e->from)
                out.push_back(e->from);
        }
    for (const ProtoPopup *p = pv->popups; p; p = p->next)
        if (p->entry && p->entry->from)
            out.push_back(p->entry->from);
    return out;
}

/* ---- Rule hooks of input objects ---- */

struct HookWalk {
    PROTO_ENV *env;
    bool install;
    // Set while walking the template of an input object; dynamic sub-drawings found there are not
    // entered.
    bool inTemplate;
    int depth;
};

// Bounds the recursion through templates and sub-drawings, which would otherwise not end if a
// drawing contained itself.
constexpr int PR_MAX_HOOK_DEPTH = 32;

int32_t pr_hook_walk(VOhandle ob, intptr_t arg);

void pr_hook_drawing(VOhandle dr, HookWalk *w, bool inTemplate)
{
    if (!dr || w->depth >= PR_MAX_HOOK_DEPTH)
        return;
    // The walk state is copied, so the deeper level and the template flag hold for this drawing
    // alone and the caller's siblings keep theirs.
    HookWalk inner = *w;
    inner.inTemplate = inTemplate;
    inner.depth++;
    VOdrTraverse(dr, pr_hook_walk, reinterpret_cast<intptr_t>(&inner));
}

/* The input-result and rule-event masks of an input object's rules. */
void pr_input_masks(VOhandle ob, int32_t *results, int32_t *events)
{
    int32_t pick = 0, used = 0, done = 0, accept = 0, cancel = 0;
    // A pick or used rule wants to hear of all three results, the others of just their own.
    // Example: an object with used and accept rules gets results 7 (1, 2 and 4) and events 136
    // (128 and 8).
    VOUruGetEventTypes(ob, &pick, &used, &done, &accept, &cancel);
    struct Use {
        int32_t on;
        int32_t results;
        int32_t event;
    };
    const Use uses[] = {{pick, IN_ACCEPT | IN_DONE | IN_CANCEL, EV_PICK},
                        {used, IN_ACCEPT | IN_DONE | IN_CANCEL, EV_USED},
                        {done, IN_DONE, EV_DONE},
                        {accept, IN_ACCEPT, EV_ACCEPT},
                        {cancel, IN_CANCEL, EV_CANCEL}};
    *results = *events = 0;
    for (const Use &u : uses)
        if (u.on) {
            *results |= u.results;
            *events |= u.event;
        }
}

int32_t pr_hook_walk(VOhandle ob, intptr_t arg)
{
    // Visits one object and returns 0 on every path. Input objects get their echo set or cleared
    // and their template walked; dynamic sub-drawings are entered through pr_hook_drawing, which
    // comes back here for their contents.
    auto *w = reinterpret_cast<HookWalk *>(arg);
    int t = VOobType(ob);
    if (t == VO_INPUT) {
        // The input hooks are function pointers that may be unset; without these two there is
        // nothing to install or clear.
        if (!PR_hooks.inTechnique || !PR_hooks.itPutEchoFunction)
            return 0;
        VOhandle tech = PR_hooks.inTechnique(ob);
        if (!tech)
            return 0;
        if (w->install) {
            // The block names the input object and the environment, which is all
            // Handle_Input_Rules has to find the rules when a result arrives. An object whose
            // rules want no result gets no echo.
            ProtoEcho block = {ob, w->env, 0, 0};
            pr_input_masks(ob, &block.resultMask, &block.ruleMask);
            if (block.resultMask)
                PR_hooks.itPutEchoFunction(tech, Handle_Input_Rules, &block,
                                           (int32_t)sizeof block);
        } else {
            // Clearing does not look at the rules, so it works even if they have changed since the
            // echo was set.
            PR_hooks.itPutEchoFunction(tech, nullptr, nullptr, 0);
        }
        if (PR_hooks.itGetTemplate)
            pr_hook_drawing(PR_hooks.itGetTemplate(tech), w, true);
    } else if (t == VO_SUBDRAWING && !w->inTemplate && VOsdGetDynamicFlag(ob) == 2) {
        pr_hook_drawing(VOsdDrGet(ob), w, false);
    }
    return 0;
}

/* Whether a rule of the event kind fires for the mask. A view file turns
 * a pick rule with a key condition into a key pick (31) when it is read:
 * it fires for a pick by a key press, as it did before it was stored. */
bool pr_event_fires(const PROTO_ENV *env, int32_t event, int32_t mask)
{
    // Tested ahead of the shift below, which does not cover number 31. The pick bit must be in the
    // mask and the current location must be a key press.
    if (event == EV_KIND_KEY_PICK)
        return (mask & EV_PICK) && (uint32_t)VOloType(env->location) == V_KEYPRESS;
    // The range check keeps the shift defined and away from the sign bit. Example: event 1 fires
    // for mask 130, which has bits 1 and 7 set.
    return event >= 0 && event <= 30 && (mask & (1 << event));
}

/* Holds the nesting count of rules run inside rules. */
struct Nesting {
    // Remembers whether this instance was counted, so that the destructor takes back only what its
    // own constructor added.
    bool ok;
    Nesting()
    {
        // Levels 1 to 64 are accepted and the next one is refused. The descent into a sub-drawing
        // calls Proto_Do_Rules again and so uses up a level too.
        ok = pr_nesting < PR_MAX_NESTING;
        if (ok)
            pr_nesting++;
        else
            VEerrsignal(1, 19, msg_nesting, "Proto_Do_Rules");
    }
    ~Nesting()
    {
        if (ok)
            pr_nesting--;
    }
};

} // namespace

/* ---- Values ---- */

int32_t Proto_Format_Value(const void *buffer, int32_t type, char *text, size_t bytes)
{
    if (!text)
        return 0;
    // Emptied before the checks, so a refused call still leaves a valid text. The caller's buffer
    // must hold PR_VALUE_TEXT bytes whatever the type.
    text[0] = 0;
    if (!buffer || type < 1 || type > 9 || bytes < (size_t)pr_type_size[type])
        return 0;
    // The elements are copied out by memcpy, so the buffer need not be aligned for its type.
    auto *p = static_cast<const unsigned char *>(buffer);
    switch (type) {
    case 1: {
        int8_t v;
        std::memcpy(&v, p, 1);
        std::snprintf(text, PR_VALUE_TEXT, "%d", (int)v);
        break;
    }
    case 2:
        std::snprintf(text, PR_VALUE_TEXT, "%d", (int)p[0]);
        break;
    case 3: {
        int16_t v;
        std::memcpy(&v, p, 2);
        std::snprintf(text, PR_VALUE_TEXT, "%d", (int)v);
        break;
    }
    case 4: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        std::snprintf(text, PR_VALUE_TEXT, "%d", (int)v);
        break;
    }
    case 5: {
        int32_t v;
        std::memcpy(&v, p, 4);
        // The cast makes the argument match the format on platforms where int32_t is not a long.
        std::snprintf(text, PR_VALUE_TEXT, "%ld", (long)v);
        break;
    }
    case 6: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        std::snprintf(text, PR_VALUE_TEXT, "%lu", (unsigned long)v);
        break;
    }
    case 7: {
        float v;
        std::memcpy(&v, p, 4);
        pr_fixed(v, text);
        break;
    }
    case 8: {
        double v;
        std::memcpy(&v, p, 8);
        pr_fixed(v, text);
        break;
    }
    case 9: {
        // Bounded by the element's buffer and by the output, so text without a terminator is read
        // no further than its bytes. Example: 4 bytes holding ABCD with no zero give n = 4 and the
        // text "ABCD".
        size_t n = strnlen(reinterpret_cast<const char *>(p), std::min(bytes, (size_t)PR_VALUE_TEXT - 1));
        std::memcpy(text, p, n);
        text[n] = 0;
        break;
    }
    }
    return 1;
}

int32_t Proto_Compare_Values(const char *a, const char *b, int32_t op, int32_t type)
{
    // Type 9 is compared as text and types 1 to 8 as numbers. For "10" against "9" the order thus
    // depends on the type: greater as numbers, less as text.
    if (type < 1 || type > 9)
        return 0;
    int sign;
    if (type == 9) {
        if (!a)
            a = "";
        if (!b)
            b = "";
        size_t n = std::max(std::strlen(a), std::strlen(b));
        sign = std::strncmp(a, b, n);
    } else {
        // If either number is NaN, op 2 (not equal) is the one comparison that holds; the other
        // five give 0.
        double x = VU_c_number(a), y = VU_c_number(b);
        sign = x < y ? -1 : x > y ? 1 : x == y ? 0 : 2;   /* 2: unordered (NaN) */
    }
    switch (op) {
    case 1: return sign == 0;
    case 2: return sign != 0;
    case 3: return sign < 0;
    case 4: return sign <= 0;
    case 5: return sign > 0 && sign != 2;
    case 6: return sign >= 0 && sign != 2;
    default: return 0;
    }
}

int32_t Proto_Set_Dsv(DSVAR *v, const char *text)
{
    if (!v || !TdsvValid(v))
        return 0;
    int32_t type = TdsvGetType(v);
    // Numeric types are set through their number, at row 0 and column 0, so only the first element
    // changes.
    if (type >= 1 && type <= 8)
        return TdsvSetValue(v, VU_c_number(text), 0, 0);
    if (type != 9)
        return 0;
    if (!text)
        text = "";
    auto *buffer = static_cast<char *>(TdsvGetBuffer(v));
    int32_t rows = 0, columns = 0;
    int32_t bytes = TdsvGetSize(v, &rows, &columns);
    if (!buffer || bytes < 1)
        return 0;
    // The copy with its terminator needs length + 1 bytes, hence the strict comparison. Example: a
    // 4-byte buffer takes "abc" whole, while "hello" becomes "hel" with an error signal, and the
    // result is still 1.
    size_t length = std::strlen(text);
    if (length < (size_t)bytes) {
        std::memcpy(buffer, text, length + 1);
        return 1;
    }
    std::memcpy(buffer, text, (size_t)bytes - 1);
    buffer[bytes - 1] = 0;
    VEerrsignal(1, 19, msg_truncated, text);
    return 1;
}

int32_t Proto_Step_Dsv(DSVAR *v, const char *step, double sign)
{
    // The value is stepped by way of text, so one path serves all types. Example: a type 5
    // variable at 5 with step "2" and sign -1 gives "3.000000", stored as 3; a type 9 variable
    // holding "5" ends up with the text "3.000000".
    char value[PR_VALUE_TEXT];
    if (!pr_format_var(v, 0, value))
        return 0;
    char sum[PR_VALUE_TEXT];
    pr_fixed(VU_c_number(value) + VU_c_number(step) * sign, sum);
    return Proto_Set_Dsv(v, sum);
}

/* ---- Rules ---- */

int32_t Proto_Test_Condition(PROTO_ENV *env, VOhandle ob, const VOruCond *cond)
{
    // A missing condition pointer fails, but a condition of a kind not listed below, including the
    // zeroed one of a rule without a condition, passes.
    if (!env || !cond)
        return 0;
    VOhandle lo = env->location;
    char a[PR_VALUE_TEXT], b[PR_VALUE_TEXT];
    switch (cond->kind) {
    case 2: {
        // The same argument is compared with a button or with a key, depending on which event
        // model the environment runs.
        int32_t got = env->winEventModel ? VOloButton(lo) : VOloKey(lo);
        return got == (int32_t)cond->args[2];
    }
    case 3: {
        const char *keys = pr_text(cond->args[2]);
        // Key 0 means no key to compare and matches nothing.
        int32_t key = VOloKey(lo);
        if (!keys || key == 0)
            return 0;
        // The argument is a set of characters, one of which must be the key. Going through
        // unsigned char keeps characters above 127 positive. Example: "yY" matches key 121 at its
        // first character.
        for (const char *k = keys; *k; k++)
            if ((int32_t)(unsigned char)*k == key)
                return 1;
        return 0;
    }
    case 4: {
        // Compares a variable with a fixed text. pr_format_var has to come first, as it rejects a
        // null or invalid variable before its type is read.
        auto *v = reinterpret_cast<DSVAR *>(cond->args[0]);
        if (!pr_format_var(v, 0, a))
            return 0;
        return Proto_Compare_Values(a, pr_text(cond->args[2]), (int32_t)cond->args[1],
                                    TdsvGetType(v));
    }
    case 5: {
        auto *v = reinterpret_cast<DSVAR *>(cond->args[0]);
        auto *w = reinterpret_cast<DSVAR *>(cond->args[2]);
        if (!pr_format_var(v, 0, a) || !pr_format_var(w, 0, b))
            return 0;
        // The first variable's type decides how both are compared.
        return Proto_Compare_Values(a, b, (int32_t)cond->args[1], TdsvGetType(v));
    }
    case 6: {
        // Compares the variable of the object itself, found through its first descriptor. Unlike
        // kinds 4 and 5, the type is taken from the descriptor rather than from the variable.
        OwnVar own = {nullptr};
        TobForEachVdp(ob, pr_first_vdp, &own);
        if (!own.vd || VGvd_accmode(own.vd) != 3)
            return 0;
        int32_t type = VGvdtype(own.vd);
        auto *v = static_cast<DSVAR *>(VGvdbase(own.vd));
        if (!pr_format_var(v, type, a))
            return 0;
        return Proto_Compare_Values(a, pr_text(cond->args[2]), (int32_t)cond->args[1], type);
    }
    default:
        return 1;
    }
}

void Proto_Do_Rules(PROTO_ENV *env, VOhandle ob, int32_t mask)
{
    if (!env || !ob)
        return;
    // Counts this call for as long as it runs, on every way out.
    Nesting nest;
    if (!nest.ok)
        return;
    // A pick goes to the object hit inside a dynamic sub-drawing first, so inner rules run before
    // those of the sub-drawing around them.
    if ((mask & EV_PICK) && VOobType(ob) == VO_SUBDRAWING && VOsdGetDynamicFlag(ob) == 2) {
        VOhandle inner = VOsdGetSelectedObject(ob, env->location, pr_descent, 1);
        // The combined transform is extended only if the inner object is itself a sub-drawing,
        // because only then is another selection made further down.
        if (inner && VOobType(inner) == VO_SUBDRAWING) {
            VOhandle remembered = pr_descent;
            VOhandle made = 0;
            if (VOhandle xf = VOsdGetXform(ob)) {
                if (remembered) {
                    // The combined transform is created here, so it is referenced for the inner
                    // call and released after it. Without an enclosing descent the sub-drawing's
                    // own transform is enough and no new object is made.
                    made = VOxfReference(VOxfCatCreate(xf, remembered));
                    pr_descent = made;
                } else {
                    pr_descent = xf;
                }
            }
            Proto_Do_Rules(env, inner, EV_PICK);
            if (made)
                VOxfDereference(made);
            pr_descent = remembered;
        } else if (inner && !(VOobType(inner) == VO_INPUT && env->handled)) {
            // An input object is left out when env->handled is already set, as it is once its echo
            // has run a rule, so that the same pick does not fire its rules twice.
            Proto_Do_Rules(env, inner, EV_PICK);
        }
    }
    // An inner rule may have removed the overlay with the picked object, in which case the outer
    // rules are not run either.
    if (env->pickedRemoved)
        return;
    // Keeps the object alive while its own rules run, since an action may delete the overlay that
    // holds it.
    VOobReference(ob);
    // Rules are numbered from 1, and the count is read again on each pass because an action can
    // change the object.
    for (int32_t n = 1; n <= VOruNumInOb(ob); n++) {
        /* Rules still waiting when the overlay holding the picked object
         * went away are not run. */
        if (env->pickedRemoved)
            break;
        VOhandle ru = VOruGetFromOb(ob, n);
        int32_t event = 0;
        if (!ru || !VOruGetInfo(ru, 1, &event, 0))
            continue;
        if (!pr_event_fires(env, event, mask))
            continue;
        // Set as soon as the event matches, before the condition is tested: a rule whose condition
        // fails still counts as handling the input.
        env->handled = 1;
        VOruReference(ru);
        // Condition and action are both copied into locals before either is used, so nothing the
        // action changes can alter them halfway. They start zeroed: without a condition the test
        // passes, and without an action nothing is done.
        VOruCond cond = {};
        VOruAction action = {};
        int32_t kind = 0;
        intptr_t *args = nullptr;
        if (VOruGetInfoArgs(ru, 2, &kind, &args) && args) {
            cond.kind = (int8_t)kind;
            std::copy(args, args + 3, cond.args);
        }
        if (VOruGetInfoArgs(ru, 3, &kind, &args) && args) {
            action.kind = (int8_t)kind;
            std::copy(args, args + 2, action.args);
        }
        if (Proto_Test_Condition(env, ob, &cond))
            Proto_Do_Action(env, &action);
        VOruDereference(ru);
    }
    VOobDereference(ob);
}

void Proto_Fire_Event(PROTO_ENV *env, int32_t kind)
{
    ProtoView *cur = proto_current(env);
    if (!cur || kind < 0 || kind > 30)
        return;
    // Proto_Do_Rules runs nothing while pickedRemoved is set, so a flag left by a pick would
    // silence this event. Both fields are put aside for the run and restored at the end.
    VOhandle picked = env->picked;
    uint8_t removed = env->pickedRemoved;
    env->picked = 0;
    env->pickedRemoved = 0;
    /* The overlays as they are now; one removed by an earlier rule is
     * passed over. */
    std::vector<VOhandle> drawings;
    // Only whole drawings answer view events. Each is referenced, so its handle stays valid even
    // if a rule removes the overlay before its turn.
    if (cur->overlays)
        for (int32_t i = 1; i <= VOdqSize(cur->overlays); i++) {
            auto ob = (VOhandle)VOdqGetEntry(cur->overlays, i);
            if (VOobType(ob) == VO_DRAWING)
                drawings.push_back(VOobReference(ob));
        }
    for (VOhandle dr : drawings)
        if (cur->overlays && VOdqHasEntry(cur->overlays, (intptr_t)dr))
            Proto_Do_Rules(env, dr, 1 << kind);
    for (VOhandle dr : drawings)
        VOobDereference(dr);
    // The view's own drawing comes after its overlays. Example: kind 5 gives mask 32, the draw
    // event.
    Proto_Do_Rules(env, pr_drawing_of(cur), 1 << kind);
    env->picked = picked;
    env->pickedRemoved = removed;
}

void Proto_Do_Action(PROTO_ENV *env, const VOruAction *action)
{
    if (!env || !action)
        return;
    // Both words are read as text up front, though for actions 19 to 21 the first one is a
    // variable and a1 is left unused.
    const char *a1 = pr_text(action->args[0]);
    const char *a2 = pr_text(action->args[1]);
    ProtoView *cur = proto_current(env);
    switch (action->kind) {
    case 1: Proto_Goto_View(env, a1); break;
    case 2: Proto_Back_View(env); break;
    case 3: Proto_Overlay(env, a1, nullptr, 3); break;
    case 4: Proto_Delete_Overlay(env, cur, a1, nullptr, 4); break;
    // Actions on a named object carry the object in the first argument and the view in the second,
    // so the two are swapped for the call.
    case 5: Proto_Overlay(env, a2, a1, 5); break;
    case 6: Proto_Delete_Overlay(env, cur, a2, a1, 6); break;
    case 7: Proto_Overlay(env, a2, a1, 7); break;
    case 8: Proto_Delete_Overlay(env, cur, a2, a1, 8); break;
    case 9: Proto_Delete_Overlay(env, cur, nullptr, nullptr, 9); break;
    case 10: Proto_Draw_View(env, 1); break;
    // Only sets a flag; rules still waiting in Proto_Do_Rules are run all the same.
    case 11: env->quit = 1; break;
    case 13:
        /* Running the command is the action: a view file of unknown origin
         * is to be trusted like a script. */
        if (!pr_empty(a1))
            VIsystem(a1);
        break;
    case 14: Proto_Delete_Overlay(env, cur, nullptr, nullptr, 14); break;
    case 15: env->dynamicsActive = 1; break;
    case 16: env->dynamicsActive = 0; break;
    // The level stays within 0 and 9: stepping down from 0 or up from 9 changes nothing.
    case 17: env->level = std::max(env->level - 1, 0); break;
    case 18: env->level = std::min(env->level + 1, 9); break;
    case 19: Proto_Set_Dsv(reinterpret_cast<DSVAR *>(action->args[0]), a2); break;
    case 20: Proto_Step_Dsv(reinterpret_cast<DSVAR *>(action->args[0]), a2, 1.0); break;
    case 21: Proto_Step_Dsv(reinterpret_cast<DSVAR *>(action->args[0]), a2, -1.0); break;
    default: break;
    }
}

/* ---- Views ---- */

int32_t Proto_Goto_View(PROTO_ENV *env, const char *name)
{
    if (!env || pr_empty(name))
        return 0;
    // The view is found or loaded before anything is erased, so a name that cannot be loaded
    // leaves the current view on the screen and the stack as it was.
    ProtoView *pv = proto_cached(env, name);
    if (!pv)
        pv = Proto_Load_View(env, name, 1);
    if (!pv)
        return 0;
    // Must happen before the push, while the old view is still on top.
    if (env->stack)
        Proto_Erase_View(env, env->stack);
    // The node belongs to the stack but the proto view does not, so a view gone to twice has two
    // nodes sharing one pv.
    auto *node = static_cast<ProtoViewNode *>(VUmalloc(sizeof(ProtoViewNode)));
    node->pv = pv;
    node->next = env->stack;
    env->stack = node;
    if (!pv->drawport)
        proto_give_drawport(env, pv);
    // Fires the draw event, whose rules may go to yet another view before this call returns.
    Proto_Draw_View(env, 0);
    return 1;
}

void Proto_Back_View(PROTO_ENV *env)
{
    // The first view on the stack cannot be left this way, so there is still a view to show
    // afterwards.
    if (!env || !env->stack || !env->stack->next)
        return;
    Proto_Erase_View(env, env->stack);
    ProtoViewNode *top = env->stack;
    env->stack = top->next;
    // Frees the node alone; its proto view is not touched.
    VUfree(top);
    Proto_Draw_View(env, 0);
}

void Proto_Erase_View(PROTO_ENV *env, ProtoViewNode *node)
{
    if (!env || !node || !node->pv)
        return;
    ProtoView *pv = node->pv;
    // With openOnLoad the sources stay open while the view is hidden. Overlays are not removed in
    // either case, so they are there again when the view is drawn next.
    if (!env->openOnLoad) {
        proto_close_sources(pv);
        proto_overlay_sources(pv, false);
    }
    if (pv->drawport)
        TdpErase(pv->drawport);
}

void Proto_Draw_View(PROTO_ENV *env, int32_t redraw)
{
    ProtoView *cur = proto_current(env);
    if (!cur)
        return;
    // Sources are opened before drawing, and the draw event comes last, so its rules find the view
    // already on the screen.
    proto_open_sources(cur);
    proto_overlay_sources(cur, true);
    if (cur->drawport) {
        if (redraw)
            TdpRedraw(cur->drawport, nullptr, 1);
        else
            TdpDraw(cur->drawport);
    }
    Proto_Fire_Event(env, 5);
}

void proto_overlay_sources(ProtoView *pv, bool open)
{
    if (!pv)
        return;
    // Each overlay accounts for one open or close of its view's sources, matching the single one
    // made by Proto_Overlay and Proto_Remove_Overlay.
    for (ProtoView *from : pr_overlay_views(pv)) {
        if (open)
            proto_open_sources(from);
        else
            proto_close_sources(from);
    }
}

bool proto_overlay_has_source(ProtoView *pv, const ProtoSource *node)
{
    if (!pv || !node)
        return false;
    for (const ProtoView *from : pr_overlay_views(pv))
        for (int32_t i = 0; i < from->used && from->sources; i++) {
            // The first empty slot ends the list, even if used is larger.
            if (!from->sources[i])
                break;
            if (from->sources[i] == node)
                return true;
        }
    return false;
}

void proto_hook_input_rules(PROTO_ENV *env, VOhandle drawing, bool install)
{
    HookWalk w = {env, install, false, 0};
    pr_hook_drawing(drawing, &w, false);
}

void Proto_Hook_Input_Rules(VOhandle ob, PROTO_ENV *env, bool install)
{
    // Starts from a single object instead of a drawing, for an input object or dynamic sub-drawing
    // that is handled on its own.
    HookWalk w = {env, install, false, 0};
    pr_hook_walk(ob, reinterpret_cast<intptr_t>(&w));
}

/* ---- Overlays and popups ---- */

void Proto_Fit_Popup(const double *point, const double *box, const double *window, int32_t *dx,
                     int32_t *dy)
{
    // The target t is where the box's corner at lowest x and highest y should go. Example: box
    // 0,0,10,10, window 0,0,100,100 and point 95,50 first put the box at 95..105 by 40..50; the
    // right edge is 5 too far, so t moves to 90 and the next round fits, giving dx 90 and dy 40.
    double t[2] = {point[0], point[1]};
    float b[4] = {(float)box[0], (float)box[1], (float)box[2], (float)box[3]};
    const double *w = window;
    for (int round = 0; round < 4; round++) {
        // Moves are whole numbers, since the popup's points are shifted by integers; what
        // truncation leaves over is taken up in the next round.
        int32_t mx = pr_trunc(t[0] - b[0]);
        int32_t my = pr_trunc(t[1] - b[3]);
        b[0] += (float)mx;
        b[2] += (float)mx;
        b[1] += (float)my;
        b[3] += (float)my;
        // One edge is corrected per round, so four rounds give each edge a turn.
        if (b[0] < w[0])
            t[0] += w[0] - b[0];
        else if (b[1] < w[1])
            t[1] += w[1] - b[1];
        else if (b[2] > w[2])
            t[0] -= b[2] - w[2];
        else if (b[3] > w[3])
            t[1] -= b[3] - w[3];
        else
            break;
    }
    // The offset is worked out again from the unmoved box and checked in double precision, because
    // the rounds above ran in float with truncated steps.
    int32_t ox = pr_trunc(t[0] - box[0]);
    int32_t oy = pr_trunc(t[1] - box[3]);
    if (box[0] + ox >= w[0] && box[1] + oy >= w[1] && box[2] + ox <= w[2] && box[3] + oy <= w[3]) {
        *dx = ox;
        *dy = oy;
        // Otherwise, as with a box larger than the window, the corner is simply placed at the
        // point and the popup may stick out.
        return;
    }
    *dx = pr_trunc(point[0] - box[0]);
    *dy = pr_trunc(point[1] - box[3]);
}

/* The object's box on the drawport's screen, widened by 1 on each side;
 * false when it has none. */
static bool pr_screen_box(DRAWPORT *dp, VOhandle ob, double *box)
{
    VOhandle xf = TdpGetXform(dp, 3);
    if (!xf || !VOobXfBox(ob, xf, box))
        return false;
    // The transform can turn the box over, so it is sorted before being widened; widening an
    // unsorted box could shrink it.
    VOuVpSort(box);
    box[0] -= 1;
    box[1] -= 1;
    box[2] += 1;
    box[3] += 1;
    return std::isfinite(box[0]) && std::isfinite(box[1]) && std::isfinite(box[2]) &&
           std::isfinite(box[3]);
}

VOhandle Proto_Make_Popup(VOhandle named, ProtoView *cur, VOhandle location)
{
    // The popup is placed at the world position of the location, so it needs one as well as a
    // drawport to measure on.
    const double *at = VOloWcpGet(location);
    if (!at || !cur || !cur->drawport)
        return 0;
    // The popup is a copy, so moving it leaves the named object in its source view where it was.
    VOhandle clone = VOobClone(named);
    if (!clone)
        return 0;
    double box[4];
    if (!pr_screen_box(cur->drawport, clone, box)) {
        // Taking a reference and dropping it disposes of the clone, which has no other owner yet.
        VOobReference(clone);
        VOobDereference(clone);
        return 0;
    }
    double lo[2] = {box[0], box[1]}, hi[2] = {box[2], box[3]};
    // The box was widened in screen units, so its corners are converted back rather than measured
    // in world units; the sort afterwards covers an axis that the conversion turns round.
    TdpScreenToWorld(cur->drawport, lo, lo);
    TdpScreenToWorld(cur->drawport, hi, hi);
    double world[4] = {lo[0], lo[1], hi[0], hi[1]};
    VOuVpSort(world);
    static const double whole[4] = {-16384, -16384, 16383, 16383};
    // The popup is kept inside the view's own window if it has one, else the drawing's viewport,
    // else the fixed range above.
    const double *window = cur->window ? cur->window : TdpGetDrawingVp(cur->drawport);
    if (!window)
        window = whole;
    double point[2] = {at[0], at[1]};
    int32_t dx = 0, dy = 0;
    Proto_Fit_Popup(point, world, window, &dx, &dy);
    // Index 0 asks for the number of points, and the points themselves run from 1. Moving each of
    // them by the same offset shifts the object without changing its shape.
    for (int32_t n = VOobPtGet(clone, 0); n >= 1; n--)
        if (VOhandle pt = VOobPtGet(clone, n))
            VOptMove(pt, 'a', dx, dy);
    return clone;
}

void Proto_Overlay(PROTO_ENV *env, const char *view, const char *object, int32_t kind)
{
    if (!env || pr_empty(view) || (kind != 3 && kind != 5 && kind != 7))
        return;
    if (kind != 3 && pr_empty(object))
        return;
    // A view needed only as an overlay source is loaded if necessary, but it is not put on the
    // view stack.
    ProtoView *src = proto_cached(env, view);
    if (!src)
        src = Proto_Load_View(env, view, 0);
    ProtoView *cur = proto_current(env);
    if (!src || !cur)
        return;
    // The deque and the name table are made with the first overlay; other functions here therefore
    // test them for null.
    if (!cur->overlays)
        cur->overlays = VOdqReference(VOdqCreate(4));
    if (!cur->names)
        cur->names = VTstcreate(nullptr, nullptr);
    if (!cur->overlays || !cur->names)
        return;

    VOhandle ob = 0, named = 0;
    // The key is the view name for a whole view, and view plus object for a named one: view "v1"
    // with object "box" gives "v1box". Proto_Delete_Overlay must build it the same way to find the
    // entry.
    std::string key = view;
    VOhandle srcDrawing = pr_drawing_of(src);
    if (kind == 3) {
        ob = srcDrawing;
    } else {
        named = VOdrGetNamedObject(srcDrawing, object);
        if (!named) {
            std::string routine = std::string("obj:") + object + " view:" + view;
            VEerrsignal(2, 19, msg_no_named, routine.c_str());
            return;
        }
        if (kind == 5) {
            ob = named;
            key += object;
        } else {
            ob = Proto_Make_Popup(named, cur, env->location);
        }
    }
    if (!ob)
        return;
    // A view or named object is overlaid at most once under its key, while popups have no key and
    // may be shown repeatedly.
    if (kind != 7 && VTstkeyfind(cur->names, (intptr_t)key.c_str()))
        return;

    // Only a popup records its source object, by which Proto_Delete_Overlay finds it again, since
    // the object shown is a clone.
    ProtoOverlay *e = pr_entry_make(ob, kind == 7 ? named : 0, src);
    if (kind != 7) {
        // The table keeps a pointer, so it gets its own copy of the key; pr_drop_named frees it.
        char *copy = VIstrclone(key.c_str());
        if (!VTstsninsert(cur->names, (intptr_t)copy, (intptr_t)e)) {
            VUfree(copy);
            pr_entry_free(e);
            return;
        }
    } else {
        // New popups go to the front, so the list runs from newest to oldest.
        auto *p = static_cast<ProtoPopup *>(VUmalloc(sizeof(ProtoPopup)));
        p->entry = e;
        p->previous = nullptr;
        p->next = cur->popups;
        if (cur->popups)
            cur->popups->previous = p;
        cur->popups = p;
    }
    if (!env->openOnLoad)
        proto_open_sources(src);
    // Has to come before the object is drawn, or the saved screen would contain the overlay
    // itself.
    if (cur->drawport && pr_keeps_raster(env, ob))
        Proto_Save_Raster(cur->drawport, e);
    // The deque records the overlay object, which Proto_Fire_Event goes through, while the current
    // drawing receives what pr_shown gives.
    VOdqAdd(cur->overlays, 't', (intptr_t)ob);
    VOhandle shown = pr_shown(ob);
    VOdrObAdd(pr_drawing_of(cur), shown);
    if (cur->drawport)
        TdpDrawObject(cur->drawport, shown);
    // An overlaid drawing gets a draw event of its own. This stays last, because its rules may
    // remove the overlay just made.
    if (VOobType(ob) == VO_DRAWING)
        Proto_Do_Rules(env, ob, EV_DRAW);
}

void Proto_Delete_Overlay(PROTO_ENV *env, ProtoView *pv, const char *view, const char *object,
                          int32_t kind)
{
    if (!env || !pv)
        return;
    // Kinds 4, 6 and 8 pass these checks and go on below; 9 (all popups) and 14 (all named
    // overlays) finish here.
    switch (kind) {
    case 4:
        if (pr_empty(view) || !pv->names)
            return;
        break;
    case 6:
        if (pr_empty(view) || pr_empty(object))
            return;
        break;
    case 8:
        if (pr_empty(view) || pr_empty(object) || (!pv->names && !pv->popups))
            return;
        break;
    case 9:
        if (!pv->names && !pv->popups)
            return;
        pr_drop_popups(env, pv, 0, true);
        return;
    case 14:
        // Each drop shortens the table, so the entry at index 0 is taken until none is left.
        if (pv->names)
            while (VTstlen(pv->names) > 0)
                pr_drop_named(env, pv, VTstsnget(pv->names, 0));
        return;
    default:
        return;
    }
    if ((kind == 4 || kind == 6) && pv->names) {
        std::string key = view;
        if (kind == 6)
            key += object;
        // An overlay that is not shown is not an error; nothing happens.
        if (VTsn sn = VTstkeyfind(pv->names, (intptr_t)key.c_str()))
            pr_drop_named(env, pv, sn);
    }
    // Kind 6 removes the named overlay and also the popups of the same object, kind 8 the popups
    // alone. The source view is only looked up, not loaded: if it is not cached, no popup is
    // dropped.
    if (kind == 6 || kind == 8) {
        ProtoView *src = proto_cached(env, view);
        VOhandle named = src ? VOdrGetNamedObject(pr_drawing_of(src), object) : 0;
        if (named)
            pr_drop_popups(env, pv, named, false);
    }
}

void Proto_Remove_Overlay(PROTO_ENV *env, ProtoView *pv, ProtoOverlay *e)
{
    if (!env || !pv || !e)
        return;
    VOhandle ob = e->object;
    bool isDrawing = VOobType(ob) == VO_DRAWING;
    // Tells the Proto_Do_Rules calls still running that the picked object has gone: it was the
    // overlay, the source of this popup, or a direct member of the overlaid drawing.
    if (env->picked &&
        (ob == env->picked || (e->named && e->named == env->picked) ||
         (isDrawing && VOdqHasEntry(VOdrGetObjectDeque(ob), (intptr_t)env->picked))))
        env->pickedRemoved = 1;
    VOhandle shown = pr_shown(ob);
    // Read before the erasing below, and used to decide whether the saved screen may be put back.
    bool drawn = pv->drawport && TdpIsDrawn(pv->drawport);
    if (pv->drawport)
        TdpEraseObject(pv->drawport, shown);
    VOdrObDelete(pr_drawing_of(pv), shown);
    if (e->raster && pr_keeps_raster(env, ob)) {
        /* The saved screen goes back only while the view is shown: under
         * another view it would paint over that view. */
        if (drawn) {
            // The raster has to go to this drawport's screen; the screen selected before is
            // selected again afterwards.
            VOhandle previous = VOscSelect(TdpGetScreen(pv->drawport));
            GRpoint corner = {e->box[0], e->box[1]};
            GRrasdraw(e->raster, &corner);
            GRflush();
            if (previous)
                VOscSelect(previous);
        }
        // Freed even if it was not drawn, and zeroed so that pr_entry_free does not free it a
        // second time.
        GRrasfree(e->raster);
        e->raster = 0;
    }
    // Balances the opening of the sources in Proto_Overlay.
    if (!env->openOnLoad)
        proto_close_sources(e->from);
    // The entry still holds its reference to the object, which ends only when the caller frees the
    // entry.
    if (pv->overlays)
        VOdqDelete(pv->overlays, (intptr_t)ob);
}

void proto_drop_overlays(PROTO_ENV *env, ProtoView *pv)
{
    if (!env || !pv)
        return;
    // The entries go before the table that holds them, and the deque goes last, because removing
    // each overlay or popup still deletes from it.
    Proto_Delete_Overlay(env, pv, nullptr, nullptr, 14);
    if (pv->names) {
        VTstdestroy(pv->names);
        pv->names = nullptr;
    }
    pr_drop_popups(env, pv, 0, true);
    if (pv->overlays) {
        VOdqDereference(pv->overlays);
        pv->overlays = 0;
    }
}

/* ---- Exported ---- */

extern "C" {

int32_t Proto_Save_Raster(DRAWPORT *dp, ProtoOverlay *entry)
{
    // Exceptions are stopped here because the function has C linkage and its callers may not be
    // able to handle them.
    try {
        if (!dp || !entry || !entry->object)
            return 0;
        double box[4];
        if (!pr_screen_box(dp, entry->object, box))
            return 0;
        // The box is kept with the entry, as Proto_Remove_Overlay needs its corner to put the
        // raster back in the same place.
        std::copy(box, box + 4, entry->box);
        // A raster from an earlier save is released first, so the function can be called again for
        // the same entry.
        if (entry->raster) {
            GRrasfree(entry->raster);
            entry->raster = 0;
        }
        // Both edges belong to the area, hence the 1: from 10 to 19 is a width of 10. The limits
        // are checked as doubles before the casts to int.
        double w = std::trunc(1 + box[2] - box[0]), h = std::trunc(1 + box[3] - box[1]);
        if (!(w >= 1 && h >= 1 && w <= 65536 && h <= 65536))
            return 0;
        VOhandle previous = VOscSelect(TdpGetScreen(dp));
        GRpoint corner = {box[0], box[1]};
        int r = GRrasget(&corner, (int)w, (int)h, &entry->raster);
        if (!r)
            entry->raster = 0;
        if (previous)
            VOscSelect(previous);
        return r;
    } catch (...) {
        return 0;
    }
}

void Handle_Input_Rules(VOhandle input, int32_t reason, int32_t result, const double *,
                        VDP **, const double *, void *data)
{
    try {
        // The data is the block pr_hook_walk filled in. Results its rules did not ask for end
        // here.
        auto *block = static_cast<ProtoEcho *>(data);
        if (!block || !block->env || reason != 1 || !(result & block->resultMask))
            return;
        (void)input;
        // Builds the rule events from the result. Example: done (2) ended by a key press gives 4
        // for done, 2 for pick and 128 for used, so the mask is 134.
        int32_t mask = 0;
        for (const ResultEvent &r : pr_result_events)
            if (result & r.result)
                mask |= r.event;
        // The input counts as a pick as well only if the current location is one of these event
        // types.
        if (VOloType(block->env->location) & (V_KEYPRESS | V_BUTTONPRESS | V_NON_QN_WINDOW_EVENT))
            mask |= EV_PICK;
        mask |= EV_USED;
        // Rules are run only if the object has one for at least one of these events;
        // Proto_Do_Rules then matches each rule by itself.
        if (mask & block->ruleMask)
            Proto_Do_Rules(block->env, block->input, mask);
    } catch (...) {
    }
}

} // extern "C"
