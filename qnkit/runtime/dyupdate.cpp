/* The update of an object from its dynamic object: the initial state saved
 * before the first update and put back by a reset, the value of each
 * action, the effect of each kind on a working record, and the result
 * applied to the object. Every update starts again from the saved state:
 * geometry is the initial points under one transform built from all
 * geometry actions, attributes are set field by field. */
#include "dynamic_internal.h"
#include <cmath>
#include <cstring>
#include <cstdio>
#include "qnkit/data/data_internal.h"
#include "qnkit/shapes/shapes_internal.h"
#include "qnkit/shapes/point_internal.h"
#include "qn_blink.h"
#include "qn_deque.h"
#include "qn_error.h"
#include "qn_icon.h"
#include "qn_memory.h"
#include "qn_objutil.h"
#include "qn_point.h"
#include "qn_polygon.h"
#include "qn_sftext.h"
#include "qn_slot.h"
#include "qn_sprintf.h"
#include "qn_string.h"
#include "qn_subdrawing.h"
#include "qn_text.h"
#include "qn_threshold.h"
#include "qn_transform.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"
#include "qn_vtext.h"
#include "qnkit/data/vdobject_internal.h"
#include "threshold_internal.h"

namespace {

/* ---- The formatted-text buffer shared by all Text actions ---- */

constexpr int32_t kTextSize = 256;
char *text_buffer;
int32_t text_size = kTextSize;
/* No width of a text conversion is taken beyond this. */
constexpr int32_t kMaxWidth = 65535;

char *text_room(size_t needed)
{
    if (!text_buffer)
        text_buffer = static_cast<char *>(VUmalloc((size_t)text_size + 1));
    if (needed > (size_t)text_size) {
        text_size = (int32_t)needed;
        text_buffer = static_cast<char *>(VUrealloc(text_buffer, (size_t)text_size + 1));
    }
    return text_buffer;
}

const char *default_format(int type)
{
    if (type == 7 || type == 8)
        return "%f";
    if (type == 9)
        return "%s";
    return "%d";
}

/* ---- Sources ---- */

/* A live record always carries its type byte, so a handle whose type byte
 * (read without the pool check) names another type is answered without
 * the full handle check; only the likely matches pay for it. */
bool is_vd(VOhandle h)
{
    return h && vo_type(h) == VO_VARDESC && VOvdValid(h);
}

/* The action's source as a threshold table, checked once for all that
 * the update reads of it; null when it is none. The attach marks an
 * action whose source is a valid table (DY_A_TABLE), and the source is
 * held, so it stays the object it was: an action without the mark has no
 * table, and its source's record is not looked at. */
TtTable *source_table(const DyAction *a)
{
    VOhandle h = a->source;
    if (!(a->flags & DY_A_TABLE))
        return nullptr;
    return h && vo_type(h) == VO_THRESHOLD ? tt_checked(h) : nullptr;
}

/* The variable descriptor of a source that is a valid variable-descriptor
 * object, else null. */
VDP *source_vdp(const DyAction *a)
{
    VOhandle h = a->source;
    VDP *vdp = nullptr;
    if (h && vo_type(h) == VO_VARDESC)
        vd_valid_vdp(h, &vdp);
    return vdp;
}

/* The text of a text variable: its base, once more indirect unless the
 * access mode is 0. */
const char *variable_text(VDP *vdp)
{
    void *base = vdp ? VGvdbase(vdp) : nullptr;
    if (base && VGvd_accmode(vdp) != 0)
        base = *static_cast<void **>(base);
    return static_cast<const char *>(base);
}

float narrow(double v)
{
    return dm_narrow_float(v);
}

void drop_text_copy(DyAction *a)
{
    if (a->flags & DY_A_TEXTCOPY) {
        if (a->last.text)
            VUfree(a->last.text);
        a->last.text = nullptr;
        a->flags &= ~DY_A_TEXTCOPY;
    }
}

/* The value of an action: V (a float, or the datum word of an object
 * table) and, for Path Move from a table of points, the point's y. */
struct Value {
    float v = 0;
    VOhandle word = 0;
    int32_t second = 0;
};

Value action_value(DyAction *a, TtTable *tt)
{
    Value r;
    drop_text_copy(a);
    VOhandle src = a->source;
    if ((a->flags & (DY_A_TABLE | DY_A_PATH)) == (DY_A_TABLE | DY_A_PATH)) {
        VOhandle datum = tt ? (VOhandle)tt_checked_datum(tt) : 0;
        double p[2] = {0, 0};
        if (datum && VOptValid(datum))
            VOptGet(datum, p, nullptr);
        a->last.d = p[0];
        a->second = p[1];
        r.v = (float)vo_trunc32(p[0]);
        r.second = vo_trunc32(p[1]);
    } else if (a->flags & DY_A_DIRECT) {
        a->last.word = tt ? tt_checked_datum(tt) : 0;
        r.word = (VOhandle)a->last.word;
    } else if (a->flags & DY_A_TABLE) {
        intptr_t w = tt ? tt_checked_datum(tt) : 0;
        a->last.word = w;
        if (tt && (tt_checked_type(tt) & 0xFF) == 'f') {
            uint32_t bits = (uint32_t)w;
            std::memcpy(&r.v, &bits, 4);
        } else {
            r.v = (float)(int32_t)w;
        }
    } else if ((a->flags & DY_A_RANGE) && is_vd(src)) {
        a->last.d = dy_mapped_value(a);
        r.v = narrow(a->last.d);
    } else if (VDP *vdp = source_vdp(a)) {
        if (a->kind == VO_DY_TEXT && VGvdtype(vdp) == 9) {
            const char *t = variable_text(vdp);
            a->last.text = t ? VIstrclone(t) : nullptr;
            a->flags |= DY_A_TEXTCOPY;
        } else {
            a->last.d = VGvdDValue(vdp, 0, 0, 0);
            r.v = narrow(a->last.d);
        }
    }
    return r;
}

/* The text of a Text action, in the shared buffer. */
const char *formatted_text(DyAction *a)
{
    VDP *vdp = source_vdp(a);
    int type = vdp ? VGvdtype(vdp) : 0;
    /* An element type outside 1..9 is taken as a 32-bit integer, so that
     * the format is checked against the value actually passed. */
    if (type < 1 || type > 9)
        type = 5;
    const char *format = a->format;
    int32_t width = 0;
    if (!format || !VIsprintfCheckFormat(format, nullptr, &width, type, nullptr)) {
        const char *dflt = default_format(type);
        const char *name = vdp ? VGvdvarname(vdp) : nullptr;
        static const char text[] =
            "Format (%s) is incompatible with variable (%s); using default (%s)";
        const char *f = format ? format : "", *v = name ? name : "";
        size_t room = sizeof text + strlen(f) + strlen(v) + strlen(dflt);
        char *msg = static_cast<char *>(VUmalloc(room));
        snprintf(msg, room, text, f, v, dflt);
        VEerrsignal(VE_WARNING, 19, msg, "GetFormattedText");
        VUfree(msg);
        format = dflt;
        width = 0;
    }
    size_t flen = strlen(format);
    if (type != 9) {
        size_t needed = flen + 21;
        char *buf = text_room(needed);
        if (type == 7 || type == 8)
            VIsprintf(buf, (int32_t)needed, format, a->last.d);
        else
            VIsprintf(buf, (int32_t)needed, format, vo_trunc32(a->last.d));
        return buf;
    }
    const char *text = ((a->flags & DY_A_TEXTCOPY) && a->last.text) ? a->last.text : "";
    size_t n = strlen(text);
    if (width > kMaxWidth)
        width = kMaxWidth;
    if (width > 0 && (size_t)width > n)
        n = (size_t)width;
    size_t needed = n + flen + 1;
    if (needed > (size_t)INT32_MAX / 2)
        needed = (size_t)INT32_MAX / 2;
    char *buf = text_room(needed);
    VIsprintf(buf, (int32_t)needed, format, text);
    return buf;
}

/* ---- Geometry ---- */

/* The point at fraction f along the polygon's points; false when it has
 * none. */
bool path_point(VOhandle path, double f, double *out)
{
    int32_t n = (int32_t)VOobPtGet(path, 0);
    if (n < 1)
        return false;
    auto at = [&](int32_t i, double *p) { VOptGet(VOobPtGet(path, i + 1), p, nullptr); };
    double p0[2] = {0, 0}, p1[2] = {0, 0};
    if (n == 1) {
        at(0, p0);
        out[0] = vo_trunc32(p0[0]);
        out[1] = vo_trunc32(p0[1]);
        return true;
    }
    if (!(f >= 0))
        f = 0;
    if (f > 1)
        f = 1;
    /* The length of segment i (points i and i + 1, float coordinates). */
    auto len = [&](int32_t i) {
        float a[2] = {0, 0}, b[2] = {0, 0};
        VOptGetFloat(VOobPtGet(path, i + 1), a, nullptr);
        VOptGetFloat(VOobPtGet(path, i + 2), b, nullptr);
        return std::hypot((double)b[0] - a[0], (double)b[1] - a[1]);
    };
    double total = 0;
    for (int32_t i = 0; i + 1 < n; i++)
        total += len(i);
    double rest = f * total;
    int32_t i = 0;
    for (; i + 1 < n; i++) {
        if (len(i) >= rest)
            break;
        rest -= len(i);
    }
    if (i + 1 >= n) {
        i = n - 2;
        rest += len(i);
    }
    /* A segment of length 0 gives its first point; a remainder within
     * rounding of the whole segment its last one. */
    double li = len(i);
    double t = li > 0 ? rest / li : 0;
    if (t > 1 - 1e-12)
        t = 1;
    if (!(t > 0))
        t = 0;
    at(i, p0);
    at(i + 1, p1);
    double x = t >= 1 ? p1[0] : p0[0] + t * (p1[0] - p0[0]);
    double y = t >= 1 ? p1[1] : p0[1] + t * (p1[1] - p0[1]);
    out[0] = vo_trunc32(x);
    out[1] = vo_trunc32(y);
    return true;
}

/* ---- The working record ---- */

/* A transform of the simple form (a scale per axis and a whole-unit
 * translation) held as its four numbers: the moves and scales of an update
 * are combined here with the arithmetic of the transform objects
 * (VOxfSxytCreate truncates the translation, VOxfCatCreate rounds the first
 * translation scaled by the second scale), so that no transform object is
 * made for them. A rotation needs the matrix form: the simple transform
 * accumulated so far is then made an object, exactly as it would have
 * been. */
struct Simple {
    double sx = 1.0, sy = 1.0;
    int32_t tx = 0, ty = 0;
};

Simple simple_of(double sx, double sy, double tx, double ty)
{
    Simple s;
    s.sx = sx;
    s.sy = sy;
    s.tx = vo_trunc32(tx);
    s.ty = vo_trunc32(ty);
    return s;
}

int32_t clamp32(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int32_t)v;
}

/* a first, then b. */
Simple simple_cat(const Simple &a, const Simple &b)
{
    if (b.sx == 1.0 && b.sy == 1.0) {
        /* b only translates: a's scales stay as they are, and the rounding
         * of a's whole-unit translation leaves it as it is, so the sum is
         * only clamped as the truncation clamps it. */
        Simple s = a;
        s.tx = clamp32((int64_t)a.tx + b.tx);
        s.ty = clamp32((int64_t)a.ty + b.ty);
        return s;
    }
    return simple_of(a.sx * b.sx, a.sy * b.sy, vo_round(a.tx * b.sx) + b.tx,
                     vo_round(a.ty * b.sy) + b.ty);
}

VOhandle simple_object(const Simple &s)
{
    return VOxfSxytCreate(s.sx, s.sy, s.tx, s.ty);
}

/* What a geometry action contributes: nothing, a simple transform, or a
 * transform object (rotations). */
struct Step {
    bool simple = false;
    Simple s;
    VOhandle xf = 0;
};

Step simple_step(double sx, double sy, double tx, double ty)
{
    Step t;
    t.simple = true;
    t.s = simple_of(sx, sy, tx, ty);
    return t;
}

Step object_step(VOhandle xf)
{
    Step t;
    t.xf = xf;
    return t;
}

struct Work {
    bool attrs = false;
    VOattr attr;
    /* The transform accumulated so far: none, simple (the numbers in s),
     * or an object (xf). */
    bool simple = false;
    Simple s;
    VOhandle xf = 0;
    VOhandle viewSource = 0;
    double sx = 1.0, sy = 1.0, rotation = 0.0;
    const char *text = nullptr;
    bool haveMask = false;
    int32_t mask = 0;
    int blinkMode = 0;
    VOhandle blinkFore = 0, blinkBack = 0;
    int32_t blinkRate = 0;
};

/* The reference point of a geometry action: its own point, else the
 * object's, under the transform accumulated so far (rounded). */
void reference(const DyAction *a, const DyState *st, const Work &w, double *R)
{
    R[0] = st->ref[0];
    R[1] = st->ref[1];
    if ((a->flags & DY_A_REFPOINT) && a->refPoint && VOptValid(a->refPoint))
        VOptGet(a->refPoint, R, nullptr);
    if (w.simple) {
        /* VOxfPoint of the simple form. */
        R[0] = vo_round(w.s.sx * R[0]) + w.s.tx;
        R[1] = vo_round(w.s.sy * R[1]) + w.s.ty;
    } else if (w.xf) {
        VOxfPoint(w.xf, R);
    }
}

uint8_t byte_of(float v)
{
    return (uint8_t)vo_trunc32(v);
}

/* The effect of one action on the working record; the transform of a
 * geometry action (none for the others). */
Step apply_kind(DyAction *a, const Value &val, Work &w, const DyState *st)
{
    float V = val.v;
    double R[2] = {0, 0};
    switch (a->kind) {
    case VO_DY_FORE_COLOR: w.attr.foreground = val.word; return {};
    case VO_DY_BACK_COLOR: w.attr.background = val.word; return {};
    case VO_DY_LINE_WIDTH: w.attr.lineWidth = byte_of(V); return {};
    case VO_DY_LINE_TYPE: w.attr.lineType = byte_of(V); return {};
    case VO_DY_FILL_STATUS: w.attr.fillStatus = byte_of(V); return {};
    case VO_DY_TEXT_DIRECTION: w.attr.textDirection = byte_of(V); return {};
    case VO_DY_TEXT_POSITION: w.attr.textPosition = byte_of(V); return {};
    case VO_DY_FONT: w.attr.font = byte_of(V); return {};
    case VO_DY_TEXT_SIZE: w.attr.textSize = byte_of(V); return {};
    case VO_DY_ARC_DIR: w.attr.arcDirection = byte_of(V); return {};
    case VO_DY_CURVE_TYPE: w.attr.curveType = byte_of(V); return {};
    case VO_DY_TEXT_WIDTH: w.attr.textWidth = V; return {};
    case VO_DY_TEXT_HEIGHT: w.attr.textHeight = V; return {};
    case VO_DY_TEXT_ANGLE: w.attr.textAngle = V; return {};
    case VO_DY_TEXT_SLANT: w.attr.textSlant = V; return {};
    case VO_DY_CHAR_SPACING: w.attr.charSpacing = V; return {};
    case VO_DY_LINE_SPACING: w.attr.lineSpacing = V; return {};
    case VO_DY_FILL_EFFECT: w.attr.fillEffect = val.word; return {};
    case VO_DY_ROTATE: {
        /* One step of fmod: huge, infinite and NaN angles end at once. */
        double angle = sh_norm_angle(V);
        reference(a, st, w, R);
        w.rotation += angle;
        return object_step(VOxfRotCreate(angle, R[0], R[1]));
    }
    case VO_DY_PATH_MOVE: {
        if (!a->path || !VOpyValid(a->path))
            return {};
        reference(a, st, w, R);
        double P[2] = {0, 0};
        if (a->flags & DY_A_TABLE) {
            P[0] = vo_trunc32(V);
            P[1] = val.second;
        } else if (!path_point(a->path, V, P)) {
            return {};
        }
        return simple_step(1.0, 1.0, vo_trunc32(P[0] - R[0]), vo_trunc32(P[1] - R[1]));
    }
    case VO_DY_REL_MOVE_X: return simple_step(1.0, 1.0, V, 0);
    case VO_DY_REL_MOVE_Y: return simple_step(1.0, 1.0, 0, V);
    case VO_DY_ABS_MOVE_X:
        reference(a, st, w, R);
        return simple_step(1.0, 1.0, V - R[0], 0);
    case VO_DY_ABS_MOVE_Y:
        reference(a, st, w, R);
        return simple_step(1.0, 1.0, 0, V - R[1]);
    case VO_DY_SCALE:
    case VO_DY_SCALE_X:
    case VO_DY_SCALE_Y: {
        double sx = a->kind == VO_DY_SCALE_Y ? 1.0 : V;
        double sy = a->kind == VO_DY_SCALE_X ? 1.0 : V;
        reference(a, st, w, R);
        w.sx *= sx;
        w.sy *= sy;
        return simple_step(sx, sy, (1 - sx) * R[0], (1 - sy) * R[1]);
    }
    case VO_DY_SUBDRAWING:
        if (VOobType(val.word) == VO_SUBDRAWING)
            w.viewSource = val.word;
        return {};
    case VO_DY_FILL_RIGHT:
    case VO_DY_FILL_UP:
    case VO_DY_FILL_LEFT:
    case VO_DY_FILL_DOWN: {
        double f = V;
        if (!(f >= 0))
            f = 0;
        if (f > 1)
            f = 1;
        w.attr.propFillAmount = (uint16_t)(int32_t)(f * 32767.0);
        w.attr.propFillDirection = (uint8_t)(a->kind - VO_DY_FILL_RIGHT + 1);
        return {};
    }
    case VO_DY_TEXT: w.text = formatted_text(a); return {};
    case VO_DY_VISIBLE:
        w.haveMask = true;
        w.mask = vo_trunc32(V) != 0 ? VO_DY_VIS_SHOW : VO_DY_VIS_HIDDEN;
        return {};
    case VO_DY_BLINK:
        if (VOobValid(val.word)) {
            VOattr x;
            VOuAtInit(&x);
            VOobAtGet(val.word, &x);
            w.attr.foreground = x.foreground;
            w.attr.background = x.background;
            w.blinkMode = VOobGetBlinkData(val.word, &w.blinkFore, &w.blinkBack, &w.blinkRate) ? 3 : 1;
        } else {
            w.blinkMode = 2;
        }
        return {};
    default:
        return {};
    }
}

/* ---- The initial state ---- */

void set_text(VOhandle ob, int type, const char *text)
{
    if (type == VO_TEXT)
        VOtxSetString(ob, text);
    else if (type == VO_VTEXT)
        VOvtSetString(ob, text);
    else if (type == VO_SFTEXT)
        VOsfSetString(ob, text);
}

const char *get_text(VOhandle ob, int type)
{
    if (type == VO_TEXT)
        return VOtxGetString(ob);
    if (type == VO_VTEXT)
        return VOvtGetString(ob);
    if (type == VO_SFTEXT)
        return VOsfGetString(ob);
    return nullptr;
}

bool text_object(int type)
{
    return type == VO_TEXT || type == VO_VTEXT || type == VO_SFTEXT;
}

/* The record's pointer fields point into the object: they are not kept. */
void clear_pointers(VOattr &a)
{
    a.vectorFont = nullptr;
    a.label = nullptr;
    a.data = nullptr;
}

bool has_kind(const DyObject *d, int kind)
{
    for (const DyAction *a = d->actions; a; a = a->next)
        if (a->kind == kind)
            return true;
    return false;
}

void save_initial(DyObject *d, DyState *st, int type)
{
    VOhandle ob = st->object;
    DySaved &s = st->saved;
    bool attrs = dy_has_attributes(d) || dy_text_type(type);
    if (attrs) {
        s.haveAttr = 1;
        VOuAtInit(&s.attr);
        VOobAtGet(ob, &s.attr);
        clear_pointers(s.attr);
        /* The handles are held, so that a colour the dynamics replace
         * stays alive for the reset. */
        sh_hold(s.attr.foreground);
        sh_hold(s.attr.background);
        sh_hold(s.attr.fillEffect);
        int32_t mask = 0;
        s.haveVisMask = VOobDyGetVisMask(ob, &mask) ? 1 : 0;
        s.visMask = mask;
        VOhandle fore = 0, back = 0;
        int32_t rate = 0;
        if (VOobGetBlinkData(ob, &fore, &back, &rate)) {
            s.haveBlink = 1;
            s.blinkFore = sh_hold(fore);
            s.blinkBack = sh_hold(back);
            s.blinkRate = rate;
        }
        s.blinkDrawport = VOobGetBlinkDrawport(ob);
    }
    if (dy_has_geometry(d)) {
        int32_t n = (int32_t)VOobPtGet(ob, 0);
        if (n < 0)
            n = 0;
        s.pointCount = n;
        s.points = VOdqReference(VOdqCreate(n > 0 ? n : 1));
        for (int32_t i = 1; i <= n; i++) {
            VOhandle p = VOobPtGet(ob, i);
            VOdqAdd(s.points, 't', (intptr_t)p);
            if (VOhandle c = VOobClone(p))
                VOobPtSet(ob, i, c);
        }
        int32_t saved = 0;
        const intptr_t *initials = vo_dq_entries(s.points, &saved);
        for (int32_t i = 0; i < DY_FEW_POINTS; i++)
            s.few[i] = i < saved ? (VOhandle)initials[i] : 0;
        if (type == VO_ICON)
            VOicGet(ob, VOIC_HEIGHT, &s.iconHeight, VOIC_WIDTH, &s.iconWidth, 0);
        if (type == VO_SUBDRAWING) {
            s.haveXform = 1;
            s.sdRotation = 0;
            s.sdXScale = s.sdYScale = 1;
            VOsdGetXformParams(ob, &s.sdRotation, &s.sdXScale, &s.sdYScale);
        }
    }
    if (type == VO_SUBDRAWING && has_kind(d, VO_DY_SUBDRAWING)) {
        s.haveView = 1;
        s.view = VOsdViGet(ob);
    }
    if (text_object(type) && dy_has_attributes(d)) {
        const char *t = get_text(ob, type);
        s.haveText = 1;
        s.text = t ? VIstrclone(t) : nullptr;
    }
}

void reference_point(DyObject *d, DyState *st)
{
    if (d->refMode == VO_DY_REF_MOVE_POINT) {
        VOuGetMovePt(st->object, st->ref);
        return;
    }
    double box[4] = {0, 0, 0, 0}, pixel[4] = {0, 0, 0, 0};
    VOobBox(st->object, box, pixel);
    VOuVpSort(box);
    int32_t m = d->refMode;
    st->ref[0] = (m & 4) ? box[0] : (m & 8) ? box[2] : (box[0] + box[2]) / 2;
    st->ref[1] = (m & 2) ? box[1] : (m & 1) ? box[3] : (box[1] + box[3]) / 2;
}

/* How the planned update treats an object type: not at all (0), or for a
 * shape whose geometry is its points alone and whose update sets no field
 * of its own beside the record (icons scale their size, vector and
 * scalable-font texts their text sizes, and are left to the general
 * path), without reading the record (1: AtSet writes it back field for
 * field, see colours_only) or reading it first (2). */
int shift_type(int type)
{
    switch (type) {
    case VO_RECTANGLE:
    case VO_CIRCLE:
    case VO_ELLIPSE:
    case VO_LINE:
    case VO_POLYGON:
        return 1;
    case VO_ARC:
    case VO_IMAGE:
    case VO_TEXT:
        return 2;
    default:
        return 0;
    }
}

/* True when the object's record is written back field for field by its
 * AtSet (what AtGet gives is stored again unchanged) and no action writes
 * a field of the record other than the two colours. The record's other
 * fields then stay as they are whether they are read and set again or left
 * unset, so the read is skipped. The two colours start unset either way. */
bool colours_only(const DyObject *d, int type)
{
    if (shift_type(type) != 1)
        return false;
    for (const DyAction *a = d->actions; a; a = a->next) {
        switch (a->kind) {
        case VO_DY_FORE_COLOR:
        case VO_DY_BACK_COLOR:
        case VO_DY_REL_MOVE_X:
        case VO_DY_REL_MOVE_Y:
        case VO_DY_ABS_MOVE_X:
        case VO_DY_ABS_MOVE_Y:
        case VO_DY_PATH_MOVE:
        case VO_DY_ROTATE:
        case VO_DY_SCALE:
        case VO_DY_SCALE_X:
        case VO_DY_SCALE_Y:
            break;
        default:
            return false;
        }
    }
    return true;
}

/* ---- The result ---- */

void accumulate(Work &w, const Step &T)
{
    if (T.simple && !dy_shortcuts) {
        accumulate(w, object_step(simple_object(T.s)));
        return;
    }
    if (T.simple) {
        if (!w.simple && !w.xf) {
            w.simple = true;
            w.s = T.s;
            return;
        }
        if (w.simple) {
            w.s = simple_cat(w.s, T.s);
            return;
        }
    } else if (!T.xf) {
        return;
    }
    /* One side is a transform object: both become objects and are
     * combined as objects. */
    VOhandle a = w.simple ? simple_object(w.s) : w.xf;
    VOhandle b = T.simple ? simple_object(T.s) : T.xf;
    w.simple = false;
    if (!a || !b) {
        w.xf = a ? a : b;
        return;
    }
    VOhandle c = VOxfCatCreate(a, b);
    VOxfDereference(a);
    VOxfDereference(b);
    w.xf = c;
}

void apply_result(DyObject *d, DyState *st, Work &w, int type)
{
    VOhandle ob = st->object;
    const DySaved &s = st->saved;
    if (dy_has_geometry(d) && (w.simple || w.xf)) {
        /* The saved points' deque and the transform are checked once for
         * all points; the points go through in groups on the stack. */
        int32_t saved = 0;
        const intptr_t *initials = vo_dq_entries(s.points, &saved);
        constexpr int32_t kGroup = 16;
        for (int32_t base = 0; base < s.pointCount; base += kGroup) {
            int32_t n = s.pointCount - base < kGroup ? s.pointCount - base : kGroup;
            VOhandle initial[kGroup];
            double xy[2 * kGroup];
            /* The saved deque holds its points, so they are live records. */
            float f[2 * kGroup];
            for (int32_t j = 0; j < n; j++)
                initial[j] = base + j < saved ? (VOhandle)initials[base + j] : 0;
            if (dy_shortcuts) {
                vo_pt_held_get_float_n(initial, n, f);
            } else {
                for (int32_t j = 0; j < n; j++) {
                    f[2 * j] = f[2 * j + 1] = 0;
                    VOptGetFloat(initial[j], f + 2 * j, nullptr);
                }
            }
            for (int32_t j = 0; j < 2 * n; j++)
                xy[j] = f[j];
            if (w.simple) {
                /* VOxfDpPoint of the simple form. */
                for (int32_t j = 0; j < n; j++) {
                    xy[2 * j] = w.s.sx * xy[2 * j] + w.s.tx;
                    xy[2 * j + 1] = w.s.sy * xy[2 * j + 1] + w.s.ty;
                }
            } else {
                vo_xf_map_points(w.xf, xy, n);
            }
            /* The object holds its working points: they are moved in one
             * call, each to its mapped initial point. */
            VOhandle working[kGroup];
            double to[2 * kGroup];
            int32_t m = 0;
            for (int32_t j = 0; j < n; j++) {
                VOhandle pt = VOobPtGet(ob, base + j + 1);
                if (pt && pt != initial[j]) {
                    working[m] = pt;
                    to[2 * m] = xy[2 * j];
                    to[2 * m + 1] = xy[2 * j + 1];
                    m++;
                }
            }
            if (dy_shortcuts) {
                vo_pt_held_move_n(working, m, to);
            } else {
                for (int32_t j = 0; j < m; j++)
                    VOptMoveFloat(working[j], 'A', to[2 * j], to[2 * j + 1]);
            }
        }
        if (type == VO_SUBDRAWING && s.haveXform) {
            double sx = w.sx * s.sdXScale, sy = w.sy * s.sdYScale;
            double rot = w.rotation + s.sdRotation;
            VOsdSetXformParams(ob, &rot, &sx, &sy);
        } else if (type == VO_ICON) {
            VOicSet(ob, VOIC_HEIGHT, vo_trunc32(s.iconHeight * w.sy), VOIC_WIDTH,
                    vo_trunc32(s.iconWidth * w.sx), 0);
        } else if (dy_text_type(type) && w.attrs && s.haveAttr) {
            w.attr.textWidth = narrow(s.attr.textWidth * w.sx);
            w.attr.textHeight = narrow(s.attr.textHeight * w.sy);
            w.attr.textAngle = sh_norm_angle((double)s.attr.textAngle + w.rotation);
        }
    }
    if (w.xf)
        VOxfDereference(w.xf);
    w.xf = 0;
    w.simple = false;
    if (!w.attrs)
        return;
    if (type != 35) {
        if (w.attr.foreground == VO_KEEP_COLOR)
            w.attr.foreground = VO_UNSET_COLOR;
        if (w.attr.background == VO_KEEP_COLOR)
            w.attr.background = VO_UNSET_COLOR;
    }
    VOobAtSet(ob, &w.attr);
    if (w.haveMask)
        VOobDySetVisMask(ob, w.mask);
    if (w.text)
        set_text(ob, type, w.text);
    if (w.viewSource && type == VO_SUBDRAWING)
        VOsdViDynReplace(ob, VOsdViGet(w.viewSource), 1, VOsdGetDynamicFlag(w.viewSource));
    switch (w.blinkMode) {
    case 1:
        VOobEnableBlink(ob, nullptr, 0);
        break;
    case 2:
        if (s.haveBlink)
            VOobSetBlinkData(ob, s.blinkFore, s.blinkBack, s.blinkRate);
        else
            VOobRemoveBlinkData(ob);
        VOobEnableBlink(ob, nullptr, 1);
        break;
    case 3:
        VOobSetBlinkData(ob, w.blinkFore, w.blinkBack, w.blinkRate);
        VOobEnableBlink(ob, nullptr, 1);
        break;
    default:
        break;
    }
}

} // namespace

/* ---- Values shared with the evaluation ---- */

int dy_shortcuts = 1;

namespace {

/* dy_refresh_ranges with the action's table (or null) checked already. */
bool refresh_ranges(DyAction *a, TtTable *tt)
{
    bool changed = false;
    double min = 0.0, max = 1.0;
    if (a->rangeMinVar) {
        double v = VGvdDValue(a->rangeMinVar, 0, 0, 0);
        if (!a->rangeKnown || v != a->lastRangeMin) {
            a->lastRangeMin = v;
            changed = true;
        }
        min = a->lastRangeMin;
    }
    if (a->rangeMaxVar) {
        double v = VGvdDValue(a->rangeMaxVar, 0, 0, 0);
        if (!a->rangeKnown || v != a->lastRangeMax) {
            a->lastRangeMax = v;
            changed = true;
        }
        max = a->lastRangeMax;
    }
    if (tt) {
        if (changed)
            tt_checked_change_range(tt, min, max);
        tt_checked_update(tt);
    } else if (changed && min < max) {
        if (VDP *vdp = source_vdp(a)) {
            double lo = 0, hi = 0;
            VGvd_drange(vdp, &lo, &hi);
            if (a->rangeMinVar)
                lo = min;
            if (a->rangeMaxVar)
                hi = max;
            VPvd_drange(vdp, lo, hi);
        }
    }
    a->rangeKnown = 1;
    return changed;
}

} // namespace

bool dy_refresh_ranges(DyAction *a)
{
    return refresh_ranges(a, source_table(a));
}

TtTable *dy_source_table(const DyAction *a)
{
    return source_table(a);
}

bool dy_refresh_ranges_tt(DyAction *a, TtTable *tt)
{
    return refresh_ranges(a, tt);
}

double dy_mapped_value(const DyAction *a)
{
    double s = is_vd(a->source) ? (double)(int32_t)VOvdDvGet(a->source) : -1.0;
    return s / 32767.0 * ((double)a->rangeMax - a->rangeMin) + a->rangeMin;
}

void dy_free_saved(DySaved *s)
{
    if (s->haveAttr) {
        VOobDereference(s->attr.foreground);
        VOobDereference(s->attr.background);
        VOobDereference(s->attr.fillEffect);
    }
    if (s->haveBlink) {
        VOobDereference(s->blinkFore);
        VOobDereference(s->blinkBack);
    }
    if (s->points)
        VOdqDereference(s->points);
    if (s->text)
        VUfree(s->text);
    memset(s, 0, sizeof *s);
}

void dy_restore_initial(DyObject *d, DyState *st)
{
    (void)d;
    if (!(st->flags & DY_S_SAVED))
        return;
    VOhandle ob = st->object;
    int type = VOobType(ob);
    DySaved &s = st->saved;
    if (s.haveAttr) {
        VOobEnableBlink(ob, nullptr, 0);
        if (s.haveBlink)
            VOobSetBlinkData(ob, s.blinkFore, s.blinkBack, s.blinkRate);
        else
            VOobRemoveBlinkData(ob);
        VOobAtSet(ob, &s.attr);
        if (s.haveVisMask && s.visMask) {
            int32_t mask = s.visMask;
            VOobSetSlot(ob, dy_vis_key(), &mask, nullptr);
        } else {
            VOobDyDelVisMask(ob);
        }
        if (s.blinkDrawport)
            VOobEnableBlink(ob, s.blinkDrawport, 1);
    }
    if (s.points) {
        for (int32_t i = 1; i <= s.pointCount; i++)
            VOobPtSet(ob, i, (VOhandle)VOdqGetEntry(s.points, i));
        if (type == VO_ICON)
            VOicSet(ob, VOIC_HEIGHT, s.iconHeight, VOIC_WIDTH, s.iconWidth, 0);
    }
    if (type == VO_SUBDRAWING) {
        if (s.haveView)
            VOsdViDynReplace(ob, s.view, 0, 0);
        if (s.haveXform)
            VOsdSetXformParams(ob, &s.sdRotation, &s.sdXScale, &s.sdYScale);
    }
    if (s.haveText)
        set_text(ob, type, s.text);
    dy_free_saved(&s);
    st->flags &= ~DY_S_SAVED;
}

void dy_text_cleanup()
{
    if (text_buffer)
        VUfree(text_buffer);
    text_buffer = nullptr;
    text_size = kTextSize;
}

QN_BEGIN_DECLS

int32_t VOdyUpdate(VOhandle dyn, VOhandle ob)
{
    DyObject *d = dy_get(dyn);
    DyState *st = dy_state(d, ob);
    return st ? dy_update(d, st, ob) : 0;
}

QN_END_DECLS

int32_t dy_update(DyObject *d, DyState *st, VOhandle ob)
{
    return dy_update_after_test(d, st, ob, nullptr);
}

namespace {

/* ---- The update ---- */

/* The effect of the actions from the first given on, in order, on the
 * working record. */
void general_actions(DyAction *first, DyState *st, Work &w, const DyQuiet *fresh)
{
    for (DyAction *a = first; a; a = a->next) {
        TtTable *tt = source_table(a);
        /* Without range variables the refresh only selects a table anew,
         * and does nothing for any other source. */
        bool plain = !a->rangeMinVar && !a->rangeMaxVar;
        if (plain && (!tt || (fresh && dy_quiet_since(*fresh) && tt_checked_repeat(tt))))
            a->rangeKnown = 1;
        else
            refresh_ranges(a, tt);
        Value v = action_value(a, tt);
        Step T = apply_kind(a, v, w, st);
        if (T.simple || T.xf)
            accumulate(w, T);
    }
}

/* ---- The planned update ---- */

/* Whether the action is one the planned update computes: a colour from a
 * table of objects, or a relative move by a variable, without range
 * variables (and for the moves without a range). */
bool plan_action(const DyAction *a)
{
    if (a->rangeMinVar || a->rangeMaxVar)
        return false;
    switch (a->kind) {
    case VO_DY_FORE_COLOR:
    case VO_DY_BACK_COLOR:
        return (a->flags & (DY_A_TABLE | DY_A_DIRECT | DY_A_PATH)) == (DY_A_TABLE | DY_A_DIRECT);
    case VO_DY_REL_MOVE_X:
    case VO_DY_REL_MOVE_Y:
        return !(a->flags & (DY_A_TABLE | DY_A_DIRECT | DY_A_PATH | DY_A_RANGE));
    default:
        return false;
    }
}

/* Decides the dynamic object's plan for the current links epoch: every
 * change of its actions (kinds, sources, flags, range variables) and of
 * the variable descriptor a variable-descriptor object reads bumps the
 * links serial (a new access function of a descriptor, which changes
 * neither, bumps it too but leaves the epoch), and a held source stays
 * the object it was, so what is resolved here stays right while the epoch
 * stays. */
/* Offers lines the records the change test and the update of the dynamic
 * object read: each action, and its source as a table or as a
 * variable-descriptor object. Gathering (lines listing) also notes each
 * action's first element; with keyOnly only the key is taken. */
void walk_sources(DyObject *d, DyLines &lines)
{
    for (DyAction *a = d->actions; a; a = a->next) {
        lines.add_record(a, DY_ACTION_HOT);
        const void *element = nullptr;
        if (TtTable *tt = source_table(a))
            element = tt_ahead_lines(tt, lines);
        else if (a->source && vo_type(a->source) == VO_VARDESC)
            element = vdo_ahead_lines(a->source, lines);
        if (!lines.keyOnly)
            a->aheadElem = element;
    }
    lines.mix(lines.partial);
}

/* Lists those record lines for the update pass to prefetch, with the key
 * of the walk. */
void gather_ahead(DyObject *d)
{
    d->aheadEpoch = dy_links_epoch();
    d->aheadSerial = dy_links_serial;
    DyLines lines = {d->ahead, 0, DY_AHEAD_LINES, false};
    walk_sources(d, lines);
    /* Filled up to a whole group of four with the last line again (asked
     * for twice, it is fetched once), so that the pass reads the list in
     * groups. */
    int n = lines.n;
    while (n % 4 && n < DY_AHEAD_LINES) {
        d->ahead[n] = d->ahead[n - 1];
        n++;
    }
    d->aheadCount = (uint8_t)n;
    d->aheadPartial = lines.partial ? 1 : 0;
    d->aheadKey = lines.key;
}

/* Whether the list of lines to read ahead may be stale (see
 * DyObject::ahead): 0 is no epoch, so a new object gathers at its first
 * update, and a planned update that finds a variable's storage moved
 * sets it. */
inline bool ahead_stale(const DyObject *d)
{
    return d->aheadEpoch != dy_links_epoch() || d->aheadEpoch == 0 ||
           (d->aheadPartial && d->aheadSerial != dy_links_serial);
}

/* Keeps the list of lines to read ahead right: gathers it again unless
 * the records it was gathered from are all where they were, which the
 * key of a walk over them tells. */
void renew_ahead(DyObject *d)
{
    if (d->aheadEpoch != 0) {
        DyLines probe = {nullptr, 0, 0, false};
        probe.keyOnly = true;
        walk_sources(d, probe);
        if (probe.key == d->aheadKey) {
            d->aheadEpoch = dy_links_epoch();
            d->aheadSerial = dy_links_serial;
            return;
        }
    }
    gather_ahead(d);
}

void make_plan(DyObject *d)
{
    d->planSerial = dy_links_epoch();
    d->planMade = 1;
    d->plan = DY_PLAN_GENERAL;
    if (!d->actions)
        return;
    for (DyAction *a = d->actions; a; a = a->next) {
        a->planTable = nullptr;
        a->planVdp = nullptr;
        if (!plan_action(a))
            return;
        if (a->kind == VO_DY_FORE_COLOR || a->kind == VO_DY_BACK_COLOR)
            a->planTable = source_table(a);
        else
            a->planVdp = source_vdp(a);
    }
    d->plan = DY_PLAN_SHIFT;
}

/* vo_trunc32 of a value that came from a float. */
inline int32_t trunc_float(float v)
{
    double x = v;
    if (x != x)
        return 0;
    if (x >= 2147483647.0)
        return INT32_MAX;
    if (x <= -2147483648.0)
        return INT32_MIN;
    return (int32_t)x;
}

/* The update of a DY_PLAN_SHIFT object of a shift type, with the initial
 * state saved: what the general path gives for these kinds, step for
 * step (the colours are taken from the tables, each move is the truncated
 * value of its variable, the moves add up clamped, and the points are the
 * initial ones shifted by the sum), without the working record of the
 * general path and with the sources resolved by the plan. */
void update_shift(DyObject *d, DyState *st, VOhandle ob, int type, const DyQuiet *fresh,
                  bool readRecord)
{
    bool moved = false;
    int32_t tx = 0, ty = 0;
    bool attrs = dy_has_attributes(d);
    /* A record with every field unset, as VOuAtInit leaves it. */
    static const VOattr unset = [] {
        VOattr a;
        VOuAtInit(&a);
        return a;
    }();
    VOattr attr = unset;
    if (attrs && readRecord) {
        VOobAtGet(ob, &attr);
        clear_pointers(attr);
        attr.foreground = VO_UNSET_COLOR;
        attr.background = VO_UNSET_COLOR;
    }
    for (DyAction *a = d->actions; a; a = a->next) {
        /* What an application's access function or error handler run by
         * an earlier action changed of the actions or their sources ends
         * the plan: the sources are then looked up again, and from the
         * first action the plan does not cover on, the general path takes
         * over the record as it stands. */
        bool live = d->planSerial == dy_links_epoch();
        if (!live && !plan_action(a)) {
            Work w;
            w.attrs = attrs;
            w.attr = attr;
            if (moved) {
                w.simple = true;
                w.s.tx = tx;
                w.s.ty = ty;
            }
            general_actions(a, st, w, fresh);
            apply_result(d, st, w, type);
            return;
        }
        if (a->kind == VO_DY_FORE_COLOR || a->kind == VO_DY_BACK_COLOR) {
            TtTable *tt = live ? a->planTable : source_table(a);
            if (!tt || (fresh && dy_quiet_since(*fresh) && tt_checked_repeat(tt)))
                a->rangeKnown = 1;
            else
                refresh_ranges(a, tt);
            drop_text_copy(a);
            /* The variable's storage moved since the list was gathered. */
            if (tt && tt_first_element(tt) != a->aheadElem)
                d->aheadEpoch = 0;
            intptr_t word = tt ? tt_checked_datum(tt) : 0;
            a->last.word = word;
            if (a->kind == VO_DY_FORE_COLOR)
                attr.foreground = (VOhandle)word;
            else
                attr.background = (VOhandle)word;
            continue;
        }
        a->rangeKnown = 1;
        drop_text_copy(a);
        float v = 0;
        if (VDP *vdp = live ? a->planVdp : source_vdp(a)) {
            const void *data;
            a->last.d = vd_value_first_at(vdp, &data);
            v = narrow(a->last.d);
            /* The variable's storage moved since the list was gathered. */
            if (data != a->aheadElem)
                d->aheadEpoch = 0;
        }
        int32_t t = trunc_float(v);
        int32_t sx = a->kind == VO_DY_REL_MOVE_X ? t : 0;
        int32_t sy = a->kind == VO_DY_REL_MOVE_X ? 0 : t;
        if (!moved) {
            moved = true;
            tx = sx;
            ty = sy;
        } else {
            tx = clamp32((int64_t)tx + sx);
            ty = clamp32((int64_t)ty + sy);
        }
    }
    const DySaved &s = st->saved;
    /* (Only an action gone during the update can leave moves without a
     * geometry action.) */
    if (!dy_has_geometry(d))
        moved = false;
    /* The type's own calls, as VOobPtGet and VOobAtSet make them for a
     * shape type. */
    if (moved && s.pointCount > 0 && s.pointCount <= DY_FEW_POINTS) {
        VOhandle working[DY_FEW_POINTS];
        VOPtGetOp get = VO__PtGet[type];
        for (int32_t j = 0; j < s.pointCount; j++)
            working[j] = get ? get(ob, j + 1) : 0;
        std::memcpy(st->seen, working, sizeof(VOhandle) * (size_t)s.pointCount);
        vo_pt_held_shift_n(s.few, working, s.pointCount, tx, ty);
    } else if (moved) {
        int32_t saved = 0;
        const intptr_t *initials = vo_dq_entries(s.points, &saved);
        constexpr int32_t kGroup = 16;
        for (int32_t base = 0; base < s.pointCount; base += kGroup) {
            int32_t n = s.pointCount - base < kGroup ? s.pointCount - base : kGroup;
            VOhandle initial[kGroup], working[kGroup];
            for (int32_t j = 0; j < n; j++) {
                initial[j] = base + j < saved ? (VOhandle)initials[base + j] : 0;
                working[j] = VOobPtGet(ob, base + j + 1);
            }
            vo_pt_held_shift_n(initial, working, n, tx, ty);
        }
    }
    if (!attrs)
        return;
    if (attr.foreground == VO_KEEP_COLOR)
        attr.foreground = VO_UNSET_COLOR;
    if (attr.background == VO_KEEP_COLOR)
        attr.background = VO_UNSET_COLOR;
    if (VOAtSetOp set = VO__AtSet[type])
        set(ob, &attr);
}

/* The body of dy_update_after_test. */
int32_t update_after_test(DyObject *d, DyState *st, VOhandle ob, const DyQuiet *fresh)
{
    if (st->flags & DY_S_OFF)
        return 0;
    st->flags &= ~DY_S_CHANGED;
    int type = vo_type(ob);
    if (!(st->flags & DY_S_SAVED)) {
        st->flags |= DY_S_SAVED;
        save_initial(d, st, type);
        reference_point(d, st);
    }
    if (int shift = dy_shortcuts ? shift_type(type) : 0) {
        if (!d->planMade || d->planSerial != dy_links_epoch())
            make_plan(d);
        if (d->plan == DY_PLAN_SHIFT) {
            update_shift(d, st, ob, type, fresh, shift == 2);
            return 1;
        }
    }
    Work w;
    w.attrs = dy_has_attributes(d) || dy_text_type(type);
    VOuAtInit(&w.attr);
    if (w.attrs && !(dy_shortcuts && colours_only(d, type))) {
        VOobAtGet(ob, &w.attr);
        clear_pointers(w.attr);
        w.attr.foreground = VO_UNSET_COLOR;
        w.attr.background = VO_UNSET_COLOR;
    }
    general_actions(d->actions, st, w, fresh);
    apply_result(d, st, w, type);
    return 1;
}

} // namespace

int32_t dy_update_after_test(DyObject *d, DyState *st, VOhandle ob, const DyQuiet *fresh)
{
    dy_walk_ahead();
    int32_t r = update_after_test(d, st, ob, fresh);
    /* The records read are at hand now. */
    if (ahead_stale(d))
        renew_ahead(d);
    dy_walk_ahead_end();
    return r;
}
