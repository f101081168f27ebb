/* The passes a viewport paints around its drawing: the background of the
 * area the drawing does not cover (or of the whole area when erasing), the
 * grid of dots at a regular drawing spacing, stepped in 20.12 fixed point,
 * and the one-unit frame along the outer box. Each keeps to the clip box
 * and off the obscuring list; called by VOvpEval (eval.cpp). */
#include <cstring>
#include "qn_color.h"
#include "qn_drawing.h"
#include "qn_error.h"
#include "qn_grclip.h"
#include "qn_prim.h"
#include "qn_transform.h"
#include "qn_viewport.h"
#include "view_internal.h"

namespace {

// Created by the first grid pass that can do so and then shared by all viewports.
VOhandle origin_mark;

int32_t positive(int16_t period)
{
    // The periods are used as divisors in vp_grid_pass, so zero must not get through.
    return period >= 1 ? period : 1;
}

} // namespace

void vp_background_pass(Viewport *v, const double *clip, double **list, bool erase)
{
    if (!clip)
        return;
    VOhandle colour = VOdrOffcolor(VO_UNSET_COLOR);
    // The off colour wins if one is set, and "no colour" there means black. When it is 0 the
    // drawing's own background decides, with black as the fallback; only a drawing without
    // background leads to the return below.
    if (colour == VO_NO_COLOR) {
        colour = vp_black();
    } else if (colour == 0) {
        colour = v->drawing ? VOdrBackcolor(v->drawing, VO_UNSET_COLOR) : 0;
        if (colour == 0)
            colour = vp_black();
    }
    if (colour == VO_NO_COLOR)
        return;
    VOhandle previous = VOcoForeSet(colour);
    GRpoint lo = {clip[0], clip[1]}, hi = {clip[2], clip[3]};
    if (erase) {
        VOgRect(&lo, &hi, nullptr, list);
    } else if (list) {
        double bounds[4], cut[4];
        vp_drawing_bounds(v, bounds);
        // If cutting the bounds to the clip box gives the clip box back, the drawing covers all of
        // it and no background shows.
        bool covers = VOuVpIntersect(bounds, clip, cut) && std::memcmp(cut, clip, sizeof cut) == 0;
        int32_t n = 0;
        while (list[n])
            n++;
        if (!covers && n < 299) {
            // The drawing's bounds join the obscuring list for one call, so the fill goes around
            // them. The list belongs to the viewport and bounds is a local, so the entry must be
            // removed before returning.
            list[n] = bounds;
            list[n + 1] = nullptr;
            VOgRect(&lo, &hi, nullptr, list);
            GRflush();
            list[n] = nullptr;
        }
    }
    VOcoForeSet(previous);
}

int32_t vp_grid_check(Viewport *v, bool warn)
{
    // Slot 4 scales screen to drawing units, so l is the drawing distance of five screen units. At
    // a scale of 3 the limit is 15 and automatic spacing doubles up to 16; a fixed spacing passes
    // from 15 / 4 = 3 upward, and 2 is refused.
    double l = 5 * VOxfScale(v->xf[3]);
    int32_t limit = l >= 16383 ? 16383 : vo_trunc32(l);
    int32_t spacing;
    if (!v->autoGrid && v->gridSpacing > 0) {
        spacing = v->gridSpacing;
    } else {
        spacing = 1;
        while (spacing < limit)
            spacing *= 2;
    }
    v->effSpacing = (int16_t)(spacing > 32767 ? 32767 : spacing);
    if (spacing >= limit / 4)
        return 1;
    if (warn)
        VEerrsignal(VE_WARNING, 4, "Too many grid points to draw.", "VOvpDrawGrid");
    return 0;
}

void vp_grid_pass(Viewport *v, double *clip, double **list)
{
    if (!v->xf[2] || !vp_grid_check(v, true))
        return;
    // Both this and GXcliprect change the caller's box, which is why VOvpDrawGrid passes a copy.
    vo_box_widen(clip, 5);
    int32_t spacing = v->effSpacing;
    if (spacing >= 16383)
        return;
    double bounds[4];
    vp_drawing_bounds(v, bounds);
    if (!GXcliprect(clip, bounds))
        return;
    if (v->gridColor)
        GRcolor(VOcoIndex(v->gridColor));
    VOhandle vp = vo_handle(v);
    if (!origin_mark && VO_services.ptCreate) {
        origin_mark = VO_services.ptCreate('w', 0, 0, 0);
        VOobReference(origin_mark);
    }
    if (origin_mark) {
        // Modes 6 and 3 are the bounds and draw passes, in that order.
        VOvpEvalObject(vp, origin_mark, 6, nullptr, nullptr);
        VOvpEvalObject(vp, origin_mark, 3, nullptr, nullptr);
    }
    /* Fixed point with 12 fraction bits; 64-bit so that a far-panned
     * origin cannot overflow. */
    int64_t stepx, stepy;
    if (v->stretch) {
        double sx = 0, sy = 0;
        VOxfScaleXY(v->xf[2], &sx, &sy);
        // Keeping the fraction stops the dots from drifting: spacing 8 at scale 1.3 steps by about
        // 10.4 units, where whole units would lose 0.4 at each dot.
        stepx = (int64_t)(spacing * sx * 4096);
        stepy = (int64_t)(spacing * sy * 4096);
    } else {
        stepx = stepy = (int64_t)(VOxfScale(v->xf[2]) * spacing * 4096);
    }
    /* A step that does not advance would never end the walk. */
    if (stepx < 1 || stepy < 1)
        return;
    const int64_t p1 = positive(v->period[0]), p2 = positive(v->period[1]),
                  p3 = positive(v->period[2]);
    // The 2048 is half a unit, so that the shift by 12 rounds to the nearest unit.
    int64_t sx = (int64_t)vo_trunc32(clip[0]) * 4096 + 2048;
    int64_t sy = (int64_t)vo_trunc32(clip[1]) * 4096 + 2048;
    double ox = 0, oy = 0;
    VOxfDrPoint(v->xf[2], &ox, &oy);
    int64_t gx = (int64_t)(ox * 4096 + 2048), gy = (int64_t)(oy * 4096 + 2048);
    int64_t kx = 0, ky = 0;
    // Walks g from the drawing's origin to the first grid line at or just past s, counting lines
    // in k. With step 10 and s = 3, g = 25 goes to 15 and then 5, with k = -2. A negative k is
    // fine, as it counts up through 0 and only remainders of zero are tested.
    auto align = [p3](int64_t &g, int64_t s, int64_t step, int64_t &k) {
        int64_t d = 1;
        if (s < g) {
            d = -1;
            s += step;
        }
        while (g * d < s * d) {
            g += step * d;
            k = (k + d) % p3;
        }
    };
    align(gx, sx, stepx, kx);
    align(gy, sy, stepy, ky);
    VOhandle previous = 0;
    if (v->gridColor)
        previous = VOcoForeSet(v->gridColor);
    int64_t ex = (int64_t)vo_trunc32(clip[2]) * 4096 + 2048;
    int64_t ey = (int64_t)vo_trunc32(clip[3]) * 4096 + 2048;
    for (int64_t x = gx; x <= ex; x += stepx, kx = (kx + 1) % p3) {
        int64_t k = ky;
        for (int64_t y = gy; y <= ey; y += stepy, k = (k + 1) % p3) {
            // Lines at multiples of p3 get a dot at every p1-th crossing, and the cells between
            // them only where both counts are multiples of p2. The default periods 2, 4 and 8 give
            // dotted cell borders with one dot in the middle.
            bool dot = (k == 0 && kx % p1 == 0) || (kx == 0 && k % p1 == 0) ||
                       (kx != 0 && k != 0 && kx % p2 == 0 && k % p2 == 0);
            if (!dot)
                continue;
            GRpoint pt = {(double)(x >> 12), (double)(y >> 12)};
            if (list)
                VOgDot(&pt, nullptr, list);
            else
                GRf_rectangle(&pt, &pt);
        }
    }
    if (v->gridColor)
        VOcoForeSet(previous);
}

void vp_frame_pass(Viewport *, const double *outer, const double *rect, double **list)
{
    double b[4] = {outer[0], outer[1], outer[2], outer[3]};
    if (!VOuVpVisible(b, rect, list))
        return;
    GRpoint p00 = {b[0], b[1]}, p10 = {b[2], b[1]}, p11 = {b[2], b[3]}, p01 = {b[0], b[3]};
    // VOuVpVisible may have trimmed b. A side is drawn only where it still lies on the outer box,
    // as otherwise a line would cross the viewport's interior.
    if (b[1] == outer[1])
        VOgLine(&p00, &p10, 0, 1, outer, list);
    if (b[2] == outer[2])
        VOgLine(&p10, &p11, 0, 1, outer, list);
    if (b[3] == outer[3])
        VOgLine(&p11, &p01, 0, 1, outer, list);
    if (b[0] == outer[0])
        VOgLine(&p01, &p00, 0, 1, outer, list);
}

QN_BEGIN_DECLS

int32_t VOvpCheckGridSpacing(VOhandle vp)
{
    Viewport *v = vp_get(vp);
    // Gives no warning, but still updates the effective spacing that VOvpGridSpacing reports.
    return v ? vp_grid_check(v, false) : 0;
}

void VOvpDrawGrid(VOhandle vp, double *rect)
{
    Viewport *v = vp_get(vp);
    if (!v || !v->grid || !v->drawing)
        return;
    VOuVpSort(rect);
    double **list = VOvpObsvpGet(vp);
    double area[4];
    std::memcpy(area, v->inner, sizeof area);
    if (!VOuVpVisible(area, rect, list))
        return;
    double bounds[4];
    vp_drawing_bounds(v, bounds);
    if (!VOuVpVisible(bounds, area, list))
        return;
    // White serves a viewport without a grid colour; vp_grid_pass sets its own otherwise.
    VOhandle previous = VOcoForeSet(vp_white());
    vp_grid_pass(v, area, list);
    VOcoForeSet(previous);
}

void VOvpDrawBound(VOhandle vp, double *rect)
{
    Viewport *v = vp_get(vp);
    if (!v || !v->frame || !v->drawing)
        return;
    VOuVpSort(rect);
    double **list = VOvpObsvpGet(vp);
    double b[4];
    std::memcpy(b, v->outer, sizeof b);
    if (!VOuVpVisible(b, rect, list))
        return;
    const double *o = v->outer;
    GRpoint p00 = {o[0], o[1]}, p10 = {o[2], o[1]}, p11 = {o[2], o[3]}, p01 = {o[0], o[3]};
    VOhandle previous = VOcoForeSet(vp_white());
    // The lines run along the full outer box and are clipped to b, the part left visible.
    VOgLine(&p00, &p10, 0, 1, b, list);
    VOgLine(&p10, &p11, 0, 1, b, list);
    VOgLine(&p11, &p01, 0, 1, b, list);
    VOgLine(&p01, &p00, 0, 1, b, list);
    VOcoForeSet(previous);
}

QN_END_DECLS
