// Fixtures of the window driver's tests: a headless "X" device opened
// through the graphics layer, with helpers to read the pixels of its window
// in screen coordinates, and a capture of the error reporter's display.
#ifndef QN_TESTS_DRIVER_FIXTURE_H
#define QN_TESTS_DRIVER_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "qn_error.h"
#include "qn_graphics.h"
#include "qn_grlocator.h"
#include "qnkit/drivers/windows/driver_internal.h"

// Everything the error reporter displays while it lives.
class Messages {
public:
    Messages() { previous_ = VEdspfunset(keep); text().clear(); }
    ~Messages() { VEdspfunset(previous_); }
    static std::string &text() {
        static std::string t;
        return t;
    }

private:
    static int32_t keep(const char *s) {
        text() += s;
        return 0;
    }
    VEdisplayFunction previous_;
};

// Default colour table indexes of pure colours (128 colours).
constexpr int kBlack = 0, kBlue = 2, kRed = 7, kGreen = 12, kWhite = 127;

class OnWindow : public ::testing::Test {
protected:
    // The device name; a subclass may ask for other options.
    virtual const char *device_name() const { return "X:=64x48+0+0"; }

    void SetUp() override {
        PLdisplay_set_headless(1);
        ASSERT_EQ(GRopen(device_name(), &n_), 1);
        ASSERT_EQ(GRselect(n_), 1);
        dev_ = DDw_device_array[n_];
        ASSERT_NE(dev_, nullptr);
        clear(kWhite);
    }
    void TearDown() override {
        if (n_ >= 0)
            GRclose(n_);
    }
    // Fills the whole window with a colour.
    void clear(int index) {
        GRbackcolor(index);
        GRerase();
        GRflush();
    }
    // The window's pixel (0x00RRGGBB) at a screen point (y up).
    uint32_t at(int x, int y) const {
        PLsurface *s = PLwindow_surface(dev_->window);
        return PLsurface_pixel(s, x, static_cast<int>(dev_->dheight) - y);
    }
    int count(uint32_t v) const {
        PLsurface *s = PLwindow_surface(dev_->window);
        int k = 0;
        for (int y = 0; y < s->height; y++)
            for (int x = 0; x < s->width; x++)
                k += PLsurface_pixel(s, x, y) == v;
        return k;
    }
    int n_ = -1;
    DDw_device *dev_ = nullptr;
};

constexpr uint32_t kPixWhite = 0xFFFFFF, kPixRed = 0xFF0000, kPixGreen = 0x00FF00, kPixBlue = 0x0000FF,
                   kPixBlack = 0x000000;

#endif
