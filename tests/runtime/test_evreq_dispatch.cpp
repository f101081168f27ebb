// Event requests, the routing side: what each kind matches under the
// locator and the window-event model, the order of the passes and their
// answers, device and viewport filters, service results and their chains,
// the default handler seam, removal and posting while a walk is in
// progress, and the modal loop with its stop tests.
#include "evreq_fixture.h"

namespace ertest {
namespace {

using EvReqLocator = ErTest;
using EvReqWindow = ErTest;
using EvReqService = ErTest;
using EvReqRemoval = ErTest;
using EvReqLoop = ErTest;

const double BOX[4] = {100, 100, 200, 200};

// Which requests of a set a locator event reaches, for each kind.
TEST_F(EvReqLocator, KindsMatchTheirEvents)
{
    VOhandle sc = screen(false);
    ASSERT_NE(sc, 0u);
    VOhandle xf = identity();
    VOhandle ob = rect(100, 100, 110, 110);
    struct Post {
        int32_t label;
        std::function<void()> post;
    };
    // One request per case; labels name them.
    std::vector<Post> posts = {
        {1, [] { VUerRectEdgePost(A, record, nullptr, 0, BOX, 1, nullptr, 1); }},   // position in
        {2, [] { VUerRectEdgePost(A, record, nullptr, 0, BOX, 0, nullptr, 2); }},   // position out
        {3, [] { VUerRectEdgePost(A, record, nullptr, 0, BOX, 1, "ab", 3); }},      // bounded in
        {4, [] { VUerRectEdgePost(A, record, nullptr, 0, BOX, 0, "", 4); }},        // bounded out, any key
        {5, [] { VUerRectEdgePost(A, record, nullptr, 0, nullptr, 0, "\002", 5); }},  // simple edge
        {6, [=] { VUerObjectEdgePost(A, record, nullptr, 0, ob, xf, 1, "z", 6); }},   // object in
        {7, [=] { VUerObjectEdgePost(A, record, nullptr, 0, ob, xf, 0, nullptr, 7); }},  // object pos out
        {8, [] { VUerRectEdgePost(A, record, nullptr, 0, nullptr, 1, nullptr, 8); }},  // never matches
    };
    struct Case {
        int32_t key;
        double x, y;
        std::vector<int32_t> labels;  // posted one at a time: which fire
    } cases[] = {
        {0, 150, 150, {1, 7}},    // motion inside the box, off the object
        {0, 300, 300, {2, 7}},    // motion outside
        {0, 104, 104, {1}},       // on the object: the object position request is quiet
        {'a', 150, 150, {3}},     // a key of the bounded request; position requests ignore keys
        {'c', 150, 150, {}},      // a key it does not take
        {'c', 300, 300, {4}},     // any key outside
        {2, 300, 300, {4, 5}},    // the middle button
        {'z', 112, 112, {6}},     // the pick box reaches 3 units round the point
        {'z', 114, 114, {}},      // one unit further it does not
    };
    Reports quiet;  // request 8 warns when it is posted
    for (const Case &c : cases) {
        std::vector<int32_t> fired;
        for (const Post &p : posts) {
            p.post();
            calls().clear();
            VUerHandleLocEvent(at(c.key, c.x, c.y));
            if (!calls().empty())
                fired.push_back(p.label);
            VUerClearAll(A);
        }
        EXPECT_EQ(fired, c.labels) << "key " << c.key << " at " << c.x << "," << c.y;
    }
}

// The inside pass stops at its first match, the most recently posted one;
// every outside match is called and the last one answers; catch-all
// requests see every event; the answer is the first that is not 16.
TEST_F(EvReqLocator, PassOrderAndAnswers)
{
    VOhandle sc = screen(false);
    ASSERT_NE(sc, 0u);
    VUerRectEdgePost(A, record, nullptr, 0, BOX, 1, "a", 1);
    VUerRectEdgePost(B, record, nullptr, 0, BOX, 1, "a", 2);
    VUerRectEdgePost(A, record, nullptr, 0, BOX, 0, "a", 3);
    VUerRectEdgePost(B, record, nullptr, 0, BOX, 0, "a", 4);
    VUerCatchAllEventPost(C, record, nullptr, 0, 5);
    VUerCatchAllEventPost(C, record, nullptr, 0, 6);

    results() = {{2, 4}, {5, 8}, {6, 32}};
    EXPECT_EQ(VUerHandleLocEvent(at('a', 150, 150)), 4);
    EXPECT_EQ(labels(), (std::vector<int32_t>{2, 6, 5}));

    calls().clear();
    results() = {{4, 16}, {3, 2}, {6, 32}, {5, 64}};
    EXPECT_EQ(VUerHandleLocEvent(at('a', 300, 300)), 2);  // the last outside one answers first
    EXPECT_EQ(labels(), (std::vector<int32_t>{4, 3, 6, 5}));

    calls().clear();
    results() = {{4, 2}, {3, 16}, {5, 16}, {6, 16}};
    EXPECT_EQ(VUerHandleLocEvent(at('a', 300, 300)), 16);  // the last outside one said 16
    calls().clear();
    results() = {{5, 16}, {6, 16}};
    EXPECT_EQ(VUerHandleLocEvent(at('q', 150, 150)), 16);
    EXPECT_EQ(labels(), (std::vector<int32_t>{6, 5}));
    EXPECT_EQ(VUerHandleLocEvent(0), 0);
}

TEST_F(EvReqLocator, DeviceViewportAndActiveFilters)
{
    VOhandle other = screen(false);
    VOhandle sc = screen(false, "EVQ1");
    ASSERT_NE(other, 0u);
    ASSERT_NE(sc, 0u);
    VOhandle left = viewport(sc, 0, 0, 0.5f, 1);
    VOhandle right = viewport(sc, 0.5f, 0, 1, 1);
    auto *leftDp = reinterpret_cast<DRAWPORT *>(static_cast<uintptr_t>(left));
    VUerRectEdgeDpPost(A, record, nullptr, 0, nullptr, 1, "a", 1, leftDp, nullptr);
    VUerRequest *off = VUerRectEdgePost(A, record, nullptr, 0, nullptr, 1, "a", 2);
    VUerDeactivate(off);
    VOscSelect(other);
    VUerRectEdgePost(A, record, nullptr, 0, nullptr, 1, "a", 3);  // another device
    VOscSelect(sc);

    VUerHandleLocEvent(at('a', 10, 10, left));
    VUerHandleLocEvent(at('a', 600, 10, right));
    VUerActivate(off);
    VUerHandleLocEvent(at('a', 600, 10, right));
    EXPECT_EQ(labels(), (std::vector<int32_t>{1, 2}));
    // The location passed is the one routed.
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_NE(calls()[0].location, 0u);
}

// Without a handler the input objects' default handler answers, with the
// location; without that seam a request answers 16.
TEST_F(EvReqLocator, DefaultHandlerSeam)
{
    VOhandle sc = screen(false);
    ASSERT_NE(sc, 0u);
    VUerRectEdgePost(A, nullptr, nullptr, 0, nullptr, 1, "a", 11);
    VOhandle lo = at('a', 5, 5);
    EXPECT_EQ(VUerHandleLocEvent(lo), 16);

    static std::vector<std::pair<int32_t, VOhandle>> seen;
    seen.clear();
    ER_hooks.inHandleInput = [](VOhandle input, VUerRequest *, int32_t label, VOhandle location) -> int32_t {
        seen.emplace_back(label, location);
        return input == A ? 2 : 16;
    };
    EXPECT_EQ(VUerHandleLocEvent(lo), 2);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(11, lo));
}

// ---- Window events ----

TEST_F(EvReqWindow, KindsMatchEventTypesAndSymbols)
{
    VOhandle sc = screen(true);
    ASSERT_NE(sc, 0u);
    int dev = devnum(sc);
    VOhandle xf = identity();
    VOhandle ob = rect(100, 100, 110, 110);
    std::vector<std::function<void()>> posts = {
        [] { VUerRectEdgePost(A, record, nullptr, 0, BOX, 1, nullptr, 1); },   // position in
        [] { VUerRectEdgePost(A, record, nullptr, 0, BOX, 0, nullptr, 2); },   // position out
        [] { VUerRectEdgePost(A, record, nullptr, 0, BOX, 1, "a", 3); },       // key 'a' in
        [] { VUerRectEdgePost(A, record, nullptr, 0, BOX, 0, "", 4); },        // any key or button out
        [] { VUerRectEdgePost(A, record, nullptr, 0, nullptr, 1, "\001", 5); },  // left button
        [=] { VUerObjectEdgePost(A, record, nullptr, 0, ob, xf, 1, "z", 6); },
        [=] { VUerObjectEdgePost(A, record, nullptr, 0, ob, xf, 1, nullptr, 7); },
        [] {
            const int32_t syms[] = {'a', 0};
            VUerBoundaryEventPost(A, record, nullptr, 0, 8, 1, (int)V_KEYRELEASE, syms);
        },
    };
    struct Case {
        GRwindow_event event;
        std::vector<int32_t> labels;
    } cases[] = {
        {event_of(V_MOTIONNOTIFY, 150, 150, dev), {1}},
        {event_of(V_MOTIONNOTIFY, 300, 300, dev), {2}},
        {event_of(V_MOTIONNOTIFY, 105, 105, dev), {1, 7}},
        {key_event('a', 150, 150, dev), {3}},
        {key_event('b', 150, 150, dev), {}},
        {key_event('b', 300, 300, dev), {4}},
        {button_event(1, 150, 150, dev), {5}},
        {button_event(2, 300, 300, dev), {4}},
        {key_event('z', 112, 112, dev), {6}},
        {key_event('z', 114, 114, dev), {}},
        {[&] {
             GRwindow_event e = key_event('a', 0, 0, dev);
             e.type = V_KEYRELEASE;
             return e;
         }(),
         {8}},
        {key_event('a', 150, 150, dev + 1), {}},  // another device
    };
    int n = 0;
    for (const Case &c : cases) {
        std::vector<int32_t> fired;
        for (size_t i = 0; i < posts.size(); i++) {
            posts[i]();
            calls().clear();
            VUerHandleLocEvent(at(c.event));
            if (!calls().empty())
                fired.push_back(static_cast<int32_t>(i + 1));
            VUerClearAll(A);
        }
        EXPECT_EQ(fired, c.labels) << "case " << n;
        n++;
    }
}

// Window requests take their event types first; only when they do not
// handle the event do the inside and the outside pass run, both of them;
// the outside pass answers its first result that is not 16; catch-all
// requests run last.
TEST_F(EvReqWindow, PassOrderAndAnswers)
{
    VOhandle sc = screen(true);
    ASSERT_NE(sc, 0u);
    int dev = devnum(sc);
    VUerWinEventPost(A, record, nullptr, 0, 1, VUER_WIN_EXPOSE);
    VUerWinEventPost(A, record, nullptr, 0, 2, VUER_WIN_EXPOSE);
    VUerWinEventPost(A, record, nullptr, 0, 3, VUER_WIN_RESIZE);
    VUerWinEventPost(A, record, nullptr, 0, 4, 12);  // never matches
    VUerRectEdgePost(B, record, nullptr, 0, BOX, 1, nullptr, 5);
    VUerRectEdgePost(B, record, nullptr, 0, BOX, 0, nullptr, 6);
    VUerRectEdgePost(B, record, nullptr, 0, BOX, 0, nullptr, 7);
    VUerCatchAllEventPost(C, record, nullptr, 0, 8);

    struct Case {
        GRwindow_event event;
        std::map<int32_t, int32_t> results;
        std::vector<int32_t> labels;
        int32_t answer;
    } cases[] = {
        {event_of(V_EXPOSE, 150, 150, dev), {{2, 4}}, {2, 8}, 4},
        {event_of(V_EXPOSE, 150, 150, dev), {{2, 16}, {8, 32}}, {2, 8}, 32},
        {event_of(V_RESIZE, 150, 150, dev), {{3, 16}, {5, 16}, {8, 1}}, {3, 8}, 1},
        {event_of(V_ENTERNOTIFY, 150, 150, dev), {{8, 16}}, {8}, 16},
        {event_of(V_MOTIONNOTIFY, 300, 300, dev), {{7, 16}, {6, 2}, {8, 4}}, {7, 6, 8}, 2},
        {event_of(V_MOTIONNOTIFY, 150, 150, dev), {{5, 16}, {8, 8}}, {5, 8}, 8},
    };
    int n = 0;
    for (const Case &c : cases) {
        calls().clear();
        results() = c.results;
        EXPECT_EQ(VUerHandleWinEvent(at(c.event), nullptr), c.answer) << "case " << n;
        EXPECT_EQ(labels(), c.labels) << "case " << n;
        n++;
    }
    // An event given without a location is matched at its own position.
    calls().clear();
    results().clear();
    GRwindow_event e = event_of(V_MOTIONNOTIFY, 150, 150, dev);
    EXPECT_EQ(VUerHandleWinEvent(0, &e), 1);
    EXPECT_EQ(labels(), (std::vector<int32_t>{5, 8}));
    EXPECT_EQ(calls()[0].location, 0u);
}

// Each window, inside and outside dispatch runs with the event's device
// current, which is made current again afterwards.
TEST_F(EvReqWindow, EventDeviceIsCurrentDuringDispatch)
{
    VOhandle first = screen(true);
    VOhandle second = screen(true, "EVQ1");
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    int one = devnum(first), two = devnum(second);
    VUerRectEdgePost(A, record, nullptr, 0, BOX, 1, nullptr, 1);  // on the second device
    VUerCatchAllEventPost(A, record, nullptr, 0, 2);
    VOscSelect(first);
    VUerHandleLocEvent(at(event_of(V_MOTIONNOTIFY, 150, 150, two)));
    ASSERT_EQ(labels(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(calls()[0].device, two);
    EXPECT_EQ(calls()[1].device, one);  // catch-all requests take the device as it is
    int now = -1;
    GRcurrent_dev(&now);
    EXPECT_EQ(now, one);
}

// A foreign event goes to the device's native widget; its reported result
// reaches the watchers of the widget's client.
TEST_F(EvReqWindow, ForeignEventsReportTheWidgetResult)
{
    VOhandle sc = screen(true);
    ASSERT_NE(sc, 0u);
    int dev = devnum(sc);
    VUerRectEdgePost(A, record, nullptr, 0, BOX, 1, nullptr, 1);  // not reached by foreign events
    VUerServiceResultPost(B, record, nullptr, 0, C, 2, 2);
    VUerCatchAllEventPost(D, record, nullptr, 0, 3);
    results() = {{2, 64}, {3, 16}};
    GRwindow_event e = event_of(V_NON_QN_WINDOW_EVENT, 150, 150, dev);

    device().widgetClient = C;
    device().widgetResult = 2;
    EXPECT_EQ(VUerHandleLocEvent(at(e)), 64);
    EXPECT_EQ(labels(), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(device().dispatched, 1);
    VOhandle client = 0;
    EXPECT_EQ(VUerGetWidgetResult(&client), 2);
    EXPECT_EQ(client, C);

    // Nothing reported: the widget result is reset to (0, 16) first.
    calls().clear();
    device().widgetClient = 0;
    device().widgetResult = 16;
    VUerSetWidgetResult(C, 2);
    EXPECT_EQ(VUerHandleLocEvent(at(e)), 16);
    EXPECT_EQ(labels(), (std::vector<int32_t>{3}));
    EXPECT_EQ(VUerGetWidgetResult(nullptr), 16);
    EXPECT_EQ(VUerSetWidgetResult(A, 4), A);
    VUerResetWidgetResult();
    EXPECT_EQ(VUerGetWidgetResult(&client), 16);
    EXPECT_EQ(client, 0u);
}

// ---- Service results ----

TEST_F(EvReqService, MaskChainsAndTheLastAnswer)
{
    VOhandle sc = screen(false);
    ASSERT_NE(sc, 0u);
    // B's request; A watches B with mask 7; C watches A's results with 2.
    VUerRectEdgePost(B, record, nullptr, 0, nullptr, 1, "a", 1);
    VUerServiceResultPost(A, record, nullptr, 0, B, 7, 2);
    VUerServiceResultPost(C, record, nullptr, 0, A, 2, 3);
    struct Case {
        int32_t bResult;
        int32_t aResult;
        std::vector<int32_t> labels;
        int32_t answer;
    } cases[] = {
        {2, 1, {1, 2}, 1},        // A watches B; nobody watches A's 1
        {2, 2, {1, 2, 3}, 1},     // the chain goes on up to C, which answers 1
        {16, 2, {1}, 16},         // 16 is no result of B's
        {8, 2, {1}, 8},           // outside A's mask
        {4, 16, {1, 2}, 16},
    };
    for (const Case &c : cases) {
        calls().clear();
        results() = {{1, c.bResult}, {2, c.aResult}};
        EXPECT_EQ(VUerHandleLocEvent(at('a', 5, 5)), c.answer) << c.bResult << "/" << c.aResult;
        EXPECT_EQ(labels(), c.labels) << c.bResult << "/" << c.aResult;
    }
    // A watcher's handler gets the location; its default handler gets none.
    calls().clear();
    results() = {{1, 2}, {2, 1}};
    VOhandle lo = at('a', 5, 5);
    VUerHandleLocEvent(lo);
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[1].location, lo);
    VUerClearAll(A);
    VUerServiceResultPost(A, nullptr, nullptr, 0, B, 7, 4);
    static VOhandle defaultLocation;
    defaultLocation = 1;
    ER_hooks.inHandleInput = [](VOhandle, VUerRequest *, int32_t, VOhandle location) -> int32_t {
        defaultLocation = location;
        return 1;
    };
    VUerHandleLocEvent(lo);
    EXPECT_EQ(defaultLocation, 0u);
}

// Clients that watch each other would chain for ever; the chain stops at a
// bounded depth and the event is still answered.
TEST_F(EvReqService, WatchersWatchingEachOtherEnd)
{
    VOhandle sc = screen(false);
    ASSERT_NE(sc, 0u);
    VUerRectEdgePost(B, record, nullptr, 0, nullptr, 1, "a", 1);
    VUerServiceResultPost(A, record, nullptr, 0, B, 2, 2);
    VUerServiceResultPost(B, record, nullptr, 0, A, 2, 3);
    results() = {{1, 2}, {2, 2}, {3, 2}};
    EXPECT_EQ(VUerHandleLocEvent(at('a', 5, 5)), 2);
    EXPECT_GT(calls().size(), 3u);
    EXPECT_LT(calls().size(), 200u);
    // The next event is routed as usual.
    calls().clear();
    VUerClearAllForMonClient(A);
    EXPECT_EQ(VUerHandleLocEvent(at('a', 5, 5)), 2);
    EXPECT_EQ(labels(), (std::vector<int32_t>{1, 2}));
}

// ---- Removal and posting during a walk ----

// A handler that clears its own client: the walk goes on, no other request
// of the client is called, and everything is freed when the walk ends.
TEST_F(EvReqRemoval, HandlerClearsItsOwnClient)
{
    VOhandle sc = screen(false);
    ASSERT_NE(sc, 0u);
    for (int32_t label : {1, 2, 3})
        VUerRectEdgePost(A, record, nullptr, 0, BOX, 0, "a", label);
    VUerRectEdgePost(B, record, nullptr, 0, BOX, 0, "a", 4);
    VUerServiceResultPost(A, record, nullptr, 0, A, 1, 5);
    int32_t dumped = 0;
    std::string during;
    actions()[3] = [&] {
        VUerClearAll(A);
        during = stdout_of(VUerListAll);
        dumped++;
    };
    EXPECT_EQ(VUerHandleLocEvent(at('a', 300, 300)), 1);
    EXPECT_EQ(labels(), (std::vector<int32_t>{4, 3}));
    EXPECT_EQ(dumped, 1);
    // While the walk held the outside list its removed requests stayed in
    // it, marked; the idle service list was purged at once.
    EXPECT_NE(during.find("-Bounded: "), std::string::npos) << during;
    EXPECT_EQ(during.find("Service: "), std::string::npos) << during;
    EXPECT_EQ(list_of(ER_OUTSIDE).size(), 1u);
    EXPECT_EQ(list_of(ER_OUTSIDE).front()->client, B);
}

// A request posted by a handler sits behind the walk and first sees the
// next event; one removed during the walk is no longer called.
TEST_F(EvReqRemoval, PostedDuringAWalkSeesTheNextEvent)
{
    VOhandle sc = screen(false);
    ASSERT_NE(sc, 0u);
    VUerRequest *later = VUerRectEdgePost(A, record, nullptr, 0, BOX, 0, "a", 1);
    VUerRectEdgePost(A, record, nullptr, 0, BOX, 0, "a", 2);
    actions()[2] = [&] {
        VUerRectEdgePost(B, record, nullptr, 0, BOX, 0, "a", 3);
        VUerDeactivate(later);
    };
    VUerHandleLocEvent(at('a', 300, 300));
    EXPECT_EQ(labels(), (std::vector<int32_t>{2}));
    actions().clear();
    calls().clear();
    VUerHandleLocEvent(at('a', 300, 300));
    EXPECT_EQ(labels(), (std::vector<int32_t>{3, 2}));
}

// ---- The modal loop ----

int32_t dry(void *)
{
    return device().emptyPolls >= device().emptyLimit;
}

TEST_F(EvReqLoop, WindowEventsWaitThroughTheDevice)
{
    VOhandle sc = screen(true);
    ASSERT_NE(sc, 0u);
    int dev = devnum(sc);
    VOhandle vp = viewport(sc, 0, 0, 1, 1);
    VUerRectEdgePost(A, record, nullptr, 0, BOX, 1, "a", 1);
    device().queue = {key_event('a', 150, 150, dev), key_event('b', 150, 150, dev)};
    device().emptyLimit = 10;
    device().gaps = 2;  // two waits come back empty first: the loop asks again
    VOhandle location = 1;
    int32_t reason = -1;
    VOhandle got = VUerHandler(16, dry, nullptr, &location, &reason);
    EXPECT_EQ(reason, 16);
    ASSERT_NE(got, 0u);
    EXPECT_EQ(got, location);
    EXPECT_EQ(VOloKey(got), 'b');
    EXPECT_EQ(VOloVpGet(got), vp);
    EXPECT_EQ(VOloScreen(got), sc);
    EXPECT_EQ(labels(), std::vector<int32_t>{1});
    // Every poll was a waiting one.
    ASSERT_EQ(device().pollModes.size(), 4u);
    for (int mode : device().pollModes)
        EXPECT_EQ(mode, 1);
}

// A device whose waiting poll keeps coming back empty is asked again
// (after yielding the processor) until something comes.
TEST_F(EvReqLoop, EmptyWaitsAreAskedAgain)
{
    VOhandle sc = screen(true);
    ASSERT_NE(sc, 0u);
    device().emptyLimit = 5;
    device().failWhenDry = false;
    VOhandle location = 1;
    int32_t reason = -1;
    VOhandle got = VUerHandler(8, dry, nullptr, &location, &reason);
    // The fifth wait brings the quit the device makes up when it runs dry;
    // nobody handles it and the stop function ends the loop.
    EXPECT_EQ(device().emptyPolls, 5);
    EXPECT_EQ(device().pollModes, std::vector<int>(5, 1));
    EXPECT_EQ(reason, 0);
    ASSERT_NE(got, 0u);
    EXPECT_EQ(got, location);
    EXPECT_EQ(static_cast<uint32_t>(VOloType(got)), V_WINDOW_QUIT);
}

// The stop tests in their order, each with its reason; the result is 1 when
// the last event was handled, else its location.
TEST_F(EvReqLoop, StopTestsAndResults)
{
    VOhandle sc = screen(true);
    ASSERT_NE(sc, 0u);
    int dev = devnum(sc);
    VUerRectEdgePost(A, record, nullptr, 0, BOX, 1, nullptr, 1);   // motion in the box
    VUerRectEdgePost(A, record, nullptr, 0, BOX, 1, "a", 2);       // key 'a' in the box
    struct Case {
        int32_t mask;
        int32_t result;               // what both handlers answer
        std::vector<GRwindow_event> events;
        size_t eventsTaken;
        int32_t reason;
        bool handled;
    } cases[] = {
        {1, 1, {event_of(V_MOTIONNOTIFY, 150, 150, dev), key_event('a', 150, 150, dev)}, 2, 1, true},
        {2, 1, {event_of(V_MOTIONNOTIFY, 150, 150, dev)}, 1, 1, true},
        {8, 1, {event_of(V_MOTIONNOTIFY, 300, 300, dev), event_of(V_MOTIONNOTIFY, 150, 150, dev)}, 2, 8, true},
        {16, 1, {event_of(V_MOTIONNOTIFY, 150, 150, dev), key_event('q', 150, 150, dev)}, 2, 16, false},
        {32, 1, {key_event('a', 150, 150, dev)}, 0, 0, true},  // never stops: runs dry
        {32, 2, {key_event('a', 150, 150, dev)}, 1, 32, true},
        {64, 1, {key_event('a', 150, 150, dev)}, 1, 64, true},
        {128, 4, {key_event('a', 150, 150, dev)}, 1, 128, true},
        {256, 8, {key_event('a', 150, 150, dev)}, 1, 256, true},
        {8 | 64, 1, {key_event('a', 150, 150, dev)}, 1, 8, true},  // the earlier test wins
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << n++);
        device().queue.assign(c.events.begin(), c.events.end());
        device().emptyPolls = 0;
        device().emptyLimit = 3;
        device().failWhenDry = c.eventsTaken != 0;
        results() = {{1, c.result}, {2, c.result}};
        VOhandle location = 7;
        int32_t reason = -1;
        VOhandle got = VUerHandler(c.mask, dry, nullptr, &location, &reason);
        EXPECT_EQ(c.events.size() - device().queue.size(), c.eventsTaken ? c.eventsTaken : c.events.size());
        EXPECT_EQ(reason, c.reason);
        if (c.eventsTaken == 0)
            continue;  // ended by the stop function on a made-up event
        if (c.handled) {
            EXPECT_EQ(got, 1u);
            EXPECT_EQ(location, 0u);
        } else {
            EXPECT_NE(got, 0u);
            EXPECT_EQ(got, location);
        }
    }
    // A stop function is asked first.
    device().queue = {key_event('a', 150, 150, dev)};
    int asked = 0;
    auto stopNow = [](void *arg) -> int32_t { return ++*static_cast<int *>(arg) > 0; };
    int32_t reason = -1;
    EXPECT_EQ(VUerHandler(64, stopNow, &asked, nullptr, &reason), 1u);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(reason, 0);
}

// Under the locator model the loop polls through TPoll; the inside pass
// answers unless it says 16, then the outside pass; catch-all requests are
// not called.
TEST_F(EvReqLoop, LocatorModel)
{
    VOhandle sc = screen(false);
    ASSERT_NE(sc, 0u);
    viewport(sc, 0, 0, 1, 1);
    VUerRectEdgePost(A, record, nullptr, 0, BOX, 1, "a", 1);
    VUerRectEdgePost(A, record, nullptr, 0, BOX, 0, "", 2);
    VUerCatchAllEventPost(B, record, nullptr, 0, 3);
    // The locator's push-back stack is read first, last pushed first.
    GRpoint outside = {300, 300}, inside = {150, 150};
    GRunlocate('x', &outside);
    GRunlocate('a', &inside);
    results() = {{2, 16}};
    VOhandle location = 1;
    int32_t reason = -1;
    VOhandle got = VUerHandler(16, nullptr, nullptr, &location, &reason);
    EXPECT_EQ(labels(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(reason, 16);
    ASSERT_NE(got, 0u);
    EXPECT_EQ(got, location);
    EXPECT_EQ(VOloKey(got), 'x');

    calls().clear();
    results().clear();
    GRunlocate('a', &inside);
    EXPECT_EQ(VUerHandler(64, nullptr, nullptr, &location, &reason), 1u);
    EXPECT_EQ(location, 0u);
    EXPECT_EQ(reason, 64);
    EXPECT_EQ(labels(), std::vector<int32_t>{1});
}

// Without a current device, or polled as a locator without a current
// screen, nothing can arrive: the loop ends at once.
TEST_F(EvReqLoop, NothingToPollNoLoop)
{
    for (bool withDevice : {false, true}) {
        if (withDevice) {
            device().windowEvents = 0;
            std::string name = "EVQ:A::O" + dir_.file("bare.mf");
            int n = -1;
            ASSERT_EQ(GRopen(name.c_str(), &n), 1);
            ASSERT_EQ(GRselect(n), 1);
            ASSERT_EQ(VOscCurrent(), 0u);
        }
        VOhandle location = 1;
        int32_t reason = -1;
        EXPECT_EQ(VUerHandler(16, nullptr, nullptr, &location, &reason), 0u) << withDevice;
        EXPECT_EQ(location, 0u) << withDevice;
        EXPECT_EQ(reason, 0) << withDevice;
    }
}

}  // namespace
}  // namespace ertest
