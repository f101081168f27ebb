/* The two old-style graph types: VDarts, which draws random curve figures
 * (a demonstration graph whose variables are not shown), and VDclock, which
 * shows the time of day as hh:mm:ss fields in a grid of cells. Both use the
 * entry/update protocol: the entry runs on the first display and makes the
 * update method the group's current entry. */
#ifndef QN_OLDSTYLE_H
#define QN_OLDSTYLE_H

#include "qn_formatter.h"

QN_BEGIN_DECLS

QN_API extern VDbuilder VDarts;
QN_API extern VDbuilder VDclock;

/* Builders: fill the table given (their own static one when none). */
QN_API VDformatter *VDartsFormatter(VDformatter *table);
QN_API VDformatter *VDclockFormatter(VDformatter *table);

/* Entry: first display; Update: every display (nothing without a private
 * record); Reserved: empty; Query: VDarts answers nothing, VDclock the data
 * box (V_Q_DATABOX), the cell size (V_Q_SLOTSIZE) and V_Q_HORIZ_YLABEL;
 * Cleanup frees a private record (null allowed). */
QN_API int32_t VDartsEntry(QN_DATAGROUP *dg);
QN_API int32_t VDartsUpdate(QN_DATAGROUP *dg);
QN_API int32_t VDartsReserved(void);
QN_API int32_t VDartsQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDartsCleanup(void *record);

QN_API int32_t VDclockEntry(QN_DATAGROUP *dg);
QN_API int32_t VDclockUpdate(QN_DATAGROUP *dg);
QN_API int32_t VDclockReserved(void);
QN_API int32_t VDclockQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
QN_API int32_t VDclockCleanup(void *record);

QN_END_DECLS

#endif
