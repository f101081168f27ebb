/* The empty graph VDnull: draws no data, only the background and the
 * bevelled outer frame its context asks for, on every draw.
 * Each type is an exported graph-type word whose value is its builder;
 * the data group's dispatch calls the methods the builder puts in the
 * table. */
#ifndef QN_NULLGRAPH_H
#define QN_NULLGRAPH_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type words: the value of each is the address of its builder. */
QN_API extern VDbuilder VDnull;

/* Builders: fill the table given (their own static one when none) and
 * return it. */
QN_API VDformatter *VDnullFormatter(VDformatter *table);

/* Methods. Setup: 1 set up, 0 refused (nothing kept). DrContext and
 * DrData: 1 drawn. TakeData: 1 when an iteration was taken. Query: 1
 * answered. Cleanup frees a private record (null allowed). */
QN_API int32_t VDnullSetup(QN_DATAGROUP *dg);
QN_API int32_t VDnullDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
QN_API int32_t VDnullDrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
QN_API int32_t VDnullTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDnullQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDnullMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);
QN_API int32_t VDnullCleanup(void *record);

QN_END_DECLS

#endif
