/* The analog meter VDmeter: one 120-degree meter per element of its single
 * variable, with an optional scale and, with several time slots, marks of
 * the recent values on the needle's path.
 * Each type is an exported graph-type word whose value is its builder;
 * the data group's dispatch calls the methods the builder puts in the
 * table. */
#ifndef QN_METER_H
#define QN_METER_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type words: the value of each is the address of its builder. */
QN_API extern VDbuilder VDmeter;

/* Builders: fill the table given (their own static one when none) and
 * return it. */
QN_API VDformatter *VDmeterFormatter(VDformatter *table);

/* Methods. Setup: 1 set up, 0 refused (nothing kept). DrContext and
 * DrData: 1 drawn. TakeData: 1 when an iteration was taken. Query: 1
 * answered. Cleanup frees a private record (null allowed). */
QN_API int32_t VDmeterSetup(QN_DATAGROUP *dg);
QN_API int32_t VDmeterDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
QN_API int32_t VDmeterDrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
QN_API int32_t VDmeterTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDmeterQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDmeterMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);
QN_API int32_t VDmeterCleanup(void *record);

QN_END_DECLS

#endif
