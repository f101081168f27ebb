/* The shared mechanism of the graphical object types (shapes_internal.h):
 * pools and live counts, the header operations, the Save and Retrieve
 * frames with their version gates and typed sub-object reads, boxes and
 * the evaluation frame. The type files call it; it calls the object layer
 * and the object stream. */
#include "shapes_internal.h"
#include <cmath>
#include <cstring>
#include "qn_memory.h"
#include "qn_string.h"
#include "qn_blink.h"
#include "qn_color.h"
#include "qn_error.h"
#include "qn_point.h"
#include "qn_slot.h"
#include "qn_transform.h"

// Supplies the steps that graphical types share, so that a type file adds just its record, body
// and geometry. Records enter a per-kind pool through sh_add and leave through sh_release, with a
// live count kept alongside. A save runs sh_save_begin, the type's body writer, then sh_save_end;
// a retrieve mirrors that order, and both sides test the same version limits, so a change to one
// needs the same change in the other. Stored handles own one reference, taken by sh_hold.
// M_svstversion is the shared state that overrides the version written.
QN_BEGIN_DECLS
int32_t M_svstversion;
QN_END_DECLS

VOhandle sh_add(ShapeKind &kind, const void *record, const char *routine)
{
    // The pool is made on the first add, so the kind's initial-size word can still be changed
    // until then; a negative word counts as 0.
    if (!kind.pool)
        kind.pool = VOhpCreate(kind.size, (uint32_t)(*kind.initial > 0 ? *kind.initial : 0));
    void *slot = kind.pool ? VOhpAdd(kind.pool, record) : nullptr;
    if (!slot) {
        VEerrsignal(VE_SEVERE, 5, kind.exhausted, routine);
        return 0;
    }
    // Counted after the slot is obtained, so a failed add leaves the live count as it was.
    kind.live++;
    return vo_handle(slot);
}

// Releases nothing that the record refers to: the caller must first let go of its strings, handles
// and slot table, as VOtxDereference does.
void sh_release(ShapeKind &kind, void *record)
{
    VOhpDelete(kind.pool, record);
    kind.live--;
}

int32_t sh_statistic(const ShapeKind &kind, int32_t which)
{
    return which == 99 ? kind.live : 0;
}

void sh_install(int type, const ShapeRow &row)
{
    vo_install_row(type, row);
}

void vo_shapes_install()
{
    // These direct calls also make a linker pull in the type files from a static library, where a
    // file that relies on its own load-time installer could be left out.
    vo_pt_install();
    vo_ln_install();
    vo_fe_install();
    vo_pm_install();
    vo_ic_install();
    vo_im_install();
    vo_re_install();
    vo_py_install();
    vo_ar_install();
    vo_ci_install();
    vo_el_install();
    vo_tx_install();
    vo_vt_install();
    vo_sf_install();
    vo_graph_install();
}

/* Detaches the table held (if any), then attaches st; st is stored only
 * when the attach takes, so the object never holds a table that another
 * object owns. */
void sh_set_slot_table(VOhandle ob, VOhandle &field, VOhandle st)
{
    if (field) {
        // The field is cleared before the detach call, so the object no longer names the old table
        // while that call runs.
        VOhandle old = field;
        field = 0;
        VOstDetachFromObject(old, ob);
    }
    if (st && VOstAttachToObject(st, ob))
        field = st;
}

// A null env just reads the field; a pointer to 0 clears it.
VOhandle sh_dspenv(VOhandle &field, const VOhandle *env)
{
    if (env)
        field = *env;
    return field;
}

VOhandle sh_hold(VOhandle h)
{
    return h ? VOobReference(h) : 0;
}

void sh_drop(VOhandle h)
{
    if (!h || vo_type(h) == 0)
        return;
    // The extra reference lets the normal release path decide: a fresh object goes 0, 1, 0 and is
    // freed, while one with two holders goes 2, 3, 2 and stays.
    VOobReference(h);
    VOobDereference(h);
}

void sh_write_u8(VOhandle sm, uint8_t v)
{
    VOsmWrite(sm, &v, 1);
}

void sh_write_i16(VOhandle sm, int16_t v)
{
    uint16_t u = (uint16_t)v;
    // Low byte first whatever the machine's byte order: -2 is 0xFFFE and is written as FE FF,
    // which sh_read_i16 joins to 65534 and narrows back to -2.
    uint8_t b[2] = {(uint8_t)u, (uint8_t)(u >> 8)};
    VOsmWrite(sm, b, 2);
}

uint8_t sh_read_u8(VOhandle sm)
{
    uint8_t b = 0;
    if (VOsmRead(sm, &b, 1) != 1)
        return 0;
    return b;
}

int16_t sh_read_i16(VOhandle sm)
{
    uint8_t b[2] = {0, 0};
    if (VOsmRead(sm, b, 2) != 2)
        return 0;
    return (int16_t)(uint16_t)(b[0] | b[1] << 8);
}

float sh_read_float(VOhandle sm)
{
    float f = 0;
    // The result of the read is not tested here, so a caller must ask vo_sm_failed before it
    // trusts the value.
    VOsmNumRead(sm, &f, VO_SM_FLOAT);
    return f;
}

double sh_read_double(VOhandle sm)
{
    double d = 0;
    VOsmNumRead(sm, &d, VO_SM_DOUBLE);
    return d;
}

int32_t sh_write_version(VOhandle sm)
{
    // A non-zero M_svstversion wins over the stream's version. Every version test on the writing
    // side must go through here, or body fields would follow different versions.
    return M_svstversion != 0 ? M_svstversion : VOsmGetVersion(sm);
}

bool sh_has_fill_effect(int32_t version)
{
    return version >= 132 || (version >= 43 && version <= 129);
}

bool sh_has_bands(int32_t version)
{
    // Starts one version later than the fill effect itself: a stream of version 43 has the effect
    // without its band count.
    return version >= 132 || (version >= 44 && version <= 129);
}

bool sh_save_begin(VOhandle ob, VOheader *h, VOhandle slots, VOhandle stream)
{
    if (slots)
        h->flags |= VO_FLAG_HAS_SLOTS;
    else
        h->flags &= (uint8_t)~VO_FLAG_HAS_SLOTS;
    VOsmObWrite(stream, ob);
    // The flag describes the reference just written, not the object, so it is cleared again
    // whether or not a table follows.
    h->flags &= (uint8_t)~VO_FLAG_HAS_SLOTS;
    return !VOsmHasEntry(stream, ob);
}

int32_t sh_save_end(VOhandle ob, const VOhandle *fillEffect, VOhandle slots, VOhandle stream)
{
    // The order is fixed by the reader: the fill effect is the last part of the body, and
    // sh_read_slots runs after the body has been read.
    if (fillEffect && sh_has_fill_effect(sh_write_version(stream)))
        VOobSave(*fillEffect, stream);
    if (slots)
        VOobSave(slots, stream);
    return VOsmAddEntry(stream, ob, 0) ? 1 : 0;
}

VOhandle sh_retrieve_typed(VOhandle stream, std::initializer_list<int> types, bool *ok,
                           bool minusOne)
{
    uint8_t list[8];
    int n = 0;
    for (int t : types)
        if (n < 7)
            list[n++] = (uint8_t)t;
    if (minusOne)
        list[n++] = VO_TYPE_NONE;
    VOhandle h = vo_retrieve_typed(stream, list, n);
    if (vo_sm_damaged(stream) || vo_sm_failed(stream))
        *ok = false;
    return h;
}

VOhandle sh_read_point(VOhandle stream, bool *ok)
{
    return sh_retrieve_typed(stream, {VO_POINT}, ok);
}

/* A shape's colour: a colour object, or a variable-descriptor object or
 * threshold table that yields one. */
VOhandle sh_read_color(VOhandle stream, bool *ok)
{
    return sh_retrieve_typed(
        stream, {VO_INDEX_COLOR, VO_RGB_COLOR, VO_COLOR_REF, VO_VARDESC, VO_THRESHOLD}, ok, true);
}

VOhandle sh_read_fill_effect(VOhandle stream, bool *ok)
{
    return sh_retrieve_typed(stream, {VO_FILLEFFECT}, ok);
}

VOhandle sh_read_fill_effect_field(VOhandle stream, bool *ok)
{
    if (!sh_has_fill_effect(VOsmGetVersion(stream)))
        return VO_UNSET_COLOR;
    return sh_read_fill_effect(stream, ok);
}

void sh_discard(VOhandle stream, std::initializer_list<VOhandle> parts)
{
    for (VOhandle h : parts)
        if (h && vo_type(h) != 0)
            vo_sm_hold(stream, h);
}

void sh_read_slots(VOhandle stream, uint32_t saved, VOhandle ob, VOSetSlotTableOp setSlots,
                   const char *routine)
{
    if (vo_sm_damaged(stream))
        return;
    vo_sm_record(stream, saved, ob);
    bool ok = true;
    VOhandle st = sh_retrieve_typed(stream, {VO_SLOTTABLE}, &ok);
    if (!st)
        return;
    // Attaching a table that already has a parent would give it two owners, so the stream is
    // marked damaged and the object stays without a table.
    if (VOstGetParentObject(st)) {
        vo_sm_damage(stream, "Object stream damaged: a slot table belongs to another object.",
                     routine);
        return;
    }
    setSlots(ob, st);
}

// With a count of 0 both boxes stay as VOuVpEmpty leaves them.
void sh_points_box(const VOhandle *points, int count, double *box, double *pixelBox)
{
    VOuVpEmpty(box);
    VOuVpEmpty(pixelBox);
    for (int i = 0; i < count; i++) {
        double d[2] = {0, 0}, p[2] = {0, 0};
        VOptGet(points[i], d, p);
        double db[4] = {d[0], d[1], d[0], d[1]}, pb[4] = {p[0], p[1], p[0], p[1]};
        // The first point replaces the empty box instead of being joined to it, so the result does
        // not depend on how a union treats an empty box.
        if (i == 0) {
            for (int k = 0; k < 4; k++) {
                box[k] = db[k];
                pixelBox[k] = pb[k];
            }
        } else {
            VOuVpUnion(box, db);
            VOuVpUnion(pixelBox, pb);
        }
    }
}

int32_t sh_xf_box(VOBoxOp boxOp, VOhandle ob, VOhandle xf, double *out)
{
    double b[4], pb[4];
    boxOp(ob, b, pb);
    // All four corners are mapped because a rotation can make any of them the outermost; two
    // opposite ones would not be enough.
    double c[4][2] = {{b[0], b[1]}, {b[2], b[3]}, {b[0], b[3]}, {b[2], b[1]}};
    for (auto &p : c)
        VOxfPoint(xf, p);
    out[0] = out[2] = c[0][0];
    out[1] = out[3] = c[0][1];
    for (auto &p : c) {
        double one[4] = {p[0], p[1], p[0], p[1]};
        VOuVpUnion(out, one);
    }
    // The pixel box is added after the mapping, so it does not scale. A box 0,0,10,5 at scale 2
    // becomes 0,0,20,10, and a pixel box -3,-3,3,3 widens it to -3,-3,23,13.
    for (int k = 0; k < 4; k++)
        out[k] += pb[k];
    return 1;
}

// Use it as a local variable around the drawing: the destructor restores the old colour on every
// way out of the scope. In erase mode, or with no colour, the current one is left alone.
ShapeColor::ShapeColor(VOhandle fore, bool erase)
{
    if (fore && !erase) {
        previous_ = VOcoForeSet(VOobDataGet(fore));
        kept_ = true;
    }
}

ShapeColor::~ShapeColor()
{
    // A previous colour of 0 is not restored, so the shape's colour then stays current.
    if (kept_ && previous_ != 0)
        VOcoForeSet(previous_);
}

ShapeBackColor::ShapeBackColor(VOhandle back, bool erase)
{
    if (back && !erase) {
        previous_ = VOcoBackSet(VOobDataGet(back));
        kept_ = true;
    }
}

ShapeBackColor::~ShapeBackColor()
{
    if (kept_ && previous_ != 0)
        VOcoBackSet(previous_);
}

float sh_norm_angle(double degrees)
{
    if (!std::isfinite(degrees))
        return 0.0f;
    // fmod keeps the sign of its input: 725 gives 5, but -90 gives -90 and needs the addition to
    // become 270.
    double a = std::fmod(degrees, 360.0);
    if (a < 0)
        a += 360.0;
    float f = (float)a;
    /* a tiny negative angle comes out as 360 after the addition or the
     * narrowing to float */
    return (f >= 360.0f || f < 0.0f) ? 0.0f : f;
}

// The capacity leaves out the closing zero byte and does not shrink while a buffer is held: after
// "hello" it is 5, "hi" is copied in and it stays 5, "goodbye" gets a new buffer and 7. The text
// must not overlap the buffer.
void sh_set_string(char *&buffer, int32_t &capacity, const char *text, bool keepNull)
{
    if (!text && keepNull) {
        if (buffer)
            VUfree(buffer);
        buffer = nullptr;
        capacity = 0;
        return;
    }
    if (!text)
        text = "";
    size_t len = strlen(text);
    if (!buffer || len > (size_t)capacity) {
        if (buffer)
            VUfree(buffer);
        buffer = VIstrclone(text);
        capacity = (int32_t)len;
        return;
    }
    memcpy(buffer, text, len + 1);
}

int32_t sh_text_xf_box(VOBoxOp boxOp, VOhandle ob, VOhandle xf, double *out)
{
    double b[4], pb[4];
    boxOp(ob, b, pb);
    // Two corners suffice for a text, since both are its anchor. An anchor mapped to 100,50 with
    // pixel box -10,0,10,12 gives 90,50,110,62.
    double c0[2] = {b[0], b[1]}, c1[2] = {b[2], b[3]};
    VOxfPoint(xf, c0);
    VOxfPoint(xf, c1);
    out[0] = c0[0] + pb[0];
    out[1] = c0[1] + pb[1];
    out[2] = c1[0] + pb[2];
    out[3] = c1[1] + pb[3];
    return 1;
}

/* ---- Filled shapes ------------------------------------------------------------ */

void sh_fill_create(const VOattr *attr, ShapeFill *f)
{
    // Unset markers are replaced here and not stored: no colour becomes 0, width and type 1,
    // status 'u', direction 0 and amount 32767. The defaults record may hold such markers too, so
    // it passes through the same tests.
    const VOattr *a = attr ? attr : VOuAtDefault(nullptr);
    f->fore = sh_color_set(a->foreground) ? sh_hold(a->foreground) : 0;
    f->back = sh_color_set(a->background) ? sh_hold(a->background) : 0;
    f->width = a->lineWidth == VO_UNSET_BYTE ? 1 : (int8_t)a->lineWidth;
    f->type = a->lineType == VO_UNSET_BYTE ? 1 : (int8_t)a->lineType;
    f->status = a->fillStatus == VO_UNSET_BYTE ? 'u' : a->fillStatus;
    f->propDir = a->propFillDirection == VO_UNSET_BYTE ? 0 : a->propFillDirection;
    f->propAmount = a->propFillAmount == VO_UNSET_AMOUNT ? 32767 : a->propFillAmount;
    f->effect = sh_color_set(a->fillEffect) ? sh_hold(a->fillEffect) : 0;
}

void sh_fill_release(ShapeFill *f)
{
    VOobDereference(f->fore);
    VOobDereference(f->back);
    VOobDereference(f->effect);
    // Cleared so that a later release cannot give the same references back twice.
    f->fore = f->back = f->effect = 0;
}

void sh_fill_get(const ShapeFill &f, VOattr *attr)
{
    // The handles are lent without a new reference; a caller that keeps one must take its own.
    attr->foreground = f.fore;
    attr->background = f.back;
    attr->lineWidth = (uint8_t)f.width;
    attr->lineType = (uint8_t)f.type;
    attr->fillStatus = f.status;
    attr->propFillDirection = f.propDir;
    attr->propFillAmount = f.propAmount;
    attr->fillEffect = f.effect;
}

void sh_replace(VOhandle &field, VOhandle h)
{
    VOhandle old = field;
    field = sh_hold(h);
    VOobDereference(old);
}

int32_t sh_fill_set(VOhandle ob, ShapeFill *f, const VOattr *attr)
{
    bool colour = false;
    // An unset marker leaves the field alone, but 0 passes the test: it removes the colour and
    // counts as a colour change.
    if (sh_color_set(attr->foreground)) {
        sh_replace(f->fore, attr->foreground);
        colour = true;
    }
    if (sh_color_set(attr->background)) {
        sh_replace(f->back, attr->background);
        colour = true;
    }
    if (sh_color_set(attr->fillEffect))
        sh_replace(f->effect, attr->fillEffect);
    if (attr->lineWidth != VO_UNSET_BYTE)
        f->width = (int8_t)attr->lineWidth;
    if (attr->lineType != VO_UNSET_BYTE)
        f->type = (int8_t)attr->lineType;
    if (attr->fillStatus != VO_UNSET_BYTE)
        f->status = attr->fillStatus;
    if (attr->propFillDirection != VO_UNSET_BYTE)
        f->propDir = attr->propFillDirection;
    if (attr->propFillAmount != VO_UNSET_AMOUNT)
        f->propAmount = attr->propFillAmount;
    // A new fill effect alone does not reach the blink call. The colours go over as given, so one
    // of them may still be an unset marker.
    return colour ? VOobBlinkAtSet(ob, attr->foreground, attr->background) : 0;
}

void sh_fill_clone(const ShapeFill &f, VOattr *attr)
{
    VOuAtInit(attr);
    sh_fill_get(f, attr);
    // The borrowed handles from sh_fill_get are replaced by clones, which become owned when the
    // new shape's Create takes its references. If that fails, sh_fill_clone_drop must free them.
    attr->foreground = f.fore ? VOobClone(f.fore) : 0;
    attr->background = f.back ? VOobClone(f.back) : 0;
    attr->fillEffect = f.effect ? VOobClone(f.effect) : 0;
}

void sh_fill_clone_drop(const VOattr &attr)
{
    sh_drop(attr.foreground);
    sh_drop(attr.background);
    sh_drop(attr.fillEffect);
}

void sh_fill_draw_attr(const ShapeFill &f, bool erase, VOattr *attr)
{
    VOuAtInit(attr);
    if (!erase) {
        // The fore colour goes over as its data value, while the back colour and the effect remain
        // object handles. When erasing, all three keep the markers set by VOuAtInit.
        attr->foreground = f.fore ? VOobDataGet(f.fore) : 0;
        attr->background = f.back;
        attr->fillEffect = f.effect;
    }
    attr->lineWidth = (uint8_t)f.width;
    attr->lineType = (uint8_t)f.type;
    attr->fillStatus = f.status;
    attr->propFillDirection = f.propDir;
    attr->propFillAmount = f.propAmount;
}

void sh_write_back_color(VOhandle stream, VOhandle back)
{
    if (sh_write_version(stream) >= 12)
        VOobSave(back, stream);
}

VOhandle sh_read_back_color(VOhandle stream, bool *ok)
{
    if (VOsmGetVersion(stream) < 12)
        return VO_UNSET_COLOR;
    return sh_read_color(stream, ok);
}

void sh_write_fill_status(VOhandle stream, uint8_t status)
{
    if (sh_write_version(stream) < 12)
        status = (status == 'f' || status == 251 || status == 191) ? 1 : 0;
    sh_write_u8(stream, status);
}

uint8_t sh_read_fill_status(VOhandle stream)
{
    uint8_t status = sh_read_u8(stream);
    if (VOsmGetVersion(stream) < 12)
        return status ? 'f' : 'u';
    return status;
}

GRpoint sh_round_point(const float *p)
{
    return GRpoint{vo_round(p[0]), vo_round(p[1])};
}
