/* The three-dimensional surface formatter (VD3d, VD3dsurface): one matrix
 * variable projected in perspective as a wire mesh, drawn front to back
 * against a floating horizon of one upper and one lower limit per screen
 * column so that hidden pieces are dropped, then the floor grids and value
 * lines hidden behind it. Visible pieces are batched and drawn banded by the
 * variable's colour thresholds. The data group's dispatch calls the methods. */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "formatter_common.h"
#include "qn_clrthresh.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_guard.h"
#include "qn_histbuf.h"
#include "qn_layout.h"
#include "qn_legend.h"
#include "qn_logdev.h"
#include "qn_memory.h"
#include "qn_prim.h"
#include "qn_surface3d.h"
#include "qn_ticks.h"
#include "qn_vardesc.h"
#include "qnkit/core/core_internal.h"

namespace {

// Half of the int16_t maximum: sf_drdata halves a normalised value to get a model height and
// sf_pairs_cb doubles it again for the colour thresholds, so 32767 becomes 16383 and then 32766. A
// change here has to be matched in both places.
constexpr int32_t SF_U = 16383;      // model unit: the height of the top of the value range
// Counts buffered points, not pieces: at two points a piece, one flush draws at most 250 pieces.
constexpr int32_t SF_MAX_SEGBUF = 500;

// Filled by sf_setup, except that the value line fields and pointCapacity wait for sf_drcontext.
// The record owns label, a clone that sf_cleanup frees, while valueTd only points into a variable
// of the expanded group and must not be freed here.
struct SfRecord {
    SAVED_DATA head;
    VXld *layout;
    double screen[4];          // the drawing box
    VIaccessFunction *fns;
    void **args;
    double labelArea[4];       // layout query 3 (a point) in the first two
    double labelCell[4];       // layout query 4 (an extent) in the first two
    VItld *label;
    VItd *valueTd;
    int32_t pointCapacity;
    int32_t axisLines;
    uint32_t gridColor;
    uint16_t columns, rows;    // at least 2 each
    int32_t realColumns, realRows;
    uint16_t step;
    uint16_t valueAxis;
    int32_t firstValueLine, valueLineSpacing, valueLineCount;
    uint8_t columnGrid, rowGrid;
    int32_t eye[3];            // x, z, y
    int32_t dataWidth, projWidth, dataHeight, projHeight;
    uint8_t valueLinesComputed;
};

const VDlimits sf_limits = {"VD3dsurface", 32767, 32767, 1, VD_LIM_SAMEDIMS | VD_LIM_ONESLOT};

// Gives null for a null group, and the drawing and query methods return 0 when they get no record.
SfRecord *sf_record(QN_DATAGROUP *dg) { return dg ? static_cast<SfRecord *>(VGdgdfdata(dg)) : nullptr; }

// A projected point: screen position and the model height 0..16383.
struct SfPoint {
    double X, Y;
    int32_t value;
};

// Projects the model point (x, z, y) through the eye; integer results.
void sf_project(const SfRecord *r, double x, double z, double y, double *X, double *Y)
{
    // The eye stands at z = -2 * SF_U, so f is 1 on the front plane z = 0 and shrinks with depth:
    // at z = 16383 it is 32766 / 49149, about two thirds. Points further back are thereby pulled
    // towards the eye's x and y.
    const double f = (double)r->eye[1] / ((double)r->eye[1] - z);
    *X = r->eye[0] + std::trunc((x - r->eye[0]) * f);
    *Y = r->eye[2] + std::trunc((y - r->eye[2]) * f);
}

// Fits a projected point to the data box.
SfPoint sf_fit(const SfRecord *r, double X, double Y, int32_t value)
{
    // A zero extent is replaced by 1 so that the divisions below stay defined.
    const double pw = r->projWidth ? r->projWidth : 1, ph = r->projHeight ? r->projHeight : 1;
    return SfPoint{r->dataWidth * X / pw + r->head.dataBox[0], r->dataHeight * Y / ph + r->head.dataBox[1], value};
}

// Runs a model point through both stages, perspective and then scaling. The height is kept as the
// point's value because after projection Y also depends on the depth.
SfPoint sf_model(const SfRecord *r, double x, double z, double y)
{
    double X, Y;
    sf_project(r, x, z, y, &X, &Y);
    return sf_fit(r, X, Y, (int32_t)y);
}

// ---- One DrData pass: the horizon, the segment buffer ----

struct SfPass {
    // State shared by sf_segment, sf_emit and sf_flush during one sf_drdata call. upper and lower
    // are indexed by screen column, and buffer holds the two ends of each visible piece next to
    // each other. colors applies to whatever is in the buffer at flush time, so the buffer has to
    // be flushed before colors changes.
    SfRecord *r;
    const double *clip;        // x1, y1, x2, y2
    double **obscured;
    std::vector<int32_t> upper, lower;
    int32_t H;
    std::vector<SfPoint> buffer;
    size_t capacity;
    bool clearMark;
    const VIctt *colors;
    int32_t colorCount;
};

struct SfFlushBlock {
    SfPass *p;
};

// Takes the points two at a time as separate pieces; consecutive pairs are not joined. The values
// are doubled to bring model heights back to the scale of the normalised data.
void sf_pairs_cb(void *arg)
{
    SfPass *p = static_cast<SfFlushBlock *>(arg)->p;
    for (size_t i = 0; i + 1 < p->buffer.size(); i += 2) {
        const double a[2] = {p->buffer[i].X, p->buffer[i].Y}, b[2] = {p->buffer[i + 1].X, p->buffer[i + 1].Y};
        VXcttvect(a, p->buffer[i].value * 2, b, p->buffer[i + 1].value * 2, p->colors, p->colorCount, nullptr);
    }
}

// Draws the buffered pieces (after clearing the data box when marked) and
// empties the buffer.
void sf_flush(SfPass *p)
{
    SfRecord *r = p->r;
    // The clear waits for the first flush of an iteration, and the mark is dropped afterwards so
    // that later flushes do not wipe pieces already drawn. It happens even with an empty buffer,
    // so an iteration without visible pieces still clears the box.
    if (p->clearMark) {
        GRcolor(VXcttcolor(r->head.ddg->bkColor));
        GRpoint p1{r->head.dataBox[0], r->head.dataBox[1]}, p2{r->head.dataBox[2], r->head.dataBox[3]};
        VOgRect(&p1, &p2, p->clip, p->obscured);
        p->clearMark = false;
    }
    if (p->buffer.size() >= 2) {
        SfFlushBlock b{p};
        VOgGenericDraw(sf_pairs_cb, &b, r->screen, p->clip, p->obscured);
    }
    p->buffer.clear();
}

// The test comes before the push. As capacity is even and ends arrive in pairs, a full buffer is
// met only when a new piece starts, so a flush never separates a start from its end.
void sf_emit(SfPass *p, double X, double Y, int32_t value)
{
    if (p->buffer.size() >= p->capacity)
        sf_flush(p);
    p->buffer.push_back(SfPoint{X, Y, value});
}

// Walks the segment A-B from its lower end, emitting the ends of its
// visible pieces; with update the horizon takes in the points walked.
void sf_segment(SfPass *p, const SfPoint &A, const SfPoint &B, bool interp, bool update)
{
    const double cx1 = p->clip[0], cx2 = p->clip[2];
    // Only x is tested here; the clip in y is left to the drawing calls, which receive the same
    // clip.
    if ((A.X < cx1 && B.X < cx1) || (A.X > cx2 && B.X > cx2))
        return;
    // Walking upwards makes dy zero or positive, so the stepping below needs a sign for x only.
    const SfPoint &S = A.Y <= B.Y ? A : B;
    const SfPoint &T = &S == &A ? B : A;
    const int32_t dx = (int32_t)std::trunc(T.X - S.X), dy = (int32_t)std::trunc(T.Y - S.Y);
    const int32_t sx = dx < 0 ? -1 : 1, n = std::abs(dx);
    const int32_t dv = T.value - S.value;
    // One step per unit along the longer direction: dx = 10 and dy = 4 take 10 steps, of which 4
    // also raise Y.
    const int32_t steps = std::max(n, dy);
    const int32_t W = (int32_t)p->upper.size();
    auto inside = [&](double x) { return x >= cx1 && x <= cx2; };
    // The index is limited twice, to the clip and to the horizon's size, because a clip wider than
    // the device would otherwise index past the vectors.
    auto column = [&](double x) {
        int32_t c = (int32_t)std::trunc(std::clamp(x, cx1, cx2));
        return std::clamp(c, 0, W - 1);
    };
    // Points strictly above the upper limit or strictly below the lower one show. A point exactly
    // on a limit counts as hidden.
    auto visible = [&](double x, double y) {
        if (!inside(x))
            return false;
        const int32_t c = column(x);
        return y > p->upper[c] || y < p->lower[c];
    };
    // Interpolates linearly by step: from 1000 to 3000 over 200 steps, step 50 gives 1500. The
    // product is formed in 64 bits, and a segment of zero steps keeps the value of its start.
    auto value_at = [&](int32_t k) {
        if (!interp)
            return SF_U;
        return steps ? S.value + (int32_t)((int64_t)dv * k / steps) : S.value;
    };
    // Widens the hidden band of a column and never narrows it, so a point already inside the band
    // changes nothing.
    auto raise = [&](int32_t c, int32_t lo, int32_t hi) {
        p->upper[c] = std::max(p->upper[c], hi);
        p->lower[c] = std::min(p->lower[c], lo);
    };
    const bool steep = n < dy;
    double X = S.X, Y = S.Y, prevX = X, prevY = Y;
    // Integer line stepping: e decides when the shorter direction moves as well. For dx = 3 and dy
    // = 7 it starts at -1 and triggers three x moves in seven steps.
    int32_t e = steep ? 2 * n - dy : 2 * dy - n;
    bool shown = false, wasInside = false;
    // The run of Y values of a steep walk at one column; the column takes
    // them in only when the walk moves on, so they do not hide each other.
    int32_t runCol = column(X), runLo = (int32_t)std::trunc(Y), runHi = runLo;
    bool runInside = inside(X);
    auto commit = [&] {
        if (update && runInside)
            raise(runCol, runLo, runHi);
    };
    bool stopped = false;
    for (int32_t k = 0; k <= steps; k++) {
        const bool in = inside(X);
        // X moves in one direction only, so a walk that has left the clip cannot come back. The
        // open piece is closed at the last point inside, whose step was k - 1.
        if (wasInside && !in) {
            if (shown)
                sf_emit(p, prevX, prevY, value_at(k - 1));
            shown = false;
            stopped = true;
            break;
        }
        wasInside = wasInside || in;
        const bool v = visible(X, Y);
        // A change of visibility starts or ends a piece. The start is the current point, the end
        // is the previous one, which was the last visible.
        if (v != shown) {
            if (v)
                sf_emit(p, X, Y, value_at(k));
            else
                sf_emit(p, prevX, prevY, value_at(k - 1));
            shown = v;
        }
        // A flat walk enters a new column at each step, so its point can go into the horizon at
        // once without hiding the next one.
        if (!steep && v && update)
            raise(column(X), (int32_t)std::trunc(Y), (int32_t)std::trunc(Y));
        if (k == steps)
            break;
        prevX = X;
        prevY = Y;
        if (steep) {
            Y += 1;
            // The finished column has to be committed before X moves, since commit still uses the
            // old runCol and its range.
            if (e >= 1) {
                commit();
                X += sx;
                e -= 2 * dy;
                runCol = column(X);
                runLo = runHi = (int32_t)std::trunc(Y);
                runInside = inside(X);
            } else {
                runHi = std::max(runHi, (int32_t)std::trunc(Y));
                runLo = std::min(runLo, (int32_t)std::trunc(Y));
            }
            e += 2 * n;
        } else {
            if (e > 0) {
                Y += 1;
                e -= 2 * n;
            }
            X += sx;
            e += 2 * dy;
        }
    }
    // The last column of a steep walk has no further x move to commit it, so it is taken in here.
    if (steep && !stopped)
        commit();
    // A piece still open ends at the exact end point, not at the stepped position, so neighbouring
    // segments meet there.
    if (shown)
        sf_emit(p, T.X, T.Y, interp ? T.value : SF_U);
}

// ---- Callbacks ----

void sf_label_cb(void *arg)
{
    SfRecord *r = static_cast<SfRecord *>(arg);
    int32_t fr = 0;
    VGdgfrcolor(r->head.dg, &fr);
    GRcolor(VXcttcolor(fr));
    GRch_size(1, 1);
    const VXddg *g = r->head.ddg;
    // iterCount is the number of the iteration being drawn, counted from 1, so the first one is
    // labelled with timeStart itself. sf_drdata raises the count only after this callback.
    VXnewfmtlabel(r->labelArea, g->timeStart + (r->head.iterCount - 1) * (double)g->timeIncr, r->label, 10);
}

// ---- Methods ----

void sf_cleanup(SfRecord *r)
{
    // The record goes last because the calls before it still read its fields.
    fmt_release(*r);
    if (r->label)
        VItldfree(r->label);
    VUfree(r);
}

int32_t sf_setup(QN_DATAGROUP *dg)
{
    if (dg->dfd && dg->dfd->data)
        VItempremove(dg->dfd);
    SfRecord *r = static_cast<SfRecord *>(VUmalloc(sizeof(SfRecord)));
    // Later code relies on the zeroes: a null label means no time label, and a clear
    // valueLinesComputed lets the first sf_drcontext compute the value lines.
    std::memset(r, 0, sizeof *r);
    QN_DATAGROUP *exp = VIdgexpand(dg);
    if (!exp || !VXguard(exp, &sf_limits) || !exp->first) {
        // The record is not attached to the group yet, so it and the expanded group are released
        // by hand. Once VPdgdfdata has run, failures leave through fmt_remove instead.
        if (exp)
            VPdgdelete(exp);
        VUfree(r);
        return 0;
    }
    r->head.dg = exp;
    VPdgdfdata(dg, r);
    VXssdextract(exp, &r->head);
    fmt_buffer(dg, exp);
    const int32_t n = r->head.ddg ? r->head.ddg->nvars : 0;
    fmt_access_digests(r->head, n, std::max(n, 1), r->fns, r->args);
    VGdgscreenvp(dg, r->screen);

    const uint32_t ctx = VGdgcontext(exp, 0x24C0);
    VXtldexpand(exp);
    r->layout = VXldcreate(11);
    if (!r->layout || VXldsetup(exp, r->layout, "VD3dsurface") != VX_LD_FITS)
        return fmt_remove(dg);
    VXldquery(r->layout, VX_LDQ_DATABOX, r->head.dataBox);
    if (ctx & V_CTX_TTICLABELS) {
        VXldquery(r->layout, VX_LDQ_TIMEPOINT, r->labelArea);
        VXldquery(r->layout, VX_LDQ_TICEXTENT, r->labelCell);
        // The label is optional; without one sf_drdata skips the time label.
        VItld *tld = exp->axes && exp->axes->time ? exp->axes->time->ticlabels : nullptr;
        if (tld)
            r->label = VItldclone(tld);
    }

    VDP *vd = exp->first;
    r->realColumns = std::max(vd->dim1, 1);
    r->realRows = std::max(vd->dim2, 1);
    // Counts intervals between points, at least one. A dimension of 1 therefore still yields two
    // mesh lines, and sf_drdata repeats the single value for the second.
    const int32_t c = std::max(1, vd->dim1 - 1), rr = std::max(1, vd->dim2 - 1);
    // Fits the longer side into SF_U units: 50 by 20 points give 49 and 19 intervals and a step of
    // 16383 / 49 = 334. From 16385 points on, the integer division gives 0 and setup fails.
    const int32_t s = SF_U / std::max(c, rr);
    if (s < 1) {
        VEerrsignal(VE_SEVERE, 6, "Too many data points for graph to plot. Reduce variable dimensions.", "VD3d");
        return fmt_remove(dg);
    }
    r->step = (uint16_t)s;
    // The eye sits at twice the mesh width and three times the model height, so X and Y both grow
    // with depth.
    r->eye[0] = 2 * c * s;
    r->eye[1] = -2 * SF_U;
    r->eye[2] = 3 * SF_U;
    double X, Y;
    // The far top corner at the largest x projects to the greatest X and Y of the model, so its
    // position is the extent that sf_fit scales to the data box.
    sf_project(r, (double)c * s, (double)rr * s, SF_U, &X, &Y);
    r->projWidth = (int32_t)X;
    r->projHeight = (int32_t)Y;
    r->columns = (uint16_t)(c + 1);
    r->rows = (uint16_t)(rr + 1);
    r->axisLines = 0;
    r->columnGrid = (ctx & V_CTX_D1TICS) ? 1 : 0;
    r->rowGrid = (ctx & V_CTX_D2TICS) ? 1 : 0;
    if (r->columnGrid)
        r->axisLines += r->columns;
    if (r->rowGrid)
        r->axisLines += r->rows;
    if (r->columnGrid || r->rowGrid)
        r->gridColor = (uint32_t)VUrgbtoindex(dg->device, 86, 86, 86);
    const double *b = r->head.dataBox;
    r->dataWidth = (int32_t)std::trunc(b[2] - b[0]);
    r->dataHeight = (int32_t)std::trunc(b[3] - b[1]);
    if (!(ctx & V_CTX_VTICS))
        return 1;
    r->valueAxis = 1;
    // On the front plane the projection leaves heights unchanged, so SF_U can go to sf_fit
    // directly. The resulting Y less the box's bottom is the length of the value axis on the
    // screen.
    SfPoint top = sf_fit(r, r->projWidth, SF_U, SF_U);
    VItd *td = vd->valLabel && vd->valLabel->ticlabels ? vd->valLabel->ticlabels->td : nullptr;
    r->valueTd = td;
    if (td) {
        // The descriptor follows its variable's log flag once laid out;
        // before that the flag of the variable is the one to go by.
        if ((td->log || (vd->flags & VI_VD_LOG)) && (td->low <= 0 || td->high <= 0)) {
            VEerrsignal(VE_SEVERE, 4, "Log value axis must have positive min and max.", "VD3d");
            return fmt_remove(dg);
        }
        // The clamp keeps the conversion to int16_t in range for a very tall box.
        td->pixelLength = (int16_t)std::clamp(std::trunc(top.Y - b[1]), -32768.0, 32767.0);
    }
    return 1;
}

// The value lines, computed once from the value tick descriptor.
void sf_value_lines(SfRecord *r)
{
    // Set before the early returns, so a missing descriptor or an empty range is not tried again
    // and leaves the line count at 0.
    r->valueLinesComputed = 1;
    const VItd *td = r->valueTd;
    if (!td)
        return;
    double lo = td->low, hi = td->high;
    if (td->log || (r->head.dg->first->flags & VI_VD_LOG)) {
        lo = std::log10(lo);
        hi = std::log10(hi);
    }
    // Written as a negated comparison so that NaN limits are refused as well as an empty or
    // reversed range.
    if (!(hi > lo) || !std::isfinite(hi - lo))
        return;
    // With a value axis each floor line gains a partner running up a wall; sf_axis_segments adds
    // the same pairs.
    r->axisLines *= 2;
    const double g = SF_U / (hi - lo);
    // With limits 0 to 100, ticks every 10 from 0 and a label on every second tick, the tick
    // spacing is 1638 units and the line spacing 3276, which gives 16383 / 3276 + 1 = 6 lines.
    int32_t first = (int32_t)std::trunc((td->firstTick - lo) * g);
    int32_t spacing = (int32_t)std::trunc(g * td->tickStep);
    // Moves to the first labelled tick using the spacing of single ticks, so this has to come
    // before spacing is multiplied. In the example above a phase of 1 starts at 1638 and leaves 5
    // lines.
    if (td->labelPhase != 0)
        first += spacing * (td->labelInterval - td->labelPhase);
    if (td->labelInterval > 0)
        spacing *= td->labelInterval;
    // A spacing of less than one model unit would ask for more lines than
    // the model has heights; none are drawn then.
    int32_t count = spacing > 0 && first <= SF_U ? (SF_U - first) / spacing + 1 : 0;
    r->firstValueLine = first;
    r->valueLineSpacing = spacing;
    r->valueLineCount = std::max(count, 0);
    r->axisLines += 2 * r->valueLineCount;
}

int32_t sf_drcontext(QN_DATAGROUP *dg, double *clip, double **obscured)
{
    SfRecord *r = sf_record(dg);
    if (!r)
        return 0;
    fmt_select(r);
    VOgGenericDraw(fmt_layout_cb<SfRecord>, r, r->screen, clip, obscured);
    if (!r->valueLinesComputed && r->valueAxis)
        sf_value_lines(r);
    // Two points for each axis line or one for each mesh point, whichever is more. It follows
    // sf_value_lines because that changes axisLines.
    r->pointCapacity = std::max(2 * r->axisLines, (int32_t)r->columns * r->rows);
    r->head.firstPass = 1;
    return 1;
}

// The grid and value lines as pairs of model points (x, z, y).
void sf_axis_segments(const SfRecord *r, std::vector<SfPoint> &out)
{
    const double s = r->step, cs = (double)(r->columns - 1) * s, rs = (double)(r->rows - 1) * s;
    auto add = [&](double x0, double z0, double y0, double x1, double z1, double y1) {
        out.push_back(sf_model(r, x0, z0, y0));
        out.push_back(sf_model(r, x1, z1, y1));
    };
    // Column lines cross the floor from front to back and, with a value axis, continue up the back
    // wall. Row lines do the same across the floor and up the wall at x = 0.
    if (r->columnGrid)
        for (int32_t k = 0; k < r->columns; k++) {
            add(k * s, 0, 0, k * s, rs, 0);
            if (r->valueAxis)
                add(k * s, rs, 0, k * s, rs, SF_U);
        }
    if (r->rowGrid)
        for (int32_t k = 0; k < r->rows; k++) {
            add(0, k * s, 0, cs, k * s, 0);
            if (r->valueAxis)
                add(0, k * s, 0, 0, k * s, SF_U);
        }
    if (r->valueAxis)
        for (int32_t k = 0; k < r->valueLineCount; k++) {
            // Each value line is drawn as two segments that meet in the corner x = 0, z = rs, one
            // on each wall.
            const double t = r->firstValueLine + (double)k * r->valueLineSpacing;
            add(0, 0, t, 0, rs, t);
            add(0, rs, t, cs, rs, t);
        }
}

int32_t sf_drdata(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list)
{
    SfRecord *r = sf_record(dg);
    if (!r)
        return 0;
    fmt_select(r);
    VUbf *buffer = VGdgdfbuffer(dg);
    GRbackcolor(VXcttcolor(r->head.ddg->bkColor));
    int aw = 0, ah = 0;
    GRaspect_ratio(&aw, &ah);
    SfPass p{};
    p.r = r;
    p.clip = clip ? clip : r->screen;
    p.obscured = obscured;
    // The starting limits are crossed, 0 above and ah + 1 below, so any y passes at least one of
    // the visibility tests until something has been drawn in its column.
    p.upper.assign((size_t)std::max(aw, 0) + 1, 0);
    p.lower.assign((size_t)std::max(aw, 0) + 1, ah + 1);
    p.H = ah + 1;
    const int32_t cols = r->columns, rows = r->rows;
    // At least two rows and two columns make this 16 or more. The rounding to an even number
    // upholds the pairing that sf_emit depends on.
    p.capacity = (size_t)std::min<int64_t>(4LL * cols * rows, SF_MAX_SEGBUF);
    p.capacity -= p.capacity % 2;
    p.buffer.reserve(p.capacity);
    const VXdvd &d = r->head.dvd[0];
    // Without thresholds the whole mesh has one colour, so there is no need to interpolate values
    // along the segments.
    const bool interp = d.nctt > 0;
    std::vector<SfPoint> grid((size_t)r->pointCapacity > (size_t)cols * rows ? (size_t)r->pointCapacity
                                                                             : (size_t)cols * rows);
    std::vector<SfPoint> axis;
    const double s = r->step;
    r->head.iterCount = VUbfGetFirstIterCount(buffer, list);
    for (VUbfIteration *it = VUbfGetFirstIterData(buffer, list); it; it = VUbfGetNextIterData(buffer, list, it)) {
        for (int32_t i = 0; i < rows; i++)
            for (int32_t j = 0; j < cols; j++) {
                int16_t v = 0;
                VUbfGetNormValue(it, 0, std::min(i, r->realRows - 1), std::min(j, r->realColumns - 1), &v);
                // Negative normalised values are drawn on the floor.
                const int32_t y = std::max(0, v / 2);
                // Data column 0 goes to the largest x and the last column to x = 0, while row 0
                // lies on the front plane.
                grid[(size_t)i * cols + j] = sf_model(r, (double)(cols - 1 - j) * s, (double)i * s, y);
            }
        p.clearMark = r->head.opaque != 0;
        p.buffer.clear();
        p.colors = d.nctt > 0 ? d.ctt : VX_CTT_COLOR(d.color);
        p.colorCount = d.nctt;
        std::fill(p.upper.begin(), p.upper.end(), 0);
        std::fill(p.lower.begin(), p.lower.end(), p.H);
        // The order matters: a row's own edges come first and then those leading to the row
        // behind, so nearer pieces are in the horizon before anything they may cover. Reversing
        // the rows would let the back show through.
        for (int32_t i = 0; i < rows; i++) {
            const SfPoint *row = &grid[(size_t)i * cols];
            for (int32_t j = 0; j + 1 < cols; j++)
                sf_segment(&p, row[j], row[j + 1], interp, true);
            if (i + 1 < rows)
                for (int32_t j = 0; j < cols; j++)
                    sf_segment(&p, row[j], row[j + cols], interp, true);
        }
        axis.clear();
        sf_axis_segments(r, axis);
        if (!axis.empty()) {
            // The buffered mesh has to be drawn with its own colours before the grid colour
            // replaces them.
            sf_flush(&p);
            p.colors = VX_CTT_COLOR((int32_t)r->gridColor);
            p.colorCount = 0;
            // The axis lines are tested against the finished mesh but do not update the horizon,
            // so they never hide one another.
            for (size_t k = axis.size(); k >= 2; k -= 2)
                sf_segment(&p, axis[k - 2], axis[k - 1], false, false);
        }
        sf_flush(&p);
        if (r->label)
            VOgGenericDraw(sf_label_cb, r, r->screen, clip, obscured);
        r->head.iterCount++;
        r->head.firstPass = 0;
    }
    VUbfShift(buffer, list, 0, 1);
    return 1;
}

// Accepts a null out, in which case the return value only tells whether the flag is known.
int32_t sf_query(QN_DATAGROUP *dg, int32_t flag, void *out)
{
    SfRecord *r = sf_record(dg);
    if (!r)
        return 0;
    const double *b = r->head.dataBox;
    switch (flag) {
    case V_Q_DATABOX:
        if (out)
            std::memcpy(out, b, 4 * sizeof(double));
        return 1;
    case V_Q_SLOTSIZE:
        if (out) {
            // Both edges of the box are counted: from 10 to 109 makes a width of 100.
            const double size[2] = {1 + b[2] - b[0], 1 + b[3] - b[1]};
            std::memcpy(out, size, sizeof size);
        }
        return 1;
    case V_Q_CLIPPING:
        if (out)
            *static_cast<uint8_t *>(out) = fmt_clipping(dg);
        return 1;
    default:
        VEerrsignal(VE_WARNING, 4, "Unknown query flag.", "VD3dsrface");
        return 0;
    }
}

// Both builders install the same methods; the null entries are slots for which this formatter
// supplies nothing.
VDformatter *sf_fill(VDformatter *table, VDformatter *own)
{
    return fmt_methods(table, own, VDformatter{nullptr, VD3dsurfaceCleanup, nullptr, nullptr, VD3dsurfaceQuery,
                                               VD3dsurfaceSetup, VD3dsurfaceDrContext, VD3dsurfaceDrData,
                                               VD3dsurfaceTakeData, VD3dsurfaceMessage});
}

// The variable exists for its initialiser, which registers both names during static
// initialisation. Only the addresses of the builders are taken, so their later definition does no
// harm.
[[maybe_unused]] const bool sf_registered = fmt_register({{"VD3d", &VD3d}, {"VD3dsurface", &VD3dsurface}});

}  // namespace

QN_BEGIN_DECLS

VDbuilder VD3d = VD3dFormatter;
VDbuilder VD3dsurface = VD3dsurfaceFormatter;

VDformatter *VD3dFormatter(VDformatter *table)
{
    // Each builder keeps its own static table, so the two names do not share one.
    static VDformatter own;
    return sf_fill(table, &own);
}
VDformatter *VD3dsurfaceFormatter(VDformatter *table)
{
    static VDformatter own;
    return sf_fill(table, &own);
}

int32_t VD3dsurfaceSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(sf_setup, dg) : 0; }

// A null group is caught by sf_record, so it is not tested here. The last argument is ignored.
int32_t VD3dsurfaceDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t)
{
    return fmt_guard(sf_drcontext, dg, clip, obscured);
}

int32_t VD3dsurfaceTakeData(QN_DATAGROUP *dg) { return fmt_takedata(dg, sf_record(dg)); }

int32_t VD3dsurfaceDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list)
{
    return fmt_guard(sf_drdata, dg, clip, obscured, list);
}

int32_t VD3dsurfaceCleanup(void *record) { return fmt_cleanup(sf_cleanup, record); }

int32_t VD3dsurfaceQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out)
{
    return fmt_guard(sf_query, dg, flag, out);
}

// Accepts any message, does nothing and reports success.
int32_t VD3dsurfaceMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

QN_END_DECLS
