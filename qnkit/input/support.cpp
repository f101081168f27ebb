/* The support routines that input-object classes share (VNX): colours,
 * erasing and the iconic look, label strings, children and the messages
 * between an embedding object and its children, event posting and keys,
 * the data variables and value conversions, and the standard takedata,
 * datareset and userecho methods. Template reading is in template.cpp. */
#include <cmath>
#include <cstring>
#include "input_internal.h"
#include "qn_color.h"
#include "qn_datasource.h"
#include "qn_dsapi.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_error.h"
#include "qn_evreq.h"
#include "qn_graphics.h"
#include "qn_grclip.h"
#include "qn_memory.h"
#include "qn_prim.h"
#include "qn_screen.h"
#include "qn_sftext.h"
#include "qn_transform.h"
#include "qn_sprintf.h"
#include "qn_string.h"
#include "qn_subdrawing.h"
#include "qn_tables.h"
#include "qn_text.h"
#include "qn_vardesc.h"
#include "qn_viewapi.h"
#include "qn_viewport.h"
#include "qn_vtext.h"

// Supports input objects reached through a handle: in_get turns the handle into an InputObject
// whose gdp holds drawing state and whose sdp holds class and data state. Class behaviour is
// chosen by looking up the class name in a small table, so one routine serves several classes.
// Data moves from bound variables into sdp fields at reset and take time, and out again through
// the echo function. Value arrays are allocated first, then filled, written back and freed,
// relying on a count kept in the sdp. Since calls out to other objects may destroy the object,
// several routines look the handle up again afterwards.
struct DRAWPORT;

namespace {

// Stands in for a null string in VNXGetString. It has static storage, so a caller must not free
// it.
char vnx_empty[1] = {0};

/* The class paths of the standard methods, by class word. */
enum VnxKind { VK_OTHER, VK_TEXT, VK_SLIDER2D, VK_CHECK, VK_MENU, VK_COMBINE, VK_MULTI };
struct KindName {
    const char *word;
    VnxKind kind;
};
// Words are matched whole and with case. Several words may share one kind; a word that is not
// listed becomes VK_OTHER, which the methods below handle as an object with a single value.
constexpr KindName vnx_kinds[] = {
    {"VNtext", VK_TEXT},         {"VNtextedit", VK_TEXT},    {"VNslider2D", VK_SLIDER2D},
    {"VNcheck", VK_CHECK},       {"VNmenu", VK_MENU},        {"VNcombine", VK_COMBINE},
    {"VNcombiner", VK_COMBINE},  {"VNmulti", VK_MULTI},      {"VNmultiplexor", VK_MULTI},
};

VnxKind vnx_kind(VOhandle ob)
{
    const char *w = vnx_class_name(ob);
    for (const KindName &k : vnx_kinds)
        if (std::strcmp(w, k.word) == 0)
            return k.kind;
    return VK_OTHER;
}

// Tells apart classes that share a kind; VNXTakeData uses it to separate VNtextedit from VNtext.
bool vnx_is(VOhandle ob, const char *word)
{
    return std::strcmp(vnx_class_name(ob), word) == 0;
}

void vnx_error(VOhandle ob, int32_t severity, int32_t code, const char *message)
{
    VEerrsignal(severity, code, message, vnx_class_name(ob));
}

// Type 9 is the text type here. A null variable counts as not text, so callers that go on to read
// a number must test for null themselves.
bool vnx_is_text_var(VDP *vd)
{
    return vd && VGvdtype(vd) == 9;
}

/* The variables of a value array: the class's list for several, else the
 * data variable. */
int32_t vnx_var_count(const SDP *s)
{
    return s->varList ? s->varCount : (s->dataVar ? 1 : 0);
}

// There is no bounds check: i must be below vnx_var_count. Without a list, i is ignored and the
// data variable is returned.
VDP *vnx_var(const SDP *s, int32_t i)
{
    return s->varList ? s->varList[i] : s->dataVar;
}

// Deque positions count from 1. The entries are VNXchild pointers that VNXAddChild stored as
// integers.
VNXchild *vnx_child_at(VOhandle dq, int32_t i)
{
    return reinterpret_cast<VNXchild *>(VOdqGetEntry(dq, i));
}

} // namespace

// Gives an empty string, never null, when the object, its sdp or its name is missing, so the
// result can go straight to strcmp. The name still belongs to the sdp.
const char *vnx_class_name(VOhandle ob)
{
    InputObject *o = in_get(ob);
    return o && o->sdp && o->sdp->className ? o->sdp->className : "";
}

QN_BEGIN_DECLS

/* ---- Colours and drawing ---- */

void VNXDrawRect(int32_t index, const double *box, const double *clip, double **obscure)
{
    if (!box)
        return;
    // The colour current at entry is only the fallback. If VOcoForeSet(0) returns a colour, that
    // one is left current after the fill.
    int previous = 0;
    GRg_color(&previous);
    GRcolor(index);
    GRpoint a = {box[0], box[1]}, b = {box[2], box[3]};
    VOgRect(&a, &b, clip, obscure);
    VOhandle fore = VOcoForeSet(0);
    GRcolor(fore ? VOcoIndex(fore) : previous);
}

// Keeps what the two setters return so that VNXRestoreColors can put it back. There is one saved
// pair per object, so a second call before the restore overwrites the first pair.
void VNXSetColors(VOhandle ob)
{
    InputObject *o = in_get(ob);
    if (!o || !o->gdp)
        return;
    GDP *g = o->gdp;
    g->savedFore = g->fore ? VOscForecolor(g->fore) : 0;
    g->savedBack = g->back ? VOscBackcolor(g->back) : 0;
}

void VNXRestoreColors(VOhandle ob)
{
    InputObject *o = in_get(ob);
    if (!o || !o->gdp)
        return;
    GDP *g = o->gdp;
    // Zero means that nothing was saved for this colour. Both fields are cleared at the end, so a
    // repeated restore changes nothing.
    if (g->savedFore)
        VOscForecolor(g->savedFore);
    if (g->savedBack)
        VOscBackcolor(g->savedBack);
    g->savedFore = g->savedBack = 0;
}

void VNXErase(VOhandle ob)
{
    InputObject *o = in_get(ob);
    if (!o || !o->gdp)
        return;
    GDP *g = o->gdp;
    // Method 3 leaves the screen as it is, 0 puts back the saved raster and 1 redraws what lies
    // behind. Method 0 without a raster, method 1 without a viewport and other values fall through
    // to a fill in the background colour.
    int32_t method = VOinGetFlag(ob, VN_FLAG_ERASEMETHOD);
    if (method == 3)
        return;
    if (method == 0 && g->raster) {
        GRpoint corner = {g->visibleBox[0], g->visibleBox[1]};
        GRrasdraw(g->raster, &corner);
        return;
    }
    if (method == 1 && g->ctx.viewport) {
        VOvpDrawBackground(g->ctx.viewport, g->visibleBox);
        // The object itself is left out of the redraw; otherwise it would be painted again into
        // the area being erased.
        VOvpEvalExcept(g->ctx.viewport, 3, g->visibleBox, ob, 0);
        return;
    }
    VNXDrawRect(g->backIndex, g->visibleBox, g->clipBox, g->ctx.obscure);
}

// Draws the reduced look: a background fill of the screen box with a one-unit frame in the
// foreground colour.
void VNXIconicDraw(VOhandle ob)
{
    InputObject *o = in_get(ob);
    if (!o || !o->gdp || !o->sdp)
        return;
    GDP *g = o->gdp;
    VNXDrawRect(g->backIndex, g->screenBox, g->clipBox, g->ctx.obscure);
    GRpoint a = {g->screenBox[0], g->screenBox[1]}, b = {g->screenBox[2], g->screenBox[3]};
    int previous = 0;
    GRg_color(&previous);
    GRcolor(g->foreIndex);
    VOgFrame(&a, &b, 1, 1, g->clipBox, g->ctx.obscure);
    GRcolor(previous);
    // The space inside the frame decides whether the object counts as collapsed. A box from 10,10
    // to 12,12 leaves 11,11 to 11,11, which is empty, so collapsed is set. The flag is only set
    // here, not cleared.
    double inner[4] = {g->screenBox[0] + 1, g->screenBox[1] + 1, g->screenBox[2] - 1,
                       g->screenBox[3] - 1};
    if (inner[0] >= inner[2] || inner[1] >= inner[3])
        o->sdp->collapsed = 1;
}

/* ---- Strings ---- */

const char *VNXGetString(VOhandle ob)
{
    // The result points at text held elsewhere or at vnx_empty, so it is to be read and not freed.
    // Types without text give the empty string.
    switch (VOobType(ob)) {
    case VO_TEXT: {
        const char *s = VOtxGetString(ob);
        return s ? s : vnx_empty;
    }
    case VO_VTEXT: {
        const char *s = VOvtGetString(ob);
        return s ? s : vnx_empty;
    }
    case VO_SFTEXT: {
        const char *s = VOsfGetString(ob);
        return s ? s : vnx_empty;
    }
    case VO_SUBDRAWING: {
        VOhandle dr = VOsdDrGet(ob);
        VOhandle label = dr ? VOdrGetNamedObject(dr, "Label.object") : 0;
        /* A label that is itself a sub-drawing is followed a few levels. */
        static int depth = 0;
        // The counter is static and shared by the nested calls. Depths 0 to 16 go on and depth 17
        // gives an empty string, which ends the recursion when a label leads back to its own
        // sub-drawing. Each increment needs its matching decrement, or later calls would run out
        // of levels.
        if (!label || depth > 16)
            return vnx_empty;
        depth++;
        const char *s = VNXGetString(label);
        depth--;
        return s;
    }
    case VO_INPUT: {
        // The first item of a text list wins. Only without one is the template searched, in the
        // order of the names below.
        VOhandle t = VOinTechnique(ob, VO_UNSET_COLOR);
        int32_t type = 0, count = 0;
        void *array = nullptr;
        VOitGetList(t, &type, &array, &count);
        if (type == 't' && array && count > 0 && static_cast<char **>(array)[0])
            return static_cast<char **>(array)[0];
        VOhandle templ = VOitGetTemplate(t);
        static const char *const names[] = {"Off_neutral.object", "Neutral.object", "Item.neutral",
                                            "Off.object"};
        for (const char *n : names)
            if (VOhandle part = templ ? VOdrGetNamedObject(templ, n) : 0)
                if (VOobType(part) != VO_INPUT)
                    return VNXGetString(part);
        return vnx_empty;
    }
    default:
        return vnx_empty;
    }
}

void VNXSetString(VOhandle ob, const char *text)
{
    switch (VOobType(ob)) {
    case VO_TEXT: VOtxSetString(ob, text); break;
    case VO_VTEXT: VOvtSetString(ob, text); break;
    case VO_SFTEXT: VOsfSetString(ob, text); break;
    case VO_SUBDRAWING: {
        VOhandle dr = VOsdDrGet(ob);
        VOhandle label = dr ? VOdrGetNamedObject(dr, "Label.object") : 0;
        // Setting goes one level down only: a label that is itself a sub-drawing is left alone,
        // although VNXGetString would read through it.
        if (label && VOobType(label) != VO_SUBDRAWING)
            VNXSetString(label, text);
        break;
    }
    case VO_INPUT: {
        // An input object gets its label as a text list of two items, the text and a single blank.
        // Null text becomes an empty string, so the list holds no null entry.
        const char *list[2] = {text ? text : "", " "};
        VOitPutList(VOinTechnique(ob, VO_UNSET_COLOR), 't', list, 2);
        break;
    }
    default: break;
    }
}

// The default is for objects of other types only. A text object without a string gives an empty
// string, not dflt.
const char *VNXGetTextString(VOhandle ob, const char *dflt)
{
    int t = VOobType(ob);
    if (t == VO_TEXT || t == VO_VTEXT || t == VO_SFTEXT)
        return VNXGetString(ob);
    return dflt;
}

// Formats a double that arrives as two 32-bit halves and sets it as the object's label. Returns 1
// when the label was set and 0 when the format is refused or the formatting fails, in which case
// the label is untouched.
int32_t VNXFillString(VOhandle ob, const char *format, uint32_t low, uint32_t high)
{
    if (!format)
        return 0;
    char conversion = 0;
    if (!VIsprintfCheckFormat(format, &conversion, nullptr, 8, nullptr))
        return 0;
    // The argument passed is a double, so a format such as %d is refused.
    if (!std::strchr("eEfgG", conversion))
        return 0;
    uint64_t bits = ((uint64_t)high << 32) | low;
    double value;
    // Copying the bytes keeps the bit pattern, where a cast would convert the integer. High
    // 0x3FF00000 with low 0 gives 1.0.
    std::memcpy(&value, &bits, sizeof value);
    char buffer[164];
    if (!VIsprintf(buffer, (int32_t)sizeof buffer, format, value))
        return 0;
    VNXSetString(ob, buffer);
    return 1;
}

// Returns the position of the longest string, counted from 0. Null entries have length 0 and the
// earliest wins a tie: "ab", "abcd", "wxyz" gives 1. A null or empty array also gives 0, so check
// the count before using the result as a subscript.
int32_t VNXLongestString(char **strings, int32_t count)
{
    int32_t best = 0;
    size_t longest = 0;
    for (int32_t i = 0; strings && i < count; i++) {
        size_t n = strings[i] ? std::strlen(strings[i]) : 0;
        if (n > longest) {
            longest = n;
            best = i;
        }
    }
    return best;
}

/* ---- Children and messages ---- */

void VNXAddChild(VOhandle ob, VOhandle child, int32_t label, int32_t index, int32_t kind)
{
    InputObject *o = in_get(ob);
    if (!o || !o->gdp || !child)
        return;
    // The deque is made on first use with add and delete functions that do nothing, so it does not
    // manage its entries. The child reference and the heap entry made below are released by
    // operation 5 of VNXEvalChildren.
    if (!o->gdp->children)
        o->gdp->children = VOdqCreateGeneric(0, noop_addfun, noop_delfun, nullptr);
    auto *c = static_cast<VNXchild *>(VUmalloc(sizeof(VNXchild)));
    *c = VNXchild{VOobReference(child), index, label, kind};
    VOdqAdd(o->gdp->children, 't', reinterpret_cast<intptr_t>(c));
}

// Applies an operation to the children that match; -1 in kind, label or index matches any value.
// Operation 5 deletes the child, and any other operation draws it.
void VNXEvalChildren(VOhandle ob, int32_t kind, int32_t label, int32_t index, int32_t operation)
{
    InputObject *o = in_get(ob);
    if (!o || !o->gdp || !o->gdp->children)
        return;
    VOhandle dq = o->gdp->children;
    // Runs from the end because a deletion moves later entries down; going forward would skip the
    // neighbour of a deleted entry.
    for (int32_t i = VOdqSize(dq); i >= 1; i--) {
        VNXchild *c = vnx_child_at(dq, i);
        if (!c || (kind != -1 && c->kind != kind) || (label != -1 && c->label != label) ||
            (index != -1 && c->index != index))
            continue;
        if (operation == 5) {
            // The entry leaves the deque before its child is released and its memory freed, so a
            // lookup made during the release cannot find it.
            VOdqDeleteIndexed(dq, i);
            VUerClearAllForMonClient(c->child);
            VOobDereference(c->child);
            VUfree(c);
        } else if ((o = in_get(ob)) && o->gdp) {
            // A copy of the context carries the object's clip box to the child, leaving the
            // object's own context unchanged.
            VOevalCtx ctx = o->gdp->ctx;
            ctx.clip = o->gdp->clipBox;
            VOobEval(c->child, 3, &ctx, nullptr);
        }
        // A specific index ends the loop after its first match, even when kind or label is -1.
        if (index != -1)
            break;
        // Drawing or releasing a child may destroy the object or replace its list, so the loop
        // goes on only with the same deque.
        if (!(o = in_get(ob)) || !o->gdp || o->gdp->children != dq)
            return;
    }
}

void VNXDeleteAllChildren(VOhandle ob)
{
    InputObject *o = in_get(ob);
    if (!o || !o->gdp || !o->gdp->children)
        return;
    // The children go first, since dropping the deque alone would leave their references and
    // entries unreleased. The object is then looked up again before its deque is touched.
    VNXEvalChildren(ob, -1, -1, -1, 5);
    if ((o = in_get(ob)) && o->gdp && o->gdp->children) {
        VOdqDereference(o->gdp->children);
        o->gdp->children = 0;
    }
}

// Needs an exact label and index; -1 is no wildcard here. The search runs from the front and the
// handle returned carries no new reference.
VOhandle VNXFindNamedChild(VOhandle ob, int32_t label, int32_t index)
{
    InputObject *o = in_get(ob);
    if (!o || !o->gdp || !o->gdp->children)
        return 0;
    int32_t n = VOdqSize(o->gdp->children);
    for (int32_t i = 1; i <= n; i++)
        if (VNXchild *c = vnx_child_at(o->gdp->children, i))
            if (c->label == label && c->index == index)
                return c->child;
    return 0;
}

// Label 0 addresses ob itself, otherwise the named child. Returns the redraw request that the
// target left while handling the message, or 0 if there is no target.
int32_t VNXSendMessageDown(VOhandle ob, int32_t label, int32_t code, int32_t index, double first,
                           double second)
{
    VOhandle target = label == 0 ? ob : VNXFindNamedChild(ob, label, index);
    InputObject *t = in_get(target);
    if (!t || !t->gdp)
        return 0;
    // This field is the reply channel. It is cleared first so that an old request is not taken for
    // the answer, and read after a new lookup because the handler may destroy the target.
    t->gdp->redrawRequest = 0;
    VNXdownMessage m = {code, {0, 0, 0}, first, second};
    in_handle_input(target, nullptr, reinterpret_cast<intptr_t>(&m), 0);
    t = in_get(target);
    return t && t->gdp ? t->gdp->redrawRequest : 0;
}

// Stamps the code into the caller's message and hands it to the parent before returning. A zero
// code sends nothing.
void VNXSendMessageUp(VOhandle parent, int32_t code, void *message)
{
    if (!parent || !code || !message)
        return;
    static_cast<VNXmessage *>(message)->code = code;
    in_handle_input(parent, nullptr, reinterpret_cast<intptr_t>(message), 0);
}

int32_t VNXGetParentServiceResult(VOhandle ob, VUerRequest *, int32_t, VOhandle, void *)
{
    InputObject *o = in_get(ob);
    int32_t r = o && o->gdp ? o->gdp->lastResult : 0;
    // Both 0 and 16 are reported as 1, as is a missing object; other results pass unchanged.
    return r == 0 || r == 16 ? 1 : r;
}

// Called with the child's handle, it writes into the parent's gdp, where VNXGetParentServiceResult
// reads it when called with the parent's handle.
void VNXSetParentServiceResult(VOhandle ob, int32_t result)
{
    InputObject *o = in_get(ob);
    if (!o || !o->gdp || !o->gdp->parent)
        return;
    if (InputObject *p = in_get(o->gdp->parent))
        if (p->gdp)
            p->gdp->lastResult = result;
}

const char *VNXGetKeys(VOhandle ob, int32_t keyType)
{
    VOhandle t = VOinTechnique(ob, VO_UNSET_COLOR);
    if (keyType < 0 || keyType >= VOIT_KEY_TYPES)
        return nullptr;
    // Without a technique, or when the key origin is 1, the keys come from VUerGetKeys instead of
    // the object's own technique.
    if (!t || VOitKeyOrigin(t, keyType, -2) == 1)
        return VUerGetKeys(keyType);
    return VOitGetKeys(t, keyType);
}

// Posts edge requests for the select keys over area and for the keys of keyType over the whole
// clip box. Returns the last request posted, or null if none was, so an earlier request is not
// reported when both are posted.
VUerRequest *VNXEventSetup(VOhandle ob, VOhandle area, int32_t keyType, int32_t label)
{
    InputObject *o = in_get(ob);
    if (!o || !o->gdp || !o->sdp)
        return nullptr;
    GDP *g = o->gdp;
    auto *dp = reinterpret_cast<DRAWPORT *>((uintptr_t)g->ctx.viewport);
    VUerRequest *last = nullptr;
    const char *select = VNXGetKeys(ob, 0);
    if (area) {
        if (o->sdp->postByObject) {
            last = VUerObjectEdgeDpPost(ob, nullptr, nullptr, 0, area, o->sdp->refTransform, 1, select,
                                        label, dp, g->clipBox);
        } else {
            double box[4], offsets[4];
            VOobBox(area, box, offsets);
            double a[2] = {box[0], box[1]}, b[2] = {box[2], box[3]};
            if (o->sdp->refTransform) {
                VOxfPoint(o->sdp->refTransform, a);
                VOxfPoint(o->sdp->refTransform, b);
            }
            double rect[4] = {a[0], a[1], b[0], b[1]};
            // The transform may swap the corners, so they are sorted again before the rectangle is
            // tested and posted.
            VOuVpSort(rect);
            // The clip test works on a copy, so the rectangle posted is the full one, with the
            // clip box passed beside it. An area wholly outside the clip box posts nothing.
            double probe[4] = {rect[0], rect[1], rect[2], rect[3]};
            if (GXcliprect(probe, g->clipBox))
                last = VUerRectEdgeDpPost(ob, nullptr, nullptr, 0, rect, 1, select, label, dp, g->clipBox);
        }
    }
    // Key type 0 is the select set already handled above, so it is not posted a second time.
    if (keyType != 0)
        if (const char *keys = VNXGetKeys(ob, keyType))
            last = VUerRectEdgeDpPost(ob, nullptr, nullptr, 0, g->clipBox, 1, keys, label, dp, g->clipBox);
    return last;
}

/* ---- Data variables ---- */

int32_t VNXGetInputNumVars(VOhandle ob)
{
    // Combining classes need no variable of their own, and a check object needs as many as are
    // bound to it.
    switch (vnx_kind(ob)) {
    case VK_COMBINE:
    case VK_MULTI: return 0;
    case VK_CHECK: {
        InputObject *o = in_get(ob);
        return o ? o->nvars : 0;
    }
    case VK_SLIDER2D: return 2;
    default: return 1;
    }
}

// Checks the number and type of the bound variables and returns the object's own array, or null if
// a check fails. Text classes accept only text variables and the others only numbers.
VDP **VNXGetVarList(VOhandle ob)
{
    InputObject *o = in_get(ob);
    if (!o || !o->sdp)
        return nullptr;
    // A child with no variable is not an error: VNXTakeData can take its value from the message
    // instead, so this returns null without a report.
    if (o->gdp && o->gdp->parent && o->nvars == 0)
        return nullptr;
    int32_t need;
    if (vnx_kind(ob) == VK_CHECK) {
        need = o->nvars;
        if (need == 0) {
            vnx_error(ob, VE_SEVERE, 22, "Interaction needs at least one vdp.");
            return nullptr;
        }
        // Only check objects set this count; vnx_var_count uses it when the object has a variable
        // list.
        o->sdp->varCount = need;
    } else {
        need = VNXGetInputNumVars(ob);
    }
    bool wantText = vnx_kind(ob) == VK_TEXT;
    if (o->nvars < need) {
        vnx_error(ob, VE_SEVERE, 22,
                  need > 1 ? "Interaction needs two vdps."
                           : "Input object missing variable or object in template misnamed.");
        return nullptr;
    }
    // The loop goes on after a failure so that one call reports each bad variable.
    bool ok = true;
    for (int32_t i = 0; i < need; i++) {
        VDP *vd = o->vars[i];
        if (!vd) {
            vnx_error(ob, VE_SEVERE, 22, "Input object missing variable or object in template misnamed.");
            ok = false;
        } else if (wantText && !vnx_is_text_var(vd)) {
            vnx_error(ob, VE_SEVERE, 22, "Interaction needs a text string, not a number");
            ok = false;
        } else if (!wantText && vnx_is_text_var(vd)) {
            vnx_error(ob, VE_SEVERE, 22, "Interaction needs a number, not a text string.");
            ok = false;
        }
    }
    return ok ? o->vars : nullptr;
}

int32_t VNXitGetList(VOhandle ob, void **array, int32_t *count)
{
    int32_t type = 0, n = 0;
    void *a = nullptr;
    VOitGetList(VOinTechnique(ob, VO_UNSET_COLOR), &type, &a, &n);
    // A missing or empty list is given out as null with count 0. The outputs are set before the
    // checks below, so they hold values even when the result is 0.
    if (!a || n <= 0) {
        a = nullptr;
        n = 0;
        type = 0;
    }
    if (array)
        *array = a;
    if (count)
        *count = n;
    VnxKind k = vnx_kind(ob);
    // Combining classes must have a list and it may not be text. Other classes may do without a
    // list but cannot take one of objects.
    bool composite = k == VK_COMBINE || k == VK_MULTI;
    if (composite && !a) {
        vnx_error(ob, VE_SEVERE, 23, "Null or missing list of input objects. Check VOitPutList call");
        return 0;
    }
    if (composite && type == 't') {
        vnx_error(ob, VE_SEVERE, 23, "List of input objects should be of type 'o'. Check VOitPutList call");
        return 0;
    }
    if (!composite && type == 'o') {
        vnx_error(ob, VE_SEVERE, 7, "Can't use object lists.");
        return 0;
    }
    return 1;
}

// Makes an array with one heap value per variable, text as a string and a number as a double. The
// caller releases it with VNXFreeVariables.
void **VNXAllocVariables(VOhandle ob, void ***array)
{
    InputObject *o = in_get(ob);
    if (!o || !o->sdp)
        return nullptr;
    int32_t n = vnx_var_count(o->sdp);
    auto **a = static_cast<void **>(VUmalloc(sizeof(void *) * (size_t)(n > 0 ? n : 1)));
    // VNXInitVariables frees or reuses entries that are not null, so the slots must be cleared
    // before it runs.
    for (int32_t i = 0; i < n; i++)
        a[i] = nullptr;
    // The init, fill, set and free routines take their length from this one count, whichever array
    // they are given. The object's variables must therefore keep their number while such an array
    // is in use.
    o->sdp->allocVarCount = n;
    VNXInitVariables(ob, a);
    if (array)
        *array = a;
    return a;
}

void VNXInitVariables(VOhandle ob, void **array)
{
    InputObject *o = in_get(ob);
    if (!o || !o->sdp || !array)
        return;
    int32_t n = o->sdp->allocVarCount;
    for (int32_t i = 0; i < n; i++) {
        VDP *vd = vnx_var(o->sdp, i);
        if (vnx_is_text_var(vd)) {
            if (array[i])
                VUfree(array[i]);
            array[i] = VIstrclone("");
        } else {
            if (!array[i])
                array[i] = VUmalloc(sizeof(double));
            *static_cast<double *>(array[i]) = 0.0;
        }
    }
}

void VNXFillVariables(VOhandle ob, void **array)
{
    InputObject *o = in_get(ob);
    if (!o || !o->sdp || !array)
        return;
    int32_t n = o->sdp->allocVarCount;
    for (int32_t i = 0; i < n; i++) {
        VDP *vd = vnx_var(o->sdp, i);
        if (!vd)
            continue;
        if (vnx_is_text_var(vd)) {
            int32_t size = 0, delimited = 0;
            char *text = VNXGetVdpString(vd, &size, &delimited);
            if (array[i])
                VUfree(array[i]);
            // The text is copied, so the array stays valid when the variable's own storage changes
            // later.
            array[i] = VIstrclone(text ? text : "");
        } else {
            if (!array[i])
                array[i] = VUmalloc(sizeof(double));
            *static_cast<double *>(array[i]) = VGvdDValue(vd, 0, 0, 0);
        }
    }
}

// The reverse of VNXFillVariables: writes the array back into the variables, skipping null
// variables and null entries.
void VNXSetVariables(VOhandle ob, void **array)
{
    InputObject *o = in_get(ob);
    if (!o || !o->sdp || !array)
        return;
    int32_t n = o->sdp->allocVarCount;
    for (int32_t i = 0; i < n; i++) {
        VDP *vd = vnx_var(o->sdp, i);
        if (!vd || !array[i])
            continue;
        if (vnx_is_text_var(vd)) {
            int32_t size = 0, delimited = 0;
            char *storage = VNXGetVdpString(vd, &size, &delimited);
            if (!storage || size <= 0)
                continue;
            const char *text = static_cast<const char *>(array[i]);
            size_t len = std::strlen(text);
            // Leaves room for the terminator: with size 10, a text of 12 characters is cut to 9
            // and the zero goes to position 9. For delimited text the size is the current length
            // plus 1, so the new text cannot be longer than the old.
            if (len >= (size_t)size)
                len = (size_t)size - 1;
            std::memmove(storage, text, len);
            storage[len] = 0;
        } else {
            VPvdDValue(vd, *static_cast<double *>(array[i]));
        }
    }
}

// Frees the entries and then the array. The number of entries comes from ob, so call it while ob
// still exists.
void VNXFreeVariables(VOhandle ob, void **array)
{
    InputObject *o = in_get(ob);
    if (!array)
        return;
    int32_t n = 0;
    if (o && o->sdp)
        n = o->sdp->allocVarCount;
    for (int32_t i = 0; i < n; i++)
        if (array[i])
            VUfree(array[i]);
    VUfree(array);
}

// Returns the variable's storage itself, not a copy, so the caller must not free it. A variable
// that is not text gives null with size 0; either output pointer may be null.
char *VNXGetVdpString(VDP *vd, int32_t *size, int32_t *delimited)
{
    if (size)
        *size = 0;
    if (delimited)
        *delimited = 0;
    if (!vnx_is_text_var(vd))
        return nullptr;
    void *base = VGvdbase(vd);
    char *storage = static_cast<char *>(base);
    // Without direct access, the base holds a pointer to the text rather than the text itself.
    if (base && !VGvddirect_access(vd))
        storage = *static_cast<char **>(base);
    int32_t samples = 0, d2 = 0, d1 = 0;
    VGvddim(vd, &samples, &d2, &d1);
    int32_t n = d1;
    DSVAR *var = TvdGetDataSourceVariable(vd);
    // Delimited text reports its present length with the terminator, so "abc" gives 4; other text
    // reports its declared dimension.
    if (var && MGvdtexttype(var) == 100) {
        if (delimited)
            *delimited = 1;
        n = storage ? (int32_t)std::strlen(storage) + 1 : 0;
    }
    if (size)
        *size = n;
    return storage;
}

void VNXGetVdpInfo(VDP *vd, double *low, double *high, double *step)
{
    double lo = 0, hi = 0;
    if (vd)
        VGvd_drange(vd, &lo, &hi);
    if (low)
        *low = lo;
    if (high)
        *high = hi;
    // The step is a twentieth of the range: 0 to 200 gives 10.
    if (step)
        *step = (hi - lo) * 0.05;
}

/* ---- Values ---- */

double VNXGetIndexedValue(SDP *part, int32_t index)
{
    if (!part)
        return 0;
    // Index 0 means no item and gives noneValue; items count from 1. With item values 5, 10 and
    // 20, index 2 gives 10, while index 4 is out of range and gives 4 itself.
    if (index == 0)
        return part->noneValue;
    if (part->itemValues && index >= 1 && index <= part->itemCount)
        return part->itemValues[index - 1];
    return index;
}

// Goes the other way from VNXGetIndexedValue, from a value to the index of the nearest item. A
// value equal to noneValue gives 0 unless alwaysSelect is set.
int32_t VNXClosestIndex(VOhandle ob, double value, int32_t alwaysSelect)
{
    InputObject *o = in_get(ob);
    if (!o || !o->sdp)
        return 0;
    SDP *s = o->sdp;
    if (!alwaysSelect && value == s->noneValue)
        return 0;
    if (s->itemValues && s->itemCount > 0) {
        int32_t best = 1;
        double distance = std::fabs(value - s->itemValues[0]);
        for (int32_t i = 1; i <= s->itemCount; i++) {
            double d = std::fabs(value - s->itemValues[i - 1]);
            if (d == 0)
                return i;
            // The strict comparison lets the earlier item win a tie: 15 between 10 and 20 gives
            // index 1.
            if (d < distance) {
                distance = d;
                best = i;
            }
        }
        return best;
    }
    // Without item values the value itself is the index, rounded with halves going up, so 2.5
    // gives 3. The lower limit is applied last, so an item count of 0 still gives 1.
    double r = std::floor(value + 0.5);
    if (r > s->itemCount)
        r = s->itemCount;
    if (r < 1)
        r = 1;
    return (int32_t)r;
}

int32_t VNXRangeStartIndex(SDP *part, int32_t first)
{
    if (!part || first < 1)
        return 1;
    // The last start that still fills the visible slots: 10 items in 4 slots give 7, so a first of
    // 9 becomes 7. With 3 items in 4 slots this is 0, and the result is 1.
    int32_t last = part->itemCount - part->visibleSlots + 1;
    return first > last ? (last < 1 ? 1 : last) : first;
}

// Maps a value to 0 to 32767, clamped to the range. Low may exceed high, which reverses the
// direction: 25 in a range from 100 to 0 gives 0.75 of the scale, 24575.25.
double VNXGetNormalValue(double value, double low, double high)
{
    double lo = low < high ? low : high, hi = low < high ? high : low;
    double v = value < lo ? lo : value > hi ? hi : value;
    double range = high - low;
    // Avoids dividing by zero. The unclamped value is used, so the result is 0 only at low itself
    // and may otherwise fall outside the scale.
    if (range == 0)
        return (value - low) * 32767.0;
    return (v - low) / range * 32767.0;
}

// Undoes VNXGetNormalValue without clamping; 24575.25 with low 100 and high 0 gives 25 again.
double VNXGetValueFromNormal(double n, double low, double high)
{
    return n / 32767.0 * (high - low) + low;
}

double VNXZeroCheck(double value, double scale, double limit)
{
    // Values below a thousandth of the scale are taken as zero: with scale 10, 0.004 becomes 0 if
    // limit is larger than that. A scale of 1000 or more turns the rounding off.
    double eps = std::fabs(scale) * 0.001;
    if (std::fabs(value) < eps && eps < 1.0 && std::fabs(value) < limit)
        return 0.0;
    return value;
}

/* ---- Standard class methods ---- */

void VNXTakeData(VOhandle ob)
{
    InputObject *o = in_get(ob);
    if (!o || !o->sdp || !o->gdp)
        return;
    SDP *s = o->sdp;
    VnxKind k = vnx_kind(ob);
    switch (k) {
    case VK_TEXT: {
        if (s->incoming)
            VUfree(s->incoming);
        s->incoming = nullptr;
        int32_t size = 0, delimited = 0;
        char *text = VNXGetVdpString(s->dataVar, &size, &delimited);
        s->incomingSize = size;
        // In the other case the edit buffer holds the text reversed, so the variable's text is
        // reversed before it is compared or stored.
        bool ltr = s->leftToRight == 1 || vnx_is(ob, "VNtextedit");
        bool changed = size != s->editSize;
        if (!changed && s->editBuffer && text) {
            char *cmp = ltr ? nullptr : VIstrrev(text);
            changed = std::strcmp(cmp ? cmp : text, s->editBuffer) != 0;
            if (cmp)
                VUfree(cmp);
        }
        // A null incoming means that no new text was taken; it is set only when the size or the
        // text differs from the edit buffer.
        if (changed && text)
            s->incoming = ltr ? VIstrclone(text) : VIstrrev(text);
        break;
    }
    case VK_SLIDER2D:
        if (s->xVar)
            s->newX = VGvdDValue(s->xVar, 0, 0, 0);
        if (s->yVar)
            s->newY = VGvdDValue(s->yVar, 0, 0, 0);
        break;
    case VK_CHECK:
        // The values are read only once the object is drawn and VNXDataReset has allocated the
        // array.
        if ((o->flags & IN_DRAWN) && s->newValues)
            VNXFillVariables(ob, s->newValues);
        break;
    default:
        // Such a menu keeps the highlight already shown and does not read its variable.
        if (k == VK_MENU && s->keepOnLeave == 0) {
            s->newHighlight = s->shownHighlight;
            break;
        }
        // An object without a variable takes its value from the message held in its gdp.
        s->value = s->dataVar ? VGvdDValue(s->dataVar, 0, 0, 0) : o->gdp->message.own;
        break;
    }
    if (k == VK_CHECK || k == VK_MENU)
        s->newFirst = VOitListStart(VOinTechnique(ob, VO_UNSET_COLOR), 0);
}

void VNXDataReset(VOhandle ob)
{
    InputObject *o = in_get(ob);
    if (!o || !o->sdp || !o->gdp)
        return;
    SDP *s = o->sdp;
    VnxKind k = vnx_kind(ob);
    switch (k) {
    case VK_TEXT: {
        int32_t size = 0, delimited = 0;
        char *text = VNXGetVdpString(s->dataVar, &size, &delimited);
        s->incomingSize = size;
        s->delimited = (uint8_t)delimited;
        // The edit buffer is allocated once, with the variable's size at that time, and kept over
        // later resets.
        if (!s->editBuffer && size > 0) {
            s->editBuffer = static_cast<char *>(VUmalloc((size_t)size));
            s->editBuffer[0] = 0;
            s->editSize = size;
        }
        if (!delimited) {
            if (s->beforeEdit)
                VUfree(s->beforeEdit);
            s->beforeEdit = VIstrclone(text ? text : "");
        }
        if (s->incoming)
            VUfree(s->incoming);
        s->incoming = VIstrclone("");
        break;
    }
    case VK_SLIDER2D:
        if (s->xVar)
            s->resetX = VGvdDValue(s->xVar, 0, 0, 0);
        if (s->yVar)
            s->resetY = VGvdDValue(s->yVar, 0, 0, 0);
        s->newX = s->newY = 0;
        break;
    case VK_CHECK:
        // The three arrays are allocated on the first reset and reused after that. The saved one
        // needs no init because the fill overwrites it, while the shown and new ones start again
        // from zero or empty text.
        if (!s->savedValues)
            VNXAllocVariables(ob, &s->savedValues);
        VNXFillVariables(ob, s->savedValues);
        if (!s->shownValues)
            VNXAllocVariables(ob, &s->shownValues);
        else
            VNXInitVariables(ob, s->shownValues);
        if (!s->newValues)
            VNXAllocVariables(ob, &s->newValues);
        else
            VNXInitVariables(ob, s->newValues);
        break;
    default:
        // The value at reset becomes noneValue, so VNXClosestIndex gives 0 for it and
        // VNXGetIndexedValue returns it for index 0.
        s->noneValue = s->dataVar ? VGvdDValue(s->dataVar, 0, 0, 0) : o->gdp->message.own;
        s->value = 0;
        s->newHighlight = 0;
        break;
    }
    if (k == VK_CHECK || k == VK_MENU) {
        s->startFirst = VOitListStart(VOinTechnique(ob, VO_UNSET_COLOR), 0);
        s->newFirst = 1;
    }
}

void VNXUserEcho(VOhandle ob, int32_t reason, int32_t result)
{
    InputObject *o = in_get(ob);
    if (!o || !o->sdp || !o->gdp || !o->technique)
        return;
    void *client = nullptr;
    VOitEchoFn echo = VOitGetEchoFunction(o->technique, &client, nullptr);
    if (!echo)
        return;
    SDP *s = o->sdp;
    double box[4];
    // The echo function receives a copy, so writing to its box does not change the object's.
    std::memcpy(box, o->gdp->echoBox, sizeof box);
    if (!(o->flags & IN_HASDATA)) {
        echo(ob, reason, result, nullptr, nullptr, box, client);
        return;
    }
    switch (vnx_kind(ob)) {
    case VK_SLIDER2D: {
        double values[2] = {s->shownX, s->shownY};
        VDP *vars = s->dataVar ? s->dataVar : s->xVar;
        echo(ob, reason, result, values, vars ? &vars : nullptr, box, client);
        return;
    }
    case VK_TEXT: {
        VDP *var = s->dataVar;
        int32_t size = 0, delimited = 0;
        char *text = var ? VNXGetVdpString(var, &size, &delimited) : s->editBuffer;
        // Text goes through the same parameter as numbers, so the echo function must cast values
        // back to an array of string pointers.
        char *values[1] = {text};
        echo(ob, reason, result, reinterpret_cast<const double *>(values), var ? &var : nullptr, box,
             client);
        return;
    }
    case VK_COMBINE:
    case VK_MULTI: {
        void **values = VNXAllocVariables(ob, nullptr);
        VNXFillVariables(ob, values);
        echo(ob, reason, result, reinterpret_cast<const double *>(values), s->varList, box, client);
        // The echo function may destroy the object, so it is looked up again before its count is
        // used to free the entries.
        if ((o = in_get(ob)))
            VNXFreeVariables(ob, values);
        return;
    }
    case VK_CHECK: {
        int32_t n = s->itemCount > 0 ? s->itemCount : 0;
        auto *values = static_cast<double *>(VUmalloc(sizeof(double) * (size_t)(n > 0 ? n : 1)));
        // Builds one double per item; an item without a shown value gets 0. The array is freed
        // right after the call, so the echo function must not keep the pointer.
        for (int32_t i = 0; i < n; i++)
            values[i] = s->shownValues && i < s->allocVarCount && s->shownValues[i]
                            ? *static_cast<double *>(s->shownValues[i])
                            : 0.0;
        echo(ob, reason, result, values, s->varList, box, client);
        VUfree(values);
        return;
    }
    default: {
        double value = s->shownValue;
        VDP *var = s->dataVar;
        echo(ob, reason, result, &value, var ? &var : nullptr, box, client);
        return;
    }
    }
}

QN_END_DECLS

void in_release_ref_transform(InputObject *o)
{
    if (!o || !o->sdp)
        return;
    SDP *s = o->sdp;
    // The drawing context may hold the same transform handle, so it is cleared before the
    // reference is dropped; otherwise later drawing could use a released transform. Clearing
    // refTransform as well makes a second call do nothing.
    if (o->gdp && s->refTransform && o->gdp->ctx.transform == s->refTransform)
        o->gdp->ctx.transform = 0;
    if (s->refTransform)
        VOxfDereference(s->refTransform);
    s->refTransform = 0;
}
