/* The window context of a scene widget: the part of the widget that talks
 * to qnkit (its screen, drawport and location object, the view instance it
 * shows and the settings it shows it with), the conversion of Tk's X events
 * into qnkit window events, and the object, coordinate and overlay
 * operations of the widget command. winctx.cpp, xevent.cpp and winobj.cpp
 * hold them; the scene widget (scene.cpp, scenecmd.cpp) embeds the context
 * and the rule evaluation (rules.cpp) reads it. */
#ifndef BRIXA_WINCTX_H
#define BRIXA_WINCTX_H

#include <stdint.h>

#include <tk.h>

#include "brixa.h"
#include "qn_grlocator.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SceneRecord;
struct Vinst;
typedef struct DRAWPORT DRAWPORT;

/* The settings block, written directly by the widget options (through
 * Tk_ConfigureWidget offsets), fields in order. Types matter for the
 * option table: int for TK_CONFIG_INT/BOOLEAN, double for TK_CONFIG_DOUBLE,
 * the custom converters write the vinst pointer, the two flag words, lod
 * (int) and layermask (unsigned int). */
typedef struct WinSettings {
    int updatedynamics;
    int updateinterval;    /* milliseconds */
    int zoom;              /* percent, 2..10000 once applied */
    double centerx;
    double centery;
    struct Vinst *vinst;   /* the view instance shown, or null */
    int dataflags;         /* WIN_DS_* */
    int dpflags;           /* WIN_DP_* */
    int worldwidth;
    int worldheight;
    int adaptivegrid;
    int drawgrid;
    int snaptogrid;
    int gridspacing;
    int gridminorspacing;
    int gridmiddlespacing;
    int gridmajorspacing;
    int gridcolor;
    int highlightthickness;
    int lod;               /* 0..10 */
    unsigned int layermask;
} WinSettings;

/* Data flags. */
enum { WIN_DS_NOTOPEN = 1, WIN_DS_NOTREAD = 2, WIN_DS_NOTCLOSE = 4 };
/* Drawport flags. */
enum { WIN_DP_NOSTRETCH = 1, WIN_DP_NOBOX = 2, WIN_DP_USESIZE = 4, WIN_DP_NEWDP = 8, WIN_DP_CENTERVALID = 16 };
/* Run modes (qnkit's M_runtype values). */
enum { WIN_RUN_FASTPREVIEW = 1, WIN_RUN_PREVIEW = 2, WIN_RUN_RUNNING = 3, WIN_RUN_PLOTTING = 4 };

/* Embedded in the SceneRecord; fields in order. */
typedef struct WinContext {
    char *name;                 /* the widget's path name, a copy (freed by destroyWindow) */
    struct SceneRecord *owner;  /* the widget record */
    Tcl_TimerToken updateTimer; /* the scene's update timer (scene.cpp runs it) */
    XEvent lastEvent;           /* the last input event (Tk's XEvent, 192 bytes) */
    VOhandle screen;            /* qnkit screen, 0 before the widget opened it */
    DRAWPORT *drawport;         /* 0 when none */
    VOhandle location;          /* location object, referenced once by the widget */
    WinSettings settings;
    double width;               /* screen extent (VOscSize, to the whole pixel) + 1 */
    double height;              /* the same; window y -> screen y: events H - y - 1, figures H - y */
    int runmode;                /* WIN_RUN_*, default 3 */
} WinContext;

/* The scene's screen adopts Tk's X window: its device name is "W:" + the
 * colour count + ":n", the 'n' telling the window driver not to select the
 * window's input on its own X connection (input comes from the widget's
 * subcommands, expose and configure from Tk; unread events would pile up).
 * A screen reset asks the server for the window's size. */

/* ---- What the widget record provides (defined in scene.cpp) ------------
 * The context reads these from the SceneRecord it belongs to:
 *   SceneWinContext: the context embedded in the record;
 *   SceneKeyText:    the record's key-text buffer (at least 8 bytes); the
 *                    event converter writes one character and a zero;
 *   SceneSetUpdate:  starts (on) or stops the update timer, setting
 *                    -updatedynamics to on;
 *   SceneCallViewCallback: runs the view's rules of the given event mask
 *                    when the widget evaluates view rules;
 *   SceneFreeNativeFonts: deletes the native fonts the widget put into
 *                    device slots 1 to 4 and forgets them (the driver does
 *                    not report them back, so the widget keeps them); called
 *                    by destroyWindow with the scene's screen current. */
BRIXA_API WinContext *SceneWinContext(struct SceneRecord *record);
BRIXA_API char *SceneKeyText(struct SceneRecord *record);
BRIXA_API void SceneSetUpdate(struct SceneRecord *record, int on);
BRIXA_API void SceneCallViewCallback(struct SceneRecord *record, int eventMask, int withSubdrawings);
BRIXA_API void SceneFreeNativeFonts(struct SceneRecord *record);

/* View event masks of the view callbacks. */
enum {
    WIN_VCB_DRAW = 32,
    WIN_VCB_AFTER_DRAW_NEXT = 64,
    WIN_VCB_AFTER_ATTACH = 1024,
    WIN_VCB_AFTER_DETACH = 2048,
    WIN_VCB_AFTER_INITIAL_DRAW = 4096,
    WIN_VCB_AFTER_READ_DATA = 8192,
    WIN_VCB_AFTER_RESIZE = 0x4000,
    WIN_VCB_BEFORE_ATTACH = 0x8000,
    WIN_VCB_BEFORE_DETACH = 0x10000,
    WIN_VCB_BEFORE_DRAW_NEXT = 0x20000,
    WIN_VCB_BEFORE_READ_DATA = 0x40000
};

/* ---- Settings and view (winctx.cpp) ------------------------------------ */

/* Defaults; name, owner, timer, screen, drawport and location are zeroed,
 * the run mode is 3. */
BRIXA_API void InitWinContext(WinContext *context);
/* Applies a settings block with the least work; 1 when the drawport was
 * rebuilt or the view instance changed, else 0. */
BRIXA_API int WinContextSet(WinContext *context, WinSettings *newSettings);
BRIXA_API void WinSetBlinking(WinContext *context, int on);
BRIXA_API VOhandle window2Screen(WinContext *context);
BRIXA_API struct SceneRecord *window2widget(WinContext *context);
BRIXA_API VOhandle window2location(WinContext *context);
BRIXA_API struct Vinst *window2vinst(WinContext *context);
BRIXA_API const char *getWindowName(WinContext *context);
BRIXA_API int isWindowDrawn(WinContext *context);

/* ---- Data and drawing (winctx.cpp) ------------------------------------- */

BRIXA_API int openWindowData(WinContext *context);
BRIXA_API int readWindowData(WinContext *context);
BRIXA_API int closeWindowData(WinContext *context);
BRIXA_API int drawWindow(WinContext *context);
BRIXA_API int finitialdrawWindow(WinContext *context);
BRIXA_API int finitialdrawWindowNoDyn(WinContext *context);
/* area: window coordinates x1, y1, x2, y2 (y down), or null for all. */
BRIXA_API int fdrawWindow(WinContext *context, int erase, const double *area);
BRIXA_API int exposeWindow(WinContext *context, const double *area);
BRIXA_API int reconfigureWindow(WinContext *context);

/* ---- Input (winctx.cpp) -------------------------------------------------- */

/* Keeps the event as the last one and binds it to the location object; the
 * record's context, or null without a screen. */
BRIXA_API WinContext *setupWindow(struct SceneRecord *record, XEvent *event);
BRIXA_API int handleWindowInput(WinContext *context);

/* ---- Clean-up (winctx.cpp) ----------------------------------------------- */

/* Stops the update timer, detaches the view, has the widget free the
 * native fonts it put into device slots 1 to 4 (SceneFreeNativeFonts, with
 * the screen current), closes the screen, releases the location object and
 * frees the name. Safe to call twice. */
BRIXA_API void destroyWindow(WinContext *context);

/* ---- Tk event conversion (xevent.cpp) ------------------------------------ */

/* 1 for a converted event, 0 for a type it does not convert. */
BRIXA_API int BConvertXEventToWinevent(struct SceneRecord *record, XEvent *xEvent, GRwindow_event *windowEvent);
/* The same with the context and key-text buffer given directly (what
 * BConvertXEventToWinevent calls with the record's). */
BRIXA_API int BConvertXEventWith(WinContext *context, char *keyText, XEvent *xEvent, GRwindow_event *windowEvent);
BRIXA_API uint32_t XEventTypeToWinType(XEvent *xEvent);
BRIXA_API uint32_t XStateToWinState(unsigned int state);
/* Key symbol and text (at most one character and a zero) of a key event;
 * returns 1. */
BRIXA_API int KeyTranslate(XEvent *xEvent, KeySym *keySymbol, char *text);

/* ---- Objects, coordinates and overlays (winobj.cpp) ---------------------- */

BRIXA_API int WinObjDraw(WinContext *context, VOhandle object, int draw, int next);
/* rect: four doubles x1, y1, x2, y2 in window coordinates. */
BRIXA_API int WinObjBbox(WinContext *context, VOhandle object, double *rect);
/* pairs: 2n handles {container, object} as findobj lists them. */
BRIXA_API int WinPathBbox(WinContext *context, int n, const VOhandle *pairs, double *rect);
BRIXA_API int WinWcp2Scp(WinContext *context, const double *point, double *out);
BRIXA_API int WinScp2Wcp(WinContext *context, const double *point, double *out);
BRIXA_API void WinSetDrawMode(WinContext *context, int mode);
/* A new RGB colour object (the caller owns it), or 0. */
BRIXA_API VOhandle WinCalcXorCol(WinContext *context, VOhandle fg, VOhandle bg);
BRIXA_API int BWinDrawRect(WinContext *context, const double *rect, VOhandle colour, int pattern, int width,
                           int fillPattern, int fill);
BRIXA_API int BWinDrawLine(WinContext *context, const double *p1, const double *p2, VOhandle colour, int pattern,
                           int width);
BRIXA_API int BWinDrawSelBox(WinContext *context, const double *rect, VOhandle colour);
BRIXA_API void clutOfWindow(WinContext *context, Tcl_Interp *interp);
/* format "ppm" or "bmp"; 0 on success, else -1. */
BRIXA_API int convertWindow(WinContext *context, const char *format, const char *filename);
BRIXA_API int EventInRegion(WinContext *context, const double *rect, int flags);
/* out: six ints. Returns 0. */
BRIXA_API int getWindowWvp(WinContext *context, int *out);
BRIXA_API double windowScale(WinContext *context);

#ifdef __cplusplus
}
#endif

#endif
