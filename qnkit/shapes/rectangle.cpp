/* Rectangle objects (type 17, VOre): an axis-parallel rectangle between
 * two corner points, with the fill attributes shared by the filled shapes
 * (ShapeFill). Row 17 of the object-type interface is filled at the end. */
#include "shapes_internal.h"
#include "qn_blink.h"
#include "qn_point.h"
#include "qn_prim.h"
#include "qn_rectangle.h"
#include "qn_slot.h"
#include "qn_transform.h"
#include "point_internal.h"
#include "qnkit/objects/prim_internal.h"

namespace {

// The corners are kept in the order the caller gave them, so c1 need not be the lower left one.
// Code that needs a low and a high corner sorts a local box and leaves the record alone.
struct Rect {
    VOheader h;
    VOhandle c1;
    VOhandle c2;
    ShapeFill f;
    VOhandle slots;
    // The display environment last stored by a bounds pass of VOreEval, or 0 before the first one.
    VOhandle env;
};

ShapeKind re_kind = {VO_RECTANGLE, sizeof(Rect), &reInitialHeapSize,
                     "Out of QN_RECTANGLE heap space.", nullptr, 0};

Rect *re_get(VOhandle h)
{
    return sh_get<Rect>(re_kind, h);
}

/* Both corners on the screen, sorted into a box. */
void re_screen(const Rect *r, VOhandle xf, double *box)
{
    // The transformed corners may arrive in either order, so the box is sorted before use. Corners
    // at (90,20) and (10,60) give the box 10, 20, 90, 60.
    const VOhandle corners[2] = {r->c1, r->c2};
    vo_pt_xf_get_n(corners, 2, xf, box);
    VOuVpSort(box);
}

struct RectDraw {
    double box[4];      /* the screen box S */
    const VOattr *attr;
};

void re_fill(void *arg, const double *clip, double **list)
{
    RectDraw *d = static_cast<RectDraw *>(arg);
    // The proportional fill cuts down this copy, so d->box still holds the whole rectangle when
    // re_outline reads it.
    double b[4] = {d->box[0], d->box[1], d->box[2], d->box[3]};
    int32_t amount = d->attr->propFillAmount;
    // An amount of 32767 skips the cut and fills the whole box. For other amounts a zero answer
    // from VOgatPropFillVp means that nothing is filled.
    if (amount != 32767 && !VOgatPropFillVp(b, d->attr->propFillDirection, amount))
        return;
    GRpoint lo{b[0], b[1]}, hi{b[2], b[3]};
    if (!clip && !list)
        GRf_rectangle(&lo, &hi);
    else
        VOgRect(&lo, &hi, clip, list);
}

void re_outline(void *arg, const double *clip, double **list)
{
    RectDraw *d = static_cast<RectDraw *>(arg);
    GRpoint lo{d->box[0], d->box[1]}, hi{d->box[2], d->box[3]};
    // The bytes are read as signed numbers, so a stored 255 becomes -1. That differs from 0 and
    // therefore takes the VOgFrame route, as does any clip or obscure list.
    int32_t width = (int8_t)d->attr->lineWidth, type = (int8_t)d->attr->lineType;
    if (!clip && !list && width == 0 && type == 0)
        GRrectangle(&lo, &hi);
    else
        VOgFrame(&lo, &hi, type, width, clip, list);
}

} // namespace

QN_BEGIN_DECLS

VOhandle VOreCreate(VOhandle corner1, VOhandle corner2, const VOattr *attr)
{
    // Zeroing the record makes the slot table and display environment start at 0, which the
    // teardown and the clone read as "none".
    Rect rec = {};
    rec.h.type = VO_RECTANGLE;
    rec.h.flags = VO_FLAG_CURRENT;
    rec.c1 = sh_hold(corner1);
    rec.c2 = sh_hold(corner2);
    sh_fill_create(attr, &rec.f);
    VOhandle h = sh_add(re_kind, &rec, "VOreCreate");
    // When no record could be added, the holds taken above on the corners and the fill handles are
    // given back, and the caller gets 0.
    if (!h) {
        VOobDereference(rec.c1);
        VOobDereference(rec.c2);
        sh_fill_release(&rec.f);
    }
    return h;
}

int32_t VOreStatistic(int32_t which)
{
    return sh_statistic(re_kind, which);
}

// The handle is returned even when it is not a live rectangle, so the call can be nested in an
// expression without a test.
VOhandle VOreReference(VOhandle ob)
{
    if (Rect *r = re_get(ob))
        r->h.refCount++;
    return ob;
}

void VOreDereference(VOhandle ob)
{
    Rect *r = re_get(ob);
    // A count of 2 drops to 1 and the object stays. A count of 1 drops to 0 and the teardown below
    // runs.
    if (!r || --r->h.refCount >= 1)
        return;
    // Blinking is switched off first, while the corners and colors of the object are still held.
    VOobEnableBlink(ob, nullptr, 0);
    VOobDereference(r->c1);
    VOobDereference(r->c2);
    r->c1 = r->c2 = 0;
    sh_fill_release(&r->f);
    sh_set_slot_table(ob, r->slots, 0);
    if (r->env)
        VOobClearDspEnv(ob);
    // The record goes last, because the steps above still read it through r or reach it through
    // its handle.
    sh_release(re_kind, r);
}

// A handle that is not a live rectangle answers -1, which cannot be mistaken for a real count.
int32_t VOreRefCount(VOhandle ob)
{
    Rect *r = re_get(ob);
    return r ? r->h.refCount : -1;
}

VOhandle VOreClone(VOhandle ob)
{
    Rect *r = re_get(ob);
    if (!r)
        return 0;
    VOattr a;
    sh_fill_clone(r->f, &a);
    // The corners are cloned rather than shared, so moving a corner point of the copy leaves the
    // original where it is.
    VOhandle c1 = VOobClone(r->c1), c2 = VOobClone(r->c2);
    VOhandle copy = VOreCreate(c1, c2, &a);
    if (!copy) {
        sh_drop(c1);
        sh_drop(c2);
        sh_fill_clone_drop(a);
        return 0;
    }
    // The slot table is cloned after the copy exists, since VOstCloneForObject needs the handle of
    // its new owner. The display environment is not carried over.
    if (r->slots)
        VOreSetSlotTable(copy, VOstCloneForObject(r->slots, copy));
    return copy;
}

int32_t VOreValid(VOhandle h)
{
    return re_get(h) ? 1 : 0;
}

int32_t VOreSave(VOhandle ob, VOhandle stream)
{
    Rect *r = re_get(ob);
    if (!r)
        return 0;
    // The order of these writes is the stream format, and VOreRetrieve must read in the same
    // order. The fill effect is not written here but passed to sh_save by address, and it is read
    // back right after the fill status.
    return sh_save(ob, &r->h, r->slots, &r->f.effect, stream, [&] {
        VOobSave(r->c1, stream);
        VOobSave(r->c2, stream);
        VOobSave(r->f.fore, stream);
        sh_write_back_color(stream, r->f.back);
        sh_write_u8(stream, (uint8_t)r->f.type);
        sh_write_u8(stream, (uint8_t)r->f.width);
        sh_write_fill_status(stream, r->f.status);
    });
}

VOhandle VOreRetrieve(VOhandle stream)
{
    return sh_retrieve(stream, VO_RECTANGLE, "VOreRetrieve", VOreSetSlotTable, [&]() -> VOhandle {
        // The flag collects failures over all the reads. They run to the end regardless, and the
        // result is tested once before the object is made.
        bool ok = true;
        VOhandle c1 = sh_read_point(stream, &ok);
        VOhandle c2 = sh_read_point(stream, &ok);
        VOattr a;
        VOuAtInit(&a);
        a.foreground = sh_read_color(stream, &ok);
        a.background = sh_read_back_color(stream, &ok);
        a.lineType = sh_read_u8(stream);
        a.lineWidth = sh_read_u8(stream);
        a.fillStatus = sh_read_fill_status(stream);
        a.fillEffect = sh_read_fill_effect_field(stream, &ok);
        VOhandle ob = 0;
        if (ok && !vo_sm_failed(stream))
            ob = VOreCreate(c1, c2, &a);
        // Without an object nobody owns the parts read so far, so all five handles are handed to
        // sh_discard.
        if (!ob)
            sh_discard(stream, {c1, c2, a.foreground, a.background, a.fillEffect});
        return ob;
    });
}

int32_t VOreTraverse(VOhandle ob, VOtraverseFn fn, intptr_t arg)
{
    Rect *r = re_get(ob);
    if (!r || !fn)
        return 0;
    // The walk stops at the first nonzero answer from fn and returns 1. Corners are passed on
    // untested, while the colors and the effect are optional and skipped when 0.
    for (VOhandle h : {r->c1, r->c2})
        if (fn(h, arg))
            return 1;
    for (VOhandle h : {r->f.fore, r->f.back, r->f.effect})
        if (h && fn(h, arg))
            return 1;
    return 0;
}

int32_t VOreAtGet(VOhandle ob, VOattr *attr)
{
    // The attributes are reset before the handle is checked, so they read as unset even when the
    // call answers 0.
    VOuAtInit(attr);
    Rect *r = re_get(ob);
    if (!r)
        return 0;
    sh_fill_get(r->f, attr);
    return 1;
}

int32_t VOreAtSet(VOhandle ob, const VOattr *attr)
{
    Rect *r = re_get(ob);
    if (!r || !attr)
        return 0;
    return sh_fill_set(ob, &r->f, attr);
}

VOhandle VOrePtGet(VOhandle ob, int32_t n)
{
    Rect *r = re_get(ob);
    if (!r)
        return 0;
    switch (n) {
    // Index 0 asks for the number of points, which is returned in place of a handle. The corners
    // themselves count from 1.
    case 0: return 2;
    case 1: return r->c1;
    case 2: return r->c2;
    default: return 0;
    }
}

void VOrePtSet(VOhandle ob, int32_t n, VOhandle pt)
{
    Rect *r = re_get(ob);
    if (!r || (n != 1 && n != 2))
        return;
    // A reference is taken so that sh_replace changes the record's own field and not a local copy.
    VOhandle &field = n == 1 ? r->c1 : r->c2;
    sh_replace(field, pt);
}

void VOreBox(VOhandle ob, double *box, double *pixelBox)
{
    Rect *r = re_get(ob);
    if (!r) {
        VOuVpEmpty(box);
        for (int i = 0; i < 4; i++)
            pixelBox[i] = 0;
        return;
    }
    const VOhandle pts[2] = {r->c1, r->c2};
    sh_points_box(pts, 2, box, pixelBox);
    // The line width is a screen measure, so half of it widens the pixel box and leaves the
    // drawing box alone.
    int32_t h = sh_fill_half(r->f);
    if (h > 0)
        vo_box_widen(pixelBox, h);
}

int32_t VOreXfBox(VOhandle ob, VOhandle xf, double *box)
{
    Rect *r = re_get(ob);
    if (!r)
        return 0;
    double d1[2] = {0, 0}, p1[2] = {0, 0}, d2[2] = {0, 0}, p2[2] = {0, 0};
    VOptGet(r->c1, d1, p1);
    VOptGet(r->c2, d2, p2);
    // Just the drawing parts go through the transform. The pixel parts are added afterwards
    // unscaled: a corner mapped to 100 with a pixel part of 3 ends at 103.
    VOxfPoint(xf, d1);
    VOxfPoint(xf, d2);
    box[0] = d1[0];
    box[1] = d1[1];
    box[2] = d2[0];
    box[3] = d2[1];
    VOuVpSort(box);
    box[0] += p1[0];
    box[1] += p1[1];
    box[2] += p2[0];
    box[3] += p2[1];
    int32_t h = sh_fill_half(r->f);
    if (h > 0)
        vo_box_widen(box, h);
    return 1;
}

int32_t VOreXformBox(VOhandle ob, VOhandle xf, double *box)
{
    Rect *r = re_get(ob);
    if (!r)
        return 0;
    VOgGetScreenVp(r->c1, r->c2, xf, box);
    int32_t h = sh_fill_half(r->f);
    if (h != 0)
        vo_box_widen(box, h);
    return 1;
}

int32_t VOreIntersect(VOhandle ob, VOhandle xf, const double *rect)
{
    Rect *r = re_get(ob);
    if (!r || !rect)
        return 0;
    double b[4];
    re_screen(r, xf, b);
    // Touching edges count as overlap: a box ending at 10 meets a pick rectangle starting at 10.
    // The pick rectangle must be given low corner first.
    if (!(b[0] <= rect[2] && b[1] <= rect[3] && b[2] >= rect[0] && b[3] >= rect[1]))
        return 0;
    // A filled rectangle is hit by any overlap. Without a fill, a box 0..100 both ways is missed
    // by a pick at 40..60, but hit by one at 40..120, because its right side at 100 lies below
    // 120.
    if (sh_fill_area(r->f.status))
        return 1;
    /* Only the outline: some side lies within the pick rectangle's span. */
    return (b[0] >= rect[0] || b[1] >= rect[1] || b[2] <= rect[2] || b[3] <= rect[3]) ? 1 : 0;
}

int32_t VOreEval(VOhandle ob, int32_t mode, VOevalCtx *ctx, VOgenericFn)
{
    Rect *r = re_get(ob);
    ShapeModes m;
    if (!r || !ctx || !sh_modes(mode, &m))
        return 0;
    RectDraw d;
    // Drawing and bounds both start from this box, so it is computed before either is tested.
    re_screen(r, ctx->transform, d.box);
    if (m.draw) {
        VOattr a;
        // The draw works on a local attribute copy, so the changes for erasing never reach the
        // record.
        sh_fill_draw_attr(r->f, m.erase, &a);
        double effectBox[4] = {0, 0, 0, 0};
        /* The box handed to a fill effect; only a draw with one needs it. */
        if (m.erase)
            a.lineType = 1;
        else if (a.fillEffect != 0 && a.fillEffect != VO_UNSET_COLOR)
            VOreXformBox(ob, ctx->transform, effectBox);
        d.attr = &a;
        /* What VOgatGenDraw(re_fill, &d, re_outline, &d, ...) does, in line. */
        const double *clip = ctx->clip;
        double **list = ctx->obscure;
        vo_gat_draw(&a, (intptr_t)effectBox, [&] { re_fill(&d, clip, list); },
                    [&] { re_outline(&d, clip, list); });
    }
    if (m.bounds) {
        // A copy is widened by half the line width, so the stored bounds cover the outline as well
        // as the fill.
        double box[4] = {d.box[0], d.box[1], d.box[2], d.box[3]};
        vo_box_widen(box, sh_fill_half(r->f));
        r->env = VOobSetBoxDspEnv(box, r->env);
    }
    return 1;
}

VOhandle VOreGetSlotTable(VOhandle ob)
{
    Rect *r = re_get(ob);
    return r ? r->slots : 0;
}

int32_t VOreSetSlotTable(VOhandle ob, VOhandle st)
{
    Rect *r = re_get(ob);
    if (!r)
        return 0;
    sh_set_slot_table(ob, r->slots, st);
    return 1;
}

VOhandle VOreDspEnv(VOhandle ob, const VOhandle *env)
{
    Rect *r = re_get(ob);
    return r ? sh_dspenv(r->env, env) : 0;
}

QN_END_DECLS

namespace {

// The entries are matched by position, so they must stay in the field order of ShapeRow.
const ShapeRow re_row = {
    VOreDereference,   /* dereference */
    nullptr,           /* destroy */
    VOreReference,     /* reference */
    VOreRefCount,      /* refcount */
    VOreClone,         /* clone */
    VOreValid,         /* valid */
    VOreRetrieve,      /* retrieve */
    VOreSave,          /* save */
    VOreTraverse,      /* test */
    VOreAtGet,         /* AtGet */
    VOreAtSet,         /* AtSet */
    VOrePtGet,         /* PtGet */
    VOrePtSet,         /* PtSet */
    VOreBox,           /* Box */
    VOreXfBox,         /* XfBox */
    VOreXformBox,      /* XformBox */
    VOreIntersect,     /* intersect */
    VOreEval,          /* eval */
    VOreGetSlotTable,  /* GetSlotTable */
    VOreSetSlotTable,  /* SetSlotTable */
    VOreDspEnv,        /* DspEnv */
};

} // namespace

void vo_re_install()
{
    sh_install(VO_RECTANGLE, re_row);
}

namespace {
// The comma expression runs the install during static initialization. re_row is defined earlier in
// the same file, so it is ready by then.
[[maybe_unused]] const bool re_installed = (vo_re_install(), true);
}
