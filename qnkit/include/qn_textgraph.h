/* The title and text graphs VDtitle and VDtext: the current value of a text
 * variable fitted into the graph area under the graph's title, in the
 * colour a following numeric variable selects.
 * Each type is an exported graph-type word whose value is its builder;
 * the data group's dispatch calls the methods the builder puts in the
 * table. */
#ifndef QN_TEXTGRAPH_H
#define QN_TEXTGRAPH_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type words: the value of each is the address of its builder. */
QN_API extern VDbuilder VDtitle;
QN_API extern VDbuilder VDtext;

/* Builders: fill the table given (their own static one when none) and
 * return it. */
QN_API VDformatter *VDtitleFormatter(VDformatter *table);
QN_API VDformatter *VDtextFormatter(VDformatter *table);

/* Methods. Setup: 1 set up, 0 refused (nothing kept). DrContext and
 * DrData: 1 drawn. TakeData: 1 when an iteration was taken. Query: 1
 * answered. Cleanup frees a private record (null allowed). */
QN_API int32_t VDtextSetup(QN_DATAGROUP *dg);
QN_API int32_t VDtextDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
QN_API int32_t VDtextDrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
QN_API int32_t VDtextTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDtextQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDtextMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);
QN_API int32_t VDtextCleanup(void *record);

QN_END_DECLS

#endif
