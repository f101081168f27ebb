// The pie chart VDpie: the word is registered and answers flag 17 before
// setup; normalised values 1000, 1000, 2000 give slices of 90, 90 and 180
// degrees; all 0 equal slices; a variable without a value (-1) no slice
// and no share; a share under half a percent neither slice nor label;
// unchanged values are not drawn again but on selector 2; the rim of a
// slice from 200 to 260 degrees is light up to 225 and dark after.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "formatter_fixture.h"
#include "graph_calls.h"
#include "qn_pie.h"
#include "qn_symbols.h"

namespace {

using namespace fxt;

// The normalised value a variable with this access reads: *(int32_t *) of
// the pointer in its block (-1 for none).
double pie_last = 0;
intptr_t pie_access(void *block, int32_t i, int32_t, int32_t)
{
    if (i == -2)
        return reinterpret_cast<intptr_t>(&pie_last);
    const int32_t *v = *static_cast<int32_t **>(block);
    pie_last = *v;
    return *v;
}

class PieTest : public FormatterTest {
protected:
    // A pie of n variables reading norms_ directly as normalised values.
    QN_DATAGROUP *pie(int n)
    {
        QN_DATAGROUP *dg = graph(VDpie, n, 1, 0);
        for (int v = 0; v < n; v++) {
            int32_t *p = &norms_[v];
            VPvdaccess(VGdgvd(dg, v + 1), pie_access, &p, sizeof p);
        }
        return dg;
    }
    void take(QN_DATAGROUP *dg, std::vector<int32_t> n, int sel = 1)
    {
        for (size_t i = 0; i < n.size(); i++)
            norms_[i] = n[i];
        ASSERT_EQ(VPdgtakedata(dg), 1);
        ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, sel), 1);
    }
    // (start, sweep) of the filled slices recorded.
    std::vector<std::pair<int, int>> slices(const gcall::Recording &rec)
    {
        std::vector<std::pair<int, int>> out;
        for (const gcall::Call &c : rec.of(GR_OP_F_SECTOR))
            out.push_back({c.value[1], c.value[2]});
        return out;
    }
    int32_t norms_[12] = {};
};

using Slices = std::vector<std::pair<int, int>>;

TEST_F(PieTest, WordIsRegisteredAndAnswersSeventeenBeforeSetup)
{
    void *f = nullptr;
    ASSERT_EQ(VIgetExtGraph("VDpie", &f), 1);
    EXPECT_EQ(f, reinterpret_cast<void *>(VDpie));
    VDformatter t{};
    EXPECT_EQ(VDpieFormatter(&t), &t);
    EXPECT_EQ(t.setup, VDpieSetup);
    EXPECT_EQ(t.message(nullptr, 0, 0, 0), 1);
    QN_DATAGROUP *dg = pie(1);
    EXPECT_EQ(VDpieQuery(dg, V_Q_HORIZ_YLABEL, 0, nullptr), 1);
    double b[4];
    EXPECT_EQ(VDpieQuery(dg, V_Q_DATABOX, 0, b), 0) << "no record";
    ASSERT_TRUE(start(dg));
    double s[2];
    box(dg, b, s);
    EXPECT_DOUBLE_EQ(s[0], 1 + b[2] - b[0]);
    EXPECT_DOUBLE_EQ(s[1], 1 + b[3] - b[1]);
    reports.clear();
    EXPECT_EQ(VDpieQuery(dg, V_Q_SLOTAT, 0, b), 0);
    EXPECT_TRUE(saw("1/4 Unknown query flag. [VDpie]"));
    EXPECT_EQ(VDpieCleanup(nullptr), 0);
}

TEST_F(PieTest, SlicesAreProportionalAndTheLastClosesTheCircle)
{
    const struct {
        std::vector<int32_t> values;
        Slices expected;
    } cases[] = {
        {{1000, 1000, 2000}, {{0, 90}, {90, 90}, {180, 180}}},
        {{0, 0, 0}, {{0, 120}, {120, 120}, {240, 120}}},
        {{1000, -1, 3000}, {{0, 90}, {90, 270}}},
        {{20000, 6000, 10000}, {{0, 200}, {200, 60}, {260, 100}}},
        // 100 of 32100 is under half a percent: skipped; the last slice drawn
        // closes the circle.
        {{30000, 100, 2000}, {{0, 336}, {336, 24}}},
        {{1, 1, 1}, {{0, 120}, {120, 120}, {240, 120}}},
    };
    for (const auto &c : cases) {
        QN_DATAGROUP *dg = pie(3);
        ASSERT_TRUE(start(dg));
        gcall::Recording rec;
        take(dg, c.values);
        EXPECT_EQ(slices(rec), c.expected) << c.values[0] << " " << c.values[1] << " " << c.values[2];
    }
}

TEST_F(PieTest, RimIsLightFrom45To225AndDarkElsewhere)
{
    QN_DATAGROUP *dg = pie(3);
    ASSERT_TRUE(start(dg));
    gcall::Recording rec;
    take(dg, {20000, 6000, 10000});
    // The green slice runs from 200 to 260.
    std::vector<gcall::Call> rims;
    for (const gcall::Call &c : rec.of(GR_OP_SECTOR))
        if (c.value[1] >= 200 && c.value[1] < 260)
            rims.push_back(c);
    ASSERT_EQ(rims.size(), 2u);
    EXPECT_EQ(rims[0].value[1], 200);
    EXPECT_EQ(rims[0].value[2], 25);
    EXPECT_EQ(rims[1].value[1], 225);
    EXPECT_EQ(rims[1].value[2], 35);
    // Lighter and darker shades of the slice's green, from the device.
    int light = VXLighten(kGreen), dark = VXDarken(kGreen);
    int r, g, b;
    GRindextorgb(light, &r, &g, &b);
    EXPECT_EQ(rims[0].color, (uint32_t)(r << 16 | g << 8 | b));
    GRindextorgb(dark, &r, &g, &b);
    EXPECT_EQ(rims[1].color, (uint32_t)(r << 16 | g << 8 | b));
    // The first slice (0 to 200) is dark to 45, light to 200.
    std::vector<std::pair<int, int>> first;
    for (const gcall::Call &c : rec.of(GR_OP_SECTOR))
        if (c.value[1] < 200)
            first.push_back({c.value[1], c.value[2]});
    EXPECT_EQ(first, (Slices{{0, 45}, {45, 155}}));
}

TEST_F(PieTest, UnchangedValuesAreNotDrawnAgainButOnSelectorTwo)
{
    QN_DATAGROUP *dg = pie(2);
    ASSERT_TRUE(start(dg));
    gcall::Recording rec;
    take(dg, {1000, 3000});
    EXPECT_EQ(slices(rec).size(), 2u);
    rec.clear();
    take(dg, {1000, 3000});
    EXPECT_TRUE(slices(rec).empty());
    rec.clear();
    ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 2), 1);
    EXPECT_EQ(slices(rec), (Slices{{0, 90}, {90, 270}}));
    rec.clear();
    take(dg, {3000, 3000});
    EXPECT_EQ(slices(rec), (Slices{{0, 180}, {180, 180}}));
}

TEST_F(PieTest, ATinyShareHasNeitherSliceNorLabel)
{
    QN_DATAGROUP *dg = pie(2);
    dg->context = V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_VTICS | V_CTX_VTICLABELS;
    ASSERT_TRUE(start(dg));
    gcall::Recording rec;
    take(dg, {30000, 100});
    EXPECT_EQ(slices(rec), (Slices{{0, 360}}));
    std::vector<std::string> labels;
    for (const gcall::Call &c : rec.of(GR_OP_TEXT))
        labels.push_back(c.text);
    ASSERT_EQ(labels.size(), 1u) << "the 0.3 % share has no label";
    EXPECT_EQ(labels[0], "99.7%");
}

TEST_F(PieTest, APieTooSmallFailsSetupSilently)
{
    QN_DATAGROUP *dg = pie(1);
    dg->vp[2] = dg->vp[0] + 4.0f / W;
    dg->vp[3] = dg->vp[1] + 4.0f / H;
    reports.clear();
    EXPECT_EQ(VPdgsetup(dg), 0);
    EXPECT_EQ(VGdgdfdata(dg), nullptr);
}

}  // namespace
