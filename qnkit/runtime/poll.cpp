/* Polling for applications that run their own loop (TPoll) and the public
 * location functions: filling a location from a window event or a cursor
 * position on a chosen screen, and what a location selects (drawport,
 * object, name) through the drawport list and the drawing searches. */
#include <cmath>
#include "qn_drawport.h"
#include "qn_graphics.h"
#include "qn_location.h"
#include "qn_poll.h"
#include "qn_screen.h"
#include "qn_select.h"
#include "qn_viewapi.h"
#include "select_internal.h"

namespace {

/* Window-event masks and waits of the poll modes. */
struct PollMode {
    uint32_t mask;
    int32_t wait;   /* 1 wait, 2 peek */
};

constexpr uint32_t PRESSES = V_KEYPRESS | V_BUTTONPRESS;

PollMode poll_mode(int32_t mode)
{
    switch (mode) {
    case 1:
        return {PRESSES, 1};
    case 2:
        return {PRESSES | V_MOTIONNOTIFY | V_ENTERNOTIFY, 1};
    case 3:
        return {PRESSES | V_ENTERNOTIFY, 2};
    default:
        return {PRESSES | V_MOTIONNOTIFY | V_ENTERNOTIFY, 2};
    }
}

/* Makes a screen current for the length of one call and the previous one
 * current again afterwards, when it was changed. */
class ScreenScope {
public:
    explicit ScreenScope(VOhandle screen)
    {
        if (screen && screen != VOscCurrent()) {
            previous_ = VOscSelect(screen);
            changed_ = true;
        }
    }
    ~ScreenScope()
    {
        if (changed_ && previous_)
            VOscSelect(previous_);
    }
    ScreenScope(const ScreenScope &) = delete;
    ScreenScope &operator=(const ScreenScope &) = delete;

private:
    VOhandle previous_ = 0;
    bool changed_ = false;
};

/* Window-event model: one event through the current screen. */
VOhandle poll_window_events(int32_t mode)
{
    GRset(V_EVENT_MODE_ON, (intptr_t)0);
    PollMode m = poll_mode(mode);
    VOscWinEventMask(m.mask, 0);
    VOhandle location = VOscWinEventPoll(m.wait);
    if (location)
        return (mode == 3 && VOloKey(location) == 0) ? 0 : location;
    if (mode != 0)
        return 0;
    /* mode 0 without an event: motion at the cursor position */
    VOhandle own = VOscLocationObject(VOscCurrent());
    if (!own)
        return 0;
    double at[2] = {0, 0};
    lo_cursor_polling(at);
    double p[2] = {std::trunc(at[0]), std::trunc(at[1])};
    VOloSetup(own, 0, p[0], p[1], VOscVpFind(p));
    return own;
}

/* Locator model: one poll of the cursor. */
VOhandle poll_locator(int32_t mode)
{
    int kind = mode == 1 ? 2 : mode == 2 ? 1 : 3;
    int old = 0;
    GRcr_event(kind, &old);
    VOscOpenPoll();
    VOhandle location = VOscPoll();
    if (location && mode == 3 && VOloKey(location) == 0)
        return 0;
    return location;
}

struct DrawnOn {
    VOhandle vp;
    DRAWPORT *found;
};

int32_t drawn_on(DRAWPORT *dp, void *data)
{
    auto *w = static_cast<DrawnOn *>(data);
    if (TdpIsDrawn(dp) && TdpGetVpObject(dp) == w->vp) {
        w->found = dp;
        return 1;
    }
    return 0;
}

/* The drawing of the drawport a location selects, or 0. */
VOhandle selected_drawing(VOhandle location)
{
    DRAWPORT *dp = TloGetSelectedDrawport(location);
    VIEW *view = dp ? TdpGetView(dp) : nullptr;
    return view ? TviGetDrawing(view) : 0;
}

} // namespace

QN_BEGIN_DECLS

VOhandle TloPoll(int32_t mode)
{
    return lo_device_window_events() ? poll_window_events(mode) : poll_locator(mode);
}

VOhandle TPoll(int32_t mode)
{
    return TloPoll(mode);
}

int32_t TloSetup(VOhandle location, int32_t key, const double *point, VOhandle screen,
                 DRAWPORT *dp)
{
    if (!point || !VOloValid(location))
        return 0;
    ScreenScope scope(screen ? screen : dp ? TdpGetScreen(dp) : 0);
    double p[2] = {std::trunc(point[0]), std::trunc(point[1])};
    VOhandle vp = dp ? TdpGetVpObject(dp) : VOscVpFind(p);
    VOloSetup(location, key, p[0], p[1], vp);
    return 1;
}

int32_t TloWinEventSetup(VOhandle location, const GRwindow_event *event, VOhandle screen,
                         DRAWPORT *dp)
{
    if (!event || !VOloValid(location))
        return 0;
    VOhandle sc = screen;
    if (!sc && dp)
        sc = TdpGetScreen(dp);
    if (!sc && event->device >= 0)
        sc = VOscDevnumToScreen(event->device);
    ScreenScope scope(sc);
    double p[2] = {event->x, event->y};
    VOhandle vp = dp ? TdpGetVpObject(dp) : VOscVpFind(p);
    VOloSetScreen(location, sc);
    VOloWinEventSetup(location, event, vp);
    return 1;
}

DRAWPORT *TloGetSelectedDrawport(VOhandle location)
{
    if (!location)
        return nullptr;
    DrawnOn w = {VOloVpGet(location), nullptr};
    if (!w.vp)
        return nullptr;
    TdpForEachDrawport(drawn_on, &w);
    return w.found;
}

DRAWPORT *TGetSelectedDrawport(VOhandle location)
{
    return TloGetSelectedDrawport(location);
}

VOhandle TloGetSelectedObject(VOhandle location)
{
    VOhandle drawing = selected_drawing(location);
    return drawing ? TdrGetSelectedObject(drawing, location, 1) : 0;
}

VOhandle TGetSelectedObject(VOhandle location)
{
    return TloGetSelectedObject(location);
}

const char *TloGetSelectedObjectName(VOhandle location)
{
    VOhandle drawing = selected_drawing(location);
    VOhandle ob = drawing ? TdrGetSelectedObject(drawing, location, 0) : 0;
    return ob ? TdrGetObjectName(drawing, ob) : nullptr;
}

const char *TGetSelectedObjectName(VOhandle location)
{
    return TloGetSelectedObjectName(location);
}

VOhandle TloGetSelectedSubObject(VOhandle location)
{
    VOhandle drawing = selected_drawing(location);
    return drawing ? TdrGetSelectedSubObject(drawing, location, 1) : 0;
}

const char *TloGetSelectedSubObjectName(VOhandle location)
{
    VOhandle drawing = selected_drawing(location);
    return drawing ? TdrGetSelectedSubObjectName(drawing, location) : nullptr;
}

QN_END_DECLS
