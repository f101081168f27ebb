/* The demo program: a short tour of what the library does so far. It
 * makes records in a heap pool, keeps names in a hash table, reports an
 * error through the error display and prints the live counts. */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "qnkit.h"
#include "qn_ddw.h"
#include "qn_grlocator.h"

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

    return window_demo(argc > 1 ? argv[1] : nullptr);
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
