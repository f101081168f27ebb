/* The history dial VDhistdial: a half-circle dial whose needles leave a
 * trail of markers at their previous values, one marker per time slot
 * less one. Each update shifts every variable's history by one place,
 * erases the marker that falls out, draws the markers that moved and
 * moves the needle. Built on the dial skeleton and the shared round-dial
 * parts. */
#include <algorithm>
#include <cmath>

#include "formatter_common.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_histdial.h"
#include "qn_prim.h"
#include "qn_string.h"
#include "qn_symbols.h"
#include "qn_ticks.h"
#include "qn_utility.h"
#include "qnkit/core/core_internal.h"

namespace {

// Setup fills this record once, drcontext and drdata read it on each draw, and hd_cleanup releases
// what it owns. The base must stay the first member, because hd_record and hd_setup cast between a
// pointer to it and a pointer to the whole record.
struct HistdialRecord {
    DialBase base;
    VItd *valueTicks;
    int32_t radius;
    int32_t textHeight;
    int16_t needleLength;
    uint32_t context;          // requested context & 0xA040
    double centre[2];
    // A place that has not yet received a value holds -1. Rows follow one another by variable,
    // then element column, then element row, which is the order in which drdata walks them.
    int16_t *history;          // slots values per (element, variable), oldest first
    // Both coordinates zero means that no time label is drawn.
    double timePoint[2];
    // Offset from the needle pivot to the first variable's value label; each further variable's
    // label lies labelSize[1] lower.
    double labelOffset[2];
    double labelSize[2];       // width 0: no value labels
    VItld *timeLabels;
    VItld *valueLabels;
    int32_t labelColour;
    int32_t slots;             // row length of the history
};

VDlimits hd_limits = {"VDhistdial", 32767, 32767, 5, VD_LIM_SAMEDIMS};
constexpr const char *hd_routine = "VDhistdial";

HistdialRecord *hd_record(QN_DATAGROUP *dg) { return reinterpret_cast<HistdialRecord *>(vd_dial_record(dg)); }

// Returns 1 with the record ready to draw, or 0 when allocation, layout or the space check fails.
int32_t hd_setup(QN_DATAGROUP *dg)
{
    auto *r = reinterpret_cast<HistdialRecord *>(vd_dial_alloc(dg, &hd_limits, sizeof(HistdialRecord)));
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_register(dg, b);
    vd_dial_head(b);
    const int32_t n = dp_nvars(b);
    // A row has at least one place, so h[slots - 1] in drdata is valid even without a digest.
    r->slots = std::max<int32_t>(b->head.ddg ? b->head.ddg->slots : 1, 1);
    // The product is formed in 64 bits so that it can be compared with INT32_MAX before being
    // narrowed.
    const int64_t m = (int64_t)r->slots * n * dp_dim1(b) * dp_dim2(b);
    if (m > INT32_MAX || !(r->history = static_cast<int16_t *>(dp_array(m, sizeof(int16_t)))))
        return fmt_remove(dg);
    // Marks the whole history as empty; drdata neither shifts nor draws a following place that is
    // still -1.
    VIshfill(r->history, (int32_t)std::max<int64_t>(m, 1), -1);
    vd_dial_buffer(dg, b);
    vd_dial_access(b);
    r->context = dp_context_flags(b, V_CTX_VTICS | V_CTX_VTICLABELS | V_CTX_TTICLABELS);
    if (!vd_dial_layout(dg, b, 15, hd_routine))
        return 0;
    r->labelColour = dp_frame(b);
    if ((r->context & V_CTX_TTICLABELS) && dp_time_tld(b)) {
        VXldquery(b->layout, VX_LDQ_TIMEPOINT, r->timePoint);
        // The record owns this clone and hd_cleanup frees it; the same holds for valueLabels
        // below.
        r->timeLabels = VItldclone(dp_time_tld(b));
    }
    const double sw = b->head.slotSize[0], sh = b->head.slotSize[1];
    r->centre[0] = sw / 2;
    r->centre[1] = 5;
    r->labelOffset[1] = -2;
    double w, h;
    dp_space(&w, &h);
    r->textHeight = (int32_t)h;
    // Each needle is 7 shorter than the one before, and the last must keep a length of 5. Three
    // variables therefore need a first needle of at least 2 * 7 + 5 = 19.
    const int32_t need = (n - 1) * 7 + 5;
    if ((r->context & V_CTX_VTICLABELS) && dp_value_tld(b)) {
        double size[2];
        VXticlsize(dp_value_tld(b), w, r->textHeight, size);
        size[0] += 4;
        size[1] += 2;
        // Raises the pivot to leave one label line per variable beneath it.
        r->centre[1] += n * size[1] + 4;
        // Labels that are too wide, or that leave too little height for the needles, are given up.
        // The pivot goes back to 5 and labelSize[0] is left unset, which keeps drdata from drawing
        // them.
        if (size[0] > sw || need + r->centre[1] > sh) {
            VEerrsignal(VE_WARNING, 15, "Graph too small: value labels not displayed.", hd_routine);
            r->centre[1] = 5;
        } else {
            r->labelSize[0] = size[0];
            r->labelSize[1] = size[1];
            r->labelOffset[1] -= size[1] / 2 + 3;
            r->valueLabels = VItldclone(dp_value_tld(b));
        }
    }
    // The half circle is bounded by half the slot's width and by the height above the pivot. A
    // slot of 200 by 120 with the pivot at 5 gives min(100, 115) - 1 = 99.
    r->radius = (int32_t)std::trunc(std::min(r->centre[0], sh - r->centre[1]) - 1);
    // Centres the half circle vertically but never drops the pivot below the room reserved for
    // labels. In the 200 by 120 slot, (120 - 99) / 2 = 10.5 replaces 5.
    r->centre[1] = std::max(r->centre[1], (sh - r->radius) / 2);
    int32_t length = r->radius - 1;
    if ((r->context & V_CTX_VTICS) && dp_value_td(b)) {
        length -= r->textHeight;
        // This descriptor is borrowed from the dial base and only adjusted here, so hd_cleanup
        // does not free it.
        VItd *td = r->valueTicks = dp_value_td(b);
        // The tick axis is as long as the half circle's arc, pi times the radius: a radius of 99
        // gives 311 pixels.
        td->pixelLength = (int16_t)std::clamp(std::trunc(r->radius * 3.14159), 0.0, 32767.0);
        td->minTickGap = 5;
        td->minLabelGap = (int16_t)std::clamp(2 * r->textHeight, 0, 32767);
        td->labelInterval = 0;
        VXtdsetup(td);
    }
    length -= 2;
    r->needleLength = (int16_t)std::clamp(length, -32768, 32767);
    // This is the final size check, made after the tick labels have taken their share of the
    // length.
    if (need <= r->needleLength)
        return 1;
    VEerrsignal(VE_SEVERE, 15, "Graph too small to display.", hd_routine);
    return fmt_remove(dg);
}

// Draws the fixed parts of each dial: the face, its shaded edge, the base line and the ticks. It
// must run before drdata, which draws needles and markers on top.
int32_t hd_drcontext(QN_DATAGROUP *dg, double *clip, double **obscured)
{
    HistdialRecord *r = hd_record(dg);
    if (!r)
        return 0;
    DialBase *b = &r->base;
    DpPass p{clip, obscured};
    dp_context(b, p);
    GRcolor(dp_frame(b));
    const int32_t back = vd_dial_databack(b);
    for (int32_t i2 = 0; i2 < dp_dim2(b); i2++)
        for (int32_t i1 = 0; i1 < dp_dim1(b); i1++) {
            const double X = b->head.dataBox[0] + r->centre[0] + i1 * b->head.slotSize[0];
            const double Y = b->head.dataBox[1] + r->centre[1] + i2 * b->head.slotSize[1];
            // The face is centred 3 below the pivot with a radius 3 larger, so needles lying flat
            // at 0 or 180 degrees stay clear of the base line.
            GRpoint c{X, Y - 3};
            GRcolor(back);
            VOgArc(&c, r->radius + 3, 0, 180, 1, clip, obscured);
            GRcolor(VXLighten(back));
            VOgArc(&c, r->radius + 3, 0, 180, 0, clip, obscured);
            // The darkened arc follows the lightened one and covers it from 0 to 45 degrees; the
            // base line keeps the dark colour.
            GRcolor(VXDarken(back));
            VOgArc(&c, r->radius + 3, 0, 45, 0, clip, obscured);
            GRpoint l1{X - r->radius - 3, Y - 3}, l2{X + r->radius + 3, Y - 3};
            VOgLine(&l1, &l2, 1, 1, clip, obscured);
            if ((r->context & V_CTX_VTICS) && r->valueTicks) {
                GRcolor(r->labelColour);
                dp_arctics(b, 180, r->radius, X, Y, 1, 1, r->textHeight, r->valueTicks, p);
            }
        }
    // Tells drdata that the repainted face carries no needle, so there is none to erase on the
    // next iteration.
    b->head.firstPass = 1;
    return 1;
}

// Carries the symbol code and position through the single void pointer that a draw callback
// receives.
struct SymbolArg {
    int32_t code;
    double point[2];
};

// Draws a needle, its end marker or both for the normalized value s: bit 1 of parts selects the
// line and bit 2 the marker. The caller sets the colour first, so the same call also erases when
// that colour is the background.
void hd_needle(HistdialRecord *r, double cx, double cy, int32_t length, int32_t s, int32_t parts, int32_t symbol,
               const DpPass &p)
{
    DialBase *b = &r->base;
    // Values run clockwise from 180 degrees at 0 to 0 degrees at 32767. For 16384, (16384 * 180 +
    // 90) / 32767 is 90, so the needle stands upright. A value of -1 lies at 180 like 0.
    const int32_t angle = s == -1 ? 180 : 180 - (s * 180 + 90) / 32767;
    double tx, ty;
    plrrct(length, angle, &tx, &ty);
    if (parts & 1)
        dp_line(b, cx, cy, cx + tx, cy + ty, p);
    if (parts & 2) {
        if (symbol == 0) {
            dp_circle(cx + tx, cy + ty, 2, 1, p);
        } else {
            SymbolArg a{symbol, {cx + tx, cy + ty}};
            VOgGenericDraw(
                [](void *v) {
                    static const double size[2] = {4.0, 4.0};
                    SymbolArg *a = static_cast<SymbolArg *>(v);
                    VXsymbol(a->code, a->point, size);
                },
                &a, b->box, p.clip, p.obscured);
        }
    }
}

// Handles every buffered iteration in turn. For each variable it erases the expired marker, shifts
// the history, erases the old needle, draws the new one and only then stores the new value.
int32_t hd_drdata(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel)
{
    HistdialRecord *r = hd_record(dg);
    VUbf *buffer = VGdgdfbuffer(dg);
    if (!r || !buffer)
        return 0;
    DialBase *b = &r->base;
    DpPass p{clip, obscured};
    const int32_t n = dp_nvars(b), d1 = dp_dim1(b), d2 = dp_dim2(b);
    // The digest's slot count, bounded by the rows setup made.
    const int32_t slots = std::clamp<int32_t>(b->head.ddg ? b->head.ddg->slots : 1, 1, r->slots);
    GRbackcolor(dp_back(b));
    GRch_size(1, 1);
    b->head.iterCount = VUbfGetFirstIterCount(buffer, sel);
    for (VUbfIteration *it = VUbfGetFirstIterData(buffer, sel); it; it = VUbfGetNextIterData(buffer, sel, it)) {
        // Each iteration starts again at the first row. The row step is r->slots even when fewer
        // places are in use, so the rows stay aligned with the allocation.
        int16_t *h = r->history;
        for (int32_t i2 = 0; i2 < d2; i2++)
            for (int32_t i1 = 0; i1 < d1; i1++) {
                const double X = b->head.dataBox[0] + r->centre[0] + i1 * b->head.slotSize[0];
                const double Y = b->head.dataBox[1] + r->centre[1] + i2 * b->head.slotSize[1];
                double lx = X + r->labelOffset[0], ly = Y + r->labelOffset[1];
                int32_t length = r->needleLength;
                for (int32_t v = 0; v < n; v++, h += r->slots) {
                    const int32_t symbol = b->head.dvd[v].symbol;
                    // Once more iterations have passed than there are places, the oldest value is
                    // about to leave the row, so its marker is painted over before the shift
                    // overwrites it.
                    if (slots < b->head.iterCount) {
                        GRcolor(dp_back(b));
                        hd_needle(r, X, Y, length, h[0], 2, symbol, p);
                    }
                    // With four places, {-1, 10, 20, 30} becomes {10, 20, 30, 30}; the last place
                    // waits for the new value. Equal neighbours are skipped because the shift
                    // would change nothing.
                    for (int32_t j = 0; j + 1 < slots; j++)
                        if (h[j + 1] != -1 && h[j + 1] != h[j]) {
                            h[j] = h[j + 1];
                            GRcolor(dp_color(b, v, h[j + 1]));
                            hd_needle(r, X, Y, length, h[j + 1], 2, symbol, p);
                        }
                    const int32_t s = dp_norm(it, v, i2, i1);
                    // Only the line is erased, leaving the marker as part of the trail. The last
                    // place must still hold the previous value here, which is why it is stored
                    // further down.
                    if (!b->head.firstPass && h[slots - 1] != s) {
                        GRcolor(dp_back(b));
                        hd_needle(r, X, Y, length, h[slots - 1], 1, symbol, p);
                    }
                    GRcolor(dp_color(b, v, s));
                    hd_needle(r, X, Y, length, s, 3, symbol, p);
                    if (r->labelSize[0] > 0) {
                        // A value of -1 gets no label, but ly still moves down, so the labels of
                        // later variables keep their lines.
                        if (s != -1 && (lx != 0 || ly != 0))
                            dp_label(b, lx, ly, dp_raw(it, v, i2, i1), r->valueLabels, 10, p);
                        ly -= r->labelSize[1];
                    }
                    h[slots - 1] = (int16_t)s;
                    // The next variable's needle is 7 shorter, matching the space that hd_setup
                    // reserved.
                    length -= 7;
                }
            }
        if (r->timeLabels && (r->timePoint[0] != 0 || r->timePoint[1] != 0))
            dp_time_label(b, r->timePoint, b->head.iterCount, r->timeLabels, r->labelColour, p);
        b->head.iterCount++;
        b->head.firstPass = 0;
    }
    // The buffer is shifted only after the loop has read its iterations.
    VUbfShift(buffer, sel, VGdgscroll_amount(b->head.dg), 1);
    return 1;
}

// Frees the label clones and the history, then releases the base, and frees the record last
// because the base lies inside it.
void hd_cleanup(HistdialRecord *r)
{
    if (r->timeLabels)
        VItldfree(r->timeLabels);
    if (r->valueLabels)
        VItldfree(r->valueLabels);
    r->timeLabels = r->valueLabels = nullptr;
    dp_free(r->history);
    vd_dial_release(&r->base);
    VUfree(r);
}

[[maybe_unused]] const bool hd_registered = fmt_register("VDhistdial", &VDhistdial);

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDhistdial = VDhistdialFormatter;

// The local table is static, so its address stays valid after the call. Null entries are methods
// this dial does not supply.
VDformatter *VDhistdialFormatter(VDformatter *table)
{
    static VDformatter own;
    return fmt_methods(table, &own, VDformatter{nullptr, VDhistdialCleanup, nullptr, nullptr, VDhistdialQuery,
                                                VDhistdialSetup, VDhistdialDrContext, VDhistdialDrData,
                                                VDhistdialTakeData, VDhistdialMessage});
}

int32_t VDhistdialSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(hd_setup, dg) : 0; }

int32_t VDhistdialDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t)
{
    return fmt_guard(hd_drcontext, dg, clip, obscured);
}

int32_t VDhistdialDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel)
{
    return fmt_guard(hd_drdata, dg, clip, obscured, sel);
}

int32_t VDhistdialTakeData(QN_DATAGROUP *dg)
{
    HistdialRecord *r = hd_record(dg);
    return r ? fmt_takedata(dg, &r->base) : 0;
}

int32_t VDhistdialQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out)
{
    return fmt_guard(vd_dial_query, dg, flag, out, hd_routine);
}

// Messages are ignored and answered with 1.
int32_t VDhistdialMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

int32_t VDhistdialCleanup(void *record) { return fmt_cleanup(hd_cleanup, record); }

// The record must be a HistdialRecord and centre must hold two coordinates; null for either draws
// nothing. Exceptions are swallowed so that none crosses the C interface.
void VDhistdialDrawNeedle(void *record, const double *centre, int32_t length, int32_t s, int32_t parts,
                          int32_t symbol, double *clip, double **obscured)
{
    if (!record || !centre)
        return;
    try {
        hd_needle(static_cast<HistdialRecord *>(record), centre[0], centre[1], length, s, parts, symbol,
                  DpPass{clip, obscured});
    } catch (...) {
    }
}

QN_END_DECLS
