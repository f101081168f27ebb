// A whole view run: the input is a view file. It is loaded, saved again in
// both forms through the file savers, loaded back, and then run in the
// prototyping run loop on a headless "X" screen: shown, updated, pressed on
// a few points of the window with button 1 between updates, and closed.
// Every file it names is looked for in the program's scratch folder (the
// working folder), commands the view would run are refused (the program
// wraps posix_spawn and popen), and no record made along the way may
// outlive the run (the view pool is reset after each input): the records
// live in the pools, whose live counts are compared, and what they hold is
// found by the leak checker through the pools' memory.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sanitizer/lsan_interface.h>
#include <spawn.h>
#include <string>
#include <unistd.h>

#include "fuzz_support.h"
#include "platform/lowmem.h"
#include "platform/pl_window.h"
#include "qn_ddw.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_dynamic.h"
#include "qn_drawport.h"
#include "qn_graphics.h"
#include "qn_init.h"
#include "qn_location.h"
#include "qn_point.h"
#include "qn_poll.h"
#include "qn_proto.h"
#include "qn_rectangle.h"
#include "qn_rule.h"
#include "qn_slot.h"
#include "qn_stream.h"
#include "qn_subdrawing.h"
#include "qn_text.h"
#include "qn_threshold.h"
#include "qn_tscreen.h"
#include "qn_vdobject.h"
#include "qn_view.h"
#include "qn_viewapi.h"

// No input may start a program: the run loop's command rules and pipe
// data sources reach these, which the link redirects here.
extern "C" int __wrap_posix_spawn(pid_t *, const char *, const posix_spawn_file_actions_t *,
                                  const posix_spawnattr_t *, char *const[], char *const[])
{
    return EPERM;
}
extern "C" int __wrap_posix_spawnp(pid_t *, const char *, const posix_spawn_file_actions_t *,
                                   const posix_spawnattr_t *, char *const[], char *const[])
{
    return EPERM;
}
extern "C" FILE *__wrap_popen(const char *, const char *)
{
    errno = EPERM;
    return nullptr;
}
extern "C" int __wrap_system(const char *)
{
    return -1;
}

namespace {

constexpr int kWidth = 160, kHeight = 120;

VOhandle screen()
{
    static VOhandle sc = [] {
        qnfuzz::quiet_errors();
        // Relative names in a view are files of the scratch folder.
        if (chdir(qnfuzz::scratch_dir().c_str()) != 0)
            std::abort();
        unsetenv("DISPLAY");
        setenv("QNUPDATE_RATE", "10", 1);  // an update on every pass
        if (!TInit(qnfuzz::scratch_dir().c_str(), nullptr))
            std::abort();
        PLdisplay_set_headless(1);
        GXset_devtype_maker("X", DDw_make_table);
        std::string device = "X:=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) + "+0+0";
        VOhandle s = TscOpen(device.c_str(), nullptr);
        if (!s)
            std::abort();
        return s;
    }();
    return sc;
}

int32_t first_drawn(DRAWPORT *dp, void *data)
{
    if (!TdpIsDrawn(dp))
        return 0;
    *static_cast<DRAWPORT **>(data) = dp;
    return 1;
}

// Presses button 1 at a point of the screen (pixels).
void press(PROTO_ENV *env, VOhandle sc, double x, double y)
{
    DRAWPORT *dp = nullptr;
    TdpForEachDrawport(first_drawn, &dp);
    if (!dp)
        return;
    double point[2] = {x, y};
    VOhandle lo = VOloReference(VOloCreate());
    if (!lo)
        return;
    if (TloSetup(lo, 1, point, sc, dp))
        TprotoHandleInput(env, lo);
    VOloDereference(lo);
}

// The live records of the kinds a view is made of.
struct Live {
    int32_t dy = VOdyStatistic(99), dr = VOdrStatistic(99), dq = VOdqStatistic(99),
            st = VOstStatistic(99), sm = VOsmStatistic(99), pt = VOptStatistic(99),
            ru = VOruStatistic(99), sd = VOsdStatistic(99), tt = VOttStatistic(99),
            vd = VOvdStatistic(99), tx = VOtxStatistic(99), re = VOreStatistic(99);
    bool operator==(const Live &o) const
    {
        return dy == o.dy && dr == o.dr && dq == o.dq && st == o.st && sm == o.sm && pt == o.pt &&
               ru == o.ru && sd == o.sd && tt == o.tt && vd == o.vd && tx == o.tx && re == o.re;
    }
};

bool updates(PROTO_ENV *env, int n)
{
    for (int i = 0; i < n; i++) {
        if (TprotoHandleInput(env, 0) == -1)
            return false;
        TprotoUpdate(env);
    }
    return true;
}

// Loads the view file, saves it in both forms, loads those back, then runs
// it: shown, updated, pressed, updated, closed.
void run(const std::string &path)
{
    VOhandle sc = screen();
    if (VIEW *view = TviLoad(path.c_str())) {
        std::string binary = qnfuzz::scratch_dir() + "/again.v";
        std::string text = qnfuzz::scratch_dir() + "/again.vt";
        if (TviFileSave(view, binary.c_str(), 'w'))
            if (VIEW *back = TviLoad(binary.c_str()))
                TviDestroy(back);
        if (TviFileSave(view, text.c_str(), 'W'))
            if (VIEW *back = TviLoad(text.c_str()))
                TviDestroy(back);
        TviDestroy(view);
    }
    VOsdPoolReset();
    if (PROTO_ENV *env = TprotoInit(sc, path.c_str(), nullptr)) {
        static const double points[][2] = {
            {kWidth / 2, kHeight / 2}, {kWidth / 4, kHeight / 4}, {3 * kWidth / 4, 3 * kHeight / 4},
            {kWidth / 4, 3 * kHeight / 4}};
        bool on = updates(env, 3);
        for (const auto &p : points) {
            if (!on)
                break;
            press(env, sc, p[0], p[1]);
            on = updates(env, 2);
        }
        TprotoCleanup(env);
    }
    VOsdPoolReset();
    MGviewcleanup();
}

}  // namespace

// Fontconfig keeps a few blocks of its own for the life of the process.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

// The library and the screen are set up once, before the first input,
// and one small view is run so that what the run loop keeps for the life
// of the process (its list of drawports) exists before the first count. The
// records live in the low memory region of the pools, which the leak
// checker is told to search for pointers (the screen's name and viewport
// list are held from there).
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    screen();
    VIEW *warm = TviCreate();
    VOdrObAdd(TviGetDrawing(warm),
              VOreCreate(VOptCreate('w', -10, -10, 0), VOptCreate('w', 10, 10, 0), nullptr));
    std::string path = qnfuzz::scratch_dir() + "/warm.v";
    if (!TviSave(warm, path.c_str()))
        std::abort();
    TviDestroy(warm);
    run(path);
    __lsan_register_root_region(reinterpret_cast<void *>(qnplat::lowmem_base()),
                                qnplat::lowmem_capacity());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    std::string path = qnfuzz::write_file("run.v", data, size);
    Live before;
    run(path);
    if (!(Live() == before))
        std::abort();  // something made for the view outlived the run
    return 0;
}
