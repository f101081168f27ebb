/* Text objects (type 22, VOtx): a string in the device's own text font at
 * one anchor point, measured and drawn through the object layer's device
 * text (VOgTextsize, VOgText) in the text's character size. Its whole size
 * lies in the pixel box, so it keeps its size at every zoom; its
 * evaluation keeps the size it measured under the number of the font the
 * device measured in, for the drawings that follow. Row 22 of the
 * object-type interface is filled at the end of this file. */
#include <cstring>
#include "shapes_internal.h"
#include "qn_blink.h"
#include "qn_grclip.h"
#include "qn_memory.h"
#include "qn_objtext.h"
#include "qn_point.h"
#include "qn_slot.h"
#include "qn_string.h"
#include "qn_text.h"

namespace {

struct Text {
    VOheader h;
    char *string;       /* owned; never null */
    int32_t capacity;   /* longest string the buffer has held */
    VOhandle anchor;
    uint8_t direction;  /* 'h' or 'v' */
    uint8_t position;   /* alignment bits */
    uint8_t font;       /* kept with the text, not used by its drawing */
    uint8_t size;       /* character size index */
    VOhandle fore;
    VOhandle back;
    VOhandle slots;
    VOhandle env;
    /* The size of the string as its evaluation last measured it, in the
     * font of number keptFont (0: none kept); a new string or direction
     * lets it go, and a selection that measures in another font does not
     * take it. */
    unsigned long long keptFont;
    int32_t kept[2];
};

ShapeKind tx_kind = {VO_TEXT, sizeof(Text), &txInitialHeapSize, "Out of TEXT heap space", nullptr,
                     0};

Text *tx_get(VOhandle h)
{
    return sh_get<Text>(tx_kind, h);
}

uint8_t tx_byte(uint8_t v, uint8_t dflt)
{
    return v == VO_UNSET_BYTE ? dflt : v;
}

/* The device size of the string in the text's character size. */
void tx_measure(const Text *t, const char *s, int32_t *w, int32_t *h)
{
    *w = *h = 0;
    VOgChSize(t->size);
    VOgTextsize(s, t->direction, w, h);
}

/* tx_measure of the text's own string for its evaluation: the size kept
 * when the device measures in the font it was kept in, else measured and
 * kept. */
void tx_measure_kept(Text *t, int32_t *w, int32_t *h)
{
    VOgChSize(t->size);
    const unsigned long long font = vo_text_select();
    if (font != 0 && font == t->keptFont) {
        *w = t->kept[0];
        *h = t->kept[1];
        return;
    }
    *w = *h = 0;
    vo_text_size_in(font, t->string, t->direction, w, h);
    t->keptFont = font;
    t->kept[0] = *w;
    t->kept[1] = *h;
}

/* Moves box (x0, y0 holding the anchor) by the position bits and gives it
 * the size (w, h). */
void tx_extent(double *box, uint8_t position, int32_t w, int32_t h)
{
    if (!(position & 4))
        box[0] -= (position & 8) ? w : (w + 1) / 2;
    box[2] = box[0] + w;
    if (!(position & 2))
        box[1] -= (position & 1) ? h : (h + 1) / 2;
    box[3] = box[1] + h;
}

void tx_screen_box(const Text *t, const char *s, VOhandle xf, double *box)
{
    double a[2];
    VOptXfGet(t->anchor, xf, a);
    int32_t w, h;
    tx_measure(t, s, &w, &h);
    box[0] = a[0];
    box[1] = a[1];
    tx_extent(box, t->position, w, h);
}

} // namespace

QN_BEGIN_DECLS

VOhandle VOtxCreate(const char *string, VOhandle anchor, const VOattr *attr)
{
    const VOattr *a = attr ? attr : VOuAtDefault(nullptr);
    Text rec = {};
    rec.h.type = VO_TEXT;
    rec.h.flags = VO_FLAG_CURRENT;
    rec.direction = tx_byte(a->textDirection, 'h');
    rec.position = tx_byte(a->textPosition, 16);
    rec.font = tx_byte(a->font, 0);
    rec.size = tx_byte(a->textSize, 2);
    VOhandle h = 0;
    rec.string = VIstrclone(string ? string : "");
    rec.capacity = (int32_t)strlen(rec.string);
    rec.anchor = sh_hold(anchor);
    rec.fore = sh_color_set(a->foreground) ? sh_hold(a->foreground) : 0;
    rec.back = sh_color_set(a->background) ? sh_hold(a->background) : 0;
    h = sh_add(tx_kind, &rec, "VOtxCreate");
    if (!h) {
        VUfree(rec.string);
        VOobDereference(rec.anchor);
        VOobDereference(rec.fore);
        VOobDereference(rec.back);
    }
    return h;
}

int32_t VOtxStatistic(int32_t which)
{
    return sh_statistic(tx_kind, which);
}

VOhandle VOtxReference(VOhandle tx)
{
    if (Text *t = tx_get(tx))
        t->h.refCount++;
    return tx;
}

void VOtxDereference(VOhandle tx)
{
    Text *t = tx_get(tx);
    if (!t || --t->h.refCount >= 1)
        return;
    VOobEnableBlink(tx, nullptr, 0);
    VUfree(t->string);
    t->string = nullptr;
    VOobDereference(t->anchor);
    VOobDereference(t->fore);
    VOobDereference(t->back);
    t->anchor = t->fore = t->back = 0;
    sh_set_slot_table(tx, t->slots, 0);
    if (t->env)
        VOobClearDspEnv(tx);
    sh_release(tx_kind, t);
}

int32_t VOtxRefCount(VOhandle tx)
{
    Text *t = tx_get(tx);
    return t ? t->h.refCount : -1;
}

VOhandle VOtxClone(VOhandle tx)
{
    Text *t = tx_get(tx);
    if (!t)
        return 0;
    VOattr a;
    VOuAtInit(&a);
    a.textDirection = t->direction;
    a.textPosition = t->position;
    a.font = t->font;
    a.textSize = t->size;
    a.foreground = t->fore ? VOobClone(t->fore) : 0;
    a.background = t->back ? VOobClone(t->back) : 0;
    VOhandle anchor = VOobClone(t->anchor);
    VOhandle copy = VOtxCreate(t->string, anchor, &a);
    if (!copy) {
        sh_drop(anchor);
        sh_drop(a.foreground);
        sh_drop(a.background);
        return 0;
    }
    if (t->slots)
        VOtxSetSlotTable(copy, VOstCloneForObject(t->slots, copy));
    return copy;
}

int32_t VOtxValid(VOhandle h)
{
    return tx_get(h) ? 1 : 0;
}

int32_t VOtxSave(VOhandle tx, VOhandle stream)
{
    Text *t = tx_get(tx);
    if (!t)
        return 0;
    return sh_save(tx, &t->h, t->slots, nullptr, stream, [&] {
        VOptSave(t->anchor, stream);
        sh_write_u8(stream, t->direction);
        sh_write_u8(stream, t->position);
        sh_write_u8(stream, t->font);
        sh_write_u8(stream, t->size);
        VOobSave(t->fore, stream);
        VOobSave(t->back, stream);
        VOsmStrWrite(stream, t->string);
    });
}

VOhandle VOtxRetrieve(VOhandle stream)
{
    return sh_retrieve(stream, VO_TEXT, "VOtxRetrieve", VOtxSetSlotTable, [&]() -> VOhandle {
        bool ok = true;
        VOhandle anchor = VOptRetrieve(stream);
        if (!anchor || vo_sm_damaged(stream))
            ok = false;
        VOattr a;
        VOuAtInit(&a);
        a.textDirection = sh_read_u8(stream);
        a.textPosition = sh_read_u8(stream);
        a.font = sh_read_u8(stream);
        a.textSize = sh_read_u8(stream);
        VOhandle fore = sh_read_color(stream, &ok);
        VOhandle back = sh_read_color(stream, &ok);
        a.foreground = fore;
        a.background = back;
        const char *s = VOsmStrRead(stream);
        VOhandle tx = 0;
        if (ok && !vo_sm_failed(stream))
            tx = VOtxCreate(s, anchor, &a);
        if (!tx)
            sh_discard(stream, {anchor, fore, back});
        return tx;
    });
}

int32_t VOtxTraverse(VOhandle tx, VOtraverseFn fn, intptr_t arg)
{
    Text *t = tx_get(tx);
    if (!t || !fn)
        return 0;
    if (fn(t->anchor, arg))
        return 1;
    if (t->fore && fn(t->fore, arg))
        return 1;
    return (t->back && fn(t->back, arg)) ? 1 : 0;
}

int32_t VOtxAtGet(VOhandle tx, VOattr *attr)
{
    VOuAtInit(attr);
    Text *t = tx_get(tx);
    if (!t)
        return 0;
    attr->textDirection = t->direction;
    attr->textPosition = t->position;
    attr->font = t->font;
    attr->textSize = t->size;
    attr->foreground = t->fore;
    attr->background = t->back;
    return 1;
}

int32_t VOtxAtSet(VOhandle tx, const VOattr *attr)
{
    Text *t = tx_get(tx);
    if (!t || !attr)
        return 0;
    if (attr->textDirection != VO_UNSET_BYTE && attr->textDirection != t->direction) {
        t->direction = attr->textDirection;
        t->keptFont = 0;
    }
    if (attr->textPosition != VO_UNSET_BYTE)
        t->position = attr->textPosition;
    if (attr->font != VO_UNSET_BYTE)
        t->font = attr->font;
    if (attr->textSize != VO_UNSET_BYTE && attr->textSize != t->size) {
        t->size = attr->textSize;
        t->keptFont = 0;
    }
    bool changed = false;
    for (VOhandle Text::*field : {&Text::fore, &Text::back}) {
        VOhandle given = field == &Text::fore ? attr->foreground : attr->background;
        if (!sh_color_set(given))
            continue;
        sh_replace(t->*field, given);
        changed = true;
    }
    if (changed)
        VOobBlinkAtSet(tx, attr->foreground, attr->background);
    return 1;
}

VOhandle VOtxPtGet(VOhandle tx, int32_t n)
{
    Text *t = tx_get(tx);
    if (!t)
        return 0;
    return n == 0 ? 1 : n == 1 ? t->anchor : 0;
}

void VOtxPtSet(VOhandle tx, int32_t n, VOhandle pt)
{
    Text *t = tx_get(tx);
    if (!t || n != 1)
        return;
    sh_replace(t->anchor, pt);
}

void VOtxBox(VOhandle tx, double *box, double *pixelBox)
{
    Text *t = tx_get(tx);
    if (!t) {
        VOuVpEmpty(box);
        for (int i = 0; i < 4; i++)
            pixelBox[i] = 0;
        return;
    }
    double d[2] = {0, 0}, p[2] = {0, 0};
    VOptGet(t->anchor, d, p);
    box[0] = box[2] = d[0];
    box[1] = box[3] = d[1];
    int32_t w, h;
    tx_measure(t, t->string, &w, &h);
    pixelBox[0] = p[0];
    pixelBox[1] = p[1];
    tx_extent(pixelBox, t->position, w, h);
}

int32_t VOtxXfBox(VOhandle tx, VOhandle xf, double *box)
{
    return sh_text_xf_box(VOtxBox, tx, xf, box);
}

int32_t VOtxXformBox(VOhandle tx, VOhandle xf, double *box)
{
    Text *t = tx_get(tx);
    if (!t)
        return 0;
    tx_screen_box(t, t->string, xf, box);
    return 1;
}

int32_t VOtxIntersect(VOhandle tx, VOhandle xf, const double *rect)
{
    Text *t = tx_get(tx);
    if (!t || !rect)
        return 0;
    /* an empty text is picked in the room of one blank */
    double box[4];
    tx_screen_box(t, (t->string && *t->string) ? t->string : " ", xf, box);
    return GXcliprect(box, rect) ? 1 : 0;
}

int32_t VOtxEval(VOhandle tx, int32_t mode, VOevalCtx *ctx, VOgenericFn)
{
    Text *t = tx_get(tx);
    ShapeModes m;
    if (!t || !ctx || !sh_modes(mode, &m))
        return 0;
    double a[2];
    VOptXfGet(t->anchor, ctx->transform, a);
    bool text = t->string && *t->string;
    /* The size the bounds measured, in the text's character size: the
     * drawing that follows (colours set in between) lays the text out
     * with it instead of measuring it again. */
    int32_t size[2] = {0, 0};
    bool measured = false;
    if (m.bounds) {
        if (text) {
            tx_measure_kept(t, &size[0], &size[1]);
            measured = true;
            double box[4] = {a[0], a[1], a[0], a[1]};
            tx_extent(box, t->position, size[0], size[1]);
            t->env = VOobSetBoxDspEnv(box, t->env);
        } else if (t->env) {
            VOobClearDspEnv(tx);
        }
    }
    if (m.draw && text) {
        ShapeColor fore(t->fore, m.erase);
        ShapeBackColor back(t->back, m.erase);
        VOgChSize(t->size);
        if (measured)
            vo_text_draw(t->string, a, t->direction, t->position, ctx->clip, ctx->obscure, size);
        else
            vo_text_draw_kept(t->string, a, t->direction, t->position, ctx->clip, ctx->obscure,
                              t->keptFont ? t->kept : nullptr, t->keptFont);
    }
    return 1;
}

VOhandle VOtxGetSlotTable(VOhandle tx)
{
    Text *t = tx_get(tx);
    return t ? t->slots : 0;
}

int32_t VOtxSetSlotTable(VOhandle tx, VOhandle st)
{
    Text *t = tx_get(tx);
    if (!t)
        return 0;
    sh_set_slot_table(tx, t->slots, st);
    return 1;
}

VOhandle VOtxDspEnv(VOhandle tx, const VOhandle *env)
{
    Text *t = tx_get(tx);
    return t ? sh_dspenv(t->env, env) : 0;
}

const char *VOtxGetString(VOhandle tx)
{
    Text *t = tx_get(tx);
    return t ? t->string : nullptr;
}

void VOtxSetString(VOhandle tx, const char *string)
{
    if (Text *t = tx_get(tx)) {
        sh_set_string(t->string, t->capacity, string, false);
        t->keptFont = 0;
    }
}

QN_END_DECLS

namespace {

const ShapeRow tx_row = {
    VOtxDereference,   /* dereference */
    nullptr,           /* destroy */
    VOtxReference,     /* reference */
    VOtxRefCount,      /* refcount */
    VOtxClone,         /* clone */
    VOtxValid,         /* valid */
    VOtxRetrieve,      /* retrieve */
    VOtxSave,          /* save */
    VOtxTraverse,      /* test */
    VOtxAtGet,         /* AtGet */
    VOtxAtSet,         /* AtSet */
    VOtxPtGet,         /* PtGet */
    VOtxPtSet,         /* PtSet */
    VOtxBox,           /* Box */
    VOtxXfBox,         /* XfBox */
    VOtxXformBox,      /* XformBox */
    VOtxIntersect,     /* intersect */
    VOtxEval,          /* eval */
    VOtxGetSlotTable,  /* GetSlotTable */
    VOtxSetSlotTable,  /* SetSlotTable */
    VOtxDspEnv,        /* DspEnv */
};

} // namespace

void vo_tx_install()
{
    sh_install(VO_TEXT, tx_row);
    VO_services.txCreate = VOtxCreate;
    VO_services.txGetString = VOtxGetString;
}

namespace {
[[maybe_unused]] const bool tx_installed = (vo_tx_install(), true);
}
