/* Arc objects (type 1, VOar): a circular arc from a start point around a
 * centre to the direction of an end point, clockwise or counter-clockwise;
 * filled, a sector. The fill attributes are those of the filled shapes
 * (ShapeFill). Angles are normalised with fmod, so that no coordinate, be
 * it huge, infinite or not a number, keeps an angle loop going. Row 1 of
 * the object-type interface is filled at the end. */
#include <cmath>
#include "shapes_internal.h"
#include "threepoint.h"
#include "qn_arc.h"
#include "qn_blink.h"
#include "qn_grclip.h"
#include "qn_grgeom.h"
#include "qn_point.h"
#include "qn_prim.h"
#include "qn_slot.h"
#include "qn_transform.h"

namespace {

// Keeps circular arcs and sectors as objects and answers requests to create, store, measure,
// hit-test and draw them. The generic work is done by the tp_ and sh_ helpers, steered by ar_kind
// and ar_type. Drawing and hit-testing take the same path: ar_screen maps the three points,
// ar_angles turns them into whole degrees, and the arc is drawn or tested from those. ar_box
// computes its box apart from that, in doubles, and widens the mapped box to cover the rounding of
// the angles. The row of functions is registered while the program's static objects are
// initialised.
struct Arc {
    VOheader h;
    VOhandle pt[3];     /* start point, centre, end point (point 1, 2, 3) */
    ShapeFill f;
    uint8_t clockwise;  /* 1: attribute 'r'; 0: 'l' */
    VOhandle slots;
    // Set by VOarEval when bounds are asked for and handed out by VOarDspEnv.
    VOhandle env;
};

ShapeKind ar_kind = {VO_ARC, sizeof(Arc), &arInitialHeapSize, "Out of ARC heap space.", nullptr,
                     0};

Arc *ar_get(VOhandle h)
{
    return sh_get<Arc>(ar_kind, h);
}

void ar_create_extra(Arc *c, const VOattr *attr)
{
    const VOattr *a = attr ? attr : VOuAtDefault(nullptr);
    // Without attributes the defaults decide. With them, an unset direction is not looked up in
    // the defaults but means counter-clockwise, like any value other than 'r'.
    c->clockwise = (a->arcDirection != VO_UNSET_BYTE && a->arcDirection == 'r') ? 1 : 0;
}

void ar_get_extra(const Arc *c, VOattr *attr)
{
    attr->arcDirection = c->clockwise ? 'r' : 'l';
}

void ar_set_extra(Arc *c, const VOattr *attr)
{
    // Unlike at creation, an unset direction leaves the arc as it is.
    if (attr->arcDirection != VO_UNSET_BYTE)
        c->clockwise = attr->arcDirection == 'r' ? 1 : 0;
}

/* The rounded distance: along an axis the truncated absolute difference,
 * else the Euclidean length rounded to the nearest integer; a bounded
 * value for coordinates that are not finite. */
double ar_dist(double dx, double dy)
{
    double d;
    if (dy == 0)
        d = std::trunc(std::fabs(dx));
    else if (dx == 0)
        d = std::trunc(std::fabs(dy));
    else
        d = std::trunc(std::sqrt(dx * dx + dy * dy) + 0.5);
    // Only a value that is not a number differs from itself. The limit of 1e9 also catches
    // infinity and keeps the result within int32_t, which the cast in ar_screen needs.
    if (d != d)
        return 0;
    return d < 1e9 ? d : 1e9;
}

/* An angle in degrees brought into [0, 360) in one step; an angle that is
 * not finite counts as 0. */
double ar_norm(double a)
{
    if (!std::isfinite(a))
        return 0;
    double n = std::fmod(a, 360.0);
    // fmod keeps the sign of its argument: -90 stays -90 and becomes 270 here.
    if (n < 0)
        n += 360.0;
    // A tiny negative remainder plus 360 can round to exactly 360, which would lie outside the
    // range, so it becomes 0.
    return n >= 360.0 ? 0 : n;
}

double ar_angle(double x, double y, double cx, double cy)
{
    // Radians become degrees. A point with the centre's x and a greater y gives 90, and angles
    // grow counter-clockwise with y pointing up.
    return std::atan2(y - cy, x - cx) * 57.29577951;
}

/* Start angle and sweep of the arc through M, S, E (screen), as drawn:
 * counter-clockwise from S to E, or clockwise (negative sweep) when the
 * direction says so, the sense reversed under a mirroring transform.
 * Both rounded to whole degrees. */
void ar_angles(const GRpoint &m, const GRpoint &s, double ex, double ey, bool clockwise,
               int32_t *start, int32_t *sweep)
{
    double a0 = ar_angle(s.x, s.y, m.x, m.y);
    double a1 = ar_angle(ex, ey, m.x, m.y);
    if (!std::isfinite(a0))
        a0 = 0;
    // With the centre at (0,0), S at (10,0) and E at (0,10) the angles are 0 and 90 and the sweep
    // is 90. Clockwise it is 90 - 360 = -270, the long way round to the same end.
    double sw = ar_norm(a1 - a0);
    if (clockwise)
        sw -= 360;
    *start = vo_trunc32(vo_round(a0));
    *sweep = vo_trunc32(vo_round(sw));
}

/* The mapped positions of Eval and Intersect: S, M rounded, E as mapped,
 * and the radius. */
struct ArcScreen {
    GRpoint s, m;
    // Only the direction of E from the centre counts. It need not lie on the circle, and it is not
    // rounded, which would turn that direction.
    double ex, ey;
    int32_t r;
    bool clockwise;
};

void ar_screen(const Arc *c, VOhandle xf, ArcScreen *o)
{
    float fs[2], fm[2], fe[2];
    VOptXfGetFloat(c->pt[0], xf, fs);
    VOptXfGetFloat(c->pt[1], xf, fm);
    VOptXfGetFloat(c->pt[2], xf, fe);
    // The radius comes from the mapped positions before they are rounded.
    o->r = (int32_t)ar_dist((double)fs[0] - fm[0], (double)fs[1] - fm[1]);
    o->s = sh_round_point(fs);
    o->m = sh_round_point(fm);
    o->ex = fe[0];
    o->ey = fe[1];
    // The comparison works as an exclusive or: a mirroring transform turns the stored direction
    // round, and without a transform it is kept.
    o->clockwise = (c->clockwise != 0) != (xf && VOuXfDoesFlip(xf) != 0);
}

/* The box of the arc (A) and of the pixel offsets (P), with or without a
 * transform. */
void ar_box(const Arc *c, VOhandle xf, bool mapped, double *A, double *P)
{
    double d[3][2], p[3][2];
    for (int i = 0; i < 3; i++) {
        d[i][0] = d[i][1] = p[i][0] = p[i][1] = 0;
        VOptGet(c->pt[i], d[i], p[i]);
    }
    double S[2] = {d[0][0], d[0][1]}, M[2] = {d[1][0], d[1][1]}, E[2] = {d[2][0], d[2][1]};
    // Pixel offsets are not subject to the transform, so they are added after mapping and P starts
    // again from 0. Without mapping, the offsets of centre and start are returned separately in P.
    if (mapped) {
        double *q[3] = {S, M, E};
        for (int i = 0; i < 3; i++) {
            VOxfPoint(xf, q[i]);
            q[i][0] += p[i][0];
            q[i][1] += p[i][1];
        }
        P[0] = P[1] = P[2] = P[3] = 0;
    } else {
        P[0] = p[1][0];
        P[1] = p[1][1];
        P[2] = p[0][0];
        P[3] = p[0][1];
    }
    VOuVpSort(P);
    int32_t h = sh_fill_half(c->f);
    if (h != 0)
        vo_box_widen(P, h);
    double de = ar_dist(E[0] - M[0], E[1] - M[1]);
    // An end point on the centre gives no direction and would make the division below one by 0, so
    // the box just spans start and centre.
    if (de == 0) {
        A[0] = M[0];
        A[1] = M[1];
        A[2] = S[0];
        A[3] = S[1];
        VOuVpSort(A);
        return;
    }
    double r = ar_dist(S[0] - M[0], S[1] - M[1]);
    // Moves E along its ray onto the circle: centre (0,0), radius 10 and E at (0,20) give de = 20
    // and E = (0,10).
    E[0] = M[0] + r * (E[0] - M[0]) / de;
    E[1] = M[1] + r * (E[1] - M[1]) / de;
    bool clockwise = c->clockwise != 0;
    if (mapped && xf && VOuXfDoesFlip(xf))
        clockwise = !clockwise;
    double from[2] = {S[0], S[1]}, to[2] = {E[0], E[1]};
    // A counter-clockwise arc from S to E covers the same points as a clockwise one from E to S,
    // so the ends are swapped and only one sense is left to handle.
    if (!clockwise) {
        from[0] = E[0];
        from[1] = E[1];
        to[0] = std::trunc(S[0]);
        to[1] = std::trunc(S[1]);
    }
    /* The arc now runs clockwise, through decreasing angles, from "from"
     * to "to". */
    if (from[0] == to[0] && from[1] == to[1]) {
        A[0] = M[0] - r;
        A[1] = M[1] - r;
        A[2] = M[0] + r;
        A[3] = M[1] + r;
    } else {
        A[0] = from[0];
        A[1] = from[1];
        A[2] = to[0];
        A[3] = to[1];
        VOuVpSort(A);
        // The box of the two ends grows wherever the arc passes an axis. Clockwise from (10,0) to
        // (0,10) around (0,0), af is 0 and sweep 270; the axes at 270 and 180 degrees are passed
        // after 90 and 180, which moves the lower and left edges to -10. An end lying on an axis
        // is already in the box, so strict comparisons suffice.
        double af = ar_norm(ar_angle(from[0], from[1], M[0], M[1]));
        double sweep = ar_norm(af - ar_norm(ar_angle(to[0], to[1], M[0], M[1])));
        for (int k = 0; k < 4; k++) {
            double axis = 90.0 * k;
            double passed = ar_norm(af - axis);
            if (passed > 0 && passed < sweep) {
                switch (k) {
                case 0: A[2] = M[0] + r; break;
                case 1: A[3] = M[1] + r; break;
                case 2: A[0] = M[0] - r; break;
                default: A[1] = M[1] - r; break;
                }
            }
        }
    }
    // Unless the status is 'u' the centre belongs to the shape as the tip of the sector, and the
    // box must take it in.
    if (c->f.status != 'u') {
        double m1[4] = {M[0], M[1], M[0], M[1]};
        VOuVpUnion(A, m1);
    }
    if (mapped) {
        // Drawing rounds the angles to whole degrees, so the ends can shift along the circle. One
        // degree is about r * 6.28 / 360 long: for r = 100 that is 1.74, rounded to 2, and with
        // the 2 added the box grows by 4.
        double grow = std::trunc(r * 6.28 / 360 + 0.5) + 2;
        for (int k = 0; k < 4; k++)
            A[k] += P[k];
        vo_box_widen(A, grow);
    }
}

// Passed to both drawing callbacks as an untyped pointer. It and the attributes it points to are
// locals of VOarEval, so they may be used only while VOgatGenDraw runs.
struct ArcDraw {
    GRpoint m;
    int32_t r, start, sweep;
    const VOattr *attr;
};

void ar_fill(void *arg, const double *clip, double **list)
{
    ArcDraw *d = static_cast<ArcDraw *>(arg);
    // A radius of 0 or 1 is drawn as a rectangle with both corners on the centre; the angles are
    // not looked at.
    if (d->r <= 1) {
        VOgRect(&d->m, &d->m, clip, list);
        return;
    }
    int32_t amount = d->attr->propFillAmount;
    // An amount of 32767 or more, or no direction, means a full fill. It goes straight to the
    // device when there is neither a clip nor a list to heed, and through VOgArc otherwise.
    if (amount >= 32767 || d->attr->propFillDirection == 0) {
        if (!clip && !list)
            GRf_sector(&d->m, d->r, d->start, d->sweep);
        else
            VOgArc(&d->m, d->r, d->start, d->sweep, 1, clip, list);
        return;
    }
    GRpoint pts[200];
    // The centre comes first, because the extent to be filled in part is that of the sector and
    // not just of its curve. It takes one of the 200 places, which leaves 199 for the curve.
    pts[0] = d->m;
    int n = GXarcpts(&d->m, d->r, d->start, d->sweep, pts + 1, 199);
    n = n < 0 ? 0 : (n > 199 ? 199 : n);
    double cut[4];
    GXminmax(pts, n + 1, cut);
    if (!VOgatPropFillVp(cut, d->attr->propFillDirection, amount) || !VOuVpVisible(cut, clip, list))
        return;
    // The whole sector is drawn but clipped to cut, so only the chosen part appears; cut now
    // stands in for the caller's clip.
    VOgArc(&d->m, d->r, d->start, d->sweep, 1, cut, list);
}

void ar_outline(void *arg, const double *clip, double **list)
{
    ArcDraw *d = static_cast<ArcDraw *>(arg);
    if (d->r <= 1) {
        VOgRect(&d->m, &d->m, clip, list);
        return;
    }
    // Only the low byte counts, taken as signed: 200 becomes -56 and so passes the test for a
    // plain line.
    int32_t width = (int8_t)d->attr->lineWidth, type = (int8_t)d->attr->lineType;
    if (width < 2 && type < 2) {
        if (!clip && !list)
            GRsector(&d->m, d->r, d->start, d->sweep);
        else
            VOgArc(&d->m, d->r, d->start, d->sweep, 0, clip, list);
        return;
    }
    // Wide or patterned lines are drawn as a chain of at most 200 points along the arc.
    GRpoint pts[200];
    int n = GXarcpts(&d->m, d->r, d->start, d->sweep, pts, 200);
    n = n < 0 ? 0 : (n > 200 ? 200 : n);
    if (n > 0)
        VOgMultiline(pts, n, type, width, clip, list);
}

} // namespace

namespace {
const ThreePointType<Arc> ar_type = {ar_kind, VO_ARC, "VOarCreate", ar_create_extra,
                                      ar_get_extra, ar_set_extra, VOarCreate, VOarSetSlotTable};
} // namespace

QN_BEGIN_DECLS

VOhandle VOarCreate(VOhandle start, VOhandle centre, VOhandle end, const VOattr *attr)
{
    return tp_create(ar_type, start, centre, end, attr);
}

int32_t VOarStatistic(int32_t which)
{
    return sh_statistic(ar_kind, which);
}

VOhandle VOarReference(VOhandle ob)
{
    return tp_reference(ar_type, ob);
}

void VOarDereference(VOhandle ob)
{
    tp_dereference(ar_type, ob);
}

int32_t VOarRefCount(VOhandle ob)
{
    return tp_refcount(ar_type, ob);
}

VOhandle VOarClone(VOhandle ob)
{
    return tp_clone(ar_type, ob);
}

int32_t VOarValid(VOhandle h)
{
    return ar_get(h) ? 1 : 0;
}

int32_t VOarTraverse(VOhandle ob, VOtraverseFn fn, intptr_t arg)
{
    return tp_traverse(ar_type, ob, fn, arg);
}

int32_t VOarAtGet(VOhandle ob, VOattr *attr)
{
    return tp_at_get(ar_type, ob, attr);
}

int32_t VOarAtSet(VOhandle ob, const VOattr *attr)
{
    return tp_at_set(ar_type, ob, attr);
}

VOhandle VOarPtGet(VOhandle ob, int32_t n)
{
    return tp_pt_get(ar_type, ob, n);
}

void VOarPtSet(VOhandle ob, int32_t n, VOhandle pt)
{
    tp_pt_set(ar_type, ob, n, pt);
}

int32_t VOarSave(VOhandle ob, VOhandle stream)
{
    Arc *c = ar_get(ob);
    if (!c)
        return 0;
    // VOarRetrieve reads the fields in just this order, so a change here needs the same change
    // there. The fill effect is not written in the block but handed to sh_save.
    return sh_save(ob, &c->h, c->slots, &c->f.effect, stream, [&] {
        for (VOhandle p : c->pt)
            VOobSave(p, stream);
        VOobSave(c->f.fore, stream);
        sh_write_back_color(stream, c->f.back);
        sh_write_u8(stream, (uint8_t)c->f.width);
        sh_write_u8(stream, (uint8_t)c->f.type);
        sh_write_fill_status(stream, c->f.status);
        sh_write_u8(stream, c->clockwise);
    });
}

VOhandle VOarRetrieve(VOhandle stream)
{
    return sh_retrieve(stream, VO_ARC, "VOarRetrieve", VOarSetSlotTable, [&]() -> VOhandle {
        bool ok = true;
        VOhandle p[3];
        for (VOhandle &h : p)
            h = sh_read_point(stream, &ok);
        VOattr a;
        VOuAtInit(&a);
        a.foreground = sh_read_color(stream, &ok);
        a.background = sh_read_back_color(stream, &ok);
        a.lineWidth = sh_read_u8(stream);
        a.lineType = sh_read_u8(stream);
        a.fillStatus = sh_read_fill_status(stream);
        a.arcDirection = sh_read_u8(stream) ? 'r' : 'l';
        a.fillEffect = sh_read_fill_effect_field(stream, &ok);
        VOhandle ob = 0;
        // An arc is made only if all parts were read and the stream has not failed. If none comes
        // about, also because creation refused, the parts already read are discarded, as no object
        // has taken them over.
        if (ok && !vo_sm_failed(stream))
            ob = VOarCreate(p[0], p[1], p[2], &a);
        if (!ob)
            sh_discard(stream, {p[0], p[1], p[2], a.foreground, a.background, a.fillEffect});
        return ob;
    });
}

void VOarBox(VOhandle ob, double *box, double *pixelBox)
{
    Arc *c = ar_get(ob);
    if (!c) {
        // Both results are filled in even for a handle that is no arc, so a caller never reads
        // unset values.
        VOuVpEmpty(box);
        for (int i = 0; i < 4; i++)
            pixelBox[i] = 0;
        return;
    }
    ar_box(c, 0, false, box, pixelBox);
}

int32_t VOarXfBox(VOhandle ob, VOhandle xf, double *box)
{
    Arc *c = ar_get(ob);
    if (!c)
        return 0;
    // With mapping the offsets are already included in the box, so P is only working space here.
    double P[4];
    ar_box(c, xf, true, box, P);
    return 1;
}

int32_t VOarXformBox(VOhandle ob, VOhandle xf, double *box)
{
    return VOarXfBox(ob, xf, box);
}

int32_t VOarIntersect(VOhandle ob, VOhandle xf, const double *R)
{
    Arc *c = ar_get(ob);
    if (!c || !R)
        return 0;
    ArcScreen s;
    ar_screen(c, xf, &s);
    // The quick test of the circle settles two cases: 0 means no hit and 1 a certain one. Anything
    // else needs the closer tests below.
    int in = GXptIntersect(&s.m, s.r, R);
    if (in == 0)
        return 0;
    if (in == 1)
        return 1;
    auto inside = [R](const GRpoint &p) {
        return p.x >= R[0] && p.x <= R[2] && p.y >= R[1] && p.y <= R[3];
    };
    if (inside(s.s))
        return 1;
    if (s.r <= 1)
        return 0;
    // For a filled arc the centre is part of the shape, so a rectangle holding it is a hit.
    bool area = sh_fill_area(c->f.status);
    if (area && inside(s.m))
        return 1;
    if (s.ex == s.m.x && s.ey == s.m.y)
        return 0;
    int32_t start, sweep;
    ar_angles(s.m, s.s, s.ex, s.ey, s.clockwise, &start, &sweep);
    if (sweep == 0)
        return 0;
    // A sector needs at most 198 curve points, the centre and the first point again to close the
    // outline, 200 in all.
    GRpoint pts[201];
    if (area) {
        int n = GXarcpts(&s.m, s.r, start, sweep, pts, 198);
        n = n < 0 ? 0 : (n > 198 ? 198 : n);
        pts[n] = s.m;
        pts[n + 1] = pts[0];
        if (GXpolyinvp(pts, n + 2, R))
            return 1;
        // The outline does not meet the rectangle, so that lies either wholly inside the sector or
        // wholly outside, and a single point decides. For {0, 0, 11, 5} this is (5,2).
        GRpoint mid{(double)vo_trunc32((R[0] + R[2]) / 2), (double)vo_trunc32((R[1] + R[3]) / 2)};
        return GXptinpoly(&mid, pts, n + 1) ? 1 : 0;
    }
    // An unfilled arc is hit only on its line, so the chain of points is left open and has no
    // centre.
    int n = GXarcpts(&s.m, s.r, start, sweep, pts, 200);
    n = n < 0 ? 0 : (n > 200 ? 200 : n);
    return GXpolyinvp(pts, n, R) ? 1 : 0;
}

int32_t VOarEval(VOhandle ob, int32_t mode, VOevalCtx *ctx, VOgenericFn)
{
    Arc *c = ar_get(ob);
    ShapeModes m;
    if (!c || !ctx || !sh_modes(mode, &m))
        return 0;
    double effectBox[4] = {0, 0, 0, 0};
    VOarXformBox(ob, ctx->transform, effectBox);
    if (m.bounds)
        c->env = VOobSetBoxDspEnv(effectBox, c->env);
    // A request for the bounds alone ends here, successfully and with nothing drawn.
    if (!m.draw)
        return 1;
    VOattr a;
    sh_fill_draw_attr(c->f, m.erase, &a);
    ArcScreen s;
    ar_screen(c, ctx->transform, &s);
    ArcDraw d;
    d.m = s.m;
    d.r = s.r;
    d.start = d.sweep = 0;
    d.attr = &a;
    // Smaller arcs keep the angles 0, as the callbacks do not read them for a radius up to 1. For
    // larger ones an end point on the centre gives no direction and nothing is drawn.
    if (s.r > 1) {
        if (s.ex == s.m.x && s.ey == s.m.y)
            return 0;
        ar_angles(s.m, s.s, s.ex, s.ey, s.clockwise, &d.start, &d.sweep);
    }
    VOgatGenDraw(ar_fill, &d, ar_outline, &d, &a, ctx->clip, ctx->obscure, (intptr_t)effectBox);
    return 1;
}

VOhandle VOarGetSlotTable(VOhandle ob)
{
    Arc *c = ar_get(ob);
    return c ? c->slots : 0;
}

int32_t VOarSetSlotTable(VOhandle ob, VOhandle st)
{
    Arc *c = ar_get(ob);
    if (!c)
        return 0;
    sh_set_slot_table(ob, c->slots, st);
    return 1;
}

VOhandle VOarDspEnv(VOhandle ob, const VOhandle *env)
{
    Arc *c = ar_get(ob);
    return c ? sh_dspenv(c->env, env) : 0;
}

QN_END_DECLS

namespace {

// The entries are matched by position, so their order must follow the members of ShapeRow; a null
// marks an operation not provided.
const ShapeRow ar_row = {
    VOarDereference,   /* dereference */
    nullptr,           /* destroy */
    VOarReference,     /* reference */
    VOarRefCount,      /* refcount */
    VOarClone,         /* clone */
    VOarValid,         /* valid */
    VOarRetrieve,      /* retrieve */
    VOarSave,          /* save */
    VOarTraverse,      /* test */
    VOarAtGet,         /* AtGet */
    VOarAtSet,         /* AtSet */
    VOarPtGet,         /* PtGet */
    VOarPtSet,         /* PtSet */
    VOarBox,           /* Box */
    VOarXfBox,         /* XfBox */
    VOarXformBox,      /* XformBox */
    VOarIntersect,     /* intersect */
    VOarEval,          /* eval */
    VOarGetSlotTable,  /* GetSlotTable */
    VOarSetSlotTable,  /* SetSlotTable */
    VOarDspEnv,        /* DspEnv */
};

} // namespace

void vo_ar_install()
{
    sh_install(VO_ARC, ar_row);
}

namespace {
// Initialising this constant calls vo_ar_install at program start; the comma operator then
// supplies the value true. ar_row stands above it in the same file and is ready by then.
[[maybe_unused]] const bool ar_installed = (vo_ar_install(), true);
}
