/* The colour bar: a graph type that is a key for one variable's colour
 * thresholds, a horizontal bar through the variable's range painted band
 * by band in the threshold colours, with the name at the right and, with
 * the value tick marks, a value scale under the bar. It shows no data; its
 * query V_Q_LEGSIZE gives the size it needs. */
#ifndef QN_COLORBAR_H
#define QN_COLORBAR_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type word: its value is the address of the builder. */
QN_API extern VDbuilder VDcolorbar;

/* Builder: fills the table given (its own static one when none) with the
 * colour-bar methods and returns it. */
QN_API VDformatter *VDcolorbarFormatter(VDformatter *table);

/* Methods. Setup: 1, or 0 (nothing kept) when the group is not bound to
 * VDcolorbar, is refused by the guard or its viewport is too small (a
 * severe report, code 15). DrContext: 1. DrData and TakeData: 1, nothing
 * done. Query: 1 answered (V_Q_CLIPPING, V_Q_LEGSIZE). Message: 1.
 * Cleanup frees a private record (null allowed). */
QN_API int32_t VDcolorbarSetup(QN_DATAGROUP *dg);
QN_API int32_t VDcolorbarDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDcolorbarTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDcolorbarDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDcolorbarCleanup(void *record);
QN_API int32_t VDcolorbarQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDcolorbarMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);

QN_END_DECLS

#endif
