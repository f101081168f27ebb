/* Data groups: creation with the defaults, the global list, deep copies
 * and the expanded copy formatters draw from, the context flags with their
 * dependency rules and priorities, slots and buffer number, and the
 * ordered variable list. Called by the graph object, the formatters and
 * the view-file reader; calls the variable descriptors and small records. */
#include <cstring>

#include "qn_error.h"
#include "qn_graphics.h"
#include "qn_logdev.h"
#include "qn_memory.h"
#include "qn_string.h"
#include "qnkit/graphs/graphs_internal.h"

QN_BEGIN_DECLS
QN_DATAGROUP *VC_dglist = nullptr;
// Holds descriptors that belong to no group. VPdgvdremove pushes onto its front, and VGdgvd walks
// it when given a null group.
VDP *VC_hvdlist = nullptr;
QN_DATAGROUP *VC_hdglist = nullptr;
QN_END_DECLS

namespace {

void dg_free(void *p)
{
    if (p)
        VUfree(p);
}

void dg_frame_default(VIframe *f)
{
    std::memset(f, 0, sizeof *f);
    f->type = 1;
    f->width = 1;
    f->color = f->light = f->dark = -2;
    f->left = f->right = f->top = f->bottom = 1;
    f->shade = 0;
}

// Clear rules, in the order they apply: when the flag is off, the bits
// depending on it go.
struct CtxRule {
    uint32_t flag;
    uint32_t clears;
};
// The first row must stay first: it clears flags that the later rows test, so one pass over the
// table is enough. With V_CTX_CONTEXT off, V_CTX_TTICS goes in row one, and row two then finds it
// off and clears V_CTX_MINTTICS and V_CTX_TTICLABELS too.
constexpr CtxRule dg_ctx_rules[] = {
    {V_CTX_CONTEXT, V_CTX_LEGEND | V_CTX_TTICS | V_CTX_D1TICS | V_CTX_D2TICS | V_CTX_VTICS |
                        V_CTX_VALUEGRID | V_CTX_TIMEGRID | V_CTX_ROLLTICS | V_CTX_PITCHTICS |
                        V_CTX_TITLE | V_CTX_D1LABEL | V_CTX_D2LABEL | V_CTX_TLABEL | V_CTX_VLABEL},
    {V_CTX_TTICS, V_CTX_MINTTICS | V_CTX_TTICLABELS},
    {V_CTX_D1TICS, V_CTX_MIND1TICS | V_CTX_D1TICLABELS},
    {V_CTX_D2TICS, V_CTX_MIND2TICS | V_CTX_D2TICLABELS},
    {V_CTX_VTICS, V_CTX_MINVTICS | V_CTX_VTICLABELS},
    {V_CTX_ROLLTICS, V_CTX_ROLLTICLABELS},
    {V_CTX_PITCHTICS, V_CTX_PITCHTICLABELS},
};

// Adds vd to dg at position n (1-based; n below 2 the front, above the
// count the end). vd is unlinked from the unattached list first.
void dg_link_at(QN_DATAGROUP *dg, int32_t n, VDP *vd)
{
    vd_unlink(vd);
    if (!dg->first || n < 2) {
        vd->next = dg->first;
        if (dg->first)
            dg->first->previous = vd;
        // The first descriptor points back at the group itself, while later ones point back at the
        // descriptor before them.
        vd->previous = dg;
        dg->first = vd;
    } else {
        VDP *prev = dg->first;
        // Stops on the descriptor that will precede vd. For n = 3 in a list of four it takes one
        // step, to the second, and vd becomes the third. The test on next makes a too large n end
        // at the tail.
        for (int32_t i = 2; i < n && prev->next; i++)
            prev = prev->next;
        vd->next = prev->next;
        if (vd->next)
            vd->next->previous = vd;
        vd->previous = prev;
        prev->next = vd;
    }
    dg->varCount++;
    vd->inGroup = 1;
    vd->parent = dg;
}

// A descriptor has one pair of links, so it can sit in one list at a time. One that is already in
// a group or has a parent is refused with a severe error and must be removed first.
bool dg_vd_free_to_add(VDP *vd, const char *routine)
{
    if (!VIvdvalid(vd, routine))
        return false;
    if (vd->inGroup || vd->parent) {
        VEerrsignal(VE_SEVERE, 4, "Variable descriptor already in use.", routine);
        return false;
    }
    return true;
}

// Replaces an RGB word in place by the device's colour index. Other words are left as they are.
void dg_resolve(int32_t device, int32_t *word)
{
    if (vg_is_rgb(*word)) {
        int r, g, b;
        vg_spec_rgb(*word, &r, &g, &b);
        *word = VUrgbtoindex(device, r, g, b);
    }
}

} // namespace

QN_BEGIN_DECLS

QN_DATAGROUP *VPdgcreate(void)
{
    QN_DATAGROUP *dg = static_cast<QN_DATAGROUP *>(VUmalloc(sizeof(QN_DATAGROUP)));
    // Zeroing leaves the variable list, title, axes, title font and priority list null and the
    // counts 0, so what is not set below starts out empty.
    std::memset(static_cast<void *>(dg), 0, sizeof *dg);
    dg->next = VC_dglist;
    // The back link holds the address of the head word rather than a group, which lets VPdgdelete
    // unlink the first group by the same write as one further down.
    dg->previous = &VC_dglist;
    if (VC_dglist)
        VC_dglist->previous = dg;
    VC_dglist = dg;
    dg->magic = VI_DG_MAGIC;
    dg->context = V_CTX_DEFAULT;
    dg->effective = V_CTX_DEFAULT;
    dg->vp[0] = dg->vp[1] = 0.0f;
    dg->vp[2] = dg->vp[3] = 32767.0f;
    dg->bkColor = 0;
    dg->frColor = vg_rgb_spec(128, 128, 128);
    // Device 1 stays in force when no device is selected or when the selected one has no positive
    // logical index.
    dg->device = 1;
    if (GRdev_select > 0) {
        int logical = VUgetdevindex(GRdev_select);
        if (logical > 0)
            dg->device = (uint8_t)logical;
    }
    // The buffer number starts equal to the slot count. VPdgslots and VPdgdfbuffernum then keep it
    // from falling below that count.
    dg->slots = 1;
    dg->bufferNum = 1;
    dg->dfd = VIdfdcreate();
    dg->titleColor = VItitlecreate();
    dg->dataBkColor = VItitlecreate();
    dg->ylabelDirection = 'h';
    dg_frame_default(&dg->outerFrame);
    dg_frame_default(&dg->dataFrame);
    return dg;
}

void VPdgdelete(QN_DATAGROUP *dg)
{
    // The null routine name makes the check silent, so an invalid or null group is ignored without
    // an error.
    if (!VIdgvalid(dg, nullptr))
        return;
    // The loop ends only when first becomes null, so it relies on VPvddelete taking the descriptor
    // out of this group's list.
    while (dg->first)
        VPvddelete(dg->first);
    dg_free(dg->title);
    VIdaxfree(dg->axes);
    VIdfdfree(dg->dfd);
    VItitlefree(dg->titleColor);
    VItitlefree(dg->dataBkColor);
    VItitlefontfree(dg->titleFont);
    VIcontext_priority_free(dg->priority);
    // The previous record is a group or the head word; either starts with
    // its next link.
    *static_cast<QN_DATAGROUP **>(dg->previous) = dg->next;
    if (dg->next)
        dg->next->previous = dg->previous;
    dg->magic = 0;
    VUfree(dg);
}

// Builds on VPdgcreate, so the copy is linked into the global list and has to be released with
// VPdgdelete. The parent is not copied, and the effective flags stay at the defaults whatever the
// source holds.
QN_DATAGROUP *VPdgclone(QN_DATAGROUP *dg)
{
    if (!VIdgvalid(dg, nullptr))
        return nullptr;
    QN_DATAGROUP *c = VPdgcreate();
    c->title = VIstrclone(dg->title);
    c->axes = VIdaxclone(dg->axes);
    c->context = dg->context;
    // Each clone is appended, which keeps the source's order and lets VPdgvdadd build up the
    // copy's varCount.
    for (VDP *vd = dg->first; vd; vd = vd->next)
        VPdgvdadd(c, VPvdclone(vd));
    std::memcpy(c->vp, dg->vp, sizeof c->vp);
    c->bufferNum = dg->bufferNum;
    c->bkColor = dg->bkColor;
    c->frColor = dg->frColor;
    c->device = dg->device;
    c->slots = dg->slots;
    c->scroll = dg->scroll;
    c->legendOrientation = dg->legendOrientation;
    // VPdgcreate already gave the copy a title record, which must be freed before the pointer is
    // replaced or it would leak.
    if (dg->titleColor) {
        VItitlefree(c->titleColor);
        c->titleColor = VItitleclone(dg->titleColor);
    }
    if (dg->dataBkColor) {
        VItitlefree(c->dataBkColor);
        c->dataBkColor = VItitleclone(dg->dataBkColor);
    }
    if (dg->dfd) {
        if (dg->dfd->formatter) {
            if (VG_hooks.dfBind) {
                VG_hooks.dfBind(c, dg->dfd->formatter);
            } else {
                // Until the binding is there, the copy shares the source's
                // method table, which is the builder's static one anyway.
                c->dfd->formatter = dg->dfd->formatter;
                c->dfd->methods = dg->dfd->methods;
            }
        }
        // Runs after the formatter is bound, so the copy ends up with the source's arguments
        // whatever the binding left there.
        VIdfargfree(c->dfd->args);
        c->dfd->args = VIdfargclone(dg->dfd->args);
    }
    c->titleFont = VItitlefontclone(dg->titleFont);
    // The count is taken over only with a list, because VGdgcontext_priority reads that many
    // entries without checking the pointer.
    c->priority = VIcontext_priority_clone(dg->priority, dg->priorityCount);
    c->priorityCount = c->priority ? dg->priorityCount : 0;
    c->ylabelDirection = dg->ylabelDirection;
    c->outerFrame = dg->outerFrame;
    c->dataFrame = dg->dataFrame;
    c->bevel = dg->bevel;
    return c;
}

QN_DATAGROUP *VIdgexpand(QN_DATAGROUP *dg)
{
    QN_DATAGROUP *c = VPdgclone(dg);
    if (!c)
        return nullptr;
    // The dependency rules are applied to the copy alone, so the source keeps the flags its caller
    // set.
    VIccffix(c);
    int32_t device = c->device;
    dg_resolve(device, &c->bkColor);
    dg_resolve(device, &c->frColor);
    // VI_NO_GRID_COLOR is a marker and not a colour, so it must pass through unconverted.
    if (c->axes && c->axes->time && c->axes->time->gridColor != VI_NO_GRID_COLOR)
        dg_resolve(device, &c->axes->time->gridColor);
    for (VDP *vd = c->first; vd; vd = vd->next) {
        // A descriptor with at least one threshold has its table converted, and one without has
        // its single colour word resolved.
        if (vd->nctt >= 1)
            VIcttrgbtondx(vd->ctt, vd->nctt, device);
        else
            dg_resolve(device, &vd->color);
        if (vd->valLabel && vd->valLabel->gridColor != VI_NO_GRID_COLOR)
            dg_resolve(device, &vd->valLabel->gridColor);
    }
    return c;
}

QN_DATAGROUP *VPdgexpand(QN_DATAGROUP *dg)
{
    return VIdgexpand(dg);
}

// The routine name doubles as a switch: with a name a bad group signals a severe error, with null
// the caller only gets 0.
int32_t VIdgvalid(QN_DATAGROUP *dg, const char *routine)
{
    if (dg && dg->magic == VI_DG_MAGIC)
        return 1;
    if (routine)
        VEerrsignal(VE_SEVERE, 1, nullptr, routine);
    return 0;
}

/* ---- The variable list ---- */

VDP *VPdgvdadd(QN_DATAGROUP *dg, VDP *vd)
{
    if (!VIdgvalid(dg, "VPdgvdadd") || !dg_vd_free_to_add(vd, "VPdgvdadd"))
        return nullptr;
    dg_link_at(dg, dg->varCount + 1, vd);
    return vd;
}

VDP *VPdgvdinsert(QN_DATAGROUP *dg, int32_t n, VDP *vd)
{
    if (!VIdgvalid(dg, "VPdgvdinsert") || !dg_vd_free_to_add(vd, "VPdgvdinsert"))
        return nullptr;
    dg_link_at(dg, n > dg->varCount ? dg->varCount + 1 : n, vd);
    return vd;
}

VDP *VPdgvdremove(QN_DATAGROUP *dg, int32_t n)
{
    if (!VIdgvalid(dg, "VPdgvdremove") || n < 1 || n > dg->varCount)
        return nullptr;
    VDP *vd = dg->first;
    for (int32_t i = 1; i < n && vd; i++)
        vd = vd->next;
    if (!vd)
        return nullptr;
    // Unlinking has to come before next and previous are overwritten below, since those links
    // still tie the descriptor to its neighbours in the group.
    vd_unlink(vd);
    dg->varCount--;
    vd->inGroup = 0;
    vd->parent = nullptr;
    // The removed descriptor stays alive and goes to the front of the unattached list. With
    // inGroup and parent cleared, it can be added to a group again.
    vd->next = VC_hvdlist;
    if (VC_hvdlist)
        VC_hvdlist->previous = vd;
    vd->previous = &VC_hvdlist;
    VC_hvdlist = vd;
    return vd;
}

VDP *VPdgvdswitch(QN_DATAGROUP *dg, int32_t n, VDP *vd)
{
    // Removal moves the later variables down one place, so inserting at the same n puts vd where
    // the old one stood.
    VDP *removed = VPdgvdremove(dg, n);
    VPdgvdinsert(dg, n, vd);
    return removed;
}

VDP *VGdgvd(QN_DATAGROUP *dg, int32_t n)
{
    if (dg && !VIdgvalid(dg, "VGvdget"))
        return nullptr;
    VDP *vd = dg ? dg->first : VC_hvdlist;
    // For n = 0 the result is a count carried in the pointer, which the caller must cast back and
    // never dereference. Positions start at 1, and one past the end gives null.
    if (n == 0) {
        if (dg)
            return reinterpret_cast<VDP *>((intptr_t)dg->varCount);
        intptr_t count = 0;
        for (; vd; vd = vd->next)
            count++;
        return reinterpret_cast<VDP *>(count);
    }
    if (n < 0)
        return nullptr;
    for (int32_t i = 1; i < n && vd; i++)
        vd = vd->next;
    return vd;
}

VDP *VGvdget(QN_DATAGROUP *dg, int32_t n)
{
    return VGdgvd(dg, n);
}

QN_DATAGROUP *VGdgget(int32_t n)
{
    QN_DATAGROUP *dg = VC_dglist;
    // As in VGdgvd, 0 asks for the count in pointer form. VPdgcreate links at the front, so
    // position 1 is the newest group.
    if (n == 0) {
        intptr_t count = 0;
        for (; dg; dg = dg->next)
            count++;
        return reinterpret_cast<QN_DATAGROUP *>(count);
    }
    if (n < 0)
        return nullptr;
    for (int32_t i = 1; i < n && dg; i++)
        dg = dg->next;
    return dg;
}

/* ---- Context flags ---- */

void VPdgcontext(QN_DATAGROUP *dg, uint32_t mask, int32_t on)
{
    if (!dg)
        return;
    // Only the requested bits change. Dependent flags are left for VIccffix, so switching a parent
    // flag off and on again here does not lose them.
    if (on)
        dg->context |= mask;
    else
        dg->context &= ~mask;
}

uint32_t VGdgcontext(QN_DATAGROUP *dg, uint32_t mask)
{
    return dg ? dg->context & mask : 0;
}

int32_t VGdgcontext_changed(QN_DATAGROUP *dg, uint32_t mask)
{
    // The exclusive or leaves the bits that differ. With context 0110 and effective 0011 it gives
    // 0101, so mask 0001 reports a change and mask 0010 does not.
    return dg && ((dg->context ^ dg->effective) & mask) ? 1 : 0;
}

void VIccfinit(QN_DATAGROUP *dg)
{
    if (!dg)
        return;
    dg->context = V_CTX_DEFAULT;
    dg->effective = V_CTX_DEFAULT;
}

void VIccfcopy(QN_DATAGROUP *from, QN_DATAGROUP *to)
{
    // The target's effective flags are left alone, so VGdgcontext_changed can still report what
    // the copy altered.
    if (from && to)
        to->context = from->context;
}

void VIccffix(QN_DATAGROUP *dg)
{
    if (!dg)
        return;
    for (const CtxRule &r : dg_ctx_rules)
        if (!(dg->context & r.flag))
            dg->context &= ~r.clears;
}

int32_t VPdgcontext_priority(QN_DATAGROUP *dg, const uint32_t *list, int32_t n)
{
    if (!dg)
        return 0;
    if (n < 0 || !list)
        n = 0;
    // The new list is copied before the old one is freed, so a caller may pass the group's own
    // list. An empty or null list drops the priorities and stores a count of 0.
    uint32_t *copy = VIcontext_priority_clone(list, n);
    if (dg->priorityCount)
        VIcontext_priority_free(dg->priority);
    dg->priority = copy;
    dg->priorityCount = n;
    return n;
}

int32_t VGdgcontext_priority(QN_DATAGROUP *dg, uint32_t *out, int32_t max)
{
    if (!dg)
        return 0;
    // A null buffer asks for the stored count, so a caller can size its array before fetching the
    // entries.
    if (!out)
        return dg->priorityCount;
    int32_t n = dg->priorityCount < max ? dg->priorityCount : max;
    if (n < 0)
        n = 0;
    for (int32_t i = 0; i < n; i++)
        out[i] = dg->priority[i];
    return n;
}

int32_t VGdgeffective_context_priority(QN_DATAGROUP *dg, uint32_t *out, int32_t max)
{
    if (!out)
        return 28;
    if (!dg || !VG_hooks.effectivePriority)
        return 0;
    // At most 28 entries are requested from the hook: max 40 gives 28 and max 5 gives 5.
    int32_t n = max < 28 ? max : 28;
    if (n <= 0)
        return 0;
    VG_hooks.effectivePriority(dg, out, n);
    return n;
}

// The caller owns the returned copy and frees it with VIcontext_priority_free. An empty list gives
// null, not a zero-sized block.
uint32_t *VIcontext_priority_clone(const uint32_t *list, int32_t n)
{
    if (!list || n <= 0)
        return nullptr;
    uint32_t *c = static_cast<uint32_t *>(VUmalloc(sizeof(uint32_t) * (size_t)n));
    std::memcpy(c, list, sizeof(uint32_t) * (size_t)n);
    return c;
}

void VIcontext_priority_free(uint32_t *list)
{
    dg_free(list);
}

/* ---- Slots, buffer number, parent ---- */

void VPdgslots(QN_DATAGROUP *dg, int32_t n)
{
    if (!dg)
        return;
    // A count below 1 only warns and keeps the old slots. Larger counts are capped before the
    // 16-bit cast, so 40000 is stored as 32767 and does not turn negative.
    if (n < 1)
        VEerrsignal(VE_WARNING, 4, "Count <= 0", "VPdgslots");
    else
        dg->slots = (int16_t)(n > 32767 ? 32767 : n);
    // Raising the slots above the buffer number pulls the buffer number up with them, while
    // lowering them leaves it alone.
    if (dg->bufferNum < dg->slots)
        dg->bufferNum = dg->slots;
}

void VPdgdfbuffernum(QN_DATAGROUP *dg, int32_t n)
{
    if (!dg)
        return;
    if (n < dg->slots)
        VEerrsignal(VE_WARNING, 4, "Buffernum <= slotcount", "VPdgdfbuffernum");
    else
        dg->bufferNum = (int16_t)(n > 32767 ? 32767 : n);
}

void VPdgparent(QN_DATAGROUP *dg, VOhandle parent)
{
    if (!dg)
        return;
    // A parent cannot be replaced directly: it must first be cleared by passing 0, after which a
    // new one is accepted.
    if (dg->parent && parent) {
        VEerrsignal(VE_SEVERE, 19, "DG has parent already.", "VPdgparent");
        return;
    }
    dg->parent = parent;
}

VOhandle VGdgparent(QN_DATAGROUP *dg)
{
    return dg ? dg->parent : 0;
}

int32_t varsize(QN_DATAGROUP *dg)
{
    if (!dg || !dg->first)
        return 1;
    VDP *vd = dg->first;
    if (vd->dim1 + vd->dim2 + vd->samples == 0)
        return 1;
    // Only the first variable is measured. Sizes 10, 20 and 100 give 20000, a zero among them
    // gives 1, and a product beyond 32 bits is capped at INT32_MAX.
    int64_t n = (int64_t)vd->dim1 * vd->dim2 * vd->samples;
    if (n < 1)
        return 1;
    return n > INT32_MAX ? INT32_MAX : (int32_t)n;
}

QN_END_DECLS
