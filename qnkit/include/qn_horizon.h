/* The artificial horizon: an attitude indicator whose moving part (disc,
 * sky segment, pitch ladder, reference lines, roll pointer, rim) is built
 * once from graphical objects in a private view and shown through a
 * sub-drawing rotated by the roll angle; a fixed roll scale, the aircraft
 * symbol and the command bars are drawn over it. The graph-type word
 * VDhorizon holds the builder; the data group's dispatch calls the methods. */
#ifndef QN_HORIZON_H
#define QN_HORIZON_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type word: the value is the address of the builder. */
QN_API extern VDbuilder VDhorizon;

/* Fills the table given (its own static one when none) and returns it. */
QN_API VDformatter *VDhorizonFormatter(VDformatter *table);

/* Methods. Setup: 1 set up, 0 failed (nothing kept). DrContext and
 * DrData: 1. TakeData: 1 when an iteration was taken. Query and Message:
 * 0 (nothing answered). Cleanup frees a private record (null allowed). */
QN_API int32_t VDhorizonSetup(QN_DATAGROUP *dg);
QN_API int32_t VDhorizonDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t selector);
QN_API int32_t VDhorizonDrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t selector);
QN_API int32_t VDhorizonTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDhorizonQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDhorizonMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);
QN_API int32_t VDhorizonCleanup(void *record);

QN_END_DECLS

#endif
