/* The drawing half of the input-object support layer (VNX): framed buttons,
 * menu items and embedded children, label fitting, fill and default
 * colours, sub-drawing labels, geometry and transforms, clones of objects
 * and deques, and the slider helpers (tick descriptors, nearest marks,
 * scroll ranges). Classes call these; support.cpp holds the rest. */
#include <cmath>
#include <cstring>
#include <string>
#include "input_internal.h"
#include "qn_color.h"
#include "qn_config.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_error.h"
#include "qn_evreq.h"
#include "qn_graphics.h"
#include "qn_memory.h"
#include "qn_objtext.h"
#include "qn_objutil.h"
#include "qn_point.h"
#include "qn_prim.h"
#include "qn_rectangle.h"
#include "qn_subdrawing.h"
#include "qn_text.h"
#include "qn_ticks.h"
#include "qn_transform.h"
#include "qn_vardesc.h"
#include "qn_viewapi.h"

namespace {

/* Configuration key of QNUSE_DRAW_COLORS in VUconfigOut. */
constexpr int kUseDrawColors = 52;

/* Sub-drawings nested deeper than this are not followed for labels. */
constexpr int kLabelDepth = 16;

// Both callers test the handle for null before they come here, since it goes straight to VOobType.
bool sd_is_text(VOhandle ob)
{
    int t = VOobType(ob);
    return t == VO_TEXT || t == VO_VTEXT || t == VO_SFTEXT;
}

/* A colour word of an attribute record that names a colour. */
bool sd_has_color(VOhandle c)
{
    return c && c != VO_UNSET_COLOR && c != VO_NO_COLOR && c != VO_KEEP_COLOR;
}

// The record is initialised first, so a null object yields one with nothing set and callers can
// test its fields without a separate null check.
VOattr sd_attr(VOhandle ob)
{
    VOattr a;
    VOuAtInit(&a);
    if (ob)
        VOobAtGet(ob, &a);
    return a;
}

// Just the size is filled in on a fresh record, so VOobAtSet has no other attribute to change. The
// size is narrowed to a byte.
void sd_set_size(VOhandle ob, int32_t size)
{
    VOattr a;
    VOuAtInit(&a);
    a.textSize = (uint8_t)size;
    VOobAtSet(ob, &a);
}

/* The device extent of a text at a character size index; the current
 * index is kept. */
void sd_measure(const char *text, int32_t direction, int32_t size, int32_t *w, int32_t *h)
{
    // The character size is global graphics state. The call with 0 serves to read the current
    // index, which is put back after measuring so that other drawing keeps its size.
    int32_t previous = VOgChSize(0);
    VOgChSize(size);
    *w = *h = 0;
    VOgTextsize(text, direction, w, h);
    VOgChSize(previous);
}

/* The rectangle a label is fitted into: the area's, else the box. */
bool sd_fit_rect(VOhandle area, const double *box, VOhandle xf, double *rect)
{
    // The area takes precedence over the box when both are given. The transform applies to the
    // area alone; a plain box is taken as already being in the target coordinates and is just
    // sorted. False means there is nothing to fit into.
    if (area) {
        VNXGetRectangle(area, xf, rect);
        return true;
    }
    if (!box)
        return false;
    std::memcpy(rect, box, 4 * sizeof(double));
    VOuVpSort(rect);
    return true;
}

// The comparison is strict and leaves a margin. In a rectangle 40 wide and 20 high a text may be
// at most 38 wide and 14 high, as 20 > 14 + 5 and 40 > 38 + 1.
bool sd_fits(const double *rect, int32_t w, int32_t h)
{
    return rect[3] - rect[1] > h + 5 && rect[2] - rect[0] > w + 1;
}

/* The saved context of a set-up object with its clip at the clip box. */
bool sd_context(InputObject *o, VOevalCtx *ctx)
{
    if (!o || !o->gdp)
        return false;
    *ctx = o->gdp->ctx;
    // The clip refers to the clip box held by the object's GDP and is no copy, so the context must
    // not be used after that GDP is gone.
    ctx->clip = o->gdp->clipBox;
    return true;
}

VOhandle sd_label_of(VOhandle sd)
{
    VOhandle dr = VOsdDrGet(sd);
    return dr ? VOdrGetNamedObject(dr, "Label.object") : 0;
}

/* The entry i (1-based) of a deque of objects, or 0. */
VOhandle sd_entry(VOhandle dq, int32_t i)
{
    // Indexes outside 1 to the deque's size give 0, which lets callers pass a computed slot
    // without checking it first.
    if (!dq || i < 1 || i > VOdqSize(dq))
        return 0;
    return (VOhandle)VOdqGetEntry(dq, i);
}

} // namespace

QN_BEGIN_DECLS

/* ---- Geometry ---- */

void VNXGetRectangle(VOhandle ob, VOhandle xf, double *box)
{
    if (!box)
        return;
    double b[4] = {0, 0, 0, 0}, off[4] = {0, 0, 0, 0};
    // The offsets are added after the transform, so scaling does not affect them. A box of 0,0 to
    // 10,5 with offsets -1,-1,1,1 under a scale of 2 becomes -1,-1 to 21,11.
    if (ob)
        VOobBox(ob, b, off);
    double a[2] = {b[0], b[1]}, c[2] = {b[2], b[3]};
    if (xf) {
        VOxfPoint(xf, a);
        VOxfPoint(xf, c);
    }
    box[0] = a[0] + off[0];
    box[1] = a[1] + off[1];
    box[2] = c[0] + off[2];
    box[3] = c[1] + off[3];
    // A transform or the offsets can swap the corners; callers rely on the lower values coming
    // first when they subtract.
    VOuVpSort(box);
}

// Works like VNXGetRectangle but drops the offsets, which are fetched just because VOobBox
// delivers them. The transform makers below use this one, so their ratios come from the geometry
// alone. A null object counts as a zero box.
void VNXGetRectangleNoOffset(VOhandle ob, VOhandle xf, double *box)
{
    if (!box)
        return;
    double b[4] = {0, 0, 0, 0}, off[4];
    if (ob)
        VOobBox(ob, b, off);
    double a[2] = {b[0], b[1]}, c[2] = {b[2], b[3]};
    if (xf) {
        VOxfPoint(xf, a);
        VOxfPoint(xf, c);
    }
    box[0] = a[0];
    box[1] = a[1];
    box[2] = c[0];
    box[3] = c[1];
    VOuVpSort(box);
}

// The centre is in the object's own coordinates, since no transform is applied. A null object
// gives 0,0.
void VNXGetCenter(VOhandle ob, double *point)
{
    if (!point)
        return;
    double b[4];
    VNXGetRectangleNoOffset(ob, 0, b);
    point[0] = (b[0] + b[2]) / 2;
    point[1] = (b[1] + b[3]) / 2;
}

// Makes the transform that carries the object's own box onto the given box. The result is already
// referenced, so the caller must release it with VOxfDereference. A missing object or box gives
// the identity.
VOhandle VNXCreateRefTransform(VOhandle ob, const double *box)
{
    if (!ob || !box)
        return VOxfReference(VOxfStCreate(1.0, 0.0, 0.0));
    double from[4], to[4];
    VNXGetRectangleNoOffset(ob, 0, from);
    std::memcpy(to, box, sizeof to);
    VOuVpSort(to);
    // A line or point has no extent in at least one axis, so no stretch ratio exists for it. A
    // point at 10,10 going into the box 0,0 to 25,40 is shifted by trunc(12.5 - 10) = 2 and 20 -
    // 10 = 10.
    if (from[2] - from[0] == 0 || from[3] - from[1] == 0) {
        /* Nothing to stretch: centre the object in whole units. */
        double dx = std::trunc((to[0] + to[2]) / 2 - (from[0] + from[2]) / 2);
        double dy = std::trunc((to[1] + to[3]) / 2 - (from[1] + from[3]) / 2);
        return VOxfReference(VOxfStCreate(1.0, dx, dy));
    }
    VOhandle xf = VOuXfStretchCreate(from, to);
    // If no stretch transform could be made, the identity takes its place, so callers need not
    // handle a null result from this case.
    return xf ? VOxfReference(xf) : VOxfReference(VOxfStCreate(1.0, 0.0, 0.0));
}

// The area is measured without a transform, so the result leads into the area's own coordinates. A
// caller that draws under an outer transform must append it, as VNXDrawEmbedded does.
VOhandle VNXStretchObjToAreaXform(VOhandle ob, VOhandle area)
{
    if (!area)
        return VNXCreateRefTransform(ob, nullptr);
    double box[4];
    VNXGetRectangleNoOffset(area, 0, box);
    return VNXCreateRefTransform(ob, box);
}

// A pure shift from the object's move point to the given point, with both scales at 1. A move
// point of 3,4 and a target of 10,4 give a shift of 7,0. Without a target the shift is zero. The
// caller owns the returned reference.
VOhandle VNXMoveObjToPoint(VOhandle ob, const double *point)
{
    double from[2] = {0, 0};
    if (ob)
        VOuGetMovePt(ob, from);
    double dx = point ? point[0] - from[0] : 0, dy = point ? point[1] - from[1] : 0;
    return VOxfReference(VOxfSxytCreate(1.0, 1.0, dx, dy));
}

// A null area has its centre at 0,0, so the object is then moved to the origin rather than left in
// place.
VOhandle VNXMoveObjToAreaXform(VOhandle ob, VOhandle area)
{
    double centre[2] = {0, 0};
    VNXGetCenter(area, centre);
    return VNXMoveObjToPoint(ob, centre);
}

// Unlike the transform makers above, this changes the object itself: points 1 and 2 go to the two
// corners in the order given, without sorting the box. An absent point is skipped.
void VNXMoveCtrlPoints(VOhandle ob, const double *box)
{
    if (!ob || !box)
        return;
    VOhandle p1 = VOobPtGet(ob, 1), p2 = VOobPtGet(ob, 2);
    if (p1)
        VOptMoveFloat(p1, 'A', box[0], box[1]);
    if (p2)
        VOptMoveFloat(p2, 'A', box[2], box[3]);
}

/* ---- Clones ---- */

VOhandle VNXobClone(VOhandle ob)
{
    if (!ob)
        return 0;
    VOhandle c = VOobClone(ob);
    // A sub-drawing gets a clone of its view as well, under the same file name, so that a label
    // text set inside the clone goes to its own view. If there is no view or it cannot be cloned,
    // the result stays as VOobClone made it.
    if (c && VOobType(ob) == VO_SUBDRAWING)
        if (VIEW *view = VOsdViGet(ob))
            if (VIEW *copy = TviClone(view))
                VOsdViSet(c, VOsdFilename(ob), copy);
    return c;
}

// Clones the first count entries and gives the missing colours their defaults. A count below 0 or
// beyond the size means the whole deque: -1 on five entries clones five. Entries that cannot be
// cloned are left out, so the returned size can be smaller than asked and later entries move up.
// The caller owns the reference in out.
int32_t VNXCloneDeque(VOhandle dq, VOhandle *out, int32_t count, VOhandle fore, VOhandle back)
{
    if (out)
        *out = 0;
    if (!dq || !out)
        return 0;
    int32_t n = VOdqSize(dq);
    if (count < 0 || count > n)
        count = n;
    // The capacity is kept at 1 or more, so a count of 0 still gives a valid, empty deque.
    VOhandle copy = VOdqReference(VOdqCreate(count > 0 ? count : 1));
    for (int32_t i = 1; i <= count; i++) {
        VOhandle c = VNXobClone(sd_entry(dq, i));
        if (!c)
            continue;
        VNXSetupDefColor(c, fore, back);
        VOdqAdd(copy, 't', (intptr_t)c);
    }
    *out = copy;
    return VOdqSize(copy);
}

// Changes the deque in place. Surplus entries go from the end, so the remaining ones keep their
// indexes. Missing ones are filled with clones of the last entry: growing from 3 to 5 adds a clone
// of entry 3 and then a clone of that clone.
void VNXFixDequeSize(VOhandle dq, int32_t count)
{
    if (!dq || count < 0)
        return;
    while (VOdqSize(dq) > count)
        VOdqDeleteIndexed(dq, VOdqSize(dq));
    while (VOdqSize(dq) < count) {
        VOhandle last = sd_entry(dq, VOdqSize(dq));
        VOhandle c = last ? VNXobClone(last) : 0;
        if (!c)
            return;   /* an empty deque has nothing to copy */
        VOdqAdd(dq, 't', (intptr_t)c);
    }
}

/* ---- Fill and default colours ---- */

VOhandle VNXGetObjFillColor(VOhandle ob)
{
    if (!ob)
        return 0;
    // The fill status selects which of the two colours the fill uses: 'f' and 251 the foreground,
    // 191 the background. With other statuses, or when the chosen word names no colour, the answer
    // is 0, which callers read as "no fill colour".
    VOattr a = sd_attr(ob);
    VOhandle c = 0;
    if (a.fillStatus == 'f' || a.fillStatus == 251)
        c = a.foreground;
    else if (a.fillStatus == 191)
        c = a.background;
    return sd_has_color(c) ? c : 0;
}

void VNXSetObjFillColor(VOhandle ob, VOhandle colour)
{
    if (!ob)
        return;
    // The current status is read first so that the colour lands in the same field
    // VNXGetObjFillColor would read. An object with another fill status is left unchanged.
    VOattr now = sd_attr(ob), a;
    VOuAtInit(&a);
    if (now.fillStatus == 'f' || now.fillStatus == 251)
        a.foreground = colour;
    else if (now.fillStatus == 191)
        a.background = colour;
    else
        return;
    VOobAtSet(ob, &a);
}

// The same status test as in VNXGetObjFillColor, but it ignores whether a colour is set.
// VNXGetEraseColor needs this to choose a default for an area filled with an unset foreground.
int32_t VNXForeFillColor(VOhandle ob)
{
    if (!ob)
        return 0;
    VOattr a = sd_attr(ob);
    return a.fillStatus == 'f' || a.fillStatus == 251;
}

// The first colour found wins: the area's fill, then the layout area's fill if the layout flag is
// set, then the input object's own colours. An area of status 'f' without a foreground gives the
// object's fore; an unfilled area gives its back.
VOhandle VNXGetEraseColor(VOhandle areaOb, VOhandle layoutArea, VOhandle ob)
{
    VOhandle c = VNXGetObjFillColor(areaOb);
    if (!c && layoutArea && VOinGetFlag(ob, VN_FLAG_LAYOUTBOUND))
        c = VNXGetObjFillColor(layoutArea);
    if (c)
        return c;
    InputObject *o = in_get(ob);
    if (!o)
        return 0;
    return VNXForeFillColor(areaOb) ? o->fore : o->back;
}

// Only a colour word of 0 is replaced, so colours the object already has are kept. The change flag
// avoids setting an attribute record that would carry nothing.
void VNXSetupDefColor(VOhandle ob, VOhandle fore, VOhandle back)
{
    if (!ob)
        return;
    VOattr now = sd_attr(ob), a;
    VOuAtInit(&a);
    bool change = false;
    if (fore && now.foreground == 0) {
        a.foreground = fore;
        change = true;
    }
    if (back && now.background == 0) {
        a.background = back;
        change = true;
    }
    if (change)
        VOobAtSet(ob, &a);
}

void VNXSetupDefColorFromInput(VOhandle ob, VOhandle input)
{
    InputObject *o = in_get(input);
    if (o)
        VNXSetupDefColor(ob, o->fore, o->back);
}

// Returns 1 when the colours were delivered. On 0, for a depth below 2 or a configuration value of
// 0, fore and back are not written, so the caller must already hold usable values. A missing
// configuration entry counts as enabled.
int32_t VNXGetDrawColors(VOhandle ob, int32_t defFore, int32_t defBack, int32_t *fore, int32_t *back)
{
    int depth = 0;
    GRdepth(&depth);
    if (depth < 2)
        return 0;
    if (const auto *use = static_cast<const uint8_t *>(VUconfigOut[kUseDrawColors]))
        if (*use == 0)
            return 0;
    VOattr a = sd_attr(ob);
    int32_t white = VOcoIndex(VOcoCreate('n', "white"));
    int32_t black = VOcoIndex(VOcoCreate('n', "black"));
    int32_t f = sd_has_color(a.foreground) ? VOcoIndex(a.foreground) : defFore;
    int32_t b = sd_has_color(a.background) ? VOcoIndex(a.background) : defBack;
    // A white foreground and a black background are treated like unset ones, even if the object
    // names them explicitly: white on black comes back as defFore on defBack.
    if (f == white)
        f = defFore;
    if (b == black)
        b = defBack;
    if (fore)
        *fore = f;
    if (back)
        *back = b;
    return 1;
}

void VNXGetTextInfo(VOhandle ob, VOhandle text, int32_t *fore, int32_t *back, int32_t *size)
{
    InputObject *o = in_get(ob);
    // The defaults are the indexes stored in the GDP, or 0 before it exists, and size 4. The text
    // overrides them one by one, and the size is taken from a VO_TEXT alone, so vector text
    // reports 4.
    int32_t f = o && o->gdp ? o->gdp->foreIndex : 0, b = o && o->gdp ? o->gdp->backIndex : 0, s = 4;
    if (text && sd_is_text(text)) {
        VOattr a = sd_attr(text);
        if (sd_has_color(a.foreground))
            f = VOcoIndex(a.foreground);
        if (sd_has_color(a.background))
            b = VOcoIndex(a.background);
        if (VOobType(text) == VO_TEXT && a.textSize != VO_UNSET_BYTE)
            s = a.textSize;
    }
    if (fore)
        *fore = f;
    if (back)
        *back = b;
    if (size)
        *size = s;
}

/* ---- Sub-drawing labels ---- */

VOhandle VNXAccumulateSdTransform(VOhandle sd, VOhandle xf)
{
    // The caller's reference to xf is taken over: it is either handed back in the result or
    // released once the combined transform exists. Callers must therefore replace their handle
    // with the returned one and release that in the end.
    VOhandle placement = VOsdGetXform(sd);
    if (!placement)
        return xf;
    if (!xf)
        return placement;
    /* A point of the sub-drawing's view is placed first, then carried on
     * by what the outer levels gave. */
    VOhandle both = VOxfReference(VOxfCatCreate(placement, xf));
    VOxfDereference(placement);
    VOxfDereference(xf);
    return both;
}

VOhandle VNXGetSdLabelObject(VOhandle ob, VOhandle *xf)
{
    /* The label first; the placements only matter to a vector text,
     * which is drawn through them (device text is not). */
    VOhandle cur = ob;
    int levels = 0;
    // Follows the label from one sub-drawing into the next until something else is found, a label
    // is missing or the depth limit is reached. An object that is no sub-drawing, or has no label,
    // is returned itself, so callers compare the result with ob to see whether a label was found.
    while (cur && VOobType(cur) == VO_SUBDRAWING && levels < kLabelDepth) {
        VOhandle label = sd_label_of(cur);
        if (!label)
            break;
        cur = label;
        levels++;
    }
    // The path is walked again from the outside in, for exactly the levels passed above. With A
    // containing B, A's placement joins xf first and B's is then put in front, so a point goes
    // through B, A and the given transform. The handle in xf must be 0 or a reference the caller
    // owns.
    if (xf && VOobType(cur) == VO_VTEXT)
        for (VOhandle sd = ob; levels-- > 0; sd = sd_label_of(sd))
            *xf = VNXAccumulateSdTransform(sd, *xf);
    return cur;
}

VOhandle VNXGetSdLabelArea(VOhandle ob, VOhandle *xf)
{
    VOhandle cur = ob;
    for (int depth = 0; cur && VOobType(cur) == VO_SUBDRAWING && depth < kLabelDepth; depth++) {
        VOhandle dr = VOsdDrGet(cur);
        // An area on an outer level wins over deeper ones. The placement of the level that holds
        // it is included, since the area lies inside that sub-drawing's view.
        if (VOhandle area = dr ? VOdrGetNamedObject(dr, "Label.area") : 0) {
            if (xf)
                *xf = VNXAccumulateSdTransform(cur, *xf);
            return area;
        }
        VOhandle label = dr ? VOdrGetNamedObject(dr, "Label.object") : 0;
        if (!label || VOobType(label) != VO_SUBDRAWING)
            return 0;
        // The handle in xf is updated on the way down, so it may have been replaced even when the
        // function ends with 0. The caller releases what it holds afterwards in both cases.
        if (xf)
            *xf = VNXAccumulateSdTransform(cur, *xf);
        cur = label;
    }
    return 0;
}

/* ---- Label fitting ---- */

void VNXFitFont(int32_t *size, const double *box, int32_t *width, int32_t *height)
{
    // The incoming size is the upper limit and is lowered until the height of an "M" fits. In a
    // box 12 high a height of 12 passes and 13 does not. Size 1 is accepted even if it is too
    // tall, and the width is reported without being tested.
    if (!size || !box)
        return;
    double boxHeight = std::fabs(box[3] - box[1]);
    int32_t s = *size < 1 ? 1 : *size, w = 0, h = 0;
    for (; s >= 1; s--) {
        sd_measure("M", 'h', s, &w, &h);
        if (h < boxHeight + 1 || s == 1)
            break;
    }
    *size = s;
    if (width)
        *width = w;
    if (height)
        *height = h;
}

void VNXFitText(VOhandle area, const double *box, VOhandle label, VOhandle areaXf, VOhandle labelXf)
{
    double rect[4];
    if (!label || !sd_fit_rect(area, box, areaXf, rect))
        return;
    int t = VOobType(label);
    if (t == VO_TEXT) {
        VOattr a = sd_attr(label);
        const char *s = VOtxGetString(label);
        int32_t own = a.textSize == VO_UNSET_BYTE ? 2 : a.textSize, w = 0, h = 0, size = own;
        // Sizes are only ever lowered. Size 1 is the floor and is taken without measuring, so a
        // very small rectangle can still be overrun. An unset size counts as 2 and stays unset if
        // that fits.
        for (size = own < 1 ? 1 : own; size > 1; size--) {
            sd_measure(s, a.textDirection, size, &w, &h);
            if (sd_fits(rect, w, h))
                break;
        }
        if (size != own)
            sd_set_size(label, size);
    } else if (t == VO_VTEXT || t == VO_SFTEXT) {
        double ext[4];
        VNXGetRectangle(label, labelXf, ext);
        double lw = ext[2] - ext[0], lh = ext[3] - ext[1];
        // Width and height are scaled separately. A label 100 wide in a rectangle 50 wide gives rw
        // = 0.5, so a textWidth of 2.0 becomes 1.0, while a ratio of 1 or more changes nothing.
        // The substitute 1 prevents a division by zero for an empty extent.
        double rw = (rect[2] - rect[0]) / (lw > 0 ? lw : 1), rh = (rect[3] - rect[1]) / (lh > 0 ? lh : 1);
        VOattr now = sd_attr(label), a;
        VOuAtInit(&a);
        bool change = false;
        if (lw > 0 && rw < 1 && now.textWidth != VO_UNSET_FLOAT) {
            a.textWidth = (float)(now.textWidth * rw);
            change = true;
        }
        if (lh > 0 && rh < 1 && now.textHeight != VO_UNSET_FLOAT) {
            a.textHeight = (float)(now.textHeight * rh);
            change = true;
        }
        if (change)
            VOobAtSet(label, &a);
    }
}

void VNXFitString(VOhandle area, const double *box, VOhandle text, VOhandle xf)
{
    double rect[4];
    if (!text || VOobType(text) != VO_TEXT || !sd_fit_rect(area, box, xf, rect))
        return;
    VOattr a = sd_attr(text);
    const char *original = VOtxGetString(text);
    std::string s = original ? original : "";
    bool vertical = a.textDirection == 'v';
    // An unset or zero size starts at 1, so for such a text line breaks are the one means left to
    // make it fit.
    int32_t own = a.textSize == VO_UNSET_BYTE || a.textSize < 1 ? 1 : a.textSize;
    int32_t size = own, w = 0, h = 0;
    bool broke = false;
    while (size >= 1) {
        sd_measure(s.c_str(), a.textDirection, size, &w, &h);
        if (sd_fits(rect, w, h))
            break;
        bool heightFits = rect[3] - rect[1] > h + 5, widthFits = rect[2] - rect[0] > w + 1;
        size_t blank = s.find(' ');
        // A break adds a line, which costs height for horizontal text and width for vertical text,
        // so it is tried only while that direction still fits. "one two three" that is too wide
        // becomes "one\ntwo three" and is measured again at the same size. Each pass uses up a
        // blank or lowers the size, so the loop ends.
        if (blank != std::string::npos && (vertical ? widthFits : heightFits)) {
            s[blank] = '\n';   /* one more line instead of a smaller size */
            broke = true;
            continue;
        }
        if (size == 1)
            break;
        size--;
    }
    /* After breaking lines a larger size may fit again. */
    while (size < own) {
        sd_measure(s.c_str(), a.textDirection, size + 1, &w, &h);
        if (!sd_fits(rect, w, h))
            break;
        size++;
    }
    // The line breaks are written into the text object itself and are not turned back into blanks
    // later.
    if (broke)
        VOtxSetString(text, s.c_str());
    if (size != a.textSize)
        sd_set_size(text, size);
}

void VNXSetFitLabel(VOhandle area, const double *box, VOhandle label, VOhandle areaXf, VOhandle labelXf,
                    const char *text)
{
    if (!label)
        return;
    // The string is copied before the label is touched, because it may come from the label that is
    // about to be set. A null text thus means refitting the label with what it already says.
    std::string own = text ? text : VNXGetString(label);
    if (VOobType(label) == VO_SUBDRAWING) {
        // The two lookups below release the transform they are given when they combine it. The
        // extra references taken here are what they use up, so the caller's areaXf and labelXf
        // stay valid.
        VOhandle xf = labelXf ? VOxfReference(labelXf) : 0;
        VOhandle inner = VNXGetSdLabelObject(label, &xf);
        VOhandle axf = areaXf ? VOxfReference(areaXf) : 0;
        VOhandle innerArea = VNXGetSdLabelArea(label, &axf);
        if (inner && inner != label) {
            VNXSetString(inner, own.c_str());
            // A Label.area inside the sub-drawing is preferred and is measured through its
            // accumulated transform. Without one, the caller's own area or box applies, together
            // with areaXf.
            if (innerArea)
                VNXFitText(innerArea, nullptr, inner, axf, xf);
            else
                VNXFitText(area, box, inner, areaXf, xf);
        }
        if (xf)
            VOxfDereference(xf);
        if (axf)
            VOxfDereference(axf);
        return;
    }
    if (sd_is_text(label)) {
        VNXSetString(label, own.c_str());
        VNXFitText(area, box, label, areaXf, labelXf);
    }
}

void VNXFitDrawText(VOhandle area, VOhandle label, VOevalCtx *ctx)
{
    if (!label || !ctx)
        return;
    // Without an area there is nothing to fit or clip to, so the label is drawn at its own size
    // under the given context.
    if (!area) {
        VOobEval(label, 1, ctx, nullptr);
        return;
    }
    double rect[4];
    VNXGetRectangle(area, ctx->transform, rect);
    // Fitting alters the label's attributes for good, which is why VNXDrawButton passes a copy of
    // its text.
    VNXFitText(area, nullptr, label, ctx->transform, ctx->transform);
    // The text is clipped one unit inside the area so that it cannot paint over the area's edge.
    // If the area is too small for this, or lies outside the current clip, nothing is drawn.
    double inner[4] = {rect[0] + 1, rect[1] + 1, rect[2] - 1, rect[3] - 1};
    if (inner[0] > inner[2] || inner[1] > inner[3])
        return;
    if (ctx->clip && !VOuVpIntersect(inner, ctx->clip, inner))
        return;
    // The clip points to a local array, so it is set in a copy of the context; the caller's
    // context must not keep it after the return.
    VOevalCtx c = *ctx;
    c.clip = inner;
    VOobEval(label, 1, &c, nullptr);
}

VOhandle VNXCreateDefaultText(VOhandle ob, double x, double y, int32_t count)
{
    InputObject *o = in_get(ob);
    if (count <= 0 || !o || !o->sdp || !o->sdp->itemStrings) {
        VEerrsignal(VE_WARNING, 24, "Null or missing list of strings. Check VOitPutList call",
                    vnx_class_name(ob));
        return 0;
    }
    // The smaller of the two counts is used so that the search stays inside the list. If no item
    // count is stored, the caller's count is taken as it is.
    int32_t n = o->sdp->itemCount > 0 && o->sdp->itemCount < count ? o->sdp->itemCount : count;
    // The longest string is chosen so that a size derived from this text has room for the other
    // items too.
    int32_t i = VNXLongestString(o->sdp->itemStrings, n);
    const char *s = o->sdp->itemStrings[i] ? o->sdp->itemStrings[i] : "";
    VOattr a;
    VOuAtInit(&a);
    a.textDirection = 'h';
    a.textSize = 4;
    return VOtxCreate(s, VOptCreate(119, x, y, 0), &a);
}

VOhandle VNXCreateDefaultArea(const double *box)
{
    if (!box)
        return 0;
    VOattr a;
    VOuAtInit(&a);
    // With this status VNXGetObjFillColor finds no fill colour, so VNXGetEraseColor falls through
    // to the layout area or the object's colours.
    a.fillStatus = 'u';
    return VOreCreate(VOptCreate(119, box[0], box[1], 0), VOptCreate(119, box[2], box[3], 0), &a);
}

/* ---- Layout box, buttons and embedded children ---- */

void VNXDrawLayoutBox(VOhandle ob, VOhandle templ, VOhandle layoutArea)
{
    InputObject *o = in_get(ob);
    VOevalCtx ctx;
    if (!o || !VOinGetFlag(ob, VN_FLAG_LAYOUTBOUND) || !sd_context(o, &ctx))
        return;
    // A layout area is drawn as the box. The plain frame around the screen box appears only if
    // there is neither a layout area nor a template; a template without a layout area draws
    // nothing here.
    if (layoutArea) {
        VOobEval(layoutArea, 1, &ctx, nullptr);
    } else if (!templ) {
        GDP *g = o->gdp;
        GRpoint a = {g->screenBox[0], g->screenBox[1]}, b = {g->screenBox[2], g->screenBox[3]};
        VOgFrame(&a, &b, 1, 1, g->clipBox, g->ctx.obscure);
    }
}

void VNXDrawEmbedded(VOhandle ob, VOhandle area, VOhandle prototype, int32_t label, int32_t index,
                     int32_t value, int32_t kind)
{
    InputObject *o = in_get(ob);
    if (!o || !o->gdp)
        return;
    GDP *g = o->gdp;
    g->ctx.clip = g->clipBox;
    if (!prototype)
        return;
    bool fresh = (o->flags & (IN_NEWDE | IN_UPDATE)) != 0;
    // A child of kind 1 is created while the parent is set up (mode 6) and drawn in its mode 1
    // pass. A child of kind 2 is created in the mode 2 pass if the parent is new or being updated;
    // other mode 2 passes just evaluate the existing child in mode 3.
    bool create = (g->mode == 6 && kind == 1) || (g->mode == 2 && kind == 2 && fresh);
    if (!create) {
        if ((g->mode == 2 && kind == 2) || (g->mode == 1 && kind == 1))
            VNXEvalChildren(ob, -1, label, index, 3);
        return;
    }
    // The prototype stays untouched and can serve further children. The reference taken here holds
    // the clone until the end of this function.
    VOhandle child = VOobReference(VNXobClone(prototype));
    if (!child)
        return;
    VOhandle ref = g->ctx.transform;
    VOhandle placed = 0;
    if (area) {
        // The child is first stretched onto the area and then carried on by the parent's
        // transform. The parent's context is switched to this placement for the evaluations below
        // and must be switched back before it is released.
        VOhandle stretch = VNXStretchObjToAreaXform(child, area);
        placed = VOxfReference(ref ? VOxfCatCreate(stretch, ref) : stretch);
        VOxfDereference(stretch);
        g->ctx.transform = placed;
    }
    // This global record tells code running inside the child which parent, label and index it
    // belongs to. With nested embedding the outermost object is kept, while the other fields
    // describe the nearest parent; the saved record returns afterwards.
    VNXembedding saved = vnx_embedding;
    bool outermost = vnx_embedding.outermost == 0;
    vnx_embedding = VNXembedding{outermost ? ob : saved.outermost, ob, label, index, value};
    VOevalCtx ctx = g->ctx;
    for (int32_t mode : {6, 8, 9, 10})
        VOobEval(child, mode, &ctx, nullptr);
    vnx_embedding = saved;
    if (outermost)
        vnx_embedding.outermost = 0;
    /* The placement is released below: the child keeps the transform of
     * its parent instead (its class draws through its own reference
     * transform, made from the screen box at setup). */
    if (InputObject *c = in_get(child))
        if (c->gdp && c->gdp->ctx.transform == placed && placed)
            c->gdp->ctx.transform = ref;
    // The parent is looked up again instead of reusing the pointer from before the evaluations. A
    // child that did not end up drawn is neither announced nor added to the parent.
    if ((o = in_get(ob)) && o->gdp && VOinIsDrawn(child)) {
        VUerServiceResultPost(ob, VNXGetParentServiceResult, nullptr, 0, child, 7, label);
        VNXAddChild(ob, child, label, index, kind);
        // The parent is already in its drawing pass for kind 2, so the child is drawn at once.
        // Kind 1 waits for the parent's mode 1 pass.
        if (kind == 2) {
            VOevalCtx again = o->gdp->ctx;
            again.clip = o->gdp->clipBox;
            VOobEval(child, 3, &again, nullptr);
        }
    }
    VOobDereference(child);
    // The parent's context gets its old transform back before the placement is released, so it
    // never refers to a released one.
    if ((o = in_get(ob)) && o->gdp)
        o->gdp->ctx.transform = ref;
    if (placed)
        VOxfDereference(placed);
}

void VNXDrawButton(VOhandle ob, VOhandle area, VOhandle text, VOhandle button, int32_t label,
                   int32_t keyType, int32_t value)
{
    InputObject *o = in_get(ob);
    if (!o || !o->gdp)
        return;
    bool setup = o->gdp->mode == 6;
    // A button that is an input object is embedded as a child. Its events are registered without
    // an area, and VNXDrawEmbedded itself sorts out what the current mode requires.
    if (button && VOobType(button) == VO_INPUT) {
        if (setup)
            VNXEventSetup(ob, 0, keyType, label);
        VNXDrawEmbedded(ob, area, button, label, 0, value, 1);
        return;
    }
    if (setup) {
        VNXEventSetup(ob, area, keyType, label);
        return;
    }
    VOevalCtx ctx;
    if (!area || !sd_context(o, &ctx))
        return;
    VOobEval(area, 1, &ctx, nullptr);
    if (text) {
        // Fitting may shrink the text, so a temporary clone is drawn and the template keeps its
        // size for the next, perhaps larger, button.
        VOhandle copy = VOobReference(VNXobClone(text));
        if (copy) {
            VNXFitDrawText(area, copy, &ctx);
            VOobDereference(copy);
        }
    }
}

void VNXDrawMenuButton(VOhandle ob, int32_t item, int32_t value)
{
    InputObject *o = in_get(ob);
    if (!o || !o->gdp || !o->sdp)
        return;
    SDP *s = o->sdp;
    // Items count from 1 and slots from the first item shown. With firstShown 4 and five visible
    // slots, item 6 goes to slot 3, while item 9 would need slot 6 and is not drawn.
    int32_t slot = item - s->firstShown + 1;
    if (item < 1 || slot < 1 || slot > s->visibleSlots)
        return;
    // If there is an instance for every item, it is chosen by item number; otherwise the instances
    // belong to the slots and are shared while scrolling. Areas belong to slots in both cases.
    bool allCloned = s->itemInstances && VOdqSize(s->itemInstances) >= s->itemCount && s->itemCount > 0;
    VOhandle instance = sd_entry(s->itemInstances, allCloned ? item : slot);
    VOhandle area = sd_entry(s->itemAreas, slot);
    // The text is set under the same flags with which VNXDrawEmbedded makes its clone, and before
    // it, so the new child carries the label of this item.
    if (instance && (o->flags & (IN_NEWDE | IN_UPDATE))) {
        std::string text = VNXGetLabel(s, item, instance);
        VNXSetString(instance, text.c_str());
    }
    VNXDrawEmbedded(ob, area, instance, 26, item - 1, value, 2);
}

/* ---- Composite classes ---- */

int32_t VNXSetupInObj(VOhandle ob)
{
    InputObject *o = in_get(ob);
    if (!o || !o->sdp)
        return 0;
    SDP *s = o->sdp;
    bool combiner = std::strcmp(vnx_class_name(ob), "VNcombine") == 0 ||
                    std::strcmp(vnx_class_name(ob), "VNcombiner") == 0;
    // Objects other than the two combiner classes have a variable of their own in front of the
    // children's. Children needing 1 and 2 variables give a total of 4 with it and 3 for a
    // combiner.
    int32_t selector = combiner ? 0 : 1;
    int32_t n = s->embedded ? VOdqSize(s->embedded) : 0;
    int32_t total = selector;
    for (int32_t i = 1; i <= n; i++) {
        int32_t need = VNXGetInputNumVars(sd_entry(s->embedded, i));
        if (need == 0) {
            VEerrsignal(VE_SEVERE, 23, "Cannot embed Combiner or Multiplexor in a Combiner or Multiplexor",
                        vnx_class_name(ob));
            return 0;
        }
        total += need;
    }
    s->varCount = total;
    // Only a list allocated here is freed. A borrowed one is the object's own vars array and must
    // survive.
    if (s->varsOwned && s->varList)
        VUfree(s->varList);
    s->varList = nullptr;
    s->varsOwned = 0;
    // The object has received all variables, so its array is shared out in order, each child
    // getting a consecutive run after the selector. The list is borrowed and not marked as owned.
    if (o->nvars == total) {
        s->varList = o->vars;
        s->varsOwned = 0;
        int32_t at = selector;
        for (int32_t i = 1; i <= n; i++) {
            VOhandle child = sd_entry(s->embedded, i);
            int32_t need = VNXGetInputNumVars(child);
            VOinPutVarList(child, nullptr, 0);
            /* The child that uses a variable becomes its parent; the
             * combiner keeps its reference. */
            for (int32_t k = 0; k < need; k++)
                if (o->vars[at + k])
                    VPvdparent(o->vars[at + k], nullptr);
            VOinPutVarList(child, o->vars + at, need);
            at += need;
        }
        return 1;
    }
    if (o->nvars != selector) {
        VEerrsignal(VE_SEVERE, 23, "Variable descriptor count does not match embedded object count",
                    vnx_class_name(ob));
        return 0;
    }
    // In this case the object has at most its selector and the children bring their own variables.
    // They are gathered into a new array, which is owned, while the descriptors in it still belong
    // to others.
    auto **list = static_cast<VDP **>(VUmalloc(sizeof(VDP *) * (size_t)(total > 0 ? total : 1)));
    int32_t at = 0;
    if (selector)
        list[at++] = o->vars[0];
    for (int32_t i = 1; i <= n; i++) {
        VOhandle child = sd_entry(s->embedded, i);
        int32_t need = VNXGetInputNumVars(child);
        InputObject *c = in_get(child);
        VDP **vars = c && c->sdp ? VNXGetVarList(child) : (c && c->nvars >= need ? c->vars : nullptr);
        // A child that cannot supply enough variables ends the setup. The partial array is freed
        // and varList stays null.
        if (!vars) {
            VUfree(list);
            return 0;
        }
        for (int32_t k = 0; k < need; k++)
            list[at++] = vars[k];
    }
    s->varList = list;
    s->varsOwned = 1;
    return 1;
}

void VNXCopyChecklistVariables(SDP *part, void **dst, void **src)
{
    if (!part || !dst || !src)
        return;
    int32_t n = part->allocVarCount > 0 ? part->allocVarCount : part->varCount;
    for (int32_t i = 0; i < n; i++) {
        // Without a list, the single data variable decides the type for all entries. Pairs with a
        // null pointer on either side are skipped.
        VDP *vd = part->varList ? part->varList[i] : part->dataVar;
        /* A text variable's block holds text, not a double. */
        if (vd && VGvdtype(vd) == 9)
            continue;
        if (dst[i] && src[i])
            *static_cast<double *>(dst[i]) = *static_cast<double *>(src[i]);
    }
}

/* ---- Sliders, scrolling and labels ---- */

VItd *VNXTdpCreate(double low, double high, int32_t pixels)
{
    VItd *td = VItdcreate(low, high);
    if (!td)
        return nullptr;
    // The field holds 16 bits, so the length is limited to 1 to 32767; 40000 becomes 32767 and 0
    // becomes 1. It must be set before VXtdsetup, which works on the filled descriptor.
    td->pixelLength = (int16_t)(pixels < 1 ? 1 : pixels > 32767 ? 32767 : pixels);
    td->minTickGap = 2;
    return VXtdsetup(td);
}

double VNXFindNearestMark(double position, VItd *td)
{
    if (!td)
        return 0;
    int32_t half = (int32_t)(td->pixelsPerTick / 2);
    // Near the ends the range limits themselves are returned. With 20 pixels per tick on a length
    // of 200, positions below 10 give low and those above 190 give high. The test for a tick
    // spacing of 0 or less also protects the division below.
    if (position < half || td->pixelsPerTick <= 0)
        return td->low;
    if (position > td->pixelLength - half)
        return td->high;
    double k = std::trunc((position - td->firstOffset + td->minTickGap / 2) / td->pixelsPerTick);
    return k * td->tickStep + td->firstTick;
}

void VNXGetScrollInfo(VOhandle ob, double *first, double *second, double *third, double *fourth)
{
    InputObject *o = in_get(ob);
    SDP *s = o ? o->sdp : nullptr;
    if (std::strcmp(vnx_class_name(ob), "VNtextedit") == 0) {
        if (first)
            *first = 0.0;
        if (second)
            *second = 1.0;
        if (third)
            *third = s ? s->scrollFirst : 0.0;
        if (fourth)
            *fourth = s ? s->scrollSecond : 0.0;
        return;
    }
    // This is the highest item that can be shown first with all slots filled: 12 items in 5 slots
    // give 8, which shows items 8 to 12. A result of 0 is replaced by 1000. The fourth value is
    // not written for these classes, so the caller must preset it.
    double range = s ? (double)s->itemCount - s->visibleSlots + 1 : 0;
    if (first)
        *first = 1.0;
    if (second)
        *second = range == 0 ? 1000.0 : range;
    if (third)
        *third = 1.0;
}

const char *VNXGetLabel(SDP *part, int32_t index, VOhandle ob)
{
    static char empty[1] = {0};
    if (!part)
        return empty;
    const char *cls = part->className ? part->className : "";
    if (std::strcmp(cls, "VNmulti") == 0 || std::strcmp(cls, "VNmultiplexor") == 0) {
        // For these classes the index counts from 0 into the variable list, whereas the item
        // strings below count from 1.
        if (part->varList && index >= 0 && index < part->varCount && part->varList[index])
            if (const char *name = VGvdvarname(part->varList[index]))
                return name;
        return empty;
    }
    if (!part->itemStrings || part->itemCount <= 0)
        return VNXGetString(ob);
    // An index outside the list is moved to the nearest end, so item 7 of 5 shows the fifth
    // string. The pointer belongs to the list, so a caller that needs the text longer must copy
    // it, as VNXDrawMenuButton does.
    int32_t i = index < 1 ? 1 : index > part->itemCount ? part->itemCount : index;
    return part->itemStrings[i - 1] ? part->itemStrings[i - 1] : empty;
}

QN_END_DECLS
