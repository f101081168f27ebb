/* The XY plots (VDscatter, VDweb, VDimpulse, VDimpulseto0, VDmultiyweb):
 * variables in pairs, X then Y, each point placed by its normalised
 * values. A value outside its variable's range is placed outside the data
 * area in its true direction and what is drawn is cut at the area. Each
 * pair keeps the points of its last slots: in erase mode the oldest point
 * is painted over in the data-area background and the points it overlapped
 * are drawn again where it was, instead of the area being cleared on every
 * update (a call with too much of that to do draws the area afresh once).
 * A scatter plot of filled squares keeps, for each pixel of its data area,
 * how many stored points cover it: the oldest point's pixels that no other
 * point covers are painted over and the rest left as they show, which
 * costs the same however many points crowd around it.
 * VDmultiyweb adds a value axis per further pair left of the data area,
 * the Y variables' names beside the axes and its own bevelled frame. */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "formatter_common.h"
#include "qn_axis.h"
#include "qn_clrthresh.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_grclip.h"
#include "qn_guard.h"
#include "qn_histbuf.h"
#include "qn_layout.h"
#include "qn_legend.h"
#include "qn_memory.h"
#include "qn_objtext.h"
#include "qn_prim.h"
#include "qn_symbols.h"
#include "qn_ticks.h"
#include "qn_vardesc.h"
#include "qn_xy.h"
#include "xy_internal.h"

namespace {

constexpr uint16_t kNone = 65535;
constexpr int kMaxExtra = 10;
constexpr int kScatter = 27, kWeb = 29, kImpulse = 41, kImpulse0 = 44;
constexpr int64_t kWalkBudget = int64_t(1) << 16;   // stored points one drawing call may walk

struct XyType {
    const char *name;
    VDbuilder *word;
    int32_t style, layout;
    bool multi;
};

const XyType xy_types[] = {
    {"VDscatter", &VDscatter, kScatter, 27, false},   {"VDweb", &VDweb, kWeb, 29, false},
    {"VDimpulse", &VDimpulse, kImpulse, 27, false},   {"VDimpulseto0", &VDimpulseto0, kImpulse0, 27, false},
    {"VDmultiyweb", &VDmultiyweb, kWeb, 29, true},
};

VDlimits xy_limits = {"VDscatter", 1, 1, 20, 0};

// One stored point: normalised X and Y and the windows they were placed in.
struct XyPoint {
    uint16_t x, y, xu, yu, xl, yl;
    bool exists() const { return x != kNone && y != kNone; }
};
constexpr XyPoint kEmpty{kNone, kNone, 32767, 32767, 0, 0};

// The stored points of each pair by screen cell, so that the points an
// erased one overlapped are found without walking every stored point. Each
// entry keeps the point's screen place, so the search reads no history.
struct XyCellPoint {
    int32_t slot;   // ring position
    double x, y;    // screen place
};
struct XyGrid {
    std::vector<std::vector<XyCellPoint>> cells;
};
// The scatter plot's cover counts, kept when its symbols are filled
// squares, it has one pair and nothing but its points is drawn over the
// data area after drcontext (no value grid drawn again, no time label).
// Every symbol covers the same square of whole pixels around its place,
// so the counts say, for each pixel of the data area, how many stored
// points cover it. The oldest point lies under all the others: once it is
// dropped, its pixels that no stored point covers go back to the
// background, and the rest keep what they show, the newest point covering
// them, which drawing the overlapped neighbours again would only repeat.
// That holds while the screen shows every stored point as it was drawn: a
// point drawn whole in the current epoch is sure, and drcontext, a call
// clipped inside the data area or with an obscuring box over it, or one in
// another draw mode than copying starts a new epoch (nothing sure). The
// counts stand in for the neighbours only while every stored point is sure.
struct XyPiece {
    int32_t x0, x1, y0, y1;   // pixels from the symbol's lower left corner
};
struct XyLayer {
    double ox = 0, oy = 0;          // screen place of offsets (0, 0)
    int32_t half = 0;               // symbol half side in pixels (at most 31)
    int32_t xext = 0, yext = 0;     // the extents the offsets were made with
    int64_t u0 = 0, v0 = 0;         // offsets of the first cell
    int32_t w = 0, h = 0;
    std::vector<uint16_t> count;    // w x h, row by row from v0
    std::vector<uint32_t> drawnIn;  // per ring slot: the epoch its point was drawn whole in, 0 none
    uint32_t epoch = 1;
    int32_t stored = 0, sure = 0;   // stored points, and how many of them are sure
    int64_t repairs = 0;            // erasures repaired from the counts
    std::vector<XyPiece> pieces;    // the rectangles a repair paints
    uint64_t masks[64];             // its bare pixels, a row of the symbol each
};

struct XyGrids {
    double x0 = 0, y0 = 0, g = 8;
    int32_t w = 0, h = 0;
    std::vector<XyGrid> pairs;
    std::unique_ptr<XyLayer> layer;
};

bool xy_use_counts = true;   // off: every erasure draws the overlapped neighbours again

struct XyRecord {
    SAVED_DATA head;
    double box[4];
    int32_t nvars;
    uint32_t vbits;
    uint8_t multi;
    uint8_t outline;            // the plot draws its bevelled outer frame itself
    uint8_t names;              // the Y variables' names go beside their axes
    int32_t extra;
    VUax *axes[kMaxExtra];
    int32_t charW;
    double charH;
    VIaccessFunction *fns;
    void **args;
    VXld *layout;
    int32_t histLen;
    XyPoint *hist;              // pairs x slots, a ring per pair from its oldest point
    int32_t *heads;             // per pair: where its oldest point is
    struct XyGrids *grids;      // scatter in erase mode: stored points by screen cell
    int32_t frame;
    int32_t xext, yext, sym;
    int32_t pairs, style, slots;
    uint8_t erase;
    const XyType *type;
    double labelArea[4];        // where the time label goes (time tick labels only)
    VItld *timeLabel;           // copy of the time axis' tick-label descriptor
    // The data-area axes as drawn with a value grid: origin, descriptor
    // copy, grid length; kept so the grid lines can be drawn again after the
    // area is cleared or painted over.
    struct {
        double origin[2];
        VItld *tld;
        int32_t gridLength;
    } kept[2];
    int32_t gridColor, gridType;
    const double *clip;
    double **obscured;
};

XyRecord *xy_record(QN_DATAGROUP *dg) { return dg ? static_cast<XyRecord *>(VGdgdfdata(dg)) : nullptr; }

// A pixel count or position of a double as a 32-bit integer, rounded and
// saturated; 0 for a NaN (a layout of outside input may give either).
int32_t xy_px(double v)
{
    if (!(v == v))
        return 0;
    v = std::round(v);
    return v >= 2147483647.0 ? 2147483647 : v <= -2147483647.0 ? -2147483647 : (int32_t)v;
}

// ---- Placement ----

double xy_scale(double v, bool log) { return log ? std::log10(v) : v; }

// A point's place in whole pixels from the data area's lower left corner
// plus half a symbol, the same on both axes for every point.
void xy_offsets(const XyRecord *r, const XyPoint &p, int64_t *u, int64_t *v)
{
    const int64_t dx = std::max<int64_t>((int64_t)p.xu - p.xl, 1), dy = std::max<int64_t>((int64_t)p.yu - p.yl, 1);
    *u = (((int64_t)p.x - p.xl) * r->xext) / dx;
    *v = (((int64_t)p.y - p.yl) * r->yext) / dy;
}

// The screen position of a point (pixels) inside the data area's plotting
// extents.
void xy_screen(const XyRecord *r, const XyPoint &p, double *out)
{
    const double *b = r->head.dataBox;
    int64_t u = 0, v = 0;
    xy_offsets(r, p, &u, &v);
    out[0] = b[0] + r->sym / 2 + (double)u;
    out[1] = b[1] + r->sym / 2 + (double)v;
}

// ---- Drawing ----

template <typename F> void xy_trampoline(void *arg) { (*static_cast<F *>(arg))(); }

// Runs f through VOgGenericDraw clipped to the data area: points beyond a
// variable's range lie outside it, so the box handed on is unbounded and
// the device clip always cuts at the area (and at within when given).
template <typename F> void xy_draw(XyRecord *r, F &&f, const double *within = nullptr)
{
    const double *b = r->head.dataBox;
    double clip[4] = {b[0], b[1], b[2], b[3]};
    if (r->clip && !GXcliprect(clip, r->clip))
        return;
    if (within && !GXcliprect(clip, within))
        return;
    double box[4] = {-1e9, -1e9, 1e9, 1e9};
    VOgGenericDraw(xy_trampoline<std::remove_reference_t<F>>, &f, box, clip, r->obscured);
}

const VXdvd &xy_yvar(const XyRecord *r, int32_t pair) { return r->head.dvd[2 * pair + 1]; }

int32_t xy_value(const XyPoint &p) { return std::clamp<int32_t>(p.y, 0, 32767); }

// The symbol of a point, in its threshold colour or in *colour.
void xy_symbol(XyRecord *r, int32_t pair, const XyPoint &p, const int32_t *colour)
{
    const VXdvd &d = xy_yvar(r, pair);
    double at[2];
    xy_screen(r, p, at);
    const double size[2] = {(double)r->sym, (double)r->sym};
    GRcolor(colour ? *colour : VXclrndx(VX_DISPATTR(&d), xy_value(p)));
    VXsymbol(d.symbol, at, size);
}

const VIctt *xy_table(const VXdvd &d) { return d.nctt > 0 ? d.ctt : VX_CTT_COLOR(d.color); }

void xy_line(XyRecord *r, int32_t pair, const XyPoint &a, const XyPoint &b, const int32_t *colour)
{
    const VXdvd &d = xy_yvar(r, pair);
    double p0[2], p1[2];
    xy_screen(r, a, p0);
    xy_screen(r, b, p1);
    VXcttline(p0, xy_value(a), p1, xy_value(b), xy_table(d), d.nctt, colour, d.ltype, d.lwidth);
}

// The base of an impulse: the bottom edge, or for VDimpulseto0 the zero
// line of the Y variable's range.
double xy_impulse_base(const XyRecord *r, int32_t pair)
{
    const double *b = r->head.dataBox;
    if (r->style != kImpulse0)
        return b[1];
    const VXdvd &d = xy_yvar(r, pair);
    const double lo = d.low, hi = d.high;
    if (hi <= 0)
        return b[3];
    if (lo == 0)
        return b[1];
    const double pos = (0 - lo) * r->yext / (std::fabs(lo) + std::fabs(hi));
    return pos > 0 ? b[1] + r->sym / 2 + pos : b[1];
}

void xy_impulse(XyRecord *r, int32_t pair, const XyPoint &p, const int32_t *colour)
{
    const VXdvd &d = xy_yvar(r, pair);
    double top[2];
    xy_screen(r, p, top);
    const double base = xy_impulse_base(r, pair);
    if (r->style == kImpulse && top[1] < r->head.dataBox[1])
        return;
    if (top[1] == base)
        return;
    const double from[2] = {top[0], base};
    const int32_t v0 = r->style == kImpulse ? 0 : xy_value(p);
    VXcttline(from, v0, top, xy_value(p), xy_table(d), d.nctt, colour, d.ltype, d.lwidth);
}

void xy_paint(XyRecord *r, int32_t pair, const XyPoint *prev, const XyPoint &p, const int32_t *colour)
{
    xy_symbol(r, pair, p, colour);
    if (r->style == kWeb && prev && prev->exists())
        xy_line(r, pair, *prev, p, colour);
    if (r->style == kImpulse || r->style == kImpulse0)
        xy_impulse(r, pair, p, colour);
}

// The screen box a point's drawing may cover (its symbol, and the line
// from its predecessor for web types).
void xy_extent(const XyRecord *r, const XyPoint *prev, const XyPoint &p, double *box)
{
    double at[2];
    xy_screen(r, p, at);
    const double h = r->sym / 2.0 + 1;
    box[0] = at[0] - h;
    box[1] = at[1] - h;
    box[2] = at[0] + h;
    box[3] = at[1] + h;
    if (r->style == kWeb && prev && prev->exists()) {
        double q[2];
        xy_screen(r, *prev, q);
        box[0] = std::min(box[0], q[0] - h);
        box[1] = std::min(box[1], q[1] - h);
        box[2] = std::max(box[2], q[0] + h);
        box[3] = std::max(box[3], q[1] + h);
    }
    if (r->style == kImpulse || r->style == kImpulse0) {
        const double base = xy_impulse_base(r, 0);
        box[1] = std::min(box[1], base);
        box[3] = std::max(box[3], base);
    }
}

bool xy_overlap(const double *a, const double *b) { return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3]; }

// ---- The scatter plot's cell index of stored points ----

int32_t xy_cell_of(const XyGrids &g, double x, double y)
{
    auto index = [](double v, int32_t n) {
        if (!(v >= 0))
            return 0;
        return v >= n - 1 ? n - 1 : (int32_t)v;
    };
    return index((y - g.y0) / g.g, g.h) * g.w + index((x - g.x0) / g.g, g.w);
}

void xy_grid_add(XyRecord *r, int32_t pair, int32_t slot)
{
    const XyPoint &p = r->hist[(size_t)pair * r->slots + slot];
    if (!r->grids || !p.exists())
        return;
    double at[2];
    xy_screen(r, p, at);
    r->grids->pairs[pair].cells[xy_cell_of(*r->grids, at[0], at[1])].push_back(XyCellPoint{slot, at[0], at[1]});
}

void xy_grid_drop(XyRecord *r, int32_t pair, int32_t slot)
{
    const XyPoint &p = r->hist[(size_t)pair * r->slots + slot];
    if (!r->grids || !p.exists())
        return;
    double at[2];
    xy_screen(r, p, at);
    std::vector<XyCellPoint> &v = r->grids->pairs[pair].cells[xy_cell_of(*r->grids, at[0], at[1])];
    for (size_t i = 0; i < v.size(); i++)
        if (v[i].slot == slot) {
            v[i] = v.back();
            v.pop_back();
            return;
        }
}

// Builds the index when the plot is a scatter plot in erase mode (the
// points' screen places follow the extents set by drcontext).
void xy_grid_build(XyRecord *r)
{
    if (r->style != kScatter || !r->erase) {
        delete r->grids;
        r->grids = nullptr;
        return;
    }
    if (!r->grids)
        r->grids = new XyGrids;
    XyGrids &g = *r->grids;
    const double *b = r->head.dataBox;
    g.g = std::max(8.0, r->sym + 2.0);
    g.x0 = b[0];
    g.y0 = b[1];
    auto cells = [&](double span) {
        const double n = std::ceil(span / g.g) + 1;
        return n >= 1 && n <= 4096 ? (int32_t)n : n > 4096 ? 4096 : 1;
    };
    // No more cells than a few per point the plot can hold: a huge data
    // area (from a damaged file, say) gets larger cells, not millions of
    // empty ones.
    const double most = 4.0 * r->slots + 64;
    for (int k = 0; k < 64; k++) {
        g.w = cells(b[2] - b[0]);
        g.h = cells(b[3] - b[1]);
        if ((double)g.w * g.h <= most)
            break;
        g.g *= std::max(1.5, std::sqrt((double)g.w * g.h / most));
    }
    // An unbounded area: the last cells take what lies beyond (a cell is
    // found by clamping, the same for a point and a search box).
    if ((double)g.w * g.h > most) {
        g.w = std::clamp<int32_t>(g.w, 1, (int32_t)std::sqrt(most));
        g.h = std::clamp<int32_t>(g.h, 1, (int32_t)(most / g.w));
    }
    g.pairs.assign((size_t)r->pairs, XyGrid{});
    for (int32_t p = 0; p < r->pairs; p++) {
        g.pairs[p].cells.assign((size_t)g.w * g.h, {});
        for (int32_t i = 0; i < r->slots; i++)
            xy_grid_add(r, p, i);
    }
}

// The ages (0 = oldest) of the pair's stored points whose symbol boxes
// (as xy_extent gives them) meet the box, oldest first; returns how many
// stored points were looked at.
int64_t xy_grid_near(const XyRecord *r, int32_t pair, const double *box, std::vector<int32_t> &out)
{
    out.clear();
    const XyGrids &g = *r->grids;
    const double m = r->sym / 2.0 + 1;
    const int32_t a = xy_cell_of(g, box[0] - m, box[1] - m), z = xy_cell_of(g, box[2] + m, box[3] + m);
    const int32_t x0 = a % g.w, y0 = a / g.w, x1 = z % g.w, y1 = z / g.w;
    const int32_t head = r->heads[pair], n = r->slots;
    int64_t seen = 0;
    for (int32_t y = y0; y <= y1; y++)
        for (int32_t x = x0; x <= x1; x++)
            for (const XyCellPoint &c : g.pairs[pair].cells[(size_t)y * g.w + x]) {
                seen++;
                const double e[4] = {c.x - m, c.y - m, c.x + m, c.y + m};
                if (xy_overlap(e, box))
                    out.push_back(c.slot >= head ? c.slot - head : c.slot - head + n);
            }
    std::sort(out.begin(), out.end());
    return seen;
}

// How many stored points xy_grid_near would look at for the box, from the
// sizes of the cells alone.
int64_t xy_grid_seen(const XyRecord *r, int32_t pair, const double *box)
{
    const XyGrids &g = *r->grids;
    const double m = r->sym / 2.0 + 1;
    const int32_t a = xy_cell_of(g, box[0] - m, box[1] - m), z = xy_cell_of(g, box[2] + m, box[3] + m);
    const int32_t x0 = a % g.w, y0 = a / g.w, x1 = z % g.w, y1 = z / g.w;
    int64_t seen = 0;
    for (int32_t y = y0; y <= y1; y++)
        for (int32_t x = x0; x <= x1; x++)
            seen += (int64_t)g.pairs[pair].cells[(size_t)y * g.w + x].size();
    return seen;
}

// ---- The scatter plot's cover counts ----

// Codes VXsymbol draws as something else than a filled rectangle.
bool xy_filled_square(int32_t code) { return code == 0 || !std::strchr("*+x-|.oOrdDtTvV(<)>", code); }

// A screen coordinate whose whole-pixel steps all fall in the same pixels
// whichever way a sum of it rounds: a whole number, or one clear of whole
// numbers by more than rounding reaches.
bool xy_steady(double o)
{
    if (!(std::fabs(o) < 1e6))
        return false;
    const double f = o - std::floor(o);
    return f == 0 || (f > 1e-9 && f < 1 - 1e-9);
}

// Adds (or takes away) one point's square to the counts, eight and four
// counts at a time: a count never passes 65534 (there are fewer slots) and
// is only lowered where the point raised it, so no word carries or borrows
// from one count into the next.
template <bool Add> void xy_layer_cover(XyLayer &L, int64_t u, int64_t v)
{
    const int64_t a = std::max(u - L.half, L.u0), z = std::min(u + L.half, L.u0 + L.w - 1);
    const int64_t b = std::max(v - L.half, L.v0), t = std::min(v + L.half, L.v0 + L.h - 1);
    if (a > z || b > t)
        return;
    typedef uint16_t Eight __attribute__((vector_size(16)));
    constexpr uint64_t kOnes = 0x0001000100010001ull;
    const size_t n = (size_t)(z - a + 1), stride = (size_t)L.w, eights = n / 8, fours = (n % 8) / 4, ones = n % 4;
    uint16_t *row = L.count.data() + (size_t)(b - L.v0) * stride + (size_t)(a - L.u0);
    for (int64_t y = b; y <= t; y++, row += stride) {
        uint16_t *c = row;
        for (size_t k = 0; k < eights; k++, c += 8) {
            Eight e;
            std::memcpy(&e, c, sizeof e);
            e = Add ? e + 1 : e - 1;
            std::memcpy(c, &e, sizeof e);
        }
        if (fours) {
            uint64_t w;
            std::memcpy(&w, c, sizeof w);
            w = Add ? w + kOnes : w - kOnes;
            std::memcpy(c, &w, sizeof w);
            c += 4;
        }
        for (size_t k = 0; k < ones; k++)
            c[k] = (uint16_t)(Add ? c[k] + 1 : c[k] - 1);
    }
}

XyLayer *xy_layer(const XyRecord *r) { return r->grids ? r->grids->layer.get() : nullptr; }

void xy_layer_add(XyRecord *r, int32_t slot, bool drawn)
{
    XyLayer *L = xy_layer(r);
    const XyPoint &p = r->hist[slot];
    if (!L || !p.exists())
        return;
    int64_t u = 0, v = 0;
    xy_offsets(r, p, &u, &v);
    xy_layer_cover<true>(*L, u, v);
    L->stored++;
    L->drawnIn[slot] = drawn ? L->epoch : 0;
    L->sure += drawn ? 1 : 0;
}

void xy_layer_drop(XyRecord *r, int32_t slot)
{
    XyLayer *L = xy_layer(r);
    const XyPoint &p = r->hist[slot];
    if (!L || !p.exists())
        return;
    int64_t u = 0, v = 0;
    xy_offsets(r, p, &u, &v);
    xy_layer_cover<false>(*L, u, v);
    L->stored--;
    if (L->drawnIn[slot] == L->epoch)
        L->sure--;
    L->drawnIn[slot] = 0;
}

// A new epoch: no stored point is sure.
void xy_layer_forget(XyLayer &L)
{
    if (++L.epoch == 0) {
        std::fill(L.drawnIn.begin(), L.drawnIn.end(), 0u);
        L.epoch = 1;
    }
    L.sure = 0;
}

// After the data area was drawn afresh: a new epoch with every stored
// point sure.
void xy_layer_all_drawn(XyRecord *r)
{
    XyLayer &L = *xy_layer(r);
    xy_layer_forget(L);
    for (int32_t i = 0; i < r->slots; i++)
        L.drawnIn[i] = r->hist[i].exists() ? L.epoch : 0;
    L.sure = L.stored;
}

// Makes the counts at drcontext (after the axes, whose grid decides), or
// starts a new epoch when the squares lie where they did.
void xy_layer_build(XyRecord *r)
{
    XyGrids *g = r->grids;
    if (!g)
        return;
    const double *b = r->head.dataBox;
    const double ox = b[0] + r->sym / 2, oy = b[1] + r->sym / 2;
    bool want = r->pairs == 1 && xy_filled_square(xy_yvar(r, 0).symbol) && r->sym / 2 <= 31 && !r->kept[0].tld && !r->kept[1].tld &&
                !r->timeLabel && r->slots < 65535 && xy_steady(ox) && xy_steady(oy) && b[2] >= b[0] && b[3] >= b[1] &&
                std::fabs(b[2]) < 1e6 && std::fabs(b[3]) < 1e6;
    int64_t u0 = 0, v0 = 0, w = 0, h = 0;
    if (want) {
        u0 = (int64_t)std::floor(b[0] - ox) - 1;
        v0 = (int64_t)std::floor(b[1] - oy) - 1;
        w = (int64_t)std::ceil(b[2] - ox) + 1 - u0 + 1;
        h = (int64_t)std::ceil(b[3] - oy) + 1 - v0 + 1;
        want = w > 0 && h > 0 && w * h <= (int64_t(1) << 22);
    }
    if (!want) {
        g->layer.reset();
        return;
    }
    XyLayer *L = g->layer.get();
    if (L && L->ox == ox && L->oy == oy && L->half == r->sym / 2 && L->xext == r->xext && L->yext == r->yext &&
        L->u0 == u0 && L->v0 == v0 && L->w == w && L->h == h && (int32_t)L->drawnIn.size() == r->slots) {
        xy_layer_forget(*L);
        return;
    }
    g->layer = std::make_unique<XyLayer>();
    L = g->layer.get();
    L->ox = ox;
    L->oy = oy;
    L->half = r->sym / 2;
    L->xext = r->xext;
    L->yext = r->yext;
    L->u0 = u0;
    L->v0 = v0;
    L->w = (int32_t)w;
    L->h = (int32_t)h;
    L->count.assign((size_t)(w * h), 0);
    L->drawnIn.assign((size_t)r->slots, 0);
    for (int32_t i = 0; i < r->slots; i++)
        xy_layer_add(r, i, false);
}

// The call's drawing reaches the whole data area: no clip inside it and no
// obscuring box over it.
bool xy_unobstructed(const XyRecord *r)
{
    const double *b = r->head.dataBox, *c = r->clip;
    if (c && !(c[0] <= b[0] && c[1] <= b[1] && c[2] >= b[2] && c[3] >= b[3]))
        return false;
    if (r->obscured)
        for (double **e = r->obscured; *e; e++)
            if (xy_overlap(*e, b))
                return false;
    return true;
}

// The point's symbol lies wholly inside the data area (corners as VXsymbol
// makes them), so no edge of the area cuts the squares painted for it.
bool xy_layer_inside(const XyRecord *r, const XyPoint &p)
{
    const double *b = r->head.dataBox;
    double at[2];
    xy_screen(r, p, at);
    const double hw = std::trunc(r->sym / 2.0);
    return at[0] - hw >= b[0] && at[0] + hw <= b[2] && at[1] - hw >= b[1] && at[1] + hw <= b[3];
}

// What the repair of a dropped oldest point paints over.
enum class XyBare { None, Whole, Pieces };

// Drops the oldest point (in ring slot slot) from the counts and finds its
// pixels that no stored point covers any more: none, the whole symbol, or
// the rectangles that runs of such pixels make row over row (a run goes on
// upwards while the next row has the same run), left in the layer. The
// point's symbol lies inside the data area, so its square inside the cells.
XyBare xy_layer_take(XyRecord *r, int32_t slot)
{
    XyLayer &L = *xy_layer(r);
    const XyPoint &old = r->hist[slot];
    L.repairs++;
    L.stored--;
    if (L.drawnIn[slot] == L.epoch)
        L.sure--;
    L.drawnIn[slot] = 0;
    int64_t u = 0, v = 0;
    xy_offsets(r, old, &u, &v);
    const int32_t n = 2 * L.half + 1;
    const uint64_t all = (uint64_t(1) << n) - 1;
    // Bit k of a row's mask: the pixel k from the symbol's left edge is
    // bare (its count came down to 0). Four counts a word at a time (see
    // xy_layer_cover), the top bit of each count now 0 gathered into four
    // bits.
    constexpr uint64_t kOnes = 0x0001000100010001ull, kLow = 0x7FFF7FFF7FFF7FFFull, kHigh = 0x8000800080008000ull;
    uint64_t *masks = L.masks;
    uint64_t any = 0, every = all;
    uint16_t *row = L.count.data() + (size_t)(v - L.half - L.v0) * L.w + (size_t)(u - L.half - L.u0);
    for (int32_t y = 0; y < n; y++, row += L.w) {
        uint64_t m = 0;
        int32_t x = 0;
        for (; x + 4 <= n; x += 4) {
            uint64_t w;
            std::memcpy(&w, row + x, sizeof w);
            w -= kOnes;
            std::memcpy(row + x, &w, sizeof w);
            const uint64_t z = ~(((w & kLow) + kLow) | w) & kHigh;
            m |= (((z >> 15) | (z >> 30) | (z >> 45) | (z >> 60)) & 0xF) << x;
        }
        for (; x < n; x++)
            m |= (uint64_t)(--row[x] == 0) << x;
        masks[y] = m;
        any |= m;
        every &= m;
    }
    if (!any)
        return XyBare::None;
    if (every == all)
        return XyBare::Whole;
    using Piece = XyPiece;
    std::vector<Piece> &pieces = L.pieces;
    pieces.clear();
    Piece open[32], next[32];
    int32_t opened = 0;
    uint64_t last = 0;
    for (int32_t y = 0; y <= n; y++) {
        const uint64_t m = y < n ? masks[y] : 0;
        if (y > 0 && m == last)
            continue;
        int32_t kept = 0, k = 0;
        for (uint64_t rest = m; rest;) {
            const int32_t x0 = __builtin_ctzll(rest);
            const uint64_t from = rest >> x0;
            const int32_t len = ~from ? __builtin_ctzll(~from) : 64 - x0;
            const int32_t x1 = x0 + len - 1;
            rest = len + x0 >= 64 ? 0 : rest & ~(((uint64_t(1) << len) - 1) << x0);
            while (k < opened && open[k].x0 < x0)
                pieces.push_back(Piece{open[k].x0, open[k].x1, open[k].y0, y - 1}), k++;
            if (k < opened && open[k].x0 == x0 && open[k].x1 == x1)
                next[kept++] = open[k++];
            else
                next[kept++] = Piece{x0, x1, y, 0};
        }
        for (; k < opened; k++)
            pieces.push_back(Piece{open[k].x0, open[k].x1, open[k].y0, y - 1});
        std::copy(next, next + kept, open);
        opened = kept;
        last = m;
    }
    return XyBare::Pieces;
}

// Paints what xy_layer_take found in the data-area background, inside a
// drawing call clipped to the data area (which it leaves as it found it).
// A rectangle one pixel thin is painted as the symbol clipped to it, since
// a filled rectangle that thin draws as a line.
void xy_layer_paint(XyRecord *r, const XyPoint &old, XyBare bare, int32_t back)
{
    if (bare == XyBare::None)
        return;
    if (bare == XyBare::Whole) {
        xy_symbol(r, 0, old, &back);
        return;
    }
    const XyLayer &L = *xy_layer(r);
    int64_t u = 0, v = 0;
    xy_offsets(r, old, &u, &v);
    const double x0 = L.ox + (double)(u - L.half), y0 = L.oy + (double)(v - L.half);
    GRcolor(back);
    bool thin = false;
    for (const XyPiece &q : L.pieces)
        if (q.x0 < q.x1 && q.y0 < q.y1) {
            const GRpoint lo{x0 + q.x0, y0 + q.y0}, hi{x0 + q.x1, y0 + q.y1};
            GRf_rectangle(&lo, &hi);
        } else {
            thin = true;
        }
    if (!thin)
        return;
    GRpoint saved[2] = {{0, 0}, {0, 0}};
    GRg_viewport(&saved[0], &saved[1]);
    for (const XyPiece &q : L.pieces)
        if (q.x0 == q.x1 || q.y0 == q.y1) {
            const GRpoint lo{x0 + q.x0, y0 + q.y0}, hi{x0 + q.x1, y0 + q.y1};
            GRviewport(&lo, &hi);
            xy_symbol(r, 0, old, &back);
        }
    GRviewport(&saved[0], &saved[1]);
}

// ---- Methods ----

void xy_free(XyRecord *r)
{
    if (r->hist)
        VUfree(r->hist);
    if (r->heads)
        VUfree(r->heads);
    delete r->grids;
    if (r->timeLabel)
        VItldfree(r->timeLabel);
    for (auto &k : r->kept)
        if (k.tld)
            VItldfree(k.tld);
    for (VUax *&ax : r->axes) {
        VUaxDestroy(ax);
        ax = nullptr;
    }
    fmt_release(*r);
    VUfree(r);
}

// The length in bytes of the character that text starts with: a UTF-8
// lead byte and the continuation bytes that follow it (at most 4), else 1.
size_t xy_char_len(const char *text)
{
    const unsigned char c = (unsigned char)text[0];
    const size_t want = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF8 ? 4 : 1;
    size_t n = 1;
    while (n < want && ((unsigned char)text[n] & 0xC0) == 0x80)
        n++;
    return n;
}

size_t xy_char_count(const char *text)
{
    size_t k = 0;
    for (; *text; text += xy_char_len(text))
        k++;
    return k;
}

// The names of the Y variables (2, 4, ...) are written beside their axes
// when the legend is asked for, every one has a name and the variables
// come in whole pairs.
bool xy_names_wanted(QN_DATAGROUP *exp, int32_t nvars)
{
    if (!VGdgcontext(exp, V_CTX_LEGEND) || nvars % 2)
        return false;
    for (int32_t v = 2; v <= nvars; v += 2) {
        const char *name = VGvdvarname(VGdgvd(exp, v));
        if (!name || !*name)
            return false;
    }
    return true;
}

VItld *xy_tld(VDP *vd);

// An extra value axis over the data range of the Y variable vd, upwards
// with ticks and labels on its left. When variable 1 has a tick-label
// descriptor its label function and colour (and at setup its font) are
// taken; the Y variable's own label function comes last. Null when it
// cannot be made or laid out.
VUax *xy_extra_axis(XyRecord *r, VDP *vd, int32_t length, const double *origin, double labelGap, bool withFont)
{
    double low = 0, high = 1;
    VGvd_drange(vd, &low, &high);
    VUax *ax = VUaxCreate(low, high);
    if (!ax)
        return nullptr;
    VUaxSet(ax, V_AX_DIRECTION, 2, V_AX_LENGTH, length, V_AX_ORIGIN, origin, V_AX_GRID, 0, V_AX_TICLABELS,
            (r->vbits & V_CTX_VTICLABELS) ? 1 : 0, V_AX_TICS, r->vbits ? 1 : 0, V_AX_LABEL_SIDE, 3,
            V_AX_TIC_SIDE, 3, V_AX_MIN_TIC_GAP, 4.0, V_AX_MIN_LABEL_GAP, labelGap, 0);
    if (const VItld *first = xy_tld(VGdgvd(r->head.dg, 1))) {
        VUaxSet(ax, V_AX_LABEL_FCN, first->fn, first->args, 0);
        if (first->color)
            VUaxSet(ax, V_AX_LABEL_COLOR, first->color, 0);
        if (withFont && first->font)
            VUaxSet(ax, V_AX_LABEL_FONT, first->font, 0);
    }
    ticlabfcn fn = nullptr;
    void *args = nullptr;
    if (VGvdticlabfcn(vd, &fn, &args))
        VUaxSet(ax, V_AX_LABEL_FCN, fn, args, 0);
    if (VUaxSetupForDrawing(ax) != 1) {
        VUaxDestroy(ax);
        return nullptr;
    }
    return ax;
}

// The extra value axes of VDmultiyweb, one per pair after the first, over
// the Y variable's range; the box's left edge moves right past each. With
// the names shown the box's top first comes down so the longest name,
// written rising to the right, fits above the axes.
bool xy_extra_axes(XyRecord *r, double *box)
{
    QN_DATAGROUP *exp = r->head.dg;
    double cw = 0, ch = 0;
    GRch_size(1, 1);
    GRtextsize("M", &cw, &ch);
    r->charW = xy_px(cw);
    r->charH = ch;
    if (r->names) {
        double needed = 0;
        for (int32_t v = 2; v <= r->nvars; v += 2)
            needed = std::max(needed, xy_char_count(VGvdvarname(VGdgvd(exp, v))) * (double)r->charW / 2);
        needed += 1;
        double room = r->nvars * ch / 2 + 2 * ch + (r->nvars / 2 - 1) * ch / 2;
        if (const char *title = VGdgtitle(exp); title && *title)
            room += ch;
        if (needed > room)
            box[3] -= needed - room;
    }
    double origin[2] = {box[0], box[1]};
    r->extra = 0;
    for (int32_t i = 1; 2 * i < r->nvars && 2 * i != r->nvars - 1 && r->extra < kMaxExtra; i++) {
        VDP *vd = VGdgvd(exp, 2 * i + 2);
        if (!vd)
            break;
        VUax *ax = xy_extra_axis(r, vd, std::max<int>(xy_px(box[3] - box[1]), 1), origin, 2 * ch, true);
        if (!ax)
            return false;
        r->axes[r->extra++] = ax;
        double bounds[4] = {0, 0, 0, 0};
        VUaxGet(ax, V_AX_BOUNDS, bounds, 0);
        box[0] += std::fabs(bounds[2] - bounds[0]) + cw;
    }
    return true;
}

int32_t xy_setup(QN_DATAGROUP *dg)
{
    const XyType *type = fmt_type_of(dg, xy_types);
    if (!type)
        return 0;
    xy_limits.name = type->name;
    if (dg->varCount < 2) {
        VEerrsignal(VE_SEVERE, 6, "Must have at least two variables", type->name);
        return 0;
    }
    if (type->style == kWeb && VGdgslots(dg) < 2) {
        VEerrsignal(VE_WARNING, 6, "Must have number of data samples greater than one.", type->name);
        return 0;
    }
    if (dg->dfd && dg->dfd->data)
        VItempremove(dg->dfd);
    XyRecord *r = static_cast<XyRecord *>(VUmalloc(sizeof(XyRecord)));
    std::memset(r, 0, sizeof *r);
    r->type = type;
    r->style = type->style;
    r->head.devnum = -1;
    VPdgdfdata(dg, r);
    QN_DATAGROUP *exp = VIdgexpand(dg);
    r->head.dg = exp;
    if (!exp || !VXguard(exp, &xy_limits) || !exp->first)
        return fmt_remove(dg);
    VXssdextract(exp, &r->head);
    fmt_buffer(dg, exp);
    r->nvars = r->head.ddg ? r->head.ddg->nvars : exp->varCount;
    fmt_access_digests(r->head, r->nvars, std::max(r->nvars, 1), r->fns, r->args);
    r->pairs = r->nvars / 2;
    if (r->pairs < 1)
        return fmt_remove(dg);
    r->slots = std::max<int32_t>(VGdgslots(exp), 1);
    int32_t samples = 1, d2 = 1, d1 = 1;
    VGvddim(exp->first, &samples, &d2, &d1);
    r->histLen = r->slots * r->pairs;
    r->hist = static_cast<XyPoint *>(VUmalloc(sizeof(XyPoint) * (size_t)r->histLen));
    for (int32_t i = 0; i < r->histLen; i++)
        r->hist[i] = kEmpty;
    r->heads = static_cast<int32_t *>(VUmalloc(sizeof(int32_t) * (size_t)r->pairs));
    for (int32_t i = 0; i < r->pairs; i++)
        r->heads[i] = 0;
    VGdgscreenvp(exp, r->box);
    r->vbits = VGdgcontext(exp, V_CTX_CONTEXT) ? VGdgcontext(exp, V_CTX_VTICS | V_CTX_VTICLABELS) : 0;
    // One axis per further pair: the first pair's Y axis is the layout's,
    // and 4 variables draw as the plain web plot.
    if (type->multi && r->vbits && r->nvars > 4) {
        r->multi = 1;
        r->outline = VGdgcontext(exp, V_CTX_OUTLINE) ? 1 : 0;
        r->names = xy_names_wanted(exp, r->nvars) ? 1 : 0;
        // The name stands beside the axis, so the layout writes no value
        // label of its own for variable 2 (on the expanded copy only).
        if (r->names)
            VPvdvallabel(VGdgvd(exp, 2), nullptr);
        double box[4];
        std::memcpy(box, r->box, sizeof box);
        if (r->outline)
            VXvpshrink(box, 1);
        if (!xy_extra_axes(r, box))
            return fmt_remove(dg);
        VPdgcontext(exp, V_CTX_OUTLINE, 0);
        VPdgscreenvp(exp, box);
    }
    if (r->slots == 1 && r->pairs == 1)
        r->erase = 1;
    else
        r->erase = samples == r->slots ? 0 : 1;
    VXtldexpand(exp);
    r->frame = VXcttcolor(exp->frColor);
    r->layout = VXldcreate(type->layout);
    if (!r->layout || VXldsetup(exp, r->layout, type->name) != VX_LD_FITS)
        return fmt_remove(dg);
    VXldquery(r->layout, VX_LDQ_DATABOX, r->head.dataBox);
    VXldquery(r->layout, VX_LDQ_SLOTSIZE, r->head.slotSize);
    if (exp->effective & V_CTX_TTICLABELS) {
        VXldquery(r->layout, VX_LDQ_TIMEPOINT, r->labelArea);
        VItld *tld = exp->axes && exp->axes->time ? exp->axes->time->ticlabels : nullptr;
        if (tld)
            r->timeLabel = VItldclone(tld);
    }
    return 1;
}

// A pixel count as a tick descriptor's 16-bit gap or length.
int16_t xy_px16(double v) { return (int16_t)std::clamp<int32_t>(xy_px(v), -32767, 32767); }

VItld *xy_tld(VDP *vd) { return vd && vd->valLabel ? vd->valLabel->ticlabels : nullptr; }

// The X axis along the bottom of the data area from variable 1's value
// axis and the Y axis up its left from variable 2's, when the context and
// value tick marks or the value grid are shown. With the grid each axis is
// drawn with its grid lines and kept for redrawing them.
void xy_axes_cb(void *arg)
{
    XyRecord *r = static_cast<XyRecord *>(arg);
    QN_DATAGROUP *exp = r->head.dg;
    for (auto &k : r->kept)
        if (k.tld) {
            VItldfree(k.tld);
            k.tld = nullptr;
        }
    const uint32_t eff = exp->effective;
    if (!(eff & V_CTX_CONTEXT) || !(eff & (V_CTX_VTICS | V_CTX_VALUEGRID)))
        return;
    const double *b = r->head.dataBox;
    const int32_t ticks = (eff & V_CTX_VTICS) ? 1 : 0, labels = (eff & V_CTX_VTICLABELS) ? 1 : 0;
    const bool grid = (eff & V_CTX_VALUEGRID) != 0;
    const VIad *time = exp->axes ? exp->axes->time : nullptr;
    r->gridColor = time ? time->gridColor : (int32_t)VI_NO_GRID_COLOR;
    r->gridType = time ? time->gridType : 0;
    int32_t sw = 0, sh = 0;
    int32_t previous = VOgChSize(1);
    VOgTextsize(" ", 'h', &sw, &sh);
    VOgChSize(previous);
    VDP *vx = VGdgvd(exp, 1), *vy = VGdgvd(exp, 2);
    auto draw = [&](int a, VItld *tld, const double *origin, int32_t dir, int32_t side, double gridLength) {
        VXtdsetup(tld->td);
        if (grid) {
            const int32_t len = xy_px(gridLength);
            VXtlddraw(tld, origin, dir, ticks, side, labels, len, r->gridColor, r->gridType, r->frame, 1);
            r->kept[a].origin[0] = origin[0];
            r->kept[a].origin[1] = origin[1];
            r->kept[a].gridLength = len;
            r->kept[a].tld = VItldclone(tld);
        } else {
            VXtlddraw(tld, origin, dir, ticks, side, labels, 0, (int32_t)VI_NO_GRID_COLOR, 0, r->frame, 0);
        }
    };
    VItld *tx = xy_tld(vx);
    if (tx && tx->td) {
        double labelWidth = 2.0 * sw;
        if (labels) {
            double ext[2] = {0, 0};
            VXticlsize(tx, sw, sh, ext);
            labelWidth = ext[0];
        }
        VItd *td = tx->td;
        td->minLabelGap = xy_px16(2.0 * sw + labelWidth);
        td->minTickGap = 4;
        td->pixelLength = xy_px16(r->xext);
        td->labelInterval = 0;
        const double origin[2] = {b[0] + r->sym / 2, b[1] - 1};
        draw(0, tx, origin, 1, 1, r->head.slotSize[1] - 1);
    }
    VItld *ty = xy_tld(vy);
    if (ty && ty->td) {
        int32_t wh = sh;
        if (ty->font && ty->font->name) {
            int32_t ww = 0;
            previous = VOgChSize(1);
            VOgTextsize("W", 'h', &ww, &wh);
            VOgChSize(previous);
        }
        VItd *td = ty->td;
        td->minLabelGap = xy_px16(2.0 * wh);
        td->minTickGap = 4;
        td->pixelLength = xy_px16(r->yext);
        td->labelInterval = 0;
        const double origin[2] = {b[0] - 1, b[1] + r->sym / 2};
        draw(1, ty, origin, 2, 3, r->head.slotSize[0] - 1);
    }
}

// Draws the kept axes' grid lines again (no tick marks or labels).
void xy_regrid_cb(void *arg)
{
    XyRecord *r = static_cast<XyRecord *>(arg);
    for (int a = 0; a < 2; a++)
        if (r->kept[a].tld)
            VXtlddraw(r->kept[a].tld, r->kept[a].origin, a + 1, 0, a ? 3 : 1, 0, r->kept[a].gridLength, r->gridColor,
                      r->gridType, r->frame, 1);
}

void xy_regrid(XyRecord *r)
{
    if (r->kept[0].tld || r->kept[1].tld)
        VOgGenericDraw(xy_regrid_cb, r, r->box, r->clip, r->obscured);
}

void xy_label_cb(void *arg)
{
    XyRecord *r = static_cast<XyRecord *>(arg);
    GRcolor(r->frame);
    const VXddg *g = r->head.ddg;
    VXnewfmtlabel(r->labelArea, g->timeStart + (r->head.iterCount - 1) * (double)g->timeIncr, r->timeLabel, 10);
}

// A line of a pair's Y variable coloured along its length by the
// variable's colour thresholds, 0 at the bottom and 32767 at the top.
void xy_scale_line(XyRecord *r, int32_t pair, double x, double y0, double y1)
{
    const VXdvd &d = xy_yvar(r, pair);
    const double p0[2] = {x, y0}, p1[2] = {x, y1};
    VXcttline(p0, 0, p1, 32767, xy_table(d), d.nctt, nullptr, d.ltype, d.lwidth);
}

// The name of a pair's Y variable above the top (x, y) of its axis line:
// one character at a time in the frame colour, from half a character
// height above the top, each next one a character width to the right and
// half a character height up.
void xy_name(XyRecord *r, int32_t pair, double x, double y)
{
    const char *name = VGvdvarname(VGdgvd(r->head.dg, 2 * pair + 2));
    if (!r->names || !name)
        return;
    GRcolor(r->frame);
    GRch_size(1, 1);
    GRpoint at{x, y + r->charH / 2};
    for (const char *c = name; *c;) {
        char one[5] = {0, 0, 0, 0, 0};
        const size_t len = xy_char_len(c);
        std::memcpy(one, c, len);
        c += len;
        GRmove(&at);
        GRtext(one);
        at.x += r->charW;
        at.y += r->charH / 2;
    }
}

// An extra value axis of VDmultiyweb: its axis line in the frame colour,
// the axis, the colour-coded line of its variable along it and its name.
struct XyExtraAxis {
    XyRecord *r;
    int32_t i;
    double origin[2];
};
void xy_axis_cb(void *arg)
{
    const XyExtraAxis *a = static_cast<const XyExtraAxis *>(arg);
    XyRecord *r = a->r;
    const GRpoint p{a->origin[0], a->origin[1]}, q{a->origin[0], a->origin[1] + std::max(r->yext, 1)};
    GRcolor(r->frame);
    GRmove_and_vector(&p, &q);
    VUaxDraw(r->axes[a->i]);
    xy_scale_line(r, a->i + 1, p.x, p.y, q.y);
    xy_name(r, a->i + 1, p.x, q.y);
}

// The colour-coded line beside the first pair's value axis (drawn by the
// layout), and its name.
void xy_first_scale_cb(void *arg)
{
    XyRecord *r = static_cast<XyRecord *>(arg);
    const double *b = r->head.dataBox;
    xy_scale_line(r, 0, b[0] - 1, b[1] + 3, b[3] - 3);
    xy_name(r, 0, b[0] - 1, b[3] - 3);
}

int32_t xy_drcontext(QN_DATAGROUP *dg, double *clip, double **obscured)
{
    XyRecord *r = xy_record(dg);
    if (!r)
        return 0;
    fmt_select(r);
    r->clip = clip;
    r->obscured = obscured;
    VUbf *buffer = VGdgdfbuffer(dg);
    VXldSet(r->layout, 1, buffer ? VUbfGetFirstIterCount(buffer, VU_BF_SEL_NEW) : 0, 0);
    if (r->multi && VGdgcontext(dg, V_CTX_OPAQUE))
        fmt_fill_rect(r->box[0], r->box[1], r->box[2], r->box[3], VXcttcolor(r->head.ddg->bkColor));
    // The layout was made inside the frame, so the plot draws the frame.
    if (r->multi && r->outline) {
        fmt_outline(r->head.dg, r->box, VXcttcolor(r->head.ddg->bkColor), clip, obscured);
        GRcolor(r->frame);
    }
    VOgGenericDraw(fmt_layout_cb<XyRecord>, r, r->box, clip, obscured);
    const double q = r->head.slotSize[0] / 80;
    r->sym = q <= 6 ? 6 : xy_px(q);
    r->xext = xy_px(r->head.slotSize[0] - 2 - r->sym);
    r->yext = xy_px(r->head.slotSize[1] - 2 - r->sym);
    xy_grid_build(r);
    VOgGenericDraw(xy_axes_cb, r, r->box, clip, obscured);
    xy_layer_build(r);
    if (r->multi && (r->head.dg->effective & V_CTX_VTICS)) {
        const double *b = r->head.dataBox;
        VOgGenericDraw(xy_first_scale_cb, r, r->box, clip, obscured);
        double x = b[0] - 1;
        // The extra axes are made again for the new geometry and ranges,
        // with variable 1's label gap when larger and without its font; an
        // axis that cannot be made again is kept as it was.
        const VItld *first = xy_tld(VGdgvd(r->head.dg, 1));
        const double gap = std::max<double>(first && first->td ? first->td->minLabelGap : 0, 2 * r->charH);
        for (int32_t i = 0; i < r->extra; i++) {
            x -= r->charW;
            XyExtraAxis a{r, i, {x, b[1] + r->sym / 2}};
            if (VDP *vd = VGdgvd(r->head.dg, 2 * i + 4)) {
                if (VUax *ax = xy_extra_axis(r, vd, std::max(r->yext, 1), a.origin, gap, false)) {
                    VUaxDestroy(r->axes[i]);
                    r->axes[i] = ax;
                }
            }
            VUaxSet(r->axes[i], V_AX_LENGTH, std::max(r->yext, 1), V_AX_ORIGIN, a.origin, 0);
            VOgGenericDraw(xy_axis_cb, &a, r->box, clip, obscured);
            double bounds[4] = {0, 0, 0, 0};
            VUaxGet(r->axes[i], V_AX_BOUNDS, bounds, 0);
            x -= std::fabs(bounds[2] - bounds[0]);
        }
    }
    r->head.firstPass = 1;
    r->clip = nullptr;
    r->obscured = nullptr;
    return 1;
}

// The data area afresh: its background, the kept grid lines and every
// stored point oldest first, each web line over the symbol it starts from
// and under the one it ends at, as drawing them one by one leaves them.
void xy_redraw_all(XyRecord *r, int32_t back)
{
    const double *b = r->head.dataBox;
    fmt_fill_rect(b[0], b[1], b[2], b[3], back);
    xy_regrid(r);
    const int32_t n = r->slots;
    for (int32_t p = 0; p < r->pairs; p++) {
        const XyPoint *h = r->hist + (size_t)p * n;
        const int32_t head = r->heads[p];
        xy_draw(r, [&] {
            for (int32_t i = 0; i < n; i++) {
                const XyPoint &q = h[(head + i) % n];
                if (!q.exists())
                    continue;
                const XyPoint &prev = h[(head + i + n - 1) % n];
                if (r->style == kWeb && i > 0 && prev.exists())
                    xy_line(r, p, prev, q, nullptr);
                xy_symbol(r, p, q, nullptr);
                if (r->style == kImpulse || r->style == kImpulse0)
                    xy_impulse(r, p, q, nullptr);
            }
        });
    }
}

int32_t xy_drdata(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel)
{
    XyRecord *r = xy_record(dg);
    if (!r)
        return 0;
    fmt_select(r);
    r->clip = clip;
    r->obscured = obscured;
    VUbf *buffer = VGdgdfbuffer(dg);
    GRbackcolor(VXcttcolor(r->head.ddg->bkColor));
    GRch_size(1, 1);
    const int32_t back = VXcttcolor(r->head.ddg->dataBkColor);
    const double *b = r->head.dataBox;
    if (!r->head.firstPass && !r->erase && VGdgcontext(dg, V_CTX_OPAQUE)) {
        fmt_fill_rect(b[0], b[1], b[2], b[3], back);
        xy_regrid(r);
    }
    // Erasing walks the stored points once per new point and pair (a web
    // line or an impulse may cross any of them; a scatter plot walks those
    // near the erased one, which may be all when they share a place). A
    // call that would walk, or has walked, more than kWalkBudget points (a
    // burst of many iterations over many slots, as a damaged file may ask
    // for) brings the stored points up to date without drawing and draws
    // the data area afresh once at the end.
    const bool walks = r->erase && r->head.opaque && sel == VU_BF_SEL_NEW;
    // With cover counts: the call's points are drawn as they stand (sure)
    // when it copies and reaches the whole data area; any other call
    // leaves the screen unknown, a new epoch.
    XyLayer *layer = xy_layer(r);
    bool whole = false;
    if (layer) {
        int32_t mode = 0;
        GRget(V_DRAW_MODE, (intptr_t)&mode, (intptr_t)0);
        whole = mode == 2 && xy_unobstructed(r);
        if (!whole)
            xy_layer_forget(*layer);
    }
    bool bulk = walks && !r->grids && (int64_t)VUbfGetNumIters(buffer, sel) * r->slots * r->pairs > kWalkBudget;
    int64_t walked = 0;
    VUbfIteration *it = VUbfGetFirstIterData(buffer, sel);
    if (it)
        r->head.iterCount = it->count;
    bool first = true;
    for (; it; it = VUbfGetNextIterData(buffer, sel, it), first = false) {
        for (int32_t p = 0; p < r->pairs; p++) {
            XyPoint np = kEmpty;
            double vx = 0, vy = 0, lo = 0, hi = 1;
            VUbfGetDoubleValue(it, 2 * p, 0, 0, &vx);
            VUbfGetDoubleValue(it, 2 * p + 1, 0, 0, &vy);
            VDP *dx = VGdgvd(r->head.dg, 2 * p + 1), *dy = VGdgvd(r->head.dg, 2 * p + 2);
            bool ok = dx && dy;
            if (ok) {
                VGvd_drange(dx, &lo, &hi);
                ok = xy_place(vx, lo, hi, VGvdlog(dx) != 0, &np.x, &np.xl, &np.xu);
            }
            if (ok) {
                VGvd_drange(dy, &lo, &hi);
                ok = xy_place(vy, lo, hi, VGvdlog(dy) != 0, &np.y, &np.yl, &np.yu);
            }
            if (!ok)
                np = kEmpty;
            // The pair's stored points are a ring from its oldest (at the
            // head); age i is ring position (head + i) mod slots.
            XyPoint *h = r->hist + (size_t)p * r->slots;
            int32_t &head = r->heads[p];
            const int32_t n = r->slots;
            auto aged = [&](int32_t i) -> XyPoint & { return h[(head + i) % n]; };
            const bool repair = r->erase && r->head.opaque && !r->head.firstPass && sel == VU_BF_SEL_NEW;
            double rbox[4] = {16383, 16383, -16384, -16384};
            bool painted = false;
            XyPoint counted = kEmpty;   // the oldest point, repaired from the cover counts
            XyBare bare = XyBare::None;
            if (repair && !bulk && aged(0).exists() && whole && xy_use_counts && layer->sure == layer->stored &&
                xy_layer_inside(r, aged(0))) {
                counted = aged(0);
            } else if (repair && !bulk && aged(0).exists()) {
                XyPoint &old = aged(0);
                const bool line = r->style == kWeb && n > 1 && aged(1).exists();
                xy_draw(r, [&] {
                    xy_paint(r, p, nullptr, old, &back);
                    if (line)
                        xy_line(r, p, old, aged(1), &back);
                });
                xy_extent(r, nullptr, old, rbox);
                if (line) {
                    double e[4];
                    xy_extent(r, &old, aged(1), e);
                    rbox[0] = std::min(rbox[0], e[0]);
                    rbox[1] = std::min(rbox[1], e[1]);
                    rbox[2] = std::max(rbox[2], e[2]);
                    rbox[3] = std::max(rbox[3], e[3]);
                }
                painted = true;
                if (VGdgcontext(dg, V_CTX_VALUEGRID | V_CTX_TIMEGRID))
                    xy_regrid(r);
            }
            // In erase mode the history moves one slot towards the oldest:
            // the head steps on and the freed place becomes the newest.
            if (r->erase) {
                xy_grid_drop(r, p, head);
                if (counted.exists())
                    bare = xy_layer_take(r, head);
                else
                    xy_layer_drop(r, head);
                h[head] = kEmpty;
                head = (head + 1) % n;
            }
            if (counted.exists()) {
                // The walk that drawing the neighbours again would have made
                // still counts towards drawing the area afresh, so that a
                // call ends the same either way.
                xy_extent(r, nullptr, counted, rbox);
                walked += xy_grid_seen(r, p, rbox);
                if (walks && walked > kWalkBudget)
                    bulk = true;
                // The bare pixels are painted over in the new point's drawing
                // call, before it, or alone (nothing when the area is drawn
                // afresh).
                if (bulk)
                    bare = XyBare::None;
                else if (bare != XyBare::None && !np.exists())
                    xy_draw(r, [&] { xy_layer_paint(r, counted, bare, back); });
            }
            if (painted) {
                // The points the erased one overlapped are drawn whole again,
                // oldest first: from the cell index for a scatter plot, else
                // by a walk over the stored points.
                auto redraw = [&](int32_t i) {
                    XyPoint &q = aged(i);
                    if (!q.exists())
                        return;
                    const XyPoint *prev = i > 0 ? &aged(i - 1) : nullptr;
                    double e[4];
                    xy_extent(r, prev, q, e);
                    if (xy_overlap(e, rbox))
                        xy_draw(r, [&] { xy_paint(r, p, prev, q, nullptr); });
                };
                if (r->grids) {
                    // Only the painted-over box changed: the symbols that
                    // meet it are drawn again inside it, oldest first, in one
                    // pass (a symbol's pixels outside it are as they were,
                    // under any newer point drawn over them).
                    static thread_local std::vector<int32_t> near;
                    walked += xy_grid_near(r, p, rbox, near);
                    if (!near.empty())
                        xy_draw(
                            r,
                            [&] {
                                for (int32_t i : near)
                                    xy_symbol(r, p, aged(i), nullptr);
                            },
                            rbox);
                } else {
                    for (int32_t i = 0; i + 1 < n; i++)
                        redraw(i);
                    walked += n;
                }
                if (walks && walked > kWalkBudget)
                    bulk = true;
            }
            XyPoint &newest = aged(n - 1);
            const XyPoint *prev = r->erase ? (n >= 2 ? &aged(n - 2) : nullptr) : &newest;
            if (!newest.exists() && !r->erase)
                newest = np;
            if (np.exists() && !bulk) {
                const bool join = !(first && (!r->erase || (sel != VU_BF_SEL_NEW && r->head.firstPass)));
                xy_draw(r, [&] {
                    xy_layer_paint(r, counted, bare, back);
                    xy_symbol(r, p, np, nullptr);
                    if (r->style == kWeb && prev && prev->exists()) {
                        xy_symbol(r, p, *prev, nullptr);
                        if (join)
                            xy_line(r, p, *prev, np, nullptr);
                    }
                    if (r->style == kImpulse || r->style == kImpulse0)
                        xy_impulse(r, p, np, nullptr);
                });
            }
            xy_grid_drop(r, p, (head + n - 1) % n);
            xy_layer_drop(r, (head + n - 1) % n);
            newest = np;
            xy_grid_add(r, p, (head + n - 1) % n);
            xy_layer_add(r, (head + n - 1) % n, whole && !bulk);
        }
        if (r->timeLabel)
            VOgGenericDraw(xy_label_cb, r, r->box, clip, obscured);
        r->head.iterCount++;
        if (r->head.iterCount > r->slots)
            r->head.firstPass = 0;
    }
    if (bulk) {
        xy_redraw_all(r, back);
        if (layer && whole)
            xy_layer_all_drawn(r);
    }
    VUbfShift(buffer, sel, VGdgscroll_amount(dg), 1);
    r->clip = nullptr;
    r->obscured = nullptr;
    return 1;
}

int32_t xy_query(QN_DATAGROUP *dg, int32_t flag, void *out)
{
    XyRecord *r = xy_record(dg);
    if (!r)
        return 0;
    const int32_t common = fmt_common_query(dg, r->head, flag, out);
    if (common >= 0)
        return common;
    VEerrsignal(VE_WARNING, 4, "Unknown query flag.", nullptr);
    return 0;
}

VDformatter xy_methods()
{
    return VDformatter{nullptr,        VDscatterCleanup,   nullptr,         nullptr,           VDscatterQuery,
                       VDscatterSetup, VDscatterDrContext, VDscatterDrData, VDscatterTakeData, VDscatterMessage};
}

[[maybe_unused]] const bool xy_registered = fmt_register(xy_types);

}  // namespace

bool xy_place(double v, double low, double high, bool log, uint16_t *n, uint16_t *lo, uint16_t *hi)
{
    if (!std::isfinite(v) || (log && !(v > 0)) || !(high > low))
        return false;
    if (v >= low && v <= high) {
        double s = (xy_scale(v, log) - xy_scale(log && low <= 0 ? 1e-40 : low, log)) /
                   (xy_scale(high, log) - xy_scale(log && low <= 0 ? 1e-40 : low, log));
        if (!std::isfinite(s))
            s = 0;
        *n = (uint16_t)std::clamp(std::trunc(s * 32767), 0.0, 32767.0);
        *lo = 0;
        *hi = 32767;
        return true;
    }
    double L = std::min(low, v), H = std::max(high, v);
    if (log && L <= 0)
        L = 1e-40;
    if (log && low <= 0)
        low = 1e-40;
    const double sl = xy_scale(L, log), sh = xy_scale(H, log);
    if (!(sh > sl))
        return false;
    auto norm = [&](double x) {
        const double s = (xy_scale(x, log) - sl) / (sh - sl) * 32767;
        return (uint16_t)std::clamp(std::round(std::isfinite(s) ? s : 0), 0.0, 32767.0);
    };
    *n = norm(v);
    *lo = norm(low);
    *hi = norm(high);
    if (*hi == 0)
        *hi = 1;
    return true;
}

void xy_cover_counts(bool on) { xy_use_counts = on; }

bool xy_state(QN_DATAGROUP *dg, XyState *st)
{
    const XyRecord *r = xy_record(dg);
    if (!r || !st || !fmt_type_of(dg, xy_types))
        return false;
    std::memset(st, 0, sizeof *st);
    st->pairs = r->pairs;
    st->style = r->style;
    st->erase = r->erase;
    st->multi = r->multi;
    st->extraAxes = r->extra;
    st->xext = r->xext;
    st->yext = r->yext;
    st->sym = r->sym;
    st->names = r->names;
    st->outline = r->outline;
    if (const XyLayer *L = xy_layer(r)) {
        st->counts = 1;
        st->countRepairs = L->repairs;
    }
    if (r->head.dg)
        VGdgscreenvp(r->head.dg, st->layoutBox);
    return true;
}

QN_BEGIN_DECLS

VDbuilder VDscatter = VDscatterFormatter;
VDbuilder VDweb = VDwebFormatter;
VDbuilder VDimpulse = VDimpulseFormatter;
VDbuilder VDimpulseto0 = VDimpulseto0Formatter;
VDbuilder VDmultiyweb = VDmultiywebFormatter;

VDformatter *VDscatterFormatter(VDformatter *table)
{
    static VDformatter own;
    return fmt_methods(table, &own, xy_methods());
}

VDformatter *VDwebFormatter(VDformatter *table)
{
    static VDformatter own;
    return fmt_methods(table, &own, xy_methods());
}

VDformatter *VDimpulseFormatter(VDformatter *table)
{
    static VDformatter own;
    return fmt_methods(table, &own, xy_methods());
}

VDformatter *VDimpulseto0Formatter(VDformatter *table)
{
    static VDformatter own;
    return fmt_methods(table, &own, xy_methods());
}

VDformatter *VDmultiywebFormatter(VDformatter *table)
{
    static VDformatter own;
    return fmt_methods(table, &own, xy_methods());
}

int32_t VDscatterSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(xy_setup, dg) : 0; }

int32_t VDscatterDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t)
{
    return fmt_guard(xy_drcontext, dg, clip, obscured);
}

int32_t VDscatterDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list)
{
    return fmt_guard(xy_drdata, dg, clip, obscured, list);
}

int32_t VDscatterTakeData(QN_DATAGROUP *dg) { return dg ? fmt_takedata(dg, xy_record(dg)) : 0; }

int32_t VDscatterCleanup(void *record) { return fmt_cleanup(xy_free, record); }

int32_t VDscatterQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out) { return fmt_guard(xy_query, dg, flag, out); }

int32_t VDscatterMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

QN_END_DECLS
