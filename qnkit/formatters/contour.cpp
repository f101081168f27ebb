/* The contour family of display formatters: VDcontour traces contour lines
 * through the cells of one matrix variable (a min/max range tree keeps the
 * tracer to the cells a level crosses), VDfcontour fills the cells by
 * threshold band and repaints only the cells whose values changed. The data
 * group's dispatch calls the methods; they draw through VOgGenericDraw. */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "formatter_common.h"
#include "qn_axis.h"
#include "qn_contour.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_guard.h"
#include "qn_histbuf.h"
#include "qn_layout.h"
#include "qn_legend.h"
#include "qn_clrthresh.h"
#include "qn_memory.h"
#include "qn_prim.h"
#include "qn_ticks.h"
#include "qn_vardesc.h"
#include "qnkit/core/core_internal.h"

namespace {

// A node of the range tree: a leaf is one cell (its lower grid point), an
// inner node a block of cells; children are indices into the node array,
// -1 in a leaf.
struct CtNode {
    // Smallest and largest corner value in the block. ct_walk enters a node when min <= L and L <
    // max, so a flat block, where the two are equal, is passed over for any level.
    int32_t min, max;
    int32_t col, row;
    int32_t child[2];
};

// The private record of both types: the common head, then the fields.
struct CtRecord {
    // ct_setup zeroes the whole record before filling it, so ct_cleanup can tell by a null pointer
    // which buffers were never allocated.
    SAVED_DATA head;
    VIaccessFunction *fns;
    void **args;
    double labelArea[4];       // layout query 3 (a point) in the first two
    // Shift of the first grid point inside its slot. The y part is non-zero when more than one
    // variable shares the slot.
    double cellOffset[2];
    double cellW, cellH;
    VXld *layout;
    VItld *label;
    // VDcontour
    int16_t *matrix;
    int32_t nlevels;
    int32_t *levels;
    int32_t *widths;
    CtNode *tree;              // nodes; tree[0] the root when treeSize > 0
    // Stays 0 until ct_drdata has built the first tree, and ct_contour_cb draws no lines while it
    // is below 1.
    int32_t treeSize;
    // VDfcontour
    int16_t *mats[2];          // previous, current
    int32_t *bands;            // threshold count + 1 limits
    // At least 1 after setup, so bands has two limits or more and bands[nthresh - 1] is a valid
    // index.
    int32_t nthresh;
    int32_t rows, cols;
    uint8_t filled;
    // Filled in by ct_drcontext. The label pass in ct_drdata uses it as its drawing box, so the
    // context has to be drawn before data.
    double screen[4];
    // The caller's clip box and obscuring list, held while ct_drdata runs and set back to null at
    // its end.
    const double *clip;
    double **obscured;
};

// The limits of each type; the name is the routine of its messages.
const VDlimits ct_limits = {"VDcontour", 32767, 32767, 1, VD_LIM_SAMEDIMS | VD_LIM_ONESLOT};
const VDlimits fc_limits = {"VDfcontour", 32767, 32767, 1, VD_LIM_SAMEDIMS | VD_LIM_ONESLOT};

struct CtType {
    const char *name;
    int32_t layoutCode;
    const VDlimits *limits;
    int32_t dimCode;           // code of the too-small-matrix message
    const char *dimMessage;
};
// Indexed by the filled flag: 0 for the line type, 1 for the filled one.
const CtType ct_types[2] = {
    {"VDcontour", 49, &ct_limits, 6,
     "Variable must have number of rows\n and number of columns greater than one."},
    {"VDfcontour", 50, &fc_limits, 4,
     "Filled Contour Graph: Variable must have number of rows\n and number of columns greater than one."},
};

CtRecord *ct_record(QN_DATAGROUP *dg) { return dg ? static_cast<CtRecord *>(VGdgdfdata(dg)) : nullptr; }

// Brings a threshold into the normalised range 0 to 32767 that ct_fill_matrix also enforces on the
// data, so levels and cell values can be compared directly.
int32_t ct_clamp_level(int32_t t) { return t <= 0 ? 0 : t >= 32767 ? 32767 : t; }

int32_t ct_color(CtRecord *r, int32_t value) { return VXclrndx(VX_DISPATTR(&r->head.dvd[0]), value); }

// Grid point (row, column) in screen coordinates.
void ct_grid_point(const CtRecord *r, int32_t row, int32_t col, double *x, double *y)
{
    *x = r->head.dataBox[0] + r->cellOffset[0] + col * r->head.slotSize[0];
    *y = r->head.dataBox[1] + r->cellOffset[1] + row * r->head.slotSize[1];
}

// ---- Range tree ----

// Builds the block (c0, r0)..(c1, r1) into node index at; returns the next
// free index. Nodes are laid out depth first.
int32_t ct_build(CtRecord *r, int32_t at, int32_t c0, int32_t r0, int32_t c1, int32_t r1)
{
    // The index returned is one past the subtree just built. With 3 columns and 2 rows the root
    // takes 0, its two cells take 1 and 2, and the result is 3, which ct_drdata stores as
    // treeSize.
    CtNode &n = r->tree[at];
    // One cell ends the recursion. The block must span at least one cell both ways, or the halving
    // would never end; ct_setup ensures this by refusing matrices with a single row or column.
    if (c1 - c0 == 1 && r1 - r0 == 1) {
        const int16_t *m = r->matrix;
        const int32_t cols = r->cols;
        int32_t v[4] = {m[r0 * cols + c0], m[r0 * cols + c1], m[r1 * cols + c0], m[r1 * cols + c1]};
        n = CtNode{*std::min_element(v, v + 4), *std::max_element(v, v + 4), c0, r0, {-1, -1}};
        return at + 1;
    }
    int32_t next = at + 1, first = next, second;
    // The longer side is halved, rows on a tie. That side spans at least two cells here, so mid
    // lies strictly inside it. Both halves include the grid line at mid, because blocks are
    // bounded by grid points and the cells on either side share those values.
    if (c1 - c0 <= r1 - r0) {
        const int32_t mid = (r0 + r1) / 2;
        // The first half is built directly behind its parent, and the index it returns is where
        // the second half starts.
        second = ct_build(r, first, c0, mid, c1, r1);
        next = ct_build(r, second, c0, r0, c1, mid);
    } else {
        const int32_t mid = (c0 + c1) / 2;
        second = ct_build(r, first, c0, r0, mid, r1);
        next = ct_build(r, second, mid, r0, c1, r1);
    }
    CtNode &p = r->tree[at];
    p.child[0] = first;
    p.child[1] = second;
    // The range can be formed only after both halves are built. It is the union of theirs, so a
    // level that misses it misses the cells below too.
    p.min = std::min(r->tree[first].min, r->tree[second].min);
    p.max = std::max(r->tree[first].max, r->tree[second].max);
    p.col = c0;
    p.row = r0;
    return next;
}

// ---- Contour tracing ----

// Draws the contour segments of level L in the cell (c, r) when the cell
// meets the window; the crossings are taken on the edges d-e, e-b, b-a,
// a-d in that order, and a saddle's four are paired by the s1/s2 rule.
void ct_trace(const CtRecord *r, int32_t c, int32_t row, int32_t L, int32_t width, const GRpoint *win)
{
    double x, y;
    ct_grid_point(r, row, c, &x, &y);
    const double w = r->cellW, h = r->cellH;
    // Cells wholly outside the window are dropped before any arithmetic on the values. The test
    // relies on win[0] holding the smaller coordinates, which ct_contour_cb arranges.
    if (!(x <= win[1].x && y <= win[1].y && x + w >= win[0].x && y + h >= win[0].y))
        return;
    const int16_t *m = r->matrix;
    const int32_t cols = r->cols;
    // a and b are the corners on grid line row, d and e those on row + 1; a and d lie on column c,
    // b and e on the next one.
    const double a = m[row * cols + c], b = m[row * cols + c + 1];
    const double e = m[(row + 1) * cols + c + 1], d = m[(row + 1) * cols + c];
    // A corner equal to L counts as below it. An edge with equal ends therefore never counts as
    // crossed, which keeps the divisors below from being zero. Going once round the cell the side
    // changes an even number of times, so n ends as 0, 2 or 4.
    auto crossed = [L](double p, double q) { return (p <= L && q > L) || (q <= L && p > L); };
    GRpoint pt[4];
    int n = 0;
    // Linear interpolation from the d end: with d = 100, e = 300, L = 150 and w = 20 the crossing
    // lies at x + 5.5, the last half coming from the rounding term.
    if (crossed(d, e))
        pt[n++] = {x + w * (L - d) / (e - d) + 0.5, y + h};
    if (crossed(e, b))
        pt[n++] = {x + w, y + h * (L - b) / (e - b) + 0.5};
    if (crossed(b, a))
        pt[n++] = {x + w * (L - a) / (b - a) + 0.5, y};
    if (crossed(a, d))
        pt[n++] = {x, y + h * (L - a) / (d - a) + 0.5};
    if (n == 2) {
        GRmv_and_line(&pt[0], &pt[1], 0, width);
    } else if (n == 4) {
        // In a saddle the diagonal whose sum lies nearer to twice the level has its corners cut
        // off. With a = e = 0 and b = d = 300, level 200 gives s1 = 200 and s2 = 400, so d and b
        // are separated; level 100 gives 400 and 200, so e and a are.
        const double s1 = std::fabs(d + b - 2.0 * L), s2 = std::fabs(2.0 * L - a - e);
        if (s1 < s2) {
            GRmv_and_line(&pt[0], &pt[3], 0, width);
            GRmv_and_line(&pt[1], &pt[2], 0, width);
        } else {
            GRmv_and_line(&pt[0], &pt[1], 0, width);
            GRmv_and_line(&pt[2], &pt[3], 0, width);
        }
    }
}

// Walks the tree from node at, entering only nodes whose range holds L.
void ct_walk(const CtRecord *r, int32_t at, int32_t L, int32_t width, const GRpoint *win)
{
    const CtNode &n = r->tree[at];
    // The same half-open rule as the edge test in ct_trace, so skipping a node loses no segment. A
    // level of 32767 never passes, since no matrix value is above it.
    if (!(n.min <= L && L < n.max))
        return;
    if (n.child[0] < 0) {
        ct_trace(r, n.col, n.row, L, width, win);
        return;
    }
    ct_walk(r, n.child[0], L, width, win);
    ct_walk(r, n.child[1], L, width, win);
}

// ---- Iteration label ----

void ct_label(CtRecord *r)
{
    // The label exists when setup found the time tick labels switched on and a label record to
    // clone; otherwise there is nothing to draw.
    if (!r->label)
        return;
    GRch_size(1, 1);
    GRbackcolor(r->head.ddg->bkColor);
    int32_t fr = 0;
    VGdgfrcolor(r->head.dg, &fr);
    GRcolor(VXcttcolor(fr));
    const VXddg *g = r->head.ddg;
    // Iterations count from 1, so the first shows timeStart itself. With a start of 0 and an
    // increment of 0.5, iteration 4 is labelled 1.5.
    VXnewfmtlabel(r->labelArea, g->timeStart + (r->head.iterCount - 1) * (double)g->timeIncr, r->label, 10);
}

void ct_label_cb(void *arg) { ct_label(static_cast<CtRecord *>(arg)); }

int32_t ct_data_background(const CtRecord *r) { return VXcttcolor(r->head.ddg->dataBkColor); }

// The contour callback: background, label, then every level's lines.
void ct_contour_cb(void *arg)
{
    CtRecord *r = static_cast<CtRecord *>(arg);
    // Right after the context is drawn there are no old lines to remove. On later passes the data
    // box is painted over first, since the lines of the previous iteration would otherwise stay
    // visible.
    if (!r->head.firstPass) {
        GRcolor(ct_data_background(r));
        GRpoint p1{r->head.dataBox[0], r->head.dataBox[1]}, p2{r->head.dataBox[2], r->head.dataBox[3]};
        GRf_rectangle(&p1, &p2);
    }
    ct_label(r);
    if (r->treeSize < 1)
        return;
    // Levels are drawn in table order, so a later one covers an earlier one where their lines
    // meet.
    for (int32_t i = 0; i < r->nlevels; i++) {
        GRcolor(ct_color(r, r->levels[i]));
        GRpoint win[2];
        GRg_viewport(&win[0], &win[1]);
        // The viewport corners may come in either order, while ct_trace needs the smaller
        // coordinates in win[0].
        if (win[0].x > win[1].x)
            std::swap(win[0].x, win[1].x);
        if (win[0].y > win[1].y)
            std::swap(win[0].y, win[1].y);
        ct_walk(r, 0, r->levels[i], r->widths[i], win);
    }
}

// ---- Filled cells ----

// A point on the edge A (value va) to B (value vb) at value L.
GRpoint fc_on_edge(const GRpoint &A, int32_t va, const GRpoint &B, int32_t vb, int32_t L)
{
    // va and vb must differ. For va = 100, vb = 300 and L = 150, t is 0.25, a quarter of the way
    // from A to B; both coordinates then get the rounding half.
    const double t = (double)(L - va) / (double)(vb - va);
    return GRpoint{A.x + t * (B.x - A.x) + 0.5, A.y + t * (B.y - A.y) + 0.5};
}

void fc_fill(GRpoint *pts, int count, int32_t color)
{
    GRcolor(color);
    GRf_polygon(pts, count);
}

// The band of value v: the first j with bands[j + 1] >= v, at most n - 1.
int32_t fc_band(const CtRecord *r, int32_t v)
{
    // A value equal to a limit belongs to the band below it. With limits 0, 100, 200, 32767 and n
    // = 3, the value 100 gives band 0, 101 gives band 1, and 250 gives band 2, where the scan
    // stops at n - 1.
    const int32_t n = r->nthresh;
    int32_t j = 0;
    while (j < n - 1 && r->bands[j + 1] < v)
        j++;
    return j;
}

// Fills a triangle band by band.
void fc_triangle(CtRecord *r, const GRpoint *P, const int32_t *V)
{
    // Sorting the indices keeps each point paired with its value. Three compare-and-swap steps are
    // enough to order three entries.
    int idx[3] = {0, 1, 2};
    auto order = [&](int a, int b) {
        if (V[idx[b]] < V[idx[a]])
            std::swap(idx[a], idx[b]);
    };
    order(0, 1), order(1, 2), order(0, 1);
    const GRpoint QL = P[idx[0]], QM = P[idx[1]], QH = P[idx[2]];
    const int32_t low = V[idx[0]], middle = V[idx[1]], high = V[idx[2]];
    const int32_t n = r->nthresh;
    const int32_t *lv = r->bands;
    int32_t j = fc_band(r, low);
    VXdispattr *at = VX_DISPATTR(&r->head.dvd[0]);
    // One fill will do when the triangle lies strictly inside a band, beyond the outer limits or
    // is flat. The flat case also has to leave here because the long edge from QH to QL is
    // interpolated below and would divide by zero.
    if ((lv[j] < low && high < lv[j + 1]) || low > lv[n - 1] || high < lv[0] || low == high) {
        GRpoint tri[3] = {QL, QM, QH};
        fc_fill(tri, 3, VXclrndx(at, low));
        return;
    }
    // A slice has at most five corners: two carried over from the slice below, the middle vertex
    // and two new crossings.
    GRpoint poly[8];
    int k = 0;
    poly[k++] = QL;
    // Works upwards one limit at a time. With limits 0, 100, 200, 32767 and corners 50, 150, 250,
    // the slices are a triangle up to 100, a five-cornered piece up to 200 that takes in QM, and a
    // triangle at the top that is filled after the loop.
    while (j < n - 1 && lv[j + 1] <= high) {
        const int32_t L = lv[j + 1];
        if (lv[j] <= middle && middle < L)
            poly[k++] = QM;
        // The second crossing lies on one of the two short edges: between QM and QH when the limit
        // is above the middle value, otherwise between QL and QM. When middle equals low that
        // lower edge is flat and is left out, as it cannot be interpolated.
        if (middle < L) {
            if (middle != high)
                poly[k++] = fc_on_edge(QM, middle, QH, high, L);
        } else if (middle != low) {
            poly[k++] = fc_on_edge(QL, low, QM, middle, L);
        }
        poly[k++] = fc_on_edge(QH, high, QL, low, L);
        // A slice takes the colour of its upper limit, which agrees with fc_band counting a limit
        // into the band below it.
        fc_fill(poly, k, VXclrndx(at, L));
        // The upper edge of this slice is the lower edge of the next. Carrying the two points over
        // in reverse, long edge first, keeps the next outline from crossing itself.
        const GRpoint last = poly[k - 1], before = poly[k - 2];
        k = 0;
        poly[k++] = last;
        poly[k++] = before;
        j++;
    }
    if (lv[j] <= middle)
        poly[k++] = QM;
    poly[k++] = QH;
    // The loop stops with j at n - 1 or lower, so lv[j + 1] is within the n + 1 limits.
    fc_fill(poly, k, VXclrndx(at, lv[j + 1]));
}

// The cell fill callback: every cell, rows from 0, columns from 0; cells
// whose four corners did not change are skipped after the first pass.
void fc_cells_cb(void *arg)
{
    CtRecord *r = static_cast<CtRecord *>(arg);
    const int16_t *cur = r->mats[1], *old = r->mats[0];
    const int32_t cols = r->cols, n = r->nthresh;
    const double w = r->cellW, h = r->cellH;
    VXdispattr *at = VX_DISPATTR(&r->head.dvd[0]);
    for (int32_t row = 0; row + 1 < r->rows; row++)
        for (int32_t c = 0; c + 1 < cols; c++) {
            // The corners run round the cell from grid line row + 1 through row and back, so
            // neighbours in k are neighbours on the outline, as the triangle fan below needs.
            const int32_t i0 = (row + 1) * cols + c, i1 = row * cols + c, i2 = row * cols + c + 1,
                          i3 = (row + 1) * cols + c + 1;
            // The first pass paints unchanged cells as well, since the screen then holds no
            // earlier fill to keep.
            if (!r->head.firstPass && cur[i0] == old[i0] && cur[i1] == old[i1] && cur[i2] == old[i2] &&
                cur[i3] == old[i3])
                continue;
            const int32_t k[4] = {cur[i0], cur[i1], cur[i2], cur[i3]};
            int lo = 0, hi = 0;
            for (int q = 1; q < 4; q++) {
                if (k[q] < k[lo])
                    lo = q;
                else if (k[q] > k[hi])
                    hi = q;
            }
            const int32_t smallest = k[lo], largest = k[hi];
            double x0, y0;
            ct_grid_point(r, row, c, &x0, &y0);
            const int32_t j = fc_band(r, smallest);
            // A cell within one band is a plain rectangle and needs no triangles. It stops one
            // pixel short of the next cell, so the two fills do not overlap.
            if ((r->bands[j] <= smallest && largest < r->bands[j + 1]) || smallest > r->bands[n - 1] ||
                largest < r->bands[0]) {
                GRcolor(VXclrndx(at, smallest));
                GRpoint p1{x0, y0}, p2{x0 + w - 1, y0 + h - 1};
                GRf_rectangle(&p1, &p2);
                continue;
            }
            const GRpoint centre{x0 + w / 2, y0 + h / 2};
            // The centre takes the integer mean of the corners: 0, 100, 200 and 100 give 100.
            // Adjacent triangles share the centre edge and both its values, so their band borders
            // meet along it.
            const int32_t cv = (k[0] + k[1] + k[2] + k[3]) / 4;
            const GRpoint P[4] = {{x0, y0 + h - 1}, {x0, y0 - 1}, {x0 + w, y0 - 1}, {x0 + w, y0 + h - 1}};
            for (int t = 0; t < 4; t++) {
                const GRpoint tp[3] = {P[t], P[(t + 1) % 4], centre};
                const int32_t tv[3] = {k[t], k[(t + 1) % 4], cv};
                fc_triangle(r, tp, tv);
            }
        }
}

// ---- Setup, drawing, queries, cleanup ----

void ct_cleanup(CtRecord *r)
{
    if (r->tree)
        VUfree(r->tree);
    if (r->levels)
        VUfree(r->levels);
    if (r->widths)
        VUfree(r->widths);
    if (r->bands)
        VUfree(r->bands);
    // The label is a clone made by setup, so the record owns it, and the axis it was copied from
    // keeps its own.
    if (r->label)
        VItldfree(r->label);
    if (r->matrix)
        VUfree(r->matrix);
    for (int16_t *m : r->mats)
        if (m)
            VUfree(m);
    // Needs the record's fields, so it runs before the record itself is freed.
    fmt_release(*r);
    VUfree(r);
}

// The automatic levels of a variable with fewer than two thresholds: the
// ticks of a stand-alone axis over its range. 1, or 0 when the axis could
// not be laid out.
int32_t ct_auto_levels(CtRecord *r, VDP *vd)
{
    const double *b = r->head.dataBox;
    const double dw = b[2] - b[0], dh = b[3] - b[1];
    // The shorter side of the data box sets the axis length, which makes the number of levels
    // follow the tighter dimension.
    const int32_t length = (int32_t)std::trunc(dw < dh ? dw : dh);
    double low = 0, high = 0;
    VGvd_drange(vd, &low, &high);
    VUax *ax = VUaxCreate(low, high);
    if (!ax)
        return 0;
    VUaxSet(ax, V_AX_LENGTH, (int)length, V_AX_TICS, 1, V_AX_MIN_LABEL_GAP, 64.0, V_AX_MIN_TIC_GAP, 16.0, 0);
    if (VUaxSetupForDrawing(ax) != 1) {
        VUaxDestroy(ax);
        return 0;
    }
    double first = 0, step = 0;
    VUaxGet(ax, V_AX_FIRST_TIC, &first);
    VUaxGet(ax, V_AX_TIC_STEP, &step);
    VUaxDestroy(ax);
    // A zero, negative or non-finite step yields no levels instead of a division that cannot be
    // converted to an integer.
    double count = step > 0 && std::isfinite(step) ? std::trunc((high - low) / step) : 0;
    if (count == 1) {
        count = 5;
        step = 0.2;
    }
    // A degenerate step cannot ask for more levels than there are values.
    r->nlevels = (int32_t)std::clamp(count, 0.0, 32768.0);
    // Room for at least one entry, so a count of 0 still asks for a real block.
    r->levels = static_cast<int32_t *>(VUmalloc(sizeof(int32_t) * std::max(r->nlevels, 1)));
    r->widths = static_cast<int32_t *>(VUmalloc(sizeof(int32_t) * std::max(r->nlevels, 1)));
    double t = first;
    // Ticks in data units are mapped to 0 to 32767. For a range of 0 to 10 with the first tick at
    // 0 and a step of 2 the levels are 0, 6553, 13106, 19660 and 26213. An empty range takes the
    // first branch, which avoids dividing by zero.
    for (int32_t i = 0; i < r->nlevels; i++, t += step) {
        int32_t level;
        if (low == high || t <= low)
            level = 0;
        else if (t >= high)
            level = 32767;
        else
            level = (int32_t)std::trunc((t - low) * 32767.0 / (high - low));
        r->levels[i] = level;
        r->widths[i] = 1;
    }
    return 1;
}

int32_t ct_setup(QN_DATAGROUP *dg, bool filled)
{
    const CtType &type = ct_types[filled ? 1 : 0];
    // A second setup on the same group first drops the record left by the earlier one.
    if (dg->dfd && dg->dfd->data)
        VItempremove(dg->dfd);
    CtRecord *r = static_cast<CtRecord *>(VUmalloc(sizeof(CtRecord)));
    std::memset(r, 0, sizeof *r);
    r->filled = filled ? 1 : 0;
    QN_DATAGROUP *exp = VIdgexpand(dg);
    // The record is not attached to the group yet, so this path frees the expanded group and the
    // record by hand. After VPdgdfdata below, failures go through fmt_remove instead.
    if (!exp || !VXguard(exp, type.limits) || !exp->first) {
        if (exp)
            VPdgdelete(exp);
        VUfree(r);
        return 0;
    }
    r->head.dg = exp;
    VPdgdfdata(dg, r);
    VXssdextract(exp, &r->head);
    VDP *vd = exp->first;
    r->cols = vd->dim1;
    r->rows = vd->dim2;
    if (r->rows <= 1 || r->cols <= 1) {
        VEerrsignal(VE_SEVERE, type.dimCode, type.dimMessage, type.name);
        return fmt_remove(dg);
    }
    const size_t cells = (size_t)r->rows * (size_t)r->cols;
    if (filled) {
        r->mats[0] = static_cast<int16_t *>(VUmalloc(sizeof(int16_t) * cells));
        r->mats[1] = static_cast<int16_t *>(VUmalloc(sizeof(int16_t) * cells));
        if (!r->mats[0] || !r->mats[1])
            return fmt_remove(dg);
        // Both start at zero because the first data pass swaps them before reading, which makes
        // one of these the previous iteration.
        std::memset(r->mats[0], 0, sizeof(int16_t) * cells);
        std::memset(r->mats[1], 0, sizeof(int16_t) * cells);
    } else {
        r->matrix = static_cast<int16_t *>(VUmalloc(sizeof(int16_t) * cells));
        // At most 2 x cells - 1 nodes over the (rows - 1) x (columns - 1) cells.
        r->tree = static_cast<CtNode *>(VUmalloc(sizeof(CtNode) * 2 * cells));
        if (!r->matrix || !r->tree)
            return fmt_remove(dg);
        std::memset(r->matrix, 0, sizeof(int16_t) * cells);
    }

    fmt_buffer(dg, exp);
    const int32_t n = r->head.ddg ? r->head.ddg->nvars : 0;
    fmt_access_digests(r->head, n, std::max(n, 1), r->fns, r->args);
    VXtldexpand(exp);
    r->layout = VXldcreate(type.layoutCode);
    // The data box and slot size queried below come from this layout, so one that does not fit
    // ends the setup.
    if (!r->layout || VXldsetup(exp, r->layout, type.name) != VX_LD_FITS)
        return fmt_remove(dg);
    VXldquery(r->layout, VX_LDQ_DATABOX, r->head.dataBox);
    VXldquery(r->layout, VX_LDQ_SLOTSIZE, r->head.slotSize);
    if (exp->effective & V_CTX_TTICLABELS) {
        VXldquery(r->layout, VX_LDQ_TIMEPOINT, r->labelArea);
        VItld *tld = exp->axes && exp->axes->time ? exp->axes->time->ticlabels : nullptr;
        if (tld)
            r->label = VItldclone(tld);
    }
    r->cellW = r->head.slotSize[0];
    // The slot height is shared among the variables; the max keeps the divisor at 1 or more.
    r->cellH = r->head.slotSize[1] / std::max(n, 1);
    r->cellOffset[0] = 0;
    r->cellOffset[1] = n > 1 ? r->head.slotSize[1] - r->cellH : 0;

    int32_t count = 0;
    VIctt *table = nullptr;
    VGvdctt(vd, &count, &table);
    if (filled) {
        // A variable without thresholds counts as one; keep at least that.
        r->nthresh = std::max(count, 1);
        r->bands = static_cast<int32_t *>(VUmalloc(sizeof(int32_t) * (r->nthresh + 1)));
        r->bands[0] = 0;
        for (int32_t k = 1; k <= r->nthresh; k++)
            r->bands[k] = k <= count && table ? ct_clamp_level(table[k - 1].threshold) : 32767;
    } else if (count >= 2 && table) {
        r->nlevels = count;
        r->levels = static_cast<int32_t *>(VUmalloc(sizeof(int32_t) * count));
        r->widths = static_cast<int32_t *>(VUmalloc(sizeof(int32_t) * count));
        for (int32_t k = 0; k < count; k++) {
            // The first level is 0 and the others are the thresholds but for the last one.
            // Thresholds 100, 200 and 32767 give the levels 0, 100 and 200.
            r->levels[k] = k == 0 ? 0 : ct_clamp_level(table[k - 1].threshold);
            r->widths[k] = 1;
        }
    } else if (!ct_auto_levels(r, vd)) {
        return fmt_remove(dg);
    }
    return 1;
}

int32_t ct_drcontext(QN_DATAGROUP *dg, double *clip, double **obscured)
{
    CtRecord *r = ct_record(dg);
    if (!r)
        return 0;
    fmt_select(r);
    VGdgscreenvp(dg, r->screen);
    VOgGenericDraw(fmt_layout_cb<CtRecord>, r, r->screen, clip, obscured);
    // Makes the next data pass draw in full: filled cells are not compared with the old values and
    // the contour background is not repainted.
    r->head.firstPass = 1;
    return 1;
}

// Reads the iteration into m (rows x columns, row by row).
void ct_fill_matrix(const CtRecord *r, VUbfIteration *it, int16_t *m)
{
    const int32_t n = r->head.ddg ? r->head.ddg->nvars : 1;
    for (int32_t row = 0; row < r->rows; row++)
        for (int32_t c = 0; c < r->cols; c++)
            for (int32_t v = 0; v < n; v++) {
                int16_t value = 0;
                VUbfGetNormValue(it, v, row, c, &value);
                // Negative values become 0, which keeps the matrix in the range that the levels,
                // the bands and the colour lookup work with.
                m[row * r->cols + c] = value < 0 ? 0 : value;
            }
}

int32_t ct_drdata(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list)
{
    CtRecord *r = ct_record(dg);
    if (!r)
        return 0;
    fmt_select(r);
    VUbf *buffer = VGdgdfbuffer(dg);
    r->clip = clip;
    r->obscured = obscured;
    r->head.iterCount = VUbfGetFirstIterCount(buffer, list);
    for (VUbfIteration *it = VUbfGetFirstIterData(buffer, list); it; it = VUbfGetNextIterData(buffer, list, it)) {
        if (r->filled) {
            // Swapping the pointers turns the current matrix into the previous one without
            // copying; the older one is then overwritten. fc_cells_cb compares the two.
            std::swap(r->mats[0], r->mats[1]);
            ct_fill_matrix(r, it, r->mats[1]);
            VOgGenericDraw(fc_cells_cb, r, r->head.dataBox, clip, obscured);
        } else {
            ct_fill_matrix(r, it, r->matrix);
            // The values change with each iteration, so the ranges in the tree are rebuilt before
            // the lines are traced.
            r->treeSize = ct_build(r, 0, 0, 0, r->cols - 1, r->rows - 1);
            VOgGenericDraw(ct_contour_cb, r, r->head.dataBox, clip, obscured);
        }
        // Drawn again with the whole screen box, because the drawing calls above are confined to
        // the data box.
        if (r->label)
            VOgGenericDraw(ct_label_cb, r, r->screen, clip, obscured);
        r->head.iterCount++;
        r->head.firstPass = 0;
    }
    // Runs after the loop, so no iteration is shifted while the loop is still walking the list.
    VUbfShift(buffer, list, 0, 1);
    r->clip = nullptr;
    r->obscured = nullptr;
    return 1;
}

int32_t ct_query(QN_DATAGROUP *dg, int32_t flag, void *out, const char *routine)
{
    CtRecord *r = ct_record(dg);
    if (!r)
        return 0;
    const int32_t common = fmt_common_query(dg, r->head, flag, out);
    // A negative result means that the common part did not handle the flag. Whatever remains is
    // unknown to both types and ends in the warning.
    if (common >= 0)
        return common;
    switch (flag) {
    default:
        VEerrsignal(VE_WARNING, 4, "Unknown query flag.", routine);
        return 0;
    }
}

int32_t ct_takedata(QN_DATAGROUP *dg) { return fmt_takedata(dg, ct_record(dg)); }

VDformatter *ct_fill_table(VDformatter *t, bool filled)
{
    if (filled)
        *t = VDformatter{nullptr,         VDfcontourCleanup,   nullptr,          nullptr,
                         VDfcontourQuery, VDfcontourSetup,     VDfcontourDrContext, VDfcontourDrData,
                         VDfcontourTakeData, VDfcontourMessage};
    else
        *t = VDformatter{nullptr,        VDcontourCleanup,   nullptr,         nullptr,
                         VDcontourQuery, VDcontourSetup,     VDcontourDrContext, VDcontourDrData,
                         VDcontourTakeData, VDcontourMessage};
    return t;
}

// Exists for its initialiser, which runs at load time; nothing reads the value. The two builders
// are defined further down, but they are initialised with plain function addresses and need no
// code to run first.
[[maybe_unused]] const bool ct_registered = fmt_register({{"VDcontour", &VDcontour}, {"VDfcontour", &VDfcontour}});

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDcontour = VDcontourFormatter;
VDbuilder VDfcontour = VDfcontourFormatter;

VDformatter *VDcontourFormatter(VDformatter *table)
{
    // One table shared by the callers that pass null; it is refilled with the same entries on each
    // such call.
    static VDformatter own;
    return ct_fill_table(table ? table : &own, false);
}
VDformatter *VDfcontourFormatter(VDformatter *table)
{
    static VDformatter own;
    return ct_fill_table(table ? table : &own, true);
}

int32_t VDcontourSetup(QN_DATAGROUP *dg) { return fmt_guard([&] { return dg ? ct_setup(dg, false) : 0; }); }
int32_t VDfcontourSetup(QN_DATAGROUP *dg) { return fmt_guard([&] { return dg ? ct_setup(dg, true) : 0; }); }

int32_t VDcontourDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t)
{
    return fmt_guard([&] { return ct_drcontext(dg, clip, obscured); });
}
int32_t VDfcontourDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t)
{
    return fmt_guard([&] { return ct_drcontext(dg, clip, obscured); });
}

int32_t VDcontourTakeData(QN_DATAGROUP *dg) { return fmt_guard([&] { return ct_takedata(dg); }); }
int32_t VDfcontourTakeData(QN_DATAGROUP *dg) { return fmt_guard([&] { return ct_takedata(dg); }); }

int32_t VDcontourDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list)
{
    return fmt_guard([&] { return ct_drdata(dg, clip, obscured, list); });
}
int32_t VDfcontourDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list)
{
    return fmt_guard([&] { return ct_drdata(dg, clip, obscured, list); });
}

int32_t VDcontourCleanup(void *record) { return fmt_cleanup(ct_cleanup, record); }
// Both types use the same record, and ct_cleanup frees whichever buffers are set, so one routine
// serves them both.
int32_t VDfcontourCleanup(void *record) { return VDcontourCleanup(record); }

int32_t VDcontourQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out)
{
    return fmt_guard([&] { return ct_query(dg, flag, out, "VDcontour"); });
}
int32_t VDfcontourQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out)
{
    return fmt_guard([&] { return ct_query(dg, flag, out, "VDfcontour"); });
}

int32_t VDcontourMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }
int32_t VDfcontourMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

QN_END_DECLS
