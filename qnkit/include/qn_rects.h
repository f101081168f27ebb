/* The coloured rectangles VDrects (gaps between the slots) and VDcprects
 * (compact): one slot per element, one band per variable, variable 1 on
 * top, filled with the colour of its value.
 * Each type is an exported graph-type word whose value is its builder;
 * the data group's dispatch calls the methods the builder puts in the
 * table. */
#ifndef QN_RECTS_H
#define QN_RECTS_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type words: the value of each is the address of its builder. */
QN_API extern VDbuilder VDrects;
QN_API extern VDbuilder VDcprects;

/* Builders: fill the table given (their own static one when none) and
 * return it. */
QN_API VDformatter *VDrectsFormatter(VDformatter *table);
QN_API VDformatter *VDcprectsFormatter(VDformatter *table);

/* Methods. Setup: 1 set up, 0 refused (nothing kept). DrContext and
 * DrData: 1 drawn. TakeData: 1 when an iteration was taken. Query: 1
 * answered. Cleanup frees a private record (null allowed). */
QN_API int32_t VDrectsSetup(QN_DATAGROUP *dg);
QN_API int32_t VDrectsDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
QN_API int32_t VDrectsDrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
QN_API int32_t VDrectsTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDrectsQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDrectsMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);
QN_API int32_t VDrectsCleanup(void *record);

QN_END_DECLS

#endif
