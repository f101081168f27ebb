/* Shared by the prototyping run loop (proto.cpp: the environment, the view
 * cache and stack, data sources, the input and update passes) and its
 * rules, actions and overlays (protorules.cpp), and the seam through which
 * the loop reaches the input techniques of input objects (a higher layer,
 * null until it installs itself: input objects then get no echo
 * function and their templates are not walked). */
#ifndef QN_PROTO_INTERNAL_H
#define QN_PROTO_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include "qn_datarec.h"
#include "qn_drawport.h"
#include "qn_proto.h"
#include "qn_rule.h"
#include "qn_tables.h"

/* An echo function of an input technique. */
typedef void (*PRechoFn)(VOhandle input, int32_t reason, int32_t result, const double *values,
                         VDP **variables, const double *box, void *data);

struct PRhooks {
    /* The input object's technique (VOinTechnique (input, -2)). */
    VOhandle (*inTechnique)(VOhandle input);
    /* The technique's template drawing (VOitGetTemplate). */
    VOhandle (*itGetTemplate)(VOhandle technique);
    /* Sets the technique's echo function: the data copied and owned when
     * size is above 0 (VOitPutEchoFunction). */
    void (*itPutEchoFunction)(VOhandle technique, PRechoFn fn, void *data, int32_t size);
};

extern PRhooks PR_hooks;

struct ProtoView;

/* A registered data source. */
struct ProtoSource {
    DATASOURCE *source;
    int32_t uses;
    ProtoSource *next;
};

/* An overlay or popup: the object shown, the named source object (popups
 * only), the proto view it came from, the saved raster and its box. */
struct ProtoOverlay {
    VOhandle object;
    VOhandle named;
    ProtoView *from;
    intptr_t raster;
    double box[4];
};

struct ProtoPopup {
    ProtoOverlay *entry;
    ProtoPopup *previous;
    ProtoPopup *next;
};

/* One loaded view. */
struct ProtoView {
    VIEW *view;
    DRAWPORT *drawport;         /* 0 until one is made */
    double *window;             /* the drawing area shown (4 doubles), or null */
    ProtoSource **sources;      /* the registered sources of the view */
    int32_t room;
    int32_t used;
    VOhandle overlays;          /* deque of objects shown over the view, or 0 */
    VTst names;                 /* key -> ProtoOverlay, or null */
    ProtoPopup *popups;         /* newest first */
};

struct ProtoViewNode {
    ProtoView *pv;
    ProtoViewNode *next;
};

struct PROTO_ENV {
    VOhandle screen;
    VOhandle location;
    VOhandle picked;
    uint8_t pickedRemoved;
    uint8_t handled;
    double *screenVp;           /* owned copies, or null */
    double *drawingVp;
    VTst cache;                 /* view name -> ProtoView */
    ProtoViewNode *stack;       /* top: the current view */
    ProtoSource *sources;       /* registered sources, head and tail */
    ProtoSource *sourcesTail;
    ProtoViewNode *loaded;      /* every proto view made, newest first */
    int32_t level;              /* update level 0..9 */
    int32_t countdown;
    uint8_t runMode;
    uint8_t winEventModel;
    uint8_t skipExpose;
    uint8_t stretch;
    uint8_t dynamicsActive;
    uint8_t quit;
    uint8_t openOnLoad;
    uint8_t readAll;
    uint8_t preload;
    uint8_t saveRasters;
    /* Kept by proto.cpp beyond the fields above: */
    uint8_t mergeAll;           /* QNMERGE_ALL_DS */
    int64_t lastUpdate;         /* monotonic ms of the previous update pass, -1 before the first */
};

/* The echo data block of an input object's technique. */
struct ProtoEcho {
    VOhandle input;
    PROTO_ENV *env;
    int32_t resultMask;         /* input results 1 accept, 2 done, 4 cancel */
    int32_t ruleMask;           /* rule event bits */
};

/* ---- From proto.cpp ---- */

/* The current proto view (top of the stack), or null. */
ProtoView *proto_current(PROTO_ENV *env);
/* The cached proto view of a name, or null. */
ProtoView *proto_cached(PROTO_ENV *env, const char *name);
/* Loads (or finds) a view; with a drawport asked for it gets one; null
 * when it cannot be loaded, or when cached and no drawport is asked for. */
ProtoView *Proto_Load_View(PROTO_ENV *env, const char *name, int32_t withDrawport);
/* Gives a proto view its drawport and drawing window when it has none. */
void proto_give_drawport(PROTO_ENV *env, ProtoView *pv);
/* Opens (use count up) or closes (use count down) the view's sources. */
void proto_open_sources(ProtoView *pv);
void proto_close_sources(ProtoView *pv);
/* Picks the object under the location: overlays top-most first, then
 * the current drawport's selection, then the current view's drawing. */
VOhandle Proto_Pick_Object(PROTO_ENV *env);

/* ---- From protorules.cpp ---- */

void Proto_Do_Rules(PROTO_ENV *env, VOhandle ob, int32_t mask);
void Proto_Fire_Event(PROTO_ENV *env, int32_t kind);
int32_t Proto_Goto_View(PROTO_ENV *env, const char *name);
void Proto_Back_View(PROTO_ENV *env);
void Proto_Draw_View(PROTO_ENV *env, int32_t redraw);
void Proto_Erase_View(PROTO_ENV *env, ProtoViewNode *node);
/* Deletes every overlay (14), the name table, every popup (9) and the
 * overlay deque of a proto view (cleanup). */
void proto_drop_overlays(PROTO_ENV *env, ProtoView *pv);
/* The sources of the view's overlays and popups: opened or closed. */
void proto_overlay_sources(ProtoView *pv, bool open);
/* Whether a source is one of a view shown as an overlay or popup of pv. */
bool proto_overlay_has_source(ProtoView *pv, const ProtoSource *node);
/* Installs (install = true) or removes the echo functions of the input
 * objects of a drawing (Proto_Hook_Input_Rules over its objects). */
void proto_hook_input_rules(PROTO_ENV *env, VOhandle drawing, bool install);

/* Rules, conditions, actions, overlays and variables (protorules.cpp),
 * for the tests and for the loop. */

/* Texts of formatted values: 255 characters and the terminator. */
enum { PR_VALUE_TEXT = 256 };

/* The first element of a buffer of bytes bytes as text (PR_VALUE_TEXT
 * bytes) by element type 1..9; 0 for another type or a buffer too small
 * for one element. */
int32_t Proto_Format_Value(const void *buffer, int32_t type, char *text,
                           size_t bytes = (size_t)-1);
/* a op b (1 ==, 2 !=, 3 <, 4 <=, 5 >, 6 >=) as numbers (types 1..8) or
 * texts (9); 0 for another type or operator. */
int32_t Proto_Compare_Values(const char *a, const char *b, int32_t op, int32_t type);
/* Stores the text in element (0, 0) of the variable: a number for types
 * 1..8, the text cut to the buffer for type 9; 1, or 0 when not stored. */
int32_t Proto_Set_Dsv(DSVAR *variable, const char *text);
/* The variable's value plus step x sign; Proto_Set_Dsv's answer. */
int32_t Proto_Step_Dsv(DSVAR *variable, const char *step, double sign);
int32_t Proto_Test_Condition(PROTO_ENV *env, VOhandle ob, const VOruCond *condition);
void Proto_Do_Action(PROTO_ENV *env, const VOruAction *action);
/* kind 3 whole view, 5 object, 7 popup at the current location. */
void Proto_Overlay(PROTO_ENV *env, const char *view, const char *object, int32_t kind);
/* kind 4, 6, 8, 9 or 14, as the action of that kind, on pv. */
void Proto_Delete_Overlay(PROTO_ENV *env, ProtoView *pv, const char *view, const char *object,
                          int32_t kind);
/* Takes one entry's object off pv's drawing and screen (the entry itself
 * is left to the caller). */
void Proto_Remove_Overlay(PROTO_ENV *env, ProtoView *pv, ProtoOverlay *entry);
/* A clone of the named object moved to the location's drawing point and
 * fitted into cur's drawing window; 0 when there is no point. */
VOhandle Proto_Make_Popup(VOhandle named, ProtoView *cur, VOhandle location);
/* The offset (dx, dy) that moves the box's top-left corner (x1, y2) to the
 * point, shifted so that the box fits the window when it can. */
void Proto_Fit_Popup(const double *point, const double *box, const double *window, int32_t *dx,
                     int32_t *dy);
/* Installs or removes the echo function of an input object (and walks its
 * template) or walks a dynamic sub-drawing's objects. */
void Proto_Hook_Input_Rules(VOhandle ob, PROTO_ENV *env, bool install);

#endif
