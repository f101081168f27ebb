/* The evaluation protocol: a viewport builds the evaluation context (the
 * drawing-to-screen transform, the clip box, the obscuring list), runs its
 * background, grid and frame passes around the drawing pass by mode, and
 * hands the mode down through the drawing to every object. Also the mode
 * sequences that drawports issue and the partial re-evaluation. */
#include <cstring>
#include <vector>
#include "qn_color.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_viewport.h"
#include "view_internal.h"

namespace {

/* The list for an update rectangle that misses the viewport: its first
 * box is the clip box itself, so every object is culled; room for one
 * more box that the background pass may append. */
double static_box[4];
double *static_list[3];

// ctx.clip points into this same record's clip array, so a Context is filled in place through a
// reference; a copy would still point at the first one's array.
struct Context {
    VOevalCtx ctx;
    double clip[4];
    double **list;  /* the viewport's obscuring list; null when absent */
    bool reaches;
};

bool is_bounds(int32_t mode)
{
    return mode == 6 || mode == 15 || mode == 16;
}

/* Recomputes the visible flag when the viewport order changed. */
void vp_visibility(Viewport *v, VOhandle vp, const double *rect)
{
    // While the two versions agree the stored flag stands and rect is not looked at.
    if ((uint32_t)sc_version(v->screen, 0) == v->version)
        return;
    v->visible = 1;
    double **list = VOvpObsvpGet(vp);
    double bounds[4];
    vp_drawing_bounds(v, bounds);
    // Touching edges count as meeting: bounds 0..10 and rect 10..20 pass, since 10 >= 10. The
    // negated form also makes a NaN coordinate a miss.
    if (rect && !(bounds[2] >= rect[0] && bounds[0] <= rect[2] && bounds[3] >= rect[1] &&
                  bounds[1] <= rect[3]))
        v->visible = 0;
    if (!VOuVpVisible(bounds, v->inner, list))
        v->visible = 0;
}

void vp_build(Viewport *v, VOhandle vp, bool boundsMode, const double *rect, Context &c)
{
    // The flag outlives this call, so only a bounds mode's rect may clear it; the rect of a
    // partial redraw just narrows the clip box below.
    vp_visibility(v, vp, boundsMode ? rect : nullptr);
    if (boundsMode)
        v->boundsKnown = 1;
    std::memcpy(c.clip, v->inner, sizeof c.clip);
    c.reaches = true;
    if (rect) {
        double cut[4];
        // On a miss the clip box stays the whole inner box. With inner 0,0,100,100 and rect
        // 200,200,300,300 the static list below then covers exactly 0,0,100,100.
        c.reaches = VOuVpIntersect(c.clip, rect, cut) != 0;
        if (c.reaches)
            std::memcpy(c.clip, cut, sizeof cut);
    }
    c.ctx.transform = v->xf[2];
    c.ctx.clip = c.clip;
    c.ctx.reserved = 0;
    c.ctx.viewport = vp;
    c.ctx.flags = 8;
    // With bit 2 set, VOobEval in modes 2 and 17 looks for a changed variable in an object's
    // foreground colour and, on finding one, evaluates the object in mode 3 instead.
    if (vo_config_flag("QNPRE80_COLORDYN", false))
        c.ctx.flags |= 2;
    if (!vo_config_flag("QNAVOID_INV_UPDATE", false))
        c.ctx.flags |= 4;
    /* Null when more than 300 viewports lie in front, even if a list was
     * built before they came: the viewport then draws as if nothing hid it. */
    c.list = VOvpObsvpGet(vp);
    // The real list is also kept in c.list, because the grid and frame passes take it even when
    // the static list replaces it here.
    c.ctx.obscure = c.list;
    if (rect && !c.reaches) {
        std::memcpy(static_box, c.clip, sizeof static_box);
        static_list[0] = static_box;
        // Ends the list after the first box and drops whatever an earlier pass appended in this
        // shared array.
        static_list[1] = nullptr;
        c.ctx.obscure = static_list;
    }
}

/* The modes evaluated instead of mode for an invisible viewport, ended by
 * 0; an empty list evaluates nothing. */
const int32_t *invisible_modes(int32_t mode, int32_t *own)
{
    static const int32_t none[] = {0};
    static const int32_t m19[] = {19, 0};
    static const int32_t m15[] = {6, 8, 9, 10, 19, 0};
    static const int32_t m16[] = {6, 19, 0};
    static const int32_t m17[] = {9, 10, 19, 0};
    switch (mode) {
    case 1: case 4: case 13: case 14: return none;
    case 2: case 3: return m19;
    case 15: return m15;
    case 16: return m16;
    case 17: return m17;
    }
    // A mode without a table passes through unchanged, as 12 gives {12, 0}. The caller supplies
    // the two-element buffer and must keep it alive while it walks the list.
    own[0] = mode;
    own[1] = 0;
    return own;
}

/* Which passes a mode runs on a visible viewport. */
struct Passes {
    bool white, repair, grid, frame;
};

Passes passes_of(int32_t mode)
{
    switch (mode) {
    case 1: case 3: case 4: case 13: case 15: case 16:
        return {true, true, true, true};
    case 2: case 5: case 14: case 17:
        return {true, true, false, false};
    case 6:
        return {true, false, false, false};
    }
    // Other modes, such as 8 and 12, only go down through the drawing.
    return {false, false, false, false};
}

void repair(VOhandle vp)
{
    if (VO_services.dyRepairObjects)
        VO_services.dyRepairObjects(vp);
}

/* The target's position in a container (a deque, or a sub-drawing's
 * drawing deque), 0 when absent or no container. */
VOhandle container_deque(VOhandle c)
{
    int t = vo_type(c);
    if (t == VO_DEQUE)
        return c;
    if (t == VO_SUBDRAWING && VO_services.sdValid && VO_services.sdDrGet &&
        VO_services.sdValid(c))
        return VOdrGetObjectDeque(VO_services.sdDrGet(c));
    return 0;
}

// Depth-first search that leaves in chain the containers leading to ob, outermost first. If dq
// holds D, D holds S and S holds ob, the chain is {D, S}; if dq itself holds ob, it stays empty.
bool find_chain(VOhandle dq, VOhandle ob, std::vector<VOhandle> &chain, int depth)
{
    // Stops the recursion when a container holds itself, directly or through others.
    if (depth > 100)
        return false;
    for (int32_t i = 1; i <= VOdqSize(dq); i++) {
        VOhandle e = (VOhandle)VOdqGetEntry(dq, i);
        if (e == ob)
            return true;
        VOhandle inner = container_deque(e);
        if (!inner)
            continue;
        chain.push_back(e);
        if (find_chain(inner, ob, chain, depth + 1))
            return true;
        chain.pop_back();
    }
    return false;
}

struct ExceptWalk {
    VOhandle drawing;
    int32_t mode;
    VOevalCtx *ctx;
    VOhandle ob;
    // -1 evaluates the members before ob, 1 those after it, 0 all but ob.
    int32_t how;
    const std::vector<VOhandle> *chain;
};

// Evaluates one member with the clip box cut down to its recorded display box, and skips it when
// the two do not meet. A member without a recorded box gets the full clip box.
void eval_member(const ExceptWalk &w, VOhandle m, bool top)
{
    double *box = VOobGetBoxDspEnv(m);
    if (!box || !w.ctx->clip) {
        VOdrEvalObject(w.drawing, m, w.mode, w.ctx, nullptr, top ? 1 : 0);
        return;
    }
    double cut[4];
    if (!VOuVpIntersect(box, w.ctx->clip, cut))
        return;
    double *saved = w.ctx->clip;
    w.ctx->clip = cut;
    VOdrEvalObject(w.drawing, m, w.mode, w.ctx, nullptr, top ? 1 : 0);
    // cut is local to this call, so the context must get its old pointer back before returning.
    w.ctx->clip = saved;
}

// Walks dq, where t is the 1-based position of ob or of the container leading to it. That
// container is opened, not evaluated whole. With [A, D, B] and D = [x, ob, y], how 0 evaluates A,
// x, y, B; how -1 gives A, x; how 1 gives y, B.
void except_walk(const ExceptWalk &w, VOhandle dq, int32_t t, size_t level, bool top)
{
    const std::vector<VOhandle> &chain = *w.chain;
    for (int32_t i = 1; i <= VOdqSize(dq); i++) {
        VOhandle m = (VOhandle)VOdqGetEntry(dq, i);
        if (level < chain.size() && i == t) {
            VOhandle target = level + 1 < chain.size() ? chain[level + 1] : w.ob;
            VOhandle inner = container_deque(chain[level]);
            int32_t pos = inner ? VOdqHasEntry(inner, (intptr_t)target) : 0;
            if (pos)
                except_walk(w, inner, pos, level + 1, false);
            continue;
        }
        if (w.how == -1 && i >= t)
            return;
        if ((w.how == 1 && i <= t) || (w.how == 0 && i == t))
            continue;
        eval_member(w, m, top);
    }
}

} // namespace

QN_BEGIN_DECLS

int32_t VOvpEval(VOhandle vp, int32_t mode, double *rect, VOgenericFn fn)
{
    Viewport *v = vp_get(vp);
    if (!v)
        return 0;
    // The overlap test in vp_visibility takes rect[0] and rect[1] as the low corner, so sorting
    // comes first.
    VOuVpSort(rect);
    bool bounds = is_bounds(mode);
    // Must precede vp_build, which copies the viewport's inner box into the clip box.
    if (bounds && rect)
        VOvpResize(vp, rect);
    // Makes the next VOvpRedrawWithBg run mode 6 before it draws.
    if (mode == 12)
        v->boundsKnown = 0;
    Context c;
    vp_build(v, vp, bounds, rect, c);
    if (!v->visible) {
        int32_t own[2];
        int32_t r = 0;
        // The result is that of the last mode run, or 0 for an empty list.
        for (const int32_t *m = invisible_modes(mode, own); *m; m++)
            r = VOobEval(v->drawing, *m, &c.ctx, fn);
        return r;
    }
    Passes p = passes_of(mode);
    VOhandle previous = 0;
    bool white = p.white || bounds;
    if (white)
        previous = VOcoForeSet(vp_white());
    // The background goes down before the objects; grid and frame follow them and end up on top.
    if (mode == 13 || mode == 14)
        vp_background_pass(v, c.ctx.clip, c.ctx.obscure, mode == 14);
    int32_t r = VOobEval(v->drawing, mode, &c.ctx, fn);
    if (p.repair)
        repair(vp);
    if (p.grid && v->grid) {
        double clip[4];
        std::memcpy(clip, c.clip, sizeof clip);
        vp_grid_pass(v, clip, c.list);
    }
    if (p.frame && v->frame)
        vp_frame_pass(v, v->outer, rect, c.list);
    if (white)
        VOcoForeSet(previous);
    return r;
}

int32_t VOvpFastEvalObject(VOhandle vp, VOhandle ob, int32_t mode, double *rect, VOgenericFn fn,
                           int32_t direct)
{
    Viewport *v = vp_get(vp);
    if (!v || !v->drawing)
        return 0;
    VOuVpSort(rect);
    // A single object's bounds are evaluated against the whole viewport, and the viewport is not
    // resized.
    if (is_bounds(mode))
        rect = nullptr;
    Context c;
    // Passing false leaves boundsKnown alone: one object's bounds do not stand for the whole
    // drawing's.
    vp_build(v, vp, false, rect, c);
    if (!v->visible) {
        int32_t own[2];
        int32_t r = 0;
        for (const int32_t *m = invisible_modes(mode, own); *m; m++)
            r = VOdrEvalObject(v->drawing, ob, *m, &c.ctx, fn, direct);
        return r;
    }
    int32_t r = VOdrEvalObject(v->drawing, ob, mode, &c.ctx, fn, direct);
    if (mode == 2 || mode == 3 || mode == 15 || mode == 16 || mode == 17)
        repair(vp);
    return r;
}

int32_t VOvpEvalObject(VOhandle vp, VOhandle ob, int32_t mode, double *rect, VOgenericFn fn)
{
    return VOvpFastEvalObject(vp, ob, mode, rect, fn, 0);
}

// Returns 1 after a walk and 0 when nothing can be drawn. If ob is nowhere in the drawing,
// everything is evaluated and that result is returned.
int32_t VOvpEvalExcept(VOhandle vp, int32_t mode, double *rect, VOhandle ob, int32_t how)
{
    Viewport *v = vp_get(vp);
    if (!v || !v->drawing || !rect)
        return 0;
    VOuVpSort(rect);
    Context c;
    vp_build(v, vp, false, rect, c);
    if (!v->visible || !c.reaches)
        return 0;
    VOhandle dq = VOdrGetObjectDeque(v->drawing);
    std::vector<VOhandle> chain;
    int32_t t = VOdqHasEntry(dq, (intptr_t)ob);
    if (!t) {
        if (!find_chain(dq, ob, chain, 0))
            return VOobEval(v->drawing, mode, &c.ctx, nullptr);
        t = VOdqHasEntry(dq, (intptr_t)chain[0]);
    }
    ExceptWalk w = {v->drawing, mode, &c.ctx, ob, how, &chain};
    except_walk(w, dq, t, 0, true);
    return 1;
}

int32_t VOvpDraw(VOhandle vp)
{
    Viewport *v = vp_get(vp);
    if (!v)
        return 0;
    VOvpEval(vp, 6, nullptr, nullptr);
    VOvpEval(vp, 8, nullptr, nullptr);
    VOvpEval(vp, 13, nullptr, nullptr);
    VOvpEval(vp, 3, nullptr, nullptr);
    // Redraws do nothing until this is set.
    v->drawn = 1;
    return v->drawn;
}

int32_t VOvpRedrawWithBg(VOhandle vp, double *rect, int32_t bg)
{
    Viewport *v = vp_get(vp);
    if (!v || !v->drawn)
        return 0;
    if (!v->boundsKnown)
        VOvpEval(vp, 6, nullptr, nullptr);
    if (bg)
        VOvpEval(vp, 13, rect, nullptr);
    return VOvpEval(vp, 3, rect, nullptr);
}

int32_t VOvpRedraw(VOhandle vp, double *rect)
{
    return VOvpRedrawWithBg(vp, rect, 1);
}

int32_t VOvpDrawBackground(VOhandle vp, double *rect)
{
    return VOvpEval(vp, 13, rect, nullptr);
}

int32_t VOvpEraseBg(VOhandle vp)
{
    return VOvpEval(vp, 14, nullptr, nullptr);
}

int32_t VOvpErase(VOhandle vp)
{
    // Mode 12 comes last because VOobEval discards recorded display boxes in that mode.
    VOvpEval(vp, 14, nullptr, nullptr);
    return VOvpEval(vp, 12, nullptr, nullptr);
}

int32_t VOvpDrawObject(VOhandle vp, VOhandle ob, VOgenericFn fn)
{
    VOvpEvalObject(vp, ob, 6, nullptr, nullptr);
    VOvpEvalObject(vp, ob, 8, nullptr, nullptr);
    // Only this step uses fn; the two before it run the object's own evaluation. A non-null fn
    // also bypasses the clip decision in VOobEval.
    return VOvpEvalObject(vp, ob, 3, nullptr, fn);
}

int32_t VOvpRedrawObject(VOhandle vp, VOhandle ob, double *rect, VOgenericFn fn)
{
    return VOvpEvalObject(vp, ob, 3, rect, fn);
}

int32_t VOvpEraseObject(VOhandle vp, VOhandle ob, VOgenericFn fn)
{
    return VOvpEvalObject(vp, ob, 5, nullptr, fn);
}

void VOvpUpdateVis(VOhandle vp)
{
    // Without a rect only the viewports in front can hide this one.
    if (Viewport *v = vp_get(vp))
        vp_visibility(v, vp, nullptr);
}

uint8_t VOvpInitialDraw(VOhandle vp, const uint8_t *flag)
{
    Viewport *v = vp_get(vp);
    if (!v)
        return 0;
    // A null flag just queries. Storing 1 enables redraws without a VOvpDraw, and 0 blocks them
    // again.
    if (flag)
        v->drawn = *flag;
    return v->drawn;
}

QN_END_DECLS
