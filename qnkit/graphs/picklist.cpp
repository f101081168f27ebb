/* Pick lists of the slot-based graphs (V_Q_VDPS): the variables drawn under
 * a point. Each routine rebuilds, from the history buffer through the data
 * lookups, the piece that represents a variable in the slot under the point
 * and tests it against the point or a pick box; nothing is drawn or changed. */
#include <algorithm>
#include <cmath>

#include "qn_datagroup.h"
#include "qn_formatter.h"
#include "qn_picklist.h"
#include "qnkit/graphs/graphs_internal.h"

namespace {

inline double pk_trunc(double v) { return std::trunc(v); }

// Appends variable k (descriptor vd) to the list; false once the list is full.
bool pk_add(VXpicklist *list, VDP *vd, int32_t k)
{
    if (list->count < 0 || list->count >= VX_PICK_MAX)
        return false;
    list->entries[list->count++] = VXpickentry{vd, k};
    return true;
}

inline bool pk_room(const VXpicklist *list) { return list->count >= 0 && list->count < VX_PICK_MAX; }

inline int32_t pk_answer(const VXpicklist *list) { return list->count > 0 ? 1 : 0; }

// The pick box: the point plus and minus half the pick size on each axis.
void pk_box(double px, double py, int32_t pickSize, double *rect)
{
    const int32_t h = pickSize / 2;
    rect[0] = px - h, rect[1] = py - h, rect[2] = px + h, rect[3] = py + h;
}

// The height mapping of the line-like pieces: every variable is placed
// over variable 1's range. An empty range places nothing.
struct pk_ymap {
    double low = 0.0, width = 0.0, sh = 0.0, y1 = 0.0;
    bool set(QN_DATAGROUP *dg, double slotHeight, double boxY1)
    {
        VDP *vd = VGdgvd(dg, 1);
        if (!vd || vd->high == vd->low)
            return false;
        low = vd->low, width = vd->high - vd->low, sh = slotHeight, y1 = boxY1;
        return true;
    }
    double operator()(double u) const { return (u - low) / width * sh + y1; }
};

// The variable k's value in the iteration under the point.
bool pk_value(QN_DATAGROUP *dg, int32_t firstPass, int32_t current, double px, double py, VDP *vd,
              int32_t k, double *v)
{
    VXpickentry e{vd, k};
    return VXgetvalue(dg, firstPass, current, px, py, &e, 0, v) == 1;
}

// Located-value routines of the bar family, all of one shape.
typedef int32_t (*pk_locfn)(QN_DATAGROUP *, double, double, double, double, int32_t, int32_t, double, double,
                            VXpickentry *, int32_t, double *);
typedef int32_t (*pk_slotfn)(double, double, double, double, double, double, double, double, int32_t *);

// How the located value must lie against v for the bar to cover it.
enum pk_cover { PK_COVER_FLOOR_SIDE, PK_COVER_RANGE_LOW, PK_COVER_NOT_ABOVE };

// The common scan of the bar routines: the located value, its place
// against v, the slot under the point and the across test along x (or y
// for horizontal bars). centred carries the centre line to the centred
// bars' located value; stackFirst puts every variable at the first bar.
struct pk_bars {
    pk_locfn locval;
    pk_slotfn slotOf;
    pk_cover cover;
    bool horizontal;
    bool stackFirst;
};

int32_t pk_scan_bars(const pk_bars &kind, QN_DATAGROUP *dg, double x1, double y1, double x2, double y2,
                     double sw, double sh, int32_t firstPass, int32_t current, int32_t barWidth, double px,
                     double py, int32_t packed, int32_t centre, bool centred, VXpicklist *list)
{
    if (!dg || !list || !VXgetnode(dg, firstPass, current, px, py, nullptr))
        return 0;
    list->count = 0;
    int32_t k = 1;
    for (VDP *vd = dg->first; vd && pk_room(list); vd = vd->next, k++) {
        double v, loc;
        if (!pk_value(dg, firstPass, current, px, py, vd, k, &v))
            continue;
        VXpickentry e{vd, k};
        int32_t ok = centred ? VXgcenterbarlocval(dg, x1, y1, x2, y2, firstPass, current, centre, px, py, &e, 0, &loc)
                             : kind.locval(dg, x1, y1, x2, y2, firstPass, current, px, py, &e, 0, &loc);
        if (!ok)
            continue;
        bool covered;
        switch (kind.cover) {
        case PK_COVER_FLOOR_SIDE: covered = v >= 0 ? loc <= v : loc >= v; break;
        case PK_COVER_RANGE_LOW: covered = vd->low <= loc && loc <= v; break;
        default: covered = loc <= v; break;
        }
        int32_t s;
        if (!covered || !kind.slotOf(x1, y1, x2, y2, sw, sh, px, py, &s))
            continue;
        const double size = kind.horizontal ? sh : sw, origin = kind.horizontal ? y1 : x1;
        const double across = kind.horizontal ? py : px;
        const int32_t pos = kind.stackFirst ? 1 : k;
        const double b = pk_trunc((s - 1) * size + origin + (packed ? 0 : barWidth / 2) + (double)(pos - 1) * barWidth);
        if (b <= across && across <= b + barWidth)
            pk_add(list, vd, k);
    }
    return pk_answer(list);
}

const pk_bars pk_plain = {VXgbarlocval, VXgetslot, PK_COVER_FLOOR_SIDE, false, false};
const pk_bars pk_horiz = {VXghzbarlocval, VXgethzslot, PK_COVER_FLOOR_SIDE, true, false};
const pk_bars pk_stack = {VXgpigbarlocval, VXgetslot, PK_COVER_RANGE_LOW, false, true};
const pk_bars pk_centre = {nullptr, VXgetslot, PK_COVER_NOT_ABOVE, false, false};

// The pieces of a line and of a step drawing in slot s, on the given side,
// for value v and neighbour value b. The line segments follow the line
// through the slot centres; a step holds its value over one slot width
// from its own centre and rises at the centre.
enum pk_piece_kind { PK_LINE, PK_STEP };

bool pk_piece(pk_piece_kind kind, int32_t side, int32_t s, double sw, double x1, double yv, double yb,
              double *seg)
{
    const double left = (s - 1.5) * sw + x1, mid = (s - 0.5) * sw + x1, right = (s + 0.5) * sw + x1;
    if (kind == PK_LINE) {
        switch (side) {
        case 1: seg[0] = left, seg[1] = yb, seg[2] = mid, seg[3] = yv; return true;
        case 2: seg[0] = mid, seg[1] = yv, seg[2] = right, seg[3] = yb; return true;
        case 3: seg[0] = seg[2] = mid, seg[1] = seg[3] = yv; return true;
        default: return false;
        }
    }
    switch (side) {
    case 1: seg[0] = left, seg[1] = seg[3] = yb, seg[2] = left + sw; return true;
    case 2: seg[0] = mid, seg[1] = seg[3] = yv, seg[2] = mid + sw; return true;
    case 3: seg[0] = seg[2] = mid, seg[1] = yb, seg[3] = yv; return true;
    default: return false;
    }
}

int32_t pk_scan_lines(pk_piece_kind kind, QN_DATAGROUP *dg, double x1, double y1, double x2, double y2,
                      double sw, double sh, int32_t firstPass, int32_t current, int32_t pickSize, double px,
                      double py, VXpicklist *list)
{
    if (!dg || !list || !VXgetnode(dg, firstPass, current, px, py, nullptr))
        return 0;
    list->count = 0;
    int32_t s;
    pk_ymap Y;
    if (!VXgetslot(x1, y1, x2, y2, sw, sh, px, py, &s) || !Y.set(dg, sh, y1))
        return 0;
    const int32_t side = VXgetslotside(px, py, s, (int32_t)pk_trunc(sw), x1);
    if (side < 1 || side > 3)
        return 0;
    // A step's side 3 rises from the previous slot's value; its side 2
    // needs no neighbour at all.
    const int32_t boundSide = kind == PK_STEP && side == 3 ? 1 : side;
    const bool needBound = !(kind == PK_STEP && side == 2);
    double rect[4];
    pk_box(px, py, pickSize, rect);
    int32_t k = 1;
    for (VDP *vd = dg->first; vd && pk_room(list); vd = vd->next, k++) {
        double v, b = 0.0, seg[4];
        if (!pk_value(dg, firstPass, current, px, py, vd, k, &v))
            continue;
        if (needBound && !VXboundingvalue(dg, k, firstPass, current, s, boundSide, &b))
            continue;
        if (pk_piece(kind, side, s, sw, x1, Y(v), Y(b), seg) && vx_segment_in_rect(seg[0], seg[1], seg[2], seg[3], rect))
            pk_add(list, vd, k);
    }
    return pk_answer(list);
}

// Where a point lies against a boundary from p to q: 1 above, 0 on it, -1
// below; a boundary of one point compares heights.
int pk_side_of(const double *seg, double px, double py)
{
    double c;
    if (seg[0] == seg[2] && seg[1] == seg[3])
        c = py - seg[1];
    else
        c = (seg[0] - px) * (seg[3] - py) - (seg[1] - py) * (seg[2] - px);
    return c > 0 ? 1 : c < 0 ? -1 : 0;
}

// The high-low roles of a ranked value.
enum pk_role { PK_POINT, PK_HIGH, PK_HIGH2, PK_LOW, PK_LOW2, PK_OPEN, PK_CLOSE };

struct pk_ranked {
    double value;
    int32_t k;
    VDP *vd;
};

}  // namespace

// The outcode clipper (GXclipvec) moves cut ends by its half-unit rounding
// term, which would miss a piece lying along the pick box's edge; the hit
// test needs the exact answer.
bool vx_segment_in_rect(double ax, double ay, double bx, double by, const double *rect)
{
    const double dx = bx - ax, dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - rect[0], rect[2] - ax, ay - rect[1], rect[3] - ay};
    double t0 = 0.0, t1 = 1.0;
    for (int i = 0; i < 4; i++) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

QN_BEGIN_DECLS

int32_t VXgetbarvdps(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, double sw, double sh,
                     int32_t firstPass, int32_t current, int32_t barWidth, double px, double py, int32_t packed,
                     VXpicklist *list)
{
    return pk_scan_bars(pk_plain, dg, x1, y1, x2, y2, sw, sh, firstPass, current, barWidth, px, py, packed, 0,
                        false, list);
}

int32_t VXgethzbarvdps(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, double sw, double sh,
                       int32_t firstPass, int32_t current, int32_t barHeight, double px, double py,
                       int32_t packed, VXpicklist *list)
{
    return pk_scan_bars(pk_horiz, dg, x1, y1, x2, y2, sw, sh, firstPass, current, barHeight, px, py, packed, 0,
                        false, list);
}

int32_t VXgetpigbarvdps(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, double sw, double sh,
                        int32_t firstPass, int32_t current, int32_t barWidth, double px, double py,
                        int32_t packed, VXpicklist *list)
{
    return pk_scan_bars(pk_stack, dg, x1, y1, x2, y2, sw, sh, firstPass, current, barWidth, px, py, packed, 0,
                        false, list);
}

int32_t VXgcenterbarvdps(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, double sw, double sh,
                         int32_t firstPass, int32_t current, int32_t barWidth, double px, double py,
                         int32_t centre, VXpicklist *list)
{
    return pk_scan_bars(pk_centre, dg, x1, y1, x2, y2, sw, sh, firstPass, current, barWidth, px, py, 0, centre,
                        true, list);
}

int32_t VXgpointsvdps(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, double sw, double sh,
                      int32_t firstPass, int32_t current, int32_t half, double px, double py, VXpicklist *list)
{
    if (!dg || !list || !VXgetnode(dg, firstPass, current, px, py, nullptr))
        return 0;
    list->count = 0;
    VDP *first = VGdgvd(dg, 1);
    if (!first || first->high == first->low)
        return 0;
    const double m = half;
    const double t = pk_trunc(sh - 2.0 - 2.0 * m);
    int32_t k = 1;
    for (VDP *vd = dg->first; vd && pk_room(list); vd = vd->next, k++) {
        double v, loc;
        int32_t s;
        if (!pk_value(dg, firstPass, current, px, py, vd, k, &v))
            continue;
        VXpickentry e{vd, k};
        if (!VXgpointslocval(dg, x1, y1, x2, y2, half, firstPass, current, px, py, &e, 0, &loc) ||
            !VXgetslot(x1, y1, x2, y2, sw, sh, px, py, &s))
            continue;
        const double x = (s - 0.5) * sw + x1;
        const double y = pk_trunc(m + y1 + t * (v - first->low) / (first->high - first->low));
        if (x - m <= px && px <= x + m && y - m <= py && py <= y + m)
            pk_add(list, vd, k);
    }
    return pk_answer(list);
}

int32_t VXglinevdps(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, double sw, double sh,
                    int32_t firstPass, int32_t current, int32_t pickSize, double px, double py, VXpicklist *list)
{
    return pk_scan_lines(PK_LINE, dg, x1, y1, x2, y2, sw, sh, firstPass, current, pickSize, px, py, list);
}

int32_t VXgstepvdps(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, double sw, double sh,
                    int32_t firstPass, int32_t current, int32_t pickSize, double px, double py, VXpicklist *list)
{
    return pk_scan_lines(PK_STEP, dg, x1, y1, x2, y2, sw, sh, firstPass, current, pickSize, px, py, list);
}

/* The bands of a filled-line graph are stacked: each variable's top
 * boundary is its own line piece raised by the boundary below it. A point
 * belongs to the band between the previous top boundary and its own. */
int32_t VXglinefillvdps(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, double sw, double sh,
                        int32_t firstPass, int32_t current, double px, double py, VXpicklist *list)
{
    int32_t s;
    if (!dg || !list || !VXgetnode(dg, firstPass, current, px, py, nullptr) ||
        !VXgetslot(x1, y1, x2, y2, sw, sh, px, py, &s))
        return 0;
    list->count = 0;
    double total = 0.0;
    for (VDP *vd = dg->first; vd; vd = vd->next)
        total += vd->high - vd->low;
    const int32_t side = VXgetslotside(px, py, s, (int32_t)pk_trunc(sw), x1);
    if (total == 0.0 || side < 1 || side > 3)
        return 0;
    double prev[4] = {x1, y1, x1, y1};
    int32_t k = 1;
    for (VDP *vd = dg->first; vd && pk_room(list); vd = vd->next, k++) {
        double v, b, top[4];
        if (!pk_value(dg, firstPass, current, px, py, vd, k, &v) ||
            !VXboundingvalue(dg, k, firstPass, current, s, side, &b))
            return 0;
        const double hv = (v - vd->low) * sh / total, hb = (b - vd->low) * sh / total;
        pk_piece(PK_LINE, side, s, sw, x1, 0.0, 0.0, top);
        if (side == 1)
            top[1] = hb + prev[1], top[3] = hv + prev[3];
        else if (side == 2)
            top[1] = hv + prev[1], top[3] = hb + prev[3];
        else
            top[1] = top[3] = hv + prev[1];
        if (pk_side_of(top, px, py) <= 0 && (k == 1 || pk_side_of(prev, px, py) >= 0))
            pk_add(list, vd, k);
        std::copy(top, top + 4, prev);
    }
    return pk_answer(list);
}

/* The high-low pieces: the values of the iteration are ranked, each rank
 * takes a role (high and low bars, open and close ticks, a point), and the
 * role's piece is tested against the pick box, x taken relative to x1. The
 * list keeps what the caller left in it. */
int32_t VXgethilovdps(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, double sw, double sh,
                      int32_t firstPass, int32_t current, int32_t pickSize, double px, double py, VXpicklist *list)
{
    int32_t s;
    if (!dg || !list || !VXgetnode(dg, firstPass, current, px, py, nullptr) ||
        !VXgetslot(x1, y1, x2, y2, sw, sh, px, py, &s))
        return 0;
    VDP *first = VGdgvd(dg, 1);
    if (!first || first->high == first->low || !pk_room(list))
        return pk_answer(list);
    const int32_t start = list->count;
    // The graph draws up to four values per slot: open, high, low, close.
    pk_ranked r[4];
    int32_t n = 0, k = 1;
    for (VDP *vd = dg->first; vd && n < 4; vd = vd->next, k++) {
        double v;
        if (pk_value(dg, firstPass, current, px, py, vd, k, &v))
            r[n++] = pk_ranked{v, k, vd};
    }
    if (n == 0)
        return pk_answer(list);
    std::stable_sort(r, r + n, [](const pk_ranked &a, const pk_ranked &b) { return a.value > b.value; });
    pk_role role[4];
    switch (n) {
    case 1: role[0] = PK_POINT; break;
    case 2:
        role[0] = r[0].k > r[1].k ? PK_HIGH2 : PK_HIGH;
        role[1] = r[1].k > r[0].k ? PK_LOW2 : PK_LOW;
        break;
    case 3: role[0] = PK_HIGH, role[1] = PK_CLOSE, role[2] = PK_LOW; break;
    default:
        role[0] = PK_HIGH, role[3] = PK_LOW;
        role[1] = r[1].k > r[2].k ? PK_CLOSE : PK_OPEN;
        role[2] = r[1].k > r[2].k ? PK_OPEN : PK_CLOSE;
        break;
    }
    const double range1 = first->high - first->low;
    auto height = [&](const pk_ranked &e) { return (e.value - e.vd->low) / range1 * sh + y1; };
    const double xc = (s - 0.5) * sw;
    int32_t half = (int32_t)pk_trunc(sw >= 8 ? sw / 2 : sw);
    if (n == 4)
        half /= 2;
    const double barX = n < 4 ? xc - half / 2 : xc;
    const double yHigh = height(r[0]), yLow = height(r[n - 1]);
    double rect[4];
    pk_box(px - x1, py, pickSize, rect);
    for (int32_t i = 0; i < n && pk_room(list); i++) {
        const double y = height(r[i]);
        bool hit = false;
        switch (role[i]) {
        case PK_HIGH: hit = vx_segment_in_rect(barX, y, barX, yLow, rect); break;
        case PK_LOW: hit = vx_segment_in_rect(barX, y, barX, yHigh, rect); break;
        case PK_HIGH2: hit = vx_segment_in_rect(barX, y, barX, yLow, rect); break;
        case PK_LOW2: hit = vx_segment_in_rect(barX, y, barX, yHigh, rect); break;
        case PK_OPEN: hit = vx_segment_in_rect(xc, y, xc - half, y, rect); break;
        case PK_CLOSE:
            if (n == 4) {
                hit = vx_segment_in_rect(xc, y, xc + half, y, rect);
                break;
            }
            [[fallthrough]];
        case PK_POINT: break;
        }
        const bool tick = role[i] == PK_POINT || (role[i] == PK_CLOSE && n == 3) ||
                          ((role[i] == PK_HIGH2 || role[i] == PK_LOW2) && !hit);
        if (tick)
            hit = vx_segment_in_rect(xc - half / 2, y, xc + half / 2, y, rect);
        if (hit)
            pk_add(list, r[i].vd, r[i].k);
    }
    // What was appended is in ranked order; entries follow the group's order.
    std::sort(list->entries + start, list->entries + list->count,
              [](const VXpickentry &a, const VXpickentry &b) { return a.number < b.number; });
    return pk_answer(list);
}

/* Strips: the segments join the drawn points on the two boundaries of the
 * slot under the point. The point table has rows 0..slots (row r holds the
 * points on the boundary r slot sizes from the strip's start edge) and one
 * column per variable of the group. */
static int32_t pk_scan_strip(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, int32_t count,
                             int32_t slots, int32_t pickSize, const int16_t *points, bool vertical,
                             int32_t direction, double px, double py, VXpicklist *list)
{
    double size[2] = {0.0, 0.0};
    if (!dg || !list || !points || VPdgdfquery(dg, V_Q_SLOTSIZE, 0, size) != 1)
        return 0;
    int32_t s;
    const int32_t found = vertical ? VXgetvstripslot(x1, y1, x2, y2, size[0], size[1], slots, direction, px, py, &s)
                                   : VXgetslot(x1, y1, x2, y2, size[0], size[1], px, py, &s);
    if (!found || s < 1 || s > slots)
        return 0;
    list->count = 0;
    int32_t columns = 0;
    for (VDP *vd = dg->first; vd; vd = vd->next)
        columns++;
    double rect[4];
    pk_box(px, py, pickSize, rect);
    int32_t k = 1;
    for (VDP *vd = dg->first; vd && pk_room(list); vd = vd->next, k++) {
        VXpickentry e{vd, k};
        double v;
        const int32_t read = vertical
                                 ? VXgetvstripvalue(dg, x1, y1, x2, y2, direction, count, slots, px, py, &e, 0, &v)
                                 : VXgetstripvalue(dg, x1, y1, x2, y2, count, slots, px, py, &e, 0, &v);
        if (!read)
            break;
        const double a = points[(size_t)(s - 1) * columns + (k - 1)];
        const double b = points[(size_t)s * columns + (k - 1)];
        bool hit;
        if (vertical) {
            const double e0 = direction == 2 ? (s - 1) * size[1] + y1 : y2 - (s - 1) * size[1];
            const double step = direction == 2 ? size[1] : -size[1];
            hit = vx_segment_in_rect(a, e0, b, e0 + step, rect);
        } else {
            hit = vx_segment_in_rect((s - 1) * size[0] + x1, a, s * size[0] + x1, b, rect);
        }
        if (hit)
            pk_add(list, vd, k);
    }
    return pk_answer(list);
}

int32_t VXgetstripvdps(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, int32_t count, int32_t slots,
                       int32_t pickSize, const int16_t *points, double px, double py, VXpicklist *list)
{
    return pk_scan_strip(dg, x1, y1, x2, y2, count, slots, pickSize, points, false, 0, px, py, list);
}

int32_t VXgetvstripvdps(QN_DATAGROUP *dg, double x1, double y1, double x2, double y2, int32_t count,
                        int32_t slots, int32_t pickSize, const int16_t *points, int32_t direction, double px,
                        double py, VXpicklist *list)
{
    return pk_scan_strip(dg, x1, y1, x2, y2, count, slots, pickSize, points, true, direction, px, py, list);
}

QN_END_DECLS
