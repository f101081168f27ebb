/* qnrun: runs a view file in the prototyping run loop on an "X" screen.
 * With an X server (DISPLAY) it is a window that runs until quit; without
 * one (or with --updates or --headless) it drives the loop's steps itself
 * for a fixed number of updates, can pick named objects to follow their
 * rules, and writes the last frames as PNG files. */
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "qnkit.h"
#include "qn_ddw.h"
#include "qn_drawing.h"
#include "qn_drawport.h"
#include "qn_graphics.h"
#include "qn_init.h"
#include "qn_location.h"
#include "qn_poll.h"
#include "qn_proto.h"
#include "qn_tscreen.h"
#include "qn_viewapi.h"

namespace {

// Turns the command line into an Options, starts the library, opens one screen and runs the view
// on it in one of two ways. In a window the library's own run loop has control until it returns.
// Otherwise a Runner steps the loop, writes the frames of the last updates, then performs the
// picks one after another. The Runner's quit flag links these steps: once input handling reports
// the end, no further update, pick or frame follows. The environment must be settled before the
// library starts, since the rate reaches the stepping code only through QNUPDATE_RATE.
const char *const kUsage =
    "usage: qnrun VIEWFILE [options]\n"
    "  --updates N    run N updates headless, then write the last frames (default 30)\n"
    "  --frames DIR   folder for the PNG frames, made when missing (default .)\n"
    "  --rate R       update rate 0..10 (QNUPDATE_RATE; 10 updates on every pass)\n"
    "  --size WxH     window size (default 640x480)\n"
    "  --pick NAME    after the updates, pick the object NAME of the shown view,\n"
    "                 run 10 more updates and write pick-K.png (may repeat)\n"
    "  --headless     never open a window on an X server\n"
    "With DISPLAY naming an X server and neither --updates nor --headless, the\n"
    "view runs in a window until it is closed or a rule quits.\n"
    "Headless frames: frame-1.png .. frame-3.png (the last three updates, oldest\n"
    "first; fewer for fewer updates), then pick-1.png, pick-2.png ... (one per\n"
    "--pick).\n";

constexpr int kLastFrames = 3;
constexpr int kUpdatesAfterPick = 10;

struct Options {
    const char *view = nullptr;
    long updates = 30;
    bool updatesGiven = false;
    std::string frames = ".";
    // Kept as text because it goes straight into the environment; null leaves an inherited
    // QNUPDATE_RATE as it is.
    const char *rate = nullptr;
    long width = 640, height = 480;
    std::vector<std::string> picks;
    bool headless = false;
};

// Accepts a whole decimal number within low..high, both included. Null, empty text and trailing
// characters ("12a") fail, and *out is written only on success, so a default held there survives a
// bad value.
bool to_long(const char *text, long low, long high, long *out)
{
    if (!text || !*text)
        return false;
    // strtol reports overflow only through errno and never clears it, so an old error would
    // otherwise reject a good number.
    errno = 0;
    char *end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high)
        return false;
    *out = v;
    return true;
}

// Splits at the first 'x': "640x480" gives "640" and "480", each of which must lie in 16..8192.
// The width may already be stored when the height fails, so the outputs count only on true.
bool to_size(const char *text, long *w, long *h)
{
    const char *x = text ? std::strchr(text, 'x') : nullptr;
    if (!x)
        return false;
    std::string first(text, x);
    return to_long(first.c_str(), 16, 8192, w) && to_long(x + 1, 16, 8192, h);
}

/* Reads the command line into o; false (with a message) when it is bad. */
bool parse(int argc, char **argv, Options *o)
{
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        const char *next = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true;
        if (a == "--updates") {
            ok = to_long(next, 1, 1000000, &o->updates);
            // Giving the option at all selects the headless run, even with the default count of
            // 30.
            o->updatesGiven = true;
            i++;
        } else if (a == "--frames") {
            ok = next != nullptr && *next != '\0';
            if (ok)
                o->frames = next;
            i++;
        } else if (a == "--rate") {
            long r = 0;
            ok = to_long(next, 0, 10, &r);
            o->rate = next;
            i++;
        } else if (a == "--size") {
            ok = to_size(next, &o->width, &o->height);
            i++;
        } else if (a == "--pick") {
            ok = next != nullptr && *next != '\0';
            if (ok)
                o->picks.push_back(next);
            i++;
        } else if (a == "--headless") {
            o->headless = true;
        } else if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (!a.empty() && a[0] != '-' && !o->view) {
            // Only the first plain argument is taken as the view; a second one falls through to
            // the unknown argument message.
            o->view = argv[i];
        } else {
            std::fprintf(stderr, "qnrun: unknown argument \"%s\"\n", argv[i]);
            return false;
        }
        if (!ok) {
            std::fprintf(stderr, "qnrun: bad value for %s\n", a.c_str());
            return false;
        }
    }
    if (!o->view) {
        std::fputs("qnrun: no view file given\n", stderr);
        return false;
    }
    return true;
}

/* The folder of the view file, searched first for the views its rules
 * name, then the search path of QNPATH. */
std::string search_path(const char *view)
{
    std::string v = view;
    size_t slash = v.find_last_of('/');
    // "a/b.v" gives "a" and "b.v" gives "."; for "/b.v" the slash itself is kept, as an empty
    // folder name would not mean the root.
    std::string path = slash == std::string::npos ? "." : v.substr(0, slash == 0 ? 1 : slash);
    if (const char *more = std::getenv("QNPATH"); more && *more)
        path += std::string(";") + more;
    return path;
}

/* The loop's update level for the configured rate: an update runs on one
 * pass in 8 x level + 1. */
long passes_per_update()
{
    long rate = 0, level = 0;
    if (to_long(std::getenv("QNUPDATE_RATE"), LONG_MIN, LONG_MAX, &rate))
        level = rate >= 10 ? 0 : rate <= 1 ? 9 : 10 - rate;
    return 8 * level + 1;
}

struct Runner {
    VOhandle screen = 0;
    int device = -1;
    PROTO_ENV *env = nullptr;
    long passes = 1;
    bool quit = false;

    /* One update's worth of passes; false once the loop was quit. */
    bool update()
    {
        for (long p = 0; p < passes && !quit; p++) {
            // Input comes first in each pass, and a result of -1 skips that pass's update as well
            // as the remaining passes.
            if (TprotoHandleInput(env, 0) == -1)
                quit = true;
            else
                TprotoUpdate(env);
        }
        return !quit;
    }
    bool frame(const std::string &path)
    {
        TscFlush(screen);
        if (!DDwWriteImage(device, path.c_str())) {
            std::fprintf(stderr, "qnrun: could not write %s\n", path.c_str());
            return false;
        }
        std::printf("wrote %s\n", path.c_str());
        return true;
    }
};

/* The drawn drawport of the screen whose drawing holds the named object. */
struct Found {
    VOhandle screen;
    const char *name;
    DRAWPORT *dp;
    VOhandle ob;
};

// Fills in dp and ob together and only on a match, so pick can take a zero ob to mean that nothing
// was found.
int32_t find_named(DRAWPORT *dp, void *data)
{
    Found *f = static_cast<Found *>(data);
    if (TdpGetScreen(dp) != f->screen || !TdpIsDrawn(dp))
        return 0;
    VOhandle ob = VOdrGetNamedObject(TviGetDrawing(TdpGetView(dp)), f->name);
    if (!ob)
        return 0;
    f->dp = dp;
    f->ob = ob;
    return 1;
}

/* Presses button 1 on the centre of the named object of the shown view,
 * through a location of our own; false when no shown view has it. */
bool pick(Runner &r, const std::string &name)
{
    Found f = {r.screen, name.c_str(), nullptr, 0};
    TdpForEachDrawport(find_named, &f);
    double box[4];
    // Testing f.ob first matters: without a match f.dp is still null and must not be asked for its
    // transform.
    if (!f.ob || !VOobXfBox(f.ob, TdpGetXform(f.dp, 3), box)) {
        std::fprintf(stderr, "qnrun: the shown view has no object named \"%s\"\n", name.c_str());
        return false;
    }
    // The midpoint of opposite corners: a box of 10, 20, 50, 60 is pressed at 30, 40.
    double point[2] = {(box[0] + box[2]) / 2, (box[1] + box[3]) / 2};
    // The reference taken here is given back below whether or not the setup worked.
    VOhandle lo = VOloReference(VOloCreate());
    bool ok = lo && TloSetup(lo, 1, point, r.screen, f.dp);
    // A quit caused by the press still counts as a successful pick; the caller checks r.quit
    // before going on.
    if (ok && TprotoHandleInput(r.env, lo) == -1)
        r.quit = true;
    if (lo)
        VOloDereference(lo);
    if (!ok)
        std::fprintf(stderr, "qnrun: could not pick \"%s\"\n", name.c_str());
    return ok;
}

int run_headless(const Options &o, VOhandle screen)
{
    Runner r;
    r.screen = screen;
    GRcurrent_dev(&r.device);
    r.passes = passes_per_update();
    r.env = TprotoInit(screen, o.view, nullptr);
    if (!r.env) {
        std::fprintf(stderr, "qnrun: could not show %s\n", o.view);
        return 1;
    }
    std::error_code made;
    std::filesystem::create_directories(o.frames, made);
    int rc = 0;
    // With 30 updates first is 27, so updates 28, 29 and 30 become frames 1, 2 and 3. With 2
    // updates first is 0 and both are written. A view that quits before update 28 of 30 leaves no
    // frame.
    long u = 1, first = o.updates > kLastFrames ? o.updates - kLastFrames : 0;
    for (; u <= o.updates && r.update(); u++) {
        long k = u - first;
        if (k >= 1 && !r.frame(o.frames + "/frame-" + std::to_string(k) + ".png"))
            rc = 1;
    }
    // A frame that failed above does not stop the updates, but it does prevent the picks.
    for (size_t i = 0; i < o.picks.size() && !r.quit && rc == 0; i++) {
        if (!pick(r, o.picks[i])) {
            rc = 1;
            break;
        }
        // The condition does the work: up to ten updates, fewer if the view quits.
        for (int n = 0; n < kUpdatesAfterPick && r.update(); n++) {
        }
        if (!r.quit && !r.frame(o.frames + "/pick-" + std::to_string(i + 1) + ".png"))
            rc = 1;
    }
    // u is not advanced for the update in which the loop quit, so u - 1 counts the completed ones;
    // updates run after picks are not included.
    if (r.quit)
        std::printf("the view quit after %ld updates\n", u - 1);
    TprotoCleanup(r.env);
    return rc;
}

}  // namespace

// Returns 2 for a bad command line, 1 when starting, showing, picking or writing fails, and 0
// otherwise, including when the view quits by itself.
int main(int argc, char **argv)
{
    Options o;
    if (!parse(argc, argv, &o)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (o.rate)
        setenv("QNUPDATE_RATE", o.rate, 1);
    const char *display = std::getenv("DISPLAY");
    bool windowed = !o.headless && !o.updatesGiven && display && *display;
    // Only --headless removes DISPLAY, and it does so before the library starts; --updates alone
    // leaves it set.
    if (o.headless)
        unsetenv("DISPLAY");

    if (!TInit(search_path(o.view).c_str(), nullptr)) {
        std::fputs("qnrun: the library did not start\n", stderr);
        return 1;
    }
    std::string device = "X:=" + std::to_string(o.width) + "x" + std::to_string(o.height) + "+40+40";
    VOhandle screen = TscOpen(device.c_str(), nullptr);
    // Failure is assumed until one of the two runs reports success, which covers a screen that did
    // not open.
    int rc = 1;
    if (!screen) {
        std::fprintf(stderr, "qnrun: could not open the screen %s\n", device.c_str());
    } else if (windowed) {
        rc = TprotoRun(screen, o.view, nullptr) ? 0 : 1;
        if (rc)
            std::fprintf(stderr, "qnrun: could not show %s\n", o.view);
    } else {
        rc = run_headless(o, screen);
    }
    // The screen is closed while the library is still running, so this must stay ahead of
    // TTerminate.
    if (screen)
        TscClose(screen);
    TTerminate();
    return rc;
}
