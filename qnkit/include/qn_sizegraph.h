/* The symbol size graph VDsize: a marker symbol per element of up to 3
 * variables, growing with the value, in the colour of the value.
 * Each type is an exported graph-type word whose value is its builder;
 * the data group's dispatch calls the methods the builder puts in the
 * table. */
#ifndef QN_SIZEGRAPH_H
#define QN_SIZEGRAPH_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type words: the value of each is the address of its builder. */
QN_API extern VDbuilder VDsize;

/* Builders: fill the table given (their own static one when none) and
 * return it. */
QN_API VDformatter *VDsizeFormatter(VDformatter *table);

/* Methods. Setup: 1 set up, 0 refused (nothing kept). DrContext and
 * DrData: 1 drawn. TakeData: 1 when an iteration was taken. Query: 1
 * answered. Cleanup frees a private record (null allowed). */
QN_API int32_t VDsizeSetup(QN_DATAGROUP *dg);
QN_API int32_t VDsizeDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
QN_API int32_t VDsizeDrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
QN_API int32_t VDsizeTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDsizeQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDsizeMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);
QN_API int32_t VDsizeCleanup(void *record);

QN_END_DECLS

#endif
