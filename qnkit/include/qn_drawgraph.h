/* The drawing graph: a graph whose title names a view file; the view is
 * loaded, shown through a drawport on the graph's viewport, and the
 * variables its objects use are rebound to the graph's own variables. The
 * graph-type word VDdrawing holds the builder; the data group's dispatch
 * calls the methods. */
#ifndef QN_DRAWGRAPH_H
#define QN_DRAWGRAPH_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type word: the value is the address of the builder. */
QN_API extern VDbuilder VDdrawing;

/* Fills the table given (its own static one when none) and returns it. */
QN_API VDformatter *VDdrawingFormatter(VDformatter *table);

/* The deepest nesting of drawing graphs inside the views they show; the
 * setup of a drawing graph drawn inside more enclosing drawing graphs than
 * this fails with a report. */
#define VD_DRAWING_MAX_DEPTH 8

/* Methods. Setup: 1 set up, 0 failed. DrContext, DrData, TakeData and
 * Message: 1. Query: 1 answered. Cleanup frees a private record (null
 * allowed). */
QN_API int32_t VDdrawingSetup(QN_DATAGROUP *dg);
QN_API int32_t VDdrawingDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t selector);
QN_API int32_t VDdrawingDrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t selector);
QN_API int32_t VDdrawingTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDdrawingQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDdrawingMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);
QN_API int32_t VDdrawingCleanup(void *record);

QN_END_DECLS

#endif
