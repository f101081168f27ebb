/* Evaluation of objects with dynamics, reached from VOobEval through the
 * object model's seams: pending marks, change test, the seven erase methods,
 * redraw through the type's own Eval, and the restore of the initial state. */
#include "dyeval_internal.h"
#include <cmath>
#include <cstring>
#include "qn_color.h"
#include "qn_error.h"
#include "qn_graphics.h"
#include "qn_grclip.h"
#include "qn_memory.h"
#include "qn_objutil.h"
#include "qn_point.h"
#include "qn_prim.h"
#include "qn_string.h"
#include "qn_subdrawing.h"
#include "qn_threshold.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"
#include "qn_viewport.h"
#include "qnkit/objects/objects_internal.h"
#include "runtime_internal.h"
#include "threshold_internal.h"

DyHints dy_hints = {nullptr, nullptr, 0, 0, 0};

namespace {

/* The object whose own evaluation Eval::own is asking VOobEval for, and
 * its dynamic object: dy_dispatch answers that call at once, without
 * looking the dynamic object up again. Set only for the one call and only
 * while the dynamic object found for the object and its evaluating state
 * are known to stand (the links serial has not moved since they were
 * found); taken by the first dispatch of the object. */
struct OwnCall {
    VOhandle ob = 0;
    VOhandle dyn = 0;
};
OwnCall own_call;

int32_t change_test(DyObject *d, DyState *st, VOhandle ob, bool *compared);

constexpr uint32_t PREP_MARKS = DY_S_PREP8 | DY_S_PREP9 | DY_S_PREP10;

/* Object types that take their preparation marks in their own Eval. */
bool takes_marks(int type)
{
    return type == VO_SUBDRAWING || type == 40;
}

int32_t sd_dynamic_flag(VOhandle ob)
{
    return VOsdGetDynamicFlag(ob);
}

bool has_kind(const DyObject *d, int kind)
{
    for (const DyAction *a = d->actions; a; a = a->next)
        if (a->kind == kind)
            return true;
    return false;
}

/* The text of a text variable: its base, once more indirect unless the
 * descriptor reads its data directly. */
const char *variable_text(VDP *vdp)
{
    void *base = VGvdbase(vdp);
    if (!base)
        return nullptr;
    if (VGvd_accmode(vdp) != 0)
        return *static_cast<char **>(base);
    return static_cast<const char *>(base);
}

/* One evaluation of a dynamic object for one attached object. */
struct Eval {
    DyObject *d;
    DyState *st;
    VOhandle dyn;
    VOhandle ob;
    VOevalCtx *ctx;
    VOgenericFn fn;
    /* Set by dy_dispatch: dyn is the dynamic object in the object's slot,
     * found when the links serial was this. */
    bool viaSlot = false;
    uint32_t serial = 0;

    uint32_t ctxFlags() const
    {
        return ctx ? ctx->flags : 0;
    }
    /* type: the object's type when the caller has just found it and ran
     * nothing since that could change it, else 0 (found here). */
    int32_t own(int32_t mode, int type = 0)
    {
        if (!dy_shortcuts || !viaSlot || serial != dy_links_serial ||
            !(st->flags & DY_S_EVALUATING))
            return VOobEval(ob, mode, ctx, fn);
        OwnCall outer = own_call;
        /* The rest of VOobEval at once; no dispatch is pending meanwhile,
         * as after the dispatch took the call. */
        own_call.ob = 0;
        int32_t r = vo_ob_eval_own_typed(ob, type ? type : vo_type(ob), mode, ctx, fn, dyn);
        if (r == vo_eval_own_not_done) {
            own_call = {ob, dyn};
            r = VOobEval(ob, mode, ctx, fn);
        }
        own_call = outer;
        return r;
    }
    /* What the update path found before the dynamic draw (valid): whether
     * the change test compared every value, and whether the object was
     * visible, both after the moment since. When nothing since can have
     * changed them (quiet), the update takes the tables' selections as
     * they stand and the visibility is not asked again. */
    struct Known {
        bool valid;
        bool compared;
        bool shownBefore;
        DyQuiet since;      /* taken before the test */
    };

    /* Quiet, quiet_kind() and dy_quiet_since(known.since): whether
     * nothing that ran since the change test (the rest of the
     * test, the erase, the update) can have changed what the object's
     * visibility or its tables' selections depend on. Only library code
     * of the dynamics and of drawing ran: no access function of the
     * caller's was called (every read went through the library's own), no
     * error was reported (an error handler of the caller's may do
     * anything), no function of the caller's evaluates the object, the
     * object's own evaluation only draws it and the erase evaluates no
     * other object. That code changes no variable, no slot of the object
     * but its visibility mask (Visible action) and blink data (Blink
     * action), and no threshold table but by selecting it anew; whatever
     * changes the links (bindings, ranges, entries, attachments) moves the
     * links serial. quiet_kind() is the part that only code of the
     * caller's could change (the shortcut switch, the erase method, the
     * object's type): while dy_quiet_since holds none ran, so the answer
     * found once in a dynamic draw stands for the rest of it. type is the
     * object's type as found at the start of the dynamic draw: where the
     * answer counts (dy_quiet_since holds) it is the type now. */
    bool quiet_kind(int type) const
    {
        return dy_shortcuts && !fn && d->eraseMethod != VO_DY_ERASE_REDRAWIMMEDIATE &&
               dy_drawn_only_type(type);
    }
    bool visible() const
    {
        return VOuIsVisible(ob) != 0;
    }

    /* Hands the pending marks to an object that takes them, else drops
     * them. */
    void flush()
    {
        if (!takes_marks(vo_type(ob))) {
            st->flags &= ~PREP_MARKS;
            return;
        }
        uint32_t evaluating = st->flags & DY_S_EVALUATING;
        st->flags |= DY_S_EVALUATING;
        static const struct { uint32_t mark; int32_t mode; } marks[] = {
            {DY_S_PREP8, 8}, {DY_S_PREP9, 9}, {DY_S_PREP10, 10}};
        for (const auto &m : marks)
            if (st->flags & m.mark) {
                own(m.mode);
                st->flags &= ~m.mark;
            }
        st->flags = (st->flags & ~DY_S_EVALUATING) | evaluating;
    }

    /* The object's screen box now: its display environment's, else its
     * transformed box widened by a pixel. */
    bool screen_box(double *box)
    {
        if (const double *env = VOobGetBoxDspEnv(ob)) {
            std::memcpy(box, env, 4 * sizeof(double));
            return true;
        }
        return ctx && VOobXformBoxPadded(ob, ctx->transform, box, 1) != 0;
    }

    void free_raster()
    {
        if (st->raster) {
            GRrasfree(st->raster);
            st->raster = 0;
        }
    }

    /* Saves the screen area under the box for erase method 2, unless the
     * raster saved already covers exactly that box. */
    void save_raster(double *box)
    {
        bool shown = VOuVpVisible(box, ctx ? ctx->clip : nullptr,
                                  ctx ? ctx->obscure : nullptr) != 0;
        VOuVpSort(box);
        GRpoint c1 = {0, 0}, c2 = {0, 0};
        GRg_viewport(&c1, &c2);
        double device[4] = {c1.x, c1.y, c2.x, c2.y};
        VOuVpSort(device);
        if (!GXcliprect(box, device))
            std::memcpy(box, device, sizeof device);
        if (st->raster && (st->flags & DY_S_BOX_KNOWN) &&
            std::memcmp(st->rasterBox, box, sizeof st->rasterBox) == 0)
            return;
        free_raster();
        if (!shown)
            return;
        GRflush();
        GRpoint corner = {box[0], box[1]};
        intptr_t raster = 0;
        int w = (int)std::trunc(std::fabs(box[2] - box[0]) + 1);
        int h = (int)std::trunc(std::fabs(box[3] - box[1]) + 1);
        if (GRrasget(&corner, w, h, &raster) && raster)
            st->raster = raster;
        std::memcpy(st->rasterBox, box, sizeof st->rasterBox);
    }

    /* The bookkeeping after a draw: 0 forgets the raster, 1 keeps all,
     * 2 records the box drawn (and the raster under it for method 2). */
    void after(int a)
    {
        if (a == 0) {
            free_raster();
            st->flags &= ~DY_S_BOX_KNOWN;
            return;
        }
        if (a != 2)
            return;
        double box[4];
        bool found = screen_box(box);
        if (found && d->eraseMethod == VO_DY_ERASE_RASTER)
            save_raster(box);
        st->flags |= DY_S_BOX_KNOWN;
        if (found) {
            std::memcpy(st->box, box, sizeof st->box);
            st->flags |= DY_S_BOX_VALID;
        } else {
            st->flags &= ~DY_S_BOX_VALID;
        }
    }

    void plain(int32_t mode, int a)
    {
        st->flags |= DY_S_EVALUATING;
        own(mode);
        after(a);
        st->flags &= ~DY_S_EVALUATING;
    }

    /* Draws in exclusive-or mode. */
    void xor_draw(int32_t mode)
    {
        int32_t previous = 2;
        GRget(V_DRAW_MODE, reinterpret_cast<intptr_t>(&previous), (intptr_t)0);
        GRset(V_DRAW_MODE, (intptr_t)1, (intptr_t)0);
        own(mode);
        GRset(V_DRAW_MODE, (intptr_t)previous, (intptr_t)0);
    }

    /* Erases the object in the current back colour (mode 5); type as for
     * own. */
    void erase_in_back(int type = 0)
    {
        VOhandle fore = VOcoForeSet(VOcoBackSet(0));
        own(5, type);
        VOcoForeSet(fore);
    }

    /* Takes the object off the screen by the erase method, at the box it
     * was last drawn in; type is the object's type, found just before. */
    void erase(int type)
    {
        int method = d->eraseMethod;
        if ((method == VO_DY_ERASE_REDRAWDELAYED || method == VO_DY_ERASE_REDRAWIMMEDIATE ||
             method == VO_DY_ERASE_BOX) &&
            type == VO_SUBDRAWING && sd_dynamic_flag(ob) == 2) {
            double box[4];
            if (ctx && VOobXformBoxPadded(ob, ctx->transform, box, 1)) {
                std::memcpy(st->box, box, sizeof st->box);
                st->flags |= DY_S_BOX_VALID;
            } else {
                st->flags &= ~DY_S_BOX_VALID;
            }
        }
        if (st->flags & DY_S_BOX_VALID) {
            switch (method) {
            case VO_DY_ERASE_REDRAWDELAYED:
                erase_in_back(type);
                VOUdyAddRepairRegion(ob, st->box);
                break;
            case VO_DY_ERASE_REDRAWIMMEDIATE: {
                erase_in_back(type);
                double box[4];
                std::memcpy(box, st->box, sizeof box);
                if (ctx)
                    VOvpEvalExcept(ctx->viewport, 4, box, ob, 0);
                break;
            }
            case VO_DY_ERASE_RASTER:
                if (st->raster) {
                    GRpoint corner = {st->rasterBox[0], st->rasterBox[1]};
                    GRrasdraw(st->raster, &corner);
                }
                break;
            case VO_DY_ERASE_OBJECT:
                if (d->eraseColor != VO_NO_COLOR) {
                    VOhandle fore = VOcoForeSet(d->eraseColor);
                    VOhandle back = VOcoBackSet(d->eraseColor);
                    own(5, type);
                    VOcoForeSet(fore);
                    VOcoBackSet(back);
                } else {
                    erase_in_back(type);
                }
                break;
            case VO_DY_ERASE_XOR:
                xor_draw(3);
                break;
            case VO_DY_ERASE_BOX: {
                VOhandle colour = d->eraseColor != VO_NO_COLOR ? d->eraseColor : VOcoBackSet(0);
                VOhandle fore = VOcoForeSet(colour);
                GRpoint p1 = {st->box[0], st->box[1]}, p2 = {st->box[2], st->box[3]};
                VOgRect(&p1, &p2, ctx ? ctx->clip : nullptr, ctx ? ctx->obscure : nullptr);
                VOcoForeSet(fore);
                break;
            }
            default:
                break;
            }
        }
        if ((method == VO_DY_ERASE_RASTER || method == VO_DY_ERASE_XOR ||
             method == VO_DY_ERASE_NONE || method == VO_DY_ERASE_BOX) &&
            type == VO_SUBDRAWING && has_kind(d, VO_DY_VISIBLE))
            own(18);
    }

    /* Erases when asked, recomputes when updating, and draws the object
     * anew by the erase method. */
    void dynamic_draw(int32_t mode, bool update, bool eraseFirst, int a,
                      const Known &known = {false, false, false, {0, 0, 0}})
    {
        st->flags |= DY_S_EVALUATING;
        /* The object's type, found once for the erase and the tests below
         * where they ask for it; after the update it is asked again unless
         * the moment since the change test is still quiet (no code of the
         * caller's ran, so the type is the one found here). */
        int type = eraseFirst || known.valid ? vo_type(ob) : 0;
        if (eraseFirst)
            erase(type);
        /* Asked once for both tests below; each still asks whether the
         * moment since the change test is quiet. */
        bool quietKind = known.valid && quiet_kind(type);
        if (update)
            dy_update_after_test(d, st, ob,
                                 known.compared && quietKind && dy_quiet_since(known.since)
                                     ? &known.since
                                     : nullptr);
        bool quietNow = quietKind && dy_quiet_since(known.since);
        bool same = quietNow && !(d->kinds & DY_K_SHOWING);
        bool shown = mode != 19 && (same ? known.shownBefore : visible());
        if (!quietNow)
            type = vo_type(ob);
        bool fresh = (st->flags & DY_S_NOT_DRAWN) || update;
        bool due = shown && d->eraseMethod != VO_DY_ERASE_RASTER && type != VO_SUBDRAWING;
        int32_t drawMode = 3;
        if (due) {
            drawMode = fresh ? 16 : 3;
            if (st->flags & DY_S_PREP10)
                st->flags &= ~PREP_MARKS;
        } else {
            if (fresh) {
                own(6);
                if (!shown && type == VO_SUBDRAWING)
                    own(18);
            }
            after(a);
            if ((st->flags & DY_S_PREP10) && (shown || (ctxFlags() & 4)))
                flush();
            /* What ran here may have been the caller's: the drawing below
             * finds the type anew. */
            type = 0;
        }
        if (shown) {
            bool queue = update && !(st->flags & DY_S_NOT_DRAWN);
            switch (d->eraseMethod) {
            case VO_DY_ERASE_REDRAWDELAYED:
                own(drawMode, type);
                if (due) {
                    after(a);
                    due = false;
                }
                if (queue && (st->flags & DY_S_BOX_VALID))
                    VOUdyAddRepairRegion(ob, st->box);
                break;
            case VO_DY_ERASE_XOR:
                xor_draw(drawMode);
                break;
            case VO_DY_ERASE_REDRAWIMMEDIATE:
                own(drawMode, type);
                if (due) {
                    after(a);
                    due = false;
                }
                if (queue && (st->flags & DY_S_BOX_VALID) && ctx) {
                    double box[4];
                    std::memcpy(box, st->box, sizeof box);
                    VOvpEvalExcept(ctx->viewport, 4, box, ob, 1);
                }
                break;
            default:
                own(drawMode, type);
                break;
            }
            if (due)
                after(a);
        } else {
            own(19);
        }
        st->flags &= ~(DY_S_NOT_DRAWN | DY_S_EVALUATING);
    }

    /* Modes 2, 3, 4 and 19: the change test and the redraw, for objects
     * marked by mode 10; the others are only drawn. */
    void update_path(int32_t mode)
    {
        if (!(st->flags & DY_S_PREP10)) {
            dynamic_draw(mode, false, false, (st->flags & DY_S_NOT_DRAWN) ? 2 : 1);
            return;
        }
        bool active = (ctxFlags() & 8) && !(st->flags & DY_S_OFF);
        Known known = {false, false, false, dy_quiet_now()};
        bool update = active && change_test(d, st, ob, &known.compared);
        bool shown = visible();
        if (!update && !(st->flags & DY_S_NOT_DRAWN)) {
            flush();
            plain(shown ? mode : 19, 1);
            return;
        }
        bool eraseFirst = mode != 19 && !(st->flags & DY_S_NOT_DRAWN) && shown;
        known.valid = true;
        known.shownBefore = shown;
        dynamic_draw(mode, update, eraseFirst, 2, known);
    }

    void run(int32_t mode)
    {
        switch (mode) {
        case 1:
            break;
        case 2: case 3: case 4: case 19:
            update_path(mode);
            break;
        case 5:
            if (!visible())
                break;
            flush();
            plain(5, 1);
            break;
        case 6:
            flush();
            st->flags |= DY_S_NOT_DRAWN;
            break;
        case 7:
            flush();
            st->flags &= ~DY_S_NOT_DRAWN;
            VOdyReset(dyn, ob);
            plain(7, 0);
            break;
        case 8:
            flush();
            st->flags |= DY_S_PREP8;
            break;
        case 9:
            flush();
            st->flags |= DY_S_PREP9;
            break;
        case 10:
            st->flags |= DY_S_PREP10;
            break;
        case 15:
            st->flags |= DY_S_NOT_DRAWN | PREP_MARKS;
            run(3);
            break;
        case 16:
            st->flags |= DY_S_NOT_DRAWN;
            run(3);
            break;
        case 17:
            st->flags |= DY_S_PREP9 | DY_S_PREP10;
            run(2);
            break;
        default:
            flush();
            plain(mode, 1);
            break;
        }
    }
};

/* ---- The change test ----------------------------------------------------- */

/* Path Move: whether the path polygon's own dynamics moved it since this
 * object last looked, through the note kept for the object in the state
 * of the path in its dynamic object. */
bool path_moved(const DyAction *a, VOhandle ob)
{
    if (!a->path)
        return false;
    DyObject *pd = dy_get(VOobDyGet(a->path));
    DyState *ps = pd ? dy_state(pd, a->path) : nullptr;
    if (!ps)
        return false;
    for (DyPathNote *n = ps->notes; n; n = n->next)
        if (n->object == ob) {
            if (!(n->flags & 0x1))
                return false;
            n->flags &= ~0x1u;
            return true;
        }
    auto *n = static_cast<DyPathNote *>(VUmalloc(sizeof(DyPathNote)));
    n->object = ob;
    n->flags = 0;
    n->next = ps->notes;
    ps->notes = n;
    return true;
}

/* Whether the action's value differs from the one it saw last. */
bool value_changed(DyAction *a, VOhandle ob, int type, TtTable *tt)
{
    if (a->kind == VO_DY_PATH_MOVE && path_moved(a, ob))
        return true;
    if (!dy_kind_supported(type, a->kind) || !a->source)
        return false;
    /* VOttDataGet of the source, whose table is tt (or none). */
    auto datum = [tt] { return tt ? tt_checked_datum(tt) : 0; };
    if (a->kind == VO_DY_PATH_MOVE && (a->flags & DY_A_TABLE)) {
        VOhandle pt = (VOhandle)datum();
        if (!VOptValid(pt))
            return false;
        double p[2];
        VOptGet(pt, p, nullptr);
        return p[0] != a->last.d || p[1] != a->second;
    }
    if (a->flags & (DY_A_DIRECT | DY_A_TABLE))
        return datum() != a->last.word;
    if (a->flags & DY_A_RANGE)
        return dy_mapped_value(a) != a->last.d;
    VDP *vdp = VOvdGetVdp(a->source);
    if (!vdp)
        return false;
    if (a->kind == VO_DY_TEXT && VGvdtype(vdp) == 9) {
        const char *text = variable_text(vdp);
        const char *last = (a->flags & DY_A_TEXTCOPY) ? a->last.text : nullptr;
        if (!text || !last)
            return text != last;
        return VIstrcmp(text, last) != 0;
    }
    return VGvdDValue(vdp, 0, 0, 0) != a->last.d;
}

} // namespace

QN_BEGIN_DECLS

int32_t VOdyEval(VOhandle dyn, VOhandle ob, int32_t mode, VOevalCtx *ctx, VOgenericFn fn)
{
    DyObject *d = dy_get(dyn);
    DyState *st = d ? dy_state(d, ob) : nullptr;
    if (!st)
        return 0;
    Eval e = {d, st, dyn, ob, ctx, fn};
    e.run(mode);
    return 1;
}

int32_t VOdyEvaluating(VOhandle dyn, VOhandle ob)
{
    DyObject *d = dy_get(dyn);
    DyState *st = d ? dy_state(d, ob) : nullptr;
    return st && (st->flags & DY_S_EVALUATING) ? 1 : 0;
}

int32_t VOdyChanged(VOhandle dyn, VOhandle ob)
{
    DyObject *d = dy_get(dyn);
    DyState *st = d ? dy_state(d, ob) : nullptr;
    return st ? dy_changed(d, st, ob) : 0;
}

QN_END_DECLS

int32_t dy_changed(DyObject *d, DyState *st, VOhandle ob)
{
    bool compared = false;
    return change_test(d, st, ob, &compared);
}

namespace {

/* The change test; *compared tells whether the values were compared (and
 * every table selected anew) by this call. */
int32_t change_test(DyObject *d, DyState *st, VOhandle ob, bool *compared)
{
    *compared = false;
    if (st->flags & DY_S_FORCED) {
        st->flags &= ~DY_S_FORCED;
        return 1;
    }
    if (st->flags & DY_S_OFF)
        return 0;
    if (st->flags & DY_S_CHANGED)
        return 1;
    /* The values are compared now: later notices mark it again. */
    d->marked = 0;
    *compared = true;
    bool changed = false;
    int type = vo_type(ob);
    for (DyAction *a = d->actions; a; a = a->next) {
        /* A planned update's plan made in this links epoch holds every
         * action's table (null for the moves, which have none); an
         * application's access function run by an earlier action may
         * end it. */
        TtTable *tt = dy_shortcuts && dy_plan_live(d) ? a->planTable : dy_source_table(a);
        /* Without range variables and a table the refresh does nothing
         * but note the ranges known. */
        if (!tt && !a->rangeMinVar && !a->rangeMaxVar)
            a->rangeKnown = 1;
        else if (dy_refresh_ranges_tt(a, tt))
            changed = true;
        if (!changed && value_changed(a, ob, type, tt))
            changed = true;
    }
    if (!changed)
        return 0;
    bool geometry = dy_has_geometry(d);
    for (DyState *s = d->objects; s; s = s->next) {
        s->flags |= DY_S_CHANGED;
        if (geometry)
            for (DyPathNote *n = s->notes; n; n = n->next)
                n->flags |= 0x1;
    }
    return 1;
}

} // namespace

QN_BEGIN_DECLS

void VOdyReset(VOhandle dyn, VOhandle ob)
{
    DyObject *d = dy_get(dyn);
    if (!d)
        return;
    for (DyState *st = d->objects; st; st = st->next) {
        if (ob && st->object != ob)
            continue;
        if (st->flags & DY_S_SAVED) {
            dy_restore_initial(d, st);
            st->flags = (st->flags & ~DY_S_SAVED) | DY_S_CHANGED;
        }
        if (st->raster) {
            GRrasfree(st->raster);
            st->raster = 0;
        }
        st->flags &= ~(DY_S_BOX_KNOWN | DY_S_NOT_DRAWN | PREP_MARKS);
        if (ob)
            break;
    }
}

QN_END_DECLS

/* Fills the object model's seams of the dynamics evaluation and repair,
 * and the shutdown hooks of the dynamics' buffers (a hook already set by
 * someone else is kept). */
namespace {

/* The update pass's hint for ob when it is the next one and still holds
 * (taken: the next call looks at the one after), else null. */
inline const DyHint *next_hint(VOhandle ob)
{
    const DyHint *h = dy_hints.next;
    while (h != dy_hints.end && !h->ob)
        h++;
    if (h == dy_hints.end || h->ob != ob || !dy_shortcuts || dy_hints.links != dy_links_serial ||
        dy_hints.slots != vo_slot_serial || dy_hints.names != vo_sk_names_serial)
        return nullptr;
    dy_hints.next = h + 1;
    return h;
}

/* VOobEval's dynamics part: VOobDyGet, VOdyEvaluating and VOdyEval with
 * one look-up and one check of the dynamic object. */
VOhandle dy_dispatch(VOhandle ob, int32_t mode, VOevalCtx *ctx, VOgenericFn fn, bool *done,
                     int32_t *result)
{
    if (ob && ob == own_call.ob) {
        /* Eval::own: the dynamic object is evaluating the object. */
        own_call.ob = 0;
        return own_call.dyn;
    }
    uint32_t serial = dy_links_serial;
    VOhandle dyn = 0;
    DyObject *d;
    DyState *st;
    if (const DyHint *h = next_hint(ob)) {
        d = h->d;
        if (!d)
            return 0;
        dyn = h->dyn;
        st = h->st;
    } else {
        d = dy_of_object(ob, &dyn);
        if (!d)
            return 0;
        st = dy_state(d, ob);
    }
    if (st && (st->flags & DY_S_EVALUATING))
        return dyn;
    *done = true;
    *result = 0;
    if (st) {
        Eval e = {d, st, dyn, ob, ctx, fn};
        e.viaSlot = true;
        e.serial = serial;
        e.run(mode);
        *result = 1;
    }
    return dyn;
}

} // namespace

void vo_dyeval_install()
{
    VO_services.dyEval = VOdyEval;
    VO_services.dyEvaluating = VOdyEvaluating;
    vo_dy_dispatch = {dy_dispatch, VOobDyGet, VOdyEvaluating, VOdyEval};
    VO_services.dyRepairObjects = VOUdyRepairObjects;
    if (!TI_hooks.dyCleanup)
        TI_hooks.dyCleanup = VOdyCleanup;
    if (!TI_hooks.dyRepairCleanup)
        TI_hooks.dyRepairCleanup = VOobDyCleanup;
}

namespace {
[[maybe_unused]] const bool dyeval_installed = (vo_dyeval_install(), true);
}
