/* Routing of one input event through the request lists: the matchers of
 * the locator model and of the window-event model, the inside, outside,
 * window, catch-all and service-result passes, and the modal loop
 * VUerHandler. Each walk holds its list's use counter (ErWalk), so that
 * handlers may post and remove requests while a walk is in progress. */
#include <cstring>
#include <initializer_list>
#include "evreq_internal.h"
#include "qn_fcncall.h"
#include "qn_grclip.h"
#include "qn_location.h"
#include "qn_objects.h"
#include "qn_objutil.h"
#include "qn_poll.h"
#include "qn_screen.h"

namespace {

constexpr int32_t NOT_HANDLED = VUER_NOT_HANDLED;

/* Service-result passes nest while watchers watch watchers; a chain that
 * comes back to a client it started from would never end, so nesting
 * stops at this depth and the deepest pass answers the result it got. */
constexpr int ER_MAX_SERVICE_DEPTH = 64;
int er_service_depth;

/* What the matchers read of one event. */
struct Event {
    VOhandle location = 0;
    bool window = false;        /* window-event model */
    int32_t device = -1;        /* requests must carry this device */
    VOhandle viewport = 0;      /* the location's viewport */
    double point[2] = {0, 0};   /* screen point */
    int32_t key = 0;            /* locator model */
    uint32_t type = 0;          /* window-event model */
    int32_t keysym = 0;
    int32_t button = 0;
};

/* Makes the event's device current for the length of one dispatch. */
class DeviceScope {
public:
    explicit DeviceScope(int32_t device)
    {
        int current = -1;
        if (device < 0 || (GRcurrent_dev(&current) && current == device))
            return;
        if (GRselect(device)) {
            previous_ = current;
            changed_ = true;
        }
    }
    ~DeviceScope()
    {
        if (changed_ && previous_ >= 0)
            GRselect(previous_);
    }
    DeviceScope(const DeviceScope &) = delete;
    DeviceScope &operator=(const DeviceScope &) = delete;

private:
    int previous_ = -1;
    bool changed_ = false;
};

int32_t er_call(VUerRequest *r, VOhandle location, VOhandle defaultLocation)
{
    if (r->handler)
        return r->handler(r->client, r, r->label, location, r->args);
    if (ER_hooks.inHandleInput)
        return ER_hooks.inHandleInput(r->client, r, r->label, defaultLocation);
    return NOT_HANDLED;
}

/* Hands a client's result to the service-result requests that watch it,
 * chains on to their watchers, and answers the last chain's result (the
 * result given when nobody watches). */
int32_t er_service_pass(VOhandle client, int32_t result, VOhandle location)
{
    if (er_service_depth >= ER_MAX_SERVICE_DEPTH)
        return result;
    er_service_depth++;
    int32_t answer = result;
    {
        ErWalk walk(ER_SERVICE);
        for (VUerRequest *r = er_head(ER_SERVICE); r; r = r->next) {
            if (!(r->flags & ER_ACTIVE) || r->monitoredClient != client || !(r->resultMask & result))
                continue;
            int32_t got = er_call(r, location, 0);
            answer = er_service_pass(r->client, got, location);
        }
    }
    er_service_depth--;
    return answer;
}

/* Calls the request (with the event's device current under the window-event
 * model) and passes its result on to the watchers of its client. */
int32_t er_dispatch(VUerRequest *r, const Event &e, bool selectDevice)
{
    int32_t result;
    if (selectDevice) {
        DeviceScope scope(e.device);
        result = er_call(r, e.location, e.location);
    } else {
        result = er_call(r, e.location, e.location);
    }
    return er_service_pass(r->client, result, e.location);
}

bool er_in_rect(const double *rect, const double *p)
{
    return rect[0] <= p[0] && p[0] <= rect[2] && rect[1] <= p[1] && p[1] <= rect[3];
}

/* Locator model: the key's low byte is one of the request's characters;
 * an empty text takes every key, no text none. No key (0) is no key press. */
bool er_key_test(const VUerRequest *r, int32_t key)
{
    if (!r->keys || key == 0)
        return false;
    if (r->keys[0] == '\0')
        return true;
    int c = key & 0xFF;
    for (const char *k = r->keys; *k; k++)
        if ((static_cast<unsigned char>(*k)) == c)
            return true;
    return false;
}

/* Window-event model: the key symbol, or else the button, is in the list;
 * an empty list takes everything, no list nothing. */
bool er_symbol_test(const VUerRequest *r, const Event &e)
{
    if (!r->symbols)
        return false;
    if (r->symbols[0] == 0)
        return true;
    for (const int32_t *s = r->symbols; *s; s++)
        if (*s == e.keysym)
            return true;
    for (const int32_t *s = r->symbols; *s; s++)
        if (*s == e.button)
            return true;
    return false;
}

/* The object is visible and meets the pick box round the point (inside the
 * request's clip rectangle when it has one). */
bool er_object_hit(const VUerRequest *r, const Event &e)
{
    double pick[4] = {e.point[0] - 3.0, e.point[1] - 3.0, e.point[0] + 3.0, e.point[1] + 3.0};
    if (!VOuIsVisible(r->object))
        return false;
    if (r->clip) {
        double cut[4];
        memcpy(cut, pick, sizeof cut);
        if (!GXcliprect(cut, r->clip))
            return false;
    }
    return VOobIntersect(r->object, r->transform, pick) != 0;
}

/* The trigger of a request without the place test: no key / motion for
 * the position kinds, the key or symbol test for the others. */
bool er_trigger(const VUerRequest *r, const Event &e, bool keyed)
{
    if (!keyed)
        return e.window ? e.type == V_MOTIONNOTIFY : e.key == 0;
    if (e.window)
        return r->eventType == e.type && er_symbol_test(r, e);
    return er_key_test(r, e.key);
}

/* Whether the request matches the event in the inside (or outside) list. */
bool er_match(const VUerRequest *r, const Event &e, bool inside)
{
    switch (r->kind) {
    case VUER_POSITION:
        return er_trigger(r, e, false) && er_in_rect(r->rect, e.point) == inside;
    case VUER_SIMPLE_EDGE:
        return inside && er_trigger(r, e, true);
    case VUER_BOUNDED:
        return er_trigger(r, e, true) && er_in_rect(r->rect, e.point) == inside;
    case VUER_OBJECT:
        return er_trigger(r, e, true) && er_object_hit(r, e) == inside;
    case VUER_OBJECT_POSITION:
        return er_trigger(r, e, false) && er_object_hit(r, e) == inside;
    default:
        return false;
    }
}

bool er_takes(const VUerRequest *r, const Event &e)
{
    return (r->flags & ER_ACTIVE) && r->device == e.device && (r->viewport == 0 || r->viewport == e.viewport);
}

/* The first matching inside request gets the event. */
int32_t er_inside_pass(const Event &e)
{
    ErWalk walk(ER_INSIDE);
    for (VUerRequest *r = er_head(ER_INSIDE); r; r = r->next)
        if (er_takes(r, e) && er_match(r, e, true))
            return er_dispatch(r, e, e.window);
    return NOT_HANDLED;
}

/* Every matching outside request gets the event; the locator model answers
 * the last result, the window-event model the first that is not 16. */
int32_t er_outside_pass(const Event &e)
{
    ErWalk walk(ER_OUTSIDE);
    int32_t answer = NOT_HANDLED;
    for (VUerRequest *r = er_head(ER_OUTSIDE); r; r = r->next) {
        if (!er_takes(r, e) || !er_match(r, e, false))
            continue;
        int32_t result = er_dispatch(r, e, e.window);
        if (!e.window || answer == NOT_HANDLED)
            answer = result;
    }
    return answer;
}

int32_t er_catchall_pass(const Event &e)
{
    ErWalk walk(ER_CATCHALL);
    int32_t answer = NOT_HANDLED;
    for (VUerRequest *r = er_head(ER_CATCHALL); r; r = r->next)
        if (r->flags & ER_ACTIVE)
            answer = er_dispatch(r, e, false);
    return answer;
}

/* The window request kind of an event type, -1 for none. */
int32_t er_window_kind(uint32_t type)
{
    static const struct {
        uint32_t type;
        int32_t kind;
    } kinds[] = {
        {V_RESIZE, VUER_WIN_RESIZE},        {V_WINDOW_QUIT, VUER_WIN_QUIT},
        {V_WINDOW_ICONIFY, VUER_WIN_ICONIFY}, {V_EXPOSE, VUER_WIN_EXPOSE},
        {V_ENTERNOTIFY, VUER_WIN_ENTER},    {V_LEAVENOTIFY, VUER_WIN_LEAVE},
    };
    for (const auto &k : kinds)
        if (k.type == type)
            return k.kind;
    return -1;
}

int32_t er_window_pass(const Event &e)
{
    int32_t kind = er_window_kind(e.type);
    if (kind < 0)
        return NOT_HANDLED;
    ErWalk walk(ER_WINDOW);
    for (VUerRequest *r = er_head(ER_WINDOW); r; r = r->next)
        if ((r->flags & ER_ACTIVE) && r->device == e.device && r->kind == kind)
            return er_dispatch(r, e, true);
    return NOT_HANDLED;
}

/* A foreign event goes to the device's native widget; the result it
 * reports is handed to the watchers of its client. */
int32_t er_foreign(GRwindow_event *event, const Event &e)
{
    VUerResetWidgetResult();
    {
        DeviceScope scope(e.device);
        GRwe_dispatch_event(event);
    }
    VOhandle client = 0;
    int32_t result = VUerGetWidgetResult(&client);
    if (result != NOT_HANDLED && client != 0)
        return er_service_pass(client, result, e.location);
    return NOT_HANDLED;
}

int32_t er_first(std::initializer_list<int32_t> results)
{
    for (int32_t r : results)
        if (r != NOT_HANDLED)
            return r;
    return NOT_HANDLED;
}

/* The locator model's view of a location, with the current device. */
Event er_locator_event(VOhandle location)
{
    Event e;
    e.location = location;
    e.device = er_current_device();
    e.viewport = VOloVpGet(location);
    if (const double *p = VOloScpGet(location))
        e.point[0] = p[0], e.point[1] = p[1];
    e.key = VOloKey(location);
    return e;
}

} // namespace

QN_BEGIN_DECLS

int32_t VUerHandleWinEvent(VOhandle location, GRwindow_event *event)
{
    if (!event)
        event = VOloWinEventGet(location);
    if (!event)
        return 0;
    Event e;
    e.location = location;
    e.window = true;
    e.device = event->device;
    e.type = event->type;
    e.keysym = event->keysym;
    e.button = event->button;
    if (location) {
        e.viewport = VOloVpGet(location);
        const double *p = VOloScpGet(location);
        e.point[0] = p ? p[0] : event->x;
        e.point[1] = p ? p[1] : event->y;
    } else {
        e.point[0] = event->x;
        e.point[1] = event->y;
    }
    int32_t first, inside = NOT_HANDLED, outside = NOT_HANDLED;
    if (event->type == V_NON_QN_WINDOW_EVENT) {
        first = er_foreign(event, e);
    } else {
        first = er_window_pass(e);
        if (first == NOT_HANDLED) {
            inside = er_inside_pass(e);
            outside = er_outside_pass(e);
        }
    }
    int32_t catchall = er_catchall_pass(e);
    return er_first({first, inside, outside, catchall});
}

int32_t VUerHandleLocEvent(VOhandle location)
{
    if (!location)
        return 0;
    if (er_window_model())
        return VUerHandleWinEvent(location, VOloWinEventGet(location));
    Event e = er_locator_event(location);
    int32_t inside = er_inside_pass(e);
    int32_t outside = er_outside_pass(e);
    int32_t catchall = er_catchall_pass(e);
    return er_first({inside, outside, catchall});
}

VOhandle VUerHandler(int32_t stopMask, int32_t (*stop)(void *arg), void *stopArg, VOhandle *location,
                     int32_t *reason)
{
    bool window = er_window_model();
    VOhandle at = 0;
    bool handled = false;
    int32_t why = 0;
    for (;;) {
        /* Nothing can arrive without a device (or, polled as a locator,
         * without a current screen). */
        if (er_current_device() < 0 || (!window && !VOscCurrent())) {
            at = 0;
            handled = false;
            break;
        }
        /* The waiting form of each model's poll: the device blocks until
         * an event comes instead of the loop spinning on a peek. */
        at = window ? VOloWinEventPoll(1) : TPoll(2);
        if (!at || (window && static_cast<uint32_t>(VOloType(at)) == V_NO_EVENT)) {
            /* The device could not wait (no event operation, or it came
             * back empty): yield the processor before asking again. */
            Mmsleep(1);
            continue;
        }
        int32_t key = VOloKey(at);
        int32_t result;
        if (window) {
            result = VUerHandleWinEvent(at, VOloWinEventGet(at));
        } else {
            Event e = er_locator_event(at);
            int32_t inside = er_inside_pass(e);
            result = inside != NOT_HANDLED ? inside : er_outside_pass(e);
        }
        handled = result != NOT_HANDLED;

        /* The stop bits that test result bits, after the others. */
        static const struct {
            int32_t bit;
            int32_t resultBit;
        } resultStops[] = {{32, VUER_DONE}, {64, VUER_ACCEPT}, {128, VUER_CANCEL}, {256, VUER_FOURTH}};
        if (stop && stop(stopArg)) {
            why = 0;
            break;
        }
        if ((stopMask & 1) && key != 0) {
            why = 1;
            break;
        }
        if ((stopMask & 2) && key >= 0) {
            why = 1;
            break;
        }
        if ((stopMask & 8) && handled) {
            why = 8;
            break;
        }
        if ((stopMask & 16) && !handled) {
            why = 16;
            break;
        }
        bool stopped = false;
        for (const auto &s : resultStops) {
            if ((stopMask & s.bit) && (result & s.resultBit)) {
                why = s.bit;
                stopped = true;
                break;
            }
        }
        if (stopped)
            break;
        why = 0;
    }
    if (reason)
        *reason = why;
    if (handled || !at) {
        if (location)
            *location = 0;
        return handled ? 1 : 0;
    }
    if (location)
        *location = at;
    return at;
}

QN_END_DECLS
