/* Scalable-font text objects (type 42, VOsf): a string at one anchor point
 * in a scalable font of the display device, made through the graphics
 * layer's scalable-font calls (GRsfontset, GRsfontfree) and measured and
 * drawn through the object layer's scalable text (VOgsTextsize, VOgsText,
 * VOgsText2). Making a device font is costly, so the record caches the
 * font, the alignment offset, the screen angle, the text box and its
 * screen corners together with the drawing-to-screen matrix they belong
 * to; an attribute or string change clears the font state and the next
 * draw rebuilds the cache. Row 42 is filled at the end of this file. */
#include <cmath>
#include <cstring>
#include <string>
#include "shapes_internal.h"
#include "qn_blink.h"
#include "qn_grclip.h"
#include "qn_memory.h"
#include "qn_objtext.h"
#include "qn_point.h"
#include "qn_sftext.h"
#include "qn_slot.h"
#include "qn_string.h"
#include "qn_transform.h"

namespace {

/* The description of a font handed to the device's font operation. */
struct SfDesc {
    // sf_desc fills these from the cached screen size, not from the drawing-unit size in the
    // record.
    float width;      /* character width and height, device units (size 0) */
    float height;
    float angle;      /* escapement, degrees */
    float slant;
    int32_t style;
    int32_t weight;
    int32_t size;     /* tenths of a point; 0: from width and height */
    const char *face;
};

// The fields up to slots describe the text and, slots apart, are what VOsfSave writes. Those after
// it are derived from them and the transform, and are never saved. Code that changes anything the
// font or layout depends on must set state to 0.
struct SfText {
    VOheader h;
    char *string;        /* owned; null after VOsfSetString(sf, null) */
    VOhandle anchor;
    float width;         /* drawing units, used when size is 0 */
    float height;
    float angle;
    float slant;
    int32_t style;
    int32_t weight;
    int32_t size;
    uint8_t direction;
    // Bits read by sf_offset: 4 puts the anchor at the left, 8 at the right, neither at the
    // centre; 2 puts it at the bottom, 1 at the top, neither in the middle.
    uint8_t position;
    int32_t justification;
    char *face;          /* owned */
    VOhandle fore;
    VOhandle slots;
    /* the cache */
    double offset[2];    /* anchor to the text's reference corner, screen units */
    float screenAngle;
    double textBox[4];
    int32_t cellWidth;
    int32_t cellHeight;
    int32_t capacity;
    intptr_t font;       /* device font, 0: none */
    intptr_t state;      /* 0: the cache is not valid */
    // The character size in screen units, set by sf_screen_scale when size is 0 and kept so that
    // later calls ask for the same font.
    float screenHeight;
    float screenWidth;
    float fontAngle;
    double corners[4][2]; /* lower-left, lower-right, upper-right, upper-left */
    // The matrix the corners were computed with, and the key sf_same_matrix compares. Entries 6
    // and 7 hold the translation.
    float matrix[9];
    VOhandle env;
};

ShapeKind sf_kind = {VO_SFTEXT, sizeof(SfText), &sfInitialHeapSize, "Out of SFTEXT heap space",
                     nullptr, 0};

const char *const sf_default_face = "Times New Roman";

SfText *sf_get(VOhandle h)
{
    return sh_get<SfText>(sf_kind, h);
}

bool sf_has_text(const char *s)
{
    return s && *s;
}

bool sf_name_set(const char *name)
{
    // The pointer value -2 marks an unset name, so it has to be ruled out before the first
    // character is read. An empty name counts as unset too.
    return name && name != (const char *)(intptr_t)-2 && *name;
}

SfDesc sf_desc(const SfText *t)
{
    // fontAngle is the angle of the font last built, which can differ from the angle attribute
    // because the transform may turn the text as well.
    return SfDesc{t->screenWidth, t->screenHeight, t->fontAngle, t->slant,
                  t->style,       t->weight,       t->size,      t->face};
}

/* The transform's matrix, preceded by the text's rotation about c when its
 * angle is above 0. */
void sf_rotated_matrix(const SfText *t, VOhandle xf, double cx, double cy, float *m)
{
    static const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (!(t->angle > 0)) {
        if (xf)
            VOxfMatGet(xf, m);
        else
            memcpy(m, identity, sizeof identity);
        return;
    }
    // The new transforms are referenced at once, so the matching dereferences below release them
    // again. The rotation comes first in the concatenation, so the text turns about c before xf is
    // applied.
    VOhandle rot = VOxfReference(VOxfRotCreate(t->angle, cx, cy));
    VOhandle cat = xf ? VOxfReference(VOxfCatCreate(rot, xf)) : 0;
    VOxfMatGet(cat ? cat : rot, m);
    if (cat)
        VOxfDereference(cat);
    VOxfDereference(rot);
}

void sf_map(const float *m, double x, double y, double *out)
{
    double px = m[0] * x + m[3] * y + m[6], py = m[1] * x + m[4] * y + m[7];
    double w = m[8] + m[2] * x + m[5] * y;
    // The division is needed for perspective matrices alone. A w of 0 is left undivided, which
    // avoids dividing by zero.
    if (w != 1.0 && w != 0.0) {
        px /= w;
        py /= w;
    }
    out[0] = px;
    out[1] = py;
}

bool sf_same_matrix(const float *a, const float *b)
{
    // Scale, rotation and perspective entries must agree exactly, because a change there needs
    // another font or layout. The translation may drift by less than half a unit: 100 and 100.4
    // still match, 100 and 100.5 do not.
    for (int i : {0, 1, 2, 3, 4, 5, 8})
        if (a[i] != b[i])
            return false;
    return std::fabs(a[6] - b[6]) < 0.5f && std::fabs(a[7] - b[7]) < 0.5f;
}

/* The character size mapped to the screen (size 0 only). */
void sf_screen_scale(SfText *t, VOhandle xf, SfDesc *d)
{
    // The origin is mapped along with the two size vectors, and subtracting it removes the
    // translation. Under a uniform scale of 2, a width of 10 gives 20 wherever the text stands.
    double o[2] = {0, 0}, w[2] = {t->width, 0}, h[2] = {0, t->height};
    VOxfPoint(xf, o);
    VOxfPoint(xf, w);
    VOxfPoint(xf, h);
    // The lengths are stored in the record for later calls of sf_desc and also in d for the font
    // being made now.
    t->screenWidth = (float)std::hypot(w[0] - o[0], w[1] - o[1]);
    t->screenHeight = (float)std::hypot(h[0] - o[0], h[1] - o[1]);
    d->width = t->screenWidth;
    d->height = t->screenHeight;
}

/* The shift from the anchor to the reference corner of a screen box. */
void sf_offset(const double *box, uint8_t position, double *off)
{
    // Both edge pixels count, so a box from 0 to 9 is 10 wide. The x offset is then 0 for bit 4,
    // -10 for bit 8 and -5 when centred.
    double W = 1 + box[2] - box[0], H = 1 + box[3] - box[1];
    off[0] = (position & 4) ? 0 : (position & 8) ? -W : -std::trunc(W / 2);
    off[1] = (position & 2) ? 0 : (position & 1) ? -H : -std::trunc(H / 2);
}

/* The counter-clockwise direction of the text's baseline, 0..360. */
float sf_segment_angle(const double (*c)[2])
{
    // Of the two edges along the text, the upper one is measured when the lower left corner is not
    // to the right of the upper left one, otherwise the lower one.
    const double *p = c[0][0] <= c[3][0] ? c[3] : c[0];
    const double *q = c[0][0] <= c[3][0] ? c[2] : c[1];
    double x0 = std::trunc(p[0]), y0 = std::trunc(p[1]), x1 = std::trunc(q[0]),
           y1 = std::trunc(q[1]);
    if (x1 == x0 + 1000 && y1 == y0)
        return 0;
    double dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
    // A text that shrinks to a single pixel has no direction, and the division below would fail.
    if (len == 0)
        return 0;
    // The arcsine covers just -90 to 90 degrees, so the signs of the run and rise pick the
    // quadrant. From (0,0), the point (10,10) gives a = -45 and answers 45, (-10,10) answers 180 -
    // 45 = 135, and (10,-10) gives a = 45 and answers 315.
    float a = (float)(std::asin(-dy / len) * 57.296);
    if (x1 <= x0)
        return 180 + a;
    if (y1 > y0)
        return -a;
    return a != 0 ? 360 - a : 0;
}

void sf_rotate(double *v, double degrees)
{
    double r = degrees * 3.1415926535 / 180, c = std::cos(r), s = std::sin(r);
    // Both inputs are saved first, because v[0] is overwritten before v[1] is computed. Turning
    // (10,0) by 90 degrees gives (0,10).
    double x = v[0], y = v[1];
    v[0] = x * c - y * s;
    v[1] = x * s + y * c;
}

/* The screen box of the text at a in the current font. */
void sf_measure(const SfText *t, const char *s, const double *a, double *box)
{
    for (int i = 0; i < 4; i++)
        box[i] = 0;
    // The result depends on the font last selected on the device, so callers select theirs with
    // GRsfontset before measuring.
    VOgsTextsize(s, t->direction, a, box);
}

/* The layout at a under xf and m: the unrotated font, the text box, the
 * cell, the offset, the corners and the segment angle. The results go to
 * the arguments; the font handles made are returned. */
struct SfLayout {
    // sf_layout leaves the angle here at 0. A caller that finds a nonzero segment angle puts it in
    // and asks for a second, turned font.
    SfDesc desc;
    intptr_t font0;
    intptr_t state0;
    double box[4];
    int32_t cellWidth, cellHeight;
    double corners[4][2];
    float angle;
};

// The text is measured upright on the screen, its box is taken back to drawing units, and m then
// maps the four corners to their turned places. The direction of the text is read off those
// corners.
void sf_layout(SfText *t, const char *s, VOhandle xf, const double *a, const float *m,
               intptr_t state0, SfLayout *L)
{
    L->desc = sf_desc(t);
    if (t->size == 0)
        sf_screen_scale(t, xf, &L->desc);
    // The box must be that of upright text. The rotation enters later through m and would
    // otherwise be counted twice.
    L->desc.angle = 0;
    L->state0 = state0;
    L->font0 = GRsfontset(0, &L->state0, &L->desc);
    sf_measure(t, s, a, L->box);
    double cw = 0, ch = 0;
    // The letter M, measured in the font just selected, stands for one character cell. The casts
    // drop fractions, so 7.9 becomes 7.
    GRtextsize("M", &cw, &ch);
    L->cellWidth = (int32_t)cw;
    L->cellHeight = (int32_t)ch;
    // The offset goes straight into the record, not into L, and is still unrotated here. Callers
    // turn it by L.angle when that is not 0.
    sf_offset(L->box, t->position, t->offset);
    double lo[2] = {L->box[0], L->box[1]}, hi[2] = {L->box[2], L->box[3]};
    if (xf) {
        // m already contains xf, so the screen box has to lose xf before m is applied to it.
        VOhandle inv = VOxfInvCreate(xf);
        if (inv) {
            VOxfReference(inv);
            VOxfPoint(inv, lo);
            VOxfPoint(inv, hi);
            VOxfDereference(inv);
        }
    }
    double b[4] = {lo[0], lo[1], hi[0], hi[1]};
    // The inverse may flip an axis and swap low and high, so the box is sorted again before its
    // corners are named.
    VOuVpSort(b);
    // The order lower left, lower right, upper right, upper left is relied on by sf_segment_angle
    // and by the readers of the cached corners.
    const double pts[4][2] = {{b[0], b[1]}, {b[2], b[1]}, {b[2], b[3]}, {b[0], b[3]}};
    for (int i = 0; i < 4; i++)
        sf_map(m, pts[i][0], pts[i][1], L->corners[i]);
    // Measured on the mapped corners, the angle covers the text's own rotation and any rotation in
    // the transform together.
    L->angle = sf_segment_angle(L->corners);
}

/* Rebuilds the cache for a draw at a under xf with matrix m. */
void sf_rebuild(SfText *t, VOhandle xf, const double *a, const float *m)
{
    SfLayout L;
    sf_layout(t, t->string, xf, a, m, t->state, &L);
    memcpy(t->textBox, L.box, sizeof t->textBox);
    t->cellWidth = L.cellWidth;
    t->cellHeight = L.cellHeight;
    memcpy(t->matrix, m, sizeof t->matrix);
    t->screenAngle = L.angle;
    // Turned text needs a font made at that angle, and its offset must turn with it so that the
    // anchor keeps its place relative to the text. Upright text uses the font it was measured
    // with.
    if (L.angle != 0) {
        L.desc.angle = L.angle;
        t->font = GRsfontset(0, &t->state, &L.desc);
        sf_rotate(t->offset, L.angle);
    } else {
        t->font = L.font0;
        t->state = L.state0;
    }
    // Kept so that sf_desc describes this same font when the next draw reuses the cache.
    t->fontAngle = L.desc.angle;
    memcpy(t->corners, L.corners, sizeof t->corners);
}

/* The screen box of s (answers 0 for a null or empty string). */
int32_t sf_xform_box(SfText *t, const char *s, VOhandle xf, double *box)
{
    if (!sf_has_text(s))
        return 0;
    // Read before the font call, which receives the address of state and may change it.
    bool hadState = t->state != 0;
    SfDesc d = sf_desc(t);
    GRsfontset(t->font, &t->state, &d);
    double p[2] = {0, 0}, pp[2];
    VOptGet(t->anchor, p, pp);
    float m[9];
    sf_rotated_matrix(t, xf, p[0], p[1], m);
    double a[2];
    VOptXfGet(t->anchor, xf, a);
    if (hadState && sf_same_matrix(m, t->matrix)) {
        // Corners 0 and 2 lie diagonally opposite each other, and the box is sorted because a
        // rotation can swap low and high.
        double b[4] = {t->corners[0][0], t->corners[0][1], t->corners[2][0], t->corners[2][1]};
        VOuVpSort(b);
        memcpy(box, b, sizeof b);
        return 1;
    }
    /* measured afresh on local values: only the offset is kept */
    t->state = 0;
    SfLayout L;
    sf_layout(t, s, xf, a, m, 0, &L);
    if (L.angle != 0) {
        L.desc.angle = L.angle;
        GRsfontset(t->font, &t->state, &L.desc);
        sf_rotate(t->offset, L.angle);
    }
    // Measured again because the turned font may have become current since the layout. The offset
    // then shifts the box from the anchor to where the position bits place it.
    sf_measure(t, s, a, box);
    box[0] += t->offset[0];
    box[2] += t->offset[0];
    box[1] += t->offset[1];
    box[3] += t->offset[1];
    return 1;
}

void sf_set_float(SfText *t, float SfText::*field, float v)
{
    if (v == VO_UNSET_FLOAT)
        return;
    // Normalizing comes before the comparison, so an angle that normalizes to the stored one does
    // not count as a change and the cache survives.
    if (field == &SfText::angle)
        v = sh_norm_angle(v);
    if (t->*field != v) {
        t->*field = v;
        t->state = 0;
    }
}

void sf_set_int(SfText *t, int32_t SfText::*field, int32_t v)
{
    // The value -2 marks an unset integer attribute. Writing back an equal value leaves the cache
    // valid.
    if (v != -2 && t->*field != v) {
        t->*field = v;
        t->state = 0;
    }
}

void sf_set_byte(SfText *t, uint8_t SfText::*field, uint8_t v)
{
    if (v != VO_UNSET_BYTE && t->*field != v) {
        t->*field = v;
        t->state = 0;
    }
}

} // namespace

QN_BEGIN_DECLS

VOhandle VOsfCreate(const char *string, VOhandle anchor, const VOattr *attr)
{
    VOattr unset;
    VOuAtInit(&unset);
    // A null attr is treated as one with every field unset, so the defaults below apply
    // throughout.
    const VOattr *a = attr ? attr : &unset;
    SfText rec = {};
    rec.h.type = VO_SFTEXT;
    rec.h.flags = VO_FLAG_CURRENT;
    auto fl = [](float v) { return v == VO_UNSET_FLOAT ? 0.0f : v; };
    auto in = [](int32_t v, int32_t dflt) { return v == -2 ? dflt : v; };
    rec.width = fl(a->textWidth);
    rec.height = fl(a->textHeight);
    rec.angle = fl(a->textAngle);
    rec.slant = fl(a->textSlant);
    rec.style = in(a->scalableFont, 0);
    rec.weight = in(a->fontWeight, 400);
    // Sizes are in tenths of a point, so the default of 120 means 12 points. A size of 0 has to be
    // asked for and makes the width and height count instead.
    rec.size = in(a->fontSize, 120);
    rec.direction = a->textDirection == VO_UNSET_BYTE ? 'h' : a->textDirection;
    // The default 6 is 4 + 2, for which sf_offset gives 0 both ways: the lower left corner of the
    // text sits on the anchor.
    rec.position = a->textPosition == VO_UNSET_BYTE ? 6 : a->textPosition;
    rec.justification = in(a->justification, 4);
    // The record gets its own copies of the face name and the string, so the caller may free or
    // reuse theirs after the call.
    rec.face = VIstrclone(sf_name_set(a->vectorFont) ? a->vectorFont : sf_default_face);
    rec.string = VIstrclone(string ? string : "");
    rec.capacity = (int32_t)strlen(rec.string);
    rec.anchor = sh_hold(anchor);
    rec.fore = sh_color_set(a->foreground) ? sh_hold(a->foreground) : 0;
    VOhandle h = sh_add(sf_kind, &rec, "VOsfCreate");
    // A failed add frees both string copies and gives back the holds on the anchor and the color.
    if (!h) {
        VUfree(rec.string);
        VUfree(rec.face);
        VOobDereference(rec.anchor);
        VOobDereference(rec.fore);
    }
    return h;
}

int32_t VOsfStatistic(int32_t which)
{
    return sh_statistic(sf_kind, which);
}

VOhandle VOsfReference(VOhandle sf)
{
    if (SfText *t = sf_get(sf))
        t->h.refCount++;
    return sf;
}

void VOsfDereference(VOhandle sf)
{
    SfText *t = sf_get(sf);
    if (!t || --t->h.refCount >= 1)
        return;
    VOobEnableBlink(sf, nullptr, 0);
    // The font is freed while its state value is still in the record, since GRsfontfree takes
    // both.
    if (t->font)
        GRsfontfree(t->font, t->state);
    t->font = 0;
    if (t->string)
        VUfree(t->string);
    VUfree(t->face);
    t->string = t->face = nullptr;
    VOobDereference(t->anchor);
    VOobDereference(t->fore);
    t->anchor = t->fore = 0;
    sh_set_slot_table(sf, t->slots, 0);
    if (t->env)
        VOobClearDspEnv(sf);
    sh_release(sf_kind, t);
}

int32_t VOsfRefCount(VOhandle sf)
{
    SfText *t = sf_get(sf);
    return t ? t->h.refCount : -1;
}

VOhandle VOsfClone(VOhandle sf)
{
    SfText *t = sf_get(sf);
    if (!t)
        return 0;
    VOattr a;
    // The attributes borrow the face pointer of the original. That is enough here, because
    // VOsfCreate makes its own copy.
    VOsfAtGet(sf, &a);
    // The color is replaced by a clone so that the copy does not share it with the original.
    a.foreground = t->fore ? VOobClone(t->fore) : 0;
    VOhandle anchor = VOobClone(t->anchor);
    VOhandle copy = VOsfCreate(t->string, anchor, &a);
    if (!copy) {
        sh_drop(anchor);
        sh_drop(a.foreground);
        return 0;
    }
    // VOsfCreate turns a null string into an empty one, so a null string has to be set again on
    // the copy.
    if (!t->string)
        VOsfSetString(copy, nullptr);
    if (t->slots)
        VOsfSetSlotTable(copy, VOstCloneForObject(t->slots, copy));
    return copy;
}

int32_t VOsfValid(VOhandle h)
{
    return sf_get(h) ? 1 : 0;
}

int32_t VOsfSave(VOhandle sf, VOhandle stream)
{
    SfText *t = sf_get(sf);
    if (!t)
        return 0;
    return sh_save(sf, &t->h, t->slots, nullptr, stream, [&] {
        // The version decides which fields are written: direction and position from 30 on,
        // justification from 38 on. The order must match the reads in VOsfRetrieve.
        int32_t version = sh_write_version(stream);
        VOptSave(t->anchor, stream);
        VOsmStrWrite(stream, t->face);
        for (float v : {t->width, t->height, t->angle, t->slant})
            VOsmNumWrite(stream, &v, VO_SM_FLOAT);
        if (version >= 30) {
            sh_write_u8(stream, t->direction);
            sh_write_u8(stream, t->position);
        }
        vo_write_i32(stream, t->style);
        vo_write_i32(stream, t->weight);
        vo_write_i32(stream, t->size);
        if (version >= 38)
            vo_write_i32(stream, t->justification);
        VOobSave(t->fore, stream);
        VOsmStrWrite(stream, t->string);
    });
}

VOhandle VOsfRetrieve(VOhandle stream)
{
    return sh_retrieve(stream, VO_SFTEXT, "VOsfRetrieve", VOsfSetSlotTable, [&]() -> VOhandle {
        bool ok = true;
        int32_t version = VOsmGetVersion(stream);
        VOhandle anchor = VOptRetrieve(stream);
        if (!anchor || vo_sm_damaged(stream))
            ok = false;
        VOattr a;
        VOuAtInit(&a);
        /* the stream's string buffer is reused by the next string read */
        const char *name = VOsmStrRead(stream);
        // Copied at once, because reading the text string below reuses the same buffer. The copy
        // must live until VOsfCreate has cloned it.
        std::string face = name ? name : "";
        a.textWidth = sh_read_float(stream);
        a.textHeight = sh_read_float(stream);
        a.textAngle = sh_read_float(stream);
        a.textSlant = sh_read_float(stream);
        // Fields that an older stream lacks stay unset in a, so VOsfCreate supplies its defaults.
        // A version 29 stream yields direction 'h', position 6 and justification 4.
        if (version >= 30) {
            a.textDirection = sh_read_u8(stream);
            a.textPosition = sh_read_u8(stream);
        }
        a.scalableFont = vo_read_i32(stream);
        a.fontWeight = vo_read_i32(stream);
        a.fontSize = vo_read_i32(stream);
        // The low five bits are kept, so a stored 36 is read as 4.
        if (version >= 38)
            a.justification = vo_read_i32(stream) & 31;
        VOhandle fore = sh_read_color(stream, &ok);
        a.foreground = fore;
        a.vectorFont = face.c_str();
        const char *s = VOsmStrRead(stream);
        VOhandle sf = 0;
        // The object is made after all reads have succeeded. Otherwise the anchor and the color
        // have no owner and go to sh_discard.
        if (ok && !vo_sm_failed(stream))
            sf = VOsfCreate(s, anchor, &a);
        if (!sf)
            sh_discard(stream, {anchor, fore});
        return sf;
    });
}

int32_t VOsfTraverse(VOhandle sf, VOtraverseFn fn, intptr_t arg)
{
    SfText *t = sf_get(sf);
    if (!t || !fn)
        return 0;
    if (fn(t->anchor, arg))
        return 1;
    return (t->fore && fn(t->fore, arg)) ? 1 : 0;
}

int32_t VOsfAtGet(VOhandle sf, VOattr *attr)
{
    SfText *t = sf_get(sf);
    if (!t)
        return 0;
    VOuAtInit(attr);
    // This is the record's own buffer, not a copy. It stops being valid when the face is changed
    // or the object is freed.
    attr->vectorFont = t->face;
    attr->textWidth = t->width;
    attr->textHeight = t->height;
    attr->textAngle = t->angle;
    attr->textSlant = t->slant;
    attr->scalableFont = t->style;
    attr->fontWeight = t->weight;
    attr->fontSize = t->size;
    attr->textDirection = t->direction;
    attr->textPosition = t->position;
    attr->justification = t->justification;
    attr->foreground = t->fore;
    return 1;
}

int32_t VOsfAtSet(VOhandle sf, const VOattr *attr)
{
    SfText *t = sf_get(sf);
    if (!t || !attr)
        return 0;
    // Unset attributes are skipped by the setters, and just a real change clears state, so setting
    // the same values again does not cost a new font.
    sf_set_float(t, &SfText::width, attr->textWidth);
    sf_set_float(t, &SfText::height, attr->textHeight);
    sf_set_float(t, &SfText::angle, attr->textAngle);
    sf_set_float(t, &SfText::slant, attr->textSlant);
    sf_set_int(t, &SfText::style, attr->scalableFont);
    sf_set_int(t, &SfText::weight, attr->fontWeight);
    sf_set_int(t, &SfText::size, attr->fontSize);
    sf_set_byte(t, &SfText::direction, attr->textDirection);
    sf_set_byte(t, &SfText::position, attr->textPosition);
    if (sf_name_set(attr->vectorFont) && VIstrcmp(attr->vectorFont, t->face) != 0) {
        // The new name is copied before the old one is freed, so a name that points into the old
        // buffer can still be read.
        char *copy = VIstrclone(attr->vectorFont);
        VUfree(t->face);
        t->face = copy;
        t->state = 0;
    }
    /* the lines are justified at each draw: the cache stays */
    if (attr->justification != -2)
        t->justification = attr->justification;
    // A color affects neither font nor layout, so state is left alone, but blinking is told about
    // the new colors.
    if (sh_color_set(attr->foreground)) {
        sh_replace(t->fore, attr->foreground);
        VOobBlinkAtSet(sf, attr->foreground, attr->background);
    }
    return 1;
}

VOhandle VOsfPtGet(VOhandle sf, int32_t n)
{
    SfText *t = sf_get(sf);
    if (!t)
        return 0;
    // Index 0 answers the number of points, 1, in place of a handle.
    return n == 0 ? 1 : n == 1 ? t->anchor : 0;
}

void VOsfPtSet(VOhandle sf, int32_t n, VOhandle pt)
{
    SfText *t = sf_get(sf);
    if (!t || n != 1)
        return;
    // The cache is not cleared here. The next draw compares matrices and either shifts the cached
    // corners to the new anchor or rebuilds.
    sh_replace(t->anchor, pt);
}

void VOsfBox(VOhandle sf, double *box, double *pixelBox)
{
    // Cleared before the early returns below, so an invalid handle or a missing font leaves a zero
    // pixel box.
    for (int i = 0; i < 4; i++)
        pixelBox[i] = 0;
    SfText *t = sf_get(sf);
    if (!t) {
        VOuVpEmpty(box);
        return;
    }
    double A[2] = {0, 0}, P[2];
    VOptGet(t->anchor, A, P);
    // The drawing box is just the anchor point. The extent of the text is a matter of screen units
    // and goes into pixelBox.
    box[0] = box[2] = A[0];
    box[1] = box[3] = A[1];
    SfDesc d = sf_desc(t);
    intptr_t f = GRsfontset(t->font, &t->state, &d);
    if (!f)
        return;
    if (t->font && f != t->font)
        t->font = f;
    double s[2];
    sf_map(t->matrix, A[0], A[1], s);
    double m[4];
    sf_measure(t, t->string, s, m);
    // Just the size of the measured box is used, moved to the origin. A size of 39 by 11 gives 0,
    // 0, 39, 11 for position 6, and -40, -12, -1, -1 for position 9, since W and H count both
    // edges.
    double pb[4] = {0, 0, m[2] - m[0], m[3] - m[1]};
    double off[2];
    sf_offset(pb, t->position, off);
    pixelBox[0] = off[0];
    pixelBox[1] = off[1];
    pixelBox[2] = pb[2] + off[0];
    pixelBox[3] = pb[3] + off[1];
}

int32_t VOsfXfBox(VOhandle sf, VOhandle xf, double *box)
{
    return sh_text_xf_box(VOsfBox, sf, xf, box);
}

int32_t VOsfXformBox(VOhandle sf, VOhandle xf, double *box)
{
    SfText *t = sf_get(sf);
    return t ? sf_xform_box(t, t->string, xf, box) : 0;
}

int32_t VOsfIntersect(VOhandle sf, VOhandle xf, const double *rect)
{
    SfText *t = sf_get(sf);
    if (!t || !rect)
        return 0;
    /* an empty text is picked in the room of one blank */
    double box[4];
    if (!sf_xform_box(t, sf_has_text(t->string) ? t->string : " ", xf, box))
        return 0;
    return GXcliprect(box, rect) ? 1 : 0;
}

int32_t VOsfEval(VOhandle sf, int32_t mode, VOevalCtx *ctx, VOgenericFn)
{
    SfText *t = sf_get(sf);
    ShapeModes md;
    if (!t || !ctx || !sh_modes(mode, &md))
        return 0;
    double a[2];
    VOptXfGet(t->anchor, ctx->transform, a);
    // An empty or null text has no layout, so font and cache are left as they are.
    bool text = sf_has_text(t->string);
    if (text) {
        float m[9];
        sf_rotated_matrix(t, ctx->transform, a[0], a[1], m);
        if (t->state != 0 && sf_same_matrix(m, t->matrix)) {
            SfDesc d = sf_desc(t);
            // Another text may have selected its own font since the last draw, so this one is
            // selected again before measuring and drawing.
            t->font = GRsfontset(t->font, &t->state, &d);
            // Moving the anchor of unrotated text does not change the matrix, so the cached
            // corners follow it here. With the first corner at (100,50) and the anchor now at
            // (130,50), all four move by 30 in x.
            double dx = a[0] - t->corners[0][0], dy = a[1] - t->corners[0][1];
            if (dx != 0 || dy != 0)
                for (auto &c : t->corners) {
                    c[0] += dx;
                    c[1] += dy;
                }
        } else {
            sf_rebuild(t, ctx->transform, a, m);
        }
    }
    if (md.bounds) {
        if (text) {
            double box[4];
            sf_measure(t, t->string, a, box);
            box[0] += t->offset[0];
            box[2] += t->offset[0];
            box[1] += t->offset[1];
            box[3] += t->offset[1];
            t->env = VOobSetBoxDspEnv(box, t->env);
        } else if (t->env) {
            VOobClearDspEnv(sf);
        }
    }
    if (md.draw && t->string) {
        ShapeColor fore(t->fore, md.erase);
        // The position is already worked into this point through the offset, so the drawing calls
        // start from the reference corner and not from the anchor.
        double p[2] = {a[0] + t->offset[0], a[1] + t->offset[1]};
        // Without a font and a valid state, as with an empty string after a change, the ordinary
        // text call below is used. It gets position 6, which matches a point that is already
        // shifted.
        if (t->font && t->state) {
            // Horizontal text goes to VOgsText2, the call that takes the angle, the justification,
            // the text box and the cell size.
            if (t->direction == 'h')
                VOgsText2(t->string, p, t->direction, t->screenAngle, t->justification,
                          t->textBox, t->cellWidth, t->cellHeight, ctx->clip, ctx->obscure);
            else
                VOgsText(t->string, p, t->direction, ctx->clip, ctx->obscure);
        } else {
            VOgText(t->string, p, t->direction, 6, ctx->clip, ctx->obscure);
        }
    }
    return 1;
}

VOhandle VOsfGetSlotTable(VOhandle sf)
{
    SfText *t = sf_get(sf);
    return t ? t->slots : 0;
}

int32_t VOsfSetSlotTable(VOhandle sf, VOhandle st)
{
    SfText *t = sf_get(sf);
    if (!t)
        return 0;
    sh_set_slot_table(sf, t->slots, st);
    return 1;
}

VOhandle VOsfDspEnv(VOhandle sf, const VOhandle *env)
{
    SfText *t = sf_get(sf);
    return t ? sh_dspenv(t->env, env) : 0;
}

const char *VOsfGetString(VOhandle sf)
{
    SfText *t = sf_get(sf);
    // The caller gets the record's own buffer, which stays valid until the string is set again or
    // the object is freed. It may be null.
    return t ? t->string : nullptr;
}

void VOsfSetString(VOhandle sf, const char *string)
{
    SfText *t = sf_get(sf);
    if (!t)
        return;
    sh_set_string(t->string, t->capacity, string, true);
    // A new string has another extent, so the next draw must lay it out again.
    t->state = 0;
}

int32_t VOsfpt_to_scs(VOhandle sf, void *a, void *b)
{
    SfText *t = sf_get(sf);
    return t ? GRsfpt_to_scs(t->font, t->state, a, b) : 0;
}

QN_END_DECLS

namespace {

// The entries are matched by position and must stay in the field order of ShapeRow.
const ShapeRow sf_row = {
    VOsfDereference,   /* dereference */
    nullptr,           /* destroy */
    VOsfReference,     /* reference */
    VOsfRefCount,      /* refcount */
    VOsfClone,         /* clone */
    VOsfValid,         /* valid */
    VOsfRetrieve,      /* retrieve */
    VOsfSave,          /* save */
    VOsfTraverse,      /* test */
    VOsfAtGet,         /* AtGet */
    VOsfAtSet,         /* AtSet */
    VOsfPtGet,         /* PtGet */
    VOsfPtSet,         /* PtSet */
    VOsfBox,           /* Box */
    VOsfXfBox,         /* XfBox */
    VOsfXformBox,      /* XformBox */
    VOsfIntersect,     /* intersect */
    VOsfEval,          /* eval */
    VOsfGetSlotTable,  /* GetSlotTable */
    VOsfSetSlotTable,  /* SetSlotTable */
    VOsfDspEnv,        /* DspEnv */
};

} // namespace

void vo_sf_install()
{
    sh_install(VO_SFTEXT, sf_row);
}

namespace {
// Initializing this constant runs the install at program start. It follows sf_row in the file, so
// the row is complete by then.
[[maybe_unused]] const bool sf_installed = (vo_sf_install(), true);
}
