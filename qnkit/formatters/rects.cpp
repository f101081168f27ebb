/* The coloured rectangles VDrects (gaps between slots) and VDcprects
 * (compact): one slot per element in a grid (dimension 1 across, 2 up),
 * one horizontal band per variable inside it, variable 1 on top, filled in
 * the colour of its value; optionally the raw value printed in the band. */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "formatter_common.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_prim.h"
#include "qn_rects.h"
#include "qn_ticks.h"

namespace {

// Draws a grid of coloured bands and repaints just what changed. Setup measures the layout once
// and turns the slot size into a band size and offset, which the draw path then reuses for each
// element. A context draw sets firstPass, so the next data draw paints each band that has a value;
// after that, each new value is compared with the one remembered for its cell. Both graph types
// share one set of methods and differ in their row of re_types, so setup has to run before any
// drawing.
constexpr const char *re_routine = "VDrects";
constexpr int32_t RE_MAXVARS = 5;

// A row ties the builder word of a graph to its name, the layout number handed to vd_dial_layout
// and the choice between bands with gaps and bands that fill the slot.
struct RectsType {
    const char *name;
    VDbuilder *word;
    int32_t layout;
    bool compact;
};
const RectsType re_types[] = {{"VDrects", &VDrects, 25, false}, {"VDcprects", &VDcprects, 14, true}};

// Not const, because setup writes the name of the type being set up into it before the limits are
// checked.
VDlimits re_limits = {"VDrects", 32767, 32767, RE_MAXVARS, VD_LIM_SAMEDIMS | VD_LIM_ONESLOT};

struct RectsRecord {
    DialBase base;
    double timePoint[2];
    double offset[2];          // band of variable 1 inside a slot
    double band[2];            // band width and height
    VItld *timeLabels;         // copy, or null
    VItld **valueLabels;       // one per variable, or null
    int32_t nlabels;
    int32_t cw, ch;            // " " at size 2
    // Last normalised value of each band, stored with the variable running fastest, then the
    // column, then the row. The loops in re_drdata must keep that order, since they step through
    // it with a single pointer.
    int16_t *prev;             // variables x cells
    int32_t labels;
};

// The cast relies on base being the first member of RectsRecord, so a pointer to one is also a
// pointer to the other.
RectsRecord *re_record(QN_DATAGROUP *dg) { return reinterpret_cast<RectsRecord *>(vd_dial_record(dg)); }

int32_t re_setup(QN_DATAGROUP *dg)
{
    const RectsType *type = fmt_type_of(dg, re_types);
    if (!type)
        return 0;
    re_limits.name = type->name;
    auto *r = reinterpret_cast<RectsRecord *>(vd_dial_alloc(dg, &re_limits, sizeof(RectsRecord)));
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_head(b);
    // At least 1, because n divides the slot height below.
    const int32_t n = std::max<int32_t>(dp_nvars(b), 1);
    // Sized in 64-bit arithmetic; a grid too large fails setup with
    // nothing kept.
    r->prev = static_cast<int16_t *>(fmt_element_array((int64_t)n * dp_dim1(b) * dp_dim2(b), sizeof(int16_t)));
    // The record is not yet registered with the group here, so this path must release and free it
    // by hand.
    if (!r->prev) {
        vd_dial_release(b);
        VUfree(r);
        return 0;
    }
    vd_dial_register(dg, b);
    vd_dial_buffer(dg, b);
    vd_dial_access(b);
    if (!vd_dial_layout(dg, b, type->layout, type->name))
        return 0;
    if (dp_context_flags(b, V_CTX_TTICLABELS) && dp_time_tld(b)) {
        VXldquery(b->layout, VX_LDQ_TIMEPOINT, r->timePoint);
        r->timeLabels = VItldclone(dp_time_tld(b));
    }
    // Value labels are printed at character size 2, so the blank is measured at that size; the
    // size is put back to 1 afterwards.
    GRch_size(2, 2);
    double w = 0, h = 0;
    GRtextsize(" ", &w, &h);
    GRch_size(1, 1);
    r->cw = (int32_t)w;
    r->ch = (int32_t)h;
    const double sw = b->head.slotSize[0], sh = b->head.slotSize[1];
    // Compact bands tile the slot exactly. With a slot 90 high and three variables, each band is
    // 30 high and variable 1 starts at offset 60, followed by 30 and 0 for the other two.
    if (type->compact) {
        r->band[0] = sw;
        r->band[1] = sh / n;
        r->offset[0] = 0;
        r->offset[1] = sh - r->band[1];
    } else {
        // The gap comes from the character width in whole pixels. With cw 8 and a slot 60 wide,
        // the band is 60 - 4 = 56 wide and starts 2 in, which leaves 2 pixels free on each side.
        r->band[0] = sw - r->cw / 2;
        r->band[1] = (sh - r->cw / 2) / n;
        r->offset[0] = r->cw / 4;
        r->offset[1] = sh - r->band[1] - r->ch / 4;
    }
    if (dp_context_flags(b, V_CTX_VTICLABELS) && b->head.dg->first) {
        double extent[2] = {0, 0};
        VXticmaxlsize(b->head.dg->first, r->cw, r->ch, extent);
        // Labels are kept just when the largest one fits a band in both directions, as measured on
        // the first variable. Otherwise valueLabels stays unset and the bands are drawn without
        // text.
        if (r->band[1] >= extent[1] && r->band[0] >= extent[0]) {
            r->labels = 1;
            r->valueLabels = VXtldamake(b->head.dg);
            r->nlabels = b->head.dg->varCount;
        }
    }
    return 1;
}

int32_t re_drcontext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    RectsRecord *r = re_record(dg);
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_select(b);
    VXldSet(b->layout, 1, (int)VUbfGetFirstIterCount(VGdgdfbuffer(dg), sel), 0);
    dp_context(b, DpPass{area, obscured});
    // Makes the next data draw paint without consulting the remembered values, since the context
    // drawing may have covered the bands.
    b->head.firstPass = 1;
    return 1;
}

int32_t re_drdata(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    RectsRecord *r = re_record(dg);
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_select(b);
    const DpPass p{area, obscured};
    const int32_t n = dp_nvars(b), d1 = dp_dim1(b), d2 = dp_dim2(b);
    const double *db = b->head.dataBox;
    const double sw = b->head.slotSize[0], sh = b->head.slotSize[1];
    VUbf *buffer = VGdgdfbuffer(dg);
    int32_t count = VUbfGetFirstIterCount(buffer, sel);
    for (VUbfIteration *it = VUbfGetFirstIterData(buffer, sel); it; it = VUbfGetNextIterData(buffer, sel, it)) {
        GRch_size(2, 2);
        // Restarts at the first cell for each iteration, so every iteration is compared with the
        // one before it, even within a single call.
        int16_t *prev = r->prev;
        for (int32_t row = 0; row < d2; row++)
            for (int32_t col = 0; col < d1; col++) {
                const double sx = db[0] + col * sw, sy = db[1] + row * sh;
                for (int32_t v = 0; v < n; v++, prev++) {
                    const double bx = sx + r->offset[0], by = sy + r->offset[1] - v * r->band[1];
                    const int16_t value = dp_norm(it, v, row, col);
                    // A negative normalised value paints nothing and leaves the band as it is, but
                    // it is still remembered in prev.
                    if (value >= 0) {
                        const int32_t colour = dp_color(b, v, value);
                        // The fill is skipped while the colour stays the same. The corners are
                        // inclusive, hence the -1: a band 30 wide starting at x 10 covers 10 to
                        // 39.
                        if (b->head.firstPass || colour != dp_color(b, v, *prev))
                            fmt_fill_rect(bx, by, bx + r->band[0] - 1, by + r->band[1] - 1, colour);
                        // Tested on the value and not on the colour, because two different values
                        // can share one colour and still need different text.
                        if (r->labels && v < r->nlabels && r->valueLabels &&
                            (b->head.firstPass || value != *prev)) {
                            GRbackcolor(colour);
                            GRcolor(dp_back(b));
                            vd_dial_label(b, bx + r->band[0] / 2, by + r->band[1] / 2, dp_raw(it, v, row, col),
                                          r->valueLabels[v], 10, nullptr, area, obscured);
                        }
                    }
                    *prev = value;
                }
            }
        if (r->timeLabels) {
            GRch_size(1, 1);
            dp_time_label(b, r->timePoint, count, r->timeLabels, dp_frame(b), p);
        }
        GRch_size(1, 1);
        count++;
        // Cleared after one full iteration, so later iterations in the same call already draw
        // differences alone.
        b->head.firstPass = 0;
    }
    b->head.iterCount = count;
    VUbfShift(buffer, sel, 0, 1);
    return 1;
}

void re_cleanup(RectsRecord *r)
{
    if (r->timeLabels)
        VItldfree(r->timeLabels);
    // nlabels must still hold the count from setup, as it tells VXtldafree how many entries the
    // array has.
    if (r->valueLabels)
        VXtldafree(r->valueLabels, r->nlabels);
    dp_free(r->prev);
    vd_dial_release(&r->base);
    VUfree(r);
}

int32_t re_query(QN_DATAGROUP *dg, int32_t flag, void *out)
{
    RectsRecord *r = re_record(dg);
    if (!r)
        return 0;
    const int32_t common = fmt_common_query(dg, r->base.head, flag, out);
    // A result of zero or more means the shared query code has answered; a negative one means it
    // does not know the flag.
    if (common >= 0)
        return common;
    VEerrsignal(VE_WARNING, 4, "Unknown query flag.", re_routine);
    return 0;
}

// Runs fmt_register during static initialisation; the variable itself is just a place to hang that
// call on.
[[maybe_unused]] const bool re_registered = fmt_register(re_types);

VDformatter *re_fill(VDformatter *table, VDformatter *own)
{
    return fmt_methods(table, own,
                       VDformatter{nullptr, VDrectsCleanup, nullptr, nullptr, VDrectsQuery, VDrectsSetup,
                                   VDrectsDrContext, VDrectsDrData, VDrectsTakeData, VDrectsMessage});
}

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDrects = VDrectsFormatter;
VDbuilder VDcprects = VDcprectsFormatter;

VDformatter *VDrectsFormatter(VDformatter *table)
{
    // Static, so the table outlives the call. Each word has its own, which keeps the two graph
    // types apart.
    static VDformatter own;
    return re_fill(table, &own);
}

VDformatter *VDcprectsFormatter(VDformatter *table)
{
    static VDformatter own;
    return re_fill(table, &own);
}

int32_t VDrectsSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(re_setup, dg) : 0; }

int32_t VDrectsDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    return dg ? fmt_guard(re_drcontext, dg, area, obscured, sel) : 0;
}

int32_t VDrectsDrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    return dg ? fmt_guard(re_drdata, dg, area, obscured, sel) : 0;
}

int32_t VDrectsTakeData(QN_DATAGROUP *dg) { return fmt_guard(vd_dial_takedata, dg); }

int32_t VDrectsQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out)
{
    return dg ? fmt_guard(re_query, dg, flag, out) : 0;
}

// Accepts any message and changes nothing.
int32_t VDrectsMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

int32_t VDrectsCleanup(void *record) { return fmt_cleanup(re_cleanup, record); }

QN_END_DECLS
