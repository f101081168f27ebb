/* Hash tables (VTht, linear hashing one bucket at a time) and small sorted
 * tables (VTst, a sorted array with binary search), both mapping a
 * pointer-sized key word to a pointer-sized value word. Either kind may be
 * named; named tables live in a process-wide registry of their kind. */
#ifndef QN_TABLES_H
#define QN_TABLES_H

#include "qn_types.h"

QN_BEGIN_DECLS

/* Hash of a key word; a table without one hashes the key word itself. */
typedef uint32_t (*VThtHashFunction)(intptr_t key);
/* 0 when the stored key equals the key; a table without one compares the
 * words themselves. */
typedef int (*VThtCompareFunction)(intptr_t storedKey, intptr_t key);
/* Negative, 0 or positive as key sorts before, with or after storedKey. */
typedef int (*VTstCompareFunction)(intptr_t key, intptr_t storedKey);
/* Called for each key and each value when a table is destroyed. VUfree
 * fits, for keys or values that are VUmalloc blocks. */
typedef void (*VTfreeFunction)(void *word);
/* Called once per entry by VThttraverse and VTsttraverse. */
typedef void (*VTtraverseFunction)(intptr_t key, intptr_t value, void *arg);

enum {
    VT_SEGMENT_SIZE = 256,      /* bucket heads per segment */
    VT_SEGMENT_COUNT = 256,     /* segments per table, so 65536 buckets */
    VT_INITIAL_BUCKETS = 256,
    VT_LOAD_FACTOR = 5,
    VT_NODE_POOL_MAX = 2000     /* spare nodes kept for reuse */
};

/* One key of a hash table. The key is the caller's word (not copied);
 * hash is the key's hash, kept so that splits need not rehash. */
typedef struct VThn_s {
    intptr_t key;
    uint32_t hash;
    intptr_t value;
    struct VThn_s *next;
} VThn_s;
typedef VThn_s *VThn;

/* A hash table header. Bucket b lives in segments[b / 256][b % 256];
 * buckets below splitPointer have been split at the current level. The
 * fields belong to the table: callers read them, never write them. */
typedef struct VTht_s {
    uint32_t splitPointer;      /* p: the next bucket to split */
    uint32_t levelSize;         /* N: 256, doubled each time p wraps */
    int32_t keyCount;
    uint32_t bucketCount;       /* N + p */
    int32_t loadFactor;
    VThtHashFunction hash;
    VThtCompareFunction compare;
    VThn_s **segments[VT_SEGMENT_COUNT];
} VTht_s;
typedef VTht_s *VTht;

/* One entry of a sorted table. */
typedef struct VTsn_s {
    intptr_t key;
    intptr_t value;
} VTsn_s;
typedef VTsn_s *VTsn;

/* A sorted table header. entries holds count entries in ascending order,
 * then a terminator {0, address of this header}; capacity counts the
 * terminator's slot too. */
typedef struct VTst_s {
    VTstCompareFunction compare;
    uint16_t capacity;
    uint16_t count;
    VTsn_s *entries;
} VTst_s;
typedef VTst_s *VTst;

/* Hash tables. */
QN_API VTht VThtcreate(const char *name, VThtHashFunction hash, VThtCompareFunction compare);
QN_API VTht VThtsizecreate(const char *name, VThtHashFunction hash, VThtCompareFunction compare);
QN_API VTht VThtstrcreate(const char *name, int caseSensitive);
QN_API void VThtdestroy(VTht table, VTfreeFunction keyFree, VTfreeFunction valueFree);
QN_API void VThtstrdestroy(VTht table, VTfreeFunction valueFree);
QN_API VTht VThtget(const char *name);
QN_API VThn VThthninsert(VTht table, intptr_t key, intptr_t value);
QN_API VThn VThtstrinsert(VTht table, const char *text, intptr_t value);
QN_API VThn VThtkeyfind(VTht table, intptr_t key);
QN_API int VThtfind(VTht table, intptr_t key, intptr_t *value);
QN_API VThn VThtvalfind(VTht table, VThn after, intptr_t value);
QN_API int32_t VThtcountval(VTht table, intptr_t value);
QN_API void VThthnremove(VTht table, VThn node);
QN_API void VThtremove(VTht table, intptr_t key);
QN_API void VThtstrremove(VTht table, const char *text);
QN_API VThn VThthnget(VTht table, int32_t index);
QN_API void VThttraverse(VTht table, VTtraverseFunction fn, void *arg);
QN_API intptr_t VThnkey(VThn node);
QN_API intptr_t VThnvalue(VThn node);
QN_API void VThnsetvalue(VThn node, intptr_t value);
QN_API int32_t VThtlen(VTht table);
QN_API uint32_t VThtstrconvert(const char *text);
QN_API void VThtstats(VTht table);
QN_API void VThashPoolFree(void);
QN_API void VThtcleanup(void);

/* Sorted tables. */
QN_API VTst VTstsizecreate(const char *name, VTstCompareFunction compare, int32_t size);
QN_API VTst VTstcreate(const char *name, VTstCompareFunction compare);
QN_API void VTstdestroy(VTst table);
QN_API VTst VTstget(const char *name);
QN_API VTsn VTstsninsert(VTst table, intptr_t key, intptr_t value);
QN_API VTsn VTstkeyfind(VTst table, intptr_t key);
QN_API VTsn VTstvalfind(VTst table, VTsn after, intptr_t value);
QN_API int32_t VTstcountval(VTst table, intptr_t value);
QN_API void VTstsnremove(VTst table, VTsn entry);
QN_API VTsn VTstsnget(VTst table, int32_t index);
QN_API int32_t VTstlen(VTst table);
QN_API intptr_t VTsnkey(VTsn entry);
QN_API intptr_t VTsnvalue(VTsn entry);
QN_API void VTsnsetvalue(VTsn entry, intptr_t value);
QN_API void VTsttraverse(VTst table, VTtraverseFunction fn, void *arg);
/* A traverse callback that prints each entry, its key as text. */
QN_API void VTsnprint(intptr_t key, intptr_t value, void *arg);

QN_END_DECLS

#endif
