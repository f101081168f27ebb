/* The deque: the ordered, growable list of the object model, with an add
 * hook for every value that enters and a delete hook for every value that
 * leaves. An object deque references what it holds; a generic deque holds
 * any pointer-sized word through the caller's hooks. */
#ifndef QN_DEQUE_H
#define QN_DEQUE_H

#include "qn_objects.h"

QN_BEGIN_DECLS

typedef intptr_t (*VOdqAddHook)(intptr_t value);
typedef void (*VOdqDeleteHook)(intptr_t value);
/* Non-zero when entry matches key. */
typedef int32_t (*VOdqMatchFn)(intptr_t key, intptr_t entry);
/* Negative, 0 or positive as a sorts before, with or after b. */
typedef int (*VOdqCompareFn)(intptr_t a, intptr_t b);

QN_API VOhandle VOdqCreate(int32_t capacity);
QN_API VOhandle VOdqCreateGeneric(int32_t capacity, VOdqAddHook add, VOdqDeleteHook del, VOdqMatchFn match);
QN_API VOhandle VOdqReference(VOhandle dq);
QN_API void VOdqDereference(VOhandle dq);
QN_API int32_t VOdqRefCount(VOhandle dq);
QN_API void VOdqDestroy(VOhandle dq);
QN_API int32_t VOdqValid(VOhandle ob);
QN_API int32_t VOdqStatistic(int32_t which);
QN_API int32_t VOdqVersion(VOhandle dq);
QN_API int32_t VOdqSize(VOhandle dq);
QN_API int32_t VOdqAddIndexed(VOhandle dq, int32_t position, intptr_t value);
QN_API int32_t VOdqAdd(VOhandle dq, int32_t where, intptr_t value);
QN_API int32_t VOdqAddDqIndexed(VOhandle dq, int32_t position, VOhandle src);
QN_API int32_t VOdqAddDq(VOhandle dq, int32_t where, VOhandle src);
QN_API intptr_t VOdqGetEntry(VOhandle dq, int32_t i);
QN_API int32_t VOdqHasEntry(VOhandle dq, intptr_t key);
/* Replaces the i-th entry; refuses (warning, result 0) a position outside
 * 1..count. */
QN_API int32_t VOdqReplaceEntry(VOhandle dq, int32_t i, intptr_t value);
QN_API int32_t VOdqSwapEntries(VOhandle dq, int32_t i, int32_t j);
QN_API void VOdqDeleteIndexed(VOhandle dq, int32_t i);
QN_API intptr_t VOdqTransferIndexed(VOhandle dq, int32_t i);
QN_API void VOdqDelete(VOhandle dq, intptr_t key);
QN_API void VOdqDeleteDq(VOhandle dq, VOhandle keys);
QN_API void VOdqDeleteAll(VOhandle dq);
QN_API void VOdqSort(VOhandle dq, VOdqCompareFn compare);
QN_API int32_t VOdqTraverse(VOhandle dq, VOtraverseFn fn, intptr_t arg);
QN_API VOhandle VOdqClone(VOhandle dq);
QN_API int32_t VOdqEval(VOhandle dq, int32_t mode, VOevalCtx *ctx, VOgenericFn fn);
QN_API int32_t VOdqSave(VOhandle dq, VOhandle stream);
QN_API VOhandle VOdqRetrieve(VOhandle stream);
QN_API intptr_t noop_addfun(intptr_t value);
QN_API void noop_delfun(intptr_t value);

QN_END_DECLS

#endif
