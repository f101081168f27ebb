// Pick lists of the slot-based graphs: bars, stacked and centred bars,
// points, lines, steps, filled lines, high-low pieces and strips. A small
// formatter answers the slot queries over a data box starting at x 0 (or
// y 0 for horizontal bars), 30 units per slot, so the routines that ask the
// group's formatter for the slot under a point can be driven from a
// history buffer fed by the test.
#include <gtest/gtest.h>

#include <vector>

#include "qn_datagroup.h"
#include "qn_formatter.h"
#include "qn_histbuf.h"
#include "qn_picklist.h"
#include "qn_registry.h"
#include "qn_vardesc.h"
#include "qnkit/core/core_internal.h"
#include "qnkit/graphs/formatter_internal.h"

namespace {

constexpr double X1 = 0, Y1 = 0, X2 = 300, Y2 = 101, SW = 30, SH = 100;

// How the test formatter finds the slot under a point.
enum class Slots { Along_x, Along_y, Vertical_up };
Slots pk_mode = Slots::Along_x;

int32_t pk_query(QN_DATAGROUP *, int32_t flag, intptr_t argument, void *out)
{
    if (flag == V_Q_SLOTSIZE) {
        double *s = static_cast<double *>(out);
        s[0] = pk_mode == Slots::Vertical_up ? 50 : SW;
        s[1] = pk_mode == Slots::Vertical_up ? 10 : SH;
        return 1;
    }
    if (flag != V_Q_SLOTAT)
        return 0;
    const VXqpoint *p = reinterpret_cast<const VXqpoint *>(argument);
    int32_t *slot = static_cast<int32_t *>(out);
    switch (pk_mode) {
    case Slots::Along_y: return VXgethzslot(0, 0, 101, 300, 100, 30, p->x, p->y, slot);
    case Slots::Vertical_up: return VXgetvstripslot(0, 0, 50, 100, 50, 10, 10, 2, p->x, p->y, slot);
    default: return VXgetslot(X1, Y1, X2, Y2, SW, SH, p->x, p->y, slot);
    }
}
int32_t pk_setup(QN_DATAGROUP *) { return 1; }
VDformatter *pk_builder(VDformatter *t)
{
    static VDformatter own;
    VDformatter *out = t ? t : &own;
    *out = VDformatter{nullptr, nullptr, nullptr, nullptr, pk_query, pk_setup, nullptr, nullptr, nullptr, nullptr};
    return out;
}
void *pk_word = reinterpret_cast<void *>(&pk_builder);

class PickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pk_mode = Slots::Along_x;
        ASSERT_EQ(VI_register_builtin_graph("VDstrip", &pk_word), 1);
        vf_install();
    }
    void TearDown() override
    {
        if (dg_)
            VPdgdelete(dg_);
        VI_register_builtin_graph("VDstrip", nullptr);
    }
    // A group of variables with these ranges, bound to the test formatter.
    void group(const std::vector<std::pair<double, double>> &ranges, int slots = 10)
    {
        dg_ = VPdgcreate();
        values_.assign(ranges.size(), 0.0);
        for (size_t i = 0; i < ranges.size(); i++) {
            VDP *vd = VPvdcreate(&values_[i], 8);
            VPvddim(vd, 1, 1, 1);
            VPvd_drange(vd, ranges[i].first, ranges[i].second);
            VPdgvdadd(dg_, vd);
        }
        VPdgslots(dg_, slots);
        void *f = nullptr;
        ASSERT_EQ(VIgetExtGraph("VDstrip", &f), 1);
        VPdgdf(dg_, reinterpret_cast<intptr_t>(f));
        VPdgdfbuffer(dg_, VUbfCreate(dg_));
        for (VDP *vd = dg_->first; vd; vd = vd->next)
            VIvddefaccess(vd);
    }
    // One iteration of these values, moved to the displayed list.
    void feed(const std::vector<double> &v)
    {
        for (size_t i = 0; i < v.size(); i++)
            values_[i] = v[i];
        std::vector<VIaccessFunction> fns;
        std::vector<void *> args;
        for (VDP *vd = dg_->first; vd; vd = vd->next) {
            fns.push_back(vd->access);
            args.push_back(vd->block);
        }
        ASSERT_NE(VUbfGetUndispData(dg_, VGdgdfbuffer(dg_), fns.data(), args.data()), nullptr);
        VUbfShift(VGdgdfbuffer(dg_), 0, 0, 1);
    }
    // The variable numbers in the list, with the descriptors checked.
    std::vector<int32_t> numbers(const VXpicklist &l)
    {
        std::vector<int32_t> n;
        for (int32_t i = 0; i < l.count; i++) {
            EXPECT_EQ(l.entries[i].vdp, VGdgvd(dg_, l.entries[i].number));
            n.push_back(l.entries[i].number);
        }
        return n;
    }

    QN_DATAGROUP *dg_ = nullptr;
    std::vector<double> values_;
};

using Nums = std::vector<int32_t>;

TEST_F(PickTest, BarsAcrossTheSlotPackedAndUnpacked)
{
    group({{0, 100}, {0, 100}});
    feed({100, 100});
    // Unpacked bars of width 10 span 5..15 and 15..25; packed 0..10, 10..20.
    const struct {
        int32_t packed;
        double px;
        Nums listed;
    } cases[] = {{0, 15, {1, 2}}, {0, 5, {1}}, {0, 25, {2}}, {0, 4, {}},     {0, 26, {}},
                 {1, 10, {1, 2}}, {1, 0, {1}}, {1, 20, {2}}, {1, 20.5, {}}};
    for (const auto &c : cases) {
        VXpicklist l;
        l.count = 7;
        int32_t r = VXgetbarvdps(dg_, X1, Y1, X2, Y2, SW, SH, 1, 1, 10, c.px, 50, c.packed, &l);
        EXPECT_EQ(r, c.listed.empty() ? 0 : 1) << c.packed << " " << c.px;
        EXPECT_EQ(numbers(l), c.listed) << c.packed << " " << c.px;
    }
}

TEST_F(PickTest, BarsOnlyWhereTheBarReaches)
{
    group({{-100, 100}, {-100, 100}});
    feed({60, -50});
    VXpicklist l;
    // Variable 1 grows up from 0 to 60, variable 2 down from 0 to -50
    // (located value = -100 + 200 py / 100).
    const struct {
        double px, py;
        Nums listed;
    } cases[] = {{10, 70, {1}}, {10, 85, {}}, {20, 30, {2}}, {20, 20, {}}, {10, 30, {}}};
    for (const auto &c : cases) {
        VXgetbarvdps(dg_, X1, Y1, X2, Y2, SW, SH, 1, 1, 10, c.px, c.py, 0, &l);
        EXPECT_EQ(numbers(l), c.listed) << c.px << " " << c.py;
    }
}

TEST_F(PickTest, NoIterationUnderThePointLeavesTheListAlone)
{
    group({{0, 100}});
    feed({50});
    VXpicklist l;
    l.count = 3;
    EXPECT_EQ(VXgetbarvdps(dg_, X1, Y1, X2, Y2, SW, SH, 1, 1, 10, 45, 10, 0, &l), 0) << "slot 2 is empty";
    EXPECT_EQ(l.count, 3);
    EXPECT_EQ(VXglinevdps(dg_, X1, Y1, X2, Y2, SW, SH, 1, 1, 5, 45, 10, &l), 0);
    EXPECT_EQ(VXglinefillvdps(dg_, X1, Y1, X2, Y2, SW, SH, 1, 1, 45, 10, &l), 0);
    EXPECT_EQ(l.count, 3);
    EXPECT_EQ(VXgetbarvdps(dg_, X1, Y1, X2, Y2, SW, SH, 1, 1, 10, 10, 10, 0, nullptr), 0);
    EXPECT_EQ(VXgetbarvdps(nullptr, X1, Y1, X2, Y2, SW, SH, 1, 1, 10, 10, 10, 0, &l), 0);
}

TEST_F(PickTest, HorizontalBarsCountAlongY)
{
    pk_mode = Slots::Along_y;
    group({{0, 100}, {0, 100}});
    feed({50, 100});
    VXpicklist l;
    // Box x 0..101, y 0..300, slots 30 high; bars 10 high at y 5..15, 15..25.
    // Located value = 100 px / 101.
    EXPECT_EQ(VXgethzbarvdps(dg_, 0, 0, 101, 300, 100, 30, 1, 1, 10, 40, 10, 0, &l), 1);
    EXPECT_EQ(numbers(l), (Nums{1}));
    EXPECT_EQ(VXgethzbarvdps(dg_, 0, 0, 101, 300, 100, 30, 1, 1, 10, 40, 15, 0, &l), 1);
    EXPECT_EQ(numbers(l), (Nums{1, 2}));
    EXPECT_EQ(VXgethzbarvdps(dg_, 0, 0, 101, 300, 100, 30, 1, 1, 10, 60, 10, 0, &l), 0) << "past bar 1";
    EXPECT_EQ(VXgethzbarvdps(dg_, 0, 0, 101, 300, 100, 30, 1, 1, 10, 60, 20, 0, &l), 1);
    EXPECT_EQ(numbers(l), (Nums{2}));
}

TEST_F(PickTest, StackedBarsShareTheFirstPosition)
{
    group({{0, 100}, {0, 100}});
    feed({30, 40});
    // Total 200 over a height of 101: variable 1 from 0 to 30, variable 2
    // stacked from 30 to 70.
    const struct {
        double py;
        Nums listed;
    } cases[] = {{10, {1}}, {30, {2}}, {40, {}}};
    for (const auto &c : cases) {
        VXpicklist l;
        VXgetpigbarvdps(dg_, X1, Y1, X2, Y2, SW, SH, 1, 1, 10, 10, c.py, 0, &l);
        EXPECT_EQ(numbers(l), c.listed) << c.py;
        VXgetpigbarvdps(dg_, X1, Y1, X2, Y2, SW, SH, 1, 1, 10, 20, c.py, 0, &l);
        EXPECT_EQ(l.count, 0) << "the second bar position is empty";
    }
}

TEST_F(PickTest, CentredBarsGrowBothWaysFromTheCentreLine)
{
    group({{0, 100}, {0, 100}});
    feed({40, 80});
    VXpicklist l;
    // Centre line 50, half height 50: 20 units from it stand for 40.
    EXPECT_EQ(VXgcenterbarvdps(dg_, X1, Y1, X2, Y2, SW, SH, 1, 1, 10, 10, 70, 50, &l), 1);
    EXPECT_EQ(numbers(l), (Nums{1}));
    EXPECT_EQ(VXgcenterbarvdps(dg_, X1, Y1, X2, Y2, SW, SH, 1, 1, 10, 10, 71, 50, &l), 0);
    EXPECT_EQ(VXgcenterbarvdps(dg_, X1, Y1, X2, Y2, SW, SH, 1, 1, 10, 20, 20, 50, &l), 1);
    EXPECT_EQ(numbers(l), (Nums{2}));
}

TEST_F(PickTest, PointsInsideTheMarkerBox)
{
    group({{0, 100}, {0, 100}});
    feed({50, 0});
    // Half size 2: t = 94, variable 1's marker centre at (15, 49), variable
    // 2's at (15, 2).
    const struct {
        double px, py;
        Nums listed;
    } cases[] = {{15, 49, {1}}, {17, 51, {1}}, {15, 52, {}}, {18, 49, {}}, {13, 0, {2}}, {15, 4, {2}}};
    for (const auto &c : cases) {
        VXpicklist l;
        VXgpointsvdps(dg_, X1, Y1, X2, Y2, SW, SH, 1, 1, 2, c.px, c.py, &l);
        EXPECT_EQ(numbers(l), c.listed) << c.px << " " << c.py;
    }
}

TEST_F(PickTest, LinesWithinThePickBox)
{
    group({{0, 100}, {0, 100}});
    feed({50, 0});
    feed({50, 100});
    // Slot 1 and 2 centres at x 15 and 45; variable 1 flat at 50, variable
    // 2 rising from 0 to 100 between them.
    const struct {
        double px, py;
        Nums listed;
    } cases[] = {{35, 53, {}}, {35, 52, {1}}, {35, 48, {1}}, {35, 66, {2}}, {30, 50, {1, 2}}, {45, 100, {2}},
                 {20, 17, {2}}};
    for (const auto &c : cases) {
        VXpicklist l;
        VXglinevdps(dg_, X1, Y1, X2, Y2, SW, SH, 1, 2, 5, c.px, c.py, &l);
        EXPECT_EQ(numbers(l), c.listed) << c.px << " " << c.py;
    }
    VXpicklist l;
    EXPECT_EQ(VXglinevdps(dg_, X1, Y1, X2, Y2, SW, SH, 1, 2, 5, 50, 50, &l), 0)
        << "the newest slot's right half has no segment";
}

TEST_F(PickTest, StepsHoldTheirValueAndRiseAtTheCentre)
{
    group({{0, 100}});
    feed({20});
    feed({60});
    const struct {
        double px, py;
        Nums listed;
    } cases[] = {{35, 20, {1}}, {35, 60, {}}, {45, 40, {1}}, {50, 60, {1}}, {50, 20, {}}, {45, 70, {}}};
    for (const auto &c : cases) {
        VXpicklist l;
        VXgstepvdps(dg_, X1, Y1, X2, Y2, SW, SH, 1, 2, 5, c.px, c.py, &l);
        EXPECT_EQ(numbers(l), c.listed) << c.px << " " << c.py;
    }
}

TEST_F(PickTest, FilledLinesPickTheBandUnderThePoint)
{
    group({{0, 100}, {0, 100}});
    feed({40, 60});
    feed({40, 60});
    // Total width 200 over height 100: variable 1's top at 20, variable 2's
    // at 20 + 30 = 50.
    const struct {
        double py;
        Nums listed;
    } cases[] = {{35, {2}}, {10, {1}}, {20, {1, 2}}, {50, {2}}, {60, {}}};
    for (const auto &c : cases) {
        VXpicklist l;
        VXglinefillvdps(dg_, X1, Y1, X2, Y2, SW, SH, 1, 2, 35, c.py, &l);
        EXPECT_EQ(numbers(l), c.listed) << c.py;
    }
}

TEST_F(PickTest, HighLowRolesFollowTheRanking)
{
    group({{0, 100}, {0, 100}, {0, 100}, {0, 100}});
    feed({10, 40, 20, 30});
    // Ranked 40 (high, var 2), 30 (var 4: close), 20 (var 3: open), 10 (low,
    // var 1). Slot 1: xc 15, half 15 halved to 7; bars at xc from 10 to 40,
    // open tick 8..15 at 20, close tick 15..22 at 30.
    const struct {
        double px, py;
        Nums listed;
    } cases[] = {{15, 25, {1, 2}}, {10, 20, {3}}, {20, 30, {4}}, {20, 20, {}}, {10, 30, {}}};
    for (const auto &c : cases) {
        VXpicklist l;
        l.count = 0;
        VXgethilovdps(dg_, X1, Y1, X2, Y2, SW, SH, 1, 1, 5, c.px, c.py, &l);
        EXPECT_EQ(numbers(l), c.listed) << c.px << " " << c.py;
    }
}

TEST_F(PickTest, HighLowAppendsBehindTheCallersEntries)
{
    group({{0, 100}, {0, 100}, {0, 100}});
    feed({50, 80, 20});
    // Three values: high 80 (var 2), close 50 (var 1), low 20 (var 3). Both
    // bars stand at xc - 7 = 8; the close tick runs 8..22 at 50.
    VXpicklist l;
    l.count = 1;
    l.entries[0] = VXpickentry{VGdgvd(dg_, 3), 3};
    EXPECT_EQ(VXgethilovdps(dg_, X1, Y1, X2, Y2, SW, SH, 1, 1, 5, 20, 50, &l), 1);
    EXPECT_EQ(numbers(l), (Nums{3, 1}));
    l.count = 0;
    EXPECT_EQ(VXgethilovdps(dg_, X1, Y1, X2, Y2, SW, SH, 1, 1, 5, 8, 60, &l), 1);
    EXPECT_EQ(numbers(l), (Nums{2, 3})) << "both bars stand at x 8";
    // A full list takes nothing more.
    l.count = VX_PICK_MAX;
    EXPECT_EQ(VXgethilovdps(dg_, X1, Y1, X2, Y2, SW, SH, 1, 1, 5, 20, 50, &l), 1);
    EXPECT_EQ(l.count, VX_PICK_MAX);
}

TEST_F(PickTest, HighLowTwoValuesMarkTheSecondKinds)
{
    group({{0, 100}, {0, 100}});
    feed({20, 70});
    // The high comes from the later variable: a high of the second kind,
    // which is also picked on its tick when its bar misses.
    VXpicklist l;
    l.count = 0;
    EXPECT_EQ(VXgethilovdps(dg_, X1, Y1, X2, Y2, SW, SH, 1, 1, 5, 20, 70, &l), 1);
    EXPECT_EQ(numbers(l), (Nums{2}));
    l.count = 0;
    EXPECT_EQ(VXgethilovdps(dg_, X1, Y1, X2, Y2, SW, SH, 1, 1, 5, 8, 40, &l), 1);
    EXPECT_EQ(numbers(l), (Nums{1, 2}));
}

TEST_F(PickTest, FillingStopsAtSixtyFourEntries)
{
    std::vector<std::pair<double, double>> ranges(70, {0, 100});
    std::vector<double> v(70, 50);
    group(ranges);
    feed(v);
    VXpicklist l;
    EXPECT_EQ(VXglinevdps(dg_, X1, Y1, X2, Y2, SW, SH, 1, 1, 5, 15, 50, &l), 1);
    EXPECT_EQ(l.count, VX_PICK_MAX);
    EXPECT_EQ(l.entries[63].number, 64);
}

TEST_F(PickTest, StripSegmentsJoinTheBoundaryPoints)
{
    group({{0, 100}, {0, 100}});
    for (int i = 0; i < 5; i++)
        feed({(double)i, (double)i});
    // 10 slots, 5 iterations drawn: slots 7..10 hold data. Rows 0..10 of the
    // table: variable 1 at 10 r, variable 2 at 100 - 10 r.
    std::vector<int16_t> points;
    for (int r = 0; r <= 10; r++)
        points.push_back((int16_t)(10 * r)), points.push_back((int16_t)(100 - 10 * r));
    // Slot 8 joins (210, 70) to (240, 80) and (210, 30) to (240, 20).
    const struct {
        double px, py;
        int32_t result;
        Nums listed;
    } cases[] = {{225, 75, 1, {1}}, {225, 25, 1, {2}}, {225, 50, 0, {}}, {45, 10, 0, {}}};
    for (const auto &c : cases) {
        VXpicklist l;
        EXPECT_EQ(VXgetstripvdps(dg_, X1, Y1, X2, Y2, 5, 10, 5, points.data(), c.px, c.py, &l), c.result);
        EXPECT_EQ(numbers(l), c.listed) << c.px << " " << c.py;
    }
    VXpicklist l;
    l.count = 2;
    EXPECT_EQ(VXgetstripvdps(dg_, X1, Y1, X2, Y2, 5, 10, 5, nullptr, 225, 75, &l), 0);
    EXPECT_EQ(l.count, 2);
}

TEST_F(PickTest, VerticalStripSegmentsRunAlongY)
{
    pk_mode = Slots::Vertical_up;
    group({{0, 100}});
    for (int i = 0; i < 5; i++)
        feed({(double)i});
    // Box 0..50 x 0..100, slots 10 high counted upward; slot 8 joins row 7
    // (x 7) at y 70 with row 8 (x 8) at y 80.
    std::vector<int16_t> points;
    for (int r = 0; r <= 10; r++)
        points.push_back((int16_t)r);
    VXpicklist l;
    EXPECT_EQ(VXgetvstripvdps(dg_, 0, 0, 50, 100, 5, 10, 5, points.data(), 2, 7.5, 75, &l), 1);
    EXPECT_EQ(numbers(l), (Nums{1}));
    EXPECT_EQ(VXgetvstripvdps(dg_, 0, 0, 50, 100, 5, 10, 5, points.data(), 2, 20, 75, &l), 0);
}

}  // namespace
