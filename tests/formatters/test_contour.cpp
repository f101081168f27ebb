// The contour formatters on the headless "X" device: the two words are
// registered and fill their tables; the contour lines of a known 3 x 3
// matrix (saddles included) are the hand-computed crossings, recorded in
// screen coordinates; automatic levels come from the axis ticks; the filled
// plot paints one-band cells as rectangles, band-spanning cells as cut
// triangles, and repaints only the cells whose corners changed; setup
// refuses a matrix of one row and unknown queries warn.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "qn_contour.h"
#include "qn_datagroup.h"
#include "qn_formatter.h"
#include "qn_graphattr.h"
#include "qn_registry.h"
#include "qn_vardesc.h"

#include "contour_record.h"
#include "formatter_fixture.h"

namespace {

using namespace fxt;
using ctrec::Prim;
using ctrec::Recording;

class ContourTest : public FormatterTest {
protected:
    // A group of word showing one rows x cols matrix variable over data_
    // (row by row), range lo..hi, with the given thresholds (none: the
    // single colour red).
    QN_DATAGROUP *matrix(VDbuilder word, int rows, int cols, const std::vector<VIctt> &ctt, double lo = 0,
                         double hi = 32767)
    {
        QN_DATAGROUP *dg = graph(word, 0, 1, 0);
        data_.assign((size_t)rows * cols, 0.0);
        VDP *vd = VPvdcreate(data_.data(), 8);
        VPvddim(vd, 1, rows, cols);
        VPvd_drange(vd, lo, hi);
        VPvdclrndx(vd, kRed);
        if (!ctt.empty())
            VPvdctt(vd, (int32_t)ctt.size(), ctt.data());
        VPdgvdadd(dg, vd);
        VPdgdf(dg, reinterpret_cast<intptr_t>(word));
        return dg;
    }
    void set(const std::vector<double> &v) { std::copy(v.begin(), v.end(), data_.begin()); }
    void draw(QN_DATAGROUP *dg)
    {
        ASSERT_EQ(VPdgtakedata(dg), 1);
        ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 1), 1);
    }
    std::vector<double> data_;
};

std::vector<std::string> &label_texts()
{
    static std::vector<std::string> t;
    return t;
}

const std::vector<VIctt> kTwoBands = {{10000, kRed}, {32767, kGreen}};

TEST_F(ContourTest, WordsAreRegisteredAndFillTheirTables)
{
    struct {
        const char *name;
        VDbuilder *word;
        VDgroupFn setup;
        VDcleanupFn cleanup;
    } words[] = {{"VDcontour", &VDcontour, VDcontourSetup, VDcontourCleanup},
                 {"VDfcontour", &VDfcontour, VDfcontourSetup, VDfcontourCleanup}};
    for (const auto &w : words) {
        void *f = nullptr;
        ASSERT_EQ(VIgetExtGraph(w.name, &f), 1) << w.name;
        EXPECT_EQ(f, reinterpret_cast<void *>(*w.word));
        VDformatter t{};
        EXPECT_EQ((*w.word)(&t), &t);
        EXPECT_EQ(t.entry, nullptr);
        EXPECT_EQ(t.update, nullptr);
        EXPECT_EQ(t.reserved, nullptr);
        EXPECT_EQ(t.setup, w.setup);
        EXPECT_EQ(t.cleanup, w.cleanup);
        EXPECT_NE(t.query, nullptr);
        EXPECT_NE(t.drcontext, nullptr);
        EXPECT_NE(t.drdata, nullptr);
        EXPECT_NE(t.takedata, nullptr);
        EXPECT_NE(t.message, nullptr);
        EXPECT_NE((*w.word)(nullptr), nullptr);
    }
}

// The 3 x 3 matrix (rows from the bottom) and its four cells at level
// 10000 (thresholds 10000 and 32767 give the levels 0 and 10000; no value
// is 0, so only 10000 draws). Cells (0,0) and (0,1) are saddles: (0,0)
// has s1 = 12000 >= s2 = 10000 and pairs crossing 1 with 2 and 3 with 4;
// (0,1) has s1 = 10000 < s2 = 20000 and pairs 1 with 4 and 2 with 3.
TEST_F(ContourTest, LinesOfAKnownMatrixAreTheHandComputedCrossings)
{
    QN_DATAGROUP *dg = matrix(VDcontour, 3, 3, kTwoBands);
    set({5000, 15000, 5000,        // row 0
         17000, 5000, 25000,       // row 1
         5000, 5000, 5000});       // row 2
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    const double w = s[0], h = s[1];
    // Grid point (row, col) and a point at fractions (fx, fy) of a cell,
    // with the half-pixel rounding offset on the interpolated coordinate.
    auto at = [&](int row, int col, double fx, double fy, bool rx, bool ry) {
        return GRpoint{b[0] + col * w + fx * w + (rx ? 0.5 : 0), b[1] + row * h + fy * h + (ry ? 0.5 : 0)};
    };
    Recording rec;
    draw(dg);
    std::vector<Prim> lines = rec.of(GR_OP_MOVE_AND_VECTOR);
    struct {
        GRpoint p, q;
        const char *what;
    } expected[] = {
        // cell (0,0): d-e at 7/12 to e-b at 1/2; b-a at 1/2 to a-d at 5/12
        {at(0, 0, 7.0 / 12, 1, true, false), at(0, 0, 1, 0.5, false, true), "(0,0) de-eb"},
        {at(0, 0, 0.5, 0, true, false), at(0, 0, 0, 5.0 / 12, false, true), "(0,0) ba-ad"},
        // cell (0,1): d-e at 1/4 to a-d at 1/2; e-b at 1/4 to b-a at 1/2
        {at(0, 1, 0.25, 1, true, false), at(0, 1, 0, 0.5, false, true), "(0,1) de-ad"},
        {at(0, 1, 1, 0.25, false, true), at(0, 1, 0.5, 0, true, false), "(0,1) eb-ba"},
        // cell (1,0): b-a at 7/12 to a-d at 7/12
        {at(1, 0, 7.0 / 12, 0, true, false), at(1, 0, 0, 7.0 / 12, false, true), "(1,0)"},
        // cell (1,1): e-b at 3/4 to b-a at 1/4
        {at(1, 1, 1, 0.75, false, true), at(1, 1, 0.25, 0, true, false), "(1,1)"},
    };
    EXPECT_EQ(lines.size(), std::size(expected));
    for (const auto &e : expected) {
        auto hit = std::find_if(lines.begin(), lines.end(), [&](const Prim &l) { return ctrec::joins(l, e.p, e.q); });
        ASSERT_NE(hit, lines.end()) << e.what;
        EXPECT_EQ(hit->color, kPixRed) << e.what;   // 10000 lies in the first band
    }
    // Nothing is traced a second time and no cell draws a segment the
    // rule did not pair.
    for (const Prim &l : lines)
        EXPECT_TRUE(std::any_of(std::begin(expected), std::end(expected),
                                [&](const auto &e) { return ctrec::joins(l, e.p, e.q); }));
}

TEST_F(ContourTest, ACornerEqualToTheLevelCountsAsBelowIt)
{
    QN_DATAGROUP *dg = matrix(VDcontour, 2, 2, kTwoBands);
    // a = 10000 exactly: the edges a-b and a-d are crossed at their a end;
    // the cell with all corners at or below the level draws nothing.
    set({10000, 20000, 20000, 20000});
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    {
        Recording rec;
        draw(dg);
        std::vector<Prim> lines = rec.of(GR_OP_MOVE_AND_VECTOR);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(ctrec::joins(lines[0], GRpoint{b[0] + 0.5, b[1]}, GRpoint{b[0], b[1] + 0.5}));
    }
    set({10000, 10000, 10000, 5000});
    Recording rec;
    draw(dg);
    EXPECT_TRUE(rec.of(GR_OP_MOVE_AND_VECTOR).empty());
    // A later iteration clears the data box before it traces.
    ASSERT_FALSE(rec.of(GR_OP_F_RECTANGLE).empty());
    EXPECT_EQ(rec.of(GR_OP_F_RECTANGLE)[0].color, kPixWhite);
}

TEST_F(ContourTest, AutomaticLevelsFollowTheAxisTicks)
{
    // No thresholds and range 0..1: one tick step across the range gives
    // five levels 0.2 apart from the first tick at 0. A left-to-right ramp
    // turns each level into one vertical line at its share of the width.
    QN_DATAGROUP *dg = matrix(VDcontour, 2, 2, {}, 0, 1);
    set({0, 1, 0, 1});
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    Recording rec;
    draw(dg);
    std::vector<Prim> lines = rec.of(GR_OP_MOVE_AND_VECTOR);
    ASSERT_EQ(lines.size(), 5u);
    const int levels[] = {0, 6553, 13106, 19660, 26213};
    for (int L : levels) {
        double x = b[0] + s[0] * L / 32767.0 + 0.5;
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const Prim &l) {
            return ctrec::joins(l, GRpoint{x, b[1] + s[1]}, GRpoint{x, b[1]});
        })) << "level " << L;
    }
}

TEST_F(ContourTest, FilledCellsInOneBandAreRectanglesRepaintedOnlyWhenChanged)
{
    QN_DATAGROUP *dg = matrix(VDfcontour, 4, 4, {{16000, kRed}, {32767, kGreen}});
    set(std::vector<double>(16, 3000));
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    const double w = s[0], h = s[1];
    auto cell_rect = [&](int row, int col) {
        return std::pair<GRpoint, GRpoint>{{b[0] + col * w, b[1] + row * h},
                                           {b[0] + col * w + w - 1, b[1] + row * h + h - 1}};
    };
    {
        Recording rec;
        draw(dg);   // first pass after the context: every cell
        std::vector<Prim> rects = rec.of(GR_OP_F_RECTANGLE);
        ASSERT_EQ(rects.size(), 9u);
        EXPECT_TRUE(rec.of(GR_OP_F_POLYGON).empty());
        auto r00 = cell_rect(0, 0);
        EXPECT_TRUE(ctrec::near(rects[0].pts[0], r00.first) && ctrec::near(rects[0].pts[1], r00.second));
        for (const Prim &p : rects)
            EXPECT_EQ(p.color, kPixRed);
    }
    {
        Recording rec;
        draw(dg);   // nothing changed: nothing repainted
        EXPECT_TRUE(rec.of(GR_OP_F_RECTANGLE).empty());
        EXPECT_TRUE(rec.of(GR_OP_F_POLYGON).empty());
    }
    struct Case {
        int row, col;              // grid point changed
        double value;
        std::vector<std::pair<int, int>> cells;   // cells repainted
    } cases[] = {
        {0, 0, 4000, {{0, 0}}},
        {3, 3, 4000, {{2, 2}}},
        {1, 2, 5000, {{0, 1}, {0, 2}, {1, 1}, {1, 2}}},
        {0, 1, 5000, {{0, 0}, {0, 1}}},
    };
    for (const Case &c : cases) {
        data_[(size_t)c.row * 4 + c.col] = c.value;
        Recording rec;
        draw(dg);
        std::vector<Prim> rects = rec.of(GR_OP_F_RECTANGLE);
        ASSERT_EQ(rects.size(), c.cells.size()) << "point " << c.row << "," << c.col;
        for (size_t i = 0; i < rects.size(); i++) {
            auto want = cell_rect(c.cells[i].first, c.cells[i].second);
            EXPECT_TRUE(ctrec::near(rects[i].pts[0], want.first) && ctrec::near(rects[i].pts[1], want.second))
                << "cell " << c.cells[i].first << "," << c.cells[i].second;
        }
    }
}

TEST_F(ContourTest, ACellAcrossBandsIsCutIntoTrianglesPastItsRectangle)
{
    // Left corners 8000, right corners 24000 across the limit 16000: the
    // centre is 16000; the left triangle's band polygon is red and reaches
    // y0 - 1, the right triangle's upper polygon is green and reaches
    // x0 + w and y0 - 1.
    QN_DATAGROUP *dg = matrix(VDfcontour, 2, 2, {{16000, kRed}, {32767, kGreen}});
    set({8000, 24000, 8000, 24000});
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    const double x0 = b[0], y0 = b[1], w = s[0], h = s[1];
    Recording rec;
    draw(dg);
    EXPECT_TRUE(rec.of(GR_OP_F_RECTANGLE).empty());
    std::vector<Prim> polys = rec.of(GR_OP_F_POLYGON);
    ASSERT_GE(polys.size(), 4u);
    auto has = [&](uint32_t colour, GRpoint p, GRpoint q) {
        return std::any_of(polys.begin(), polys.end(), [&](const Prim &g) {
            bool hp = false, hq = false;
            for (const GRpoint &v : g.pts)
                hp = hp || ctrec::near(v, p), hq = hq || ctrec::near(v, q);
            return g.color == colour && hp && hq;
        });
    };
    EXPECT_TRUE(has(kPixRed, GRpoint{x0, y0 + h - 1}, GRpoint{x0, y0 - 1}));
    EXPECT_TRUE(has(kPixGreen, GRpoint{x0 + w, y0 - 1}, GRpoint{x0 + w, y0 + h - 1}));
    // The centre band point sits on the cell's middle (+0.5 rounding).
    EXPECT_TRUE(has(kPixRed, GRpoint{x0, y0 - 1}, GRpoint{x0 + w / 2 + 0.5, y0 + h / 2 + 0.5}));
}

TEST_F(ContourTest, SetupRefusesAMatrixOfOneRowOrColumn)
{
    struct {
        VDbuilder *word;
        int rows, cols;
        const char *message;
    } cases[] = {
        {&VDcontour, 1, 10, "2/6 Variable must have number of rows\n and number of columns greater than one. [VDcontour]"},
        {&VDcontour, 10, 1, "2/6 Variable must have number of rows\n and number of columns greater than one. [VDcontour]"},
        {&VDfcontour, 1, 10,
         "2/4 Filled Contour Graph: Variable must have number of rows\n and number of columns greater than one. "
         "[VDfcontour]"},
    };
    for (const auto &c : cases) {
        reports.clear();
        QN_DATAGROUP *dg = matrix(*c.word, c.rows, c.cols, kTwoBands);
        EXPECT_EQ(VIshowgraph(dg, 0, nullptr, nullptr, 1), 0);
        EXPECT_TRUE(saw(c.message)) << c.message;
        EXPECT_EQ(VGdgdfdata(dg), nullptr);
    }
}

TEST_F(ContourTest, QueriesAnswerTheBoxesAndWarnOnOthers)
{
    for (VDbuilder *word : {&VDcontour, &VDfcontour}) {
        reports.clear();
        QN_DATAGROUP *dg = matrix(*word, 3, 4, kTwoBands);
        double b[4];
        EXPECT_EQ(VPdgdfquery(dg, V_Q_DATABOX, 0, b), 0);   // not set up yet: no record
        ASSERT_TRUE(start(dg));
        double s[2];
        box(dg, b, s);
        EXPECT_GT(b[2], b[0]);
        EXPECT_NEAR(s[0], (b[2] - b[0]) / 3, 1.0);          // columns - 1 cells across
        uint8_t yes = 0;
        EXPECT_EQ(VPdgdfquery(dg, V_Q_CLIPPING, 0, &yes), 1);
        EXPECT_EQ(yes, 1);
        const std::string routine = word == &VDcontour ? "[VDcontour]" : "[VDfcontour]";
        EXPECT_EQ(VPdgdfquery(dg, V_Q_VALUEAT, 0, b), 0);
        EXPECT_TRUE(saw("1/4 Unknown query flag. " + routine));
        EXPECT_EQ(VPdgdfmessage(dg, 77, 0), 1);
    }
}

TEST_F(ContourTest, TimeLabelShowsEachIterationsTime)
{
    // With the time tick labels on, every iteration draws its time
    // (first + (count - 1) x step) through the label descriptor.
    for (VDbuilder *word : {&VDcontour, &VDfcontour}) {
        QN_DATAGROUP *dg = matrix(*word, 3, 3, kTwoBands);
        VPdgcontext(dg, V_CTX_CONTEXT | V_CTX_TTICS | V_CTX_TTICLABELS, 1);
        const float t0 = 100, incr = 5;
        VPdgtime_start_incr(dg, &t0, &incr);
        set(std::vector<double>(9, 3000));
        ASSERT_TRUE(start(dg));
        auto hook = [](const GRlogRecord *r) {
            if (r->code == GR_OP_TEXT && r->text)
                label_texts().push_back(r->text);
        };
        label_texts().clear();
        GRlogHook prev = GRsetLogHook(hook);
        draw(dg);
        draw(dg);
        GRsetLogHook(prev);
        ASSERT_GE(label_texts().size(), 2u);
        auto seen = [&](const char *t) {
            return std::any_of(label_texts().begin(), label_texts().end(),
                               [&](const std::string &s) { return s.find(t) != std::string::npos; });
        };
        EXPECT_TRUE(seen("100"));
        EXPECT_TRUE(seen("105"));
        VPdgdfreset(dg);
    }
}

}  // namespace
