// The metafile command stream: the two number forms of integers and points,
// the encoded point state carried from point to point, line wrapping of
// long point lists, truncation, and the decoder of the test helper read
// against what the driver writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/metafile_fixture.h"

namespace {

std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b)
        s += static_cast<char>(c);
    return s;
}

class Stream : public ::testing::Test {
protected:
    void SetUp() override { mftest::reset_frontend(); }
    void TearDown() override {
        mf_.close();
        mftest::reset_frontend();
    }
    // Opens a device and returns the length of what open wrote.
    size_t open(const std::string &form, const std::string &description = "") {
        EXPECT_TRUE(mf_.open(form, description));
        return mf_.contents().size();
    }
    // What was written after the first `from` bytes.
    std::string since(size_t from) { return mf_.contents().substr(from); }
    // Forgets the encoded point state, as at the start of a stream.
    void fresh_point_state() {
        for (int32_t &b : DDmf_device->last_bytes)
            b = 0;
    }

    mftest::TempDir dir_;
    mftest::Metafile mf_{dir_};
};

TEST_F(Stream, EncodedIntegers) {
    struct Case {
        int32_t value;
        std::string expected;
    } cases[] = {
        {0, bytes({0x30})},
        {-5, bytes({0x25})},
        {15, bytes({0x3F})},
        {16, bytes({0x41, 0x30})},
        {-16, bytes({0x41, 0x20})},
        {255, bytes({0x4F, 0x3F})},
        {1000, bytes({0x7E, 0x38})},
        {1024, bytes({0x41, 0x40, 0x30})},
        // Four 6-bit groups: the largest magnitude the form carries.
        {(1 << 28) - 1, bytes({0x7F, 0x7F, 0x7F, 0x7F, 0x3F})},
        {-((1 << 28) - 1), bytes({0x7F, 0x7F, 0x7F, 0x7F, 0x2F})},
        // A group inside the value may be 0 once a higher one was written.
        {1 << 22, bytes({0x41, 0x40, 0x40, 0x40, 0x30})},
    };
    size_t start = open("B");
    for (const Case &c : cases) {
        size_t before = start + since(start).size();
        MFaddint(c.value);
        EXPECT_EQ(since(before), c.expected) << c.value;
    }
}

TEST_F(Stream, TextIntegersAndPoints) {
    size_t start = open("A");
    MFaddint(-42);
    MFaddint(0);
    GRpoint p{10.9, -3.7};  // truncated towards zero
    MFaddpoint(&p);
    EXPECT_EQ(since(start), " -42 0 10,-3");
}

TEST_F(Stream, EncodedPointsKeepTheLastBytes) {
    // 1280 x 1024 is beyond ten-bit addressing: Extra bytes are used.
    std::string desc = dir_.file("big.desc");
    mftest::write_file(desc, "1280 1024 8\n");
    size_t start = open("B", desc);
    fresh_point_state();
    GRpoint origin{0, 0};
    MFaddpoint(&origin);
    EXPECT_EQ(since(start), bytes({0x20, 0x60, 0x60, 0x20, 0x40}));
    size_t before = start + 5;
    MFaddpoint(&origin);
    EXPECT_EQ(since(before), bytes({0x40})) << "the same point again costs only Lo-X";

    // x = 129: Hi-X 1 changes, so Lo-Y is sent again before it; Extra
    // carries x's low bits.
    before += 1;
    GRpoint p{129, 0};
    MFaddpoint(&p);
    EXPECT_EQ(since(before), bytes({0x61, 0x60, 0x21, 0x40}));
    before += 4;
    GRpoint q{129, 4};  // Lo-Y alone changes
    MFaddpoint(&q);
    EXPECT_EQ(since(before), bytes({0x61, 0x40}));
}

TEST_F(Stream, TenBitAddressing) {
    size_t start = open("B");  // the default 640 x 480 device
    fresh_point_state();
    GRpoint p{639, 479};
    MFaddpoint(&p);
    EXPECT_EQ(since(start), bytes({0x2E, 0x7F, 0x33, 0x5F}));
}

TEST_F(Stream, ConcatVectorOfTwentyPointsTakesThreeLines) {
    size_t start = open("A");
    std::vector<GRpoint> pts;
    for (int i = 0; i < 20; i++)
        pts.push_back({static_cast<double>(i), static_cast<double>(2 * i)});
    ASSERT_EQ(GRconcat_vector(pts.data(), 20), 1);
    std::string got = since(start);
    EXPECT_EQ(got,
              "V 20 0,0 1,2 2,4 3,6 4,8 5,10 6,12 7,14 8,16\n"
              " 9,18 10,20 11,22 12,24 13,26 14,28 15,30 16,32 17,34\n"
              " 18,36 19,38\n");
}

TEST_F(Stream, LineBreaksFallBetweenEncodedPoints) {
    size_t start = open("B");
    std::vector<GRpoint> pts(10, GRpoint{5, 5});
    ASSERT_EQ(GRf_polygon(pts.data(), 10), 1);
    std::string got = since(start);
    // "P", the count, nine points, a line end, the tenth point, the end.
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got[0], 'P');
    EXPECT_EQ(got.substr(1, 1), bytes({0x3A}));
    size_t firstBreak = got.find('\n');
    ASSERT_NE(firstBreak, std::string::npos);
    // The repeated point (20, 20 in ten-bit units) is its Lo-X alone.
    EXPECT_EQ(got.substr(firstBreak), "\n" + bytes({0x45}) + "\n");
}

TEST_F(Stream, DecoderReadsBothFormsAlike) {
    // Coordinates inside the 640 x 480 device: both forms carry them whole.
    auto draw = [] {
        GRpoint a{3, 4}, b{638.7, 478.2}, c{129, 130};
        GRmove_and_vector(&a, &b);
        GRcircle(&c, 77);
        GRsector(&b, 10, -90, 45);
        std::vector<GRpoint> many;
        for (int i = 0; i < 14; i++)
            many.push_back({i * 40.0, i * 30.0});
        GRconcat_vector(many.data(), 14);
        GRerase();
        GRmove(&c);
        GRtext("x \"quoted\" y");
    };
    mftest::Metafile text(dir_, "t.mf"), encoded(dir_, "b.mf");
    ASSERT_TRUE(text.open("A"));
    draw();
    std::string t = text.close();
    ASSERT_TRUE(encoded.open("B"));
    draw();
    std::string e = encoded.close();

    mftest::Stream st = mftest::decode(t), se = mftest::decode(e, true);
    ASSERT_TRUE(st.ok) << st.error;
    ASSERT_TRUE(se.ok) << se.error;
    EXPECT_EQ(st.form, 'A');
    EXPECT_EQ(se.form, 'B');
    EXPECT_EQ(mftest::describe(st), mftest::describe(se));
    EXPECT_LT(e.size(), t.size());
}

TEST_F(Stream, EncodedCoordinatesKeepTwelveBits) {
    std::string desc = dir_.file("big.desc");
    mftest::write_file(desc, "2048 2048 8\n");
    ASSERT_TRUE(mf_.open("B", desc));
    GRpoint a{-1, 4096 + 7}, b{4095, 0};
    GRmove_and_vector(&a, &b);
    mftest::Stream s = mftest::decode(mf_.close(), false);
    ASSERT_TRUE(s.ok) << s.error;
    const mftest::Command *v = nullptr;
    for (const mftest::Command &c : s.commands)
        if (c.letter == 'v')
            v = &c;
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->points[0], (std::pair<long, long>{4095, 7}));
    EXPECT_EQ(v->points[1], (std::pair<long, long>{4095, 0}));
}

TEST_F(Stream, EncodersNeedADevice) {
    EXPECT_EQ(DDmf_device, nullptr);
    GRpoint p{1, 1};
    EXPECT_EQ(MFaddint(5), 0);
    EXPECT_EQ(MFaddpoint(&p), 0);
    EXPECT_EQ(MFflush(), 0);
}

}  // namespace
