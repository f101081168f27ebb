/* The pie chart VDpie: up to 12 scalar variables as slices of one pie, each
 * slice's sweep its share of the values present, coloured by the
 * variable's thresholds, with a bevelled rim (light on the upper left,
 * dark on the lower right), optional percentage labels and a time label. */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "formatter_common.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_histbuf.h"
#include "qn_legend.h"
#include "qn_pie.h"
#include "qn_prim.h"
#include "qn_symbols.h"
#include "qn_ticks.h"
#include "qn_utility.h"

namespace {

// Draws one pie per data group and redraws it only when a value has changed. Setup works out the
// geometry once, choosing radius, label distances and character size from the data box. The draw
// step then turns each buffered iteration into normalised values, shares and whole-degree sweeps.
// Both steps share a record reached through the data group, which also holds the previous values
// used to detect change. Setup must have succeeded before the context or data is drawn, since both
// return 0 when there is no record.
constexpr const char *pi_routine = "VDpie";
constexpr int32_t PI_LAYOUT = 21;
constexpr int32_t PI_MAXVARS = 12;

VDlimits pi_limits = {"VDpie", 1, 1, PI_MAXVARS, VD_LIM_SAMEDIMS | VD_LIM_ONESLOT};

struct PieRecord {
    // Must stay the first member: the family's helpers work on a DialBase, and pi_record casts
    // what they return to the whole record.
    DialBase base;
    // Normalised values of the current iteration, where -1 marks a missing one; prev holds those
    // of the iteration before.
    int16_t cur[PI_MAXVARS];
    int16_t prev[PI_MAXVARS];
    VItld *timeLabels;         // copy, or null
    double timePoint[2];
    double centre[2];
    double rimPerDegree;
    int32_t radius, innerLabel, outerLabel;
    uint8_t labels;
    int16_t charSize;
    int32_t labelColor;
};

PieRecord *pi_record(QN_DATAGROUP *dg) { return reinterpret_cast<PieRecord *>(vd_dial_record(dg)); }

// Fills the record in dependency order: the data box comes from the layout, and the radius and
// centre come from the data box. Returns 0 if the record or the layout can't be made.
int32_t pi_setup(QN_DATAGROUP *dg)
{
    auto *r = reinterpret_cast<PieRecord *>(vd_dial_alloc(dg, &pi_limits, sizeof(PieRecord)));
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_register(dg, b);
    vd_dial_head(b);
    vd_dial_buffer(dg, b);
    vd_dial_access(b);
    // Starting prev at -1 makes the first value that is present count as a change, so the first
    // pie gets drawn.
    for (int i = 0; i < PI_MAXVARS; i++)
        r->cur[i] = r->prev[i] = -1;
    r->charSize = 1;
    r->labelColor = b->head.dg->frColor;
    if (!vd_dial_layout(dg, b, PI_LAYOUT, pi_routine))
        return 0;
    VXldquery(b->layout, VX_LDQ_TIMEPOINT, r->timePoint);
    const double *db = b->head.dataBox;
    const double w = db[2] - db[0], h = db[3] - db[1];
    // The query answers the data viewport's extent as the slot size.
    b->head.slotSize[0] = 1 + w;
    b->head.slotSize[1] = 1 + h;
    double bw = 0, bh = 0;
    if (dp_context_flags(b, V_CTX_VTICLABELS)) {
        GRpoint full{32767, 32767}, scs{0, 0};
        GRvcs_to_scs(&full, &scs);
        r->charSize = (w >= scs.x && h >= scs.y) ? 2 : 1;
        // The size must be set before the blank is measured, because all the label distances below
        // are multiples of that blank.
        GRch_size(r->charSize, r->charSize);
        GRtextsize(" ", &bw, &bh);
        r->labels = 1;
    }
    const double m = std::min(w, h);
    if (r->labels) {
        // Leaves room outside the rim for text. A 200 by 200 box with an 8 by 12 blank gives 76
        // and 88, so the radius is 74, the gap 12, and labels sit at 62 or 86.
        const double a = std::round(w / 2) - 3 * bw, bb = std::round(h / 2) - bh;
        r->radius = (int32_t)std::round(std::min(a, bb) - 2);
        const int32_t gap = (int32_t)std::round(1.5 * bw);
        r->innerLabel = r->radius - gap;
        r->outerLabel = r->radius + gap;
        // Labels are given up when they would crowd the centre or shrink the pie to a quarter of
        // the box; the block below then picks a larger radius without them.
        if (r->innerLabel - gap <= 0 || r->radius <= std::round(m / 4))
            r->labels = 0;
    }
    if (!r->labels) {
        r->radius = (int32_t)std::round(m / 2) - 2;
        // The smallest boxes can't hold a pie: a side of 8 gives radius 2 against a limit of 2 and
        // is removed, while a side of 12 gives 4 against 3 and is kept.
        if (r->radius <= std::round(m / 4))
            return fmt_remove(dg);
    }
    // Pixels of rim per degree, used later to judge whether a label fits its slice; a radius of 74
    // gives about 1.29.
    r->rimPerDegree = r->radius * 6.28318 / 360;
    r->centre[0] = db[0] + w / 2;
    r->centre[1] = db[1] + h / 2;
    // The clone belongs to this record and is freed in pi_cleanup.
    if (dp_context_flags(b, V_CTX_TTICLABELS) && dp_time_tld(b))
        r->timeLabels = VItldclone(dp_time_tld(b));
    b->head.iterCount = 1;
    return 1;
}

int32_t pi_drcontext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    PieRecord *r = pi_record(dg);
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_select(b);
    VXldSet(b->layout, 1, (int)VUbfGetFirstIterCount(VGdgdfbuffer(dg), sel), 0);
    dp_context(b, DpPass{area, obscured});
    return 1;
}

// The rim of a slice from start through sweep degrees: light where the
// rim's angle lies in [45, 225) (modulo 360), dark elsewhere.
void pi_rim(const PieRecord *r, int32_t start, int32_t sweep, int32_t colour, const DpPass &p)
{
    const GRpoint c{r->centre[0], r->centre[1]};
    const int32_t light = VXLighten(colour), dark = VXDarken(colour);
    int32_t a = start;
    const int32_t end = start + sweep;
    // Each pass draws up to the next light or dark boundary. A slice from 0 through 300 becomes 0
    // to 45 dark, 45 to 225 light and 225 to 300 dark; a sweep of 0 draws nothing.
    while (a < end) {
        // The second modulo keeps the result in 0 to 359 even for a negative angle.
        const int32_t m = ((a % 360) + 360) % 360;
        const bool isLight = m >= 45 && m < 225;
        // The next split point above a.
        const int32_t next = isLight ? a + (225 - m) : a + (m < 45 ? 45 - m : 405 - m);
        const int32_t to = std::min(end, next);
        GRcolor(isLight ? light : dark);
        VOgArc(&c, r->radius, a, to - a, 0, p.clip, p.obscured);
        a = to;
    }
}

// Carries one label through the generic draw call. The text pointer refers to the caller's local
// buffer, so it is valid only during that call.
struct PieLabel {
    double point[2];
    const char *text;
};
void pi_label_cb(void *arg)
{
    auto *l = static_cast<PieLabel *>(arg);
    VXlabel(l->point, l->text, 10);
}

int32_t pi_drdata(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    PieRecord *r = pi_record(dg);
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_select(b);
    const DpPass p{area, obscured};
    VUbf *buffer = VGdgdfbuffer(dg);
    // Bounds every loop over variables by the size of the record's and the local arrays.
    const int32_t n = std::min(dp_nvars(b), PI_MAXVARS);
    int32_t count = VUbfGetFirstIterCount(buffer, sel);
    VItld *vtld = dp_value_tld(b);
    for (VUbfIteration *it = VUbfGetFirstIterData(buffer, sel); it; it = VUbfGetNextIterData(buffer, sel, it)) {
        bool changed = false;
        double sum = 0;
        int32_t lastPresent = -1;
        for (int32_t v = 0; v < n; v++) {
            r->cur[v] = dp_norm(it, v, 0, 0);
            // Missing values take no part in the sum. One that comes back differs from the stored
            // -1 and so triggers a redraw.
            if (r->cur[v] != -1) {
                changed |= r->cur[v] != r->prev[v];
                sum += r->cur[v];
            }
            r->prev[v] = r->cur[v];
        }
        // A sel of 2 forces the redraw even when no value has changed.
        if (changed || sel == 2) {
            const double *db = b->head.dataBox;
            // Any change of share moves the slices after it, so the whole box is cleared rather
            // than single slices.
            fmt_fill_rect(db[0], db[1], db[2], db[3], vd_dial_databack(b));
            struct Slice {
                int32_t start, sweep;
                double fraction;
            } slices[PI_MAXVARS];
            int32_t drawn[PI_MAXVARS], k = 0;
            // Which slices are drawn: every value present whose share is at
            // least half a percent; the last of them closes the circle.
            for (int32_t v = 0; v < n; v++) {
                if (r->cur[v] == -1)
                    continue;
                // Avoids dividing by zero when all the values present are zero: each then gets an
                // equal share, 0.25 with four variables.
                const double f = sum < 1 ? 1.0 / n : r->cur[v] / sum;
                slices[v].fraction = f;
                if (f < 0.005)
                    continue;
                drawn[k++] = v;
                lastPresent = v;
            }
            int32_t start = 0;
            const GRpoint c{r->centre[0], r->centre[1]};
            for (int32_t i = 0; i < k; i++) {
                const int32_t v = drawn[i];
                int32_t sweep = (int32_t)std::floor(slices[v].fraction * 360 + 0.5);
                // Rounded sweeps rarely add up to 360, so the last slice takes the rest. Seven
                // equal shares give six slices of 51 degrees and a last one of 54.
                if (v == lastPresent)
                    sweep = 360 - start;
                // Keeps earlier slices that were rounded up from running past the full circle.
                sweep = std::clamp(sweep, 0, 360 - start);
                slices[v].start = start;
                slices[v].sweep = sweep;
                const int32_t colour = dp_color(b, v, r->cur[v]);
                GRcolor(colour);
                VOgArc(&c, r->radius, start, sweep, 1, area, obscured);
                // The rim goes on after the fill, which would otherwise paint over it.
                pi_rim(r, start, sweep, colour, p);
                start += sweep;
            }
            // Labels wait until all slices are filled, so a neighbour's fill can't cover an outer
            // label.
            if (r->labels) {
                GRch_size(r->charSize, r->charSize);
                GRbackcolor(dp_back(b));
                GRcolor(vtld && vtld->color && !vtld->color->useDefault ? vtld->color->color : r->labelColor);
                for (int32_t i = 0; i < k; i++) {
                    const Slice &s = slices[drawn[i]];
                    char text[32];
                    std::snprintf(text, sizeof text, "%.1f%%", s.fraction * 100);
                    double tw = 0, th = 0;
                    GRtextsize(text, &tw, &th);
                    const double arc = std::round(s.sweep * r->rimPerDegree);
                    // Middle of the slice in radians, 57.295 being the degrees in one; the integer
                    // halving can lose half a degree.
                    const double angle = (s.start + s.sweep / 2) / 57.295;
                    // Text wider than the slice's arc goes outside the rim. At radius 74, a 40
                    // pixel text fits a 90 degree slice of 116 pixels but not a 20 degree one of
                    // 26.
                    const double rr = tw > arc ? r->outerLabel : r->innerLabel;
                    PieLabel l{{r->centre[0] + rr * std::cos(angle), r->centre[1] + rr * std::sin(angle)}, text};
                    VOgGenericDraw(pi_label_cb, &l, b->box, area, obscured);
                }
            }
        }
        // Runs for each iteration, even when the pie is unchanged, because the time still moves
        // on. The size is set back to 1 since the percentage labels may have changed it.
        if (r->timeLabels) {
            GRbackcolor(dp_back(b));
            GRch_size(1, 1);
            if (r->timePoint[0] != 0 || r->timePoint[1] != 0)
                dp_time_label(b, r->timePoint, count, r->timeLabels, r->labelColor, p);
        }
        count++;
    }
    b->head.iterCount = count;
    VUbfShift(buffer, sel, 0, 1);
    return 1;
}

// The record itself goes last, because the other steps read pointers stored in it.
void pi_cleanup(PieRecord *r)
{
    vd_dial_release(&r->base);
    if (r->timeLabels)
        VItldfree(r->timeLabels);
    VUfree(r);
}

// The variable exists so that its initialiser registers the formatter at program start.
[[maybe_unused]] const bool pi_registered = fmt_register("VDpie", &VDpie);

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDpie = VDpieFormatter;

VDformatter *VDpieFormatter(VDformatter *table)
{
    static VDformatter own;
    return fmt_methods(table, &own, VDformatter{nullptr, VDpieCleanup, nullptr, nullptr, VDpieQuery, VDpieSetup,
                                                VDpieDrContext, VDpieDrData, VDpieTakeData, VDpieMessage});
}

int32_t VDpieSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(pi_setup, dg) : 0; }

int32_t VDpieDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    return fmt_guard(pi_drcontext, dg, area, obscured, sel);
}

int32_t VDpieDrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    return fmt_guard(pi_drdata, dg, area, obscured, sel);
}

int32_t VDpieTakeData(QN_DATAGROUP *dg) { return fmt_guard(vd_dial_takedata, dg); }

int32_t VDpieQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out)
{
    return fmt_guard(vd_dial_query_msg, dg, flag, out, pi_routine, "Unknown query flag.");
}

int32_t VDpieMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

int32_t VDpieCleanup(void *record) { return fmt_cleanup(pi_cleanup, record); }

QN_END_DECLS
