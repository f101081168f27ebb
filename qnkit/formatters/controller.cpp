/* The controllers (VDcontroller, VDhorizcontroller): one display formatter
 * that shows the newest value of each variable as a bar or a marker, along
 * y side by side or along x stacked from the top, with optional range bars
 * (the first two variables drawn as lines whose values become the first two
 * thresholds of every three-threshold bar). The data group's dispatch calls
 * the methods; they draw through VOgGenericDraw. */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "formatter_common.h"
#include "qn_axis.h"
#include "qn_clrthresh.h"
#include "qn_controller.h"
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
#include "qn_symbols.h"
#include "qn_ticks.h"
#include "qn_vardesc.h"
#include "qnkit/core/core_internal.h"

namespace {

// Layout codes of the two types; setup keeps one as the type tag.
enum : uint8_t { CT_VERTICAL = 46, CT_HORIZONTAL = 47 };

// Context flags that turn the range bars on, and those a controller never
// shows (it has no time axis).
constexpr uint32_t CT_RANGE_FLAGS = V_CTX_TIMEGRID | V_CTX_TTICS;
constexpr uint32_t CT_NO_TIME = V_CTX_TIMEGRID | V_CTX_TTICS | V_CTX_MINTTICS | V_CTX_TTICLABELS;

// The private record: the common head, then the family's fields.
struct CtRecord {
    SAVED_DATA head;
    VXld *layout;
    double screen[4];
    VIaccessFunction *fns;
    void **args;
    // Null unless the value grid is on and the first variable has a tick label record. When set,
    // ct_drdata redraws it under the bars.
    VUax *gridAxis;
    uint32_t frameColor;
    // Width of a bar across its cell, and half the size of a marker.
    int32_t thickness;
    // Free room at both ends of the scale: 0 with bars alone, otherwise one thickness, which is
    // half a marker.
    int32_t inset;
    int32_t barCount;
    // Pixels that the full normalised range 0 to 32767 covers along the bars.
    int32_t length;
    // Where bars start, as an offset from the data box. It comes from the layout's zero line, and
    // ct_geometry then rescales it to the shortened length.
    int32_t base;
    // Normalised values at the last actual drawing, -1 before the first. ct_drdata measures
    // movement against these, and ct_range_bars uses them to spot new range values.
    int16_t *last;
    double cellWidth;
    double cellHeight;
    uint8_t code;
    uint8_t barsOnly;
    uint8_t rangeBars;
    // One flag per variable, set when it has exactly three thresholds and range bars are on.
    uint8_t *rangeLinked;
    uint8_t bevel;
    // The pass being drawn: clip box and obscuring list.
    const double *clip;
    double **obscured;
};

// The limits record of both types; setup writes the current type's name.
VDlimits ct_limits = {"VDcontroller", 1, 1, 12, VD_LIM_SAMEDIMS | VD_LIM_ONESLOT};

struct CtType {
    VDbuilder *word;
    const char *name;
    uint8_t code;
};
const CtType ct_types[] = {
    {&VDcontroller, "VDcontroller", CT_VERTICAL},
    {&VDhorizcontroller, "VDhorizcontroller", CT_HORIZONTAL},
};

VDformatter *ct_fill(VDformatter *table, VDformatter *own)
{
    // Both words share one set of methods. Setup finds out which of them it is serving from the
    // group and keeps the answer in the record's code.
    return fmt_methods(table, own, VDformatter{nullptr, VDcontrollerCleanup, nullptr, nullptr, VDcontrollerQuery,
                                               VDcontrollerSetup, VDcontrollerDrContext, VDcontrollerDrData,
                                               VDcontrollerTakeData, VDcontrollerMessage});
}

const CtType *ct_type_of(QN_DATAGROUP *dg) { return fmt_type_of(dg, ct_types); }

// Expects a non-null group; the entry points test for null before they get here.
CtRecord *ct_record(QN_DATAGROUP *dg) { return static_cast<CtRecord *>(VGdgdfdata(dg)); }

const char *ct_name(const CtRecord *r) { return r->code == CT_HORIZONTAL ? "VDhorizcontroller" : "VDcontroller"; }
bool ct_vertical(const CtRecord *r) { return r->code == CT_VERTICAL; }
int32_t ct_nvars(const CtRecord *r) { return r->head.ddg ? r->head.ddg->nvars : 0; }
// With range bars on, variables 0 and 1 are the range lines, so the bars begin at variable 2.
int32_t ct_first_bar(const CtRecord *r) { return r->rangeBars ? 2 : 0; }
double ct_x1(const CtRecord *r) { return r->head.dataBox[0]; }
double ct_y1(const CtRecord *r) { return r->head.dataBox[1]; }
double ct_x2(const CtRecord *r) { return r->head.dataBox[2]; }
double ct_y2(const CtRecord *r) { return r->head.dataBox[3]; }
int32_t ct_background(const CtRecord *r) { return r->head.ddg ? r->head.ddg->bkColor : 0; }

VXdvd &ct_var(CtRecord *r, int32_t v) { return r->head.dvd[v]; }
// A variable without thresholds hands over its single colour in place of a table. Callers pass
// nctt next to it, and the 0 there tells the two apart.
const VIctt *ct_ctt(const VXdvd &d) { return d.nctt > 0 ? d.ctt : VX_CTT_COLOR(d.color); }
int32_t ct_color_of(CtRecord *r, int32_t v, int32_t value) { return VXclrndx(VX_DISPATTR(&ct_var(r, v)), value); }

// The pixel offset along the bars of normalised value v.
int32_t ct_along(const CtRecord *r, int32_t v) { return (int32_t)((int64_t)v * r->length / 32767); }

// The pixel position of value v along the bars, for the change test.
int32_t ct_position(const CtRecord *r, int32_t v)
{
    const double start = ct_vertical(r) ? ct_y1(r) : ct_x1(r);
    // Truncation makes values that share a pixel compare equal: at a length of 200, with
    // whole-numbered inset and start, 100 and 150 both fall on the first pixel.
    return (int32_t)std::trunc(r->inset + start + (double)v * r->length / 32767.0);
}

VItld *ct_value_tld(QN_DATAGROUP *exp)
{
    // The scale belongs to the first variable. A missing link anywhere on the way gives null,
    // which the callers take as having no scale.
    VDP *vd = exp ? exp->first : nullptr;
    return vd && vd->valLabel ? vd->valLabel->ticlabels : nullptr;
}

// The value axis record's grid colour and line type (the group's grid
// settings where the record has none).
int32_t ct_value_grid(QN_DATAGROUP *exp, int32_t *type)
{
    VIad *ad = exp->first ? exp->first->valLabel : nullptr;
    if (ad && ad->gridColor != (int32_t)VI_NO_GRID_COLOR) {
        *type = ad->gridType >= 0 ? ad->gridType : 0;
        return VXcttcolor(ad->gridColor);
    }
    // The group's line width is fetched because the call returns it, but the grid here uses colour
    // and type alone.
    int32_t c = 0, width = 0;
    VGdggrid_attr(exp, &c, type, &width);
    return VXcttcolor(c);
}

// The label width of the horizontal controller's value scale.
double ct_label_width(QN_DATAGROUP *exp, VItld *tld, double sw, double sh)
{
    // With labels switched off, two character widths serve as the spacing instead of a measured
    // label.
    if (!(exp->effective & V_CTX_VTICLABELS))
        return 2 * sw;
    double extent[2] = {0, 0};
    VXticlsize(tld, sw, sh, extent);
    return extent[0];
}

void ct_space(double *sw, double *sh)
{
    // The text size is set before measuring, so the result does not depend on what was drawn
    // earlier. The space character is the unit for the label gaps.
    GRch_size(1, 1);
    GRtextsize(" ", sw, sh);
}

// ---- Drawing ----

void ct_fill_rect(double xa, double ya, double xb, double yb)
{
    GRpoint p1{xa, ya}, p2{xb, yb};
    GRf_rectangle(&p1, &p2);
}

// Moves the first two thresholds of every range-linked variable to the
// range values (in order), then draws the two range lines.
void ct_range_bars(CtRecord *r, const int16_t *v)
{
    // Compares with the values last drawn, so this has to run before VDcontrollerDraw overwrites
    // them. A negative value marks a missing reading and leaves the thresholds as they were.
    if ((v[0] != r->last[0] || v[1] != r->last[1]) && v[0] >= 0 && v[1] >= 0) {
        // Sorting keeps the thresholds ascending whichever variable is larger: readings of 20000
        // and 8000 give thresholds of 8000 and 20000.
        const int16_t lo = std::min(v[0], v[1]), hi = std::max(v[0], v[1]);
        for (int32_t i = 2; i < ct_nvars(r); i++)
            if (r->rangeLinked[i] && ct_var(r, i).nctt == 3) {
                ct_var(r, i).ctt[0].threshold = lo;
                ct_var(r, i).ctt[1].threshold = hi;
            }
    }
    for (int32_t i = 0; i < 2; i++) {
        const VXdvd &d = ct_var(r, i);
        // The line lies at the value's pixel and runs across the full data box, so it passes
        // behind the bars drawn after it.
        const double p = r->inset + (ct_vertical(r) ? ct_y1(r) : ct_x1(r)) + ct_along(r, v[i]);
        double a[2], b[2];
        if (ct_vertical(r)) {
            a[0] = ct_x1(r), a[1] = p, b[0] = ct_x2(r), b[1] = p;
        } else {
            a[0] = p, a[1] = ct_y1(r), b[0] = p, b[1] = ct_y2(r);
        }
        VXcttline(a, v[i], b, v[i], ct_ctt(d), d.nctt, nullptr, d.ltype, d.lwidth);
    }
}

void ct_vertical_bar(CtRecord *r, int32_t i, int32_t j, int32_t v)
{
    const int32_t t = r->thickness;
    // j is the place on screen and i the variable; they differ by 2 when range bars are on. The
    // bar starts half a thickness into its cell: a cell 40 wide with a thickness of 19 is filled
    // from 9 to 28.
    const double x = j * r->cellWidth + ct_x1(r) + t / 2;
    const double baseY = r->base + ct_y1(r);
    const double valueY = r->inset + ct_y1(r) + ct_along(r, v);
    // Turns the base pixel back into a normalised value, so the threshold colours can start from
    // the right place: a base of 50 in a cell of height 200 gives 8191. A cell without height
    // gives 0.
    const int32_t baseValue = r->cellHeight > 0 ? (int32_t)std::trunc(r->base * 32767.0 / r->cellHeight) : 0;
    const VXdvd &d = ct_var(r, i);
    GRcolor(ct_color_of(r, i, v));
    double p1[2] = {x, baseY}, p2[2] = {x + t, valueY};
    if (r->bevel)
        VXcttbevelrect(p1, baseValue, p2, v, ct_ctt(d), d.nctt, 0, 0);
    else
        VXcttrect(p1, baseValue, p2, v, ct_ctt(d), d.nctt, 0);
}

void ct_horizontal_bar(CtRecord *r, int32_t i, int32_t j, int32_t v)
{
    const int32_t t = r->thickness;
    // Bars are counted down from the y2 edge, so j = 0 lies next to it. Despite its name, top is
    // the edge with the smaller y.
    const double y = ct_y2(r) - j * r->cellHeight - t / 2;
    const double top = y - t;
    // A base at or beyond the cell width is pinned to the right edge of the data box, so the bar
    // cannot start outside it.
    const double baseX = r->base >= r->cellWidth ? ct_x2(r) : r->base + ct_x1(r);
    const int32_t e = ct_along(r, v);
    // The end is kept at least one pixel past the inset: offsets 0 and 1 both end there, while an
    // offset of 50 ends at 50.
    const double valueX = std::max(0, e - 1) + ct_x1(r) + r->inset + 1;
    const int32_t baseValue = r->cellWidth > 0 ? (int32_t)std::trunc(r->base * 32767.0 / r->cellWidth) : 0;
    const VXdvd &d = ct_var(r, i);
    GRcolor(ct_color_of(r, i, v));
    // A plain fill in the colour of the value goes down first, and the threshold-coloured bevelled
    // bar is drawn over it. Unlike the vertical bar, this one does not consult the bevel flag.
    ct_fill_rect(baseX, y, valueX, top);
    double p1[2] = {baseX, y}, p2[2] = {valueX, top};
    VXcttbevelrect(p1, baseValue, p2, v, ct_ctt(d), d.nctt, 1, 0);
}

void ct_marker(CtRecord *r, int32_t i, int32_t j, int32_t v)
{
    // Twice the thickness, so half a marker equals the inset that ct_geometry reserves at both
    // ends of the scale.
    const double size[2] = {2.0 * r->thickness, 2.0 * r->thickness};
    double p[2];
    if (ct_vertical(r)) {
        p[0] = j * r->cellWidth + ct_x1(r) + std::trunc(r->cellWidth / 2);
        p[1] = r->inset + ct_y1(r) + 1 + ct_along(r, v);
    } else {
        p[0] = r->inset + ct_x1(r) + 1 + ct_along(r, v);
        p[1] = ct_y2(r) - j * r->cellHeight - std::trunc(r->cellHeight / 2);
    }
    const VXdvd &d = ct_var(r, i);
    GRcolor(ct_color_of(r, i, v));
    VXsymbol(d.symbol ? d.symbol : 'C', p, size);
}

// Carries the record and the new values through the single pointer of the drawing callback. It
// lives on the stack of ct_drdata.
struct DrawBlock {
    CtRecord *r;
    const int16_t *values;
};

// Draws the range lines, then every bar or marker; the values become the
// last ones drawn.
void VDcontrollerDraw(void *arg)
{
    DrawBlock *b = static_cast<DrawBlock *>(arg);
    CtRecord *r = b->r;
    const int32_t n = ct_nvars(r);
    // Goes first because it may move the thresholds by which the bars are then coloured.
    if (r->rangeBars)
        ct_range_bars(r, b->values);
    for (int32_t i = ct_first_bar(r), j = 0; i < n; i++, j++) {
        const int32_t v = b->values[i];
        // A missing reading leaves its place empty; j still advances, so the other bars keep their
        // positions.
        if (v < 0)
            continue;
        if (ct_var(r, i).symbol)
            ct_marker(r, i, j, v);
        else if (ct_vertical(r))
            ct_vertical_bar(r, i, j, v);
        else
            ct_horizontal_bar(r, i, j, v);
    }
    // Runs after the drawing, and covers missing readings and the two range variables too, so the
    // next comparison is made with what is on screen.
    for (int32_t i = 0; i < n; i++)
        r->last[i] = b->values[i];
}

void ct_axis_cb(void *arg) { VUaxDraw(static_cast<VUax *>(arg)); }

struct RectBlock {
    double box[4];
    int32_t color;
    const double *clip;
    double **obscured;
};
void ct_clear_cb(void *arg)
{
    RectBlock *b = static_cast<RectBlock *>(arg);
    GRcolor(b->color);
    GRpoint p1{b->box[0], b->box[1]}, p2{b->box[2], b->box[3]};
    // VOgRect takes the clip box and the obscuring list itself, which is why ct_drdata can call
    // this routine directly.
    VOgRect(&p1, &p2, b->clip, b->obscured);
}

// The value scale beside the bars, drawn with each context.
void VDcontrollerValueScale(void *arg)
{
    CtRecord *r = static_cast<CtRecord *>(arg);
    QN_DATAGROUP *exp = r->head.dg;
    const uint32_t eff = exp->effective;
    VItld *tld = ct_value_tld(exp);
    // Labels alone are not enough to get a scale: ticks or the grid must be on, and the first
    // variable must have a tick record.
    if (!(eff & (V_CTX_VTICS | V_CTX_VALUEGRID)) || !tld || !tld->td)
        return;
    VItd *td = tld->td;
    // The field has 16 bits, so the length is clamped rather than left to wrap round.
    td->pixelLength = (int16_t)std::clamp(r->length, -32768, 32767);
    td->minTickGap = 4;
    td->labelInterval = 0;
    double sw = 0, sh = 0;
    ct_space(&sw, &sh);
    double origin[2];
    if (ct_vertical(r)) {
        origin[0] = ct_x1(r) - 1, origin[1] = ct_y1(r) + r->inset;
        // Labels on a vertical scale follow one another in height, so the gap is two character
        // heights. The horizontal scale needs the width of a label as well.
        td->minLabelGap = (int16_t)std::trunc(2 * sh);
    } else {
        origin[0] = ct_x1(r) + r->inset, origin[1] = ct_y1(r) - 1;
        td->minLabelGap = (int16_t)std::trunc(2 * sw + ct_label_width(exp, tld, sw, sh));
    }
    // Works from the length and gaps just stored, so it has to come after them and before the
    // drawing.
    VXtdsetup(td);
    const bool grid = (eff & V_CTX_VALUEGRID) != 0;
    // With the grid on, tick marks follow their own flag. Without it they must be on, or the test
    // at the top would have returned.
    const int32_t ticks = grid ? ((eff & V_CTX_VTICS) ? 1 : 0) : 1;
    const int32_t labels = (eff & V_CTX_VTICLABELS) ? 1 : 0;
    int32_t gridLength = 0, gridColor = (int32_t)VI_NO_GRID_COLOR, gridType = 0;
    if (grid) {
        gridLength = (int32_t)std::trunc(ct_vertical(r) ? ct_x2(r) - ct_x1(r) : ct_y2(r) - ct_y1(r));
        gridColor = ct_value_grid(exp, &gridType);
    }
    VXtlddraw(tld, origin, ct_vertical(r) ? 2 : 1, ticks, ct_vertical(r) ? 3 : 1, labels, gridLength, gridColor,
              gridType, (int32_t)r->frameColor, r->barsOnly);
}

// ---- Setup ----

void ct_cleanup(CtRecord *r)
{
    fmt_release(*r);
    if (r->last)
        VUfree(r->last);
    VUaxDestroy(r->gridAxis);
    if (r->rangeLinked)
        VUfree(r->rangeLinked);
    VUfree(r);
}

// The bar geometry for the slot: the thickness across, the inset (room for
// half a marker at each end) and the length along. A slot too short along
// the bars to hold one is refused: no thickness would fit it.
bool ct_geometry(CtRecord *r)
{
    const double w = r->head.slotSize[0], h = r->head.slotSize[1];
    const double across = ct_vertical(r) ? r->cellWidth : r->cellHeight;
    const double along = ct_vertical(r) ? h : w;
    // The smallest slot that can succeed: two pixels of margin and one of length make 3, and
    // markers add an inset of 1 at both ends to make 5. Because of this check the loop below is
    // sure to finish once the thickness has shrunk to 1.
    if (along < (r->barsOnly ? 3 : 5))
        return false;
    const int32_t base = r->base;
    // Tries thinner bars until the length is no shorter than the thickness. With markers, 40
    // across and 30 along, k = 2 gives thickness 19 and length -10, k = 3 gives 12 and 4, and k =
    // 4 gives 9 and 10, which is accepted.
    for (int32_t k = 2;; k++) {
        r->thickness = std::max((int32_t)std::trunc(across / k - 1), 1);
        r->inset = r->barsOnly ? 0 : r->thickness;
        r->length = (int32_t)std::trunc(along - 2 - 2.0 * r->inset);
        // Computed from the saved original base on each round, so the scaling does not build up
        // over several tries.
        r->base = (int32_t)std::trunc(r->inset + base * (double)r->length / along);
        if (r->length >= r->thickness)
            return true;
    }
}

void ct_value_axis(CtRecord *r)
{
    QN_DATAGROUP *exp = r->head.dg;
    VItld *tld = ct_value_tld(exp);
    if (!(exp->effective & V_CTX_VALUEGRID) || !tld || !tld->td)
        return;
    VItd *td = tld->td;
    double sw = 0, sh = 0;
    ct_space(&sw, &sh);
    double origin[2];
    int32_t gridLength;
    if (ct_vertical(r)) {
        gridLength = (int32_t)std::trunc(ct_x2(r) - ct_x1(r));
        origin[0] = ct_x1(r), origin[1] = ct_y1(r) + r->inset;
        td->minLabelGap = (int16_t)std::trunc(2 * sh);
    } else {
        gridLength = (int32_t)std::trunc(ct_y2(r) - ct_y1(r));
        origin[0] = ct_x1(r) + r->inset, origin[1] = ct_y1(r);
        td->minLabelGap = (int16_t)std::trunc(2 * sw + ct_label_width(exp, tld, sw, sh));
    }
    td->minTickGap = 4;
    td->labelInterval = 0;
    td->pixelLength = (int16_t)std::clamp(r->length, -32768, 32767);
    VXtdsetup(td);
    int32_t type = 0;
    const int32_t grid = ct_value_grid(exp, &type);
    VUax *ax = VUaxCreate(td->low, td->high);
    // Ticks and labels are switched off, because VDcontrollerValueScale draws those with the
    // context. This axis supplies just the grid lines that must come back after the bars have
    // moved.
    VUaxSet(ax, V_AX_DIRECTION, ct_vertical(r) ? 2 : 1, V_AX_LENGTH, (int)td->pixelLength, V_AX_ORIGIN, origin,
            V_AX_GRID, 1, V_AX_TICLABELS, 0, V_AX_TICS, 0, V_AX_GRID_COLOR, (int)grid, V_AX_GRID_LINETYPE, (int)type,
            V_AX_FLAG12, (int)r->barsOnly, V_AX_GRID_LENGTH, (int)gridLength, 0);
    if (ct_vertical(r))
        VUaxSet(ax, V_AX_GRID_SIDE, 1, 0);
    else
        VUaxSet(ax, V_AX_GRID_SIDE, 3, V_AX_LABEL_SIDE, 1, 0);
    // The gaps come from the tick record after its setup, so the spacing of the grid follows that
    // of the scale.
    VUaxSet(ax, V_AX_MIN_LABEL_GAP, td->labelInterval * td->pixelsPerTick, V_AX_MIN_TIC_GAP, td->pixelsPerTick, 0);
    if (td->log)
        VUaxSet(ax, V_AX_LOG, 1, 0);
    r->gridAxis = ax;
}

int32_t ct_setup(QN_DATAGROUP *dg)
{
    const CtType *type = ct_type_of(dg);
    if (!type)
        return 0;
    // The limits record is shared by both types, so the name must be in place before VXguard uses
    // the record.
    ct_limits.name = type->name;
    if (dg->dfd && dg->dfd->data)
        VItempremove(dg->dfd);
    QN_DATAGROUP *exp = VIdgexpand(dg);
    if (!exp)
        return 0;
    // Read from the caller's group, whose flags stay as they are; the time flags are cleared
    // further down on the expanded copy.
    const bool range = (dg->context & CT_RANGE_FLAGS) != 0;
    // Two variables go to the range lines, and at least one must be left to draw as a bar. This
    // also keeps barCount from reaching 0 as a divisor.
    if (range && exp->varCount < 3) {
        VEerrsignal(VE_SEVERE, 6, "Must have at least three variables when range bars are on.", type->name);
        VPdgdelete(exp);
        return 0;
    }
    // The upper bound of 12 matches the fixed values array in ct_drdata.
    if (!VXguard(exp, &ct_limits) || exp->varCount < 1 || exp->varCount > 12) {
        VPdgdelete(exp);
        return 0;
    }
    CtRecord *r = static_cast<CtRecord *>(VUmalloc(sizeof(CtRecord)));
    std::memset(r, 0, sizeof *r);
    // From here on the record hangs on the group. Earlier failures delete the expanded group by
    // hand, while later ones go through VItempremove.
    VPdgdfdata(dg, r);
    r->head.dg = exp;
    r->code = type->code;
    VXssdextract(exp, &r->head);
    const int32_t n = exp->varCount;
    r->last = static_cast<int16_t *>(VUmalloc(sizeof(int16_t) * n));
    r->rangeLinked = static_cast<uint8_t *>(VUmalloc(n));
    for (int32_t i = 0; i < n; i++) {
        r->last[i] = -1;
        r->rangeLinked[i] = 0;
    }
    r->bevel = VGdgbevelbar(dg) ? 1 : 0;

    fmt_buffer(dg, exp);
    fmt_access_digests(r->head, n, n, r->fns, r->args);
    VGdgscreenvp(exp, r->screen);
    VXtldexpand(exp);

    r->rangeBars = range ? 1 : 0;
    r->barCount = range ? n - 2 : n;
    // Cleared before the layout is set up from this group, so that the time axis has no part in
    // it.
    exp->context &= ~CT_NO_TIME;

    r->layout = VXldcreate(type->code);
    if (!r->layout || VXldsetup(exp, r->layout, type->name) != VX_LD_FITS) {
        VItempremove(dg->dfd);
        return 0;
    }
    VXldquery(r->layout, VX_LDQ_DATABOX, r->head.dataBox);
    VXldquery(r->layout, VX_LDQ_SLOTSIZE, r->head.slotSize);
    int32_t zero = 0;
    VXldquery(r->layout, VX_LDQ_ZEROLINE, &zero);
    r->base = zero;

    r->frameColor = (uint32_t)exp->frColor;
    // One marker among the drawn variables is enough to clear this. The range variables are left
    // out of the test, since they are drawn as lines.
    r->barsOnly = 1;
    for (int32_t i = ct_first_bar(r); i < n; i++)
        if (r->head.dvd[i].symbol)
            r->barsOnly = 0;

    const double w = r->head.slotSize[0], h = r->head.slotSize[1];
    if (ct_vertical(r)) {
        r->cellHeight = h;
        r->cellWidth = w / r->barCount;
    } else {
        r->cellWidth = w;
        r->cellHeight = h / r->barCount;
    }
    if (!ct_geometry(r)) {
        VEerrsignal(VE_SEVERE, 15, "Graph too small to display.", type->name);
        VItempremove(dg->dfd);
        return 0;
    }
    // Uses the inset and length, so it has to follow ct_geometry.
    ct_value_axis(r);
    if (range)
        for (int32_t i = 2; i < n; i++)
            r->rangeLinked[i] = r->head.dvd[i].nctt == 3 ? 1 : 0;
    return 1;
}

int32_t ct_drcontext(QN_DATAGROUP *dg, double *clip, double **obscured)
{
    CtRecord *r = ct_record(dg);
    if (!r)
        return 0;
    fmt_select(r);
    VOgGenericDraw(fmt_layout_cb<CtRecord>, r, r->screen, clip, obscured);
    VOgGenericDraw(VDcontrollerValueScale, r, r->screen, clip, obscured);
    // Tells the next data pass to draw without clearing or testing for movement.
    r->head.firstPass = 1;
    return 1;
}

int32_t ct_drdata(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list)
{
    CtRecord *r = ct_record(dg);
    if (!r)
        return 0;
    fmt_select(r);
    VUbf *buffer = VGdgdfbuffer(dg);
    r->head.iterCount = VUbfGetFirstIterCount(buffer, list);
    const int32_t n = ct_nvars(r);
    int16_t values[12];
    for (VUbfIteration *it = VUbfGetFirstIterData(buffer, list); it; it = VUbfGetNextIterData(buffer, list, it)) {
        for (int32_t i = 0; i < n && i < 12; i++)
            if (!VUbfGetNormValue(it, i, 0, 0, &values[i]))
                values[i] = -1;
        DrawBlock b{r, values};
        if (r->head.firstPass) {
            VOgGenericDraw(VDcontrollerDraw, &b, r->screen, clip, obscured);
            r->head.firstPass = 0;
            continue;
        }
        // One variable that has moved by a pixel is enough to redraw the whole set.
        bool moved = false;
        for (int32_t i = 0; i < n && !moved; i++)
            moved = ct_position(r, values[i]) != ct_position(r, r->last[i]);
        // The skipped values are not stored as last drawn, so a slow drift adds up and is shown
        // once it reaches another pixel.
        if (!moved)
            continue;
        // Without the opaque flag the old picture is not cleared, and the new bars are drawn over
        // it.
        if (dg->context & V_CTX_OPAQUE) {
            RectBlock clear{{ct_x1(r), ct_y1(r), ct_x2(r), ct_y2(r)}, ct_background(r), clip, obscured};
            ct_clear_cb(&clear);
        }
        // The clearing above also wipes the grid, so it is put back before the bars and lies
        // beneath them.
        if (r->gridAxis) {
            GRcolor((int32_t)r->frameColor);
            VOgGenericDraw(ct_axis_cb, r->gridAxis, r->screen, clip, obscured);
        }
        VOgGenericDraw(VDcontrollerDraw, &b, r->screen, clip, obscured);
    }
    VUbfShift(buffer, list, 0, 1);
    return 1;
}

int32_t ct_query(QN_DATAGROUP *dg, int32_t flag, void *out)
{
    CtRecord *r = ct_record(dg);
    const CtType *type = ct_type_of(dg);
    switch (flag) {
    case V_Q_DATABOX:
        if (!r)
            return 0;
        // A null out is accepted: the result of 1 then just confirms that a record exists.
        if (out)
            std::memcpy(out, r->head.dataBox, 4 * sizeof(double));
        return 1;
    case V_Q_SLOTSIZE:
        if (!r)
            return 0;
        if (out)
            std::memcpy(out, r->head.slotSize, 2 * sizeof(double));
        return 1;
    case V_Q_CLIPPING:
        // Answered from the group alone, so this query works before setup too.
        if (out)
            *static_cast<uint8_t *>(out) = fmt_clipping(dg);
        return 1;
    default:
        // The name comes from the record if there is one, then from the group's type, and failing
        // both from whatever name the last setup stored.
        VEerrsignal(VE_WARNING, 4, "Unknown query flag.",
                    r ? ct_name(r) : type ? type->name : ct_limits.name);
        return 0;
    }
}

// Fills the graph-name table's rows of the two words when the library
// loads, so the display-format table's entries for them are linked.
[[maybe_unused]] const bool ct_registered = fmt_register(ct_types);

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDcontroller = VDcontrollerFormatter;
VDbuilder VDhorizcontroller = VDhorizcontrollerFormatter;

VDformatter *VDcontrollerFormatter(VDformatter *table)
{
    static VDformatter own;
    return ct_fill(table, &own);
}

VDformatter *VDhorizcontrollerFormatter(VDformatter *table)
{
    // Separate from the table in VDcontrollerFormatter, so the two words do not share storage even
    // though their entries are the same.
    static VDformatter own;
    return ct_fill(table, &own);
}

// A null group yields 0 here, before ct_setup or the helpers it calls can touch it.
int32_t VDcontrollerSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(ct_setup, dg) : 0; }

int32_t VDcontrollerDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t)
{
    return dg ? fmt_guard(ct_drcontext, dg, clip, obscured) : 0;
}

int32_t VDcontrollerDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list)
{
    return dg ? fmt_guard(ct_drdata, dg, clip, obscured, list) : 0;
}

int32_t VDcontrollerTakeData(QN_DATAGROUP *dg) { return fmt_takedata(dg, dg ? ct_record(dg) : nullptr); }

int32_t VDcontrollerQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out)
{
    return dg ? fmt_guard(ct_query, dg, flag, out) : 0;
}

// Accepts any message and reports success without looking at its arguments.
int32_t VDcontrollerMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

int32_t VDcontrollerCleanup(void *record) { return fmt_cleanup(ct_cleanup, record); }

QN_END_DECLS
