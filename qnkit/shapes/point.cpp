/* Point objects (type 15, VOpt): the positions that every shape holds. Two
 * record forms in two pools with one live count: the plain point (16-bit
 * drawing coordinates) and the extended point (flag 0x10: an offset in
 * drawing units or, with 0x20, in pixels, from a reference point, held as
 * 16-bit integers or floats). A point held by one object is written inline
 * with it; a point held by several is written once per stream and shared
 * again on reading. */
#include <cctype>
#include <cmath>
#include "shapes_internal.h"
#include "qn_error.h"
#include "qn_grclip.h"
#include "qn_point.h"
#include "qn_prim.h"
#include "qn_slot.h"
#include "qn_transform.h"
#include "point_internal.h"

namespace {

/* Flag bits of a point's flags byte. */
enum : uint8_t {
    PT_LIVE = 0x80,
    PT_SHARED = 0x40,   /* in a written reference: a shared entry */
    PT_PIXEL = 0x20,    /* offset in pixel space */
    PT_EXTENDED = 0x10,
    PT_SLOTS = 0x08,    /* in a written reference: a slot table follows */
    PT_DOUBLES = 0x04   /* older files: coordinates as doubles */
};

enum : int16_t { KIND_INT = 1, KIND_FLOAT = 2 };

struct PlainPoint {
    VOheader h;
    VOhandle slots;
    int16_t x;
    int16_t y;
};

struct ExtPoint {
    VOheader h;
    VOhandle slots;
    int16_t kind;
    union {
        int16_t i[2];
        float f[2];
    } off;
    VOhandle ref;
};

ShapeKind plain_kind = {VO_POINT, sizeof(PlainPoint), &ptInitialHeapSize,
                        "Out of POINT heap space", nullptr, 0};
ShapeKind ext_kind = {VO_POINT, sizeof(ExtPoint), &ptInitialHeapSize,
                      "Out of POINT heap space", nullptr, 0};

/* The flags byte of what may be a point, read as the type decoder reads
 * the type byte (both sit in the handle's first aligned word); -1 when
 * the handle cannot be a point at all. Every live plain point has
 * PT_EXTENDED clear and every extended one has it set, so the byte tells
 * which of the two pools can hold the record: the other pool is not
 * searched. The pool check still decides. */
int pt_flags_hint(VOhandle h)
{
    if (vo_type(h) != VO_POINT)
        return -1;
    return vo_rec<VOheader>(h)->flags;
}

/* Most points are plain, so the plain pool is asked first and at once:
 * its check alone tells a live plain record (type byte and flags byte
 * then read from the record). The flags hint is not needed for that. */
PlainPoint *pt_plain(VOhandle h)
{
    PlainPoint *p = sh_get<PlainPoint>(plain_kind, h);
    return p && !(p->h.flags & PT_EXTENDED) ? p : nullptr;
}

ExtPoint *pt_ext(VOhandle h)
{
    int f = pt_flags_hint(h);
    if (f < 0 || !(f & PT_EXTENDED))
        return nullptr;
    return sh_get<ExtPoint>(ext_kind, h);
}

VOheader *pt_header(VOhandle h)
{
    if (PlainPoint *p = pt_plain(h))
        return &p->h;
    if (ExtPoint *e = pt_ext(h))
        return &e->h;
    return nullptr;
}

/* Both forms keep the slot table right after the header. */
VOhandle *pt_slots(VOhandle h)
{
    if (PlainPoint *p = pt_plain(h))
        return &p->slots;
    if (ExtPoint *e = pt_ext(h))
        return &e->slots;
    return nullptr;
}

int16_t to16(double v)
{
    return (int16_t)vo_trunc32(v);
}

void ext_offset(const ExtPoint *e, double *x, double *y)
{
    if (e->kind == KIND_FLOAT) {
        *x = e->off.f[0];
        *y = e->off.f[1];
    } else {
        *x = e->off.i[0];
        *y = e->off.i[1];
    }
}

/* The position rule, walking the chain of reference points. */
void pt_position(VOhandle pt, double *d, double *p)
{
    d[0] = d[1] = p[0] = p[1] = 0;
    for (VOhandle cur = pt; cur;) {
        if (PlainPoint *pp = pt_plain(cur)) {
            d[0] += pp->x;
            d[1] += pp->y;
            return;
        }
        ExtPoint *e = pt_ext(cur);
        if (!e)
            return;
        double x, y;
        ext_offset(e, &x, &y);
        double *into = (e->h.flags & PT_PIXEL) ? p : d;
        into[0] += x;
        into[1] += y;
        cur = e->ref;
    }
}

VOhandle pt_create(int32_t space, double x, double y, VOhandle ref, bool isFloat,
                   const char *routine)
{
    if (space == 'p' && !ref) {
        VEerrsignal(VE_SEVERE, 4, "Pixel space coords require a reference point.", routine);
        return 0;
    }
    if (!ref && !isFloat) {
        PlainPoint rec = {};
        rec.h.type = VO_POINT;
        rec.h.flags = PT_LIVE;
        rec.x = to16(x);
        rec.y = to16(y);
        return sh_add(plain_kind, &rec, routine);
    }
    ExtPoint rec = {};
    rec.h.type = VO_POINT;
    rec.h.flags = (uint8_t)(PT_LIVE | PT_EXTENDED | (space == 'p' ? PT_PIXEL : 0));
    if (isFloat) {
        rec.kind = KIND_FLOAT;
        rec.off.f[0] = (float)x;
        rec.off.f[1] = (float)y;
    } else {
        rec.kind = KIND_INT;
        rec.off.i[0] = to16(x);
        rec.off.i[1] = to16(y);
    }
    rec.ref = sh_hold(ref);
    VOhandle h = sh_add(ext_kind, &rec, routine);
    if (!h)
        VOobDereference(rec.ref);
    return h;
}

/* Frees one point whose count fell below 1 and answers its reference point
 * (0 for a plain point), whose reference the caller still has to drop. */
VOhandle pt_free(VOhandle pt)
{
    VOhandle *slots = pt_slots(pt);
    if (slots && *slots) {
        VOhandle st = *slots;
        *slots = 0;
        VOstDetachFromObject(st, pt);
    }
    if (PlainPoint *p = pt_plain(pt)) {
        sh_release(plain_kind, p);
        return 0;
    }
    ExtPoint *e = pt_ext(pt);
    if (!e)
        return 0;
    VOhandle ref = e->ref;
    sh_release(ext_kind, e);
    return ref;
}

/* Older files: a coordinate written as an object reference whose word is
 * the value; the old packed form hands the word back with its type and
 * flags bytes split off, so they are put together again. */
double old_coordinate(VOhandle stream)
{
    sh_read_u8(stream);
    VOsmObRef ref = {0, 0, 0};
    uint32_t word = VOsmObRead(stream, &ref);
    if (word != 0xFFFFFFFFu && !VOsmGetObjIsAddr(stream))
        word = (uint32_t)ref.type << 24 | (uint32_t)ref.flags << 16 | (word & 0xFFFF);
    return (double)(int32_t)word;
}

void read_pair(VOhandle stream, bool doubles, double *x, double *y)
{
    if (doubles) {
        *x = sh_read_double(stream);
        *y = sh_read_double(stream);
    } else {
        *x = sh_read_i16(stream);
        *y = sh_read_i16(stream);
    }
}

/* Opens a point's body: shared entries through the stream's table (the
 * point read before, or a body to read and enter); an inline point is
 * never looked up. Answers false with *found to give when no body is to
 * be read. */
bool pt_open(VOhandle stream, uint32_t saved, bool shared, VOhandle *found)
{
    *found = 0;
    if (!shared)
        return !vo_sm_damaged(stream);
    return vo_sm_open(stream, saved, VO_POINT, VO_POINT, found, "VOptRetrieve") == VO_SM_BODY;
}

VOhandle pt_close(VOhandle stream, uint32_t saved, bool shared, VOhandle pt)
{
    if (shared)
        return vo_sm_close(stream, saved, pt);
    if (vo_sm_damaged(stream)) {
        sh_discard(stream, {pt});
        return 0;
    }
    return pt;
}

/* Creates the point read, or hands the reference point to the stream when
 * the body was bad. */
VOhandle pt_make(VOhandle stream, bool ok, bool isFloat, int32_t space, double x, double y,
                 VOhandle ref)
{
    VOhandle pt = 0;
    if (ok && !vo_sm_failed(stream) && !vo_sm_damaged(stream))
        pt = isFloat ? VOptFCreate(space, x, y, ref) : VOptCreate(space, x, y, ref);
    if (!pt)
        sh_discard(stream, {ref});
    return pt;
}

/* The form of files whose releases wrote a letter in the flags byte. */
VOhandle retrieve_lettered(VOhandle stream, uint32_t saved, uint8_t letter)
{
    if (!isalpha(letter))
        return (VOhandle)vo_sm_damage(stream, "Object stream damaged: a point of no known form.",
                                      "VOptRetrieve");
    bool shared = islower(letter) != 0;
    VOhandle found;
    if (!pt_open(stream, saved, shared, &found))
        return found;
    double x, y;
    if (VOsmGetVersion(stream) < 5) {
        x = old_coordinate(stream);
        y = old_coordinate(stream);
    } else {
        read_pair(stream, false, &x, &y);
    }
    int lower = tolower(letter);
    bool ok = true;
    VOhandle ref = lower == 'a' ? 0 : sh_read_point(stream, &ok);
    VOhandle pt = pt_make(stream, ok, false, lower == 'p' ? 'p' : 'w', x, y, ref);
    return pt_close(stream, saved, shared, pt);
}

} // namespace

QN_BEGIN_DECLS

VOhandle VOptCreate(int32_t space, double x, double y, VOhandle reference)
{
    return pt_create(space, x, y, reference, false, "VOptCreate");
}

VOhandle VOptFCreate(int32_t space, double x, double y, VOhandle reference)
{
    return pt_create(space, x, y, reference, true, "VOptFCreate");
}

int32_t VOptStatistic(int32_t which)
{
    return which == 99 ? plain_kind.live + ext_kind.live : 0;
}

VOhandle VOptReference(VOhandle pt)
{
    if (VOheader *h = pt_header(pt))
        h->refCount++;
    return pt;
}

/* A chain of reference points is released one point after another, so
 * that a long chain cannot run the stack out. */
void VOptDereference(VOhandle pt)
{
    while (VOheader *h = pt_header(pt)) {
        if (--h->refCount >= 1)
            return;
        VOhandle ref = pt_free(pt);
        if (ref && vo_type(ref) != VO_POINT) {
            VOobDereference(ref);
            return;
        }
        pt = ref;
    }
}

int32_t VOptRefCount(VOhandle pt)
{
    VOheader *h = pt_header(pt);
    return h ? h->refCount : -1;
}

VOhandle VOptClone(VOhandle pt)
{
    VOhandle copy = 0;
    if (PlainPoint *p = pt_plain(pt)) {
        copy = VOptCreate('w', p->x, p->y, 0);
    } else if (ExtPoint *e = pt_ext(pt)) {
        double x, y;
        ext_offset(e, &x, &y);
        int32_t space = (e->h.flags & PT_PIXEL) ? 'p' : 'w';
        copy = e->kind == KIND_FLOAT ? VOptFCreate(space, x, y, e->ref)
                                     : VOptCreate(space, x, y, e->ref);
    }
    VOhandle *slots = pt_slots(pt);
    if (copy && slots && *slots)
        VOptSetSlotTable(copy, VOstCloneForObject(*slots, copy));
    return copy;
}

int32_t VOptValid(VOhandle h)
{
    return pt_header(h) ? 1 : 0;
}

int32_t VOptSave(VOhandle pt, VOhandle stream)
{
    VOheader *h = pt_header(pt);
    if (!h)
        return 0;
    VOhandle slots = *pt_slots(pt);
    bool shared = h->refCount >= 2;
    uint8_t keep = h->flags & (uint8_t)~(PT_SLOTS | PT_SHARED);
    h->flags = (uint8_t)(keep | (slots ? PT_SLOTS : 0) | (shared ? PT_SHARED : 0));
    VOsmObWrite(stream, pt);
    h->flags = keep;
    if (shared && VOsmHasEntry(stream, pt))
        return 1;
    if (PlainPoint *p = pt_plain(pt)) {
        sh_write_i16(stream, p->x);
        sh_write_i16(stream, p->y);
    } else if (ExtPoint *e = pt_ext(pt)) {
        sh_write_i16(stream, e->kind);
        if (e->kind == KIND_FLOAT) {
            VOsmNumWrite(stream, &e->off.f[0], VO_SM_FLOAT);
            VOsmNumWrite(stream, &e->off.f[1], VO_SM_FLOAT);
        } else {
            sh_write_i16(stream, e->off.i[0]);
            sh_write_i16(stream, e->off.i[1]);
        }
        VOobSave(e->ref, stream);
    }
    if (slots)
        VOobSave(slots, stream);
    if (shared)
        return VOsmWAddEntry(stream, pt, 0) ? 1 : 0;
    return 1;
}

VOhandle VOptRetrieve(VOhandle stream)
{
    VOsmObRef r = {0, 0, 0};
    uint32_t saved = VOsmObRead(stream, &r);
    if (r.type != VO_POINT) {
        if (r.type != 0 || saved != 0)
            vo_sm_damage(stream,
                         "Object stream damaged: a reference names an object of another type.",
                         "VOptRetrieve");
        return 0;
    }
    uint8_t flags = r.flags;
    if (!(flags & PT_LIVE))
        return retrieve_lettered(stream, saved, flags);

    int32_t version = VOsmGetVersion(stream);
    bool slotsFollow = version >= 130 && (flags & PT_SLOTS);
    bool shared = (flags & PT_SHARED) != 0;
    VOhandle found;
    if (!pt_open(stream, saved, shared, &found))
        return found;

    bool ok = true, isFloat = false, extended = (flags & PT_EXTENDED) != 0;
    bool doubles = (flags & PT_DOUBLES) != 0;
    double x = 0, y = 0;
    VOhandle ref = 0;
    if (version < 16 || !extended) {
        read_pair(stream, doubles, &x, &y);
    } else {
        int16_t kind = sh_read_i16(stream);
        if (kind == KIND_FLOAT) {
            x = sh_read_float(stream);
            y = sh_read_float(stream);
            isFloat = true;
        } else if (kind == KIND_INT) {
            read_pair(stream, doubles, &x, &y);
        } else if (!vo_sm_failed(stream)) {
            vo_sm_damage(stream, "Object stream damaged: a point of no known form.",
                         "VOptRetrieve");
        }
    }
    if (extended && !vo_sm_damaged(stream))
        ref = sh_read_point(stream, &ok);
    VOhandle pt = pt_make(stream, ok, isFloat, (flags & PT_PIXEL) ? 'p' : 'w', x, y, ref);
    if (pt && slotsFollow) {
        if (shared) {
            sh_read_slots(stream, saved, pt, VOptSetSlotTable, "VOptRetrieve");
        } else if (!vo_sm_damaged(stream)) {
            bool slotsOk = true;
            VOhandle st = sh_retrieve_typed(stream, {VO_SLOTTABLE}, &slotsOk);
            if (st && VOstGetParentObject(st))
                vo_sm_damage(stream,
                             "Object stream damaged: a slot table belongs to another object.",
                             "VOptRetrieve");
            else if (st)
                VOptSetSlotTable(pt, st);
        }
    }
    return pt_close(stream, saved, shared, pt);
}

int32_t VOptTraverse(VOhandle pt, VOtraverseFn fn, intptr_t arg)
{
    ExtPoint *e = pt_ext(pt);
    if (!e || !e->ref || !fn)
        return 0;
    return fn(e->ref, arg);
}

void VOptBox(VOhandle pt, double *box, double *pixelBox)
{
    double d[2], p[2];
    pt_position(pt, d, p);
    box[0] = box[2] = d[0];
    box[1] = box[3] = d[1];
    pixelBox[0] = pixelBox[2] = p[0];
    pixelBox[1] = pixelBox[3] = p[1];
}

int32_t VOptXfBox(VOhandle pt, VOhandle xf, double *box)
{
    double d[2], p[2];
    pt_position(pt, d, p);
    VOxfPoint(xf, d);
    box[0] = box[2] = d[0] + p[0];
    box[1] = box[3] = d[1] + p[1];
    return 1;
}

int32_t VOptXformBox(VOhandle pt, VOhandle xf, double *box)
{
    double s[2];
    VOptXfGet(pt, xf, s);
    box[0] = box[2] = s[0];
    box[1] = box[3] = s[1];
    return 1;
}

int32_t VOptIntersect(VOhandle pt, VOhandle xf, const double *rect)
{
    double s[2];
    VOptXfGet(pt, xf, s);
    return (rect[0] <= s[0] && s[0] <= rect[2] && rect[1] <= s[1] && s[1] <= rect[3]) ? 1 : 0;
}

/* A marker cross around the point in the current colour. */
int32_t VOptEval(VOhandle pt, int32_t mode, VOevalCtx *ctx, VOgenericFn)
{
    ShapeModes m;
    if (!ctx || !sh_modes(mode, &m) || !m.draw)
        return 0;
    double s[2];
    VOptXfGet(pt, ctx->transform, s);
    GRpoint seg[2][2] = {{{s[0] - 4, s[1]}, {s[0] + 4, s[1]}},
                         {{s[0], s[1] - 4}, {s[0], s[1] + 4}}};
    for (auto &g : seg) {
        if (ctx->clip)
            VOgLine(&g[0], &g[1], 0, 1, ctx->clip, ctx->obscure);
        else
            GRmove_and_vector(&g[0], &g[1]);
    }
    return 1;
}

VOhandle VOptGetSlotTable(VOhandle pt)
{
    VOhandle *slots = pt_slots(pt);
    return slots ? *slots : 0;
}

int32_t VOptSetSlotTable(VOhandle pt, VOhandle st)
{
    VOhandle *slots = pt_slots(pt);
    if (!slots)
        return 0;
    sh_set_slot_table(pt, *slots, st);
    return 1;
}

void VOptGet(VOhandle pt, double *drawing, double *pixel)
{
    double d[2], p[2];
    pt_position(pt, d, p);
    if (drawing) {
        drawing[0] = d[0];
        drawing[1] = d[1];
    }
    if (pixel) {
        pixel[0] = p[0];
        pixel[1] = p[1];
    }
}

void VOptGetFloat(VOhandle pt, float *drawing, float *pixel)
{
    double d[2], p[2];
    pt_position(pt, d, p);
    if (drawing) {
        drawing[0] = (float)d[0];
        drawing[1] = (float)d[1];
    }
    if (pixel) {
        pixel[0] = (float)p[0];
        pixel[1] = (float)p[1];
    }
}

void VOptGetParams(VOhandle pt, int32_t *isFloat, int32_t *isDrawingSpace, double *x, double *y,
                   VOhandle *reference)
{
    double px = 0, py = 0;
    int32_t fl = 0, drawingSpace = 1;
    VOhandle ref = 0;
    if (PlainPoint *p = pt_plain(pt)) {
        px = p->x;
        py = p->y;
    } else if (ExtPoint *e = pt_ext(pt)) {
        ext_offset(e, &px, &py);
        fl = e->kind == KIND_FLOAT;
        drawingSpace = (e->h.flags & PT_PIXEL) ? 0 : 1;
        ref = e->ref;
    }
    if (isFloat)
        *isFloat = fl;
    if (isDrawingSpace)
        *isDrawingSpace = drawingSpace;
    if (x)
        *x = px;
    if (y)
        *y = py;
    if (reference)
        *reference = ref;
}

void VOptXfGetFloat(VOhandle pt, VOhandle xf, float *out)
{
    double d[2], p[2];
    pt_position(pt, d, p);
    if (xf)
        VOxfDpPoint(xf, &d[0], &d[1]);
    out[0] = (float)(d[0] + p[0]);
    out[1] = (float)(d[1] + p[1]);
}

void VOptXfGet(VOhandle pt, VOhandle xf, double *out)
{
    double d[2], p[2];
    pt_position(pt, d, p);
    if (xf)
        VOxfDpPoint(xf, &d[0], &d[1]);
    out[0] = vo_round(d[0] + p[0]);
    out[1] = vo_round(d[1] + p[1]);
}

QN_END_DECLS

namespace {

/* The most points mapped in one go; longer lists go point by point. */
constexpr int32_t kMany = 8;

/* vo_round's rule (halves away from zero), here where it runs for every
 * coordinate of every shape drawn. */
inline double pt_round(double v)
{
    return v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5);
}

/* The drawing pairs (d) and pixel pairs (p) of n (at most kMany) points,
 * the drawing pairs mapped under xf as VOxfDpPoint maps each; the
 * transform is looked up once for all of them. */
void pt_xf_pairs(const VOhandle *pts, int32_t n, VOhandle xf, double *d, double *p)
{
    for (int32_t i = 0; i < n; i++) {
        /* A plain point ends the position rule at once: its own pair. */
        if (PlainPoint *pp = pt_plain(pts[i])) {
            d[2 * i] = pp->x;
            d[2 * i + 1] = pp->y;
            p[2 * i] = p[2 * i + 1] = 0;
        } else {
            pt_position(pts[i], d + 2 * i, p + 2 * i);
        }
    }
    if (xf)
        vo_xf_map_points(xf, d, n);
}

} // namespace

void vo_pt_xf_get_n(const VOhandle *pts, int32_t n, VOhandle xf, double *out)
{
    if (n > kMany) {
        for (int32_t i = 0; i < n; i++)
            VOptXfGet(pts[i], xf, out + 2 * i);
        return;
    }
    double d[2 * kMany], p[2 * kMany];
    pt_xf_pairs(pts, n, xf, d, p);
    for (int32_t i = 0; i < 2 * n; i++)
        out[i] = pt_round(d[i] + p[i]);
}

void vo_pt_xf_get_float_n(const VOhandle *pts, int32_t n, VOhandle xf, float *out)
{
    if (n > kMany) {
        for (int32_t i = 0; i < n; i++)
            VOptXfGetFloat(pts[i], xf, out + 2 * i);
        return;
    }
    double d[2 * kMany], p[2 * kMany];
    pt_xf_pairs(pts, n, xf, d, p);
    for (int32_t i = 0; i < 2 * n; i++)
        out[i] = (float)(d[i] + p[i]);
}

namespace {

/* The record of a held handle when it is a plain point, else null: a held
 * handle is a live record, so its type and flags bytes are read directly. */
inline PlainPoint *pt_held_plain(VOhandle h)
{
    if (h == 0 || (h & 3) != 0 || vo_type(h) != VO_POINT)
        return nullptr;
    PlainPoint *p = vo_rec<PlainPoint>(h);
    return (p->h.flags & PT_EXTENDED) ? nullptr : p;
}

/* to16 with the common case inline: inside the int32 range the truncation
 * is the plain conversion; the rest (out of range, NaN) takes to16. */
inline int16_t held16(double v)
{
    if (v > -2147483648.0 && v < 2147483647.0)
        return (int16_t)(int32_t)v;
    return to16(v);
}

} // namespace

void vo_pt_held_get_float_n(const VOhandle *pts, int32_t n, float *out)
{
    for (int32_t i = 0; i < n; i++) {
        if (PlainPoint *p = pt_held_plain(pts[i])) {
            out[2 * i] = (float)(double)p->x;
            out[2 * i + 1] = (float)(double)p->y;
        } else {
            out[2 * i] = out[2 * i + 1] = 0;
            VOptGetFloat(pts[i], out + 2 * i, nullptr);
        }
    }
}

void vo_pt_held_move_n(const VOhandle *pts, int32_t n, const double *xy)
{
    for (int32_t i = 0; i < n; i++) {
        if (PlainPoint *p = pt_held_plain(pts[i])) {
            p->x = held16(xy[2 * i]);
            p->y = held16(xy[2 * i + 1]);
        } else {
            VOptMoveFloat(pts[i], 'A', xy[2 * i], xy[2 * i + 1]);
        }
    }
}

namespace {

/* held16 of the whole number v (the sum of a point's coordinate and a
 * whole shift, exact in a double). */
inline int16_t held16_whole(int64_t v)
{
    if (v > INT32_MIN && v < INT32_MAX)
        return (int16_t)(int32_t)v;
    return to16((double)v);
}

} // namespace

void vo_pt_held_shift_n(const VOhandle *from, const VOhandle *to, int32_t n, int32_t tx,
                        int32_t ty)
{
    constexpr int32_t kMax = 16;
    if (n > kMax)
        n = kMax;
    /* All initial points are read before any point moves: a point may be
     * both one object's initial point and another's working point. A
     * plain point's coordinates are whole numbers, which its float reading
     * and the shift keep exactly: they are shifted as integers. */
    float f[2 * kMax];
    int32_t whole[2 * kMax];
    bool plain[kMax];
    for (int32_t i = 0; i < n; i++) {
        VOhandle h = from[i];
        if (PlainPoint *p = pt_held_plain(h)) {
            plain[i] = true;
            whole[2 * i] = p->x;
            whole[2 * i + 1] = p->y;
        } else {
            plain[i] = false;
            f[2 * i] = f[2 * i + 1] = 0;
            VOptGetFloat(h, f + 2 * i, nullptr);
        }
    }
    for (int32_t i = 0; i < n; i++) {
        VOhandle pt = to[i];
        if (!pt || pt == from[i])
            continue;
        PlainPoint *p = pt_held_plain(pt);
        if (p && plain[i]) {
            p->x = held16_whole((int64_t)whole[2 * i] + tx);
            p->y = held16_whole((int64_t)whole[2 * i + 1] + ty);
            continue;
        }
        double x, y;
        if (plain[i]) {
            x = (double)(float)(double)whole[2 * i] + tx;
            y = (double)(float)(double)whole[2 * i + 1] + ty;
        } else {
            x = (double)f[2 * i] + tx;
            y = (double)f[2 * i + 1] + ty;
        }
        if (p) {
            p->x = held16(x);
            p->y = held16(y);
        } else {
            VOptMoveFloat(pt, 'A', x, y);
        }
    }
}

QN_BEGIN_DECLS

void VOptMoveFloat(VOhandle pt, int32_t mode, double x, double y)
{
    /* A record is one form or the other; the common plain form first. */
    if (PlainPoint *p = pt_plain(pt)) {
        if (mode == 'A') {
            p->x = to16(x);
            p->y = to16(y);
        } else if (mode == 'a') {
            p->x = to16(p->x + x);
            p->y = to16(p->y + y);
        }
        return;
    }
    if (ExtPoint *e = pt_ext(pt)) {
        if (e->ref && (e->h.flags & PT_PIXEL) && mode != 'p' && mode != 'r')
            return;
        double ox, oy;
        ext_offset(e, &ox, &oy);
        if (mode == 'A') {
            ox = x;
            oy = y;
        } else if (mode == 'a' || mode == 'p' || mode == 'r') {
            ox += x;
            oy += y;
        } else {
            return;
        }
        if (e->kind == KIND_FLOAT) {
            e->off.f[0] = (float)ox;
            e->off.f[1] = (float)oy;
        } else {
            e->off.i[0] = to16(ox);
            e->off.i[1] = to16(oy);
        }
        return;
    }
}

void VOptMove(VOhandle pt, int32_t mode, int32_t x, int32_t y)
{
    VOptMoveFloat(pt, mode, (double)x, (double)y);
}

QN_END_DECLS

namespace {

const ShapeRow pt_row = {
    VOptDereference,   /* dereference */
    nullptr,           /* destroy */
    VOptReference,     /* reference */
    VOptRefCount,      /* refcount */
    VOptClone,         /* clone */
    VOptValid,         /* valid */
    VOptRetrieve,      /* retrieve */
    VOptSave,          /* save */
    VOptTraverse,      /* test */
    nullptr,           /* AtGet */
    nullptr,           /* AtSet */
    nullptr,           /* PtGet */
    nullptr,           /* PtSet */
    VOptBox,           /* Box */
    VOptXfBox,         /* XfBox */
    VOptXformBox,      /* XformBox */
    VOptIntersect,     /* intersect */
    VOptEval,          /* eval */
    VOptGetSlotTable,  /* GetSlotTable */
    VOptSetSlotTable,  /* SetSlotTable */
    nullptr,           /* DspEnv */
};

} // namespace

void vo_pt_install()
{
    sh_install(VO_POINT, pt_row);
    VO_services.ptCreate = VOptCreate;
    VO_services.ptXfGet = VOptXfGet;
    VO_services.ptMoveFloat = VOptMoveFloat;
    VO_services.ptGet = VOptGet;
}

namespace {
[[maybe_unused]] const bool pt_installed = (vo_pt_install(), true);
}
