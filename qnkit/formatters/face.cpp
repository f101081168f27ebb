/* The face graph VDface: one drawn face per element, each variable adding
 * eyes that grow with its value, brows that slant as it falls and a mouth
 * that bends from frown to smile, redrawn only when a value changed. */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "formatter_common.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_face.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_legend.h"
#include "qn_prim.h"
#include "qn_string.h"
#include "qnkit/core/core_internal.h"
#include "qn_symbols.h"
#include "qn_ticks.h"
#include "qn_utility.h"

namespace {

// The private record of one face group. DialBase must stay the first member, because the code
// casts between DialBase and FaceRecord pointers. The record starts zeroed, so a label size or
// descriptor that setup never fills reads as absent.
struct FaceRecord {
    DialBase base;
    int16_t radius;
    // Relative to the lower left corner of a slot, so one centre serves the whole grid once the
    // data box origin and slot offsets are added.
    double centre[2];
    double timePoint[2];       // x 0: no time label
    double labelOffset[2];
    double labelSize[2];       // width 0: no value labels
    VItld *timeLabels;
    VItld *valueLabels;
    // Variables run fastest, then i1, then i2. With 3 variables and 4 faces per row, variable 1 of
    // the face at i2 = 1, i1 = 2 is at (1 * 4 + 2) * 3 + 1 = 19.
    int16_t *last;             // per (element, variable), -1 at setup
    int16_t *current;
};

// Setup and drawing size and index every variable by the first variable's dimensions, so the
// same-dimensions flag has to stay.
VDlimits fc_limits = {"VDface", 32767, 32767, 5, VD_LIM_SAMEDIMS | VD_LIM_ONESLOT};
constexpr const char *fc_routine = "VDface";

FaceRecord *fc_record(QN_DATAGROUP *dg) { return reinterpret_cast<FaceRecord *>(vd_dial_record(dg)); }

// Once the record is registered, a failure must remove it through the group instead of freeing it
// here. The steps follow the dial skeleton's order: access needs the head filled, and slot sizes
// exist only after the layout.
int32_t fc_setup(QN_DATAGROUP *dg)
{
    auto *r = reinterpret_cast<FaceRecord *>(vd_dial_alloc(dg, &fc_limits, sizeof(FaceRecord)));
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_register(dg, b);
    vd_dial_head(b);
    vd_dial_buffer(dg, b);
    vd_dial_access(b);
    // Widened before multiplying, so the product is not formed in 32 bits.
    const int64_t m = (int64_t)dp_nvars(b) * dp_dim1(b) * dp_dim2(b);
    r->last = static_cast<int16_t *>(dp_array(m, sizeof(int16_t)));
    r->current = static_cast<int16_t *>(dp_array(m, sizeof(int16_t)));
    if (!r->last || !r->current)
        return fmt_remove(dg);
    // -1 means missing, so the first real value always differs from it. Zero would not do: it is a
    // valid normalised value and would pass for unchanged.
    VIshfill(r->last, (int32_t)std::max<int64_t>(m, 1), -1);
    VIshfill(r->current, (int32_t)std::max<int64_t>(m, 1), -1);
    // A layout that does not fit has already removed the record, so there is nothing left to undo.
    if (!vd_dial_layout(dg, b, 17, fc_routine))
        return 0;
    if (b->head.dg->context & V_CTX_TTICLABELS) {
        VXldquery(b->layout, VX_LDQ_TIMEPOINT, r->timePoint);
        r->timeLabels = dp_time_tld(b) ? VItldclone(dp_time_tld(b)) : nullptr;
    } else {
        r->timePoint[0] = 0;
    }
    const double sw = b->head.slotSize[0], sh = b->head.slotSize[1];
    // The face is centred and kept a pixel inside the shorter half: a slot of 100 x 80 gives
    // centre (50, 40) and radius 39.
    int32_t cx = (int32_t)std::trunc(sw / 2), cy = (int32_t)std::trunc(sh / 2);
    int32_t radius = std::min(cx, cy) - 1;
    double w, h;
    // Measured at character size 1, the size fc_drdata also sets; the two must agree or labels
    // outgrow the room reserved here.
    dp_space(&w, &h);
    if ((b->head.dg->context & V_CTX_VTICLABELS) && dp_value_tld(b)) {
        double size[2];
        VXticlsize(dp_value_tld(b), w, h, size);
        size[0] += 4;
        size[1] += 6;
        const int32_t L = (int32_t)std::trunc(dp_nvars(b) * size[1]);
        if (size[0] <= sw && sw >= 20 && sh >= size[1] + 20) {
            // Labels stack below the face, so it moves up and shrinks by half the stack. In the
            // 100 x 80 slot, two labels 16 high give L = 32, centre y 56 and radius 23; the face
            // then spans 33 to 79 and the labels sit centred at 25 and 9.
            cy += L >> 1;
            radius -= L >> 1;
            r->labelSize[0] = size[0];
            r->labelSize[1] = size[1];
            r->labelOffset[1] = size[1] / 2;
            // A clone, owned by the record and freed in fc_cleanup.
            r->valueLabels = VItldclone(dp_value_tld(b));
        } else {
            // The face is still worth showing: it goes on without labels.
            VEerrsignal(VE_WARNING, 15, "Graph too small: value labels not displayed.", fc_routine);
        }
    }
    // Also catches a label stack too tall for the slot, since the test above allows for one
    // label's height only.
    if (radius < 1) {
        VEerrsignal(VE_SEVERE, 15, "Graph too small to display.", fc_routine);
        return fmt_remove(dg);
    }
    r->radius = (int16_t)std::min(radius, 32767);
    r->centre[0] = cx;
    r->centre[1] = cy;
    return 1;
}

// Draws the blank faces only; the features come from fc_drdata. Setting firstPass tells it that
// the faces are fresh and need no repainting.
int32_t fc_drcontext(QN_DATAGROUP *dg, double *clip, double **obscured)
{
    FaceRecord *r = fc_record(dg);
    if (!r)
        return 0;
    DialBase *b = &r->base;
    DpPass p{clip, obscured};
    dp_context(b, p);
    const int32_t back = vd_dial_databack(b);
    for (int32_t i2 = 0; i2 < dp_dim2(b); i2++)
        for (int32_t i1 = 0; i1 < dp_dim1(b); i1++)
            dp_shade(b, b->head.dataBox[0] + r->centre[0] + i1 * b->head.slotSize[0],
                     b->head.dataBox[1] + r->centre[1] + i2 * b->head.slotSize[1], r->radius, back, p);
    b->head.firstPass = 1;
    return 1;
}

// Draws in the current colour. A missing value, s = -1, gives v just below 0: eyes of radius 0,
// level brows and a full frown.
void fc_features(FaceRecord *r, double x, double y, int32_t rad, int32_t s, const DpPass &p)
{
    DialBase *b = &r->base;
    const double v = s / 32767.0;
    const int32_t third = rad / 3;
    // Eyes.
    const int32_t eye = (int32_t)std::trunc(rad * v / 10);
    // With rad 40 the eye radius runs from 0 at s = 0 to 4 at s = 32767.
    dp_circle(x - third, y, eye, 0, p);
    dp_circle(x + third, y, eye, 0, p);
    // Brows: level from half the range up, slanting more steeply below.
    const int32_t bl = rad >> 3;
    const double yb = y + rad / 10;
    if (v < 0 || v > 0.5) {
        const double yl = yb + 2 * eye;
        const double xl = x - third - (rad >> 4), xr = x + third - bl / 2;
        dp_line(b, xl, yl, xl + bl, yl, p);
        dp_line(b, xr, yl, xr + bl, yl, p);
    } else {
        double dx, dy;
        // The angle falls from 35 degrees at v = 0 to 0 at v = 0.5. Both brows rise towards the
        // middle of the face, the right one mirroring the left.
        plrrct(bl, (int32_t)std::trunc(35 - v * 70), &dx, &dy);
        const double y2 = yb + rad / 10;
        dp_line(b, x - third - dx, y2 - dy, x - third + dx, y2 + dy, p);
        dp_line(b, x + third + dx, y2 - dy, x + third - dx, y2 + dy, p);
    }
    // Mouth: six points, the ends turned up by a positive bend.
    const double base = y - rad / 2;
    // With rad 40, v = 1 gives c = 5 and lifts 12, 5, 0, 0, 5, 12; v = 0 gives c = -5 and ends at
    // -13, since the shift rounds down.
    const int32_t c = (int32_t)std::trunc((v - 0.5) * (rad >> 2));
    const double lift[6] = {(double)(2 * c + (c >> 1)), (double)c, 0, 0, (double)c, (double)(2 * c + (c >> 1))};
    struct Mouth {
        GRpoint pts[6];
    } m;
    for (int i = 0; i < 6; i++)
        m.pts[i] = {(double)(x - rad / 2 + i * (rad / 5)), base + lift[i]};
    VOgGenericDraw([](void *a) { GRconcat_vector(static_cast<Mouth *>(a)->pts, 6); }, &m, b->box, p.clip,
                   p.obscured);
}

// For each iteration, redraws the faces with a changed value, or all of them when sel is 2.
int32_t fc_drdata(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel)
{
    FaceRecord *r = fc_record(dg);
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
        int16_t *last = r->last, *cur = r->current;
        // The value pointers advance in the inner loop's header, so they stay in step when an
        // unchanged face is skipped.
        for (int32_t i2 = 0; i2 < d2; i2++)
            for (int32_t i1 = 0; i1 < d1; i1++, last += n, cur += n) {
                const double X = b->head.dataBox[0] + r->centre[0] + i1 * b->head.slotSize[0];
                const double Y = b->head.dataBox[1] + r->centre[1] + i2 * b->head.slotSize[1];
                double lx = X + r->labelOffset[0], ly = Y - r->radius - r->labelOffset[1];
                bool changed = false;
                for (int32_t k = 0; k < n; k++) {
                    cur[k] = dp_norm(it, k, i2, i1);
                    // A value going missing does not by itself trigger a redraw: from {100, 200}
                    // to {-1, 200} the old features stay.
                    changed |= cur[k] != -1 && cur[k] != last[k];
                }
                if (!changed && sel != 2)
                    continue;
                // Repainting the face erases the previous features, so all variables must be drawn
                // again, not just the changed one.
                if (!b->head.firstPass)
                    dp_shade(b, X, Y, r->radius, dp_back(b), p);
                for (int32_t k = 0; k < n; k++) {
                    const int32_t s = cur[k];
                    GRcolor(dp_color(b, k, s));
                    fc_features(r, X, Y, r->radius, s, p);
                    // A missing value takes no label row; the next label moves up into its place.
                    if (r->labelSize[0] > 0 && s != -1) {
                        dp_label(b, lx, ly, dp_raw(it, k, i2, i1), r->valueLabels, 10, p);
                        ly -= r->labelSize[1];
                    }
                    // Stores -1 too, so a value that returns after being drawn as missing counts
                    // as changed.
                    last[k] = (int16_t)s;
                }
            }
        if (r->timePoint[0] != 0)
            dp_time_label(b, r->timePoint, b->head.iterCount, r->timeLabels, dp_frame(b), p);
        b->head.iterCount++;
        b->head.firstPass = 0;
    }
    VUbfShift(buffer, sel, 0, 1);
    return 1;
}

// Also handles a record that setup left half built, hence the tests for null. The record goes
// last, after its own fields and the shared base.
void fc_cleanup(FaceRecord *r)
{
    if (r->timeLabels)
        VItldfree(r->timeLabels);
    if (r->valueLabels)
        VItldfree(r->valueLabels);
    r->timeLabels = r->valueLabels = nullptr;
    dp_free(r->last);
    dp_free(r->current);
    vd_dial_release(&r->base);
    VUfree(r);
}

[[maybe_unused]] const bool fc_registered = fmt_register("VDface", &VDface);

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDface = VDfaceFormatter;

VDformatter *VDfaceFormatter(VDformatter *table)
{
    static VDformatter own;
    return fmt_methods(table, &own, VDformatter{nullptr, VDfaceCleanup, nullptr, nullptr, VDfaceQuery, VDfaceSetup,
                                                VDfaceDrContext, VDfaceDrData, VDfaceTakeData, VDfaceMessage});
}

int32_t VDfaceSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(fc_setup, dg) : 0; }

// The selector is ignored, so each call draws the context anew.
int32_t VDfaceDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t)
{
    return fmt_guard(fc_drcontext, dg, clip, obscured);
}

int32_t VDfaceDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel)
{
    return fmt_guard(fc_drdata, dg, clip, obscured, sel);
}

int32_t VDfaceTakeData(QN_DATAGROUP *dg)
{
    FaceRecord *r = fc_record(dg);
    return r ? fmt_takedata(dg, &r->base) : 0;
}

int32_t VDfaceQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out)
{
    return fmt_guard(vd_dial_query, dg, flag, out, fc_routine);
}

int32_t VDfaceMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

int32_t VDfaceCleanup(void *record) { return fmt_cleanup(fc_cleanup, record); }

// Draws one variable's features at any centre and radius, in the current colour. The record must
// be a FaceRecord, since its drawing box is used; exceptions stop here.
void VDfaceDrawFeatures(void *record, const double *centre, int32_t r, int32_t s, double *clip, double **obscured)
{
    if (!record || !centre)
        return;
    try {
        fc_features(static_cast<FaceRecord *>(record), centre[0], centre[1], r, s, DpPass{clip, obscured});
    } catch (...) {
    }
}

QN_END_DECLS
