/* The stacked multi-panel composites: four graph types that stack small
 * graphs ("panels") of one child type above each other in one graph area,
 * sharing one time axis at the bottom, one title, one legend and one value
 * label, with a value axis beside each panel. The composite draws no data
 * itself: it feeds the values it reads to child data groups bound to the
 * child formatter and forwards drawing and queries to them. */
#ifndef QN_STACKED_H
#define QN_STACKED_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type words: the value of each is the address of its builder.
 * Children: VDbarpackedline (two variables a panel), VDline, VDstrip,
 * VDlinefill (one each). */
QN_API extern VDbuilder VDbarplstacked;
QN_API extern VDbuilder VDlinestacked;
QN_API extern VDbuilder VDstripstacked;
QN_API extern VDbuilder VDlinefstacked;

/* Builders: fill the table given (their own static one when none) with
 * the methods below and return it. */
QN_API VDformatter *VDbarplstackedFormatter(VDformatter *table);
QN_API VDformatter *VDlinestackedFormatter(VDformatter *table);
QN_API VDformatter *VDstripstackedFormatter(VDformatter *table);
QN_API VDformatter *VDlinefstackedFormatter(VDformatter *table);

/* Methods. Setup: 1 set up, 0 refused (nothing kept). DrContext: 1, 0
 * when a one-panel child's fails. DrData: 1 when every panel's gave 1.
 * TakeData: 1. Query: 1 answered, 0 not (V_Q_HASBARS answers 1 only for
 * VDbarplstacked, even before setup). Message: 1, does nothing. Cleanup:
 * frees the record and the child groups. */
QN_API int32_t VDstackedSetup(QN_DATAGROUP *dg);
QN_API int32_t VDstackedDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel);
QN_API int32_t VDstackedTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDstackedDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel);
QN_API int32_t VDstackedCleanup(void *record);
QN_API int32_t VDstackedQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDstackedMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);

QN_END_DECLS

#endif
