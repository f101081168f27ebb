/* The two-dimensional slider class (VNxy and VNslider2D share it): a marker
 * in a field shows the point of two variables, moved by clicks, drags and
 * eight step buttons. VOinEval (inobject.cpp) runs the methods; they bind
 * the template through VNXExtractObjects and draw and post through the
 * support layer (support.cpp, support_draw.cpp). */
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "input_internal.h"
#include "qn_color.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_error.h"
#include "qn_graphics.h"
#include "qn_location.h"
#include "qn_memory.h"
#include "qn_objutil.h"
#include "qn_patmatch.h"
#include "qn_prim.h"
#include "qn_slider2d.h"
#include "qn_text.h"
#include "qn_transform.h"
#include "qn_vardesc.h"
#include "qnkit/core/core_internal.h"

// Turns a screen point or a button step into a pair of values and shows that pair as a marker and
// two digit texts. The setup hangs an XyData on the first class word, posts the event requests and
// lets the bind go; the draw binds the template again to paint the fixed parts. Input changes newX
// and newY, runs two evaluations of the object and then stores the pair in the variables, while
// the update copies new to shown and repaints what differs. The static xy_bound is shared by all
// objects, so a bind must end in xy_release before another starts. The cleanup frees the XyData
// and must run before a new one is hung in its place.
struct DRAWPORT;

namespace {

const char *const xy_word = "VNslider2D";

// The labels are both request labels and button labels. The range XY_NORTH to XY_SW must stay
// unbroken and in the order of xy_directions, since a label minus XY_NORTH is the row index: 14
// gives row 4, the NE step. XY_COMPLETED is different in kind, being the code of a button's
// message.
enum { XY_DONE = 1, XY_CANCEL = 2, XY_RESTORE = 3, XY_NORTH = 10, XY_SW = 17, XY_MOTION = 1001,
       XY_SELECT = 1002, XY_ACTIVATE = 1003, XY_DEACTIVATE = 1004, XY_TOGGLE = 1005, XY_TRACK = 1006,
       XY_COMPLETED = 106 };
/* Key types of the activation requests. */
enum { XY_KEYS_ACTIVATE = 5, XY_KEYS_DEACTIVATE = 6, XY_KEYS_TOGGLE = 7, XY_KEYS_TRACK = 8 };
/* Marker shape bits. */
enum { XY_FCIRCLE = 1, XY_UCIRCLE = 2, XY_DOT = 4, XY_URECT = 8, XY_FRECT = 16, XY_PLUS = 32, XY_OBJ = 64 };
/* Fixed-point bits. */
enum { XY_TOP = 1, XY_BOTTOM = 2, XY_LEFT = 4, XY_RIGHT = 8, XY_CENTRED = 16 };

// The working buffer in xy_show_digits and the remembered text both hold this many characters and
// a closing null, and the padding stops here as well.
constexpr int32_t xy_digits_max = 80;

/* One axis's digits: clone, format, area, erase colour, last text. */
struct XyDigits {
    // A null text means the axis shows no digits; xy_show_digits tests this first, so the other
    // members need no test of their own.
    VOhandle text;
    VOhandle erase;
    double box[4];
    char format[64];
    // Held without its padding, so that the comparison with the next text and the count of blanks
    // to add both work on the real digits.
    char last[xy_digits_max + 1];
};

/* The class's own part, kept beside the specific part (its first class
 * word) and made at setup with VUmalloc. */
struct XyData {
    // Zero keeps the marker off the screen but leaves the digits working. The setup clears it for
    // a template without a slider area and for a field too small to have an inside.
    uint8_t echo;
    int32_t fixed;
    // The screen place of the value point at the last drawing, before xy_centre shifts it for the
    // fixed point. A negative lastX means no marker has been drawn yet, so there is nothing to
    // erase.
    double lastX, lastY;
    // The lower corner and the extent of the slider rectangle. xy_take_point subtracts the corner
    // to get from screen to value, and the update adds it to go the other way, so the two must
    // stay in step.
    double boxX1, boxY1, boxW, boxH;
    double rasterRect[4];
    // Nonzero while the pixels under the marker are saved. It belongs with rasterRect, whose first
    // two numbers say where the pixels go back; both are set together.
    intptr_t raster;
    int32_t shapes;
    double markerSize;
    double minX, minY, maxX, maxY, incX, incY;
    XyDigits digits[2];
    // The inverse of the reference transform, needed to place a marker object: the marker's centre
    // is a screen point while the object is moved in layout coordinates. Null when there is no
    // reference transform.
    VOhandle inverse;
    VOhandle marker;
    // The placement used when the marker object was last drawn. Erasing needs this old placement,
    // so it is replaced in the drawing branch and left alone while erasing.
    VOhandle markerXf;
    VItd *marks[2];
    // 2 erases by drawing the marker again in the erase colour; 0 puts back the saved raster. It
    // can change from 0 to 2 during an update when a raster cannot be saved.
    int32_t eraseMethod;
    // Each stays null when its request was not posted, for motion when polling is off and for the
    // others when no keys are defined. xy_req accepts null for this reason.
    VUerRequest *motion, *activate, *deactivate, *toggle;
    double slider[4];
};

XyData *xy_data(SDP *s)
{
    // Null before the setup has made the data and again after the cleanup, which is how the
    // methods tell that there is nothing to work on.
    return s ? reinterpret_cast<XyData *>(s->classWords[0]) : nullptr;
}

/* The template's named objects while bound (one bind at a time). */
struct XyBound {
    VOhandle layout, slider, digitsX, digitsY, minX, minY, maxX, maxY, varX, varY;
    VOhandle cancelArea, doneArea, restoreArea;
    VOhandle dirArea[8];
    VOhandle cancelButton, doneButton, restoreButton;
    VOhandle dirButton[8];
    VOhandle upY, up, upX, downY, down, downX, xyArea;
    VOhandle xyText, sliderText, digitsXText, digitsYText, minXText, minYText, maxXText, maxYText;
    VOhandle varXText, varYText, cancelText, doneText, restoreText;
    VOhandle dirText[8];
    VOhandle echoObj, markerObj, markerObject;
};
// The name lists in xy_bind point straight into this object, so its members must stay at a fixed
// address while the extraction fills them.
XyBound xy_bound = {};

/* The direction buttons in label order 10..17 with their steps. */
struct XyDirection {
    const char *area, *button, *text;
    int32_t dx, dy;
};
constexpr XyDirection xy_directions[8] = {
    {"North.area", "North.button", "North.text", 0, 1}, {"South.area", "South.button", "South.text", 0, -1},
    {"East.area", "East.button", "East.text", 1, 0},    {"West.area", "West.button", "West.text", -1, 0},
    {"NE.area", "NE.button", "NE.text", 1, 1},          {"NW.area", "NW.button", "NW.text", -1, 1},
    {"SE.area", "SE.button", "SE.text", 1, -1},         {"SW.area", "SW.button", "SW.text", -1, -1},
};

/* The alternative names that take a direction area's place: the index in
 * xy_directions and the member holding the alternative. */
struct XyAlias {
    int32_t direction;
    VOhandle XyBound::*alias;
};
constexpr XyAlias xy_aliases[] = {
    {4, &XyBound::up}, {2, &XyBound::upX}, {0, &XyBound::upY},
    {7, &XyBound::down}, {3, &XyBound::downX}, {1, &XyBound::downY},
};

VOhandle xy_templ(VOhandle ob)
{
    // Gives 0 without a technique. The setup then works with no template at all: the clip box
    // becomes the field and the default shapes become the marker.
    VOhandle t = VOinTechnique(ob, VO_UNSET_COLOR);
    return t ? VOitGetTemplate(t) : 0;
}

bool xy_empty_inside(const double *box)
{
    // Tests what is left after taking one unit off each side for the frame. A box from 10 to 11
    // gives 10 < 11 and is empty; from 10 to 12 it gives 11 < 11, which is false, so one column
    // remains.
    return box[2] - 1 < box[0] + 1 || box[3] - 1 < box[1] + 1;
}

bool xy_meets(const double *a, const double *b)
{
    double out[4];
    return VOuVpIntersect(a, b, out) != 0;
}

/* Binds the template's names inside "Layout.area" (or, without one, inside
 * "Slider2D.area"); with decorations the unbound objects are collected. */
void xy_bind(VOhandle templ, VOhandle *decorations)
{
    // Cleared before the early return, so a caller without a template finds 0 and has no
    // collection to give back.
    if (decorations)
        *decorations = 0;
    XyBound &b = xy_bound;
    b = XyBound{};
    if (!templ)
        return;
    std::vector<VNXtod> list = {
        {"Layout.area", &b.layout, 0, 0},         {"Slider2D.area", &b.slider, 0, 0},
        {"Digits_X.area", &b.digitsX, 0, 0},      {"Digits_Y.area", &b.digitsY, 0, 0},
        {"Min_X.area", &b.minX, 0, 0},            {"Min_Y.area", &b.minY, 0, 0},
        {"Max_X.area", &b.maxX, 0, 0},            {"Max_Y.area", &b.maxY, 0, 0},
        {"Varname_X.area", &b.varX, 0, 0},        {"Varname_Y.area", &b.varY, 0, 0},
        {"Cancel.area", &b.cancelArea, 0, 0},     {"Done.area", &b.doneArea, 0, 0},
        {"Restore.area", &b.restoreArea, 0, 0},   {"Cancel.button", &b.cancelButton, 0, 0},
        {"Done.button", &b.doneButton, 0, 0},     {"Restore.button", &b.restoreButton, 0, 0},
        {"Up_Y.area", &b.upY, 0, 0},              {"Up.area", &b.up, 0, 0},
        {"Up_X.area", &b.upX, 0, 0},              {"Down_Y.area", &b.downY, 0, 0},
        {"Down.area", &b.down, 0, 0},             {"Down_X.area", &b.downX, 0, 0},
        {"XY.area", &b.xyArea, 0, 0},             {"XY.text", &b.xyText, 0, 0},
        {"Slider2D.text", &b.sliderText, 0, 0},   {"Digits_X.text", &b.digitsXText, 0, 0},
        {"Digits_Y.text", &b.digitsYText, 0, 0},  {"Min_X.text", &b.minXText, 0, 0},
        {"Min_Y.text", &b.minYText, 0, 0},        {"Max_X.text", &b.maxXText, 0, 0},
        {"Max_Y.text", &b.maxYText, 0, 0},        {"Varname_X.text", &b.varXText, 0, 0},
        {"Varname_Y.text", &b.varYText, 0, 0},    {"Cancel.text", &b.cancelText, 0, 0},
        {"Done.text", &b.doneText, 0, 0},         {"Restore.text", &b.restoreText, 0, 0},
        {"Echo.obj", &b.echoObj, 0, 0},           {"Marker.obj", &b.markerObj, 0, 0},
        {"Marker.object", &b.markerObject, 0, 0},
    };
    for (int32_t i = 0; i < 8; i++) {
        list.push_back({xy_directions[i].area, &b.dirArea[i], 0, 0});
        list.push_back({xy_directions[i].button, &b.dirButton[i], 0, 0});
        list.push_back({xy_directions[i].text, &b.dirText[i], 0, 0});
    }
    // The row of nulls ends the list, so the direction rows have to be added before it.
    list.push_back({nullptr, nullptr, 0, 0});
    VNXExtractObjects(templ, "Layout.area", list.data(), decorations);
    // The first pass found no layout, so its collected decorations are given back before the
    // second pass stores its own collection in the same variable.
    if (!b.layout) {
        if (decorations && *decorations)
            VOdqDereference(*decorations);
        VNXExtractObjects(templ, "Slider2D.area", list.data(), decorations);
    }
    // An alternative name wins over the plain one when both are present. Up takes the NE row, Up_X
    // East and Up_Y North; Down takes SW, Down_X West and Down_Y South.
    for (const XyAlias &a : xy_aliases)
        if (b.*a.alias)
            b.dirArea[a.direction] = b.*a.alias;
    if (b.xyArea)
        b.slider = b.xyArea;
    if (b.xyText)
        b.sliderText = b.xyText;
    // The order of these two tests sets the rank: Marker.obj wins over Echo.obj, and Echo.obj wins
    // over Marker.object.
    if (b.echoObj)
        b.markerObject = b.echoObj;
    if (b.markerObj)
        b.markerObject = b.markerObj;
}

void xy_release()
{
    // Clears the handles without dropping any reference. What has to outlive the bind must be
    // cloned and referenced first, as the setup does with the digit texts and the marker.
    xy_bound = XyBound{};
}

/* The buttons: Done, Cancel, Restore with their keys, then the eight
 * directions without keys. */
void xy_buttons(VOhandle ob)
{
    XyBound &b = xy_bound;
    const struct {
        VOhandle area, text, button;
        int32_t label, keys;
    } fixed[] = {
        {b.doneArea, b.doneText, b.doneButton, XY_DONE, VUER_DONE_KEYS},
        {b.cancelArea, b.cancelText, b.cancelButton, XY_CANCEL, VUER_CANCEL_KEYS},
        {b.restoreArea, b.restoreText, b.restoreButton, XY_RESTORE, VUER_RESTORE_KEYS},
    };
    for (const auto &f : fixed) {
        // The object is looked up again before each button, so the loop stops as soon as it no
        // longer exists.
        if (!in_get(ob))
            return;
        VNXDrawButton(ob, f.area, f.text, f.button, f.label, f.keys, 0);
    }
    for (int32_t i = 0; i < 8; i++) {
        if (!in_get(ob))
            return;
        VNXDrawButton(ob, b.dirArea[i], b.dirText[i], b.dirButton[i], XY_NORTH + i, 0, 0);
    }
}

/* The text after the first ':' of a flag, or null. */
const char *xy_after_colon(VOhandle flag)
{
    const char *s = flag ? VNXGetString(flag) : nullptr;
    const char *c = s ? std::strchr(s, ':') : nullptr;
    return c ? c + 1 : nullptr;
}

/* A number after the flag's ':' (blanks skipped, read in the C locale). */
bool xy_number(VOhandle flag, double *out)
{
    const char *s = xy_after_colon(flag);
    if (!s)
        return false;
    while (*s == ' ' || *s == '\t')
        s++;
    // A leading plus is skipped by hand because std::from_chars does not accept one. It does not
    // skip blanks either, hence the loop before.
    if (*s == '+')
        s++;
    double v = 0;
    auto r = std::from_chars(s, s + std::strlen(s), v);
    // Text after the number is ignored, so "5 percent" reads as 5. On a failure the caller's value
    // stays as it was, which lets the callers keep their defaults.
    if (r.ec != std::errc() || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

bool xy_match(VOhandle flag, const char *pattern)
{
    return VNXGetTwoStateFlag(flag, pattern, nullptr, 1, 0, 0) == 1;
}

/* Marker shape words; an unfilled word is tried before its filled one,
 * since a pattern matches anywhere in a word. */
struct XyShapeWord {
    const char *pattern;
    int32_t bit;
};
constexpr XyShapeWord xy_shape_words[] = {
    {" *unfilled *circle", XY_UCIRCLE}, {" *unfilled *rect", XY_URECT}, {" *filled *circle", XY_FCIRCLE},
    {" *filled *rect", XY_FRECT},       {" *plus", XY_PLUS},            {" *dot", XY_DOT},
    {" *obj", XY_OBJ},
};

/* The shapes named by the ':'-separated words of the flag (0 for none). */
int32_t xy_shapes(VOhandle flag)
{
    const char *s = xy_after_colon(flag);
    if (!s)
        return 0;
    // Each word between colons adds one bit at most. For "EchoMethod: unfilled circle: dot" the
    // words are " unfilled circle" and " dot", giving 2 | 4 = 6; a word that fits no pattern adds
    // nothing.
    int32_t bits = 0;
    while (*s) {
        const char *end = std::strchr(s, ':');
        size_t n = end ? (size_t)(end - s) : std::strlen(s);
        std::string word(s, n);
        for (const XyShapeWord &w : xy_shape_words)
            if (VIpatmatch(word.c_str(), w.pattern, 1) == 1) {
                bits |= w.bit;
                // Stopping at the first fit keeps "unfilled circle" from also setting the filled
                // circle's bit through the later pattern.
                break;
            }
        s += n;
        if (*s == ':')
            s++;
    }
    return bits;
}

// The words for which point of the marker sits on the value. xy_flags takes the first row that
// fits; a corner sets two bits, an edge one.
constexpr struct {
    const char *pattern;
    int32_t fixed;
} xy_fixed_words[] = {
    {"corner *: *ul", XY_TOP | XY_LEFT},    {"corner *: *ur", XY_TOP | XY_RIGHT},
    {"corner *: *ll", XY_BOTTOM | XY_LEFT}, {"corner *: *lr", XY_BOTTOM | XY_RIGHT},
    {"edge *: *top", XY_TOP},               {"edge *: *bot", XY_BOTTOM},
    {"edge *: *left", XY_LEFT},             {"edge *: *right", XY_RIGHT},
    {"centered", XY_CENTRED},
};

/* Reads the class's flags. 0 when "VNtype.flag" names another class. */
bool xy_flags(VOhandle templ, SDP *s, XyData *d, bool *echoMethodGiven)
{
    VOhandle type = 0, echo = 0, inc = 0, incX = 0, incY = 0, fixed = 0, icon = 0, method = 0, marker = 0,
             erase = 0, markerErase = 0;
    VNXtod list[] = {
        {"VNtype.flag", &type, 0, 0},          {"Echo.flag", &echo, 0, 0},
        {"Increment.flag", &inc, 0, 0},        {"IncrementX.flag", &incX, 0, 0},
        {"IncrementY.flag", &incY, 0, 0},      {"Fixed.flag", &fixed, 0, 0},
        {"IconSize.flag", &icon, 0, 0},        {"EchoMethod.flag", &method, 0, 0},
        {"EchoMarker.flag", &marker, 0, 0},    {"EraseMethod.flag", &erase, 0, 0},
        {"MarkerEraseMethod.flag", &markerErase, 0, 0}, {nullptr, nullptr, 0, 0},
    };
    VNXExtractObjects(templ, "Flags.area", list, nullptr);
    // A template without a type flag is accepted. The flag counts as a refusal when it is present
    // and names neither word of this class.
    if (type && !xy_match(type, ": *VNxy") && !xy_match(type, ": *VNslider2D"))
        return false;
    VNXGetFlagsFromTemplate(templ, s);   /* poll and post type */
    d->echo = (uint8_t)VNXGetTwoStateFlag(echo, nullptr, nullptr, 1, 0, 1);
    /* An increment that does not come out finite would turn a step of
     * the other axis (0 x increment) into no number at all: it is kept. */
    auto step = [](double &out, double low, double high, VOhandle flag) {
        double pct = 0;
        if (xy_number(flag, &pct) && std::isfinite((high - low) * 0.01 * pct))
            out = (high - low) * 0.01 * pct;
    };
    // The common increment goes first to both axes, and the flags for a single axis follow so that
    // they can replace it. Minimum and maximum must already be in the data, since the percentage
    // is taken from them.
    step(d->incX, d->minX, d->maxX, inc);
    step(d->incY, d->minY, d->maxY, inc);
    step(d->incX, d->minX, d->maxX, incX);
    step(d->incY, d->minY, d->maxY, incY);
    if (fixed)
        for (const auto &f : xy_fixed_words)
            if (xy_match(fixed, f.pattern)) {
                d->fixed = f.fixed;
                break;
            }
    double size = 0;
    /* A size from the template is kept to what a screen can show. */
    if (xy_number(icon, &size) && size >= 1 && size <= 32767)
        d->markerSize = std::trunc(size);
    // EchoMarker.flag takes the place of EchoMethod.flag when both are given.
    if (marker)
        method = marker;
    *echoMethodGiven = method != 0;
    // A given flag replaces the default shapes completely, so one without a known word leaves no
    // shape to draw.
    if (method)
        d->shapes = xy_shapes(method);
    if (markerErase)
        erase = markerErase;
    d->eraseMethod = erase && xy_match(erase, ": *erase") && !xy_match(erase, ": *restore[_ ]raster") ? 2 : 0;
    // This comes after the flag is read, so that a display whose raster query gives 0 uses the
    // erase colour whatever the template asks for.
    if (!GRrasquery(14))
        d->eraseMethod = 2;
    return true;
}

/* A format of one floating conversion, as the digits use it. */
bool xy_good_format(VOhandle probe, const char *format)
{
    double zero = 0;
    uint32_t w[2];
    // VNXFillString takes its argument as 32-bit words, so the eight bytes of the double are
    // passed as two halves in memory order. The same split is used wherever a value is formatted.
    std::memcpy(w, &zero, sizeof w);
    return format && *format && VNXFillString(probe, format, w[0], w[1]);
}

/* Sets up one axis's digits from its area and text. */
void xy_digits_setup(VOhandle ob, XyDigits &dg, VOhandle area, VOhandle text, VOhandle ref, VOhandle layout)
{
    // The default format is set before any return because the texts for the minimum and maximum
    // use it too, even on an axis that has no digits of its own.
    std::snprintf(dg.format, sizeof dg.format, "%s", "%.6g");
    dg.last[0] = 0;
    if (!area || !text)
        return;
    VNXGetRectangle(area, ref, dg.box);
    if (xy_empty_inside(dg.box))
        return;
    // The digits work on a clone, since their string is rewritten for each new value and the
    // template's own text has to keep its format string.
    dg.text = VOobReference(VNXobClone(text));
    if (!dg.text)
        return;
    // The string of the template's text serves as the format if it fits the buffer and a trial
    // fill succeeds. The trial goes into the clone, so the string read here is not overwritten by
    // it.
    const char *own = VNXGetString(text);
    if (own && std::strlen(own) < sizeof dg.format && xy_good_format(dg.text, own))
        std::snprintf(dg.format, sizeof dg.format, "%s", own);
    dg.erase = VNXGetEraseColor(area, layout, ob);
}

/* Formats a value into the text with the axis's format. */
void xy_fill(VOhandle text, const char *format, double v)
{
    uint32_t w[2];
    std::memcpy(w, &v, sizeof w);
    VNXFillString(text, format, w[0], w[1]);
}

int32_t xy_index(VOhandle colour, int32_t fallback)
{
    return colour ? VOcoIndex(colour) : fallback;
}

/* The marker square around the centre: x1, y1, x2, y2. */
void xy_square(const XyData *d, const double *centre, double *sq)
{
    // Half the size is cut to a whole number: a size of 20 or 21 gives 10, and a centre at 100
    // gives sides at 90 and 110. xy_marker cuts it the same way, so the saved raster covers the
    // frame and the lines.
    double half = std::trunc(d->markerSize / 2);
    sq[0] = centre[0] - half;
    sq[1] = centre[1] - half;
    sq[2] = centre[0] + half;
    sq[3] = centre[1] + half;
}

/* The centre of the marker for the value point, by the fixed point. */
void xy_centre(const XyData *d, double x, double y, double *c)
{
    // Screen y grows upwards here. With a size of 20 and the upper left corner fixed, the value
    // point (150, 80) gives the centre (160, 70), which puts that corner on the value. The centred
    // case sets none of the four bits and keeps the point.
    double half = d->markerSize / 2;
    c[0] = x;
    c[1] = y;
    if (d->fixed & XY_TOP)
        c[1] -= half;
    if (d->fixed & XY_BOTTOM)
        c[1] += half;
    if (d->fixed & XY_LEFT)
        c[0] += half;
    if (d->fixed & XY_RIGHT)
        c[0] -= half;
}

/* Draws (or, with erase, removes by drawing in the erase colour) the
 * marker's shapes around the centre. */
void xy_marker(InputObject *o, XyData *d, const double *c, bool erase)
{
    GDP *g = o->gdp;
    SDP *s = o->sdp;
    int32_t fore = erase ? xy_index(s->eraseColor, g->backIndex) : g->foreIndex;
    // While erasing, the background takes the erase colour too, so parts drawn in either colour
    // vanish.
    int32_t back = erase ? fore : g->backIndex;
    const double *clip = g->clipBox;
    double **obs = g->ctx.obscure;
    double half = std::trunc(d->markerSize / 2);
    GRpoint centre = {c[0], c[1]};
    GRpoint p1 = {c[0] - half, c[1] - half}, p2 = {c[0] + half, c[1] + half};
    GRcolor(fore);
    GRbackcolor(back);
    if (d->shapes & (XY_FCIRCLE | XY_UCIRCLE))
        VOgCircle(&centre, (int32_t)half, (d->shapes & (XY_FCIRCLE | XY_FRECT)) ? 1 : 0, clip, obs);
    if (d->shapes & XY_DOT)
        VOgDot(&centre, clip, obs);
    if (d->shapes & XY_URECT)
        VOgFrame(&p1, &p2, 1, 1, clip, obs);
    if (d->shapes & XY_FRECT)
        VOgRect(&p1, &p2, clip, obs);
    if (d->shapes & XY_PLUS) {
        GRpoint a = {c[0], c[1] - half}, b = {c[0], c[1] + half};
        GRpoint l = {c[0] - half, c[1]}, r = {c[0] + half, c[1]};
        VOgLine(&a, &b, 1, 1, clip, obs);
        VOgLine(&l, &r, 1, 1, clip, obs);
    }
    if ((d->shapes & XY_OBJ) && d->marker) {
        if (!erase) {
            // The centre is taken back to layout coordinates, the object is moved there, and the
            // reference transform is put after the move to bring the result to the screen again.
            double p[2] = {c[0], c[1]};
            if (d->inverse)
                VOxfPoint(d->inverse, p);
            VOhandle move = VNXMoveObjToPoint(d->marker, p);
            VOhandle placed = VOxfReference(s->refTransform ? VOxfCatCreate(move, s->refTransform) : move);
            VOxfDereference(move);
            if (d->markerXf)
                VOxfDereference(d->markerXf);
            d->markerXf = placed;
        }
        if (d->markerXf) {
            // A copy of the context is changed, so the object's own transform and clip stay as
            // they are for the calls that follow.
            VOevalCtx ctx = g->ctx;
            ctx.transform = d->markerXf;
            ctx.clip = g->clipBox;
            VOobEval(d->marker, erase ? 5 : 1, &ctx, nullptr);
        }
    }
    // The drawing colours are put back because the erase branch may have left the erase colour
    // set.
    GRcolor(g->foreIndex);
    GRbackcolor(g->backIndex);
}

/* Shows one axis's value in its digits (nothing when unchanged and not
 * fully drawn); the text is padded to the last text's length. */
bool xy_show_digits(InputObject *o, XyDigits &dg, double value, bool full)
{
    GDP *g = o->gdp;
    // Digits outside the clip box are left out before any formatting, so the remembered text still
    // names what was last drawn.
    if (!dg.text || !xy_meets(dg.box, g->clipBox))
        return false;
    char text[xy_digits_max + 1];
    uint32_t w[2];
    std::memcpy(w, &value, sizeof w);
    if (!VNXFillString(dg.text, dg.format, w[0], w[1]))
        return false;
    std::snprintf(text, sizeof text, "%s", VNXGetString(dg.text));
    if (!full && std::strcmp(text, dg.last) == 0)
        return false;
    // The old length has to be taken before the remembered text is overwritten. After "12.345" the
    // text "7" is drawn as "7" with five blanks, so it covers the old digits.
    size_t len = std::strlen(text), last = std::strlen(dg.last);
    std::snprintf(dg.last, sizeof dg.last, "%s", text);
    while (len < last && len < xy_digits_max)
        text[len++] = ' ';
    text[len] = 0;
    VNXSetString(dg.text, text);
    // One unit is left on each side so that clearing the background does not remove the frame of
    // the digits area.
    double inner[4] = {dg.box[0] + 1, dg.box[1] + 1, dg.box[2] - 1, dg.box[3] - 1};
    VNXDrawRect(xy_index(dg.erase, g->backIndex), inner, g->clipBox, g->ctx.obscure);
    VOevalCtx ctx = g->ctx;
    ctx.clip = g->clipBox;
    VOobEval(dg.text, 1, &ctx, nullptr);
    return true;
}

/* Whether the location's key is one of the select keys. */
bool xy_select_key(VOhandle ob, VOhandle location)
{
    // A location made by a mouse button has key 0 and is refused here, even when the key list is
    // empty. An empty list accepts any other key; a filled one is compared with the key's low
    // byte.
    int32_t key = location ? VOloKey(location) : 0;
    const char *keys = VNXGetKeys(ob, VUER_SELECT_KEYS);
    if (!keys || key == 0)
        return false;
    if (!*keys)
        return true;
    for (const char *k = keys; *k; k++)
        if ((unsigned char)*k == (key & 0xFF))
            return true;
    return false;
}

/* Takes the point of the location into both values; the result. */
int32_t xy_take_point(SDP *s, XyData *d, VOhandle location)
{
    const double *p = location ? VOloScpGet(location) : nullptr;
    // Without a point both values stay unchanged. Otherwise the distance from the field's lower
    // corner is cut to whole units and looked up in the marks: with the corner at 100, a point at
    // 150.7 becomes 50.
    if (p) {
        s->newX = VNXFindNearestMark(std::trunc(p[0] - d->boxX1), d->marks[0]);
        s->newY = VNXFindNearestMark(std::trunc(p[1] - d->boxY1), d->marks[1]);
        s->newX = VNXZeroCheck(s->newX, d->maxX - d->minX, d->incX);
        s->newY = VNXZeroCheck(s->newY, d->maxY - d->minY, d->incY);
    }
    // A key or a button ends the input with VN_DONE, while plain pointer motion carries neither
    // and gives VN_ACCEPT, so the marker follows the pointer until a press.
    bool pressed = location && (VOloKey(location) != 0 || VOloButton(location) != 0);
    return pressed ? VN_DONE : VN_ACCEPT;
}

double xy_clamp(double v, double lo, double hi)
{
    // The bounds are put in order first, so an axis whose minimum is greater than its maximum is
    // still kept inside its range.
    double a = lo < hi ? lo : hi, b = lo < hi ? hi : lo;
    return v < a ? a : v > b ? b : v;
}

void xy_req(VUerRequest *r, bool on)
{
    if (!r)
        return;
    if (on)
        VUerActivate(r);
    else
        VUerDeactivate(r);
}

/* Hands the event on to the other requests with the activation request
 * off, as the activation itself; the result. */
int32_t xy_activate(VOhandle ob, XyData *d, VOhandle location, bool viaToggle)
{
    VOinState(ob, 1);
    // The activation request goes off before the event is passed on, or the same event would reach
    // it again. It stays off until the deactivation branch of VNxyInput turns it on.
    xy_req(d->activate, false);
    // The event goes further when its key is also a select key, so that one press can both
    // activate the slider and pick a point. Any other key just activates.
    if (!xy_select_key(ob, location))
        return VN_ACCEPT;
    if (viaToggle)
        xy_req(d->toggle, false);
    int32_t r = VUerHandleLocEvent(location);
    // Handling the event can run arbitrary requests, so the object and its data are fetched again
    // before the toggle request is turned back on; the old pointer d is not used after that call.
    if (viaToggle)
        if (InputObject *o = in_get(ob))
            if (XyData *dd = xy_data(o->sdp))
                xy_req(dd->toggle, true);
    return r;
}

} // namespace

QN_BEGIN_DECLS

VNclassFn VNxy = VNxyClass;
VNclassFn VNslider2D = VNslider2DClass;

/* Both words share one table of methods. */
static VNclass *xy_fill_table(VNclass *table, VNclass *own)
{
    // Without a table from the caller the methods go into the static table of the word's own
    // function, which lives as long as the program.
    VNclass *t = table ? table : own;
    *t = VNclass{VNxySetup,     VNxyDraw,     VNxyUpdate,  VNxyInput,   VNxyTakeData,
                 VNxyDataReset, VNxyUserEcho, VNxyCleanup, VNxyFreeData};
    return t;
}

VNclass *VNxyClass(VNclass *table)
{
    static VNclass own;
    return xy_fill_table(table, &own);
}

VNclass *VNslider2DClass(VNclass *table)
{
    static VNclass own;
    return xy_fill_table(table, &own);
}

// Returns 1 when the object can be drawn and used, 0 otherwise. Data and transform come first,
// then flags and bind, then geometry and marks, and last the buttons and requests, each step using
// what the earlier ones stored.
int32_t VNxySetup(VOhandle ob, VOevalCtx *)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp)
            return 0;
        SDP *s = o->sdp;
        GDP *g = o->gdp;
        s->className = xy_word;
        VNxyCleanup(ob);   /* a second setup starts afresh */
        VDP **vars = VNXGetVarList(ob);
        if (!vars)
            return 0;
        auto *d = static_cast<XyData *>(VUmalloc(sizeof(XyData)));
        if (!d)
            return 0;
        std::memset(d, 0, sizeof *d);
        // The data is hung on the object at once, so that the cleanup run by Release can find and
        // free it on any later failure.
        s->classWords[0] = (intptr_t)d;
        s->xVar = vars[0];
        s->yVar = vars[1];
        // The ranges have to be read before the flags, because a percentage increment is worked
        // out from them.
        VNXGetVdpInfo(s->xVar, &d->minX, &d->maxX, &d->incX);
        VNXGetVdpInfo(s->yVar, &d->minY, &d->maxY, &d->incY);
        s->eraseColor = g->back;
        d->shapes = XY_PLUS | XY_UCIRCLE;
        d->markerSize = 20.0;
        d->fixed = XY_CENTRED;
        d->echo = 1;
        d->lastX = d->lastY = -1.0;
        s->poll = 1;

        /* On every way out the bind is released; on a failure also what
         * the setup made, since an undrawable object is never cleaned up. */
        struct Release {
            VOhandle ob;
            bool done = false;
            ~Release()
            {
                xy_release();
                if (!done)
                    VNxyCleanup(ob);
            }
        } release{ob};

        VOhandle templ = xy_templ(ob);
        bool methodGiven = false;
        if (templ) {
            if (!xy_flags(templ, s, d, &methodGiven)) {
                VEerrsignal(VE_SEVERE, 24, "Supplied template is not a 2D slider template. Check VNtype.flag ",
                            xy_word);
                return 0;
            }
            xy_bind(templ, nullptr);
            if (!xy_bound.layout && !xy_bound.slider) {
                VEerrsignal(VE_FATAL, 24, "Layout must contain Layout.area", xy_word);
                return 0;
            }
        }
        XyBound &b = xy_bound;
        s->refTransform = VNXCreateRefTransform(b.layout, g->screenBox);
        if (s->refTransform)
            d->inverse = VOxfReference(VOxfInvCreate(s->refTransform));

        if (templ) {
            if (d->eraseMethod == 2 && b.slider)
                if (VOhandle c = VNXGetEraseColor(b.slider, b.layout, ob))
                    s->eraseColor = c;
            if (b.markerObject && (b.slider || b.layout)) {
                d->marker = VOobReference(VNXobClone(b.markerObject));
                // A marker object replaces the default plus and circle. When the template names
                // shapes as well, the object is drawn together with them.
                d->shapes = methodGiven ? d->shapes | XY_OBJ : XY_OBJ;
                double move[2] = {0, 0}, box[4];
                // The marker's move point is in layout coordinates and its rectangle in screen
                // coordinates, so the point goes through the reference transform before the two
                // are compared.
                VOuGetMovePt(d->marker, move);
                VNXGetRectangle(d->marker, s->refTransform, box);
                double px = move[0], py = move[1];
                double sp[2] = {px, py};
                if (s->refTransform)
                    VOxfPoint(s->refTransform, sp);
                px = sp[0];
                py = sp[1];
                double reach = std::fabs(box[2] - px + 1);
                reach = std::fmax(reach, std::fabs(box[0] - px + 1));
                reach = std::fmax(reach, std::fabs(box[3] - py + 1));
                reach = std::fmax(reach, std::fabs(box[1] - py + 1));
                reach = std::trunc(reach);
                if (reach > d->markerSize)
                    d->markerSize = reach;
                // The object is placed by its own move point, so a fixed corner or edge from the
                // flags is set aside.
                d->fixed = XY_CENTRED;
            } else {
                d->shapes &= ~XY_OBJ;
            }
        } else {
            // Without an object to draw, the object bit from the flags is taken away; the same is
            // done above for a template that has no marker object.
            d->shapes &= ~XY_OBJ;
        }
        if (b.slider) {
            VNXGetRectangle(b.slider, s->refTransform, d->slider);
        } else {
            // Without a slider area the whole clip box takes the events. If a template was given,
            // the marker is switched off as well, while input and digits go on.
            std::memcpy(d->slider, g->clipBox, sizeof d->slider);
            if (templ)
                d->echo = 0;
        }
        if (templ) {
            xy_digits_setup(ob, d->digits[0], b.digitsX, b.digitsXText, s->refTransform, b.layout);
            xy_digits_setup(ob, d->digits[1], b.digitsY, b.digitsYText, s->refTransform, b.layout);
        } else {
            std::snprintf(d->digits[0].format, sizeof d->digits[0].format, "%s", "%.6g");
            std::snprintf(d->digits[1].format, sizeof d->digits[1].format, "%s", "%.6g");
        }
        if (xy_empty_inside(d->slider))
            d->echo = 0;
        // The transform goes into the context before the buttons are drawn and before later draws
        // copy the context.
        g->ctx.transform = s->refTransform;
        d->boxX1 = d->slider[0];
        d->boxY1 = d->slider[1];
        d->boxW = d->slider[2] - d->slider[0];
        d->boxH = d->slider[3] - d->slider[1];
        // The marks divide each range over the field's width or height in whole units, which lets
        // xy_take_point turn a distance within the field into a value.
        d->marks[0] = VNXTdpCreate(d->minX, d->maxX, (int32_t)d->boxW);
        d->marks[1] = VNXTdpCreate(d->minY, d->maxY, (int32_t)d->boxH);

        xy_buttons(ob);
        // Drawing the buttons can end the object, so it is looked up again. A return here still
        // goes through Release, because done has not been set.
        if (!(o = in_get(ob)) || !o->gdp || !o->sdp)
            return 0;
        g = o->gdp;
        auto *dp = reinterpret_cast<DRAWPORT *>((uintptr_t)g->ctx.viewport);
        // Motion is posted when polling is on. The request is kept because XY_TRACK turns it off
        // and on; the select and track requests are not changed later, so their handles are not
        // kept.
        if (s->poll)
            d->motion = VUerRectEdgeDpPost(ob, nullptr, nullptr, 0, d->slider, 1, nullptr, XY_MOTION, dp,
                                           g->clipBox);
        VUerRectEdgeDpPost(ob, nullptr, nullptr, 0, d->slider, 1, VNXGetKeys(ob, VUER_SELECT_KEYS), XY_SELECT,
                           dp, g->clipBox);
        if (const char *keys = VNXGetKeys(ob, XY_KEYS_TRACK))
            VUerRectEdgeDpPost(ob, nullptr, nullptr, 0, d->slider, 1, keys, XY_TRACK, dp, g->clipBox);
        // The activation, deactivation and toggle keys work over the whole clip box, unlike select
        // and track, which are bound to the slider rectangle.
        if (const char *keys = VNXGetKeys(ob, XY_KEYS_ACTIVATE))
            d->activate = VUerRectEdgeDpPost(ob, nullptr, nullptr, 0, g->clipBox, 1, keys, XY_ACTIVATE, dp,
                                             g->clipBox);
        if (const char *keys = VNXGetKeys(ob, XY_KEYS_DEACTIVATE))
            d->deactivate = VUerRectEdgeDpPost(ob, nullptr, nullptr, 0, g->clipBox, 1, keys, XY_DEACTIVATE,
                                               dp, g->clipBox);
        if (const char *keys = VNXGetKeys(ob, XY_KEYS_TOGGLE))
            d->toggle = VUerRectEdgeDpPost(ob, nullptr, nullptr, 0, g->clipBox, 1, keys, XY_TOGGLE, dp,
                                           g->clipBox);
        s->collapsed = xy_empty_inside(g->screenBox) ? 1 : 0;
        // Set once nothing can fail any more; from here on the destructor drops the bind and
        // leaves the data in place.
        release.done = true;
        return 1;
    } catch (...) {
        xy_release();
        return 0;
    }
}

void VNxyDraw(VOhandle ob, VOevalCtx *)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp || !xy_data(o->sdp))
            return;
        // The decorations are the layout's objects that no name claimed. Without them the draw
        // paints no more than the layout box, since all the rest stands inside the test below.
        VOhandle decorations = 0;
        VOhandle templ = xy_templ(ob);
        xy_bind(templ, &decorations);
        XyBound &b = xy_bound;
        VNXDrawLayoutBox(ob, templ, b.layout);
        if (decorations && (o = in_get(ob)) && o->gdp) {
            SDP *s = o->sdp;
            XyData *d = xy_data(s);
            VOevalCtx c = o->gdp->ctx;
            c.clip = o->gdp->clipBox;
            // The limits use the format of their axis's digits, so a template that shows values
            // with two decimals shows its minimum and maximum the same way.
            const struct {
                VOhandle text;
                const char *format;
                double value;
            } bounds[] = {{b.minXText, d->digits[0].format, d->minX},
                          {b.minYText, d->digits[1].format, d->minY},
                          {b.maxXText, d->digits[0].format, d->maxX},
                          {b.maxYText, d->digits[1].format, d->maxY}};
            for (const auto &t : bounds)
                if (t.text)
                    xy_fill(t.text, t.format, t.value);
            // The areas stand in the same order as the rows of bounds, because the loop pairs them
            // by index.
            const VOhandle areas[] = {b.minX, b.minY, b.maxX, b.maxY};
            for (int32_t i = 0; i < 4; i++)
                if (bounds[i].text)
                    VNXFitDrawText(areas[i], bounds[i].text, &c);
            if (b.varXText) {
                VNXSetString(b.varXText, s->xVar && VGvdvarname(s->xVar) ? VGvdvarname(s->xVar) : "");
                VNXFitDrawText(b.varX, b.varXText, &c);
            }
            if (b.varYText) {
                VNXSetString(b.varYText, s->yVar && VGvdvarname(s->yVar) ? VGvdvarname(s->yVar) : "");
                VNXFitDrawText(b.varY, b.varYText, &c);
            }
            // The digits' clones are fitted to their areas here, while the areas are bound; the
            // update then draws them without needing a bind.
            for (int32_t i = 0; i < 2; i++)
                if (d->digits[i].text)
                    VNXFitText(i ? b.digitsY : b.digitsX, nullptr, d->digits[i].text, c.transform, c.transform);
            // The slider area is painted before the decorations, so decorations that overlap it
            // remain visible.
            if ((o->flags & IN_ECHOBOUND) && b.slider)
                VOobEval(b.slider, 1, &c, nullptr);
            for (int32_t i = 1; i <= VOdqSize(decorations); i++)
                VOobEval((VOhandle)VOdqGetEntry(decorations, i), 1, &c, nullptr);
            xy_buttons(ob);
        }
        if (decorations)
            VOdqDereference(decorations);
        xy_release();
    } catch (...) {
        xy_release();
    }
}

void VNxyUpdate(VOhandle ob, VOevalCtx *)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp || !xy_data(o->sdp))
            return;
        SDP *s = o->sdp;
        GDP *g = o->gdp;
        XyData *d = xy_data(s);
        bool full = VOinFullDraw(ob) != 0;
        // With no full draw asked for, nothing is done if updating is off or if the shown pair
        // already equals the new one.
        if (!full && (!VOinGetUpdateState(ob) || (s->newX == s->shownX && s->newY == s->shownY)))
            return;
        // With updating off, a full draw repeats the pair shown before and leaves the new one
        // waiting.
        if (VOinGetUpdateState(ob)) {
            s->shownX = s->newX;
            s->shownY = s->newY;
        }
        bool drew = false;
        if (!s->collapsed && d->echo) {
            // The normal value runs to 32767 at the top of the range; adding 0.5 before cutting
            // rounds to the nearest unit. With the corner at 100 and a width of 200, the minimum
            // gives 100 and the maximum 32767 x 200 / 32767 + 100.5, cut to 300.
            double mx = std::trunc(0.5 + VNXGetNormalValue(s->shownX, d->minX, d->maxX) * d->boxW / 32767 + d->boxX1);
            double my = std::trunc(0.5 + VNXGetNormalValue(s->shownY, d->minY, d->maxY) * d->boxH / 32767 + d->boxY1);
            bool moved = mx != d->lastX || my != d->lastY;
            /* A value that is no number has no place in the field. */
            if (std::isfinite(mx) && std::isfinite(my) && (full || moved)) {
                double oldX = d->lastX, oldY = d->lastY;
                d->lastX = mx;
                d->lastY = my;
                if (xy_meets(d->slider, g->clipBox)) {
                    // The old marker goes first, before the pixels for the new place are saved;
                    // otherwise overlapping positions would store parts of the old marker. A full
                    // draw skips this.
                    if (!full && oldX >= 0) {
                        // The erase colour also serves when no raster is held, for there are no
                        // saved pixels to put back.
                        if (d->eraseMethod == 2 || !d->raster) {
                            double oc[2];
                            xy_centre(d, oldX, oldY, oc);
                            xy_marker(o, d, oc, true);
                        } else {
                            GRpoint at = {d->rasterRect[0], d->rasterRect[1]};
                            GRrasdraw(d->raster, &at);
                            GRrasfree(d->raster);
                            d->raster = 0;
                        }
                    }
                    double c[2], sq[4];
                    xy_centre(d, mx, my, c);
                    xy_square(d, c, sq);
                    if (d->eraseMethod == 0 && !(!VOinNewDE(ob) && full && d->raster)) {
                        if (d->raster)
                            GRrasfree(d->raster);
                        d->raster = 0;
                        double r[4] = {sq[0], sq[1], sq[2], sq[3]};
                        // The saved area is cut to the slider rectangle, so putting it back does
                        // not touch what lies outside the field.
                        if (d->boxW > 0 && d->boxH > 0)
                            VOuVpIntersect(r, d->slider, r);
                        GRpoint corner = {r[0], r[1]};
                        intptr_t raster = 0;
                        // Both edges belong to the area, hence the added 1: from 90 to 110 there
                        // are 21 columns. The save must come before xy_marker, or the raster would
                        // hold the marker itself.
                        if (GRrasget(&corner, (int)(r[2] - r[0] + 1), (int)(r[3] - r[1] + 1), &raster) && raster) {
                            d->raster = raster;
                            std::memcpy(d->rasterRect, r, sizeof r);
                        } else {
                            // After one failed save the object goes over to the erase colour for
                            // good, so the warning is not repeated at each move.
                            d->eraseMethod = 2;
                            d->raster = 0;
                            VEerrsignal(VE_WARNING, 5, "Can't save rasters.", xy_word);
                        }
                    }
                    xy_marker(o, d, c, false);
                    drew = true;
                }
            }
        }
        // The digits are shown even when the marker is switched off, and each axis decides for
        // itself whether its text has changed.
        if ((o = in_get(ob)) && o->gdp) {
            drew |= xy_show_digits(o, d->digits[0], s->shownX, full);
            drew |= xy_show_digits(o, d->digits[1], s->shownY, full);
        }
        if (drew && VOinTakeInput(ob))
            GRflush();
    } catch (...) {
    }
}

int32_t VNxyInput(VOhandle ob, VUerRequest *request, intptr_t label, VOhandle location)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp || !o->gdp || !xy_data(o->sdp))
            return VN_NOT_HANDLED;
        SDP *s = o->sdp;
        XyData *d = xy_data(s);
        // Without a request the label is the address of a message. It is replaced by the message's
        // own label before the switch, and labels other than the named buttons and directions are
        // turned away.
        if (!request) {
            /* A report from a button child. */
            auto *m = reinterpret_cast<const VNXmessage *>(label);
            if (!m || m->code != XY_COMPLETED)
                return VN_NOT_HANDLED;
            if (!((m->label >= XY_DONE && m->label <= XY_RESTORE) || (m->label >= XY_NORTH && m->label <= XY_SW)))
                return VN_NOT_HANDLED;
            label = m->label;
            location = 0;
        }
        int32_t result = VN_NOT_HANDLED;
        switch (label) {
        case XY_DONE: result = VN_DONE; break;
        case XY_CANCEL:
        case XY_RESTORE:
            // Cancel and Restore both bring back the reset pair. Cancel ends the input with it,
            // while Restore lets it go on.
            s->newX = s->resetX;
            s->newY = s->resetY;
            result = label == XY_CANCEL ? VN_CANCEL : VN_ACCEPT;
            break;
        case XY_MOTION:
        case XY_SELECT: result = xy_take_point(s, d, location); break;
        case XY_ACTIVATE: result = xy_activate(ob, d, location, false); break;
        case XY_DEACTIVATE:
        case XY_TOGGLE:
            // A toggle activates unless the state is already 1; in that case it goes on into the
            // deactivation below.
            if (label == XY_TOGGLE && o->state != 1) {
                result = xy_activate(ob, d, location, true);
                break;
            }
            VOinState(ob, 2);
            // Both requests are turned on again here, which makes up for the activation request
            // that xy_activate switched off.
            xy_req(d->activate, true);
            xy_req(d->toggle, true);
            result = VN_ACCEPT;
            break;
        case XY_TRACK:
            // Flips the motion request: off when it was active, on when it was not. Without a
            // motion request the call does nothing.
            xy_req(d->motion, d->motion && !VUerIsActive(d->motion));
            result = xy_select_key(ob, location) ? xy_take_point(s, d, location) : VN_ACCEPT;
            break;
        default:
            if (label >= XY_NORTH && label <= XY_SW) {
                const XyDirection &dir = xy_directions[label - XY_NORTH];
                /* An axis that does not move adds nothing (not 0 x an
                 * increment that may be infinite). */
                double mx = dir.dx ? dir.dx * d->incX : 0, my = dir.dy ? dir.dy * d->incY : 0;
                // The step is added and then clamped, so a button at the edge stops there: with a
                // range of 0 to 100, a step of 10 and a value of 95, East gives 105 and then 100.
                // Diagonal buttons clamp each axis separately.
                s->newX = VNXZeroCheck(xy_clamp(s->newX + mx, d->minX, d->maxX), d->maxX - d->minX, d->incX);
                s->newY = VNXZeroCheck(xy_clamp(s->newY + my, d->minY, d->maxY), d->maxY - d->minY, d->incY);
                result = VN_ACCEPT;
            }
            break;
        }
        // An event that was not handled leaves before the evaluations and writes nothing to the
        // variables.
        if (result == VN_NOT_HANDLED)
            return result;
        if (!(o = in_get(ob)) || !o->gdp || !o->sdp)
            return result;
        VOevalCtx c = o->gdp->ctx;
        VOinEval(ob, 10, &c, nullptr);
        VOinEval(ob, 2, &c, nullptr);
        // The evaluations may have ended the object, so it is looked up again. If it is gone, the
        // result is still returned but no value is written.
        if (!(o = in_get(ob)) || !o->sdp)
            return result;
        s = o->sdp;
        // The pair is read from the object after the evaluations, so a change they make to it
        // reaches the variables. A missing variable is passed over.
        if (s->xVar)
            VPvdDValue(s->xVar, s->newX);
        if (s->yVar)
            VPvdDValue(s->yVar, s->newY);
        return result;
    } catch (...) {
        return VN_NOT_HANDLED;
    }
}

void VNxyTakeData(VOhandle ob)
{
    VNXTakeData(ob);
}

void VNxyDataReset(VOhandle ob)
{
    VNXDataReset(ob);
}

void VNxyUserEcho(VOhandle ob, int32_t reason, int32_t result)
{
    VNXUserEcho(ob, reason, result);
}

// Runs at the start of each setup, after a failed setup and at the end of use, so each part is
// tested before it is given back and an object without data passes through.
void VNxyCleanup(VOhandle ob)
{
    try {
        InputObject *o = in_get(ob);
        if (!o || !o->sdp)
            return;
        SDP *s = o->sdp;
        in_release_ref_transform(o);
        if (XyData *d = xy_data(s)) {
            if (d->inverse)
                VOxfDereference(d->inverse);
            if (d->markerXf)
                VOxfDereference(d->markerXf);
            for (XyDigits &dg : d->digits)
                if (dg.text)
                    VOobDereference(dg.text);
            if (d->marker)
                VOobDereference(d->marker);
            for (VItd *td : d->marks)
                if (td)
                    VItdfree(td);
            if (d->raster)
                GRrasfree(d->raster);
            VUfree(d);
            // Cleared after the memory is freed, so a second cleanup finds no data and the other
            // methods return early.
            s->classWords[0] = 0;
        }
        // Done outside the test for data, because button children can exist whether or not the
        // class's own part does.
        VNXDeleteAllChildren(ob);
    } catch (...) {
    }
}

// Nothing is left to free here, as the class's own part goes in VNxyCleanup.
void VNxyFreeData(VOhandle) {}

QN_END_DECLS

namespace {

// Fills the graph-name table's rows of both class words when the library
// loads, so views naming either find the class and a saved technique
// reads back under the word it was made with.
[[maybe_unused]] const bool xy_registered = [] {
    // The addresses of the two function pointers are handed over, not the functions themselves, so
    // both variables must exist for as long as the table is used.
    VI_register_builtin_graph("VNxy", &VNxy);
    VI_register_builtin_graph("VNslider2D", &VNslider2D);
    return true;
}();

} // namespace
