/* Pixmap objects (type 2, VOpm): a pixel array in a pool record, loaded
 * through the graphics formats of imagefile.cpp, the named cache of the
 * pixmaps loaded from files, the image operations, and the device rasters
 * that icons (icon.cpp) and images (image.cpp) draw. Fills row 2 of the
 * object-type interface at the end of this file. */
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "shapes_internal.h"
#include "qn_colortable.h"
#include "qn_deque.h"
#include "qn_environ.h"
#include "qn_error.h"
#include "qn_grclip.h"
#include "qn_memory.h"
#include "qn_pixmap.h"
#include "qn_slot.h"
#include "qn_string.h"
#include "qn_tables.h"

namespace {

/* Frees a block of the library; null is nothing to free. */
inline void pm_free(void *p)
{
    if (p)
        VUfree(p);
}


// One record of the pixmap pool. The pixel, colour table and extra blocks hung from px and the
// name string belong to this record and are freed with it. node is non-null only while the cache
// entry it points to carries this pixmap's handle as its value; each place that moves or removes
// an entry must keep both sides in step.
struct Pixmap {
    VOheader h;
    VUpixarray px;
    // Wraps from 32765 back to 1, so two readings can be compared for difference but not for which
    // is the later.
    int32_t changes;      /* counts changes of the pixels, 1..32765 */
    uint8_t detached;     /* 1: the pixels belong to the object */
    uint8_t dummy;        /* 1: the question-mark placeholder */
    char *name;           /* file name (owned) or null */
    VThn node;            /* entry in the named cache, or null */
    VOhandle slots;
};

ShapeKind pm_kind = {VO_PIXMAP, sizeof(Pixmap), &pmInitialHeapSize, "Out of PIXMAP OBJECT heap space.",
                     nullptr, 0};

// Every public function goes through this lookup first and treats a null result as an invalid
// handle, mostly by returning 0.
Pixmap *pm_get(VOhandle h)
{
    return sh_get<Pixmap>(pm_kind, h);
}

// Copies a string into a block that pm_free can release. Null gives null, so the name of an
// unnamed pixmap can be copied without a test at the call.
char *pm_strdup(const char *s)
{
    if (s == nullptr)
        return nullptr;
    size_t n = std::strlen(s) + 1;
    char *c = static_cast<char *>(VUmalloc(n));
    std::memcpy(c, s, n);
    return c;
}

/* ---- The named cache ---------------------------------------------------------- */

VTht pm_cache = nullptr;

// The table carries its keys as intptr_t; here they are pointers to file names, so the hash is
// taken over the characters and not over the address.
uint32_t pm_hash(intptr_t key)
{
    return VThtstrconvert(reinterpret_cast<const char *>(key));
}

// Compares the characters behind the two pointers, so a caller's own copy of a file name finds the
// entry stored under the table's copy.
int pm_compare(intptr_t stored, intptr_t key)
{
    return VIstrcmp(reinterpret_cast<const char *>(stored), reinterpret_cast<const char *>(key));
}

// Creates the table on first use. VOpmCacheRemoveAll sets pm_cache back to null, after which the
// next call here starts an empty one, so callers should not hold on to the returned table.
VTht pm_table()
{
    if (pm_cache == nullptr)
        pm_cache = VThtcreate("Pixmaps", pm_hash, pm_compare);
    return pm_cache;
}

/* Frees the node's key and removes the node; clears its holder's field. */
void pm_drop_node(Pixmap *p)
{
    // With no table left there is no node to remove either; the field is still cleared so that it
    // cannot point into a destroyed table.
    if (p->node == nullptr || pm_cache == nullptr) {
        p->node = nullptr;
        return;
    }
    // The key is the private copy made by pm_cache_insert. It is fetched before the node goes away
    // and freed only after the removal, so the table never holds a freed key.
    char *key = reinterpret_cast<char *>(VThnkey(p->node));
    VThthnremove(pm_cache, p->node);
    pm_free(key);
    p->node = nullptr;
}

/* Enters an attached pixmap under its file name: a new node, or the node
 * of a detached pixmap of the same name; otherwise nothing. */
void pm_cache_insert(VOhandle h, Pixmap *p)
{
    // Detached pixels need not match any file, and an unnamed pixmap has no key, so neither kind
    // is entered.
    if (p->detached || p->name == nullptr)
        return;
    VTht t = pm_table();
    VThn node = VThtkeyfind(t, reinterpret_cast<intptr_t>(p->name));
    if (node == nullptr) {
        // The key is a separate copy of the name: the pixmap's own string can be freed or replaced
        // while the node lives on.
        p->node = VThthninsert(t, reinterpret_cast<intptr_t>(pm_strdup(p->name)), static_cast<intptr_t>(h));
        return;
    }
    // The name already has an entry. An attached holder keeps it, so of two pixmaps created from
    // the same file only the first is found through the cache, and the second lives on with a null
    // node.
    Pixmap *holder = pm_get(static_cast<VOhandle>(VThnvalue(node)));
    if (holder && holder != p && holder->detached && holder->name && std::strcmp(holder->name, p->name) == 0) {
        // Takes the entry over from a detached holder. The holder's field is cleared first, since
        // otherwise freeing that pixmap later would remove a node that now serves this one. The
        // key stays, as the name is the same.
        holder->node = nullptr;
        VThnsetvalue(node, static_cast<intptr_t>(h));
        p->node = node;
    }
}

/* A change of the pixels: the counter moves on and the cache forgets the
 * pixmap, whose pixels are no longer those of its file. */
void pm_mark_changed(Pixmap *p)
{
    // After 32765 the counter restarts at 1, so 0 never appears as a count of a stored pixmap.
    if (++p->changes > 32765)
        p->changes = 1;
    pm_drop_node(p);
}

/* ---- Loading ----------------------------------------------------------------------- */

/* Reads the pixels of a file or of data in memory into rec. 1 or 0. */
int pm_load(Pixmap *rec, const char *name, const void *data, const char *routine)
{
    if (data) {
        // Pixels from memory have no file to be read from again, so the record is unnamed and
        // detached, and VOpmSave will write the pixels themselves.
        rec->name = nullptr;
        rec->detached = 1;
        if (!VOpmPixrepFromFormat(&rec->px, data, 0, routine)) {
            VEerrsignal(2, 4, "Invalid graphics data.", routine);
            return 0;
        }
        return 1;
    }
    if (name == nullptr)
        return 0;
    // Leading characters of the accepted graphics formats, ended by null. They are handed to the
    // open call, while the decoding itself is left to VOpmPixrepFromFormat.
    static const char *const signatures[] = {"GIF87a", "GIF89a", "P4", "P5", "P6", "MM", "II", "BM", nullptr};
    FILE *f = VIfopen_with_magic(name, const_cast<char **>(signatures));
    std::unique_ptr<uint8_t[]> bytes;
    long length = 0;
    bool read = false;
    if (f) {
        // The size is found by seeking to the end. An empty file, a failed seek or a length beyond
        // INT32_MAX leaves read false; the upper bound matters because the length is passed on as
        // an int32_t.
        if (std::fseek(f, 0, SEEK_END) == 0 && (length = std::ftell(f)) > 0 && length <= INT32_MAX &&
            std::fseek(f, 0, SEEK_SET) == 0) {
            // The nothrow form turns a failed allocation into a null pointer, which ends in the
            // same read error as a short read instead of an exception.
            bytes.reset(new (std::nothrow) uint8_t[static_cast<size_t>(length)]);
            read = bytes && std::fread(bytes.get(), 1, static_cast<size_t>(length), f) == static_cast<size_t>(length);
        }
        std::fclose(f);
    }
    if (!read) {
        char message[1100];
        // The precision limits the name to 1024 characters, so the message with its fixed text
        // fits the 1100 bytes.
        std::snprintf(message, sizeof message, "Can't read file %.1024s.", name);
        VEerrsignal(2, 18, message, routine);
        return 0;
    }
    if (!VOpmPixrepFromFormat(&rec->px, bytes.get(), static_cast<int32_t>(length), routine)) {
        char message[1100];
        std::snprintf(message, sizeof message, "Invalid graphics file: %.1024s.", name);
        VEerrsignal(2, 4, message, routine);
        return 0;
    }
    // Name and flag are set only once the pixels are decoded, so a failed file load leaves no name
    // behind to free.
    rec->name = pm_strdup(name);
    rec->detached = 0;
    return 1;
}

// Releases the three blocks of a pixel array and nulls the pointers, so a second call on the same
// array does nothing. The dimensions and format fields remain.
void pm_free_pixels(VUpixarray *a)
{
    pm_free(a->data);
    pm_free(a->color_table);
    pm_free(a->extra);
    a->data = nullptr;
    a->color_table = nullptr;
    a->extra = nullptr;
}

// Completes a record and stores it in the pool, taking over its pixels and name. If no handle can
// be had both are freed here, so a caller must not free them after a failure. The reference count
// starts at 0: VOpmReference claims the object, and a dereference without any claim frees it.
VOhandle pm_add(Pixmap &rec, const char *routine)
{
    rec.h.type = VO_PIXMAP;
    rec.h.flags = VO_FLAG_CURRENT;
    rec.h.refCount = 0;
    rec.changes = 1;
    rec.node = nullptr;
    rec.slots = 0;
    VOhandle h = sh_add(pm_kind, &rec, routine);
    if (!h) {
        pm_free_pixels(&rec.px);
        pm_free(rec.name);
    }
    return h;
}

/* The question mark shown for a stored pixmap whose file is gone. Its
 * 7 x 12 pattern lists the ones row by row from the bottom row, so the
 * pattern is stored bottom row first (row order 0: logical row 0, the
 * top, is the last row stored). */
bool pm_placeholder(Pixmap &rec)
{
    // Each number is row * 7 + column, with row 0 at the bottom. For example, 10 is row 1, column
    // 3, the dot of the question mark, and 72, 73 and 74 are row 10, columns 2 to 4, its upper
    // curve.
    static constexpr int ones[] = {10, 24, 31, 38, 46, 54, 57, 61, 64, 68, 72, 73, 74};
    GRcolor_table table = {};
    table.count = 2;
    table.entry[0] = GRcolor_entry{255, 255, 255, 0};
    table.entry[1] = GRcolor_entry{0, 0, 0, 0};
    VUpixarray pattern;
    VUpxDefault(&pattern, 12, 7, &table, 0, 0, 0);
    // One byte for each pixel makes the pattern 84 bytes, so the positions in ones can be used
    // directly as byte offsets.
    pattern.bits_per_pixel = 8;
    pattern.depth = 1;
    pattern.row_order = 0;
    pattern.data_size = 7 * 12;
    pattern.data = static_cast<uint8_t *>(VUmalloc(pattern.data_size));
    std::memset(pattern.data, 0, pattern.data_size);
    for (int i : ones)
        pattern.data[i] = 1;
    // This starts as a shallow copy that still points at the pattern's blocks. All three pointers
    // must be replaced before the pattern is freed, or the enlarged array would be left with freed
    // memory.
    VUpixarray big = pattern;
    big.width = big.height = 64;
    big.data_size = 64 * 64;
    big.data = static_cast<uint8_t *>(VUmalloc(big.data_size));
    big.color_table = static_cast<GRcolor_table *>(VUmalloc(sizeof(GRcolor_table)));
    std::memcpy(big.color_table, &table, sizeof table);
    big.extra = nullptr;
    // Enlarges the 7 x 12 pattern to the 64 x 64 array; null is passed for both the source
    // rectangle and the translation.
    int ok = VUpxTransform(&big, &pattern, nullptr, nullptr);
    pm_free_pixels(&pattern);
    if (!ok) {
        pm_free_pixels(&big);
        return false;
    }
    rec.px = big;
    rec.detached = 1;
    // Together with detached this lets VOpmHasDummyPixels tell the placeholder from real pixels. A
    // later successful load through VOpmSet clears it.
    rec.dummy = 1;
    return true;
}

/* Replaces the pixels of p with those of the converted array. */
VOhandle pm_replace(VOhandle pm, Pixmap *p, VUpixarray &fresh)
{
    pm_free_pixels(&p->px);
    p->px = fresh;
    pm_mark_changed(p);
    return pm;
}

/* ---- Stream helpers ------------------------------------------------------------------- */

void pm_write_u32(VOhandle sm, uint32_t v)
{
    // The low byte goes first whatever the byte order of the machine, so 0x01020304 is written as
    // 04 03 02 01; pm_read_u32 puts it together the same way.
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    VOsmWrite(sm, b, 4);
}

// A short read clears ok and gives 0; a good read never sets ok again. A caller can therefore make
// a run of reads and test ok once at its end.
uint32_t pm_read_u32(VOhandle sm, bool *ok)
{
    uint8_t b[4] = {0, 0, 0, 0};
    if (VOsmRead(sm, b, 4) != 4) {
        *ok = false;
        return 0;
    }
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

uint8_t pm_read_u8(VOhandle sm, bool *ok)
{
    // The zero start value is what the caller gets on a short read, with ok cleared as in
    // pm_read_u32.
    uint8_t b = 0;
    if (VOsmRead(sm, &b, 1) != 1)
        *ok = false;
    return b;
}

// Reverses the four bytes: 0x00010000 becomes 0x00000100.
uint32_t pm_swap32(uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

/* Reads the pixel part of a detached body into a; false on a short read
 * or counts that the dimensions cannot back. */
bool pm_read_pixels(VOhandle stream, VUpixarray &a, int32_t version)
{
    bool ok = true;
    // Everything is zeroed first because a false return can leave a partly filled. The caller then
    // runs pm_free_pixels on it, which relies on each pointer being either null or an allocated
    // block.
    std::memset(&a, 0, sizeof a);
    int32_t height = static_cast<int32_t>(pm_read_u32(stream, &ok));
    int32_t width = static_cast<int32_t>(pm_read_u32(stream, &ok));
    uint32_t swap = 0;
    // Before version 22 the depth is a 32-bit word and the layout fields are absent, so fixed
    // values stand in for them. From version 22 on, depth and layout are single bytes in the order
    // VOpmSave writes them. The word after the depth is read only to step over it.
    if (version < 22) {
        a.depth = static_cast<uint8_t>(pm_read_u32(stream, &ok));
        pm_read_u32(stream, &ok);
        a.bits_per_pixel = 8;
        a.row_padding = 8;
        /* These bodies hold the pixel data bottom row first. */
        a.row_order = 0;
        a.scan_unit = 8;
        a.unit_byte_order = 1;
        a.bit_order = 1;
    } else {
        a.depth = pm_read_u8(stream, &ok);
        pm_read_u32(stream, &ok);
        a.bits_per_pixel = pm_read_u8(stream, &ok);
        a.row_order = pm_read_u8(stream, &ok);
        a.row_padding = pm_read_u8(stream, &ok);
        a.scan_unit = pm_read_u8(stream, &ok);
        a.unit_byte_order = pm_read_u8(stream, &ok);
        a.bit_order = pm_read_u8(stream, &ok);
        swap = pm_read_u32(stream, &ok);
    }
    // One test covers all the header reads above. The sizes are judged as signed numbers, so a
    // stored value with the top bit set counts as negative and is refused.
    if (!ok || width < 1 || height < 1 || width > 32767 || height > 32767)
        return false;
    a.width = width;
    a.height = height;
    if (a.scan_unit != 8 && a.scan_unit != 16 && a.scan_unit != 32)
        return false;
    if (version >= 21) {
        int32_t count = static_cast<int32_t>(pm_read_u32(stream, &ok));
        if (!ok || count > 256)
            return false;
        // A count of zero marks pixels that hold colours directly, and three channel masks follow
        // in place of table entries.
        if (count < 1) {
            uint32_t r = pm_read_u32(stream, &ok), g = pm_read_u32(stream, &ok), b = pm_read_u32(stream, &ok);
            if (!ok)
                return false;
            VUpxColorSet(&a, r, g, b);
        } else {
            // Allocated at full size and zeroed, so entries past count read as zero however few
            // the stream holds.
            a.color_table = static_cast<GRcolor_table *>(VUmalloc(sizeof(GRcolor_table)));
            std::memset(a.color_table, 0, sizeof(GRcolor_table));
            a.color_table->count = count;
            for (int32_t i = 0; i < count; i++) {
                uint8_t rgb[3] = {0, 0, 0};
                if (VOsmRead(stream, rgb, 3) != 3)
                    return false;
                // The stream holds red, green, blue, while the entry's members run blue, green,
                // red, zero, hence the reversed indexes.
                a.color_table->entry[i] = GRcolor_entry{rgb[2], rgb[1], rgb[0], 255};
            }
            if (version >= 22) {
                uint32_t extra = pm_read_u32(stream, &ok);
                if (!ok || extra > 256)
                    return false;
                if (extra) {
                    // The block is 256 bytes, zeroed, whatever the stored length, so it can be
                    // indexed by any 8-bit pixel value even if fewer bytes follow.
                    a.extra = static_cast<uint8_t *>(VUmalloc(256));
                    std::memset(a.extra, 0, 256);
                    if (VOsmRead(stream, a.extra, static_cast<int32_t>(extra)) != static_cast<int32_t>(extra))
                        return false;
                }
            }
        }
    } else {
        // Versions below 21 stored the whole table structure as one block of memory, so its words
        // may be in the byte order of another machine.
        a.color_table = static_cast<GRcolor_table *>(VUmalloc(sizeof(GRcolor_table)));
        if (VOsmRead(stream, a.color_table, sizeof(GRcolor_table)) != static_cast<int32_t>(sizeof(GRcolor_table)))
            return false;
        if (a.color_table->count < 1 || a.color_table->count > 256) {
            // A count outside 1 to 256 suggests the other byte order. A count of 256 written that
            // way reads as 65536 and swaps back to 256; if the swapped value is out of range too,
            // the data is refused.
            uint32_t count = pm_swap32(static_cast<uint32_t>(a.color_table->count));
            if (count < 1 || count > 256)
                return false;
            a.color_table->count = static_cast<int32_t>(count);
            // The entries are swapped as 32-bit words, which also puts blue, green and red back in
            // their places. All 256 are converted, not just the first count, and a nonzero last
            // byte after the swap shows that the guess was wrong.
            for (auto &e : a.color_table->entry) {
                uint32_t w;
                std::memcpy(&w, &e, 4);
                w = pm_swap32(w);
                std::memcpy(&e, &w, 4);
                if (e.zero != 0)
                    return false;
            }
        }
    }
    uint32_t size = pm_read_u32(stream, &ok);
    // The limit of 256 MB also keeps size within int32_t, to which it is cast for the read below.
    if (!ok || size == 0 || size > (uint32_t(256) << 20))
        return false;
    // The size is entered before the check so that VUpxValid sees it with the dimensions, and the
    // check comes before the buffer is allocated, so a bad header costs no large allocation.
    a.data_size = size;
    if (!VUpxValid(&a))
        return false;
    a.data = static_cast<uint8_t *>(VUmalloc(size));
    if (VOsmRead(stream, a.data, static_cast<int32_t>(size)) != static_cast<int32_t>(size))
        return false;
    // The swap word exists only from version 22 on, and VOpmSave writes it as 0. The swap has to
    // wait until the pixel data is in place.
    if (version >= 22 && swap == 1)
        VUpxSwapBytes(&a);
    return true;
}

/* ---- Rasters ----------------------------------------------------------------------------- */

/* A translation worth using for a's colours: long enough, entries that
 * are colour indexes, and not the identity. */
bool pm_translation_usable(const GRcolor_table *t, const VUpixarray &a, bool identityToo)
{
    if (t == nullptr || a.color_table == nullptr)
        return false;
    if (t->count < a.color_table->count || t->count > 256)
        return false;
    // A translation borrows the colour table's layout: the count comes first, then one 32-bit
    // index in the place of each colour entry. Stepping over one word reaches the first index.
    const int32_t *w = reinterpret_cast<const int32_t *>(t) + 1;
    bool identity = true;
    for (int32_t i = 0; i < t->count; i++) {
        if (w[i] < 0 || w[i] > 256)
            return false;
        if (w[i] != i)
            identity = false;
    }
    // The identity maps each colour to itself. VOpmToRaster passes false and drops such a table as
    // needless; VOpmSetRasterMask passes true and keeps it.
    return identityToo || !identity;
}

} // namespace

QN_BEGIN_DECLS

/* ---- Object operations --------------------------------------------------------------------- */

VOhandle VOpmCreate(const char *fileName, const void *data)
{
    if (fileName == nullptr && data == nullptr)
        return 0;
    // A named file is read anew on each call; the cache is not consulted here. A caller that wants
    // to share an existing pixmap asks VOpmCacheFind first.
    Pixmap rec = {};
    if (!pm_load(&rec, fileName, data, "VOpmCreate"))
        return 0;
    VOhandle h = pm_add(rec, "VOpmCreate");
    if (h && rec.name)
        pm_cache_insert(h, pm_get(h));
    return h;
}

VOhandle VOpmClone(VOhandle pm)
{
    Pixmap *p = pm_get(pm);
    if (!p)
        return 0;
    // The clone gets its own pixels and name, while pm_add gives it a fresh change count, no
    // references and no cache node.
    Pixmap rec = {};
    VUpxCopy(&rec.px, &p->px);
    rec.name = pm_strdup(p->name);
    rec.detached = p->detached;
    rec.dummy = p->dummy;
    VOhandle h = pm_add(rec, "VOpmClone");
    if (!h)
        return 0;
    Pixmap *c = pm_get(h);
    pm_cache_insert(h, c);
    // The original is looked up again after the pool has taken in a new record, rather than
    // trusting the pointer from before. The slot table is cloned for the new handle, so the two
    // pixmaps do not share one.
    p = pm_get(pm);
    if (p && p->slots)
        VOpmSetSlotTable(h, VOstCloneForObject(p->slots, h));
    return h;
}

// Returns the handle as given, even when it is not a valid pixmap, in which case nothing is
// counted.
VOhandle VOpmReference(VOhandle pm)
{
    if (Pixmap *p = pm_get(pm))
        p->h.refCount++;
    return pm;
}

void VOpmDereference(VOhandle pm)
{
    Pixmap *p = pm_get(pm);
    // Frees the object once the count falls below 1. Counts of 1 and 0 both lead here, so a pixmap
    // that was never referenced goes at its first dereference.
    if (!p || --p->h.refCount >= 1)
        return;
    pm_free(p->name);
    p->name = nullptr;
    pm_free_pixels(&p->px);
    sh_set_slot_table(pm, p->slots, 0);
    // The name may already be gone at this point, because the node is found through p->node and
    // has its own copy of the key. It must happen before the record is released, or the cache
    // would keep a dead handle.
    pm_drop_node(p);
    sh_release(pm_kind, p);
}

int32_t VOpmRefCount(VOhandle pm)
{
    Pixmap *p = pm_get(pm);
    // The value -1 tells an invalid handle from a live pixmap that nobody has referenced yet.
    return p ? p->h.refCount : -1;
}

int32_t VOpmValid(VOhandle h)
{
    return pm_get(h) ? 1 : 0;
}

int32_t VOpmStatistic(int32_t which)
{
    return sh_statistic(pm_kind, which);
}

VOhandle VOpmGetSlotTable(VOhandle pm)
{
    Pixmap *p = pm_get(pm);
    return p ? p->slots : 0;
}

int32_t VOpmSetSlotTable(VOhandle pm, VOhandle st)
{
    Pixmap *p = pm_get(pm);
    if (!p)
        return 0;
    // p->slots is passed as the field to be updated. VOpmDereference makes the same call with 0 to
    // let the table go.
    sh_set_slot_table(pm, p->slots, st);
    return 1;
}

// Takes pairs of key and pointer, ended by key 0. The colour table, file name and pixel array come
// back as pointers to the object's own data, not copies, so a caller must not free them, and
// operations that replace the pixels make them stale.
int32_t VOpmGet(VOhandle pm, ...)
{
    Pixmap *p = pm_get(pm);
    if (!p)
        return 0;
    va_list ap;
    va_start(ap, pm);
    for (;;) {
        int key = va_arg(ap, int);
        if (key == 0)
            break;
        // The pointer is read before the key is known to be valid. A null pointer skips its value,
        // and an unknown key ends the list with the result still 1.
        void *out = va_arg(ap, void *);
        bool known = true;
        switch (key) {
        case VOPM_HEIGHT: if (out) *static_cast<int32_t *>(out) = p->px.height; break;
        case VOPM_WIDTH: if (out) *static_cast<int32_t *>(out) = p->px.width; break;
        case VOPM_DEPTH: if (out) *static_cast<int32_t *>(out) = p->px.depth; break;
        case VOPM_COLOR_TABLE: if (out) *static_cast<GRcolor_table **>(out) = p->px.color_table; break;
        case VOPM_DETACHED: if (out) *static_cast<uint8_t *>(out) = p->detached; break;
        case VOPM_FILE_NAME: if (out) *static_cast<char **>(out) = p->name; break;
        case VOPM_CHANGES: if (out) *static_cast<int32_t *>(out) = p->changes; break;
        case VOPM_PIXARRAY: if (out) *static_cast<VUpixarray **>(out) = &p->px; break;
        default: known = false; break;
        }
        if (!known)
            break;
    }
    va_end(ap);
    return 1;
}

// Collects the whole list first and acts on it afterwards, so the order of the keys does not
// matter. If both a file name and data are given, the data is loaded and the name ignored.
int32_t VOpmSet(VOhandle pm, ...)
{
    Pixmap *p = pm_get(pm);
    if (!p)
        return 0;
    const char *name = nullptr;
    const void *data = nullptr;
    bool detach_given = false;
    intptr_t detach = 0;
    va_list ap;
    va_start(ap, pm);
    for (;;) {
        int key = va_arg(ap, int);
        if (key == 0)
            break;
        if (key == VOPM_DETACHED) {
            detach_given = true;
            detach = va_arg(ap, int);
        } else if (key == VOPM_FILE_NAME || key == VOPM_DATA) {
            const void *value = va_arg(ap, const void *);
            if (key == VOPM_FILE_NAME)
                name = static_cast<const char *>(value);
            else
                data = value;
            // This drops the cache node while the old name is still in place, even if the load
            // below then fails or the value is null. The takeover further down can thus replace
            // the name with no node left behind.
            pm_mark_changed(p);
        } else {
            va_end(ap);
            return 0;
        }
    }
    va_end(ap);
    int32_t result = 1;
    if (name || data) {
        // The new contents are loaded into a separate record, so a failed load leaves the pixels
        // and name as they were and only turns the result to 0.
        Pixmap fresh = {};
        if (pm_load(&fresh, data ? nullptr : name, data, "VOpmSet")) {
            pm_free_pixels(&p->px);
            pm_free(p->name);
            p->px = fresh.px;
            p->name = fresh.name;
            p->dummy = 0;
            if (!data)
                pm_cache_insert(pm, p);
        } else {
            result = 0;
        }
    }
    if (detach_given) {
        // Detaching leaves an existing cache node in place: VOpmCacheFind passes over detached
        // holders, and pm_cache_insert lets another pixmap take the entry over. Attaching again
        // needs a name, since an attached pixmap is stored by its name alone.
        if (detach)
            p->detached = 1;
        else if (p->name)
            p->detached = 0;
    }
    return result;
}

int32_t VOpmWrite(VOhandle pm, int32_t format, const char *path)
{
    Pixmap *p = pm_get(pm);
    if (!p)
        return 0;
    return VOpmWriteInFormat(&p->px, path, format, "VOpmWrite");
}

int32_t VOpmHasDummyPixels(VOhandle pm)
{
    Pixmap *p = pm_get(pm);
    return p ? p->dummy : 0;
}

/* ---- The named cache -------------------------------------------------------------------------- */

VOhandle VOpmCacheFind(const char *fileName)
{
    if (fileName == nullptr)
        return 0;
    VThn node = VThtkeyfind(pm_table(), reinterpret_cast<intptr_t>(fileName));
    if (node == nullptr)
        return 0;
    // A node alone is not a hit. The holder must still be a live, attached pixmap bearing exactly
    // this name, because a pixmap can be detached without losing its node.
    VOhandle h = static_cast<VOhandle>(VThnvalue(node));
    Pixmap *p = pm_get(h);
    if (p && !p->detached && p->name && std::strcmp(p->name, fileName) == 0)
        return h;
    return 0;
}

// Takes only the cache entry away; the pixmap itself lives on, and its handle is returned, or 0 if
// the name was not found.
VOhandle VOpmCacheRemove(const char *fileName)
{
    VOhandle h = VOpmCacheFind(fileName);
    if (Pixmap *p = pm_get(h))
        pm_drop_node(p);
    return h;
}

void VOpmCacheRemoveAll(void)
{
    if (pm_cache == nullptr)
        return;
    // Each holder's node field is cleared before the table goes, since pm_drop_node would
    // otherwise later work on a node that no longer exists. The pixmaps themselves are kept.
    VThttraverse(
        pm_cache,
        [](intptr_t, intptr_t value, void *) {
            if (Pixmap *p = pm_get(static_cast<VOhandle>(value)))
                p->node = nullptr;
        },
        nullptr);
    // VUfree is passed to release the keys, which are the copies made by pm_cache_insert. The
    // values are handles and need no freeing.
    VThtdestroy(pm_cache, VUfree, nullptr);
    pm_cache = nullptr;
}

/* ---- Image operations ---------------------------------------------------------------------------- */

VOhandle VOpmFlip(VOhandle pm, int32_t direction)
{
    Pixmap *p = pm_get(pm);
    if (!p)
        return 0;
    VUpixarray fresh;
    if (!VUpxFlip(&fresh, &p->px, direction == 1 ? 1 : 0))
        return 0;
    return pm_replace(pm, p, fresh);
}

VOhandle VOpmRotate(VOhandle pm, int32_t degrees)
{
    Pixmap *p = pm_get(pm);
    if (!p)
        return 0;
    // Brings the angle into 0 to 359: -90 leaves remainder -90 and becomes 270, and 720 becomes 0.
    // A full turn returns at once, so the change count and the cache entry stay as they are.
    degrees %= 360;
    if (degrees < 0)
        degrees += 360;
    if (degrees == 0)
        return pm;
    VUpixarray fresh;
    if (!VUpxRotate(&fresh, &p->px, degrees))
        return 0;
    return pm_replace(pm, p, fresh);
}

VOhandle VOpmResize(VOhandle pm, int32_t height, int32_t width)
{
    Pixmap *p = pm_get(pm);
    if (!p)
        return 0;
    VUpixarray fresh;
    // A height or width below 1 means to keep that dimension, so either one can be changed alone.
    if (!VUpxResize(&fresh, &p->px, height < 1 ? p->px.height : height, width < 1 ? p->px.width : width))
        return 0;
    return pm_replace(pm, p, fresh);
}

VOhandle VOpmClip(VOhandle pm, const double *rect)
{
    Pixmap *p = pm_get(pm);
    if (!p || !rect)
        return 0;
    VUpixarray fresh;
    if (!VUpxClip(&fresh, &p->px, rect))
        return 0;
    return pm_replace(pm, p, fresh);
}

VOhandle VOpmNewColorTable(VOhandle pm, const GRcolor_table *table, int32_t dither)
{
    Pixmap *p = pm_get(pm);
    if (!p || !table)
        return 0;
    VUpixarray fresh;
    if (!VUpxNewColorTable(&fresh, &p->px, table, dither))
        return 0;
    return pm_replace(pm, p, fresh);
}

VOhandle VOpmMerge(VOhandle source, const double *sourcePosition, VOhandle destination,
                   const GRpoint *destinationPosition, int32_t mode, VOhandle mask, const int32_t *extra)
{
    // Handles up to 255 are taken as no pixmap without being looked up. For the mask this simply
    // means merging without one.
    Pixmap *s = source > 255 ? pm_get(source) : nullptr;
    Pixmap *d = destination > 255 ? pm_get(destination) : nullptr;
    /* Without a destination pixmap there is nothing to lay the source on. */
    if (!s || !d)
        return destination;
    Pixmap *m = mask > 255 ? pm_get(mask) : nullptr;
    // Modes outside 1 to 3 fall back to 0 instead of failing.
    if (mode < 1 || mode > 3)
        mode = 0;
    if (!VUpxMerge(&s->px, sourcePosition, &d->px, destinationPosition, mode, m ? &m->px : nullptr, extra))
        return destination;
    // The merge writes into the destination's own pixels, so there is no fresh array for
    // pm_replace and only the change is recorded. The destination handle is returned whether or
    // not the merge took place.
    pm_mark_changed(d);
    return destination;
}

int32_t VOpmSetPixel(VOhandle pm, const double *pt, uint32_t value)
{
    Pixmap *p = pm_get(pm);
    // The range test is written as a negated conjunction so that a NaN coordinate, for which every
    // comparison is false, is refused as well. It also keeps the casts to int32_t below in range.
    if (!p || !pt || !(pt[0] >= 0 && pt[0] < p->px.width && pt[1] >= 0 && pt[1] < p->px.height))
        return 0;
    // Bit 24 marks value as a colour with red, green and blue in the lower three bytes, so
    // 0x01FF0000 is pure red. Without the bit, value is a colour index.
    bool colour = (value & 0x01000000) != 0;
    uint32_t r = (value >> 16) & 255, g = (value >> 8) & 255, b = value & 255;
    uint32_t stored;
    if (p->px.color_table) {
        if (colour) {
            int index = 0;
            VUctRGBtoIndex(p->px.color_table, static_cast<int>(r), static_cast<int>(g), static_cast<int>(b),
                           &index);
            stored = static_cast<uint32_t>(index);
        } else {
            // An index must fit the depth: at depth 8, 255 passes and 256 is refused. The test on
            // 32 comes first because shifting a 32-bit number by 32 is undefined.
            if (p->px.depth < 32 && value >= (1u << p->px.depth))
                return 0;
            stored = value;
        }
    } else {
        if (!colour)
            return 0;
        // Each channel is shifted to its place and cut to its mask, the reverse of what
        // VOpmGetPixel does.
        stored = ((r << p->px.red_shift) & p->px.red_mask) | ((g << p->px.green_shift) & p->px.green_mask) |
                 ((b << p->px.blue_shift) & p->px.blue_mask);
    }
    VUpxSetPixel(&p->px, static_cast<int32_t>(pt[0]), static_cast<int32_t>(pt[1]), stored);
    pm_mark_changed(p);
    return 1;
}

// Gives a colour index for a pixmap with a colour table, otherwise a colour marked by bit 24, the
// form VOpmSetPixel accepts. Pure red gives 0x01FF0000. A failure gives 0, which index 0 gives
// too, while a direct colour is never 0.
uint32_t VOpmGetPixel(VOhandle pm, const double *pt)
{
    Pixmap *p = pm_get(pm);
    if (!p || !pt || !(pt[0] >= 0 && pt[0] < p->px.width && pt[1] >= 0 && pt[1] < p->px.height))
        return 0;
    uint32_t v = VUpxGetPixel(&p->px, static_cast<int32_t>(pt[0]), static_cast<int32_t>(pt[1]));
    if (p->px.color_table)
        return v;
    uint32_t r = ((v & p->px.red_mask) >> p->px.red_shift) & 255;
    uint32_t g = ((v & p->px.green_mask) >> p->px.green_shift) & 255;
    uint32_t b = ((v & p->px.blue_mask) >> p->px.blue_shift) & 255;
    return 0x01000000 + r * 65536 + g * 256 + b;
}

int32_t VOpmBestColors(const void *pixmaps, int32_t count, GRcolor_table *out)
{
    if (!pixmaps || !out || count < 1 || count > 256)
        return 0;
    std::vector<Pixmap *> list;
    // The argument serves in two forms: a deque handle cast to a pointer, or a pointer to an array
    // of handles ended by 0. The deque is tried first. Handles that are not pixmaps are passed
    // over in both.
    VOhandle dq = static_cast<VOhandle>(reinterpret_cast<intptr_t>(pixmaps));
    if (VOdqValid(dq)) {
        for (int32_t i = 1, n = VOdqSize(dq); i <= n; i++)
            if (Pixmap *p = pm_get(static_cast<VOhandle>(VOdqGetEntry(dq, i))))
                list.push_back(p);
    } else {
        for (const VOhandle *h = static_cast<const VOhandle *>(pixmaps); *h; h++)
            if (Pixmap *p = pm_get(*h))
                list.push_back(p);
    }
    if (list.empty())
        return 0;
    // A single pixmap whose table already fits needs no reduction, so its colours are kept exactly
    // and only sorted. The result may then hold fewer than count colours.
    if (list.size() == 1 && list[0]->px.color_table && list[0]->px.color_table->count <= count) {
        std::memcpy(out, list[0]->px.color_table, sizeof(GRcolor_table));
        VUctSort(out);
        return 1;
    }
    VUoctree *tree = VUotCreate(count);
    if (!tree)
        return 0;
    int index;
    for (Pixmap *p : list) {
        const VUpixarray &a = p->px;
        if (a.color_table) {
            // Each table entry is added once, however many pixels use it, whereas a pixmap without
            // a table adds the colour of each pixel, so frequent colours are added more often
            // there.
            for (int32_t i = 0; i < a.color_table->count && i < 256; i++) {
                const GRcolor_entry &e = a.color_table->entry[i];
                VUotAdd(tree, e.red, e.green, e.blue, &index);
            }
        } else {
            VUpxScan scan;
            VUpxScanInit(&a, &scan, nullptr, 1);
            for (int32_t n = a.width * a.height; n > 0; n--) {
                uint32_t v = VUpxScanGet(&scan);
                VUotAdd(tree, static_cast<int>(((v & a.red_mask) >> a.red_shift) & 255),
                        static_cast<int>(((v & a.green_mask) >> a.green_shift) & 255),
                        static_cast<int>(((v & a.blue_mask) >> a.blue_shift) & 255), &index);
            }
        }
    }
    VUotGetClut(tree, out);
    VUctSort(out);
    VUotFree(tree);
    return 1;
}

/* ---- Rasters ------------------------------------------------------------------------------------------ */

int32_t VOpmBestXform(VOhandle pm, GRcolor_table *table)
{
    if (table == nullptr)
        return 1;
    Pixmap *p = pm_get(pm);
    // The caller's table is written through as a row of 32-bit words, since it receives indexes
    // and not colours.
    int32_t *map = reinterpret_cast<int32_t *>(table);
    intptr_t answer = 0;  /* the driver writes one byte */
    bool mono = GRget(V_DQ_MONOCHROME, reinterpret_cast<intptr_t>(&answer), static_cast<intptr_t>(0)) &&
                *reinterpret_cast<uint8_t *>(&answer) == 1;
    if (mono) {
        // On a monochrome device the colours are matched against a table of just white at index 0
        // and black at index 1.
        GRcolor_table bw = {};
        bw.count = 2;
        bw.entry[0] = GRcolor_entry{255, 255, 255, 255};
        bw.entry[1] = GRcolor_entry{0, 0, 0, 255};
        if (p && p->px.color_table)
            VUctTransform(p->px.color_table, &bw, map);
        return 1;
    }
    // A count of 0 is the answer when no map can be made. pm_translation_usable rejects it for a
    // pixmap that has colours in its table, so the raster is then drawn without translation.
    table->count = 0;
    GRcolor_table *device = nullptr;
    if (p && p->px.color_table && GRg_real_color_tab(&device) && device)
        VUctTransform(p->px.color_table, device, map);
    return 1;
}

// Builds a device raster from the pixmap. The list of pairs ends with key 0: 1 is the height, 2
// the width, 8 the source rectangle and 9 the translation; another key gives 0. The size defaults
// to that of the pixmap. The raster belongs to the caller, who frees it with GRrasfree.
intptr_t VOpmToRaster(VOhandle pm, ...)
{
    Pixmap *p = pm_get(pm);
    if (!p)
        return 0;
    int32_t height = p->px.height, width = p->px.width;
    const double *src = nullptr;
    const GRcolor_table *xlate = nullptr;
    va_list ap;
    va_start(ap, pm);
    for (;;) {
        int key = va_arg(ap, int);
        if (key == 0)
            break;
        switch (key) {
        case 1: height = va_arg(ap, int32_t); break;
        case 2: width = va_arg(ap, int32_t); break;
        case 8: src = va_arg(ap, const double *); break;
        case 9: xlate = va_arg(ap, const GRcolor_table *); break;
        default: va_end(ap); return 0;
        }
    }
    va_end(ap);
    // Bounds each side and the area before anything is allocated. An area of 16384 x 16384 just
    // meets the limit of 268435456 pixels, while 32767 x 32767 is refused. The product is taken in
    // 64 bits.
    if (height < 1 || width < 1 || height > 32767 || width > 32767 ||
        static_cast<int64_t>(height) * width > (int64_t(256) << 20))
        return 0;
    if (!pm_translation_usable(xlate, p->px, false))
        xlate = nullptr;
    VUpixarray temp;
    VUpixarray *use = &p->px;
    bool own = false;
    // Without a source rectangle or a change of size the pixmap's own array goes straight to the
    // driver, and no copy is made.
    if (src || height != p->px.height || width != p->px.width) {
        // The copy shares the pixmap's colour table and gets only its own pixel data. That is why
        // the end of the function frees temp.data alone; pm_free_pixels would free the pixmap's
        // table as well.
        temp = p->px;
        temp.height = height;
        temp.width = width;
        temp.row_order = 0;
        temp.extra = nullptr;
        // Computed after the new width is set, since the bytes in a row depend on it.
        temp.data_size = static_cast<uint32_t>(height) * static_cast<uint32_t>(VUpxBytesPerRow(&temp));
        temp.data = static_cast<uint8_t *>(VUmalloc(temp.data_size ? temp.data_size : 1));
        std::memset(temp.data, 0, temp.data_size ? temp.data_size : 1);
        // No translation is given here, because GRrasspxrp applies xlate below; passing it in both
        // places would translate the colours twice.
        VUpxTransform(&temp, &p->px, src, nullptr);
        use = &temp;
        own = true;
    }
    intptr_t raster = 0;
    int ok = GRrascreate(width, height, &raster);
    if (ok && raster)
        GRrasspxrp(raster, use, const_cast<GRcolor_table *>(xlate));
    if (own)
        pm_free(temp.data);
    return ok ? raster : 0;
}

// Gives an existing raster its mask and returns that raster, or 0 for an invalid mask or an
// unknown key. Keys 8 and 9 mean the same as in VOpmToRaster; a size is not accepted, as it is
// taken from the raster.
intptr_t VOpmSetRasterMask(VOhandle mask, intptr_t raster, ...)
{
    Pixmap *m = pm_get(mask);
    if (!m)
        return 0;
    const double *src = nullptr;
    const GRcolor_table *xlate = nullptr;
    va_list ap;
    va_start(ap, raster);
    for (;;) {
        int key = va_arg(ap, int);
        if (key == 0)
            break;
        switch (key) {
        case 8: src = va_arg(ap, const double *); break;
        case 9: xlate = va_arg(ap, const GRcolor_table *); break;
        default: va_end(ap); return 0;
        }
    }
    va_end(ap);
    if (!pm_translation_usable(xlate, m->px, true))
        xlate = nullptr;
    int w = 0, h = 0, depth = 0;
    GRrassize(raster, &w, &h, &depth);
    // With a source rectangle the mask is scaled to the raster's size as an array of one bit for
    // each pixel. Otherwise the mask pixmap is handed over as it stands.
    if (src && w > 0 && h > 0) {
        GRcolor_table two = {};
        two.count = 2;
        two.entry[1] = GRcolor_entry{1, 1, 1, 0};
        VUpixarray temp;
        VUpxDefault(&temp, h, w, &two, 0, 0, 0);
        temp.depth = 1;
        temp.bits_per_pixel = 1;
        temp.row_order = 0;
        temp.data_size = static_cast<uint32_t>(h) * static_cast<uint32_t>(VUpxBytesPerRow(&temp));
        temp.data = static_cast<uint8_t *>(VUmalloc(temp.data_size ? temp.data_size : 1));
        std::memset(temp.data, 0, temp.data_size ? temp.data_size : 1);
        // The translation is applied during this transform, so the call after it passes 0. In the
        // other branch the driver gets the untransformed pixels and the translation along with
        // them.
        VUpxTransform(&temp, &m->px, src, reinterpret_cast<const int32_t *>(xlate));
        GRrassmaskpxrp(raster, &temp, 0);
        pm_free_pixels(&temp);
    } else {
        GRrassmaskpxrp(raster, &m->px, reinterpret_cast<intptr_t>(xlate));
    }
    return raster;
}

// Keeps a raster in step with a pixmap drawn in the rectangle screen. P holds the screen rectangle
// of the last call, A the source pixels the raster covers and D where the raster lies on the
// screen; the caller keeps all three between calls. Changed pixels, translations or masks are not
// detected here, so they need force.
int32_t VOpmUpdateRaster(intptr_t *raster, VOhandle pm, GRcolor_table *xlate, VOhandle mask,
                         GRcolor_table *maskXlate, const double *clip, const double *screen, double *P, double *A,
                         double *D, int32_t force)
{
    Pixmap *p = pm_get(pm);
    if (!p || !raster || !screen || !P || !A || !D)
        return 0;
    double S[4] = {screen[0], screen[1], screen[2], screen[3]};
    VOuVpSort(S);
    double C[4] = {S[0], S[1], S[2], S[3]};
    if (clip)
        GXcliprect(C, clip);
    // Both corners belong to the rectangle, so 10 to 109 is 100 pixels wide.
    const int32_t W = static_cast<int32_t>(1 + S[2] - S[0]), H = static_cast<int32_t>(1 + S[3] - S[1]);
    const int32_t PW = static_cast<int32_t>(1 + P[2] - P[0]), PH = static_cast<int32_t>(1 + P[3] - P[1]);
    const int32_t pw = p->px.width, ph = p->px.height;
    bool rebuild = force || W != PW || H != PH || *raster == 0;
    const float sx = static_cast<float>(W) / static_cast<float>(pw);
    const float sy = static_cast<float>(H) / static_cast<float>(ph);
    // The visible part of the screen rectangle, expressed in source pixels. With a pixmap 50 wide
    // on screen columns 10 to 109, sx is 2; a clip to columns 30 to 69 gives source columns 10 to
    // 29, the 29.5 being cut off.
    double src[4] = {static_cast<double>(static_cast<int32_t>((C[0] - S[0]) / sx)),
                     static_cast<double>(static_cast<int32_t>((C[1] - S[1]) / sy)),
                     static_cast<double>(static_cast<int32_t>((C[2] - S[0]) / sx)),
                     static_cast<double>(static_cast<int32_t>((C[3] - S[1]) / sy))};
    // The raster can stay if the source area it was built from still covers what is visible now. A
    // smaller clip therefore costs nothing, while a larger one rebuilds.
    if (!rebuild && !(A[0] <= src[0] && A[1] <= src[1] && A[2] >= src[2] && A[3] >= src[3]))
        rebuild = true;
    if (!rebuild) {
        // Same size and enough coverage: the raster only moves. If the left edge goes from 10 to
        // 15, mx is -5 and D moves right by 5. A keeps the area the raster was built for.
        const double mx = P[0] - S[0], my = P[1] - S[1];
        D[0] -= mx;
        D[2] -= mx;
        D[1] -= my;
        D[3] -= my;
        std::memcpy(P, S, sizeof S);
        return 1;
    }
    // Converts the source range back to the screen pixels it covers. In the example of source
    // columns 10 to 29 at scale 2 and left edge 10, D runs from 30 to 2 * 30 + 10 - 1 = 69.
    D[0] = static_cast<int32_t>(sx * src[0]) + S[0];
    D[1] = static_cast<int32_t>(sy * src[1]) + S[1];
    D[2] = src[0] == src[2] ? D[0] : static_cast<int32_t>(sx * (src[2] + 1)) + S[0] - 1;
    D[3] = src[1] == src[3] ? D[1] : static_cast<int32_t>(sy * (src[3] + 1)) + S[1] - 1;
    std::memcpy(A, src, sizeof src);
    std::memcpy(P, S, sizeof S);
    bool overflow = false;
    // An extent of zero or less cannot become a raster. Setting the first edge one before the last
    // makes the extent 2, and the building goes on after the error is signalled.
    if (static_cast<int32_t>(1 + D[2] - D[0]) <= 0) {
        D[0] = D[2] - 1;
        overflow = true;
    }
    if (static_cast<int32_t>(1 + D[3] - D[1]) <= 0) {
        D[1] = D[3] - 1;
        overflow = true;
    }
    if (overflow)
        VEerrsignal(2, 4, "Overflow calculating pixmap dimensions.", "VOpmUpdateRaster");
    // The old raster is released before its replacement is made. If that fails, *raster becomes 0,
    // which makes the next call try again, and the result is still 1.
    if (*raster)
        GRrasfree(*raster);
    *raster = VOpmToRaster(pm, 1, static_cast<int32_t>(1 + D[3] - D[1]), 2, static_cast<int32_t>(1 + D[2] - D[0]), 8,
                           static_cast<const double *>(A), 9, static_cast<const GRcolor_table *>(xlate), 0);
    // The mask is given the same source area A as the pixmap, so that both cover the raster alike.
    if (*raster && mask)
        VOpmSetRasterMask(mask, *raster, 8, static_cast<const double *>(A), 9,
                          static_cast<const GRcolor_table *>(maskXlate), 0);
    return 1;
}

/* ---- Stream body ---------------------------------------------------------------------------------------- */

int32_t VOpmSave(VOhandle pm, VOhandle stream)
{
    Pixmap *p = pm_get(pm);
    if (!p)
        return 0;
    // When the shared prologue reports that no body is wanted, this counts as success and nothing
    // more is written.
    if (!sh_save_begin(pm, &p->h, p->slots, stream))
        return 1;
    VOsmStrWrite(stream, p->name);
    sh_write_u8(stream, p->detached);
    // An attached pixmap is stored as name and flag only, and VOpmRetrieve reads its file again.
    // What follows must match the branch of pm_read_pixels for version 22 and later, field by
    // field.
    if (p->detached) {
        const VUpixarray &a = p->px;
        pm_write_u32(stream, static_cast<uint32_t>(a.height));
        pm_write_u32(stream, static_cast<uint32_t>(a.width));
        sh_write_u8(stream, a.depth);
        // Fills the word that pm_read_pixels steps over after the depth.
        pm_write_u32(stream, 0);
        for (uint8_t v : {a.bits_per_pixel, a.row_order, a.row_padding, a.scan_unit, a.unit_byte_order, a.bit_order})
            sh_write_u8(stream, v);
        // The swap word: 0 tells the reader to leave the byte order of the pixel data alone.
        pm_write_u32(stream, 0);
        if (a.color_table) {
            int32_t count = a.color_table->count < 0 ? 0 : a.color_table->count > 256 ? 256 : a.color_table->count;
            pm_write_u32(stream, static_cast<uint32_t>(count));
            for (int32_t i = 0; i < count; i++) {
                const GRcolor_entry &e = a.color_table->entry[i];
                const uint8_t rgb[3] = {e.red, e.green, e.blue};
                VOsmWrite(stream, rgb, 3);
            }
            if (a.extra) {
                // The extra block is written with one byte for each colour entry, its length in
                // front; a length of 0 tells the reader there is none.
                pm_write_u32(stream, static_cast<uint32_t>(count));
                VOsmWrite(stream, a.extra, count);
            } else {
                pm_write_u32(stream, 0);
            }
        } else {
            // The zero count tells the reader that three masks follow in place of a colour table.
            pm_write_u32(stream, 0);
            pm_write_u32(stream, a.red_mask);
            pm_write_u32(stream, a.green_mask);
            pm_write_u32(stream, a.blue_mask);
        }
        pm_write_u32(stream, a.data_size);
        VOsmWrite(stream, a.data, static_cast<int32_t>(a.data_size));
    }
    return sh_save_end(pm, nullptr, p->slots, stream);
}

VOhandle VOpmRetrieve(VOhandle stream)
{
    // The shared routine deals with the framing and is given VOpmSetSlotTable for the slot table;
    // the lambda reads just the pixmap's own body and returns the new handle, or 0.
    return sh_retrieve(stream, VO_PIXMAP, "VOpmRetrieve", VOpmSetSlotTable, [&]() -> VOhandle {
        bool ok = true;
        char *name = pm_strdup(VOsmStrRead(stream));  /* the stream's buffer is shared */
        uint8_t detached = pm_read_u8(stream, &ok);
        if (!ok || vo_sm_failed(stream)) {
            pm_free(name);
            return 0;
        }
        if (!detached) {
            // VOpmCreate makes its own copy of the name and enters the pixmap in the cache, so the
            // local copy is freed on success. On failure it has already signalled the error.
            VOhandle h = name ? VOpmCreate(name, nullptr) : 0;
            if (h) {
                pm_free(name);
                return h;
            }
            Pixmap rec = {};
            if (!pm_placeholder(rec)) {
                pm_free(name);
                return 0;
            }
            // The placeholder keeps the name of the file it stands for. It is detached, so it
            // never enters the cache under that name.
            rec.name = name;
            return pm_add(rec, "VOpmRetrieve");
        }
        Pixmap rec = {};
        if (!pm_read_pixels(stream, rec.px, VOsmGetVersion(stream))) {
            // The reader may have stopped halfway; the blocks it had allocated by then are
            // released here.
            pm_free_pixels(&rec.px);
            pm_free(name);
            VEerrsignal(2, 4, "Invalid pixmap data.", "VOpmRetrieve");
            return 0;
        }
        rec.name = name;
        rec.detached = 1;
        // From here on pm_add owns the pixels and the name, and frees both if it fails.
        VOhandle h = pm_add(rec, "VOpmRetrieve");
        return h;
    });
}

QN_END_DECLS

namespace {

// The entries are matched by position, so their order must follow the members of ShapeRow. A null
// entry is an operation that pixmaps do not supply.
const ShapeRow pm_row = {
    VOpmDereference,   /* dereference */
    nullptr,           /* destroy */
    VOpmReference,     /* reference */
    VOpmRefCount,      /* refcount */
    VOpmClone,         /* clone */
    VOpmValid,         /* valid */
    VOpmRetrieve,      /* retrieve */
    VOpmSave,          /* save */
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
    VOpmGetSlotTable,  /* GetSlotTable */
    VOpmSetSlotTable,  /* SetSlotTable */
    nullptr,           /* DspEnv */
};

} // namespace

// Has external linkage, unlike the row it installs, so code elsewhere can call it by declaring it.
void vo_pm_install()
{
    sh_install(VO_PIXMAP, pm_row);
}

namespace {
// Initialising this constant runs the installation during static initialisation, with no explicit
// call needed. The comma expression exists only to give the constant a value. pm_row is defined
// earlier in the same file and is thus initialised before it is used.
[[maybe_unused]] const bool pm_installed = (vo_pm_install(), true);
}
