/* The shape graphs VDbox, VDcircle and VDtriangle: one filled shape per
 * element in a grid of cells over the whole graph area; variable 1 gives
 * the colour, variable 2 the width (the circle's radius), variable 3 the
 * height, as fractions of the cell.
 * Each type is an exported graph-type word whose value is its builder;
 * the data group's dispatch calls the methods the builder puts in the
 * table. */
#ifndef QN_SHAPES_H
#define QN_SHAPES_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type words: the value of each is the address of its builder. */
QN_API extern VDbuilder VDbox;
QN_API extern VDbuilder VDcircle;
QN_API extern VDbuilder VDtriangle;

/* Builders: fill the table given (their own static one when none) and
 * return it. */
QN_API VDformatter *VDboxFormatter(VDformatter *table);
QN_API VDformatter *VDcircleFormatter(VDformatter *table);
QN_API VDformatter *VDtriangleFormatter(VDformatter *table);

/* Methods. Setup: 1 set up, 0 refused (nothing kept). DrContext and
 * DrData: 1 drawn. TakeData: 1 when an iteration was taken. Query: 1
 * answered. Cleanup frees a private record (null allowed). */
QN_API int32_t VDshapesSetup(QN_DATAGROUP *dg);
QN_API int32_t VDshapesDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
QN_API int32_t VDshapesDrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
QN_API int32_t VDshapesTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDshapesQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDshapesMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);
QN_API int32_t VDshapesCleanup(void *record);

QN_END_DECLS

#endif
