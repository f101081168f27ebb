// Polar coordinates and the radial lookups: sectors and slots of a ring,
// slot to iteration, samples, values, floors, located values and the
// radial pick list. A small formatter lays 12 slots out as sectors of the
// ring between radius 10 and 100 around the origin and answers the slot
// and value queries through the radial lookups themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "qn_datagroup.h"
#include "qn_formatter.h"
#include "qn_histbuf.h"
#include "qn_polar.h"
#include "qn_utility.h"
#include "qn_vardesc.h"
#include "qnkit/core/core_internal.h"
#include "qnkit/graphs/formatter_internal.h"

namespace {

constexpr int32_t OUTER = 100, INNER = 10;
int32_t pl_n = 12, pl_count = 12, pl_angle = 330;

// The point at this radius and angle (degrees) around the origin.
VXqpoint at(double r, double degrees)
{
    const double a = degrees * M_PI / 180.0;
    return VXqpoint{r * std::cos(a), r * std::sin(a)};
}

int32_t pl_query(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out)
{
    if (flag == V_Q_SLOTAT) {
        const VXqpoint *p = reinterpret_cast<const VXqpoint *>(argument);
        return VXgetradialslot(0, 0, OUTER, INNER, pl_n, p->x, p->y, static_cast<int32_t *>(out));
    }
    if (flag == V_Q_VALUE) {
        const VXqpick *q = reinterpret_cast<const VXqpick *>(argument);
        return VXgetradialvalue(dg, pl_count, pl_n, pl_angle, q->x, q->y, q->pick, q->word,
                                static_cast<double *>(out));
    }
    return 0;
}
int32_t pl_setup(QN_DATAGROUP *) { return 1; }
VDformatter *pl_builder(VDformatter *t)
{
    static VDformatter own;
    VDformatter *out = t ? t : &own;
    *out = VDformatter{nullptr, nullptr, nullptr, nullptr, pl_query, pl_setup, nullptr, nullptr, nullptr, nullptr};
    return out;
}
void *pl_word = reinterpret_cast<void *>(&pl_builder);

class RadialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pl_n = 12, pl_count = 12, pl_angle = 330;
        ASSERT_EQ(VI_register_builtin_graph("VDradial", &pl_word), 1);
        vf_install();
    }
    void TearDown() override
    {
        if (dg_)
            VPdgdelete(dg_);
        VI_register_builtin_graph("VDradial", nullptr);
    }
    void group(const std::vector<std::pair<double, double>> &ranges, int slots = 12)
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
        ASSERT_EQ(VIgetExtGraph("VDradial", &f), 1);
        VPdgdf(dg_, reinterpret_cast<intptr_t>(f));
        VPdgdfbuffer(dg_, VUbfCreate(dg_));
        for (VDP *vd = dg_->first; vd; vd = vd->next)
            VIvddefaccess(vd);
    }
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
    VXpickentry pick(int n) { return VXpickentry{VGdgvd(dg_, n), n}; }

    QN_DATAGROUP *dg_ = nullptr;
    std::vector<double> values_;
};

TEST(RadialPolar, FractionalDegreesInterpolateBetweenWholeOnes)
{
    auto whole = [](int32_t r, int32_t d, int64_t *x, int64_t *y) {
        double fx, fy;
        plrrct(r, d, &fx, &fy);
        *x = (int64_t)fx, *y = (int64_t)fy;
    };
    int64_t x0, y0, x1, y1;
    whole(1000, 90, &x0, &y0);
    whole(1000, 91, &x1, &y1);
    double p[2];
    VXplrtorect(1000, 90 * 64 + 32, 6, p);
    // The midpoint, rounded up at the half.
    EXPECT_EQ(p[0], (double)std::floor((x0 + x1 + 1) / 2.0));
    EXPECT_EQ(p[1], (double)std::floor((y0 + y1 + 1) / 2.0));
    VXplrtorect(1000, 90 * 64, 6, p);
    EXPECT_EQ(p[0], (double)x0);
    EXPECT_EQ(p[1], (double)y0);
    // A negative angle comes round to 359 degrees.
    whole(1000, 359, &x0, &y0);
    VXplrtorect(1000, -64, 6, p);
    EXPECT_EQ(p[0], (double)x0);
    EXPECT_EQ(p[1], (double)y0);
    VXplrtorect(1000, -64 * 64, 12, p);
    EXPECT_EQ(p[0], (double)x0);
}

TEST(RadialSlots, SectorAndSlotUnderAPoint)
{
    const struct {
        double r, degrees;
        int32_t sector, slot;
    } cases[] = {{50, 45, 2, 2}, {50, 50, 2, 3}, {50, 40, 2, 2}, {50, 355, 12, 1}, {50, 10, 1, 1},
                 {5, 50, -1, -1}, {100.5, 50, 2, 3}, {101, 50, -1, -1}, {10.5, 200, 7, 8}};
    for (const auto &c : cases) {
        VXqpoint p = c.degrees == 45 ? VXqpoint{40, 40} : at(c.r, c.degrees);
        int32_t sector = 0, slot = 0;
        EXPECT_EQ(VXgetradialsector(0, 0, OUTER, INNER, 12, p.x, p.y, &sector), c.sector > 0 ? 1 : 0);
        EXPECT_EQ(VXgetradialslot(0, 0, OUTER, INNER, 12, p.x, p.y, &slot), c.slot > 0 ? 1 : 0);
        EXPECT_EQ(sector, c.sector) << c.r << " at " << c.degrees;
        EXPECT_EQ(slot, c.slot) << c.r << " at " << c.degrees;
    }
}

TEST(RadialSlots, MoreSectorsThanDegrees)
{
    // Sectors of half a degree: no step of 0 to divide by.
    VXqpoint p = at(50, 45.3);
    int32_t sector = 0, slot = 0;
    ASSERT_EQ(VXgetradialsector(0, 0, OUTER, INNER, 720, p.x, p.y, &sector), 1);
    EXPECT_EQ(sector, 91);
    ASSERT_EQ(VXgetradialslot(0, 0, OUTER, INNER, 720, p.x, p.y, &slot), 1);
    EXPECT_GE(slot, 91);
    EXPECT_EQ(VXgetradialsector(0, 0, OUTER, INNER, 0, p.x, p.y, &sector), 0) << "no sectors";
    EXPECT_EQ(sector, -1);
}

TEST_F(RadialTest, SlotToIteration)
{
    group({{0, 100}});
    for (int i = 0; i < 12; i++)
        feed({(double)i});
    const struct {
        int32_t firstPass, current, slot, index;
    } cases[] = {{1, 3, 4, -1}, {1, 3, 2, 2}, {1, 3, 3, 3}, {0, 3, 5, 3}, {0, 3, 3, 12}, {0, 3, 1, 10},
                 {0, 1, 1, 12}, {0, 1, 12, 12}, {1, 3, 0, -1}};
    for (const auto &c : cases) {
        int32_t index = 0;
        EXPECT_EQ(VXgetradialiter(dg_, c.firstPass, c.current, c.slot, &index), c.index > 0 ? 1 : 0);
        EXPECT_EQ(index, c.index) << c.firstPass << " " << c.current << " " << c.slot;
    }
}

TEST_F(RadialTest, SamplesFollowTheSweep)
{
    group({{0, 100}});
    for (int i = 0; i < 12; i++)
        feed({(double)i});
    const double first = VUbfGetFirstIterCount(VGdgdfbuffer(dg_), VU_BF_SEL_DISPLAYED);
    VXqpoint p = at(50, 40.5);
    double s = 0;
    // First pass, the sweep at 330 degrees: slot 12 is current, all filled.
    ASSERT_EQ(VXgetradialsample(dg_, 12, 12, 330, 0, 0, p.x, p.y, &s), 1);
    EXPECT_DOUBLE_EQ(s, first + 1);
    // Between slot 2's point (30 degrees) and slot 3's (60): fractions of a sector.
    ASSERT_EQ(VXgetradiallocsample(dg_, 12, 12, 330, 0, 0, OUTER, INNER, p.x, p.y, &s), 1);
    EXPECT_NEAR(s, first + 1 + 1.0 / 3, 1e-12);
    p = at(50, 50.5);
    ASSERT_EQ(VXgetradiallocsample(dg_, 12, 12, 330, 0, 0, OUTER, INNER, p.x, p.y, &s), 1);
    EXPECT_NEAR(s, first + 1 + 2.0 / 3, 1e-12);
    // Early in the first pass the sweep has not reached slot 3.
    ASSERT_EQ(VXgetradialsample(dg_, 2, 12, 30, 0, 0, p.x, p.y, &s), 0);
    EXPECT_DOUBLE_EQ(s, -1.0);
    // Current angle 0 after more than 2 iterations: current sector 12, slot 1,
    // so slot 1 shows the newest iteration.
    p = at(50, 10);
    ASSERT_EQ(VXgetradialsample(dg_, 20, 12, 0, 0, 0, p.x, p.y, &s), 1);
    EXPECT_DOUBLE_EQ(s, first + 11);
    // A point off the ring has no sample.
    p = at(5, 10);
    EXPECT_EQ(VXgetradialsample(dg_, 20, 12, 0, 0, 0, p.x, p.y, &s), 0);
    EXPECT_DOUBLE_EQ(s, -1.0);
    // More sectors than degrees: the current slot needs no step of 0.
    p = at(50, 10);
    ASSERT_EQ(VXgetradialsample(dg_, 20, 720, 90, 0, 0, p.x, p.y, &s), 1);
    EXPECT_DOUBLE_EQ(s, first);
}

TEST_F(RadialTest, ValuesNeighboursFloorsAndLocatedValues)
{
    group({{-50, 50}, {0, 90}});
    for (int i = 1; i <= 12; i++)
        feed({(double)i, 10.0 * i});
    VXpickentry first = pick(1), second = pick(2);
    VXqpoint p = at(55, 50);  // sector 2, past its middle: slot 3
    double v = 0;
    ASSERT_EQ(VXgetradialvalue(dg_, 12, 12, 330, p.x, p.y, &first, 0, &v), 1);
    EXPECT_DOUBLE_EQ(v, 3);
    // Neighbours: side 1 reads the slot before, sides 2 and 3 the one after;
    // the ring wraps round at both ends.
    const struct {
        int32_t side, slot;
        double value;
        int32_t result;
    } cases[] = {{1, 3, 2, 1}, {2, 3, 4, 1}, {3, 3, 4, 1}, {1, 1, 12, 1}, {2, 12, 1, 1}, {4, 3, 0, 0}};
    for (const auto &c : cases) {
        v = 0;
        EXPECT_EQ(VXgradialboundval(dg_, 1, 0, 12, 12, 330, c.side, c.slot, &v), c.result);
        EXPECT_DOUBLE_EQ(v, c.value) << c.side << " " << c.slot;
    }
    ASSERT_EQ(VXgetradialfloor(dg_, 12, 12, 330, p.x, p.y, &first, 0, &v), 1);
    EXPECT_DOUBLE_EQ(v, 0) << "range -50..50 grows from 0";
    // Located value: (distance - inner) over the ring's width, in range 0..90.
    p = at(55.5, 50);
    ASSERT_EQ(VXgetradiallocval(dg_, 0, 0, OUTER, INNER, p.x, p.y, &second, 0, &v), 1);
    EXPECT_NEAR(v, 45, 1e-9);
    p = at(5, 50);
    EXPECT_EQ(VXgetradiallocval(dg_, 0, 0, OUTER, INNER, p.x, p.y, &second, 0, &v), 0) << "off the ring";
    EXPECT_EQ(VXgetradialvalue(dg_, 12, 12, 330, p.x, p.y, nullptr, 0, &v), 0);
}

TEST_F(RadialTest, PickListInTheAngleRadiusPlane)
{
    // Variable 1 at 45 in every slot (radius 55); variable 2 at 0 (radius 10).
    group({{0, 90}, {0, 90}});
    for (int i = 0; i < 12; i++)
        feed({45, 0});
    const struct {
        double r, degrees;
        int32_t result;
        std::vector<int32_t> listed;
    } cases[] = {{55, 50, 1, {1}}, {56.5, 50, 1, {1}}, {58, 50, 0, {}}, {53.5, 40, 1, {1}}, {55, 355, 1, {1}},
                 {11, 100, 1, {2}}, {5, 50, 0, {}}};
    for (const auto &c : cases) {
        VXqpoint p = at(c.r, c.degrees);
        VXpicklist l;
        l.count = 9;
        EXPECT_EQ(VXgetradialvdps(dg_, 0, 0, OUTER, INNER, 12, 330, 5, 12, p.x, p.y, &l), c.result)
            << c.r << " at " << c.degrees;
        std::vector<int32_t> got;
        for (int32_t i = 0; i < l.count; i++)
            got.push_back(l.entries[i].number);
        EXPECT_EQ(got, c.listed) << c.r << " at " << c.degrees;
    }
}

TEST_F(RadialTest, PickListEndsWhenANeighbourIsMissing)
{
    group({{0, 90}});
    for (int i = 0; i < 3; i++)
        feed({45});
    // First pass, sweep at 60 degrees: slots 1..3 hold data; slot 3's right
    // neighbour does not.
    VXqpoint p = at(55, 65);
    VXpicklist l;
    EXPECT_EQ(VXgetradialvdps(dg_, 0, 0, OUTER, INNER, 12, 60, 5, 3, p.x, p.y, &l), 0);
    EXPECT_EQ(l.count, 0);
}

}  // namespace
