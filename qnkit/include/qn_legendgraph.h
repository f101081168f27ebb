/* The legend graph: a graph type that shows no data and draws only the
 * legend of its variables (a colour sample with the threshold colours and
 * the name of each) inside its area. Its query V_Q_LEGSIZE gives the size
 * the legend needs, which stacked graphs use to size their legend panel. */
#ifndef QN_LEGENDGRAPH_H
#define QN_LEGENDGRAPH_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type word: its value is the address of the builder. */
QN_API extern VDbuilder VDlegend;

/* Builder: fills the table given (its own static one when none) with the
 * legend methods and returns it. */
QN_API VDformatter *VDlegendFormatter(VDformatter *table);

/* Methods. Setup: 1, or 0 (nothing kept, nothing reported) when the
 * legend does not fit the area. DrContext: 1. DrData and TakeData: 1,
 * nothing done. Query: 1 answered (V_Q_CLIPPING, V_Q_LEGSIZE). Message:
 * 1. Cleanup frees a private record (null allowed). */
QN_API int32_t VDlegendSetup(QN_DATAGROUP *dg);
QN_API int32_t VDlegendDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDlegendTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDlegendDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDlegendCleanup(void *record);
QN_API int32_t VDlegendQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDlegendMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);

QN_END_DECLS

#endif
