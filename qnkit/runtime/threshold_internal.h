/* Threshold tables read by the dynamics update (dyupdate.cpp, dyeval.cpp)
 * with one handle check per table and action: tt_checked resolves the
 * handle to its record, the others work on that record and answer as the
 * exported call of the same name would for the handle. */
#ifndef QN_THRESHOLD_INTERNAL_H
#define QN_THRESHOLD_INTERNAL_H

#include <cstdint>
#include "qn_objects.h"

struct TtTable;

/* The record of a live threshold table, else null. */
TtTable *tt_checked(VOhandle table);
/* VOttUpdate: selects anew; the new selection, -1 when the chain of
 * referenced tables cannot be followed. */
int32_t tt_checked_update(TtTable *t);
/* What VOttUpdate does to a table that is not referencing when what it
 * selects from (its entries, its variable's value and range) is as at its
 * last selection: the previous selection takes the current one, which
 * stays. False (nothing done) for a referencing table. */
bool tt_checked_repeat(TtTable *t);
/* VOttDataGet: the datum selected. */
intptr_t tt_checked_datum(TtTable *t);
/* VOttTypeGet: the datum type. */
int32_t tt_checked_type(TtTable *t);
/* VOttChangeRange: sets the range of the table's variable. */
int32_t tt_checked_change_range(TtTable *t, double minimum, double maximum);

#endif
