// The stacked spectrograms on the headless "X" device: both words are
// registered, linked and fill one table; one variable acts as one
// spectrogram; 17 variables keep 16 panels; a 4 x 4 variable is refused;
// each panel shows its own variable; value axes alternate right and left;
// the colour bar shows the last variable; panels too small for their
// value axes warn and still set up; query 0 writes boxes and the count
// only where asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "qn_colorbar.h"
#include "qn_spectro.h"
#include "qn_tablefile.h"
#include "qnkit/formatters/spectro_internal.h"

#include "formatter_fixture.h"

namespace {

using namespace fxt;

// Thresholds over 0..100: up to 25 red, up to 50 green, up to 75 colour 2,
// beyond colour 3.
const VIctt kTable[] = {{8191, kRed}, {16383, kGreen}, {24575, 2}, {32767, 3}};
const VIctt kOther[] = {{16383, 4}, {32767, 5}};

class StackedSpectroTest : public FormatterTest {
protected:
    // A stacked spectrogram of nvars vectors of n elements each (d2 x n
    // when d2 is given), 0..100 over kTable (kOther for the last one when
    // `other`), in the viewport of the fixture's window or of a device of
    // its own `height` pixels high.
    QN_DATAGROUP *stacked(VDbuilder word, int nvars, int n, int slots, int scroll, uint32_t context = V_CTX_OPAQUE,
                          int d2 = 1, bool other = false, int height = 0)
    {
        QN_DATAGROUP *dg = VPdgcreate();
        mine_.push_back(dg);
        int device = logical_, h = H;
        if (height > 0) {
            // The metafile device: room for many panels.
            const std::string path = ::testing::TempDir() + "/stacked" + std::to_string(own_.size()) + ".mf";
            device = VUopendevice(("METAFILE:A::O" + path).c_str());
            EXPECT_GE(device, 1);
            own_.push_back(device);
            h = height;
        }
        dg->device = (uint8_t)device;
        float vp[4] = {10.0f / W, 10.0f / h, (W - 10.0f) / W, (h - 10.0f) / h};
        std::memcpy(dg->vp, vp, sizeof vp);
        dg->context = context;
        VPdgbkclrndx(dg, kWhite);
        VPdgdatabkclrndx(dg, kWhite);
        VPdgfrclrndx(dg, kBlack);
        VPdgslots(dg, slots);
        VPdgscroll_amount(dg, scroll);
        n_ = n * d2;
        vec_.assign((size_t)nvars * n_, 0.0);
        for (int v = 0; v < nvars; v++) {
            VDP *vd = VPvdcreate(vec_.data() + (size_t)v * n_, 8);
            VPvddim(vd, 1, d2, n);
            VPvd_drange(vd, 0, 100);
            if (other && v == nvars - 1)
                VPvdctt(vd, 2, kOther);
            else
                VPvdctt(vd, 4, kTable);
            VPdgvdadd(dg, vd);
        }
        VPdgdf(dg, reinterpret_cast<intptr_t>(word));
        return dg;
    }
    void TearDown() override
    {
        FormatterTest::TearDown();
        for (int d : own_)
            VUclosedevice(d);
    }
    // Every element of variable v takes value[v]; one frame is drawn.
    void frame(QN_DATAGROUP *dg, std::vector<double> value)
    {
        for (size_t v = 0; v < value.size(); v++)
            for (int e = 0; e < n_; e++)
                if (v * n_ + e < vec_.size())
                    vec_[v * n_ + e] = value[v];
        ASSERT_EQ(VPdgtakedata(dg), 1);
        ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 1), 1);
    }
    SpsState state(QN_DATAGROUP *dg)
    {
        SpsState st{};
        EXPECT_TRUE(sps_state(dg, &st));
        return st;
    }
    std::vector<double> boxes(QN_DATAGROUP *dg, int *count)
    {
        std::vector<double> b(16 * 4, -1);
        EXPECT_EQ(VPdgdfquery(dg, V_Q_DATABOX, reinterpret_cast<intptr_t>(count), b.data()), 1);
        return b;
    }
    std::vector<double> vec_;
    std::vector<int> own_;
    int n_ = 1;
};

int vars(QN_DATAGROUP *g) { return (int)(intptr_t)VGdgvd(g, 0); }

TEST_F(StackedSpectroTest, TwoWordsAreRegisteredLinkedAndFillOneTable)
{
    for (const auto &w : {std::pair<const char *, VDbuilder *>{"VDspectrostacked", &VDspectrostacked},
                          std::pair<const char *, VDbuilder *>{"VDspectrointpstkd", &VDspectrointpstkd}}) {
        void *f = nullptr;
        ASSERT_EQ(VIgetExtGraph(w.first, &f), 1) << w.first;
        EXPECT_EQ(f, reinterpret_cast<void *>(*w.second));
        VDformatter t{};
        EXPECT_EQ((*w.second)(&t), &t);
        EXPECT_EQ(t.entry, nullptr);
        EXPECT_EQ(t.update, nullptr);
        EXPECT_EQ(t.cleanup, VDspectrostackedCleanup);
        EXPECT_EQ(t.query, VDspectrostackedQuery);
        EXPECT_EQ(t.setup, VDspectrostackedSetup);
        EXPECT_EQ(t.drcontext, VDspectrostackedDrContext);
        EXPECT_EQ(t.drdata, VDspectrostackedDrData);
        EXPECT_EQ(t.takedata, VDspectrostackedTakeData);
        EXPECT_EQ(t.message, VDspectrostackedMessage);
        EXPECT_NE((*w.second)(nullptr), nullptr);
    }
    ASSERT_EQ(Mloaddisptab(QN_SOURCE_DIR "/tables/dispforms.stb"), 1);
    for (const char *title : {"Stacked Spectrograms", "Stacked Interpolated Spectrograms"})
        EXPECT_FALSE(saw(std::string("Display Format Not Linked [") + title + "]")) << title;
    Mtabdelete(Mgetdisptab());
    EXPECT_EQ(VDspectrostackedMessage(nullptr, 1, 0, 0), 0);
    EXPECT_EQ(VDspectrostackedCleanup(nullptr), 0);
    EXPECT_EQ(VDspectrostackedQuery(nullptr, 0, 0, nullptr), 0);
}

TEST_F(StackedSpectroTest, AnotherBuilderIsInappropriate)
{
    QN_DATAGROUP *dg = stacked(VDspectro, 2, 3, 4, 0);
    EXPECT_EQ(VDspectrostackedSetup(dg), 0);
    EXPECT_TRUE(saw("2/6 Inappropriate display formatter [VDspectrostacked]"));
    EXPECT_EQ(VGdgdfdata(dg), nullptr);
}

TEST_F(StackedSpectroTest, FourByFourElementsAreNeitherScalarNorVector)
{
    QN_DATAGROUP *dg = stacked(VDspectrostacked, 2, 4, 4, 0, V_CTX_OPAQUE, 4);
    EXPECT_EQ(VDspectrostackedSetup(dg), 0);
    EXPECT_TRUE(saw("2/6 Variables must be either scalar or vector [VDspectrostacked]"));
    EXPECT_EQ(VGdgdfdata(dg), nullptr);
}

TEST_F(StackedSpectroTest, OneVariableActsAsOneSpectrogram)
{
    // The same data drawn by the composite and by a plain spectrogram in
    // the same viewport gives the same pixels.
    auto picture = [&](VDbuilder word) {
        QN_DATAGROUP *dg = stacked(word, 1, 4, 6, 2);
        EXPECT_TRUE(start(dg));
        for (int k = 0; k < 8; k++)
            frame(dg, {k * 12.0});
        std::vector<uint32_t> px;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                px.push_back(at(x, y));
        return std::make_pair(dg, px);
    };
    auto [composite, a] = picture(VDspectrostacked);
    const SpsState st = state(composite);
    EXPECT_EQ(st.panels, 1);
    ASSERT_NE(st.panel[0], nullptr);
    EXPECT_EQ(VGdgdf(st.panel[0]), reinterpret_cast<intptr_t>(VDspectro));
    EXPECT_EQ(st.legend, nullptr);
    int count = 0;
    const std::vector<double> b = boxes(composite, &count);
    EXPECT_EQ(count, 1);
    VPdgdfreset(composite);
    auto [plain, p] = picture(VDspectro);
    double pb[4], ps[2];
    box(plain, pb, ps);
    for (int i = 0; i < 4; i++)
        EXPECT_DOUBLE_EQ(b[i], pb[i]) << i;
    EXPECT_EQ(b[4], -1) << "one box written";
    EXPECT_TRUE(a == p);
    EXPECT_GT(std::count(a.begin(), a.end(), kPixRed), 0);
}

TEST_F(StackedSpectroTest, EachPanelShowsItsOwnVariableFromTheBottomUp)
{
    for (VDbuilder word : {VDspectrostacked, VDspectrointpstkd}) {
        QN_DATAGROUP *dg = stacked(word, 3, 2, 4, 0);
        ASSERT_TRUE(start(dg));
        const SpsState st = state(dg);
        ASSERT_EQ(st.panels, 3);
        for (int p = 0; p < 3; p++) {
            ASSERT_EQ(vars(st.panel[p]), 1) << p;
            EXPECT_EQ(VGdgdf(st.panel[p]), reinterpret_cast<intptr_t>(word == VDspectrostacked ? VDspectro
                                                                                                : VDspectrointp));
        }
        frame(dg, {10, 40, 90});
        int count = 0;
        const std::vector<double> b = boxes(dg, &count);
        ASSERT_EQ(count, 3);
        const uint32_t expect[] = {kPixRed, kPixGreen};
        for (int p = 0; p < 3; p++) {
            if (p > 0)
                EXPECT_GT(b[4 * p + 1], b[4 * (p - 1) + 3]) << "panel " << p << " above the one before";
            // A quarter into the first column, in the middle of the panel.
            double s[2];
            ASSERT_EQ(VPdgdfquery(st.panel[p], V_Q_DATASLOTSIZE, 0, s), 1);
            const uint32_t px = at((int)std::round(b[4 * p] + s[0] / 4), (int)std::round((b[4 * p + 1] + b[4 * p + 3]) / 2));
            if (p < 2)
                EXPECT_EQ(px, expect[p]) << p;
            else
                EXPECT_TRUE(px != kPixRed && px != kPixGreen && px != kPixWhite) << p;
        }
        VPdgdfreset(dg);
    }
}

TEST_F(StackedSpectroTest, SeventeenVariablesKeepSixteenPanels)
{
    QN_DATAGROUP *dg = stacked(VDspectrostacked, 17, 1, 4, 0, V_CTX_OPAQUE, 1, false, 900);
    ASSERT_TRUE(start(dg));
    EXPECT_TRUE(saw("1/6"));
    EXPECT_TRUE(saw("[VDspectrostacked]"));
    const SpsState st = state(dg);
    EXPECT_EQ(st.panels, 16);
    int count = 0;
    const std::vector<double> b = boxes(dg, &count);
    EXPECT_EQ(count, 16);
    for (int p = 1; p < 16; p++)
        EXPECT_GT(b[4 * p + 1], b[4 * (p - 1) + 3]) << p;
    frame(dg, std::vector<double>(17, 30));
}

TEST_F(StackedSpectroTest, ValueAxesAlternateRightAndLeft)
{
    QN_DATAGROUP *dg = stacked(VDspectrostacked, 4, 5, 4, 0, V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_VTICS, 1, false,
                               600);
    ASSERT_TRUE(start(dg));
    EXPECT_FALSE(saw("Graph too small"));
    const SpsState st = state(dg);
    ASSERT_EQ(st.panels, 4);
    // Left for the bottom panel, right for the second, and so on.
    const int8_t expect[] = {3, 1, 3, 1};
    for (int p = 0; p < 4; p++)
        EXPECT_EQ(st.side[p], expect[p]) << p;
    // Without value tick marks there are none.
    QN_DATAGROUP *bare = stacked(VDspectrostacked, 4, 5, 4, 0, V_CTX_OPAQUE | V_CTX_CONTEXT, 1, false, 600);
    ASSERT_TRUE(start(bare));
    for (int p = 0; p < 4; p++)
        EXPECT_EQ(state(bare).side[p], 0) << p;
}

TEST_F(StackedSpectroTest, ColourBarShowsTheLastVariable)
{
    QN_DATAGROUP *dg =
        stacked(VDspectrostacked, 3, 4, 4, 0, V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_LEGEND, 1, true, 600);
    ASSERT_TRUE(start(dg));
    const SpsState st = state(dg);
    ASSERT_NE(st.legend, nullptr);
    EXPECT_EQ(VGdgdf(st.legend), reinterpret_cast<intptr_t>(VDcolorbar));
    ASSERT_EQ(vars(st.legend), 1);
    const VDP *vd = st.legend->first;
    ASSERT_EQ(vd->nctt, 2);
    EXPECT_EQ(vd->ctt[0].threshold, kOther[0].threshold);
    EXPECT_EQ(VGdgslots(st.legend), 1);
    // The colour bar lies above every panel.
    int count = 0;
    const std::vector<double> b = boxes(dg, &count);
    ASSERT_EQ(count, 3);
    double lb[4];
    VGdgscreenvp(st.legend, lb);
    EXPECT_GT(lb[1], b[4 * 2 + 3]);
}

TEST_F(StackedSpectroTest, PanelsTooSmallForValueAxesWarnAndSetUp)
{
    // Two elements in panels of a shrinking window: where a panel's data
    // is one row of pixels high its axis has no length left.
    bool warned = false;
    for (int height = 90; height >= 20 && !warned; height--) {
        reports.clear();
        QN_DATAGROUP *dg = stacked(VDspectrostacked, 2, 2, 4, 0, V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_VTICS);
        dg->vp[3] = (10.0f + height) / H;
        const int32_t ok = VDspectrostackedSetup(dg);
        if (saw("1/6 Graph too small: Value axes not drawn.  [VDspectrostacked]")) {
            warned = true;
            EXPECT_EQ(ok, 1) << height;
            EXPECT_NE(VGdgdfdata(dg), nullptr);
            const SpsState st = state(dg);
            EXPECT_EQ(st.side[0] == 0 || st.side[1] == 0, true);
        }
        VPdgdfreset(dg);
    }
    EXPECT_TRUE(warned);
}

TEST_F(StackedSpectroTest, QueryWritesBoxesAndCountOnlyWhereAsked)
{
    QN_DATAGROUP *dg = stacked(VDspectrostacked, 2, 3, 4, 0);
    ASSERT_TRUE(start(dg));
    int32_t count = -1;
    EXPECT_EQ(VPdgdfquery(dg, V_Q_DATABOX, reinterpret_cast<intptr_t>(&count), nullptr), 1);
    EXPECT_EQ(count, 2);
    std::vector<double> b(16 * 4, -1);
    EXPECT_EQ(VPdgdfquery(dg, V_Q_DATABOX, 0, b.data()), 1);
    EXPECT_NE(b[7], -1);
    EXPECT_EQ(b[8], -1) << "two boxes written";
    const SpsState st = state(dg);
    double s[2], ps[2];
    ASSERT_EQ(VPdgdfquery(dg, V_Q_SLOTSIZE, 0, s), 1);
    ASSERT_EQ(VPdgdfquery(st.panel[0], V_Q_SLOTSIZE, 0, ps), 1);
    EXPECT_DOUBLE_EQ(s[0], ps[0]);
    EXPECT_DOUBLE_EQ(s[1], ps[1]);
    uint8_t clipping = 0;
    EXPECT_EQ(VPdgdfquery(dg, V_Q_CLIPPING, 0, &clipping), 1);
    EXPECT_EQ(clipping, 1);
    reports.clear();
    EXPECT_EQ(VPdgdfquery(dg, V_Q_DATASLOTSIZE, 0, s), 0);
    EXPECT_TRUE(saw("1/4 Unknown query flag."));
}

}  // namespace
