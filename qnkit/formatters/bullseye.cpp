/* The bullseye display formatter (VDbullseye): target rings or squares fed
 * by the first variables, data points drawn from the centre as lines or
 * wedges, a cross-hair and marker trails. The data group's dispatch calls
 * the methods; drawing goes through VOgGenericDraw and the VOg primitives,
 * and only the newest iteration is shown. */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "formatter_common.h"
#include "qn_bullseye.h"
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
#include "qn_prim.h"
#include "qn_symbols.h"
#include "qn_ticks.h"
#include "qn_vardesc.h"
#include "qnkit/core/core_internal.h"

namespace {

constexpr uint8_t BE_CODE = 48;
constexpr const char *BE_NAME = "VDbullseye";
constexpr uint32_t BE_CLEARED = 0x4A050u;  // time ticks and labels, value ticks and labels, time grid
// Bits of BeRecord::flags. be_setup sets them for data points alone, so a target's flag byte stays
// 0.
constexpr uint8_t BE_RING = 1, BE_TRAIL = 2, BE_WEDGE = 4;

VDlimits be_limits = {BE_NAME, 2, 1, 25, VD_LIM_SAMEDIMS};

// The record starts zero-filled by be_alloc. be_cleanup relies on that: an array that setup did
// not reach is still a null pointer and is skipped.
struct BeRecord {
    SAVED_DATA head;
    VXld *layout;
    double screen[4];
    VIaccessFunction *fns;
    void **args;
    uint8_t *flags;            // one per point: ring colour, trail, wedge
    uint16_t margin;
    int16_t *radii;            // target mode 1: one per target, sorted after each drawing
    int16_t dataVars;
    int16_t *last;             // 2 per point, -1 at setup
    int16_t *trails;           // slots positions (2 each) per point, or none
    // Width and height that be_screen spreads the normalised range 0 to 32767 over: the slot size
    // less 10.
    double inner[2];
    // Distance of the zero point from the data box's first corner, margin included; centre is the
    // same point in screen coordinates.
    double offset[2];
    double centre[2];
    uint8_t code;
    uint8_t mode;              // 0 none, 1 circles, 2 squares
    uint8_t kind;              // 1 scalar, 2 vector
    // Number of positions held per trail, one count shared by the trails of all points.
    int32_t trailCount;
    int32_t points;
    int32_t targets;
    // Number of leading variables used up by the targets: two per target for scalar squares,
    // otherwise one.
    int32_t targetVars;
    uint8_t solid;
    uint8_t gridType, gridWidth;
    uint32_t gridColor;
    // Working state of one drawing.
    int16_t *pos;              // 2 per point: the newest positions
    int32_t slots;
    // The data box cut down to the caller's clip. be_drdata sets it, and obscured below, anew
    // before drawing; obscured is borrowed from the caller and not freed here.
    double box[4];
    double **obscured;
};

BeRecord *be_record(QN_DATAGROUP *dg) { return static_cast<BeRecord *>(VGdgdfdata(dg)); }

// A count of 0 still requests one element, so a record without targets or points gets a real
// block. T has to be a type for which all-zero bytes are a valid start.
template <typename T> T *be_alloc(size_t n)
{
    T *p = static_cast<T *>(VUmalloc(sizeof(T) * std::max<size_t>(n, 1)));
    std::memset(p, 0, sizeof(T) * std::max<size_t>(n, 1));
    return p;
}

void be_free(void *p)
{
    if (p)
        VUfree(p);
}

// Also has to cope with a record whose setup stopped halfway. The shared parts are released first
// and the record itself last, since the pointers are read from it.
void be_cleanup(BeRecord *r)
{
    fmt_release(*r);
    be_free(r->flags);
    be_free(r->last);
    be_free(r->radii);
    be_free(r->trails);
    be_free(r->pos);
    VUfree(r);
}

// A setup refusal after the record is attached: reported, and the record
// goes through the cleanup.
int32_t be_refuse(QN_DATAGROUP *dg, int severity, int code, const char *message)
{
    if (message)
        VEerrsignal(severity, code, message, BE_NAME);
    // The record is gone after this call, so callers return at once and must not touch r again.
    VItempremove(dg->dfd);
    return 0;
}

// The variable whose attributes a point takes: a target's own (for scalar
// squares the pair's second), a vector point's own, a scalar pair's second.
int32_t be_var_of(const BeRecord *r, int32_t p)
{
    if (r->kind == 2)
        return p;
    // Scalar squares take two variables per target, x then y: target 1 owns variables 2 and 3, and
    // 2 * 1 + 1 picks 3.
    if (p < r->targets)
        return r->mode == 2 ? 2 * p + 1 : p;
    // Data pairs follow the target variables. With 2 targets using 4 variables, point 3 is the
    // second pair, variables 6 and 7, and the result is 4 + 2 * 1 + 1 = 7.
    return r->targetVars + 2 * (p - r->targets) + 1;
}

// A threshold colour word or a variable's colour as an index.
int32_t be_colour(const VXdvd &d, int32_t entry)
{
    // The clamp keeps an entry past the end of the threshold table on its last row; without a
    // table the variable's plain colour serves.
    if (d.nctt >= 1 && d.ctt)
        return VXcttcolor(d.ctt[std::clamp<int32_t>(entry, 0, d.nctt - 1)].color);
    return VXcttcolor(d.color);
}

// Scales a normalised position to whole pixels inside the margin. With an inner width of 200, x =
// 16383 gives 99.997, rounded to 100, and 32767 gives 200; the data box corner and the margin of 4
// are then added.
void be_screen(const BeRecord *r, int32_t x, int32_t y, GRpoint *out)
{
    out->x = std::trunc(x / 32767.0 * r->inner[0] + 0.5) + r->head.dataBox[0] + r->margin;
    out->y = std::trunc(y / 32767.0 * r->inner[1] + 0.5) + r->head.dataBox[1] + r->margin;
}

// The colour of a data point shown at screen position q.
int32_t be_point_colour(const BeRecord *r, int32_t p, const GRpoint &q)
{
    const VXdvd &d = r->head.dvd[be_var_of(r, p)];
    // Needs radii in ascending order, as be_targets leaves them: the first radius not below the
    // distance is the innermost ring holding the point. With radii 20 and 50, a distance of 35
    // picks entry 1, and 60 lies outside both and picks entry 2. That is why the flag requires one
    // more threshold than there are targets.
    if (r->flags[p] & BE_RING) {
        const double dist = std::trunc(std::hypot(q.x - r->centre[0], q.y - r->centre[1]));
        int32_t k = r->targets;
        for (int32_t i = 0; i < r->targets; i++)
            if (r->radii[i] >= dist) {
                k = i;
                break;
            }
        return be_colour(d, k);
    }
    return be_colour(d, 0);
}

// Carries the arguments through the single pointer that VOgGenericDraw hands to its callback. The
// block lives on be_line's stack, so it is valid only during that call.
struct LineBlock {
    GRpoint a, b;
    int32_t type, width;
};
void be_line_cb(void *arg)
{
    LineBlock *l = static_cast<LineBlock *>(arg);
    GRmv_and_line(&l->a, &l->b, l->type, l->width);
}

struct SymbolBlock {
    int32_t code;
    double point[2];
};
void be_symbol_cb(void *arg)
{
    SymbolBlock *s = static_cast<SymbolBlock *>(arg);
    // This size goes with the area be_display passes, 8 to either side of the point; change both
    // together.
    const double size[2] = {8, 8};
    VXsymbol(s->code, s->point, size);
}

void be_line(BeRecord *r, const GRpoint &a, const GRpoint &b, int32_t type, int32_t width)
{
    LineBlock l{a, b, type, width};
    // The area is widened by the line width on each side, so a level or upright line does not get
    // an area of no height or width. A level line at y = 100 with width 3 covers 97 to 103.
    const double area[4] = {std::min(a.x, b.x) - width, std::min(a.y, b.y) - width, std::max(a.x, b.x) + width,
                            std::max(a.y, b.y) + width};
    VOgGenericDraw(be_line_cb, &l, area, r->box, r->obscured);
}

// Draws the cross-hair and the targets, and in circle mode refreshes the radii that
// be_point_colour reads. It therefore has to run before any data point is coloured.
void be_targets(BeRecord *r, QN_DATAGROUP *dg)
{
    if (dg->context & V_CTX_VALUEGRID) {
        GRcolor((int)r->gridColor);
        const double *b = r->head.dataBox;
        be_line(r, GRpoint{b[0], r->centre[1]}, GRpoint{b[2], r->centre[1]}, r->gridType, r->gridWidth);
        be_line(r, GRpoint{r->centre[0], b[1]}, GRpoint{r->centre[0], b[3]}, r->gridType, r->gridWidth);
    }
    for (int32_t t = 0; t < r->targets; t++) {
        const int32_t x = r->pos[2 * t], y = r->pos[2 * t + 1];
        GRcolor(be_colour(r->head.dvd[be_var_of(r, t)], 0));
        if (r->mode == 2) {
            GRpoint p, q;
            be_screen(r, x, y, &p);
            // The opposite corner is the first one mirrored through the middle value 16383: x =
            // 20000 gives 20000 - 7234 = 12766, so both lie 3617 from the middle and the square is
            // centred.
            be_screen(r, x + 2 * (16383 - x), y + 2 * (16383 - y), &q);
            VOgFrame(&p, &q, 0, 1, r->box, r->obscured);
        } else if (r->mode == 1) {
            // The square root truncates to 5 and halves to 2, so the ring lies 2 pixels outside
            // the target value. With an inner width of 200 and x = 24575, the distance is 50
            // pixels and the radius 52. The width alone sets the scale, so rings stay round in an
            // oblong box.
            const int32_t radius =
                (int32_t)std::trunc(std::sqrt(2.0 * 4 * 4)) / 2 + (int32_t)std::trunc(std::abs(16383 - x) / 32767.0 * r->inner[0]);
            r->radii[t] = (int16_t)std::clamp(radius, -32768, 32767);
            // A ring that would not fit the shorter side is left undrawn, but its radius has
            // already been stored and still counts for ring colours.
            if (radius - 2 <= std::min(r->inner[0], r->inner[1]) / 2) {
                GRpoint c{r->centre[0], r->centre[1]};
                VOgCircle(&c, radius, 0, r->box, r->obscured);
            }
        }
    }
    // Sorting breaks the link between a radius and its target number. That does no harm, because
    // the loop above rewrites every entry on the next drawing before they are sorted again.
    if (r->mode == 1)
        std::sort(r->radii, r->radii + r->targets);
}

// Builds a closed outline from the centre to a side point, the tip P, the other side point and
// back. A point exactly on the centre leaves the five corners without a direction, so the side
// points stay on the centre.
void be_wedge(BeRecord *r, int32_t p, const GRpoint &P)
{
    const double pi = 3.14159265359;
    const double cx = r->centre[0], cy = r->centre[1];
    const double rho = std::hypot(P.x - cx, P.y - cy);
    // Distance from the centre to a corner of the data box, the yardstick for the wedge's
    // thickness.
    const double R = std::hypot(r->head.dataBox[2] - cx, r->head.dataBox[3] - cy);
    GRpoint pts[5] = {{cx, cy}, {cx, cy}, P, {cx, cy}, {cx, cy}};
    if (rho > 0) {
        double dx = P.x - cx, dy = P.y - cy;
        // Avoids a division by zero for a point straight above or below the centre; the arctangent
        // then comes out almost at a quarter turn, with the sign of dy.
        if (dx == 0)
            dx = 1e-5;
        double theta = std::atan(dy / dx);
        // The arctangent covers just the half plane with positive dx, so half a turn is added or
        // taken off for points on the other side. Either sign gives the same direction, since the
        // angle goes only into sine and cosine.
        if (dx < 0 && dy > 0)
            theta -= pi;
        else if (dx < 0 && dy <= 0)
            theta += pi;
        // The side points sit a quarter of the way out, which makes the wedge widest near the
        // centre.
        const double rr = rho / 4;
        // The half angle keeps the side points R / 17.5 off the axis. With R = 175 that is 10
        // pixels: rho = 80 gives rr = 20 and asin(0.5), 30 degrees. With rho = 36, rr is 9, the
        // arcsine would have no value, and a fixed angle of about 42 degrees is used.
        const double w = R / 17.5 <= rr ? std::asin((R / 17.5) / rr) : pi / 4.25;
        pts[1] = GRpoint{std::trunc(cx + rr * std::cos(theta - w) + 0.5), std::trunc(cy + rr * std::sin(theta - w) + 0.5)};
        pts[3] = GRpoint{std::trunc(cx + rr * std::cos(theta + w) + 0.5), std::trunc(cy + rr * std::sin(theta + w) + 0.5)};
    }
    GRcolor(be_point_colour(r, p, P));
    // A solid display fills the wedge. Otherwise its outline is drawn, with width 2 once the point
    // is at least a tenth of R from the centre and width 1 nearer in.
    if (r->solid)
        VOgPolygon(pts, 5, r->box, r->obscured);
    else
        VOgMultiline(pts, 5, r->head.dvd[be_var_of(r, p)].ltype, R / 10 <= rho ? 2 : 1, r->box, r->obscured);
}

// Targets come first, because they lie underneath and because ring colours need their radii. Data
// points follow, and trail markers go on top.
void be_display(BeRecord *r, QN_DATAGROUP *dg)
{
    if (r->mode != 0 || (dg->context & V_CTX_VALUEGRID))
        be_targets(r, dg);
    const GRpoint c{r->centre[0], r->centre[1]};
    for (int pass = 0; pass < 2; pass++)
        for (int32_t p = r->targets; p < r->points; p++) {
            const bool wedge = (r->flags[p] & BE_WEDGE) != 0;
            // Pass 0 lets the wedges through and pass 1 the lines, so the thin lines are not
            // covered by the broader wedges.
            if (wedge != (pass == 0))
                continue;
            GRpoint P;
            be_screen(r, r->pos[2 * p], r->pos[2 * p + 1], &P);
            if (wedge) {
                be_wedge(r, p, P);
            } else {
                GRcolor(be_point_colour(r, p, P));
                be_line(r, c, P, r->head.dvd[be_var_of(r, p)].ltype, r->solid ? 4 : 3);
            }
        }
    if (r->trails) {
        const int32_t slots = r->slots;
        // Advances once per drawing, not once per point, and stops at the capacity of a trail.
        if (r->trailCount < slots)
            r->trailCount++;
        for (int32_t p = 0; p < r->points; p++) {
            if (!(r->flags[p] & BE_TRAIL))
                continue;
            int16_t *h = r->trails + (size_t)p * slots * 2;
            if (r->trailCount == slots && slots > 1)
                std::memmove(h, h + 2, sizeof(int16_t) * 2 * (slots - 1));
            h[2 * (r->trailCount - 1)] = r->pos[2 * p];
            h[2 * (r->trailCount - 1) + 1] = r->pos[2 * p + 1];
            const VXdvd &d = r->head.dvd[be_var_of(r, p)];
            for (int32_t i = 0; i < r->trailCount; i++) {
                GRpoint q;
                be_screen(r, h[2 * i], h[2 * i + 1], &q);
                // The marker is coloured by its own position, not the newest one, so with ring
                // colours a trail can change colour as it crosses a ring.
                GRcolor(be_point_colour(r, p, q));
                SymbolBlock s{d.symbol, {q.x, q.y}};
                const double area[4] = {q.x - 8, q.y - 8, q.x + 8, q.y + 8};
                VOgGenericDraw(be_symbol_cb, &s, area, r->box, r->obscured);
            }
        }
    }
    // Saved after drawing, so be_changed compares against what is really on the screen and not
    // against the last data read.
    std::memcpy(r->last, r->pos, sizeof(int16_t) * 2 * r->points);
}

// Whether the display changed since the last drawing: a point moved on the
// screen, or a trail has not yet caught up with its point.
bool be_changed(const BeRecord *r)
{
    // The comparison is made in pixels after rounding. With an inner width of 200 a pixel spans
    // about 164 normalised steps, so smaller moves usually cause no redraw.
    for (int32_t p = 0; p < r->points; p++) {
        GRpoint a, b;
        be_screen(r, r->pos[2 * p], r->pos[2 * p + 1], &a);
        be_screen(r, r->last[2 * p], r->last[2 * p + 1], &b);
        if (a.x != b.x || a.y != b.y)
            return true;
    }
    if (r->trails && r->trailCount != 0 && r->slots > 1)
        for (int32_t p = 0; p < r->points; p++) {
            if (!(r->flags[p] & BE_TRAIL))
                continue;
            const int16_t *h = r->trails + (size_t)p * r->slots * 2;
            // A point that has stopped still counts as changed while one of its stored positions
            // differs from the present one, so drawing goes on until the trail has closed up.
            for (int32_t i = 0; i < r->trailCount; i++)
                if (h[2 * i] != r->pos[2 * p] || h[2 * i + 1] != r->pos[2 * p + 1])
                    return true;
        }
    return false;
}

// Normalised element (i, j) of variable v (from 0) of the iteration, 0 when absent.
int16_t be_norm(VUbfIteration *it, int32_t v, int32_t j)
{
    int16_t out = 0;
    // The substitute 0 is the low end of the normalised range, not its centre, which is near
    // 16383.
    if (VUbfGetNormValue(it, v, 0, j, &out) != 1)
        out = 0;
    return out;
}

// Overwrites pos completely, targets first and data points after them, so calling it per iteration
// leaves the newest values. Targets drawn as circles use x alone and keep y at 0.
void be_read(BeRecord *r, VUbfIteration *it)
{
    const int32_t T = r->targets;
    for (int32_t t = 0; t < T; t++) {
        int16_t x, y = 0;
        if (r->kind == 2) {
            x = be_norm(it, t, 0);
            if (r->mode == 2)
                y = be_norm(it, t, 1);
        } else if (r->mode == 2) {
            x = be_norm(it, 2 * t, 0);
            y = be_norm(it, 2 * t + 1, 0);
        } else {
            x = be_norm(it, t, 0);
        }
        r->pos[2 * t] = x, r->pos[2 * t + 1] = y;
    }
    for (int32_t p = T; p < r->points; p++) {
        if (r->kind == 2) {
            r->pos[2 * p] = be_norm(it, p, 0);
            r->pos[2 * p + 1] = be_norm(it, p, 1);
        } else {
            // Each scalar point takes two neighbouring variables, x then y. With 2 target
            // variables and T = 2, point 3 reads variables 4 and 5.
            const int32_t v = r->targetVars + 2 * (p - T);
            r->pos[2 * p] = be_norm(it, v, 0);
            r->pos[2 * p + 1] = be_norm(it, v + 1, 0);
        }
    }
}

// Sets up in a fixed order: attach the record, check the variables, derive the counts, allocate by
// those counts, then lay out. Until the record is attached a failure frees things by hand; after
// that it goes through be_refuse.
int32_t be_setup(QN_DATAGROUP *dg)
{
    if (VGdgdf(dg) != reinterpret_cast<intptr_t>(VDbullseye))
        return 0;
    // Drops the record of an earlier setup first, so that setting up the same group again does not
    // leave it behind.
    if (dg->dfd && dg->dfd->data)
        VItempremove(dg->dfd);
    BeRecord *r = be_alloc<BeRecord>(1);
    QN_DATAGROUP *exp = VIdgexpand(dg);
    r->head.dg = exp;
    if (!exp || !VXguard(exp, &be_limits) || exp->varCount < 1) {
        if (exp)
            VPdgdelete(exp);
        VUfree(r);
        return 0;
    }
    VXssdextract(exp, &r->head);
    // From here on the data group leads to the record, and a plain VUfree on failure would leave
    // it with a dangling pointer.
    VPdgdfdata(dg, r);
    VGdgscreenvp(exp, r->screen);
    fmt_buffer(dg, exp);
    const int32_t n = exp->varCount;
    r->fns = be_alloc<VIaccessFunction>(n);
    r->args = be_alloc<void *>(n);
    int32_t i = 0;
    for (VDP *vd = exp->first; vd && i < n; vd = vd->next, i++)
        VGvdaccess(vd, &r->fns[i], &r->args[i]);

    VDP *first = exp->first;
    // One centre and one scale serve the whole display, so a variable with its own range would be
    // drawn at a wrong distance.
    for (VDP *vd = first; vd; vd = vd->next)
        if (vd->low != first->low || vd->high != first->high)
            return be_refuse(dg, VE_SEVERE, 3, "All variables must have the same range");
    // Symmetry puts the value zero at the middle of the normalised range, the 16383 that
    // be_targets measures from.
    if (first->low + first->high != 0)
        return be_refuse(dg, VE_SEVERE, 3, "The range of each variable must be symmetrical about zero");
    if (first->dim1 != 1 && first->dim1 != 2)
        return be_refuse(dg, VE_SEVERE, 6, "Variables must be either scalar or vector[2] (x,y)");
    r->kind = first->dim1 == 1 ? 1 : 2;

    VXtldexpand(exp);
    const uint32_t ctx = exp->context;
    // Tick and grid flags serve as options here: value ticks switch targets on, and the time grid
    // turns circles into squares. Value tick labels ask for the solid style.
    r->mode = (ctx & V_CTX_VTICS) ? ((ctx & V_CTX_TIMEGRID) ? 2 : 1) : 0;
    r->solid = (ctx & V_CTX_VTICLABELS) ? 1 : 0;
    // The target count comes from the time start: it is checked against the
    // variables before anything is sized or indexed by it.
    const double start = r->head.ddg ? r->head.ddg->timeStart : 1.0;
    const double wanted = r->mode ? std::trunc(start) : 0.0;
    // Written as a negated test so that a NaN start is refused too.
    if (!(wanted >= 0))
        return be_refuse(dg, VE_SEVERE, 6, "The number of target lines must not be negative");
    const double perTarget = (r->kind == 1 && r->mode == 2) ? 2.0 : 1.0;
    // Compared as doubles before the casts below, so a huge start value is turned away before it
    // could overflow an integer.
    if (wanted * perTarget > n)
        return be_refuse(dg, VE_SEVERE, 6, "Not enough variables for target lines");
    r->targets = (int32_t)wanted;
    r->targetVars = (int32_t)(wanted * perTarget);
    r->dataVars = (int16_t)(n - r->targetVars);
    if (r->kind == 1 && (r->dataVars % 2) != 0)
        return be_refuse(dg, VE_SEVERE, 6, "The number of variables not used for target lines must be even");
    // Example: 8 scalar variables, squares and a start of 2 give 2 targets on 4 variables, 4 data
    // variables and 2 + 4 / 2 = 4 points. Vector variables count one point each.
    r->points = r->kind == 2 ? n : r->targets + r->dataVars / 2;

    r->slots = std::max<int32_t>(exp->slots, 1);
    r->flags = be_alloc<uint8_t>(r->points);
    const bool trails = exp->slots > 1;
    for (int32_t p = r->targets; p < r->points; p++) {
        const VXdvd &d = r->head.dvd[be_var_of(r, p)];
        uint8_t f = 0;
        if (r->mode == 1 && d.nctt >= r->targets + 1)
            f |= BE_RING;
        if (trails && d.symbol != 0)
            f |= BE_TRAIL;
        // Data points alternate, the first as a line, the second as a wedge, and so on.
        if ((p - r->targets) % 2 == 1)
            f |= BE_WEDGE;
        r->flags[p] = f;
    }
    if (trails)
        r->trails = be_alloc<int16_t>((size_t)r->points * r->slots * 2);
    r->last = be_alloc<int16_t>((size_t)r->points * 2);
    r->pos = be_alloc<int16_t>((size_t)r->points * 2);
    for (int32_t k = 0; k < 2 * r->points; k++)
        r->last[k] = -1;
    if (r->mode == 1)
        r->radii = be_alloc<int16_t>(r->targets);

    // Has to come after mode and solid were read from these flags, and before the layout, which
    // should not make room for ticks and labels used as mere options.
    VPdgcontext(exp, BE_CLEARED, 0);
    r->layout = VXldcreate(BE_CODE);
    if (!r->layout || VXldsetup(exp, r->layout, BE_NAME) != VX_LD_FITS)
        return be_refuse(dg, 0, 0, nullptr);
    VXldquery(r->layout, VX_LDQ_DATABOX, r->head.dataBox);
    VXldquery(r->layout, VX_LDQ_SLOTSIZE, r->head.slotSize);

    r->margin = 4;
    const double sw = r->head.slotSize[0], sh = r->head.slotSize[1];
    // With the margin of 4 on the low side, the 10 taken off leave 6 on the high side.
    r->inner[0] = sw - 10, r->inner[1] = sh - 10;
    const double low = first->low, high = first->high;
    double ox = 0, oy = 0;
    // For a range of -10 to 10 and a slot 210 wide, ox is 105; scaled to the inner width of 200 it
    // is 100, and the margin makes the offset 104. be_screen puts 16383 on the same pixel.
    if (low < 0 && 0 < high)
        ox = (0 - low) * sw / (high - low), oy = (0 - low) * sh / (high - low);
    else if (low < 0 && high <= 0)
        ox = sw, oy = sh;
    r->offset[0] = (sw != 0 ? ox * r->inner[0] / sw : 0) + r->margin;
    r->offset[1] = (sh != 0 ? oy * r->inner[1] / sh : 0) + r->margin;
    r->centre[0] = r->offset[0] + r->head.dataBox[0];
    r->centre[1] = r->offset[1] + r->head.dataBox[1];
    const VIad *axis = exp->axes ? exp->axes->d1 : nullptr;
    r->gridColor = (uint32_t)(exp->frColor & 0xFFFF);
    r->gridType = 0, r->gridWidth = 1;
    // Without an axis description, or where one of its fields is unset, the defaults just assigned
    // stay: the foreground colour, type 0 and width 1.
    if (axis) {
        if (axis->gridColor != VI_NO_GRID_COLOR)
            r->gridColor = (uint32_t)VXcttcolor(axis->gridColor);
        if (axis->gridType >= 0)
            r->gridType = (uint8_t)axis->gridType;
        if (axis->gridWidth >= 0)
            r->gridWidth = (uint8_t)axis->gridWidth;
    }
    r->code = BE_CODE;
    return 1;
}

int32_t be_drdata(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list)
{
    BeRecord *r = be_record(dg);
    if (!r)
        return 1;
    VUbf *buffer = VGdgdfbuffer(dg);
    r->head.iterCount = VUbfGetFirstIterCount(buffer, list);
    bool any = false;
    // Reads every waiting iteration, but as each one overwrites pos, just the last is drawn.
    // Trails therefore record drawings, not iterations.
    for (VUbfIteration *it = VUbfGetFirstIterData(buffer, list); it; it = VUbfGetNextIterData(buffer, list, it)) {
        be_read(r, it);
        any = true;
    }
    // The iterations are used up here, before the clip test, so a hidden display does not let them
    // pile up.
    VUbfShift(buffer, list, 0, 1);
    std::memcpy(r->box, r->head.dataBox, sizeof r->box);
    if (clip && !GXcliprect(r->box, clip))
        return 1;
    r->obscured = obscured;
    fmt_select(r);
    // Set by VDbullseyeDrContext. The first drawing after it skips the change test and the
    // background fill; if no data has arrived, the flag stays set for the next call.
    if (r->head.firstPass) {
        if (!any)
            return 1;
        be_display(r, dg);
        r->head.firstPass = 0;
        return 1;
    }
    if (!any || !be_changed(r))
        return 1;
    // An opaque group is wiped with its background colour before the redraw; otherwise the new
    // picture goes over the old one.
    if (dg->context & V_CTX_OPAQUE) {
        GRcolor(VXcttcolor(dg->bkColor));
        GRpoint a{r->head.dataBox[0], r->head.dataBox[1]}, b{r->head.dataBox[2], r->head.dataBox[3]};
        VOgRect(&a, &b, r->box, r->obscured);
    }
    be_display(r, dg);
    return 1;
}

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDbullseye = VDbullseyeFormatter;

VDformatter *VDbullseyeFormatter(VDformatter *table)
{
    static VDformatter own;
    return fmt_methods(table, &own, VDformatter{nullptr, VDbullseyeCleanup, nullptr, nullptr, VDbullseyeQuery,
                                                VDbullseyeSetup, VDbullseyeDrContext, VDbullseyeDrData,
                                                VDbullseyeTakeData, VDbullseyeMessage});
}

int32_t VDbullseyeSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(be_setup, dg) : 0; }

int32_t VDbullseyeDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t)
{
    BeRecord *r = be_record(dg);
    if (!r)
        return 1;
    try {
        VGdgscreenvp(r->head.dg, r->screen);
        VOgGenericDraw(fmt_layout_cb<BeRecord>, r, r->screen, clip, obscured);
        // Set after the layout has been drawn, so an exception on the way leaves the flag as it
        // was.
        r->head.firstPass = 1;
    } catch (...) {
    }
    return 1;
}

int32_t VDbullseyeDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list)
{
    // Exceptions end here and the caller gets the same 1 as after a normal drawing.
    try {
        return be_drdata(dg, clip, obscured, list);
    } catch (...) {
        return 1;
    }
}

int32_t VDbullseyeTakeData(QN_DATAGROUP *dg) { return fmt_takedata(dg, be_record(dg)); }

int32_t VDbullseyeQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out)
{
    if (flag == V_Q_CLIPPING) {
        // The answer goes to out, which may be null; the return value is 0 for known and unknown
        // flags alike.
        if (out)
            *static_cast<uint8_t *>(out) = dg && fmt_clipping(dg) ? 1 : 0;
        return 0;
    }
    VEerrsignal(VE_WARNING, 4, "Unknown query flag. ", BE_NAME);
    return 0;
}

int32_t VDbullseyeMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 0; }

int32_t VDbullseyeCleanup(void *record) { return fmt_cleanup(be_cleanup, record); }

QN_END_DECLS

namespace {
// Fills the graph-name table's row of the word when the library loads.
[[maybe_unused]] const bool be_registered = fmt_register(BE_NAME, &VDbullseye);
}  // namespace
