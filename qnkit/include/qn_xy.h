/* XY plots: variables plotted in pairs, the first of a pair giving X and
 * the second Y. VDscatter draws a marker symbol at each point; VDweb also
 * joins successive points of a pair by lines; VDimpulse drops a line from
 * each point to the bottom edge, VDimpulseto0 to the zero line of its Y
 * range; VDmultiyweb is the web plot with one value axis per further pair
 * left of the data area. Each pair keeps the points of its last slots, so
 * the oldest point is painted over and its neighbours repaired instead of
 * the whole area being cleared on every update. */
#ifndef QN_XY_H
#define QN_XY_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type words: their values are the addresses of the builders. */
QN_API extern VDbuilder VDscatter;
QN_API extern VDbuilder VDweb;
QN_API extern VDbuilder VDimpulse;
QN_API extern VDbuilder VDimpulseto0;
QN_API extern VDbuilder VDmultiyweb;

/* Builders: fill the table given (their own static one when none) with
 * the XY methods and return it. */
QN_API VDformatter *VDscatterFormatter(VDformatter *table);
QN_API VDformatter *VDwebFormatter(VDformatter *table);
QN_API VDformatter *VDimpulseFormatter(VDformatter *table);
QN_API VDformatter *VDimpulseto0Formatter(VDformatter *table);
QN_API VDformatter *VDmultiywebFormatter(VDformatter *table);

/* Methods of the five types. Setup: 1, or 0 (nothing kept) for another
 * builder, fewer than 2 variables, a web type with one slot, a guard
 * refusal or a layout that does not fit. DrContext and DrData: 1.
 * TakeData: 1 when new data was taken. Query: 1 for flags 0, 1 and 5,
 * else 0 with a warning. Message: 1, does nothing. Cleanup frees a private
 * record (null allowed). */
QN_API int32_t VDscatterSetup(QN_DATAGROUP *dg);
QN_API int32_t VDscatterDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDscatterDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDscatterTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDscatterCleanup(void *record);
QN_API int32_t VDscatterQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDscatterMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);

QN_END_DECLS

#endif
