/* The empty graph VDnull: no data, only the background and the bevelled
 * outer frame its context asks for. Its drcontext answers "not drawn", so
 * the data group draws the context again on every draw of the graph. */
#include <cstring>

#include "formatter_common.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_logdev.h"
#include "qn_nullgraph.h"
#include "qn_prim.h"
#include "qn_rectlist.h"
#include "qn_symbols.h"

namespace {

constexpr const char *nu_routine = "VDnull";

VDlimits nu_limits = {"VDnull", 32767, 32767, 1, 0};

// The private record: read by nothing that draws.
struct NullRecord {
    int32_t colours;   // colour count of the device
    int32_t counter;   // advanced by every takedata, wrapping at colours
};

// A colour word of the group as an index of its device: RGB words (byte 3
// set) are converted, indexes pass.
int32_t nu_index(QN_DATAGROUP *dg, int32_t word)
{
    // The value -2 must be tested by itself: as an unsigned word it is 0xFFFFFFFE, whose byte 3 is
    // set, so it would otherwise be converted as the colour (255, 255, 254). A word such as
    // 0x01FF8000 gives red 255, green 128 and blue 0, while 0x00000007 passes through as index 7.
    const uint32_t w = (uint32_t)word;
    if (word == -2 || (w >> 24) == 0)
        return word;
    return VUrgbtoindex(VGdgdevice(dg), (int)((w >> 16) & 255), (int)((w >> 8) & 255), (int)(w & 255));
}

int32_t nu_setup(QN_DATAGROUP *dg)
{
    if (dg->dfd && dg->dfd->data)
        VItempremove(dg->dfd);
    auto *r = static_cast<NullRecord *>(VUmalloc(sizeof(NullRecord)));
    int depth = 0;
    GRdepth(&depth);
    // With 16 colours the counter runs 0 to 15 and then returns to 0; with 1 it goes back to 0 on
    // each takedata.
    r->colours = depth >= 1 ? 16 : 1;
    r->counter = 0;
    // The record is attached before the expansion and the limit check, so when either of them
    // fails it already belongs to the group and is not freed here.
    VPdgdfdata(dg, r);
    QN_DATAGROUP *exp = VIdgexpand(dg);
    if (!exp)
        return 0;
    // The verdict is kept in a local because the expanded group is deleted on both outcomes.
    const int32_t ok = VXguard(exp, &nu_limits);
    VPdgdelete(exp);
    return ok ? 1 : 0;
}

void nu_frame_cb(void *arg) { VXvpbevelframe(static_cast<VIframe *>(arg)); }

int32_t nu_drcontext(QN_DATAGROUP *dg, double *area, double **obscured)
{
    double **parts = VUvlCreate(area, obscured);
    double box[4];
    VGdgscreenvp(dg, box);
    const int32_t back = nu_index(dg, dg->bkColor);
    // The background colour is set even when the context is not opaque; the opaque flag only
    // decides whether the rectangle is filled.
    GRbackcolor(back);
    if (VGdgcontext(dg, V_CTX_OPAQUE)) {
        GRcolor(back);
        GRpoint p1{box[0], box[1]}, p2{box[2], box[3]};
        VOgRect(&p1, &p2, area, obscured);
    }
    if (VGdgcontext(dg, V_CTX_OUTLINE)) {
        const int32_t frame = nu_index(dg, dg->frColor);
        GRcolor(frame);
        VIframe f{};
        VGdgframe(dg, &f);
        // An unset face colour (-2) becomes the background index, whereas the light and dark edges
        // keep -2 and pass it on to the bevel drawing.
        f.color = f.color == -2 ? back : nu_index(dg, f.color);
        f.light = f.light == -2 ? -2 : nu_index(dg, f.light);
        f.dark = f.dark == -2 ? -2 : nu_index(dg, f.dark);
        // The frame lies one unit inside the viewport, but the draw below is still given the full
        // box as its bounds. Shrinking a copy keeps the two apart.
        double inner[4] = {box[0], box[1], box[2], box[3]};
        VXvpshrink(inner, 1);
        f.x1 = inner[0], f.y1 = inner[1], f.x2 = inner[2], f.y2 = inner[3];
        VOgGenericDraw(nu_frame_cb, &f, box, area, obscured);
        GRcolor(frame);
    }
    GRflush();
    if (parts)
        VUvlDestroy(parts);
    // Not drawn: the context is drawn again on every draw.
    return 0;
}

int32_t nu_query(QN_DATAGROUP *dg, int32_t flag, void *out)
{
    switch (flag) {
    case V_Q_DATABOX:
    case V_Q_SLOTSIZE: {
        // A null group reaches this point because VDnullQuery does not check for one; the clipping
        // query below needs no group and answers without it.
        if (!dg)
            return 0;
        double box[4];
        VGdgscreenvp(dg, box);
        // A null out still yields 1, so a caller can ask whether the query is supported. The data
        // box writes four doubles and the slot size two.
        if (out) {
            auto *d = static_cast<double *>(out);
            if (flag == V_Q_DATABOX) {
                std::memcpy(d, box, sizeof box);
            } else {
                // Both edges of the viewport count as part of it: a box from 10 to 109 is 100
                // wide.
                d[0] = 1 + box[2] - box[0];
                d[1] = 1 + box[3] - box[1];
            }
        }
        return 1;
    }
    case V_Q_VAL_AT_CURSOR:
        VEerrsignal(VE_SEVERE, 7, "V_Q_VAL_AT_CURSOR flag", nu_routine);
        return 0;
    case V_Q_CLIPPING:
        if (out)
            *static_cast<uint8_t *>(out) = 1;
        return 1;
    default:
        VEerrsignal(VE_WARNING, 4, "Unknown query flag.", nu_routine);
        return 0;
    }
}

int32_t nu_takedata(QN_DATAGROUP *dg)
{
    auto *r = static_cast<NullRecord *>(VGdgdfdata(dg));
    // The increment comes before the comparison, so the stored counter stays below colours.
    if (r && ++r->counter >= r->colours)
        r->counter = 0;
    return 0;
}

[[maybe_unused]] const bool nu_registered = fmt_register("VDnull", &VDnull);

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDnull = VDnullFormatter;

VDformatter *VDnullFormatter(VDformatter *table)
{
    static VDformatter own;
    // The methods are given by position. The entry and update slots, which the old-style
    // formatters fill, are null here, and the group is served through setup, drcontext, drdata and
    // takedata instead.
    return fmt_methods(table, &own, VDformatter{nullptr, VDnullCleanup, nullptr, nullptr, VDnullQuery, VDnullSetup,
                                                VDnullDrContext, VDnullDrData, VDnullTakeData, VDnullMessage});
}

int32_t VDnullSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(nu_setup, dg) : 0; }

int32_t VDnullDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t)
{
    return dg ? fmt_guard(nu_drcontext, dg, area, obscured) : 0;
}

// There is no data to draw, so this reports success without touching the group.
int32_t VDnullDrData(QN_DATAGROUP *, double *, double **, int32_t) { return 1; }

int32_t VDnullTakeData(QN_DATAGROUP *dg) { return dg ? fmt_guard(nu_takedata, dg) : 0; }

int32_t VDnullQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out)
{
    return fmt_guard(nu_query, dg, flag, out);
}

int32_t VDnullMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 0; }

int32_t VDnullCleanup(void *record)
{
    if (record)
        VUfree(record);
    return 0;
}

QN_END_DECLS
