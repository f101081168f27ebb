// The location object: its record and row of the object-type interface,
// filling from window events and from locator positions (with the viewport
// and drawing point), and the poll under both input models.
#include "location_fixture.h"
#include "evreq_fixture.h"

#include <cstring>

namespace lptest {
namespace {

class Location : public LocTest {};

TEST_F(Location, LifecycleCountsAndRow)
{
    int32_t before = VOloStatistic(99);
    VOhandle lo = VOloCreate();
    ASSERT_NE(lo, 0u);
    const auto *h = reinterpret_cast<const VOheader *>((uintptr_t)lo);
    EXPECT_EQ(h->type, VO_LOCATION);
    EXPECT_EQ(h->flags, 'l');
    EXPECT_EQ(VOobType(lo), VO_LOCATION);
    EXPECT_EQ(VOloRefCount(lo), 0);
    EXPECT_EQ(VOloValid(lo), 1);
    EXPECT_EQ(VOloStatistic(99), before + 1);
    EXPECT_EQ(VOloStatistic(0), 0);
    // every field 0
    EXPECT_EQ(VOloKey(lo), 0);
    EXPECT_EQ(VOloType(lo), 0);
    EXPECT_EQ(VOloVpGet(lo), 0u);
    EXPECT_EQ(VOloScreen(lo), 0u);
    EXPECT_EQ(VOloWcpGet(lo), nullptr);
    EXPECT_EQ(VOloScpGet(lo)[0], 0.0);
    EXPECT_EQ(VOloWinEventGet(lo)->device, 0);

    // Create, Reference, Reference, Dereference: one holder left.
    VOobReference(lo);
    VOobReference(lo);
    VOobDereference(lo);
    EXPECT_EQ(VOloRefCount(lo), 1);
    VOobDereference(lo);
    EXPECT_EQ(VOloValid(lo), 0);
    EXPECT_EQ(VOloStatistic(99), before);

    // Destroy frees at once, whatever the count.
    lo = VOloReference(VOloReference(VOloCreate()));
    VOobDestroy(lo);
    EXPECT_EQ(VOloValid(lo), 0);
    EXPECT_EQ(VOloStatistic(99), before);

    // Only these five slots are filled.
    EXPECT_EQ(VO__dereference[VO_LOCATION], &VOloDereference);
    EXPECT_EQ(VO__destroy[VO_LOCATION], &VOloDestroy);
    EXPECT_EQ(VO__reference[VO_LOCATION], &VOloReference);
    EXPECT_EQ(VO__refcount[VO_LOCATION], &VOloRefCount);
    EXPECT_EQ(VO__valid[VO_LOCATION], &VOloValid);
    EXPECT_EQ(VO__clone[VO_LOCATION], nullptr);
    EXPECT_EQ(VO__save[VO_LOCATION], nullptr);
    EXPECT_EQ(VO__retrieve[VO_LOCATION], nullptr);
    EXPECT_EQ(VO__test[VO_LOCATION], nullptr);
    EXPECT_EQ(VO__AtGet[VO_LOCATION], nullptr);
    EXPECT_EQ(VO__Box[VO_LOCATION], nullptr);
    EXPECT_EQ(VO__intersect[VO_LOCATION], nullptr);
    EXPECT_EQ(VO__eval[VO_LOCATION], nullptr);
    EXPECT_EQ(VO__DspEnv[VO_LOCATION], nullptr);
}

// The readers answer 0 for a null location, a freed one and a record of
// another type, and the setters leave such handles alone.
TEST_F(Location, ReadersOfNoLocationAnswerZero)
{
    VOhandle freed = VOloCreate();
    VOloDestroy(freed);
    VOhandle dr = drawing();
    for (VOhandle h : {0u, freed, dr}) {
        SCOPED_TRACE(h);
        EXPECT_EQ(VOloValid(h), 0);
        EXPECT_EQ(VOloKey(h), 0);
        EXPECT_EQ(VOloType(h), 0);
        EXPECT_EQ(VOloState(h), 0);
        EXPECT_EQ(VOloButton(h), 0);
        EXPECT_EQ(VOloKeySym(h), 0);
        EXPECT_EQ(VOloKeyString(h), nullptr);
        EXPECT_EQ(VOloScpGet(h), nullptr);
        EXPECT_EQ(VOloWcpGet(h), nullptr);
        EXPECT_EQ(VOloMaxPoint(h), nullptr);
        EXPECT_EQ(VOloRegion(h), nullptr);
        EXPECT_EQ(VOloWinEventGet(h), nullptr);
        EXPECT_EQ(VOloVpGet(h), 0u);
        EXPECT_EQ(VOloScreen(h), 0u);
        EXPECT_EQ(VOloRefCount(h), 0);
        EXPECT_EQ(VOloReference(h), 0u);
        GRwindow_event e = event_of(V_KEYPRESS, 1, 2);
        EXPECT_EQ(VOloWinEventSetup(h, &e, 0), 0u);
        VOloSetup(h, 5, 1, 2, 0);
        VOloSetScreen(h, 7);
        VOloDereference(h);
    }
    EXPECT_EQ(VOdrValid(dr), 1);
}

// The key of an event: the character of key events, the button of button
// events, 0 for the others; the event itself is copied whole.
TEST_F(Location, KeyFollowsTheEventType)
{
    struct Case {
        uint32_t type;
        int32_t key;
    } cases[] = {
        {V_KEYPRESS, 'q'},     {V_KEYRELEASE, 'q'},  {V_BUTTONPRESS, 2},
        {V_BUTTONRELEASE, 2},  {V_MOTIONNOTIFY, 0},  {V_ENTERNOTIFY, 0},
        {V_EXPOSE, 0},         {V_NO_EVENT, 0},
    };
    VOhandle lo = location();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        GRwindow_event e = event_of(c.type, 12.5, 7.25, 3);
        e.character = 'q';
        e.button = 2;
        e.keysym = 0xFF51;
        e.state = V_STATE_SHIFT | V_STATE_BUTTON2;
        e.time = 1234;
        e.width = 320;
        e.height = 200;
        e.exposed_x1 = 1;
        e.exposed_y1 = 2;
        e.exposed_x2 = 3;
        e.exposed_y2 = 4;
        EXPECT_EQ(VOloWinEventSetup(lo, &e, 0), lo);
        EXPECT_EQ(VOloKey(lo), c.key);
        EXPECT_EQ(VOloType(lo), (int32_t)c.type);
        EXPECT_EQ(VOloButton(lo), 2);
        EXPECT_EQ(VOloKeySym(lo), 0xFF51);
        EXPECT_EQ(VOloState(lo), (int32_t)(V_STATE_SHIFT | V_STATE_BUTTON2));
        EXPECT_EQ(VOloScpGet(lo)[0], 12.5);
        EXPECT_EQ(VOloScpGet(lo)[1], 7.25);
        EXPECT_EQ(VOloWcpGet(lo), nullptr);
        EXPECT_EQ(VOloWinEventGet(lo)->time, 1234);
        EXPECT_EQ(VOloWinEventGet(lo)->device, 3);
        EXPECT_EQ(VOloMaxPoint(lo)[0], 320);
        EXPECT_EQ(VOloMaxPoint(lo)[1], 200);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(VOloRegion(lo)[i], i + 1);
    }
}

// The key string is the location's own copy: it outlives the buffer of
// whoever filled the event, embedded 0 bytes and all; an overlong one is
// cut to what the record holds.
TEST_F(Location, KeyStringIsCopied)
{
    VOhandle lo = location();
    char buf[8] = {'\xFF', '\x51', 0};
    GRwindow_event e = event_of(V_KEYPRESS, 0, 0);
    e.keystring = buf;
    e.keylength = 2;
    VOloWinEventSetup(lo, &e, 0);
    std::memset(buf, 'x', sizeof buf - 1);
    const char *kept = VOloKeyString(lo);
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept, buf);
    EXPECT_EQ((uint8_t)kept[0], 0xFF);
    EXPECT_EQ((uint8_t)kept[1], 0x51);
    EXPECT_EQ(kept[2], 0);
    // the location's own event handed back keeps its string
    VOloWinEventSetup(lo, VOloWinEventGet(lo), 0);
    EXPECT_EQ((uint8_t)VOloKeyString(lo)[1], 0x51);

    std::string longer(100, 'k');
    e.keystring = longer.c_str();
    e.keylength = 100;
    VOloWinEventSetup(lo, &e, 0);
    EXPECT_EQ(std::strlen(VOloKeyString(lo)), 31u);
    EXPECT_EQ(VOloWinEventGet(lo)->keylength, 31);

    e.keystring = nullptr;
    e.keylength = 0;
    VOloWinEventSetup(lo, &e, 0);
    EXPECT_EQ(VOloKeyString(lo), nullptr);
}

// With a viewport the location takes the viewport's screen and the point
// mapped to drawing coordinates; outside the viewport's inner rectangle
// there is no drawing point; without a viewport the screen stays.
TEST_F(Location, ViewportGivesScreenAndDrawingPoint)
{
    VOhandle sc = metafile_screen();
    ASSERT_NE(sc, 0u);
    VOhandle dr = drawing();
    VOhandle vp = viewport(sc, 0, 0, 0.5f, 0.5f, dr);
    ASSERT_NE(vp, 0u);
    VOhandle lo = location();

    GRwindow_event e = event_of(V_BUTTONPRESS, 100, 50);
    e.button = 1;
    VOloWinEventSetup(lo, &e, vp);
    EXPECT_EQ(VOloVpGet(lo), vp);
    EXPECT_EQ(VOloScreen(lo), sc);
    double expected[2];
    ASSERT_EQ(VOvpWcpGet(vp, VOloScpGet(lo), expected), 1);
    ASSERT_NE(VOloWcpGet(lo), nullptr);
    EXPECT_EQ(VOloWcpGet(lo)[0], expected[0]);
    EXPECT_EQ(VOloWcpGet(lo)[1], expected[1]);

    e = event_of(V_BUTTONPRESS, 600, 450);
    VOloWinEventSetup(lo, &e, vp);
    EXPECT_EQ(VOloVpGet(lo), vp);
    EXPECT_EQ(VOloWcpGet(lo), nullptr);

    VOloSetScreen(lo, 0);
    VOloWinEventSetup(lo, &e, 0);
    EXPECT_EQ(VOloVpGet(lo), 0u);
    EXPECT_EQ(VOloScreen(lo), 0u);

    // the locator form maps the same way
    VOloSetup(lo, 0, 100, 50, vp);
    ASSERT_NE(VOloWcpGet(lo), nullptr);
    EXPECT_EQ(VOloWcpGet(lo)[0], expected[0]);
    VOloSetup(lo, 0, 100, 50, 0);
    EXPECT_EQ(VOloWcpGet(lo), nullptr);
}

// A locator key becomes an event type: 0 motion (this device keeps no
// event mask), 1..3 a button press, others a key press, a negative key a
// foreign event with key 0. The device is the current one; the time and
// the screen stay as they were.
TEST_F(Location, LocatorKeysBecomeEvents)
{
    VOhandle sc = metafile_screen();
    ASSERT_NE(sc, 0u);
    int dev = devnum(sc);
    struct Case {
        int32_t key;
        uint32_t type;
        int32_t locKey, button, sym;
    } cases[] = {
        {0, V_MOTIONNOTIFY, 0, 0, 0},   {1, V_BUTTONPRESS, 1, 1, 0},
        {2, V_BUTTONPRESS, 2, 2, 0},    {3, V_BUTTONPRESS, 3, 3, 0},
        {65, V_KEYPRESS, 65, 0, 65},    {4, V_KEYPRESS, 4, 0, 4},
        {-1, V_NON_QN_WINDOW_EVENT, 0, 0, -1},
    };
    VOhandle lo = location();
    VOloSetScreen(lo, sc);
    GRwindow_event e = event_of(V_KEYPRESS, 0, 0, 9);
    e.time = 77;
    e.button = 3;
    e.keysym = e.character = 'z';
    VOloWinEventSetup(lo, &e, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        VOloSetup(lo, c.key, 30, 40, 0);
        EXPECT_EQ(VOloType(lo), (int32_t)c.type);
        EXPECT_EQ(VOloKey(lo), c.locKey);
        EXPECT_EQ(VOloButton(lo), c.button);
        EXPECT_EQ(VOloKeySym(lo), c.sym);
        EXPECT_EQ(VOloWinEventGet(lo)->character, c.sym);
        EXPECT_EQ(VOloWinEventGet(lo)->device, dev);
        EXPECT_EQ(VOloWinEventGet(lo)->time, 77);
        EXPECT_EQ(VOloWinEventGet(lo)->x, 30);
        EXPECT_EQ(VOloScpGet(lo)[1], 40);
        EXPECT_EQ(VOloScreen(lo), sc);
        EXPECT_EQ(VOloVpGet(lo), 0u);
    }
}

// Key 0 is motion only when the device's window-event mask has the motion
// bit; a device that reports window events counts as having every bit.
intptr_t presses_only_gmask(intptr_t m1, intptr_t m2, intptr_t, intptr_t)
{
    if (m1)
        *reinterpret_cast<uint32_t *>(m1) = V_KEYPRESS | V_BUTTONPRESS;
    if (m2)
        *reinterpret_cast<uint32_t *>(m2) = 0;
    return 1;
}

GRoperation *presses_only_table()
{
    GRoperation *t = ertest::evq_make_table();
    t[GR_OP_WE_GMASK] = presses_only_gmask;
    return t;
}

TEST_F(Location, KeyZeroIsMotionOnlyWhenTheMaskSaysSo)
{
    GXset_devtype_maker("EVQ", presses_only_table);
    ertest::device() = ertest::Device();
    std::string name = "EVQ:A::O" + dir_.file("evq.mf");
    VOhandle sc = VOscOpen(name.c_str());
    ASSERT_NE(sc, 0u);
    screens_.push_back(sc);
    VOhandle lo = location();
    for (uint8_t windowEvents : {0, 1}) {
        SCOPED_TRACE(windowEvents);
        ertest::device().windowEvents = windowEvents;
        VOloSetup(lo, 0, 1, 1, 0);
        EXPECT_EQ(VOloType(lo), (int32_t)(windowEvents ? V_MOTIONNOTIFY : V_NO_EVENT));
        VOloSetup(lo, 1, 1, 1, 0);
        EXPECT_EQ(VOloType(lo), (int32_t)V_BUTTONPRESS);
    }
}

// Window events: the event lands in the location object of its screen
// with the viewport under it; nothing waiting gives 0 at once when not
// waiting.
TEST_F(Location, WinEventPollFillsTheScreensLocation)
{
    VOhandle sc = window_screen();
    ASSERT_NE(sc, 0u);
    VOhandle dr = drawing();
    VOhandle vp = viewport(sc, 0, 0, 0.5f, 1, dr);
    EXPECT_EQ(VOloWinEventPoll(2), 0u);

    press(sc, 20, 30);  // window y 30 from the top: screen y 70
    VOhandle lo = VOloWinEventPoll(2);
    ASSERT_NE(lo, 0u);
    EXPECT_EQ(lo, VOscLocationObject(sc));
    EXPECT_EQ(VOloType(lo), (int32_t)V_BUTTONPRESS);
    EXPECT_EQ(VOloKey(lo), 1);
    EXPECT_EQ(VOloScpGet(lo)[0], 20);
    EXPECT_EQ(VOloScpGet(lo)[1], 70);
    EXPECT_EQ(VOloVpGet(lo), vp);
    EXPECT_EQ(VOloScreen(lo), sc);
    EXPECT_NE(VOloWcpGet(lo), nullptr);

    // outside every viewport, in a waiting mode
    post(sc, PL_WM_CHAR, 'a', 1);
    press(sc, 180, 30);
    lo = VOloWinEventPoll(1);
    ASSERT_EQ(lo, VOscLocationObject(sc));
    EXPECT_EQ(VOloType(lo), (int32_t)V_KEYPRESS);
    EXPECT_EQ(VOloKey(lo), 'a');
    EXPECT_STREQ(VOloKeyString(lo), "a");
    lo = VOloWinEventPoll(0);
    EXPECT_EQ(VOloKey(lo), 1);
    EXPECT_EQ(VOloVpGet(lo), 0u);
    EXPECT_EQ(VOloWcpGet(lo), nullptr);
}

// Events of a device with no screen, and the nothing that a wait gives
// when no event can come, go to the spare location, the same one each time.
TEST_F(Location, EventsOfNoScreenGoToTheSpare)
{
    PLdisplay_set_headless(1);
    int n = -1;
    ASSERT_EQ(GRopen("X:=50x40+0+0", &n), 1);
    ASSERT_EQ(GRselect(n), 1);
    drain();
    int32_t live = VOloStatistic(99);
    PLpost_message(DDw_device_array[n]->window, PL_WM_RBUTTONDOWN, 0, 5 | (6 << 16));
    VOhandle spare = VOloWinEventPoll(2);
    ASSERT_NE(spare, 0u);
    live_ += VOloStatistic(99) - live;  // the spare lives until shutdown
    EXPECT_EQ(VOloValid(spare), 1);
    EXPECT_EQ(VOloType(spare), (int32_t)V_BUTTONPRESS);
    EXPECT_EQ(VOloKey(spare), 3);
    EXPECT_EQ(VOloVpGet(spare), 0u);
    EXPECT_EQ(VOloWinEventGet(spare)->device, n);
    EXPECT_EQ(VOloWinEventPoll(1), spare);
    EXPECT_EQ(VOloType(spare), (int32_t)V_NO_EVENT);
    GRclose(n);
}

// Locator model: one poll, filled through the screen's cursor polling; a
// key pushed back comes out as its event.
TEST_F(Location, LocatorPollFillsTheScreensLocation)
{
    VOhandle sc = metafile_screen();
    ASSERT_NE(sc, 0u);
    VOhandle dr = drawing();
    VOhandle vp = viewport(sc, 0, 0, 0.5f, 0.5f, dr);
    GRpoint at = {30, 40};
    ASSERT_EQ(GRunlocate(2, &at), 1);
    VOhandle lo = VOloWinEventPoll(2);
    ASSERT_EQ(lo, VOscLocationObject(sc));
    EXPECT_EQ(VOloType(lo), (int32_t)V_BUTTONPRESS);
    EXPECT_EQ(VOloButton(lo), 2);
    EXPECT_EQ(VOloScpGet(lo)[0], 30);
    EXPECT_EQ(VOloVpGet(lo), vp);
    at = {31.9, 41.2};
    ASSERT_EQ(GRunlocate(65, &at), 1);
    lo = VOloWinEventPoll(1);
    EXPECT_EQ(VOloType(lo), (int32_t)V_KEYPRESS);
    EXPECT_EQ(VOloKeySym(lo), 65);
    EXPECT_EQ(VOloScpGet(lo)[0], 31);  // truncated
    EXPECT_EQ(GRloc_eventflag, 1);
    // nothing pushed: motion, not nothing, on this device
    lo = VOloWinEventPoll(2);
    EXPECT_EQ(GRloc_eventflag, 3);
    ASSERT_EQ(lo, VOscLocationObject(sc));
    EXPECT_EQ(VOloKey(lo), 0);
    EXPECT_EQ(VOloType(lo), (int32_t)V_MOTIONNOTIFY);
    VOscClosePoll();
}

}  // namespace
}  // namespace lptest
