/* The radial plots VDradial and VDne_radial: time runs counter-clockwise
 * round a disc in one sector per time step and each scalar variable's value
 * is the distance from the hub; VDradial erases the sector it draws into,
 * VDne_radial keeps every trace. With one slot each variable is a ring.
 * Queries 8 to 15 go to the radial pick services. */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "formatter_common.h"
#include "qn_clrthresh.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_lookup.h"
#include "qn_polar.h"
#include "qn_prim.h"
#include "qn_radial.h"
#include "qn_symbols.h"
#include "qn_ticks.h"

namespace {

// Plots scalar variables as traces round a hub, with two formatter types sharing one set of
// methods. Setup finds which type it serves, then stores its keep flag and the disc's geometry in
// the record. Drawing the context paints the disc, hub and value axis; drawing data adds one step
// per buffered iteration, joining each value to the point remembered from the step before. Queries
// reuse the same geometry, iteration count and last angle to map positions back to data, so they
// reflect the latest draw.
constexpr int32_t RA_MAXVARS = 10;
constexpr int32_t RA_MAXSLOTS = 360;

// What tells the two formatters apart; ra_setup looks the entry up and copies what drawing needs
// into the record.
struct RadialType {
    const char *name;
    VDbuilder *word;
    int32_t layout;
    int16_t keep;      // traces accumulate
};
const RadialType ra_types[] = {{"VDradial", &VDradial, 24, 0}, {"VDne_radial", &VDne_radial, 20, 1}};

// Shared by both types, so ra_setup writes the current type's name into it before each use.
VDlimits ra_limits = {"VDradial", 1, 1, RA_MAXVARS, VD_LIM_SAMEDIMS};

struct RadialRecord {
    // Must stay first, since ra_record casts the family's record pointer to this type.
    DialBase base;
    const char *routine;
    double centre[2];
    double timePoint[2];
    VItld *timeLabels;           // copy, or null
    // End point of each variable's trace, in pixels from the centre; prevAngle holds its angle in
    // degrees. Both are meaningful only while prev for that variable is not -1.
    double prevRadius[RA_MAXVARS];
    int32_t prevAngle[RA_MAXVARS];
    int16_t prev[RA_MAXVARS];
    // Angle of the latest step, in 0 to 359, which the pick queries need to tell new data from
    // old.
    int16_t lastStart;
    int16_t inner, radius, span;
    int16_t sectors;
    int16_t keep;
    int32_t frame;
};

RadialRecord *ra_record(QN_DATAGROUP *dg) { return reinterpret_cast<RadialRecord *>(vd_dial_record(dg)); }

int32_t ra_setup(QN_DATAGROUP *dg)
{
    const RadialType *type = fmt_type_of(dg, ra_types);
    if (!type)
        return 0;
    // The cap gives at most 359 sectors, so each one is at least a whole degree wide in the
    // integer arithmetic of ra_drdata.
    if (VGdgslots(dg) > RA_MAXSLOTS) {
        VEerrsignal(VE_SEVERE, 6, "Must have number of data samples less than or equal to 360.", type->name);
        return 0;
    }
    ra_limits.name = type->name;
    auto *r = reinterpret_cast<RadialRecord *>(vd_dial_alloc(dg, &ra_limits, sizeof(RadialRecord)));
    if (!r)
        return 0;
    DialBase *b = &r->base;
    r->routine = type->name;
    r->keep = type->keep;
    vd_dial_register(dg, b);
    vd_dial_head(b);
    vd_dial_buffer(dg, b);
    vd_dial_access(b);
    r->frame = b->head.dg->frColor;
    if (!vd_dial_layout(dg, b, type->layout, type->name))
        return 0;
    const double *db = b->head.dataBox;
    r->centre[0] = (db[0] + db[2]) / 2;
    r->centre[1] = (db[1] + db[3]) / 2;
    // The 3 pixels leave room for the edge circles drawn outside the radius. A 200 by 100 box
    // gives radius 47, inner 11 and span 36; the clamp keeps the result within int16_t.
    const double rad = std::round(std::min(db[2] - r->centre[0], db[3] - r->centre[1]) - 3);
    r->radius = (int16_t)std::clamp(rad, 0.0, 32767.0);
    r->inner = (int16_t)(r->radius / 4);
    r->span = (int16_t)(r->radius - r->inner);
    // A trace through N samples has N - 1 steps, so 10 slots give 9 sectors of 40 degrees and a
    // single slot gives 0.
    r->sectors = (int16_t)(std::max<int32_t>(b->head.ddg ? b->head.ddg->slots : 1, 1) - 1);
    // No variable has an earlier point yet, so its first value draws no line.
    for (int32_t v = 0; v < RA_MAXVARS; v++)
        r->prev[v] = -1;
    return 1;
}

// Arguments for the two axis callbacks below, which the generic draw call hands over as a single
// pointer.
struct AxisArg {
    VItld *tld;
    double origin[2];
    int32_t labels;
    GRpoint a, b;
};
void ra_axis_line_cb(void *arg)
{
    auto *x = static_cast<AxisArg *>(arg);
    GRmove(&x->a);
    GRvector(&x->b);
}
void ra_axis_cb(void *arg)
{
    auto *x = static_cast<AxisArg *>(arg);
    VXtlddraw(x->tld, x->origin, 2, 1, 3, x->labels, 0, -1, 0, -1, 1);
}

// Paints the static parts and may run repeatedly. Time point and time labels are fetched afresh
// each time, so the old label clone is freed before a new one is made.
int32_t ra_drcontext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    RadialRecord *r = ra_record(dg);
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_select(b);
    const DpPass p{area, obscured};
    VXldquery(b->layout, VX_LDQ_TIMEPOINT, r->timePoint);
    VXldSet(b->layout, 1, (int)VUbfGetFirstIterCount(VGdgdfbuffer(dg), sel), 0);
    dp_context(b, p);
    if (r->timeLabels) {
        VItldfree(r->timeLabels);
        r->timeLabels = nullptr;
    }
    if (dp_context_flags(b, V_CTX_TTICLABELS) && dp_time_tld(b))
        r->timeLabels = VItldclone(dp_time_tld(b));
    const int32_t d = vd_dial_databack(b);
    const double cx = r->centre[0], cy = r->centre[1];
    const GRpoint c{cx, cy};
    // The order makes the bevel: a light circle, a dark arc over its lower right from 225 through
    // 405 degrees, then a filled disc one pixel smaller that leaves just the edge visible.
    GRcolor(VXLighten(d));
    VOgCircle(&c, r->radius + 3, 0, area, obscured);
    GRcolor(VXDarken(d));
    VOgArc(&c, r->radius + 3, 225, 180, 0, area, obscured);
    GRcolor(d);
    VOgCircle(&c, r->radius + 2, 1, area, obscured);
    GRcolor(r->frame);
    // One pixel less than inner, so that a value of zero, drawn at inner, stays clear of the hub.
    dp_circle(cx, cy, r->inner - 1, 1, p);
    VItld *tld = dp_value_tld(b);
    if (dp_context_flags(b, V_CTX_VTICS) && tld && tld->td) {
        VItd *td = tld->td;
        double w = 0, h = 0;
        dp_space(&w, &h);
        // Matches the axis line drawn below, which runs from inner - 1 to radius + 1 and is
        // therefore span + 2 long.
        td->pixelLength = (int16_t)(r->span + 2);
        td->minTickGap = 4;
        // One and a half character heights between labels; a height of 12 gives 18.
        td->minLabelGap = (int16_t)(3 * h / 2);
        td->labelInterval = 0;
        td->flags &= ~1u;
        AxisArg x{tld, {cx - r->radius, cy + r->inner - 1}, dp_context_flags(b, V_CTX_VTICLABELS) ? 1 : 0,
                  {cx - r->radius, cy + r->radius + 1}, {cx - r->radius, cy + r->inner - 1}};
        VOgGenericDraw(ra_axis_line_cb, &x, b->box, area, obscured);
        // Runs after the new length and gaps are stored and before the ticks are drawn, so the
        // ticks follow this disc's size.
        VXtdsetup(td);
        VOgGenericDraw(ra_axis_cb, &x, b->box, area, obscured);
    }
    b->head.firstPass = 1;
    return 1;
}

// The distance from the centre of normalised value v.
int32_t ra_distance(const RadialRecord *r, int32_t v) { return v * r->span / 32767 + r->inner; }

// Handles each iteration in a fixed order: clear ahead, restore the hub, draw the new points, then
// the time label. Remembered points carry over between calls, so a trace continues across them.
int32_t ra_drdata(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    RadialRecord *r = ra_record(dg);
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_select(b);
    const DpPass p{area, obscured};
    const int32_t d = vd_dial_databack(b);
    GRbackcolor(d);
    const int32_t n = std::min(dp_nvars(b), RA_MAXVARS);
    const GRpoint c{r->centre[0], r->centre[1]};
    VUbf *buffer = VGdgdfbuffer(dg);
    int32_t count = VUbfGetFirstIterCount(buffer, sel);
    for (VUbfIteration *it = VUbfGetFirstIterData(buffer, sel); it; it = VUbfGetNextIterData(buffer, sel, it)) {
        GRcolor(d);
        // Stays at 360, a full turn, when there are fewer than two sectors to choose from.
        int32_t start = 360;
        if (r->sectors > 1) {
            // Turns the running count into a sector, starting over after the last one. Adding the
            // sector count before the second modulo keeps a count of 0 valid: with 9 sectors it
            // gives 8, while counts 1 and 10 both give 0.
            const int32_t index = (int32_t)(((int64_t)count - 1) % r->sectors + r->sectors) % r->sectors;
            // Multiplying before dividing keeps rounding from piling up, so neighbours share an
            // edge and the last sector ends at exactly 360. With 7 sectors the last runs from 308
            // to 360.
            start = index * 360 / r->sectors;
            const int32_t end = (index + 1) * 360 / r->sectors;
            if (!r->keep) {
                // Clears the sector ahead of the new point. The line drawn below crosses the
                // sector behind it, which the previous iteration cleared.
                VOgArc(&c, r->radius, start, end - start, 1, area, obscured);
                const GRpolar q0{(double)r->radius, (int16_t)start}, q1{(double)r->radius, (int16_t)end};
                // With a table length of 0 the pointer argument carries a plain colour instead of
                // a table, here the one from dp_back for the outer edge.
                VXcttplrvect(r->centre, &q0, 32767, &q1, 32767, reinterpret_cast<const VIctt *>(
                                                                     (intptr_t)dp_back(b)), 0);
            }
        } else if (!r->keep) {
            // With one sector or none, the whole disc is the area to clear.
            VOgCircle(&c, r->radius, 1, area, obscured);
        }
        // The clearing fill reaches the centre and wipes the hub, so the hub is drawn again.
        if (!r->keep) {
            GRcolor(r->frame);
            dp_circle(c.x, c.y, r->inner - 1, 1, p);
        }
        // Keeps the line moving forward across the zero angle: after 320, a start of 0 becomes
        // 360, so the line covers 40 degrees instead of running back through 320.
        const int32_t a = start <= r->prevAngle[0] ? start + 360 : start;
        for (int32_t v = 0; v < n; v++) {
            const int16_t s = dp_norm(it, v, 0, 0);
            if (s >= 0) {
                // Normalised 0 lands on inner and 32767 on radius. With inner 11 and span 36, a
                // value of 16384 gives 18 + 11 = 29.
                const int32_t dist = ra_distance(r, s);
                const VXdvd &dv = b->head.dvd[v];
                // The sectors test comes first because a positive count means setup found a ddg,
                // which the second test dereferences.
                if (r->sectors > 0 && b->head.ddg->slots > 1) {
                    // A missing value breaks the trace: the next value present only stores its
                    // position, and the line resumes from there.
                    if (r->prev[v] >= 0) {
                        const GRpolar q0{r->prevRadius[v], (int16_t)r->prevAngle[v]}, q1{(double)dist, (int16_t)a};
                        const VIctt *table =
                            dv.nctt > 0 ? dv.ctt : reinterpret_cast<const VIctt *>((intptr_t)dv.color);
                        // Both end values are passed along with the thresholds, so the colour can
                        // follow the value along the line; without thresholds the variable's own
                        // colour is used.
                        VXcttplrvect(r->centre, &q0, r->prev[v], &q1, s, table, dv.nctt);
                    }
                } else {
                    GRcolor(dp_color(b, v, s));
                    dp_circle(c.x, c.y, dist, 0, p);
                }
                r->prevRadius[v] = dist;
                // May be 360 or more here; the loop after the time label brings it back, so 360 is
                // stored as 0 and the next start of 40 counts as ahead.
                r->prevAngle[v] = a;
            }
            // Stored even when missing, so that -1 marks the remembered position as unusable.
            r->prev[v] = s;
        }
        if (r->timeLabels && (r->timePoint[0] != 0 || r->timePoint[1] != 0)) {
            GRbackcolor(dp_back(b));
            GRch_size(1, 1);
            dp_time_label(b, r->timePoint, count, r->timeLabels, r->frame, p);
            // Puts the disc's background back for the next iteration, since the time label needed
            // the surrounding one.
            GRbackcolor(d);
        }
        // Angles stay below 720 so that the wrap test keeps working.
        for (int32_t v = 0; v < n; v++)
            if (r->prevAngle[v] >= 360)
                r->prevAngle[v] -= 360;
        r->lastStart = (int16_t)(start % 360);
        count++;
        b->head.firstPass = 0;
    }
    b->head.iterCount = count;
    VUbfShift(buffer, sel, 0, 1);
    return 1;
}

// Tries the family's common queries first and sends the rest to the radial pick services. Those
// return 0 when their argument or output pointer is null.
int32_t ra_query(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out)
{
    RadialRecord *r = ra_record(dg);
    if (!r || !r->base.head.dg)
        return 0;
    const SAVED_DATA &h = r->base.head;
    // Called without an output to learn whether the flag is a common one; a negative answer means
    // it is not.
    const int32_t common = fmt_common_query(dg, h, flag, nullptr);
    if (common >= 0) {
        if (!out)
            return 1;
        // Answered here because the disc fills the whole data box, whatever the number of slots.
        // The added 1 counts both edge pixels, so 10 to 109 gives 100.
        if (flag == V_Q_SLOTSIZE) {
            auto *s = static_cast<double *>(out);
            s[0] = 1 + h.dataBox[2] - h.dataBox[0];
            s[1] = 1 + h.dataBox[3] - h.dataBox[1];
            return 1;
        }
        return fmt_common_query(dg, h, flag, out);
    }
    const double cx = r->centre[0], cy = r->centre[1];
    // The flag decides which of the two views of the argument is valid, and each case below reads
    // only its own.
    const auto *pt = reinterpret_cast<const VXqpoint *>(argument);
    const auto *pk = reinterpret_cast<const VXqpick *>(argument);
    QN_DATAGROUP *exp = h.dg;
    const int32_t count = h.iterCount;
    switch (flag) {
    case V_Q_SLOTAT:
        return pt && out ? VXgetradialslot(cx, cy, r->radius, r->inner, r->sectors, pt->x, pt->y,
                                           static_cast<int32_t *>(out))
                         : 0;
    case V_Q_VDPS:
        return pt && out ? VXgetradialvdps(exp, cx, cy, r->radius, r->inner, r->sectors, r->lastStart, 5, count,
                                           pt->x, pt->y, static_cast<VXpicklist *>(out))
                         : 0;
    case V_Q_VALUEAT:
        return pk && out ? VXgetradiallocval(exp, cx, cy, r->radius, r->inner, pk->x, pk->y, pk->pick, pk->word,
                                             static_cast<double *>(out))
                         : 0;
    case V_Q_SAMPLEAT:
        return pt && out ? VXgetradiallocsample(exp, count, r->sectors, r->lastStart, cx, cy, r->radius, r->inner,
                                                pt->x, pt->y, static_cast<double *>(out))
                         : 0;
    case V_Q_SAMPLE:
        return pt && out ? VXgetradialsample(exp, count, r->sectors, r->lastStart, cx, cy, pt->x, pt->y,
                                             static_cast<double *>(out))
                         : 0;
    case V_Q_VALUE:
        return pk && out ? VXgetradialvalue(exp, count, r->sectors, r->lastStart, pk->x, pk->y, pk->pick, pk->word,
                                            static_cast<double *>(out))
                         : 0;
    case V_Q_FLOOR:
        return pk && out ? VXgetradialfloor(exp, count, r->sectors, r->lastStart, pk->x, pk->y, pk->pick, pk->word,
                                            static_cast<double *>(out))
                         : 0;
    case V_Q_SECTORAT:
        return pt && out ? VXgetradialsector(cx, cy, r->radius, r->inner, r->sectors, pt->x, pt->y,
                                             static_cast<int32_t *>(out))
                         : 0;
    default:
        VEerrsignal(VE_WARNING, 4, "Unknown query flag.", "VDradial");
        return 0;
    }
}

// Frees the label clone and the family's parts before the record that points to them.
void ra_cleanup(RadialRecord *r)
{
    if (r->timeLabels)
        VItldfree(r->timeLabels);
    vd_dial_release(&r->base);
    VUfree(r);
}

[[maybe_unused]] const bool ra_registered = fmt_register(ra_types);

// Both formatters get the same methods; the difference between them is looked up again in
// ra_setup.
VDformatter *ra_fill(VDformatter *table, VDformatter *own)
{
    return fmt_methods(table, own,
                       VDformatter{nullptr, VDradialCleanup, nullptr, nullptr, VDradialQuery, VDradialSetup,
                                   VDradialDrContext, VDradialDrData, VDradialTakeData, VDradialMessage});
}

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDradial = VDradialFormatter;
VDbuilder VDne_radial = VDne_radialFormatter;

VDformatter *VDradialFormatter(VDformatter *table)
{
    static VDformatter own;
    return ra_fill(table, &own);
}

VDformatter *VDne_radialFormatter(VDformatter *table)
{
    // Each type keeps its own static table, so the two never share one.
    static VDformatter own;
    return ra_fill(table, &own);
}

// A null group is turned away with 0 before the guarded call; the draw and query entries below do
// the same.
int32_t VDradialSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(ra_setup, dg) : 0; }

int32_t VDradialDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    return dg ? fmt_guard(ra_drcontext, dg, area, obscured, sel) : 0;
}

int32_t VDradialDrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    return dg ? fmt_guard(ra_drdata, dg, area, obscured, sel) : 0;
}

int32_t VDradialTakeData(QN_DATAGROUP *dg) { return fmt_guard(vd_dial_takedata, dg); }

int32_t VDradialQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out)
{
    return dg ? fmt_guard(ra_query, dg, flag, argument, out) : 0;
}

// Accepts any message and does nothing with it.
int32_t VDradialMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

int32_t VDradialCleanup(void *record) { return fmt_cleanup(ra_cleanup, record); }

QN_END_DECLS
