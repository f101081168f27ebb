/* Windows and the message queue of the platform layer.  A window is a
 * framebuffer (a surface of pl_gfx.h) with a device context, a title, a
 * window procedure and an update rectangle.  Headless by default; when an X
 * display can be opened a window is also an X11 window: what was drawn is
 * shown with XPutImage at each flush, and X input becomes queue messages.
 * A window can also draw into an X window that somebody else made (given
 * by its id), as a Tk widget needs.
 *
 * The queue is process-wide.  A paint message is not posted: like the
 * classic window systems, peeking hands one out for a window whose update
 * rectangle is not empty once no posted message is left.
 */
#ifndef PL_WINDOW_H
#define PL_WINDOW_H

#include "platform/pl_gfx.h"

/* Messages. */
enum {
    PL_WM_NULL = 0,
    PL_WM_SIZE = 0x0005,          /* wparam PL_SIZE_*, lparam width | height << 16 (client) */
    PL_WM_ACTIVATE = 0x0006,      /* wparam 0 inactive, 1 active, 2 click-active */
    PL_WM_PAINT = 0x000F,
    PL_WM_CLOSE = 0x0010,
    PL_WM_QUERYOPEN = 0x0013,
    PL_WM_ERASEBKGND = 0x0014,
    PL_WM_GETMINMAXINFO = 0x0024, /* lparam points at a PLminmax */
    PL_WM_NCLBUTTONDOWN = 0x00A1,
    PL_WM_KEYDOWN = 0x0100,       /* wparam virtual key */
    PL_WM_KEYUP = 0x0101,
    PL_WM_CHAR = 0x0102,          /* wparam character code; lparam bit 31 set for a release */
    PL_WM_MOUSEMOVE = 0x0200,     /* wparam PL_MK_* state, lparam x | y << 16 (client, 16 bits each) */
    PL_WM_LBUTTONDOWN = 0x0201,
    PL_WM_LBUTTONUP = 0x0202,
    PL_WM_RBUTTONDOWN = 0x0204,
    PL_WM_RBUTTONUP = 0x0205,
    PL_WM_MBUTTONDOWN = 0x0207,
    PL_WM_MBUTTONUP = 0x0208,
    PL_WM_SIZING = 0x0214,
    PL_WM_MOVING = 0x0216,
    PL_WM_EXITSIZEMOVE = 0x0232,
    PL_WM_QUERYNEWPALETTE = 0x030F,
    PL_WM_PALETTECHANGED = 0x0311,
    PL_WM_USER = 0x0400           /* first private message number */
};
enum { PL_SIZE_RESTORED = 0, PL_SIZE_MINIMIZED = 1 };

/* Modifier and button state of mouse messages. */
#define PL_MK_LBUTTON 0x0001
#define PL_MK_RBUTTON 0x0002
#define PL_MK_SHIFT 0x0004
#define PL_MK_CONTROL 0x0008
#define PL_MK_MBUTTON 0x0010

/* Virtual keys of PL_WM_KEYDOWN (the classic numbering). */
enum {
    PL_VK_LBUTTON = 1, PL_VK_RBUTTON = 2, PL_VK_MBUTTON = 4, PL_VK_BACK = 8, PL_VK_TAB = 9, PL_VK_CLEAR = 12,
    PL_VK_RETURN = 13, PL_VK_SHIFT = 16, PL_VK_CONTROL = 17, PL_VK_ESCAPE = 27, PL_VK_SPACE = 32, PL_VK_PRIOR = 33,
    PL_VK_NEXT = 34, PL_VK_END = 35, PL_VK_HOME = 36, PL_VK_LEFT = 37, PL_VK_UP = 38, PL_VK_RIGHT = 39,
    PL_VK_DOWN = 40, PL_VK_INSERT = 45, PL_VK_DELETE = 46, PL_VK_F1 = 112, PL_VK_F24 = 135
};

struct PLminmax {
    PLpoint min_track;
    PLpoint max_track;
};

typedef intptr_t (*PLwndproc)(PLwindow *w, uint32_t msg, uintptr_t wparam, intptr_t lparam);

struct PLmsg {
    PLwindow *window;
    uint32_t message;
    uintptr_t wparam;
    intptr_t lparam;
    uint32_t time;      /* milliseconds */
    int pt_x, pt_y;     /* pointer position on the screen when the message was made */
};

struct PLwindowdesc {
    int x, y;            /* screen position of the client area */
    int width, height;   /* client size */
    const char *title;
    PLwndproc proc;      /* null: PLdefault_proc */
    void *user;
    PLcolor background;  /* colour of uncovered framebuffer areas */
};

/* ---- The display --------------------------------------------------------- */

/* Opens the X display (null: $DISPLAY) for the windows made from now on;
 * 1 when connected (also when already connected), 0 otherwise. */
int PLdisplay_open(const char *name);
/* Closes the display connection; windows still on it become headless. */
void PLdisplay_close(void);
/* With 1, windows are headless even when $DISPLAY is set. */
void PLdisplay_set_headless(int on);
int PLdisplay_connected(void);
/* Size of the screen: the X screen's, headless 1280 x 1024. */
void PLdisplay_size(int *w, int *h);
/* Shows everything drawn into the windows since the last flush and waits
 * until the X server has it (peeking at the queue shows it without
 * waiting); 1. Only the parts drawn since are sent, through memory shared
 * with the server when it offers the MIT-SHM extension and can reach it. */
int PLflush(void);
/* With 0 the windows (those there and those made later) put their pixels
 * through the socket even where shared memory would work; 1 (the default)
 * uses it where it works. */
void PLdisplay_use_shm(int on);

/* ---- Windows ------------------------------------------------------------- */

PLwindow *PLwindow_create(const PLwindowdesc *d);
/* A window drawing into the existing X window xid (which keeps belonging to
 * its maker: destroying ours leaves it).  With select_input the X window's
 * input and structure events also become messages.  Null without a display
 * or when the X window does not exist. */
PLwindow *PLwindow_adopt_x(unsigned long xid, PLwndproc proc, int select_input);
/* An adopted window whose X window's events are not selected learns of no
 * size change: this asks the server for the size and gives the framebuffer
 * the new one (no PL_WM_SIZE is sent). 1 when the size changed, 0 when it
 * did not or w is not an adopted X window. */
int PLwindow_query_size(PLwindow *w);
/* 1, or 0 for a null or already destroyed window.  Its messages leave the
 * queue. */
int PLwindow_destroy(PLwindow *w);
/* 1 while w is a window that exists. */
int PLwindow_valid(const PLwindow *w);
/* Moves and resizes the client area (the window has no frame here).  A size
 * change keeps the old pixels, fills new ones with the background colour,
 * sends PL_WM_SIZE to the procedure and, with repaint, invalidates the whole
 * window. */
int PLwindow_move(PLwindow *w, int x, int y, int width, int height, int repaint);
/* Client area as a screen rectangle. */
int PLwindow_rect(const PLwindow *w, PLrect *out);
void PLwindow_client_size(const PLwindow *w, int *width, int *height);
int PLwindow_set_title(PLwindow *w, const char *title);
const char *PLwindow_title(const PLwindow *w);
int PLwindow_show(PLwindow *w, int visible);
int PLwindow_is_iconic(const PLwindow *w);
int PLwindow_set_focus(PLwindow *w);
PLwindow *PLwindow_focus(void);
PLdc *PLwindow_dc(PLwindow *w);
PLsurface *PLwindow_surface(PLwindow *w);
void *PLwindow_user(const PLwindow *w);
void PLwindow_set_user(PLwindow *w, void *user);
PLwndproc PLwindow_set_proc(PLwindow *w, PLwndproc proc);
unsigned long PLwindow_xid(const PLwindow *w);
/* 1 when the window's flush puts through memory shared with the server. */
int PLwindow_uses_shm(const PLwindow *w);
/* Adds a rectangle (null: the whole client area) to the update rectangle. */
int PLwindow_invalidate(PLwindow *w, const PLrect *r, int erase);
/* 1 and the update rectangle when it is not empty, else 0. */
int PLwindow_update_rect(const PLwindow *w, PLrect *out);
/* Takes a rectangle (null: all) out of the update rectangle. */
int PLwindow_validate(PLwindow *w, const PLrect *r);
/* Shows what was drawn into this window; 1. */
int PLwindow_flush(PLwindow *w);
int PLwindow_screen_to_client(const PLwindow *w, int *x, int *y);
/* Last known pointer position in client coordinates. */
int PLwindow_pointer(const PLwindow *w, int *x, int *y);
/* The window whose X window is xid, or null. */
PLwindow *PLwindow_of_xid(unsigned long xid);

/* ---- The queue ----------------------------------------------------------- */

int PLpost_message(PLwindow *w, uint32_t msg, uintptr_t wparam, intptr_t lparam);
/* The next message (of window filter, or of any window for null) into m;
 * removed when remove is set.  0 when there is none. */
int PLpeek_message(PLmsg *m, PLwindow *filter, int remove);
/* Waits up to timeout_ms (negative: without limit) for a message of any
 * window and removes it: 1.  0 on time-out, and at once when no message can
 * come any more (no display and nothing queued). */
int PLwait_message(PLmsg *m, int timeout_ms);
/* Calls the message's window procedure; its result, 0 for a dead window. */
intptr_t PLdispatch_message(const PLmsg *m);
intptr_t PLsend_message(PLwindow *w, uint32_t msg, uintptr_t wparam, intptr_t lparam);
/* Default handling: paint validates, erase-background fills the update
 * rectangle with the background colour, everything else 0. */
intptr_t PLdefault_proc(PLwindow *w, uint32_t msg, uintptr_t wparam, intptr_t lparam);
/* 1 while a virtual key (shift, control, mouse buttons) is held, as far as
 * the input seen so far tells. */
int PLkey_down(int vk);
/* Milliseconds of a monotonic clock. */
uint32_t PLtick_count(void);

#endif
