// The live-record test of VOhpAccess from every starting state: right after
// a record of the same block was found (the quick test of the last block),
// after one of another block, and in a freshly made pool. A bad address
// must be refused in each, a live one accepted.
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

// 1024-byte records, 15 per 16384-byte block: a pool of three blocks and a second
// pool, so that addresses of another pool's blocks are at hand.
class AccessFromEveryBlock : public testing::Test {
protected:
    void SetUp() override {
        pool = VOhpCreate(1024, 0);
        other = VOhpCreate(1024, 0);
        ASSERT_EQ(pool->recordsPerBlock, 15u);
        for (int i = 0; i < 45; ++i) {
            std::vector<char> t(1024, 0);
            Rec r{7, 1, 0, i};
            std::memcpy(t.data(), &r, sizeof r);
            records.push_back(static_cast<char *>(VOhpAdd(pool, t.data())));
        }
        std::vector<char> t(1024, 0);
        Rec r{7, 1, 0, 99};
        std::memcpy(t.data(), &r, sizeof r);
        foreign = static_cast<char *>(VOhpAdd(other, t.data()));
        ASSERT_EQ(pool->blockCount, 3u);
    }
    void TearDown() override {
        VOhpDestroy(pool);
        VOhpDestroy(other);
    }

    VOheapPool *pool = nullptr;
    VOheapPool *other = nullptr;
    std::vector<char *> records;
    char *foreign = nullptr;
};

TEST_F(AccessFromEveryBlock, BadAddressesAreRefusedWhicheverBlockWasLast) {
    // Record 5 is freed; records 0, 15 and 30 start the three blocks.
    VOhpDelete(pool, records[5]);
    char *firstBlock = records[0];
    char *sentinel = firstBlock + 15 * 1024;
    struct Case {
        const char *what;
        const void *address;
        bool live;
    } cases[] = {
        {"first record", records[0], true},
        {"record of the middle block", records[20], true},
        {"last record", records[44], true},
        {"freed record", records[5], false},
        {"2 bytes in", records[6] + 2, false},
        {"1 byte in", records[6] + 1, false},
        {"3 bytes in", records[33] + 3, false},
        {"sentinel", sentinel, false},
        {"inside the sentinel", sentinel + 4, false},
        {"past the sentinel", sentinel + 1024, false},
        {"just before the block", firstBlock - 4, false},
        {"another pool's record", foreign, false},
        {"null", nullptr, false},
        {"a stack address", &cases, false},
    };
    // Each starting point leaves a different block as the last one found.
    const char *primes[] = {nullptr, records[0], records[17], records[40], foreign};
    for (const char *prime : primes) {
        for (const Case &c : cases) {
            if (prime != nullptr)
                ASSERT_EQ(VOhpAccess(pool, prime), prime == foreign ? nullptr : prime);
            EXPECT_EQ(VOhpAccess(pool, c.address), c.live ? c.address : nullptr)
                << c.what << " after " << static_cast<const void *>(prime);
        }
    }
    // A record freed and then handed out again is live again.
    std::vector<char> t(1024, 0);
    Rec r{7, 1, 0, 5};
    std::memcpy(t.data(), &r, sizeof r);
    ASSERT_EQ(VOhpAdd(pool, t.data()), records[5]);
    EXPECT_EQ(VOhpAccess(pool, records[4]), records[4]);
    EXPECT_EQ(VOhpAccess(pool, records[5]), records[5]);
}

TEST_F(AccessFromEveryBlock, ANewPoolRefusesAddressesNearZero) {
    // The last block of a new pool is its first block: small words, which
    // are never records, are measured from it and refused.
    VOheapPool *fresh = VOhpCreate(8, 0);
    for (uintptr_t a : {uintptr_t(0), uintptr_t(4), uintptr_t(16), uintptr_t(4096)}) {
        EXPECT_EQ(VOhpAccess(fresh, reinterpret_cast<const void *>(a)), nullptr) << a;
    }
    EXPECT_EQ(VOhpAccess(fresh, records[0]), nullptr);
    VOhpDestroy(fresh);
}

TEST_F(AccessFromEveryBlock, EveryLiveRecordIsFoundInAnyOrder) {
    // Walk forwards, backwards and across blocks: the last-block shortcut
    // must agree with the full search each time.
    std::vector<int> order;
    for (int i = 0; i < 45; ++i)
        order.push_back(i);
    for (int i = 44; i >= 0; --i)
        order.push_back(i);
    for (int i = 0; i < 45; ++i)
        order.push_back((i * 16) % 45);
    for (int i : order) {
        EXPECT_EQ(VOhpAccess(pool, records[i]), records[i]) << i;
        EXPECT_EQ(VOhpAccess(pool, records[i] + 2), nullptr) << i;
    }
    // In turn between two blocks (the last two found are tried first): bad
    // addresses of either block stay refused, a freed record too.
    VOhpDelete(pool, records[21]);
    char *sentinel1 = records[15] + 15 * 1024;
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(VOhpAccess(pool, records[3]), records[3]);
        EXPECT_EQ(VOhpAccess(pool, records[20]), records[20]);
        EXPECT_EQ(VOhpAccess(pool, records[4] + 1), nullptr);
        EXPECT_EQ(VOhpAccess(pool, records[21]), nullptr);
        EXPECT_EQ(VOhpAccess(pool, records[0] + 15 * 1024), nullptr);   // block 0's sentinel
        EXPECT_EQ(VOhpAccess(pool, sentinel1), nullptr);
        EXPECT_EQ(VOhpAccess(pool, records[33]), records[33]);
    }
}

}  // namespace
