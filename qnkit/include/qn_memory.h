/* Heap wrappers and fixed-size record pools. Every allocation of the
 * library goes through VUmalloc/VUrealloc/VUfree; object records live in
 * heap pools whose blocks come from the low region, so a record address
 * is also a 32-bit VOhandle. */
#ifndef QN_MEMORY_H
#define QN_MEMORY_H

#include "qn_types.h"

QN_BEGIN_DECLS

QN_API void *VUmalloc(size_t size);
QN_API void *VUrealloc(void *pointer, size_t size);
QN_API void VUfree(void *pointer);
QN_API int32_t VUminalloc(int32_t size);
QN_API void VUexit(int status);

/* Hook through which VUexit closes the open devices before the process
 * ends; the graphics layer installs it when it makes its device table. */
typedef void (*VUexitHook)(void);
QN_API VUexitHook VUsetExitHook(VUexitHook hook);

typedef struct VOheapPool VOheapPool;

QN_API VOheapPool *VOhpCreate(uint32_t recordSize, uint32_t initialCount);
QN_API void VOhpDestroy(VOheapPool *pool);
QN_API void *VOhpAdd(VOheapPool *pool, const void *templ);
QN_API void VOhpDelete(VOheapPool *pool, void *record);
QN_API void *VOhpAccess(VOheapPool *pool, const void *address);
QN_API intptr_t VOhpNext(VOheapPool *pool, intptr_t position);
QN_API int VOhpIndexInRange(uintptr_t address);
QN_API int VOhpStatistic(int selector);
QN_API int32_t VOhpMaxIndex(void);
QN_API void VOhpDestroyAll(void);
QN_API void VUinitInitialHeapSize(const intptr_t *configurationValues);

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
