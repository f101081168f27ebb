// The fixture of the symbol, frame and colour-threshold tests: a metafile
// device open and selected, with a small colour table (greys chosen so
// that every lighter and darker shade has one nearest colour) and four
// fixed character sizes, and the commands it wrote since a mark, each as
// one line of text ("C 4", "v 10,0 10,41", "R 11,1 19,40"). Header-only.
#ifndef QN_TESTS_GRAPHS_SYMBOLS_FIXTURE_H
#define QN_TESTS_GRAPHS_SYMBOLS_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../graphics/metafile_fixture.h"
#include "qn_graphics.h"

namespace symtest {

// The device's colours, by index.
enum Colour {
    kBlack = 0,
    kRed = 1,
    kGreen = 2,
    kBlue = 3,
    kGrey = 4,       // 128
    kLight = 5,      // 192
    kDark = 6,       // 75
    kWhite = 7,
    kDarkRed = 8,    // 128, 0, 0
    kYellow = 9
};

// 640 x 480; the character sizes 6 x 8, 8 x 12, 12 x 16 and 16 x 24.
inline const char *description() {
    return "640 480 8\n10\n0 0 0\n255 0 0\n0 255 0\n0 0 255\n128 128 128\n192 192 192\n75 75 75\n"
           "255 255 255\n128 0 0\n255 255 0\n4\n6 8\n8 12\n12 16\n16 24\n";
}

inline int32_t rgb(int r, int g, int b) {
    return (int32_t)(0xFF000000u | ((uint32_t)r << 16) | ((uint32_t)g << 8) | (uint32_t)b);
}

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        mftest::reset_frontend();
        std::string desc = dir_.file("symbols.desc");
        mftest::write_file(desc, description());
        mf_ = std::make_unique<mftest::Metafile>(dir_);
        ASSERT_TRUE(mf_->open("A", desc));
        mark();
    }
    void TearDown() override {
        mf_.reset();
        mftest::reset_frontend();
    }

    std::vector<std::string> all_lines() {
        mftest::Stream s = mftest::decode(mf_->contents());
        EXPECT_TRUE(s.ok) << s.error;
        return mftest::describe(s);
    }
    void mark() { mark_ = all_lines().size(); }
    // The commands written since the last mark (then marks again).
    std::vector<std::string> drawn() {
        std::vector<std::string> all = all_lines();
        std::vector<std::string> out(all.begin() + (long)std::min(mark_, all.size()), all.end());
        mark_ = all.size();
        return out;
    }
    // Writes colour c (black by default) with a dot at the origin and
    // marks, so that the next command list starts from a known colour.
    void settle(int c = 0) {
        GRcolor(c);
        const GRpoint p{0, 0};
        GRf_rectangle(&p, &p);
        mark();
    }
    // The current foreground colour (colours reach the stream only with
    // the next primitive).
    static int colour() {
        int c = -1;
        GRg_color(&c);
        return c;
    }

    mftest::TempDir dir_;
    std::unique_ptr<mftest::Metafile> mf_;
    size_t mark_ = 0;
};

using Lines = std::vector<std::string>;

}  // namespace symtest

#endif
