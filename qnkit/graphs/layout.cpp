/* The context layout (VXld): one table row per layout code says which
 * variables the legend shows and in which style, which tick areas are
 * reserved, how the data box is cut into slots, where the zero line is
 * measured and which axes are drawn. VXldsetup runs one layout pass and
 * drops context elements in priority order until a pass fits;
 * VXlddisplay draws what the pass placed. Formatters call both. */
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <initializer_list>

#include "qn_axis.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_formatter.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_layout.h"
#include "qn_legend.h"
#include "qn_memory.h"
#include "qn_registry.h"
#include "qn_symbols.h"
#include "qn_ticks.h"
#include "qnkit/graphs/graphs_internal.h"
#include "qnkit/graphs/ticks_internal.h"

namespace {

/* Pixel lengths and gaps are kept in 16 bits and offsets in 32: a graph's
 * box comes from its stored viewport, which a damaged or odd file may make
 * far larger than any window (or not a number), so the conversions
 * saturate instead of leaving the type's range. */
int16_t ld_short(double v)
{
    // NaN compares false with everything, so without this test it would pass both range checks and
    // reach the cast, which is undefined for it.
    if (std::isnan(v))
        return 0;
    if (v >= 32767.0)
        return 32767;
    if (v <= -32768.0)
        return -32768;
    // The cast drops the fraction toward zero, so 99.9 becomes 99 and -1.5 becomes -1.
    return (int16_t)v;
}

// The 32-bit twin of ld_short, used for offsets, centres and grid lengths. It truncates toward
// zero in the same way, which is why halved slot sizes come out as whole pixels.
int32_t ld_int(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    // The lower bound is returned as -2147483647 - 1 because 2147483648 itself does not fit an
    // int.
    if (v <= -2147483648.0)
        return (int32_t)-2147483647 - 1;
    return (int32_t)v;
}

/* Default context priorities; entry 0 is dropped last. */
constexpr uint32_t kPriority[VX_NPRIORITY] = {
    0x1,      0x2,      0x10000,  0x4,       0x80000,   0x200000,  0x2000,    0x10,      0x400,     0x80,
    0x100000, 0x400000, 0x8000,   0x40,      0x1000,    0x200,     0x4000,    0x20,      0x800,     0x100,
    0x8000000, 0x1000000, 0x4000000, 0x2000000, 0x20000, 0x40000, 0x800000, 0x8};

/* The title and the four axis labels, switched on with the context. */
constexpr uint32_t kLabelFlags = 0x0F800000u;

/* Child graphs of stacked displays: laid out by their parent, never
 * retried here. */
constexpr const char *kStackedChildren[] = {"VDlinestacked",  "VDbarplstacked",   "VDlinefstacked",
                                            "VDstripstacked", "VDspectrostacked", "VDspectrointpstkd"};

// Choices go by position in the group's variable list, as ld_legend_vars applies them: with four
// variables EverySecond takes the second and fourth, FromThird the third and fourth.
enum class Legend : uint8_t { All, EverySecond, Last, First, FromThird };
// The style picks a matching pair of measuring and drawing routines, in ld_areas and ld_display.
// Both must branch alike, or the legend drawn would not match the box reserved for it.
enum class Style : uint8_t { Box, Line, ColourBar };
enum class Tick : uint8_t {
    None,
    SingleRow,      /* one time label below the data */
    BottomTime,     /* time axis below the data, one position per slot */
    BottomEdges,    /* the same at slot edges (slots + 1 positions) */
    BottomD1,       /* dimension-1 axis below */
    LeftD2,         /* dimension-2 axis at the left */
    LeftD1,         /* dimension-1 axis at the left with the value flags */
    LeftValue1,     /* the first variable's value axis at the left */
    LeftValueSum,   /* the same over the summed ranges */
    LeftValue2,     /* the second variable's value axis at the left */
    BottomValue1,   /* the first variable's value axis below */
    LeftTime        /* time axis at the left */
};
// Names read as columns by rows, so OneXSlots stacks one row per time slot. The Less1 forms count
// the gaps between points rather than the points.
enum class Slots : uint8_t { None, SlotsX1, Dims, DimsLess1, SlotsLess1X1, OneXSlots, OneXSlotsLess1, One, Square, Spectro };
// Tells ld_zero_line whether values run along the slot's height or its width.
enum class Zero : uint8_t { None, Height, Width };
// This covers only what ld_axes draws. A row may reserve tick areas and still say None here, as
// code 27 does.
enum class Axes : uint8_t { None, LeftValue, LeftValueGridTime, CentreTime, Dims, Time, LeftValueGrid, Spectro, BottomValueGrid };

// The tick steps run in array order and each shrinks the data box left by the one before, so
// reordering them moves labels. A None entry is passed over and does not end the list.
struct Row {
    int16_t code;
    Legend legend;
    Style style;
    Tick ticks[3];
    Slots slots;
    Zero zero;
    Axes axes;
};

using L = Legend;
using S = Style;
using T = Tick;
using SL = Slots;
using Z = Zero;
using A = Axes;

// Working inward from the bottom edge: the time label is placed first, the dimension-1 labels
// above it, and then the left axis over the height that remains.
constexpr Tick kDims[3] = {T::SingleRow, T::BottomD1, T::LeftD2};

// Each code appears once. A new layout code needs a row here and, where it departs from the common
// label positions, an entry in the code lists of ld_second_label, ld_time_left, ld_needs_two and
// ld_display.
constexpr Row kRows[] = {
    {11, L::All, S::Box, {T::SingleRow, T::LeftValue1, T::None}, SL::SlotsX1, Z::Height, A::LeftValue},
    {12, L::All, S::Box, {T::BottomTime, T::LeftValue1, T::None}, SL::SlotsX1, Z::Height, A::LeftValueGridTime},
    {13, L::All, S::Box, {T::BottomTime, T::LeftValue1, T::None}, SL::SlotsX1, Z::Height, A::CentreTime},
    {14, L::All, S::Box, {kDims[0], kDims[1], kDims[2]}, SL::Dims, Z::None, A::Dims},
    {15, L::All, S::Box, {kDims[0], kDims[1], kDims[2]}, SL::Dims, Z::None, A::Dims},
    {16, L::All, S::Box, {kDims[0], kDims[1], kDims[2]}, SL::Dims, Z::None, A::Dims},
    {17, L::All, S::Box, {kDims[0], kDims[1], kDims[2]}, SL::Dims, Z::None, A::Dims},
    {18, L::All, S::Box, {kDims[0], kDims[1], kDims[2]}, SL::Dims, Z::None, A::Dims},
    {19, L::All, S::Line, {T::BottomTime, T::LeftValue1, T::None}, SL::SlotsX1, Z::Height, A::LeftValueGridTime},
    {20, L::All, S::Box, {T::SingleRow, T::LeftValue1, T::None}, SL::None, Z::None, A::None},
    {21, L::All, S::Box, {T::SingleRow, T::None, T::None}, SL::None, Z::None, A::None},
    {22, L::All, S::Box, {T::BottomTime, T::LeftValueSum, T::None}, SL::SlotsX1, Z::Height, A::LeftValueGridTime},
    {23, L::All, S::Box, {T::BottomTime, T::LeftValue1, T::None}, SL::SlotsX1, Z::Height, A::Time},
    {24, L::All, S::Box, {T::SingleRow, T::LeftValue1, T::None}, SL::None, Z::None, A::None},
    {25, L::All, S::Box, {kDims[0], kDims[1], kDims[2]}, SL::Dims, Z::None, A::Dims},
    {26, L::All, S::Box, {kDims[0], kDims[1], kDims[2]}, SL::Dims, Z::None, A::Dims},
    {27, L::EverySecond, S::Box, {T::SingleRow, T::BottomValue1, T::LeftValue2}, SL::One, Z::None, A::None},
    {28, L::All, S::Line, {T::BottomEdges, T::LeftValue1, T::None}, SL::SlotsLess1X1, Z::Height, A::LeftValueGrid},
    {29, L::EverySecond, S::Line, {T::SingleRow, T::BottomValue1, T::LeftValue2}, SL::One, Z::None, A::None},
    {33, L::Last, S::Box, {kDims[0], kDims[1], kDims[2]}, SL::Dims, Z::None, A::Dims},
    {34, L::All, S::Box, {T::None, T::None, T::None}, SL::None, Z::None, A::None},
    {36, L::All, S::Box, {T::BottomTime, T::LeftValue1, T::None}, SL::SlotsX1, Z::Height, A::LeftValueGridTime},
    {37, L::All, S::Box, {T::BottomValue1, T::LeftTime, T::None}, SL::OneXSlots, Z::Width, A::None},
    {38, L::EverySecond, S::Box, {T::SingleRow, T::BottomValue1, T::LeftValue2}, SL::One, Z::None, A::None},
    {39, L::Last, S::Box, {T::SingleRow, T::BottomValue1, T::LeftValue2}, SL::Dims, Z::None, A::None},
    {40, L::All, S::Box, {T::BottomTime, T::LeftValue1, T::None}, SL::SlotsX1, Z::Height, A::LeftValueGridTime},
    {41, L::EverySecond, S::Box, {T::SingleRow, T::BottomValue1, T::LeftValue2}, SL::One, Z::None, A::None},
    {42, L::All, S::Box, {T::BottomTime, T::LeftValueSum, T::None}, SL::SlotsX1, Z::Height, A::LeftValueGridTime},
    {43, L::First, S::Box, {T::BottomTime, T::LeftValue1, T::None}, SL::SlotsX1, Z::Height, A::LeftValueGridTime},
    {44, L::EverySecond, S::Box, {T::SingleRow, T::BottomValue1, T::LeftValue2}, SL::One, Z::None, A::None},
    {45, L::All, S::Box, {T::BottomValue1, T::LeftTime, T::None}, SL::OneXSlots, Z::Width, A::None},
    {46, L::All, S::Box, {T::BottomTime, T::LeftValue1, T::None}, SL::SlotsX1, Z::Height, A::None},
    {47, L::All, S::Box, {T::BottomValue1, T::LeftTime, T::None}, SL::OneXSlots, Z::Width, A::None},
    {48, L::All, S::Box, {T::None, T::None, T::None}, SL::Square, Z::None, A::None},
    {49, L::All, S::Box, {kDims[0], kDims[1], kDims[2]}, SL::DimsLess1, Z::None, A::Dims},
    {50, L::All, S::Box, {kDims[0], kDims[1], kDims[2]}, SL::DimsLess1, Z::None, A::Dims},
    {51, L::All, S::Line, {T::BottomTime, T::LeftValue1, T::None}, SL::SlotsX1, Z::Height, A::LeftValueGridTime},
    {52, L::Last, S::ColourBar, {T::BottomTime, T::LeftD1, T::None}, SL::Spectro, Z::None, A::Spectro},
    {53, L::All, S::Line, {T::BottomEdges, T::LeftValue1, T::None}, SL::SlotsLess1X1, Z::Height, A::LeftValueGrid},
    {54, L::All, S::Line, {T::BottomValue1, T::LeftTime, T::None}, SL::OneXSlotsLess1, Z::Width, A::BottomValueGrid},
    {55, L::All, S::Line, {T::BottomValue1, T::LeftTime, T::None}, SL::OneXSlotsLess1, Z::Width, A::BottomValueGrid},
    {56, L::All, S::Box, {T::BottomTime, T::LeftValue1, T::None}, SL::SlotsX1, Z::Height, A::LeftValueGridTime},
    {57, L::All, S::Box, {T::BottomTime, T::LeftValue1, T::None}, SL::SlotsX1, Z::Height, A::LeftValueGridTime},
    {58, L::FromThird, S::Line, {T::BottomEdges, T::LeftValue1, T::None}, SL::One, Z::Height, A::None},
};

/* Codes without a row (30, 31, 32, 35 and any other): a box legend of all
 * variables and nothing else. */
constexpr Row kPlain = {0, L::All, S::Box, {T::None, T::None, T::None}, SL::None, Z::None, A::None};

// Returns a reference into constant static data, so a Pass can hold it for as long as it likes. An
// unknown code is not an error and gets the plain row.
const Row &ld_row(int32_t code)
{
    for (const Row &r : kRows)
        if (r.code == code)
            return r;
    return kPlain;
}

bool ld_code_in(int32_t code, std::initializer_list<int32_t> codes)
{
    for (int32_t c : codes)
        if (c == code)
            return true;
    return false;
}

/* Codes whose value-axis label slot holds the second variable's label,
 * the time label, or the dimension-1 label; codes that need two
 * variables. */
bool ld_second_label(int32_t c) { return ld_code_in(c, {27, 29, 39, 41, 44}); }
bool ld_time_left(int32_t c) { return ld_code_in(c, {37, 45, 47, 54, 55}); }
// With fewer than two variables ld_pass gives up for these codes at once, whatever context
// elements are dropped.
bool ld_needs_two(int32_t c) { return ld_code_in(c, {27, 29, 38, 39, 41, 44}); }

// A box is left, bottom, right, top. Its right edge doubles as the placed mark: ld_reset zeroes
// every box, so a nonzero right edge means that this pass put something there.
bool ld_placed(const double *box) { return box[2] != 0; }
void ld_clear(double *box) { box[0] = box[1] = box[2] = box[3] = 0; }
void ld_copy(double *to, const double *from) { std::memcpy(to, from, 4 * sizeof(double)); }

// A colour with a zero top byte is already an index. With any other top byte the lower 24 bits are
// red, green and blue, so 0x01FF8000 asks for 255, 128, 0.
int32_t ld_index(int32_t spec)
{
    if (((uint32_t)spec >> 24) == 0)
        return spec;
    int index = 0;
    // A colour that cannot be turned into an index falls back to index 0 instead of failing the
    // drawing.
    if (!GRrgbtoindex((spec >> 16) & 255, (spec >> 8) & 255, spec & 255, &index))
        return 0;
    return index;
}

/* The colour of a colour-with-default record, or fallback on default. */
int32_t ld_colour(const VItitle *t, int32_t fallback)
{
    // A missing record counts as default, so callers may pass an unset colour pointer.
    if (!t || t->useDefault)
        return fallback;
    return ld_index(t->color);
}

// Variables are counted from 1. The result is null when the list is shorter than n, and callers
// test for that.
VDP *ld_var(QN_DATAGROUP *dg, int32_t n)
{
    VDP *vd = dg->first;
    for (int32_t i = 1; vd && i < n; i++)
        vd = vd->next;
    return vd;
}

// Axes are named by character: 't' for time, '1' and '2' for the dimensions. Null covers both a
// group without axes and an axis that was not set.
VIad *ld_axis(QN_DATAGROUP *dg, int32_t axis)
{
    if (!dg->axes)
        return nullptr;
    switch (axis) {
    case 't': return dg->axes->time;
    case '1': return dg->axes->d1;
    case '2': return dg->axes->d2;
    default: return nullptr;
    }
}

VItld *ld_axis_tld(QN_DATAGROUP *dg, int32_t axis)
{
    VIad *ad = ld_axis(dg, axis);
    return ad ? ad->ticlabels : nullptr;
}

VItld *ld_value_tld(VDP *vd) { return vd && vd->valLabel ? vd->valLabel->ticlabels : nullptr; }

/* The time axis's tick-label descriptor with a tick descriptor, made on
 * the (expanded) group when missing. */
VItld *ld_time_tld(QN_DATAGROUP *dg)
{
    // Whatever is made here stays attached to the group, which is how ld_time_axis finds a tick
    // descriptor when the graph is drawn later.
    if (!dg->axes)
        dg->axes = VIdaxcreate();
    if (!dg->axes->time)
        dg->axes->time = VIadcreate();
    VIad *ad = dg->axes->time;
    if (!ad->ticlabels)
        ad->ticlabels = VItldcreate();
    // This range is only a starting value, start to start + 32767 increments. Both layout steps
    // that call this function overwrite low and high before they lay the descriptor out.
    if (!ad->ticlabels->td)
        ad->ticlabels->td = VItdcreate(dg->axes->timeStart, dg->axes->timeStart + 32767.0 * dg->axes->timeIncr);
    return ad->ticlabels;
}

void ld_time(QN_DATAGROUP *dg, double *start, double *incr)
{
    *start = dg->axes ? dg->axes->timeStart : 1.0;
    *incr = dg->axes ? dg->axes->timeIncr : 1.0;
}

bool ld_whole(double v) { return std::fabs(v - std::floor(v)) < 1e-9; }

/* The height of "W" in a font, or 0 without one. */
double ld_font_height(const VItitlefont *font)
{
    if (!font)
        return 0;
    VxChSizeKeep keep;
    vx_font_select(font);
    double w = 0, h = 0;
    GRtextsize("W", &w, &h);
    return h;
}

/* The largest label extent of a tick-label descriptor at character size 1. */
void ld_label_extent(VItld *tld, double cw, double ch, double *ext)
{
    // A null descriptor yields a zero extent, so the reserve functions can add the result without
    // testing for one.
    ext[0] = ext[1] = 0;
    if (!tld)
        return;
    VxChSizeKeep keep;
    // Labels are measured at the size ld_axis_draw draws them with. Measuring at another size
    // would reserve the wrong room.
    GRch_size(1, 1);
    VXticlsize(tld, cw, ch, ext);
}

/* Lays out a tick descriptor with the default label block reset. */
void ld_lay(VItld *tld)
{
    // The descriptor must have its tick descriptor, since td is used without a test. Set the
    // range, pixel length and gaps first, because the layout is worked out from them here.
    VXtdsetup(tld->td);
    VXtdresetdeflabel(tld->td, tld->fn, tld->args);
}

/* ---- One layout pass ---- */

struct Pass {
    // The state shared by the steps of one pass. The steps change the data box in place through
    // data(), so each sees what earlier ones took away, and a false result means the whole pass is
    // abandoned.
    QN_DATAGROUP *dg;
    VXld *ld;
    const Row &row;
    // A copy of the group's effective flags from the start of the pass. VXldsetup drops elements
    // only between passes, so the flags do not change under the steps.
    uint32_t eff;
    double cw, ch;
    bool on(uint32_t f) const { return (eff & f) != 0; }
    double *data() { return ld->data; }
    double *outer() { return ld->outer; }
    int32_t code() const { return ld->code; }
};

/* Fits text into the data box into out; true when it fits (or there is
 * nothing to fit). */
bool ld_fit(const char *text, VItitlefont *font, const double *box, int32_t just, int32_t orientation, double *out)
{
    // With nothing to fit, out is left as it was, which after ld_reset means cleared and so not
    // placed.
    if (!text || !*text)
        return true;
    VxChSizeKeep keep;
    GRch_size(1, 1);
    int32_t o = orientation;
    // The 0 after the justification asks for fitting alone; the drawing calls pass 1 there. The
    // orientation goes in through a local copy because the call takes its address.
    return VXfmttitle(text, box, out, just, 0, 1, font, &o) == 0;
}

/* Fits an axis label centred at the bottom of the data box and raises the
 * data bottom above it. */
bool ld_fit_bottom(Pass &p, uint32_t flag, VIad *ad, double *box)
{
    // A label that is switched off or missing counts as fitting and takes no room.
    if (!p.on(flag) || !ad || !ad->label)
        return true;
    if (!ld_fit(ad->label, ad->labelFont, p.data(), 14, 'h', box))
        return false;
    // The data box starts one pixel above the label: a label whose top is at 20 moves the data
    // bottom to 21.
    if (ld_placed(box))
        p.data()[1] = box[3] + 1;
    return true;
}

/* Reserves a tick area below the data for positions labels. */
bool ld_reserve_bottom(Pass &p, int32_t positions, bool labels, bool marks, VItld *tld)
{
    // Only whether positions exceeds one matters, not the exact number. On failure the data box
    // may already be partly changed; that is harmless because the next pass starts again from a
    // reset layout.
    double *d = p.data();
    const double *o = p.outer();
    if (labels) {
        double ext[2];
        ld_label_extent(tld, p.cw, p.ch, ext);
        double offset = VXticlabel_offset();
        // Without tick marks the labels move closer by one tick length. With an offset of 10,
        // labels 12 high and ticks 4 long, the area is 22 pixels with marks and 18 without.
        d[1] += offset + ext[1] - (marks ? 0 : VXtic_length());
        if (p.code() == 58)
            d[0] += 3 * offset + ext[0];
        // The first and last labels are centred on the ends of the axis and stick out by half
        // their width, so that much must stay free at each side.
        if (positions > 1) {
            double half = (double)(int32_t)(ext[0] / 2);
            // For a vertical value label the half width is taken off the data box itself.
            // Otherwise it is measured from the outer box, so room already given up counts: with
            // half 20, outer left 0 and data left 30, the edge stays at 30 instead of moving to
            // 50.
            if (p.ld->vlabelDirection == 'v') {
                d[0] += half;
                d[2] -= half;
            } else {
                if (d[0] < o[0] + half)
                    d[0] = o[0] + half;
                if (d[2] > o[2] - half)
                    d[2] = o[2] - half;
            }
            // The label area has eaten the whole width, so the context has to shrink.
            if (d[2] <= d[0])
                return false;  // horizontal axis tick labels
        } else if (ext[0] > o[2] - o[0]) {
            return false;
        }
    } else if (marks) {
        d[1] += VXtic_length();  // horizontal axis tick marks
    }
    return true;
}

/* Reserves a tick area at the left of the data. */
bool ld_reserve_left(Pass &p, bool labels, bool marks, VItld *tld)
{
    // Reserves the width of the labels, or of the marks alone when labels are off, and with
    // neither leaves the box untouched. The result is false once the data box has no width or
    // height left.
    double *d = p.data();
    const double *o = p.outer();
    double width = 0;
    if (labels) {
        double ext[2];
        ld_label_extent(tld, p.cw, p.ch, ext);
        width = ext[0] + VXticlabel_offset() + 1;
        // The top and bottom labels stick out past the axis ends by half their height, and a
        // quarter character is added as clearance: labels 15 high with 16-pixel characters need 7
        // + 4 = 11 pixels.
        double free = (double)(int32_t)(ext[1] / 2) + (double)((int32_t)p.ch / 4);
        if (d[1] < o[1] + free)
            d[1] = o[1] + free;
        if (d[3] > o[3] - free)
            d[3] = o[3] - free;
    } else if (marks) {
        width = VXtic_length();
    } else {
        return true;
    }
    // With a horizontal value label nothing stands at the left of the data, so the width is
    // measured from the outer edge and may use room that is already free. Other directions put the
    // label there, and the tick area has to be added beside it.
    if (p.ld->vlabelDirection == 'h') {
        if (d[0] < o[0] + width)
            d[0] = o[0] + width;
    } else {
        d[0] += width;
    }
    return d[2] > d[0] && d[3] > d[1];  // left edge tick labels / marks
}

/* The range the time axis shows: (slots - 1) increments back from the
 * end of the time range. */
void ld_time_range(QN_DATAGROUP *dg, double *low, double *high)
{
    // With start 1, increment 1 and five slots the range is 32763 to 32767. It serves to lay out
    // and measure during setup; ld_time_axis sets the times really shown when it draws.
    double start, incr;
    ld_time(dg, &start, &incr);
    int32_t slots = dg->slots > 1 ? dg->slots : 1;
    *high = start + 32766.0 * incr;
    *low = *high - (slots - 1) * incr;
}

/* The minimum label gap of a vertical value axis of pixel length len. */
int16_t ld_value_label_gap(const Pass &p, VItld *tld, double len)
{
    // Takes the largest of two character heights, two heights of the label font and an eleventh of
    // the axis. With 16-pixel characters, no font and a 550-pixel axis that is 50, not 32, so tall
    // axes get about eleven labels at most.
    double gap = 2 * p.ch;
    double w = 2 * ld_font_height(tld ? tld->font : nullptr);
    if (w > gap)
        gap = w;
    if (len / 11 > gap)
        gap = len / 11;
    return ld_short(gap);
}

/* The tick-area steps of a row: each fits its axis label, lays out its
 * tick descriptor where the step says so, reserves its area and returns
 * false when the context does not fit. */
bool ld_step_time_row(Pass &p)
{
    // The axis label is fitted first because the time label goes above it.
    if (!ld_fit_bottom(p, V_CTX_TLABEL, ld_axis(p.dg, 't'), p.ld->tlabel))
        return false;
    if (!p.on(V_CTX_TTICLABELS))
        return true;
    VItld *tld = ld_axis_tld(p.dg, 't');
    // Kept because the reservation raises the data bottom, while the label's middle is measured
    // from the old edge.
    double oldBottom = p.data()[1];
    double ext[2];
    ld_label_extent(tld, p.cw, p.ch, ext);
    if (!ld_reserve_bottom(p, 1, true, false, tld))
        return false;
    p.ld->timePoint[0] = (double)ld_int((p.data()[0] + p.data()[2]) / 2);
    // Half the label height plus two pixels above the old bottom: an edge at 10 and a label 13
    // high give 18. Formatters read the point through VXldquery.
    p.ld->timePoint[1] = oldBottom + (double)(int32_t)(ext[1] / 2) + 2;
    return true;
}

bool ld_step_bottom_time(Pass &p, bool edges)
{
    // The ticks are laid out before room is reserved, since the label extent is measured from the
    // descriptor. The pixel length is therefore provisional, and ld_time_axis sets the final one.
    if (!ld_fit_bottom(p, V_CTX_TLABEL, ld_axis(p.dg, 't'), p.ld->tlabel))
        return false;
    VItld *tld = ld_axis_tld(p.dg, 't');
    // The descriptor is created and laid out only for marks or a grid. With labels alone, whatever
    // descriptor the group already has is measured.
    if (p.on(V_CTX_TTICS) || p.on(V_CTX_TIMEGRID)) {
        tld = ld_time_tld(p.dg);
        VItd *td = tld->td;
        double start, incr;
        ld_time(p.dg, &start, &incr);
        ld_time_range(p.dg, &td->low, &td->high);
        td->pixelLength = ld_short(p.data()[2] - p.data()[0] + 1);
        td->minLabelGap = ld_short(2 * p.cw);
        td->minTickGap = 3;
        td->minTickSpacing = td->minLabelSpacing = 0;
        // Whole times one apart are shown with a fixed exponent. The other branch must clear the
        // flag because the descriptor stays with the group and may carry it from an earlier
        // layout.
        if (incr == 1.0 && ld_whole(start)) {
            td->flags |= VX_TD_EXP_FIXED;
            td->decade = 0;
        } else {
            td->flags &= ~VX_TD_EXP_FIXED;
        }
        ld_lay(tld);
    }
    int32_t slots = p.dg->slots > 1 ? p.dg->slots : 1;
    return ld_reserve_bottom(p, edges ? slots + 1 : slots, p.on(V_CTX_TTICLABELS), p.on(V_CTX_TTICS), tld);
}

// A group without variables counts as one point, which the dimension steps treat as an axis with
// nothing to label.
int32_t ld_dim(QN_DATAGROUP *dg, int32_t axis)
{
    VDP *vd = dg->first;
    if (!vd)
        return 1;
    return axis == '1' ? vd->dim1 : vd->dim2;
}

bool ld_step_bottom_d1(Pass &p)
{
    if (!ld_fit_bottom(p, V_CTX_D1LABEL, ld_axis(p.dg, '1'), p.ld->d1label))
        return false;
    // A dimension with a single point gets neither labels nor marks, though its axis label is
    // still fitted.
    int32_t n = ld_dim(p.dg, '1');
    bool many = n >= 2;
    return ld_reserve_bottom(p, n, many && p.on(V_CTX_D1TICLABELS), many && p.on(V_CTX_D1TICS),
                             ld_axis_tld(p.dg, '1'));
}

bool ld_step_bottom_value(Pass &p)
{
    VDP *vd = ld_var(p.dg, 1);
    if (p.on(V_CTX_VLABEL) && vd && vd->valLabel && vd->valLabel->label) {
        if (!ld_fit(vd->valLabel->label, vd->valLabel->labelFont, p.data(), 14, 'h', p.ld->vlabel))
            return false;
        if (ld_placed(p.ld->vlabel))
            p.data()[1] = p.ld->vlabel[3] + 1;
    }
    // The 100 merely says more than one position, so that half a label is kept free at each end.
    // The number of labels is not known at this stage.
    return ld_reserve_bottom(p, 100, p.on(V_CTX_VTICLABELS), p.on(V_CTX_VTICS), ld_value_tld(vd));
}

bool ld_step_left_d2(Pass &p)
{
    // Unlike the bottom labels, this one goes above the data: the top of the box is lowered to one
    // pixel below it.
    VIad *ad = ld_axis(p.dg, '2');
    if (p.on(V_CTX_D2LABEL) && ad && ad->label) {
        if (!ld_fit(ad->label, ad->labelFont, p.data(), 5, 'h', p.ld->d2label))
            return false;
        if (ld_placed(p.ld->d2label))
            p.data()[3] = p.ld->d2label[1] - 1;
    }
    bool many = ld_dim(p.dg, '2') >= 2;
    return ld_reserve_left(p, many && p.on(V_CTX_D2TICLABELS), many && p.on(V_CTX_D2TICS), ld_axis_tld(p.dg, '2'));
}

bool ld_step_left_d1(Pass &p)
{
    // The dimension-1 axis takes the value axis's place here, so the value flags switch it.
    // ld_axes passes the same flags when it draws the axis, and the two must agree.
    bool many = ld_dim(p.dg, '1') >= 2;
    return ld_reserve_left(p, many && p.on(V_CTX_VTICLABELS), many && p.on(V_CTX_VTICS), ld_axis_tld(p.dg, '1'));
}

/* Lays out a value axis's tick descriptor over the data height. */
void ld_lay_value(Pass &p, VItld *tld, VDP *vd, bool summed, int16_t length)
{
    // Needs a descriptor with ticks and, unless the ranges are summed, a variable.
    // ld_step_left_value tests for both before calling.
    VItd *td = tld->td;
    if (summed) {
        // For stacked values the ends of the ranges are added up: 0 to 10 and -5 to 20 give an
        // axis from -5 to 30.
        double low = 0, high = 0;
        for (VDP *v = p.dg->first; v; v = v->next) {
            low += v->low;
            high += v->high;
        }
        td->low = low;
        td->high = high;
    } else {
        td->low = vd->low;
        td->high = vd->high;
    }
    td->pixelLength = length;
    td->minTickGap = 4;
    td->minLabelGap = ld_value_label_gap(p, tld, length);
    // Cleared because the descriptor outlives the pass and ld_few_labels reads this field
    // afterwards; an interval of zero means no labels there.
    td->labelInterval = 0;
    ld_lay(tld);
}

/* True when the labels of a laid-out descriptor are whole numbers and
 * fewer than three label intervals fit above its first tick. */
bool ld_few_labels(const VItd *td)
{
    // A fallback layout has no label interval worth judging, so it is never laid out a second
    // time.
    if (td->flags & VX_TD_FALLBACK)
        return false;
    double every = td->labelInterval * td->tickStep;
    if (every <= 0 || !ld_whole(every) || !ld_whole(td->firstTick))
        return false;
    // With the first tick at 0, a step of 1, a label every 5 ticks and a scale up to 12, the
    // quotient is 2.4 and the answer is yes. A scale up to 15 gives exactly 3 and the answer is
    // no.
    return (td->scaleHigh - td->firstTick) / every < 3;
}

bool ld_step_left_value(Pass &p, int32_t n, bool summed)
{
    VDP *vd = ld_var(p.dg, n);
    VItld *tld = ld_value_tld(vd);
    bool labels = p.on(V_CTX_VTICLABELS), marks = p.on(V_CTX_VTICS);
    // Without ticks to lay out, the area is still reserved from the flags. A null descriptor then
    // costs only the label offset and one pixel.
    if (!tld || !tld->td)
        return ld_reserve_left(p, labels, marks, tld);
    int16_t length = ld_short(p.data()[3] - p.data()[1] + 1);
    ld_lay_value(p, tld, vd, summed, length);
    // The box before the reservation, needed in case the axis is laid out twice.
    double saved[4];
    ld_copy(saved, p.data());
    if (!ld_reserve_left(p, labels, marks, tld))
        return false;
    // Too few labels lead to a second layout over an axis two pixels shorter. The box has to be
    // restored first, or the tick area would be taken off twice.
    if (ld_few_labels(tld->td)) {
        ld_copy(p.data(), saved);
        ld_lay_value(p, tld, vd, summed, ld_short(length - 2.0));
        return ld_reserve_left(p, labels, marks, tld);
    }
    return true;
}

bool ld_step_left_time(Pass &p)
{
    VItld *tld = ld_axis_tld(p.dg, 't');
    if (p.on(V_CTX_TTICS) || p.on(V_CTX_TIMEGRID)) {
        tld = ld_time_tld(p.dg);
        VItd *td = tld->td;
        ld_time_range(p.dg, &td->low, &td->high);
        int16_t length = ld_short(p.data()[3] - p.data()[1] + 1);
        td->pixelLength = length;
        td->minTickGap = 4;
        double h = ld_font_height(tld->font);
        // One and a half label heights, with the reference character standing in when the font
        // gives no height.
        double gap = 3 * (h > 0 ? h : p.ch) / 2;
        // Once twenty gaps fit, the gap grows with the axis so that about twenty labels remain:
        // with a gap of 30, an axis of 905 pixels gets 915 / 20 = 45.
        if (20 * gap <= length)
            gap = (length + 10) / 20;
        td->minLabelGap = ld_short(gap);
        td->minTickSpacing = td->minLabelSpacing = 0;
        ld_lay(tld);
    }
    if (!ld_reserve_left(p, p.on(V_CTX_TTICLABELS), p.on(V_CTX_TTICS), tld))
        return false;
    // Kept for formatters, which ask for it through VXldquery. Rows without a left time axis leave
    // it zero.
    ld_label_extent(tld, p.cw, p.ch, p.ld->ticExtent);
    return true;
}

// Every enumerator has its case, and the return after the switch only satisfies the end of the
// function.
bool ld_tick_step(Pass &p, Tick t)
{
    switch (t) {
    case T::None: return true;
    case T::SingleRow: return ld_step_time_row(p);
    case T::BottomTime: return ld_step_bottom_time(p, false);
    case T::BottomEdges: return ld_step_bottom_time(p, true);
    case T::BottomD1: return ld_step_bottom_d1(p);
    case T::LeftD2: return ld_step_left_d2(p);
    case T::LeftD1: return ld_step_left_d1(p);
    case T::LeftValue1: return ld_step_left_value(p, 1, false);
    case T::LeftValueSum: return ld_step_left_value(p, 1, true);
    case T::LeftValue2: return ld_step_left_value(p, 2, false);
    case T::BottomValue1: return ld_step_bottom_value(p);
    case T::LeftTime: return ld_step_left_time(p);
    }
    return true;
}

/* The legend variables of the row into the descriptor's owned list. */
void ld_legend_vars(QN_DATAGROUP *dg, VXld *ld, Legend which)
{
    int32_t n = 0;
    // The variables are counted first so that the list has room for all of them plus the closing
    // null, whatever selection applies.
    for (VDP *vd = dg->first; vd; vd = vd->next)
        n++;
    VDP **list = static_cast<VDP **>(VUmalloc(sizeof(VDP *) * (size_t)(n + 1)));
    int32_t k = 0, i = 0;
    for (VDP *vd = dg->first; vd; vd = vd->next, i++) {
        bool take = false;
        switch (which) {
        case L::All: take = true; break;
        case L::EverySecond: take = i % 2 == 1; break;
        case L::Last: take = i == n - 1; break;
        case L::First: take = i == 0; break;
        case L::FromThird: take = i >= 2; break;
        }
        if (take)
            list[k++] = vd;
    }
    list[k] = nullptr;
    // The list holds pointers to the group's own variables, so only the array is freed. VXldsetup
    // clears this field in its working copy, so a pass never frees the caller's list.
    if (ld->legendVars)
        VUfree(ld->legendVars);
    ld->legendVars = list;
}

/* The size a colour-bar child graph of the group asks for its legend. */
void ld_colourbar_size(QN_DATAGROUP *dg, double *size)
{
    // Works by setting up a throwaway clone of the group as a colour bar and asking it for its
    // size. If that graph is not registered or does not answer, the size stays zero and the legend
    // box is empty.
    size[0] = size[1] = 0;
    void *builder = nullptr;
    if (!VIgetExtGraph("VDcolorbar", &builder) || !builder)
        return;
    QN_DATAGROUP *child = VPdgclone(dg);
    VPdgdf(child, reinterpret_cast<intptr_t>(builder));
    // The clone gets only a background and an outline, no context of its own, and a single slot.
    // ld_colourbar uses the same settings, so what is drawn matches what was measured here.
    child->context = V_CTX_OPAQUE | V_CTX_OUTLINE;
    child->scroll = 0;
    VPdgslots(child, 1);
    VPdgsetup(child);
    double answer[2] = {0, 0};
    if (VPdgdfquery(child, V_Q_LEGSIZE, 0, answer)) {
        size[0] = answer[0];
        size[1] = answer[1];
    }
    VPdgdelete(child);
}

bool ld_areas(Pass &p)
{
    // Places the title, the legend and the value-axis label in that order, each in what the
    // previous ones left. The tick steps run afterwards on the reduced data box.
    VXld *ld = p.ld;
    QN_DATAGROUP *dg = p.dg;
    double *d = ld->data;

    if (p.on(V_CTX_TITLE) && dg->title && *dg->title) {
        VxChSizeKeep keep;
        // The title is measured at size 2, the size ld_display draws it with.
        GRch_size(2, 2);
        int32_t o = 'h';
        if (VXfmttitle(dg->title, d, ld->title, 6, 0, 1, dg->titleFont, &o) != 0)
            return false;
        if (ld_placed(ld->title))
            d[3] = ld->title[1] - 1;
    }

    bool legend = false;
    if (p.on(V_CTX_LEGEND)) {
        double size[2] = {0, 0};
        switch (p.row.style) {
        case S::Box: VXlegsetup(ld, size); break;
        case S::Line: VXlegl_setup(ld, size); break;
        case S::ColourBar:
            ld_colourbar_size(dg, size);
            ld->legendSize[0] = size[0];
            ld->legendSize[1] = size[1];
            break;
        }
        // The box sits at the top right of the data box. Placement 0 spans the full width; any
        // other is as wide as the legend, so a 100-pixel legend with the data's right edge at 399
        // starts at 299.
        double *b = ld->legend;
        b[0] = ld->placement == 0 ? d[0] : d[2] - size[0];
        b[2] = d[2];
        b[1] = d[3] - size[1];
        b[3] = d[3];
        // A legend wider or taller than the remaining box makes the pass fail, and an element of
        // lower priority is dropped before the next try.
        if (b[0] < d[0] || b[1] < d[1])
            return false;
        // The data top is not lowered yet. The label below must first be fitted under the legend,
        // and the final limit is set after it.
        legend = true;
    }

    // The value-axis label: by code the first or second variable's value
    // label, the time label or the dimension-1 label.
    const int32_t code = p.code();
    const char *text = nullptr;
    VItitlefont *font = nullptr;
    double *box = ld->vlabel;
    uint32_t flag = V_CTX_VLABEL;
    if (ld_time_left(code)) {
        VIad *ad = ld_axis(dg, 't');
        text = ad ? ad->label : nullptr;
        font = ad ? ad->labelFont : nullptr;
        box = ld->tlabel;
        flag = V_CTX_TLABEL;
    } else if (code == 52) {
        VIad *ad = ld_axis(dg, '1');
        text = ad ? ad->label : nullptr;
        font = ad ? ad->labelFont : nullptr;
        box = ld->d1label;
        flag = V_CTX_D1LABEL;
    } else {
        VDP *vd = ld_var(dg, ld_second_label(code) ? 2 : 1);
        if (vd && vd->valLabel) {
            text = vd->valLabel->label;
            font = vd->valLabel->labelFont;
        }
        if (ld_second_label(code))
            box = ld->v2label;
    }
    if (p.on(flag) && text && *text) {
        // The label is fitted in a copy of the data box that ends below the legend, so the data
        // box is unchanged if there is nothing to place.
        double fit[4];
        ld_copy(fit, d);
        if (legend)
            fit[3] = ld->legend[1] - (code == 52 ? 2 : 1);
        bool horizontal = ld->vlabelDirection == 'h';
        if (!ld_fit(text, font, fit, horizontal ? 5 : 9, ld->vlabelDirection, box))
            return false;
        // A horizontal label goes above the data, which then starts lower; any other stands at the
        // left and pushes the data right by one character. With 16-pixel characters the gap under
        // a horizontal label is 10 pixels, or 18 for the time label.
        if (ld_placed(box)) {
            if (horizontal)
                d[3] = box[1] - ((ld_time_left(code) ? p.ch : (double)((int32_t)p.ch / 2)) + 2);
            else
                d[0] = box[2] + p.ch;
        }
    }
    // Keeps two pixels between legend and data where no label has already pushed the top lower,
    // including labels that stand at the left.
    if (legend && d[3] > ld->legend[1] - 2)
        d[3] = ld->legend[1] - 2;

    const double *o = ld->outer;
    // The data must keep at least a quarter of the outer box in both directions: with an outer
    // width of 400, less than 100 for the data fails the pass. This is tested before the tick
    // areas are taken off.
    if (d[2] - d[0] < (o[2] - o[0]) / 4 || d[3] - d[1] < (o[3] - o[1]) / 4)
        return false;
    return true;
}

/* Divides the data box into n slots along one axis (lo, hi); false when a
 * slot is below one pixel. */
bool ld_divide(double &lo, double &hi, int32_t n, double &slot)
{
    // Also turns away the zero cells that ld_slots computes for a grid over a dimension with one
    // point.
    if (n < 1)
        return false;
    double span = hi - lo + 1;
    // Slots are whole pixels and the leftover is split between the two ends. A box from 0 to 99 in
    // 8 slots gives 12 pixels each, 96 used and 4 over, so it becomes 2 to 97.
    double each = std::floor(span / n);
    if (each < 1)
        return false;
    double used = n * each;
    lo += std::floor((span - used) / 2);
    hi = lo + used - 1;
    slot = each;
    return true;
}

bool ld_slots(Pass &p)
{
    double *d = p.data();
    QN_DATAGROUP *dg = p.dg;
    // A slot count of zero or less is treated as one, as in the time steps.
    int32_t slots = dg->slots > 1 ? dg->slots : 1;
    int32_t less1 = slots - 1 < 2 ? 1 : slots - 1;
    int32_t d1 = ld_dim(dg, '1'), d2 = ld_dim(dg, '2');
    int32_t nx = 0, ny = 0;
    switch (p.row.slots) {
    case SL::None: return true;
    case SL::SlotsX1: nx = slots; ny = 1; break;
    case SL::Dims: nx = d1; ny = d2; break;
    // Cells lie between neighbouring points, so 5 by 4 points give 4 by 3 cells. A dimension of
    // one point leaves no cell and the pass fails.
    case SL::DimsLess1:
        if (d1 >= 1 && d1 <= 6)
            d[2] -= 1;
        if (d2 >= 1 && d2 <= 6)
            d[3] -= 1;
        nx = d1 - 1;
        ny = d2 - 1;
        break;
    case SL::SlotsLess1X1: nx = less1; ny = 1; break;
    case SL::OneXSlots: nx = 1; ny = slots; break;
    case SL::OneXSlotsLess1: nx = 1; ny = less1; break;
    case SL::One:
    case SL::Square: nx = 1; ny = 1; break;
    case SL::Spectro: nx = slots; ny = d1 > 1 ? d1 : 1; break;
    }
    double sw = 0, sh = 0;
    // Both directions shrink the data box to a whole number of slots, so the box handed on can be
    // smaller than the room that was free.
    if (!ld_divide(d[0], d[2], nx, sw) || !ld_divide(d[1], d[3], ny, sh))
        return false;
    // The height was divided by the dimension so that it is an exact multiple of it, but one slot
    // is a whole time column. ld_dim_axis divides the slot by the dimension again to get one cell.
    if (p.row.slots == SL::Spectro)
        sh = d[3] - d[1] + 1;
    // The box grows by a pixel on every side after the division while the slot size stays as it
    // is. The 2 pixels that ld_dim_axis adds to the axis length for code 49 make up for this.
    if (p.code() == 49) {
        d[0] -= 1;
        d[1] -= 1;
        d[2] += 1;
        d[3] += 1;
    }
    p.ld->slotSize[0] = sw;
    p.ld->slotSize[1] = sh;
    return true;
}

// The offset is counted from the low edge of the slot and uses the first variable's range. It has
// to run after ld_slots, which sets the slot size.
void ld_zero_line(Pass &p)
{
    VDP *vd = p.dg->first;
    p.ld->zeroOffset = 0;
    if (p.row.zero == Z::None || !vd || vd->low >= 0)
        return;
    double extent = p.row.zero == Z::Height ? p.ld->slotSize[1] : p.ld->slotSize[0];
    // When no value is above zero the line lies at the far edge. Otherwise it is in proportion: -5
    // to 15 over 200 pixels gives 5 * 200 / 20 = 50. The divisor is positive because low is below
    // zero and high above it.
    if (vd->high <= 0)
        p.ld->zeroOffset = ld_int(extent);
    else
        p.ld->zeroOffset = ld_int((0 - vd->low) * extent / (vd->high - vd->low));
}

/* Clears what a pass computes, keeping the code, the reference character,
 * the first time slot, the placement and the label direction. */
void ld_reset(VXld *ld)
{
    // Zeroed boxes are what ld_placed relies on, so a box added to the layout must be added here
    // too, or a label dropped in a later pass would still be drawn.
    double *boxes[] = {ld->outer, ld->data, ld->title, ld->legend, ld->d1label,
                       ld->d2label, ld->tlabel, ld->vlabel, ld->v2label};
    for (double *b : boxes)
        ld_clear(b);
    ld->legendSize[0] = ld->legendSize[1] = 0;
    ld->ticExtent[0] = ld->ticExtent[1] = 0;
    ld->timePoint[0] = ld->timePoint[1] = 0;
    ld->slotSize[0] = ld->slotSize[1] = 0;
    ld->zeroOffset = 0;
    ld->sampleWidth = ld->entryHeight = ld->columnWidth = 0;
    ld->columns = 0;
}

int32_t ld_pass(QN_DATAGROUP *dg, VXld *ld)
{
    // One attempt with the flags now in effect. The outer box comes first, then title, legend and
    // labels, then the tick areas, then the division into slots and last the zero line, since each
    // stage needs the box or sizes left by the one before.
    const Row &row = ld_row(ld->code);
    ld_reset(ld);
    Pass p{dg, ld, row, dg->effective, (double)ld->chWidth, (double)ld->chHeight};

    // Done before any fitting because the legend routines measure this list, and also so that a
    // failed pass still leaves a valid one.
    ld_legend_vars(dg, ld, row.legend);
    if (ld_needs_two(ld->code) && (!dg->first || !dg->first->next))
        return VX_LD_NOFIT;

    double *o = ld->outer, *d = ld->data;
    VGdgscreenvp(dg, o);
    // A viewport that is not a number gives an empty box at the origin, so
    // that every box the layout hands on is made of numbers.
    for (int i = 0; i < 4; i++)
        if (!std::isfinite(o[i]))
            o[i] = 0;
    if (dg->vp[2] < 32767.0f)
        o[2] -= 1;
    if (dg->vp[3] < 32767.0f)
        o[3] -= 1;
    ld_copy(d, o);
    const bool context = p.on(V_CTX_CONTEXT);
    // The outline takes one pixel from the outer box. The data box was copied before that, so
    // without context its inset of 1 makes both boxes equal; with context it keeps half a
    // character of margin.
    if (p.on(V_CTX_OUTLINE)) {
        o[0] += 1;
        o[1] += 1;
        o[2] -= 1;
        o[3] -= 1;
        double in = context ? (double)(ld->chWidth / 2) : 1.0;
        d[0] += in;
        d[1] += in;
        d[2] -= in;
        d[3] -= in;
    }
    if (context) {
        if (!ld_areas(p))
            return VX_LD_NOFIT;
        // A step that fails ends the pass at once; VXldsetup then drops another element and starts
        // afresh.
        for (Tick t : row.ticks)
            if (!ld_tick_step(p, t))
                return VX_LD_NOFIT;
        d[0] += 1;
        d[1] += 1;
        d[2] -= 1;
        d[3] -= 1;
    }
    // The longer side is cut to the shorter and the box centred, the odd pixel going to the right
    // or top. A box 300 wide and 201 high loses 49 at the left and 50 at the right. This must come
    // before ld_slots, which works on the final box.
    if (row.slots == SL::Square) {
        double w = d[2] - d[0], h = d[3] - d[1];
        if (w > h) {
            double diff = w - h;
            d[0] += std::floor(diff / 2);
            d[2] -= diff - std::floor(diff / 2);
        } else if (h > w) {
            double diff = h - w;
            d[1] += std::floor(diff / 2);
            d[3] -= diff - std::floor(diff / 2);
        }
    }
    if (!ld_slots(p))
        return VX_LD_NOFIT;
    ld_zero_line(p);
    return VX_LD_FITS;
}

bool ld_stacked_child(const char *name)
{
    // A null name is an ordinary graph, so it does get the retries.
    if (!name)
        return false;
    for (const char *c : kStackedChildren)
        if (std::strcmp(name, c) == 0)
            return true;
    return false;
}

/* ---- Drawing ---- */

void ld_fill(const double *box)
{
    // Fills in the current colour, which the caller has to set beforehand.
    GRpoint a = {box[0], box[1]}, b = {box[2], box[3]};
    GRf_rectangle(&a, &b);
}

/* Draws a label fitted into its box in its colour at character size 1. */
void ld_draw_label(const double *box, const char *text, VItitlefont *font, const VItitle *colour, int32_t frame,
                   int32_t just, int32_t orientation)
{
    // Dropped labels need no flag test here: their boxes were cleared by the pass and never
    // filled.
    if (!ld_placed(box) || !text || !*text)
        return;
    GRcolor(ld_colour(colour, frame));
    GRch_size(1, 1);
    // The fitted box is not needed when drawing, but the call has to have somewhere to put it.
    double out[4];
    int32_t o = orientation;
    VXfmttitle(text, box, out, just, 1, 1, font, &o);
}

/* Draws an axis of a tick-label descriptor through a stand-alone axis. */
struct AxisDraw {
    // The axis starts at the origin; direction 1 runs along the bottom and 2 up the left side,
    // with sides 1 and 3 to match. A grid length of zero means no grid.
    double origin[2];
    int32_t direction, side;
    bool ticks, labels;
    int32_t gridLength = 0;
    int32_t gridColour = VI_NO_GRID_COLOR;
    int32_t gridType = 0;
    int32_t gridLimit = 0;
};

void ld_axis_draw(VItld *tld, const AxisDraw &a, int32_t frame)
{
    // The tick descriptor must already be laid out for the range and length being drawn. Having
    // marks, labels and grid all off is a normal case and draws nothing.
    if (!tld || !tld->td || (!a.ticks && !a.labels && a.gridLength <= 0))
        return;
    GRcolor(frame);
    GRch_size(1, 1);
    VXtlddraw(tld, a.origin, a.direction, a.ticks, a.side, a.labels, a.gridLength, a.gridColour, a.gridType, frame,
              a.gridLimit);
}

// Sets the grid fields only, so origin, direction and flags may be filled in before or after.
// ld_time_axis changes the limit set here back to 0.
void ld_grid(QN_DATAGROUP *dg, AxisDraw &a, int32_t length)
{
    int32_t colour = 0, type = 0, width = 1;
    VGdggrid_attr(dg, &colour, &type, &width);
    a.gridLength = length;
    a.gridColour = ld_index(colour);
    a.gridType = type;
    a.gridLimit = 1;
}

/* The first variable's value axis: vertical from the data box's left
 * edge (from its middle over half the slot for centred graphs), or
 * horizontal along its bottom. */
void ld_value_axis(QN_DATAGROUP *dg, VXld *ld, bool vertical, bool grid, bool centred, int32_t frame)
{
    VDP *vd = dg->first;
    VItld *tld = ld_value_tld(vd);
    // Also covers a group without variables, since ld_value_tld accepts null. The variable can be
    // used freely from here on.
    if (!tld || !tld->td)
        return;
    const uint32_t eff = dg->effective;
    const double *d = ld->data;
    AxisDraw a{};
    a.ticks = (eff & V_CTX_VTICS) != 0;
    a.labels = (eff & V_CTX_VTICLABELS) != 0;
    bool gridOn = grid && (eff & V_CTX_VALUEGRID);
    if (!a.ticks && !a.labels && !gridOn)
        return;
    VItd *td = tld->td;
    double length = vertical ? ld->slotSize[1] : ld->slotSize[0];
    // A centred graph's scale covers half a slot and starts in its middle: a 200-pixel slot gives
    // a 100-pixel axis that begins 100 above the data bottom.
    if (centred)
        length = (double)ld_int(length / 2);
    // Range and length are set again because the descriptor still holds the provisional values
    // from setup, taken before the slots were cut.
    td->low = vd->low;
    td->high = vd->high;
    td->pixelLength = ld_short(length);
    td->minTickGap = 4;
    // This pass is never run. It only carries the character size to the gap calculation and the
    // label measurement.
    Pass p{dg, ld, ld_row(ld->code), eff, (double)ld->chWidth, (double)ld->chHeight};
    if (vertical) {
        td->minLabelGap = ld_value_label_gap(p, tld, length);
    } else {
        double ext[2];
        ld_label_extent(tld, p.cw, p.ch, ext);
        // Labels side by side need the width of the largest one plus two characters.
        td->minLabelGap = ld_short(2 * p.cw + ext[0]);
    }
    ld_lay(tld);
    if (vertical) {
        a.origin[0] = d[0] - 1;
        a.origin[1] = centred ? d[1] + length : d[1];
        a.direction = 2;
        a.side = 3;
    } else {
        a.origin[0] = d[0];
        a.origin[1] = d[1] - 1;
        a.direction = 1;
        a.side = 1;
    }
    // The axis lies one pixel outside the box, so the extra 2 takes the grid one pixel past the
    // far edge: for data from 10 to 209 it starts at 9 and is 201 long, ending at 210.
    if (gridOn)
        ld_grid(dg, a, ld_int((vertical ? d[2] - d[0] : d[3] - d[1]) + 2));
    ld_axis_draw(tld, a, frame);
}

/* The time axis along the bottom, from the first slot's centre. */
void ld_time_axis(QN_DATAGROUP *dg, VXld *ld, int32_t frame)
{
    VItld *tld = ld_axis_tld(dg, 't');
    // The tick descriptor may be absent: setup creates it only when time marks or the time grid
    // are on.
    if (!tld || !tld->td)
        return;
    const uint32_t eff = dg->effective;
    const double *d = ld->data;
    AxisDraw a{};
    a.ticks = (eff & V_CTX_TTICS) != 0;
    a.labels = (eff & V_CTX_TTICLABELS) != 0;
    bool grid = (eff & V_CTX_TIMEGRID) != 0;
    if (!a.ticks && !a.labels && !grid)
        return;
    double start, incr;
    ld_time(dg, &start, &incr);
    // Slots count from 1, and a value below that means not set. With start 10, increment 2 and
    // first slot 4 the axis begins at 16.
    double first = ld->firstSlot >= 1 ? start + (ld->firstSlot - 1) * incr : start;
    int32_t slots = dg->slots > 1 ? dg->slots : 1;
    double sw = ld->slotSize[0];
    double centre = d[0] + (double)ld_int(sw / 2);
    // A single slot has no length to put a scale on, so marks and grid are left out.
    if (slots < 2) {
        // One slot: its time as a single label under it.
        if (a.labels) {
            GRcolor(frame);
            GRch_size(1, 1);
            double at[2] = {centre, d[1] - 1 - VXticlabel_offset()};
            VXnewfmtlabel(at, first, tld, 6);
        }
        return;
    }
    VItd *td = tld->td;
    td->low = first;
    // The axis runs from the centre of the first slot to that of the last, which is one slot less
    // than the slot count: five slots of 40 pixels make 160 pixels for four increments.
    td->high = first + (slots - 1) * incr;
    td->pixelLength = ld_short((slots - 1) * sw);
    bool whole = incr == 1.0 && ld_whole(first);
    // With whole times, ticks are kept at least one slot apart so that they do not fall between
    // slots. Other times need only 3 pixels.
    td->minTickGap = ld_short(whole ? sw : 3);
    td->minLabelGap = (int16_t)(2 * ld->chWidth);
    td->minTickSpacing = td->minLabelSpacing = 0;
    if (whole) {
        td->flags |= VX_TD_EXP_FIXED;
        td->decade = 0;
    }
    ld_lay(tld);
    a.origin[0] = centre;
    a.origin[1] = d[1] - 1;
    a.direction = 1;
    a.side = 1;
    if (grid) {
        // These lines run up through the data from its lower edge, so the length follows the slot
        // height, which is the full data height for the rows drawn here.
        ld_grid(dg, a, ld_int(ld->slotSize[1] - 1));
        a.gridLimit = 0;
    }
    ld_axis_draw(tld, a, frame);
}

/* A dimension axis along the bottom ('1') or the left ('2'); for the
 * spectrogram the dimension-1 axis at the left with the value flags. */
void ld_dim_axis(QN_DATAGROUP *dg, VXld *ld, int32_t axis, bool left, uint32_t ticks, uint32_t labels, int32_t frame)
{
    VItld *tld = ld_axis_tld(dg, axis);
    int32_t n = ld_dim(dg, axis);
    // An axis over a single point is not drawn, matching the steps that reserved no room for it.
    if (!tld || !tld->td || n < 2)
        return;
    const uint32_t eff = dg->effective;
    const double *d = ld->data;
    const int32_t code = ld->code;
    AxisDraw a{};
    a.ticks = (eff & ticks) != 0;
    a.labels = (eff & labels) != 0;
    if (!a.ticks && !a.labels)
        return;
    double slot = left ? ld->slotSize[1] : ld->slotSize[0];
    // For this code the slot is the full height of the time column, so one cell is that height
    // divided by the number of points.
    if (code == 52)
        slot = (double)ld_int(slot / n);
    // The length from the first point to the last. Five points in 40-pixel slots need 160 pixels;
    // codes 49 and 50 add the pixels by which their box or its edges exceed the cells.
    double length = (n - 1) * slot + (code == 49 ? 2 : code == 50 ? 1 : 0);
    VItd *td = tld->td;
    td->low = 1;
    td->high = n;
    td->pixelLength = ld_short(length);
    double ext[2];
    ld_label_extent(tld, ld->chWidth, ld->chHeight, ext);
    td->minLabelGap = ld_short(2 * ld->chWidth + ext[0]);
    td->minLabelSpacing = 1;
    ld_lay(tld);
    // For these two codes the points lie on the cell corners, so the axis starts at the edge of
    // the box. For the others each point is the centre of a slot and the axis starts half a slot
    // in.
    bool edge = code == 49 || code == 50;
    if (left) {
        a.origin[0] = d[0] - 1;
        a.origin[1] = edge ? d[1] - 1 : d[1] + (double)ld_int(slot / 2);
        a.direction = 2;
        a.side = 3;
    } else {
        a.origin[0] = edge ? d[0] - 1 : d[0] + (double)ld_int(slot / 2);
        a.origin[1] = d[1] - 1;
        a.direction = 1;
        a.side = 1;
    }
    ld_axis_draw(tld, a, frame);
}

void ld_axes(QN_DATAGROUP *dg, VXld *ld, const Row &row, int32_t frame)
{
    // Reserving and drawing are chosen by separate columns of the row, so an axis added here also
    // needs a tick step that makes room for it.
    switch (row.axes) {
    case A::None: break;
    case A::LeftValue: ld_value_axis(dg, ld, true, false, false, frame); break;
    case A::LeftValueGridTime:
        ld_value_axis(dg, ld, true, true, false, frame);
        ld_time_axis(dg, ld, frame);
        break;
    case A::CentreTime:
        ld_value_axis(dg, ld, true, false, true, frame);
        ld_time_axis(dg, ld, frame);
        break;
    case A::Dims:
        ld_dim_axis(dg, ld, '1', false, V_CTX_D1TICS, V_CTX_D1TICLABELS, frame);
        ld_dim_axis(dg, ld, '2', true, V_CTX_D2TICS, V_CTX_D2TICLABELS, frame);
        break;
    case A::Time: ld_time_axis(dg, ld, frame); break;
    case A::LeftValueGrid: ld_value_axis(dg, ld, true, true, false, frame); break;
    case A::Spectro:
        ld_dim_axis(dg, ld, '1', true, V_CTX_VTICS, V_CTX_VTICLABELS, frame);
        ld_time_axis(dg, ld, frame);
        break;
    case A::BottomValueGrid: ld_value_axis(dg, ld, false, true, false, frame); break;
    }
}

/* The colour-bar legend: a child graph drawn in the legend box. */
void ld_colourbar(QN_DATAGROUP *dg, VXld *ld)
{
    void *builder = nullptr;
    // The same test as in ld_colourbar_size: without the colour-bar graph, setup gave the legend
    // no size and nothing is drawn.
    if (!VIgetExtGraph("VDcolorbar", &builder) || !builder)
        return;
    QN_DATAGROUP *child = VPdgclone(dg);
    VPdgdf(child, reinterpret_cast<intptr_t>(builder));
    child->context = V_CTX_OPAQUE | V_CTX_OUTLINE;
    child->scroll = 0;
    VPdgslots(child, 1);
    // The clone is moved into the legend box before it is drawn. It is deleted afterwards, so the
    // group itself is not altered.
    VPdgscreenvp(child, ld->legend);
    VPdgdraw(child, ld->legend, nullptr);
    VPdgdelete(child);
}

void ld_display(QN_DATAGROUP *dg, VXld *ld)
{
    // Paints from back to front: backgrounds, outer frame, title, legend and labels, then the data
    // frame and the axes over it. It relies on the boxes and on the effective flags that VXldsetup
    // left in the group.
    const Row &row = ld_row(ld->code);
    const int32_t code = ld->code;
    const uint32_t eff = dg->effective;
    const int32_t bk = ld_index(dg->bkColor);
    const int32_t fr = ld_index(dg->frColor);
    const int32_t dataBk = ld_colour(dg->dataBkColor, bk);
    VxChSizeKeep keep;

    GRbackcolor(bk);
    GRcolor(bk);
    if (eff & V_CTX_OPAQUE) {
        ld_fill(ld->outer);
        // The data box is filled separately only where its colour is decided apart from the
        // background. Otherwise the fill of the outer box already covers it.
        bool filled = true;
        if (ld_code_in(code, {15, 17, 18, 20, 24}))
            GRcolor(fr);
        else if (code == 52)
            GRcolor(bk);
        else if (dg->dataBkColor && !dg->dataBkColor->useDefault)
            GRcolor(dataBk);
        else
            filled = false;
        if (filled)
            ld_fill(ld->data);
    }
    if (eff & V_CTX_OUTLINE) {
        // Works on a copy so that the colour standing in for -2 is not stored. Only the
        // coordinates go back to the group, and -2 keeps following the background if that changes.
        VIframe f = dg->outerFrame;
        // Copies four doubles starting at x1, so x1, y1, x2 and y2 have to stay adjacent and in
        // this order in the frame structure.
        ld_copy(&f.x1, ld->outer);
        if (f.color == -2)
            f.color = bk;
        dg->outerFrame.x1 = f.x1;
        dg->outerFrame.y1 = f.y1;
        dg->outerFrame.x2 = f.x2;
        dg->outerFrame.y2 = f.y2;
        if (f.type != 0)
            VXvpbevelframe(&f);
    }

    if (eff & V_CTX_CONTEXT) {
        if ((eff & V_CTX_TITLE) && dg->title && ld_placed(ld->title)) {
            GRcolor(ld_colour(dg->titleColor, fr));
            GRch_size(2, 2);
            double out[4];
            int32_t o = 'h';
            VXfmttitle(dg->title, ld->title, out, 6, 1, 1, dg->titleFont, &o);
        }
        if ((eff & V_CTX_LEGEND) && ld_placed(ld->legend)) {
            GRch_size(1, 1);
            // The legend starts at the left of its box and is centred in height. For a box from
            // 300 to 341 and a legend 40 high, the start is 320 - 20 = 300.
            double start[2] = {ld->legend[0],
                               (double)ld_int((ld->legend[1] + ld->legend[3]) / 2) -
                                   (double)ld_int(ld->legendSize[1] / 2)};
            switch (row.style) {
            case S::Box: VXlegend(ld, start, fr); break;
            case S::Line: VXl_legend(ld, start, fr); break;
            case S::ColourBar: ld_colourbar(dg, ld); break;
            }
        }
        const int32_t dir = ld->vlabelDirection;
        VDP *v1 = ld_var(dg, 1), *v2 = ld_var(dg, 2);
        // The helpers skip variables and axes that are not there, so all the labels can be tried
        // for every code and only the placed ones appear.
        auto valueLabel = [&](VDP *vd, const double *box, int32_t just, int32_t o) {
            if (vd && vd->valLabel)
                ld_draw_label(box, vd->valLabel->label, vd->valLabel->labelFont, vd->valLabel->labelColor, fr, just,
                              o);
        };
        auto axisLabel = [&](int32_t axis, const double *box, int32_t just, int32_t o) {
            if (VIad *ad = ld_axis(dg, axis))
                ld_draw_label(box, ad->label, ad->labelFont, ad->labelColor, fr, just, o);
        };
        // For these codes the first variable's label was fitted below the data, so it is drawn
        // horizontally with the same justification, 14, whatever the label direction.
        if (ld_code_in(code, {27, 29, 37, 39, 41, 44, 45, 47, 54, 55}))
            valueLabel(v1, ld->vlabel, 14, 'h');
        else
            valueLabel(v1, ld->vlabel, 10, dir);
        valueLabel(v2, ld->v2label, 10, dir);
        // Code 52 has the dimension-1 label in the value label's place, so it follows the value
        // label's direction.
        axisLabel('1', ld->d1label, 10, code == 52 ? dir : 'h');
        axisLabel('2', ld->d2label, 10, 'h');
        if (ld_time_left(code) && (dir == 'v' || dir == 'r'))
            axisLabel('t', ld->tlabel, 10, dir);
        else
            axisLabel('t', ld->tlabel, 14, 'h');
    }

    {
        VIframe f = dg->dataFrame;
        ld_copy(&f.x1, ld->data);
        // For these codes -2 stands for the frame colour, for the others it is the data
        // background. As with the outer frame, only the coordinates are stored.
        if (f.color == -2)
            f.color = ld_code_in(code, {15, 17, 18, 20, 21, 24}) ? fr : dataBk;
        dg->dataFrame.x1 = f.x1;
        dg->dataFrame.y1 = f.y1;
        dg->dataFrame.x2 = f.x2;
        dg->dataFrame.y2 = f.y2;
        if (f.type != 0)
            VXvpbevelframe(&f);
    }

    // Drawn after the data frame so that the frame does not cover the tick marks.
    if (eff & V_CTX_CONTEXT)
        ld_axes(dg, ld, row, fr);
    GRcolor(fr);
}

/* The effective priorities: the group's own list, then the defaults. */
int32_t ld_priorities(QN_DATAGROUP *dg, uint32_t *out, int32_t n)
{
    // The result never exceeds the number of default priorities, however large the caller's array
    // is.
    int32_t m = n < VX_NPRIORITY ? n : VX_NPRIORITY;
    if (!out || m <= 0)
        return 0;
    int32_t k = 0;
    // The group's entries come first and the defaults follow without those already listed: a group
    // list of 0x4 gives 0x4, 0x1, 0x2, 0x10000, 0x80000 and so on. Since elements are dropped from
    // the end, the group's own ones last longest.
    int32_t own = dg && dg->priority ? dg->priorityCount : 0;
    for (int32_t i = 0; i < own && k < m; i++)
        out[k++] = dg->priority[i];
    for (int32_t i = 0; i < VX_NPRIORITY && k < m; i++) {
        bool listed = false;
        for (int32_t j = 0; j < own && !listed; j++)
            listed = dg->priority[j] == kPriority[i];
        if (!listed)
            out[k++] = kPriority[i];
    }
    return k;
}

// The variable exists only for its initializer, which registers the priority function with the
// graphics layer when the program's static objects are set up.
[[maybe_unused]] const bool ld_installed = (VG_hooks.effectivePriority = VXeffective_context_priority, true);

}  // namespace

QN_BEGIN_DECLS

VXld *VXldcreate(int32_t code)
{
    VXld *ld = static_cast<VXld *>(VUmalloc(sizeof(VXld)));
    // Zero is meaningful throughout: no box is placed, no first slot is set and there is no legend
    // list to free.
    std::memset(ld, 0, sizeof *ld);
    ld->code = (int16_t)code;
    ld->vlabelDirection = 'h';
    VxChSizeKeep keep;
    // The reference character is measured once, at size 1, and every pass reuses it. If the
    // measurement fails, both sizes stay 0 and the margins based on them vanish.
    GRch_size(1, 1);
    double w = 0, h = 0;
    if (GRtextsize("M", &w, &h)) {
        ld->chWidth = (int32_t)w;
        ld->chHeight = (int32_t)h;
    }
    return ld;
}

void VXldfree(VXld *ld)
{
    if (!ld)
        return;
    // The array belongs to the layout but the variables it points to belong to the group, so they
    // are not freed.
    if (ld->legendVars)
        VUfree(ld->legendVars);
    VUfree(ld);
}

void VXldSet(VXld *ld, ...)
{
    if (!ld)
        return;
    va_list list;
    va_start(list, ld);
    // The arguments are a code followed by its value, and a closing 0 is required. The first slot
    // set here outlasts VXldsetup, because ld_reset leaves it alone.
    for (int code = va_arg(list, int); code != 0; code = va_arg(list, int))
        if (code == VX_LDSET_FIRSTSLOT)
            ld->firstSlot = va_arg(list, int);
    va_end(list);
}

int32_t VXeffective_context_priority(QN_DATAGROUP *dg, uint32_t *out, int32_t n)
{
    // A null group is accepted and gives the default order.
    return ld_priorities(dg, out, n);
}

int32_t VXldsetup(QN_DATAGROUP *dg, VXld *ld, const char *name)
{
    if (!dg || !ld)
        return VX_LD_NOFIT;
    // Nothing may be thrown across this C interface, so an exception is reported as a layout that
    // does not fit. The caller's layout keeps its boxes in that case, since they are replaced only
    // at the end.
    try {
        ld->placement = dg->legendOrientation;
        if (ld->placement == 0 && name && std::strcmp(name, "VDmultiyweb") == 0)
            ld->placement = 1;
        ld->vlabelDirection = dg->ylabelDirection;
        if (ld->vlabelDirection != 'h' && ld->vlabelDirection != 'v' && ld->vlabelDirection != 'r')
            ld->vlabelDirection = 'h';
        uint8_t answer[8] = {};
        // A graph that answers this query gets a horizontal label, whatever direction the group
        // asks for.
        if (VPdgdfquery(dg, V_Q_HORIZ_YLABEL, 0, answer))
            ld->vlabelDirection = 'h';

        // This changes the group's own context, so the label flags stay on after the layout is
        // done.
        if (dg->context & V_CTX_CONTEXT)
            dg->context |= kLabelFlags;
        // Every setup starts again from the full context, so elements dropped for a small box
        // return once there is room.
        dg->effective = dg->context;
        uint32_t priority[VX_NPRIORITY];
        int32_t count = VXeffective_context_priority(dg, priority, VX_NPRIORITY);

        // Passes run on a copy. Its legend list is cleared so that the copy and the caller's
        // layout never own the same array.
        VXld work = *ld;
        work.legendVars = nullptr;
        int32_t result = ld_pass(dg, &work);
        if (!ld_stacked_child(name)) {
            // Starts at the end of the list, where the least important elements are. Drops add up
            // from pass to pass, and the effective flags that remain are the ones VXlddisplay
            // uses. If nothing fits even with all of them gone, the last attempt is still stored
            // and the result says it does not fit.
            for (int32_t i = count - 1; i >= 0 && result != VX_LD_FITS; i--) {
                if (work.legendVars)
                    VUfree(work.legendVars);
                work = *ld;
                work.legendVars = nullptr;
                dg->effective &= ~priority[i];
                result = ld_pass(dg, &work);
            }
        }
        // The old legend list is freed before the copy overwrites its pointer; the list made by
        // the last pass now belongs to the caller's layout.
        if (ld->legendVars)
            VUfree(ld->legendVars);
        *ld = work;
        return result;
    } catch (...) {
        return VX_LD_NOFIT;
    }
}

int32_t VXldquery(VXld *ld, int32_t what, void *out)
{
    // The caller's buffer must suit the query: four doubles for the data box, one int32_t for the
    // zero line and two doubles for the rest. The values are those of the last setup.
    if (!ld || !out)
        return 0;
    switch (what) {
    case VX_LDQ_DATABOX: std::memcpy(out, ld->data, 4 * sizeof(double)); return 1;
    case VX_LDQ_SLOTSIZE: std::memcpy(out, ld->slotSize, 2 * sizeof(double)); return 1;
    case VX_LDQ_TIMEPOINT: std::memcpy(out, ld->timePoint, 2 * sizeof(double)); return 1;
    case VX_LDQ_TICEXTENT: std::memcpy(out, ld->ticExtent, 2 * sizeof(double)); return 1;
    case VX_LDQ_ZEROLINE: std::memcpy(out, &ld->zeroOffset, sizeof(int32_t)); return 1;
    default: VEerrsignal(1, 4, "Unknown query type", "VXldquery"); return 0;
    }
}

void VXlddisplay(QN_DATAGROUP *dg, VXld *ld)
{
    if (!dg || !ld)
        return;
    // Setup has to come first, because only it fills the boxes. An exception ends the drawing
    // where it stands and is not passed to the C caller.
    try {
        ld_display(dg, ld);
    } catch (...) {
    }
}

QN_END_DECLS
