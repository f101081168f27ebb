/* Horizontal bars (VDbarhoriz) and the indicator (VDindicator): one display
 * formatter that lays the data area out as a column of time-slot rows, row 0
 * at the data area's y1 edge, and draws each iteration of the history buffer
 * into the next row as bars banded by the colour thresholds or as markers on
 * a track. A single-row graph repaints only what changed. The data group's
 * dispatch calls the methods; they draw through VOgGenericDraw. */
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
#include "qn_guard.h"
#include "qn_hbar.h"
#include "qn_histbuf.h"
#include "qn_layout.h"
#include "qn_legend.h"
#include "qn_lookup.h"
#include "qn_memory.h"
#include "qn_picklist.h"
#include "qn_prim.h"
#include "qn_symbols.h"
#include "qn_ticks.h"
#include "qn_vardesc.h"
#include "qnkit/core/core_internal.h"
#include "qnkit/formatters/slots_internal.h"

namespace {

// Layout codes of the two types; setup keeps one as the type tag.
enum : uint8_t { HB_BARS = 37, HB_INDICATOR = 45 };

// The private record: the common head, then the family's fields.
struct HbRecord {
    // Setup zeroes the whole record, so every pointer below starts null and a flag or count stays
    // 0 until setup or the context drawing gives it a value.
    SAVED_DATA head;
    VXld *layout;
    double screen[4];
    VIaccessFunction *fns;
    void **args;
    // Kept from the first context drawing until cleanup, and null when the graph has no value
    // grid. hb_erase_rows moves its origin to the rows it has just cleared.
    VUax *gridAxis;
    VUax *timeAxis;
    double labelCell[2];
    int32_t space[2];
    // Pixels from the data area's left edge to the base line. For short bars hb_drcontext replaces
    // the layout's figure with the inset.
    int16_t baseOffset;
    uint16_t frameColor;
    // Row the next iteration goes to, from 0 to lastSlot. hb_advance moves it on after each drawn
    // row and hb_prepare may set it to kept.
    int16_t slot;
    int16_t lastSlot;
    // Height of one bar in pixels for bars. For the indicator it is half the marker size and also
    // the margin before the track starts.
    int16_t thickness;
    int16_t inset;
    // Pixels that the full normalised range 0 to 32767 covers on the inset track. Plain bars use
    // the slot width instead.
    int16_t length;
    // Three cases: 0 is continuous mode, 1 to slots - 1 moves the rows up by that many, and slots
    // or more starts a fresh page.
    int16_t scroll;
    int16_t kept;
    // Last value drawn for each variable, -1 before the first one. Allocated only when incremental
    // is set, so test it for null.
    int16_t *last;
    // Set after the first pass while the next row is the last one. A continuous redraw then knows
    // that the oldest iteration belongs to that last row.
    uint8_t wrapped;
    SlotRing *ring;            // partial scroll: kept rows of n normalised values
    uint8_t code;
    uint8_t timeTicks;
    uint8_t shortBars;
    // Set for a one-row graph of bars, or of an indicator with a single variable. Only the
    // difference from the last values then has to be repainted.
    uint8_t incremental;
    double baseLine[4];
    uint8_t grids;
    uint8_t bevel;
    // The pass being drawn: clip box and obscuring list.
    const double *clip;
    // Both pointers are borrowed from the caller. hb_drcontext and hb_drdata set them on entry and
    // null them before returning, so they hold nothing between passes.
    double **obscured;
};

// The argument block of the row callbacks.
struct RowBlock {
    HbRecord *r;
    int32_t slot;
    const int16_t *values;
    // 1 is new data; 2 is a redraw from the history buffer. Incremental bar painting happens only
    // with 1.
    int32_t list;
};

// The limits record of both types; setup writes the current type's name.
VDlimits hb_limits = {"VDbarhoriz", 1, 1, 10, VD_LIM_SAMEDIMS};

struct HbType {
    // The address of the public word identifies the type, so both words can share one set of
    // methods and still be told apart in setup and query.
    VDbuilder *word;
    const char *name;
    uint8_t code;
};
const HbType hb_types[] = {
    {&VDbarhoriz, "VDbarhoriz", HB_BARS},
    {&VDindicator, "VDindicator", HB_INDICATOR},
};

// Both types get the same methods. What differs between them is decided later, from the type code.
VDformatter *hb_fill(VDformatter *table, VDformatter *own)
{
    return fmt_methods(table, own, VDformatter{nullptr, VDbarhorizCleanup, nullptr, nullptr, VDbarhorizQuery,
                                               VDbarhorizSetup, VDbarhorizDrContext, VDbarhorizDrData,
                                               VDbarhorizTakeData, VDbarhorizMessage});
}

// The type the group is bound to, or null.
const HbType *hb_type_of(QN_DATAGROUP *dg) { return fmt_type_of(dg, hb_types); }

HbRecord *hb_record(QN_DATAGROUP *dg) { return static_cast<HbRecord *>(VGdgdfdata(dg)); }

const char *hb_name(const HbRecord *r) { return r->code == HB_INDICATOR ? "VDindicator" : "VDbarhoriz"; }
// Gives 0 when the head has no ddg, so the loops over variables then do nothing.
int32_t hb_nvars(const HbRecord *r) { return r->head.ddg ? r->head.ddg->nvars : 0; }
double hb_x1(const HbRecord *r) { return r->head.dataBox[0]; }
double hb_y1(const HbRecord *r) { return r->head.dataBox[1]; }
double hb_y2(const HbRecord *r) { return r->head.dataBox[3]; }
double hb_w(const HbRecord *r) { return r->head.slotSize[0]; }
double hb_h(const HbRecord *r) { return r->head.slotSize[1]; }
int32_t hb_slots(const HbRecord *r) { return r->lastSlot + 1; }
bool hb_indicator(const HbRecord *r) { return r->code == HB_INDICATOR; }
// Bars on the inset track: the indicator and short bars.
bool hb_tracked(const HbRecord *r) { return hb_indicator(r) || r->shortBars; }
// Truncates toward zero and then clamps, so a size of 40000.7 becomes 32767 instead of wrapping to
// a negative number.
int16_t hb_int16(double v) { return (int16_t)std::clamp(std::trunc(v), -32768.0, 32767.0); }
int32_t hb_background(const HbRecord *r) { return r->head.ddg ? r->head.ddg->bkColor : 0; }
int32_t hb_data_background(const HbRecord *r) { return r->head.ddg ? r->head.ddg->dataBkColor : 0; }
float hb_first_time(const HbRecord *r) { return r->head.ddg ? r->head.ddg->timeStart : 1.0f; }
float hb_step(const HbRecord *r) { return r->head.ddg ? r->head.ddg->timeIncr : 1.0f; }
// k counts from 0, so iteration number c has the time of index c - 1. Without a ddg the index
// itself serves as the time, which agrees with the defaults of start 1 and step 1 only in spacing.
double hb_time_of(const HbRecord *r, int64_t k) { return r->head.ddg ? sl_time_of(r->head.ddg, k) : (double)k; }

const VXdvd &hb_var(const HbRecord *r, int32_t v) { return r->head.dvd[v]; }
// A variable without a threshold table is drawn as one band in its own colour.
const VIctt *hb_ctt(const VXdvd &d) { return d.nctt > 0 ? d.ctt : VX_CTT_COLOR(d.color); }

// ---- Callbacks run by VOgGenericDraw for each visible piece ----

void hb_generic(HbRecord *r, VOgDrawFn fn, void *arg) { VOgGenericDraw(fn, arg, r->screen, r->clip, r->obscured); }

void hb_axis_cb(void *arg) { VUaxDraw(static_cast<VUax *>(arg)); }

struct RangeBlock {
    VUax *axis;
    double from, to;
};
void hb_range_cb(void *arg)
{
    RangeBlock *b = static_cast<RangeBlock *>(arg);
    VUaxDrawRange(b->axis, b->from, b->to);
}

struct RectBlock {
    double xa, ya, xb, yb;
    int32_t color;
};
void hb_rect_cb(void *arg)
{
    RectBlock *b = static_cast<RectBlock *>(arg);
    fmt_fill_rect(b->xa, b->ya, b->xb, b->yb, b->color);
}

struct LineBlock {
    double xa, ya, xb, yb;
    int32_t color;             // -1: the current colour
};
void hb_line_cb(void *arg)
{
    LineBlock *b = static_cast<LineBlock *>(arg);
    if (b->color >= 0)
        GRcolor(b->color);
    GRpoint p1{b->xa, b->ya}, p2{b->xb, b->yb};
    GRmove_and_vector(&p1, &p2);
}

void hb_fill_clipped(HbRecord *r, double xa, double ya, double xb, double yb, int32_t color)
{
    // The block lives on this stack frame, so it is good only for callbacks that run before
    // hb_generic returns. The same holds for the other blocks here.
    RectBlock b{xa, ya, xb, yb, color};
    hb_generic(r, hb_rect_cb, &b);
}

// Draws only the part of the time axis between two time values, so adding one row does not paint
// over the ticks and labels of the others.
void hb_axis_range(HbRecord *r, double from, double to)
{
    if (!r->timeAxis)
        return;
    GRcolor(r->frameColor);
    GRch_size(1, 1);
    RangeBlock b{r->timeAxis, from, to};
    hb_generic(r, hb_range_cb, &b);
}

void hb_axis_whole(HbRecord *r, VUax *axis)
{
    if (!axis)
        return;
    GRcolor(r->frameColor);
    GRch_size(1, 1);
    hb_generic(r, hb_axis_cb, axis);
}

// ---- Rows ----

// The x where a bar of normalised value v ends: the last column it fills,
// never left of the data area's first column.
double hb_end_x(const HbRecord *r, int32_t v)
{
    // With w = 200, v = 32767 gives e = 200, then 199, the last of 200 columns. v = 16384 gives
    // 100, then 99, and v = 0 stays at 0.
    int32_t e;
    if (r->shortBars)
        e = (int32_t)((int64_t)v * r->length / 32767);
    else
        e = (int32_t)std::trunc(v * hb_w(r) / 32767.0);
    if (e > 0)
        e--;
    // A row taller than the data area is wide makes the short-bar length negative, and e with it.
    // The bar end is then held at the first column.
    if (e < 0)
        e = 0;
    // Short bars start one column inside the inset. With inset 9 and length 180 the ends run from
    // x1 + 10 to x1 + 189.
    double x = hb_x1(r) + e;
    if (r->shortBars)
        x += r->inset + 1;
    return x;
}

// Bands the bar of variable i between two x and two values.
void hb_band(const HbRecord *r, int32_t i, double xa, int32_t va, double xb, int32_t vb, double ya, double yb)
{
    // Each edge is passed with its value, so a piece of a bar gets the same colour bands as the
    // whole bar would have in that place.
    const VXdvd &d = hb_var(r, i);
    double p1[2] = {xa, ya}, p2[2] = {xb, yb};
    if (r->bevel)
        VXcttbevelrect(p1, va, p2, vb, hb_ctt(d), d.nctt, 1, 0);
    else
        VXcttrect(p1, va, p2, vb, hb_ctt(d), d.nctt, 1);
}

// The bars of one row. In incremental mode with new data only the
// difference between the old and the new end is painted.
void VDbarhorizDrawBars(void *arg)
{
    RowBlock *b = static_cast<RowBlock *>(arg);
    HbRecord *r = b->r;
    const int32_t t = r->thickness;
    // The thickness is the row height over n + 1, which leaves half a bar free on either side of
    // the group. With h = 30 and two bars, t is 10 and the bars cover 5 to 14 and 15 to 24 from
    // the row's start.
    const double y0 = b->slot * hb_h(r) + hb_y1(r) + t / 2;
    const double baseX = r->baseOffset + hb_x1(r) - 1;
    const double w = hb_w(r);
    // The base offset turned back into a normalised value, so that colour bands start right at the
    // base. An offset of 50 in a width of 200 gives 8191.
    const int32_t baseValue = w > 0 ? (int32_t)std::trunc(r->baseOffset * 32767.0 / w) : 0;
    // With grids the row's background is cleared and the grid drawn again before the bars, so a
    // partial bar would not be enough and the whole bar is painted.
    const bool incremental = r->incremental && b->list == 1 && !r->grids && r->last;
    const int32_t n = hb_nvars(r);
    for (int32_t i = 0; i < n; i++) {
        const int32_t v = b->values[i];
        const double ya = y0 + i * t, yb = ya + t - 1;
        // hb_drdata stores -1 where the buffer has no value. Nothing is drawn for it, and in a
        // one-row graph the previous bar and its last value stay.
        if (v < 0)
            continue;
        if (!incremental) {
            // The full bar also records its value, so that the next new value can be drawn as a
            // difference from it.
            hb_band(r, i, baseX, baseValue, hb_end_x(r, v), v, ya, yb);
            if (r->last)
                r->last[i] = (int16_t)v;
            continue;
        }
        int16_t &last = r->last[i];
        if (v == last)
            continue;
        int32_t lastValue = last;
        double oldEnd;
        // No bar has been drawn yet, so the old end is taken to be the base and the new bar grows
        // from there.
        if (lastValue < 0) {
            lastValue = baseValue;
            oldEnd = baseX;
        } else {
            oldEnd = hb_end_x(r, lastValue);
        }
        const double newEnd = hb_end_x(r, v);
        const int32_t bk = hb_background(r);
        const bool opaque = r->head.opaque;
        // Both ends lie right of the base. If the end moves from 149 back to 129, columns 130 to
        // 149 are filled with the background; if it moves out, only the added piece is banded.
        if (oldEnd >= baseX && newEnd >= baseX) {
            if (newEnd < oldEnd) {
                if (opaque)
                    fmt_fill_rect(newEnd + 1, ya, oldEnd, yb, bk);
            } else if (newEnd > oldEnd) {
                hb_band(r, i, oldEnd, lastValue, newEnd, v, ya, yb);
            }
        } else if (oldEnd <= baseX && newEnd <= baseX) {
            if (newEnd > oldEnd) {
                if (opaque)
                    fmt_fill_rect(oldEnd, ya, newEnd - 1, yb, bk);
            } else if (newEnd < oldEnd) {
                hb_band(r, i, newEnd, v, oldEnd, lastValue, ya, yb);
            }
        } else {
            // The bar changes sides, so no part of the old one can be reused. It is cleared from
            // its end to the base and the new bar is drawn whole.
            if (opaque)
                fmt_fill_rect(std::min(baseX, oldEnd), ya, std::max(baseX, oldEnd), yb, bk);
            hb_band(r, i, baseX, baseValue, newEnd, v, ya, yb);
        }
        last = (int16_t)v;
    }
}

// The markers of one row, all on the track in the middle of the row.
void VDindicatorDrawMarkers(void *arg)
{
    RowBlock *b = static_cast<RowBlock *>(arg);
    HbRecord *r = b->r;
    const double y = b->slot * hb_h(r) + hb_y1(r) + std::trunc(hb_h(r) / 2);
    const double size[2] = {2.0 * r->thickness, 2.0 * r->thickness};
    // The track starts one thickness plus one pixel in, so a marker at either extreme keeps clear
    // of the edges. With thickness 9 and length 180 the positions run from x1 + 10 to x1 + 190.
    auto x_of = [&](int32_t v) { return (double)(r->thickness + (int64_t)v * r->length / 32767) + hb_x1(r) + 1; };
    const int32_t n = hb_nvars(r);
    for (int32_t i = 0; i < n; i++) {
        const int32_t v = b->values[i];
        if (v < 0)
            continue;
        const int32_t last = r->last ? r->last[i] : -1;
        // After a context drawing the marker is gone from the screen although last still holds its
        // value. A redraw in the first pass must therefore paint it even when the value is
        // unchanged.
        const bool again = r->head.firstPass && v == last && b->list == 2;
        if (r->incremental && r->last && v == last && !again)
            continue;
        const VXdvd &d = hb_var(r, i);
        const int32_t symbol = d.symbol ? d.symbol : 'C';
        // The old marker is removed by drawing the same symbol at the same place in the background
        // colour. That also cuts through the grid lines, so the grid is drawn again before the new
        // marker goes on top.
        if (r->incremental && last >= 0) {
            GRcolor(hb_background(r));
            double p[2] = {x_of(last), y};
            VXsymbol(symbol, p, size);
            if (r->gridAxis) {
                GRcolor(r->frameColor);
                VUaxDraw(r->gridAxis);
            }
        }
        // The marker has one colour, taken from the threshold band its value falls in, while a bar
        // shows each band it passes through.
        GRcolor(VXclrndx(VX_DISPATTR(const_cast<VXdvd *>(&d)), v));
        double p[2] = {x_of(v), y};
        VXsymbol(symbol, p, size);
        if (r->last)
            r->last[i] = (int16_t)v;
    }
}

void hb_draw_row(HbRecord *r, int32_t slot, const int16_t *values, int32_t list)
{
    RowBlock b{r, slot, values, list};
    hb_generic(r, hb_indicator(r) ? VDindicatorDrawMarkers : VDbarhorizDrawBars, &b);
}

// The base line across the rows from ya to yb, in the colour given.
void hb_base_line(HbRecord *r, double ya, double yb, int32_t color)
{
    LineBlock b{r->baseLine[0], ya, r->baseLine[2], yb, color};
    hb_generic(r, hb_line_cb, &b);
}

// Clears count rows from row first: the data background (not needed when
// a single row repaints its own differences), the time ticks and labels
// beside them, then the value grid or the base line over them.
void hb_erase_rows(HbRecord *r, int32_t first, int32_t count)
{
    const double x1 = hb_x1(r), y1 = hb_y1(r), y2 = hb_y2(r), h = hb_h(r), w = hb_w(r);
    const double y = y1 + first * h;
    // Rows past the far edge of the data area need no clearing, and a block that reaches over the
    // edge is cut off at y2.
    if (!(y < y2))
        return;
    const double top = std::min(y + count * h, y2);
    if (r->head.opaque) {
        // Incremental bars and markers remove their own old pixels. Clearing the row here would
        // wipe the part of the bar that is not painted again.
        if (!(r->incremental && !r->grids))
            hb_fill_clipped(r, x1, y, x1 + w - 1, top, hb_data_background(r));
        // Ticks stand in the middle of the rows, so the strip to clear is shifted by half a row.
        // With h = 20 and y1 = 0, clearing row 2 covers 50 to 70 beside the data area, not 40 to
        // 60.
        const double half = std::trunc(h / 2);
        const double limit = std::trunc(y2 - half + 1);
        if (r->timeTicks) {
            const double ya = y + half, yb = std::min(y + count * h + half, limit);
            if (ya < yb)
                hb_fill_clipped(r, x1 - 1 - VXtic_length(), ya, x1 - 2, yb, hb_background(r));
        }
        const double lw = r->labelCell[0], lh = r->labelCell[1];
        if (lh > 0 && lw > 0) {
            const double right = x1 - 1 - VXticlabel_offset();
            const double ya = y + std::trunc((lh + h) / 2) - (first == 0 ? lh : 0);
            const double yb = std::min(ya + count * h, limit + std::trunc(lh / 2));
            if (ya < yb)
                hb_fill_clipped(r, right - lw, ya, right, yb, hb_background(r));
        }
    }
    // The background fill also removed the grid, so the axis is moved to the first cleared row,
    // its lines are cut to the height of the cleared block, and it is drawn there.
    if (r->gridAxis) {
        double origin[2] = {x1 + (hb_tracked(r) ? r->inset : 0), y - 1};
        VUaxSet(r->gridAxis, V_AX_ORIGIN, origin, V_AX_GRID_LENGTH, (int)std::trunc(top - y + 1), 0);
        hb_axis_whole(r, r->gridAxis);
    } else if (r->baseOffset >= 1 && r->baseOffset < w) {
        hb_base_line(r, y, top, r->frameColor);
    }
}

// Prepares the row the next iteration goes to, once the rows have filled
// (or on a redraw): the gap ahead in continuous mode, the kept rows moved
// up in partial scrolling, a fresh page in page mode.
void hb_prepare(HbRecord *r)
{
    const int32_t slots = hb_slots(r);
    const int64_t count = r->head.iterCount;
    const float step = hb_step(r);
    if (r->scroll == 0) {
        // The row for this iteration was already cleared as the gap by the previous call, so only
        // the one after it is cleared. At row 0 there was no such gap, hence two rows at once, or
        // one if the graph has no more.
        if (r->slot != 0) {
            if (r->slot + 1 <= r->lastSlot)
                hb_erase_rows(r, r->slot + 1, 1);
        } else {
            hb_erase_rows(r, 0, slots > 1 ? 2 : 1);
        }
    } else if (r->scroll < slots) {
        if (r->slot == 0) {
            // With 10 rows, a scroll of 4 and iteration 11 arriving, the ring holds iterations 5
            // to 10. They go to rows 0 to 5, starting at time index 11 - 6 - 1 = 4.
            double at = hb_time_of(r, count - r->kept - 1);
            for (int32_t k = 0; k < r->kept; k++) {
                hb_erase_rows(r, k, 1);
                hb_axis_range(r, at, at + step);
                at += step;
                if (r->ring)
                    hb_draw_row(r, k, static_cast<const int16_t *>(sl_ring_row(r->ring, k)), 2);
            }
            // The new iteration follows the kept rows. In the same example it goes to row 6, rows
            // 6 to 9 are cleared, and the next move comes after four more iterations.
            r->slot = r->kept;
            hb_erase_rows(r, r->kept, r->scroll);
            hb_axis_range(r, at, hb_time_of(r, count + r->scroll - 1));
        }
    } else if (r->slot == 0) {
        hb_erase_rows(r, 0, slots);
    }
    if (!r->timeAxis)
        return;
    const double y = hb_time_of(r, count - 1);
    // In page mode the whole axis is drawn once per page. In continuous mode each row adds its own
    // piece, and the start value changes only at row 0. Partial scrolling has drawn its pieces
    // above.
    if (r->scroll >= slots) {
        if (r->slot == 0) {
            VUaxSet(r->timeAxis, V_AX_START_VALUE, y, 0);
            hb_axis_whole(r, r->timeAxis);
        }
    } else if (r->scroll == 0) {
        if (r->slot == 0)
            VUaxSet(r->timeAxis, V_AX_START_VALUE, y, 0);
        hb_axis_range(r, y, y + step);
    }
}

// Moves on after an iteration was drawn.
void hb_advance(HbRecord *r)
{
    r->head.iterCount++;
    if (r->slot < r->lastSlot) {
        r->slot++;
        // During the first pass the flag is left alone, because the rows are still being filled
        // and none has been overwritten.
        if (!r->head.firstPass)
            r->wrapped = r->slot == r->lastSlot ? 1 : 0;
        return;
    }
    // The rows are full, so from now on hb_prepare has to run before each row is drawn. A one-row
    // graph gets here after every iteration.
    r->slot = 0;
    r->head.firstPass = 0;
    r->wrapped = 0;
    if (!r->timeAxis)
        return;
    // The count already includes the step above, so this is the start time that hb_prepare works
    // out for the next iteration.
    const int64_t count = r->head.iterCount;
    if (r->scroll == 0)
        VUaxSet(r->timeAxis, V_AX_START_VALUE, hb_time_of(r, count - 1), 0);
    else if (r->scroll < hb_slots(r))
        VUaxSet(r->timeAxis, V_AX_START_VALUE, hb_time_of(r, count - r->kept - 1), 0);
}

// ---- Axes ----

VItld *hb_time_tld(QN_DATAGROUP *exp)
{
    return exp->axes && exp->axes->time ? exp->axes->time->ticlabels : nullptr;
}
VItld *hb_value_tld(QN_DATAGROUP *exp)
{
    VDP *vd = exp ? exp->first : nullptr;
    return vd && vd->valLabel ? vd->valLabel->ticlabels : nullptr;
}

int32_t hb_grid_attr(QN_DATAGROUP *exp, int32_t *type)
{
    int32_t c = 0, width = 0;
    VGdggrid_attr(exp, &c, type, &width);
    return VXcttcolor(c);
}

// The value axis record's grid colour and line type.
int32_t hb_value_grid(QN_DATAGROUP *exp, int32_t *type)
{
    VIad *ad = exp->first ? exp->first->valLabel : nullptr;
    // Without a grid colour of its own the value axis takes the group's colour, and the type set
    // here goes along as the starting value.
    if (!ad || ad->gridColor == (int32_t)VI_NO_GRID_COLOR) {
        *type = ad && ad->gridType >= 0 ? ad->gridType : 0;
        return hb_grid_attr(exp, type);
    }
    *type = ad->gridType >= 0 ? ad->gridType : 0;
    return VXcttcolor(ad->gridColor);
}

// Sets the time-axis attributes shared by the kept and the temporary axis.
void hb_time_attrs(HbRecord *r, VUax *ax, VItld *tld, double ticGap, bool grid, int32_t gridColor, int32_t gridType)
{
    QN_DATAGROUP *exp = r->head.dg;
    const uint32_t eff = exp->effective;
    VItd *td = tld->td;
    // Starts in the middle of row 0, one pixel left of the data area, so that each tick lines up
    // with the centre of its row.
    double origin[2] = {hb_x1(r) - 1, hb_y1(r) + std::trunc(hb_h(r) / 2)};
    const double first = hb_first_time(r);
    // The range spans 32766 steps from the first time. The start value set later chooses which
    // part of it lies beside the rows.
    VUaxSet(ax, V_AX_DIRECTION, 2, V_AX_LENGTH, (int)td->pixelLength, V_AX_ORIGIN, origin, V_AX_TICLABELS,
            (eff & V_CTX_TTICLABELS) ? 1 : 0, V_AX_TICS, (eff & V_CTX_TTICS) ? 1 : 0, V_AX_RANGE, first,
            first + 32766.0 * hb_step(r), 0);
    if (tld->fn)
        VUaxSet(ax, V_AX_LABEL_FCN, tld->fn, tld->args, 0);
    VUaxSet(ax, V_AX_LABEL_SIDE, 3, V_AX_MIN_LABEL_GAP, (double)td->minLabelGap, V_AX_MIN_TIC_GAP, ticGap,
            V_AX_TIC_SIDE, 3, V_AX_LABEL_COLOR, tld->color, V_AX_LABEL_FONT, tld->font, 0);
    if (grid)
        VUaxSet(ax, V_AX_COLOR, (int)r->frameColor, V_AX_GRID, 1, V_AX_GRID_COLOR, (int)gridColor,
                V_AX_GRID_LINETYPE, (int)gridType, V_AX_GRID_LENGTH, (int)std::trunc(hb_w(r)), V_AX_GRID_SIDE, 1,
                0);
}

void hb_make_time_axis(HbRecord *r)
{
    QN_DATAGROUP *exp = r->head.dg;
    const uint32_t eff = exp->effective;
    if (!(eff & (V_CTX_TIMEGRID | V_CTX_TTICS)) || r->timeAxis)
        return;
    // Set even if no axis can be made below, since it tells hb_erase_rows to clear the tick strip.
    if (eff & V_CTX_TTICS)
        r->timeTicks = 1;
    VItld *tld = hb_time_tld(exp);
    if (!tld || !tld->td)
        return;
    VItd *td = tld->td;
    const float first = hb_first_time(r);
    double ticGap = td->minTickGap;
    // When each row stands for a whole-number time, a tick gap smaller than a row would put ticks
    // between iterations, so the gap is raised to the row height.
    if (hb_step(r) == 1.0f && std::trunc(first) == first)
        ticGap = std::max(ticGap, hb_h(r));
    VUax *ax = VUaxCreate(td->low, td->high);
    int32_t type = 0;
    int32_t grid = hb_grid_attr(exp, &type);
    hb_time_attrs(r, ax, tld, ticGap, (eff & V_CTX_TIMEGRID) != 0, grid, type);
    r->timeAxis = ax;
}

void hb_make_value_axis(HbRecord *r)
{
    QN_DATAGROUP *exp = r->head.dg;
    if (!(exp->effective & V_CTX_VALUEGRID) || r->gridAxis)
        return;
    VItld *tld = hb_value_tld(exp);
    if (!tld || !tld->td)
        return;
    VItd *td = tld->td;
    const bool tracked = hb_tracked(r);
    double origin[2] = {hb_x1(r) + (tracked ? r->inset : 0), hb_y1(r)};
    int32_t type = 0;
    int32_t grid = hb_value_grid(exp, &type);
    VUax *ax = VUaxCreate(td->low, td->high);
    // This axis draws grid lines only, with labels and ticks turned off, because it is repeated
    // for each cleared block while the scale itself is drawn once by VDbarhorizValueScale.
    VUaxSet(ax, V_AX_DIRECTION, 1, V_AX_LENGTH, (int)(tracked ? r->length : td->pixelLength), V_AX_ORIGIN, origin,
            V_AX_GRID, 1, V_AX_TICLABELS, 0, V_AX_TICS, 0, V_AX_MINOR_TICS, 0, V_AX_LOG,
            (exp->first->flags & VI_VD_LOG) ? 1 : 0, V_AX_GRID_COLOR, (int)grid, V_AX_FLAG12, tracked ? 0 : 1,
            V_AX_GRID_LENGTH, (int)std::trunc(hb_h(r)), V_AX_GRID_LINETYPE, (int)type, V_AX_GRID_SIDE, 3,
            V_AX_LABEL_SIDE, 1, V_AX_MIN_LABEL_GAP, td->labelInterval * td->pixelsPerTick, V_AX_MIN_TIC_GAP,
            td->pixelsPerTick, 0);
    r->gridAxis = ax;
}

// The value scale under the rows and a full time axis beside them, drawn
// once per context drawing.
void VDbarhorizValueScale(void *arg)
{
    HbRecord *r = static_cast<HbRecord *>(arg);
    QN_DATAGROUP *exp = r->head.dg;
    const uint32_t eff = exp->effective;
    if (!(eff & V_CTX_CONTEXT))
        return;
    const bool tracked = hb_tracked(r);
    const double x1 = hb_x1(r), y1 = hb_y1(r), h = hb_h(r), w = hb_w(r);
    const int32_t slots = hb_slots(r);
    double sw = 0, sh = 0;
    GRch_size(1, 1);
    GRtextsize(" ", &sw, &sh);
    VItld *vtld = hb_value_tld(exp);
    if ((eff & (V_CTX_VTICS | V_CTX_VALUEGRID)) && vtld && vtld->td) {
        double label[2] = {2 * sw, sh};
        if (eff & V_CTX_VTICLABELS)
            VXticlsize(vtld, sw, sh, label);
        VItd *td = vtld->td;
        // The gap is the label width plus two blanks, which keeps neighbouring labels from
        // touching.
        td->minLabelGap = hb_int16(2 * sw + label[0]);
        td->minTickGap = 3;
        td->labelInterval = 0;
        td->pixelLength = hb_int16(tracked ? r->length : w);
        double origin[2] = {x1 + (tracked ? r->inset : 0), y1 - 1};
        VXtdsetup(td);
        const int32_t ticks = (eff & V_CTX_VTICS) ? 1 : 0, labels = (eff & V_CTX_VTICLABELS) ? 1 : 0;
        if (eff & V_CTX_VALUEGRID) {
            int32_t type = 0;
            int32_t grid = hb_value_grid(exp, &type);
            VXtlddraw(vtld, origin, 1, ticks, 1, labels, (int32_t)std::trunc(slots * h - 1), grid, type,
                      r->frameColor, tracked ? 0 : 1);
        } else {
            VXtlddraw(vtld, origin, 1, 1, 1, labels, 0, (int32_t)VI_NO_GRID_COLOR, 0, r->frameColor, 0);
        }
    }
    VItld *ttld = hb_time_tld(exp);
    if (!(eff & (V_CTX_TIMEGRID | V_CTX_TTICS)) || !ttld || !ttld->td)
        return;
    VItd *td = ttld->td;
    td->decade = 0;
    // Measured from the centre of the first row to the centre of the last, so 10 rows of 20 pixels
    // give 180, not 200.
    const double length = std::trunc((slots - 1) * h);
    td->pixelLength = hb_int16(length);
    td->labelInterval = 0;
    td->minTickGap = 4;
    double gw = 0, gh = sh;
    if (ttld->font)
        GRtextsize("W", &gw, &gh);
    double gap = 1.5 * gh;
    // Widens the gap so that a long axis gets about 20 labels at most. For a length of 600 and a
    // text height of 12, 1.5 * 12 = 18 is too small and the gap becomes 610 / 20 = 30.5, stored as
    // 30.
    if (20 * gap < length)
        gap = (length + 10) / 20;
    td->minLabelGap = hb_int16(gap);
    double start = hb_first_time(r);
    const int32_t firstSlot = r->layout ? r->layout->firstSlot : 0;
    // firstSlot is the number of the iteration in row 0, counted from 1. With firstSlot 11 and a
    // step of 0.5 the axis starts 5 after the first time.
    if (firstSlot > 0)
        start += (firstSlot - 1) * (double)hb_step(r);
    td->low = start;
    td->high = start + (slots - 1) * (double)hb_step(r);
    // Bit 0 stays set only when the step is 1 and the first time is a whole number, so that every
    // row has a whole-number time.
    if (hb_step(r) != 1.0f || std::trunc(hb_first_time(r)) != hb_first_time(r))
        td->flags &= ~1u;
    VXtdsetup(td);
    VUax *ax = VUaxCreate(td->low, td->high);
    int32_t type = 0;
    int32_t grid = hb_grid_attr(exp, &type);
    hb_time_attrs(r, ax, ttld, td->minTickGap, (eff & V_CTX_TIMEGRID) != 0, grid, type);
    // decade was zeroed before VXtdsetup, so a positive value here comes from this setup and not
    // from an earlier drawing.
    if (td->decade > 0)
        VUaxSet(ax, V_AX_FIXED_EXPONENT, 1, 0);
    GRcolor(r->frameColor);
    VUaxDraw(ax);
    // This axis serves one drawing only. The one kept in the record is made separately by
    // hb_make_time_axis.
    VUaxDestroy(ax);
}

// ---- Methods ----

void hb_cleanup(HbRecord *r)
{
    fmt_release(*r);
    VUaxDestroy(r->gridAxis);
    VUaxDestroy(r->timeAxis);
    sl_ring_free(r->ring);
    if (r->last)
        VUfree(r->last);
    VUfree(r);
}

// The indicator's inset: the largest track inset whose bar length still
// holds a marker. A slot too short for any track is refused, since no
// inset would ever fit.
bool hb_indicator_geometry(HbRecord *r)
{
    const double h = hb_h(r), w = hb_w(r);
    // Guarantees that an inset of 0 leaves a length of at least 1 for a thickness of 1, which is
    // what makes the loop below end with success.
    if (std::trunc(w - 2) < 1)
        return false;
    // With h = 40 and w = 30, k = 2 gives inset 19 and length -10, k = 3 gives 12 and 4, and k = 4
    // gives 9 and 10, which is the first that holds a marker.
    for (int32_t k = 2;; k++) {
        int32_t inset = (int32_t)std::trunc(h / k - 1);
        r->inset = (int16_t)inset;
        r->thickness = (int16_t)std::max(inset, 1);
        r->length = hb_int16(w - 2 - 2.0 * inset);
        if (r->length >= r->thickness || inset <= 0)
            return r->length >= r->thickness;
    }
}

int32_t hb_setup(QN_DATAGROUP *dg)
{
    const HbType *type = hb_type_of(dg);
    if (!type)
        return 0;
    // The limits record is shared by both types, so the name has to be written before VXguard uses
    // the record.
    hb_limits.name = type->name;
    if (dg->dfd && dg->dfd->data)
        VItempremove(dg->dfd);

    HbRecord *r = static_cast<HbRecord *>(VUmalloc(sizeof(HbRecord)));
    std::memset(r, 0, sizeof *r);
    QN_DATAGROUP *exp = VIdgexpand(dg);
    r->head.dg = exp;
    // At most 10 variables are accepted because hb_drdata collects a row in a fixed array of 10
    // values. At least one slot is needed, since the slot count is a divisor later.
    if (!exp || !VXguard(exp, &hb_limits) || exp->varCount < 1 || exp->varCount > 10 || exp->slots < 1) {
        if (exp)
            VPdgdelete(exp);
        // The record is not attached to the group yet, so it is freed directly. Once VPdgdfdata
        // has run, failures go through VItempremove instead, or the group would keep a pointer to
        // freed memory.
        VUfree(r);
        return 0;
    }
    VXssdextract(exp, &r->head);
    r->slot = 0;
    r->lastSlot = (int16_t)(exp->slots - 1);
    VPdgdfdata(dg, r);
    r->bevel = VGdgbevelbar(dg) ? 1 : 0;

    fmt_buffer(dg, exp);

    const int32_t n = exp->varCount;
    fmt_access_digests(r->head, n, n, r->fns, r->args);
    VGdgscreenvp(exp, r->screen);

    const int32_t slots = exp->slots;
    // Several indicator markers share one track, and erasing one could damage another, so only a
    // single variable is drawn incrementally. Bars have separate strips and need no such limit.
    r->incremental = (slots == 1 && (type->code == HB_BARS || n == 1)) ? 1 : 0;
    r->grids = (exp->context & (V_CTX_VALUEGRID | V_CTX_TIMEGRID)) ? 1 : 0;
    if (r->incremental) {
        r->last = static_cast<int16_t *>(VUmalloc(sizeof(int16_t) * n));
        for (int32_t i = 0; i < n; i++)
            r->last[i] = -1;
    }

    const int32_t scroll = sl_scroll(exp);
    r->scroll = (int16_t)scroll;
    // Rows that survive a partial scroll, 6 for 10 slots and a scroll of 4. Only then is a ring
    // needed, each of its rows holding n values of two bytes.
    r->kept = (int16_t)(slots - scroll);
    if (scroll > 0 && scroll < slots)
        r->ring = sl_ring_create(r->kept, 2 * n);

    double sw = 0, sh = 0;
    GRch_size(1, 1);
    GRtextsize(" ", &sw, &sh);
    r->space[0] = (int32_t)sw;
    r->space[1] = (int32_t)sh;
    r->frameColor = (uint16_t)(exp->frColor & 0xFFFF);
    // A first variable with symbol 0 selects bars that run on the inset track instead of across
    // the full slot width.
    r->shortBars = (type->code == HB_BARS && exp->first && exp->first->symbol == 0) ? 1 : 0;

    VXtldexpand(exp);
    r->layout = VXldcreate(type->code);
    if (!r->layout || VXldsetup(exp, r->layout, type->name) != VX_LD_FITS) {
        VItempremove(dg->dfd);
        return 0;
    }
    VXldquery(r->layout, VX_LDQ_DATABOX, r->head.dataBox);
    VXldquery(r->layout, VX_LDQ_SLOTSIZE, r->head.slotSize);
    VXldquery(r->layout, VX_LDQ_TICEXTENT, r->labelCell);
    int32_t zero = 0;
    VXldquery(r->layout, VX_LDQ_ZEROLINE, &zero);
    r->baseOffset = hb_int16(zero);

    const double h = hb_h(r), w = hb_w(r);
    if (type->code == HB_BARS) {
        r->thickness = (int16_t)std::max<int32_t>((int32_t)std::trunc(h / (n + 1)), 1);
        // For h = 20 and w = 200 the inset is 9 and the length 180. Only short bars use these two
        // numbers.
        r->inset = hb_int16(std::trunc(h / 2) - 1);
        r->length = hb_int16(w - 2 - 2.0 * r->inset);
    } else if (!hb_indicator_geometry(r)) {
        VEerrsignal(VE_SEVERE, 15, "Graph too small to display.", type->name);
        VItempremove(dg->dfd);
        return 0;
    }
    r->code = type->code;
    r->head.firstPass = 1;
    return 1;
}

int32_t hb_drcontext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list)
{
    HbRecord *r = hb_record(dg);
    if (!r)
        return 0;
    fmt_select(r);
    r->clip = clip;
    r->obscured = obscured;
    const int32_t slots = hb_slots(r);
    int32_t first = VUbfGetFirstIterCount(VGdgdfbuffer(dg), list);
    // Gives the iteration that row 0 stands for. With 10 rows, a first iteration of 14 gives 14 -
    // 3 = 11.
    if (r->scroll == 0)
        first = first - (first % slots - 1);
    VXldSet(r->layout, VX_LDSET_FIRSTSLOT, first, 0);
    hb_generic(r, fmt_layout_cb<HbRecord>, r);
    hb_generic(r, VDbarhorizValueScale, r);

    // The axes are made after the scale is drawn, because they read the tick spacing and limits
    // that VDbarhorizValueScale has just worked out.
    hb_make_time_axis(r);
    hb_make_value_axis(r);
    if (r->shortBars)
        r->baseOffset = r->inset;
    const double w = hb_w(r);
    if (!r->gridAxis && r->baseOffset >= 1 && r->baseOffset < w) {
        double x;
        if (hb_indicator(r)) {
            const VXdvd &d = hb_var(r, 0);
            const double span = (double)d.high - d.low;
            // The line stands where the value 0 falls in the first variable's range. For -50 to
            // 150 and a length of 180 that is 45 pixels along the track. An empty range puts it at
            // the start instead of dividing by zero.
            x = span != 0 ? r->length * ((0 - d.low) / span) : 0;
            x += r->inset + hb_x1(r) - 1;
        } else {
            x = r->baseOffset + hb_x1(r) - 1;
        }
        r->baseLine[0] = r->baseLine[2] = x;
        r->baseLine[1] = hb_y1(r);
        r->baseLine[3] = hb_y2(r);
        hb_base_line(r, r->baseLine[1], r->baseLine[3], -1);
    }
    // The area is fresh, so new data can fill the rows without hb_prepare clearing them first.
    r->head.firstPass = 1;
    r->clip = nullptr;
    r->obscured = nullptr;
    return 1;
}

int32_t hb_drdata(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list)
{
    HbRecord *r = hb_record(dg);
    if (!r)
        return 0;
    fmt_select(r);
    VUbf *buffer = VGdgdfbuffer(dg);
    r->clip = clip;
    r->obscured = obscured;
    GRbackcolor(hb_background(r));
    const int32_t slots = hb_slots(r);
    if ((r->scroll > 0 && list == 2) || list == 0) {
        r->slot = 0;
    } else if (r->scroll == 0 && list == 2) {
        // In continuous mode the oldest iteration's row is the gap, so drawing starts one row
        // later. With 10 rows and a first iteration of 4, which belongs to row 3, the slot becomes
        // 4.
        int32_t s = VUbfGetFirstIterCount(buffer, 2) % slots - 1;
        if (s != 0)
            s++;
        r->slot = (int16_t)std::clamp(s, 0, (int32_t)r->lastSlot);
    }
    VUbfIteration *it = VUbfGetFirstIterData(buffer, list);
    // Skips the oldest iteration to match the slot chosen above, so iteration 5 lands in row 4.
    // The wrapped flag covers the case where the oldest is in the last row and drawing starts at
    // row 0.
    if (it && r->scroll == 0 && list == 2 && (r->slot > 0 || r->wrapped))
        it = VUbfGetNextIterData(buffer, list, it);
    if (it)
        r->head.iterCount = VUbfGetIterCount(it);

    const int32_t n = hb_nvars(r);
    int16_t values[10];
    for (; it; it = VUbfGetNextIterData(buffer, list, it)) {
        // New data in the first pass goes onto an area the context drawing left empty. Later rows
        // and redraws have to be cleared first.
        if (!r->head.firstPass || list != 1)
            hb_prepare(r);
        for (int32_t v = 0; v < n && v < 10; v++)
            if (!VUbfGetNormValue(it, v, 0, 0, &values[v]))
                values[v] = -1;
        // The time ticks and the grid go down before the row, so that the bars or markers end up
        // on top of them.
        if (!r->head.firstPass) {
            const double y = hb_time_of(r, (int64_t)r->head.iterCount - 1);
            if (r->timeAxis)
                hb_axis_range(r, y, y + hb_step(r));
            hb_axis_whole(r, r->gridAxis);
        }
        hb_draw_row(r, r->slot, values, list);
        // Pushed only after hb_prepare has replayed the ring, so the kept rows are the ones before
        // this iteration. hb_advance comes last, since the steps above need the old slot and
        // count.
        if (r->ring)
            sl_ring_push(r->ring, values);
        hb_advance(r);
    }
    VUbfShift(buffer, list, r->scroll, 1);
    r->clip = nullptr;
    r->obscured = nullptr;
    return 1;
}

int32_t hb_unknown(const char *name)
{
    VEerrsignal(VE_WARNING, 4, "Unknown query flag.", name);
    return 0;
}

int32_t hb_query(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out)
{
    const HbType *type = hb_type_of(dg);
    // Answered before the record is fetched, so it works on a group that has not been set up. A
    // group bound to neither type also gets 1.
    if (flag == V_Q_HASBARS)
        return type && type->code == HB_INDICATOR ? 0 : 1;
    HbRecord *r = hb_record(dg);
    if (!r)
        return 0;
    const char *name = hb_name(r);
    const double *b = r->head.dataBox, *s = r->head.slotSize;
    const int32_t fp = r->head.firstPass, cur = r->slot;
    // The argument is the address of a point or of a pick, depending on the flag. Each case below
    // uses only the form that fits it and returns 0 if it or the output is null.
    const VXqpoint *pt = reinterpret_cast<const VXqpoint *>(argument);
    const VXqpick *pk = reinterpret_cast<const VXqpick *>(argument);
    double *dout = static_cast<double *>(out);
    // The location and value queries work on bar geometry, so the indicator refuses this whole
    // range of flags with a warning.
    if (flag >= V_Q_SLOTAT && flag <= V_Q_FLOOR && hb_indicator(r))
        return hb_unknown(name);
    // A negative result means the common code does not handle the flag, and the bar queries below
    // get their turn.
    const int32_t common = fmt_common_query(dg, r->head, flag, out);
    if (common >= 0)
        return common;
    switch (flag) {
    case V_Q_SLOTAT:
        return pt && out ? VXgethzslot(b[0], b[1], b[2], b[3], s[0], s[1], pt->x, pt->y, static_cast<int32_t *>(out))
                         : 0;
    case V_Q_VDPS:
        return pt && out ? VXgethzbarvdps(dg, b[0], b[1], b[2], b[3], s[0], s[1], fp, cur, r->thickness, pt->x, pt->y,
                                          0, static_cast<VXpicklist *>(out))
                         : 0;
    case V_Q_VALUEAT:
        return pk && out ? VXghzbarlocval(dg, b[0], b[1], b[2], b[3], fp, cur, pk->x, pk->y, pk->pick, pk->word, dout)
                         : 0;
    case V_Q_SAMPLEAT:
        return pt && out ? VXgethzlocsample(dg, b[0], b[1], b[2], b[3], s[0], s[1], fp, cur, pt->x, pt->y, dout) : 0;
    case V_Q_SAMPLE:
        return pt && out ? VXgetsample(dg, fp, cur, pt->x, pt->y, dout) : 0;
    case V_Q_VALUE:
        return pk && out ? VXgetvalue(dg, fp, cur, pk->x, pk->y, pk->pick, pk->word, dout) : 0;
    case V_Q_FLOOR:
        return pk && out ? VXgetfloor(dg, fp, cur, pk->x, pk->y, pk->pick, pk->word, 0, dout) : 0;
    default:
        return hb_unknown(name);
    }
}

// Fills the graph-name table's rows of the two words when the library
// loads, so the display-format table's entries for them are linked.
[[maybe_unused]] const bool hb_registered = fmt_register(hb_types);

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDbarhoriz = VDbarhorizFormatter;
VDbuilder VDindicator = VDindicatorFormatter;

VDformatter *VDbarhorizFormatter(VDformatter *table)
{
    // Static, so the table outlives the call, and each of the two words has its own.
    static VDformatter own;
    return hb_fill(table, &own);
}

VDformatter *VDindicatorFormatter(VDformatter *table)
{
    static VDformatter own;
    return hb_fill(table, &own);
}

// Like the other entry points, this returns 0 for a null group and otherwise runs the real method
// through fmt_guard.
int32_t VDbarhorizSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(hb_setup, dg) : 0; }

int32_t VDbarhorizDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list)
{
    return dg ? fmt_guard(hb_drcontext, dg, clip, obscured, list) : 0;
}

int32_t VDbarhorizDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list)
{
    return dg ? fmt_guard(hb_drdata, dg, clip, obscured, list) : 0;
}

int32_t VDbarhorizTakeData(QN_DATAGROUP *dg) { return fmt_takedata(dg, dg ? hb_record(dg) : nullptr); }

int32_t VDbarhorizQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out)
{
    return dg ? fmt_guard(hb_query, dg, flag, argument, out) : 0;
}

// Accepts any message without acting on it.
int32_t VDbarhorizMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

int32_t VDbarhorizCleanup(void *record) { return fmt_cleanup(hb_cleanup, record); }

QN_END_DECLS
