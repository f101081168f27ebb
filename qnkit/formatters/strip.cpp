/* The strip chart formatter: six graph types that draw each variable as a
 * polyline over the group's time slots, scrolling by as many slots as new
 * iterations arrive. Everything is computed in a logical frame (x along
 * time from the oldest column, y along the value from the low end) and
 * turned to the screen by the type's orientation only for the drawing
 * calls. The raster twins move the data area with GRrasmove and draw only
 * the new columns. The data group's dispatch calls the methods; queries go
 * to the strip lookups and pick lists of the graph layer. */
#include <algorithm>
#include <cmath>
#include <cstring>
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
#include "qn_lookup.h"
#include "qn_memory.h"
#include "qn_picklist.h"
#include "qn_prim.h"
#include "qn_strip.h"
#include "qn_symbols.h"
#include "qn_ticks.h"
#include "qn_vardesc.h"
#include "slots_internal.h"
#include "strip_internal.h"

// ---- The orientation ----

bool st_time_horizontal(const StripOrientation &o) { return o.timeAngle == 0 || o.timeAngle == 180; }

void st_to_screen(const StripOrientation &o, double x, double y, double *sx, double *sy)
{
    const bool v270 = o.valueAngle == 270, v0 = o.valueAngle == 0;
    double a, b;
    switch (o.timeAngle) {
    case 0: a = v270 ? x : o.width - x, b = y; break;
    case 180: a = v270 ? x : o.width - x, b = o.height - y; break;
    case 90: a = o.width - y, b = v0 ? x : o.height - x; break;
    default: a = y, b = v0 ? x : o.height - x; break;
    }
    *sx = a + o.ox;
    *sy = b + o.oy;
}

void st_to_logical(const StripOrientation &o, double sx, double sy, double *x, double *y)
{
    const bool v270 = o.valueAngle == 270, v0 = o.valueAngle == 0;
    sx -= o.ox;
    sy -= o.oy;
    switch (o.timeAngle) {
    case 0: *x = v270 ? sx : o.width - sx, *y = sy; break;
    case 180: *x = v270 ? sx : o.width - sx, *y = o.height - sy; break;
    case 90: *y = o.width - sx, *x = v0 ? sy : o.height - sy; break;
    default: *y = sx, *x = v0 ? sy : o.height - sy; break;
    }
}

void st_vector(const StripOrientation &o, double dx, double dy, double *sx, double *sy)
{
    const bool v270 = o.valueAngle == 270, v0 = o.valueAngle == 0;
    switch (o.timeAngle) {
    case 0: *sx = v270 ? dx : -dx, *sy = dy; break;
    case 180: *sx = v270 ? dx : -dx, *sy = -dy; break;
    case 90: *sx = -dy, *sy = v0 ? dx : -dx; break;
    default: *sx = dy, *sy = v0 ? dx : -dx; break;
    }
}

// A logical box to the screen (or back), normalised.
void st_box_screen(const StripOrientation &o, const double *l, double *s)
{
    double ax, ay, bx, by;
    st_to_screen(o, l[0], l[1], &ax, &ay);
    st_to_screen(o, l[2], l[3], &bx, &by);
    s[0] = std::min(ax, bx), s[1] = std::min(ay, by), s[2] = std::max(ax, bx), s[3] = std::max(ay, by);
}
void st_box_logical(const StripOrientation &o, const double *s, double *l)
{
    double ax, ay, bx, by;
    st_to_logical(o, s[0], s[1], &ax, &ay);
    st_to_logical(o, s[2], s[3], &bx, &by);
    l[0] = std::min(ax, bx), l[1] = std::min(ay, by), l[2] = std::max(ax, bx), l[3] = std::max(ay, by);
}



namespace {

constexpr uint32_t ST_CTX_MASK = 0x6005A;   // context, outline, time ticks and labels, both grids
constexpr uint32_t ST_CTX_SELF = 0x60050;   // what drcontext draws itself instead of the layout

struct StripType {
    VDbuilder *word;
    const char *name;
    int32_t code;
    int32_t timeAngle, valueAngle;
    bool raster;
};
const StripType st_types[] = {
    {&VDstrip, "VDstrip", 28, 0, 270, false},
    {&VDstripras, "VDstripras", 28, 0, 270, true},
    {&VDvstrip, "VDvstrip", 54, 270, 180, false},
    {&VDvstrip_r, "VDvstrip_r", 54, 270, 180, true},
    {&VDwaterfall, "VDwaterfall", 55, 270, 0, false},
    {&VDwaterfall_r, "VDwaterfall_r", 55, 270, 0, true},
};

// One limits record for the six types; setup writes the current name in.
VDlimits st_limits = {"VDstrip", 1, 1, 10, VD_LIM_SAMEDIMS};

VDformatter *st_fill(VDformatter *table, VDformatter *own)
{
    return fmt_methods(table, own, VDformatter{nullptr, VDstripCleanup, nullptr, nullptr, VDstripQuery, VDstripSetup,
                                               VDstripDrContext, VDstripDrData, VDstripTakeData, VDstripMessage});
}

StripRecord *st_record(QN_DATAGROUP *dg) { return dg ? static_cast<StripRecord *>(VGdgdfdata(dg)) : nullptr; }

// ---- The orientation ----

// Logical data extents: along time and along the value.
double st_lwidth(const StripRecord *r) { return st_time_horizontal(r->o) ? r->o.width : r->o.height; }
double st_lheight(const StripRecord *r) { return st_time_horizontal(r->o) ? r->o.height : r->o.width; }
// Logical slot size: slot width along time, data height along the value.
double st_w(const StripRecord *r) { return st_time_horizontal(r->o) ? r->head.slotSize[0] : r->head.slotSize[1]; }
double st_h(const StripRecord *r) { return st_time_horizontal(r->o) ? r->head.slotSize[1] : r->head.slotSize[0]; }
// The tick-label extent along the time direction.
double st_label_extent(const StripRecord *r) { return st_time_horizontal(r->o) ? r->extent[0] : r->extent[1]; }

int32_t st_background(const StripRecord *r) { return r->head.ddg ? r->head.ddg->bkColor : 0; }
int32_t st_data_background(const StripRecord *r) { return r->head.ddg ? r->head.ddg->dataBkColor : 0; }

// ---- Drawing through VOgGenericDraw ----

void st_axis_cb(void *arg) { VUaxDraw(static_cast<VUax *>(arg)); }
void st_layout_cb(void *arg)
{
    StripRecord *r = static_cast<StripRecord *>(arg);
    VXlddisplay(r->head.dg, r->layout);
}
void st_frame_cb(void *arg) { VXvpbevelframe(static_cast<const VIframe *>(arg)); }

void st_draw_axis(StripRecord *r, VUax *ax)
{
    GRcolor(r->frame);
    GRch_size(1, 1);
    VOgGenericDraw(st_axis_cb, ax, r->box, r->clip, r->obscured);
}

void st_outline(StripRecord *r)
{
    GRcolor(r->frame);
    VOgGenericDraw(st_frame_cb, &r->dataFrame, r->box, r->clip, r->obscured);
}

struct LineBlock {
    GRpoint p, q;
    int32_t color;
    int32_t style;             // above 1: a patterned line of that type
};
void st_line_cb(void *arg)
{
    LineBlock *b = static_cast<LineBlock *>(arg);
    GRcolor(b->color);
    if (b->style > 1)
        GRmv_and_line(&b->p, &b->q, b->style, 1);
    else
        GRmove_and_vector(&b->p, &b->q);
}

// A logical line in colour, culled by its own box, clipped to clip.
void st_line(StripRecord *r, double xa, double ya, double xb, double yb, int32_t color, int32_t style,
             const double *clip, const double *box = nullptr)
{
    LineBlock b{};
    st_to_screen(r->o, xa, ya, &b.p.x, &b.p.y);
    st_to_screen(r->o, xb, yb, &b.q.x, &b.q.y);
    b.color = color;
    b.style = style;
    double own[4] = {std::min(b.p.x, b.q.x), std::min(b.p.y, b.q.y), std::max(b.p.x, b.q.x),
                     std::max(b.p.y, b.q.y)};
    VOgGenericDraw(st_line_cb, &b, box ? box : own, clip, r->obscured);
}

// A logical rectangle filled in colour through VOgRect.
void st_fill(StripRecord *r, double xa, double ya, double xb, double yb, int32_t color)
{
    double l[4] = {xa, ya, xb, yb}, s[4];
    st_box_screen(r->o, l, s);
    GRcolor(color);
    GRpoint p1{s[0], s[1]}, p2{s[2], s[3]};
    VOgRect(&p1, &p2, r->clip, r->obscured);
}

// A screen rectangle filled in colour through VOgRect with the caller's
// clip (the bands beside the data area lie outside the cut clip).
void st_fill_screen(StripRecord *r, const double *s, int32_t color, const double *clip)
{
    GRcolor(color);
    GRpoint p1{s[0], s[1]}, p2{s[2], s[3]};
    VOgRect(&p1, &p2, clip, r->obscured);
}

struct MoveBlock {
    GRpoint a, b, to;
};
void st_move_cb(void *arg)
{
    MoveBlock *m = static_cast<MoveBlock *>(arg);
    GRrasmove(&m->a, &m->b, &m->to);
}

// Moves the pixels of a logical box (both ends inclusive) by a logical
// offset with GRrasmove; box is the primitive's box on the screen. The
// device moves the columns right of the first corner's x up to the second
// corner's and the rows between both corners' y, so the first corner
// stands one column left of the box.
void st_move(StripRecord *r, double xa, double ya, double xb, double yb, double dx, double dy, const double *box)
{
    double l[4] = {xa, ya, xb, yb}, s[4], vx, vy;
    st_box_screen(r->o, l, s);
    st_vector(r->o, dx, dy, &vx, &vy);
    MoveBlock m{{s[0] - 1, s[1]}, {s[2], s[3]}, {s[0] - 1 + vx, s[1] + vy}};
    VOgGenericDraw(st_move_cb, &m, box, r->clip, r->obscured);
}

struct PieceBlock {
    double p[2], q[2];
    int32_t vp, vq;
    const VIctt *ctt;
    int32_t nctt;
    const int32_t *color;
    int32_t ltype, lwidth;
};
void st_piece_cb(void *arg)
{
    PieceBlock *b = static_cast<PieceBlock *>(arg);
    VXcttline(b->p, b->vp, b->q, b->vq, b->ctt, b->nctt, b->color, b->ltype, b->lwidth);
}

// The piece of variable v's polyline between two logical points with their
// normalised values; erase draws it in the data-area background colour.
void st_piece(StripRecord *r, int32_t v, double xa, double ya, int32_t na, double xb, double yb, int32_t nb,
              bool erase, const double *clip)
{
    const VXdvd &d = r->head.dvd[v];
    int32_t back = st_data_background(r);
    PieceBlock b{};
    st_to_screen(r->o, xa, ya, &b.p[0], &b.p[1]);
    st_to_screen(r->o, xb, yb, &b.q[0], &b.q[1]);
    b.vp = na, b.vq = nb;
    b.ctt = d.nctt > 0 ? d.ctt : VX_CTT_COLOR(d.color);
    b.nctt = d.nctt;
    b.color = erase ? &back : nullptr;
    b.ltype = d.ltype, b.lwidth = d.lwidth;
    double box[4] = {std::min(b.p[0], b.q[0]), std::min(b.p[1], b.q[1]), std::max(b.p[0], b.q[0]),
                     std::max(b.p[1], b.q[1])};
    VOgGenericDraw(st_piece_cb, &b, box, clip, r->obscured);
}

// ---- Setup ----

void st_time_axis_setup(StripRecord *r, QN_DATAGROUP *exp)
{
    VItld *tld = exp->axes && exp->axes->time ? exp->axes->time->ticlabels : nullptr;
    VItd *td = tld ? tld->td : nullptr;
    if (!td)
        return;
    const double start = r->head.ddg->timeStart, incr = r->head.ddg->timeIncr;
    r->timeIncr = incr;
    const bool ticks = (r->ctx & V_CTX_TTICS) != 0;
    const int32_t S = r->slots;
    const double lw = st_lwidth(r), lh = st_lheight(r), e = st_label_extent(r);
    td->low = start - (S - 1) * incr;
    td->high = start;
    td->pixelLength = (int16_t)std::clamp(std::lround(1 + lw), 1L, 32767L);
    td->minTickGap = 4;
    td->minLabelGap = (int16_t)std::max<long>(std::lround(e + 4), (td->pixelLength + 10) / 20);
    td->flags &= ~1u;
    td->labelInterval = 0;
    VXtdsetup(td);
    double ticGap = td->minTickGap;
    if (incr == 1.0 && std::trunc(start) == start)
        ticGap = std::max(4.0, st_w(r));

    const double x1 = r->head.dataBox[0], y1 = r->head.dataBox[1], x2 = r->head.dataBox[2], y2 = r->head.dataBox[3];
    const double tl = VXtic_length(), off = VXticlabel_offset(), w = r->extent[0], h = r->extent[1];
    double origin[2];
    int32_t direction, side;
    std::memset(r->tickArea, 0, sizeof r->tickArea);
    std::memset(r->labelArea, 0, sizeof r->labelArea);
    if (st_time_horizontal(r->o)) {
        // Time tick marks below the data area; the label band below them.
        const double t[4] = {x1 - 1, y1 - 1 - tl, x2 + 1, y1 - 2};
        if (ticks)
            std::memcpy(r->tickArea, t, sizeof t);
        origin[0] = ticks ? x1 - 1 : x1, origin[1] = ticks ? y1 - 1 : y1;
        direction = 1, side = 1;
        if (e != 0) {
            const double half = std::round(w / 2);
            r->labelArea[0] = t[0] - half, r->labelArea[1] = y1 - 1 - off - h;
            r->labelArea[2] = t[2] + half, r->labelArea[3] = y1 - 1 - off;
        }
    } else {
        const double t[4] = {x1 - 1 - tl, y1 - 1, x1 - 2, y2 + 1};
        if (ticks)
            std::memcpy(r->tickArea, t, sizeof t);
        if (r->o.valueAngle != 0) {
            origin[0] = ticks ? x1 - 1 : x1, origin[1] = ticks ? y2 + 1 : y2;
            direction = 4, side = 1;
        } else {
            origin[0] = ticks ? x1 - 1 : x1, origin[1] = ticks ? y1 - 1 : y1;
            direction = 2, side = 3;
        }
        if (e != 0) {
            const double half = std::round(h / 2);
            r->labelArea[0] = x1 - 1 - off - w, r->labelArea[1] = y1 - 1 - half;
            r->labelArea[2] = x1 - 1 - off, r->labelArea[3] = y2 + 1 + half;
        }
    }
    if (e == 0) {
        r->ctx &= ~V_CTX_TTICLABELS;
        r->labelArea[2] = 0;
    }
    r->time = VUaxCreate(td->low, td->high);
    if (!r->time)
        return;
    r->timeLeft = td->low;
    r->timeHigh = td->high;
    const uint32_t eff = exp->effective & r->ctx;
    VUaxSet(r->time, V_AX_DIRECTION, (int)direction, V_AX_LENGTH, (int)td->pixelLength, V_AX_ORIGIN, origin,
            V_AX_TICLABELS, (eff & 0x40) ? 1 : 0, V_AX_TICS, (eff & 0x10) ? 1 : 0, V_AX_LABEL_SIDE, (int)side,
            V_AX_TIC_SIDE, (int)side, V_AX_RANGE, start, start + 32768.0 * incr, V_AX_MIN_LABEL_GAP,
            (double)td->minLabelGap, V_AX_MIN_TIC_GAP, ticGap, 0);
    fmt_axis_labels(r->time, tld);
    if (r->ctx & V_CTX_TIMEGRID) {
        int32_t type = 0;
        const int32_t grid = sl_grid_color(exp, &type);
        VUaxSet(r->time, V_AX_COLOR, (int)r->frame, V_AX_GRID, 1, V_AX_GRID_COLOR, (int)grid, V_AX_FLAG42, 1,
                V_AX_GRID_LENGTH, (int)std::lround(lh + 1), V_AX_GRID_LINETYPE, (int)type, V_AX_GRID_SIDE,
                side == 3 ? 1 : 3, 0);
    }
}

int32_t st_abandon(StripRecord *r)
{
    if (r->head.dg)
        VPdgdelete(r->head.dg);
    VUfree(r);
    return 0;
}

int32_t st_setup(QN_DATAGROUP *dg)
{
    const StripType *type = fmt_type_of(dg, st_types);
    if (!type)
        return 0;
    st_limits.name = type->name;
    if (dg->dfd && dg->dfd->data)
        VItempremove(dg->dfd);
    StripRecord *r = static_cast<StripRecord *>(VUmalloc(sizeof(StripRecord)));
    if (!r)
        return 0;
    std::memset(r, 0, sizeof *r);
    QN_DATAGROUP *exp = VIdgexpand(dg);
    r->head.dg = exp;
    if (!exp || !VXguard(exp, &st_limits) || exp->varCount < 1)
        return st_abandon(r);
    if (exp->slots == 1) {
        VEerrsignal(VE_SEVERE, 6, "Must have number of data samples greater than one.", type->name);
        return st_abandon(r);
    }
    VXssdextract(exp, &r->head);
    r->head.dg = exp;
    fmt_select(r);
    if (type->raster)
        r->raster = GRrasquery(13) && GRrasquery(12) && GRrasquery(11) ? 1 : 0;
    r->timeIncr = 1.0;
    r->columnGrid = 1;
    const char *manual = VGdgdfarg_value(dg, "QN_STRIP_MANUAL_GRID");
    if (manual && std::strcmp(manual, "NO") != 0)
        r->columnGrid = 0;
    VPdgdfdata(dg, r);
    fmt_buffer(dg, exp);

    r->slots = exp->slots;
    r->nvars = (int32_t)(intptr_t)VGdgvd(exp, 0);
    fmt_access(exp, r->fns, r->args);
    VGdgscreenvp(exp, r->box);
    r->count = r->nvars * r->slots;
    r->values = static_cast<uint16_t *>(VUmalloc(sizeof(uint16_t) * (size_t)(r->count + 1)));
    r->positions = static_cast<int16_t *>(VUmalloc(sizeof(int16_t) * (size_t)(r->count + 1)));
    if (!r->fns || !r->args || !r->values || !r->positions)
        return fmt_remove(dg);
    for (int32_t i = 0; i <= r->count; i++)
        r->values[i] = ST_NONE, r->positions[i] = 0;
    r->frame = exp->frColor;
    r->dataFrame = dg->dataFrame;
    if (r->dataFrame.color == -2)
        r->dataFrame.color = st_data_background(r);

    r->ctx = VGdgcontext(exp, ST_CTX_MASK);
    VXtldexpand(exp);
    r->layout = VXldcreate(type->code);
    if (!r->layout || VXldsetup(exp, r->layout, type->name) != VX_LD_FITS)
        return fmt_remove(dg);
    VXldquery(r->layout, VX_LDQ_DATABOX, r->head.dataBox);
    VXldquery(r->layout, VX_LDQ_SLOTSIZE, r->head.slotSize);
    int32_t zero = 0;
    VXldquery(r->layout, VX_LDQ_ZEROLINE, &zero);
    VXldquery(r->layout, VX_LDQ_TICEXTENT, r->extent);
    r->zero = (r->ctx & V_CTX_CONTEXT) && zero <= r->head.slotSize[1] ? zero : 0;
    const double *d = r->head.dataBox;
    r->o = StripOrientation{type->timeAngle, type->valueAngle, d[0], d[1], d[2] - d[0], d[3] - d[1]};
    if (!(st_w(r) > 0) || !(st_h(r) > 0))
        return fmt_remove(dg);
    if (r->ctx & (V_CTX_TTICS | V_CTX_TIMEGRID))
        st_time_axis_setup(r, exp);
    return 1;
}

// ---- Drcontext ----

void st_value_grid_setup(StripRecord *r)
{
    QN_DATAGROUP *exp = r->head.dg;
    VItd *td = sl_value_td(exp);
    VUaxDestroy(r->grid);
    r->grid = nullptr;
    if (!td)
        return;
    int32_t type = 0;
    const int32_t color = sl_grid_color(exp, &type);
    const double *d = r->head.dataBox;
    double origin[2] = {d[0], d[1]};
    int32_t direction, side, length;
    if (st_time_horizontal(r->o)) {
        direction = 2, side = 1, length = (int32_t)std::lround(d[2] - d[0] + 1), r->gridOrigin = d[1];
    } else {
        direction = 1, side = r->o.valueAngle != 0 ? 1 : 3, length = (int32_t)std::lround(d[3] - d[1] + 1);
        r->gridOrigin = d[0];
    }
    r->grid = VUaxCreate(td->low, td->high);
    if (!r->grid)
        return;
    VUaxSet(r->grid, V_AX_DIRECTION, (int)direction, V_AX_LENGTH, (int)td->pixelLength, V_AX_ORIGIN, origin,
            V_AX_GRID, 1, V_AX_TICLABELS, 0, V_AX_TICS, 0, V_AX_MINOR_TICS, 0, V_AX_LOG,
            VGvdlog(exp->first) ? 1 : 0, V_AX_GRID_COLOR, (int)color, V_AX_FLAG12, 1, V_AX_GRID_LENGTH, (int)length,
            V_AX_GRID_LINETYPE, (int)type, V_AX_GRID_SIDE, (int)side, V_AX_MIN_LABEL_GAP,
            td->labelInterval * td->pixelsPerTick, V_AX_MIN_TIC_GAP, td->pixelsPerTick, 0);
}

// The time axis of drcontext: its start moved to the iteration counter,
// drawn, and its label geometry read back.
void st_time_axis_draw(StripRecord *r)
{
    const int32_t S = r->slots;
    const double left = r->head.ddg->timeStart + (double)(r->head.iterCount - S) * r->timeIncr;
    r->timeHigh += left - r->timeLeft;
    r->timeLeft = left;
    VUaxSet(r->time, V_AX_START_VALUE, left, 0);
    st_draw_axis(r, r->time);
    double labelPixels = 0, ticPixels = 0, point[2] = {0, 0};
    int32_t interval = 0, phase = 0;
    VUaxGet(r->time, V_AX_LABEL_PIXELS, &labelPixels);
    VUaxGet(r->time, V_AX_TIC_PIXELS, &ticPixels);
    VUaxGet(r->time, V_AX_FIRST_TIC_POINT, point);
    VUaxGet(r->time, V_AX_LABEL_INTERVAL, &interval);
    VUaxGet(r->time, V_AX_LABEL_FCN_RAW, &phase);
    r->labelSpacing = labelPixels > 0 ? labelPixels + 0.5 : 0.5;
    r->tickSpacing = ticPixels;
    r->ticksPerLabel = interval;
    double lx, ly;
    st_to_logical(r->o, point[0], point[1], &lx, &ly);
    const double first = phase != 0 ? lx + (interval - phase) * ticPixels : lx;
    double n = labelPixels > 0 ? st_lwidth(r) / r->labelSpacing + 0.5 : 1.5;
    if (first > 1)
        n -= 1;
    r->nextLabel = n * r->labelSpacing + first;
    if (r->nextLabel >= st_lwidth(r)) {
        r->nextLabel = st_lwidth(r);
        if (r->ctx & V_CTX_OUTLINE)
            st_outline(r);
    }
}

int32_t st_drcontext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel)
{
    StripRecord *r = st_record(dg);
    if (!r)
        return 0;
    fmt_select(r);
    r->clip = clip;
    r->obscured = obscured;
    QN_DATAGROUP *exp = r->head.dg;
    VPdgcontext(exp, ST_CTX_SELF, 0);
    VOgGenericDraw(st_layout_cb, r, r->box, clip, obscured);
    VUbf *buffer = VGdgdfbuffer(dg);
    if ((r->ctx & (V_CTX_TTICS | V_CTX_TIMEGRID)) && r->time) {
        r->head.iterCount = VUbfGetFirstIterCount(buffer, sel) + VUbfGetNumIters(buffer, sel) - 1;
        st_time_axis_draw(r);
    }
    if (r->ctx & V_CTX_VALUEGRID)
        st_value_grid_setup(r);
    if (r->nvars > 2 || r->grid)
        r->rectErase = 1;
    else
        r->rectErase = r->time && (r->ctx & V_CTX_TIMEGRID) ? 1 : 0;
    r->head.firstPass = 1;
    r->eraseAllowed = sel == 2 ? 1 : 0;
    return 1;
}

// ---- Drdata ----

// The value grid's lines over a logical box: at y = G, G + P, ... below
// the box's top (an offset of exactly 0 starts at P), from x1 (less the
// phase for patterned lines) to x2 + 1.
void st_grid_lines(StripRecord *r, const double *box, double G, double P, double phase, int32_t color,
                   int32_t type, const double *clip, const double *drawBox)
{
    if (!(P > 0))
        return;
    double y = G == 0 ? P : G;
    const double xa = type > 1 ? box[0] - phase : box[0];
    for (int32_t guard = 0; y < box[3] && guard < 4096; y += P, guard++)
        st_line(r, xa, y, box[2] + 1, y, color, type, clip, drawBox);
}

// The value grid axis over the newest k columns (all S - 1 on a fresh
// context).
void st_grid_axis(StripRecord *r, int32_t k)
{
    const double w = st_w(r), D2 = st_lwidth(r);
    double at[2];
    st_to_screen(r->o, D2 - k * w, 0, &at[0], &at[1]);
    if (!st_time_horizontal(r->o)) {
        // The axis runs along the value (screen x); its origin sits at
        // the oldest edge of the stretch on the screen's lower side.
        double bx, by;
        st_to_screen(r->o, D2, 0, &bx, &by);
        at[1] = std::min(at[1], by);
        at[0] = r->head.dataBox[0];
    } else {
        at[1] = r->head.dataBox[1];
    }
    VUaxSet(r->grid, V_AX_ORIGIN, at, V_AX_GRID_LENGTH, (int)std::lround(k * w), 0);
    VOgGenericDraw(st_axis_cb, r->grid, r->box, r->clip, r->obscured);
}

struct GridPass {
    double G = 0, P = 0;
    int32_t color = 0, type = 0;
};

int32_t st_drdata(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel)
{
    StripRecord *r = st_record(dg);
    if (!r)
        return 0;
    fmt_select(r);
    r->obscured = obscured;
    VUbf *buffer = VGdgdfbuffer(dg);
    const int32_t S = r->slots, V = r->nvars;
    const double w = st_w(r), H = st_h(r), DX2 = st_lwidth(r), DY2 = st_lheight(r);
    const bool fresh = r->head.firstPass != 0;
    GRbackcolor(st_background(r));
    if (sel == 0 || sel == 2)
        for (int32_t i = 0; i < r->count; i++)
            r->values[i] = ST_NONE;
    r->head.iterCount = VUbfGetFirstIterCount(buffer, sel);
    double cut[4];
    std::memcpy(cut, r->head.dataBox, sizeof cut);
    if (clip && !GXcliprect(cut, clip))
        std::memcpy(cut, clip, sizeof cut), cut[2] = cut[0] - 1;
    r->clip = cut;
    const int32_t n = std::max(VUbfGetNumIters(buffer, sel), 0);
    double lcut[4];
    st_box_logical(r->o, cut, lcut);
    // R: the newest columns drawn afresh. A raster type moves the rest; it
    // redraws one piece more than the new ones (the piece that joins the
    // moved part, whose end was clipped at the newest edge before), the
    // columns the clip hides now or hid last time, and everything when the
    // clip leaves out any other part of the data area or nothing can move.
    int32_t R = n, hidden = 0;
    const bool moves = r->raster && !fresh && r->head.iterCount >= 2;
    if (r->raster) {
        if (lcut[2] < DX2)
            hidden = (int32_t)std::lround(S - (1 + lcut[2]) / w);
        if (lcut[0] > 0 || lcut[1] > 0 || lcut[3] < DY2 || lcut[2] < lcut[0])
            hidden = S;
        hidden = std::clamp(hidden, 0, S);
        R = std::min(S, std::max({n, hidden, r->stale + n}) + 1);
        if (!fresh && !moves)
            R = S;
        r->stale = hidden;
    }
    bool shifting = n < S;

    GridPass gp;
    if (r->grid) {
        int32_t gw = 1;
        VGdggrid_attr(r->head.dg, &gp.color, &gp.type, &gw);
        gp.color = VXcttcolor(gp.color);
        if (r->columnGrid) {
            if (fresh)
                VUaxSetupForDrawing(r->grid);
            double labelPixels = 0, ticPixels = 0, firstPos = 0;
            int32_t interval = 0, phase = 0;
            VUaxGet(r->grid, V_AX_LABEL_PIXELS, &labelPixels);
            VUaxGet(r->grid, V_AX_TIC_PIXELS, &ticPixels);
            VUaxGet(r->grid, V_AX_FIRST_TIC_POS, &firstPos);
            VUaxGet(r->grid, V_AX_LABEL_INTERVAL, &interval);
            VUaxGet(r->grid, V_AX_LABEL_FCN_RAW, &phase);
            gp.P = labelPixels;
            gp.G = firstPos - r->gridOrigin;
            if (phase != 0 || gp.G < 0)
                gp.G += (interval - phase) * ticPixels;
            if (fresh) {
                double all[4] = {0, 0, DX2, DY2};
                if (all[0] == all[2])
                    all[0] -= 1;
                st_grid_lines(r, all, gp.G, gp.P, 0, gp.color, gp.type, r->clip, r->head.dataBox);
            }
        } else if (fresh) {
            st_grid_axis(r, S - 1);
        }
    }

    // The raster scroll of the data area: the kept columns (up to the
    // oldest column drawn afresh, inclusive) move by n slots towards the
    // oldest end; the rest of the clip is cleared.
    if (moves) {
        const double kept = (S - 1 - R) * w;
        double end = lcut[0];
        if (kept >= lcut[0] && S - 1 - R > 0) {
            // The oldest edge's own pixels are not moved: the moved
            // column there holds the end of a piece that scrolled out; the
            // edge is cleared and its piece drawn again.
            st_move(r, lcut[0] + n * w + 1, lcut[1], kept + n * w, lcut[3], -n * w, 0, r->head.dataBox);
            // Two columns: a fill one pixel wide would be drawn as a line,
            // which leaves out its end pixel. The second column belongs
            // to the same piece, which is drawn again.
            st_fill(r, lcut[0], lcut[1], lcut[0] + 1, lcut[3], st_data_background(r));
            end = kept + 1;
        }
        if (end <= lcut[2])
            st_fill(r, end, lcut[1], lcut[2], lcut[3], st_data_background(r));
        GRcolor(r->frame);
    }

    VUbfIteration *it = VUbfGetFirstIterData(buffer, sel);
    for (int32_t left = n; left > S && it; left--)
        it = VUbfGetNextIterData(buffer, sel, it);
    if (!fresh)
        r->phase = std::fmod(n * w + r->phase, 16.0);
    else if (w == 1.0)
        r->phase = 15.0;

    const bool opaque = r->head.opaque != 0;
    auto col = [&](int32_t k, int32_t v) -> size_t { return (size_t)k * V + v; };
    // Columns a raster move kept: not erased, and not drawn but for the
    // piece at the oldest edge, whose edge pixels the move leaves out.
    auto moved = [&](int32_t k) { return r->raster && !fresh && k < S - R; };
    auto skipped = [&](int32_t k) { return moved(k) && k != 1; };
    auto colx = [&](int32_t k) { return k * w; };
    for (int32_t k = 0; k < S; k++) {
        // Columns the raster move kept, which only shift in the record,
        // shift at once: a frame then costs the same at any slot count.
        if (shifting && k >= 2 && skipped(k) && k + 1 < std::min(S - R, S - n)) {
            const int32_t end = std::min(S - R, S - n);
            const size_t count = (size_t)(end - k) * V;
            std::memmove(&r->values[col(k, 0)], &r->values[col(k + n, 0)], count * sizeof *r->values);
            std::memmove(&r->positions[col(k, 0)], &r->positions[col(k + n, 0)], count * sizeof *r->positions);
            k = end - 1;
            continue;
        }
        // Column positions are taken from one formula, so that a piece
        // erased later lies on exactly the pixels it was drawn on.
        const double xk = colx(k), prev = k > 0 ? colx(k - 1) : xk - w, next = colx(k + 1);
        if (shifting && k >= S - n)
            shifting = false;
        if (!fresh) {
            if (!r->rectErase) {
                if (!r->raster && opaque && k < S - 1)
                    for (int32_t v = 0; v < V; v++) {
                        const uint16_t a = r->values[col(k, v)], b = r->values[col(k + 1, v)];
                        if (a != ST_NONE && b != ST_NONE)
                            st_piece(r, v, xk, r->positions[col(k, v)], a, next, r->positions[col(k + 1, v)], b,
                                     true, r->clip);
                    }
            } else if (opaque && r->eraseAllowed && k < S - 1 && !moved(k)) {
                const double xa = xk > 0 && xk < DX2 ? xk + 1 : xk;
                st_fill(r, xa, 0, next, DY2, st_data_background(r));
            }
        }
        if (k > 0 && !skipped(k)) {
            if (r->grid && r->columnGrid && !fresh && (prev != xk || n == 1)) {
                double colBox[4] = {prev, 0, xk, DY2};
                if (colBox[0] == colBox[2])
                    colBox[0] -= 1;
                const double ph = std::fmod(prev + r->phase, 16.0);
                double drawL[4] = {colBox[0] - ph, colBox[1], colBox[2] + 1, colBox[3]}, drawS[4];
                st_box_screen(r->o, drawL, drawS);
                double clipL[4] = {colBox[0] + 1, colBox[1], colBox[2], colBox[3]}, clipS[4];
                st_box_screen(r->o, clipL, clipS);
                if (GXcliprect(clipS, r->clip))
                    st_grid_lines(r, colBox, gp.G, gp.P, ph, gp.color, gp.type, clipS, drawS);
            }
            if (r->zero != 0)
                st_line(r, prev, r->zero, xk, r->zero, r->frame, 0, r->clip);
        }
        for (int32_t v = 0; v < V; v++) {
            if (shifting) {
                r->values[col(k, v)] = r->values[col(k + n, v)];
                r->positions[col(k, v)] = r->positions[col(k + n, v)];
            } else {
                int16_t norm = -1;
                if (it)
                    VUbfGetNormValue(it, v, 0, 0, &norm);
                r->values[col(k, v)] = norm == -1 ? ST_NONE : (uint16_t)norm;
                if (norm != -1)
                    r->positions[col(k, v)] = (int16_t)std::lround(norm * (H - 1) / 32767.0);
            }
            if (shifting && k > 0 && r->values[col(k - 1, v)] != ST_NONE && r->values[col(k, v)] != ST_NONE &&
                !skipped(k))
                st_piece(r, v, prev, r->positions[col(k - 1, v)], r->values[col(k - 1, v)], xk,
                         r->positions[col(k, v)], r->values[col(k, v)], false, r->clip);
        }
        if (!shifting && it)
            it = VUbfGetNextIterData(buffer, sel, it);
    }

    // The axes follow the data; they lie outside the data area, so they
    // take the caller's clip.
    r->clip = clip;
    if (r->time && !fresh) {
        if (opaque) {
            if (r->ctx & V_CTX_TTICS)
                st_fill_screen(r, r->tickArea, st_background(r), clip);
            if ((r->ctx & V_CTX_TTICLABELS) && r->labelArea[2] != 0)
                st_fill_screen(r, r->labelArea, st_background(r), clip);
        }
        r->timeLeft += n * r->timeIncr;
        r->timeHigh += n * r->timeIncr;
        VUaxSet(r->time, V_AX_START_VALUE, r->timeLeft, 0);
        st_draw_axis(r, r->time);
        if (r->ctx & V_CTX_OUTLINE)
            st_outline(r);
    }
    r->clip = cut;
    if (r->grid && !fresh && !r->columnGrid && n > 0)
        st_grid_axis(r, S - 1);

    for (int32_t k = std::max(S - R, 1); k < S; k++)
        for (int32_t v = 0; v < V; v++)
            if (r->values[col(k - 1, v)] != ST_NONE && r->values[col(k, v)] != ST_NONE)
                st_piece(r, v, colx(k - 1), r->positions[col(k - 1, v)], r->values[col(k - 1, v)], colx(k),
                         r->positions[col(k, v)], r->values[col(k, v)], false, r->clip);

    r->head.iterCount += n;
    VUbfShift(buffer, sel, r->head.dg->scroll, 1);
    r->eraseAllowed = 1;
    r->head.firstPass = 0;
    return 1;
}

// ---- Query ----

// The direction code of the vertical lookups: slots are counted from the
// oldest edge along the time axis (1 from the top, 2 from the bottom).
int32_t st_direction(const StripRecord *r)
{
    if (st_time_horizontal(r->o))
        return 0;
    return r->o.valueAngle != 0 ? 1 : 2;
}

// The drawn points on the screen for the pick lists: rows 0..S (row S
// repeats the newest column), one column per variable of the group.
std::vector<int16_t> st_points(const StripRecord *r, QN_DATAGROUP *dg)
{
    int32_t columns = 0;
    for (VDP *vd = dg->first; vd; vd = vd->next)
        columns++;
    const int32_t S = r->slots, V = r->nvars;
    std::vector<int16_t> out((size_t)(S + 1) * std::max(columns, 1), 0);
    const double w = st_w(r);
    for (int32_t row = 0; row <= S; row++) {
        const int32_t k = std::min(row, S - 1);
        for (int32_t v = 0; v < std::min(V, columns); v++) {
            double sx, sy;
            st_to_screen(r->o, k * w, r->positions[(size_t)k * V + v], &sx, &sy);
            const double c = st_time_horizontal(r->o) ? sy : sx;
            out[(size_t)row * columns + v] = (int16_t)std::clamp(std::lround(c), -32768L, 32767L);
        }
    }
    return out;
}

int32_t st_query(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out)
{
    StripRecord *r = st_record(dg);
    if (!r)
        return 0;
    const int32_t common = fmt_common_query(dg, r->head, flag, out);
    if (common >= 0)
        return common;
    const double *b = r->head.dataBox, *s = r->head.slotSize;
    const int32_t count = r->head.iterCount, S = r->slots, dir = st_direction(r);
    const bool hz = dir == 0;
    const VXqpoint *pt = reinterpret_cast<const VXqpoint *>(argument);
    const VXqpick *pk = reinterpret_cast<const VXqpick *>(argument);
    double *dout = static_cast<double *>(out);
    if (flag >= V_Q_SLOTAT && flag <= V_Q_FLOOR && (!argument || !out))
        return 0;
    switch (flag) {
    case V_Q_SLOTAT:
        return hz ? VXgetslot(b[0], b[1], b[2], b[3], s[0], s[1], pt->x, pt->y, static_cast<int32_t *>(out))
                  : VXgetvstripslot(b[0], b[1], b[2], b[3], s[0], s[1], S, dir, pt->x, pt->y,
                                    static_cast<int32_t *>(out));
    case V_Q_VDPS: {
        std::vector<int16_t> points = st_points(r, dg);
        VXpicklist *list = static_cast<VXpicklist *>(out);
        return hz ? VXgetstripvdps(dg, b[0], b[1], b[2], b[3], count, S, 5, points.data(), pt->x, pt->y, list)
                  : VXgetvstripvdps(dg, b[0], b[1], b[2], b[3], count, S, 5, points.data(), dir, pt->x, pt->y,
                                    list);
    }
    case V_Q_VALUEAT:
        return hz ? VXgstriplocval(dg, b[0], b[1], b[2], b[3], count, S, pk->x, pk->y, pk->pick, pk->word, dout)
                  : VXgvstriplocval(dg, b[0], b[1], b[2], b[3], dir, count, S, pk->x, pk->y, pk->pick, pk->word,
                                    dout);
    case V_Q_SAMPLEAT:
        return hz ? VXgstriplocsample(dg, b[0], b[1], b[2], b[3], count, S, pt->x, pt->y, dout)
                  : VXgvstriplocsample(dg, b[0], b[1], b[2], b[3], dir, count, S, pt->x, pt->y, dout);
    case V_Q_SAMPLE:
        return hz ? VXgetstripsample(dg, b[0], b[1], b[2], b[3], count, S, pt->x, pt->y, dout)
                  : VXgetvstripsample(dg, b[0], b[1], b[2], b[3], dir, count, S, pt->x, pt->y, dout);
    case V_Q_VALUE:
        return hz ? VXgetstripvalue(dg, b[0], b[1], b[2], b[3], count, S, pk->x, pk->y, pk->pick, pk->word, dout)
                  : VXgetvstripvalue(dg, b[0], b[1], b[2], b[3], dir, count, S, pk->x, pk->y, pk->pick, pk->word,
                                     dout);
    case V_Q_FLOOR:
        return hz ? VXgetstripfloor(dg, b[0], b[1], b[2], b[3], count, S, pk->x, pk->y, pk->pick, pk->word, dout)
                  : VXgetvstripfloor(dg, b[0], b[1], b[2], b[3], dir, count, S, pk->x, pk->y, pk->pick, pk->word,
                                     dout);
    default:
        VEerrsignal(VE_WARNING, 4, "Unknown query flag.", "VDstrip");
        return 0;
    }
}

void st_cleanup(StripRecord *r)
{
    fmt_release(*r);
    VUaxDestroy(r->time);
    VUaxDestroy(r->grid);
    if (r->values)
        VUfree(r->values);
    if (r->positions)
        VUfree(r->positions);
    VUfree(r);
}

[[maybe_unused]] const bool st_registered = fmt_register(st_types);

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDstrip = VDstripFormatter;
VDbuilder VDstripras = VDstriprasFormatter;
VDbuilder VDvstrip = VDvstripFormatter;
VDbuilder VDvstrip_r = VDvstrip_rFormatter;
VDbuilder VDwaterfall = VDwaterfallFormatter;
VDbuilder VDwaterfall_r = VDwaterfall_rFormatter;

#define ST_BUILDER(fn)                                                                                             \
    VDformatter *fn(VDformatter *table)                                                                            \
    {                                                                                                              \
        static VDformatter own;                                                                                    \
        return st_fill(table, &own);                                                                               \
    }
ST_BUILDER(VDstripFormatter)
ST_BUILDER(VDstriprasFormatter)
ST_BUILDER(VDvstripFormatter)
ST_BUILDER(VDvstrip_rFormatter)
ST_BUILDER(VDwaterfallFormatter)
ST_BUILDER(VDwaterfall_rFormatter)
#undef ST_BUILDER

int32_t VDstripSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(st_setup, dg) : 0; }

int32_t VDstripDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel)
{
    return fmt_guard(st_drcontext, dg, clip, obscured, sel);
}

int32_t VDstripTakeData(QN_DATAGROUP *dg) { return fmt_takedata(dg, st_record(dg)); }

int32_t VDstripDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel)
{
    return fmt_guard(st_drdata, dg, clip, obscured, sel);
}

int32_t VDstripCleanup(void *record) { return fmt_cleanup(st_cleanup, record); }

int32_t VDstripQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out)
{
    return fmt_guard(st_query, dg, flag, argument, out);
}

int32_t VDstripMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

QN_END_DECLS
