/* The flow field: a vector field drawn from matrix variables, one small
 * circle per element at the position two variables give, with an arrow
 * shaft whose x and y components come from two more, coloured by the last
 * variable's thresholds, and two value scales inset from the data area.
 * The exported graph-type word's value is its builder; the data group's
 * dispatch calls the methods. */
#ifndef QN_FLOW_H
#define QN_FLOW_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type word: the value is the address of its builder. */
QN_API extern VDbuilder VDflowfield;

/* Builder: fills the table given (its own static one when none) and
 * returns it. */
QN_API VDformatter *VDflowfieldFormatter(VDformatter *table);

/* Methods. Setup: 1 set up, 0 failed (nothing kept). DrContext and
 * DrData: 1. TakeData: 1 when an iteration was taken. Query: 1 answered.
 * Message: 1. Cleanup frees a private record (null allowed). */
QN_API int32_t VDflowfieldSetup(QN_DATAGROUP *dg);
QN_API int32_t VDflowfieldDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDflowfieldTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDflowfieldDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDflowfieldCleanup(void *record);
QN_API int32_t VDflowfieldQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDflowfieldMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);

QN_END_DECLS

#endif
