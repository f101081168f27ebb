// Screens opened by device name on metafile devices: the device string of
// further screens of a type, refused device names and colour tables, the
// configured device, closing with the screen's drawports, the current
// screen, and the draw, erase, redraw, reset, flush, find and print
// requests over a screen's drawports. The "X" naming runs once more on the
// Xvfb of the fixture (skipped without one).
#include "runtime/drawport_fixture.h"

#include <cstring>

#include "qn_color.h"
#include "qn_config.h"
#include "qn_logdev.h"
#include "qnkit/drivers/windows/driver_internal.h"
#include "qnkit/runtime/drawport_internal.h"
#include "xvfb_display.h"

namespace {

using dptest::DrawportTest;
using dptest::events;
using dptest::only;
using dptest::Reports;
using Seq = std::vector<std::string>;

// The device part of a screen's device string (before the first ':').
std::string device_of(VOhandle screen) {
    const char *name = VOscDeviceName(screen);
    // A std::string may not be built from a null pointer, so a screen without a name gives an
    // empty string, which equals none of the expected device names.
    if (!name)
        return "";
    std::string s(name);
    // Without a colon find gives npos and substr then keeps the whole name. "X0:=40x30+50+0" gives
    // "X0".
    return s.substr(0, s.find(':'));
}

class Tscreen : public DrawportTest {
protected:
    // The result has the form type, ":A::O", path of the file, so device("a.mf") begins with
    // "METAFILE:A::O". Each screen gets a file of its own in dir_.
    std::string device(const std::string &file, const std::string &type = "METAFILE") {
        return type + ":A::O" + dir_.file(file);
    }
    // A failed open gives 0, which is handed back but not put in screens_. Callers that go on to
    // use the handle must check it themselves.
    VOhandle open(const std::string &file, const std::string &type = "METAFILE") {
        VOhandle s = TscOpen(device(file, type).c_str(), nullptr);
        if (s)
            screens_.push_back(s);
        return s;
    }
};

// Handles are only compared here, not used, so the count may also be asked for a screen that has
// been closed already. The state goes through the data pointer because a lambda passed as a plain
// function pointer can't capture.
int32_t drawports_on(VOhandle screen) {
    struct Walk {
        VOhandle screen;
        int32_t n;
    } w = {screen, 0};
    TdpForEachDrawport(
        [](DRAWPORT *dp, void *data) {
            auto *w = static_cast<Walk *>(data);
            if (TdpGetScreen(dp) == w->screen)
                w->n++;
            return 0;
        },
        &w);
    return w.n;
}

TEST_F(Tscreen, FurtherScreensOfATypeGetTheNextDevices) {
    // The fixture's screen is the first metafile device.
    EXPECT_EQ(device_of(screen_), "METAFILE");
    // The full string is kept for the comparison below: "METAFILE" has 8 letters, so substr(8) is
    // everything from the first colon on, which must come back unchanged behind the new name.
    std::string name = device("a.mf");
    VOhandle a = TscOpen(name.c_str(), nullptr);
    screens_.push_back(a);
    ASSERT_NE(a, 0u);
    // The device options are kept after the new device name.
    EXPECT_EQ(std::string(VOscDeviceName(a)), "METAFILE0" + name.substr(8));
    EXPECT_EQ(VOscCurrent(), a) << "the new screen is current";
    VOhandle b = open("b.mf");
    EXPECT_EQ(device_of(b), "METAFILE1") << "the first entry not open";
    // METAFILE1 is still open at this point, so the next screen shows that the search starts from
    // the front and doesn't count on from the highest open number.
    ASSERT_EQ(TscClose(a), 1);
    VOhandle c = open("c.mf");
    EXPECT_EQ(device_of(c), "METAFILE0") << "a closed entry is used again";
    // Once every entry of the type is open, the last one's number plus one.
    std::vector<VOhandle> more;
    // The plain METAFILE, METAFILE0 and METAFILE1 are open by now, so these eight opens take 2 to
    // 9. None is closed, which leaves the screen after them without a free entry: 9 + 1 gives
    // METAFILE10.
    for (int i = 2; i <= 9; i++) {
        more.push_back(open("m" + std::to_string(i) + ".mf"));
        EXPECT_EQ(device_of(more.back()), "METAFILE" + std::to_string(i));
    }
    VOhandle next = open("next.mf");
    EXPECT_EQ(device_of(next), "METAFILE10");
    EXPECT_EQ(TscOpenError(), TSC_OPEN_OK);
}

TEST_F(Tscreen, TypeWordsAreMatchedWithoutRegardToCase) {
    // The fixture's screen holds the plain METAFILE entry. While it is open the screens below
    // would be named METAFILE0.
    ASSERT_EQ(TscClose(screen_), 1);
    // Lower case, a one-letter short form, and a mixed-case short form behind blanks all have to
    // lead to the same type.
    const char *types[] = {"metafile", "M", "  Meta"};
    for (const char *t : types) {
        SCOPED_TRACE(t);
        VOhandle s = open(std::string(t) + ".mf", t);
        ASSERT_NE(s, 0u);
        EXPECT_EQ(device_of(s), "METAFILE");
        // Closing inside the loop frees the plain entry again for the next spelling.
        EXPECT_EQ(TscClose(s), 1);
    }
}

TEST_F(Tscreen, InvalidDeviceNamesOpenNothing) {
    const char *names[] = {"Q", "X2", "X2:=10x10", "METAFILEX:A::O/nowhere", "W3"};
    for (const char *n : names) {
        SCOPED_TRACE(n);
        Reports reports;
        EXPECT_EQ(TscOpen(n, nullptr), 0u);
        EXPECT_EQ(TscOpenError(), TSC_OPEN_INVALID_DEVICE);
        EXPECT_TRUE(reports.saw("2/12 Invalid device. [TscOpenSet]"));
    }
    EXPECT_EQ(VOscCurrent(), screen_) << "the current screen is kept";
}

TEST_F(Tscreen, ColourTablesAreFoundOrRefused) {
    Reports reports;
    // The device string is a good one, so the refusal can only come from the table, and the error
    // code must tell it from an invalid device.
    EXPECT_EQ(TscOpen(device("x.mf").c_str(), "no_such_table.ct"), 0u);
    EXPECT_EQ(TscOpenError(), TSC_OPEN_NO_COLOR_TABLE);
    EXPECT_TRUE(reports.saw("1/18 no_such_table.ct [TscOpenSet]"));
    std::string table = dir_.file("grey.ct");
    // One colour to a line, three numbers each, from black over grey to white.
    mftest::write_file(table, "0 0 0\n128 128 128\n255 255 255\n");
    VOhandle s = TscOpen(device("y.mf").c_str(), table.c_str());
    screens_.push_back(s);
    EXPECT_NE(s, 0u);
    EXPECT_EQ(TscOpenError(), TSC_OPEN_OK);
    EXPECT_EQ(VOscCurrent(), s);
}

TEST_F(Tscreen, WithoutNamesTheConfiguredDeviceAndTableAreUsed) {
    // These slots are global: 5 is read for the device and 4 for the colour table when TscOpen
    // gets null. They are pointed at strings local to this test, so both must be put back before
    // it ends. The checks in between are EXPECT, not ASSERT, because ASSERT would return before
    // the restore.
    void *savedDevice = VUconfigOut[5], *savedTable = VUconfigOut[4];
    std::string configured = device("configured.mf");
    VUconfigOut[5] = const_cast<char *>(configured.c_str());
    VOhandle s = TscOpen(nullptr, nullptr);
    screens_.push_back(s);
    EXPECT_NE(s, 0u);
    EXPECT_EQ(device_of(s), "METAFILE0");
    std::string missing = "missing_configured.ct";
    VUconfigOut[4] = const_cast<char *>(missing.c_str());
    {
        Reports reports;
        // Slot 5 still names a usable device here, so it is the configured table alone that stops
        // this open.
        EXPECT_EQ(TscOpen(nullptr, nullptr), 0u);
        EXPECT_EQ(TscOpenError(), TSC_OPEN_NO_COLOR_TABLE);
        EXPECT_TRUE(reports.saw("1/18 missing_configured.ct [TscOpenSet]"));
    }
    VUconfigOut[5] = savedDevice;
    VUconfigOut[4] = savedTable;
}

TEST_F(Tscreen, WindowOpenersPassTheirAttributes) {
    VOhandle s = TscOpenWindow(device("w.mf").c_str(), 1234, nullptr);
    screens_.push_back(s);
    EXPECT_NE(s, 0u);
    VOhandle r = TscOpenRemoteWindow(device("r.mf").c_str(), 5, 6, nullptr);
    screens_.push_back(r);
    EXPECT_NE(r, 0u);
    // Attributes come as pairs of a code and a value, closed by a 0. The values are cast to
    // intptr_t because variable arguments are passed in the width they are written with, and a
    // bare 0 is only an int.
    VOhandle set = TscOpenSet(device("s.mf").c_str(), nullptr, V_WINDOW_TITLE, (intptr_t) "t",
                              (intptr_t)0);
    screens_.push_back(set);
    EXPECT_NE(set, 0u);
}

TEST_F(Tscreen, CloseDestroysTheDrawportsOfThatScreenOnly) {
    VOhandle other = open("other.mf");
    ASSERT_NE(other, 0u);
    TdpCreate(screen_, view_, nullptr, nullptr);
    TdpCreate(screen_, view_, nullptr, nullptr);
    DRAWPORT *kept = TdpCreate(other, view_, nullptr, nullptr);
    ASSERT_EQ(TdpDraw(kept), 1);
    // Taken while all three drawports exist. Each holds one reference to the view, so closing
    // screen_ with its two must lower the count by exactly 2 and leave the one of kept.
    int32_t refs = TviRefCount(view_);
    VOscSelect(other);
    EXPECT_EQ(TscClose(screen_), 1);
    EXPECT_EQ(VOscValid(screen_), 0);
    // screen_ is a closed handle by now; the count only looks for drawports that still name it.
    EXPECT_EQ(drawports_on(screen_), 0);
    EXPECT_EQ(drawports_on(other), 1);
    EXPECT_EQ(TviRefCount(view_), refs - 2);
    EXPECT_EQ(VOscCurrent(), other) << "the other screen is current again";
    EXPECT_EQ(TscClose(0), 0);
    EXPECT_EQ(TscClose(other), 1);
    EXPECT_EQ(VOscCurrent(), 0u) << "closing the current screen leaves none";
    // Closing other destroyed kept as well, so the pointer must not be used from here on.
    EXPECT_EQ(dp_head(), nullptr);
}

TEST_F(Tscreen, ViewportsNotMadeByDrawportsKeepTheScreenOpen) {
    TdpCreate(screen_, view_, nullptr, nullptr);
    VUfloat_pt ll = {0, 0}, ur = {0.5f, 0.5f};
    VOhandle bare = VOvpCreateFromScreen(screen_, &ll, &ur, 0);
    ASSERT_NE(bare, 0u);
    {
        Reports reports;
        // The answer is 1 even though the screen stays open. Whether it is really gone has to be
        // asked with VOscValid.
        EXPECT_EQ(TscClose(screen_), 1);
        EXPECT_TRUE(reports.saw("SCREEN still has attached viewports."));
    }
    EXPECT_EQ(VOscValid(screen_), 1);
    EXPECT_EQ(drawports_on(screen_), 0) << "its drawports are gone all the same";
    // With the last viewport gone the same call goes through, so a close that was held up can
    // simply be repeated.
    VOvpDestroy(bare);
    EXPECT_EQ(TscClose(screen_), 1);
    EXPECT_EQ(VOscValid(screen_), 0);
}

TEST_F(Tscreen, CurrentScreen) {
    VOhandle other = open("other.mf");
    EXPECT_EQ(TscSetCurrentScreen(0), other) << "0 only answers";
    EXPECT_EQ(VOscCurrent(), other);
    // The answer is the screen that was current before the call, not the one just selected.
    EXPECT_EQ(TscSetCurrentScreen(screen_), other);
    EXPECT_EQ(VOscCurrent(), screen_);
    EXPECT_EQ(TActiveScreen(0), screen_);
    EXPECT_EQ(TscFlush(other), 1);
    EXPECT_EQ(VOscCurrent(), screen_) << "flushing another screen keeps this one";
    EXPECT_EQ(TscFlush(0), 1);
    EXPECT_EQ(TscFlushCurrentScreen(), 1);
    EXPECT_EQ(TFlushScreen(), 1);
}

TEST_F(Tscreen, OlderNamesOpenAndCloseTheCurrentScreen) {
    VOhandle s = TOpenScreen(device("old.mf").c_str(), nullptr);
    ASSERT_NE(s, 0u);
    EXPECT_EQ(VOscCurrent(), s);
    // TCloseScreen takes no handle, so this depends on TOpenScreen having made s current.
    EXPECT_EQ(TCloseScreen(), 1);
    EXPECT_EQ(VOscValid(s), 0);
}

TEST_F(Tscreen, RedrawGoesFromBackToFrontAndSkipsBareViewports) {
    VIEW *second = TviCreate();
    // The 9 comes back in the record as "eval 9", which tells this view from view_, whose objects
    // report as 1 and 2.
    VOdrObAdd(TviGetDrawing(second), dptest::make(dptest::DYN_TYPE, 9, -100, -100, 100, 100));
    // Drawport corners run from 0 to 32767 over the screen, so 8000 covers about a quarter of the
    // width and height. b, made later, lies in front of a.
    const double corner[4] = {0, 0, 8000, 8000};
    DRAWPORT *a = TdpCreate(screen_, view_, nullptr, nullptr);
    DRAWPORT *b = TdpCreate(screen_, second, corner, nullptr);
    ASSERT_EQ(TdpDraw(a), 1);
    ASSERT_EQ(TdpDraw(b), 1);
    VUfloat_pt ll = {0.75f, 0.75f}, ur = {1, 1};
    VOhandle bare = VOvpCreateFromScreen(screen_, &ll, &ur, 0);
    // The first redraw below is given 0 for the screen and so works on the current one.
    VOscSelect(screen_);
    record();
    EXPECT_EQ(TscRedraw(0, nullptr), 1);
    // The letter "e" takes in both the erase and the eval entries, so their order among each other
    // can be checked.
    Seq seq = only("e");
    ASSERT_FALSE(seq.empty());
    EXPECT_EQ(seq.front(), "erase") << "the background first";
    EXPECT_EQ(only("eval"), (Seq{"eval 1 3", "eval 2 3", "eval 9 3"}));
    // Now b is behind a, which hides it.
    TdpBack(b);
    record();
    EXPECT_EQ(TscRedraw(screen_, nullptr), 1);
    EXPECT_EQ(only("eval"), (Seq{"eval 9 19", "eval 1 3", "eval 2 3"}));
    // A bare viewport left behind would keep the screen from closing.
    VOvpDestroy(bare);
    // b goes before the view it shows.
    TdpDestroy(b);
    TviDestroy(second);
    // A screen without viewports is only flushed.
    VOhandle empty = open("empty.mf");
    record();
    EXPECT_EQ(TscRedraw(empty, nullptr), 1);
    EXPECT_TRUE(only("eval").empty());
}

TEST_F(Tscreen, DrawWithAnAreaDrawsOnlyTheDrawportsItReaches) {
    const double left[4] = {0, 0, 10000, 32767}, right[4] = {20000, 0, 32767, 32767};
    DRAWPORT *a = TdpCreate(screen_, view_, left, nullptr);
    DRAWPORT *b = TdpCreate(screen_, view_, right, nullptr);
    // With a screen of 640 by 480, x from 500 to 600 is about 25599 to 30719 in drawport units.
    // That lies inside right, which starts at 20000, and clear of left, which ends at 10000.
    const double area[4] = {500, 10, 600, 400};  // screen units: the right part
    EXPECT_EQ(TscDraw(screen_, area), 1);
    EXPECT_EQ(TdpIsDrawn(a), 0);
    EXPECT_EQ(TdpIsDrawn(b), 1);
    EXPECT_EQ(TscDraw(screen_, nullptr), 1);
    EXPECT_EQ(TdpIsDrawn(a), 1);
    record();
    EXPECT_EQ(TscDrawNext(screen_), 1);
    // Both drawports show the same view, so its entry comes once for each of them.
    EXPECT_EQ(only("eval"), (Seq{"eval 1 17", "eval 1 17"}));
    // In drawport units the x values are about 28159, 2560 and 15360: inside right, inside left,
    // and in the gap from 10000 to 20000, where nothing is found.
    const double inB[2] = {550, 100}, inA[2] = {50, 100}, between[2] = {300, 100};
    EXPECT_EQ(TscFindDrawport(screen_, inB), b);
    EXPECT_EQ(TscFindDrawport(screen_, inA), a);
    EXPECT_EQ(TscFindDrawport(screen_, between), nullptr);
    EXPECT_EQ(TscFindDrawport(screen_, nullptr), nullptr);
}

TEST_F(Tscreen, FindTakesTheFrontMostDrawport) {
    // On a screen of 640 by 480 this is about x 156 to 469 and y 117 to 352. The centre is
    // therefore in both drawports, the corner point only in the whole one.
    const double middle[4] = {8000, 8000, 24000, 24000};
    DRAWPORT *whole = TdpCreate(screen_, view_, nullptr, nullptr);
    DRAWPORT *inner = TdpCreate(screen_, view_, middle, nullptr);
    ASSERT_EQ(TdpDraw(whole), 1);
    ASSERT_EQ(TdpDraw(inner), 1);
    const double centre[2] = {320, 240}, corner[2] = {5, 5};
    EXPECT_EQ(TscFindDrawport(screen_, centre), inner);
    EXPECT_EQ(TscFindDrawport(screen_, corner), whole);
    TdpFront(whole);
    EXPECT_EQ(TscFindDrawport(screen_, centre), whole);
}

TEST_F(Tscreen, EraseAndDefaultColours) {
    VOhandle blue = VOcoReference(VOcoCreate('n', "blue"));
    VOhandle red = VOcoReference(VOcoCreate('n', "red"));
    // Each of these calls answers the colour that was set before it, so the value given here is
    // seen in the answer of the next call.
    VOhandle previous = TscDefBackcolor(screen_, blue);
    EXPECT_EQ(TscDefBackcolor(screen_, 0), blue) << "0 only answers";
    EXPECT_EQ(TscDefBackcolor(screen_, VO_NO_COLOR), blue);
    EXPECT_EQ(TscDefForecolor(screen_, red), 0u);
    EXPECT_EQ(TscDefForecolor(screen_, VO_UNSET_COLOR), red);
    VOscSelect(screen_);
    // Read before the erase, which uses the screen's default colour, to show afterwards that the
    // current one was not replaced.
    VOhandle back = VOscBackcolor(0);
    record();
    EXPECT_EQ(TscErase(screen_), 1);
    EXPECT_EQ(only("erase"), (Seq{"erase"}));
    EXPECT_EQ(VOscBackcolor(0), back) << "the current back colour stays";
    record();
    const double area[4] = {10, 10, 100, 100};
    EXPECT_EQ(TscDrawBackground(screen_, area), 1);
    EXPECT_EQ(only("erase"), (Seq{"erase"}));
    (void)previous;
    // Gives up the references taken at the top of the test.
    VOcoDereference(blue);
    VOcoDereference(red);
}

TEST_F(Tscreen, ResetFollowsTheScreenAndKeepsItsDrawports) {
    DRAWPORT *dp = TdpCreate(screen_, view_, nullptr, nullptr);
    ASSERT_EQ(TdpDraw(dp), 1);
    EXPECT_EQ(TscReset(screen_), 1);
    EXPECT_EQ(TdpGetScreen(dp), screen_);
    record();
    // The drawport is used again without a new TdpDraw, so it must have come through the reset
    // still drawn.
    EXPECT_EQ(TdpDrawNext(dp), 1);
    EXPECT_EQ(only("eval"), (Seq{"eval 1 17"}));
}

TEST_F(Tscreen, OnDrawNeedsACallback) {
    EXPECT_EQ(TscOnDraw(screen_, nullptr, nullptr), 0);
    char block[16] = {};
    EXPECT_EQ(TscOnDraw(screen_, [](void *) { return 0; }, block), 1);
    // The callback is required, its argument block is not.
    EXPECT_EQ(TscOnDraw(screen_, [](void *) { return 0; }, nullptr), 1);
}

TEST_F(Tscreen, PrintingEndsWithARedraw) {
    DRAWPORT *dp = TdpCreate(screen_, view_, nullptr, nullptr);
    ASSERT_EQ(TdpDraw(dp), 1);
    // TscPrintSet has no screen argument and acts on the current one.
    VOscSelect(screen_);
    EXPECT_EQ(TscPrintSet(V_PRINT_COPIES, (intptr_t)2, (intptr_t)0), 0)
        << "the metafile takes no print settings";
    EXPECT_EQ(TscPrintStart(screen_, 0), 0);
    record();
    // The start was answered with 0, yet the end still redraws, with the same entries for this
    // view as TscRedraw gives.
    EXPECT_EQ(TscPrintEnd(screen_), 1);
    EXPECT_EQ(only("eval"), (Seq{"eval 1 3", "eval 2 3"}));
    EXPECT_EQ(TdpIsDrawn(dp), 1);
}

// ---- On the X server of the fixture ----

class RuntimeX11Screen : public ::testing::Test {
protected:
    void SetUp() override {
        std::string display = fixture_display();
        // The skip returns from SetUp, and the test body is then not run.
        if (display.empty())
            GTEST_SKIP() << "no Xvfb from the test fixture";
        mftest::reset_frontend();
        PLdisplay_set_headless(0);
        uint32_t start = PLtick_count();
        // Opening is tried at least once, then every 20 milliseconds until 3000 ticks have passed,
        // as the server may not answer yet. The unsigned difference stays right when the counter
        // wraps. The check below tells success from running out of time.
        while (!PLdisplay_open(display.c_str()) && PLtick_count() - start < 3000)
            usleep(20000);
        ASSERT_EQ(PLdisplay_connected(), 1);
    }
    // googletest calls this after a skipped or failed SetUp too; screens_ is empty then and the
    // loop does nothing.
    void TearDown() override {
        for (VOhandle s : screens_)
            if (VOscValid(s))
                TscClose(s);
        PLdisplay_close();
        mftest::reset_frontend();
    }
    std::vector<VOhandle> screens_;
};

TEST_F(RuntimeX11Screen, ASecondXScreenIsTheNextXDevice) {
    VOhandle first = TscOpen("X:=40x30+0+0", nullptr);
    screens_.push_back(first);
    ASSERT_NE(first, 0u);
    // Written with a small x on purpose: the name that comes back has the capital. The windows are
    // 40 wide and placed 50 apart, so they don't overlap.
    VOhandle second = TscOpen("x:=40x30+50+0", nullptr);
    screens_.push_back(second);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(device_of(first), "X");
    EXPECT_EQ(device_of(second), "X0") << "the entry after X, numbered on";
    EXPECT_EQ(std::string(VOscDeviceName(second)), "X0:=40x30+50+0");
    VOhandle third = TscOpen("X:=40x30+100+0", nullptr);
    screens_.push_back(third);
    EXPECT_EQ(device_of(third), "X1");
    // X1 stays open, so the next screen must fill the gap at X0 and not become X2.
    EXPECT_EQ(TscClose(second), 1);
    VOhandle again = TscOpen("X:=40x30+50+0", nullptr);
    screens_.push_back(again);
    EXPECT_EQ(device_of(again), "X0");
}

}  // namespace
