// The fixture of the layout and legend tests: the graph-record fixture
// with a metafile device open as logical device, 640 x 480, eight colours
// (black, red, green, yellow, blue, magenta, cyan, white) and two fixed
// character sizes (1: 6 x 8, 2: 8 x 12), so every text measure is known;
// the commands written since a mark; report capture; groups placed on the
// device and descriptors made for them. Header-only.
#ifndef QN_TESTS_GRAPHS_LAYOUT_FIXTURE_H
#define QN_TESTS_GRAPHS_LAYOUT_FIXTURE_H

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../graphics/metafile_fixture.h"
#include "graphs_fixture.h"
#include "qn_layout.h"
#include "qn_legend.h"

namespace layouttest {

using mftest::Command;

constexpr int kCw = 6, kCh = 8;      // character size 1
constexpr int kCw2 = 8, kCh2 = 12;   // character size 2
constexpr int kDeviceW = 640, kDeviceH = 480;

class LayoutTest : public gtest_graphs::GraphTest {
protected:
    void SetUp() override {
        GraphTest::SetUp();
        mftest::reset_frontend();
        std::string description = dir_.file("layout.desc");
        mftest::write_file(description, "640 480 8\n8\n0 0 0\n255 0 0\n0 255 0\n255 255 0\n0 0 255\n"
                                        "255 0 255\n0 255 255\n255 255 255\n2\n6 8\n8 12\n");
        path_ = dir_.file("layout.mf");
        logical_ = VUopendevice(("METAFILE:A:" + description + ":O" + path_).c_str());
        ASSERT_GE(logical_, 1);
        GRselect(VUgetdevnum(logical_));
        GRch_size(1, 1);
        reports_ = std::make_unique<gtest_graphs::Reports>();
    }
    void TearDown() override {
        reports_.reset();
        VUclosedevice(logical_);
        mftest::reset_frontend();
        GraphTest::TearDown();
    }

    std::vector<Command> all_commands() {
        GRflush();
        mftest::Stream s = mftest::Reader(mftest::read_file(path_), false).read();
        EXPECT_TRUE(s.ok) << s.error;
        return s.commands;
    }
    void mark() { mark_ = all_commands().size(); }
    std::vector<Command> since_mark() {
        std::vector<Command> all = all_commands();
        size_t from = mark_ < all.size() ? mark_ : all.size();
        return std::vector<Command>(all.begin() + (long)from, all.end());
    }
    static std::vector<Command> only(const std::vector<Command> &cs, char letter) {
        std::vector<Command> out;
        for (const Command &c : cs)
            if (c.letter == letter)
                out.push_back(c);
        return out;
    }
    // The texts drawn since the mark, as "text@x,y".
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const Command &c : only(since_mark(), 't'))
            out.push_back(c.text + "@" + std::to_string(c.points[0].first) + "," +
                          std::to_string(c.points[0].second));
        return out;
    }
    bool saw(const std::string &part) const { return reports_->saw(part); }
    size_t report_count() const { return reports_->texts.size(); }

    // A group on the device whose screen viewport is (x0, y0) .. (x1, y1)
    // in pixels (the right and top edges as the layout pulls them in).
    QN_DATAGROUP *group_at(int x0, int y0, int x1, int y1) {
        QN_DATAGROUP *dg = VPdgcreate();
        dg->device = (uint8_t)logical_;
        // x * 640 + 0.5 truncated gives back x for these fractions.
        float vp[4] = {(float)x0 / kDeviceW, (float)y0 / kDeviceH, (float)(x1 + 1) / kDeviceW,
                       (float)(y1 + 1) / kDeviceH};
        std::memcpy(dg->vp, vp, sizeof vp);
        return dg;
    }
    // A descriptor added to the group with a range and a name.
    VDP *add_var(QN_DATAGROUP *dg, double low = 0, double high = 100, const char *name = nullptr) {
        VDP *vd = VPvdcreate(nullptr, 8);
        VPvd_drange(vd, low, high);
        if (name)
            VPvdvarname(vd, name);
        VPdgvdadd(dg, vd);
        return vd;
    }

    mftest::TempDir dir_;
    std::string path_;
    int logical_ = -1;
    std::unique_ptr<gtest_graphs::Reports> reports_;
    size_t mark_ = 0;
};

// A tick-label function of a fixed extent (width characters, one line)
// whose labels are "L<value>"; its block holds the width.
inline int fixed_label(void *args, double *value, char *out, VItd *) {
    int32_t width = *static_cast<const int32_t *>(args);
    if (!value) {
        struct {
            int32_t width;
            uint16_t lines, perLine;
        } e = {width, 0, 0};
        std::memcpy(out, &e, sizeof e);
    } else {
        std::snprintf(out, 512, "L%g", *value);
    }
    return 1;
}

}  // namespace layouttest

#endif
