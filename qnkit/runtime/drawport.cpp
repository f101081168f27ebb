/* Drawports: creation in the three modes with their drawing transform and
 * default window, the list of drawports, the evaluation passes that draw
 * (13 then 15), update (17 over the view's dynamic objects), erase (14,
 * then 7 through TdpDone) and redraw a view, the accessors, blinking and
 * the erase-refresh of what lies behind. Pan, zoom, resize and printing
 * are in dpview.cpp; the screens that hold drawports in tscreen.cpp. */
#include <cmath>
#include <cstring>
#include "drawport_internal.h"
#include "dynamic_internal.h"
#include "runtime_internal.h"
#include "qn_blink.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_dsapi.h"
#include "qn_error.h"
#include "qn_graphics.h"
#include "qn_memory.h"
#include "qn_objutil.h"
#include "qn_screen.h"
#include "qn_subdrawing.h"
#include "qn_transform.h"
#include "qn_view.h"
#include "qn_viewapi.h"
#include "qn_viewport.h"

namespace {

constexpr const char *kBadDrawport = "Not a valid DRAWPORT.";
constexpr const char *kBadView = "Not a valid VIEW.";

DRAWPORT *head;

/* The evaluation modes the passes issue. */
enum : int32_t {
    M_DRAW = 3, M_ERASE = 5, M_BOUNDS = 6, M_DONE = 7, M_PREP1 = 9, M_PREP2 = 10,
    M_BACKGROUND = 13, M_ERASE_BG = 14, M_INITIAL = 15, M_UPDATE = 17
};

/* The viewport passes of TdpRedrawNext, in order. */
constexpr int32_t redraw_next_modes[] = {M_BOUNDS, M_PREP1, M_PREP2, M_BACKGROUND, M_DRAW};

bool drawn(const DRAWPORT *dp)
{
    return VOvpInitialDraw(dp->viewport, nullptr) != 0;
}

void set_drawn(DRAWPORT *dp, uint8_t flag)
{
    VOvpInitialDraw(dp->viewport, &flag);
}

/* The device side of a pass: the drawport's screen current, its colours
 * sent again and the plane mask applied; undone (but the screen) at the
 * end, after a flush. The blink default drawport is this one for passes
 * that ask for it. */
class Pass {
public:
    Pass(DRAWPORT *dp, bool blink, bool front = false) : blink_(blink)
    {
        if (blink_)
            VOobBlinkSetDefaultDrawport(dp);
        VOscSelect(dp->screen);
        if (front)
            VOscVpFront(dp->viewport);
        TdpApplyScreenColors();
        masked_ = dp->planeMask != 0;
        if (masked_)
            savedMask_ = GRmaskplanes((int)dp->planeMask);
    }
    ~Pass()
    {
        GRflush();
        if (masked_)
            GRmaskplanes(savedMask_);
        if (blink_)
            VOobBlinkSetDefaultDrawport(nullptr);
    }
    Pass(const Pass &) = delete;
    Pass &operator=(const Pass &) = delete;

private:
    bool blink_;
    bool masked_ = false;
    int savedMask_ = 0;
};

/* Colours and mask only, without the flush: the frame of TdpDone. */
class MaskOnly {
public:
    explicit MaskOnly(DRAWPORT *dp)
    {
        TdpApplyScreenColors();
        masked_ = dp->planeMask != 0;
        if (masked_)
            saved_ = GRmaskplanes((int)dp->planeMask);
    }
    ~MaskOnly()
    {
        if (masked_)
            GRmaskplanes(saved_);
    }
    MaskOnly(const MaskOnly &) = delete;
    MaskOnly &operator=(const MaskOnly &) = delete;

private:
    bool masked_ = false;
    int saved_ = 0;
};

/* The view's list of dynamic objects, rebuilt when the drawing changed. */
VOhandle dyn_list(DRAWPORT *dp, bool force)
{
    return TviValid(dp->view) ? TviUpdateDynDq(dp->view, force ? 1 : 0) : 0;
}

const char *current_device_name()
{
    int n = -1;
    char *name = nullptr;
    if (GRcurrent_dev(&n) && n >= 0 && GRdevname(n, &name))
        return name;
    return nullptr;
}

void to_screen(const double *virt, double *out)
{
    GRpoint a = {virt[0], virt[1]}, b = {virt[2], virt[3]}, sa = {0, 0}, sb = {0, 0};
    GRvcs_to_scs(&a, &sa);
    GRvcs_to_scs(&b, &sb);
    out[0] = sa.x;
    out[1] = sa.y;
    out[2] = sb.x;
    out[3] = sb.y;
}

/* The window derived from the screen viewport when none is given: half
 * sizes from the drawing's scale, or the full drawing space fitted to the
 * longer side; a fixed-scale window is kept inside the drawing space. */
void default_window(DRAWPORT *dp)
{
    if (dp->mode == TDP_PLAIN || dp->mode == TDP_FIXED_SCALE)
        dp->drawingScale = VOdrGetScale(dp->drawing);
    double s[4];
    to_screen(dp->screenVp, s);
    double w = s[2] - s[0] + 1, h = s[3] - s[1] + 1;
    double hx, hy;
    if (dp->drawingScale != 0) {
        hx = std::trunc(w * dp->drawingScale * 0.5 + 0.5);
        hy = std::trunc(h * dp->drawingScale * 0.5 + 0.5);
    } else {
        int64_t m = (int64_t)std::trunc(w < h ? h : w);
        if (m < 1)
            m = 1;  /* a device without extent gives no size at all */
        hx = (16383.0 * w + (double)(m / 2)) / (double)m;
        hy = (16383.0 * h + (double)(m / 2)) / (double)m;
    }
    double *d = dp->drawingVp;
    d[0] = -hx;
    d[1] = -hy;
    d[2] = hx;
    d[3] = hy;
    if (dp->mode == TDP_FIXED_SCALE) {
        if (d[0] < -16384) {
            double k = -16384 - d[0];
            d[0] += k;
            d[2] += k;
        }
        if (d[3] > 16383) {
            double k = d[3] - 16383;
            d[1] -= k;
            d[3] -= k;
        }
    }
}

void unlink(DRAWPORT *dp)
{
    if (dp->previous)
        dp->previous->next = dp->next;
    else if (head == dp)
        head = dp->next;
    if (dp->next)
        dp->next->previous = dp->previous;
    dp->next = dp->previous = nullptr;
}

DRAWPORT *create_common(VOhandle screen, VIEW *view, const double *screenVp,
                        const double *drawingVp, int32_t mode, int32_t stretch,
                        const char *routine)
{
    if (!view)
        return nullptr;
    if (MGviewcheckf(view) != M_CHK_VIEW) {
        bad_checkf(routine, kBadView);
        return nullptr;
    }
    if (screen)
        VOscSelect(screen);
    DRAWPORT *dp = static_cast<DRAWPORT *>(VUmalloc(sizeof(DRAWPORT)));
    std::memset(dp, 0, sizeof *dp);
    dp->view = view;
    dp->check = TDP_CHECK;
    dp->drawing = MGviewdraw(view);
    dp->mode = mode;
    dp->deviceName = current_device_name();
    dp->screen = screen ? screen : VOscOpen(dp->deviceName);
    if (screenVp) {
        std::memcpy(dp->screenVp, screenVp, sizeof dp->screenVp);
        VOuVpSort(dp->screenVp);
    } else {
        dp->screenVp[2] = dp->screenVp[3] = 32767;
    }
    if (drawingVp) {
        std::memcpy(dp->drawingVp, drawingVp, sizeof dp->drawingVp);
        VOuVpSort(dp->drawingVp);
    } else if (dp->screen) {
        VOscSelect(dp->screen);
        default_window(dp);
    }
    const double *sv = dp->screenVp;
    VUfloat_pt ll = {(float)(sv[0] / 32767), (float)(sv[1] / 32767)};
    VUfloat_pt ur = {(float)(sv[2] / 32767), (float)(sv[3] / 32767)};
    dp->viewport = dp->screen ? VOvpCreateFromScreen(dp->screen, &ll, &ur, 0) : 0;
    if (!dp->viewport) {
        dp->check = 0;
        VUfree(dp);
        return nullptr;
    }
    VOvpSetStretch(dp->viewport, mode == TDP_STRETCH ? 1 : 0);
    if (mode == TDP_FIXED_SCALE) {
        VOvpSetWINDOWS(dp->viewport, 1);
        if (sv[0] == 0 && sv[1] == 0 && sv[2] == 32767 && sv[3] == 32767)
            VOvpSetWholeScreen(dp->viewport, 1);
    }
    VOscSelect(dp->screen);
    VOscVpBack(dp->viewport);
    if (const double *in = VOvpInvpGet(dp->viewport))
        std::memcpy(dp->inner, in, sizeof dp->inner);
    int32_t kind = mode == TDP_FIXED_SCALE ? (stretch ? 1 : 0) : mode;
    VOhandle xf = TdpMakeDrawingXform(dp, kind);
    if (xf) {
        VOxfReference(xf);
        VOdrAddVp(dp->drawing, dp->viewport, xf);
    }
    if (mode == TDP_FIXED_SCALE) {
        TdpSyncDrawingVp(dp->viewport, dp->drawingVp);
        TdpKeepInDrawingSpace(dp, nullptr);
    }
    if (xf)
        VOxfDereference(xf);
    TviReference(view);
    MPviewdrawport(view, dp);
    dp->next = head;
    if (head)
        head->previous = dp;
    head = dp;
    return dp;
}

/* Moves the window by (dx, dy) drawing units. The viewport is centred on
 * the drawing point now at its centre, moved by that much: the window's
 * centre and the viewport's centre may differ by part of a screen unit.
 * A placement keeps whole screen units, so each move is widened to whole
 * units; a move that must happen is then never rounded away. */
void move_window(DRAWPORT *dp, double dx, double dy)
{
    VOhandle xf = VOvpXfGet(dp->viewport, 1);
    VOhandle inv = xf ? VOxfInvCreate(xf) : 0;
    if (!inv)
        return;
    double at[2] = {0, 0};
    VOxfReference(inv);
    VOxfPoint(inv, at);
    VOxfDereference(inv);
    double sx = 0, sy = 0;
    VOxfScaleXY(xf, &sx, &sy);
    auto whole = [](double d, double scale) {
        if (d == 0 || !(scale > 0))
            return d;
        double units = std::ceil(std::fabs(d) * scale - 1e-9);
        return std::copysign(units / scale, d);
    };
    double p[2] = {at[0] + whole(dx, sx), at[1] + whole(dy, sy)};
    VOvpCenter(dp->viewport, p);
}

/* The check of a pass that needs the drawn state. */
DRAWPORT *drawn_check(DRAWPORT *dp, const char *routine)
{
    DRAWPORT *d = dp_check(dp, routine);
    return (d && drawn(d)) ? d : nullptr;
}

/* One object in one mode; restore makes the screen that was current
 * before current again. */
int32_t eval_object(DRAWPORT *dp, VOhandle ob, int32_t mode, const char *routine,
                    bool restore = false)
{
    DRAWPORT *d = drawn_check(dp, routine);
    if (!d)
        return 0;
    ScreenScope scope(restore ? d->screen : 0);
    Pass pass(d, true);
    VOvpEvalObject(d->viewport, ob, mode, nullptr, nullptr);
    return 1;
}

/* The blink redraw of one per-drawport group: every member redrawn over
 * its box under the drawport's transform, preceded by the placing
 * transforms of the sub-drawings on its path (innermost first). */
void blink_redraw(VOblinkDrawport *group)
{
    DRAWPORT *dp = static_cast<DRAWPORT *>(group->drawport);
    if (!dp_listed(dp))
        return;
    VOscSelect(dp->screen);
    GRset(V_BLINK_DRAW, (intptr_t)1, (intptr_t)0);
    for (VOblinkEntry *e = group->entries; e; e = e->next) {
        VOhandle xf = 0;
        int32_t n = e->path ? VOdqSize(e->path) : 0;
        for (int32_t i = 1; i <= n; i++) {
            /* VOsdGetXform gives one reference, released once composed. */
            VOhandle place = VOsdGetXform((VOhandle)VOdqGetEntry(e->path, i));
            if (!place)
                continue;
            VOhandle next = xf ? VOxfCatCreate(xf, place) : place;
            VOxfReference(next);
            VOxfDereference(place);
            if (xf)
                VOxfDereference(xf);
            xf = next;
        }
        VOhandle toScreen = VOvpXfGet(dp->viewport, 3);
        VOhandle total = xf ? VOxfCatCreate(xf, toScreen) : toScreen;
        if (!total) {
            if (xf)
                VOxfDereference(xf);
            continue;
        }
        VOxfReference(total);
        double box[4] = {0, 0, 0, 0};
        if (VOobXformBox(e->object, total, box) && box[0] < box[2] && box[1] < box[3])
            TdpRedraw(dp, box, 0);
        VOxfDereference(total);
        if (xf)
            VOxfDereference(xf);
    }
    GRset(V_BLINK_DRAW, (intptr_t)0, (intptr_t)0);
}

/* The seams of the object model: a drawport's view and a view's drawing,
 * both quiet about records that are not what they should be. */
intptr_t dp_get_view(void *drawport)
{
    DRAWPORT *dp = static_cast<DRAWPORT *>(drawport);
    return dp_listed(dp) ? (intptr_t)dp->view : 0;
}

VOhandle vi_get_drawing(intptr_t view)
{
    VIEW *v = reinterpret_cast<VIEW *>(view);
    return TviValid(v) ? MGviewdraw(v) : 0;
}

[[maybe_unused]] const bool installed = (vo_dp_install(), true);

} // namespace

void vo_dp_install()
{
    VO_services.dpGetView = dp_get_view;
    VO_services.viGetDrawing = vi_get_drawing;
}

DRAWPORT *dp_check(DRAWPORT *dp, const char *routine)
{
    if (!dp)
        return nullptr;
    if (dp->check != TDP_CHECK) {
        VEerrsignal(VE_SEVERE, 4, kBadDrawport, routine);
        return nullptr;
    }
    return dp;
}

bool dp_listed(const DRAWPORT *dp)
{
    if (!dp)
        return false;
    for (const DRAWPORT *d = head; d; d = d->next)
        if (d == dp)
            return d->check == TDP_CHECK;
    return false;
}

DRAWPORT *dp_head()
{
    return head;
}

DRAWPORT *dp_of_viewport(VOhandle vp)
{
    if (!vp)
        return nullptr;
    for (DRAWPORT *d = head; d; d = d->next)
        if (d->viewport == vp)
            return d;
    return nullptr;
}

ScreenScope::ScreenScope(VOhandle screen) : screen_(screen), previous_(0)
{
    if (screen_)
        previous_ = VOscSelect(screen_);
}

ScreenScope::~ScreenScope()
{
    if (screen_ && previous_ && VOscCurrent() != previous_)
        VOscSelect(previous_);
}

void TdpApplyScreenColors()
{
    VOscForecolor(VOscForecolor(VO_UNSET_COLOR));
    VOscBackcolor(VOscBackcolor(VO_UNSET_COLOR));
}

VOhandle TdpMakeDrawingXform(DRAWPORT *dp, int32_t kind)
{
    if (!dp)
        return 0;
    const double *in = dp->inner, *d = dp->drawingVp;
    double cx = std::trunc((in[0] + in[2]) / 2), cy = std::trunc((in[1] + in[3]) / 2);
    if (kind == 1 || kind == 2) {
        /* A window or an inner rectangle of no width or height counts as
         * one unit wide or high. */
        double from[4] = {d[0], d[1], d[2], d[3]};
        if (from[2] == from[0])
            from[2] = from[0] + 1;
        if (from[3] == from[1])
            from[3] = from[1] + 1;
        double to[4] = {in[0] - cx, in[1] - cy, in[2] - cx, in[3] - cy};
        if (to[2] == to[0])
            to[2] = to[0] + 1;
        if (to[3] == to[1])
            to[3] = to[1] + 1;
        return VOuXfStretchCreate(from, to);
    }
    double dx = std::trunc((d[0] + d[2]) / 2), dy = std::trunc((d[1] + d[3]) / 2);
    double s;
    if (dp->drawingScale != 0) {
        s = 1 / dp->drawingScale;
    } else {
        /* The smaller fit of the two axes; an axis whose window or inner
         * rectangle has no extent does not count, and with neither the
         * scale is 1. */
        double ratios[2] = {0, 0};
        double num[2] = {in[2] - in[0], in[3] - in[1]};
        double den[2] = {std::trunc(d[2]) - d[0], std::trunc(d[3]) - d[1]};
        int n = 0;
        for (int i = 0; i < 2; i++)
            if (num[i] > 0 && den[i] > 0)
                ratios[n++] = num[i] / den[i];
        s = n == 0 ? 1.0 : n == 1 ? ratios[0] : std::fmin(ratios[0], ratios[1]);
    }
    VOhandle first = VOxfReference(
        VOxfStCreate(s, std::trunc(cx - std::trunc(s * dx)), std::trunc(cy - std::trunc(s * dy))));
    VOhandle second = VOxfReference(VOxfStCreate(1.0, std::trunc(-cx), std::trunc(-cy)));
    VOhandle xf = VOxfCatCreate(first, second);
    VOxfDereference(first);
    VOxfDereference(second);
    return xf;
}

int32_t TdpSyncDrawingVp(VOhandle viewport, double *drawingVp)
{
    const double *in = VOvpInvpGet(viewport);
    VOhandle back = VOvpXfGet(viewport, 4);
    if (!in || !back || !VOxfValid(back))
        return 0;
    double a[2] = {in[0], in[1]}, b[2] = {in[2], in[3]};
    if (!VOxfPoint(back, a) || !VOxfPoint(back, b))
        return 0;
    drawingVp[0] = a[0];
    drawingVp[1] = a[1];
    drawingVp[2] = b[0];
    drawingVp[3] = b[1];
    return 1;
}

int32_t TdpKeepInDrawingSpace(DRAWPORT *dp, const double *previous)
{
    if (!dp || dp->mode != TDP_FIXED_SCALE)
        return 0;
    const double *d = dp->drawingVp;
    double c[2] = {(d[0] + d[2]) / 2, (d[1] + d[3]) / 2};
    if (d[0] >= -16384 && d[3] <= 16383 &&
        (!previous || (c[0] <= 16383 && c[1] >= -16384)))
        return 1;
    double n[2] = {c[0], c[1]};
    double k = std::trunc(-16384 - d[0] > 0 ? -16384 - d[0] : 0);
    if (k >= 1)
        n[0] = c[0] + k;
    else if (previous && c[0] > 16383 && previous[0] < d[0])
        n[0] += previous[0] - d[0];
    k = std::trunc(d[3] - 16383 > 0 ? d[3] - 16383 : 0);
    if (k >= 1)
        n[1] = c[1] - k;
    else if (previous && c[1] < -16384 && previous[3] > d[3])
        n[1] += previous[3] - d[3];
    if (n[0] != c[0] || n[1] != c[1])
        move_window(dp, n[0] - c[0], n[1] - c[1]);
    return TdpSyncDrawingVp(dp->viewport, dp->drawingVp);
}

std::vector<DRAWPORT *> TdpFindDrawportsBehind(DRAWPORT *dp, const double *area)
{
    std::vector<DRAWPORT *> found;
    const double corners[4][2] = {
        {area[0], area[1]}, {area[0], area[3]}, {area[2], area[1]}, {area[2], area[3]}};
    for (VOhandle vp = VOscVpPrior(dp->viewport); vp; vp = VOscVpPrior(vp)) {
        const double *o = VOvpOutvpGet(vp);
        if (!o)
            continue;
        bool holds = false;
        for (const auto &p : corners)
            if (o[0] < p[0] && p[0] < o[2] && o[1] < p[1] && p[1] < o[3])
                holds = true;
        if (!holds)
            continue;
        if (DRAWPORT *behind = dp_of_viewport(vp))
            found.push_back(behind);
    }
    return found;
}

std::vector<intptr_t> tdp_gather(intptr_t first, va_list ap)
{
    std::vector<intptr_t> words;
    for (intptr_t code = first; (uint32_t)code != 0; code = va_arg(ap, intptr_t)) {
        if (!GXattr_wellformed(code))
            break;
        words.push_back(code);
        for (int n = GXattr_nvalues(code); n > 0; n--)
            words.push_back(va_arg(ap, intptr_t));
    }
    words.push_back(0);
    return words;
}

QN_BEGIN_DECLS

/* ---- Creation ---- */

DRAWPORT *TdpCreate(VOhandle screen, VIEW *view, const double *screenVp, const double *drawingVp)
{
    return create_common(screen, view, screenVp, drawingVp, TDP_PLAIN, 0, "TdpCreate");
}

DRAWPORT *TdpCreateStretch(VOhandle screen, VIEW *view, const double *screenVp,
                           const double *drawingVp)
{
    return create_common(screen, view, screenVp, drawingVp, TDP_STRETCH, 0, "TdpCreateStretch");
}

DRAWPORT *TdpCreateFixedScale(VOhandle screen, VIEW *view, const double *screenVp,
                              const double *drawingVp, int32_t stretch)
{
    return create_common(screen, view, screenVp, drawingVp, TDP_FIXED_SCALE, stretch,
                         "TdpCreateFixedScale");
}

DRAWPORT *TdpSetupDraw(VOhandle screen, VIEW *view, const double *screenVp,
                       const double *drawingVp)
{
    return create_common(screen, view, screenVp, drawingVp, TDP_PLAIN, 0, "TdpSetupDraw");
}

DRAWPORT *TdpSetupStretch(VOhandle screen, VIEW *view, const double *screenVp,
                          const double *drawingVp)
{
    return create_common(screen, view, screenVp, drawingVp, TDP_STRETCH, 0, "TdpSetupStretch");
}

/* ---- Passes ---- */

int32_t TdpDraw(DRAWPORT *dp)
{
    DRAWPORT *d = dp_check(dp, "TdpDraw");
    if (!d || d->drawInProgress)
        return 0;
    d->drawInProgress = 1;
    VOobBlinkSetDefaultDrawport(d);
    if (drawn(d))
        TdpDone(d);
    dyn_list(d, true);
    {
        Pass pass(d, false, true);
        VOvpUpdateVis(d->viewport);
        VOvpEval(d->viewport, M_BACKGROUND, nullptr, nullptr);
        VOvpEval(d->viewport, M_INITIAL, nullptr, nullptr);
        set_drawn(d, 1);
    }
    VOobBlinkSetDefaultDrawport(nullptr);
    d->drawInProgress = 0;
    return 1;
}

int32_t TdpDrawNext(DRAWPORT *dp)
{
    DRAWPORT *d = drawn_check(dp, "TdpDrawNext");
    if (!d)
        return 0;
    Pass pass(d, true);
    if (VOhandle list = dyn_list(d, false))
        dy_walk_update(d, d->viewport, d->drawing, list);
    return 1;
}

int32_t TdpRedrawNext(DRAWPORT *dp)
{
    DRAWPORT *d = drawn_check(dp, "TdpRedrawNext");
    if (!d)
        return 0;
    Pass pass(d, true, true);
    for (int32_t mode : redraw_next_modes)
        VOvpEval(d->viewport, mode, nullptr, nullptr);
    return 1;
}

int32_t TdpDrawObject(DRAWPORT *dp, VOhandle ob)
{
    DRAWPORT *d = drawn_check(dp, "TdpDrawObject");
    if (!d)
        return 0;
    if (VOuIsDynamic(ob) && VOdqHasEntry(VOdrGetObjectDeque(d->drawing), (intptr_t)ob)) {
        int32_t version = 0;
        VOhandle list = TviValid(d->view) ? MGviewdyndq(d->view, &version) : 0;
        if (!list || !VOdqHasEntry(list, (intptr_t)ob))
            dyn_list(d, true);
    }
    return eval_object(d, ob, M_INITIAL, "TdpDrawObject");
}

int32_t TdpRedrawObject(DRAWPORT *dp, VOhandle ob)
{
    return eval_object(dp, ob, M_DRAW, "TdpRedrawObject", true);
}

int32_t TdpDrawNextObject(DRAWPORT *dp, VOhandle ob)
{
    return eval_object(dp, ob, M_UPDATE, "TdpDrawNextObject");
}

int32_t TdpErase(DRAWPORT *dp)
{
    DRAWPORT *d = drawn_check(dp, "TdpErase");
    if (!d)
        return 0;
    Pass pass(d, false);
    VOvpEval(d->viewport, M_ERASE_BG, nullptr, nullptr);
    TdpDone(d);
    return 1;
}

int32_t TdpEraseObject(DRAWPORT *dp, VOhandle ob)
{
    DRAWPORT *d = drawn_check(dp, "TdpEraseObject");
    if (!d)
        return 0;
    Pass pass(d, false);
    VOvpEvalObject(d->viewport, ob, M_ERASE, nullptr, nullptr);
    VOvpEvalObject(d->viewport, ob, M_DONE, nullptr, nullptr);
    return 1;
}

int32_t TdpRedraw(DRAWPORT *dp, const double *area, int32_t withBackground)
{
    DRAWPORT *d = drawn_check(dp, "TdpRedraw");
    if (!d)
        return 0;
    ScreenScope scope(d->screen);
    Pass pass(d, true);
    VOvpUpdateVis(d->viewport);
    double box[4];
    if (area)
        std::memcpy(box, area, sizeof box);
    VOvpRedrawWithBg(d->viewport, area ? box : nullptr, withBackground);
    return 1;
}

int32_t TdpDone(DRAWPORT *dp)
{
    DRAWPORT *d = dp_check(dp, "TdpIsDrawn");
    if (!d || !drawn(d))
        return 0;
    {
        ScreenScope scope(d->screen);
        MaskOnly mask(d);
        if (VOhandle list = dyn_list(d, false))
            VOvpFastEvalObject(d->viewport, list, M_DONE, nullptr, nullptr, 1);
        VOscVpBack(d->viewport);
    }
    set_drawn(d, 0);
    return drawn(d) ? 1 : 0;
}

}  // extern "C"

namespace {

/* Moves the drawport's viewport to the front or back of its screen and
 * takes its bounds again. */
int32_t restack(DRAWPORT *dp, const char *routine, void (*move)(VOhandle vp))
{
    DRAWPORT *d = dp_check(dp, routine);
    if (!d)
        return 0;
    ScreenScope scope(d->screen);
    move(d->viewport);
    VOvpEval(d->viewport, M_BOUNDS, nullptr, nullptr);
    return 1;
}

}  // namespace

extern "C" {

int32_t TdpFront(DRAWPORT *dp)
{
    return restack(dp, "TdpFront", VOscVpFront);
}

int32_t TdpBack(DRAWPORT *dp)
{
    return restack(dp, "TdpBack", VOscVpBack);
}

int32_t TdpEraseRefresh(DRAWPORT *dp)
{
    DRAWPORT *d = drawn_check(dp, "TdpEraseRefresh");
    if (!d)
        return 0;
    return tdp_guard<int32_t>(0, [&] {
        VOscSelect(d->screen);
        double area[4];
        to_screen(d->screenVp, area);
        std::vector<DRAWPORT *> behind = TdpFindDrawportsBehind(d, area);
        TdpErase(d);
        for (DRAWPORT *b : behind) {
            if (!dp_listed(b))
                continue;
            if (b->refresh)
                b->refresh(b, area, b->refreshData);
            else
                TdpRedraw(b, area, 0);
        }
        GRflush();
        return 1;
    });
}

int32_t TdpDrawToScreen(DRAWPORT *dp, VOhandle screen, int32_t keepWindow)
{
    DRAWPORT *d = drawn_check(dp, "TdpDrawToScreen");
    if (!d)
        return 0;
    ScreenScope scope(d->screen);
    double window[4] = {-16383, -16383, 16383, 16383};
    if (keepWindow)
        std::memcpy(window, d->drawingVp, sizeof window);
    if (VIEW *view = TviCreateFromDrawing(d->drawing)) {
        DRAWPORT *temp = d->mode == TDP_STRETCH ? TdpCreateStretch(screen, view, nullptr, window)
                                                : TdpCreate(screen, view, nullptr, window);
        if (temp) {
            TdpDraw(temp);
            TdpDestroy(temp);
        }
        TviDestroy(view);
    }
    TdpRedraw(d, nullptr, 1);
    return 1;
}

/* ---- Accessors ---- */

VOhandle TdpGetScreen(DRAWPORT *dp)
{
    DRAWPORT *d = dp_check(dp, "TdpGetScreen");
    return d ? d->screen : 0;
}

VOhandle TdpGetVpObject(DRAWPORT *dp)
{
    DRAWPORT *d = dp_check(dp, "TdpGetVpObject");
    return d ? d->viewport : 0;
}

VIEW *TdpGetView(DRAWPORT *dp)
{
    DRAWPORT *d = dp_check(dp, "TdpGetView");
    return d ? d->view : nullptr;
}

double *TdpGetScreenVp(DRAWPORT *dp)
{
    DRAWPORT *d = dp_check(dp, "TdpGetScreenVp");
    return d ? d->screenVp : nullptr;
}

double *TdpGetViewport(DRAWPORT *dp)
{
    DRAWPORT *d = dp_check(dp, "TdpGetViewport");
    return d ? d->screenVp : nullptr;
}

double *TdpGetDrawingVp(DRAWPORT *dp)
{
    DRAWPORT *d = dp_check(dp, "TdpGetDrawingVp");
    return d ? d->drawingVp : nullptr;
}

double *TdpGetWindow(DRAWPORT *dp)
{
    DRAWPORT *d = dp_check(dp, "TdpGetWindow");
    return d ? d->drawingVp : nullptr;
}

VOhandle TdpGetXform(DRAWPORT *dp, int32_t n)
{
    DRAWPORT *d = dp_check(dp, "TdpGetXform");
    return d ? VOvpXfGet(d->viewport, n) : 0;
}

double TdpGetScale(DRAWPORT *dp)
{
    DRAWPORT *d = dp_check(dp, "TdpGetScale");
    if (!d)
        return 0.0;
    VOhandle xf = VOvpXfGet(d->viewport, 3);
    return xf ? VOxfScale(xf) : 0.0;
}

int32_t TdpIsDrawn(DRAWPORT *dp)
{
    DRAWPORT *d = dp_check(dp, "TdpIsDrawn");
    return (d && drawn(d)) ? 1 : 0;
}

double **TdpObsvpGet(DRAWPORT *dp)
{
    DRAWPORT *d = dp_check(dp, "TdpObsvpGet");
    return d ? VOvpObsvpGet(d->viewport) : nullptr;
}

uint32_t TdpMaskPlanes(DRAWPORT *dp, uint32_t mask)
{
    DRAWPORT *d = dp_check(dp, "TdpMaskPlanes");
    if (!d)
        return 0;
    uint32_t previous = d->planeMask;
    d->planeMask = mask;
    return previous;
}

int32_t TdpWorldToScreen(DRAWPORT *dp, const double *in, double *out)
{
    DRAWPORT *d = dp_check(dp, "TdpWorldToScreen");
    VOhandle xf = d ? VOvpXfGet(d->viewport, 3) : 0;
    if (!xf || !in || !out)
        return 0;
    double p[2] = {in[0], in[1]};
    VOxfPoint(xf, p);
    out[0] = p[0];
    out[1] = p[1];
    return 1;
}

int32_t TdpScreenToWorld(DRAWPORT *dp, const double *in, double *out)
{
    DRAWPORT *d = dp_check(dp, "TdpScreenToWorld");
    VOhandle xf = d ? VOvpXfGet(d->viewport, 4) : 0;
    if (!xf || !in || !out)
        return 0;
    double p[2] = {in[0], in[1]};
    VOxfPoint(xf, p);
    out[0] = p[0];
    out[1] = p[1];
    return 1;
}

/* ---- Lifetime ---- */

int32_t TdpDestroy(DRAWPORT *dp)
{
    DRAWPORT *d = dp_check(dp, "TdpDestroy");
    if (!d)
        return 0;
    dy_walk_forget(d);
    {
        ScreenScope scope(d->screen);
        if (drawn(d))
            TdpDone(d);
        TdpEnableBlink(d, 0, 0);
        if (TviValid(d->view)) {
            MPviewdrawport(d->view, nullptr);
            TviDereference(d->view);
        }
        VOdrDelVp(d->drawing, d->viewport);
        unlink(d);
        VOvpDestroy(d->viewport);
        if (d->refreshData)
            VUfree(d->refreshData);
        d->refreshData = nullptr;
    }
    d->check = 0;
    VUfree(d);
    return 1;
}

int32_t TdpFree(DRAWPORT *dp)
{
    if (!dp)
        return 0;
    if (dp->check != TDP_CHECK) {
        VEerrsignal(VE_SEVERE, 4, kBadDrawport, "TdpFree");
        return 0;
    }
    return TdpDestroy(dp);
}

/* The walk goes over the drawports listed when it starts, passing over
 * those destroyed meanwhile: fn may destroy any drawport, not only the one
 * it is given. */
int32_t TdpForEachDrawport(int32_t (*fn)(DRAWPORT *dp, void *data), void *data)
{
    if (!fn)
        return 0;
    return tdp_guard<int32_t>(0, [&] {
        std::vector<DRAWPORT *> all;
        for (DRAWPORT *d = head; d; d = d->next)
            all.push_back(d);
        for (DRAWPORT *d : all)
            if (dp_listed(d))
                if (int32_t r = fn(d, data))
                    return r;
        return 0;
    });
}

/* ---- Blinking ---- */

int32_t TdpEnableBlink(DRAWPORT *dp, VOhandle ob, int32_t on)
{
    DRAWPORT *d = dp_check(dp, "TdpEnableBlink");
    if (!d)
        return 0;
    return VOobEnableBlink(ob ? ob : d->drawing, d, on);
}

int32_t TdpIsBlinkEnabled(DRAWPORT *, VOhandle ob)
{
    return VOobIsBlinkEnabled(ob);
}

void TdpUpdateBlink(int32_t elapsed)
{
    if (VOobBlinkManagerUpdate(elapsed))
        return;
    for (VOblinkRate *r = VOobGetBlinkRateHead(); r; r = r->next) {
        bool due = false;
        /* Kept in range: a long or negative tick must not overflow. */
        int64_t sum = (int64_t)r->elapsed + elapsed;
        r->elapsed = (int32_t)(sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : sum);
        if (r->elapsed >= r->rate) {
            r->elapsed = 0;
            r->phase = r->phase ? 0 : 1;
            due = true;
        }
        for (VOblinkDrawport *g = r->drawports; g; g = g->next)
            g->changed = due ? VOobSwapBlinkColors(g, r->phase) : 0;
    }
    for (VOblinkRate *r = VOobGetBlinkRateHead(); r; r = r->next)
        for (VOblinkDrawport *g = r->drawports; g; g = g->next)
            if (g->changed)
                blink_redraw(g);
}

int32_t TdpSetRefreshFun(DRAWPORT *dp, TdpRefreshFn fn, void *data, int32_t size)
{
    DRAWPORT *d = dp_check(dp, "TdpSetRefreshFun");
    if (!d)
        return 0;
    if (d->refreshData)
        VUfree(d->refreshData);
    d->refresh = fn;
    size_t n = size > 0 ? (size_t)size : 0;
    d->refreshData = VUmalloc(n < 4 ? 4 : n);
    if (n && data)
        std::memcpy(d->refreshData, data, n);
    return 1;
}

QN_END_DECLS
