// Polling: the modes under the window-event model (masks, waits, presses
// only, the cursor fallback) and the locator model, filling a location on
// a chosen screen or drawport, and what a location selects through the
// drawports (drawn ones only) and their views' drawings.
#include "location_fixture.h"
#include "evreq_fixture.h"

#include "qn_drawport.h"
#include "qn_poll.h"
#include "qn_viewapi.h"

namespace lptest {
namespace {

class Poll : public LocTest {
protected:
    void TearDown() override
    {
        for (DRAWPORT *dp : dps_)
            TdpDestroy(dp);
        for (VIEW *v : views_)
            TviDereference(v);
        LocTest::TearDown();
    }
    // A drawport of a new view of the drawing over the screen's virtual
    // box, showing the drawing window (destroyed at the end).
    DRAWPORT *drawport(VOhandle sc, VOhandle dr, const double *box, const double *window)
    {
        VIEW *view = TviCreateFromDrawing(dr);
        if (!view)
            return nullptr;
        TviReference(view);
        views_.push_back(view);
        DRAWPORT *dp = TdpCreate(sc, view, box, window);
        if (dp)
            dps_.push_back(dp);
        return dp;
    }
    static uint32_t device_mask()
    {
        uint32_t m = 0;
        GRwe_gmask(&m, nullptr);
        return m;
    }
    std::vector<DRAWPORT *> dps_;
    std::vector<VIEW *> views_;
};

// Window events: each mode sets its mask; with nothing waiting only mode
// 0 answers, with motion at the cursor position.
TEST_F(Poll, ModesSetTheirMasks)
{
    VOhandle sc = window_screen();
    ASSERT_NE(sc, 0u);
    VOhandle vp = viewport(sc, 0, 0, 1, 1, drawing());
    struct Case {
        int32_t mode;
        uint32_t mask;
        bool answers;
    } cases[] = {{1, 5, false}, {2, 53, false}, {3, 37, false}, {0, 53, true}, {7, 53, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        VOhandle lo = TPoll(c.mode);
        EXPECT_EQ(device_mask(), c.mask);
        if (!c.answers) {
            EXPECT_EQ(lo, 0u);
            continue;
        }
        ASSERT_EQ(lo, VOscLocationObject(sc));
        EXPECT_EQ(VOloType(lo), (int32_t)V_MOTIONNOTIFY);
        EXPECT_EQ(VOloKey(lo), 0);
        GRpoint cursor = {0, 0};
        GRcr_status(nullptr, &cursor, 0);
        EXPECT_EQ(VOloScpGet(lo)[0], (double)(int)cursor.x);
        EXPECT_EQ(VOloScpGet(lo)[1], (double)(int)cursor.y);
        // (headless, the pointer rests at the window's top left corner,
        // just outside the viewport's outer rectangle)
        EXPECT_EQ(VOloVpGet(lo), VOscGetVp(sc, VOloScpGet(lo)));
    }
    (void)vp;
}

// Mode 3 takes key and button presses only: motion is not delivered and a
// press comes with its key; the other modes pass motion on.
TEST_F(Poll, PressesOnlyInModeThree)
{
    VOhandle sc = window_screen();
    ASSERT_NE(sc, 0u);
    post(sc, PL_WM_MOUSEMOVE, 0, 5 | (5 << 16));
    EXPECT_EQ(TPoll(3), 0u);
    post(sc, PL_WM_CHAR, 'x', 1);
    VOhandle lo = TloPoll(3);
    ASSERT_EQ(lo, VOscLocationObject(sc));
    EXPECT_EQ(VOloKey(lo), 'x');
    press(sc, 10, 10);
    lo = TPoll(3);
    ASSERT_NE(lo, 0u);
    EXPECT_EQ(VOloKey(lo), 1);
    EXPECT_EQ(VOloType(lo), (int32_t)V_BUTTONPRESS);
    post(sc, PL_WM_MOUSEMOVE, 0, 7 | (8 << 16));
    lo = TPoll(2);
    ASSERT_NE(lo, 0u);
    EXPECT_EQ(VOloType(lo), (int32_t)V_MOTIONNOTIFY);
    EXPECT_EQ(VOloScpGet(lo)[0], 7);
    EXPECT_EQ(VOloScpGet(lo)[1], 100 - 8);
    // a waiting mode takes what is queued
    press(sc, 1, 1);
    EXPECT_EQ(VOloKey(TPoll(1)), 1);
}

// Mode 3 counts an event without a key (an enter) as none; a waiting mode
// waits at the device.
TEST_F(Poll, ModeThreeWantsAKey)
{
    GXset_devtype_maker("EVQ", ertest::evq_make_table);
    ertest::device() = ertest::Device();
    std::string name = "EVQ:A::O" + dir_.file("evq.mf");
    VOhandle sc = VOscOpen(name.c_str());
    ASSERT_NE(sc, 0u);
    screens_.push_back(sc);
    int dev = devnum(sc);
    auto &queue = ertest::device().queue;
    queue.push_back(event_of(V_ENTERNOTIFY, 5, 5, dev));
    EXPECT_EQ(TPoll(3), 0u);
    GRwindow_event key = event_of(V_KEYPRESS, 5, 5, dev);
    key.character = 'k';
    queue.push_back(key);
    EXPECT_EQ(TPoll(3), VOscLocationObject(sc));
    queue.push_back(event_of(V_ENTERNOTIFY, 5, 5, dev));
    VOhandle lo = TPoll(1);
    ASSERT_EQ(lo, VOscLocationObject(sc));
    EXPECT_EQ(VOloType(lo), (int32_t)V_ENTERNOTIFY);
    EXPECT_EQ(ertest::device().pollModes, (std::vector<int>{2, 2, 1}));
}

// Locator model: the event kind of each mode, and mode 3 refuses a
// location without a key.
TEST_F(Poll, LocatorModel)
{
    VOhandle sc = metafile_screen();
    ASSERT_NE(sc, 0u);
    struct Case {
        int32_t mode;
        int kind;
    } kinds[] = {{1, 2}, {2, 1}, {0, 3}, {3, 3}};
    for (const Case &c : kinds) {
        SCOPED_TRACE(c.mode);
        GRpoint p = {10.5, 20.7};
        ASSERT_EQ(GRunlocate(66, &p), 1);
        VOhandle lo = TPoll(c.mode);
        EXPECT_EQ(GRloc_eventflag, c.kind);
        ASSERT_EQ(lo, VOscLocationObject(sc));
        EXPECT_EQ(VOloKey(lo), 66);
        EXPECT_EQ(VOloScpGet(lo)[0], 10);
        EXPECT_EQ(VOloScpGet(lo)[1], 20);
    }
    EXPECT_EQ(TPoll(3), 0u);
    VOhandle lo = TPoll(0);
    ASSERT_EQ(lo, VOscLocationObject(sc));
    EXPECT_EQ(VOloKey(lo), 0);
    VOscClosePoll();
}

// TloSetup: on the given screen (else the drawport's, else the current
// one) with the point truncated; the current screen is restored; a null
// point changes nothing.
TEST_F(Poll, SetupOnAChosenScreen)
{
    VOhandle a = metafile_screen("METAFILE");
    VOhandle b = metafile_screen("METAFILE1");
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    VOhandle vpa = viewport(a, 0, 0, 1, 1);
    VOhandle vpb = viewport(b, 0, 0, 0.5f, 0.5f);
    VOscSelect(a);
    VOhandle lo = location();

    EXPECT_EQ(TloSetup(lo, 5, nullptr, b, nullptr), 0);
    EXPECT_EQ(VOloType(lo), 0);

    double p[2] = {100.9, 20.5};
    EXPECT_EQ(TloSetup(lo, 65, p, 0, nullptr), 1);
    EXPECT_EQ(VOloVpGet(lo), vpa);
    EXPECT_EQ(VOloScpGet(lo)[0], 100);
    EXPECT_EQ(VOloScpGet(lo)[1], 20);
    EXPECT_EQ(VOloType(lo), (int32_t)V_KEYPRESS);
    double negative[2] = {-0.5, -7.9};  // towards zero
    EXPECT_EQ(TloSetup(lo, 65, negative, 0, nullptr), 1);
    EXPECT_EQ(VOloScpGet(lo)[0], 0);
    EXPECT_EQ(VOloScpGet(lo)[1], -7);

    double q[2] = {50.2, 60.8};
    EXPECT_EQ(TloSetup(lo, 2, q, b, nullptr), 1);
    EXPECT_EQ(VOscCurrent(), a);
    EXPECT_EQ(VOloVpGet(lo), vpb);
    EXPECT_EQ(VOloButton(lo), 2);
    EXPECT_EQ(VOloWinEventGet(lo)->device, devnum(b));
    EXPECT_EQ(VOloScpGet(lo)[1], 60);

    // a drawport's viewport, even where the point is outside it
    VOhandle dr = drawing();
    double box[4] = {0, 0, 8000, 8000};
    DRAWPORT *dp = drawport(b, dr, box, nullptr);
    ASSERT_NE(dp, nullptr);
    VOscSelect(a);
    double far[2] = {600, 400};
    EXPECT_EQ(TloSetup(lo, 1, far, 0, dp), 1);
    EXPECT_EQ(VOloVpGet(lo), TdpGetVpObject(dp));
    EXPECT_EQ(VOloWinEventGet(lo)->device, devnum(b));
    EXPECT_EQ(VOscCurrent(), a);
}

// TloWinEventSetup: the screen is the given one, the drawport's, or the
// one open on the event's device; an event of no device keeps the
// current screen and sets none.
TEST_F(Poll, WinEventSetupFindsTheScreen)
{
    VOhandle a = metafile_screen("METAFILE");
    VOhandle b = metafile_screen("METAFILE1");
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    VOhandle vpa = viewport(a, 0, 0, 1, 1);
    VOhandle vpb = viewport(b, 0.5f, 0.5f, 1, 1);
    VOscSelect(a);
    VOhandle lo = location();
    EXPECT_EQ(TloWinEventSetup(lo, nullptr, 0, nullptr), 0);
    EXPECT_EQ(TloWinEventSetup(0, nullptr, 0, nullptr), 0);

    GRwindow_event e = event_of(V_BUTTONPRESS, 500, 400, devnum(b));
    e.button = 3;
    EXPECT_EQ(TloWinEventSetup(lo, &e, 0, nullptr), 1);
    EXPECT_EQ(VOloScreen(lo), b);
    EXPECT_EQ(VOloVpGet(lo), vpb);
    EXPECT_EQ(VOloKey(lo), 3);
    EXPECT_EQ(VOscCurrent(), a);

    // the screen given wins over the event's device
    EXPECT_EQ(TloWinEventSetup(lo, &e, a, nullptr), 1);
    EXPECT_EQ(VOloScreen(lo), a);
    EXPECT_EQ(VOloVpGet(lo), vpa);

    // no device: the current screen's viewports, no screen of its own
    e = event_of(V_KEYPRESS, 500, 400, -1);
    e.character = 'k';
    VOscSelect(b);
    EXPECT_EQ(TloWinEventSetup(lo, &e, 0, nullptr), 1);
    EXPECT_EQ(VOscCurrent(), b);
    EXPECT_EQ(VOloVpGet(lo), vpb);
    EXPECT_EQ(VOloKey(lo), 'k');
    e.x = 10;
    e.y = 10;
    EXPECT_EQ(TloWinEventSetup(lo, &e, 0, nullptr), 1);
    EXPECT_EQ(VOloVpGet(lo), 0u);
    EXPECT_EQ(VOloScreen(lo), 0u);
}

// What a location selects: the drawn drawport whose viewport it is, the
// top-most object of its view's drawing, the top-most named one; nothing
// once the drawport is erased.
TEST_F(Poll, SelectionThroughTheDrawport)
{
    VOhandle sc = metafile_screen();
    ASSERT_NE(sc, 0u);
    VOhandle dr = drawing();
    VOhandle low = rect(dr, 0, 0, 100, 100, "low");
    VOhandle top = rect(dr, 50, 50, 150, 150);
    double box[4] = {0, 0, 16383, 16383};
    double window[4] = {0, 0, 200, 200};
    DRAWPORT *dp = drawport(sc, dr, box, window);
    ASSERT_NE(dp, nullptr);
    // another drawport elsewhere on the screen, drawn too
    double box2[4] = {20000, 20000, 32767, 32767};
    DRAWPORT *other = drawport(sc, drawing(), box2, window);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(TdpDraw(dp), 1);
    ASSERT_EQ(TdpDraw(other), 1);

    double world[2] = {75, 75}, screen[2];
    ASSERT_EQ(TdpWorldToScreen(dp, world, screen), 1);
    VOhandle lo = location();
    ASSERT_EQ(TloSetup(lo, 1, screen, sc, nullptr), 1);
    ASSERT_EQ(VOloVpGet(lo), TdpGetVpObject(dp));
    EXPECT_EQ(TloGetSelectedDrawport(lo), dp);
    EXPECT_EQ(TGetSelectedDrawport(lo), dp);
    EXPECT_EQ(TloGetSelectedObject(lo), top);
    EXPECT_EQ(TGetSelectedObject(lo), top);
    EXPECT_STREQ(TloGetSelectedObjectName(lo), "low");
    EXPECT_STREQ(TGetSelectedObjectName(lo), "low");
    EXPECT_EQ(TloGetSelectedSubObject(lo), top);
    EXPECT_STREQ(TloGetSelectedSubObjectName(lo), "low");

    world[0] = world[1] = 25;
    TdpWorldToScreen(dp, world, screen);
    TloSetup(lo, 1, screen, sc, nullptr);
    EXPECT_EQ(TloGetSelectedObject(lo), low);

    ASSERT_EQ(TdpErase(dp), 1);
    ASSERT_EQ(TdpIsDrawn(dp), 0);
    EXPECT_EQ(TloGetSelectedDrawport(lo), nullptr);
    EXPECT_EQ(TloGetSelectedObject(lo), 0u);
    EXPECT_EQ(TloGetSelectedObjectName(lo), nullptr);
    EXPECT_EQ(TloGetSelectedSubObject(lo), 0u);
    EXPECT_EQ(TloGetSelectedSubObjectName(lo), nullptr);
    EXPECT_EQ(TloGetSelectedDrawport(0), nullptr);
    EXPECT_EQ(TloGetSelectedObject(0), 0u);
}

}  // namespace
}  // namespace lptest
