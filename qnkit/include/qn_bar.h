/* The bar graphs: eight vertical bar types over a row of time slots (plain,
 * stacked, centred, solid, points, packed, high-low and stacked
 * distribution bars) served by one display formatter. Each type is an
 * exported graph-type word whose value is its builder; the eight builders
 * fill the same method table, and the methods tell the types apart by the
 * layout code that setup keeps. The data group's dispatch calls them. */
#ifndef QN_BAR_H
#define QN_BAR_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type words: the value of each is the address of its builder. */
QN_API extern VDbuilder VDbar;
QN_API extern VDbuilder VDpig;
QN_API extern VDbuilder VDcenter;
QN_API extern VDbuilder VDbarsolid;
QN_API extern VDbuilder VDpoints;
QN_API extern VDbuilder VDbarpacked;
QN_API extern VDbuilder VDhighlow;
QN_API extern VDbuilder VDpigdist;

/* Builders: fill the table given (their own static one when none) with
 * the bar methods and return it. */
QN_API VDformatter *VDbarFormatter(VDformatter *table);
QN_API VDformatter *VDpigFormatter(VDformatter *table);
QN_API VDformatter *VDcenterFormatter(VDformatter *table);
QN_API VDformatter *VDbarsolidFormatter(VDformatter *table);
QN_API VDformatter *VDpointsFormatter(VDformatter *table);
QN_API VDformatter *VDbarpackedFormatter(VDformatter *table);
QN_API VDformatter *VDhighlowFormatter(VDformatter *table);
QN_API VDformatter *VDpigdistFormatter(VDformatter *table);

/* The message that tells a bar graph whether it has several time slots
 * (argument != 0); a composite graph sends it to its bar child. */
#define VD_BAR_MSG_SEVERAL_SLOTS 90909

/* Methods. Setup: 1 set up, 0 failed (nothing kept). DrContext and
 * DrData: 1. TakeData: 1 when an iteration was taken. Query: 1 answered.
 * Message: 1. Cleanup frees a private record (null allowed). */
QN_API int32_t VDbarSetup(QN_DATAGROUP *dg);
QN_API int32_t VDbarDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDbarTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDbarDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDbarCleanup(void *record);
QN_API int32_t VDbarQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDbarMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);

QN_END_DECLS

#endif
