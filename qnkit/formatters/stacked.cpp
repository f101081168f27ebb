/* The stacked multi-panel composite formatter: four graph types that stack
 * panels of one child type (packed bar-and-line, line, strip, filled line)
 * in one graph area with one shared time axis, title, legend and value
 * label. Setup builds the child groups over value holders and binds them
 * to the child formatter; takedata copies the group's values into the
 * holders and lets every panel take them; drawing and queries are
 * forwarded to the panels through the data group's dispatchers. */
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
#include "qn_layout.h"
#include "qn_legend.h"
#include "qn_legendgraph.h"
#include "qn_linegraph.h"
#include "qn_memory.h"
#include "qn_prim.h"
#include "qn_stacked.h"
#include "qn_strip.h"
#include "qn_ticks.h"
#include "qn_vardesc.h"
#include "stacked_internal.h"

// One row of the type table.
struct StackedType {
    // Address of the builder variable, not its value; the table is handed to fmt_type_of to find
    // the row for a group.
    VDbuilder *word;
    const char *name;
    // Also an address: sk_setup dereferences it only when it binds the template panel, so the
    // table does not copy the builder's value at static initialisation.
    VDbuilder *child;
    // Setup deletes variables beyond this count, starting from the last.
    int32_t maxVars;
    int32_t code;
    // Consecutive variables that share a panel. The value 2 also switches on the bar rules in
    // setup, where a panel may get two value axes.
    int32_t perPanel;
    bool needsSlots;           // refuses a single slot
};
namespace {

// In each row maxVars / perPanel is 16, which equals SK_MAX_PANELS (32 / 2 for the bar type, 16 /
// 1 for the others). Setup clamps the panel count, so raising maxVars alone would leave variables
// without a panel.
const StackedType sk_types[] = {
    {&VDbarplstacked, "VDbarplstacked", &VDbarpackedline, 32, 12, 2, true},
    {&VDlinestacked, "VDlinestacked", &VDline, 16, 19, 1, false},
    {&VDstripstacked, "VDstripstacked", &VDstrip, 16, 28, 1, true},
    {&VDlinefstacked, "VDlinefstacked", &VDlinefill, 16, 42, 1, true},
};

// One record serves all four types. The limit per type comes from sk_types and is applied in
// sk_setup before VXguard is called.
VDlimits sk_limits = {"", 1, 1, 32, VD_LIM_SAMEDIMS};

// All four types share this one method set; what tells them apart is looked up in sk_types during
// setup and kept in the record.
VDformatter *sk_fill(VDformatter *table, VDformatter *own)
{
    return fmt_methods(table, own,
                       VDformatter{nullptr, VDstackedCleanup, nullptr, nullptr, VDstackedQuery, VDstackedSetup,
                                   VDstackedDrContext, VDstackedDrData, VDstackedTakeData, VDstackedMessage});
}

StackedRecord *sk_record(QN_DATAGROUP *dg) { return dg ? static_cast<StackedRecord *>(VGdgdfdata(dg)) : nullptr; }

// Returns a copy the record owns, or null for null or empty text, so callers can use the result as
// the test for whether a label exists. A failed allocation also gives null, and setup then goes on
// without that label.
char *sk_copy(const char *text)
{
    if (!text || !*text)
        return nullptr;
    const size_t n = std::strlen(text);
    char *c = static_cast<char *>(VUmalloc(n + 1));
    if (c)
        std::memcpy(c, text, n + 1);
    return c;
}

// Turns every variable of the panel group into a double read from its
// holder (direct access, one element, no access function of its own).
void sk_holders(QN_DATAGROUP *g, double *holders, int32_t count)
{
    int32_t i = 0;
    for (VDP *vd = g->first; vd && i < count; vd = vd->next, i++) {
        VPvd_accmode(vd, 0);
        // The base is cleared before type and dimensions change and set to the holder afterwards,
        // so the old address is never paired with the new type.
        VPvdbase(vd, nullptr);
        VPvdtype(vd, 8);
        VPvddim(vd, 1, 1, 1);
        // The variable now points into the record's array, which therefore has to stay in place
        // for as long as the panels exist.
        VPvdbase(vd, &holders[i]);
        VPvdaccess(vd, nullptr, nullptr, 0);
    }
}

// Keeps variables first..last (from 1) of the panel, deleting the others.
void sk_keep(QN_DATAGROUP *g, int32_t first, int32_t last)
{
    const int32_t n = (int32_t)(intptr_t)VGdgvd(g, 0);
    // Goes from the last variable to the first, so a removal does not renumber those still to be
    // checked. Keeping 3..4 of 6 removes 6, 5, 2, 1 in that order.
    for (int32_t i = n; i >= 1; i--)
        if (i < first || i > last)
            if (VDP *vd = VPdgvdremove(g, i))
                VPvddelete(vd);
}

// VOgGenericDraw hands its callback a single pointer, so the title's arguments travel in this
// block. It lives on the stack of sk_title and is valid only during that call.
struct TitleBlock {
    const char *text;
    double box[4];
    int32_t justification;
    VItitlefont *font;
    int32_t orientation;
};
void sk_title_cb(void *arg)
{
    TitleBlock *t = static_cast<TitleBlock *>(arg);
    double out[4];
    // Setup calls the same function with 0 as fifth argument to get the box alone; here that
    // argument is 1 and the returned box is dropped.
    VXfmttitle(t->text, t->box, out, t->justification, 1, 1, t->font, &t->orientation);
}
void sk_axis_cb(void *arg) { VUaxDraw(static_cast<VUax *>(arg)); }
// Fills with the current colour, so the caller sets GRcolor first.
void sk_fill_cb(void *arg)
{
    const double *b = static_cast<const double *>(arg);
    GRpoint p1{b[0], b[1]}, p2{b[2], b[3]};
    GRf_rectangle(&p1, &p2);
}

// The tick-label descriptor of variable n's value axis (made when missing).
VItld *sk_value_tld(QN_DATAGROUP *g)
{
    VDP *vd = g ? g->first : nullptr;
    if (!vd)
        return nullptr;
    // Only the first variable is looked at. The expansion may still leave no descriptor, so
    // callers must accept null.
    if (!vd->valLabel || !vd->valLabel->ticlabels)
        VXtldexpand(g);
    return vd->valLabel ? vd->valLabel->ticlabels : nullptr;
}

// ---- Setup ----

int32_t sk_setup(QN_DATAGROUP *dg)
{
    // Data left by an earlier setup is removed first, because the new record is about to take its
    // place in the group.
    if (dg->dfd && dg->dfd->data)
        VItempremove(dg->dfd);
    StackedRecord *r = static_cast<StackedRecord *>(VUmalloc(sizeof(StackedRecord)));
    if (!r)
        return 0;
    // Cleanup tests or walks the record's pointers, so they must start as null for a half-built
    // record to be released.
    std::memset(r, 0, sizeof *r);
    r->name = "VDstacked";
    r->catchUp = 1;
    // The record is attached before the first step that can fail. From here on each failure leaves
    // through fmt_remove(dg) rather than freeing pieces by hand.
    VPdgdfdata(dg, r);
    const StackedType *type = fmt_type_of(dg, sk_types);
    if (!type) {
        VEerrsignal(VE_SEVERE, 6, "Inappropriate display formatter", "VDstacked");
        return fmt_remove(dg);
    }
    r->type = type;
    r->name = type->name;
    QN_DATAGROUP *exp = VIdgexpand(dg);
    r->dg = exp;
    if (!exp)
        return fmt_remove(dg);
    if (type->needsSlots && exp->slots < 2) {
        VEerrsignal(VE_SEVERE, 6, "Must have number of data samples greater than one.", type->name);
        return fmt_remove(dg);
    }
    if ((int32_t)(intptr_t)VGdgvd(exp, 0) > type->maxVars) {
        VEerrsignal(VE_WARNING, 6, "More variables than the graph type can handle; extra ones ignored.",
                    "VDstacked");
        // The count is read again on each turn and the last variable is dropped, so the first
        // maxVars variables stay in their order.
        while ((int32_t)(intptr_t)VGdgvd(exp, 0) > type->maxVars)
            if (VDP *vd = VPdgvdremove(exp, (int32_t)(intptr_t)VGdgvd(exp, 0)))
                VPvddelete(vd);
    }
    if (!VXguard(exp, &sk_limits) || exp->varCount < 1)
        return fmt_remove(dg);
    r->nvars = (int32_t)(intptr_t)VGdgvd(exp, 0);

    // The template panel: the group over value holders, bound to the child.
    int32_t samples = 1, d2 = 1, d1 = 1;
    VGvddim(exp->first, &samples, &d2, &d1);
    // std::max keeps a reported dimension of 0 from making the count zero. Three scalar variables
    // give three holders.
    r->holderCount = r->nvars * std::max(d1, 1) * std::max(d2, 1);
    r->holders = static_cast<double *>(fmt_element_array(r->holderCount, sizeof(double)));
    QN_DATAGROUP *tpl = VPdgclone(exp);
    r->panel[0] = tpl;
    if (!r->holders || !tpl)
        return fmt_remove(dg);
    // Must come before the other panels are cloned from the template, since they are to read the
    // same holders.
    sk_holders(tpl, r->holders, r->nvars);
    VPdgdf(tpl, reinterpret_cast<intptr_t>(*type->child));
    // The division rounds up, so the last panel may hold fewer variables: five variables of the
    // bar type give (5 + 2 - 1) / 2 = 3 panels, the last with one variable.
    const int32_t k = type->perPanel == 2 && r->nvars == 1 ? 1 : type->perPanel;
    r->panels = std::min((r->nvars + k - 1) / k, SK_MAX_PANELS);

    fmt_buffer(dg, exp);
    fmt_access(exp, r->fns, r->args);
    if (!r->fns || !r->args)
        return fmt_remove(dg);

    // A single panel is still a full clone of the group with its own title, legend and labels, so
    // none of the shared context below is built. sk_drcontext forwards such a graph whole.
    if (r->panels == 1)
        return VPdgsetup(tpl) == 1 ? 1 : fmt_remove(dg);

    // Several panels: the shared context around them.
    double box[4];
    // box is the space still free. Title, legend, value label and time label each cut their strip
    // from it in turn, so the order of these blocks decides the layout. r->outer keeps the whole
    // viewport for drawing.
    VGdgscreenvp(exp, box);
    std::memcpy(r->outer, box, sizeof box);
    const uint32_t ctx = exp->context;
    if (ctx & V_CTX_OUTLINE)
        box[0] += 1, box[1] += 1, box[2] -= 1, box[3] -= 1;
    if (ctx & V_CTX_CONTEXT) {
        // Character size affects the measured boxes, so sk_drcontext sets the same sizes again: 2
        // for the title, 1 for the rest.
        GRch_size(2, 2);
        if ((r->title = sk_copy(VGdgtitle(exp)))) {
            int32_t o = VX_ORIENT_H;
            if (VXfmttitle(r->title, box, r->titleBox, 6, 0, 1, exp->titleFont, &o) != 0)
                return fmt_remove(dg);
            box[3] = r->titleBox[1] - 1;
        }
        GRch_size(1, 1);
        if ((exp->effective & V_CTX_LEGEND) && (ctx & V_CTX_LEGEND)) {
            // The legend is a clone of the whole group, made before any panel is trimmed, so it
            // covers the variables of all panels.
            QN_DATAGROUP *lg = VPdgclone(exp);
            r->legend = lg;
            if (!lg)
                return fmt_remove(dg);
            VPdgcontext(lg, V_CTX_CONTEXT | V_CTX_OPAQUE | V_CTX_OUTLINE, 0);
            VPdgscroll_amount(lg, 0);
            VPdgslots(lg, 1);
            VPdgdf(lg, reinterpret_cast<intptr_t>(VDlegend));
            double size[2] = {0, 0};
            // The legend is set up twice: first only to ask for its size, then, after a cleanup,
            // in its final box at the top right. With size 120 by 40 and a free corner at (600,
            // 400) the box is 480, 360, 600, 400 and the free space then ends at 358.
            if (VPdgsetup(lg) != 1 || VPdgdfquery(lg, V_Q_LEGSIZE, 0, size) != 1)
                return fmt_remove(dg);
            r->legendBox[0] = box[2] - size[0], r->legendBox[1] = box[3] - size[1];
            r->legendBox[2] = box[2], r->legendBox[3] = box[3];
            VPdgcleanup(lg);
            VPdgscreenvp(lg, r->legendBox);
            if (VPdgsetup(lg) != 1)
                return fmt_remove(dg);
            box[3] = r->legendBox[1] - 2;
        }
        if ((r->valueLabel = sk_copy(VGvdvallabel(exp->first)))) {
            const bool horizontal = exp->ylabelDirection == 104;
            int32_t o = horizontal ? VX_ORIENT_H : VX_ORIENT_V;
            VItld *tld = sk_value_tld(exp);
            if (VXfmttitle(r->valueLabel, box, r->valueBox, horizontal ? 5 : 10, 0, 1, tld ? tld->font : nullptr,
                           &o) != 0)
                return fmt_remove(dg);
            // A horizontal label takes a row off the top; a vertical one takes a column as wide as
            // itself off the left.
            if (horizontal)
                box[3] = r->valueBox[1] - 6;
            else
                box[0] += r->valueBox[2] - r->valueBox[0];
        }
        if ((r->timeLabel = sk_copy(VGdgaxlabel(exp, 't')))) {
            int32_t o = VX_ORIENT_H;
            if (VXfmttitle(r->timeLabel, box, r->timeBox, 14, 0, 1, VGdgaxlabelfont(exp, 't'), &o) != 0)
                return fmt_remove(dg);
            box[1] = r->timeBox[3] + 2;
        }
    }
    const bool valueTicks = (ctx & V_CTX_VTICS) && (ctx & V_CTX_CONTEXT);
    if (valueTicks) {
        // Room for the value axes: a probe axis' width on both sides.
        VUax *probe = VUaxCreate(0, 1);
        double at[2] = {box[2] + 2, box[1]};
        bool ok = probe != nullptr;
        if (ok) {
            VUaxSet(probe, V_AX_DIRECTION, 2, V_AX_LOG, 0, V_AX_LENGTH,
                    (int)std::max(1L, std::lround(box[3] - box[1])), V_AX_ORIGIN, at, V_AX_GRID, 0,
                    V_AX_TICLABELS, (ctx & V_CTX_VTICLABELS) ? 1 : 0, V_AX_TICS, 1, V_AX_LABEL_SIDE, 1,
                    V_AX_TIC_SIDE, 1, 0);
            ok = VUaxSetupForDrawing(probe) == 1;
        }
        double bounds[4] = {0, 0, 0, 0};
        if (ok)
            VUaxGet(probe, V_AX_BOUNDS, bounds);
        VUaxDestroy(probe);
        if (!ok)
            return fmt_remove(dg);
        // Both sides give up the probe's width because axes can stand left and right. The right
        // side gets 2 back for the gap between panel and axis: with W = 40, a box from 10 to 600
        // becomes 50 to 562.
        const double W = bounds[2] - bounds[0];
        box[2] = box[2] + 2 - W;
        box[0] = box[0] + W;
    }
    // The shared parts are switched off in the template before it is cloned, so the other panels
    // inherit that. Time ticks are switched on again further down, after the cloning, and so
    // appear in panel 0 only.
    VPdgcontext(tpl, 0xA05C, 0);
    VPdgtitle(tpl, nullptr);
    VPdgaxlabel(tpl, 't', nullptr);
    VPvdvallabel(tpl->first, nullptr);
    for (int32_t i = 1; i < r->panels; i++) {
        r->panel[i] = VPdgclone(tpl);
        if (!r->panel[i])
            return fmt_remove(dg);
        // With k = 2, panel 1 keeps variables 3..4 and panel 2 keeps 5..6. The numbers count from
        // the full template, which is why the template itself is trimmed only after the loop.
        sk_keep(r->panel[i], i * k + 1, (i + 1) * k);
    }
    sk_keep(tpl, 1, k);

    // The shared time axis under panel 0.
    double labelH = 0;
    const double off = VXticlabel_offset();
    const bool timeTicks = (ctx & V_CTX_TTICS) != 0;
    if (!timeTicks) {
        box[1] += 6;
    } else {
        VPdgcontext(tpl, V_CTX_TTICS, 1);
        if (ctx & V_CTX_TTICLABELS)
            VPdgcontext(tpl, V_CTX_TTICLABELS, 1);
        VXtldexpand(tpl);
        VXld *ld = VXldcreate(type->code);
        // A trial layout, used only for the height of the tick labels; it is freed at once and the
        // real one is made after the viewport is known.
        if (!ld || VXldsetup(tpl, ld, type->name) != VX_LD_FITS) {
            VXldfree(ld);
            return fmt_remove(dg);
        }
        double extent[2] = {0, 0};
        VXldquery(ld, VX_LDQ_TICEXTENT, extent);
        VXldfree(ld);
        labelH = extent[1];
        box[1] += off + labelH;
    }
    // Panel heights.
    double height = box[3] - box[1];
    // Written as a negated comparison, so a NaN height fails as well as zero or a negative one.
    if (!(height > 0))
        return fmt_remove(dg);
    // The remainder is cut from the top so that the panels divide the height evenly. A height of
    // 303 with 4 panels becomes 300, and P is 75.
    box[3] -= std::fmod(height, (double)r->panels);
    height = box[3] - box[1];
    const double P = std::round(height / r->panels);
    // Panel 0 reaches down over the strip just reserved for time ticks and labels, while its top
    // stays 12 below the end of its share.
    double vp0[4] = {box[0], box[1] - (timeTicks ? off + labelH : 0), box[2], box[1] + P - 12};
    VPdgscreenvp(tpl, vp0);
    double data[4] = {0, 0, 0, 0};
    {
        VXld *ld = VXldcreate(type->code);
        if (!ld || VXldsetup(tpl, ld, type->name) != VX_LD_FITS) {
            VXldfree(ld);
            return fmt_remove(dg);
        }
        // The data box of panel 0 is the model for the rest: the other panels take its left and
        // right edges and its height D, which keeps their time slots in line.
        VXldquery(ld, VX_LDQ_DATABOX, data);
        VXldfree(ld);
    }
    double c = std::round(data[1]);
    const double D = std::round(data[3] - data[1]);
    VItld *tld0 = sk_value_tld(tpl);
    for (int32_t i = 0; i < r->panels; i++) {
        QN_DATAGROUP *p = r->panel[i];
        double pb[4] = {data[0], c, data[2], c + D};
        if (i > 0) {
            // The other panels get a viewport 2 wider on each side than panel 0's data box. Panel
            // 0 already has vp0.
            pb[0] -= 2, pb[2] += 2;
            VPdgscreenvp(p, pb);
        }
        // With data[1] = 50 and D = 60, panel 0 covers 50..110, panel 1 124..184 and panel 2
        // 196..256.
        c += i == 0 ? D + 14 : D + 12;
        // The template lost only the label of its own first variable. A clone starts with a
        // different variable, whose label must be cleared too.
        VPvdvallabel(p->first, nullptr);
        if (VPdgsetup(p) != 1)
            return fmt_remove(dg);
        if (!valueTicks)
            continue;
        const bool bars = type->perPanel == 2;
        VDP *v1 = p->first, *v2 = v1 ? v1->next : nullptr;
        // A second axis is made only when the two variables of a bar panel differ in range;
        // otherwise one axis serves both.
        const int32_t n = bars && v2 && (v2->low != v1->low || v2->high != v1->high) ? 2 : 1;
        for (int32_t a = 0; a < n; a++) {
            VDP *vd = a == 0 ? v1 : v2;
            VUax *ax = VUaxCreate(vd->low, vd->high);
            if (!ax)
                continue;
            // An axis that could not be created leaves a null here, and sk_drcontext skips it.
            r->axes[i][a] = ax;
            // Side 3 is the left edge and 1 the right. Bar panels put the first variable left and
            // the second right; the other types alternate, so neighbouring panels have their
            // labels on opposite sides.
            const int32_t side = bars ? (a == 0 ? 3 : 1) : (i % 2 == 0 ? 3 : 1);
            // pb is already 2 wider for every panel but the first, so only panel 0 adds the offset
            // here. All left axes then stand at data[0] - 2 and all right ones at data[2] + 2.
            double at[2] = {side == 3 ? (i == 0 ? pb[0] - 2 : pb[0]) : (i == 0 ? pb[2] + 2 : pb[2]), pb[1] + 2};
            VUaxSet(ax, V_AX_DIRECTION, 2, V_AX_LOG, VGvdlog(vd) ? 1 : 0, V_AX_LENGTH,
                    (int)std::max(1L, std::lround(pb[3] - pb[1] - 5)), V_AX_ORIGIN, at, V_AX_TICS,
                    (ctx & V_CTX_VTICS) ? 1 : 0, V_AX_TICLABELS, (ctx & V_CTX_VTICLABELS) ? 1 : 0, V_AX_TIC_SIDE,
                    (int)side, V_AX_LABEL_SIDE, (int)side, 0);
            fmt_axis_labels(ax, tld0);
        }
    }
    return 1;
}

// ---- Takedata ----

void sk_fill_holders(StackedRecord *r, VUbfIteration *it)
{
    int32_t v = 0;
    // The panel variables read straight from these holders, so this must run before VPdgtakedata
    // is called on the panels. Only element (0, 0) of each variable is copied.
    for (VDP *vd = r->dg->first; vd && v < r->nvars && v < r->holderCount; vd = vd->next, v++) {
        double value = 0;
        VUbfGetDoubleValue(it, v, 0, 0, &value);
        r->holders[v] = value;
    }
}

int32_t sk_takedata(QN_DATAGROUP *dg)
{
    StackedRecord *r = sk_record(dg);
    if (!r || !r->dg)
        return 1;
    VUbf *buffer = VGdgdfbuffer(dg);
    VUbfIteration *it = VUbfGetUndispData(r->dg, buffer, r->fns, r->args);
    int32_t samples = 1, d2 = 1, d1 = 1;
    VGvddim(r->dg->first, &samples, &d2, &d1);
    // A holder has room for one sample, so each sample goes through all panels before the next
    // overwrites it. A group with four samples per variable makes every panel take data four
    // times.
    for (int32_t s = 0; s < std::max(samples, 1) && it; s++) {
        sk_fill_holders(r, it);
        for (int32_t i = 0; i < r->panels; i++)
            VPdgtakedata(r->panel[i]);
        it = VUbfGetNextIterData(buffer, 1, it);
    }
    return 1;
}

// ---- Drcontext and drdata ----

void sk_title(StackedRecord *r, const char *text, const double *box, int32_t justification, VItitlefont *font,
              int32_t colour, int32_t orientation, const double *clip, double **obscured)
{
    // r->outer is passed as the drawing box, whatever the size of the title's own box.
    TitleBlock t{text, {box[0], box[1], box[2], box[3]}, justification, font, orientation};
    GRcolor(colour);
    VOgGenericDraw(sk_title_cb, &t, r->outer, clip, obscured);
}

int32_t sk_drcontext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel)
{
    StackedRecord *r = sk_record(dg);
    if (!r || !r->dg || !r->panel[0])
        return 0;
    VUbf *buffer = VGdgdfbuffer(dg);
    if (sel != 1 && r->catchUp) {
        // Panels drawn afresh from the group's history: they take the
        // displayed iterations they have not seen yet.
        const bool empty = VUbfGetNumIters(VGdgdfbuffer(r->panel[0]), 0) == 0;
        const int32_t n = VUbfGetNumIters(buffer, sel);
        for (int32_t i = 1; i <= n && empty; i++) {
            VUbfIteration *it = VUbfGetIterData(buffer, sel, i);
            if (!it)
                break;
            sk_fill_holders(r, it);
            for (int32_t p = 0; p < r->panels; p++)
                VPdgtakedata(r->panel[p]);
        }
        for (int32_t p = 0; p < r->panels; p++)
            VUbfShift(VGdgdfbuffer(r->panel[p]), 1, r->panel[p]->scroll, 1);
    }
    if (r->panels == 1)
        return VPdgdrcontext(r->panel[0], clip, obscured, sel) == 1 ? 1 : 0;

    QN_DATAGROUP *exp = r->dg;
    const uint32_t ctx = exp->context;
    int32_t frame = exp->frColor;
    VUclrindex(&frame);
    GRcolor(frame);
    double box[4];
    // Repeats the inset that setup applied for the outline, so the fill below does not cover the
    // frame.
    std::memcpy(box, r->outer, sizeof box);
    if (ctx & V_CTX_OUTLINE) {
        box[0] += 1, box[1] += 1, box[2] -= 1, box[3] -= 1;
        fmt_outline(exp, r->outer, exp->bkColor, clip, obscured);
    }
    // The background comes before titles, legend and panels, since it would paint over them.
    if (ctx & V_CTX_OPAQUE) {
        GRcolor(exp->bkColor);
        VOgGenericDraw(sk_fill_cb, box, box, clip, obscured);
    }
    if (ctx & V_CTX_CONTEXT) {
        GRbackcolor(exp->bkColor);
        GRch_size(2, 2);
        if (r->title) {
            const VItitle *tc = exp->titleColor;
            // The title's own colour counts only when it is set, not marked as default and not
            // negative; otherwise the frame colour is used.
            const int32_t colour = tc && !tc->useDefault && tc->color >= 0 ? tc->color : frame;
            sk_title(r, r->title, r->titleBox, 6, exp->titleFont, colour, VX_ORIENT_H, clip, obscured);
        }
        GRch_size(1, 1);
        if (r->legend && (ctx & V_CTX_LEGEND))
            VPdgdrcontext(r->legend, clip, obscured, sel);
        if (r->valueLabel) {
            VItld *tld = sk_value_tld(exp);
            // The label is drawn in a box whose left edge is 5 further right than the one measured
            // in setup.
            double vb[4] = {r->valueBox[0] + 5, r->valueBox[1], r->valueBox[2], r->valueBox[3]};
            const bool horizontal = exp->ylabelDirection == 104;
            sk_title(r, r->valueLabel, vb, horizontal ? 5 : 10, tld ? tld->font : nullptr, frame,
                     horizontal ? VX_ORIENT_H : VX_ORIENT_V, clip, obscured);
        }
        if (r->timeLabel)
            sk_title(r, r->timeLabel, r->timeBox, 14, VGdgaxlabelfont(exp, 't'), frame, VX_ORIENT_H, clip,
                     obscured);
    }
    for (int32_t i = 0; i < r->panels; i++)
        VPdgdrcontext(r->panel[i], clip, obscured, sel);
    if ((ctx & V_CTX_VTICS) && (ctx & V_CTX_CONTEXT)) {
        // The colour is set again because the titles, legend and panels were drawn since it was
        // last chosen.
        GRcolor(frame);
        for (int32_t i = 0; i < r->panels; i++)
            for (VUax *ax : r->axes[i])
                if (ax)
                    VOgGenericDraw(sk_axis_cb, ax, r->outer, clip, obscured);
    }
    return 1;
}

int32_t sk_drdata(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel)
{
    StackedRecord *r = sk_record(dg);
    if (!r || !r->dg)
        return 0;
    int32_t result = 1;
    // The first panel that fails ends the loop, so later panels are not drawn, and the result
    // becomes 0. The shift and the flag below are still handled.
    for (int32_t i = 0; i < r->panels; i++)
        if (VPdgdrdata(r->panel[i], clip, obscured, sel) != 1) {
            result = 0;
            break;
        }
    VUbfShift(VGdgdfbuffer(dg), sel, r->dg->scroll, 1);
    // From now on a context redraw no longer replays the group's history into the panels.
    r->catchUp = 0;
    return result;
}

// ---- Query ----

int32_t sk_query(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out)
{
    if (!dg)
        return 0;
    // Answered from the bound formatter alone, before the record is fetched, so it works on a
    // group that has not been set up.
    if (flag == V_Q_HASBARS)
        return VGdgdf(dg) == reinterpret_cast<intptr_t>(VDbarplstacked) ? 1 : 0;
    StackedRecord *r = sk_record(dg);
    if (!r || !r->panel[0])
        return 0;
    switch (flag) {
    case V_Q_DATABOX: {
        // One box of four doubles a panel (at most 16) when out is given;
        // the panel count into the argument when one is given.
        double *boxes = static_cast<double *>(out);
        // The caller provides 4 doubles per panel: three panels need 12, and panel 2 starts at
        // boxes + 8. If a panel fails, the count is not written.
        for (int32_t i = 0; i < r->panels && boxes; i++)
            if (VPdgdfquery(r->panel[i], V_Q_DATABOX, 0, boxes + 4 * i) != 1)
                return 0;
        if (argument)
            *reinterpret_cast<int32_t *>(argument) = r->panels;
        return 1;
    }
    case V_Q_SLOTSIZE:
        // Panel 0 answers for all, as the panels share one time axis.
        return VPdgdfquery(r->panel[0], V_Q_SLOTSIZE, argument, out);
    case V_Q_CLIPPING:
        if (out)
            *static_cast<uint8_t *>(out) = fmt_clipping(dg);
        return 1;
    default:
        VEerrsignal(VE_WARNING, 4, "Unknown query flag.", "VDstacked");
        return 0;
    }
}

// Accepts a record from any stage of setup, because unset pointers are null. The holders go after
// the panels, whose variables point into them.
void sk_cleanup(StackedRecord *r)
{
    if (r->dg)
        VPdgdelete(r->dg);
    if (r->legend)
        VPdgdelete(r->legend);
    for (QN_DATAGROUP *p : r->panel)
        if (p)
            VPdgdelete(p);
    for (char *t : {r->title, r->valueLabel, r->timeLabel})
        if (t)
            VUfree(t);
    for (auto &pair : r->axes)
        for (VUax *ax : pair)
            VUaxDestroy(ax);
    if (r->holders)
        VUfree(r->holders);
    if (r->fns)
        VUfree(r->fns);
    if (r->args)
        VUfree(r->args);
    VUfree(r);
}

// Exists for its initialiser, which registers the type table during static initialisation.
[[maybe_unused]] const bool sk_registered = fmt_register(sk_types);

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDbarplstacked = VDbarplstackedFormatter;
VDbuilder VDlinestacked = VDlinestackedFormatter;
VDbuilder VDstripstacked = VDstripstackedFormatter;
VDbuilder VDlinefstacked = VDlinefstackedFormatter;

// Each expansion has its own static table, so the four types never write into a common one.
#define SK_BUILDER(fn)                                                                                             \
    VDformatter *fn(VDformatter *table)                                                                            \
    {                                                                                                              \
        static VDformatter own;                                                                                    \
        return sk_fill(table, &own);                                                                               \
    }
SK_BUILDER(VDbarplstackedFormatter)
SK_BUILDER(VDlinestackedFormatter)
SK_BUILDER(VDstripstackedFormatter)
SK_BUILDER(VDlinefstackedFormatter)
#undef SK_BUILDER

int32_t VDstackedSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(sk_setup, dg) : 0; }

int32_t VDstackedDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel)
{
    return fmt_guard(sk_drcontext, dg, clip, obscured, sel);
}

int32_t VDstackedTakeData(QN_DATAGROUP *dg) { return fmt_guard(sk_takedata, dg); }

int32_t VDstackedDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel)
{
    return fmt_guard(sk_drdata, dg, clip, obscured, sel);
}

// Receives the record itself, not the data group as the other methods do.
int32_t VDstackedCleanup(void *record) { return fmt_cleanup(sk_cleanup, record); }

int32_t VDstackedQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out)
{
    return fmt_guard(sk_query, dg, flag, argument, out);
}

// Accepts each message without acting on it.
int32_t VDstackedMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

QN_END_DECLS
