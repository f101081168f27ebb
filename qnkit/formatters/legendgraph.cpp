/* The legend graph formatter: a graph that shows only the box legend of its
 * variables inside its area, sized in setup with the graph layer's legend
 * routines (VXlegsetup) and drawn with the context (VXlegend). The data
 * group's dispatch calls the methods; the data methods do nothing. */
#include <cmath>
#include <cstring>

#include "formatter_common.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_guard.h"
#include "qn_layout.h"
#include "qn_legend.h"
#include "qn_legendgraph.h"
#include "qn_logdev.h"
#include "qn_memory.h"
#include "qn_prim.h"
#include "qn_symbols.h"
#include "qnkit/core/core_internal.h"

namespace {

// The private record (no common head).
struct LgRecord {
    QN_DATAGROUP *exp;          // expanded group, owned
    VXld *layout;               // layout descriptor of code 34, owned
    // Left, bottom, right and top, with both ends inclusive, which is why setup adds 1 when it
    // measures the width and height.
    double area[4];
};

constexpr int32_t lg_layout_code = 34;
const VDlimits lg_limits = {"VDlegend", 32767, 32767, 20, 0};
const char *const lg_routine = "VDlegend";

LgRecord *lg_record(QN_DATAGROUP *dg) { return static_cast<LgRecord *>(VGdgdfdata(dg)); }

// Makes the group's device current before measuring or drawing. Without a device, or with one that
// has no number, the current selection stays as it is.
void lg_select(QN_DATAGROUP *exp)
{
    if (exp && exp->device)
        if (int dev = VUgetdevnum(exp->device); dev >= 0)
            GRselect(dev);
}

// Serves both the early failure in lg_setup and the cleanup method. The layout goes first because
// its variable list points into the expanded group.
void lg_free(LgRecord *r)
{
    VXldfree(r->layout);
    if (r->exp)
        VPdgdelete(r->exp);
    VUfree(r);
}

int32_t lg_setup(QN_DATAGROUP *dg)
{
    // A repeated setup drops the record of the previous one first.
    if (dg->dfd && dg->dfd->data)
        VItempremove(dg->dfd);
    LgRecord *r = static_cast<LgRecord *>(VUmalloc(sizeof(LgRecord)));
    // Zeroing leaves exp and layout null, so lg_free can tell whether there is a group to delete
    // if setup stops early.
    std::memset(r, 0, sizeof *r);
    r->exp = VPdgexpand(dg);
    if (!r->exp || !VXguard(r->exp, &lg_limits)) {
        // The record is not attached to the group yet, so it is freed directly here; once
        // VPdgdfdata has run, failure goes through VItempremove.
        lg_free(r);
        return 0;
    }
    VPdgdfdata(dg, r);
    QN_DATAGROUP *exp = r->exp;
    lg_select(exp);

    VGdgscreenvp(exp, r->area);
    VXld *ld = VXldcreate(lg_layout_code);
    r->layout = ld;
    std::memcpy(ld->data, r->area, sizeof ld->data);
    std::memcpy(ld->outer, r->area, sizeof ld->outer);   // the copy the legend box spans
    ld->placement = (uint8_t)VGdglegend_orientation(exp);
    const int32_t n = exp->varCount > 0 ? exp->varCount : 0;
    // One extra entry holds the closing null: three variables take four pointers. A negative count
    // was turned into 0 above, which leaves just the null.
    ld->legendVars = static_cast<VDP **>(VUmalloc(sizeof(VDP *) * (size_t)(n + 1)));
    int32_t k = 0;
    // Bounded by the list and by n, so a list longer than varCount cannot run past the array.
    for (VDP *vd = exp->first; vd && k < n; vd = vd->next)
        ld->legendVars[k++] = vd;
    ld->legendVars[k] = nullptr;

    double size[2] = {0, 0};
    // Needs the boxes, placement and variable list filled in above, and gives back the size the
    // legend wants.
    VXlegsetup(ld, size);
    const double *a = r->area;
    // The +1 counts both edge pixels: an area from 10 to 109 is 100 wide and still takes a legend
    // of width 100.
    if (a[2] - a[0] + 1 < size[0] || a[3] - a[1] + 1 < size[1]) {
        VItempremove(dg->dfd);
        return 0;
    }
    return 1;
}

// ---- Drawing callbacks run by VOgGenericDraw ----

void lg_fill_cb(void *arg)
{
    // The argument is the record's area itself, passed as four plain doubles.
    const double *b = static_cast<const double *>(arg);
    GRpoint p1{b[0], b[1]}, p2{b[2], b[3]};
    GRf_rectangle(&p1, &p2);
}

// Carries the legend call's arguments through the single pointer that VOgGenericDraw hands to its
// callback.
struct LegendBlock {
    VXld *layout;
    double start[2];
    int32_t color;
};
void lg_legend_cb(void *arg)
{
    LegendBlock *b = static_cast<LegendBlock *>(arg);
    // Working on a copy keeps the block's start intact, so each run of the callback begins at the
    // same corner.
    double start[2] = {b->start[0], b->start[1]};   // VXlegend moves it
    VXlegend(b->layout, start, b->color);
}

int32_t lg_drcontext(QN_DATAGROUP *dg, double *clip, double **obscured)
{
    LgRecord *r = lg_record(dg);
    if (!r)
        return 0;
    QN_DATAGROUP *exp = r->exp;
    VXld *ld = r->layout;
    lg_select(exp);
    const int32_t bk = exp->bkColor;
    GRbackcolor(bk);
    if (exp->context & V_CTX_OPAQUE) {
        GRcolor(bk);
        VOgGenericDraw(lg_fill_cb, r->area, r->area, clip, obscured);
    }
    const int32_t color = exp->frColor;
    GRcolor(color);
    // Each drawing starts from the box kept at setup, so repeated
    // redraws do not shrink it further.
    std::memcpy(ld->data, ld->outer, sizeof ld->data);
    if (exp->context & V_CTX_OUTLINE) {
        fmt_outline(exp, r->area, bk, clip, obscured);
        // Keeps a centred legend off the outline. Only data shrinks; outer keeps the full area for
        // the next redraw.
        VXvpshrink(ld->data, 1);
        // Sets the foreground again, as the outline call was also given the background colour.
        GRcolor(color);
    }
    const double w = ld->legendSize[0], h = ld->legendSize[1];
    double *box = ld->legend;
    // Placement 0 spans the full width of the area and lies against its top edge, h high. It uses
    // outer, so the outline does not narrow it.
    if (ld->placement == 0) {
        const double *c = ld->outer;
        box[0] = c[0], box[1] = c[3] - h, box[2] = c[2], box[3] = c[3];
    } else {
        const double *d = ld->data;
        // Both halves are truncated so the corner falls on a whole pixel. For a box from 10 to 109
        // and a width of 41 the left edge is 59 - 20 = 39 and the right edge 80.
        box[0] = std::trunc((d[0] + d[2]) / 2) - std::trunc(w / 2);
        box[1] = std::trunc((d[1] + d[3]) / 2) - std::trunc(h / 2);
        box[2] = box[0] + w, box[3] = box[1] + h;
    }
    LegendBlock b{ld, {box[0], box[1]}, color};
    VOgGenericDraw(lg_legend_cb, &b, r->area, clip, obscured);
    return 1;
}

int32_t lg_query(QN_DATAGROUP *dg, int32_t flag, void *out)
{
    // The query wrapper passes the group on unchecked, unlike setup and the context method, so
    // null is caught here.
    if (!dg)
        return 0;
    LgRecord *r = lg_record(dg);
    if (!r)
        return 0;
    switch (flag) {
    case V_Q_CLIPPING:
        // A null out still returns 1, so a caller can ask whether a flag is known without
        // receiving a value.
        if (out)
            *static_cast<uint8_t *>(out) = fmt_clipping(dg);
        return 1;
    case V_Q_LEGSIZE:
        // Copies the width and height as two doubles, so out must have room for both.
        if (out)
            std::memcpy(out, r->layout->legendSize, 2 * sizeof(double));
        return 1;
    default:
        VEerrsignal(VE_WARNING, 4, "Unknown query flag.", lg_routine);
        return 0;
    }
}

// The variable exists only so that the registration call runs during static initialisation.
[[maybe_unused]] const bool lg_registered = fmt_register("VDlegend", &VDlegend);

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDlegend = VDlegendFormatter;

VDformatter *VDlegendFormatter(VDformatter *table)
{
    static VDformatter own;
    // Filled by position, so the order must follow VDformatter; the null entries are methods this
    // formatter does not supply.
    return fmt_methods(table, &own, VDformatter{nullptr, VDlegendCleanup, nullptr, nullptr, VDlegendQuery,
                                                VDlegendSetup, VDlegendDrContext, VDlegendDrData, VDlegendTakeData,
                                                VDlegendMessage});
}

int32_t VDlegendSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(lg_setup, dg) : 0; }

int32_t VDlegendDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t)
{
    return dg ? fmt_guard(lg_drcontext, dg, clip, obscured) : 0;
}

int32_t VDlegendTakeData(QN_DATAGROUP *) { return 1; }

int32_t VDlegendDrData(QN_DATAGROUP *, double *, double **, int32_t) { return 1; }

// Cleanup receives the record, not the group, so lg_free has to reach everything it releases from
// there.
int32_t VDlegendCleanup(void *record) { return fmt_cleanup(lg_free, record); }

int32_t VDlegendQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out)
{
    return fmt_guard(lg_query, dg, flag, out);
}

int32_t VDlegendMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

QN_END_DECLS
