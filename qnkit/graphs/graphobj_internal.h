/* Shared by the graph object (graphobj.cpp) and its variable bindings and
 * tick-label sources (graphbind.cpp): the object's record, the records of
 * the bindings, and the calls through which the object's operations
 * (release, clone, refresh, save, retrieve, the descriptor walk) reach
 * the bindings. */
#ifndef QN_GRAPHS_GRAPHOBJ_INTERNAL_H
#define QN_GRAPHS_GRAPHOBJ_INTERNAL_H

#include <cstdint>

#include "qn_graphobj.h"
#include "qn_graphrec.h"
#include "qn_objects.h"

/* The extent of a label format: total characters, lines, widest line. */
struct GbExtent {
    uint32_t total;
    uint16_t lines;
    uint16_t widest;
};

/* A text, axis label or value label that follows a variable. */
struct GbVarRec {
    VDP *var;           /* referenced, or null */
    char *format;       /* owned, or null */
    int32_t kind;       /* the format kind: 0, 5, 6 or 8 */
    double last;        /* the last value of a number variable */
    char *lastText;     /* the owned copy of a text variable's last text */
    int32_t refreshed;  /* 0 until the first refresh */
};

struct GbRange {
    VDP *low, *high;    /* referenced, each may be null */
    double lastLow, lastHigh;
    uint8_t refreshed;
};

struct GbThresh {
    int32_t count;      /* the descriptor's threshold entries when made */
    VDP **vars;         /* count entries, each referenced or null */
};

/* The ring of a variable or time source: one text per time slot. A slot
 * not written yet holds null and reads as empty. */
struct GbRing {
    char **texts;
    int32_t size;
    int32_t counter;    /* refreshes so far */
};

struct GbVarSource {
    VOhandle graph;
    GbRing ring;
    char *format;       /* owned printf format */
    int32_t kind;
    VDP *var;           /* referenced */
    int32_t width;      /* 0 or less: computed */
    GbExtent extent;
};

struct GbTimeSource {
    VOhandle graph;
    GbRing ring;
    char *format;       /* owned strftime format; null: "%X" */
    VDP *var;           /* referenced, or null: the clock */
    int32_t width;
    int32_t increment;  /* seconds per slot */
    int32_t lastTime;   /* calendar time of the last refresh */
    GbExtent extent;
};

struct GbStrings {
    int32_t count;
    char **texts;       /* count owned texts */
};

/* A tick-label source: kind 1 strings, 2 variable, 3 time; others carry
 * no data. */
struct GbSource {
    int32_t kind;
    void *data;
};

/* What one variable of the group is bound to; linked from the variable's
 * gorec word and chained in the object. */
struct GbPerVar {
    VDP *var;
    GbThresh *thresh;
    GbRange *range;
    GbSource *source;
    GbVarRec *valueLabel;
    GbPerVar *next;
};

/* The graph object's record. */
struct DgObject {
    VOheader h;                 /* type 8; flags 0x80 (0x40 while writing) */
    QN_DATAGROUP *dg;           /* owned; its parent is this object */
    VOhandle p1, p2;            /* referenced */
    VOhandle fore, back;        /* referenced, or 0 */
    VOuDrawInfo *drawInfo;
    double box[4];              /* screen box, corners sorted */
    uint8_t setupResult;
    int32_t fallback;
    uint8_t drawn;
    uint8_t dataTaken;
    uint8_t newData;
    GbVarRec *titleVar;
    GbSource *sources[3];       /* axes 't', '1', '2' */
    GbVarRec *labelVars[3];     /* axes 't', '1', '2' */
    GbPerVar *perVar;
    uint8_t redrawNeeded;
    VOhandle slots;
    VOhandle env;
    VOhandle colors[12];        /* see DG_COL_* */
};

/* The places of the twelve colour objects. */
enum {
    DG_COL_TITLE = 0,
    DG_COL_LABEL1 = 1,
    DG_COL_LABEL2 = 2,
    DG_COL_LABELT = 3,
    DG_COL_VALLABEL1 = 4,
    DG_COL_VALLABEL2 = 5,
    DG_COL_DATABACK = 6,
    DG_COL_TICL1 = 7,
    DG_COL_TICL2 = 8,
    DG_COL_TICLT = 9,
    DG_COL_VALTICL1 = 10,
    DG_COL_VALTICL2 = 11
};

/* The record of a live graph object, else null. */
DgObject *dg_get(VOhandle g);

/* The place (0 't', 1 '1', 2 '2') of an axis selector, -1 for others. */
int dg_axis_slot(int32_t sel);
/* The selector of a place. */
int32_t dg_axis_sel(int slot);

/* Releases every binding and source of the object. */
void gb_release_all(DgObject *d);
/* Gives the copy (handle to) copies of every binding and source of from,
 * variables copied through the data model, label functions installed on
 * the copy's group. */
void gb_copy_all(const DgObject *from, DgObject *to, VOhandle toHandle);
/* Refreshes the variable-driven items on a data take (nothing in run type
 * 1); sets redraw-needed (resetting the formatter the first time) when
 * any changed. */
void gb_refresh(DgObject *d);
/* The bindings' part of the extended section. */
void gb_save(const DgObject *d, VOhandle stream);
/* Reads it back (the axis-label records only from version 35); false when
 * the stream failed or a count could not be backed by the data left. */
bool gb_read(DgObject *d, VOhandle g, VOhandle stream, int32_t version);
/* The walk of the bindings' variables after the group's own. */
int32_t gb_for_each_vdp(DgObject *d, VOhandle g, VOvdpFn fn, void *data);

/* The extent of a printf format (variable sources) and of a strftime
 * format (time sources) with a requested width; total held to the room of
 * a tick label. */
GbExtent gb_printf_extent(const char *format, int32_t width);
GbExtent gb_strftime_extent(const char *format, int32_t width);
/* The format kind of a printf format: 0, 5 integer, 6 unsigned, 8
 * floating. */
int32_t gb_format_kind(const char *format);
/* The variable's current value formatted into out (room bytes, at least
 * 1): the format only when it holds exactly one conversion that suits
 * the value passed, else the default form. */
void gb_format_value(VDP *var, const char *format, int32_t kind, char *out, int32_t room);

#endif
