/* Line objects (type 11, VOln): a segment between two point objects in one
 * fore colour, line width and line type. The plainest shape: it follows
 * the shared pattern of shapes_internal.h throughout and fills row 11 of
 * the object-type interface at the end of this file. */
#include "shapes_internal.h"
#include "qn_blink.h"
#include "qn_grclip.h"
#include "qn_line.h"
#include "qn_point.h"
#include "qn_prim.h"
#include "qn_slot.h"
#include "point_internal.h"

namespace {

// Each record holds its own references to p1, p2 and fore, taken in VOlnCreate and given back in
// VOlnDereference. The slots and env fields start at 0 and are filled in later by VOlnSetSlotTable
// and VOlnEval.
struct Line {
    VOheader h;
    VOhandle p1;
    VOhandle p2;
    VOhandle fore;     /* 0: draws in the current colour */
    int8_t width;
    int8_t type;
    VOhandle slots;
    VOhandle env;
};

ShapeKind ln_kind = {VO_LINE, sizeof(Line), &lnInitialHeapSize, "Out of LINE heap space.",
                     nullptr, 0};

Line *ln_get(VOhandle h)
{
    return sh_get<Line>(ln_kind, h);
}

// Used at creation only, where an unset width or type becomes 1. VOlnAtSet skips unset bytes
// instead, so there they leave the stored value alone.
int8_t attr_byte(uint8_t v)
{
    return v == VO_UNSET_BYTE ? 1 : (int8_t)v;
}

/* Both points on the screen, rounded. */
void ln_screen(const Line *l, VOhandle xf, GRpoint *a, GRpoint *b)
{
    // One call transforms both ends, packing them as x, y pairs: pos[0] and pos[1] belong to p1,
    // pos[2] and pos[3] to p2.
    const VOhandle ends[2] = {l->p1, l->p2};
    double pos[4];
    vo_pt_xf_get_n(ends, 2, xf, pos);
    *a = GRpoint{pos[0], pos[1]};
    *b = GRpoint{pos[2], pos[3]};
}

} // namespace

QN_BEGIN_DECLS

VOhandle VOlnCreate(VOhandle p1, VOhandle p2, const VOattr *attr)
{
    const VOattr *a = attr ? attr : VOuAtDefault(nullptr);
    Line rec = {};
    rec.h.type = VO_LINE;
    rec.h.flags = VO_FLAG_CURRENT;
    rec.p1 = sh_hold(p1);
    rec.p2 = sh_hold(p2);
    rec.fore = sh_color_set(a->foreground) ? sh_hold(a->foreground) : 0;
    rec.width = attr_byte(a->lineWidth);
    rec.type = attr_byte(a->lineType);
    VOhandle h = sh_add(ln_kind, &rec, "VOlnCreate");
    // No record exists to own the three holds taken above, so they are given back here.
    if (!h) {
        VOobDereference(rec.p1);
        VOobDereference(rec.p2);
        VOobDereference(rec.fore);
    }
    return h;
}

int32_t VOlnStatistic(int32_t which)
{
    return sh_statistic(ln_kind, which);
}

VOhandle VOlnReference(VOhandle ln)
{
    // The handle comes back unchanged even when it is not a line, so the result does not show
    // whether a reference was taken.
    if (Line *l = ln_get(ln))
        l->h.refCount++;
    return ln;
}

void VOlnDereference(VOhandle ln)
{
    Line *l = ln_get(ln);
    // A count of 2 drops to 1 and the line stays; a count of 1 or 0 falls below 1 and the line is
    // torn down. sh_release must stay last, because the steps before it still use the record.
    if (!l || --l->h.refCount >= 1)
        return;
    VOobEnableBlink(ln, nullptr, 0);
    VOobDereference(l->p1);
    VOobDereference(l->p2);
    VOobDereference(l->fore);
    l->p1 = l->p2 = l->fore = 0;
    sh_set_slot_table(ln, l->slots, 0);
    if (l->env)
        VOobClearDspEnv(ln);
    sh_release(ln_kind, l);
}

int32_t VOlnRefCount(VOhandle ln)
{
    Line *l = ln_get(ln);
    return l ? l->h.refCount : -1;
}

VOhandle VOlnClone(VOhandle ln)
{
    Line *l = ln_get(ln);
    if (!l)
        return 0;
    VOattr a;
    VOuAtInit(&a);
    a.foreground = l->fore ? VOobClone(l->fore) : 0;
    a.lineWidth = (uint8_t)l->width;
    a.lineType = (uint8_t)l->type;
    // The points are cloned as well, so moving an end of the copy leaves the source line where it
    // was.
    VOhandle p1 = VOobClone(l->p1), p2 = VOobClone(l->p2);
    VOhandle copy = VOlnCreate(p1, p2, &a);
    // The fresh clones found no owner, so they are dropped here.
    if (!copy) {
        sh_drop(p1);
        sh_drop(p2);
        sh_drop(a.foreground);
        return 0;
    }
    // The table can only be cloned once the new line exists, because the clone is made for that
    // handle.
    if (l->slots)
        VOlnSetSlotTable(copy, VOstCloneForObject(l->slots, copy));
    return copy;
}

int32_t VOlnValid(VOhandle h)
{
    return ln_get(h) ? 1 : 0;
}

int32_t VOlnSave(VOhandle ln, VOhandle stream)
{
    Line *l = ln_get(ln);
    if (!l)
        return 0;
    // The order p1, p2, fore, width, type is the stream format, and VOlnRetrieve reads it back in
    // the same order. A fore of 0 is still written, so the fields after it keep their place.
    return sh_save(ln, &l->h, l->slots, nullptr, stream, [&] {
        VOobSave(l->p1, stream);
        VOobSave(l->p2, stream);
        VOobSave(l->fore, stream);
        sh_write_u8(stream, (uint8_t)l->width);
        sh_write_u8(stream, (uint8_t)l->type);
    });
}

VOhandle VOlnRetrieve(VOhandle stream)
{
    return sh_retrieve(stream, VO_LINE, "VOlnRetrieve", VOlnSetSlotTable, [&]() -> VOhandle {
        // The flag is shared by the three object reads and tested once, after the two bytes have
        // been read too.
        bool ok = true;
        VOhandle p1 = sh_read_point(stream, &ok);
        VOhandle p2 = sh_read_point(stream, &ok);
        VOhandle fore = sh_read_color(stream, &ok);
        VOattr a;
        VOuAtInit(&a);
        a.foreground = fore;
        a.lineWidth = sh_read_u8(stream);
        a.lineType = sh_read_u8(stream);
        VOhandle ln = 0;
        if (ok && !vo_sm_failed(stream))
            ln = VOlnCreate(p1, p2, &a);
        // Covers both a bad read and a failed create: in either case nothing has taken over the
        // objects read so far.
        if (!ln)
            sh_discard(stream, {p1, p2, fore});
        return ln;
    });
}

int32_t VOlnTraverse(VOhandle ln, VOtraverseFn fn, intptr_t arg)
{
    Line *l = ln_get(ln);
    if (!l || !fn)
        return 0;
    // A nonzero result from fn ends the walk at once and is reported as 1. The colour is visited
    // last, and only if the line has its own.
    if (fn(l->p1, arg) || fn(l->p2, arg))
        return 1;
    return (l->fore && fn(l->fore, arg)) ? 1 : 0;
}

int32_t VOlnAtGet(VOhandle ln, VOattr *attr)
{
    VOuAtInit(attr);
    Line *l = ln_get(ln);
    if (!l)
        return 0;
    attr->foreground = l->fore;
    attr->lineWidth = (uint8_t)l->width;
    attr->lineType = (uint8_t)l->type;
    return 1;
}

int32_t VOlnAtSet(VOhandle ln, const VOattr *attr)
{
    Line *l = ln_get(ln);
    if (!l || !attr)
        return 0;
    // Only the attributes that are set change the line. The background is not stored in the
    // record; it is just passed on to the blink setting.
    if (sh_color_set(attr->foreground)) {
        sh_replace(l->fore, attr->foreground);
        VOobBlinkAtSet(ln, attr->foreground, attr->background);
    }
    if (attr->lineWidth != VO_UNSET_BYTE)
        l->width = (int8_t)attr->lineWidth;
    if (attr->lineType != VO_UNSET_BYTE)
        l->type = (int8_t)attr->lineType;
    return 1;
}

VOhandle VOlnPtGet(VOhandle ln, int32_t n)
{
    Line *l = ln_get(ln);
    if (!l)
        return 0;
    // Index 0 asks for the number of points and returns the plain count 2 in place of a handle; 1
    // and 2 pick the ends.
    switch (n) {
    case 0: return 2;
    case 1: return l->p1;
    case 2: return l->p2;
    default: return 0;
    }
}

void VOlnPtSet(VOhandle ln, int32_t n, VOhandle pt)
{
    Line *l = ln_get(ln);
    if (!l || (n != 1 && n != 2))
        return;
    VOhandle &field = n == 1 ? l->p1 : l->p2;
    sh_replace(field, pt);
}

void VOlnBox(VOhandle ln, double *box, double *pixelBox)
{
    Line *l = ln_get(ln);
    if (!l) {
        VOuVpEmpty(box);
        for (int i = 0; i < 4; i++)
            pixelBox[i] = 0;
        return;
    }
    const VOhandle pts[2] = {l->p1, l->p2};
    sh_points_box(pts, 2, box, pixelBox);
    // Line width counts in pixels, so only pixelBox grows; box stays on the bare points.
    int32_t h = sh_half_width(l->width);
    if (h >= 1)
        vo_box_widen(pixelBox, h);
}

int32_t VOlnXfBox(VOhandle ln, VOhandle xf, double *box)
{
    return sh_xf_box(VOlnBox, ln, xf, box);
}

int32_t VOlnXformBox(VOhandle ln, VOhandle xf, double *box)
{
    Line *l = ln_get(ln);
    if (!l)
        return 0;
    VOgGetScreenVp(l->p1, l->p2, xf, box);
    int32_t h = sh_half_width(l->width);
    if (h != 0)
        vo_box_widen(box, h);
    return 1;
}

int32_t VOlnIntersect(VOhandle ln, VOhandle xf, const double *rect)
{
    Line *l = ln_get(ln);
    if (!l || !rect)
        return 0;
    // Tests the bare segment between the ends. The line width plays no part here, unlike in
    // VOlnXformBox.
    GRpoint a, b;
    ln_screen(l, xf, &a, &b);
    return GXclipvec(&a, &b, rect) != 0 ? 1 : 0;
}

int32_t VOlnEval(VOhandle ln, int32_t mode, VOevalCtx *ctx, VOgenericFn)
{
    Line *l = ln_get(ln);
    ShapeModes m;
    if (!l || !ctx || !sh_modes(mode, &m))
        return 0;
    GRpoint a, b;
    ln_screen(l, ctx->transform, &a, &b);
    int32_t h = sh_half_width(l->width);
    // A mode can ask for bounds, drawing or both, and both use the end points transformed once
    // above.
    if (m.bounds) {
        double box[4] = {a.x, a.y, b.x, b.y};
        // The ends may come in any order, for example (10, 40) and (30, 5), so the corners are
        // sorted before the box is widened.
        VOuVpSort(box);
        if (h != 0)
            vo_box_widen(box, h);
        // The previous env is handed in and the result stored back, which keeps one env per line
        // across repeated evaluations.
        l->env = VOobSetBoxDspEnv(box, l->env);
    }
    if (m.draw) {
        // A named object, so that it lives through the drawing call below; a temporary would be
        // gone before it.
        ShapeColor colour(l->fore, m.erase);
        // With neither a clip nor an obscure list the segment is drawn directly; if either is
        // present, VOgLine receives both.
        if (!ctx->clip && !ctx->obscure)
            GRmv_and_line(&a, &b, l->type, l->width);
        else
            VOgLine(&a, &b, l->type, l->width, ctx->clip, ctx->obscure);
    }
    return 1;
}

VOhandle VOlnGetSlotTable(VOhandle ln)
{
    Line *l = ln_get(ln);
    return l ? l->slots : 0;
}

int32_t VOlnSetSlotTable(VOhandle ln, VOhandle st)
{
    Line *l = ln_get(ln);
    if (!l)
        return 0;
    sh_set_slot_table(ln, l->slots, st);
    return 1;
}

VOhandle VOlnDspEnv(VOhandle ln, const VOhandle *env)
{
    Line *l = ln_get(ln);
    return l ? sh_dspenv(l->env, env) : 0;
}

QN_END_DECLS

namespace {

// Entries are matched by position, so their order must follow the fields of ShapeRow. There is no
// destroy entry; VOlnDereference frees the line itself.
const ShapeRow ln_row = {
    VOlnDereference,   /* dereference */
    nullptr,           /* destroy */
    VOlnReference,     /* reference */
    VOlnRefCount,      /* refcount */
    VOlnClone,         /* clone */
    VOlnValid,         /* valid */
    VOlnRetrieve,      /* retrieve */
    VOlnSave,          /* save */
    VOlnTraverse,      /* test */
    VOlnAtGet,         /* AtGet */
    VOlnAtSet,         /* AtSet */
    VOlnPtGet,         /* PtGet */
    VOlnPtSet,         /* PtSet */
    VOlnBox,           /* Box */
    VOlnXfBox,         /* XfBox */
    VOlnXformBox,      /* XformBox */
    VOlnIntersect,     /* intersect */
    VOlnEval,          /* eval */
    VOlnGetSlotTable,  /* GetSlotTable */
    VOlnSetSlotTable,  /* SetSlotTable */
    VOlnDspEnv,        /* DspEnv */
};

} // namespace

void vo_ln_install()
{
    sh_install(VO_LINE, ln_row);
    VO_services.lnCreate = VOlnCreate;
}

namespace {
// Initialising this constant runs the installation during static initialisation; the comma
// expression then supplies the value true.
[[maybe_unused]] const bool ln_installed = (vo_ln_install(), true);
}
