/* Configuration: the 119 named keys that tune the library, read once at
 * start-up from the environment and then from the first configuration file
 * found, into the value array VUconfigOut that every reader consults. */
#ifndef QN_CONFIG_H
#define QN_CONFIG_H

#include "qn_types.h"

QN_BEGIN_DECLS

/* Number of slots of VUconfigSpec and VUconfigOut (119 keys, one spare). */
#define VU_CONFIG_SLOTS 120
#define VU_CONFIG_KEYS 119

/* Value types of the keys and the value block each produces. */
enum {
    VU_CONFIG_STRING = 1,  /* a copy of the text */
    VU_CONFIG_BOOLEAN = 2, /* one byte: 0 for text starting n, N or 0, else 1 */
    VU_CONFIG_INT = 3,     /* an int32_t */
    VU_CONFIG_INT2 = 4,    /* an int32_t */
    VU_CONFIG_FLOAT = 5,   /* a float */
    VU_CONFIG_DOUBLE = 6,  /* a double */
    VU_CONFIG_POINT = 7,   /* two doubles x, y in -32768..32767 */
    VU_CONFIG_RECT = 8     /* four doubles in -32768..32767, in the order read */
};

/* One key description: its name and value type. */
typedef struct VUconfigKey {
    const char *name;
    int32_t type;
} VUconfigKey;

/* Key descriptions by key number (slot 119 stays empty), filled by
 * VUconfigDataInit. */
QN_API extern VUconfigKey VUconfigSpec[VU_CONFIG_SLOTS];
/* Values by key number: each a VUmalloc block owned by the array, or null
 * when the key is unset (every reader then applies its own default). */
QN_API extern void *VUconfigOut[VU_CONFIG_SLOTS];

/* On the first call only: clears both arrays and fills VUconfigSpec. */
QN_API void VUconfigDataInit(void);
/* VUconfigDataInit, then sets count slots of values to null without
 * freeing them. 0 for a null array, else 1. */
QN_API int32_t VUconfigInit(int32_t count, void **values);
/* Reads count keys described by specs into the null slots of values: from
 * the environment (VUgetenv), then from the first configuration file that
 * opens (path, $QNCONFIG, ./qnconfig.dat, $HOMEPATH/qnconfig.dat, the
 * installation's etc/QNconfig.dat, $QNHOME/etc/.QNconfig,
 * $QNHOME/etc/qnconfig.dat). Returns 1 when a file was read or the search
 * was switched off by "0" as path or QNCONFIG; 0 when no file was found
 * (environment values are set all the same) or specs or values is null. */
QN_API int32_t VUconfigGet(const char *path, int32_t count, const VUconfigKey *specs, void **values);
/* Frees the non-null values of the first count slots and clears them.
 * 0 for a null array, else 1. */
QN_API int32_t VUconfigTerm(int32_t count, void **values);
/* The installation directory: $QNHOME when set, else the folder above the
 * one holding the loaded library. Returns 0 with *home a new copy (free it
 * with the C library's free), or a non-zero status with *home null. */
QN_API int32_t VUgetRegHome(char **home);

QN_END_DECLS

#endif
