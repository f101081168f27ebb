/* Display formatters: the ten-slot method table that a graph type's builder
 * fills, the binding of a formatter to a data group through the group's
 * formatter descriptor, the formatter arguments, the dispatchers that call
 * the methods in their fixed order, and VIshowgraph, which draws a group
 * the way the library's run type asks. The graph object calls VIshowgraph;
 * the formatters are reached only through their tables. */
#ifndef QN_FORMATTER_H
#define QN_FORMATTER_H

#include "qn_graphrec.h"

QN_BEGIN_DECLS

/* ---- Method forms, by slot. A method's result is read as a signed 8-bit
 * value (only its low byte counts). area: four doubles x1, y1, x2, y2, the
 * clip rectangle of the pass in screen coordinates; obscured: the
 * evaluation context's null-terminated list of boxes to keep off; sel: the
 * history-buffer list to draw (1 new, 2 displayed, 0 new then displayed).
 * argument words of query and message are pointer-sized (they may carry an
 * address). */
typedef int32_t (*VDgroupFn)(QN_DATAGROUP *dg);      /* entry, update, setup, takedata */
typedef int32_t (*VDcleanupFn)(void *data);          /* frees a private record */
typedef int32_t (*VDreservedFn)(void);               /* never called */
typedef int32_t (*VDqueryFn)(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
typedef int32_t (*VDdrawFn)(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
typedef int32_t (*VDmessageFn)(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);

/* The method table. New-style formatters fill setup (and normally cleanup
 * and query..message); old-style ones fill entry and update (and cleanup,
 * reserved, query) and leave setup..message empty. */
struct VDformatter {
    VDgroupFn entry;          /* 0: old style, first draw (context and data) */
    VDcleanupFn cleanup;      /* 1 */
    VDgroupFn update;         /* 2: old style, draws new data */
    VDreservedFn reserved;    /* 3 */
    VDqueryFn query;          /* 4: 1 answered, 0 not */
    VDgroupFn setup;          /* 5: 1 set up, anything else failed */
    VDdrawFn drcontext;       /* 6: 1 drawn */
    VDdrawFn drdata;          /* 7: 1 drawn */
    VDgroupFn takedata;       /* 8: 1 new data taken */
    VDmessageFn message;      /* 9: formatter-defined */
};

/* A builder, the value of a graph-type word: given a table it fills that
 * table and returns it; given none it fills its own static table and
 * returns that. A formatter value bound to a group is a builder's address
 * as a pointer-sized word. */
typedef VDformatter *(*VDbuilder)(VDformatter *table);

/* ---- Query flags (the flag argument of the query method) ---- */
enum {
    V_Q_DATABOX = 0,          /* data box: 4 doubles */
    V_Q_SLOTSIZE = 1,         /* one time slot: 2 doubles */
    V_Q_VAL_AT_CURSOR = 2,
    V_Q_TITLETEXTBOX = 3,     /* text area: 4 doubles */
    V_Q_TITLECHARSIZE = 4,    /* character size: 32-bit */
    V_Q_CLIPPING = 5,         /* one byte, 1 for new style: answered by VPdgdfquery */
    V_Q_LEGSIZE = 6,          /* legend size: 2 doubles */
    V_Q_DATASLOTSIZE = 7,     /* cell size: 2 doubles, column width and row height */
    V_Q_SLOTAT = 8,           /* slot under a point: 32-bit */
    V_Q_VDPS = 9,             /* data points inside an area */
    V_Q_VALUEAT = 10,         /* value at a point: 8 bytes */
    V_Q_SAMPLEAT = 11,        /* sample at a point: 8 bytes */
    V_Q_SAMPLE = 12,          /* sample at coordinates: 8 bytes */
    V_Q_VALUE = 13,           /* value at coordinates: 8 bytes */
    V_Q_FLOOR = 14,           /* bar floor at coordinates: 8 bytes */
    V_Q_SECTORAT = 15,        /* polar sector at a point */
    V_Q_HASBARS = 16,         /* the result answers */
    V_Q_HORIZ_YLABEL = 17     /* the result answers */
};

/* Status bits of the formatter descriptor. */
enum {
    V_DF_SETUP_FAILED = 1,
    V_DF_SET_UP = 2,
    V_DF_CONTEXT_DRAWN = 4
};

/* Current and last iteration of a plotting run (run type 4). */
QN_API extern int32_t M_curiter;
QN_API extern int32_t M_enditer;

/* ---- Binding and the descriptor ---- */

/* Binds the formatter (a builder's address, 0 to unbind): the builder is
 * called once with none and its static table kept; a table with neither
 * slot 0 nor slot 5 is refused (reported) and nothing changes. Any private
 * record is removed through the old formatter's cleanup; status,
 * arguments and history buffer stay. */
QN_API void VPdgdf(QN_DATAGROUP *dg, intptr_t formatter);
/* The bound formatter value, 0 when none. */
QN_API intptr_t VGdgdf(QN_DATAGROUP *dg);
/* Sets the current (old-style) entry; a null fn is refused (reported). */
QN_API void VPdgdfentry(QN_DATAGROUP *dg, VDgroupFn fn);
/* The private record and the history buffer; the setters create the
 * descriptor when missing, the getters give null without one. */
QN_API void VPdgdfdata(QN_DATAGROUP *dg, void *record);
QN_API void *VGdgdfdata(QN_DATAGROUP *dg);
QN_API void VPdgdfbuffer(QN_DATAGROUP *dg, VUbf *buffer);
QN_API VUbf *VGdgdfbuffer(QN_DATAGROUP *dg);

/* ---- Formatter arguments: (name, value) text pairs; names are matched
 * as case-sensitive line patterns ---- */

/* Replaces the list by copies of n pairs (pairs holds 2n texts); n = 0
 * leaves no list. */
QN_API void VPdgdfargs(QN_DATAGROUP *dg, char *const *pairs, int32_t n);
/* Adds the pair, or replaces the value of the first argument whose name
 * matches name as a pattern; a null name does nothing. */
QN_API void VPdgdfaddarg(QN_DATAGROUP *dg, const char *name, const char *value);
/* Removes every argument whose name matches pattern. */
QN_API void VPdgdfdelarg(QN_DATAGROUP *dg, const char *pattern);
/* The pairs and their count (null and 0 without a list); the texts stay
 * the group's. */
QN_API char **VGdgdfargs(QN_DATAGROUP *dg, char ***pairs, int32_t *n);
/* The value of the first argument whose name matches pattern, or null. */
QN_API char *VGdgdfarg_value(QN_DATAGROUP *dg, const char *pattern);

/* ---- Dispatchers: each does nothing and gives 0 when the group has no
 * descriptor, formatter or table, unless said otherwise ---- */

/* Runs setup; 1 marks the group set up, anything else setup failed. 0
 * without a setup method. */
QN_API int32_t VPdgsetup(QN_DATAGROUP *dg);
/* Draws the context inside area (null: the group's screen viewport) when
 * the group is set up, else the "Graph" placeholder; 1 drawn, else 0. */
QN_API int32_t VPdgdrcontext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
/* drdata's result; 0 without calling after a failed setup. */
QN_API int32_t VPdgdrdata(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel);
/* takedata's result; 0 without calling unless set up. */
QN_API int32_t VPdgtakedata(QN_DATAGROUP *dg);
/* The query method's answer; V_Q_CLIPPING is answered here (out byte 1 for
 * a new-style table, else 0; result 1). */
QN_API int32_t VPdgdfquery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out);
/* The message method's result (argument2 0), and with two arguments. */
QN_API int32_t VPdgdfmessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument);
QN_API int32_t VPdgsendmsg(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t argument2);
/* Runs cleanup on the private record and clears it. */
QN_API void VPdgcleanup(QN_DATAGROUP *dg);
/* Runs the descriptor's cleanup on its private record (when both exist)
 * and clears the record in any case. */
QN_API void VItempremove(VIdfd *dfd);
/* Makes the next drawing start over: private record removed, status bits
 * cleared (new style), current entry back to the first. */
QN_API void VPdgdfreset(QN_DATAGROUP *dg);
/* The one-call draw: setup, context, data as needed; 1 drawn, else 0 (1
 * with a warning when no formatter is bound). */
QN_API int32_t VPdgdraw(QN_DATAGROUP *dg, double *area, double **obscured);
/* The draw of old-style formatters and of the preview. */
QN_API void VPdgdisplay(QN_DATAGROUP *dg);
/* Draws the placeholder of a graph that cannot be drawn: background,
 * outline and the word "Graph" centred in the screen viewport. */
QN_API void VPdgdrawnull(QN_DATAGROUP *dg, double *clip, double **obscured);
/* Draws the group the way the run type (M_runtype) asks: 1 or 3 live data,
 * 2 built-in sample data, 4 plotting (only the last iterations of the
 * run). drawdata 0 draws only what the static pass needs. */
QN_API int32_t VIshowgraph(QN_DATAGROUP *dg, int32_t drawdata, double *area, double **obscured, int32_t sel);
/* The context-only switch: v 0 or 1 is stored; the previous value is
 * returned (any other v only reads it). */
QN_API int32_t VPdgdfcontext_only(int32_t v);

QN_END_DECLS

#endif
