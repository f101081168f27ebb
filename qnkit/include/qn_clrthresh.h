/* Drawing through colour thresholds: a line, vector, polar vector, filled
 * rectangle or bevelled rectangle between two normalised values (0..32767)
 * is cut where it crosses the thresholds of a variable's colour threshold
 * table and each piece is drawn in the colour of its band. Display
 * formatters and legends draw their data with these. */
#ifndef QN_CLRTHRESH_H
#define QN_CLRTHRESH_H

#include "qn_graphics.h"
#include "qn_graphrec.h"

QN_BEGIN_DECLS

/* Every routine takes a threshold table and its count. With a count of 0
 * the table argument is not a table but a single colour word held in the
 * pointer's value, the way a variable descriptor's union holds either
 * (pass vd->ctt, vd->nctt); VX_CTT_COLOR makes such an argument from a
 * colour word. */
#define VX_CTT_COLOR(c) ((const VIctt *)(intptr_t)(int32_t)(c))

/* Lines: p0 and p1 are screen points (x, y) with the normalised values
 * value0 and value1. A non-null color draws every piece in *color while
 * still cutting at the thresholds. Nothing is drawn when a value is below
 * 0 or beyond every threshold. */
QN_API void VXcttline(const double *p0, int32_t value0, const double *p1, int32_t value1,
                      const VIctt *table, int32_t count, const int32_t *color, int32_t ltype,
                      int32_t lwidth);
QN_API void VXcttvect(const double *p0, int32_t value0, const double *p1, int32_t value1,
                      const VIctt *table, int32_t count, const int32_t *color);
/* A vector between two polar points around centre, each piece drawn from
 * its end with the smaller angle. */
QN_API void VXcttplrvect(const double *centre, const GRpolar *q0, int32_t value0, const GRpolar *q1,
                         int32_t value1, const VIctt *table, int32_t count);

/* Rectangles between the corners p0 and p1, banded along x when alongX is
 * 1, along y when 0. */
QN_API void VXcttrect(const double *p0, int32_t value0, const double *p1, int32_t value1,
                      const VIctt *table, int32_t count, int32_t alongX);
/* Each band drawn as a raised bevel frame and a fill; baseMode 0 bevels the
 * base side, 1 and 2 let the first band reach the bar's lower y (2 also
 * fixes the frame colours). */
QN_API void VXcttbevelrect(const double *p0, int32_t value0, const double *p1, int32_t value1,
                           const VIctt *table, int32_t count, int32_t alongX, int32_t baseMode);

/* The colour index of a threshold entry's colour word: the nearest index
 * of an RGB word (top byte 255) on the current device, else the word. */
QN_API int32_t VXcttcolor(int32_t color);

QN_END_DECLS

#endif
