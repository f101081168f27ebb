// The controllers on the headless "X" device: the two words are registered
// and fill one table; bars reach the heights (or lengths) their values ask
// for, read from the window's pixels; range bars relink the thresholds of
// the three-threshold bars; a change of less than a pixel draws nothing; a
// marker variable insets every bar; queries answer or warn; and a slot too
// small for a bar is refused instead of hanging setup.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "qn_controller.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_formatter.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_registry.h"
#include "qn_vardesc.h"

#include "formatter_fixture.h"

namespace {

using namespace fxt;

class ControllerTest : public FormatterTest {
protected:
    static int norm(double v) { return (int)std::trunc(v * 32767.0 / 100.0); }
    // The geometry the controller derives from the slot: thickness across
    // the bars, inset and length along them.
    struct Geo {
        double cell;
        int t, inset, length;
    };
    static Geo geometry(double across, double along, bool barsOnly)
    {
        Geo g{across, 1, 0, 0};
        for (int k = 2;; k++) {
            g.t = std::max((int)std::trunc(across / k - 1), 1);
            g.inset = barsOnly ? 0 : g.t;
            g.length = (int)std::trunc(along - 2 - 2.0 * g.inset);
            if (g.length >= g.t)
                return g;
        }
    }
    // The highest and lowest y of colour c in column x, -1 when none.
    int top_y(int x, uint32_t c) const
    {
        for (int y = H - 1; y >= 0; y--)
            if (at(x, y) == c)
                return y;
        return -1;
    }
    int bottom_y(int x, uint32_t c) const
    {
        for (int y = 0; y < H; y++)
            if (at(x, y) == c)
                return y;
        return -1;
    }
    void mark(int x, int y)
    {
        GRselect(physical_);
        GRcolor(kBlack);
        GRpoint p{(double)x - 1, (double)y - 1}, q{(double)x + 1, (double)y + 1};
        GRf_rectangle(&p, &q);
        GRflush();
    }
    // Three thresholds: below, inside and above the range.
    static void three(VDP *vd)
    {
        const VIctt t[3] = {{8000, kRed}, {16000, kGreen}, {32767, 3}};
        VPvdctt(vd, 3, t);
    }
};

TEST_F(ControllerTest, TwoWordsAreRegisteredAndFillOneTable)
{
    const struct {
        const char *name;
        VDbuilder *word;
    } words[] = {{"VDcontroller", &VDcontroller}, {"VDhorizcontroller", &VDhorizcontroller}};
    for (const auto &w : words) {
        void *f = nullptr;
        ASSERT_EQ(VIgetExtGraph(w.name, &f), 1) << w.name;
        EXPECT_EQ(f, reinterpret_cast<void *>(*w.word));
        VDformatter t{};
        EXPECT_EQ((*w.word)(&t), &t);
        EXPECT_EQ(t.entry, nullptr);
        EXPECT_EQ(t.update, nullptr);
        EXPECT_EQ(t.reserved, nullptr);
        EXPECT_EQ(t.cleanup, VDcontrollerCleanup);
        EXPECT_EQ(t.query, VDcontrollerQuery);
        EXPECT_EQ(t.setup, VDcontrollerSetup);
        EXPECT_EQ(t.drcontext, VDcontrollerDrContext);
        EXPECT_EQ(t.drdata, VDcontrollerDrData);
        EXPECT_EQ(t.takedata, VDcontrollerTakeData);
        EXPECT_EQ(t.message, VDcontrollerMessage);
        EXPECT_NE((*w.word)(nullptr), nullptr);
    }
}

// ---- Drawing ----

TEST_F(ControllerTest, VerticalBarsStandSideBySide)
{
    QN_DATAGROUP *dg = graph(VDcontroller, 2, 1, 0);
    VPdgbevelbar(dg, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    const Geo g = geometry(s[0] / 2, s[1], true);
    const uint32_t colour[2] = {kPixRed, kPixGreen};
    const double cases[][2] = {{30, 90}, {75, 10}, {100, 0}};
    for (const auto &v : cases) {
        frame(dg, {v[0], v[1]});
        for (int j = 0; j < 2; j++) {
            const int x = (int)(j * s[0] / 2 + b[0] + g.t / 2) + g.t / 2;
            const int want = (int)b[1] + (int)((int64_t)norm(v[j]) * g.length / 32767);
            EXPECT_EQ(top_y(x, colour[j]), v[j] > 0 ? want : top_y(x, colour[j])) << "bar " << j << " at " << v[j];
            if (v[j] > 0) {
                EXPECT_EQ(bottom_y(x, colour[j]), (int)b[1]) << "bars stand on y1";
            }
            // Unbevelled: only the bar's own colour inside it.
            if (v[j] > 5) {
                EXPECT_EQ(at(x, (want + (int)b[1]) / 2), colour[j]);
            }
        }
    }
}

TEST_F(ControllerTest, HorizontalBarsStackFromTheTopAndAreAlwaysBevelled)
{
    QN_DATAGROUP *dg = graph(VDhorizcontroller, 2, 1, 0);
    VPdgbevelbar(dg, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    const Geo g = geometry(s[1] / 2, s[0], true);
    frame(dg, {60, 25});
    for (int j = 0; j < 2; j++) {
        const int y = (int)(b[3] - j * s[1] / 2 - g.t / 2) - g.t / 2;
        const int e = (int)((int64_t)norm(j == 0 ? 60 : 25) * g.length / 32767);
        const int valueX = std::max(0, e - 1) + (int)b[0] + 1;
        int right = -1, shades = 0;
        for (int x = (int)b[0]; x < (int)b[2]; x++)
            if (at(x, y) != kPixWhite) {
                right = x;
                shades += at(x, y) != (j == 0 ? kPixRed : kPixGreen);
            }
        EXPECT_EQ(right, valueX) << "bar " << j;
        int edge = 0;   // a bevel shades the bar's edge rows
        for (int yy = y - g.t; yy <= y; yy++)
            edge += at((int)b[0] + e / 2, yy) != (j == 0 ? kPixRed : kPixGreen) && at((int)b[0] + e / 2, yy) != kPixWhite;
        EXPECT_GT(edge + shades, 0) << "bar " << j << " is bevelled though the flag is off";
    }
}

TEST_F(ControllerTest, ChangeOfLessThanAPixelDrawsNothing)
{
    QN_DATAGROUP *dg = graph(VDcontroller, 1, 1, 0);
    VPdgbevelbar(dg, 0);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    const Geo g = geometry(s[0], s[1], true);
    frame(dg, {50});
    frame(dg, {50});
    const int x = (int)(b[0] + g.t / 2) + g.t / 2;
    const int y = (int)b[1] + 3;
    ASSERT_EQ(at(x, y), kPixRed);
    mark(x, y);
    // The same pixel position: nothing redrawn, the mark stays.
    double nearby = 50.3;
    ASSERT_EQ((int64_t)norm(50) * g.length / 32767, (int64_t)norm(nearby) * g.length / 32767);
    frame(dg, {nearby});
    EXPECT_NE(at(x, y), kPixRed);
    // A real move clears and redraws everything.
    frame(dg, {80});
    EXPECT_EQ(at(x, y), kPixRed);
    EXPECT_EQ(top_y(x, kPixRed), (int)b[1] + (int)((int64_t)norm(80) * g.length / 32767));
}

TEST_F(ControllerTest, AMarkerVariableInsetsEveryBar)
{
    double base[2];
    for (int marked = 0; marked < 2; marked++) {
        QN_DATAGROUP *dg = graph(VDcontroller, 2, 1, 0);
        VPdgbevelbar(dg, 0);
        if (marked)
            VPvdsymbol(dg->first->next, '*');
        ASSERT_TRUE(start(dg));
        double b[4], s[2];
        box(dg, b, s);
        const Geo g = geometry(s[0] / 2, s[1], !marked);
        frame(dg, {50, 50});
        const int x = (int)(b[0] + g.t / 2) + g.t / 2;
        base[marked] = bottom_y(x, kPixRed) - b[1];
        EXPECT_EQ(base[marked], g.inset);
        EXPECT_GT(count(kPixGreen), 0) << "the marker is drawn";
        VPdgdelete(dg);
        mine_.clear();
    }
    EXPECT_GT(base[1], base[0]);
}

// ---- Range bars ----

TEST_F(ControllerTest, RangeBarsRelinkTheThreeThresholdBars)
{
    QN_DATAGROUP *dg = graph(VDcontroller, 4, 1, 0);
    dg->context |= V_CTX_TTICS;
    VPdgbevelbar(dg, 0);
    VDP *linked = dg->first->next->next, *own = linked->next;
    three(linked);
    const VIctt two[2] = {{20000, kRed}, {32767, kGreen}};
    VPvdctt(own, 2, two);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    const Geo g = geometry(s[0] / 2, s[1], true);
    const int top = (int)b[1] + (int)((int64_t)norm(50) * g.length / 32767);
    const int xl = (int)(b[0] + g.t / 2) + g.t / 2, xo = (int)(s[0] / 2 + b[0] + g.t / 2) + g.t / 2;
    // Range 30..60: 50 lies inside (green); the own table puts 50 in its
    // first band (red).
    frame(dg, {30, 60, 50, 50});
    EXPECT_EQ(at(xl, top - 1), kPixGreen);
    EXPECT_EQ(at(xo, top - 1), kPixRed);
    const uint32_t inside = at(xl, top - 1);
    // Range 10..40 (given high first): 50 now lies above it.
    frame(dg, {40, 10, 50, 50});
    EXPECT_NE(at(xl, top - 1), inside);
    EXPECT_NE(at(xl, top - 1), kPixWhite);
    EXPECT_EQ(at(xo, top - 1), kPixRed) << "two thresholds: not linked";
    // Range 70..90: below it.
    frame(dg, {70, 90, 50, 50});
    EXPECT_EQ(at(xl, top - 1), kPixRed);
    // The range lines are drawn across the data area.
    const int ry = (int)b[1] + (int)((int64_t)norm(70) * g.length / 32767);
    EXPECT_NE(at((int)(b[0] + s[0] - 3), ry), kPixWhite);
}

TEST_F(ControllerTest, RangeBarsNeedThreeVariables)
{
    for (VDbuilder word : {VDcontroller, VDhorizcontroller}) {
        reports.clear();
        QN_DATAGROUP *dg = graph(word, 2, 1, 0);
        dg->context |= V_CTX_TIMEGRID;
        EXPECT_EQ(VPdgsetup(dg), 0);
        EXPECT_EQ(VGdgdfdata(dg), nullptr);
        const std::string name = word == VDcontroller ? "VDcontroller" : "VDhorizcontroller";
        EXPECT_TRUE(saw("2/6 Must have at least three variables when range bars are on. [" + name + "]"));
    }
}

TEST_F(ControllerTest, SlotTooSmallForABarFailsSetup)
{
    // A data area 2 pixels high leaves no length for a vertical bar; with
    // a marker variable 4 pixels are too few.
    const struct {
        VDbuilder word;
        const char *name;
        int extent;
        bool marker;
    } cases[] = {{VDcontroller, "VDcontroller", 2, false},
                 {VDcontroller, "VDcontroller", 4, true},
                 {VDhorizcontroller, "VDhorizcontroller", 2, false}};
    for (const auto &c : cases) {
        reports.clear();
        QN_DATAGROUP *dg = graph(c.word, 1, 1, 0);
        if (c.marker)
            VPvdsymbol(dg->first, '*');
        float vp[4];
        if (c.word == VDcontroller)
            vp[0] = 10.0f / W, vp[1] = 50.0f / H, vp[2] = (W - 10.0f) / W, vp[3] = (50.0f + c.extent) / H;
        else
            vp[0] = 100.0f / W, vp[1] = 10.0f / H, vp[2] = (100.0f + c.extent) / W, vp[3] = (H - 10.0f) / H;
        std::memcpy(dg->vp, vp, sizeof vp);
        EXPECT_EQ(VPdgsetup(dg), 0) << c.name << " " << c.extent;
        EXPECT_EQ(VGdgdfdata(dg), nullptr);
        EXPECT_TRUE(saw(std::string("2/15 Graph too small to display. [") + c.name + "]")) << c.extent;
    }
}

// ---- Queries ----

TEST_F(ControllerTest, QueriesAnswerTheBoxesAndWarnOnTheRest)
{
    QN_DATAGROUP *dg = graph(VDhorizcontroller, 1, 1, 0);
    double out[4] = {0, 0, 0, 0};
    EXPECT_EQ(VPdgdfquery(dg, V_Q_DATABOX, 0, out), 0) << "no record";
    ASSERT_TRUE(start(dg));
    EXPECT_EQ(VPdgdfquery(dg, V_Q_DATABOX, 0, out), 1);
    EXPECT_GT(out[2], out[0]);
    EXPECT_GT(out[3], out[1]);
    double s[2] = {0, 0};
    EXPECT_EQ(VPdgdfquery(dg, V_Q_SLOTSIZE, 0, s), 1);
    EXPECT_GE(s[0], out[2] - out[0]) << "one slot spans the data area";
    uint8_t clipping = 0;
    EXPECT_EQ(VPdgdfquery(dg, V_Q_CLIPPING, 0, &clipping), 1);
    EXPECT_EQ(clipping, 1);
    for (int flag : {2, 8, 9, 10, 16, 17}) {
        reports.clear();
        EXPECT_EQ(VPdgdfquery(dg, flag, 0, out), 0) << flag;
        EXPECT_TRUE(saw("1/4 Unknown query flag. [VDhorizcontroller]")) << flag;
    }
}

}  // namespace

namespace {

using namespace fxt;

class ControllerContextTest : public FormatterTest {};

TEST_F(ControllerContextTest, FullContextDrawsTheValueScaleAndGrid)
{
    for (VDbuilder word : {VDcontroller, VDhorizcontroller}) {
        reports.clear();
        QN_DATAGROUP *dg = graph(word, 2, 1, 0);
        dg->context = V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_VTICS | V_CTX_VTICLABELS | V_CTX_VALUEGRID;
        ASSERT_TRUE(start(dg));
        const int before = count(0x000000);
        frame(dg, {40, 70});
        frame(dg, {80, 10});
        EXPECT_GT(count(kPixRed), 0);
        EXPECT_GT(count(kPixGreen), 0);
        EXPECT_GT(before, 0) << "the scale is drawn in the frame colour";
        for (const std::string &r : reports)
            EXPECT_EQ(r.find("2/"), std::string::npos) << r;
        VPdgdelete(dg);
        mine_.clear();
    }
}

}  // namespace

namespace {

using namespace fxt;

class ControllerBaseTest : public ControllerTest {};

TEST_F(ControllerBaseTest, BaseLineStaysAtZeroWhenTheThicknessIsNarrowedSeveralTimes)
{
    // One wide, low bar: the thickness is narrowed over several passes
    // until the bar fits its length. The base (the value 0 of -50..50, half
    // way up) is rescaled once from the layout's, not once per pass.
    QN_DATAGROUP *dg = graph(VDcontroller, 1, 1, 0, -50, 50);
    VPdgbevelbar(dg, 0);
    float vp[4] = {10.0f / W, 40.0f / H, (W - 10.0f) / W, 64.0f / H};
    std::memcpy(dg->vp, vp, sizeof vp);
    ASSERT_TRUE(start(dg));
    double b[4], s[2];
    box(dg, b, s);
    const Geo g = geometry(s[0], s[1], true);
    ASSERT_GT(std::trunc(s[0] / 2 - 1), std::trunc(s[1] - 2)) << "needs more than one pass";
    frame(dg, {50});
    const int x = (int)(b[0] + g.t / 2) + g.t / 2;
    const int base = bottom_y(x, kPixRed) - (int)b[1];
    EXPECT_GE(base, (int)std::trunc(s[1] / 2 * g.length / s[1]) - 1);
    EXPECT_LE(base, (int)std::trunc(s[1] / 2) + 1);
}

}  // namespace
