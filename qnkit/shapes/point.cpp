/* Point objects (type 15, VOpt): the positions that every shape holds. Two
 * record forms in two pools with one live count: the plain point (16-bit
 * drawing coordinates) and the extended point (flag 0x10: an offset in
 * drawing units or, with 0x20, in pixels, from a reference point, held as
 * 16-bit integers or floats). A point held by one object is written inline
 * with it; a point held by several is written once per stream and shared
 * again on reading. */
#include <cctype>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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

QN_END_DECLS

namespace {

/* vo_round's rule (halves away from zero), here where it runs for every
 * coordinate of every shape drawn. */
inline double pt_round(double v)
{
    return v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5);
}

/* Whether h lies, 4-aligned, in the record area of the block where the
 * pool found its last record: the test that VOhp_access makes first. */
inline bool pt_in_last_block(const VOheapPool *pool, VOhandle h)
{
    uintptr_t d = (uintptr_t)h - reinterpret_cast<uintptr_t>(pool->lastBlock);
    uintptr_t q = (d >> 2) | (d << (sizeof(uintptr_t) * 8 - 2));
    return q < pool->recordQuarters;
}

/* For a handle in that block of the plain pool: its record when it is a
 * live plain point. A type byte of VO_POINT is a live state, so the
 * record's own type and flags bytes decide, as pt_plain decides. */
inline PlainPoint *pt_plain_in_block(VOhandle h)
{
    PlainPoint *p = vo_rec<PlainPoint>(h);
    return p->h.type == VO_POINT && !(p->h.flags & PT_EXTENDED) ? p : nullptr;
}

/* pt_plain with its common case inline; any handle outside that block
 * takes pt_plain, which searches the pool. pool is the plain pool, not
 * null. */
inline PlainPoint *pt_plain_near(const VOheapPool *pool, VOhandle h)
{
    return pt_in_last_block(pool, h) ? pt_plain_in_block(h) : pt_plain(h);
}

/* The same without the search: null for a handle outside that block too. */
inline const PlainPoint *pt_plain_quick(const VOheapPool *pool, VOhandle h)
{
    return pt_in_last_block(pool, h) ? pt_plain_in_block(h) : nullptr;
}

/* The drawing pairs (d) and pixel pairs (p) of N points, the drawing
 * pairs mapped under xf as VOxfDpPoint maps each; the transform is looked
 * up once for all of them. */
template <int32_t N> inline void pt_xf_pairs(const VOhandle *pts, VOhandle xf, double *d, double *p)
{
    const VOheapPool *pool = plain_kind.pool;
#pragma GCC unroll 4
    for (int32_t i = 0; i < N; i++) {
        /* A plain point ends the position rule at once: its own pair. */
        PlainPoint *pp = pool ? pt_plain_near(pool, pts[i]) : nullptr;
        if (pp) {
            d[2 * i] = pp->x;
            d[2 * i + 1] = pp->y;
            p[2 * i] = p[2 * i + 1] = 0;
        } else {
            pt_position(pts[i], d + 2 * i, p + 2 * i);
        }
    }
    if (xf)
        vo_xf_map_points(xf, d, N);
}

/* out[0], out[1]: pt_round(v[0]) and pt_round(v[1]). */
[[gnu::noinline]] void pt_round_each(const double *v, double *out)
{
    out[0] = pt_round(v[0]);
    out[1] = pt_round(v[1]);
}

#if defined(__SSE2__)

/* A pair of coordinates in one register where SSE2 is there. */
using PtPair = __m128d;

inline PtPair pair_load(const double *v)
{
    return _mm_loadu_pd(v);
}

inline void pair_store(double *out, PtPair v)
{
    _mm_storeu_pd(out, v);
}

inline PtPair pair_add(PtPair a, PtPair b)
{
    return _mm_add_pd(a, b);
}

inline PtPair pair_zero()
{
    return _mm_setzero_pd();
}

/* (x, y) of a plain point: the two 16-bit words, x first, widened with
 * their signs and converted exactly. */
inline PtPair pair_of(const PlainPoint *pp)
{
    int32_t xy;
    std::memcpy(&xy, &pp->x, sizeof xy);
    __m128i v = _mm_cvtsi32_si128(xy);
    v = _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16);
    return _mm_cvtepi32_pd(v);
}

inline void pair_store_float(float *out, PtPair v)
{
    _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_castps_si128(_mm_cvtpd_ps(v)));
}

/* out[0], out[1]: pt_round of v[0] and v[1], both at once when inside the
 * int32 range. Whole numbers (the most common: whole coordinates under a
 * whole translation) come back through an int32 as they are, -0 as +0
 * as pt_round gives it. Otherwise the half is added as pt_round adds it,
 * the sum truncated through an int32 and given the sum's sign bit back
 * (trunc keeps it: -0.3 - 0.5 gives -0). Larger values and NaN take
 * pt_round. */
inline void pair_round(const double *v, double *out)
{
    const __m128d sign = _mm_set1_pd(-0.0);
    __m128d x = _mm_loadu_pd(v);
    __m128d whole = _mm_cvtepi32_pd(_mm_cvttpd_epi32(x));
    if (_mm_movemask_pd(_mm_cmpeq_pd(whole, x)) == 3) {
        _mm_storeu_pd(out, whole);
        return;
    }
    __m128d ge = _mm_cmpge_pd(x, _mm_setzero_pd());
    __m128d t = _mm_add_pd(x, _mm_xor_pd(_mm_set1_pd(-0.5), _mm_and_pd(ge, sign)));
    __m128d small = _mm_cmplt_pd(_mm_andnot_pd(sign, t), _mm_set1_pd(2147483648.0));
    if (_mm_movemask_pd(small) != 3)
        return pt_round_each(v, out);
    __m128d r = _mm_cvtepi32_pd(_mm_cvttpd_epi32(t));
    _mm_storeu_pd(out, _mm_or_pd(r, _mm_and_pd(t, sign)));
}

#else

struct PtPair {
    double x, y;
};

inline PtPair pair_load(const double *v)
{
    return {v[0], v[1]};
}

inline void pair_store(double *out, PtPair v)
{
    out[0] = v.x;
    out[1] = v.y;
}

inline PtPair pair_add(PtPair a, PtPair b)
{
    return {a.x + b.x, a.y + b.y};
}

inline PtPair pair_zero()
{
    return {0.0, 0.0};
}

inline PtPair pair_of(const PlainPoint *pp)
{
    return {(double)pp->x, (double)pp->y};
}

inline void pair_store_float(float *out, PtPair v)
{
    out[0] = (float)v.x;
    out[1] = (float)v.y;
}

inline void pair_round(const double *v, double *out)
{
    pt_round_each(v, out);
}

#endif

/* The fetch of N points of any kinds. */
template <int32_t N> [[gnu::noinline]] void pt_xf_get_any(const VOhandle *pts, VOhandle xf, double *out)
{
    double d[2 * N], p[2 * N];
    pt_xf_pairs<N>(pts, xf, d, p);
#pragma GCC unroll 4
    for (int32_t i = 0; i < N; i++) {
        double v[2];
        pair_store(v, pair_add(pair_load(d + 2 * i), pair_load(p + 2 * i)));
        pair_round(v, out + 2 * i);
    }
}

template <int32_t N> [[gnu::noinline]] void pt_xf_get_float_any(const VOhandle *pts, VOhandle xf,
                                                                float *out)
{
    double d[2 * N], p[2 * N];
    pt_xf_pairs<N>(pts, xf, d, p);
#pragma GCC unroll 4
    for (int32_t i = 0; i < N; i++)
        pair_store_float(out + 2 * i, pair_add(pair_load(d + 2 * i), pair_load(p + 2 * i)));
}

/* The plain records of all N points when each is found in the plain
 * pool's last block (then the fetch needs neither the position rule nor
 * the pool search), else false. */
template <int32_t N> inline bool pt_all_quick(const VOhandle *pts, const PlainPoint **pp)
{
    const VOheapPool *pool = plain_kind.pool;
    if (!pool)
        return false;
#pragma GCC unroll 4
    for (int32_t i = 0; i < N; i++)
        if (!(pp[i] = pt_plain_quick(pool, pts[i])))
            return false;
    return true;
}

/* A plain point's pixel pair is (0, 0): adding it changes only -0 into +0,
 * which pt_round answers as +0 either way. Without a transform the pairs
 * are whole numbers, which pt_round gives back as they are. */
template <int32_t N> [[gnu::noinline]] void pt_xf_get(const VOhandle *pts, VOhandle xf, double *out)
{
    const PlainPoint *pp[N];
    if (!pt_all_quick<N>(pts, pp))
        return pt_xf_get_any<N>(pts, xf, out);
    if (!xf) {
#pragma GCC unroll 4
        for (int32_t i = 0; i < N; i++)
            pair_store(out + 2 * i, pair_of(pp[i]));
        return;
    }
    double d[2 * N];
#pragma GCC unroll 4
    for (int32_t i = 0; i < N; i++)
        pair_store(d + 2 * i, pair_of(pp[i]));
    vo_xf_map_points(xf, d, N);
#pragma GCC unroll 4
    for (int32_t i = 0; i < N; i++)
        pair_round(d + 2 * i, out + 2 * i);
}

/* Here the zero pixel pair is still added: (float)-0.0 keeps its sign.
 * Without a transform a 16-bit coordinate goes to float exactly. */
template <int32_t N> [[gnu::noinline]] void pt_xf_get_float(const VOhandle *pts, VOhandle xf,
                                                            float *out)
{
    const PlainPoint *pp[N];
    if (!pt_all_quick<N>(pts, pp))
        return pt_xf_get_float_any<N>(pts, xf, out);
    if (!xf) {
#pragma GCC unroll 4
        for (int32_t i = 0; i < N; i++)
            pair_store_float(out + 2 * i, pair_of(pp[i]));
        return;
    }
    double d[2 * N];
#pragma GCC unroll 4
    for (int32_t i = 0; i < N; i++)
        pair_store(d + 2 * i, pair_of(pp[i]));
    vo_xf_map_points(xf, d, N);
#pragma GCC unroll 4
    for (int32_t i = 0; i < N; i++)
        pair_store_float(out + 2 * i, pair_add(pair_load(d + 2 * i), pair_zero()));
}

/* Other counts go point by point. */
[[gnu::noinline]] void pt_xf_get_each(const VOhandle *pts, int32_t n, VOhandle xf, double *out)
{
    for (int32_t i = 0; i < n; i++)
        pt_xf_get<1>(pts + i, xf, out + 2 * i);
}

[[gnu::noinline]] void pt_xf_get_float_each(const VOhandle *pts, int32_t n, VOhandle xf,
                                            float *out)
{
    for (int32_t i = 0; i < n; i++)
        pt_xf_get_float<1>(pts + i, xf, out + 2 * i);
}

} // namespace

/* Shapes hold two or three points: those counts have their own unrolled
 * copies. */
void vo_pt_xf_get_n(const VOhandle *pts, int32_t n, VOhandle xf, double *out)
{
    if (n == 2)
        return pt_xf_get<2>(pts, xf, out);
    if (n == 3)
        return pt_xf_get<3>(pts, xf, out);
    pt_xf_get_each(pts, n, xf, out);
}

void vo_pt_xf_get_float_n(const VOhandle *pts, int32_t n, VOhandle xf, float *out)
{
    if (n == 2)
        return pt_xf_get_float<2>(pts, xf, out);
    if (n == 3)
        return pt_xf_get_float<3>(pts, xf, out);
    pt_xf_get_float_each(pts, n, xf, out);
}

QN_BEGIN_DECLS

/* The position rule, the drawing pair mapped as VOxfDpPoint maps it, the
 * pixel pair added: the fetch of one point. */
void VOptXfGetFloat(VOhandle pt, VOhandle xf, float *out)
{
    pt_xf_get_float<1>(&pt, xf, out);
}

/* The same, rounded as vo_round rounds. */
void VOptXfGet(VOhandle pt, VOhandle xf, double *out)
{
    pt_xf_get<1>(&pt, xf, out);
}

QN_END_DECLS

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

/* vo_pt_held_shift_n for N points that are all plain, each moved to a
 * plain point other than itself: all N read, then all N written, with the
 * loops unrolled. False, with nothing written, when any point is not of
 * that kind (the general loop then does the work). */
template <int32_t N> inline bool held_shift_plain(const VOhandle *from, const VOhandle *to,
                                                  int32_t tx, int32_t ty)
{
    /* Shifts this far inside the int32 range keep every sum with a 16-bit
     * coordinate strictly inside it, where held16_whole is the plain
     * conversion; larger ones take the general loop. */
    constexpr int32_t kSafe = INT32_MAX - 32767;
    if (tx <= -kSafe || tx >= kSafe || ty <= -kSafe || ty >= kSafe)
        return false;
    PlainPoint *dst[N];
    int32_t x[N], y[N];
    for (int32_t i = 0; i < N; i++) {
        const PlainPoint *src = pt_held_plain(from[i]);
        dst[i] = pt_held_plain(to[i]);
        if (!src || !dst[i] || to[i] == from[i])
            return false;
        x[i] = src->x;
        y[i] = src->y;
    }
    for (int32_t i = 0; i < N; i++) {
        dst[i]->x = (int16_t)(x[i] + tx);
        dst[i]->y = (int16_t)(y[i] + ty);
    }
    return true;
}

/* The general loop of vo_pt_held_shift_n, out of line: its buffers are
 * not set up for the short way. */
[[gnu::noinline]] void held_shift_general(const VOhandle *from, const VOhandle *to, int32_t n,
                                          int32_t tx, int32_t ty)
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

} // namespace

void vo_pt_held_shift_n(const VOhandle *from, const VOhandle *to, int32_t n, int32_t tx,
                        int32_t ty)
{
    /* The usual shapes hold a few points, all plain. */
    bool done = false;
    switch (n) {
    case 1: done = held_shift_plain<1>(from, to, tx, ty); break;
    case 2: done = held_shift_plain<2>(from, to, tx, ty); break;
    case 3: done = held_shift_plain<3>(from, to, tx, ty); break;
    case 4: done = held_shift_plain<4>(from, to, tx, ty); break;
    default: break;
    }
    if (!done)
        held_shift_general(from, to, n, tx, ty);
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
