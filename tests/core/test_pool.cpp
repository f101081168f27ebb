// Heap pools: block geometry, sentinels, free-list reuse order, iteration
// order across blocks, the live-record tests, live counts, the block
// bounds, the initial-size words and the low region behind them.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/lowmem.h"
#include "qnkit/core/core_internal.h"

namespace {

// A record as the object types keep them: a VOheader (type code byte,
// flags byte) first, then the body.
struct Rec {
    uint8_t type;
    uint8_t flags;
    uint16_t pad;
    int32_t id;
};

Rec rec(int32_t id) {
    return Rec{7, 1, 0, id};
}

int32_t id_of(intptr_t record) {
    Rec r;
    std::memcpy(&r, reinterpret_cast<const void *>(record), sizeof r);
    return r.id;
}

std::vector<int32_t> ids_in_order(VOheapPool *pool) {
    std::vector<int32_t> ids;
    for (intptr_t p = VOhpNext(pool, -1); p != -1; p = VOhpNext(pool, p)) {
        ids.push_back(id_of(p));
    }
    return ids;
}

uint32_t word_at(const char *p, int offset) {
    uint32_t v;
    std::memcpy(&v, p + offset, sizeof v);
    return v;
}

uint16_t state_at(const char *p) {
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

TEST(Pool, GeometryOfTheFirstBlock) {
    struct Case {
        uint32_t size, count;
        uint32_t recordSize, blockSize, perBlock;
    } cases[] = {
        {24, 0, 24, 16384, 681},
        {8, 3000, 8, 24008, 3000},
        {4, 10, 8, 16384, 2047},
        {100, 100, 100, 16384, 162},   // 10100 bytes asked: the minimum block
        {16, 2000, 16, 32016, 2000},
        // A product that does not fit a signed 32-bit size falls back to the
        // minimum block instead of wrapping.
        {8, 0x7FFFFFFF, 8, 16384, 2047},
        {8, 0xFFFFFFFF, 8, 16384, 2047},
        // Sizes are raised to a multiple of 4 so that records are handles.
        {10, 0, 12, 16384, 1364},
        // Records above 8192 bytes get one slot per block, not none.
        {10000, 0, 10000, 20000, 1},
        {20000, 0, 20000, 40000, 1},
        {8192, 0, 8192, 16384, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " count " << c.count);
        VOheapPool *pool = VOhpCreate(c.size, c.count);
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(pool->recordSize, c.recordSize);
        EXPECT_EQ(pool->blockSize, c.blockSize);
        EXPECT_EQ(pool->recordsPerBlock, c.perBlock);
        EXPECT_EQ(pool->unusedInNewest, c.perBlock);
        EXPECT_EQ(pool->liveCount, 0);
        EXPECT_EQ(pool->freeHead, nullptr);
        EXPECT_EQ(pool->nextUnused, pool->first.block);
        EXPECT_EQ(pool->first.next, nullptr);
        // Header and block lie below 4 GiB, the block is zero-filled up to
        // its sentinel, and the sentinel names the inline chain node.
        uintptr_t block = reinterpret_cast<uintptr_t>(pool->first.block);
        EXPECT_LE(block + pool->blockSize, uintptr_t(1) << 32);
        EXPECT_LT(reinterpret_cast<uintptr_t>(pool), uintptr_t(1) << 32);
        const char *sentinel = pool->first.block + size_t(c.recordSize) * c.perBlock;
        EXPECT_EQ(state_at(sentinel), 0xFFFF);
        EXPECT_EQ(word_at(sentinel, 4), uint32_t(reinterpret_cast<uintptr_t>(&pool->first)));
        EXPECT_EQ(state_at(pool->first.block), 0);
        EXPECT_EQ(state_at(sentinel - c.recordSize), 0);
        VOhpDestroy(pool);
    }
    EXPECT_EQ(VOhpCreate(0, 10), nullptr);
}

TEST(Pool, FreedRecordsAreReusedMostRecentFirst) {
    VOheapPool *pool = VOhpCreate(sizeof(Rec), 0);
    Rec t = rec(1);
    void *a = VOhpAdd(pool, &t);
    void *b = VOhpAdd(pool, &t);
    void *c = VOhpAdd(pool, &t);
    EXPECT_EQ(static_cast<char *>(b) - static_cast<char *>(a), 8);
    EXPECT_EQ(pool->liveCount, 3);
    VOhpDelete(pool, a);
    VOhpDelete(pool, b);
    EXPECT_EQ(pool->liveCount, 1);
    // A deleted record: first 16 bits 0, second word links to the one
    // deleted before it.
    EXPECT_EQ(state_at(static_cast<char *>(b)), 0);
    EXPECT_EQ(word_at(static_cast<char *>(b), 4), uint32_t(reinterpret_cast<uintptr_t>(a)));
    EXPECT_EQ(VOhpAdd(pool, &t), b);
    EXPECT_EQ(VOhpAdd(pool, &t), a);
    // With the free list empty, the next unused slot follows c.
    EXPECT_EQ(VOhpAdd(pool, &t), static_cast<char *>(c) + 8);
    EXPECT_EQ(pool->liveCount, 4);
    VOhpDestroy(pool);
}

TEST(Pool, RecordsAreCopiesOfTheTemplate) {
    VOheapPool *pool = VOhpCreate(sizeof(Rec), 0);
    Rec t = rec(42);
    auto *r = static_cast<Rec *>(VOhpAdd(pool, &t));
    t.id = 0;
    EXPECT_EQ(r->type, 7);
    EXPECT_EQ(r->flags, 1);
    EXPECT_EQ(r->id, 42);
    EXPECT_EQ(VOhpAdd(nullptr, &t), nullptr);
    EXPECT_EQ(VOhpAdd(pool, nullptr), nullptr);   // no template: nothing taken
    EXPECT_EQ(pool->liveCount, 1);
    VOhpDestroy(pool);
}

// 4096-byte records: three per 16384-byte block.
class ThreeBlocks : public testing::Test {
protected:
    void SetUp() override {
        pool = VOhpCreate(4096, 0);
        ASSERT_EQ(pool->recordsPerBlock, 3u);
        for (int i = 0; i < 9; ++i) {
            std::vector<char> t(4096, 0);
            Rec r = rec(i);
            std::memcpy(t.data(), &r, sizeof r);
            records.push_back(static_cast<char *>(VOhpAdd(pool, t.data())));
        }
    }
    void TearDown() override { VOhpDestroy(pool); }

    VOheapPool *pool = nullptr;
    std::vector<char *> records;
};

TEST_F(ThreeBlocks, ChainRunsFirstNewestThenOlder) {
    const VOhpChainNode *newest = pool->first.next;
    ASSERT_NE(newest, nullptr);
    ASSERT_NE(newest->next, nullptr);
    EXPECT_EQ(newest->next->next, nullptr);
    EXPECT_EQ(newest->block, records[6]);
    EXPECT_EQ(newest->next->block, records[3]);
    // Each extra block's sentinel names its own node.
    EXPECT_EQ(word_at(records[6] + 3 * 4096, 4), uint32_t(reinterpret_cast<uintptr_t>(newest)));
    EXPECT_EQ(pool->unusedInNewest, 0u);
    EXPECT_EQ(pool->nextUnused, nullptr);
}

TEST_F(ThreeBlocks, IteratesFirstBlockThenThirdThenSecond) {
    EXPECT_EQ(ids_in_order(pool), (std::vector<int32_t>{0, 1, 2, 6, 7, 8, 3, 4, 5}));
    // Deleted records are skipped; a reused slot reappears at its place.
    VOhpDelete(pool, records[1]);
    VOhpDelete(pool, records[7]);
    VOhpDelete(pool, records[5]);
    EXPECT_EQ(ids_in_order(pool), (std::vector<int32_t>{0, 2, 6, 8, 3, 4}));
    std::vector<char> t(4096, 0);
    Rec r = rec(99);
    std::memcpy(t.data(), &r, sizeof r);
    EXPECT_EQ(VOhpAdd(pool, t.data()), records[5]);
    EXPECT_EQ(ids_in_order(pool), (std::vector<int32_t>{0, 2, 6, 8, 3, 4, 99}));
    // A whole block left empty is crossed through its sentinel.
    for (int i : {6, 8}) {
        VOhpDelete(pool, records[i]);
    }
    EXPECT_EQ(ids_in_order(pool), (std::vector<int32_t>{0, 2, 3, 4, 99}));
}

TEST_F(ThreeBlocks, NextRejectsWhatIsNotALiveRecord) {
    EXPECT_EQ(VOhpNext(pool, 0), -1);
    EXPECT_EQ(VOhpNext(nullptr, -1), -1);
    EXPECT_EQ(VOhpNext(pool, -5), reinterpret_cast<intptr_t>(records[0]));
    VOhpDelete(pool, records[4]);
    EXPECT_EQ(VOhpNext(pool, reinterpret_cast<intptr_t>(records[4])), -1);
    EXPECT_EQ(VOhpNext(pool, reinterpret_cast<intptr_t>(records[2]) + 2), -1);   // misaligned
    EXPECT_EQ(VOhpNext(pool, reinterpret_cast<intptr_t>(records[2]) + 4096), -1);  // sentinel
    EXPECT_EQ(VOhpNext(pool, reinterpret_cast<intptr_t>(records[5])), -1);  // the last one
    // A position inside a live record continues at the slot after it.
    std::memset(records[0] + 64, 1, 4);
    EXPECT_EQ(VOhpNext(pool, reinterpret_cast<intptr_t>(records[0]) + 64),
              reinterpret_cast<intptr_t>(records[1]));
}

TEST_F(ThreeBlocks, AccessTellsLiveRecordsFromEverythingElse) {
    VOheapPool *other = VOhpCreate(4096, 0);
    Rec t = rec(5);
    std::vector<char> big(4096, 0);
    std::memcpy(big.data(), &t, sizeof t);
    void *foreign = VOhpAdd(other, big.data());
    VOhpDelete(pool, records[4]);
    char *sentinel = records[2] + 4096;
    struct Case {
        const void *address;
        bool live;
    } cases[] = {
        {records[0], true},
        {records[8], true},
        {records[4], false},                 // deleted
        {records[0] + 2, false},             // not 4-aligned
        {sentinel, false},                   // the sentinel slot
        {sentinel + 4, false},               // inside the sentinel slot
        {foreign, false},                    // another pool's record
        {nullptr, false},
        {&t, false},                         // not in any block
    };
    for (const Case &c : cases) {
        EXPECT_EQ(VOhpAccess(pool, c.address), c.live ? c.address : nullptr) << c.address;
    }
    EXPECT_EQ(VOhpAccess(nullptr, records[0]), nullptr);
    // The test does not look for slot boundaries: a 4-aligned address inside
    // a live record whose first 16 bits are set passes.
    std::memset(records[0] + 64, 1, 2);
    EXPECT_EQ(VOhpAccess(pool, records[0] + 64), records[0] + 64);
    VOhpDestroy(other);
}

TEST_F(ThreeBlocks, DeleteIgnoresWhatIsNotTheStartOfALiveRecord) {
    VOheapPool *other = VOhpCreate(4096, 0);
    std::vector<char> big(4096, 0);
    Rec t = rec(5);
    std::memcpy(big.data(), &t, sizeof t);
    void *foreign = VOhpAdd(other, big.data());
    std::memset(records[0] + 64, 1, 2);
    VOhpDelete(pool, foreign);
    VOhpDelete(pool, nullptr);
    VOhpDelete(nullptr, records[0]);
    VOhpDelete(pool, records[0] + 64);   // inside a record: would overlap later
    VOhpDelete(pool, records[2] + 4096);  // sentinel
    VOhpDelete(pool, records[3] + 2);
    EXPECT_EQ(pool->liveCount, 9);
    EXPECT_EQ(pool->freeHead, nullptr);
    EXPECT_EQ(other->liveCount, 1);
    VOhpDelete(pool, records[3]);
    VOhpDelete(pool, records[3]);   // twice: the second is ignored
    EXPECT_EQ(pool->liveCount, 8);
    EXPECT_EQ(pool->freeHead, records[3]);
    EXPECT_EQ(word_at(records[3], 4), 0u);
    VOhpDestroy(other);
}

TEST(Pool, EmptyPoolIteratesNothing) {
    VOheapPool *pool = VOhpCreate(sizeof(Rec), 5);
    EXPECT_EQ(VOhpNext(pool, -1), -1);
    Rec t = rec(1);
    void *r = VOhpAdd(pool, &t);
    VOhpDelete(pool, r);
    EXPECT_EQ(VOhpNext(pool, -1), -1);
    VOhpDestroy(pool);
}

TEST(Pool, LivePoolCountAndFixedAnswers) {
    int32_t before = VOhpStatistic(99);
    VOheapPool *a = VOhpCreate(8, 0);
    VOheapPool *b = VOhpCreate(8, 0);
    EXPECT_EQ(VOhpStatistic(99), before + 2);
    EXPECT_EQ(VOhpStatistic(0), 0);
    EXPECT_EQ(VOhpStatistic(98), 0);
    VOhpDestroy(a);
    VOhpDestroy(nullptr);
    EXPECT_EQ(VOhpStatistic(99), before + 1);
    VOhpDestroy(b);
    EXPECT_EQ(VOhpStatistic(99), before);
    EXPECT_EQ(VOhpMaxIndex(), 0x7fffffff);
    VOhpDestroyAll();
}

TEST(Pool, IndexRangeCoversEveryBlockInclusively) {
    VOheapPool *pool = VOhpCreate(4096, 0);
    Rec t = rec(1);
    std::vector<char> big(4096, 0);
    std::memcpy(big.data(), &t, sizeof t);
    for (int i = 0; i < 4; ++i) {
        VOhpAdd(pool, big.data());   // a second block
    }
    uintptr_t lo = VOhp_lowest_block();
    uintptr_t hi = VOhp_highest_end();
    for (const VOhpChainNode *n = &pool->first; n != nullptr; n = n->next) {
        uintptr_t b = reinterpret_cast<uintptr_t>(n->block);
        EXPECT_LE(lo, b);
        EXPECT_GE(hi, b + pool->blockSize);
        EXPECT_EQ(VOhpIndexInRange(b), 1);
    }
    EXPECT_EQ(VOhpIndexInRange(hi), 1);
    EXPECT_EQ(VOhpIndexInRange(hi + 1), 0);
    EXPECT_EQ(VOhpIndexInRange(lo), 1);
    EXPECT_EQ(VOhpIndexInRange(lo - 1), 0);
    // Everything in the range is committed memory of the low region.
    EXPECT_GE(lo, qnplat::lowmem_base());
    EXPECT_LE(hi, qnplat::lowmem_committed_end());
    EXPECT_LE(hi, uintptr_t(1) << 32);
    // The bounds never shrink when a pool goes.
    VOhpDestroy(pool);
    EXPECT_EQ(VOhp_lowest_block(), lo);
    EXPECT_EQ(VOhp_highest_end(), hi);
}

// Runs in a fresh process (the threadsafe style re-executes the test
// program for this test alone), so that no pool has been made yet.
TEST(PoolDeathTest, BeforeAnyPoolNoAddressIsInRange) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool ok = VOhp_lowest_block() == 0xFFFFFFFFu && VOhp_highest_end() == 0;
            for (uintptr_t a : {uintptr_t(0), uintptr_t(4), uintptr_t(0x10000000),
                                uintptr_t(0xFFFFFFFF), ~uintptr_t(0)}) {
                ok = ok && VOhpIndexInRange(a) == 0;
            }
            VOheapPool *pool = VOhpCreate(8, 0);
            ok = ok && VOhpIndexInRange(reinterpret_cast<uintptr_t>(pool->first.block)) == 1;
            std::_Exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(PoolDeathTest, ExhaustedLowRegionEndsLikeAnExhaustedHeap) {
    // A first block of about 2 GiB cannot come from the low region.
    EXPECT_EXIT(VOhpCreate(1 << 20, 2046), testing::ExitedWithCode(1),
                testing::HasSubstr("dynamic memory error (probably out of space)\n"
                                   " cannot continue ... exiting.\n"));
}

TEST(Pool, DestroyedBlocksAreReusedByTheNextPool) {
    VOheapPool *a = VOhpCreate(8, 0);
    char *block = a->first.block;
    Rec t = rec(3);
    VOhpAdd(a, &t);
    size_t inUse = qnplat::lowmem_in_use();
    VOhpDestroy(a);
    EXPECT_LT(qnplat::lowmem_in_use(), inUse);
    VOheapPool *b = VOhpCreate(8, 0);
    // Same size again: the old range comes back, zero-filled.
    bool reused = b->first.block == block || reinterpret_cast<char *>(b) == block;
    EXPECT_TRUE(reused);
    EXPECT_EQ(VOhpNext(b, -1), -1);
    VOhpDestroy(b);
}

TEST(LowRegion, RangesAreLowAlignedZeroedAndReused) {
    auto *a = static_cast<unsigned char *>(qnplat::lowmem_alloc(100));
    auto *b = static_cast<unsigned char *>(qnplat::lowmem_alloc(100));
    auto *c = static_cast<unsigned char *>(qnplat::lowmem_alloc(16));
    ASSERT_NE(a, nullptr);
    for (unsigned char *p : {a, b, c}) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % qnplat::kLowmemGrain, 0u);
        EXPECT_LT(reinterpret_cast<uintptr_t>(p), uintptr_t(1) << 32);
    }
    std::memset(a, 0xFF, 100);
    std::memset(b, 0xFF, 100);
    // Two neighbours freed merge into one range that a larger request fits.
    qnplat::lowmem_free(a, 100);
    qnplat::lowmem_free(b, 100);
    auto *d = static_cast<unsigned char *>(qnplat::lowmem_alloc(200));
    EXPECT_EQ(d, a);
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(d[i], 0) << i;
    }
    qnplat::lowmem_free(d, 200);
    qnplat::lowmem_free(c, 16);
    // Too large for the region: refused, not wrapped.
    EXPECT_EQ(qnplat::lowmem_alloc(qnplat::lowmem_capacity() + 1), nullptr);
    EXPECT_EQ(qnplat::lowmem_alloc(SIZE_MAX), nullptr);
    qnplat::lowmem_free(nullptr, 16);   // ignored
}

TEST(InitialHeapSize, UnsetKeysGiveTheTableValues) {
    void *values[120] = {};
    int32_t twelve = 12;
    values[74] = &twelve;   // QNLOINITIALHEAPSIZE
    VUinitInitialHeapSize(values);
    EXPECT_EQ(loInitialHeapSize, 12);
    EXPECT_EQ(ptInitialHeapSize, 1000);
    EXPECT_EQ(smInitialHeapSize, 5);
    EXPECT_EQ(acInitialHeapSize, 100);
    EXPECT_EQ(xfInitialHeapSize, 100);
    EXPECT_EQ(feInitialHeapSize, 0);
    VUinitInitialHeapSize(nullptr);
    EXPECT_EQ(loInitialHeapSize, 5);
}

TEST(InitialHeapSize, EachKeySetsItsOwnWord) {
    int32_t *words[] = {
        &acInitialHeapSize,   &arInitialHeapSize,   &ciInitialHeapSize, &coInitialHeapSize,
        &dqInitialHeapSize,   &dgInitialHeapSize,   &drInitialHeapSize, &dyInitialHeapSize,
        &edgeInitialHeapSize, &elInitialHeapSize,   &icInitialHeapSize, &imInitialHeapSize,
        &inInitialHeapSize,   &itInitialHeapSize,   &lnInitialHeapSize, &loInitialHeapSize,
        &mcInitialHeapSize,   &nodeInitialHeapSize, &pmInitialHeapSize, &ptInitialHeapSize,
        &pyInitialHeapSize,   &reInitialHeapSize,   &ruInitialHeapSize, &scInitialHeapSize,
        &sfInitialHeapSize,   &slInitialHeapSize,   &skInitialHeapSize, &smInitialHeapSize,
        &sdInitialHeapSize,   &txInitialHeapSize,   &ttInitialHeapSize, &vdInitialHeapSize,
        &vpInitialHeapSize,   &vtInitialHeapSize,   &xfInitialHeapSize,
    };
    void *values[120] = {};
    int32_t numbers[120];
    for (int key = 0; key < 120; ++key) {
        numbers[key] = 1000 + key;
        values[key] = &numbers[key];
    }
    VUinitInitialHeapSize(values);
    for (int i = 0; i < 35; ++i) {
        EXPECT_EQ(*words[i], 1059 + i) << "key " << 59 + i;
    }
    EXPECT_EQ(feInitialHeapSize, 0);
    VUinitInitialHeapSize(nullptr);
}

}  // namespace
