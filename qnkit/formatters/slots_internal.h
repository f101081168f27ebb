/* The slot machinery that the slot-based formatters share (bars, lines):
 * the effective scroll, rings of kept rows, slot times, the time and
 * value-grid axes, the bands under the time axis that clearing repaints,
 * the start of a drdata pass and the step from one slot to the next. Each
 * formatter keeps these fields in its own private record and passes them. */
#ifndef QN_FORMATTERS_SLOTS_INTERNAL_H
#define QN_FORMATTERS_SLOTS_INTERNAL_H

#include <cstdint>

#include "qn_axis.h"
#include "qn_datagroup.h"
#include "qn_guard.h"
#include "qn_histbuf.h"
#include "qn_ticks.h"

/* A ring of rows of a fixed byte size; next is the row the next push
 * fills, so after a push the oldest row is at next. */
struct SlotRing {
    int16_t rows;
    int16_t rowSize;           // bytes
    int16_t next;
    void *data;
};

/* A ring of rows x rowSize zeroed bytes (through VUmalloc); null when a
 * size does not fit its 16-bit field or memory runs out. */
SlotRing *sl_ring_create(int32_t rows, int32_t rowSize);
void sl_ring_free(SlotRing *ring);
/* The row (next + offset) mod rows; offset may be negative. */
void *sl_ring_row(const SlotRing *ring, int32_t offset);
/* Copies one row in at next and advances next cyclically. */
void sl_ring_push(SlotRing *ring, const void *row);

/* Clears the log flag of every variable of the (expanded) group, keeping
 * each default value access working on the linear scale (clearing the
 * flag drops a default access, which is then built again). */
void sl_all_linear(QN_DATAGROUP *exp);

/* The effective scroll of the (expanded) group: its scroll amount, the
 * slot count when that is 0 and the slots equal the first variable's
 * samples, never above the slot count, 0 below 1. */
int32_t sl_scroll(QN_DATAGROUP *exp);

/* (count x time increment + time start) in single precision. */
float sl_time_of(const VXddg *d, int64_t count);

/* The first variable's value-axis tick descriptor, or null. */
VItd *sl_value_td(QN_DATAGROUP *exp);
/* The group's grid colour index; *type gets the grid line type. */
int32_t sl_grid_color(QN_DATAGROUP *exp, int32_t *type);

/* The time axis of drcontext, or null when the group asks for neither
 * time ticks nor a time grid or has no time tick descriptor. *timeTicks
 * becomes 1 when time ticks are asked for. ticsAlways sets V_AX_TICS from
 * the request alone (lines) rather than from the effective context. */
VUax *sl_time_axis(QN_DATAGROUP *exp, const VXddg *d, const double origin[2], double slotWidth,
                   double dataHeight, int32_t lineColor, bool ticsAlways, uint8_t *timeTicks);
/* The value-grid axis of drcontext (V_CTX_VALUEGRID), or null. */
VUax *sl_value_grid_axis(QN_DATAGROUP *exp, const double origin[2], int32_t length, int32_t gridLength);

/* The rectangles (x1, y1, x2, y2) under the time axis that clearing count
 * slots from first repaints in the background colour: the tick strip
 * when timeTicks is set, the label band when labels have a height. box is
 * the data box, sw the slot width, extent the label width and height.
 * Returns how many of the two entries of out were filled. */
int32_t sl_time_bands(const double box[4], double sw, int32_t first, int32_t count, const double extent[2],
                      bool timeTicks, double out[2][4]);

/* The start of a drdata pass over list L. */
struct SlotPass {
    int32_t count;             // iterations of L
    uint8_t draw;              // draw flag
    int16_t slot;              // starting slot
    bool sweepRedraw;          // sweep mode with L = 2
    uint8_t keepMarker;        // meaningful when sweepRedraw
    VUbfIteration *it;         // first iteration drawn, or null
    int32_t remaining;         // iterations from it on
};
void sl_pass_begin(VUbf *buffer, int32_t list, int32_t slots, int32_t scroll, int16_t slot, uint8_t firstPass,
                   uint8_t wrapped, const VXddg *d, SlotPass *pass);

/* After an iteration: 1 when the slot moved on to the next (wrapped set
 * in incremental passes), 0 when the last slot was drawn and the slot went
 * back to 0 (first pass and wrapped cleared). */
int32_t sl_step(int16_t &slot, int16_t lastSlot, uint8_t &firstPass, uint8_t &wrapped, int32_t list);
/* The time axis's start value once the slot went back to 0: sweep mode
 * from the iteration after the last, partial scroll from the first kept. */
void sl_axis_wrap(VUax *axis, const VXddg *d, int32_t iterCount, int32_t scroll, int32_t slots, int32_t kept);

#endif
