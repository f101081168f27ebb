/* The bar family of display formatters: plain, stacked, centred, solid,
 * point, packed, high-low and stacked-distribution bars over a row of
 * time slots, one iteration of the history buffer per slot, in sweep, page
 * or partial-scroll mode. The data group's dispatch calls the methods; they
 * draw through VOgGenericDraw with the colour-threshold, symbol, axis and
 * layout routines of the graph layer, and answer queries with the lookups. */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "formatter_common.h"
#include "qn_axis.h"
#include "qn_bar.h"
#include "qn_clrthresh.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_guard.h"
#include "qn_histbuf.h"
#include "qn_layout.h"
#include "qn_legend.h"
#include "qn_lookup.h"
#include "qn_memory.h"
#include "qn_objtext.h"
#include "qn_prim.h"
#include "qn_symbols.h"
#include "qn_ticks.h"
#include "qn_vardesc.h"
#include "qnkit/core/core_internal.h"
#include "qn_picklist.h"
#include "slots_internal.h"

namespace {

// Layout codes of the eight types; setup keeps one in the record.
enum : uint8_t {
    BR_BAR = 12,
    BR_CENTER = 13,
    BR_PIG = 22,
    BR_POINTS = 23,
    BR_SOLID = 36,
    BR_PACKED = 40,
    BR_HIGHLOW = 43,
    BR_PIGDIST = 57
};

// The private record: the common head, then the family's fields.
struct BarRecord {
    SAVED_DATA head;
    VXld *layout;
    // Set in br_drcontext and read by br_generic in both passes, so a data pass relies on an
    // earlier context pass having filled it.
    double screen[4];
    VIaccessFunction *fns;
    void **args;
    // Made by br_value_grid_axis when the group has a value grid. Whether it is null decides if
    // VDbarClearSlots restores the grid or the floor line.
    VUax *gridAxis;
    VUax *pointAxis;
    VUax *timeAxis;
    double labelExtent[2];
    // Pixels per unit of normalised value, where 32767 is full scale. Set in br_drcontext for the
    // two stacked types.
    double stackScale;
    double marker[4];          // left, bottom, right, top
    // The y of the line that centred bars grow from in both directions.
    int16_t middle;
    // The slot the next iteration goes to. VDbarAdvance moves it on, and a partial scroll sets it
    // back to kept.
    int16_t slot;
    int16_t lastSlot;
    // -1 switches the sweep marker off. Code that places or erases the marker tests for >= 0
    // first.
    int16_t markerWidth;
    int16_t lineColor;
    // Its meaning depends on the type: the width of a bar, the length scale of the high-low ticks,
    // or half the symbol size for points.
    int16_t barWidth;
    int16_t pointHeight;
    // Height of the floor above the bottom of the data box, in pixels. Bars grow up or down from
    // it.
    int16_t floorOffset;
    // 0 means sweep, a value of at least the slot count means page, and anything between is a
    // partial scroll that keeps slots - scroll slots.
    int16_t scroll;
    int16_t kept;
    // The normalised values last drawn, -1 where nothing has been drawn. Entries are per variable,
    // except that high-low bars keep low, high and close, or low, high, open and close.
    int16_t *previous;
    uint8_t wrapped;
    uint8_t keepMarker;
    SlotRing *ring;            // kept slots of a partial scroll: rows of n normalised values
    uint8_t code;
    // Zero lets the slot callbacks change the single slot in place by comparing with previous.
    // Nonzero makes them draw in full over a cleared slot.
    uint8_t severalSlots;
    uint8_t timeTicks;
    uint8_t floorLine;
    // Set when a value or time grid is shown. It turns off the in-place update of plain bars,
    // whose background fills would cut holes in the grid.
    uint8_t grids;
    uint8_t bevel;
    // The pass being drawn: clip box and obscuring list of drdata.
    const double *clip;
    double **obscured;
    // Zero while iterations are consumed without being painted, because a later shift in the same
    // pass would move them away.
    uint8_t draw;
};

// The argument block of the slot callbacks.
struct SlotBlock {
    BarRecord *r;
    int32_t slot;
    const int16_t *values;
    // The plain bar, centred, stacked, point and high-low callbacks take their unchanged-value
    // shortcuts with list 1. Another number forces a repaint.
    int32_t list;
};

// The limits record shared by all eight types; its name is the type set
// up last and the routine of every message of the file.
VDlimits br_limits = {"VDbar", 1, 1, 10, VD_LIM_SAMEDIMS};

const char *br_routine() { return br_limits.name; }

// One builder per type; all fill the same table.
VDformatter *br_fill(VDformatter *table, VDformatter *own)
{
    return fmt_methods(table, own, VDformatter{nullptr, VDbarCleanup, nullptr, nullptr, VDbarQuery, VDbarSetup,
                                               VDbarDrContext, VDbarDrData, VDbarTakeData, VDbarMessage});
}

// The types in the order setup recognises them.
struct BarType {
    // The address of the builder variable rather than its value, so the table can name variables
    // that are defined at the end of the file.
    VDbuilder *word;
    const char *name;
    uint8_t code;
};
const BarType br_types[] = {
    {&VDbar, "VDbar", BR_BAR},           {&VDpig, "VDpig", BR_PIG},
    {&VDpigdist, "VDpigdist", BR_PIGDIST}, {&VDcenter, "VDcenter", BR_CENTER},
    {&VDbarsolid, "VDbarsolid", BR_SOLID}, {&VDpoints, "VDpoints", BR_POINTS},
    {&VDbarpacked, "VDbarpacked", BR_PACKED}, {&VDhighlow, "VDhighlow", BR_HIGHLOW},
};

BarRecord *br_record(QN_DATAGROUP *dg) { return static_cast<BarRecord *>(VGdgdfdata(dg)); }

// Without a display group the count is 0, which makes the loops over the variables do nothing.
int32_t br_nvars(const BarRecord *r) { return r->head.ddg ? r->head.ddg->nvars : 0; }
double br_x1(const BarRecord *r) { return r->head.dataBox[0]; }
double br_y1(const BarRecord *r) { return r->head.dataBox[1]; }
double br_x2(const BarRecord *r) { return r->head.dataBox[2]; }
double br_y2(const BarRecord *r) { return r->head.dataBox[3]; }
double br_sw(const BarRecord *r) { return r->head.slotSize[0]; }
double br_h(const BarRecord *r) { return r->head.slotSize[1]; }
int32_t br_slots(const BarRecord *r) { return r->lastSlot + 1; }
bool br_sweep(const BarRecord *r) { return r->scroll == 0; }
// With neither br_sweep nor br_page true, the display is in partial scroll, and that is the mode
// that has a ring.
bool br_page(const BarRecord *r) { return r->scroll >= br_slots(r); }
// The clamp comes before the cast because converting a double outside the range of int16_t is
// undefined. For example 40000.7 becomes 32767 and -3.9 becomes -3.
int16_t br_int16(double v) { return (int16_t)std::clamp(std::trunc(v), -32768.0, 32767.0); }

int32_t br_background(const BarRecord *r) { return r->head.ddg ? r->head.ddg->bkColor : 0; }
int32_t br_data_background(const BarRecord *r) { return r->head.ddg ? r->head.ddg->dataBkColor : 0; }

const VXdvd &br_var(const BarRecord *r, int32_t v) { return r->head.dvd[v]; }

// The threshold table of a variable as the banding routines take it.
const VIctt *br_ctt(const VXdvd &d) { return d.nctt > 0 ? d.ctt : VX_CTT_COLOR(d.color); }

int32_t br_color_of(const BarRecord *r, int32_t v, int32_t value)
{
    return VXclrndx(VX_DISPATTR(const_cast<VXdvd *>(&r->head.dvd[v])), value);
}

// Bands the rectangle p1..p2 by the variable's thresholds between the two
// values; bevelled when the group asks for bevelled bars.
void br_band(const BarRecord *r, int32_t v, double xa, double ya, int32_t va, double xb, double yb, int32_t vb,
             int32_t edge)
{
    const VXdvd &d = br_var(r, v);
    // Each corner carries its own value, so callers may pass the two ends in either order as long
    // as va belongs to the first corner and vb to the second. The edge argument matters just for
    // bevelled bars.
    double p1[2] = {xa, ya}, p2[2] = {xb, yb};
    if (r->bevel)
        VXcttbevelrect(p1, va, p2, vb, br_ctt(d), d.nctt, 0, edge);
    else
        VXcttrect(p1, va, p2, vb, br_ctt(d), d.nctt, 0);
}

// The floor line from xa to xb in the line colour, when it is drawn.
void br_floor_segment(const BarRecord *r, double xa, double xb)
{
    // Callers need not test floorLine themselves. They may ask for the line after every clear.
    if (!r->floorLine)
        return;
    GRcolor(r->lineColor);
    double y = br_y1(r) + r->floorOffset;
    GRpoint p1{xa, y}, p2{xb, y};
    GRmove_and_vector(&p1, &p2);
}

// ---- Callbacks run by VOgGenericDraw for each visible piece ----

struct SegmentBlock {
    // The argument blocks of the callbacks live on the stack of the function that starts the
    // drawing, so a callback must not keep the pointer after it returns.
    const BarRecord *r;
    double xa, xb;
};
void VDbarFloorSegment(void *arg)
{
    SegmentBlock *b = static_cast<SegmentBlock *>(arg);
    br_floor_segment(b->r, b->xa, b->xb);
}

struct RangeBlock {
    VUax *axis;
    double from, to;
};
void VDbarAxisRange(void *arg)
{
    RangeBlock *b = static_cast<RangeBlock *>(arg);
    VUaxDrawRange(b->axis, b->from, b->to);
}

void br_axis_draw(void *arg) { VUaxDraw(static_cast<VUax *>(arg)); }

struct RectBlock {
    double xa, ya, xb, yb;
    int32_t color;
    const BarRecord *r;
    uint8_t floor;             // draw the floor line across it afterwards
};
void br_rect_cb(void *arg)
{
    RectBlock *b = static_cast<RectBlock *>(arg);
    fmt_fill_rect(b->xa, b->ya, b->xb, b->yb, b->color);
    // The fill has just covered the floor line, so the line has to come second.
    if (b->floor)
        br_floor_segment(b->r, b->xa, b->xb);
}

// Runs a callback over the record's screen area with the pass's clips.
void br_generic(BarRecord *r, VOgDrawFn fn, void *arg)
{
    // clip and obscured are those of the running pass. br_drcontext and br_drdata must store them
    // in the record before anything is drawn through here.
    VOgGenericDraw(fn, arg, r->screen, r->clip, r->obscured);
}

void br_fill_clipped(BarRecord *r, double xa, double ya, double xb, double yb, int32_t color, bool floor)
{
    RectBlock b{xa, ya, xb, yb, color, r, (uint8_t)(floor ? 1 : 0)};
    br_generic(r, br_rect_cb, &b);
}

// The floor line across the whole data width.
void br_floor_across(BarRecord *r, double xa, double xb)
{
    // xa and xb limit the line to one stretch: VDbarClearSlots passes the slots it has just
    // cleared, br_drcontext the full data width.
    SegmentBlock b{r, xa, xb};
    br_generic(r, VDbarFloorSegment, &b);
}

void br_axis_range(BarRecord *r, VUax *axis, double from, double to)
{
    RangeBlock b{axis, from, to};
    br_generic(r, VDbarAxisRange, &b);
}

// ---- Slot callbacks ----

// Plain, solid and packed bars of one slot.
void VDbarDrawBars(void *arg)
{
    SlotBlock *b = static_cast<SlotBlock *>(arg);
    BarRecord *r = b->r;
    const double y1 = br_y1(r), y2 = br_y2(r), h = br_h(r);
    const int32_t bw = r->barWidth;
    const double x0 = b->slot * br_sw(r) + br_x1(r);
    // Bars were sized as slot width / (n + 1), which leaves half a bar free on either side. With a
    // slot of 40 and 3 variables the width is 10 and the bars start at 5, 15 and 25. Packed bars
    // fill the slot and start at its edge.
    double x = r->code == BR_PACKED ? x0 : x0 + bw / 2;
    // A floor at or above the box height is pinned to the top edge, so bars then hang down from
    // y2.
    const double floorY = h <= r->floorOffset ? y2 : y1 + r->floorOffset;
    // The floor expressed as a normalised value, so that the banding knows which value sits at the
    // floor end of a bar. A height of 200 and an offset of 50 give 8191. The test keeps a zero
    // height out of the division.
    const int32_t floorValue = h > 0 ? (int32_t)std::trunc(r->floorOffset * 32767.0 / h) : 0;
    // Under these conditions VDbarClearSlots leaves the old bar standing, and the code below
    // repaints just the difference between the old and the new top.
    const bool incremental = !r->severalSlots && b->list == 1 && !r->grids;
    // The top of a bar of normalised value v; one formula for every path,
    // so a bar drawn one way is erased exactly by the other.
    auto top_of = [&](int32_t v) { return std::min(y1 + std::trunc(std::max(v * h / 32767.0 - 1, 0.0)), y2 - 1); };
    const int32_t n = br_nvars(r);
    for (int32_t v = 0; v < n; v++, x += bw) {
        const int32_t value = b->values[v];
        // -1 stands for no value. The bar on screen and its previous entry both stay as they are.
        if (value == -1)
            continue;
        // The right edge is inclusive: a bar of width 10 covers x to x + 9, and the next one
        // starts at x + 10.
        const double xe = x + bw - 1;
        // A reference into the record, so the assignment at the end of the loop body is what the
        // next pass compares with.
        int16_t &prev = r->previous[v];
        if (incremental) {
            if (value == prev)
                continue;
            double top = top_of(value);
            int32_t pv = prev;
            double oldTop;
            // With nothing drawn yet, the old bar is taken as one of no height at the floor. The
            // branches below then draw the new bar in full without a special case.
            if (pv == -1) {
                pv = floorValue;
                oldTop = floorY;
            } else {
                oldTop = top_of(pv);
            }
            // Two different values can fall on the same pixel row. Nothing is painted then, but
            // previous still takes the new value.
            if (top != oldTop) {
                int32_t bk = br_background(r);
                // A solid bar has one colour chosen by its value, so with several thresholds a
                // change can recolour the whole bar and a partial repaint would leave two colours
                // in it.
                if (r->code == BR_SOLID && br_var(r, v).nctt > 1) {
                    if (r->head.opaque)
                        fmt_fill_rect(x, floorY, xe, oldTop, bk);
                    fmt_fill_rect(x, floorY, xe, top, br_color_of(r, v, value));
                } else if (floorY <= top && top < oldTop) {
                    // The bar shrank but is still above the floor, so the strip it lost is erased.
                    // With old top 80 and new top 50, rows 51 to 80 go and row 50 stays as the new
                    // top.
                    if (r->head.opaque)
                        fmt_fill_rect(x, top + 1, xe, oldTop, bk);
                } else if (oldTop < top && top < floorY) {
                    // The mirror case below the floor: the bar became shorter from underneath, and
                    // the new end row is again left standing.
                    if (r->head.opaque)
                        fmt_fill_rect(x, oldTop, xe, top - 1, bk);
                } else if ((floorY <= oldTop && oldTop < top) || (top < oldTop && oldTop < floorY)) {
                    // The bar grew away from the floor on the same side. Painting from the old
                    // value to the new one is enough, since the bands nearer the floor keep their
                    // colours.
                    br_band(r, v, x, top, value, xe, oldTop, pv, 0);
                } else {
                    // The bar changed sides or ended on the floor, so no part of it can be reused.
                    // The old one is erased from the floor and the new one drawn from the floor.
                    if (r->head.opaque)
                        fmt_fill_rect(x, floorY, xe, oldTop, bk);
                    br_band(r, v, x, top, value, xe, floorY, floorValue, 0);
                }
            }
        } else {
            // With a height of 200, a value of 16384 gives 100.003, less 1 and cut to 99, so the
            // top lies 99 above y1. Full scale gives 199, held to y2 - 1.
            double top = top_of(value);
            if (r->code == BR_SOLID) {
                int32_t c = br_color_of(r, v, value);
                // The frame is inset by one pixel on each side, so a bar narrower than 4 or lower
                // than 3 has no room for it and is filled flat.
                if (r->bevel && bw >= 4 && std::fabs(top - floorY) >= 3) {
                    VIframe f{};
                    f.x1 = x + 1, f.x2 = xe - 1;
                    // A bar may hang below the floor, so the lower and upper edges are sorted
                    // before the inset is applied.
                    f.y1 = std::min(floorY, top) + 1, f.y2 = std::max(floorY, top) - 1;
                    f.type = VX_FRAME_RAISED;
                    f.width = 1;
                    f.color = c, f.light = VXLighten(c), f.dark = VXDarken(c);
                    f.left = f.right = f.top = f.bottom = 1;
                    // The frame lies inside this rectangle, so the fill must come first or it
                    // would cover the bevel.
                    fmt_fill_rect(x, floorY, xe, top, c);
                    VXvpbevelframe(&f);
                } else {
                    fmt_fill_rect(x, floorY, xe, top, c);
                }
            } else {
                br_band(r, v, x, floorY, floorValue, xe, top, value, 0);
            }
        }
        prev = (int16_t)value;
    }
}

// Centred bars: half above and half below the middle line.
void VDbarDrawCenter(void *arg)
{
    SlotBlock *b = static_cast<SlotBlock *>(arg);
    BarRecord *r = b->r;
    const double y1 = br_y1(r), y2 = br_y2(r), h = br_h(r);
    const int32_t bw = r->barWidth, middle = r->middle;
    double x = b->slot * br_sw(r) + br_x1(r) + bw / 2;
    const int32_t n = br_nvars(r);
    for (int32_t v = 0; v < n; v++, x += bw) {
        const int32_t value = b->values[v];
        int16_t &prev = r->previous[v];
        // A negative value draws nothing. An unchanged value is skipped when a single slot is
        // updated from list 1, because its bar is still on screen.
        if (value < 0 || !(r->severalSlots || value != prev || b->list != 1))
            continue;
        const double xe = x + bw - 1;
        // Each half gets half the scaled height, cut to whole pixels: full scale in a box of
        // height 201 gives 100 above and 100 below.
        const int32_t half = (int32_t)std::trunc(value * h / 32767.0 / 2);
        // In place, the old bar has to be removed on both sides of the middle, with the same
        // rounding that drew it. Several slots are cleared beforehand by VDbarClearSlots.
        if (!r->severalSlots && prev != -1) {
            const int32_t oldHalf = (int32_t)std::trunc(prev * h / 32767.0 / 2);
            fmt_fill_rect(x, middle, xe, middle + oldHalf, br_background(r));
            fmt_fill_rect(x, middle, xe, middle - oldHalf, br_background(r));
        }
        if (half > 0) {
            // Both halves run from value 0 at the middle to the full value at the outer end, so
            // the threshold colours mirror each other. The ends are clipped to the data box.
            br_band(r, v, x, middle, 0, xe, std::min<double>(middle + half, y2), value, 1);
            br_band(r, v, x, middle, 0, xe, std::max<double>(middle - half, y1), value, 2);
        }
        if (!r->severalSlots)
            prev = (int16_t)value;
    }
}

// One stacked bar of the variables, bottom to top.
void VDbarDrawPig(void *arg)
{
    SlotBlock *b = static_cast<SlotBlock *>(arg);
    BarRecord *r = b->r;
    const int32_t n = br_nvars(r);
    // Each segment stands on the ones below it, so a change in one variable moves those above. One
    // difference therefore repaints the whole stack.
    bool changed = false;
    for (int32_t v = 0; v < n; v++)
        changed = changed || b->values[v] != r->previous[v];
    if (!(r->severalSlots || b->list != 1 || changed))
        return;
    const double y1 = br_y1(r), y2 = br_y2(r);
    if (!r->severalSlots)
        fmt_fill_rect(br_x1(r), y1, br_x2(r), y2, br_background(r));
    const int32_t bw = r->barWidth;
    const double x = b->slot * br_sw(r) + br_x1(r) + bw / 2, xe = x + bw - 1;
    double top = y1;
    for (int32_t v = 0; v < n; v++) {
        const int32_t value = b->values[v];
        if (value < 0)
            continue;
        // Rounded to the nearest pixel. For a box of height 300 and 3 variables, a full-scale
        // value is 100 high in a plain stack, which divides the height among the variables, and
        // 300 high in a stacked distribution, which does not.
        double height = std::max(std::trunc(value * r->stackScale + 0.5), 0.0);
        // Segments that would pass the top of the box are cut at y2 - 1, and those after them then
        // start there.
        double segTop = std::min(top + height, y2 - 1);
        if (v == 0 || value > 0)
            br_band(r, v, x, top + 1, 0, xe, segTop, value, 0);
        // The next segment starts one pixel above this one. A skipped negative value leaves top
        // alone, so no gap appears in the stack.
        top = segTop;
        r->previous[v] = (int16_t)value;
    }
}

// One marker per variable at the slot's centre.
void VDbarDrawPoints(void *arg)
{
    SlotBlock *b = static_cast<SlotBlock *>(arg);
    BarRecord *r = b->r;
    const int32_t bw = r->barWidth;
    const double x = b->slot * br_sw(r) + br_x1(r) + std::trunc(br_sw(r) / 2);
    // The symbol is twice barWidth in both directions, which is why y_of and pointHeight keep
    // barWidth free at the bottom and top.
    const double size[2] = {2.0 * bw, 2.0 * bw};
    // With height 100 and barWidth 5, pointHeight is 88, so value 0 lies 6 above y1 and full scale
    // 94. The product is at most 32767 * 32767, which still fits in 32 bits, and the division cuts
    // to whole pixels.
    auto y_of = [&](int32_t v) { return (double)(v * r->pointHeight / 32767 + bw) + br_y1(r) + 1; };
    const int32_t n = br_nvars(r);
    for (int32_t v = 0; v < n; v++) {
        const int32_t value = b->values[v];
        int16_t &prev = r->previous[v];
        if (value < 0 || !(r->severalSlots || value != prev || b->list != 1))
            continue;
        int32_t symbol = br_var(r, v).symbol ? br_var(r, v).symbol : 'C';
        if (!r->severalSlots && prev != -1) {
            // The old marker is erased by drawing it again in the background colour, which works
            // because symbol, size and position formula are the same as when it was drawn.
            GRcolor(br_background(r));
            double p[2] = {x, y_of(prev)};
            VXsymbol(symbol, p, size);
        }
        GRcolor(br_color_of(r, v, value));
        double p[2] = {x, y_of(value)};
        VXsymbol(symbol, p, size);
        if (!r->severalSlots)
            prev = (int16_t)value;
    }
}

// One high-low line with open and close ticks.
void VDbarDrawHighLow(void *arg)
{
    SlotBlock *b = static_cast<SlotBlock *>(arg);
    BarRecord *r = b->r;
    const int32_t n = std::min(br_nvars(r), 4);
    if (n < 1)
        return;
    // w holds the values to be sorted and idx the variable each came from, so that open and close
    // can still be told apart after sorting. Places without a variable hold -1.
    int32_t w[4], idx[4] = {0, 1, 2, 3};
    for (int32_t i = 0; i < 4; i++)
        w[i] = i < n ? b->values[i] : -1;
    // Missing values are filled by copying the last one: one variable serves as high, low and
    // close, and with two the second is doubled. The doubled value then lands in the middle place,
    // so the second variable is the close.
    if (n == 1)
        w[1] = w[0];
    if (n < 3)
        w[2] = w[1];
    // Swaps two neighbours when they are out of descending order, and moves idx with them. Equal
    // values keep their variable order.
    auto exchange = [&](int32_t a) {
        if (w[a + 1] > w[a]) {
            std::swap(w[a], w[a + 1]);
            std::swap(idx[a], idx[a + 1]);
        }
    };
    // These three exchanges sort the first three values. With four variables the next three let
    // the fourth rise to its place.
    exchange(0), exchange(1), exchange(0);
    if (n == 4)
        exchange(2), exchange(1), exchange(0);
    int32_t high = w[0], low, open = -1, close;
    if (n < 4) {
        close = w[1];
        low = w[2];
    } else {
        low = w[3];
        // High and low are the extremes whichever variable they come from. Of the two middle
        // values, the one from the earlier variable is the open. Values 30, 50, 20, 40 sort to 50,
        // 40, 30, 20, and the open is 30 from variable 0 and the close 40 from variable 3.
        bool firstOpen = idx[1] < idx[2];
        open = firstOpen ? w[1] : w[2];
        close = firstOpen ? w[2] : w[1];
    }
    int16_t *prev = r->previous;
    // The entries are low, high, close for up to three variables and low, high, open, close for
    // four. The order must match the one stored at the end of the function.
    bool changed = low != prev[0] || high != prev[1] || close != prev[n == 4 ? 3 : 2] ||
                   (n == 4 && open != prev[2]);
    if (!(r->severalSlots || b->list != 1 || changed))
        return;
    const double y1 = br_y1(r), h = br_h(r), sw = br_sw(r);
    if (!r->severalSlots)
        fmt_fill_rect(br_x1(r), y1, br_x2(r), br_y2(r), br_background(r));
    const int32_t bw = r->barWidth;
    const double xs = std::trunc(b->slot * sw + br_x1(r));
    const double xe = std::trunc(xs + sw - 1);
    // With a tick on the right alone, line and tick are centred together. With ticks on both sides
    // the line itself is centred. A slot of 20 and a bar width of 10 put the line at 5 or at 9.
    double x = xs + std::trunc(n < 4 ? (sw - bw) / 2 : (sw - 1) / 2);
    // Keeps the line off the slot's first column, so it does not touch the neighbouring slot. A
    // slot of one or two pixels has no column to spare.
    if (x == xs && sw > 2)
        x += 1;
    auto y_of = [&](int32_t v) { return std::max(std::trunc(v * h / 32767.0 + y1 - 1), y1); };
    // Both ends have the same x, so the band is a single vertical line coloured by variable 0's
    // thresholds. A missing value sorts to the low end as -1 and suppresses the line.
    if (high >= 0 && low >= 0)
        br_band(r, 0, x, y_of(high), high, x, y_of(low), low, 0);
    if (n == 4 && open >= 0) {
        double left = std::max(x - bw / 2, xs);
        // The tick was cut at the slot's edge. Where there is room it gives up one more column, to
        // stay apart from the slot on the left.
        if (xs < x - 1 && left == xs)
            left = xs + 1;
        fmt_fill_rect(left, y_of(open), x, y_of(open), br_color_of(r, 0, open));
    }
    if (close >= 0) {
        // A lone close tick has the full bar width and is cut at the slot's right edge. Paired
        // with an open tick it has half of it.
        double right = n == 4 ? x + bw / 2 : std::min(x + bw, xe);
        fmt_fill_rect(x, y_of(close), right, y_of(close), br_color_of(r, 0, close));
    }
    if (!r->severalSlots) {
        prev[0] = (int16_t)low;
        prev[1] = (int16_t)high;
        if (n == 4) {
            prev[2] = (int16_t)open;
            prev[3] = (int16_t)close;
        } else {
            prev[2] = (int16_t)close;
        }
    }
}

VOgDrawFn br_slot_callback(uint8_t code)
{
    switch (code) {
    case BR_CENTER: return VDbarDrawCenter;
    case BR_PIG:
    // Both stacked types share one callback and differ there just by stackScale.
    case BR_PIGDIST: return VDbarDrawPig;
    case BR_POINTS: return VDbarDrawPoints;
    case BR_HIGHLOW: return VDbarDrawHighLow;
    default: return VDbarDrawBars;
    }
}

void br_draw_slot(BarRecord *r, int32_t slot, const int16_t *values, int32_t list)
{
    SlotBlock b{r, slot, values, list};
    br_generic(r, br_slot_callback(r->code), &b);
}

// ---- Slots: clearing, preparing, advancing ----

float br_time_of(const BarRecord *r, int64_t count) { return sl_time_of(r->head.ddg, count); }

bool br_floor_type(uint8_t code)
{
    // Centred and stacked types are absent, since they do not grow from the floor offset.
    return code == BR_POINTS || code == BR_BAR || code == BR_PACKED || code == BR_SOLID || code == BR_HIGHLOW;
}

// Clears count slots from first: the data background, the time ticks and
// labels under them, then the floor line or the value grid over them.
void VDbarClearSlots(BarRecord *r, int32_t first, int32_t count)
{
    const double x1 = br_x1(r), y1 = br_y1(r), x2 = br_x2(r), sw = br_sw(r);
    const double x = first * sw + x1;
    // Slots past the right edge are ignored, and the right end is clipped below, so callers may
    // ask for more than fits.
    if (x >= x2)
        return;
    const double right = std::min(x + count * sw, x2);
    const double top = y1 + br_h(r) - 1;
    if (r->head.opaque) {
        // A single slot without grids is left uncleared on purpose: the slot callbacks compare
        // with previous and erase or extend what is still on screen.
        if (r->severalSlots || r->grids)
            br_fill_clipped(r, x, y1, right, top, br_data_background(r), false);
        double bands[2][4];
        // The bands are the stretches under the data box that time ticks and labels occupy for
        // these slots. They have to be wiped too, or the next axis range would be drawn over old
        // labels.
        const int32_t nb = sl_time_bands(r->head.dataBox, sw, first, count, r->labelExtent, r->timeTicks, bands);
        for (int32_t k = 0; k < nb; k++)
            br_fill_clipped(r, bands[k][0], bands[k][1], bands[k][2], bands[k][3], br_background(r), false);
    }
    if (!r->gridAxis) {
        if (br_floor_type(r->code))
            br_floor_across(r, x, right);
    } else {
        // The grid starts where value 0 of the type is drawn: the middle for centred bars,
        // barWidth + 1 above the bottom for points, as in VDbarDrawPoints, and the bottom
        // otherwise.
        double y = r->code == BR_CENTER ? (br_y1(r) + br_y2(r)) / 2 : r->code == BR_POINTS ? y1 + r->barWidth + 1 : y1;
        double origin[2] = {x - 1, y};
        // The one grid axis is moved and resized for every stretch, so the lines cover just the
        // cleared slots. Two slots of 20.5 give a length of 42. The closing 0 ends the attribute
        // list.
        VUaxSet(r->gridAxis, V_AX_ORIGIN, origin, V_AX_GRID_LENGTH, (int)std::trunc(count * sw + 1), 0);
        br_generic(r, br_axis_draw, r->gridAxis);
    }
}

// Places the marker rectangle at a slot.
void br_marker_at(BarRecord *r, int32_t slot)
{
    // Only left and right change here. Bottom and top are set once per context pass, in
    // br_drcontext.
    r->marker[0] = slot * br_sw(r) + br_x1(r);
    r->marker[2] = std::min(r->marker[0] + r->markerWidth, br_x2(r));
}

void br_marker_erase(BarRecord *r)
{
    // The marker also crosses the floor line, so that piece is drawn again after the erase.
    br_fill_clipped(r, r->marker[0], r->marker[1], r->marker[2], r->marker[3], br_background(r), true);
}

void br_time_axis_prepare(BarRecord *r, float t)
{
    GRcolor(r->lineColor);
    GRch_size(1, 1);
    VUaxSet(r->timeAxis, V_AX_COLOR, (int)r->lineColor, V_AX_START_VALUE, (double)t, 0);
}

// Prepares the slot an incremental pass is about to draw; remaining is
// the number of iterations left in the list, this one included.
void VDbarNextSlot(BarRecord *r, int32_t list, int32_t remaining)
{
    // Runs after the display has filled once, before the iteration's values are drawn. In page
    // mode it works at slot 0 alone, in sweep mode at each slot, and in a partial scroll at the
    // wrap to slot 0, where it may also change r->slot.
    const int32_t slots = br_slots(r);
    const float incr = r->head.ddg->timeIncr;
    const float t = br_time_of(r, (int64_t)r->head.iterCount - 1);
    if (br_page(r)) {
        r->draw = 1;
        // The whole page is wiped and its time axis redrawn when it starts over. The later slots
        // of the page find their space already empty.
        if (r->slot == 0) {
            VDbarClearSlots(r, 0, slots);
            if (r->timeAxis) {
                br_time_axis_prepare(r, t);
                br_generic(r, br_axis_draw, r->timeAxis);
            }
        }
        return;
    }
    if (br_sweep(r)) {
        if (r->slot == 0) {
            if (r->markerWidth >= 0)
                br_marker_at(r, 0);
            // A sweep keeps one cleared slot ahead of the newest data, which separates new from
            // old. Slot 0 has no predecessor that cleared it, so it clears itself and the next
            // one.
            VDbarClearSlots(r, 0, slots > 1 ? 2 : 1);
            if (r->timeAxis)
                br_time_axis_prepare(r, t);
        } else {
            if (r->markerWidth >= 0)
                br_marker_erase(r);
            // The current slot was cleared on the previous call. The last slot has none after it.
            if (r->slot + 1 <= r->lastSlot)
                VDbarClearSlots(r, r->slot + 1, 1);
        }
        if (r->timeAxis) {
            GRcolor(r->lineColor);
            GRch_size(1, 1);
            // Only this slot's time step is drawn. The labels further right still belong to the
            // previous sweep.
            br_axis_range(r, r->timeAxis, t, t + incr);
        }
        return;
    }
    if (r->slot != 0)
        return;
    // The display has just filled: shift the kept slots left and go on
    // after them.
    (void)list;
    r->slot = r->kept;
    // If the iterations left do not fit behind the kept slots, the display will shift again in
    // this pass and painting now would be wasted. With 10 slots and 6 kept, 4 remaining are drawn
    // while 7 are not.
    r->draw = (r->slot + remaining <= slots) ? 1 : 0;
    // The time of the oldest kept slot. The loop steps it by one increment per slot, so afterwards
    // it stands at the first new slot.
    float at = br_time_of(r, (int64_t)r->head.iterCount - 1 - r->kept);
    SlotRing *ring = r->ring;
    for (int32_t i = 0; i < r->kept; i++) {
        VDbarClearSlots(r, i, 1);
        if (r->timeAxis) {
            GRcolor(r->lineColor);
            GRch_size(1, 1);
            br_axis_range(r, r->timeAxis, at, at + incr);
            at += incr;
        }
        // Row i of the ring goes to slot i. The list number 2 is passed because anything but 1
        // makes the callbacks draw without comparing with previous.
        if (r->draw && ring)
            br_draw_slot(r, i, static_cast<const int16_t *>(sl_ring_row(ring, i)), 2);
    }
    // The slots to be filled next are cleared in one go, and their stretch of the time axis
    // follows, so they need no work until the next wrap.
    VDbarClearSlots(r, r->kept, r->scroll);
    if (r->timeAxis)
        br_axis_range(r, r->timeAxis, at, br_time_of(r, (int64_t)r->head.iterCount - 1 + r->scroll));
}

// Moves on after an iteration was drawn.
void VDbarAdvance(BarRecord *r, int32_t list)
{
    // Counted before the slot is stepped, so the axis wrap below and the next VDbarNextSlot both
    // work with the iteration still to come.
    r->head.iterCount++;
    if (sl_step(r->slot, r->lastSlot, r->head.firstPass, r->wrapped, list)) {
        // The marker is placed at the slot that will be written next. It is erased again before
        // that slot is drawn.
        if ((list == 1 || r->keepMarker) && r->markerWidth >= 0) {
            br_marker_at(r, r->slot);
            br_fill_clipped(r, r->marker[0], r->marker[1], r->marker[2], r->marker[3], r->lineColor, false);
        }
        return;
    }
    sl_axis_wrap(r->timeAxis, r->head.ddg, r->head.iterCount, r->scroll, br_slots(r), r->kept);
}

// ---- Axes of drcontext ----

// The time axis of drcontext, at the centre of slot 0 under the box.
void br_time_axis(BarRecord *r)
{
    // The axis is kept from one context pass to the next and released in br_cleanup.
    if (r->timeAxis)
        return;
    double origin[2] = {br_x1(r) + std::trunc(br_sw(r) / 2), br_y1(r) - 1};
    r->timeAxis = sl_time_axis(r->head.dg, r->head.ddg, origin, br_sw(r), br_h(r), r->lineColor, false,
                               &r->timeTicks);
}

// The value grid, redrawn over cleared slots; on the point area for points.
void br_value_grid_axis(BarRecord *r)
{
    if (r->gridAxis)
        return;
    VItd *td = sl_value_td(r->head.dg);
    if (!td)
        return;
    const bool points = r->code == BR_POINTS;
    double origin[2] = {br_x1(r), points ? br_y1(r) + r->barWidth + 1 : br_y1(r)};
    // These lengths are starting values: VDbarClearSlots sets origin and grid length again for
    // each stretch. Points use their reduced height so that the grid agrees with the markers.
    r->gridAxis = sl_value_grid_axis(r->head.dg, origin, points ? r->pointHeight : (int32_t)td->pixelLength,
                                     (int32_t)std::trunc(r->scroll == 0 ? br_sw(r) : br_x2(r) - br_x1(r)));
}

void br_point_axis(BarRecord *r)
{
    QN_DATAGROUP *exp = r->head.dg;
    const uint32_t ctx = exp->context;
    if (!(ctx & (V_CTX_VTICS | V_CTX_VALUEGRID))) {
        r->floorLine = 0;
        return;
    }
    const double h = br_h(r);
    if (r->floorLine && h > 0) {
        r->floorOffset = br_int16(r->barWidth + r->floorOffset * r->pointHeight / h);
        br_floor_across(r, br_x1(r), br_x2(r));
    }
    VDP *vd1 = exp->first;
    VItld *tld = vd1 && vd1->valLabel ? vd1->valLabel->ticlabels : nullptr;
    VItd *td = tld ? tld->td : nullptr;
    if (!r->pointAxis && td) {
        int32_t tw = 0, th = 0;
        // The character size is changed just to measure a blank and is put back at once, so that
        // later text is not affected.
        int32_t prevSize = VOgChSize(1);
        VOgTextsize(" ", 'h', &tw, &th);
        VOgChSize(prevSize);
        // Length and gaps must be set before VXtdsetup, which works from them, and the axis takes
        // its gaps from td only after that call. The length is pointHeight, not the box height, so
        // ticks line up with the markers.
        td->pixelLength = r->pointHeight;
        td->minTickGap = 4;
        td->minLabelGap = (int16_t)(2 * th);
        td->labelInterval = 0;
        VXtdsetup(td);
        VXtdresetdeflabel(td, tld->fn, tld->args);
        VUax *ax = VUaxCreate(vd1->low, vd1->high);
        double origin[2] = {br_x1(r) - 1, br_y1(r) + r->barWidth + 1};
        VUaxSet(ax, V_AX_ORIGIN, origin, V_AX_DIRECTION, 2, V_AX_LENGTH, (int)r->pointHeight, V_AX_COLOR,
                (int)r->lineColor, V_AX_LOG, (vd1->flags & VI_VD_LOG) ? 1 : 0, V_AX_TIC_SIDE, 3, V_AX_TICLABELS,
                (exp->effective & 0x8000) ? 1 : 0, 0);
        if (tld->fn)
            VUaxSet(ax, V_AX_LABEL_FCN, tld->fn, tld->args, 0);
        VUaxSet(ax, V_AX_MIN_LABEL_GAP, td->labelInterval * td->pixelsPerTick, V_AX_MIN_TIC_GAP, td->pixelsPerTick,
                V_AX_LABEL_COLOR, tld->color, V_AX_LABEL_FONT, tld->font, 0);
        if (ctx & V_CTX_VALUEGRID) {
            int32_t type = 0;
            int32_t grid = sl_grid_color(exp, &type);
            VUaxSet(ax, V_AX_GRID, 1, V_AX_GRID_LENGTH, (int)std::trunc(br_x2(r) - br_x1(r)), V_AX_GRID_COLOR,
                    (int)grid, V_AX_GRID_LINETYPE, (int)type, V_AX_FLAG12, 1, 0);
        }
        r->pointAxis = ax;
    }
    if (r->pointAxis) {
        double screen[4];
        VGdgscreenvp(exp, screen);
        VOgGenericDraw(br_axis_draw, r->pointAxis, screen, r->clip, r->obscured);
    }
}

// Drops a setup that failed before the record was attached.
int32_t br_abandon(BarRecord *r)
{
    // For use before VPdgdfdata: at that stage the expanded group and the record itself are what
    // there is to release. The group may still be null.
    if (r->head.dg)
        VPdgdelete(r->head.dg);
    VUfree(r);
    return 0;
}

int32_t br_setup(QN_DATAGROUP *dg)
{
    const BarType *type = fmt_type_of(dg, br_types);
    if (!type)
        return 0;
    br_limits.name = type->name;
    // Data left from an earlier setup of the same group is removed first, because a new record is
    // about to be attached.
    if (dg->dfd && dg->dfd->data)
        VItempremove(dg->dfd);

    BarRecord *r = static_cast<BarRecord *>(VUmalloc(sizeof(BarRecord)));
    // The axis functions create their axis when the pointer is null, and cleanup tests pointers
    // too, so the record must start out zeroed.
    std::memset(r, 0, sizeof *r);
    QN_DATAGROUP *exp = VIdgexpand(dg);
    r->head.dg = exp;
    if (!exp)
        return br_abandon(r);
    r->bevel = VGdgbevelbar(dg) ? 1 : 0;
    if (type->code == BR_HIGHLOW && exp->varCount > 4) {
        VEerrsignal(VE_WARNING, 6, "More variables than the graph type can handle; extra ones ignored.",
                    br_routine());
        // Variables are taken from the end of the expanded copy until the four that
        // VDbarDrawHighLow can use remain.
        while (exp->varCount > 4)
            VPvddelete(VPdgvdremove(exp, exp->varCount));
    }
    // The segments of a distribution are added up on one common scale, so variables with different
    // ranges could not be compared and the setup is refused.
    if (type->code == BR_PIGDIST && !VUdgvdSameRange(exp)) {
        VEerrsignal(VE_SEVERE, 6, "All variables must have the same range", br_routine());
        return br_abandon(r);
    }
    // At most 10 variables, because br_drdata collects them in an array of 10, and at least one
    // slot, because slot counts are used as divisors and lastSlot is one less.
    if (!VXguard(exp, &br_limits) || exp->varCount < 1 || exp->varCount > 10 || exp->slots < 1)
        return br_abandon(r);

    VXssdextract(exp, &r->head);
    r->slot = 0;
    r->lastSlot = (int16_t)(exp->slots - 1);
    // From here on the group refers to the record. Later failures must go through VItempremove,
    // since br_abandon would free a record still attached.
    VPdgdfdata(dg, r);
    r->code = type->code;

    if (type->code == BR_PIG && !VUdgvdSameLogStatus(exp)) {
        VEerrsignal(VE_WARNING, 6, "Log variables changed to linear. ", br_routine());
        sl_all_linear(exp);
    }
    fmt_buffer(dg, exp);

    const int32_t n = exp->varCount;
    fmt_access(exp, r->fns, r->args);

    const int32_t slots = exp->slots;
    const int32_t scroll = sl_scroll(exp);
    r->scroll = (int16_t)scroll;
    r->kept = (int16_t)(slots - scroll);
    // Sweep and page never redraw older slots, so a ring exists just for a partial scroll. Its row
    // size of 2 * n is that of n int16_t values.
    if (scroll > 0 && scroll < slots)
        r->ring = sl_ring_create(r->kept, 2 * n);

    r->lineColor = (int16_t)(exp->frColor & 0xFFFF);
    // High-low bars store up to four entries whatever the number of variables, so the array has at
    // least four.
    const int32_t room = std::max(n, 4);
    r->previous = static_cast<int16_t *>(VUmalloc(sizeof(int16_t) * room));
    for (int32_t k = 0; k < room; k++)
        r->previous[k] = -1;
    r->severalSlots = slots != 1 ? 1 : 0;
    r->grids = (exp->context & (V_CTX_VALUEGRID | V_CTX_TIMEGRID)) ? 1 : 0;

    VXtldexpand(exp);
    r->layout = VXldcreate(type->code);
    if (!r->layout || VXldsetup(exp, r->layout, type->name) != VX_LD_FITS) {
        VItempremove(dg->dfd);
        return 0;
    }
    VXldquery(r->layout, VX_LDQ_DATABOX, r->head.dataBox);
    VXldquery(r->layout, VX_LDQ_SLOTSIZE, r->head.slotSize);
    int32_t zero = 0;
    VXldquery(r->layout, VX_LDQ_ZEROLINE, &zero);
    r->floorOffset = br_int16(zero);
    r->floorLine = 0;
    // The line is drawn when the zero position lies strictly inside the box. With a value grid it
    // is left out, as the grid is drawn in its place.
    if (r->head.opaque && zero > 0 && zero < br_h(r))
        r->floorLine = (exp->context & V_CTX_VALUEGRID) ? 0 : 1;
    return 1;
}

int32_t br_drcontext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list)
{
    BarRecord *r = br_record(dg);
    if (!r)
        return 0;
    fmt_select(r);
    QN_DATAGROUP *exp = r->head.dg;
    r->clip = clip;
    r->obscured = obscured;
    VGdgscreenvp(exp, r->screen);
    VXldquery(r->layout, VX_LDQ_TICEXTENT, r->labelExtent);

    const int32_t slots = br_slots(r);
    int32_t first = VUbfGetFirstIterCount(VGdgdfbuffer(dg), list);
    int32_t start = first;
    if (slots > 1 && r->scroll < 1)
        start = first - (first % slots - 1);
    VXldSet(r->layout, VX_LDSET_FIRSTSLOT, start, 0);
    VOgGenericDraw(fmt_layout_cb<BarRecord>, r, r->screen, clip, obscured);

    br_time_axis(r);
    r->middle = br_int16((br_y1(r) + br_y2(r)) / 2);
    // Off by default. The points case below may turn it on.
    r->markerWidth = -1;
    const double sw = br_sw(r), h = br_h(r);
    const int32_t n = br_nvars(r);
    switch (r->code) {
    case BR_BAR:
    case BR_CENTER:
    // Dividing by n + 1 leaves one bar's width free in the slot, split into the two margins that
    // the drawing callbacks add.
    case BR_SOLID: r->barWidth = br_int16(sw / (n + 1)); break;
    case BR_PACKED: r->barWidth = br_int16(sw / n); break;
    // Below a slot width of 8 half a slot would make the ticks too short, so the whole width is
    // used.
    case BR_HIGHLOW: r->barWidth = br_int16(sw < 8 ? sw : sw / 2); break;
    case BR_PIG:
    case BR_PIGDIST: r->barWidth = br_int16(sw / 2); break;
    // Half the slot less one, held between 1 and 5: a slot of 8 gives 3 and a slot of 40 gives 5.
    case BR_POINTS: r->barWidth = (int16_t)std::clamp<int32_t>(br_int16(sw / 2) - 1, 1, 5); break;
    }
    switch (r->code) {
    case BR_BAR:
    case BR_SOLID:
    case BR_PACKED:
    case BR_HIGHLOW: br_floor_across(r, br_x1(r), br_x2(r)); break;
    case BR_PIG: r->stackScale = h / n / 32767.0; break;
    case BR_PIGDIST: r->stackScale = h / 32767.0; break;
    case BR_POINTS:
        // The marker shows where a sweep is writing. It is erased by a plain fill, so it is used
        // just for an opaque background without a value grid.
        if (r->head.opaque && !(exp->context & V_CTX_VALUEGRID) && r->scroll == 0)
            r->markerWidth = 1;
        r->marker[1] = br_y1(r);
        r->marker[3] = br_y2(r);
        // Needs barWidth from the switch above, and must be set before the point axis and the
        // value grid, which both take their length from it.
        r->pointHeight = br_int16(h - 2 - 2 * r->barWidth);
        br_point_axis(r);
        break;
    }
    br_value_grid_axis(r);
    // The layout has just drawn an empty frame, so br_drdata may fill it without clearing slots
    // until the first pass over the slots is done.
    r->head.firstPass = 1;
    return 1;
}

int32_t br_drdata(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list)
{
    BarRecord *r = br_record(dg);
    if (!r)
        return 0;
    fmt_select(r);
    QN_DATAGROUP *exp = r->head.dg;
    VUbf *buffer = VGdgdfbuffer(dg);
    r->clip = clip;
    r->obscured = obscured;
    GRbackcolor(br_background(r));
    const int32_t slots = br_slots(r);

    SlotPass pass;
    sl_pass_begin(buffer, list, slots, r->scroll, r->slot, r->head.firstPass, r->wrapped, r->head.ddg, &pass);
    r->draw = pass.draw;
    r->slot = pass.slot;
    if (pass.sweepRedraw && r->code == BR_POINTS && r->slot != 0 && r->markerWidth >= 0)
        br_marker_at(r, r->slot);
    VUbfIteration *it = pass.it;
    int32_t remaining = pass.remaining;
    // Without a sweep redraw the flag keeps its value from the pass before.
    if (pass.sweepRedraw && it)
        r->keepMarker = pass.keepMarker;
    // Taken from the buffer at the start of the pass and then stepped by VDbarAdvance, once per
    // iteration, in parallel with it.
    if (it)
        r->head.iterCount = it->count;

    const int32_t n = br_nvars(r);
    int16_t values[10];
    for (; it; it = VUbfGetNextIterData(buffer, list, it), remaining--) {
        if (r->keepMarker) {
            if (r->slot == 0)
                r->marker[0] = br_x1(r);
            else if (r->markerWidth >= 0)
                br_marker_erase(r);
        }
        // Has to run before the slot is used: it clears the space and, in a partial scroll,
        // changes r->slot and r->draw.
        if (!r->head.firstPass)
            VDbarNextSlot(r, list, remaining);
        for (int32_t v = 0; v < n && v < 10; v++)
            VUbfGetNormValue(it, v, 0, 0, &values[v]);
        if (r->draw)
            br_draw_slot(r, r->slot, values, list);
        // Pushed even when nothing was painted, so a later shift finds the values. It comes after
        // VDbarNextSlot, so the kept slots redrawn there do not yet include this iteration.
        if (r->ring)
            sl_ring_push(r->ring, values);
        VDbarAdvance(r, list);
    }
    // The buffer is shifted after the loop, since the loop still reads its iterations.
    VUbfShift(buffer, list, VGdgscroll_amount(exp), 1);
    // Both pointers belong to the caller of this pass and are dropped so that nothing uses them
    // afterwards.
    r->clip = nullptr;
    r->obscured = nullptr;
    return 1;
}

int32_t br_query(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out)
{
    // Answered from the group's format alone, before the record is looked up, so it works on a
    // group that has not been set up.
    if (flag == V_Q_HASBARS) {
        intptr_t f = VGdgdf(dg);
        return (f == reinterpret_cast<intptr_t>(VDpoints) || f == reinterpret_cast<intptr_t>(VDhighlow)) ? 0 : 1;
    }
    if (flag == V_Q_HORIZ_YLABEL)
        return 0;
    BarRecord *r = br_record(dg);
    if (!r) {
        VEerrsignal(VE_WARNING, 2, "Bad SAVED_DATA struct pointer or bad QN_DATAGROUP.", br_routine());
        return 0;
    }
    const double *b = r->head.dataBox, *s = r->head.slotSize;
    const int32_t fp = r->head.firstPass, cur = r->slot;
    // The same argument is read as a point or as a pick depending on the flag. Each case tests and
    // uses just the form that belongs to it.
    const VXqpoint *pt = reinterpret_cast<const VXqpoint *>(argument);
    const VXqpick *pk = reinterpret_cast<const VXqpick *>(argument);
    double *dout = static_cast<double *>(out);
    const int32_t common = fmt_common_query(dg, r->head, flag, out);
    // A negative result means that the common queries did not know the flag. Zero is a real answer
    // and is returned.
    if (common >= 0)
        return common;
    switch (flag) {
    case V_Q_VAL_AT_CURSOR:
        VEerrsignal(VE_SEVERE, 7, "V_Q_VAL_AT_CURSOR flag", br_routine());
        return 0;
    case V_Q_SLOTAT:
        if (!pt)
            return 0;
        return VXgetslot(b[0], b[1], b[2], b[3], s[0], s[1], pt->x, pt->y, static_cast<int32_t *>(out));
    case V_Q_VDPS: {
        VXpicklist *list = static_cast<VXpicklist *>(out);
        if (!pt || !list)
            return 0;
        // The lookups get firstPass and the current slot along with the geometry, because which
        // iteration a slot shows depends on both.
        const double px = pt->x, py = pt->y;
        const int32_t bw = r->barWidth;
        switch (r->code) {
        case BR_BAR:
        case BR_SOLID:
        case BR_PACKED:
            return VXgetbarvdps(dg, b[0], b[1], b[2], b[3], s[0], s[1], fp, cur, bw, px, py, r->code == BR_PACKED,
                                list);
        case BR_CENTER:
            return VXgcenterbarvdps(dg, b[0], b[1], b[2], b[3], s[0], s[1], fp, cur, bw, px, py, r->middle, list);
        case BR_PIG:
            return VXgetpigbarvdps(dg, b[0], b[1], b[2], b[3], s[0], s[1], fp, cur, bw, px, py, 0, list);
        case BR_POINTS:
            return VXgpointsvdps(dg, b[0], b[1], b[2], b[3], s[0], s[1], fp, cur, bw, px, py, list);
        case BR_HIGHLOW:
            // The high-low routine appends behind the count it is given.
            list->count = 0;
            return VXgethilovdps(dg, b[0], b[1], b[2], b[3], s[0], s[1], fp, cur, 5, px, py, list);
        default:
            return 0;   // stacked distributions have no pick list
        }
    }
    case V_Q_VALUEAT:
        if (!pk)
            return 0;
        switch (r->code) {
        case BR_BAR:
        case BR_SOLID:
        case BR_PACKED:
            return VXgbarlocval(dg, b[0], b[1], b[2], b[3], fp, cur, pk->x, pk->y, pk->pick, pk->word, dout);
        case BR_CENTER:
            return VXgcenterbarlocval(dg, b[0], b[1], b[2], b[3], fp, cur, r->middle, pk->x, pk->y, pk->pick,
                                      pk->word, dout);
        case BR_PIG:
            return VXgpigbarlocval(dg, b[0], b[1], b[2], b[3], fp, cur, pk->x, pk->y, pk->pick, pk->word, dout);
        case BR_POINTS:
            return VXgpointslocval(dg, b[0], b[1], b[2], b[3], r->barWidth, fp, cur, pk->x, pk->y, pk->pick,
                                   pk->word, dout);
        case BR_HIGHLOW:
            return VXghilolocval(dg, b[0], b[1], b[2], b[3], fp, cur, pk->x, pk->y, pk->pick, pk->word, dout);
        default:
            return 0;
        }
    case V_Q_SAMPLEAT:
        return pt ? VXgetlocsample(dg, b[0], b[1], b[2], b[3], s[0], s[1], fp, cur, pt->x, pt->y, dout) : 0;
    case V_Q_SAMPLE:
        return pt ? VXgetsample(dg, fp, cur, pt->x, pt->y, dout) : 0;
    case V_Q_VALUE:
        return pk ? VXgetvalue(dg, fp, cur, pk->x, pk->y, pk->pick, pk->word, dout) : 0;
    case V_Q_FLOOR:
        return pk ? VXgetbarfloor(dg, fp, cur, pk->x, pk->y, pk->pick, pk->word, r->code == BR_CENTER,
                                  r->code == BR_PIG, dout)
                  : 0;
    default:
        VEerrsignal(VE_WARNING, 4, "Unknown query flag.", br_routine());
        return 0;
    }
}

void br_cleanup(BarRecord *r)
{
    // The shared parts go first, while the record is intact, and the record itself last, since the
    // calls between read their pointers from it.
    fmt_release(*r);
    if (r->previous)
        VUfree(r->previous);
    sl_ring_free(r->ring);
    VUaxDestroy(r->gridAxis);
    VUaxDestroy(r->pointAxis);
    VUaxDestroy(r->timeAxis);
    VUfree(r);
}

// Fills the graph-name table's rows of the eight words when the library
// loads, so the display-format table's entries for them are linked.
[[maybe_unused]] const bool br_registered = fmt_register(br_types);

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDbar = VDbarFormatter;
VDbuilder VDpig = VDpigFormatter;
VDbuilder VDcenter = VDcenterFormatter;
VDbuilder VDbarsolid = VDbarsolidFormatter;
VDbuilder VDpoints = VDpointsFormatter;
VDbuilder VDbarpacked = VDbarpackedFormatter;
VDbuilder VDhighlow = VDhighlowFormatter;
VDbuilder VDpigdist = VDpigdistFormatter;

VDformatter *VDbarFormatter(VDformatter *table)
{
    // Each builder has a static table of its own and passes it along with the caller's, so the
    // eight types do not share one.
    static VDformatter own;
    return br_fill(table, &own);
}
VDformatter *VDpigFormatter(VDformatter *table)
{
    static VDformatter own;
    return br_fill(table, &own);
}
VDformatter *VDcenterFormatter(VDformatter *table)
{
    static VDformatter own;
    return br_fill(table, &own);
}
VDformatter *VDbarsolidFormatter(VDformatter *table)
{
    static VDformatter own;
    return br_fill(table, &own);
}
VDformatter *VDpointsFormatter(VDformatter *table)
{
    static VDformatter own;
    return br_fill(table, &own);
}
VDformatter *VDbarpackedFormatter(VDformatter *table)
{
    static VDformatter own;
    return br_fill(table, &own);
}
VDformatter *VDhighlowFormatter(VDformatter *table)
{
    static VDformatter own;
    return br_fill(table, &own);
}
VDformatter *VDpigdistFormatter(VDformatter *table)
{
    static VDformatter own;
    return br_fill(table, &own);
}

// The null group is caught here because br_setup reads the group straight away.
int32_t VDbarSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(br_setup, dg) : 0; }

int32_t VDbarDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list)
{
    return fmt_guard(br_drcontext, dg, clip, obscured, list);
}

int32_t VDbarTakeData(QN_DATAGROUP *dg) { return fmt_takedata(dg, br_record(dg)); }

int32_t VDbarDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list)
{
    return fmt_guard(br_drdata, dg, clip, obscured, list);
}

int32_t VDbarCleanup(void *record) { return fmt_cleanup(br_cleanup, record); }

int32_t VDbarQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out)
{
    return fmt_guard(br_query, dg, flag, argument, out);
}

int32_t VDbarMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t)
{
    // A nonzero argument makes even a one-slot display clear and redraw in full instead of
    // updating in place. Other messages, and a group without a record, change nothing and still
    // return 1.
    if (message == VD_BAR_MSG_SEVERAL_SLOTS)
        if (BarRecord *r = br_record(dg))
            r->severalSlots = argument != 0 ? 1 : 0;
    return 1;
}

QN_END_DECLS
