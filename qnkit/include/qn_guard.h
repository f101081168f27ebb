/* The graph-type guard and the display-data snapshot that every formatter's
 * setup runs on its expanded copy of the group: the limits record of a
 * graph type and the guard that makes a group fit it, the common head of
 * every formatter's private record (SAVED_DATA) with the data-group and
 * per-variable digests it holds, and the limits of every graph type. */
#ifndef QN_GUARD_H
#define QN_GUARD_H

#include "qn_graphrec.h"

QN_BEGIN_DECLS

/* Flags of a limits record. */
#define VD_LIM_SAMEDIMS 0x1u   /* all variables of equal dimensions and sample count */
#define VD_LIM_ONESLOT 0x2u    /* one time slot only */

/* Limits of a graph type; the name is the routine of the guard's messages
 * (a formatter serving several types points it at the current one). */
typedef struct VDlimits {
    const char *name;
    int16_t maxDim1;           /* 1: scalar along it; 32767: no practical limit */
    int16_t maxDim2;
    int16_t maxVars;
    uint32_t flags;
} VDlimits;

/* Data-group digest. */
typedef struct VXddg {
    int16_t nvars;
    float vp[4];               /* normalised viewport x1, y1, x2, y2 */
    int32_t bkColor;
    int32_t dataBkColor;       /* the background colour when the record is on default */
    int16_t slots;
    float timeStart;           /* 1.0 without an axis record */
    float timeIncr;
} VXddg;

/* Per-variable digest. */
typedef struct VXdvd {
    int32_t dim1, dim2, samples;
    VIaccessFunction access;
    void *block;               /* owned copy of the access block, or null */
    uint8_t lwidth;
    uint8_t ltype;
    uint8_t attr;              /* copied unread */
    uint8_t symbol;
    int16_t nctt;
    union {
        int32_t color;         /* nctt 0 */
        VIctt *ctt;            /* nctt >= 1: owned copy */
    };
    double *rawThresholds;     /* shared with the descriptor */
    float low, high;
} VXdvd;

/* Common head of every formatter's private record; the formatter's own
 * fields follow it. */
typedef struct SAVED_DATA {
    uint8_t firstPass;         /* 1 while the time slots fill for the first time */
    uint8_t opaque;
    int32_t iterCount;         /* sequence count of the latest iteration drawn */
    int32_t devnum;            /* physical device, -1 when not open */
    double dataBox[4];         /* x1, y1, x2, y2 in screen coordinates */
    double slotSize[2];        /* width, height */
    VXddg *ddg;                /* owned */
    VXdvd *dvd;                /* owned, ddg->nvars entries */
    QN_DATAGROUP *dg;          /* the expanded group, stored by the formatter */
} SAVED_DATA;

/* 1 when the (expanded) group can be shown, after the repairs the limits
 * call for; 0 when refused (unequal dimensions where they must agree).
 * The group and its descriptors are changed in place. */
QN_API int32_t VXguard(QN_DATAGROUP *dg, const VDlimits *limits);
/* Fills the head of record from the group, all but the expanded group.
 * 1, or 0 for a null argument. */
QN_API int32_t VXssdextract(QN_DATAGROUP *dg, SAVED_DATA *record);
/* Frees the two digests and clears both fields. */
QN_API void VXssdsweep(SAVED_DATA *record);
QN_API VXddg *VXddgmake(QN_DATAGROUP *dg);
/* Frees the digest (null allowed); returns null. */
QN_API VXddg *VXddgfree(VXddg *digest);
/* One digest per variable; null for a null group or one without variables. */
QN_API VXdvd *VXdvdmake(QN_DATAGROUP *dg);
/* Frees count entries' copies and the array; returns null. */
QN_API VXdvd *VXdvdfree(VXdvd *array, int32_t count);

/* The limits of the graph type whose formatter word is name ("VDbar",
 * "VDspectro", ...); the record's name is that word. Null for a word of no
 * graph type with limits. Formatters copy it into their own record. */
QN_API const VDlimits *VXlimitsfind(const char *name);

QN_END_DECLS

#endif
