/* Threshold tables (type 23, VOtt): the value of one variable, read through
 * a variable-descriptor object, turned into a datum (float, integer, text,
 * object or another table). Regular tables compare the normalised value
 * with ascending keys, bitset tables match the integer value against
 * masks, and referencing tables use the entries of the table at the end of
 * their reference chain (at most 12 tables deep) with their own variable.
 * A table of objects can stand in a drawing and shows the object that its
 * current value selects. */
#ifndef QN_THRESHOLD_H
#define QN_THRESHOLD_H

#include "qn_objects.h"
#include "qn_graphrec.h"

QN_BEGIN_DECLS

/* Datum types (the low byte; an object type carries the object's type code
 * in the bits above: VO_TT_OBJECT_OF(code)). */
enum {
    VO_TT_FLOAT = 'f',
    VO_TT_INT = 'i',
    VO_TT_TEXT = 't',
    VO_TT_OBJECT = 'O',
    VO_TT_REF = 'R'
};
#define VO_TT_OBJECT_OF(code) ((int32_t)(((code) << 8) | VO_TT_OBJECT))

/* How many tables a reference chain may pass through. */
enum { VO_TT_MAX_CHAIN = 12 };

/* Datums are pointer-sized words: a float as its bits, an integer, a text
 * (owned by the table, copied in), an object handle or a table handle
 * (each held by one reference). */

/* Creation: a new table (count 0) on the variable-descriptor object vd
 * (referenced; the table becomes its parent), both selections -1, no
 * entries; 0 on a bad type or datum. VOttCreate takes the default datum as
 * one variable argument: a double for 'f', a text for 't', an int for 'i',
 * a handle for objects and 'R'. The Bit forms make bitset tables. */
QN_API VOhandle VOttCreate(VOhandle vd, int32_t type, ...);
QN_API VOhandle VOttBitCreate(VOhandle vd, int32_t type, ...);
QN_API VOhandle VOttDatCreate(VOhandle vd, int32_t type, intptr_t datum);
QN_API VOhandle VOttBitDatCreate(VOhandle vd, int32_t type, intptr_t datum);
QN_API VOhandle VOttObCreate(VOhandle vd, VOhandle object);
QN_API VOhandle VOttBitObCreate(VOhandle vd, VOhandle object);
QN_API VOhandle VOttStrCreate(VOhandle vd, const char *text);
QN_API VOhandle VOttBitStrCreate(VOhandle vd, const char *text);

/* Queries. Size, type, bitset flag and datums are the base table's. */
QN_API int32_t VOttStatistic(int32_t which);
QN_API int32_t VOttValid(VOhandle ob);
QN_API VOhandle VOttVd(VOhandle table);
QN_API int32_t VOttIsRef(VOhandle table);
QN_API int32_t VOttBitset(VOhandle table);
QN_API int32_t VOttSize(VOhandle table);
QN_API int32_t VOttTypeGet(VOhandle table);
/* The datum of the current / previous selection (0 when the chain cannot
 * be followed). */
QN_API intptr_t VOttDataGet(VOhandle table);
QN_API intptr_t VOttLastGet(VOhandle table);
QN_API VOhandle VOttGetParent(VOhandle table);

/* Entries of regular tables. Key -1 names the default datum, key -2 the
 * referenced table of a referencing table. Results 1 done, 0 not. */
QN_API int32_t VOttAddThresh(VOhandle table, int32_t key, intptr_t datum);
QN_API int32_t VOttSetDatum(VOhandle table, int32_t key, intptr_t datum);
QN_API int32_t VOttDelThresh(VOhandle table, int32_t key);
/* n -2 (referencing table): key -2 and the referenced table; n 0: key -1
 * and the default datum; 1..size: the entry; else key -1, datum 0 and the
 * result 0. */
QN_API int32_t VOttGetThresh(VOhandle table, int32_t n, int32_t *key, intptr_t *datum);
/* The entry's position 1..size, or 0. */
QN_API int32_t VOttHasThresh(VOhandle table, int32_t key);
/* Every key becomes trunc(key * factor + 0.5 + offset). */
QN_API int32_t VOttScale(VOhandle table, double factor, double offset);

/* Entries of bitset tables: (mask 0, value -1) names the default datum,
 * (0, -2) the referenced table. */
QN_API int32_t VOttAddBitset(VOhandle table, uint32_t mask, int32_t value, intptr_t datum);
QN_API int32_t VOttSetBitset(VOhandle table, uint32_t mask, int32_t value, intptr_t datum);
QN_API int32_t VOttDelBitset(VOhandle table, uint32_t mask, int32_t value);
QN_API int32_t VOttGetBitset(VOhandle table, int32_t n, uint32_t *mask, int32_t *value,
                             intptr_t *datum);
QN_API int32_t VOttHasBitset(VOhandle table, uint32_t mask, int32_t value);

/* Selection: VOttUpdate selects anew from the variable's value and returns
 * the selection (0 the default, 1..size an entry; -1 when it cannot);
 * VOttReset sets both selections to -1; VOttChangeRange sets the range of
 * the variable's descriptor (the two swapped when minimum >= maximum). */
QN_API int32_t VOttUpdate(VOhandle table);
QN_API int32_t VOttReset(VOhandle table);
QN_API int32_t VOttChangeRange(VOhandle table, double minimum, double maximum);

/* The object operations of type 23. */
QN_API VOhandle VOttReference(VOhandle table);
QN_API void VOttDereference(VOhandle table);
QN_API int32_t VOttRefCount(VOhandle table);
QN_API VOhandle VOttClone(VOhandle table);
QN_API int32_t VOttSave(VOhandle table, VOhandle stream);
QN_API VOhandle VOttRetrieve(VOhandle stream);
QN_API int32_t VOttTraverse(VOhandle table, VOtraverseFn fn, intptr_t arg);
QN_API void VOttBox(VOhandle table, double *box, double *pixelBox);
QN_API int32_t VOttXfBox(VOhandle table, VOhandle xf, double *box);
QN_API int32_t VOttXformBox(VOhandle table, VOhandle xf, double *box);
QN_API int32_t VOttIntersect(VOhandle table, VOhandle xf, const double *rect);
QN_API int32_t VOttEval(VOhandle table, int32_t mode, VOevalCtx *ctx, VOgenericFn fn);
QN_API VOhandle VOttGetSlotTable(VOhandle table);
QN_API int32_t VOttSetSlotTable(VOhandle table, VOhandle slots);

/* Parents, as for variable-descriptor objects. */
QN_API int32_t VOttAddParent(VOhandle table, VOhandle parent);
QN_API int32_t VOttDeleteParent(VOhandle table, VOhandle parent);
/* fn(table, the variable's descriptor, data); its result (0 when the table
 * has no variable). */
QN_API int32_t VOttForEachVdp(VOhandle table, VOvdpFn fn, void *data);

QN_END_DECLS

#endif
