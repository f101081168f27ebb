/* The vector graph VDvector: one cell per element, in each a line from the
 * cell's centre to the point variables 1 (across) and 2 (up) give inside
 * the cell, with a small circle on the centre, in the colour of the last
 * variable. Only the newest iteration is shown. */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "formatter_common.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_prim.h"
#include "qn_ticks.h"
#include "qn_vectorgraph.h"

namespace {

// Draws each cell's vector straight from normalised values, on top of the shared dial helpers.
// Setup builds a VectorRecord and its layout, the context pass draws the surroundings and stores
// the half slot sizes, and the data pass relies on those sizes to place every vector. The exported
// methods at the end reach this code through guard wrappers, and cleanup frees what setup stored.
constexpr const char *ve_routine = "VDvector";
constexpr int32_t VE_LAYOUT = 33;

VDlimits ve_limits = {"VDvector", 32767, 32767, 3, VD_LIM_SAMEDIMS | VD_LIM_ONESLOT};

// Keep base first: the dial helpers' pointers are cast to this type.
struct VectorRecord {
    DialBase base;
    double half[2];            // half slot width and height
    double timePoint[2];
    VItld *timeLabels;         // copy, or null
};

VectorRecord *ve_record(QN_DATAGROUP *dg) { return reinterpret_cast<VectorRecord *>(vd_dial_record(dg)); }

int32_t ve_setup(QN_DATAGROUP *dg)
{
    auto *r = reinterpret_cast<VectorRecord *>(vd_dial_alloc(dg, &ve_limits, sizeof(VectorRecord)));
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_register(dg, b);
    vd_dial_head(b);
    vd_dial_buffer(dg, b);
    vd_dial_access(b);
    if (!vd_dial_layout(dg, b, VE_LAYOUT, ve_routine))
        return 0;
    // timePoint is filled only together with timeLabels, so test timeLabels before using either.
    // The clone belongs to this record and is freed in ve_cleanup.
    if (dp_context_flags(b, V_CTX_TTICLABELS) && dp_time_tld(b)) {
        VXldquery(b->layout, VX_LDQ_TIMEPOINT, r->timePoint);
        r->timeLabels = VItldclone(dp_time_tld(b));
    }
    return 1;
}

int32_t ve_drcontext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    VectorRecord *r = ve_record(dg);
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_select(b);
    // The layout gets the first iteration's count before dp_context draws with it.
    VXldSet(b->layout, 1, (int)VUbfGetFirstIterCount(VGdgdfbuffer(dg), sel), 0);
    dp_context(b, DpPass{area, obscured});
    r->half[0] = b->head.slotSize[0] / 2;
    r->half[1] = b->head.slotSize[1] / 2;
    b->head.firstPass = 1;
    return 1;
}

int32_t ve_drdata(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    VectorRecord *r = ve_record(dg);
    if (!r)
        return 0;
    DialBase *b = &r->base;
    vd_dial_select(b);
    const DpPass p{area, obscured};
    GRbackcolor(dp_back(b));
    GRch_size(1, 1);
    const double sw = b->head.slotSize[0], sh = b->head.slotSize[1];
    // A twentieth of the shorter slot side: a 200 by 100 slot gives 5, and a side under 10 gives
    // 0.
    const int32_t radius = (int32_t)std::round((sh / 20 <= sw / 20 ? sh : sw) / 20);
    const int32_t n = dp_nvars(b), d1 = dp_dim1(b), d2 = dp_dim2(b);
    const double *db = b->head.dataBox;
    const bool opaque = dp_context_flags(b, V_CTX_OPAQUE) != 0;
    VUbf *buffer = VGdgdfbuffer(dg);
    int32_t count = VUbfGetFirstIterCount(buffer, sel);
    for (VUbfIteration *it = VUbfGetFirstIterData(buffer, sel); it && n > 0;
         it = VUbfGetNextIterData(buffer, sel, it)) {
        for (int32_t j = 0; j < d2; j++)
            for (int32_t i = 0; i < d1; i++) {
                const double cx = db[0] + r->half[0] + i * sw, cy = db[1] + r->half[1] + j * sh;
                const double x1 = cx - r->half[0], y1 = cy - r->half[1];
                // Without an opaque context nothing is cleared here, and the new vector goes over
                // what the cell already shows. The -1 keeps the fill off the next cell: a slot 10
                // wide at x 100 fills 100 to 109.
                if (opaque)
                    fmt_fill_rect(x1, y1, x1 + sw - 1, y1 + sh - 1, vd_dial_databack(b));
                // 16383 is the middle of the 0 to 32767 range, so a lone variable gives a
                // horizontal line from the centre.
                int32_t values[3] = {0, 16383, 0}, colour = 0;
                // Each pass overwrites colour, so the last variable read wins; a third one affects
                // only the colour.
                for (int32_t v = 0; v < n && v < 3; v++) {
                    values[v] = dp_norm(it, v, j, i);
                    colour = dp_color(b, v, values[v]);
                }
                if (n < 2)
                    values[1] = 16383;
                // Scales 0..32767 to the slot and rounds to the nearest pixel, exact halves down:
                // 8192 in a slot 100 wide gives 25.
                const double tx = std::ceil(values[0] * sw / 32767 - 0.5) + x1;
                const double ty = std::ceil(values[1] * sh / 32767 - 0.5) + y1;
                GRcolor(colour);
                dp_circle(cx, cy, radius, 0, p);
                dp_line(b, cx, cy, tx, ty, p);
            }
        if (r->timeLabels)
            dp_time_label(b, r->timePoint, count, r->timeLabels, dp_frame(b), p);
        count++;
        b->head.firstPass = 0;
    }
    // One past the last iteration drawn: a first count of 5 and three iterations leave 8.
    b->head.iterCount = count;
    // Shifted only after the loop, which still walks this selection.
    VUbfShift(buffer, sel, VGdgscroll_amount(dg), 1);
    return 1;
}

void ve_cleanup(VectorRecord *r)
{
    if (r->timeLabels)
        VItldfree(r->timeLabels);
    // base lies inside r, so it is released before r itself is freed.
    vd_dial_release(&r->base);
    VUfree(r);
}

int32_t ve_query(QN_DATAGROUP *dg, int32_t flag, void *out)
{
    VectorRecord *r = ve_record(dg);
    if (!r)
        return 0;
    // A negative result means the common query did not handle the flag; zero is already an answer.
    const int32_t common = fmt_common_query(dg, r->base.head, flag, out);
    if (common >= 0)
        return common;
    VEerrsignal(VE_WARNING, 4, "Unknown query flag.", ve_routine);
    return 0;
}

[[maybe_unused]] const bool ve_registered = fmt_register("VDvector", &VDvector);

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDvector = VDvectorFormatter;

VDformatter *VDvectorFormatter(VDformatter *table)
{
    static VDformatter own;
    return fmt_methods(table, &own,
                       VDformatter{nullptr, VDvectorCleanup, nullptr, nullptr, VDvectorQuery, VDvectorSetup,
                                   VDvectorDrContext, VDvectorDrData, VDvectorTakeData, VDvectorMessage});
}

int32_t VDvectorSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(ve_setup, dg) : 0; }

int32_t VDvectorDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    return dg ? fmt_guard(ve_drcontext, dg, area, obscured, sel) : 0;
}

int32_t VDvectorDrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t sel)
{
    return dg ? fmt_guard(ve_drdata, dg, area, obscured, sel) : 0;
}

int32_t VDvectorTakeData(QN_DATAGROUP *dg) { return fmt_guard(vd_dial_takedata, dg); }

int32_t VDvectorQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out)
{
    return dg ? fmt_guard(ve_query, dg, flag, out) : 0;
}

int32_t VDvectorMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

int32_t VDvectorCleanup(void *record) { return fmt_cleanup(ve_cleanup, record); }

QN_END_DECLS
