/* Heap pools: per-type stores of fixed-size object records carved out of
 * blocks of at least 16384 bytes, with a free list for reuse. The object
 * types' Creates make their pool on first use with an initial count taken
 * from the <xx>InitialHeapSize words. Blocks, chain nodes and headers come
 * from the low region (platform/lowmem), so every record address is a
 * 32-bit handle word, and the process-wide lowest/highest block words let
 * the handle decoder tell a record address from any other word. */
#include <algorithm>
#include <cstring>

#include "platform/lowmem.h"
#include "qnkit/core/core_internal.h"

namespace {

constexpr uint16_t kFree = 0;
constexpr uint16_t kSentinel = 0xFFFF;
constexpr uint32_t kMinimumBlock = 16384;
constexpr uint32_t kMinimumRecord = 8;

uintptr_t lowestBlock = 0xFFFFFFFFu;
uintptr_t highestEnd = 0;
int32_t livePools = 0;

// The first 16 bits and the second 32-bit word of a slot. Slots are read
// and written through memcpy: they hold object records of other types.
uint16_t slot_state(const char *slot) {
    uint16_t v;
    std::memcpy(&v, slot, sizeof v);
    return v;
}

void set_slot_state(char *slot, uint16_t v) {
    std::memcpy(slot, &v, sizeof v);
}

char *slot_link(const char *slot) {
    uint32_t v;
    std::memcpy(&v, slot + 4, sizeof v);
    return reinterpret_cast<char *>(static_cast<uintptr_t>(v));
}

// Only addresses of the low region are stored, so the word holds them whole.
void set_slot_link(char *slot, const void *address) {
    uint32_t v = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address));
    std::memcpy(slot + 4, &v, sizeof v);
}

// Zero-filled low-region memory; an exhausted region ends the process.
void *low_alloc(size_t size) {
    void *p = qnplat::lowmem_alloc(size);
    if (p == nullptr) {
        VU_out_of_memory();
    }
    return p;
}

// Enters a new block into the pool's ascending list of block starts. The
// list lives in the low region with the pool, which lives as long as the
// process or until the pool is destroyed.
void add_sorted_block(VOheapPool *pool, char *block) {
    if (pool->blockCount == pool->blockCapacity) {
        uint32_t capacity = pool->blockCapacity ? pool->blockCapacity * 2 : 8;
        auto *grown = static_cast<char **>(low_alloc(capacity * sizeof(char *)));
        if (pool->sortedBlocks != nullptr) {
            std::memcpy(grown, pool->sortedBlocks, pool->blockCount * sizeof(char *));
            qnplat::lowmem_free(pool->sortedBlocks, pool->blockCapacity * sizeof(char *));
        }
        pool->sortedBlocks = grown;
        pool->blockCapacity = capacity;
    }
    char **end = pool->sortedBlocks + pool->blockCount;
    char **at = std::upper_bound(pool->sortedBlocks, end, block);
    std::memmove(at + 1, at, size_t(end - at) * sizeof(char *));
    *at = block;
    ++pool->blockCount;
}

// Makes a zero-filled block, widens the process-wide block bounds to cover
// it and writes its sentinel, which names the block's chain node.
char *new_block(VOheapPool *pool, VOhpChainNode *node) {
    char *block = static_cast<char *>(low_alloc(pool->blockSize));
    uintptr_t a = reinterpret_cast<uintptr_t>(block);
    if (a < lowestBlock) {
        lowestBlock = a;
    }
    if (a + pool->blockSize > highestEnd) {
        highestEnd = a + pool->blockSize;
    }
    VOhp_range_base = lowestBlock;
    VOhp_range_length = highestEnd - lowestBlock + 1;
    add_sorted_block(pool, block);
    char *sentinel = block + size_t(pool->recordSize) * pool->recordsPerBlock;
    set_slot_state(sentinel, kSentinel);
    set_slot_link(sentinel, node);
    node->block = block;
    return block;
}

// The block of the pool that holds address, or null.
// The blocks of the last two addresses found are tried first: handles are
// mostly checked again and again within one block, or in turn between two
// (an object's parts in one block, its neighbours' in the next); otherwise
// the ascending list of block starts is searched.
char *block_of(const VOheapPool *pool, const char *address) {
    const char *last = pool->lastBlock;
    if (last != nullptr && address >= last && address < last + pool->blockSize) {
        return const_cast<char *>(last);
    }
    const char *previous = pool->previousBlock;
    if (previous != nullptr && address >= previous && address < previous + pool->blockSize) {
        pool->previousBlock = last;
        pool->lastBlock = previous;
        return const_cast<char *>(previous);
    }
    char **begin = pool->sortedBlocks;
    char **end = begin + pool->blockCount;
    char **after = std::upper_bound(begin, end, address,
                                    [](const char *a, const char *b) { return a < b; });
    if (after == begin) {
        return nullptr;
    }
    char *block = after[-1];
    if (address >= block + pool->blockSize) {
        return nullptr;
    }
    pool->previousBlock = last;
    pool->lastBlock = block;
    return block;
}

// True when address is a live record of the pool: 4-aligned, inside the
// record slots of one of its blocks, and neither free nor a sentinel; the
// block is stored in *blockOut. Slot boundaries are not checked, but the
// sentinel slot and the unused tail of a block never count as records.
bool is_live(const VOheapPool *pool, const void *address, const char **blockOut = nullptr) {
    const char *a = static_cast<const char *>(address);
    if (pool == nullptr || a == nullptr || reinterpret_cast<uintptr_t>(a) % 4 != 0) {
        return false;
    }
    const char *block = block_of(pool, a);
    if (block == nullptr ||
        size_t(a - block) >= size_t(pool->recordSize) * pool->recordsPerBlock) {
        return false;
    }
    uint16_t state = slot_state(a);
    if (state == kFree || state == kSentinel) {
        return false;
    }
    if (blockOut != nullptr) {
        *blockOut = block;
    }
    return true;
}

}  // namespace

// The range test's words (see core_internal.h); they widen with the bounds.
uintptr_t VOhp_range_base = 0xFFFFFFFFu;
uintptr_t VOhp_range_length = 0;

uintptr_t VOhp_lowest_block() {
    return lowestBlock;
}

uintptr_t VOhp_highest_end() {
    return highestEnd;
}

extern "C" {

int32_t acInitialHeapSize, arInitialHeapSize, ciInitialHeapSize, coInitialHeapSize,
    dqInitialHeapSize, dgInitialHeapSize, drInitialHeapSize, dyInitialHeapSize,
    edgeInitialHeapSize, elInitialHeapSize, icInitialHeapSize, imInitialHeapSize,
    inInitialHeapSize, itInitialHeapSize, lnInitialHeapSize, loInitialHeapSize,
    mcInitialHeapSize, nodeInitialHeapSize, pmInitialHeapSize, ptInitialHeapSize,
    pyInitialHeapSize, reInitialHeapSize, ruInitialHeapSize, scInitialHeapSize,
    sfInitialHeapSize, slInitialHeapSize, skInitialHeapSize, smInitialHeapSize,
    sdInitialHeapSize, txInitialHeapSize, ttInitialHeapSize, vdInitialHeapSize,
    vpInitialHeapSize, vtInitialHeapSize, xfInitialHeapSize, feInitialHeapSize;

}  // extern "C"

namespace {

// Which configuration key sets each initial-size word, and its value when
// the key is unset. feInitialHeapSize has no key and stays 0.
struct InitialSize {
    int32_t *word;
    int key;
    int32_t unset;
};

const InitialSize initialSizes[] = {
    {&acInitialHeapSize, 59, 100},   {&arInitialHeapSize, 60, 100},
    {&ciInitialHeapSize, 61, 100},   {&coInitialHeapSize, 62, 100},
    {&dqInitialHeapSize, 63, 100},   {&dgInitialHeapSize, 64, 100},
    {&drInitialHeapSize, 65, 100},   {&dyInitialHeapSize, 66, 100},
    {&edgeInitialHeapSize, 67, 100}, {&elInitialHeapSize, 68, 100},
    {&icInitialHeapSize, 69, 100},   {&imInitialHeapSize, 70, 100},
    {&inInitialHeapSize, 71, 100},   {&itInitialHeapSize, 72, 100},
    {&lnInitialHeapSize, 73, 100},   {&loInitialHeapSize, 74, 5},
    {&mcInitialHeapSize, 75, 100},   {&nodeInitialHeapSize, 76, 100},
    {&pmInitialHeapSize, 77, 100},   {&ptInitialHeapSize, 78, 1000},
    {&pyInitialHeapSize, 79, 100},   {&reInitialHeapSize, 80, 100},
    {&ruInitialHeapSize, 81, 100},   {&scInitialHeapSize, 82, 100},
    {&sfInitialHeapSize, 83, 100},   {&slInitialHeapSize, 84, 100},
    {&skInitialHeapSize, 85, 100},   {&smInitialHeapSize, 86, 5},
    {&sdInitialHeapSize, 87, 100},   {&txInitialHeapSize, 88, 100},
    {&ttInitialHeapSize, 89, 100},   {&vdInitialHeapSize, 90, 100},
    {&vpInitialHeapSize, 91, 100},   {&vtInitialHeapSize, 92, 100},
    {&xfInitialHeapSize, 93, 100},
};

}  // namespace

extern "C" {

void VUinitInitialHeapSize(void *const *values) {
    for (const InitialSize &s : initialSizes) {
        const void *slot = values != nullptr ? values[s.key] : nullptr;
        if (slot != nullptr) {
            std::memcpy(s.word, slot, sizeof(int32_t));
        } else {
            *s.word = s.unset;
        }
    }
}

VOheapPool *VOhpCreate(uint32_t size, uint32_t count) {
    if (size == 0) {
        return nullptr;
    }
    // Records are raised to 8 bytes (a free record's link and a sentinel's
    // node address sit in the second 32-bit word) and to a multiple of 4,
    // so that every record address can be a handle.
    uint32_t recordSize = size < kMinimumRecord ? kMinimumRecord : size;
    if (recordSize % 4 != 0) {
        recordSize += 4 - recordSize % 4;
        if (recordSize < 4) {
            VU_out_of_memory();  // a size that wraps cannot be allocated
        }
    }
    // Computed wide: a product that does not fit a signed 32-bit block
    // size falls back to the minimum block, as a small one does.
    uint64_t blockSize = uint64_t(recordSize) * (uint64_t(count) + 1);
    if (count == 0 || blockSize < kMinimumBlock || blockSize > 0x7FFFFFFF) {
        count = kMinimumBlock / recordSize > 0 ? kMinimumBlock / recordSize - 1 : 0;
        blockSize = kMinimumBlock;
        // Records above 8192 bytes leave no slot in the minimum block: such a
        // pool holds one record per block.
        if (count == 0) {
            count = 1;
            blockSize = uint64_t(recordSize) * 2;
        }
    }
    if (blockSize > 0xFFFFFFFFu) {
        VU_out_of_memory();
    }

    auto *pool = static_cast<VOheapPool *>(low_alloc(sizeof(VOheapPool)));
    pool->blockSize = static_cast<uint32_t>(blockSize);
    pool->recordsPerBlock = count;
    pool->liveCount = 0;
    pool->recordSize = recordSize;
    pool->freeHead = nullptr;
    pool->unusedInNewest = count;
    pool->first.next = nullptr;
    pool->recordQuarters = static_cast<uint32_t>((uint64_t(recordSize) * count) / 4);
    pool->nextUnused = new_block(pool, &pool->first);
    // Never null from here on: VOhpAccess measures every address from it.
    pool->lastBlock = pool->nextUnused;
    pool->previousBlock = nullptr;
    ++livePools;
    return pool;
}

void VOhpDestroy(VOheapPool *pool) {
    if (pool == nullptr) {
        return;
    }
    VOhpChainNode *n = pool->first.next;
    while (n != nullptr) {
        VOhpChainNode *next = n->next;
        qnplat::lowmem_free(n->block, pool->blockSize);
        qnplat::lowmem_free(n, sizeof *n);
        n = next;
    }
    qnplat::lowmem_free(pool->first.block, pool->blockSize);
    qnplat::lowmem_free(pool->sortedBlocks, pool->blockCapacity * sizeof(char *));
    qnplat::lowmem_free(pool, sizeof *pool);
    --livePools;
}

void *VOhpAdd(VOheapPool *pool, const void *templ) {
    if (pool == nullptr || templ == nullptr) {
        return nullptr;
    }
    if (pool->freeHead == nullptr && pool->unusedInNewest == 0) {
        auto *node = static_cast<VOhpChainNode *>(low_alloc(sizeof(VOhpChainNode)));
        pool->nextUnused = new_block(pool, node);
        pool->unusedInNewest = pool->recordsPerBlock;
        node->next = pool->first.next;
        pool->first.next = node;
    }
    char *record;
    if (pool->freeHead != nullptr) {
        record = pool->freeHead;
        pool->freeHead = slot_link(record);
    } else {
        record = pool->nextUnused;
        --pool->unusedInNewest;
        pool->nextUnused = pool->unusedInNewest > 0 ? record + pool->recordSize : nullptr;
    }
    std::memcpy(record, templ, pool->recordSize);
    ++pool->liveCount;
    return record;
}

void VOhpDelete(VOheapPool *pool, void *record) {
    // Only the start of a record may go on the free list: an address inside
    // one would later hand out overlapping records.
    const char *block;
    if (!is_live(pool, record, &block) ||
        size_t(static_cast<char *>(record) - block) % pool->recordSize != 0) {
        return;
    }
    char *r = static_cast<char *>(record);
    set_slot_state(r, kFree);
    set_slot_link(r, pool->freeHead);
    pool->freeHead = r;
    --pool->liveCount;
}

void *VOhpAccess(VOheapPool *pool, const void *address) {
    // Most handles are checked in the block of the one before: that block's
    // record area is tried first, the full search only after. The offset
    // from the block start is rotated right by two bits, so that an offset
    // that is not a multiple of 4 (the block start is 16-aligned) turns
    // into a huge value: one comparison then tests alignment and range,
    // and a null or out-of-block address, whose offset wraps, fails it too.
    // The block found before the last one is tried the same way, and
    // becomes the last one when it holds the address.
    if (pool != nullptr) {
        const char *last = pool->lastBlock;
        uintptr_t d = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(last);
        uintptr_t q = (d >> 2) | (d << (sizeof(uintptr_t) * 8 - 2));
        if (q >= pool->recordQuarters) {
            const char *previous = pool->previousBlock;
            if (previous == nullptr) {
                return is_live(pool, address) ? const_cast<void *>(address) : nullptr;
            }
            d = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(previous);
            q = (d >> 2) | (d << (sizeof(uintptr_t) * 8 - 2));
            if (q >= pool->recordQuarters) {
                return is_live(pool, address) ? const_cast<void *>(address) : nullptr;
            }
            pool->previousBlock = last;
            pool->lastBlock = previous;
        }
        // Live unless free (0) or a sentinel (0xFFFF): both map to 0 or 1
        // when one is added.
        uint16_t next = static_cast<uint16_t>(slot_state(static_cast<const char *>(address)) + 1);
        return next > 1 ? const_cast<void *>(address) : nullptr;
    }
    return nullptr;
}

intptr_t VOhpNext(VOheapPool *pool, intptr_t position) {
    if (pool == nullptr || position == 0) {
        return -1;
    }
    const char *slot = pool->first.block;
    if (position > 0) {
        const char *p = reinterpret_cast<const char *>(position);
        const char *block;
        if (!is_live(pool, p, &block)) {
            return -1;
        }
        // Continue at the slot after the one that holds p, so that the walk
        // stays on slot boundaries and always meets the sentinel.
        slot = block + (size_t(p - block) / pool->recordSize + 1) * pool->recordSize;
    }
    for (;;) {
        uint16_t state = slot_state(slot);
        if (state == kFree) {
            slot += pool->recordSize;
            continue;
        }
        if (state != kSentinel) {
            return reinterpret_cast<intptr_t>(slot);
        }
        auto *node = reinterpret_cast<const VOhpChainNode *>(slot_link(slot));
        if (node->next == nullptr) {
            return -1;
        }
        slot = node->next->block;
    }
}

int32_t VOhpIndexInRange(uintptr_t address) {
    return VOhp_in_range(address) ? 1 : 0;
}

int32_t VOhpStatistic(int32_t selector) {
    return selector == 99 ? livePools : 0;
}

int32_t VOhpMaxIndex(void) {
    return 0x7FFFFFFF;
}

void VOhpDestroyAll(void) {
}

}  // extern "C"
