/* The rotary knob VDknob: one knob per element of a single variable, a
 * pointer groove turning over 270 degrees from 225 degrees (range low)
 * clockwise to -45 degrees (range high), scale marks outside the body and
 * a value label below. Built on the dial skeleton and the shared round-dial
 * parts (formatter_common.h). */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "formatter_common.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_knob.h"
#include "qn_logdev.h"
#include "qn_prim.h"
#include "qn_ticks.h"
#include "qn_utility.h"
#include "qnkit/core/core_internal.h"

namespace {

// Lays out, draws and updates a grid of dials whose state lives in one record attached to the data
// group. Setup sizes everything once: label room is taken first, then the tick ring, and what
// remains becomes the body radius and pointer length, with failure if the pointer is too short.
// The context pass paints bodies and marks and raises firstPass. The data pass then draws a
// pointer per variable and remembers its ends, so that the next iteration can erase it before
// drawing the new one. Cleanup releases what the record owns.
struct KnobRecord {
    // Must stay the first member: kn_record and kn_setup cast between the dial's record pointer
    // and KnobRecord.
    DialBase base;
    uint32_t context;          // requested context & 0xA000
    // Borrowed from the variable, so kn_cleanup does not free it, and setup writes its spacing
    // fields in place.
    VItd *ticks;               // the variable's value tick descriptor, when marks are shown
    uint8_t monochrome;
    int32_t radius;
    int32_t tickLength;
    int16_t pointerLength;     // radius - hub - 2
    // Offset of the knob's centre from its slot's corner, not a screen position; kn_cell_x and
    // kn_cell_y add the rest.
    double centre[2];
    double *inner, *outer;     // 2 doubles per (variable, element)
    double labelOffset[2];
    double labelSize[2];       // width 0: no value labels
    // A clone owned by this record, made only when the labels fit, and freed in kn_cleanup.
    VItld *valueLabels;
    int16_t hub;
    int16_t black;
};

VDlimits kn_limits = {"VDknob", 32767, 32767, 1, 0};
constexpr const char *kn_routine = "VDknob";

KnobRecord *kn_record(QN_DATAGROUP *dg) { return reinterpret_cast<KnobRecord *>(vd_dial_record(dg)); }

int32_t kn_setup(QN_DATAGROUP *dg)
{
    auto *r = reinterpret_cast<KnobRecord *>(vd_dial_alloc(dg, &kn_limits, sizeof(KnobRecord)));
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_register(dg, b);
    vd_dial_head(b);
    // The first factor is widened so that the whole product is computed in 64 bits. With 2
    // variables on a 3 by 4 grid m is 24, and each array holds 48 doubles.
    const int64_t m = (int64_t)dp_nvars(b) * dp_dim1(b) * dp_dim2(b);
    r->inner = static_cast<double *>(dp_array(2 * m, sizeof(double)));
    r->outer = static_cast<double *>(dp_array(2 * m, sizeof(double)));
    // The record is already registered with the group here, so this failure goes through
    // fmt_remove instead of a plain return.
    if (!r->inner || !r->outer)
        return fmt_remove(dg);
    int depth = 0;
    GRdepth(&depth);
    r->monochrome = depth == 1;
    vd_dial_buffer(dg, b);
    vd_dial_access(b);
    r->context = dp_context_flags(b, V_CTX_VTICS | V_CTX_VTICLABELS);
    b->head.dg->context &= ~V_CTX_TTICLABELS;
    if (!vd_dial_layout(dg, b, 15, kn_routine))
        return 0;
    r->black = (int16_t)VUrgbtoindex(b->head.dg->device, 0, 0, 0);
    const double sw = b->head.slotSize[0], sh = b->head.slotSize[1];
    r->centre[0] = sw / 2;
    r->centre[1] = sh / 2;
    double w, h;
    dp_space(&w, &h);
    VItld *tld = dp_value_tld(b);
    if ((r->context & V_CTX_VTICLABELS) && tld) {
        double size[2] = {0, 0};
        VXticmaxlsize(b->head.dg->first, w, h, size);
        size[0] += 4;
        size[1] += 2;
        const int32_t n = dp_nvars(b);
        // Raises the centre to leave room below for the label lines. One and two variables both
        // raise it by half a label height, three by a whole one.
        r->centre[1] += n == 1 ? size[1] / 2 : (n - 1) * size[1] / 2;
        // labelSize is set only if a label fits the slot's width and at least 3 units stay above
        // the centre. Otherwise its width does not get set here, and kn_drdata takes a width of 0
        // as no labels.
        if (size[0] <= sw && r->centre[1] + 3 <= sh) {
            r->labelSize[0] = size[0];
            r->labelSize[1] = size[1];
            r->valueLabels = VItldclone(tld);
        }
    }
    // The nearer of the side and top edges limits the body, less one unit. A 100 by 100 slot
    // without labels has its centre at 50, 50 and gives 49.
    double radius = std::trunc(std::min(r->centre[0], sh - r->centre[1]) - 1);
    r->centre[1] = std::max(r->centre[1], (sh - radius) / 2);
    if ((r->context & V_CTX_VTICS) && dp_value_td(b)) {
        const double small = std::min(sw, sh);
        if (tld && tld->font) {
            double ext[2];
            VXticlsize(tld, w, h, ext);
            // Marks are a full label height long only if ten of them fit the slot's shorter side,
            // else half. A height of 12 in a 100 slot gives 6, and the next line cuts a radius of
            // 49 to 34.
            r->tickLength = (int32_t)(ext[1] * 10 <= small ? std::trunc(ext[1]) : std::trunc(ext[1] / 2));
            radius = std::trunc(radius - (ext[1] + 3));
        } else {
            const int32_t hh = (int32_t)h;
            r->tickLength = hh * 10 <= small ? hh : hh / 2;
            radius -= hh + 3;
        }
        r->ticks = dp_value_td(b);
        // The scale's length along its arc: 4.71239 is 270 degrees in radians, and radius + 4 is
        // where kn_drcontext places the marks. A radius of 34 gives 38 * 4.71239, cut to 179.
        // Change the 4 in both places together.
        r->ticks->pixelLength = (int16_t)std::clamp(std::trunc((radius + 4) * 4.71239), 0.0, 32767.0);
        r->ticks->minTickGap = 5;
        r->ticks->minLabelGap = (int16_t)std::clamp(2 * r->tickLength, 0, 32767);
        r->ticks->labelInterval = 0;
        // Runs last because it must see the length and gaps assigned above.
        VXtdsetup(r->ticks);
    }
    // Clamped before the cast, since converting an out-of-range double to an integer is undefined.
    r->radius = (int32_t)std::clamp(radius, -32768.0, 32767.0);
    r->hub = (int16_t)(r->radius / 6);
    r->pointerLength = (int16_t)(r->radius - r->hub - 2);
    // A radius of 34 gives a hub of 5 and a pointer of 27. The smallest radius that passes is 5,
    // with hub 0 and pointer 3; a radius of 4 leaves 2, and setup fails.
    if (r->pointerLength >= 3)
        return 1;
    return fmt_remove(dg);
}

double kn_cell_x(const KnobRecord *r, int32_t i1) { return r->base.head.dataBox[0] + r->centre[0] + i1 * r->base.head.slotSize[0]; }
double kn_cell_y(const KnobRecord *r, int32_t i2) { return r->base.head.dataBox[1] + r->centre[1] + i2 * r->base.head.slotSize[1]; }

int32_t kn_drcontext(QN_DATAGROUP *dg, double *clip, double **obscured)
{
    KnobRecord *r = kn_record(dg);
    if (!r)
        return 0;
    DialBase *b = &r->base;
    DpPass p{clip, obscured};
    dp_context(b, p);
    GRcolor(dp_frame(b));
    for (int32_t i2 = 0; i2 < dp_dim2(b); i2++)
        for (int32_t i1 = 0; i1 < dp_dim1(b); i1++) {
            const double X = kn_cell_x(r, i1), Y = kn_cell_y(r, i2);
            dp_shade(b, X, Y, r->radius, vd_dial_databack(b), p);
            GRcolor(dp_color(b, 0, 0));
            dp_circle(X, Y, r->pointerLength, 1, p);
            if ((r->context & V_CTX_VTICS) && r->ticks) {
                GRcolor(r->black);
                dp_arctics(b, 225, r->radius + 4, X, Y, 1, 0, r->tickLength, r->ticks, p);
            }
        }
    // Tells the next kn_drdata that no old pointer is on the screen, so it erases nothing in its
    // first iteration.
    b->head.firstPass = 1;
    return 1;
}

int32_t kn_drdata(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel)
{
    KnobRecord *r = kn_record(dg);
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
        // Both cursors restart for each iteration and step once per variable, so an entry's place
        // depends on the loop order: rows, then columns, then variables.
        double *inner = r->inner, *outer = r->outer;
        for (int32_t i2 = 0; i2 < d2; i2++)
            for (int32_t i1 = 0; i1 < d1; i1++) {
                const double X = kn_cell_x(r, i1), Y = kn_cell_y(r, i2);
                // pointerLength + hub is radius - 2, so the first label starts one label height
                // below that point.
                double lx = X + r->labelOffset[0], ly = Y - (r->pointerLength + r->hub + r->labelSize[1]);
                for (int32_t v = 0; v < n; v++, inner += 2, outer += 2) {
                    const int32_t s = dp_norm(it, v, i2, i1);
                    // A normalised 0 gives 225, 16384 gives 225 - 135 = 90 (straight up) and 32767
                    // gives 225 - 270 = -45. A missing value (-1) rests at the low end.
                    const int32_t angle = s == -1 ? 225 : 225 - (s * 270 + 135) / 32767;
                    double ox, oy, ix, iy;
                    plrrct(r->pointerLength, angle, &ox, &oy);
                    // The groove runs from half the pointer length to its full length, leaving the
                    // middle of the disc plain.
                    plrrct(r->pointerLength >> 1, angle, &ix, &iy);
                    // Exact comparison works because both ends come from the same whole-degree
                    // calculation; an unmoved pointer needs no erasing.
                    if (!b->head.firstPass && (ox != outer[0] || oy != outer[1])) {
                        if (!dp_has_thresholds(b, v)) {
                            GRcolor(dp_color(b, v, 0));
                            // With one fixed body colour it is enough to redraw the old groove in
                            // that colour; a one-bit display repaints the disc instead.
                            if (!r->monochrome)
                                dp_hand(b, X, Y, inner[0], inner[1], outer[0], outer[1], p);
                            else
                                dp_circle(X, Y, r->pointerLength, 1, p);
                        } else {
                            // With thresholds the body colour follows the value, so the whole disc
                            // is repainted.
                            GRcolor(dp_color(b, v, s));
                            dp_circle(X, Y, r->pointerLength, 1, p);
                        }
                    }
                    GRcolor(dp_back(b));
                    dp_hand(b, X, Y, ix, iy, ox, oy, p);
                    if (r->labelSize[0] > 0) {
                        if (s != -1) {
                            GRcolor(dp_color(b, v, s));
                            dp_label(b, lx, ly, dp_raw(it, v, i2, i1), r->valueLabels, 10, p);
                        }
                        // Steps down even when the value is missing, so the other variables keep
                        // their own label lines.
                        ly -= r->labelSize[1];
                    }
                    // Kept as offsets from the knob's centre, for the erase in the next iteration
                    // or the next call.
                    outer[0] = ox, outer[1] = oy, inner[0] = ix, inner[1] = iy;
                }
            }
        b->head.iterCount++;
        b->head.firstPass = 0;
    }
    VUbfShift(buffer, sel, 0, 1);
    return 1;
}

void kn_cleanup(KnobRecord *r)
{
    if (r->valueLabels)
        VItldfree(r->valueLabels);
    r->valueLabels = nullptr;
    dp_free(r->inner);
    dp_free(r->outer);
    // The base is embedded in the record, so it has to be released before the record's memory is
    // freed.
    vd_dial_release(&r->base);
    VUfree(r);
}

[[maybe_unused]] const bool kn_registered = fmt_register("VDknob", &VDknob);

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDknob = VDknobFormatter;

VDformatter *VDknobFormatter(VDformatter *table)
{
    static VDformatter own;
    // The methods are given by position, so their order must match the members of VDformatter.
    return fmt_methods(table, &own, VDformatter{nullptr, VDknobCleanup, nullptr, nullptr, VDknobQuery, VDknobSetup,
                                                VDknobDrContext, VDknobDrData, VDknobTakeData, VDknobMessage});
}

int32_t VDknobSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(kn_setup, dg) : 0; }

int32_t VDknobDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t)
{
    return fmt_guard(kn_drcontext, dg, clip, obscured);
}

int32_t VDknobDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel)
{
    return fmt_guard(kn_drdata, dg, clip, obscured, sel);
}

int32_t VDknobTakeData(QN_DATAGROUP *dg)
{
    KnobRecord *r = kn_record(dg);
    return r ? fmt_takedata(dg, &r->base) : 0;
}

int32_t VDknobQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out)
{
    return fmt_guard(vd_dial_query, dg, flag, out, kn_routine);
}

int32_t VDknobMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

int32_t VDknobCleanup(void *record) { return fmt_cleanup(kn_cleanup, record); }

QN_END_DECLS
