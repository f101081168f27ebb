// The shared fixture of the formatter tests: a headless "X" window of
// W x H pixels as the current device, error reports collected, groups
// made of n variables over a range, set up, fed and drawn the way the
// graph object does it, and the window's pixels read back.
#ifndef QN_TESTS_FORMATTER_FIXTURE_H
#define QN_TESTS_FORMATTER_FIXTURE_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pl_window.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_formatter.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_histbuf.h"
#include "qn_init.h"
#include "qn_logdev.h"
#include "qn_registry.h"
#include "qn_vardesc.h"
#include "qnkit/drivers/windows/driver_internal.h"

namespace fxt {

inline constexpr int kBlack = 0, kRed = 7, kGreen = 12, kWhite = 127;
inline constexpr uint32_t kPixRed = 0xFF0000, kPixGreen = 0x00FF00, kPixWhite = 0xFFFFFF;
inline constexpr int W = 220, H = 120;

// Error reports seen while a test runs: "severity/code message [routine]".
inline std::vector<std::string> reports;
inline int32_t keep_report(int severity, int code, const char *message, const char *routine)
{
    char buf[600];
    snprintf(buf, sizeof buf, "%d/%d %s [%s]", severity, code, message ? message : "(null)", routine ? routine : "");
    reports.push_back(buf);
    return 0;
}
inline bool saw(const std::string &part)
{
    for (const std::string &r : reports)
        if (r.find(part) != std::string::npos)
            return true;
    return false;
}

class FormatterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reports.clear();
        previous_ = VEformfunset(keep_report);
        runtype_ = M_runtype;
        M_runtype = 3;
        PLdisplay_set_headless(1);
        logical_ = VUopendevice(("X:=" + std::to_string(W) + "x" + std::to_string(H) + "+0+0").c_str());
        ASSERT_GE(logical_, 1);
        physical_ = VUgetdevnum(logical_);
        GRselect(physical_);
        dev_ = DDw_device_array[physical_];
        ASSERT_NE(dev_, nullptr);
        groups_ = (int)(intptr_t)VGdgget(0);
    }
    void TearDown() override
    {
        for (QN_DATAGROUP *dg : mine_)
            VPdgdelete(dg);
        EXPECT_EQ((int)(intptr_t)VGdgget(0), groups_) << "groups left behind (an expanded copy not freed?)";
        VUclosedevice(logical_);
        M_runtype = runtype_;
        VEformfunset(previous_);
    }

    // A group of type word inside the window, 10 pixels in on each side: opaque, nothing else of
    // the context, a white background, n variables of range lo..hi drawn
    // in red, green, ... and the given slots and scroll amount.
    QN_DATAGROUP *graph(VDbuilder word, int n, int slots, int scroll, double lo = 0, double hi = 100)
    {
        QN_DATAGROUP *dg = VPdgcreate();
        mine_.push_back(dg);
        dg->device = (uint8_t)logical_;
        float vp[4] = {10.0f / W, 10.0f / H, (W - 10.0f) / W, (H - 10.0f) / H};
        std::memcpy(dg->vp, vp, sizeof vp);
        dg->context = V_CTX_OPAQUE;
        VPdgbkclrndx(dg, kWhite);
        VPdgdatabkclrndx(dg, kWhite);
        VPdgfrclrndx(dg, kBlack);
        VPdgslots(dg, slots);
        VPdgscroll_amount(dg, scroll);
        values_.assign(10, 0.0);
        static const int colours[] = {kRed, kGreen, 2, 3, 4, 5, 6, 8, 9, 10};
        for (int i = 0; i < n; i++) {
            VDP *vd = VPvdcreate(&values_[i], 8);
            VPvddim(vd, 1, 1, 1);
            VPvd_drange(vd, lo, hi);
            VPvdclrndx(vd, colours[i]);
            VPdgvdadd(dg, vd);
        }
        VPdgdf(dg, reinterpret_cast<intptr_t>(word));
        return dg;
    }
    // Sets up and draws the context, the way the graph object's first
    // evaluation does.
    bool start(QN_DATAGROUP *dg) { return VIshowgraph(dg, 0, nullptr, nullptr, 1) == 1 && VGdgdfdata(dg); }
    // One frame: the variables take these values, the graph takes them
    // and draws the new iteration.
    void frame(QN_DATAGROUP *dg, std::vector<double> v)
    {
        for (size_t i = 0; i < v.size(); i++)
            values_[i] = v[i];
        ASSERT_EQ(VPdgtakedata(dg), 1);
        ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 1), 1);
    }
    void box(QN_DATAGROUP *dg, double *b, double *s)
    {
        ASSERT_EQ(VPdgdfquery(dg, V_Q_DATABOX, 0, b), 1);
        ASSERT_EQ(VPdgdfquery(dg, V_Q_SLOTSIZE, 0, s), 1);
    }
    uint32_t at(int x, int y) const
    {
        PLsurface *s = PLwindow_surface(dev_->window);
        return PLsurface_pixel(s, x, (int)dev_->dheight - y);
    }
    // Pixels of colour c in the column x from y1 up to y2.
    int column(int x, int y1, int y2, uint32_t c) const
    {
        int k = 0;
        for (int y = y1; y <= y2; y++)
            k += at(x, y) == c;
        return k;
    }
    // Pixels of colour c in the whole window.
    int count(uint32_t c) const
    {
        PLsurface *s = PLwindow_surface(dev_->window);
        int k = 0;
        for (int y = 0; y < s->height; y++)
            for (int x = 0; x < s->width; x++)
                k += PLsurface_pixel(s, x, y) == c;
        return k;
    }
    int logical_ = -1, physical_ = -1, groups_ = 0, runtype_ = 0;
    DDw_device *dev_ = nullptr;
    std::vector<double> values_;
    std::vector<QN_DATAGROUP *> mine_;
    VEformatFunction previous_ = nullptr;
};

}  // namespace fxt

#endif
