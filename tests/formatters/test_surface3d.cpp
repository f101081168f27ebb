// The three-dimensional surface formatter on the headless "X" device: both
// words are registered and fill one table; a flat mesh shows its back row
// whole, while a ridge across the middle row hides the back row behind it
// (the floating horizon); a 1 x 1 matrix draws a patch; too many points and
// a logarithmic value axis through 0 are refused; query 1 answers the data
// box's size plus one; unknown queries warn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "qn_formatter.h"
#include "qn_graphattr.h"
#include "qn_registry.h"
#include "qn_surface3d.h"
#include "qn_vardesc.h"

#include "contour_record.h"
#include "formatter_fixture.h"

namespace {

using namespace fxt;
using ctrec::Prim;
using ctrec::Recording;

constexpr double U = 16383;

class SurfaceTest : public FormatterTest {
protected:
    QN_DATAGROUP *surface(VDbuilder word, int rows, int cols)
    {
        QN_DATAGROUP *dg = graph(word, 0, 1, 0);
        data_.assign((size_t)rows * cols, 0.0);
        VDP *vd = VPvdcreate(data_.data(), 8);
        VPvddim(vd, 1, rows, cols);
        VPvd_drange(vd, 0, 32767);
        VPvdclrndx(vd, kRed);
        VPdgvdadd(dg, vd);
        VPdgdf(dg, reinterpret_cast<intptr_t>(word));
        rows_ = rows, cols_ = cols;
        return dg;
    }
    void draw(QN_DATAGROUP *dg)
    {
        ASSERT_EQ(VPdgtakedata(dg), 1);
        ASSERT_EQ(VIshowgraph(dg, 1, nullptr, nullptr, 1), 1);
    }
    // The screen point of grid point (row, col) at model height y, by the
    // eye (2cs, -2U, 3U) and the fit of the far top corner to the data box.
    GRpoint screen_of(const double *b, int row, int col, double y) const
    {
        const double c = std::max(1, cols_ - 1), r = std::max(1, rows_ - 1);
        const double s = std::floor(U / std::max(c, r));
        const double ex = 2 * c * s, ez = -2 * U, ey = 3 * U;
        auto project = [&](double x, double z, double h, double *X, double *Y) {
            const double f = ez / (ez - z);
            *X = ex + std::trunc((x - ex) * f);
            *Y = ey + std::trunc((h - ey) * f);
        };
        double xm, ym, X, Y;
        project(c * s, r * s, U, &xm, &ym);
        xm = std::trunc(xm), ym = std::trunc(ym);
        project((cols_ - 1 - col) * s, row * s, y, &X, &Y);
        return GRpoint{std::trunc(b[2] - b[0]) * X / xm + b[0], std::trunc(b[3] - b[1]) * Y / ym + b[1]};
    }
    // 1 when a drawn line runs along the horizontal line y through x.
    static bool covered(const std::vector<Prim> &lines, double x, double y)
    {
        return std::any_of(lines.begin(), lines.end(), [&](const Prim &l) {
            const GRpoint &a = l.pts[0], &c = l.pts[1];
            return std::fabs(a.y - y) < 1.5 && std::fabs(c.y - y) < 1.5 && std::min(a.x, c.x) <= x &&
                   x <= std::max(a.x, c.x);
        });
    }
    std::vector<double> data_;
    int rows_ = 0, cols_ = 0;
};

TEST_F(SurfaceTest, BothWordsAreRegisteredAndFillOneTable)
{
    for (auto w : {std::pair<const char *, VDbuilder *>{"VD3d", &VD3d}, {"VD3dsurface", &VD3dsurface}}) {
        void *f = nullptr;
        ASSERT_EQ(VIgetExtGraph(w.first, &f), 1) << w.first;
        EXPECT_EQ(f, reinterpret_cast<void *>(*w.second));
        VDformatter t{};
        EXPECT_EQ((*w.second)(&t), &t);
        EXPECT_EQ(t.entry, nullptr);
        EXPECT_EQ(t.update, nullptr);
        EXPECT_EQ(t.setup, VD3dsurfaceSetup);
        EXPECT_EQ(t.cleanup, VD3dsurfaceCleanup);
        EXPECT_EQ(t.query, VD3dsurfaceQuery);
        EXPECT_EQ(t.drcontext, VD3dsurfaceDrContext);
        EXPECT_EQ(t.drdata, VD3dsurfaceDrData);
        EXPECT_EQ(t.takedata, VD3dsurfaceTakeData);
        EXPECT_EQ(t.message, VD3dsurfaceMessage);
    }
}

// Three rows of two columns. Flat, the back row (row 2) lies above every
// line drawn before it and shows along its whole length. With a ridge at
// full height along row 1, the ridge and its slopes rise above the back
// row where they overlap it, so that stretch of the back row is hidden.
TEST_F(SurfaceTest, ARidgeHidesTheRowBehindIt)
{
    QN_DATAGROUP *dg = surface(VD3dsurface, 3, 2);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    const GRpoint back0 = screen_of(b, 2, 0, 0), back1 = screen_of(b, 2, 1, 0);
    const GRpoint ridge1 = screen_of(b, 1, 1, 0);   // left end of row 1 on the floor
    const GRpoint ridge0 = screen_of(b, 1, 0, 0);
    ASSERT_NEAR(back0.y, back1.y, 1e-9);
    // Behind the ridge: inside both the back row's and the ridge's x range.
    const double hiddenX = (std::max(back1.x, ridge1.x) + std::min(back0.x, ridge0.x)) / 2;
    ASSERT_LT(back1.x, hiddenX);
    ASSERT_LT(hiddenX, back0.x);
    {
        Recording rec;
        draw(dg);
        std::vector<Prim> lines = rec.of(GR_OP_MOVE_AND_VECTOR);
        EXPECT_TRUE(covered(lines, hiddenX, back0.y)) << "flat: the back row shows";
        EXPECT_TRUE(covered(lines, (back0.x + back1.x) / 2, back0.y));
    }
    data_ = {0, 0, 32767, 32767, 0, 0};
    Recording rec;
    draw(dg);
    std::vector<Prim> lines = rec.of(GR_OP_MOVE_AND_VECTOR);
    ASSERT_FALSE(lines.empty());
    EXPECT_FALSE(covered(lines, hiddenX, back0.y)) << "the ridge hides the back row";
    // The ridge itself is drawn at its height.
    const GRpoint top0 = screen_of(b, 1, 0, U), top1 = screen_of(b, 1, 1, U);
    EXPECT_TRUE(covered(lines, (top0.x + top1.x) / 2, top0.y));
    // A later frame clears the data box first, in the background colour.
    std::vector<Prim> fills = rec.of(GR_OP_F_RECTANGLE);
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0].color, kPixWhite);
}

TEST_F(SurfaceTest, GridLinesHideBehindTheSurfaceButNotEachOther)
{
    // Column grid and value axis on: the back wall gets a vertical line per
    // column and a value line across it at each value-line height. They are
    // drawn after the surface against its horizon without adding to it.
    QN_DATAGROUP *dg = surface(VD3dsurface, 3, 3);
    VPdgcontext(dg, V_CTX_CONTEXT | V_CTX_D1TICS | V_CTX_VTICS, 1);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    const GRpoint floor = screen_of(b, 2, 1, 0), top = screen_of(b, 2, 1, U);   // the middle wall line
    const GRpoint left = screen_of(b, 2, 2, 0), right = screen_of(b, 2, 0, 0);  // the back edge, x 0 and cs
    auto vertical_at = [&](const std::vector<Prim> &lines, double *lowest) {
        bool any = false;
        *lowest = 1e9;
        for (const Prim &l : lines)
            if (std::fabs(l.pts[0].x - floor.x) < 1.5 && std::fabs(l.pts[1].x - floor.x) < 1.5 &&
                std::fabs(l.pts[0].y - l.pts[1].y) > 2) {
                any = true;
                *lowest = std::min({*lowest, l.pts[0].y, l.pts[1].y});
            }
        return any;
    };
    {
        Recording rec;
        draw(dg);
        std::vector<Prim> lines = rec.of(GR_OP_MOVE_AND_VECTOR);
        double lowest;
        ASSERT_TRUE(vertical_at(lines, &lowest));
        EXPECT_NEAR(lowest, floor.y, 2.0) << "flat: the wall line shows from the floor";
        // A value line crosses the three wall lines in one piece: the wall
        // lines do not hide it.
        const bool across = std::any_of(lines.begin(), lines.end(), [&](const Prim &l) {
            const double y = l.pts[0].y;
            return std::fabs(l.pts[1].y - y) < 1.5 && y > floor.y + 2 && y < top.y + 2 &&
                   std::min(l.pts[0].x, l.pts[1].x) < left.x + 2 && std::max(l.pts[0].x, l.pts[1].x) > right.x - 2;
        });
        EXPECT_TRUE(across);
    }
    // A ridge along row 1 rises above the foot of the back wall.
    data_ = {0, 0, 0, 32767, 32767, 32767, 0, 0, 0};
    const GRpoint ridge = screen_of(b, 1, 1, U);
    ASSERT_GT(ridge.y, floor.y + 3);
    Recording rec;
    draw(dg);
    double lowest;
    ASSERT_TRUE(vertical_at(rec.of(GR_OP_MOVE_AND_VECTOR), &lowest));
    EXPECT_GT(lowest, floor.y + 3) << "the foot of the wall line is hidden";
}

TEST_F(SurfaceTest, OneByOneMatrixDrawsAPatch)
{
    QN_DATAGROUP *dg = surface(VD3d, 1, 1);
    data_ = {16000};
    ASSERT_TRUE(start(dg));
    Recording rec;
    draw(dg);
    EXPECT_GE(rec.of(GR_OP_MOVE_AND_VECTOR).size(), 2u);
}

TEST_F(SurfaceTest, SetupRefusals)
{
    {
        QN_DATAGROUP *dg = surface(VD3dsurface, 2, 20000);
        EXPECT_EQ(VIshowgraph(dg, 0, nullptr, nullptr, 1), 0);
        EXPECT_TRUE(saw("2/6 Too many data points for graph to plot. Reduce variable dimensions. [VD3d]"));
        EXPECT_EQ(VGdgdfdata(dg), nullptr);
    }
    reports.clear();
    QN_DATAGROUP *dg = surface(VD3dsurface, 3, 3);
    VDP *vd = VGdgvd(dg, 1);
    VPvd_drange(vd, 0, 100);
    VPvdlog(vd, 1);
    VPdgcontext(dg, V_CTX_CONTEXT | V_CTX_VTICS, 1);
    // The guard turns a logarithmic variable over 0..100 linear before the
    // value axis is looked at, so the surface sets up with a linear axis.
    EXPECT_TRUE(start(dg));
    EXPECT_TRUE(saw("Log variable must have a positive range."));
    EXPECT_FALSE(saw("Log value axis must have positive min and max."));
    Recording rec;
    draw(dg);
    EXPECT_FALSE(rec.of(GR_OP_MOVE_AND_VECTOR).empty());
}

TEST_F(SurfaceTest, QueriesAnswerTheBoxAndItsSizePlusOne)
{
    QN_DATAGROUP *dg = surface(VD3dsurface, 3, 4);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    EXPECT_DOUBLE_EQ(s[0], 1 + b[2] - b[0]);
    EXPECT_DOUBLE_EQ(s[1], 1 + b[3] - b[1]);
    EXPECT_EQ(VPdgdfquery(dg, V_Q_SAMPLE, 0, b), 0);
    EXPECT_TRUE(saw("1/4 Unknown query flag. [VD3dsrface]"));
}

}  // namespace
