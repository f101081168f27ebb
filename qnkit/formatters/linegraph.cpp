/* The line family of display formatters: polylines, staircases, stacked
 * filled bands and stacked bands over one range, one point per time slot
 * joined to the previous slot's point, in sweep, page or partial-scroll
 * mode. The slot machinery is the bar family's (slots.cpp); the data group's
 * dispatch calls the methods, which draw through VOgGenericDraw with the
 * colour-threshold routines and answer queries with the lookups and pick
 * lists of the graph layer. */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "formatter_common.h"
#include "qn_axis.h"
#include "qn_clrthresh.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_grclip.h"
#include "qn_guard.h"
#include "qn_histbuf.h"
#include "qn_layout.h"
#include "qn_legend.h"
#include "qn_linegraph.h"
#include "qn_lookup.h"
#include "qn_memory.h"
#include "qn_picklist.h"
#include "qn_prim.h"
#include "qn_ticks.h"
#include "qn_vardesc.h"
#include "qnkit/core/core_internal.h"
#include "slots_internal.h"

namespace {

// Layout codes of the four types; setup keeps one in the record.
enum : uint8_t { LN_LINE = 19, LN_FILL = 42, LN_STEP = 51, LN_DIST = 56 };

constexpr int32_t LN_MAXVARS = 10;

// The private record: the common head, then the family's fields.
struct LineRecord {
    SAVED_DATA head;
    VXld *layout;
    double screen[4];
    VIaccessFunction *fns;
    void **args;
    double fillScale;
    double fillBase;
    double marker[4];          // left, bottom, right, top
    int16_t markerWidth;
    int16_t slot;
    int16_t lastSlot;
    int16_t scroll;
    int16_t kept;
    uint8_t wrapped;
    uint8_t keepMarker;
    uint8_t havePrevious;
    // 1 while the marker stands on the screen: only a marker that was
    // drawn is erased, so a first update never paints where no marker was
    // (its initial place lies half a slot left of the data box).
    uint8_t markerShown;
    SlotRing *values;          // normalised (lines, steps: widened) values, 2 x n a row
    SlotRing *raw;             // raw values, 8 x n a row
    SlotRing *upper;           // lines and steps: widened positions of the range high
    SlotRing *lower;           // and low
    VUax *gridAxis;
    VUax *timeAxis;
    double labelExtent[2];
    uint8_t timeTicks;
    uint8_t singleSlot;
    uint8_t code;
    int32_t floorOffset;
    int32_t lineColor;
    // Read once in setup: the variables' log flags.
    uint16_t logMask;
    // The pass being drawn: the caller's clip and obscuring list, the clip
    // cut to the data box that the slot pieces use, and the draw flag.
    const double *clip;
    double **obscured;
    double cut[4];
    uint8_t draw;
};

// One iteration's values as the slot pieces take them.
struct LineRow {
    int16_t v[LN_MAXVARS];     // normalised or widened value, -1 none
    int16_t up[LN_MAXVARS];    // widened bounds (lines, steps)
    int16_t lo[LN_MAXVARS];
    double raw[LN_MAXVARS];
};

// The limits record shared by the four types; the name is the type set
// up last. The messages of setup name it; the query's name "VDline".
VDlimits ln_limits = {"VDline", 1, 1, 10, VD_LIM_SAMEDIMS};

VDformatter *ln_fill(VDformatter *table, VDformatter *own)
{
    return fmt_methods(table, own, VDformatter{nullptr, VDlineCleanup, nullptr, nullptr, VDlineQuery, VDlineSetup,
                                               VDlineDrContext, VDlineDrData, VDlineTakeData, VDlineMessage});
}

struct LineType {
    VDbuilder *word;
    const char *name;
    uint8_t code;
};
const LineType ln_types[] = {
    {&VDline, "VDline", LN_LINE},
    {&VDlinefill, "VDlinefill", LN_FILL},
    {&VDstep, "VDstep", LN_STEP},
    {&VDlinedist, "VDlinedist", LN_DIST},
};

LineRecord *ln_record(QN_DATAGROUP *dg) { return dg ? static_cast<LineRecord *>(VGdgdfdata(dg)) : nullptr; }

int32_t ln_nvars(const LineRecord *r) { return r->head.ddg ? std::min<int32_t>(r->head.ddg->nvars, LN_MAXVARS) : 0; }
double ln_x1(const LineRecord *r) { return r->head.dataBox[0]; }
double ln_y1(const LineRecord *r) { return r->head.dataBox[1]; }
double ln_x2(const LineRecord *r) { return r->head.dataBox[2]; }
double ln_y2(const LineRecord *r) { return r->head.dataBox[3]; }
double ln_sw(const LineRecord *r) { return r->head.slotSize[0]; }
double ln_h(const LineRecord *r) { return r->head.slotSize[1]; }
double ln_half(const LineRecord *r) { return std::trunc(ln_sw(r) / 2); }
int32_t ln_slots(const LineRecord *r) { return r->lastSlot + 1; }
bool ln_sweep(const LineRecord *r) { return r->scroll == 0; }
bool ln_page(const LineRecord *r) { return r->scroll >= ln_slots(r); }
bool ln_banded(const LineRecord *r) { return r->code == LN_LINE || r->code == LN_STEP; }
int32_t ln_background(const LineRecord *r) { return r->head.ddg ? r->head.ddg->bkColor : 0; }
int32_t ln_data_background(const LineRecord *r) { return r->head.ddg ? r->head.ddg->dataBkColor : 0; }
const VXdvd &ln_var(const LineRecord *r, int32_t v) { return r->head.dvd[v]; }
const VIctt *ln_ctt(const VXdvd &d) { return d.nctt > 0 ? d.ctt : VX_CTT_COLOR(d.color); }
// The x of the centre of a slot.
double ln_centre(const LineRecord *r, int32_t slot) { return slot * ln_sw(r) + ln_x1(r) + ln_half(r); }

// ---- Callbacks run by VOgGenericDraw ----

struct RectBlock {
    double xa, ya, xb, yb;
    int32_t color;
};
void ln_rect_cb(void *arg)
{
    RectBlock *b = static_cast<RectBlock *>(arg);
    GRcolor(b->color);
    GRpoint p1{b->xa, b->ya}, p2{b->xb, b->yb};
    GRf_rectangle(&p1, &p2);
}

struct SegmentBlock {
    double p[2], q[2];
    int32_t vp, vq;            // band values at the two ends
    const VIctt *ctt;
    int32_t nctt;
    int32_t ltype, lwidth;
    int32_t color;             // plain line colour when ctt is null
};
void ln_segment_cb(void *arg)
{
    SegmentBlock *b = static_cast<SegmentBlock *>(arg);
    if (b->ctt) {
        VXcttline(b->p, b->vp, b->q, b->vq, b->ctt, b->nctt, nullptr, b->ltype, b->lwidth);
        return;
    }
    GRcolor(b->color);
    GRpoint p1{b->p[0], b->p[1]}, p2{b->q[0], b->q[1]};
    GRmove_and_vector(&p1, &p2);
}

void ln_axis_cb(void *arg) { VUaxDraw(static_cast<VUax *>(arg)); }

struct RangeBlock {
    VUax *axis;
    double from, to;
};
void ln_axis_range_cb(void *arg)
{
    RangeBlock *b = static_cast<RangeBlock *>(arg);
    VUaxDrawRange(b->axis, b->from, b->to);
}

// Runs a callback over the record's screen area with the caller's clips.
void ln_generic(LineRecord *r, VOgDrawFn fn, void *arg)
{
    VOgGenericDraw(fn, arg, r->screen, r->clip, r->obscured);
}

void ln_fill_rect(LineRecord *r, double xa, double ya, double xb, double yb, int32_t color)
{
    RectBlock b{xa, ya, xb, yb, color};
    ln_generic(r, ln_rect_cb, &b);
}

// Draws a segment through VOgGenericDraw with its own bounding box and the
// clip cut to the data box, so nothing lands outside the box.
void ln_segment(LineRecord *r, SegmentBlock &b)
{
    double box[4] = {std::min(b.p[0], b.q[0]), std::min(b.p[1], b.q[1]), std::max(b.p[0], b.q[0]),
                     std::max(b.p[1], b.q[1])};
    VOgGenericDraw(ln_segment_cb, &b, box, r->cut, r->obscured);
}

// The floor line between xa and xb, when 0 < floor offset < data height.
void VDlineFloorLine(LineRecord *r, double xa, double xb)
{
    if (!(r->floorOffset > 0 && r->floorOffset < ln_h(r)))
        return;
    SegmentBlock b{};
    const double y = ln_y1(r) + r->floorOffset;
    b.p[0] = xa, b.p[1] = y, b.q[0] = xb, b.q[1] = y;
    b.color = r->lineColor;
    double box[4] = {std::min(xa, xb), y, std::max(xa, xb), y};
    VOgGenericDraw(ln_segment_cb, &b, box, r->clip, r->obscured);
}

void ln_axis_range(LineRecord *r, double from, double to)
{
    GRcolor(r->lineColor);
    GRch_size(1, 1);
    RangeBlock b{r->timeAxis, from, to};
    ln_generic(r, ln_axis_range_cb, &b);
}

// ---- Values: the widened scale ----

int32_t ln_rescale(double v, double a, double b, bool log)
{
    double t;
    if (log && v > 0 && a > 0 && b > 0) {
        double d = std::log10(b) - std::log10(a);
        t = d != 0 ? (std::log10(v) - std::log10(a)) / d : 0;
    } else {
        t = b != a ? (v - a) / (b - a) : 0;
    }
    // A value or range that is not a number (or infinite ends, whose
    // quotient is) gives the low end; anything else saturates.
    if (std::isnan(t))
        return 0;
    return (int32_t)std::clamp(std::trunc(t * 32767.0), -32768.0, 32767.0);
}

// VDlineWiden: the value of a raw r on the variable's range, widened to
// take r in when it lies outside, with the positions of the range's own
// low and high on the widened scale.
void VDlineWiden(double raw, double lo, double hi, bool log, int16_t *value, int16_t *lower, int16_t *upper)
{
    if (lo <= raw && raw <= hi) {
        *value = (int16_t)std::max(ln_rescale(raw, lo, hi, log), 0);
        *lower = 0;
        *upper = 32767;
        return;
    }
    double a = std::min(lo, raw), b = std::max(hi, raw);
    if (log && a <= 0)
        a = 1e-40;
    *value = (int16_t)std::max(ln_rescale(raw, a, b, log), 0);
    *lower = (int16_t)std::max(ln_rescale(lo, a, b, log), 0);
    *upper = (int16_t)std::max(ln_rescale(hi, a, b, log), 1);
}

// The height of value v with bounds lower..upper: the range's low at y1,
// its high at y1 + h - 1, values outside the range beyond the box.
double ln_height(const LineRecord *r, int32_t v, int32_t lower, int32_t upper)
{
    const int32_t span = upper > lower ? upper - lower : 1;
    return (ln_h(r) - 1) * (v - lower) / span + ln_y1(r);
}

// The value on the variable's own scale, for the colour bands.
int32_t ln_band(int32_t v, int32_t lower, int32_t upper)
{
    if (lower == 0 && upper == 32767)
        return v;
    const int32_t span = upper > lower ? upper - lower : 1;
    return std::clamp((int32_t)std::lround((double)(v - lower) * 32767.0 / span), 0, 32767);
}

// Reads one iteration: raw values always, normalised values for the
// stacked types, widened values and bounds for lines and steps.
void ln_read(const LineRecord *r, VUbfIteration *it, LineRow &row)
{
    const int32_t n = ln_nvars(r);
    for (int32_t v = 0; v < n; v++) {
        int16_t norm = -1;
        double raw = 0;
        VUbfGetNormValue(it, v, 0, 0, &norm);
        VUbfGetDoubleValue(it, v, 0, 0, &raw);
        row.raw[v] = raw;
        row.v[v] = norm;
        row.lo[v] = 0;
        row.up[v] = 32767;
        if (ln_banded(r) && norm != -1) {
            const VXdvd &d = ln_var(r, v);
            VDlineWiden(raw, d.low, d.high, (r->logMask >> v) & 1, &row.v[v], &row.lo[v], &row.up[v]);
        }
    }
}

// The row of the value rings offset rows after next.
void ln_ring_row(const LineRecord *r, int32_t offset, LineRow &row)
{
    const int32_t n = ln_nvars(r);
    std::memcpy(row.v, sl_ring_row(r->values, offset), sizeof(int16_t) * n);
    std::memcpy(row.raw, sl_ring_row(r->raw, offset), sizeof(double) * n);
    if (r->upper && r->lower) {
        std::memcpy(row.up, sl_ring_row(r->upper, offset), sizeof(int16_t) * n);
        std::memcpy(row.lo, sl_ring_row(r->lower, offset), sizeof(int16_t) * n);
    } else {
        for (int32_t v = 0; v < n; v++)
            row.lo[v] = 0, row.up[v] = 32767;
    }
}

void ln_ring_push(LineRecord *r, const LineRow &row)
{
    sl_ring_push(r->values, row.v);
    sl_ring_push(r->raw, row.raw);
    if (r->upper && r->lower) {
        sl_ring_push(r->upper, row.up);
        sl_ring_push(r->lower, row.lo);
    }
}

// ---- Slot pieces ----

// VDlineDrawLine: per variable the segment from the previous slot's point
// to this slot's, cut where it leaves the data box.
void VDlineDrawLine(LineRecord *r, int32_t s, const LineRow &cur, const LineRow &prev)
{
    const double x1 = ln_x1(r), y1 = ln_y1(r), x2 = ln_x2(r), y2 = ln_y2(r), sw = ln_sw(r);
    const int32_t n = ln_nvars(r);
    if (r->singleSlot) {
        for (int32_t v = 0; v < n; v++) {
            if (cur.v[v] == -1)
                continue;
            const VXdvd &d = ln_var(r, v);
            double y = ln_height(r, cur.v[v], cur.lo[v], cur.up[v]);
            y = y < y1 ? y1 - 1 : y > y2 ? y2 + 1 : y;
            const int32_t band = ln_band(cur.v[v], cur.lo[v], cur.up[v]);
            SegmentBlock b{{x1, y}, {x2, y}, band, band, ln_ctt(d), d.nctt, d.ltype, d.lwidth, 0};
            ln_segment(r, b);
        }
        return;
    }
    if (s < 1)
        return;
    const double xp = (s - 1) * sw + x1 + std::trunc(sw / 2), xc = xp + sw;
    for (int32_t v = 0; v < n; v++) {
        if (cur.v[v] == -1 || prev.v[v] == -1)
            continue;
        const VXdvd &d = ln_var(r, v);
        double ax = xp, ay = ln_height(r, prev.v[v], prev.lo[v], prev.up[v]);
        double bx = xc, by = ln_height(r, cur.v[v], cur.lo[v], cur.up[v]);
        if (ay < y1 && by < y1) {
            ay = by = y1 - 1;
        } else if (ay > y2 && by > y2) {
            ay = by = y2 + 1;
        } else {
            const double m = (by - ay) / (bx - ax);
            // The previous end first, then the current end against it.
            if (ay < y1 || ay > y2) {
                const double y = ay < y1 ? y1 : y2;
                if (m != 0)
                    ax = (y - by) / m + bx;
                ay = y;
            }
            if (by < y1 || by > y2) {
                const double y = by < y1 ? y1 : y2;
                if (m != 0)
                    bx = (y - ay) / m + ax;
                by = y;
            }
        }
        SegmentBlock b{{ax, ay},
                       {bx, by},
                       ln_band(prev.v[v], prev.lo[v], prev.up[v]),
                       ln_band(cur.v[v], cur.lo[v], cur.up[v]),
                       ln_ctt(d),
                       d.nctt,
                       d.ltype,
                       d.lwidth,
                       0};
        ln_segment(r, b);
    }
}

// VDlineDrawStep: the tread at the previous value, then the riser to the
// new value at this slot's centre.
void VDlineDrawStep(LineRecord *r, int32_t s, const LineRow &cur, const LineRow &prev)
{
    if (s < 1)
        return;
    const double x1 = ln_x1(r), y1 = ln_y1(r), y2 = ln_y2(r), sw = ln_sw(r);
    const double xp = (s - 1) * sw + x1 + std::trunc(sw / 2), xc = xp + sw;
    auto limit = [&](double y) { return y < y1 ? y1 - 1 : y > y2 ? y2 + 1 : y; };
    const int32_t n = ln_nvars(r);
    for (int32_t v = 0; v < n; v++) {
        if (cur.v[v] == -1 || prev.v[v] == -1)
            continue;
        const VXdvd &d = ln_var(r, v);
        const double yp = limit(ln_height(r, prev.v[v], prev.lo[v], prev.up[v]));
        const double yc = limit(ln_height(r, cur.v[v], cur.lo[v], cur.up[v]));
        const int32_t bp = ln_band(prev.v[v], prev.lo[v], prev.up[v]);
        const int32_t bc = ln_band(cur.v[v], cur.lo[v], cur.up[v]);
        SegmentBlock tread{{xp, yp}, {xc, yp}, bp, bp, ln_ctt(d), d.nctt, d.ltype, d.lwidth, 0};
        ln_segment(r, tread);
        SegmentBlock riser{{xc, yp}, {xc, yc}, bp, bc, ln_ctt(d), d.nctt, d.ltype, d.lwidth, 0};
        ln_segment(r, riser);
    }
}

// A polygon corner with the value the bands are cut by.
struct FillPoint {
    double x, y, value;
};

// Keeps the part of poly where sign x (value - level) >= 0 (sign +1: at
// or above the level; -1: at or below), cutting edges linearly.
int32_t ln_cut(const FillPoint *in, int32_t count, double level, int32_t sign, FillPoint *out)
{
    int32_t k = 0;
    for (int32_t i = 0; i < count; i++) {
        const FillPoint &a = in[i], &b = in[(i + 1) % count];
        const double da = sign * (a.value - level), db = sign * (b.value - level);
        if (da >= 0)
            out[k++] = a;
        if ((da >= 0) != (db >= 0)) {
            const double t = da / (da - db);
            out[k++] = FillPoint{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), level};
        }
    }
    return k;
}

void ln_polygon(LineRecord *r, const FillPoint *poly, int32_t count, int32_t color)
{
    if (count < 3)
        return;
    GRpoint pts[16];
    for (int32_t i = 0; i < count && i < 16; i++)
        pts[i] = GRpoint{std::round(poly[i].x), std::round(poly[i].y)};
    GRcolor(color);
    VOgPolygon(pts, std::min(count, 16), r->cut, r->obscured);
}

// VDlineFillBands: the quadrilateral cut into the bands of the variable's
// thresholds, the value growing from 0 at the bottom edge to the previous
// and current values along the sides and linearly along the top.
void VDlineFillBands(LineRecord *r, const VXdvd &d, const FillPoint quad[4], int32_t pv, int32_t cv)
{
    const int32_t top = std::max(pv, cv);
    double below = -1e9;
    for (int32_t k = 0; k < d.nctt; k++) {
        const double level = d.ctt[k].threshold;
        FillPoint a[12], b[16];
        int32_t na = ln_cut(quad, 4, below, +1, a);
        int32_t nb = ln_cut(a, na, level, -1, b);
        ln_polygon(r, b, nb, VXcttcolor(d.ctt[k].color));
        if (level >= top)
            break;
        below = level;
    }
}

// VDlineDrawFill: the variables stacked bottom to top between the
// previous slot's centre and this one's.
void VDlineDrawFill(LineRecord *r, int32_t s, const LineRow &cur, const LineRow &prev)
{
    if (s < 1)
        return;
    const double x1 = ln_x1(r), y1 = ln_y1(r), y2 = ln_y2(r), sw = ln_sw(r);
    const double xp = (s - 1) * sw + x1 + std::trunc(sw / 2), xc = xp + sw;
    double leftBottom = y1, rightBottom = y1;
    float leftSum = (float)r->fillBase, rightSum = (float)r->fillBase;
    const int32_t n = ln_nvars(r);
    for (int32_t v = 0; v < n; v++) {
        if (cur.v[v] == -1 || prev.v[v] == -1)
            continue;
        const VXdvd &d = ln_var(r, v);
        leftSum += (float)prev.raw[v] - d.low;
        rightSum += (float)cur.raw[v] - d.low;
        const double leftTop = std::min((leftSum - r->fillBase) * r->fillScale + y1, y2);
        const double rightTop = std::min((rightSum - r->fillBase) * r->fillScale + y1, y2);
        FillPoint quad[4] = {{xp, leftBottom, 0},
                             {xp, leftTop, (double)prev.v[v]},
                             {xc, rightTop, (double)cur.v[v]},
                             {xc, rightBottom, 0}};
        if (d.nctt < 2) {
            GRpoint pts[4] = {{xp, leftBottom}, {xp, leftTop}, {xc, rightTop}, {xc, rightBottom}};
            GRcolor(VXclrndx(VX_DISPATTR(const_cast<VXdvd *>(&d)), cur.v[v]));
            VOgPolygon(pts, 4, r->cut, r->obscured);
        } else {
            VDlineFillBands(r, d, quad, prev.v[v], cur.v[v]);
        }
        leftBottom = leftTop + 1;
        rightBottom = rightTop + 1;
    }
}

void ln_draw_slot(LineRecord *r, int32_t s, const LineRow &cur, const LineRow &prev)
{
    switch (r->code) {
    case LN_LINE: VDlineDrawLine(r, s, cur, prev); break;
    case LN_STEP: VDlineDrawStep(r, s, cur, prev); break;
    default: VDlineDrawFill(r, s, cur, prev); break;
    }
}

// ---- Slots: clearing, preparing, advancing ----

// Clears the span left..right of the data box over its full height and
// puts the value grid or the floor line back over it.
void ln_clear_span(LineRecord *r, double left, double right)
{
    if (left > right)
        return;
    const double y1 = ln_y1(r);
    if (r->head.opaque)
        ln_fill_rect(r, left, y1, right, y1 + ln_h(r) - 1, ln_data_background(r));
    if (r->gridAxis) {
        double origin[2] = {left - 1, y1};
        VUaxSet(r->gridAxis, V_AX_ORIGIN, origin, V_AX_GRID_LENGTH, (int)std::trunc(right - left + 1), 0);
        ln_generic(r, ln_axis_cb, r->gridAxis);
    } else if (r->code == LN_LINE) {
        // A line leaves its last pixel out: run one further, so the
        // floor has no gap where one cleared span meets the next.
        VDlineFloorLine(r, left, right + 1);
    }
}

// VDlineClearSlots: count slots from first, from the first slot's centre
// (x1 for slot 0) to the centre of the slot after the last, and the
// time ticks and labels under them.
void VDlineClearSlots(LineRecord *r, int32_t first, int32_t count)
{
    const double x1 = ln_x1(r), x2 = ln_x2(r), sw = ln_sw(r);
    const double left = first == 0 ? x1 : ln_centre(r, first);
    const double right = std::min((first + count) * sw + x1 - 1 + ln_half(r), x2);
    if (left > right || left > x2)
        return;
    if (r->head.opaque && r->timeTicks) {
        if (r->singleSlot) {
            const double lh = r->labelExtent[1];
            const double top = ln_y1(r) - 1 - VXticlabel_offset();
            if (lh > 0)
                ln_fill_rect(r, x1, top - lh, x1 + sw, top, ln_background(r));
        } else {
            double bands[2][4];
            const int32_t nb = sl_time_bands(r->head.dataBox, sw, first, count, r->labelExtent, true, bands);
            for (int32_t k = 0; k < nb; k++)
                ln_fill_rect(r, bands[k][0], bands[k][1], bands[k][2], bands[k][3], ln_background(r));
        }
    }
    ln_clear_span(r, left, right);
}

// Places the marker rectangle at a slot: one marker width from just
// before the slot's left half.
void ln_marker_at(LineRecord *r, int32_t slot)
{
    r->marker[0] = slot * ln_sw(r) + ln_x1(r) - ln_half(r) + 1;
    r->marker[2] = std::min(r->marker[0] + r->markerWidth, ln_x2(r));
}

void ln_marker_erase(LineRecord *r)
{
    if (!r->markerShown)
        return;
    r->markerShown = 0;
    ln_fill_rect(r, r->marker[0], r->marker[1], r->marker[2], r->marker[3], ln_data_background(r));
    if (r->code == LN_LINE && !r->gridAxis)
        VDlineFloorLine(r, r->marker[0], r->marker[2] + 1);
}

// 1 when the kept slots of a partial scroll can be moved on the device
// instead of redrawn: the whole data box is visible and unobscured, and no
// time axis has to be redrawn under it. The pixels are those of the
// redraw: every slot's piece depends on its own two rows only.
bool ln_can_move(const LineRecord *r)
{
    if (r->obscured || r->timeAxis || r->timeTicks || !r->head.opaque)
        return false;
    const double *b = r->head.dataBox, *c = r->clip;
    return !c || (c[0] <= b[0] && c[1] <= b[1] && c[2] >= b[2] && c[3] >= b[3]);
}

// Moves the kept slots left by the scroll amount and clears what the
// redraw would leave empty: the part of slot 0 before its centre and
// everything right of the moved slots.
bool ln_move_kept(LineRecord *r)
{
    const double x1 = ln_x1(r), y1 = ln_y1(r), x2 = ln_x2(r), y2 = ln_y2(r), sw = ln_sw(r);
    GRpoint from{x1 + r->scroll * sw, y1}, to{x2, y2}, dest{x1, y1};
    if (!GRrasmove(&from, &to, &dest))
        return false;
    ln_clear_span(r, x1, ln_centre(r, 0) - 1);
    ln_clear_span(r, x1 + r->kept * sw, x2);
    return true;
}

// VDlineNextSlot: prepares the slot an incremental pass is about to draw;
// remaining is the number of iterations left in the list, this one
// included.
void VDlineNextSlot(LineRecord *r, int32_t remaining)
{
    const int32_t slots = ln_slots(r);
    const VXddg *d = r->head.ddg;
    const float incr = d->timeIncr;
    const float t = sl_time_of(d, (int64_t)r->head.iterCount - 1);
    if (ln_page(r)) {
        r->draw = 1;
        if (r->slot == 0) {
            VDlineClearSlots(r, 0, slots);
            if (r->timeAxis) {
                GRcolor(r->lineColor);
                GRch_size(1, 1);
                VUaxSet(r->timeAxis, V_AX_COLOR, (int)r->lineColor, V_AX_START_VALUE, (double)t, 0);
                ln_generic(r, ln_axis_cb, r->timeAxis);
            }
        }
        return;
    }
    if (ln_sweep(r)) {
        if (r->slot == 0) {
            if (r->markerWidth >= 0) {
                // Erased where it stands, then back to the first slot.
                ln_marker_erase(r);
                ln_marker_at(r, 0);
            }
            VDlineClearSlots(r, 0, slots > 1 ? 2 : 1);
            if (r->timeAxis) {
                GRcolor(r->lineColor);
                VUaxSet(r->timeAxis, V_AX_COLOR, (int)r->lineColor, V_AX_START_VALUE, (double)t, 0);
            }
        } else {
            if (r->markerWidth >= 0)
                ln_marker_erase(r);
            if (r->slot + 1 <= r->lastSlot)
                VDlineClearSlots(r, r->slot + 1, 1);
        }
        if (r->timeAxis)
            ln_axis_range(r, t, t + incr);
        return;
    }
    if (r->slot != 0)
        return;
    // The display has just filled: the kept slots move left by the scroll
    // and drawing goes on after them.
    r->slot = r->kept;
    r->draw = (r->slot + remaining <= slots) ? 1 : 0;
    if (r->draw && ln_can_move(r) && ln_move_kept(r))
        return;
    float at = sl_time_of(d, (int64_t)r->head.iterCount - 1 - r->kept);
    LineRow cur, prev;
    for (int32_t i = 0; i < r->kept; i++) {
        VDlineClearSlots(r, i, 1);
        if (r->timeAxis) {
            ln_axis_range(r, at, at + incr);
            at += incr;
        }
        if (r->draw) {
            ln_ring_row(r, 1 + i, cur);
            ln_ring_row(r, i, prev);
            ln_draw_slot(r, i, cur, prev);
        }
    }
    VDlineClearSlots(r, r->kept, r->scroll);
    if (r->timeAxis)
        ln_axis_range(r, at, sl_time_of(d, (int64_t)r->head.iterCount - 1 + r->scroll));
}

// VDlineAdvance: moves on after an iteration was drawn.
void VDlineAdvance(LineRecord *r, int32_t list)
{
    r->head.iterCount++;
    if (sl_step(r->slot, r->lastSlot, r->head.firstPass, r->wrapped, list)) {
        if ((list == 1 || r->keepMarker) && r->markerWidth >= 0) {
            ln_marker_at(r, r->slot);
            ln_fill_rect(r, r->marker[0], r->marker[1], r->marker[2], r->marker[3], r->lineColor);
            r->markerShown = 1;
        }
        return;
    }
    sl_axis_wrap(r->timeAxis, r->head.ddg, r->head.iterCount, r->scroll, ln_slots(r), r->kept);
}

// ---- Methods ----

int32_t ln_abandon(LineRecord *r)
{
    if (r->head.dg)
        VPdgdelete(r->head.dg);
    VUfree(r);
    return 0;
}

int32_t ln_setup(QN_DATAGROUP *dg)
{
    const LineType *type = fmt_type_of(dg, ln_types);
    if (!type)
        return 0;
    ln_limits.name = type->name;
    if (dg->dfd && dg->dfd->data)
        VItempremove(dg->dfd);

    LineRecord *r = static_cast<LineRecord *>(VUmalloc(sizeof(LineRecord)));
    if (!r)
        return 0;
    std::memset(r, 0, sizeof *r);
    QN_DATAGROUP *exp = VIdgexpand(dg);
    r->head.dg = exp;
    if (!exp)
        return ln_abandon(r);
    if (!VXguard(exp, &ln_limits) || exp->varCount < 1 || exp->varCount > LN_MAXVARS || exp->slots < 1)
        return ln_abandon(r);
    VXssdextract(exp, &r->head);
    r->head.dg = exp;
    r->code = type->code;
    r->slot = 0;
    r->lastSlot = (int16_t)(exp->slots - 1);
    r->markerWidth = -1;
    VPdgdfdata(dg, r);

    const int32_t n = exp->varCount, slots = exp->slots;
    if (type->code == LN_DIST && n > 1 && !VUdgvdSameRange(exp)) {
        VEerrsignal(VE_SEVERE, 6, "Variables must all have the same range", type->name);
        return fmt_remove(dg);
    }
    if (slots == 1 && type->code != LN_LINE) {
        VEerrsignal(VE_SEVERE, 6, "Must have number of data samples greater than one.", type->name);
        return fmt_remove(dg);
    }
    if (type->code == LN_FILL && !VUdgvdSameLogStatus(exp)) {
        VEerrsignal(VE_WARNING, 6, "Variables must either all be log or all be linear.\nLog variables set to linear.",
                    type->name);
        sl_all_linear(exp);
    }
    fmt_buffer(dg, exp);

    r->fns = static_cast<VIaccessFunction *>(VUmalloc(sizeof(VIaccessFunction) * n));
    r->args = static_cast<void **>(VUmalloc(sizeof(void *) * n));
    if (!r->fns || !r->args)
        return fmt_remove(dg);
    int32_t i = 0;
    for (VDP *vd = exp->first; vd && i < n; vd = vd->next, i++) {
        VGvdaccess(vd, &r->fns[i], &r->args[i]);
        if (vd->flags & VI_VD_LOG)
            r->logMask |= (uint16_t)(1u << i);
    }
    VGdgscreenvp(exp, r->screen);
    GRch_size(1, 1);
    r->lineColor = exp->frColor;
    r->singleSlot = slots == 1 ? 1 : 0;

    const int32_t scroll = sl_scroll(exp);
    r->scroll = (int16_t)scroll;
    r->kept = (int16_t)(slots - scroll);
    const int32_t rows = r->kept + 1;
    r->values = sl_ring_create(rows, 2 * n);
    r->raw = sl_ring_create(rows, 8 * n);
    if (ln_banded(r)) {
        r->upper = sl_ring_create(rows, 2 * n);
        r->lower = sl_ring_create(rows, 2 * n);
    }
    if (!r->values || !r->raw || (ln_banded(r) && (!r->upper || !r->lower)))
        return fmt_remove(dg);
    // Every row starts as "no value", so nothing joins a point never taken.
    int16_t *v0 = static_cast<int16_t *>(r->values->data);
    for (int32_t k = 0; k < rows * n; k++)
        v0[k] = -1;

    VXtldexpand(exp);
    r->layout = VXldcreate(type->code);
    if (!r->layout || VXldsetup(exp, r->layout, type->name) != VX_LD_FITS)
        return fmt_remove(dg);
    VXldquery(r->layout, VX_LDQ_DATABOX, r->head.dataBox);
    VXldquery(r->layout, VX_LDQ_SLOTSIZE, r->head.slotSize);
    int32_t zero = 0;
    VXldquery(r->layout, VX_LDQ_ZEROLINE, &zero);
    r->floorOffset = (r->head.opaque && !(exp->context & V_CTX_VALUEGRID)) ? zero : 0;
    VXldquery(r->layout, VX_LDQ_TICEXTENT, r->labelExtent);
    return 1;
}

int32_t ln_drcontext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list)
{
    LineRecord *r = ln_record(dg);
    if (!r)
        return 0;
    fmt_select(r);
    QN_DATAGROUP *exp = r->head.dg;
    r->clip = clip;
    r->obscured = obscured;
    const int32_t slots = ln_slots(r);
    const int32_t first = VUbfGetFirstIterCount(VGdgdfbuffer(dg), list);
    const int32_t start = ln_sweep(r) ? first - (first % slots - 1) : first;
    VXldSet(r->layout, VX_LDSET_FIRSTSLOT, start, 0);
    VOgGenericDraw(fmt_layout_cb<LineRecord>, r, r->screen, clip, obscured);

    const double x1 = ln_x1(r), y1 = ln_y1(r), x2 = ln_x2(r), y2 = ln_y2(r), sw = ln_sw(r), h = ln_h(r);
    const uint32_t ctx = exp->context;
    r->markerWidth = (r->code == LN_LINE && ln_sweep(r) && r->head.opaque &&
                      !(ctx & (V_CTX_TIMEGRID | V_CTX_VALUEGRID)))
                         ? 1
                         : -1;
    r->marker[0] = x1 - std::trunc(sw / 2) + 1;
    r->marker[1] = y1;
    r->marker[2] = r->marker[0] + r->markerWidth;
    r->marker[3] = y2;
    r->markerShown = 0;   // the context just drawn covers any old marker
    if (!r->head.opaque)
        r->floorOffset = 0;
    if (!r->timeAxis) {
        double origin[2] = {r->singleSlot ? std::trunc((x1 + x2) / 2) : x1 + std::trunc(sw / 2), y1 - 1};
        r->timeAxis = sl_time_axis(exp, r->head.ddg, origin, sw, h, r->lineColor, true, &r->timeTicks);
    }
    if (!r->gridAxis && (ctx & V_CTX_VALUEGRID)) {
        if (VItd *td = sl_value_td(exp)) {
            double origin[2] = {x1, y1};
            r->gridAxis = sl_value_grid_axis(exp, origin, (int32_t)td->pixelLength,
                                             (int32_t)std::trunc(ln_sweep(r) ? sw + 1 : x2 - x1 + 1));
            r->floorOffset = 0;
        }
    }
    if (r->code == LN_LINE && !r->gridAxis)
        VDlineFloorLine(r, x1, x2);
    const int32_t n = ln_nvars(r);
    if (r->code == LN_FILL) {
        double lows = 0, highs = 0;
        for (int32_t v = 0; v < n; v++)
            lows += ln_var(r, v).low, highs += ln_var(r, v).high;
        r->fillBase = lows;
        r->fillScale = highs != lows ? h / (highs - lows) : 0;
    } else if (r->code == LN_DIST && n > 0) {
        const VXdvd &d = ln_var(r, 0);
        r->fillBase = d.low;
        r->fillScale = d.high != d.low ? h / ((double)d.high - d.low) : 0;
    }
    r->head.firstPass = 1;
    r->havePrevious = 0;
    r->clip = nullptr;
    r->obscured = nullptr;
    return 1;
}

int32_t ln_drdata(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list)
{
    LineRecord *r = ln_record(dg);
    if (!r)
        return 0;
    fmt_select(r);
    VUbf *buffer = VGdgdfbuffer(dg);
    r->clip = clip;
    r->obscured = obscured;
    std::memcpy(r->cut, r->head.dataBox, sizeof r->cut);
    if (clip) {
        double c[4] = {clip[0], clip[1], clip[2], clip[3]};
        if (GXcliprect(c, r->head.dataBox))
            std::memcpy(r->cut, c, sizeof c);
        else
            r->cut[0] = r->cut[2] + 1;   // nothing of the box is visible
    }
    GRbackcolor(ln_background(r));
    const int32_t slots = ln_slots(r);
    SlotPass pass;
    sl_pass_begin(buffer, list, slots, r->scroll, r->slot, r->head.firstPass, r->wrapped, r->head.ddg, &pass);
    r->draw = pass.draw;
    r->slot = pass.slot;
    if (pass.sweepRedraw && pass.it && r->slot == 0)
        r->keepMarker = pass.keepMarker;
    if (pass.sweepRedraw && r->markerWidth >= 0)
        ln_marker_at(r, r->slot);
    VUbfIteration *it = pass.it;
    int32_t remaining = pass.remaining;
    if (it)
        r->head.iterCount = it->count;

    const int32_t n = ln_nvars(r);
    LineRow cur, prev;
    for (; it; it = VUbfGetNextIterData(buffer, list, it), remaining--) {
        if (r->keepMarker) {
            if (r->slot == 0)
                ln_marker_at(r, 0);
            else if (r->markerWidth >= 0)
                ln_marker_erase(r);
        }
        if (!r->head.firstPass)
            VDlineNextSlot(r, remaining);
        else if (list == 1 && r->slot > 0 && r->markerWidth >= 0)
            ln_marker_erase(r);   // the first pass marks its newest slot too, so it leaves no trail
        ln_read(r, it, cur);
        if (r->havePrevious) {
            ln_ring_row(r, -1, prev);
        } else {
            for (int32_t v = 0; v < n; v++)
                prev.v[v] = -1, prev.lo[v] = 0, prev.up[v] = 32767, prev.raw[v] = 0;
        }
        if (r->draw)
            ln_draw_slot(r, r->slot, cur, prev);
        ln_ring_push(r, cur);
        VDlineAdvance(r, list);
        r->havePrevious = 1;
    }
    VUbfShift(buffer, list, r->scroll, 1);
    r->clip = nullptr;
    r->obscured = nullptr;
    return 1;
}

int32_t ln_query(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out)
{
    LineRecord *r = ln_record(dg);
    if (!r)
        return 0;
    const double *b = r->head.dataBox, *s = r->head.slotSize;
    const int32_t fp = r->head.firstPass, cur = r->slot;
    const VXqpoint *pt = reinterpret_cast<const VXqpoint *>(argument);
    const VXqpick *pk = reinterpret_cast<const VXqpick *>(argument);
    double *dout = static_cast<double *>(out);
    const int32_t common = fmt_common_query(dg, r->head, flag, out);
    if (common >= 0)
        return common;
    switch (flag) {
    case V_Q_SLOTAT:
        if (!pt || !out)
            return 0;
        return r->code == LN_STEP
                   ? VXgetstepslot(b[0], b[1], b[2], b[3], s[0], s[1], pt->x, pt->y, static_cast<int32_t *>(out))
                   : VXgetslot(b[0], b[1], b[2], b[3], s[0], s[1], pt->x, pt->y, static_cast<int32_t *>(out));
    case V_Q_VDPS: {
        VXpicklist *list = static_cast<VXpicklist *>(out);
        if (!pt || !list)
            return 0;
        switch (r->code) {
        case LN_LINE:
            return VXglinevdps(dg, b[0], b[1], b[2], b[3], s[0], s[1], fp, cur, 5, pt->x, pt->y, list);
        case LN_STEP:
            return VXgstepvdps(dg, b[0], b[1], b[2], b[3], s[0], s[1], fp, cur, 5, pt->x, pt->y, list);
        case LN_FILL:
            return VXglinefillvdps(dg, b[0], b[1], b[2], b[3], s[0], s[1], fp, cur, pt->x, pt->y, list);
        default:
            return 0;   // stacked distributions have no pick list
        }
    }
    case V_Q_VALUEAT:
        if (!pk || !out)
            return 0;
        switch (r->code) {
        case LN_LINE:
        case LN_STEP:
            return VXglinelocval(dg, b[0], b[1], b[2], b[3], fp, cur, pk->x, pk->y, pk->pick, pk->word, dout);
        case LN_FILL:
            return VXglinefilllocval(dg, b[0], b[1], b[2], b[3], s[0], s[1], fp, cur, pk->x, pk->y, pk->pick,
                                     pk->word, dout);
        default:
            return 0;
        }
    case V_Q_SAMPLEAT:
        return pt && out ? VXgetlocsample(dg, b[0], b[1], b[2], b[3], s[0], s[1], fp, cur, pt->x, pt->y, dout) : 0;
    case V_Q_SAMPLE:
        return pt && out ? VXgetsample(dg, fp, cur, pt->x, pt->y, dout) : 0;
    case V_Q_VALUE:
        if (!pk || !out)
            return 0;
        return r->code == LN_STEP ? VXgetstepvalue(dg, b[0], b[1], b[2], b[3], s[0], s[1], fp, cur, pk->x, pk->y,
                                                   pk->pick, pk->word, dout)
                                  : VXgetvalue(dg, fp, cur, pk->x, pk->y, pk->pick, pk->word, dout);
    case V_Q_FLOOR:
        if (!pk || !out)
            return 0;
        switch (r->code) {
        case LN_LINE: return VXgetfloor(dg, fp, cur, pk->x, pk->y, pk->pick, pk->word, 0, dout);
        case LN_FILL:
            return VXglinefillfloor(dg, b[0], b[1], b[2], b[3], s[0], s[1], fp, cur, pk->x, pk->y, pk->pick,
                                    pk->word, dout);
        default: return 0;
        }
    default:
        VEerrsignal(VE_WARNING, 4, "Unknown query flag.", "VDline");
        return 0;
    }
}

void ln_cleanup(LineRecord *r)
{
    fmt_release(*r);
    VUaxDestroy(r->gridAxis);
    VUaxDestroy(r->timeAxis);
    sl_ring_free(r->values);
    sl_ring_free(r->raw);
    sl_ring_free(r->upper);
    sl_ring_free(r->lower);
    VUfree(r);
}

// Fills the graph-name table's rows of the four words when the library
// loads, so the display-format table's entries for them are linked.
[[maybe_unused]] const bool ln_registered = fmt_register(ln_types);

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDline = VDlineFormatter;
VDbuilder VDstep = VDstepFormatter;
VDbuilder VDlinefill = VDlinefillFormatter;
VDbuilder VDlinedist = VDlinedistFormatter;

VDformatter *VDlineFormatter(VDformatter *table)
{
    static VDformatter own;
    return ln_fill(table, &own);
}
VDformatter *VDstepFormatter(VDformatter *table)
{
    static VDformatter own;
    return ln_fill(table, &own);
}
VDformatter *VDlinefillFormatter(VDformatter *table)
{
    static VDformatter own;
    return ln_fill(table, &own);
}
VDformatter *VDlinedistFormatter(VDformatter *table)
{
    static VDformatter own;
    return ln_fill(table, &own);
}

int32_t VDlineSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(ln_setup, dg) : 0; }

int32_t VDlineDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list)
{
    return fmt_guard(ln_drcontext, dg, clip, obscured, list);
}

int32_t VDlineTakeData(QN_DATAGROUP *dg) { return fmt_takedata(dg, ln_record(dg)); }

int32_t VDlineDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list)
{
    return fmt_guard(ln_drdata, dg, clip, obscured, list);
}

int32_t VDlineCleanup(void *record) { return fmt_cleanup(ln_cleanup, record); }

int32_t VDlineQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out)
{
    return fmt_guard(ln_query, dg, flag, argument, out);
}

int32_t VDlineMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

QN_END_DECLS
