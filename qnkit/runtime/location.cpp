/* The location object (type 12): the record that carries one input event
 * through the routing and the rules, filled from a window event or from a
 * locator position, and the poll that gets the next event into one. Fills
 * row 12 of the object-type interface and the object layer's location
 * seams (screens make and fill their location objects through them). */
#include <cmath>
#include <cstring>
#include "qnkit/shapes/shapes_internal.h"
#include "qn_graphics.h"
#include "qn_location.h"
#include "qn_screen.h"
#include "qn_viewport.h"
#include "runtime_internal.h"
#include "select_internal.h"

namespace {

constexpr uint8_t LO_LETTER = 'l';
/* Room for the key string copied from an event (the drivers' strings are
 * one or two bytes long). */
constexpr size_t LO_KEYS = 32;

struct Location {
    VOheader h;
    double scp[2];          /* screen point */
    double wcp[2];          /* drawing point, valid while inside is 1 */
    uint8_t inside;
    int32_t key;
    VOhandle vp;
    VOhandle screen;
    GRwindow_event event;
    double maxPoint[2];     /* copies handed out by VOloMaxPoint, VOloRegion */
    double region[4];
    char keys[LO_KEYS];     /* the event's key string, owned */
};

ShapeKind lo_kind = {VO_LOCATION, sizeof(Location), &loInitialHeapSize,
                     "Out of LOCATION heap space.", nullptr, 0};

/* The location that takes the events of no screen, made on first use. */
VOhandle spare;

Location *lo_get(VOhandle h)
{
    Location *l = sh_get<Location>(lo_kind, h);
    return (l && l->h.flags == LO_LETTER) ? l : nullptr;
}

/* Copies the event's key string into the record, so that the copy does
 * not point into the memory of whoever filled the event. The string is
 * keylength bytes long (it may hold a 0 byte), or up to its end when the
 * length is not given; at most LO_KEYS - 1 bytes are kept. */
void lo_keep_keys(Location *l)
{
    GRwindow_event &e = l->event;
    char kept[LO_KEYS] = {};
    if (!e.keystring) {
        std::memset(l->keys, 0, LO_KEYS);
        if (e.keylength > 0)
            e.keylength = 0;
        return;
    }
    size_t n = e.keylength > 0 ? (size_t)e.keylength : strnlen(e.keystring, LO_KEYS - 1);
    if (n > LO_KEYS - 1)
        n = LO_KEYS - 1;
    /* through a copy: the string may be the record's own already */
    std::memcpy(kept, e.keystring, n);
    std::memcpy(l->keys, kept, LO_KEYS);
    e.keystring = l->keys;
    if (e.keylength > (int32_t)n)
        e.keylength = (int32_t)n;
}

/* The inside flag and drawing point under the viewport (none: outside). */
void lo_map(Location *l)
{
    l->wcp[0] = l->wcp[1] = 0;
    l->inside = 0;
    if (l->vp)
        l->inside = VOvpWcpGet(l->vp, l->scp, l->wcp) ? 1 : 0;
}

/* The event mask that decides whether key 0 is motion: the device's
 * window-event mask, or every bit when the device reports window events
 * or keeps no mask. */
uint32_t lo_event_mask()
{
    uint32_t mask = 0;
    if (lo_device_window_events() || !GRwe_gmask(&mask, nullptr))
        return 65535;
    return mask;
}

void lo_win_event_setup(VOhandle location, const void *event, VOhandle vp)
{
    VOloWinEventSetup(location, static_cast<const GRwindow_event *>(event), vp);
}

} // namespace

/* The one-byte answers are read through a word around the byte, so that a
 * driver that writes more cannot reach beyond it. */
int32_t lo_device_window_events()
{
    intptr_t word = 0;
    if (!GRget(V_DQ_WINDOW_EVENTS, reinterpret_cast<intptr_t>(&word), (intptr_t)0))
        return 0;
    return *reinterpret_cast<uint8_t *>(&word) == 1 ? 1 : 0;
}

int32_t lo_cursor_polling(double *position)
{
    intptr_t word = 0;
    GRpoint p = {0, 0};
    GRcr_status(reinterpret_cast<uint8_t *>(&word), position ? &p : nullptr, 0);
    if (position) {
        position[0] = p.x;
        position[1] = p.y;
    }
    return *reinterpret_cast<uint8_t *>(&word) != 0 ? 1 : 0;
}

QN_BEGIN_DECLS

VOhandle VOloCreate(void)
{
    Location templ = {};
    templ.h.type = VO_LOCATION;
    templ.h.flags = LO_LETTER;
    return sh_add(lo_kind, &templ, "VOloCreate");
}

int32_t VOloStatistic(int32_t which)
{
    return sh_statistic(lo_kind, which);
}

VOhandle VOloReference(VOhandle location)
{
    Location *l = lo_get(location);
    if (!l)
        return 0;
    l->h.refCount++;
    return location;
}

int32_t VOloRefCount(VOhandle location)
{
    Location *l = lo_get(location);
    return l ? l->h.refCount : 0;
}

void VOloDereference(VOhandle location)
{
    Location *l = lo_get(location);
    if (!l)
        return;
    if (--l->h.refCount < 1) {
        if (location == spare)
            spare = 0;
        sh_release(lo_kind, l);
    }
}

void VOloDestroy(VOhandle location)
{
    Location *l = lo_get(location);
    if (!l)
        return;
    if (location == spare)
        spare = 0;
    sh_release(lo_kind, l);
}

int32_t VOloValid(VOhandle h)
{
    return lo_get(h) ? 1 : 0;
}

void VOloSetup(VOhandle location, int32_t key, double x, double y, VOhandle vp)
{
    Location *l = lo_get(location);
    if (!l)
        return;
    GRwindow_event &e = l->event;
    e.button = 0;
    e.keysym = 0;
    e.character = 0;
    int dev = -1;
    GRcurrent_dev(&dev);
    e.device = dev;
    e.x = x;
    e.y = y;
    uint32_t mask = lo_event_mask();
    if (key == 0) {
        e.type = (mask & V_MOTIONNOTIFY) ? V_MOTIONNOTIFY : V_NO_EVENT;
    } else if (key >= 1 && key <= 3) {
        e.type = V_BUTTONPRESS;
        e.button = key;
    } else {
        e.type = V_KEYPRESS;
        e.keysym = key;
        e.character = key;
    }
    l->key = key;
    l->scp[0] = x;
    l->scp[1] = y;
    l->vp = vp;
    if (key < 0) {
        e.type = V_NON_QN_WINDOW_EVENT;
        l->key = 0;
    }
    lo_map(l);
}

VOhandle VOloWinEventSetup(VOhandle location, const GRwindow_event *event, VOhandle vp)
{
    Location *l = lo_get(location);
    if (!l)
        return 0;
    if (!event)
        return location;
    if (event != &l->event)
        l->event = *event;
    lo_keep_keys(l);
    GRwindow_event &e = l->event;
    l->scp[0] = e.x;
    l->scp[1] = e.y;
    switch (e.type) {
    case V_KEYPRESS:
    case V_KEYRELEASE:
        l->key = e.character;
        break;
    case V_BUTTONPRESS:
    case V_BUTTONRELEASE:
        l->key = e.button;
        break;
    default:
        l->key = 0;
        break;
    }
    l->vp = vp;
    if (vp) {
        if (VOhandle sc = VOvpGetScreen(vp))
            l->screen = sc;
    }
    lo_map(l);
    return location;
}

VOhandle VOloWinEventPoll(int32_t mode)
{
    if (lo_device_window_events()) {
        GRwindow_event event;
        GXwe_clear(&event);
        if (!GRwe_poll(mode == 2 ? 2 : 1, 2, &event))
            return 0;
        if (event.device >= 0 && event.type != V_NO_EVENT) {
            VOhandle screen = VOscDevnumToScreen(event.device);
            VOhandle location = VOscLocationObject(screen);
            if (location) {
                double p[2] = {event.x, event.y};
                VOloWinEventSetup(location, &event, VOscGetVp(screen, p));
                return location;
            }
            /* no screen of the library on that device: the spare takes it */
        } else if (event.type == V_NO_EVENT && mode == 2) {
            return 0;
        }
        if (!lo_get(spare)) {
            spare = VOloCreate();
            VOloReference(spare);
        }
        return VOloWinEventSetup(spare, &event, 0);
    }
    int32_t kind = mode == 1 ? 1 : mode == 2 ? 3 : 0;
    int old = 0;
    GRcr_event(kind, &old);
    if (old != kind) {
        if (lo_cursor_polling()) {
            GRcr_close_poll();
            GRcr_open_poll();
        }
    }
    VOscOpenPoll();
    VOhandle location = VOscPoll();
    if (mode != 2)
        while (location && VOloType(location) == (int32_t)V_NO_EVENT)
            location = VOscPoll();
    return location;
}

int32_t VOloKey(VOhandle location)
{
    Location *l = lo_get(location);
    return l ? l->key : 0;
}

double *VOloScpGet(VOhandle location)
{
    Location *l = lo_get(location);
    return l ? l->scp : nullptr;
}

double *VOloWcpGet(VOhandle location)
{
    Location *l = lo_get(location);
    return (l && l->inside) ? l->wcp : nullptr;
}

VOhandle VOloVpGet(VOhandle location)
{
    Location *l = lo_get(location);
    return l ? l->vp : 0;
}

VOhandle VOloScreen(VOhandle location)
{
    Location *l = lo_get(location);
    return l ? l->screen : 0;
}

void VOloSetScreen(VOhandle location, VOhandle screen)
{
    if (Location *l = lo_get(location))
        l->screen = screen;
}

GRwindow_event *VOloWinEventGet(VOhandle location)
{
    Location *l = lo_get(location);
    return l ? &l->event : nullptr;
}

int32_t VOloType(VOhandle location)
{
    Location *l = lo_get(location);
    return l ? (int32_t)l->event.type : 0;
}

int32_t VOloState(VOhandle location)
{
    Location *l = lo_get(location);
    return l ? (int32_t)l->event.state : 0;
}

int32_t VOloButton(VOhandle location)
{
    Location *l = lo_get(location);
    return l ? l->event.button : 0;
}

int32_t VOloKeySym(VOhandle location)
{
    Location *l = lo_get(location);
    return l ? l->event.keysym : 0;
}

const char *VOloKeyString(VOhandle location)
{
    Location *l = lo_get(location);
    return l ? l->event.keystring : nullptr;
}

double *VOloMaxPoint(VOhandle location)
{
    Location *l = lo_get(location);
    if (!l)
        return nullptr;
    l->maxPoint[0] = l->event.width;
    l->maxPoint[1] = l->event.height;
    return l->maxPoint;
}

double *VOloRegion(VOhandle location)
{
    Location *l = lo_get(location);
    if (!l)
        return nullptr;
    const GRwindow_event &e = l->event;
    l->region[0] = e.exposed_x1;
    l->region[1] = e.exposed_y1;
    l->region[2] = e.exposed_x2;
    l->region[3] = e.exposed_y2;
    return l->region;
}

QN_END_DECLS

namespace {

const VOrow lo_row = {
    VOloDereference,   /* dereference */
    VOloDestroy,       /* destroy */
    VOloReference,     /* reference */
    VOloRefCount,      /* refcount */
    nullptr,           /* clone */
    VOloValid,         /* valid */
    nullptr,           /* retrieve */
    nullptr,           /* save */
    nullptr,           /* test */
    nullptr,           /* AtGet */
    nullptr,           /* AtSet */
    nullptr,           /* PtGet */
    nullptr,           /* PtSet */
    nullptr,           /* Box */
    nullptr,           /* XfBox */
    nullptr,           /* XformBox */
    nullptr,           /* intersect */
    nullptr,           /* eval */
    nullptr,           /* GetSlotTable */
    nullptr,           /* SetSlotTable */
    nullptr,           /* DspEnv */
};

} // namespace

void vo_lo_install()
{
    vo_install_row(VO_LOCATION, lo_row);
    VOservices &s = VO_services;
    s.loCreate = VOloCreate;
    s.loReference = VOloReference;
    s.loDereference = VOloDereference;
    s.loSetScreen = VOloSetScreen;
    s.loSetup = VOloSetup;
    s.loWinEventSetup = lo_win_event_setup;
    s.loScpGet = VOloScpGet;
    s.loKey = VOloKey;
}

namespace {
[[maybe_unused]] const bool lo_installed = (vo_lo_install(), true);
}
