/* The analog meter VDmeter: one 120-degree meter per element of its single
 * variable, in a grid of slots (dimension 1 across, 2 up), with an optional
 * scale of tick marks and labels outside the arc and a needle pointing at
 * the value; with several time slots the recent values stay as marks. */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "formatter_common.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_logdev.h"
#include "qn_meter.h"
#include "qn_prim.h"
#include "qn_symbols.h"
#include "qn_ticks.h"

namespace {

// Works out, once per setup, where the arcs, needles and tick marks of a grid of dials go, then
// redraws only what a new value changes. Setup sizes a radius to the slot, keeps it with a
// per-cell value history in the record, and may build an axis whose length is the arc's length in
// pixels. The context draw paints arcs and scales and marks the next data draw as a first pass.
// The data draw then shifts each cell's history, erases the old needle in the face colour and
// draws the new one. Setup must come first, since the drawing functions return 0 without a record.
constexpr const char *me_routine = "VDmeter";
constexpr int32_t ME_LAYOUT = 15;
constexpr double ME_DEG = 3.141592654 / 180;

VDlimits me_limits = {"VDmeter", 32767, 32767, 1, VD_LIM_SAMEDIMS};

// The base must stay the first member: the record is allocated and looked up as a dial record and
// cast to this type. The record owns the scale and the history, which me_cleanup frees.
struct MeterRecord {
    DialBase base;
    VUax *scale;               // or null
    double centre[2];          // the first meter's
    // Both are lengths in pixels from the centre. The needle is shorter than the radius by the
    // mark margin and 3 more, so neither the needle nor a mark at its tip touches the arc.
    int32_t needle, radius;
    double labelSize[2];
    int32_t face;              // frame colour of the expanded group
    int32_t baseOffset;        // round(slot bottom - centre y), 0 or negative
    int16_t *history;          // slots x cells, oldest first per cell
    int32_t cw, ch;
    int32_t margin;            // mark margin of this graph: 2 with several slots
    uint8_t labels, narrow, mono;
    int32_t marking;
};

MeterRecord *me_record(QN_DATAGROUP *dg) { return reinterpret_cast<MeterRecord *>(vd_dial_record(dg)); }

// The angle in degrees a normalised value points at: 150 at 0, 30 at 32767;
// no value points at 150.
int32_t me_angle(int32_t v) { return v < 0 ? 150 : 150 - (v * 120 + 60) / 32767; }

int32_t me_setup(QN_DATAGROUP *dg)
{
    // The record is not registered yet, so a failed history allocation has to release it by hand.
    // Once vd_dial_register has run, later failures go through fmt_remove instead.
    auto *r = reinterpret_cast<MeterRecord *>(vd_dial_alloc(dg, &me_limits, sizeof(MeterRecord)));
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_head(b);
    const int32_t slots = std::max<int32_t>(b->head.ddg ? b->head.ddg->slots : 1, 1);
    // The product is formed in 64 bits because slots and both dimensions multiplied together can
    // exceed 32 bits.
    const int64_t entries = (int64_t)slots * dp_dim1(b) * dp_dim2(b);
    r->history = static_cast<int16_t *>(fmt_element_array(entries, sizeof(int16_t)));
    if (!r->history) {
        vd_dial_release(b);
        VUfree(r);
        return 0;
    }
    // -1 stands for no value yet. me_drdata neither shifts nor marks such entries.
    std::fill(r->history, r->history + entries, (int16_t)-1);
    // Each graph keeps its own margin, so setting up one meter never
    // changes the marks of another.
    r->margin = slots >= 2 ? 2 : 0;
    int depth = 0;
    GRdepth(&depth);
    r->mono = depth == 1;
    vd_dial_register(dg, b);
    vd_dial_buffer(dg, b);
    vd_dial_access(b);
    QN_DATAGROUP *exp = b->head.dg;
    VPdgcontext(exp, V_CTX_TTICS | V_CTX_TTICLABELS, 0);
    if (!vd_dial_layout(dg, b, ME_LAYOUT, me_routine))
        return 0;
    r->face = exp->frColor;
    // On a one-bit display the marks are black, unless black is the face colour, in which case
    // they are white, so they stay visible either way.
    if (r->mono)
        r->marking = VUrgbtoindex(VGdgdevice(exp), 0, 0, 0) == r->face ? VUrgbtoindex(VGdgdevice(exp), 255, 255, 255)
                                                                        : VUrgbtoindex(VGdgdevice(exp), 0, 0, 0);
    else
        r->marking = dp_back(b);
    r->labels = dp_context_flags(b, V_CTX_VTICLABELS) ? 1 : 0;
    double cw = 0, ch = 0;
    dp_space(&cw, &ch);
    r->cw = (int32_t)cw;
    r->ch = (int32_t)ch;
    const double sw = b->head.slotSize[0], sh = b->head.slotSize[1];
    // A slot under 12 character widths counts as narrow: with 8-pixel characters, one below 96
    // pixels. Its ticks then get no label text, and without labels they are also shorter.
    r->narrow = 12.0 * r->cw > sw;
    VItld *tld = dp_value_tld(b);
    int32_t roomW, roomH;
    if (r->labels && tld) {
        double extent[2] = {0, 0};
        VXticlsize(tld, cw, ch, extent);
        r->labelSize[0] = extent[0];
        r->labelSize[1] = extent[1];
        if (tld->font) {
            roomW = (int32_t)std::round(cw + extent[0]);
            roomH = r->ch;
        } else {
            roomW = (int32_t)std::round(2 * (cw + extent[0]));
            roomH = 2 * r->ch;
        }
    } else {
        roomW = 2 * r->cw;
        roomH = r->narrow ? r->ch / 2 : r->ch;
    }
    roomW += r->margin;
    roomH += r->margin;
    // The chord of a 120-degree arc is 1.7321 times its radius, which gives the limit from the
    // width; the height gives the other. A 200 by 100 slot with 8 by 12 characters, one time slot
    // and no labels leaves 184 across, so 106, and 100 - 12 - 2 = 86 up, so the radius is 86.
    r->radius = (int32_t)std::min(std::round((sw - roomW) / 1.7321), std::round(sh - roomH - 2));
    const double *db = b->head.dataBox;
    r->centre[0] = db[0] + sw / 2;
    // Rows are laid out from the bottom slot's own top, so every meter lies
    // inside its slot; with one row this is the top of the data area.
    r->centre[1] = std::max(db[1], db[1] + sh - roomH - r->radius + r->margin);
    // The centre is never below the data area's bottom, so this is 0 or negative. In the example
    // above the centre lies 2 pixels up and the offset is -2.
    r->baseOffset = (int32_t)std::round(db[1] - r->centre[1]);
    r->needle = r->radius - r->margin - 3;
    // A needle under 12 pixels is not drawn at all: the graph is removed, which with one time slot
    // happens at a radius below 15.
    if (r->needle < 12)
        return fmt_remove(dg);
    // Without value tics the meter is complete here. The scale stays unset and me_drcontext draws
    // only the arc.
    if (!dp_context_flags(b, V_CTX_VTICS))
        return 1;
    VItd *td = dp_value_td(b);
    r->scale = VUaxCreate(td ? td->low : 0.0, td ? td->high : 1.0);
    double origin[2] = {0, 0};
    // The axis is straight and as long as the arc, so its pixel positions are distances along the
    // arc. A radius of 86 gives 180 pixels, which me_scale turns back into degrees.
    VUaxSet(r->scale, V_AX_DIRECTION, 1, V_AX_LENGTH, (int)std::round(2 * r->radius * 3.141592654 * 120 / 360),
            V_AX_ORIGIN, origin, V_AX_TICLABELS, (int)r->labels, V_AX_TICS, 1, 0);
    if (tld)
        fmt_axis_labels(r->scale, tld);
    // The label gap is the diagonal of a label, its longest extent, because neighbours on an arc
    // can lie in a slanting direction from each other.
    if (r->labels)
        VUaxSet(r->scale, V_AX_MIN_LABEL_GAP,
                std::sqrt(r->labelSize[0] * r->labelSize[0] + r->labelSize[1] * r->labelSize[1]), V_AX_MIN_TIC_GAP,
                2.0, 0);
    if (VUaxSetupForDrawing(r->scale) != 1)
        return fmt_remove(dg);
    return 1;
}

// The end points travel through the untyped argument of VOgGenericDraw. Like TextArg, it lives on
// the caller's stack and is valid only during that call.
struct LineArg {
    GRpoint a, b;
};
void me_line_cb(void *arg)
{
    auto *l = static_cast<LineArg *>(arg);
    GRmove_and_vector(&l->a, &l->b);
}

struct TextArg {
    GRpoint at;
    const char *text;
    intptr_t font;
};
void me_text_cb(void *arg)
{
    auto *t = static_cast<TextArg *>(arg);
    GRmove(&t->at);
    if (t->font)
        GRsftext(t->text);
    else
        GRtext(t->text);
}

// The scale of the meter centred at (cx, cy): tick marks every label step
// along the outside of the arc, labelled unless the meter is narrow.
void me_scale(MeterRecord *r, double cx, double cy, const DpPass &p)
{
    VUax *ax = r->scale;
    double lp = 0, tp = 0, ls = 0, ts = 0, ft = 0, ftp[2] = {0, 0};
    int32_t li = 1;
    VUaxGet(ax, V_AX_LABEL_PIXELS, &lp);
    VUaxGet(ax, V_AX_TIC_PIXELS, &tp);
    VUaxGet(ax, V_AX_LABEL_STEP, &ls);
    VUaxGet(ax, V_AX_TIC_STEP, &ts);
    VUaxGet(ax, V_AX_LABEL_INTERVAL, &li);
    VUaxGet(ax, V_AX_FIRST_TIC, &ft);
    VUaxGet(ax, V_AX_FIRST_TIC_POINT, ftp);
    // Written as a negated comparison so that a NaN step is refused too. An interval below 1 would
    // break the remainder taken below.
    if (!(ls > 0) || !(ts > 0) || !std::isfinite(ft) || li < 1)
        return;
    double pos = ftp[0];
    const int64_t k = (int64_t)std::llround(ft / ts + std::copysign(0.5, ft)) % li;
    // The value and its pixel position advance by the same number of tic steps, so the mark and
    // the number printed beside it keep belonging together.
    if (k > 0) {
        ft += (double)(li - k) * ts;
        pos += (double)(li - k) * tp + 0.5;
    }
    // Degrees per pixel of arc: about 0.666 at radius 86, so labels 18 pixels apart are 12 degrees
    // apart.
    const double g = 360 / (r->radius * 6.283185308);
    const double first = 150 - (g * pos + 0.5);
    const double turn = 64 * lp * g + 0.5;
    // A damaged axis can put the first mark or the step beyond any angle;
    // such a scale has no marks to draw (and would overflow the sums).
    if (!std::isfinite(first) || !std::isfinite(turn) || std::fabs(first) > 1e12 || std::fabs(turn) > 1e12)
        return;
    // Angles are summed as integers in 64ths of a degree, which keeps fractional steps without
    // drift. A position of 0 gives 149.5, rounded to 150 and stored as 9600; the step is negative
    // because values rise clockwise.
    int64_t angle = 64 * std::llround(first);
    const int64_t step = -std::llround(turn);
    // Half a tic step of slack keeps the last mark when the repeated addition to ft ends slightly
    // above the range.
    const double top = ax->rangeHigh + ts / 2;
    const int32_t outer = r->narrow && !r->labels ? r->radius + r->cw / 2 : r->radius + r->cw;
    // A bound on the steps keeps a degenerate axis from looping long.
    for (int32_t n = 0; ft <= top && n < 1000; n++, ft += ls, angle += step) {
        const double a = angle / 64.0 * ME_DEG;
        LineArg l{{cx + r->radius * std::cos(a), cy + r->radius * std::sin(a)},
                  {cx + outer * std::cos(a), cy + outer * std::sin(a)}};
        // Set again for each mark, since the label of the previous one may have left its own
        // colour selected.
        GRcolor(r->marking);
        VOgGenericDraw(me_line_cb, &l, r->base.box, p.clip, p.obscured);
        if (!r->labels || r->narrow)
            continue;
        char text[512] = {0};
        VUaxGet(ax, V_AX_FORMAT_LABEL, ft, text);
        text[sizeof text - 1] = 0;
        VXstrstrip(text);
        double w = 0, h = 0;
        GRtextsize(text, &w, &h);
        // The remainder of a negative angle is negative, so it is brought into 0 to 359 before the
        // cases below.
        const int64_t deg = ((angle / 64) % 360 + 360) % 360;
        // The label is moved left by a share of its width so that it extends away from the arc:
        // nothing on the right, all of it on the left, a sliding share across the top. At 90
        // degrees a 40-pixel label moves floor(1230 / 60) = 20 pixels, which centres it.
        double move = 0;
        if (deg >= 60 && deg < 120)
            move = std::floor(((deg - 60) * w + 30) / 60);
        else if (deg >= 120 && deg < 240)
            move = w;
        else if (deg >= 240 && deg < 300)
            move = w - std::floor(((deg - 240) * w + 30) / 60);
        if (ax->tld.color && !ax->tld.color->useDefault)
            GRcolor(ax->tld.color->color);
        TextArg t{{l.b.x - move, l.b.y}, text, 0};
        VOgGenericDraw(me_text_cb, &t, r->base.box, p.clip, p.obscured);
    }
}

// The centre of meter (row, col).
void me_centre(const MeterRecord *r, int32_t row, int32_t col, double *x, double *y)
{
    *x = r->centre[0] + col * r->base.head.slotSize[0];
    *y = r->centre[1] + row * r->base.head.slotSize[1];
}

int32_t me_drcontext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t)
{
    MeterRecord *r = me_record(dg);
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_select(b);
    const DpPass p{area, obscured};
    dp_context(b, p);
    for (int32_t row = 0; row < dp_dim2(b); row++)
        for (int32_t col = 0; col < dp_dim1(b); col++) {
            double x, y;
            me_centre(r, row, col, &x, &y);
            GRcolor(r->marking);
            GRpoint c{x, y};
            VOgArc(&c, r->radius, 30, 120, 0, area, obscured);
            if (r->scale)
                me_scale(r, x, y, p);
        }
    // The fresh background holds no needle, so the next me_drdata must draw one even for an
    // unchanged value and has nothing to erase.
    b->head.firstPass = 1;
    return 1;
}

int32_t me_colour(const MeterRecord *r, int32_t v) { return r->mono ? r->marking : dp_color(&r->base, 0, v); }

// The tip of the needle for value v of the meter at (x, y).
GRpoint me_tip(const MeterRecord *r, double x, double y, int32_t v)
{
    const double a = me_angle(v) * ME_DEG;
    return GRpoint{x + r->needle * std::cos(a), y + r->needle * std::sin(a)};
}

// Draws in the current colour, so the same call erases a needle when the face colour is set. The
// angle runs from 30 to 150 degrees, where the sine is at least 0.5. With an offset of -2 at 150
// degrees, t is -4 and the line starts about 3.5 pixels right of the centre and 2 below it.
void me_needle(MeterRecord *r, double x, double y, int32_t v, const DpPass &p)
{
    const double a = me_angle(v) * ME_DEG;
    const double s = std::sin(a);
    // The needle starts where its line crosses the bottom of the slot.
    const double t = s != 0 ? r->baseOffset / s : 0;
    LineArg l{{x + t * std::cos(a), y + r->baseOffset}, me_tip(r, x, y, v)};
    VOgGenericDraw(me_line_cb, &l, r->base.box, p.clip, p.obscured);
}

// The mark is a square centred on the needle's tip, reaching the margin to each side, which is 2
// pixels with several time slots.
void me_mark(MeterRecord *r, double x, double y, int32_t v, const DpPass &p)
{
    const GRpoint t = me_tip(r, x, y, v);
    GRpoint a{t.x - r->margin, t.y - r->margin}, b{t.x + r->margin, t.y + r->margin};
    VOgRect(&a, &b, p.clip, p.obscured);
}

int32_t me_drdata(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    MeterRecord *r = me_record(dg);
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_select(b);
    const DpPass p{area, obscured};
    GRbackcolor(dp_back(b));
    GRch_size(1, 1);
    const int32_t n = std::max<int32_t>(b->head.ddg ? b->head.ddg->slots : 1, 1);
    VUbf *buffer = VGdgdfbuffer(dg);
    int32_t count = VUbfGetFirstIterCount(buffer, sel);
    for (VUbfIteration *it = VUbfGetFirstIterData(buffer, sel); it && dp_nvars(b) > 0;
         it = VUbfGetNextIterData(buffer, sel, it)) {
        // The pointer walks the history in the same row and column order as the loops, n entries
        // to a cell.
        int16_t *h = r->history;
        for (int32_t row = 0; row < dp_dim2(b); row++)
            for (int32_t col = 0; col < dp_dim1(b); col++, h += n) {
                double x, y;
                me_centre(r, row, col, &x, &y);
                // The oldest mark is about to drop out of the history, so it is painted over while
                // its value is still known.
                if (n > 1 && count > n && h[0] >= 0) {
                    GRcolor(r->face);
                    me_mark(r, x, y, h[0], p);
                }
                // Shifts the cell's values one place towards the oldest. With three slots holding
                // 10, 20, 30, the mark of 10 is erased and 20 and 30 move down, leaving the last
                // place for the new value. Entries of -1 are not moved, so a missing value does
                // not overwrite an older one.
                for (int32_t i = 1; i < n; i++) {
                    if (h[i] == -1)
                        continue;
                    // Compared before the assignment below overwrites the older entry. Equal
                    // neighbours need no new mark, as one already stands there.
                    const bool moved = h[i] != h[i - 1];
                    h[i - 1] = h[i];
                    if (moved) {
                        GRcolor(me_colour(r, h[i - 1]));
                        me_mark(r, x, y, h[i - 1], p);
                    }
                }
                const int16_t v = dp_norm(it, 0, row, col);
                const int16_t old = h[n - 1];
                // After a context draw an unchanged value still needs its needle; on later passes
                // it is left alone.
                if (b->head.firstPass && old == v) {
                    GRcolor(me_colour(r, v));
                    me_needle(r, x, y, v, p);
                }
                // The old needle goes before the new one is drawn, otherwise erasing could cut
                // through the new one where the two lie close together.
                if (!b->head.firstPass && v != old) {
                    GRcolor(r->face);
                    me_needle(r, x, y, old, p);
                }
                if (v != old) {
                    GRcolor(me_colour(r, v));
                    me_needle(r, x, y, v, p);
                    if (n > 1)
                        me_mark(r, x, y, v, p);
                }
                h[n - 1] = v;
            }
        count++;
        // Only the first iteration after a context draw is a first pass; the ones after it must
        // erase.
        b->head.firstPass = 0;
    }
    b->head.iterCount = count;
    VUbfShift(buffer, sel, 0, 1);
    return 1;
}

// The record is freed last, because the scale, the history and the base are all reached through
// it.
void me_cleanup(MeterRecord *r)
{
    if (r->scale)
        VUaxDestroy(r->scale);
    dp_free(r->history);
    vd_dial_release(&r->base);
    VUfree(r);
}

// Initialising this constant registers the formatter by name when the program or library is
// loaded; the value itself is not read.
[[maybe_unused]] const bool me_registered = fmt_register("VDmeter", &VDmeter);

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDmeter = VDmeterFormatter;

VDformatter *VDmeterFormatter(VDformatter *table)
{
    static VDformatter own;
    // The entries are positional, so their order must match the members of VDformatter.
    return fmt_methods(table, &own,
                       VDformatter{nullptr, VDmeterCleanup, nullptr, nullptr, VDmeterQuery, VDmeterSetup,
                                   VDmeterDrContext, VDmeterDrData, VDmeterTakeData, VDmeterMessage});
}

int32_t VDmeterSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(me_setup, dg) : 0; }

int32_t VDmeterDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    return dg ? fmt_guard(me_drcontext, dg, area, obscured, sel) : 0;
}

int32_t VDmeterDrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    return dg ? fmt_guard(me_drdata, dg, area, obscured, sel) : 0;
}

int32_t VDmeterTakeData(QN_DATAGROUP *dg) { return fmt_guard(vd_dial_takedata, dg); }

int32_t VDmeterQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out)
{
    return fmt_guard(vd_dial_query_msg, dg, flag, out, me_routine, "Unknown query flag.");
}

int32_t VDmeterMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

int32_t VDmeterCleanup(void *record) { return fmt_cleanup(me_cleanup, record); }

QN_END_DECLS
