/* Templates and flags of the input-object classes: binding the named
 * objects of a template's areas ("Layout.area", "Flags.area",
 * "Objects.area", numbered parts), the two-state flag test and the common
 * flags, the class check through "VNtype.flag", and the set-up and
 * take-down of the generic and specific instance parts that VOinEval's
 * setup (inobject.cpp) calls. */
#include <cstdio>
#include <cstring>
#include "input_internal.h"
#include "qn_color.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_graphics.h"
#include "qn_grclip.h"
#include "qn_memory.h"
#include "qn_patmatch.h"
#include "qn_point.h"
#include "qn_screen.h"

namespace {

// Carries the sorted box and the result deque through the single integer argument of the
// traversal; it lives on the stack of VNXGetObsInBounds.
struct InBounds {
    const double *box;
    VOhandle deque;
};

// The box must be sorted with the low corner first. Points on an edge count as inside.
bool tp_inside(const double *p, const double *box)
{
    return p[0] >= box[0] && p[0] <= box[2] && p[1] >= box[1] && p[1] <= box[3];
}

// Keeps an object only if each control point examined lies in the box, so one that merely overlaps
// the area is left out.
int32_t tp_collect(VOhandle ob, intptr_t arg)
{
    auto *w = reinterpret_cast<InBounds *>(arg);
    VOhandle n = VOobPtGet(ob, 0);
    // Index 0 yields the number of points in place of a point handle; the points themselves are
    // numbered from 1.
    int32_t count = (int32_t)n;
    for (int32_t i = 1; i <= count && i <= 1 << 20; i++) {
        double world[2], pixel[2];
        VOptGet(VOobPtGet(ob, i), world, pixel);
        if (!tp_inside(world, w->box))
            return 0;
    }
    VOdqAdd(w->deque, 't', (intptr_t)ob);
    return 0;
}

/* The descriptor whose result is the object or a deque holding it. */
VNXtod *tp_binder(VNXtod *list, VOhandle ob)
{
    // The first match in list order wins, and the list ends at the entry with a null name. A
    // numbered entry is matched through its deque.
    for (VNXtod *d = list; d->name; d++) {
        if (!d->result || !*d->result)
            continue;
        VOhandle r = *d->result;
        if (r == ob)
            return d;
        if (VOobType(r) == VO_DEQUE && VOdqHasEntry(r, (intptr_t)ob))
            return d;
    }
    return nullptr;
}

/* Whether a "%d" pattern is the only conversion of the name. */
bool tp_is_pattern(const char *name)
{
    // The name later serves as a format with one int argument, so further conversions must be
    // ruled out: "Item%d" passes, while "Item%2d" and "Item%d%s" do not.
    const char *p = std::strchr(name, '%');
    return p && p[1] == 'd' && !std::strchr(p + 2, '%');
}

/* One of the common flags: its name, the two patterns, the field. */
enum TpField { TP_POLL, TP_WRAP, TP_POST };
// The patterns and values are passed on to VNXGetTwoStateFlag; field says which member of the SDP
// receives the result.
struct TwoStateFlag {
    const char *name;
    const char *yes;
    const char *no;
    int32_t yesValue;
    int32_t noValue;
    TpField field;
};
constexpr TwoStateFlag tp_two_state[] = {
    {"Poll.flag", ": *Yes", ": *No", 1, 0, TP_POLL},
    {"Wrap.flag", ": *yes", ": *no", 1, 0, TP_WRAP},
    {"PostType.flag", ": *Object", ": *Rect", 1, 0, TP_POST},
};

// Object types whose string is read as a flag setting. Other objects in a flag area take a fixed
// default instead, see VNXGetFlagsFromTemplate.
bool tp_is_text(VOhandle ob)
{
    int t = VOobType(ob);
    return t == VO_TEXT || t == VO_VTEXT || t == VO_SFTEXT || t == VO_SUBDRAWING;
}

bool tp_matches(VOhandle flag, const char *pattern)
{
    const char *s = VNXGetString(flag);
    return s && VIpatmatch(s, pattern, 1) == 1;
}

// Zeroes the field as well, so releasing it twice does not drop a second reference.
void tp_release(VOhandle &field)
{
    if (field)
        VOobDereference(field);
    field = 0;
}

} // namespace

QN_BEGIN_DECLS

VOhandle VNXGetObsInBounds(VOhandle drawing, const double *box)
{
    // The result is a new deque that the caller must dereference. It is 0 only for missing
    // arguments when the deque can be created; an area with nothing in it gives an empty deque.
    if (!drawing || !box)
        return 0;
    VOhandle dq = VOdqCreate(0);
    // Sorted in a copy, because VOuVpSort works in place and the caller's box is const.
    double b[4] = {box[0], box[1], box[2], box[3]};
    VOuVpSort(b);
    InBounds w = {b, dq};
    VOdrTraverse(drawing, tp_collect, reinterpret_cast<intptr_t>(&w));
    return dq;
}

VOhandle VNXGetNamedObject(VOhandle drawing, const char *name, VOhandle deque)
{
    if (!drawing || !name)
        return 0;
    VOhandle ob = VOdrGetNamedObject(drawing, name);
    // A name alone is not enough: an object of that name outside the area, and so not in the
    // deque, gives 0. So does a null deque.
    return ob && deque && VOdqHasEntry(deque, (intptr_t)ob) ? ob : 0;
}

// Works in two passes: names are bound to the objects inside the area first, then each object
// found is cloned, collected or put with the unbound rest. The collection, when asked for, is a
// new deque that the caller must release.
void VNXExtractObjects(VOhandle templ, const char *area, VNXtod *list, VOhandle *collection)
{
    if (!list)
        return;
    // Cleared before anything can return early, so a caller may test its results even when the
    // template or the area is missing.
    for (VNXtod *d = list; d->name; d++)
        if (d->result)
            *d->result = 0;
    VOhandle areaOb = templ && area ? VOdrGetNamedObject(templ, area) : 0;
    if (!areaOb) {
        if (collection)
            *collection = 0;
        return;
    }
    double box[4], offsets[4];
    VOobBox(areaOb, box, offsets);
    VOhandle found = VNXGetObsInBounds(templ, box);
    if (collection)
        *collection = VOdqCreate(0);
    for (VNXtod *d = list; d->name; d++) {
        if (!d->result)
            continue;
        if (!tp_is_pattern(d->name)) {
            *d->result = VNXGetNamedObject(templ, d->name, found);
            continue;
        }
        VOhandle previous = 0;
        // Parts are numbered from 1 and the first gap ends the search: with parts 1, 2 and 4
        // present, just 1 and 2 are bound.
        for (int32_t k = 1; k < 100000; k++) {
            char name[256];
            // A result as long as the buffer means the name was cut, and a cut name could match
            // the wrong object.
            if (std::snprintf(name, sizeof name, d->name, k) >= (int)sizeof name)
                break;
            VOhandle ob = VNXGetNamedObject(templ, name, found);
            if (!ob || ob == previous)
                break;
            // Made at the first hit, so the result stays 0 when no numbered part exists.
            if (!*d->result)
                *d->result = VOdqCreate(0);
            VOdqAdd(*d->result, 't', (intptr_t)ob);
            previous = ob;
        }
    }
    int32_t n = VOdqSize(found);
    for (int32_t i = 1; i <= n; i++) {
        VOhandle ob = (VOhandle)VOdqGetEntry(found, i);
        VNXtod *d = tp_binder(list, ob);
        // Objects that no descriptor names go to the collection as they are, so the caller can
        // still draw the plain parts of the area.
        if (!d) {
            if (collection && *collection)
                VOdqAdd(*collection, 't', (intptr_t)ob);
            continue;
        }
        if (d->clone) {
            VOhandle old = *d->result;
            *d->result = VOobReference(VOobClone(ob));
            if (old && VOobType(old) == VO_DEQUE)
                VOdqDereference(old);
        }
        // For numbered parts the result is the deque, and this point is reached once per part. The
        // entry test keeps three parts from adding the same deque three times.
        if (collection && *collection && d->collect &&
            !VOdqHasEntry(*collection, (intptr_t)*d->result))
            VOdqAdd(*collection, 't', (intptr_t)*d->result);
    }
    VOdqDereference(found);
}

// Counterpart of VNXExtractObjects for cloned entries. Results without the clone flag are left
// alone. Released results become 0, so a second call does nothing to them.
void VNXCleanupTod(VNXtod *list)
{
    if (!list)
        return;
    for (VNXtod *d = list; d->name; d++)
        if (d->clone && d->result && *d->result)
            tp_release(*d->result);
}

int32_t VNXGetTwoStateFlag(VOhandle flag, const char *yes, const char *no, int32_t yesValue,
                           int32_t noValue, int32_t absentValue)
{
    if (!flag)
        return absentValue;
    // The two default patterns go together: a null yes also replaces a no pattern that was given.
    if (!yes) {
        yes = ": *Yes";
        no = ": *No";
    }
    // yes is tried first, so a string that fits both patterns counts as yes.
    if (tp_matches(flag, yes))
        return yesValue;
    // Without a no pattern, whatever does not match yes gives noValue. With one, a string that
    // fits neither gives absentValue.
    if (!no || tp_matches(flag, no))
        return noValue;
    return absentValue;
}

// A missing flag or class word passes the check. With a flag present, its string must match the
// class word, since the null no pattern turns any mismatch into 0.
int32_t VNXCheckTemplateType(VOhandle flag, const char *classWord)
{
    if (!flag || !classWord)
        return 1;
    char pattern[128];
    std::snprintf(pattern, sizeof pattern, ": *%s", classWord);
    return VNXGetTwoStateFlag(flag, pattern, nullptr, 1, 0, 1);
}

void VNXGetFlagsFromTemplate(VOhandle templ, SDP *part)
{
    if (!part)
        return;
    VOhandle post = 0, poll = 0, echo = 0, space = 0, status = 0, type = 0, wrap = 0;
    // The results go to the locals above. No entry asks for a clone, so nothing has to be released
    // at the end.
    VNXtod list[] = {
        {"PostType.flag", &post, 0, 0}, {"Poll.flag", &poll, 0, 0},     {"Echo.flag", &echo, 0, 0},
        {"Space.flag", &space, 0, 0},   {"Status.flag", &status, 0, 0}, {"VNtype.flag", &type, 0, 0},
        {"Wrap.flag", &wrap, 0, 0},     {nullptr, nullptr, 0, 0},
    };
    // With no template or no such area the locals stay 0 and the part keeps the settings it had.
    VNXExtractObjects(templ, "Flags.area", list, nullptr);
    for (const TwoStateFlag &f : tp_two_state) {
        VOhandle ob = f.field == TP_POLL ? poll : f.field == TP_WRAP ? wrap : post;
        if (!ob)
            continue;
        int32_t v;
        if (tp_is_text(ob))
            v = VNXGetTwoStateFlag(ob, f.yes, f.no, f.yesValue, f.noValue, -1);
        else
            v = f.field == TP_WRAP ? 1 : -1;    /* the default ": yes" of a wrap flag */
        // -1 stands for "no clear answer" and leaves the field as it was.
        if (v < 0)
            continue;
        if (f.field == TP_POLL)
            part->poll = (uint8_t)v;
        else if (f.field == TP_WRAP)
            part->wrap = (uint8_t)v;
        else
            part->postByObject = v;
    }
    if (echo && tp_is_text(echo)) {
        /* outline, fill, style per value */
        static const struct { const char *pattern; uint8_t outline, fill, style; } echoes[] = {
            {": *Fill", 0, 1, 1}, {": *None", 0, 0, 0}, {": *Border", 1, 0, 1}};
        // The first matching pattern sets the three echo fields together; text that matches none
        // leaves them unchanged.
        for (const auto &e : echoes)
            if (tp_matches(echo, e.pattern)) {
                part->echoOutline = e.outline;
                part->echoFill = e.fill;
                part->echoStyle = e.style;
                break;
            }
    }
    if (space) {
        // The sense is reversed: "yes" gives keepOnLeave 0 and "no" gives 1, as does an object
        // that is not text.
        int32_t v = tp_is_text(space) ? VNXGetTwoStateFlag(space, ": *yes", ": *no", 0, 1, -1) : 1;
        if (v >= 0)
            part->keepOnLeave = (uint8_t)v;
    }
    // Must follow the space flag, because a status of yes overrides it: with both flags at "yes",
    // keepOnLeave is first 0 and ends as 1. A status of no leaves keepOnLeave alone.
    if (status) {
        int32_t v = tp_is_text(status) ? VNXGetTwoStateFlag(status, ": *yes", ": *no", 1, 0, -1) : 0;
        if (v == 1) {
            part->status = 1;
            part->keepOnLeave = 1;
        } else if (v == 0) {
            part->status = 0;
        }
    }
}

// Wipes the part without releasing anything it points to, so it is meant for a part that owns
// nothing yet.
void VNXInitialize(SDP *part)
{
    if (part)
        std::memset(part, 0, sizeof(SDP));
}

// Sets the defaults that VNXGetFlagsFromTemplate may then override, so it has to run first.
// Handles are zeroed and not released; what they refer to must be dealt with beforehand.
void VNXInitializeSDP(SDP *part)
{
    if (!part)
        return;
    part->collapsed = 0;
    part->eraseColor = 0;
    part->refTransform = 0;
    part->embedded = 0;
    part->itemInstances = 0;
    part->itemAreas = 0;
    part->postByObject = 0;
    part->templatePresent = 0;
    part->poll = 0;
    part->echoOutline = part->echoFill = part->echoStyle = 0;
    part->keepOnLeave = part->status = part->wrap = 0;
    part->nativeLayout = 0;
    part->caption = 0;
    // These four settings are on by default, unlike the ones cleared above.
    part->leftToRight = 1;
    part->newFirst = 1;
    part->buttonNewState = 1;
    part->editSetting = 1;
}

// Resets the value side of the same structure. The buffer pointers are set to null without being
// freed, so buffers from an earlier set-up must be gone by then.
void VNXInitializeVDP(SDP *part)
{
    if (!part)
        return;
    part->shownValue = 0.0;
    part->noneValue = 0.0;
    part->newX = part->newY = part->shownX = part->shownY = part->resetX = part->resetY = 0.0;
    part->savedValues = part->shownValues = part->newValues = part->prevValues = nullptr;
    part->allocVarCount = 0;
    part->incoming = nullptr;
    part->incomingSize = 0;
    part->editBuffer = nullptr;
    part->editSize = 0;
    part->beforeEdit = nullptr;
    part->firstShown = 1;
    part->startFirst = 1;
    part->buttonShownState = 1;
}

// Zeroes the handles so that the releases in VNXFillGDP and VNXCleanupGDP do not act on leftover
// memory; it must run before either of them.
void VNXInitializeGDP(GDP *part)
{
    if (!part)
        return;
    part->raster = 0;
    part->fore = part->back = part->screenFore = part->screenBack = 0;
    part->lastResult = 0;
    part->scrollReport = 0;
    part->secondFlag = 0;
    part->ctx.viewport = 0;
}

// Frees the saved raster and gives back the four colour references that VNXFillGDP took. The
// structure itself stays, and as its fields are zeroed a repeated call is harmless.
void VNXCleanupGDP(GDP *part)
{
    if (!part)
        return;
    if (part->raster)
        GRrasfree(part->raster);
    part->raster = 0;
    tp_release(part->fore);
    tp_release(part->back);
    tp_release(part->screenFore);
    tp_release(part->screenBack);
}

// Computes the boxes, context, colours and parent link for one drawing of the object. Returns 0 if
// a part is missing or the object lies outside the clip; 1 means the part is complete.
int32_t VNXFillGDP(VOhandle ob, VOevalCtx *ctx)
{
    InputObject *o = in_get(ob);
    if (!o || !o->gdp || !ctx)
        return 0;
    GDP *g = o->gdp;
    double a[2], b[2], ap[2], bp[2];
    VOptXfGet(o->p1, ctx->transform, a);
    VOptXfGet(o->p2, ctx->transform, b);
    double screen[4] = {a[0], a[1], b[0], b[1]};
    // The two corner points may be given in any order: (90, 10) and (20, 60) become 20, 10, 90,
    // 60.
    VOuVpSort(screen);
    std::memcpy(g->screenBox, screen, sizeof screen);
    // Reuses a and b for the untransformed world coordinates; the pixel results are not needed.
    VOptGet(o->p1, a, ap);
    VOptGet(o->p2, b, bp);
    double drawing[4] = {a[0], a[1], b[0], b[1]};
    VOuVpSort(drawing);
    std::memcpy(g->drawBox, drawing, sizeof drawing);
    std::memcpy(g->visibleBox, screen, sizeof screen);
    // An object clipped away entirely stops here, with the boxes already updated but the context
    // and colours still those of the last fill.
    if (ctx->clip && GXcliprect(g->visibleBox, ctx->clip) == 0)
        return 0;
    std::memcpy(g->echoBox, screen, sizeof screen);
    g->ctx = *ctx;
    if (ctx->clip) {
        std::memcpy(g->ctxClip, ctx->clip, sizeof g->ctxClip);
        // The copied context still points to the caller's rectangle, so the pointer is turned to
        // the part's own copy, which lives as long as the part.
        g->ctx.clip = g->ctxClip;
    }
    VOhandle templ = o->technique ? VOitGetTemplate(o->technique) : 0;
    // Besides 0, two marker values mean "no colour" and must not be referenced. The order tried is
    // the object's own colour, then the template's, then the current default.
    auto usable = [](VOhandle c) { return c != 0 && c != VO_NO_COLOR && c != VO_UNSET_COLOR; };
    VOhandle fore = o->fore;
    if (!usable(fore) && templ)
        fore = VOdrForecolor(templ, VO_UNSET_COLOR);
    if (!usable(fore))
        fore = VOcoForeSet(0);
    VOhandle back = o->back;
    if (!usable(back) && templ)
        back = VOdrBackcolor(templ, VO_UNSET_COLOR);
    if (!usable(back))
        back = VOcoBackSet(0);
    // The part can be filled more than once, so the references of the previous fill are given back
    // before new ones are stored.
    tp_release(g->fore);
    tp_release(g->back);
    g->fore = fore ? VOobReference(fore) : 0;
    g->back = back ? VOobReference(back) : 0;
    g->foreIndex = g->fore ? VOcoIndex(g->fore) : 0;
    g->backIndex = g->back ? VOcoIndex(g->back) : 0;
    tp_release(g->screenFore);
    tp_release(g->screenBack);
    VOhandle sf = VOscForecolor(0), sb = VOscBackcolor(0);
    g->screenFore = sf ? VOobReference(sf) : 0;
    g->screenBack = sb ? VOobReference(sb) : 0;
    g->raster = 0;
    // An enclosing object sets vnx_embedding around the set-up of its items. The test against ob
    // keeps an object from becoming its own parent.
    if (vnx_embedding.parent && vnx_embedding.parent != ob) {
        g->parent = vnx_embedding.parent;
        g->message.label = vnx_embedding.label;
        g->message.index = vnx_embedding.index;
        g->message.own = vnx_embedding.value;
    } else {
        g->parent = 0;
        g->message.own = 0;
    }
    // Children left from an earlier set-up are deleted, so that the new one starts with none.
    if (g->children)
        VNXDeleteAllChildren(ob);
    g->children = 0;
    return 1;
}

QN_END_DECLS
