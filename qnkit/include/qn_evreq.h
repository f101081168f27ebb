/* Event requests (VUer family): clients post requests that ask for a handler
 * to be called with a label when an input event of a given kind happens in
 * (or outside) a rectangle or an object; the dispatchers route one filled
 * location object (or window event) through the five request lists; the
 * modal loop polls and dispatches until a stop condition holds. Also the
 * table of key strings (key sets) that start-up fills. */
#ifndef QN_EVREQ_H
#define QN_EVREQ_H

#include "qn_types.h"
#include "qn_grlocator.h"

QN_BEGIN_DECLS

struct DRAWPORT;

/* One posted request; the record belongs to the request lists. */
typedef struct VUerRequest VUerRequest;

/* A request's handler. The result is a bit mask: 1 accept, 2 done, 4 cancel,
 * 8 a fourth result of the input objects, 16 not handled (every other
 * result counts as handled). */
typedef int32_t (*VUerFcn)(VOhandle client, VUerRequest *request, int32_t label, VOhandle location,
                           void *args);

/* Result bits of a handler. */
#define VUER_ACCEPT 1
#define VUER_DONE 2
#define VUER_CANCEL 4
#define VUER_FOURTH 8
#define VUER_NOT_HANDLED 16

/* Request kinds. */
enum {
    VUER_POSITION = 0,        /* a point in (outside: not in) a rectangle, no key */
    VUER_SIMPLE_EDGE = 1,     /* a key or button anywhere */
    VUER_BOUNDED = 2,         /* a key or button in (not in) a rectangle */
    VUER_OBJECT = 3,          /* a key or button on (not on) an object */
    VUER_SERVICE = 4,         /* a result of a watched client */
    VUER_OBJECT_POSITION = 5, /* a point on (not on) an object, no key */
    VUER_WIN_RESIZE = 6,      /* window requests 6..11 */
    VUER_WIN_QUIT = 7,
    VUER_WIN_ICONIFY = 8,
    VUER_WIN_EXPOSE = 9,
    VUER_WIN_ENTER = 10,
    VUER_WIN_LEAVE = 11
};

/* Key types of the key-string table (0..22). */
enum {
    VUER_SELECT_KEYS = 0,
    VUER_CANCEL_KEYS = 1,
    VUER_DONE_KEYS = 2,
    VUER_RESTORE_KEYS = 3,
    VUER_CLEAR_KEYS = 4,
    VUER_TOGGLE_POLLING_KEYS = 8,
    VUER_KEY_TYPES = 23
};

/* ---- Posting ----
 * Every post takes the client, the handler (0: the input object's default
 * handler), the argument block and its size (0: the pointer is kept as
 * given; above 0: that many bytes are copied and the copy is owned by the
 * request) and a label. The result is the request posted (the last one
 * when a call posts two), or 0 when nothing was posted. A rectangle is four
 * doubles x1, y1, x2, y2 in screen coordinates. A drawport argument is a
 * DRAWPORT, or a viewport object of the current screen passed as a
 * pointer-sized word, or 0. */
QN_API VUerRequest *VUerRectEdgePost(VOhandle client, VUerFcn handler, void *args, int32_t size,
                                     const double *rect, int32_t inside, const char *keys, int32_t label);
QN_API VUerRequest *VUerRectEdgeDpPost(VOhandle client, VUerFcn handler, void *args, int32_t size,
                                       const double *rect, int32_t inside, const char *keys, int32_t label,
                                       struct DRAWPORT *drawport, const double *clip);
QN_API VUerRequest *VUerObjectEdgePost(VOhandle client, VUerFcn handler, void *args, int32_t size,
                                       VOhandle object, VOhandle transform, int32_t inside, const char *keys,
                                       int32_t label);
QN_API VUerRequest *VUerObjectEdgeDpPost(VOhandle client, VUerFcn handler, void *args, int32_t size,
                                         VOhandle object, VOhandle transform, int32_t inside,
                                         const char *keys, int32_t label, struct DRAWPORT *drawport,
                                         const double *clip);
/* The arguments after kind, by kind (event type an int, symbol list an
 * int32_t * ending with 0, rectangle and clip const double *, inside an
 * int, object and transform VOhandle, drawport struct DRAWPORT *):
 *   0 rect, inside                          (Dp: rect, inside, drawport, clip)
 *   1 event type, symbols                   (Dp: ..., drawport)
 *   2 event type, symbols, rect, inside     (Dp: ..., drawport, clip)
 *   3 event type, symbols, object, transform, inside (Dp: ..., drawport, clip)
 *   5 object, transform, inside             (Dp: ..., drawport, clip) */
QN_API VUerRequest *VUerBoundaryEventPost(VOhandle client, VUerFcn handler, void *args, int32_t size,
                                          int32_t label, int32_t kind, ...);
QN_API VUerRequest *VUerBoundaryEventDpPost(VOhandle client, VUerFcn handler, void *args, int32_t size,
                                            int32_t label, int32_t kind, ...);
/* kind 6..11 (VUER_WIN_*). */
QN_API VUerRequest *VUerWinEventPost(VOhandle client, VUerFcn handler, void *args, int32_t size,
                                     int32_t label, int32_t kind);
QN_API VUerRequest *VUerCatchAllEventPost(VOhandle client, VUerFcn handler, void *args, int32_t size,
                                          int32_t label);
QN_API VUerRequest *VUerServiceResultPost(VOhandle client, VUerFcn handler, void *args, int32_t size,
                                          VOhandle monitoredClient, int32_t resultMask, int32_t label);

/* ---- Activation and removal ---- */
/* 0 when the request is removed, else its active bit. */
QN_API int32_t VUerIsActive(VUerRequest *request);
QN_API void VUerActivate(VUerRequest *request);
QN_API void VUerDeactivate(VUerRequest *request);
QN_API void VUerActivateClient(VOhandle client);
QN_API void VUerDeactivateClient(VOhandle client);
/* Removes every request of the client (freed once no walk of its list is
 * in progress). */
QN_API void VUerClearAll(VOhandle client);
/* Removes every service-result request that watches the client. */
QN_API void VUerClearAllForMonClient(VOhandle client);

/* ---- Dispatch ---- */
/* Routes the event held by a filled location object; the first result of
 * the passes that is not 16, else 16; 0 for a null location. */
QN_API int32_t VUerHandleLocEvent(VOhandle location);
QN_API int32_t VUerHandleWinEvent(VOhandle location, GRwindow_event *event);
/* Polls and dispatches until a stop test of the mask (or the stop
 * function) holds; the reason through *reason. Returns 1 (and location 0)
 * when the last event was handled, else that event's location object
 * (also through *location). Either output may be null. */
QN_API VOhandle VUerHandler(int32_t stopMask, int32_t (*stop)(void *arg), void *stopArg, VOhandle *location,
                            int32_t *reason);
/* The (client, result) pair through which a native widget reports. */
QN_API void VUerResetWidgetResult(void);
QN_API VOhandle VUerSetWidgetResult(VOhandle client, int32_t result);
QN_API int32_t VUerGetWidgetResult(VOhandle *client);

/* ---- Key strings ----
 * Characters, with the mouse buttons left, middle and right as the codes
 * 1, 2 and 3. VUerPutKeys stores a copy (0 clears) and returns 1, or 0 for
 * a type outside 0..22; VUerGetKeys returns the stored text (not a copy). */
QN_API int32_t VUerPutKeys(int32_t type, const char *keys);
QN_API char *VUerGetKeys(int32_t type);
QN_API int32_t VUerPutSelectKeys(const char *keys);
QN_API int32_t VUerPutCancelKeys(const char *keys);
QN_API char *VUerGetSelectKeys(void);
QN_API char *VUerGetCancelKeys(void);

/* Prints every request list on standard output. */
QN_API void VUerListAll(void);

QN_END_DECLS

#endif
