/* The generic VOob operations: each decodes the handle, finds the type's
 * entry in the matching operation table and calls it, or gives the fixed
 * result that means "not supported" (with fallbacks for drawings and
 * deques). Also the evaluation dispatch that all drawing goes through, the
 * framing of objects in an object stream and the display environment. */
#include <cmath>
#include "objects_internal.h"
#include "qn_deque.h"
#include "qn_stream.h"

namespace {

/* The display environment record: a screen box widened by one unit. */
struct DspEnv {
    uint32_t mark;
    double box[4];
};
constexpr uint32_t DSPENV_MARK = 0xA5A5A5A5u;
VOheapPool *dspenv_pool;

DspEnv *dspenv_rec(VOhandle env)
{
    if (!dspenv_pool || env == 0 || (env & 3) != 0)
        return nullptr;
    void *p = VOhp_access(dspenv_pool, reinterpret_cast<const void *>((uintptr_t)env));
    DspEnv *d = static_cast<DspEnv *>(p);
    return (d && d->mark == DSPENV_MARK) ? d : nullptr;
}

bool is_drawing_mode(int32_t mode)
{
    return mode == 1 || mode == 3 || mode == 4 || mode == 5 || mode == 6 || mode == 15 ||
           mode == 16;
}

bool is_bounds_mode(int32_t mode)
{
    return mode == 6 || mode == 15 || mode == 16;
}

bool is_update_mode(int32_t mode)
{
    return mode == 2 || mode == 17;
}

} // namespace

VOdyDispatch vo_dy_dispatch = {};

double vo_round(double v)
{
    return v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5);
}

int32_t vo_trunc32(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return (int32_t)v;
}

int32_t vo_write_i32(VOhandle sm, int32_t value)
{
    uint8_t b[4];
    uint32_t u = (uint32_t)value;
    for (int i = 0; i < 4; i++)
        b[i] = (uint8_t)(u >> (8 * i));
    return VOsmWrite(sm, b, 4);
}

int32_t vo_read_i32(VOhandle sm)
{
    uint8_t b[4] = {0, 0, 0, 0};
    if (VOsmRead(sm, b, 4) != 4)
        return 0;
    return (int32_t)((uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 |
                     (uint32_t)b[3] << 24);
}

QN_BEGIN_DECLS

int32_t VOobType(VOhandle ob)
{
    return vo_type(ob);
}

VOhandle VOobReference(VOhandle ob)
{
    int t = vo_type(ob);
    return (t && VO__reference[t]) ? VO__reference[t](ob) : ob;
}

void VOobDereference(VOhandle ob)
{
    int t = vo_type(ob);
    if (t && VO__dereference[t])
        VO__dereference[t](ob);
}

int32_t VOobRefCount(VOhandle ob)
{
    int t = vo_type(ob);
    return (t && VO__refcount[t]) ? VO__refcount[t](ob) : -1;
}

void VOobDestroy(VOhandle ob)
{
    int t = vo_type(ob);
    if (t && VO__destroy[t])
        VO__destroy[t](ob);
}

int32_t VOobValid(VOhandle ob)
{
    int t = vo_type(ob);
    return (t && VO__valid[t]) ? VO__valid[t](ob) : 0;
}

VOhandle VOobClone(VOhandle ob)
{
    int t = vo_type(ob);
    return (t && VO__clone[t]) ? VO__clone[t](ob) : 0;
}

int32_t VOobTraverse(VOhandle ob, VOtraverseFn fn, intptr_t arg)
{
    int t = vo_type(ob);
    return (t && VO__test[t]) ? VO__test[t](ob, fn, arg) : 0;
}

int32_t VOobIntersect(VOhandle ob, VOhandle xf, const double *rect)
{
    int t = vo_type(ob);
    return (t && VO__intersect[t]) ? VO__intersect[t](ob, xf, rect) : 0;
}

VOhandle VOobDspEnv(VOhandle ob, const VOhandle *env)
{
    int t = vo_type(ob);
    return (t && VO__DspEnv[t]) ? VO__DspEnv[t](ob, env) : 0;
}

int32_t VOobGetSlotTable(VOhandle ob, VOhandle *st)
{
    int t = vo_type(ob);
    if (!t || !VO__GetSlotTable[t])
        return 0;
    VOhandle table = VO__GetSlotTable[t](ob);
    if (st)
        *st = table;
    return 1;
}

int32_t VOobSetSlotTable(VOhandle ob, VOhandle st)
{
    int t = vo_type(ob);
    if (!t || !VO__SetSlotTable[t])
        return 0;
    VO__SetSlotTable[t](ob, st);
    vo_slot_changed();
    return 1;
}

/* Fills attr from the object; types without AtGet get an unset record,
 * drawings with their two colours. A handle that is no object leaves attr
 * alone, the null handle initialises it. */
void VOobAtGet(VOhandle ob, VOattr *attr)
{
    if (!attr)
        return;
    int t = vo_type(ob);
    if (t && VO__AtGet[t]) {
        VO__AtGet[t](ob, attr);
        return;
    }
    if (!t && ob != 0)
        return;
    VOuAtInit(attr);
    if (t == VO_DRAWING) {
        if (VO_services.drForecolor)
            attr->foreground = VO_services.drForecolor(ob, VO_UNSET_COLOR);
        if (VO_services.drBackcolor)
            attr->background = VO_services.drBackcolor(ob, VO_UNSET_COLOR);
    }
}

int32_t VOobAtSet(VOhandle ob, const VOattr *attr)
{
    if (!attr)
        return 0;
    int t = vo_type(ob);
    if (t && VO__AtSet[t])
        return VO__AtSet[t](ob, attr);
    if (t == VO_DRAWING) {
        if (attr->foreground != VO_UNSET_COLOR && VO_services.drForecolor)
            VO_services.drForecolor(ob, attr->foreground);
        if (attr->background != VO_UNSET_COLOR && VO_services.drBackcolor)
            VO_services.drBackcolor(ob, attr->background);
    }
    return 0;
}

VOhandle VOobPtGet(VOhandle ob, int32_t n)
{
    int t = vo_type(ob);
    if (t == VO_THRESHOLD)
        return VO_services.ttLastGet ? VOobPtGet(VO_services.ttLastGet(ob), n) : 0;
    return (t && VO__PtGet[t]) ? VO__PtGet[t](ob, n) : 0;
}

void VOobPtSet(VOhandle ob, int32_t n, VOhandle point)
{
    int t = vo_type(ob);
    if (t == VO_THRESHOLD) {
        if (VO_services.ttLastGet)
            VOobPtSet(VO_services.ttLastGet(ob), n, point);
        return;
    }
    if (t && VO__PtSet[t])
        VO__PtSet[t](ob, n, point);
}

/* The untransformed extent; types without Box give the empty box and a
 * zero margin box, a deque the union of its entries. */
void VOobBox(VOhandle ob, double *box, double *box2)
{
    int t = vo_type(ob);
    if (t && VO__Box[t]) {
        VO__Box[t](ob, box, box2);
        return;
    }
    VOuVpEmpty(box);
    for (int i = 0; i < 4; i++)
        box2[i] = 0;
    if (t != VO_DEQUE)
        return;
    int32_t n = VOdqSize(ob);
    for (int32_t i = 1; i <= n; i++) {
        double b[4], b2[4];
        VOobBox((VOhandle)VOdqGetEntry(ob, i), b, b2);
        VOuVpUnion(box, b);
        VOuVpUnion(box2, b2);
    }
}

int32_t VOobXfBox(VOhandle ob, VOhandle xf, double *box)
{
    int t = vo_type(ob);
    if (t && VO__XfBox[t]) {
        int32_t r = VO__XfBox[t](ob, xf, box);
        vo_box_widen(box, 1);
        return r;
    }
    for (int i = 0; i < 4; i++)
        box[i] = 0;
    if (t != VO_DEQUE)
        return 0;
    VOuVpEmpty(box);
    int32_t n = VOdqSize(ob);
    for (int32_t i = 1; i <= n; i++) {
        VOhandle e = (VOhandle)VOdqGetEntry(ob, i);
        int et = vo_type(e);
        if (!et || !VO__XfBox[et])
            continue;
        double b[4];
        VO__XfBox[et](e, xf, b);
        VOuVpUnion(box, b);
    }
    vo_box_widen(box, 1);
    return 1;
}

int32_t VOobXformBox(VOhandle ob, VOhandle xf, double *box)
{
    int t = vo_type(ob);
    if (t && VO__XformBox[t])
        return VO__XformBox[t](ob, xf, box);
    int32_t n = t == VO_DEQUE ? VOdqSize(ob) : 0;
    bool whole = n > 0;
    if (whole) {
        VOuVpEmpty(box);
        for (int32_t i = 1; i <= n && whole; i++) {
            VOhandle e = (VOhandle)VOdqGetEntry(ob, i);
            int et = vo_type(e);
            double b[4];
            if (et && VO__XformBox[et] && VO__XformBox[et](e, xf, b))
                VOuVpUnion(box, b);
            else
                whole = false;
        }
    }
    if (!whole) {
        for (int i = 0; i < 4; i++)
            box[i] = 0;
        return 0;
    }
    return 1;
}

int32_t VOobXformBoxPadded(VOhandle ob, VOhandle xf, double *box, double pad)
{
    int32_t r = VOobXformBox(ob, xf, box);
    if (r && pad != 0)
        vo_box_widen(box, pad);
    return r;
}

QN_END_DECLS

namespace {

/* The first part of the evaluation dispatch: the type's evaluation (null:
 * the call answers 0), the display environment dropped for modes 7 and 12,
 * and whether the type is evaluated in every mode (always) and looks for
 * dynamics (dyn_check). */
inline VOevalOp eval_head(VOhandle ob, int t, int32_t mode, VOgenericFn fn, bool &always,
                          bool &dyn_check)
{
    VOevalOp call = reinterpret_cast<VOevalOp>(fn);
    if (!call || t == VO_DEQUE || t == VO_DRAWING || t == VO_THRESHOLD)
        call = VO__eval[t];
    if (!call)
        return nullptr;
    if (mode == 7 || mode == 12)
        VOobClearDspEnv(ob);

    always = false;
    dyn_check = true;
    switch (t) {
    case VO_DEQUE:
    case VO_DRAWING:
    case VO_THRESHOLD:
    case VO_GRAPH:
    case VO_INPUT:
    case VO_EDGE:
    case VO_NODE:
        always = true;
        dyn_check = false;
        break;
    case VO_SUBDRAWING:
        always = VO_services.sdGetDynamicFlag && VO_services.sdGetDynamicFlag(ob) != 0;
        break;
    case 35:
        always = true;
        break;
    default:
        break;
    }
    return call;
}

/* The last part: the mode filter for plain objects, then the clip
 * decision that may turn a draw into "not visible" and drop the clip box
 * or the obscuring list for the call. dynamic is the object's dynamic
 * object as the dynamics part found it (0: none or not asked). */
inline __attribute__((always_inline)) int32_t eval_tail(VOhandle ob, int32_t mode,
                                                        VOevalCtx *ctx, VOgenericFn fn,
                                                        VOevalOp call, bool always,
                                                        bool dyn_check, VOhandle dynamic)
{
    bool plain = !always;
    if (plain && !is_drawing_mode(mode))
        return 0;

    double *saved_clip = nullptr, **saved_list = nullptr;
    bool restore_clip = false, restore_list = false;
    if (ctx && !is_bounds_mode(mode) && (ctx->clip || ctx->obscure) && !fn) {
        double *box = VOobGetBoxDspEnv(ob);
        if (box) {
            uint8_t inside = 0, overlapped = 1;
            int32_t visible = 1;
            if (VO_services.gIsVisible)
                visible = VO_services.gIsVisible(box, ctx->clip, ctx->obscure, &inside,
                                                 &overlapped);
            if (visible && (!dyn_check || !dynamic) && VO_services.uIsVisible &&
                !VO_services.uIsVisible(ob))
                visible = 0;
            if (!visible && (mode == 2 || mode == 3))
                mode = 19;
            if (inside && ctx->clip) {
                saved_clip = ctx->clip;
                ctx->clip = nullptr;
                restore_clip = true;
            }
            if (!overlapped && plain && ctx->obscure) {
                saved_list = ctx->obscure;
                ctx->obscure = nullptr;
                restore_list = true;
            }
        }
    }
    int32_t r = call(ob, mode, ctx, fn);
    if (restore_clip)
        ctx->clip = saved_clip;
    if (restore_list)
        ctx->obscure = saved_list;
    return (int8_t)r;
}

/* The types whose evaluation has no dynamics part, one bit each. */
constexpr uint64_t no_dynamics_types = (1ull << VO_DEQUE) | (1ull << VO_DRAWING) |
                                       (1ull << VO_THRESHOLD) | (1ull << VO_GRAPH) |
                                       (1ull << VO_INPUT) | (1ull << VO_EDGE) | (1ull << VO_NODE);
static_assert(VO_MAX_TYPE < 64, "one bit a type");

/* Whether the dynamics part goes through vo_dy_dispatch (the runtime's
 * one call), not through the three VO_services entries one by one. */
inline bool dispatch_whole()
{
    const VOdyDispatch &dd = vo_dy_dispatch;
    return dd.run && VO_services.dyGet == dd.get && VO_services.dyEvaluating == dd.evaluating &&
           VO_services.dyEval == dd.eval;
}

} // namespace

bool vo_eval_reaches_dynamics(VOhandle ob)
{
    int t = vo_type(ob);
    return t && VO__eval[t] && !((no_dynamics_types >> t) & 1);
}

namespace {

/* The evaluation of its own object by a dynamic object, for an object of
 * type t (vo_type(ob)); false where it is not done here. */
inline __attribute__((always_inline)) bool eval_own(VOhandle ob, int t, int32_t mode,
                                                    VOevalCtx *ctx, VOgenericFn fn,
                                                    VOhandle dynamic, int32_t *result)
{
    /* The types without a dynamics part go through VOobEval itself. */
    if (!t || !dynamic || ((no_dynamics_types >> t) & 1) || !dispatch_whole())
        return false;
    /* eval_head for a type with a dynamics part (none of them is a deque,
     * a drawing or a threshold table, whose own evaluation is always
     * called). */
    VOevalOp call = fn ? reinterpret_cast<VOevalOp>(fn) : VO__eval[t];
    if (!call) {
        *result = 0;
        return true;
    }
    if (mode == 7 || mode == 12)
        VOobClearDspEnv(ob);
    bool always = t == 35 || (t == VO_SUBDRAWING && VO_services.sdGetDynamicFlag &&
                              VO_services.sdGetDynamicFlag(ob) != 0);
    *result = eval_tail(ob, mode, ctx, fn, call, always, true, dynamic);
    return true;
}

} // namespace

int32_t vo_ob_eval_own_typed(VOhandle ob, int type, int32_t mode, VOevalCtx *ctx, VOgenericFn fn,
                             VOhandle dynamic)
{
    /* Every answer of an evaluation is a signed byte, so the mark of "not
     * done" is none of them. */
    int32_t r = 0;
    return eval_own(ob, type, mode, ctx, fn, dynamic, &r) ? r : vo_eval_own_not_done;
}

QN_BEGIN_DECLS

/* The evaluation dispatch: dynamics first, then the mode filter for plain
 * objects, then the clip decision that may turn a draw into "not visible"
 * and drop the clip box or the obscuring list for the call. */
int32_t VOobEval(VOhandle ob, int32_t mode, VOevalCtx *ctx, VOgenericFn fn)
{
    int t = vo_type(ob);
    if (!t)
        return 0;
    bool always, dyn_check;
    VOevalOp call = eval_head(ob, t, mode, fn, always, dyn_check);
    if (!call)
        return 0;

    VOhandle dynamic = 0;
    if (dyn_check) {
        const VOdyDispatch &dd = vo_dy_dispatch;
        if (dispatch_whole()) {
            bool done = false;
            int32_t result = 0;
            dynamic = dd.run(ob, mode, ctx, fn, &done, &result);
            if (done)
                return (int8_t)result;
        } else {
            dynamic = VO_services.dyGet ? VO_services.dyGet(ob) : 0;
            if (dynamic && !(VO_services.dyEvaluating && VO_services.dyEvaluating(dynamic, ob)))
                return VO_services.dyEval
                           ? (int8_t)VO_services.dyEval(dynamic, ob, mode, ctx, fn)
                           : 0;
        }
        if (!dynamic && is_update_mode(mode) && ctx && (ctx->flags & 2) &&
            VO_services.uHasColorDynamics && VO_services.uHasColorDynamics(ob)) {
            VOattr attr;
            VOobAtGet(ob, &attr);
            if (attr.foreground != VO_UNSET_COLOR && vo_type(attr.foreground) == VO_VARDESC &&
                VO_services.vdChanged && VO_services.vdChanged(attr.foreground))
                return (int8_t)VOobEval(ob, 3, ctx, fn);
        }
    }
    return eval_tail(ob, mode, ctx, fn, call, always, dyn_check, dynamic);
}

int32_t VOobDraw(VOhandle ob, VOevalCtx *ctx)
{
    VOobEval(ob, 6, ctx, nullptr);
    VOobEval(ob, 8, ctx, nullptr);
    return VOobEval(ob, 3, ctx, nullptr);
}

int32_t VOobRedraw(VOhandle ob, VOevalCtx *ctx)
{
    return VOobEval(ob, 3, ctx, nullptr);
}

int32_t VOobErase(VOhandle ob, VOevalCtx *ctx)
{
    return VOobEval(ob, 5, ctx, nullptr);
}

/* Writes the type byte and the type's body. A handle that decodes to no
 * object is written as 255 and a bare object reference, so that -1 comes
 * back as -1. */
int32_t VOobSave(VOhandle ob, VOhandle stream)
{
    int raw = vo_raw_type(ob);
    if (ob != 0 && (raw == 0 || raw > VO_MAX_TYPE)) {
        uint8_t b = 255;
        VOsmWrite(stream, &b, 1);
        return VOsmObWrite(stream, ob);
    }
    uint8_t b = (uint8_t)raw;
    int32_t w = VOsmWrite(stream, &b, 1);
    if (ob == 0)
        return w == 1;
    return VO__save[raw] ? VO__save[raw](ob, stream) : 0;
}

/* Reads the type byte and the type's body. Objects read inside one another
 * are counted, so that damaged data nesting them without end fails the
 * stream instead of exhausting the stack. */
VOhandle VOobRetrieve(VOhandle stream)
{
    uint8_t b = 0;
    if (VOsmRead(stream, &b, 1) != 1)
        return 0;
    if (b >= 1 && b <= VO_MAX_TYPE) {
        if (!VO__retrieve[b] || !vo_sm_nest(stream, 1))
            return 0;
        VOhandle ob = VO__retrieve[b](stream);
        vo_sm_nest(stream, -1);
        return ob;
    }
    if (b == 255) {
        VOsmObRef ref = {0, 0, 0};
        return VOsmObRead(stream, &ref) == 0xFFFFFFFFu ? (VOhandle)-1 : 0;
    }
    return 0;
}

VOhandle VOobDataGet(VOhandle ob)
{
    int t = vo_type(ob);
    if (t == VO_VARDESC)
        return VO_services.vdDvGet ? VO_services.vdDvGet(ob) : 0;
    if (t == VO_THRESHOLD)
        return VO_services.ttDataGet ? VO_services.ttDataGet(ob) : 0;
    return ob;
}

VOhandle VOobLastGet(VOhandle ob)
{
    int t = vo_type(ob);
    if (t == VO_VARDESC)
        return VO_services.vdDvGet ? VO_services.vdDvGet(ob) : 0;
    if (t == VO_THRESHOLD)
        return VO_services.ttLastGet ? VO_services.ttLastGet(ob) : 0;
    return ob;
}

int32_t VOobTypeGet(VOhandle ob)
{
    int t = vo_type(ob);
    if (t == VO_THRESHOLD)
        return VO_services.ttTypeGet ? VO_services.ttTypeGet(ob) : 0;
    return (t << 8) | 'O';
}

VOhandle VOobClearDspEnv(VOhandle ob)
{
    VOhandle env = VOobDspEnv(ob, nullptr);
    if (env) {
        DspEnv *d = dspenv_rec(env);
        if (d)
            VOhpDelete(dspenv_pool, d);
        const VOhandle zero = 0;
        VOobDspEnv(ob, &zero);
    }
    return env;
}

/* Asked for twice for each object drawn with dynamics (the erase's clip
 * test and the box recorded after the drawing), so the dispatch and the
 * record check are written out here: the same type entry VOobDspEnv calls
 * and the same test dspenv_rec makes, without the two calls around them. */
double *VOobGetBoxDspEnv(VOhandle ob)
{
    int t = vo_type(ob);
    VODspEnvOp get = t ? VO__DspEnv[t] : nullptr;
    if (!get)
        return nullptr;
    VOhandle env = get(ob, nullptr);
    if (!dspenv_pool || env == 0 || (env & 3) != 0)
        return nullptr;
    DspEnv *d = static_cast<DspEnv *>(
        VOhp_access(dspenv_pool, reinterpret_cast<const void *>((uintptr_t)env)));
    return (d && d->mark == DSPENV_MARK) ? d->box : nullptr;
}

VOhandle VOobSetBoxDspEnv(const double *box, VOhandle env)
{
    DspEnv *d = dspenv_rec(env);
    if (!d) {
        if (!dspenv_pool)
            dspenv_pool = VOhpCreate(sizeof(DspEnv), 1000);
        DspEnv templ = {DSPENV_MARK, {0, 0, 0, 0}};
        d = static_cast<DspEnv *>(VOhpAdd(dspenv_pool, &templ));
        if (!d)
            return 0;
        env = vo_handle(d);
    }
    for (int i = 0; i < 4; i++)
        d->box[i] = box[i];
    vo_box_widen(d->box, 1);
    return env;
}

QN_END_DECLS
