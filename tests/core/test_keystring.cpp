// Key-binding strings: the configuration and attribute readers and the
// writer that turns a key string back into text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qn_keystring.h"

namespace {

struct ReadCase {
    const char *text;
    std::string keys;
};

TEST(KeyString, ConfigurationForm) {
    const ReadCase cases[] = {
        {"\\r<LEFT>q", std::string("\r\x01q")},
        {"<RIGHT><MIDDLE>", std::string("\x03\x02")},
        {"ab", "ab"},
        {"\\\"\\'\\\\\\b\\f\\n\\r\\t\\v", "\"'\\\b\f\n\r\t\v"},
        {"\\101\\q", "Aq"},
        {"\\1x", "1x"},             // not three octal digits: the character
        {"\\18", "18"},
        {"\\377", "\xFF"},
        {"<LEFT><left><OTHER><>z", std::string("\x01z")},  // unknown names write nothing
        {"a\\", "a"},               // a backslash at the end
        {"a\\12", "a"},             // an octal escape cut short
        {"", ""},
    };
    for (const ReadCase &c : cases) {
        char out[64];
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(VIparseKeyConfig(c.text, out), 1) << c.text;
        EXPECT_EQ(std::string(out), c.keys) << c.text;
    }
}

TEST(KeyString, ConfigurationFormWithoutClosingBracket) {
    char out[16];
    EXPECT_EQ(VIparseKeyConfig("<LEFT", out), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(VIparseKeyConfig("ab<RIGHT>c<MID", out), 0);
    EXPECT_EQ(std::string(out), "ab\x03" "c");
}

TEST(KeyString, AttributeForm) {
    struct Case {
        const char *text;
        std::string keys;
        int32_t b1, b2, b3;
    } cases[] = {
        {"x\\001\\003", "x", 1, 0, 3},
        {"\\002", "", 0, 2, 0},
        {"\\101", "A", 0, 0, 0},
        {"\\q", "q", 0, 0, 0},
        {"<LEFT>", "<LEFT>", 0, 0, 0},  // names mean nothing here
        {"\\t\\004", "\t\x04", 0, 0, 0},
        {"z\\00", "z", 0, 0, 0},
    };
    for (const Case &c : cases) {
        char out[32];
        int32_t b1 = 0, b2 = 0, b3 = 0;
        EXPECT_EQ(VIparseKeyString(c.text, out, &b1, &b2, &b3), 1) << c.text;
        EXPECT_EQ(std::string(out), c.keys) << c.text;
        EXPECT_EQ(b1, c.b1) << c.text;
        EXPECT_EQ(b2, c.b2) << c.text;
        EXPECT_EQ(b3, c.b3) << c.text;
    }
    // Flags are only ever set, and may be left out.
    char out[8];
    int32_t b1 = 7, b3 = 7;
    VIparseKeyString("\\002", out, &b1, nullptr, &b3);
    EXPECT_EQ(b1, 7);
    EXPECT_EQ(b3, 7);
}

TEST(KeyString, WritesKeysAsText) {
    struct Case {
        std::string keys;
        const char *text;
    } cases[] = {
        {std::string("a\r\x01\x7F"), "a\\015\\177"},
        {"\xE9", "\\351"},
        {"\x02\x03", ""},
        {" ~", " ~"},
        {"\x1F\x80", "\\037\\200"},
        {"a\\n", "a\\\\n"},  // a backslash key is doubled
    };
    for (const Case &c : cases) {
        char out[64];
        EXPECT_EQ(VIparseKeyArray(c.keys.c_str(), out), 1);
        EXPECT_STREQ(out, c.text);
    }
}

// Every key byte but the buttons comes back through either reader.
TEST(KeyString, WrittenTextReadsBack) {
    char keys[256];
    int n = 0;
    for (int b = 4; b < 256; ++b) keys[n++] = static_cast<char>(b);
    keys[n] = 0;
    char text[4 * 256 + 1];
    VIparseKeyArray(keys, text);
    EXPECT_LE(std::strlen(text), 4 * std::strlen(keys));
    char back[sizeof text];
    int32_t b1 = 0, b2 = 0, b3 = 0;
    VIparseKeyString(text, back, &b1, &b2, &b3);
    EXPECT_STREQ(back, keys);
    std::string noBrackets;
    for (char c : std::string(keys))
        if (c != '<') noBrackets += c;
    VIparseKeyArray(noBrackets.c_str(), text);
    EXPECT_EQ(VIparseKeyConfig(text, back), 1);
    EXPECT_EQ(std::string(back), noBrackets);
}

} // namespace
