/* The demo program: a short tour of what the library does so far. It
 * makes records in a heap pool, keeps names in a hash table, reports an
 * error through the error display and prints the live counts; then draws
 * a test picture on an "X" device through the graphics layer, and a
 * screen of viewports showing drawings through the object layer. */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "qnkit.h"
#include "qn_color.h"
#include "qn_ddw.h"
#include "qn_drawing.h"
#include "qn_grlocator.h"
#include "qn_prim.h"
#include "qn_screen.h"
#include "qn_transform.h"
#include "qn_viewport.h"

namespace {

// A record as the object types keep them: a header (type code, flags,
// a 16-bit field, a reference count), then the body.
struct DemoRecord {
    uint8_t type;
    uint8_t flags;
    uint16_t extra;
    int32_t refcount;
    double x, y;
};

int32_t show_on_stdout(const char *text) {
    std::printf("error display: %s", text);
    return 0;
}

}  // namespace

namespace {
int window_demo(const char *png);
int screen_demo(const char *png);
}  // namespace

int main(int argc, char **argv) {
    std::printf("qnkit demo\n\n");

    // Records in a pool: their addresses are 32-bit handles.
    VOheapPool *pool = VOhpCreate(sizeof(DemoRecord), 0);
    DemoRecord tmpl = {15, 'w', 0, 0, 0.0, 0.0};
    VOhandle handles[5];
    for (int i = 0; i < 5; i++) {
        tmpl.x = i * 10.0;
        tmpl.y = i * 20.0;
        handles[i] = static_cast<VOhandle>(reinterpret_cast<uintptr_t>(VOhpAdd(pool, &tmpl)));
        std::printf("record %d: handle 0x%08x in range %d\n", i, handles[i],
                    VOhpIndexInRange(handles[i]));
    }
    VOhpDelete(pool, reinterpret_cast<void *>(static_cast<uintptr_t>(handles[2])));
    std::printf("live records after deleting one:");
    for (intptr_t p = VOhpNext(pool, -1); p != -1; p = VOhpNext(pool, p)) {
        const DemoRecord *r = reinterpret_cast<const DemoRecord *>(p);
        std::printf(" (%g,%g)", r->x, r->y);
    }
    std::printf("\nlive pools: %d\n\n", VOhpStatistic(99));

    // Names kept in a hash table of texts.
    VTht names = VThtstrcreate("demo names", 1);
    const char *words[] = {"pump", "valve", "tank", "flow"};
    for (intptr_t i = 0; i < 4; i++) {
        VThtstrinsert(names, words[i], i * 100);
    }
    intptr_t value = 0;
    VThtfind(names, reinterpret_cast<intptr_t>("tank"), &value);
    std::printf("hash table: \"tank\" -> %ld\n\n", static_cast<long>(value));
    VThtstrdestroy(names, nullptr);

    // Errors: counted, formatted and shown by a replaceable display.
    VEdisplayFunction previous = VEdspfunset(show_on_stdout);
    VEerrsignal(VE_SEVERE, 18, "no such file: plant.v", "demo");
    VEfilter(VE_WARNING, 0);
    VEerrsignal(VE_WARNING, 3, "value 12.5 above the range", "demo");
    VEdspfunset(previous);
    std::printf("errors reported: %d (the warning was filtered out)\n", VEerrcount());

    VOhpDestroy(pool);
    std::printf("live pools at the end: %d\n", VOhpStatistic(99));

    const char *png = argc > 1 ? argv[1] : nullptr;
    int rc = window_demo(png);
    if (rc != 0)
        return rc;
    return screen_demo(png);
}

// ---- The window driver: an "X" device and a test picture ----------------
//
// Opens a 320 x 240 window through the graphics layer (a real window when
// DISPLAY names an X server, else a headless one), draws a test picture
// with the GR calls and writes what the window shows to a PNG file: the one
// named on the command line, else qndemo.png (headless only, unless named).

namespace {

// Colour indexes of the driver's default table of 128 colours.
enum { kBlack = 0, kBlue = 2, kRed = 7, kOrange = 9, kYellow = 11, kGreen = 12, kGray = 15, kWhite = 127 };

void draw_test_picture() {
    GRbackcolor(kWhite);
    GRerase();
    // A frame and a grid of thin lines.
    GRcolor(kBlack);
    GRpoint lo{4, 4}, hi{315, 235};
    GRrectangle(&lo, &hi);
    GRcolor(kGray);
    for (int x = 40; x < 320; x += 40) {
        GRpoint a{static_cast<double>(x), 5}, b{static_cast<double>(x), 234};
        GRmove_and_vector(&a, &b);
    }
    // Filled shapes in the primary colours.
    GRcolor(kRed);
    GRpoint r1{20, 140}, r2{100, 220};
    GRf_rectangle(&r1, &r2);
    GRcolor(kGreen);
    GRpoint c{160, 180};
    GRf_circle(&c, 40);
    GRcolor(kBlue);
    GRpoint tri[3] = {{220, 140}, {300, 140}, {260, 220}};
    GRf_polygon(tri, 3);
    GRcolor(kOrange);
    GRpoint s{160, 70};
    GRf_sector(&s, 45, 30, 270);
    // A wide dashed line and some text.
    GRcolor(kYellow);
    GRpoint w1{20, 110}, w2{300, 110};
    GRmv_and_line(&w1, &w2, 3, 4);
    GRcolor(kBlack);
    GRch_size(2, 2);
    GRpoint t{20, 20};
    GRmove(&t);
    GRtext("qnkit window driver");
    GRflush();
}

int window_demo(const char *png) {
    std::printf("\nwindow driver\n");
    int dev = -1;
    if (!GRopen("X:=320x240+40+40", &dev) || !GRselect(dev)) {
        std::printf("could not open the X device\n");
        return 1;
    }
    int width = 0, height = 0;
    GRget(V_WINDOW_WIDTH, &width, V_WINDOW_HEIGHT, &height, (intptr_t)0);
    std::printf("opened device %d: a %d x %d window\n", dev, width, height);
    draw_test_picture();

    const char *display = std::getenv("DISPLAY");
    bool shown = display != nullptr && *display != '\0';
    if (shown) {
        // Let the picture be seen for a while, answering the window's events.
        std::printf("showing the window on %s for 3 seconds\n", display);
        GRwe_mask(0x40000 | V_EXPOSE | V_WINDOW_QUIT, 0);
        for (int i = 0; i < 300; i++) {
            GRwindow_event e;
            GRwe_poll(2, 0, &e);
            if (e.type == V_WINDOW_QUIT)
                break;
            if (e.type == V_EXPOSE)
                draw_test_picture();
            usleep(10000);
        }
    }
    if (png != nullptr || !shown) {
        const char *path = png != nullptr ? png : "qndemo.png";
        if (DDwWriteImage(dev, path))
            std::printf("the window's picture was written to %s\n", path);
        else
            std::printf("could not write %s\n", path);
    }
    GRclose(dev);
    return 0;
}

}  // namespace

// ---- A screen of viewports: drawings through the object layer -----------
//
// Opens a 480 x 320 screen on an "X" device, places three viewports on it
// (each showing a drawing of its own background colour; one framed, one
// with a grid of dots, one with both, partly in front of the first) and
// draws them with the object layer's evaluation. There are no shape
// objects yet, so the shapes inside each viewport are drawn with the
// object primitives, limited to the viewport's inner box and kept off the
// viewports in front. The picture goes to <name>-screen.png (headless, or
// when a file was named), else it is shown for a few seconds.

namespace {

struct DemoViewport {
    VOhandle vp;
    VOhandle dr;
};

// The screen point of drawing point (x, y) of a viewport (y grows upwards).
GRpoint to_screen(VOhandle vp, double x, double y) {
    double p[2] = {x, y};
    VOxfPoint(VOvpXfGet(vp, 3), p);
    return GRpoint{p[0], p[1]};
}

// Makes c the object layer's fore colour; returns the previous one.
VOhandle use_colour(const char *name) { return VOcoForeSet(VOcoCreate('n', name)); }
VOhandle use_colour(int r, int g, int b) { return VOcoForeSet(VOcoCreate('c', r, g, b)); }

struct Label {
    GRpoint at;
    const char *text;
};

void label_cb(void *arg) {
    auto *l = static_cast<Label *>(arg);
    GRmove(&l->at);
    GRtext(l->text);
}

// A line of text on its base line from drawing point (x, y), cut to the
// viewport like the shapes. The device fills the text's box in the back
// colour, so that is the drawing's background for the call.
void label(VOhandle vp, double x, double y, const char *text) {
    Label l = {to_screen(vp, x, y), text};
    double w = 0, h = 0;
    GRtextsize(text, &w, &h);
    double box[4] = {l.at.x, l.at.y, l.at.x + w, l.at.y + h};
    VOhandle back = VOcoBackSet(VOdrBackcolor(VOvpDrGet(vp), VO_UNSET_COLOR));
    VOgGenericDraw(label_cb, &l, box, VOvpInvpGet(vp), VOvpObsvpGet(vp));
    VOcoBackSet(back);
}

// A house under the sun on a strip of grass: the roof above the walls.
void draw_landscape(VOhandle vp) {
    const double *clip = VOvpInvpGet(vp);
    double **list = VOvpObsvpGet(vp);
    VOhandle previous = use_colour(0, 160, 0);
    GRpoint g1 = to_screen(vp, -120, -140), g2 = to_screen(vp, 120, -90);
    VOgRect(&g1, &g2, clip, list);
    use_colour("red");
    GRpoint w1 = to_screen(vp, -70, -90), w2 = to_screen(vp, 20, -20);
    VOgRect(&w1, &w2, clip, list);
    use_colour(160, 80, 40);
    GRpoint roof[3] = {to_screen(vp, -85, -20), to_screen(vp, 35, -20), to_screen(vp, -25, 40)};
    VOgPolygon(roof, 3, clip, list);
    use_colour("white");
    GRpoint d1 = to_screen(vp, -35, -90), d2 = to_screen(vp, -15, -50);
    VOgFrame(&d1, &d2, 0, 1, clip, list);
    use_colour("yellow");
    GRpoint sun = to_screen(vp, 60, 80);
    VOgCircle(&sun, 22, 1, clip, list);
    use_colour("white");
    label(vp, -100, 110, "framed");
    VOcoForeSet(previous);
}

// Bars rising from a base line, on a grid.
void draw_bars(VOhandle vp) {
    const double *clip = VOvpInvpGet(vp);
    double **list = VOvpObsvpGet(vp);
    static const int heights[] = {20, 45, 70, 95};
    static const char *const colours[] = {"blue", "green", "magenta", "red"};
    VOhandle previous = use_colour("black");
    GRpoint b1 = to_screen(vp, -90, -60), b2 = to_screen(vp, 90, -60);
    VOgLine(&b1, &b2, 0, 2, clip, list);
    for (int i = 0; i < 4; i++) {
        double x = -80 + i * 42;
        GRpoint lo = to_screen(vp, x, -59), hi = to_screen(vp, x + 30, -59 + heights[i]);
        use_colour(colours[i]);
        VOgRect(&lo, &hi, clip, list);
        use_colour("black");
        VOgFrame(&lo, &hi, 0, 1, clip, list);
    }
    label(vp, -95, 52, "grid");
    VOcoForeSet(previous);
}

// A pie of three sectors and a ring, partly in front of the first viewport.
void draw_pie(VOhandle vp) {
    const double *clip = VOvpInvpGet(vp);
    double **list = VOvpObsvpGet(vp);
    GRpoint c = to_screen(vp, -40, 0);
    VOhandle previous = use_colour("yellow");
    VOgArc(&c, 28, 90, 150, 1, clip, list);  // start and sweep, anticlockwise
    use_colour("cyan");
    VOgArc(&c, 28, 240, 120, 1, clip, list);
    use_colour("magenta");
    VOgArc(&c, 28, 0, 90, 1, clip, list);
    use_colour("white");
    GRpoint r = to_screen(vp, 40, 0);
    VOgCircle(&r, 22, 0, clip, list);
    label(vp, 10, -38, "frame+grid");
    VOcoForeSet(previous);
}

void draw_screen_picture(const DemoViewport *vps, int n) {
    VOscRedraw(nullptr);  // clears the screen in its default back colour
    VOscDraw();
    void (*const shapes[])(VOhandle) = {draw_landscape, draw_bars, draw_pie};
    for (int i = 0; i < n; i++)
        shapes[i](vps[i].vp);
    GRflush();
}

// The name of the screen's picture: <name>-screen.png beside the window's
// picture, or qndemo-screen.png.
void screen_png_name(const char *png, char *out, size_t size) {
    if (png == nullptr) {
        std::snprintf(out, size, "qndemo-screen.png");
        return;
    }
    size_t len = std::strlen(png);
    if (len > 4 && std::strcmp(png + len - 4, ".png") == 0)
        len -= 4;
    std::snprintf(out, size, "%.*s-screen.png", static_cast<int>(len), png);
}

int screen_demo(const char *png) {
    std::printf("\nscreen and viewports\n");
    VOhandle screen = VOscOpen("X:=480x320+60+60");
    if (screen == 0) {
        std::printf("could not open a screen on the X device\n");
        return 1;
    }
    int width = 0, height = 0;
    GRget(V_WINDOW_WIDTH, &width, V_WINDOW_HEIGHT, &height, (intptr_t)0);
    std::printf("opened screen %s: a %d x %d window\n", VOscDeviceName(screen), width, height);
    VOscDefBackcolor(VOcoCreate('c', 96, 96, 96));

    // Each viewport: its NDC box, frame, grid, and its drawing's background.
    // The grid pass may put dots up to 5 units past a viewport's edge; the
    // boxes are sized so that no dot of the 10-unit grid falls there.
    struct Layout {
        float x0, y0, x1, y1;
        int frame;
        const char *grid;  // the grid's colour, null for none
        int r, g, b;
    };
    static const Layout layout[] = {
        {0.03f, 0.05f, 0.52f, 0.95f, 1, nullptr, 0, 0, 128},  // framed, on navy
        {0.545f, 0.45f, 0.97f, 0.96f, 0, "black", 255, 255, 255},  // grid, on white
        {0.44f, 0.05f, 0.90f, 0.38f, 1, "yellow", 0, 96, 0},  // both, on green, in front
    };
    const int n = 3;
    DemoViewport vps[n] = {};
    for (int i = 0; i < n; i++) {
        const Layout &l = layout[i];
        VUfloat_pt ll = {l.x0, l.y0}, ur = {l.x1, l.y1};
        vps[i].vp = VOvpReference(VOvpCreateFromScreen(screen, &ll, &ur, l.frame));
        vps[i].dr = VOdrReference(VOdrCreate());
        VOdrBackcolor(vps[i].dr, VOcoCreate('c', l.r, l.g, l.b));
        VOdrAddVp(vps[i].dr, vps[i].vp, VOxfStCreate(1.0, 0, 0));
        if (l.grid != nullptr) {
            // dots every 10 drawing units, in the grid's own colour
            int colour = static_cast<int>(VOcoCreate('n', l.grid));
            VOvpSetGrid(vps[i].vp, 'd', 1, 'g', 10, 'a', 0, 'c', colour, 0);
        }
    }
    draw_screen_picture(vps, n);
    std::printf("three viewports, each showing a drawing: framed on navy (a house under the\n"
                "sun), a grid on white (bars), framed with a grid on green (a pie), in front\n");
    int dev = -1;
    GRcurrent_dev(&dev);

    const char *display = std::getenv("DISPLAY");
    bool shown = display != nullptr && *display != '\0';
    if (shown) {
        std::printf("showing the screen on %s for 3 seconds\n", display);
        GRwe_mask(0x40000 | V_EXPOSE | V_WINDOW_QUIT, 0);
        for (int i = 0; i < 300; i++) {
            GRwindow_event e;
            GRwe_poll(2, 0, &e);
            if (e.type == V_WINDOW_QUIT)
                break;
            if (e.type == V_EXPOSE)
                draw_screen_picture(vps, n);
            usleep(10000);
        }
    }
    if (png != nullptr || !shown) {
        char path[4096];
        screen_png_name(png, path, sizeof path);
        if (DDwWriteImage(dev, path))
            std::printf("the screen's picture was written to %s\n", path);
        else
            std::printf("could not write %s\n", path);
    }

    for (DemoViewport &d : vps) {
        VOobDestroy(d.vp);
        VOdrDereference(d.dr);
    }
    VOscClose();
    return 0;
}

}  // namespace
