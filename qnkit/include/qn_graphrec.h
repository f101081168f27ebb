/* The records of graphs: the data group, the variable descriptor and the
 * small records that hang off them (argument blocks, axis records and axis
 * descriptors, tick and tick-label descriptors, colours with a default,
 * font records, colour threshold tables, formatter argument lists and the
 * formatter descriptor, frames), with the create, clone and free
 * operations of the small records. The graph-object layer, the formatters
 * and the view-file bodies all work on these records. */
#ifndef QN_GRAPHREC_H
#define QN_GRAPHREC_H

#include "qn_types.h"

QN_BEGIN_DECLS

typedef struct QN_DATAGROUP QN_DATAGROUP;
typedef struct VDP VDP;
typedef struct VItd VItd;

/* Visitor of the variable descriptors an object uses: called with the
 * object that holds the descriptor; a non-zero result stops the walk and
 * is handed back. */
typedef int32_t (*VOvdpFn)(VOhandle ob, VDP *vdp, void *data);

/* Method table of a display formatter and the history buffer: defined by
 * their own families. */
typedef struct VDformatter VDformatter;
typedef struct VUbf VUbf;

/* Value-access function: element (i sample, j dimension-2 index, k
 * dimension-1 index) as a normalised value 0..32767, -1 for none; i = -1
 * the next element; i = -2 the address of a double holding the last
 * element read, in data units. The result is a pointer-sized word, since
 * it carries that address. */
typedef intptr_t (*VIaccessFunction)(void *block, int32_t i, int32_t j, int32_t k);

/* Tick-label function: with a value, writes the label text into out (at
 * least 512 bytes); with a null value, writes the label extent record. */
typedef int (*ticlabfcn)(void *args, double *value, char *out, VItd *td);

/* ---- Context flags (requested and effective context words) ---- */
#define V_CTX_OPAQUE 0x1u
#define V_CTX_CONTEXT 0x2u
#define V_CTX_LEGEND 0x4u
#define V_CTX_OUTLINE 0x8u
#define V_CTX_TTICS 0x10u
#define V_CTX_MINTTICS 0x20u
#define V_CTX_TTICLABELS 0x40u
#define V_CTX_D1TICS 0x80u
#define V_CTX_MIND1TICS 0x100u
#define V_CTX_D1TICLABELS 0x200u
#define V_CTX_D2TICS 0x400u
#define V_CTX_MIND2TICS 0x800u
#define V_CTX_D2TICLABELS 0x1000u
#define V_CTX_VTICS 0x2000u
#define V_CTX_MINVTICS 0x4000u
#define V_CTX_VTICLABELS 0x8000u
#define V_CTX_VALUEGRID 0x20000u
#define V_CTX_TIMEGRID 0x40000u
#define V_CTX_PITCHTICS 0x80000u
#define V_CTX_PITCHTICLABELS 0x100000u
#define V_CTX_ROLLTICS 0x200000u
#define V_CTX_ROLLTICLABELS 0x400000u
#define V_CTX_TITLE 0x800000u
#define V_CTX_TLABEL 0x1000000u
#define V_CTX_D1LABEL 0x2000000u
#define V_CTX_D2LABEL 0x4000000u
#define V_CTX_VLABEL 0x8000000u
/* The context of a new group. */
#define V_CTX_DEFAULT 0x0FF9000Fu

/* Check codes of live records. */
#define VI_DG_MAGIC 4321
#define VI_VD_MAGIC 1234
/* The check code of a list owner laid out like a data group. */
#define VI_VDOWNER_MAGIC 5432

/* A grid colour, in axis descriptors, that means "none: use the frame
 * colour". */
#define VI_NO_GRID_COLOR 0x7FFFFFFF

/* ---- Small records ---- */

/* Colour with a default: the owner's default colour applies while
 * useDefault is non-zero. */
typedef struct VItitle {
    int32_t color;       /* colour spec */
    int32_t useDefault;  /* 1 at creation */
} VItitle;

/* Font record: seven attribute words copied as given, and a name. */
typedef struct VItitlefont {
    int32_t word[7];
    char *name;          /* owned; null when empty */
} VItitlefont;

/* Tick descriptor of one axis: a flat record (cloning copies it whole). */
struct VItd {
    uint32_t flags;           /* bit 0 exponent fixed, bit 1 phase fixed, bit 2 laid out, bit 3 fallback */
    int32_t log;
    double low, high;         /* data range */
    double scaleLow, scaleHigh;
    int16_t pixelLength;      /* 100 */
    int16_t minTickGap, minLabelGap;
    double minTickSpacing, minLabelSpacing;
    int16_t decade;
    uint8_t minor, major, labelInterval, labelPhase;
    double tickStep, firstTick;
    double pixelsPerTick, firstOffset;
};

/* Tick-label descriptor. */
typedef struct VItld {
    VItd *td;            /* made by the layout */
    ticlabfcn fn;        /* null: the default numeric labels */
    void *args;          /* argument block (data address of a VIarg) */
    VItitle *color;      /* on default at creation */
    VItitlefont *font;
} VItld;

/* Axis descriptor (also a variable's value-axis and value-label one). */
typedef struct VIad {
    char *label;
    VItld *ticlabels;
    int32_t gridColor;   /* VI_NO_GRID_COLOR by default */
    int8_t gridType;     /* -1 unset */
    int8_t gridWidth;    /* -1 unset */
    VItitle *labelColor;
    VItitlefont *labelFont;
} VIad;

/* Axis record of a data group. */
typedef struct VIdax {
    VIad *time;          /* axis 't'; holds the group's grid settings */
    float timeStart;     /* 1.0 */
    float timeIncr;      /* 1.0 */
    VIad *d1;            /* axis '1' */
    VIad *d2;            /* axis '2' */
} VIdax;

/* One entry of a colour threshold table. */
typedef struct VIctt {
    int16_t threshold;   /* normalised 0..32767; the last entry's is 32767 */
    int32_t color;       /* colour spec */
} VIctt;

/* Formatter argument list: count pairs, names and values (owned texts),
 * stored name, value, name, value ... */
typedef struct VIdfarg {
    int32_t count;
    char *pairs[];
} VIdfarg;

/* Formatter descriptor: the binding of a display formatter to a group. */
typedef struct VIdfd {
    intptr_t formatter;        /* the bound builder's address, or 0 */
    VDformatter *methods;      /* the builder's static table, or null */
    void (*entry)(void);       /* the current entry */
    VIdfarg *args;
    void *data;                /* the formatter's private record */
    VUbf *buffer;              /* history buffer */
    uint32_t status;           /* bit 0 setup failed, bit 1 set up, bit 2 context drawn */
} VIdfd;

/* Frame around a viewport. */
typedef struct VIframe {
    double x1, y1, x2, y2;
    int32_t type;        /* 0 none, 1 box, 2 bevelled in, 3 bevelled out */
    int32_t width;
    int32_t color, light, dark;   /* -2 unset */
    uint8_t left, right, top, bottom;
    uint8_t shade;
} VIframe;

/* ---- The data group ---- */
struct QN_DATAGROUP {
    QN_DATAGROUP *next;
    void *previous;            /* a group, or the list head word */
    uint16_t magic;            /* VI_DG_MAGIC while alive */
    char *title;
    VIdax *axes;
    uint32_t context;          /* requested */
    uint32_t effective;        /* written by the layout */
    int32_t priorityCount;
    uint32_t *priority;
    int16_t varCount;
    VDP *first;
    float vp[4];               /* normalised viewport x1, y1, x2, y2 */
    int32_t bkColor;
    int32_t frColor;
    uint8_t device;
    int16_t slots;
    int16_t bufferNum;
    int16_t scroll;
    VIdfd *dfd;
    uint8_t legendOrientation;
    VItitle *titleColor;
    VItitle *dataBkColor;
    VItitlefont *titleFont;
    int32_t ylabelDirection;
    VIframe outerFrame;
    VIframe dataFrame;
    uint8_t bevel;
    VOhandle parent;
};

/* ---- The variable descriptor ---- */
struct VDP {
    VDP *next;
    void *previous;            /* a descriptor, the owning group, or the head word */
    uint16_t magic;            /* VI_VD_MAGIC while alive */
    int16_t refcount;
    void *base;
    int32_t dim1;
    int32_t dim2;
    int32_t samples;
    VIaccessFunction access;
    void *block;               /* data address of a VIarg */
    uint8_t type;              /* 1..9 */
    uint8_t flags;             /* bits 0-1 access mode, bit 4 logarithmic */
    uint8_t inGroup;
    double low, high;
    uint8_t lwidth;
    uint8_t ltype;
    uint8_t attr;
    uint8_t symbol;
    int16_t nctt;              /* 0: single colour */
    union {
        int32_t color;         /* nctt 0 */
        VIctt *ctt;            /* nctt >= 1 */
    };
    double *rawThresholds;
    char *name;
    VIad *valLabel;
    void *gorec;               /* the graph object's per-variable record */
    void *parent;
};

#define VI_VD_ACCMODE 0x03
#define VI_VD_LOG 0x10

/* ---- Argument blocks: callers hold the data address ---- */
QN_API void *VIargcreate(const void *data, uint32_t n);
QN_API uint32_t VIargsize(const void *arg);
QN_API void *VIargclone(const void *arg);
QN_API int32_t VIargfree(void *arg);

/* ---- Axis records and descriptors ---- */
QN_API VIdax *VIdaxcreate(void);
QN_API VIdax *VIdaxclone(const VIdax *dax);
QN_API void VIdaxfree(VIdax *dax);
QN_API VIad *VIadcreate(void);
QN_API VIad *VIadclone(const VIad *ad);
QN_API void VIadfree(VIad *ad);

/* ---- Colours with a default, font records ---- */
QN_API VItitle *VItitlecreate(void);
QN_API VItitle *VItitleclone(const VItitle *t);
QN_API void VItitlefree(VItitle *t);
QN_API VItitlefont *VItitlefontcreate(void);
QN_API void VItitlefontassign(VItitlefont *font, const VItitlefont *from);
QN_API VItitlefont *VItitlefontclone(const VItitlefont *font);
QN_API void VItitlefontfree(VItitlefont *font);

/* ---- Tick-label and tick descriptors ---- */
QN_API VItld *VItldcreate(void);
QN_API void VItldinit(VItld *tld, int32_t withColour);
QN_API VItld *VItldclone(const VItld *tld);
QN_API void VItldcleanup(VItld *tld);
QN_API void VItldfree(VItld *tld);
QN_API VItd *VItdcreate(double min, double max);
QN_API void VItdinit(VItd *td, double min, double max);
QN_API VItd *VItdclone(const VItd *td);
QN_API void VItdfree(VItd *td);

/* ---- Colour threshold tables and colour conversions ---- */
QN_API VIctt *VIcttclone(const VIctt *table, int32_t n);
QN_API void VIcttrgbtondx(VIctt *table, int32_t n, int32_t device);
QN_API void VIcttndxtorgb(VIctt *table, int32_t n, int32_t device);
QN_API void VIclrndxmake(int32_t device, int32_t spec, int32_t *index);
QN_API void VIclrrgbmake(int32_t device, const int32_t *indexSpec, int32_t *rgbSpec);
/* Re-maps a table made for low..high onto a..b; out is a new table the
 * caller frees with VUfree (null and 0 for an empty table). */
QN_API void VIcttscale(const VIctt *table, int32_t n, VIctt **out, int32_t *outN, double low,
                       double high, double a, double b);
QN_API void VIdefcolor(int32_t n, int32_t *r, int32_t *g, int32_t *b);

/* ---- Formatter argument lists; pairs are name, value, name, value ... ---- */
QN_API VIdfarg *VIdfargmake(char *const *pairs, int32_t n);
QN_API VIdfarg *VIdfargclone(const VIdfarg *list);
QN_API char **VIdfargget(VIdfarg *list, char ***pairs, int32_t *n);
QN_API void VIdfargfree(VIdfarg *list);
QN_API char *VIdfargfind(const VIdfarg *list, const char *pattern);
QN_API VIdfarg *VIdfargadd(VIdfarg *list, const char *name, const char *value);
QN_API VIdfarg *VIdfargdelete(VIdfarg *list, const char *pattern);

/* ---- Formatter descriptor ---- */
QN_API VIdfd *VIdfdcreate(void);
QN_API void VIdfdfree(VIdfd *dfd);

/* The erase and line-kill characters of text input: 8 and 21. */
QN_API void VIttyparams(int32_t *erase, int32_t *kill);

QN_END_DECLS

#endif
