/* History buffers of graphs: the recent time samples of a data group's
 * variables, kept normalised (for drawing) and raw (for read-outs) on three
 * lists: new (taken, not yet drawn), displayed (on the screen) and free
 * (records kept for reuse). Formatters create or validate the buffer in
 * setup, take data into it, walk it while drawing and then shift it; the
 * graph object flushes, shifts or destroys it. The older buffer queues
 * VIbufq* keep the same three lists and stay for callers that use them. */
#ifndef QN_HISTBUF_H
#define QN_HISTBUF_H

#include "qn_graphrec.h"

QN_BEGIN_DECLS

struct SAVED_DATA;

/* List selectors of the reading operations. */
#define VU_BF_SEL_ALL 0        /* the new list, then the displayed list */
#define VU_BF_SEL_NEW 1
#define VU_BF_SEL_DISPLAYED 2

/* One variable of one iteration, copied from its descriptor when built. */
typedef struct VUbfEntry {
    int32_t type;              /* 1..9 as in the descriptor */
    int16_t samples;
    int16_t dim2;              /* 1 for text */
    int16_t dim1;              /* 1 for text */
    uint16_t *norm;            /* dim2 x dim1 values 0..32767, 65535 for none; (i, j) at i * dim1 + j */
    void *raw;                 /* dim2 x dim1 elements of the type; for text one owned char * */
    double low, high;          /* the range the normalised values were made for */
    int32_t log;
    void *base;
    uint8_t accmode;
} VUbfEntry;

/* One time sample of every variable of the group. */
typedef struct VUbfIteration {
    struct VUbfIteration *prev;
    struct VUbfIteration *next;
    int32_t nvars;
    VUbfEntry *entries;        /* nvars entries in the group's variable order; null once released */
    int32_t count;             /* sequence count: 1 for the first sample ever taken */
} VUbfIteration;

typedef struct VUbfList {
    VUbfIteration *first;
    VUbfIteration *last;
    int32_t count;
    int32_t capacity;          /* 0 (no limit) for the free list */
} VUbfList;

/* The buffer. The new list runs on into the displayed list: the new
 * list's last iteration links to the displayed list's first, so a walk
 * along next links from the new list's first covers both, oldest first in
 * each. */
struct VUbf {
    int32_t nvars;
    VUbfList fresh;            /* new */
    VUbfList shown;            /* displayed */
    VUbfList spare;            /* free */
};

QN_API VUbf *VUbfCreate(QN_DATAGROUP *dg);
QN_API void VUbfDestroy(VUbf *bf);
/* 1 when the buffer still fits the group (stored samples re-normalised
 * where a range or log flag changed); 0 when it does not, or for null. */
QN_API int32_t VUbfValidate(QN_DATAGROUP *dg, VUbf *bf);
/* Refits the buffer to the group (both capacities the slot count) and
 * releases every stored iteration to the free list. */
QN_API void VUbfReset(QN_DATAGROUP *dg, VUbf *bf);
/* Releases every stored iteration to the free list. */
QN_API void VUbfFlushData(VUbf *bf);
/* Takes the group's current values, one iteration per sample of its first
 * variable, through one access function and argument per variable (the
 * arrays may be null: no value). Returns the first iteration filled. */
QN_API VUbfIteration *VUbfGetUndispData(QN_DATAGROUP *dg, VUbf *bf, VIaccessFunction *fns, void **args);
/* Moves new iterations to the displayed list: mode 0 one slot a sample,
 * mode 1 by pages of step slots. 0 when flag is 2 (nothing done), else 1. */
QN_API int32_t VUbfShift(VUbf *bf, int32_t mode, int32_t step, int32_t flag);

/* ---- Reading; iterations stay valid until the next shift, reset, flush
 * or destroy ---- */
QN_API VUbfIteration *VUbfGetFirstIterData(VUbf *bf, int32_t sel);
QN_API VUbfIteration *VUbfGetNextIterData(VUbf *bf, int32_t sel, VUbfIteration *it);
/* The n-th iteration (from 1), null unless 1 <= n <= VUbfGetNumIters. */
QN_API VUbfIteration *VUbfGetIterData(VUbf *bf, int32_t sel, int32_t n);
QN_API int32_t VUbfGetNumIters(VUbf *bf, int32_t sel);
QN_API int32_t VUbfGetIterIndex(VUbf *bf, int32_t sel, VUbfIteration *it);
QN_API int32_t VUbfGetFirstIterCount(VUbf *bf, int32_t sel);
QN_API int32_t VUbfGetIterCount(VUbfIteration *it);

/* Element (i dimension-2 index, j dimension-1 index) of variable v (from
 * 0). Each returns 1 when the element exists; otherwise 0 and the "none"
 * value (-1, 0.0, null; nothing for the raw bytes). */
QN_API int32_t VUbfGetNormValue(VUbfIteration *it, int32_t v, int32_t i, int32_t j, int16_t *out);
QN_API int32_t VUbfGetDoubleValue(VUbfIteration *it, int32_t v, int32_t i, int32_t j, double *out);
QN_API int32_t VUbfGetTextValue(VUbfIteration *it, int32_t v, int32_t i, int32_t j, char **out);
/* Copies 1, 2, 4 or 8 bytes by type; for text the string pointer (out
 * holds at least 8 bytes). */
QN_API int32_t VUbfGetRawValue(VUbfIteration *it, int32_t v, int32_t i, int32_t j, void *out);

/* ---- Buffer queues ---- */

/* The first word of a queue; a history buffer's variable count is never
 * negative, so a queue stored in a group's buffer word is told apart. */
#define VI_BUFQ_TAG (-0x51bf)

typedef struct VIbufqEntry {
    int32_t type;
    int16_t dim2;
    int16_t dim1;
    uint16_t *norm;
    void *raw;
    void *base;
    uint8_t accmode;
} VIbufqEntry;

typedef struct VIbufqElem {
    struct VIbufqElem *prev;
    struct VIbufqElem *next;
    int32_t nvars;
    VIbufqEntry *entries;
} VIbufqElem;

typedef struct VIbufqList {
    VIbufqElem *first;
    VIbufqElem *last;
    int32_t count;
    int32_t capacity;
} VIbufqList;

/* A queue; it is found through the group's buffer word (VIdfd buffer). */
typedef struct VIbufq {
    int32_t tag;               /* VI_BUFQ_TAG */
    VIbufqList fresh;
    VIbufqList shown;
    VIbufqList spare;
} VIbufq;

QN_API VIbufq *VIbufqCreate(QN_DATAGROUP *dg);
QN_API void VIbufqDestroy(VIbufq *q);
/* Takes one element from the variables of the snapshot in saved into the
 * queue held in the group's buffer word; null when the group holds none. */
QN_API VIbufqElem *VIbufqGetUdispElem(QN_DATAGROUP *dg, struct SAVED_DATA *saved);
/* Returns the displayed count. */
QN_API int32_t VIbufqShift(VIbufq *q, int32_t mode, int32_t step);
QN_API VIbufqElem *VIbufqGetFirstIteration(VIbufq *q, int32_t mode, int32_t step);
QN_API VIbufqElem *VIbufqGetNextIteration(VIbufqElem *e);
QN_API int32_t VIbufqGetNormValue(VIbufqElem *e, int32_t v, int32_t i, int32_t j, int16_t *out);
QN_API int32_t VIbufqGetRawValue(VIbufqElem *e, int32_t v, int32_t i, int32_t j, void *out);

QN_END_DECLS

#endif
