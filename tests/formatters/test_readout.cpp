// The digital readout: "Value Format" is taken only with exactly one
// numeric conversion, else setup refuses it; the format label rounds and
// saturates integers to 32 bits (with the warning) and keeps its label
// buffer with each label, so graphs of different widths do not share it;
// the default label gives up precision until the value fits its width;
// "Justify" places the text; a value is redrawn only when it changes; and
// too small a cell refuses the setup.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "formatter_fixture.h"
#include "qn_readout.h"
#include "qn_ticks.h"

namespace {

using namespace fxt;

class ReadoutTest : public FormatterTest {
protected:
    QN_DATAGROUP *readout(int n, double lo, double hi, const char *format = nullptr, const char *justify = nullptr)
    {
        QN_DATAGROUP *dg = graph(VDdigits, n, 1, 0, lo, hi);
        if (format)
            VPdgdfaddarg(dg, "Value Format", format);
        if (justify)
            VPdgdfaddarg(dg, "Justify", justify);
        return dg;
    }
    // Red pixels in the columns x0..x1 of the data box.
    int red_in(QN_DATAGROUP *dg, double from, double to)
    {
        double b[4], s[2];
        box(dg, b, s);
        int k = 0;
        const int x0 = (int)(b[0] + from * (b[2] - b[0])), x1 = (int)(b[0] + to * (b[2] - b[0]));
        for (int x = x0; x < x1; x++)
            k += column(x, (int)b[1], (int)b[3], kPixRed);
        return k;
    }
    // A format label's record and its VIarg block.
    static void *format_block(const char *format, int32_t width)
    {
        VDdigitsFormatArgs rec{};
        rec.width = width;
        rec.lines = 1;
        rec.width2 = (int16_t)width;
        std::strncpy(rec.format, format, sizeof rec.format - 1);
        rec.room = width + 1;
        return VIargcreate(&rec, sizeof rec);
    }
    static std::string label(ticlabfcn fn, void *block, double v)
    {
        char out[VX_TICLABEL_ROOM];
        out[0] = '\0';
        fn(block, &v, out, nullptr);
        return out;
    }
};

TEST_F(ReadoutTest, ValueFormatNeedsExactlyOneNumericConversion)
{
    const struct {
        const char *format;
        bool taken;
    } cases[] = {
        {"%d", true},         {"%5.2f", true},      {"%x", true},          {"%-08.3e units", true},
        {"%%%i%%", true},     {"%G", true},         {"%o", true},          {"%+ld", true},
        {"%s", false},        {"%c", false},        {"%p", false},         {"%n", false},
        {"%d %d", false},     {"%d%s", false},      {"%*d", false},        {"%.*f", false},
        {"no conversion", false}, {"", false},      {"%%", false},         {"%hhd", false},
        {"%q", false},
        // Only the first 31 characters are kept: they must hold the conversion.
        {"a long prefix that runs past the kept part %d", false},
    };
    for (const auto &c : cases) {
        reports.clear();
        QN_DATAGROUP *dg = readout(1, 0, 100, c.format);
        EXPECT_EQ(VPdgsetup(dg), c.taken ? 1 : 0) << '"' << c.format << '"';
        EXPECT_EQ(saw("2/6 Unsupported C Format Specified. [VDdigits]"), !c.taken) << '"' << c.format << '"';
    }
}

TEST_F(ReadoutTest, FormatLabelRoundsAndSaturatesIntegers)
{
    const struct {
        const char *format;
        double value;
        const char *text;
        bool warned;
    } cases[] = {
        {"%d", 3.5, "3", false},         {"%d", 3.6, "4", false},
        {"%d", -2.5, "-3", false},       {"%d", 1e12, "2147483647", true},
        {"%d", -1e12, "-2147483648", true}, {"%u", -5, "0", true},
        {"%x", 5e9, "ffffffff", true},   {"%u", 4294967295.0, "4294967295", false},
        {"%5.2f", 3.14159, " 3.14", false}, {"%d", NAN, "NaN", false},
    };
    for (const auto &c : cases) {
        reports.clear();
        void *block = format_block(c.format, 12);
        EXPECT_EQ(label(VDdigitsFormatLabel, block, c.value), c.text) << c.format << " " << c.value;
        EXPECT_EQ(saw("1/6 C Format specified insufficient for value to be displayed [VDdigits]"), c.warned)
            << c.format << " " << c.value;
        VIargfree(block);
    }
}

TEST_F(ReadoutTest, FormatLabelKeepsItsOwnBufferSize)
{
    // A narrow label asked for its extent must not clip a wide one.
    void *wide = format_block("%d", 10), *narrow = format_block("%d", 3);
    char extent[VX_TICLABEL_ROOM];
    ASSERT_EQ(VDdigitsFormatLabel(narrow, nullptr, extent, nullptr), 1);
    VXlblextent e;
    std::memcpy(&e, extent, sizeof e);
    EXPECT_EQ(e.width, 3);
    EXPECT_EQ(e.lines, 1);
    EXPECT_EQ(e.perLine, 3);
    EXPECT_EQ(label(VDdigitsFormatLabel, wide, 1234567), "1234567");
    EXPECT_FALSE(saw("insufficient"));
    // The narrow one clips to its own width, with the warning.
    EXPECT_EQ(label(VDdigitsFormatLabel, narrow, 1234567), "123");
    EXPECT_TRUE(saw("1/6 C Format specified insufficient for value to be displayed [VDdigits]"));
    VIargfree(wide);
    VIargfree(narrow);
}

TEST_F(ReadoutTest, DefaultLabelLosesPrecisionUntilItFits)
{
    VDdigitsDefaultArgs rec{6, 1, 6, 5, 0};
    void *block = VIargcreate(&rec, sizeof rec);
    EXPECT_EQ(label(VDdigitsDefaultLabel, block, 123456789), "1.23e8");
    const int8_t lowered = static_cast<VDdigitsDefaultArgs *>(block)->precision;
    EXPECT_LT(lowered, 5);
    EXPECT_EQ(label(VDdigitsDefaultLabel, block, 3.14159), "3.14") << "the lowered precision is kept";
    EXPECT_EQ(static_cast<VDdigitsDefaultArgs *>(block)->precision, lowered);
    VIargfree(block);
    // A text that fits keeps its exponent as formatted; one that does not
    // loses the zeros of the exponent, and a '-' stays.
    block = VIargcreate(&rec, sizeof rec);
    EXPECT_EQ(label(VDdigitsDefaultLabel, block, 1e-7), "1e-07");
    EXPECT_EQ(label(VDdigitsDefaultLabel, block, 1.2345e-7), "1.2e-7");
    VIargfree(block);

    VDdigitsDefaultArgs logRec{5, 1, 5, 4, 1};
    block = VIargcreate(&logRec, sizeof logRec);
    for (double v : {0.0, -3.0})
        EXPECT_EQ(label(VDdigitsDefaultLabel, block, v), "NaN") << v;
    EXPECT_EQ(label(VDdigitsDefaultLabel, block, 100), "    2");
    VIargfree(block);
}

TEST_F(ReadoutTest, SaturatedValueFormatIsDrawnWhereJustifyPutsIt)
{
    // "%d" over 0..100 is three characters wide: 1e12 saturates (and is
    // clipped to the width) with the warning, placed by "Justify".
    const struct {
        const char *justify;
        double from, to;        // where the text lies, as parts of the data width
    } cases[] = {{"Left", 0.0, 0.5}, {"right", 0.5, 1.0}, {"RIGHT", 0.5, 1.0}, {nullptr, 0.2, 0.8}};
    for (const auto &c : cases) {
        reports.clear();
        QN_DATAGROUP *dg = readout(1, 0, 100, "%d", c.justify);
        ASSERT_TRUE(start(dg)) << (c.justify ? c.justify : "(none)");
        frame(dg, {1e12});
        const char *name = c.justify ? c.justify : "(none)";
        EXPECT_TRUE(saw("1/6 C Format specified insufficient for value to be displayed [VDdigits]")) << name;
        const int inside = red_in(dg, c.from, c.to), all = red_in(dg, 0, 1);
        EXPECT_GT(all, 0) << name;
        EXPECT_EQ(inside, all) << name << ": the text lies in its part of the cell";
        VPdgdfreset(dg);
        VPdgdelete(dg);
        mine_.pop_back();
        GRselect(physical_);
        GRcolor(kWhite);
        GRpoint p1{0, 0}, p2{W, H};
        GRf_rectangle(&p1, &p2);
    }
}

TEST_F(ReadoutTest, ValueIsRedrawnOnlyWhenItChanges)
{
    QN_DATAGROUP *dg = readout(1, 0, 100);
    ASSERT_TRUE(start(dg));
    frame(dg, {42});
    ASSERT_GT(red_in(dg, 0, 1), 0);
    double b[4], s[2];
    box(dg, b, s);
    GRselect(physical_);
    GRcolor(kWhite);
    GRpoint p1{b[0], b[1]}, p2{b[2], b[3]};
    GRf_rectangle(&p1, &p2);
    frame(dg, {42});
    EXPECT_EQ(red_in(dg, 0, 1), 0) << "the same value is not drawn again";
    frame(dg, {43});
    EXPECT_GT(red_in(dg, 0, 1), 0);
}

TEST_F(ReadoutTest, TimeLabelIsDrawnInsideItsBox)
{
    // Where the time label lies: the pixels that turn black in a frame.
    std::vector<int> xs, ys;
    {
        QN_DATAGROUP *dg = readout(1, 0, 100);
        dg->context |= V_CTX_CONTEXT | V_CTX_TTICS | V_CTX_TTICLABELS;
        ASSERT_TRUE(start(dg));
        std::vector<uint32_t> before;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                before.push_back(at(x, y));
        frame(dg, {42});
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                if (at(x, y) == 0 && before[(size_t)y * W + x] != 0)
                    xs.push_back(x), ys.push_back(y);
    }
    ASSERT_GT(xs.size(), 4u) << "the time label is drawn";
    const int x0 = *std::min_element(xs.begin(), xs.end()), x1 = *std::max_element(xs.begin(), xs.end());
    const int y0 = *std::min_element(ys.begin(), ys.end()), y1 = *std::max_element(ys.begin(), ys.end());
    // Drawn again with a clip area over the label's lower half only: the
    // label's box must meet that area, or the label is culled.
    QN_DATAGROUP *dg = readout(1, 0, 100);
    dg->context |= V_CTX_CONTEXT | V_CTX_TTICS | V_CTX_TTICLABELS;
    GRselect(physical_);
    GRcolor(kWhite);
    GRpoint p1{0, 0}, p2{W, H};
    GRf_rectangle(&p1, &p2);
    ASSERT_TRUE(start(dg));
    values_[0] = 42;
    ASSERT_EQ(VPdgtakedata(dg), 1);
    double area[4] = {(double)x0 - 1, (double)y0 - 1, (double)x1 + 1, std::floor((y0 + y1) / 2.0) - 1};
    ASSERT_EQ(VIshowgraph(dg, 1, area, nullptr, 1), 1);
    int black = 0;
    for (int y = y0; y <= (int)area[3]; y++)
        for (int x = x0; x <= x1; x++)
            black += at(x, y) == 0;
    EXPECT_GT(black, 0) << "the lower half of the label is drawn";
}

TEST_F(ReadoutTest, TooSmallACellRefusesTheSetup)
{
    QN_DATAGROUP *dg = readout(5, 0, 1e6);
    dg->vp[3] = 16.0f / H;    // 6 pixels high for five lines
    EXPECT_EQ(VPdgsetup(dg), 0);
    EXPECT_TRUE(saw("2/15 Graph too small: values not displayed. [VDdigits]"));
    EXPECT_EQ(VGdgdfdata(dg), nullptr);
}

TEST_F(ReadoutTest, UnknownQueryFlagWarnsWithoutATrailingBlank)
{
    QN_DATAGROUP *dg = readout(1, 0, 100);
    ASSERT_TRUE(start(dg));
    EXPECT_EQ(VDdigitsQuery(dg, 18, 0, nullptr), 0);
    EXPECT_TRUE(saw("1/4 Unknown query flag. [VDdigits]"));
    EXPECT_EQ(VDdigitsQuery(dg, V_Q_HORIZ_YLABEL, 0, nullptr), 1);
}

}  // namespace
