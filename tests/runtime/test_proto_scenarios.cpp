// End-to-end scenarios of the prototyping run loop: small views built by
// the test and saved in a temporary folder, run through TprotoInit and
// driven by scripted events through TprotoHandleInput with the test's own
// locations. On the metafile device: going to a view and back, overlays
// and popups (fitted into the window), rules that set variables, the
// pacing of updates over passes for each QNUPDATE_RATE, and quitting. On
// an "X" device (headless, and as RuntimeX11 under the fixture's Xvfb):
// what overlays show and the pixels that an object overlay's saved raster
// brings back, read through the window driver.
#include <cmath>

#include <unistd.h>

#include "demo/proto_driver.h"
#include "qn_color.h"
#include "qn_deque.h"
#include "qn_rule.h"
#include "xvfb_display.h"

namespace {

using pdtest::Shown;
using shtest::Reports;

// Rule actions used here.
enum {
    kGoTo = 1, kBack = 2, kOverlayView = 3, kEraseView = 4, kOverlayObject = 5,
    kEraseObject = 6, kPopup = 7, kErasePopups = 9, kQuit = 11, kSetVar = 19, kIncVar = 20
};
// Default colour table indexes and their pixels.
constexpr int kRed = 7, kBlue = 2, kGreen = 12;
constexpr uint32_t kPixRed = 0xFF0000, kPixBlue = 0x0000FF;

// A view under construction: a drawing in pixel units (scale 1, so the
// loop's drawport shows it centred on 0) with named filled rectangles
// that carry pick rules.
class ViewMaker {
public:
    ViewMaker() : view_(TviCreate()), dr_(TviGetDrawing(view_)) { VOdrSetScale(dr_, 1.0); }
    VOhandle rect(const char *name, double x0, double y0, double x1, double y1, int colour = kRed)
    {
        VOattr a;
        VOuAtInit(&a);
        a.fillStatus = 'f';
        a.foreground = VOcoCreate('i', colour);
        VOhandle re = VOreCreate(VOptCreate('w', x0, y0, 0), VOptCreate('w', x1, y1, 0), &a);
        VOdrObAddNamed(dr_, re, name);
        return re;
    }
    // A pick rule with the action and its two arguments on the object.
    static void rule(VOhandle ob, int32_t action, intptr_t a1 = 0, intptr_t a2 = 0,
                     int32_t event = 1)
    {
        VOhandle ru = VOruCreate();
        VOruSetRuleData(ru, 1, event, (intptr_t)0, 2, 1, (intptr_t)0, (intptr_t)0, (intptr_t)0, 3,
                        action, a1, a2, 0);
        VOruAddToOb(ob, ru, -1);
    }
    static intptr_t w(const char *text) { return reinterpret_cast<intptr_t>(text); }
    // A function source "src" whose variable "n" counts the reads.
    DSVAR *counting_source()
    {
        DATASOURCE *ds = TdsFdsCreate("FDSeval");
        TdsEditAttributes(ds, -1, -1, "src");
        DSVAR *v = TdsCreateDsVar(ds);
        TdsvEditAttributes(v, "n", 8, -1, -1, -1);
        char *text = const_cast<char *>("i");
        TdsvSetFcnArg(v, V_FDS_SELECT, 1, 9, &text);
        TdlAddDataSource(TviGetDataSourceList(view_), ds, nullptr);
        return v;
    }
    VOhandle drawing() const { return dr_; }
    // Saves the view (binary form) and releases it; the file's path.
    std::string save(mftest::TempDir &dir, const char *name)
    {
        std::string path = dir.file(name);
        EXPECT_EQ(TviSave(view_, path.c_str()), 1);
        TviDestroy(view_);
        view_ = nullptr;
        return path;
    }

private:
    VIEW *view_;
    VOhandle dr_;
};

class ProtoScenarios : public pdtest::DriverTest {
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        VUsetSearchPath(dir_.path().c_str());
    }
    void TearDown() override
    {
        DriverTest::TearDown();
        VUsetSearchPath("");
    }
    VOhandle screen()
    {
        VOhandle sc = metafile_screen();
        EXPECT_NE(sc, 0u);
        return sc;
    }
    // Views a.v (go, set, inc, quit) and b.v (back), linked by their rules.
    std::string two_views()
    {
        ViewMaker a;
        DSVAR *n = a.counting_source();
        a.rule(a.rect("go", -200, -50, -100, 50), kGoTo, a.w("b.v"));
        a.rule(a.rect("set", -50, -50, 50, 50), kSetVar, (intptr_t)n, a.w("42.5"));
        a.rule(a.rect("inc", 100, -50, 200, 50), kIncVar, (intptr_t)n, a.w("1.5"));
        a.rule(a.rect("quit", -50, -200, 50, -150), kQuit);
        std::string path = a.save(dir_, "a.v");
        ViewMaker b;
        b.rule(b.rect("back", -50, -50, 50, 50, kBlue), kBack);
        b.save(dir_, "b.v");
        return path;
    }
    double value_of(const char *source, const char *variable)
    {
        double d = NAN;
        TdsvGetValue(TviGetNamedDsVar(current(), source, variable), &d, 0, 0);
        return d;
    }
    int32_t overlay_count()
    {
        ProtoView *pv = proto_current(env_);
        return pv && pv->overlays ? VOdqSize(pv->overlays) : 0;
    }
    int32_t popup_count()
    {
        int32_t k = 0;
        for (ProtoPopup *p = proto_current(env_) ? proto_current(env_)->popups : nullptr; p;
             p = p->next)
            k++;
        return k;
    }
};

TEST_F(ProtoScenarios, GoToAViewAndBack)
{
    ASSERT_NE(start(screen(), two_views()), nullptr);
    VIEW *a = current();
    ASSERT_NE(named("go"), 0u);
    DRAWPORT *first = shown("go").dp;
    ASSERT_NE(first, nullptr);

    EXPECT_EQ(press_on("go"), 1);
    ASSERT_NE(current(), a);
    EXPECT_NE(named("back"), 0u);
    EXPECT_EQ(TdpIsDrawn(first), 0) << "the view gone from is erased";
    EXPECT_EQ(shown("go").ob, 0u);

    EXPECT_EQ(press_on("back"), 1);
    EXPECT_EQ(current(), a);
    EXPECT_EQ(TdpIsDrawn(first), 1);
    // a press on no object picks the drawing, which has no rules here
    EXPECT_EQ(press_at({5, 5}), 0);
    EXPECT_EQ(current(), a);
}

// The set and step actions change the variable at once; the next update
// reads the source anew.
TEST_F(ProtoScenarios, RulesSetAndStepAVariable)
{
    ASSERT_NE(start(screen(), two_views()), nullptr);
    EXPECT_EQ(value_of("src", "n"), 1.0) << "opened and read once when shown";
    EXPECT_EQ(press_on("set"), 1);
    EXPECT_EQ(value_of("src", "n"), 42.5);
    EXPECT_EQ(press_on("inc"), 1);
    EXPECT_EQ(value_of("src", "n"), 44.0);
    passes(1);
    EXPECT_EQ(value_of("src", "n"), 2.0);
}

TEST_F(ProtoScenarios, QuitByARuleAndByTheWindow)
{
    ASSERT_NE(start(screen(), two_views()), nullptr);
    EXPECT_EQ(press_on("quit"), -1);
    EXPECT_EQ(TprotoHandleInput(env_, location()), -1) << "stays quit";
    TprotoCleanup(env_);
    env_ = nullptr;

    ASSERT_NE(start(screen_, dir_.path() + "/a.v"), nullptr);
    VOhandle lo = location();
    GRwindow_event e = lptest::event_of(V_WINDOW_QUIT, 0, 0);
    ASSERT_EQ(TloWinEventSetup(lo, &e, screen_, nullptr), 1);
    EXPECT_EQ(TprotoHandleInput(env_, lo), -1);
}

// With level L = 10 - rate (clamped to 0..9) an update runs on one pass
// in 8L + 1: the read counter of the shown view's source tells.
TEST_F(ProtoScenarios, UpdatesArePacedByTheRate)
{
    two_views();
    struct Case {
        const char *rate;  // null: unset
        int level;
    };
    const Case cases[] = {{nullptr, 0}, {"10", 0}, {"15", 0}, {"9", 1},
                          {"8", 2},     {"1", 9},  {"-3", 9}};
    const int kPasses = 200;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rate ? c.rate : "unset");
        key("QNUPDATE_RATE", c.rate);
        ASSERT_NE(start(screen_ ? screen_ : screen(), dir_.path() + "/a.v"), nullptr);
        passes(kPasses);
        EXPECT_EQ(value_of("src", "n") - 1, kPasses / (8 * c.level + 1));
        TprotoCleanup(env_);
        env_ = nullptr;
    }
}

// Overlay views: parts.v holds a badge, a tip and a whole-view panel with a
// close button of its own.
class ProtoScenarioOverlays : public ProtoScenarios {
protected:
    std::string overlay_views()
    {
        ViewMaker parts;
        parts.rect("badge", -40, -40, 40, 40, kBlue);
        parts.rect("tip", 0, 0, 120, 60, kGreen);
        parts.rect("huge", -400, -300, 400, 300, kGreen);
        parts.save(dir_, "parts.v");
        ViewMaker panel;
        panel.rule(panel.rect("close", -20, 100, 20, 140, kBlue), kEraseView,
                   ViewMaker::w("panel.v"));
        panel.save(dir_, "panel.v");

        ViewMaker v;
        v.rect("under", -60, -60, 60, 60, kRed);
        v.rule(v.rect("show_badge", -300, -200, -240, -160), kOverlayObject,
               ViewMaker::w("badge"), ViewMaker::w("parts.v"));
        v.rule(v.rect("hide_badge", -230, -200, -170, -160), kEraseObject, ViewMaker::w("badge"),
               ViewMaker::w("parts.v"));
        v.rule(v.rect("show_panel", -160, -200, -100, -160), kOverlayView,
               ViewMaker::w("panel.v"));
        v.rule(v.rect("tip_right", 240, 0, 300, 40), kPopup, ViewMaker::w("tip"),
               ViewMaker::w("parts.v"));
        v.rule(v.rect("tip_left", -100, 100, -40, 140), kPopup, ViewMaker::w("tip"),
               ViewMaker::w("parts.v"));
        v.rule(v.rect("tip_huge", 240, -100, 300, -60), kPopup, ViewMaker::w("huge"),
               ViewMaker::w("parts.v"));
        v.rule(v.rect("no_tips", 170, -200, 230, -160), kErasePopups);
        return v.save(dir_, "main.v");
    }
};

TEST_F(ProtoScenarioOverlays, WholeViewOverlayIsShownOnceAndClosesItself)
{
    ASSERT_NE(start(screen(), overlay_views()), nullptr);
    EXPECT_EQ(press_on("show_panel"), 1);
    EXPECT_EQ(overlay_count(), 1);
    EXPECT_EQ(press_on("show_panel"), 1);
    EXPECT_EQ(overlay_count(), 1) << "a second overlay of the same view shows nothing new";
    // the panel's button is picked through the overlay and removes it
    ProtoView *pv = proto_current(env_);
    VOhandle panel = (VOhandle)VOdqGetEntry(pv->overlays, 1);
    VOhandle close = VOdrGetNamedObject(panel, "close");
    ASSERT_NE(close, 0u);
    ASSERT_EQ(press_at(centre(pv->drawport, close)), 1);
    EXPECT_EQ(overlay_count(), 0);
}

TEST_F(ProtoScenarioOverlays, ObjectOverlayAndPopupsComeAndGo)
{
    ASSERT_NE(start(screen(), overlay_views()), nullptr);
    EXPECT_EQ(press_on("show_badge"), 1);
    EXPECT_EQ(overlay_count(), 1);
    EXPECT_EQ(press_on("tip_right"), 1);
    EXPECT_EQ(press_on("tip_left"), 1);
    EXPECT_EQ(popup_count(), 2) << "two popups of the same object are both shown";
    EXPECT_EQ(overlay_count(), 3);
    EXPECT_EQ(press_on("no_tips"), 1);
    EXPECT_EQ(popup_count(), 0);
    EXPECT_EQ(overlay_count(), 1) << "the object overlay stays";
    EXPECT_EQ(press_on("hide_badge"), 1);
    EXPECT_EQ(overlay_count(), 0);
}

// A popup asked for near the right edge is moved left into the window; one
// larger than the window is put with its top-left corner at the pick point.
TEST_F(ProtoScenarioOverlays, PopupIsFittedIntoTheWindow)
{
    ASSERT_NE(start(screen(), overlay_views()), nullptr);
    ProtoView *pv = proto_current(env_);
    ASSERT_NE(pv->window, nullptr);
    const double *w = pv->window;
    ASSERT_EQ(press_on("tip_right"), 1);
    ASSERT_NE(pv->popups, nullptr);
    double b[4], p[4];
    VOobBox(pv->popups->entry->object, b, p);
    EXPECT_GE(b[0], w[0]);
    EXPECT_LE(b[2], w[2]) << "moved left to fit";
    EXPECT_LT(b[0], 270) << "left of the pick point";
    EXPECT_NEAR(b[2] - b[0], 120, 1);

    double pick[2];
    Shown s = shown("tip_huge");
    std::vector<double> at = centre(s.dp, s.ob);
    ASSERT_EQ(TdpScreenToWorld(s.dp, at.data(), pick), 1);
    ASSERT_EQ(press_at(at, 1, s.dp), 1);
    VOobBox(pv->popups->entry->object, b, p);
    EXPECT_NEAR(b[0], pick[0], 2.5);
    EXPECT_NEAR(b[3], pick[1], 2.5);
}

TEST_F(ProtoScenarioOverlays, MissingViewsAndObjectsChangeNothing)
{
    ViewMaker v;
    v.rule(v.rect("ghost_view", -50, -50, 50, 50), kGoTo, ViewMaker::w("nowhere.v"));
    v.rule(v.rect("ghost_object", 100, -50, 200, 50), kOverlayObject, ViewMaker::w("nothing"),
           ViewMaker::w("main.v"));
    overlay_views();
    std::string path = v.save(dir_, "ghosts.v");
    ASSERT_NE(start(screen(), path), nullptr);
    VIEW *before = current();
    Reports reports;
    EXPECT_EQ(press_on("ghost_view"), 1);
    EXPECT_EQ(current(), before);
    EXPECT_EQ(press_on("ghost_object"), 1);
    EXPECT_EQ(overlay_count(), 0);
    EXPECT_TRUE(reports.saw("Can't find named object in view"));
}

TEST_F(ProtoScenarios, StartViewThatCannotBeLoaded)
{
    EXPECT_EQ(start(screen(), dir_.path() + "/missing.v"), nullptr);
}

// ---- On an "X" device: what the window shows ----

// The parameter: false a headless window, true a window on the fixture's
// Xvfb (the RuntimeX11 instance, skipped without it).
class ProtoScenarioWindow : public ProtoScenarioOverlays, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        ProtoScenarioOverlays::SetUp();
        if (GetParam()) {
            std::string display = fixture_display();
            if (display.empty())
                GTEST_SKIP() << "no Xvfb from the test fixture";
            PLdisplay_set_headless(0);
            uint32_t begin = PLtick_count();
            while (!PLdisplay_open(display.c_str()) && PLtick_count() - begin < 3000)
                usleep(20000);
            ASSERT_EQ(PLdisplay_connected(), 1);
            GXset_devtype_maker("X", DDw_make_table);
            sc_ = VOscOpen("X:=640x480+0+0");
            if (sc_)
                screens_.push_back(sc_);
            x11_ = true;
        } else {
            sc_ = window_screen("X:=640x480+0+0");
        }
        ASSERT_NE(sc_, 0u);
        ASSERT_NE(start(sc_, overlay_views()), nullptr);
        // let the window settle (map, first expose) through the loop
        for (int i = 0; i < 20; i++)
            TprotoHandleInput(env_, 0);
    }
    void TearDown() override
    {
        ProtoScenarioOverlays::TearDown();
        if (x11_)
            PLdisplay_close();
    }
    uint32_t pixel_on(const char *name)
    {
        Shown s = shown(name);
        std::vector<double> c = centre(s.dp, s.ob);
        return pixel(c[0], c[1]);
    }
    VOhandle sc_ = 0;
    bool x11_ = false;
};

// The badge covers part of the red square; when it goes, the saved raster
// brings back exactly the pixels it covered.
TEST_P(ProtoScenarioWindow, ObjectOverlayRasterBringsBackThePixels)
{
    std::vector<uint32_t> before = pixels();
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(pixel_on("under"), kPixRed);
    ASSERT_EQ(press_on("show_badge"), 1);
    EXPECT_EQ(pixel_on("under"), kPixBlue) << "the badge is drawn over the square";
    EXPECT_GT(differing(before, pixels()), 1000);
    ASSERT_EQ(press_on("hide_badge"), 1);
    EXPECT_EQ(pixel_on("under"), kPixRed);
    EXPECT_EQ(differing(before, pixels()), 0);
}

TEST_P(ProtoScenarioWindow, WholeViewOverlayDrawsThePanel)
{
    ProtoView *pv = proto_current(env_);
    ASSERT_EQ(press_on("show_panel"), 1);
    ASSERT_EQ(overlay_count(), 1);
    VOhandle close = VOdrGetNamedObject((VOhandle)VOdqGetEntry(pv->overlays, 1), "close");
    std::vector<double> c = centre(pv->drawport, close);
    EXPECT_EQ(pixel(c[0], c[1]), kPixBlue);
    ASSERT_EQ(press_at(c), 1);
    EXPECT_NE(pixel(c[0], c[1]), kPixBlue);
}

INSTANTIATE_TEST_SUITE_P(Headless, ProtoScenarioWindow, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(RuntimeX11, ProtoScenarioWindow, ::testing::Values(true));

}  // namespace
