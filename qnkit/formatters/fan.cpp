/* The fan graph VDfan: one or two variables as filled sectors of a round
 * face, clockwise from 3 o'clock, the full range being the full circle;
 * the second variable's sector lies inside the first. A face is redrawn
 * only when a value changed; with one variable only the changed part of
 * the sector is painted. Built on the dial skeleton and the shared
 * round-dial parts. */
#include <algorithm>
#include <cmath>

#include "formatter_common.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_fan.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_prim.h"
#include "qn_string.h"
#include "qn_ticks.h"
#include "qnkit/core/core_internal.h"

namespace {

// Paints a grid of round faces, one per matrix element, whose filled sectors show the normalised
// values. Setup sizes the face, decides whether value labels fit below it and allocates the
// per-cell arrays. The data pass normalises an iteration into current, compares it with last and
// hands changed faces to fn_face, which paints and then updates last. With a single variable
// endAngles also remembers where each sector ended, so that only the difference needs painting.
// The context pass wipes the data box and sets firstPass, which switches fn_face back to whole
// discs.
struct FanRecord {
    DialBase base;
    int16_t radius;
    double centre[2];
    double timePoint[2];
    double timeExtent[2];      // width 0: no time label
    VItld *timeLabels;
    VItld **valueLabels;       // one per variable
    int32_t textHeight, textWidth;
    int16_t labels;
    int16_t lineHeight;
    uint16_t single;
    // Start angle of the painted sector per cell, in degrees; allocated for one variable only, so
    // reads must test single first.
    int16_t *endAngles;        // single variable only
    int16_t *last;             // per (element, variable), -1 at setup
    int16_t *current;
};

VDlimits fn_limits = {"VDfan", 32767, 32767, 2, VD_LIM_SAMEDIMS | VD_LIM_ONESLOT};
constexpr const char *fn_routine = "VDfan";

FanRecord *fn_record(QN_DATAGROUP *dg) { return reinterpret_cast<FanRecord *>(vd_dial_record(dg)); }

int32_t fn_setup(QN_DATAGROUP *dg)
{
    auto *r = reinterpret_cast<FanRecord *>(vd_dial_alloc(dg, &fn_limits, sizeof(FanRecord)));
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_head(b);
    vd_dial_register(dg, b);
    vd_dial_buffer(dg, b);
    vd_dial_access(b);
    if (!vd_dial_layout(dg, b, 18, fn_routine))
        return 0;
    const int32_t n = dp_nvars(b);
    const int64_t m = (int64_t)dp_dim1(b) * dp_dim2(b) * n;
    // With one variable m equals the number of cells, so endAngles can be indexed by cell alone.
    r->single = n == 1;
    if (r->single && !(r->endAngles = static_cast<int16_t *>(dp_array(m, sizeof(int16_t)))))
        return fmt_remove(dg);
    r->last = static_cast<int16_t *>(dp_array(m, sizeof(int16_t)));
    r->current = static_cast<int16_t *>(dp_array(m, sizeof(int16_t)));
    if (!r->last || !r->current)
        return fmt_remove(dg);
    // No valid normalised value is -1, so the first valid value of a cell counts as a change.
    VIshfill(r->last, (int32_t)std::max<int64_t>(m, 1), -1);
    VIshfill(r->current, (int32_t)std::max<int64_t>(m, 1), -1);
    if ((b->head.dg->context & V_CTX_TTICLABELS) && dp_time_tld(b)) {
        VXldquery(b->layout, VX_LDQ_TIMEPOINT, r->timePoint);
        VXldquery(b->layout, VX_LDQ_TICEXTENT, r->timeExtent);
        // The clone belongs to this record and is freed in fn_cleanup.
        r->timeLabels = VItldclone(dp_time_tld(b));
    } else {
        r->timeExtent[0] = 0;
    }
    const double sw = b->head.slotSize[0], sh = b->head.slotSize[1];
    r->centre[0] = sw / 2;
    r->centre[1] = sh / 2;
    double radius = std::trunc(std::min(r->centre[0], r->centre[1]) - 1);
    double w, h;
    dp_space(&w, &h);
    r->textWidth = (int32_t)w;
    r->textHeight = (int32_t)h;
    r->lineHeight = (int16_t)r->textHeight;
    // Each further variable's sector is one text line smaller in radius, so the face needs at
    // least n lines. With lines of 14 and two variables a radius below 28 is refused.
    if ((double)r->lineHeight * n > radius) {
        VEerrsignal(VE_SEVERE, 15, "Graph too small to display.", fn_routine);
        return fmt_remove(dg);
    }
    r->radius = (int16_t)std::min(radius, 32767.0);
    // Labels stay off until the tests below have shown that they fit; each earlier return leaves
    // the plain centred face in force.
    r->labels = 0;
    if (!(b->head.dg->context & V_CTX_VTICLABELS))
        return 1;
    double extent[2] = {0, 0};
    VXticmaxlsize(b->head.dg->first, r->textWidth, r->textHeight, extent);
    if (r->lineHeight * 2 * (n + 1) <= sh && r->textWidth + extent[0] <= sw) {
        // The centre moves up by half of n + 1 text lines, which frees that many lines below the
        // face. With sh = 200, lines of 14 and n = 2, cy is 121 and the radius 78 if the slot is
        // wide enough; the face then ends at 43, and the labels start at 41 and 27.
        const double cy = ((n + 1) * r->lineHeight + sh) / 2;
        const double rad = std::trunc(std::min(r->centre[0], sh - cy) - 1);
        // The smaller face has to pass the same minimum as before; if it does not, centre and
        // radius keep their unlabelled values.
        if (rad >= (double)r->lineHeight * n) {
            r->labels = 1;
            r->centre[1] = cy;
            r->radius = (int16_t)std::min(rad, 32767.0);
            r->valueLabels = VXtldamake(b->head.dg);
            return 1;
        }
    }
    // The fan is still worth showing: it goes on without value labels.
    VEerrsignal(VE_WARNING, 15, "Graph too small: value labels not displayed.", fn_routine);
    return 1;
}

int32_t fn_drcontext(QN_DATAGROUP *dg, double *clip, double **obscured)
{
    FanRecord *r = fn_record(dg);
    if (!r)
        return 0;
    DialBase *b = &r->base;
    dp_context(b, DpPass{clip, obscured});
    GRcolor(dp_frame(b));
    GRpoint d1{b->head.dataBox[0], b->head.dataBox[1]}, d2{b->head.dataBox[2], b->head.dataBox[3]};
    VOgRect(&d1, &d2, clip, obscured);
    b->head.firstPass = 1;
    return 1;
}

void fn_sector(double x, double y, int32_t radius, int32_t start, int32_t sweep, const DpPass &p)
{
    // Radii arrive here already reduced by the rim or by inner lines, so one that is used up draws
    // nothing.
    if (radius <= 0)
        return;
    GRpoint c{x, y};
    VOgArc(&c, radius, start, sweep, 1, p.clip, p.obscured);
}

// Draws one face's sectors at centre (X, Y) from the current values.
void fn_face(FanRecord *r, VUbfIteration *it, int32_t i2, int32_t i1, double X, double Y, int32_t cell,
             const DpPass &p)
{
    DialBase *b = &r->base;
    const int32_t n = dp_nvars(b);
    double lx = X, ly = Y - r->radius - 2;
    int32_t rad = r->radius;
    int16_t *last = r->last + (int64_t)cell * n, *cur = r->current + (int64_t)cell * n;
    for (int32_t k = 0; k < n; k++) {
        const int32_t s = cur[k];
        // Angles count anticlockwise from 3 o'clock, so a filled sector starts at 360 and sweeps
        // by the negative a - 360. The value 0 gives a = 360, an empty sector; 8192 gives 270;
        // 32767 gives 0, the full circle. The added 180 makes 16383 come out at exactly 180. A
        // missing value is treated as empty.
        const int32_t a = s == -1 ? 360 : 360 - (s * 360 + 180) / 32767;
        const int32_t e = r->single ? r->endAngles[cell] : 0;
        // Background is painted once per face, before the first sector, since a later fill would
        // cover sectors already drawn.
        if (k == 0) {
            GRcolor(dp_back(b));
            if (b->head.firstPass) {
                dp_shade(b, X, Y, rad, dp_back(b), p);
            } else if (!r->single) {
                // With two variables the rest of the disc, from a down to 0, is cleared, and the
                // sectors are painted whole.
                fn_sector(X, Y, rad, a, -a, p);
            } else if (e < a) {
                // The sector has shrunk, so the freed part is cleared with an overlap of up to 5
                // degrees, cut short so the start is not negative. Going from e = 180 to a = 270
                // clears 175 to 270.
                const int32_t w = std::min(e, 5);
                fn_sector(X, Y, rad, e - w, a - e + w, p);
            }
        }
        const int32_t colour = dp_color(b, k, s);
        GRcolor(colour);
        if (!r->single || b->head.firstPass) {
            // The colour stops 2 pixels short of the background disc and so leaves a rim.
            fn_sector(X, Y, rad - 2, 360, a - 360, p);
        } else {
            // Needs the previous value, so last is updated only further down. In an unchanged
            // colour a grown sector gets just the added part: e = 270 and a = 180 paint 90
            // degrees. A shrunk one gets at most 10 degrees at its new edge, mending what the
            // clearing overlapped. A new colour repaints the whole sector.
            const bool same = colour == dp_color(b, k, last[k]);
            if (e < a)
                same ? fn_sector(X, Y, rad - 2, a, std::min(360 - a, 10), p) : fn_sector(X, Y, rad - 2, 360, a - 360, p);
            else if (a < e)
                same ? fn_sector(X, Y, rad - 2, e, a - e, p) : fn_sector(X, Y, rad - 2, 360, a - 360, p);
        }
        if (r->single)
            r->endAngles[cell] = (int16_t)a;
        last[k] = (int16_t)s;
        if (r->labels) {
            if (s != -1 && r->valueLabels)
                dp_label(b, lx, ly, dp_raw(it, k, i2, i1), r->valueLabels[k], 6, p);
            // The line is used up even when the value is missing, so the other variable's label
            // keeps its place.
            ly -= r->lineHeight;
        }
        // The next sector lies on top of this one, which is why the outer variable is painted
        // first.
        rad -= r->lineHeight;
    }
}

int32_t fn_drdata(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel)
{
    FanRecord *r = fn_record(dg);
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
        int32_t cell = 0;
        for (int32_t i2 = 0; i2 < d2; i2++)
            for (int32_t i1 = 0; i1 < d1; i1++, cell++) {
                const double X = b->head.dataBox[0] + r->centre[0] + i1 * b->head.slotSize[0];
                const double Y = b->head.dataBox[1] + r->centre[1] + i2 * b->head.slotSize[1];
                bool changed = false;
                int16_t *last = r->last + (int64_t)cell * n, *cur = r->current + (int64_t)cell * n;
                for (int32_t k = 0; k < n; k++) {
                    // Both arrays hold the n variables of a cell side by side, and all of them are
                    // read before the decision, as fn_face draws from current.
                    cur[k] = dp_norm(it, k, i2, i1);
                    changed |= cur[k] != -1 && cur[k] != last[k];
                }
                // A value that goes missing is no change by itself, so the old face stays. A sel
                // of 2 paints every face regardless.
                if (changed || sel == 2)
                    fn_face(r, it, i2, i1, X, Y, cell, p);
            }
        if (r->timeExtent[0] != 0)
            dp_time_label(b, r->timePoint, b->head.iterCount, r->timeLabels, dp_frame(b), p);
        b->head.iterCount++;
        // Cleared only after the whole grid, so that all faces painted in the first iteration
        // start from a full disc.
        b->head.firstPass = 0;
    }
    VUbfShift(buffer, sel, 0, 1);
    return 1;
}

void fn_cleanup(FanRecord *r)
{
    if (r->timeLabels)
        VItldfree(r->timeLabels);
    r->timeLabels = nullptr;
    // The number of labels to free comes from the base, so this must happen before
    // vd_dial_release.
    if (r->valueLabels)
        VXtldafree(r->valueLabels, dp_nvars(&r->base));
    r->valueLabels = nullptr;
    dp_free(r->endAngles);
    dp_free(r->last);
    dp_free(r->current);
    vd_dial_release(&r->base);
    VUfree(r);
}

[[maybe_unused]] const bool fn_registered = fmt_register("VDfan", &VDfan);

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDfan = VDfanFormatter;

VDformatter *VDfanFormatter(VDformatter *table)
{
    static VDformatter own;
    return fmt_methods(table, &own, VDformatter{nullptr, VDfanCleanup, nullptr, nullptr, VDfanQuery, VDfanSetup,
                                                VDfanDrContext, VDfanDrData, VDfanTakeData, VDfanMessage});
}

int32_t VDfanSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(fn_setup, dg) : 0; }

int32_t VDfanDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t)
{
    return fmt_guard(fn_drcontext, dg, clip, obscured);
}

int32_t VDfanDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel)
{
    return fmt_guard(fn_drdata, dg, clip, obscured, sel);
}

int32_t VDfanTakeData(QN_DATAGROUP *dg)
{
    FanRecord *r = fn_record(dg);
    return r ? fmt_takedata(dg, &r->base) : 0;
}

int32_t VDfanQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out)
{
    // The base holds everything a query can ask for, so the shared dial query serves without code
    // of its own.
    return fmt_guard(vd_dial_query, dg, flag, out, fn_routine);
}

int32_t VDfanMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

int32_t VDfanCleanup(void *record) { return fmt_cleanup(fn_cleanup, record); }

QN_END_DECLS
