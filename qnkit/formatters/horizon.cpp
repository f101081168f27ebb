/* The artificial horizon VDhorizon. Setup sizes the disc and the roll
 * scale; the first drcontext builds the instrument's objects (disc, sky
 * segment, pitch ladder, reference lines, roll pointer, rim) in a private
 * view shown through a sub-drawing that drdata rotates by the roll angle,
 * rebuilding the sky segment and the ladder when the pitch changes. The
 * roll scale, the aircraft symbol and the command bars are primitives. */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "formatter_common.h"
#include "qn_axis.h"
#include "qn_circle.h"
#include "qn_color.h"
#include "qn_datagroup.h"
#include "qn_drawing.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphics.h"
#include "qn_graphobj.h"
#include "qn_grclip.h"
#include "qn_guard.h"
#include "qn_histbuf.h"
#include "qn_horizon.h"
#include "qn_line.h"
#include "qn_memory.h"
#include "qn_objects.h"
#include "qn_objutil.h"
#include "qn_point.h"
#include "qn_polygon.h"
#include "qn_prim.h"
#include "qn_subdrawing.h"
#include "qn_symbols.h"
#include "qn_ticks.h"
#include "qn_transform.h"
#include "qn_vardesc.h"
#include "qn_viewapi.h"
#include "qn_vtext.h"
#include "qnkit/core/core_internal.h"

namespace {

const char *const hz_routine = "VDhorizon";
// Bounds both the ladder in the record and the temporary one in hz_drdata.
constexpr int32_t kLadderMax = 200;
constexpr double kPi = 3.141592654;

VDlimits hz_limits = {"VDhorizon", 1, 1, 4, VD_LIM_SAMEDIMS | VD_LIM_ONESLOT};

// The order must match hz_color_names, since the values index both the names and the record's
// colour handles; HZ_COLORS is the count.
enum { HZ_BLACK, HZ_WHITE, HZ_BLUE, HZ_RED, HZ_MAGENTA, HZ_YELLOW, HZ_COLORS };
const char *const hz_color_names[HZ_COLORS] = {"black", "white", "blue", "red", "magenta", "yellow"};

// The private record (no common head).
struct HorizonRecord {
    // Owned by the record and deleted in hz_free. The variable descriptors below are fetched from
    // this group, not from the caller's.
    QN_DATAGROUP *dg;            // the expanded group
    VIEW *view;                  // holds the instrument's drawing
    VOhandle inverse;            // screen to instrument drawing (referenced)
    VOevalCtx ctx;               // transform: the instrument transform (referenced)
    VOuDrawInfo *info;           // the display info the transform came from
    double screen[4];            // the graph's screen viewport
    double inner[4];             // the viewport inset by 4 pixels
    VIaccessFunction *fns;
    void **args;
    // The last two are null unless there are four variables; hz_overlay then leaves out the
    // command bars.
    VDP *roll, *pitch, *third, *fourth;
    double rollLow, rollHigh;
    // The angle at which the sub-drawing now stands; hz_drdata rotates by the difference from it.
    double rotation;
    // The values last drawn, used to detect changes and to stand in when the buffer yields no
    // iteration.
    double lastRoll, lastPitch, lastThird, lastFourth;
    double pitchLow, pitchHigh;
    VUax *rollAxis;
    uint8_t rollScale;
    uint8_t ladderPresent;
    int32_t textWidth, textHeight;
    double rollLabel[2];
    int32_t diameter;
    int32_t radius;
    // Height of the horizon above the centre in pixels, negative below it. hz_sky sets it and
    // hz_ladder reads it.
    int32_t horizonOffset;
    VOhandle colors[HZ_COLORS];
    int32_t frameColor, backColor;
    double cx, cy;
    double top[2];
    VOhandle centrePoint;
    double dcx, dcy;             // the centre in instrument drawing coordinates
    // Stays null until hz_build has run, which is how the draw methods know whether to build.
    VOhandle sd;
    VOhandle sky;
    int32_t ladderCount;
    VOhandle ladder[kLadderMax];
    double leftWing[4], rightWing[4];
    int32_t dotRadius;
    // Set by hz_setup and cleared at the end of the first full hz_drdata.
    uint8_t rebuild;
};

HorizonRecord *hz_record(QN_DATAGROUP *dg) { return static_cast<HorizonRecord *>(VGdgdfdata(dg)); }

bool hz_shown(const HorizonRecord *r, uint32_t mask) { return VGdgcontext(r->dg, mask) != 0; }

// Drops the fraction toward zero, so -16.7 becomes -16.
int32_t hz_trunc(double v) { return (int32_t)std::trunc(v); }

// ---- Building the instrument's objects ----

// A point object at the screen point (x, y), in instrument drawing
// coordinates relative to the disc centre.
VOhandle hz_point(const HorizonRecord *r, double x, double y)
{
    double p[2] = {x, y};
    // Without an inverse transform the screen coordinates are used as they stand. Subtracting the
    // centre makes the objects turn about the origin, where the sub-drawing is anchored, so
    // hz_build must set inverse, dcx and dcy before any point is made.
    if (r->inverse)
        VOxfPoint(r->inverse, p);
    return VOptCreate('w', p[0] - r->dcx, p[1] - r->dcy, 0);
}

VOattr hz_attr(VOhandle fore, uint8_t fill)
{
    VOattr a;
    VOuAtInit(&a);
    a.foreground = fore;
    a.fillStatus = fill;
    a.lineWidth = 1;
    a.lineType = 1;
    return a;
}

VOhandle hz_line(const HorizonRecord *r, double x1, double y1, double x2, double y2, VOhandle fore)
{
    VOattr a = hz_attr(fore, VO_UNSET_BYTE);
    return VOlnCreate(hz_point(r, x1, y1), hz_point(r, x2, y2), &a);
}

// The sky segment for the pitch variable's current value: a filled blue
// polygon over the part of the disc above the horizon line. Stores the
// horizon offset.
VOhandle hz_sky(HorizonRecord *r)
{
    // The larger limit serves both directions, which keeps zero pitch at the centre: a range of
    // -30 to 60 gives 60.
    const double m = std::max(std::fabs(r->pitchLow), std::fabs(r->pitchHigh));
    double v = VGvdDValue(r->pitch, 0, 0, 0);
    // A NaN would pass through the clamp and then be converted to an integer, so it is treated as
    // level flight, as is an empty range.
    if (!(m > 0) || std::isnan(v))
        v = 0;
    else
        v = std::clamp(v, -m, m);
    const int32_t R = hz_trunc(r->top[1] - r->cy);
    // Positive pitch lowers the horizon. With a radius of 100, a pitch of 15 and a limit of 90,
    // the offset is -16.
    r->horizonOffset = m > 0 && R > 0 ? hz_trunc(R * v * -1.0 / m) : 0;
    // The horizon meets the rim A degrees from the horizontal. An offset of 16 on a radius of 100
    // gives 9.2, rounded up to 10. The ratio is capped at 1 to stay within the domain of asin.
    const double ratio = R > 0 ? std::min(1.0, std::fabs((double)r->horizonOffset) / R) : 0;
    const int32_t A = (int32_t)std::ceil(std::asin(ratio) * 180 / kPi);
    int32_t start, sweep;
    // A lowered horizon leaves more than half the disc as sky: with A = 10 the arc starts at 350
    // and sweeps 200 degrees. A raised one starts at 10 and sweeps 160.
    if (r->horizonOffset < 0) {
        start = 360 - A;
        sweep = 180 + 2 * A;
    } else {
        start = A;
        sweep = 180 - 2 * A;
    }
    // One point every 5 degrees plus the end point: a sweep of 200 gives 41 points and a full
    // circle 73, within the array of 80.
    const int32_t n = sweep / 5;
    VOhandle pts[80];
    int32_t k = 0;
    auto add = [&](int32_t deg) {
        const double a = deg * kPi / 180;
        pts[k++] = hz_point(r, r->cx + hz_trunc(R * std::cos(a)), r->cy + hz_trunc(R * std::sin(a)));
    };
    for (int32_t i = 0; i < n && k < 78; i++)
        add(start + 5 * i);
    // The end is added separately because the sweep need not be a multiple of 5.
    add(start + sweep);
    VOattr a = hz_attr(r->colors[HZ_BLUE], 251);
    a.background = r->colors[HZ_BLUE];
    return VOpyPtlistCreate(pts, k, &a);
}

// A ladder label of v at the screen point (x, y).
VOhandle hz_label(const HorizonRecord *r, double v, double x, double y, const VOattr &attr)
{
    char text[64];
    // One decimal, padded to five characters, so -5 becomes " -5.0".
    std::snprintf(text, sizeof text, "%5.1f", v);
    return VOvtCreate(text, hz_point(r, x, y), &attr);
}

// Builds the pitch ladder into out (at most kLadderMax objects); false
// when the disc is too small for one.
bool hz_ladder(HorizonRecord *r, VOhandle *out, int32_t *count)
{
    *count = 0;
    const int32_t R = r->radius;
    if (R < 10)
        return false;
    const double m = std::max(std::fabs(r->pitchLow), std::fabs(r->pitchHigh));
    if (!(m > 0))
        return false;
    const double cx = r->cx, cy = r->cy;
    // Only the half from -m to 0 is laid out, starting at the top of the disc. The other half
    // comes from carrying the same steps on past zero. Label v ends up near cy - R * v / m, the
    // scale hz_sky uses, so the horizon crosses the ladder at the current pitch.
    VUax *ax = VUaxCreate(-m, 0);
    if (!ax)
        return false;
    const double origin[2] = {cx, cy + R};
    VUaxSet(ax, V_AX_ORIGIN, origin, V_AX_LENGTH, (int)R, V_AX_DIRECTION, 4, 0);
    double firstPoint[2] = {0, 0}, f = 0, ticPixels = 0, p = 0, ticStep = 0, l = 0;
    int32_t n = 0;
    const bool laid = VUaxSetupForDrawing(ax) == 1;
    if (laid) {
        VUaxGet(ax, V_AX_FIRST_TIC_POINT, firstPoint);
        VUaxGet(ax, V_AX_FIRST_TIC, &f);
        VUaxGet(ax, V_AX_LABEL_INTERVAL, &n);
        VUaxGet(ax, V_AX_TIC_PIXELS, &ticPixels);
        VUaxGet(ax, V_AX_LABEL_PIXELS, &p);
        VUaxGet(ax, V_AX_TIC_STEP, &ticStep);
        VUaxGet(ax, V_AX_LABEL_STEP, &l);
    }
    // The axis is needed only for its measurements. Destroying it before the checks means that no
    // return below has to.
    VUaxDestroy(ax);
    // The loops below apply the direction themselves, so only the sizes of the steps matter.
    p = std::fabs(p);
    ticPixels = std::fabs(ticPixels);
    l = std::fabs(l);
    // Both steps must be positive, or the loops below would not advance.
    if (!laid || !(p > 0) || !(l > 0))
        return false;
    int32_t k = 0;
    // Skips failed creations and stops storing when the array is full.
    auto keep = [&](VOhandle ob) {
        if (ob && k < kLadderMax)
            out[k++] = ob;
    };
    keep(hz_line(r, cx, cy - R, cx, cy + R, r->colors[HZ_WHITE]));
    const bool labels = hz_shown(r, V_CTX_PITCHTICLABELS);
    VOattr text;
    VOuAtInit(&text);
    if (labels) {
        text.foreground = r->colors[HZ_WHITE];
        text.vectorFont = "roman.vf";
        text.textDirection = 'h';
        text.textPosition = 24;
        double W = r->screen[2] - r->screen[0], H = r->screen[3] - r->screen[1];
        // The text is sized from the display's box when one is known, otherwise from the graph's
        // viewport.
        if (r->info) {
            W = r->info->xbox[2] - r->info->xbox[0];
            H = r->info->xbox[3] - r->info->xbox[1];
        }
        W = std::max(W, 1.0);
        H = std::max(H, 1.0);
        // The size grows with the display but does not fall below 0.4: a width of 500 gives 1 / 2
        // = 0.5, while 200 gives 1 / 2.5 = 0.4. The lower bound of 1 on W and H avoids a division
        // by zero.
        text.textWidth = (float)(1 / std::min(1000 / W, 2.5));
        text.textHeight = (float)(1 / std::min(1000 / H, 2.5));
    }
    const double off = VXticlabel_offset();
    // Counts the label steps from the first tic to the first rung drawn; without labels it stays
    // at 1.
    int32_t j = 1;
    if (labels) {
        // The ladder starts at the first label that fits inside the disc.
        double v = f + l, y = firstPoint[1] - p;
        for (int guard = 0; v < 0 && guard < 1000; guard++) {
            // A trial label is created only to measure it.
            VOhandle t = hz_label(r, v, cx - off, y + 0.5, text);
            bool inside = false;
            if (t) {
                double b[4] = {0, 0, 0, 0}, o[4] = {0, 0, 0, 0};
                VOobBox(t, b, o);
                // The label stands left of the spine in the upper half, so its upper left corner
                // lies farthest from the centre. The box is relative to the disc centre, so dcx
                // and dcy are added back before the corner is transformed to the screen.
                double c[2] = {b[0] + r->dcx + o[0], b[3] + r->dcy + o[3]};
                VOxfPoint(r->ctx.transform, c);
                const double dx = c[0] - cx, dy = c[1] - cy;
                inside = dx * dx + dy * dy < (double)R * R;
                // Taking and dropping a reference disposes of an object that nothing else holds.
                VOobDereference(VOobReference(t));
            }
            if (inside)
                break;
            j++;
            v += l;
            y -= p;
        }
    }
    const double t = VXtic_length();
    const double half = std::trunc(t / 2.0);
    // The ladder runs symmetrically about zero. With f = -90, l = 30 and j = 1 it starts at -60
    // and ends at 60; the 0.005 absorbs rounding that builds up over the additions.
    double v = j * l + f, y = firstPoint[1] - j * p;
    for (int guard = 0; v <= -(j * l + f) + 0.005 && guard < 1000 && k < kLadderMax; guard++) {
        keep(hz_line(r, cx - t, y + 0.5, cx + t, y + 0.5, r->colors[HZ_WHITE]));
        if (labels) {
            VOattr a = text;
            // The label's background follows what lies behind it: blue at or above the horizon,
            // black below. hz_sky must therefore have set the offset for the current pitch first.
            a.background = y + 0.5 >= cy + r->horizonOffset ? r->colors[HZ_BLUE] : r->colors[HZ_BLACK];
            keep(hz_label(r, v, cx - off, y + 0.5, a));
        }
        // Draws the n - 1 short tics in the interval above this rung.
        for (int32_t i = 1; i < n; i++) {
            const double ym = y + i * ticPixels + 0.5;
            keep(hz_line(r, cx - half, ym, cx + half, ym, r->colors[HZ_WHITE]));
        }
        v += l;
        y -= p;
    }
    *count = k;
    return true;
}

void hz_release_ladder(VOhandle *objects, int32_t n)
{
    for (int32_t i = 0; i < n; i++)
        VOobDereference(VOobReference(objects[i]));
}

// Builds the instrument: transforms, colours, the private view with its
// objects, and the sub-drawing that shows it.
void hz_build(HorizonRecord *r)
{
    // The order matters from here on: transform and inverse, then colours, then the centre,
    // because every object made below relies on all of them.
    r->info = VOdgGetDrawInfo(0);
    // The identity serves when the display has no transform.
    double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (r->info && r->info->xf)
        VOxfMatGetD(r->info->xf, m);
    // Equal scales keep the instrument round whatever the view's aspect.
    m[0] = m[4];
    r->ctx.transform = VOxfReference(VOxfMatCreateD(m));
    r->inverse = r->ctx.transform ? VOxfInvCreate(r->ctx.transform) : 0;
    // A reference is taken on each object kept in the record, matching the release in hz_free.
    if (r->inverse)
        VOxfReference(r->inverse);
    for (int i = 0; i < HZ_COLORS; i++)
        r->colors[i] = VOcoReference(VOcoCreate('n', hz_color_names[i]));
    r->view = TviCreate();
    double c[2] = {r->cx, r->cy};
    if (r->inverse)
        VOxfPoint(r->inverse, c);
    r->dcx = c[0];
    r->dcy = c[1];
    // The origin, since all points are relative to the disc centre. The disc and the rim share it.
    r->centrePoint = VOptCreate('w', 0, 0, 0);
    const double cx = r->cx, cy = r->cy, tx = r->top[0], ty = r->top[1];

    VOattr a = hz_attr(r->colors[HZ_BLACK], 'f');
    VOhandle disc = VOciCreate(r->centrePoint, hz_point(r, tx, ty), &a);

    // The two reference lines run from the top of the disc to rim points 30 degrees either side of
    // the bottom. A diameter of 201 gives half = 100, ra = 50 and rb = 86.
    const int32_t half = hz_trunc(r->diameter * 0.5);
    const int32_t ra = hz_trunc(half * 0.5), rb = hz_trunc(std::sqrt(3.0) / 2 * half);
    VOhandle ref1 = hz_line(r, tx, ty, cx - ra, cy - rb, r->colors[HZ_MAGENTA]);
    VOhandle ref2 = hz_line(r, tx, ty, cx + ra, cy - rb, r->colors[HZ_MAGENTA]);
    VOhandle rungs[4];
    int32_t nrungs = 0;
    // Takes the finest division whose spacing exceeds 40 pixels. For a diameter of 201, a fifth is
    // only 40, so quarters of 50 are used, with three cross lines. At most four lines arise, which
    // fits the array; a small disc gets none.
    for (int32_t k = 5; k >= 2; k--) {
        if (r->diameter / k <= 40)
            continue;
        const int32_t s = r->diameter / k;
        const double hyp = std::trunc(std::sqrt((double)ra * ra + (double)r->diameter * r->diameter));
        const double t = hyp > 0 ? std::tan(std::acos(std::min(1.0, r->diameter / hyp))) : 0;
        for (int32_t i = 1; i < k; i++) {
            const double y = i * s;
            rungs[nrungs++] = hz_line(r, cx - y * t, ty - y, cx + y * t, ty - y, r->colors[HZ_MAGENTA]);
        }
        break;
    }
    // Must precede the ladder, whose label backgrounds depend on the horizon offset set here.
    r->sky = hz_sky(r);
    r->lastPitch = VGvdDValue(r->pitch, 0, 0, 0);
    r->ladderPresent = 0;
    r->ladderCount = 0;
    if (hz_shown(r, V_CTX_PITCHTICS)) {
        // A failed ladder costs only a warning; the rest of the instrument is still built.
        if (hz_ladder(r, r->ladder, &r->ladderCount))
            r->ladderPresent = 1;
        else
            VEerrsignal(VE_WARNING, 6, "Graph too small: pitch axis not displayed.", hz_routine);
    }
    // The pointer is a triangle with its tip at the top of the disc, a quarter of the radius high.
    // The tip is repeated as the fourth point to close the outline.
    const double s = std::trunc((ty - cy) / 4.0);
    VOhandle ptr[4] = {hz_point(r, tx, ty), hz_point(r, tx - s * std::tan(0.5), ty - s),
                       hz_point(r, tx + s * std::tan(0.5), ty - s), hz_point(r, tx, ty)};
    a = hz_attr(r->colors[HZ_RED], 'f');
    VOhandle pointer = VOpyPtlistCreate(ptr, 4, &a);
    a = hz_attr(r->colors[HZ_WHITE], 'u');
    VOhandle rim = VOciCreate(r->centrePoint, hz_point(r, tx, ty), &a);

    VOhandle dr = TviGetDrawing(r->view);
    auto add = [&](VOhandle ob) {
        if (ob)
            VOdrObAdd(dr, ob);
    };
    // Objects are added from back to front: the sky covers the reference lines above the horizon,
    // and the ladder, pointer and rim stay visible over it.
    add(disc);
    add(ref1);
    add(ref2);
    for (int32_t i = 0; i < nrungs; i++)
        add(rungs[i]);
    add(r->sky);
    if (r->ladderPresent)
        for (int32_t i = 0; i < r->ladderCount; i++)
            add(r->ladder[i]);
    add(pointer);
    add(rim);
    VOdrBackcolor(dr, VO_NO_COLOR);
    VOattr sa;
    VOuAtInit(&sa);
    sa.foreground = 0;
    // Anchored at the disc centre, so that rotating the sub-drawing turns the instrument in place.
    r->sd = VOsdCreate(nullptr, (intptr_t)dr, VOptCreate('w', r->dcx, r->dcy, 0), 1.0, &sa);
    if (r->sd)
        VOobReference(r->sd);
}

// ---- The roll scale ----

// The point at distance d from the centre at angle a (degrees).
GRpoint hz_polar(const HorizonRecord *r, double d, double a)
{
    const double rad = a * kPi / 180;
    // Offsets are cut to whole pixels toward the centre: a distance of 100 at 45 degrees gives 70
    // each way.
    return GRpoint{r->cx + hz_trunc(d * std::cos(rad)), r->cy + hz_trunc(d * std::sin(rad))};
}

// 1 with the roll axis laid out, 1 without one when the span is too small
// to try, 0 when no step gives labels that keep apart.
int32_t hz_roll_setup(HorizonRecord *r)
{
    const double low = r->rollLow, high = r->rollHigh;
    const double R = r->radius;
    const int32_t span = hz_trunc(std::fabs(high - low));
    // Length of the scale along the circle: a radius of 100 and a span of 180 degrees give 314
    // pixels.
    const int32_t arc = hz_trunc(2 * R * kPi * span / 360);
    if (arc < 11)
        return 0;
    // Degrees per pixel of arc, about 0.573 for a radius of 100.
    const double k = 360 / (R * 6.283185308);
    // Zero roll sits at the top, 90 degrees on the circle. Below -90 a full turn is added to avoid
    // negative angles, so -180 maps to 270.
    const double a0 = low < -90 ? low + 450 : low + 90;
    const double lr = R + VXticlabel_offset();
    ticlabfcn fn = nullptr;
    void *args = nullptr;
    VGvdticlabfcn(r->roll, &fn, &args);
    bool tried = false;
    // Doubles the spacing until the labels keep apart. A span of 60 tries steps of 5 and 10; a
    // span of 20 tries none and ends without an axis.
    for (double step = 5.0; 2 * step < span / 2; step *= 2) {
        tried = true;
        VUax *ax = VUaxCreate(low, high);
        if (!ax)
            return 0;
        // The axis is laid out as a straight line of the arc's length; only its spacing and label
        // text are used, bent onto the circle by hz_polar.
        const double origin[2] = {0, 0};
        VUaxSet(ax, V_AX_DIRECTION, 3, V_AX_LENGTH, (int)arc, V_AX_ORIGIN, origin, V_AX_TICLABELS, 1, V_AX_TICS, 1,
                V_AX_LABEL_CHSIZE, 2, 0);
        if (fn)
            VUaxSet(ax, V_AX_LABEL_FCN, fn, args, 0);
        VUaxSet(ax, V_AX_MIN_TIC_SPACING, step, V_AX_MIN_LABEL_SPACING, 2 * step, 0);
        // Stored before the layout is tried, so that hz_free destroys the axis if that fails.
        r->rollAxis = ax;
        if (VUaxSetupForDrawing(ax) != 1)
            return 0;
        double pixels = 0;
        VUaxGet(ax, V_AX_LABEL_PIXELS, &pixels);
        // Label spacing in whole degrees, the same rounding hz_roll_draw uses: 52 pixels at a
        // radius of 100 give 30.
        const double d = std::trunc(pixels * k + 0.5);
        const double w = r->rollLabel[0] / 2, h = r->rollLabel[1] / 2;
        const GRpoint p1 = hz_polar(r, lr, a0), p2 = hz_polar(r, lr, a0 + d);
        double b1[4] = {p1.x - w, p1.y - h, p1.x + w, p1.y + h};
        const double b2[4] = {p2.x - w, p2.y - h, p2.x + w, p2.y + h};
        // Compares the boxes of the first two labels as placed on the circle; the step is accepted
        // when they do not overlap.
        if (GXcliprect(b1, b2) == 0)
            return 1;
        // The rejected axis is destroyed and the pointer cleared, so hz_free cannot destroy it a
        // second time.
        VUaxDestroy(ax);
        r->rollAxis = nullptr;
    }
    return tried ? 0 : 1;
}

// Holds both ends of a line for hz_line_cb, which receives a single pointer; TextArg does the same
// for text.
struct LineArg {
    GRpoint a, b;
};
void hz_line_cb(void *arg)
{
    auto *l = static_cast<LineArg *>(arg);
    GRmove_and_vector(&l->a, &l->b);
}

struct TextArg {
    GRpoint at;
    const char *text;
};
void hz_text_cb(void *arg)
{
    auto *t = static_cast<TextArg *>(arg);
    GRmove(&t->at);
    GRtext(t->text);
}

// Draws the label of v beside the point p at angle a of the scale.
void hz_roll_label(HorizonRecord *r, double v, GRpoint p, double angle)
{
    char text[512] = "";
    VUaxGet(r->rollAxis, V_AX_FORMAT_LABEL, v, text);
    text[sizeof text - 1] = 0;
    // Padding is stripped before measuring, or the label would be placed as if it were wider.
    VXstrstrip(text);
    double tw = 0, th = 0;
    GRtextsize(text, &tw, &th);
    const int32_t w = (int32_t)tw, h = (int32_t)th;
    // Brings the angle into 0 to 359, so -30 becomes 330.
    int32_t a = ((int32_t)angle % 360 + 360) % 360;
    int32_t x = (int32_t)p.x, y = (int32_t)p.y;
    // Shifts the text so that it stays outside the circle. On the right it starts at the point and
    // on the left it ends there; across the top and bottom the shift changes gradually. At 90
    // degrees a width of 20 moves by 630 / 60 = 10, which centres it.
    if (a >= 60 && a < 120)
        x -= ((a - 60) * w + 30) / 60;
    else if (a >= 120 && a < 240)
        x -= w;
    else if (a >= 240 && a < 300)
        x -= w - ((a - 240) * w + 30) / 60;
    // Labels at the sides are centred vertically, those along the bottom hang below the point and
    // those along the top stand on it.
    if (a < 30 || (a >= 150 && a < 210) || a >= 330)
        y -= h / 2;
    else if (a >= 210 && a < 330)
        y -= h;
    TextArg t{{(double)x, (double)y}, text};
    // A full text width and height on every side of the start covers the label wherever the shifts
    // put it.
    const double box[4] = {(double)(x - w), (double)(y - h), (double)(x + w), (double)(y + h)};
    VOgGenericDraw(hz_text_cb, &t, box, r->ctx.clip, r->ctx.obscure);
}

void hz_roll_draw(HorizonRecord *r, bool labels)
{
    VUax *ax = r->rollAxis;
    if (!ax)
        return;
    const double low = r->rollLow, high = r->rollHigh, R = r->radius;
    // On a full circle -180 and 180 share one spot, so the tic at the low limit is left out when
    // the range reaches either.
    const bool wrap = low <= -180 || high >= 180;
    // The same character size as hz_setup used to measure the labels.
    GRch_size(2, 2);
    double pixels = 0, s = 0, ticStep = 0, f = 0;
    int32_t n = 0;
    VUaxGet(ax, V_AX_LABEL_PIXELS, &pixels);
    VUaxGet(ax, V_AX_LABEL_STEP, &s);
    VUaxGet(ax, V_AX_TIC_STEP, &ticStep);
    VUaxGet(ax, V_AX_LABEL_INTERVAL, &n);
    VUaxGet(ax, V_AX_FIRST_TIC, &f);
    // The label step drives the loop below and the tic step is divided by, so neither may be zero.
    if (!(s > 0) || !(ticStep > 0))
        return;
    // A positive remainder moves the start up to the next labelled tic. With f = 10, a tic step of
    // 10 and n = 3, the remainder 1 adds 20 and the scale starts at 30.
    if (n > 0) {
        const int64_t i = (int64_t)std::round(f / ticStep);
        const int64_t rem = i % n;
        if (rem > 0)
            f += (n - rem) * ticStep;
    }
    const double d = std::trunc(pixels * 360 / (R * 6.283185308) + 0.5);
    double angle = f < -90 ? f + 450 : f + 90;
    const double tic = VXtic_length(), off = VXticlabel_offset();
    // Steps by whole label intervals, so only labelled tics are drawn; half a tic step of
    // tolerance keeps the last one despite rounding.
    for (double v = f; v <= high + ticStep / 2; v += s) {
        if (!(wrap && std::fabs(v - low) < 1e-9)) {
            LineArg l{hz_polar(r, R, angle), hz_polar(r, R + tic, angle)};
            // The margin of 2 gives horizontal and vertical tics a box with some area.
            const double box[4] = {std::min(l.a.x, l.b.x) - 2, std::min(l.a.y, l.b.y) - 2,
                                   std::max(l.a.x, l.b.x) + 2, std::max(l.a.y, l.b.y) + 2};
            VOgGenericDraw(hz_line_cb, &l, box, r->ctx.clip, r->ctx.obscure);
            if (labels)
                hz_roll_label(r, v, hz_polar(r, R + off, angle), angle);
        }
        // The angle advances even when a tic was left out, so the following ones keep their
        // places.
        angle += d;
        if (angle > 360)
            angle -= 360;
    }
}

// ---- The overlay: wings, dot and command bars ----

void hz_overlay(HorizonRecord *r)
{
    GRcolor(r->frameColor);
    GRbackcolor(r->backColor);
    for (const double *w : {r->leftWing, r->rightWing}) {
        GRpoint p1{w[0], w[1]}, p2{w[2], w[3]};
        VOgRect(&p1, &p2, r->ctx.clip, r->ctx.obscure);
    }
    GRpoint c{r->cx, r->cy};
    VOgCircle(&c, r->dotRadius, 1, r->ctx.clip, r->ctx.obscure);
    if (!r->third || !r->fourth)
        return;
    GRcolor(VOcoIndex(r->colors[HZ_YELLOW]));
    const double t = VXtic_length();
    // Scales a command variable by the range of the angle it belongs to. A value of 15 against a
    // limit of 30 on a radius of 100 gives 50 pixels; a missing range or a NaN gives 0.
    auto offset = [&](VDP *range, VDP *var) {
        double lo = 0, hi = 0;
        VGvd_drange(range, &lo, &hi);
        const double m = std::max(std::fabs(lo), std::fabs(hi));
        const double v = VGvdDValue(var, 0, 0, 0);
        if (!(m > 0) || std::isnan(v))
            return 0.0;
        double d = r->radius * v / m;
        // Beyond the range the bar stops 2 pixels inside the rim, on the side given by the sign.
        if (std::fabs(v) > m)
            d = std::copysign(r->radius - 2.0, v);
        return std::trunc(d);
    };
    // A positive third variable moves the vertical bar left, and a positive fourth moves the
    // horizontal bar down.
    const double x = r->cx - offset(r->roll, r->third);
    GRpoint a{x, r->cy - 2 * t}, b{x, r->cy + 2 * t};
    VOgLine(&a, &b, 1, 3, r->ctx.clip, r->ctx.obscure);
    const double y = r->cy - offset(r->pitch, r->fourth);
    a = GRpoint{r->cx - 2 * t, y};
    b = GRpoint{r->cx + 2 * t, y};
    VOgLine(&a, &b, 1, 3, r->ctx.clip, r->ctx.obscure);
}

// ---- Methods ----

void hz_free(HorizonRecord *r)
{
    // Copes with a partly filled record, since hz_setup zeroes it first. The sub-drawing is
    // released before the view whose drawing it shows.
    if (r->dg)
        VPdgdelete(r->dg);
    if (r->sd)
        VOobDereference(r->sd);
    if (r->view)
        TviDestroy(r->view);
    if (r->ctx.transform)
        VOxfDereference(r->ctx.transform);
    if (r->inverse)
        VOxfDereference(r->inverse);
    for (VOhandle c : r->colors)
        if (c)
            VOcoDereference(c);
    VUaxDestroy(r->rollAxis);
    if (r->fns)
        VUfree(r->fns);
    if (r->args)
        VUfree(r->args);
    VUfree(r);
}

int32_t hz_setup(QN_DATAGROUP *dg)
{
    // A record left by an earlier setup is removed before a new one is made.
    if (dg->dfd && dg->dfd->data)
        VItempremove(dg->dfd);
    auto *r = static_cast<HorizonRecord *>(VUmalloc(sizeof(HorizonRecord)));
    // Zeroed handles and pointers let hz_free run after a failure at any later step.
    std::memset(r, 0, sizeof *r);
    r->dg = VPdgexpand(dg);
    if (!r->dg) {
        VUfree(r);
        return 0;
    }
    int32_t n = r->dg->varCount;
    if (n < 2) {
        VEerrsignal(VE_SEVERE, 6, "Must have at least two variables.", hz_routine);
        hz_free(r);
        return 0;
    }
    if (n == 3) {
        VEerrsignal(VE_WARNING, 6, "Must have either two or four variables; third variable ignored", hz_routine);
        // The third variable is taken out of the expanded group before the limits are checked, so
        // it does not take part in them and the instrument runs with two.
        if (VDP *third = VPdgvdremove(r->dg, 3))
            VPvddelete(third);
    }
    if (!VXguard(r->dg, &hz_limits)) {
        hz_free(r);
        return 0;
    }
    n = r->dg->varCount;
    r->roll = VGdgvd(r->dg, 1);
    r->pitch = VGdgvd(r->dg, 2);
    if (n >= 4) {
        r->third = VGdgvd(r->dg, 3);
        r->fourth = VGdgvd(r->dg, 4);
    }
    // The record is attached only after the checks have passed; the failing exits above free it
    // themselves.
    VPdgdfdata(dg, r);
    // The dial family's history buffer and access arrays, over a stand-in
    // of the family's record head that only names the expanded group.
    DialBase stand{};
    stand.head.dg = r->dg;
    vd_dial_buffer(dg, &stand);
    vd_dial_access(&stand);
    r->fns = stand.fns;
    r->args = stand.args;

    VGdgscreenvp(r->dg, r->screen);
    r->inner[0] = r->screen[0] + 4, r->inner[1] = r->screen[1] + 4;
    r->inner[2] = r->screen[2] - 4, r->inner[3] = r->screen[3] - 4;
    VXtldexpand(r->dg);

    // Space kept on each side for the roll scale: the tic length, or the label offset plus the
    // label size when labels are shown.
    double mx = 0, my = 0;
    if (hz_shown(r, V_CTX_ROLLTICS)) {
        GRch_size(2, 2);
        double w = 0, h = 0;
        GRtextsize(" ", &w, &h);
        r->textWidth = (int32_t)w, r->textHeight = (int32_t)h;
        mx = my = VXtic_length();
        if (hz_shown(r, V_CTX_ROLLTICLABELS)) {
            mx = my = VXticlabel_offset();
            VItld *tld = r->roll->valLabel ? r->roll->valLabel->ticlabels : nullptr;
            if (tld)
                VXticlsize(tld, r->textWidth, r->textHeight, r->rollLabel);
            mx += r->rollLabel[0];
            my += r->rollLabel[1];
        }
    }
    const double box[4] = {r->inner[0] + mx + 4, r->inner[1] + my + 4, r->inner[2] - mx - 4, r->inner[3] - my - 4};
    const double bw = box[2] - box[0], bh = box[3] - box[1];
    r->diameter = bw > bh ? hz_trunc(bh) : hz_trunc(bw);
    // An odd diameter leaves equal halves around the centre pixel: 200 becomes 199, with a radius
    // of 99.
    if (r->diameter % 2 == 0)
        r->diameter -= 1;
    r->radius = hz_trunc(r->diameter / 2);
    r->cx = (box[0] + box[2]) / 2;
    r->cy = (box[1] + box[3]) / 2;
    r->top[0] = r->cx;
    r->top[1] = r->cy + r->diameter / 2;

    r->rotation = 0;
    r->ladderPresent = 0;
    VGvd_drange(r->roll, &r->rollLow, &r->rollHigh);
    // The angles are held to half a turn either way for roll and a quarter turn for pitch,
    // whatever range the variables declare.
    r->rollLow = std::max(r->rollLow, -180.0);
    r->rollHigh = std::min(r->rollHigh, 180.0);
    VGvd_drange(r->pitch, &r->pitchLow, &r->pitchHigh);
    r->pitchLow = std::max(r->pitchLow, -90.0);
    r->pitchHigh = std::min(r->pitchHigh, 90.0);

    r->rollAxis = nullptr;
    r->rollScale = 0;
    // hz_roll_setup divides by the radius, so a disc without one is skipped.
    if (hz_shown(r, V_CTX_ROLLTICS) && r->radius > 0) {
        r->rollScale = (uint8_t)hz_roll_setup(r);
        if (!r->rollScale)
            VEerrsignal(VE_WARNING, 6, "Range of Roll Angle variable too small to display a roll axis.", hz_routine);
    }
    // Each wing runs inward from the rim over 80 percent of the radius, leaving a gap for the
    // centre dot. For a diameter of 199 the length is 79, the half thickness 2 and the dot radius
    // 2.
    const int32_t e = hz_trunc(r->radius * 0.8), w = hz_trunc(r->diameter * 0.025), h = hz_trunc(w * 0.5);
    const double cx = r->cx, cy = r->cy, R = r->radius;
    const double lw[4] = {cx - R, cy - h, cx - R + e, cy + h}, rw[4] = {cx + R - e, cy - h, cx + R, cy + h};
    std::memcpy(r->leftWing, lw, sizeof lw);
    std::memcpy(r->rightWing, rw, sizeof rw);
    r->dotRadius = hz_trunc(w / 2.0);
    r->rebuild = 1;
    return 1;
}

void hz_frame_cb(void *arg) { VXvpbevelframe(static_cast<const VIframe *>(arg)); }

int32_t hz_drcontext(QN_DATAGROUP *dg, double *area, double **obscured)
{
    HorizonRecord *r = hz_record(dg);
    if (!r)
        return 0;
    // The clip area and obscuring list belong to this call, and the drawing helpers read them from
    // the context, so they are refreshed on every draw.
    r->ctx.clip = area;
    r->ctx.obscure = obscured;
    VGdgfrcolor(r->dg, &r->frameColor);
    VGdgbkcolor(r->dg, &r->backColor);
    if (hz_shown(r, V_CTX_OPAQUE)) {
        GRcolor(r->backColor);
        GRpoint p1{r->screen[0], r->screen[1]}, p2{r->screen[2], r->screen[3]};
        VOgRect(&p1, &p2, area, obscured);
    }
    if (hz_shown(r, V_CTX_OUTLINE)) {
        GRcolor(r->frameColor);
        VIframe &f = dg->outerFrame;
        // A frame colour of -2 is replaced by the group's background colour, and the replacement
        // stays in the group.
        if (f.color == -2)
            f.color = dg->bkColor;
        f.x1 = r->screen[0] + 1, f.y1 = r->screen[1] + 1;
        f.x2 = r->screen[2] - 1, f.y2 = r->screen[3] - 1;
        VOgGenericDraw(hz_frame_cb, &f, r->screen, area, obscured);
        GRcolor(r->frameColor);
    }
    GRcolor(r->frameColor);
    GRpoint p1{r->inner[0], r->inner[1]}, p2{r->inner[2], r->inner[3]};
    VOgRect(&p1, &p2, area, obscured);
    // Built on the first draw only; later calls keep the sub-drawing and just repaint around it.
    if (r->rebuild && !r->sd)
        hz_build(r);
    if (hz_shown(r, V_CTX_ROLLTICS) && r->rollScale) {
        // The colours are swapped because the scale is drawn on the panel just filled with the
        // frame colour.
        GRcolor(r->backColor);
        GRbackcolor(r->frameColor);
        hz_roll_draw(r, hz_shown(r, V_CTX_ROLLTICLABELS));
    }
    return 1;
}

double hz_limit(double v, double low, double high)
{
    // Values within 0.005 of a limit pass unchanged: with a high limit of 30, 30.004 stays and
    // 30.01 becomes 30. A NaN fails both tests and is returned as it is.
    if (v <= low - 0.005)
        return low;
    if (v >= high + 0.005)
        return high;
    return v;
}

int32_t hz_drdata(QN_DATAGROUP *dg, double *area, double **obscured, int32_t selector)
{
    HorizonRecord *r = hz_record(dg);
    if (!r)
        return 0;
    r->ctx.clip = area;
    r->ctx.obscure = obscured;
    // Covers a data draw that comes before the context has built the instrument.
    if (!r->sd)
        hz_build(r);
    // Selector 2 repaints the instrument as it stands, without reading or shifting the buffer;
    // before the first full draw it takes the normal path.
    if (selector == 2 && !r->rebuild) {
        VOobRedraw(r->sd, &r->ctx);
        hz_overlay(r);
        return 1;
    }
    VUbf *buffer = VGdgdfbuffer(dg);
    VUbfIteration *it = VUbfGetIterData(buffer, selector, 1);
    // Without an iteration the instrument stays as last drawn.
    double roll = r->lastRoll, pitch = r->lastPitch, third = r->lastThird, fourth = r->lastFourth;
    if (it) {
        VUbfGetDoubleValue(it, 0, 0, 0, &roll);
        VUbfGetDoubleValue(it, 1, 0, 0, &pitch);
        if (r->third) {
            VUbfGetDoubleValue(it, 2, 0, 0, &third);
            VUbfGetDoubleValue(it, 3, 0, 0, &fourth);
        }
        // Only roll and pitch are limited here; the command values are bounded when hz_overlay
        // places their bars.
        roll = hz_limit(roll, r->rollLow, r->rollHigh);
        pitch = hz_limit(pitch, r->pitchLow, r->pitchHigh);
    }
    bool rollChanged = false;
    if (r->rebuild) {
        r->lastRoll = roll, r->lastPitch = pitch, r->lastThird = third, r->lastFourth = fourth;
    } else {
        if (roll != r->lastRoll) {
            rollChanged = true;
            r->lastRoll = roll;
        }
        if (pitch != r->lastPitch) {
            VOhandle dr = TviGetDrawing(r->view);
            // The sky comes first because the new ladder reads its horizon offset. Replacing the
            // object in place keeps its position in the drawing order; if that fails, the old sky
            // stays and the new one is disposed of.
            if (VOhandle sky = hz_sky(r)) {
                if (VOdrObReplace(dr, r->sky, sky))
                    r->sky = sky;
                else
                    VOobDereference(VOobReference(sky));
            }
            r->ladderPresent = 0;
            // The ladder is rebuilt because its label backgrounds depend on where the horizon
            // lies; its rungs depend only on the range and the disc.
            if (hz_shown(r, V_CTX_PITCHTICS)) {
                VOhandle fresh[kLadderMax];
                int32_t count = 0;
                if (hz_ladder(r, fresh, &count)) {
                    r->ladderPresent = 1;
                    // Old and new objects are exchanged one for one. New ones beyond the old count
                    // are disposed of, and the record keeps just the handles that were exchanged.
                    const int32_t same = std::min(count, r->ladderCount);
                    for (int32_t i = 0; i < same; i++)
                        VOdrObReplace(dr, r->ladder[i], fresh[i]);
                    hz_release_ladder(fresh + same, count - same);
                    std::memcpy(r->ladder, fresh, sizeof(VOhandle) * same);
                    r->ladderCount = same;
                }
            }
            r->lastPitch = pitch;
        }
        // The command values are only remembered here; hz_overlay reads the variables itself.
        if (r->third && (third != r->lastThird || fourth != r->lastFourth)) {
            r->lastThird = third;
            r->lastFourth = fourth;
        }
    }
    // The rotation is relative: going from 10 to 25 degrees passes 15, and the returned angle
    // becomes the new reference.
    if ((rollChanged || r->rebuild) && r->sd && roll != r->rotation)
        r->rotation = VOsdRotate(r->sd, roll - r->rotation);
    VOobDraw(r->sd, &r->ctx);
    // The iteration's values have been copied out above, so the buffer can move on.
    VUbfShift(buffer, selector, 0, 1);
    hz_overlay(r);
    r->rebuild = 0;
    return 1;
}

// Registers the word in the graph-name table when the library loads.
[[maybe_unused]] const bool hz_registered = fmt_register("VDhorizon", &VDhorizon);

}  // namespace

QN_BEGIN_DECLS

VDbuilder VDhorizon = VDhorizonFormatter;

// Supplies the method table; the static local keeps its address valid after the call.
VDformatter *VDhorizonFormatter(VDformatter *table)
{
    static VDformatter own;
    return fmt_methods(table, &own, VDformatter{nullptr, VDhorizonCleanup, nullptr, nullptr, VDhorizonQuery,
                                                VDhorizonSetup, VDhorizonDrContext, VDhorizonDrData,
                                                VDhorizonTakeData, VDhorizonMessage});
}

int32_t VDhorizonSetup(QN_DATAGROUP *dg) { return dg ? fmt_guard(hz_setup, dg) : 0; }

int32_t VDhorizonDrContext(QN_DATAGROUP *dg, double *area, double **obscured, int32_t)
{
    return dg ? fmt_guard(hz_drcontext, dg, area, obscured) : 0;
}

int32_t VDhorizonDrData(QN_DATAGROUP *dg, double *area, double **obscured, int32_t selector)
{
    return dg ? fmt_guard(hz_drdata, dg, area, obscured, selector) : 0;
}

int32_t VDhorizonTakeData(QN_DATAGROUP *dg)
{
    HorizonRecord *r = dg ? hz_record(dg) : nullptr;
    if (!r)
        return 0;
    // Data is taken through the expanded group and the access arrays made in hz_setup, since this
    // record has no common dial base to pass.
    return fmt_takedata(dg, r->dg, r->fns, r->args);
}

// No query is supported, so the answer is 0 and out is left untouched.
int32_t VDhorizonQuery(QN_DATAGROUP *, int32_t, intptr_t, void *) { return 0; }

int32_t VDhorizonMessage(QN_DATAGROUP *, int32_t, intptr_t, intptr_t) { return 0; }

int32_t VDhorizonCleanup(void *record) { return fmt_cleanup(hz_free, record); }

QN_END_DECLS
