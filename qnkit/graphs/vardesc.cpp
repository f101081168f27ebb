/* Variable descriptors: creation with the colour cycle, the lists they
 * live in, copies, the data settings that drop a default accessor, the
 * default and error accessors, value writers, colours and thresholds.
 * Called by data groups, graph objects, formatters, dynamics and input
 * objects; the data model is reached through a seam when a bound
 * descriptor goes. */
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "qn_dsapi.h"
#include "qn_error.h"
#include "qn_graphics.h"
#include "qn_memory.h"
#include "qn_sprintf.h"
#include "qn_string.h"
#include "qnkit/graphs/graphs_internal.h"
#include "qnkit/core/core_internal.h"
#include "qnkit/data/data_internal.h"
#include "qnkit/runtime/dynamic_internal.h"

// Counts reads that VGvdValue sends to an access function other than the two default ones. Calls
// through VGvarValue and its companions go straight to the function and are not counted.
uint32_t vd_foreign_reads = 0;
// Goes up with each VPvdaccess call on a descriptor, including those VIvddefaccess and
// VIvderraccess make. Dropping a default accessor does not move it; the rebuild at the next read
// does.
uint32_t vd_access_changes = 0;

namespace {

// Groups and descriptors start alike: next, previous, check code; a list
// owner is recognised by its check code.
static_assert(offsetof(QN_DATAGROUP, magic) == offsetof(VDP, magic));
static_assert(offsetof(QN_DATAGROUP, next) == 0 && offsetof(VDP, next) == 0);

// Reads the check code through the VDP layout, which the asserted offsets make valid for groups
// too. The address of VC_hvdlist must not come here: it is a pointer variable without a check
// code, so callers compare against it first.
uint16_t vd_magic_of(void *record)
{
    return static_cast<VDP *>(record)->magic;
}

bool vd_is_owner(void *record)
{
    uint16_t m = vd_magic_of(record);
    return m == VI_DG_MAGIC || m == VI_VDOWNER_MAGIC;
}

void vd_free(void *p)
{
    if (p)
        VUfree(p);
}

constexpr uint8_t vd_cycle[7][3] = {
    {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};
// Shared by all creations and kept in 0..6. VPvdcreate moves it on only when the cycle colour was
// really given to a descriptor.
int vd_cycle_position = 0;

struct DefBlock;
typedef intptr_t (*ElementReader)(DefBlock *block, int32_t n);

// The default accessor's argument block. The last three fields bound the
// element walk: no read ever leaves the descriptor's dimensions.
struct DefBlock {
    void *base;
    // Kept in step with position by db_take; the next read is addressed from position, not from
    // here.
    char *cursor;
    int32_t d1;
    // Elements per sample, the product of the two inner dimensions, capped at INT32_MAX by
    // VIvddefaccess.
    int32_t d1d2;
    double low, high;
    double last;
    double logLow, logHigh;
    // Steps of the 0..32767 answer per unit of value, or per decade when log is set; 0 for an
    // empty range.
    double scale;
    uint8_t mode;
    uint8_t log;
    uint8_t type;
    ElementReader reader;
    ElementReader loader;   // the reader without the normalised answer (0)
    int32_t d2;
    int32_t samples;
    int64_t position;    // the element the next walk step reads
};

// The data the block reads: the base, or the pointer stored at it.
char *db_data(DefBlock *b)
{
    if (!b->base)
        return nullptr;
    if (b->mode == 0)
        return static_cast<char *>(b->base);
    // The pointer is fetched again at every read, so the owner may swap the buffer behind it
    // without resetting the descriptor. Copying it out asks no alignment of the base.
    void *p;
    std::memcpy(&p, b->base, sizeof p);
    return static_cast<char *>(p);
}

intptr_t db_normalise(DefBlock *b)
{
    // A value that is not a number answers -1, the same as a read outside the data; the last value
    // still tells the two apart.
    double v = b->last;
    if (std::isnan(v))
        return -1;
    if (v >= b->high)
        return 32767;
    // With both ends handled first, the logarithm below sees only values above low, and
    // VIvddefaccess refuses a log range whose low end is not positive.
    if (v <= b->low)
        return 0;
    double n = b->log ? (std::log10(v) - b->logLow) * b->scale : (v - b->low) * b->scale;
    // A range so narrow that its scale overflowed: the quotient form keeps
    // the value's place. Infinite ends can still make n not a number, which
    // gives the low end; the rest saturates to 0..32767.
    if (!std::isfinite(n) && !b->log)
        n = (v - b->low) / (b->high - b->low) * 32767.0;
    if (!(n > 0))
        return 0;
    if (n >= 32767.0)
        return 32767;
    return (intptr_t)std::trunc(n);
}

// Element n (or the next one, for n < 0) of type T read into the block's
// last value, the position and cursor moved past it; normalised when asked.
// 0 without data (the last value is then the low end), -1 outside the data.
template <typename T, bool Normalise> inline intptr_t db_take(DefBlock *b, int32_t n)
{
    char *data = db_data(b);
    if (!data) {
        b->last = b->low;
        return 0;
    }
    // Worked out in 64 bits, as the product of the dimensions can pass the 32-bit range.
    int64_t total = (int64_t)b->d1d2 * b->samples;
    int64_t at = n >= 0 ? n : b->position;
    // A refused read leaves last value, position and cursor alone. A walk past the end therefore
    // keeps answering -1 until an explicit element is read.
    if (at < 0 || at >= total)
        return -1;
    T value;
    // Copied bytewise because the element need not be aligned for T, for instance inside a packed
    // record.
    std::memcpy(&value, data + at * (int64_t)sizeof(T), sizeof(T));
    b->last = (double)value;
    // An explicit read also moves the walk: after element 5 is read, the next walk step takes
    // element 6.
    b->position = at + 1;
    b->cursor = data + b->position * (int64_t)sizeof(T);
    return Normalise ? db_normalise(b) : 0;
}

template <typename T> intptr_t db_read(DefBlock *b, int32_t n)
{
    return db_take<T, true>(b, n);
}

// db_read without the normalisation of the value read, for the readers
// that take only the value it keeps as the last one: the same element is
// read and the same fields of the block are left as db_read leaves them.
template <typename T> intptr_t db_load(DefBlock *b, int32_t n)
{
    return db_take<T, false>(b, n);
}

// db_read of element 0 with the read and the normalisation in one body,
// for the reader of the first value (vd_norm_first).
template <typename T> [[gnu::flatten]] inline intptr_t db_read_first(DefBlock *b)
{
    return db_take<T, true>(b, 0);
}

// Stands in for a reader when the descriptor has no base: whatever the index, the answer is 0 and
// the last value is the low end, never -1.
intptr_t db_read_none(DefBlock *b, int32_t)
{
    b->last = b->low;
    return 0;
}

// The reader for a type code; text (9) is read as unsigned bytes like type 2. A null answer makes
// VIvddefaccess install the error accessor.
ElementReader db_reader_of(int type)
{
    switch (type) {
    case 1: return db_read<int8_t>;
    case 2: case 9: return db_read<uint8_t>;
    case 3: return db_read<int16_t>;
    case 4: return db_read<uint16_t>;
    case 5: return db_read<int32_t>;
    case 6: return db_read<uint32_t>;
    case 7: return db_read<float>;
    case 8: return db_read<double>;
    default: return nullptr;
    }
}

// Must know the same type codes as db_reader_of, since VIvddefaccess tests only the reader for
// null before it stores both.
ElementReader db_loader_of(int type)
{
    switch (type) {
    case 1: return db_load<int8_t>;
    case 2: case 9: return db_load<uint8_t>;
    case 3: return db_load<int16_t>;
    case 4: return db_load<uint16_t>;
    case 5: return db_load<int32_t>;
    case 6: return db_load<uint32_t>;
    case 7: return db_load<float>;
    case 8: return db_load<double>;
    default: return nullptr;
    }
}

// The call convention of access functions: i >= 0 reads an element, -1 reads the next one, -2
// returns the address of the last value without reading, and other negative values answer -1.
intptr_t vd_generic_access(void *block, int32_t i, int32_t j, int32_t k)
{
    DefBlock *b = static_cast<DefBlock *>(block);
    if (!b)
        return -1;
    if (i >= 0) {
        if (i >= b->samples || j < 0 || j >= b->d2 || k < 0 || k >= b->d1)
            return -1;
        // k runs fastest, then j, then i. With d1 = 4 and d2 = 3, the element i = 2, j = 1, k = 3
        // is 3 + 2 * 12 + 1 * 4 = 31.
        int64_t n = (int64_t)k + (int64_t)i * b->d1d2 + (int64_t)j * b->d1;
        // The reader takes a 32-bit index in which a negative number means the next element, so a
        // larger index must be refused rather than narrowed.
        if (n > INT32_MAX)
            return -1;
        return b->reader(b, (int32_t)n);
    }
    if (i == -1)
        return b->reader(b, -1);
    // The address lies inside the argument block, so it holds only until the block is released,
    // for example by a change of range.
    if (i == -2)
        return reinterpret_cast<intptr_t>(&b->last);
    return -1;
}

double vd_error_value = 0.0;

// Every read fails with -1, yet a request for the last value still gets the address of a valid
// 0.0, so callers of VGvdLastValue need no special case.
intptr_t vd_error_access(void *, int32_t i, int32_t, int32_t)
{
    if (i == -2) {
        vd_error_value = 0.0;
        return reinterpret_cast<intptr_t>(&vd_error_value);
    }
    return -1;
}

// The address of element 0 for the writers: the base, or the pointer
// stored there.
char *vd_element0(VDP *vd)
{
    if (!vd->base)
        return nullptr;
    if ((vd->flags & VI_VD_ACCMODE) == 0)
        return static_cast<char *>(vd->base);
    void *p;
    std::memcpy(&p, vd->base, sizeof p);
    return static_cast<char *>(p);
}

template <typename T> void vd_store(char *at, T v)
{
    std::memcpy(at, &v, sizeof v);
}

// Narrow types keep the low bits of v and do not clamp: 300 stored as type 1 becomes 44.
void vd_store_int(VDP *vd, char *at, int32_t v)
{
    switch (vd->type) {
    case 1: vd_store<int8_t>(at, (int8_t)v); break;
    case 2: vd_store<uint8_t>(at, (uint8_t)v); break;
    case 3: vd_store<int16_t>(at, (int16_t)v); break;
    case 4: vd_store<uint16_t>(at, (uint16_t)v); break;
    default: vd_store<int32_t>(at, v); break;
    }
}

// Doubles outside the target's range are clamped rather than converted
// with undefined results.
int32_t vd_clamp_i32(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return (int32_t)v;
}

uint32_t vd_clamp_u32(double v)
{
    if (std::isnan(v) || v <= 0.0)
        return 0;
    if (v >= 4294967295.0)
        return UINT32_MAX;
    return (uint32_t)v;
}

// Type 6 comes through here rather than vd_store_int because a 32-bit signed integer cannot carry
// the upper half of its range, such as 3000000000.
void vd_store_double(VDP *vd, char *at, double v)
{
    switch (vd->type) {
    case 6: vd_store<uint32_t>(at, vd_clamp_u32(v)); break;
    case 7: vd_store<float>(at, (float)v); break;
    default: vd_store<double>(at, v); break;
    }
}

// After a write through a descriptor bound to a data source variable
// (access mode 3, the base is the variable): whoever derives values from
// that variable is told.
void vd_written(VDP *vd)
{
    // An indirect descriptor's base may be any pointer to a buffer pointer:
    // only a live variable is told.
    if ((vd->flags & VI_VD_ACCMODE) == 3 && vd->base && TdsvLive(vd->base))
        dm_var_changed(static_cast<DSVAR *>(vd->base));
}

// Text into a text variable: whole when it fits the room (dimension 1, or
// for a dimension of 1 the text already there), else cut and terminated.
void vd_store_text(VDP *vd, char *at, const char *text)
{
    if (!text)
        return;
    size_t room = vd->dim1 > 1 ? (size_t)vd->dim1 : std::strlen(at) + 1;
    size_t need = std::strlen(text) + 1;
    if (need <= room) {
        std::memcpy(at, text, need);
    } else {
        // With a room of 4, "hello" is stored as "hel" and its terminator; nothing beyond the room
        // is touched.
        std::memcpy(at, text, room - 1);
        at[room - 1] = '\0';
    }
}

// Moves a threshold from its place on the linear 0..32767 scale to the log one, where 1 lands on 0
// and 32767 stays at the top. For example 181 becomes 16383. Zero and below have no logarithm and
// give 0.
int16_t vd_to_log(int16_t t)
{
    if (t <= 0)
        return 0;
    return (int16_t)std::trunc(std::log10((double)t) / std::log10(32767.0) * 32767.0);
}

// The inverse of vd_to_log up to truncation: 181 becomes 16383 and comes back as 180, and 0 comes
// back as 1. Switching scales repeatedly can thus shift thresholds slightly.
int16_t vd_to_linear(int16_t t)
{
    double v = std::trunc(std::pow(10.0, t * std::log10(32767.0) / 32767.0));
    return (int16_t)(v > 32767.0 ? 32767.0 : v);
}

void vd_scale_table(VDP *vd, bool toLog)
{
    // The last entry is left out: it closes the table, and its threshold must stay at the top of
    // the scale on either scale.
    for (int32_t i = 0; i + 1 < vd->nctt; i++)
        vd->ctt[i].threshold = toLog ? vd_to_log(vd->ctt[i].threshold) : vd_to_linear(vd->ctt[i].threshold);
}

// nctt tells which form the colour has: above 0 the descriptor owns a table in ctt, at 0 the
// single colour word counts. Afterwards that word is 0, so callers set their new colour or table
// after this call.
void vd_free_table(VDP *vd)
{
    if (vd->nctt > 0)
        vd_free(vd->ctt);
    vd->nctt = 0;
    vd->color = 0;
}

// The label record is made at first need; callers that only read or clear a label look at valLabel
// themselves and do not create one.
VIad *vd_vallabel(VDP *vd)
{
    if (!vd->valLabel)
        vd->valLabel = VIadcreate();
    return vd->valLabel;
}

} // namespace

// What precedes a descriptor is one of three things: the address of the global list head, an
// owning record or another descriptor, and each keeps its forward link in a different place. The
// descriptor's own links, its inGroup mark and the group's count are left for the caller to
// settle.
void vd_unlink(VDP *vd)
{
    void *prev = vd->previous;
    if (vd->next)
        vd->next->previous = prev;
    if (prev == &VC_hvdlist)
        VC_hvdlist = vd->next;
    else if (prev && vd_is_owner(prev))
        static_cast<QN_DATAGROUP *>(prev)->first = vd->next;
    else if (prev)
        static_cast<VDP *>(prev)->next = vd->next;
}

QN_BEGIN_DECLS

/* ---- Creation, release, copies ---- */

VDP *VPvdcreate(void *base, int32_t type)
{
    // The descriptor starts at the head of the global list with a reference count of 0 and no
    // access function; VGvdValue builds the default accessor at the first read.
    VDP *vd = static_cast<VDP *>(VUmalloc(sizeof(VDP)));
    std::memset(static_cast<void *>(vd), 0, sizeof *vd);
    vd->next = VC_hvdlist;
    if (VC_hvdlist)
        VC_hvdlist->previous = vd;
    vd->previous = &VC_hvdlist;
    VC_hvdlist = vd;
    vd->magic = VI_VD_MAGIC;
    vd->base = base;
    vd->dim1 = vd->dim2 = vd->samples = 1;
    // The type sets the upper end of the starting range and the lower end is 0 for all, so
    // negative values normalise to 0 until a range is set.
    switch (type) {
    case 1: vd->high = 127; break;
    case 2: case 9: vd->high = 255; break;
    case 3: case 4: case 5: case 6: vd->high = 32767; break;
    case 7: case 8: vd->high = 1; break;
    default:
        VEerrsignal(VE_WARNING, 4, "Unknown data type; assumed to be 32 bit integer.", "VPvdcreate");
        type = 5;
        vd->high = 32767;
        break;
    }
    vd->type = (uint8_t)type;
    vd->low = 0;
    vd->lwidth = 1;
    // The next colour of the cycle; a device that has no colour near it
    // (index 0) gives white and keeps the cycle where it is. Without a
    // device the cycle colour is used.
    const uint8_t *c = vd_cycle[vd_cycle_position];
    // The start value differs from 0, so a call that leaves index unset is taken as the colour
    // being available.
    int index = -1;
    GRrgbtoindex(c[0], c[1], c[2], &index);
    if (index != 0) {
        vd->color = vg_rgb_spec(c[0], c[1], c[2]);
        vd_cycle_position = (vd_cycle_position + 1) % 7;
    } else {
        vd->color = vg_rgb_spec(255, 255, 255);
    }
    return vd;
}

// Deletes whatever the reference count says; VPvddereference is the way that respects other
// holders.
void VPvddelete(VDP *vd)
{
    if (!VIvdvalid(vd, nullptr))
        return;
    // Only the first record of a group's list points back at the group, so the walk passes over
    // the descriptors before this one until it meets another kind of record. The list head address
    // is compared before any check code is read.
    if (vd->inGroup) {
        void *p = vd->previous;
        while (p && p != &VC_hvdlist && vd_magic_of(p) == VI_VD_MAGIC)
            p = static_cast<VDP *>(p)->previous;
        if (p && p != &VC_hvdlist && vd_magic_of(p) == VI_DG_MAGIC)
            static_cast<QN_DATAGROUP *>(p)->varCount--;
    }
    vd_unlink(vd);
    // The hooks run while block, table, name and labels are still in place, so they can look at
    // the whole descriptor; the releases must stay after them.
    if (VG_hooks.unbindVd)
        VG_hooks.unbindVd(vd);
    if (VG_hooks.forgetVd)
        VG_hooks.forgetVd(vd);
    VIargfree(vd->block);
    vd_free_table(vd);
    vd_free(vd->name);
    VIadfree(vd->valLabel);
    vd_free(vd->rawThresholds);
    vd->magic = 0;
    VUfree(vd);
}

VDP *VPvdreference(VDP *vd)
{
    if (vd)
        vd->refcount++;
    return vd;
}

void VPvddereference(VDP *vd)
{
    if (!vd)
        return;
    // A descriptor that was never referenced goes from 0 to -1 here and is deleted as well.
    vd->refcount--;
    if (vd->refcount < 1)
        VPvddelete(vd);
}

int32_t VGvdrefcount(VDP *vd)
{
    return vd ? vd->refcount : 0;
}

VDP *VPvdclone(VDP *vd)
{
    if (!VIvdvalid(vd, nullptr))
        return nullptr;
    // The copy is created as a new member of the global list, with no references, parent or group
    // of its own. Creating it can also use up a colour of the cycle, although the original's
    // colours are put in its place below.
    VDP *c = VPvdcreate(vd->base, vd->type);
    c->dim1 = vd->dim1;
    c->dim2 = vd->dim2;
    c->samples = vd->samples;
    c->access = vd->access;
    // Each descriptor releases its own block in VPvdaccess and VPvddelete, so the two must not
    // share one.
    c->block = VIargclone(vd->block);
    // Set again because VPvdcreate turns an unknown type into 5, while the copy has to carry the
    // original's code.
    c->type = vd->type;
    c->flags = vd->flags;
    c->low = vd->low;
    c->high = vd->high;
    c->lwidth = vd->lwidth;
    c->ltype = vd->ltype;
    c->attr = vd->attr;
    c->symbol = vd->symbol;
    c->nctt = vd->nctt;
    if (vd->nctt > 0)
        c->ctt = VIcttclone(vd->ctt, vd->nctt);
    else
        c->color = vd->color;
    if (vd->rawThresholds && vd->nctt > 0) {
        c->rawThresholds = static_cast<double *>(VUmalloc(sizeof(double) * (size_t)vd->nctt));
        std::memcpy(c->rawThresholds, vd->rawThresholds, sizeof(double) * (size_t)vd->nctt);
    }
    c->name = VIstrclone(vd->name);
    c->valLabel = VIadclone(vd->valLabel);
    return c;
}

int32_t VIvdvalid(VDP *vd, const char *routine)
{
    // Without a routine name the check is silent, as the deletion and the clone use it; with one,
    // a failure is also signalled.
    if (vd && vd->magic == VI_VD_MAGIC)
        return 1;
    if (routine)
        VEerrsignal(VE_SEVERE, 2, nullptr, routine);
    return 0;
}

/* ---- Data and access ---- */

void VPvdbase(VDP *vd, void *base)
{
    // The default accessor holds its own copy of the base, so a new address must drop it. New
    // contents at the same address need nothing, as elements are read afresh each time.
    if (vd && vd->base != base) {
        vd->base = base;
        VIvdcleardefaccess(vd);
    }
}

void VPvdtype(VDP *vd, int32_t type)
{
    // The code is stored unchecked and the range stays as it was. An unknown type shows up at the
    // first read, when VIvddefaccess finds no reader for it.
    if (vd && vd->type != (uint8_t)type) {
        vd->type = (uint8_t)type;
        VIvdcleardefaccess(vd);
    }
}

void VPvddim(VDP *vd, int32_t samples, int32_t d2, int32_t d1)
{
    if (!vd)
        return;
    // Zero and negative sizes become 1 here and below, so a dimension set this way always has at
    // least one element.
    if (samples < 2)
        samples = 1;
    if (d2 < 2)
        d2 = 1;
    if (d1 < 2)
        d1 = 1;
    if (vd->samples != samples || vd->dim2 != d2 || vd->dim1 != d1) {
        vd->samples = samples;
        vd->dim2 = d2;
        vd->dim1 = d1;
        VIvdcleardefaccess(vd);
    }
}

void VPvd_accmode(VDP *vd, int32_t mode)
{
    if (!vd)
        return;
    if (mode != 0 && mode != 1 && mode != 3) {
        VEerrsignal(VE_WARNING, 3, " Illegal access mode; no change made.", "VPvd_accmode");
        return;
    }
    if ((vd->flags & VI_VD_ACCMODE) != mode) {
        vd->flags = (uint8_t)((vd->flags & ~VI_VD_ACCMODE) | mode);
        VIvdcleardefaccess(vd);
    }
}

void VPvdlog(VDP *vd, int32_t on)
{
    if (!vd)
        return;
    int32_t log = on ? 1 : 0;
    // The thresholds must be converted before the flag changes: VPvdcttscale compares the wanted
    // scale with the flag and does nothing when they already agree.
    VPvdcttscale(vd, log);
    if (VGvdlog(vd) != log) {
        vd->flags = (uint8_t)(log ? vd->flags | VI_VD_LOG : vd->flags & ~VI_VD_LOG);
        VIvdcleardefaccess(vd);
    }
}

void VPvd_irange(VDP *vd, int32_t low, int32_t high)
{
    if (!vd)
        return;
    if (low >= high) {
        VEerrsignal(VE_WARNING, 3, "Low value >= high value; data ignored.", "VPvd_irange");
        return;
    }
    if (vd->low != low || vd->high != high) {
        vd->low = low;
        vd->high = high;
        VIvdcleardefaccess(vd);
    }
}

void VPvd_drange(VDP *vd, double low, double high)
{
    if (!vd)
        return;
    // Written as a negated comparison so that an end that is not a number is refused too; the old
    // range then stays.
    if (!(low < high)) {
        VEerrsignal(VE_WARNING, 3, "Low value >= high value; data ignored.", "VPvd_drange");
        return;
    }
    if (vd->low != low || vd->high != high) {
        vd->low = low;
        vd->high = high;
        VIvdcleardefaccess(vd);
    }
}

void VPvdaccess(VDP *vd, VIaccessFunction fn, const void *data, int32_t size)
{
    if (!vd)
        return;
    // The old block goes before data is copied, so data must not point into the block this
    // descriptor already holds.
    VIargfree(vd->block);
    vd->block = data && size >= 1 ? VIargcreate(data, (uint32_t)size) : nullptr;
    vd->access = fn;
    vd_access_changes++;
    dm_access_changed();  /* its values now come from the function */
}

void VGvdaccess(VDP *vd, VIaccessFunction *fn, void **block)
{
    if (fn)
        *fn = vd ? vd->access : nullptr;
    if (block)
        *block = vd ? vd->block : nullptr;
}

void VIvddefaccess(VDP *vd)
{
    if (!vd)
        return;
    // Built on the stack and copied by VPvdaccess, the block is a snapshot of the settings. A
    // setter that changes one of them has to call VIvdcleardefaccess, or reads go on with the old
    // values.
    DefBlock b;
    std::memset(&b, 0, sizeof b);
    b.base = vd->base;
    b.cursor = static_cast<char *>(vd->base);
    b.d1 = vd->dim1;
    b.d2 = vd->dim2;
    b.samples = vd->samples;
    int64_t d1d2 = (int64_t)vd->dim1 * vd->dim2;
    // Dimensions of 65536 by 65536 would need 4294967296 elements per sample; the capped figure
    // keeps the field from wrapping.
    b.d1d2 = d1d2 > INT32_MAX ? INT32_MAX : (int32_t)d1d2;
    b.mode = vd->flags & VI_VD_ACCMODE;
    b.log = (vd->flags & VI_VD_LOG) ? 1 : 0;
    b.type = vd->type;
    b.low = vd->low;
    b.high = vd->high;
    b.last = vd->low;
    if (vd->base) {
        b.reader = db_reader_of(vd->type);
        b.loader = db_loader_of(vd->type);
        if (!b.reader) {
            VEerrsignal(VE_SEVERE, 5, "Unknown data type for variable.", "VIvddefaccess");
            VIvderraccess(vd);
            return;
        }
        double width = b.high - b.low;
        if (b.log) {
            // Log switched on with the starting low end of 0 ends here. The descriptor then
            // answers -1 until a new range drops the error accessor and the next read tries again.
            if (!(b.low > 0)) {
                VEerrsignal(VE_SEVERE, 4, "Log variable must have a positive range", "VIvddefaccess");
                VIvderraccess(vd);
                return;
            }
            b.logLow = std::log10(b.low);
            b.logHigh = std::log10(b.high);
            b.scale = width > 0 && b.logHigh > b.logLow ? 32767.0 / (b.logHigh - b.logLow) : 0;
        } else {
            b.scale = width > 0 ? 32767.0 / width : 0;
        }
    } else {
        b.reader = db_read_none;
        b.loader = db_read_none;
    }
    VPvdaccess(vd, vd_generic_access, &b, (int32_t)sizeof b);
}

void VIvderraccess(VDP *vd)
{
    VPvdaccess(vd, vd_error_access, nullptr, 0);
}

// The error accessor counts as a default one, so that correcting a bad type or range clears it and
// gives the descriptor another chance.
int32_t VIvdhasdefaccess(VDP *vd)
{
    return vd && (vd->access == vd_generic_access || vd->access == vd_error_access) ? 1 : 0;
}

int32_t VIvdcleardefaccess(VDP *vd)
{
    /* Called when what the descriptor reads or how it scales changed: whoever
     * keeps values derived from it is told. */
    if (vd)
        dm_links_changed();
    // A function installed by the caller stays in place, since it does not depend on the library's
    // snapshot; only a default accessor is dropped, to be rebuilt at the next read.
    if (!VIvdhasdefaccess(vd))
        return 0;
    VIargfree(vd->block);
    vd->block = nullptr;
    vd->access = nullptr;
    return 1;
}

intptr_t VGvdValue(VDP *vd, int32_t i, int32_t j, int32_t k)
{
    if (!vd)
        return -1;
    // Building is put off until here, so any number of settings can change between reads at the
    // cost of a single rebuild.
    if (!vd->access)
        VIvddefaccess(vd);
    if (!vd->access)
        return -1;
    if (vd->access != vd_generic_access && vd->access != vd_error_access)
        vd_foreign_reads++;
    return vd->access(vd->block, i, j, k);
}

intptr_t VGvdNextValue(VDP *vd)
{
    return VGvdValue(vd, -1, 0, 0);
}

double VGvdLastValue(VDP *vd)
{
    // An access function set by the caller must follow the same convention: for -2 it returns the
    // address of a double, or 0 or -1 when it has none.
    intptr_t p = VGvdValue(vd, -2, 0, 0);
    if (p == 0 || p == -1)
        return 0.0;
    return *reinterpret_cast<double *>(p);
}

double VGvdDValue(VDP *vd, int32_t i, int32_t j, int32_t k)
{
    if (vd && vd->access == vd_generic_access) {
        /* The library's own accessor: the element read, and the value it
         * keeps as the last one, without the calls through the table. */
        DefBlock *b = static_cast<DefBlock *>(vd->block);
        if (!b)
            return 0.0;
        // The answer is ignored on purpose of the convention: for an index outside the data the
        // result is the value of the previous successful read, or the low end if there was none.
        vd_generic_access(b, i, j, k);
        return b->last;
    }
    VGvdValue(vd, i, j, k);
    return VGvdLastValue(vd);
}

intptr_t VGvarValue(VIaccessFunction fn, void *block, int32_t i, int32_t j, int32_t k)
{
    return fn ? fn(block, i, j, k) : -1;
}

intptr_t VGvarNextValue(VIaccessFunction fn, void *block)
{
    return fn ? fn(block, -1, 0, 0) : -1;
}

double VGvarLastValue(VIaccessFunction fn, void *block)
{
    if (!fn)
        return 0.0;
    intptr_t p = fn(block, -2, 0, 0);
    if (p == 0 || p == -1)
        return 0.0;
    return *reinterpret_cast<double *>(p);
}

int32_t VIvarsize(int32_t type)
{
    switch (type) {
    case 1: case 2: case 9: return 1;
    case 3: case 4: return 2;
    case 5: case 6: case 7: return 4;
    case 8: return 8;
    default:
        VEerrsignal(VE_SEVERE, 4, "undefined variable type", "VIvarsize");
        return 0;
    }
}

/* ---- Writing element 0 ---- */

void VPvdValue(VDP *vd, const void *value)
{
    if (!vd || !value)
        return;
    if (vd->type < 1 || vd->type > 9) {
        VEerrsignal(VE_WARNING, 4, "Unknown data type.", "VPvdValue");
        return;
    }
    char *at = vd_element0(vd);
    if (!at)
        return;
    // The type decides what value must point at: a 32-bit integer for types 1 to 5, a double for 6
    // to 8, terminated text for 9.
    if (vd->type <= 5) {
        int32_t v;
        std::memcpy(&v, value, sizeof v);
        vd_store_int(vd, at, v);
    } else if (vd->type <= 8) {
        double v;
        std::memcpy(&v, value, sizeof v);
        vd_store_double(vd, at, v);
    } else {
        vd_store_text(vd, at, static_cast<const char *>(value));
    }
    vd_written(vd);
}

void VPvdIValue(VDP *vd, int32_t v)
{
    if (!vd)
        return;
    if (vd->type < 1 || vd->type > 9) {
        VEerrsignal(VE_WARNING, 4, "Unknown data type.", "VPvdIValue");
        return;
    }
    char *at = vd_element0(vd);
    if (!at)
        return;
    if (vd->type <= 5) {
        vd_store_int(vd, at, v);
    } else if (vd->type <= 8) {
        // A negative number written to type 6 becomes 0 through the clamp in vd_store_double.
        vd_store_double(vd, at, (double)v);
    } else {
        char text[32];
        VIsprintf(text, sizeof text, "%d", v);
        vd_store_text(vd, at, text);
    }
    vd_written(vd);
}

void VPvdDValue(VDP *vd, double v)
{
    if (!vd)
        return;
    if (vd->type < 1 || vd->type > 9) {
        VEerrsignal(VE_WARNING, 4, "Unknown data type.", "VPvdDValue");
        return;
    }
    char *at = vd_element0(vd);
    if (!at)
        return;
    if (vd->type <= 5) {
        // Rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3. The clamp is to 32 bits
        // only, so narrower types still keep just the low bits: 40000 in type 3 is stored as
        // -25536.
        vd_store_int(vd, at, vd_clamp_i32(v > 0 ? v + 0.5 : v - 0.5));
    } else if (vd->type <= 8) {
        vd_store_double(vd, at, v);
    } else {
        // "%.10lg", independent of the process locale.
        char text[64];
        // One byte is held back because to_chars writes no terminator; ten significant digits with
        // sign and exponent fit easily.
        std::to_chars_result r = std::to_chars(text, text + sizeof text - 1, v, std::chars_format::general, 10);
        *r.ptr = '\0';
        vd_store_text(vd, at, text);
    }
    vd_written(vd);
}

void VPvdSValue(VDP *vd, const char *text)
{
    if (!vd)
        return;
    if (vd->type < 1 || vd->type > 9) {
        VEerrsignal(VE_WARNING, 4, "Unknown data type.", "VPvdSValue");
        return;
    }
    if (vd->type == 9) {
        VPvdValue(vd, text);
        return;
    }
    char *end = nullptr;
    double v = text ? strtod_l(text, &end, VU_c_locale()) : 0.0;
    // Only text with no number at its start is refused; "12abc" is accepted and sets 12.
    if (!text || end == text) {
        VEerrsignal(VE_WARNING, 4, "Couldn't set string variable. Incompatible destination.", "VPvdSValue");
        return;
    }
    VPvdDValue(vd, v);
}

/* ---- Colours and thresholds ---- */

void VPvdclrndx(VDP *vd, int32_t index)
{
    if (!vd)
        return;
    vd_free_table(vd);
    vd->color = index;
}

void VPvdrgb(VDP *vd, int32_t r, int32_t g, int32_t b)
{
    if (!vd)
        return;
    vd_free_table(vd);
    vd_free(vd->rawThresholds);
    vd->rawThresholds = nullptr;
    vd->color = vg_rgb_spec(r, g, b);
}

void VPvdctt(VDP *vd, int32_t n, const VIctt *entries)
{
    if (!vd)
        return;
    // The present table is released before entries is copied, so entries must not be the table
    // VGvdctt returned for this descriptor. Raw thresholds belong to the old table and go with it.
    vd_free_table(vd);
    vd_free(vd->rawThresholds);
    vd->rawThresholds = nullptr;
    if (n <= 0 || !entries)
        return;
    if (n > 32767)
        n = 32767;
    vd->ctt = VIcttclone(entries, n);
    vd->nctt = (int16_t)n;
}

void VGvdctt(VDP *vd, int32_t *n, VIctt **table)
{
    if (!vd) {
        if (n)
            *n = 0;
        if (table)
            *table = nullptr;
        return;
    }
    // Asking for the table turns a single colour into a table of one entry whose threshold 32767
    // covers the whole scale. The descriptor owns the table, and the pointer handed out ends with
    // the next change of colours.
    if (vd->nctt == 0) {
        VIctt *one = static_cast<VIctt *>(VUmalloc(sizeof(VIctt)));
        one->threshold = 32767;
        one->color = vd->color;
        vd->ctt = one;
        vd->nctt = 1;
    }
    if (n)
        *n = vd->nctt;
    if (table)
        *table = vd->ctt;
}

void VPvdcttscale(VDP *vd, int32_t log)
{
    if (!vd)
        return;
    bool toLog = log != 0;
    if (toLog == (VGvdlog(vd) != 0) || vd->nctt <= 1)
        return;
    vd_scale_table(vd, toLog);
}

void VPvdrawthresholds(VDP *vd, const double *values)
{
    if (!vd)
        return;
    vd_free(vd->rawThresholds);
    vd->rawThresholds = nullptr;
    // values must hold one double per table entry. The table therefore has to be set first, and
    // VPvdctt drops any raw thresholds kept before.
    if (values && vd->nctt > 0) {
        vd->rawThresholds = static_cast<double *>(VUmalloc(sizeof(double) * (size_t)vd->nctt));
        std::memcpy(vd->rawThresholds, values, sizeof(double) * (size_t)vd->nctt);
    }
}

double *VGvdrawthresholds(VDP *vd)
{
    return vd ? vd->rawThresholds : nullptr;
}

// Places the thresholds anew from their raw values, for use after the range has changed. In a
// range 0..200 a raw value of 50 gives 8191.75, rounded to 8192.
void VPvdrenormalize(VDP *vd)
{
    if (!vd || vd->nctt < 2 || !vd->rawThresholds)
        return;
    bool log = VGvdlog(vd) != 0;
    if (log)
        vd_scale_table(vd, false);
    double low = vd->low, high = vd->high;
    for (int32_t i = 0; i < vd->nctt; i++) {
        double raw = vd->rawThresholds[i];
        int16_t t;
        // The last entry gets the top of the scale whatever its raw value, so values up to the
        // high end always find a colour.
        if (i == vd->nctt - 1 || raw > high || !(high > low))
            t = 32767;
        else if (raw < low)
            t = 0;
        else
            t = (int16_t)std::trunc((raw - low) * 32767.0 / (high - low) + 0.5);
        vd->ctt[i].threshold = t;
    }
    // The loop worked on the linear scale; a log descriptor expects its thresholds in log
    // positions.
    if (log)
        vd_scale_table(vd, true);
}

void VIvdndxclrs(VDP *vd)
{
    if (!vd)
        return;
    auto convert = [](int32_t *word) {
        // Words that are already indices are skipped, so a second call changes nothing; a colour
        // the device cannot look up keeps its RGB form.
        if (!vg_is_rgb(*word))
            return;
        int r, g, b, index;
        vg_spec_rgb(*word, &r, &g, &b);
        if (GRrgbtoindex(r, g, b, &index))
            *word = index;
    };
    if (vd->nctt > 0)
        for (int32_t i = 0; i < vd->nctt; i++)
            convert(&vd->ctt[i].color);
    else
        convert(&vd->color);
}

void VIvdrgbclrs(VDP *vd)
{
    if (!vd)
        return;
    auto convert = [](int32_t *word) {
        if (vg_is_rgb(*word))
            return;
        int r, g, b;
        if (GRindextorgb(*word, &r, &g, &b))
            *word = vg_rgb_spec(r, g, b);
    };
    if (vd->nctt > 0)
        for (int32_t i = 0; i < vd->nctt; i++)
            convert(&vd->ctt[i].color);
    else
        convert(&vd->color);
}

/* ---- Other attributes ---- */

void VPvdlwidth(VDP *vd, int32_t w)
{
    // The field is one byte, so the usable widths are 1 to 255.
    if (vd)
        vd->lwidth = (uint8_t)(w < 2 ? 1 : w);
}

void VPvdltype(VDP *vd, int32_t t)
{
    if (vd)
        vd->ltype = (uint8_t)(t < 2 ? 1 : t);
}

void VPvdsymbol(VDP *vd, int32_t c)
{
    if (vd)
        vd->symbol = (uint8_t)c;
}

void VPvdvarname(VDP *vd, const char *name)
{
    if (!vd)
        return;
    // Copied before the old name is released, so a caller may pass the descriptor's own current
    // name.
    char *copy = VIstrclone(name);
    vd_free(vd->name);
    vd->name = copy;
}

void VPvdvallabel(VDP *vd, const char *text)
{
    if (!vd)
        return;
    if (text && *text) {
        VIad *ad = vd_vallabel(vd);
        char *copy = VIstrclone(text);
        vd_free(ad->label);
        ad->label = copy;
    } else if (vd->valLabel) {
        // Empty text removes only the label; the record stays, as it may also hold the tick-label
        // function.
        vd_free(vd->valLabel->label);
        vd->valLabel->label = nullptr;
    }
}

void *VPvdticlabfcn(VDP *vd, ticlabfcn fn, const void *args, int32_t size)
{
    if (!vd)
        return nullptr;
    VIad *ad = vd_vallabel(vd);
    if (!ad->ticlabels)
        ad->ticlabels = VItldcreate();
    VItld *tld = ad->ticlabels;
    // Made before the old block is released, so args may lie inside that one. The block returned
    // still belongs to the tick-label record and must not be freed by the caller.
    void *block = args && size >= 1 ? VIargcreate(args, (uint32_t)size) : nullptr;
    VIargfree(tld->args);
    tld->args = block;
    tld->fn = fn;
    return block;
}

void VPvdparent(VDP *vd, void *parent)
{
    if (!vd)
        return;
    // A parent can be set again or cleared, but a different one is accepted only after the old one
    // has been set to null.
    if (vd->parent && parent && vd->parent != parent) {
        VEerrsignal(VE_SEVERE, 19, "VDP has parent already.", "VPvdparent");
        return;
    }
    vd->parent = parent;
}

/* ---- Getters ---- */

int32_t VGvd_accmode(VDP *vd)
{
    return vd ? vd->flags & VI_VD_ACCMODE : 0;
}

int32_t VGvddirect_access(VDP *vd)
{
    return vd && (vd->flags & VI_VD_ACCMODE) == 0 ? 1 : 0;
}

void *VGvdbase(VDP *vd)
{
    return vd ? vd->base : nullptr;
}

void VGvddim(VDP *vd, int32_t *samples, int32_t *d2, int32_t *d1)
{
    if (samples)
        *samples = vd ? vd->samples : 0;
    if (d2)
        *d2 = vd ? vd->dim2 : 0;
    if (d1)
        *d1 = vd ? vd->dim1 : 0;
}

void VGvdlwidth(VDP *vd, int32_t *w)
{
    if (w)
        *w = vd ? vd->lwidth : 0;
}

void VGvdltype(VDP *vd, int32_t *t)
{
    if (t)
        *t = vd ? vd->ltype : 0;
}

int32_t VGvdlog(VDP *vd)
{
    return vd && (vd->flags & VI_VD_LOG) ? 1 : 0;
}

void VGvd_irange(VDP *vd, int32_t *low, int32_t *high)
{
    // Fractions are cut and large ends clamped: a range 0.2..0.8 comes back as 0 and 0, so
    // VGvd_drange is the one to use for floating data.
    if (low)
        *low = vd ? vd_clamp_i32(vd->low) : 0;
    if (high)
        *high = vd ? vd_clamp_i32(vd->high) : 0;
}

void VGvd_drange(VDP *vd, double *low, double *high)
{
    if (low)
        *low = vd ? vd->low : 0.0;
    if (high)
        *high = vd ? vd->high : 0.0;
}

int32_t VGvdsymbol(VDP *vd)
{
    return vd ? vd->symbol : 0;
}

int32_t VGvdtype(VDP *vd)
{
    return vd ? vd->type : 0;
}

char *VGvdvarname(VDP *vd)
{
    return vd ? vd->name : nullptr;
}

void *VGvdparent(VDP *vd)
{
    if (!vd)
        return nullptr;
    // For a member of a group the group's own parent is reported, its handle carried in the
    // pointer's value; a group without a parent is reported itself.
    if (vd->inGroup && vd->parent && vd_magic_of(vd->parent) == VI_DG_MAGIC) {
        VOhandle owner = static_cast<QN_DATAGROUP *>(vd->parent)->parent;
        if (owner)
            return reinterpret_cast<void *>((uintptr_t)owner);
    }
    return vd->parent;
}

int32_t VGvdticlabfcn(VDP *vd, ticlabfcn *fn, void **args)
{
    VItld *tld = vd && vd->valLabel ? vd->valLabel->ticlabels : nullptr;
    if (fn)
        *fn = tld ? tld->fn : nullptr;
    if (args)
        *args = tld ? tld->args : nullptr;
    return tld && tld->fn ? 1 : 0;
}

char *VGvdvallabel(VDP *vd)
{
    return vd && vd->valLabel ? vd->valLabel->label : nullptr;
}

QN_END_DECLS

double vd_value_first_at(VDP *vd, const void **data)
{
    *data = nullptr;
    // The data address is given only when the library's accessor is already installed. The first
    // call on a fresh descriptor takes the general way below, which installs it, and leaves data
    // null.
    if (vd && vd->access == vd_generic_access) {
        /* VGvdDValue(vd, 0, 0, 0) through the library's own accessor: the
         * first element is read (when the dimensions have one) and kept as
         * the last value; the normalised answer nobody takes is not
         * computed. */
        DefBlock *b = static_cast<DefBlock *>(vd->block);
        if (!b)
            return 0.0;
        *data = db_data(b);
        if (b->samples > 0 && b->d2 > 0 && b->d1 > 0) {
            // The loader pointer identifies the element type, so the two floating types can be
            // read without an indirect call. Like any read of element 0, this leaves the walk at
            // element 1.
            if (b->loader == db_load<double>)
                db_take<double, false>(b, 0);
            else if (b->loader == db_load<float>)
                db_take<float, false>(b, 0);
            else
                b->loader(b, 0);
        }
        return b->last;
    }
    return VGvdDValue(vd, 0, 0, 0);
}

double vd_value_first(VDP *vd)
{
    const void *data;
    return vd_value_first_at(vd, &data);
}

intptr_t vd_norm_first(VDP *vd)
{
    // Before the default accessor exists, the call goes through VGvdValue, which builds it; later
    // calls take this shorter way.
    if (vd && vd->access == vd_generic_access) {
        /* vd_generic_access(block, 0, 0, 0) with the readers of the
         * floating types called directly: element 0 is there when every
         * dimension has one, and the element reader does the rest. */
        DefBlock *b = static_cast<DefBlock *>(vd->block);
        if (!b || b->samples <= 0 || b->d2 <= 0 || b->d1 <= 0)
            return -1;
        if (b->reader == db_read<double>)
            return db_read_first<double>(b);
        if (b->reader == db_read<float>)
            return db_read_first<float>(b);
        return b->reader(b, 0);
    }
    return VGvdValue(vd, 0, 0, 0);
}

const void *vd_first_element(VDP *vd)
{
    // Does not build the accessor itself, so the answer is null until a first read has done so.
    if (!vd || vd->access != vd_generic_access || !vd->block)
        return nullptr;
    return db_data(static_cast<DefBlock *>(vd->block));
}

const void *vd_ahead_lines(VDP *vd, DyLines &out)
{
    if (!vd || vd->magic != VI_VD_MAGIC)
        return nullptr;
    /* The reads look at the check code, the access function and its block. */
    out.add_record(&vd->magic, offsetof(VDP, block) + sizeof vd->block - offsetof(VDP, magic));
    // Without an access function the next read first builds a block, whose address cannot be known
    // yet, so the record list is marked as incomplete.
    if (!vd->access)
        out.partial = true;
    if (vd->access != vd_generic_access)
        return nullptr;
    /* The library's own accessor reads its block, then the element, through
     * the pointer at the base unless the access mode is 0. */
    DefBlock *b = static_cast<DefBlock *>(vd->block);
    if (!b)
        return nullptr;
    out.add_record(b, sizeof *b);
    if (!b->base)
        return nullptr;
    // An indirect read also touches the pointer stored at the base, which makes it one more
    // address to report ahead of the element.
    if (b->mode != 0)
        out.add(b->base);
    const void *element = db_data(b);
    out.add(element);
    return element;
}
