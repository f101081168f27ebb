/* The data lookups of the slot-based graphs: a point to its time slot, the
 * slot to the iteration of the displayed list it shows, and that
 * iteration's sample number, values, floors and the located value at the
 * point's height. Formatter query methods call these; the slot of a point
 * is asked back from the group's own formatter (V_Q_SLOTAT). */
#include <cmath>

#include "qn_datagroup.h"
#include "qn_formatter.h"
#include "qn_lookup.h"
#include "qnkit/graphs/formatter_internal.h"

namespace {

// Truncation toward zero, as every pixel measure of the lookups is taken.
inline double lk_trunc(double v) { return std::trunc(v); }

// The slot under the point, asked of the group's formatter.
bool lk_slot_at(QN_DATAGROUP *dg, double px, double py, int32_t *slot)
{
    // The point travels as an address inside the integer argument, so p must stay alive until the
    // query returns.
    VXqpoint p{px, py};
    int32_t s = -1;
    // Slots count from 1. Since s starts at -1, a formatter that answers 1 without storing a slot
    // is still taken as a miss.
    if (VPdgdfquery(dg, V_Q_SLOTAT, reinterpret_cast<intptr_t>(&p), &s) != 1 || s < 1)
        return false;
    *slot = s;
    return true;
}

// The slot size (width, height) of the group's formatter.
bool lk_slot_size(QN_DATAGROUP *dg, double *size)
{
    // Both sizes are cleared first, so the caller's array holds defined numbers even when the
    // query is not answered.
    size[0] = size[1] = 0.0;
    return VPdgdfquery(dg, V_Q_SLOTSIZE, 0, size) == 1;
}

// The index-th iteration (from 1) of the displayed list.
VUbfIteration *lk_displayed(QN_DATAGROUP *dg, int32_t index)
{
    return VUbfGetIterData(VGdgdfbuffer(dg), VU_BF_SEL_DISPLAYED, index);
}

// A lookup that passes this test may read pick->vdp. The located-value functions depend on it:
// they dereference vdp only after a value lookup has succeeded.
bool lk_pick_ok(const VXpickentry *pick) { return pick && pick->vdp && pick->number >= 1; }

// Element (0, 0) of variable number (from 1) in the iteration.
bool lk_value(VUbfIteration *it, int32_t number, double *out)
{
    // Variables are numbered from 1 here but indexed from 0 in the buffer, hence number - 1. A
    // null iteration is accepted and answers false, so the result of lk_displayed can be passed
    // straight in.
    return it && number >= 1 && VUbfGetDoubleValue(it, number - 1, 0, 0, out) == 1;
}

// The range of variable n (from 1) of the group.
bool lk_range(QN_DATAGROUP *dg, int32_t n, double *low, double *high)
{
    VDP *vd = n >= 1 ? VGdgvd(dg, n) : nullptr;
    if (!vd)
        return false;
    *low = vd->low;
    *high = vd->high;
    return true;
}

// Sums over every variable of the group of its range low and its range width.
void lk_range_sums(QN_DATAGROUP *dg, double *lows, double *widths)
{
    *lows = *widths = 0.0;
    // A null group leaves both sums at 0. Ranges 0..10 and 5..25 give lows 5 and widths 30.
    for (VDP *vd = dg ? dg->first : nullptr; vd; vd = vd->next) {
        *lows += vd->low;
        *widths += vd->high - vd->low;
    }
}

// The floor of stacked variables at the picked one: every range low, plus
// what the variables below the picked one add in the iteration.
double lk_stacked_floor(QN_DATAGROUP *dg, VUbfIteration *it, int32_t number)
{
    double lows, widths;
    lk_range_sums(dg, &lows, &widths);
    double floor = lows;
    int32_t n = 1;
    // With ranges 0..10 and 5..25, a first value of 4 and variable 2 picked, the floor is 5 + (4 -
    // 0) = 9. A variable whose value cannot be read adds nothing, as if it stood at its range low.
    for (VDP *vd = dg->first; vd && n < number; vd = vd->next, n++) {
        double v;
        if (lk_value(it, n, &v))
            floor += v - vd->low;
    }
    return floor;
}

// The common strip mapping: slot and side under the point, then the index.
bool lk_strip_index(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, int32_t vertical,
                    int32_t direction, int32_t count, int32_t slots, double px, double py, int32_t *slot,
                    int32_t *side, double *size, int32_t *index)
{
    // The slot must be known before the side, and the side before the index. size is filled on the
    // way because the located sample functions reuse it.
    if (!lk_slot_at(dg, px, py, slot) || !lk_slot_size(dg, size))
        return false;
    *side = vertical ? VXgetvslotside(px, py, *slot, (int32_t)lk_trunc(size[1]), direction, x1, y1, x2, y2)
                     : VXgetslotside(px, py, *slot, (int32_t)lk_trunc(size[0]), x1);
    return VXgetstripiter(count, slots, *slot, *side, index) == 1;
}

// The slot of a coordinate d (from the box edge) in slots of size s.
int32_t lk_slot_of(double d, double s)
{
    // A pixel exactly on a slot boundary belongs to the slot before it, except at the box edge,
    // which is slot 1. With s = 10, d = 0 and d = 10 give slot 1, d = 11 and d = 20 give slot 2.
    // Callers must ensure that s is above 0 and d is not negative.
    double t = lk_trunc(d);
    double q = lk_trunc(t / s);
    return (t != 0.0 && std::fmod(t, s) == 0.0) ? (int32_t)q : (int32_t)q + 1;
}

// All four edges count as inside. The corners must come in ascending order, otherwise no point
// matches.
bool lk_in_box(double x1, double y1, double x2, double y2, double px, double py)
{
    return x1 <= px && px <= x2 && y1 <= py && py <= y2;
}

// The y where the line through a and b crosses the vertical through px;
// a single point when both ends coincide; none for a vertical segment.
bool lk_intersect(const double *a, const double *b, double px, double *y)
{
    // This test has to come before the vertical one: coinciding ends also share their x and would
    // otherwise be turned away.
    if (a[0] == b[0] && a[1] == b[1]) {
        *y = a[1];
        return true;
    }
    // Keeps the division below from having a zero divisor.
    if (a[0] == b[0])
        return false;
    *y = a[1] + (px - a[0]) * (b[1] - a[1]) / (b[0] - a[0]);
    return true;
}

// The located value of the bar, line and strip routines: the height above
// y1 over the box's usable height (one pixel less than it spans). A box
// one or two pixels high has no usable height and answers nothing.
bool lk_height_value(double y1, double y2, double py, double low, double high, double *loc)
{
    // For y1 = 0 and y2 = 101 the height h is 100, so py = 25 in a range 0..20 locates 5. The
    // result is not clamped: py = 101 gives 20.2, and callers that need a value inside the range
    // test for it themselves.
    double h = lk_trunc(y2 - y1 - 1.0);
    if (h <= 0.0)
        return false;
    *loc = low + (high - low) * (py - y1) / h;
    return true;
}

// What a bar drawn from the floor to v covers: the range side of v, and
// when the bars grow from 0 (variable 1's range low below 0), not across 0.
bool lk_bar_covers(QN_DATAGROUP *dg, double v, double loc, double low, double high)
{
    // With range -10..10 and v = 5, this first test accepts -10..5; the test on variable 1 below
    // then cuts that down to 0..5.
    bool in = v >= 0 ? (low <= loc && loc <= v) : (v <= loc && loc <= high);
    if (!in)
        return false;
    double low1, high1;
    // The sign test rests on the low of variable 1, not on that of the picked variable, since the
    // zero base is common to the group. If variable 1 has no range, the first test alone decides.
    if (lk_range(dg, 1, &low1, &high1) && low1 < 0) {
        if (v >= 0 && loc < 0)
            return false;
        if (v < 0 && loc > 0)
            return false;
    }
    return true;
}

// Both ends are included. Callers that pass the drawn value as high get no match when that value
// lies below low.
bool lk_within(double loc, double low, double high) { return low <= loc && loc <= high; }

// The constant exists for the side effect of its initializer, which installs VXdblofval in the
// hook table during static initialization. Nothing reads it, hence the attribute.
[[maybe_unused]] const bool lk_hooked = [] {
    VF_hooks.dblOfVal = VXdblofval;
    return true;
}();

}  // namespace

// The node, value, sample, floor and located-value lookups below return 1 and store through out
// only on success; on 0 they leave out untouched. A null out turns the call into a plain test. The
// slot and index functions differ: they store their result on failure too, and it is then below 1.
QN_BEGIN_DECLS

/* ---- Slots under a point ---- */

int32_t VXgetslot(double x1, double y1, double x2, double y2, double sw, double, double px, double py,
                  int32_t *slot)
{
    int32_t s = -1;
    // Outside the box, or with a slot width that is not positive, s stays -1 and is stored as
    // such.
    if (lk_in_box(x1, y1, x2, y2, px, py) && sw > 0.0)
        s = lk_slot_of(px - x1, sw);
    if (slot)
        *slot = s;
    return s >= 1 ? 1 : 0;
}

// Slots are stacked along y here, counted from y1, so only sh divides; sw merely has to be
// positive.
int32_t VXgethzslot(double x1, double y1, double x2, double y2, double sw, double sh, double px, double py,
                    int32_t *slot)
{
    int32_t s = -1;
    if (lk_in_box(x1, y1, x2, y2, px, py) && sw > 0.0 && sh > 0.0)
        s = lk_slot_of(py - y1, sh);
    if (slot)
        *slot = s;
    return s >= 1 ? 1 : 0;
}

int32_t VXgetvstripslot(double x1, double y1, double x2, double y2, double sw, double sh, int32_t,
                        int32_t direction, double px, double py, int32_t *slot)
{
    int32_t s = -1;
    // Direction 2 counts slots from y1, any other direction from y2. With y1 = 0, y2 = 100 and sh
    // = 10, py = 95 is slot 10 in direction 2 and slot 1 otherwise.
    if (lk_in_box(x1, y1, x2, y2, px, py) && sw > 0.0 && sh > 0.0)
        s = lk_slot_of(direction == 2 ? py - y1 : y2 - py, sh);
    if (slot)
        *slot = s;
    return s >= 1 ? 1 : 0;
}

// A step extends from one slot centre to the next, so a point before the centre of its slot
// belongs to the slot before. With x1 = 0 and sw = 10, px = 23 lies in slot 3 but answers 2, while
// px = 27 answers 3.
int32_t VXgetstepslot(double x1, double y1, double x2, double y2, double sw, double sh, double px, double py,
                      int32_t *slot)
{
    int32_t s;
    if (!VXgetslot(x1, y1, x2, y2, sw, sh, px, py, &s)) {
        if (slot)
            *slot = -1;
        return 0;
    }
    // Slot 1 has no slot before it and keeps its number in both halves.
    if (VXgetslotside(px, py, s, (int32_t)lk_trunc(sw), x1) == 1 && s != 1)
        s--;
    if (slot)
        *slot = s;
    return 1;
}

// Answers 1 before the slot centre, 2 after it and 3 exactly on it. Slot 3 with sw = 10 and x1 =
// 100 has its centre at 125. The width is an integer, so callers truncate theirs first.
int32_t VXgetslotside(double px, double, int32_t slot, int32_t sw, double x1)
{
    double centre = (slot - 0.5) * sw + x1;
    return px > centre ? 2 : px < centre ? 1 : 3;
}

// Side 2 faces the next slot in either direction. When slots are counted from y2, the next slot
// has the smaller y, so the comparisons are reversed.
int32_t VXgetvslotside(double, double py, int32_t slot, int32_t sh, int32_t direction, double, double y1,
                       double, double y2)
{
    if (direction == 2) {
        double centre = (slot - 0.5) * sh + y1;
        return py > centre ? 2 : py < centre ? 1 : 3;
    }
    double centre = y2 - (slot - 0.5) * sh;
    return py < centre ? 2 : py > centre ? 1 : 3;
}

/* ---- From slot to iteration ---- */

int32_t VXgetiter(QN_DATAGROUP *dg, int32_t firstPass, int32_t current, int32_t slot, int32_t *index)
{
    int32_t i = -1;
    if (slot >= 1) {
        // On the first pass slot and iteration index are the same, and slots beyond current are
        // still empty.
        if (firstPass) {
            if (slot <= current)
                i = slot;
        } else {
            // After the first pass, new iterations overwrite the slots from the left. With n = 10
            // and current = 4, slots 1 to 4 show iterations 7 to 10, slot 5 is the gap and shows
            // none, and slots 6 to 10 show iterations 2 to 6. With current = 0 there is no gap,
            // and the slot is the index.
            int32_t n = VUbfGetNumIters(VGdgdfbuffer(dg), VU_BF_SEL_DISPLAYED);
            if (slot <= current)
                i = slot + n - current;
            else if (slot != current + 1 || current == 0)
                i = slot - current;
        }
    }
    if (index)
        *index = i;
    return i >= 1 ? 1 : 0;
}

// A strip puts iterations on slot edges, not centres, with the last one at the far end. With slots
// = 10 and count = 4, slot 8 gives index 1 at its near edge and 2 at its far edge, and slot 10
// gives 3 and 4. Slots before 8 have no iteration.
int32_t VXgetstripiter(int32_t count, int32_t slots, int32_t slot, int32_t side, int32_t *index)
{
    int32_t i = -1;
    // The bound is computed in 64 bits so that the subtraction cannot overflow for extreme counts.
    if (slot >= (int64_t)slots - count + 2) {
        // With more iterations than slots every slot is in use, and the near edge of slot k
        // carries iteration k.
        i = count > slots ? slot : slot - slots + count - 1;
        if (side == 2)
            i++;
    }
    if (index)
        *index = i;
    return i >= 1 ? 1 : 0;
}

// Chains the formatter's slot, VXgetiter and the displayed list, and fails as soon as one of them
// has no answer. VXgetbarfloor passes a null out just to learn whether an iteration is there.
int32_t VXgetnode(QN_DATAGROUP *dg, int32_t firstPass, int32_t current, double px, double py,
                  VUbfIteration **out)
{
    int32_t slot, index;
    if (!lk_slot_at(dg, px, py, &slot) || !VXgetiter(dg, firstPass, current, slot, &index))
        return 0;
    VUbfIteration *it = lk_displayed(dg, index);
    if (!it)
        return 0;
    if (out)
        *out = it;
    return 1;
}

// Answers the iteration on the slot edge nearer to the point. Direction is passed as 0 because
// only vertical strips use it.
int32_t VXgetstripnode(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, int32_t count,
                       int32_t slots, double px, double py, VUbfIteration **out)
{
    int32_t slot, side, index;
    double size[2];
    if (!lk_strip_index(dg, x1, y1, x2, y2, 0, 0, count, slots, px, py, &slot, &side, size, &index))
        return 0;
    VUbfIteration *it = lk_displayed(dg, index);
    if (!it)
        return 0;
    if (out)
        *out = it;
    return 1;
}

// Same path as VXgetstripnode, but the side comes from the slot height and from the direction in
// which slots are counted.
int32_t VXgetvstripnode(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, int32_t direction,
                        int32_t count, int32_t slots, double px, double py, VUbfIteration **out)
{
    int32_t slot, side, index;
    double size[2];
    if (!lk_strip_index(dg, x1, y1, x2, y2, 1, direction, count, slots, px, py, &slot, &side, size, &index))
        return 0;
    VUbfIteration *it = lk_displayed(dg, index);
    if (!it)
        return 0;
    if (out)
        *out = it;
    return 1;
}

/* ---- Values ---- */

int32_t VXgetvalue(QN_DATAGROUP *dg, int32_t firstPass, int32_t current, double px, double py,
                   VXpickentry *pick, int32_t, double *out)
{
    VUbfIteration *it = nullptr;
    double v;
    // The pick is checked first because pick->number is read afterwards. A return of 1 therefore
    // also tells callers that pick and pick->vdp are not null.
    if (!lk_pick_ok(pick) || !VXgetnode(dg, firstPass, current, px, py, &it) || !lk_value(it, pick->number, &v))
        return 0;
    if (out)
        *out = v;
    return 1;
}

int32_t VXgetstepvalue(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, double sw, double sh,
                       int32_t firstPass, int32_t current, double px, double py, VXpickentry *pick,
                       int32_t word, double *out)
{
    int32_t slot;
    if (!lk_pick_ok(pick) || !VXgetslot(x1, y1, x2, y2, sw, sh, px, py, &slot))
        return 0;
    // From the slot centre onward the step shows the slot's own iteration, so the ordinary lookup
    // applies.
    if (VXgetslotside(px, py, slot, (int32_t)lk_trunc(sw), x1) != 1)
        return VXgetvalue(dg, firstPass, current, px, py, pick, word, out);
    int32_t index;
    double v;
    // Before the centre the line still shows the previous step, hence index - 1. On the first
    // pass, a point in the left half of slot 3 reads iteration 2.
    if (!VXgetiter(dg, firstPass, current, slot, &index) || !lk_value(lk_displayed(dg, index - 1), pick->number, &v))
        return 0;
    if (out)
        *out = v;
    return 1;
}

int32_t VXboundingvalue(QN_DATAGROUP *dg, int32_t variable, int32_t firstPass, int32_t current, int32_t slot,
                        int32_t side, double *out)
{
    // Indexed by side: 1 looks at the slot before, 2 at the slot after, 3 at the slot itself.
    // Entry 0 only pads the table, as sides outside 1..3 are refused first.
    static const int32_t step[4] = {0, -1, 1, 0};
    if (side < 1 || side > 3)
        return 0;
    int32_t index;
    double v;
    // The neighbour goes through VXgetiter again instead of adjusting an index, so the gap slot
    // and slot 0 correctly answer nothing.
    if (!VXgetiter(dg, firstPass, current, slot + step[side], &index) ||
        !lk_value(lk_displayed(dg, index), variable, &v))
        return 0;
    if (out)
        *out = v;
    return 1;
}

int32_t VXgetstripvalue(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, int32_t count,
                        int32_t slots, double px, double py, VXpickentry *pick, int32_t, double *out)
{
    VUbfIteration *it = nullptr;
    double v;
    if (!lk_pick_ok(pick) || !VXgetstripnode(dg, x1, y1, x2, y2, count, slots, px, py, &it) ||
        !lk_value(it, pick->number, &v))
        return 0;
    if (out)
        *out = v;
    return 1;
}

int32_t VXgetvstripvalue(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, int32_t direction,
                         int32_t count, int32_t slots, double px, double py, VXpickentry *pick, int32_t,
                         double *out)
{
    VUbfIteration *it = nullptr;
    double v;
    if (!lk_pick_ok(pick) || !VXgetvstripnode(dg, x1, y1, x2, y2, direction, count, slots, px, py, &it) ||
        !lk_value(it, pick->number, &v))
        return 0;
    if (out)
        *out = v;
    return 1;
}

// Gives the value at the end of the strip segment away from the point, the counterpart of
// VXgetstripvalue. With slots = 10, count = 4 and slot 8, side 2 reads iteration 1 and side 1
// reads iteration 2.
int32_t VXstripboundingvalue(QN_DATAGROUP *dg, int32_t variable, int32_t count, int32_t slots, int32_t slot,
                             int32_t side, double *out)
{
    if (side < 1 || side > 3)
        return 0;
    int32_t index;
    double v;
    // Passing side 3 suppresses the increment in VXgetstripiter, so slot means its near edge and
    // slot + 1 means its far edge.
    if (!VXgetstripiter(count, slots, side == 2 ? slot : slot + 1, 3, &index) ||
        !lk_value(lk_displayed(dg, index), variable, &v))
        return 0;
    if (out)
        *out = v;
    return 1;
}

/* ---- Samples ---- */

int32_t VXgetsample(QN_DATAGROUP *dg, int32_t firstPass, int32_t current, double px, double py, double *out)
{
    int32_t slot, index;
    if (!lk_slot_at(dg, px, py, &slot) || !VXgetiter(dg, firstPass, current, slot, &index))
        return 0;
    // The index counts from 1, hence the - 1: if the first displayed iteration is number 101,
    // index 3 is sample 103.
    if (out)
        *out = (double)VUbfGetFirstIterCount(VGdgdfbuffer(dg), VU_BF_SEL_DISPLAYED) + index - 1;
    return 1;
}

// Adds to the sample number the point's distance from the slot centre in slot widths. With x1 = 0,
// sw = 10 and slot 3, px = 28 gives s + (28 - 25) / 10 = s + 0.3; a point before the centre gives
// less than s.
int32_t VXgetlocsample(QN_DATAGROUP *dg, double x1, double, double, double, double sw, double,
                       int32_t firstPass, int32_t current, double px, double py, double *out)
{
    double s;
    int32_t slot;
    if (sw <= 0.0 || !VXgetsample(dg, firstPass, current, px, py, &s) || !lk_slot_at(dg, px, py, &slot))
        return 0;
    double d = lk_trunc(px - x1);
    // Both distances are truncated to whole pixels, so the centre pixel yields exactly s even for
    // a fractional slot width.
    double c = lk_trunc((slot - 0.5) * sw);
    if (out)
        *out = d == c ? s : s + (d - c) / sw;
    return 1;
}

// The same interpolation along y. The sample comes from the formatter's slot, whereas the centre
// is worked out from the slot that VXgethzslot finds in the given box.
int32_t VXgethzlocsample(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, double sw, double sh,
                         int32_t firstPass, int32_t current, double px, double py, double *out)
{
    double s;
    int32_t slot;
    if (sh <= 0.0 || !VXgetsample(dg, firstPass, current, px, py, &s) ||
        !VXgethzslot(x1, y1, x2, y2, sw, sh, px, py, &slot))
        return 0;
    double d = lk_trunc(py - y1);
    double c = lk_trunc((slot - 1) * sh + sh / 2);
    if (out)
        *out = d == c ? s : s + (d - c) / sh;
    return 1;
}

int32_t VXgetstripsample(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, int32_t count,
                         int32_t slots, double px, double py, double *out)
{
    int32_t slot, side, index;
    double size[2];
    if (!lk_strip_index(dg, x1, y1, x2, y2, 0, 0, count, slots, px, py, &slot, &side, size, &index))
        return 0;
    // Until there are more iterations than slots, the index itself is the sample number. After
    // that it is offset by the number of the first displayed iteration, so with a first number of
    // 51, index 3 gives 53.
    if (out)
        *out = count <= slots ? (double)index
                              : (double)index + VUbfGetFirstIterCount(VGdgdfbuffer(dg), VU_BF_SEL_DISPLAYED) - 1;
    return 1;
}

int32_t VXgstriplocsample(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, int32_t count,
                          int32_t slots, double px, double py, double *out)
{
    int32_t slot, side, index;
    double size[2], s;
    if (!VXgetstripsample(dg, x1, y1, x2, y2, count, slots, px, py, &s) ||
        !lk_strip_index(dg, x1, y1, x2, y2, 0, 0, count, slots, px, py, &slot, &side, size, &index))
        return 0;
    double w = size[0];
    if (w <= 0.0)
        return 0;
    double d = lk_trunc(px - x1);
    double c = lk_trunc((slot - 1) * w);
    // s belongs to the nearer slot edge, so side 2 works backwards from the far edge and the other
    // sides forward from the near one. With w = 10, slots = 10, count = 4 and slot 8, a distance
    // of 73 gives 1 + 0.3 = 1.3 and 78 gives 2 - 0.2 = 1.8.
    if (out)
        *out = d == c ? s : side == 2 ? s - (w - (d - c)) / w : s + (d - c) / w;
    return 1;
}

int32_t VXgetvstripsample(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, int32_t direction,
                          int32_t count, int32_t slots, double px, double py, double *out)
{
    int32_t slot, side, index;
    double size[2];
    if (!lk_strip_index(dg, x1, y1, x2, y2, 1, direction, count, slots, px, py, &slot, &side, size, &index))
        return 0;
    if (out)
        *out = count <= slots ? (double)index
                              : (double)index + VUbfGetFirstIterCount(VGdgdfbuffer(dg), VU_BF_SEL_DISPLAYED) - 1;
    return 1;
}

int32_t VXgvstriplocsample(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, int32_t direction,
                           int32_t count, int32_t slots, double px, double py, double *out)
{
    int32_t slot, side, index;
    double size[2], s;
    if (!VXgetvstripsample(dg, x1, y1, x2, y2, direction, count, slots, px, py, &s) ||
        !lk_strip_index(dg, x1, y1, x2, y2, 1, direction, count, slots, px, py, &slot, &side, size, &index))
        return 0;
    double h = size[1];
    if (h <= 0.0)
        return 0;
    // The distance must start at the edge where slot 1 lies, y1 for direction 2 and y2 otherwise,
    // to agree with the way VXgetvstripslot counts.
    double d = lk_trunc(direction == 2 ? py - y1 : y2 - py);
    double c = lk_trunc((slot - 1) * h);
    if (out)
        *out = d == c ? s : side == 2 ? s - (h - (d - c)) / h : s + (d - c) / h;
    return 1;
}

/* ---- Floors ---- */

int32_t VXgetfloor(QN_DATAGROUP *dg, int32_t firstPass, int32_t current, double px, double py,
                   VXpickentry *pick, int32_t, int32_t stacked, double *out)
{
    VUbfIteration *it = nullptr;
    double low, high;
    // The range of variable 1 is required even for a stacked floor. Without stacking, its low is
    // the floor whichever variable is picked.
    if (!lk_pick_ok(pick) || !VXgetnode(dg, firstPass, current, px, py, &it) || !lk_range(dg, 1, &low, &high))
        return 0;
    if (out)
        *out = stacked ? lk_stacked_floor(dg, it, pick->number) : low;
    return 1;
}

int32_t VXgetbarfloor(QN_DATAGROUP *dg, int32_t firstPass, int32_t current, double px, double py,
                      VXpickentry *pick, int32_t word, int32_t centred, int32_t stacked, double *out)
{
    double low, high;
    // Stacked and centred bars do not grow from zero, so they take the general floor.
    if (stacked || centred || !lk_range(dg, 1, &low, &high))
        return VXgetfloor(dg, firstPass, current, px, py, pick, word, stacked, out);
    if (!lk_pick_ok(pick) || !VXgetnode(dg, firstPass, current, px, py, nullptr))
        return 0;
    double floor = low;
    // A bar starts at the point of the range nearest to zero: -10..10 gives 0, 5..20 gives 5 and
    // -20..-5 gives -5.
    if (low <= 0 && 0 < high)
        floor = 0.0;
    else if (low < 0 && high <= 0)
        floor = high;
    if (out)
        *out = floor;
    return 1;
}

// The floor of a filled line slopes between slot centres. The stacked floors of this slot and of
// the neighbour on the point's side are turned into pixel heights, joined by a line, read off at
// px and turned back into a value.
int32_t VXglinefillfloor(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, double sw, double sh,
                         int32_t firstPass, int32_t current, double px, double py, VXpickentry *pick,
                         int32_t word, double *out)
{
    int32_t slot;
    double f0;
    if (!VXgetfloor(dg, firstPass, current, px, py, pick, word, 1, &f0) ||
        !VXgetslot(x1, y1, x2, y2, sw, sh, px, py, &slot))
        return 0;
    double lows, total;
    lk_range_sums(dg, &lows, &total);
    // Both numbers serve as divisors below.
    if (total == 0.0 || sh - 2.0 == 0.0)
        return 0;
    int32_t side = VXgetslotside(px, py, slot, (int32_t)lk_trunc(sw), x1);
    // The floor at the neighbouring slot's centre on the point's side; a
    // neighbour with no iteration keeps the floor flat.
    double f1 = f0;
    if (side != 3) {
        // Half a slot plus one pixel is enough to carry a point past the slot boundary. With x1 =
        // 0 and sw = 10, px = 27 in slot 3 is probed at 33, which is slot 4.
        double dx = sw / 2 + 1;
        VXgetfloor(dg, firstPass, current, side == 2 ? px + dx : px - dx, py, pick, word, 1, &f1);
    }
    double a[2], b[2];
    // a is the left end and b the right one. slot - 1.5 is the centre of the slot before and slot
    // + 0.5 that of the slot after. On the centre itself both ends coincide, which lk_intersect
    // answers directly.
    if (side == 1) {
        a[0] = (slot - 1.5) * sw + x1, a[1] = sh * f1 / total + y1;
        b[0] = (slot - 0.5) * sw + x1, b[1] = sh * f0 / total + y1;
    } else if (side == 2) {
        a[0] = (slot - 0.5) * sw + x1, a[1] = sh * f0 / total + y1;
        b[0] = (slot + 0.5) * sw + x1, b[1] = sh * f1 / total + y1;
    } else {
        a[0] = b[0] = (slot - 0.5) * sw + x1;
        a[1] = b[1] = sh * f0 / total + y1;
    }
    double y;
    if (!lk_intersect(a, b, px, &y))
        return 0;
    if (out)
        *out = (y - y1) * total / (sh - 2.0);
    return 1;
}

// The node lookup only confirms that an iteration lies under the point; the floor is the low of
// variable 1, and the pick plays no part.
int32_t VXgetstripfloor(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, int32_t count,
                        int32_t slots, double px, double py, VXpickentry *, int32_t, double *out)
{
    double low, high;
    if (!VXgetstripnode(dg, x1, y1, x2, y2, count, slots, px, py, nullptr) || !lk_range(dg, 1, &low, &high))
        return 0;
    if (out)
        *out = low;
    return 1;
}

int32_t VXgetvstripfloor(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, int32_t direction,
                         int32_t count, int32_t slots, double px, double py, VXpickentry *, int32_t,
                         double *out)
{
    double low, high;
    if (!VXgetvstripnode(dg, x1, y1, x2, y2, direction, count, slots, px, py, nullptr) ||
        !lk_range(dg, 1, &low, &high))
        return 0;
    if (out)
        *out = low;
    return 1;
}

// Maps 0..32767 linearly onto low..high: 0 gives low and 32767 gives high. The multiplication is
// done in double, so a large n does not overflow.
double VXdblofval(int32_t n, double low, double high)
{
    return (high - low) * n / 32767.0 + low;
}

/* ---- Located values ---- */

int32_t VXgbarlocval(QN_DATAGROUP *dg, double, double y1, double, double y2, int32_t firstPass,
                     int32_t current, double px, double py, VXpickentry *pick, int32_t word, double *out)
{
    double v, loc;
    if (!VXgetvalue(dg, firstPass, current, px, py, pick, word, &v))
        return 0;
    double low = pick->vdp->low, high = pick->vdp->high;
    // The height alone gives a value; the second test then drops points above or beside the drawn
    // bar. With range 0..20, y1 = 0, y2 = 101 and v = 12, py = 25 locates 5, while py = 75 locates
    // 15 and answers nothing.
    if (!lk_height_value(y1, y2, py, low, high, &loc) || !lk_bar_covers(dg, v, loc, low, high))
        return 0;
    if (out)
        *out = loc;
    return 1;
}

// Values run along x over the full width of the box, with no pixel taken off: x1 = 0, x2 = 200 and
// range 0..10 put px = 50 at 2.5.
int32_t VXghzbarlocval(QN_DATAGROUP *dg, double x1, double, double x2, double, int32_t firstPass,
                       int32_t current, double px, double py, VXpickentry *pick, int32_t word, double *out)
{
    double v;
    if (x2 == x1 || !VXgetvalue(dg, firstPass, current, px, py, pick, word, &v))
        return 0;
    double low = pick->vdp->low, high = pick->vdp->high;
    double loc = low + (high - low) * (px - x1) / (x2 - x1);
    if (!lk_bar_covers(dg, v, loc, low, high))
        return 0;
    if (out)
        *out = loc;
    return 1;
}

int32_t VXgpigbarlocval(QN_DATAGROUP *dg, double, double y1, double, double y2, int32_t firstPass,
                        int32_t current, double px, double py, VXpickentry *pick, int32_t word, double *out)
{
    double v, f, lows, total;
    double h = lk_trunc(y2 - y1);
    lk_range_sums(dg, &lows, &total);
    if (h <= 0.0 || !VXgetvalue(dg, firstPass, current, px, py, pick, word, &v) ||
        !VXgetfloor(dg, firstPass, current, px, py, pick, word, 1, &f))
        return 0;
    double low = pick->vdp->low;
    // The height is scaled to the sum of all range widths, then the stack below is removed and the
    // variable's own low added. With ranges 0..10 and 5..25, a first value of 4 and variable 2
    // picked, f is 9; one third of the height is 10, so loc = 10 - 9 + 5 + 5 = 11.
    double loc = (py - y1) / h * total - f + lows + low;
    if (!lk_within(loc, low, v))
        return 0;
    if (out)
        *out = loc;
    return 1;
}

// The bar spreads from the centre line both ways, so a value is measured as distance from it over
// half the box height. With y1 = 0, y2 = 200, centre = 100 and range 0..10, py = 130 and py = 70
// both locate 3.
int32_t VXgcenterbarlocval(QN_DATAGROUP *dg, double, double y1, double, double y2, int32_t firstPass,
                           int32_t current, int32_t centre, double px, double py, VXpickentry *pick,
                           int32_t word, double *out)
{
    double v;
    double h = lk_trunc((y2 - y1) / 2.0);
    if (h <= 0.0 || !VXgetvalue(dg, firstPass, current, px, py, pick, word, &v))
        return 0;
    double low = pick->vdp->low, high = pick->vdp->high;
    double c = lk_trunc(centre - y1), d = py - y1;
    double loc = d > c ? (d - c) * (high - low) / h + low : d < c ? (c - d) * (high - low) / h + low : low;
    if (!lk_within(loc, low, v))
        return 0;
    if (out)
        *out = loc;
    return 1;
}

// half is kept free at both ends of the box, so the scale starts at y1 + half. With y1 = 0, y2 =
// 111 and half = 5, h is 100. There is no range test: a point inside the margin locates a value
// outside the range.
int32_t VXgpointslocval(QN_DATAGROUP *dg, double, double y1, double, double y2, int32_t half,
                        int32_t firstPass, int32_t current, double px, double py, VXpickentry *pick,
                        int32_t word, double *out)
{
    double v;
    double h = lk_trunc(y2 - y1 - 1.0 - 2.0 * half);
    if (h <= 0.0 || !VXgetvalue(dg, firstPass, current, px, py, pick, word, &v))
        return 0;
    double low = pick->vdp->low, high = pick->vdp->high;
    if (out)
        *out = low + (high - low) * (py - y1 - half) / h;
    return 1;
}

// v only proves that the variable has a value there. The answer depends on the height of the
// point, not on its distance from the line.
int32_t VXglinelocval(QN_DATAGROUP *dg, double, double y1, double, double y2, int32_t firstPass,
                      int32_t current, double px, double py, VXpickentry *pick, int32_t word, double *out)
{
    double v, loc;
    if (!VXgetvalue(dg, firstPass, current, px, py, pick, word, &v))
        return 0;
    double low = pick->vdp->low, high = pick->vdp->high;
    if (!lk_height_value(y1, y2, py, low, high, &loc) || !lk_within(loc, low, high))
        return 0;
    if (out)
        *out = loc;
    return 1;
}

int32_t VXglinefilllocval(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, double sw, double sh,
                          int32_t firstPass, int32_t current, double px, double py, VXpickentry *pick,
                          int32_t word, double *out)
{
    double v, f, lows, total;
    if (sh <= 0.0 || !VXgetvalue(dg, firstPass, current, px, py, pick, word, &v) ||
        !VXglinefillfloor(dg, x1, y1, x2, y2, sw, sh, firstPass, current, px, py, pick, word, &f))
        return 0;
    lk_range_sums(dg, &lows, &total);
    double low = pick->vdp->low, high = pick->vdp->high;
    // Same arithmetic as for stacked bars, but with the sloping floor and the slot height as
    // scale. The result may reach up to the range high, not just to the drawn value.
    double loc = (py - y1) / sh * total - f + lows + low;
    if (!lk_within(loc, low, high))
        return 0;
    if (out)
        *out = loc;
    return 1;
}

// Unlike the line lookup it does not test the range, so a point on the top edge may locate
// slightly more than high.
int32_t VXghilolocval(QN_DATAGROUP *dg, double, double y1, double, double y2, int32_t firstPass,
                      int32_t current, double px, double py, VXpickentry *pick, int32_t word, double *out)
{
    double v, loc;
    if (!VXgetvalue(dg, firstPass, current, px, py, pick, word, &v) ||
        !lk_height_value(y1, y2, py, pick->vdp->low, pick->vdp->high, &loc))
        return 0;
    if (out)
        *out = loc;
    return 1;
}

// The value lookup must succeed first, since it validates pick before its range is read.
int32_t VXgstriplocval(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, int32_t count,
                       int32_t slots, double px, double py, VXpickentry *pick, int32_t word, double *out)
{
    double v, loc;
    if (!VXgetstripvalue(dg, x1, y1, x2, y2, count, slots, px, py, pick, word, &v))
        return 0;
    double low = pick->vdp->low, high = pick->vdp->high;
    if (!lk_height_value(y1, y2, py, low, high, &loc) || !lk_within(loc, low, high))
        return 0;
    if (out)
        *out = loc;
    return 1;
}

int32_t VXgvstriplocval(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, int32_t direction,
                        int32_t count, int32_t slots, double px, double py, VXpickentry *pick, int32_t word,
                        double *out)
{
    double v;
    // Values of a vertical strip run along x, so the width takes the part that the height has
    // elsewhere, again less one pixel.
    double w = lk_trunc(x2 - x1 - 1.0);
    if (w <= 0.0 || !VXgetvstripvalue(dg, x1, y1, x2, y2, direction, count, slots, px, py, pick, word, &v))
        return 0;
    double low = pick->vdp->low, high = pick->vdp->high;
    double loc = low + (high - low) * (px - x1) / w;
    if (!lk_within(loc, low, high))
        return 0;
    if (out)
        *out = loc;
    return 1;
}

QN_END_DECLS
