/* The half-circle dial VDdial: up to five needles per dial over a shaded
 * half face with tick marks, a column of value labels under the centre and
 * one time label. */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "formatter_common.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_histbuf.h"
#include "qn_memory.h"
#include "qn_prim.h"
#include "qn_ticks.h"
#include "qn_dial.h"
#include "qn_legend.h"
#include "qn_symbols.h"
#include "qn_utility.h"
#include "qnkit/core/core_internal.h"

namespace {

// The context elements the dial consults: value tick marks, value tick
// labels and the time tick label.
constexpr uint32_t DL_CONTEXT = V_CTX_VTICS | V_CTX_VTICLABELS | V_CTX_TTICLABELS;
constexpr int32_t DL_LAYOUT = 15;
constexpr int32_t DL_NEEDLE_STEP = 5;    // each further needle is this much shorter
constexpr int32_t DL_CENTRED = 10;       // label justification: centred both ways

VDlimits dl_limits = {"VDdial", 32767, 32767, 5, VD_LIM_SAMEDIMS | VD_LIM_ONESLOT};

struct DialRecord {
    DialBase base;
    int32_t needle;            // length of the first variable's needle
    double centre[2];          // centre offsets as doubles, stored by drcontext
    double *tips;              // 2 doubles per (element, variable), element-major
    double timePoint[2];
    double labelOffset[2];
    double labelSize[2];       // width 0: value labels off
    VItld *timeLabels;         // copy, or null
    VItld *valueLabels;        // copy, or null
    VItd *valueTicks;          // the expanded group's, not a copy
    int32_t textHeight;
    int32_t radius;
    int32_t centreOffset[2];
    int32_t labelColor;
    uint32_t context;
};

DialRecord *dl_record(QN_DATAGROUP *dg) { return reinterpret_cast<DialRecord *>(vd_dial_record(dg)); }

// The first variable's value tick-label descriptor of the expanded group.
VItld *dl_value_tld(QN_DATAGROUP *exp)
{
    VDP *vd = exp ? exp->first : nullptr;
    return vd && vd->valLabel ? vd->valLabel->ticlabels : nullptr;
}

VItld *dl_time_tld(QN_DATAGROUP *exp)
{
    return exp && exp->axes && exp->axes->time ? exp->axes->time->ticlabels : nullptr;
}

struct ArcTicsArg {
    int32_t radius;
    double centre[2];
    int32_t length;
    VItd *td;
};

void dl_arctics_cb(void *arg)
{
    ArcTicsArg *a = static_cast<ArcTicsArg *>(arg);
    VXarctics(180, a->radius, a->centre, 1, 1, a->length, a->td);
}

int32_t dl_setup(QN_DATAGROUP *dg)
{
    DialRecord *r = reinterpret_cast<DialRecord *>(vd_dial_alloc(dg, &dl_limits, sizeof(DialRecord)));
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_head(b);
    vd_dial_register(dg, b);
    vd_dial_buffer(dg, b);
    vd_dial_access(b);
    QN_DATAGROUP *exp = b->head.dg;
    r->context = exp->context & DL_CONTEXT;
    if (!vd_dial_layout(dg, b, DL_LAYOUT, "VDdial"))
        return 0;

    r->labelColor = exp->frColor;
    if (r->context & V_CTX_TTICLABELS) {
        VXldquery(b->layout, VX_LDQ_TIMEPOINT, r->timePoint);
        r->timeLabels = VItldclone(dl_time_tld(exp));
    }
    const double sw = b->head.slotSize[0], sh = b->head.slotSize[1];
    r->centreOffset[0] = (int32_t)std::trunc(sw / 2);
    r->centreOffset[1] = 3;

    GRch_size(1, 1);
    double w = 0, h = 0;
    GRtextsize(" ", &w, &h);
    r->textHeight = (int32_t)h;

    const int32_t n = vd_dial_nvars(b);
    VItld *vtld = dl_value_tld(exp);
    if ((r->context & V_CTX_VTICLABELS) && vtld) {
        double extent[2] = {0, 0};
        VXticlsize(vtld, w, r->textHeight, extent);
        r->labelSize[0] = extent[0] + 4;
        r->labelSize[1] = extent[1] + 2;
        r->centreOffset[1] = (int32_t)std::trunc(3 + n * r->labelSize[1] + 4);
        if (r->labelSize[0] > sw || r->centreOffset[1] + 5 > sh) {
            VEerrsignal(VE_WARNING, 15, "Graph too small: value labels not displayed.", "VDdial");
            r->labelSize[0] = 0;
            r->centreOffset[1] = 3;
        } else {
            r->labelOffset[1] = -r->labelSize[1] / 2 - 3;
            r->valueLabels = VItldclone(vtld);
        }
    }
    r->radius = (int32_t)std::trunc(std::min<double>(r->centreOffset[0], sh - r->centreOffset[1]) - 1);
    // The half dial sits vertically centred in its cell unless the labels
    // need more room below.
    r->centreOffset[1] = (int32_t)std::trunc(std::max<double>(r->centreOffset[1], (sh - r->radius) / 2));

    r->needle = r->radius - 1;
    if ((r->context & V_CTX_VTICS) && vtld && vtld->td) {
        r->needle -= r->textHeight;
        VItd *td = vtld->td;
        td->pixelLength = (int16_t)std::clamp(std::trunc(r->radius * 3.14159), -32768.0, 32767.0);
        td->minTickGap = 5;
        td->minLabelGap = (int16_t)(2 * r->textHeight);
        td->labelInterval = 0;
        VXtdsetup(td);
        r->valueTicks = td;
    }
    // Every needle must be at least 5 pixels long.
    if ((n - 1) * DL_NEEDLE_STEP + 5 > r->needle) {
        VEerrsignal(VE_SEVERE, 15, "Graph too small to display.", "VDdial");
        return fmt_remove(dg);
    }
    // The grid is known to fit in pixels now, so the tips are bounded.
    r->tips = static_cast<double *>(vd_dial_array(vd_dial_cells(b) * (size_t)std::max(n, 1), 2 * sizeof(double)));
    if (!r->tips)
        return fmt_remove(dg);
    return 1;
}

int32_t dl_drcontext(QN_DATAGROUP *dg, double *area, double **obscured)
{
    DialRecord *r = dl_record(dg);
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_select(b);
    VOgGenericDraw(vd_dial_context_cb, b, b->box, area, obscured);
    int32_t d1, d2;
    vd_dial_grid(b, &d1, &d2);
    const double *db = b->head.dataBox, sw = b->head.slotSize[0], sh = b->head.slotSize[1];
    const int32_t back = vd_dial_background(b), databack = vd_dial_databack(b);
    const int32_t rad = r->radius;
    for (int32_t i2 = 0; i2 < d2; i2++)
        for (int32_t i1 = 0; i1 < d1; i1++) {
            const double X = db[0] + r->centreOffset[0] + i1 * sw;
            const double Y = db[1] + r->centreOffset[1] + i2 * sh;
            const GRpoint c = {X, Y - 2};
            GRcolor(back);
            VOgArc(&c, rad + 2, 0, 180, 1, area, obscured);
            GRcolor(VXLighten(databack));
            VOgArc(&c, rad + 2, 0, 180, 0, area, obscured);
            GRcolor(VXDarken(databack));
            VOgArc(&c, rad + 2, 0, 45, 0, area, obscured);
            const GRpoint p1 = {X - rad - 2, Y - 2}, p2 = {X + rad + 2, Y - 2};
            VOgLine(&p1, &p2, 1, 1, area, obscured);
            if (r->valueTicks) {
                GRcolor(r->labelColor);
                ArcTicsArg a = {rad, {X, Y}, r->textHeight, r->valueTicks};
                VOgGenericDraw(dl_arctics_cb, &a, b->box, area, obscured);
            }
        }
    r->centre[0] = r->centreOffset[0];
    r->centre[1] = r->centreOffset[1];
    // The faces were just drawn: nothing needs erasing.
    b->head.firstPass = 1;
    return 1;
}

// The needle angle of a normalised value: clockwise from 180 (range low)
// over 90 (mid range) to 0 (range high); no value shows as the range low.
int32_t dl_angle(int16_t s)
{
    if (s < 0)
        return 180;
    return 180 - ((int32_t)s * 180 + 90) / 32767;
}

int32_t dl_drdata(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    DialRecord *r = dl_record(dg);
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_select(b);
    VUbf *buffer = VGdgdfbuffer(dg);
    const int32_t back = vd_dial_background(b);
    GRbackcolor(back);
    GRch_size(1, 1);
    int32_t count = VUbfGetFirstIterCount(buffer, sel);
    int32_t d1, d2;
    vd_dial_grid(b, &d1, &d2);
    const int32_t n = vd_dial_nvars(b);
    const double *db = b->head.dataBox, sw = b->head.slotSize[0], sh = b->head.slotSize[1];
    for (VUbfIteration *it = VUbfGetFirstIterData(buffer, sel); it; it = VUbfGetNextIterData(buffer, sel, it)) {
        double *tip = r->tips;
        for (int32_t i2 = 0; i2 < d2; i2++)
            for (int32_t i1 = 0; i1 < d1; i1++) {
                const double X = db[0] + r->centre[0] + i1 * sw;
                const double Y = db[1] + r->centre[1] + i2 * sh;
                double ly = Y + r->labelOffset[1];
                int32_t length = r->needle;
                for (int32_t v = 0; v < n; v++, tip += 2, length -= DL_NEEDLE_STEP) {
                    int16_t s = -1;
                    VUbfGetNormValue(it, v, i2, i1, &s);
                    double tx = 0, ty = 0;
                    plrrct(length, dl_angle(s), &tx, &ty);
                    if (!b->head.firstPass && (tx != tip[0] || ty != tip[1])) {
                        GRcolor(back);
                        vd_dial_needle(b, X, Y, tip[0], tip[1], area, obscured);
                    }
                    GRcolor(VXclrndx(VX_DISPATTR(&b->head.dvd[v]), s));
                    vd_dial_needle(b, X, Y, tx, ty, area, obscured);
                    if (r->labelSize[0] > 0) {
                        double value = 0;
                        if (s != -1 && VUbfGetDoubleValue(it, v, i2, i1, &value))
                            vd_dial_label(b, X + r->labelOffset[0], ly, value, r->valueLabels, DL_CENTRED, nullptr,
                                          area, obscured);
                        ly -= r->labelSize[1];
                    }
                    tip[0] = tx;
                    tip[1] = ty;
                }
            }
        if (r->timeLabels) {
            GRcolor(r->labelColor);
            vd_dial_label(b, r->timePoint[0], r->timePoint[1], vd_dial_time(b, count), r->timeLabels, DL_CENTRED,
                          nullptr, area, obscured);
        }
        count++;
        b->head.firstPass = 0;
    }
    b->head.iterCount = count;
    VUbfShift(buffer, sel, 0, 1);
    return 1;
}

void dl_cleanup(DialRecord *r)
{
    vd_dial_release(&r->base);
    if (r->timeLabels)
        VItldfree(r->timeLabels);
    if (r->valueLabels)
        VItldfree(r->valueLabels);
    if (r->tips)
        VUfree(r->tips);
    VUfree(r);
}

[[maybe_unused]] const bool dl_registered = fmt_register("VDdial", &VDdial);

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDdial = VDdialFormatter;

VDformatter *VDdialFormatter(VDformatter *table)
{
    static VDformatter own;
    return fmt_methods(table, &own, VDformatter{nullptr, VDdialCleanup, nullptr, nullptr, VDdialQuery, VDdialSetup,
                                                VDdialDrContext, VDdialDrData, VDdialTakeData, VDdialMessage});
}

int32_t VDdialSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(dl_setup, dg) : 0; }

int32_t VDdialDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t)
{
    return fmt_guard(dl_drcontext, dg, area, obscured);
}

int32_t VDdialDrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    return fmt_guard(dl_drdata, dg, area, obscured, sel);
}

int32_t VDdialTakeData(QN_DATAGROUP *dg) { return fmt_guard(vd_dial_takedata, dg); }

int32_t VDdialQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out)
{
    return fmt_guard(vd_dial_query, dg, flag, out, "VDdial");
}

int32_t VDdialMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

int32_t VDdialCleanup(void *record) { return fmt_cleanup(dl_cleanup, record); }

QN_END_DECLS
