/* Registries of code named in view files and table files: graph
 * formatters and input-object classes, data, functions and function data
 * sources. Names are looked up in the user tables of qnnames first
 * (qn_names.h), then in the built-in tables; function data sources may
 * also be registered at run time. */
#ifndef QN_REGISTRY_H
#define QN_REGISTRY_H

#include "qn_types.h"
#include "qn_names.h"

QN_BEGIN_DECLS

/* A function data source: a null-terminated array of pointers to function
 * descriptors (struct FcnDesc belongs to the data model). */
typedef struct FcnDesc FcnDesc;
typedef FcnDesc **FDS_DESC;
/* Descriptor getters of the name tables and of the run-time registry. */
typedef FDS_DESC (*VIfdsGetter)(void);
typedef FDS_DESC (*VIfdsGetterCD)(intptr_t clientData);

/* One row of the run-time registry; a null name marks a free row. The name
 * is the caller's text, kept while registered. */
typedef struct M__RegFcnDesc {
    const char *name;
    VIfdsGetterCD getter;
    intptr_t clientData;
} M__RegFcnDesc;

/* Built-in tables, each sorted by name and ended by its null row. A graph
 * row points to the exported VD or VN word of its name; it is empty (null
 * pointer, not found) until the layer owning the word fills it. */
QN_API extern M_usrRow M__usrGraphs[];
QN_API extern const int32_t M__NumUsrGraphs;      /* 112 */
QN_API extern const M_usrRow M__usrData[];
QN_API extern const int32_t M__NumUsrData;        /* 0 */
QN_API extern const M_usrRow M__usrFunctions[];
QN_API extern const int32_t M__NumUsrFunctions;   /* 0 */
QN_API extern M_usrRow M__usrFcnDescs[];
QN_API extern const int32_t M__NumUsrFcnDescs;    /* 4 */
QN_API extern M__RegFcnDesc M__RegFcnDescs[];
QN_API extern const int32_t M__NumRegFcnDescs;    /* 32 */

/* Looks name up as a graph formatter or class (the content of its word),
 * else as data, else as a function; 1 with *address set, else 0 with
 * *address 0 and "Undeclared external %s.\n" on the standard error. */
QN_API int32_t VIusrsubr(const char *name, void **address);
/* Graph tables only; else "Undeclared graph formatter %s.\n" and 0. */
QN_API int32_t VIgetExtGraph(const char *name, void **builder);
/* Function tables only; else "Undeclared external %s.\n" and 0. */
QN_API int32_t VIgetExtFcn(const char *name, void **function);
/* Data tables only; else "Undeclared external %s.\n" and 0. */
QN_API int32_t VIgetExtData(const char *name, void **address);
/* The name under which address is known (graph words by content, data and
 * functions by address), or null. */
QN_API const char *VIsubrname(const void *address);
/* The descriptors of the function data source named name, from the
 * descriptor getters of M_usrFcnDescs, M__usrFcnDescs, then the run-time
 * registry. 1 when *descriptors is non-null, else 0. */
QN_API int32_t VIusrfds(const char *name, FDS_DESC *descriptors);
/* n = 0: the number of available function data sources; n >= 1: the name
 * (as a pointer word) of the n-th, or 0 when there are fewer. */
QN_API intptr_t VIfdsindex(int32_t n);
/* Registers a function data source; 0 when the name is registered already
 * or all rows are used, else 1. */
QN_API int32_t VIregFcnDescCD(const char *name, VIfdsGetterCD getter, intptr_t clientData);
QN_API int32_t VIregFcnDesc(const char *name, VIfdsGetterCD getter);
/* 1 when a registration of that name was removed, else 0. */
QN_API int32_t VIunregFcnDesc(const char *name);

QN_END_DECLS

#endif
