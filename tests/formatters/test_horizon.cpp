// The artificial horizon on the headless "X" device: the instrument's sky
// segment turns with the roll (read from the window's pixels by quadrant),
// moves with the pitch, carries its pitch ladder round with it, while the
// roll scale around the disc stays put; roll values are limited to the
// range with its small tolerance; setup refuses too few variables and
// trims a third one.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "formatter_fixture.h"
#include "qn_horizon.h"
#include "qn_datarec.h"
#include "qn_objects.h"
#include "qn_objutil.h"
#include "qnkit/graphs/graphs_internal.h"
#include "qnkit/shapes/shapes_internal.h"

namespace {

using namespace fxt;

constexpr uint32_t kPixBlue = 0x0000FF, kPixBlack = 0x000000;

// The head of the horizon's private record, fields in their fixed order,
// as far as the rotation.
struct HorizonHead {
    QN_DATAGROUP *dg;
    VIEW *view;
    VOhandle inverse;
    VOevalCtx ctx;
    VOuDrawInfo *info;
    double screen[4];
    double inner[4];
    VIaccessFunction *fns;
    void **args;
    VDP *roll, *pitch, *third, *fourth;
    double rollLow, rollHigh;
    double rotation;
};

class HorizonTest : public FormatterTest {
protected:
    void SetUp() override
    {
        FormatterTest::SetUp();
        vo_shapes_install();
        vo_dg_install();
    }
    // A horizon of n variables: roll over rollLo..rollHi, pitch over
    // -30..30, with the given context.
    QN_DATAGROUP *horizon(int n, uint32_t context, double rollLo = -90, double rollHi = 90)
    {
        QN_DATAGROUP *dg = graph(VDhorizon, n, 1, 0, rollLo, rollHi);
        if (n >= 2)
            VPvd_drange(VGdgvd(dg, 2), -30, 30);
        dg->context = context;
        return dg;
    }
    // The disc's centre and radius: the screen viewport (10 pixels in)
    // less the 4-pixel bezel and the 4-pixel margin; the diameter is the
    // smaller side made odd.
    void geometry(double &cx, double &cy, int &radius) const
    {
        const double x1 = 10 + 8, y1 = 10 + 8, x2 = W - 10 - 8, y2 = H - 10 - 8;
        int d = (int)std::min(x2 - x1, y2 - y1);
        if (d % 2 == 0)
            d--;
        radius = d / 2;
        cx = (x1 + x2) / 2;
        cy = (y1 + y2) / 2;
    }
    // Pixels of colour c in the box x1..x2, y1..y2 (screen y upwards).
    int in(int x1, int y1, int x2, int y2, uint32_t c) const
    {
        int k = 0;
        for (int y = y1; y <= y2; y++)
            for (int x = x1; x <= x2; x++)
                k += at(x, y) == c;
        return k;
    }
    // Blue pixels in the four quadrant squares of the disc, a margin away
    // from the axes and the wings: top, left, bottom, right.
    std::vector<int> quadrants() const
    {
        double cx, cy;
        int r;
        geometry(cx, cy, r);
        const int X = (int)cx, Y = (int)cy, a = 6, b = r / 2;
        return {in(X - 3, Y + a, X + 3, Y + b, kPixBlue), in(X - b, Y + a, X - a, Y + b, kPixBlue),
                in(X - 3, Y - b, X + 3, Y - a, kPixBlue), in(X + a, Y + a, X + b, Y + b, kPixBlue)};
    }
    static HorizonHead *head(QN_DATAGROUP *dg) { return static_cast<HorizonHead *>(VGdgdfdata(dg)); }
};

TEST_F(HorizonTest, WordIsRegisteredAndFillsItsTable)
{
    void *f = nullptr;
    ASSERT_EQ(VIgetExtGraph("VDhorizon", &f), 1);
    EXPECT_EQ(f, reinterpret_cast<void *>(VDhorizon));
    VDformatter t{};
    EXPECT_EQ(VDhorizon(&t), &t);
    EXPECT_EQ(t.entry, nullptr);
    EXPECT_EQ(t.cleanup, VDhorizonCleanup);
    EXPECT_EQ(t.update, nullptr);
    EXPECT_EQ(t.query, VDhorizonQuery);
    EXPECT_EQ(t.setup, VDhorizonSetup);
    EXPECT_EQ(t.drcontext, VDhorizonDrContext);
    EXPECT_EQ(t.drdata, VDhorizonDrData);
    EXPECT_EQ(t.takedata, VDhorizonTakeData);
    EXPECT_EQ(t.message, VDhorizonMessage);
}

TEST_F(HorizonTest, SkyTurnsWithTheRoll)
{
    QN_DATAGROUP *dg = horizon(2, V_CTX_OPAQUE);
    ASSERT_TRUE(start(dg)) << (reports.empty() ? "" : reports.back());
    // Roll 0: the sky fills the upper half; 90 (counter-clockwise) turns
    // it to the left, -90 to the right, 180 puts it below.
    const struct {
        double roll;
        int bluest;   // quadrant index: 0 top, 1 left, 2 bottom, 3 right
    } cases[] = {{0, 0}, {90, 1}, {-90, 3}, {0, 0}, {89.999, 1}};
    for (const auto &c : cases) {
        frame(dg, {c.roll, 0});
        std::vector<int> q = quadrants();
        const int opposite = (c.bluest + 2) % 4;
        EXPECT_GT(q[c.bluest], 0) << "roll " << c.roll;
        EXPECT_EQ(q[opposite], 0) << "roll " << c.roll;
    }
}

TEST_F(HorizonTest, PitchMovesTheHorizonLine)
{
    QN_DATAGROUP *dg = horizon(2, V_CTX_OPAQUE);
    ASSERT_TRUE(start(dg));
    double cx, cy;
    int r;
    geometry(cx, cy, r);
    const int x = (int)cx + 4;
    // The horizon line sits trunc(R x pitch x -1 / 30) from the centre.
    for (double pitch : {0.0, 15.0, -15.0, 30.0}) {
        frame(dg, {0, pitch});
        const int offset = (int)std::trunc(r * pitch * -1.0 / 30);
        EXPECT_EQ(at(x, (int)cy + offset + 3), kPixBlue) << "pitch " << pitch;
        if (offset - 3 > -r) {
            EXPECT_EQ(at(x, (int)cy + offset - 3), kPixBlack) << "pitch " << pitch;
        }
    }
}

TEST_F(HorizonTest, LadderTurnsAndRollScaleStays)
{
    const uint32_t ctx = V_CTX_OPAQUE | V_CTX_CONTEXT | V_CTX_PITCHTICS | V_CTX_ROLLTICS;
    QN_DATAGROUP *dg = horizon(2, ctx, -180, 180);
    ASSERT_TRUE(start(dg)) << (reports.empty() ? "" : reports.back());
    double cx, cy;
    int r;
    geometry(cx, cy, r);
    const int X = (int)cx, Y = (int)cy;
    frame(dg, {0, 0});
    // The ladder's axis runs up the middle of the disc.
    EXPECT_GT(in(X - 1, Y + 4, X + 1, Y + r - 12, kPixWhite), 0);
    EXPECT_EQ(in(X + 4, Y - 1, X + 8, Y + 1, kPixWhite), 0);
    // Roll marks (white on the black bezel) sit outside the disc.
    auto ring = [&] {
        int k = 0;
        for (int y = Y - r - 12; y <= Y + r + 12; y++)
            for (int xx = X - r - 12; xx <= X + r + 12; xx++) {
                const double d = std::hypot(xx - cx, y - cy);
                if (d > r + 1.5 && d < r + 8)
                    k += at(xx, y) == kPixWhite;
            }
        return k;
    };
    const int marks = ring();
    EXPECT_GT(marks, 0);
    // Rolled by 90 degrees the axis lies across the disc; the scale stays.
    frame(dg, {90, 0});
    EXPECT_GT(in(X - r + 4, Y - 1, X - 4, Y + 1, kPixWhite) + in(X + 2, Y - 1, X + 8, Y + 1, kPixWhite), 0);
    EXPECT_EQ(in(X - 1, Y + 6, X + 1, Y + r - 12, kPixWhite), 0);
    EXPECT_EQ(ring(), marks);
}

TEST_F(HorizonTest, RollIsLimitedToItsRangeWithATolerance)
{
    QN_DATAGROUP *dg = horizon(2, V_CTX_OPAQUE, -45, 45);
    ASSERT_TRUE(start(dg));
    const struct {
        double roll, rotation;
    } cases[] = {{45.004, 45.004}, {45.01, 45}, {-50, 315}, {10, 10}};
    for (const auto &c : cases) {
        frame(dg, {c.roll, 0});
        EXPECT_NEAR(head(dg)->rotation, c.rotation, 1e-3) << c.roll;
    }
}

TEST_F(HorizonTest, SetupChecksTheVariableCount)
{
    QN_DATAGROUP *one = horizon(1, V_CTX_OPAQUE);
    EXPECT_EQ(VDhorizonSetup(one), 0);
    EXPECT_EQ(VGdgdfdata(one), nullptr);
    EXPECT_TRUE(saw("2/6 Must have at least two variables. [VDhorizon]"));

    reports.clear();
    QN_DATAGROUP *three = horizon(3, V_CTX_OPAQUE);
    ASSERT_TRUE(start(three));
    EXPECT_TRUE(saw("1/6 Must have either two or four variables; third variable ignored [VDhorizon]"));
    EXPECT_EQ(head(three)->third, nullptr);
    EXPECT_EQ((intptr_t)VGdgvd(head(three)->dg, 0), 2);
    frame(three, {0, 0, 0});

    reports.clear();
    QN_DATAGROUP *five = horizon(5, V_CTX_OPAQUE);
    ASSERT_TRUE(start(five));
    EXPECT_NE(head(five)->third, nullptr);
    EXPECT_NE(head(five)->fourth, nullptr);
    frame(five, {0, 0, 10, -10, 0});
    // The command bars are drawn in yellow.
    EXPECT_GT(count(0xFFFF00), 0);
}

TEST_F(HorizonTest, QueriesAndMessagesAnswerNothing)
{
    QN_DATAGROUP *dg = horizon(2, V_CTX_OPAQUE);
    ASSERT_TRUE(start(dg));
    double out[4];
    for (int flag : {0, 1, 17, 18})
        EXPECT_EQ(VDhorizonQuery(dg, flag, 0, out), 0) << flag;
    EXPECT_EQ(VDhorizonMessage(dg, 1, 0, 0), 0);
    EXPECT_EQ(VDhorizonCleanup(nullptr), 0);
}

TEST_F(HorizonTest, SelectorTwoRightAfterSetupDrawsInFull)
{
    QN_DATAGROUP *dg = horizon(2, V_CTX_OPAQUE);
    ASSERT_TRUE(start(dg));
    EXPECT_EQ(quadrants()[0], 0) << "nothing of the instrument before the first drdata";
    ASSERT_EQ(VDhorizonDrData(dg, nullptr, nullptr, 2), 1);
    EXPECT_GT(quadrants()[0], 0) << "the instrument was drawn";
}

}  // namespace

namespace {

using namespace fxt;

class HorizonScaleTest : public HorizonTest {};

// The roll scale and the pitch ladder give way, with a warning, when the
// instrument cannot show them; labels on a full circle draw without fault.
TEST_F(HorizonScaleTest, ScalesThatDoNotFitAreDroppedWithAWarning)
{
    const uint32_t base = V_CTX_OPAQUE | V_CTX_CONTEXT;
    const struct {
        uint32_t context;
        double lo, hi;
        const char *warning;    // null: none expected
    } cases[] = {
        {base | V_CTX_ROLLTICS, -5, 5, "1/6 Range of Roll Angle variable too small to display a roll axis. [VDhorizon]"},
        {base | V_CTX_ROLLTICS, -180, 180, nullptr},
        {base | V_CTX_ROLLTICS | V_CTX_ROLLTICLABELS | V_CTX_PITCHTICS | V_CTX_PITCHTICLABELS, -180, 180, nullptr},
    };
    for (const auto &c : cases) {
        reports.clear();
        QN_DATAGROUP *dg = horizon(2, c.context, c.lo, c.hi);
        ASSERT_TRUE(start(dg));
        frame(dg, {30, 10});
        frame(dg, {-30, -10});
        if (c.warning)
            EXPECT_TRUE(saw(c.warning)) << c.warning;
        else
            EXPECT_FALSE(saw("Range of Roll Angle")) << c.lo << ".." << c.hi;
    }
}

}  // namespace
