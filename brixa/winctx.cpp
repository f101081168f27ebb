/* The window context of a scene widget: the screen, drawport and location
 * object the widget shows its view instance through, the settings block the
 * widget options write, and the data, drawing, input and clean-up steps the
 * widget (scene.cpp), its command (scenecmd.cpp) and the rule evaluation
 * call. Drawing runs with the scene's run mode as qnkit's M_runtype. */
#include "winctx.h"

#include <math.h>
#include <string.h>

#include "brixa_internal.h"
#include "qn_blink.h"
#include "qn_color.h"
#include "qn_drawport.h"
#include "qn_evreq.h"
#include "qn_graphics.h"
#include "qn_init.h"
#include "qn_location.h"
#include "qn_objects.h"
#include "qn_poll.h"
#include "qn_screen.h"
#include "qn_tscreen.h"
#include "qn_viewport.h"
#include "rules.h"
#include "winctx_internal.h"

/* ---- Shared helpers (also used by winobj.cpp) ---------------------------- */

WinRunType::WinRunType(const WinContext *context) : saved(M_runtype)
{
    // A null context leaves M_runtype as it was. The destructor still writes back the saved value,
    // so nested scopes unwind in reverse order.
    if (context)
        M_runtype = context->runmode;
}

WinRunType::~WinRunType() { M_runtype = saved; }

// A zero screen switches nothing and saves 0.
WinScreenScope::WinScreenScope(VOhandle screen) : saved(screen ? TscSetCurrentScreen(screen) : 0) {}

WinScreenScope::~WinScreenScope()
{
    // Zero means that no switch was made or that no screen was current before. In both cases there
    // is nothing to go back to, so the current screen stays as it is.
    if (saved)
        TscSetCurrentScreen(saved);
}

// The settings can still hold a view instance that a script has since destroyed, so the pointer is
// checked with VinstValid on each use. Callers ask again after every callback instead of keeping
// an earlier result.
struct Vinst *win_live_vinst(const WinContext *context)
{
    if (!context || !context->settings.vinst || !VinstValid(context->settings.vinst))
        return nullptr;
    return context->settings.vinst;
}

/* The stored size is the screen's extent (VOscSize) plus 1, the extent
 * taken to the whole pixel it stands for: the window driver computes it in
 * floating point as the pixel size plus almost half a pixel, and that
 * fraction would put every window y half a pixel to a pixel and a half off
 * its row. With H = pixel size + 1, window y of an event or an exposed
 * area (screen y H - y - 1) is the pixel row y of the window. */
void win_refresh_size(WinContext *context)
{
    if (!context || !context->screen)
        return;
    WinScreenScope scope(context->screen);
    if (const double *s = VOscSize()) {
        // For a window 300 pixels wide the extent is just under 300.5. Adding 0.5 and taking the
        // floor gives 300, and the stored width is 301.
        context->width = floor(s[0] + 0.5) + 1;
        context->height = floor(s[1] + 0.5) + 1;
    }
}

namespace {

/* An extent as an int, truncated and held to the range of int. */
int win_int(double v)
{
    // Only NaN differs from itself. It is turned into 0 here because it would pass both range
    // tests below and reach the cast.
    if (!(v == v))
        return 0;
    // Converting a double outside the range of int is undefined in C++, so both ends are cut off
    // before the cast.
    return v >= 2147483647.0 ? 2147483647 : v <= -2147483648.0 ? -2147483647 - 1 : (int)v;
}

/* Whether the context still has what the attach steps need after a view
 * callback ran a script (which may have destroyed the widget). */
bool win_alive(const WinContext *context) { return context->screen && context->drawport; }

// The callback may run a script that destroys the widget or changes its view, so the caller must
// check the context again before it goes on.
void win_callback(WinContext *context, int mask)
{
    if (context->owner)
        SceneCallViewCallback(context->owner, mask, 1);
}

/* Erases and destroys the drawport with the scene's screen current. */
void win_drop_drawport(WinContext *context)
{
    if (!context->drawport)
        return;
    WinRunType run(context);
    WinScreenScope scope(context->screen);
    DRAWPORT *dp = context->drawport;
    // The context gives up the pointer before the drawport is erased and destroyed, so code that
    // looks at the context meanwhile finds no drawport.
    context->drawport = nullptr;
    TdpErase(dp);
    TdpDestroy(dp);
    BxViewRulesForget(context);
}

void win_apply_grid(WinContext *context)
{
    if (!context->drawport || !context->screen)
        return;
    WinScreenScope scope(context->screen);
    VOhandle vp = TdpGetVpObject(context->drawport);
    if (!vp)
        return;
    const WinSettings &s = context->settings;
    VOhandle colour = VOcoCreate('i', (int32_t)s.gridcolor);
    // The attributes are pairs of a key character and a value, and the final 0 ends the list. A
    // new pair has to go before that 0.
    VOvpSetGrid(vp, 'a', s.adaptivegrid, 'd', s.drawgrid, 's', s.snaptogrid, 'g', s.gridspacing, '1',
                s.gridminorspacing, '2', s.gridmiddlespacing, '3', s.gridmajorspacing, 'c', (int)colour, 0);
}

/* Builds the drawport for the view instance's drawing; whether one exists. */
bool win_create_drawport(WinContext *context)
{
    struct Vinst *vinst = win_live_vinst(context);
    if (!vinst || !context->screen)
        return false;
    VOhandle drawing = VinstDrawing(vinst);
    if (!drawing)
        return false;
    // The old drawport goes only after the checks above have passed. A false result from them
    // leaves it in place, while a failure further down leaves the context without one.
    win_drop_drawport(context);

    WinRunType run(context);
    WinScreenScope scope(context->screen);
    WinSettings &s = context->settings;

    double screenVp[4];
    const double *svp = nullptr;
    // The highlight border is kept free by insetting the screen viewport. With width 301 and
    // thickness 2, x runs from 2 to 298. The corners are converted while the scope above keeps
    // this screen current. Without a border svp stays null.
    int t = s.highlightthickness;
    if (t > 0) {
        GRpoint a = {(double)t, (double)t}, b = {context->width - 1 - t, context->height - 1 - t};
        GRpoint va = {0, 0}, vb = {0, 0};
        GRscs_to_vcs(&a, &va);
        GRscs_to_vcs(&b, &vb);
        screenVp[0] = va.x;
        screenVp[1] = va.y;
        screenVp[2] = vb.x;
        screenVp[3] = vb.y;
        svp = screenVp;
    }

    double area[4] = {0, 0, 0, 0};
    const double *dvp = area;
    // The caller's size and centre fix the area shown. A centre x of 1000 with a world width of
    // 400 gives 800 to 1200. The centre is marked valid because it was an input here, not a
    // result.
    if (s.dpflags & WIN_DP_USESIZE) {
        area[0] = s.centerx - s.worldwidth / 2;
        area[1] = s.centery - s.worldheight / 2;
        area[2] = area[0] + s.worldwidth;
        area[3] = area[1] + s.worldheight;
        s.dpflags |= WIN_DP_CENTERVALID;
    } else if (s.dpflags & WIN_DP_NOBOX) {
        // No area is passed, so the drawport picks its own. The centre is read back from it with
        // TdpGetDrawingVp further down.
        dvp = nullptr;
        s.worldwidth = 0;
        s.worldheight = 0;
    } else {
        double box[4] = {0, 0, 0, 0}, box2[4] = {0, 0, 0, 0};
        VOobBox(drawing, box, box2);
        // The area is the sum of the two rectangles VOobBox fills in, corner by corner.
        for (int i = 0; i < 4; i++)
            area[i] = box[i] + box2[i];
        // An area without width or height cannot be mapped to the screen, so a flat side is
        // widened. A drawing lying wholly at x 500 gets 500 to 8692, and a world width of 8192.
        if (area[2] - area[0] == 0)
            area[2] += 8192;
        if (area[3] - area[1] == 0)
            area[3] += 8192;
        s.worldwidth = win_int(area[2] - area[0]);
        s.worldheight = win_int(area[3] - area[1]);
    }

    VIEW *view = VinstView(vinst);
    context->drawport = (s.dpflags & WIN_DP_NOSTRETCH) ? TdpCreate(context->screen, view, svp, dvp)
                                                       : TdpCreateStretch(context->screen, view, svp, dvp);
    if (!context->drawport)
        return false;
    // This has to follow the creation, because WinSetBlinking does nothing without a drawport.
    WinSetBlinking(context, 1);
    // With WIN_DP_USESIZE the area alone decides what is visible, so the stored zoom and centre
    // are applied only in the other modes.
    if (!(s.dpflags & WIN_DP_USESIZE)) {
        // The first build takes the centre from the middle of the area. Later builds find the flag
        // set and return to the stored centre, which keeps the user's position across a rebuild.
        if (!(s.dpflags & WIN_DP_CENTERVALID)) {
            const double *d = dvp ? dvp : TdpGetDrawingVp(context->drawport);
            if (d) {
                s.centerx = (d[0] + d[2]) / 2;
                s.centery = (d[1] + d[3]) / 2;
            }
            s.dpflags |= WIN_DP_CENTERVALID;
        }
        // The stored zoom is a percentage, so 150 becomes a factor of 1.5 on the freshly built
        // drawport.
        TdpZoom(context->drawport, s.zoom / 100.0);
        double centre[2] = {s.centerx, s.centery};
        TdpPan(context->drawport, centre);
    }
    return true;
}

/* A zoom other than 100 zooms relatively; 100 rebuilds (and draws) the
 * drawport that is there. 1 when it rebuilt. */
int win_apply_zoom(WinContext *context, int zoom, int previousZoom)
{
    if (zoom != 100) {
        if (context->drawport && previousZoom) {
            WinRunType run(context);
            // The drawport already shows the previous zoom, so only the ratio is applied: going
            // from 200 to 150 zooms by 0.75. The test above keeps a previous zoom of 0 out of the
            // division.
            TdpZoom(context->drawport, (double)zoom / previousZoom);
        }
        return 0;
    }
    if (!context->drawport || !win_live_vinst(context))
        return 0;
    if (!win_create_drawport(context))
        return 0;
    drawWindow(context);
    return 1;
}

// Brings the view instance on screen: drawport, grid, display, data, first draw, with a view
// callback around the steps. The result is 1 once a drawport was built, even if a callback then
// ended the sequence early, and 0 if there was nothing to attach or the build failed.
int win_attach(WinContext *context)
{
    struct Vinst *vinst = win_live_vinst(context);
    if (!vinst || context->drawport || !context->screen)
        return 0;
    if (!win_create_drawport(context)) {
        showFunctionError("displaySlot", "creating drawport for window %s failed.", getWindowName(context));
        return 0;
    }
    win_apply_grid(context);
    /* Each view callback may run a script that destroys the widget or
     * changes its view: the steps stop once the drawport is gone. */
    win_callback(context, WIN_VCB_BEFORE_ATTACH);
    // The instance is looked up again as well, since the callback may have replaced or destroyed
    // the one read at the top.
    if (!win_alive(context) || !(vinst = win_live_vinst(context)))
        return 1;
    VinstDisplay(vinst);
    win_callback(context, WIN_VCB_AFTER_ATTACH);
    if (!win_alive(context))
        return 1;
    // Opening and reading obey the data flags, so either may do nothing. The callbacks around them
    // run all the same.
    openWindowData(context);
    win_callback(context, WIN_VCB_BEFORE_READ_DATA);
    if (!win_alive(context))
        return 1;
    readWindowData(context);
    win_callback(context, WIN_VCB_AFTER_READ_DATA);
    if (!win_alive(context))
        return 1;
    drawWindow(context);
    win_callback(context, WIN_VCB_AFTER_INITIAL_DRAW);
    return 1;
}

// Undoes win_attach. Blinking is switched off and the data closed while the drawport still exists,
// and only then is the drawport dropped. Without a screen or drawport nothing happens, and no
// callback runs.
void win_detach(WinContext *context)
{
    if (!context->screen || !context->drawport)
        return;
    WinSetBlinking(context, 0);
    closeWindowData(context);
    win_drop_drawport(context);
    if (struct Vinst *vinst = win_live_vinst(context)) {
        win_callback(context, WIN_VCB_BEFORE_DETACH);
        // The before-detach callback may have destroyed or changed the instance, so it is fetched
        // again before it is undisplayed.
        if ((vinst = win_live_vinst(context)) != nullptr)
            VinstUnDisplay(vinst);
        win_callback(context, WIN_VCB_AFTER_DETACH);
    }
}

void win_apply_masks(WinContext *context)
{
    if (!context->screen)
        return;
    VOscSetLayerMask(context->screen, context->settings.layermask);
    VOscSetPriorityMask(context->screen, context->settings.lod);
}

// The lower limit also keeps the stored zoom above zero, and win_apply_zoom later divides by it.
int win_clamp_zoom(int zoom) { return zoom < 2 ? 2 : zoom > 10000 ? 10000 : zoom; }

} // namespace

extern "C" {

void InitWinContext(WinContext *context)
{
    if (!context)
        return;
    // Everything not set below starts as zero, including the screen, drawport, location, owner and
    // name. This must therefore run before any of those are filled in, and never on a context that
    // still owns them.
    memset(context, 0, sizeof *context);
    WinSettings &s = context->settings;
    s.updatedynamics = 1;
    s.updateinterval = 950;
    s.zoom = 100;
    s.gridspacing = 100;
    s.gridminorspacing = 2;
    s.gridmiddlespacing = 5;
    s.gridmajorspacing = 10;
    s.gridcolor = 1;
    s.layermask = 0x80000000u;
    context->runmode = WIN_RUN_RUNNING;
}

// Takes over a new settings block and does the least work that shows it: pan, zoom or redraw in
// place where possible, otherwise detach and attach again. Returns 1 when the drawport had to be
// rebuilt or the view instance changed, else 0. The clamped zoom is written back into the caller's
// block.
int WinContextSet(WinContext *context, WinSettings *nw)
{
    if (!context || !nw)
        return 0;
    // A full copy is needed, because the stored settings are overwritten below while the old zoom
    // and data flags are still in use.
    WinSettings old = context->settings;
    if (nw->vinst == old.vinst) {
        enum { ZOOM = 2, CENTRE = 4, UPDATE = 8, GRID = 32, DETAIL = 64 };
        int changes = 0;
        if (nw->zoom != old.zoom)
            changes |= ZOOM;
        if (nw->centerx != old.centerx || nw->centery != old.centery)
            changes |= CENTRE;
        if (nw->updatedynamics != old.updatedynamics || nw->updateinterval != old.updateinterval)
            changes |= UPDATE;
        if (nw->adaptivegrid != old.adaptivegrid || nw->drawgrid != old.drawgrid || nw->snaptogrid != old.snaptogrid ||
            nw->gridspacing != old.gridspacing || nw->gridminorspacing != old.gridminorspacing ||
            nw->gridmiddlespacing != old.gridmiddlespacing || nw->gridmajorspacing != old.gridmajorspacing ||
            nw->gridcolor != old.gridcolor)
            changes |= GRID;
        if (nw->lod != old.lod || nw->layermask != old.layermask)
            changes |= DETAIL;
        // Size and centre force a rebuild only under WIN_DP_USESIZE, where they define the area;
        // otherwise a new centre is just a pan. Building a drawport sets WIN_DP_CENTERVALID in the
        // stored flags, so a block that lacks the bit counts as changed.
        bool rebuild = (old.dpflags & WIN_DP_NEWDP) || nw->dpflags != old.dpflags ||
                       ((nw->dpflags & WIN_DP_USESIZE) &&
                        (nw->worldwidth != old.worldwidth || nw->worldheight != old.worldheight ||
                         nw->centerx != old.centerx || nw->centery != old.centery)) ||
                       nw->highlightthickness != old.highlightthickness;

        /* The data sources stay open across a rebuild. */
        if (rebuild) {
            // The extra bits hold only while the detach runs. The attach below does the same with
            // the new flags, and both put the real value back.
            context->settings.dataflags = old.dataflags | 7;
            win_detach(context);
            context->settings.dataflags = old.dataflags;
        }
        nw->zoom = win_clamp_zoom(nw->zoom);
        context->settings = *nw;
        // The masks are set before the attach, so that the first draw already uses them.
        if (changes & DETAIL)
            win_apply_masks(context);
        if (rebuild) {
            context->settings.dataflags = nw->dataflags | 7;
            win_attach(context);
            context->settings.dataflags = nw->dataflags;
        } else if ((changes & (ZOOM | CENTRE | GRID | DETAIL)) && win_live_vinst(context)) {
            int rebuiltAndDrawn = 0;
            if (changes & GRID)
                win_apply_grid(context);
            if ((changes & CENTRE) && context->drawport) {
                WinRunType run(context);
                double centre[2] = {context->settings.centerx, context->settings.centery};
                TdpPan(context->drawport, centre);
            }
            if (changes & ZOOM)
                rebuiltAndDrawn = win_apply_zoom(context, context->settings.zoom, old.zoom);
            // A change of zoom to 100 has already rebuilt and drawn the window, so a second redraw
            // is skipped unless the masks changed too.
            if (!rebuiltAndDrawn || (changes & DETAIL))
                fdrawWindow(context, 1, nullptr);
        }
        if ((changes & UPDATE) && context->owner)
            SceneSetUpdate(context->owner, nw->updatedynamics);
        return rebuild ? 1 : 0;
    }

    // The detach must come before the new block is stored, because it finds the old instance and
    // its data flags through the settings.
    win_detach(context);
    nw->zoom = win_clamp_zoom(nw->zoom);
    context->settings = *nw;
    win_apply_masks(context);
    // Without a live instance the window stays empty: the settings and masks are stored, but
    // nothing is attached.
    if (win_live_vinst(context)) {
        win_attach(context);
        if (context->owner)
            SceneSetUpdate(context->owner, nw->updatedynamics);
    }
    return 1;
}

void WinSetBlinking(WinContext *context, int on)
{
    if (!context || !context->drawport)
        return;
    struct Vinst *vinst = win_live_vinst(context);
    if (!vinst)
        return;
    // A fast preview does not blink, whatever the caller asks for.
    if (context->runmode == WIN_RUN_FASTPREVIEW)
        on = 0;
    VOobEnableBlink(VinstDrawing(vinst), context->drawport, on);
}

VOhandle window2Screen(WinContext *context) { return context ? context->screen : 0; }
struct SceneRecord *window2widget(WinContext *context) { return context ? context->owner : nullptr; }
VOhandle window2location(WinContext *context) { return context ? context->location : 0; }
// Returns the stored pointer without the check win_live_vinst makes, so it may name an instance
// that no longer exists.
struct Vinst *window2vinst(WinContext *context) { return context ? context->settings.vinst : nullptr; }
const char *getWindowName(WinContext *context) { return context && context->name ? context->name : ""; }

int isWindowDrawn(WinContext *context)
{
    return context && context->drawport && TdpIsDrawn(context->drawport) ? 1 : 0;
}

/* ---- Data ---------------------------------------------------------------- */

int openWindowData(WinContext *context)
{
    struct Vinst *vinst = win_live_vinst(context);
    if (!vinst || (context->settings.dataflags & WIN_DS_NOTOPEN) || !BxVinstDataSafe(vinst))
        return 0;
    WinRunType run(context);
    return VinstDataOpen(vinst, nullptr);
}

int readWindowData(WinContext *context)
{
    struct Vinst *vinst = win_live_vinst(context);
    if (!vinst || (context->settings.dataflags & WIN_DS_NOTREAD) || !BxVinstDataSafe(vinst))
        return 0;
    WinRunType run(context);
    return VinstDataRead(vinst, nullptr);
}

int closeWindowData(WinContext *context)
{
    struct Vinst *vinst = win_live_vinst(context);
    if (!vinst || (context->settings.dataflags & WIN_DS_NOTCLOSE) || !BxVinstDataSafe(vinst))
        return 0;
    WinRunType run(context);
    return VinstDataClose(vinst, nullptr);
}

/* ---- Drawing ------------------------------------------------------------- */

int drawWindow(WinContext *context)
{
    if (!context || !context->drawport)
        return 0;
    // A fast preview draws the viewport directly and skips the drawport's draw calls.
    if (context->runmode == WIN_RUN_FASTPREVIEW)
        return finitialdrawWindowNoDyn(context);
    WinRunType run(context);
    // The first call makes the full initial draw; later calls only advance the picture with
    // TdpDrawNext.
    return TdpIsDrawn(context->drawport) ? TdpDrawNext(context->drawport) : TdpDraw(context->drawport);
}

int finitialdrawWindow(WinContext *context)
{
    if (!context || !context->drawport)
        return 0;
    WinRunType run(context);
    return TdpDraw(context->drawport);
}

// Draws the drawport's viewport object itself, so the screen has to be made current here and the
// output flushed by hand.
int finitialdrawWindowNoDyn(WinContext *context)
{
    if (!context || !context->drawport || !context->screen)
        return 0;
    WinRunType run(context);
    WinScreenScope scope(context->screen);
    int32_t r = VOvpDraw(TdpGetVpObject(context->drawport));
    GRflush();
    return r;
}

int fdrawWindow(WinContext *context, int erase, const double *area)
{
    if (!context || !context->drawport)
        return 0;
    WinRunType run(context);
    // There is nothing to redraw before the first draw, so the whole drawport is drawn and the
    // area and erase arguments are ignored.
    if (!TdpIsDrawn(context->drawport))
        return TdpDraw(context->drawport);
    double screenArea[4];
    if (area) {
        double h = context->height;
        screenArea[0] = area[0];
        screenArea[1] = h - area[1];
        screenArea[2] = area[2];
        screenArea[3] = h - area[3];
    }
    return TdpRedraw(context->drawport, area ? screenArea : nullptr, erase ? 1 : 0);
}

// Repaints after an expose event. A window drawn before is redrawn through its screen, limited to
// the area if one is given; one not drawn yet gets its first draw instead.
int exposeWindow(WinContext *context, const double *area)
{
    if (!context)
        return 0;
    int r = 0;
    if (context->drawport) {
        if (TdpIsDrawn(context->drawport)) {
            WinRunType run(context);
            double screenArea[4];
            if (area) {
                double h = context->height;
                screenArea[0] = area[0];
                // Window y counts down from the top and screen y up from the bottom. With a stored
                // height of 301, window y 10 becomes 290.
                screenArea[1] = h - area[1] - 1;
                screenArea[2] = area[2];
                screenArea[3] = h - area[3] - 1;
            }
            r = TscRedraw(context->screen, area ? screenArea : nullptr);
        } else {
            r = drawWindow(context);
        }
    }
    win_refresh_size(context);
    return r;
}

int reconfigureWindow(WinContext *context)
{
    if (!context || !context->screen)
        return 0;
    int r;
    {
        WinRunType run(context);
        // The reset comes first, so that the size read afterwards is the one the screen has after
        // the window changed.
        r = TscReset(context->screen);
    }
    win_refresh_size(context);
    return r;
}

/* ---- Input --------------------------------------------------------------- */

WinContext *setupWindow(struct SceneRecord *record, XEvent *event)
{
    WinContext *context = record ? SceneWinContext(record) : nullptr;
    if (!context)
        return nullptr;
    // The caller may pass the context's own stored event, which needs no copy.
    if (event && event != &context->lastEvent)
        context->lastEvent = *event;
    if (!context->screen)
        return nullptr;
    // Unlike the drawing steps, this leaves the screen current after the return.
    TscSetCurrentScreen(context->screen);
    /* The location copies the event, whose native-event and key-text
     * pointers name the context's own copy of the X event and the record's
     * buffer: both live as long as the widget. */
    GRwindow_event windowEvent;
    BConvertXEventToWinevent(record, &context->lastEvent, &windowEvent);
    TloWinEventSetup(context->location, &windowEvent, context->screen, context->drawport);
    return context;
}

int handleWindowInput(WinContext *context)
{
    // Input reaches the view only in the running mode; in any other mode the event is reported as
    // not handled.
    if (!context || !context->location || context->runmode != WIN_RUN_RUNNING)
        return 0;
    const GRwindow_event *event = VOloWinEventGet(context->location);
    if (event && (event->type & V_NON_QN_WINDOW_EVENT))
        return 0;
    WinRunType run(context);
    return VUerHandleLocEvent(context->location);
}

/* ---- Clean-up ------------------------------------------------------------ */

void destroyWindow(WinContext *context)
{
    if (!context)
        return;
    if (context->owner)
        SceneSetUpdate(context->owner, 0);
    win_detach(context);
    // The detach does this only if there was a drawport to drop, so it is repeated here for a
    // context without one.
    BxViewRulesForget(context);
    if (context->screen) {
        VOhandle screen = context->screen;
        {
            // The fonts are freed with their screen current and before it closes. The inner block
            // ends the scope first, so the previous screen is restored before TscClose runs.
            WinScreenScope scope(screen);
            if (context->owner)
                SceneFreeNativeFonts(context->owner);
        }
        // Cleared before the close, so that nothing reached from TscClose finds the closing screen
        // through the context.
        context->screen = 0;
        TscClose(screen);
    }
    if (context->location) {
        VOloDereference(context->location);
        context->location = 0;
    }
    if (context->name) {
        // The name must come from Tcl's allocator, since it is released with Tcl_Free.
        Tcl_Free(context->name);
        context->name = nullptr;
    }
}

} // extern "C"
