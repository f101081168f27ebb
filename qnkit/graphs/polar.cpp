/* Polar coordinates of the graphs drawn around a centre (VXplrtorect), and
 * the radial lookups with which the sector-based graph types answer their
 * point queries: sector, slot, sample, value, floor, located value and pick
 * list under a point. The slot under a point is asked back from the
 * group's own formatter (V_Q_SLOTAT), as the slot-based lookups do. */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "qn_datagroup.h"
#include "qn_formatter.h"
#include "qn_polar.h"
#include "qn_utility.h"
#include "qnkit/graphs/graphs_internal.h"

namespace {

// Works from a point and a centre to an angle and a distance, then to a sector and a slot, then to
// one of the group's displayed iterations, and from that to a sample number, a value or a pick
// list. The functions build on one another, and a stage that fails returns 0, which ends the
// stages above it. Nothing is kept between calls: the progress of the sweep comes in as count, n
// and angle, from which the first-pass flag and the current slot are worked out. Sectors, slots,
// iterations and variables are numbered from 1.
constexpr double pl_pi = 3.14159265358979323846;

// The angular extent of one of n sectors, in exact degrees: a ring of more
// than 360 sectors has sectors narrower than a degree, not of width 0.
inline double pl_step(int32_t n) { return 360.0 / n; }

// The angle of the point seen from the centre, 0 up to 360 degrees.
double pl_angle(double cx, double cy, double px, double py)
{
    double a = std::atan2(py - cy, px - cx) * 180.0 / pl_pi;
    if (a < 0)
        a += 360.0;
    // Adding 360 to a tiny negative angle can round to exactly 360.0, which would fall outside the
    // range, so it becomes 0.
    return a >= 360.0 ? 0.0 : a;
}

// The pick angle: the point's angle in whole degrees.
inline int32_t pl_pick_angle(double cx, double cy, double px, double py)
{
    return (int32_t)pl_angle(cx, cy, px, py);
}

inline double pl_distance(double cx, double cy, double px, double py) { return std::hypot(px - cx, py - cy); }

// Which part of its sector the point lies in: 1 past the middle (toward
// the next slot), 2 before it, 3 on it.
int32_t pl_sector_side(double step, int32_t sector, double cx, double cy, double px, double py)
{
    // The middle of the sector: with 12 sectors the step is 30, so sector 2 has its middle at 45.
    // The unrounded angle is compared here, not the pick angle.
    const double a = pl_angle(cx, cy, px, py), m = (sector - 0.5) * step;
    return a > m ? 1 : a < m ? 2 : 3;
}

// The sector the sweep of newest data is in, and the slot it fills next.
int32_t pl_current_sector(int32_t count, int32_t n, int32_t angle)
{
    // Angle 0 means either a sweep just begun or one that has come full circle; more than two
    // samples settle it as the latter.
    if (angle == 0 && count > 2)
        return n;
    // With 12 sectors, angle 30 still belongs to sector 1 and angle 31 to sector 2.
    return (int32_t)std::ceil(angle / pl_step(n));
}

int32_t pl_current_slot(int32_t count, int32_t n, int32_t angle)
{
    const int32_t sector = pl_current_sector(count, n, angle);
    // After the last sector the sweep starts over at slot 1. With 12 sectors and angle 45 the
    // sector is 2 and the slot 3.
    return sector >= n ? 1 : sector + 1;
}

// With 12 sectors, 13 samples still count as the first pass and 14 do not. The sum is made in 64
// bits so that n + 1 cannot overflow.
inline int32_t pl_first_pass(int32_t count, int32_t n) { return (int64_t)count <= (int64_t)n + 1 ? 1 : 0; }

// A slot number brought back onto the ring 1..n.
inline int32_t pl_wrap(int32_t slot, int32_t n) { return ((slot - 1) % n + n) % n + 1; }

// Leaves *slot untouched on failure, so callers may read it only after a true result.
bool pl_slot_at(QN_DATAGROUP *dg, double px, double py, int32_t *slot)
{
    VXqpoint p{px, py};
    int32_t s = -1;
    if (VPdgdfquery(dg, V_Q_SLOTAT, reinterpret_cast<intptr_t>(&p), &s) != 1 || s < 1)
        return false;
    *slot = s;
    return true;
}

bool pl_value(VUbfIteration *it, int32_t number, double *out)
{
    // Variables are numbered from 1 but the buffer's rows from 0. The null test lets callers pass
    // on the result of VUbfGetIterData unchecked.
    return it && number >= 1 && VUbfGetDoubleValue(it, number - 1, 0, 0, out) == 1;
}

bool pl_pick_ok(const VXpickentry *pick) { return pick && pick->vdp && pick->number >= 1; }

}  // namespace

QN_BEGIN_DECLS

void VXplrtorect(int32_t r, int32_t angle, int32_t b, double *out)
{
    if (!out)
        return;
    // Limits b, the number of fraction bits in angle, to 1..20: the shift by b - 1 below stays
    // valid and the products fit in 64 bits.
    if (b < 1)
        b = 1;
    if (b > 20)
        b = 20;
    const int64_t full = (int64_t)360 << b;
    // The remainder keeps the sign of angle, so a negative one is lifted by a full turn. With b 4,
    // angle -8 becomes 5752, which splits into degree 359 and fraction 8 of 16.
    int64_t a = (int64_t)angle % full;
    if (a < 0)
        a += full;
    const int32_t d = (int32_t)(a >> b);
    const int32_t f = (int32_t)(a - ((int64_t)d << b));
    double x0, y0, x1, y1;
    plrrct(r, d, &x0, &y0);
    plrrct(r, d + 1, &x1, &y1);
    const int64_t one = (int64_t)1 << b, half = (int64_t)1 << (b - 1);
    const int64_t ix0 = (int64_t)x0, iy0 = (int64_t)y0, ix1 = (int64_t)x1, iy1 = (int64_t)y1;
    // Interpolates between the two whole-degree points and rounds by adding half. With b 4, f 8
    // and coordinates 10 and 13 this is (80 + 104 + 8) >> 4, that is 12.
    out[0] = (double)(((one - f) * ix0 + f * ix1 + half) >> b);
    out[1] = (double)(((one - f) * iy0 + f * iy1 + half) >> b);
}

int32_t VXgetradialsector(double cx, double cy, int32_t outer, int32_t inner, int32_t n, double px, double py,
                          int32_t *sector)
{
    int32_t s = -1;
    // The distance loses its fraction before the ring test, so a point at 100.9 still lies within
    // an outer radius of 100.
    const double d = std::trunc(pl_distance(cx, cy, px, py));
    if (n >= 1 && inner <= d && d <= outer) {
        // With 12 sectors, angle 95 gives 95 / 30 + 1 = 4.17, hence sector 4.
        s = (int32_t)(pl_pick_angle(cx, cy, px, py) / pl_step(n) + 1.0);
        s = std::min(s, n);
    }
    if (sector)
        *sector = s;
    return s >= 1 ? 1 : 0;
}

int32_t VXgetradialslot(double cx, double cy, int32_t outer, int32_t inner, int32_t n, double px, double py,
                        int32_t *slot)
{
    int32_t s;
    if (!VXgetradialsector(cx, cy, outer, inner, n, px, py, &s)) {
        if (slot)
            *slot = -1;
        return 0;
    }
    // Slots lie on the sector boundaries, and the nearer one is chosen. With 12 sectors, angle 50
    // is in sector 2 but past its middle at 45, so the slot is 3; past the middle of sector 12,
    // slot 13 comes back to 1.
    if (pl_sector_side(pl_step(n), s, cx, cy, px, py) == 1)
        s++;
    if (s > n)
        s %= n;
    if (slot)
        *slot = s;
    return 1;
}

int32_t VXgetradialiter(QN_DATAGROUP *dg, int32_t firstPass, int32_t current, int32_t slot, int32_t *index)
{
    int32_t i = -1;
    if (slot >= 1) {
        if (firstPass) {
            // On the first pass slot and iteration numbers agree, and slots beyond the current one
            // have no data yet.
            if (slot <= current)
                i = slot;
        } else {
            const int32_t n = VUbfGetNumIters(VGdgdfbuffer(dg), VU_BF_SEL_DISPLAYED);
            // Later, slots past the current one hold the older data. With 13 displayed iterations
            // and current slot 5, slot 6 gives 2, slot 12 gives 8, slot 1 gives 9 and slot 5 gives
            // 13.
            i = slot > current ? slot - current + 1 : n - (current - slot);
        }
    }
    // Too few displayed iterations can push the result below 1; callers then get -1 and a return
    // of 0.
    if (i < 1)
        i = -1;
    if (index)
        *index = i;
    return i >= 1 ? 1 : 0;
}

// out may be null, which makes this a plain test for data under the point, as VXgetradialfloor
// uses it.
int32_t VXgetradialnode(QN_DATAGROUP *dg, int32_t firstPass, int32_t current, double px, double py,
                        VUbfIteration **out)
{
    int32_t slot, index;
    if (!dg || !pl_slot_at(dg, px, py, &slot) || !VXgetradialiter(dg, firstPass, current, slot, &index))
        return 0;
    VUbfIteration *it = VUbfGetIterData(VGdgdfbuffer(dg), VU_BF_SEL_DISPLAYED, index);
    if (!it)
        return 0;
    if (out)
        *out = it;
    return 1;
}

int32_t VXgetradialsample(QN_DATAGROUP *dg, int32_t count, int32_t n, int32_t angle, double, double, double px,
                          double py, double *out)
{
    int32_t slot, index;
    if (!dg || n < 1 || !pl_slot_at(dg, px, py, &slot) ||
        !VXgetradialiter(dg, pl_first_pass(count, n), pl_current_slot(count, n, angle), slot, &index)) {
        if (out)
            *out = -1.0;
        return 0;
    }
    // The index counts from the first displayed iteration: if that is sample 101, index 3 is
    // sample 103.
    if (out)
        *out = (double)VUbfGetFirstIterCount(VGdgdfbuffer(dg), VU_BF_SEL_DISPLAYED) + index - 1;
    return 1;
}

int32_t VXgetradiallocsample(QN_DATAGROUP *dg, int32_t count, int32_t n, int32_t angle, double cx, double cy,
                             int32_t outer, int32_t inner, double px, double py, double *out)
{
    double s;
    int32_t sector;
    if (!VXgetradialsample(dg, count, n, angle, cx, cy, px, py, &s) ||
        !VXgetradialsector(cx, cy, outer, inner, n, px, py, &sector))
        return 0;
    const double step = pl_step(n);
    const double o = std::trunc(pl_pick_angle(cx, cy, px, py) - (sector - 1) * step);
    const double fraction = o / step;
    // s belongs to the nearer slot, so past the middle it is the sample at the sector's far
    // boundary and the fraction counts from the one before. With 12 sectors, angle 50 gives s - 1
    // + 20/30 and angle 40 gives s + 10/30.
    if (out)
        *out = pl_sector_side(step, sector, cx, cy, px, py) == 1 ? s - 1 + fraction : s + fraction;
    return 1;
}

int32_t VXgetradialvalue(QN_DATAGROUP *dg, int32_t count, int32_t n, int32_t angle, double px, double py,
                         VXpickentry *pick, int32_t, double *out)
{
    VUbfIteration *it = nullptr;
    double v;
    if (n < 1 || !pl_pick_ok(pick) ||
        !VXgetradialnode(dg, pl_first_pass(count, n), pl_current_slot(count, n, angle), px, py, &it) ||
        !pl_value(it, pick->number, &v))
        return 0;
    if (out)
        *out = v;
    return 1;
}

int32_t VXgradialboundval(QN_DATAGROUP *dg, int32_t variable, int32_t, int32_t count, int32_t n, int32_t angle,
                          int32_t side, int32_t slot, double *out)
{
    if (!dg || n < 1 || side < 1 || side > 3)
        return 0;
    // Finds the slot at the sector's other boundary: the one before when the point is past the
    // middle, otherwise the one after. With 12 slots, slot 1 and side 1 lead to 0, which wraps to
    // 12.
    const int32_t neighbour = pl_wrap(side == 1 ? slot - 1 : slot + 1, n);
    int32_t index;
    double v;
    if (!VXgetradialiter(dg, pl_first_pass(count, n), pl_current_slot(count, n, angle), neighbour, &index) ||
        !pl_value(VUbfGetIterData(VGdgdfbuffer(dg), VU_BF_SEL_DISPLAYED, index), variable, &v))
        return 0;
    if (out)
        *out = v;
    return 1;
}

int32_t VXgetradialfloor(QN_DATAGROUP *dg, int32_t count, int32_t n, int32_t angle, double px, double py,
                         VXpickentry *pick, int32_t, double *out)
{
    VDP *first = dg ? VGdgvd(dg, 1) : nullptr;
    if (n < 1 || !first || !pl_pick_ok(pick) ||
        !VXgetradialnode(dg, pl_first_pass(count, n), pl_current_slot(count, n, angle), px, py, nullptr))
        return 0;
    const double low = first->low, high = first->high;
    // The floor is taken from the first variable's range, whichever variable is picked: -5..10
    // gives 0, -10..-2 gives -2 and 5..20 gives 5.
    double floor = low;
    if (low <= 0 && 0 < high)
        floor = 0.0;
    else if (low < 0 && high <= 0)
        floor = high;
    if (out)
        *out = floor;
    return 1;
}

int32_t VXgetradiallocval(QN_DATAGROUP *dg, double cx, double cy, int32_t outer, int32_t inner, double px,
                          double py, VXpickentry *pick, int32_t word, double *out)
{
    if (!dg || !pl_pick_ok(pick) || outer == inner)
        return 0;
    VXqpick q{px, py, pick, word};
    double v;
    // The query only confirms that the picked variable has a value under the point; v itself is
    // not used further.
    if (VPdgdfquery(dg, V_Q_VALUE, reinterpret_cast<intptr_t>(&q), &v) != 1)
        return 0;
    const double low = pick->vdp->low, high = pick->vdp->high;
    const double d = std::trunc(pl_distance(cx, cy, px, py) - inner);
    // Maps the distance past the inner radius onto the variable's range. With radii 20 and 120,
    // range 0..50 and distance 70.6, d is 50 and the located value 25.
    const double loc = d * (high - low) / (outer - inner) + low;
    // Written as a negated test so that a NaN is refused too.
    if (!(low <= loc && loc <= high))
        return 0;
    if (out)
        *out = loc;
    return 1;
}

/* The pieces of a radial line graph are tested in the plane of angle and
 * radius: each variable's segment across the sector under the point joins
 * its value and its neighbour's at the sector's two boundary angles. */
int32_t VXgetradialvdps(QN_DATAGROUP *dg, double cx, double cy, int32_t outer, int32_t inner, int32_t n,
                        int32_t angle, int32_t pickSize, int32_t count, double px, double py, VXpicklist *list)
{
    if (!list)
        return 0;
    // Emptied before the tests, so a caller whose point misses the ring does not see old entries.
    list->count = 0;
    int32_t slot, sector;
    VDP *first = dg ? VGdgvd(dg, 1) : nullptr;
    if (!first || first->high == first->low || !VXgetradialslot(cx, cy, outer, inner, n, px, py, &slot) ||
        !VXgetradialsector(cx, cy, outer, inner, n, px, py, &sector))
        return 0;
    const double step = pl_step(n);
    const int32_t side = pl_sector_side(step, sector, cx, cy, px, py);
    const int32_t h = pickSize / 2;
    const double pa = pl_pick_angle(cx, cy, px, py), pd = pl_distance(cx, cy, px, py);
    // The pick size is applied in both directions of the plane: a size of 10 reaches 5 degrees and
    // 5 radius units either way.
    const double rect[4] = {pa - h, pd - h, pa + h, pd + h};
    const double low1 = first->low, range1 = first->high - first->low;
    // The radius at which a value is drawn. The first variable's range scales the others as well.
    auto R = [&](double u) { return inner + (u - low1) * (outer - inner) / range1; };
    int32_t k = 1;
    for (VDP *vd = dg->first; vd && list->count < VX_PICK_MAX; vd = vd->next, k++) {
        VXpickentry e{vd, k};
        double v, b;
        if (!VXgetradialvalue(dg, count, n, angle, px, py, &e, 0, &v) ||
            !VXgradialboundval(dg, k, 0, count, n, angle, side, slot, &b))
            return 0;
        // Puts the radii in the order of the boundary angles. Past the middle, v belongs to the
        // far boundary and b to the near one, so they change places.
        const double r0 = side == 1 ? R(b) : R(v), r1 = side == 1 ? R(v) : R(b);
        if (vx_segment_in_rect((sector - 1) * step, r0, sector * step, r1, rect))
            list->entries[list->count++] = e;
    }
    return list->count > 0 ? 1 : 0;
}

QN_END_DECLS
