/* The bullseye: a square target plot centred on zero in which each data
 * point is an (x, y) position drawn from the centre as a line or a wedge,
 * with target rings or squares sized by the first variables, a cross-hair
 * and trails of marker symbols. The graph-type word's value is its
 * builder; the data group's dispatch calls the methods. */
#ifndef QN_BULLSEYE_H
#define QN_BULLSEYE_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

QN_API extern VDbuilder VDbullseye;

/* Fills the table given (its own static one when none) and returns it. */
QN_API VDformatter *VDbullseyeFormatter(VDformatter *table);

/* Setup: 1 set up, 0 refused (reported, nothing kept). DrContext, DrData:
 * 1. TakeData: 1 when an iteration was taken. Query: always 0. Message: 0.
 * Cleanup frees a private record (null allowed). */
QN_API int32_t VDbullseyeSetup(QN_DATAGROUP *dg);
QN_API int32_t VDbullseyeDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDbullseyeDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDbullseyeTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDbullseyeQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDbullseyeMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);
QN_API int32_t VDbullseyeCleanup(void *record);

QN_END_DECLS

#endif
