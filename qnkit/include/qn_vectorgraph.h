/* The vector graph VDvector: a field of vectors, one per element, from the
 * cell's centre to the point variables 1 and 2 give, with a small circle
 * on the centre, coloured by the last variable.
 * Each type is an exported graph-type word whose value is its builder;
 * the data group's dispatch calls the methods the builder puts in the
 * table. */
#ifndef QN_VECTORGRAPH_H
#define QN_VECTORGRAPH_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type words: the value of each is the address of its builder. */
QN_API extern VDbuilder VDvector;

/* Builders: fill the table given (their own static one when none) and
 * return it. */
QN_API VDformatter *VDvectorFormatter(VDformatter *table);

/* Methods. Setup: 1 set up, 0 refused (nothing kept). DrContext and
 * DrData: 1 drawn. TakeData: 1 when an iteration was taken. Query: 1
 * answered. Cleanup frees a private record (null allowed). */
QN_API int32_t VDvectorSetup(QN_DATAGROUP *dg);
QN_API int32_t VDvectorDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
QN_API int32_t VDvectorDrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
QN_API int32_t VDvectorTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDvectorQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDvectorMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);
QN_API int32_t VDvectorCleanup(void *record);

QN_END_DECLS

#endif
