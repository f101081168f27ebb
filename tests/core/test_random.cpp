// Random numbers: the seeded table, the default seed, repeatability and
// the ranges of results and table slots.
#include <gtest/gtest.h>

#include <vector>

#include "qnkit/core/core_internal.h"
#include "qn_random.h"

namespace {

std::vector<int32_t> stream(int n)
{
    std::vector<int32_t> v;
    for (int i = 0; i < n; i++)
        v.push_back(VUrand());
    return v;
}

} // namespace

// The first use seeds the generator itself. The check runs in a fresh
// process (the threadsafe style re-runs the program), so no earlier test
// can have seeded it.
TEST(Random, UnseededStartsAsSeed54321)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::vector<int32_t> unseeded = stream(50);
            VUsrand(54321);
            exit(stream(50) == unseeded ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(Random, SeedZeroFillsTableAndStates)
{
    VUsrand(0);
    EXPECT_EQ(vu_rand_table_entry(0), 211u);
    EXPECT_EQ(vu_rand_table_entry(1), 27220u);
    EXPECT_EQ(vu_rand_table_entry(2), (27220u * 129u + 1u) & 0x7fffffffu);
    EXPECT_EQ(vu_rand_xorshift_state(), 212u);
    EXPECT_EQ(vu_rand_congruential_state(), vu_rand_table_entry(999));
    EXPECT_EQ(vu_rand_table_entry(1000), 0u);
}

TEST(Random, FirstValueFollowsXorshiftIndex)
{
    // s = 212: 212 ^ (212 >> 15) = 212; 212 ^ (212 << 17) = 27787476;
    // index = 27787476 * 1000 / 2147483647 = 12.
    VUsrand(0);
    uint32_t x12 = vu_rand_table_entry(12);
    uint32_t x999 = vu_rand_table_entry(999);
    EXPECT_EQ(static_cast<uint32_t>(VUrand()), x12);
    EXPECT_EQ(vu_rand_xorshift_state(), 27787476u);
    EXPECT_EQ(vu_rand_last_index(), 12);
    // The slot is refilled with the next congruential value.
    EXPECT_EQ(vu_rand_table_entry(12), (x999 * 129u + 1u) & 0x7fffffffu);
}

TEST(Random, SameSeedSameStream)
{
    for (uint32_t seed : {0u, 1u, 4321u, 0xffffffffu}) {
        VUsrand(seed);
        std::vector<int32_t> first = stream(2000);
        VUsrand(seed);
        EXPECT_EQ(stream(2000), first) << "seed " << seed;
    }
    VUsrand(1);
    std::vector<int32_t> one = stream(20);
    VUsrand(2);
    EXPECT_NE(stream(20), one);
}

TEST(Random, ResultsAndSlotsInRange)
{
    VUsrand(4321);
    for (int i = 0; i < 100000; i++) {
        int32_t r = VUrand();
        ASSERT_GE(r, 0);
        int index = vu_rand_last_index();
        ASSERT_GE(index, 0);
        ASSERT_LE(index, 999);
    }
    for (int i = 0; i < 10000; i++) {
        double f = VUfrand();
        ASSERT_GE(f, 0.0);
        ASSERT_LE(f, 1.0);
    }
}
