/* The window event report: one window event in words on standard error,
 * for debugging input handling. */
#ifndef QN_WEREPORT_H
#define QN_WEREPORT_H

#include "qn_grlocator.h"

QN_BEGIN_DECLS

/* Prints the event's type, then by level (1..3) the fields of that type,
 * from 4 on every field. A null event is a severe error. */
QN_API void VUweReportEvent(const GRwindow_event *event, int32_t level);

QN_END_DECLS

#endif
