/* Slot keys and slot tables: named, typed properties that any object whose
 * type supports slots can carry. A key names a property and holds the five
 * handlers of its value type; a table of (key, value, extra) entries hangs
 * off exactly one owner object. */
#ifndef QN_SLOT_H
#define QN_SLOT_H

#include "qn_objects.h"

QN_BEGIN_DECLS

/* The handler forms. A stored slot value is one pointer-sized word; size is
 * the key's element count, owner the object that owns the slot table. */
typedef void (*VOskAssignFn)(const void *value, intptr_t *stored, int32_t size, VOhandle owner);
typedef void (*VOskCloneFn)(const intptr_t *stored, intptr_t *copy, int32_t size, VOhandle owner);
typedef void (*VOskDeassignFn)(intptr_t *stored, int32_t size, VOhandle owner);
typedef void (*VOskSaveFn)(const intptr_t *stored, VOhandle stream, int32_t size, VOhandle owner);
typedef void (*VOskRetrieveFn)(VOhandle stream, intptr_t *stored, int32_t size, VOhandle owner);

typedef struct VOskMethods {
    VOskAssignFn assign;
    VOskCloneFn clone;
    VOskDeassignFn deassign;
    VOskSaveFn save;
    VOskRetrieveFn retrieve;
} VOskMethods;

/* Slot keys. VOskDeclare takes an element count after the letter for 'I'
 * and 'F'. */
QN_API VOhandle VOskDeclare(const char *name, int32_t letter, ...);
QN_API VOhandle VOskFind(const char *name);
QN_API void VOskGetType(VOhandle key, int32_t *letter, int32_t *count);
QN_API const char *VOskGetKeyName(VOhandle key);
/* method 'a' (value, stored, owner), 'c' (stored, copy, owner),
 * 'd' (stored, owner), 's' (stored, stream, owner), 'r' (stream, stored,
 * owner); returns 1, or 0 for another method letter. */
QN_API int32_t VOskCallMethod(VOhandle key, int32_t method, ...);
QN_API void VOskSetAssignFunction(VOhandle key, VOskAssignFn fn);
QN_API void VOskSetCloneFunction(VOhandle key, VOskCloneFn fn);
QN_API void VOskSetDeassignFunction(VOhandle key, VOskDeassignFn fn);
QN_API void VOskSetSaveFunction(VOhandle key, VOskSaveFn fn);
QN_API void VOskSetRetrieveFunction(VOhandle key, VOskRetrieveFn fn);
QN_API int32_t VOskValid(VOhandle ob);
QN_API int32_t VOskStatistic(int32_t which);
QN_API VOhandle VOskReference(VOhandle key);
QN_API void VOskDereference(VOhandle key);
QN_API int32_t VOskRefCount(VOhandle key);
QN_API VOhandle VOskClone(VOhandle key);
QN_API int32_t VOskSave(VOhandle key, VOhandle stream);
QN_API VOhandle VOskRetrieve(VOhandle stream);
QN_API void VOskDeleteAll(void);

/* Slot tables. keyOrIndex is a position 1..count or a key handle. */
QN_API VOhandle VOstCreate(int32_t capacity);
QN_API VOhandle VOstReference(VOhandle st);
QN_API void VOstDereference(VOhandle st);
QN_API int32_t VOstRefCount(VOhandle st);
QN_API VOhandle VOstClone(VOhandle st);
QN_API int32_t VOstValid(VOhandle ob);
QN_API int32_t VOstSave(VOhandle st, VOhandle stream);
QN_API VOhandle VOstRetrieve(VOhandle stream);
QN_API int32_t VOstStatistic(int32_t which);
QN_API int32_t VOstSetEntry(VOhandle st, VOhandle keyOrIndex, const void *value, const intptr_t *extra);
QN_API intptr_t VOstGetEntry(VOhandle st, VOhandle keyOrIndex, intptr_t *value, intptr_t *extra);
QN_API int32_t VOstDeleteEntry(VOhandle st, VOhandle keyOrIndex);
QN_API int32_t VOstSize(VOhandle st);
QN_API int32_t VOstAttachToObject(VOhandle st, VOhandle ob);
QN_API int32_t VOstDetachFromObject(VOhandle st, VOhandle ob);
QN_API VOhandle VOstCloneForObject(VOhandle st, VOhandle owner);
QN_API VOhandle VOstGetParentObject(VOhandle st);

/* Generic slot accessors on any object. */
QN_API int32_t VOobSupportsSlots(VOhandle ob);
QN_API int32_t VOobHasSlot(VOhandle ob, VOhandle key);
QN_API int32_t VOobGetSlot(VOhandle ob, VOhandle key, intptr_t *value, intptr_t *extra);
QN_API int32_t VOobSetSlot(VOhandle ob, VOhandle key, const void *value, const intptr_t *extra);
QN_API int32_t VOobDeleteSlot(VOhandle ob, VOhandle key);
QN_API int32_t VOobCopySlots(VOhandle dst, VOhandle src);
QN_API int32_t VOobNumSlots(VOhandle ob);

QN_END_DECLS

#endif
