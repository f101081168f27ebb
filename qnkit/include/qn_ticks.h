/* Ticks and tick labels of graph axes: the layout of a tick descriptor
 * (step, label interval, first tick, pixels per tick, label phase), its
 * scrolling, the default numeric tick-label function with the process-wide
 * label style and user label format, label sizes, the drawing of one tick
 * label, tick marks along arcs, and the routines that give a data group's
 * axes their descriptors. The context layout, the stand-alone axis and the
 * display formatters call these. */
#ifndef QN_TICKS_H
#define QN_TICKS_H

#include "qn_graphrec.h"

QN_BEGIN_DECLS

/* Room of the text a tick-label function writes (terminator included);
 * a label may declare a width of at most VX_TICLABEL_MAX characters. */
#define VX_TICLABEL_ROOM 512
#define VX_TICLABEL_MAX 511

/* Flags of a tick descriptor. */
#define VX_TD_EXP_FIXED 0x1u    /* decade exponent fixed */
#define VX_TD_PHASE_FIXED 0x2u  /* label phase fixed */
#define VX_TD_LAID_OUT 0x4u     /* ticks laid out */
#define VX_TD_FALLBACK 0x8u     /* fallback layout: one tick at each end */

/* The extent record a tick-label function writes into its output when it
 * is called with a null value pointer. */
typedef struct VXlblextent {
    int32_t width;      /* characters */
    uint16_t lines;     /* 0: one line */
    uint16_t perLine;   /* characters per line; 0: the width */
} VXlblextent;

/* The argument block of the default tick-label function, handed around as
 * the data of a VIarg block of sizeof(VXdeflblargs) bytes. format is one
 * of the library's fixed log-axis formats (never owned). */
typedef struct VXdeflblargs {
    uint8_t width;          /* characters; 0 = not yet computed */
    int8_t decimals;
    uint8_t useFormat;
    const char *format;
} VXdeflblargs;

/* ---- Layout ---- */

/* Lays out ticks and labels of td (falls back to one tick at each end when
 * the range, the pixel length or the gaps leave no room); returns td. */
QN_API VItd *VXtdsetup(VItd *td);
/* Chooses the decade exponent, tick step, multipliers and label interval
 * (interval 0 when there is no positive spacing); returns td. */
QN_API VItd *VXticgap(VItd *td);
/* Moves the data range by delta and re-places the first tick (keeping the
 * step); returns td. */
QN_API VItd *VXtdshift(VItd *td, double delta);

/* ---- The default tick-label function ---- */

/* The default numeric tick-label function (a ticlabfcn). */
QN_API int VXtddeflabelfcn(void *args, double *value, char *out, VItd *td);
/* Makes a fresh argument block (VIarg data) for the default function over
 * td; stores the function and the block through fn and args (either may be
 * null) and returns the block, which the caller frees with VIargfree. */
QN_API void *VXtddeflbl(VItd *td, ticlabfcn *fn, void **args);
/* When fn is the default function, re-initialises its block in place as
 * VXtddeflbl would. */
QN_API void VXtdresetdeflabel(VItd *td, ticlabfcn fn, void *args);
/* 1 when fn is the default tick-label function. */
QN_API int32_t VXisdeflabel(ticlabfcn fn);
/* 1 when the axis ('1', '2', 't' or 'T') has the default function. */
QN_API int32_t VXdghasdeflabel(QN_DATAGROUP *dg, int32_t axis);
/* Gives the axis a new tick descriptor over low..high, laid out, and the
 * default function when it has none (only when the axis's tick flag is
 * set in the group's context). */
QN_API void VXdgdeflabel(QN_DATAGROUP *dg, int32_t axis, double low, double high);
/* Gives all axes of the group (time, dimension 1 and 2, each variable's
 * value axis) their descriptors. */
QN_API void VXtldexpand(QN_DATAGROUP *dg);

/* ---- Process-wide label settings ---- */

/* Sets the label-style switch (1 new style) to on != 0; returns it. */
QN_API int32_t VXtdusenewlabelstyle(int32_t on);
QN_API int32_t VXtdcurrentlabelstyle(void);
/* Copies format as the user label format (null restores "%G") and returns
 * the format in use. A format is taken only when it holds exactly one
 * floating conversion and nothing else that takes a value; otherwise a
 * warning is given and the old format kept (and returned). */
QN_API const char *VXtdsetlabelformat(const char *format);
/* The user label format ("%G" until one is set). */
QN_API const char *VXtdgetlabelformat(void);

/* ---- Label sizes ---- */

/* Characters a default label of td needs. */
QN_API int32_t VXlblsize(VItd *td);
/* The largest label extent of the descriptor in screen units, for
 * characters of cw x ch (replaced by the size of "M" in the descriptor's
 * font when it has one): extent[0] width, extent[1] height. Zero without
 * a label function. */
QN_API void VXticlsize(VItld *tld, double cw, double ch, double *extent);
/* The largest width and the largest height of VXticlsize over the value
 * axes of the list of variables starting at first. */
QN_API void VXticmaxlsize(VDP *first, double cw, double ch, double *extent);
/* One slot per variable of the group: a clone of its value-axis tick-label
 * descriptor, null where it has none. Null for a group without variables. */
QN_API VItld **VXtldamake(QN_DATAGROUP *dg);
/* Frees the count clones and the array. */
QN_API void VXtldafree(VItld **array, int32_t count);

/* ---- Drawing ---- */

/* Formats value with the descriptor's function and draws it at point
 * (screen units) with the justification, in the descriptor's font and
 * colour; 1 drawn, 0 not (no function, or a label of more than
 * VX_TICLABEL_MAX characters, reported). */
QN_API int32_t VXnewfmtlabel(const double *point, double value, VItld *tld, int32_t justification);
/* The same without the descriptor's font and colour. */
QN_API int32_t VXfmtlabel(const double *point, double value, VItld *tld, int32_t justification);
/* Draws the axis of the descriptor from origin through a temporary
 * stand-alone axis: direction 1..4, tick marks on side (1 or 3) when
 * ticks, labels when labels, a grid of gridLength pixels on the other side
 * (gridColor 0x7fffffff: the current colours). Returns 1 drawn, else 0. */
QN_API int32_t VXtlddraw(VItld *tld, const double *origin, int32_t direction, int32_t ticks,
                         int32_t side, int32_t labels, int32_t gridLength, int32_t gridColor,
                         int32_t gridType, int32_t axisColor, int32_t gridLimit);
/* Tick-mark length and the gap between tick marks and labels, in screen
 * units of the current device. */
QN_API int32_t VXtic_length(void);
QN_API int32_t VXticlabel_offset(void);
/* 1 when n characters at character size size (left set) fit width x
 * height over max(lines, 1) lines. */
QN_API int32_t VXteststrfit(int32_t n, int32_t lines, int32_t size, double width, double height);
/* Draws the tick marks of td along an arc of radius around centre from
 * start (degrees), clockwise or not, inward or outward, tickLength long at
 * labelled ticks. */
QN_API void VXarctics(int32_t start, int32_t radius, const double *centre, int32_t clockwise,
                      int32_t inward, int32_t tickLength, VItd *td);

QN_END_DECLS

#endif
