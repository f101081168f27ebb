// Shared by the tests that set drawing colours on the window driver: the
// kinds of window they run on (plain, and with a backing store), a device
// opened on a headless window and selected for as long as it lives, a
// filled rectangle in the current colour and the pixels of a device's
// window. Everything here is local to the test file that includes it.
#ifndef QN_TESTS_DRIVER_COLOR_DEVICE_H
#define QN_TESTS_DRIVER_COLOR_DEVICE_H

#include <cstdint>
#include <vector>

#include "driver/driver_fixture.h"

namespace {

// The plain window and the window with a backing store.
struct Kind {
    const char *name;
    const char *device;
};
const Kind kKinds[] = {{"window", "X:=64x48+0+0"}, {"backing", "X:=64x48:o"}};

class Device {
public:
    explicit Device(const char *name) {
        PLdisplay_set_headless(1);
        ok = GRopen(name, &n) == 1 && GRselect(n) == 1;
        dev = ok ? DDw_device_array[n] : nullptr;
    }
    ~Device() {
        if (n >= 0)
            GRclose(n);
    }
    Device(const Device &) = delete;
    Device &operator=(const Device &) = delete;
    void select() const { GRselect(n); }
    int n = -1;
    bool ok = false;
    DDw_device *dev = nullptr;
};

inline void rect(double x1, double y1, double x2, double y2) {
    GRpoint a{x1, y1}, b{x2, y2};
    GRf_rectangle(&a, &b);
}

// The whole window, row by row.
inline std::vector<uint32_t> pixels(const DDw_device *dev) {
    PLsurface *s = PLwindow_surface(dev->window);
    std::vector<uint32_t> v;
    for (int y = 0; y < s->height; y++)
        for (int x = 0; x < s->width; x++)
            v.push_back(PLsurface_pixel(s, x, y));
    return v;
}

}  // namespace

#endif
