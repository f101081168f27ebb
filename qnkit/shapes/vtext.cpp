/* Vector text objects (type 29, VOvt): a string in a stroke font of the
 * graphics layer (qn_grvfont.h) at one anchor point, measured and drawn
 * through the object layer's stroke text (VOgvTextsize, VOgvText) with the
 * text's glyph matrix, composed with the view's transform for screen work.
 * When no stroke font loads the text falls back to device text. Row 29 of
 * the object-type interface is filled at the end of this file. */
#include <cmath>
#include <cstring>
#include <string>
#include "shapes_internal.h"
#include "qn_blink.h"
#include "qn_error.h"
#include "qn_grclip.h"
#include "qn_grvfont.h"
#include "qn_memory.h"
#include "qn_objtext.h"
#include "qn_point.h"
#include "qn_slot.h"
#include "qn_string.h"
#include "qn_transform.h"
#include "qn_vtext.h"

namespace {

// One text object. The record owns its string and holds references to the anchor and both colours.
// The matrix m is derived from the stroke font, widthFactor, heightFactor, angle and slant, so
// code that changes one of these must call vt_make_matrix afterwards; the spacings, direction and
// position are not part of it.
struct VText {
    VOheader h;
    char *string;       /* owned; null after VOvtSetString(vt, null) */
    // Set at creation to the string's length without the terminating null.
    int32_t capacity;
    VOhandle anchor;
    // The pair m[0], m[1] is where the glyph x axis goes, and m[2], m[3] is where the glyph y axis
    // goes; vt_screen_matrix multiplies each pair separately.
    float m[4];         /* glyph matrix: glyph units to drawing units */
    float widthFactor;
    float heightFactor;
    float angle;        /* degrees, counter-clockwise */
    float slant;        /* degrees, within -89.9 .. 89.9 once the matrix is made */
    float charSpacing;
    float lineSpacing;
    uint8_t direction;
    uint8_t position;
    uint8_t font;       /* stroke font index; 255: none could be registered */
    VOhandle fore;
    VOhandle back;
    VOhandle slots;
    // Set by VOvtEval when bounds are asked for; 0 while there is none.
    VOhandle env;
};

ShapeKind vt_kind = {VO_VTEXT, sizeof(VText), &vtInitialHeapSize, "Out of VTEXT heap space",
                     nullptr, 0};

const char *const vt_default_font = "roman.vf";
constexpr double vt_pi = 3.141592654;

VText *vt_get(VOhandle h)
{
    return sh_get<VText>(vt_kind, h);
}

bool vt_has_text(const char *s)
{
    return s && *s;
}

/* Makes the text's stroke font current, else "roman.vf"; false when
 * neither loads. The text's font index is left as it is. */
bool vt_select(const VText *t)
{
    // The selection is state of the graphics layer, not of the text, so it has to be repeated
    // before each group of measuring or drawing calls.
    if (GRvfont(t->font))
        return true;
    return GRvfont(GRvfontname(vt_default_font)) != 0;
}

// Gives the index for a font name. Null, the marker pointer -2 and an empty name all stand for the
// default font. The marker is compared before the name is read because it is not a real address.
// An index that does not fit 0 .. 254 becomes 255, which keeps 255 free to mean that there is no
// font.
uint8_t vt_font_index(const char *name)
{
    bool given = name && name != (const char *)(intptr_t)-2 && *name;
    int32_t i = GRvfontname(given ? name : vt_default_font);
    return (i < 0 || i > 254) ? 255 : (uint8_t)i;
}

// Keeps a factor from flattening the glyph matrix to nothing: 0 and -0.0005 both become 0.001,
// while -0.5 passes and still mirrors the text.
float vt_factor(float f)
{
    return (f >= -0.001f && f <= 0.001f) ? 0.001f : f;
}

/* The glyph matrix from the factors, angle and slant (the slant is
 * clamped and stored back). Reports and keeps the old matrix without a
 * stroke font. */
void vt_make_matrix(VText *t)
{
    // At creation the record starts zeroed, so a text made without any stroke font has an all-zero
    // matrix until a later VOvtAtSet succeeds here.
    if (!vt_select(t)) {
        VEerrsignal(VE_SEVERE, 18, "Vector font file does not exist", "MakeNmatrix");
        return;
    }
    float n = 0;
    GRgetvnorm(1024, &n);
    // The corrected factors go into the matrix only; the record keeps the factors as given, so
    // VOvtAtGet still reports a 0 as 0.
    double sx = n * vt_factor(t->widthFactor), sy = n * vt_factor(t->heightFactor);
    double tx, ty;
    // Angles closer to 0 than 0.2 degrees are drawn level, with exact zeros in the matrix.
    // Otherwise the baseline is turned: with an angle of 90 and sx = sy = 2, m[0] is about 0, m[1]
    // is 2, tx is about 0 and ty is 2, which without slant gives an upright axis of (-2, 0).
    if (t->angle != 0 && !(t->angle > -0.2f && t->angle < 0.2f)) {
        double c = cos(t->angle * vt_pi / 180), s = sin(t->angle * vt_pi / 180);
        t->m[0] = (float)(sx * c);
        t->m[1] = (float)(sx * s);
        tx = sy * c;
        ty = sy * s;
    } else {
        t->m[0] = (float)sx;
        t->m[1] = 0;
        tx = sy;
        ty = 0;
    }
    // The slant shears the upright axis along the baseline and leaves m[0] and m[1] alone. The
    // clamp keeps the tangent finite near 90 degrees. With angle 0, sy = 2 and a slant of 45, k is
    // 1 and the upright axis becomes (2, 2).
    if (t->slant != 0) {
        if (t->slant > 89.9f)
            t->slant = 89.9f;
        else if (t->slant < -89.9f)
            t->slant = -89.9f;
        double k = tan(t->slant * vt_pi / 180);
        t->m[2] = (float)(tx * k - ty);
        t->m[3] = (float)(ty * k + tx);
    } else {
        t->m[2] = (float)-ty;
        t->m[3] = (float)tx;
    }
}

/* The glyph matrix composed with the linear part of xf (the glyph matrix
 * itself for a null transform). */
void vt_screen_matrix(const VText *t, VOhandle xf, float *out)
{
    // Copied first so that out is complete even for a null transform.
    memcpy(out, t->m, sizeof t->m);
    if (!xf)
        return;
    // Only the linear entries 0, 1, 3, 4 and the weight 8 are used. The position is not lost,
    // since callers pass the anchor through the same transform with VOptXfGet.
    float x[9];
    VOxfMatGet(xf, x);
    const float *m = t->m;
    // Without rotation or shear the cross terms drop out: x[0] = 2 and x[4] = 3 turn the matrix
    // (1, 0, 0, 1) into (2, 0, 0, 3).
    if (x[1] == 0 && x[3] == 0) {
        out[0] = x[0] * m[0];
        out[1] = x[4] * m[1];
        out[2] = x[0] * m[2];
        out[3] = x[4] * m[3];
    } else {
        out[0] = x[0] * m[0] + x[3] * m[1];
        out[1] = x[1] * m[0] + x[4] * m[1];
        out[2] = x[0] * m[2] + x[3] * m[3];
        out[3] = x[1] * m[2] + x[4] * m[3];
    }
    /* a projective weight of 0 would make every stroke infinite */
    if (x[8] != 1.0f && x[8] != 0.0f)
        for (int i = 0; i < 4; i++)
            out[i] /= x[8];
}

// Hands the spacing and matrix to the graphics layer, where measuring and drawing pick them up.
// Call it after vt_select and before vt_layout_box or VOgvText; pass t->m for drawing units or the
// result of vt_screen_matrix for the screen.
void vt_stroke_state(const VText *t, const float *matrix)
{
    GRvspace(t->charSpacing, t->lineSpacing);
    GRvtmatrix(matrix);
}

/* The stroke layout box of s at a (a in both corners plus the offsets). */
void vt_layout_box(const VText *t, const char *s, const double *a, double *box)
{
    // The offsets are relative to the anchor and start at zero. With a = (10, 20) and offsets (0,
    // 0, 5, -3) the corners are (10, 20) and (15, 17), so they need sorting: a turned or mirrored
    // matrix can give them in either order.
    double off[4] = {0, 0, 0, 0};
    VOgvTextsize(s, a, t->direction, t->position, off);
    box[0] = off[0] + a[0];
    box[1] = off[1] + a[1];
    box[2] = off[2] + a[0];
    box[3] = off[3] + a[1];
    VOuVpSort(box);
}

/* The screen box of s (answers 0 for a null or empty string). */
int32_t vt_xform_box(const VText *t, const char *s, VOhandle xf, double *box)
{
    if (!vt_has_text(s))
        return 0;
    double a[2];
    // Without a stroke font the box shrinks to the anchor's screen point, and the answer is still
    // 1.
    if (!vt_select(t)) {
        VOptXfGet(t->anchor, xf, a);
        box[0] = box[2] = a[0];
        box[1] = box[3] = a[1];
        return 1;
    }
    GRvspace(t->charSpacing, t->lineSpacing);
    VOptXfGet(t->anchor, xf, a);
    float m[4];
    vt_screen_matrix(t, xf, m);
    GRvtmatrix(m);
    vt_layout_box(t, s, a, box);
    return 1;
}

// Fills a from the record. The colour handles are lent, with no references added, and a missing
// colour is reported as 0.
void vt_attr(const VText *t, VOattr *a)
{
    VOuAtInit(a);
    a->textDirection = t->direction;
    a->textPosition = t->position;
    a->font = t->font;
    a->vectorFont = GRgetvfontname(t->font);
    a->textWidth = t->widthFactor;
    a->textHeight = t->heightFactor;
    a->textAngle = t->angle;
    a->textSlant = t->slant;
    a->charSpacing = t->charSpacing;
    a->lineSpacing = t->lineSpacing;
    a->foreground = t->fore;
    a->background = t->back;
}

float vt_float(float v, float dflt)
{
    return v == VO_UNSET_FLOAT ? dflt : v;
}

/* The six floats in stream order. */
float VText::*const vt_floats[6] = {&VText::widthFactor, &VText::heightFactor, &VText::angle,
                                   &VText::slant,       &VText::charSpacing,  &VText::lineSpacing};
// Runs parallel to vt_floats: entry i of both tables must name the same value. VOvtCreate and
// VOvtAtSet pair them by index, VOvtSave writes through one and VOvtRetrieve reads through the
// other, so a changed order also breaks stored streams.
float VOattr::*const vt_attr_floats[6] = {&VOattr::textWidth,   &VOattr::textHeight,
                                         &VOattr::textAngle,   &VOattr::textSlant,
                                         &VOattr::charSpacing, &VOattr::lineSpacing};

} // namespace

QN_BEGIN_DECLS

VOhandle VOvtCreate(const char *string, VOhandle anchor, const VOattr *attr)
{
    const VOattr *a = attr ? attr : VOuAtDefault(nullptr);
    VText rec = {};
    rec.h.type = VO_VTEXT;
    rec.h.flags = VO_FLAG_CURRENT;
    // In the order of vt_floats: both factors 1, then angle, slant and the two spacings 0.
    static const float defaults[6] = {1.0f, 1.0f, 0, 0, 0, 0};
    for (int i = 0; i < 6; i++)
        rec.*vt_floats[i] = vt_float(a->*vt_attr_floats[i], defaults[i]);
    rec.direction = a->textDirection == VO_UNSET_BYTE ? 'h' : a->textDirection;
    rec.position = a->textPosition == VO_UNSET_BYTE ? 16 : a->textPosition;
    // The font is found by name alone; the index in a->font is not looked at.
    rec.font = vt_font_index(a->vectorFont);
    // Needs the floats and the font index in place, so it comes after them.
    vt_make_matrix(&rec);
    rec.string = VIstrclone(string ? string : "");
    rec.capacity = (int32_t)strlen(rec.string);
    rec.anchor = sh_hold(anchor);
    rec.fore = sh_color_set(a->foreground) ? sh_hold(a->foreground) : 0;
    rec.back = sh_color_set(a->background) ? sh_hold(a->background) : 0;
    VOhandle h = sh_add(vt_kind, &rec, "VOvtCreate");
    // Undoes what was taken above: the string copy and the references to anchor and colours. The
    // caller keeps its own references in either case.
    if (!h) {
        VUfree(rec.string);
        VOobDereference(rec.anchor);
        VOobDereference(rec.fore);
        VOobDereference(rec.back);
    }
    return h;
}

int32_t VOvtStatistic(int32_t which)
{
    return sh_statistic(vt_kind, which);
}

// Answers the handle itself, even when it is not a text, so the call can be nested in an
// expression.
VOhandle VOvtReference(VOhandle vt)
{
    if (VText *t = vt_get(vt))
        t->h.refCount++;
    return vt;
}

void VOvtDereference(VOhandle vt)
{
    VText *t = vt_get(vt);
    // A count of 2 drops to 1 and the text stays; a count of 1 drops to 0 and everything below
    // runs.
    if (!t || --t->h.refCount >= 1)
        return;
    // Blinking, the slot table and the display environment are addressed through the handle, so
    // they are dealt with while the record still exists; sh_release comes last.
    VOobEnableBlink(vt, nullptr, 0);
    if (t->string)
        VUfree(t->string);
    t->string = nullptr;
    VOobDereference(t->anchor);
    VOobDereference(t->fore);
    VOobDereference(t->back);
    t->anchor = t->fore = t->back = 0;
    sh_set_slot_table(vt, t->slots, 0);
    if (t->env)
        VOobClearDspEnv(vt);
    sh_release(vt_kind, t);
}

int32_t VOvtRefCount(VOhandle vt)
{
    VText *t = vt_get(vt);
    // -1 tells an invalid handle from a real count.
    return t ? t->h.refCount : -1;
}

// Builds the copy through VOvtCreate from cloned anchor and colours, so the two texts share none
// of these. The font travels by name in the attributes.
VOhandle VOvtClone(VOhandle vt)
{
    VText *t = vt_get(vt);
    if (!t)
        return 0;
    VOattr a;
    vt_attr(t, &a);
    a.font = VO_UNSET_BYTE;
    a.foreground = t->fore ? VOobClone(t->fore) : 0;
    a.background = t->back ? VOobClone(t->back) : 0;
    VOhandle anchor = VOobClone(t->anchor);
    VOhandle copy = VOvtCreate(t->string, anchor, &a);
    // No text took over the clones, so they are dropped here.
    if (!copy) {
        sh_drop(anchor);
        sh_drop(a.foreground);
        sh_drop(a.background);
        return 0;
    }
    // VOvtCreate turns a null string into an empty one; this restores the null.
    if (!t->string)
        VOvtSetString(copy, nullptr);
    // The table is cloned for a particular object, so the copy must exist first.
    if (t->slots)
        VOvtSetSlotTable(copy, VOstCloneForObject(t->slots, copy));
    return copy;
}

int32_t VOvtValid(VOhandle h)
{
    return vt_get(h) ? 1 : 0;
}

// Writes anchor, direction, position, font name, six floats, foreground, background and string.
// VOvtRetrieve reads in exactly this order with the same version limits, so both must change
// together. The font is stored by name because its index depends on what the running program has
// registered.
int32_t VOvtSave(VOhandle vt, VOhandle stream)
{
    VText *t = vt_get(vt);
    if (!t)
        return 0;
    return sh_save(vt, &t->h, t->slots, nullptr, stream, [&] {
        int32_t version = sh_write_version(stream);
        VOptSave(t->anchor, stream);
        sh_write_u8(stream, t->direction);
        sh_write_u8(stream, t->position);
        VOsmStrWrite(stream, GRgetvfontname(t->font));
        for (float VText::*f : vt_floats) {
            float v = t->*f;
            // Versions before 10 hold the raw float bits, lowest byte first, whatever the
            // machine's byte order: 1.0 has the bits 3F800000 and is written as 00 00 80 3F.
            if (version < 10) {
                uint32_t u;
                memcpy(&u, &v, 4);
                uint8_t b[4] = {(uint8_t)u, (uint8_t)(u >> 8), (uint8_t)(u >> 16),
                                (uint8_t)(u >> 24)};
                VOsmWrite(stream, b, 4);
            } else {
                VOsmNumWrite(stream, &v, VO_SM_FLOAT);
            }
        }
        VOobSave(t->fore, stream);
        // Older formats have no place for the background, so it is not kept there.
        if (version >= 28)
            VOobSave(t->back, stream);
        VOsmStrWrite(stream, t->string);
    });
}

VOhandle VOvtRetrieve(VOhandle stream)
{
    return sh_retrieve(stream, VO_VTEXT, "VOvtRetrieve", VOvtSetSlotTable, [&]() -> VOhandle {
        bool ok = true;
        int32_t version = VOsmGetVersion(stream);
        VOhandle anchor = VOptRetrieve(stream);
        // A failure only clears ok and reading goes on, so the objects read so far reach the
        // common cleanup at the end.
        if (!anchor || vo_sm_damaged(stream))
            ok = false;
        VOattr a;
        VOuAtInit(&a);
        a.textDirection = sh_read_u8(stream);
        a.textPosition = sh_read_u8(stream);
        /* the stream's string buffer is reused by the next string read */
        const char *name = VOsmStrRead(stream);
        std::string font = name ? name : "";
        // Registers the font under its name; VOvtCreate looks the name up again for the index.
        if (!font.empty())
            GRvfontname(font.c_str());
        for (float VOattr::*f : vt_attr_floats) {
            if (version < 10) {
                uint8_t b[4] = {0, 0, 0, 0};
                if (VOsmRead(stream, b, 4) != 4)
                    ok = false;
                // Widened to unsigned before shifting, so that a top byte of 128 or more does not
                // run into the sign bit of an int.
                uint32_t u = (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 |
                             (uint32_t)b[3] << 24;
                float v;
                memcpy(&v, &u, 4);
                a.*f = v;
            } else {
                a.*f = sh_read_float(stream);
            }
        }
        VOhandle fore = sh_read_color(stream, &ok);
        VOhandle back = version >= 28 ? sh_read_color(stream, &ok) : 0;
        a.foreground = fore;
        a.background = back ? back : VO_UNSET_COLOR;
        // Points into the local string, which lives until after VOvtCreate has used it.
        a.vectorFont = font.empty() ? nullptr : font.c_str();
        // Passed on before anything else is read from the stream; VOvtCreate makes its own copy.
        const char *s = VOsmStrRead(stream);
        VOhandle vt = 0;
        if (ok && !vo_sm_failed(stream))
            vt = VOvtCreate(s, anchor, &a);
        // Covers damaged input as well as a failed creation: no text holds the three objects, so
        // they are discarded.
        if (!vt)
            sh_discard(stream, {anchor, fore, back});
        return vt;
    });
}

// Visits the anchor, then the colours that are set. The first nonzero answer from fn ends the walk
// with 1; a finished walk and an invalid handle both give 0.
int32_t VOvtTraverse(VOhandle vt, VOtraverseFn fn, intptr_t arg)
{
    VText *t = vt_get(vt);
    if (!t || !fn)
        return 0;
    if (fn(t->anchor, arg))
        return 1;
    if (t->fore && fn(t->fore, arg))
        return 1;
    return (t->back && fn(t->back, arg)) ? 1 : 0;
}

// For an invalid handle attr is left untouched. The colour handles in it are lent by the text.
int32_t VOvtAtGet(VOhandle vt, VOattr *attr)
{
    VText *t = vt_get(vt);
    if (!t)
        return 0;
    vt_attr(t, attr);
    return 1;
}

// Changes only what attr sets; unset values keep their present state.
int32_t VOvtAtSet(VOhandle vt, const VOattr *attr)
{
    VText *t = vt_get(vt);
    if (!t || !attr)
        return 0;
    if (attr->textDirection != VO_UNSET_BYTE)
        t->direction = attr->textDirection;
    if (attr->textPosition != VO_UNSET_BYTE)
        t->position = attr->textPosition;
    for (int i = 0; i < 6; i++) {
        float v = attr->*vt_attr_floats[i];
        if (v == VO_UNSET_FLOAT)
            continue;
        t->*vt_floats[i] = vt_floats[i] == &VText::angle ? sh_norm_angle(v) : v;
    }
    const char *name = attr->vectorFont;
    // Unlike at creation, a null, marker or empty name keeps the present font instead of choosing
    // the default one.
    if (name && name != (const char *)(intptr_t)-2 && *name)
        t->font = vt_font_index(name);
    bool changed = false;
    for (VOhandle VText::*field : {&VText::fore, &VText::back}) {
        VOhandle given = field == &VText::fore ? attr->foreground : attr->background;
        if (!sh_color_set(given))
            continue;
        sh_replace(t->*field, given);
        changed = true;
    }
    // Done on each call, since the font, factors, angle or slant may have changed; it may also
    // clamp the stored slant.
    vt_make_matrix(t);
    // The blink state is told only when at least one colour was really given.
    if (changed)
        VOobBlinkAtSet(vt, attr->foreground, attr->background);
    return 1;
}

// Point 1 is the anchor; n = 0 gives the count, and other numbers give 0.
VOhandle VOvtPtGet(VOhandle vt, int32_t n)
{
    VText *t = vt_get(vt);
    if (!t)
        return 0;
    return n == 0 ? 1 : n == 1 ? t->anchor : 0;
}

// The glyph matrix does not depend on the anchor, so it needs no rebuilding.
void VOvtPtSet(VOhandle vt, int32_t n, VOhandle pt)
{
    VText *t = vt_get(vt);
    if (!t || n != 1)
        return;
    sh_replace(t->anchor, pt);
}

void VOvtBox(VOhandle vt, double *box, double *pixelBox)
{
    for (int i = 0; i < 4; i++)
        pixelBox[i] = 0;
    VText *t = vt_get(vt);
    if (!t) {
        VOuVpEmpty(box);
        return;
    }
    double d[2] = {0, 0}, p[2] = {0, 0};
    VOptGet(t->anchor, d, p);
    // Starts as the bare anchor point, which is the answer when no stroke font loads.
    box[0] = box[2] = d[0];
    box[1] = box[3] = d[1];
    if (!vt_select(t))
        return;
    // The text's own matrix is used here because the box is in drawing units; the screen versions
    // compose it with the view.
    vt_stroke_state(t, t->m);
    vt_layout_box(t, t->string, d, box);
}

int32_t VOvtXfBox(VOhandle vt, VOhandle xf, double *box)
{
    return sh_xf_box(VOvtBox, vt, xf, box);
}

int32_t VOvtXformBox(VOhandle vt, VOhandle xf, double *box)
{
    VText *t = vt_get(vt);
    return t ? vt_xform_box(t, t->string, xf, box) : 0;
}

int32_t VOvtIntersect(VOhandle vt, VOhandle xf, const double *rect)
{
    VText *t = vt_get(vt);
    if (!t || !rect)
        return 0;
    double box[4];
    if (!vt_select(t)) {
        /* tested as device text of character size 2 */
        double a[2];
        VOptXfGet(t->anchor, xf, a);
        VOgChSize(2);
        int32_t w = 0, h = 0;
        VOgTextsize(t->string, t->direction, &w, &h);
        // Bit 4 puts the left edge at the anchor, else bit 8 the right edge, else the text is
        // centred; bits 2 and 1 do the same for the lower and upper y. With the anchor at (200,
        // 100), a size of 60 by 20 and position 16, none of these bits is set and the box is (170,
        // 90) to (230, 110).
        box[0] = a[0];
        box[1] = a[1];
        if (!(t->position & 4))
            box[0] = a[0] - ((t->position & 8) ? w : w / 2);
        box[2] = box[0] + w;
        if (!(t->position & 2))
            box[1] = a[1] - ((t->position & 1) ? h : h / 2);
        box[3] = box[1] + h;
        return GXcliprect(box, rect) ? 1 : 0;
    }
    /* an empty text is picked in the room of one blank */
    if (!vt_xform_box(t, vt_has_text(t->string) ? t->string : " ", xf, box))
        return 0;
    return GXcliprect(box, rect) ? 1 : 0;
}

// Records the screen bounds, draws, or both, as the mode asks. Font, spacing and matrix are set
// once up front and serve the measuring and the drawing alike.
int32_t VOvtEval(VOhandle vt, int32_t mode, VOevalCtx *ctx, VOgenericFn)
{
    VText *t = vt_get(vt);
    ShapeModes m;
    if (!t || !ctx || !sh_modes(mode, &m))
        return 0;
    bool stroke = vt_select(t);
    if (!stroke)
        VOgChSize(2);
    bool text = vt_has_text(t->string);
    if (text && stroke) {
        float sm[4];
        vt_screen_matrix(t, ctx->transform, sm);
        vt_stroke_state(t, sm);
    }
    double a[2];
    VOptXfGet(t->anchor, ctx->transform, a);
    // An empty or null text has no extent, so an environment left from earlier content is cleared.
    if (m.bounds) {
        if (text) {
            double box[4];
            vt_layout_box(t, t->string, a, box);
            t->env = VOobSetBoxDspEnv(box, t->env);
        } else if (t->env) {
            VOobClearDspEnv(vt);
        }
    }
    // The two colour objects are named locals so that they last through the draw call.
    if (m.draw && t->string) {
        ShapeColor fore(t->fore, m.erase);
        ShapeBackColor back(t->back, m.erase);
        if (stroke)
            VOgvText(t->string, a, t->direction, t->position, ctx->clip, ctx->obscure);
        else
            VOgText(t->string, a, t->direction, t->position, ctx->clip, ctx->obscure);
    }
    return 1;
}

VOhandle VOvtGetSlotTable(VOhandle vt)
{
    VText *t = vt_get(vt);
    return t ? t->slots : 0;
}

int32_t VOvtSetSlotTable(VOhandle vt, VOhandle st)
{
    VText *t = vt_get(vt);
    if (!t)
        return 0;
    sh_set_slot_table(vt, t->slots, st);
    return 1;
}

VOhandle VOvtDspEnv(VOhandle vt, const VOhandle *env)
{
    VText *t = vt_get(vt);
    return t ? sh_dspenv(t->env, env) : 0;
}

// Lends the text's own buffer: the caller must not free it, nor keep it past a change of the
// string or the end of the text.
const char *VOvtGetString(VOhandle vt)
{
    VText *t = vt_get(vt);
    return t ? t->string : nullptr;
}

void VOvtSetString(VOhandle vt, const char *string)
{
    if (VText *t = vt_get(vt))
        sh_set_string(t->string, t->capacity, string, true);
}

// Works out the factors and the anchor position that would make the text fill rect. The text
// itself is not changed; each of the three outputs may be null.
void VOvtFitRect(VOhandle vt, const double *rect, float *sx, float *sy, double *at)
{
    VText *t = vt_get(vt);
    if (!t || !rect)
        return;
    double b[4], pb[4];
    VOvtBox(vt, b, pb);
    double p[2] = {0, 0}, pp[2];
    VOptGet(t->anchor, p, pp);
    // A box without width or height would mean dividing by zero, so the present factors and anchor
    // are given back.
    if (b[2] - b[0] == 0 || b[3] - b[1] == 0) {
        if (sx)
            *sx = t->widthFactor;
        if (sy)
            *sy = t->heightFactor;
        if (at) {
            at[0] = p[0];
            at[1] = p[1];
        }
        return;
    }
    // A box of (0, 0, 10, 5) and a rect of (100, 100, 130, 110) give fx = 3 and fy = 2. An anchor
    // at (5, 0) then moves to (115, 100); fractions are cut towards zero.
    double fx = (rect[2] - rect[0]) / (b[2] - b[0]), fy = (rect[3] - rect[1]) / (b[3] - b[1]);
    if (at) {
        at[0] = trunc((p[0] - b[0]) * fx + rect[0]);
        at[1] = trunc((p[1] - b[1]) * fy + rect[1]);
    }
    double u = fx, v = fy;
    // The scales are along the drawing's axes, but the factors act along the text's own, so the
    // pair is turned by the text's angle. At 90 degrees (3, 2) becomes 2 and 3 apart from sign,
    // and the sign tests below restore the signs of fx and fy.
    VOhandle rot = VOxfReference(VOxfRotCreate(t->angle, 0, 0));
    VOxfDpPoint(rot, &u, &v);
    VOxfDereference(rot);
    if ((u < 0) != (fx < 0))
        u = -u;
    if ((v < 0) != (fy < 0))
        v = -v;
    if (sx)
        *sx = (float)(u * t->widthFactor);
    if (sy)
        *sy = (float)(v * t->heightFactor);
}

// Gives the extent as two vectors, (wx, wy) and (hx, hy), because a turned text has both an x and
// a y part in each. An invalid handle or a missing stroke font leaves the outputs unchanged.
void VOvtGetBound(VOhandle vt, int32_t *wx, int32_t *wy, int32_t *hx, int32_t *hy)
{
    // Outputs the caller does not want are written to this scratch array, so the code below needs
    // no null tests.
    int32_t zero[4];
    int32_t *out[4] = {wx ? wx : &zero[0], wy ? wy : &zero[1], hx ? hx : &zero[2],
                       hy ? hy : &zero[3]};
    VText *t = vt_get(vt);
    if (!t)
        return;
    if (!vt_select(t)) {
        VEerrsignal(VE_SEVERE, 18, "Vector font file does not exist", "VOvtGetBound");
        return;
    }
    vt_stroke_state(t, t->m);
    for (int32_t *o : out)
        *o = 0;
    if (!vt_has_text(t->string))
        return;
    std::string all(t->string);
    int32_t lines = 0, lx = 0, ly = 0, k = 0;
    // Starts below zero so that even a first line of length 0 is taken.
    int64_t best = -1, s1 = 0, s2 = 0;
    size_t start = 0;
    for (;;) {
        // Splits at newlines, keeping empty lines: "AB\nC\n" counts as three lines, the last one
        // empty.
        size_t end = all.find('\n', start);
        std::string line = all.substr(start, end == std::string::npos ? std::string::npos
                                                                      : end - start);
        lines++;
        int32_t x = 0, y = 0;
        GRgetvwidth(line.c_str(), &x, &y);
        // Squared length, enough for comparing; 64 bits because the squares of large widths
        // overflow 32.
        int64_t len = (int64_t)x * x + (int64_t)y * y;
        if (len > best) {
            best = len;
            lx = x;
            ly = y;
            int32_t mx = 0, my = 0;
            GRgetvmaxwidth(line.c_str(), &mx, &my);
            s1 += mx;
            s2 += my;
            k = (int32_t)line.size();
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (t->direction == 'h') {
        *out[0] = lx;
        *out[1] = ly;
        // For horizontal text the height depends only on the number of lines.
        GRgetvheight(lines, out[2], out[3]);
        return;
    }
    int32_t h1x = 0, h1y = 0, h0x = 0, h0y = 0;
    GRgetvheight(1, &h1x, &h1y);
    GRgetvheight(0, &h0x, &h0y);
    *out[2] = (h1x - ly) * k;
    *out[3] = (h1y + lx) * k;
    *out[0] = (int32_t)(s1 + (int64_t)(lines - 1) * h0y);
    *out[1] = (int32_t)(s2 - (int64_t)(lines - 1) * h0x);
}

QN_END_DECLS

namespace {

// Filled by position, so the entries must stay in the order of the fields of ShapeRow.
const ShapeRow vt_row = {
    VOvtDereference,   /* dereference */
    nullptr,           /* destroy */
    VOvtReference,     /* reference */
    VOvtRefCount,      /* refcount */
    VOvtClone,         /* clone */
    VOvtValid,         /* valid */
    VOvtRetrieve,      /* retrieve */
    VOvtSave,          /* save */
    VOvtTraverse,      /* test */
    VOvtAtGet,         /* AtGet */
    VOvtAtSet,         /* AtSet */
    VOvtPtGet,         /* PtGet */
    VOvtPtSet,         /* PtSet */
    VOvtBox,           /* Box */
    VOvtXfBox,         /* XfBox */
    VOvtXformBox,      /* XformBox */
    VOvtIntersect,     /* intersect */
    VOvtEval,          /* eval */
    VOvtGetSlotTable,  /* GetSlotTable */
    VOvtSetSlotTable,  /* SetSlotTable */
    VOvtDspEnv,        /* DspEnv */
};

} // namespace

// Besides the row, this publishes creation and string access through VO_services.
void vo_vt_install()
{
    sh_install(VO_VTEXT, vt_row);
    VO_services.vtCreate = VOvtCreate;
    VO_services.vtGetString = VOvtGetString;
}

namespace {
// Initialising this constant runs the installation during static initialisation. The order between
// source files is not fixed, so initialisers elsewhere must not count on the row being there.
[[maybe_unused]] const bool vt_installed = (vo_vt_install(), true);
}
