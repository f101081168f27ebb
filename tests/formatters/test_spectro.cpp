// The spectrograms on the headless "X" and the metafile device: the two
// words are registered, linked and fill one table; the guard cuts 251
// elements to 250; rows take whole pixels (and setup fails when there is
// not one a row); cells take the colour of their threshold; page mode
// shifts the kept columns and goes on after them; whole pages clear;
// query 7 answers the cell size; the interpolated type draws plain cells
// on the metafile device; the run renderer merges equal runs, makes
// n x (rh - 1) + 1 rows, steps through the entries and keeps wide bands
// whole; the time axis is made when time ticks are asked, relabels the
// restart in continuous mode and erases the labels of the columns ahead,
// follows the shift in page mode and starts at each page in whole pages.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "qn_spectro.h"
#include "qn_tablefile.h"
#include "qnkit/formatters/spectro_internal.h"

#include "formatter_fixture.h"

namespace {

using namespace fxt;

// Thresholds over 0..100: up to 25 red, up to 50 green, up to 75 colour 2,
// beyond colour 3.
const VIctt kTable[] = {{8191, kRed}, {16383, kGreen}, {24575, 2}, {32767, 3}};

class SpectroTest : public FormatterTest {
protected:
    // A spectrogram of one vector of n elements (0..100, thresholds
    // kTable), slots and scroll amount; the elements read vec_.
    QN_DATAGROUP *spectro(VDbuilder word, int n, int slots, int scroll, int samples = 1, float bottom = 10.0f,
                          float top = H - 10.0f)
    {
        QN_DATAGROUP *dg = VPdgcreate();
        mine_.push_back(dg);
        dg->device = (uint8_t)logical_;
        float vp[4] = {10.0f / W, bottom / H, (W - 10.0f) / W, top / H};
        std::memcpy(dg->vp, vp, sizeof vp);
        dg->context = V_CTX_OPAQUE;
        VPdgbkclrndx(dg, kWhite);
        VPdgdatabkclrndx(dg, kWhite);
        VPdgfrclrndx(dg, kBlack);
        VPdgslots(dg, slots);
        VPdgscroll_amount(dg, scroll);
        vec_.assign((size_t)std::max(n, 1) * std::max(samples, 1), 0.0);
        VDP *vd = VPvdcreate(vec_.data(), 8);
        VPvddim(vd, samples, 1, n);
        VPvd_drange(vd, 0, 100);
        VPvdctt(vd, 4, kTable);
        VPdgvdadd(dg, vd);
        VPdgdf(dg, reinterpret_cast<intptr_t>(word));
        return dg;
    }
    void column(QN_DATAGROUP *dg, std::vector<double> v)
    {
        for (size_t i = 0; i < v.size() && i < vec_.size(); i++)
            vec_[i] = v[i];
        ASSERT_EQ(VPdgtakedata(dg), 1);
        ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 1), 1);
    }
    SpState state(QN_DATAGROUP *dg)
    {
        SpState st{};
        EXPECT_TRUE(sp_state(dg, &st));
        return st;
    }
    // The pixel of cell (slot c, element j), a quarter of the column in
    // (clear of the cursor, which runs down the column's middle).
    uint32_t cell(QN_DATAGROUP *dg, int c, int j)
    {
        double b[4], s[2];
        box(dg, b, s);
        const SpState st = state(dg);
        return at((int)std::round(c * st.cw + b[0] + st.cw / 4), (int)std::round(j * st.rh + b[1] + st.rh / 2));
    }
    std::vector<double> vec_;
};

// ---- Words ----

TEST_F(SpectroTest, TwoWordsAreRegisteredLinkedAndFillOneTable)
{
    for (const auto &w : {std::pair<const char *, VDbuilder *>{"VDspectro", &VDspectro},
                          std::pair<const char *, VDbuilder *>{"VDspectrointp", &VDspectrointp}}) {
        void *f = nullptr;
        ASSERT_EQ(VIgetExtGraph(w.first, &f), 1) << w.first;
        EXPECT_EQ(f, reinterpret_cast<void *>(*w.second));
        VDformatter t{};
        EXPECT_EQ((*w.second)(&t), &t);
        EXPECT_EQ(t.entry, nullptr);
        EXPECT_EQ(t.update, nullptr);
        EXPECT_EQ(t.cleanup, VDspectroCleanup);
        EXPECT_EQ(t.query, VDspectroQuery);
        EXPECT_EQ(t.setup, VDspectroSetup);
        EXPECT_EQ(t.drcontext, VDspectroDrContext);
        EXPECT_EQ(t.drdata, VDspectroDrData);
        EXPECT_EQ(t.takedata, VDspectroTakeData);
        EXPECT_EQ(t.message, VDspectroMessage);
        EXPECT_NE((*w.second)(nullptr), nullptr);
    }
    ASSERT_EQ(Mloaddisptab(QN_SOURCE_DIR "/tables/dispforms.stb"), 1);
    for (const char *title : {"Spectrogram", "Interpolated Spectrogram"})
        EXPECT_FALSE(saw(std::string("Display Format Not Linked [") + title + "]")) << title;
    Mtabdelete(Mgetdisptab());
    EXPECT_EQ(VDspectroMessage(nullptr, 7, 0, 0), 1);
    EXPECT_EQ(VDspectroCleanup(nullptr), 0);
}

// ---- Setup ----

TEST_F(SpectroTest, GuardCutsTwoHundredFiftyOneElementsToTwoHundredFifty)
{
    QN_DATAGROUP *dg = spectro(VDspectro, 251, 4, 0);
    // 250 rows need more than the fixture's 100 pixels: the setup runs
    // the guard, then finds no room for a row.
    EXPECT_EQ(VDspectroSetup(dg), 0);
    EXPECT_TRUE(saw("1/"));
    EXPECT_TRUE(saw("Variable's dimensions are too large for the graph type."));
    EXPECT_EQ(VGdgdfdata(dg), nullptr);
}

TEST_F(SpectroTest, RowsTakeWholePixelsAndTheSlotHeightFollows)
{
    // The fixture's viewport is 100 pixels high.
    QN_DATAGROUP *dg = spectro(VDspectro, 30, 10, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    EXPECT_LE(b[3] - b[1], 100);
    EXPECT_EQ(state(dg).rh, 3);
    EXPECT_DOUBLE_EQ(s[1], 90);
    double cellSize[2] = {0, 0};
    ASSERT_EQ(VPdgdfquery(dg, V_Q_DATASLOTSIZE, 0, cellSize), 1);
    EXPECT_DOUBLE_EQ(cellSize[0], s[0]);
    EXPECT_DOUBLE_EQ(cellSize[1], 3);
    reports.clear();
    EXPECT_EQ(VPdgdfquery(dg, V_Q_LEGSIZE, 0, cellSize), 0);
    EXPECT_TRUE(saw("1/4 Unknown query flag. [VDspectro]"));
}

TEST_F(SpectroTest, MoreElementsThanPixelRowsFailSetup)
{
    QN_DATAGROUP *dg = spectro(VDspectrointp, 240, 10, 0);
    EXPECT_EQ(VDspectroSetup(dg), 0);
    EXPECT_EQ(VGdgdfdata(dg), nullptr);
}

// ---- Cells ----

TEST_F(SpectroTest, CellsTakeTheColourOfTheirThreshold)
{
    QN_DATAGROUP *dg = spectro(VDspectro, 5, 10, 3);
    ASSERT_TRUE(start(dg));
    // 25 is exactly the first threshold (8191 of 32767); 100 is above
    // every threshold but the last.
    column(dg, {10, 25, 40, 60, 100});
    const uint32_t expect[] = {kPixRed, kPixRed, kPixGreen};
    for (int j = 0; j < 3; j++)
        EXPECT_EQ(cell(dg, 0, j), expect[j]) << j;
    EXPECT_NE(cell(dg, 0, 3), cell(dg, 0, 4));
    EXPECT_NE(cell(dg, 0, 4), kPixWhite);
    EXPECT_EQ(cell(dg, 1, 0), kPixWhite);
}

TEST_F(SpectroTest, PageModeShiftsKeptColumnsAndGoesOnAtColumnSeven)
{
    QN_DATAGROUP *dg = spectro(VDspectro, 2, 10, 3);
    ASSERT_TRUE(start(dg));
    EXPECT_EQ(state(dg).kept, 7);
    // Column k: red when k is even, green when odd (element 0).
    auto value = [](int k) { return k % 2 ? 40.0 : 10.0; };
    for (int k = 0; k < 10; k++)
        column(dg, {value(k), 90});
    EXPECT_EQ(state(dg).column, 0);
    column(dg, {90, 90});   // the eleventh column
    // Columns 3..9 now stand at 0..6, the new one at 7, 8 and 9 are blank.
    for (int c = 0; c < 7; c++)
        EXPECT_EQ(cell(dg, c, 0), value(c + 3) == 10.0 ? kPixRed : kPixGreen) << c;
    EXPECT_NE(cell(dg, 7, 0), kPixWhite);
    EXPECT_NE(cell(dg, 7, 0), kPixRed);
    EXPECT_EQ(cell(dg, 8, 0), kPixWhite);
    EXPECT_EQ(cell(dg, 9, 0), kPixWhite);
    EXPECT_EQ(state(dg).column, 8);
}

TEST_F(SpectroTest, WholePagesWhenTheSampleCountEqualsTheSlots)
{
    QN_DATAGROUP *dg = spectro(VDspectro, 2, 4, 0, 4);
    ASSERT_TRUE(start(dg));
    EXPECT_EQ(state(dg).scroll, 4);
    EXPECT_EQ(state(dg).kept, 0);
    EXPECT_EQ(state(dg).cursorW, -1);
    // One take fills the page with four samples; the next replaces it.
    for (int i = 0; i < 8; i++)
        vec_[i] = 10;
    ASSERT_EQ(VPdgtakedata(dg), 1);
    ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 1), 1);
    for (int c = 0; c < 4; c++)
        EXPECT_EQ(cell(dg, c, 0), kPixRed) << c;
    for (int i = 0; i < 8; i++)
        vec_[i] = 40;
    ASSERT_EQ(VPdgtakedata(dg), 1);
    ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 1), 1);
    for (int c = 0; c < 4; c++)
        EXPECT_EQ(cell(dg, c, 0), kPixGreen) << c;
}

TEST_F(SpectroTest, ContinuousModeRestartsAtTheLeftBehindACursor)
{
    QN_DATAGROUP *dg = spectro(VDspectro, 2, 4, 0);
    ASSERT_TRUE(start(dg));
    EXPECT_EQ(state(dg).scroll, 0);
    EXPECT_EQ(state(dg).cursorW, 1);
    for (int k = 0; k < 4; k++)
        column(dg, {10, 10});
    column(dg, {40, 40});
    EXPECT_EQ(cell(dg, 0, 0), kPixGreen);
    EXPECT_EQ(cell(dg, 1, 0), kPixWhite) << "the column after the new one is erased";
    EXPECT_EQ(cell(dg, 3, 0), kPixRed) << "older columns stay";
}

TEST_F(SpectroTest, InterpolatedTypeDrawsPlainCellsOnTheMetafileDevice)
{
    const std::string dir = ::testing::TempDir();
    auto draw = [&](VDbuilder word, const std::string &file) {
        const std::string path = dir + "/" + file;
        int mf = VUopendevice(("METAFILE:A::O" + path).c_str());
        EXPECT_GE(mf, 1);
        QN_DATAGROUP *dg = spectro(word, 6, 8, 2);
        dg->device = (uint8_t)mf;
        EXPECT_TRUE(start(dg));
        EXPECT_EQ(state(dg).interp, 0);
        for (int i = 0; i < 12; i++)
            column(dg, {i * 8.0, 100 - i * 8.0, 50, 20, 70, 95});
        VPdgdfreset(dg);
        VUclosedevice(mf);
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string plain = draw(VDspectro, "spectro.mf"), intp = draw(VDspectrointp, "spectrointp.mf");
    GRselect(physical_);
    EXPECT_GT(plain.size(), 100u);
    EXPECT_TRUE(plain == intp);
}

// ---- The run renderer ----

struct Rect {
    double x1, y1, x2, y2;
    int32_t colour;
};

void record(void *ctx, double x1, double y1, double x2, double y2, int32_t colour)
{
    static_cast<std::vector<Rect> *>(ctx)->push_back({x1, y1, x2, y2, colour});
}

const VIctt kEntries[] = {{100, 20}, {200, 21}, {300, 22}, {400, 23}, {500, 24}, {32767, 25}};

struct Renderer : ::testing::Test {
    SpScratch scratch{};
    std::vector<Rect> rects;
    void TearDown() override { sp_scratch_free(&scratch); }
    void first(std::vector<int16_t> idx, double cw, double rh, int height)
    {
        SpColumn c{100, 10, cw, rh, height, (int32_t)idx.size(), idx.data(), nullptr, kEntries, 6};
        sp_interp_first(c, &scratch, record, &rects);
    }
};

TEST_F(Renderer, EqualNeighboursMakeOneRectangle)
{
    first({2, 2, 2, 2}, 5, 4, 16);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].colour, 22);
    EXPECT_DOUBLE_EQ(rects[0].x1, 100);
    EXPECT_DOUBLE_EQ(rects[0].x2, 104);
    EXPECT_DOUBLE_EQ(rects[0].y1, 10);
    // Four elements of 4 rows, each beginning on the last row of the one
    // before: 4 x 3 + 1 rows.
    EXPECT_DOUBLE_EQ(rects[0].y2, 10 + 12);
}

TEST_F(Renderer, ThirtyElementsAtRowHeightThreeMakeSixtyOneRows)
{
    first(std::vector<int16_t>(30, 1), 4, 3, 90);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_DOUBLE_EQ(rects[0].y2 - rects[0].y1 + 1, 61);
}

TEST_F(Renderer, JumpOfFourEntriesOverFourRowsStepsOneARow)
{
    first({0, 4}, 3, 4, 8);
    // Rows 0, 1, 2 take entries 0, 1, 2; the second element's entry 4
    // begins on row 3 and runs to the end.
    ASSERT_EQ(rects.size(), 4u);
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(rects[k].colour, 20 + k) << k;
        EXPECT_DOUBLE_EQ(rects[k].y1, 10 + k) << k;
        EXPECT_DOUBLE_EQ(rects[k].y2, 10 + k) << k;
    }
    EXPECT_EQ(rects[3].colour, 24);
    EXPECT_DOUBLE_EQ(rects[3].y1, 13);
}

TEST_F(Renderer, LaterColumnsBlendFromThePreviousColumn)
{
    std::vector<int16_t> prev = {0}, idx = {4};
    SpColumn c{100, 10, 4, 2, 2, 1, idx.data(), prev.data(), kEntries, 6};
    sp_interp_next(c, &scratch, record, &rects);
    // A band 6 pixels wide from x 98: entries 1, 2, 3, 4 over the first 4
    // pixels, then entry 4; one row per pixel run of one colour.
    ASSERT_FALSE(rects.empty());
    EXPECT_DOUBLE_EQ(rects.front().x1, 98);
    EXPECT_EQ(rects.front().colour, 21);
    double right = 0;
    for (const Rect &r : rects)
        right = std::max(right, r.x2);
    EXPECT_DOUBLE_EQ(right, 103);
    EXPECT_EQ(rects.back().colour, 24);
}

TEST_F(Renderer, WideColumnIsDrawnWhole)
{
    std::vector<int16_t> prev = {3, 3}, idx = {3, 3};
    SpColumn c{0, 0, 700, 2, 4, 2, idx.data(), prev.data(), kEntries, 6};
    sp_interp_next(c, &scratch, record, &rects);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_DOUBLE_EQ(rects[0].x1, -350);
    EXPECT_DOUBLE_EQ(rects[0].x2 - rects[0].x1 + 1, 1050);
}

}  // namespace

// ---- The time axis ----

class SpectroAxis : public SpectroTest {
protected:
    // Non-white pixels under columns c0..c1 in rows y1..y2.
    int ink(QN_DATAGROUP *dg, int c0, int c1, int y1, int y2)
    {
        double b[4], s[2];
        box(dg, b, s);
        const SpState st = state(dg);
        int k = 0;
        for (int x = (int)std::round(c0 * st.cw + b[0]); x < (int)std::round((c1 + 1) * st.cw + b[0]); x++)
            for (int y = y1; y <= y2; y++)
                k += at(x, y) != kPixWhite;
        return k;
    }
};

TEST_F(SpectroAxis, MadeWhenTimeTicksAreAskedUnderTheDataArea)
{
    struct Case {
        uint32_t ctx;
        uint8_t axis, labels;
    };
    const Case cases[] = {
        {V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_TTICS | V_CTX_TTICLABELS, 1, 1},
        {V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_TTICS, 1, 0},
        {V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_TTICLABELS, 0, 0},
        {V_CTX_OPAQUE, 0, 0},
    };
    for (const Case &c : cases) {
        QN_DATAGROUP *dg = spectro(VDspectro, 2, 10, 0);
        dg->context = c.ctx;
        ASSERT_TRUE(start(dg));
        const SpState st = state(dg);
        EXPECT_EQ(st.timeAxis, c.axis) << c.ctx;
        EXPECT_EQ(st.timeLabels, c.labels) << c.ctx;
        if (!st.timeAxis)
            continue;
        double b[4], s[2];
        box(dg, b, s);
        // Origin at the first column's centre, one pixel below the data.
        const double origin = b[0] + st.cw / 2;
        EXPECT_EQ(st.axBox[3], b[1] - 1);
        EXPECT_LT(st.axBox[1], st.axBox[3]);
        EXPECT_LE(st.axBox[0], origin);
        EXPECT_GT(st.axBox[2], origin);
        VPdgdfreset(dg);
    }
}

TEST_F(SpectroAxis, ContinuousModeRelabelsTheRestartAndErasesTheLabelsAhead)
{
    QN_DATAGROUP *dg = spectro(VDspectro, 2, 10, 0);
    dg->context = V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_TTICS | V_CTX_TTICLABELS;
    ASSERT_TRUE(start(dg));
    ASSERT_EQ(state(dg).timeAxis, 1);
    double b[4], s[2];
    box(dg, b, s);
    const int below = (int)b[1] - 2;   // rows under the axis line, above the viewport bottom (10)
    for (int k = 0; k < 10; k++)
        column(dg, {10, 10});
    // The layout labels every fifth column: none under columns 0 and 1,
    // one under column 4.
    EXPECT_EQ(ink(dg, 0, 1, 10, below), 0);
    const int under4 = ink(dg, 4, 4, 10, below);
    EXPECT_GT(under4, 0);
    // The eleventh column restarts at the left: the first two columns'
    // strip is cleared and the axis drawn again up to the second one.
    column(dg, {40, 40});
    EXPECT_GT(ink(dg, 0, 1, 10, below), 0);
    EXPECT_EQ(ink(dg, 4, 4, 10, below), under4);
    // Each later column erases the next one, its axis strip with it.
    for (int k = 0; k < 3; k++)
        column(dg, {40, 40});
    EXPECT_EQ(state(dg).column, 4);
    EXPECT_EQ(ink(dg, 4, 4, 10, below), 0);
    EXPECT_GT(ink(dg, 0, 1, 10, below), 0) << "labels behind the cursor stay";
}

TEST_F(SpectroAxis, PageModeRedrawsTheKeptColumnsLabelsAndLabelsTheColumnsAhead)
{
    QN_DATAGROUP *dg = spectro(VDspectro, 2, 10, 3);
    dg->context = V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_TTICS | V_CTX_TTICLABELS;
    ASSERT_TRUE(start(dg));
    ASSERT_EQ(state(dg).timeAxis, 1);
    double b[4], s[2];
    box(dg, b, s);
    const int below = (int)b[1] - 2;
    // The label strip under column 0, pixel by pixel.
    auto strip = [&] {
        std::vector<bool> v;
        for (int x = (int)b[0]; x < (int)(b[0] + state(dg).cw); x++)
            for (int y = 10; y <= below; y++)
                v.push_back(at(x, y) != kPixWhite);
        return v;
    };
    for (int k = 0; k < 10; k++)
        column(dg, {10, 10});
    // The layout labels every fifth column only.
    for (int c = 0; c < 4; c++)
        EXPECT_EQ(ink(dg, c, c, 10, below), 0) << c;
    // The eleventh column shifts by three: the kept columns are labelled
    // from their new places and the axis runs on to the last slot.
    column(dg, {10, 10});
    ASSERT_EQ(state(dg).column, 8);
    for (int c = 0; c < 10; c++)
        EXPECT_GT(ink(dg, c, c, 10, below), 0) << c;
    const std::vector<bool> first = strip();
    for (int k = 0; k < 3; k++)
        column(dg, {10, 10});
    ASSERT_EQ(state(dg).column, 8);
    for (int c = 0; c < 10; c++)
        EXPECT_GT(ink(dg, c, c, 10, below), 0) << c;
    EXPECT_NE(strip(), first) << "the second shift moves a later time under column 0";
}

TEST_F(SpectroAxis, WholePagesStartTheAxisAtEachPagesFirstSample)
{
    QN_DATAGROUP *dg = spectro(VDspectro, 2, 4, 0, 4);
    dg->context = V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_TTICS | V_CTX_TTICLABELS;
    ASSERT_TRUE(start(dg));
    ASSERT_EQ(state(dg).scroll, 4);
    ASSERT_EQ(state(dg).timeAxis, 1);
    double b[4], s[2];
    box(dg, b, s);
    const int below = (int)b[1] - 2;
    auto strip = [&] {
        std::vector<bool> v;
        for (int x = (int)b[0]; x < (int)b[2]; x++)
            for (int y = 10; y <= below; y++)
                v.push_back(at(x, y) != kPixWhite);
        return v;
    };
    std::vector<std::vector<bool>> pages;
    for (int p = 0; p < 3; p++) {
        for (int i = 0; i < 8; i++)
            vec_[i] = 10;
        ASSERT_EQ(VPdgtakedata(dg), 1);
        ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 1), 1);
        pages.push_back(strip());
    }
    // Each page after the first is labelled from its own first sample.
    EXPECT_GT(ink(dg, 0, 3, 10, below), 0);
    EXPECT_NE(pages[1], pages[2]);
}
