/* Real-time line and step graphs: samples placed by their own time stamps.
 * Variable 1 carries a day number, variable 2 the time of day in
 * resolution units ("Time Resolution" units per second, 10000 by default),
 * variables 3 and up the values shown. VDrtline draws every value variable
 * as a line with its marker symbols over one data area; VDrtstep gives each
 * value variable its own band and draws it as a step trace. The graph runs
 * forwards (time grows to the right) or in reverse, chosen by the argument
 * "Scroll Direction" ("FORWARD" or "REVERSE") and by the sign of the first
 * day number. Message 1 toggles the direction; message 2 sets the time
 * resolution. */
#ifndef QN_RTGRAPH_H
#define QN_RTGRAPH_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type words: their values are the addresses of the builders. */
QN_API extern VDbuilder VDrtline;
QN_API extern VDbuilder VDrtstep;

/* Builders: fill the table given (their own static one when none) with the
 * real-time methods and return it. */
QN_API VDformatter *VDrtlineFormatter(VDformatter *table);
QN_API VDformatter *VDrtstepFormatter(VDformatter *table);

/* Methods of both types. Setup: 1, or 0 (nothing kept) for another
 * builder, fewer than 3 variables or 2 slots, a guard refusal, a time
 * window whose end is not above its start, or a layout that does not fit.
 * DrContext and DrData: 1. TakeData: 1 when new data was taken. Query: 1
 * for V_Q_DATABOX and V_Q_SLOTSIZE, else 0. Message: 1 for messages 1 and
 * 2, else 0 with a warning. Cleanup frees a private record (null allowed). */
QN_API int32_t VDrtlineSetup(QN_DATAGROUP *dg);
QN_API int32_t VDrtlineDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDrtlineDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDrtlineTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDrtlineCleanup(void *record);
QN_API int32_t VDrtlineQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDrtlineMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);

QN_END_DECLS

#endif
