// Hash tables (growth by splits, bucket order, the node free pool, the
// registry of named tables) and sorted tables (order, lookup, growth, the
// registry).
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qn_error.h"
#include "qn_memory.h"
#include "qn_string.h"
#include "qn_tables.h"
#include "qnkit/core/core_internal.h"

namespace {

// Collects what the error display is asked to show.
std::vector<std::string> g_shown;
// A null text is recorded as an empty string, so g_shown gets one entry per call and its size is
// the number of messages shown.
int32_t capture_display(const char *text) {
    g_shown.emplace_back(text ? text : "");
    return 0;
}

// Scoped replacement of the display function: the constructor installs capture_display, keeps the
// function it replaced and empties g_shown; the destructor puts the old one back, also when a
// failed ASSERT leaves the test early. Do not nest two of them, since the inner one clears what
// the outer one has collected.
struct ErrorCapture {
    VEdisplayFunction previous;
    ErrorCapture() : previous(VEdspfunset(capture_display)) { g_shown.clear(); }
    ~ErrorCapture() { VEdspfunset(previous); }
};

// Keys of a bucket's chain, head first.
std::vector<intptr_t> chain(VTht table, uint32_t bucket) {
    // Segments hold 256 buckets each, so bucket 257 is slot 1 of segment 1. The segment must
    // already exist: callers asking for bucket 256 or above first make sure the table has grown
    // that far.
    std::vector<intptr_t> keys;
    for (VThn node = table->segments[bucket / 256][bucket % 256]; node; node = node->next)
        keys.push_back(node->key);
    return keys;
}

// Tables store keys and values as intptr_t; this turns a pointer into that form for text keys,
// cloned strings and table addresses.
intptr_t word(const void *p) { return reinterpret_cast<intptr_t>(p); }

// ---- Hash tables -----------------------------------------------------------

TEST(HashTable, StartsWithOneSegmentOf256Buckets) {
    // A null name leaves the table out of the registry, so each such create gives a separate table
    // that the test must destroy itself.
    VTht t = VThtcreate(nullptr, nullptr, nullptr);
    EXPECT_EQ(t->splitPointer, 0u);
    EXPECT_EQ(t->levelSize, 256u);
    EXPECT_EQ(t->keyCount, 0);
    EXPECT_EQ(t->bucketCount, 256u);
    EXPECT_EQ(t->loadFactor, 5);
    ASSERT_NE(t->segments[0], nullptr);
    // Only segment 0 is allocated at the start; the other 255 directory slots stay null until a
    // split needs a bucket in them.
    for (int s = 1; s < 256; ++s) EXPECT_EQ(t->segments[s], nullptr);
    VThtdestroy(t, nullptr, nullptr);
}

// Identity-hashed keys 0..1279 fill 256 buckets five deep; the 1281st key
// splits bucket 0, moving its nodes whose hash now addresses bucket 256.
TEST(HashTable, FirstSplitAt1281KeysMovesNodesInOrder) {
    VTht t = VThtcreate(nullptr, nullptr, nullptr);
    // 1280 keys are exactly 5 * 256, the load factor times the bucket count. Reaching that limit
    // does not split; going past it does.
    for (intptr_t k = 0; k < 1280; ++k) VThthninsert(t, k, k * 10);
    EXPECT_EQ(t->bucketCount, 256u);
    EXPECT_EQ(t->segments[1], nullptr);
    // New nodes go to the head of the chain, hence the descending keys.
    EXPECT_EQ(chain(t, 0), (std::vector<intptr_t>{1024, 768, 512, 256, 0}));

    // Key 1280 also falls in bucket 0 under modulo 256, so six nodes are shared out by the split.
    // Modulo 512, keys 0, 512 and 1024 give 0 and stay, while 256, 768 and 1280 give 256 and move.
    // Both chains keep their newest-first order.
    VThthninsert(t, 1280, 12800);
    EXPECT_EQ(t->bucketCount, 257u);
    EXPECT_EQ(t->splitPointer, 1u);
    EXPECT_EQ(t->levelSize, 256u);
    ASSERT_NE(t->segments[1], nullptr);
    EXPECT_EQ(chain(t, 0), (std::vector<intptr_t>{1024, 512, 0}));
    EXPECT_EQ(chain(t, 256), (std::vector<intptr_t>{1280, 768, 256}));
    // Bucket 1 is the next to be split (splitPointer is 1), so it still mixes keys that modulo 512
    // would separate, such as 1 and 257.
    EXPECT_EQ(chain(t, 1), (std::vector<intptr_t>{1025, 769, 513, 257, 1}));
    VThtdestroy(t, nullptr, nullptr);
}

TEST(HashTable, LevelDoublesAfterSplittingAll256Buckets) {
    VTht t = VThtcreate(nullptr, nullptr, nullptr);
    // 2555 is 5 * 511: each key past 1280 that exceeded the load limit added one bucket, and 511
    // buckets are now exactly at the limit with only bucket 255 unsplit.
    for (intptr_t k = 0; k < 2555; ++k) VThthninsert(t, k, k);
    EXPECT_EQ(t->levelSize, 256u);
    EXPECT_EQ(t->splitPointer, 255u);
    EXPECT_EQ(t->bucketCount, 511u);
    // The 2556th key splits bucket 255, the last of the level. The split pointer then returns to 0
    // and the level size doubles, which leaves the address of every key unchanged: with nothing
    // split yet, modulo 512 covers all 512 buckets.
    VThthninsert(t, 2555, 2555);
    EXPECT_EQ(t->levelSize, 512u);
    EXPECT_EQ(t->splitPointer, 0u);
    EXPECT_EQ(t->bucketCount, 512u);
    // Buckets 256 to 511 fit in segment 1; segment 2 is not needed before bucket 512 exists.
    EXPECT_EQ(t->segments[2], nullptr);
    EXPECT_EQ(VThtlen(t), 2556);
    // Every key sits in the bucket the address rule gives (p = 0, N = 512).
    for (uint32_t b = 0; b < 512; ++b)
        for (intptr_t k : chain(t, b)) ASSERT_EQ(static_cast<uint32_t>(k) % 512, b);
    for (intptr_t k = 0; k < 2556; ++k) {
        // Starts at a value no key holds, so a find that reports success without storing the value
        // is caught, even for key 0 with value 0.
        intptr_t v = -1;
        ASSERT_EQ(VThtfind(t, k, &v), 1);
        ASSERT_EQ(v, k);
    }
    VThtdestroy(t, nullptr, nullptr);
}

TEST(HashTable, NeverGrowsPast65536Buckets) {
    VTht t = VThtcreate(nullptr, nullptr, nullptr);
    // 5 * 65536 keys would fill the largest table to its load factor; the extra 1000 would force
    // more splits if the 256 segments of 256 buckets were not the limit. Past it, chains just get
    // longer.
    const intptr_t n = 5 * 65536 + 1000;
    for (intptr_t k = 0; k < n; ++k) VThthninsert(t, k, k);
    EXPECT_EQ(t->bucketCount, 65536u);
    EXPECT_EQ(t->levelSize, 65536u);
    EXPECT_EQ(t->splitPointer, 0u);
    for (int s = 0; s < 256; ++s) ASSERT_NE(t->segments[s], nullptr);
    EXPECT_EQ(VThtlen(t), n);
    // Looking up every 997th key samples the whole range without 328680 searches.
    for (intptr_t k = 0; k < n; k += 997) ASSERT_NE(VThtkeyfind(t, k), nullptr);
    VThtdestroy(t, nullptr, nullptr);
    // Destroying the table leaves up to 2000 of its nodes in the shared pool; this releases them.
    VThashPoolFree();
}

// The bucket comes from the hash reduced modulo 0x100007 first.
TEST(HashTable, AddressReducesTheHashBeforeTheLevel) {
    VTht t = VThtcreate(nullptr, nullptr, nullptr);
    // Reduced, this hash is 5 and lands in bucket 5. Taken modulo 256 directly, 0x10000C would
    // land in bucket 12, so the test tells the two rules apart.
    VThthninsert(t, 0x100007 + 5, 1);
    VThthninsert(t, 0xFFFFFFFF, 2);  // 4294967295 % 0x100007 = 1019910, % 256 = 6
    EXPECT_EQ(chain(t, 5), (std::vector<intptr_t>{0x100007 + 5}));
    EXPECT_EQ(chain(t, 6), (std::vector<intptr_t>{0xFFFFFFFF}));
    VThtdestroy(t, nullptr, nullptr);
}

TEST(HashTable, InsertUpdatesAnExistingKey) {
    VTht t = VThtcreate(nullptr, nullptr, nullptr);
    // The second insert finds the node of key 42, overwrites its value and returns the same node,
    // so the count stays at 1.
    VThn a = VThthninsert(t, 42, 1);
    VThn b = VThthninsert(t, 42, 2);
    EXPECT_EQ(a, b);
    EXPECT_EQ(VThtlen(t), 1);
    EXPECT_EQ(VThnvalue(a), 2);
    EXPECT_EQ(VThnkey(a), 42);
    VThnsetvalue(a, 7);
    intptr_t v = 0;
    EXPECT_EQ(VThtfind(t, 42, &v), 1);
    EXPECT_EQ(v, 7);
    // A failed find also writes to the output, setting it to 0. The 99 put there first makes that
    // visible.
    v = 99;
    EXPECT_EQ(VThtfind(t, 43, &v), 0);
    EXPECT_EQ(v, 0);
    VThtdestroy(t, nullptr, nullptr);
}

// Bucket order: buckets ascending, each chain from its head (the newest).
TEST(HashTable, IndexAndTraverseFollowBucketOrder) {
    VTht t = VThtcreate(nullptr, nullptr, nullptr);
    // Keys 1 and 257 share bucket 1, where the later 257 comes first; 2 is in bucket 2 and 300 in
    // bucket 44 (300 - 256). The index order is therefore 257, 1, 2, 300, not the insertion order.
    VThthninsert(t, 1, 10);
    VThthninsert(t, 257, 20);
    VThthninsert(t, 2, 30);
    VThthninsert(t, 300, 40);
    const intptr_t expected[] = {257, 1, 2, 300};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(VThnkey(VThthnget(t, i)), expected[i]) << i;
    // An index equal to the count, or a negative one, gives null.
    EXPECT_EQ(VThthnget(t, 4), nullptr);
    EXPECT_EQ(VThthnget(t, -1), nullptr);

    std::vector<intptr_t> seen;
    // The lambda captures nothing, so it converts to a plain function pointer; its state travels
    // through the last argument, which the traversal hands to each call.
    VThttraverse(
        t, [](intptr_t key, intptr_t, void *arg) { static_cast<std::vector<intptr_t> *>(arg)->push_back(key); },
        &seen);
    EXPECT_EQ(seen, std::vector<intptr_t>(std::begin(expected), std::end(expected)));
    VThtdestroy(t, nullptr, nullptr);
}

// The callback releases the very node being visited, so the traversal must take the next pointer
// before it calls back. Of 600 keys, the 200 divisible by 3 have value 0 and are removed, which
// leaves 400.
TEST(HashTable, TraverseCallbackMayRemoveItsNode) {
    VTht t = VThtcreate(nullptr, nullptr, nullptr);
    for (intptr_t k = 0; k < 600; ++k) VThthninsert(t, k, k % 3);
    VThttraverse(
        t,
        [](intptr_t key, intptr_t value, void *arg) {
            if (value == 0) VThtremove(static_cast<VTht>(arg), key);
        },
        t);
    EXPECT_EQ(VThtlen(t), 400);
    EXPECT_EQ(VThtcountval(t, 0), 0);
    VThtdestroy(t, nullptr, nullptr);
}

// A compare function decides among keys of equal stored hash.
TEST(HashTable, CompareFunctionDecidesEquality) {
    // Keys differing only above the low byte get equal hashes, which makes the compare function
    // the one to decide.
    auto low_byte = [](intptr_t key) -> uint32_t { return static_cast<uint32_t>(key & 0xFF); };
    // Follows the strcmp convention: 0 means equal, anything else means different.
    auto same_low_byte = [](intptr_t stored, intptr_t key) -> int { return (stored & 0xFF) != (key & 0xFF); };
    VTht t = VThtcreate(nullptr, low_byte, same_low_byte);
    VThn a = VThthninsert(t, 0x105, 1);
    // 0x205 and 0x105 share the low byte 5, so this is an update. The value changes, but the node
    // keeps the key it was first inserted with.
    EXPECT_EQ(VThthninsert(t, 0x205, 2), a);
    EXPECT_EQ(VThnkey(a), 0x105);
    EXPECT_EQ(VThtkeyfind(t, 0x305), a);
    EXPECT_EQ(VThtkeyfind(t, 0x306), nullptr);
    VThtdestroy(t, nullptr, nullptr);
}

TEST(HashTable, ValueSearchVisitsEachHolderOnce) {
    VTht t = VThtcreate(nullptr, nullptr, nullptr);
    // Enough keys for split buckets, segment 1 and several chains.
    for (intptr_t k = 0; k < 3000; ++k) VThthninsert(t, k * 7, k % 5 == 0 ? -99 : k);
    std::vector<bool> met(3000, false);
    int visits = 0;
    // Passing null starts the search; passing the last node found resumes just after it. The loop
    // must not remove the node it resumes from.
    for (VThn n = VThtvalfind(t, nullptr, -99); n; n = VThtvalfind(t, n, -99)) {
        intptr_t k = VThnkey(n) / 7;
        ASSERT_EQ(k % 5, 0);
        // A search that restarted a chain or a bucket would return some node again; the flags
        // catch that, and the total of 600 (3000 / 5) catches skipped ones.
        ASSERT_FALSE(met[k]) << k;
        met[k] = true;
        ++visits;
    }
    EXPECT_EQ(visits, 600);
    EXPECT_EQ(VThtcountval(t, -99), 600);
    EXPECT_EQ(VThtcountval(t, -5), 0);
    EXPECT_EQ(VThtvalfind(t, nullptr, -5), nullptr);
    VThtdestroy(t, nullptr, nullptr);
}

TEST(HashTable, RemovingANodeTwiceReportsAndChangesNothing) {
    // The pool takes at most 2000 nodes, and a full one would free the node at removal. The second
    // call below reads the node again, so its memory has to remain allocated.
    VThashPoolFree();  // so the removed node stays in the pool, not freed
    VTht t = VThtcreate(nullptr, nullptr, nullptr);
    VThthninsert(t, 1, 1);
    // Key 1 stays behind, so the failed second removal runs on a table that still has an entry,
    // and a wrongly lowered count would show as 0.
    VThn node = VThthninsert(t, 2, 2);
    VThthnremove(t, node);
    EXPECT_EQ(VThtlen(t), 1);
    EXPECT_EQ(VThtkeyfind(t, 2), nullptr);
    {
        ErrorCapture capture;
        int32_t before = VEerrcount();
        // The node is no longer linked into its bucket. The call raises the error count by one and
        // shows one message, but neither lowers the key count nor puts the node into the pool's
        // care as a removed entry.
        VThthnremove(t, node);
        EXPECT_EQ(VEerrcount(), before + 1);
        ASSERT_EQ(g_shown.size(), 1u);
        EXPECT_NE(g_shown[0].find("VThthnremove: Can not find a node in the hash table"), std::string::npos)
            << g_shown[0];
    }
    EXPECT_EQ(VThtlen(t), 1);
    EXPECT_NE(VThtkeyfind(t, 1), nullptr);
    VThtdestroy(t, nullptr, nullptr);
}

TEST(HashTable, NodeInAnEmptyBucketIsReported) {
    VTht t = VThtcreate(nullptr, nullptr, nullptr);
    // This node lives on the stack and was never inserted. Its removal has to be refused before
    // any release, or the pool would hold the address of a local variable.
    VThn_s stray = {5, 5, 0, nullptr};
    ErrorCapture capture;
    VThthnremove(t, &stray);
    EXPECT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(VThtlen(t), 0);
    VThtdestroy(t, nullptr, nullptr);
}

// Freed nodes go to the pool (newest first), are reused by any table, and
// the pool keeps at most 2000.
TEST(HashTable, NodeFreePool) {
    // The pool is shared by all tables and outlives them, so nodes left by earlier tests must go
    // before exact counts can be checked.
    VThashPoolFree();
    EXPECT_EQ(vt_node_pool_count(), 0);
    VTht a = VThtcreate(nullptr, nullptr, nullptr);
    VThthninsert(a, 1, 0);
    VThn last = VThthninsert(a, 2, 0);
    VThtremove(a, 2);
    EXPECT_EQ(vt_node_pool_count(), 1);
    VTht b = VThtcreate(nullptr, nullptr, nullptr);
    // Table b receives the very node that table a gave up, which shows that the pool belongs to no
    // single table.
    EXPECT_EQ(VThthninsert(b, 77, 0), last);
    EXPECT_EQ(vt_node_pool_count(), 0);
    VThtdestroy(a, nullptr, nullptr);
    VThtdestroy(b, nullptr, nullptr);
    // One node from each table: key 1 in a and key 77 in b.
    EXPECT_EQ(vt_node_pool_count(), 2);

    VTht big = VThtcreate(nullptr, nullptr, nullptr);
    // The first inserts use up the two pooled nodes and the rest are newly allocated, so the pool
    // is empty while the table is alive.
    for (intptr_t k = 0; k < 2500; ++k) VThthninsert(big, k, 0);
    EXPECT_EQ(vt_node_pool_count(), 0);
    VThtdestroy(big, nullptr, nullptr);
    // Of the 2500 nodes released, 2000 fill the pool and the other 500 are freed.
    EXPECT_EQ(vt_node_pool_count(), 2000);
    VThashPoolFree();
    EXPECT_EQ(vt_node_pool_count(), 0);
}

TEST(HashTable, DestroyFreesEveryKeyAndValue) {
    VTht t = VThtstrcreate(nullptr, 1);
    const char *names[] = {"alpha", "beta", "gamma"};
    // The values are heap copies that belong to the caller; the table only carries them as
    // integers, so VThtstrdestroy needs a callback to release them.
    for (const char *n : names) VThtstrinsert(t, n, word(VIstrclone(n)));
    // Static because a lambda without captures can use it while still converting to a function
    // pointer. It is reset separately so that a repeated run of the test starts from 0.
    static int valuesFreed;
    valuesFreed = 0;
    VThtstrdestroy(t, [](void *value) {
        ++valuesFreed;
        VUfree(value);
    });
    EXPECT_EQ(valuesFreed, 3);
}

TEST(HashTable, TextKeysAreCopiedAndFreed) {
    VTht t = VThtstrcreate(nullptr, 1);
    char text[] = "colour";
    VThn n = VThtstrinsert(t, text, 5);
    EXPECT_NE(reinterpret_cast<char *>(VThnkey(n)), text);
    EXPECT_STREQ(reinterpret_cast<char *>(VThnkey(n)), "colour");
    // Six characters replace six, so the buffer is not overrun. The stored key must not follow the
    // change, as a key altered in place would no longer match its hash.
    std::strcpy(text, "other!");
    EXPECT_EQ(VThtkeyfind(t, word("colour")), n);
    // A second insert of the same text keeps the stored copy.
    EXPECT_EQ(VThtstrinsert(t, "colour", 6), n);
    EXPECT_EQ(VThnvalue(n), 6);
    EXPECT_EQ(VThtlen(t), 1);
    // The table was created with 1 as its second argument, which makes letter case count.
    EXPECT_EQ(VThtkeyfind(t, word("Colour")), nullptr);
    VThtstrremove(t, "colour");
    EXPECT_EQ(VThtlen(t), 0);
    // Removing a text that is not present is allowed and does nothing.
    VThtstrremove(t, "absent");
    // The values here are plain integers, so no value callback may be given.
    VThtstrdestroy(t, nullptr);
}

TEST(HashTable, CaseIgnoringTableFindsKeysOfAnyCase) {
    // With 0 as the second argument, both the hash and the compare must disregard case; if the
    // hash did not, COLOR could be sought under a different hash than Color.
    VTht t = VThtstrcreate(nullptr, 0);
    VThn n = VThtstrinsert(t, "Color", 1);
    EXPECT_EQ(VThtkeyfind(t, word("COLOR")), n);
    EXPECT_EQ(VThtkeyfind(t, word("color")), n);
    EXPECT_EQ(VThtstrinsert(t, "cOLOR", 2), n);
    EXPECT_EQ(VThtlen(t), 1);
    EXPECT_EQ(VThtkeyfind(t, word("colors")), nullptr);
    VThtstrdestroy(t, nullptr);
}

// Characters are XORed into 32 bits at shifts 0, 8, 16 and 24, then from 0 again. So "ab" is 0x61
// | 0x62 << 8 = 0x6261, and the fifth character of "abcde" meets the first. Characters are
// sign-extended before the shift: 0x80 becomes 0xFFFFFF80 and also flips all higher bits, which is
// why "\x80" does not hash to 0x80.
TEST(HashTable, StringHash) {
    struct Case {
        const char *text;
        uint32_t hash;
    } cases[] = {
        {"", 0},
        {"A", 65},
        {"\x80", 0xFFFFFF80u},
        {"ab", 0x6261},
        {"abcd", 0x64636261},
        {"abcde", 0x64636261 ^ 'e'},
        {"\x80\x80", 0xFFFFFF80u ^ 0xFFFF8000u},
        {"aaa\x80", 0x00616161u ^ 0x80000000u},
    };
    for (const Case &c : cases) EXPECT_EQ(VThtstrconvert(c.text), c.hash) << c.text;
    EXPECT_EQ(VThtstrconvert(nullptr), 0u);
}

// Each function accepts a null table or node: lookups give null or 0, and the void calls simply
// return. A find also clears its output, as it does for a missing key.
TEST(HashTable, NullTablesAndNodes) {
    EXPECT_EQ(VThthninsert(nullptr, 1, 1), nullptr);
    EXPECT_EQ(VThtstrinsert(nullptr, "x", 1), nullptr);
    EXPECT_EQ(VThtkeyfind(nullptr, 1), nullptr);
    intptr_t v = 5;
    EXPECT_EQ(VThtfind(nullptr, 1, &v), 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(VThtvalfind(nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(VThtcountval(nullptr, 0), 0);
    EXPECT_EQ(VThthnget(nullptr, 0), nullptr);
    EXPECT_EQ(VThtlen(nullptr), 0);
    EXPECT_EQ(VThnkey(nullptr), 0);
    EXPECT_EQ(VThnvalue(nullptr), 0);
    VThnsetvalue(nullptr, 1);
    VThtremove(nullptr, 1);
    VThthnremove(nullptr, nullptr);
    VThttraverse(nullptr, nullptr, nullptr);
    VThtdestroy(nullptr, nullptr, nullptr);
    EXPECT_EQ(VThtget(nullptr), nullptr);
    testing::internal::CaptureStdout();
    VThtstats(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(HashTable, Statistics) {
    VTht t = VThtcreate(nullptr, nullptr, nullptr);
    // 128 buckets with one key each, one bucket with 24 and the remaining 127 empty give the
    // frequency line. The last column, 19, also takes longer chains, so the bucket of 24 is
    // counted there. 152 keys stay far below 1280, so nothing splits.
    for (intptr_t k = 0; k < 128; ++k) VThthninsert(t, k, 0);
    for (intptr_t k = 1; k <= 24; ++k) VThthninsert(t, k * 256 + 200, 0);  // 24 in bucket 200
    testing::internal::CaptureStdout();
    VThtstats(t);
    std::string out = testing::internal::GetCapturedStdout();
    char head[64];
    // The heading contains the table's address as 16 upper-case hex digits, which changes from run
    // to run and so has to be built here.
    std::snprintf(head, sizeof head, "Hash table (0x%016" PRIXPTR ") statistics\n", reinterpret_cast<uintptr_t>(t));
    std::string expected = std::string(head) +
                           "  Next bucket: 0; Bucket upper bound: 256.\n"
                           "  Key Count: 152; Bucket count: 256; Load: 0.5937504.2.\n"
                           "  Bucket size frequencies:\n"
                           "   0   1   2   3   4   5   6   7   8   9  10  11  12  13  14  15  16  17  18  19\n"
                           " 127 128   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   1\n"
                           "  Number of Segments: 1.\n";
    EXPECT_EQ(out, expected);
    VThtdestroy(t, nullptr, nullptr);
}

// ---- Registry of named hash tables ------------------------------------------

TEST(HashTableRegistry, NamedTablesAreSharedUntilDestroyed) {
    VTht t = VThtcreate("tables.T", nullptr, nullptr);
    ASSERT_NE(vt_hash_registry(), nullptr);
    // Other named tables may still be registered, so the checks compare with this count instead of
    // a fixed number.
    int32_t registered = VThtlen(vt_hash_registry());
    // A name already registered returns the existing table from any of the three create functions,
    // whatever the other arguments say; no second entry is made.
    EXPECT_EQ(VThtcreate("tables.T", nullptr, nullptr), t);
    EXPECT_EQ(VThtsizecreate("tables.T", nullptr, nullptr), t);
    EXPECT_EQ(VThtstrcreate("tables.T", 1), t);
    EXPECT_EQ(VThtget("tables.T"), t);
    EXPECT_EQ(VThtlen(vt_hash_registry()), registered);
    // The registry holds its own copy of the name.
    char name[] = "tables.U";
    VTht u = VThtcreate(name, nullptr, nullptr);
    // Changes the caller's buffer to "tables.X". The lookup of "tables.U" would fail if the
    // registry kept the caller's pointer.
    name[7] = 'X';
    EXPECT_EQ(VThtget("tables.U"), u);
    EXPECT_EQ(VThtlen(vt_hash_registry()), registered + 1);

    VThthninsert(t, 1, 1);
    VThtdestroy(t, nullptr, nullptr);
    EXPECT_EQ(VThtget("tables.T"), nullptr);
    EXPECT_EQ(VThtlen(vt_hash_registry()), registered);
    // Destroying a table removes its name, so the same name now yields a new, empty table.
    VTht again = VThtcreate("tables.T", nullptr, nullptr);
    EXPECT_EQ(VThtlen(again), 0);
    EXPECT_EQ(VThtget("tables.T"), again);
    VThtdestroy(again, nullptr, nullptr);
    VThtdestroy(u, nullptr, nullptr);
    EXPECT_EQ(VThtget("tables.U"), nullptr);
}

TEST(HashTableRegistry, CleanupForgetsTheRegistryAndEmptiesThePool) {
    VTht t = VThtcreate("tables.kept", nullptr, nullptr);
    VThthninsert(t, 3, 4);
    VTht spare = VThtcreate(nullptr, nullptr, nullptr);
    VThthninsert(spare, 1, 1);
    VThtdestroy(spare, nullptr, nullptr);
    // At least one node must be pooled here, or the zero count after the cleanup would prove
    // nothing.
    EXPECT_GT(vt_node_pool_count(), 0);

    VThtcleanup();
    EXPECT_EQ(vt_hash_registry(), nullptr);
    EXPECT_EQ(vt_node_pool_count(), 0);
    EXPECT_EQ(VThtget("tables.kept"), nullptr);
    // The table itself lives on, unnamed; a named create starts a new registry.
    EXPECT_EQ(VThtlen(t), 1);
    VTht fresh = VThtcreate("tables.kept", nullptr, nullptr);
    EXPECT_NE(vt_hash_registry(), nullptr);
    EXPECT_EQ(VThtlen(fresh), 0);
    // The old table was created under the name that fresh now holds. Destroying it must not
    // unregister fresh, which the next lookup checks.
    VThtdestroy(t, nullptr, nullptr);
    EXPECT_EQ(VThtget("tables.kept"), fresh);
    VThtdestroy(fresh, nullptr, nullptr);
}

// ---- Sorted tables ---------------------------------------------------------

int int_compare(intptr_t key, intptr_t stored) { return key < stored ? -1 : key > stored; }

// Number of calls to counting_compare. Inserts count too, so a test sets it to 0 right before the
// lookup it measures.
int g_compares;
int counting_compare(intptr_t key, intptr_t stored) {
    ++g_compares;
    return int_compare(key, stored);
}

std::vector<intptr_t> keys_of(VTst t) {
    std::vector<intptr_t> keys;
    for (int32_t i = 0; i < VTstlen(t); ++i) keys.push_back(VTsnkey(VTstsnget(t, i)));
    return keys;
}

// The slot after the last entry is a terminator with key 0 and the table's own address as value.
// It takes up one slot, so a table holds at most capacity - 1 entries. Inserts, removals and
// growth all have to rewrite it.
void expect_terminated(VTst t) {
    EXPECT_EQ(t->entries[t->count].key, 0);
    EXPECT_EQ(t->entries[t->count].value, word(t));
}

TEST(SortedTable, CreateSizes) {
    struct Case {
        // The capacity is the requested size plus one slot for the terminator: 100 gives 101. Zero
        // and negative sizes fall back to 101, and 70000 is cut to 65535, the largest value the
        // 16-bit field can hold.
        int32_t size;
        uint16_t capacity;
    } cases[] = {{100, 101}, {1, 2}, {0, 101}, {-4, 101}, {70000, 65535}};
    for (const Case &c : cases) {
        VTst t = VTstsizecreate(nullptr, nullptr, c.size);
        EXPECT_EQ(t->capacity, c.capacity) << c.size;
        EXPECT_EQ(t->count, 0);
        expect_terminated(t);
        VTstdestroy(t);
    }
    VTst t = VTstcreate(nullptr, nullptr);
    EXPECT_EQ(t->capacity, 101);
    VTstdestroy(t);
}

TEST(SortedTable, GrowsBy50WhenThe101stEntryArrives) {
    VTst t = VTstcreate(nullptr, int_compare);
    // 100 entries and the terminator fill the 101 slots exactly, so the table has not grown yet.
    for (intptr_t k = 0; k < 100; ++k) VTstsninsert(t, k, k);
    EXPECT_EQ(t->capacity, 101);
    expect_terminated(t);
    VTstsninsert(t, 100, 100);
    EXPECT_EQ(t->capacity, 151);
    EXPECT_EQ(VTstlen(t), 101);
    expect_terminated(t);
    // All keys are looked up again after the growth to show that the entries and their values were
    // carried over in order.
    for (intptr_t k = 0; k <= 100; ++k) ASSERT_EQ(VTsnvalue(VTstkeyfind(t, k)), k);
    VTstdestroy(t);
}

TEST(SortedTable, DescendingInsertionsStayAscending) {
    VTst t = VTstcreate(nullptr, int_compare);
    std::vector<intptr_t> expected;
    // Each new key is smaller than all stored ones, so every insert goes to the front and shifts
    // the rest up.
    for (intptr_t k = 30; k > 0; --k) VTstsninsert(t, k * 3, k);
    for (intptr_t k = 1; k <= 30; ++k) expected.push_back(k * 3);
    EXPECT_EQ(keys_of(t), expected);
    // Keys between others go to their place.
    VTstsninsert(t, 4, 0);
    VTstsninsert(t, 1000, 0);
    VTstsninsert(t, -1, 0);
    EXPECT_EQ(keys_of(t)[0], -1);
    // After the three inserts the table begins -1, 3, 4, 6.
    EXPECT_EQ(keys_of(t)[2], 4);
    EXPECT_EQ(keys_of(t).back(), 1000);
    expect_terminated(t);
    VTstdestroy(t);
}

TEST(SortedTable, InsertingAnEqualKeyReplacesItsValue) {
    VTst t = VTstcreate(nullptr, int_compare);
    for (intptr_t k = 1; k <= 5; ++k) VTstsninsert(t, k, k);
    // Covers the last, the first and a middle entry, which a search may reach by different paths.
    for (intptr_t k : {5, 1, 3}) {
        VTsn e = VTstsninsert(t, k, 100 + k);
        EXPECT_EQ(VTsnkey(e), k);
        EXPECT_EQ(VTsnvalue(e), 100 + k);
        EXPECT_EQ(e, VTstkeyfind(t, k));
    }
    EXPECT_EQ(VTstlen(t), 5);
    VTsnsetvalue(VTstkeyfind(t, 2), 9);
    EXPECT_EQ(VTsnvalue(VTstkeyfind(t, 2)), 9);
    VTstdestroy(t);
}

// Below 8 entries the scan stops at the first greater key; from 8 on the
// first and the last entries settle keys outside them at once.
TEST(SortedTable, LookupComparisons) {
    VTst small = VTstcreate(nullptr, counting_compare);
    for (intptr_t k : {10, 20, 30, 40}) VTstsninsert(small, k, k);
    struct Case {
        intptr_t key;
        bool found;
        int compares;
    } smallCases[] = {{10, true, 1}, {30, true, 3}, {15, false, 2}, {5, false, 1}, {99, false, 4}};
    // With 10, 20, 30, 40 stored, key 15 is compared with 10 and then 20, where the scan stops: 2
    // comparisons. Key 99 passes all four entries before it is known to be absent.
    for (const Case &c : smallCases) {
        g_compares = 0;
        EXPECT_EQ(VTstkeyfind(small, c.key) != nullptr, c.found) << c.key;
        EXPECT_EQ(g_compares, c.compares) << c.key;
    }
    VTstdestroy(small);

    VTst big = VTstcreate(nullptr, counting_compare);
    for (intptr_t k = 1; k <= 20; ++k) VTstsninsert(big, k * 10, k);
    // The first entry is 10 and the last 200. Keys 10 and 5 are settled by the first comparison;
    // 200 and 250 need the second one, against the last entry.
    Case bigCases[] = {{10, true, 1}, {5, false, 1}, {200, true, 2}, {250, false, 2}};
    for (const Case &c : bigCases) {
        g_compares = 0;
        EXPECT_EQ(VTstkeyfind(big, c.key) != nullptr, c.found) << c.key;
        EXPECT_EQ(g_compares, c.compares) << c.key;
    }
    // Keys between the ends are checked for the right result only, not for a number of
    // comparisons.
    for (intptr_t k = 1; k <= 20; ++k) ASSERT_EQ(VTsnvalue(VTstkeyfind(big, k * 10)), k);
    for (intptr_t k = 1; k < 20; ++k) ASSERT_EQ(VTstkeyfind(big, k * 10 + 5), nullptr);
    VTstdestroy(big);
}

// Signed bytes: 0x80 sorts before the end of a text, which sorts before 'a'.
TEST(SortedTable, DefaultCompareIsSignedByteOrder) {
    // Without a compare function, keys are taken as pointers to text. The order differs from
    // strcmp, which compares unsigned bytes and would put "\x80" last.
    VTst t = VTstcreate(nullptr, nullptr);
    const char *texts[] = {"b", "ab", "\x80", "a", "", "abc"};
    for (const char *s : texts) VTstsninsert(t, word(s), 0);
    const char *expected[] = {"\x80", "", "a", "ab", "abc", "b"};
    ASSERT_EQ(VTstlen(t), 6);
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(reinterpret_cast<const char *>(VTsnkey(VTstsnget(t, i))), expected[i]);
    // Keys are compared by text, not by address.
    char copy[] = "ab";
    EXPECT_EQ(VTstkeyfind(t, word(copy)), VTstsnget(t, 3));
    VTstdestroy(t);
}

TEST(SortedTable, ValueSearchAndCount) {
    VTst t = VTstcreate(nullptr, int_compare);
    for (intptr_t k = 0; k < 12; ++k) VTstsninsert(t, k, k % 3);
    std::vector<intptr_t> found;
    // As with hash tables, null starts the search and the previous entry resumes it; entries come
    // back in key order.
    for (VTsn e = VTstvalfind(t, nullptr, 1); e; e = VTstvalfind(t, e, 1)) found.push_back(VTsnkey(e));
    EXPECT_EQ(found, (std::vector<intptr_t>{1, 4, 7, 10}));
    EXPECT_EQ(VTstcountval(t, 2), 4);
    EXPECT_EQ(VTstcountval(t, 5), 0);

    VTst other = VTstcreate(nullptr, int_compare);
    VTsn foreign = VTstsninsert(other, 1, 1);
    // The entry to resume from must belong to the searched table. This one holds the value 1,
    // which t contains too, yet the result is null.
    EXPECT_EQ(VTstvalfind(t, foreign, 1), nullptr);
    EXPECT_EQ(VTstvalfind(t, &t->entries[t->count], 1), nullptr);  // the terminator
    VTstdestroy(other);
    VTstdestroy(t);
}

TEST(SortedTable, RemoveClosesTheGap) {
    VTst t = VTstcreate(nullptr, int_compare);
    for (intptr_t k = 1; k <= 5; ++k) VTstsninsert(t, k, k);
    // Later entries move down one slot, so entry pointers obtained earlier may then refer to
    // another key; the test looks each one up afresh.
    VTstsnremove(t, VTstkeyfind(t, 2));
    EXPECT_EQ(keys_of(t), (std::vector<intptr_t>{1, 3, 4, 5}));
    VTstsnremove(t, VTstkeyfind(t, 5));
    EXPECT_EQ(keys_of(t), (std::vector<intptr_t>{1, 3, 4}));
    expect_terminated(t);
    // Addresses that are no entry of the table change nothing.
    VTst other = VTstcreate(nullptr, int_compare);
    // The foreign entry has key 3, which t holds as well. That t keeps its own 3 shows that
    // removal goes by the entry's address and not by its key.
    VTstsnremove(t, VTstsninsert(other, 3, 3));
    VTstsnremove(t, &t->entries[t->count]);
    VTstsnremove(t, nullptr);
    EXPECT_EQ(VTstlen(t), 3);
    VTstdestroy(other);
    VTstdestroy(t);
}

TEST(SortedTable, IndexTraverseAndNulls) {
    VTst t = VTstcreate(nullptr, int_compare);
    for (intptr_t k : {3, 1, 2}) VTstsninsert(t, k, k * 10);
    EXPECT_EQ(VTstsnget(t, -1), nullptr);
    // Index 3 is the terminator's slot, which is not handed out as an entry.
    EXPECT_EQ(VTstsnget(t, 3), nullptr);
    EXPECT_EQ(VTsnvalue(VTstsnget(t, 2)), 30);
    std::vector<intptr_t> values;
    VTsttraverse(
        t, [](intptr_t, intptr_t value, void *arg) { static_cast<std::vector<intptr_t> *>(arg)->push_back(value); },
        &values);
    EXPECT_EQ(values, (std::vector<intptr_t>{10, 20, 30}));
    VTstdestroy(t);

    EXPECT_EQ(VTstsninsert(nullptr, 1, 1), nullptr);
    EXPECT_EQ(VTstkeyfind(nullptr, 1), nullptr);
    EXPECT_EQ(VTstvalfind(nullptr, nullptr, 1), nullptr);
    EXPECT_EQ(VTstlen(nullptr), 0);
    EXPECT_EQ(VTstcountval(nullptr, 0), 0);
    EXPECT_EQ(VTsnkey(nullptr), 0);
    EXPECT_EQ(VTsnvalue(nullptr), 0);
    VTsnsetvalue(nullptr, 1);
    VTstsnremove(nullptr, nullptr);
    VTstdestroy(nullptr);
}

// The 16-bit capacity stops at 65535 (65534 entries) instead of wrapping.
TEST(SortedTable, CapacityStopsAt65535) {
    VTst t = VTstsizecreate(nullptr, int_compare, 65480);
    intptr_t k = 0;
    // Ascending keys are appended at the end, so filling the table needs no shifting. 65480
    // entries plus the terminator make the capacity of 65481.
    for (; k < 65480; ++k) ASSERT_NE(VTstsninsert(t, k, k), nullptr);
    EXPECT_EQ(t->capacity, 65481);
    VTstsninsert(t, k++, 0);
    EXPECT_EQ(t->capacity, 65531);
    // 65531 slots hold 65530 entries. The next insert would grow the capacity to 65581, which as a
    // 16-bit number would wrap to 45; it is held at 65535 instead, leaving room for four more
    // entries.
    for (; k < 65534; ++k) ASSERT_NE(VTstsninsert(t, k, k), nullptr);
    EXPECT_EQ(t->capacity, 65535);
    EXPECT_EQ(VTstlen(t), 65534);
    expect_terminated(t);
    {
        ErrorCapture capture;
        // A full table refuses a new key: the insert returns null, shows one message and leaves
        // the count alone.
        EXPECT_EQ(VTstsninsert(t, 70000, 1), nullptr);
        EXPECT_EQ(g_shown.size(), 1u);
    }
    EXPECT_EQ(VTstlen(t), 65534);
    VTsn e = VTstsninsert(t, 17, -17);  // an existing key still takes a value
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(VTsnvalue(e), -17);
    VTstdestroy(t);
}

TEST(SortedTable, PrintCallback) {
    testing::internal::CaptureStdout();
    // The key is printed as text and the value twice as 16 hex digits, the second time with 0x in
    // front. A zero key prints as (null).
    VTsnprint(word("abc"), 255, nullptr);
    VTsnprint(0, 0, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "key: abc;\tvalue: 00000000000000FF=0x00000000000000FF\n"
              "key: (null);\tvalue: 0000000000000000=0x0000000000000000\n");
}

TEST(SortedTableRegistry, NamedTablesAreSharedUntilDestroyed) {
    VTst t = VTstcreate("tables.S", nullptr);
    ASSERT_NE(vt_sort_registry(), nullptr);
    // The registry is a sorted table itself, with a capacity of 100 rather than the default 101.
    EXPECT_EQ(vt_sort_registry()->capacity, 100);
    int32_t registered = VTstlen(vt_sort_registry());
    EXPECT_EQ(VTstcreate("tables.S", int_compare), t);
    // The size of 5 is ignored for a name already in use, so the capacity remains 101.
    EXPECT_EQ(VTstsizecreate("tables.S", nullptr, 5), t);
    EXPECT_EQ(t->capacity, 101);
    EXPECT_EQ(VTstget("tables.S"), t);
    EXPECT_EQ(VTstlen(vt_sort_registry()), registered);
    EXPECT_EQ(VTstget("tables.none"), nullptr);
    EXPECT_EQ(VTstget(nullptr), nullptr);
    VTstdestroy(t);
    EXPECT_EQ(VTstget("tables.S"), nullptr);
    // Unlike in the hash table test, where the registered table is also included in the count, the
    // drop is checked here directly: one entry fewer once its table is destroyed.
    EXPECT_EQ(VTstlen(vt_sort_registry()), registered - 1);
    VTst again = VTstsizecreate("tables.S", nullptr, 10);
    EXPECT_EQ(again->capacity, 11);
    EXPECT_EQ(VTstget("tables.S"), again);
    VTstdestroy(again);
}

} // namespace
