// Helpers for the tests of the graphical object types: error reports
// captured as text, memory streams written and read back in either form,
// and a base fixture that installs the types' rows and seams and checks
// that every test releases what it made. Header-only.
#ifndef QN_TESTS_SHAPES_SHAPES_FIXTURE_H
#define QN_TESTS_SHAPES_SHAPES_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "qn_error.h"
#include "qn_filleffect.h"
#include "qn_line.h"
#include "qn_memory.h"
#include "qn_point.h"
#include "qn_shape.h"
#include "qn_slot.h"
#include "qn_stream.h"
#include "qnkit/shapes/shapes_internal.h"

namespace shtest {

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

// The bytes of a memory stream written by fn in the form of access ('w'
// binary, 'W' text).
inline std::string write_stream(int access, const std::function<void(VOhandle)> &fn,
                                int32_t version = VC_vernum) {
    VOhandle sm = VOsmCreate(access, nullptr, nullptr, 0, nullptr);
    EXPECT_NE(sm, 0u);
    if (!sm)
        return {};
    VOsmSetVersion(sm, version);
    fn(sm);
    void *block = nullptr;
    int32_t size = 0;
    VOsmCloseBuf(sm, &block, &size);
    std::string bytes(static_cast<const char *>(block), (size_t)size);
    VUfree(block);
    return bytes;
}

// Reads the bytes back with fn (the version set on the stream first).
inline void read_stream(const std::string &bytes, const std::function<void(VOhandle)> &fn,
                        int32_t version = VC_vernum) {
    std::string copy = bytes;
    VOhandle sm = VOsmCreate('r', nullptr, copy.data(), (int32_t)copy.size(), nullptr);
    ASSERT_NE(sm, 0u);
    VOsmSetVersion(sm, version);
    fn(sm);
    VOsmClose(sm);
}

// The live counts of the types, to check that a test leaves nothing.
struct Live {
    int32_t pt = VOptStatistic(99);
    int32_t ln = VOlnStatistic(99);
    int32_t fe = VOfeStatistic(99);
    bool operator==(const Live &o) const { return pt == o.pt && ln == o.ln && fe == o.fe; }
};

inline std::ostream &operator<<(std::ostream &o, const Live &l) {
    return o << "points " << l.pt << ", lines " << l.ln << ", fill effects " << l.fe;
}

class ShapesTest : public ::testing::Test {
protected:
    void SetUp() override {
        vo_shapes_install();
        M_svstversion = 0;
        before_ = Live();
    }
    void TearDown() override {
        for (VOhandle h : held_)
            VOobDereference(h);
        held_.clear();
        M_svstversion = 0;
        EXPECT_EQ(Live(), before_) << "objects left alive";
    }
    // A point at (x, y) with its count raised to 1 (released at the end).
    VOhandle held_point(double x, double y) {
        VOhandle p = VOptReference(VOptCreate('w', x, y, 0));
        held_.push_back(p);
        return p;
    }
    Live before_;
    std::vector<VOhandle> held_;
};

}  // namespace shtest

#endif
