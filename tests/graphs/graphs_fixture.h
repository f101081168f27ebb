// Helpers for the tests of the graph records: error reports captured as
// text, a recording device whose colour table holds a few known colours,
// and a base fixture that checks every test releases the groups and
// descriptors it made (and frees any left, so tests stay independent).
#ifndef QN_TESTS_GRAPHS_GRAPHS_FIXTURE_H
#define QN_TESTS_GRAPHS_GRAPHS_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "graphics/recording_driver.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_graphrec.h"
#include "qn_logdev.h"
#include "qn_memory.h"
#include "qn_string.h"
#include "qn_vardesc.h"
#include "qnkit/graphs/graphs_internal.h"

namespace gtest_graphs {

// Error reports seen while a Reports lives: "severity/code message [routine]".
class Reports {
public:
    Reports() {
        current() = this;
        previous_ = VEformfunset(&Reports::format);
    }
    ~Reports() {
        VEformfunset(previous_);
        current() = nullptr;
    }
    bool saw(const std::string &part) const {
        for (const std::string &t : texts)
            if (t.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> texts;

private:
    static Reports *&current() {
        static Reports *r;
        return r;
    }
    static int32_t format(int severity, int code, const char *message, const char *routine) {
        if (Reports *r = current()) {
            char buf[600];
            snprintf(buf, sizeof buf, "%d/%d %s [%s]", severity, code, message ? message : "(null)",
                     routine ? routine : "");
            r->texts.push_back(buf);
        }
        return 0;
    }
    VEformatFunction previous_;
};

inline int32_t rgb(int r, int g, int b) {
    return (int32_t)(0xFF000000u | ((uint32_t)r << 16) | ((uint32_t)g << 8) | (uint32_t)b);
}

inline int list_length(VDP *vd) {
    int n = 0;
    for (; vd; vd = vd->next)
        n++;
    return n;
}

class GraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        rec::reset_frontend();
        VUdevcleanup();
        VG_hooks = VGhooks{};
        groups_ = count_groups();
        unattached_ = list_length(VC_hvdlist);
    }
    void TearDown() override {
        EXPECT_EQ(count_groups(), groups_) << "a test left data groups behind";
        EXPECT_EQ(list_length(VC_hvdlist), unattached_) << "a test left descriptors behind";
        while (count_groups() > groups_)
            VPdgdelete(VC_dglist);
        while (list_length(VC_hvdlist) > unattached_)
            VPvddelete(VC_hvdlist);
        VG_hooks = VGhooks{};
        rec::reset_frontend();
        VUdevcleanup();
    }
    static int count_groups() { return (int)(intptr_t)VGdgget(0); }

    // Opens the recording device as logical device 1 and gives it a table
    // of the colours listed (index i = colours[i]).
    int open_device(const std::vector<int32_t> &colours) {
        table_.count = (int32_t)colours.size();
        for (size_t i = 0; i < colours.size(); i++)
            table_.entry[i] = GRcolor_entry{(uint8_t)(colours[i] & 255), (uint8_t)((colours[i] >> 8) & 255),
                                            (uint8_t)((colours[i] >> 16) & 255), 0};
        int logical = VUopendevice("REC");
        EXPECT_GE(logical, 1);
        rec::settings().table = &table_;
        return logical;
    }
    // Black, then the seven colours of the descriptors' cycle.
    int open_cycle_device() {
        return open_device({rgb(0, 0, 0), rgb(255, 0, 0), rgb(0, 255, 0), rgb(255, 255, 0), rgb(0, 0, 255),
                            rgb(255, 0, 255), rgb(0, 255, 255), rgb(255, 255, 255)});
    }

    GRcolor_table table_{};
    int groups_ = 0;
    int unattached_ = 0;
};

}  // namespace gtest_graphs

#endif
