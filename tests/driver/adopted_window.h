// Shared by the tests of window devices that draw on a window they adopt:
// a new headless window, its pixels row by row, and a window of a given
// size adopted by an "X" device with the lending of its context on or off
// for as long as it lives. Everything here is local to the test file that
// includes it.
#ifndef QN_TESTS_DRIVER_ADOPTED_WINDOW_H
#define QN_TESTS_DRIVER_ADOPTED_WINDOW_H

#include <cstdint>
#include <vector>

#include "driver/driver_fixture.h"

namespace {

// A new window of width x height on the headless display.
inline PLwindow *headless_window(int width, int height) {
    PLdisplay_set_headless(1);
    PLwindowdesc wd{};
    wd.width = width;
    wd.height = height;
    return PLwindow_create(&wd);
}

// The whole window, row by row (nothing for a window without a surface).
inline std::vector<uint32_t> window_pixels(PLwindow *w) {
    std::vector<uint32_t> v;
    PLsurface *s = PLwindow_surface(w);
    for (int y = 0; s != nullptr && y < s->height; y++)
        for (int x = 0; x < s->width; x++)
            v.push_back(PLsurface_pixel(s, x, y));
    return v;
}

// The window's context is fetched once, before the device opens; the
// device is selected and the window erased to white. At the end the device
// is closed, the window destroyed (unless a test did so and cleared w) and
// the lending on again.
struct AdoptedWindow {
    PLwindow *w = nullptr;
    PLdc *win = nullptr;  // the window's context, fetched once
    int n = -1;
    DDw_device *dev = nullptr;

    AdoptedWindow(int width, int height, bool lend) {
        DDw_lend_context = lend ? 1 : 0;
        w = headless_window(width, height);
        win = PLwindow_dc(w);
        n = open_on_window("X");
        dev = n >= 0 ? DDw_device_array[n] : nullptr;
        if (dev != nullptr) {
            GRbackcolor(kWhite);
            GRerase();
        }
    }
    ~AdoptedWindow() {
        if (n >= 0) {
            GRselect(n);
            GRclose(n);
        }
        if (w != nullptr)
            PLwindow_destroy(w);
        DDw_lend_context = 1;
    }
    AdoptedWindow(const AdoptedWindow &) = delete;
    AdoptedWindow &operator=(const AdoptedWindow &) = delete;
    // Opens another device of the name on the window and selects it (-1
    // when it does not open).
    int open_on_window(const char *name) const {
        int k = -1;
        if (GRopen_set(name, &k, V_WINDOW_HANDLE, reinterpret_cast<intptr_t>(w), 0) != 1)
            return -1;
        GRselect(k);
        return k;
    }
    std::vector<uint32_t> pixels() const { return window_pixels(w); }
};

}  // namespace

#endif
