/* The face graph: one drawn face per element of up to five variables,
 * each adding eyes, brows and a mouth that follow its value. The graph-type
 * word is registered by name when the library loads. */
#ifndef QN_FACE_H
#define QN_FACE_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type word: the address of its builder. */
QN_API extern VDbuilder VDface;

/* Builder: fills the table given (its own static one when none) with the
 * methods below and returns it. */
QN_API VDformatter *VDfaceFormatter(VDformatter *table);

/* Methods. Setup: 1 set up, 0 failed. DrContext and DrData: 1. TakeData:
 * 1 when an iteration was taken. Query: 1 answered. Message: 1, nothing
 * done. Cleanup frees a private record (null allowed). */
QN_API int32_t VDfaceSetup(QN_DATAGROUP *dg);
QN_API int32_t VDfaceDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDfaceTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDfaceDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDfaceCleanup(void *record);
QN_API int32_t VDfaceQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDfaceMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);

/* Draws one variable's eyes, brows and mouth for normalised value s into
 * the face of radius r centred at centre (2 doubles), in the current
 * colour. record is the face's private record. */
QN_API void VDfaceDrawFeatures(void *record, const double *centre, int32_t r, int32_t s, double *clip,
                               double **obscured);

QN_END_DECLS

#endif
