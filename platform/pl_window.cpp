/* Windows and the message queue of the platform layer.  Every window is a
 * framebuffer with a context; with an X display it is also an X window (its
 * own, or one adopted by id) that receives the framebuffer's dirty parts
 * with XPutImage (or, where the server offers it, from a framebuffer kept
 * in memory shared with it), and whose X events are turned into queue
 * messages when the queue is peeked.  Without a display the queue holds
 * only what was posted and the paints that invalidation asks for.
 */
#include "platform/pl_window.h"
#include "platform/pl_internal.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <new>
#include <string>
#include <vector>

struct PLwindow {
    int x = 0, y = 0, w = 1, h = 1;
    std::string title;
    PLwndproc proc = nullptr;
    void *user = nullptr;
    PLcolor bg = PL_RGB(255, 255, 255);
    PLsurface *surface = nullptr;
    PLdc *dc = nullptr;
    bool has_update = false;
    PLrect update{};
    bool visible = false;
    bool iconic = false;
    int ptr_x = 0, ptr_y = 0;
    /* X side */
    Window xwin = 0;
    bool foreign = false;
    bool selected_input = false;
    GC gc = nullptr;
    XImage *image = nullptr;
    /* What was drawn since the last flush, one bit per tile of kTile x kTile
     * pixels, tileWords words a row: the flush sends these tiles only. */
    std::vector<uint64_t> tiles;
    int tileCols = 0, tileRows = 0, tileWords = 0;
    bool tilesAny = false;
    /* The surface's parts serve only the flush when the tiles give too many
     * rectangles and a move's check for pending drawing under its source,
     * so past the first few rectangles since the surface's change marks
     * were cleared, drawn rectangles wait here, in drawing order, and are
     * joined into the parts when those are read (pl_window_parts).
     * eagerJoins: rectangles joined at once since the clear. The first
     * pendingCount entries of partsPending are the waiting rectangles; the
     * vector only grows (pl_window_dirty then stores into it without a
     * call). */
    std::vector<PLrect> partsPending;
    size_t pendingCount = 0;
    int eagerJoins = 0;
    /* How far pendingCount may grow with no more checks than that: the
     * size of partsPending once the first few rectangles have been joined
     * and the window keeps tiles, else 0 (every note then takes the slow
     * path, which sets it again). Kept by note_room. */
    size_t noteRoom = 0;
    /* The image shared with the X server (MIT-SHM), else null: changed
     * pixels are copied into it and put from there. shmBusy: a put from it
     * may still be read by the server (no sync since). */
    XImage *shmImage = nullptr;
    XShmSegmentInfo shmInfo{};
    bool shmBusy = false;
    /* While the framebuffer itself lives in the shared image (its rows lie
     * alike), the surface's own pixel memory, given back when sharing
     * ends; null when the changed pixels are copied over at each put. */
    uint32_t *ownPixels = nullptr;
    /* The flush's rectangles, kept for the next flush (no allocation once
     * they are large enough). */
    std::vector<PLrect> puts;
    /* With a shared image, the rectangles of one flush go as one put of
     * their bounding box through this context, clipped to them: the server
     * then copies only their pixels, at a small cost per rectangle instead
     * of a whole request each. Made on first need. */
    GC clipGc = nullptr;
    std::vector<XRectangle> clipRects;
    /* Pixels noted since the tiles were last sent (by a flush or early),
     * and whether some went early since the last flush: see put_early. */
    int64_t notedSincePut = 0;
    bool sentEarly = false;
};

bool pl_window_notes = false;

namespace {

Display *dpy = nullptr;
bool headless_forced = false;
bool display_tried = false;
Atom wm_delete = 0, wm_protocols = 0;
std::vector<PLwindow *> windows;
/* The window PLwindow_valid found last, or null: a widget's device asks for
 * its window's context at every drawing call, nearly always of the same
 * window, so the list is searched only when another one is asked about.
 * Destroying a window clears it. */
const PLwindow *last_valid = nullptr;
std::deque<PLmsg> queue;
PLwindow *focus_window = nullptr;
bool keys[256];
bool shm_allowed = true;
bool shm_failed = false;    /* set by the error handler while attaching */
/* While a waiting flush puts, each put from a shared image asks the server
 * for a completion event; the serial of the last such put, and the event's
 * type. The wait then ends on that event, without a round trip of its own. */
bool put_events = false;
unsigned long event_put_serial = 0;
int shm_completion_type = -1;

constexpr int kTile = 8;           /* pixels a side of a change tile */
constexpr size_t kMaxPuts = 512;   /* more rectangles than this go as the few parts */
constexpr int kGapTiles = 16;      /* unchanged tiles a band of a tile row goes across */
constexpr int kEagerJoins = 4;     /* rectangles after a clear joined into the parts at once */
/* Pixels noted in a window with a framebuffer shared with the server after
 * which what is drawn so far goes to the server at once (see put_early). */
constexpr int64_t kEarlyPutArea = 1 << 17;
constexpr size_t kMaxPending = 1u << 15;  /* rectangles waiting before they are joined anyway */

/* Sets how many rectangles may wait before a note needs more than one
 * check (PLwindow::noteRoom): called wherever the joins since the clear,
 * the store of waiting rectangles or the tiles change. */
inline void note_room(PLwindow *w)
{
    w->noteRoom = (w->eagerJoins >= kEagerJoins && !w->tiles.empty()) ? w->partsPending.size() : 0;
}

int shm_error(Display *, XErrorEvent *)
{
    shm_failed = true;
    return 0;
}

int x_error(Display *, XErrorEvent *)
{
    return 0;  /* errors of adopted or vanished windows are not fatal */
}

bool visual_ok()
{
    int scr = DefaultScreen(dpy);
    Visual *v = DefaultVisual(dpy, scr);
    int depth = DefaultDepth(dpy, scr);
    return (depth == 24 || depth == 32) && v->red_mask == 0xFF0000 && v->green_mask == 0xFF00 && v->blue_mask == 0xFF;
}

/* The display to put new windows on, opened on first need. */
Display *display_for_new()
{
    if (headless_forced)
        return nullptr;
    if (!dpy && !display_tried) {
        display_tried = true;
        PLdisplay_open(nullptr);
    }
    return (dpy && visual_ok()) ? dpy : nullptr;
}

void drop_shm(PLwindow *w)
{
    if (!w->shmImage)
        return;
    if (w->ownPixels) {
        /* The framebuffer goes back to the surface's own memory. */
        PLsurface *s = w->surface;
        std::memcpy(w->ownPixels, s->pixels, (size_t)s->stride * (size_t)s->height * 4);
        s->pixels = w->ownPixels;
        if (w->image)
            w->image->data = reinterpret_cast<char *>(s->pixels);
        w->ownPixels = nullptr;
    }
    if (dpy) {
        XShmDetach(dpy, &w->shmInfo);
        XSync(dpy, False);
    }
    w->shmImage->data = nullptr;
    XDestroyImage(w->shmImage);
    w->shmImage = nullptr;
    shmdt(w->shmInfo.shmaddr);
    w->shmInfo = XShmSegmentInfo{};
    w->shmBusy = false;
}

/* An image of the window's size in memory shared with the server, when the
 * server offers the extension and can reach the memory (a local server);
 * else none, and the flush puts through the socket. */
void make_shm(PLwindow *w)
{
    drop_shm(w);
    if (!shm_allowed || !dpy || !w->xwin || !XShmQueryExtension(dpy))
        return;
    int scr = DefaultScreen(dpy);
    /* The image keeps the address of the segment record: it is the
     * window's own. */
    XShmSegmentInfo &info = w->shmInfo;
    info = XShmSegmentInfo{};
    XImage *img = XShmCreateImage(dpy, DefaultVisual(dpy, scr), (unsigned)DefaultDepth(dpy, scr), ZPixmap, nullptr,
                                  &info, (unsigned)w->surface->width, (unsigned)w->surface->height);
    if (!img)
        return;
    if (img->bits_per_pixel != 32 || img->bytes_per_line < w->surface->width * 4) {
        XDestroyImage(img);
        return;
    }
    size_t bytes = (size_t)img->bytes_per_line * (size_t)img->height;
    info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (info.shmid < 0) {
        XDestroyImage(img);
        info = XShmSegmentInfo{};
        return;
    }
    info.shmaddr = static_cast<char *>(shmat(info.shmid, nullptr, 0));
    if (info.shmaddr == reinterpret_cast<char *>(-1)) {
        shmctl(info.shmid, IPC_RMID, nullptr);
        XDestroyImage(img);
        info = XShmSegmentInfo{};
        return;
    }
    info.readOnly = False;
    img->data = info.shmaddr;
    XSync(dpy, False);
    shm_failed = false;
    XErrorHandler previous = XSetErrorHandler(shm_error);
    Bool attached = XShmAttach(dpy, &info);
    XSync(dpy, False);
    XSetErrorHandler(previous);
    /* The segment goes away with its last user, whatever happens to us. */
    shmctl(info.shmid, IPC_RMID, nullptr);
    if (!attached || shm_failed) {
        img->data = nullptr;
        XDestroyImage(img);
        shmdt(info.shmaddr);
        info = XShmSegmentInfo{};
        return;
    }
    w->shmImage = img;
    w->shmBusy = false;
    shm_completion_type = XShmGetEventBase(dpy) + ShmCompletion;
    /* With rows laid out alike, the framebuffer moves into the shared
     * image: a flush then only names the changed rectangles, and nothing
     * is copied on our side. */
    PLsurface *s = w->surface;
    if (s->stride == s->width && img->bytes_per_line == s->width * 4) {
        std::memcpy(info.shmaddr, s->pixels, (size_t)s->stride * (size_t)s->height * 4);
        w->ownPixels = s->pixels;
        s->pixels = reinterpret_cast<uint32_t *>(info.shmaddr);
        if (w->image)
            w->image->data = info.shmaddr;
    }
}

void make_tiles(PLwindow *w)
{
    w->tileCols = (w->surface->width + kTile - 1) / kTile;
    w->tileRows = (w->surface->height + kTile - 1) / kTile;
    w->tileWords = (w->tileCols + 63) / 64;
    try {
        w->tiles.assign((size_t)w->tileWords * (size_t)w->tileRows, 0);
    } catch (...) {
        w->tiles.clear();
        w->tileWords = 0;
    }
    w->tilesAny = false;
    w->notedSincePut = 0;
    w->sentEarly = false;
    note_room(w);
    pl_window_parts(w);
}

void make_image(PLwindow *w)
{
    if (!dpy || !w->xwin)
        return;
    if (w->image) {
        w->image->data = nullptr;
        XDestroyImage(w->image);
        w->image = nullptr;
    }
    int scr = DefaultScreen(dpy);
    w->image = XCreateImage(dpy, DefaultVisual(dpy, scr), DefaultDepth(dpy, scr), ZPixmap, 0,
                            (char *)w->surface->pixels, (unsigned)w->surface->width, (unsigned)w->surface->height, 32,
                            w->surface->stride * 4);
    make_tiles(w);
    make_shm(w);
}

void drop_x(PLwindow *w)
{
    drop_shm(w);
    w->tiles.clear();
    w->tileWords = 0;
    w->tilesAny = false;
    w->notedSincePut = 0;
    w->sentEarly = false;
    note_room(w);
    pl_window_parts(w);
    if (w->image) {
        w->image->data = nullptr;
        XDestroyImage(w->image);
        w->image = nullptr;
    }
    if (dpy && w->gc)
        XFreeGC(dpy, w->gc);
    w->gc = nullptr;
    if (dpy && w->clipGc)
        XFreeGC(dpy, w->clipGc);
    w->clipGc = nullptr;
    if (dpy && w->xwin) {
        if (!w->foreign)
            XDestroyWindow(dpy, w->xwin);
        else if (w->selected_input)
            XSelectInput(dpy, w->xwin, NoEventMask);
    }
    w->xwin = 0;
}

/* Gives the window a framebuffer of the new size, keeping what fits. */
void resize_surface(PLwindow *w, int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (w->surface && w->surface->width == width && w->surface->height == height)
        return;
    PLsurface *s = PLsurface_create(width, height, 32);
    if (!s)
        return;
    /* The old framebuffer returns to its own memory before it is copied
     * from and deleted. */
    drop_shm(w);
    s->window = w;
    std::fill(s->pixels, s->pixels + (size_t)width * height, PL_PIXEL_OF(w->bg));
    PLsurface *old = w->surface;
    if (old) {
        int cw = std::min(width, old->width), ch = std::min(height, old->height);
        for (int y = 0; y < ch; y++)
            memcpy(s->pixels + (size_t)y * s->stride, old->pixels + (size_t)y * old->stride, (size_t)cw * 4);
    }
    w->surface = s;
    pl_window_forget_parts(w);
    if (w->dc)
        pl_dc_retarget(w->dc, s);
    if (old) {
        old->window = nullptr;
        PLsurface_delete(old);
    }
    w->w = width;
    w->h = height;
    make_image(w);
}

void post_input(PLwindow *w, uint32_t msg, uintptr_t wp, intptr_t lp)
{
    PLmsg m{};
    m.window = w;
    m.message = msg;
    m.wparam = wp;
    m.lparam = lp;
    m.time = PLtick_count();
    m.pt_x = w->x + w->ptr_x;
    m.pt_y = w->y + w->ptr_y;
    queue.push_back(m);
}

PLwindow *window_of(Window xw)
{
    for (PLwindow *w : windows)
        if (w->xwin == xw)
            return w;
    return nullptr;
}

uintptr_t mouse_state(unsigned state)
{
    uintptr_t s = 0;
    if (state & Button1Mask) s |= PL_MK_LBUTTON;
    if (state & Button2Mask) s |= PL_MK_MBUTTON;
    if (state & Button3Mask) s |= PL_MK_RBUTTON;
    if (state & ShiftMask) s |= PL_MK_SHIFT;
    if (state & ControlMask) s |= PL_MK_CONTROL;
    return s;
}

void note_state(unsigned state)
{
    keys[PL_VK_SHIFT] = state & ShiftMask;
    keys[PL_VK_CONTROL] = state & ControlMask;
    keys[PL_VK_LBUTTON] = state & Button1Mask;
    keys[PL_VK_MBUTTON] = state & Button2Mask;
    keys[PL_VK_RBUTTON] = state & Button3Mask;
}

intptr_t pack(int x, int y)
{
    return (intptr_t)(((uint32_t)(uint16_t)x) | ((uint32_t)(uint16_t)y << 16));
}

int special_vk(KeySym ks)
{
    struct { KeySym ks; int vk; } const table[] = {
        {XK_Clear, PL_VK_CLEAR}, {XK_Prior, PL_VK_PRIOR}, {XK_Next, PL_VK_NEXT}, {XK_End, PL_VK_END},
        {XK_Home, PL_VK_HOME},   {XK_Left, PL_VK_LEFT},   {XK_Up, PL_VK_UP},     {XK_Right, PL_VK_RIGHT},
        {XK_Down, PL_VK_DOWN},   {XK_Insert, PL_VK_INSERT}, {XK_Delete, PL_VK_DELETE},
        {XK_Shift_L, PL_VK_SHIFT}, {XK_Shift_R, PL_VK_SHIFT}, {XK_Control_L, PL_VK_CONTROL},
        {XK_Control_R, PL_VK_CONTROL},
    };
    for (const auto &e : table)
        if (e.ks == ks)
            return e.vk;
    if (ks >= XK_F1 && ks <= XK_F24)
        return PL_VK_F1 + (int)(ks - XK_F1);
    return 0;
}

void convert_x_event(XEvent &ev)
{
    PLwindow *w = window_of(ev.xany.window);
    if (!w)
        return;
    switch (ev.type) {
    case Expose: {
        XPutImage(dpy, w->xwin, w->gc, w->image, ev.xexpose.x, ev.xexpose.y, ev.xexpose.x, ev.xexpose.y,
                  (unsigned)ev.xexpose.width, (unsigned)ev.xexpose.height);
        PLrect r{ev.xexpose.x, ev.xexpose.y, ev.xexpose.x + ev.xexpose.width, ev.xexpose.y + ev.xexpose.height};
        PLwindow_invalidate(w, &r, 0);
        break;
    }
    case GraphicsExpose: {
        // Part of a moved area was not on the server (covered): memory
        // holds it.
        XPutImage(dpy, w->xwin, w->gc, w->image, ev.xgraphicsexpose.x, ev.xgraphicsexpose.y,
                  ev.xgraphicsexpose.x, ev.xgraphicsexpose.y, (unsigned)ev.xgraphicsexpose.width,
                  (unsigned)ev.xgraphicsexpose.height);
        break;
    }
    case ConfigureNotify:
        if (ev.xconfigure.send_event) {
            w->x = ev.xconfigure.x;
            w->y = ev.xconfigure.y;
        }
        if (ev.xconfigure.width != w->w || ev.xconfigure.height != w->h) {
            int ow = w->w, oh = w->h;
            resize_surface(w, ev.xconfigure.width, ev.xconfigure.height);
            if (w->w > ow || w->h > oh)
                PLwindow_invalidate(w, nullptr, 0);
            PLsend_message(w, PL_WM_SIZE, PL_SIZE_RESTORED, pack(w->w, w->h));
        }
        break;
    case MapNotify:
        w->iconic = false;
        break;
    case UnmapNotify:
        if (!w->foreign && w->visible)
            w->iconic = true;
        break;
    case ButtonPress:
    case ButtonRelease: {
        unsigned b = ev.xbutton.button;
        if (b < 1 || b > 3)
            break;
        note_state(ev.xbutton.state);
        w->ptr_x = ev.xbutton.x;
        w->ptr_y = ev.xbutton.y;
        static const uint32_t down[3] = {PL_WM_LBUTTONDOWN, PL_WM_MBUTTONDOWN, PL_WM_RBUTTONDOWN};
        static const unsigned mask[3] = {Button1Mask, Button2Mask, Button3Mask};
        unsigned state = ev.xbutton.state;
        /* X gives the state before the event; the message carries it after. */
        if (ev.type == ButtonPress)
            state |= mask[b - 1];
        else
            state &= ~mask[b - 1];
        uint32_t msg = down[b - 1] + (ev.type == ButtonPress ? 0 : 1);
        post_input(w, msg, mouse_state(state), pack(ev.xbutton.x, ev.xbutton.y));
        break;
    }
    case MotionNotify:
        note_state(ev.xmotion.state);
        w->ptr_x = ev.xmotion.x;
        w->ptr_y = ev.xmotion.y;
        post_input(w, PL_WM_MOUSEMOVE, mouse_state(ev.xmotion.state), pack(ev.xmotion.x, ev.xmotion.y));
        break;
    case KeyPress:
    case KeyRelease: {
        note_state(ev.xkey.state);
        char buf[16];
        KeySym ks = 0;
        int n = XLookupString(&ev.xkey, buf, sizeof buf, &ks, nullptr);
        int vk = special_vk(ks);
        if (vk == PL_VK_SHIFT || vk == PL_VK_CONTROL)
            keys[vk] = ev.type == KeyPress;
        if (ev.type == KeyRelease) {
            post_input(w, PL_WM_KEYUP, (uintptr_t)vk, 0);
            break;
        }
        if (!vk && n > 0 && (uint8_t)buf[0] >= 'a' && (uint8_t)buf[0] <= 'z')
            vk = buf[0] - 'a' + 'A';
        else if (!vk && n > 0)
            vk = (uint8_t)buf[0];
        post_input(w, PL_WM_KEYDOWN, (uintptr_t)vk, 0);
        if (!special_vk(ks) || vk == PL_VK_DELETE)
            for (int i = 0; i < n && vk != PL_VK_DELETE; i++)
                post_input(w, PL_WM_CHAR, (uint8_t)buf[i], 1);
        break;
    }
    case FocusIn:
        focus_window = w;
        post_input(w, PL_WM_ACTIVATE, 1, 0);
        break;
    case FocusOut:
        post_input(w, PL_WM_ACTIVATE, 0, 0);
        break;
    case ClientMessage:
        if ((Atom)ev.xclient.message_type == wm_protocols && (Atom)ev.xclient.data.l[0] == wm_delete)
            post_input(w, PL_WM_CLOSE, 0, 0);
        break;
    }
}

/* Waits until the server has processed every request sent so far. */
void wait_server()
{
    const unsigned long last = NextRequest(dpy) - 1;
    /* Nothing sent since the server last answered: it has it all. */
    if (last == LastKnownRequestProcessed(dpy))
        return;
    if (event_put_serial != last || shm_completion_type < 0) {
        XSync(dpy, False);
        /* Completion events of puts that were not the last request. */
        XEvent ev;
        while (shm_completion_type >= 0 && XCheckTypedEvent(dpy, shm_completion_type, &ev)) {
        }
    } else {
        /* The last request is a put that sends a completion event once the
         * server is done with it, and so with everything before it: read
         * until that event (or an error of that put) has come. The flush
         * itself may already have read it. */
        XFlush(dpy);
        for (;;) {
            XEvent ev;
            bool done = false;
            while (XCheckTypedEvent(dpy, shm_completion_type, &ev))
                done = done || (long)(ev.xany.serial - last) >= 0;
            if (done || (long)(LastKnownRequestProcessed(dpy) - last) >= 0)
                break;
            pollfd p{ConnectionNumber(dpy), POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) {
                /* Nothing came for long (a slow server): the plain round
                 * trip, which is right in any case. */
                XSync(dpy, False);
                while (XCheckTypedEvent(dpy, shm_completion_type, &ev)) {
                }
                break;
            }
        }
    }
}

void flush_all(bool wait)
{
    put_events = wait && dpy;
    for (PLwindow *w : windows)
        PLwindow_flush(w);
    put_events = false;
    if (dpy) {
        if (wait) {
            wait_server();
            /* The server has read every shared image put so far. */
            for (PLwindow *w : windows)
                w->shmBusy = false;
        } else {
            XFlush(dpy);
        }
    }
}

void pump_x()
{
    if (!dpy)
        return;
    flush_all(false);
    while (XPending(dpy) > 0) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        convert_x_event(ev);
    }
}

const long x_event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                          PointerMotionMask | KeyPressMask | KeyReleaseMask | FocusChangeMask;

} // namespace

/* ---- The display --------------------------------------------------------- */

int PLdisplay_open(const char *name)
{
    if (dpy)
        return 1;
    const char *n = name ? name : getenv("DISPLAY");
    if (!n || !*n)
        return 0;
    dpy = XOpenDisplay(n);
    if (!dpy)
        return 0;
    XSetErrorHandler(x_error);
    wm_protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    wm_delete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    headless_forced = false;
    return 1;
}

void PLdisplay_close(void)
{
    if (!dpy)
        return;
    for (PLwindow *w : windows)
        drop_x(w);
    XCloseDisplay(dpy);
    dpy = nullptr;
    display_tried = false;
    shm_completion_type = -1;
    event_put_serial = 0;
}

void PLdisplay_set_headless(int on)
{
    headless_forced = on != 0;
}

int PLdisplay_connected(void)
{
    return dpy != nullptr;
}

void PLdisplay_size(int *w, int *h)
{
    int ww = 1280, hh = 1024;
    if (dpy) {
        ww = DisplayWidth(dpy, DefaultScreen(dpy));
        hh = DisplayHeight(dpy, DefaultScreen(dpy));
    }
    if (w) *w = ww;
    if (h) *h = hh;
}

int PLflush(void)
{
    flush_all(true);
    return 1;
}

uint32_t PLtick_count(void)
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint32_t)((uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u);
}

/* ---- Windows ------------------------------------------------------------- */

static PLwindow *window_new(int width, int height, PLcolor bg)
{
    PLwindow *w = new (std::nothrow) PLwindow;
    if (!w)
        return nullptr;
    w->bg = bg;
    resize_surface(w, width, height);
    if (!w->surface) {
        delete w;
        return nullptr;
    }
    w->dc = pl_dc_make(PL_DC_WINDOW, w->surface, w);
    if (!w->dc) {
        PLsurface_delete(w->surface);
        delete w;
        return nullptr;
    }
    windows.push_back(w);
    return w;
}

PLwindow *PLwindow_create(const PLwindowdesc *d)
{
    PLwindowdesc def{};
    if (!d) {
        def.width = 640;
        def.height = 480;
        def.background = PL_RGB(255, 255, 255);
        d = &def;
    }
    PLwindow *w = window_new(d->width, d->height, d->background);
    if (!w)
        return nullptr;
    w->x = d->x;
    w->y = d->y;
    w->title = d->title ? d->title : "";
    w->proc = d->proc;
    w->user = d->user;
    if (Display *x = display_for_new()) {
        pl_window_notes = true;
        int scr = DefaultScreen(x);
        XSetWindowAttributes a{};
        a.background_pixel = PL_PIXEL_OF(d->background);
        a.event_mask = x_event_mask;
        w->xwin = XCreateWindow(x, RootWindow(x, scr), w->x, w->y, (unsigned)w->w, (unsigned)w->h, 0,
                                DefaultDepth(x, scr), InputOutput, DefaultVisual(x, scr), CWBackPixel | CWEventMask,
                                &a);
        if (w->xwin) {
            XStoreName(x, w->xwin, w->title.c_str());
            XSetWMProtocols(x, w->xwin, &wm_delete, 1);
            XSizeHints hints{};
            hints.flags = PPosition | PSize;
            hints.x = w->x;
            hints.y = w->y;
            hints.width = w->w;
            hints.height = w->h;
            XSetWMNormalHints(x, w->xwin, &hints);
            w->gc = XCreateGC(x, w->xwin, 0, nullptr);
            make_image(w);
        }
    }
    PLwindow_invalidate(w, nullptr, 1);
    return w;
}

PLwindow *PLwindow_adopt_x(unsigned long xid, PLwndproc proc, int select_input)
{
    if (!dpy && !headless_forced)
        PLdisplay_open(nullptr);
    if (!dpy || !xid || !visual_ok())
        return nullptr;
    XWindowAttributes at{};
    if (!XGetWindowAttributes(dpy, (Window)xid, &at))
        return nullptr;
    PLwindow *w = window_new(at.width, at.height, PL_RGB(255, 255, 255));
    if (!w)
        return nullptr;
    w->proc = proc;
    pl_window_notes = true;
    w->xwin = (Window)xid;
    w->foreign = true;
    w->visible = at.map_state == IsViewable;
    w->x = at.x;
    w->y = at.y;
    w->gc = XCreateGC(dpy, w->xwin, 0, nullptr);
    make_image(w);
    if (select_input) {
        XSelectInput(dpy, w->xwin, x_event_mask);
        w->selected_input = true;
    }
    PLwindow_invalidate(w, nullptr, 1);
    return w;
}

int PLwindow_query_size(PLwindow *w)
{
    if (!PLwindow_valid(w) || !w->foreign || !dpy || !w->xwin)
        return 0;
    XWindowAttributes at{};
    if (!XGetWindowAttributes(dpy, w->xwin, &at))
        return 0;
    w->visible = at.map_state == IsViewable;
    if (at.width == w->w && at.height == w->h)
        return 0;
    int ow = w->w, oh = w->h;
    resize_surface(w, at.width, at.height);
    if (w->w > ow || w->h > oh)
        PLwindow_invalidate(w, nullptr, 0);
    return 1;
}

int PLwindow_valid(const PLwindow *w)
{
    if (!w)
        return 0;
    if (w == last_valid)
        return 1;
    if (std::find(windows.begin(), windows.end(), w) == windows.end())
        return 0;
    last_valid = w;
    return 1;
}

int PLwindow_destroy(PLwindow *w)
{
    if (!PLwindow_valid(w))
        return 0;
    windows.erase(std::find(windows.begin(), windows.end(), w));
    if (last_valid == w)
        last_valid = nullptr;
    queue.erase(std::remove_if(queue.begin(), queue.end(), [w](const PLmsg &m) { return m.window == w; }),
                queue.end());
    if (focus_window == w)
        focus_window = nullptr;
    drop_x(w);
    if (dpy)
        XFlush(dpy);
    w->surface->window = nullptr;
    pl_dc_free(w->dc);
    PLsurface_delete(w->surface);
    delete w;
    return 1;
}

int PLwindow_move(PLwindow *w, int x, int y, int width, int height, int repaint)
{
    if (!PLwindow_valid(w))
        return 0;
    width = std::max(width, 1);
    height = std::max(height, 1);
    int ow = w->w, oh = w->h;
    w->x = x;
    w->y = y;
    if (dpy && w->xwin && !w->foreign)
        XMoveResizeWindow(dpy, w->xwin, x, y, (unsigned)width, (unsigned)height);
    bool resized = width != ow || height != oh;
    if (resized) {
        resize_surface(w, width, height);
        if (width > ow) {
            PLrect r{ow, 0, width, height};
            PLwindow_invalidate(w, &r, 0);
        }
        if (height > oh) {
            PLrect r{0, oh, width, height};
            PLwindow_invalidate(w, &r, 0);
        }
        PLsend_message(w, PL_WM_SIZE, PL_SIZE_RESTORED, pack(w->w, w->h));
    }
    if (repaint)
        PLwindow_invalidate(w, nullptr, 1);
    return 1;
}

int PLwindow_rect(const PLwindow *w, PLrect *out)
{
    if (!PLwindow_valid(w) || !out)
        return 0;
    *out = PLrect{w->x, w->y, w->x + w->w, w->y + w->h};
    return 1;
}

void PLwindow_client_size(const PLwindow *w, int *width, int *height)
{
    bool ok = PLwindow_valid(w);
    if (width) *width = ok ? w->w : 0;
    if (height) *height = ok ? w->h : 0;
}

int PLwindow_set_title(PLwindow *w, const char *title)
{
    if (!PLwindow_valid(w))
        return 0;
    w->title = title ? title : "";
    if (dpy && w->xwin && !w->foreign)
        XStoreName(dpy, w->xwin, w->title.c_str());
    return 1;
}

const char *PLwindow_title(const PLwindow *w)
{
    return PLwindow_valid(w) ? w->title.c_str() : "";
}

int PLwindow_show(PLwindow *w, int visible)
{
    if (!PLwindow_valid(w))
        return 0;
    int was = w->visible;
    w->visible = visible != 0;
    if (visible)
        w->iconic = false;
    if (dpy && w->xwin && !w->foreign) {
        if (visible)
            XMapRaised(dpy, w->xwin);
        else
            XUnmapWindow(dpy, w->xwin);
        XFlush(dpy);
    }
    return was;
}

int PLwindow_is_iconic(const PLwindow *w)
{
    return PLwindow_valid(w) && w->iconic;
}

int PLwindow_set_focus(PLwindow *w)
{
    if (!PLwindow_valid(w))
        return 0;
    focus_window = w;
    return 1;
}

PLwindow *PLwindow_focus(void)
{
    return focus_window;
}

PLdc *PLwindow_dc(PLwindow *w)
{
    if (!PLwindow_valid(w))
        return nullptr;
    /* A context lent between one user's operations is given back first:
     * every caller finds it as that user's release leaves it. */
    pl_dc_touch(w->dc);
    return w->dc;
}

PLsurface *PLwindow_surface(PLwindow *w)
{
    return PLwindow_valid(w) ? w->surface : nullptr;
}

void *PLwindow_user(const PLwindow *w)
{
    return PLwindow_valid(w) ? w->user : nullptr;
}

void PLwindow_set_user(PLwindow *w, void *user)
{
    if (PLwindow_valid(w))
        w->user = user;
}

PLwndproc PLwindow_set_proc(PLwindow *w, PLwndproc proc)
{
    if (!PLwindow_valid(w))
        return nullptr;
    PLwndproc old = w->proc;
    w->proc = proc;
    return old;
}

unsigned long PLwindow_xid(const PLwindow *w)
{
    return PLwindow_valid(w) ? (unsigned long)w->xwin : 0;
}

PLwindow *PLwindow_of_xid(unsigned long xid)
{
    return xid ? window_of((Window)xid) : nullptr;
}

int PLwindow_invalidate(PLwindow *w, const PLrect *r, int erase)
{
    (void)erase;
    if (!PLwindow_valid(w))
        return 0;
    PLrect a = r ? *r : PLrect{0, 0, w->w, w->h};
    a.left = std::max(a.left, 0);
    a.top = std::max(a.top, 0);
    a.right = std::min(a.right, w->w);
    a.bottom = std::min(a.bottom, w->h);
    if (a.right <= a.left || a.bottom <= a.top)
        return 1;
    if (!w->has_update) {
        w->update = a;
        w->has_update = true;
    } else {
        w->update.left = std::min(w->update.left, a.left);
        w->update.top = std::min(w->update.top, a.top);
        w->update.right = std::max(w->update.right, a.right);
        w->update.bottom = std::max(w->update.bottom, a.bottom);
    }
    return 1;
}

int PLwindow_update_rect(const PLwindow *w, PLrect *out)
{
    if (!PLwindow_valid(w) || !w->has_update)
        return 0;
    if (out)
        *out = w->update;
    return 1;
}

int PLwindow_validate(PLwindow *w, const PLrect *r)
{
    if (!PLwindow_valid(w))
        return 0;
    /* The update area is one rectangle: a part taken out leaves the
     * smallest rectangle around the rest. */
    if (!r || (r->left <= w->update.left && r->top <= w->update.top && r->right >= w->update.right &&
               r->bottom >= w->update.bottom)) {
        w->has_update = false;
        return 1;
    }
    PLrect &u = w->update;
    if (r->top <= u.top && r->bottom >= u.bottom) {
        if (r->left <= u.left && r->right > u.left) u.left = r->right;
        else if (r->right >= u.right && r->left < u.right) u.right = r->left;
    } else if (r->left <= u.left && r->right >= u.right) {
        if (r->top <= u.top && r->bottom > u.top) u.top = r->bottom;
        else if (r->bottom >= u.bottom && r->top < u.bottom) u.bottom = r->top;
    }
    if (u.right <= u.left || u.bottom <= u.top)
        w->has_update = false;
    return 1;
}

namespace {

/* The first changed tile at or after column c of a tile row, or cols. */
int next_tile(const uint64_t *bits, int c, int cols)
{
    while (c < cols) {
        uint64_t word = bits[c >> 6] >> (c & 63);
        if (word)
            return std::min(c + __builtin_ctzll(word), cols);
        c = ((c >> 6) + 1) << 6;
    }
    return cols;
}

static_assert(kGapTiles >= 0 && kGapTiles < 64, "a band's gap is found within two words");

/* Sets in ends (words words) the columns of a tile row from which
 * kGapTiles + 1 tiles in a row are unchanged, columns past the row's end
 * counting as unchanged: the first of them at or after a changed tile is
 * where the band that tile starts ends. Each word is worked out from it
 * and the next one by doubling the length of the unchanged stretch that
 * starts at each column, so a row of many objects costs a few steps a
 * word instead of a few for each object. */
template <int Len>
inline unsigned __int128 unchanged_from(unsigned __int128 v)
{
    /* v's bit p: the Len tiles from p on are unchanged. */
    if constexpr (Len >= kGapTiles + 1) {
        return v;
    } else {
        constexpr int k = std::min(Len, kGapTiles + 1 - Len);
        return unchanged_from<Len + k>(v & (v >> k));
    }
}

void band_ends(const uint64_t *bits, int words, uint64_t *ends)
{
    for (int i = 0; i < words; i++) {
        const uint64_t following = i + 1 < words ? ~bits[i + 1] : ~0ull;
        const unsigned __int128 v = ((unsigned __int128)following << 64) | (uint64_t)~bits[i];
        ends[i] = (uint64_t)unchanged_from<1>(v);
    }
}

/* The changed tiles as rectangles (pixels, clipped to the surface): along
 * each tile row one run from a changed tile to the last changed tile that
 * follows with gaps of at most kGapTiles, a run continued by the same run
 * on the next rows growing downward. A request and each of its rows cost
 * the server far more than the few unchanged pixels of a short gap, so
 * the changes of a row of objects go as one band. False when there are
 * more than max. */
bool tile_rects(const PLwindow *w, std::vector<PLrect> &out, size_t max)
{
    struct Run {
        int c0, c1, r0;  /* tile columns c0..c1, from tile row r0 on */
    };
    /* Reused from flush to flush. */
    static std::vector<Run> open, next;
    static std::vector<uint64_t> ends;
    open.clear();
    ends.resize((size_t)w->tileWords);
    auto close = [&](const Run &o, int rowEnd) {
        out.push_back(PLrect{o.c0 * kTile, o.r0 * kTile, std::min((o.c1 + 1) * kTile, w->surface->width),
                             std::min(rowEnd * kTile, w->surface->height)});
    };
    const int cols = w->tileCols;
    const int words = w->tileWords;
    for (int row = 0; row < w->tileRows; row++) {
        const uint64_t *bits = w->tiles.data() + (size_t)row * (size_t)words;
        /* A row without changes and without runs to close leaves all as
         * it is: most rows of a put that goes early. */
        if (open.empty()) {
            uint64_t any = 0;
            for (int i = 0; i < words; i++)
                any |= bits[i];
            if (!any)
                continue;
        }
        next.clear();
        size_t j = 0;  /* the open runs before j are continued or closed */
        int c = next_tile(bits, 0, cols);
        if (c < cols)
            band_ends(bits, words, ends.data());
        while (c < cols) {
            /* The band goes on across every gap of at most kGapTiles
             * unchanged tiles up to the first longer one or the row's end. */
            int start = c;
            c = next_tile(ends.data(), c, cols);
            while (j < open.size() && open[j].c0 < start)
                close(open[j++], row);
            if (j < open.size() && open[j].c0 == start && open[j].c1 == c - 1)
                next.push_back(open[j++]);
            else
                next.push_back(Run{start, c - 1, row});
            c = next_tile(bits, c, cols);
        }
        while (j < open.size())
            close(open[j++], row);
        open.swap(next);
        if (out.size() > max)
            return false;
    }
    for (const Run &o : open)
        close(o, w->tileRows);
    return out.size() <= max;
}

/* A put of rectangle d from the shared image through context gc; in a
 * waiting flush it asks for the completion event that ends the wait. */
void shm_put(PLwindow *w, GC gc, const PLrect &d)
{
    if (put_events)
        event_put_serial = NextRequest(dpy);
    XShmPutImage(dpy, w->xwin, gc, w->shmImage, d.left, d.top, d.left, d.top, (unsigned)(d.right - d.left),
                 (unsigned)(d.bottom - d.top), put_events ? True : False);
}

/* Copies rectangle d of the framebuffer into the shared image when the
 * framebuffer does not live in it. */
void copy_to_shm(PLwindow *w, const PLrect &d)
{
    if (w->ownPixels)
        return;
    /* The server may still read an earlier put from the shared image:
     * overwriting it waits for the server first. */
    if (w->shmBusy) {
        XSync(dpy, False);
        w->shmBusy = false;
    }
    const PLsurface *s = w->surface;
    for (int y = d.top; y < d.bottom; y++)
        std::memcpy(w->shmImage->data + (size_t)y * (size_t)w->shmImage->bytes_per_line + (size_t)d.left * 4,
                    s->pixels + (size_t)y * (size_t)s->stride + d.left, (size_t)(d.right - d.left) * 4);
}

/* Puts one rectangle of the window's pixels on the server. */
void put_rect(PLwindow *w, const PLrect &d)
{
    unsigned width = (unsigned)(d.right - d.left), height = (unsigned)(d.bottom - d.top);
    if (!width || !height)
        return;
    if (w->shmImage) {
        copy_to_shm(w, d);
        shm_put(w, w->gc, d);
        return;
    }
    XPutImage(dpy, w->xwin, w->gc, w->image, d.left, d.top, d.left, d.top, width, height);
}

/* Puts the n rectangles r (clipped to the surface, maybe overlapping) on
 * the server. Through the socket each is a request with its pixels. From a
 * shared image they go as one put through a context clipped to them: a
 * request costs the server far more than a rectangle of its clip, and it
 * copies only the pixels inside them. The put spans whole rows of the
 * image, which the server copies from the shared memory directly, without
 * the intermediate pixmap that a put of part of a row takes. */
void put_rects(PLwindow *w, const PLrect *r, size_t n)
{
    if (!w->shmImage || (n == 1 && r[0].left == 0 && r[0].right == w->shmImage->width)) {
        for (size_t i = 0; i < n; i++)
            put_rect(w, r[i]);
        return;
    }
    if (!w->clipGc)
        w->clipGc = XCreateGC(dpy, w->xwin, 0, nullptr);
    std::vector<XRectangle> &clip = w->clipRects;
    clip.clear();
    PLrect box{0, w->surface->height, w->shmImage->width, 0};
    bool listed = true;
    try {
        for (size_t i = 0; i < n; i++) {
            const PLrect &d = r[i];
            if (d.right <= d.left || d.bottom <= d.top)
                continue;
            clip.push_back(XRectangle{(short)d.left, (short)d.top, (unsigned short)(d.right - d.left),
                                      (unsigned short)(d.bottom - d.top)});
            box.top = std::min(box.top, d.top);
            box.bottom = std::max(box.bottom, d.bottom);
        }
    } catch (...) {
        listed = false;
    }
    if (!w->clipGc || !listed) {
        for (size_t i = 0; i < n; i++)
            put_rect(w, r[i]);
        return;
    }
    if (clip.empty())
        return;
    for (size_t i = 0; i < n; i++)
        copy_to_shm(w, r[i]);
    XSetClipRectangles(dpy, w->clipGc, 0, 0, clip.data(), (int)clip.size(), Unsorted);
    shm_put(w, w->clipGc, box);
    /* In a waiting flush the server can start on it while the flush
     * finishes its own bookkeeping. */
    if (put_events)
        XFlush(dpy);
}

/* Puts the rectangle aside when the store of waiting rectangles is full:
 * joins what waits when kMaxPending wait, else makes room. True when it is
 * put aside, false when the caller joins it now. */
__attribute__((noinline)) bool put_aside_grow(PLwindow *w, int l, int t, int r, int b)
{
    if (w->pendingCount >= kMaxPending)
        pl_window_parts(w);
    if (w->pendingCount >= w->partsPending.size()) {
        try {
            w->partsPending.resize(std::min(kMaxPending, std::max<size_t>(64, 2 * w->partsPending.size())));
        } catch (...) {
            pl_window_parts(w);
            return false;
        }
    }
    w->partsPending[w->pendingCount++] = PLrect{l, t, r, b};
    return true;
}

}  // namespace

void pl_window_parts(PLwindow *w)
{
    if (!w || !w->pendingCount)
        return;
    if (w->surface)
        for (size_t i = 0; i < w->pendingCount; i++)
            pl_surface_join_part(w->surface, &w->partsPending[i]);
    w->pendingCount = 0;
}

int pl_window_tile_rects(const PLwindow *w, PLrect *out, int max, int *tile, int *gap)
{
    if (tile)
        *tile = kTile;
    if (gap)
        *gap = kGapTiles;
    if (!w || w->tiles.empty() || max < 0)
        return -1;
    std::vector<PLrect> rects;
    try {
        if (!tile_rects(w, rects, (size_t)max))
            return -1;
    } catch (...) {
        return -1;
    }
    std::copy(rects.begin(), rects.end(), out);
    return (int)rects.size();
}

void pl_window_forget_parts(PLwindow *w)
{
    if (!w)
        return;
    w->pendingCount = 0;
    w->eagerJoins = 0;
    w->noteRoom = 0;
}

namespace {

/* Marks tile columns c0..c1 of tile rows r0..r1 changed when they lie in
 * more than one word of a row (rectangles wider than most). */
__attribute__((noinline)) void mark_wide(PLwindow *w, unsigned c0, unsigned c1, unsigned r0, unsigned r1)
{
    const unsigned w0 = c0 >> 6, w1 = c1 >> 6;
    const uint64_t first = ~0ull << (c0 & 63), last = ~0ull >> (63 - (c1 & 63));
    const size_t words = (size_t)w->tileWords;
    uint64_t *bits = w->tiles.data() + (size_t)r0 * words;
    for (unsigned row = r0; row <= r1; row++, bits += words) {
        bits[w0] |= first;
        for (unsigned word = w0 + 1; word < w1; word++)
            bits[word] = ~0ull;
        bits[w1] |= last;
    }
}

void put_early(PLwindow *w);

/* Marks the tiles of a drawn rectangle (clipped to the surface) changed,
 * with no early put before. */
inline void mark_tiles_now(PLwindow *w, int l, int t, int r, int b)
{
    l = std::max(l, 0);
    t = std::max(t, 0);
    r = std::min(r, w->surface->width);
    b = std::min(b, w->surface->height);
    if (r <= l || b <= t)
        return;
    w->notedSincePut += (int64_t)(r - l) * (b - t);
    const unsigned c0 = (unsigned)l / kTile, c1 = (unsigned)(r - 1) / kTile;
    const unsigned r0 = (unsigned)t / kTile, r1 = (unsigned)(b - 1) / kTile;
    w->tilesAny = true;
    if ((c0 >> 6) != (c1 >> 6)) {
        mark_wide(w, c0, c1, r0, r1);
        return;
    }
    /* Tiles c0..c1 of each tile row r0..r1, all in one word of the row:
     * the mask is made once, as this runs for every drawing call. */
    const uint64_t mask = (~0ull << (c0 & 63)) & (~0ull >> (63 - (c1 & 63)));
    const size_t words = (size_t)w->tileWords;
    uint64_t *bits = w->tiles.data() + (size_t)r0 * words + (c0 >> 6);
    uint64_t *const last = bits + (size_t)(r1 - r0) * words;
    do {
        *bits |= mask;
        bits += words;
    } while (bits <= last);
}

/* mark_tiles after enough was noted: what was drawn so far goes first.
 * Apart, so that the notes need save nothing around a call. */
__attribute__((noinline)) void mark_tiles_after_put(PLwindow *w, int l, int t, int r, int b)
{
    put_early(w);
    mark_tiles_now(w, l, t, r, b);
}

/* Marks the tiles of a drawn rectangle (clipped to the surface) changed. */
inline void mark_tiles(PLwindow *w, int l, int t, int r, int b)
{
    /* Before this rectangle's tiles: its pixels may not be drawn yet, those
     * of every rectangle noted before it are. */
    if (w->notedSincePut >= kEarlyPutArea)
        mark_tiles_after_put(w, l, t, r, b);
    else
        mark_tiles_now(w, l, t, r, b);
}

/* pl_window_dirty for the first few rectangles since the clear, which the
 * caller joins into the parts at once, and for a full store of waiting
 * rectangles. */
__attribute__((noinline)) int dirty_joined_or_grown(PLwindow *w, int l, int t, int r, int b)
{
    int join = 1;
    if (w->eagerJoins < kEagerJoins)
        w->eagerJoins++;
    else
        join = put_aside_grow(w, l, t, r, b) ? 0 : 1;
    note_room(w);
    mark_tiles(w, l, t, r, b);
    return join;
}

/* A frame that changes much of a window whose framebuffer the server reads
 * from shared memory does not keep it all for the flush: once enough has
 * been noted, the tiles so far go to the server at once, without waiting,
 * so that the server copies them while the drawing goes on, and the flush
 * sends only what was drawn after. Every pixel drawn is noted, so a tile
 * drawn again after it went is noted again and goes again with the flush,
 * which waits for the server as before: then the server has every put.
 * Called only between two change notes, when every pixel noted so far has
 * been drawn. */
__attribute__((noinline)) void put_early(PLwindow *w)
{
    w->notedSincePut = 0;
    if (!w->tilesAny || !w->ownPixels || !w->shmImage || !dpy || !w->xwin || !w->gc)
        return;
    std::vector<PLrect> &rects = w->puts;
    rects.clear();
    bool tiled = false;
    try {
        tiled = tile_rects(w, rects, kMaxPuts);
    } catch (...) {
        tiled = false;
    }
    /* Too scattered to go as tiles: the flush sends the parts. */
    if (!tiled)
        return;
    put_rects(w, rects.data(), rects.size());
    XFlush(dpy);
    std::fill(w->tiles.begin(), w->tiles.end(), 0);
    w->tilesAny = false;
    w->sentEarly = true;
    w->shmBusy = true;
}

}  // namespace

int pl_window_dirty(PLwindow *w, int l, int t, int r, int b)
{
    if (!w)
        return 0;
    /* Past the first few rectangles since the clear, each waits in drawing
     * order for pl_window_parts; storing it needs no call while there is
     * room (which also says that the window keeps tiles). */
    if (w->pendingCount >= w->noteRoom) {
        if (w->tiles.empty())
            return w->xwin ? 1 : 0;
        return dirty_joined_or_grown(w, l, t, r, b);
    }
    w->partsPending[w->pendingCount++] = PLrect{l, t, r, b};
    mark_tiles(w, l, t, r, b);
    return 0;
}

void pl_window_dirty_inside(PLsurface *s, const PLrect &f, const PLrect &c)
{
    PLwindow *const w = s->window;
    /* Past the first few rectangles since the clear, with room for both:
     * what pl_window_dirty(f) and then pl_window_dirty(c) leave behind.
     * Else (or when f is empty or not inside c) the notes one by one. */
    if (!w || w->pendingCount + 2 > w->noteRoom ||
        !(f.right > f.left && f.bottom > f.top && c.left <= f.left && c.top <= f.top && f.right <= c.right &&
          f.bottom <= c.bottom)) {
        pl_dirty(s, f.left, f.top, f.right, f.bottom);
        pl_dirty(s, c.left, c.top, c.right, c.bottom);
        return;
    }
    PLrect &d = s->dirty;
    if (d.right <= d.left) {
        d = c;
    } else {
        d.left = std::min(d.left, c.left);
        d.top = std::min(d.top, c.top);
        d.right = std::max(d.right, c.right);
        d.bottom = std::max(d.bottom, c.bottom);
    }
    PLrect *const p = w->partsPending.data() + w->pendingCount;
    p[0] = f;
    p[1] = c;
    w->pendingCount += 2;
    mark_tiles(w, c.left, c.top, c.right, c.bottom);
}

int PLwindow_flush(PLwindow *w)
{
    if (!PLwindow_valid(w))
        return 0;
    PLsurface *s = w->surface;
    /* With everything drawn since the last flush sent early, nothing is
     * left to put. */
    const bool left = w->tilesAny || !w->sentEarly;
    if (left && s->dirty.right > s->dirty.left && dpy && w->xwin && w->image && w->gc) {
        std::vector<PLrect> &rects = w->puts;
        rects.clear();
        bool tiled = false;
        if (w->tilesAny) {
            try {
                tiled = tile_rects(w, rects, kMaxPuts);
            } catch (...) {
                tiled = false;
            }
        }
        if (tiled) {
            put_rects(w, rects.data(), rects.size());
        } else {
            // Parts may overlap after joins; through the socket each is sent
            // as it stands, which costs at most a few rows twice.
            pl_window_parts(w);
            put_rects(w, s->parts, (size_t)s->nparts);
        }
        if (w->shmImage)
            w->shmBusy = true;
    }
    if (w->tilesAny) {
        std::fill(w->tiles.begin(), w->tiles.end(), 0);
        w->tilesAny = false;
    }
    w->notedSincePut = 0;
    w->sentEarly = false;
    PLsurface_clear_dirty(s);
    return 1;
}

void PLdisplay_use_shm(int on)
{
    shm_allowed = on != 0;
    for (PLwindow *w : windows) {
        if (!w->xwin)
            continue;
        if (shm_allowed)
            make_shm(w);
        else
            drop_shm(w);
    }
}

int PLwindow_uses_shm(const PLwindow *w)
{
    return PLwindow_valid(w) && w->shmImage ? 1 : 0;
}

int pl_window_move_area(PLwindow *w, int sx, int sy, int width, int height, int dx, int dy)
{
    if (!PLwindow_valid(w) || !dpy || !w->xwin || !w->image || !w->gc || width <= 0 || height <= 0)
        return 0;
    pl_window_parts(w);
    const PLsurface *s = w->surface;
    for (int i = 0; i < s->nparts; i++) {
        const PLrect &d = s->parts[i];
        if (d.left < sx + width && sx < d.right && d.top < sy + height && sy < d.bottom) {
            PLwindow_flush(w);
            break;
        }
    }
    /* A put from the shared framebuffer that the server has not read yet
     * would read pixels drawn after the copy below and copy those. */
    if (w->ownPixels && w->shmBusy) {
        XSync(dpy, False);
        w->shmBusy = false;
    }
    XCopyArea(dpy, w->xwin, w->xwin, w->gc, sx, sy, (unsigned)width, (unsigned)height, dx, dy);
    return 1;
}

int PLwindow_screen_to_client(const PLwindow *w, int *x, int *y)
{
    if (!PLwindow_valid(w))
        return 0;
    if (x) *x -= w->x;
    if (y) *y -= w->y;
    return 1;
}

int PLwindow_pointer(const PLwindow *w, int *x, int *y)
{
    if (!PLwindow_valid(w))
        return 0;
    if (x) *x = w->ptr_x;
    if (y) *y = w->ptr_y;
    return 1;
}

/* ---- The queue ----------------------------------------------------------- */

int PLpost_message(PLwindow *w, uint32_t msg, uintptr_t wparam, intptr_t lparam)
{
    if (w && !PLwindow_valid(w))
        return 0;
    PLmsg m{};
    m.window = w;
    m.message = msg;
    m.wparam = wparam;
    m.lparam = lparam;
    m.time = PLtick_count();
    if (w) {
        m.pt_x = w->x + w->ptr_x;
        m.pt_y = w->y + w->ptr_y;
    }
    queue.push_back(m);
    return 1;
}

int PLpeek_message(PLmsg *m, PLwindow *filter, int remove)
{
    if (!m)
        return 0;
    pump_x();
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (filter && it->window != filter)
            continue;
        *m = *it;
        if (remove)
            queue.erase(it);
        return 1;
    }
    for (PLwindow *w : windows) {
        if ((filter && w != filter) || !w->has_update || !w->visible)
            continue;
        *m = PLmsg{};
        m->window = w;
        m->message = PL_WM_PAINT;
        m->time = PLtick_count();
        m->pt_x = w->x + w->ptr_x;
        m->pt_y = w->y + w->ptr_y;
        return 1;
    }
    return 0;
}

int PLwait_message(PLmsg *m, int timeout_ms)
{
    uint32_t start = PLtick_count();
    for (;;) {
        if (PLpeek_message(m, nullptr, 1))
            return 1;
        if (!dpy)
            return 0;
        int wait = -1;
        if (timeout_ms >= 0) {
            uint32_t spent = PLtick_count() - start;
            if (spent >= (uint32_t)timeout_ms)
                return 0;
            wait = timeout_ms - (int)spent;
        }
        pollfd p{ConnectionNumber(dpy), POLLIN, 0};
        if (poll(&p, 1, wait) == 0 && timeout_ms >= 0)
            return 0;
    }
}

intptr_t PLsend_message(PLwindow *w, uint32_t msg, uintptr_t wparam, intptr_t lparam)
{
    if (!PLwindow_valid(w))
        return 0;
    return w->proc ? w->proc(w, msg, wparam, lparam) : PLdefault_proc(w, msg, wparam, lparam);
}

intptr_t PLdispatch_message(const PLmsg *m)
{
    return m ? PLsend_message(m->window, m->message, m->wparam, m->lparam) : 0;
}

intptr_t PLdefault_proc(PLwindow *w, uint32_t msg, uintptr_t wparam, intptr_t lparam)
{
    (void)wparam;
    (void)lparam;
    if (!PLwindow_valid(w))
        return 0;
    switch (msg) {
    case PL_WM_PAINT:
        PLwindow_validate(w, nullptr);
        return 0;
    case PL_WM_ERASEBKGND: {
        PLrect r;
        if (PLwindow_update_rect(w, &r)) {
            PLbrush *b = PLbrush_create_solid(w->bg);
            PLdc_fill_rect(w->dc, &r, b);
            PLbrush_delete(b);
        }
        return 1;
    }
    }
    return 0;
}

int PLkey_down(int vk)
{
    return vk >= 0 && vk < 256 && keys[vk];
}
