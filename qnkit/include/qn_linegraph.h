/* The line graphs: four types that draw each variable as a curve across a
 * row of time slots (a polyline, a staircase, stacked filled bands, and
 * stacked bands over one shared range), served by one display formatter.
 * Each type is an exported graph-type word whose value is its builder; the
 * four builders fill the same method table. */
#ifndef QN_LINEGRAPH_H
#define QN_LINEGRAPH_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type words: the value of each is the address of its builder. */
QN_API extern VDbuilder VDline;
QN_API extern VDbuilder VDstep;
QN_API extern VDbuilder VDlinefill;
QN_API extern VDbuilder VDlinedist;

/* Builders: fill the table given (their own static one when none) with
 * the line methods and return it. */
QN_API VDformatter *VDlineFormatter(VDformatter *table);
QN_API VDformatter *VDstepFormatter(VDformatter *table);
QN_API VDformatter *VDlinefillFormatter(VDformatter *table);
QN_API VDformatter *VDlinedistFormatter(VDformatter *table);

/* Methods, with the results of the bar methods. */
QN_API int32_t VDlineSetup(QN_DATAGROUP *dg);
QN_API int32_t VDlineDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDlineTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDlineDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDlineCleanup(void *record);
QN_API int32_t VDlineQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDlineMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);

QN_END_DECLS

#endif
