// The colour bar on the headless "X" device: the word is registered; the
// bar is painted band by band in the threshold colours across the whole
// range (one colour without thresholds), 16 pixels high without a name;
// the name stands at the right of the bar; with value tick marks a scale
// is drawn under it and the needed size grows; V_Q_LEGSIZE answers the
// frame area's size already after setup; a viewport too small for the bar
// fails setup with a severe report; query 0 warns; updates draw nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "qn_colorbar.h"
#include "qn_datagroup.h"
#include "qn_formatter.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_legendgraph.h"
#include "qn_registry.h"
#include "qn_vardesc.h"

#include "formatter_fixture.h"

namespace {

using namespace fxt;

constexpr uint32_t kPixBlack = 0x000000;

class ColorBarTest : public FormatterTest {
protected:
    // A colour bar over 0..100 in the screen box x1, y1, x2, y2; the
    // variable's thresholds red below the middle and green above, unless
    // plain (then its one colour is green).
    QN_DATAGROUP *bar(double x1, double y1, double x2, double y2, bool plain = false, const char *name = nullptr)
    {
        QN_DATAGROUP *dg = graph(VDcolorbar, 1, 1, 0);
        VDP *vd = VGdgvd(dg, 1);
        if (plain) {
            VPvdclrndx(vd, kGreen);
        } else {
            const VIctt table[] = {{16383, kRed}, {32767, kGreen}};
            VPvdctt(vd, 2, table);
        }
        if (name)
            VPvdvarname(vd, name);
        const double box[4] = {x1, y1, x2, y2};
        VPdgscreenvp(dg, box);
        return dg;
    }
    bool needed(QN_DATAGROUP *dg, double *size) { return VPdgdfquery(dg, V_Q_LEGSIZE, 0, size) == 1; }
    // Pixels of colour c in the row y between x0 and x1.
    int row(int y, int x0, int x1, uint32_t c) const
    {
        int k = 0;
        for (int x = x0; x <= x1; x++)
            k += at(x, y) == c;
        return k;
    }
    // The rows (bottom, top) that hold pixels of colour c, or (-1, -1).
    void rows_of(uint32_t c, int *lo, int *hi) const
    {
        *lo = *hi = -1;
        for (int y = 0; y < H; y++)
            if (row(y, 0, W - 1, c) > 0) {
                if (*lo < 0)
                    *lo = y;
                *hi = y;
            }
    }
};

TEST_F(ColorBarTest, WordIsRegisteredAndFillsTheTable)
{
    void *f = nullptr;
    ASSERT_EQ(VIgetExtGraph("VDcolorbar", &f), 1);
    EXPECT_EQ(f, reinterpret_cast<void *>(VDcolorbar));
    VDformatter t{};
    EXPECT_EQ(VDcolorbarFormatter(&t), &t);
    EXPECT_EQ(t.entry, nullptr);
    EXPECT_EQ(t.update, nullptr);
    EXPECT_EQ(t.reserved, nullptr);
    EXPECT_EQ(t.cleanup, VDcolorbarCleanup);
    EXPECT_EQ(t.query, VDcolorbarQuery);
    EXPECT_EQ(t.setup, VDcolorbarSetup);
    EXPECT_EQ(t.drcontext, VDcolorbarDrContext);
    EXPECT_EQ(t.drdata, VDcolorbarDrData);
    EXPECT_EQ(t.takedata, VDcolorbarTakeData);
    EXPECT_EQ(t.message, VDcolorbarMessage);
    EXPECT_NE(VDcolorbarFormatter(nullptr), nullptr);
}

TEST_F(ColorBarTest, NeededSizeIsTheFrameAreaAfterSetup)
{
    // Without a name the text height is 10, so the bar is trunc(1.5 x 10
    // + 1) = 16 high with a 5-pixel margin above and 1 + 5 below it; the
    // outline takes one more pixel on each side.
    struct Case {
        uint32_t context;
        double width, height;
    } cases[] = {
        {0, 200 - 10, 5 + 16 + 1 + 5},
        {V_CTX_OUTLINE, 200 - 10 - 2, 5 + 16 + 1 + 5},
    };
    for (const Case &c : cases) {
        QN_DATAGROUP *dg = bar(10, 10, 200, 100);
        dg->context |= c.context;
        ASSERT_EQ(VPdgsetup(dg), 1);
        double s[2] = {0, 0};
        ASSERT_TRUE(needed(dg, s)) << "answered before the context is drawn";
        EXPECT_DOUBLE_EQ(s[0], c.width);
        EXPECT_DOUBLE_EQ(s[1], c.height);
        VPdgdfreset(dg);
    }
}

TEST_F(ColorBarTest, BarIsPaintedBandByBandAcrossTheRange)
{
    QN_DATAGROUP *dg = bar(10, 10, 200, 100);
    ASSERT_TRUE(start(dg));
    // The bar: 5 in from the top and left, 16 high, ending 2 before the
    // 10-pixel name box at the right.
    int lo, hi;
    rows_of(kPixRed, &lo, &hi);
    ASSERT_GE(lo, 0);
    EXPECT_LE(hi, 100 - 5);
    EXPECT_GE(lo, 100 - 5 - 16);
    const int y = (lo + hi) / 2;
    const int x1 = 15, x2 = 200 - 2 - 10 - 2;
    const int red = row(y, 0, W - 1, kPixRed), green = row(y, 0, W - 1, kPixGreen);
    EXPECT_GT(red, 0);
    EXPECT_GT(green, 0);
    EXPECT_NEAR(red + green, x2 - x1, 6) << "the whole bar is painted";
    EXPECT_NEAR(red, green, 6) << "the threshold sits in the middle of the range";
    // Red on the left, green on the right.
    EXPECT_EQ(at(x1 + 10, y), kPixRed);
    EXPECT_EQ(at(x2 - 10, y), kPixGreen);
    EXPECT_EQ(row(y, x2 + 3, W - 1, kPixGreen), 0);
    // Nothing below the bar without a scale.
    EXPECT_EQ(row(lo - 3, 0, W - 1, kPixBlack), 0);
}

TEST_F(ColorBarTest, VariableWithoutThresholdsPaintsItsOneColour)
{
    QN_DATAGROUP *dg = bar(10, 10, 200, 100, true);
    ASSERT_TRUE(start(dg));
    int lo, hi;
    rows_of(kPixGreen, &lo, &hi);
    ASSERT_GE(lo, 0);
    EXPECT_LE(hi - lo + 1, 16) << "at most 16 high without a name";
    const int y = (lo + hi) / 2;
    EXPECT_EQ(row(y, 0, W - 1, kPixRed), 0);
    EXPECT_NEAR(row(y, 0, W - 1, kPixGreen), 200 - 2 - 10 - 2 - 15, 6);
}

TEST_F(ColorBarTest, NameStandsAtTheRightOfTheBar)
{
    QN_DATAGROUP *plain = bar(10, 10, 200, 100);
    ASSERT_TRUE(start(plain));
    int lo, hi;
    rows_of(kPixRed, &lo, &hi);
    const int y = (lo + hi) / 2;
    const int greenPlain = row(y, 0, W - 1, kPixGreen);
    VPdgdfreset(plain);
    GRbackcolor(kWhite);
    GRerase();

    QN_DATAGROUP *dg = bar(10, 10, 200, 100, false, "Temperature");
    ASSERT_TRUE(start(dg));
    rows_of(kPixRed, &lo, &hi);
    const int y2 = (lo + hi) / 2;
    // The bar gives way to the name; the name's pixels (frame colour) lie
    // right of the bar's end and inside the viewport.
    int barEnd = 0;
    for (int x = 0; x < W; x++)
        if (at(x, y2) == kPixGreen)
            barEnd = x;
    EXPECT_LT(row(y2, 0, W - 1, kPixGreen), greenPlain - 20);
    int name = 0;
    for (int yy = lo - 4; yy <= hi + 4; yy++)
        name += row(yy, barEnd + 1, 200, kPixBlack);
    EXPECT_GT(name, 10);
    EXPECT_EQ(row(y2, 0, barEnd, kPixBlack), 0) << "no text over the bar";
}

TEST_F(ColorBarTest, ValueScaleUnderTheBar)
{
    QN_DATAGROUP *plain = bar(10, 10, 200, 100);
    ASSERT_EQ(VPdgsetup(plain), 1);
    double s0[2];
    ASSERT_TRUE(needed(plain, s0));

    for (uint32_t ctx : {V_CTX_CONTEXT | V_CTX_VTICS, V_CTX_CONTEXT | V_CTX_VTICS | V_CTX_VTICLABELS}) {
        GRbackcolor(kWhite);
        GRerase();
        QN_DATAGROUP *dg = bar(10, 10, 200, 100);
        dg->context |= ctx;
        ASSERT_TRUE(start(dg)) << std::hex << ctx;
        double s[2];
        ASSERT_TRUE(needed(dg, s));
        EXPECT_EQ(s[0], s0[0]);
        EXPECT_GT(s[1], s0[1]) << "the scale needs room under the bar";
        int lo, hi;
        rows_of(kPixRed, &lo, &hi);
        int ticks = 0;
        for (int y = 10; y < lo; y++)
            ticks += row(y, 0, W - 1, kPixBlack);
        EXPECT_GT(ticks, 0) << "tick marks under the bar";
        VPdgdfreset(dg);
    }
}

TEST_F(ColorBarTest, TooSmallViewportFailsWithASevereReport)
{
    struct Case {
        double x2, y2;
        bool fits;
    } cases[] = {
        {200, 10 + 27, true},     // 5 + 16 + 1 + 5 above the bottom row
        {200, 10 + 26, false},    // one row short of the margin below
        {200, 10 + 18, false},    // not even the bar
        // The bar runs from x1 + 5 to 2 before the 10-wide name box, which
        // ends 2 before x2: at least 10 wide from x2 = x1 + 29 on.
        {10 + 28, 100, false},
        {10 + 29, 100, true},
    };
    for (const Case &c : cases) {
        reports.clear();
        QN_DATAGROUP *dg = bar(10, 10, c.x2, c.y2);
        EXPECT_EQ(VPdgsetup(dg) == 1, c.fits) << c.x2 << " " << c.y2;
        EXPECT_EQ(VGdgdfdata(dg) != nullptr, c.fits);
        EXPECT_EQ(saw("2/15  [VDcolorbar]"), !c.fits) << c.x2 << " " << c.y2;
        VPdgdfreset(dg);
    }
}

TEST_F(ColorBarTest, QueriesAndUpdates)
{
    QN_DATAGROUP *dg = bar(10, 10, 200, 100);
    reports.clear();
    double s[2];
    EXPECT_FALSE(needed(dg, s)) << "no record yet";
    EXPECT_TRUE(reports.empty());
    ASSERT_TRUE(start(dg));
    double box[4];
    EXPECT_EQ(VPdgdfquery(dg, V_Q_DATABOX, 0, box), 0);
    EXPECT_TRUE(saw("1/4 No data viewport for this display formatter.  [VDcolorbar]"));
    for (int32_t flag : {V_Q_SLOTSIZE, V_Q_VALUE, V_Q_HASBARS}) {
        reports.clear();
        EXPECT_EQ(VPdgdfquery(dg, flag, 0, box), 0) << flag;
        EXPECT_TRUE(saw("1/4 Unknown query flag. [VDcolorbar]")) << flag;
    }
    uint8_t clipping = 0;
    EXPECT_EQ(VPdgdfquery(dg, V_Q_CLIPPING, 0, &clipping), 1);
    EXPECT_EQ(clipping, 1);
    EXPECT_EQ(VPdgdfmessage(dg, 7, 0), 1);
    GRbackcolor(kWhite);
    GRerase();
    EXPECT_EQ(VPdgtakedata(dg), 1);
    EXPECT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 1), 1);
    EXPECT_EQ(count(kPixWhite), W * H) << "updates draw nothing";
}

TEST_F(ColorBarTest, OnlyBoundToItsOwnWord)
{
    QN_DATAGROUP *dg = bar(10, 10, 200, 100);
    EXPECT_EQ(VDcolorbarSetup(dg), 1);
    VPdgdfreset(dg);
    // Called directly on a group bound to another formatter, setup refuses.
    VPdgdf(dg, reinterpret_cast<intptr_t>(VDlegend));
    EXPECT_EQ(VDcolorbarSetup(dg), 0);
    EXPECT_EQ(VGdgdfdata(dg), nullptr);
}

}  // namespace
