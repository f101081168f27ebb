/* The low memory region: one range of address space reserved once below
 * 4 GiB and committed from the bottom up. The record pools carve their
 * blocks, chain nodes and headers from it, so every record address fits in
 * a 32-bit handle word and every address between the lowest and highest
 * block is committed memory. Freed ranges are kept and reused. */
#ifndef QN_PLATFORM_LOWMEM_H
#define QN_PLATFORM_LOWMEM_H

#include <cstddef>
#include <cstdint>

namespace qnplat {

// Granularity of the region: every range is a multiple of it and aligned
// to it.
constexpr size_t kLowmemGrain = 16;

// Returns zero-filled memory of at least size bytes (size 0 counts as one
// grain), aligned to kLowmemGrain and lying wholly below 4 GiB; null when
// the region cannot hold it (the caller reports an exhausted heap). The
// region is reserved on the first call.
void *lowmem_alloc(size_t size);

// Gives back a range obtained from lowmem_alloc with the same size; it is
// reused by later allocations. Null, or an address outside the region, is
// ignored. The memory stays committed.
void lowmem_free(void *pointer, size_t size);

// Start of the reserved region (0 before the first allocation or when no
// region could be reserved), its reserved size, the end of the committed
// part, and the bytes currently handed out.
uintptr_t lowmem_base();
size_t lowmem_capacity();
uintptr_t lowmem_committed_end();
size_t lowmem_in_use();

}  // namespace qnplat

#endif
