/* The stand-alone axis (VUax): tick marks, tick labels and grid lines for
 * a range of values along a straight line from a start point in one of
 * four directions, configured by (V_AX_* flag, value) lists. Applications,
 * the tick-label descriptors' VXtlddraw, the context layout and the
 * display formatters draw axes through it. */
#ifndef QN_AXIS_H
#define QN_AXIS_H

#include "qn_graphrec.h"

QN_BEGIN_DECLS

/* Attribute flags. Values passed to VUaxSet: int for the int flags, double
 * for the double ones, pointers as pointers; V_AX_RANGE takes two doubles,
 * V_AX_LABEL_FCN a function and a VIarg block (copied), V_AX_LABEL_FCN_RAW
 * a function, a pointer to bytes and an int size. VUaxGet takes one out
 * pointer (V_AX_FORMAT_LABEL: a double value, then a text of at least 512
 * bytes). */
enum {
    V_AX_COLOR = 1,              /* int; after setup too */
    V_AX_DIRECTION = 2,          /* int 1 +x, 2 +y, 3 -x, 4 -y */
    V_AX_LOG = 3,                /* int */
    V_AX_LENGTH = 4,             /* int pixels; after (sets the axis up again) */
    V_AX_START_VALUE = 5,        /* double; after */
    V_AX_ORIGIN = 6,             /* const double[2]; after */
    V_AX_GRID = 7,               /* int; after */
    V_AX_TICLABELS = 8,          /* int; after */
    V_AX_TICS = 9,               /* int; after */
    V_AX_RANGE = 10,             /* double, double */
    V_AX_GRID_COLOR = 11,        /* int; after */
    V_AX_FLAG12 = 12,            /* int: no grid lines at both ends; after */
    V_AX_GRID_LENGTH = 13,       /* int; after */
    V_AX_GRID_LINETYPE = 14,     /* int */
    V_AX_GRID_SIDE = 15,         /* int */
    V_AX_FLAG16 = 16,            /* int: label offset */
    V_AX_LABEL_FCN = 17,         /* ticlabfcn, VIarg data */
    V_AX_LABEL_SIDE = 18,        /* int */
    V_AX_LABEL_CHSIZE = 19,      /* int */
    V_AX_MIN_LABEL_GAP = 20,     /* double */
    V_AX_MIN_LABEL_SPACING = 21, /* double */
    V_AX_MIN_TIC_GAP = 22,       /* double */
    V_AX_MIN_TIC_SPACING = 23,   /* double */
    V_AX_FLAG24 = 24,            /* int: tick-mark length */
    V_AX_TIC_SIDE = 25,          /* int */
    V_AX_BOUNDS = 26,            /* get: double[4] */
    V_AX_FIRST_TIC = 27,         /* get: double */
    V_AX_FIRST_TIC_POINT = 28,   /* get: double[2] */
    V_AX_LABEL_PIXELS = 29,      /* get: double */
    V_AX_LABEL_STEP = 30,        /* get: double */
    V_AX_TIC_PIXELS = 31,        /* get: double */
    V_AX_TIC_STEP = 32,          /* get: double */
    V_AX_LABEL_INTERVAL = 33,    /* get: int32_t */
    V_AX_FIXED_EXPONENT = 34,    /* int */
    V_AX_MINOR_TICS = 35,        /* int; after */
    V_AX_EXPONENT = 36,          /* get: int32_t */
    V_AX_END_VALUE = 37,         /* double */
    V_AX_TICLABEL_EXTENT = 38,   /* get: double[2] */
    V_AX_LABEL_WIDTH = 39,       /* get: int32_t */
    V_AX_FORMAT_LABEL = 40,      /* get: double, char[512] */
    V_AX_LABEL_FCN_RAW = 41,     /* set: ticlabfcn, bytes, int size; get: int32_t label phase */
    V_AX_FLAG42 = 42,            /* int: no grid line at the start; after */
    V_AX_FIRST_TIC_POS = 43,     /* get: double */
    V_AX_LABEL_COLOR = 44,       /* const VItitle *; after */
    V_AX_LABEL_FONT = 45         /* const VItitlefont *; after */
};

/* The identity text every axis points to. */
QN_API extern const char *VUaxAxisType;

/* The drawing record made by VUaxSetupForDrawing. Vectors and tick
 * lengths are signed so that they point to their side. */
typedef struct VUaxDrawRec {
    int16_t gridVector;
    int16_t labelVector;
    double end[2];
    double current[2];
    int16_t ticFull, ticThreeQuarter, ticHalf;
    int16_t justification;
    uint8_t logMinor;      /* 0 none, 1 only log 5, 2 four marks, 3 all eight */
    uint8_t phase;
    uint8_t prevPhase;
    uint8_t horizontal;
    double position;       /* along the axis */
    double step;           /* pixels per tick, negative for directions 3 and 4 */
    double tolerance;
    double value, prevValue, endValue;
} VUaxDrawRec;

typedef struct VUax {
    const char *identity;  /* VUaxAxisType */
    VItld tld;             /* tick descriptor, label function and block, colour, font */
    double start[2];
    int16_t gridLength;
    int16_t gridType;
    int16_t ticLength;     /* 0: VXtic_length */
    int16_t labelChSize;
    int16_t labelOffset;   /* 0: VXticlabel_offset */
    int32_t gridColor;     /* -1 none */
    int32_t axisColor;     /* -1 none */
    uint8_t direction;     /* 0 = 2 */
    uint8_t ticLabels;
    uint8_t grid;
    uint8_t tics;
    uint8_t minorTics;
    uint8_t gridEnd;
    uint8_t gridSide;
    uint8_t fixedExponent;
    uint8_t labelSide;
    uint8_t ticSide;
    int32_t gridStart;
    double rangeLow, rangeHigh;
    VUaxDrawRec *draw;
} VUax;

/* A new axis over low..high with the defaults (100 pixels, labels, tick
 * marks and minor ticks on, no grid). */
QN_API VUax *VUaxCreate(double low, double high);
/* Frees the drawing record, the tick-label part and the axis. */
QN_API void VUaxDestroy(VUax *ax);
/* Applies (flag, value) pairs ended by 0; 1 when the whole list was read,
 * 0 when an unknown flag ended it (reported). */
QN_API int32_t VUaxSet(VUax *ax, ...);
/* Answers one get flag through the out pointer; 1 answered, else 0. */
QN_API int32_t VUaxGet(VUax *ax, int32_t flag, ...);
/* Lays the axis out; 1, or 0 (reported) when it has no length. */
QN_API int32_t VUaxSetupForDrawing(VUax *ax);
/* Sets up when needed and draws the whole range. (Handed to
 * VOgGenericDraw through a one-line callback that casts its argument.) */
QN_API void VUaxDraw(VUax *ax);
/* Draws the ticks whose values (scale units) lie in from..to; 1 drawn,
 * 0 not (no start point, or no setup). */
QN_API int32_t VUaxDrawRange(VUax *ax, double from, double to);

QN_END_DECLS

#endif
