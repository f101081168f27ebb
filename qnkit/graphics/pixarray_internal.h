/* Internal helpers shared by the pixel-array files (pixarray.cpp,
 * pixtransform.cpp, vprect.cpp): row addressing, table copies and the
 * ordering of rectangle corners. */
#ifndef QNKIT_GRAPHICS_PIXARRAY_INTERNAL_H
#define QNKIT_GRAPHICS_PIXARRAY_INTERNAL_H

#include <cstring>

#include "qn_memory.h"
#include "qn_pixarray.h"

namespace px {

// Size of the private copies of the tables an array owns.
constexpr size_t kTableBytes = sizeof(GRcolor_table);  // count + 256 entries
constexpr size_t kExtraBytes = 256;

// Start of logical row y (row 0 is the picture's top).
inline uint8_t *row_start(const VUpixarray *a, int32_t bpr, int32_t y) {
    int32_t stored = a->row_order ? y : a->height - 1 - y;
    return a->data + static_cast<ptrdiff_t>(stored) * bpr;
}

// A private copy of a colour table holds 256 entries, so its count is
// held to 256 (device tables may be larger).
inline GRcolor_table *copy_table(const GRcolor_table *t) {
    if (t == nullptr)
        return nullptr;
    auto *c = static_cast<GRcolor_table *>(VUmalloc(kTableBytes));
    std::memcpy(c, t, kTableBytes);
    if (c->count > 256)
        c->count = 256;
    return c;
}

inline uint8_t *copy_extra(const uint8_t *e) {
    if (e == nullptr)
        return nullptr;
    auto *c = static_cast<uint8_t *>(VUmalloc(kExtraBytes));
    std::memcpy(c, e, kExtraBytes);
    return c;
}

// Zeroed pixel storage of the array's data size (at least one byte, so an
// empty array still has storage that VUpxFree can release).
inline uint8_t *new_storage(uint32_t size) {
    auto *d = static_cast<uint8_t *>(VUmalloc(size ? size : 1));
    std::memset(d, 0, size ? size : 1);
    return d;
}

// Puts the corners of a rectangle (x0, y0, x1, y1) in order in place.
inline void sort_box(double *r) {
    if (r[0] > r[2]) {
        double t = r[0];
        r[0] = r[2];
        r[2] = t;
    }
    if (r[1] > r[3]) {
        double t = r[1];
        r[1] = r[3];
        r[3] = t;
    }
}

// The entry of a 257-word map or lookup (count, then one word per value)
// for value v; values beyond the table's 256 words are passed unchanged.
inline uint32_t lookup(const int32_t *table, uint32_t v) {
    return v < 256 ? static_cast<uint32_t>(table[1 + v]) : v;
}

// The colour-table entry of pixel value v, bounded to the 256 entries.
inline const GRcolor_entry &entry(const GRcolor_table *t, uint32_t v) {
    return t->entry[v < 256 ? v : 255];
}

}  // namespace px

#endif
