// The prototyping run loop: the update level and the dynamics switch from
// configuration, the pacing of updates by passes, the input pass (expose
// after resize, quit, form feed, what a press picks and whose pick rules
// run), the use counts of data sources and their merging, preloading of
// views that lead to each other, a start view that cannot be shown, and
// the refusal of a null environment.
#include "proto_fixture.h"

#include "qn_color.h"
#include "qn_dstream.h"

namespace prtest {
namespace {

using shtest::Reports;

constexpr int kRed = 7;
constexpr uint32_t kPixRed = 0xFF0000;

// Drawing window shown over a 200 x 100 window: drawing units are pixels.
const double kWindow[4] = {0, 0, 200, 100};
const PROTO_OPTIONS kOptions = {nullptr, kWindow, 0};

class Proto : public ProtoTest {
protected:
    // A view with a red rectangle "r" (20..80 x 20..80) and a counter
    // source of the given name; rules are added by the caller.
    VIEW *counting(const char *source, VOhandle *r = nullptr)
    {
        VIEW *v = view();
        VOhandle ob = box(v, 20, 20, 80, 80, "r");
        VOattr attr;
        VOuAtInit(&attr);
        attr.foreground = VOcoCreate('i', kRed);
        VOobAtSet(ob, &attr);
        counter(v, source);
        if (r)
            *r = ob;
        return v;
    }
    // Runs passes of the update step.
    static void passes(PROTO_ENV *env, int n)
    {
        for (int i = 0; i < n; i++)
            TprotoUpdate(env);
    }
    // Drawports alive.
    static int drawports()
    {
        int n = 0;
        TdpForEachDrawport([](DRAWPORT *, void *data) -> int32_t {
            ++*static_cast<int *>(data);
            return 0;
        }, &n);
        return n;
    }
    uint32_t pixel(int x, int y)
    {
        PLsurface *s = PLwindow_surface(DDw_device_array[devnum(VOscCurrent())]->window);
        return PLsurface_pixel(s, x, s->height - 1 - y);
    }
    void paint(uint32_t colour)
    {
        PLsurface *s = PLwindow_surface(DDw_device_array[devnum(VOscCurrent())]->window);
        for (int y = 0; y < s->height; y++)
            for (int x = 0; x < s->width; x++)
                s->pixels[y * s->stride + x] = colour;
    }
};

// ---- Configuration ----

TEST_F(Proto, UpdateRateGivesTheLevel)
{
    VOhandle sc = metafile_screen();
    ASSERT_NE(sc, 0u);
    std::string v = save(counting("c"), "v.vw");
    struct Case {
        const char *rate;
        int32_t level;
    } cases[] = {{nullptr, 0}, {"10", 0}, {"25", 0}, {"9", 1}, {"3", 7},
                 {"1", 9},     {"0", 9},  {"-4", 9}, {"-2147483648", 9}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rate ? c.rate : "unset");
        ScopedKey rate("QNUPDATE_RATE", c.rate);
        PROTO_ENV *env = start(sc, v);
        ASSERT_NE(env, nullptr);
        EXPECT_EQ(env->level, c.level);
        EXPECT_EQ(env->countdown, c.level * 8);
        end(env);
    }
}

// The switches of the table: on and off where set, their defaults where
// not.
TEST_F(Proto, SwitchesAreReadIntoTheEnvironment)
{
    VOhandle sc = metafile_screen();
    ASSERT_NE(sc, 0u);
    std::string v = save(counting("c"), "v.vw");
    struct Case {
        const char *value;
        uint8_t dynamics, saveRasters, openOnLoad, readAll;
    } cases[] = {{nullptr, 1, 1, 0, 0}, {"yes", 1, 1, 1, 1}, {"no", 0, 0, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        ScopedKey k1("QNDYNAMICS_ACTIVE", c.value), k2("QNSAVERASTERS", c.value),
            k3("QNDSOPENONLOAD", c.value), k4("QNDSREADONLOAD", c.value);
        PROTO_ENV *env = start(sc, v);
        ASSERT_NE(env, nullptr);
        EXPECT_EQ(env->dynamicsActive, c.dynamics);
        EXPECT_EQ(env->saveRasters, c.saveRasters);
        EXPECT_EQ(env->openOnLoad, c.openOnLoad);
        EXPECT_EQ(env->readAll, c.readAll);
        EXPECT_EQ(env->runMode, 0);
        EXPECT_EQ(env->winEventModel, 1);
        end(env);
    }
}

// The run options become the arguments of the loop's drawports; the
// drawing window a view keeps is the area its drawport shows, within the
// drawing space.
TEST_F(Proto, RunOptionsMakeTheDrawports)
{
    VOhandle sc = window_screen();
    ASSERT_NE(sc, 0u);
    std::string v = save(counting("c"), "v.vw");
    const double wide[4] = {-20000, -30000, 20000, 30000};
    struct Case {
        const double *window;
        uint8_t stretch;
        int32_t mode;
        double shown[4];
    } cases[] = {
        {kWindow, 0, TDP_PLAIN, {0, 0, 200, 100}},
        {kWindow, 1, TDP_STRETCH, {0, 0, 200, 100}},
        {wide, 1, TDP_STRETCH, {-16384, -16384, 16383, 16383}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown[0]);
        PROTO_OPTIONS options = {nullptr, c.window, c.stretch};
        PROTO_ENV *env = start(sc, v, 1, &options);
        ASSERT_NE(env, nullptr);
        ASSERT_NE(env->drawingVp, c.window) << "the loop keeps its own copy";
        ProtoView *pv = proto_current(env);
        ASSERT_NE(pv->drawport, nullptr);
        EXPECT_EQ(pv->drawport->mode, c.mode);
        ASSERT_NE(pv->window, nullptr);
        for (int i = 0; i < 4; i++)
            EXPECT_NEAR(pv->window[i], c.shown[i], 1.0) << i;
        end(env);
    }
}

// ---- Pacing ----

// With dynamics off no pass updates; on, at level L one pass in 8L + 1
// reads the shown view's source (its counter was read once when the view
// was drawn).
TEST_F(Proto, UpdatesRunOnOnePassInEightLevelsPlusOne)
{
    VOhandle sc = metafile_screen();
    ASSERT_NE(sc, 0u);
    std::string v = save(counting("c"), "v.vw");
    struct Case {
        const char *rate;
        const char *dynamics;
        int passes;
        double reads;
    } cases[] = {
        {"10", nullptr, 5, 1 + 5},  {"9", nullptr, 27, 1 + 3},  {"8", nullptr, 40, 1 + 2},
        {"6", nullptr, 99, 1 + 3},  {"1", nullptr, 73, 1 + 1},  {"9", nullptr, 8, 1 + 0},
        {"10", "no", 50, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.rate) + (c.dynamics ? " off" : ""));
        ScopedKey rate("QNUPDATE_RATE", c.rate), dyn("QNDYNAMICS_ACTIVE", c.dynamics);
        PROTO_ENV *env = start(sc, v);
        ASSERT_NE(env, nullptr);
        EXPECT_EQ(value(shown_source(env, "c")), 1.0);
        passes(env, c.passes);
        EXPECT_EQ(value(shown_source(env, "c")), c.reads);
        end(env);
    }
}

// An update rule runs once per update, not per pass.
TEST_F(Proto, UpdateRulesRunOncePerUpdate)
{
    VOhandle sc = metafile_screen();
    ASSERT_NE(sc, 0u);
    VIEW *v = counting("c");
    rule(TviGetDrawing(v), EV_UPDATE, AC_DYN_OFF);
    std::string file = save(v, "v.vw");
    ScopedKey rate("QNUPDATE_RATE", "9");
    PROTO_ENV *env = start(sc, file);
    ASSERT_NE(env, nullptr);
    passes(env, 8);
    EXPECT_EQ(env->dynamicsActive, 1);
    passes(env, 1);
    EXPECT_EQ(env->dynamicsActive, 0) << "the ninth pass updated and fired the update event";
    EXPECT_EQ(value(shown_source(env, "c")), 2.0);
}

// ---- Input ----

// A resize redraws and makes the next expose pass without a redraw; the
// expose after that, or after any other event, redraws.
TEST_F(Proto, ExposeAfterResizeIsSkippedOnce)
{
    VOhandle sc = window_screen();
    ASSERT_NE(sc, 0u);
    std::string v = save(counting("c"), "v.vw");
    PROTO_ENV *env = start(sc, v, 1, &kOptions);
    ASSERT_NE(env, nullptr);
    GRflush();
    ASSERT_EQ(pixel(50, 50), kPixRed);
    struct Step {
        uint32_t type;
        int32_t result;
        bool redrawn;
    } steps[] = {
        {V_RESIZE, 1, true},  {V_EXPOSE, 1, false}, {V_EXPOSE, 1, true},
        {V_RESIZE, 1, true},  {V_MOTIONNOTIFY, 0, false}, {V_EXPOSE, 1, true},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.type);
        paint(0x123456);
        EXPECT_EQ(TprotoHandleInput(env, event(env, s.type)), s.result);
        GRflush();
        EXPECT_EQ(pixel(50, 50) == kPixRed, s.redrawn);
        EXPECT_EQ(env->skipExpose, s.type == V_RESIZE);
    }
}

// What a press picks and whose pick rules run: the object under it, else
// the view's drawing; a form feed without the window-event model only
// redraws; a window quit ends the loop under that model only; no press,
// no pick.
TEST_F(Proto, PressesPickAndRunPickRules)
{
    VOhandle sc = window_screen();
    ASSERT_NE(sc, 0u);
    VOhandle r = 0;
    VIEW *v = counting("c", &r);
    rule(r, EV_PICK, AC_DYN_OFF);
    rule(TviGetDrawing(v), EV_PICK, AC_QUIT);
    std::string file = save(v, "v.vw");
    enum How { KEY, TYPE };
    struct Case {
        const char *what;
        int32_t model;
        How how;
        int32_t key;
        uint32_t type;
        double x, y;
        int32_t result;
        uint8_t dynamics, quit;
    } cases[] = {
        {"key on the rectangle", 1, KEY, 'a', 0, 50, 50, 1, 0, 0},
        {"key on nothing", 1, KEY, 'a', 0, 150, 50, -1, 1, 1},
        {"button on nothing", 1, KEY, 1, 0, 150, 50, -1, 1, 1},
        {"button on the rectangle", 0, KEY, 1, 0, 50, 50, 1, 0, 0},
        {"form feed, locator model", 0, KEY, 12, 0, 150, 50, 1, 1, 0},
        {"form feed, window events", 1, KEY, 12, 0, 150, 50, -1, 1, 1},
        {"window quit", 1, TYPE, 0, V_WINDOW_QUIT, 0, 0, -1, 1, 1},
        {"window quit, locator model", 0, TYPE, 0, V_WINDOW_QUIT, 0, 0, 0, 1, 0},
        {"motion", 1, TYPE, 0, V_MOTIONNOTIFY, 0, 0, 0, 1, 0},
        {"no event", 1, TYPE, 0, V_NO_EVENT, 0, 0, 0, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PROTO_ENV *env = start(sc, file, c.model, &kOptions);
        ASSERT_NE(env, nullptr);
        VOhandle lo = c.how == KEY ? key_at(env, c.key, c.x, c.y) : event(env, c.type);
        EXPECT_EQ(TprotoHandleInput(env, lo), c.result);
        EXPECT_EQ(env->dynamicsActive, c.dynamics);
        EXPECT_EQ(env->quit, c.quit);
        end(env);
    }
}

// ---- Data sources ----

// Going to a view and back closes the sources of the view left and opens
// those of the view shown; only the shown view's sources are read.
TEST_F(Proto, SourcesFollowTheShownView)
{
    VOhandle sc = window_screen();
    ASSERT_NE(sc, 0u);
    std::string b = dir_.path() + "/b.vw";
    VOhandle ra = 0, rb = 0;
    VIEW *va = counting("ca", &ra);
    rule(ra, EV_PICK, AC_GOTO, b);
    std::string a = save(va, "a.vw");
    VIEW *vb = counting("cb", &rb);
    rule(rb, EV_PICK, AC_BACK);
    save(vb, "b.vw");

    PROTO_ENV *env = start(sc, a, 1, &kOptions);
    ASSERT_NE(env, nullptr);
    DATASOURCE *ca = shown_source(env, "ca");
    ASSERT_NE(ca, nullptr);
    EXPECT_EQ(ca->state, M_DS_OPEN);
    EXPECT_EQ(proto_cached(env, b.c_str()), nullptr) << "loaded on first use only";

    EXPECT_EQ(TprotoHandleInput(env, key_at(env, 'g', 50, 50)), 1);
    DATASOURCE *cb = shown_source(env, "cb");
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(ca->state, M_DS_CLOSED);
    EXPECT_EQ(cb->state, M_DS_OPEN);
    passes(env, 3);
    EXPECT_EQ(value(cb), 4.0);

    EXPECT_EQ(TprotoHandleInput(env, key_at(env, 'b', 50, 50)), 1);
    EXPECT_EQ(shown_source(env, "ca"), ca);
    EXPECT_EQ(cb->state, M_DS_CLOSED);
    EXPECT_EQ(ca->state, M_DS_OPEN);
    EXPECT_EQ(value(ca), 1.0) << "opened again: counting starts over";
    passes(env, 2);
    EXPECT_EQ(value(ca), 3.0);
    EXPECT_EQ(value(cb), 4.0) << "a source of a view not shown is not read";
}

// Equal file sources of two views are merged into one registered source,
// opened once whichever of the views is shown; every registered source is
// closed at cleanup, also those opened on load.
TEST_F(Proto, FileSourcesAreMergedOpenedOnceAndClosedAtCleanup)
{
    VOhandle sc = window_screen();
    ASSERT_NE(sc, 0u);
    std::string b = dir_.path() + "/b.vw";
    VOhandle ra = 0, rb = 0;
    VIEW *va = counting("ca", &ra);
    file_source(va, "data.txt");
    rule(ra, EV_PICK, AC_GOTO, b);
    std::string a = save(va, "a.vw");
    VIEW *vb = counting("cb", &rb);
    file_source(vb, "data.txt");
    file_source(vb, "other.txt");
    rule(rb, EV_PICK, AC_BACK);
    save(vb, "b.vw");

    for (const char *openOnLoad : {"no", "yes"}) {
        SCOPED_TRACE(openOnLoad);
        ScopedKey key("QNDSOPENONLOAD", openOnLoad);
        int32_t before = Mdsopenfcount;
        PROTO_ENV *env = start(sc, a, 1, &kOptions);
        ASSERT_NE(env, nullptr);
        EXPECT_EQ(Mdsopenfcount, before + 1);
        EXPECT_EQ(TprotoHandleInput(env, key_at(env, 'g', 50, 50)), 1);
        EXPECT_EQ(Mdsopenfcount, before + 2) << "data.txt once, other.txt";
        ProtoView *pb = proto_current(env);
        ASSERT_NE(pb, nullptr);
        ASSERT_EQ(pb->used, 3);
        ProtoView *pa = proto_cached(env, a.c_str());
        ASSERT_NE(pa, nullptr);
        EXPECT_EQ(pb->sources[1], pa->sources[1]) << "b's data.txt is a's";
        EXPECT_NE(pb->sources[2], pa->sources[1]);
        if (openOnLoad[0] == 'n')
            EXPECT_EQ(pa->sources[1]->uses, 1) << "counted once per shown view";
        EXPECT_EQ(TprotoHandleInput(env, key_at(env, 'b', 50, 50)), 1);
        EXPECT_EQ(Mdsopenfcount, before + (openOnLoad[0] == 'y' ? 2 : 1));
        end(env);
        EXPECT_EQ(Mdsopenfcount, before);
    }
}

// Constant sources are opened at load and not registered; function
// sources are not merged unless every source is to be merged.
TEST_F(Proto, SourceKindsRegisterByType)
{
    VOhandle sc = window_screen();
    ASSERT_NE(sc, 0u);
    std::string b = dir_.path() + "/b.vw";
    VOhandle ra = 0;
    VIEW *va = counting("c", &ra);
    DATASOURCE *k = TdsCreate();
    TdsEditAttributes(k, M_DS_CONSTANT, M_DS_ASCII, "k");
    TdlAddDataSource(TviGetDataSourceList(va), k, nullptr);
    TdsvEditAttributes(TdsCreateDsVar(k), "x", 8, -1, -1, -1);
    rule(ra, EV_PICK, AC_GOTO, b);
    std::string a = save(va, "a.vw");
    save(counting("c"), "b.vw");

    for (const char *all : {"no", "yes"}) {
        SCOPED_TRACE(all);
        ScopedKey key("QNMERGE_ALL_DS", all);
        PROTO_ENV *env = start(sc, a, 1, &kOptions);
        ASSERT_NE(env, nullptr);
        ProtoView *pa = proto_current(env);
        ASSERT_EQ(pa->used, all[0] == 'y' ? 2 : 1) << "the constant source has a node when merged";
        EXPECT_EQ(TprotoHandleInput(env, key_at(env, 'g', 50, 50)), 1);
        ProtoView *pb = proto_current(env);
        ASSERT_NE(pb, pa);
        ASSERT_EQ(pb->used, 1);
        EXPECT_EQ(pb->sources[0] == pa->sources[0], all[0] == 'y');
        end(env);
    }
}

// ---- Preloading ----

// Views that lead to each other (and to themselves) are loaded before the
// start view is shown, depth first along the rules: a -> b, b's overlay c,
// then b -> a -> b ... until the bound of lookups ends the walk without
// failing the start. A wait view is shown meanwhile and never cached.
TEST_F(Proto, PreloadingViewsThatLeadToEachOtherEnds)
{
    VOhandle sc = window_screen();
    ASSERT_NE(sc, 0u);
    std::string a = dir_.path() + "/a.vw", b = dir_.path() + "/b.vw", c = dir_.path() + "/c.vw";
    VOhandle ra = 0, rb = 0, rc = 0;
    VIEW *va = counting("ca", &ra);
    rule(ra, EV_PICK, AC_GOTO, b);
    save(va, "a.vw");
    VIEW *vb = counting("cb", &rb);
    rule(rb, EV_PICK, AC_OVERLAY_VIEW, c);
    rule(rb, EV_PICK, AC_GOTO, a);
    rule(TviGetDrawing(vb), EV_PICK, AC_GOTO, b);
    save(vb, "b.vw");
    VIEW *vc = counting("cc", &rc);
    rule(rc, EV_PICK, AC_OVERLAY_VIEW, c);
    save(vc, "c.vw");
    std::string wait = save(counting("w"), "wait.vw");

    ScopedKey preload("QNPRELOAD", "yes"), waitKey("QNWAITVIEW", wait.c_str());
    int live = drawports();
    PROTO_ENV *env = start(sc, a, 1, &kOptions);
    ASSERT_NE(env, nullptr);
    ASSERT_NE(proto_cached(env, b.c_str()), nullptr);
    ASSERT_NE(proto_cached(env, c.c_str()), nullptr);
    EXPECT_EQ(proto_cached(env, wait.c_str()), nullptr);
    EXPECT_NE(proto_cached(env, b.c_str())->drawport, nullptr) << "go-to targets get a drawport";
    EXPECT_EQ(proto_cached(env, c.c_str())->drawport, nullptr) << "overlay sources do not";
    EXPECT_EQ(drawports(), live + 2);
    EXPECT_EQ(cached_source(env, b, "cb")->state, M_DS_CLOSED) << "preloaded, not opened";
    EXPECT_EQ(value(shown_source(env, "ca")), 1.0);
}

// The root of preloading comes from QNROOTVIEW; one that cannot be loaded
// preloads nothing and the start view is shown all the same.
TEST_F(Proto, PreloadStartsAtTheRootView)
{
    VOhandle sc = window_screen();
    ASSERT_NE(sc, 0u);
    std::string b = dir_.path() + "/b.vw";
    VOhandle rr = 0;
    VIEW *vr = counting("cr", &rr);
    rule(rr, EV_PICK, AC_GOTO, b);
    std::string root = save(vr, "root.vw");
    save(counting("cb"), "b.vw");
    std::string a = save(counting("ca"), "a.vw");
    ScopedKey preload("QNPRELOAD", "yes");
    for (bool loads : {true, false}) {
        SCOPED_TRACE(loads);
        std::string name = loads ? root : missing("none.vw");
        ScopedKey rootKey("QNROOTVIEW", name.c_str());
        Reports quiet;
        PROTO_ENV *env = start(sc, a, 1, &kOptions);
        ASSERT_NE(env, nullptr);
        EXPECT_EQ(proto_cached(env, b.c_str()) != nullptr, loads);
        EXPECT_EQ(value(shown_source(env, "ca")), 1.0);
        end(env);
    }
}

// ---- Failure ----

// A start view that cannot be loaded: 0 from both entries, and everything
// made meanwhile (preloaded views, their drawports and open sources) is
// released again.
TEST_F(Proto, AStartViewThatCannotBeLoadedLeavesNothing)
{
    VOhandle sc = window_screen();
    ASSERT_NE(sc, 0u);
    VIEW *vr = counting("cr");
    file_source(vr, "data.txt");
    std::string root = save(vr, "root.vw");
    std::string none = missing("none.vw");
    uint32_t mask = 0;
    GRwe_gmask(&mask, nullptr);
    ScopedKey preload("QNPRELOAD", "yes"), rootKey("QNROOTVIEW", root.c_str()),
        open("QNDSOPENONLOAD", "yes");
    int32_t files = Mdsopenfcount, rects = VOreStatistic(99), rules = VOruStatistic(99);
    int live = drawports();
    Reports reports;
    EXPECT_EQ(TprotoInit(sc, none.c_str(), nullptr), nullptr);
    EXPECT_EQ(TprotoRun(sc, none.c_str(), nullptr), 0);
    EXPECT_EQ(TprotoRun(sc, nullptr, nullptr), 0);
    EXPECT_EQ(drawports(), live);
    EXPECT_EQ(Mdsopenfcount, files);
    EXPECT_EQ(VOreStatistic(99), rects);
    EXPECT_EQ(VOruStatistic(99), rules);
    uint32_t after = 0;
    GRwe_gmask(&after, nullptr);
    EXPECT_EQ(after, mask) << "the window-event mask is put back";
}

// A null environment is refused by name; the input pass answers 0.
TEST_F(Proto, NullEnvironmentIsRefused)
{
    Reports reports;
    EXPECT_EQ(TprotoHandleInput(nullptr, 0), 0);
    EXPECT_TRUE(reports.texts.empty());
    TprotoUpdate(nullptr);
    TprotoCleanup(nullptr);
    EXPECT_EQ(TprotoReset(nullptr), 0);
    EXPECT_EQ(TprotoRedraw(nullptr), 0);
    const char *routines[] = {"TprotoUpdate", "TprotoCleanup", "TprotoReset", "TprotoRedraw"};
    ASSERT_EQ(reports.texts.size(), 4u);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(reports.texts[i], std::string("2/4 Not a valid PROTO_ENV [") + routines[i] + "]");
}

// The loop's own run: a window quit waiting on the screen ends it with 1.
TEST_F(Proto, RunEndsOnWindowQuit)
{
    VOhandle sc = window_screen();
    ASSERT_NE(sc, 0u);
    std::string v = save(counting("c"), "v.vw");
    post(sc, PL_WM_CLOSE, 0, 0);
    int live = drawports();
    EXPECT_EQ(TprotoRun(sc, v.c_str(), &kOptions), 1);
    EXPECT_EQ(drawports(), live);
    uint32_t mask = 0;
    GRwe_gmask(&mask, nullptr);
    EXPECT_EQ(mask, 2047u) << "every window event is asked for";
}

}  // namespace
}  // namespace prtest
