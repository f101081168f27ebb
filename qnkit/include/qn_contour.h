/* Contour and filled-contour plots: one matrix variable drawn over the data
 * area as contour lines at the levels of its colour thresholds (VDcontour)
 * or as cells filled by threshold band (VDfcontour, repainting only the
 * cells whose values changed). Each type is an exported graph-type word
 * whose value is its builder; the data group's dispatch calls the methods. */
#ifndef QN_CONTOUR_H
#define QN_CONTOUR_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type words: the value of each is the address of its builder. */
QN_API extern VDbuilder VDcontour;
QN_API extern VDbuilder VDfcontour;

/* Builders: fill the table given (their own static one when none) and
 * return it. */
QN_API VDformatter *VDcontourFormatter(VDformatter *table);
QN_API VDformatter *VDfcontourFormatter(VDformatter *table);

/* Methods. Setup: 1 set up, 0 failed (nothing kept). DrContext and
 * DrData: 1. TakeData: 1 when an iteration was taken. Query: 1 answered.
 * Message: 1. Cleanup frees a private record (null allowed). */
QN_API int32_t VDcontourSetup(QN_DATAGROUP *dg);
QN_API int32_t VDcontourDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDcontourTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDcontourDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDcontourCleanup(void *record);
QN_API int32_t VDcontourQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDcontourMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);

QN_API int32_t VDfcontourSetup(QN_DATAGROUP *dg);
QN_API int32_t VDfcontourDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDfcontourTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDfcontourDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDfcontourCleanup(void *record);
QN_API int32_t VDfcontourQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDfcontourMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);

QN_END_DECLS

#endif
