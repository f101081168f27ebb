/* The bar-and-line composite formatter: a group's first variables are drawn
 * by a bar-type child group and the rest by a line-type (or bar) child laid
 * over the first child's data box, with a right value axis for the second
 * child when the two ranges differ. The children are private groups fed
 * through shared value cells and driven only through the data-group
 * dispatch (VPdgsetup, VPdgdrcontext, VPdgtakedata, VPdgdrdata, queries). */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "formatter_common.h"
#include "qn_axis.h"
#include "qn_bar.h"
#include "qn_colortable.h"
#include "qn_composite.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_guard.h"
#include "qn_histbuf.h"
#include "qn_linegraph.h"
#include "qn_logdev.h"
#include "qn_lookup.h"
#include "qn_memory.h"
#include "qn_prim.h"
#include "qn_symbols.h"
#include "qn_vardesc.h"
#include "qnkit/core/core_internal.h"

namespace {

// The private record; the file fills no common head.
struct BlRecord {
    QN_DATAGROUP *exp;          // expanded group, owned
    QN_DATAGROUP *first;        // bar-type child, owned
    QN_DATAGROUP *second;       // line-type (or bar) child, owned
    int32_t firstPass;
    int32_t nvars;
    double area[4];
    VIaccessFunction *fns;      // per variable of the group, owned
    void **args;
    int32_t ncells;
    double **cells;             // one double each, owned; the children's variables read them
    int32_t outline;
    int32_t moved;
    VUax *rightAxis;            // owned, or none
};

// The five types: the word, the routine name, the child formatters, the
// number of variables the first child keeps and the V_Q_HASBARS answer.
struct BlType {
    VDbuilder *word;
    const char *name;
    VDbuilder *firstChild;
    VDbuilder *secondChild;
    int32_t keep;               // 0: all but the last
    int32_t hasBars;
};
const BlType bl_types[] = {
    {&VDbarline, "VDbarline", &VDbar, &VDline, 1, 1},
    {&VDhiloline, "VDhiloline", &VDhighlow, &VDline, 3, 0},
    {&VDptsline, "VDptsline", &VDpoints, &VDline, 0, 0},
    {&VDhilobar, "VDhilobar", &VDhighlow, &VDbar, 3, 1},
    {&VDbarpackedline, "VDbarpackedline", &VDbarpacked, &VDline, 1, 1},
};

// Shared by the five types; its name is the type set up last.
VDlimits bl_limits = {"VDbarline", 1, 1, 13, VD_LIM_SAMEDIMS};

// Context bits cleared on the second child: it draws over the first
// child's data box without background, context, outline or grids.
constexpr uint32_t bl_overlay_mask =
    V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_OUTLINE | V_CTX_VALUEGRID | V_CTX_TIMEGRID;

VDformatter *bl_fill(VDformatter *table, VDformatter *own)
{
    return fmt_methods(table, own, VDformatter{nullptr, VDbarlineCleanup, nullptr, nullptr, VDbarlineQuery,
                                               VDbarlineSetup, VDbarlineDrContext, VDbarlineDrData,
                                               VDbarlineTakeData, VDbarlineMessage});
}

const BlType *bl_type_of(QN_DATAGROUP *dg) { return fmt_type_of(dg, bl_types); }

BlRecord *bl_record(QN_DATAGROUP *dg) { return static_cast<BlRecord *>(VGdgdfdata(dg)); }

int32_t bl_count(QN_DATAGROUP *dg) { return dg ? dg->varCount : 0; }

// The sequence count of the newest iteration a buffer holds, 0 for none.
int32_t bl_newest_count(const VUbf *bf)
{
    if (!bf)
        return 0;
    const VUbfIteration *it = bf->fresh.last ? bf->fresh.last : bf->shown.last;
    return it ? it->count : 0;
}

int32_t bl_iterations(VUbf *bf) { return bf ? bf->fresh.count + bf->shown.count : 0; }

void bl_free_record(BlRecord *r)
{
    if (r->exp)
        VPdgdelete(r->exp);
    VUaxDestroy(r->rightAxis);
    if (r->cells) {
        for (int32_t i = 0; i < r->ncells; i++)
            if (r->cells[i])
                VUfree(r->cells[i]);
        VUfree(r->cells);
    }
    if (r->fns)
        VUfree(r->fns);
    if (r->args)
        VUfree(r->args);
    // Deleting a child runs its formatter's cleanup and frees its buffer.
    if (r->first)
        VPdgdelete(r->first);
    if (r->second)
        VPdgdelete(r->second);
    VUfree(r);
}

// A clone of g ready to be a child: no history buffer, and no value-access
// function on any variable (the children read the cells).
QN_DATAGROUP *bl_child_of(QN_DATAGROUP *g)
{
    QN_DATAGROUP *c = VPdgclone(g);
    if (!c)
        return nullptr;
    if (VUbf *bf = VGdgdfbuffer(c)) {
        VUbfDestroy(bf);
        c->dfd->buffer = nullptr;
    }
    for (VDP *vd = c->first; vd; vd = vd->next) {
        VPvdaccess(vd, nullptr, nullptr, 0);
        VPvdtype(vd, 8);
        VPvd_accmode(vd, 0);
        VPvddim(vd, 1, 1, 1);
    }
    return c;
}

// Points the child's variables at the cells from the given one on.
void bl_point(QN_DATAGROUP *child, BlRecord *r, int32_t from)
{
    int32_t i = from;
    for (VDP *vd = child->first; vd; vd = vd->next, i++)
        if (i < r->ncells)
            VPvdbase(vd, r->cells[i]);
}

// The right value axis of the second child, laid out for the child area
// A; its right extent is taken off A. 0 when the layout failed.
int32_t bl_right_axis(BlRecord *r, double *A)
{
    VDP *v1 = r->first->first, *v2 = r->second->first;
    if (!v1 || !v2)
        return 1;
    uint32_t c = 0;
    if (r->first->context & V_CTX_CONTEXT)
        c = r->first->context & (V_CTX_VTICS | V_CTX_VTICLABELS);
    if (c == 0 || (v1->low == v2->low && v1->high == v2->high))
        return 1;
    VUax *ax = VUaxCreate(v2->low, v2->high);
    r->rightAxis = ax;
    double origin[2] = {A[2], A[1]};
    VUaxSet(ax, V_AX_DIRECTION, 2, V_AX_LENGTH, (int)std::trunc(A[3] - A[1]), V_AX_ORIGIN, origin, V_AX_GRID, 0,
            V_AX_TICLABELS, (c & V_CTX_VTICLABELS) ? 1 : 0, V_AX_TICS, 1, V_AX_LABEL_SIDE, 1, V_AX_TIC_SIDE, 1,
            V_AX_LOG, (v2->flags & VI_VD_LOG) ? 1 : 0, 0);
    VDP *g1 = r->exp->first;
    if (VItld *tld = g1 && g1->valLabel ? g1->valLabel->ticlabels : nullptr) {
        fmt_axis_labels(ax, tld);
    }
    ticlabfcn fn = nullptr;
    void *args = nullptr;
    if (g1 && g1->next && VGvdticlabfcn(g1->next, &fn, &args) && fn)
        VUaxSet(ax, V_AX_LABEL_FCN, fn, args, 0);
    if (!VUaxSetupForDrawing(ax))
        return 0;
    double bounds[4] = {0, 0, 0, 0};
    VUaxGet(ax, V_AX_BOUNDS, bounds);
    A[2] -= std::max(bounds[2], 0.0);
    r->moved = 1;
    return 1;
}

int32_t bl_setup(QN_DATAGROUP *dg)
{
    const BlType *type = bl_type_of(dg);
    if (!type || !*type->firstChild || !*type->secondChild)
        return 0;
    if (dg->dfd && dg->dfd->data)
        VItempremove(dg->dfd);

    BlRecord *r = static_cast<BlRecord *>(VUmalloc(sizeof(BlRecord)));
    std::memset(r, 0, sizeof *r);
    bl_limits.name = type->name;
    r->exp = VPdgexpand(dg);
    if (!r->exp || !VXguard(r->exp, &bl_limits) || r->exp->varCount < 1) {
        bl_free_record(r);
        return 0;
    }
    QN_DATAGROUP *exp = r->exp;
    if (type->word != &VDhilobar && exp->slots <= 1) {
        VEerrsignal(VE_WARNING, 6, "Must have number of data samples greater than one. ", type->name);
        bl_free_record(r);
        return 0;
    }
    VPdgdfdata(dg, r);
    r->firstPass = 1;

    // From here on a failure removes the record through the descriptor.
    auto fail = [&] {
        VItempremove(dg->dfd);
        return 0;
    };
    r->first = bl_child_of(exp);
    r->second = r->first ? bl_child_of(r->first) : nullptr;
    if (!r->second)
        return fail();

    const int32_t n = exp->varCount;
    r->nvars = n;
    const int32_t keep = type->keep > 0 ? type->keep : n - 1;
    const int32_t m = std::min(keep, n - 1);
    r->ncells = n;
    r->cells = static_cast<double **>(VUmalloc(sizeof(double *) * n));
    for (int32_t i = 0; i < n; i++) {
        r->cells[i] = static_cast<double *>(VUmalloc(sizeof(double)));
        *r->cells[i] = 0.0;
    }

    VPdgdf(r->first, reinterpret_cast<intptr_t>(*type->firstChild));
    VPdgdf(r->second, reinterpret_cast<intptr_t>(*type->secondChild));
    if (n > 1) {
        for (int32_t k = n; k > m; k--)
            VPvddelete(VPdgvdremove(r->first, k));
        for (int32_t k = 0; k < m; k++)
            VPvddelete(VPdgvdremove(r->second, 1));
    }
    bl_point(r->first, r, 0);
    bl_point(r->second, r, m);

    fmt_buffer(dg, exp);
    r->fns = static_cast<VIaccessFunction *>(VUmalloc(sizeof(VIaccessFunction) * n));
    r->args = static_cast<void **>(VUmalloc(sizeof(void *) * n));
    int32_t i = 0;
    for (VDP *vd = exp->first; vd && i < n; vd = vd->next, i++)
        VGvdaccess(vd, &r->fns[i], &r->args[i]);
    for (; i < n; i++)
        r->fns[i] = nullptr, r->args[i] = nullptr;

    VGdgscreenvp(exp, r->area);
    double A[4];
    std::memcpy(A, r->area, sizeof A);
    if (r->first->context & V_CTX_OUTLINE) {
        VXvpshrink(A, 1);
        r->outline = 1;
        r->moved = 1;
    }
    VPdgcontext(r->first, V_CTX_OUTLINE, 0);
    if (n >= 2 && !bl_right_axis(r, A))
        return fail();
    if (r->moved)
        VPdgscreenvp(r->first, A);

    bool both = false;
    if (VPdgsetup(r->first) == 1) {
        double B[4];
        if (VPdgdfquery(r->first, V_Q_DATABOX, 0, B) == 1) {
            VPdgcontext(r->second, bl_overlay_mask, 0);
            if (r->rightAxis) {
                double origin[2] = {B[2] + 1, B[1]};
                VUaxSet(r->rightAxis, V_AX_LENGTH, (int)std::trunc(B[3] - B[1]), V_AX_ORIGIN, origin, 0);
            }
            double box[4] = {B[0], B[1], B[2] + 1, B[3] + 1};
            VPdgscreenvp(r->second, box);
            both = VPdgsetup(r->second) == 1;
            if (both && type->word == &VDhilobar)
                VPdgdfmessage(r->second, VD_BAR_MSG_SEVERAL_SLOTS, 1);
        }
    }
    if (!both)
        return fail();
    return 1;
}

// ---- Drawing callbacks run by VOgGenericDraw ----

struct FillBlock {
    const double *box;
    int32_t color;
};
void bl_fill_cb(void *arg)
{
    FillBlock *b = static_cast<FillBlock *>(arg);
    GRcolor(b->color);
    GRpoint p1{b->box[0], b->box[1]}, p2{b->box[2], b->box[3]};
    GRf_rectangle(&p1, &p2);
}

struct AxisBlock {
    VUax *axis;
    int32_t color;
};
void bl_axis_cb(void *arg)
{
    AxisBlock *b = static_cast<AxisBlock *>(arg);
    GRcolor(b->color);
    VUaxDraw(b->axis);
}

// Copies the raw values of one iteration of the group into the cells.
void bl_fill_cells(BlRecord *r, VUbfIteration *it)
{
    for (int32_t v = 0; v < r->ncells; v++)
        VUbfGetDoubleValue(it, v, 0, 0, r->cells[v]);
}

void bl_both_take(BlRecord *r)
{
    VPdgtakedata(r->first);
    VPdgtakedata(r->second);
}

void bl_both_shift(BlRecord *r)
{
    VUbfShift(VGdgdfbuffer(r->first), 1, VGdgscroll_amount(r->first), 1);
    VUbfShift(VGdgdfbuffer(r->second), 1, VGdgscroll_amount(r->second), 1);
}

// Replays the group's stored iterations into children that were set up
// after the group had drawn, so a redraw shows the group's history. The
// children's counts are first brought just below the group's first one.
void bl_replay(BlRecord *r, QN_DATAGROUP *dg, int32_t list)
{
    VUbf *gb = VGdgdfbuffer(dg);
    VUbf *b1 = VGdgdfbuffer(r->first);
    if (!gb || !b1)
        return;
    const int32_t target = VUbfGetFirstIterCount(gb, list);
    const bool hadData = bl_iterations(b1) > 0;
    // Each pass adds one to the child's newest count, so this ends.
    while (bl_newest_count(b1) + 1 < target) {
        const int32_t before = bl_newest_count(b1);
        bl_both_take(r);
        bl_both_shift(r);
        b1 = VGdgdfbuffer(r->first);
        if (!b1 || bl_newest_count(b1) <= before)
            break;
    }
    for (VUbfIteration *it = VUbfGetFirstIterData(gb, list); it; it = VUbfGetNextIterData(gb, list, it)) {
        bl_fill_cells(r, it);
        if (!hadData)
            bl_both_take(r);
    }
    bl_both_shift(r);
}

int32_t bl_drcontext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list)
{
    BlRecord *r = bl_record(dg);
    if (!r)
        return 0;
    QN_DATAGROUP *exp = r->exp;
    if (exp->device)
        if (int32_t dev = VUgetdevnum(exp->device); dev >= 0)
            GRselect(dev);
    if (exp->context & V_CTX_OPAQUE) {
        FillBlock b{r->area, exp->bkColor};
        VOgGenericDraw(bl_fill_cb, &b, r->area, clip, obscured);
    }
    int32_t color = r->first->frColor;
    VUclrindex(&color);
    if (r->outline) {
        fmt_outline(exp, r->area, exp->bkColor, clip, obscured);
        color = exp->frColor;
    }
    if (list != 1 && r->firstPass)
        bl_replay(r, dg, list);
    if (VPdgdrcontext(r->first, clip, obscured, list) != 1)
        return 0;
    if (r->rightAxis) {
        AxisBlock b{r->rightAxis, color};
        VOgGenericDraw(bl_axis_cb, &b, r->area, clip, obscured);
    }
    return VPdgdrcontext(r->second, clip, obscured, list);
}

int32_t bl_takedata(QN_DATAGROUP *dg)
{
    BlRecord *r = bl_record(dg);
    if (!r)
        return 0;
    VUbf *buffer = VGdgdfbuffer(dg);
    VUbfIteration *it = VUbfGetUndispData(r->exp, buffer, r->fns, r->args);
    const int32_t samples = r->exp->first ? std::max(r->exp->first->samples, 1) : 1;
    for (int32_t k = 0; k < samples && it; k++, it = VUbfGetNextIterData(buffer, 1, it)) {
        bl_fill_cells(r, it);
        bl_both_take(r);
    }
    return 1;
}

int32_t bl_drdata(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list)
{
    BlRecord *r = bl_record(dg);
    if (!r)
        return 0;
    int32_t ok = VPdgdrdata(r->first, clip, obscured, list) == 1 ? 1 : 0;
    if (ok)
        ok = VPdgdrdata(r->second, clip, obscured, list) == 1 ? 1 : 0;
    VUbfShift(VGdgdfbuffer(dg), list, VGdgscroll_amount(r->exp), 1);
    r->firstPass = 0;
    return ok;
}

// Asks the child that draws variable v (from 1) of the composite, with
// the pick entry renumbered for that child.
int32_t bl_by_variable(BlRecord *r, int32_t flag, intptr_t argument, void *out)
{
    const VXqpick *pk = reinterpret_cast<const VXqpick *>(argument);
    if (!pk || !pk->pick)
        return 0;
    const int32_t v = pk->pick->number;
    const int32_t p = bl_count(r->first), q = bl_count(r->second);
    if (v >= 1 && v <= p)
        return VPdgdfquery(r->first, flag, argument, out);
    if (v > p && v <= p + q) {
        VXpickentry entry = *pk->pick;
        entry.number = v - p;
        VXqpick moved = *pk;
        moved.pick = &entry;
        return VPdgdfquery(r->second, flag, reinterpret_cast<intptr_t>(&moved), out);
    }
    return 0;
}

// The pick lists of both children as one: the second child's variable
// numbers follow the first child's.
int32_t bl_vdps(BlRecord *r, intptr_t argument, void *out)
{
    VXpicklist a{}, b{};
    const int32_t ra = VPdgdfquery(r->first, V_Q_VDPS, argument, &a);
    const int32_t rb = VPdgdfquery(r->second, V_Q_VDPS, argument, &b);
    VXpicklist *list = static_cast<VXpicklist *>(out);
    if (!list)
        return ra || rb ? 1 : 0;
    const int32_t p = bl_count(r->first);
    list->count = 0;
    const int32_t na = ra ? std::clamp(a.count, 0, VX_PICK_MAX) : 0;
    const int32_t nb = rb ? std::clamp(b.count, 0, VX_PICK_MAX) : 0;
    for (int32_t k = 0; k < na && list->count < VX_PICK_MAX; k++)
        list->entries[list->count++] = a.entries[k];
    for (int32_t k = 0; k < nb && list->count < VX_PICK_MAX; k++) {
        VXpickentry e = b.entries[k];
        e.number += p;
        list->entries[list->count++] = e;
    }
    return ra || rb ? 1 : 0;
}

int32_t bl_query(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out)
{
    if (!dg)
        return 0;
    switch (flag) {
    case V_Q_CLIPPING:
        if (out)
            *static_cast<uint8_t *>(out) = fmt_clipping(dg);
        return 1;
    case V_Q_HASBARS: {
        const BlType *t = bl_type_of(dg);
        return t ? t->hasBars : 1;
    }
    case V_Q_HORIZ_YLABEL: return 0;
    default: break;
    }
    BlRecord *r = bl_record(dg);
    if (!r)
        return 0;
    switch (flag) {
    case V_Q_VDPS: return bl_vdps(r, argument, out);
    case V_Q_VALUEAT:
    case V_Q_VALUE:
    case V_Q_FLOOR: return bl_by_variable(r, flag, argument, out);
    default: return VPdgdfquery(r->first, flag, argument, out);
    }
}

// Fills the graph-name table's rows of the five words when the library
// loads.
[[maybe_unused]] const bool bl_registered = fmt_register(bl_types);

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDbarline = VDbarlineFormatter;
VDbuilder VDhiloline = VDhilolineFormatter;
VDbuilder VDptsline = VDptslineFormatter;
VDbuilder VDhilobar = VDhilobarFormatter;
VDbuilder VDbarpackedline = VDbarpackedlineFormatter;

VDformatter *VDbarlineFormatter(VDformatter *table)
{
    static VDformatter own;
    return bl_fill(table, &own);
}
VDformatter *VDhilolineFormatter(VDformatter *table)
{
    static VDformatter own;
    return bl_fill(table, &own);
}
VDformatter *VDptslineFormatter(VDformatter *table)
{
    static VDformatter own;
    return bl_fill(table, &own);
}
VDformatter *VDhilobarFormatter(VDformatter *table)
{
    static VDformatter own;
    return bl_fill(table, &own);
}
VDformatter *VDbarpackedlineFormatter(VDformatter *table)
{
    static VDformatter own;
    return bl_fill(table, &own);
}

int32_t VDbarlineSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(bl_setup, dg) : 0; }

int32_t VDbarlineDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list)
{
    return dg ? fmt_guard(bl_drcontext, dg, clip, obscured, list) : 0;
}

int32_t VDbarlineTakeData(QN_DATAGROUP *dg) { return dg ? fmt_guard(bl_takedata, dg) : 0; }

int32_t VDbarlineDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list)
{
    return dg ? fmt_guard(bl_drdata, dg, clip, obscured, list) : 0;
}

int32_t VDbarlineCleanup(void *record) { return fmt_cleanup(bl_free_record, record); }

int32_t VDbarlineQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out)
{
    return fmt_guard(bl_query, dg, flag, argument, out);
}

int32_t VDbarlineMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

QN_END_DECLS
