/* The colour-bar formatter: a key for one variable's colour thresholds,
 * laid out once in setup (bar, name box, optional value scale, the size it
 * needs) and drawn with the context through VOgGenericDraw with the
 * threshold, axis and frame routines of the graph layer. The data methods
 * do nothing. */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "formatter_common.h"
#include "qn_axis.h"
#include "qn_clrthresh.h"
#include "qn_colorbar.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_guard.h"
#include "qn_logdev.h"
#include "qn_memory.h"
#include "qn_prim.h"
#include "qn_symbols.h"
#include "qn_ticks.h"
#include "qn_vardesc.h"
#include "qnkit/core/core_internal.h"

namespace {

// The private record: of the common head only the expanded group is set.
struct CbRecord {
    SAVED_DATA head;
    uint32_t context;           // the expanded group's flags masked with cb_context_mask
    uint32_t frameColor;
    // These boxes run left, bottom, right, top, and each starts as a copy of the one before:
    // viewport, then frame inside the outline, then bar inside the frame's margin.
    double viewport[4];
    double frame[4];
    double bar[4];
    double nameBox[4];
    // The variable belongs to the expanded group in head.dg, so it is valid only as long as that
    // group and is not freed on its own.
    VDP *variable;
    const char *name;
    double range[2];
    VUax *axis;                 // value scale, or none; owned
    double needed[2];           // the answer of V_Q_LEGSIZE
};

constexpr uint32_t cb_context_mask = V_CTX_OPAQUE | V_CTX_OUTLINE | V_CTX_VTICS | V_CTX_VTICLABELS;
const VDlimits cb_limits = {"VDcolorbar", 250, 1, 1, VD_LIM_SAMEDIMS};
const char *const cb_routine = "VDcolorbar";

CbRecord *cb_record(QN_DATAGROUP *dg) { return static_cast<CbRecord *>(VGdgdfdata(dg)); }

// Setup calls this before measuring text and the draw method before its first primitive. Without a
// device, or with a negative device number, the current selection stays.
void cb_select(QN_DATAGROUP *exp)
{
    if (exp && exp->device)
        if (int dev = VUgetdevnum(exp->device); dev >= 0)
            GRselect(dev);
}

// Also accepts a half-built record: setup zeroes it first, so the group and the axis may still be
// null here.
void cb_free(CbRecord *r)
{
    if (r->head.dg)
        VPdgdelete(r->head.dg);
    VUaxDestroy(r->axis);
    VUfree(r);
}

// The viewport cannot hold the bar: a severe report without text.
int32_t cb_too_small(QN_DATAGROUP *dg)
{
    // By now the record is attached to dg, so it is released through the descriptor. The caller
    // must return at once and not touch the record again.
    VEerrsignal(VE_SEVERE, 15, "", cb_routine);
    VItempremove(dg->dfd);
    return 0;
}

// Lays out the value scale under the bar; returns its height (0 without
// one) and moves the bar's ends and bottom to make room for it.
double cb_value_axis(CbRecord *r)
{
    QN_DATAGROUP *exp = r->head.dg;
    double *bar = r->bar;
    VUax *ax = VUaxCreate(r->range[0], r->range[1]);
    const bool labels = (r->context & V_CTX_VTICLABELS) != 0;
    double origin[2] = {bar[0], bar[1]};
    // This origin and length serve only the layout. The bar still changes afterwards, so
    // cb_drcontext sets both again before drawing.
    VUaxSet(ax, V_AX_COLOR, (int)r->frameColor, V_AX_DIRECTION, 1, V_AX_ORIGIN, origin, V_AX_LENGTH,
            (int)std::trunc(bar[2] - bar[0]), V_AX_LOG, VGvdlog(r->variable) ? 1 : 0, V_AX_TICLABELS, labels ? 1 : 0,
            V_AX_TICS, 1, V_AX_LABEL_SIDE, 1, V_AX_TIC_SIDE, 1, V_AX_GRID, 0, V_AX_LABEL_CHSIZE, 1, 0);
    VXtldexpand(exp);
    double labelWidth = 0;
    VItld *tld = r->variable->valLabel ? r->variable->valLabel->ticlabels : nullptr;
    if (tld && labels) {
        GRch_size(1, 1);
        double cw = 0, ch = 0;
        GRtextsize("M", &cw, &ch);
        double extent[2] = {0, 0};
        VXticlsize(tld, cw, ch, extent);
        labelWidth = extent[0];
        // Labels must stay two M widths plus the reported label width apart: with cw 8 and a width
        // of 40 the gap is 56.
        VUaxSet(ax, V_AX_MIN_TIC_GAP, 5.0, V_AX_MIN_LABEL_GAP, 2 * cw + labelWidth, 0);
        fmt_axis_labels(ax, tld);
    }
    // A failed layout is not fatal: r->axis stays null, the bar keeps its full size and setup goes
    // on without a scale.
    if (!VUaxSetupForDrawing(ax)) {
        VEerrsignal(VE_WARNING, 6, "Value axis not displayed", cb_routine);
        VUaxDestroy(ax);
        return 0;
    }
    r->axis = ax;
    // With no width from the variable's own labels, the axis is asked for it, which has to wait
    // until its layout has succeeded.
    if (labelWidth == 0) {
        double extent[2] = {0, 0};
        VUaxGet(ax, V_AX_TICLABEL_EXTENT, extent);
        labelWidth = extent[0];
    }
    double bounds[4] = {0, 0, 0, 0};
    VUaxGet(ax, V_AX_BOUNDS, bounds);
    const double height = bounds[3] - bounds[1];
    // Half a label is kept free at each end: a bar from 10 to 210 with labels 40 wide becomes 30
    // to 190. A scale 20 high lifts the bottom by 21.
    bar[0] += labelWidth / 2;
    bar[2] -= labelWidth / 2;
    bar[1] += height + 1;
    return height;
}

int32_t cb_setup(QN_DATAGROUP *dg)
{
    if (VGdgdf(dg) != reinterpret_cast<intptr_t>(VDcolorbar))
        return 0;
    // A repeated setup drops the earlier record before a new one is built.
    if (dg->dfd && dg->dfd->data)
        VItempremove(dg->dfd);
    CbRecord *r = static_cast<CbRecord *>(VUmalloc(sizeof(CbRecord)));
    std::memset(r, 0, sizeof *r);
    QN_DATAGROUP *exp = VPdgexpand(dg);
    r->head.dg = exp;
    // The record is not yet attached to dg, so this exit frees it directly; after VPdgdfdata,
    // failures go through cb_too_small.
    if (!exp || !VXguard(exp, &cb_limits) || !exp->first) {
        cb_free(r);
        return 0;
    }
    VPdgdfdata(dg, r);
    cb_select(exp);

    VGdgscreenvp(exp, r->viewport);
    r->frameColor = (uint32_t)exp->frColor;
    r->context = exp->context & cb_context_mask;
    std::memcpy(r->frame, r->viewport, sizeof r->frame);
    if (r->context & V_CTX_OUTLINE)
        VXvpshrink(r->frame, 1);
    std::memcpy(r->bar, r->frame, sizeof r->bar);
    VXvpshrink(r->bar, 5);

    r->variable = exp->first;
    r->name = VGvdvarname(r->variable);
    // An empty name counts as none, so the draw method skips the text.
    if (r->name && !*r->name)
        r->name = nullptr;
    // Without a name these defaults still reserve a box and set the bar's height.
    double w = 10, h = 10;
    if (r->name) {
        GRch_size(1, 1);
        GRtextsize(r->name, &w, &h);
    }
    // The name sits at the right and the bar ends 2 before it: with a frame edge of 300 and a name
    // 60 wide, the box spans 238 to 298 and the bar stops at 236 or earlier.
    r->nameBox[2] = r->frame[2] - 2;
    r->nameBox[0] = r->nameBox[2] - w;
    r->bar[2] = std::min(r->bar[2], r->nameBox[0] - 2);
    VGvd_drange(r->variable, &r->range[0], &r->range[1]);

    double axisHeight = 0;
    // This must follow the name box, which fixes the bar's right end, and precede the height
    // check, because the scale raises the bar's bottom.
    if (r->context & V_CTX_VTICS)
        axisHeight = cb_value_axis(r);

    double *bar = r->bar;
    // The bar keeps its top and is cut to this height: text 12 high gives 19. Less height than
    // that, or a width under 10, is refused.
    const double hb = std::trunc(1.5 * h + 1);
    bar[1] = std::max(bar[1], bar[3] - hb);
    if (bar[3] - bar[1] < hb || bar[2] - bar[0] < 10)
        return cb_too_small(dg);
    // The height is cut to an integer before halving, so 13.6 gives 6; the name is then centred on
    // the bar to within that rounding.
    const int32_t halfName = (int32_t)h / 2;
    r->nameBox[1] = (bar[3] - bar[1]) / 2 + bar[1] - halfName;
    r->nameBox[3] = r->nameBox[1] + h;
    const double below = bar[1] - (axisHeight + 1);
    // The frame's bottom moves up to 5 below the scale. With the bar's bottom at 181 and a scale
    // of 20, below is 160 and the frame starts at 155; one already starting at 158 fails the next
    // test.
    r->frame[1] = std::max(r->frame[1], below - 5);
    if (r->frame[1] + 5 > below)
        return cb_too_small(dg);
    r->needed[0] = r->frame[2] - r->frame[0];
    r->needed[1] = r->frame[3] - r->frame[1];
    return 1;
}

// ---- Drawing callbacks run by VOgGenericDraw ----

void cb_name_cb(void *arg)
{
    CbRecord *r = static_cast<CbRecord *>(arg);
    // Must match the character size used for measuring in setup, or the text would not fit
    // nameBox.
    GRch_size(1, 1);
    GRpoint at{r->nameBox[0], r->nameBox[1]};
    GRmove(&at);
    GRtext(r->name);
}
void cb_bar_cb(void *arg)
{
    CbRecord *r = static_cast<CbRecord *>(arg);
    int32_t n = 0;
    VIctt *table = nullptr;
    VGvdctt(r->variable, &n, &table);
    // Without thresholds the variable's single colour takes the table's place, and n is passed on
    // as it is.
    const VIctt *t = n > 0 ? table : VX_CTT_COLOR(r->variable->color);
    double p0[2] = {r->bar[0], r->bar[1]}, p1[2] = {r->bar[2], r->bar[3]};
    VXcttbevelrect(p0, 0, p1, 32767, t, n, 1, 0);
}
void cb_axis_cb(void *arg) { VUaxDraw(static_cast<VUax *>(arg)); }

int32_t cb_drcontext(QN_DATAGROUP *dg, double *clip, double **obscured)
{
    CbRecord *r = cb_record(dg);
    if (!r)
        return 0;
    QN_DATAGROUP *exp = r->head.dg;
    cb_select(exp);
    const int32_t bk = exp->bkColor;
    GRbackcolor(bk);
    // The fill covers the whole viewport, including the part below the frame when setup has raised
    // the frame's bottom.
    if (r->context & V_CTX_OPAQUE) {
        GRcolor(bk);
        GRpoint p1{r->viewport[0], r->viewport[1]}, p2{r->viewport[2], r->viewport[3]};
        VOgRect(&p1, &p2, clip, obscured);
    }
    GRcolor((int)r->frameColor);
    if (r->context & V_CTX_OUTLINE) {
        fmt_outline(exp, r->viewport, bk, clip, obscured);
        // Set again so that the name does not depend on the colour fmt_outline leaves behind.
        GRcolor((int)r->frameColor);
    }
    if (r->name)
        VOgGenericDraw(cb_name_cb, r, r->nameBox, clip, obscured);
    VOgGenericDraw(cb_bar_cb, r, r->frame, clip, obscured);
    if (r->axis) {
        // Fits the scale to the final bar: for one from 30 to 190 the axis starts at 31 and is 159
        // long.
        double origin[2] = {r->bar[0] + 1, r->bar[1] - 1};
        VUaxSet(r->axis, V_AX_ORIGIN, origin, V_AX_LENGTH, (int)std::trunc(r->bar[2] - origin[0]), 0);
        GRcolor((int)r->frameColor);
        VOgGenericDraw(cb_axis_cb, r->axis, r->frame, clip, obscured);
    }
    return 1;
}

// Without a record every flag gets 0 and no warning. A null out is allowed for the clipping and
// size queries, which still answer 1.
int32_t cb_query(QN_DATAGROUP *dg, int32_t flag, void *out)
{
    if (!dg)
        return 0;
    CbRecord *r = cb_record(dg);
    if (!r)
        return 0;
    switch (flag) {
    case V_Q_DATABOX:
        VEerrsignal(VE_WARNING, 4, "No data viewport for this display formatter. ", cb_routine);
        return 0;
    case V_Q_CLIPPING:
        if (out)
            *static_cast<uint8_t *>(out) = fmt_clipping(dg);
        return 1;
    case V_Q_LEGSIZE:
        if (out)
            std::memcpy(out, r->needed, sizeof r->needed);
        return 1;
    default:
        VEerrsignal(VE_WARNING, 4, "Unknown query flag.", cb_routine);
        return 0;
    }
}

// Only the initialiser matters: it registers the word when the library loads, and the value is not
// read.
[[maybe_unused]] const bool cb_registered = fmt_register("VDcolorbar", &VDcolorbar);

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDcolorbar = VDcolorbarFormatter;

VDformatter *VDcolorbarFormatter(VDformatter *table)
{
    static VDformatter own;
    return fmt_methods(table, &own, VDformatter{nullptr, VDcolorbarCleanup, nullptr, nullptr, VDcolorbarQuery,
                                                VDcolorbarSetup, VDcolorbarDrContext, VDcolorbarDrData,
                                                VDcolorbarTakeData, VDcolorbarMessage});
}

// Null is refused here because cb_setup uses dg unchecked; VDcolorbarQuery can pass it on since
// cb_query tests it.
int32_t VDcolorbarSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(cb_setup, dg) : 0; }

int32_t VDcolorbarDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t)
{
    return dg ? fmt_guard(cb_drcontext, dg, clip, obscured) : 0;
}

// Reports success though nothing is stored: the bar shows thresholds and range, not samples.
int32_t VDcolorbarTakeData(QN_DATAGROUP *) { return 1; }

int32_t VDcolorbarDrData(QN_DATAGROUP *, double *, double **, int32_t) { return 1; }

int32_t VDcolorbarCleanup(void *record) { return fmt_cleanup(cb_free, record); }

int32_t VDcolorbarQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out)
{
    return fmt_guard(cb_query, dg, flag, out);
}

int32_t VDcolorbarMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

QN_END_DECLS
