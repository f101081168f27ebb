/* The flow-field display formatter (VDflowfield): for every element of its
 * matrix variables a circle at the position of variables 1 and 2 and a
 * shaft of components 3 and 4, coloured by the last variable, inside an
 * area inset by an eighth on each side, with x and y value scales drawn in
 * the context. The data group's dispatch calls the methods. */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "formatter_common.h"
#include "qn_clrthresh.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_flow.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_guard.h"
#include "qn_histbuf.h"
#include "qn_layout.h"
#include "qn_legend.h"
#include "qn_memory.h"
#include "qn_objtext.h"
#include "qn_prim.h"
#include "qn_ticks.h"
#include "qn_vardesc.h"
#include "qnkit/core/core_internal.h"

namespace {

// Shows a vector field: each matrix element becomes a circle with a shaft, placed and coloured by
// normalised values. Setup validates an expanded copy of the data group, attaches the record and
// fits the layout. The context pass draws the layout, derives extent and margin from the data box
// and then draws the scales from them. The data pass uses the same margins to place circles and to
// limit shafts, so it depends on an earlier context pass. Drawing goes through small callbacks
// that get the record or a local block as an untyped pointer.
struct FfRecord {
    SAVED_DATA head;
    VIaccessFunction *fns;
    void **args;
    VXld *layout;
    double screen[4];          // the drawing box
    double labelArea[4];       // layout query 3 (a point) in the first two
    VItld *label;
    // Width and height of the data box in pixels; this and margin stay zero until the context pass
    // fills them.
    double extent[2];
    double margin[2];
    uint32_t frameColor;
};

const VDlimits ff_limits = {"VDflowfield", 32767, 32767, 5, VD_LIM_SAMEDIMS | VD_LIM_ONESLOT};
const char *const ff_name = "VDflowfield";
const int32_t ff_layout_code = 39;

FfRecord *ff_record(QN_DATAGROUP *dg) { return dg ? static_cast<FfRecord *>(VGdgdfdata(dg)) : nullptr; }

// Without a data digest the count is 0.
int32_t ff_nvars(const FfRecord *r) { return r->head.ddg ? r->head.ddg->nvars : 0; }

// The value-axis tick-label descriptor of variable v (from 0), or null.
VDP *ff_var(const FfRecord *r, int32_t v)
{
    VDP *vd = r->head.dg ? r->head.dg->first : nullptr;
    // Walks v steps along the variable list; a list that is too short ends in null, which ff_tld
    // accepts.
    for (; vd && v > 0; v--)
        vd = vd->next;
    return vd;
}
VItld *ff_tld(VDP *vd) { return vd && vd->valLabel ? vd->valLabel->ticlabels : nullptr; }

// The two value scales, when the context and the value ticks or grid are
// shown: x along the bottom from the first variable's value axis, y up the
// left from the second's.
void ff_scale_cb(void *arg)
{
    FfRecord *r = static_cast<FfRecord *>(arg);
    const uint32_t eff = r->head.dg->effective;
    // The context flag is required, and then at least one of value ticks and value grid.
    if (!(eff & V_CTX_CONTEXT) || !(eff & (V_CTX_VTICS | V_CTX_VALUEGRID)))
        return;
    const double *b = r->head.dataBox;
    const int32_t ticks = (eff & V_CTX_VTICS) ? 1 : 0, labels = (eff & V_CTX_VTICLABELS) ? 1 : 0;
    const bool grid = (eff & V_CTX_VALUEGRID) != 0;
    int32_t sw = 0, sh = 0;
    // The size change is undone right after measuring, so the caller's character size survives
    // this callback.
    int32_t previous = VOgChSize(1);
    VOgTextsize(" ", 'h', &sw, &sh);
    VOgChSize(previous);

    VDP *vx = ff_var(r, 0);
    VItld *tx = ff_tld(vx);
    if (tx && tx->td) {
        double ext[2] = {0, 0};
        // Labels on the x scale stand side by side, so their gap is a width: two spaces plus the
        // largest label extent, or plus two more spaces when labels are off.
        double labelWidth = 2.0 * sw;
        if (labels) {
            VXticlsize(tx, sw, sh, ext);
            labelWidth = ext[0];
        }
        VItd *td = tx->td;
        td->minLabelGap = (int16_t)std::trunc(2.0 * sw + labelWidth);
        td->minTickGap = 4;
        td->labelInterval = 0;
        // The scale spans the box less both margins, the same stretch over which the data pass
        // spreads the circles. An extent of 400 with a margin of 50 leaves 300 pixels.
        td->pixelLength = (int16_t)std::trunc(r->extent[0] - 2 * r->margin[0]);
        // One pixel outside the box, so the axis does not lie on the data area.
        const double origin[2] = {b[0] + r->margin[0] - 1, b[1] - 1};
        VXtdsetup(td);
        // With the grid on, tick marks follow their own flag and grid lines run across the box.
        // Without it the test at the top has already established that ticks are wanted, hence the
        // plain 1.
        if (grid)
            VXtlddraw(tx, origin, 1, ticks, 1, labels, (int32_t)std::trunc(r->extent[1] - 1),
                      vx->valLabel->gridColor, vx->valLabel->gridType, (int32_t)r->frameColor, 1);
        else
            VXtlddraw(tx, origin, 1, 1, 1, labels, 0, 0, 0, 0, 0);
    }
    // The second variable is reached through the first, but its scale does not depend on the first
    // one having tick labels.
    VDP *vy = vx ? vx->next : nullptr;
    VItld *ty = ff_tld(vy);
    if (ty && ty->td) {
        // Labels on the y scale are stacked, so the gap is two text heights, measured on a letter
        // when the scale names its own font.
        int32_t wh = sh;
        if (ty->font && ty->font->name) {
            int32_t ww = 0;
            previous = VOgChSize(1);
            VOgTextsize("W", 'h', &ww, &wh);
            VOgChSize(previous);
        }
        VItd *td = ty->td;
        td->minTickGap = 4;
        td->minLabelGap = (int16_t)(2 * wh);
        td->labelInterval = 0;
        td->pixelLength = (int16_t)std::trunc(r->extent[1] - 2 * r->margin[1]);
        const double origin[2] = {b[0] - 1, b[1] + r->margin[1] - 1};
        VXtdsetup(td);
        if (grid)
            VXtlddraw(ty, origin, 2, ticks, 3, labels, (int32_t)std::trunc(r->extent[0] - 1),
                      vy->valLabel->gridColor, vy->valLabel->gridType, (int32_t)r->frameColor, 1);
        else
            VXtlddraw(ty, origin, 2, 1, 3, labels, 0, 0, 0, 0, 0);
    }
}

struct ShaftBlock {
    GRpoint p, q;
};
void ff_shaft_cb(void *arg)
{
    ShaftBlock *s = static_cast<ShaftBlock *>(arg);
    GRmove_and_vector(&s->p, &s->q);
}

void ff_label_cb(void *arg)
{
    FfRecord *r = static_cast<FfRecord *>(arg);
    GRcolor(VXcttcolor((int32_t)r->frameColor));
    const VXddg *g = r->head.ddg;
    // Uses iterCount - 1, so count 1 shows timeStart itself. The data pass must therefore draw the
    // label before it raises the count.
    VXnewfmtlabel(r->labelArea, g->timeStart + (r->head.iterCount - 1) * (double)g->timeIncr, r->label, 10);
}

// The shaft offset of a component value along an axis with margin m: the
// margin for 32767, one pixel less than it the other way for 0, 0 for
// 16383 (the integer division truncates toward zero).
int32_t ff_offset(int32_t w, double m)
{
    // With m = 50, 32767 gives 50, 24575 gives 25, 16383 gives 0 and 0 gives -49. The 16383 added
    // below is half the divisor, which rounds positive offsets to the nearest pixel.
    const int64_t scaled = (int64_t)std::trunc((2.0 * w - 32767) * m);
    return (int32_t)((scaled + 16383) / 32767);
}

void ff_cleanup(FfRecord *r)
{
    fmt_release(*r);
    // The label is the clone made in setup and belongs to the record.
    if (r->label)
        VItldfree(r->label);
    VUfree(r);
}

int32_t ff_setup(QN_DATAGROUP *dg)
{
    // A formatter record left from an earlier setup is removed before the new one is attached.
    if (dg->dfd && dg->dfd->data)
        VItempremove(dg->dfd);
    FfRecord *r = static_cast<FfRecord *>(VUmalloc(sizeof(FfRecord)));
    // Zeroing matters beyond tidiness: label stays null when no time label is wanted, and both the
    // data pass and the cleanup test it.
    std::memset(r, 0, sizeof *r);
    QN_DATAGROUP *exp = VIdgexpand(dg);
    bool refused = !exp || !VXguard(exp, &ff_limits);
    // Two variables give the position and the third the horizontal component, so fewer cannot make
    // a shaft.
    if (!refused && exp->varCount < 3) {
        VEerrsignal(VE_SEVERE, 6, "Must have at least three variables for this graph. ", ff_name);
        refused = true;
    }
    // The record is not yet attached to dg at this point, so it and the expanded group are freed
    // by hand.
    if (refused) {
        if (exp)
            VPdgdelete(exp);
        VUfree(r);
        return 0;
    }
    r->head.dg = exp;
    // From here the record hangs on dg, and a later failure removes it through VItempremove
    // instead of freeing it directly.
    VPdgdfdata(dg, r);
    VXssdextract(exp, &r->head);
    fmt_buffer(dg, exp);
    const int32_t n = ff_nvars(r);
    fmt_access_digests(r->head, n, std::max(n, 1), r->fns, r->args);
    VGdgscreenvp(dg, r->screen);
    VXtldexpand(exp);
    r->frameColor = (uint32_t)exp->frColor;
    r->layout = VXldcreate(ff_layout_code);
    if (!r->layout || VXldsetup(exp, r->layout, ff_name) != VX_LD_FITS) {
        VItempremove(dg->dfd);
        return 0;
    }
    VXldquery(r->layout, VX_LDQ_DATABOX, r->head.dataBox);
    VXldquery(r->layout, VX_LDQ_SLOTSIZE, r->head.slotSize);
    if (exp->effective & V_CTX_TTICLABELS) {
        VXldquery(r->layout, VX_LDQ_TIMEPOINT, r->labelArea);
        VItld *tld = exp->axes && exp->axes->time ? exp->axes->time->ticlabels : nullptr;
        // The clone stays null if the time axis has no tick labels, and the data pass then draws
        // no time.
        if (tld)
            r->label = VItldclone(tld);
    }
    return 1;
}

int32_t ff_drcontext(QN_DATAGROUP *dg, double *clip, double **obscured)
{
    FfRecord *r = ff_record(dg);
    if (!r)
        return 0;
    fmt_select(r);
    VOgGenericDraw(fmt_layout_cb<FfRecord>, r, r->screen, clip, obscured);
    const double *b = r->head.dataBox;
    // The edges are inclusive, hence the added 1. The margin is a whole number of pixels: an
    // extent of 405 gives 50.
    r->extent[0] = b[2] - b[0] + 1;
    r->extent[1] = b[3] - b[1] + 1;
    r->margin[0] = std::trunc(r->extent[0] / 8);
    r->margin[1] = std::trunc(r->extent[1] / 8);
    // The scale callback reads extent and margin, so it has to run after they are set.
    VOgGenericDraw(ff_scale_cb, r, r->screen, clip, obscured);
    // Tells the data pass that the box is freshly drawn and need not be cleared before the first
    // iteration.
    r->head.firstPass = 1;
    return 1;
}

int32_t ff_drdata(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list)
{
    FfRecord *r = ff_record(dg);
    if (!r)
        return 0;
    fmt_select(r);
    VUbf *buffer = VGdgdfbuffer(dg);
    const int32_t bk = VXcttcolor(r->head.ddg->bkColor);
    GRbackcolor(bk);
    GRch_size(1, 1);
    const double sw = r->head.slotSize[0], shh = r->head.slotSize[1];
    // A twentieth of the smaller slot side, held between 2 and 20: a side of 200 gives 10, 30
    // gives 2 and 1000 gives 20.
    const int32_t radius = std::clamp((int32_t)std::trunc(std::min(sw, shh) / 20), 2, 20);
    const double *b = r->head.dataBox;
    const double mx = r->margin[0], my = r->margin[1];
    const GRpoint lo{b[0] + mx, b[1] + my};
    // Distance the circle centres can travel; the margins around it give room for shafts that
    // start at the edge.
    const GRpoint e{b[2] - mx - lo.x, b[3] - my - lo.y};
    // Capped at 5 because the values of an element go into the fixed array w.
    const int32_t n = std::min(ff_nvars(r), 5);
    VDP *first = r->head.dg->first;
    // A dimension of 0 counts as 1, so a scalar variable still gives one element.
    const int32_t rows = first ? std::max(first->dim2, 1) : 0, cols = first ? std::max(first->dim1, 1) : 0;
    VXdispattr *colour = VX_DISPATTR(&r->head.dvd[n - 1]);
    r->head.iterCount = VUbfGetFirstIterCount(buffer, list);
    for (VUbfIteration *it = VUbfGetFirstIterData(buffer, list); it; it = VUbfGetNextIterData(buffer, list, it)) {
        // Clears the whole box including the margins, since shafts reach into them. A group that
        // is not opaque keeps the earlier iterations on the screen.
        if (!r->head.firstPass && r->head.opaque) {
            GRcolor(bk);
            GRpoint p1{b[0], b[1]}, p2{b[2], b[3]};
            VOgRect(&p1, &p2, clip, obscured);
        }
        for (int32_t i = 0; i < rows; i++)
            for (int32_t j = 0; j < cols; j++) {
                // The preset 16383 is the middle of the range: a component without a value of its
                // own gives a shaft offset of 0.
                int32_t w[5] = {16383, 16383, 16383, 16383, 16383};
                for (int32_t v = 0; v < n; v++) {
                    int16_t value = 16383;
                    VUbfGetNormValue(it, v, i, j, &value);
                    w[v] = value;
                }
                ShaftBlock s;
                // Maps 0 to the lower margin edge and 32767 to the upper one: with lo.x = 50 and
                // e.x = 300, 32767 lands on 350.
                s.p = GRpoint{w[0] * e.x / 32767 + lo.x, w[1] * e.y / 32767 + lo.y};
                // With three variables there is no vertical component and the shafts lie flat. The
                // colour always comes from the last variable used, so with three or four variables
                // it shares its variable with a shaft component; only a fifth is colour alone.
                const int32_t wy = n >= 4 ? w[3] : 16383;
                s.q = GRpoint{s.p.x + ff_offset(w[2], mx), s.p.y + ff_offset(wy, my)};
                GRcolor(VXclrndx(colour, w[n - 1]));
                VOgCircle(&s.p, radius, 0, clip, obscured);
                VOgGenericDraw(ff_shaft_cb, &s, r->screen, clip, obscured);
            }
        if (r->label)
            VOgGenericDraw(ff_label_cb, r, r->screen, clip, obscured);
        r->head.iterCount++;
        r->head.firstPass = 0;
    }
    VUbfShift(buffer, list, 0, 1);
    return 1;
}

int32_t ff_query(QN_DATAGROUP *dg, int32_t flag, void *out)
{
    FfRecord *r = ff_record(dg);
    if (!r)
        return 0;
    const int32_t common = fmt_common_query(dg, r->head, flag, out);
    // A negative result means the shared query does not know the flag; 0 and above are final
    // answers.
    if (common >= 0)
        return common;
    VEerrsignal(VE_WARNING, 4, "Unknown query flag.", "VDflowfld");
    return 0;
}

[[maybe_unused]] const bool ff_registered = fmt_register(ff_name, &VDflowfield);

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDflowfield = VDflowfieldFormatter;

VDformatter *VDflowfieldFormatter(VDformatter *table)
{
    static VDformatter own;
    // The entries are positional, so their order must follow the fields of VDformatter.
    return fmt_methods(table, &own, VDformatter{nullptr, VDflowfieldCleanup, nullptr, nullptr, VDflowfieldQuery,
                                                VDflowfieldSetup, VDflowfieldDrContext, VDflowfieldDrData,
                                                VDflowfieldTakeData, VDflowfieldMessage});
}

// ff_setup reads dg at once, so a null group is turned away here.
int32_t VDflowfieldSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(ff_setup, dg) : 0; }

int32_t VDflowfieldDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t)
{
    return fmt_guard(ff_drcontext, dg, clip, obscured);
}

int32_t VDflowfieldTakeData(QN_DATAGROUP *dg) { return fmt_takedata(dg, ff_record(dg)); }

int32_t VDflowfieldDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list)
{
    return fmt_guard(ff_drdata, dg, clip, obscured, list);
}

int32_t VDflowfieldCleanup(void *record) { return fmt_cleanup(ff_cleanup, record); }

int32_t VDflowfieldQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out)
{
    return fmt_guard(ff_query, dg, flag, out);
}

int32_t VDflowfieldMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

QN_END_DECLS
