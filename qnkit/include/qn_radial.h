/* The radial plots VDradial (erases the sector it draws into, so the disc
 * shows the last revolution) and VDne_radial (traces accumulate): time
 * runs counter-clockwise round a disc, each value is the distance from
 * the hub; with one slot every variable is a ring.
 * Each type is an exported graph-type word whose value is its builder;
 * the data group's dispatch calls the methods the builder puts in the
 * table. */
#ifndef QN_RADIAL_H
#define QN_RADIAL_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type words: the value of each is the address of its builder. */
QN_API extern VDbuilder VDradial;
QN_API extern VDbuilder VDne_radial;

/* Builders: fill the table given (their own static one when none) and
 * return it. */
QN_API VDformatter *VDradialFormatter(VDformatter *table);
QN_API VDformatter *VDne_radialFormatter(VDformatter *table);

/* Methods. Setup: 1 set up, 0 refused (nothing kept). DrContext and
 * DrData: 1 drawn. TakeData: 1 when an iteration was taken. Query: 1
 * answered. Cleanup frees a private record (null allowed). */
QN_API int32_t VDradialSetup(QN_DATAGROUP *dg);
QN_API int32_t VDradialDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
QN_API int32_t VDradialDrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
QN_API int32_t VDradialTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDradialQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDradialMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);
QN_API int32_t VDradialCleanup(void *record);

QN_END_DECLS

#endif
