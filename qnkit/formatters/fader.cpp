/* The fader VDfader: one scalar variable as the thumb of a vertical slide
 * fader, a narrow track in the middle of the data area and a thumb as wide
 * as it, with optional tick marks and a level scale at the left edge. It
 * lays out its surroundings itself; only the layout record is borrowed.
 * Built on the dial skeleton and the shared round-dial parts. */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "formatter_common.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_fader.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_prim.h"
#include "qn_sprintf.h"
#include "qn_ticks.h"
#include "qnkit/core/core_internal.h"

namespace {

// Draws a vertical slide fader whose thumb follows one value. Setup builds a FaderRecord, splits
// the viewport into a scale strip and a data box, and drops the scale when it takes too much room.
// The context pass paints the surroundings and works out the track and thumb geometry. The data
// pass only reads that geometry, so a context pass has to come first. Between data passes
// lastThumbY and the head's firstPass record what is on the screen, so a moving thumb erases just
// its old place.
struct FaderRecord {
    DialBase base;             // base.layout: the borrowed layout record
    uint32_t context;          // context & (CONTEXT | OUTLINE | VTICS | VTICLABELS)
    // Set once the outline has taken its inset from the layout, so that later context passes do
    // not shrink the boxes again.
    uint8_t shrunk;
    double track[4];           // left, bottom, right, top
    double thumbWidth, thumbHeight;
    double thumbX;
    // Lower edge of the thumb as last painted; the next move erases the rectangle that starts
    // here.
    double lastThumbY;
    int32_t frame;
    int32_t white;
    uint8_t ticks;             // tick marks are drawn
    uint8_t labels;            // tick labels are drawn
};

VDlimits fd_limits = {"VDfader", 1, 1, 1, VD_LIM_SAMEDIMS};
constexpr const char *fd_routine = "VDfader";

FaderRecord *fd_record(QN_DATAGROUP *dg) { return reinterpret_cast<FaderRecord *>(vd_dial_record(dg)); }

// The layout's data box into the common head, where the queries read it.
void fd_sync_box(FaderRecord *r)
{
    std::memcpy(r->base.head.dataBox, r->base.layout->data, sizeof r->base.head.dataBox);
    // Both edges belong to the box, hence the added 1: a box from 10 to 109 is 100 wide.
    r->base.head.slotSize[0] = r->base.layout->data[2] + 1 - r->base.layout->data[0];
    r->base.head.slotSize[1] = r->base.layout->data[3] + 1 - r->base.layout->data[1];
}

int32_t fd_setup(QN_DATAGROUP *dg)
{
    auto *r = reinterpret_cast<FaderRecord *>(vd_dial_alloc(dg, &fd_limits, sizeof(FaderRecord)));
    if (!r)
        return 0;
    DialBase *b = &r->base;
    // From here on a failing step leaves through fmt_remove(dg) instead of a bare return.
    vd_dial_register(dg, b);
    vd_dial_head(b);
    vd_dial_box(b);
    vd_dial_buffer(dg, b);
    vd_dial_access(b);
    r->frame = dp_frame(b);
    int white = 0;
    GRrgbtoindex(255, 255, 255, &white);
    r->white = white;
    r->context = dp_context_flags(b, V_CTX_CONTEXT | V_CTX_OUTLINE | V_CTX_VTICS | V_CTX_VTICLABELS);
    VXtldexpand(b->head.dg);
    r->ticks = (r->context & V_CTX_VTICS) && dp_value_td(b);
    b->layout = VXldcreate(27);
    if (!b->layout)
        return fmt_remove(dg);
    VItld *tld = dp_value_tld(b);
    r->labels = (r->context & V_CTX_VTICLABELS) && tld && tld->td;
    // The label function goes in before VXticlsize measures the descriptor below, so that the
    // strip is sized from the same descriptor that is later drawn.
    if ((r->context & V_CTX_CONTEXT) && r->labels)
        tld->fn = VDfaderLevelLabel;
    VXld *ld = b->layout;
    VGdgscreenvp(dg, ld->outer);
    std::memcpy(ld->data, ld->outer, sizeof ld->data);
    if (r->labels) {
        double ext[2];
        VXticlsize(tld, ld->chWidth, ld->chHeight, ext);
        // Only the left edge of the data box moves, by the label width plus the label offset; the
        // max keeps it from moving outward.
        ld->data[0] = std::max(ld->data[0], ld->outer[0] + ext[0] + VXticlabel_offset());
    } else if (r->ticks) {
        ld->data[0] = std::max(ld->data[0], ld->outer[0] + VXtic_length());
    }
    if ((r->labels || r->ticks) && ld->data[2] <= ld->data[0]) {
        // The scale does not fit: the fader goes on without it.
        VEerrsignal(VE_WARNING, 15, "Graph too small: tick labels not displayed.", fd_routine);
        r->labels = r->ticks = 0;
        ld->data[0] = ld->outer[0];
    }
    // The left edge has been given back by now if the scale was dropped, so this fails on account
    // of the scale no more, only for a viewport without any width.
    if (ld->data[2] <= ld->data[0]) {
        VEerrsignal(VE_SEVERE, 15, "Graph too small to display.", fd_routine);
        return fmt_remove(dg);
    }
    // Has to follow the last change to ld->data, because the head holds a copy and not a
    // reference.
    fd_sync_box(r);
    r->shrunk = 0;
    return 1;
}

void fd_fill(double x1, double y1, double x2, double y2, const DpPass &p)
{
    GRpoint a{x1, y1}, c{x2, y2};
    VOgRect(&a, &c, p.clip, p.obscured);
}

struct ScaleArg {
    VItld *tld;
    double origin[2];
    int32_t labels;
};

int32_t fd_drcontext(QN_DATAGROUP *dg, double *clip, double **obscured)
{
    FaderRecord *r = fd_record(dg);
    if (!r)
        return 0;
    DialBase *b = &r->base;
    VXld *ld = b->layout;
    DpPass p{clip, obscured};
    if ((r->context & V_CTX_CONTEXT) && (r->context & V_CTX_OUTLINE)) {
        GRcolor(r->frame);
        const double e = r->shrunk ? 0 : 1;
        GRpoint a{ld->outer[0] - e, ld->outer[1] - e}, c{ld->outer[2] + e, ld->outer[3] + e};
        VOgFrame(&a, &c, 0, 0, clip, obscured);
        // The boxes shrink only on the first outlined pass: outer by one pixel a side, data by a
        // quarter of a character width. The head's copy is synchronised again, since both the
        // origin and the size of the data box have changed.
        if (!r->shrunk) {
            const double q = ld->chWidth / 4;
            for (int i = 0; i < 2; i++) {
                ld->outer[i] += 1, ld->outer[i + 2] -= 1;
                ld->data[i] += q, ld->data[i + 2] -= q;
            }
            r->shrunk = 1;
            fd_sync_box(r);
        }
    }
    GRcolor(r->frame);
    // This fill covers the whole outer box, scale strip included, so the tick marks must be drawn
    // after it.
    fd_fill(ld->outer[0], ld->outer[1], ld->outer[2], ld->outer[3], p);
    const double x1 = ld->data[0], y1 = ld->data[1];
    const double w = ld->data[2] - x1, h = ld->data[3] - y1;
    // The track is an eighth of the box width but at least 2 pixels, centred on the box. With x1 =
    // 0 and w = 80, t is 10 and the track runs from 35 to 45; with w = 10 it is 2 wide, from 4 to
    // 6.
    const double t = w / 8 < 2 ? 2 : std::trunc(w / 8);
    r->track[0] = x1 + w / 2 - (int32_t)t / 2;
    r->track[2] = r->track[0] + t;
    r->thumbX = x1;
    r->thumbWidth = w + 1;
    // The thumb is half as high as the box is wide, or half the box height if that is less. The
    // track then ends half a thumb short of the box at both ends, so the thumb stays inside the
    // box at the extremes. For w = 39 and h = 200 the thumb is 20 high and the track is inset by
    // 10.
    r->thumbHeight = std::min(w + 1, h) / 2;
    r->track[1] = y1 + r->thumbHeight / 2;
    r->track[3] = ld->data[3] - r->thumbHeight / 2;
    r->lastThumbY = 0;
    VItld *tld = dp_value_tld(b);
    if (r->ticks && tld && tld->td) {
        VItd *td = tld->td;
        // The scale is as long as the track, not the box, so its marks line up with the centre
        // line of the thumb. The clamp keeps the length within the 16-bit field.
        td->pixelLength = (int16_t)std::clamp(std::trunc(r->track[3] - r->track[1]), 0.0, 32767.0);
        td->minTickGap = 4;
        td->minLabelGap = (int16_t)std::clamp(2 * ld->chHeight, 0, 32767);
        td->labelInterval = 0;
        GRcolor(r->white);
        GRbackcolor(r->frame);
        GRch_size(1, 1);
        VXtdsetup(td);
        ScaleArg a{tld, {x1 - 1, r->track[1]}, r->labels};
        // The callback gets its data through one untyped pointer to a local block, which is valid
        // only until this scope ends.
        VOgGenericDraw(
            [](void *v) {
                ScaleArg *a = static_cast<ScaleArg *>(v);
                VXtlddraw(a->tld, a->origin, 2, 1, 3, a->labels, 0, 0, 0, 0, 0);
            },
            &a, b->box, clip, obscured);
    }
    b->head.firstPass = 1;
    return 1;
}

int32_t fd_drdata(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel)
{
    FaderRecord *r = fd_record(dg);
    VUbf *buffer = VGdgdfbuffer(dg);
    if (!r || !buffer)
        return 0;
    DialBase *b = &r->base;
    DpPass p{clip, obscured};
    const int32_t n = dp_nvars(b);
    const double bottom = r->track[1], top = r->track[3], th = r->thumbHeight;
    const double x = r->thumbX, xr = r->thumbX + r->thumbWidth - 1;
    GRbackcolor(dp_back(b));
    b->head.iterCount = VUbfGetFirstIterCount(buffer, sel);
    for (VUbfIteration *it = VUbfGetFirstIterData(buffer, sel); it; it = VUbfGetNextIterData(buffer, sel, it))
        for (int32_t v = 0; v < n; v++) {
            const int32_t s = dp_norm(it, v, 0, 0);
            // A value of -1 moves nothing: the thumb stays where it was.
            if (s == -1)
                continue;
            // Offset of the thumb's centre above the track's bottom, in whole pixels. On a track
            // 100 high, 0 gives 0, 16383 gives 49 and 32767 gives 100.
            const double d = std::trunc((top - bottom) * s / 32767.0);
            const double y0 = d + bottom - th / 2, y1 = y0 + th - 1;
            if (y0 == r->lastThumbY)
                continue;
            // The old thumb is painted over in the surrounding colour. On the first pass after a
            // context there is no thumb to erase.
            if (!b->head.firstPass) {
                GRcolor(r->frame);
                fd_fill(x, r->lastThumbY, xr, r->lastThumbY + th - 1, p);
            } else {
                b->head.firstPass = 0;
            }
            // Erasing the thumb also cut a gap in the track, so the whole track is painted again
            // before the new thumb goes on top. The track first appears here too, as the context
            // pass only computes it.
            GRcolor(dp_back(b));
            fd_fill(r->track[0], r->track[1], r->track[2], r->track[3], p);
            r->lastThumbY = y0;
            GRcolor(dp_color(b, v, s));
            fd_fill(x, y0, xr, y1, p);
            GRcolor(r->white);
            dp_line(b, x, d + bottom, xr, d + bottom, p);
        }
    VUbfShift(buffer, sel, 0, 1);
    return 1;
}

int32_t fd_query(QN_DATAGROUP *dg, int32_t flag, void *out)
{
    FaderRecord *r = dg ? fd_record(dg) : nullptr;
    if (!r)
        return 0;
    const double *d = r->base.layout->data;
    // For the known flags a null out is accepted: nothing is written and the result is still 1.
    // The sizes come from the live layout, so they include the inset made for the outline.
    switch (flag) {
    case V_Q_DATABOX:
        if (out)
            std::memcpy(out, d, 4 * sizeof(double));
        return 1;
    case V_Q_SLOTSIZE:
        if (out) {
            double size[2] = {d[2] + 1 - d[0], d[3] + 1 - d[1]};
            std::memcpy(out, size, sizeof size);
        }
        return 1;
    case V_Q_CLIPPING:
        if (out)
            *static_cast<uint8_t *>(out) = fmt_clipping(dg);
        return 1;
    default:
        VEerrsignal(VE_WARNING, 4, "Unknown query flag.", fd_routine);
        return 0;
    }
}

void fd_cleanup(FaderRecord *r)
{
    // The base is part of the record, so it must be released before the record's memory goes.
    vd_dial_release(&r->base);
    VUfree(r);
}

// The initialiser runs for its side effect, registering the builder by name; the constant itself
// is not read.
[[maybe_unused]] const bool fd_registered = fmt_register("VDfader", &VDfader);

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDfader = VDfaderFormatter;

VDformatter *VDfaderFormatter(VDformatter *table)
{
    static VDformatter own;
    return fmt_methods(table, &own, VDformatter{nullptr, VDfaderCleanup, nullptr, nullptr, VDfaderQuery,
                                                VDfaderSetup, VDfaderDrContext, VDfaderDrData, VDfaderTakeData,
                                                VDfaderMessage});
}

int32_t VDfaderSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(fd_setup, dg) : 0; }

int32_t VDfaderDrContext(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t)
{
    return fmt_guard(fd_drcontext, dg, clip, obscured);
}

int32_t VDfaderDrData(QN_DATAGROUP *dg, double *clip, double **obscured, int32_t sel)
{
    return fmt_guard(fd_drdata, dg, clip, obscured, sel);
}

int32_t VDfaderTakeData(QN_DATAGROUP *dg)
{
    FaderRecord *r = fd_record(dg);
    return r ? fmt_takedata(dg, &r->base) : 0;
}

int32_t VDfaderQuery(QN_DATAGROUP *dg, int32_t flag, intptr_t, void *out) { return fmt_guard(fd_query, dg, flag, out); }

int32_t VDfaderMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 1; }

int32_t VDfaderCleanup(void *record) { return fmt_cleanup(fd_cleanup, record); }

// Works in two modes. With a null value it reports the label's extent by writing a VXlblextent
// into out; otherwise it writes the label text. A null out gives 0 in both modes.
int VDfaderLevelLabel(void *, double *value, char *out, VItd *)
{
    if (!out)
        return 0;
    if (!value) {
        VXlblextent e{};
        e.width = 2;
        std::memcpy(out, &e, sizeof e);
        return 1;
    }
    // The level grows exponentially as the value falls: 1 gives floor(2^0.55) = 1, shown as 0; 0.5
    // gives 13, shown as 12; 0 gives 132, shown as 131.
    const double level = std::floor(std::pow(2.0, (1 - *value) * 6.5 + 0.55));
    // The clamp makes the cast to int defined, and its lower bound leaves room for the subtraction
    // of 1. A level that is not finite counts as 0 and shows as -1.
    const double shown = std::isfinite(level) ? std::clamp(level, -2147483647.0, 2147483647.0) : 0.0;
    VIsprintf(out, VX_TICLABEL_ROOM, "%d", (int)std::trunc(shown) - 1);
    return 1;
}

QN_END_DECLS
