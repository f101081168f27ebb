// The single-byte multi-byte layer: character sizes and index steps, and
// the EUC / Shift-JIS to 7-bit JIS converter.
#include <gtest/gtest.h>

#include <string>

#include "qn_mbtext.h"
#include "qnkit/core/core_internal.h"

namespace {

TEST(MbText, InitialiseSetsTheFlagOnce) {
    VImbinit();
    EXPECT_EQ(vi_mb_initialised(), 1);
    // A repeated call must leave the flag at 1 and not count upwards.
    VImbinit();
    EXPECT_EQ(vi_mb_initialised(), 1);
}

TEST(MbText, EveryCharacterIsOneByte) {
    // Expects the initial value, so a test that changes this global has to put it back, as convert
    // does.
    EXPECT_EQ(sjis_code, 0);
    // Includes values that begin two-byte characters in Shift-JIS or EUC, such as 0x81 and 0x8E;
    // this layer still reports none of them as half of a pair.
    for (int byte : {0, int('a'), 0x81, 0x8E, 0x9F, 0xE0, 0xFF}) {
        EXPECT_EQ(VImb1of2(byte), 0) << byte;
        EXPECT_EQ(VImb2of2(byte), 0) << byte;
    }
    EXPECT_EQ(mb_char_size("\x88\x9F"), 1);
    EXPECT_EQ(mb_char_size("a"), 1);
    // Three letters plus two bytes make 5; the Shift-JIS pair is not counted as one character.
    EXPECT_EQ(VImbnum_chars("abc\x88\x9F"), 5);
    EXPECT_EQ(VImbnum_chars(""), 0);
    EXPECT_EQ(VImbnum_chars(nullptr), 0);
}

TEST(MbText, IndexSteps) {
    // Indexes beyond the terminator are treated as the length: 7 in "abc" acts as 3, so advance
    // stays at 3 and retreat gives 2. There is no such limit below zero, where retreat from -1
    // gives -2.
    struct Case {
        int32_t index, size, advance, retreat, offset;
    } cases[] = {
        // "abc": sizes 1 from 0 on (the terminator too), 0 below.
        {-1, 0, 0, -2, 0}, {0, 1, 1, -1, 0}, {1, 1, 2, 0, 0}, {2, 1, 3, 1, 0},
        {3, 1, 3, 2, 0},   {7, 1, 3, 2, 0},  {9, 1, 3, 2, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(mb_ndx_size("abc", c.index), c.size) << c.index;
        EXPECT_EQ(mb_ndx_advance("abc", c.index), c.advance) << c.index;
        EXPECT_EQ(mb_ndx_retreat("abc", c.index), c.retreat) << c.index;
        EXPECT_EQ(mb_ndx_size_offset("abc", c.index), c.offset) << c.index;
    }
    EXPECT_EQ(mb_ndx_advance("", 0), 0);
    // Index 5 is first brought down to the length 0, and one step back from there is -1.
    EXPECT_EQ(mb_ndx_retreat("", 5), -1);
}

TEST(MbText, CountsTheCharactersOfTheFirstBytes) {
    struct Case {
        int32_t n, result, single;
    } cases[] = {{4, 4, 4}, {10, 6, 6}, {6, 6, 6}, {0, 0, 0}, {-3, -1, -1}};
    for (const Case &c : cases) {
        // Starting from 99 shows that both counters are written, even when n is zero or negative.
        // A count of 10 stops at the terminator after 6, and -3 gives -1.
        int32_t single = 99, dbl = 99;
        EXPECT_EQ(mb_sb_num_cnt("abcdef", c.n, &single, &dbl), c.result) << c.n;
        EXPECT_EQ(single, c.single) << c.n;
        EXPECT_EQ(dbl, 0) << c.n;
    }
    // Only the first n bytes are read: an unterminated array is fine.
    const char bytes[3] = {'x', 'y', 'z'};
    int32_t single = 0, dbl = 0;
    EXPECT_EQ(mb_sb_num_cnt(bytes, 3, &single, &dbl), 3);
}

TEST(MbText, MakesOneCharacterStrings) {
    char out[2] = {'?', '?'};
    mb_make_charstr(out, "xyz");
    EXPECT_STREQ(out, "x");
    // Only the first byte of the pair is copied, as out has room for one byte and the terminator.
    mb_make_charstr(out, "\xE0\x40");
    EXPECT_EQ(std::string(out), "\xE0");
}

struct Conversion {
    int32_t sjis;
    const char *in;
    const char *out;
};

// sjis_code is restored after each case.
std::string convert(int32_t sjis, const char *in, int32_t *result) {
    // The converter chooses its input encoding from this global: 1 reads Shift-JIS and 0 reads
    // EUC.
    int32_t saved = sjis_code;
    sjis_code = sjis;
    char out[64];
    *result = VImbcode_convert(in, out);
    sjis_code = saved;
    return out;
}

TEST(MbText, ConvertsToSevenBitJis) {
    // EUC bytes lose their top bit, so B0 A1 becomes 30 21, and the prefix 8E is dropped. For
    // Shift-JIS 88 9F, the first byte gives (0x88 - 0x81) * 2 + 0x21 = 0x2F, plus 1 because the
    // second is at least 0x9F, and 0x9F - 0x7E = 0x21. Literals are split before "c" because it
    // would otherwise be read as part of the hex escape.
    const Conversion cases[] = {
        {1, "\x88\x9F", "\x30\x21"},
        {1, "\x82\xA0", "\x24\x22"},
        {1, "\xE0\x40", "\x5F\x21"},
        {1, "\xB1", "\x31"},
        {1, "\x81\x80", "\x21\x60"},       // second byte 0x80..0x9E: minus 0x20
        {1, "ab\x88\x9F" "c\xDF", "ab\x30\x21" "c\x5F"},
        {0, "\xB0\xA1", "\x30\x21"},
        {0, "\x8E\xB1", "\x31"},
        {0, "x\xB0\xA1\x8E\xB1y", "x\x30\x21\x31y"},
        {0, "plain", "plain"},
        {1, "", ""},
    };
    for (const Conversion &c : cases) {
        int32_t result = 0;
        EXPECT_EQ(convert(c.sjis, c.in, &result), c.out) << c.sjis << " " << c.in;
        EXPECT_EQ(result, 1);
    }
}

// A two-byte character whose second byte is the terminator is dropped.
TEST(MbText, CharacterCutShortByTheTerminator) {
    const Conversion cases[] = {
        {1, "a\x88", "a"},
        {0, "a\xB0", "a"},
        {0, "a\x8E", "a"},
    };
    for (const Conversion &c : cases) {
        int32_t result = 0;
        EXPECT_EQ(convert(c.sjis, c.in, &result), c.out) << c.sjis << " " << c.in;
        EXPECT_EQ(result, 1);
    }
    // Filled beforehand so that the check below proves a null input still writes an empty string,
    // although the result is 0.
    char out[4] = "zz";
    EXPECT_EQ(VImbcode_convert(nullptr, out), 0);
    EXPECT_STREQ(out, "");
}

} // namespace
