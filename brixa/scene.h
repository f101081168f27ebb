/* The scene widget: a Tk window that shows a view instance through the
 * window context it embeds, keeps it live with an update timer and feeds
 * it input from its own command. scene.cpp makes, configures, repaints and
 * destroys the widget and runs its timers; scenecmd.cpp is its command. */
#ifndef BRIXA_SCENE_H
#define BRIXA_SCENE_H

#include <tk.h>

#include "winctx.h"

struct PLfont;

/* Bits of SceneRecord.flags. */
enum {
    SCENE_REDRAW_PENDING = 1,
    SCENE_GOT_FOCUS = 4,
    SCENE_FIRST_CONFIG = 8,   /* configured, not yet displayed */
    SCENE_RESET_SCREEN = 16,  /* the screen must follow a new window size */
    SCENE_REPAINT = 32,       /* an area must be repainted */
    SCENE_SIZE_WAITING = 64   /* a size change waits for an expose */
};

/* Size of the key-text buffer the event converter writes into. */
enum { SCENE_KEY_TEXT_SIZE = 8 };

typedef struct SceneRecord {
    Tk_Window tkwin; /* null once the window is being destroyed */
    Display *display;
    Tcl_Interp *interp;
    Tcl_Command widgetCmd;

    char *className;
    char *visualName;
    char *colormapName;
    Colormap colormap; /* chosen at creation, None when not */

    XColor *highlightBgColor;
    XColor *highlightColor;
    int width;
    int height;
    Tk_Cursor cursor;
    char *takeFocus;

    int flags;

    WinContext context;

    double exposed[4]; /* x1, y1 (bottom), x2, y2 (top), window coordinates */
    int exposedValid;

    char keyText[SCENE_KEY_TEXT_SIZE];

    int evaluateRules;
    int evaluateViewRules;
    char *clutFileName;

    int useDoubleBuffering;
    int rasterSync;
    int usePrivateCmap;
    int useBackingStore;
    int useStdinMode;
    int useSinglePlane;
    int useContiguousPlanes;
    int numberOfColors;

    Tk_Font font[4];

    XConfigureEvent configureEvent; /* the last size seen */

    int createWidth;
    int createHeight;

    int doUserCb;

    /* Options the settings block does not hold. */
    int useDefaultUpdate;
    int doBlink;
    /* The native fonts this widget put into device slots 1 to 4, which
     * the device owns from then on (it deletes them when replaced and at
     * close). */
    struct PLfont *nativeFont[4];
} SceneRecord;

#ifdef __cplusplus
extern "C" {
#endif

BRIXA_API int Tk_SceneCmd(ClientData clientData, Tcl_Interp *interp, int argc, const char **argv);

/* scene.cpp, for the widget command. */
int SceneConfigure(Tcl_Interp *interp, SceneRecord *record, int argc, const char **argv, int flags);
/* The data phases: 0 open, 1 read, 2 close. */
enum { SCENE_PHASE_OPEN = 0, SCENE_PHASE_READ = 1, SCENE_PHASE_CLOSE = 2 };
void SceneDataStep(Tcl_Interp *interp, SceneRecord *record, int phase);
/* Draws the next frame (with draw set) between its view callbacks, then
 * announces the phase "draw_next". */
void SceneDrawNext(Tcl_Interp *interp, SceneRecord *record, int draw);
void SceneCallCallbacks(SceneRecord *record, const char *phase);
/* The option table, for cget and configure. */
extern Tk_ConfigSpec sceneConfigSpecs[];

/* scenecmd.cpp */
int SceneWidgetCmd(ClientData clientData, Tcl_Interp *interp, int argc, const char **argv);

#ifdef __cplusplus
}
#endif

#endif
