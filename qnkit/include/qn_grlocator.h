/* Input through the current device: the locator (one position and event
 * code at a time, with a push-back stack and record and playback files of
 * 18-byte events) and the window-event interface, whose record the drivers
 * fill and the display runtime reads. */
#ifndef QN_GRLOCATOR_H
#define QN_GRLOCATOR_H

#include <stdio.h>
#include "qn_graphics.h"

QN_BEGIN_DECLS

/* ---- Window events ---- */

/* Event type bits. */
#define V_KEYPRESS 1u
#define V_KEYRELEASE 2u
#define V_BUTTONPRESS 4u
#define V_BUTTONRELEASE 8u
#define V_MOTIONNOTIFY 16u
#define V_ENTERNOTIFY 32u
#define V_LEAVENOTIFY 64u
#define V_EXPOSE 128u
#define V_RESIZE 256u
#define V_WINDOW_QUIT 512u
#define V_WINDOW_ICONIFY 1024u
#define V_NON_STANDARD_EVENT 2048u
#define V_NON_QN_WINDOW_EVENT 4096u
#define V_NO_EVENT 0x20000u

/* State bits, as they were when the event happened. */
#define V_STATE_SHIFT 1u
#define V_STATE_LOCK 2u
#define V_STATE_CONTROL 4u
#define V_STATE_MOD1 8u
#define V_STATE_MOD2 16u
#define V_STATE_MOD3 32u
#define V_STATE_MOD4 64u
#define V_STATE_MOD5 128u
#define V_STATE_BUTTON1 0x100u
#define V_STATE_BUTTON2 0x200u
#define V_STATE_BUTTON3 0x400u
#define V_STATE_BUTTON4 0x800u
#define V_STATE_BUTTON5 0x1000u

/* One exposed rectangle; a list of them ends with a rectangle of zeros. */
typedef struct GRwe_rect {
    double x1, y1, x2, y2;
} GRwe_rect;

/* The window event record. Which fields a type fills: keys position,
 * state, key code, key symbol, key string, key length and character;
 * buttons position, state and button; motion, enter and leave position and
 * state; expose the exposed region and the rectangle list; resize the new
 * size; quit the position. Every event carries device and type. A cleared
 * record (GXwe_clear) has every field 0 or null except device -1 and type
 * V_NO_EVENT. */
typedef struct GRwindow_event {
    int32_t device;        /* device number, -1 when cleared */
    uint32_t type;         /* one event type bit */
    int32_t time;          /* 0 when the filler does not know it */
    int32_t remaining;     /* approximate number of events still queued */
    void *device_data;     /* the driver's own data for the event, or null */
    double x, y;           /* position, screen coordinates (y up) */
    double exposed_x1, exposed_y1, exposed_x2, exposed_y2;
    double width, height;  /* new size of the drawing area */
    uint32_t state;        /* state bits */
    int32_t button;        /* counted from 1 */
    int32_t keycode;       /* the window system's key number */
    int32_t keysym;        /* X11 key-symbol numbering */
    const char *keystring; /* null-terminated text the key produces */
    int32_t keylength;     /* length of keystring */
    int32_t character;     /* first character of keystring */
    GRwe_rect *rects;      /* exposed rectangles, or null */
    double window_x, window_y; /* position in window coordinates (y down) */
} GRwindow_event;

/* Clears a record: every field 0 or null, device -1, type V_NO_EVENT. */
QN_API void GXwe_clear(GRwindow_event *event);

/* Each returns 0 when no device is current or the device's slot is empty,
 * else the driver's answer. Each writes its log record first (GRwe_state
 * writes record 59, like GRwe_poll). */
QN_API int GRwe_mask(uint32_t mask1, uint32_t mask2);
QN_API int GRwe_gmask(uint32_t *mask1, uint32_t *mask2);
/* mode 1 waits, 2 does not; scope 2 takes every window's messages. */
QN_API int GRwe_poll(int mode, int scope, GRwindow_event *event);
QN_API int GRwe_state(GRwindow_event *event);
QN_API int GRwe_dispatch_event(GRwindow_event *event);
QN_API int GRwe_convert(void *message, GRwindow_event *event);

/* ---- The locator ---- */

/* Which events the driver reports while polling: 1 key, button or motion;
 * 2 key or button; 3 any; 4 until the kind changes. */
QN_API extern int16_t GRloc_eventflag;

/* The record and playback files (null: none). The caller opens and closes
 * them; playback drops (does not close) its file at the end. Records are
 * 18 bytes: a 16-bit code, then x and y as doubles, all little-endian. The
 * setters work without a device; all four return 1. */
QN_API int GRcr_record(FILE *file);
QN_API int GRcr_grecord(FILE **file);
QN_API int GRcr_playback(FILE *file);
QN_API int GRcr_gplayback(FILE **file);

/* Pushes an event back (code 0 is stored as 1); 0 when 4 are stacked
 * already, else 1. Works without a device. */
QN_API int GRunlocate(int code, const GRpoint *point);
/* Waits for a locator event: the push-back stack, then the playback file,
 * then the driver; records it, moves the current point there and returns
 * the code (0: none). */
QN_API int GRlocate(GRpoint *point);
/* Polls for a locator event the same way, without waiting or logging;
 * only events with a code are recorded. */
QN_API int GRcr_poll(GRpoint *point);
QN_API int GRcr_open_poll(void);
QN_API int GRcr_close_poll(void);
QN_API int GRcr_status(uint8_t *polling, GRpoint *point, intptr_t word);
QN_API int GRcr_define(intptr_t word);
/* Sets the event kind (1 to 4; other values leave it), stopping and
 * restarting polling around the change; stores the old kind through old
 * when it is not null. Always returns 1. */
QN_API int GRcr_event(int kind, int *old);

QN_END_DECLS

#endif
