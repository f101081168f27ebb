/* Hash tables VTht: linear hashing that splits one bucket per insertion
 * that finds the table over its load, so no insertion rehashes the whole
 * table. Buckets live in segments of 256 that never move. Nodes of every
 * table are recycled through one process-wide free pool; named tables are
 * kept in a registry that is itself a hash table keyed by text. */
#include "qn_tables.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "qn_error.h"
#include "qn_memory.h"
#include "qn_string.h"
#include "qnkit/core/core_internal.h"

namespace {

// Every bucket address is taken from the hash reduced by this prime.
constexpr uint32_t kHashModulus = 0x100007;
constexpr uint32_t kMaxBuckets = VT_SEGMENT_SIZE * VT_SEGMENT_COUNT;
constexpr int kStatLengths = 20;

VTht ht_registry;           // name copy -> table, made on first use
VThn_s *ht_pool;            // spare nodes, linked through next
int32_t ht_pool_count;

uint32_t ht_str_hash(intptr_t key) {
    return VThtstrconvert(reinterpret_cast<const char *>(key));
}

int ht_str_compare(intptr_t stored, intptr_t key) {
    return VIstrcmp(reinterpret_cast<const char *>(stored), reinterpret_cast<const char *>(key));
}

// Tables that ignore case hash the lowered bytes, so that keys differing
// only in case meet in one bucket and the compare can find them.
uint32_t ht_str_hash_nocase(intptr_t key) {
    const char *text = reinterpret_cast<const char *>(key);
    uint32_t hash = 0;
    if (!text) return 0;
    for (unsigned shift = 0; *text; ++text, shift = (shift + 8) % 32) {
        auto lowered = static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
        hash ^= static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(lowered))) << shift;
    }
    return hash;
}

// The first difference of the lowered characters; null sorts first.
int ht_str_compare_nocase(intptr_t stored, intptr_t key) {
    auto a = reinterpret_cast<const unsigned char *>(stored);
    auto b = reinterpret_cast<const unsigned char *>(key);
    if (!a || !b) return (a != nullptr) - (b != nullptr);
    for (;; ++a, ++b) {
        int ca = std::tolower(*a), cb = std::tolower(*b);
        if (ca != cb) return ca - cb;
        if (ca == 0) return 0;
    }
}

uint32_t ht_hash(const VTht_s *table, intptr_t key) {
    return table->hash ? table->hash(key) : static_cast<uint32_t>(static_cast<uintptr_t>(key));
}

// Bucket of a hash at the table's current level and split pointer.
uint32_t ht_address(const VTht_s *table, uint32_t hash) {
    uint32_t reduced = hash % kHashModulus;
    uint32_t bucket = reduced % table->levelSize;
    if (bucket < table->splitPointer) bucket = reduced % (2 * table->levelSize);
    return bucket;
}

VThn_s **ht_head(const VTht_s *table, uint32_t bucket) {
    return &table->segments[bucket / VT_SEGMENT_SIZE][bucket % VT_SEGMENT_SIZE];
}

VThn_s **ht_new_segment() {
    auto segment = static_cast<VThn_s **>(VUmalloc(VT_SEGMENT_SIZE * sizeof(VThn_s *)));
    std::memset(segment, 0, VT_SEGMENT_SIZE * sizeof(VThn_s *));
    return segment;
}

VThn_s *ht_node_take() {
    if (ht_pool) {
        VThn_s *node = ht_pool;
        ht_pool = node->next;
        --ht_pool_count;
        return node;
    }
    return static_cast<VThn_s *>(VUmalloc(sizeof(VThn_s)));
}

// The node goes to the free pool, or back to the heap once the pool is full.
void ht_node_give(VThn_s *node) {
    if (ht_pool_count >= VT_NODE_POOL_MAX) {
        VUfree(node);
        return;
    }
    node->next = ht_pool;
    ht_pool = node;
    ++ht_pool_count;
}

// Splits bucket p into buckets p and N + p, moving the nodes whose stored
// hash now addresses the new bucket in their relative order.
void ht_split(VTht_s *table) {
    if (table->levelSize + table->splitPointer >= kMaxBuckets) return;
    uint32_t oldBucket = table->splitPointer;
    uint32_t newBucket = table->levelSize + table->splitPointer;
    if (newBucket % VT_SEGMENT_SIZE == 0)
        table->segments[newBucket / VT_SEGMENT_SIZE] = ht_new_segment();
    if (++table->splitPointer == table->levelSize) {
        table->levelSize *= 2;
        table->splitPointer = 0;
    }
    ++table->bucketCount;

    VThn_s **stay = ht_head(table, oldBucket);
    VThn_s **moved = ht_head(table, newBucket);
    for (VThn_s *node = *stay; node; node = *stay) {
        if (ht_address(table, node->hash) == newBucket) {
            *stay = node->next;
            node->next = nullptr;
            *moved = node;
            moved = &node->next;
        } else {
            stay = &node->next;
        }
    }
}

VThn_s *ht_chain_find(const VTht_s *table, VThn_s *node, uint32_t hash, intptr_t key) {
    for (; node; node = node->next) {
        if (node->hash != hash) continue;
        if (table->compare ? table->compare(node->key, key) == 0 : node->key == key) return node;
    }
    return nullptr;
}

// The first node holding value, from bucket `bucket` on through every
// allocated segment.
VThn_s *ht_value_from(const VTht_s *table, uint32_t bucket, intptr_t value) {
    for (; bucket < kMaxBuckets; ++bucket) {
        VThn_s **segment = table->segments[bucket / VT_SEGMENT_SIZE];
        if (!segment) return nullptr;
        for (VThn_s *node = segment[bucket % VT_SEGMENT_SIZE]; node; node = node->next)
            if (node->value == value) return node;
    }
    return nullptr;
}

// Inserts or updates key. With copyText the key is a text that a new node
// stores as its own copy; a text already present keeps its stored copy, so
// that no copy is made that nothing would own.
VThn_s *ht_insert(VTht_s *table, intptr_t key, intptr_t value, bool copyText) {
    if (!table) return nullptr;
    if (static_cast<int64_t>(table->keyCount) + 1 >
        static_cast<int64_t>(table->loadFactor) * table->bucketCount)
        ht_split(table);
    uint32_t hash = ht_hash(table, key);
    VThn_s **head = ht_head(table, ht_address(table, hash));
    if (VThn_s *node = ht_chain_find(table, *head, hash, key)) {
        node->value = value;
        return node;
    }
    if (copyText) key = reinterpret_cast<intptr_t>(VIstrclone(reinterpret_cast<const char *>(key)));
    ++table->keyCount;
    VThn_s *node = ht_node_take();
    node->key = key;
    node->hash = hash;
    node->value = value;
    node->next = *head;
    *head = node;
    return node;
}

VTht ht_registry_table() {
    if (!ht_registry) ht_registry = VThtcreate(nullptr, ht_str_hash, ht_str_compare);
    return ht_registry;
}

// Forgets the registry entry of table, if it has one, freeing the name.
void ht_unregister(VTht table) {
    if (!ht_registry || table == ht_registry) return;
    VThn node = VThtvalfind(ht_registry, nullptr, reinterpret_cast<intptr_t>(table));
    if (!node) return;
    void *name = reinterpret_cast<void *>(node->key);
    VThthnremove(ht_registry, node);
    if (name) VUfree(name);
}

} // namespace

extern "C" {

VTht VThtcreate(const char *name, VThtHashFunction hash, VThtCompareFunction compare) {
    if (name) {
        if (VTht found = VThtget(name)) return found;
    }
    auto table = static_cast<VTht_s *>(VUmalloc(sizeof(VTht_s)));
    std::memset(table, 0, sizeof(VTht_s));
    table->splitPointer = 0;
    table->levelSize = VT_INITIAL_BUCKETS;
    table->keyCount = 0;
    table->bucketCount = VT_INITIAL_BUCKETS;
    table->loadFactor = VT_LOAD_FACTOR;
    table->hash = hash;
    table->compare = compare;
    table->segments[0] = ht_new_segment();
    if (name) VThtstrinsert(ht_registry_table(), name, reinterpret_cast<intptr_t>(table));
    return table;
}

VTht VThtsizecreate(const char *name, VThtHashFunction hash, VThtCompareFunction compare) {
    return VThtcreate(name, hash, compare);
}

VTht VThtstrcreate(const char *name, int caseSensitive) {
    if (caseSensitive) return VThtcreate(name, ht_str_hash, ht_str_compare);
    return VThtcreate(name, ht_str_hash_nocase, ht_str_compare_nocase);
}

void VThtdestroy(VTht table, VTfreeFunction keyFree, VTfreeFunction valueFree) {
    if (!table) return;
    ht_unregister(table);
    for (uint32_t bucket = 0; bucket < table->bucketCount; ++bucket) {
        VThn_s *node = *ht_head(table, bucket);
        while (node) {
            VThn_s *next = node->next;
            if (keyFree) keyFree(reinterpret_cast<void *>(node->key));
            if (valueFree) valueFree(reinterpret_cast<void *>(node->value));
            ht_node_give(node);
            node = next;
        }
    }
    for (auto &segment : table->segments)
        if (segment) VUfree(segment);
    VUfree(table);
}

void VThtstrdestroy(VTht table, VTfreeFunction valueFree) {
    VThtdestroy(table, VUfree, valueFree);
}

VTht VThtget(const char *name) {
    if (!name || !ht_registry) return nullptr;
    intptr_t value = 0;
    VThtfind(ht_registry, reinterpret_cast<intptr_t>(name), &value);
    return reinterpret_cast<VTht>(value);
}

VThn VThthninsert(VTht table, intptr_t key, intptr_t value) {
    return ht_insert(table, key, value, false);
}

VThn VThtstrinsert(VTht table, const char *text, intptr_t value) {
    return ht_insert(table, reinterpret_cast<intptr_t>(text), value, true);
}

VThn VThtkeyfind(VTht table, intptr_t key) {
    if (!table) return nullptr;
    uint32_t hash = ht_hash(table, key);
    return ht_chain_find(table, *ht_head(table, ht_address(table, hash)), hash, key);
}

int VThtfind(VTht table, intptr_t key, intptr_t *value) {
    VThn node = VThtkeyfind(table, key);
    if (value) *value = node ? node->value : 0;
    return node != nullptr;
}

VThn VThtvalfind(VTht table, VThn after, intptr_t value) {
    if (!table) return nullptr;
    if (!after) return ht_value_from(table, 0, value);
    for (VThn_s *node = after->next; node; node = node->next)
        if (node->value == value) return node;
    return ht_value_from(table, ht_address(table, after->hash) + 1, value);
}

int32_t VThtcountval(VTht table, intptr_t value) {
    int32_t count = 0;
    for (VThn node = VThtvalfind(table, nullptr, value); node; node = VThtvalfind(table, node, value))
        ++count;
    return count;
}

void VThthnremove(VTht table, VThn node) {
    if (!table || !node) return;
    for (VThn_s **link = ht_head(table, ht_address(table, node->hash)); *link; link = &(*link)->next) {
        if (*link == node) {
            *link = node->next;
            --table->keyCount;
            ht_node_give(node);
            return;
        }
    }
    VEerrsignal(2, 4, "Can not find a node in the hash table", "VThthnremove");
}

void VThtremove(VTht table, intptr_t key) {
    if (VThn node = VThtkeyfind(table, key)) VThthnremove(table, node);
}

void VThtstrremove(VTht table, const char *text) {
    VThn node = VThtkeyfind(table, reinterpret_cast<intptr_t>(text));
    if (!node) return;
    void *stored = reinterpret_cast<void *>(node->key);
    if (stored) VUfree(stored);
    VThthnremove(table, node);
}

VThn VThthnget(VTht table, int32_t index) {
    if (!table || index < 0 || index >= table->keyCount) return nullptr;
    for (uint32_t bucket = 0; bucket < table->bucketCount; ++bucket)
        for (VThn_s *node = *ht_head(table, bucket); node; node = node->next)
            if (index-- == 0) return node;
    return nullptr;
}

// The next node is taken before the callback runs, so the callback may
// remove the node it is given.
void VThttraverse(VTht table, VTtraverseFunction fn, void *arg) {
    if (!table || !fn) return;
    for (uint32_t bucket = 0; bucket < table->bucketCount; ++bucket) {
        for (VThn_s *node = *ht_head(table, bucket); node;) {
            VThn_s *next = node->next;
            fn(node->key, node->value, arg);
            node = next;
        }
    }
}

intptr_t VThnkey(VThn node) { return node ? node->key : 0; }

intptr_t VThnvalue(VThn node) { return node ? node->value : 0; }

void VThnsetvalue(VThn node, intptr_t value) {
    if (node) node->value = value;
}

int32_t VThtlen(VTht table) { return table ? table->keyCount : 0; }

// XORs in each byte, sign-extended, shifted by 0, 8, 16, 24, 0, ... bits.
uint32_t VThtstrconvert(const char *text) {
    uint32_t hash = 0;
    if (!text) return 0;
    for (unsigned shift = 0; *text; ++text, shift = (shift + 8) % 32)
        hash ^= static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*text))) << shift;
    return hash;
}

void VThtstats(VTht table) {
    if (!table) return;
    std::printf("Hash table (0x%016" PRIXPTR ") statistics\n", reinterpret_cast<uintptr_t>(table));
    std::printf("  Next bucket: %d; Bucket upper bound: %d.\n", static_cast<int>(table->splitPointer),
                static_cast<int>(table->levelSize));
    std::printf("  Key Count: %d; Bucket count: %d; Load: %f4.2.\n", static_cast<int>(table->keyCount),
                static_cast<int>(table->bucketCount),
                static_cast<double>(table->keyCount) / static_cast<double>(table->bucketCount));
    std::printf("  Bucket size frequencies:\n");
    int frequency[kStatLengths] = {};
    for (int length = 0; length < kStatLengths; ++length) std::printf("%4d", length);
    std::printf("\n");
    for (uint32_t bucket = 0; bucket < table->bucketCount; ++bucket) {
        int length = 0;
        for (VThn_s *node = *ht_head(table, bucket); node; node = node->next) ++length;
        ++frequency[length < kStatLengths - 1 ? length : kStatLengths - 1];
    }
    for (int count : frequency) std::printf("%4d", count);
    int segments = 0;
    for (auto *segment : table->segments) segments += segment != nullptr;
    std::printf("\n  Number of Segments: %d.\n", segments);
}

void VThashPoolFree(void) {
    while (ht_pool) {
        VThn_s *next = ht_pool->next;
        VUfree(ht_pool);
        ht_pool = next;
    }
    ht_pool_count = 0;
}

// The registry goes with its name copies; the tables it named stay, now
// unnamed, and the next named create starts a new registry.
void VThtcleanup(void) {
    VTht registry = ht_registry;
    ht_registry = nullptr;
    VThtstrdestroy(registry, nullptr);
    VThashPoolFree();
}

} // extern "C"

int32_t vt_node_pool_count() { return ht_pool_count; }

VTht vt_hash_registry() { return ht_registry; }
