/* The shared glue of the graph display formatters, the dial family's
 * setup skeleton and the round dials' drawing parts (formatter_common.h).
 * Every formatter file of the folder calls into it. */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "formatter_common.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_histbuf.h"
#include "qn_memory.h"
#include "qn_prim.h"
#include "qn_symbols.h"
#include "qn_ticks.h"
#include "qnkit/core/core_internal.h"

// ---- The glue of every formatter ----

int32_t fmt_takedata(QN_DATAGROUP *dg, QN_DATAGROUP *exp, VIaccessFunction *fns, void **args) noexcept
{
    try {
        return VUbfGetUndispData(exp, VGdgdfbuffer(dg), fns, args) ? 1 : 0;
    } catch (...) {
        // The function is noexcept, so an exception that got past this point would end the
        // program; it is reported as no data instead.
        return 0;
    }
}

void fmt_release_head(SAVED_DATA &head, VXld *&layout, VIaccessFunction *&fns, void **&args)
{
    // The head was extracted from the expanded group, so it is swept while that group still
    // exists.
    VXssdsweep(&head);
    if (head.dg)
        VPdgdelete(head.dg);
    head.dg = nullptr;
    VXldfree(layout);
    layout = nullptr;
    if (fns)
        VUfree(fns);
    if (args)
        VUfree(args);
    // With the fields cleared, a second call frees neither the group nor the arrays again.
    fns = nullptr;
    args = nullptr;
}

void fmt_buffer(QN_DATAGROUP *dg, QN_DATAGROUP *exp)
{
    // Three cases follow: no buffer gets a new one, a buffer that does not match exp is reset, and
    // a matching one is left untouched, so what it has stored survives a repeated setup.
    VUbf *buffer = VGdgdfbuffer(dg);
    if (!buffer)
        VPdgdfbuffer(dg, VUbfCreate(exp));
    else if (VUbfValidate(exp, buffer) != 1)
        VUbfReset(exp, buffer);
}

void fmt_access(QN_DATAGROUP *exp, VIaccessFunction *&fns, void **&args)
{
    const int32_t n = exp->varCount;
    fns = static_cast<VIaccessFunction *>(VUmalloc(sizeof(VIaccessFunction) * n));
    args = static_cast<void **>(VUmalloc(sizeof(void *) * n));
    int32_t i = 0;
    // The test against n keeps a list longer than varCount from writing past the two arrays.
    for (VDP *vd = exp->first; vd && i < n; vd = vd->next, i++)
        VGvdaccess(vd, &fns[i], &args[i]);
}

void fmt_access_digests(const SAVED_DATA &head, int32_t n, int32_t room, VIaccessFunction *&fns, void **&args)
{
    // Only the first n of the room slots are written below; the rest stay as VUmalloc returned
    // them, so a caller asking for more room must set them before use.
    fns = static_cast<VIaccessFunction *>(VUmalloc(sizeof(VIaccessFunction) * room));
    args = static_cast<void **>(VUmalloc(sizeof(void *) * room));
    for (int32_t i = 0; i < n; i++) {
        fns[i] = head.dvd ? head.dvd[i].access : nullptr;
        args[i] = head.dvd ? head.dvd[i].block : nullptr;
    }
}

void fmt_fill_rect(double xa, double ya, double xb, double yb, int32_t color)
{
    // The colour is not restored, so it stays current for whatever is drawn next.
    GRcolor(color);
    GRpoint p1{xa, ya}, p2{xb, yb};
    GRf_rectangle(&p1, &p2);
}

uint8_t fmt_clipping(const QN_DATAGROUP *dg)
{
    return dg->dfd && dg->dfd->methods && dg->dfd->methods->setup ? 1 : 0;
}

int32_t fmt_common_query(const QN_DATAGROUP *dg, const SAVED_DATA &head, int32_t flag, void *out)
{
    switch (flag) {
    case V_Q_DATABOX:
        if (out)
            std::memcpy(out, head.dataBox, sizeof head.dataBox);
        return 1;
    case V_Q_SLOTSIZE:
        if (out)
            std::memcpy(out, head.slotSize, sizeof head.slotSize);
        return 1;
    case V_Q_CLIPPING:
        if (out)
            *static_cast<uint8_t *>(out) = fmt_clipping(dg);
        return 1;
    default:
        // -1 keeps "not answered here" apart from a real answer; vd_dial_query_msg takes any
        // result of 0 or more as final and warns only after this one.
        return -1;
    }
}

bool fmt_register(const char *name, const void *word)
{
    VI_register_builtin_graph(name, word);
    return true;
}

bool fmt_register(std::initializer_list<FmtWord> words)
{
    for (const FmtWord &w : words)
        fmt_register(w.name, w.word);
    return true;
}

namespace {

// VOgGenericDraw hands its callback a single untyped pointer, so the frame travels in one VIframe,
// box and colour included.
void fmt_frame_cb(void *arg) { VXvpbevelframe(static_cast<VIframe *>(arg)); }

}  // namespace

void fmt_outline(QN_DATAGROUP *exp, const double area[4], int32_t back, const double *clip, double **obscured)
{
    VIframe f{};
    VGdgframe(exp, &f);
    double box[4];
    // Shrinking works on a copy, because area itself must stay at full size for the VOgGenericDraw
    // call below.
    std::memcpy(box, area, sizeof box);
    VXvpshrink(box, 1);
    f.x1 = box[0], f.y1 = box[1], f.x2 = box[2], f.y2 = box[3];
    if (f.color == -2)
        f.color = back;
    VOgGenericDraw(fmt_frame_cb, &f, area, clip, obscured);
}

void fmt_axis_labels(VUax *ax, const VItld *tld)
{
    if (tld->fn)
        VUaxSet(ax, V_AX_LABEL_FCN, tld->fn, tld->args, 0);
    // Colour 0 counts as unset and leaves the axis with the label colour it already has.
    if (tld->color)
        VUaxSet(ax, V_AX_LABEL_COLOR, tld->color, 0);
    if (tld->font)
        VUaxSet(ax, V_AX_LABEL_FONT, tld->font, 0);
}

VDformatter *fmt_methods(VDformatter *table, VDformatter *own, const VDformatter &methods)
{
    // The whole table is copied, so methods may be a temporary, while the table filled must
    // outlive the group's use of it.
    VDformatter *t = table ? table : own;
    *t = methods;
    return t;
}

// ---- The dial family's setup skeleton ----

DialBase *vd_dial_alloc(QN_DATAGROUP *dg, const VDlimits *limits, size_t size)
{
    // A smaller size would make the DialBase fields written below run past the end of the
    // allocation.
    if (!dg || size < sizeof(DialBase))
        return nullptr;
    if (dg->dfd && dg->dfd->data)
        VItempremove(dg->dfd);
    DialBase *r = static_cast<DialBase *>(VUmalloc(size));
    std::memset(r, 0, size);
    r->head.dg = VIdgexpand(dg);
    // The record is not attached to the group yet, so fmt_remove could not reach it, and both
    // pieces are freed by hand. The copy is tested again because it is null when the expansion
    // itself failed.
    if (!r->head.dg || !VXguard(r->head.dg, limits)) {
        if (r->head.dg)
            VPdgdelete(r->head.dg);
        VUfree(r);
        return nullptr;
    }
    return r;
}

// Provides the digests dvd and ddg that most helpers below read. Until it has run, the zeroed
// record makes them fall back: no variables, a 1 x 1 grid, colour 0 and time 0.
void vd_dial_head(DialBase *r) { VXssdextract(r->head.dg, &r->head); }

// From here on the record belongs to the group and is found through dg->dfd->data, so a later
// failure must go through fmt_remove and not free the record directly. Run it before
// vd_dial_layout, which relies on that.
void vd_dial_register(QN_DATAGROUP *dg, DialBase *r) { VPdgdfdata(dg, r); }

void vd_dial_buffer(QN_DATAGROUP *dg, DialBase *r) { fmt_buffer(dg, r->head.dg); }

void vd_dial_access(DialBase *r)
{
    const int32_t n = r->head.dg->varCount;
    // At least one slot is allocated, so a group without variables still gets real arrays. They
    // are zeroed because the loop may end before every slot is filled.
    const size_t room = n > 0 ? (size_t)n : 1;
    r->fns = static_cast<VIaccessFunction *>(VUmalloc(sizeof(VIaccessFunction) * room));
    r->args = static_cast<void **>(VUmalloc(sizeof(void *) * room));
    std::memset(r->fns, 0, sizeof(VIaccessFunction) * room);
    std::memset(r->args, 0, sizeof(void *) * room);
    // Both parts of the head are needed, the digests and their count. With three variables and a
    // count of 2, slots 0 and 1 come from the digests and slot 2 from VGvdaccess.
    const int32_t digests = r->head.dvd && r->head.ddg ? r->head.ddg->nvars : 0;
    int32_t i = 0;
    for (VDP *vd = r->head.dg->first; vd && i < n; vd = vd->next, i++) {
        if (i < digests) {
            r->fns[i] = r->head.dvd[i].access;
            r->args[i] = r->head.dvd[i].block;
        } else {
            VGvdaccess(vd, &r->fns[i], &r->args[i]);
        }
    }
}

// The box read here is the area that the needle, line, tick and context helpers pass to
// VOgGenericDraw, so it has to be set before any drawing.
void vd_dial_box(DialBase *r) { VGdgscreenvp(r->head.dg, r->box); }

int32_t fmt_remove(QN_DATAGROUP *dg)
{
    if (dg && dg->dfd)
        VItempremove(dg->dfd);
    return 0;
}

int32_t vd_dial_layout(QN_DATAGROUP *dg, DialBase *r, int32_t code, const char *typeName)
{
    vd_dial_box(r);
    // The layout is set up from the expanded group, so its tick labels are expanded first.
    VXtldexpand(r->head.dg);
    r->layout = VXldcreate(code);
    // The layout is stored in r before it is tested, so the cleanup started by fmt_remove can free
    // it as well. After a 0 the caller must not touch r again.
    if (!r->layout || VXldsetup(r->head.dg, r->layout, typeName) != VX_LD_FITS)
        return fmt_remove(dg);
    VXldquery(r->layout, 1, r->head.dataBox);
    VXldquery(r->layout, 2, r->head.slotSize);
    return 1;
}

DialBase *vd_dial_record(QN_DATAGROUP *dg)
{
    // The stored pointer is untyped and nothing checks it here: the cast holds only for groups
    // whose record begins with the DialBase fields.
    return dg && dg->dfd ? static_cast<DialBase *>(dg->dfd->data) : nullptr;
}

void vd_dial_release(DialBase *r)
{
    if (r)
        fmt_release(*r);
}

int32_t vd_dial_query(QN_DATAGROUP *dg, int32_t flag, void *out, const char *routine)
{
    return vd_dial_query_msg(dg, flag, out, routine, "Unknown query flag. ");
}

int32_t vd_dial_query_msg(QN_DATAGROUP *dg, int32_t flag, void *out, const char *routine,
                          const char *message)
{
    if (!dg)
        return 0;
    if (flag == V_Q_HORIZ_YLABEL)
        return 1;
    DialBase *r = vd_dial_record(dg);
    if (!r)
        return 0;
    const int32_t common = fmt_common_query(dg, r->head, flag, out);
    if (common >= 0)
        return common;
    VEerrsignal(VE_WARNING, 4, message, routine);
    return 0;
}

int32_t vd_dial_takedata(QN_DATAGROUP *dg)
{
    DialBase *r = vd_dial_record(dg);
    // fmt_takedata tests for a null record but passes head.dg on as it is, so a record without an
    // expanded group is turned away here.
    if (!r || !r->head.dg)
        return 0;
    return fmt_takedata(dg, r);
}

void vd_dial_select(const DialBase *r) { fmt_select(r); }

void vd_dial_grid(const DialBase *r, int32_t *dim1, int32_t *dim2)
{
    // Only the first variable is consulted. Dimensions of 3 and 0 give a 3 x 1 grid, so loops over
    // the grid run at least once.
    const bool any = r->head.dvd && r->head.ddg && r->head.ddg->nvars > 0;
    *dim1 = any ? std::max(r->head.dvd[0].dim1, 1) : 1;
    *dim2 = any ? std::max(r->head.dvd[0].dim2, 1) : 1;
}

size_t vd_dial_cells(const DialBase *r)
{
    int32_t d1, d2;
    vd_dial_grid(r, &d1, &d2);
    // Widened before multiplying: 70000 x 70000 is 4,900,000,000, which an int32_t cannot hold.
    return (size_t)d1 * (size_t)d2;
}

// The count is passed on unclamped, whereas dp_nvars raises a negative one to 0.
int32_t vd_dial_nvars(const DialBase *r) { return r->head.ddg && r->head.dvd ? r->head.ddg->nvars : 0; }

int32_t vd_dial_background(const DialBase *r) { return r->head.ddg ? r->head.ddg->bkColor : 0; }

float vd_dial_time(const DialBase *r, int32_t count)
{
    const VXddg *d = r->head.ddg;
    if (!d)
        return 0.0f;
    // Counts start at 1, which falls on the start time: with a start of 10 and an increment of
    // 0.5, count 5 gives 4 x 0.5 + 10 = 12.
    return (float)(count - 1) * d->timeIncr + d->timeStart;
}

void *vd_dial_array(size_t count, size_t size)
{
    // Dividing tests for overflow without causing it, and size is tested for 0 first because it is
    // the divisor.
    if (count == 0 || size == 0 || count > SIZE_MAX / size)
        return nullptr;
    void *p = VUmalloc(count * size);
    std::memset(p, 0, count * size);
    return p;
}

namespace {

// Bundles the label's arguments for the one pointer a draw callback receives. It lives on the
// stack of vd_dial_label, so the callback must run before VOgGenericDraw returns.
struct LabelArg {
    double point[2];
    double value;
    VItld *tld;
    int32_t justification;
};

void dl_label_cb(void *arg)
{
    LabelArg *a = static_cast<LabelArg *>(arg);
    VXnewfmtlabel(a->point, a->value, a->tld, a->justification);
}

}  // namespace

void vd_dial_label(DialBase *r, double x, double y, double value, VItld *tld, int32_t justification,
                   const double *box, const double *clip, double **obscured)
{
    if (!tld)
        return;
    LabelArg a = {{x, y}, value, tld, justification};
    VOgGenericDraw(dl_label_cb, &a, box ? box : r->box, clip, obscured);
}

void vd_dial_context_cb(void *arg) { fmt_layout_cb<DialBase>(arg); }

int32_t vd_dial_databack(const DialBase *r) { return r->head.ddg ? r->head.ddg->dataBkColor : 0; }

namespace {

struct NeedleArg {
    GRpoint from, to;
};

void dl_line_cb(void *arg)
{
    const NeedleArg *a = static_cast<const NeedleArg *>(arg);
    GRmove_and_vector(&a->from, &a->to);
}

}  // namespace

void vd_dial_needle(DialBase *r, double cx, double cy, double tx, double ty, const double *clip,
                    double **obscured)
{
    // The tip is given relative to the centre, while the drawing call needs absolute points.
    NeedleArg a = {{cx, cy}, {cx + tx, cy + ty}};
    VOgGenericDraw(dl_line_cb, &a, r->box, clip, obscured);
    // The second line, one pixel beside the first, makes the needle two
    // pixels wide at every angle.
    double dx = 0, dy = 0;
    if (tx <= 0) {
        if (ty <= -tx)
            dy = -1;
        else
            dx = -1;
    } else {
        if (tx <= ty)
            dx = -1;
        else
            dy = 1;
    }
    // Both ends move by the same offset, which keeps the second line parallel to the first.
    a = {{cx + dx, cy + dy}, {cx + tx + dx, cy + ty + dy}};
    VOgGenericDraw(dl_line_cb, &a, r->box, clip, obscured);
}

// ---- Drawing parts of the round dials ----

namespace {

struct DpLineArg {
    GRpoint a, b;
};

void dp_line_cb(void *arg)
{
    const DpLineArg *l = static_cast<const DpLineArg *>(arg);
    GRmove_and_vector(&l->a, &l->b);
}

struct DpLabelArg {
    double point[2];
    double value;
    VItld *tld;
    int32_t justification;
};

void dp_label_cb(void *arg)
{
    const DpLabelArg *l = static_cast<const DpLabelArg *>(arg);
    VXnewfmtlabel(l->point, l->value, l->tld, l->justification);
}

}  // namespace

void dp_circle(double x, double y, int32_t radius, int32_t filled, const DpPass &p)
{
    if (radius < 0)
        return;
    GRpoint c{x, y};
    VOgCircle(&c, radius, filled ? 1 : 0, p.clip, p.obscured);
}

void dp_shade(DialBase *r, double x, double y, int32_t radius, int32_t fill, const DpPass &p)
{
    // The order matters: the fill goes first so that it cannot cover the outline, and the dark arc
    // goes last, over half of the light circle, leaving the other half light. The dark shade
    // remains the current colour afterwards.
    const int32_t back = vd_dial_databack(r);
    GRcolor(fill);
    dp_circle(x, y, radius, 1, p);
    GRcolor(VXLighten(back));
    dp_circle(x, y, radius, 0, p);
    GRcolor(VXDarken(back));
    GRpoint c{x, y};
    VOgArc(&c, radius, 225, 180, 0, p.clip, p.obscured);
}

void dp_line(DialBase *r, double x1, double y1, double x2, double y2, const DpPass &p)
{
    DpLineArg l{{x1, y1}, {x2, y2}};
    VOgGenericDraw(dp_line_cb, &l, r->box, p.clip, p.obscured);
}

void dp_hand(DialBase *r, double cx, double cy, double ax, double ay, double bx, double by, const DpPass &p)
{
    dp_line(r, cx + ax, cy + ay, cx + bx, cy + by, p);
    // The second line, one pixel beside the first, makes the hand two
    // pixels wide: moved left when it is nearer the vertical, else down.
    double dx = 0, dy = 0;
    // The end (bx, by), measured from the centre, decides the direction. (3, 10) is steep and
    // moves the second line left, (10, 3) is flat and moves it down, and a tie such as (5, 5)
    // moves it left.
    if ((bx <= 0 ? -bx : bx) <= std::fabs(by))
        dx = -1;
    else
        dy = -1;
    dp_line(r, cx + ax + dx, cy + ay + dy, cx + bx + dx, cy + by + dy, p);
}

void dp_label(DialBase *r, double x, double y, double value, VItld *tld, int32_t justification, const DpPass &p)
{
    if (!tld)
        return;
    DpLabelArg l{{x, y}, value, tld, justification};
    VOgGenericDraw(dp_label_cb, &l, r->box, p.clip, p.obscured);
}

void dp_time_label(DialBase *r, const double *point, int32_t count, VItld *tld, int32_t colour, const DpPass &p)
{
    if (!tld || !r->head.ddg)
        return;
    // Computed in single precision, as the time axis labels are.
    float t = (float)(count - 1) * r->head.ddg->timeIncr + r->head.ddg->timeStart;
    // Set only after the tests above, so the current colour is unchanged when there is no label to
    // draw.
    GRcolor(colour);
    dp_label(r, point[0], point[1], t, tld, 10, p);
}

namespace {

struct DpArcArg {
    int32_t start, radius, clockwise, inward, length;
    double centre[2];
    VItd *td;
};

void dp_arctics_cb(void *arg)
{
    const DpArcArg *a = static_cast<const DpArcArg *>(arg);
    VXarctics(a->start, a->radius, a->centre, a->clockwise, a->inward, a->length, a->td);
}

}  // namespace

void dp_arctics(DialBase *r, int32_t start, int32_t radius, double x, double y, int32_t clockwise, int32_t inward,
                int32_t length, VItd *td, const DpPass &p)
{
    if (!td)
        return;
    DpArcArg a{start, radius, clockwise, inward, length, {x, y}, td};
    VOgGenericDraw(dp_arctics_cb, &a, r->box, p.clip, p.obscured);
}

// The clamp lets the result serve as an upper bound in dp_color and as a plain truth value in
// dp_dim1 and dp_dim2, where a negative count would pass as true.
int32_t dp_nvars(const DialBase *r) { return r->head.ddg && r->head.dvd ? std::max<int32_t>(r->head.ddg->nvars, 0) : 0; }

int32_t dp_color(const DialBase *r, int32_t v, int32_t s)
{
    if (v < 0 || v >= dp_nvars(r))
        return 0;
    // Only v is range-checked; s goes on as given, including the -1 that dp_norm returns for a
    // missing element.
    return VXclrndx(VX_DISPATTR(&r->head.dvd[v]), s);
}

// The range tests come first, so dvd[v] is read only for an existing variable.
bool dp_has_thresholds(const DialBase *r, int32_t v) { return v >= 0 && v < dp_nvars(r) && r->head.dvd[v].nctt > 0; }

int16_t dp_norm(VUbfIteration *it, int32_t v, int32_t i2, int32_t i1)
{
    int16_t s = -1;
    if (!it || !VUbfGetNormValue(it, v, i2, i1, &s))
        return -1;
    // Every negative value is folded into -1, so callers have a single mark for a missing element.
    return s < 0 ? (int16_t)-1 : s;
}

double dp_raw(VUbfIteration *it, int32_t v, int32_t i2, int32_t i1)
{
    double d = 0;
    // A missing element and a true value of 0 look alike here; dp_norm can tell them apart, since
    // it gives -1 for a missing one.
    if (!it || !VUbfGetDoubleValue(it, v, i2, i1, &d))
        return 0;
    return d;
}

int32_t dp_dim1(const DialBase *r) { return dp_nvars(r) ? std::max<int32_t>(r->head.dvd[0].dim1, 1) : 1; }
int32_t dp_dim2(const DialBase *r) { return dp_nvars(r) ? std::max<int32_t>(r->head.dvd[0].dim2, 1) : 1; }

int32_t dp_back(const DialBase *r) { return r->head.ddg ? r->head.ddg->bkColor : 0; }
int32_t dp_frame(const DialBase *r) { return r->head.dg ? r->head.dg->frColor : 0; }

VItld *dp_value_tld(const DialBase *r)
{
    const QN_DATAGROUP *g = r->head.dg;
    return g && g->first && g->first->valLabel ? g->first->valLabel->ticlabels : nullptr;
}

VItd *dp_value_td(const DialBase *r)
{
    VItld *t = dp_value_tld(r);
    return t ? t->td : nullptr;
}

VItld *dp_time_tld(const DialBase *r)
{
    const QN_DATAGROUP *g = r->head.dg;
    return g && g->axes && g->axes->time ? g->axes->time->ticlabels : nullptr;
}

void dp_space(double *w, double *h)
{
    *w = *h = 0;
    // This changes the current character size and does not put it back, so text in another size
    // needs its own GRch_size call afterwards.
    GRch_size(1, 1);
    GRtextsize(" ", w, h);
}

void *dp_array(int64_t n, size_t size)
{
    // An empty request becomes one item, unlike in vd_dial_array and fmt_element_array, so a null
    // result means failure and not an empty grid.
    if (n < 1)
        n = 1;
    // The further halving keeps the total under half the address range: with a 64-bit size_t and
    // 8-byte items, at most 2^60 - 1 items pass.
    if (size == 0 || (uint64_t)n > std::numeric_limits<size_t>::max() / size / 2)
        return nullptr;
    void *p = VUmalloc((size_t)n * size);
    if (p)
        std::memset(p, 0, (size_t)n * size);
    return p;
}

// The callback displays r->layout, so call this only after vd_dial_layout has returned 1.
void dp_context(DialBase *r, const DpPass &p) { VOgGenericDraw(vd_dial_context_cb, r, r->box, p.clip, p.obscured); }

// Gives the masked bits themselves and not 0 or 1: a context of 6 with mask 4 gives 4.
uint32_t dp_context_flags(const DialBase *r, uint32_t mask) { return r->head.dg ? r->head.dg->context & mask : 0; }

void *fmt_element_array(int64_t n, size_t size)
{
    // The bound is divided by size so that no product can wrap. For 8-byte items it is 268435456 /
    // 8 = 33554432, and one item more is refused.
    if (n < 1 || size == 0 || (uint64_t)n > FMT_ELEMENT_ARRAY_MAX / size)
        return nullptr;
    void *p = VUmalloc((size_t)n * size);
    std::memset(p, 0, (size_t)n * size);
    return p;
}

namespace {
// A plain counter without locking, so scopes must be opened and closed on one thread.
int32_t fmt_view_nesting = 0;
}

int32_t fmt_view_depth() { return fmt_view_nesting; }
// Tying the count to object lifetime keeps it balanced on early returns and exceptions too. A view
// drawn inside another sees a depth of 2, which falls back to 1 when the inner scope ends.
FmtViewScope::FmtViewScope() { fmt_view_nesting++; }
FmtViewScope::~FmtViewScope() { fmt_view_nesting--; }
