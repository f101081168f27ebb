/* Heap wrappers and fixed-size record pools. Every allocation of the
 * library goes through VUmalloc/VUrealloc/VUfree; object records live in
 * heap pools whose blocks come from the low region, so a record address
 * is also a 32-bit VOhandle. */
#ifndef QN_MEMORY_H
#define QN_MEMORY_H

#include "qn_types.h"

QN_BEGIN_DECLS

/* At least max(size, minimum allocation size) bytes; never null: an
 * exhausted heap ends the process with status 1. */
QN_API void *VUmalloc(size_t size);
/* Resizes to at least max(size, minimum); a null pointer allocates. */
QN_API void *VUrealloc(void *pointer, size_t size);
/* Frees; a null pointer frees nothing and raises a warning. */
QN_API void VUfree(void *pointer);
/* Sets the minimum allocation size (never below 4); returns the old one. */
QN_API int32_t VUminalloc(int32_t size);
/* Closes the open devices (through the exit hook) and ends the process. */
QN_API void VUexit(int status) __attribute__((noreturn));

/* Hook through which VUexit closes the open devices before the process
 * ends; the graphics layer installs it when it makes its device table.
 * Returns the hook it replaces; null = nothing to close. */
typedef void (*VUexitHook)(void);
QN_API VUexitHook VUsetExitHook(VUexitHook hook);

/* A heap pool of fixed-size records (the header is internal). */
typedef struct VOheapPool VOheapPool;

/* A pool of records of recordSize bytes (at least 8), its first block
 * holding initialCount records (or as many as fill 16384 bytes); 0 for
 * record size 0. */
QN_API VOheapPool *VOhpCreate(uint32_t recordSize, uint32_t initialCount);
QN_API void VOhpDestroy(VOheapPool *pool);
/* Copies record-size bytes of templ (which starts with a VOheader) into a
 * free slot and returns it; 0 only for a null pool. */
QN_API void *VOhpAdd(VOheapPool *pool, const void *templ);
QN_API void VOhpDelete(VOheapPool *pool, void *record);
/* The address when it is a live record of the pool, else null. */
QN_API void *VOhpAccess(VOheapPool *pool, const void *address);
/* Negative position: the first live record; a live record: the next one;
 * -1 at the end and for anything else. */
QN_API intptr_t VOhpNext(VOheapPool *pool, intptr_t position);
/* 1 when lowest block address <= address <= highest block end. */
QN_API int32_t VOhpIndexInRange(uintptr_t address);
/* The number of live pools for selector 99, else 0. */
QN_API int32_t VOhpStatistic(int32_t selector);
QN_API int32_t VOhpMaxIndex(void);
QN_API void VOhpDestroyAll(void);
/* Sets the initial-size words from configuration keys 59 to 93 of the
 * value array (VUconfigOut): a set key's slot points at its int32_t. */
QN_API void VUinitInitialHeapSize(void *const *configurationValues);

/* Initial record counts of the object pools, set by VUinitInitialHeapSize. */
QN_API extern int32_t acInitialHeapSize, arInitialHeapSize, ciInitialHeapSize,
    coInitialHeapSize, dqInitialHeapSize, dgInitialHeapSize, drInitialHeapSize,
    dyInitialHeapSize, edgeInitialHeapSize, elInitialHeapSize, icInitialHeapSize,
    imInitialHeapSize, inInitialHeapSize, itInitialHeapSize, lnInitialHeapSize,
    loInitialHeapSize, mcInitialHeapSize, nodeInitialHeapSize, pmInitialHeapSize,
    ptInitialHeapSize, pyInitialHeapSize, reInitialHeapSize, ruInitialHeapSize,
    scInitialHeapSize, sfInitialHeapSize, slInitialHeapSize, skInitialHeapSize,
    smInitialHeapSize, sdInitialHeapSize, txInitialHeapSize, ttInitialHeapSize,
    vdInitialHeapSize, vpInitialHeapSize, vtInitialHeapSize, xfInitialHeapSize,
    feInitialHeapSize;

QN_END_DECLS

#endif
