/* The dials: the half-circle dial VDdial (up to five needles per dial, one
 * dial per element of its variables) and the full-circle dials VDdial360
 * and VDalt12 (a short and a long needle turning once and ten times over a
 * power of ten, the way an altimeter reads). Each type is an exported
 * graph-type word whose value is its builder; the data group's dispatch
 * calls the methods the builder puts in the table. */
#ifndef QN_DIAL_H
#define QN_DIAL_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type words: the value of each is the address of its builder. */
QN_API extern VDbuilder VDdial;
QN_API extern VDbuilder VDdial360;
QN_API extern VDbuilder VDalt12;

/* Builders: fill the table given (their own static one when none) and
 * return it. VDdial360Formatter and VDalt12Formatter fill the same
 * methods; setup tells the two types apart by the bound word. */
QN_API VDformatter *VDdialFormatter(VDformatter *table);
QN_API VDformatter *VDdial360Formatter(VDformatter *table);
QN_API VDformatter *VDalt12Formatter(VDformatter *table);

/* Methods. Setup: 1 set up, 0 refused or too small (nothing kept).
 * DrContext and DrData: 1. TakeData: 1 when an iteration was taken.
 * Query: 1 answered. Message: 1, does nothing. Cleanup frees a private
 * record (null allowed). */
QN_API int32_t VDdialSetup(QN_DATAGROUP *dg);
QN_API int32_t VDdialDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
QN_API int32_t VDdialDrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
QN_API int32_t VDdialTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDdialQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDdialMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);
QN_API int32_t VDdialCleanup(void *record);

QN_API int32_t VDdial360Setup(QN_DATAGROUP *dg);
QN_API int32_t VDdial360DrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
QN_API int32_t VDdial360DrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
QN_API int32_t VDdial360TakeData(QN_DATAGROUP *dg);
QN_API int32_t VDdial360Query(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDdial360Message(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);
QN_API int32_t VDdial360Cleanup(void *record);

QN_END_DECLS

#endif
