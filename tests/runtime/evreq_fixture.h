// Shared by the event-request tests: a device type "EVQ" (the metafile
// driver with its event slots replaced) that answers the window-event query
// as a test chooses and delivers window events from a queue while it counts
// the poll modes it was asked with; a fixture that opens screens on it with
// viewports, drawings, filled rectangles and location objects; a recording
// request handler; and the stand-in of the input layer's key-list
// conversion. Everything a test posts is cleared at the end, and the lists
// must then be empty. Header-only.
#ifndef QN_TESTS_RUNTIME_EVREQ_FIXTURE_H
#define QN_TESTS_RUNTIME_EVREQ_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "graphics/metafile_fixture.h"
#include "qn_drawing.h"
#include "qn_evreq.h"
#include "qn_grlocator.h"
#include "qn_location.h"
#include "qn_memory.h"
#include "qn_point.h"
#include "qn_rectangle.h"
#include "qn_screen.h"
#include "qn_transform.h"
#include "qn_viewport.h"
#include "qnkit/runtime/evreq_internal.h"
#include "qnkit/runtime/runtime_internal.h"
#include "shapes/shapes_fixture.h"

namespace ertest {

using shtest::Reports;

// ---- The EVQ device ----

struct Device {
    uint8_t windowEvents = 1;          // answer to V_DQ_WINDOW_EVENTS
    std::deque<GRwindow_event> queue;  // what we_poll delivers, front first
    std::vector<int> pollModes;        // the mode of every we_poll call
    int emptyPolls = 0;                // we_poll calls that found nothing
    int gaps = 0;                      // empty answers before the queue is served
    int emptyLimit = 200;              // then the device makes up a quit event
    bool failWhenDry = true;           // and, when set, fails the test
    int dispatched = 0;                // we_dispatch_event calls
    VOhandle widgetClient = 0;         // what a dispatched event reports
    int32_t widgetResult = VUER_NOT_HANDLED;
};

inline Device &device()
{
    static Device d;
    return d;
}

inline GRoperation &mf_slot(int slot)
{
    static GRoperation *mf = DDmf_make_table();
    return mf[slot];
}

// The metafile get, except for the window-event query.
inline int evq_get_one(uint32_t code, intptr_t *values, void *)
{
    if (code == (uint32_t)V_DQ_WINDOW_EVENTS) {
        if (values[0])
            *reinterpret_cast<uint8_t *>(values[0]) = device().windowEvents;
        return 1;
    }
    intptr_t one[4] = {0, 0, 0, 0};
    for (int i = 0; i < GXattr_nvalues(code) && i < 3; i++)
        one[i] = values[i];
    mf_slot(GR_OP_GET)((intptr_t)code, reinterpret_cast<intptr_t>(one), 0, 0);
    return 1;
}

inline intptr_t evq_get(intptr_t first, intptr_t rest, intptr_t, intptr_t)
{
    return GXattr_walk(first, reinterpret_cast<intptr_t *>(rest), evq_get_one, nullptr) == 1;
}

inline intptr_t evq_we_poll(intptr_t mode, intptr_t, intptr_t event, intptr_t)
{
    Device &d = device();
    d.pollModes.push_back(static_cast<int>(mode));
    if (d.gaps > 0 || d.queue.empty()) {
        if (d.gaps > 0)
            d.gaps--;
        if (++d.emptyPolls == d.emptyLimit && d.failWhenDry)
            ADD_FAILURE() << "the event queue ran dry";
        if (d.emptyPolls >= d.emptyLimit) {
            // Ends a loop that waits for more: a quit nobody asked for.
            auto *e = reinterpret_cast<GRwindow_event *>(event);
            GXwe_clear(e);
            e->type = V_WINDOW_QUIT;
            e->device = -1;
            return 1;
        }
        return 0;
    }
    *reinterpret_cast<GRwindow_event *>(event) = d.queue.front();
    d.queue.pop_front();
    return 1;
}

inline intptr_t evq_we_gmask(intptr_t m1, intptr_t m2, intptr_t, intptr_t)
{
    if (m1)
        *reinterpret_cast<uint32_t *>(m1) = 0xFFFF;
    if (m2)
        *reinterpret_cast<uint32_t *>(m2) = 0;
    return 1;
}

inline intptr_t evq_we_dispatch(intptr_t, intptr_t, intptr_t, intptr_t)
{
    Device &d = device();
    d.dispatched++;
    VUerSetWidgetResult(d.widgetClient, d.widgetResult);
    return 1;
}

inline GRoperation *evq_make_table()
{
    static GRoperation table[GR_NUM_OPERATIONS];
    for (int i = 0; i < GR_NUM_OPERATIONS; i++)
        table[i] = mf_slot(i);
    table[GR_OP_GET] = evq_get;
    table[GR_OP_WE_POLL] = evq_we_poll;
    table[GR_OP_WE_MASK] = GXsucceed;
    table[GR_OP_WE_GMASK] = evq_we_gmask;
    table[GR_OP_WE_DISPATCH_EVENT] = evq_we_dispatch;
    return table;
}

// ---- The input layer's key-list conversion, as the tests give it ----

inline int32_t keylist(const char *keys, int32_t **symbols, int32_t **buttons)
{
    size_t n = keys ? strlen(keys) : 0;
    auto *s = static_cast<int32_t *>(VUmalloc((n + 1) * sizeof(int32_t)));
    auto *b = static_cast<int32_t *>(VUmalloc((n + 1) * sizeof(int32_t)));
    size_t ns = 0, nb = 0;
    for (size_t i = 0; i < n; i++) {
        unsigned char c = static_cast<unsigned char>(keys[i]);
        s[ns++] = (c >= 33 && c <= 125) ? c : 0xFF00 | c;
        if (c >= 1 && c <= 3)
            b[nb++] = c;
    }
    s[ns] = b[nb] = 0;
    *symbols = s;
    *buttons = b;
    return 1;
}

// ---- A recording handler ----

struct Call {
    VOhandle client;
    int32_t label;
    VOhandle location;
    const void *args;
    int device;  // the current device during the call
};

inline std::vector<Call> &calls()
{
    static std::vector<Call> c;
    return c;
}

// The result each label answers (1 when not set).
inline std::map<int32_t, int32_t> &results()
{
    static std::map<int32_t, int32_t> r;
    return r;
}

// Optional work a handler does during its call, by label.
inline std::map<int32_t, std::function<void()>> &actions()
{
    static std::map<int32_t, std::function<void()>> a;
    return a;
}

inline int32_t record(VOhandle client, VUerRequest *, int32_t label, VOhandle location, void *args)
{
    int dev = -1;
    GRcurrent_dev(&dev);
    calls().push_back(Call{client, label, location, args, dev});
    auto a = actions().find(label);
    if (a != actions().end())
        a->second();
    auto r = results().find(label);
    return r == results().end() ? 1 : r->second;
}

inline std::vector<int32_t> labels()
{
    std::vector<int32_t> v;
    for (const Call &c : calls())
        v.push_back(c.label);
    return v;
}

// The requests of a list, head first.
inline std::vector<VUerRequest *> list_of(ErList list)
{
    std::vector<VUerRequest *> v;
    for (VUerRequest *r = er_head(list); r; r = r->next)
        v.push_back(r);
    return v;
}

// Standard output written while fn runs.
inline std::string stdout_of(const std::function<void()> &fn)
{
    testing::internal::CaptureStdout();
    fn();
    return testing::internal::GetCapturedStdout();
}

inline const char *empty_dump()
{
    return "\tInside Events: (type client)\n"
           "\n\t-----------\n\tOutside Events: (type client)\n"
           "\n\t-----------\n\tService Result Events: (type client)\n"
           "\n\t-----------\n\tWindow Events: (type client)\n"
           "\n\t-----------\n\tCatch-all Events: (type client)\n";
}

// Clients of the tests; everything of them is cleared at the end.
constexpr VOhandle A = 0x1100, B = 0x1200, C = 0x1300, D = 0x1400;

class ErTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mftest::reset_frontend();
        GXset_devtype_maker("EVQ", evq_make_table);
        device() = Device();
        vo_shapes_install();
        vo_lo_install();
        savedHooks_ = ER_hooks;
        ER_hooks.keylistToSyms = keylist;
        ER_hooks.inHandleInput = nullptr;
        calls().clear();
        results().clear();
        actions().clear();
        VUerResetWidgetResult();
    }
    void TearDown() override
    {
        for (VOhandle c : {A, B, C, D}) {
            VUerClearAll(c);
            VUerClearAllForMonClient(c);
        }
        EXPECT_EQ(stdout_of(VUerListAll), empty_dump()) << "requests left in the lists";
        actions().clear();
        ER_hooks = savedHooks_;
        for (VOhandle lo : los_)
            VOloDestroy(lo);
        for (VOhandle ob : obs_)
            VOobDereference(ob);
        for (VOhandle vp : vps_)
            if (VOvpValid(vp))
                VOobDestroy(vp);
        for (VOhandle dr : drs_)
            if (VOdrValid(dr))
                VOdrDereference(dr);
        for (VOhandle sc : screens_)
            if (VOscValid(sc))
                VOscDestroy(sc);
        mftest::reset_frontend();
    }

    // A screen on an EVQ device of its own (the metafile's 640 x 480),
    // made current; windowEvents chooses the event model of every EVQ
    // device.
    VOhandle screen(bool windowEvents, const char *type = "EVQ")
    {
        device().windowEvents = windowEvents ? 1 : 0;
        std::string name = std::string(type) + ":A::O" + dir_.file(std::string(type) + ".mf");
        VOhandle sc = VOscOpen(name.c_str());
        if (sc)
            screens_.push_back(sc);
        return sc;
    }
    static int devnum(VOhandle sc)
    {
        VOhandle previous = VOscSelect(sc);
        int n = -1;
        GRcurrent_dev(&n);
        if (previous)
            VOscSelect(previous);
        return n;
    }
    // A viewport of the screen over the NDC box with a drawing at scale 1.
    VOhandle viewport(VOhandle sc, float x0, float y0, float x1, float y1)
    {
        VUfloat_pt ll = {x0, y0}, ur = {x1, y1};
        VOhandle vp = VOvpCreateFromScreen(sc, &ll, &ur, 0);
        if (!vp)
            return 0;
        VOvpReference(vp);
        vps_.push_back(vp);
        VOhandle dr = VOdrReference(VOdrCreate());
        drs_.push_back(dr);
        VOdrAddVp(dr, vp, VOxfStCreate(1.0, 0, 0));
        return vp;
    }
    // A filled rectangle between two corners (the tests pick with the
    // identity transform, so the corners are screen coordinates).
    VOhandle rect(double x0, double y0, double x1, double y1)
    {
        VOattr attr;
        VOuAtInit(&attr);
        attr.fillStatus = 'f';
        VOhandle re = VOreCreate(VOptCreate('w', x0, y0, 0), VOptCreate('w', x1, y1, 0), &attr);
        VOobReference(re);
        obs_.push_back(re);
        return re;
    }
    VOhandle identity()
    {
        VOhandle xf = VOobReference(VOxfStCreate(1.0, 0, 0));
        obs_.push_back(xf);
        return xf;
    }
    VOhandle location()
    {
        VOhandle lo = VOloReference(VOloCreate());
        los_.push_back(lo);
        return lo;
    }
    // A location filled from a locator position (key 0: motion).
    VOhandle at(int32_t key, double x, double y, VOhandle vp = 0)
    {
        VOhandle lo = location();
        VOloSetup(lo, key, x, y, vp);
        return lo;
    }
    // A location filled from a window event.
    VOhandle at(const GRwindow_event &e, VOhandle vp = 0)
    {
        VOhandle lo = location();
        VOloWinEventSetup(lo, &e, vp);
        return lo;
    }

    mftest::TempDir dir_;
    std::vector<VOhandle> screens_, vps_, drs_, obs_, los_;
    ERhooks savedHooks_ = {};
};

// A window event of a type at a point on a device, the other fields
// cleared.
inline GRwindow_event event_of(uint32_t type, double x, double y, int32_t dev)
{
    GRwindow_event e;
    GXwe_clear(&e);
    e.type = type;
    e.x = x;
    e.y = y;
    e.device = dev;
    return e;
}

inline GRwindow_event key_event(int32_t character, double x, double y, int32_t dev)
{
    GRwindow_event e = event_of(V_KEYPRESS, x, y, dev);
    e.character = character;
    e.keysym = character;
    return e;
}

inline GRwindow_event button_event(int32_t button, double x, double y, int32_t dev)
{
    GRwindow_event e = event_of(V_BUTTONPRESS, x, y, dev);
    e.button = button;
    return e;
}

}  // namespace ertest

#endif
