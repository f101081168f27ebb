/* The strip charts: six graph types that show each variable as a polyline
 * over a fixed number of time slots, the newest sample at one end, moving
 * the picture by as many slots as new samples arrive. Time runs to the
 * right (VDstrip), downwards (VDvstrip) or upwards (VDwaterfall); the
 * raster twins move the data area with a device raster copy where the
 * device can, drawing only the new columns. All six builders fill the
 * same method table; setup tells the types apart by the bound builder. */
#ifndef QN_STRIP_H
#define QN_STRIP_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type words: the value of each is the address of its builder. */
QN_API extern VDbuilder VDstrip;
QN_API extern VDbuilder VDstripras;
QN_API extern VDbuilder VDvstrip;
QN_API extern VDbuilder VDvstrip_r;
QN_API extern VDbuilder VDwaterfall;
QN_API extern VDbuilder VDwaterfall_r;

/* Builders: fill the table given (their own static one when none) with
 * the strip methods and return it. */
QN_API VDformatter *VDstripFormatter(VDformatter *table);
QN_API VDformatter *VDstriprasFormatter(VDformatter *table);
QN_API VDformatter *VDvstripFormatter(VDformatter *table);
QN_API VDformatter *VDvstrip_rFormatter(VDformatter *table);
QN_API VDformatter *VDwaterfallFormatter(VDformatter *table);
QN_API VDformatter *VDwaterfall_rFormatter(VDformatter *table);

/* Methods. Setup: 1 set up, 0 refused (nothing kept). DrContext and
 * DrData: 1. TakeData: 1 when new iterations were read. Query: 1
 * answered, 0 not. Message: 1, does nothing. Cleanup: frees the record. */
QN_API int32_t VDstripSetup(QN_DATAGROUP *dg);
QN_API int32_t VDstripDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel);
QN_API int32_t VDstripTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDstripDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel);
QN_API int32_t VDstripCleanup(void *record);
QN_API int32_t VDstripQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDstripMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);

QN_END_DECLS

#endif
