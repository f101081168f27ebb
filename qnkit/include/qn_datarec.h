/* The records of a view's data side: the view, its data source list, data
 * sources and their variables, the function calls of function data sources
 * with their arguments and local data, the back references that bind
 * descriptors, arguments and rules to variables, and the function
 * descriptors that function data source sets provide. Every model record
 * holds a pointer-sized first word and its check code after it, so that
 * MGcheckf can tell any of them by reading that one place. */
#ifndef QN_DATAREC_H
#define QN_DATAREC_H

#include <stdio.h>
#include "qn_types.h"
#include "qn_registry.h"

QN_BEGIN_DECLS

typedef struct VIEW VIEW;
typedef struct DATASOURCELIST DATASOURCELIST;
typedef struct DATASOURCE DATASOURCE;
typedef struct DSVAR DSVAR;
typedef struct FCN FCN;
typedef struct ARG ARG;
typedef struct LOCDAT LOCDAT;
typedef struct GVC GVC;
typedef struct FcnParam FcnParam;
struct DRAWPORT;

/* ---- Check codes (the second word of every model record) ---- */
#define M_CHK_VIEW 111
#define M_CHK_DSL 222
#define M_CHK_DSRC 333
#define M_CHK_DSVAR 444
#define M_CHK_GVC 555
#define M_CHK_LOCDAT 666
#define M_CHK_ARG 777
#define M_CHK_FCN 888

/* ---- Data source types and formats ---- */
#define M_DS_PROCESS 1
#define M_DS_FILE 2
#define M_DS_CONSTANT 3
#define M_DS_FUNCTION 5
#define M_DS_MEMORY 6
#define M_DS_ASCII 2
#define M_DS_BINARY 3

/* Stream states of a data source. */
#define M_DS_EOD 0
#define M_DS_OPEN 1
#define M_DS_CLOSED 2

/* ---- Function types: a data source's calls 0..12, a variable's 14..24 ---- */
#define V_FDS_INIT 1
#define V_FDS_READ 2
#define V_FDS_TERM 3
#define V_FDS_DS_CREATE 4
#define V_FDS_DS_DESTROY 5
#define V_FDS_DS_SAVE 6
#define V_FDS_DS_RESTORE 7
#define V_FDS_WRITE 8
#define V_FDS_SELECT 15
#define V_FDS_DSV_CREATE 16
#define V_FDS_DSV_DESTROY 17
#define V_FDS_WRITE_SELECT 20
#define M_DS_NFCNS 13
#define M_DSV_FCN0 14
#define M_DSV_NFCNS 11

/* Value types of arguments and typed values: 1..8 the element types, 9
 * text, 10 a data source variable (arguments only). */
#define V_T_TYPE 9
#define V_T_DSVAR 10

/* Kinds of a back reference. */
#define M_GVC_VD 0
#define M_GVC_ARG 1
#define M_GVC_OBJECT 2

/* Kinds of an argument (and of a local datum's value). */
#define M_ARG_DSVAR 0
#define M_ARG_NUMBER 1
#define M_ARG_INTEGER 2
#define M_ARG_TEXT 3
#define M_ARG_LOCDAT 4

/* Parameter types of a function descriptor. */
#define M_PARAM_INTEGER 0
#define M_PARAM_NUMBER 1
#define M_PARAM_TEXT 2
#define M_PARAM_DSVAR 3

/* Releases the private data of a function data source or variable. */
typedef void (*MauxRelease)(void *data);

/* One parameter of a function descriptor; a null name ends the list. */
struct FcnParam {
    const char *name;
    uint32_t type;          /* M_PARAM_* */
    int32_t idefault;
    intptr_t reserved1;
    double ddefault;
    const char *tdefault;
    intptr_t reserved2;
};

/* One function of a function data source set. The function is called as
 * function(source, variable, argc, argv, clientData) when the call style
 * is nonzero, else positionally with the described arguments followed by
 * the extra-argument list; it answers an int, 0 for failure. */
struct FcnDesc {
    uint32_t type;          /* V_FDS_* */
    void *function;
    const char *name;       /* display name within the set */
    intptr_t clientData;
    uint32_t callStyle;
    uint32_t reserved;
    FcnParam params[10];
};

/* An entry of the extra-argument list handed to a function; the list ends
 * with an entry of type 0. */
typedef struct MfcnExtraArg {
    uint32_t type;          /* 10 DSVAR, 8 double, 5 integer, 9 text */
    uint32_t pad;
    union {
        DSVAR *dsvar;
        double number;
        intptr_t integer;
        char *text;
    } value;
} MfcnExtraArg;

struct VIEW {
    VOhandle drawing;       /* DRAWING, one reference held */
    uint32_t pad;           /* keeps the check code in the second word */
    int32_t check;          /* 111 */
    DATASOURCELIST *dsl;
    int32_t iterations;
    int32_t delay;
    int32_t gridSpacing;
    int32_t minorTicks;
    int32_t middleTicks;
    int32_t majorTicks;
    char *comment;
    VOhandle dynamics;      /* deque of the objects with dynamics */
    int32_t dynamicsVersion;
    intptr_t parent;
    struct DRAWPORT *drawport;
    VOhandle subdrawing;
    uint8_t shared;
    int32_t refcount;
    uint8_t destroyRequested;
    int32_t version;        /* internal version of the file it came from */
};

struct DATASOURCELIST {
    DATASOURCE *first;
    int32_t check;          /* 222 */
    int32_t refcount;
    VIEW *view;
};

struct DATASOURCE {
    DATASOURCE *next;
    int32_t check;          /* 333 */
    uint8_t type;           /* M_DS_* */
    uint8_t format;         /* M_DS_ASCII or M_DS_BINARY */
    char *name;
    FILE *stream;           /* while the state is open */
    char iterSep;
    char varSep;
    char elemSep;
    uint8_t state;          /* M_DS_OPEN, M_DS_CLOSED, M_DS_EOD */
    DSVAR *vars;
    DATASOURCELIST *list;
    FCN *fcns[M_DS_NFCNS];
    LOCDAT *locdat;
    uint8_t defaultFcns;
    uint8_t defaultName;
    char *fdsName;
    void *aux;
    MauxRelease auxRelease;
    /* The last variable of vars, kept so that appending needs no walk; it
     * counts only while vars and the library's count of chain changes are
     * what they were when it was kept (data_internal.h). */
    DSVAR *lastVar;
    DSVAR *lastVarHead;
    uint64_t lastVarStamp;
};

struct DSVAR {
    void *buffer;           /* bufferBytes bytes and one more zero byte */
    int32_t check;          /* 444 */
    uint32_t noticeSlot;    /* the dynamics' place of this variable's dependents, 1 up, 0 none;
                               a hint, checked before use (beside the check code, which
                               every store reads) */
    DSVAR *next;
    char *format;
    float initval;
    int32_t columns;
    int32_t rows;
    int32_t bufferCount;
    int32_t bufferBytes;
    char *name;
    GVC *refs;
    DATASOURCE *dsrc;
    char delimiter;
    uint8_t mark;
    FCN *fcns[M_DSV_NFCNS];  /* types 14..24 */
    void *aux;
    MauxRelease auxRelease;
    int32_t global;         /* 1 not global, 2 global */
};

struct FCN {
    char *name;
    int32_t check;          /* 888 */
    FcnDesc *desc;
    DATASOURCE *owner;
    void *function;
    ARG *args;
};

struct ARG {
    ARG *next;
    int32_t check;          /* 777 */
    char *name;
    FcnParam *param;        /* null for an extra argument */
    FCN *owner;
    uint8_t kind;           /* M_ARG_* */
    DSVAR *dsvar;
    double number;
    char *text;
    int32_t integer;
    LOCDAT *locdat;
};

struct LOCDAT {
    LOCDAT *next;
    int32_t check;          /* 666 */
    char *name;
    GVC *links;
    uint8_t kind;
    double number;
    int32_t integer;
    char *text;
};

struct GVC {
    GVC *next;
    int32_t check;          /* 555 */
    uint8_t kind;           /* M_GVC_* */
    intptr_t referent;      /* VDP*, ARG* or an object handle */
};

QN_END_DECLS

#endif
