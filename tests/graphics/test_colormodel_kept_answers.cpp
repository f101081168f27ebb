// The nearest-colour search keeps the answers of its long searches: every
// answer must be the one a plain search of the table as it is now gives,
// whatever happened to the table since the answer was kept (edited in
// place, refilled, shortened, another table asked in between) and however
// many colours are asked.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "qn_grmodel.h"

namespace {

// The search written out plainly: the first exact match, else the first
// entry of the least squared distance below 0x40000.
int plain_search(const GRcolor_table &t, int r, int g, int b) {
    int n = t.count > 0 ? t.count : 0;
    for (int i = 0; i < n; i++)
        if (t.entry[i].red == r && t.entry[i].green == g && t.entry[i].blue == b)
            return i;
    long bound = 0x40000;
    int best = 0;
    for (int i = 0; i < n; i++) {
        long dr = t.entry[i].red - r, dg = t.entry[i].green - g, db = t.entry[i].blue - b;
        long sum = dr * dr + dg * dg + db * db;
        if (sum < bound) {
            bound = sum;
            best = i;
        }
    }
    return best;
}

int search(const GRcolor_table &t, int r, int g, int b) {
    int index = -1;
    EXPECT_EQ(GXrgbtoindexct(&t, r, g, b, &index), 1);
    return index;
}

GRcolor_entry bgr(int r, int g, int b) {
    return GRcolor_entry{static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r), 0};
}

// A table of grey levels 0, 2, 4, ... (count entries): a colour off the
// grey axis has no exact match and is searched through to the end.
GRcolor_table greys(int count) {
    GRcolor_table t{};
    t.count = count;
    for (int i = 0; i < count; i++)
        t.entry[i] = bgr(2 * i, 2 * i, 2 * i);
    return t;
}

GRcolor_table random_table(std::mt19937 &rng, int count) {
    GRcolor_table t{};
    t.count = count;
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < count; i++)
        t.entry[i] = bgr(byte(rng), byte(rng), byte(rng));
    return t;
}

struct Rgb {
    int r, g, b;
};

// The same colours asked again and again, more of them than are kept at
// once, exact matches early and late among them, each in turn with others
// in between: every answer is the plain search's.
TEST(KeptNearestColour, RepeatedAskingGivesThePlainAnswers) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int count : {17, 128, 256}) {
        GRcolor_table t = random_table(rng, count);
        std::vector<Rgb> colours;
        for (int i = 0; i < 80; i++)
            colours.push_back({byte(rng), byte(rng), byte(rng)});
        for (int i : {0, 3, 15, 16, 40, count - 1}) {  // exact matches
            const GRcolor_entry &e = t.entry[i];
            colours.push_back({e.red, e.green, e.blue});
        }
        for (int round = 0; round < 3; round++)
            for (const Rgb &c : colours)
                ASSERT_EQ(search(t, c.r, c.g, c.b), plain_search(t, c.r, c.g, c.b))
                    << count << " " << c.r << "," << c.g << "," << c.b << " round " << round;
    }
}

// Edits of the table in place between two askings of one colour: each
// must show in the next answer.
TEST(KeptNearestColour, ATableEditedInPlaceIsSearchedAgain) {
    const Rgb colour = {101, 50, 50};  // greys 66 and 68 are as near: the first, 33
    struct Edit {
        const char *what;
        void (*apply)(GRcolor_table &);
        int expected;
    } edits[] = {
        {"the answer moved away", [](GRcolor_table &t) { t.entry[33] = bgr(255, 0, 255); }, 34},
        {"a nearer entry after it", [](GRcolor_table &t) { t.entry[90] = bgr(100, 50, 50); }, 90},
        {"a nearer entry before it", [](GRcolor_table &t) { t.entry[5] = bgr(100, 51, 50); }, 5},
        {"an exact match late", [](GRcolor_table &t) { t.entry[100] = bgr(101, 50, 50); }, 100},
        {"an equal entry before it", [](GRcolor_table &t) { t.entry[20] = t.entry[33]; }, 20},
        {"the count cut below it", [](GRcolor_table &t) { t.count = 30; }, 29},
        {"the count cut to the quick ones", [](GRcolor_table &t) { t.count = 8; }, 7},
        {"the count raised", [](GRcolor_table &t) { t.count = 200; t.entry[150] = bgr(101, 50, 51); }, 150},
        {"only the spare byte", [](GRcolor_table &t) { t.entry[33].zero = 9; }, 33},
    };
    for (const Edit &e : edits) {
        GRcolor_table t = greys(128);
        ASSERT_EQ(search(t, colour.r, colour.g, colour.b), 33) << e.what;
        ASSERT_EQ(search(t, colour.r, colour.g, colour.b), 33) << e.what;  // now a kept answer
        e.apply(t);
        EXPECT_EQ(plain_search(t, colour.r, colour.g, colour.b), e.expected) << e.what;
        EXPECT_EQ(search(t, colour.r, colour.g, colour.b), e.expected) << e.what;
        EXPECT_EQ(search(t, colour.r, colour.g, colour.b), e.expected) << e.what << ", asked again";
    }
}

// An exact match far down the table is kept as well; an earlier entry
// edited to the same colour must win the next time.
TEST(KeptNearestColour, ALateExactMatchGivesWayToAnEarlierOne) {
    GRcolor_table t = greys(128);
    t.entry[120] = bgr(10, 200, 30);
    ASSERT_EQ(search(t, 10, 200, 30), 120);
    ASSERT_EQ(search(t, 10, 200, 30), 120);
    t.entry[17] = bgr(10, 200, 30);
    EXPECT_EQ(search(t, 10, 200, 30), 17);
    t.entry[17] = bgr(0, 0, 0);
    t.entry[120] = bgr(10, 200, 31);  // no exact match any more
    EXPECT_EQ(search(t, 10, 200, 30), 120);
    EXPECT_EQ(search(t, 10, 200, 31), 120);
}

// An exact match among the first entries: edits after it leave it the
// answer, an edit of an entry before it or of the match itself does not.
TEST(KeptNearestColour, AnEarlyExactMatchFollowsTheEntriesUpToIt) {
    GRcolor_table t = greys(128);
    t.entry[3] = bgr(10, 200, 30);
    ASSERT_EQ(search(t, 10, 200, 30), 3);
    ASSERT_EQ(search(t, 10, 200, 30), 3);
    t.entry[100] = bgr(10, 200, 30);  // a later match changes nothing
    t.entry[4] = bgr(255, 255, 255);
    EXPECT_EQ(search(t, 10, 200, 30), 3);
    t.entry[1] = bgr(10, 200, 30);
    EXPECT_EQ(search(t, 10, 200, 30), 1);
    t.entry[1] = bgr(2, 2, 2);
    EXPECT_EQ(search(t, 10, 200, 30), 3);
    t.entry[3] = bgr(10, 200, 31);
    EXPECT_EQ(search(t, 10, 200, 30), 100);
    t.entry[100] = bgr(0, 0, 0);
    EXPECT_EQ(search(t, 10, 200, 30), 3);
    t.count = 3;
    EXPECT_EQ(search(t, 10, 200, 30), plain_search(t, 10, 200, 30));
}

// Two tables asked in turn, a copy at another place, and the first table
// refilled with the second's entries: each answer is its own table's.
TEST(KeptNearestColour, AnotherTableGivesItsOwnAnswer) {
    GRcolor_table a = greys(128);
    GRcolor_table b = greys(128);
    for (int i = 0; i < 128; i++)
        b.entry[i] = bgr(255 - 2 * i, 0, 2 * i);
    const Rgb colour = {200, 10, 60};
    const int inA = plain_search(a, colour.r, colour.g, colour.b);
    const int inB = plain_search(b, colour.r, colour.g, colour.b);
    ASSERT_NE(inA, inB);
    for (int round = 0; round < 3; round++) {
        EXPECT_EQ(search(a, colour.r, colour.g, colour.b), inA) << round;
        EXPECT_EQ(search(b, colour.r, colour.g, colour.b), inB) << round;
    }
    GRcolor_table copy = a;
    EXPECT_EQ(search(copy, colour.r, colour.g, colour.b), inA);
    EXPECT_EQ(search(a, colour.r, colour.g, colour.b), inA);
    std::memcpy(&a, &b, sizeof a);
    EXPECT_EQ(search(a, colour.r, colour.g, colour.b), inB);
    EXPECT_EQ(search(copy, colour.r, colour.g, colour.b), inA);
    // Another colour asked first in the other table: the answer kept for
    // the first colour in the first table does not carry over.
    for (int round = 0; round < 2; round++) {
        EXPECT_EQ(search(copy, colour.r, colour.g, colour.b), inA) << round;
        EXPECT_EQ(search(b, 17, 99, 240), plain_search(b, 17, 99, 240)) << round;
        EXPECT_EQ(search(b, colour.r, colour.g, colour.b), inB) << round;
    }
}

// Colours outside the byte range (the search takes any int) and the
// smallest tables: the plain answers.
TEST(KeptNearestColour, ColoursOutOfRangeAndSmallTables) {
    GRcolor_table t = greys(128);
    const Rgb odd[] = {{-5, 300, 1 << 20}, {256, 0, 0}, {-1, -1, -1}, {255, 255, 256}, {0x10000 + 66, 66, 66}};
    for (int round = 0; round < 2; round++)
        for (const Rgb &c : odd)
            EXPECT_EQ(search(t, c.r, c.g, c.b), plain_search(t, c.r, c.g, c.b)) << c.r << "," << c.g << "," << c.b;
    // (66, 66, 66), whose low bits the last one shares, has its own answer.
    EXPECT_EQ(search(t, 66, 66, 66), 33);
    for (int count : {1, 2, 16, 17}) {
        GRcolor_table s = greys(count);
        for (int round = 0; round < 2; round++)
            EXPECT_EQ(search(s, 101, 50, 50), plain_search(s, 101, 50, 50)) << count;
    }
}

// Threads that search tables of their own at the same time each get their
// own table's answers.
TEST(KeptNearestColour, ThreadsKeepTheirOwnAnswers) {
    std::mt19937 rng(11);
    GRcolor_table tables[2] = {random_table(rng, 200), random_table(rng, 200)};
    int wrong[2] = {0, 0};
    auto run = [&](int which) {
        std::mt19937 local(static_cast<unsigned>(which) + 1);
        std::uniform_int_distribution<int> byte(0, 255);
        const GRcolor_table &t = tables[which];
        std::vector<Rgb> colours;
        for (int i = 0; i < 12; i++)
            colours.push_back({byte(local), byte(local), byte(local)});
        for (int round = 0; round < 400; round++)
            for (const Rgb &c : colours) {
                int index = -1;
                GXrgbtoindexct(&t, c.r, c.g, c.b, &index);
                if (index != plain_search(t, c.r, c.g, c.b))
                    wrong[which]++;
            }
    };
    std::thread first(run, 0), second(run, 1);
    first.join();
    second.join();
    EXPECT_EQ(wrong[0], 0);
    EXPECT_EQ(wrong[1], 0);
}

}  // namespace
