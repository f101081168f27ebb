/* The analog clock graph: one or two variables as the hands of a clock
 * face, each turning once clockwise from 12 o'clock over its range. The
 * graph-type word is registered by name when the library loads. */
#ifndef QN_CLOCK_H
#define QN_CLOCK_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type word: the address of its builder. */
QN_API extern VDbuilder VDanclock;

/* Builder: fills the table given (its own static one when none) with the
 * methods below and returns it. */
QN_API VDformatter *VDanclockFormatter(VDformatter *table);

/* Methods. Setup: 1 set up, 0 failed. DrContext and DrData: 1. TakeData:
 * 1 when an iteration was taken. Query: 1 answered. Message: 1, nothing
 * done. Cleanup frees a private record (null allowed). */
QN_API int32_t VDanclockSetup(QN_DATAGROUP *dg);
QN_API int32_t VDanclockDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDanclockTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDanclockDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDanclockCleanup(void *record);
QN_API int32_t VDanclockQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDanclockMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);

QN_END_DECLS

#endif
