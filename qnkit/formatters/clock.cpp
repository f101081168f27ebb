/* The analog clock VDanclock: one or two variables as clock hands, one
 * face per element, each hand turning once clockwise from 12 o'clock over
 * its range. A hand is redrawn only when its tip moved; with two hands the
 * one that the other's erasing may have cut through is repaired. Built on
 * the dial skeleton and the shared round-dial parts. */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "formatter_common.h"
#include "qn_clock.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_logdev.h"
#include "qn_prim.h"
#include "qn_ticks.h"
#include "qn_utility.h"
#include "qnkit/core/core_internal.h"

namespace {

// The base has to stay the first member: the shared dial functions handle the record as a DialBase
// and the code here casts it back.
struct ClockRecord {
    DialBase base;
    int16_t handLength;        // radius - tick length - 2
    int16_t handStep;          // hand length / 4
    // ck_drdata places the hands by these, so ck_drcontext has to have run before the first data
    // is drawn.
    double centre[2];          // the centre offsets as doubles (drcontext)
    // Tips from the last drawing, stored element by element with the variables side by side, in
    // the order ck_drdata walks them.
    double *tips;              // 2 doubles per (element, variable)
    int16_t previous[2];       // both hands' values of the last drawing
    uint8_t overlap;           // the hands have shown the same value once
    int16_t white;
    int32_t offset[2];         // centre offsets in the cell
    uint32_t ticks;            // context & V_CTX_VTICS
    int32_t radius;
    int32_t tickLength;
    VItd *valueTicks;
};

VDlimits ck_limits = {"VDanclock", 32767, 32767, 2, 0};
constexpr const char *ck_routine = "VDanclock";

ClockRecord *ck_record(QN_DATAGROUP *dg) { return reinterpret_cast<ClockRecord *>(vd_dial_record(dg)); }

// Runs the shared dial steps first and then works out the clock's geometry from the finished
// layout, since radius, ticks and hands all depend on the slot size.
int32_t ck_setup(QN_DATAGROUP *dg)
{
    auto *r = reinterpret_cast<ClockRecord *>(vd_dial_alloc(dg, &ck_limits, sizeof(ClockRecord)));
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_register(dg, b);
    vd_dial_head(b);
    vd_dial_buffer(dg, b);
    vd_dial_access(b);
    vd_dial_box(b);
    // Counted in 64 bits: two variables of 32767 by 32767 elements make 2 * m = 4294705156, too
    // much for an int32_t.
    const int64_t m = (int64_t)dp_nvars(b) * dp_dim1(b) * dp_dim2(b);
    r->tips = static_cast<double *>(dp_array(2 * m, sizeof(double)));
    if (!r->tips)
        return fmt_remove(dg);
    r->overlap = 0;
    r->ticks = dp_context_flags(b, V_CTX_VTICS);
    b->head.dg->context &= ~V_CTX_TTICLABELS;
    if (!vd_dial_layout(dg, b, 15, ck_routine))
        return 0;
    r->white = (int16_t)VUrgbtoindex(b->head.dg->device, 255, 255, 255);
    const double sw = b->head.slotSize[0], sh = b->head.slotSize[1];
    int32_t cx = (int32_t)std::trunc(sw / 2), cy = (int32_t)std::trunc(sh / 2);
    double w, h;
    dp_space(&w, &h);
    // The radius is the smaller half of the slot less one pixel. A slot of 200 by 100 gives cx =
    // 100, cy = 50 and a radius of 49.
    r->radius = (int32_t)std::trunc(std::min<double>(cx, sh - cy) - 1);
    cy = (int32_t)std::trunc(std::max<double>(cy, (sh - r->radius) / 2));
    r->offset[0] = cx;
    r->offset[1] = cy;
    const int32_t hh = (int32_t)h;
    // Ticks take the full height h if ten of them fit the shorter side, else half. With h = 12 and
    // a side of 100, 120 is too much and the length is 6.
    r->tickLength = 10 * hh <= std::min(sw, sh) ? hh : hh / 2;
    if (r->ticks && dp_value_td(b) && r->radius > 0) {
        VItd *td = r->valueTicks = dp_value_td(b);
        const VDP *first = b->head.dg->first;
        td->low = first->low;
        td->high = first->high;
        // The scale is laid out as if the rim were a straight axis, so its length is the
        // circumference: radius 49 gives 308 pixels, and the label gap below becomes 15. The clamp
        // keeps the value within an int16_t.
        td->pixelLength = (int16_t)std::clamp(std::trunc(r->radius * 6.283185307 + 0.5), 0.0, 32767.0);
        td->minTickGap = (int16_t)r->tickLength;
        td->minLabelGap = (int16_t)std::trunc(td->pixelLength / 20.0);
        td->labelInterval = 0;
        VXtdsetup(td);
    }
    // Leaves 2 pixels between the longest hand and the ticks: radius 49 with ticks of 6 gives 41,
    // and a step of 10.
    r->handLength = (int16_t)std::clamp(r->radius - r->tickLength - 2, -32768, 32767);
    r->handStep = (int16_t)(r->handLength / 4);
    if (r->handLength >= 3)
        return 1;
    VEerrsignal(VE_SEVERE, 15, "Graph too small: clock hands not displayed.", ck_routine);
    return fmt_remove(dg);
}

// Paints the box, then a face per element with its ticks on top. Old hands vanish under the new
// faces, which is why the first pass set at the end makes ck_drdata draw without erasing.
int32_t ck_drcontext(QN_DATAGROUP *dg, double *clip, double **obscured)
{
    ClockRecord *r = ck_record(dg);
    if (!r)
        return 0;
    DialBase *b = &r->base;
    DpPass p{clip, obscured};
    dp_context(b, p);
    GRcolor(dp_frame(b));
    GRpoint d1{b->head.dataBox[0], b->head.dataBox[1]}, d2{b->head.dataBox[2], b->head.dataBox[3]};
    VOgRect(&d1, &d2, clip, obscured);
    for (int32_t i2 = 0; i2 < dp_dim2(b); i2++)
        for (int32_t i1 = 0; i1 < dp_dim1(b); i1++) {
            const double X = b->head.dataBox[0] + r->offset[0] + i1 * b->head.slotSize[0];
            const double Y = b->head.dataBox[1] + r->offset[1] + i2 * b->head.slotSize[1];
            GRcolor(b->head.dg->bkColor);
            dp_circle(X, Y, r->radius, 1, p);
            if (r->ticks && r->valueTicks) {
                GRcolor(r->white);
                // Starts at 90 degrees, 12 o'clock, the same zero position the hands use.
                dp_arctics(b, 90, r->radius, X, Y, 1, 1, r->tickLength, r->valueTicks, p);
            }
        }
    r->centre[0] = r->offset[0];
    r->centre[1] = r->offset[1];
    b->head.firstPass = 1;
    return 1;
}

int32_t ck_drdata(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel)
{
    ClockRecord *r = ck_record(dg);
    VUbf *buffer = VGdgdfbuffer(dg);
    if (!r || !buffer)
        return 0;
    DialBase *b = &r->base;
    DpPass p{clip, obscured};
    const int32_t n = dp_nvars(b), d1 = dp_dim1(b), d2 = dp_dim2(b);
    GRbackcolor(dp_back(b));
    GRch_size(1, 1);
    b->head.iterCount = VUbfGetFirstIterCount(buffer, sel);
    for (VUbfIteration *it = VUbfGetFirstIterData(buffer, sel); it; it = VUbfGetNextIterData(buffer, sel, it)) {
        // Goes back to the first tip for each iteration; the inner loop then advances it by one
        // pair per variable, in step with the layout of tips.
        double *tip = r->tips;
        for (int32_t i2 = 0; i2 < d2; i2++)
            for (int32_t i1 = 0; i1 < d1; i1++) {
                const double X = b->head.dataBox[0] + r->centre[0] + i1 * b->head.slotSize[0];
                const double Y = b->head.dataBox[1] + r->centre[1] + i2 * b->head.slotSize[1];
                // The first hand is the shorter. With a hand length of 41 and a step of 10, two
                // hands measure 30 and 40; a single hand gets 40.
                int32_t length = (r->handLength - 1) - (n - 1) * r->handStep;
                int32_t sv[2] = {-1, -1};
                for (int32_t v = 0; v < n && v < 2; v++, tip += 2) {
                    const int32_t s = sv[v] = dp_norm(it, v, i2, i1);
                    // Adding 16384 rounds to the nearest degree, and subtracting from 90 turns
                    // clockwise from the top. s = 8192 gives 90 - 90 = 0, 3 o'clock; s = 32767
                    // gives -270, the top again. The value -1 also points to the top.
                    const int32_t angle = s == -1 ? 90 : 90 - (s * 360 + 16384) / 32767;
                    double tx, ty;
                    plrrct(length, angle, &tx, &ty);
                    // Angles are whole degrees, about 91 normalised steps, so a smaller change
                    // often yields the same tip and the hand is left alone.
                    const bool moved = tx != tip[0] || ty != tip[1];
                    // Erases by drawing the old hand in the background colour. On the first pass
                    // the stored tip is not on the screen, so there is nothing to erase.
                    if (!b->head.firstPass && moved) {
                        GRcolor(dp_back(b));
                        dp_hand(b, X, Y, 0, 0, tip[0], tip[1], p);
                    }
                    // Erasing one hand may have cut through the other where
                    // they crossed: draw that one again.
                    if (r->overlap && v == 1) {
                        // The second hand was just erased from the very place the first now
                        // occupies, as when (100, 200) becomes (200, 300). The first is drawn
                        // again; tip[-2] and tip[-1] already hold its new tip.
                        if (r->previous[1] == sv[0]) {
                            GRcolor(dp_color(b, 0, sv[0]));
                            // The other case: the first hand moved away while the second stood
                            // still, so the second would not be redrawn by the test below.
                            dp_hand(b, X, Y, 0, 0, tip[-2], tip[-1], p);
                        } else if (r->previous[0] != sv[0] && r->previous[1] == sv[1]) {
                            GRcolor(dp_color(b, 1, sv[1]));
                            dp_hand(b, X, Y, 0, 0, tx, ty, p);
                        }
                    }
                    if (b->head.firstPass || moved) {
                        GRcolor(dp_color(b, v, s));
                        dp_hand(b, X, Y, 0, 0, tx, ty, p);
                    }
                    length += r->handStep;
                    tip[0] = tx, tip[1] = ty;
                }
                if (n == 2) {
                    // Noted after drawing and not reset here, so the repairs start with the
                    // drawing after the hands first met and stay on.
                    if (sv[0] == sv[1])
                        r->overlap = 1;
                    r->previous[0] = (int16_t)sv[0];
                    r->previous[1] = (int16_t)sv[1];
                }
            }
        b->head.iterCount++;
        // Cleared inside the loop, so that a second waiting iteration already erases the hands of
        // the first.
        b->head.firstPass = 0;
    }
    VUbfShift(buffer, sel, 0, 1);
    return 1;
}

int32_t ck_query(QN_DATAGROUP *dg, int32_t flag, void *out)
{
    if (!dg)
        return 0;
    ClockRecord *r = ck_record(dg);
    if (flag == V_Q_HASBARS)
        return 0;
    // Answers with the size of the whole data box, not of one cell. Both edges count: 10 to 209
    // gives 200.
    if (r && flag == V_Q_SLOTSIZE) {
        if (out) {
            const double *d = r->base.head.dataBox;
            double size[2] = {d[2] + 1 - d[0], d[3] + 1 - d[1]};
            std::memcpy(out, size, sizeof size);
        }
        return 1;
    }
    // The three flags named here go on to the shared dial query; with a record present, other
    // flags end in a warning.
    if (r && flag != V_Q_DATABOX && flag != V_Q_CLIPPING && flag != V_Q_HORIZ_YLABEL) {
        VEerrsignal(VE_WARNING, 4, "Unknown query flag.", ck_routine);
        return 0;
    }
    return vd_dial_query(dg, flag, out, ck_routine);
}

// The tips and the base's own resources go before the record, because both are reached through it
// and the base is part of the same block.
void ck_cleanup(ClockRecord *r)
{
    dp_free(r->tips);
    vd_dial_release(&r->base);
    VUfree(r);
}

[[maybe_unused]] const bool ck_registered = fmt_register("VDanclock", &VDanclock);

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDanclock = VDanclockFormatter;

VDformatter *VDanclockFormatter(VDformatter *table)
{
    static VDformatter own;
    return fmt_methods(table, &own, VDformatter{nullptr, VDanclockCleanup, nullptr, nullptr, VDanclockQuery,
                                                VDanclockSetup, VDanclockDrContext, VDanclockDrData,
                                                VDanclockTakeData, VDanclockMessage});
}

int32_t VDanclockSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(ck_setup, dg) : 0; }

int32_t VDanclockDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t)
{
    return fmt_guard(ck_drcontext, dg, clip, obscured);
}

int32_t VDanclockDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel)
{
    return fmt_guard(ck_drdata, dg, clip, obscured, sel);
}

int32_t VDanclockTakeData(QN_DATAGROUP *dg)
{
    ClockRecord *r = ck_record(dg);
    return r ? fmt_takedata(dg, &r->base) : 0;
}

int32_t VDanclockQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out)
{
    return fmt_guard(ck_query, dg, flag, out);
}

int32_t VDanclockMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

int32_t VDanclockCleanup(void *record) { return fmt_cleanup(ck_cleanup, record); }

QN_END_DECLS
