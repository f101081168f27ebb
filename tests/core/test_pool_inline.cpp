// The inline handle checks of the pool (VOhp_access, VOhp_in_range) against
// the full calls (VOhpAccess, VOhpIndexInRange): for every kind of address,
// from every starting block, before and after records are freed and reused,
// the two must give the same answer and leave the same block remembered.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qnkit/core/core_internal.h"

namespace {

struct Rec {
    uint8_t type;
    uint8_t flags;
    uint16_t pad;
    int32_t id;
};

// 1024-byte records, 15 per block; three blocks of one pool and a record of
// a second pool.
class InlineChecks : public testing::Test {
protected:
    void SetUp() override {
        pool = VOhpCreate(1024, 0);
        other = VOhpCreate(1024, 0);
        ASSERT_EQ(pool->recordsPerBlock, 15u);
        for (int i = 0; i < 45; ++i)
            records.push_back(add(pool, i));
        foreign = add(other, 99);
        ASSERT_EQ(pool->blockCount, 3u);
    }
    void TearDown() override {
        VOhpDestroy(pool);
        VOhpDestroy(other);
    }
    static char *add(VOheapPool *p, int id) {
        std::vector<char> t(1024, 0);
        Rec r{7, 1, 0, id};
        std::memcpy(t.data(), &r, sizeof r);
        return static_cast<char *>(VOhpAdd(p, t.data()));
    }
    // Every address worth asking about.
    std::vector<const void *> addresses() const {
        std::vector<const void *> a;
        for (int i : {0, 1, 5, 14, 15, 16, 29, 30, 44}) {
            a.push_back(records[i]);
            a.push_back(records[i] + 1);
            a.push_back(records[i] + 2);
            a.push_back(records[i] + 4);
            a.push_back(records[i] + 1020);
        }
        for (int b : {0, 15, 30}) {
            a.push_back(records[b] + 15 * 1024);      // the sentinel
            a.push_back(records[b] + 15 * 1024 + 4);  // inside the sentinel slot
            a.push_back(records[b] - 4);
        }
        a.push_back(nullptr);
        a.push_back(reinterpret_cast<const void *>(uintptr_t{4}));
        a.push_back(foreign);
        a.push_back(&records);  // an ordinary heap address
        return a;
    }
    // Compares the inline check with the full one for every address, each
    // time starting from the same remembered blocks.
    void expect_same(const char *when) {
        const char *startLast = pool->lastBlock, *startPrevious = pool->previousBlock;
        for (const void *a : addresses()) {
            pool->lastBlock = startLast, pool->previousBlock = startPrevious;
            void *full = VOhpAccess(pool, a);
            const char *fullLast = pool->lastBlock, *fullPrevious = pool->previousBlock;
            pool->lastBlock = startLast, pool->previousBlock = startPrevious;
            void *fast = VOhp_access(pool, a);
            EXPECT_EQ(fast, full) << when << " at " << a;
            EXPECT_EQ(pool->lastBlock, fullLast) << when << " at " << a;
            EXPECT_EQ(pool->previousBlock, fullPrevious) << when << " at " << a;
            uintptr_t u = reinterpret_cast<uintptr_t>(a);
            EXPECT_EQ(VOhp_in_range(u), VOhpIndexInRange(u) == 1) << when << " at " << a;
        }
        pool->lastBlock = startLast, pool->previousBlock = startPrevious;
    }

    VOheapPool *pool = nullptr;
    VOheapPool *other = nullptr;
    std::vector<char *> records;
    char *foreign = nullptr;
};

TEST_F(InlineChecks, AgreeWithTheFullCallsFromEveryBlock) {
    for (int start : {0, 15, 30}) {
        // Remember the block of record start, then of another block before it.
        ASSERT_NE(VOhpAccess(pool, records[(start + 15) % 45]), nullptr);
        ASSERT_NE(VOhpAccess(pool, records[start]), nullptr);
        expect_same("all live");
    }
}

TEST_F(InlineChecks, FreedRecordsAreRefusedAndReusedOnesAcceptedAgain) {
    // Free records in the block that is remembered last, so that the inline
    // test is the one that must see the free state.
    ASSERT_NE(VOhp_access(pool, records[16]), nullptr);
    VOhpDelete(pool, records[16]);
    VOhpDelete(pool, records[0]);
    EXPECT_EQ(VOhp_access(pool, records[16]), nullptr);
    EXPECT_EQ(VOhp_access(pool, records[0]), nullptr);
    expect_same("after deletes");
    // The most recently freed record is handed out again and is live.
    char *again = add(pool, 100);
    EXPECT_EQ(again, records[0]);
    EXPECT_EQ(VOhp_access(pool, records[0]), records[0]);
    EXPECT_EQ(VOhp_access(pool, records[16]), nullptr);
    expect_same("after reuse");
}

TEST_F(InlineChecks, ANullPoolRefusesEverything) {
    EXPECT_EQ(VOhp_access(nullptr, records[0]), nullptr);
    EXPECT_EQ(VOhp_access(nullptr, nullptr), nullptr);
}

TEST_F(InlineChecks, TheRangeWidensWithEveryNewBlock) {
    uintptr_t hi = VOhp_highest_end();
    EXPECT_TRUE(VOhp_in_range(VOhp_lowest_block()));
    EXPECT_TRUE(VOhp_in_range(hi));
    EXPECT_FALSE(VOhp_in_range(hi + 1));
    // Enough records for a fourth block, whose end may lie above the old end.
    for (int i = 0; i < 15; ++i)
        add(pool, 200 + i);
    ASSERT_EQ(pool->blockCount, 4u);
    EXPECT_TRUE(VOhp_in_range(VOhp_highest_end()));
    EXPECT_FALSE(VOhp_in_range(VOhp_highest_end() + 1));
    EXPECT_TRUE(VOhp_in_range(reinterpret_cast<uintptr_t>(pool->nextUnused == nullptr
                                                              ? records[44]
                                                              : pool->nextUnused)));
    expect_same("four blocks");
}

}  // namespace
