/* The slider and scroll-bar classes (VNslider, VNscrollbar): one class whose
 * bar position along a track sets a number. VOinEval (inobject.cpp) runs the
 * methods; they bind the template through VNXExtractObjects (template.cpp),
 * map positions to values through the mark table of VNXTdpCreate and report
 * to an embedding parent through VNXSendMessageUp (support.cpp). */
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "input_internal.h"
#include "qn_color.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_error.h"
#include "qn_grclip.h"
#include "qn_graphics.h"
#include "qn_graphrec.h"
#include "qn_location.h"
#include "qn_slider.h"
#include "qn_sprintf.h"
#include "qn_string.h"
#include "qn_symbols.h"
#include "qn_transform.h"
#include "qn_vardesc.h"
#include "qnkit/core/core_internal.h"

// Draws a movable bar and its digits, and turns pointer positions, keys, buttons and messages into
// a number. Setup allocates an SlRec in the specific part, reads range, flags and rectangles, and
// posts the events whose labels later arrive at input. Input settles a new value, stores it in the
// data variable or the message, and evaluates the object, while update paints the bar and digits
// from the shown value. The static sl_bound is filled by sl_bind and holds template handles until
// sl_release_bound clears it. Code that evaluates objects looks the handle up again afterwards
// before touching the part or the record.
struct DRAWPORT;

namespace {

const char *const sl_word = "VNslider";
const char *const sl_default_format = "%.6g";

// The button labels, the posted event labels and the relayed child labels all meet in one switch
// in VNsliderInput, so those values must stay distinct. SL_MOVED and SL_SET are kinds of report
// sent to a parent; SL_SET is also the kind awaited from a child.
enum { SL_DONE = 1, SL_CANCEL = 2, SL_RESTORE = 3, SL_UP = 6, SL_DOWN = 7, SL_MOTION = 1001,
       SL_SELECT = 1002, SL_MOVED = 105, SL_SET = 106, SL_SET_VALUE = 27, SL_EDITOR_HSCROLL = 25 };
// The value 1 is left free: sl_read_flags passes it as the default for a missing direction, and
// setup then chooses by the shape of the box.
enum { SL_HORIZONTAL = 2, SL_VERTICAL = 3 };
// The numbers enter the arithmetic of sl_draw_bar, which multiplies half a page by 3 - anchor
// above the position and by anchor - 1 below it.
enum { SL_START = 1, SL_MIDDLE = 2, SL_END = 3 };

/* The class's own record, kept in the first class word of the specific
 * part (VUmalloc'd at setup, freed by cleanup or a failed setup). The
 * rectangles are screen boxes x1, y1, x2, y2. */
struct SlRec {
    VOhandle digitsErase;   /* erase colour of "Digits.area" */
    VOhandle digits;        /* clone of "Digits.text" (referenced), or 0 */
    char *format;           /* the digits format (VIstrclone) */
    char *lastDigits;       /* the digits last shown (VIstrclone) */
    VItd *marks;            /* value-to-position table */
    double digitsRect[4];
    double sliderBox[4];
    /* Cross-track extent in 0 and 2, along-track low and high edge in 1
     * and 3 (x and y exchanged for a horizontal bar). */
    double thumb[4];
    // Setup copies the slider box into both, and sl_fill then changes their along-track edges
    // alone, so the cross-track extent stays that of the box.
    double eraseRect[4], fillRect[4];
    // The half page is a fraction of the track length, not a value in the range; it stays 0 for a
    // plain slider.
    double minimum, maximum, increment, halfPage;
    // Whole screen units, cut from the slider box at setup. The mark table is built for this
    // length and is searched with positions relative to this start.
    int32_t trackStart, trackLength;
    int32_t direction, anchor;
    uint8_t shown;          /* the slider box is drawn */
    uint8_t scrollBar;
};

/* The template's named objects while bound (one bind at a time: the
 * toolkit runs on one thread). */
struct SlBound {
    VOhandle layout, slider, digitsArea, minArea, maxArea, varArea;
    VOhandle cancelArea, doneArea, restoreArea, upArea, downArea;
    VOhandle doneButton, cancelButton, restoreButton, upButton, downButton;
    VOhandle sliderText, digitsText, minText, maxText, varText;
    VOhandle cancelText, doneText, restoreText, upText, downText;
};
// The handles are borrowed from the template: releasing the bind clears them without dereferencing
// anything.
SlBound sl_bound = {};

/* The buttons: area, text, button, label, key type. */
struct SlButton {
    VOhandle SlBound::*area;
    VOhandle SlBound::*text;
    VOhandle SlBound::*button;
    int32_t label;
    int32_t keyType;
};
constexpr SlButton sl_buttons[] = {
    {&SlBound::doneArea, &SlBound::doneText, &SlBound::doneButton, SL_DONE, VUER_DONE_KEYS},
    {&SlBound::cancelArea, &SlBound::cancelText, &SlBound::cancelButton, SL_CANCEL, VUER_CANCEL_KEYS},
    {&SlBound::restoreArea, &SlBound::restoreText, &SlBound::restoreButton, SL_RESTORE, VUER_RESTORE_KEYS},
    {&SlBound::upArea, &SlBound::upText, &SlBound::upButton, SL_UP, 0},
    {&SlBound::downArea, &SlBound::downText, &SlBound::downButton, SL_DOWN, 0},
};

/* The texts filled and fitted at draw: text, area. */
struct SlLabel {
    VOhandle SlBound::*text;
    VOhandle SlBound::*area;
};
constexpr SlLabel sl_labels[] = {
    {&SlBound::minText, &SlBound::minArea},
    {&SlBound::maxText, &SlBound::maxArea},
    {&SlBound::varText, &SlBound::varArea},
};

// Null means there is no part, or no record because setup has not run, has failed or has been
// cleaned up. The entry points test for it before any drawing or input.
SlRec *sl_rec(SDP *s)
{
    return s ? reinterpret_cast<SlRec *>(s->classWords[0]) : nullptr;
}

// An object may have no technique or no template; 0 then leads to a plain slider that fills the
// whole screen box.
VOhandle sl_templ(VOhandle ob)
{
    VOhandle t = VOinTechnique(ob, VO_UNSET_COLOR);
    return t ? VOitGetTemplate(t) : 0;
}

/* Whether the box shrunk by d on each side holds nothing. */
bool sl_empty(const double *box, double d)
{
    // With d = 1 a box needs at least 2 units each way: 10 to 12 passes, since 11 is not below 11,
    // while 10 to 11.5 counts as empty.
    return box[2] - d < box[0] + d || box[3] - d < box[1] + d;
}

// Boxes that merely share an edge count as meeting, because the comparisons include equality.
bool sl_meets(const double *a, const double *b)
{
    return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

/* The digits format kept: the template's text when it holds exactly one
 * floating conversion, else the default. A copy for the record. */
char *sl_format(const char *text)
{
    char conversion = 0;
    // The format is later given a double, so a text with %d or %s would make the formatter read an
    // argument of the wrong type. Such texts, and a null text, fall through to the default.
    if (text && VIsprintfCheckFormat(text, &conversion, nullptr, 8, nullptr) && std::strchr("eEfgG", conversion))
        return VIstrclone(text);
    return VIstrclone(sl_default_format);
}

/* The number after the ':' of a flag's text, or false. */
bool sl_flag_number(VOhandle flag, double *out)
{
    if (!flag)
        return false;
    const char *text = VNXGetString(flag);
    const char *colon = text ? std::strchr(text, ':') : nullptr;
    if (!colon)
        return false;
    char *end = nullptr;
    double v = std::strtod(colon + 1, &end);
    // A flag with nothing numeric after the colon, or with "inf" or "nan", leaves the caller's
    // value untouched. Text after the number is ignored, so ":5%" gives 5.
    if (end == colon + 1 || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

/* A double as the two 32-bit words VNXFillString takes. */
void sl_fill_number(VOhandle text, const char *format, double v)
{
    // The bits are copied rather than the pointer cast, which keeps to the aliasing rules. The low
    // word goes first: 1.0 is passed as 0 and then 0x3FF00000.
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    VNXFillString(text, format, (uint32_t)bits, (uint32_t)(bits >> 32));
}

void sl_release_bound()
{
    sl_bound = SlBound{};
}

/* Binds the template's names inside "Layout.area"; 0 for a template of
 * another class. With decorations, the unbound objects are collected. */
int32_t sl_bind(VOhandle ob, VOhandle *decorations)
{
    // Clearing first means that a name absent from this template reads as 0 instead of keeping a
    // handle from the previous bind.
    sl_release_bound();
    if (decorations)
        *decorations = 0;
    VOhandle templ = sl_templ(ob);
    // Having no template is not an error: the result is 1 with every bound handle 0.
    if (!templ)
        return 1;
    // The class check belongs to setup, which passes no decorations. Draw binds again after a
    // successful setup and skips it.
    if (!decorations) {
        VOhandle type = 0;
        VNXtod flags[] = {{"VNtype.flag", &type, 0, 0}, {nullptr, nullptr, 0, 0}};
        VNXExtractObjects(templ, "Flags.area", flags, nullptr);
        if (!VNXCheckTemplateType(type, sl_word))
            return 0;
    }
    SlBound &b = sl_bound;
    VNXtod layout[] = {
        {"Layout.area", &b.layout, 0, 0},         {"Slider.area", &b.slider, 0, 0},
        {"Digits.area", &b.digitsArea, 0, 0},     {"Min.area", &b.minArea, 0, 0},
        {"Max.area", &b.maxArea, 0, 0},           {"Varname.area", &b.varArea, 0, 0},
        {"Cancel.area", &b.cancelArea, 0, 0},     {"Done.area", &b.doneArea, 0, 0},
        {"Restore.area", &b.restoreArea, 0, 0},   {"Up.area", &b.upArea, 0, 0},
        {"Down.area", &b.downArea, 0, 0},         {"Done.button", &b.doneButton, 0, 0},
        {"Cancel.button", &b.cancelButton, 0, 0}, {"Restore.button", &b.restoreButton, 0, 0},
        {"Up.button", &b.upButton, 0, 0},         {"Down.button", &b.downButton, 0, 0},
        {"Slider.text", &b.sliderText, 0, 0},     {"Digits.text", &b.digitsText, 0, 0},
        {"Min.text", &b.minText, 0, 0},           {"Max.text", &b.maxText, 0, 0},
        {"Varname.text", &b.varText, 0, 0},       {"Cancel.text", &b.cancelText, 0, 0},
        {"Done.text", &b.doneText, 0, 0},         {"Restore.text", &b.restoreText, 0, 0},
        {"Up.text", &b.upText, 0, 0},             {"Down.text", &b.downText, 0, 0},
        {nullptr, nullptr, 0, 0},
    };
    VNXExtractObjects(templ, "Layout.area", layout, decorations);
    return 1;
}

/* Reads the class's flags of "Flags.area" into the record and the part. */
void sl_read_flags(VOhandle templ, SDP *s, SlRec *r)
{
    // These defaults stand when there is no template; setup then still posts motion events,
    // because poll is 1.
    s->poll = 1;
    s->postByObject = 0;
    if (!templ)
        return;
    VNXGetFlagsFromTemplate(templ, s);
    VOhandle type = 0, anchor = 0, page = 0, increment = 0, direction = 0;
    VNXtod list[] = {
        {"Type.flag", &type, 0, 0},           {"Anchor.flag", &anchor, 0, 0},
        {"PageSize.flag", &page, 0, 0},       {"Increment.flag", &increment, 0, 0},
        {"Direction.flag", &direction, 0, 0}, {nullptr, nullptr, 0, 0},
    };
    VNXExtractObjects(templ, "Flags.area", list, nullptr);
    r->scrollBar = (uint8_t)VNXGetTwoStateFlag(type, ": *Scrollbar", nullptr, 1, 0, 0);
    double v = 0;
    if (r->scrollBar) {
        // The anchor is read for a scroll bar alone; a plain slider keeps the SL_START given by
        // setup.
        r->anchor = VNXGetTwoStateFlag(anchor, ": *Middle", ": *End", SL_MIDDLE, SL_END, SL_START);
        // The flag is a percentage of the track and half of it is kept: a page size of 20 gives
        // 0.1, so on a track of 200 half a page is 20 units.
        if (sl_flag_number(page, &v))
            r->halfPage = 0.005 * v;
    }
    // The flag is a percentage of the range, so minimum and maximum must already be set. With a
    // range of 0 to 200, ":5" gives an increment of 10, replacing the one from the variable or
    // parent.
    if (sl_flag_number(increment, &v))
        r->increment = (r->maximum - r->minimum) * 0.01 * v;
    r->direction = VNXGetTwoStateFlag(direction, ": *Horizontal", ": *Vertical", SL_HORIZONTAL, SL_VERTICAL, 1);
}

/* The posting and drawing of the buttons (setup posts, later calls draw). */
void sl_buttons_draw(VOhandle ob)
{
    for (const SlButton &b : sl_buttons) {
        // The handle is looked up before each button, so the loop stops as soon as it no longer
        // leads to an input object.
        if (!in_get(ob))
            return;
        VNXDrawButton(ob, sl_bound.*b.area, sl_bound.*b.text, sl_bound.*b.button, b.label, b.keyType, 0);
    }
}

/* Releases everything the record holds, and the record. */
void sl_free(SDP *s)
{
    SlRec *r = sl_rec(s);
    if (!r)
        return;
    if (r->digits)
        VOobDereference(r->digits);
    if (r->format)
        VUfree(r->format);
    if (r->lastDigits)
        VUfree(r->lastDigits);
    if (r->marks)
        VItdfree(r->marks);
    VUfree(r);
    // With the word cleared, a second call finds no record and does nothing. Setup relies on this
    // when it frees an earlier record, and cleanup may follow a failed setup.
    s->classWords[0] = 0;
}

/* The along-track low and high edge of a box (x for a horizontal bar). */
void sl_set_edges(double *box, int32_t direction, double low, double high)
{
    int32_t i = direction == SL_HORIZONTAL ? 0 : 1;
    box[i] = low;
    box[i + 2] = high;
}

/* Fills a rectangle unless its along-track extent is empty. */
void sl_fill(int32_t colour, double *box, int32_t direction, double low, double high, GDP *g)
{
    // An empty stretch is skipped before the edges are written, so the box keeps the edges of its
    // last real fill.
    if (high <= low)
        return;
    sl_set_edges(box, direction, low, high);
    VNXDrawRect(colour, box, g->clipBox, g->ctx.obscure);
}

/* Draws the bar at the shown value; true when something was drawn. */
bool sl_draw_bar(SDP *s, SlRec *r, GDP *g, bool full)
{
    double n = VNXGetNormalValue(s->shownValue, r->minimum, r->maximum);
    // The normal value runs from 0 to 32767, and clamping keeps the bar on the track when the
    // value lies outside the range. With the track starting at 100, length 200 and n = 16384, the
    // position is 200.
    n = n < 0 ? 0 : n > 32767 ? 32767 : n;
    int32_t position = (int32_t)(0.5 + r->trackStart + r->trackLength * n / 32767.0);
    if (!r->shown || !sl_meets(r->sliderBox, g->clipBox))
        return false;
    int32_t above = 0, below = 0;
    int32_t end = r->trackStart + r->trackLength;
    if (r->scrollBar) {
        // On a track of 200 with half a page of 0.1, h is 20. A middle anchor gives 20 above and
        // 20 below, a start anchor 40 and 0, an end anchor 0 and 40.
        int32_t h = (int32_t)(r->trackLength * r->halfPage + 0.5);
        above = (3 - r->anchor) * h;
        below = (r->anchor - 1) * h;
        int32_t top = end - above, bottom = r->trackStart + below;
        // The position is held back so that the whole thumb fits the track: from 100 to 300 with a
        // middle anchor and h = 20 it stays within 120 to 280. The lower limit is applied last and
        // wins if the page is longer than the track.
        position = position < top ? position : top;
        position = position > bottom ? position : bottom;
    }
    bool drawn = false;
    int32_t high = position + above, low = position - below;
    // The stretch above the bar is repainted only if that edge moved or a full draw is asked for.
    // On a plain slider above and below are 0, so both edges equal the position.
    if (full || high != r->thumb[3]) {
        r->thumb[3] = high;
        sl_fill(g->backIndex, r->eraseRect, r->direction, high, end, g);
        drawn = true;
    }
    if (full || low != r->thumb[1]) {
        r->thumb[1] = low;
        // A plain slider fills from the track start up to the position in the foreground colour. A
        // scroll bar clears that stretch, since its thumb is painted separately.
        sl_fill(r->scrollBar ? g->backIndex : g->foreIndex, r->fillRect, r->direction, r->trackStart, low, g);
        drawn = true;
    }
    // The thumb is painted after both background stretches, over its full length, once either edge
    // has moved. A local box is used so that the slider box stays intact.
    if (r->scrollBar && (drawn || full)) {
        double thumb[4];
        std::memcpy(thumb, r->sliderBox, sizeof thumb);
        sl_fill(g->foreIndex, thumb, r->direction, low, high, g);
    }
    return drawn;
}

/* Shows the digits of the shown value; true when drawn. */
bool sl_draw_digits(VOhandle ob, SDP *s, SlRec *r, GDP *g, bool full)
{
    if (!r->digits || !sl_meets(r->digitsRect, g->clipBox))
        return false;
    char text[96];
    if (!VIsprintf(text, 81, r->format ? r->format : sl_default_format, s->shownValue))
        text[80] = 0;
    const char *last = r->lastDigits ? r->lastDigits : "";
    if (!full && std::strcmp(text, last) == 0)
        return false;
    size_t was = std::strlen(last);
    // A shorter number is padded to the width last shown, so that it covers the old characters:
    // after "100", "99" becomes " 99". The padded text is what gets remembered, so the width does
    // not shrink again. The limit of 80 keeps the padding inside the buffer.
    if (std::strlen(text) < was && was <= 80)
        VXstrLpad(text, (int32_t)was);
    // A vector text paints strokes without a background, so the old digits must be erased first or
    // they would show through.
    if (VOobType(r->digits) == VO_VTEXT)
        VNXDrawRect(r->digitsErase ? VOcoIndex(r->digitsErase) : g->backIndex, r->digitsRect, g->clipBox,
                    g->ctx.obscure);
    VNXSetString(r->digits, text);
    VOevalCtx c = g->ctx;
    c.transform = s->refTransform;
    c.clip = g->clipBox;
    VOobEval(r->digits, 1, &c, nullptr);
    InputObject *o = in_get(ob);
    // Evaluating the digits may have ended or rebuilt the object. Unless the same record is still
    // in place, r must not be touched; something was drawn all the same, hence true.
    if (!o || !o->sdp || sl_rec(o->sdp) != r)
        return true;
    if (r->lastDigits)
        VUfree(r->lastDigits);
    r->lastDigits = VIstrclone(text);
    return true;
}

/* The value a motion or press at the location gives (screen point along
 * the track, snapped to the nearest mark). */
double sl_location_value(SlRec *r, VOhandle location, double fallback)
{
    double *p = VOloScpGet(location);
    if (!p)
        return fallback;
    double along = r->direction == SL_HORIZONTAL ? p[0] : p[1];
    if (!std::isfinite(along))
        return fallback;
    // Converting a double outside the integer's range is undefined, so the coordinate is tested
    // for being finite and limited before the cast. The cast drops the fraction: 150.7 on a track
    // starting at 100 looks up 50.
    along = along < -1e9 ? -1e9 : along > 1e9 ? 1e9 : along;
    return VNXFindNearestMark((double)((int64_t)along - r->trackStart), r->marks);
}

} // namespace

QN_BEGIN_DECLS

VNclassFn VNslider = VNsliderClass;
VNclassFn VNscrollbar = VNscrollbarClass;

/* Both classes share one table of methods; "Type.flag" makes a scroll bar. */
static VNclass *sl_fill_table(VNclass *table, VNclass *own)
{
    // A caller without a table gets the static one of the class function it called. The two
    // classes have separate statics, so a change to one table does not reach the other.
    VNclass *t = table ? table : own;
    *t = VNclass{VNsliderSetup,     VNsliderDraw,     VNsliderUpdate,  VNsliderInput,   VNsliderTakeData,
                 VNsliderDataReset, VNsliderUserEcho, VNsliderCleanup, VNsliderFreeData};
    return t;
}

VNclass *VNsliderClass(VNclass *table)
{
    static VNclass own;
    return sl_fill_table(table, &own);
}

VNclass *VNscrollbarClass(VNclass *table)
{
    static VNclass own;
    return sl_fill_table(table, &own);
}

int32_t VNsliderSetup(VOhandle ob, VOevalCtx *)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp)
            return 0;
        SDP *s = o->sdp;
        GDP *g = o->gdp;
        // A repeated setup must drop the earlier record first, or its strings, marks and digits
        // would leak when the class word is overwritten.
        sl_free(s);
        s->className = sl_word;
        auto *r = static_cast<SlRec *>(VUmalloc(sizeof(SlRec)));
        if (!r)
            return 0;
        std::memset(r, 0, sizeof *r);
        r->shown = 1;
        r->anchor = SL_START;
        // The record is hooked into the part before the guard below exists, because the guard's
        // cleanup finds it through this word.
        s->classWords[0] = reinterpret_cast<intptr_t>(r);

        /* On every way out the bind is released; on a failure also the
         * record, since an undrawable object is never cleaned up. */
        struct Release {
            VOhandle ob;
            bool done = false;
            ~Release()
            {
                sl_release_bound();
                if (!done)
                    VNsliderCleanup(ob);
            }
        } release{ob};

        // An embedded object keeps no data variable, and its range and increment come from the
        // parent. Without a parent the first variable of the list is required, and setup fails if
        // there is none.
        s->dataVar = nullptr;
        if (g->parent) {
            double third = 1, fourth = 0;
            VNXGetScrollInfo(g->parent, &r->minimum, &r->maximum, &third, &fourth);
            r->increment = third;
        } else {
            VDP **vars = VNXGetVarList(ob);
            if (!vars || !vars[0])
                return 0;
            s->dataVar = vars[0];
            VNXGetVdpInfo(s->dataVar, &r->minimum, &r->maximum, &r->increment);
        }

        VOhandle templ = sl_templ(ob);
        if (!sl_bind(ob, nullptr)) {
            VEerrsignal(VE_SEVERE, 24, "Supplied template is not a slider template. Check VNtype.flag.", sl_word);
            return 0;
        }
        sl_read_flags(templ, s, r);
        SlBound &b = sl_bound;

        s->refTransform = VNXCreateRefTransform(b.layout, g->screenBox);
        std::memcpy(r->sliderBox, g->screenBox, sizeof r->sliderBox);
        if (b.slider) {
            VNXGetRectangle(b.slider, s->refTransform, r->sliderBox);
            // The box is still kept when the bar is not shown: the track, the mark table and the
            // posted area are all derived from it.
            if (sl_empty(r->sliderBox, 1))
                r->shown = 0;
        } else if (templ) {
            r->shown = 0;
        }

        if (templ) {
            r->format = sl_format(b.digitsText ? VNXGetString(b.digitsText) : nullptr);
            // The digits text is changed at every new value, so the object works on its own clone
            // and leaves the shared template text alone.
            if (b.digitsText)
                r->digits = VOobReference(VNXobClone(b.digitsText));
            bool room = false;
            if (b.digitsArea) {
                VNXGetRectangle(b.digitsArea, s->refTransform, r->digitsRect);
                room = !sl_empty(r->digitsRect, 1);
            }
            if (r->digits && room) {
                VNXSetupDefColorFromInput(r->digits, ob);
                r->digitsErase = VNXGetEraseColor(b.digitsArea, b.layout, ob);
            } else if (r->digits) {
                // Without a usable digits area the clone is given up at once; a digits handle of 0
                // is what makes sl_draw_digits skip.
                VOobDereference(r->digits);
                r->digits = 0;
            }
        } else {
            r->format = VIstrclone(sl_default_format);
        }

        const double *box = r->sliderBox;
        // Reached with no direction flag or no template. A box 300 wide and 20 high becomes
        // horizontal, and so does a square one.
        if (r->direction != SL_HORIZONTAL && r->direction != SL_VERTICAL)
            r->direction = box[3] - box[1] <= box[2] - box[0] ? SL_HORIZONTAL : SL_VERTICAL;
        bool horizontal = r->direction == SL_HORIZONTAL;
        r->trackStart = (int32_t)(horizontal ? box[0] : box[1]);
        r->trackLength = (int32_t)(horizontal ? box[2] - box[0] : box[3] - box[1]);
        r->marks = VNXTdpCreate(r->minimum, r->maximum, r->trackLength);

        if (horizontal) {
            double t[4] = {box[1], box[0], box[3], box[2]};
            std::memcpy(r->thumb, t, sizeof t);
        } else {
            std::memcpy(r->thumb, box, sizeof r->thumb);
        }
        // Marks the bar as not yet drawn, so that the first comparison with a screen position
        // finds both edges changed.
        r->thumb[1] = r->thumb[3] = -1.0;
        std::memcpy(r->fillRect, box, sizeof r->fillRect);
        std::memcpy(r->eraseRect, box, sizeof r->eraseRect);

        g->ctx.transform = s->refTransform;
        // One unit is added on each side, so a box from 10 to 210 takes input from 9 to 211. If
        // clipping leaves nothing, no event is posted.
        double area[4] = {box[0] - 1, box[1] - 1, box[2] + 1, box[3] + 1};
        if (GXcliprect(area, g->clipBox)) {
            auto *dp = reinterpret_cast<DRAWPORT *>((uintptr_t)g->ctx.viewport);
            if (s->poll)
                VUerRectEdgeDpPost(ob, nullptr, nullptr, 0, area, 1, nullptr, SL_MOTION, dp, g->clipBox);
            VUerRectEdgeDpPost(ob, nullptr, nullptr, 0, area, 1, VNXGetKeys(ob, VUER_SELECT_KEYS), SL_SELECT, dp,
                               g->clipBox);
        }
        sl_buttons_draw(ob);
        // Drawing the buttons may have ended the object, so the pointers taken earlier are not
        // used from here on.
        if (!(o = in_get(ob)) || !o->gdp || !o->sdp)
            return 0;
        o->sdp->collapsed = sl_empty(o->gdp->screenBox, 1) ? 1 : 0;
        // Set last, so that any earlier return or exception makes the guard clean up; from here it
        // just releases the bind.
        release.done = true;
        return 1;
    } catch (...) {
        sl_release_bound();
        return 0;
    }
}

void VNsliderDraw(VOhandle ob, VOevalCtx *)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp || !sl_rec(o->sdp))
            return;
        VOhandle decorations = 0;
        sl_bind(ob, &decorations);
        VNXDrawLayoutBox(ob, sl_templ(ob), sl_bound.layout);
        // Evaluation may have changed the object since the bind, so part and record are fetched
        // afresh. With no decorations collected, the labels and buttons are skipped too.
        if (decorations && (o = in_get(ob)) && o->gdp && sl_rec(o->sdp)) {
            SDP *s = o->sdp;
            GDP *g = o->gdp;
            SlRec *r = sl_rec(s);
            VOevalCtx c = g->ctx;
            c.transform = s->refTransform;
            c.clip = g->clipBox;
            const char *name = s->dataVar ? VGvdvarname(s->dataVar) : nullptr;
            if (r->digits)
                VNXSetFitLabel(sl_bound.digitsArea, nullptr, r->digits, s->refTransform, s->refTransform,
                               r->lastDigits ? r->lastDigits : "");
            /* The range and name texts are drawn from copies: the template
             * is shared by every object made from it. */
            for (const SlLabel &l : sl_labels) {
                VOhandle text = sl_bound.*l.text;
                if (!text)
                    continue;
                VOhandle copy = VOobReference(VNXobClone(text));
                if (!copy)
                    continue;
                if (l.text == &SlBound::varText)
                    VNXSetString(copy, name ? name : "");
                else
                    sl_fill_number(copy, r->format ? r->format : sl_default_format,
                                   l.text == &SlBound::minText ? r->minimum : r->maximum);
                VNXSetFitLabel(sl_bound.*l.area, nullptr, copy, s->refTransform, s->refTransform, nullptr);
                VOobEval(copy, 1, &c, nullptr);
                VOobDereference(copy);
            }
            if ((o->flags & IN_ECHOBOUND) && sl_bound.slider)
                VOobEval(sl_bound.slider, 1, &c, nullptr);
            // Entries of the deque are counted from 1.
            for (int32_t i = 1; i <= VOdqSize(decorations); i++)
                if (VOhandle d = (VOhandle)VOdqGetEntry(decorations, i))
                    VOobEval(d, 1, &c, nullptr);
            sl_buttons_draw(ob);
        }
        if (decorations)
            VOdqDereference(decorations);
        sl_release_bound();
    } catch (...) {
        sl_release_bound();
    }
}

void VNsliderUpdate(VOhandle ob, VOevalCtx *)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp || !sl_rec(o->sdp))
            return;
        SDP *s = o->sdp;
        bool full = VOinFullDraw(ob) != 0;
        bool update = VOinGetUpdateState(ob) != 0;
        // An ordinary call needs both an update state and a changed value; a full draw repaints
        // regardless.
        if (!full && (!update || s->value == s->shownValue))
            return;
        // A full draw outside the update state keeps the old shown value, so bar and digits repeat
        // what was on screen.
        if (update)
            s->shownValue = s->value;
        // The shown value is recorded before this test, so a collapsed object stays in step
        // without painting.
        if (s->collapsed)
            return;
        SlRec *r = sl_rec(s);
        GDP *g = o->gdp;
        bool drawn = sl_draw_bar(s, r, g, full);
        // Called in its own statement so that the digits are drawn even when the bar was.
        if (sl_draw_digits(ob, s, r, g, full))
            drawn = true;
        if (drawn && (o = in_get(ob)) && o->gdp) {
            o->gdp->redrawRequest = 1;
            if (VOinTakeInput(ob))
                GRflush();
        }
    } catch (...) {
    }
}

int32_t VNsliderInput(VOhandle ob, VUerRequest *request, intptr_t label, VOhandle location)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp || !sl_rec(o->sdp))
            return VN_NOT_HANDLED;
        SDP *s = o->sdp;
        GDP *g = o->gdp;
        SlRec *r = sl_rec(s);
        bool fromParent = false;
        double given = 0;
        if (!request) {
            /* A message: the parent's record starts with its kind, a
             * child's report with the child's label and then its kind. */
            if (!label)
                return VN_NOT_HANDLED;
            // Without a request the label carries the address of a record. The button labels 1, 2,
            // 3, 6 and 7 cannot be mistaken for SL_SET_VALUE, which is 27.
            auto *down = reinterpret_cast<const VNXdownMessage *>(label);
            if (g->parent && down->code == SL_SET_VALUE) {
                fromParent = true;
                given = down->first;
                double first = 0, second = 0, third = r->increment, fourth = 0;
                VNXGetScrollInfo(g->parent, &first, &second, &third, &fourth);
                // The range from setup is kept and just the increment is taken over; it must be
                // current before the half-increment shift further down.
                r->increment = third;
                label = SL_SELECT;
            } else {
                auto *m = reinterpret_cast<const VNXmessage *>(label);
                if (m->code != SL_SET)
                    return VN_NOT_HANDLED;
                switch (m->label) {
                case SL_DONE:
                case SL_CANCEL:
                case SL_RESTORE:
                case SL_UP:
                case SL_DOWN: label = m->label; break;
                default: return VN_NOT_HANDLED;
                }
            }
        }
        const double range = r->maximum - r->minimum;
        double value = s->value;
        int32_t result = VN_ACCEPT, report = 0;
        switch (label) {
        case SL_DONE:
            result = VN_DONE;
            report = SL_DONE;
            break;
        case SL_CANCEL:
            // Cancel and restore both go back to the none value; cancel also returns VN_CANCEL,
            // while restore keeps VN_ACCEPT.
            value = s->noneValue;
            result = VN_CANCEL;
            report = SL_CANCEL;
            break;
        case SL_RESTORE:
            value = s->noneValue;
            report = SL_RESTORE;
            break;
        case SL_UP:
        case SL_DOWN:
            // The step stops at the end of the range: from 95 with an increment of 10 and a
            // maximum of 100, up gives 100.
            value = label == SL_UP ? std::fmin(value + r->increment, r->maximum)
                                   : std::fmax(value - r->increment, r->minimum);
            value = VNXZeroCheck(value, range, r->increment);
            report = (int32_t)label;
            break;
        case SL_MOTION:
        case SL_SELECT:
            value = fromParent ? given : sl_location_value(r, location, value);
            value = VNXZeroCheck(value, range, r->increment);
            /* Embedded users count on the half-increment shift. */
            if (!s->dataVar && r->increment != 0)
                value = ((value - r->minimum) / r->increment + 0.5) * r->increment + r->minimum;
            if (fromParent) {
                // A value set by the parent is stored and shown but not reported, as report stays
                // 0; echoing it would send the parent its own message back.
                result = VN_NOT_HANDLED;
            } else if (VOloKey(location)) {
                // A key at the location completes the choice and reports SL_SET, while plain
                // motion reports SL_MOVED and input goes on.
                result = VN_DONE;
                report = SL_SET;
            } else {
                report = SL_MOVED;
            }
            break;
        default: return VN_NOT_HANDLED;
        }
        if (s->dataVar) {
            VPvdDValue(s->dataVar, value);
            // Read back after writing, so that the object shows what the variable really holds and
            // not what was asked for.
            value = VGvdDValue(s->dataVar, 0, 0, 0);
        } else {
            g->message.own = value;
        }
        s->value = value;
        VOevalCtx c = g->ctx;
        // The new value must be stored before these evaluations. They can end the object, so s, g
        // and r are not used afterwards and the handle is looked up again for the report.
        VOinEval(ob, 10, &c, nullptr);
        VOinEval(ob, 2, &c, nullptr);
        if (report && (o = in_get(ob)) && o->gdp && o->gdp->parent) {
            o->gdp->message.reported = value;
            VNXSendMessageUp(o->gdp->parent, report, &o->gdp->message);
        }
        return result;
    } catch (...) {
        return VN_NOT_HANDLED;
    }
}

void VNsliderTakeData(VOhandle ob)
{
    VNXTakeData(ob);
}

void VNsliderDataReset(VOhandle ob)
{
    VNXDataReset(ob);
}

void VNsliderUserEcho(VOhandle ob, int32_t reason, int32_t result)
{
    VNXUserEcho(ob, reason, result);
}

void VNsliderCleanup(VOhandle ob)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp)
            return;
        SDP *s = o->sdp;
        in_release_ref_transform(o);
        // Also reached from the guard of a failed setup, when the record may be only partly
        // filled; sl_free tests each member before releasing it.
        sl_free(s);
        VNXDeleteAllChildren(ob);
    } catch (...) {
    }
}

// Nothing is left to free here, since the record goes in cleanup; the method exists to fill its
// place in the table.
void VNsliderFreeData(VOhandle) {}

int32_t VNsliderGetInfo(VOhandle ob, VNsliderInfo *info)
{
    InputObject *o = in_get(ob);
    // The result is 0 without a record, so it fails before setup and after cleanup. The two thumb
    // edges read -1 until a bar has been drawn.
    SlRec *r = o ? sl_rec(o->sdp) : nullptr;
    if (!r || !info)
        return 0;
    *info = VNsliderInfo{r->minimum,    r->maximum,   r->increment, r->halfPage,  r->trackStart,
                         r->trackLength, r->direction, r->anchor,    r->scrollBar, r->shown,
                         r->thumb[1],   r->thumb[3],  r->format,    r->lastDigits ? r->lastDigits : "",
                         {r->sliderBox[0], r->sliderBox[1], r->sliderBox[2], r->sliderBox[3]}};
    return 1;
}

QN_END_DECLS

namespace {

// Fills the graph-name table's rows of the two class words when the
// library loads, so views naming them find the class.
[[maybe_unused]] const bool sl_registered = [] {
    // The address of the function pointer is registered, not its value, so VNslider and
    // VNscrollbar must stay objects of static lifetime.
    VI_register_builtin_graph("VNslider", &VNslider);
    VI_register_builtin_graph("VNscrollbar", &VNscrollbar);
    return true;
}();

} // namespace
