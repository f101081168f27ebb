/* The prototyping run loop: runs a set of linked views by itself on one
 * screen. It shows a start view through a drawport, takes one window event
 * per pass, lets event requests and the rules of the picked object act on
 * it (go to and back, overlays and popups, setting variables, running
 * commands, quit), and at a pace set by the update level reads the data
 * sources of the shown views and updates their dynamics. An application
 * hands control to TprotoRun until the user quits, or drives the same
 * steps from its own loop. */
#ifndef QN_PROTO_H
#define QN_PROTO_H

#include "qn_objects.h"
#include "qn_datarec.h"
#include "qn_graphrec.h"

QN_BEGIN_DECLS

typedef struct DRAWPORT DRAWPORT;

/* The loop's environment, held by the caller as an opaque handle. */
typedef struct PROTO_ENV PROTO_ENV;

/* Run options: the arguments of every drawport the loop makes. Each
 * rectangle is four doubles (screen viewport in virtual coordinates,
 * drawing viewport in drawing coordinates) or null. */
typedef struct PROTO_OPTIONS {
    const double *screenVp;
    const double *drawingVp;
    uint8_t stretch;
} PROTO_OPTIONS;

/* Runs the loop on screen (0: the current one) from the view file
 * startView until it is quit: 1 then, 0 when the start view could not be
 * shown. */
QN_API int32_t TprotoRun(VOhandle screen, const char *startView, const PROTO_OPTIONS *options);
/* The environment of a loop showing startView, or 0 when it could not be
 * shown. */
QN_API PROTO_ENV *TprotoInit(VOhandle screen, const char *startView, const PROTO_OPTIONS *options);
/* One pass of input: the caller's location, or the next window event when
 * location is 0. -1 after a quit, 1 when the event was handled, 0 when not
 * (or no event, or no environment). */
QN_API int32_t TprotoHandleInput(PROTO_ENV *env, VOhandle location);
/* One pass of updating: a 1 ms sleep while the countdown runs, else a read
 * of the shown views' sources and an update of their dynamics. */
QN_API void TprotoUpdate(PROTO_ENV *env);
QN_API void TprotoCleanup(PROTO_ENV *env);
QN_API int32_t TprotoReset(PROTO_ENV *env);
QN_API int32_t TprotoRedraw(PROTO_ENV *env);

/* The bodies of the operations above, without the check of the
 * environment; runMode and winEventModel are 0 and 1 from TprotoRun and
 * TprotoInit. */
QN_API int32_t Proto_Run(VOhandle screen, const char *startView, int32_t runMode,
                         int32_t winEventModel, const PROTO_OPTIONS *options);
QN_API PROTO_ENV *Proto_Init(VOhandle screen, const char *startView, int32_t runMode,
                             int32_t winEventModel, const PROTO_OPTIONS *options);
QN_API int32_t Proto_Handle_Input(PROTO_ENV *env, VOhandle location);
QN_API void Proto_Update_Display(PROTO_ENV *env);
QN_API void Proto_Cleanup(PROTO_ENV *env);
QN_API int32_t Proto_Reset_Display(PROTO_ENV *env);
QN_API int32_t Proto_Redraw_Display(PROTO_ENV *env);

/* One overlay or popup of a view (the loop's own record). */
typedef struct ProtoOverlay ProtoOverlay;

/* Saves the screen under the entry's object (its box through the
 * drawport's transform 3, widened by 1) into a new raster kept in the
 * entry; the raster-get result. */
QN_API int32_t Proto_Save_Raster(DRAWPORT *dp, ProtoOverlay *entry);

/* The echo function that the loop installs in the techniques of input
 * objects whose rules wait for input results: runs the rules of the
 * block's object for the events that the result stands for. */
QN_API void Handle_Input_Rules(VOhandle input, int32_t reason, int32_t result,
                               const double *values, VDP **variables, const double *box,
                               void *block);

QN_END_DECLS

#endif
