// The data lookups: slots under a point, slot to iteration for bars and
// strips, and the samples, values, floors and located values read from a
// history buffer. A small formatter answers the slot queries over a fixed
// data box (x 100..200, y 0..101, slots 10 wide) the way the bar family
// does, so the routines that ask the group's formatter can be driven.
#include <gtest/gtest.h>

#include <vector>

#include "qn_datagroup.h"
#include "qn_formatter.h"
#include "qn_histbuf.h"
#include "qn_lookup.h"
#include "qn_registry.h"
#include "qn_vardesc.h"
#include "qnkit/core/core_internal.h"
#include "qnkit/graphs/formatter_internal.h"

namespace {

// Checks the arithmetic that leads from a point in a data box to a slot, from there to an
// iteration, and on to a sample or value. The LookupSlots and LookupValues tests pass plain
// numbers and need no group. LookupTest registers the lk_ formatter under the name "VDstrip", lets
// group() build a data group with a history buffer, and fills that buffer through feed(), one
// iteration per call. group() has to come before feed() and pick(), which both work on dg_. Values
// expected from the buffer follow from the order of the feeds.
constexpr double X1 = 100, Y1 = 0, X2 = 200, Y2 = 101, SW = 10, SH = 101;

int32_t lk_query(QN_DATAGROUP *, int32_t flag, intptr_t argument, void *out)
{
    // Only two questions get an answer, the slot size and the slot at a point; a return of 0 tells
    // the caller that anything else is not supported.
    if (flag == V_Q_SLOTSIZE) {
        double *s = static_cast<double *>(out);
        s[0] = SW, s[1] = SH;
        return 1;
    }
    if (flag != V_Q_SLOTAT)
        return 0;
    // For V_Q_SLOTAT the integer argument carries the address of the point.
    const VXqpoint *p = reinterpret_cast<const VXqpoint *>(argument);
    return VXgetslot(X1, Y1, X2, Y2, SW, SH, p->x, p->y, static_cast<int32_t *>(out));
}
int32_t lk_setup(QN_DATAGROUP *) { return 1; }
VDformatter *lk_builder(VDformatter *t)
{
    // Without a table from the caller the answer goes into a static one, so the pointer returned
    // stays valid after the call.
    static VDformatter own;
    VDformatter *out = t ? t : &own;
    *out = VDformatter{nullptr, nullptr, nullptr, nullptr, lk_query, lk_setup, nullptr, nullptr, nullptr, nullptr};
    return out;
}
// Registration is given the address of a word holding the builder's address, hence this variable
// and not the function itself.
void *lk_word = reinterpret_cast<void *>(&lk_builder);

class LookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(VI_register_builtin_graph("VDstrip", &lk_word), 1);
        vf_install();
    }
    void TearDown() override
    {
        // The group goes before the formatter's name is taken back. dg_ is null when a test has
        // built no group or has already deleted its own.
        if (dg_)
            VPdgdelete(dg_);
        VI_register_builtin_graph("VDstrip", nullptr);
    }
    // A group of n variables (ranges given) with slots time slots, bound
    // to the test formatter, with a history buffer.
    void group(const std::vector<std::pair<double, double>> &ranges, int slots = 10)
    {
        dg_ = VPdgcreate();
        // Sized before the loop because each descriptor is created with the address of its
        // element; growing the vector later could move the values away from under it.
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
        // The buffer is created last, from a group that already has its variables, slot count and
        // formatter.
        VPdgdfbuffer(dg_, VUbfCreate(dg_));
    }
    // Takes one iteration of these values and moves it to the displayed
    // list (scrolling, as a sweep does once the display is full).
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
        // If the first variable has no access function yet, all get the default one. The two lists
        // are then collected again, as the first pass had copied the old pointers.
        if (!fns[0])
            for (VDP *vd = dg_->first; vd; vd = vd->next)
                VIvddefaccess(vd);
        fns.clear(), args.clear();
        for (VDP *vd = dg_->first; vd; vd = vd->next) {
            fns.push_back(vd->access);
            args.push_back(vd->block);
        }
        ASSERT_NE(VUbfGetUndispData(dg_, VGdgdfbuffer(dg_), fns.data(), args.data()), nullptr);
        VUbfShift(VGdgdfbuffer(dg_), 0, 0, 1);
    }
    // Variables are numbered from 1, and the entry carries the descriptor together with that
    // number.
    VXpickentry pick(int n) { return VXpickentry{VGdgvd(dg_, n), n}; }

    QN_DATAGROUP *dg_ = nullptr;
    std::vector<double> values_;
};

TEST(LookupSlots, SlotUnderAPoint)
{
    // The distance from the left edge is cut to a whole number and a slot's right boundary still
    // belongs to it: 110.5 counts as 10 and stays in slot 1, 11 starts slot 2. A point outside the
    // box or a slot width of 0 writes -1.
    const struct {
        double px, sw;
        int32_t slot;
    } cases[] = {{100, 10, 1}, {110, 10, 1}, {110.5, 10, 1}, {111, 10, 2}, {200, 10, 10},
                 {200.5, 10, -1}, {99.9, 10, -1}, {150, 0, -1}};
    for (const auto &c : cases) {
        int32_t slot = 0;
        EXPECT_EQ(VXgetslot(100, 0, 200, 50, c.sw, 50, c.px, 10, &slot), c.slot > 0 ? 1 : 0) << c.px;
        EXPECT_EQ(slot, c.slot) << c.px;
    }
    int32_t slot = 0;
    EXPECT_EQ(VXgetslot(100, 0, 200, 50, 10, 50, 150, 51, &slot), 0) << "above the box";
    EXPECT_EQ(VXgethzslot(0, 100, 50, 200, 5, 10, 10, 121, &slot), 1);
    // 121 is 21 above the bottom edge at 100, just past two slots of 10.
    EXPECT_EQ(slot, 3);
    // Vertical strips count from the bottom in direction 2, else from the top.
    EXPECT_EQ(VXgetvstripslot(0, 0, 50, 100, 5, 10, 10, 2, 10, 15, &slot), 1);
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(VXgetvstripslot(0, 0, 50, 100, 5, 10, 10, 1, 10, 15, &slot), 1);
    // The same point at y 15 is in the second slot from the bottom, which is the ninth of ten from
    // the top.
    EXPECT_EQ(slot, 9);
    // A step covers the left half of the next slot.
    EXPECT_EQ(VXgetstepslot(100, 0, 200, 50, 10, 50, 112, 10, &slot), 1);
    // 112 lies in slot 2 (110..120) but left of its centre at 115, so the step of slot 1 still
    // covers it; 118 is past the centre.
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(VXgetstepslot(100, 0, 200, 50, 10, 50, 118, 10, &slot), 1);
    EXPECT_EQ(slot, 2);
    // Slot 2 is centred on 115: 1 means before the centre, 2 after it, and 3 exactly on it.
    EXPECT_EQ(VXgetslotside(114, 0, 2, 10, 100), 1);
    EXPECT_EQ(VXgetslotside(116, 0, 2, 10, 100), 2);
    EXPECT_EQ(VXgetslotside(115, 0, 2, 10, 100), 3);
    EXPECT_EQ(VXgetvslotside(0, 14, 2, 10, 2, 0, 0, 50, 100), 1);
    // Sides follow the counting direction. From the top, slot 2 is 80..90, so 84 is already past
    // its centre at 85 and gives 2.
    EXPECT_EQ(VXgetvslotside(0, 84, 2, 10, 1, 0, 0, 50, 100), 2);
}

TEST(LookupSlots, StripSlotToIteration)
{
    // Five iterations make four segments, which fill the last slots, 17 to 20. Side 1 gives the
    // older end of a segment and side 2 the newer, so slot 17 joins iterations 1 and 2. With more
    // iterations than slots the first slot is in use too.
    const struct {
        int32_t count, slots, slot, side, index;
    } cases[] = {{5, 20, 16, 1, -1}, {5, 20, 17, 1, 1}, {5, 20, 17, 2, 2}, {5, 20, 20, 1, 4},
                 {25, 20, 1, 1, 1},  {25, 20, 1, 2, 2}};
    for (const auto &c : cases) {
        int32_t index = 0;
        EXPECT_EQ(VXgetstripiter(c.count, c.slots, c.slot, c.side, &index), c.index > 0 ? 1 : 0) << c.slot;
        EXPECT_EQ(index, c.index) << c.count << " " << c.slot << " " << c.side;
    }
}

TEST_F(LookupTest, BarSlotToIteration)
{
    group({{0, 100}});
    for (int i = 0; i < 10; i++)
        feed({(double)i});
    const struct {
        // On the first pass slot and iteration agree up to the current slot. Later the current
        // slot holds the newest, 10, and slots before it count back from there (slot 1: 10 - 2 =
        // 8). The slot just after it is a gap, and those beyond hold the oldest, slot 5 giving 5 -
        // 3 = 2.
        int32_t firstPass, current, slot, index;
    } cases[] = {{1, 3, 4, -1}, {1, 3, 2, 2}, {1, 3, 3, 3}, {0, 3, 3, 10}, {0, 3, 1, 8},
                 {0, 3, 4, -1}, {0, 3, 5, 2}, {0, 0, 1, 1}, {0, 0, 10, 10}};
    for (const auto &c : cases) {
        int32_t index = 0;
        EXPECT_EQ(VXgetiter(dg_, c.firstPass, c.current, c.slot, &index), c.index > 0 ? 1 : 0);
        EXPECT_EQ(index, c.index) << c.firstPass << " " << c.current << " " << c.slot;
    }
}

TEST_F(LookupTest, ValuesSamplesAndFloors)
{
    group({{0, 100}, {0, 100}, {0, 100}});
    feed({5, 7, 9});
    feed({50, 60, 70});
    VXpickentry third = pick(3), first = pick(1);
    double v = -1;
    // x 115 is in slot 2, which holds the second feed, and variable 3 took 70 there.
    ASSERT_EQ(VXgetvalue(dg_, 1, 2, 115, 10, &third, 0, &v), 1);
    EXPECT_DOUBLE_EQ(v, 70);
    EXPECT_EQ(VXgetvalue(dg_, 1, 2, 125, 10, &third, 0, &v), 0) << "slot 3 holds nothing yet";
    EXPECT_EQ(VXgetvalue(dg_, 1, 2, 105, 10, nullptr, 0, &v), 0);
    // Stacked floor of variable 3 in slot 1: 5 + 7.
    ASSERT_EQ(VXgetbarfloor(dg_, 1, 2, 105, 10, &third, 0, 0, 1, &v), 1);
    EXPECT_DOUBLE_EQ(v, 12);
    ASSERT_EQ(VXgetfloor(dg_, 1, 2, 105, 10, &third, 0, 0, &v), 1);
    EXPECT_DOUBLE_EQ(v, 0);
    // Samples: the whole number at a slot's centre, fractions around it.
    ASSERT_EQ(VXgetsample(dg_, 1, 2, 115, 10, &v), 1);
    EXPECT_DOUBLE_EQ(v, 2);
    ASSERT_EQ(VXgetlocsample(dg_, X1, Y1, X2, Y2, SW, SH, 1, 2, 115, 10, &v), 1);
    EXPECT_DOUBLE_EQ(v, 2);
    ASSERT_EQ(VXgetlocsample(dg_, X1, Y1, X2, Y2, SW, SH, 1, 2, 107.5, 10, &v), 1);
    // The centre of slot 1 is 5 from the edge, so a distance of 7 gives 1 + (7 - 5) / 10.
    EXPECT_DOUBLE_EQ(v, 1.2) << "distance truncated to 7: 0.2 right of the centre";
    ASSERT_EQ(VXboundingvalue(dg_, 1, 1, 2, 1, 2, &v), 1);
    EXPECT_DOUBLE_EQ(v, 50);
    EXPECT_EQ(VXboundingvalue(dg_, 1, 1, 2, 1, 4, &v), 0);
    (void)first;
}

TEST_F(LookupTest, BarFloorsByRange)
{
    const struct {
        // The floor is the point of the range nearest to zero: 0 if the range contains it, the
        // high end if all is negative, the low end if all is positive.
        double low, high, floor;
    } cases[] = {{-50, 50, 0}, {-50, -10, -10}, {10, 100, 10}, {0, 0, 0}};
    for (const auto &c : cases) {
        group({{c.low, c.high}});
        feed({c.low});
        VXpickentry p = pick(1);
        double v = 99;
        ASSERT_EQ(VXgetbarfloor(dg_, 1, 1, 105, 10, &p, 0, 0, 0, &v), 1);
        EXPECT_DOUBLE_EQ(v, c.floor) << c.low << ".." << c.high;
        // group() overwrites dg_, so each round deletes its own group; the null keeps TearDown
        // from deleting the last one again.
        VPdgdelete(dg_);
        dg_ = nullptr;
    }
}

TEST_F(LookupTest, BarLocatedValue)
{
    group({{0, 200}});
    feed({150});
    VXpickentry p = pick(1);
    double v = -1;
    ASSERT_EQ(VXgbarlocval(dg_, X1, 0, X2, 101, 1, 1, 105, 50, &p, 0, &v), 1);
    // The usable height is trunc(101 - 0 - 1) = 100, so y 50 stands for 50 / 100 of 200. That is
    // within the bar of 150, whereas y 80 would mean 160.
    EXPECT_DOUBLE_EQ(v, 100);
    v = -1;
    EXPECT_EQ(VXgbarlocval(dg_, X1, 0, X2, 101, 1, 1, 105, 80, &p, 0, &v), 0) << "above the bar";
    EXPECT_DOUBLE_EQ(v, -1) << "left unchanged";
    // Lines and strips accept the whole range; high-low always.
    ASSERT_EQ(VXglinelocval(dg_, X1, 0, X2, 101, 1, 1, 105, 80, &p, 0, &v), 1);
    EXPECT_DOUBLE_EQ(v, 160);
    ASSERT_EQ(VXghilolocval(dg_, X1, 0, X2, 101, 1, 1, 105, 90, &p, 0, &v), 1);
    EXPECT_DOUBLE_EQ(v, 180);
}

TEST_F(LookupTest, LocatedValueOverABoxOneOrTwoPixelsHighAnswersNothing)
{
    group({{0, 200}});
    feed({150});
    VXpickentry p = pick(1);
    // The usable height trunc(y2 - y1 - 1) is 0 or less: no division.
    for (double y2 : {0.0, 1.0}) {
        // The marker value passes through all five calls, so a single check at the end shows that
        // none of them wrote to it.
        double v = -1;
        EXPECT_EQ(VXgbarlocval(dg_, X1, 0, X2, y2, 1, 1, 105, 0, &p, 0, &v), 0) << y2;
        EXPECT_EQ(VXglinelocval(dg_, X1, 0, X2, y2, 1, 1, 105, 0, &p, 0, &v), 0) << y2;
        EXPECT_EQ(VXghilolocval(dg_, X1, 0, X2, y2, 1, 1, 105, 0, &p, 0, &v), 0) << y2;
        EXPECT_EQ(VXgcenterbarlocval(dg_, X1, 0, X2, y2, 1, 1, 0, 105, 0, &p, 0, &v), 0) << y2;
        EXPECT_EQ(VXgpointslocval(dg_, X1, 0, X2, y2, 0, 1, 1, 105, 0, &p, 0, &v), 0) << y2;
        EXPECT_DOUBLE_EQ(v, -1);
    }
}

TEST(LookupValues, DoubleOfNormalisedValue)
{
    EXPECT_DOUBLE_EQ(VXdblofval(0, -10, 10), -10);
    EXPECT_DOUBLE_EQ(VXdblofval(32767, -10, 10), 10);
    // 16383 on a range of 0 to 32767 should come back as itself, but scaling down and up again may
    // round, hence the tolerance.
    EXPECT_NEAR(VXdblofval(16383, 0, 32767), 16383, 1e-9);
}

}  // namespace
