/* The vertical strip charts and waterfalls of the second formatter file:
 * time runs vertically, one row per time slot, values to the right; every
 * new sample moves the picture by one row (downwards types keep the newest
 * row at the bottom, waterfalls at the top). The raster twins copy the data
 * area and the time-axis strips one row along where the device can. A text
 * first variable (with at least one more) becomes a time stamp written
 * beside the newest row instead of being plotted. */
#ifndef QN_VSTRIP97_H
#define QN_VSTRIP97_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type words: the value of each is the address of its builder. */
QN_API extern VDbuilder VDvstrip97;
QN_API extern VDbuilder VDvstrip_r97;
QN_API extern VDbuilder VDwaterfall97;
QN_API extern VDbuilder VDwaterfall_r97;

/* Builders: fill the table given (their own static one when none) with
 * the methods below and return it. */
QN_API VDformatter *VDvstrip97Formatter(VDformatter *table);
QN_API VDformatter *VDvstrip_r97Formatter(VDformatter *table);
QN_API VDformatter *VDwaterfall97Formatter(VDformatter *table);
QN_API VDformatter *VDwaterfall_r97Formatter(VDformatter *table);

/* Methods. Setup: 1 set up, 0 refused (nothing kept). DrContext and
 * DrData: 1. TakeData: 1 when new iterations were read. Query: 1
 * answered, 0 not. Message: 1, does nothing. Cleanup: frees the record. */
QN_API int32_t VDvstrip97Setup(QN_DATAGROUP *dg);
QN_API int32_t VDvstrip97DrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel);
QN_API int32_t VDvstrip97TakeData(QN_DATAGROUP *dg);
QN_API int32_t VDvstrip97DrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel);
QN_API int32_t VDvstrip97Cleanup(void *record);
QN_API int32_t VDvstrip97Query(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDvstrip97Message(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);

QN_END_DECLS

#endif
