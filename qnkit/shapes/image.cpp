/* Image objects (type 5, VOim): a pixmap (pixmap.cpp) stretched over the
 * rectangle of two points, so that it follows zooming. The raster
 * machinery, colour matching, mask and translations are those of the
 * icons (icon.cpp, shared through shapes_internal.h). Fills row 5 of the
 * object-type interface at the end of this file. */
#include <cstdarg>
#include <cstring>
#include <utility>

#include "shapes_internal.h"
#include "qn_grclip.h"
#include "qn_image.h"
#include "qn_memory.h"
#include "qn_point.h"
#include "qn_prim.h"
#include "qn_slot.h"
#include "qn_transform.h"

namespace {

// Holds a reference on the points, pixmap, mask and colours, and owns its two translation tables
// as private copies. VOimDereference gives all of them back together with the raster, so a new
// owned field needs a line there and in the failure path of VOimCreate.
struct Image {
    VOheader h;
    VOhandle p1, p2;
    VOhandle fore, back;
    // Alignment bits used by VOimScalePixmap: 8 keeps the high x edge, 4 the low x edge, 2 the low
    // y edge, 1 the high y edge. With none of them set, as in the default 16, both axes grow from
    // the middle.
    uint8_t align;
    VOhandle pixmap;
    // Result of sh_pm_changes for the pixmap when it was attached. It has to be taken again
    // whenever the pixmap handle is replaced; maskSeen does the same for the mask.
    int32_t seen;
    GRcolor_table *xlate;
    VOhandle mask;
    int32_t maskSeen;
    GRcolor_table *maskXlate;
    uint16_t colors;
    // Raster kept between draws, 0 when there is none. A clone or a retrieved image starts without
    // one.
    intptr_t raster;
    // Set to 1 at creation and after each key VOimSet accepts, and handed to sh_pm_draw with the
    // raster it concerns.
    uint8_t stale;
    double src[4], prev[4], dst[4];
    VOhandle slots;
    VOhandle env;
};

ShapeKind im_kind = {VO_IMAGE, sizeof(Image), &imInitialHeapSize, "Out of IMAGE OBJECT heap space.", nullptr, 0};

Image *im_get(VOhandle h)
{
    return sh_get<Image>(im_kind, h);
}

uint16_t im_colors(VOhandle pm)
{
    // Depth 8 gives 256 and depth 15 gives 32768. From depth 16 on the count no longer fits 16
    // bits and 0 stands for it.
    int32_t depth = 0;
    VOpmGet(pm, VOPM_DEPTH, &depth, 0);
    return static_cast<uint16_t>(depth < 16 ? 1 << depth : 0);
}

} // namespace

QN_BEGIN_DECLS

VOhandle VOimCreate(VOhandle pixmap, VOhandle point1, VOhandle point2, const VOattr *attr, ...)
{
    // Tested before va_start, so this return needs no va_end.
    if (!VOpmValid(pixmap))
        return 0;
    // Zeroing matters: parts that are not given stay 0 or null, and the failure path below walks
    // over all of them.
    Image rec = {};
    const GRcolor_table *xlate = nullptr, *maskXlate = nullptr;
    VOhandle mask = 0;
    va_list ap;
    va_start(ap, attr);
    for (;;) {
        // The list is key, value, key, value, ended by an int 0. Each value must have exactly the
        // type its case reads, since va_arg cannot check it.
        int key = va_arg(ap, int);
        if (key == 0)
            break;
        switch (key) {
        case VOIM_TRANSLATION: xlate = va_arg(ap, const GRcolor_table *); break;
        case VOIM_MASK: mask = va_arg(ap, VOhandle); break;
        case VOIM_MASK_TRANSLATION: maskXlate = va_arg(ap, const GRcolor_table *); break;
        // The type of an unknown key's value is not known, so the rest of the list cannot be
        // walked. No reference or table has been taken yet, so there is nothing to undo.
        default: va_end(ap); return 0;
        }
    }
    va_end(ap);
    rec.colors = im_colors(pixmap);
    rec.seen = sh_pm_changes(pixmap);
    // A translation from the caller wins; colour matching is only consulted when none was given.
    if (xlate)
        rec.xlate = sh_pm_copy_translation(xlate);
    else if (sh_pm_matching())
        sh_pm_best(pixmap, rec.xlate);
    rec.maskXlate = sh_pm_copy_translation(maskXlate);
    // An invalid mask does not fail the call; the image is simply made without one.
    if (mask && VOpmValid(mask)) {
        rec.mask = sh_hold(mask);
        rec.maskSeen = sh_pm_changes(mask);
    }
    rec.p1 = sh_hold(point1);
    rec.p2 = sh_hold(point2);
    rec.pixmap = sh_hold(pixmap);
    rec.stale = 1;
    const VOattr *a = attr ? attr : VOuAtDefault(nullptr);
    // An unset alignment becomes 16, which has none of the edge bits.
    rec.align = a->textPosition == VO_UNSET_BYTE ? 16 : a->textPosition;
    rec.fore = sh_color_set(a->foreground) ? sh_hold(a->foreground) : 0;
    rec.back = sh_color_set(a->background) ? sh_hold(a->background) : 0;
    rec.h.type = VO_IMAGE;
    rec.h.flags = VO_FLAG_CURRENT;
    VOhandle h = sh_add(im_kind, &rec, "VOimCreate");
    // The heap took no record, but the local one still lists what was held and copied, so
    // everything is released from it.
    if (!h) {
        for (VOhandle held : {rec.p1, rec.p2, rec.pixmap, rec.mask, rec.fore, rec.back})
            VOobDereference(held);
        sh_pm_free(rec.xlate);
        sh_pm_free(rec.maskXlate);
    }
    return h;
}

int32_t VOimStatistic(int32_t which)
{
    return sh_statistic(im_kind, which);
}

int32_t VOimGet(VOhandle im, ...)
{
    Image *m = im_get(im);
    if (!m)
        return 0;
    va_list ap;
    va_start(ap, im);
    for (;;) {
        int key = va_arg(ap, int);
        // Any key outside the range from VOIM_PIXMAP to VOIM_RASTER ends the list, 0 being the
        // usual one.
        if (key < VOIM_PIXMAP || key > VOIM_RASTER)
            break;
        void *out = va_arg(ap, void *);
        // The pointer has already been taken from the list, so skipping a null one keeps keys and
        // values in step.
        if (!out)
            continue;
        // Handles and table pointers are handed out as stored, without a copy or an added
        // reference, so they must not be freed and may go stale after VOimSet.
        switch (key) {
        case VOIM_PIXMAP: *static_cast<VOhandle *>(out) = m->pixmap; break;
        case VOIM_TRANSLATION: *static_cast<GRcolor_table **>(out) = m->xlate; break;
        case VOIM_MASK: *static_cast<VOhandle *>(out) = m->mask; break;
        case VOIM_MASK_TRANSLATION: *static_cast<GRcolor_table **>(out) = m->maskXlate; break;
        default: *static_cast<intptr_t *>(out) = m->raster; break;
        }
    }
    va_end(ap);
    return 1;
}

int32_t VOimSet(VOhandle im, ...)
{
    Image *m = im_get(im);
    if (!m)
        return 0;
    bool pixmapGiven = false, xlateGiven = false;
    va_list ap;
    va_start(ap, im);
    for (;;) {
        // Changes are applied key by key. An unknown key returns 0, but the keys before it stay
        // applied and the colour matching at the end is skipped.
        int key = va_arg(ap, int);
        if (key == 0)
            break;
        switch (key) {
        case VOIM_PIXMAP: {
            VOhandle pm = va_arg(ap, VOhandle);
            pixmapGiven = true;
            // A null or invalid pixmap leaves the current one in place, because an image must have
            // one.
            if (pm && VOpmValid(pm)) {
                VOhandle old = m->pixmap;
                // The new pixmap is held before the old one is released, so setting the same
                // pixmap again cannot destroy it in between.
                m->pixmap = sh_hold(pm);
                m->seen = sh_pm_changes(pm);
                m->colors = im_colors(pm);
                VOobDereference(old);
            }
            break;
        }
        case VOIM_TRANSLATION:
            xlateGiven = true;
            sh_pm_set_translation(m->xlate, va_arg(ap, const GRcolor_table *));
            break;
        case VOIM_MASK: {
            VOhandle k = va_arg(ap, VOhandle);
            VOhandle old = m->mask;
            // Unlike the pixmap, the mask is optional: a null or invalid handle removes it.
            m->mask = k && VOpmValid(k) ? sh_hold(k) : 0;
            m->maskSeen = m->mask ? sh_pm_changes(m->mask) : 0;
            VOobDereference(old);
            break;
        }
        case VOIM_MASK_TRANSLATION:
            sh_pm_set_translation(m->maskXlate, va_arg(ap, const GRcolor_table *));
            break;
        default:
            va_end(ap);
            return 0;
        }
        m->stale = 1;
    }
    va_end(ap);
    // Decided after the whole list is read, so the order of the pixmap and translation keys does
    // not matter and an explicit translation is not overwritten by matching.
    if (pixmapGiven && !xlateGiven && sh_pm_matching())
        sh_pm_best(m->pixmap, m->xlate);
    return 1;
}

/* Moves the two points so that the image shows its pixmap at the scales
 * of its pixel size on the screen of the transform. */
int32_t VOimScalePixmap(VOhandle im, VOhandle xf, double sx, double sy)
{
    Image *m = im_get(im);
    if (!m)
        return 0;
    int32_t pw = 0, ph = 0;
    VOpmGet(m->pixmap, VOPM_WIDTH, &pw, VOPM_HEIGHT, &ph, 0);
    double P1[2], P2[2];
    // The sizes are worked out in transformed coordinates, where one unit is one pixel, and
    // brought back through the inverse below.
    VOptXfGet(m->p1, xf, P1);
    VOptXfGet(m->p2, xf, P2);
    /* One axis: lo/hi point at the low and high edge; keepLow/keepHigh
     * from the alignment bits. */
    auto axis = [](double &a, double &b, int32_t size, double scale, bool keepHigh, bool keepLow) {
        // Edges are inclusive, so a span covers delta + 1 pixels. For a = 10, b = 19, size 20 and
        // scale 1, delta is 9 and d is 20 - 10 = 10: keeping the high edge gives 0..19, keeping
        // the low one 10..29, and neither 5..24.
        int32_t delta = static_cast<int32_t>(b - a);
        double *lo = &a, *hi = &b;
        int32_t want = static_cast<int32_t>(size * scale), d;
        // When b is not above a the roles swap, so the points keep their orientation. With a = 19
        // and b = 10, delta is -9 and d is 20 - 9 - 1 = 10, as in the unswapped case.
        if (delta < 1) {
            lo = &b;
            hi = &a;
            d = want + delta - 1;
        } else {
            d = want - (delta + 1);
        }
        // A negative d shrinks the span by the same arithmetic. In the centred case the high edge
        // takes the odd pixel: d = 5 moves the low edge by 2 and the high edge by 3.
        if (keepHigh)
            *lo -= d;
        else if (keepLow)
            *hi += d;
        else {
            *lo -= d / 2;
            *hi += d - d / 2;
        }
    };
    axis(P1[0], P2[0], pw, sx, (m->align & 8) != 0, (m->align & 4) != 0);
    // If both y bits are set, bit 2 wins and the low edge stays; on the x axis bit 8 wins over bit
    // 4.
    axis(P1[1], P2[1], ph, sy, (m->align & 1) && !(m->align & 2), (m->align & 2) != 0);
    VOhandle inv = VOxfInvCreate(xf);
    for (double *p : {P1, P2}) {
        VOxfPoint(inv, p);
        for (int i = 0; i < 2; i++) {
            // Rounds first, then clamps to the range -16384..16383, so the integer casts below
            // always get a whole number in range: 20000.4 becomes 20000 and then 16383.
            p[i] = vo_round(p[i]);
            if (p[i] > 16383)
                p[i] = 16383;
            if (p[i] < -16384)
                p[i] = -16384;
        }
    }
    if (inv)
        VOxfDereference(inv);
    // Moves the point objects themselves, so whatever else uses these points moves too.
    VOptMove(m->p1, 'A', static_cast<int32_t>(P1[0]), static_cast<int32_t>(P1[1]));
    VOptMove(m->p2, 'A', static_cast<int32_t>(P2[0]), static_cast<int32_t>(P2[1]));
    return 1;
}

VOhandle VOimReference(VOhandle im)
{
    if (Image *m = im_get(im))
        m->h.refCount++;
    return im;
}

void VOimDereference(VOhandle im)
{
    Image *m = im_get(im);
    // Goes on to destroy the image only when the lowered count is below 1.
    if (!m || --m->h.refCount >= 1)
        return;
    for (VOhandle held : {m->p1, m->p2, m->pixmap, m->fore, m->back, m->mask})
        VOobDereference(held);
    // Cleared because the calls below still receive the image's handle and must not find released
    // parts in its record.
    m->p1 = m->p2 = m->pixmap = m->fore = m->back = m->mask = 0;
    sh_pm_free(m->xlate);
    sh_pm_free(m->maskXlate);
    m->xlate = m->maskXlate = nullptr;
    if (m->raster)
        GRrasfree(m->raster);
    m->raster = 0;
    sh_set_slot_table(im, m->slots, 0);
    if (m->env)
        VOobClearDspEnv(im);
    // Comes last: the slot table and display environment calls above need the handle to be valid
    // still.
    sh_release(im_kind, m);
}

int32_t VOimRefCount(VOhandle im)
{
    Image *m = im_get(im);
    // An invalid handle gives -1, which keeps it apart from a count of 0.
    return m ? m->h.refCount : -1;
}

VOhandle VOimClone(VOhandle im)
{
    Image *m = im_get(im);
    if (!m)
        return 0;
    // Points and colours are cloned so that the copy can be moved and coloured on its own, while
    // the pixmap and mask are shared by reference. VOimCreate copies the translations.
    VOattr a;
    VOuAtInit(&a);
    a.foreground = m->fore ? VOobClone(m->fore) : 0;
    a.background = m->back ? VOobClone(m->back) : 0;
    a.textPosition = m->align;
    VOhandle p1 = VOobClone(m->p1), p2 = VOobClone(m->p2);
    VOhandle copy = VOimCreate(m->pixmap, p1, p2, &a, VOIM_TRANSLATION, m->xlate, VOIM_MASK_TRANSLATION,
                               m->maskXlate, 0);
    if (!copy) {
        for (VOhandle h : {p1, p2, a.foreground, a.background})
            sh_drop(h);
        return 0;
    }
    // Looked up again because VOimCreate has added a record to the same heap; the earlier pointer
    // is not relied on across that call.
    m = im_get(im);
    if (m->mask)
        VOimSet(copy, VOIM_MASK, m->mask, 0);
    if (m->slots)
        VOimSetSlotTable(copy, VOstCloneForObject(m->slots, copy));
    return copy;
}

int32_t VOimValid(VOhandle h)
{
    return im_get(h) ? 1 : 0;
}

int32_t VOimSave(VOhandle im, VOhandle stream)
{
    Image *m = im_get(im);
    if (!m)
        return 0;
    // The order of these writes is the stream format. VOimRetrieve reads the same fields in the
    // same order, so the two must change together.
    return sh_save(im, &m->h, m->slots, nullptr, stream, [&] {
        VOobSave(m->pixmap, stream);
        VOobSave(m->p1, stream);
        VOobSave(m->p2, stream);
        sh_write_u8(stream, m->align);
        VOobSave(m->fore, stream);
        VOobSave(m->back, stream);
        sh_write_i16(stream, static_cast<int16_t>(m->colors));
        sh_pm_write_translation(stream, m->xlate);
        // This byte tells the reader whether a mask follows.
        sh_write_u8(stream, m->mask ? 1 : 0);
        if (m->mask)
            VOobSave(m->mask, stream);
        sh_pm_write_translation(stream, m->maskXlate);
    });
}

VOhandle VOimRetrieve(VOhandle stream)
{
    return sh_retrieve(stream, VO_IMAGE, "VOimRetrieve", VOimSetSlotTable, [&]() -> VOhandle {
        bool ok = true;
        VOhandle pm = sh_retrieve_typed(stream, {VO_PIXMAP}, &ok);
        VOhandle p1 = sh_read_point(stream, &ok);
        VOhandle p2 = sh_read_point(stream, &ok);
        uint8_t align = sh_read_u8(stream);
        VOhandle fore = sh_read_color(stream, &ok);
        VOhandle back = sh_read_color(stream, &ok);
        // The stored colour count is read only to move past it; VOimCreate works it out again from
        // the pixmap.
        sh_read_i16(stream);
        // Once ok is false nothing more is read, since the stream position can no longer be relied
        // on.
        GRcolor_table *xlate = ok ? sh_pm_read_translation(stream, &ok) : nullptr;
        VOhandle mask = 0;
        if (ok && sh_read_u8(stream))
            mask = sh_retrieve_typed(stream, {VO_PIXMAP}, &ok);
        GRcolor_table *maskXlate = ok ? sh_pm_read_translation(stream, &ok) : nullptr;
        VOhandle im = 0;
        // The pixmap and both points are required; the colours and the mask may be 0.
        if (ok && !vo_sm_failed(stream) && pm && p1 && p2) {
            if (sh_pm_matching())
                sh_pm_best(pm, xlate);
            VOattr a;
            VOuAtInit(&a);
            a.foreground = fore;
            a.background = back;
            a.textPosition = align;
            im = VOimCreate(pm, p1, p2, &a, VOIM_MASK, mask, VOIM_TRANSLATION, xlate, VOIM_MASK_TRANSLATION,
                            maskXlate, 0);
        }
        // VOimCreate made its own copies, so these tables are freed whether or not it succeeded.
        sh_pm_free(xlate);
        sh_pm_free(maskXlate);
        // Without an image nobody holds the parts already read, so they are discarded here.
        if (!im)
            sh_discard(stream, {pm, p1, p2, fore, back, mask});
        return im;
    });
}

int32_t VOimTraverse(VOhandle im, VOtraverseFn fn, intptr_t arg)
{
    Image *m = im_get(im);
    if (!m || !fn)
        return 0;
    // Stops with 1 at the first part for which fn answers nonzero. The mask and colours are passed
    // even when they are 0, so fn must cope with a null handle.
    for (VOhandle part : {m->p1, m->p2, m->pixmap, m->mask, m->fore, m->back})
        if (fn(part, arg))
            return 1;
    return 0;
}

int32_t VOimAtGet(VOhandle im, VOattr *attr)
{
    // Done before the handle check, so the caller gets initialised attributes even for an invalid
    // image.
    VOuAtInit(attr);
    Image *m = im_get(im);
    if (!m)
        return 0;
    attr->textPosition = m->align;
    attr->foreground = m->fore;
    attr->background = m->back;
    return 1;
}

int32_t VOimAtSet(VOhandle im, const VOattr *attr)
{
    Image *m = im_get(im);
    if (!m || !attr)
        return 0;
    // Unset attributes leave the image as it is, so a caller can change one without knowing the
    // others.
    if (attr->textPosition != VO_UNSET_BYTE)
        m->align = attr->textPosition;
    for (auto [given, field] : {std::pair<VOhandle, VOhandle *>{attr->foreground, &m->fore},
                                std::pair<VOhandle, VOhandle *>{attr->background, &m->back}})
        if (sh_color_set(given)) {
            sh_replace(*field, given);
        }
    return 1;
}

VOhandle VOimPtGet(VOhandle im, int32_t n)
{
    Image *m = im_get(im);
    if (!m)
        return 0;
    // Index 0 answers the number of points, 2, rather than a handle; 1 and 2 give the points and
    // anything else 0.
    return n == 0 ? 2 : n == 1 ? m->p1 : n == 2 ? m->p2 : 0;
}

void VOimPtSet(VOhandle im, int32_t n, VOhandle pt)
{
    Image *m = im_get(im);
    if (!m || (n != 1 && n != 2))
        return;
    // A reference into the record, so that sh_replace changes the stored handle itself.
    VOhandle &field = n == 1 ? m->p1 : m->p2;
    sh_replace(field, pt);
}

void VOimBox(VOhandle im, double *box, double *pixelBox)
{
    Image *m = im_get(im);
    if (!m) {
        VOuVpEmpty(box);
        for (int i = 0; i < 4; i++)
            pixelBox[i] = 0;
        return;
    }
    const VOhandle pts[2] = {m->p1, m->p2};
    sh_points_box(pts, 2, box, pixelBox);
}

int32_t VOimXfBox(VOhandle im, VOhandle xf, double *out)
{
    Image *m = im_get(im);
    if (!m)
        return 0;
    double d1[2], x1[2], d2[2], x2[2];
    VOptGet(m->p1, d1, x1);
    VOptGet(m->p2, d2, x2);
    // Only the first pair of each point is transformed. The second pair is added after sorting and
    // so does not scale with the zoom.
    VOxfPoint(xf, d1);
    VOxfPoint(xf, d2);
    double box[4] = {d1[0], d1[1], d2[0], d2[1]};
    VOuVpSort(box);
    out[0] = box[0] + x1[0];
    out[1] = box[1] + x1[1];
    out[2] = box[2] + x2[0];
    out[3] = box[3] + x2[1];
    return 1;
}

int32_t VOimXformBox(VOhandle im, VOhandle xf, double *box)
{
    Image *m = im_get(im);
    if (!m)
        return 0;
    VOgGetScreenVp(m->p1, m->p2, xf, box);
    return 1;
}

int32_t VOimIntersect(VOhandle im, VOhandle xf, const double *rect)
{
    Image *m = im_get(im);
    if (!m || !rect)
        return 0;
    double box[4];
    VOgGetScreenVp(m->p1, m->p2, xf, box);
    return GXcliprect(box, rect) ? 1 : 0;
}

int32_t VOimEval(VOhandle im, int32_t mode, VOevalCtx *ctx, VOgenericFn)
{
    Image *m = im_get(im);
    ShapeModes md;
    if (!m || !ctx || !sh_modes(mode, &md))
        return 0;
    double B[4];
    VOgGetScreenVp(m->p1, m->p2, ctx->transform, B);
    // The box is recorded before any drawing, and even when the mode draws nothing.
    if (md.bounds)
        m->env = VOobSetBoxDspEnv(B, m->env);
    if (md.erase) {
        GRpoint a{B[0], B[1]}, b{B[2], B[3]};
        VOgReErase(&a, &b, ctx->clip, ctx->obscure);
    }
    // Erasing takes precedence over drawing. A box without width or height, such as x from 40 to
    // 40, is skipped because the pixmap cannot be stretched onto it.
    if (md.draw && !md.erase && B[0] != B[2] && B[1] != B[3])
        sh_pm_draw(m->raster, m->pixmap, m->seen, m->xlate, m->mask, m->maskSeen, m->maskXlate, m->stale, ctx, B,
                   m->prev, m->src, m->dst);
    return 1;
}

VOhandle VOimGetSlotTable(VOhandle im)
{
    Image *m = im_get(im);
    return m ? m->slots : 0;
}

int32_t VOimSetSlotTable(VOhandle im, VOhandle st)
{
    Image *m = im_get(im);
    if (!m)
        return 0;
    sh_set_slot_table(im, m->slots, st);
    return 1;
}

VOhandle VOimDspEnv(VOhandle im, const VOhandle *env)
{
    Image *m = im_get(im);
    return m ? sh_dspenv(m->env, env) : 0;
}

QN_END_DECLS

namespace {

// Filled by position, so the order must match ShapeRow. Entries of the same signature, such as
// VOimRefCount and VOimValid, could be swapped without a compile error.
const ShapeRow im_row = {
    VOimDereference,   /* dereference */
    nullptr,           /* destroy */
    VOimReference,     /* reference */
    VOimRefCount,      /* refcount */
    VOimClone,         /* clone */
    VOimValid,         /* valid */
    VOimRetrieve,      /* retrieve */
    VOimSave,          /* save */
    VOimTraverse,      /* test */
    VOimAtGet,         /* AtGet */
    VOimAtSet,         /* AtSet */
    VOimPtGet,         /* PtGet */
    VOimPtSet,         /* PtSet */
    VOimBox,           /* Box */
    VOimXfBox,         /* XfBox */
    VOimXformBox,      /* XformBox */
    VOimIntersect,     /* intersect */
    VOimEval,          /* eval */
    VOimGetSlotTable,  /* GetSlotTable */
    VOimSetSlotTable,  /* SetSlotTable */
    VOimDspEnv,        /* DspEnv */
};

} // namespace

void vo_im_install()
{
    sh_install(VO_IMAGE, im_row);
}

namespace {
// Initialising this constant runs the installation during static initialisation; its value is not
// used. The table above holds only constant addresses, so it is ready by then.
[[maybe_unused]] const bool im_installed = (vo_im_install(), true);
}
