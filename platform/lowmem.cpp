/* The low memory region behind the record pools (see lowmem.h). One
 * PROT_NONE reservation below 4 GiB, committed with mprotect in steps as
 * the bump pointer rises; freed ranges go on an address-ordered list kept
 * inside the freed memory itself and are coalesced and reused first-fit. */
#include "platform/lowmem.h"

#include <sys/mman.h>

#include <cstring>

namespace qnplat {
namespace {

constexpr uintptr_t kLimit = uintptr_t(1) << 32;   // every byte lies below this
constexpr size_t kCommitStep = size_t(1) << 20;    // commit in 1 MiB steps

// A freed range, written at its own start.
struct FreeRange {
    FreeRange *next;
    size_t size;
};
static_assert(sizeof(FreeRange) <= kLowmemGrain);

struct Region {
    bool tried = false;     // reservation attempted
    char *base = nullptr;   // start of the reservation
    size_t capacity = 0;    // bytes reserved
    size_t committed = 0;   // bytes from base that are readable and writable
    size_t top = 0;         // bump offset: everything above it is unused
    size_t highWater = 0;   // highest top ever; memory above it is still zero
    size_t inUse = 0;
    FreeRange *freeList = nullptr;  // sorted by address
};

Region region;

// Tries one reservation of size bytes; at a fixed base when base is not 0.
char *try_reserve(uintptr_t base, size_t size, int extraFlags) {
    int flags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | extraFlags;
    void *p = mmap(reinterpret_cast<void *>(base), size, PROT_NONE, flags, -1, 0);
    if (p == MAP_FAILED) {
        return nullptr;
    }
    uintptr_t a = reinterpret_cast<uintptr_t>(p);
    bool placed = (base == 0 || a == base) && a + size <= kLimit;
    if (!placed) {
        munmap(p, size);
        return nullptr;
    }
    return static_cast<char *>(p);
}

// Reserves the region once: the largest of a few sizes that fits at one of
// a few low bases (all below the shadow area of the address sanitizer,
// which starts near 2 GiB), else wherever the kernel's 32-bit placement
// puts it. Leaves capacity 0 when nothing fits.
void reserve() {
    region.tried = true;
    static const size_t sizes[] = {size_t(1) << 30, size_t(256) << 20, size_t(64) << 20,
                                   size_t(16) << 20};
    static const uintptr_t bases[] = {0x10000000, 0x20000000, 0x08000000, 0x30000000};
    for (size_t size : sizes) {
        for (uintptr_t base : bases) {
            if (char *p = try_reserve(base, size, MAP_FIXED_NOREPLACE)) {
                region.base = p;
                region.capacity = size;
                return;
            }
        }
#ifdef MAP_32BIT
        if (char *p = try_reserve(0, size, MAP_32BIT)) {
            region.base = p;
            region.capacity = size;
            return;
        }
#endif
    }
}

// Makes [base, base + end) readable and writable; false when the region
// is too small or the kernel refuses.
bool commit_to(size_t end) {
    if (end <= region.committed) {
        return true;
    }
    if (end > region.capacity) {
        return false;
    }
    size_t target = (end + kCommitStep - 1) / kCommitStep * kCommitStep;
    if (target > region.capacity) {
        target = region.capacity;
    }
    if (mprotect(region.base + region.committed, target - region.committed,
                 PROT_READ | PROT_WRITE) != 0) {
        return false;
    }
    region.committed = target;
    return true;
}

size_t round_up(size_t size) {
    if (size == 0) {
        return kLowmemGrain;
    }
    if (size > SIZE_MAX - kLowmemGrain) {
        return 0;
    }
    return (size + kLowmemGrain - 1) / kLowmemGrain * kLowmemGrain;
}

// Clears the bytes of [offset, offset + size) that may have been used.
void zero_used(size_t offset, size_t size) {
    if (offset < region.highWater) {
        size_t dirtyEnd = offset + size < region.highWater ? offset + size : region.highWater;
        std::memset(region.base + offset, 0, dirtyEnd - offset);
    }
}

}  // namespace

void *lowmem_alloc(size_t size) {
    if (!region.tried) {
        reserve();
    }
    size_t need = round_up(size);
    if (need == 0 || region.capacity == 0) {
        return nullptr;
    }
    // First fit among the freed ranges; the front of the range is handed out.
    for (FreeRange **link = &region.freeList; *link != nullptr; link = &(*link)->next) {
        FreeRange *r = *link;
        if (r->size < need) {
            continue;
        }
        if (r->size == need) {
            *link = r->next;
        } else {
            FreeRange *rest = reinterpret_cast<FreeRange *>(reinterpret_cast<char *>(r) + need);
            rest->next = r->next;
            rest->size = r->size - need;
            *link = rest;
        }
        std::memset(r, 0, need);
        region.inUse += need;
        return r;
    }
    if (need > region.capacity - region.top || !commit_to(region.top + need)) {
        return nullptr;
    }
    size_t offset = region.top;
    zero_used(offset, need);
    region.top += need;
    if (region.top > region.highWater) {
        region.highWater = region.top;
    }
    region.inUse += need;
    return region.base + offset;
}

void lowmem_free(void *pointer, size_t size) {
    char *p = static_cast<char *>(pointer);
    size_t len = round_up(size);
    if (p == nullptr || len == 0 || region.base == nullptr || p < region.base ||
        p >= region.base + region.top || len > size_t(region.base + region.top - p)) {
        return;
    }
    region.inUse -= len;
    // Insert in address order, then merge with the neighbours.
    FreeRange *prev = nullptr;
    FreeRange *next = region.freeList;
    while (next != nullptr && reinterpret_cast<char *>(next) < p) {
        prev = next;
        next = next->next;
    }
    FreeRange *r = reinterpret_cast<FreeRange *>(p);
    r->size = len;
    r->next = next;
    if (next != nullptr && p + len == reinterpret_cast<char *>(next)) {
        r->size += next->size;
        r->next = next->next;
    }
    if (prev != nullptr && reinterpret_cast<char *>(prev) + prev->size == p) {
        prev->size += r->size;
        prev->next = r->next;
        r = prev;
    } else if (prev != nullptr) {
        prev->next = r;
    } else {
        region.freeList = r;
    }
    // A free range that reaches the bump pointer goes back to it.
    char *rEnd = reinterpret_cast<char *>(r) + r->size;
    if (rEnd == region.base + region.top) {
        region.top = size_t(reinterpret_cast<char *>(r) - region.base);
        if (prev == r) {
            // r is prev: unlink it from the node before it.
            FreeRange **link = &region.freeList;
            while (*link != r) {
                link = &(*link)->next;
            }
            *link = r->next;
        } else if (prev != nullptr) {
            prev->next = r->next;
        } else {
            region.freeList = r->next;
        }
    }
}

uintptr_t lowmem_base() {
    return reinterpret_cast<uintptr_t>(region.base);
}

size_t lowmem_capacity() {
    return region.capacity;
}

uintptr_t lowmem_committed_end() {
    return reinterpret_cast<uintptr_t>(region.base) + region.committed;
}

size_t lowmem_in_use() {
    return region.inUse;
}

}  // namespace qnplat
