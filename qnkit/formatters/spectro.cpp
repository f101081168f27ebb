/* The spectrograms (VDspectro, VDspectrointp): one vector variable as an
 * intensity picture, a column per time slot and a row per element, each
 * cell in the colour of the element's colour threshold. Columns go left to
 * right; at the last slot the picture restarts at the left behind a
 * cursor (continuous mode), scrolls left by the scroll amount (page mode,
 * moved on the device or redrawn from the column history) or clears
 * (whole pages). VDspectrointp on a device that moves rasters interpolates
 * the threshold index pixel by pixel and emits merged runs of one colour. */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "formatter_common.h"
#include "qn_clrthresh.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_axis.h"
#include "qn_graphics.h"
#include "qn_grclip.h"
#include "qn_guard.h"
#include "qn_histbuf.h"
#include "qn_layout.h"
#include "qn_memory.h"
#include "qn_prim.h"
#include "qn_spectro.h"
#include "qn_ticks.h"
#include "qn_vardesc.h"
#include "spectro_internal.h"

namespace {

// Paints each iteration of a vector as one column of coloured cells and keeps what is needed to
// continue the picture. Setup sizes the record and its arrays, the context call places columns,
// rows, time axis and cursor, and the data call handles the iterations one by one. Past the first
// pass, sp_prepare makes room for a column; the column is then painted plain or interpolated,
// stored in the history and finished by sp_advance, which picks the next column. The interpolating
// renderer works on a SpColumn and an emit callback and knows nothing of the record. Clip and
// obscured pointers lie in the record only while a call runs.
constexpr int32_t kMaxElements = 250;

struct SpType {
    const char *name;
    VDbuilder *word;
    bool interpolated;
};

// Both types use the same methods; setup finds the entry that belongs to the group and keeps it in
// the record.
const SpType sp_types[] = {
    {"VDspectro", &VDspectro, false},
    {"VDspectrointp", &VDspectrointp, true},
};

VDlimits sp_limits = {"VDspectro", kMaxElements, 1, 1, VD_LIM_SAMEDIMS};

// The record is raw memory cleared with memset and released with VUfree, so no member may need a
// constructor or destructor.
struct SpRecord {
    SAVED_DATA head;
    const SpType *type;
    VXld *layout;
    double box[4];
    VIaccessFunction *fns;
    void **args;
    double cursor[4];
    // 1 while a cursor is in use, -1 when there is none; the cursor functions test for 1.
    int16_t cursorW;
    int32_t column, last, scroll, kept, slots;
    uint8_t pageDone, notFirst;
    int32_t *colX;              // slots entries
    int32_t *rowY;              // dim1 entries
    // A ring of kept + 1 columns; histIdx is the entry written next.
    int32_t *hist;              // histCount x rows colour indexes
    int32_t histCount, histIdx;
    uint8_t single;
    int32_t frame;
    double cw, rh;
    int32_t rasMove;
    // Threshold indexes of the column drawn last, the left side of the next interpolation.
    int16_t prevIdx[kMaxElements];
    uint8_t interp;
    int32_t rows;
    int32_t height;             // slot height in rows of pixels
    SpScratch scratch;
    VUax *time;                 // time axis, or null
    double axLen, axHeight;
    double axBox[4];            // the box the time axis is drawn in
    double extent[2];           // tick-label width and height
    uint8_t timeLabels;
    double axStart;             // time of column 0 on the axis
    // Borrowed from the caller for the length of one context or data call, then set back to null.
    const double *clip;
    double **obscured;
};

SpRecord *sp_record(QN_DATAGROUP *dg) { return dg ? static_cast<SpRecord *>(VGdgdfdata(dg)) : nullptr; }

// A pixel count or position of a double as a 32-bit integer, rounded and
// saturated; 0 for a NaN (a layout of outside input may give either).
int32_t sp_px(double v)
{
    if (!(v == v))
        return 0;
    // The limits are tested on the double because converting a value outside the integer range is
    // undefined.
    v = std::round(v);
    return v >= 2147483647.0 ? 2147483647 : v <= -2147483647.0 ? -2147483647 : (int32_t)v;
}

// ---- The run renderer ----

struct SpRuns {
    // For pixel x of the row, s->prev[x] is the colour of the run still open there and s->start[x]
    // the row in which that run began.
    double x0, y0;
    int32_t width;
    int32_t cur;                // the row last handed in
    bool any;
    SpScratch *s;
    SpEmit emit;
    void *ctx;
};

// Each pointer is stored as soon as its block has grown, since the old address may no longer be
// valid. room is raised last, so after a failure halfway the next call goes through all three
// again.
bool sp_scratch_fit(SpScratch *s, int32_t width)
{
    if (width <= s->room)
        return true;
    const size_t n = (size_t)width;
    int32_t *p = static_cast<int32_t *>(VUrealloc(s->prev, n * sizeof(int32_t)));
    if (!p)
        return false;
    s->prev = p;
    p = static_cast<int32_t *>(VUrealloc(s->row, n * sizeof(int32_t)));
    if (!p)
        return false;
    s->row = p;
    p = static_cast<int32_t *>(VUrealloc(s->start, n * sizeof(int32_t)));
    if (!p)
        return false;
    s->start = p;
    s->room = width;
    return true;
}

// Runs open with colour 0 at row 0. If the first row has another colour, the open run would end at
// row -1 and sp_runs_emit drops it.
void sp_runs_start(SpRuns &r)
{
    r.cur = 0;
    r.any = false;
    for (int32_t x = 0; x < r.width; x++) {
        r.s->prev[x] = 0;
        r.s->start[x] = 0;
    }
}

// Emits the runs of pixels x0..x1-1 (all ending, same colour and start)
// from their start row to row `to`.
void sp_runs_emit(SpRuns &r, int32_t x0, int32_t x1, int32_t to)
{
    const int32_t from = r.s->start[x0];
    // An empty run: the colour changed in row 0, or a row was handed in again and replaced its own
    // start.
    if (to < from)
        return;
    r.emit(r.ctx, r.x0 + x0, r.y0 + from, r.x0 + x1 - 1, r.y0 + to, r.s->prev[x0]);
}

// Hands in the row in r.s->row at offset y (the row last handed in again,
// or the next one).
void sp_runs_row(SpRuns &r, int32_t y)
{
    // Rows must arrive without gaps, because a run is assumed to fill all rows from its start to
    // the one before the change. A wrong row is reported but still processed.
    if (r.any && y != r.cur && y != r.cur + 1) {
        char text[64];
        std::snprintf(text, sizeof text, "Error at y == %d", (int)y);
        VEerrsignal(VE_WARNING, 3, text, "VDspectrointp");
    }
    int32_t *prev = r.s->prev, *row = r.s->row, *start = r.s->start;
    int32_t g = -1;             // first pixel of the open group
    // Neighbouring pixels whose runs end together with equal colour and start become one
    // rectangle. With colours 5 5 7 7 since row 0 and row 3 bringing 5 6 6 7, pixels 1 and 2 end
    // but had different colours, so two rectangles over rows 0 to 2 are emitted. The extra step at
    // x == width closes a group that reaches the edge.
    for (int32_t x = 0; x <= r.width; x++) {
        const bool ended = x < r.width && row[x] != prev[x];
        if (g >= 0 && (!ended || prev[x] != prev[g] || start[x] != start[g])) {
            sp_runs_emit(r, g, x, y - 1);
            g = -1;
        }
        if (ended && g < 0)
            g = x;
    }
    // Updated in a second loop because the emitting above still reads the old colours and starts.
    for (int32_t x = 0; x < r.width; x++)
        if (row[x] != prev[x]) {
            start[x] = y;
            prev[x] = row[x];
        }
    r.cur = y;
    r.any = true;
}

// Runs are emitted only when they end, so the ones still open after the last row have to be
// written out here.
void sp_runs_flush(SpRuns &r)
{
    if (!r.any)
        return;
    int32_t *prev = r.s->prev, *start = r.s->start;
    int32_t g = 0;
    for (int32_t x = 1; x <= r.width; x++)
        if (x == r.width || prev[x] != prev[g] || start[x] != start[g]) {
            sp_runs_emit(r, g, x, r.cur);
            g = x;
        }
}

// The index j steps along a slope, rounded and kept within the table: base 2, slope 0.5 and j = 3
// give 3.5, so 4, or 3 when there are 4 entries. The negated test also sends a NaN to 0.
int32_t sp_stepper(double base, double slope, int32_t j, int32_t entries)
{
    const double v = std::round(base + j * slope);
    if (!(v >= 0))
        return 0;
    return v > entries - 1 ? entries - 1 : (int32_t)v;
}

int32_t sp_entry_colour(const SpColumn &c, int32_t i)
{
    // The inner max keeps the upper bound from falling below the lower one for an empty table,
    // which std::clamp does not allow.
    i = std::clamp(i, 0, std::max(c.entries - 1, 0));
    return c.entries > 0 ? VXcttcolor(c.table[i].color) : 0;
}

bool sp_runs_begin(SpRuns &r, const SpColumn &c, SpScratch *s, SpEmit emit, void *ctx, double x0, double width)
{
    // Written as negations so that a NaN width is refused too, before the cast to an integer.
    if (!(width >= 1) || !(width <= 1e6) || c.n < 1 || c.entries < 1)
        return false;
    r.x0 = x0;
    r.y0 = c.y1;
    r.width = (int32_t)width;
    r.s = s;
    r.emit = emit;
    r.ctx = ctx;
    if (!sp_scratch_fit(s, r.width))
        return false;
    sp_runs_start(r);
    return true;
}

}  // namespace

void sp_scratch_free(SpScratch *s)
{
    if (!s)
        return;
    for (int32_t *p : {s->prev, s->row, s->start})
        if (p)
            VUfree(p);
    // Leaves the scratch empty but usable; sp_scratch_fit can grow it again.
    s->prev = s->row = s->start = nullptr;
    s->room = 0;
}

// Column 0 has no neighbour on the left, so each pixel row has one colour and only the rows
// between two elements are interpolated.
void sp_interp_first(const SpColumn &c, SpScratch *s, SpEmit emit, void *ctx)
{
    SpRuns r{};
    if (!sp_runs_begin(r, c, s, emit, ctx, c.x, std::round(c.cw)))
        return;
    int32_t y = 0;
    for (int32_t k = 0; k < c.n; k++) {
        const int32_t i = c.index[k];
        // With rows 4 high and indexes 2 and then 6 the slope is 1. The steps give 3, 4 and 5, and
        // the next element then hands in its own row at the same y, so rows 0 to 3 end up as 2, 3,
        // 4, 6. The last element has no successor and stays flat.
        const double d = k + 1 < c.n ? (c.index[k + 1] - i) / c.rh : 0;
        std::fill(s->row, s->row + r.width, sp_entry_colour(c, i));
        sp_runs_row(r, y);
        for (int32_t step = 1; step < c.rh && y < c.height - 1; step++) {
            y++;
            std::fill(s->row, s->row + r.width, sp_entry_colour(c, sp_stepper(i, d, step, c.entries)));
            sp_runs_row(r, y);
        }
    }
    sp_runs_flush(r);
}

// Paints from the centre of the previous column to the right edge of this one. With columns 10
// wide that is 15 pixels from x - 5: the first 10 blend between the two centres, the last 5 hold
// the new value. The right half of the previous column is thereby painted over.
void sp_interp_next(const SpColumn &c, SpScratch *s, SpEmit emit, void *ctx)
{
    SpRuns r{};
    if (!sp_runs_begin(r, c, s, emit, ctx, c.x - c.cw / 2, std::round(1.5 * c.cw)))
        return;
    const int32_t left = std::min<int32_t>((int32_t)std::ceil(c.cw), r.width);
    auto fill = [&](int32_t L, int32_t R) {
        const double slope = (R - L) / c.cw;
        // Counting from x + 1 makes the last blended pixel reach R: L = 2, R = 7 and width 10
        // begin at 2.5, rounded to 3, and end at 7.
        for (int32_t x = 0; x < left; x++)
            s->row[x] = sp_entry_colour(c, sp_stepper(L, slope, x + 1, c.entries));
        std::fill(s->row + left, s->row + r.width, sp_entry_colour(c, R));
    };
    int32_t y = 0;
    for (int32_t k = 0; k < c.n; k++) {
        const int32_t p = c.prev[k], q = c.index[k];
        const double dp = k + 1 < c.n ? (c.prev[k + 1] - p) / c.rh : 0;
        const double dq = k + 1 < c.n ? (c.index[k + 1] - q) / c.rh : 0;
        fill(p, q);
        sp_runs_row(r, y);
        for (int32_t step = 1; step < c.rh && y < c.height - 1; step++) {
            y++;
            // Both sides are first stepped vertically, each rounded to an index, and fill then
            // blends between them horizontally.
            fill(sp_stepper(p, dp, step, c.entries), sp_stepper(q, dq, step, c.entries));
            sp_runs_row(r, y);
        }
    }
    sp_runs_flush(r);
}

namespace {

// ---- Cells ----

struct SpRect {
    GRpoint a, b;
    int32_t colour;
};

// Uses the clip and obscured pointers of the record, so it belongs inside a context or data call.
void sp_fill(SpRecord *r, double x1, double y1, double x2, double y2, int32_t colour)
{
    GRcolor(colour);
    GRpoint a{x1, y1}, b{x2, y2};
    VOgRect(&a, &b, r->clip, r->obscured);
}

// Adapter that lets the run renderer paint through sp_fill; ctx must be the SpRecord.
void sp_emit(void *ctx, double x1, double y1, double x2, double y2, int32_t colour)
{
    sp_fill(static_cast<SpRecord *>(ctx), x1, y1, x2, y2, colour);
}

int32_t sp_background(const SpRecord *r) { return r->head.ddg ? VXcttcolor(r->head.ddg->bkColor) : 0; }

// Erases n columns from column c (within the slots) in the background.
void sp_erase(SpRecord *r, int32_t c, int32_t n)
{
    if (n < 1 || c < 0 || c >= r->slots)
        return;
    n = std::min(n, r->slots - c);
    const double *b = r->head.dataBox;
    const double x = r->colX[c];
    const int32_t bk = sp_background(r);
    // The cells are cleared only for an opaque group, whereas the tick and label strips further
    // down are repainted either way.
    if (r->head.opaque)
        sp_fill(r, x, b[1], std::min(x + n * r->cw - 1, b[2]), b[3], bk);
    if (!r->time || !r->timeLabels)
        return;
    const double w = r->extent[0], h = r->extent[1];
    const double top = b[1] - 2 - VXticlabel_offset();
    // A single slot has one label centred under it, so clearing the label's own rectangle is
    // enough.
    if (r->single) {
        if (h != 0) {
            const double mid = x + r->cw / 2;
            sp_fill(r, mid - w / 2, top - h, mid + w / 2, top, bk);
        }
        return;
    }
    const double lastX = r->colX[c + n - 1];
    sp_fill(r, x, b[1] - 2 - VXtic_length(), std::min(lastX + r->cw, b[2]), b[1] - 2, bk);
    // Labels as wide as a column or wider reach into their neighbours. With columns 20 and labels
    // 30 wide, column 0 at x = 100 is cleared from 95, but column 3 at 160 from 160, which spares
    // the label part under column 2.
    const double left = (c != 0 && w >= r->cw) ? x : x + r->cw / 2 - w / 2;
    const double right = std::min(lastX + r->cw / 2 + w / 2, r->box[2] - 2);
    sp_fill(r, left, top - h, right, top, bk);
}

// ---- The time axis ----

void sp_axis_cb(void *arg) { VUaxDraw(static_cast<VUax *>(arg)); }

struct SpRange {
    VUax *ax;
    double from, to;
};

void sp_range_cb(void *arg)
{
    SpRange *g = static_cast<SpRange *>(arg);
    VUaxDrawRange(g->ax, g->from, g->to);
}

// count is the number of increments after the start time, so callers pass an iteration count less
// one. Without a group description the count itself serves as time.
double sp_time_at(const SpRecord *r, double count)
{
    const VXddg *g = r->head.ddg;
    return g ? g->timeStart + count * g->timeIncr : count;
}

double sp_incr(const SpRecord *r) { return r->head.ddg ? r->head.ddg->timeIncr : 1; }

// Draws the time axis ticks whose times lie in from..to, in the frame colour.
void sp_axis_range(SpRecord *r, double from, double to)
{
    if (!r->time)
        return;
    GRcolor(r->frame);
    GRch_size(1, 1);
    SpRange g{r->time, from, to};
    VOgGenericDraw(sp_range_cb, &g, r->axBox, r->clip, r->obscured);
}

void sp_axis_whole(SpRecord *r)
{
    if (!r->time)
        return;
    GRcolor(r->frame);
    GRch_size(1, 1);
    VOgGenericDraw(sp_axis_cb, r->time, r->axBox, r->clip, r->obscured);
}

// Makes the time axis under the data area, its origin at the centre of
// the first column; no axis when the layout gave no tick descriptor or the
// axis cannot be laid out.
void sp_axis_make(SpRecord *r, uint32_t ctx)
{
    QN_DATAGROUP *exp = r->head.dg;
    VItld *tld = exp && exp->axes && exp->axes->time ? exp->axes->time->ticlabels : nullptr;
    VItd *td = tld ? tld->td : nullptr;
    if (!td || !r->head.ddg)
        return;
    r->timeLabels = (ctx & V_CTX_TTICLABELS) != 0;
    const double start = r->head.ddg->timeStart, incr = r->head.ddg->timeIncr;
    const double *b = r->head.dataBox;
    r->time = VUaxCreate(td->low, td->high);
    if (!r->time)
        return;
    const double origin[2] = {b[0] + r->cw / 2, b[1] - 1};
    double ticGap = td->minTickGap;
    // Keeps ticks at least a column apart when times are whole numbers one apart, as a closer tick
    // would mark no column.
    if (incr == 1.0 && std::trunc(start) == start)
        ticGap = std::max(ticGap, r->cw);
    VUaxSet(r->time, V_AX_DIRECTION, 1, V_AX_LENGTH, (int)td->pixelLength, V_AX_ORIGIN, origin, V_AX_TICLABELS,
            r->timeLabels ? 1 : 0, V_AX_TICS, (ctx & V_CTX_TTICS) ? 1 : 0, V_AX_RANGE, start,
            start + 32766.0 * incr, V_AX_LABEL_SIDE, 1, V_AX_MIN_LABEL_GAP, (double)td->minLabelGap,
            V_AX_MIN_TIC_GAP, ticGap, V_AX_TIC_SIDE, 1, 0);
    fmt_axis_labels(r->time, tld);
    // An axis that cannot be laid out is dropped at once; the drawing functions take a null axis
    // as nothing to draw.
    if (!VUaxSetupForDrawing(r->time)) {
        VUaxDestroy(r->time);
        r->time = nullptr;
        return;
    }
    double bounds[4] = {0, 0, 0, 0};
    VUaxGet(r->time, V_AX_BOUNDS, bounds);
    VUaxGet(r->time, V_AX_TICLABEL_EXTENT, r->extent);
    r->axLen = td->pixelLength;
    r->axHeight = std::fabs(bounds[3] - bounds[1]) + 1;
    r->axStart = start;
    // Labels are centred on their ticks, so the box extends half a label beyond both ends of the
    // axis.
    r->axBox[0] = origin[0] - r->extent[0] / 2;
    r->axBox[2] = origin[0] + r->axLen + r->extent[0] / 2;
    r->axBox[3] = b[1] - 1;
    r->axBox[1] = b[1] - 1 - r->axHeight;
}

// Plain cells of column c from colours (one per row).
void sp_plain(SpRecord *r, int32_t c, const int32_t *colours)
{
    // Does nothing for a column outside the slots, which keeps the access to colX within bounds.
    if (c < 0 || c >= r->slots)
        return;
    const double x = r->colX[c];
    for (int32_t j = 0; j < r->rows; j++)
        sp_fill(r, x, r->rowY[j], x + r->cw - 1, r->rowY[j] + r->rh - 1, colours[j]);
}

// The colour and threshold index of a normalised value.
void sp_cell(const VXdvd &d, int16_t n, int32_t *colour, int16_t *index)
{
    // Without a threshold table all values share the variable's own colour.
    if (d.nctt <= 0) {
        *colour = VXcttcolor(d.color);
        *index = 0;
        return;
    }
    int32_t i = 0;
    // Stops at the first entry whose threshold is not below the value; the last entry takes the
    // rest. With thresholds 100, 200, 300 the value 200 gives index 1, 201 gives 2 and 900 also
    // gives 2.
    while (i < d.nctt - 1 && d.ctt[i].threshold < n)
        i++;
    *colour = VXcttcolor(d.ctt[i].color);
    *index = (int16_t)i;
}

void sp_cursor_draw(SpRecord *r)
{
    if (r->cursorW != 1)
        return;
    sp_fill(r, r->cursor[0], r->cursor[1], r->cursor[2], r->cursor[3], r->frame);
}

void sp_cursor_erase(SpRecord *r)
{
    if (r->cursorW != 1)
        return;
    sp_fill(r, r->cursor[0], r->cursor[1], r->cursor[2], r->cursor[3], sp_background(r));
}

void sp_cursor_home(SpRecord *r)
{
    const double *b = r->head.dataBox;
    r->cursor[0] = b[0] + std::round(r->cw / 2);
    r->cursor[1] = b[1];
    r->cursor[2] = r->cursor[0] + 1;
    r->cursor[3] = b[3];
}

struct SpMove {
    GRpoint a, b, to;
};

void sp_move_cb(void *arg)
{
    SpMove *m = static_cast<SpMove *>(arg);
    GRrasmove(&m->a, &m->b, &m->to);
}

// The column preparation before a new column is drawn.
void sp_prepare(SpRecord *r)
{
    const double *b = r->head.dataBox;
    // Continuous mode: the old cursor goes away and the column after the current one is cleared,
    // which leaves a gap between new and old data. At column 0 the cursor returns to the left and
    // the first two columns are cleared together.
    if (r->scroll < 1 && r->slots > r->scroll) {
        if (r->column > 0) {
            sp_cursor_erase(r);
            sp_erase(r, r->column + 1, 1);
        } else {
            sp_cursor_home(r);
            sp_erase(r, 0, r->single ? 1 : 2);
            const double t = sp_time_at(r, r->head.iterCount - 1);
            sp_axis_range(r, r->axStart, t + sp_incr(r));
        }
        return;
    }
    // In the scrolling modes room is made only when the picture has come back to column 0; other
    // columns are already clear.
    if (r->column != 0)
        return;
    if (r->scroll < r->slots) {
        if (r->rasMove) {
            // The device shifts the pixels left by scroll columns. Only the data area moves, so
            // the axis strip is cleared here and its ticks are drawn anew further down.
            SpMove m{{b[0] + r->scroll * r->cw, b[1]}, {b[2], b[3]}, {b[0], b[1]}};
            VOgGenericDraw(sp_move_cb, &m, r->box, r->clip, r->obscured);
            if (r->time)
                sp_fill(r, r->axBox[0], r->axBox[1], r->axBox[2], r->axBox[3], sp_background(r));
        } else {
            for (int32_t k = 0; k < r->kept; k++) {
                sp_erase(r, k, 1);
                const double t = r->axStart + k * sp_incr(r);
                sp_axis_range(r, t, t);
                // histIdx points at the oldest entry and the kept columns follow it. With kept =
                // 3, 4 entries and histIdx = 2, the entries 3, 0, 1 are repainted from left to
                // right.
                const int32_t e = (r->histIdx + k + 1) % r->histCount;
                sp_plain(r, k, r->hist + (size_t)e * r->rows);
            }
        }
        // Clears the columns freed by the scroll and resumes drawing at the first of them.
        sp_erase(r, r->kept, r->scroll);
        r->column = r->kept;
        sp_axis_range(r, r->axStart, sp_time_at(r, r->head.iterCount + r->scroll - 1));
    } else {
        // The scroll covers all slots: nothing is kept, and the axis starts anew at the current
        // iteration.
        sp_erase(r, 0, r->slots);
        if (r->time) {
            r->axStart = sp_time_at(r, r->head.iterCount - 1);
            VUaxSet(r->time, V_AX_START_VALUE, r->axStart, 0);
            sp_axis_whole(r);
        }
    }
}

void sp_advance(SpRecord *r)
{
    // From here on iterCount stands for the iteration that comes next, and the axis times below
    // depend on that.
    r->head.iterCount++;
    if (r->column < r->last) {
        r->column++;
        if (!r->head.firstPass)
            r->pageDone = r->column == r->last;
        const bool move = !r->head.firstPass || (r->notFirst && r->pageDone);
        if (move && r->cursorW == 1) {
            r->cursor[0] += r->cw;
            // The right edge of the cursor is held inside the data area.
            r->cursor[2] = std::min(r->cursor[2] + r->cw, r->head.dataBox[2]);
            sp_cursor_draw(r);
        }
    } else {
        r->column = 0;
        r->head.firstPass = 0;
        r->pageDone = 0;
        if (r->time) {
            // With 10 slots, scroll 4 and kept 6, iterCount is 11 after the tenth column. The axis
            // then starts 4 increments after the start time, which is iteration 5, the first one
            // kept. sp_prepare uses this start when it redraws the ticks.
            const double back = r->scroll < 1 ? 0 : r->kept;
            r->axStart = sp_time_at(r, r->head.iterCount - back - 1);
            VUaxSet(r->time, V_AX_START_VALUE, r->axStart, 0);
        }
    }
}

// ---- Methods ----

void sp_free(SpRecord *r)
{
    // Also has to cope with a record whose setup stopped early, so each pointer is tested.
    for (int32_t *p : {r->colX, r->rowY, r->hist})
        if (p)
            VUfree(p);
    sp_scratch_free(&r->scratch);
    if (r->time)
        VUaxDestroy(r->time);
    fmt_release(*r);
    VUfree(r);
}

int32_t sp_setup(QN_DATAGROUP *dg)
{
    const SpType *type = fmt_type_of(dg, sp_types);
    if (!type)
        return 0;
    // The limits are shared by both types, so the name is set for the current one before VXguard
    // sees them.
    sp_limits.name = type->name;
    if (dg->dfd && dg->dfd->data)
        VItempremove(dg->dfd);
    SpRecord *r = static_cast<SpRecord *>(VUmalloc(sizeof(SpRecord)));
    std::memset(r, 0, sizeof *r);
    r->type = type;
    r->head.devnum = -1;
    // Attached before the first step that can fail, because fmt_remove is given nothing but the
    // group.
    VPdgdfdata(dg, r);
    QN_DATAGROUP *exp = VIdgexpand(dg);
    r->head.dg = exp;
    if (!exp || !VXguard(exp, &sp_limits) || !exp->first)
        return fmt_remove(dg);
    VXssdextract(exp, &r->head);
    r->slots = std::max<int32_t>(VGdgslots(exp), 1);
    r->last = r->slots - 1;
    GRch_size(1, 1);
    r->frame = VXcttcolor(exp->frColor);
    r->single = r->slots == 1;
    // Interpolation and moving on the device are switched on together, and only if all three
    // raster queries succeed. Otherwise cells are plain and scrolling repaints from the history.
    if (type->interpolated && GRrasquery(13) && GRrasquery(12) && GRrasquery(11))
        r->rasMove = r->interp = 1;
    int32_t scroll = std::min<int32_t>(VGdgscroll_amount(exp), r->slots);
    if (scroll < 1)
        scroll = 0;
    int32_t samples = 1, d2 = 1, d1 = 1;
    VGvddim(exp->first, &samples, &d2, &d1);
    // With no scroll amount but as many slots as samples, the picture advances by whole pages.
    if (scroll == 0 && r->slots == samples)
        scroll = r->slots;
    r->scroll = scroll;
    r->kept = r->slots - scroll;
    r->column = 0;
    fmt_buffer(dg, exp);
    const int32_t nvars = r->head.ddg ? r->head.ddg->nvars : exp->varCount;
    fmt_access_digests(r->head, nvars, std::max(nvars, 1), r->fns, r->args);
    const int32_t dim1 = std::clamp(d1, 1, kMaxElements);
    r->rows = dim1;
    r->colX = static_cast<int32_t *>(VUmalloc(sizeof(int32_t) * (size_t)r->slots));
    r->rowY = static_cast<int32_t *>(VUmalloc(sizeof(int32_t) * (size_t)dim1));
    r->histCount = r->kept + 1;
    r->hist = static_cast<int32_t *>(VUmalloc(sizeof(int32_t) * (size_t)r->histCount * (size_t)dim1));
    const int32_t bk = sp_background(r);
    // Entries not yet filled hold the background colour, so repainting them shows an empty column.
    for (int32_t i = 0; i < r->histCount * dim1; i++)
        r->hist[i] = bk;
    VXtldexpand(exp);
    r->layout = VXldcreate(52);
    if (!r->layout || VXldsetup(exp, r->layout, type->name) != VX_LD_FITS)
        return fmt_remove(dg);
    VXldquery(r->layout, VX_LDQ_DATABOX, r->head.dataBox);
    VXldquery(r->layout, VX_LDQ_SLOTSIZE, r->head.slotSize);
    r->cw = r->head.slotSize[0];
    // Rows get a whole number of pixels: a slot 100 high with 30 rows gives 3 per row, and the
    // slot height is then set to 90. 120 rows in 50 pixels round to 0 and the formatter is
    // removed.
    r->rh = std::round(r->head.slotSize[1] / r->rows);
    // More elements than pixel rows leave no room for a row: the picture
    // does not fit, as a layout that does not.
    if (!(r->rh >= 1) || !(r->cw > 0))
        return fmt_remove(dg);
    r->head.slotSize[1] = r->rows * r->rh;
    r->height = sp_px(r->head.slotSize[1]);
    r->cursorW = -1;
    return 1;
}

int32_t sp_drcontext(QN_DATAGROUP *dg, double *clip, double **obscured)
{
    SpRecord *r = sp_record(dg);
    if (!r)
        return 0;
    fmt_select(r);
    r->clip = clip;
    r->obscured = obscured;
    VGdgscreenvp(dg, r->box);
    VUbf *buffer = VGdgdfbuffer(dg);
    int32_t n = buffer ? VUbfGetFirstIterCount(buffer, VU_BF_SEL_NEW) : 0;
    // In continuous mode the layout is given the count belonging to column 0: for 100 slots and a
    // first count of 205 that is 205 - 4 = 201.
    if (r->slots > 1 && r->scroll < 1 && n > 0)
        n = n - (n % r->slots - 1);
    VXldSet(r->layout, 1, n, 0);
    VOgGenericDraw(fmt_layout_cb<SpRecord>, r, r->box, clip, obscured);
    const uint32_t tctx = VGdgcontext(dg, V_CTX_TTICS | V_CTX_TTICLABELS);
    // The axis is made once and reused by later context calls.
    if ((tctx & V_CTX_TTICS) && !r->time)
        sp_axis_make(r, tctx);
    const double *b = r->head.dataBox;
    // Each position is rounded from its exact value, so errors do not add up: with columns 3.4
    // wide the offsets are 0, 3, 7, 10.
    for (int32_t i = 0; i < r->slots; i++)
        r->colX[i] = sp_px(i * r->cw + b[0]);
    for (int32_t j = 0; j < r->rows; j++)
        r->rowY[j] = sp_px(j * r->rh + b[1]);
    const uint32_t ctx = VGdgcontext(dg, V_CTX_OPAQUE | V_CTX_TIMEGRID | V_CTX_VALUEGRID);
    // The cursor is erased by filling with the background, which would cut holes into grid lines,
    // so it is used only on an opaque group without grids.
    if (r->scroll < 1 && (ctx & V_CTX_OPAQUE) && !(ctx & (V_CTX_TIMEGRID | V_CTX_VALUEGRID))) {
        r->cursorW = 1;
        sp_cursor_home(r);
    } else {
        r->cursorW = -1;
    }
    r->head.firstPass = 1;
    r->clip = nullptr;
    r->obscured = nullptr;
    return 1;
}

// Picks the starting column and iteration for the list, then for each iteration makes room if
// needed, turns the values into colours and indexes, paints, stores the column and advances.
int32_t sp_drdata(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel)
{
    SpRecord *r = sp_record(dg);
    if (!r)
        return 0;
    fmt_select(r);
    r->clip = clip;
    r->obscured = obscured;
    VUbf *buffer = VGdgdfbuffer(dg);
    GRbackcolor(sp_background(r));
    if (r->scroll > 0 && (sel == VU_BF_SEL_ALL || sel == VU_BF_SEL_DISPLAYED))
        r->column = 0;
    VUbfIteration *it = VUbfGetFirstIterData(buffer, sel);
    if (r->scroll < 1 && sel == VU_BF_SEL_DISPLAYED && it) {
        // With 100 slots a first count of 205 selects column 5 and 201 selects column 0. Since 205
        // itself belongs in column 4, the iteration is skipped below whenever the column is not 0.
        int32_t c = VUbfGetFirstIterCount(buffer, sel) % r->slots - 1;
        if (c != 0)
            c++;
        r->column = std::clamp(c, 0, r->last);
        const VXddg *g = r->head.ddg;
        r->notFirst = g && (g->timeStart + (it->count - 1) * g->timeIncr) != g->timeStart;
        if (r->column >= 1 || r->pageDone)
            it = VUbfGetNextIterData(buffer, sel, it);
    }
    // Set before the loop because sp_prepare derives axis times from it.
    if (it)
        r->head.iterCount = it->count;
    const VXdvd &d = r->head.dvd[0];
    int32_t colours[kMaxElements];
    int16_t index[kMaxElements];
    int32_t count = 0;
    for (; it; it = VUbfGetNextIterData(buffer, sel, it)) {
        count++;
        // During the first pass the columns are still empty and need no clearing.
        if (!r->head.firstPass)
            sp_prepare(r);
        for (int32_t j = 0; j < r->rows; j++) {
            // Starts at -1, so an element for which no value is delivered is coloured like the
            // lowest values.
            int16_t n = -1;
            VUbfGetNormValue(it, 0, 0, j, &n);
            sp_cell(d, n, &colours[j], &index[j]);
        }
        if (r->interp && d.nctt > 0) {
            SpColumn c{(double)r->colX[r->column], r->head.dataBox[1], r->cw, r->rh, r->height, r->rows,
                       index, r->prevIdx, d.ctt, d.nctt};
            // After a scroll drawing resumes at a column above 0, and the blend then starts from
            // the last column before the scroll, whose indexes are still in prevIdx.
            if (r->column == 0)
                sp_interp_first(c, &r->scratch, sp_emit, r);
            else
                sp_interp_next(c, &r->scratch, sp_emit, r);
            std::memcpy(r->prevIdx, index, sizeof(int16_t) * (size_t)r->rows);
        } else {
            sp_plain(r, r->column, colours);
        }
        // Stored before sp_advance, since the next sp_prepare may need this column for its
        // repaint.
        std::memcpy(r->hist + (size_t)r->histIdx * r->rows, colours, sizeof(int32_t) * (size_t)r->rows);
        r->histIdx = (r->histIdx + 1) % r->histCount;
        sp_advance(r);
    }
    // Comes after the loop, which still walks the list, and passes on how far the picture scrolls.
    VUbfShift(buffer, sel, r->scroll, 1);
    (void)count;
    r->clip = nullptr;
    r->obscured = nullptr;
    return 1;
}

int32_t sp_query(QN_DATAGROUP *dg, int32_t flag, void *out)
{
    SpRecord *r = sp_record(dg);
    if (!r)
        return 0;
    const int32_t common = fmt_common_query(dg, r->head, flag, out);
    // A negative result means the common part does not know the flag, so it is looked up here.
    if (common >= 0)
        return common;
    if (flag == V_Q_DATASLOTSIZE) {
        if (out) {
            // Reports the size of one cell, not of the whole slot: the height is that of a single
            // row.
            const double size[2] = {r->cw, r->rh};
            std::memcpy(out, size, sizeof size);
        }
        return 1;
    }
    VEerrsignal(VE_WARNING, 4, "Unknown query flag.", "VDspectro");
    return 0;
}

VDformatter sp_methods()
{
    return VDformatter{nullptr,        VDspectroCleanup,   nullptr,         nullptr,           VDspectroQuery,
                       VDspectroSetup, VDspectroDrContext, VDspectroDrData, VDspectroTakeData, VDspectroMessage};
}

[[maybe_unused]] const bool sp_registered = fmt_register(sp_types);

}  // namespace

bool sp_state(QN_DATAGROUP *dg, SpState *st)
{
    const SpRecord *r = sp_record(dg);
    // The type test keeps a group with another formatter's record from being read as an SpRecord;
    // st is left untouched in that case.
    if (!r || !st || !fmt_type_of(dg, sp_types))
        return false;
    std::memset(st, 0, sizeof *st);
    st->column = r->column;
    st->last = r->last;
    st->scroll = r->scroll;
    st->kept = r->kept;
    st->cw = r->cw;
    st->rh = r->rh;
    st->rows = r->rows;
    st->interp = r->interp;
    st->pageDone = r->pageDone;
    st->cursorW = r->cursorW;
    st->timeAxis = r->time != nullptr;
    st->timeLabels = r->timeLabels;
    std::memcpy(st->axBox, r->axBox, sizeof st->axBox);
    return true;
}

QN_BEGIN_DECLS

VDbuilder VDspectro = VDspectroFormatter;
VDbuilder VDspectrointp = VDspectrointpFormatter;

VDformatter *VDspectroFormatter(VDformatter *table)
{
    static VDformatter own;
    return fmt_methods(table, &own, sp_methods());
}

VDformatter *VDspectrointpFormatter(VDformatter *table)
{
    // Each builder has a table of its own although the methods are equal; the difference between
    // the types is found in setup from the group.
    static VDformatter own;
    return fmt_methods(table, &own, sp_methods());
}

int32_t VDspectroSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(sp_setup, dg) : 0; }

int32_t VDspectroDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t)
{
    // A null group needs no test here because sp_record answers it with null and the method
    // returns 0.
    return fmt_guard(sp_drcontext, dg, clip, obscured);
}

int32_t VDspectroDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list)
{
    return fmt_guard(sp_drdata, dg, clip, obscured, list);
}

int32_t VDspectroTakeData(QN_DATAGROUP *dg) { return dg ? fmt_takedata(dg, sp_record(dg)) : 0; }

int32_t VDspectroCleanup(void *record) { return fmt_cleanup(sp_free, record); }

int32_t VDspectroQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out)
{
    return fmt_guard(sp_query, dg, flag, out);
}

int32_t VDspectroMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

QN_END_DECLS
