// String lists: growth by 20, list and entry edits, line conversions with
// and without reversal, and the caller-held growable arrays.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qn_memory.h"
#include "qn_strlist.h"

namespace {

// A list built from texts, destroyed at the end of the test.
struct List {
    VUsl sl;
    // The texts are added after creation, so capacity is what VUslCreate chose, plus any growth
    // they cause.
    explicit List(std::initializer_list<const char *> texts = {}, int32_t capacity = 0)
        : sl(VUslCreate(capacity))
    {
        for (const char *t : texts)
            VUslAddString(sl, t);
    }
    explicit List(VUsl l) : sl(l) {}
    ~List() { VUslDestroy(sl); }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> v;
        for (int32_t i = 0; i < VUslLength(sl); i++)
            v.push_back(VUslList(sl)[i]);
        return v;
    }
};

using Texts = std::vector<std::string>;

// Copies the text first and then frees it, so a converter's result can be compared inline without
// a leak. Null becomes "(null)", which keeps it apart from an empty text.
std::string take(char *text)
{
    std::string s = text ? text : "(null)";
    VUfree(text);
    return s;
}

} // namespace

TEST(StringList, CreateGrowsByTwenty)
{
    List l;
    EXPECT_EQ(l.sl->capacity, 20);
    // Twenty entries fill the default capacity exactly; the 21st adds one step, 20 + 20 = 40, and
    // the slots past it are null.
    for (int i = 0; i < 20; i++)
        VUslAddString(l.sl, std::to_string(i).c_str());
    EXPECT_EQ(l.sl->capacity, 20);
    VUslAddString(l.sl, "20");
    EXPECT_EQ(l.sl->capacity, 40);
    EXPECT_EQ(VUslLength(l.sl), 21);
    EXPECT_STREQ(VUslList(l.sl)[20], "20");
    for (int i = 21; i < 40; i++)
        EXPECT_EQ(VUslList(l.sl)[i], nullptr);

    // An explicit capacity is kept and grows by the same step, 3 + 20 = 23, not to a multiple of
    // 20. A negative one falls back to 20.
    List small({}, 3);
    EXPECT_EQ(small.sl->capacity, 3);
    for (int i = 0; i < 4; i++)
        VUslAddString(small.sl, "x");
    EXPECT_EQ(small.sl->capacity, 23);
    List negative({}, -1);
    EXPECT_EQ(negative.sl->capacity, 20);
}

TEST(StringList, AddCopiesTheText)
{
    char text[] = "mutable";
    List l;
    VUslAddString(l.sl, text);
    text[0] = 'M';
    EXPECT_NE(VUslList(l.sl)[0], text);
    EXPECT_EQ(l.texts(), (Texts{"mutable"}));
    VUslAddString(l.sl, nullptr);  // kept as the empty text
    EXPECT_EQ(l.texts(), (Texts{"mutable", ""}));
}

TEST(StringList, NullListIsHarmless)
{
    EXPECT_EQ(VUslLength(nullptr), 0);
    EXPECT_EQ(VUslList(nullptr), nullptr);
    EXPECT_EQ(VUslLongest(nullptr), 0);
    EXPECT_EQ(VUslClone(nullptr), nullptr);
    EXPECT_EQ(VUslConvertToString(nullptr), nullptr);
    EXPECT_EQ(VUslTraverse(nullptr, nullptr, nullptr), 0);
    VUslAddString(nullptr, "x");
    VUslDestroy(nullptr);
}

TEST(StringList, InsertDeleteAndIndexBounds)
{
    // An index equal to the length appends, as with 4 on the four entries a to d; 6 on five
    // entries and -1 change nothing.
    List l({"b", "d"});
    VUslInsertString(l.sl, 0, "a");
    VUslInsertString(l.sl, 2, "c");
    VUslInsertString(l.sl, 4, "e");
    VUslInsertString(l.sl, 6, "ignored");
    VUslInsertString(l.sl, -1, "ignored");
    EXPECT_EQ(l.texts(), (Texts{"a", "b", "c", "d", "e"}));
    VUslDeleteString(l.sl, 0);
    VUslDeleteString(l.sl, 3);
    VUslDeleteString(l.sl, 3);
    VUslDeleteString(l.sl, -1);
    EXPECT_EQ(l.texts(), (Texts{"b", "c", "d"}));
    EXPECT_EQ(VUslList(l.sl)[3], nullptr);  // freed last slot is cleared

    List full;
    for (int i = 0; i < 20; i++)
        VUslAddString(full.sl, "x");
    VUslInsertString(full.sl, 0, "first");
    EXPECT_EQ(full.sl->capacity, 40);
    EXPECT_STREQ(VUslList(full.sl)[0], "first");
    EXPECT_EQ(VUslLength(full.sl), 21);
}

TEST(StringList, CloneLongestSortTraverse)
{
    List l({"pear", "Apple", "\xe9t\xe9", "apple", "", "fig"});
    List copy(VUslClone(l.sl));
    EXPECT_EQ(copy.sl->capacity, l.sl->capacity);
    EXPECT_EQ(copy.texts(), l.texts());
    EXPECT_NE(VUslList(copy.sl)[0], VUslList(l.sl)[0]);
    EXPECT_EQ(VUslLongest(l.sl), 5);
    List empty;
    EXPECT_EQ(VUslLongest(empty.sl), 0);

    // The order is by unsigned byte: A (65) before a (97), and 0xe9 (233) after every ASCII
    // letter.
    VUslSort(l.sl);
    EXPECT_EQ(l.texts(), (Texts{"", "Apple", "apple", "fig", "pear", "\xe9t\xe9"}));

    struct Seen {
        std::vector<int32_t> indexes;
        int stopAt;
    } seen{{}, 3};
    // Without captures the lambda converts to a plain function pointer; its state comes through
    // arg. Adding 100 keeps the stopping result non-zero for an empty text too.
    auto fn = [](char *text, int32_t index, void *arg) -> int {
        Seen *s = static_cast<Seen *>(arg);
        s->indexes.push_back(index);
        return index == s->stopAt ? static_cast<int>(std::strlen(text)) + 100 : 0;
    };
    // Index 3 after the sort is "fig", so 3 + 100 = 103 is returned and entries 4 and 5 are not
    // visited.
    EXPECT_EQ(VUslTraverse(l.sl, fn, &seen), 103);  // "fig"
    EXPECT_EQ(seen.indexes, (std::vector<int32_t>{0, 1, 2, 3}));
    seen = {{}, -1};
    EXPECT_EQ(VUslTraverse(l.sl, fn, &seen), 0);
    EXPECT_EQ(seen.indexes.size(), 6u);
}

TEST(StringList, PadList)
{
    List l({"a"});
    // The number is the wanted total, not a count to add: one entry is padded to 3 by adding two.
    // A total below the present length changes nothing.
    VUslPadList(l.sl, 3, "-");
    EXPECT_EQ(l.texts(), (Texts{"a", "-", "-"}));
    VUslPadList(l.sl, 4, nullptr);
    EXPECT_EQ(l.texts(), (Texts{"a", "-", "-", ""}));
    VUslPadList(l.sl, 2, "x");
    EXPECT_EQ(VUslLength(l.sl), 4);
}

TEST(StringList, EntryInsertAndDeleteSubstring)
{
    List l({"abcdef"});
    EXPECT_EQ(VUslInsertSubstring(l.sl, 0, 3, "XY"), 1);
    EXPECT_STREQ(VUslList(l.sl)[0], "abcXYdef");
    EXPECT_EQ(VUslInsertSubstring(l.sl, 0, 0, "<"), 1);
    // Position 9 is the end of "<abcXYdef" and is allowed. Afterwards the text has 10 characters,
    // so 11 is past the end.
    EXPECT_EQ(VUslInsertSubstring(l.sl, 0, 9, ">"), 1);
    EXPECT_STREQ(VUslList(l.sl)[0], "<abcXYdef>");
    EXPECT_EQ(VUslInsertSubstring(l.sl, 0, 11, "!"), 0);
    EXPECT_EQ(VUslInsertSubstring(l.sl, 0, -1, "!"), 0);
    EXPECT_EQ(VUslInsertSubstring(l.sl, 1, 0, "!"), 0);
    EXPECT_STREQ(VUslList(l.sl)[0], "<abcXYdef>");

    struct Case {
        int32_t position, n;
        const char *left;
        int32_t deleted;
    };
    // A count that is negative or too large means the rest of the text: from 2 in "abcdef" both -1
    // and 10 remove 4. Position 6, the end, removes 0.
    const Case cases[] = {
        {2, 10, "ab", 4}, {2, -1, "ab", 4}, {2, 4, "ab", 4}, {2, 2, "abef", 2},
        {0, 1, "bcdef", 1}, {6, 3, "abcdef", 0}, {7, 1, "abcdef", 0}, {-1, 1, "abcdef", 0},
        {3, 0, "abcdef", 0},
    };
    for (const Case &c : cases) {
        List e({"abcdef"});
        EXPECT_EQ(VUslDeleteSubstring(e.sl, 0, c.position, c.n), c.deleted) << c.position << "," << c.n;
        EXPECT_STREQ(VUslList(e.sl)[0], c.left) << c.position << "," << c.n;
    }
}

TEST(StringList, CutSplitJoinPad)
{
    List l({"abc", "def"});
    // Splitting at the length, 3, is allowed and leaves an empty second part; position 2 in "d" is
    // past the end and fails.
    EXPECT_EQ(VUslSplitString(l.sl, 0, 3), 1);
    EXPECT_EQ(l.texts(), (Texts{"abc", "", "def"}));
    EXPECT_EQ(VUslSplitString(l.sl, 2, 1), 1);
    EXPECT_EQ(l.texts(), (Texts{"abc", "", "d", "ef"}));
    EXPECT_EQ(VUslSplitString(l.sl, 2, 2), 0);
    EXPECT_EQ(VUslSplitString(l.sl, 4, 0), 0);

    EXPECT_EQ(VUslJoinStrings(l.sl, 3), 0);  // last index has no next
    // Index 2 goes first since a join shifts later entries down: after joining at 0, "d" would
    // stand at 1.
    EXPECT_EQ(VUslJoinStrings(l.sl, 2), 1);
    EXPECT_EQ(VUslJoinStrings(l.sl, 0), 1);
    EXPECT_EQ(l.texts(), (Texts{"abc", "def"}));
    EXPECT_EQ(VUslJoinStrings(l.sl, -1), 0);

    // The number is the length kept: 1 leaves "d" of "def", while 4 exceeds the length of "abc"
    // and fails.
    EXPECT_EQ(VUslCutString(l.sl, 1, 1), 1);
    EXPECT_EQ(VUslCutString(l.sl, 0, 4), 0);
    EXPECT_EQ(l.texts(), (Texts{"abc", "d"}));

    VUslPadString(l.sl, 0, 6, '.');
    VUslPadString(l.sl, 1, 3, 0);
    VUslPadString(l.sl, 1, 2, '#');  // already long enough
    VUslPadString(l.sl, 2, 9, '#');  // no such entry
    EXPECT_EQ(l.texts(), (Texts{"abc...", "d  "}));
}

TEST(StringList, LinesRoundTrip)
{
    struct Case {
        const char *text;
        Texts lines;
    };
    // A newline separates lines and does not end one, so a text with n newlines gives n + 1
    // entries: "a\nb\n" has an empty third line.
    const Case cases[] = {
        {"a\nb\n", {"a", "b", ""}},
        {"a\nb", {"a", "b"}},
        {"", {""}},
        {"\n", {"", ""}},
        {"one line", {"one line"}},
    };
    for (const Case &c : cases) {
        std::string text = c.text;
        List l(VUslCreateFromString(text.data()));
        EXPECT_EQ(text, c.text);  // left unchanged
        EXPECT_EQ(l.texts(), c.lines);
        EXPECT_EQ(l.sl->capacity, static_cast<int32_t>(c.lines.size()));
        EXPECT_EQ(take(VUslConvertToString(l.sl)), c.text);
    }
    List empty;
    // A list without entries gives the same "" as a list of one empty line, so the text alone
    // cannot tell them apart.
    EXPECT_EQ(take(VUslConvertToString(empty.sl)), "");
    EXPECT_EQ(VUslCreateFromString(nullptr), nullptr);
}

TEST(StringList, ReversedConversions)
{
    List l(VUslCreateFromStringReversed("abc\nxy"));
    // The characters of each line are reversed, not the order of the lines, so reversing again
    // restores the text.
    EXPECT_EQ(l.texts(), (Texts{"cba", "yx"}));
    EXPECT_EQ(take(VUslConvertToStringReversed(l.sl)), "abc\nxy");
    // The mode lasts for one call only.
    EXPECT_EQ(take(VUslConvertToString(l.sl)), "cba\nyx");
    List plain(VUslCreateFromString("abc"));
    EXPECT_EQ(plain.texts(), (Texts{"abc"}));
}

TEST(GrowableArray, SetGrowsZeroFilled)
{
    int32_t *array = nullptr;
    int32_t capacity = 0;
    int32_t v = 42;
    // From null and 0 the first call allocates one step of 8. The array pointer and the capacity
    // go in by address since both change, and the test owns the array until VUfree.
    EXPECT_EQ(VUsetArrayElem(reinterpret_cast<void **>(&array), 4, &capacity, 0, &v, 8), 1);
    EXPECT_EQ(capacity, 8);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array[0], 42);
    for (int i = 1; i < 8; i++)
        EXPECT_EQ(array[i], 0);

    v = 7;
    EXPECT_EQ(VUsetArrayElem(reinterpret_cast<void **>(&array), 4, &capacity, 8, &v, 8), 1);
    EXPECT_EQ(capacity, 16);
    EXPECT_EQ(array[0], 42);
    EXPECT_EQ(array[8], 7);
    EXPECT_EQ(array[15], 0);

    int32_t *got = static_cast<int32_t *>(VUgetArrayElem(reinterpret_cast<void **>(&array), 4, &capacity, 8));
    // The result points at the slot itself, not at a copy; index 16, equal to the capacity, is out
    // of range.
    EXPECT_EQ(got, array + 8);
    EXPECT_EQ(VUgetArrayElem(reinterpret_cast<void **>(&array), 4, &capacity, 16), nullptr);
    EXPECT_EQ(VUgetArrayElem(reinterpret_cast<void **>(&array), 4, &capacity, -1), nullptr);
    VUfree(array);
}

TEST(GrowableArray, IndexBeyondOneGrowthStepStillFits)
{
    int16_t *array = nullptr;
    int32_t capacity = 0;
    int16_t v = -3;
    // One step of 4 would give 4 slots; the array grows to reach index 100.
    EXPECT_EQ(VUsetArrayElem(reinterpret_cast<void **>(&array), 2, &capacity, 100, &v, 4), 1);
    // Capacity becomes index + 1 = 101, not the 104 that whole steps of 4 would give.
    EXPECT_EQ(capacity, 101);
    EXPECT_EQ(array[100], -3);
    EXPECT_EQ(array[99], 0);
    // A zero grow step still makes room.
    EXPECT_EQ(VUsetArrayElem(reinterpret_cast<void **>(&array), 2, &capacity, 101, &v, 0), 1);
    EXPECT_EQ(capacity, 102);
    EXPECT_EQ(array[101], -3);
    VUfree(array);
}

TEST(GrowableArray, NegativeArgumentsAndNulls)
{
    char *array = nullptr;
    int32_t capacity = -5;
    char c = 'q';
    // Negative capacity counts as 0, negative grow as 1, negative index as 0.
    EXPECT_EQ(VUsetArrayElem(reinterpret_cast<void **>(&array), 1, &capacity, -9, &c, -4), 1);
    EXPECT_EQ(capacity, 1);
    EXPECT_EQ(array[0], 'q');

    // Each missing pointer makes the call return 0, and the capacity stays 1, so nothing was
    // grown.
    EXPECT_EQ(VUsetArrayElem(nullptr, 1, &capacity, 0, &c, 1), 0);
    EXPECT_EQ(VUsetArrayElem(reinterpret_cast<void **>(&array), 1, nullptr, 0, &c, 1), 0);
    EXPECT_EQ(VUsetArrayElem(reinterpret_cast<void **>(&array), 1, &capacity, 0, nullptr, 1), 0);
    EXPECT_EQ(capacity, 1);

    char *none = nullptr;
    // The capacity 5 alone would admit index 0; the null array is what makes the result null.
    int32_t zero = 5;
    EXPECT_EQ(VUgetArrayElem(reinterpret_cast<void **>(&none), 1, &zero, 0), nullptr);
    VUfree(array);
}
