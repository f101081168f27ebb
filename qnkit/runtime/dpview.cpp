/* What part of its drawing a drawport shows and where: panning to a
 * drawing point, zooming by a factor or to a window, following a change
 * of the viewport's size, and the switch to and from the printer extent.
 * A fixed-scale drawport keeps its drawing units per screen unit and is
 * kept from showing area left of x = -16384 or above y = 16383. */
#include <cmath>
#include <cstring>
#include "drawport_internal.h"
#include "qn_objects.h"
#include "qn_viewport.h"

namespace {

bool same_box(const double *a, const double *b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

/* Replaces the drawing transform by one built for the drawport's mode. */
void rebuild_transform(DRAWPORT *dp)
{
    if (VOhandle xf = TdpMakeDrawingXform(dp, dp->mode))
        VOvpXfSet(dp->viewport, xf);
}

/* The record for the printer switch, which reports nothing. */
DRAWPORT *quiet(DRAWPORT *dp)
{
    return (dp && dp->check == TDP_CHECK) ? dp : nullptr;
}

} // namespace

QN_BEGIN_DECLS

int32_t TdpPan(DRAWPORT *dp, const double *point)
{
    DRAWPORT *d = dp_check(dp, "TdpPan");
    if (!d || !point)
        return 0;
    ScreenScope scope(d->screen);
    double p[2] = {point[0], point[1]};
    if (d->mode == TDP_FIXED_SCALE) {
        const double *w = d->drawingVp;
        double cx = (w[0] + w[2]) / 2, cy = (w[1] + w[3]) / 2;
        double left = -16384 - (p[0] - cx + w[0]);
        if (left > 0)
            p[0] += left;
        double top = p[1] - cy + w[3] - 16383;
        if (top > 0)
            p[1] -= top;
    }
    VOvpCenter(d->viewport, p);
    int32_t r = TdpSyncDrawingVp(d->viewport, d->drawingVp);
    /* The placement keeps whole screen units: what rounding left outside
     * the drawing space is moved back in. */
    if (r && d->mode == TDP_FIXED_SCALE)
        r = TdpKeepInDrawingSpace(d, nullptr);
    return r;
}

int32_t TdpZoom(DRAWPORT *dp, double factor)
{
    DRAWPORT *d = dp_check(dp, "TdpZoom");
    if (!d)
        return 0;
    ScreenScope scope(d->screen);
    double kept[4];
    std::memcpy(kept, d->drawingVp, sizeof kept);
    if (!VOvpZoom(d->viewport, factor))
        return 0;
    if (!TdpSyncDrawingVp(d->viewport, d->drawingVp))
        return 0;
    return d->mode == TDP_FIXED_SCALE ? TdpKeepInDrawingSpace(d, kept) : 1;
}

/* The window is taken with its corners ordered, so that its extent is
 * never negative. */
int32_t TdpZoomTo(DRAWPORT *dp, const double *window)
{
    DRAWPORT *d = dp_check(dp, "TdpZoomTo");
    if (!d)
        return 0;
    ScreenScope scope(d->screen);
    double w[4] = {-16384, -16384, 16383, 16383};
    if (window)
        std::memcpy(w, window, sizeof w);
    VOuVpSort(w);
    if (same_box(w, d->drawingVp))
        return 0;
    if (d->mode == TDP_FIXED_SCALE) {
        const double *v = d->drawingVp;
        double c[2] = {std::trunc((w[0] + w[2]) / 2), std::trunc((w[1] + w[3]) / 2)};
        double fx = (1 + v[2] - v[0]) / (1 + w[2] - w[0]);
        double fy = (1 + v[3] - v[1]) / (1 + w[3] - w[1]);
        TdpZoom(d, std::fmin(fx, fy));
        TdpPan(d, c);
    } else {
        std::memcpy(d->drawingVp, w, sizeof w);
        rebuild_transform(d);
    }
    return 1;
}

int32_t TdpResize(DRAWPORT *dp, const double *screenVp)
{
    DRAWPORT *d = dp_check(dp, "TdpResize");
    if (!d)
        return 0;
    ScreenScope scope(d->screen);
    if (screenVp) {
        std::memcpy(d->screenVp, screenVp, sizeof d->screenVp);
        VOuVpSort(d->screenVp);
        const double *sv = d->screenVp;
        VUfloat_pt ll = {(float)(sv[0] / 32767), (float)(sv[1] / 32767)};
        VUfloat_pt ur = {(float)(sv[2] / 32767), (float)(sv[3] / 32767)};
        VOvpChange(d->viewport, &ll, &ur);
    } else {
        const double *now = VOvpInvpGet(d->viewport);
        if (!now || same_box(now, d->inner))
            return 1;
        if (d->mode == TDP_FIXED_SCALE) {
            /* Same scale: the window keeps its left and top edges and
             * grows or shrinks with the viewport. */
            double *w = d->drawingVp;
            const double *s = d->inner;
            double sw = 1 + s[2] - s[0], sh = 1 + s[3] - s[1];
            double width = sw > 0 ? (1 + now[2] - now[0]) * (1 + w[2] - w[0]) / sw : w[2] - w[0];
            double height = sh > 0 ? (1 + now[3] - now[1]) * (1 + w[3] - w[1]) / sh : w[3] - w[1];
            w[2] = w[0] + width;
            w[1] = w[3] - height;
            std::memcpy(d->inner, now, sizeof d->inner);
            if (const double *virt = VOvpVvpGet(d->viewport))
                std::memcpy(d->screenVp, virt, sizeof d->screenVp);
            double c[2] = {w[0] + width / 2, w[3] - height / 2};
            VOvpCenter(d->viewport, c);
            return 1;
        }
    }
    if (const double *in = VOvpInvpGet(d->viewport))
        std::memcpy(d->inner, in, sizeof d->inner);
    rebuild_transform(d);
    return 1;
}

int32_t TdpPrStart(DRAWPORT *dp, intptr_t)
{
    DRAWPORT *d = quiet(dp);
    if (!d)
        return 0;
    if (d->mode != TDP_FIXED_SCALE)
        return TdpResize(d, nullptr);
    std::memcpy(d->savedDrawingVp, d->drawingVp, sizeof d->savedDrawingVp);
    d->mode = TDP_STRETCH;
    int32_t r = TdpResize(d, nullptr);
    d->mode = TDP_FIXED_SCALE;
    return r;
}

int32_t TdpPrEnd(DRAWPORT *dp, intptr_t)
{
    DRAWPORT *d = quiet(dp);
    if (!d)
        return 0;
    if (d->mode != TDP_FIXED_SCALE)
        return TdpResize(d, nullptr);
    d->mode = TDP_STRETCH;
    int32_t r = TdpResize(d, nullptr);
    TdpZoomTo(d, d->savedDrawingVp);
    d->mode = TDP_FIXED_SCALE;
    return r;
}

QN_END_DECLS
