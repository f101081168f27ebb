// Shared by the run-loop scenario tests (tests/runtime) and the demo tests:
// a fixture that installs what views with dynamics and rules need, opens a
// metafile or headless "X" screen, runs the loop's steps on views in files,
// presses on named objects through a location of the test's own, and reads
// the window's pixels through the window driver. Header-only.
#ifndef QN_TESTS_DEMO_PROTO_DRIVER_H
#define QN_TESTS_DEMO_PROTO_DRIVER_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qn_config.h"
#include "qn_drawport.h"
#include "qn_environ.h"
#include "qn_fdseval.h"
#include "qn_dsapi.h"
#include "qn_memory.h"
#include "qn_poll.h"
#include "qn_proto.h"
#include "qn_tscreen.h"
#include "qn_viewapi.h"
#include "qnkit/data/data_internal.h"
#include "qnkit/runtime/proto_internal.h"
#include "qnkit/runtime/rule_internal.h"
#include "runtime/location_fixture.h"

namespace pdtest {

// An object of the view a drawn drawport of the screen shows.
struct Shown {
    DRAWPORT *dp = nullptr;
    VOhandle ob = 0;
};

class DriverTest : public lptest::LocTest {
protected:
    void SetUp() override
    {
        LocTest::SetUp();
        vo_ru_install();
        vo_vd_install();
        vo_tt_install();
        vo_dy_install();
        vo_dyeval_install();
        vo_dp_install();
        vo_er_install();
        // links the expression language's set into the test program, so
        // the registry finds it for the views' sources
        ASSERT_NE(FDSeval(), nullptr);
    }
    void TearDown() override
    {
        if (env_)
            TprotoCleanup(env_);
        env_ = nullptr;
        for (auto it = keys_.rbegin(); it != keys_.rend(); ++it) {
            if (VUconfigOut[it->index])
                VUfree(VUconfigOut[it->index]);
            VUconfigOut[it->index] = it->value;
            if (it->env.empty())
                unsetenv(VUconfigSpec[it->index].name);
            else
                setenv(VUconfigSpec[it->index].name, it->env.c_str() + 1, 1);
        }
        keys_.clear();
        LocTest::TearDown();
    }
    // Sets a configuration key for the rest of the test, as start-up
    // would read it from the environment (null: unset).
    void key(const char *name, const char *value)
    {
        VUconfigDataInit();
        int k = -1;
        for (int i = 0; i < VU_CONFIG_KEYS; i++)
            if (VUconfigSpec[i].name && std::strcmp(VUconfigSpec[i].name, name) == 0)
                k = i;
        ASSERT_GE(k, 0) << name;
        const char *env = std::getenv(name);
        keys_.push_back({k, VUconfigOut[k], env ? std::string("=") + env : ""});
        VUconfigOut[k] = nullptr;
        if (value) {
            setenv(name, value, 1);
            VUconfigGet("0", 1, &VUconfigSpec[k], &VUconfigOut[k]);
        } else {
            unsetenv(name);
        }
    }

    // The loop on the screen from the view file; held until the end.
    PROTO_ENV *start(VOhandle screen, const std::string &file)
    {
        screen_ = screen;
        env_ = TprotoInit(screen, file.c_str(), nullptr);
        return env_;
    }
    // The loop's current view, or null.
    VIEW *current() const
    {
        ProtoView *pv = env_ ? proto_current(env_) : nullptr;
        return pv ? pv->view : nullptr;
    }
    // The named object of the current view (0 when it has none).
    VOhandle named(const char *name) const
    {
        VIEW *v = current();
        return v ? VOdrGetNamedObject(TviGetDrawing(v), name) : 0;
    }
    // The named object in the drawn drawport of the screen that shows it.
    Shown shown(const char *name) const
    {
        struct Find {
            VOhandle screen;
            const char *name;
            Shown found;
        } f = {screen_, name, {}};
        TdpForEachDrawport(
            [](DRAWPORT *dp, void *data) -> int32_t {
                Find *f = static_cast<Find *>(data);
                if (TdpGetScreen(dp) != f->screen || !TdpIsDrawn(dp))
                    return 0;
                VOhandle ob = VOdrGetNamedObject(TviGetDrawing(TdpGetView(dp)), f->name);
                if (!ob)
                    return 0;
                f->found = {dp, ob};
                return 1;
            },
            &f);
        return f.found;
    }
    // The screen point at the centre of an object shown through dp.
    static std::vector<double> centre(DRAWPORT *dp, VOhandle ob)
    {
        double box[4] = {0, 0, 0, 0};
        VOobXfBox(ob, TdpGetXform(dp, 3), box);
        return {(box[0] + box[2]) / 2, (box[1] + box[3]) / 2};
    }
    // Presses a key (1..3 buttons, others keys) at a screen point through
    // a location of the test's own; the loop's answer.
    int32_t press_at(const std::vector<double> &point, int32_t key = 1, DRAWPORT *dp = nullptr)
    {
        VOhandle lo = location();
        EXPECT_EQ(TloSetup(lo, key, point.data(), screen_, dp), 1);
        return TprotoHandleInput(env_, lo);
    }
    // Presses button 1 on the named object of the shown view.
    int32_t press_on(const char *name)
    {
        Shown s = shown(name);
        EXPECT_NE(s.ob, 0u) << "no shown object named " << name;
        if (!s.ob)
            return 0;
        return press_at(centre(s.dp, s.ob), 1, s.dp);
    }
    // n passes of the loop without input.
    void passes(int n)
    {
        for (int i = 0; i < n; i++)
            TprotoUpdate(env_);
    }

    // The window's pixels (0x00RRGGBB, rows from the top) as the driver
    // holds them, after a flush.
    std::vector<uint32_t> pixels() const
    {
        GRflush();
        int n = devnum(screen_);
        std::vector<uint32_t> out;
        if (n < 0 || !DDw_device_array[n])
            return out;
        PLsurface *s = PLwindow_surface(DDw_device_array[n]->window);
        for (int y = 0; y < s->height; y++)
            for (int x = 0; x < s->width; x++)
                out.push_back(PLsurface_pixel(s, x, y));
        return out;
    }
    // The pixel at a screen point (y up).
    uint32_t pixel(double x, double y) const
    {
        GRflush();
        int n = devnum(screen_);
        PLsurface *s = PLwindow_surface(DDw_device_array[n]->window);
        return PLsurface_pixel(s, (int)x, (int)DDw_device_array[n]->dheight - (int)y);
    }
    static int differing(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b)
    {
        if (a.size() != b.size())
            return -1;
        int k = 0;
        for (size_t i = 0; i < a.size(); i++)
            k += a[i] != b[i];
        return k;
    }

    struct SavedKey {
        int index;
        void *value;
        std::string env;  // "=" and the old value, empty when unset
    };
    VOhandle screen_ = 0;
    PROTO_ENV *env_ = nullptr;
    std::vector<SavedKey> keys_;
};

}  // namespace pdtest

#endif
