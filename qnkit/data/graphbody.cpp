/* The stream form of the graph records: data groups with their variable
 * descriptors and the small blocks inside them, every field gated by the
 * version. Called by the bodies of graph, dynamic, input and VD objects. */
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qn_colortable.h"
#include "qn_datagroup.h"
#include "qn_error.h"
#include "qn_fcncall.h"
#include "qn_graphbody.h"
#include "qn_graphics.h"
#include "qn_logdev.h"
#include "qn_memory.h"
#include "qn_shape.h"
#include "qn_stream.h"
#include "qn_string.h"
#include "qn_tablefile.h"
#include "qn_vardesc.h"
#include "qnkit/data/data_internal.h"
#include "qnkit/data/graphbody_internal.h"
#include "qnkit/graphs/graphs_internal.h"
#include "qnkit/objects/objects_internal.h"

// Graph records go through two cursors, Out and In, which remember a failure so that the field
// code can run straight on and test once at the end. The stream carries no field tags here, so a
// writer and its reader must visit the same fields in the same order under the same version tests.
// Readers parse into temporaries first where they can, then apply them to the live record. These
// hooks tie a body to a wider restore: they start null, and each use tests for null and falls back
// to stand-alone behaviour.
GBhooks GB_hooks = {};

namespace {

/* The longest string the 16-bit length field of a stream string holds. */
constexpr size_t GB_MAX_STRING = 32767;
/* The context flags a group requests; the top nibble is not stored. */
constexpr uint32_t GB_CONTEXT_MASK = 0x0FFFFFFFu;

/* The version the fields are gated by: the view file's while it reads or
 * writes one, else the stream's own. */
int32_t gb_version(VOhandle sm)
{
    // A nonzero M_svstversion overrides the stream's version. Out and In each ask once, in their
    // constructors, so one body never mixes two layouts.
    return M_svstversion != 0 ? M_svstversion : VOsmGetVersion(sm);
}

/* The fields that the "12.0" and "12.1" formats (130, 131) lack and the
 * releases before and after them carry. */
bool gb_extended(int32_t v)
{
    // So 33 gives false, 34 and 129 true, 130 and 131 false, 132 true. A plain v >= 34 test would
    // misplace every later field in the two formats in between.
    return (v >= 34 && v <= 129) || v >= 132;
}

bool gb_device_current()
{
    // Sampled once per cursor, so that all colours of one body travel in the same form even if the
    // device changes meanwhile.
    int n = -1;
    return GRcurrent_dev(&n) == 1;
}

/* Colour words travel in RGB form while a device is current; the grid's
 * "none" word is not a colour and passes unchanged. */
int32_t gb_colour_out(bool device, int32_t word)
{
    // word is a by-value copy, so the conversion never reaches the record being saved. With no
    // device current the stored word goes out unchanged.
    if (device && word != VI_NO_GRID_COLOR)
        VUclrrgb(&word);
    return word;
}

int32_t gb_colour_in(bool device, int32_t word)
{
    // The mirror of gb_colour_out. When no device is current, the word stays exactly as the stream
    // held it.
    if (device && word != VI_NO_GRID_COLOR)
        VUclrindex(&word);
    return word;
}

int32_t gb_sat32(double d)
{
    // Clamping takes two steps because a direct cast of an out-of-range double is undefined: 3e9
    // fits in 64 bits and is then cut to 2147483647.
    int64_t v = dm_sat_i64(d);
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int32_t)v;
}

int16_t gb_sat16(double d)
{
    // Out-of-range values stop at the limit and do not wrap: 40000 becomes 32767, where a bare
    // cast would give -25536.
    int64_t v = dm_sat_i64(d);
    return (int16_t)(v > INT16_MAX ? INT16_MAX : v < INT16_MIN ? INT16_MIN : v);
}

void gb_put_le(uint8_t *b, uint64_t v, int n)
{
    // Shifting fixes the byte order whatever the host uses: 0x1234 with n = 2 is stored as 34 12.
    for (int i = 0; i < n; i++)
        b[i] = (uint8_t)(v >> (8 * i));
}

uint64_t gb_get_le(const uint8_t *b, int n)
{
    // Each byte is widened to 64 bits before its shift, since shifting an int by 32 or more is
    // undefined when n is 8. The result is not sign-extended; callers cast it, so FF FF gives
    // 65535 here and -1 after the cast to int16_t.
    uint64_t v = 0;
    for (int i = 0; i < n; i++)
        v |= (uint64_t)b[i] << (8 * i);
    return v;
}

/* ---- Writing ---- */

/* The items of a body being written. ok turns false at the first item the
 * stream refuses and at every refused string. */
struct Out {
    VOhandle sm;
    int32_t v;
    // Name put into error reports. Only the pointer is kept, so it must outlive the cursor; the
    // callers here pass literals.
    const char *routine;
    bool device;
    bool ok;

    // An invalid stream makes ok false from the start, so the save reports failure whatever the
    // later writes do.
    Out(VOhandle s, const char *r)
        : sm(s), v(gb_version(s)), routine(r), device(gb_device_current()), ok(VOsmValid(s) != 0)
    {
    }
    void raw(const void *p, int32_t n)
    {
        // A refused write clears ok but does not stop the caller, so the writers need no test
        // after each item. ok is never set back to true.
        if (VOsmWrite(sm, p, n) != n)
            ok = false;
    }
    void u8(uint32_t x)
    {
        // Only the low eight bits survive, so 256 would be stored as 0. Counts have to be capped
        // before they come here, as attr_write does.
        uint8_t b = (uint8_t)x;
        raw(&b, 1);
    }
    void i16(int32_t x)
    {
        // The cast keeps the low 16 bits: -1 becomes FF FF and reads back as -1, but 40000 would
        // read back as -25536. Wide values therefore need saturating or capping first.
        uint8_t b[2];
        gb_put_le(b, (uint16_t)x, 2);
        raw(b, 2);
    }
    void i32(int32_t x)
    {
        uint8_t b[4];
        gb_put_le(b, (uint32_t)x, 4);
        raw(b, 4);
    }
    void f32(float f)
    {
        // Floating values use the stream's own number writer, not raw, so In must read them back
        // with the matching number reader and the same type.
        if (!VOsmNumWrite(sm, &f, VO_SM_FLOAT))
            ok = false;
    }
    void f64(double d)
    {
        if (!VOsmNumWrite(sm, &d, VO_SM_DOUBLE))
            ok = false;
    }
    void ptr(uint32_t id)
    {
        if (!VOsmPtrWrite(sm, id))
            ok = false;
    }
    /* A string the length field cannot hold is not cut: it is refused,
     * reported, and a null string keeps the stream in step. */
    void str(const char *text)
    {
        // The length excludes the terminator: 32767 bytes pass, 32768 are refused.
        if (text && std::strlen(text) > GB_MAX_STRING) {
            VEerrsignal(VE_SEVERE, 4, "String too long for a stream (over 32767 bytes): written as none.",
                        routine);
            text = nullptr;
            ok = false;
        }
        if (!VOsmStrWrite(sm, text))
            ok = false;
    }
    void colour(int32_t word) { i32(gb_colour_out(device, word)); }
    /* The presence byte of an optional record; true when it follows. */
    bool present(const void *record)
    {
        u8(record ? 1 : 0);
        return record != nullptr;
    }
};

/* ---- Reading ---- */

using Text = std::optional<std::string>;

char *gb_copy(const Text &t)
{
    // Keeps the difference between no text (null) and an empty text, which still goes to
    // VIstrclone. The record that receives the pointer owns it.
    return t ? VIstrclone(t->c_str()) : nullptr;
}

/* The items of a body being read. Once an item fails, the rest read as 0
 * without touching the stream; ok() tells. */
struct In {
    VOhandle sm;
    int32_t v;
    const char *routine;
    bool device;
    // Sticky: nothing here sets it back to false, so one failed item fails the whole body.
    bool bad;
    bool started = false;   /* an item has been read */

    In(VOhandle s, const char *r)
        : sm(s), v(gb_version(s)), routine(r), device(gb_device_current()), bad(VOsmValid(s) == 0)
    {
    }
    // The stream's own state is asked as well, because the number, pointer and string reads below
    // report failure only through it.
    bool ok() const { return !bad && !vo_sm_failed(sm); }
    /* Notes the outcome of an item read. */
    void took()
    {
        if (ok())
            started = true;
    }
    void raw(void *p, int32_t n)
    {
        // Cleared first, so that a skipped read yields zeros and not indeterminate bytes in the
        // caller's local buffer.
        std::memset(p, 0, (size_t)n);
        if (!ok() || VOsmRead(sm, p, n) != n)
            bad = true;
        took();
    }
    uint8_t u8()
    {
        uint8_t b;
        raw(&b, 1);
        return b;
    }
    int16_t i16()
    {
        uint8_t b[2];
        raw(b, 2);
        return (int16_t)gb_get_le(b, 2);
    }
    int32_t i32()
    {
        uint8_t b[4];
        raw(b, 4);
        return (int32_t)(uint32_t)gb_get_le(b, 4);
    }
    float f32()
    {
        // Stays 0 when the cursor has already failed, because the number reader is then not
        // called.
        float f = 0;
        if (ok())
            VOsmNumRead(sm, &f, VO_SM_FLOAT);
        took();
        return f;
    }
    double f64()
    {
        double d = 0;
        if (ok())
            VOsmNumRead(sm, &d, VO_SM_DOUBLE);
        took();
        return d;
    }
    uint32_t ptr()
    {
        // A result of 0 means either a null pointer or a failed read; callers that care must ask
        // ok().
        uint32_t id = ok() ? VOsmPtrRead(sm) : 0;
        took();
        return id;
    }
    Text str()
    {
        if (!ok())
            return std::nullopt;
        // Copied into a std::string at once, so nothing here depends on how long the stream keeps
        // its buffer. No text and a failed read both give nullopt.
        const char *s = VOsmStrRead(sm);
        took();
        if (!s)
            return std::nullopt;
        return std::string(s);
    }
    int32_t colour() { return gb_colour_in(device, i32()); }
    bool present() { return u8() != 0; }
    /* Whether the data left can hold count items of width bytes; a count
     * it cannot (or a negative one) damages the stream, reported by the
     * stream under this routine. */
    bool room(int64_t count, int32_t width)
    {
        // Asked before a container is sized by a count from the stream, so that a damaged count
        // does not lead to a huge allocation. width is the least one item can take: 1000
        // thresholds of 6 bytes need 6000 bytes left.
        if (!ok())
            return false;
        if (!vo_sm_can_hold(sm, count, width, routine)) {
            bad = true;
            return false;
        }
        return true;
    }
    void fail(const char *message)
    {
        // Marks the stream as well as this cursor, so a later cursor on the same stream also finds
        // it failed.
        vo_sm_damage(sm, message, routine);
        bad = true;
    }
    /* Ends an outermost read: a body that did not read whole is reported
     * (once per stream) and the stream refuses further reads. A stream
     * that failed at the body's first item (at the end of its data) has
     * reported that itself and stays as it is. */
    bool finish()
    {
        if (ok())
            return true;
        if (started)
            fail("Graph body malformed or cut short: not read.");
        return false;
    }
};

// These deleters let a half-built record go away on an early return or an exception. unique_ptr
// calls them only for a non-null pointer.
struct TitleFree {
    void operator()(VItitle *p) const { VItitlefree(p); }
};
struct FontFree {
    void operator()(VItitlefont *p) const { VItitlefontfree(p); }
};
struct AdFree {
    void operator()(VIad *p) const { VIadfree(p); }
};
struct DaxFree {
    void operator()(VIdax *p) const { VIdaxfree(p); }
};
using TitlePtr = std::unique_ptr<VItitle, TitleFree>;
using FontPtr = std::unique_ptr<VItitlefont, FontFree>;
using AdPtr = std::unique_ptr<VIad, AdFree>;
using DaxPtr = std::unique_ptr<VIdax, DaxFree>;

/* ---- Colour records, font records, frame records ---- */

void clr_write(Out &o, const VItitle *c)
{
    // A missing record costs just its presence byte, and the reader then expects no fields.
    if (!o.present(c))
        return;
    o.colour(c->color);
    o.u8(c->useDefault ? 1 : 0);
}

TitlePtr clr_read(In &in)
{
    if (!in.present())
        return nullptr;
    int32_t colour = in.colour();
    uint8_t useDefault = in.u8();
    // The record is made only after both fields have been read, so a failure leaves nothing to
    // undo. Null means absent or failed; in.ok() tells them apart.
    if (!in.ok())
        return nullptr;
    TitlePtr t(VItitlecreate());
    t->color = colour;
    t->useDefault = useDefault;
    return t;
}

/* The four float words travel as floats, bit for bit in the binary form. */
void font_write(Out &o, const VItitlefont *f)
{
    if (!o.present(f))
        return;
    for (int i = 0; i < 4; i++) {
        float x;
        std::memcpy(&x, &f->word[i], 4);
        o.f32(x);
    }
    for (int i = 4; i < 7; i++)
        o.i32(f->word[i]);
    o.str(f->name);
}

FontPtr font_read(In &in)
{
    if (!in.present())
        return nullptr;
    int32_t words[7];
    for (int i = 0; i < 4; i++) {
        float x = in.f32();
        // Undoes the writer's copy of an integer word into a float. memcpy moves the bits, whereas
        // a cast would convert the value.
        std::memcpy(&words[i], &x, 4);
    }
    for (int i = 4; i < 7; i++)
        words[i] = in.i32();
    Text name = in.str();
    if (!in.ok())
        return nullptr;
    FontPtr f(VItitlefontcreate());
    std::memcpy(f->word, words, sizeof words);
    // An empty name is stored as null, so absent and empty names look the same after a restore.
    f->name = name && !name->empty() ? VIstrclone(name->c_str()) : nullptr;
    return f;
}

/* The frame: its four corners as one 32-byte item, then the five words
 * (type, width, three colours) and the five bytes (sides, shade). */
void frame_write(Out &o, const VIframe *f)
{
    if (!o.present(f))
        return;
    // Four doubles of 8 bytes in the order x1, y1, x2, y2, each little-endian; x2 therefore starts
    // at byte 16.
    uint8_t corners[32];
    const double c[4] = {f->x1, f->y1, f->x2, f->y2};
    for (int i = 0; i < 4; i++) {
        uint64_t bits;
        std::memcpy(&bits, &c[i], 8);
        gb_put_le(corners + 8 * i, bits, 8);
    }
    o.raw(corners, 32);
    // The three colours go out as plain words without gb_colour_out, and frame_read takes them
    // back the same way, so the two must be changed together.
    for (int32_t w : {f->type, f->width, f->color, f->light, f->dark})
        o.i32(w);
    for (uint8_t b : {f->left, f->right, f->top, f->bottom, f->shade})
        o.u8(b);
}

/* Fills *out when a frame is present; true when one was read. */
bool frame_read(In &in, VIframe *out)
{
    if (!in.present())
        return false;
    uint8_t corners[32];
    in.raw(corners, 32);
    // Filled apart from *out, so that an absent or broken frame leaves the caller's values as they
    // were.
    VIframe f;
    double *c[4] = {&f.x1, &f.y1, &f.x2, &f.y2};
    for (int i = 0; i < 4; i++) {
        uint64_t bits = gb_get_le(corners + 8 * i, 8);
        std::memcpy(c[i], &bits, 8);
    }
    for (int32_t *w : {&f.type, &f.width, &f.color, &f.light, &f.dark})
        *w = in.i32();
    for (uint8_t *b : {&f.left, &f.right, &f.top, &f.bottom, &f.shade})
        *b = in.u8();
    if (!in.ok())
        return false;
    *out = f;
    return true;
}

/* ---- Axis descriptors and axis information ---- */

void ad_write(Out &o, VIad *ad)
{
    if (!o.present(ad))
        return;
    o.str(ad->label);
    // The commonest grid setting shrinks to a single 0 byte, and ad_read puts back the same 0, 0,
    // 1. A grid that differs only in width 2 writes a 1 byte and then all three fields.
    bool plain = ad->gridColor == 0 && ad->gridType == 0 && ad->gridWidth == 1;
    o.u8(plain ? 0 : 1);
    if (!plain) {
        o.colour(ad->gridColor);
        o.u8((uint8_t)ad->gridType);
        o.u8((uint8_t)ad->gridWidth);
    }
    if (o.v >= 34) {
        clr_write(o, ad->labelColor);
        font_write(o, ad->labelFont);
    }
    if (o.v >= 39) {
        // From version 39 the reader expects a colour and a font record here in every case, so a
        // missing tick label block is created first. The save thus changes ad, which is why it is
        // not const.
        if (!ad->ticlabels)
            ad->ticlabels = VItldcreate();
        clr_write(o, ad->ticlabels->color);
        font_write(o, ad->ticlabels->font);
    }
}

AdPtr ad_read(In &in)
{
    if (!in.present())
        return nullptr;
    // Fields the version does not carry keep what VIadcreate gave them. Until the final return ad
    // owns every part attached so far, so a failure frees them together.
    AdPtr ad(VIadcreate());
    ad->label = gb_copy(in.str());
    if (in.u8()) {
        ad->gridColor = in.colour();
        ad->gridType = (int8_t)in.u8();
        ad->gridWidth = (int8_t)in.u8();
    } else {
        ad->gridColor = 0;
        ad->gridType = 0;
        ad->gridWidth = 1;
    }
    if (in.v >= 34) {
        // Frees any colour the new descriptor came with before the pointer is replaced. An absent
        // record leaves null there.
        VItitlefree(ad->labelColor);
        ad->labelColor = clr_read(in).release();
        ad->labelFont = font_read(in).release();
    }
    if (in.v >= 39) {
        ad->ticlabels = VItldcreate();
        VItitlefree(ad->ticlabels->color);
        ad->ticlabels->color = clr_read(in).release();
        ad->ticlabels->font = font_read(in).release();
    }
    if (!in.ok())
        return nullptr;
    return ad;
}

const char *ad_label(const VIad *ad)
{
    return ad ? ad->label : nullptr;
}

/* From version 7: presence byte and the block. Below: the old block of
 * three labels, each followed by a tick-labeller word (written as 0). */
void axinfo_write(Out &o, VIdax *axes)
{
    // The old form has no presence byte, so a null axes is written as three null labels with the
    // same number of items, keeping the reader in step.
    if (o.v >= 7) {
        if (!o.present(axes))
            return;
        ad_write(o, axes->time);
        o.f32(axes->timeStart);
        o.f32(axes->timeIncr);
        ad_write(o, axes->d1);
        ad_write(o, axes->d2);
        return;
    }
    o.i32(0);
    o.str(ad_label(axes ? axes->time : nullptr));
    o.i32(0);
    o.str(ad_label(axes ? axes->d1 : nullptr));
    o.i32(0);
    o.str(ad_label(axes ? axes->d2 : nullptr));
    o.i32(0);
}

DaxPtr axinfo_read(In &in)
{
    if (in.v >= 7) {
        if (!in.present())
            return nullptr;
        DaxPtr dax(VIdaxcreate());
        dax->time = ad_read(in).release();
        dax->timeStart = in.f32();
        dax->timeIncr = in.f32();
        dax->d1 = ad_read(in).release();
        dax->d2 = ad_read(in).release();
        if (!in.ok())
            return nullptr;
        return dax;
    }
    // The leading word of the old block carries nothing that is kept, but it must be consumed to
    // reach the first label.
    in.i32();
    Text labels[3];
    int32_t labellers = 0;
    for (Text &t : labels) {
        t = in.str();
        // The three words are ORed together, so one report covers any tick labellers, and it is
        // given only once the block has read whole.
        labellers |= in.i32();
    }
    if (!in.ok())
        return nullptr;
    DaxPtr dax(VIdaxcreate());
    VIad **slots[3] = {&dax->time, &dax->d1, &dax->d2};
    // Only labels that were present get an axis descriptor; the other slots stay as VIdaxcreate
    // left them.
    for (int i = 0; i < 3; i++) {
        if (!labels[i])
            continue;
        *slots[i] = VIadcreate();
        (*slots[i])->label = gb_copy(labels[i]);
    }
    if (labellers)
        VEerrsignal(VE_SEVERE, 5, "Can't restore tic labeller structures.", "MArstaxinfo");
    return dax;
}

/* ---- Drawing attributes ---- */

struct Attr {
    // Holds the parsed attributes away from the descriptor, so that attr_apply runs only after a
    // whole read.
    uint8_t lwidth = 0, ltype = 0, attr = 0, symbol = 0;
    // False for versions up to 4, which store no symbol; the descriptor's own symbol is then kept.
    bool hasSymbol = false;
    std::vector<VIctt> ctt;     /* empty: single colour */
    int32_t colour = 0;
    // Tells whether raw holds one double per entry of ctt.
    bool hasRaw = false;
    std::vector<double> raw;
};

/* Versions 4 and below: the three bytes and a one-byte count, no symbol. */
void attr_write(Out &o, VDP *vd)
{
    // A count without a table is treated as no thresholds, so the loops below never follow a null
    // pointer.
    int32_t n = vd->nctt > 0 && vd->ctt ? vd->nctt : 0;
    o.u8(vd->lwidth);
    o.u8(vd->ltype);
    o.u8(vd->attr);
    if (o.v <= 4) {
        if (n > 255) {
            // With 300 thresholds the count byte says 255 and exactly 255 entries follow, so the
            // stream stays readable, while ok = false tells the caller that data was lost.
            VEerrsignal(VE_SEVERE, 4, "More than 255 colour thresholds: only the first 255 written.", o.routine);
            n = 255;
            o.ok = false;
        }
        o.u8((uint32_t)n);
    } else {
        o.u8(vd->symbol);
        o.i16(n);
    }
    // The count 0 also selects the layout: one colour takes the place of the table, and no raw
    // threshold flag follows.
    if (n == 0) {
        o.colour(vd->color);
        return;
    }
    for (int32_t i = 0; i < n; i++) {
        o.i16(vd->ctt[i].threshold);
        o.colour(vd->ctt[i].color);
    }
    if (o.v >= 34) {
        bool raw = vd->rawThresholds != nullptr;
        o.u8(raw ? 1 : 0);
        for (int32_t i = 0; raw && i < n; i++)
            o.f64(vd->rawThresholds[i]);
    }
}

bool attr_read(In &in, Attr &a)
{
    a.lwidth = in.u8();
    a.ltype = in.u8();
    a.attr = in.u8();
    int32_t n;
    if (in.v <= 4) {
        n = in.u8();
    } else {
        a.symbol = in.u8();
        a.hasSymbol = true;
        n = in.i16();
    }
    if (!in.ok())
        return false;
    if (n == 0) {
        a.colour = in.colour();
        return in.ok();
    }
    // An entry is a 2-byte threshold and a 4-byte colour, so 100 entries need 600 bytes. A
    // negative count from the 16-bit field is refused here, before resize would turn it into a
    // huge size.
    if (!in.room(n, 6))
        return false;
    a.ctt.resize((size_t)n);
    for (VIctt &e : a.ctt) {
        e.threshold = in.i16();
        e.color = in.colour();
    }
    if (in.v >= 34 && in.present()) {
        // The raw thresholds share the count n already read; only their width differs, 8 bytes
        // each.
        if (!in.room(n, 8))
            return false;
        a.hasRaw = true;
        a.raw.resize((size_t)n);
        for (double &d : a.raw)
            d = in.f64();
    }
    return in.ok();
}

void attr_apply(const Attr &a, VDP *vd)
{
    vd->lwidth = a.lwidth;
    vd->ltype = a.ltype;
    vd->attr = a.attr;
    if (a.hasSymbol)
        vd->symbol = a.symbol;
    // An empty table is passed on as 0 and null. The single colour is set after this call and the
    // raw thresholds after the table they belong to.
    VPvdctt(vd, (int32_t)a.ctt.size(), a.ctt.empty() ? nullptr : a.ctt.data());
    if (a.ctt.empty())
        vd->color = a.colour;
    else if (a.hasRaw)
        VPvdrawthresholds(vd, a.raw.data());
}

/* ---- Variable descriptors ---- */

struct VdBody {
    int32_t dim1 = 1, dim2 = 1, samples = 1;
    uint32_t data = 0;
    bool access = false;
    uint8_t type = 0, flags = 0;
    // False when the version and type store no range; vd_apply then leaves the descriptor's range
    // alone.
    bool hasRange = false;
    double low = 0, high = 0;
    Attr attr;
    Text name;
    AdPtr label;
    // Set when an old body names a tick labeller, which is reported and not restored.
    bool labeller = false;
};

/* The range by version and type: from 20 two doubles; below 3 two raw
 * words; from 3 by type (words, floats or doubles; text from 9 on). */
enum class RangeForm { None, Words, Floats, Doubles };

RangeForm range_form(int32_t v, int32_t type)
{
    // The order of the tests matters, since the version overrides the type at both ends: type 7 is
    // words at version 2, floats at 10 and doubles at 20. Type 9 has no range at version 8 but
    // words at 9. Writer and reader both call this, so their layouts cannot drift apart.
    if (v >= 20)
        return RangeForm::Doubles;
    if (v < 3)
        return RangeForm::Words;
    if (type >= 1 && type <= 6)
        return RangeForm::Words;
    if (type == 7)
        return RangeForm::Floats;
    if (type == 8)
        return RangeForm::Doubles;
    if (type == 9 && v >= 9)
        return RangeForm::Words;
    return RangeForm::None;
}

void vd_write(Out &o, VDP *vd)
{
    // A null descriptor is a legal id 0 with no body. An invalid one is written the same way to
    // keep the stream in step, but it makes the save fail.
    if (!vd || !VIvdvalid(vd, o.routine)) {
        if (vd)
            o.ok = false;
        o.ptr(0);
        return;
    }
    o.ptr(gb_ptr_id(o.sm, vd));
    // Up to version 19 the dimensions have 16 bits, so 100000 samples are stored as 32767.
    for (int32_t d : {vd->dim1, vd->dim2, vd->samples}) {
        if (o.v <= 19)
            o.i16(gb_sat16(d));
        else
            o.i32(d);
    }
    // Mode 3 means that base is a data source variable, which vd_bind can find again by its id. In
    // other modes base is not written as a record id.
    bool bound = VGvd_accmode(vd) == 3;
    o.ptr(bound && vd->base ? gb_ptr_id(o.sm, vd->base) : 0);
    // The access function's name and data are written as null; only their places in the layout are
    // kept. vd_parse still reads both, as a stream may hold them.
    o.str(nullptr);
    o.ptr(0);
    if (vd->access && !VIvdhasdefaccess(vd))
        VEerrsignal(VE_WARNING, 7, "Access function not saved", "MAvdsave");
    o.u8(vd->type);
    // Built from the access mode and the log bit alone, so other bits in vd->flags do not reach
    // the stream.
    o.u8((bound ? VI_VD_ACCMODE : 0) | (vd->flags & VI_VD_LOG));
    switch (range_form(o.v, vd->type)) {
    case RangeForm::Doubles:
        o.f64(vd->low);
        o.f64(vd->high);
        break;
    case RangeForm::Floats:
        o.f32(dm_narrow_float(vd->low));
        o.f32(dm_narrow_float(vd->high));
        break;
    case RangeForm::Words:
        o.i32(gb_sat32(vd->low));
        o.i32(gb_sat32(vd->high));
        break;
    case RangeForm::None:
        break;
    }
    attr_write(o, vd);
    o.str(vd->name);
    if (o.v >= 7) {
        ad_write(o, vd->valLabel);
    } else {
        o.str(ad_label(vd->valLabel));
        o.i32(0);
    }
}

/* Reads the body after the pointer id into b; false when it did not read
 * whole. */
bool vd_parse(In &in, VdBody &b)
{
    // The order dim1, dim2, samples is that of vd_write, while VPvddim in vd_apply takes them the
    // other way round.
    int32_t *dims[3] = {&b.dim1, &b.dim2, &b.samples};
    for (int32_t *d : dims)
        *d = in.v <= 19 ? in.i16() : in.i32();
    b.data = in.ptr();
    Text accessName = in.str();
    uint32_t accessData = in.ptr();
    // Either a name or a data id counts as an access function; vd_apply warns about it and sets
    // none.
    b.access = accessName.has_value() || accessData != 0;
    b.type = in.u8();
    b.flags = in.u8();
    // Uses the type byte as stored, even an unknown one. The replacement by type 5 must wait until
    // vd_apply, or the range would be read in a form that was not written.
    switch (range_form(in.v, b.type)) {
    case RangeForm::Doubles:
        b.low = in.f64();
        b.high = in.f64();
        b.hasRange = true;
        break;
    case RangeForm::Floats:
        b.low = in.f32();
        b.high = in.f32();
        b.hasRange = true;
        break;
    case RangeForm::Words:
        b.low = in.i32();
        b.high = in.i32();
        b.hasRange = true;
        break;
    case RangeForm::None:
        break;
    }
    if (!in.ok() || !attr_read(in, b.attr))
        return false;
    b.name = in.str();
    if (in.v >= 7) {
        b.label = ad_read(in);
    } else {
        Text label = in.str();
        b.labeller = in.i32() != 0;
        if (label) {
            b.label.reset(VIadcreate());
            b.label->label = gb_copy(label);
        }
    }
    return in.ok();
}

/* Binds vd as the body says: with the flag set to the data source variable
 * of the stored id (bound fully once that variable has been read, else
 * through its base until the variable's own back references follow). */
void vd_bind(In &in, const VdBody &b, VDP *vd)
{
    bool bound = (b.flags & VI_VD_ACCMODE) != 0;
    DSVAR *target = nullptr;
    if (bound && b.data) {
        if (GB_hooks.findEntry)
            target = static_cast<DSVAR *>(GB_hooks.findEntry(b.data, GB_KIND_DSVAR));
        if (!target)
            VEerrsignal(VE_SEVERE, 5,
                        GB_hooks.findEntry ? "Data source variable of a variable descriptor not found: left unbound."
                                           : "Data source variable of a variable descriptor cannot be found "
                                             "without its view file: left unbound.",
                        "MAvdretrieve");
    }
    // An earlier binding to another variable is undone before base is replaced. One to the same
    // target is left for the calls below.
    if (VGvd_accmode(vd) == 3 && VGvdbase(vd) && VGvdbase(vd) != target)
        MRBgphds(vd);
    if (!bound) {
        VPvdbase(vd, nullptr);
        VPvd_accmode(vd, 0);
    } else if (target && target->check == M_CHK_DSVAR) {
        // The check word shows whether the variable has already been restored. If not, only the
        // pointer and mode 3 are set for now.
        MBgphds(target, vd);
    } else {
        VPvdbase(vd, target);
        VPvd_accmode(vd, 3);
    }
    // Below version 5 the flag byte does not decide the mode: it becomes 3 even when the branch
    // above set 0.
    if (in.v < 5)
        VPvd_accmode(vd, 3);
}

void vd_apply(In &in, VdBody &b, VDP *vd)
{
    int32_t type = b.type;
    // A stored type of 0 or 12 is taken as 5, so the descriptor never receives a type outside 1 to
    // 9.
    if (type < 1 || type > 9) {
        VEerrsignal(VE_WARNING, 4, "Unknown data type; assumed to be 32 bit integer.", "MAvdretrieve");
        type = 5;
    }
    VPvddim(vd, b.samples, b.dim2, b.dim1);
    VPvdaccess(vd, nullptr, nullptr, 0);
    if (b.access)
        VEerrsignal(VE_WARNING, 5, "Non-NULL access function", "MAvdretrieve");
    VPvdtype(vd, type);
    if (b.hasRange)
        VPvd_drange(vd, b.low, b.high);
    attr_apply(b.attr, vd);
    VPvdvarname(vd, b.name ? b.name->c_str() : nullptr);
    // The old label is freed and the parsed one handed over; release() keeps VdBody from freeing
    // it again.
    VIadfree(vd->valLabel);
    vd->valLabel = b.label.release();
    if (b.labeller)
        VEerrsignal(VE_SEVERE, 5, "Can't restore tic labeller structure", "MAvdretrieve");
    // Only the log bit is taken from the stream. The default access function is cleared just when
    // that bit really changes.
    uint8_t log = b.flags & VI_VD_LOG;
    if ((vd->flags & VI_VD_LOG) != log) {
        vd->flags = (uint8_t)((vd->flags & ~VI_VD_LOG) | log);
        VIvdcleardefaccess(vd);
    }
    vd_bind(in, b, vd);
}

/* A descriptor read back, and whether this read made it. */
struct VdRead {
    // Stays null for a null descriptor as well as for a failed one; in.ok() tells which.
    VDP *vd = nullptr;
    uint32_t id = 0;
    // Decides who may delete: vd_discard touches only descriptors that this read created.
    bool fresh = false;
};

/* Reads one descriptor. The record of the stored id is looked up in the
 * restore's table (made and entered when new) only once the body has read
 * whole, so a failed body changes nothing. */
VdRead vd_read(In &in)
{
    VdRead r;
    r.id = in.ptr();
    // Id 0 stands for a null descriptor, and no body follows it.
    if (!r.id || !in.ok())
        return r;
    VdBody b;
    if (!vd_parse(in, b))
        return r;
    VDP *vd = nullptr;
    if (GB_hooks.getEntry) {
        int32_t taken = 0;
        vd = static_cast<VDP *>(GB_hooks.getEntry(r.id, GB_KIND_VDP, &taken));
        // The stored id must lead to a valid descriptor or to nothing. Applying the body to a
        // record of another kind would corrupt it, so the whole read fails.
        if (taken || (vd && !VIvdvalid(vd, nullptr))) {
            in.fail("Graph body damaged: a variable descriptor's id names another record.");
            return r;
        }
    }
    if (!vd) {
        vd = VPvdcreate(nullptr, 9);
        r.fresh = true;
        if (GB_hooks.addEntry)
            GB_hooks.addEntry(r.id, GB_KIND_VDP, vd);
    }
    // Runs for a record found in the table too, so a further body under the same id overwrites the
    // earlier settings.
    vd_apply(in, b, vd);
    r.vd = vd;
    return r;
}

/* Deletes a descriptor this read made, taking it out of the restore's
 * table first; one the table keeps without a way out stays unattached. */
void vd_discard(const VdRead &r)
{
    if (!r.fresh || !r.vd)
        return;
    if (GB_hooks.addEntry) {
        if (!GB_hooks.dropEntry)
            return;
        // The entry goes before the descriptor is deleted; otherwise the table would keep a
        // pointer to freed memory.
        GB_hooks.dropEntry(r.id, r.vd);
    }
    VPvddelete(r.vd);
}

/* ---- The formatter binding ---- */

intptr_t pdfd_formatter(QN_DATAGROUP *dg)
{
    // A hook, when set, takes precedence over the formatter kept in the group's own record. 0
    // means that none is bound.
    if (VG_hooks.dfGet)
        return VG_hooks.dfGet(dg);
    return dg->dfd ? dg->dfd->formatter : 0;
}

void pdfd_write(Out &o, QN_DATAGROUP *dg)
{
    intptr_t formatter = pdfd_formatter(dg);
    const char *name = nullptr;
    // The formatter travels by name, as its address has no meaning in another process. A null name
    // reads back as "Bar Chart".
    if (formatter)
        name = GB_hooks.dfName ? GB_hooks.dfName(reinterpret_cast<const void *>(formatter))
                               : MGdfname(reinterpret_cast<const void *>(formatter));
    o.str(name);
    if (o.v < 8)
        return;
    char **pairs = nullptr;
    int32_t n = 0;
    if (VG_hooks.dfGetArgs)
        VG_hooks.dfGetArgs(dg, &pairs, &n);
    else if (dg->dfd)
        VIdfargget(dg->dfd->args, &pairs, &n);
    if (!pairs || n < 0)
        n = 0;
    // n counts pairs, so the loop below writes 2 * n strings: the cap of 32767 pairs still means
    // 65534 strings.
    if (n > 32767) {
        VEerrsignal(VE_SEVERE, 4, "More than 32767 formatter arguments: only the first 32767 written.", o.routine);
        n = 32767;
        o.ok = false;
    }
    o.i16(n);
    for (int32_t i = 0; i < 2 * n; i++)
        o.str(pairs[i]);
}

bool pdfd_read(In &in, QN_DATAGROUP *dg)
{
    Text name = in.str();
    std::vector<Text> texts;
    int32_t n = 0;
    if (in.v >= 8) {
        n = in.i16();
        // Each string takes at least its 2-byte length field: 100 pairs are 200 strings and need
        // 400 bytes or more. A negative n is refused too.
        if (!in.room((int64_t)n * 2, 2))
            return false;
        texts.resize((size_t)n * 2);
        for (Text &t : texts)
            t = in.str();
    }
    // Nothing in dg has changed up to here, so a failed read leaves its formatter and arguments
    // alone.
    if (!in.ok())
        return false;
    const char *use = name ? name->c_str() : "Bar Chart";
    void *formatter = GB_hooks.dfAddr ? GB_hooks.dfAddr(use) : MGdfaddr(use);
    if (!dg->dfd)
        dg->dfd = VIdfdcreate();
    // If the name is not known, the group keeps the formatter it has.
    if (formatter) {
        if (VG_hooks.dfBind)
            VG_hooks.dfBind(dg, reinterpret_cast<intptr_t>(formatter));
        else
            dg->dfd->formatter = reinterpret_cast<intptr_t>(formatter);
    }
    if (in.v >= 8) {
        // Pointers into texts, valid only while texts lives and is not changed.
        std::vector<char *> pairs;
        pairs.reserve(texts.size());
        for (const Text &t : texts)
            pairs.push_back(t ? const_cast<char *>(t->c_str()) : nullptr);
        if (VG_hooks.dfArgs) {
            VG_hooks.dfArgs(dg, pairs.data(), n);
        } else {
            VIdfargfree(dg->dfd->args);
            dg->dfd->args = VIdfargmake(pairs.data(), n);
        }
    }
    return true;
}

/* ---- Data groups ---- */

void dg_write(Out &o, QN_DATAGROUP *dg)
{
    if (!dg || !VIdgvalid(dg, o.routine)) {
        if (dg)
            o.ok = false;
        o.ptr(0);
        return;
    }
    const int32_t v = o.v;
    o.ptr(gb_ptr_id(o.sm, dg));
    o.str(dg->title);
    if (v >= 7)
        axinfo_write(o, dg->axes);
    else
        o.i32(dg->axes ? 1 : 0);
    o.i32((int32_t)(dg->context & GB_CONTEXT_MASK));
    int32_t n = 0;
    // The count precedes the descriptors in the stream, so the list is walked once to count and
    // again to write. The second walk follows n, so exactly as many items follow as the count
    // promises.
    for (VDP *vd = dg->first; vd; vd = vd->next)
        n++;
    if (n > 32767) {
        VEerrsignal(VE_SEVERE, 4, "More than 32767 variables in a graph: only the first 32767 written.", o.routine);
        n = 32767;
        o.ok = false;
    }
    o.i16(n);
    VDP *vd = dg->first;
    for (int32_t i = 0; i < n; i++, vd = vd->next)
        vd_write(o, vd);
    if (v >= 18) {
        for (float f : dg->vp)
            o.f32(f);
    } else {
        // Before version 18 the viewport is four 16-bit integers, so fractions are lost: 12.7 is
        // stored as 12.
        uint8_t b[8];
        for (int i = 0; i < 4; i++)
            gb_put_le(b + 2 * i, (uint16_t)gb_sat16(dg->vp[i]), 2);
        o.raw(b, 8);
    }
    o.colour(dg->bkColor);
    o.colour(dg->frColor);
    o.u8(dg->device);
    o.i16(dg->slots);
    if (v >= 7)
        o.i16(dg->scroll);
    // The reader uses this id only as a yes or no: nonzero means that a formatter block follows.
    o.ptr(gb_ptr_id(o.sm, dg->dfd));
    // Up to version 6 the word near the start only announced the axes; the block itself comes
    // here, after the formatter id and before the formatter.
    if (v <= 6 && dg->axes)
        axinfo_write(o, dg->axes);
    if (dg->dfd)
        pdfd_write(o, dg);
    // Versions below 34 and the formats 130 and 131 end here, so the tests for 38 and 39 below
    // apply only within the extended layout.
    if (!gb_extended(v))
        return;
    o.u8(dg->legendOrientation);
    clr_write(o, dg->titleColor);
    font_write(o, dg->titleFont);
    int32_t np = dg->priority && dg->priorityCount > 0 ? dg->priorityCount : 0;
    o.i32(np);
    for (int32_t i = 0; i < np; i++)
        o.i32((int32_t)dg->priority[i]);
    if (v >= 38)
        clr_write(o, dg->dataBkColor);
    if (v >= 39) {
        o.i32(dg->ylabelDirection);
        // From 39 to 129 both frame records are present in the layout but written as absent, one 0
        // byte each.
        frame_write(o, v >= 132 ? &dg->dataFrame : nullptr);
        frame_write(o, v >= 132 ? &dg->outerFrame : nullptr);
        o.u8(dg->bevel);
    }
}

/* A group being read, and the descriptors read into it: on failure (or an
 * exception) the group goes, with the descriptors this read made; ones met
 * again are left unattached for their other holders. */
struct GroupGuard {
    QN_DATAGROUP *dg;
    std::vector<VdRead> reads;
    // Set only at the very end of dg_read, so each earlier return deletes the group.
    bool keep = false;

    explicit GroupGuard(QN_DATAGROUP *g) : dg(g) {}
    ~GroupGuard()
    {
        if (keep)
            return;
        // The descriptors leave the group before any is deleted, so the group never links to a
        // freed one.
        while (dg->first)
            VPdgvdremove(dg, 1);
        for (const VdRead &r : reads)
            vd_discard(r);
        VPdgdelete(dg);
    }
};

QN_DATAGROUP *dg_read(In &in)
{
    // Only tested for 0, the mark of a null group; the id is not entered in the restore's table
    // here.
    uint32_t self = in.ptr();
    if (!self || !in.ok())
        return nullptr;
    const int32_t v = in.v;
    GroupGuard guard(VPdgcreate());
    QN_DATAGROUP *dg = guard.dg;
    dg->title = gb_copy(in.str());
    int32_t axesWord = 0;
    if (v >= 7)
        dg->axes = axinfo_read(in).release();
    else
        axesWord = in.i32();
    if (v < 3)
        VEerrsignal(VE_WARNING, 5, "Can't properly restore graph context in views saved before 3.0B",
                    "MAdgretrieve");
    uint32_t context = (uint32_t)in.i32();
    int32_t n = in.i16();
    // A descriptor takes at least its 4-byte id, so n of them need 4 * n bytes. A negative n fails
    // as well.
    if (!in.room(n, 4))
        return nullptr;
    // Clears the storable flags first, so that defaults of a new group which the stream lacks do
    // not survive.
    VPdgcontext(dg, GB_CONTEXT_MASK, 0);
    VPdgcontext(dg, context & GB_CONTEXT_MASK, 1);
    for (int32_t i = 0; i < n && in.ok(); i++) {
        VdRead r = vd_read(in);
        if (!r.vd)
            continue;
        // Recorded before it is attached, so the guard knows about it from the moment it may sit
        // in the group.
        guard.reads.push_back(r);
        // A descriptor found again that already has a holder is left out of this group; reading
        // goes on, since its body has been consumed. One found again without a holder is attached
        // as usual.
        if (r.vd->refcount > 0 && !r.fresh) {
            VEerrsignal(VE_SEVERE, 4, "Variable descriptor already in use.", "MAdgretrieve");
            continue;
        }
        VPdgvdadd(dg, r.vd);
    }
    if (v >= 18) {
        for (float &f : dg->vp)
            f = in.f32();
    } else {
        uint8_t b[8];
        in.raw(b, 8);
        // The cast to int16_t restores the sign before the conversion: FF FF gives -1, not 65535.
        for (int i = 0; i < 4; i++)
            dg->vp[i] = (float)(int16_t)gb_get_le(b + 2 * i, 2);
    }
    dg->bkColor = in.colour();
    dg->frColor = in.colour();
    dg->device = in.u8();
    // A current device with a positive logical index replaces the stored device byte. That byte
    // was still read above, to keep the stream in step.
    int n0 = -1;
    if (GRcurrent_dev(&n0) == 1 && n0 > 0) {
        int logical = VUgetdevindex(n0);
        if (logical > 0)
            dg->device = (uint8_t)logical;
    }
    int32_t slots = in.i16();
    if (v >= 7)
        dg->scroll = in.i16();
    uint32_t dfdId = in.ptr();
    if (!in.ok())
        return nullptr;
    VPdgslots(dg, slots);
    // axesWord is the flag from the start of an old body; for version 7 and later the axes have
    // already been read.
    if (v <= 6 && axesWord)
        dg->axes = axinfo_read(in).release();
    if (dfdId && !pdfd_read(in, dg))
        return nullptr;
    if (gb_extended(v)) {
        dg->legendOrientation = in.u8();
        TitlePtr title = clr_read(in);
        // Freed only after the read, then replaced even by null, so an absent colour clears any
        // default of the new group.
        VItitlefree(dg->titleColor);
        dg->titleColor = title.release();
        FontPtr font = font_read(in);
        VItitlefontfree(dg->titleFont);
        dg->titleFont = font.release();
        int32_t np = in.i32();
        if (!in.room(np, 4))
            return nullptr;
        // Grown as the words arrive: a file of unknown size backs no count.
        std::vector<uint32_t> priority;
        for (int32_t i = 0; i < np && in.ok(); i++)
            priority.push_back((uint32_t)in.i32());
        if (!in.ok())
            return nullptr;
        // The vector keeps ownership of its words; an empty list is passed as null with count 0.
        VPdgcontext_priority(dg, np > 0 ? priority.data() : nullptr, np);
        if (v >= 38) {
            TitlePtr bk = clr_read(in);
            VItitlefree(dg->dataBkColor);
            dg->dataBkColor = bk.release();
        }
        if (v >= 39) {
            dg->ylabelDirection = in.i32();
            // An absent frame leaves the one the new group already has; the presence byte is
            // consumed either way.
            frame_read(in, &dg->dataFrame);
            frame_read(in, &dg->outerFrame);
            dg->bevel = in.u8();
        }
    }
    if (!in.ok())
        return nullptr;
    guard.keep = true;
    return dg;
}

/* Runs an exported body call, turning an exception (memory running out
 * inside the standard containers) into a report and the failed result. */
template <typename R, typename F> R gb_guarded(const char *routine, R failed, F &&fn)
{
    // By the time the handler runs, unwinding has destroyed the locals of fn, so GroupGuard and
    // the owning pointers have already released what was half read.
    try {
        return fn();
    } catch (...) {
        VEerrsignal(VE_SEVERE, 5, "Out of memory while reading or writing a graph body.", routine);
        return failed;
    }
}

} // namespace

uint32_t gb_ptr_id(VOhandle sm, const void *record)
{
    if (!record)
        return 0;
    if (GB_hooks.ptrId)
        return GB_hooks.ptrId(sm, record);
    // Folds a 64-bit address into 32 bits by XOR of its halves: 0x7F1200001000 gives 0x1000 ^
    // 0x7F12 = 0x6F12. A fold to 0 becomes 1, because 0 is kept for null.
    uint64_t a = (uint64_t)reinterpret_cast<uintptr_t>(record);
    uint32_t id = (uint32_t)(a ^ (a >> 32));
    return id ? id : 1;
}

QN_BEGIN_DECLS

int32_t MAdgsave(QN_DATAGROUP *dg, VOhandle sm)
{
    return gb_guarded<int32_t>("MAdgsave", 0, [&] {
        Out o(sm, "MAdgsave");
        dg_write(o, dg);
        return o.ok ? 1 : 0;
    });
}

QN_DATAGROUP *MAdgretrieve(VOhandle sm)
{
    return gb_guarded<QN_DATAGROUP *>("MAdgretrieve", nullptr, [&]() -> QN_DATAGROUP * {
        In in(sm, "MAdgretrieve");
        QN_DATAGROUP *dg = dg_read(in);
        // The result can be ignored: dg_read returns a group only when the cursor is still good,
        // and finish is called for its report.
        in.finish();
        return dg;
    });
}

int32_t MAvdsave(VDP *vd, VOhandle sm)
{
    return gb_guarded<int32_t>("MAvdsave", 0, [&] {
        Out o(sm, "MAvdsave");
        vd_write(o, vd);
        return o.ok ? 1 : 0;
    });
}

VDP *MAvdretrieve(VOhandle sm)
{
    return gb_guarded<VDP *>("MAvdretrieve", nullptr, [&]() -> VDP * {
        In in(sm, "MAvdretrieve");
        VdRead r = vd_read(in);
        in.finish();
        // May be a record that the restore's table already held, not always a new one.
        return r.vd;
    });
}

int32_t MAsavaxinfo(VOhandle sm, VIdax *axes)
{
    return gb_guarded<int32_t>("MAsavaxinfo", 0, [&] {
        Out o(sm, "MAsavaxinfo");
        axinfo_write(o, axes);
        return o.ok ? 1 : 0;
    });
}

VIdax *MArstaxinfo(VOhandle sm)
{
    return gb_guarded<VIdax *>("MArstaxinfo", nullptr, [&]() -> VIdax * {
        In in(sm, "MArstaxinfo");
        DaxPtr dax = axinfo_read(in);
        // dax stays the owner until finish agrees, so a block that did not read whole is freed
        // here.
        return in.finish() ? dax.release() : nullptr;
    });
}

int32_t MAsavaxdesc(VOhandle sm, VIad *ad)
{
    return gb_guarded<int32_t>("MAsavaxdesc", 0, [&] {
        Out o(sm, "MAsavaxdesc");
        ad_write(o, ad);
        return o.ok ? 1 : 0;
    });
}

VIad *MArstaxdesc(VOhandle sm)
{
    return gb_guarded<VIad *>("MArstaxdesc", nullptr, [&]() -> VIad * {
        In in(sm, "MArstaxdesc");
        AdPtr ad = ad_read(in);
        return in.finish() ? ad.release() : nullptr;
    });
}

int32_t MAsavattr(VOhandle sm, VDP *vd)
{
    return gb_guarded<int32_t>("MAsavattr", 0, [&] {
        // Tested before the cursor exists, so an invalid descriptor puts nothing into the stream.
        if (!VIvdvalid(vd, "MAsavattr"))
            return 0;
        Out o(sm, "MAsavattr");
        attr_write(o, vd);
        return o.ok ? 1 : 0;
    });
}

int32_t MArstattr(VOhandle sm, VDP *vd)
{
    return gb_guarded<int32_t>("MArstattr", 0, [&] {
        In in(sm, "MArstattr");
        Attr a;
        // The attributes are consumed before vd is tested, so an invalid vd still leaves the
        // stream behind this block.
        bool read = attr_read(in, a);
        if (!in.finish() || !read)
            return 0;
        if (!VIvdvalid(vd, "MArstattr"))
            return 0;
        attr_apply(a, vd);
        return 1;
    });
}

int32_t MAsavpdfd(VOhandle sm, QN_DATAGROUP *dg)
{
    return gb_guarded<int32_t>("MAsavpdfd", 0, [&] {
        if (!VIdgvalid(dg, "MAsavpdfd"))
            return 0;
        Out o(sm, "MAsavpdfd");
        pdfd_write(o, dg);
        return o.ok ? 1 : 0;
    });
}

int32_t MArstpdfd(VOhandle sm, QN_DATAGROUP *dg)
{
    return gb_guarded<int32_t>("MArstpdfd", 0, [&] {
        // Unlike MArstattr, an invalid group returns before anything is read, and the stream does
        // not move.
        if (!VIdgvalid(dg, "MArstpdfd"))
            return 0;
        In in(sm, "MArstpdfd");
        bool read = pdfd_read(in, dg);
        return in.finish() && read ? 1 : 0;
    });
}

QN_END_DECLS

int32_t gb_save_colour(VOhandle sm, const VItitle *colour)
{
    return gb_guarded<int32_t>("gb_save_colour", 0, [&] {
        Out o(sm, "gb_save_colour");
        clr_write(o, colour);
        return o.ok ? 1 : 0;
    });
}

VItitle *gb_read_colour(VOhandle sm)
{
    return gb_guarded<VItitle *>("gb_read_colour", nullptr, [&]() -> VItitle * {
        In in(sm, "gb_read_colour");
        TitlePtr t = clr_read(in);
        // Null stands for both an absent colour and a failed read; on success the caller owns the
        // record.
        return in.finish() ? t.release() : nullptr;
    });
}

int32_t gb_save_font(VOhandle sm, const VItitlefont *font)
{
    return gb_guarded<int32_t>("gb_save_font", 0, [&] {
        Out o(sm, "gb_save_font");
        font_write(o, font);
        return o.ok ? 1 : 0;
    });
}

VItitlefont *gb_read_font(VOhandle sm)
{
    return gb_guarded<VItitlefont *>("gb_read_font", nullptr, [&]() -> VItitlefont * {
        In in(sm, "gb_read_font");
        FontPtr f = font_read(in);
        return in.finish() ? f.release() : nullptr;
    });
}

int32_t gb_save_frame(VOhandle sm, const VIframe *frame)
{
    return gb_guarded<int32_t>("gb_save_frame", 0, [&] {
        Out o(sm, "gb_save_frame");
        frame_write(o, frame);
        return o.ok ? 1 : 0;
    });
}

int32_t gb_read_frame(VOhandle sm, VIframe *frame)
{
    return gb_guarded<int32_t>("gb_read_frame", 0, [&] {
        In in(sm, "gb_read_frame");
        VIframe f;
        bool present = frame_read(in, &f);
        // An absent frame gives 0 just as a failure does, and *frame is untouched in both cases. A
        // null frame only consumes the record.
        if (!in.finish() || !present)
            return 0;
        if (frame)
            *frame = f;
        return 1;
    });
}
