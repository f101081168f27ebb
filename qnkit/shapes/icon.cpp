/* Icon objects (type 13, VOic): a pixmap (pixmap.cpp) drawn at one point
 * at a fixed size in screen pixels, placed by its alignment around the
 * point, with an optional mask and colour translations. The device raster
 * is kept and rebuilt only when the pixmap, the mask, the size or the
 * visible part asks for it (VOpmUpdateRaster). Fills row 13 of the
 * object-type interface at the end of this file. */
#include <cstdarg>
#include <cstring>
#include <utility>

#include "shapes_internal.h"
#include "qn_error.h"
#include "qn_grclip.h"
#include "qn_icon.h"
#include "qn_memory.h"
#include "qn_point.h"
#include "qn_prim.h"
#include "qn_slot.h"
#include "qn_transform.h"
#include "qnkit/objects/view_internal.h"

namespace {

// One record of the ic_kind heap, reached by handle through ic_get. It holds references to its
// point, pixmap, mask and colours, and owns its two translation tables and its raster outright.
// VOicDereference gives all of these back, so a new owning field needs a matching release there.
struct Icon {
    VOheader h;
    VOhandle point;
    VOhandle fore, back;
    uint8_t align;
    VOhandle pixmap;
    int32_t seen;                /* pixmap change counter drawn from */
    GRcolor_table *xlate;        /* owned, or null */
    VOhandle mask;
    int32_t maskSeen;
    GRcolor_table *maskXlate;    /* owned, or null */
    // Size in screen pixels. It starts as the pixmap's own size and then stands by itself: VOicSet
    // with a new pixmap leaves both numbers alone.
    int32_t height, width;
    // 1 << depth of the pixmap, or 0 when the depth is 31 or more, where the shift would no longer
    // fit a positive int32_t. Depth 8 gives 256.
    int32_t colors;
    // Built and replaced by VOpmUpdateRaster through a reference in sh_pm_draw. It stays 0 until
    // the first draw and is freed with the icon.
    intptr_t raster;
    // Nonzero forces a rebuild at the next draw. Creation and the setters raise it, and sh_pm_draw
    // clears it.
    uint8_t stale;
    // Working rectangles that VOpmUpdateRaster gets on every draw. They must last between draws,
    // since prev carries the earlier state; dst[0] and dst[1] give the place where the raster is
    // put.
    double src[4], prev[4], dst[4];
    VOhandle slots;
    VOhandle env;
};

// Passed to each heap helper (sh_get, sh_add, sh_release, sh_statistic), so lookups, additions and
// releases all work on the same heap with the same record size.
ShapeKind ic_kind = {VO_ICON, sizeof(Icon), &icInitialHeapSize, "Out of ICON OBJECT heap space.", nullptr, 0};

// The functions below treat a null result as "not an icon" and test it before touching a field.
Icon *ic_get(VOhandle h)
{
    return sh_get<Icon>(ic_kind, h);
}

void ic_free(void *p)
{
    if (p)
        VUfree(p);
}

/* The pixel rectangle of a w x h icon with alignment a around (x, y). */
void ic_extent(double x, double y, int32_t w, int32_t h, uint8_t a, double *r)
{
    // Bit 4 puts the left edge on x, bit 8 the right edge, and neither centres. The half is an
    // integer division, so edges keep whole-pixel offsets from the point: w = 5 at x = 10 gives 8
    // to 12, and w = 4 gives 9 to 12.
    double x0 = (a & 4) ? x : (a & 8) ? x - (w - 1) : x - static_cast<int32_t>((w - 1) / 2);
    // Bit 2 puts the top on y and bit 1 the bottom. Centring halves h here, not h - 1, so an even
    // size leans the other way from the width: h = 4 at y = 10 gives 8 to 11.
    double y0 = (a & 2) ? y : (a & 1) ? y - (h - 1) : y - static_cast<int32_t>(h / 2);
    r[0] = x0;
    r[1] = y0;
    // The far corner is inclusive, the last pixel covered, hence the - 1.
    r[2] = x0 + w - 1;
    r[3] = y0 + h - 1;
}

/* The screen box under a transform. */
void ic_screen(const Icon *c, VOhandle xf, double *box)
{
    double p[2];
    VOptXfGet(c->point, xf, p);
    ic_extent(p[0], p[1], c->width, c->height, c->align, box);
}

} // namespace

/* ---- Shared with images (image.cpp) ---- */

void sh_pm_free(void *p)
{
    if (p)
        VUfree(p);
}

/* Colour matching applies when QNMATCH_COLORS is not false and a device
 * is current; device numbers start at 0, so the first device opened
 * counts like any other. */
bool sh_pm_matching()
{
    // Starts below 0 so that a call which leaves n unset does not pass for device 0.
    int n = -1;
    return vo_config_flag("QNMATCH_COLORS", true) && GRcurrent_dev(&n) && n >= 0;
}

/* A private copy of a translation (count held to 0..256). */
GRcolor_table *sh_pm_copy_translation(const GRcolor_table *t)
{
    if (!t)
        return nullptr;
    // The copy belongs to the caller and is released with ic_free or sh_pm_free. The source can go
    // away as soon as this returns.
    auto *c = static_cast<GRcolor_table *>(VUmalloc(sizeof(GRcolor_table)));
    std::memcpy(c, t, sizeof(GRcolor_table));
    // A count outside the range becomes 0 instead of being clipped, so later loops over the
    // entries do nothing. A count of 300 gives 0, not 256.
    if (c->count < 0 || c->count > 256)
        c->count = 0;
    return c;
}

// Fills xlate in place for the pixmap. A missing table is made first and then belongs to the
// caller's field; an existing one is overwritten where it lies, so pointers to it remain good.
void sh_pm_best(VOhandle pixmap, GRcolor_table *&xlate)
{
    if (!xlate) {
        xlate = static_cast<GRcolor_table *>(VUmalloc(sizeof(GRcolor_table)));
        // Zeroed so that VOpmBestXform starts from an empty table with count 0, not from heap
        // leftovers.
        std::memset(xlate, 0, sizeof(GRcolor_table));
    }
    VOpmBestXform(pixmap, xlate);
}

// The pixmap's change counter. Callers keep the last value and compare for equality, so any
// difference, up or down, means that the pixels must be drawn again.
int32_t sh_pm_changes(VOhandle pm)
{
    int32_t c = 0;
    VOpmGet(pm, VOPM_CHANGES, &c, 0);
    return c;
}

/* Reads a translation of the stream: count and entries, or the raw
 * record of older streams. Null when absent or refused (*ok false when
 * the stream ended or the count cannot be right). */
GRcolor_table *sh_pm_read_translation(VOhandle stream, bool *ok)
{
    uint8_t present = sh_read_u8(stream);
    if (vo_sm_failed(stream)) {
        *ok = false;
        return nullptr;
    }
    // Absent is a normal case: null is returned with *ok untouched, so callers must look at *ok,
    // not at the pointer, to detect failure.
    if (!present)
        return nullptr;
    auto *t = static_cast<GRcolor_table *>(VUmalloc(sizeof(GRcolor_table)));
    // Entries beyond the count read below remain 0.
    std::memset(t, 0, sizeof(GRcolor_table));
    // Streams before version 23 hold the whole record as one block in memory layout, so its byte
    // order is that of the machine that wrote it.
    if (VOsmGetVersion(stream) < 23) {
        if (VOsmRead(stream, t, sizeof(GRcolor_table)) != static_cast<int32_t>(sizeof(GRcolor_table))) {
            *ok = false;
            sh_pm_free(t);
            return nullptr;
        }
        // An impossible count is taken as a sign of the other byte order. A count of 16 written
        // that way reads as 0x10000000, far above 256, and swapping brings back 16.
        if (t->count < 1 || t->count > 256) {
            uint32_t *w = reinterpret_cast<uint32_t *>(t);
            // 257 words: the count followed by 256 entries. All are swapped, because the entries
            // were written in the same order as the count.
            for (int i = 0; i < 257; i++)
                w[i] = __builtin_bswap32(w[i]);
            // If neither byte order gives a usable count, the table is kept but empty, and reading
            // goes on without an error.
            if (t->count < 1 || t->count > 256)
                t->count = 0;
        }
        return t;
    }
    uint8_t b[4] = {0, 0, 0, 0};
    if (VOsmRead(stream, b, 4) != 4) {
        *ok = false;
        sh_pm_free(t);
        return nullptr;
    }
    // Low byte first, put together by hand so that the result does not depend on the host. Bytes
    // 2, 1, 0, 0 give 258, which the next test refuses.
    uint32_t count = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    // Must be checked before the loop, which would otherwise write past the 256 entries of the
    // record.
    if (count > 256) {
        *ok = false;
        sh_pm_free(t);
        return nullptr;
    }
    t->count = static_cast<int32_t>(count);
    // The entries start one word into the record, right after the count.
    int32_t *w = reinterpret_cast<int32_t *>(t) + 1;
    for (uint32_t i = 0; i < count; i++) {
        if (VOsmRead(stream, b, 4) != 4) {
            *ok = false;
            sh_pm_free(t);
            return nullptr;
        }
        w[i] = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    }
    return t;
}

// Writes the low byte first whatever the host order, matching the hand-built reads in
// sh_pm_read_translation and VOicRetrieve. 258 goes out as 2, 1, 0, 0.
void sh_write_u32(VOhandle sm, uint32_t v)
{
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    VOsmWrite(sm, b, 4);
}

// Writes the newer form that sh_pm_read_translation expects: a presence byte, the count, then just
// that many entries. A null table is the single byte 0.
void sh_pm_write_translation(VOhandle sm, const GRcolor_table *t)
{
    sh_write_u8(sm, t ? 1 : 0);
    if (!t)
        return;
    // The count written and the number of entries that follow must be the same clamped value, or
    // the reader would lose its place in the stream.
    int32_t n = t->count < 0 ? 0 : t->count > 256 ? 256 : t->count;
    sh_write_u32(sm, static_cast<uint32_t>(n));
    const int32_t *w = reinterpret_cast<const int32_t *>(t) + 1;
    for (int32_t i = 0; i < n; i++)
        sh_write_u32(sm, static_cast<uint32_t>(w[i]));
}


/* Copies a translation into the object's record (made when absent); null
 * frees it. */
void sh_pm_set_translation(GRcolor_table *&field, const GRcolor_table *t)
{
    if (!t) {
        ic_free(field);
        field = nullptr;
        return;
    }
    // An existing record is reused, so a pointer handed out earlier by VOicGet then shows the new
    // values. Only passing null makes such a pointer invalid.
    if (!field)
        field = static_cast<GRcolor_table *>(VUmalloc(sizeof(GRcolor_table)));
    std::memcpy(field, t, sizeof(GRcolor_table));
    if (field->count < 0 || field->count > 256)
        field->count = 0;
}

// Brings the raster up to date and draws it. The caller's fields come in by reference because the
// raster handle, both counters and the stale flag are written back for the next draw. Without
// force, VOpmUpdateRaster still gets B and prev and can judge size and visible part for itself.
void sh_pm_draw(intptr_t &raster, VOhandle pixmap, int32_t &seen, GRcolor_table *xlate, VOhandle mask,
                int32_t &maskSeen, GRcolor_table *maskXlate, uint8_t &stale, const VOevalCtx *ctx, const double *B,
                double *prev, double *src, double *dst)
{
    bool force = stale != 0;
    int32_t now = sh_pm_changes(pixmap);
    // Catches pixels changed directly in the pixmap, which go past VOicSet and so never set stale.
    if (now != seen)
        force = true;
    seen = now;
    if (mask) {
        now = sh_pm_changes(mask);
        if (now != maskSeen)
            force = true;
        maskSeen = now;
    }
    VOpmUpdateRaster(&raster, pixmap, xlate, mask, maskXlate, ctx->clip, B, prev, src, dst, force ? 1 : 0);
    // Cleared only after the update has received force, so one change costs one forced rebuild.
    stale = 0;
    // No raster means nothing to show, and the draw is passed over quietly.
    if (raster) {
        GRpoint at{dst[0], dst[1]};
        VOgRaster(raster, &at, ctx->clip, ctx->obscure);
    }
}

QN_BEGIN_DECLS

VOhandle VOicCreate(VOhandle pixmap, VOhandle point, const VOattr *attr, ...)
{
    // Tested first because the defaults below are read from the pixmap.
    if (!VOpmValid(pixmap))
        return 0;
    // Zeroed, so handles, tables and the raster count as absent until they are set.
    Icon rec = {};
    VOpmGet(pixmap, VOPM_HEIGHT, &rec.height, VOPM_WIDTH, &rec.width, 0);
    int32_t depth = 0;
    VOpmGet(pixmap, VOPM_DEPTH, &depth, 0);
    rec.colors = depth < 31 ? 1 << depth : 0;
    rec.seen = sh_pm_changes(pixmap);
    const GRcolor_table *xlate = nullptr, *maskXlate = nullptr;
    VOhandle mask = 0;
    va_list ap;
    va_start(ap, attr);
    // Key and value pairs up to a 0 key. An unknown key has a value of unknown type, so the list
    // cannot be read further and creation gives up. Nothing is held or allocated until after the
    // loop, so that return has nothing to undo.
    for (;;) {
        int key = va_arg(ap, int);
        if (key == 0)
            break;
        switch (key) {
        case VOIC_HEIGHT: rec.height = va_arg(ap, int32_t); break;
        case VOIC_WIDTH: rec.width = va_arg(ap, int32_t); break;
        case VOIC_TRANSLATION: xlate = va_arg(ap, const GRcolor_table *); break;
        case VOIC_MASK: mask = va_arg(ap, VOhandle); break;
        case VOIC_MASK_TRANSLATION: maskXlate = va_arg(ap, const GRcolor_table *); break;
        default: va_end(ap); return 0;
        }
    }
    va_end(ap);
    // A translation from the caller wins. Matching to the device is used only when none was given.
    if (xlate)
        rec.xlate = sh_pm_copy_translation(xlate);
    else if (sh_pm_matching())
        sh_pm_best(pixmap, rec.xlate);
    rec.maskXlate = sh_pm_copy_translation(maskXlate);
    // An invalid mask is dropped and the icon is made without one.
    if (mask && VOpmValid(mask)) {
        rec.mask = sh_hold(mask);
        rec.maskSeen = sh_pm_changes(mask);
    }
    rec.point = sh_hold(point);
    rec.pixmap = sh_hold(pixmap);
    rec.stale = 1;
    // A null attr means the default attributes, so a can be read without further tests.
    const VOattr *a = attr ? attr : VOuAtDefault(nullptr);
    // An unset position is stored as 16. That has none of the bits ic_extent tests, so the icon is
    // centred both ways.
    rec.align = a->textPosition == VO_UNSET_BYTE ? 16 : a->textPosition;
    rec.fore = sh_color_set(a->foreground) ? sh_hold(a->foreground) : 0;
    rec.back = sh_color_set(a->background) ? sh_hold(a->background) : 0;
    rec.h.type = VO_ICON;
    rec.h.flags = VO_FLAG_CURRENT;
    // On success the heap record takes over the references and tables gathered in rec; on failure
    // they are still this function's to give back.
    VOhandle h = sh_add(ic_kind, &rec, "VOicCreate");
    if (!h) {
        for (VOhandle held : {rec.point, rec.pixmap, rec.mask, rec.fore, rec.back})
            VOobDereference(held);
        ic_free(rec.xlate);
        ic_free(rec.maskXlate);
    }
    return h;
}

int32_t VOicStatistic(int32_t which)
{
    return sh_statistic(ic_kind, which);
}

// Takes pairs of key and output address. Handles and tables are returned as the icon's own, with
// no added reference and no copy, so a caller that keeps them must see to their lifetime.
int32_t VOicGet(VOhandle ic, ...)
{
    Icon *c = ic_get(ic);
    if (!c)
        return 0;
    va_list ap;
    va_start(ap, ic);
    for (;;) {
        int key = va_arg(ap, int);
        // Any key outside the range ends the list, not only 0, and the result is still 1.
        if (key < VOIC_HEIGHT || key > VOIC_RASTER)
            break;
        void *out = va_arg(ap, void *);
        // A null address skips that one key; its argument has already been consumed, so the next
        // pair is read correctly.
        if (!out)
            continue;
        switch (key) {
        case VOIC_HEIGHT: *static_cast<int32_t *>(out) = c->height; break;
        case VOIC_WIDTH: *static_cast<int32_t *>(out) = c->width; break;
        case VOIC_PIXMAP: *static_cast<VOhandle *>(out) = c->pixmap; break;
        case VOIC_TRANSLATION: *static_cast<GRcolor_table **>(out) = c->xlate; break;
        case VOIC_MASK: *static_cast<VOhandle *>(out) = c->mask; break;
        case VOIC_MASK_TRANSLATION: *static_cast<GRcolor_table **>(out) = c->maskXlate; break;
        default: *static_cast<intptr_t *>(out) = c->raster; break;
        }
    }
    va_end(ap);
    return 1;
}

// Applies each pair as it is read. When an unknown key stops the list with 0, the changes before
// it stay in force.
int32_t VOicSet(VOhandle ic, ...)
{
    Icon *c = ic_get(ic);
    if (!c)
        return 0;
    bool pixmapGiven = false, xlateGiven = false;
    va_list ap;
    va_start(ap, ic);
    for (;;) {
        int key = va_arg(ap, int);
        if (key == 0)
            break;
        switch (key) {
        case VOIC_HEIGHT:
        case VOIC_WIDTH: {
            int32_t v = va_arg(ap, int32_t);
            int32_t &field = key == VOIC_HEIGHT ? c->height : c->width;
            // Setting the size it already has keeps the raster.
            if (v != field)
                c->stale = 1;
            field = v;
            break;
        }
        case VOIC_PIXMAP: {
            VOhandle pm = va_arg(ap, VOhandle);
            pixmapGiven = true;
            // A null or invalid pixmap leaves the old one in place, so c->pixmap is not emptied
            // here.
            if (pm && VOpmValid(pm)) {
                VOhandle old = c->pixmap;
                // The new pixmap is held before the old one is released. When both are the same
                // handle, the count cannot fall to zero in between.
                c->pixmap = sh_hold(pm);
                c->seen = sh_pm_changes(pm);
                int32_t depth = 0;
                VOpmGet(pm, VOPM_DEPTH, &depth, 0);
                c->colors = depth < 31 ? 1 << depth : 0;
                VOobDereference(old);
            }
            c->stale = 1;
            break;
        }
        case VOIC_TRANSLATION:
            xlateGiven = true;
            sh_pm_set_translation(c->xlate, va_arg(ap, const GRcolor_table *));
            c->stale = 1;
            break;
        case VOIC_MASK: {
            VOhandle m = va_arg(ap, VOhandle);
            VOhandle old = c->mask;
            // Unlike the pixmap, a mask may be absent: 0 or an invalid handle takes it off.
            c->mask = m && VOpmValid(m) ? sh_hold(m) : 0;
            c->maskSeen = c->mask ? sh_pm_changes(c->mask) : 0;
            VOobDereference(old);
            c->stale = 1;
            break;
        }
        case VOIC_MASK_TRANSLATION:
            sh_pm_set_translation(c->maskXlate, va_arg(ap, const GRcolor_table *));
            c->stale = 1;
            break;
        default:
            va_end(ap);
            return 0;
        }
    }
    va_end(ap);
    // Decided after the loop because the translation key may come before or after the pixmap key.
    // A translation given in the same call wins, even a null one, which leaves the icon without a
    // table.
    if (pixmapGiven && !xlateGiven && sh_pm_matching())
        sh_pm_best(c->pixmap, c->xlate);
    return 1;
}

VOhandle VOicReference(VOhandle ic)
{
    if (Icon *c = ic_get(ic))
        c->h.refCount++;
    return ic;
}

// Counts down and destroys the icon once the count is below 1. From 2 it drops to 1 and lives on;
// from 1, or from 0 when no one referenced it, it is torn down.
void VOicDereference(VOhandle ic)
{
    Icon *c = ic_get(ic);
    if (!c || --c->h.refCount >= 1)
        return;
    for (VOhandle held : {c->point, c->pixmap, c->fore, c->back, c->mask})
        VOobDereference(held);
    // Cleared so that the record holds no handles it has given up while the remaining steps run.
    c->point = c->pixmap = c->fore = c->back = c->mask = 0;
    ic_free(c->xlate);
    ic_free(c->maskXlate);
    c->xlate = c->maskXlate = nullptr;
    if (c->raster)
        GRrasfree(c->raster);
    c->raster = 0;
    // This and VOobClearDspEnv take the icon's handle, so they come before the record is released.
    sh_set_slot_table(ic, c->slots, 0);
    if (c->env)
        VOobClearDspEnv(ic);
    // Last, as everything above still reads c.
    sh_release(ic_kind, c);
}

int32_t VOicRefCount(VOhandle ic)
{
    Icon *c = ic_get(ic);
    return c ? c->h.refCount : -1;
}

// The point and colours are cloned, while the pixmap and mask are shared by reference.
// Translations are copied by VOicCreate. The raster is not passed on: the copy starts stale and
// builds its own at its first draw.
VOhandle VOicClone(VOhandle ic)
{
    Icon *c = ic_get(ic);
    if (!c)
        return 0;
    VOattr a;
    VOuAtInit(&a);
    a.foreground = c->fore ? VOobClone(c->fore) : 0;
    a.background = c->back ? VOobClone(c->back) : 0;
    a.textPosition = c->align;
    VOhandle pt = VOobClone(c->point);
    VOhandle copy = VOicCreate(c->pixmap, pt, &a, VOIC_HEIGHT, c->height, VOIC_WIDTH, c->width, VOIC_TRANSLATION,
                               c->xlate, VOIC_MASK_TRANSLATION, c->maskXlate, 0);
    if (!copy) {
        sh_drop(pt);
        sh_drop(a.foreground);
        sh_drop(a.background);
        return 0;
    }
    // Looked up again after VOicCreate, which added a record to the same heap, so no pointer from
    // before that is relied on.
    c = ic_get(ic);
    if (c->mask)
        VOicSet(copy, VOIC_MASK, c->mask, 0);
    if (c->slots)
        VOicSetSlotTable(copy, VOstCloneForObject(c->slots, copy));
    return copy;
}

int32_t VOicValid(VOhandle h)
{
    return ic_get(h) ? 1 : 0;
}

// The order of the writes is the stream format. VOicRetrieve reads the same fields in the same
// order, so the two must change together.
int32_t VOicSave(VOhandle ic, VOhandle stream)
{
    Icon *c = ic_get(ic);
    if (!c)
        return 0;
    return sh_save(ic, &c->h, c->slots, nullptr, stream, [&] {
        VOobSave(c->pixmap, stream);
        VOobSave(c->point, stream);
        sh_write_u8(stream, c->align);
        VOobSave(c->fore, stream);
        VOobSave(c->back, stream);
        sh_write_u32(stream, static_cast<uint32_t>(c->height));
        sh_write_u32(stream, static_cast<uint32_t>(c->width));
        sh_write_i16(stream, static_cast<int16_t>(c->colors));
        sh_pm_write_translation(stream, c->xlate);
        // The presence byte tells the reader whether a pixmap follows.
        sh_write_u8(stream, c->mask ? 1 : 0);
        if (c->mask)
            VOobSave(c->mask, stream);
        sh_pm_write_translation(stream, c->maskXlate);
    });
}

VOhandle VOicRetrieve(VOhandle stream)
{
    return sh_retrieve(stream, VO_ICON, "VOicRetrieve", VOicSetSlotTable, [&]() -> VOhandle {
        // Collects failures from all the reads. The optional parts are skipped once it is false,
        // and the single test before VOicCreate decides whether an icon is made.
        bool ok = true;
        VOhandle pm = sh_retrieve_typed(stream, {VO_PIXMAP}, &ok);
        VOhandle pt = sh_read_point(stream, &ok);
        uint8_t align = sh_read_u8(stream);
        VOhandle fore = sh_read_color(stream, &ok);
        VOhandle back = sh_read_color(stream, &ok);
        uint8_t b[8] = {};
        if (VOsmRead(stream, b, 4) != 4 || VOsmRead(stream, b + 4, 4) != 4)
            ok = false;
        int32_t height = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                              uint32_t(b[3]) << 24);
        int32_t width = static_cast<int32_t>(uint32_t(b[4]) | uint32_t(b[5]) << 8 | uint32_t(b[6]) << 16 |
                                             uint32_t(b[7]) << 24);
        // The colour count is read only to step past it; VOicCreate works it out again from the
        // pixmap's depth.
        sh_read_i16(stream);
        GRcolor_table *xlate = ok ? sh_pm_read_translation(stream, &ok) : nullptr;
        VOhandle mask = 0;
        if (ok && sh_read_u8(stream))
            mask = sh_retrieve_typed(stream, {VO_PIXMAP}, &ok);
        GRcolor_table *maskXlate = ok ? sh_pm_read_translation(stream, &ok) : nullptr;
        /* A screen size beyond what a raster may have is damage. */
        if (height < 0 || width < 0 || height > 32767 || width > 32767)
            ok = false;
        VOhandle ic = 0;
        if (ok && !vo_sm_failed(stream) && pm && pt) {
            // Done here because VOicCreate matches only when it gets no table, and a saved one
            // would otherwise be used unmatched.
            if (sh_pm_matching())
                sh_pm_best(pm, xlate);
            VOattr a;
            VOuAtInit(&a);
            a.foreground = fore;
            a.background = back;
            a.textPosition = align;
            ic = VOicCreate(pm, pt, &a, VOIC_HEIGHT, height, VOIC_WIDTH, width, VOIC_MASK, mask, VOIC_TRANSLATION,
                            xlate, VOIC_MASK_TRANSLATION, maskXlate, 0);
        }
        // VOicCreate made its own copies, so these are freed whether or not an icon came of it.
        ic_free(xlate);
        ic_free(maskXlate);
        if (!ic)
            sh_discard(stream, {pm, pt, fore, back, mask});
        return ic;
    });
}

// Calls fn for each part until one call returns nonzero, and reports that as 1. An absent mask or
// colour is passed as 0, so fn has to accept a zero handle.
int32_t VOicTraverse(VOhandle ic, VOtraverseFn fn, intptr_t arg)
{
    Icon *c = ic_get(ic);
    if (!c || !fn)
        return 0;
    for (VOhandle part : {c->point, c->pixmap, c->mask, c->fore, c->back})
        if (fn(part, arg))
            return 1;
    return 0;
}

int32_t VOicAtGet(VOhandle ic, VOattr *attr)
{
    // Done before the lookup, so attr is initialised even when 0 is returned.
    VOuAtInit(attr);
    Icon *c = ic_get(ic);
    if (!c)
        return 0;
    attr->textPosition = c->align;
    attr->foreground = c->fore;
    attr->background = c->back;
    return 1;
}

// Unset members of attr mean "leave as it is". The raster is not marked stale, since the alignment
// is read afresh whenever a box is worked out.
int32_t VOicAtSet(VOhandle ic, const VOattr *attr)
{
    Icon *c = ic_get(ic);
    if (!c || !attr)
        return 0;
    if (attr->textPosition != VO_UNSET_BYTE)
        c->align = attr->textPosition;
    for (auto [given, field] : {std::pair<VOhandle, VOhandle *>{attr->foreground, &c->fore},
                                std::pair<VOhandle, VOhandle *>{attr->background, &c->back}})
        if (sh_color_set(given)) {
            sh_replace(*field, given);
        }
    return 1;
}

VOhandle VOicPtGet(VOhandle ic, int32_t n)
{
    Icon *c = ic_get(ic);
    if (!c)
        return 0;
    // Index 0 asks for the number of points, always 1 for an icon, returned in the handle type.
    // Index 1 is the point itself.
    return n == 0 ? 1 : n == 1 ? c->point : 0;
}

void VOicPtSet(VOhandle ic, int32_t n, VOhandle pt)
{
    Icon *c = ic_get(ic);
    if (!c || n != 1)
        return;
    sh_replace(c->point, pt);
}

// Splits the extent in two: box is the bare point in its own coordinates, with both corners equal,
// and pixelBox holds the offsets in pixels around it. The size stays out of box because it does
// not scale with a transform.
void VOicBox(VOhandle ic, double *box, double *pixelBox)
{
    Icon *c = ic_get(ic);
    if (!c) {
        VOuVpEmpty(box);
        for (int i = 0; i < 4; i++)
            pixelBox[i] = 0;
        return;
    }
    double d[2], p[2];
    VOptGet(c->point, d, p);
    box[0] = box[2] = d[0];
    box[1] = box[3] = d[1];
    ic_extent(p[0], p[1], c->width, c->height, c->align, pixelBox);
}

int32_t VOicXfBox(VOhandle ic, VOhandle xf, double *out)
{
    Icon *c = ic_get(ic);
    if (!c)
        return 0;
    double box[4], pix[4];
    VOicBox(ic, box, pix);
    double a[2] = {box[0], box[1]}, b[2] = {box[2], box[3]};
    VOxfPoint(xf, a);
    VOxfPoint(xf, b);
    // Pixels are added after the transform. A point landing on x = 100 with a centred width of 5
    // and no pixel offset of its own gives 98 to 102. Both corners come from one point, so a
    // mirroring transform cannot swap them.
    out[0] = a[0] + pix[0];
    out[1] = a[1] + pix[1];
    out[2] = b[0] + pix[2];
    out[3] = b[1] + pix[3];
    return 1;
}

int32_t VOicXformBox(VOhandle ic, VOhandle xf, double *box)
{
    Icon *c = ic_get(ic);
    if (!c)
        return 0;
    ic_screen(c, xf, box);
    return 1;
}

int32_t VOicIntersect(VOhandle ic, VOhandle xf, const double *rect)
{
    Icon *c = ic_get(ic);
    if (!c || !rect)
        return 0;
    double box[4];
    ic_screen(c, xf, box);
    // Given the local box, so whatever clipping does to it stays here.
    return GXcliprect(box, rect) ? 1 : 0;
}

// Does what the mode asks in a fixed order: record the bounds, erase, draw. Null arguments or a
// mode that sh_modes refuses return 0 before anything is touched.
int32_t VOicEval(VOhandle ic, int32_t mode, VOevalCtx *ctx, VOgenericFn)
{
    Icon *c = ic_get(ic);
    ShapeModes m;
    if (!c || !ctx || !sh_modes(mode, &m))
        return 0;
    double B[4];
    ic_screen(c, ctx->transform, B);
    if (m.bounds)
        c->env = VOobSetBoxDspEnv(B, c->env);
    if (m.erase) {
        GRpoint p1{B[0], B[1]}, p2{B[2], B[3]};
        VOgReErase(&p1, &p2, ctx->clip, ctx->obscure);
    }
    // Erasing rules out drawing in the same call, even if the mode asks for both.
    if (m.draw && !m.erase && B[0] != B[2] && B[1] != B[3]) {
        // Called once before and once after drawing. The two calls must stay paired, so no return
        // may be put between them.
        GR_pr_toggle();
        sh_pm_draw(c->raster, c->pixmap, c->seen, c->xlate, c->mask, c->maskSeen, c->maskXlate, c->stale, ctx, B,
                   c->prev, c->src, c->dst);
        GR_pr_toggle();
    }
    return 1;
}

VOhandle VOicGetSlotTable(VOhandle ic)
{
    Icon *c = ic_get(ic);
    return c ? c->slots : 0;
}

// Also handed to sh_retrieve as the way to attach a slot table that was read from a stream.
int32_t VOicSetSlotTable(VOhandle ic, VOhandle st)
{
    Icon *c = ic_get(ic);
    if (!c)
        return 0;
    sh_set_slot_table(ic, c->slots, st);
    return 1;
}

// Works from c->env, which VOicEval sets when its mode includes bounds.
VOhandle VOicDspEnv(VOhandle ic, const VOhandle *env)
{
    Icon *c = ic_get(ic);
    return c ? sh_dspenv(c->env, env) : 0;
}

QN_END_DECLS

namespace {

// The entries go by position, so their order must follow ShapeRow. An icon has no destroy entry:
// it goes away through dereference alone.
const ShapeRow ic_row = {
    VOicDereference,   /* dereference */
    nullptr,           /* destroy */
    VOicReference,     /* reference */
    VOicRefCount,      /* refcount */
    VOicClone,         /* clone */
    VOicValid,         /* valid */
    VOicRetrieve,      /* retrieve */
    VOicSave,          /* save */
    VOicTraverse,      /* test */
    VOicAtGet,         /* AtGet */
    VOicAtSet,         /* AtSet */
    VOicPtGet,         /* PtGet */
    VOicPtSet,         /* PtSet */
    VOicBox,           /* Box */
    VOicXfBox,         /* XfBox */
    VOicXformBox,      /* XformBox */
    VOicIntersect,     /* intersect */
    VOicEval,          /* eval */
    VOicGetSlotTable,  /* GetSlotTable */
    VOicSetSlotTable,  /* SetSlotTable */
    VOicDspEnv,        /* DspEnv */
};

} // namespace

void vo_ic_install()
{
    sh_install(VO_ICON, ic_row);
}

namespace {
// Initialising this constant runs vo_ic_install as the program loads. The comma expression only
// supplies the value, which nothing reads.
[[maybe_unused]] const bool ic_installed = (vo_ic_install(), true);
}
