/* The real-time line and step graphs (VDrtline, VDrtstep): samples placed
 * by their own time stamps (a day number in variable 1, the time of day in
 * resolution units in variable 2) inside a time window that moves by whole
 * slots when a sample falls outside it. Every new iteration becomes a node
 * of a circular, doubly linked sample ring; the trace between the far end
 * of what is shown and the newest node is redrawn after a scroll. The time
 * axis labels the time of day by the width of the window, with the day and
 * hour beside it. */
#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
#include "qn_prim.h"
#include "qn_rtgraph.h"
#include "qn_symbols.h"
#include "qn_ticks.h"
#include "qn_vardesc.h"
#include "rtgraph_internal.h"

namespace {

// Turns time-stamped samples into a scrolling trace. Setup fixes the window, the pixel scale, the
// axes and a ring of spare nodes. For each iteration rt_drdata takes a node with rt_take, fills in
// its time and screen heights, lets rt_scroll move the window, and then joins the node to the one
// before it with rt_draw_trace. The order matters, since x positions depend on the window and
// rt_scroll redraws the samples up to the previous newest one. The axis label callbacks reach the
// same record through a small argument block that holds its address.
constexpr int kMaxValues = 98;
// Units per second. The range of the time variable is read in these units and scaled when another
// resolution is set.
constexpr uint32_t kDefaultResolution = 10000;
const char *const kDirection = "Scroll Direction";
const char *const kResolution = "Time Resolution";

// One sample of the ring: its time (day base + time of day) and per value
// variable the normalised value and the screen y.
struct RtSample {
    // Following prev leads to later times and next to earlier ones, in both directions of the
    // graph. Heights are stored as screen positions, so they stay valid while the window moves; x
    // is worked out anew from time.
    RtSample *prev, *next;
    double time;
    int16_t norm[kMaxValues];
    int16_t y[kMaxValues];
};

struct RtType {
    const char *name;
    VDbuilder *word;
    bool step;
};

// Setup clears the record with memset, so members must be plain data for which all zero bits are a
// valid start.
struct RtRecord {
    SAVED_DATA head;
    double box[4];
    VXld *layout;
    const RtType *type;
    VIaccessFunction *fns;
    void **args;
    QN_DATAGROUP *owner;        // the bound group of the call in progress (its arguments)
    double day;
    int32_t shownDay;
    // Day number in resolution units, added to each time of day so that samples keep their order
    // across midnight. Day 3 at resolution 10000 gives 3 x 86400 x 10000 = 2592000000, which is
    // past the signed 32-bit range.
    double dayBase;
    // The window in resolution units, and the length of one slot in the same units.
    double start, end, tps;
    // Pixel length of the time axis, and of the value axis of one band.
    int32_t xext, yext;
    int32_t bandOff[kMaxValues];
    double ppt;
    double shownStart;
    RtSample ring;              // the head; holds the first sample after a restart
    // fwd is the latest sample in time and rev the earliest. Running forward, fwd is the newest
    // and rev the far end of what is shown; in reverse the roles are swapped.
    RtSample *fwd, *rev;
    void *labelArgs;            // VIarg block holding the record's address
    VItld *timeTld, *valueTld;
    uint8_t reverse;
    int32_t resetRequest;
    // Set after the first out-of-order warning, so a run of bad samples reports once. A change of
    // direction clears it.
    int32_t warned;
    uint32_t resolution;
    // While set, the next sample goes into the ring head and has no line to a predecessor.
    uint8_t restart;
    uint8_t redraw;
    int32_t frame;
    int32_t sym;
    int32_t bands;
    int32_t nvalues;
    uint32_t flags;             // the context flags drawn here
    VUax *timeAxis;
    VUax *valueAxes[kMaxValues];
    double tickArea[4], labelArea[4];
    // Which time fields the tick labels show. 0 means not chosen yet, and rt_time_label then works
    // it out from the window.
    uint8_t mask;
    // Smallest number of slots to move at a time. When it equals slots, the graph turns whole
    // pages instead.
    int16_t scrollCount;
    int32_t slots;
    const double *clip;
    double **obscured;
};

// A hundred variables are the day, the time and up to 98 values, which matches kMaxValues.
VDlimits rt_limits = {"VDrtline", 1, 1, 100, VD_LIM_SAMEDIMS};

const RtType rt_types[] = {
    {"VDrtline", &VDrtline, false},
    {"VDrtstep", &VDrtstep, true},
};

RtRecord *rt_record(QN_DATAGROUP *dg) { return dg ? static_cast<RtRecord *>(VGdgdfdata(dg)) : nullptr; }

// A pixel count or position of a double as a 32-bit integer, rounded and
// saturated; 0 for a NaN (a layout of outside input may give either).
int32_t rt_px(double v)
{
    if (!(v == v))
        return 0;
    v = std::round(v);
    return v >= 2147483647.0 ? 2147483647 : v <= -2147483647.0 ? -2147483647 : (int32_t)v;
}

// ---- Time labels ----

int64_t rt_day_units(uint32_t r) { return (int64_t)r * 86400; }

double rt_saturate(double v) { return v > 2147483647.0 ? 2147483647.0 : v < -2147483648.0 ? -2147483648.0 : v; }

// The x offset of a time: (t - start) x ppt as a 32-bit integer,
// saturating at the integer range.
int32_t rt_offset(const RtRecord *r, double t)
{
    const double o = (t - r->start) * r->ppt;
    if (!(o == o))
        return 0;
    return (int32_t)rt_saturate(std::trunc(o));
}

// The mask from the window span for the value-axis size function's order.
uint8_t rt_value_mask(double span, uint32_t res)
{
    const double s = std::round(rt_saturate(span));
    const double r = res;
    if (s > 3600 * r)
        return 7;
    if (s > r)
        return 14;
    if (res / 1000 > 0 && s > res / 1000)
        return 28;
    return 0;
}

// Answers a size query by copying an extent structure into the caller's text buffer. memcpy is
// used because a char buffer need not be aligned for the structure.
void rt_size_answer(char *out, int32_t n)
{
    VXlblextent e{n, 1, (uint16_t)n};
    std::memcpy(out, &e, sizeof e);
}

// The block holds the record's address as its contents, so the pointer is copied out of it instead
// of casting the block itself to a record.
RtRecord *rt_from_args(void *args)
{
    RtRecord *r = nullptr;
    if (args)
        std::memcpy(&r, args, sizeof r);
    return r;
}

int rt_time_label(void *args, double *value, char *out, VItd *)
{
    RtRecord *r = rt_from_args(args);
    if (!r || !out)
        return 0;
    // The choice is kept for later labels, so all ticks use the same fields. A new resolution
    // resets it to 0.
    if (!r->mask)
        r->mask = rt_time_mask(r->end - r->start, r->resolution);
    // A null value asks for the label size instead of a text. The longest form is 9 characters, as
    // in 45:01.234.
    if (!value) {
        rt_size_answer(out, (r->mask & 6) ? 9 : 8);
        return 1;
    }
    rt_format_time(*value, r->resolution, r->mask, out);
    return 1;
}

// Reserves room beside the axis for the date label, and does not format values. Four characters
// are for the day number, and rt_date_label adds three for the hour and three for the minute when
// the tick labels leave them out, giving 4, 7 or 10.
int rt_value_label_size(void *args, double *value, char *out, VItd *)
{
    RtRecord *r = rt_from_args(args);
    if (!r || !out || value)
        return 0;
    const uint8_t m = rt_value_mask(r->end - r->start, r->resolution);
    rt_size_answer(out, !(m & 2) ? 10 : !(m & 1) ? 7 : 4);
    return 1;
}

// ---- Arguments ----

// The resolution of an argument text: a whole number 1..2147483647, else
// 0 (the caller warns and keeps what it has).
uint32_t rt_parse_resolution(const char *text)
{
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t')
        text++;
    // A digit must come first, because strtoull would accept a minus sign and wrap the number
    // round to a large positive one.
    if (*text < '0' || *text > '9')
        return 0;
    // strtoull sets errno on overflow but does not clear it, so an old error would otherwise
    // reject a good number.
    errno = 0;
    char *end = nullptr;
    const unsigned long long v = std::strtoull(text, &end, 10);
    while (end && (*end == ' ' || *end == '\t'))
        end++;
    // Anything but blanks after the digits refuses the text, so "10000 " is accepted and "10x" is
    // not.
    if (errno || !end || *end || v < 1 || v > 2147483647ULL)
        return 0;
    return (uint32_t)v;
}

void rt_bad_resolution(const char *routine)
{
    VEerrsignal(VE_WARNING, 6, "Time Resolution must be a positive whole number.", routine);
}

void rt_write_resolution(QN_DATAGROUP *dg, long value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%ld", value);
    VPdgdfaddarg(dg, kResolution, text);
}

// Keeps the direction in the group's arguments, where rt_drdata reads it back when it redraws
// after a restart.
void rt_write_direction(RtRecord *r)
{
    if (r->owner)
        VPdgdfaddarg(r->owner, kDirection, r->reverse ? "REVERSE" : "FORWARD");
}

// ---- Clean-up ----

void rt_free(RtRecord *r)
{
    RtSample *head = &r->ring;
    if (head->next) {
        // Frees the nodes around the head but not the head, which is part of the record. The next
        // pointer is read before its node is freed.
        for (RtSample *s = head->next; s && s != head;) {
            RtSample *next = s->next;
            VUfree(s);
            s = next;
        }
    }
    if (r->labelArgs)
        VIargfree(r->labelArgs);
    VUaxDestroy(r->timeAxis);
    for (VUax *&ax : r->valueAxes) {
        VUaxDestroy(ax);
        ax = nullptr;
    }
    fmt_release(*r);
    VUfree(r);
}

// ---- Axes ----

void rt_labels_of(VUax *ax, const VItld *tld)
{
    if (!tld)
        return;
    if (tld->color)
        VUaxSet(ax, V_AX_LABEL_COLOR, tld->color, 0);
    if (tld->font)
        VUaxSet(ax, V_AX_LABEL_FONT, tld->font, 0);
}

// Builds the time axis and the strips that rt_scroll erases. It needs the window, the pixel
// lengths and the layout's data box, so setup calls it after those are known.
void rt_time_axis(RtRecord *r, double labelW, double labelH)
{
    VItld *tld = r->timeTld;
    if (!tld || !tld->td)
        return;
    VItd *td = tld->td;
    const double *b = r->head.dataBox;
    td->low = r->start;
    td->high = r->end;
    td->pixelLength = (int16_t)std::clamp(r->xext, 0, 32767);
    td->minTickGap = 4;
    // Neighbouring labels stay at least one label width and 4 pixels apart.
    td->minLabelGap = (int16_t)std::clamp(std::round(labelW + 4), 0.0, 32767.0);
    td->flags |= 1u;
    td->labelInterval = 0;
    VXtdsetup(td);
    const int32_t tl = VXtic_length(), lo = VXticlabel_offset();
    // The strip just under the data box that the ticks occupy. With the box bottom at 50 and ticks
    // 6 long, it runs from 43 to 48.
    r->tickArea[0] = b[0] - 1;
    r->tickArea[1] = b[1] - 1 - tl;
    r->tickArea[2] = b[2] + 1;
    r->tickArea[3] = b[1] - 2;
    double ext[2] = {0, 0};
    VXldquery(r->layout, VX_LDQ_TICEXTENT, ext);
    // The layout reports no extent for labels under the data area: the
    // largest time label measured in setup stands in for it then.
    double w = ext[0];
    if (w == 0 && (r->flags & V_CTX_TTICLABELS))
        w = labelW;
    if (w != 0) {
        // Widened by half a label at both ends, since a label centred on the first or last tick
        // reaches past the data box.
        r->labelArea[0] = b[0] - 1 - std::round(w / 2);
        r->labelArea[1] = b[1] - 1 - lo - labelH;
        r->labelArea[2] = b[2] + 1 + std::round(w / 2);
        r->labelArea[3] = b[1] - 1 - lo;
    } else {
        // A right edge of 0 marks that there are no time labels; rt_scroll then erases no label
        // strip and rt_date_label draws nothing.
        r->labelArea[2] = 0;
    }
    // Shifted by half a marker, the same inset that rt_x applies, so ticks line up with the
    // samples.
    double origin[2] = {b[0] + r->sym / 2, b[1] - 1};
    VUax *ax = VUaxCreate(td->low, td->high);
    if (!ax)
        return;
    // An empty strip fails the width test in rt_scroll, which then leaves it unerased.
    if (!(r->flags & V_CTX_TTICS))
        std::memset(r->tickArea, 0, sizeof r->tickArea);
    // A variable argument list closed by 0. The compiler cannot check it, so each value must have
    // the type its attribute expects, which is why the interval is cast to double.
    VUaxSet(ax, V_AX_DIRECTION, 1, V_AX_LENGTH, std::max<int>(td->pixelLength, 1), V_AX_ORIGIN, origin,
            V_AX_TICLABELS, (r->flags & V_CTX_TTICLABELS) ? 1 : 0, V_AX_TICS, (r->flags & V_CTX_TTICS) ? 1 : 0,
            V_AX_LABEL_FCN, (ticlabfcn)rt_time_label, r->labelArgs, V_AX_LABEL_SIDE, 1, V_AX_MIN_LABEL_GAP,
            (double)td->labelInterval * td->pixelsPerTick, V_AX_MIN_TIC_GAP, td->pixelsPerTick, V_AX_TIC_SIDE, 1, 0);
    rt_labels_of(ax, tld);
    if (r->flags & V_CTX_TIMEGRID) {
        int32_t gridColor = VI_NO_GRID_COLOR;
        int32_t gridType = 0;
        if (r->head.dg->axes && r->head.dg->axes->time) {
            gridColor = r->head.dg->axes->time->gridColor;
            gridType = std::max<int>(r->head.dg->axes->time->gridType, 0);
        }
        if (gridColor == VI_NO_GRID_COLOR)
            gridColor = r->frame;
        VUaxSet(ax, V_AX_COLOR, r->frame, V_AX_GRID, 1, V_AX_GRID_COLOR, VXcttcolor(gridColor), V_AX_FLAG12, 1,
                V_AX_GRID_LENGTH, rt_px(r->head.slotSize[1]), V_AX_GRID_LINETYPE, gridType,
                V_AX_GRID_SIDE, 3, 0);
    }
    // Stored at the end, so an early return leaves it null and the drawing code skips the axis.
    r->timeAxis = ax;
}

void rt_value_axes(RtRecord *r)
{
    VItld *tld = r->valueTld;
    if (!tld || !tld->td)
        return;
    VItd *td = tld->td;
    const double *b = r->head.dataBox;
    QN_DATAGROUP *exp = r->head.dg;
    VDP *vd = exp->first;
    // Steps over the day and time variables to the first value.
    for (int k = 0; vd && k < 2; k++)
        vd = vd->next;
    // A line graph has one band, so its single axis shows the range of the first value variable; a
    // step graph gets one axis for each value. All of them reuse one tick descriptor, so it is
    // filled in and consumed within the same turn.
    for (int i = 0; i < r->bands && vd; i++, vd = vd->next) {
        double low = 0, high = 1;
        VGvd_drange(vd, &low, &high);
        td->low = low;
        td->high = high;
        td->pixelLength = (int16_t)std::clamp(r->yext, 0, 32767);
        td->labelInterval = 0;
        VXtdsetup(td);
        VUax *ax = VUaxCreate(low, high);
        // The band's entry stays null, and the drawing loops test for that.
        if (!ax)
            continue;
        double origin[2] = {b[0] - 1, b[1] + r->bandOff[i]};
        VUaxSet(ax, V_AX_DIRECTION, 2, V_AX_LENGTH, std::max(r->yext, 1), V_AX_ORIGIN, origin, V_AX_TICLABELS,
                (r->flags & V_CTX_VTICLABELS) ? 1 : 0, V_AX_TICS, (r->flags & V_CTX_VTICS) ? 1 : 0,
                V_AX_LABEL_SIDE, 3, V_AX_TIC_SIDE, 3, V_AX_MIN_LABEL_GAP,
                (double)td->labelInterval * td->pixelsPerTick, V_AX_MIN_TIC_GAP, td->pixelsPerTick, 0);
        rt_labels_of(ax, tld);
        if (r->flags & V_CTX_VALUEGRID) {
            VIad *ad = exp->first->valLabel;
            int32_t gridColor = ad ? ad->gridColor : VI_NO_GRID_COLOR;
            if (gridColor == VI_NO_GRID_COLOR)
                gridColor = r->frame;
            VUaxSet(ax, V_AX_COLOR, r->frame, V_AX_GRID, 1, V_AX_GRID_COLOR, VXcttcolor(gridColor),
                    V_AX_GRID_LINETYPE, ad ? std::max<int>(ad->gridType, 0) : 0, V_AX_FLAG12, 1, V_AX_GRID_LENGTH,
                    rt_px(b[2] - b[0]), V_AX_GRID_SIDE, 1, 0);
        }
        r->valueAxes[i] = ax;
    }
}

// ---- Setup ----

int32_t rt_setup(QN_DATAGROUP *dg)
{
    const RtType *type = fmt_type_of(dg, rt_types);
    if (!type)
        return 0;
    rt_limits.name = type->name;
    // The day, the time and at least one value.
    if (dg->varCount < 3) {
        VEerrsignal(VE_SEVERE, 1, "Must have at least three variables", type->name);
        return 0;
    }
    const int32_t slots = VGdgslots(dg);
    if (slots < 2) {
        VEerrsignal(VE_SEVERE, 1, "The real time graph must have a samples count greater than one.", type->name);
        return 0;
    }
    if (dg->dfd && dg->dfd->data)
        VItempremove(dg->dfd);
    RtRecord *r = static_cast<RtRecord *>(VUmalloc(sizeof(RtRecord)));
    std::memset(r, 0, sizeof *r);
    r->type = type;
    r->ring.prev = r->ring.next = &r->ring;
    r->fwd = r->rev = &r->ring;
    r->head.devnum = -1;
    // Attached before the later steps that can fail, because those paths hand just the group to
    // fmt_remove.
    VPdgdfdata(dg, r);
    QN_DATAGROUP *exp = VIdgexpand(dg);
    r->head.dg = exp;
    if (!exp || !VXguard(exp, &rt_limits))
        return fmt_remove(dg);
    r->owner = dg;
    r->restart = 1;
    r->slots = slots;
    const char *dir = VGdgdfarg_value(dg, kDirection);
    // Any text other than FORWARD selects reverse; without the argument the graph runs forward.
    r->reverse = dir && std::strcmp(dir, "FORWARD") != 0 ? 1 : 0;
    r->resolution = kDefaultResolution;
    if (const char *res = VGdgdfarg_value(dg, kResolution)) {
        if (uint32_t v = rt_parse_resolution(res))
            r->resolution = v;
        else
            rt_bad_resolution(type->name);
    }
    r->bands = 1;
    VXssdextract(exp, &r->head);
    fmt_buffer(dg, exp);
    const int32_t nvars = r->head.ddg ? r->head.ddg->nvars : exp->varCount;
    fmt_access_digests(r->head, nvars, std::max(nvars, 1), r->fns, r->args);
    r->nvalues = std::min(nvars - 2, kMaxValues);
    if (r->nvalues < 1)
        return fmt_remove(dg);

    const int32_t scroll = VGdgscroll_amount(exp);
    // With no scroll amount given, the graph turns whole pages if the sample count equals the slot
    // count, and otherwise moves just as far as a sample needs. A given amount is capped at one
    // full window.
    if (scroll <= 0)
        r->scrollCount = (int16_t)(r->head.dvd && r->head.dvd[0].samples == slots ? slots : 0);
    else
        r->scrollCount = (int16_t)std::min(scroll, slots);
    // Each node is linked in just before the head, which gives slots + 1 nodes with the head
    // counted.
    for (int32_t i = 0; i < slots; i++) {
        RtSample *s = static_cast<RtSample *>(VUmalloc(sizeof(RtSample)));
        std::memset(s, 0, sizeof *s);
        s->next = &r->ring;
        s->prev = r->ring.prev;
        r->ring.prev->next = s;
        r->ring.prev = s;
    }
    VGdgscreenvp(dg, r->box);
    double low = 0, high = 0;
    VDP *timeVar = exp->first ? exp->first->next : nullptr;
    if (timeVar)
        VGvd_drange(timeVar, &low, &high);
    r->start = low;
    // The upper range is given at 10000 units per second. A value of 600000 at resolution 20000
    // becomes 1200000, which is still 60 seconds.
    r->end = high * r->resolution / 10000.0;
    // Written as a negated comparison so that a NaN also fails; an empty window would make the
    // divisions below meaningless.
    if (!(r->end > r->start) || !std::isfinite(r->end - r->start)) {
        VEerrsignal(VE_SEVERE, 1, "The real time graph needs a time window longer than zero.", type->name);
        return fmt_remove(dg);
    }
    // A window of 600000 units over 60 slots gives 10000 units per slot.
    r->tps = (r->end - r->start) / slots;

    VXtldexpand(exp);
    r->frame = VXcttcolor(exp->frColor);
    r->timeTld = exp->axes && exp->axes->time ? exp->axes->time->ticlabels : nullptr;
    r->valueTld = exp->first && exp->first->valLabel ? exp->first->valLabel->ticlabels : nullptr;
    RtRecord *self = r;
    r->labelArgs = VIargcreate(&self, sizeof self);
    void *timeArgs = nullptr, *valueArgs = nullptr;
    // These blocks serve the layout and size measurement alone. The time axis later uses
    // labelArgs, which lives as long as the record.
    void *tmpTime = VIargcreate(&self, sizeof self), *tmpValue = VIargcreate(&self, sizeof self);
    if (r->timeTld) {
        timeArgs = r->timeTld->args;
        r->timeTld->fn = rt_time_label;
        r->timeTld->args = tmpTime;
    }
    if (r->valueTld) {
        valueArgs = r->valueTld->args;
        r->valueTld->fn = rt_value_label_size;
        r->valueTld->args = tmpValue;
    }
    r->layout = VXldcreate(58);
    const bool fits = r->layout && VXldsetup(exp, r->layout, type->name) == VX_LD_FITS;
    double spaceW = 0, spaceH = 0, ext[2] = {0, 0};
    GRch_size(1, 1);
    GRtextsize(" ", &spaceW, &spaceH);
    // Has to run while rt_time_label is still installed, since the label size comes from that
    // callback.
    if (r->timeTld)
        VXticlsize(r->timeTld, spaceW, spaceH, ext);
    // The descriptors get their own arguments back before the temporary blocks are freed, and
    // before the layout result is tested, so a failed setup leaves no pointer to freed memory in
    // them.
    if (r->timeTld) {
        r->timeTld->fn = nullptr;
        r->timeTld->args = timeArgs;
    }
    if (r->valueTld) {
        r->valueTld->fn = nullptr;
        r->valueTld->args = valueArgs;
    }
    VIargfree(tmpTime);
    VIargfree(tmpValue);
    if (!fits)
        return fmt_remove(dg);

    // Read before the call below sets these flags to 0 in the group. From here on r->flags decides
    // which ticks, labels and grids are drawn.
    r->flags = VGdgcontext(exp, 0x6A052u);
    VPdgcontext(exp, 0x6A050u, 0);
    VXldquery(r->layout, VX_LDQ_DATABOX, r->head.dataBox);
    VXldquery(r->layout, VX_LDQ_SLOTSIZE, r->head.slotSize);
    const double *b = r->head.dataBox;
    const double q = r->head.slotSize[0] / 80;
    // The marker size grows with the width but is at least 6 pixels: a width of 800 gives 10, and
    // 480 or less gives 6.
    r->sym = q <= 6 ? 6 : rt_px(q);
    // Leaves half a marker and a pixel free at each end. A box 508 wide with a marker of 6 has 500
    // pixels for time.
    r->xext = rt_px((b[2] - b[0]) - 2 - r->sym);
    r->ppt = r->xext / (r->end - r->start);
    if (!type->step) {
        r->yext = rt_px((b[3] - b[1]) - 2 - r->sym);
        r->bandOff[0] = r->sym / 2 + 1;
    } else {
        r->bands = r->nvalues;
        // Each band gets a margin as high as a marker or a label, whichever is larger, plus 2
        // pixels. With a box 200 high, a margin of 10 and three bands, yext is (200 - 3 x 12) / 3
        // = 54, and the bands start at 6, 72 and 138.
        const double L = std::max<double>(r->sym, ext[1]);
        const int32_t rl = rt_px(L);
        r->yext = rt_px((b[3] - b[1]) - r->bands * ((double)rl + 2)) / r->bands;
        const int64_t h = rl / 2;
        int64_t p = 0;
        for (int32_t i = 0; i < r->bands; i++) {
            p += h + 1;
            r->bandOff[i] = (int32_t)std::clamp<int64_t>(p, INT32_MIN, INT32_MAX);
            p += (int64_t)r->yext + h + 1;
        }
    }
    if (r->flags & 0x40010u)
        rt_time_axis(r, ext[0], ext[1]);
    if (r->flags & 0x22000u)
        rt_value_axes(r);
    return 1;
}

// ---- Drawing ----

double rt_x(const RtRecord *r, double t, bool limit)
{
    int32_t o = rt_offset(r, t);
    if (limit && (o > 16383 || o < -16383))
        o = -16383;
    return (double)rt_px(std::trunc(r->head.dataBox[0] + r->sym / 2)) + o;
}

// The stretch of the ring to draw, from the older arrival to the newer one.
struct RtTrace {
    RtRecord *r;
    RtSample *from, *to;
};

// Steps towards the newest arrival: to later times when running forward, to earlier ones in
// reverse.
RtSample *rt_step(const RtRecord *r, RtSample *s) { return r->reverse ? s->next : s->prev; }

void rt_trace_cb(void *arg)
{
    RtTrace *t = static_cast<RtTrace *>(arg);
    RtRecord *r = t->r;
    const VXdvd *dvd = r->head.dvd;
    const double size[2] = {(double)r->sym, (double)r->sym};
    int guard = 0;
    for (RtSample *s = t->from; s != t->to; s = rt_step(r, s)) {
        RtSample *n = rt_step(r, s);
        // Ends the walk if the ring does not lead to the last node, so a broken link cannot hang
        // the program.
        if (++guard > 1 << 24)
            break;
        const double xa = rt_x(r, s->time, true), xb = rt_x(r, n->time, false);
        for (int32_t j = 0; j < r->nvalues; j++) {
            // Descriptors 0 and 1 belong to the day and the time, so value j is described by entry
            // j + 2.
            const VXdvd &d = dvd[j + 2];
            const VIctt *table = d.nctt > 0 ? d.ctt : VX_CTT_COLOR(d.color);
            if (!r->type->step) {
                const double p0[2] = {xa, (double)s->y[j]}, p1[2] = {xb, (double)n->y[j]};
                VXcttline(p0, s->norm[j], p1, n->norm[j], table, d.nctt, nullptr, d.ltype, d.lwidth);
                // Markers come after the line so that it does not run over them. The older one is
                // painted again because the new segment starts on top of it.
                if (d.symbol) {
                    GRcolor(VXclrndx(VX_DISPATTR(&r->head.dvd[j + 2]), s->norm[j]));
                    VXsymbol(d.symbol, p0, size);
                    GRcolor(VXclrndx(VX_DISPATTR(&r->head.dvd[j + 2]), n->norm[j]));
                    VXsymbol(d.symbol, p1, size);
                }
            } else {
                // A value holds until the next sample: the line runs level at the old height up to
                // the new time and then goes straight up or down to the new height.
                const double p0[2] = {xa, (double)s->y[j]}, p1[2] = {xb, (double)s->y[j]},
                             p2[2] = {xb, (double)n->y[j]};
                VXcttline(p0, s->norm[j], p1, s->norm[j], table, d.nctt, nullptr, d.ltype, d.lwidth);
                VXcttline(p1, s->norm[j], p2, n->norm[j], table, d.nctt, nullptr, d.ltype, d.lwidth);
            }
        }
    }
}

void rt_draw_trace(RtRecord *r, RtSample *from, RtSample *to)
{
    // A single node has no segment to draw, as after a restart or a new page.
    if (!from || !to || from == to)
        return;
    const double *b = r->head.dataBox;
    double xa = rt_x(r, from->time, !r->reverse);
    double xb;
    if (r->reverse) {
        int32_t o = rt_offset(r, to->time);
        if (o > 16383 || o < -16383)
            o = rt_px(16383 - (r->sym / 2 + b[0]));
        xb = (double)rt_px(std::trunc(b[0] + r->sym / 2)) + o;
    } else {
        xb = rt_x(r, to->time, false);
    }
    // The box reaches a symbol beyond both ends, so the device clip keeps
    // markers at the edges inside the data area.
    double box[4] = {std::min(xa, xb) - r->sym, b[1] - r->sym, std::max(xa, xb) + r->sym, b[3] + r->sym};
    double clip[4] = {b[0], b[1], b[2], b[3]};
    // Narrows the data area to the part the caller wants drawn; if nothing is left, there is no
    // trace to draw.
    if (r->clip && !GXcliprect(clip, r->clip))
        return;
    RtTrace t{r, from, to};
    VOgGenericDraw(rt_trace_cb, &t, box, clip, r->obscured);
}

struct RtText {
    const char *text;
    GRpoint at;
    VItitlefont *font;
};

void rt_text_cb(void *arg)
{
    RtText *t = static_cast<RtText *>(arg);
    GRmove(&t->at);
    GRtext(t->text);
}

// Writes the day number left of the tick labels, with the hour and minute that those labels leave
// out. It describes rev, the earliest sample shown, which is at the left in both directions.
void rt_date_label(RtRecord *r)
{
    if (r->labelArea[2] == 0)
        return;
    char text[64];
    int n = std::snprintf(text, sizeof text, "%d", (int)rt_saturate(std::round(r->day)));
    const int64_t day = rt_day_units(r->resolution);
    const double res = r->resolution;
    double d = std::fabs(r->rev->time - r->dayBase);
    d = std::min(d, 2147483647.0);
    const int64_t dd = (int64_t)d % day;
    // At resolution 10000 a time of day of 495000000 is 49500 seconds: 13 hours, with 27000000
    // units left over, which are 45 minutes.
    const int64_t hours = dd / (int64_t)(3600 * res), minutes = (dd % (int64_t)(3600 * res)) / (int64_t)(60 * res);
    if (!(r->mask & 1))
        n += std::snprintf(text + n, sizeof text - n, " %02d", (int)hours);
    if (!(r->mask & 2))
        std::snprintf(text + n, sizeof text - n, ":%02d", (int)minutes);
    GRch_size(1, 1);
    double w = 0, h = 0;
    GRtextsize(text, &w, &h);
    // Right-aligned to end 4 pixels before the label strip, so a longer text grows to the left and
    // away from the tick labels.
    GRpoint p1{r->labelArea[0] - w - 4, r->labelArea[1]}, p2{r->labelArea[0] - 4, r->labelArea[1] + h};
    VOgReErase(&p1, &p2, r->clip, r->obscured);
    int32_t colour = r->frame;
    // The label colour replaces the frame colour when it is not the default and the top byte of
    // its packed value is zero.
    if (r->timeTld && r->timeTld->color && !r->timeTld->color->useDefault &&
        ((uint32_t)r->timeTld->color->color >> 24) == 0)
        colour = r->timeTld->color->color;
    GRcolor(colour);
    RtText t{text, p1, nullptr};
    VOgGenericDraw(rt_text_cb, &t, r->box, r->clip, r->obscured);
    GRcolor(r->frame);
}

void rt_axis_cb(void *arg) { VUaxDraw(static_cast<VUax *>(arg)); }

void rt_draw_axes(RtRecord *r, bool values)
{
    if (r->timeAxis) {
        GRcolor(r->frame);
        GRch_size(1, 1);
        r->shownStart = r->start;
        // Axis values are taken relative to the day base, so the labels show a time of day instead
        // of the full count of units.
        VUaxSet(r->timeAxis, V_AX_START_VALUE, r->start - r->dayBase, 0);
        VOgGenericDraw(rt_axis_cb, r->timeAxis, r->box, r->clip, r->obscured);
        rt_date_label(r);
    }
    if (values)
        for (int32_t i = 0; i < r->bands; i++)
            if (r->valueAxes[i])
                VOgGenericDraw(rt_axis_cb, r->valueAxes[i], r->box, r->clip, r->obscured);
}

void rt_fill(const double *area, int32_t colour, const double *clip, double **obscured)
{
    GRcolor(colour);
    GRpoint p1{area[0], area[1]}, p2{area[2], area[3]};
    VOgRect(&p1, &p2, clip, obscured);
}

// Makes sure the window holds the node's time before the node is drawn. It returns 0 if nothing
// was moved or the window was just anchored, and 1 after a move. The node is not yet a cursor
// here, so the redraw ends at the previous sample and rt_drdata adds the last segment.
int32_t rt_scroll(RtRecord *r, RtSample *node)
{
    if (r->restart) {
        // The first sample sits at the edge the trace starts from: the right one in reverse, the
        // left one when running forward.
        if (r->reverse) {
            r->end = node->time;
            r->start = r->end - r->slots * r->tps;
        } else {
            r->start = node->time;
            r->end = r->start + r->slots * r->tps;
        }
        if (r->timeAxis)
            rt_draw_axes(r, false);
        return 0;
    }
    const double t = node->time;
    if (r->start <= t && t <= r->end)
        return 0;
    double k;
    if (r->scrollCount < r->slots) {
        // Whole slots needed to bring the sample inside. With 10000 units per slot, an end of
        // 600000 and a sample at 625000, that is 2.5 slots rounded up to 3, and then at least
        // scrollCount.
        k = std::ceil((r->reverse ? r->start - t : t - r->end) / r->tps);
        if (!(k > 0))
            return 0;
        k = std::max<double>(k, r->scrollCount);
    } else {
        k = r->slots;
    }
    // The data area and the strips under it are wiped before the window changes, so no old trace
    // or label stays behind the new ones.
    const double *b = r->head.dataBox;
    if (r->head.opaque)
        rt_fill(b, r->head.ddg->dataBkColor, r->clip, r->obscured);
    GRbackcolor(r->head.ddg->bkColor);
    if (r->timeAxis) {
        const int32_t bk = VXcttcolor(r->head.ddg->bkColor);
        if (r->tickArea[2] > r->tickArea[0])
            rt_fill(r->tickArea, bk, r->tickArea, r->obscured);
        if (r->labelArea[2] > 0)
            rt_fill(r->labelArea, bk, r->labelArea, r->obscured);
    }
    GRcolor(r->frame);
    // The window moves by k slots. A jump the move cannot reach (a whole
    // page at a time, or a slot count past 32 bits) starts a new page: the
    // window is re-anchored at the sample, as after a restart.
    const double step = (r->reverse ? -k : k) * r->tps;
    const double ns = r->start + step, ne = r->end + step;
    const bool fresh = k > 2147483647.0 || !(ns <= t && t <= ne);
    const bool page = fresh || k >= r->slots;
    if (!fresh) {
        r->start = ns;
        r->end = ne;
    } else if (r->reverse) {
        r->end = t;
        r->start = t - r->slots * r->tps;
    } else {
        r->start = t;
        r->end = t + r->slots * r->tps;
    }
    if (fresh) {
        // Nothing older is shown: the far cursor is the newest node.
        if (r->reverse)
            r->fwd = r->rev;
        else
            r->rev = r->fwd;
    } else if (r->fwd != r->rev) {
        RtSample *newest = r->reverse ? r->rev : r->fwd, *far = r->reverse ? r->fwd : r->rev;
        RtSample *s = newest;
        // Walks back from the newest sample and stops at the first one on or outside the trailing
        // edge. That sample is kept as the far end, so the line crossing the edge is still drawn.
        while (s != far) {
            if (r->reverse ? s->time >= r->end : s->time <= r->start)
                break;
            s = r->reverse ? s->prev : s->next;
        }
        if (r->reverse)
            r->fwd = s;
        else
            r->rev = s;
    }
    // The value axes are drawn again too, because their grid lines lie in the data area that was
    // just cleared.
    if (r->timeAxis)
        rt_draw_axes(r, true);
    // After a full page nothing of the old trace lies in the window, so there is nothing to
    // redraw.
    if (page)
        return 1;
    if (r->reverse)
        rt_draw_trace(r, r->fwd, r->rev);
    else
        rt_draw_trace(r, r->rev, r->fwd);
    return 1;
}

// The node the next sample goes into; the ring grows when the walk meets
// the far end of what is shown.
RtSample *rt_take(RtRecord *r)
{
    if (r->restart) {
        r->fwd = r->rev = &r->ring;
        return &r->ring;
    }
    RtSample *cur = r->reverse ? r->rev : r->fwd, *other = r->reverse ? r->fwd : r->rev;
    RtSample *cand = r->reverse ? cur->next : cur->prev;
    // A node before the far end is no longer shown and can be overwritten. Taking the far end
    // itself would destroy a sample that a later scroll still redraws, so a new node is inserted
    // between the two.
    if (cand != other)
        return cand;
    RtSample *s = static_cast<RtSample *>(VUmalloc(sizeof(RtSample)));
    std::memset(s, 0, sizeof *s);
    if (r->reverse) {
        s->prev = cur;
        s->next = cand;
        cur->next = s;
        cand->prev = s;
    } else {
        s->next = cur;
        s->prev = cand;
        cur->prev = s;
        cand->next = s;
    }
    return s;
}

// Both cursors meet at the newest sample, since the old trace runs the wrong way for the new
// direction. The reset request makes the next data draw empty the buffer first.
void rt_switch(RtRecord *r, bool reverse)
{
    if (reverse) {
        r->reverse = 1;
        r->rev = r->fwd;
    } else {
        r->reverse = 0;
        r->fwd = r->rev;
    }
    rt_write_direction(r);
    r->resetRequest = 1;
    r->warned = 0;
}

int32_t rt_drdata(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel)
{
    RtRecord *r = rt_record(dg);
    if (!r)
        return 0;
    fmt_select(r);
    r->owner = dg;
    r->clip = clip;
    r->obscured = obscured;
    QN_DATAGROUP *exp = r->head.dg;
    VUbf *buffer = VGdgdfbuffer(dg);
    GRbackcolor(VXcttcolor(r->head.ddg->bkColor));
    if (r->restart) {
        if (VUbfIteration *first = VUbfGetFirstIterData(buffer, sel)) {
            double d = 0;
            VUbfGetDoubleValue(first, 0, 0, 0, &d);
            // The sign of the day number carries the direction: a negative day runs in reverse.
            // Just the first sample after a restart is looked at.
            if (d < 0 && !r->reverse)
                rt_switch(r, true);
            else if (d >= 0 && r->reverse)
                rt_switch(r, false);
        }
    }
    if (r->resetRequest) {
        // The reset empties the buffer: nothing is left to draw this call.
        VUbfReset(exp, buffer);
        r->resetRequest = 0;
    }
    r->redraw = 0;
    if (sel == VU_BF_SEL_DISPLAYED) {
        GRcolor(VXcttcolor(r->head.ddg->bkColor));
        // If the window is not anchored yet, redraw lets rt_scroll place it from the displayed
        // samples. Otherwise restart is set with redraw off, so the samples refill the ring from
        // its head while the window stays where it is.
        if (r->restart) {
            r->redraw = 1;
            const char *dir = VGdgdfarg_value(dg, kDirection);
            if (dir && std::strcmp(dir, "FORWARD") == 0)
                r->reverse = 0;
            else if (dir && std::strcmp(dir, "REVERSE") == 0)
                r->reverse = 1;
        } else {
            r->restart = 1;
        }
    }
    int32_t count = 0;
    for (VUbfIteration *it = VUbfGetFirstIterData(buffer, sel); it; it = VUbfGetNextIterData(buffer, sel, it)) {
        count++;
        double dayValue = 0, timeValue = 0;
        VUbfGetDoubleValue(it, 0, 0, 0, &dayValue);
        VUbfGetDoubleValue(it, 1, 0, 0, &timeValue);
        // A day or time that is not a finite number places no sample.
        if (!std::isfinite(dayValue) || !std::isfinite(timeValue))
            continue;
        // Read before rt_take, which moves both cursors to the head on a restart.
        RtSample *prev = r->reverse ? r->rev : r->fwd;
        RtSample *node = rt_take(r);
        // The sign has done its work in choosing the direction; the size alone is the day.
        const double d = std::fabs(dayValue);
        r->day = std::floor(d);
        r->dayBase = (double)r->resolution * r->day * 86400.0;
        if ((int32_t)rt_saturate(std::round(r->day)) != r->shownDay) {
            GRch_size(1, 1);
            r->shownDay = (int32_t)rt_saturate(std::round(r->day));
            rt_date_label(r);
        }
        node->time = std::floor(timeValue) + r->dayBase;
        bool outOfOrder = false;
        // Equal times are accepted. The first sample after a restart has nothing to be compared
        // with.
        if (!r->restart)
            outOfOrder = r->reverse ? node->time > prev->time : node->time < prev->time;
        const double y1 = std::round(r->head.dataBox[1]);
        for (int32_t j = 0; j < r->nvalues; j++) {
            // Starts at -1, so a value that yields no normalised number is drawn at the bottom of
            // its band, as a negative one is.
            int16_t n = -1;
            VUbfGetNormValue(it, j + 2, 0, 0, &n);
            if (n < 0)
                n = 0;
            node->norm[j] = n;
            const int32_t off = r->type->step ? r->bandOff[j] : r->bandOff[0];
            // Worked in 64 bits because the product can pass 32. With yext 500, n 16384, the box
            // bottom at 40 and an offset of 4, y is 250 + 40 + 4 = 294.
            const int64_t y = (int64_t)n * r->yext / 32767 + (int64_t)rt_px(y1) + off;
            node->y[j] = (int16_t)std::clamp<int64_t>(y, INT16_MIN, INT16_MAX);
        }
        if (outOfOrder) {
            if (!r->warned)
                VEerrsignal(VE_WARNING, 3,
                            r->reverse ? "Time data must decrease while graph direction is reverse."
                                       : "Time data must increase while graph direction is forward.",
                            r->type->name);
            r->warned = 1;
            // The cursors have not moved, so the next rt_take hands out the same node and this
            // sample is overwritten.
            continue;
        }
        if (sel == VU_BF_SEL_NEW || r->redraw)
            rt_scroll(r, node);
        // Moved after the scroll, which still treats the previous sample as the newest, and before
        // the next turn reads it as prev.
        if (r->reverse)
            r->rev = node;
        else
            r->fwd = node;
        rt_write_direction(r);
        if (!r->restart)
            rt_draw_trace(r, prev, node);
        r->restart = 0;
    }
    // The count includes skipped samples, so they leave the list together with the drawn ones.
    VUbfShift(buffer, sel, count, 1);
    // Both belong to the caller and are valid for this call alone.
    r->clip = nullptr;
    r->obscured = nullptr;
    return 1;
}

int32_t rt_drcontext(QN_DATAGROUP *dg, double *clip, double **obscured)
{
    RtRecord *r = rt_record(dg);
    if (!r)
        return 0;
    fmt_select(r);
    r->owner = dg;
    r->clip = clip;
    r->obscured = obscured;
    VOgGenericDraw(fmt_layout_cb<RtRecord>, r, r->box, clip, obscured);
    // Before the first sample the window has no real position; rt_scroll draws the time axis once
    // it has been anchored.
    if (r->timeAxis && !r->restart) {
        GRcolor(r->frame);
        GRch_size(1, 1);
        VOgGenericDraw(rt_axis_cb, r->timeAxis, r->box, clip, obscured);
        rt_date_label(r);
    }
    for (int32_t i = 0; i < r->bands; i++)
        if (r->valueAxes[i]) {
            GRcolor(r->frame);
            VOgGenericDraw(rt_axis_cb, r->valueAxes[i], r->box, clip, obscured);
        }
    r->head.firstPass = 1;
    r->clip = nullptr;
    r->obscured = nullptr;
    return 1;
}

int32_t rt_query(QN_DATAGROUP *dg, int32_t flag, void *out)
{
    RtRecord *r = rt_record(dg);
    if (!r)
        return 0;
    if (flag == V_Q_DATABOX) {
        // A null target still returns 1, which tells the caller that the flag is known.
        if (out)
            std::memcpy(out, r->head.dataBox, sizeof r->head.dataBox);
        return 1;
    }
    if (flag == V_Q_SLOTSIZE) {
        if (out)
            std::memcpy(out, r->head.slotSize, sizeof r->head.slotSize);
        return 1;
    }
    return 0;
}

// Name for error messages; a group of neither type is reported as VDrtline.
const char *rt_routine(QN_DATAGROUP *dg)
{
    const RtType *t = dg ? fmt_type_of(dg, rt_types) : nullptr;
    return t ? t->name : "VDrtline";
}

int32_t rt_message(QN_DATAGROUP *dg, int32_t message, intptr_t value)
{
    if (!dg)
        return 0;
    RtRecord *r = rt_record(dg);
    if (message == 1) {
        // Without a record there is no direction to toggle. Forward is the default, so REVERSE is
        // stored for setup to read.
        if (!r) {
            VPdgdfaddarg(dg, kDirection, "REVERSE");
            return 1;
        }
        r->owner = dg;
        rt_switch(r, !r->reverse);
        return 1;
    }
    if (message == 2) {
        // Only a whole number 1..2147483647 becomes the resolution; any
        // other value is refused and the argument keeps the current one.
        const bool good = value >= 1 && value <= 2147483647;
        if (!good) {
            rt_bad_resolution(rt_routine(dg));
            if (r)
                rt_write_resolution(dg, (long)r->resolution);
            return 1;
        }
        rt_write_resolution(dg, (long)value);
        if (r) {
            r->resolution = (uint32_t)value;
            // The label format depends on the resolution, so the next tick label has to choose it
            // again.
            r->mask = 0;
        }
        return 1;
    }
    VEerrsignal(VE_WARNING, 4, "Unknown query flag.", rt_routine(dg));
    return 0;
}

VDformatter rt_methods()
{
    return VDformatter{nullptr,       VDrtlineCleanup,   nullptr,          nullptr,          VDrtlineQuery,
                       VDrtlineSetup, VDrtlineDrContext, VDrtlineDrData, VDrtlineTakeData, VDrtlineMessage};
}

[[maybe_unused]] const bool rt_registered = fmt_register(rt_types);

}  // namespace

// The bits stand for hours 1, minutes 2, seconds 4, milliseconds 8 and the digit after them 16, so
// 7, 14 and 28 are each three neighbouring fields. At resolution 10000 a window of 600000 is a
// minute and gives 14.
uint8_t rt_time_mask(double span, uint32_t resolution)
{
    const double s = std::round(rt_saturate(span));
    const double r = resolution;
    // Windows beyond an hour label hours, minutes and seconds; windows of
    // minutes or seconds label minutes, seconds and milliseconds (the hour
    // goes into the date label); a second or less labels seconds,
    // milliseconds and the tenth digit.
    if (s > 3600 * r)
        return 7;
    if (s <= r)
        return 28;
    return 14;
}

// Writes the fields chosen by mask. At resolution 10000 the value 495012345 gives 13:45:01 with
// mask 7, 45:01.234 with 14 and 01.234.5 with 28. The buffer must hold 16 characters.
void rt_format_time(double value, uint32_t resolution, uint8_t mask, char *out)
{
    const int64_t r = resolution ? resolution : 1;
    const int64_t day = r * 86400;
    // Times of day at high resolutions pass 32 bits: the arithmetic is
    // 64-bit, the value clamped to what that holds.
    const double v = std::isfinite(value) ? std::round(value) : 0;
    int64_t t = v >= 9.2e18 ? INT64_MAX / 2 : v <= -9.2e18 ? -(INT64_MAX / 2) : (int64_t)v;
    // A time before midnight counts back from the end of the day: -10000 at resolution 10000
    // becomes 23:59:59. The remainder can still be negative for larger values, so the day is added
    // once more below.
    if (t < 0)
        t += day;
    t %= day;
    if (t < 0)
        t += day;
    int n = 0;
    const size_t room = 16;
    if (mask & 1)
        n += std::snprintf(out + n, room - n, "%02d:", (int)(t / (3600 * r)));
    if (mask & 2)
        n += std::snprintf(out + n, room - n, "%02d:", (int)((t % (3600 * r)) / (60 * r)));
    if (mask & 4)
        n += std::snprintf(out + n, room - n, "%02d", (int)((t % (60 * r)) / r));
    const int64_t milli = r / 1000;
    // Below 1000 units per second a millisecond is less than one unit, so the fraction is left out
    // and the divisions by milli are not reached.
    if (milli > 0) {
        if (mask & 8)
            n += std::snprintf(out + n, room - n, ".%03d", (int)((t % r) / milli));
        if (mask & 16)
            n += std::snprintf(out + n, room - n, ".%d", (int)(((t % r) % milli) % 10));
    }
    out[std::min<int>(n, (int)room - 1)] = 0;
}

bool rt_state(QN_DATAGROUP *dg, RtState *st)
{
    const RtRecord *r = rt_record(dg);
    if (!r || !st || !fmt_type_of(dg, rt_types))
        return false;
    std::memset(st, 0, sizeof *st);
    st->start = r->start;
    st->end = r->end;
    st->tps = r->tps;
    st->xext = r->xext;
    st->yext = r->yext;
    st->sym = r->sym;
    st->bands = r->bands;
    std::memcpy(st->bandOff, r->bandOff, sizeof st->bandOff);
    st->scrollCount = r->scrollCount;
    st->resolution = r->resolution;
    st->reverse = r->reverse;
    st->restart = r->restart;
    st->mask = r->mask;
    st->shownDay = r->shownDay;
    // Starts at 1 for the head, which the walk leaves out. The bound ends the walk even if the
    // ring is broken.
    int32_t n = 1;
    for (const RtSample *s = r->ring.next; s && s != &r->ring && n < (1 << 24); s = s->next)
        n++;
    st->ringSize = n;
    st->newest = (r->reverse ? r->rev : r->fwd)->time;
    std::memcpy(st->labelArea, r->labelArea, sizeof st->labelArea);
    return true;
}

QN_BEGIN_DECLS

VDbuilder VDrtline = VDrtlineFormatter;
VDbuilder VDrtstep = VDrtstepFormatter;

VDformatter *VDrtlineFormatter(VDformatter *table)
{
    // Each word keeps its own static table, though both are filled with the same methods; setup
    // tells the types apart through rt_types.
    static VDformatter own;
    return fmt_methods(table, &own, rt_methods());
}

VDformatter *VDrtstepFormatter(VDformatter *table)
{
    static VDformatter own;
    return fmt_methods(table, &own, rt_methods());
}

int32_t VDrtlineSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(rt_setup, dg) : 0; }

int32_t VDrtlineDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t)
{
    // A null group needs no test here, as rt_record returns null for it and the draw function then
    // returns 0.
    return fmt_guard(rt_drcontext, dg, clip, obscured);
}

int32_t VDrtlineDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t list)
{
    return fmt_guard(rt_drdata, dg, clip, obscured, list);
}

int32_t VDrtlineTakeData(QN_DATAGROUP *dg) { return dg ? fmt_takedata(dg, rt_record(dg)) : 0; }

int32_t VDrtlineCleanup(void *record) { return fmt_cleanup(rt_free, record); }

int32_t VDrtlineQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out) { return fmt_guard(rt_query, dg, flag, out); }

int32_t VDrtlineMessage(QN_DATAGROUP *dg, int32_t message, intptr_t argument, intptr_t)
{
    return fmt_guard(rt_message, dg, message, argument);
}

QN_END_DECLS
