/* The full-circle dials VDdial360 and VDalt12: one variable per dial, a
 * short needle that turns once over a power of ten covering the range and
 * a long one ten times as fast, over a shaded round face with 10 or 12
 * scale marks. Setup runs the family's skeleton (formatter_common.h); the
 * data group's dispatch calls the methods. */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "formatter_common.h"
#include "qn_datagroup.h"
#include "qn_dial.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_histbuf.h"
#include "qn_legend.h"
#include "qn_memory.h"
#include "qn_prim.h"
#include "qn_symbols.h"
#include "qn_ticks.h"
#include "qn_utility.h"
#include "qn_vardesc.h"
#include "qnkit/core/core_internal.h"

namespace {

constexpr int32_t D3_LAYOUT = 15;
constexpr int32_t D3_CENTRED = 10;

// The two types: the word bound to the group picks the row.
struct Dial360Type {
    VDbuilder *word;
    const char *name;
    int32_t tag;               // number of scale marks
    int32_t spacing;           // degrees between marks
};
const Dial360Type d3_types[] = {
    {&VDdial360, "VDdial360", 10, 36},
    {&VDalt12, "VDalt12", 12, 30},
};

// One limits record for the file; its name is the type set up last.
VDlimits d3_limits = {"VDdial360", 32767, 32767, 1, VD_LIM_SAMEDIMS | VD_LIM_ONESLOT};

struct Dial360Record {
    DialBase base;
    int16_t needles[2];        // short, long
    int32_t tickLength;        // 0 when value tick labels are hidden
    double turns[2];           // value of one turn of the short and the long needle
    double centre[2];          // centre relative to the cell's lower left corner
    double labelOffset[2];
    double labelSize[2];       // width 0: value labels off
    double *tips;              // 4 doubles per element: short tip, long tip (absolute)
    int16_t *last;             // normalised value last drawn, per element
    VItld *valueLabels;        // copy, or null
    int32_t radius;
    int32_t tag;
};

Dial360Record *d3_record(QN_DATAGROUP *dg) { return reinterpret_cast<Dial360Record *>(vd_dial_record(dg)); }

const Dial360Type *d3_type_of(QN_DATAGROUP *dg) { return fmt_type_of(dg, d3_types); }

int32_t d3_spacing(int32_t tag)
{
    for (const Dial360Type &t : d3_types)
        if (t.tag == tag)
            return t.spacing;
    return d3_types[0].spacing;
}

// The value of one turn of the short needle: the power of ten that covers
// the span. An empty, inverted or unbounded range has none; it turns over 1.
double d3_turn(double low, double high)
{
    const double span = high - low;
    if (!(span > 0) || !std::isfinite(span))
        return 1.0;
    double t = 1.0;
    if (span <= 1.0) {
        while (t / 10 > span)
            t /= 10;
    } else {
        while (t < span)
            t *= 10;
    }
    return t;
}

int32_t d3_setup(QN_DATAGROUP *dg)
{
    const Dial360Type *type = d3_type_of(dg);
    if (!type)
        return 0;
    d3_limits.name = type->name;
    Dial360Record *r =
        reinterpret_cast<Dial360Record *>(vd_dial_alloc(dg, &d3_limits, sizeof(Dial360Record)));
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_register(dg, b);
    r->tag = type->tag;
    vd_dial_head(b);
    vd_dial_buffer(dg, b);
    vd_dial_access(b);
    QN_DATAGROUP *exp = b->head.dg;
    // No time label is drawn: keep the layout from reserving room for one.
    VPdgcontext(exp, V_CTX_TTICLABELS, 0);
    if (!vd_dial_layout(dg, b, D3_LAYOUT, type->name))
        return 0;

    const double sw = b->head.slotSize[0], sh = b->head.slotSize[1];
    r->centre[0] = std::trunc(sw / 2);
    r->centre[1] = std::trunc(sh / 2);
    GRch_size(2, 2);
    double w = 0, h = 0;
    GRtextsize(" ", &w, &h);
    int32_t margin = 13;
    VItld *vtld = exp->first && exp->first->valLabel ? exp->first->valLabel->ticlabels : nullptr;
    if ((exp->context & V_CTX_VTICLABELS) && vtld) {
        r->tickLength = VXtic_length();
        margin += r->tickLength;
        double extent[2] = {0, 0};
        VXticlsize(vtld, w, h, extent);
        r->labelSize[0] = extent[0] + 4;
        r->labelSize[1] = extent[1] + 2;
        r->centre[1] += std::trunc((r->labelSize[1] + 4) / 2);
        if (r->labelSize[0] > sw || margin + r->centre[1] > sh) {
            VEerrsignal(VE_WARNING, 15, "Graph too small: value labels not displayed.", "VDdial360");
            r->labelSize[0] = 0;
            r->centre[1] = std::trunc(sh / 2);
        } else {
            // The label sits at the foot of the cell.
            r->labelOffset[1] = std::trunc(r->labelSize[1] / 2) - r->centre[1];
            r->valueLabels = VItldclone(vtld);
        }
    }
    r->radius = (int32_t)std::trunc(std::min(r->centre[0], sh - r->centre[1]) - 1);
    r->centre[1] = std::max(r->centre[1], std::trunc((sh - r->radius) / 2));
    const int32_t longNeedle = r->radius - r->tickLength - 2;
    const int32_t shortNeedle = longNeedle - 10;
    if (shortNeedle < 3) {
        VEerrsignal(VE_SEVERE, 15, "Graph too small: dial needles not displayed.", type->name);
        return fmt_remove(dg);
    }
    r->needles[0] = (int16_t)std::min(shortNeedle, 32767);
    r->needles[1] = (int16_t)std::min(longNeedle, 32767);

    // The turn values come from the range the caller's group holds.
    double low = 0, high = 0;
    VGvd_drange(VGdgvd(dg, 1), &low, &high);
    r->turns[0] = d3_turn(low, high);
    r->turns[1] = r->turns[0] / 10;

    // The grid fits in pixels now, so these are bounded.
    const size_t cells = vd_dial_cells(b);
    r->tips = static_cast<double *>(vd_dial_array(cells, 4 * sizeof(double)));
    r->last = static_cast<int16_t *>(vd_dial_array(cells, sizeof(int16_t)));
    if (!r->tips || !r->last)
        return fmt_remove(dg);
    return 1;
}

struct MarkArg {
    GRpoint from, to;
};

void d3_line_cb(void *arg)
{
    MarkArg *a = static_cast<MarkArg *>(arg);
    GRmove_and_vector(&a->from, &a->to);
}

struct NeedleArg {
    GRpoint from, to;
    int32_t width;
};

void d3_needle_cb(void *arg)
{
    NeedleArg *a = static_cast<NeedleArg *>(arg);
    GRmv_and_line(&a->from, &a->to, 1, a->width);
}

int32_t d3_drcontext(QN_DATAGROUP *dg, double *area, double **obscured)
{
    Dial360Record *r = d3_record(dg);
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_select(b);
    VOgGenericDraw(vd_dial_context_cb, b, b->box, area, obscured);
    int32_t d1, d2;
    vd_dial_grid(b, &d1, &d2);
    const double *db = b->head.dataBox, sw = b->head.slotSize[0], sh = b->head.slotSize[1];
    const int32_t databack = vd_dial_databack(b);
    const bool marks = VGdgcontext(b->head.dg, V_CTX_VTICS) != 0;
    const int32_t spacing = d3_spacing(r->tag);
    for (int32_t i2 = 0; i2 < d2; i2++)
        for (int32_t i1 = 0; i1 < d1; i1++) {
            const GRpoint c = {db[0] + r->centre[0] + i1 * sw, db[1] + r->centre[1] + i2 * sh};
            GRcolor(databack);
            VOgCircle(&c, r->radius, 1, area, obscured);
            GRcolor(VXLighten(databack));
            VOgCircle(&c, r->radius, 0, area, obscured);
            // The shadow on the lower right half.
            GRcolor(VXDarken(databack));
            VOgArc(&c, r->radius, 225, 180, 0, area, obscured);
            if (!marks)
                continue;
            GRcolor(b->head.dg->frColor);
            for (int32_t angle = 90; angle < 450; angle += spacing) {
                MarkArg m;
                plrrct(r->radius - r->tickLength, angle, &m.from.x, &m.from.y);
                plrrct(r->radius, angle, &m.to.x, &m.to.y);
                m.from.x += c.x, m.from.y += c.y, m.to.x += c.x, m.to.y += c.y;
                VOgGenericDraw(d3_line_cb, &m, b->box, area, obscured);
            }
        }
    b->head.firstPass = 1;
    return 1;
}

// The angle of a needle whose turn is worth `turn` at raw value x: from
// the top (450, that is 90) clockwise as x grows; counter-clockwise for
// negative values. The rest of a turn is taken with fmod, which is exact,
// so huge values cannot push the angle out of range; a value that is not
// a number shows at the top.
int32_t d3_angle(double x, double turn)
{
    if (!std::isfinite(x) || !(turn > 0))
        return 90;
    const double rest = std::fmod(x, turn);
    return (int32_t)std::trunc(450 - rest * 360 / turn);
}

int32_t d3_drdata(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    Dial360Record *r = d3_record(dg);
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_select(b);
    VUbf *buffer = VGdgdfbuffer(dg);
    const int32_t back = vd_dial_background(b);
    GRbackcolor(back);
    GRch_size(2, 2);
    int32_t count = VUbfGetFirstIterCount(buffer, sel);
    int32_t d1, d2;
    vd_dial_grid(b, &d1, &d2);
    const double *db = b->head.dataBox, sw = b->head.slotSize[0], sh = b->head.slotSize[1];
    const bool hasVar = vd_dial_nvars(b) > 0;
    for (VUbfIteration *it = VUbfGetFirstIterData(buffer, sel); it && hasVar;
         it = VUbfGetNextIterData(buffer, sel, it)) {
        for (int32_t i2 = 0; i2 < d2; i2++)
            for (int32_t i1 = 0; i1 < d1; i1++) {
                const size_t e = (size_t)i2 * d1 + i1;
                int16_t s = -1;
                VUbfGetNormValue(it, 0, i2, i1, &s);
                if (s == -1 || (!b->head.firstPass && s == r->last[e]))
                    continue;
                double x = 0;
                VUbfGetDoubleValue(it, 0, i2, i1, &x);
                const GRpoint c = {db[0] + r->centre[0] + i1 * sw, db[1] + r->centre[1] + i2 * sh};
                double *tip = r->tips + 4 * e;
                if (!b->head.firstPass) {
                    GRcolor(back);
                    for (int32_t k = 0; k < 2; k++) {
                        NeedleArg a = {c, {tip[2 * k], tip[2 * k + 1]}, 2 - k};
                        VOgGenericDraw(d3_needle_cb, &a, b->box, area, obscured);
                    }
                }
                GRcolor(VXclrndx(VX_DISPATTR(&b->head.dvd[0]), s));
                for (int32_t k = 0; k < 2; k++) {
                    double tx = 0, ty = 0;
                    plrrct(r->needles[k], d3_angle(x, r->turns[k]), &tx, &ty);
                    NeedleArg a = {c, {c.x + tx, c.y + ty}, 2 - k};
                    VOgGenericDraw(d3_needle_cb, &a, b->box, area, obscured);
                    tip[2 * k] = a.to.x;
                    tip[2 * k + 1] = a.to.y;
                }
                r->last[e] = s;
                if (r->labelSize[0] > 0)
                    vd_dial_label(b, c.x + r->labelOffset[0], c.y + r->labelOffset[1], x, r->valueLabels, D3_CENTRED,
                                  nullptr, area, obscured);
            }
        count++;
        b->head.firstPass = 0;
    }
    b->head.iterCount = count;
    VUbfShift(buffer, sel, 0, 1);
    return 1;
}

void d3_cleanup(Dial360Record *r)
{
    vd_dial_release(&r->base);
    if (r->tips)
        VUfree(r->tips);
    if (r->last)
        VUfree(r->last);
    if (r->valueLabels)
        VItldfree(r->valueLabels);
    VUfree(r);
}

VDformatter *d3_fill(VDformatter *table, VDformatter *own)
{
    return fmt_methods(table, own, VDformatter{nullptr, VDdial360Cleanup, nullptr, nullptr, VDdial360Query,
                                               VDdial360Setup, VDdial360DrContext, VDdial360DrData,
                                               VDdial360TakeData, VDdial360Message});
}

[[maybe_unused]] const bool d3_registered = fmt_register(d3_types);

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDdial360 = VDdial360Formatter;
VDbuilder VDalt12 = VDalt12Formatter;

VDformatter *VDdial360Formatter(VDformatter *table)
{
    static VDformatter own;
    return d3_fill(table, &own);
}

VDformatter *VDalt12Formatter(VDformatter *table)
{
    static VDformatter own;
    return d3_fill(table, &own);
}

int32_t VDdial360Setup(QN_DATAGROUP *dg) { return dg ? fmt_guard(d3_setup, dg) : 0; }

int32_t VDdial360DrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t)
{
    return fmt_guard(d3_drcontext, dg, area, obscured);
}

int32_t VDdial360DrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    return fmt_guard(d3_drdata, dg, area, obscured, sel);
}

int32_t VDdial360TakeData(QN_DATAGROUP *dg) { return fmt_guard(vd_dial_takedata, dg); }

int32_t VDdial360Query(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out)
{
    return fmt_guard(vd_dial_query, dg, flag, out, "VDdial360");
}

int32_t VDdial360Message(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

int32_t VDdial360Cleanup(void *record) { return fmt_cleanup(d3_cleanup, record); }

QN_END_DECLS
