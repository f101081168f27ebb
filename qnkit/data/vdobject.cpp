/* Variable-descriptor objects (type 24, VOvd): a variable descriptor held
 * as an object with a kind letter in the header's flags byte, a datum and
 * the last value seen, the change test that colour dynamics use, the parent
 * field shared with threshold tables, the stream body (the descriptor's
 * body from graphbody.cpp, then the datum) and row 24 of the object-type
 * interface with the object layer's variable-descriptor seams. */
#include <cstdarg>
#include <cstring>

#include "data_internal.h"
#include "graphbody_internal.h"
#include "qnkit/graphs/graphs_internal.h"
#include "vdobject_internal.h"
#include "viewfile_internal.h"
#include "qnkit/objects/objects_internal.h"
#include "qnkit/runtime/dynamic_internal.h"
#include "qn_color.h"
#include "qn_colortable.h"
#include "qn_datasource.h"
#include "qn_deque.h"
#include "qn_error.h"
#include "qn_graphattr.h"
#include "qn_graphbody.h"
#include "qn_graphics.h"
#include "qn_memory.h"
#include "qn_stream.h"
#include "qn_string.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"

QN_BEGIN_DECLS
int32_t M_warn_multiparent = 0;
QN_END_DECLS

namespace {

struct VdObject {
    VOheader h;         /* type 24; flags: the kind letter */
    VDP *vdp;           /* the wrapped descriptor; its parent is this object */
    intptr_t datum;     /* 'c' a colour (one reference), 't' an owned text, else a word */
    intptr_t last;      /* 'c' the colour of the last value (one reference) or 0,
                           't' an owned text or 0, else the last normalised value */
    int16_t lastNorm;   /* the normalised value at the last read, -1 at first */
    VOhandle parent;    /* 0, one parent, or a deque of parents */
};

VOheapPool *vd_pool;
int32_t vd_live;

VdObject *vd_rec(VOhandle h)
{
    return vo_pool_rec<VdObject>(vd_pool, h, VO_VARDESC);
}

bool vd_kind_ok(int kind)
{
    return kind == VO_VD_COLOR || kind == VO_VD_NUMBER || kind == VO_VD_TEXT;
}

void vd_free_text(intptr_t &text)
{
    if (text)
        VUfree(reinterpret_cast<void *>(text));
    text = 0;
}

void vd_drop_colour(intptr_t &colour)
{
    VOobDereference((VOhandle)colour);
    colour = 0;
}

/* Clamps what an accessor answered to the normalised range, -1 for none. */
int16_t vd_clamp_norm(intptr_t n)
{
    if (n < 0)
        return -1;
    return (int16_t)(n > 32767 ? 32767 : n);
}

/* The normalised value of the descriptor's first element, read now (the
 * descriptor keeps it as its last value); -1 for no valid descriptor. The
 * validity test is VIvdvalid's without a routine to report to. */
inline int16_t vd_norm_of(VDP *vdp)
{
    if (!vdp || vdp->magic != VI_VD_MAGIC)
        return -1;
    return vd_clamp_norm(vd_norm_first(vdp));
}

/* The colour word a normalised value selects from the descriptor's colour
 * thresholds (the first threshold not below the value, the last one when
 * every threshold lies below it) or its single colour; -1 gives 0. A word
 * in RGB form becomes the current device's nearest index when a device is
 * current; without one it stays in RGB form. */
int32_t vd_band_colour(VDP *vdp, int32_t n)
{
    if (n < 0 || !VIvdvalid(vdp, nullptr))
        return 0;
    int32_t word = vdp->color;
    if (vdp->nctt > 0 && vdp->ctt) {
        word = vdp->ctt[vdp->nctt - 1].color;
        for (int32_t i = 0; i < vdp->nctt; i++)
            if (vdp->ctt[i].threshold >= n) {
                word = vdp->ctt[i].color;
                break;
            }
    }
    int dev = -1;
    if (((uint32_t)word >> 24) != 0 && GRcurrent_dev(&dev) == 1)
        VUclrindex(&word);
    return word;
}

/* A colour object of a colour word: an index colour, or an RGB colour for a
 * word still in RGB form. */
VOhandle vd_colour_object(int32_t word)
{
    if (((uint32_t)word >> 24) != 0) {
        uint32_t w = (uint32_t)word;
        return VOcoCreate('s', &w);
    }
    return VOcoCreate('i', (int)word);
}

/* Gives up the descriptor: one bound to a data source variable is unbound
 * and deleted through the data model, any other deleted. */
void vd_release_vdp(VDP *vdp)
{
    if (!VIvdvalid(vdp, nullptr))
        return;
    vdp->parent = nullptr;
    if (VGvd_accmode(vdp) == 3)
        MRvd(vdp);
    else
        VPvddelete(vdp);
}

/* Makes the object on vdp: the datum copied (text) or referenced (colour).
 * The descriptor must not have a parent yet. */
VOhandle vd_make(VDP *vdp, int32_t kind, intptr_t datum, const char *routine)
{
    if (VGvdparent(vdp)) {
        VEerrsignal(VE_SEVERE, 19, "VDP has parent already.", routine);
        return 0;
    }
    if (!vd_pool)
        vd_pool = VOhpCreate(sizeof(VdObject), (uint32_t)(vdInitialHeapSize > 0 ? vdInitialHeapSize : 0));
    VdObject rec;
    std::memset(&rec, 0, sizeof rec);
    rec.h.type = VO_VARDESC;
    rec.h.flags = (uint8_t)kind;
    rec.vdp = vdp;
    rec.lastNorm = -1;
    if (kind == VO_VD_TEXT) {
        rec.datum = reinterpret_cast<intptr_t>(VIstrclone(reinterpret_cast<const char *>(datum)));
    } else if (kind == VO_VD_COLOR) {
        rec.datum = (intptr_t)VOobReference((VOhandle)datum);
    } else {
        rec.datum = datum;
        rec.last = -1;
    }
    void *slot = vd_pool ? VOhpAdd(vd_pool, &rec) : nullptr;
    if (!slot) {
        if (kind == VO_VD_TEXT)
            vd_free_text(rec.datum);
        else if (kind == VO_VD_COLOR)
            vd_drop_colour(rec.datum);
        VEerrsignal(VE_SEVERE, 5, "Out of QN_VARDESC heap space.", routine);
        return 0;
    }
    vd_live++;
    VOhandle h = vo_handle(slot);
    VPvdparent(vdp, reinterpret_cast<void *>((uintptr_t)h));
    return h;
}

/* Deletes a descriptor that a failed body read made and nobody owns: out
 * of the current restore's table first (when it is there), so that the
 * table names nothing freed. */
void vd_discard_vdp(VDP *vdp)
{
    if (!VIvdvalid(vdp, nullptr) || VGvdparent(vdp) || vdp->inGroup)
        return;
    if (vf::Restore *rt = vf::rt_current()) {
        auto it = rt->idOf.find(vdp);
        if (it != rt->idOf.end() && GB_hooks.dropEntry)
            GB_hooks.dropEntry(it->second, vdp);
        else if (it != rt->idOf.end())
            return;
    }
    vd_release_vdp(vdp);
}

/* The datum of a stream body by kind: a copied text, a colour (no
 * reference taken), or a word. ok turns false when the stream failed. */
intptr_t vd_read_datum(VOhandle stream, int kind, bool *ok)
{
    if (kind == VO_VD_TEXT) {
        const char *s = VOsmStrRead(stream);
        if (vo_sm_failed(stream) || vo_sm_damaged(stream))
            *ok = false;
        return reinterpret_cast<intptr_t>(VIstrclone(s));
    }
    if (kind == VO_VD_COLOR) {
        VOhandle c = vo_retrieve_typed(stream, VO_COLOR_TYPES, 4);
        if (vo_sm_failed(stream) || vo_sm_damaged(stream))
            *ok = false;
        return (intptr_t)c;
    }
    int32_t w = vo_read_i32(stream);
    if (vo_sm_failed(stream))
        *ok = false;
    return (intptr_t)w;
}

} // namespace

/* VOvdDvGet on a checked record. */
intptr_t vd_dv_get(VdObject *r);

/* ---- Parents, shared with threshold tables ---- */

int32_t vd_parent_add(VOheader &h, VOhandle &field, VOhandle parent, const char *message,
                      const char *routine)
{
    if (!parent || !VOobValid(parent))
        return 0;
    if (!field) {
        field = parent;
        h.typeField &= (uint16_t)~VD_PARENT_DEQUE;
        return 1;
    }
    bool deque = (h.typeField & VD_PARENT_DEQUE) != 0;
    if (deque ? VOdqHasEntry(field, (intptr_t)parent) != 0 : field == parent)
        return 1;
    if (M_warn_multiparent)
        VEerrsignal(VE_WARNING, 19, message, routine);
    if (!deque) {
        VOhandle dq = VOdqCreateGeneric(10, nullptr, nullptr, nullptr);
        if (!dq)
            return 0;
        VOdqReference(dq);
        VOdqAddIndexed(dq, 0, (intptr_t)field);
        field = dq;
        h.typeField |= VD_PARENT_DEQUE;
    }
    VOdqAddIndexed(field, 0, (intptr_t)parent);
    return 1;
}

int32_t vd_parent_delete(VOheader &h, VOhandle &field, VOhandle parent)
{
    if (!field || !parent)
        return 0;
    if (!(h.typeField & VD_PARENT_DEQUE)) {
        if (field != parent)
            return 0;
        field = 0;
        return 1;
    }
    if (!VOdqHasEntry(field, (intptr_t)parent))
        return 0;
    VOdqDelete(field, (intptr_t)parent);
    if (VOdqSize(field) == 0)
        vd_parent_release(h, field);
    return 1;
}

void vd_parent_release(VOheader &h, VOhandle &field)
{
    if (h.typeField & VD_PARENT_DEQUE)
        VOdqDereference(field);
    h.typeField &= (uint16_t)~VD_PARENT_DEQUE;
    field = 0;
}

int32_t vd_normalised(VOhandle vd)
{
    VdObject *r = vd_rec(vd);
    return r ? vd_norm_of(r->vdp) : -1;
}

QN_BEGIN_DECLS

/* ---- Creation, references, copies ---- */

VOhandle VOvdCreate(void *variable, int32_t kind, intptr_t datum)
{
    if (!variable)
        return 0;
    VDP *vdp = nullptr;
    bool made = false;
    if (MGvdscheckf(static_cast<DSVAR *>(variable)) == M_CHK_DSVAR) {
        vdp = MCvd(static_cast<DSVAR *>(variable));
        made = true;
    } else if (VIvdvalid(static_cast<VDP *>(variable), nullptr)) {
        vdp = static_cast<VDP *>(variable);
    }
    if (!vdp)
        return 0;
    VOhandle h = vd_make(vdp, kind, datum, "VOvdCreate");
    if (!h && made)
        MRvd(vdp);
    return h;
}

int32_t VOvdStatistic(int32_t which)
{
    return which == 99 ? vd_live : 0;
}

VOhandle VOvdReference(VOhandle ob)
{
    if (VdObject *r = vd_rec(ob))
        r->h.refCount++;
    return ob;
}

/* Below one reference: the datum and the last value, the descriptor and a
 * parent deque are released, then the record. A release that its own parts
 * start again (through a holder of this object) is ignored. */
void VOvdDereference(VOhandle ob)
{
    VdObject *r = vd_rec(ob);
    if (!r || (r->h.typeField & VD_RELEASING) || --r->h.refCount >= 1)
        return;
    r->h.typeField |= VD_RELEASING;
    int kind = r->h.flags;
    if (kind == VO_VD_TEXT) {
        vd_free_text(r->datum);
        vd_free_text(r->last);
    } else if (kind == VO_VD_COLOR) {
        vd_drop_colour(r->datum);
        vd_drop_colour(r->last);
    }
    VDP *vdp = r->vdp;
    r->vdp = nullptr;
    vd_release_vdp(vdp);
    vd_parent_release(r->h, r->parent);
    VOhpDelete(vd_pool, r);
    vd_live--;
}

int32_t VOvdRefCount(VOhandle ob)
{
    VdObject *r = vd_rec(ob);
    return r ? r->h.refCount : -1;
}

int32_t VOvdValid(VOhandle ob)
{
    VdObject *r = vd_rec(ob);
    return r && vd_kind_ok(r->h.flags) ? 1 : 0;
}

VOhandle VOvdClone(VOhandle ob)
{
    VdObject *r = vd_rec(ob);
    if (!r)
        return 0;
    VDP *copy = MCvdclone(r->vdp);
    if (!copy)
        return 0;
    VOhandle h = vd_make(copy, r->h.flags, r->datum, "VOvdClone");
    if (!h)
        vd_release_vdp(copy);
    return h;
}

/* ---- The stream body ---- */

int32_t VOvdSave(VOhandle ob, VOhandle stream)
{
    VdObject *r = vd_rec(ob);
    if (!r)
        return 0;
    VOsmObWrite(stream, ob);
    if (VOsmHasEntry(stream, ob))
        return 1;
    bool ok = MAvdsave(r->vdp, stream) != 0;
    switch (r->h.flags) {
    case VO_VD_TEXT:
        ok = VOsmStrWrite(stream, reinterpret_cast<const char *>(r->datum)) != 0 && ok;
        break;
    case VO_VD_COLOR:
        ok = VOobSave((VOhandle)r->datum, stream) != 0 && ok;
        break;
    default:
        ok = vo_write_i32(stream, (int32_t)r->datum) == 4 && ok;
        break;
    }
    return VOsmAddEntry(stream, ob, 0) && ok ? 1 : 0;
}

/* The reference, the descriptor, the datum by the kind in the reference's
 * flags byte. A kind other than 'c', 'n' and 't', a descriptor that is
 * missing or already belongs to another object, and a body cut short,
 * damage the stream. */
VOhandle VOvdRetrieve(VOhandle stream)
{
    const char *routine = "VOvdRetrieve";
    VOsmObRef ref = {0, 0, 0};
    uint32_t saved = VOsmObRead(stream, &ref);
    VOhandle found = 0;
    if (vo_sm_open(stream, saved, ref.type, VO_VARDESC, &found, routine) != VO_SM_BODY)
        return found;
    int kind = ref.flags;
    if (!vd_kind_ok(kind)) {
        vo_sm_damage(stream, "Object stream damaged: unknown variable-descriptor object kind.", routine);
        return vo_sm_close(stream, saved, 0);
    }
    VDP *vdp = MAvdretrieve(stream);
    bool ok = !vo_sm_failed(stream) && !vo_sm_damaged(stream);
    intptr_t datum = ok ? vd_read_datum(stream, kind, &ok) : 0;
    if (ok && !vdp) {
        vo_sm_damage(stream, "Object stream damaged: a variable-descriptor object without its descriptor.",
                     routine);
        ok = false;
    } else if (ok && VGvdparent(vdp)) {
        vo_sm_damage(stream, "Object stream damaged: a variable descriptor of two objects.", routine);
        ok = false;
    }
    VOhandle h = ok ? vd_make(vdp, kind, datum, routine) : 0;
    if (kind == VO_VD_TEXT)
        vd_free_text(datum);
    else if (kind == VO_VD_COLOR && !h && datum && vo_type((VOhandle)datum))
        vo_sm_hold(stream, (VOhandle)datum);
    if (!h && vdp)
        vd_discard_vdp(vdp);
    return vo_sm_close(stream, saved, h);
}

/* ---- The descriptor ---- */

VDP *VOvdGetVdp(VOhandle ob)
{
    VdObject *r = vd_rec(ob);
    return r ? r->vdp : nullptr;
}

VDP *VOvdAddress(VOhandle ob)
{
    return VOvdGetVdp(ob);
}

int32_t VOvdSetInfo(VOhandle ob, ...)
{
    VdObject *r = vd_rec(ob);
    if (!r || !VIvdvalid(r->vdp, nullptr))
        return 0;
    va_list ap;
    va_start(ap, ob);
    int32_t result = VPvdvainfo(r->vdp, ap);
    va_end(ap);
    return result;
}

int32_t VOvdGetInfo(VOhandle ob, ...)
{
    VdObject *r = vd_rec(ob);
    if (!r || !VIvdvalid(r->vdp, nullptr))
        return 0;
    va_list ap;
    va_start(ap, ob);
    int32_t result = VGvdvainfo(r->vdp, ap);
    va_end(ap);
    return result;
}

int32_t VOvdSwitch(VOhandle ob, VDP *vdp)
{
    VdObject *r = vd_rec(ob);
    if (!r || !VIvdvalid(vdp, nullptr))
        return 0;
    if (vdp == r->vdp)
        return 1;
    if (VGvdparent(vdp)) {
        VEerrsignal(VE_SEVERE, 19, "VDP has parent already.", "VOvdSwitch");
        return 0;
    }
    VDP *old = r->vdp;
    r->vdp = vdp;
    dm_links_changed();
    VPvdparent(vdp, reinterpret_cast<void *>((uintptr_t)ob));
    vd_release_vdp(old);
    return 1;
}

/* ---- Values ---- */

VOhandle VOvdReset(VOhandle ob)
{
    VdObject *r = vd_rec(ob);
    if (!r)
        return ob;
    if (r->h.flags == VO_VD_TEXT)
        vd_free_text(r->last);
    else if (r->h.flags == VO_VD_COLOR)
        vd_drop_colour(r->last);
    else
        r->last = -1;
    r->lastNorm = -1;
    return ob;
}

int32_t VOvdChanged(VOhandle ob)
{
    VdObject *r = vd_rec(ob);
    if (!r)
        return 0;
    int16_t n = vd_norm_of(r->vdp);
    if (n == r->lastNorm)
        return 0;
    if (r->h.flags != VO_VD_COLOR)
        return 1;
    return vd_band_colour(r->vdp, n) != vd_band_colour(r->vdp, r->lastNorm) ? 1 : 0;
}

int32_t VOvdType(VOhandle ob)
{
    VdObject *r = vd_rec(ob);
    return r ? r->h.flags : 0;
}

int32_t VOvdColor(VOhandle)
{
    return 0;
}

int32_t VOvdDigits(VOhandle)
{
    return 0;
}

intptr_t VOvdSvGet(VOhandle ob)
{
    VdObject *r = vd_rec(ob);
    return r ? r->datum : 0;
}

/* Only the text kind owns its datum as a text: the other kinds keep words,
 * which are never freed. */
intptr_t VOvdSvPut(VOhandle ob, intptr_t value)
{
    VdObject *r = vd_rec(ob);
    if (!r)
        return 0;
    if (r->h.flags == VO_VD_COLOR) {
        VOhandle old = (VOhandle)r->datum;
        r->datum = (intptr_t)VOobReference((VOhandle)value);
        VOobDereference(old);
    } else if (r->h.flags == VO_VD_TEXT) {
        if (value != r->datum) {
            intptr_t copy = reinterpret_cast<intptr_t>(VIstrclone(reinterpret_cast<const char *>(value)));
            vd_free_text(r->datum);
            r->datum = copy;
        }
    } else {
        r->datum = value;
    }
    return r->datum;
}

/* The value read now, recorded as the last one. The text kind gives 0. */
intptr_t VOvdDvGet(VOhandle ob)
{
    VdObject *r = vd_rec(ob);
    return r ? vd_dv_get(r) : 0;
}

QN_END_DECLS

intptr_t vd_dv_get(VdObject *r)
{
    int16_t n = vd_norm_of(r->vdp);
    r->lastNorm = n;
    switch (r->h.flags) {
    case VO_VD_COLOR: {
        vd_drop_colour(r->last);
        if (n == -1)
            return r->datum;
        VOhandle c = vd_colour_object(vd_band_colour(r->vdp, n));
        r->last = (intptr_t)VOobReference(c);
        return (intptr_t)c;
    }
    case VO_VD_TEXT:
        return 0;
    default:
        r->last = n;
        return n;
    }
}

bool vd_valid_vdp(VOhandle vd, VDP **vdp)
{
    VdObject *r = vd_rec(vd);
    bool ok = r && vd_kind_ok(r->h.flags);
    *vdp = ok ? r->vdp : nullptr;
    return ok;
}

int32_t vd_table_norm(VOhandle vd)
{
    VdObject *r = vd_rec(vd);
    if (!r)
        return -1;
    if (r->h.flags == VO_VD_NUMBER) {
        /* vd_dv_get of the number kind: the value read now is the last one */
        int16_t n = vd_norm_of(r->vdp);
        r->lastNorm = n;
        r->last = n;
        return n;
    }
    if (!vd_kind_ok(r->h.flags))
        return -1;
    return vd_norm_of(r->vdp);
}

QN_BEGIN_DECLS

/* ---- Parents and walks ---- */

int32_t VOvdAddParent(VOhandle ob, VOhandle parent)
{
    VdObject *r = vd_rec(ob);
    return r ? vd_parent_add(r->h, r->parent, parent, "Setting multiple parents for VD deprecated.",
                             "VOvdAddParent")
             : 0;
}

int32_t VOvdDeleteParent(VOhandle ob, VOhandle parent)
{
    VdObject *r = vd_rec(ob);
    return r ? vd_parent_delete(r->h, r->parent, parent) : 0;
}

VOhandle VOvdGetParent(VOhandle ob)
{
    VdObject *r = vd_rec(ob);
    return r ? r->parent : 0;
}

int32_t VOvdForEachVdp(VOhandle ob, VOvdpFn fn, void *data)
{
    VdObject *r = vd_rec(ob);
    if (!r || !fn)
        return 0;
    return fn(ob, r->vdp, data);
}

QN_END_DECLS

namespace {

const VOrow vd_row = {
    VOvdDereference,   /* dereference */
    nullptr,           /* destroy */
    VOvdReference,     /* reference */
    VOvdRefCount,      /* refcount */
    VOvdClone,         /* clone */
    VOvdValid,         /* valid */
    VOvdRetrieve,      /* retrieve */
    VOvdSave,          /* save */
    nullptr,           /* test */
    nullptr,           /* AtGet */
    nullptr,           /* AtSet */
    nullptr,           /* PtGet */
    nullptr,           /* PtSet */
    nullptr,           /* Box */
    nullptr,           /* XfBox */
    nullptr,           /* XformBox */
    nullptr,           /* intersect */
    nullptr,           /* eval */
    nullptr,           /* GetSlotTable */
    nullptr,           /* SetSlotTable */
    nullptr,           /* DspEnv */
};

/* The object layer's seams: handles where it wants handles (the text kind's
 * datum is no handle and reads as 0 there), descriptors as words. */
VOhandle seam_dv_get(VOhandle ob)
{
    return VOvdType(ob) == VO_VD_TEXT ? 0 : (VOhandle)VOvdDvGet(ob);
}

VOhandle seam_sv_get(VOhandle ob)
{
    return VOvdType(ob) == VO_VD_TEXT ? 0 : (VOhandle)VOvdSvGet(ob);
}

intptr_t seam_get_vdp(VOhandle ob)
{
    return reinterpret_cast<intptr_t>(VOvdGetVdp(ob));
}

/* A new object of the kind that reads what the descriptor reads: on its
 * variable when it is bound to one, else on a copy of the descriptor (its
 * base may be plain data, which is no record to build on). */
VOhandle seam_create_like(intptr_t from, int32_t kind, intptr_t argument)
{
    VDP *vdp = reinterpret_cast<VDP *>(from);
    if (!VIvdvalid(vdp, nullptr))
        return 0;
    if (VGvd_accmode(vdp) == 3)
        return VOvdCreate(VGvdbase(vdp), kind, argument);
    VDP *copy = VPvdclone(vdp);
    if (!copy)
        return 0;
    VOhandle h = VOvdCreate(copy, kind, argument);
    if (!h)
        VPvddelete(copy);
    return h;
}

void seam_drange(intptr_t vdp, double *low, double *high)
{
    VGvd_drange(reinterpret_cast<VDP *>(vdp), low, high);
}

void seam_set_drange(intptr_t vdp, double low, double high)
{
    VPvd_drange(reinterpret_cast<VDP *>(vdp), low, high);
}

void seam_ctt(intptr_t vdp, int32_t *count, const void **table)
{
    VIctt *t = nullptr;
    VGvdctt(reinterpret_cast<VDP *>(vdp), count, &t);
    if (table)
        *table = t;
}

int32_t seam_warn_multiparent()
{
    return M_warn_multiparent != 0 ? 1 : 0;
}

} // namespace

const void *vdo_ahead_lines(VOhandle vd, DyLines &out)
{
    VdObject *r = vd_rec(vd);
    if (!r)
        return nullptr;
    out.add_record(r, sizeof *r);
    return vd_ahead_lines(r->vdp, out);
}

const void *vdo_first_element(VOhandle vd)
{
    VdObject *r = vd_rec(vd);
    return r ? vd_first_element(r->vdp) : nullptr;
}

void vo_vd_install()
{
    vo_install_row(VO_VARDESC, vd_row);
    VO_services.vdDvGet = seam_dv_get;
    VO_services.vdChanged = VOvdChanged;
    VO_services.vdValid = VOvdValid;
    VO_services.vdType = VOvdType;
    VO_services.vdSvGet = seam_sv_get;
    VO_services.vdGetVdp = seam_get_vdp;
    VO_services.vdCreateLike = seam_create_like;
    VO_services.vdDrange = seam_drange;
    VO_services.vdSetDrange = seam_set_drange;
    VO_services.vdCtt = seam_ctt;
    VO_services.warnMultiParent = seam_warn_multiparent;
}

namespace {
[[maybe_unused]] const bool vd_installed = (vo_vd_install(), true);
}
