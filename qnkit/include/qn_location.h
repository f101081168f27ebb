/* The location object (VOlo family, type 12, letter 'l'): one input event
 * as the runtime routes it, a copy of the device's window event with the
 * screen point, the viewport under it, the point in that viewport's drawing
 * coordinates and a key code. Every screen owns one; a spare one takes the
 * events of no screen. Never drawn, saved or cloned. */
#ifndef QN_LOCATION_H
#define QN_LOCATION_H

#include "qn_objects.h"
#include "qn_grlocator.h"

QN_BEGIN_DECLS

/* A new location with every field 0 and count 0; 0 (severity 2, code 5,
 * "Out of LOCATION heap space.") when no record can be had. */
QN_API VOhandle VOloCreate(void);
/* The number of live location objects for 99, else 0. */
QN_API int32_t VOloStatistic(int32_t which);
QN_API VOhandle VOloReference(VOhandle location);
QN_API int32_t VOloRefCount(VOhandle location);
/* Drops one reference; the record returns to the pool below 1. */
QN_API void VOloDereference(VOhandle location);
/* Returns the record to the pool at once. */
QN_API void VOloDestroy(VOhandle location);
/* 1 for a live location record, else 0. */
QN_API int32_t VOloValid(VOhandle h);

/* Fills the location from a locator position: key 0 motion or nothing,
 * 1..3 a button press, other positive keys a key press, a negative key a
 * foreign event; vp (or 0) gives the drawing point. */
QN_API void VOloSetup(VOhandle location, int32_t key, double x, double y, VOhandle vp);
/* Copies a window event into the location, with the viewport under it
 * (or 0); returns the location, 0 for a null one. */
QN_API VOhandle VOloWinEventSetup(VOhandle location, const GRwindow_event *event, VOhandle vp);
/* The next event in a location object, or 0; mode 2 does not wait. */
QN_API VOhandle VOloWinEventPoll(int32_t mode);

/* Readers; each answers 0 for a null location. */
QN_API int32_t VOloKey(VOhandle location);
QN_API double *VOloScpGet(VOhandle location);
/* The drawing point, or 0 when the point is outside the viewport. */
QN_API double *VOloWcpGet(VOhandle location);
QN_API VOhandle VOloVpGet(VOhandle location);
QN_API VOhandle VOloScreen(VOhandle location);
QN_API void VOloSetScreen(VOhandle location, VOhandle screen);
QN_API GRwindow_event *VOloWinEventGet(VOhandle location);
QN_API int32_t VOloType(VOhandle location);
QN_API int32_t VOloState(VOhandle location);
QN_API int32_t VOloButton(VOhandle location);
QN_API int32_t VOloKeySym(VOhandle location);
QN_API const char *VOloKeyString(VOhandle location);
/* The new window size (2 doubles) and the exposed region (4 doubles). */
QN_API double *VOloMaxPoint(VOhandle location);
QN_API double *VOloRegion(VOhandle location);

QN_END_DECLS

#endif
