// The legend graph on the headless "X" device: the word is registered;
// V_Q_LEGSIZE answers the size the box legend of the variables needs
// (more variables, taller; the guard's 20 at most); the legend is drawn
// centred in the area, or across its top with orientation 0; an area
// narrower or lower than the legend makes setup fail without a report;
// and updates draw nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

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

class LegendGraphTest : public FormatterTest {
protected:
    // A legend graph of n named variables (any number; their values are
    // never read) with the screen viewport x1, y1, x2, y2 in pixels.
    QN_DATAGROUP *legend(int n, double x1, double y1, double x2, double y2, int orientation = 1, bool named = true)
    {
        QN_DATAGROUP *dg = graph(VDlegend, 0, 1, 0);
        cells_.assign(32, 0.0);
        for (int i = 0; i < n; i++) {
            VDP *vd = VPvdcreate(&cells_[i], 8);
            VPvd_drange(vd, 0, 100);
            const VIctt table[] = {{16383, kRed}, {32767, kGreen}};
            VPvdctt(vd, 2, table);
            if (named)
                VPvdvarname(vd, ("v" + std::to_string(i + 1)).c_str());
            VPdgvdadd(dg, vd);
        }
        place(dg, x1, y1, x2, y2);
        VPdglegend_orientation(dg, orientation);
        return dg;
    }
    // Places the group so that its screen viewport is the given box.
    static void place(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2)
    {
        const double box[4] = {x1, y1, x2, y2};
        VPdgscreenvp(dg, box);
    }
    bool size_of(QN_DATAGROUP *dg, double *size) { return VPdgdfquery(dg, V_Q_LEGSIZE, 0, size) == 1; }
    // The bounding box (x1, y1, x2, y2, y upward) of the pixels of colour c.
    bool bounds_of(uint32_t c, int *b) const
    {
        b[0] = W, b[1] = H, b[2] = -1, b[3] = -1;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                if (at(x, y) == c) {
                    b[0] = std::min(b[0], x), b[1] = std::min(b[1], y);
                    b[2] = std::max(b[2], x), b[3] = std::max(b[3], y);
                }
        return b[2] >= 0;
    }
    std::vector<double> cells_;
};

TEST_F(LegendGraphTest, WordIsRegisteredAndFillsTheTable)
{
    void *f = nullptr;
    ASSERT_EQ(VIgetExtGraph("VDlegend", &f), 1);
    EXPECT_EQ(f, reinterpret_cast<void *>(VDlegend));
    VDformatter t{};
    EXPECT_EQ(VDlegendFormatter(&t), &t);
    EXPECT_EQ(t.entry, nullptr);
    EXPECT_EQ(t.update, nullptr);
    EXPECT_EQ(t.reserved, nullptr);
    EXPECT_EQ(t.setup, VDlegendSetup);
    EXPECT_EQ(t.cleanup, VDlegendCleanup);
    EXPECT_EQ(t.query, VDlegendQuery);
    EXPECT_EQ(t.drcontext, VDlegendDrContext);
    EXPECT_EQ(t.drdata, VDlegendDrData);
    EXPECT_EQ(t.takedata, VDlegendTakeData);
    EXPECT_EQ(t.message, VDlegendMessage);
    EXPECT_NE(VDlegendFormatter(nullptr), nullptr);
}

TEST_F(LegendGraphTest, LegendSizeGrowsWithTheVariables)
{
    double sizes[4][2] = {};
    const int counts[] = {1, 2, 3, 4};
    for (int i = 0; i < 4; i++) {
        QN_DATAGROUP *dg = legend(counts[i], 0, 0, W - 1, H - 1);
        // Setup alone sizes the legend; the answer comes before any drawing.
        ASSERT_EQ(VPdgsetup(dg), 1) << counts[i];
        ASSERT_TRUE(size_of(dg, sizes[i])) << counts[i];
        EXPECT_GT(sizes[i][0], 0);
        if (i > 0)
            EXPECT_GT(sizes[i][1], sizes[i - 1][1]) << counts[i] << " variables are taller";
    }
}

TEST_F(LegendGraphTest, MoreThanTwentyVariablesAreCutByTheGuard)
{
    // Orientation 0 puts the entries in rows across the area, so twenty
    // unnamed ones fit the window.
    QN_DATAGROUP *twenty = legend(20, 0, 0, W - 1, H - 1, 0, false);
    ASSERT_EQ(VPdgsetup(twenty), 1);
    double s20[2];
    ASSERT_TRUE(size_of(twenty, s20));
    QN_DATAGROUP *more = legend(25, 0, 0, W - 1, H - 1, 0, false);
    EXPECT_EQ(more->varCount, 25);
    ASSERT_EQ(VPdgsetup(more), 1);
    double s25[2];
    ASSERT_TRUE(size_of(more, s25));
    EXPECT_DOUBLE_EQ(s25[0], s20[0]);
    EXPECT_DOUBLE_EQ(s25[1], s20[1]);
    EXPECT_EQ(more->varCount, 25) << "the group keeps its variables";
}

TEST_F(LegendGraphTest, AreaOnePixelTooSmallFailsSilently)
{
    QN_DATAGROUP *probe = legend(3, 0, 0, W - 1, H - 1);
    ASSERT_EQ(VPdgsetup(probe), 1);
    double s[2];
    ASSERT_TRUE(size_of(probe, s));
    const double w = std::ceil(s[0]), h = std::ceil(s[1]);
    ASSERT_LT(w, W - 20);
    ASSERT_LT(h, H - 20);
    struct Case {
        double width, height;
        bool fits;
    } cases[] = {{w, h, true}, {w - 1, h, false}, {w, h - 1, false}, {w + 10, h + 10, true}};
    for (const Case &c : cases) {
        QN_DATAGROUP *dg = legend(3, 10, 10, 10 + c.width - 1, 10 + c.height - 1);
        reports.clear();
        GRbackcolor(kWhite);
        GRerase();
        EXPECT_EQ(start(dg), c.fits) << c.width << " x " << c.height;
        EXPECT_EQ(VGdgdfdata(dg) != nullptr, c.fits);
        EXPECT_TRUE(reports.empty()) << reports.front();
        EXPECT_EQ(count(kPixWhite) == W * H, !c.fits) << "a graph that does not fit shows nothing";
        VPdgdfreset(dg);
    }
}

TEST_F(LegendGraphTest, LegendIsCentredOrAcrossTheTop)
{
    struct Case {
        int orientation;
    } cases[] = {{1}, {0}};
    for (const Case &c : cases) {
        GRbackcolor(kWhite);
        GRerase();
        const double x1 = 20, y1 = 15, x2 = W - 20, y2 = H - 15;
        QN_DATAGROUP *dg = legend(2, x1, y1, x2, y2, c.orientation);
        ASSERT_TRUE(start(dg));
        double s[2];
        ASSERT_TRUE(size_of(dg, s));
        int red[4], green[4];
        ASSERT_TRUE(bounds_of(kPixRed, red)) << "samples show the threshold colours";
        ASSERT_TRUE(bounds_of(kPixGreen, green));
        int all[4] = {std::min(red[0], green[0]), std::min(red[1], green[1]), std::max(red[2], green[2]),
                      std::max(red[3], green[3])};
        // The samples lie inside the legend box.
        double box[4];
        if (c.orientation == 0) {
            box[0] = x1, box[1] = y2 - s[1], box[2] = x2, box[3] = y2;
        } else {
            box[0] = std::trunc((x1 + x2) / 2) - std::trunc(s[0] / 2);
            box[1] = std::trunc((y1 + y2) / 2) - std::trunc(s[1] / 2);
            box[2] = box[0] + s[0], box[3] = box[1] + s[1];
        }
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation);
        EXPECT_GE(all[0], box[0]);
        EXPECT_LE(all[2], box[2]);
        EXPECT_GE(all[1], box[1]);
        EXPECT_LE(all[3], box[3]);
        // Nothing of the legend lies in the lower part of the area when it
        // hangs from the top.
        if (c.orientation == 0)
            EXPECT_GT(all[1], (y1 + y2) / 2);
        // The names are drawn in the frame colour beside the samples.
        int names = 0;
        for (int x = all[2] + 1; x <= (int)box[2]; x++)
            names += column(x, all[1], all[3], 0x000000);
        EXPECT_GT(names, 0);
        VPdgdfreset(dg);
    }
}

TEST_F(LegendGraphTest, OutlineAndOpaqueBackground)
{
    GRbackcolor(kRed);
    GRerase();
    QN_DATAGROUP *dg = legend(1, 20, 20, W - 21, H - 21);
    dg->context |= V_CTX_OUTLINE;
    ASSERT_TRUE(start(dg));
    // Opaque: the area is white inside; the outline runs on its edge in the
    // frame colour; outside stays as it was.
    EXPECT_EQ(at(25, 25), kPixWhite);
    EXPECT_EQ(at(20, H / 2), 0x000000u);
    EXPECT_GT(column(W - 21, 0, H - 1, 0x000000u) + column(W - 20, 0, H - 1, 0x000000u), H / 2) << "right edge";
    EXPECT_EQ(at(10, 10), kPixRed);
}

TEST_F(LegendGraphTest, QueriesAndUpdates)
{
    QN_DATAGROUP *dg = legend(2, 0, 0, W - 1, H - 1);
    reports.clear();
    double s[2];
    EXPECT_FALSE(size_of(dg, s)) << "no record yet";
    EXPECT_TRUE(reports.empty());
    ASSERT_TRUE(start(dg));
    uint8_t clipping = 0;
    EXPECT_EQ(VPdgdfquery(dg, V_Q_CLIPPING, 0, &clipping), 1);
    EXPECT_EQ(clipping, 1);
    for (int32_t flag : {V_Q_DATABOX, V_Q_SLOTSIZE, V_Q_HASBARS, V_Q_HORIZ_YLABEL}) {
        reports.clear();
        double out[4];
        EXPECT_EQ(VPdgdfquery(dg, flag, 0, out), 0) << flag;
        EXPECT_TRUE(saw("1/4 Unknown query flag. [VDlegend]")) << flag;
    }
    EXPECT_EQ(VPdgdfmessage(dg, 1, 0), 1);
    // Updates draw nothing.
    GRbackcolor(kWhite);
    GRerase();
    EXPECT_EQ(VPdgtakedata(dg), 1);
    EXPECT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 1), 1);
    EXPECT_EQ(count(kPixWhite), W * H);
}

}  // namespace
