/* The vertical strip chart and waterfall formatter: four graph types whose
 * time runs vertically, one row per time slot. Every new iteration moves
 * the picture one row towards the oldest edge and adds the new row at the
 * newest edge: the plain types erase and redraw the rows, the raster twins
 * move the data area and the time-axis strips with GRrasmove and draw only
 * the newest rows, labels and ticks. A text first variable becomes the time
 * stamp beside the newest row. The data group's dispatch calls the methods;
 * queries go to the vertical strip lookups and pick lists. */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "formatter_common.h"
#include "qn_axis.h"
#include "qn_clrthresh.h"
#include "qn_datagroup.h"
#include "qn_dsapi.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_guard.h"
#include "qn_histbuf.h"
#include "qn_layout.h"
#include "qn_lookup.h"
#include "qn_memory.h"
#include "qn_picklist.h"
#include "qn_prim.h"
#include "qn_ticks.h"
#include "qn_vardesc.h"
#include "qn_vstrip97.h"
#include "slots_internal.h"
#include "vstrip97_internal.h"

namespace {

constexpr uint16_t VS_NONE = 65535;
constexpr uint32_t VS_CTX_MASK = 0x40052;  // context, time ticks and labels, time grid
constexpr int32_t VS_DOWN = 54, VS_UP = 55;
constexpr int32_t VS_STAMP_MAX = 255;      // longest time stamp kept

using Rec = Vstrip97Record;

struct VsType {
    VDbuilder *word;
    const char *name;          // written into the limits record
    int32_t code;
    bool raster;
};
const VsType vs_types[] = {
    {&VDvstrip97, "VDvstrip", VS_DOWN, false},
    {&VDvstrip_r97, "VDvstrip_r", VS_DOWN, true},
    {&VDwaterfall97, "VDwaterfall", VS_UP, false},
    {&VDwaterfall_r97, "VDwaterfall_r", VS_UP, true},
};
// The display-format words, for the graph-name table.
const FmtWord vs_words[] = {
    {"VDvstrip97", &VDvstrip97},
    {"VDvstrip_r97", &VDvstrip_r97},
    {"VDwaterfall97", &VDwaterfall97},
    {"VDwaterfall_r97", &VDwaterfall_r97},
};

VDlimits vs_limits = {"VDvstrip", 1, 1, 10, 0};

VDformatter *vs_fill(VDformatter *table, VDformatter *own)
{
    return fmt_methods(table, own,
                       VDformatter{nullptr, VDvstrip97Cleanup, nullptr, nullptr, VDvstrip97Query, VDvstrip97Setup,
                                   VDvstrip97DrContext, VDvstrip97DrData, VDvstrip97TakeData, VDvstrip97Message});
}

Rec *vs_record(QN_DATAGROUP *dg) { return dg ? static_cast<Rec *>(VGdgdfdata(dg)) : nullptr; }

bool vs_down(const Rec *r) { return r->code == VS_DOWN; }
double vs_x1(const Rec *r) { return r->head.dataBox[0]; }
double vs_y1(const Rec *r) { return r->head.dataBox[1]; }
double vs_x2(const Rec *r) { return r->head.dataBox[2]; }
double vs_y2(const Rec *r) { return r->head.dataBox[3]; }
double vs_h(const Rec *r) { return r->head.slotSize[1]; }
double vs_near(const Rec *r) { return vs_down(r) ? vs_y2(r) : vs_y1(r); }
double vs_far(const Rec *r) { return vs_down(r) ? vs_y1(r) : vs_y2(r); }
int32_t vs_background(const Rec *r) { return r->head.ddg ? r->head.ddg->bkColor : 0; }
// The y of row k: h apart from the near edge, the newest on the far edge.
double vs_row_y(const Rec *r, int32_t k)
{
    const double y = vs_down(r) ? vs_near(r) - k * vs_h(r) : vs_near(r) + k * vs_h(r);
    if (k >= r->slots - 1)
        return vs_far(r);
    return vs_down(r) ? std::max(y, vs_far(r)) : std::min(y, vs_far(r));
}
size_t vs_at(const Rec *r, int32_t row, int32_t v) { return (size_t)row * r->nvars + v; }
bool vs_plotted(const Rec *r, int32_t v) { return !(r->stamp && v == 0); }

// ---- Drawing through VOgGenericDraw ----

void vs_axis_cb(void *arg) { VUaxDraw(static_cast<VUax *>(arg)); }
void vs_layout_cb(void *arg)
{
    Rec *r = static_cast<Rec *>(arg);
    VXlddisplay(r->head.dg, r->layout);
}

void vs_draw_axis(Rec *r, VUax *ax)
{
    GRcolor(r->frame);
    GRch_size(1, 1);
    VOgGenericDraw(vs_axis_cb, ax, r->box, r->clip, r->obscured);
}

struct PieceBlock {
    double p[2], q[2];
    int32_t vp, vq;
    const VIctt *ctt;
    int32_t nctt;
    const int32_t *color;
    int32_t ltype, lwidth;
};
void vs_piece_cb(void *arg)
{
    PieceBlock *b = static_cast<PieceBlock *>(arg);
    VXcttline(b->p, b->vp, b->q, b->vq, b->ctt, b->nctt, b->color, b->ltype, b->lwidth);
}

// Variable v's piece between two screen points with their normalised
// values; erase draws it in the background colour.
void vs_piece(Rec *r, int32_t v, double xa, double ya, int32_t na, double xb, double yb, int32_t nb, bool erase)
{
    const VXdvd &d = r->head.dvd[v];
    int32_t back = vs_background(r);
    PieceBlock b{{xa, ya}, {xb, yb}, na, nb, d.nctt > 0 ? d.ctt : VX_CTT_COLOR(d.color), d.nctt,
                 erase ? &back : nullptr, d.ltype, d.lwidth};
    VOgGenericDraw(vs_piece_cb, &b, r->box, r->clip, r->obscured);
}

struct LineBlock {
    GRpoint p, q;
    int32_t color;
};
void vs_line_cb(void *arg)
{
    LineBlock *b = static_cast<LineBlock *>(arg);
    GRcolor(b->color);
    GRmove_and_vector(&b->p, &b->q);
}
void vs_line(Rec *r, double xa, double ya, double xb, double yb, int32_t color)
{
    LineBlock b{{xa, ya}, {xb, yb}, color};
    VOgGenericDraw(vs_line_cb, &b, r->box, r->clip, r->obscured);
}

void vs_fill(Rec *r, double xa, double ya, double xb, double yb, int32_t color)
{
    GRcolor(color);
    GRpoint p1{std::min(xa, xb), std::min(ya, yb)}, p2{std::max(xa, xb), std::max(ya, yb)};
    VOgRect(&p1, &p2, r->clip, r->obscured);
}

struct MoveBlock {
    GRpoint a, b, to;
};
void vs_move_cb(void *arg)
{
    MoveBlock *m = static_cast<MoveBlock *>(arg);
    GRrasmove(&m->a, &m->b, &m->to);
}
// Moves the pixels of the box (both corners inclusive) by dy rows: the
// device moves the columns right of the first corner's x.
void vs_move(Rec *r, double xa, double ya, double xb, double yb, double dy)
{
    if (yb < ya || xb < xa)
        return;
    MoveBlock m{{xa - 1, ya}, {xb, yb}, {xa - 1, ya + dy}};
    VOgGenericDraw(vs_move_cb, &m, r->box, r->clip, r->obscured);
}

struct TextBlock {
    double x, y;
    const char *text;
};
void vs_text_cb(void *arg)
{
    TextBlock *t = static_cast<TextBlock *>(arg);
    GRch_size(1, 1);
    GRpoint p{t->x, t->y};
    GRmove(&p);
    GRtext(t->text);
}
void vs_text(Rec *r, const char *text)
{
    TextBlock t{r->stampPos[0], r->stampPos[1], text};
    VOgGenericDraw(vs_text_cb, &t, r->box, r->clip, r->obscured);
}

struct LabelBlock {
    double at[2];
    double value;
    VItld *tld;
};
void vs_label_cb(void *arg)
{
    LabelBlock *b = static_cast<LabelBlock *>(arg);
    VXnewfmtlabel(b->at, b->value, b->tld, 11);
}

// ---- The time stamp ----

// The current text of the time-stamp variable, read as the variable gives
// it: through its data source variable when bound to one, else from its
// own data (the text itself, or the address of it for indirect access),
// never past the variable's room. Empty when there is none.
std::string vs_current_text(VDP *vd)
{
    if (!vd)
        return std::string();
    const char *text = nullptr;
    size_t room = VS_STAMP_MAX;
    if (VGvd_accmode(vd) == 3) {
        DSVAR *var = TvdGetDataSourceVariable(vd);
        char *t = nullptr;
        if (var && TdsvGetTypedValue(var, 9, &t, 0, 0) == 1)
            text = t;
    } else if (void *base = VGvdbase(vd)) {
        text = VGvd_accmode(vd) == 1 ? *static_cast<const char *const *>(base) : static_cast<const char *>(base);
        int32_t samples = 1, d2 = 1, d1 = 1;
        VGvddim(vd, &samples, &d2, &d1);
        const int64_t n = (int64_t)samples * d2 * d1;
        if (n > 1)
            room = (size_t)std::min<int64_t>(n, VS_STAMP_MAX);
    }
    return text ? std::string(text, strnlen(text, room)) : std::string();
}

// The stamp of an iteration, as the history buffer took it; cut to the
// stamp's length.
void vs_stamp_of(Rec *r, VUbfIteration *it)
{
    char *t = nullptr;
    if (it)
        VUbfGetTextValue(it, 0, 0, 0, &t);
    const size_t n = t ? strnlen(t, (size_t)r->stampLen) : 0;
    if (n)
        std::memcpy(r->stampText, t, n);
    r->stampText[n] = '\0';
}

// ---- Setup ----

void vs_time_axis_setup(Rec *r, QN_DATAGROUP *exp)
{
    VItld *tld = exp->axes && exp->axes->time ? exp->axes->time->ticlabels : nullptr;
    VItd *td = tld ? tld->td : nullptr;
    if (!td)
        return;
    const double start = r->head.ddg->timeStart, incr = r->head.ddg->timeIncr;
    const int32_t S = r->slots;
    const double x1 = vs_x1(r), y1 = vs_y1(r), x2 = vs_x2(r), y2 = vs_y2(r);
    const double lw = r->extent[0], lh = r->extent[1];
    td->low = start - (S - 1) * incr;
    td->high = start;
    td->pixelLength = (int16_t)std::clamp(std::lround(1 + y2 - y1), 1L, 32767L);
    td->minTickGap = 4;
    td->minLabelGap = (int16_t)std::clamp(std::lround(lh + 4), 0L, 32767L);
    if (td->minLabelGap < td->pixelLength / 20)
        td->minLabelGap = (int16_t)((td->pixelLength + 10) / 20);
    td->flags &= ~1u;
    td->labelInterval = 0;
    VXtdsetup(td);
    double ticGap = 4;
    if (incr == 1.0 && std::trunc(start) == start)
        ticGap = std::max(4.0, vs_h(r));
    const double tl = VXtic_length(), off = VXticlabel_offset();
    const bool ticks = (r->ctx & V_CTX_TTICS) != 0;
    std::memset(r->tickArea, 0, sizeof r->tickArea);
    std::memset(r->labelArea, 0, sizeof r->labelArea);
    if (ticks) {
        const double t[4] = {x1 - 1 - tl, y1 - 1, x1 - 2, y2 + 1};
        std::memcpy(r->tickArea, t, sizeof t);
    }
    if (lh != 0) {
        const double half = std::round(lh / 2);
        const double a[4] = {x1 - 1 - off - lw, y1 - 1 - half, x1 - 1 - off, y2 + half};
        std::memcpy(r->labelArea, a, sizeof a);
    }
    double origin[2];
    int32_t direction, side, gridSide;
    if (vs_down(r)) {
        origin[0] = ticks ? x1 - 1 : x1, origin[1] = ticks ? y2 + 1 : y2;
        direction = 4, side = 1, gridSide = 3;
    } else {
        origin[0] = ticks ? x1 - 1 : x1, origin[1] = ticks ? y1 - 1 : y1;
        direction = 2, side = 3, gridSide = 1;
    }
    r->time = VUaxCreate(td->low, td->high);
    if (!r->time)
        return;
    const uint32_t eff = exp->effective;
    VUaxSet(r->time, V_AX_DIRECTION, (int)direction, V_AX_LENGTH, (int)td->pixelLength, V_AX_ORIGIN, origin,
            V_AX_TICLABELS, (eff & 0x40) ? 1 : 0, V_AX_TICS, (eff & 0x10) ? 1 : 0, V_AX_RANGE, start,
            start + 32766.0 * incr, V_AX_MIN_LABEL_GAP, (double)td->minLabelGap, V_AX_MIN_TIC_GAP, ticGap,
            V_AX_LABEL_SIDE, (int)side, V_AX_TIC_SIDE, (int)side, 0);
    fmt_axis_labels(r->time, tld);
    if (r->ctx & V_CTX_TIMEGRID) {
        int32_t type = 0;
        const int32_t grid = sl_grid_color(exp, &type);
        VUaxSet(r->time, V_AX_COLOR, (int)r->frame, V_AX_GRID, 1, V_AX_FLAG12, 1, V_AX_GRID_COLOR, (int)grid,
                V_AX_GRID_LINETYPE, (int)type, V_AX_GRID_LENGTH, (int)std::lround(x2 - x1), V_AX_GRID_SIDE,
                (int)gridSide, 0);
    }
    r->timeOldest = (float)td->low;
}

int32_t vs_abandon(Rec *r)
{
    if (r->head.dg)
        VPdgdelete(r->head.dg);
    VUfree(r);
    return 0;
}

int32_t vs_setup(QN_DATAGROUP *dg)
{
    const VsType *type = fmt_type_of(dg, vs_types);
    if (!type)
        return 0;
    vs_limits.name = type->name;
    if (dg->dfd && dg->dfd->data)
        VItempremove(dg->dfd);
    Rec *r = static_cast<Rec *>(VUmalloc(sizeof(Rec)));
    if (!r)
        return 0;
    std::memset(r, 0, sizeof *r);
    QN_DATAGROUP *exp = VIdgexpand(dg);
    r->head.dg = exp;
    if (!exp || !VXguard(exp, &vs_limits) || exp->varCount < 1)
        return vs_abandon(r);
    if (exp->slots == 1) {
        VEerrsignal(VE_SEVERE, 6, "Must have number of data samples greater than one.", type->name);
        return vs_abandon(r);
    }
    VXssdextract(exp, &r->head);
    r->head.dg = exp;
    r->code = (uint8_t)type->code;
    fmt_select(r);
    if (type->raster)
        r->raster = GRrasquery(13) && GRrasquery(12) && GRrasquery(11) ? 1 : 0;
    VPdgdfdata(dg, r);
    fmt_buffer(dg, exp);
    r->slots = exp->slots;
    r->nvars = (int32_t)(intptr_t)VGdgvd(exp, 0);
    fmt_access(exp, r->fns, r->args);
    r->count = r->nvars * r->slots;
    r->values = static_cast<uint16_t *>(VUmalloc(sizeof(uint16_t) * (size_t)(r->count + 1)));
    r->positions = static_cast<int16_t *>(VUmalloc(sizeof(int16_t) * (size_t)(r->count + 1)));
    if (!r->fns || !r->args || !r->values || !r->positions)
        return fmt_remove(dg);
    for (int32_t i = 0; i <= r->count; i++)
        r->values[i] = VS_NONE, r->positions[i] = 0;
    r->frame = exp->frColor;
    VGdgscreenvp(exp, r->box);
    r->stampIn = 1;

    VDP *first = VGdgvd(exp, 1);
    if (first && VGvdtype(first) == 9 && r->nvars >= 2) {
        r->stamp = 1;
        r->stampLen = (int16_t)vs_current_text(first).size();
        r->stampText = static_cast<char *>(VUmalloc((size_t)r->stampLen + 1));
        if (!r->stampText)
            return fmt_remove(dg);
        r->stampText[0] = '\0';
        VDP *second = VGdgvd(exp, 2);
        const char *label = VGvdvallabel(first);
        if (label && *label && second && !(VGvdvallabel(second) && *VGvdvallabel(second)))
            VPvdvallabel(second, label);
        r->stampVar = VPdgvdremove(exp, 1);
        r->stampIn = 0;
        r->raster = 0;
    }

    r->ctx = VGdgcontext(exp, VS_CTX_MASK);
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

    if (r->stamp) {
        // The stamp's column left of the data area; a long stamp pushes the
        // data area right, and one that leaves no data area does not fit.
        double c = 0, ch = 0;
        GRch_size(1, 1);
        GRtextsize("M", &c, &ch);
        const double half = std::round(r->extent[1] / 2);
        r->stampPos[0] = vs_x1(r) - c * r->stampLen - 1;
        r->stampPos[1] = vs_down(r) ? vs_y1(r) - half : vs_y2(r) - half;
        const double d = r->box[0] + 1 - r->stampPos[0];
        if (d > 0) {
            r->head.dataBox[0] += d + 2;
            r->stampPos[0] += d;
            std::memcpy(r->layout->data, r->head.dataBox, sizeof r->layout->data);
            r->layout->slotSize[0] = r->head.dataBox[2] - r->head.dataBox[0] + 1;
            r->head.slotSize[0] = r->layout->slotSize[0];
        }
        if (!(vs_x2(r) > vs_x1(r)))
            return fmt_remove(dg);
    }
    if (!(vs_h(r) > 0) || !(vs_x2(r) > vs_x1(r)))
        return fmt_remove(dg);
    if (VGdgcontext(exp, 0x40010)) {
        vs_time_axis_setup(r, exp);
        if (r->raster && r->time)
            r->movedHeight = (int32_t)std::lround((r->slots - 2) * vs_h(r) + 1);
    }
    if (r->stamp)
        std::snprintf(r->stampText, (size_t)r->stampLen + 1, "%s", vs_current_text(r->stampVar).c_str());
    return 1;
}

// ---- Drcontext ----

void vs_value_grid(Rec *r)
{
    QN_DATAGROUP *exp = r->head.dg;
    VItd *td = sl_value_td(exp);   // the first plotted variable's: the stamp is out here
    if (!td)
        return;
    int32_t type = 0;
    const int32_t color = sl_grid_color(exp, &type);
    double origin[2] = {vs_x1(r), vs_y1(r)};
    r->grid = VUaxCreate(td->low, td->high);
    if (!r->grid)
        return;
    VUaxSet(r->grid, V_AX_DIRECTION, 1, V_AX_LENGTH, (int)td->pixelLength, V_AX_ORIGIN, origin, V_AX_GRID, 1,
            V_AX_TICLABELS, 0, V_AX_TICS, 0, V_AX_GRID_COLOR, (int)color, V_AX_GRID_LINETYPE, (int)type,
            V_AX_FLAG12, 1, V_AX_GRID_LENGTH, (int)std::lround(vs_y2(r) - vs_y1(r)), V_AX_GRID_SIDE, 3,
            V_AX_LABEL_SIDE, 1, V_AX_MIN_LABEL_GAP, td->labelInterval * td->pixelsPerTick, V_AX_MIN_TIC_GAP,
            td->pixelsPerTick, 0);
}

void vs_time_axis_draw(Rec *r, int32_t sel)
{
    const double start = r->head.ddg->timeStart, incr = r->head.ddg->timeIncr;
    const int32_t S = r->slots;
    if (sel == 2 || sel == 0)
        r->timeOldest = (float)(start + (r->head.iterCount - 1) * incr - (S - 1) * incr);
    VUaxSet(r->time, V_AX_START_VALUE, (double)r->timeOldest, 0);
    vs_draw_axis(r, r->time);
    if (r->stamp) {
        vs_text(r, r->stampText);
        if (!r->axisDrawn)
            VUaxSet(r->time, V_AX_TICLABELS, 0, V_AX_TICS, 0, 0);
    }
    double labelPixels = 0, ticPixels = 0, labelStep = 0, ticStep = 0, point[2] = {0, 0}, firstValue = 0;
    int32_t interval = 0;
    VUaxGet(r->time, V_AX_LABEL_PIXELS, &labelPixels);
    VUaxGet(r->time, V_AX_TIC_PIXELS, &ticPixels);
    VUaxGet(r->time, V_AX_LABEL_STEP, &labelStep);
    VUaxGet(r->time, V_AX_TIC_STEP, &ticStep);
    VUaxGet(r->time, V_AX_FIRST_TIC_POINT, point);
    VUaxGet(r->time, V_AX_FIRST_TIC, &firstValue);
    VUaxGet(r->time, V_AX_LABEL_INTERVAL, &interval);
    VItld *tld = r->head.dg->axes && r->head.dg->axes->time ? r->head.dg->axes->time->ticlabels : nullptr;
    const int32_t phase = tld && tld->td ? tld->td->labelPhase : 0;
    r->labelSpacing = labelPixels + 0.5;
    r->tickSpacing = ticPixels;
    r->labelStep = labelStep;
    double y = point[1], value = firstValue;
    if (phase != 0) {
        const double shift = (interval - phase) * ticPixels;
        y = vs_down(r) ? y - shift : y + shift;
        value = (interval - phase) * ticStep + firstValue;
    }
    const double y1 = vs_y1(r), y2 = vs_y2(r);
    double n = std::trunc((y2 - y1) / r->labelSpacing + 0.5);
    if (vs_down(r) ? y < y2 - 1 : y > y1 + 1)
        n -= 1;
    r->nextLabel = vs_down(r) ? std::max(y - n * r->labelSpacing, y1) : std::min(y + n * r->labelSpacing, y2);
    r->nextValue = n * labelStep + value;
    r->axisDrawn = 1;
}

int32_t vs_drcontext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel)
{
    Rec *r = vs_record(dg);
    if (!r)
        return 0;
    fmt_select(r);
    r->clip = clip;
    r->obscured = obscured;
    QN_DATAGROUP *exp = r->head.dg;
    r->axisDrawn = 0;
    // The layout never sees the time-stamp variable.
    if (r->stamp && r->stampIn) {
        r->stampVar = VPdgvdremove(exp, 1);
        r->stampIn = r->stampVar ? 0 : 1;
    }
    VOgGenericDraw(vs_layout_cb, r, r->box, clip, obscured);
    VUbf *buffer = VGdgdfbuffer(dg);
    if ((r->ctx & 0x40010) && r->time) {
        r->head.iterCount = VUbfGetFirstIterCount(buffer, sel);
        vs_time_axis_draw(r, sel);
    }
    if (VGdgcontext(exp, V_CTX_VALUEGRID) && !r->grid)
        vs_value_grid(r);
    if (r->stamp && !r->stampIn && r->stampVar) {
        VPdgvdinsert(exp, 1, r->stampVar);
        r->stampVar = nullptr;
        r->stampIn = 1;
    }
    const int32_t plotted = r->stamp ? r->nvars - 1 : r->nvars;
    r->rectErase = plotted < 3 && !r->grid && !(r->time && (r->ctx & V_CTX_TIMEGRID)) ? 0 : 1;
    r->head.firstPass = 1;
    r->rowsDrawn = 0;
    return 1;
}

// ---- Drdata ----

// The rows a raster update draws afresh: the two steps next to the far
// edge. The newest row lies on the far edge, one pixel short of a whole
// step, so the piece that ended there moves one pixel off the place the
// plain redraw gives it: it is drawn again at its full length, over the
// row it shares with the piece before it.
void vs_strip_box(const Rec *r, double *s)
{
    const double h = vs_h(r);
    s[0] = vs_x1(r);
    s[2] = vs_x2(r);
    if (vs_down(r)) {
        s[1] = vs_y1(r);
        s[3] = std::min(vs_y1(r) + 2 * h - 1, vs_y2(r));
    } else {
        s[1] = std::max(vs_y2(r) - 2 * h + 1, vs_y1(r));
        s[3] = vs_y2(r);
    }
}

// Clears the rows of box and draws in them again, clipped to them, what
// the plain redraw puts there: the zero line, the pieces that end in rows
// first..last (piece k joins rows k - 1 and k) and, with grid, the value
// grid over them.
void vs_redraw_rows(Rec *r, const double *box, int32_t first, int32_t last, bool grid)
{
    vs_fill(r, box[0], box[1], box[2], box[3], vs_background(r));
    const double *clip = r->clip;
    r->clip = box;
    const double x1 = vs_x1(r);
    if (r->zero != 0)
        vs_line(r, x1 + r->zero, vs_near(r), x1 + r->zero, vs_far(r), r->frame);
    for (int32_t k = first; k <= last; k++)
        for (int32_t v = 0; v < r->nvars; v++)
            if (vs_plotted(r, v) && r->values[vs_at(r, k - 1, v)] != VS_NONE && r->values[vs_at(r, k, v)] != VS_NONE)
                vs_piece(r, v, r->positions[vs_at(r, k - 1, v)], vs_row_y(r, k - 1), r->values[vs_at(r, k - 1, v)],
                         r->positions[vs_at(r, k, v)], vs_row_y(r, k), r->values[vs_at(r, k, v)], false);
    if (grid && r->grid) {
        GRcolor(r->frame);
        VOgGenericDraw(vs_axis_cb, r->grid, r->box, box, r->obscured);
    }
    r->clip = clip;
}

// The data area one row along (downward types up, upward types down, not
// on the first update after drcontext); then the newest rows' strip is
// cleared and its zero line and older pieces drawn again, clipped to it,
// so that the strip holds what the plain redraw puts there.
void vs_scroll_data(Rec *r, const double *strip)
{
    const double x1 = vs_x1(r), y1 = vs_y1(r), x2 = vs_x2(r), y2 = vs_y2(r), h = vs_h(r);
    if (r->rowsDrawn != 0) {
        if (vs_down(r))
            vs_move(r, x1, y1, x2, y2 - h, h);
        else
            vs_move(r, x1, y1 + h, x2, y2, -h);
    }
    // The near edge's two rows: the moved pixels there hold the end of
    // the piece that scrolled out.
    const double nearBox[4] = {x1, vs_down(r) ? std::max(y2 - 1, y1) : y1, x2,
                               vs_down(r) ? y2 : std::min(y1 + 1, y2)};
    vs_redraw_rows(r, nearBox, 1, std::min(2, r->slots - 2), true);
    vs_redraw_rows(r, strip, std::max(1, r->slots - 3), r->slots - 2, false);
    GRcolor(r->frame);
    if (r->rowsDrawn < r->slots)
        r->rowsDrawn++;
}

// The raster scroll of the time axis' strips (only once more than one row
// was drawn since drcontext): the tick and label strips move one row
// along, the uncovered parts are cleared and the new labels, ticks and
// grid lines at the newest edge are drawn. Each label position is visited
// once, and the walks stop at the edge, whatever the label spacing.
void vs_scroll_time(Rec *r)
{
    if (r->rowsDrawn <= 1 || !r->time)
        return;
    QN_DATAGROUP *exp = r->head.dg;
    const bool down = vs_down(r);
    const double x1 = vs_x1(r), y1 = vs_y1(r), x2 = vs_x2(r), y2 = vs_y2(r), h = vs_h(r);
    const double P = std::max(r->labelSpacing, 1.0), K = r->movedHeight, lh2 = std::round(r->extent[1] / 2);
    const double *T = r->tickArea, *L = r->labelArea;
    const bool ticks = VGdgcontext(exp, 0x10) != 0, labels = VGdgcontext(exp, 0x40) != 0;
    const bool grid = (r->ctx & V_CTX_TIMEGRID) != 0;
    const int32_t back = vs_background(r);
    const double step = down ? h : -h;     // the move of a row
    int32_t gridColor = 0, gridType = 0, gridWidth = 1;
    VGdggrid_attr(exp, &gridColor, &gridType, &gridWidth);
    gridColor = VXcttcolor(gridColor);
    auto gridLine = [&](double y) {
        GRcolor(gridColor);
        GRpoint a{x1, y}, b{x2, y};
        VOgLine(&a, &b, gridType, 1, r->clip, r->obscured);
    };
    VItld *tld = exp->axes && exp->axes->time ? exp->axes->time->ticlabels : nullptr;

    if (ticks) {
        if (down)
            vs_move(r, T[0], T[1], T[2], T[1] + K, h);
        else
            vs_move(r, T[0], T[3] - K, T[2], T[3], -h);
    }
    // The oldest label that stays inside after the move bounds the moved
    // label strip.
    double s = r->nextLabel;
    for (int32_t guard = 0; guard < 32767; guard++) {
        const double t = down ? s + P : s - P;
        if (down ? t + h - 1 > y2 : t - h + 1 < y1)
            break;
        s = t;
    }
    if (labels && L[3] != 0) {
        if (down) {
            vs_move(r, L[0], L[1], L[2], s + lh2, h);
            vs_fill(r, L[0], s + lh2 + h, L[2], L[3] + lh2, back);
        } else {
            vs_move(r, L[0], s - lh2, L[2], L[3], -h);
            vs_fill(r, L[0], L[1] - lh2, L[2], s - lh2 - h, back);
        }
    }
    double p = r->nextLabel + step;
    const double edge = down ? y1 : y2;
    const double boundary = down ? y1 + h : y2 - h;
    if (grid && std::fabs(p - boundary) <= 1)
        gridLine(p);
    if (ticks) {
        // The new row's strip of the tick area is cleared; the label
        // positions in it get their marks below.
        if (down)
            vs_fill(r, T[0], T[1], T[2], T[1] + h - 1, back);
        else
            vs_fill(r, T[0], T[3] - h + 1, T[2], T[3], back);
    }
    if (labels && L[3] != 0) {
        if (down)
            vs_fill(r, L[0], L[1] - lh2, L[2], p - lh2 - 1, back);
        else
            vs_fill(r, L[0], p + lh2 + 1, L[2], L[3] + lh2, back);
    }
    for (int32_t guard = 0; guard < 32767; guard++) {
        if (down ? p - P < y1 - 1 : p + P > y2 + 1)
            break;
        const double q = down ? std::max(p - P, y1) : std::min(p + P, y2);
        if (q == p)
            break;
        p = q;
        if (ticks) {
            vs_line(r, T[0], p, T[2], p, back);
            vs_line(r, T[0], p, T[2], p, r->frame);
        }
        if (labels && L[3] != 0 && tld) {
            r->nextValue += r->labelStep;
            LabelBlock b{{x1 - VXticlabel_offset(), p}, r->nextValue, tld};
            VOgGenericDraw(vs_label_cb, &b, L, r->clip, r->obscured);
        } else {
            r->nextValue += r->labelStep;
        }
        if (grid && p != edge)
            gridLine(p);
        if (p == edge)
            break;
    }
    r->nextLabel = p;
}

// gridClip: where a raster update draws the value grid (the newest rows'
// strip, or the clip when it redraws every row).
void vs_scroll_axes(Rec *r, const double *gridClip)
{
    if (!r->raster) {
        if (r->time) {
            if (r->head.opaque && !r->stamp) {
                if (r->ctx & V_CTX_TTICS)
                    vs_fill(r, r->tickArea[0], r->tickArea[1], r->tickArea[2], r->tickArea[3], vs_background(r));
                if (r->labelArea[3] != 0)
                    vs_fill(r, r->labelArea[0], r->labelArea[1], r->labelArea[2], r->labelArea[3],
                            vs_background(r));
            }
            vs_draw_axis(r, r->time);
            r->timeOldest += (float)r->head.ddg->timeIncr;
            VUaxSet(r->time, V_AX_START_VALUE, (double)r->timeOldest, 0);
        }
        if (r->grid)
            VOgGenericDraw(vs_axis_cb, r->grid, r->box, r->clip, r->obscured);
        return;
    }
    if (r->time)
        vs_scroll_time(r);
    // The whole grid, clipped: its lines and their dashes fall where the
    // plain redraw puts them, over the older pieces and under the newest.
    if (r->grid) {
        GRcolor(r->frame);
        VOgGenericDraw(vs_axis_cb, r->grid, r->box, gridClip, r->obscured);
    }
}

// The clip leaves the whole data area to be drawn, and nothing obscures it.
bool vs_whole(const Rec *r, const double *clip, double **obscured)
{
    if (obscured && *obscured)
        return false;
    return !clip ||
           (clip[0] <= vs_x1(r) && clip[1] <= vs_y1(r) && clip[2] >= vs_x2(r) && clip[3] >= vs_y2(r));
}

int32_t vs_drdata(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel)
{
    Rec *r = vs_record(dg);
    if (!r)
        return 0;
    fmt_select(r);
    r->clip = clip;
    r->obscured = obscured;
    VUbf *buffer = VGdgdfbuffer(dg);
    const int32_t S = r->slots, V = r->nvars;
    const int32_t back = vs_background(r);
    const double x1 = vs_x1(r), x2 = vs_x2(r), sw = r->head.slotSize[0];
    GRbackcolor(back);
    if (sel == 2 || sel == 0)
        for (int32_t i = 0; i < r->count; i++)
            r->values[i] = VS_NONE;
    r->head.iterCount = VUbfGetFirstIterCount(buffer, sel);
    const bool opaque = r->head.opaque != 0;
    // A raster type moves the pixels only when the last update and this
    // one could draw the whole data area: rows a clip hid hold old
    // pictures, so such updates and the next one redraw every row. So does
    // the first update after a drcontext that kept the rows it cleared.
    bool moves = false;
    if (r->raster) {
        const bool whole = vs_whole(r, clip, obscured);
        bool kept = false;
        for (int32_t i = 0; r->rowsDrawn == 0 && i < r->count && !kept; i++)
            kept = r->values[i] != VS_NONE;
        moves = whole && !r->stale && !kept;
        r->stale = whole ? 0 : 1;
    }
    double strip[4];
    vs_strip_box(r, strip);
    for (VUbfIteration *it = VUbfGetFirstIterData(buffer, sel); it; it = VUbfGetNextIterData(buffer, sel, it)) {
        // The rows move one towards the oldest edge. The raster move keeps
        // the pixels: the record alone shifts, at once, so that a frame
        // costs the same at any row count.
        const bool recordOnly = moves;
        if (recordOnly && S > 1) {
            const size_t count = (size_t)(S - 1) * V;
            std::memmove(&r->values[vs_at(r, 0, 0)], &r->values[vs_at(r, 1, 0)], count * sizeof *r->values);
            std::memmove(&r->positions[vs_at(r, 0, 0)], &r->positions[vs_at(r, 1, 0)], count * sizeof *r->positions);
        }
        for (int32_t k = 0; k < S - 1 && !recordOnly; k++) {
            const double y = vs_row_y(r, k), next = vs_row_y(r, k + 1);
            if (!r->rectErase && !r->raster) {
                if (opaque)
                    for (int32_t v = 0; v < V; v++)
                        if (vs_plotted(r, v) && r->values[vs_at(r, k, v)] != VS_NONE &&
                            r->values[vs_at(r, k + 1, v)] != VS_NONE)
                            vs_piece(r, v, r->positions[vs_at(r, k, v)], y, r->values[vs_at(r, k, v)],
                                     r->positions[vs_at(r, k + 1, v)], next, r->values[vs_at(r, k + 1, v)], true);
            } else if (opaque || r->raster) {
                // A raster type redrawing every row clears them as its
                // moves do.
                const double ya = k == 0 ? y : (vs_down(r) ? y - 1 : y + 1);
                vs_fill(r, x1, ya, x2, next, back);
            }
            for (int32_t v = 0; v < V; v++) {
                r->values[vs_at(r, k, v)] = r->values[vs_at(r, k + 1, v)];
                r->positions[vs_at(r, k, v)] = r->positions[vs_at(r, k + 1, v)];
            }
            if (r->zero != 0)
                vs_line(r, x1 + r->zero, y, x1 + r->zero, next, r->frame);
            // The moved rows are drawn again, the piece to the new row
            // below.
            if (k > 0)
                for (int32_t v = 0; v < V; v++)
                    if (vs_plotted(r, v) && r->values[vs_at(r, k - 1, v)] != VS_NONE &&
                        r->values[vs_at(r, k, v)] != VS_NONE)
                        vs_piece(r, v, r->positions[vs_at(r, k - 1, v)], vs_row_y(r, k - 1),
                                 r->values[vs_at(r, k - 1, v)], r->positions[vs_at(r, k, v)], y,
                                 r->values[vs_at(r, k, v)], false);
        }
        if (moves)
            vs_scroll_data(r, strip);
        else if (r->raster && r->rowsDrawn < S)
            r->rowsDrawn++;
        if (r->time || r->grid)
            vs_scroll_axes(r, moves ? strip : r->clip);
        // The new row.
        for (int32_t v = 0; v < V; v++) {
            if (!vs_plotted(r, v)) {
                std::memset(r->stampText, ' ', (size_t)r->stampLen);
                r->stampText[r->stampLen] = '\0';
                vs_text(r, r->stampText);
                vs_stamp_of(r, it);
                vs_text(r, r->stampText);
                continue;
            }
            int16_t n = -1;
            VUbfGetNormValue(it, v, 0, 0, &n);
            if (n != -1) {
                // Drawn at the rounded position it is kept at, so that the
                // erasing of a later update meets the same pixels.
                const double pos = std::round(n * (sw - 1) / 32767.0 + x1);
                if (r->values[vs_at(r, S - 2, v)] != VS_NONE)
                    vs_piece(r, v, r->positions[vs_at(r, S - 2, v)], vs_row_y(r, S - 2),
                             r->values[vs_at(r, S - 2, v)], pos, vs_far(r), n, false);
                r->positions[vs_at(r, S - 1, v)] = (int16_t)std::lround(pos);
            }
            r->values[vs_at(r, S - 1, v)] = n == -1 ? VS_NONE : (uint16_t)n;
        }
        r->head.iterCount++;
    }
    VUbfShift(buffer, sel, r->head.dg->scroll, 1);
    r->head.firstPass = 0;
    return 1;
}

// ---- Query ----

// The drawn points for the pick lists: rows 0..S from the oldest edge (row
// S repeats the newest), one column per variable of the group.
std::vector<int16_t> vs_points(const Rec *r, QN_DATAGROUP *dg)
{
    int32_t columns = 0;
    for (VDP *vd = dg->first; vd; vd = vd->next)
        columns++;
    const int32_t S = r->slots, V = r->nvars;
    std::vector<int16_t> out((size_t)(S + 1) * std::max(columns, 1), 0);
    for (int32_t row = 0; row <= S; row++)
        for (int32_t v = 0; v < std::min(V, columns); v++)
            out[(size_t)row * columns + v] = r->positions[vs_at(r, std::min(row, S - 1), v)];
    return out;
}

int32_t vs_query(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out)
{
    Rec *r = vs_record(dg);
    if (!r)
        return 0;
    const int32_t common = fmt_common_query(dg, r->head, flag, out);
    if (common >= 0)
        return common;
    const double *b = r->head.dataBox, *s = r->head.slotSize;
    const int32_t count = r->head.iterCount, S = r->slots, dir = vs_down(r) ? 1 : 2;
    const VXqpoint *pt = reinterpret_cast<const VXqpoint *>(argument);
    const VXqpick *pk = reinterpret_cast<const VXqpick *>(argument);
    double *dout = static_cast<double *>(out);
    if (flag >= V_Q_SLOTAT && flag <= V_Q_FLOOR && (!argument || !out))
        return 0;
    switch (flag) {
    case V_Q_SLOTAT:
        return VXgetvstripslot(b[0], b[1], b[2], b[3], s[0], s[1], S, dir, pt->x, pt->y, static_cast<int32_t *>(out));
    case V_Q_VDPS: {
        std::vector<int16_t> points = vs_points(r, dg);
        return VXgetvstripvdps(dg, b[0], b[1], b[2], b[3], count, S, 5, points.data(), dir, pt->x, pt->y,
                               static_cast<VXpicklist *>(out));
    }
    case V_Q_VALUEAT:
        return VXgvstriplocval(dg, b[0], b[1], b[2], b[3], dir, count, S, pk->x, pk->y, pk->pick, pk->word, dout);
    case V_Q_SAMPLEAT:
        return VXgvstriplocsample(dg, b[0], b[1], b[2], b[3], dir, count, S, pt->x, pt->y, dout);
    case V_Q_SAMPLE:
        return VXgetvstripsample(dg, b[0], b[1], b[2], b[3], dir, count, S, pt->x, pt->y, dout);
    case V_Q_VALUE:
        return VXgetvstripvalue(dg, b[0], b[1], b[2], b[3], dir, count, S, pk->x, pk->y, pk->pick, pk->word, dout);
    case V_Q_FLOOR:
        return VXgetvstripfloor(dg, b[0], b[1], b[2], b[3], dir, count, S, pk->x, pk->y, pk->pick, pk->word, dout);
    default:
        VEerrsignal(VE_WARNING, 4, "Unknown query flag.", "VDvstrip");
        return 0;
    }
}

void vs_cleanup(Rec *r)
{
    // A time-stamp variable taken out of the expanded group is deleted
    // with it.
    if (r->stampVar && !r->stampIn)
        VPvddelete(r->stampVar);
    fmt_release(*r);
    VUaxDestroy(r->time);
    VUaxDestroy(r->grid);
    if (r->values)
        VUfree(r->values);
    if (r->positions)
        VUfree(r->positions);
    if (r->stampText)
        VUfree(r->stampText);
    VUfree(r);
}

[[maybe_unused]] const bool vs_registered = fmt_register(vs_words);

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDvstrip97 = VDvstrip97Formatter;
VDbuilder VDvstrip_r97 = VDvstrip_r97Formatter;
VDbuilder VDwaterfall97 = VDwaterfall97Formatter;
VDbuilder VDwaterfall_r97 = VDwaterfall_r97Formatter;

#define VS_BUILDER(fn)                                                                                             \
    VDformatter *fn(VDformatter *table)                                                                            \
    {                                                                                                              \
        static VDformatter own;                                                                                    \
        return vs_fill(table, &own);                                                                               \
    }
VS_BUILDER(VDvstrip97Formatter)
VS_BUILDER(VDvstrip_r97Formatter)
VS_BUILDER(VDwaterfall97Formatter)
VS_BUILDER(VDwaterfall_r97Formatter)
#undef VS_BUILDER

int32_t VDvstrip97Setup(QN_DATAGROUP *dg) { return dg ? fmt_guard(vs_setup, dg) : 0; }

int32_t VDvstrip97DrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel)
{
    return fmt_guard(vs_drcontext, dg, clip, obscured, sel);
}

int32_t VDvstrip97TakeData(QN_DATAGROUP *dg) { return fmt_takedata(dg, vs_record(dg)); }

int32_t VDvstrip97DrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel)
{
    return fmt_guard(vs_drdata, dg, clip, obscured, sel);
}

int32_t VDvstrip97Cleanup(void *record) { return fmt_cleanup(vs_cleanup, record); }

int32_t VDvstrip97Query(QN_DATAGROUP *dg, int32_t flag, intptr_t argument, void *out)
{
    return fmt_guard(vs_query, dg, flag, argument, out);
}

int32_t VDvstrip97Message(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

QN_END_DECLS
