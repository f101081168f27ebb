/* The rotary knob graph: one knob per element of its variable, a pointer
 * turning over 270 degrees, a scale of marks outside it and a value label
 * below. The graph-type word is registered by name when the library loads. */
#ifndef QN_KNOB_H
#define QN_KNOB_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type word: the address of its builder. */
QN_API extern VDbuilder VDknob;

/* Builder: fills the table given (its own static one when none) with the
 * methods below and returns it. */
QN_API VDformatter *VDknobFormatter(VDformatter *table);

/* Methods. Setup: 1 set up, 0 failed. DrContext and DrData: 1. TakeData:
 * 1 when an iteration was taken. Query: 1 answered. Message: 1, nothing
 * done. Cleanup frees a private record (null allowed). */
QN_API int32_t VDknobSetup(QN_DATAGROUP *dg);
QN_API int32_t VDknobDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDknobTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDknobDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDknobCleanup(void *record);
QN_API int32_t VDknobQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDknobMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);

QN_END_DECLS

#endif
