// Heap wrappers: minimum size, reallocation, the null-free warning, the
// exhausted-heap exit and VUexit with its device-closing hook.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qnkit/core/core_internal.h"

namespace {

const char kOutOfMemory[] =
    "\f\a\a\ndynamic memory error (probably out of space)\n cannot continue ... exiting.\n";

std::vector<std::string> shown;

int32_t capture_display(const char *text) {
    shown.emplace_back(text);
    return 0;
}

TEST(Memory, MinimumAllocationIsNeverBelowFour) {
    int32_t original = VUminalloc(2);
    EXPECT_EQ(VUminalloc(64), 4);   // 2 was raised to 4
    // Every allocation now has at least 64 usable bytes (the sanitizer
    // build checks the writes).
    auto *p = static_cast<unsigned char *>(VUmalloc(0));
    std::memset(p, 0xAB, 64);
    p = static_cast<unsigned char *>(VUrealloc(p, 1));
    EXPECT_EQ(p[63], 0xAB);
    VUfree(p);
    EXPECT_EQ(VUminalloc(-7), 64);
    EXPECT_EQ(VUminalloc(original), 4);
    auto *q = static_cast<unsigned char *>(VUmalloc(0));
    std::memset(q, 1, 4);
    VUfree(q);
}

TEST(Memory, ReallocOfNullAllocatesAndGrowingKeepsTheBytes) {
    auto *p = static_cast<char *>(VUrealloc(nullptr, 6));
    std::memcpy(p, "hello", 6);
    p = static_cast<char *>(VUrealloc(p, 100000));
    EXPECT_STREQ(p, "hello");
    VUfree(p);
}

TEST(Memory, FreeOfNullWarnsAndCounts) {
    VEdisplayFunction old = VEdspfunset(capture_display);
    shown.clear();
    int32_t before = VEerrcount();
    VUfree(nullptr);
    EXPECT_EQ(VEerrcount(), before + 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0],
              "<warning>: Illegal argument in call to routine.\n"
              "  VUfree: Trying to free a null address\n");
    VEdspfunset(old);
}

// The sanitizer's allocator aborts on impossible sizes instead of failing,
// so the malloc-based exits are only checked in the plain build.
#ifndef __SANITIZE_ADDRESS__
TEST(MemoryDeathTest, ImpossibleMallocEndsWithTheFixedMessage) {
    volatile size_t huge = SIZE_MAX / 2;
    EXPECT_EXIT(VUmalloc(huge), testing::ExitedWithCode(1), testing::HasSubstr(kOutOfMemory));
}

TEST(MemoryDeathTest, ImpossibleReallocEndsWithTheFixedMessage) {
    volatile size_t huge = SIZE_MAX / 2;
    EXPECT_EXIT(
        {
            void *p = VUmalloc(16);
            VUrealloc(p, huge);
        },
        testing::ExitedWithCode(1), testing::HasSubstr(kOutOfMemory));
}

// A heap that runs out for real: the address space is capped just above
// what the process already uses, then filled.
void exhaust_address_space() {
    long pages = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1) {
            pages = 0;
        }
        std::fclose(f);
    }
    rlim_t cap = rlim_t(pages) * 4096 + (rlim_t(64) << 20);
    struct rlimit limit = {cap, cap};
    setrlimit(RLIMIT_AS, &limit);
    for (int i = 0; i < 64; ++i) {
        std::memset(VUmalloc(size_t(16) << 20), 1, 4096);
    }
}

TEST(MemoryDeathTest, ExhaustedAddressSpaceEndsWithTheFixedMessage) {
    EXPECT_EXIT(exhaust_address_space(), testing::ExitedWithCode(1),
                testing::HasSubstr(kOutOfMemory));
}
#endif

void announce_close() {
    std::fputs("closing every open device\n", stderr);
}

TEST(MemoryDeathTest, ExitRunsTheHookThenEndsWithTheStatus) {
    EXPECT_EXIT(
        {
            VUsetExitHook(announce_close);
            VUexit(7);
        },
        testing::ExitedWithCode(7), testing::HasSubstr("closing every open device"));
    EXPECT_EXIT(VUexit(0), testing::ExitedWithCode(0), "");
}

TEST(Memory, ExitHookSetterReturnsThePreviousHook) {
    EXPECT_EQ(VUsetExitHook(announce_close), nullptr);
    EXPECT_EQ(VUsetExitHook(nullptr), announce_close);
}

}  // namespace
