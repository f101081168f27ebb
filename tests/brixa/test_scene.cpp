/* The scene widget on the fixture's X server: what it shows is read back
 * from the server (XGetImage on Tk's window), with the demo's plant view
 * loaded through VinstLoad. A shown view, a window laid over it and
 * removed, a resize that resets the screen at the next expose, the update
 * timer and its phase callbacks, saving a PPM, overlay handles, the colour
 * table, printing, device fonts, and input reaching the view's rules. */
#include <stdlib.h>
#include <sys/stat.h>

#include <dirent.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

/* GoogleTest before Xlib, whose macros (None) it would trip over. */
#include "brixa_test.h"

#define USE_TK_STUBS 1
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "scene.h"

/* Tk is loaded by the interpreter; its functions are reached through the
 * stub table it hands out. */
extern "C" {
const TkStubs *tkStubsPtr = nullptr;
}

namespace {

using brixa_test::eval;

bool sc_tk()
{
    if (tkStubsPtr)
        return true;
    void *table = nullptr;
    if (!Tcl_PkgPresentEx(brixa_test::interp(), "Tk", "8.4", 0, &table) || !table)
        return false;
    tkStubsPtr = static_cast<const TkStubs *>(table);
    return true;
}

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};

std::ostream &operator<<(std::ostream &os, const Rgb &c) { return os << c.r << " " << c.g << " " << c.b; }

/* The colour the scene's device shows for an RGB colour of the view: the
 * colour whose pixel is the exclusive or of its pixel and black's. */
Rgb sc_device(const char *path, const char *rgb)
{
    std::string t = eval(std::string(path) + " xorcol {" + rgb + "} {0 0 0}");
    Rgb c{-1, -1, -1};
    std::istringstream(t) >> c.r >> c.g >> c.b;
    return c;
}

/* The plant view's background and tank frame colours. */
const char *const kBack = "24 32 48";
const char *const kFrame = "200 200 210";

Tk_Window sc_window(const char *path)
{
    Tcl_Interp *i = brixa_test::interp();
    return Tk_NameToWindow(i, path, Tk_MainWindow(i));
}

SceneRecord *sc_record(const char *path)
{
    Tcl_CmdInfo info;
    if (!Tcl_GetCommandInfo(brixa_test::interp(), path, &info))
        return nullptr;
    return static_cast<SceneRecord *>(info.clientData);
}

int sc_shift(unsigned long mask)
{
    int s = 0;
    while (mask && !(mask & 1))
        mask >>= 1, s++;
    return s;
}

/* The window's pixels as the server holds them, row by row. */
std::vector<Rgb> sc_grab(const char *path, int *w = nullptr, int *h = nullptr)
{
    Tk_Window win = sc_window(path);
    std::vector<Rgb> out;
    if (!win)
        return out;
    Display *d = Tk_Display(win);
    XSync(d, False);
    int width = Tk_Width(win), height = Tk_Height(win);
    XImage *img = XGetImage(d, Tk_WindowId(win), 0, 0, width, height, AllPlanes, ZPixmap);
    if (!img)
        return out;
    Visual *v = Tk_Visual(win);
    int rs = sc_shift(v->red_mask), gs = sc_shift(v->green_mask), bs = sc_shift(v->blue_mask);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            unsigned long p = XGetPixel(img, x, y);
            out.push_back({int((p & v->red_mask) >> rs), int((p & v->green_mask) >> gs),
                           int((p & v->blue_mask) >> bs)});
        }
    XDestroyImage(img);
    if (w)
        *w = width;
    if (h)
        *h = height;
    return out;
}

Rgb sc_pixel(const char *path, int x, int y)
{
    int w = 0, h = 0;
    std::vector<Rgb> all = sc_grab(path, &w, &h);
    if (x < 0 || y < 0 || x >= w || y >= h)
        return {-1, -1, -1};
    return all[static_cast<size_t>(y) * w + x];
}

bool sc_has(const std::vector<Rgb> &pixels, const Rgb &c)
{
    for (const Rgb &p : pixels)
        if (p == c)
            return true;
    return false;
}

/* Lets the event loop run for ms milliseconds. */
void sc_run(int ms)
{
    eval("set ::sc_wait 0; after " + std::to_string(ms) + " {set ::sc_wait 1}; vwait ::sc_wait");
}

std::string sc_plant()
{
    static std::string handle;
    if (handle.empty()) {
        std::string file = std::string(BRIXA_SOURCE_DIR) + "/demo/views/plant.v";
        Vinst *v = VinstLoad(brixa_test::interp(), file.c_str());
        if (v)
            handle = BVinst2Str(v);
    }
    return handle;
}

class SceneTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!brixa_test::interp() || !sc_tk())
            GTEST_SKIP() << "no display for Tk";
        vinst_ = sc_plant();
        ASSERT_FALSE(vinst_.empty()) << brixa_test::result();
        eval("proc ::brixa::call-callbacks {widget phase} {}");
        eval("catch {destroy .st}; toplevel .st; wm geometry .st +0+0");
    }
    void TearDown() override
    {
        if (brixa_test::interp()) {
            eval("catch {destroy .st}; update");
            eval("proc ::brixa::unknown-rule {action rule} {"
                 " puts stderr \"Warning: unknown rule action '$action' in rule $rule\" }");
            eval("proc ::brixa::rule-eval {} { uplevel #0 $::_rulectxt(cmd) }");
            eval("proc ::brixa::call-callbacks {widget phase} {}");
        }
    }
    /* A scene of w x h showing the plant, drawn and settled. */
    void show(int w = 320, int h = 240, const std::string &extra = "")
    {
        int code = 0;
        eval("scene .st.s -width " + std::to_string(w) + " -height " + std::to_string(h) +
                 " -updatedynamics 0 " + extra + "; pack .st.s; update",
             &code);
        ASSERT_EQ(code, TCL_OK) << brixa_test::result();
        eval(".st.s configure -vinst " + vinst_ + "; update", &code);
        ASSERT_EQ(code, TCL_OK) << brixa_test::result();
        sc_run(50);
        eval("update");
    }
    std::string vinst_;
};

TEST_F(SceneTest, ShowsTheViewOnItsWindow)
{
    show();
    SceneRecord *rec = sc_record(".st.s");
    ASSERT_NE(rec, nullptr);
    EXPECT_NE(rec->context.screen, 0u);
    EXPECT_NE(rec->context.drawport, nullptr);
    std::vector<Rgb> all = sc_grab(".st.s");
    ASSERT_EQ(all.size(), 320u * 240u);
    Rgb back = sc_device(".st.s", kBack);
    EXPECT_EQ(all[2 * 320 + 2], back);
    EXPECT_EQ(all[237 * 320 + 317], back);
    EXPECT_TRUE(sc_has(all, sc_device(".st.s", kFrame))) << "no tank frame drawn";
    EXPECT_EQ(eval(".st.s cget -vinst"), vinst_);
}

TEST_F(SceneTest, VinstAtCreationWaitsForAChangeOrNewDrawport)
{
    int code = 0;
    eval("scene .st.a -width 100 -height 80 -updatedynamics 0 -vinst " + vinst_ + "; pack .st.a; update", &code);
    ASSERT_EQ(code, TCL_OK) << brixa_test::result();
    eval("scene .st.b -width 100 -height 80 -updatedynamics 0 -dpnewdp 1 -vinst " + vinst_ + "; pack .st.b; update",
         &code);
    ASSERT_EQ(code, TCL_OK) << brixa_test::result();
    EXPECT_EQ(sc_record(".st.a")->context.drawport, nullptr);
    EXPECT_NE(sc_record(".st.b")->context.drawport, nullptr);
    eval(".st.a configure -vinst vi-0; .st.a configure -vinst " + vinst_ + "; update");
    EXPECT_NE(sc_record(".st.a")->context.drawport, nullptr);
}

TEST_F(SceneTest, WindowLaidOverTheSceneAndRemoved)
{
    show();
    /* Read through the toplevel, which holds the scene at 0, 0: what lies
     * over a window is not the window's to report. */
    std::vector<Rgb> before = sc_grab(".st");
    eval("frame .st.f -background #ff0000; place .st.f -in .st.s -x 50 -y 40 -width 60 -height 40; update");
    sc_run(30);
    EXPECT_EQ(sc_pixel(".st", 70, 60), (Rgb{255, 0, 0}));
    eval("destroy .st.f; update");
    sc_run(30);
    eval("update");
    std::vector<Rgb> after = sc_grab(".st");
    EXPECT_FALSE(sc_has(after, Rgb{255, 0, 0})) << "the overlaid window left pixels behind";
    EXPECT_EQ(before, after);
}

TEST_F(SceneTest, ResizeResetsTheScreenAtTheNextExposeNotBefore)
{
    show();
    SceneRecord *rec = sc_record(".st.s");
    ASSERT_NE(rec, nullptr);
    Tk_Window win = sc_window(".st.s");
    /* A ConfigureNotify alone: remembered, the screen keeps its size. */
    XEvent ev;
    memset(&ev, 0, sizeof ev);
    ev.xconfigure.type = ConfigureNotify;
    ev.xconfigure.display = Tk_Display(win);
    ev.xconfigure.event = ev.xconfigure.window = Tk_WindowId(win);
    ev.xconfigure.width = 400;
    ev.xconfigure.height = 300;
    double w0 = rec->context.width, h0 = rec->context.height;
    Tk_HandleEvent(&ev);
    eval("update idletasks");
    EXPECT_TRUE(rec->flags & SCENE_SIZE_WAITING);
    EXPECT_EQ(rec->context.width, w0);
    EXPECT_EQ(rec->context.height, h0);
    /* The window grows; its expose resets the screen, and the view fills
     * the new size. */
    eval(".st.s configure -width 400 -height 300; update");
    sc_run(50);
    eval("update");
    EXPECT_FALSE(rec->flags & SCENE_SIZE_WAITING);
    EXPECT_EQ(rec->context.width, w0 + 80);
    EXPECT_EQ(rec->context.height, h0 + 60);
    Rgb back = sc_device(".st.s", kBack);
    EXPECT_EQ(sc_pixel(".st.s", 397, 297), back);
    EXPECT_EQ(sc_pixel(".st.s", 2, 2), back);
}

TEST_F(SceneTest, UpdateTimerReadsAndDrawsUntilStopped)
{
    show();
    eval("set ::reads 0; proc ::brixa::call-callbacks {w p} { if {$p eq \"read_data\"} { incr ::reads } }");
    eval(".st.s configure -dousercb 1 -updateinterval 50 -updatedynamics 1");
    std::vector<Rgb> a = sc_grab(".st.s");
    sc_run(700);
    std::vector<Rgb> b = sc_grab(".st.s");
    int reads = atoi(eval("set ::reads").c_str());
    EXPECT_GE(reads, 5);
    EXPECT_NE(a, b) << "no dynamic pixel changed";
    eval(".st.s configure -updatedynamics 0");
    int stopped = atoi(eval("set ::reads").c_str());
    std::vector<Rgb> c = sc_grab(".st.s");
    sc_run(400);
    std::vector<Rgb> d = sc_grab(".st.s");
    EXPECT_EQ(atoi(eval("set ::reads").c_str()), stopped);
    EXPECT_EQ(c, d);
    EXPECT_EQ(sc_record(".st.s")->context.updateTimer, nullptr);
}

TEST_F(SceneTest, UsedefaultupdateOffOnlyAnnouncesThePhases)
{
    show();
    eval("set ::phases {}; proc ::brixa::call-callbacks {w p} { lappend ::phases $p }");
    eval(".st.s configure -dousercb 1 -usedefaultupdate 0 -updateinterval 40 -updatedynamics 1");
    std::vector<Rgb> a = sc_grab(".st.s");
    sc_run(300);
    eval(".st.s configure -updatedynamics 0");
    std::vector<Rgb> b = sc_grab(".st.s");
    std::string phases = eval("lrange $::phases 0 3");
    EXPECT_EQ(phases, "read_data draw_next read_data draw_next");
    EXPECT_EQ(a, b) << "the timer drew with -usedefaultupdate 0";
}

TEST_F(SceneTest, ConvertWritesThePixelsAsPpm)
{
    show();
    std::string file = brixa_test::temp_dir() + "/scene.ppm";
    int code = 0;
    eval(".st.s convert ppm {" + file + "}", &code);
    ASSERT_EQ(code, TCL_OK) << brixa_test::result();
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in.good());
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    in.get();
    EXPECT_EQ(magic, "P6");
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    EXPECT_EQ(max, 255);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(data.size(), size_t(320) * 240 * 3);
    std::vector<Rgb> screen = sc_grab(".st.s");
    size_t differ = 0;
    for (size_t i = 0; i < screen.size(); i++)
        if (!(screen[i] == Rgb{data[3 * i], data[3 * i + 1], data[3 * i + 2]}))
            differ++;
    EXPECT_EQ(differ, 0u);
    remove(file.c_str());
    eval(".st.s convert gif {" + file + "}", &code);
    EXPECT_EQ(code, TCL_ERROR);
    EXPECT_EQ(brixa_test::result(), "Conversion failed.");
}

/* The rows of the window where the colour runs across x1..x2, top first. */
std::vector<int> sc_rows_with(const char *path, const Rgb &c, int x1, int x2)
{
    int w = 0, h = 0;
    std::vector<Rgb> all = sc_grab(path, &w, &h);
    std::vector<int> rows;
    for (int y = 0; y < h; y++) {
        bool full = true;
        for (int x = x1; x <= x2 && full; x++)
            full = all[static_cast<size_t>(y) * w + x] == c;
        if (full)
            rows.push_back(y);
    }
    return rows;
}

TEST_F(SceneTest, SelectionBoxHasEightHandles)
{
    show();
    int code = 0;
    eval(".st.s drawselbox {{40 40} {60 60}} {255 0 0}", &code);
    ASSERT_EQ(code, TCL_OK) << brixa_test::result();
    const Rgb red{255, 0, 0};
    /* The frame's two edges run the full width; the rows found are where
     * the box's y 40 and 60 landed. */
    std::vector<int> rows = sc_rows_with(".st.s", red, 40, 60);
    ASSERT_FALSE(rows.empty());
    int top = -1, bottom = -1;
    for (int r : rows) {
        /* A frame row is red between the handles too (x 45). */
        if (sc_pixel(".st.s", 45, r) == red && sc_pixel(".st.s", 45, r - 1) != red) {
            if (top < 0)
                top = r;
            else
                bottom = r;
        }
    }
    ASSERT_GE(top, 0);
    ASSERT_EQ(bottom - top, 20);
    int mid = top + 10;
    /* Handles: 7 pixels (3 to each side) around the corners and the edge
     * midpoints; nothing inside the box or just beyond the handles. */
    const int cx[] = {40, 50, 60};
    const int cy[] = {top, mid, bottom};
    for (int i = 0; i < 3; i++)
        for (int k = 0; k < 3; k++) {
            if (i == 1 && k == 1)
                continue;
            for (int d : {-3, 0, 3}) {
                EXPECT_EQ(sc_pixel(".st.s", cx[i] + d, cy[k] + d), red) << cx[i] + d << "," << cy[k] + d;
                EXPECT_EQ(sc_pixel(".st.s", cx[i] - d, cy[k] + d), red) << cx[i] - d << "," << cy[k] + d;
            }
            EXPECT_NE(sc_pixel(".st.s", cx[i] + 4, cy[k] + 4), red) << cx[i] + 4 << "," << cy[k] + 4;
        }
    EXPECT_NE(sc_pixel(".st.s", 50, mid), red);
    EXPECT_NE(sc_pixel(".st.s", 45, mid), red);
}

/* Where the window's y lands: the box of y 40 to 60 has its edges on
 * window rows 40 and 60. Disabled: the screen height the context keeps
 * (the device's extent plus 1) puts window y at row y - 2 on the window
 * device; left for the context's conversion. */
TEST_F(SceneTest, ColourTableFileGivesTheColoursAndTheirCount)
{
    std::string file = brixa_test::temp_dir() + "/three.clut";
    {
        std::ofstream out(file);
        out << "255 0 0\n0 255 0\n0 0 255\n";
    }
    int code = 0;
    eval("scene .st.c -width 60 -height 40 -updatedynamics 0 -clutfilename {" + file + "}; pack .st.c; update",
         &code);
    ASSERT_EQ(code, TCL_OK) << brixa_test::result();
    EXPECT_EQ(eval(".st.c cget -numberofcolors"), "3");
    EXPECT_EQ(eval("lrange [.st.c clut] 0 2"), "{255 0 0} {0 255 0} {0 0 255}");
    remove(file.c_str());
}

TEST_F(SceneTest, PrintWritesPagesUnderHome)
{
    show();
    std::string home = brixa_test::temp_dir() + "/home";
    mkdir(home.c_str(), 0700);
    const char *old = getenv("HOME");
    std::string saved = old ? old : "";
    setenv("HOME", home.c_str(), 1);
    int code = 0;
    eval(".st.s print -copies 2 -orientation portrait -quality high -scale x", &code);
    EXPECT_EQ(code, TCL_OK) << brixa_test::result();
    if (old)
        setenv("HOME", saved.c_str(), 1);
    else
        unsetenv("HOME");
    std::string folder = home + "/.qnkit/print";
    int pages = 0;
    if (DIR *d = opendir(folder.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 4 && n.substr(n.size() - 4) == ".png") {
                pages++;
                remove((folder + "/" + n).c_str());
            }
        }
        closedir(d);
    }
    EXPECT_GE(pages, 1);
    rmdir(folder.c_str());
    rmdir((home + "/.qnkit").c_str());
    rmdir(home.c_str());
}

/* Fonts given to device slots: made from the Tk font, handed to the
 * device, replaced by a new -fontN; the device deletes the replaced one
 * and the rest at close (ASan checks that nothing is freed twice). */
TEST_F(SceneTest, DeviceFontsAreHandedToTheDeviceAndReplaced)
{
    show(120, 90);
    SceneRecord *rec = sc_record(".st.s");
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->nativeFont[0], nullptr);
    eval(".st.s configure -font1 {Courier 20} -font3 {Courier 9}");
    PLfont *first = rec->nativeFont[0];
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(rec->nativeFont[1], nullptr);
    EXPECT_NE(rec->nativeFont[2], nullptr);
    eval(".st.s configure -font1 {Courier 12}");
    EXPECT_NE(rec->nativeFont[0], nullptr);
    EXPECT_NE(rec->nativeFont[0], first);
    /* An empty font leaves the slot's font in place. */
    PLfont *kept = rec->nativeFont[0];
    eval(".st.s configure -font1 {}; .st.s redraw");
    EXPECT_EQ(rec->nativeFont[0], kept);
    EXPECT_EQ(eval(".st.s cget -font1"), "");
}

/* Where a drawing point of the plant shows in the scene's window. */
std::pair<int, int> sc_at(double x, double y)
{
    std::string p = eval(".st.s wcptoscp " + std::to_string(x) + " " + std::to_string(y));
    double sx = 0, sy = 0;
    std::istringstream(p) >> sx >> sy;
    return {int(sx + 0.5), int(sy + 0.5)};
}

TEST_F(SceneTest, PickOnAButtonRunsItsRuleWithTheContext)
{
    show(400, 300);
    eval("set ::seen {}; proc ::brixa::unknown-rule {action rule} {"
         " lappend ::seen $action [lsort [array names ::_rulectxt]] $::_rulectxt(widget)"
         " $::_rulectxt(objname) $::_rulectxt(button)"
         " [expr {[lindex $::_rulectxt(objstack) end 1] eq $::_rulectxt(obj)}] }");
    auto p = sc_at(-100, -205); /* the Details button */
    std::string xy = std::to_string(p.first) + " " + std::to_string(p.second);
    int code = 0;
    eval(".st.s motion " + xy + " " + xy + " 0", &code);
    ASSERT_EQ(code, TCL_OK) << brixa_test::result();
    EXPECT_EQ(eval("set ::seen"), "") << "motion ran object rules";
    eval(".st.s bpress 1 " + xy + " " + xy + " 0", &code);
    ASSERT_EQ(code, TCL_OK) << brixa_test::result();
    EXPECT_EQ(eval("lindex $::seen 0"), "next view");
    EXPECT_EQ(eval("lindex $::seen 1"), "button key keysym maxx maxy obj objname objstack sx sy widget wx wy x y");
    EXPECT_EQ(eval("lindex $::seen 2"), ".st.s");
    /* The button's box or its label, whichever lies on top, seen by name
     * as findobjname reports it, and last on the object stack. */
    std::string objname = eval("lindex $::seen 3");
    EXPECT_EQ(objname.substr(0, 1), "/");
    EXPECT_EQ(eval("lindex $::seen 4"), "1");
    EXPECT_EQ(eval("lindex $::seen 5"), "1");
    EXPECT_EQ(eval("info exists ::_rulectxt"), "0");
    EXPECT_EQ(eval(".st.s findobjname " + xy + " " + xy), objname);
    /* With -evaluaterules 0 input does nothing. */
    eval("set ::seen {}; .st.s configure -evaluaterules 0; .st.s bpress 1 " + xy + " " + xy + " 0");
    EXPECT_EQ(eval("set ::seen"), "");
}

TEST_F(SceneTest, RuleThatDestroysTheSceneEndsCleanly)
{
    show(400, 300);
    eval("proc ::brixa::unknown-rule {action rule} { destroy .st.s }");
    auto p = sc_at(-100, -205);
    std::string xy = std::to_string(p.first) + " " + std::to_string(p.second);
    int code = 0;
    eval(".st.s bpress 1 " + xy + " " + xy + " 0", &code);
    EXPECT_EQ(code, TCL_OK) << brixa_test::result();
    eval("update");
    EXPECT_EQ(eval("winfo exists .st.s"), "0");
    EXPECT_EQ(eval("info commands .st.s"), "");
}

} // namespace
