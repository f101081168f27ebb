/* The history dial: a half-circle dial whose needles leave a trail of
 * markers at their previous values, one dial per element. The graph-type
 * word is registered by name when the library loads. */
#ifndef QN_HISTDIAL_H
#define QN_HISTDIAL_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type word: the address of its builder. */
QN_API extern VDbuilder VDhistdial;

/* Builder: fills the table given (its own static one when none) with the
 * methods below and returns it. */
QN_API VDformatter *VDhistdialFormatter(VDformatter *table);

/* Methods. Setup: 1 set up, 0 failed. DrContext and DrData: 1. TakeData:
 * 1 when an iteration was taken. Query: 1 answered. Message: 1, nothing
 * done. Cleanup frees a private record (null allowed). */
QN_API int32_t VDhistdialSetup(QN_DATAGROUP *dg);
QN_API int32_t VDhistdialDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDhistdialTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDhistdialDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDhistdialCleanup(void *record);
QN_API int32_t VDhistdialQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDhistdialMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);

/* Draws one needle of the history dial in the current colour: angle from
 * s as on the half dial; parts bit 1 the line from centre (2 doubles) to
 * the tip of length, bit 2 the marker at the tip (a dot of radius 2 for
 * symbol 0, else that symbol). record is the dial's private record. */
QN_API void VDhistdialDrawNeedle(void *record, const double *centre, int32_t length, int32_t s, int32_t parts,
                                 int32_t symbol, double *clip, double **obscured);

QN_END_DECLS

#endif
