/* The context layout of a graph: sharing the group's screen viewport
 * between its surroundings (background, outline, title, legend, axis
 * labels, tick areas, data frame) and its data box by the graph type's
 * layout code, dropping context elements in priority order until it fits,
 * and drawing that context. Display formatters make a layout descriptor in
 * their setup, query its boxes and slots, and draw it in drcontext. */
#ifndef QN_LAYOUT_H
#define QN_LAYOUT_H

#include "qn_graphrec.h"
#include "qn_legend.h"

QN_BEGIN_DECLS

/* Number of entries of the context priority list. */
#define VX_NPRIORITY 28

/* Results of VXldsetup. */
enum {
    VX_LD_FITS = 0,
    VX_LD_NOFIT = 2
};

/* What VXldquery answers. */
enum {
    VX_LDQ_DATABOX = 1,     /* 4 doubles */
    VX_LDQ_SLOTSIZE = 2,    /* 2 doubles */
    VX_LDQ_TIMEPOINT = 3,   /* 2 doubles: the single time-label point */
    VX_LDQ_TICEXTENT = 4,   /* 2 doubles: horizontal tick-label extent */
    VX_LDQ_ZEROLINE = 5     /* int32_t */
};

/* Codes of VXldSet. */
enum {
    VX_LDSET_FIRSTSLOT = 1  /* int: the first time slot */
};

/* Layout descriptor. Boxes are x0, y0, x1, y1 in screen units; a box
 * counts as placed when its x1 is not 0. */
struct VXld {
    int16_t code;            /* layout code 11..58 */
    double outer[4];         /* the group's screen viewport */
    double data[4];          /* what remains for the data */
    double title[4];
    double legend[4];
    double d1label[4];
    double d2label[4];
    double tlabel[4];
    double vlabel[4];
    double v2label[4];       /* second value label */
    double legendSize[2];    /* width, height */
    double ticExtent[2];     /* horizontal tick-label extent: width, height */
    double timePoint[2];     /* the single time-label point */
    double slotSize[2];      /* width, height */
    int32_t chHeight;        /* "M" at character size 1 */
    int32_t chWidth;
    int32_t zeroOffset;      /* pixel offset of the value 0 inside a slot */
    VDP **legendVars;        /* null-terminated, owned */
    int32_t firstSlot;       /* below 1: the time axis starts at the time start */
    uint8_t placement;       /* 0 legend across the data width, 1 a block at the right */
    int32_t vlabelDirection; /* 'h', 'v' or 'r' */
    /* Legend measures (VXlegsetup, VXlegl_setup). */
    double sampleWidth;
    double entryHeight;      /* line legend: max(ch, widest line) */
    double columnWidth;      /* rows placement: width of one entry column */
    int32_t columns;         /* rows placement: entries per row */
};

/* A new descriptor for the layout code: boxes unplaced, sizes, offset,
 * list, first slot and placement zero, the reference character measured
 * on the current device. */
QN_API VXld *VXldcreate(int32_t code);
/* Frees the legend variable list and the descriptor (null allowed). */
QN_API void VXldfree(VXld *ld);
/* (code, value) pairs ended by 0: code 1 (int) sets the first time slot;
 * any other code is read as a bare code and ignored. */
QN_API void VXldSet(VXld *ld, ...);
/* Fills min(n, 28) entries of out: the group's own priority list first,
 * then the default entries not yet listed, in default order. Returns the
 * number filled. */
QN_API int32_t VXeffective_context_priority(QN_DATAGROUP *dg, uint32_t *out, int32_t n);
/* Lays the context of the (expanded) group out into ld for the graph type
 * name; drops elements in priority order while it does not fit (except
 * for the children of stacked graphs). 0 fits, 2 does not fit even after
 * every drop (ld then holds the last attempt). */
QN_API int32_t VXldsetup(QN_DATAGROUP *dg, VXld *ld, const char *name);
/* Copies one result (VX_LDQ_*) to out; 1, or 0 with a warning for any
 * other code. */
QN_API int32_t VXldquery(VXld *ld, int32_t what, void *out);
/* Draws the context laid out in ld on the current device. */
QN_API void VXlddisplay(QN_DATAGROUP *dg, VXld *ld);

QN_END_DECLS

#endif
