/* Pick lists of the slot-based graphs (the answer of V_Q_VDPS): which of a
 * graph's variables are drawn under a point. Each routine rebuilds the
 * piece of drawing of every variable in the slot under the point from the
 * history buffer and tests it against the point or a small pick box. All
 * take the group first and the list last; 1 when the list holds at least
 * one entry, else 0. The list's count is reset only once the iteration
 * under the point is found; VXgethilovdps appends behind the count it is
 * given. */
#ifndef QN_PICKLIST_H
#define QN_PICKLIST_H

#include "qn_lookup.h"

QN_BEGIN_DECLS

QN_API int32_t VXgetbarvdps(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, double sw,
                            double sh, int32_t firstPass, int32_t current, int32_t barWidth, double px,
                            double py, int32_t packed, VXpicklist *list);
QN_API int32_t VXgethzbarvdps(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, double sw,
                              double sh, int32_t firstPass, int32_t current, int32_t barHeight, double px,
                              double py, int32_t packed, VXpicklist *list);
QN_API int32_t VXgetpigbarvdps(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, double sw,
                               double sh, int32_t firstPass, int32_t current, int32_t barWidth, double px,
                               double py, int32_t packed, VXpicklist *list);
QN_API int32_t VXgcenterbarvdps(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, double sw,
                                double sh, int32_t firstPass, int32_t current, int32_t barWidth, double px,
                                double py, int32_t centre, VXpicklist *list);
QN_API int32_t VXgpointsvdps(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, double sw,
                             double sh, int32_t firstPass, int32_t current, int32_t half, double px,
                             double py, VXpicklist *list);
QN_API int32_t VXglinevdps(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, double sw,
                           double sh, int32_t firstPass, int32_t current, int32_t pickSize, double px,
                           double py, VXpicklist *list);
QN_API int32_t VXgstepvdps(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, double sw,
                           double sh, int32_t firstPass, int32_t current, int32_t pickSize, double px,
                           double py, VXpicklist *list);
QN_API int32_t VXglinefillvdps(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, double sw,
                               double sh, int32_t firstPass, int32_t current, double px, double py,
                               VXpicklist *list);
QN_API int32_t VXgethilovdps(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, double sw,
                             double sh, int32_t firstPass, int32_t current, int32_t pickSize, double px,
                             double py, VXpicklist *list);
/* Strips: the point table holds one row of 16-bit screen coordinates per
 * slot and one column per variable (y for horizontal strips, x for
 * vertical ones). */
QN_API int32_t VXgetstripvdps(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, int32_t count,
                              int32_t slots, int32_t pickSize, const int16_t *points, double px, double py,
                              VXpicklist *list);
QN_API int32_t VXgetvstripvdps(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, int32_t count,
                               int32_t slots, int32_t pickSize, const int16_t *points, int32_t direction,
                               double px, double py, VXpicklist *list);

QN_END_DECLS

#endif
