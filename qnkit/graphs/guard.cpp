/* The graph-type guard, the display-data snapshot and its two digests, and
 * the limits of every graph type. Formatters call these from their setup
 * (on the expanded copy of a group) and cleanup; the guard repairs the
 * copy through the descriptor setters of the variable descriptors. */
#include <cmath>
#include <cstring>

#include "qn_error.h"
#include "qn_guard.h"
#include "qn_logdev.h"
#include "qn_memory.h"
#include "qnkit/data/data_internal.h"
#include "qnkit/graphs/graphs_internal.h"

namespace {

// Brings a group of variables within a graph type's limits and copies the group's display state
// into a record. A limits entry, such as one looked up by formatter word, drives the guard, which
// changes the group in place in a fixed order: drop, compare, limit slots, fold, repair log scales
// and accessors, cut. The snapshot does not depend on the guard: extraction builds a group digest
// and an array of variable digests, and the sweep releases both, taking the array's length from
// the group digest.
constexpr int16_t gd_any = 32767;

// The limits of every graph type, by formatter word.
constexpr VDlimits gd_limits[] = {
    {"VDfader", 1, 1, 1, 1},
    {"VDhorizon", 1, 1, 4, 3},
    {"VDmovedrawing", 1, 1, 4, 3},
    {"VDvstrip97", 1, 1, 10, 0},
    {"VDwaterfall97", 1, 1, 10, 0},
    {"VDvstrip_r97", 1, 1, 10, 0},
    {"VDwaterfall_r97", 1, 1, 10, 0},
    {"VDbar", 1, 1, 10, 1},
    {"VDpig", 1, 1, 10, 1},
    {"VDcenter", 1, 1, 10, 1},
    {"VDbarsolid", 1, 1, 10, 1},
    {"VDpoints", 1, 1, 10, 1},
    {"VDbarpacked", 1, 1, 10, 1},
    {"VDhighlow", 1, 1, 10, 1},
    {"VDpigdist", 1, 1, 10, 1},
    {"VDbarhoriz", 1, 1, 10, 1},
    {"VDindicator", 1, 1, 10, 1},
    {"VDline", 1, 1, 10, 1},
    {"VDlinefill", 1, 1, 10, 1},
    {"VDstep", 1, 1, 10, 1},
    {"VDlinedist", 1, 1, 10, 1},
    {"VDradial", 1, 1, 10, 1},
    {"VDne_radial", 1, 1, 10, 1},
    {"VDstrip", 1, 1, 10, 1},
    {"VDstripras", 1, 1, 10, 1},
    {"VDvstrip", 1, 1, 10, 1},
    {"VDwaterfall", 1, 1, 10, 1},
    {"VDvstrip_r", 1, 1, 10, 1},
    {"VDwaterfall_r", 1, 1, 10, 1},
    {"VDcontroller", 1, 1, 12, 3},
    {"VDhorizcontroller", 1, 1, 12, 3},
    {"VDpie", 1, 1, 12, 3},
    {"VDbarline", 1, 1, 13, 1},
    {"VDhiloline", 1, 1, 13, 1},
    {"VDptsline", 1, 1, 13, 1},
    {"VDhilobar", 1, 1, 13, 1},
    {"VDbarpackedline", 1, 1, 13, 1},
    {"VDscatter", 1, 1, 20, 0},
    {"VDweb", 1, 1, 20, 0},
    {"VDimpulse", 1, 1, 20, 0},
    {"VDimpulseto0", 1, 1, 20, 0},
    {"VDmultiyweb", 1, 1, 20, 0},
    {"VDbarplstacked", 1, 1, 32, 1},
    {"VDlinefstacked", 1, 1, 32, 1},
    {"VDlinestacked", 1, 1, 32, 1},
    {"VDstripstacked", 1, 1, 32, 1},
    {"VDarts", 1, 1, 99, 1},
    {"VDrtline", 1, 1, 100, 1},
    {"VDrtstep", 1, 1, 100, 1},
    {"VDbullseye", 2, 1, 25, 1},
    {"VDcolorbar", 250, 1, 1, 1},
    {"VDspectro", 250, 1, 1, 1},
    {"VDspectrointp", 250, 1, 1, 1},
    {"VDspectrostacked", 250, 1, 16, 1},
    {"VDspectrointpstkd", 250, 1, 16, 1},
    {"VDknob", gd_any, gd_any, 1, 0},
    {"VDnull", gd_any, gd_any, 1, 0},
    {"VDmeter", gd_any, gd_any, 1, 1},
    {"VD3d", gd_any, gd_any, 1, 3},
    {"VD3dsurface", gd_any, gd_any, 1, 3},
    {"VDcontour", gd_any, gd_any, 1, 3},
    {"VDdial360", gd_any, gd_any, 1, 3},
    {"VDalt12", gd_any, gd_any, 1, 3},
    {"VDfcontour", gd_any, gd_any, 1, 3},
    {"VDanclock", gd_any, gd_any, 2, 0},
    {"VDtitle", gd_any, gd_any, 2, 2},
    {"VDtext", gd_any, gd_any, 2, 2},
    {"VDfan", gd_any, gd_any, 2, 3},
    {"VDbox", gd_any, gd_any, 3, 3},
    {"VDcircle", gd_any, gd_any, 3, 3},
    {"VDtriangle", gd_any, gd_any, 3, 3},
    {"VDsize", gd_any, gd_any, 3, 3},
    {"VDvector", gd_any, gd_any, 3, 3},
    {"VDhistdial", gd_any, gd_any, 5, 1},
    {"VDclock", gd_any, gd_any, 5, 3},
    {"VDdial", gd_any, gd_any, 5, 3},
    {"VDdigits", gd_any, gd_any, 5, 3},
    {"VDface", gd_any, gd_any, 5, 3},
    {"VDflowfield", gd_any, gd_any, 5, 3},
    {"VDrects", gd_any, gd_any, 5, 3},
    {"VDcprects", gd_any, gd_any, 5, 3},
    {"VDmessage", gd_any, gd_any, 18, 0},
    {"VDlegend", gd_any, gd_any, 20, 0},
};

const char gd_too_many[] = "More variables than the graph type can handle; extra ones ignored.";
// The one message here that goes with a failed guard; the other four are warnings after which the
// group is repaired and the guard carries on.
const char gd_unequal[] = "Variables in the graph should have the same dimensions";
const char gd_one_slot[] = "Graph type can only display one time slot.";
const char gd_log_range[] = "Log variable must have a positive range.";
const char gd_too_large[] = "Variable's dimensions are too large for the graph type.";

// a x b, saturated at the largest 32-bit count.
int32_t gd_mul(int32_t a, int32_t b)
{
    // The product is formed in 64 bits so that it cannot overflow before the test: 46341 x 46341
    // is 2147488281, just over the limit, and comes back as 2147483647.
    int64_t p = (int64_t)a * b;
    return p > INT32_MAX ? INT32_MAX : (int32_t)p;
}

// Removes the group's variables beyond the limit, last first.
void gd_drop_extra(QN_DATAGROUP *dg, int32_t limit)
{
    while (dg->varCount > 0 && dg->varCount > limit) {
        VDP *last = dg->first;
        while (last && last->next)
            last = last->next;
        if (!last)
            break;   // a count the list cannot back: stop rather than loop
        // The count is compared across the delete and lowered here if it did not move, so each
        // pass brings the loop nearer its end. With three variables and a limit of 1, the third
        // goes, then the second.
        int16_t before = dg->varCount;
        VPvddelete(last);
        if (dg->varCount == before)
            dg->varCount--;
    }
}

// Step 4 of the guard: folds dimensions whose limit is 1 into the sample
// count. The setter drops a default accessor made for the old shape, so
// the accessor installed afterwards walks the folded shape.
void gd_fold(QN_DATAGROUP *dg, const VDlimits *lim, int32_t *max1, int32_t *max2)
{
    // The choice is made once for the group from its largest dimensions, so a variable that is
    // already 1 by 1 goes through the setter along with the others.
    enum { none, both, along2, along1 } how = none;
    if (lim->maxDim1 == 1 && lim->maxDim2 == 1 && (*max1 > 1 || *max2 > 1))
        how = both;
    else if (lim->maxDim2 == 1 && *max2 > 1)
        how = along2;
    else if (lim->maxDim1 == 1 && *max1 > 1)
        how = along1;
    if (how == none)
        return;
    for (VDP *vd = dg->first; vd; vd = vd->next) {
        int32_t s = vd->samples, d2 = vd->dim2, d1 = vd->dim1;
        switch (how) {
        // A variable of 3 by 4 with 5 samples becomes 1 by 1 with 60 samples: the elements are
        // kept and only their grouping changes.
        case both: s = gd_mul(gd_mul(d1, d2), s); d1 = d2 = 1; break;
        case along2: s = gd_mul(s, d2); d2 = 1; break;
        default: s = gd_mul(s, d1); d1 = 1; break;
        }
        VPvddim(vd, s, d2, d1);
    }
    // The caller's maxima must follow the fold, or its later size check would still see the old
    // dimensions and report a group that now fits.
    if (how == both || how == along1)
        *max1 = 1;
    if (how == both || how == along2)
        *max2 = 1;
}

void gd_fill_digest(VXdvd *d, VDP *vd)
{
    d->dim1 = vd->dim1;
    d->dim2 = vd->dim2;
    d->samples = vd->samples;
    d->access = vd->access;
    // The argument block and the colour table are cloned, so the digest owns them and VXdvdfree
    // must release them.
    d->block = VIargclone(vd->block);
    d->lwidth = vd->lwidth;
    d->ltype = vd->ltype;
    d->attr = vd->attr;
    d->symbol = vd->symbol;
    d->nctt = vd->nctt;
    // Either the table or the single colour is filled in, never both, so nctt has to be tested
    // before one of them is used.
    if (vd->nctt > 0)
        d->ctt = VIcttclone(vd->ctt, vd->nctt);
    else
        d->color = vd->color;
    d->rawThresholds = vd->rawThresholds;
    d->low = dm_narrow_float(vd->low);
    d->high = dm_narrow_float(vd->high);
}

}  // namespace

QN_BEGIN_DECLS

int32_t VXguard(QN_DATAGROUP *dg, const VDlimits *lim)
{
    if (!dg || !lim)
        return 0;
    const char *routine = lim->name;

    if (dg->varCount > lim->maxVars) {
        VEerrsignal(VE_WARNING, 6, gd_too_many, routine);
        gd_drop_extra(dg, lim->maxVars);
    }

    // A group without variables has nothing to compare, fold or cut.
    int32_t max1 = 0, max2 = 0;
    if (VDP *first = dg->first) {
        max1 = first->dim1;
        max2 = first->dim2;
        for (VDP *vd = first->next; vd; vd = vd->next) {
            // Compared after the extras are gone, so an ignored variable cannot fail the group,
            // and before the fold, while the dimensions are still the caller's own.
            if ((lim->flags & VD_LIM_SAMEDIMS) &&
                (vd->dim1 != first->dim1 || vd->dim2 != first->dim2 || vd->samples != first->samples)) {
                VEerrsignal(VE_SEVERE, 6, gd_unequal, routine);
                return 0;
            }
            if (vd->dim1 > max1)
                max1 = vd->dim1;
            if (vd->dim2 > max2)
                max2 = vd->dim2;
        }
    }

    if ((lim->flags & VD_LIM_ONESLOT) && dg->slots > 1) {
        VEerrsignal(VE_WARNING, 6, gd_one_slot, routine);
        VPdgslots(dg, 1);
    }

    gd_fold(dg, lim, &max1, &max2);

    for (VDP *vd = dg->first; vd; vd = vd->next) {
        // Written as a negated test so that a NaN bound counts as not positive too. Such a
        // variable goes back to a linear scale instead of failing the group.
        if (VGvdlog(vd) && !(vd->low > 0.0 && vd->high > 0.0)) {
            VEerrsignal(VE_WARNING, 4, gd_log_range, routine);
            VPvdlog(vd, 0);
            VIvderraccess(vd);
        }
        // Has to follow the fold, whose setter can drop the default accessor; an accessor still in
        // place is kept.
        if (!vd->access)
            VIvddefaccess(vd);
    }

    if (max1 <= lim->maxDim1 && max2 <= lim->maxDim2)
        return 1;
    VEerrsignal(VE_WARNING, 6, gd_too_large, routine);
    // Written directly: the accessor installed above keeps the stride of
    // the data as it lies in memory, so the kept elements are the right
    // ones; the setter would drop it and a new one would walk the cut
    // shape.
    for (VDP *vd = dg->first; vd; vd = vd->next) {
        // A limit of 250 cuts 400 to 250 and leaves 100 alone; a limit below 1 still leaves one
        // element.
        if (vd->dim1 > lim->maxDim1)
            vd->dim1 = lim->maxDim1 < 1 ? 1 : lim->maxDim1;
        if (vd->dim2 > lim->maxDim2)
            vd->dim2 = lim->maxDim2 < 1 ? 1 : lim->maxDim2;
    }
    return 1;
}

int32_t VXssdextract(QN_DATAGROUP *dg, SAVED_DATA *record)
{
    if (!dg || !record)
        return 0;
    record->firstPass = 1;
    record->opaque = (dg->context & V_CTX_OPAQUE) ? 1 : 0;
    record->iterCount = 1;
    record->devnum = VUgetdevnum(dg->device);
    VGdgscreenvp(dg, record->dataBox);
    record->slotSize[0] = record->slotSize[1] = 0.0;
    // Both digests are new allocations written over whatever the record held, so a record in use
    // needs VXssdsweep before it is filled again.
    record->ddg = VXddgmake(dg);
    record->dvd = VXdvdmake(dg);
    return 1;
}

void VXssdsweep(SAVED_DATA *record)
{
    if (!record)
        return;
    // The count is read before the group digest is freed, because the array does not carry its own
    // length. Both fields end up null, so a second sweep finds nothing to free.
    int32_t n = record->ddg ? record->ddg->nvars : 0;
    record->dvd = VXdvdfree(record->dvd, n);
    record->ddg = VXddgfree(record->ddg);
}

VXddg *VXddgmake(QN_DATAGROUP *dg)
{
    if (!dg)
        return nullptr;
    VXddg *d = static_cast<VXddg *>(VUmalloc(sizeof(VXddg)));
    std::memset(d, 0, sizeof *d);
    d->nvars = dg->varCount;
    std::memcpy(d->vp, dg->vp, sizeof d->vp);
    d->bkColor = dg->bkColor;
    // The group's background stands in when there is no data background or when that one is marked
    // to use the default.
    d->dataBkColor = dg->dataBkColor && !dg->dataBkColor->useDefault ? dg->dataBkColor->color : dg->bkColor;
    d->slots = dg->slots;
    // Without axes, time starts at 1 and advances by 1 per slot.
    d->timeStart = dg->axes ? dg->axes->timeStart : 1.0f;
    d->timeIncr = dg->axes ? dg->axes->timeIncr : 1.0f;
    return d;
}

VXddg *VXddgfree(VXddg *digest)
{
    if (digest)
        VUfree(digest);
    return nullptr;
}

VXdvd *VXdvdmake(QN_DATAGROUP *dg)
{
    if (!dg || dg->varCount < 1)
        return nullptr;
    size_t n = (size_t)dg->varCount;
    VXdvd *a = static_cast<VXdvd *>(VUmalloc(sizeof(VXdvd) * n));
    // Zeroing gives unfilled entries a zero nctt and an empty block, which is what VXdvdfree
    // relies on when it goes through the full count.
    std::memset(static_cast<void *>(a), 0, sizeof(VXdvd) * n);
    // Entries a shorter list cannot fill stay empty (no copies to free).
    size_t i = 0;
    for (VDP *vd = dg->first; vd && i < n; vd = vd->next, i++)
        gd_fill_digest(&a[i], vd);
    return a;
}

// The count must be the one the array was made with: a smaller one leaves copies unreleased, a
// larger one reads past the end. Returns null so that the caller can clear its pointer in the same
// statement.
VXdvd *VXdvdfree(VXdvd *array, int32_t count)
{
    if (!array || count < 1)
        return nullptr;
    for (int32_t i = 0; i < count; i++) {
        VIargfree(array[i].block);
        if (array[i].nctt > 0 && array[i].ctt)
            VUfree(array[i].ctt);
    }
    VUfree(array);
    return nullptr;
}

// Matches the whole word, case included. The entry belongs to the constant table and must not be
// freed; an unknown word gives null, which VXguard answers with 0.
const VDlimits *VXlimitsfind(const char *name)
{
    if (!name)
        return nullptr;
    for (const VDlimits &l : gd_limits)
        if (std::strcmp(l.name, name) == 0)
            return &l;
    return nullptr;
}

QN_END_DECLS
