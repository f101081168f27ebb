/* The window-context operations that the scene widget command offers beside
 * drawing the view: single objects drawn, erased and measured, points
 * converted between window and drawing coordinates, overlay figures drawn
 * straight on the screen, the draw mode and XOR colour, the colour table
 * and saving the window as an image. Window y counts from the top; screen
 * y is H - y with H the context's stored height. */
#include "winctx.h"

#include <math.h>
#include <string.h>

#include <algorithm>

#include "brixa_internal.h"
#include "qn_color.h"
#include "qn_drawport.h"
#include "qn_graphics.h"
#include "qn_location.h"
#include "qn_objects.h"
#include "qn_pixmap.h"
#include "qn_point.h"
#include "qn_prim.h"
#include "qn_screen.h"
#include "qn_subdrawing.h"
#include "qn_transform.h"
#include "qn_tscreen.h"
#include "qn_viewport.h"
#include "winctx_internal.h"

namespace {

/* The screen box of ob seen through xf (0: untransformed). A point is
 * mapped like any object: its position through xf, as both corners. */
bool wo_measure(VOhandle ob, VOhandle xf, double *rect)
{
    // A point gives a box without extent, x1 = x2 and y1 = y2. In this branch xf moves the
    // position itself, while the pixel offset that VOptGet also returns is not used.
    if (VOobType(ob) == VO_POINT) {
        double p[2] = {0, 0}, pixel[2] = {0, 0};
        VOptGet(ob, p, pixel);
        if (xf)
            VOxfPoint(xf, p);
        rect[0] = rect[2] = p[0];
        rect[1] = rect[3] = p[1];
        return true;
    }
    // Both callers ignore the result and zero rect beforehand, so after a failed measurement they
    // go on with whatever rect then holds.
    return VOobXformBox(ob, xf, rect) != 0;
}

void wo_flip_y(const WinContext *context, double *rect)
{
    // The corners are flipped in place and not reordered: with H = 101, y values 20 and 60 become
    // 81 and 41, so a box measured bottom to top ends with rect[1] as the larger value. A rect
    // that is still all zero turns into 0, H, 0, H.
    rect[1] = context->height - rect[1];
    rect[3] = context->height - rect[3];
}

/* Sets the screen's foreground colour for an overlay figure and puts the
 * previous one back (holding a reference on it meanwhile). */
struct ForeColourScope {
    // Works on the current screen, so it has to live inside a WinScreenScope. A colour of 0 leaves
    // the foreground as it is, and the figure is drawn in that.
    explicit ForeColourScope(VOhandle colour) : saved(VOscForecolor(0))
    {
        // The reference is taken before the new colour goes in, so that replacing the old colour
        // cannot free it before the destructor puts it back.
        if (saved)
            VOcoReference(saved);
        if (colour)
            VOscForecolor(colour);
    }
    ~ForeColourScope()
    {
        if (saved) {
            VOscForecolor(saved);
            VOcoDereference(saved);
        }
    }
    VOhandle saved;
};

/* The screen's clip rectangle for overlay figures. */
void wo_clip(const WinContext *context, double *clip)
{
    // The stored size is the screen extent plus 1, so subtracting 1 gives the extent back: an
    // extent of 400 is stored as 401 and clips to 0..400.
    clip[0] = 0;
    clip[1] = 0;
    clip[2] = context->width - 1;
    clip[3] = context->height - 1;
}

/* A drawing coordinate as an int, truncated toward zero and held to the
 * range of int. */
int wo_int(double v)
{
    // Only NaN differs from itself. It and the values beyond the int range must be caught before
    // the cast, whose result would be undefined for them.
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    // Truncation goes toward zero on both sides: 2.7 gives 2 and -2.7 gives -2.
    return (int)trunc(v);
}

} // namespace

extern "C" {

// Returns 1 just for a null context; a missing drawport or an invalid object gives 0, the same as
// a finished drawing. Erasing (draw 0) takes precedence over next, and next counts only when it is
// exactly 1.
int WinObjDraw(WinContext *context, VOhandle object, int draw, int next)
{
    if (!context)
        return 1;
    if (!context->drawport || !VOobValid(object))
        return 0;
    WinRunType run(context);
    if (draw == 0) {
        TdpEraseObject(context->drawport, object);
    } else if (next == 1) {
        TdpDrawNextObject(context->drawport, object);
    } else if (context->runmode == WIN_RUN_FASTPREVIEW) {
        // This call gets a viewport and no screen, so the scene's screen is made current around
        // it.
        WinScreenScope scope(context->screen);
        VOvpDrawObject(TdpGetVpObject(context->drawport), object, nullptr);
    } else {
        TdpDrawObject(context->drawport, object);
    }
    return 0;
}

int WinObjBbox(WinContext *context, VOhandle object, double *rect)
{
    if (!context || !object || !rect)
        return 0;
    // Zeroed first so that an invalid object still gives a defined result: the call returns 1 with
    // 0, H, 0, H after the flip.
    memset(rect, 0, 4 * sizeof *rect);
    if (VOobValid(object)) {
        // Without a drawport there is no transform, and the box stays in the object's own
        // coordinates before the flip.
        VOhandle xf = context->drawport ? TdpGetXform(context->drawport, 3) : 0;
        wo_measure(object, xf, rect);
    }
    wo_flip_y(context, rect);
    return 1;
}

// Multiplies the transforms of the sub-drawings along the path, adds the drawport's and measures
// the last object through the product. With n = 3 the loop reads pairs[1] and pairs[3], and the
// target is pairs[5].
int WinPathBbox(WinContext *context, int n, const VOhandle *pairs, double *rect)
{
    if (!context || !rect)
        return 0;
    memset(rect, 0, 4 * sizeof *rect);
    if (n < 1 || !pairs) {
        wo_flip_y(context, rect);
        return 1;
    }
    /* The object that the path names is the last pair's; the sub-drawings
     * of the pairs before it place it, the innermost applied first. */
    VOhandle target = pairs[2 * (n - 1) + 1];
    VOhandle collected = 0;
    for (int i = 0; i < n - 1; i++) {
        VOhandle sd = pairs[2 * i + 1];
        // The walk ends at the first entry that is not a live sub-drawing; the transforms
        // collected up to there still apply.
        if (!VOobValid(sd) || VOobType(sd) != VO_SUBDRAWING)
            break;
        /* A new transform with one reference that is ours. */
        VOhandle xf = VOsdGetXform(sd);
        // A sub-drawing without a transform counts as identity.
        if (!xf)
            continue;
        if (!collected) {
            collected = xf;
        } else {
            // The path runs from the outside in, so each new transform goes in front of the
            // product so far. The two inputs are released only after the product exists, and
            // collected then holds the one reference to it.
            VOhandle cat = VOxfReference(VOxfCatCreate(xf, collected));
            VOxfDereference(collected);
            VOxfDereference(xf);
            collected = cat;
        }
    }
    VOhandle dpXf = context->drawport ? TdpGetXform(context->drawport, 3) : 0;
    VOhandle total = 0;
    // Each branch takes a reference of its own, so the release below is the same for a new
    // product, for collected alone (which then carries two references) and for the drawport's
    // transform, which is not ours to give up.
    if (collected && dpXf)
        total = VOxfReference(VOxfCatCreate(collected, dpXf));
    else if (collected)
        total = VOxfReference(collected);
    else if (dpXf)
        total = VOxfReference(dpXf);
    if (VOobValid(target))
        wo_measure(target, total, rect);
    if (total)
        VOxfDereference(total);
    if (collected)
        VOxfDereference(collected);
    wo_flip_y(context, rect);
    return 1;
}

int WinWcp2Scp(WinContext *context, const double *point, double *out)
{
    if (!context || !point || !out)
        return 0;
    // The output is cleared before point is read, so out and point must be different arrays. When
    // there is no drawport the caller finds 0, 0 there.
    out[0] = out[1] = 0;
    if (!context->drawport)
        return 0;
    TdpWorldToScreen(context->drawport, point, out);
    out[1] = context->height - out[1];
    return 1;
}

int WinScp2Wcp(WinContext *context, const double *point, double *out)
{
    if (!context || !point || !out)
        return 0;
    out[0] = out[1] = 0;
    if (!context->drawport)
        return 0;
    // The flip comes before the conversion here and after it in WinWcp2Scp. With H = 301, window y
    // 201 is screen y 100.
    double in[2] = {point[0], context->height - point[1]};
    TdpScreenToWorld(context->drawport, in, out);
    return 1;
}

void WinSetDrawMode(WinContext *context, int mode)
{
    if (!context || !context->screen)
        return;
    WinScreenScope scope(context->screen);
    // Any mode other than 2 selects 1. The scope restores the current screen but not the draw
    // mode, so the caller has to set it back.
    GRset(V_DRAW_MODE, (intptr_t)(mode == 2 ? 2 : 1), (intptr_t)0);
}

// XORs the pixel values of the two colours, not their RGB parts. Drawn over bg in XOR mode the
// result shows fg: with pixels 5 for fg and 3 for bg it is 6, and 3 ^ 6 = 5.
VOhandle WinCalcXorCol(WinContext *context, VOhandle fg, VOhandle bg)
{
    if (!context || !context->screen)
        return 0;
    WinScreenScope scope(context->screen);
    intptr_t pixel[2] = {0, 0};
    VOhandle colours[2] = {fg, bg};
    for (int i = 0; i < 2; i++) {
        // Preset to 0, so a colour that yields no value counts as black. Red is taken from bits 16
        // to 23, green from 8 to 15, blue from 0 to 7.
        uint32_t word = 0;
        VOcoCsGet(VOcoRgbGet(colours[i]), &word);
        int index = 0;
        GRrgbtoindex((int)((word >> 16) & 0xFF), (int)((word >> 8) & 0xFF), (int)(word & 0xFF), &index);
        pixel[i] = GRg_pixel(index);
    }
    uint8_t r = 0, g = 0, b = 0;
    if (GRpixeltorgb(pixel[0] ^ pixel[1], &r, &g, &b) != 1)
        return 0;
    return VOcoCreate('c', (int)r, (int)g, (int)b);
}

// Returns 1 whether or not anything was drawn. With fill set, pattern and width have no effect.
int BWinDrawRect(WinContext *context, const double *rect, VOhandle colour, int pattern, int width, int fillPattern,
                 int fill)
{
    (void)fillPattern;
    if (!context || !context->screen || !rect)
        return 1;
    WinScreenScope scope(context->screen);
    {
        // The inner block puts the foreground colour back before the flush, while the scene's
        // screen is still current.
        ForeColourScope fore(colour);
        double clip[4];
        wo_clip(context, clip);
        GRpoint a = {rect[0], context->height - rect[1]}, b = {rect[2], context->height - rect[3]};
        if (fill)
            VOgRect(&a, &b, clip, nullptr);
        else
            VOgFrame(&a, &b, pattern, width, clip, nullptr);
    }
    GRflush();
    return 1;
}

int BWinDrawLine(WinContext *context, const double *p1, const double *p2, VOhandle colour, int pattern, int width)
{
    if (!context || !context->screen || !p1 || !p2)
        return 1;
    WinScreenScope scope(context->screen);
    {
        ForeColourScope fore(colour);
        double clip[4];
        wo_clip(context, clip);
        // Both ends are flipped with H - y, without the further 1 that the event conversion
        // subtracts.
        GRpoint a = {p1[0], context->height - p1[1]}, b = {p2[0], context->height - p2[1]};
        VOgLine(&a, &b, pattern, width, clip, nullptr);
    }
    GRflush();
    return 1;
}

int BWinDrawSelBox(WinContext *context, const double *rect, VOhandle colour)
{
    if (!context || !context->screen || !rect)
        return 1;
    // The corners may come in any order; they are sorted so that the midpoints are counted from
    // the smaller side. Half the distance is truncated: x from 10 to 25 gives mx = 10 + 7 = 17.
    double x1 = std::min(rect[0], rect[2]), x2 = std::max(rect[0], rect[2]);
    double y1 = std::min(rect[1], rect[3]), y2 = std::max(rect[1], rect[3]);
    double mx = x1 + trunc((x2 - x1) / 2), my = y1 + trunc((y2 - y1) / 2);
    const double h = context->height;
    WinScreenScope scope(context->screen);
    {
        ForeColourScope fore(colour);
        double clip[4];
        wo_clip(context, clip);
        GRpoint a = {x1, h - y1}, b = {x2, h - y2};
        VOgFrame(&a, &b, 0, 0, clip, nullptr);
        // The four corners and the four edge midpoints. Each handle reaches 3 units to either side
        // of its centre, so one at x = 17 spans 14 to 20, and the clip cuts off what lies outside
        // the window.
        const double handles[8][2] = {{x1, y1}, {mx, y1}, {x2, y1}, {x1, my},
                                      {x2, my}, {x1, y2}, {mx, y2}, {x2, y2}};
        for (const auto &c : handles) {
            GRpoint p = {c[0] - 3, h - (c[1] - 3)}, q = {c[0] + 3, h - (c[1] + 3)};
            VOgRect(&p, &q, clip, nullptr);
        }
    }
    GRflush();
    return 1;
}

// Appends one list element "red green blue" per colour to the interpreter's result, so an
// element's position is its colour index. Without a screen or a table the result is left
// untouched.
void clutOfWindow(WinContext *context, Tcl_Interp *interp)
{
    if (!context || !context->screen || !interp)
        return;
    WinScreenScope scope(context->screen);
    GRcolor_table *table = nullptr;
    if (!GRg_color_table(&table) || !table)
        return;
    int count = std::clamp<int>(table->count, 0, 256);
    for (int i = 0; i < count; i++) {
        const GRcolor_entry &e = table->entry[i];
        Tcl_AppendElement(interp, bx_format("%d %d %d", e.red, e.green, e.blue).c_str());
    }
}

int convertWindow(WinContext *context, const char *format, const char *filename)
{
    if (!context || !context->screen || !context->drawport || !format || !filename)
        return -1;
    int32_t kind;
    if (strcmp(format, "ppm") == 0)
        kind = VOPM_FORMAT_PNM;
    else if (strcmp(format, "bmp") == 0)
        kind = VOPM_FORMAT_BMP;
    else
        return -1;
    WinScreenScope scope(context->screen);
    int32_t width = 0, height = 0;
    // The size comes from the window driver and not from the context, whose stored values are 1
    // larger than the extent.
    GRget(V_WINDOW_WIDTH, (intptr_t)&width, (intptr_t)0);
    GRget(V_WINDOW_HEIGHT, (intptr_t)&height, (intptr_t)0);
    if (width < 1 || height < 1)
        return -1;
    intptr_t raster = 0;
    GRpoint corner = {0, 0};
    if (!GRrasget(&corner, width, height, &raster) || !raster)
        return -1;
    VOhandle pm = VOpmCreate(nullptr, reinterpret_cast<const void *>(raster));
    // The raster is released before the check of pm, so that it is freed on the failure path too.
    GRrasfree(raster);
    if (!pm)
        return -1;
    VOpmReference(pm);
    int32_t written = VOpmWrite(pm, kind, filename);
    VOpmDereference(pm);
    return written > 0 ? 0 : -1;
}

// Bit 1 of flags takes the position from the last event, in window coordinates; otherwise the
// location object's point is used, and rect must be in the same coordinates. Bit 2 inverts the
// answer, but not the 0 returned when there is no position.
int EventInRegion(WinContext *context, const double *rect, int flags)
{
    if (!context || !rect)
        return 0;
    double x, y;
    if (flags & 1) {
        const XEvent &e = context->lastEvent;
        switch (e.type) {
        case KeyPress:
        case KeyRelease: x = e.xkey.x, y = e.xkey.y; break;
        case ButtonPress:
        case ButtonRelease: x = e.xbutton.x, y = e.xbutton.y; break;
        case MotionNotify: x = e.xmotion.x, y = e.xmotion.y; break;
        case EnterNotify:
        case LeaveNotify: x = e.xcrossing.x, y = e.xcrossing.y; break;
        default: return 0;
        }
    } else {
        const double *p = context->location ? VOloWcpGet(context->location) : nullptr;
        if (!p)
            return 0;
        x = p[0];
        y = p[1];
    }
    // The lower edges belong to the region and the upper ones do not: for 10..20, 10 is inside and
    // 20 outside. A rect with swapped or equal corners contains no point.
    bool in = rect[0] <= x && x < rect[2] && rect[1] <= y && y < rect[3];
    if (flags & 2)
        in = !in;
    return in ? 1 : 0;
}

// Gives the drawing coordinates of screen corners 0, 0 and w, h, then their centre. All six values
// stay 0 without a screen or drawport.
int getWindowWvp(WinContext *context, int *out)
{
    if (!out)
        return 0;
    for (int i = 0; i < 6; i++)
        out[i] = 0;
    if (!context || !context->drawport || !context->screen)
        return 0;
    int w = 0, h = 0;
    {
        WinScreenScope scope(context->screen);
        GRaspect_ratio(&w, &h);
    }
    double s0[2] = {0, 0}, s1[2] = {(double)w, (double)h}, d0[2] = {0, 0}, d1[2] = {0, 0};
    TdpScreenToWorld(context->drawport, s0, d0);
    TdpScreenToWorld(context->drawport, s1, d1);
    out[0] = wo_int(d0[0]);
    out[1] = wo_int(d0[1]);
    out[2] = wo_int(d1[0]);
    out[3] = wo_int(d1[1]);
    // Taken from the untruncated corners: 1.6 and 4.6 give 3, where their truncated values 1 and 4
    // would give 2.
    out[4] = wo_int((d0[0] + d1[0]) / 2);
    out[5] = wo_int((d0[1] + d1[1]) / 2);
    return 0;
}

double windowScale(WinContext *context)
{
    return context && context->drawport ? TdpGetScale(context->drawport) : 0.0;
}

} // extern "C"
