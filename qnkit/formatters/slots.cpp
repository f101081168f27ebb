/* The slot machinery shared by the bar and line formatters: rings of kept
 * rows, the effective scroll, slot times, the time and value-grid axes,
 * the bands under the time axis, the start of a drdata pass and the slot
 * step. The formatters call these with the fields of their own records. */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "qn_clrthresh.h"
#include "qn_graphattr.h"
#include "qn_memory.h"
#include "qn_vardesc.h"
#include "slots_internal.h"

// Supplies the bar and line formatters with stateless helpers around one small data type, the ring
// of rows. A formatter asks for its scroll and axes while drawing the context, calls sl_pass_begin
// at the start of a data pass, then sl_step after each iteration, and sl_axis_wrap once the slot
// has returned to 0. What must survive between calls, such as slot, first pass and wrapped, is
// handed in by the caller. Scroll 0 means sweeping over old slots, a scroll below the slot count
// keeps some rows, and one equal to it keeps none.
SlotRing *sl_ring_create(int32_t rows, int32_t rowSize)
{
    // At least one row also keeps the modulo in sl_ring_row from dividing by zero.
    if (rows < 1 || rows > 32767 || rowSize < 1 || rowSize > 32767)
        return nullptr;
    SlotRing *ring = static_cast<SlotRing *>(VUmalloc(sizeof(SlotRing)));
    if (!ring)
        return nullptr;
    size_t bytes = (size_t)rows * (size_t)rowSize;
    ring->data = VUmalloc(bytes);
    if (!ring->data) {
        VUfree(ring);
        return nullptr;
    }
    // Rows that were never pushed read as zeros.
    std::memset(ring->data, 0, bytes);
    ring->rows = (int16_t)rows;
    ring->rowSize = (int16_t)rowSize;
    ring->next = 0;
    return ring;
}

void sl_ring_free(SlotRing *ring)
{
    if (!ring)
        return;
    if (ring->data)
        VUfree(ring->data);
    VUfree(ring);
}

// Offset -1 is the row pushed last. In C++ the remainder takes the sign of the dividend, hence the
// correction: with 5 rows, next 1 and offset -3, -2 % 5 is -2 and becomes row 3.
void *sl_ring_row(const SlotRing *ring, int32_t offset)
{
    int32_t row = (ring->next + offset) % ring->rows;
    if (row < 0)
        row += ring->rows;
    return static_cast<uint8_t *>(ring->data) + (size_t)row * ring->rowSize;
}

void sl_ring_push(SlotRing *ring, const void *row)
{
    // The copy goes in before next moves on; row must hold at least rowSize bytes.
    std::memcpy(sl_ring_row(ring, 0), row, (size_t)ring->rowSize);
    ring->next = (int16_t)((ring->next + 1) % ring->rows);
}

void sl_all_linear(QN_DATAGROUP *exp)
{
    for (VDP *vd = exp->first; vd; vd = vd->next) {
        // Has to be asked before the flag is cleared, since afterwards the default access may be
        // gone. An access that was not the default is not rebuilt.
        const bool byDefault = VIvdhasdefaccess(vd) != 0;
        VPvdlog(vd, 0);
        if (byDefault && !vd->access)
            VIvddefaccess(vd);
    }
}

int32_t sl_scroll(QN_DATAGROUP *exp)
{
    const int32_t slots = exp->slots;
    int32_t scroll = VGdgscroll_amount(exp);
    // With 100 slots and amount 0, 100 samples give 100 but 500 samples give 0. An amount of 150
    // is cut to 100, and -5 becomes 0.
    if (scroll == 0 && exp->first && slots == exp->first->samples)
        return slots;
    scroll = std::min(scroll, slots);
    return scroll < 1 ? 0 : scroll;
}

// The sum is formed in double and narrowed once at the end, so a large count does not lose digits
// midway.
float sl_time_of(const VXddg *d, int64_t count) { return (float)(count * (double)d->timeIncr + d->timeStart); }

VItd *sl_value_td(QN_DATAGROUP *exp)
{
    VDP *vd = exp ? exp->first : nullptr;
    return vd && vd->valLabel && vd->valLabel->ticlabels ? vd->valLabel->ticlabels->td : nullptr;
}

int32_t sl_grid_color(QN_DATAGROUP *exp, int32_t *type)
{
    int32_t c = 0, w = 0;
    VGdggrid_attr(exp, &c, type, &w);
    return VXcttcolor(c);
}

VUax *sl_time_axis(QN_DATAGROUP *exp, const VXddg *d, const double origin[2], double slotWidth,
                   double dataHeight, int32_t lineColor, bool ticsAlways, uint8_t *timeTicks)
{
    const uint32_t ctx = exp->context, eff = exp->effective;
    if (!(ctx & (V_CTX_TTICS | V_CTX_TIMEGRID)))
        return nullptr;
    // Set before the tick descriptor is looked up, so it can be 1 even when no axis is returned.
    // It is not cleared otherwise; the caller must start it at 0.
    if (ctx & V_CTX_TTICS)
        *timeTicks = 1;
    VItld *tld = exp->axes && exp->axes->time ? exp->axes->time->ticlabels : nullptr;
    VItd *td = tld ? tld->td : nullptr;
    if (!td)
        return nullptr;
    VUax *ax = VUaxCreate(td->low, td->high);
    if (!ax)
        return nullptr;
    const float start = d->timeStart, incr = d->timeIncr;
    double at[2] = {origin[0], origin[1]};
    double ticGap = td->minTickGap;
    // When times are whole numbers one apart, ticks closer than a slot would fall between
    // iterations. A minimum gap of 5 with slots 12 wide becomes 12.
    if (incr == 1.0f && std::trunc(start) == start)
        ticGap = std::max(ticGap, slotWidth);
    const int tics = ticsAlways ? ((ctx & V_CTX_TTICS) ? 1 : 0) : ((eff & 0x10) ? 1 : 0);
    // The list is variadic and ends with 0. Nothing converts its arguments to the expected type,
    // so the casts to int and double matter.
    VUaxSet(ax, V_AX_DIRECTION, 1, V_AX_LENGTH, (int)td->pixelLength, V_AX_ORIGIN, at, V_AX_TICLABELS,
            (eff & 0x40) ? 1 : 0, V_AX_TICS, tics, V_AX_RANGE, (double)start, (double)start + 32766.0 * incr, 0);
    if (tld->fn)
        VUaxSet(ax, V_AX_LABEL_FCN, tld->fn, tld->args, 0);
    VUaxSet(ax, V_AX_LABEL_SIDE, 1, V_AX_MIN_LABEL_GAP, (double)td->minLabelGap, V_AX_MIN_TIC_GAP, ticGap,
            V_AX_TIC_SIDE, 1, V_AX_LABEL_COLOR, tld->color, V_AX_LABEL_FONT, tld->font, 0);
    // The grid is drawn by the time axis itself, as lines of the data area's height in whole
    // pixels.
    if (ctx & V_CTX_TIMEGRID) {
        int32_t type = 0;
        int32_t grid = sl_grid_color(exp, &type);
        VUaxSet(ax, V_AX_COLOR, (int)lineColor, V_AX_GRID, 1, V_AX_GRID_COLOR, (int)grid, V_AX_GRID_LINETYPE,
                (int)type, V_AX_GRID_LENGTH, (int)std::trunc(dataHeight), V_AX_GRID_SIDE, 3, 0);
    }
    return ax;
}

VUax *sl_value_grid_axis(QN_DATAGROUP *exp, const double origin[2], int32_t length, int32_t gridLength)
{
    if (!(exp->context & V_CTX_VALUEGRID))
        return nullptr;
    VItd *td = sl_value_td(exp);
    if (!td)
        return nullptr;
    VUax *ax = VUaxCreate(td->low, td->high);
    if (!ax)
        return nullptr;
    double at[2] = {origin[0], origin[1]};
    int32_t type = 0;
    int32_t grid = sl_grid_color(exp, &type);
    // Ticks and labels are off, so this axis contributes grid lines only. An interval of 5 ticks
    // at 10 pixels each gives a label gap of 50.
    VUaxSet(ax, V_AX_DIRECTION, 2, V_AX_LENGTH, (int)length, V_AX_ORIGIN, at, V_AX_GRID, 1, V_AX_TICLABELS, 0,
            V_AX_TICS, 0, V_AX_MINOR_TICS, 0, V_AX_LOG, (exp->first->flags & VI_VD_LOG) ? 1 : 0, V_AX_GRID_COLOR,
            (int)grid, V_AX_FLAG12, 1, V_AX_GRID_LENGTH, (int)gridLength, V_AX_GRID_LINETYPE, (int)type,
            V_AX_GRID_SIDE, 1, V_AX_MIN_LABEL_GAP, td->labelInterval * td->pixelsPerTick, V_AX_MIN_TIC_GAP,
            td->pixelsPerTick, 0);
    return ax;
}

// Take x1 = 100, x2 = 300, slots 20 wide, labels 30 wide. Slot 2 alone starts at 140: its tick
// strip runs from 150 to 170 and its label band from 165 to 185. For slot 0 the band starts at 95,
// the left edge of a label centred on that slot.
int32_t sl_time_bands(const double box[4], double sw, int32_t first, int32_t count, const double extent[2],
                      bool timeTicks, double out[2][4])
{
    const double x1 = box[0], y1 = box[1], x2 = box[2];
    const double x = first * sw + x1;
    const double halfSlot = std::trunc(sw / 2);
    const double limit = std::trunc(x2 - halfSlot + 1);
    int32_t n = 0;
    if (timeTicks) {
        double left = x + halfSlot;
        // An empty strip is left out and takes no entry, so the label band may land in out[0].
        if (left < limit) {
            double *o = out[n++];
            o[0] = left, o[1] = y1 - 1 - VXtic_length(), o[2] = std::min(x + count * sw + halfSlot, limit),
            o[3] = y1 - 2;
        }
    }
    const double lw = extent[0], lh = extent[1];
    if (lh > 0) {
        double left = x + std::trunc((lw + sw) / 2) - (first == 0 ? lw : 0);
        double right = std::min(left + count * sw, limit + std::trunc(lw / 2));
        double top = y1 - 1 - VXticlabel_offset();
        if (left < right) {
            double *o = out[n++];
            o[0] = left, o[1] = top - lh, o[2] = right, o[3] = top;
        }
    }
    return n;
}

void sl_pass_begin(VUbf *buffer, int32_t list, int32_t slots, int32_t scroll, int16_t slot, uint8_t firstPass,
                   uint8_t wrapped, const VXddg *d, SlotPass *p)
{
    p->count = VUbfGetNumIters(buffer, list);
    p->draw = 1;
    // Drawing is held back in scroll mode when the slots have already wrapped, or when the new
    // iterations do not fit: slot 95 plus 10 iterations exceeds 100 slots.
    if (scroll > 0 && ((slot == 0 && !firstPass) || (list != 2 && slot + p->count > slots)))
        p->draw = 0;
    p->sweepRedraw = scroll == 0 && list == 2;
    p->slot = slot;
    if (list == 0 || (list == 2 && scroll >= 1)) {
        p->slot = 0;
    } else if (p->sweepRedraw) {
        // With 100 slots, a first count of 205 gives 4 and then slot 5, while 201 gives slot 0.
        int32_t s = VUbfGetFirstIterCount(buffer, 2) % slots - 1;
        if (s != 0)
            s++;
        p->slot = (int16_t)std::clamp(s, 0, slots - 1);
    }
    p->it = VUbfGetFirstIterData(buffer, list);
    p->remaining = p->count;
    // The skip belongs to the slot chosen above: count 205 sits in slot 4, so drawing resumes with
    // 206 in slot 5.
    if (p->sweepRedraw && p->it && (p->slot > 0 || wrapped)) {
        p->it = VUbfGetNextIterData(buffer, list, p->it);
        p->remaining--;
    }
    p->keepMarker = 0;
    if (p->sweepRedraw && p->it && d)
        p->keepMarker = sl_time_of(d, (int64_t)p->it->count - 1) != d->timeStart ? 1 : 0;
}

int32_t sl_step(int16_t &slot, int16_t lastSlot, uint8_t &firstPass, uint8_t &wrapped, int32_t list)
{
    if (slot < lastSlot) {
        slot++;
        // Lists other than 1 leave wrapped as it was until the slot returns to 0.
        if (list == 1)
            wrapped = slot == lastSlot ? 1 : 0;
        return 1;
    }
    slot = 0;
    firstPass = 0;
    wrapped = 0;
    return 0;
}

// With iterCount 101 and 50 kept, the axis starts at 50 increments after the start time. A full
// scroll changes nothing here.
void sl_axis_wrap(VUax *axis, const VXddg *d, int32_t iterCount, int32_t scroll, int32_t slots, int32_t kept)
{
    if (!axis)
        return;
    if (scroll == 0)
        VUaxSet(axis, V_AX_START_VALUE, (double)sl_time_of(d, (int64_t)iterCount - 1), 0);
    else if (scroll < slots)
        VUaxSet(axis, V_AX_START_VALUE, (double)sl_time_of(d, (int64_t)iterCount - 1 - kept), 0);
}
