// Shared by the tests of the location object, polling and selection: a
// fixture that opens screens on a metafile device (polled as a locator) or
// on a headless "X" device (window events, fed by posting platform
// messages to its window), makes viewports, drawings and rectangles, and
// releases everything at the end. Header-only.
#ifndef QN_TESTS_RUNTIME_LOCATION_FIXTURE_H
#define QN_TESTS_RUNTIME_LOCATION_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/metafile_fixture.h"
#include "qn_ddw.h"
#include "qn_drawing.h"
#include "qn_grlocator.h"
#include "qn_location.h"
#include "qn_point.h"
#include "qn_rectangle.h"
#include "qn_screen.h"
#include "qn_transform.h"
#include "qn_viewport.h"
#include "qnkit/drivers/windows/driver_internal.h"
#include "qnkit/runtime/runtime_internal.h"
#include "shapes/shapes_fixture.h"

namespace lptest {

using shtest::Reports;

class LocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mftest::reset_frontend();
        vo_shapes_install();
        vo_lo_install();
        live_ = VOloStatistic(99);
    }
    void TearDown() override
    {
        for (VOhandle vp : vps_)
            if (VOvpValid(vp))
                VOobDestroy(vp);
        for (VOhandle dr : drs_)
            if (VOdrValid(dr))
                VOdrDereference(dr);
        for (VOhandle sc : screens_)
            if (VOscValid(sc))
                VOscDestroy(sc);
        for (VOhandle lo : los_)
            VOloDestroy(lo);
        mftest::reset_frontend();
        PLdisplay_set_headless(0);
        EXPECT_EQ(VOloStatistic(99), live_) << "location objects left alive";
    }

    // A screen on a metafile device of its own (640 x 480), made current.
    VOhandle metafile_screen(const char *device = "METAFILE")
    {
        std::string name = std::string(device) + ":A::O" + dir_.file(std::string(device) + ".mf");
        VOhandle sc = VOscOpen(name.c_str());
        if (sc)
            screens_.push_back(sc);
        return sc;
    }
    // A screen on a headless window of the given size, made current.
    VOhandle window_screen(const char *device = "X:=200x100+0+0")
    {
        PLdisplay_set_headless(1);
        GXset_devtype_maker("X", DDw_make_table);  // and links the driver in
        VOhandle sc = VOscOpen(device);
        if (sc) {
            screens_.push_back(sc);
            drain();
        }
        return sc;
    }
    // The device number of a screen.
    static int devnum(VOhandle sc)
    {
        VOhandle previous = VOscSelect(sc);
        int n = -1;
        GRcurrent_dev(&n);
        if (previous)
            VOscSelect(previous);
        return n;
    }
    // Posts a platform message to the window of the screen's device.
    static void post(VOhandle sc, uint32_t msg, uintptr_t wp, intptr_t lp)
    {
        int n = devnum(sc);
        ASSERT_GE(n, 0);
        PLpost_message(DDw_device_array[n]->window, msg, wp, lp);
    }
    // A left button press at window coordinates (x, y down from the top).
    static void press(VOhandle sc, int x, int y)
    {
        post(sc, PL_WM_LBUTTONDOWN, PL_MK_LBUTTON, x | (y << 16));
    }
    // Drops every event queued on the current device.
    static void drain()
    {
        GRwindow_event e;
        for (int i = 0; i < 100; i++) {
            GXwe_clear(&e);
            GRwe_poll(2, 2, &e);
            if (e.type == V_NO_EVENT)
                break;
        }
    }
    // A viewport of the screen over the NDC box, showing the drawing (if
    // any) at scale 1; destroyed at the end.
    VOhandle viewport(VOhandle sc, float x0, float y0, float x1, float y1, VOhandle dr = 0)
    {
        VUfloat_pt ll = {x0, y0}, ur = {x1, y1};
        VOhandle vp = VOvpCreateFromScreen(sc, &ll, &ur, 0);
        if (!vp)
            return 0;
        VOvpReference(vp);
        vps_.push_back(vp);
        if (dr)
            VOdrAddVp(dr, vp, VOxfStCreate(1.0, 0, 0));
        return vp;
    }
    VOhandle drawing()
    {
        VOhandle dr = VOdrReference(VOdrCreate());
        drs_.push_back(dr);
        return dr;
    }
    // A filled rectangle between two corners in drawing coordinates, added
    // on top of the drawing (with a name when given).
    static VOhandle rect(VOhandle dr, double x0, double y0, double x1, double y1,
                         const char *name = nullptr)
    {
        VOattr attr;
        VOuAtInit(&attr);
        attr.fillStatus = 'f';
        VOhandle re = VOreCreate(VOptCreate('w', x0, y0, 0), VOptCreate('w', x1, y1, 0), &attr);
        if (name)
            VOdrObAddNamed(dr, re, name);
        else
            VOdrObAdd(dr, re);
        return re;
    }
    // A location object released at the end.
    VOhandle location()
    {
        VOhandle lo = VOloReference(VOloCreate());
        los_.push_back(lo);
        return lo;
    }

    mftest::TempDir dir_;
    std::vector<VOhandle> screens_, vps_, drs_, los_;
    int32_t live_ = 0;
};

// A window event of a type at a point, the other fields cleared.
inline GRwindow_event event_of(uint32_t type, double x, double y, int32_t device = 0)
{
    GRwindow_event e;
    GXwe_clear(&e);
    e.type = type;
    e.x = x;
    e.y = y;
    e.device = device;
    return e;
}

}  // namespace lptest

#endif
