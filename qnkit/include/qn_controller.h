/* The controllers: two graph types that show only the newest value of each
 * variable as a bar or a marker, along y side by side (VDcontroller) or
 * along x stacked from the top (VDhorizcontroller), optionally with two
 * range variables drawn as lines that recolour the three-threshold bars.
 * Both words' builders fill the same method table; the data group's
 * dispatch calls it. */
#ifndef QN_CONTROLLER_H
#define QN_CONTROLLER_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type words: the value of each is the address of its builder. */
QN_API extern VDbuilder VDcontroller;
QN_API extern VDbuilder VDhorizcontroller;

/* Builders: fill the table given (their own static one when none) with the
 * methods below and return it. */
QN_API VDformatter *VDcontrollerFormatter(VDformatter *table);
QN_API VDformatter *VDhorizcontrollerFormatter(VDformatter *table);

/* Methods. Setup: 1 set up, 0 failed (nothing kept). DrContext and DrData:
 * 1. TakeData: 1 when an iteration was taken. Query: 1 answered. Message:
 * 1 and nothing done. Cleanup frees a private record (null allowed). */
QN_API int32_t VDcontrollerSetup(QN_DATAGROUP *dg);
QN_API int32_t VDcontrollerDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDcontrollerDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list);
QN_API int32_t VDcontrollerTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDcontrollerQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDcontrollerMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);
QN_API int32_t VDcontrollerCleanup(void *record);

QN_END_DECLS

#endif
