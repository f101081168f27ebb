/* The bar-and-line composite graphs: five types that lay a line-type (or
 * bar-type) child graph over a bar-type child graph in one area, with a
 * second value axis at the right when the children's ranges differ. Each
 * type is an exported graph-type word whose value is its builder; the five
 * builders fill one method table, which drives the two child groups
 * through the ordinary data-group dispatch. */
#ifndef QN_COMPOSITE_H
#define QN_COMPOSITE_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type words: the value of each is the address of its builder. */
QN_API extern VDbuilder VDbarline;
QN_API extern VDbuilder VDhiloline;
QN_API extern VDbuilder VDptsline;
QN_API extern VDbuilder VDhilobar;
QN_API extern VDbuilder VDbarpackedline;

/* Builders: fill the table given (their own static one when none) with
 * the composite methods and return it. */
QN_API VDformatter *VDbarlineFormatter(VDformatter *table);
QN_API VDformatter *VDhilolineFormatter(VDformatter *table);
QN_API VDformatter *VDptslineFormatter(VDformatter *table);
QN_API VDformatter *VDhilobarFormatter(VDformatter *table);
QN_API VDformatter *VDbarpackedlineFormatter(VDformatter *table);

/* Methods. Setup: 1 when both children were set up, else 0 (nothing
 * kept). DrContext: the second child's result (0 when the first failed).
 * DrData: 1 when both children drew. TakeData: 1. Query: 1 answered.
 * Message: 1, nothing done. Cleanup frees a private record (null
 * allowed) with both children. */
QN_API int32_t VDbarlineSetup(QN_DATAGROUP *dg);
QN_API int32_t VDbarlineDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDbarlineTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDbarlineDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDbarlineCleanup(void *record);
QN_API int32_t VDbarlineQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDbarlineMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);

QN_END_DECLS

#endif
