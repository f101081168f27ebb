/* Polling (TPoll, TloPoll) and the location functions of applications that
 * run their own loop: filling a location from a window event or a cursor
 * position, and what it selects (drawport, object, name). */
#ifndef QN_POLL_H
#define QN_POLL_H

#include "qn_location.h"

QN_BEGIN_DECLS

typedef struct DRAWPORT DRAWPORT;

/* The location object of the next event, or 0 for none. Modes: 0 peek
 * (motion, else the cursor position), 1 wait for a key or button press,
 * 2 wait for a press, motion or enter, 3 peek for presses only. */
QN_API VOhandle TPoll(int32_t mode);
QN_API VOhandle TloPoll(int32_t mode);
/* Fills the location with key at the point (truncated) of the given screen
 * or the drawport's (or the current one); 1, or 0 for a null point. */
QN_API int32_t TloSetup(VOhandle location, int32_t key, const double *point, VOhandle screen,
                        DRAWPORT *dp);
/* Fills the location from a window event bound to the viewport under it;
 * 1, or 0 for a null location or event. */
QN_API int32_t TloWinEventSetup(VOhandle location, const GRwindow_event *event, VOhandle screen,
                                DRAWPORT *dp);

/* What a location selects; 0 when a step yields nothing. */
QN_API DRAWPORT *TGetSelectedDrawport(VOhandle location);
QN_API DRAWPORT *TloGetSelectedDrawport(VOhandle location);
QN_API VOhandle TGetSelectedObject(VOhandle location);
QN_API VOhandle TloGetSelectedObject(VOhandle location);
QN_API const char *TGetSelectedObjectName(VOhandle location);
QN_API const char *TloGetSelectedObjectName(VOhandle location);
QN_API VOhandle TloGetSelectedSubObject(VOhandle location);
QN_API const char *TloGetSelectedSubObjectName(VOhandle location);

QN_END_DECLS

#endif
