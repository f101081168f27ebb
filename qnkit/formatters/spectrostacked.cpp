/* The stacked spectrograms (VDspectrostacked, VDspectrointpstkd): up to 16
 * vector variables as spectrogram panels stacked from the bottom up, one
 * child group per variable drawn by VDspectro or VDspectrointp, with a
 * shared title, dimension-1 and time-axis labels, a colour bar of the last
 * variable at the top and a value axis beside each panel, alternating
 * left and right. The composite owns the children: takedata copies the
 * group's values into one value array per variable, which the children
 * read as raw doubles, and drawing is forwarded to them. */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "formatter_common.h"
#include "qn_axis.h"
#include "qn_colorbar.h"
#include "qn_colortable.h"
#include "qn_composite.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_guard.h"
#include "qn_histbuf.h"
#include "qn_layout.h"
#include "qn_legend.h"
#include "qn_memory.h"
#include "qn_prim.h"
#include "qn_spectro.h"
#include "qn_ticks.h"
#include "qn_vardesc.h"
#include "spectro_internal.h"

namespace {

constexpr int32_t kPanels = 16;
constexpr int32_t kElements = 250;

struct SsType {
    const char *name;
    VDbuilder *word;
    VDbuilder *child;
};

// Each row holds the addresses of the builder variables, and ss_setup reads the child through
// *type->child only when a group is set up. The table therefore does not depend on when those
// variables are initialised.
const SsType ss_types[] = {
    {"VDspectrostacked", &VDspectrostacked, &VDspectro},
    {"VDspectrointpstkd", &VDspectrointpstkd, &VDspectrointp},
};

// Shared by both formatters. ss_setup writes the name of the bound type into it before each
// VXguard call, so it is not constant.
VDlimits ss_limits = {"VDspectrostacked", kElements, 1, kPanels, VD_LIM_SAMEDIMS};

struct SsRecord {
    QN_DATAGROUP *dg;           // the expanded group
    QN_DATAGROUP *legend;       // the colour-bar child, or null
    // panels stays 0 until the template child is bound and then equals nvars. Loops over panels
    // thus do nothing on a record that is only partly built.
    int32_t nvars, panels;
    double legendBox[4];
    const char *name;
    // Borrowed from the expanded group dg. ss_cleanup does not free them, and they must not be
    // used once that group is deleted. Null means no text, so no room was taken for it.
    const char *title, *d1Label, *timeLabel;   // the group's own strings
    // Boxes are x1, y1, x2, y2 with y growing upwards. outer is the full viewport of the group;
    // the others are where ss_place put the texts during set-up.
    double outer[4], titleBox[4], d1Box[4], timeBox[4];
    QN_DATAGROUP *panel[kPanels];
    VUax *axis[kPanels];
    int8_t side[kPanels];
    double *values;             // nvars x d1 doubles, one array a variable
    VIaccessFunction *fns;
    void **args;
    int32_t samples, d2, d1;    // d2 2: the elements lie along dimension 2
    // firstBox is the data box of the bottom panel. The other panels are placed from its width and
    // height.
    double firstBox[4], slotSize[2], cellSize[2], scratchBox[4];
    int32_t column, last, iters, firstPass;
    uint8_t tooSmall;
};

SsRecord *ss_record(QN_DATAGROUP *dg) { return dg ? static_cast<SsRecord *>(VGdgdfdata(dg)) : nullptr; }

// Position 0 of VGdgvd yields the number of variables in place of a pointer, hence the cast.
int32_t ss_count(QN_DATAGROUP *g) { return g ? (int32_t)(intptr_t)VGdgvd(g, 0) : 0; }

// Keeps variable `keep` (from 1) of the group, deleting the others.
void ss_keep(QN_DATAGROUP *g, int32_t keep)
{
    // Runs from the last position down, so a removal does not move the variables still to be
    // visited. With three variables and keep 2, position 3 goes first, then position 1.
    for (int32_t i = ss_count(g); i >= 1; i--)
        if (i != keep)
            if (VDP *vd = VPdgvdremove(g, i))
                VPvddelete(vd);
}

// An empty string counts as no text, so set-up neither places it nor takes room for it.
const char *ss_text(const char *t) { return t && *t ? t : nullptr; }

struct SsTitle {
    const char *text;
    double box[4];
    int32_t justification;
    VItitlefont *font;
};
// The VOgGenericDraw callbacks get everything through one pointer. This one repeats the VXfmttitle
// call of ss_place with the box found there, so text size and font must be the same in both
// passes.
void ss_title_cb(void *arg)
{
    SsTitle *t = static_cast<SsTitle *>(arg);
    double out[4];
    int32_t o = VX_ORIENT_H;
    VXfmttitle(t->text, t->box, out, t->justification, 1, 1, t->font, &o);
}
void ss_axis_cb(void *arg) { VUaxDraw(static_cast<VUax *>(arg)); }
void ss_fill_cb(void *arg)
{
    const double *b = static_cast<const double *>(arg);
    GRpoint p1{b[0], b[1]}, p2{b[2], b[3]};
    GRf_rectangle(&p1, &p2);
}

// Places a label in box (justification j); false when it does not fit.
bool ss_place(const char *text, double *box, double *out, int32_t j, VItitlefont *font)
{
    int32_t o = VX_ORIENT_H;
    return VXfmttitle(text, box, out, j, 0, 1, font, &o) == 0;
}

// The tick-label descriptor of the group's dimension-1 axis, or null.
VItld *ss_d1_tld(QN_DATAGROUP *g)
{
    VDP *vd = g ? g->first : nullptr;
    return vd && vd->valLabel ? vd->valLabel->ticlabels : nullptr;
}

// ---- Setup ----

int32_t ss_setup(QN_DATAGROUP *dg)
{
    // Checked before a record is attached: removing one runs the cleanup
    // of the builder the group is bound to, which is not ours.
    const SsType *type = fmt_type_of(dg, ss_types);
    if (!type) {
        VEerrsignal(VE_SEVERE, 6, "Inappropriate display formatter", "VDspectrostacked");
        return 0;
    }
    // A record left by an earlier set-up goes first, so that VPdgdfdata below does not overwrite
    // the pointer to it.
    if (dg->dfd && dg->dfd->data)
        VItempremove(dg->dfd);
    SsRecord *r = static_cast<SsRecord *>(VUmalloc(sizeof(SsRecord)));
    if (!r)
        return 0;
    // ss_cleanup tests the pointers of the record for null, so they must be zero before the first
    // step that can fail. Once the record is attached below, failures leave through fmt_remove
    // instead of a plain return.
    std::memset(r, 0, sizeof *r);
    r->firstPass = 1;
    VPdgdfdata(dg, r);
    r->name = type->name;
    ss_limits.name = type->name;
    QN_DATAGROUP *exp = VIdgexpand(dg);
    r->dg = exp;
    if (!exp || !exp->first)
        return fmt_remove(dg);
    // Checked before the guard, which would cut the second dimension away.
    int32_t samples = 1, d2 = 1, d1 = 1;
    VGvddim(exp->first, &samples, &d2, &d1);
    if (d1 > 1 && d2 > 1) {
        VEerrsignal(VE_SEVERE, 6, "Variables must be either scalar or vector", type->name);
        return fmt_remove(dg);
    }
    if (!VXguard(exp, &ss_limits) || !exp->first)
        return fmt_remove(dg);
    // Read again because the guard may have changed the group's dimensions.
    VGvddim(exp->first, &samples, &d2, &d1);
    // A vector along either dimension is shown as its elements.
    r->samples = std::max(samples, 1);
    // From here on r->d1 is the element count whichever way the vector lies. A 1 x 40 variable (d2
    // 40, d1 1) gives r->d2 = 2 and r->d1 = 40; ss_fill uses r->d2 to choose the index that runs.
    r->d2 = d1 <= 1 && d2 > 1 ? 2 : 1;
    r->d1 = std::clamp(r->d2 == 2 ? d2 : d1, 1, kElements);
    r->nvars = std::min(ss_count(exp), kPanels);
    const int32_t slots = std::max<int32_t>(VGdgslots(exp), 1);
    r->last = slots - 1;
    // ss_d1_tld later reads the tick labels from the first variable of this group, so they are
    // made here when absent.
    if (!exp->first->valLabel || !exp->first->valLabel->ticlabels)
        VXtldexpand(exp);

    // The template child: the group over the value arrays, its own
    // buffer and access functions gone, bound to the child formatter.
    r->values = static_cast<double *>(fmt_element_array((int64_t)r->nvars * r->d1, sizeof(double)));
    QN_DATAGROUP *tpl = VPdgclone(exp);
    r->panel[0] = tpl;
    if (!r->values || !tpl)
        return fmt_remove(dg);
    int32_t i = 0;
    for (VDP *vd = tpl->first; vd && i < r->nvars; vd = vd->next, i++) {
        VPvd_accmode(vd, 0);
        VPvdbase(vd, nullptr);
        VPvdtype(vd, 8);
        // One sample of d1 elements: exactly what its value array holds.
        VPvddim(vd, 1, 1, r->d1);
        // Variable i reads from its own block of d1 doubles, the same layout ss_fill writes. The
        // children keep this address, so the array must not be moved or reallocated while they
        // exist.
        VPvdbase(vd, r->values + (size_t)i * r->d1);
        VPvdaccess(vd, nullptr, nullptr, 0);
    }
    VPdgdf(tpl, reinterpret_cast<intptr_t>(*type->child));
    r->panels = r->nvars;

    fmt_buffer(dg, exp);
    fmt_access(exp, r->fns, r->args);
    if (!r->fns || !r->args)
        return fmt_remove(dg);

    // A single variable needs no shared context: the clone still has the group's title, labels and
    // context flags and draws them itself. ss_drcontext takes the same short cut, and legend, axis
    // and side stay empty.
    if (r->panels == 1)
        return VPdgsetup(tpl) == 1 ? 1 : fmt_remove(dg);
    if (r->panels < 1)
        return fmt_remove(dg);

    // Several panels: the shared context around them.
    double box[4];
    VGdgscreenvp(exp, box);
    std::memcpy(r->outer, box, sizeof box);
    const uint32_t ctx = exp->context;
    // One pixel on each side is left for the outline. ss_drcontext repeats this inset when it
    // fills the background.
    if (ctx & V_CTX_OUTLINE)
        box[0] += 1, box[1] += 1, box[2] -= 1, box[3] -= 1;
    if (ctx & V_CTX_CONTEXT) {
        // Character size decides how much room a text takes. Titles are placed at 2 x 2 and the
        // labels at 1 x 1, and ss_drcontext must set the same sizes before drawing them.
        GRch_size(2, 2);
        if ((r->title = ss_text(VGdgtitle(exp)))) {
            if (!ss_place(r->title, box, r->titleBox, 6, exp->titleFont))
                return fmt_remove(dg);
            box[3] = r->titleBox[1] - 1;
        }
        GRch_size(1, 1);
        if (ctx & V_CTX_LEGEND) {
            QN_DATAGROUP *lg = VPdgclone(exp);
            r->legend = lg;
            if (!lg)
                return fmt_remove(dg);
            // The bar stands for the last variable only, so the others are dropped from its clone.
            ss_keep(lg, ss_count(lg));
            VPdgcontext(lg, V_CTX_OPAQUE | V_CTX_OUTLINE, 0);
            VPdgscroll_amount(lg, 0);
            VPdgslots(lg, 1);
            VPdgdf(lg, reinterpret_cast<intptr_t>(VDcolorbar));
            VPdgscreenvp(lg, box);
            // The bar is set up twice: first in all the room left, only to ask for its size, then
            // again in a strip of that height at the top. With box[3] = 200 and a height of 30,
            // the strip runs from 170 to 200 and the panels get what lies below 168.
            double size[2] = {0, 0};
            if (VPdgsetup(lg) != 1 || VPdgdfquery(lg, V_Q_LEGSIZE, 0, size) != 1)
                return fmt_remove(dg);
            r->legendBox[0] = box[0], r->legendBox[1] = box[3] - size[1];
            r->legendBox[2] = box[2], r->legendBox[3] = box[3];
            VPdgcleanup(lg);
            VPdgscreenvp(lg, r->legendBox);
            if (VPdgsetup(lg) != 1)
                return fmt_remove(dg);
            box[3] = r->legendBox[1] - 2;
        }
        if ((r->d1Label = ss_text(VGdgaxlabel(exp, '1')))) {
            if (!ss_place(r->d1Label, box, r->d1Box, 5, VGdgaxlabelfont(exp, '1')))
                return fmt_remove(dg);
            box[3] = r->d1Box[1] - 2;
        }
        // The time label sits at the bottom, so it raises the lower edge, while title, colour bar
        // and dimension-1 label each lower the upper one.
        if ((r->timeLabel = ss_text(VGdgaxlabel(exp, 't')))) {
            if (!ss_place(r->timeLabel, box, r->timeBox, 14, VGdgaxlabelfont(exp, 't')))
                return fmt_remove(dg);
            box[1] = r->timeBox[3] + 2;
        }
    }
    const bool tickLabels = (exp->effective & V_CTX_VTICLABELS) != 0;
    VItld *tld = ss_d1_tld(exp);
    if ((ctx & V_CTX_CONTEXT) && (ctx & V_CTX_VTICS)) {
        // Room for the value axes: a scratch axis' width on both sides.
        VUax *probe = VUaxCreate(0, 1);
        // This axis is never drawn. It has the height now available and the real tick labels, so
        // its bounds tell how wide a value axis can get.
        double at[2] = {box[2] + 2, box[1]};
        bool ok = probe != nullptr;
        if (ok) {
            VUaxSet(probe, V_AX_DIRECTION, 2, V_AX_LOG, 0, V_AX_LENGTH,
                    (int)std::clamp(std::lround(box[3] - box[1]), 1L, 100000L), V_AX_ORIGIN, at, V_AX_GRID, 0,
                    V_AX_TICLABELS, tickLabels ? 1 : 0, V_AX_TICS, 1, V_AX_LABEL_SIDE, 1, V_AX_TIC_SIDE, 1, 0);
            fmt_axis_labels(probe, tld);
            ok = VUaxSetupForDrawing(probe) == 1;
        }
        double bounds[4] = {0, 0, 0, 0};
        if (ok)
            VUaxGet(probe, V_AX_BOUNDS, bounds);
        VUaxDestroy(probe);
        if (!ok)
            return fmt_remove(dg);
        // Taken off both sides because the panels alternate between a left and a right axis.
        const double w = bounds[2] - bounds[0];
        box[0] += w;
        box[2] -= w;
    }
    // Title, labels and context flags are stripped before the clones are made, so that each panel
    // starts without what the composite draws itself.
    VPdgcontext(tpl, 0xA05C, 0);
    VPdgtitle(tpl, nullptr);
    VPdgaxlabel(tpl, 't', nullptr);
    VPdgaxlabel(tpl, '1', nullptr);
    VPvdvallabel(tpl->first, nullptr);
    for (int32_t p = 1; p < r->panels; p++) {
        r->panel[p] = VPdgclone(tpl);
        if (!r->panel[p])
            return fmt_remove(dg);
        ss_keep(r->panel[p], p + 1);
    }
    // The template loses its other variables only now, since each clone above picked its own out
    // of the full set.
    ss_keep(tpl, 1);

    // Room for the time axis under the first panel.
    double ctxH = 0;
    const double off = VXticlabel_offset();
    const bool timeTicks = (ctx & V_CTX_TTICS) != 0;
    // Time ticks are switched on after the cloning, so only the bottom panel has them. A scratch
    // layout then measures how high they are, and the stack starts above that height.
    if (timeTicks) {
        VPdgcontext(tpl, V_CTX_TTICS, 1);
        if (ctx & V_CTX_TTICLABELS)
            VPdgcontext(tpl, V_CTX_TTICLABELS, 1);
        VXtldexpand(tpl);
        VPdgscreenvp(tpl, box);
        VXld *ld = VXldcreate(52);
        if (!ld || VXldsetup(tpl, ld, type->name) != VX_LD_FITS) {
            VXldfree(ld);
            return fmt_remove(dg);
        }
        double extent[2] = {0, 0};
        VXldquery(ld, VX_LDQ_TICEXTENT, extent);
        VXldfree(ld);
        ctxH = extent[1];
        box[1] += ctxH + off + 2;
    } else {
        box[1] += 6;
    }
    double height = box[3] - box[1];
    // Written as negated comparisons so that a NaN height is refused as well.
    if (!(height > 0) || !(height < 1e6))
        return fmt_remove(dg);
    // Trims the top so that the panels get equal whole shares. A height of 305 for 3 panels loses
    // 305 mod 3 = 2 and gives 101 each.
    box[3] -= std::fmod(height, (double)r->panels);
    height = box[3] - box[1];
    const double ph = std::round(height / r->panels);
    // The bottom viewport reaches down again over the room kept for the time axis, and stops 12
    // short of its share to leave a gap below the next panel.
    double vp0[4] = {box[0], box[1] - (timeTicks ? off + ctxH : 0), box[2], box[1] + ph - 12};
    VPdgscreenvp(tpl, vp0);
    if (VPdgsetup(tpl) != 1 || VPdgdfquery(tpl, V_Q_DATABOX, 0, r->firstBox) != 1 ||
        VPdgdfquery(tpl, V_Q_SLOTSIZE, 0, r->slotSize) != 1 ||
        VPdgdfquery(tpl, V_Q_DATASLOTSIZE, 0, r->cellSize) != 1)
        return fmt_remove(dg);

    // Panels from the bottom up, each with its value axis.
    const double *fb = r->firstBox;
    const double dh = fb[3] - fb[1];
    double y = fb[1];
    const bool axes = (ctx & V_CTX_VTICS) && (ctx & V_CTX_CONTEXT) && r->d1 > 1;
    for (int32_t p = 0; p < r->panels; p++) {
        QN_DATAGROUP *g = r->panel[p];
        double data[4] = {fb[0], fb[1], fb[2], fb[3]};
        if (p > 0) {
            // y is the bottom of the panel's data box. With fb[1] = 20 and dh = 80 the boxes start
            // at 20, 114 and 206: a gap of 14 above the first panel and 12 above the others.
            y += dh + (p == 1 ? 14 : 12);
            double *s = r->scratchBox;
            // The viewport is 2 larger on each side than the data box aimed at. The box the child
            // really chose is queried below and used to place the axis.
            s[0] = fb[0] - 2, s[1] = y - 2, s[2] = fb[2] + 2, s[3] = y + dh + 2;
            VPdgscreenvp(g, s);
            if (VPdgsetup(g) != 1 || VPdgdfquery(g, V_Q_DATABOX, 0, data) != 1)
                return fmt_remove(dg);
        }
        if (!axes)
            continue;
        double cell[2] = {0, 0};
        VPdgdfquery(g, V_Q_DATASLOTSIZE, 0, cell);
        // The axis runs from the middle of the first cell to the middle of the last, so it is one
        // cell shorter than the data box. Ten elements in a box 100 high have cells of 10: the
        // axis is 90 long, starts 5 above the bottom, and value 1 falls on the first cell's
        // centre.
        const double len = std::round((data[3] - data[1]) - cell[1]);
        // The panel itself stays and only its axis is left out. The warning waits until after the
        // loop, so it appears once however many axes are missing.
        if (!(len > 0)) {
            r->tooSmall = 1;
            continue;
        }
        // Panels 0, 2, 4 have the axis on the left (3), panels 1, 3, 5 on the right (1), so axes
        // of neighbouring panels do not run into each other.
        const int32_t side = p % 2 == 1 ? 1 : 3;
        VUax *ax = VUaxCreate(1.0, (double)r->d1);
        // A failed axis is not fatal: the panel is drawn without one, and sps_state reports side
        // 0.
        if (!ax)
            continue;
        r->axis[p] = ax;
        r->side[p] = (int8_t)side;
        double at[2] = {side == 1 ? data[2] + 1 : data[0] - 1, data[1] + cell[1] / 2};
        VUaxSet(ax, V_AX_DIRECTION, 2, V_AX_LOG, 0, V_AX_LENGTH, (int)std::min(len, 100000.0), V_AX_ORIGIN, at,
                V_AX_TICS, 1, V_AX_TICLABELS, tickLabels ? 1 : 0, V_AX_TIC_SIDE, side, V_AX_LABEL_SIDE, side,
                V_AX_FIXED_EXPONENT, 1, 0);
        fmt_axis_labels(ax, tld);
    }
    if (r->tooSmall)
        VEerrsignal(VE_WARNING, 6, "Graph too small: Value axes not drawn. ", type->name);
    return 1;
}

// ---- Takedata ----

void ss_fill(SsRecord *r, VUbfIteration *it)
{
    for (int32_t v = 0; v < r->nvars; v++)
        for (int32_t e = 0; e < r->d1; e++) {
            // Starts at 0, so an element the buffer call leaves unwritten is stored as 0 and not
            // as the previous value.
            double value = 0;
            if (r->d2 == 2)
                VUbfGetDoubleValue(it, v, e, 0, &value);
            else
                VUbfGetDoubleValue(it, v, 0, e, &value);
            // With 40 elements a variable, element 5 of variable 2 goes to place 85, inside the
            // block its panel was given in ss_setup.
            r->values[(size_t)v * r->d1 + e] = value;
        }
}

void ss_children_take(SsRecord *r)
{
    for (int32_t p = 0; p < r->panels; p++)
        VPdgtakedata(r->panel[p]);
}

int32_t ss_takedata(QN_DATAGROUP *dg)
{
    SsRecord *r = ss_record(dg);
    if (!r || !r->dg)
        return 1;
    VUbf *buffer = VGdgdfbuffer(dg);
    VUbfIteration *it = VUbfGetUndispData(r->dg, buffer, r->fns, r->args);
    // The value arrays hold one sample at a time, so the children must take each one before the
    // next ss_fill overwrites it. A null iteration ends the loop early.
    for (int32_t s = 0; s < r->samples && it; s++) {
        ss_fill(r, it);
        ss_children_take(r);
        it = VUbfGetNextIterData(buffer, VU_BF_SEL_NEW, it);
    }
    return 1;
}

// ---- Drcontext and drdata ----

void ss_title(SsRecord *r, const char *text, const double *box, int32_t j, VItitlefont *font, int32_t colour,
              const double *clip, double **obscured)
{
    SsTitle t{text, {box[0], box[1], box[2], box[3]}, j, font};
    GRcolor(colour);
    VOgGenericDraw(ss_title_cb, &t, r->outer, clip, obscured);
}

int32_t ss_drcontext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel)
{
    SsRecord *r = ss_record(dg);
    if (!r || !r->dg || !r->panel[0])
        return 0;
    VUbf *buffer = VGdgdfbuffer(dg);
    r->iters = VUbfGetNumIters(buffer, sel);
    if (sel != VU_BF_SEL_NEW && r->firstPass) {
        // Children drawn afresh from the group's history take the
        // iterations they have not seen yet.
        const int32_t slots = r->last + 1;
        // Set one before the first iteration's place, since ss_drdata steps forward before
        // counting. With 50 slots, a count of 120 gives 19 and the first step leads to 20; a count
        // of 100 gives -1 and leads to 0.
        r->column = VUbfGetFirstIterCount(buffer, sel) % slots - 1;
        // The children are fed together, so the buffer of the first one speaks for them all. If it
        // already holds iterations, feeding the history again would enter them twice.
        const bool empty = VUbfGetNumIters(VGdgdfbuffer(r->panel[0]), VU_BF_SEL_ALL) == 0;
        for (int32_t i = 1; i <= r->iters && empty; i++) {
            VUbfIteration *it = VUbfGetIterData(buffer, sel, i);
            if (!it)
                break;
            ss_fill(r, it);
            ss_children_take(r);
        }
        for (int32_t p = 0; p < r->panels; p++)
            VUbfShift(VGdgdfbuffer(r->panel[p]), VU_BF_SEL_NEW, r->panel[p]->scroll, 1);
    }
    if (r->panels == 1)
        return VPdgdrcontext(r->panel[0], clip, obscured, sel) == 1 ? 1 : 0;

    QN_DATAGROUP *exp = r->dg;
    const uint32_t ctx = exp->context;
    int32_t frame = exp->frColor;
    VUclrindex(&frame);
    GRcolor(frame);
    double box[4];
    std::memcpy(box, r->outer, sizeof box);
    if (ctx & V_CTX_OUTLINE) {
        box[0] += 1, box[1] += 1, box[2] -= 1, box[3] -= 1;
        fmt_outline(exp, r->outer, exp->bkColor, clip, obscured);
    }
    // The fill comes before texts, colour bar and panels, which it would otherwise cover, and uses
    // the inset box to leave the outline visible.
    if (ctx & V_CTX_OPAQUE) {
        GRcolor(exp->bkColor);
        VOgGenericDraw(ss_fill_cb, box, box, clip, obscured);
    }
    if (ctx & V_CTX_CONTEXT) {
        GRbackcolor(exp->bkColor);
        GRch_size(2, 2);
        if (r->title) {
            // The title has its own colour only when one is set, is not marked as default and is
            // not negative; otherwise it takes the frame colour.
            const VItitle *tc = exp->titleColor;
            const int32_t colour = tc && !tc->useDefault && tc->color >= 0 ? tc->color : frame;
            ss_title(r, r->title, r->titleBox, 6, exp->titleFont, colour, clip, obscured);
        }
        GRch_size(1, 1);
        if (r->legend)
            VPdgdrcontext(r->legend, clip, obscured, sel);
        if (r->d1Label) {
            double b[4] = {r->d1Box[0] + 5, r->d1Box[1], r->d1Box[2] + 5, r->d1Box[3]};
            ss_title(r, r->d1Label, b, 5, VGdgaxlabelfont(exp, '1'), frame, clip, obscured);
        }
        if (r->timeLabel)
            ss_title(r, r->timeLabel, r->timeBox, 14, VGdgaxlabelfont(exp, 't'), frame, clip, obscured);
    }
    for (int32_t p = 0; p < r->panels; p++) {
        VPdgdrcontext(r->panel[p], clip, obscured, sel);
        if (r->axis[p]) {
            // Set again for each axis, because the child drawn just before uses colours of its
            // own.
            GRcolor(frame);
            VOgGenericDraw(ss_axis_cb, r->axis[p], r->outer, clip, obscured);
        }
    }
    return 1;
}

int32_t ss_drdata(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel)
{
    SsRecord *r = ss_record(dg);
    if (!r || !r->dg)
        return 0;
    for (int32_t p = 0; p < r->panels; p++)
        VPdgdrdata(r->panel[p], clip, obscured, sel);
    const int32_t n = VUbfGetNumIters(VGdgdfbuffer(dg), sel);
    // Counts the iterations through the slots. At the last slot the count wraps to 0 and firstPass
    // is cleared for good, after which ss_drcontext no longer replays the history into the
    // children. With 50 slots, last is 49 and the step after it does this.
    for (int32_t i = 0; i < n; i++)
        if (r->column < r->last) {
            r->column++;
        } else {
            r->column = 0;
            r->firstPass = 0;
        }
    VUbfShift(VGdgdfbuffer(dg), sel, r->dg->scroll, 1);
    return 1;
}

// ---- Query ----

int32_t ss_query(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out)
{
    SsRecord *r = ss_record(dg);
    if (!r || !r->panel[0])
        return 0;
    switch (flag) {
    case V_Q_DATABOX: {
        // One box of four doubles a panel (at most 16) when out is given;
        // the panel count through the argument when one is given.
        double *boxes = static_cast<double *>(out);
        for (int32_t p = 0; p < r->panels && boxes; p++)
            if (VPdgdfquery(r->panel[p], V_Q_DATABOX, 0, boxes + 4 * p) != 1)
                return 0;
        // argument carries the address of an int32_t. A caller can pass a null out to learn the
        // panel count first and then provide 4 doubles for each panel.
        if (argument)
            *reinterpret_cast<int32_t *>(argument) = r->panels;
        return 1;
    }
    case V_Q_SLOTSIZE:
        // The bottom panel answers for the whole stack.
        return VPdgdfquery(r->panel[0], V_Q_SLOTSIZE, 0, out);
    case V_Q_CLIPPING:
        if (out)
            *static_cast<uint8_t *>(out) = fmt_clipping(dg);
        return 1;
    default:
        VEerrsignal(VE_WARNING, 4, "Unknown query flag.", nullptr);
        return 0;
    }
}

void ss_cleanup(SsRecord *r)
{
    if (r->dg)
        VPdgdelete(r->dg);
    if (r->legend)
        VPdgdelete(r->legend);
    // Goes over all 16 places and not just r->panels, because set-up can fail after panel[0] is
    // stored while panels is still 0.
    for (int32_t p = 0; p < kPanels; p++) {
        if (r->panel[p])
            VPdgdelete(r->panel[p]);
        VUaxDestroy(r->axis[p]);
    }
    for (void *a : {(void *)r->values, (void *)r->fns, (void *)r->args})
        if (a)
            VUfree(a);
    VUfree(r);
}

VDformatter *ss_methods(VDformatter *table, VDformatter *own)
{
    return fmt_methods(table, own,
                       VDformatter{nullptr, VDspectrostackedCleanup, nullptr, nullptr, VDspectrostackedQuery,
                                   VDspectrostackedSetup, VDspectrostackedDrContext, VDspectrostackedDrData,
                                   VDspectrostackedTakeData, VDspectrostackedMessage});
}

// Exists only for its initialiser, which registers both types when the program starts; nothing
// reads the value.
[[maybe_unused]] const bool ss_registered = fmt_register(ss_types);

}  // namespace

bool sps_state(QN_DATAGROUP *dg, SpsState *st)
{
    const SsRecord *r = ss_record(dg);
    // The type is checked before the record is read, because the data of a group bound to another
    // formatter is not an SsRecord.
    if (!r || !st || !fmt_type_of(dg, ss_types))
        return false;
    std::memset(st, 0, sizeof *st);
    st->panels = r->panels;
    st->legend = r->legend;
    for (int32_t p = 0; p < kPanels; p++) {
        st->panel[p] = r->panel[p];
        st->side[p] = r->axis[p] ? r->side[p] : 0;
    }
    return true;
}

QN_BEGIN_DECLS

VDbuilder VDspectrostacked = VDspectrostackedFormatter;
// Both builders install the same methods but have a table each. What tells the two apart is the
// row of ss_types found at set-up, which decides the child formatter and the name in messages.
VDbuilder VDspectrointpstkd = VDspectrointpstkdFormatter;

VDformatter *VDspectrostackedFormatter(VDformatter *table)
{
    static VDformatter own;
    return ss_methods(table, &own);
}

VDformatter *VDspectrointpstkdFormatter(VDformatter *table)
{
    static VDformatter own;
    return ss_methods(table, &own);
}

int32_t VDspectrostackedSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(ss_setup, dg) : 0; }

int32_t VDspectrostackedDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t selector)
{
    return fmt_guard(ss_drcontext, dg, clip, obscured, selector);
}

int32_t VDspectrostackedDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t selector)
{
    return fmt_guard(ss_drdata, dg, clip, obscured, selector);
}

int32_t VDspectrostackedTakeData(QN_DATAGROUP *dg) { return fmt_guard(ss_takedata, dg); }

int32_t VDspectrostackedCleanup(void *record) { return fmt_cleanup(ss_cleanup, record); }

int32_t VDspectrostackedQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out)
{
    return fmt_guard(ss_query, dg, flag, argument, out);
}

// Messages are ignored and not passed on to the panels.
int32_t VDspectrostackedMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 0; }

QN_END_DECLS
