/* The palette picker (GR family): a small colour chooser drawn straight on
 * the current device. GRpaldraw paints the device's colour table as a grid
 * of filled cells in a box and keeps the grid's layout; the other functions
 * map locator positions to colour indexes through that layout, so a palette
 * must be drawn before picking. The layout belongs to no device. */
#ifndef QN_GRPALPICK_H
#define QN_GRPALPICK_H

#include "qn_graphics.h"

QN_BEGIN_DECLS

/* Draws the palette in the box of two opposite corners (x1, y1, x2, y2,
 * screen units) and records its layout. Returns 1, or 0 when the device
 * has no colour table or its table holds no colour. */
QN_API int32_t GRpaldraw(const double *box);
/* The colour index of the cell under point, also stored through index;
 * -1 when the point is off the palette (index unchanged). */
QN_API int32_t GRpalloc(const GRpoint *point, int *index);
/* 1 when point lies inside the palette box, else 0. */
QN_API int32_t GRpalhas_pt(const GRpoint *point);
/* Polls the locator once; stores the colour index when the position is on
 * the palette; returns the poll's event code. */
QN_API int32_t GRpalpoll(int *index);

/* Shows the colour under the cursor while the user moves. */
typedef void (*GRpalEchoFunction)(int index, const GRpoint *rect);
/* Lets the user pick a colour with the locator. echo (or, without it, a
 * filled rect of two points) shows each new colour; index holds the start
 * colour on entry and the picked colour on return. Returns the event code
 * that ended the pick, or 0 when it ended off the palette: the event is
 * then pushed back for the caller and index keeps the start colour. */
QN_API int32_t GRpalfnpick(GRpalEchoFunction echo, const GRpoint *rect, int *index);
/* GRpalfnpick without echo function or rectangle. */
QN_API int32_t GRpalpick(int *index);
/* Moves the current point to the centre of the colour's cell. Returns 1,
 * or 0 for a negative index, a cell outside the box or no palette. */
QN_API int32_t GRpalcrmove(int index);

QN_END_DECLS

#endif
