/* Rules inside a scene widget. Input events pick the object under the point
 * (through groups, and through sub-drawings that take part in rules), then
 * the rules of the picked objects run from the innermost outward; view
 * events run the rules of the view's drawings. Every action goes to the
 * library script with the event's context in the global array _rulectxt.
 *
 * A rule's script may do anything: destroy the scene, show another view,
 * delete the view instance, remove rules or objects. So the objects on the
 * pick stack and the rules being run are held by a reference while the
 * scripts run, a rule removed from its object is not run any more, and the
 * evaluation stops as soon as the widget is gone or shows something else. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "brixa_internal.h"
#include "rules.h"
#include "scene.h"
#include "winctx.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_dsapi.h"
#include "qn_grlocator.h"
#include "qn_location.h"
#include "qn_objects.h"
#include "qn_objutil.h"
#include "qn_rule.h"
#include "qn_screen.h"
#include "qn_subdrawing.h"
#include "qn_transform.h"
#include "qn_viewport.h"

namespace {

/* Nested sub-drawings are entered at most this deep; a view that holds
 * itself ends there instead of recursing without end. */
constexpr int PICK_DEPTH_MAX = 64;

constexpr double PICK_HALF = 3.0;

/* ---- Liveness of the widget across scripts ----------------------------------- */

/* Keeps the widget record from being freed while scripts run and tells
 * whether it still shows what it showed at the start. */
struct ContextGuard {
    WinContext *context;
    SceneRecord *owner;
    Vinst *vinst;
    VOhandle location;

    explicit ContextGuard(WinContext *c)
        : context(c), owner(c ? c->owner : nullptr), vinst(c ? c->settings.vinst : nullptr),
          location(c ? c->location : 0)
    {
        if (owner)
            Tcl_Preserve(owner);
        if (location)
            VOloReference(location);
    }
    ~ContextGuard()
    {
        if (location)
            VOloDereference(location);
        if (owner)
            Tcl_Release(owner);
    }
    ContextGuard(const ContextGuard &) = delete;
    ContextGuard &operator=(const ContextGuard &) = delete;

    /* False once the widget is being destroyed, its context was cleaned up,
     * or it shows another view instance (or its own was deleted). */
    bool alive() const
    {
        if (!context)
            return true;
        if (owner && !owner->tkwin)
            return false;
        if (context->location != location)
            return false;
        if (context->settings.vinst != vinst)
            return false;
        return !vinst || VinstValid(vinst);
    }
};

/* ---- Picking ------------------------------------------------------------------- */

/* The scene's screen made current while picking (visibility follows the
 * current screen's layer and detail masks); the previous one afterwards. */
struct ScreenScope {
    VOhandle previous = 0;
    bool switched = false;
    explicit ScreenScope(VOhandle screen)
    {
        previous = VOscCurrent();
        if (screen && screen != previous) {
            VOscSelect(screen);
            switched = true;
        }
    }
    ~ScreenScope()
    {
        if (switched && previous)
            VOscSelect(previous);
    }
    ScreenScope(const ScreenScope &) = delete;
    ScreenScope &operator=(const ScreenScope &) = delete;
};

struct PickContext {
    VOhandle transform;
    double box[4];
    int groupMembers; /* always 0 here */
    VOhandle hit;
    int depth;        /* groups entered; a group that holds itself ends here */
};

bool is_container(VOhandle ob)
{
    int32_t t = VOobType(ob);
    return t == VO_DEQUE || t == VO_DRAWING;
}

int32_t PickVisitor(VOhandle member, intptr_t arg)
{
    PickContext *pc = reinterpret_cast<PickContext *>(arg);
    if (!member)
        return 0;
    if (!is_container(member)) {
        if (VOuIsVisible(member) && VOobIntersect(member, pc->transform, pc->box))
            pc->hit = member;
        return 0;
    }
    if (pc->depth >= PICK_DEPTH_MAX)
        return 0;
    VOhandle before = pc->hit;
    pc->hit = 0;
    pc->depth++;
    VOobTraverse(member, PickVisitor, arg);
    pc->depth--;
    pc->hit = pc->hit ? member : before;
    return 0;
}

/* The pick box around the location's screen point; false without one. */
bool pick_box(VOhandle location, double *box)
{
    const double *p = location ? VOloScpGet(location) : nullptr;
    if (!p)
        return false;
    box[0] = p[0] - PICK_HALF;
    box[1] = p[1] - PICK_HALF;
    box[2] = p[0] + PICK_HALF;
    box[3] = p[1] + PICK_HALF;
    return true;
}

/* The drawing-to-screen transform of the viewport under the location
 * (borrowed), or 0. */
VOhandle screen_xform(VOhandle location)
{
    VOhandle vp = location ? VOloVpGet(location) : 0;
    return vp ? VOvpXfGet(vp, 3) : 0;
}

/* The topmost member of a drawing or group under the pick box seen
 * through transform, or 0. */
VOhandle pick_members(VOhandle container, VOhandle transform, VOhandle location)
{
    PickContext pc = {transform, {0, 0, 0, 0}, 0, 0, 0};
    if (!container || !transform || !pick_box(location, pc.box))
        return 0;
    VOobTraverse(container, PickVisitor, reinterpret_cast<intptr_t>(&pc));
    return pc.hit;
}

VOhandle PickAny(VOhandle drawing, VOhandle location)
{
    if (!drawing)
        return 0;
    return pick_members(drawing, screen_xform(location), location);
}

/* The placement of a sub-drawing composed with an outer transform (when
 * there is one); a new transform for the caller, or 0. */
VOhandle placement_in(VOhandle subdrawing, VOhandle outer)
{
    VOhandle placement = VOsdGetXform(subdrawing);
    if (!placement || !outer)
        return placement;
    VOhandle composed = VOxfCatCreate(placement, outer);
    VOxfDereference(placement);
    return composed;
}

VOhandle PickInSubdrawing(VOhandle subdrawing, VOhandle location, VOhandle outer, int deep, int depth)
{
    VOhandle toScreen = screen_xform(location);
    VOhandle inner = placement_in(subdrawing, outer);
    if (!inner || !toScreen) {
        if (inner)
            VOxfDereference(inner);
        return 0;
    }
    VOhandle transform = VOxfCatCreate(inner, toScreen);
    VOhandle hit = transform ? pick_members(VOsdDrGet(subdrawing), transform, location) : 0;
    if (transform)
        VOxfDereference(transform);
    if (deep && hit && VOobType(hit) == VO_SUBDRAWING && depth < PICK_DEPTH_MAX)
        hit = PickInSubdrawing(hit, location, inner, deep, depth + 1);
    VOxfDereference(inner);
    return hit;
}

typedef int (*PickFilterFn)(VOhandle object, int argument);

int PickFilter(VOhandle object, int argument) { return argument || VOsdGetRuleFlag(object) ? 1 : 0; }

/* Fills the pick stack: the object in front, and in front of it what lies
 * under the point inside it. current: the composed placements of the
 * sub-drawings entered so far (0 at the top). */
void BuildPickStack(VOhandle location, VOhandle object, PickFilterFn filter, int filterArgument, VOhandle stack,
                    VOhandle current, int depth)
{
    if (!object || depth > PICK_DEPTH_MAX)
        return;
    VOdqAddIndexed(stack, 0, static_cast<intptr_t>(object));
    int32_t type = VOobType(object);
    if (type == VO_SUBDRAWING) {
        if (filter && !filter(object, filterArgument))
            return;
        VOhandle drawing = VOsdDrGet(object);
        if (!drawing)
            return;
        VOdqAddIndexed(stack, 0, static_cast<intptr_t>(drawing));
        VOhandle hit = PickInSubdrawing(object, location, current, 0, 0);
        if (!hit)
            return;
        /* What lies inside is seen through this placement too: a nested
         * sub-drawing, and also a group, whose members are tested below. */
        VOhandle inner = placement_in(object, current);
        BuildPickStack(location, hit, filter, filterArgument, stack, inner, depth + 1);
        if (inner)
            VOxfDereference(inner);
    } else if (type == VO_DRAWING || type == VO_DEQUE) {
        VOhandle toScreen = screen_xform(location);
        VOhandle transform = current && toScreen ? VOxfCatCreate(current, toScreen) : 0;
        VOhandle hit = pick_members(object, transform ? transform : toScreen, location);
        if (transform)
            VOxfDereference(transform);
        if (hit)
            BuildPickStack(location, hit, filter, filterArgument, stack, current, depth + 1);
    }
}

/* ---- Paths ----------------------------------------------------------------------- */

void ObjStackToList(VOhandle stack, int byName, Tcl_DString *ds)
{
    int32_t count = VOdqSize(stack);
    if (count < 1)
        return;
    VOhandle container = static_cast<VOhandle>(VOdqGetEntry(stack, count));
    for (int32_t index = count - 1; index >= 1 && container; index--) {
        VOhandle object = static_cast<VOhandle>(VOdqGetEntry(stack, index));
        if (byName && VOobType(container) == VO_DRAWING) {
            const char *name = VOdrGetName(container, object);
            Tcl_DStringAppend(ds, "/", 1);
            if (name && *name) {
                std::string utf = bx_to_utf(name);
                Tcl_DStringAppend(ds, utf.c_str(), -1);
            } else {
                Tcl_DStringAppend(ds, BObject2Str(object), -1);
            }
        } else {
            Tcl_DStringStartSublist(ds);
            Tcl_DStringAppendElement(ds, BObject2Str(container));
            Tcl_DStringAppendElement(ds, BObject2Str(object));
            Tcl_DStringEndSublist(ds);
        }
        if (VOobType(object) == VO_SUBDRAWING) {
            index--;
            container = index >= 1 ? static_cast<VOhandle>(VOdqGetEntry(stack, index)) : 0;
        } else {
            container = object;
        }
    }
}

std::string stack_text(VOhandle stack, int byName)
{
    Tcl_DString ds;
    Tcl_DStringInit(&ds);
    ObjStackToList(stack, byName, &ds);
    std::string text(Tcl_DStringValue(&ds), (size_t)Tcl_DStringLength(&ds));
    Tcl_DStringFree(&ds);
    return text;
}

/* ---- Actions ------------------------------------------------------------------------ */

const char *action_name(int kind)
{
    static const char *const names[] = {
        nullptr,
        "next view",
        "previous view",
        "overlay view",
        "delete overlay view",
        "overlay object",
        "delete overlay object",
        "popup at",
        "erase popup",
        "erase all popups",
        "redraw",
        "quit",
        nullptr,
        nullptr,
        "erase all overlays",
        "start dynamics",
        "stop dynamics",
        "increment update-rate",
        "decrement update-rate",
        "set dsv",
        "increment dsv",
        "decrement dsv",
        "call handler",
        "set LOD",
        "execute script",
        "set dsv to dsv",
        "write dsv to dsv",
    };
    if (kind >= 1 && kind < (int)(sizeof names / sizeof names[0]) && names[kind])
        return names[kind];
    return "unknown action";
}

const char CTX[] = "_rulectxt";

void ctx_set(Tcl_Interp *interp, const char *element, Tcl_Obj *value)
{
    Tcl_SetVar2Ex(interp, CTX, element, value, TCL_GLOBAL_ONLY);
}

void ctx_set_text(Tcl_Interp *interp, const char *element, const std::string &text)
{
    ctx_set(interp, element, Tcl_NewStringObj(text.c_str(), (int)text.size()));
}

/* Publishes the event's context for one action. */
void publish_context(Tcl_Interp *interp, WinContext *context, VOhandle location, VOhandle object, VOhandle stack)
{
    Tcl_UnsetVar(interp, CTX, TCL_GLOBAL_ONLY);
    const double *wcp = nullptr, *size = nullptr, *scp = nullptr;
    if (location) {
        ctx_set(interp, "button", Tcl_NewIntObj(VOloButton(location)));
        ctx_set(interp, "key", Tcl_NewIntObj(VOloKey(location)));
        ctx_set(interp, "keysym", Tcl_NewIntObj(VOloKeySym(location)));
        wcp = VOloWcpGet(location);
        size = VOloMaxPoint(location);
        scp = VOloScpGet(location);
    }
    if (wcp) {
        ctx_set(interp, "x", Tcl_NewDoubleObj(wcp[0]));
        ctx_set(interp, "y", Tcl_NewDoubleObj(wcp[1]));
    }
    if (size && wcp) {
        ctx_set(interp, "maxx", Tcl_NewDoubleObj(size[0]));
        ctx_set(interp, "maxy", Tcl_NewDoubleObj(size[1] - wcp[1]));
    }
    if (scp && size) {
        ctx_set(interp, "sx", Tcl_NewDoubleObj(scp[0]));
        ctx_set(interp, "sy", Tcl_NewDoubleObj(size[1] - scp[1]));
    }
    if (location) {
        if (const GRwindow_event *event = VOloWinEventGet(location)) {
            ctx_set(interp, "wx", Tcl_NewDoubleObj(event->window_x));
            ctx_set(interp, "wy", Tcl_NewDoubleObj(event->window_y));
        }
    }
    ctx_set_text(interp, "objstack", stack ? stack_text(stack, 0) : std::string());
    ctx_set_text(interp, "objname", stack ? stack_text(stack, 1) : std::string());
    ctx_set_text(interp, "obj", BObject2Str(object));
    const char *name = context ? context->name : nullptr;
    ctx_set_text(interp, "widget", name ? name : "");
}

/* Actions running now: an action may feed input to a scene itself, and
 * the rules that this runs must not take the context of the action that
 * is still running away. */
int action_depth = 0;

/* The elements of _rulectxt as a list, held; null when there is none. */
Tcl_Obj *save_context(Tcl_Interp *interp)
{
    Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);
    Tcl_Obj *saved = nullptr;
    if (Tcl_EvalEx(interp, "array get ::_rulectxt", -1, TCL_EVAL_GLOBAL) == TCL_OK) {
        saved = Tcl_GetObjResult(interp);
        Tcl_IncrRefCount(saved);
    }
    Tcl_RestoreInterpState(interp, state);
    return saved;
}

void restore_context(Tcl_Interp *interp, Tcl_Obj *saved)
{
    Tcl_UnsetVar(interp, CTX, TCL_GLOBAL_ONLY);
    if (!saved)
        return;
    int n = 0;
    Tcl_Obj **items = nullptr;
    if (Tcl_ListObjGetElements(nullptr, saved, &n, &items) == TCL_OK)
        for (int i = 0; i + 1 < n; i += 2)
            Tcl_SetVar2Ex(interp, CTX, Tcl_GetString(items[i]), items[i + 1], TCL_GLOBAL_ONLY);
    Tcl_DecrRefCount(saved);
}

/* Runs one action of a rule whose event and condition matched. */
void run_action(Tcl_Interp *interp, WinContext *context, VOhandle location, VOhandle object, VOhandle stack,
                VOhandle rule, int kind, intptr_t argument1)
{
    Tcl_Obj *outer = action_depth > 0 ? save_context(interp) : nullptr;
    action_depth++;
    publish_context(interp, context, location, object, stack);
    if (kind == BX_RU_ACT_COMMAND) {
        std::string command = argument1 ? bx_to_utf(reinterpret_cast<const char *>(argument1)) : std::string();
        ctx_set_text(interp, "cmd", command);
        BTcl_GlobalEvalErrPrint(interp, "brixa::rule-eval");
    } else {
        std::string script = bx_format("brixa::unknown-rule {%s} %s", action_name(kind), BObject2Str(rule));
        BTcl_GlobalEvalErrPrint(interp, script.c_str());
    }
    action_depth--;
    restore_context(interp, outer);
}

/* The text of a variable's first element (a single list element is taken
 * as its text), and its element type; false for a variable that is not
 * live or cannot be read. */
bool variable_text(DSVAR *variable, std::string *text, int *type)
{
    if (!variable || !BVarValid(variable))
        return false;
    Tcl_DString ds;
    Tcl_DStringInit(&ds);
    bool ok = getDsvValue(variable, 0, 0, &ds) != 0;
    if (ok) {
        *text = Tcl_DStringValue(&ds);
        *type = TdsvGetType(variable);
    }
    Tcl_DStringFree(&ds);
    return ok;
}

/* The value text that getDsvValue or getObjectVarValue appended as one
 * list element, unwrapped. */
std::string element_text(const std::string &listText)
{
    int count = 0;
    const char **items = nullptr;
    std::string out = listText;
    if (Tcl_SplitList(nullptr, listText.c_str(), &count, &items) == TCL_OK && count == 1)
        out = items[0];
    if (items)
        Tcl_Free(reinterpret_cast<char *>(items));
    return out;
}

bool object_variable_text(VOhandle object, std::string *text, int *type)
{
    Tcl_DString ds;
    Tcl_DStringInit(&ds);
    int t = 0;
    bool ok = object && getObjectVarValue(object, &t, &ds) != 0;
    if (ok) {
        *text = Tcl_DStringValue(&ds);
        *type = t;
    }
    Tcl_DStringFree(&ds);
    return ok;
}

const char *word_text(intptr_t word) { return word ? reinterpret_cast<const char *>(word) : ""; }

/* The sub-drawings among the members of the drawing a scene shows, in
 * member order. The view's rules are asked for several times a frame, and
 * a drawing of many members would be walked each time: while its member
 * deque keeps its version it holds the same members, so the list found at
 * the first walk serves until the members change. Only a scene widget's
 * context keeps one, and uses it only while it has a drawport and its view
 * instance is shown, so that the instance (and with it the drawing and its
 * member deque, whose handles are remembered) cannot be deleted meanwhile;
 * the context forgets it when the drawport goes. */
struct MemberCache {
    VOhandle drawing = 0;
    VOhandle members = 0;
    int32_t version = 0;
    std::vector<VOhandle> subdrawings;
};

/* Never destroyed: a scene may still go (and forget its entry) while the
 * process exits, after the static objects are gone. */
std::unordered_map<const WinContext *, MemberCache> &member_caches()
{
    static auto *caches = new std::unordered_map<const WinContext *, MemberCache>();
    return *caches;
}

void collect_subdrawings(VOhandle members, std::vector<VOhandle> *out)
{
    int32_t count = VOdqSize(members);
    for (int32_t i = 1; i <= count; i++) {
        VOhandle ob = static_cast<VOhandle>(VOdqGetEntry(members, i));
        if (VOobType(ob) == VO_SUBDRAWING)
            out->push_back(ob);
    }
}

/* The remembered sub-drawings of the drawing the context shows, brought up
 * to date; null when the context keeps none (no drawport, another
 * drawing). */
const std::vector<VOhandle> *shown_subdrawings(const WinContext *context, VOhandle drawing, int depth)
{
    if (depth != 0 || !context || !context->owner || !context->drawport || !VinstDisplayed(context->settings.vinst) ||
        VinstDrawing(context->settings.vinst) != drawing)
        return nullptr;
    VOhandle members = VOdrGetObjectDeque(drawing);
    if (!members)
        return nullptr;
    int32_t version = VOdqVersion(members);
    MemberCache &cache = member_caches()[context];
    if (cache.drawing == drawing && cache.members == members && cache.version == version)
        return &cache.subdrawings;
    cache.drawing = drawing;
    cache.members = members;
    cache.version = version;
    cache.subdrawings.clear();
    collect_subdrawings(members, &cache.subdrawings);
    return &cache.subdrawings;
}

/* A view's drawing and, with withSubdrawings, its rule-flagged
 * sub-drawings' drawings, depth first. */
void ViewRulesWalk(Tcl_Interp *interp, WinContext *context, VOhandle drawing, uint32_t mask, int withSubdrawings,
                   const ContextGuard &guard, int depth)
{
    if (!mask || !drawing || depth > PICK_DEPTH_MAX)
        return;
    if (withSubdrawings) {
        /* The members are taken before any script runs, each held. */
        std::vector<VOhandle> subdrawings;
        std::vector<VOhandle> found;
        const std::vector<VOhandle> *all = shown_subdrawings(context, drawing, depth);
        if (!all) {
            collect_subdrawings(VOdrGetObjectDeque(drawing), &found);
            all = &found;
        }
        for (VOhandle ob : *all)
            if (VOsdGetRuleFlag(ob))
                subdrawings.push_back(VOobReference(ob));
        for (VOhandle sd : subdrawings) {
            if (!guard.alive())
                break;
            VOhandle inner = VOsdDrGet(sd);
            if (inner) {
                VOobReference(inner);
                ViewRulesWalk(interp, context, inner, mask, withSubdrawings, guard, depth + 1);
                VOobDereference(inner);
            }
            if (!guard.alive())
                break;
            VOhandle stack = VOdqCreate(2);
            VOdqAdd(stack, 't', static_cast<intptr_t>(sd));
            VOdqAdd(stack, 't', static_cast<intptr_t>(drawing));
            RuleExecute(interp, context, context ? context->location : 0, sd, stack, mask);
            VOdqDestroy(stack);
        }
        for (VOhandle sd : subdrawings)
            VOobDereference(sd);
    }
    if (!guard.alive() || VOruNumInOb(drawing) < 1)
        return;
    VOhandle stack = VOdqCreate(1);
    VOdqAdd(stack, 't', static_cast<intptr_t>(drawing));
    RuleExecute(interp, context, context ? context->location : 0, drawing, stack, mask);
    VOdqDestroy(stack);
}

} // namespace

extern "C" {

int RuleCompare(const char *text1, const char *text2, int op, int type)
{
    if (!text1 || !text2)
        return 0;
    double a = 0.0, b = 0.0;
    if (type >= 1 && type <= 8) {
        a = atof(text1);
        b = atof(text2);
    } else if (type == 9) {
        size_t n1 = strlen(text1), n2 = strlen(text2);
        int c = strncmp(text1, text2, n1 > n2 ? n1 : n2);
        a = c;
        b = 0.0;
    } else {
        return 0;
    }
    switch (op) {
    case BX_RU_OP_EQ:
        return a == b;
    case BX_RU_OP_NE:
        return a != b;
    case BX_RU_OP_LT:
        return a < b;
    case BX_RU_OP_LE:
        return a <= b;
    case BX_RU_OP_GT:
        return a > b;
    case BX_RU_OP_GE:
        return a >= b;
    default:
        return 0;
    }
}

int RuleCondition(WinContext *context, VOhandle location, VOhandle object, const VOruCond *condition)
{
    if (!condition)
        return 0;
    intptr_t a1 = condition->args[0], a2 = condition->args[1], a3 = condition->args[2];
    switch (condition->kind) {
    case BX_RU_COND_PICKBUTTON:
        return location && VOloKey(location) == a3;
    case BX_RU_COND_PICKASCII: {
        if (!location)
            return 0;
        int32_t key = VOloKey(location);
        /* Key 0 is no character: strchr would find the terminator. */
        if (key <= 0 || key > 255)
            return 0;
        return strchr(word_text(a3), (char)key) != nullptr;
    }
    case BX_RU_COND_DPVALUE: {
        std::string text;
        int type = 0;
        if (!variable_text(reinterpret_cast<DSVAR *>(a1), &text, &type))
            return 0;
        return RuleCompare(element_text(text).c_str(), word_text(a3), (int)a2, type);
    }
    case BX_RU_COND_DPDP: {
        std::string text1, text3;
        int type1 = 0, type3 = 0;
        if (!variable_text(reinterpret_cast<DSVAR *>(a1), &text1, &type1) ||
            !variable_text(reinterpret_cast<DSVAR *>(a3), &text3, &type3))
            return 0;
        return RuleCompare(element_text(text1).c_str(), element_text(text3).c_str(), (int)a2, type1);
    }
    case BX_RU_COND_OBJDPVALUE: {
        std::string text;
        int type = 0;
        if (!object_variable_text(object, &text, &type))
            return 0;
        return RuleCompare(element_text(text).c_str(), word_text(a3), (int)a2, type);
    }
    case BX_RU_COND_SCALEFACTOR: {
        if (!location || !context)
            return 0;
        std::string text;
        int type = 0;
        if (!object_variable_text(object, &text, &type))
            return 0;
        char scale[TCL_DOUBLE_SPACE];
        Tcl_PrintDouble(nullptr, windowScale(context), scale);
        return RuleCompare(scale, word_text(a3), (int)a2, type);
    }
    case BX_RU_COND_SCRIPT:
        return 0;
    default:
        return 1;
    }
}

void RuleExecute(Tcl_Interp *interp, WinContext *context, VOhandle location, VOhandle object, VOhandle stack,
                 uint32_t eventMask)
{
    if (!interp || !object || !eventMask)
        return;
    int32_t count = VOruNumInOb(object);
    if (count < 1)
        return;
    ContextGuard guard(context);
    VOobReference(object);
    Tcl_Preserve(interp);

    /* The rules as they stand now, each held; one that a script removes
     * from the object is skipped. */
    std::vector<VOhandle> rules;
    rules.reserve((size_t)count);
    for (int32_t n = 1; n <= count; n++)
        if (VOhandle rule = VOruGetFromOb(object, n))
            rules.push_back(VOruReference(rule));

    for (VOhandle rule : rules) {
        if (!guard.alive())
            break;
        VOhandle held = VOruGetDqFromOb(object);
        if (!held || !VOdqHasEntry(held, static_cast<intptr_t>(rule)))
            continue;
        int32_t eventKind = 0, condKind = 0, actionKind = 0;
        VOruCond condition = {0, {0, 0, 0}};
        intptr_t action1 = 0, action2 = 0;
        if (!VOruGetInfo(rule, 1, &eventKind, 2, &condKind, &condition.args[0], &condition.args[1],
                         &condition.args[2], 3, &actionKind, &action1, &action2, 0))
            continue;
        condition.kind = (int8_t)condKind;
        if (!(eventMask & BX_RU_MASK(eventKind)))
            continue;
        if (!RuleCondition(context, location, object, &condition))
            continue;
        if (actionKind == BX_RU_ACT_NOP)
            continue;
        run_action(interp, context, location, object, stack, rule, actionKind, action1);
    }

    for (VOhandle rule : rules)
        VOruDereference(rule);
    Tcl_Release(interp);
    VOobDereference(object);
}

int BHandleRules(Tcl_Interp *interp, WinContext *context, int inputResult)
{
    if (!interp || !context || !context->location)
        return 0;
    VOhandle location = context->location;
    const GRwindow_event *event = VOloWinEventGet(location);
    uint32_t mask = 0;
    if (event) {
        if (event->type & V_KEYPRESS)
            mask = BX_RU_MASK(BX_RU_EV_KEY_PICK);
        else if (event->type & V_BUTTONPRESS)
            mask = BX_RU_MASK(BX_RU_EV_MOUSE_PICK);
    }
    if (inputResult & 1)
        mask |= BX_RU_MASK(BX_RU_EV_ACCEPT);
    if (inputResult & 2)
        mask |= BX_RU_MASK(BX_RU_EV_DONE);
    if (inputResult & 4)
        mask |= BX_RU_MASK(BX_RU_EV_CANCEL);
    if (inputResult & 8)
        mask |= BX_RU_MASK(BX_RU_EV_EVENT_USED);
    if (!mask)
        return 0;
    Vinst *vinst = context->settings.vinst;
    if (!vinst || !VinstValid(vinst))
        return 0;
    VOhandle drawing = VinstDrawing(vinst);
    if (!drawing)
        return 0;
    VOhandle stack = VOdqCreate(8);
    {
        ScreenScope screen(context->screen);
        if (PickAny(drawing, location))
            BuildPickStack(location, drawing, PickFilter, 0, stack, 0, 0);
    }
    if (VOdqSize(stack) < 1) {
        VOdqDestroy(stack);
        return 0;
    }

    ContextGuard guard(context);
    while (VOdqSize(stack) > 1 && guard.alive()) {
        VOhandle first = static_cast<VOhandle>(VOdqGetEntry(stack, 1));
        RuleExecute(interp, context, location, first, stack, mask);
        VOdqDeleteIndexed(stack, 1);
    }
    VOdqDestroy(stack);
    return (int)(mask & (BX_RU_MASK(BX_RU_EV_MOUSE_PICK) | BX_RU_MASK(BX_RU_EV_EVENT_USED)));
}

void BHandleViewRules(Tcl_Interp *interp, WinContext *context, uint32_t eventMask, int withSubdrawings)
{
    if (!interp || !context || !eventMask)
        return;
    Vinst *vinst = context->settings.vinst;
    if (!vinst || !VinstValid(vinst))
        return;
    VOhandle drawing = VinstDrawing(vinst);
    if (!drawing)
        return;
    ContextGuard guard(context);
    VOobReference(drawing);
    ViewRulesWalk(interp, context, drawing, eventMask, withSubdrawings, guard, 0);
    VOobDereference(drawing);
}

void BxViewRulesForget(WinContext *context) { member_caches().erase(context); }

int BSelectedObject(Tcl_Interp *interp, WinContext *context, int byName)
{
    Tcl_ResetResult(interp);
    if (!context || !context->location)
        return TCL_OK;
    Vinst *vinst = context->settings.vinst;
    if (!vinst || !VinstValid(vinst))
        return TCL_OK;
    VOhandle drawing = VinstDrawing(vinst);
    if (!drawing)
        return TCL_OK;
    VOhandle stack = VOdqCreate(8);
    {
        ScreenScope screen(context->screen);
        BuildPickStack(context->location, drawing, PickFilter, 1, stack, 0, 0);
    }
    Tcl_DString ds;
    Tcl_DStringInit(&ds);
    ObjStackToList(stack, byName, &ds);
    Tcl_DStringResult(interp, &ds);
    VOdqDestroy(stack);
    return TCL_OK;
}

} // extern "C"
