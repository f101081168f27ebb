/* The moving drawing VDmovedrawing: the view named by the graph's title
 * shown as a sub-drawing that variable 1 rotates, variable 2 scales and
 * variables 3 and 4 move inside the graph's box.
 * Each type is an exported graph-type word whose value is its builder;
 * the data group's dispatch calls the methods the builder puts in the
 * table. */
#ifndef QN_MOVEDRAWING_H
#define QN_MOVEDRAWING_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type words: the value of each is the address of its builder. */
QN_API extern VDbuilder VDmovedrawing;

/* Builders: fill the table given (their own static one when none) and
 * return it. */
QN_API VDformatter *VDmovedrawingFormatter(VDformatter *table);

/* Methods. Setup: 1 set up, 0 refused (nothing kept). DrContext and
 * DrData: 1 drawn. TakeData: 1 when an iteration was taken. Query: 1
 * answered. Cleanup frees a private record (null allowed). */
QN_API int32_t VDmovedrawingSetup(QN_DATAGROUP *dg);
QN_API int32_t VDmovedrawingDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
QN_API int32_t VDmovedrawingDrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
QN_API int32_t VDmovedrawingTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDmovedrawingQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDmovedrawingMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);
QN_API int32_t VDmovedrawingCleanup(void *record);

QN_END_DECLS

#endif
