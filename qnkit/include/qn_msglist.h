/* The message list VDmessage: every change of the concatenated text of the
 * text variables is appended as a line to a message pane in a character-
 * cell text area under the title; it keeps as many messages as the group
 * has slots. A numeric variable selects the scroll position, a second
 * the character size.
 * Each type is an exported graph-type word whose value is its builder;
 * the data group's dispatch calls the methods the builder puts in the
 * table. */
#ifndef QN_MSGLIST_H
#define QN_MSGLIST_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

/* Graph-type words: the value of each is the address of its builder. */
QN_API extern VDbuilder VDmessage;

/* Builders: fill the table given (their own static one when none) and
 * return it. */
QN_API VDformatter *VDmessageFormatter(VDformatter *table);

/* Methods. Setup: 1 set up, 0 refused (nothing kept). DrContext and
 * DrData: 1 drawn. TakeData: 1 when an iteration was taken. Query: 1
 * answered. Cleanup frees a private record (null allowed). */
QN_API int32_t VDmessageSetup(QN_DATAGROUP *dg);
QN_API int32_t VDmessageDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
QN_API int32_t VDmessageDrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
QN_API int32_t VDmessageTakeData(QN_DATAGROUP *dg);
QN_API int32_t VDmessageQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDmessageMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);
QN_API int32_t VDmessageCleanup(void *record);

QN_END_DECLS

#endif
