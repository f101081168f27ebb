/* The window context of the scene widget on a screen of its own: the
 * defaults, settings applied with the least work (zoom clamp, pan, masks,
 * drawport rebuilds, a new view instance), the run type around drawing, the
 * window-to-screen areas of redraw and expose, the object and coordinate
 * operations, the overlay figures read back from a saved PPM, the colour
 * table, and the driver's adopted X window without input selection. */
#include <dlfcn.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>


#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brixa_test.h"
/* Xlib after gtest: its macros (None, Bool) clash with gtest names. */
#include <X11/Xlib.h>
#include "qn_color.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_drawport.h"
#include "qn_graphics.h"
#include "qn_init.h"
#include "qn_location.h"
#include "qn_objects.h"
#include "qn_point.h"
#include "qn_rectangle.h"
#include "qn_screen.h"
#include "qn_subdrawing.h"
#include "qn_transform.h"
#include "qn_tscreen.h"
#include "qn_viewport.h"
#include "winctx.h"

/* ---- What the context hands to qnkit, seen on the way ------------------
 * This program's definitions come first in symbol lookup, so the
 * extension's calls pass through them: each notes the run type current at
 * the call (and the area handed over) and goes on to the library's. */
namespace {
// A global record for one wrapped call. The records outlive a test, so a test assigns Seen{} just
// before the step it measures; without that, calls made by SetUp or by show() would be counted
// too.
struct Seen {
    int calls = 0;
    int32_t runType = -1;
    bool hadArea = false;
    double area[4] = {0, 0, 0, 0};
    int flag = -1;
    // The four doubles are copied because the caller's array may be gone when the test looks. With
    // a null area the old numbers stay in place, so hadArea must be checked before area is
    // trusted.
    void note(const double *a, int f = -1)
    {
        calls++;
        runType = M_runtype;
        hadArea = a != nullptr;
        if (a)
            memcpy(area, a, sizeof area);
        flag = f;
    }
};
Seen seen_draw, seen_draw_next, seen_redraw, seen_sc_redraw, seen_reset, seen_vp_draw;
Seen seen_erase_ob, seen_draw_ob, seen_draw_next_ob, seen_vp_draw_ob, seen_open, seen_read, seen_close;

// RTLD_NEXT looks past this program in the search order and so finds the library's own definition.
// A plain lookup by name would return the wrapper again, and it would call itself without end.
template <class F> F real(const char *name) { return reinterpret_cast<F>(dlsym(RTLD_NEXT, name)); }
} // namespace

extern "C" {
// With extern "C" the linker matches by name alone, so the parameter list and return type here
// must agree with the library's by hand. The note comes before the forwarded call, so it holds the
// run type the caller had set, and the static pointer is looked up once, at the first call.
int32_t TdpDraw(DRAWPORT *dp)
{
    seen_draw.note(nullptr);
    static auto f = real<int32_t (*)(DRAWPORT *)>("TdpDraw");
    return f(dp);
}
int32_t TdpDrawNext(DRAWPORT *dp)
{
    seen_draw_next.note(nullptr);
    static auto f = real<int32_t (*)(DRAWPORT *)>("TdpDrawNext");
    return f(dp);
}
// The background argument is kept in flag, so a test can tell an erasing redraw (1) from one that
// draws over what is there (0).
int32_t TdpRedraw(DRAWPORT *dp, const double *area, int32_t withBackground)
{
    seen_redraw.note(area, withBackground);
    static auto f = real<int32_t (*)(DRAWPORT *, const double *, int32_t)>("TdpRedraw");
    return f(dp, area, withBackground);
}
int32_t TscRedraw(VOhandle screen, const double *area)
{
    seen_sc_redraw.note(area);
    static auto f = real<int32_t (*)(VOhandle, const double *)>("TscRedraw");
    return f(screen, area);
}
int32_t TscReset(VOhandle screen)
{
    seen_reset.note(nullptr);
    static auto f = real<int32_t (*)(VOhandle)>("TscReset");
    return f(screen);
}
// This one takes a viewport handle instead of a drawport. It is the route drawWindow takes in run
// mode 1.
int32_t VOvpDraw(VOhandle vp)
{
    seen_vp_draw.note(nullptr);
    static auto f = real<int32_t (*)(VOhandle)>("VOvpDraw");
    return f(vp);
}
int32_t TdpEraseObject(DRAWPORT *dp, VOhandle ob)
{
    seen_erase_ob.note(nullptr);
    static auto f = real<int32_t (*)(DRAWPORT *, VOhandle)>("TdpEraseObject");
    return f(dp, ob);
}
int32_t TdpDrawObject(DRAWPORT *dp, VOhandle ob)
{
    seen_draw_ob.note(nullptr);
    static auto f = real<int32_t (*)(DRAWPORT *, VOhandle)>("TdpDrawObject");
    return f(dp, ob);
}
int32_t TdpDrawNextObject(DRAWPORT *dp, VOhandle ob)
{
    seen_draw_next_ob.note(nullptr);
    static auto f = real<int32_t (*)(DRAWPORT *, VOhandle)>("TdpDrawNextObject");
    return f(dp, ob);
}
int32_t VOvpDrawObject(VOhandle vp, VOhandle ob, VOgenericFn fn)
{
    seen_vp_draw_ob.note(nullptr);
    static auto f = real<int32_t (*)(VOhandle, VOhandle, VOgenericFn)>("VOvpDrawObject");
    return f(vp, ob, fn);
}
// The three data wrappers let a test count how often a view instance's data is opened, read and
// closed, which the context's return values do not show.
int VinstDataOpen(struct Vinst *instance, ClientData data)
{
    seen_open.note(nullptr);
    static auto f = real<int (*)(struct Vinst *, ClientData)>("VinstDataOpen");
    return f(instance, data);
}
int VinstDataRead(struct Vinst *instance, ClientData data)
{
    seen_read.note(nullptr);
    static auto f = real<int (*)(struct Vinst *, ClientData)>("VinstDataRead");
    return f(instance, data);
}
int VinstDataClose(struct Vinst *instance, ClientData data)
{
    seen_close.note(nullptr);
    static auto f = real<int (*)(struct Vinst *, ClientData)>("VinstDataClose");
    return f(instance, data);
}
}

namespace {

// The expected centre (100, 50), the stored size 201 x 101 and the flipped y values in the tests
// follow from these two numbers.
constexpr int kWidth = 200, kHeight = 100;

/* A PPM (P6) read back: width, height and RGB bytes. */
struct Image {
    // An image that failed to load keeps the zero sizes, which is what ok() reports.
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool ok() const { return width > 0 && height > 0 && rgb.size() == (size_t)width * height * 3; }
    // Packs a pixel as 0xRRGGBB, with row 0 at the top. At width 200, pixel (3, 2) starts at byte
    // (2 * 200 + 3) * 3 = 1209. There is no bounds check, so call it after ok() and with
    // coordinates inside the image.
    unsigned pixel(int x, int y) const
    {
        size_t i = ((size_t)y * width + x) * 3;
        return (unsigned)rgb[i] << 16 | (unsigned)rgb[i + 1] << 8 | rgb[i + 2];
    }
};

// Parses the text header field by field, then takes the pixels in one read. Each failure gives
// back an empty Image, so a caller needs no test beyond ok().
Image read_ppm(const std::string &path)
{
    Image im;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic;
    // A PPM header may hold comment lines starting with # between its fields, and reading a number
    // with >> would fail on them. The stream test in each loop ends it at the end of the file.
    auto skip = [&] {
        while (in && isspace(in.peek()))
            in.get();
        while (in && in.peek() == '#') {
            std::string line;
            std::getline(in, line);
            while (in && isspace(in.peek()))
                in.get();
        }
    };
    skip();
    in >> im.width;
    skip();
    in >> im.height;
    skip();
    in >> maxval;
    // Exactly one whitespace byte separates the maximum value from the pixels. Calling skip() here
    // would also swallow leading pixel bytes that happen to equal a space, a newline or a #.
    in.get();
    // A maximum of 255 means one byte per sample, which pixel() relies on. The size limit is
    // checked before the buffer is allocated and holds it to 10000 * 10000 * 3 bytes, 300 MB.
    if (magic != "P6" || maxval != 255 || im.width <= 0 || im.height <= 0 || im.width > 10000 || im.height > 10000)
        return Image{};
    im.rgb.resize((size_t)im.width * im.height * 3);
    in.read(reinterpret_cast<char *>(im.rgb.data()), (std::streamsize)im.rgb.size());
    // A truncated file is refused whole, so a test cannot mistake the zero bytes left by resize
    // for black pixels.
    if (in.gcount() != (std::streamsize)im.rgb.size())
        return Image{};
    return im;
}

// Gives each test a temporary directory, a colour table, a 200 x 100 screen, a context on that
// screen and one view instance. The instance is made but not attached: a drawport exists once a
// test calls show(), and the tests of the empty state depend on that.
class WinCtxTest : public testing::Test {
protected:
    void SetUp() override
    {
        BRIXA_NEED_INTERP();
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/brixa-winctx.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        /* First entry pure red; the others give the overlays and the XOR
         * colour exact matches. */
        clut = dir + "/test.clut";
        // The stream is a temporary, destroyed at the end of this statement. That closes and
        // flushes the file before TscOpenSet is given its name.
        std::ofstream(clut) << "255 0 0\n0 0 0\n255 255 255\n0 255 0\n255 255 0\n0 0 255\n";
        // Passing 0 asks for the current screen. The answer is kept so that TearDown can put it
        // back after the test's own screen is closed.
        before = TscSetCurrentScreen(0);
        std::string device = "W:16:=" + std::to_string(kWidth) + "x" + std::to_string(kHeight);
        // The attribute list is variadic and ends at a zero. The cast gives that zero the full
        // width of a pointer, which a plain int 0 would not guarantee.
        screen = TscOpenSet(device.c_str(), clut.c_str(), (intptr_t)0);
        ASSERT_NE(screen, 0u);
        InitWinContext(&ctx);
        ctx.name = Bstrclone(".w");
        ctx.screen = screen;
        ctx.location = VOloReference(VOloCreate());
        exposeWindow(&ctx, nullptr); /* stores the screen size */
        vinst = make_vinst(0, 0, 1000, 500);
    }

    void TearDown() override
    {
        if (ctx.screen || ctx.name)
            destroyWindow(&ctx);
        // The view instances go after destroyWindow, because until then the context may still have
        // one of them attached.
        for (Vinst *v : made)
            VinstDelete(v);
        if (before)
            TscSetCurrentScreen(before);
        // The files have to go before the directory, since rmdir removes an empty directory and
        // nothing else.
        for (const std::string &f : files)
            unlink(f.c_str());
        if (!clut.empty())
            unlink(clut.c_str());
        if (!dir.empty())
            rmdir(dir.c_str());
    }

    /* A view instance whose drawing holds one rectangle. */
    Vinst *make_vinst(double x1, double y1, double x2, double y2)
    {
        Vinst *v = VinstCreate(brixa_test::interp());
        EXPECT_NE(v, nullptr);
        if (!v)
            return nullptr;
        // Registered at once, so TearDown deletes the instance however the test ends. A test must
        // not delete it itself.
        made.push_back(v);
        // The corners are world coordinates ('w'). The default instance therefore spans 0..1000 by
        // 0..500, the numbers the coordinate tests use.
        VOhandle rect = VOreCreate(VOptCreate('w', x1, y1, 0), VOptCreate('w', x2, y2, 0), nullptr);
        VOdrObAdd(VinstDrawing(v), rect);
        return v;
    }

    /* Applies the settings with the view instance shown. */
    int show(Vinst *v)
    {
        // Starts from the context's present settings, so that the view instance is the one thing
        // that differs and the result can be put down to it. Passing null detaches the current
        // instance.
        WinSettings s = ctx.settings;
        s.vinst = v;
        return WinContextSet(&ctx, &s);
    }

    /* The drawing area the drawport takes from the drawing's boxes. */
    static void drawing_area(Vinst *v, double *area)
    {
        // VOobBox fills two boxes, and the area is their sum, corner by corner. Taking the first
        // box alone could miss what the second one adds.
        double box[4], box2[4];
        VOobBox(VinstDrawing(v), box, box2);
        for (int i = 0; i < 4; i++)
            area[i] = box[i] + box2[i];
    }

    std::string save_ppm(const char *name)
    {
        // The path is recorded before the conversion, so TearDown also removes a file left half
        // written. Unlinking a name that does not exist does no harm.
        std::string path = dir + "/" + name;
        files.push_back(path);
        EXPECT_EQ(convertWindow(&ctx, "ppm", path.c_str()), 0);
        return path;
    }

    // Both stay empty until SetUp has created the thing they name, and TearDown uses that to
    // decide what to remove.
    std::string dir, clut;
    std::vector<std::string> files;
    // Here before is the screen that was current ahead of the test, 0 if there was none, and
    // screen is the one the test opened.
    VOhandle before = 0, screen = 0;
    WinContext ctx;
    Vinst *vinst = nullptr;
    std::vector<Vinst *> made;
};

} // namespace

TEST(WinContextDefaults, InitSetsTheDefaults)
{
    WinContext c;
    // Filling the context with 0x5a first exposes a field that InitWinContext leaves alone: an int
    // would read 0x5a5a5a5a, or 1515870810, where memory that happened to be zero could pass as a
    // default of 0.
    memset(&c, 0x5a, sizeof c);
    InitWinContext(&c);
    const WinSettings &s = c.settings;
    const struct {
        const char *name;
        // Every row is widened to long so that one loop can compare them all. The layer mask needs
        // it most: 0x80000000 does not fit a signed 32-bit int and must arrive as a positive
        // number.
        long got, want;
    } rows[] = {
        {"updatedynamics", s.updatedynamics, 1}, {"updateinterval", s.updateinterval, 950},
        {"zoom", s.zoom, 100},                   {"dataflags", s.dataflags, 0},
        {"dpflags", s.dpflags, 0},               {"worldwidth", s.worldwidth, 0},
        {"worldheight", s.worldheight, 0},       {"adaptivegrid", s.adaptivegrid, 0},
        {"drawgrid", s.drawgrid, 0},             {"snaptogrid", s.snaptogrid, 0},
        {"gridspacing", s.gridspacing, 100},     {"gridminorspacing", s.gridminorspacing, 2},
        {"gridmiddlespacing", s.gridmiddlespacing, 5}, {"gridmajorspacing", s.gridmajorspacing, 10},
        {"gridcolor", s.gridcolor, 1},           {"highlightthickness", s.highlightthickness, 0},
        {"lod", s.lod, 0},                       {"layermask", (long)s.layermask, 0x80000000L},
        {"runmode", c.runmode, 3},
    };
    for (const auto &r : rows)
        EXPECT_EQ(r.got, r.want) << r.name;
    EXPECT_EQ(s.centerx, 0.0);
    EXPECT_EQ(s.centery, 0.0);
    EXPECT_EQ(s.vinst, nullptr);
    EXPECT_EQ(c.screen, 0u);
    EXPECT_EQ(c.drawport, nullptr);
    // An unnamed context and a null one both give an empty string, so a caller can print the
    // result without a check.
    EXPECT_STREQ(getWindowName(&c), "");
    EXPECT_STREQ(getWindowName(nullptr), "");
    EXPECT_EQ(isWindowDrawn(&c), 0);
    EXPECT_EQ(windowScale(&c), 0.0);
}

/* The stored size is the extent plus 1, the extent taken to the whole
 * pixel (this driver makes it almost half a pixel larger). */
TEST_F(WinCtxTest, StoresTheExtentPlusOne)
{
    // VOscSize reports on the current screen, so the test's screen is made current for the reading
    // and the former one is put back.
    VOhandle prev = TscSetCurrentScreen(screen);
    const double *size = VOscSize();
    EXPECT_GT(size[0], kWidth);
    EXPECT_LT(size[0], kWidth + 0.5);
    if (prev)
        TscSetCurrentScreen(prev);
    // The driver's extent lies between 200 and 200.5. Cut to 200 and increased by 1 it gives 201;
    // without the cut the stored width would carry a fraction, and so would every y flipped by the
    // stored height.
    EXPECT_DOUBLE_EQ(ctx.width, kWidth + 1);
    EXPECT_DOUBLE_EQ(ctx.height, kHeight + 1);
}

// The first attach is the full path: WinContextSet builds the drawport, draws it once with TdpDraw
// and writes the derived centre and world size back into the context's settings.
TEST_F(WinCtxTest, AttachBuildsAndDrawsTheDrawport)
{
    seen_draw = Seen{};
    EXPECT_EQ(show(vinst), 1);
    ASSERT_NE(ctx.drawport, nullptr);
    EXPECT_EQ(TdpGetView(ctx.drawport), VinstView(vinst));
    EXPECT_EQ(isWindowDrawn(&ctx), 1);
    EXPECT_EQ(seen_draw.calls, 1);
    EXPECT_EQ(window2vinst(&ctx), vinst);
    EXPECT_EQ(window2Screen(&ctx), screen);
    EXPECT_GT(windowScale(&ctx), 0.0);

    /* The centre became the middle of the drawing area and is now valid;
     * the world size is the area's. */
    double area[4];
    drawing_area(vinst, area);
    // The centre is computed from the area because the settings so far have no valid one. The flag
    // tested below is what makes later rebuilds keep the stored centre.
    EXPECT_DOUBLE_EQ(ctx.settings.centerx, (area[0] + area[2]) / 2);
    EXPECT_DOUBLE_EQ(ctx.settings.centery, (area[1] + area[3]) / 2);
    EXPECT_TRUE(ctx.settings.dpflags & WIN_DP_CENTERVALID);
    // The world size is held in ints, so the area's fractions are cut off, not rounded.
    EXPECT_EQ(ctx.settings.worldwidth, (int)(area[2] - area[0]));
    EXPECT_EQ(ctx.settings.worldheight, (int)(area[3] - area[1]));

    /* The same settings again: nothing to do. */
    WinSettings same = ctx.settings;
    // The pointer is kept to show that applying equal settings leaves the very same drawport in
    // place, so callers may apply settings repeatedly at no cost.
    DRAWPORT *dp = ctx.drawport;
    EXPECT_EQ(WinContextSet(&ctx, &same), 0);
    EXPECT_EQ(ctx.drawport, dp);
}

TEST_F(WinCtxTest, ZoomIsClamped)
{
    show(vinst);
    // The range is 2 to 10000 with both ends allowed: 1 and -7 become 2, and 20000 becomes 10000.
    // A value out of range is stored clamped and not refused, and the call returns 0 as for a
    // plain zoom.
    const struct {
        int zoom, want;
    } cases[] = {{1, 2}, {20000, 10000}, {150, 150}, {2, 2}, {10000, 10000}, {-7, 2}};
    for (const auto &k : cases) {
        WinSettings s = ctx.settings;
        s.zoom = k.zoom;
        EXPECT_EQ(WinContextSet(&ctx, &s), 0) << k.zoom;
        EXPECT_EQ(ctx.settings.zoom, k.want) << k.zoom;
    }
}

TEST_F(WinCtxTest, PanPutsTheCentreInTheMiddle)
{
    show(vinst);
    WinSettings s = ctx.settings;
    s.centerx = 200;
    s.centery = 100;
    seen_redraw = Seen{};
    EXPECT_EQ(WinContextSet(&ctx, &s), 0);
    // A pan keeps the drawport and redraws it, so the count is taken on TdpRedraw and not on
    // TdpDraw.
    EXPECT_EQ(seen_redraw.calls, 1); /* redrawn, erasing, whole window */
    EXPECT_EQ(seen_redraw.flag, 1);
    EXPECT_FALSE(seen_redraw.hadArea);
    // World point (200, 100) is now the centre and should appear at window (100, 50). The 2 pixels
    // of slack cover the stored size being one larger than the window and the rounding on the way.
    double p[2] = {200, 100}, out[2];
    ASSERT_EQ(WinWcp2Scp(&ctx, p, out), 1);
    EXPECT_NEAR(out[0], kWidth / 2.0, 2);
    EXPECT_NEAR(out[1], kHeight / 2.0, 2);
}

TEST_F(WinCtxTest, ZoomOf100RebuildsAndKeepsAValidCentre)
{
    show(vinst);
    double area[4];
    drawing_area(vinst, area);
    WinSettings s = ctx.settings;
    // Going to 50 first makes the later step to 100 a real change, since 100 is also the default.
    // The pan in between moves the centre off the drawing's middle, so a recentring would show.
    s.zoom = 50;
    WinContextSet(&ctx, &s);
    s = ctx.settings;
    s.centerx = 300;
    s.centery = 150;
    WinContextSet(&ctx, &s);

    /* Centre valid: the rebuilt drawport stays on it. */
    s = ctx.settings;
    s.zoom = 100;
    // A zoom of exactly 100 is not done by adjusting the old view: TdpDraw runs, which is the
    // first drawing of a rebuilt drawport. The call still returns 0, so a return of 0 does not
    // mean that the drawport is unchanged.
    seen_draw = Seen{};
    EXPECT_EQ(WinContextSet(&ctx, &s), 0);
    EXPECT_EQ(seen_draw.calls, 1);
    EXPECT_DOUBLE_EQ(ctx.settings.centerx, 300);
    double p[2] = {300, 150}, out[2];
    WinWcp2Scp(&ctx, p, out);
    EXPECT_NEAR(out[0], kWidth / 2.0, 2);

    /* Clearing -dpcentervalid rebuilds and recentres on the drawing. */
    s = ctx.settings;
    // With the flag gone the stored 300, 150 no longer counts, and the centre is derived from the
    // drawing's area again. This time the call returns 1.
    s.dpflags &= ~WIN_DP_CENTERVALID;
    EXPECT_EQ(WinContextSet(&ctx, &s), 1);
    EXPECT_DOUBLE_EQ(ctx.settings.centerx, (area[0] + area[2]) / 2);
    EXPECT_DOUBLE_EQ(ctx.settings.centery, (area[1] + area[3]) / 2);
}

TEST_F(WinCtxTest, NoBoxLeavesNoWorldSize)
{
    show(vinst);
    ASSERT_NE(ctx.settings.worldwidth, 0);
    WinSettings s = ctx.settings;
    // Without the drawing's box there is no area to measure. The drawport is still built, and the
    // world size is set to 0 instead of keeping the old numbers, which the check above showed to
    // be non-zero.
    s.dpflags |= WIN_DP_NOBOX;
    EXPECT_EQ(WinContextSet(&ctx, &s), 1);
    EXPECT_NE(ctx.drawport, nullptr);
    EXPECT_EQ(ctx.settings.worldwidth, 0);
    EXPECT_EQ(ctx.settings.worldheight, 0);
}

TEST_F(WinCtxTest, UseSizeTakesTheWorldBox)
{
    show(vinst);
    WinSettings s = ctx.settings;
    // This assignment replaces all the flags, so the centre-valid bit set by the attach is cleared
    // as well. The check further down shows that the rebuild sets it again.
    s.dpflags = WIN_DP_USESIZE;
    s.centerx = 100;
    s.centery = 50;
    // Odd sizes tell integer halves from real ones: 201 / 2 is 100 and puts the left edge at 0,
    // while 100.5 would put it at -0.5.
    s.worldwidth = 201;
    s.worldheight = 101;
    EXPECT_EQ(WinContextSet(&ctx, &s), 1);
    ASSERT_NE(ctx.drawport, nullptr);
    const double *d = TdpGetDrawingVp(ctx.drawport);
    ASSERT_NE(d, nullptr);
    /* Integer halves: 100 - 100, 50 - 50. */
    EXPECT_DOUBLE_EQ(d[0], 0);
    EXPECT_DOUBLE_EQ(d[1], 0);
    EXPECT_TRUE(ctx.settings.dpflags & WIN_DP_CENTERVALID);
    /* A changed world width with -dpusesize rebuilds. */
    s = ctx.settings;
    s.worldwidth = 400;
    EXPECT_EQ(WinContextSet(&ctx, &s), 1);
}

TEST_F(WinCtxTest, ZeroExtentDrawingGets8192)
{
    Vinst *flat = VinstCreate(brixa_test::interp());
    ASSERT_NE(flat, nullptr);
    made.push_back(flat);
    // A lone point has a box of width and height 0, which could not be scaled to a window. The
    // context then uses 8192 in both directions, and the two asserts make sure the drawing really
    // is that case.
    VOdrObAdd(VinstDrawing(flat), VOptCreate('w', 100, 100, 0));
    double area[4];
    drawing_area(flat, area);
    ASSERT_EQ(area[2] - area[0], 0.0) << "the drawing must have no extent";
    ASSERT_EQ(area[3] - area[1], 0.0);
    EXPECT_EQ(show(flat), 1);
    EXPECT_NE(ctx.drawport, nullptr);
    EXPECT_EQ(ctx.settings.worldwidth, 8192);
    EXPECT_EQ(ctx.settings.worldheight, 8192);
}

TEST_F(WinCtxTest, MasksGoToTheScreen)
{
    show(vinst);
    WinSettings s = ctx.settings;
    // The layer mask and the level of detail (as the priority mask) are screen state, not drawport
    // state. They are therefore read back from the screen, and one redraw makes them visible.
    s.layermask = 0xff;
    s.lod = 3;
    seen_redraw = Seen{};
    EXPECT_EQ(WinContextSet(&ctx, &s), 0);
    EXPECT_EQ(VOscGetLayerMask(screen), 0xffu);
    EXPECT_EQ(VOscGetPriorityMask(screen), 3);
    EXPECT_EQ(seen_redraw.calls, 1);
}

TEST_F(WinCtxTest, NewViewInstanceReplacesTheOld)
{
    show(vinst);
    // The two drawings differ in place and size, but the proof of the switch is the view: the
    // drawport must now hold the second instance's view.
    Vinst *other = make_vinst(-50, -50, 50, 50);
    EXPECT_EQ(show(other), 1);
    ASSERT_NE(ctx.drawport, nullptr);
    EXPECT_EQ(TdpGetView(ctx.drawport), VinstView(other));
    /* Back to none: detached, no drawport. */
    EXPECT_EQ(show(nullptr), 1);
    EXPECT_EQ(ctx.drawport, nullptr);
    EXPECT_EQ(isWindowDrawn(&ctx), 0);
}

TEST_F(WinCtxTest, DrawingRunsInTheScenesRunMode)
{
    show(vinst);
    // The run type is global to the process, so each call has to put it back. This value is
    // compared after every call to show that nothing leaks out.
    const int32_t outside = M_runtype;
    // Modes 2, 3 and 4 go through TdpDrawNext, while mode 1 draws the viewport directly. In all
    // four the run type seen inside the call must equal the context's mode.
    const struct {
        int runmode;
        Seen *expect;
    } cases[] = {{2, &seen_draw_next}, {4, &seen_draw_next}, {3, &seen_draw_next}, {1, &seen_vp_draw}};
    for (const auto &k : cases) {
        ctx.runmode = k.runmode;
        seen_draw_next = Seen{};
        seen_vp_draw = Seen{};
        EXPECT_EQ(isWindowDrawn(&ctx), 1);
        drawWindow(&ctx);
        EXPECT_EQ(k.expect->calls, 1) << k.runmode;
        EXPECT_EQ(k.expect->runType, k.runmode);
        EXPECT_EQ(M_runtype, outside);
    }
    ctx.runmode = 2;
    // TscReset and TdpDraw can run drawing code too, so resizing and the initial draw are held to
    // the same rule as drawWindow.
    seen_reset = Seen{};
    reconfigureWindow(&ctx);
    EXPECT_EQ(seen_reset.runType, 2);
    seen_draw = Seen{};
    finitialdrawWindow(&ctx);
    EXPECT_EQ(seen_draw.runType, 2);
    EXPECT_EQ(M_runtype, outside);
}

TEST_F(WinCtxTest, SingleObjectsDrawEraseAndDrawNext)
{
    show(vinst);
    // Entry 1 is the rectangle that make_vinst added; it is the single object in the drawing.
    VOhandle rect = (VOhandle)VOdqGetEntry(VOdrGetObjectDeque(VinstDrawing(vinst)), 1);
    const int32_t outside = M_runtype;
    // The order of the decisions: draw 0 erases, whatever next says; otherwise a non-zero next
    // draws the next state; otherwise mode 1 draws through the viewport and the other modes
    // through the drawport. The last row shows that draw is a truth value, 5 counting as 1.
    const struct {
        int runmode, draw, next;
        Seen *expect;
    } cases[] = {
        {3, 0, 0, &seen_erase_ob},     {3, 0, 1, &seen_erase_ob}, {3, 1, 1, &seen_draw_next_ob},
        {3, 1, 0, &seen_draw_ob},      {2, 1, 0, &seen_draw_ob},  {1, 1, 0, &seen_vp_draw_ob},
        {1, 1, 1, &seen_draw_next_ob}, {4, 5, 0, &seen_draw_ob},
    };
    for (const auto &k : cases) {
        for (Seen *s : {&seen_erase_ob, &seen_draw_ob, &seen_draw_next_ob, &seen_vp_draw_ob})
            *s = Seen{};
        ctx.runmode = k.runmode;
        EXPECT_EQ(WinObjDraw(&ctx, rect, k.draw, k.next), 0);
        // The sum over all four routes catches a second call by another route, which checking the
        // expected one alone would miss.
        int calls = seen_erase_ob.calls + seen_draw_ob.calls + seen_draw_next_ob.calls + seen_vp_draw_ob.calls;
        EXPECT_EQ(calls, 1) << k.runmode << " " << k.draw << " " << k.next;
        EXPECT_EQ(k.expect->calls, 1) << k.runmode << " " << k.draw << " " << k.next;
        EXPECT_EQ(k.expect->runType, k.runmode);
        EXPECT_EQ(M_runtype, outside);
    }
    EXPECT_EQ(WinObjDraw(nullptr, rect, 1, 0), 1);
}

TEST_F(WinCtxTest, DataFlagsSkipTheirSteps)
{
    WinSettings s = ctx.settings;
    s.vinst = vinst;
    // Bit 1 skips the open, bit 2 the read and bit 4 the close. Flags 5 is 1 + 4, so the read
    // alone is left.
    const struct {
        int flags;
        int open, read, close;
    } cases[] = {{0, 1, 1, 1}, {1, 0, 1, 1}, {2, 1, 0, 1}, {4, 1, 1, 0}, {7, 0, 0, 0}, {5, 0, 1, 0}};
    for (const auto &k : cases) {
        // The instance and flags are written straight into the context. Going through show() would
        // attach the instance and open and read its data, which would spoil the counts.
        ctx.settings.vinst = vinst;
        ctx.settings.dataflags = k.flags;
        seen_open = seen_read = seen_close = Seen{};
        ctx.runmode = 2;
        openWindowData(&ctx);
        readWindowData(&ctx);
        closeWindowData(&ctx);
        EXPECT_EQ(seen_open.calls, k.open) << k.flags;
        EXPECT_EQ(seen_read.calls, k.read) << k.flags;
        EXPECT_EQ(seen_close.calls, k.close) << k.flags;
        // A skipped read leaves the record at its initial run type of -1, so the mode is compared
        // just in the rows that read.
        if (k.read)
            EXPECT_EQ(seen_read.runType, 2);
    }
    /* Attaching opens and reads once; a rebuild neither closes nor opens
     * nor reads again; a new view instance closes the old one's data. */
    ctx.settings.vinst = nullptr;
    ctx.settings.dataflags = 0;
    ctx.runmode = 3;
    seen_open = seen_read = seen_close = Seen{};
    EXPECT_EQ(show(vinst), 1);
    EXPECT_EQ(seen_open.calls, 1);
    EXPECT_EQ(seen_read.calls, 1);
    EXPECT_EQ(seen_close.calls, 0);
    WinSettings r = ctx.settings;
    // A new highlight thickness is used here as a way to force a rebuild with the instance
    // unchanged.
    r.highlightthickness = 4;
    EXPECT_EQ(WinContextSet(&ctx, &r), 1);
    EXPECT_EQ(seen_open.calls, 1);
    EXPECT_EQ(seen_read.calls, 1);
    EXPECT_EQ(seen_close.calls, 0);
    EXPECT_EQ(ctx.settings.dataflags, 0);
    EXPECT_EQ(show(nullptr), 1);
    EXPECT_EQ(seen_close.calls, 1);
    /* With -dsnotclose the old data stays open. */
    show(vinst);
    // The flag is set after the attach, and show(nullptr) copies it along with the other settings,
    // so it is in force when the old instance is let go.
    ctx.settings.dataflags = WIN_DS_NOTCLOSE;
    seen_close = Seen{};
    show(nullptr);
    EXPECT_EQ(seen_close.calls, 0);
}

TEST_F(WinCtxTest, HighlightBorderShrinksTheScreenViewport)
{
    show(vinst);
    // The pointer leads into storage of the current drawport, which the coming rebuild replaces,
    // so the four numbers are copied first.
    const double *whole = TdpGetScreenVp(ctx.drawport);
    ASSERT_NE(whole, nullptr);
    double before[4];
    memcpy(before, whole, sizeof before);
    WinSettings s = ctx.settings;
    s.highlightthickness = 10;
    EXPECT_EQ(WinContextSet(&ctx, &s), 1);
    const double *inner = TdpGetScreenVp(ctx.drawport);
    ASSERT_NE(inner, nullptr);
    /* The viewport starts at screen point (10, 10) in virtual units. */
    VOhandle prev = TscSetCurrentScreen(screen);
    // The border is given in pixels and the viewport in virtual units. The conversion depends on
    // the current screen, hence the switch around it.
    GRpoint corner = {10, 10}, v = {0, 0};
    GRscs_to_vcs(&corner, &v);
    if (prev)
        TscSetCurrentScreen(prev);
    // The smaller of the two corners is taken because the test does not assume which corner comes
    // first. The unit of slack absorbs rounding to whole virtual units.
    EXPECT_NEAR(fmin(inner[0], inner[2]), v.x, 1);
    EXPECT_NEAR(fmin(inner[1], inner[3]), v.y, 1);
    EXPECT_GT(fmin(inner[0], inner[2]), fmin(before[0], before[2]));
    EXPECT_LT(fmax(inner[0], inner[2]), fmax(before[0], before[2]));
}

TEST_F(WinCtxTest, RedrawAndExposeAreasInScreenCoordinates)
{
    show(vinst);
    // A window area counts y from the top, while the screen counts from the bottom. The x values
    // pass through unchanged.
    const double window[4] = {10, 20, 30, 40};
    seen_redraw = Seen{};
    fdrawWindow(&ctx, 0, window);
    ASSERT_TRUE(seen_redraw.hadArea);
    EXPECT_EQ(seen_redraw.flag, 0);
    const double h = ctx.height;
    // With a stored height of 101 the y values 20 and 40 become 81 and 61. The corners keep their
    // order, so the first y is now the larger one.
    const double wantRedraw[4] = {10, h - 20, 30, h - 40};
    for (int i = 0; i < 4; i++)
        EXPECT_DOUBLE_EQ(seen_redraw.area[i], wantRedraw[i]) << i;

    seen_sc_redraw = Seen{};
    exposeWindow(&ctx, window);
    ASSERT_TRUE(seen_sc_redraw.hadArea);
    // An exposed area is one lower than a redrawn one, 80 and 60 instead of 81 and 61. The two
    // flips differ on purpose in the code under test and must not be merged into one.
    const double wantExpose[4] = {10, h - 20 - 1, 30, h - 40 - 1};
    for (int i = 0; i < 4; i++)
        EXPECT_DOUBLE_EQ(seen_sc_redraw.area[i], wantExpose[i]) << i;
    // A null area means the whole window and has to stay null on the way down, not turn into a box
    // of zeros.
    exposeWindow(&ctx, nullptr);
    EXPECT_FALSE(seen_sc_redraw.hadArea);
}

TEST_F(WinCtxTest, NothingWithoutADrawport)
{
    EXPECT_EQ(drawWindow(&ctx), 0);
    EXPECT_EQ(fdrawWindow(&ctx, 1, nullptr), 0);
    EXPECT_EQ(openWindowData(&ctx), 0);
    // The outputs start at 9 so that the zeros found afterwards must have been written by the
    // call. Callers can rely on defined values even when the conversion fails.
    double p[2] = {5, 5}, out[2] = {9, 9};
    EXPECT_EQ(WinWcp2Scp(&ctx, p, out), 0);
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(out[1], 0.0);
    out[0] = out[1] = 9;
    EXPECT_EQ(WinScp2Wcp(&ctx, p, out), 0);
    EXPECT_EQ(out[0], 0.0);
    int wvp[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(getWindowWvp(&ctx, wvp), 0);
    for (int v : wvp)
        EXPECT_EQ(v, 0);
    EXPECT_EQ(convertWindow(&ctx, "ppm", "/nonexistent/x.ppm"), -1);
    EXPECT_EQ(handleWindowInput(nullptr), 0);
}

TEST_F(WinCtxTest, InputOnlyWhenRunning)
{
    // Mode 2 does not take input, so the call returns at once with 0 although the screen is open.
    ctx.runmode = 2;
    EXPECT_EQ(handleWindowInput(&ctx), 0);
}

TEST_F(WinCtxTest, PointsConvertBothWays)
{
    show(vinst);
    // The last point lies outside the drawing, which shows that the conversion neither clips nor
    // clamps.
    const double points[][2] = {{0, 0}, {1000, 500}, {250, 125}, {-40, 700}};
    for (const auto &p : points) {
        double s[2], back[2];
        ASSERT_EQ(WinWcp2Scp(&ctx, p, s), 1);
        ASSERT_EQ(WinScp2Wcp(&ctx, s, back), 1);
        // The tolerance has a fixed and a relative part, so it works at 0 as well as at large
        // values: for 1000 it is 1e-6 + 1e-6 = 2e-6.
        EXPECT_NEAR(back[0], p[0], 1e-6 + fabs(p[0]) * 1e-9);
        EXPECT_NEAR(back[1], p[1], 1e-6 + fabs(p[1]) * 1e-9);
    }
    /* Window y counts from the top: the drawing's top edge is nearer y 0
     * than its bottom edge. */
    double top[2] = {500, 500}, bottom[2] = {500, 0}, st[2], sb[2];
    WinWcp2Scp(&ctx, top, st);
    WinWcp2Scp(&ctx, bottom, sb);
    EXPECT_LT(st[1], sb[1]);

    int wvp[6];
    // The result is 0 here and also without a drawport, so it tells nothing about success; the
    // filled values do. Entries 0 to 3 are the two corners and 4 and 5 the centre, all whole
    // numbers, which is why the middle may be off by 1.
    EXPECT_EQ(getWindowWvp(&ctx, wvp), 0);
    EXPECT_NEAR(wvp[4], (wvp[0] + wvp[2]) / 2.0, 1);
    EXPECT_NEAR(wvp[5], (wvp[1] + wvp[3]) / 2.0, 1);
    EXPECT_LT(wvp[0], wvp[2]);
    EXPECT_LT(wvp[1], wvp[3]);
}

TEST_F(WinCtxTest, ObjectBoxesInWindowCoordinates)
{
    show(vinst);
    /* The rectangle's box corners are its corners seen on the screen. */
    VOhandle rect = (VOhandle)VOdqGetEntry(VOdrGetObjectDeque(VinstDrawing(vinst)), 1);
    ASSERT_TRUE(VOobValid(rect));
    double box[4];
    ASSERT_EQ(WinObjBbox(&ctx, rect, box), 1);
    double c1[2] = {0, 0}, c2[2] = {1000, 500}, s1[2], s2[2];
    WinWcp2Scp(&ctx, c1, s1);
    WinWcp2Scp(&ctx, c2, s2);
    EXPECT_NEAR(fmin(box[0], box[2]), fmin(s1[0], s2[0]), 1.5);
    EXPECT_NEAR(fmax(box[0], box[2]), fmax(s1[0], s2[0]), 1.5);
    EXPECT_NEAR(fmin(box[1], box[3]), fmin(s1[1], s2[1]), 1.5);
    EXPECT_NEAR(fmax(box[1], box[3]), fmax(s1[1], s2[1]), 1.5);

    /* A point is mapped through the drawport's transform like any object,
     * both corners at its place. */
    VOhandle pt = VOptCreate('w', 100, 200, 0);
    // The point belongs to no drawing, so the test holds a reference of its own while it is in use
    // and gives it up further down.
    VOobReference(pt);
    ASSERT_EQ(WinObjBbox(&ctx, pt, box), 1);
    double p[2] = {100, 200}, sp[2];
    WinWcp2Scp(&ctx, p, sp);
    EXPECT_NEAR(box[0], sp[0], 1e-6);
    EXPECT_NEAR(box[2], sp[0], 1e-6);
    EXPECT_NEAR(box[1], sp[1], 1e-6);
    EXPECT_NEAR(box[3], sp[1], 1e-6);

    /* A top-level path gives the object's box. */
    const VOhandle pairs[2] = {VinstDrawing(vinst), rect};
    double pbox[4], obox[4];
    ASSERT_EQ(WinPathBbox(&ctx, 1, pairs, pbox), 1);
    WinObjBbox(&ctx, rect, obox);
    for (int i = 0; i < 4; i++)
        EXPECT_DOUBLE_EQ(pbox[i], obox[i]);
    VOobDereference(pt);

    // A null context, a null result box or a zero object gives 0 before anything is touched, so
    // callers may pass on an object that was not found.
    EXPECT_EQ(WinObjBbox(nullptr, rect, box), 0);
    EXPECT_EQ(WinObjBbox(&ctx, rect, nullptr), 0);
    EXPECT_EQ(WinObjBbox(&ctx, 0, box), 0);
    EXPECT_EQ(WinPathBbox(&ctx, 1, pairs, nullptr), 0);
    EXPECT_EQ(WinPathBbox(nullptr, 1, pairs, pbox), 0);
}

TEST_F(WinCtxTest, PathBoxSeesThroughTheSubDrawing)
{
    /* An inner drawing with a rectangle 0..100 x 0..50, placed at 500, 250
     * at twice its size. */
    VOhandle inner = VOdrCreate();
    VOhandle rect = VOreCreate(VOptCreate('w', 0, 0, 0), VOptCreate('w', 100, 50, 0), nullptr);
    VOdrObAdd(inner, rect);
    VOhandle sd = VOsdCreate(nullptr, (intptr_t)inner, VOptCreate('w', 500, 250, 0), 2.0, nullptr);
    ASSERT_NE(sd, 0u);
    // The sub-drawing is added before the attach, so it is already part of the drawing when the
    // drawport takes its area.
    VOdrObAdd(VinstDrawing(vinst), sd);
    show(vinst);

    /* Expected: the rectangle's corners placed by the sub-drawing, then
     * seen on the screen. */
    VOhandle place = VOsdGetXform(sd);
    ASSERT_NE(place, 0u);
    double c1[2] = {0, 0}, c2[2] = {100, 50};
    VOxfPoint(place, c1);
    VOxfPoint(place, c2);
    VOxfDereference(place);
    double s1[2], s2[2];
    WinWcp2Scp(&ctx, c1, s1);
    WinWcp2Scp(&ctx, c2, s2);

    // Outermost pair first: the sub-drawing inside the top drawing, then the rectangle inside the
    // inner drawing. The object of one pair is what leads to the drawing of the next.
    const VOhandle pairs[4] = {VinstDrawing(vinst), sd, inner, rect};
    double box[4];
    ASSERT_EQ(WinPathBbox(&ctx, 2, pairs, box), 1);
    EXPECT_NEAR(fmin(box[0], box[2]), fmin(s1[0], s2[0]), 1.5);
    EXPECT_NEAR(fmax(box[0], box[2]), fmax(s1[0], s2[0]), 1.5);
    EXPECT_NEAR(fmin(box[1], box[3]), fmin(s1[1], s2[1]), 1.5);
    EXPECT_NEAR(fmax(box[1], box[3]), fmax(s1[1], s2[1]), 1.5);
    /* Unplaced, the same rectangle would sit elsewhere. */
    double plain[4];
    // Asked for directly, the rectangle's box ignores the placement. If the two boxes agreed, the
    // path code would be leaving out the sub-drawing's transform.
    WinObjBbox(&ctx, rect, plain);
    EXPECT_GT(fabs(plain[0] - box[0]) + fabs(plain[1] - box[1]), 5);
    /* The sub-drawing alone (a one-pair path) is its own object box. */
    double sdBox[4], sdPath[4];
    WinObjBbox(&ctx, sd, sdBox);
    WinPathBbox(&ctx, 1, pairs, sdPath);
    for (int i = 0; i < 4; i++)
        EXPECT_DOUBLE_EQ(sdPath[i], sdBox[i]);
}

TEST_F(WinCtxTest, EventInRegionTable)
{
    // Position is written through xbutton for every type. That suits key, motion and crossing
    // events too, because Xlib lays out those structures alike up to x and y. Clearing the event
    // first removes what the previous row left.
    auto button_at = [&](int type, int x, int y) {
        memset(&ctx.lastEvent, 0, sizeof ctx.lastEvent);
        ctx.lastEvent.type = type;
        ctx.lastEvent.xbutton.x = x;
        ctx.lastEvent.xbutton.y = y;
    };
    const double rect[4] = {10, 20, 30, 40};
    // The region includes its low edges and leaves out its high ones: (10, 20) and (29, 39) are
    // inside, x = 30 and y = 40 are outside. Adding 2 to the flags reverses the answer, but Expose
    // and ConfigureNotify give 0 either way, so a reversed test is not simply the opposite.
    const struct {
        int type, x, y, flags, want;
    } cases[] = {
        {ButtonPress, 10, 20, 1, 1},   {ButtonPress, 29, 39, 1, 1},  {ButtonPress, 30, 25, 1, 0},
        {ButtonPress, 15, 40, 1, 0},   {ButtonPress, 9, 25, 1, 0},   {ButtonPress, 30, 25, 3, 1},
        {ButtonPress, 15, 25, 3, 0},   {KeyPress, 15, 25, 1, 1},     {MotionNotify, 15, 25, 1, 1},
        {LeaveNotify, 15, 25, 1, 1},   {Expose, 15, 25, 1, 0},       {Expose, 15, 25, 3, 0},
        {ConfigureNotify, 15, 25, 1, 0},
    };
    for (const auto &k : cases) {
        button_at(k.type, k.x, k.y);
        EXPECT_EQ(EventInRegion(&ctx, rect, k.flags), k.want) << k.type << " " << k.x << "," << k.y << " " << k.flags;
    }
}

TEST_F(WinCtxTest, ColourTableListsTheEntries)
{
    Tcl_Interp *interp = brixa_test::interp();
    // The list is returned as the interpreter's result, so whatever an earlier test left there is
    // cleared first.
    Tcl_ResetResult(interp);
    clutOfWindow(&ctx, interp);
    Tcl_Obj *list = Tcl_GetObjResult(interp);
    int n = 0;
    ASSERT_EQ(Tcl_ListObjLength(interp, list, &n), TCL_OK);
    // At least six and not exactly six: the first entries are those of the table file, in its
    // order, and the list may go on after them.
    ASSERT_GE(n, 6);
    const char *want[] = {"255 0 0", "0 0 0", "255 255 255", "0 255 0", "255 255 0", "0 0 255"};
    for (int i = 0; i < 6; i++) {
        Tcl_Obj *e = nullptr;
        Tcl_ListObjIndex(interp, list, i, &e);
        EXPECT_STREQ(Tcl_GetString(e), want[i]);
    }
    Tcl_ResetResult(interp);
}

TEST_F(WinCtxTest, ConvertWritesImagesAndRefusesOtherFormats)
{
    show(vinst);
    // Passing 0 reports the current screen. The same question after each conversion shows that
    // convertWindow puts the current screen back, after a refusal as well as after a success.
    VOhandle current = TscSetCurrentScreen(0);
    // The format name is compared exactly, so "PPM" in capitals is refused like an unknown one.
    // The refusal must come before the file is created, as the access check shows.
    for (const char *format : {"gif", "PPM", "", "png"}) {
        std::string path = dir + "/bad." + format;
        EXPECT_EQ(convertWindow(&ctx, format, path.c_str()), -1) << format;
        EXPECT_EQ(TscSetCurrentScreen(0), current);
        EXPECT_NE(access(path.c_str(), F_OK), 0);
    }
    Image im = read_ppm(save_ppm("whole.ppm"));
    ASSERT_TRUE(im.ok());
    EXPECT_EQ(im.width, kWidth);
    EXPECT_EQ(im.height, kHeight);
    EXPECT_EQ(TscSetCurrentScreen(0), current);

    std::string bmp = dir + "/whole.bmp";
    files.push_back(bmp);
    EXPECT_EQ(convertWindow(&ctx, "bmp", bmp.c_str()), 0);
    std::ifstream in(bmp, std::ios::binary);
    char magic[2] = {0, 0};
    in.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "BM");
}

TEST_F(WinCtxTest, OverlayFiguresLandInWindowCoordinates)
{
    show(vinst);
    /* Blue on the table's background (entry 0, blue). */
    VOhandle blue = VOcoCreate('c', 0, 0, 255);
    // Remembered so that the check after the figures can show that they draw in their own colour
    // and leave the screen's foreground as it was.
    VOhandle fore = VOscForecolor(0);

    /* Clear the screen to the background, then draw each figure. */
    TscErase(screen);
    // The corners are 20 pixels apart, so the handles in the middle of the sides fall on the whole
    // pixels 70 and 40.
    const double sel[4] = {60, 30, 80, 50};
    EXPECT_EQ(BWinDrawSelBox(&ctx, sel, blue), 1);
    const double filled[4] = {120, 10, 140, 20};
    // The last argument asks for a filled rectangle; the probe at (130, 15) in its interior is
    // blue, while the middle of the selection box is not.
    EXPECT_EQ(BWinDrawRect(&ctx, filled, blue, 0, 0, 0, 1), 1);
    const double p1[2] = {10, 90}, p2[2] = {50, 90};
    EXPECT_EQ(BWinDrawLine(&ctx, p1, p2, blue, 0, 0), 1);
    EXPECT_EQ(VOscForecolor(0), fore);

    Image im = read_ppm(save_ppm("overlay.ppm"));
    ASSERT_TRUE(im.ok());
    // Setting this variable prints the picture as text to help with a failing case: # is blue, .
    // is the red background and + is some other colour.
    if (getenv("H51A_DUMP"))
        for (int y = 0; y < im.height; y++) {
            std::string row;
            for (int x = 0; x < im.width; x++)
                row += im.pixel(x, y) == 0x0000FF ? '#' : im.pixel(x, y) == 0xFF0000 ? '.' : '+';
            fprintf(stderr, "%3d %s\n", y, row.c_str());
        }
    const unsigned kBlue = 0x0000FF;
    /* A figure's window y becomes screen y H - y, which this driver puts on
     * pixel row H - 1 - (H - y) = y - 1 (input and exposed areas, at
     * H - y - 1, land on row y). Columns are the window's. */
    const int up = 1;
    // Takes window coordinates and applies the offset, so window y 30 is looked up in image row
    // 29.
    auto blue_near = [&](int x, int y) { return im.pixel(x, y - up) == kBlue; };
    // Columns 64 to 66 are the gap between the handle at 60, which covers 57 to 63, and the one at
    // 70, which covers 67 to 73. Only the frame line itself can be blue there, and the rows beside
    // it show that it is one pixel thick.
    for (int x = 64; x <= 66; x++) {
        EXPECT_TRUE(blue_near(x, 30)) << x;
        EXPECT_TRUE(blue_near(x, 50)) << x;
        EXPECT_FALSE(blue_near(x, 29)) << x;
        EXPECT_FALSE(blue_near(x, 31)) << x;
        EXPECT_FALSE(blue_near(x, 49)) << x;
        EXPECT_FALSE(blue_near(x, 51)) << x;
    }
    for (int y : {10, 20})
        EXPECT_TRUE(blue_near(130, y)) << y;
    EXPECT_FALSE(blue_near(130, 9));
    EXPECT_FALSE(blue_near(130, 21));
    EXPECT_TRUE(blue_near(30, 90));
    EXPECT_FALSE(blue_near(30, 89));
    EXPECT_FALSE(blue_near(30, 91));
    /* Handles centred on 60, 70, 80 and 30, 40, 50, reaching 3 pixels each
     * side. */
    const int centres[8][2] = {{60, 30}, {70, 30}, {80, 30}, {60, 40}, {80, 40}, {60, 50}, {70, 50}, {80, 50}};
    for (const auto &c : centres) {
        for (int dx : {-3, 0, 3})
            for (int dy : {-3, 0, 3})
                EXPECT_TRUE(blue_near(c[0] + dx, c[1] + dy)) << c[0] + dx << "," << c[1] + dy;
        /* Just beyond the handle, off the frame lines. */
        EXPECT_FALSE(blue_near(c[0] + 4, c[1] + 4)) << c[0] + 4 << "," << c[1] + 4;
        EXPECT_FALSE(blue_near(c[0] - 4, c[1] - 4)) << c[0] - 4 << "," << c[1] - 4;
        EXPECT_FALSE(blue_near(c[0] + 4, c[1] - 4)) << c[0] + 4 << "," << c[1] - 4;
    }
    // Spot checks of the rest: the empty inside and outside of the selection box, points on its
    // frame, the filled rectangle and its surroundings, and the line with places beyond its end
    // and to either side.
    const struct {
        int x, y;
        bool blue;
    } probes[] = {
        {70, 40, false},  {65, 40, false},  {75, 44, false},  {55, 40, false},  {85, 40, false},
        {70, 22, false},  {70, 57, false},  {66, 30, true},   {74, 50, true},   {60, 35, true},
        {130, 15, true},  {121, 15, true},  {145, 15, false}, {130, 25, false}, {115, 15, false},
        {30, 90, true},   {11, 90, true},   {55, 90, false},  {30, 80, false},  {30, 96, false},
    };
    for (const auto &p : probes)
        EXPECT_EQ(blue_near(p.x, p.y), p.blue) << p.x << "," << p.y;
}

TEST_F(WinCtxTest, XorColourAndDrawMode)
{
    VOhandle red = VOcoCreate('c', 255, 0, 0), green = VOcoCreate('c', 0, 255, 0);
    // The result is the exclusive or of the two colours' words: FF0000 with 00FF00 gives FFFF00,
    // and white with black gives FFFFFF. Drawing in it turns one of the pair into the other, and
    // drawing again turns it back.
    VOhandle x = WinCalcXorCol(&ctx, red, green);
    ASSERT_NE(x, 0u);
    uint32_t word = 0;
    VOcoCsGet(VOcoRgbGet(x), &word);
    // Just the low 24 bits hold the colour, so the top byte is masked out before comparing.
    EXPECT_EQ(word & 0xFFFFFF, 0xFFFF00u);
    VOobDereference(x);

    VOhandle white = VOcoCreate('c', 255, 255, 255), black = VOcoCreate('c', 0, 0, 0);
    x = WinCalcXorCol(&ctx, white, black);
    ASSERT_NE(x, 0u);
    VOcoCsGet(VOcoRgbGet(x), &word);
    EXPECT_EQ(word & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(WinCalcXorCol(nullptr, white, black), 0u);

    // Mode 2 is passed on and the other values tried all become 1. The list starts and ends with
    // 2, so the mode is seen to switch off and on again and not just to keep its first value.
    const struct {
        int mode, want;
    } modes[] = {{2, 2}, {1, 1}, {0, 1}, {7, 1}, {2, 2}};
    for (const auto &m : modes) {
        WinSetDrawMode(&ctx, m.mode);
        VOhandle prev = TscSetCurrentScreen(screen);
        // Preset to -1, which no row expects, so a query that wrote nothing would fail the
        // comparison.
        int32_t got = -1;
        GRget(V_DRAW_MODE, (intptr_t)&got, (intptr_t)0);
        if (prev)
            TscSetCurrentScreen(prev);
        EXPECT_EQ(got, m.want) << m.mode;
    }
}

TEST_F(WinCtxTest, DestroyClosesAndForgets)
{
    show(vinst);
    // After this both the screen and the name are cleared, which is also what keeps TearDown from
    // destroying the context once more.
    destroyWindow(&ctx);
    EXPECT_EQ(ctx.screen, 0u);
    EXPECT_EQ(ctx.drawport, nullptr);
    EXPECT_EQ(ctx.location, 0u);
    EXPECT_EQ(ctx.name, nullptr);
    EXPECT_FALSE(VOscValid(screen));
    destroyWindow(&ctx); /* a second time does nothing */
}

/* ---- The window driver's adopted X window ------------------------------- */

class AdoptedWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        BRIXA_NEED_INTERP();
        // This is the test's own connection, separate from the one the library opens. It plays the
        // part of the program that owns the window.
        x = XOpenDisplay(nullptr);
        if (!x)
            GTEST_SKIP() << "no X display";
        win = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 160, 120, 0, 0, 0);
        // Requests are buffered on the client side. Without the sync the library, on its own
        // connection, could ask for a window that the server has not created yet.
        XSync(x, False);
        before = TscSetCurrentScreen(0);
    }
    void TearDown() override
    {
        // The library's screen is closed before the window it uses is destroyed, and the display
        // goes last because destroying the window needs it.
        if (screen)
            TscClose(screen);
        if (before)
            TscSetCurrentScreen(before);
        if (x) {
            XDestroyWindow(x, win);
            XCloseDisplay(x);
        }
    }
    // Gives the events selected on the window by all clients together. The field your_event_mask
    // would cover this connection alone and so could not show what the library selected.
    long all_masks()
    {
        /* What the library asked of the server reaches it with a flush. */
        if (screen)
            TscFlush(screen);
        // The library's requests are flushed first; this round trip then follows them, so the
        // attributes are read after the server has had the selection.
        XSync(x, False);
        XWindowAttributes at;
        XGetWindowAttributes(x, win, &at);
        return at.all_event_masks;
    }
    VOhandle open(const char *device)
    {
        // Adopts the existing window by its id instead of creating one. The attributes are name
        // and value pairs ended by a zero, and the handle is stored so that TearDown can close it.
        screen = TscOpenSet(device, nullptr, V_WINDOW_HANDLE, (intptr_t)win, V_EVENT_MODE_ON, (intptr_t)0);
        return screen;
    }

    Display *x = nullptr;
    Window win = 0;
    VOhandle before = 0, screen = 0;
};

TEST_F(AdoptedWindowTest, NoInputOptionSelectsNothing)
{
    // The starting point: a window from XCreateSimpleWindow has no events selected, so whatever
    // appears later comes from the library.
    ASSERT_EQ(all_masks(), 0);
    ASSERT_NE(open("W:128:n"), 0u);
    EXPECT_EQ(all_masks(), 0) << "the library's connection selected input";
    TscClose(screen);
    // Cleared together with the close, because all_masks and TearDown act on a non-zero screen and
    // would use the closed handle.
    screen = 0;
    /* Without the option the window's events are selected, as before. */
    ASSERT_NE(open("W:128"), 0u);
    // The counterpart proves that the zero above is due to the option and not to a measurement
    // that always gives zero.
    EXPECT_NE(all_masks(), 0);
}

TEST_F(AdoptedWindowTest, ResetReadsTheSizeFromTheServer)
{
    ASSERT_NE(open("W:128:n"), 0u);
    TscSetCurrentScreen(screen);
    const double *s = VOscSize();
    ASSERT_NE(s, nullptr);
    // The reported size is an extent, one less than the number of pixels, so 1 is added before
    // comparing with the window's 160 x 120.
    EXPECT_NEAR(s[0] + 1, 160, 2);
    EXPECT_NEAR(s[1] + 1, 120, 2);
    XResizeWindow(x, win, 300, 200);
    // The resize must have reached the server before the reset asks for the size. With no input
    // selected the library gets no event about it, so TscReset has to query the server.
    XSync(x, False);
    TscReset(screen);
    TscSetCurrentScreen(screen);
    // The size is fetched again after the reset; the pointer from before is not relied on to show
    // the new numbers.
    s = VOscSize();
    EXPECT_NEAR(s[0] + 1, 300, 2);
    EXPECT_NEAR(s[1] + 1, 200, 2);
}
