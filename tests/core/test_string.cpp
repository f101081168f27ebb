// String buffers and string helpers: buffer growth, the destructive token
// scanner and its remainder, and the copy/compare/join/reverse helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qn_memory.h"
#include "qn_string.h"

namespace {

// Owns a buffer for one test.
struct Buffer {
    VIsb sb;
    // Capacity 0, the default, gives a buffer with no text block, so the first set or append has
    // to create one.
    explicit Buffer(int32_t capacity = 0) : sb(VIsbcreate(capacity)) {}
    ~Buffer() { VIsbdestroy(sb); }
};

// Takes a VUmalloc string and frees it at the end of the scope.
struct Owned {
    char *p;
    explicit Owned(char *s) : p(s) {}
    ~Owned() { VUfree(p); }
};

} // namespace

TEST(StringBuffer, CreateAllocatesOnlyForPositiveCapacity)
{
    Buffer none(0), negative(-5), some(10);
    EXPECT_EQ(none.sb->text, nullptr);
    EXPECT_EQ(none.sb->capacity, 0);
    EXPECT_EQ(negative.sb->text, nullptr);
    EXPECT_EQ(negative.sb->capacity, 0);
    ASSERT_NE(some.sb->text, nullptr);
    EXPECT_EQ(some.sb->capacity, 10);
    EXPECT_EQ(VIsbstrlen(some.sb), 0u);
    EXPECT_EQ(some.sb->scanPosition, nullptr);
}

TEST(StringBuffer, SetStringCapacityRules)
{
    Buffer b;
    VIsbset_string(b.sb, "ab");
    EXPECT_EQ(b.sb->capacity, 3);  // 64 bytes allocated, 3 recorded
    EXPECT_STREQ(VIsbget_string(b.sb), "ab");
    EXPECT_EQ(VIsbstrlen(b.sb), 2u);

    std::string hundred(100, 'x');
    Buffer c;
    // Recorded capacity is the text length plus the terminator: 100 + 1 = 101 here, and 200 + 1 =
    // 201 for the longer text below.
    VIsbset_string(c.sb, hundred.c_str());
    EXPECT_EQ(c.sb->capacity, 101);
    EXPECT_EQ(VIsbget_string(c.sb), hundred);

    // A shorter string fits without growing; a longer one grows to fit.
    VIsbset_string(c.sb, "short");
    EXPECT_EQ(c.sb->capacity, 101);
    EXPECT_STREQ(VIsbget_string(c.sb), "short");
    std::string more(200, 'y');
    VIsbset_string(c.sb, more.c_str());
    EXPECT_EQ(c.sb->capacity, 201);
    EXPECT_EQ(VIsbget_string(c.sb), more);

    // Null is taken as the empty text: the buffer keeps a readable "" and does not go back to a
    // null text pointer.
    VIsbset_string(c.sb, nullptr);
    EXPECT_STREQ(VIsbget_string(c.sb), "");
    EXPECT_EQ(VIsbstrlen(c.sb), 0u);
}

TEST(StringBuffer, SetStringFromItsOwnText)
{
    Buffer b;
    VIsbset_string(b.sb, "hello world");
    // The source lies inside the destination: offset 6 skips "hello " and points at the w. The
    // setter has to cope with the overlap and must not clear the old text first.
    VIsbset_string(b.sb, VIsbget_string(b.sb) + 6);
    EXPECT_STREQ(VIsbget_string(b.sb), "world");
    // "world" is appended to itself within the 12 bytes recorded for "hello world", as 5 + 5 + 1 =
    // 11 fit. The source's terminator is overwritten on the way, so the length to copy has to be
    // fixed beforehand.
    VIsbappend_string(b.sb, VIsbget_string(b.sb));
    EXPECT_STREQ(VIsbget_string(b.sb), "worldworld");
}

TEST(StringBuffer, AppendStringGrowsToExactSize)
{
    Buffer b;
    VIsbset_string(b.sb, "ab");  // capacity 3
    EXPECT_EQ(VIsbappend_string(b.sb, "cde"), b.sb);
    // Growth is exact: 2 old characters, 3 new ones and the terminator make 6.
    EXPECT_EQ(b.sb->capacity, 6);
    EXPECT_STREQ(VIsbget_string(b.sb), "abcde");
    EXPECT_EQ(VIsbstrlen(b.sb), 5u);
    VIsbappend_string(b.sb, nullptr);
    EXPECT_STREQ(VIsbget_string(b.sb), "abcde");
    VIsbappend_string(b.sb, "");
    EXPECT_EQ(b.sb->capacity, 6);

    Buffer empty;
    VIsbappend_string(empty.sb, "x");
    EXPECT_STREQ(VIsbget_string(empty.sb), "x");
    EXPECT_EQ(empty.sb->capacity, 2);
}

TEST(StringBuffer, AppendCharGrowsBySixteen)
{
    Buffer b;
    VIsbset_string(b.sb, "ab");  // full: length 2, capacity 3
    EXPECT_EQ(VIsbappend_char(b.sb, 'c'), b.sb);
    EXPECT_EQ(b.sb->capacity, 19);
    EXPECT_STREQ(VIsbget_string(b.sb), "abc");
    for (int i = 0; i < 15; i++)
        VIsbappend_char(b.sb, 'z');
    EXPECT_EQ(b.sb->capacity, 19);  // 18 characters and the terminator fit
    // The 19th character needs 20 bytes with its terminator, one more than there are, so another
    // step gives 19 + 16 = 35.
    VIsbappend_char(b.sb, 'z');
    EXPECT_EQ(b.sb->capacity, 35);
    EXPECT_EQ(VIsbstrlen(b.sb), 19u);
    EXPECT_EQ(std::strlen(VIsbget_string(b.sb)), 19u);

    Buffer none;
    VIsbappend_char(none.sb, 'q');
    EXPECT_EQ(none.sb->capacity, 16);
    EXPECT_STREQ(VIsbget_string(none.sb), "q");
}

TEST(StringBuffer, AttachAndRemoveTransferOwnership)
{
    Buffer b;
    VIsbset_string(b.sb, "old");
    VIsbattach_string(b.sb, VIstrclone("attached"));
    EXPECT_STREQ(VIsbget_string(b.sb), "attached");
    EXPECT_EQ(VIsbstrlen(b.sb), 8u);
    // Attaching records the bare length, 8, where setting a string records length plus 1. Code
    // that reads capacity must allow for both.
    EXPECT_EQ(b.sb->capacity, 8);
    // Growth after attach still leaves room for the terminator.
    VIsbappend_char(b.sb, '!');
    EXPECT_STREQ(VIsbget_string(b.sb), "attached!");

    // Ownership passes to taken, which frees the text. The buffer must drop its pointer, or its
    // own destructor would free the same block again.
    Owned taken(VIsbremove_string(b.sb));
    EXPECT_STREQ(taken.p, "attached!");
    EXPECT_EQ(VIsbget_string(b.sb), nullptr);
    EXPECT_EQ(VIsbstrlen(b.sb), 0u);
    EXPECT_EQ(b.sb->capacity, 0);

    VIsbattach_string(b.sb, nullptr);
    EXPECT_EQ(VIsbstrlen(b.sb), 0u);
    EXPECT_EQ(b.sb->capacity, 0);
}

TEST(StringBuffer, ScanEmptyTokensDelimAndRemainder)
{
    Buffer b;
    VIsbset_string(b.sb, "a,,b");
    EXPECT_STREQ(VIsbscan_get_remainder(b.sb), "a,,b");  // no scan yet
    // The token is cut off in place by a zero byte over the first comma, so t points into the
    // buffer and must not be freed. The remainder starts after that comma.
    char *t = VIsbscan_token(b.sb, ",");
    EXPECT_STREQ(t, "a");
    EXPECT_EQ(VIsbscan_get_delim(b.sb), ',');
    EXPECT_STREQ(VIsbscan_get_remainder(b.sb), ",b");
    EXPECT_STREQ(VIsbscan_token(b.sb, ","), "");
    t = VIsbscan_token(b.sb, ",");
    EXPECT_STREQ(t, "b");
    EXPECT_EQ(VIsbscan_get_delim(b.sb), 0);
    EXPECT_EQ(VIsbscan_get_remainder(b.sb), nullptr);
    EXPECT_EQ(VIsbscan_token(b.sb, ","), nullptr);
    EXPECT_EQ(VIsbscan_token(b.sb, ","), nullptr);  // stays at the end

    VIsbscan_reset(b.sb);
    EXPECT_EQ(std::memcmp(VIsbget_string(b.sb), "a,,b", 5), 0);
    EXPECT_STREQ(VIsbscan_token(b.sb, ","), "a");  // starts over
}

TEST(StringBuffer, ScanResetRestoresDelimiterMidScan)
{
    Buffer b;
    VIsbset_string(b.sb, "one two;three");
    EXPECT_STREQ(VIsbscan_token(b.sb, " ;"), "one");
    EXPECT_STREQ(VIsbscan_token(b.sb, " ;"), "two");
    EXPECT_EQ(VIsbscan_get_delim(b.sb), ';');
    // The space after "one" is back already: the second scan restored it before cutting at the
    // semicolon. Just one delimiter is missing at this point, and the reset restores that one.
    EXPECT_STREQ(VIsbget_string(b.sb), "one two");  // ';' is a zero byte now
    VIsbscan_reset(b.sb);
    EXPECT_STREQ(VIsbget_string(b.sb), "one two;three");
    EXPECT_EQ(VIsbscan_get_delim(b.sb), 0);
}

TEST(StringBuffer, ScanEdgeTexts)
{
    struct Case {
        const char *text, *delims;
        std::vector<std::string> tokens;
    };
    // A text with n delimiters gives n + 1 tokens, so "," gives two empty ones and "abc," ends
    // with an empty one. An empty delimiter set makes the whole text a single token.
    const Case cases[] = {
        {"", ",", {""}},
        {",", ",", {"", ""}},
        {"abc", ",", {"abc"}},
        {"abc,", ",", {"abc", ""}},
        {"a b\tc", " \t", {"a", "b", "c"}},
        {"abc", "", {"abc"}},
    };
    for (const Case &c : cases) {
        Buffer b;
        VIsbset_string(b.sb, c.text);
        std::vector<std::string> got;
        // An empty token is a non-null pointer, so only the end of the text stops the loop. The
        // vector copies each token before the next scan changes the buffer.
        while (char *t = VIsbscan_token(b.sb, c.delims))
            got.push_back(t);
        EXPECT_EQ(got, c.tokens) << "text '" << c.text << "'";
    }
}

TEST(StringBuffer, SetStringEndsScanAndAppendKeepsIt)
{
    Buffer b;
    VIsbset_string(b.sb, "x,y");
    VIsbscan_token(b.sb, ",");
    VIsbset_string(b.sb, "p,q");
    EXPECT_EQ(b.sb->scanPosition, nullptr);
    EXPECT_STREQ(VIsbscan_token(b.sb, ","), "p");
    // Appending during a scan moves the block; the scan continues in it.
    std::string tail(500, 'r');
    // The text holds a zero byte after p at this point, so the append has to find the real end
    // past the q. The scan position must also follow the text into its new block, or the next
    // token would be read from the old one.
    VIsbappend_string(b.sb, tail.c_str());
    EXPECT_EQ(VIsbscan_token(b.sb, ","), "q" + tail);
    EXPECT_EQ(VIsbscan_token(b.sb, ","), nullptr);
}

TEST(StringBuffer, CloneCopiesWholeTextAndCapacity)
{
    Buffer b;
    VIsbset_string(b.sb, "k=v;w");
    VIsbscan_token(b.sb, "=");
    VIsb copy = VIsbclone(b.sb);
    EXPECT_STREQ(VIsbget_string(copy), "k=v;w");
    EXPECT_EQ(copy->capacity, b.sb->capacity);
    EXPECT_EQ(VIsbstrlen(copy), 5u);
    EXPECT_EQ(copy->scanPosition, nullptr);
    EXPECT_NE(VIsbget_string(copy), VIsbget_string(b.sb));
    VIsbdestroy(copy);

    Buffer none;
    VIsb empty = VIsbclone(none.sb);
    ASSERT_NE(VIsbget_string(empty), nullptr);
    EXPECT_STREQ(VIsbget_string(empty), "");
    VIsbdestroy(empty);
}

TEST(StringBuffer, RemoveDuringScanHandsOutWholeText)
{
    Buffer b;
    VIsbset_string(b.sb, "a:b");
    VIsbscan_token(b.sb, ":");
    // The colon is put back before the block is handed out; otherwise the new owner would see just
    // "a".
    Owned taken(VIsbremove_string(b.sb));
    EXPECT_STREQ(taken.p, "a:b");
    EXPECT_EQ(VIsbscan_token(b.sb, ":"), nullptr);  // no text left
}

TEST(StringHelpers, StrcmpNullsAndUnsignedBytes)
{
    const char *same = "same";
    struct Case {
        const char *a, *b;
        int expected;
    };
    // Null sorts before the empty string, and two nulls are equal. Bytes compare unsigned: 0xc3 is
    // 195 and comes after z, 122, while a signed char would be negative. The first difference
    // decides before length does, so "abd" is above "abcz".
    const Case cases[] = {
        {nullptr, nullptr, 0}, {same, same, 0},    {nullptr, "", -1},     {"", nullptr, 1},
        {"a", "a", 0},         {"a", "b", -1},     {"b", "a", 1},         {"ab", "abc", -1},
        {"abc", "ab", 1},      {"\xc3", "z", 1},   {"z", "\xc3", -1},     {"", "", 0},
        {"abd", "abcz", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VIstrcmp(c.a, c.b), c.expected)
            << (c.a ? c.a : "(null)") << " vs " << (c.b ? c.b : "(null)");
}

TEST(StringHelpers, CloneAndCat)
{
    EXPECT_EQ(VIstrclone(nullptr), nullptr);
    Owned c(VIstrclone("name"));
    EXPECT_STREQ(c.p, "name");

    struct Case {
        const char *a, *b, *expected;
    };
    // Null counts as empty when the other side has text, but a null first string with nothing to
    // add gives null, not "". Two empty strings do give an allocated "".
    const Case cases[] = {
        {"ab", "cd", "abcd"}, {"", "x", "x"}, {nullptr, "x", "x"}, {"x", "", "x"},
        {"x", nullptr, "x"},  {"", "", ""},   {nullptr, "", nullptr}, {nullptr, nullptr, nullptr},
    };
    for (const Case &k : cases) {
        Owned r(VIstrcat(k.a, k.b));
        if (!k.expected)
            EXPECT_EQ(r.p, nullptr);
        else {
            ASSERT_NE(r.p, nullptr);
            EXPECT_STREQ(r.p, k.expected);
            EXPECT_NE(r.p, k.a);
            EXPECT_NE(r.p, k.b);
        }
    }
}

TEST(StringHelpers, ReverseAndReverseCompare)
{
    Owned r(VIstrrev("abc"));
    EXPECT_STREQ(r.p, "cba");
    Owned e(VIstrrev(""));
    EXPECT_STREQ(e.p, "");
    EXPECT_EQ(VIstrrev(nullptr), nullptr);

    // The result is 0 when one text is the other read backwards and 1 otherwise. It gives no
    // order: "ab" against "cba" and "cba" against "ab" are both 1.
    EXPECT_EQ(VIstrcmp_r2("abc", "cba"), 0);
    EXPECT_EQ(VIstrcmp_r2("ab", "cba"), 1);
    EXPECT_EQ(VIstrcmp_r2("abc", "abc"), 1);
    EXPECT_EQ(VIstrcmp_r2("", ""), 0);
    EXPECT_EQ(VIstrcmp_r2("a", "a"), 0);
    EXPECT_EQ(VIstrcmp_r2("cba", "ab"), 1);
}

TEST(StringHelpers, PrintablesPredicatesAndFill)
{
    EXPECT_EQ(VIstrhasprintables("   "), 0);
    EXPECT_EQ(VIstrhasprintables(""), 0);
    EXPECT_EQ(VIstrhasprintables(" \t"), 1);
    EXPECT_EQ(VIstrhasprintables("  x "), 1);
    EXPECT_EQ(VIstrhasprintables(nullptr), 0);

    int data = 0;
    EXPECT_EQ(VIdatapvalid(&data), 1);
    EXPECT_EQ(VIdatapvalid(nullptr), 0);
    EXPECT_EQ(VIfcnpvalid(reinterpret_cast<void (*)(void)>(&VIstrclone)), 1);
    EXPECT_EQ(VIfcnpvalid(nullptr), 0);

    int16_t a[6] = {1, 1, 1, 1, 1, 1};
    // Four elements from a[1] are filled; the 1s at both ends show that nothing outside a[1] to
    // a[4] is written.
    VIshfill(a + 1, 4, -7);
    const int16_t filled[6] = {1, -7, -7, -7, -7, 1};
    EXPECT_EQ(std::memcmp(a, filled, sizeof a), 0);
    VIshfill(a, 0, 9);
    VIshfill(a, -3, 9);
    EXPECT_EQ(std::memcmp(a, filled, sizeof a), 0);
}
