/* The object model's core: handles and their type codes, the record header
 * that begins every pooled object, the object-type interface (21 operation
 * tables indexed by type code), the generic VOob operations that dispatch
 * through it, the display environment, the attribute record and the box
 * utilities. Deques, slots, transforms, colours and the object stream have
 * headers of their own (qn_deque.h, qn_slot.h, qn_transform.h, qn_color.h,
 * qn_stream.h). */
#ifndef QN_OBJECTS_H
#define QN_OBJECTS_H

#include "qn_types.h"

QN_BEGIN_DECLS

/* Type codes of the built-in object types. Codes 6, 14, 35 and 39..41 are
 * free for types that an application installs with VOfcntbleSet. */
enum {
    VO_ARC = 1, VO_PIXMAP = 2, VO_CIRCLE = 3, VO_INDEX_COLOR = 4, VO_IMAGE = 5,
    VO_DEQUE = 7, VO_GRAPH = 8, VO_DRAWING = 9, VO_HEAP_POOL = 10, VO_LINE = 11,
    VO_LOCATION = 12, VO_ICON = 13, VO_POINT = 15, VO_POLYGON = 16,
    VO_RECTANGLE = 17, VO_RGB_COLOR = 18, VO_SCREEN = 19, VO_STREAM = 20,
    VO_SUBDRAWING = 21, VO_TEXT = 22, VO_THRESHOLD = 23, VO_VARDESC = 24,
    VO_VIEWPORT = 25, VO_TRANSFORM = 26, VO_INPUT = 27, VO_TECHNIQUE = 28,
    VO_VTEXT = 29, VO_EDGE = 30, VO_NODE = 31, VO_ELLIPSE = 32,
    VO_SLOTKEY = 33, VO_SLOTTABLE = 34, VO_RULE = 36, VO_DYNAMIC = 37,
    VO_COLOR_REF = 38, VO_SFTEXT = 42, VO_FILLEFFECT = 43,
    VO_MAX_TYPE = 43,       /* codes above this are no object */
    VO_TABLE_SIZE = 44,     /* entries per operation table (index 0 unused) */
    VO_OPERATIONS = 21      /* operation tables */
};

/* Flag bits of the header's flags byte. */
enum {
    VO_FLAG_CURRENT = 0x80,     /* record of the current release */
    VO_FLAG_HAS_SLOTS = 0x40    /* set only while a Save writes the reference */
};

/* The fields that begin every pool record. */
typedef struct VOheader {
    uint8_t type;       /* type code 1..43; 0 in a freed record */
    uint8_t flags;      /* flag bits or a subtype letter, by type */
    uint16_t typeField; /* left to the type */
    int32_t refCount;   /* holders; the pool's free-list link once freed */
} VOheader;

/* The evaluation context handed down an evaluation pass. A box is four
 * doubles x0, y0, x1, y1; an obscuring list is a null-terminated array of
 * box pointers. */
typedef struct VOevalCtx {
    VOhandle transform;     /* drawing to screen coordinates */
    double *clip;           /* the screen area that may be drawn, or null */
    intptr_t reserved;      /* always 0 */
    double **obscure;       /* boxes that must not be covered, or null */
    VOhandle viewport;      /* the viewport being evaluated */
    uint32_t flags;         /* 1 sub-drawing members, 2 pre-8.0 colour
                               dynamics, 4 update invisible dynamics,
                               8 change test */
} VOevalCtx;

typedef struct VOattr VOattr;

/* A function of any form, as held by VOfcntbleSet's array and passed as
 * the replacement eval operation; cast to the slot's form before a call. */
typedef void (*VOgenericFn)(void);

/* Callback of the traverse operation: non-zero stops the walk. */
typedef int32_t (*VOtraverseFn)(VOhandle component, intptr_t arg);

/* Forms of the 21 operations, in slot order. */
typedef void (*VOdereferenceOp)(VOhandle ob);
typedef void (*VOdestroyOp)(VOhandle ob);
typedef VOhandle (*VOreferenceOp)(VOhandle ob);
typedef int32_t (*VOrefcountOp)(VOhandle ob);
typedef VOhandle (*VOcloneOp)(VOhandle ob);
typedef int32_t (*VOvalidOp)(VOhandle ob);
typedef VOhandle (*VOretrieveOp)(VOhandle stream);
typedef int32_t (*VOsaveOp)(VOhandle ob, VOhandle stream);
typedef int32_t (*VOtestOp)(VOhandle ob, VOtraverseFn fn, intptr_t arg);
typedef int32_t (*VOAtGetOp)(VOhandle ob, VOattr *attr);
typedef int32_t (*VOAtSetOp)(VOhandle ob, const VOattr *attr);
typedef VOhandle (*VOPtGetOp)(VOhandle ob, int32_t n);
typedef void (*VOPtSetOp)(VOhandle ob, int32_t n, VOhandle point);
typedef void (*VOBoxOp)(VOhandle ob, double *box, double *box2);
typedef int32_t (*VOXfBoxOp)(VOhandle ob, VOhandle xf, double *box);
typedef int32_t (*VOXformBoxOp)(VOhandle ob, VOhandle xf, double *box);
typedef int32_t (*VOintersectOp)(VOhandle ob, VOhandle xf, const double *rect);
/* fn is the replacement eval operation (a VOevalOp passed as VOgenericFn)
 * or null; the result's low byte is the signed 8-bit result. */
typedef int32_t (*VOevalOp)(VOhandle ob, int32_t mode, VOevalCtx *ctx, VOgenericFn fn);
typedef VOhandle (*VOGetSlotTableOp)(VOhandle ob);
typedef int32_t (*VOSetSlotTableOp)(VOhandle ob, VOhandle st);
typedef VOhandle (*VODspEnvOp)(VOhandle ob, const VOhandle *env);

/* The object-type interface: one table per operation, indexed by type. */
QN_API extern VOdereferenceOp VO__dereference[VO_TABLE_SIZE];
QN_API extern VOdestroyOp VO__destroy[VO_TABLE_SIZE];
QN_API extern VOreferenceOp VO__reference[VO_TABLE_SIZE];
QN_API extern VOrefcountOp VO__refcount[VO_TABLE_SIZE];
QN_API extern VOcloneOp VO__clone[VO_TABLE_SIZE];
QN_API extern VOvalidOp VO__valid[VO_TABLE_SIZE];
QN_API extern VOretrieveOp VO__retrieve[VO_TABLE_SIZE];
QN_API extern VOsaveOp VO__save[VO_TABLE_SIZE];
QN_API extern VOtestOp VO__test[VO_TABLE_SIZE];
QN_API extern VOAtGetOp VO__AtGet[VO_TABLE_SIZE];
QN_API extern VOAtSetOp VO__AtSet[VO_TABLE_SIZE];
QN_API extern VOPtGetOp VO__PtGet[VO_TABLE_SIZE];
QN_API extern VOPtSetOp VO__PtSet[VO_TABLE_SIZE];
QN_API extern VOBoxOp VO__Box[VO_TABLE_SIZE];
QN_API extern VOXfBoxOp VO__XfBox[VO_TABLE_SIZE];
QN_API extern VOXformBoxOp VO__XformBox[VO_TABLE_SIZE];
QN_API extern VOintersectOp VO__intersect[VO_TABLE_SIZE];
QN_API extern VOevalOp VO__eval[VO_TABLE_SIZE];
QN_API extern VOGetSlotTableOp VO__GetSlotTable[VO_TABLE_SIZE];
QN_API extern VOSetSlotTableOp VO__SetSlotTable[VO_TABLE_SIZE];
QN_API extern VODspEnvOp VO__DspEnv[VO_TABLE_SIZE];

/* Installs the 21 operations of a type code (positions 10/11, 12/13 and
 * 19/20 hold AtSet/AtGet, PtSet/PtGet and SetSlotTable/GetSlotTable).
 * Returns type, or -1 for a code outside 0..43 (nothing changed). */
QN_API int32_t VOfcntbleSet(int32_t type, const VOgenericFn *fns);
/* Empties the 21 entries of a type code; returns type, or -1 for a code
 * outside 0..43. */
QN_API int32_t VOfcntblClear(int32_t type);

/* Generic operations. */
QN_API int32_t VOobType(VOhandle ob);
QN_API VOhandle VOobReference(VOhandle ob);
QN_API void VOobDereference(VOhandle ob);
QN_API int32_t VOobRefCount(VOhandle ob);
QN_API void VOobDestroy(VOhandle ob);
QN_API int32_t VOobValid(VOhandle ob);
QN_API VOhandle VOobClone(VOhandle ob);
QN_API int32_t VOobTraverse(VOhandle ob, VOtraverseFn fn, intptr_t arg);
QN_API int32_t VOobIntersect(VOhandle ob, VOhandle xf, const double *rect);
QN_API VOhandle VOobDspEnv(VOhandle ob, const VOhandle *env);
QN_API int32_t VOobGetSlotTable(VOhandle ob, VOhandle *st);
QN_API int32_t VOobSetSlotTable(VOhandle ob, VOhandle st);
QN_API void VOobAtGet(VOhandle ob, VOattr *attr);
QN_API int32_t VOobAtSet(VOhandle ob, const VOattr *attr);
QN_API VOhandle VOobPtGet(VOhandle ob, int32_t n);
QN_API void VOobPtSet(VOhandle ob, int32_t n, VOhandle point);
QN_API void VOobBox(VOhandle ob, double *box, double *box2);
QN_API int32_t VOobXfBox(VOhandle ob, VOhandle xf, double *box);
QN_API int32_t VOobXformBox(VOhandle ob, VOhandle xf, double *box);
QN_API int32_t VOobXformBoxPadded(VOhandle ob, VOhandle xf, double *box, double pad);
QN_API int32_t VOobEval(VOhandle ob, int32_t mode, VOevalCtx *ctx, VOgenericFn fn);
QN_API int32_t VOobDraw(VOhandle ob, VOevalCtx *ctx);
QN_API int32_t VOobRedraw(VOhandle ob, VOevalCtx *ctx);
QN_API int32_t VOobErase(VOhandle ob, VOevalCtx *ctx);
QN_API int32_t VOobSave(VOhandle ob, VOhandle stream);
QN_API VOhandle VOobRetrieve(VOhandle stream);
QN_API VOhandle VOobDataGet(VOhandle ob);
QN_API VOhandle VOobLastGet(VOhandle ob);
QN_API int32_t VOobTypeGet(VOhandle ob);

/* Display environment: a pooled record caching an object's screen box. */
QN_API VOhandle VOobClearDspEnv(VOhandle ob);
QN_API double *VOobGetBoxDspEnv(VOhandle ob);
QN_API VOhandle VOobSetBoxDspEnv(const double *box, VOhandle env);

/* The attribute record. Unset values: -2 for colours, integers and the
 * fill effect, 254 for bytes, 65534 for the fill amount, -99999.0 for the
 * floats, 0 for pointers. */
struct VOattr {
    VOhandle foreground;
    VOhandle background;
    uint8_t lineWidth;
    uint8_t lineType;
    uint8_t fillStatus;
    uint8_t textDirection;
    uint8_t textPosition;
    uint8_t font;
    uint8_t textSize;
    uint8_t arcDirection;
    uint8_t curveType;
    const char *vectorFont;     /* not owned by the record */
    float textWidth;
    float textHeight;
    float textAngle;
    float textSlant;
    float charSpacing;
    float lineSpacing;
    int32_t scalableFont;
    int32_t fontWeight;
    int32_t fontSize;
    int32_t justification;
    const char *label;
    void *data;
    uint8_t edgeDirection;
    uint8_t propFillDirection;
    uint16_t propFillAmount;
    VOhandle fillEffect;
};

#define VO_UNSET_COLOR ((VOhandle)-2)
#define VO_KEEP_COLOR ((VOhandle)-13)
#define VO_NO_COLOR ((VOhandle)-1)
#define VO_UNSET_BYTE 254
#define VO_UNSET_AMOUNT 65534
#define VO_UNSET_FLOAT (-99999.0f)

/* A point of two floats. */
typedef struct VUfloat_pt {
    float x;
    float y;
} VUfloat_pt;

QN_API void VOuAtInit(VOattr *attr);
QN_API VOattr *VOuAtDefault(const VOattr *attr);
QN_API VOattr *VOuAttr(int32_t code, ...);
QN_API VOattr *VUattrCreate(void);
QN_API void VUattrDelete(VOattr *attr);
QN_API void VUattrPutFields(VOattr *attr, const VOhandle *fore, const VOhandle *back,
    const uint8_t *lineWidth, const uint8_t *lineType, const uint8_t *fillStatus,
    const uint8_t *textDirection, const uint8_t *textPosition, const uint8_t *font,
    const uint8_t *textSize, const uint8_t *arcDirection, const uint8_t *curveType,
    const char *vectorFont, const float *textWidth, const float *textHeight,
    const float *textAngle, const float *textSlant, const float *charSpacing,
    const float *lineSpacing, const char *label, void *data,
    const uint8_t *edgeDirection, const uint8_t *propFillDirection,
    const uint16_t *propFillAmount);
QN_API void VUattrGetFields(const VOattr *attr, VOhandle *fore, VOhandle *back,
    uint8_t *lineWidth, uint8_t *lineType, uint8_t *fillStatus,
    uint8_t *textDirection, uint8_t *textPosition, uint8_t *font,
    uint8_t *textSize, uint8_t *arcDirection, uint8_t *curveType,
    const char **vectorFont, float *textWidth, float *textHeight,
    float *textAngle, float *textSlant, float *charSpacing,
    float *lineSpacing, const char **label, void **data,
    uint8_t *edgeDirection, uint8_t *propFillDirection,
    uint16_t *propFillAmount);
QN_API VUfloat_pt *VUfloat_ptCreate(void);
QN_API void VUfloat_ptDelete(VUfloat_pt *pt);
QN_API void VUfloat_ptPutFields(VUfloat_pt *pt, double x, double y);
QN_API void VUfloat_ptGetFields(const VUfloat_pt *pt, float *x, float *y);

/* Box utilities. A box is double[4]: x0, y0, x1, y1, corners inclusive. */
QN_API void VOuVpEmpty(double *box);
QN_API void VOuVpSort(double *box);
QN_API void VOuVpPtsGet(const double *points, int32_t count, double *box);
QN_API void VOuVpUnion(double *acc, const double *box);
QN_API int32_t VOuVpIntersect(const double *a, const double *b, double *out);
QN_API int32_t VOuVpVisible(double *box, const double *clip, double **list);
QN_API int32_t VOuVpObscured(const double *box, double **list);
QN_API void VOuVpBound(const double *box, VOhandle xf, double *out);
QN_API void VOuVpObGet(VOhandle ob, VOhandle xf, double *out);
QN_API VOhandle VOuXfDrFit(const double *box, int32_t inside);
QN_API VOhandle VOuXfStretchCreate(const double *from, const double *to);
QN_API int32_t VOuXfDoesFlip(VOhandle xf);
QN_API VOhandle VOuTxConvert(VOhandle ob, VOhandle drawing);

/* Services of the subsystems built on this core, reached through these
 * seams. Each is null until its subsystem installs it; with a null seam
 * the core behaves as if the service had nothing to say (no dynamics, no
 * threshold tables, every object visible, no current screen ...). */
typedef struct VOservices {
    /* dynamics of the display runtime */
    VOhandle (*dyGet)(VOhandle ob);
    int32_t (*dyEvaluating)(VOhandle dynamic, VOhandle ob);
    int32_t (*dyEval)(VOhandle dynamic, VOhandle ob, int32_t mode, VOevalCtx *ctx, VOgenericFn fn);
    VOhandle (*dyAttachObject)(VOhandle dynamic, VOhandle ob);
    void (*dyDetachObject)(VOhandle dynamic, VOhandle ob);
    VOhandle (*dyClone)(VOhandle dynamic);
    /* threshold tables */
    VOhandle (*ttDataGet)(VOhandle table);
    VOhandle (*ttLastGet)(VOhandle table);
    int32_t (*ttTypeGet)(VOhandle table);
    /* variable-descriptor objects and sub-drawings of the data model */
    VOhandle (*vdDvGet)(VOhandle vd);
    int32_t (*vdChanged)(VOhandle vd);
    int32_t (*sdGetDynamicFlag)(VOhandle sd);
    /* drawings, object utilities, drawing primitives and screens */
    VOhandle (*drForecolor)(VOhandle drawing, VOhandle color);
    VOhandle (*drBackcolor)(VOhandle drawing, VOhandle color);
    int32_t (*drObReplace)(VOhandle drawing, VOhandle old, VOhandle replacement);
    int32_t (*uHasColorDynamics)(VOhandle ob);
    int32_t (*uIsVisible)(VOhandle ob);
    int32_t (*gIsVisible)(const double *box, const double *clip, double **list,
                          uint8_t *inside, uint8_t *overlapped);
    VOhandle (*scCurrent)(void);
    /* text types of the graphical object types */
    VOhandle (*txCreate)(const char *text, VOhandle point, const VOattr *attr);
    VOhandle (*vtCreate)(const char *text, VOhandle point, const VOattr *attr);
    const char *(*txGetString)(VOhandle text);
    const char *(*vtGetString)(VOhandle vtext);
    /* point objects and fill effects of the graphical object types */
    VOhandle (*ptCreate)(int32_t space, double x, double y, VOhandle reference);
    void (*ptXfGet)(VOhandle point, VOhandle xf, double *pair);
    int32_t (*feDriver)(const VOattr *attr, intptr_t argument);
    /* sub-drawings of the data model */
    int32_t (*sdValid)(VOhandle ob);
    VOhandle (*sdDrGet)(VOhandle sd);
    int32_t (*sdEvalObject)(VOhandle sd, VOhandle ob, int32_t mode, VOevalCtx *ctx,
                            VOgenericFn fn, VOhandle *path);
    /* the display runtime: dynamic-damage repair, the run type, the
     * multiple-parent warning switch and a screen's location object */
    void (*dyRepairObjects)(VOhandle viewport);
    void (*setRunType)(int32_t runType);
    int32_t (*warnMultiParent)(void);
    VOhandle (*loCreate)(void);
    VOhandle (*loReference)(VOhandle location);
    void (*loDereference)(VOhandle location);
    void (*loSetScreen)(VOhandle location, VOhandle screen);
    void (*loSetup)(VOhandle location, int32_t key, double x, double y, VOhandle viewport);
    void (*loWinEventSetup)(VOhandle location, const void *event, VOhandle viewport);
    double *(*loScpGet)(VOhandle location);
    int32_t (*loKey)(VOhandle location);
    /* blinking: a drawport's view and a view's drawing (display runtime,
     * data model); drawports and views are opaque pointers */
    intptr_t (*dpGetView)(void *drawport);
    VOhandle (*viGetDrawing)(intptr_t view);
    /* object utilities: the run type (null: 3), visibility masks, dynamics */
    int32_t (*runType)(void);
    int32_t (*dyGetVisMask)(VOhandle ob, int32_t *mask);
    void (*dyDelete)(VOhandle ob);
    int32_t (*dySet)(VOhandle ob, VOhandle dynamic);
    VOhandle (*dyCreate)(void);
    int32_t (*dyAttachData)(VOhandle dynamic, int32_t kind, VOhandle source, const double *min,
                            const double *max, VOhandle referencePoint, VOhandle *path);
    int32_t (*forEachSubobject)(VOhandle ob, VOtraverseFn fn, intptr_t arg);
    /* variable-descriptor objects and their descriptors */
    int32_t (*vdValid)(VOhandle ob);
    int32_t (*vdType)(VOhandle ob);
    VOhandle (*vdSvGet)(VOhandle ob);
    intptr_t (*vdGetVdp)(VOhandle ob);
    /* a new object of the kind reading what the descriptor reads */
    VOhandle (*vdCreateLike)(intptr_t vdp, int32_t kind, intptr_t argument);
    void (*vdDrange)(intptr_t vdp, double *low, double *high);
    void (*vdSetDrange)(intptr_t vdp, double low, double high);
    /* count and table of {int16 threshold, 4-byte colour handle} entries */
    void (*vdCtt)(intptr_t vdp, int32_t *count, const void **table);
    /* threshold tables */
    VOhandle (*ttDatCreate)(VOhandle vd, int32_t type, VOhandle dflt);
    int32_t (*ttAddThresh)(VOhandle table, double key, VOhandle datum);
    int32_t (*ttGetThresh)(VOhandle table, int32_t n, double *key, VOhandle *datum);
    VOhandle (*ttVd)(VOhandle table);
    /* input objects and graph data groups */
    void (*inPutVarList)(VOhandle input, intptr_t *list, int32_t count);
    intptr_t (*dgGetDgp)(VOhandle graph);
    intptr_t (*dgDfBuffer)(intptr_t dataGroup);
    void (*bfReset)(intptr_t dataGroup, intptr_t buffer);
    /* points, lines and polygons of the graphical object types */
    void (*ptMoveFloat)(VOhandle point, int32_t mode, double x, double y);
    void (*ptGet)(VOhandle point, double *drawing, double *pixel);
    VOhandle (*lnCreate)(VOhandle p1, VOhandle p2, const VOattr *attr);
    VOhandle (*pyCreate)(VOhandle p1, VOhandle p2, const VOattr *attr);
    int32_t (*pyPtAdd)(VOhandle polygon, int32_t i, VOhandle point);
    /* view files: load, drawing, release; the sub-drawing view pool */
    intptr_t (*maRestore)(const char *name);
    VOhandle (*mgViewDraw)(intptr_t view);
    void (*mrView)(intptr_t view);
    void (*sdPoolReset)(void);
} VOservices;

QN_API extern VOservices VO_services;

QN_END_DECLS

#endif
