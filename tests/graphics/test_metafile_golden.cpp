// Golden streams: one fixed drawing sequence through the GR wrappers, written
// by the metafile device in the text form and in the encoded form (ten-bit
// addressing on the default device, twelve-bit on a described 1280 x 1024
// indexed device), compared byte for byte with the files in tests/data.
// The stream that was written is kept beside the temporary folder when it
// differs, for review.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/metafile_fixture.h"

namespace {

// Every kind of command once, with the state changes that suppress or
// force commands, long point lists, negative and fractional coordinates,
// text, a scalable font and a masked raster.
void draw_sequence() {
    GRcolor(3);
    GRbackcolor(1);
    GRpoint a{10, 20}, b{100.9, 200.2}, c{300, 50};
    GRmove_and_vector(&a, &b);
    GRvector(&c);
    std::vector<GRpoint> zigzag;
    for (int i = 0; i < 12; i++)
        zigzag.push_back({20.0 + i * 45, (i % 2) ? 300.0 : 260.5});
    GRconcat_vector(zigzag.data(), static_cast<int>(zigzag.size()));
    GRmv_and_line(&a, &c, 2, 3);
    GRpoint d{-5, -1}, e{4100, 5000};
    GRmove_and_vector(&d, &e);
    GRrectangle(&a, &b);
    GRcolor(3);  // unchanged: no command
    GRf_rectangle(&b, &c);
    GRcircle(&c, 25);
    GRf_circle(&a, 5);
    GRpoint tri[3] = {{50, 50}, {150, 60}, {100, 140}};
    GRpolygon(tri, 3);
    GRpoint closed[4] = {{200, 200}, {260, 200}, {230, 250}, {200, 200}};
    GRpolygon(closed, 4);
    GRf_polygon(tri, 3);
    GRsector(&c, 40, 30, 90);
    GRf_sector(&c, 40, -45, 180);
    GRerase();
    GRcolor(12);
    GRmaskplanes(15);
    GRch_size(3, 3);
    GRpoint v0{50, 60}, v1{600, 400};
    GRviewport(&v0, &v1);
    GRpoint t{60, 380};
    GRmove(&t);
    GRtext("Hello, world");
    GRpoint outside{620, 380};
    GRmove(&outside);
    GRtext("clipped");
    DDmf_font_description font{8.0f, 12.0f, 0.0f, 0.0f, 1, 400, 120, "Courier"};
    intptr_t state = 0;
    GRsfontset(0, &state, &font);
    GRsfontset(0, &state, &font);
    GRpoint s{70, 100};
    GRmove(&s);
    GRsftext("Scaled");
    intptr_t raster = 0;
    if (GRrascreate(3, 2, &raster)) {
        const int values[6] = {1, 2, 3, 4, 5, 6};
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 3; x++) {
                GRpoint p{static_cast<double>(x), static_cast<double>(y)};
                GRrasspix(raster, &p, values[y * 3 + x] * 0x10203);
            }
        uint8_t mask[6] = {1, 1, 0, 1, 1, 1};
        GRrassmask(raster, mask);
        GRpoint at{400, 300};
        GRrasdraw(raster, &at);
        double part[4] = {1, 0, 2, 0};
        GRrasdrawpart(raster, &at, part);
        GRrasfree(raster);
    }
    GRviewport(nullptr, nullptr);
    GRcolor(-1);
}

struct Golden {
    const char *file;
    const char *form;
    const char *description;  // in tests/data, or ""
    bool tenBit;
};

void PrintTo(const Golden &g, std::ostream *os) { *os << g.file; }

class MetafileGolden : public ::testing::TestWithParam<Golden> {
protected:
    void SetUp() override { mftest::reset_frontend(); }
    void TearDown() override { mftest::reset_frontend(); }
};

TEST_P(MetafileGolden, StreamMatchesByteForByte) {
    const Golden &g = GetParam();
    mftest::TempDir dir;
    mftest::Metafile mf(dir);
    std::string desc = *g.description ? std::string(QN_TEST_DATA_DIR) + "/" + g.description : "";
    ASSERT_TRUE(mf.open(g.form, desc));
    draw_sequence();
    std::string got = mf.close();
    std::string expected = mftest::read_file(std::string(QN_TEST_DATA_DIR) + "/" + g.file);
    if (got != expected) {
        std::string keep = ::testing::TempDir() + g.file;
        mftest::write_file(keep, got);
        ADD_FAILURE() << "stream differs from " << g.file << "; written: " << keep;
    }
    mftest::Stream s = mftest::decode(got, g.tenBit);
    EXPECT_TRUE(s.ok) << s.error;
}

INSTANTIATE_TEST_SUITE_P(Forms, MetafileGolden,
                         ::testing::Values(Golden{"metafile_sequence.txt", "A", "", true},
                                           Golden{"metafile_sequence_b.txt", "B", "", true},
                                           Golden{"metafile_sequence_b12.txt", "B", "metafile_screen.desc", false}),
                         [](const ::testing::TestParamInfo<Golden> &info) {
                             std::string n = info.param.file;
                             n = n.substr(0, n.find('.'));
                             for (char &ch : n)
                                 if (ch == '_')
                                     ch = 'X';
                             return n;
                         });

// Compares two decoded streams command by command, except the one segment
// that leaves the device: the encoded form keeps only twelve bits of it.
void expect_same_drawing(const mftest::Stream &text, const mftest::Stream &encoded) {
    ASSERT_TRUE(text.ok) << text.error;
    ASSERT_TRUE(encoded.ok) << encoded.error;
    std::vector<std::string> a = mftest::describe(text), b = mftest::describe(encoded);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); i++) {
        if (a[i].rfind("v -5,-1", 0) == 0)
            continue;
        EXPECT_EQ(a[i], b[i]) << i;
    }
}

// The text and the encoded golden streams describe the same drawing.
TEST(MetafileGoldenFiles, TextAndEncodedFormsAgree) {
    std::string text = mftest::read_file(std::string(QN_TEST_DATA_DIR) + "/metafile_sequence.txt");
    std::string encoded = mftest::read_file(std::string(QN_TEST_DATA_DIR) + "/metafile_sequence_b.txt");
    expect_same_drawing(mftest::decode(text), mftest::decode(encoded, true));
}

// The twelve-bit golden stream (Extra bytes in use) decodes to what the
// text form writes on the same described device.
TEST(MetafileGoldenFiles, TwelveBitStreamAgreesWithTheTextForm) {
    mftest::reset_frontend();
    mftest::TempDir dir;
    mftest::Metafile mf(dir);
    ASSERT_TRUE(mf.open("A", std::string(QN_TEST_DATA_DIR) + "/metafile_screen.desc"));
    draw_sequence();
    std::string text = mf.close();
    mftest::reset_frontend();
    std::string encoded = mftest::read_file(std::string(QN_TEST_DATA_DIR) + "/metafile_sequence_b12.txt");
    mftest::Stream st = mftest::decode(text), se = mftest::decode(encoded, false);
    EXPECT_EQ(st.model, 'I');
    expect_same_drawing(st, se);
}

}  // namespace
