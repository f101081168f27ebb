/* The pie chart VDpie: up to 12 scalar variables as slices of one pie, each
 * slice proportional to its normalised value, with a bevelled rim and
 * optional percentage and time labels.
 * Each type is an exported graph-type word whose value is its builder;
 * the data group's dispatch calls the methods the builder puts in the
 * table. */
#ifndef QN_PIE_H
#define QN_PIE_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type words: the value of each is the address of its builder. */
QN_API extern VDbuilder VDpie;

/* Builders: fill the table given (their own static one when none) and
 * return it. */
QN_API VDformatter *VDpieFormatter(VDformatter *table);

/* Methods. Setup: 1 set up, 0 refused (nothing kept). DrContext and
 * DrData: 1 drawn. TakeData: 1 when an iteration was taken. Query: 1
 * answered. Cleanup frees a private record (null allowed). */
QN_API int32_t VDpieSetup(QN_DATAGROUP *dg);
QN_API int32_t VDpieDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
QN_API int32_t VDpieDrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
QN_API int32_t VDpieTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDpieQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDpieMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);
QN_API int32_t VDpieCleanup(void *record);

QN_END_DECLS

#endif
