/* Horizontal bars and the indicator: two graph types that lay the data area
 * out as a column of time-slot rows and draw each iteration into the next
 * row, as horizontal bars banded by the colour thresholds (VDbarhoriz) or
 * as one marker per variable on a track (VDindicator). Both words' builders
 * fill the same method table; the data group's dispatch calls it. */
#ifndef QN_HBAR_H
#define QN_HBAR_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type words: the value of each is the address of its builder. */
QN_API extern VDbuilder VDbarhoriz;
QN_API extern VDbuilder VDindicator;

/* Builders: fill the table given (their own static one when none) with the
 * methods below and return it. */
QN_API VDformatter *VDbarhorizFormatter(VDformatter *table);
QN_API VDformatter *VDindicatorFormatter(VDformatter *table);

/* Methods. Setup: 1 set up, 0 failed (nothing kept). DrContext and DrData:
 * 1. TakeData: 1 when an iteration was taken. Query: 1 answered. Message:
 * 1 and nothing done. Cleanup frees a private record (null allowed). */
QN_API int32_t VDbarhorizSetup(QN_DATAGROUP *dg);
QN_API int32_t VDbarhorizDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDbarhorizDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDbarhorizTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDbarhorizQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDbarhorizMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);
QN_API int32_t VDbarhorizCleanup(void *record);

QN_END_DECLS

#endif
