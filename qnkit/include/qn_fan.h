/* The fan graph: one or two variables as filled sectors of a round face,
 * clockwise from 3 o'clock over the full circle, one face per element. The
 * graph-type word is registered by name when the library loads. */
#ifndef QN_FAN_H
#define QN_FAN_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type word: the address of its builder. */
QN_API extern VDbuilder VDfan;

/* Builder: fills the table given (its own static one when none) with the
 * methods below and returns it. */
QN_API VDformatter *VDfanFormatter(VDformatter *table);

/* Methods. Setup: 1 set up, 0 failed. DrContext and DrData: 1. TakeData:
 * 1 when an iteration was taken. Query: 1 answered. Message: 1, nothing
 * done. Cleanup frees a private record (null allowed). */
QN_API int32_t VDfanSetup(QN_DATAGROUP *dg);
QN_API int32_t VDfanDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDfanTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDfanDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDfanCleanup(void *record);
QN_API int32_t VDfanQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDfanMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);

QN_END_DECLS

#endif
