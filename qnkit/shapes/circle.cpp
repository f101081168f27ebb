/* Circle objects (type 3, VOci): a centre and a rim point; the radius is
 * measured after both are mapped to the screen, so the circle stays round
 * under any transform. The fill attributes are those of the filled shapes
 * (ShapeFill). Row 3 of the object-type interface is filled at the end. */
#include <cmath>
#include "shapes_internal.h"
#include "qn_blink.h"
#include "qn_circle.h"
#include "qn_grclip.h"
#include "qn_point.h"
#include "qn_prim.h"
#include "qn_slot.h"
#include "qn_transform.h"

namespace {

// Keeps circles as counted records in a pool and answers the object-type calls for them. The entry
// points look a handle up through ci_get and test the result for null before using the record.
// Drawing runs from VOciEval, which maps the two points, packs the screen geometry into a
// CircleDraw and hands it to ci_fill and ci_outline as callbacks. Boxes and hit tests take their
// radius from ci_idist instead, in whole pixels. Points, colours, effect and slot table are held
// by the record from VOciCreate until the last VOciDereference.
struct Circle {
    VOheader h;
    VOhandle centre;
    VOhandle rim;
    ShapeFill f;
    VOhandle slots;
    VOhandle env;
};

ShapeKind ci_kind = {VO_CIRCLE, sizeof(Circle), &ciInitialHeapSize, "Out of CIRCLE heap space.",
                     nullptr, 0};

Circle *ci_get(VOhandle h)
{
    return sh_get<Circle>(ci_kind, h);
}

/* The integer distance of two points: the truncated differences, the
 * plain difference along an axis, else the rounded Euclidean length. */
int64_t ci_idist(double ax, double ay, double bx, double by)
{
    // The differences are cut before the length is taken, so 3.9 and 4.2 count as 3 and 4 and give
    // 5.
    double dx = std::trunc(bx - ax), dy = std::trunc(by - ay);
    double d;
    if (dy == 0)
        d = std::fabs(dx);
    else if (dx == 0)
        d = std::fabs(dy);
    else
        d = std::trunc(std::sqrt(dx * dx + dy * dy) + 0.5);
    // The negated test also catches a NaN, which fails every comparison. NaN becomes 0 and
    // infinity 4e15, because casting either to int64_t would be undefined.
    if (!(d < 4e15))   /* not finite or beyond any screen: a bounded value */
        return d != d ? 0 : (int64_t)4e15;
    return (int64_t)d;
}

/* Screen positions of both points through xf (drawing pair mapped and
 * rounded, plus the pixel pair), the radius between them. */
void ci_xf(const Circle *c, VOhandle xf, double *cp, int64_t *r)
{
    double dc[2] = {0, 0}, pc[2] = {0, 0}, dp[2] = {0, 0}, pp[2] = {0, 0};
    VOptGet(c->centre, dc, pc);
    VOptGet(c->rim, dp, pp);
    // Only the drawing pair goes through xf. The pixel pair is added afterwards, so a 3-pixel
    // offset stays 3 pixels under a transform that doubles sizes.
    VOxfPoint(xf, dc);
    VOxfPoint(xf, dp);
    cp[0] = dc[0] + pc[0];
    cp[1] = dc[1] + pc[1];
    *r = ci_idist(cp[0], cp[1], dp[0] + pp[0], dp[1] + pp[1]);
}

// Lives on the stack of VOciEval, and attr points at a local there, so the callbacks must not keep
// either beyond the VOgatGenDraw call.
struct CircleDraw {
    GRpoint c;
    int32_t r;
    // The square of centre plus and minus r, without the line width; partial fills are cut from
    // it.
    double box[4];      /* S */
    const VOattr *attr;
};

void ci_pixel(const CircleDraw *d, const double *clip, double **list)
{
    VOgRect(&d->c, &d->c, clip, list);
}

void ci_fill(void *arg, const double *clip, double **list)
{
    CircleDraw *d = static_cast<CircleDraw *>(arg);
    // A radius of 0 or 1 is drawn as the rectangle whose corners are both the centre, here and in
    // ci_outline alike.
    if (d->r <= 1) {
        ci_pixel(d, clip, list);
        return;
    }
    int32_t amount = d->attr->propFillAmount;
    if (amount >= 32767 || d->attr->propFillDirection == 0) {
        if (!clip && !list)
            GRf_circle(&d->c, d->r);
        else
            VOgCircle(&d->c, d->r, 1, clip, list);
        return;
    }
    // The cut is worked out on a copy, since d->box belongs to the shared draw record. The circle
    // keeps its full radius and the cut box takes the place of the clip, so a partial fill is the
    // disc seen through a smaller window.
    double cut[4] = {d->box[0], d->box[1], d->box[2], d->box[3]};
    if (!VOgatPropFillVp(cut, d->attr->propFillDirection, amount))
        return;
    if (!VOuVpVisible(cut, clip, list))
        return;
    VOgCircle(&d->c, d->r, 1, cut, list);
}

void ci_outline(void *arg, const double *clip, double **list)
{
    CircleDraw *d = static_cast<CircleDraw *>(arg);
    if (d->r <= 1) {
        ci_pixel(d, clip, list);
        return;
    }
    // Only the low byte counts, read as signed: a width of 255 becomes -1 and, with a type below
    // 2, takes the thin path.
    int32_t width = (int8_t)d->attr->lineWidth, type = (int8_t)d->attr->lineType;
    if (width < 2 && type < 2) {
        if (!clip && !list)
            GRcircle(&d->c, d->r);
        else
            VOgCircle(&d->c, d->r, 0, clip, list);
        return;
    }
    GRpoint pts[181];
    // The count is limited to the array size before use, so VOgMultiline never reads past pts; a
    // count of 0 or less draws nothing.
    int n = GXarcpts(&d->c, d->r, 0, 360, pts, 181);
    if (n > 181)
        n = 181;
    if (n > 0)
        VOgMultiline(pts, n, type, width, clip, list);
}

/* Whether the side from a to e (integers) crosses the circle. */
bool ci_side(double cx, double cy, int64_t r, double axp, double ayp, double exp, double eyp)
{
    // Squared lengths are compared throughout, which avoids a square root. Ends on the circle, or
    // one inside and one outside, settle the question at once.
    double k = (double)r * (double)r;
    double ax = std::trunc(cx - axp), ay = std::trunc(cy - ayp);
    double bx = std::trunc(cx - exp), by = std::trunc(cy - eyp);
    double a = ax * ax + ay * ay, b = bx * bx + by * by;
    if (a == k || b == k || ((a > k) != (b > k)))
        return true;
    if (std::trunc(exp - axp) == 0 && std::trunc(eyp - ayp) == 0)
        return false;
    // t is the squared distance from the centre to the line carrying the side. It uses one
    // coordinate only, so the side must be parallel to an axis, as those from VOciIntersect are.
    double t = (axp == exp) ? ax * ax : ay * ay;
    return (t > k) != (a > k);
}

} // namespace

QN_BEGIN_DECLS

VOhandle VOciCreate(VOhandle centre, VOhandle rim, const VOattr *attr)
{
    // Zeroing leaves slots and env at 0, which the clone and dereference code read as having none.
    Circle rec = {};
    rec.h.type = VO_CIRCLE;
    rec.h.flags = VO_FLAG_CURRENT;
    rec.centre = sh_hold(centre);
    rec.rim = sh_hold(rim);
    sh_fill_create(attr, &rec.f);
    VOhandle h = sh_add(ci_kind, &rec, "VOciCreate");
    // The record never reached the pool, so the holds taken above are given back here.
    if (!h) {
        VOobDereference(rec.centre);
        VOobDereference(rec.rim);
        sh_fill_release(&rec.f);
    }
    return h;
}

int32_t VOciStatistic(int32_t which)
{
    return sh_statistic(ci_kind, which);
}

VOhandle VOciReference(VOhandle ob)
{
    if (Circle *c = ci_get(ob))
        c->h.refCount++;
    return ob;
}

void VOciDereference(VOhandle ob)
{
    Circle *c = ci_get(ob);
    // A count of 2 drops to 1 and the circle lives on; 1 drops to 0 and the teardown below runs.
    if (!c || --c->h.refCount >= 1)
        return;
    // Blinking ends first, while the object still has its points and attributes.
    VOobEnableBlink(ob, nullptr, 0);
    VOobDereference(c->centre);
    VOobDereference(c->rim);
    c->centre = c->rim = 0;
    sh_fill_release(&c->f);
    sh_set_slot_table(ob, c->slots, 0);
    if (c->env)
        VOobClearDspEnv(ob);
    // This must come last, as the steps above still read the record.
    sh_release(ci_kind, c);
}

int32_t VOciRefCount(VOhandle ob)
{
    Circle *c = ci_get(ob);
    return c ? c->h.refCount : -1;
}

VOhandle VOciClone(VOhandle ob)
{
    Circle *c = ci_get(ob);
    if (!c)
        return 0;
    VOattr a;
    sh_fill_clone(c->f, &a);
    // The points are cloned too, so moving the copy leaves the original where it is.
    VOhandle p1 = VOobClone(c->centre), p2 = VOobClone(c->rim);
    VOhandle copy = VOciCreate(p1, p2, &a);
    // VOciCreate has already undone its own holds, so only the loose clones remain to be dropped.
    if (!copy) {
        sh_drop(p1);
        sh_drop(p2);
        sh_fill_clone_drop(a);
        return 0;
    }
    // The table is cloned for its new owner, so the copy's handle must exist first.
    if (c->slots)
        VOciSetSlotTable(copy, VOstCloneForObject(c->slots, copy));
    return copy;
}

int32_t VOciValid(VOhandle h)
{
    return ci_get(h) ? 1 : 0;
}

int32_t VOciSave(VOhandle ob, VOhandle stream)
{
    Circle *c = ci_get(ob);
    if (!c)
        return 0;
    return sh_save(ob, &c->h, c->slots, &c->f.effect, stream, [&] {
        // The order must match the reads in VOciRetrieve. Width goes before type here, the reverse
        // of the ellipse. The effect is passed to sh_save instead and is read back last.
        VOobSave(c->centre, stream);
        VOobSave(c->rim, stream);
        VOobSave(c->f.fore, stream);
        sh_write_back_color(stream, c->f.back);
        sh_write_u8(stream, (uint8_t)c->f.width);
        sh_write_u8(stream, (uint8_t)c->f.type);
        sh_write_fill_status(stream, c->f.status);
    });
}

VOhandle VOciRetrieve(VOhandle stream)
{
    return sh_retrieve(stream, VO_CIRCLE, "VOciRetrieve", VOciSetSlotTable, [&]() -> VOhandle {
        bool ok = true;
        VOhandle p1 = sh_read_point(stream, &ok);
        VOhandle p2 = sh_read_point(stream, &ok);
        VOattr a;
        VOuAtInit(&a);
        a.foreground = sh_read_color(stream, &ok);
        a.background = sh_read_back_color(stream, &ok);
        a.lineWidth = sh_read_u8(stream);
        a.lineType = sh_read_u8(stream);
        a.fillStatus = sh_read_fill_status(stream);
        a.fillEffect = sh_read_fill_effect_field(stream, &ok);
        VOhandle ob = 0;
        // Any failed read clears the way to creation, and everything read so far is then discarded
        // together.
        if (ok && !vo_sm_failed(stream))
            ob = VOciCreate(p1, p2, &a);
        if (!ob)
            sh_discard(stream, {p1, p2, a.foreground, a.background, a.fillEffect});
        return ob;
    });
}

int32_t VOciTraverse(VOhandle ob, VOtraverseFn fn, intptr_t arg)
{
    Circle *c = ci_get(ob);
    if (!c || !fn)
        return 0;
    // A nonzero answer from fn ends the walk and is reported as 1. The points are passed as they
    // are, while colours and effect are skipped when 0.
    for (VOhandle h : {c->centre, c->rim})
        if (fn(h, arg))
            return 1;
    for (VOhandle h : {c->f.fore, c->f.back, c->f.effect})
        if (h && fn(h, arg))
            return 1;
    return 0;
}

int32_t VOciAtGet(VOhandle ob, VOattr *attr)
{
    // Done before the handle is checked, so a failed call still leaves attr initialised.
    VOuAtInit(attr);
    Circle *c = ci_get(ob);
    if (!c)
        return 0;
    sh_fill_get(c->f, attr);
    return 1;
}

int32_t VOciAtSet(VOhandle ob, const VOattr *attr)
{
    Circle *c = ci_get(ob);
    if (!c || !attr)
        return 0;
    return sh_fill_set(ob, &c->f, attr);
}

VOhandle VOciPtGet(VOhandle ob, int32_t n)
{
    Circle *c = ci_get(ob);
    if (!c)
        return 0;
    switch (n) {
    // Index 0 asks for the number of points, returned through the handle type; the points
    // themselves start at 1.
    case 0: return 2;
    case 1: return c->centre;
    case 2: return c->rim;
    default: return 0;
    }
}

void VOciPtSet(VOhandle ob, int32_t n, VOhandle pt)
{
    Circle *c = ci_get(ob);
    if (!c || (n != 1 && n != 2))
        return;
    VOhandle &field = n == 1 ? c->centre : c->rim;
    sh_replace(field, pt);
}

void VOciBox(VOhandle ob, double *box, double *pixelBox)
{
    Circle *c = ci_get(ob);
    if (!c) {
        VOuVpEmpty(box);
        for (int i = 0; i < 4; i++)
            pixelBox[i] = 0;
        return;
    }
    double dc[2] = {0, 0}, pc[2] = {0, 0}, dp[2] = {0, 0}, pp[2] = {0, 0};
    VOptGet(c->centre, dc, pc);
    VOptGet(c->rim, dp, pp);
    // The radius comes from the drawing coordinates alone; pixel offsets only enter pixelBox.
    double r = (double)ci_idist(dc[0], dc[1], dp[0], dp[1]);
    box[0] = dc[0] - r;
    box[1] = dc[1] - r;
    box[2] = dc[0] + r;
    box[3] = dc[1] + r;
    pixelBox[0] = pc[0];
    pixelBox[1] = pc[1];
    pixelBox[2] = pp[0];
    pixelBox[3] = pp[1];
    // The rim's offset may lie below or left of the centre's, so the corners need sorting before
    // they are widened.
    VOuVpSort(pixelBox);
    int32_t h = sh_fill_half(c->f);
    if (h != 0)
        vo_box_widen(pixelBox, h);
    pixelBox[2] += 1;
    pixelBox[3] += 1;
}

int32_t VOciXfBox(VOhandle ob, VOhandle xf, double *box)
{
    Circle *c = ci_get(ob);
    if (!c)
        return 0;
    double cp[2];
    int64_t r;
    ci_xf(c, xf, cp, &r);
    double h = sh_fill_half(c->f);
    // With centre 100, radius 20 and half width 2 the box runs from 78 to 123, the extra 1 being
    // on the high side only.
    box[0] = cp[0] - (double)r - h;
    box[1] = cp[1] - (double)r - h;
    box[2] = cp[0] + (double)r + h + 1;
    box[3] = cp[1] + (double)r + h + 1;
    return 1;
}

int32_t VOciXformBox(VOhandle ob, VOhandle xf, double *box)
{
    return VOciXfBox(ob, xf, box);
}

int32_t VOciIntersect(VOhandle ob, VOhandle xf, const double *R)
{
    Circle *c = ci_get(ob);
    if (!c || !R)
        return 0;
    double cc[2], pp[2];
    VOptXfGet(c->centre, xf, cc);
    VOptXfGet(c->rim, xf, pp);
    int64_t r = ci_idist(cc[0], cc[1], pp[0], pp[1]);
    double rd = (double)r;
    double B[4] = {cc[0] - rd, cc[1] - rd, cc[0] + rd, cc[1] + rd};
    // Written as a negated overlap, so a NaN edge counts as a miss.
    if (!(B[0] <= R[2] && B[1] <= R[3] && B[2] >= R[0] && B[3] >= R[1]))
        return 0;
    bool area = sh_fill_area(c->f.status);
    if (!area) {
        // An outline whose whole box lies in R is inside it, with no distances needed.
        if (B[0] >= R[0] && B[2] <= R[2] && B[1] >= R[1] && B[3] <= R[3])
            return 1;
    } else if ((R[0] <= cc[0] && cc[0] <= R[2]) || (R[1] <= cc[1] && cc[1] <= R[3])) {
        // The boxes overlap and the centre is level with R along one axis, so the disc reaches R
        // straight along the other.
        return 1;
    }
    double mx = std::trunc((R[0] + R[2]) / 2), my = std::trunc((R[1] + R[3]) / 2);
    double sx = std::trunc(std::fabs(R[2] - R[0]) + 1), sy = std::trunc(std::fabs(R[3] - R[1]) + 1);
    int64_t s = (int64_t)(sx < sy ? sx : sy);
    // R is now bracketed by two circles about its middle, q within and e through a corner. For R
    // from 0,0 to 9,19 the middle is 4,9, q is 5 and e is 11.
    int64_t q = (s + 1) / 2;
    int64_t e = ci_idist(mx, my, R[2], R[3]);
    int64_t d = ci_idist(mx, my, cc[0], cc[1]);
    if (d > r + e)
        return 0;
    if (!area) {
        // With r 50, q 5 and e 11, a distance under 39 puts R wholly inside the ring and one over
        // 61 was rejected above. From 45 to 55 is a hit, and the remaining distances go to the
        // side tests.
        if (d < r - e)
            return 0;
        if (d - q <= r && r <= d + q)
            return 1;
        const double sides[4][4] = {{R[0], R[1], R[0], R[3]},
                                    {R[0], R[3], R[2], R[3]},
                                    {R[2], R[3], R[2], R[1]},
                                    {R[2], R[1], R[0], R[1]}};
        for (const auto &sd : sides)
            if (ci_side(cc[0], cc[1], r, sd[0], sd[1], sd[2], sd[3]))
                return 1;
        return 0;
    }
    if (d <= r + q)
        return 1;
    // The centre is outside both spans of R by now, so the nearest point of R is a corner.
    const double corners[4][2] = {{R[0], R[1]}, {R[0], R[3]}, {R[2], R[3]}, {R[2], R[1]}};
    for (const auto &k : corners)
        if (ci_idist(cc[0], cc[1], k[0], k[1]) <= r)
            return 1;
    return 0;
}

int32_t VOciEval(VOhandle ob, int32_t mode, VOevalCtx *ctx, VOgenericFn)
{
    Circle *c = ci_get(ob);
    ShapeModes m;
    if (!c || !ctx || !sh_modes(mode, &m))
        return 0;
    float fc[2], fp[2];
    VOptXfGetFloat(c->centre, ctx->transform, fc);
    VOptXfGetFloat(c->rim, ctx->transform, fp);
    double dx = (double)fp[0] - fc[0], dy = (double)fp[1] - fc[1];
    double len = dx == 0 ? std::fabs(dy) : dy == 0 ? std::fabs(dx) : std::sqrt(dx * dx + dy * dy);
    CircleDraw d;
    // The radius is rounded from the unrounded positions, separately from the centre: points 3.6
    // apart on an axis give 4.
    d.r = vo_trunc32(len + 0.5);
    d.c = sh_round_point(fc);
    d.box[0] = d.c.x - d.r;
    d.box[1] = d.c.y - d.r;
    d.box[2] = d.c.x + d.r;
    d.box[3] = d.c.y + d.r;
    // A separate copy is widened by the line, because ci_fill needs the plain square in d.box.
    double bounds[4] = {d.box[0], d.box[1], d.box[2], d.box[3]};
    int32_t h = sh_fill_half(c->f);
    if (h != 0)
        vo_box_widen(bounds, h);
    if (m.bounds)
        c->env = VOobSetBoxDspEnv(bounds, c->env);
    if (m.draw) {
        VOattr a;
        sh_fill_draw_attr(c->f, m.erase, &a);
        double effectBox[4] = {bounds[0], bounds[1], bounds[2], bounds[3]};
        // A plain draw hands the effect the box from VOciXformBox; erasing or bounds modes keep
        // the widened box. It is passed by address, so it must outlive the VOgatGenDraw call.
        if (!m.erase && !m.bounds)
            VOciXformBox(ob, ctx->transform, effectBox);
        d.attr = &a;
        VOgatGenDraw(ci_fill, &d, ci_outline, &d, &a, ctx->clip, ctx->obscure,
                     (intptr_t)effectBox);
    }
    return 1;
}

VOhandle VOciGetSlotTable(VOhandle ob)
{
    Circle *c = ci_get(ob);
    return c ? c->slots : 0;
}

int32_t VOciSetSlotTable(VOhandle ob, VOhandle st)
{
    Circle *c = ci_get(ob);
    if (!c)
        return 0;
    sh_set_slot_table(ob, c->slots, st);
    return 1;
}

VOhandle VOciDspEnv(VOhandle ob, const VOhandle *env)
{
    Circle *c = ci_get(ob);
    return c ? sh_dspenv(c->env, env) : 0;
}

QN_END_DECLS

namespace {

// Entries are positional and must keep the order of the row. Destroy is null; the teardown is in
// VOciDereference.
const ShapeRow ci_row = {
    VOciDereference,   /* dereference */
    nullptr,           /* destroy */
    VOciReference,     /* reference */
    VOciRefCount,      /* refcount */
    VOciClone,         /* clone */
    VOciValid,         /* valid */
    VOciRetrieve,      /* retrieve */
    VOciSave,          /* save */
    VOciTraverse,      /* test */
    VOciAtGet,         /* AtGet */
    VOciAtSet,         /* AtSet */
    VOciPtGet,         /* PtGet */
    VOciPtSet,         /* PtSet */
    VOciBox,           /* Box */
    VOciXfBox,         /* XfBox */
    VOciXformBox,      /* XformBox */
    VOciIntersect,     /* intersect */
    VOciEval,          /* eval */
    VOciGetSlotTable,  /* GetSlotTable */
    VOciSetSlotTable,  /* SetSlotTable */
    VOciDspEnv,        /* DspEnv */
};

} // namespace

void vo_ci_install()
{
    sh_install(VO_CIRCLE, ci_row);
}

namespace {
// Initialising this constant runs the installation during static initialisation; the comma
// expression merely supplies the value true.
[[maybe_unused]] const bool ci_installed = (vo_ci_install(), true);
}
