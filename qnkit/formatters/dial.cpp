/* The dial family's shared setup skeleton and helpers (see
 * dial_internal.h), and the half-circle dial VDdial itself: up to five
 * needles per dial over a shaded half face with tick marks, a column of
 * value labels under the centre and one time label. */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "dial_internal.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_histbuf.h"
#include "qn_memory.h"
#include "qn_prim.h"
#include "qn_ticks.h"

DialBase *vd_dial_alloc(QN_DATAGROUP *dg, const VDlimits *limits, size_t size)
{
    if (!dg || size < sizeof(DialBase))
        return nullptr;
    if (dg->dfd && dg->dfd->data)
        VItempremove(dg->dfd);
    DialBase *r = static_cast<DialBase *>(VUmalloc(size));
    std::memset(r, 0, size);
    r->head.dg = VIdgexpand(dg);
    if (!r->head.dg || !VXguard(r->head.dg, limits)) {
        if (r->head.dg)
            VPdgdelete(r->head.dg);
        VUfree(r);
        return nullptr;
    }
    return r;
}

void vd_dial_head(DialBase *r) { VXssdextract(r->head.dg, &r->head); }

void vd_dial_register(QN_DATAGROUP *dg, DialBase *r) { VPdgdfdata(dg, r); }

void vd_dial_buffer(QN_DATAGROUP *dg, DialBase *r)
{
    VUbf *buffer = VGdgdfbuffer(dg);
    if (!buffer)
        VPdgdfbuffer(dg, VUbfCreate(r->head.dg));
    else if (VUbfValidate(r->head.dg, buffer) != 1)
        VUbfReset(r->head.dg, buffer);
}

void vd_dial_access(DialBase *r)
{
    const int32_t n = r->head.dg->varCount;
    const size_t room = n > 0 ? (size_t)n : 1;
    r->fns = static_cast<VIaccessFunction *>(VUmalloc(sizeof(VIaccessFunction) * room));
    r->args = static_cast<void **>(VUmalloc(sizeof(void *) * room));
    std::memset(r->fns, 0, sizeof(VIaccessFunction) * room);
    std::memset(r->args, 0, sizeof(void *) * room);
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

void vd_dial_box(DialBase *r) { VGdgscreenvp(r->head.dg, r->box); }

int32_t vd_dial_fail(QN_DATAGROUP *dg)
{
    if (dg && dg->dfd)
        VItempremove(dg->dfd);
    return 0;
}

int32_t vd_dial_layout(QN_DATAGROUP *dg, DialBase *r, int32_t code, const char *typeName)
{
    vd_dial_box(r);
    VXtldexpand(r->head.dg);
    r->layout = VXldcreate(code);
    if (!r->layout || VXldsetup(r->head.dg, r->layout, typeName) != VX_LD_FITS)
        return vd_dial_fail(dg);
    VXldquery(r->layout, 1, r->head.dataBox);
    VXldquery(r->layout, 2, r->head.slotSize);
    return 1;
}

DialBase *vd_dial_record(QN_DATAGROUP *dg)
{
    return dg && dg->dfd ? static_cast<DialBase *>(dg->dfd->data) : nullptr;
}

void vd_dial_release(DialBase *r)
{
    if (!r)
        return;
    VXssdsweep(&r->head);
    if (r->head.dg)
        VPdgdelete(r->head.dg);
    r->head.dg = nullptr;
    VXldfree(r->layout);
    r->layout = nullptr;
    if (r->fns)
        VUfree(r->fns);
    if (r->args)
        VUfree(r->args);
    r->fns = nullptr;
    r->args = nullptr;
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
    switch (flag) {
    case V_Q_DATABOX:
        if (out)
            std::memcpy(out, r->head.dataBox, sizeof r->head.dataBox);
        return 1;
    case V_Q_SLOTSIZE:
        if (out)
            std::memcpy(out, r->head.slotSize, sizeof r->head.slotSize);
        return 1;
    case V_Q_CLIPPING:
        if (out)
            *static_cast<uint8_t *>(out) = dg->dfd && dg->dfd->methods && dg->dfd->methods->setup ? 1 : 0;
        return 1;
    default:
        VEerrsignal(VE_WARNING, 4, message, routine);
        return 0;
    }
}

int32_t vd_dial_takedata(QN_DATAGROUP *dg)
{
    DialBase *r = vd_dial_record(dg);
    if (!r || !r->head.dg)
        return 0;
    return VUbfGetUndispData(r->head.dg, VGdgdfbuffer(dg), r->fns, r->args) ? 1 : 0;
}

void vd_dial_select(const DialBase *r)
{
    if (r->head.devnum >= 0)
        GRselect(r->head.devnum);
}

void vd_dial_grid(const DialBase *r, int32_t *dim1, int32_t *dim2)
{
    const bool any = r->head.dvd && r->head.ddg && r->head.ddg->nvars > 0;
    *dim1 = any ? std::max(r->head.dvd[0].dim1, 1) : 1;
    *dim2 = any ? std::max(r->head.dvd[0].dim2, 1) : 1;
}

size_t vd_dial_cells(const DialBase *r)
{
    int32_t d1, d2;
    vd_dial_grid(r, &d1, &d2);
    return (size_t)d1 * (size_t)d2;
}

int32_t vd_dial_nvars(const DialBase *r) { return r->head.ddg && r->head.dvd ? r->head.ddg->nvars : 0; }

int32_t vd_dial_background(const DialBase *r) { return r->head.ddg ? r->head.ddg->bkColor : 0; }

float vd_dial_time(const DialBase *r, int32_t count)
{
    const VXddg *d = r->head.ddg;
    if (!d)
        return 0.0f;
    return (float)(count - 1) * d->timeIncr + d->timeStart;
}

void *vd_dial_array(size_t count, size_t size)
{
    if (count == 0 || size == 0 || count > SIZE_MAX / size)
        return nullptr;
    void *p = VUmalloc(count * size);
    std::memset(p, 0, count * size);
    return p;
}

namespace {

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

void vd_dial_context_cb(void *arg)
{
    DialBase *r = static_cast<DialBase *>(arg);
    VXlddisplay(r->head.dg, r->layout);
}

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
    a = {{cx + dx, cy + dy}, {cx + tx + dx, cy + ty + dy}};
    VOgGenericDraw(dl_line_cb, &a, r->box, clip, obscured);
}

// ---- The half-circle dial VDdial ----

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
        return vd_dial_fail(dg);
    }
    // The grid is known to fit in pixels now, so the tips are bounded.
    r->tips = static_cast<double *>(vd_dial_array(vd_dial_cells(b) * (size_t)std::max(n, 1), 2 * sizeof(double)));
    if (!r->tips)
        return vd_dial_fail(dg);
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

[[maybe_unused]] const bool dl_registered = [] {
    VI_register_builtin_graph("VDdial", &VDdial);
    return true;
}();

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDdial = VDdialFormatter;

VDformatter *VDdialFormatter(VDformatter *table)
{
    static VDformatter own;
    VDformatter *t = table ? table : &own;
    *t = VDformatter{nullptr,     VDdialCleanup,   nullptr,     nullptr,        VDdialQuery,
                     VDdialSetup, VDdialDrContext, VDdialDrData, VDdialTakeData, VDdialMessage};
    return t;
}

int32_t VDdialSetup(QN_DATAGROUP *dg)
{
    try {
        return dg ? dl_setup(dg) : 0;
    } catch (...) {
        return 0;
    }
}

int32_t VDdialDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t)
{
    try {
        return dl_drcontext(dg, area, obscured);
    } catch (...) {
        return 0;
    }
}

int32_t VDdialDrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    try {
        return dl_drdata(dg, area, obscured, sel);
    } catch (...) {
        return 0;
    }
}

int32_t VDdialTakeData(QN_DATAGROUP *dg)
{
    try {
        return vd_dial_takedata(dg);
    } catch (...) {
        return 0;
    }
}

int32_t VDdialQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out)
{
    try {
        return vd_dial_query(dg, flag, out, "VDdial");
    } catch (...) {
        return 0;
    }
}

int32_t VDdialMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

int32_t VDdialCleanup(void *record)
{
    if (record)
        dl_cleanup(static_cast<DialRecord *>(record));
    return 0;
}

QN_END_DECLS
