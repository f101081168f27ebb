/* The object stream (save stream, type 20): a one-direction stream of typed
 * items, binary ("OBIN") or text ("OEXP"), on a file or a growable memory
 * block, with a symbol table through which a shared object is written once
 * and read back once, and the internal version of the format it carries. */
#ifndef QN_STREAM_H
#define QN_STREAM_H

#include <stdio.h>
#include "qn_objects.h"

QN_BEGIN_DECLS

/* The internal version of the current view-file format. */
enum { VC_vernum = 132 };

/* Number codes. */
enum { VO_SM_DOUBLE = 100, VO_SM_FLOAT = 102 };

/* Grows a memory block to size bytes; returns the new block. */
typedef void *(*VOsmGrowFn)(void *block, size_t size);

/* An object reference as read back. */
typedef struct VOsmObRef {
    uint32_t handle;    /* the saved handle */
    uint8_t type;
    uint8_t flags;
} VOsmObRef;

QN_API VOhandle VOsmCreate(int32_t access, FILE *file, void *block, int32_t size, VOsmGrowFn grow);
QN_API VOhandle VOsmFCreate(FILE *file, int32_t access, int32_t unused);
QN_API VOhandle VOsmFOpen(const char *name, int32_t access);
QN_API int32_t VOsmClose(VOhandle sm);
QN_API int32_t VOsmCloseBuf(VOhandle sm, void **block, int32_t *size);
QN_API int32_t VOsmQueryBuf(VOhandle sm, void **block, int32_t *size);
QN_API int32_t VOsmStatistic(int32_t which);
QN_API int32_t VOsmValid(VOhandle h);
QN_API void VOsmSetVersion(VOhandle sm, int32_t version);
QN_API int32_t VOsmGetVersion(VOhandle sm);
QN_API void VOsmSetObjIsAddr(VOhandle sm, int32_t flag);
QN_API int32_t VOsmGetObjIsAddr(VOhandle sm);

QN_API int32_t VOsmWrite(VOhandle sm, const void *data, int32_t n);
QN_API int32_t VOsmRead(VOhandle sm, void *buffer, int32_t n);
QN_API int32_t VOsmNumWrite(VOhandle sm, const void *value, int32_t code);
QN_API void VOsmNumRead(VOhandle sm, void *buffer, int32_t code);
QN_API int32_t VOsmStrWrite(VOhandle sm, const char *text);
QN_API char *VOsmStrRead(VOhandle sm);
QN_API int32_t VOsmPtrWrite(VOhandle sm, uint32_t pointer);
QN_API uint32_t VOsmPtrRead(VOhandle sm);
QN_API int32_t VOsmObWrite(VOhandle sm, VOhandle ob);
QN_API uint32_t VOsmObRead(VOhandle sm, VOsmObRef *ref);
QN_API int32_t VOsmArrayRead(VOhandle sm, void *buffer, int32_t width, int32_t count);
QN_API int32_t VOsmNumArrayRead(VOhandle sm, void *buffer, int32_t code, int32_t count);

/* The symbol table: keys are 32-bit words (handles or saved handles). */
QN_API void *VOsmAddEntry(VOhandle sm, uint32_t key, intptr_t value);
QN_API intptr_t VOsmGetEntry(VOhandle sm, uint32_t key);
QN_API int32_t VOsmHasEntry(VOhandle sm, uint32_t key);
QN_API void *VOsmRAddEntry(VOhandle sm, uint32_t key, intptr_t value);
QN_API void *VOsmWAddEntry(VOhandle sm, uint32_t key, intptr_t value);
QN_API int32_t VOsmRHasEntry(VOhandle sm, uint32_t key);
QN_API int32_t VOsmWHasEntry(VOhandle sm, uint32_t key);
QN_API intptr_t VOsmRGetEntry(VOhandle sm, uint32_t key);
QN_API intptr_t VOsmWGetEntry(VOhandle sm, uint32_t key);
QN_API uint32_t VOsmNew2Old(VOhandle sm, VOhandle ob);

/* The save-failed flag that the first failing write of a save sets; the
 * view-file layer clears it before each save. */
QN_API int32_t VOsmGetSaveFailed(void);
QN_API void VOsmClearSaveFailed(void);

QN_END_DECLS

#endif
