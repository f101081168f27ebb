/* The fader graph: one scalar variable as the thumb of a vertical slide
 * fader, with a level scale at its left edge. The graph-type word is
 * registered by name when the library loads. */
#ifndef QN_FADER_H
#define QN_FADER_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type word: the address of its builder. */
QN_API extern VDbuilder VDfader;

/* Builder: fills the table given (its own static one when none) with the
 * methods below and returns it. */
QN_API VDformatter *VDfaderFormatter(VDformatter *table);

/* Methods. Setup: 1 set up, 0 failed. DrContext and DrData: 1. TakeData:
 * 1 when an iteration was taken. Query: 1 answered. Message: 1, nothing
 * done. Cleanup frees a private record (null allowed). */
QN_API int32_t VDfaderSetup(QN_DATAGROUP *dg);
QN_API int32_t VDfaderDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDfaderTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDfaderDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDfaderCleanup(void *record);
QN_API int32_t VDfaderQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDfaderMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);

/* The level-scale label function (a ticlabfcn): with a null value it
 * writes the extent record (2 characters); with a value v it writes the
 * level floor(2 ^ ((1 - v) x 6.5 + 0.55)) - 1. 1 written, 0 without out. */
QN_API int VDfaderLevelLabel(void *argument, double *value, char *out, VItd *td);

QN_END_DECLS

#endif
