/* The user tables of the qnnames library: names of user code that view
 * files and table files may refer to. The registries (qn_registry.h) look
 * a name up here first, then in the library's built-in tables. */
#ifndef QN_NAMES_H
#define QN_NAMES_H

#include "qn_types.h"

QN_BEGIN_DECLS

/* One row of a name table. A table is sorted ascending by name (unsigned
 * byte order, as VIstrcmp) and ended by a row whose name is null. What
 * pointer means depends on the table:
 *   M_usrGraphs     the address of a data word holding a graph formatter
 *                   or an input-object class function;
 *   M_usrData       a data address;
 *   M_usrFunctions  a function address;
 *   M_usrFcnDescs   a descriptor getter, FDS_DESC (*)(void).
 * extra is free for the table's owner (0 in the built-in rows). */
typedef struct M_usrRow {
    const char *name;
    const void *pointer;
    intptr_t extra;
} M_usrRow;

/* The four user tables. They are counted on the first lookup and must not
 * change afterwards. */
QN_API extern const M_usrRow M_usrGraphs[];
QN_API extern const M_usrRow M_usrData[];
QN_API extern const M_usrRow M_usrFunctions[];
QN_API extern const M_usrRow M_usrFcnDescs[];

QN_END_DECLS

#endif
