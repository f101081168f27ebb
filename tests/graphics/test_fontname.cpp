// Font names: recognising and taking apart structured names, building them
// from parsed fields, the scalability test and the alias and fallback
// tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "qn_grfontname.h"
#include "qn_memory.h"

namespace {

// A complete name with all 14 dashes: pixel size 12 in the seventh field, point size 120 in tenths
// in the eighth, average width 70 in the twelfth.
const char *const helvetica = "-adobe-helvetica-bold-r-normal--12-120-75-75-p-70-iso8859-1";

// A parsed font name whose family is freed at the end.
struct Parsed {
    // Zeroed, so that family is null unless the parser sets it.
    GXFontSpec spec{};
    int result;
    explicit Parsed(const char *name) { result = GXFontParseXLFD(name, &spec); }
    // The parser allocates the family and leaves it to the caller to free. A Parsed must not be
    // copied, since both copies would free the same string.
    ~Parsed() {
        if (spec.family)
            VUfree(spec.family);
    }
    std::string family() const { return spec.family ? spec.family : "(null)"; }
};

TEST(FontName, RecognisesStructuredNames) {
    EXPECT_EQ(GXFontIsXLFD(nullptr), 0);
    EXPECT_EQ(GXFontIsXLFD(""), 0);
    EXPECT_EQ(GXFontIsXLFD("Arial"), 0);
    // The leading dash alone decides; the number of fields is not looked at.
    EXPECT_EQ(GXFontIsXLFD("-"), 1);
    EXPECT_EQ(GXFontIsXLFD(helvetica), 1);
}

TEST(FontName, FamilyOfPlainAndStructuredNames) {
    struct Case {
        const char *name;
        // The size counts the terminator: 4 leaves room for "hel", and 1 gives an empty string
        // that still counts as success, while 0 is refused.
        size_t size;
        int result;
        const char *family;
    } cases[] = {
        {helvetica, 1024, 1, "helvetica"},
        {"Arial", 1024, 1, "Arial"},
        {helvetica, 4, 1, "hel"},
        {"Arial", 1, 1, ""},
        {"-adobe-times", 1024, 1, "times"},  // no third '-': the rest
        {"-adobe", 1024, 0, ""},              // no second '-'
        {"-adobe-", 1024, 0, ""},             // nothing after it
        {"", 1024, 0, ""},
        {nullptr, 1024, 0, ""},
        {"Arial", 0, 0, ""},
    };
    for (const Case &c : cases) {
        char buffer[1024] = "";
        EXPECT_EQ(GXFontGetFamily(c.name, buffer, c.size), c.result) << (c.name ? c.name : "null") << " " << c.size;
        // On failure only the result is checked, so callers should not rely on what the buffer
        // then holds.
        if (c.result) {
            EXPECT_STREQ(buffer, c.family);
        }
    }
    EXPECT_EQ(GXFontGetFamily("Arial", nullptr, 10), 0);
}

TEST(FontName, ParsesTheFieldsOfAStructuredName) {
    Parsed p(helvetica);
    EXPECT_EQ(p.result, 1);
    EXPECT_EQ(p.family(), "helvetica");
    // The word bold becomes 700 and the slant r becomes 0. The single pixel size 12 fills both
    // width and height, and the point size stays in tenths, so 120 means 12 points.
    EXPECT_EQ(p.spec.weight, 700);
    EXPECT_EQ(p.spec.slant, 0.0f);
    EXPECT_EQ(p.spec.width, 12.0f);
    EXPECT_EQ(p.spec.height, 12.0f);
    EXPECT_EQ(p.spec.size, 120);
    EXPECT_EQ(p.spec.angle, 0.0f);
    EXPECT_EQ(p.spec.style, 0);
}

TEST(FontName, WordsMatricesAndUnspecifiedFields) {
    struct Case {
        const char *name;
        // 1 means a structured name with a family, 0 a plain name taken whole as the family, and
        // -1 no usable family. With -1 the defaults are given for the other fields as well: the
        // first case says bold and 12 pixels, yet yields 400 and 0.
        int result;
        const char *family;
        int weight;
        // A matrix gives its first number as the width and its last as the height, so [10 0 0 14]
        // becomes 10 and 14. In the point field the first number is turned into tenths: 9.5
        // becomes 95.
        float slant, width, height;
        int size;
    } cases[] = {
        {"-*-*-bold-i-normal--12-120-75-75-p-70-iso8859-1", -1, "Times New Roman", 400, 0, 0, 0, 120},
        {"-b&h-lucida-demibold-i-normal--[10 0 0 14]-[9.5 0 0 9.5]-*-*-p-*-iso10646-1", 1, "lucida", 700, 20, 10, 14,
         95},
        {"-x-courier-medium-o-normal--*-*-*-*-m-*-iso8859-1", 1, "courier", 400, 0, 0, 0, 120},
        {"-x-courier-heavy-q", 1, "courier", 400, 0, 0, 0, 120},  // unknown words
        {"-x-fixed", 1, "fixed", 400, 0, 0, 0, 120},
        {"-x-?", -1, "Times New Roman", 400, 0, 0, 0, 120},
        {"-x--bold", -1, "Times New Roman", 400, 0, 0, 0, 120},  // an empty family
        {"-fixed", -1, "Times New Roman", 400, 0, 0, 0, 120},    // no field boundary
        {"Courier New", 0, "Courier New", 400, 0, 0, 0, 120},
        {"", -1, "Times New Roman", 400, 0, 0, 0, 120},
        {nullptr, -1, "Times New Roman", 400, 0, 0, 0, 120},
    };
    for (const Case &c : cases) {
        Parsed p(c.name);
        SCOPED_TRACE(c.name ? c.name : "null");
        EXPECT_EQ(p.result, c.result);
        EXPECT_EQ(p.family(), c.family);
        EXPECT_EQ(p.spec.weight, c.weight);
        EXPECT_EQ(p.spec.slant, c.slant);
        EXPECT_EQ(p.spec.width, c.width);
        EXPECT_EQ(p.spec.height, c.height);
        EXPECT_EQ(p.spec.size, c.size);
    }
}

TEST(FontName, RegistryAndEncodingStayOneField) {
    // The dash between registry and encoding is not a boundary: the
    // average width is still the 12th field and a 14th dash ends the scan.
    Parsed p("-a-b-bold-i-n-s-7-80-1-2-p-9-iso8859-1-extra-more");
    EXPECT_EQ(p.result, 1);
    EXPECT_EQ(p.family(), "b");
    // The sizes are counted from the front, as the seventh and eighth fields, so the surplus text
    // at the end does not shift them.
    EXPECT_EQ(p.spec.width, 7.0f);
    EXPECT_EQ(p.spec.size, 80);
}

TEST(FontName, FractionalSizes) {
    Parsed p("-x-y-bold-r-normal--[10.5 0 0 11.25]-[9.5 0 0 9.5]-*-*-p-*-iso8859-1");
    EXPECT_EQ(p.spec.width, 10.5f);
    EXPECT_EQ(p.spec.height, 11.25f);
    EXPECT_EQ(p.spec.size, 95);
    // The size 125 is 12.5 points. A size other than 0 is written as a point matrix, and the pixel
    // field becomes 0.
    GXFontSpec spec{0, 0, 0, 0, 0, 400, 125, nullptr};
    char buffer[128];
    GXFontMakeXLFD(&spec, "-x-y-bold-r-normal--*-*-*-*-p-*-iso8859-1", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "-x-y-bold-r-normal--0-[12.500000 0 0 12.500000]-*-*-p-0-iso8859-1");
}

// A size that is not a number, or whose integer part does not fit 32 bits,
// is no size: the field counts as absent and keeps the default.
TEST(FontName, SizesOutOfRangeAreAbsent) {
    struct Case {
        const char *name;
        // Eight dashes put the value in the point field, seven in the pixel field. The largest
        // float below 2^31 is 2147483520, so that one passes, while 2147483647 rounds up to 2^31
        // and is refused. A plain point size is already in tenths, but a matrix is multiplied by
        // ten: 2.5 gives 25, and 214748368 gives 2147483680, which is too large. In a pixel matrix
        // one bad number discards both width and height.
        float width, height;
        int size;
    } cases[] = {
        {"--c------1E33", 0, 0, 120},
        {"--c------nan", 0, 0, 120},
        {"--c------inf", 0, 0, 120},
        {"--c------+inf", 0, 0, 120},
        {"--c------2147483647", 0, 0, 120},  // the float is 2^31
        {"--c------2147483520", 0, 0, 2147483520},
        {"--c------[1E30 0 0 1]", 0, 0, 120},
        {"--c------[214748368 0 0 1]", 0, 0, 120},  // ten times it passes 2^31
        {"--c------[nan 0 0 1]", 0, 0, 120},
        {"--c------[2.5 0 0 1]", 0, 0, 25},
        {"--c-----1E20", 0, 0, 120},
        {"--c-----nan", 0, 0, 120},
        {"--c-----infinity", 0, 0, 120},
        {"--c-----[1E20 0 0 12]", 0, 0, 120},
        {"--c-----[12 0 0 nan]", 0, 0, 120},
        {"--c-----[12 0 0 14]", 12, 14, 120},
        {"--c-----2147483520", 2147483520.0f, 2147483520.0f, 120},
    };
    for (const Case &c : cases) {
        Parsed p(c.name);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(p.result, 1);
        EXPECT_EQ(p.family(), "c");
        EXPECT_EQ(p.spec.width, c.width);
        EXPECT_EQ(p.spec.height, c.height);
        EXPECT_EQ(p.spec.size, c.size);
    }
    // A font record made by hand with such a pixel size writes it as 0.
    const float huge = 1e20f, nan = std::nanf("");
    // The size is 0 in these records, so the pixel matrix is written. Here a bad number becomes 0
    // by itself and the other is kept, unlike in parsing; fractions are cut, 7.9 to 7.
    struct Made {
        GXFontSpec spec;
        const char *expected;
    } made[] = {
        {{huge, huge, 0, 0, 0, 400, 0, nullptr}, "-a-b-c-d-e--[0 0 0 0]-0-*-*-p-0-x-y"},
        {{nan, 12, 0, 0, 0, 400, 0, nullptr}, "-a-b-c-d-e--[0 0 0 12]-0-*-*-p-0-x-y"},
        {{-huge, 7.9f, 0, 0, 0, 400, 0, nullptr}, "-a-b-c-d-e--[0 0 0 7]-0-*-*-p-0-x-y"},
    };
    for (const Made &m : made) {
        char buffer[128];
        GXFontMakeXLFD(&m.spec, "-a-b-c-d-e--*-*-*-*-p-*-x-y", buffer, sizeof buffer);
        EXPECT_STREQ(buffer, m.expected);
    }
}

TEST(FontName, MakesStructuredNamesFromASpecification) {
    // Both a pixel and a point size are set, and the point size wins: 12 and 14 do not appear in
    // the names made from this record.
    GXFontSpec points{12, 14, 0, 0, 0, 400, 120, nullptr};
    // A size of 0 selects the pixel matrix, where 12.7 and 14.2 are cut to 12 and 14.
    GXFontSpec pixels{12.7f, 14.2f, 0, 0, 0, 400, 0, nullptr};
    struct Case {
        const GXFontSpec *spec;
        // The template supplies the fields that are kept. Its two resolutions become *, anything
        // after the fourteenth field is dropped, and a name without structure is copied as it is.
        const char *templ;
        const char *expected;
    } cases[] = {
        {&points, "-adobe-helvetica-bold-r-normal--*-*-*-*-p-*-iso8859-1",
         "-adobe-helvetica-bold-r-normal--0-[12.000000 0 0 12.000000]-*-*-p-0-iso8859-1"},
        {&points, helvetica, "-adobe-helvetica-bold-r-normal--0-[12.000000 0 0 12.000000]-*-*-p-00-iso8859-1"},
        {&pixels, "-adobe-helvetica-bold-r-normal--*-*-*-*-p-*-iso8859-1",
         "-adobe-helvetica-bold-r-normal--[12 0 0 14]-0-*-*-p-0-iso8859-1"},
        {&points, "-a-b-c-d-e-f-g-h-i-j-k-l-m-n-o-p-q", "-a-b-c-d-e-f-0-[12.000000 0 0 12.000000]-*-*-k-0-m-n"},
        {&points, "-a-b-c-d-e-f-g-h-i-j-k--m", "-a-b-c-d-e-f-0-[12.000000 0 0 12.000000]-*-*-k-0-m"},
        {&points, "Arial", "Arial"},
    };
    for (const Case &c : cases) {
        char buffer[256];
        GXFontMakeXLFD(c.spec, c.templ, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.expected) << c.templ;
    }
    // A null template takes the parsed family.
    GXFontSpec own{0, 0, 0, 0, 0, 400, 100, const_cast<char *>("-x-y-z-r-n--*-*-*-*-p-*-a-b")};
    char buffer[256];
    GXFontMakeXLFD(&own, nullptr, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "-x-y-z-r-n--0-[10.000000 0 0 10.000000]-*-*-p-0-a-b");
}

TEST(FontName, MadeNamesAreCutAtTheBuffer) {
    GXFontSpec points{12, 14, 0, 0, 0, 400, 120, nullptr};
    const char *templ = "-adobe-helvetica-bold-r-normal--*-*-*-*-p-*-iso8859-1";
    const std::string full = "-adobe-helvetica-bold-r-normal--0-[12.000000 0 0 12.000000]-*-*-p-0-iso8859-1";
    // The full name has 77 characters, so 78 is the smallest buffer that holds it uncut; 40 ends
    // inside the matrix and 1 leaves only the terminator.
    for (size_t size : {1u, 2u, 10u, 33u, 40u, 60u, 78u}) {
        char buffer[128];
        std::memset(buffer, 'Z', sizeof buffer);
        int n = GXFontMakeXLFD(&points, templ, buffer, size);
        EXPECT_EQ(std::string(buffer), full.substr(0, size - 1)) << size;
        // The result is the number of characters actually written, without the terminator. Unlike
        // snprintf it does not tell how long the uncut name would be.
        EXPECT_EQ(n, static_cast<int>(size - 1));
        EXPECT_EQ(buffer[size], 'Z') << size;  // nothing written past the end
    }
}

TEST(FontName, ScalableNames) {
    struct Case {
        const char *name;
        // A name is scalable only with exactly 14 dashes and with pixel size, point size and
        // average width all open. A field is open when it is 0, * or ?, and a size may also be a
        // matrix, which must have four numbers: [12 0 0] fails.
        int scalable;
    } cases[] = {
        {"-adobe-helvetica-bold-r-normal--0-0-0-0-p-0-iso8859-1", 1},
        {"-adobe-helvetica-bold-r-normal--*-?-0-0-p-*-iso8859-1", 1},
        {"-adobe-helvetica-bold-r-normal--[12 0 0 12]-[9 0 0 9]-0-0-p-0-iso8859-1", 1},
        {"-adobe-helvetica-bold-r-normal--12-0-0-0-p-0-iso8859-1", 0},
        {"-adobe-helvetica-bold-r-normal--0-120-0-0-p-0-iso8859-1", 0},
        {"-adobe-helvetica-bold-r-normal--0-0-0-0-p-70-iso8859-1", 0},
        {"-adobe-helvetica-bold-r-normal--[12 0 0]-0-0-0-p-0-iso8859-1", 0},
        {"-adobe-helvetica-bold-r-normal--0-0-0-0-p-0-iso8859", 0},    // 13 dashes
        {"-adobe-helvetica-bold-r-normal--0-0-0-0-p-0-iso8859-1-", 0}, // 15
        {"Arial", 0},
        {nullptr, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GXis_scaleable(c.name), c.scalable) << (c.name ? c.name : "null");
}

TEST(FontName, AliasListsIgnoreCase) {
    // Whichever member of the group is asked for, in any case, the same list comes back, ending in
    // a null after three names.
    for (const char *name : {"arial", "ARIAL", "Helvetica", "geneva"}) {
        const char *const *list = GXFontGetAliasList(name);
        ASSERT_NE(list, nullptr) << name;
        EXPECT_STREQ(list[0], "Helvetica");
        EXPECT_STREQ(list[2], "Geneva");
        EXPECT_EQ(list[3], nullptr);
    }
    EXPECT_EQ(GXFontGetAliasList("palatino"), nullptr);  // only in a fallback list
    EXPECT_EQ(GXFontGetAliasList(nullptr), nullptr);
    // A name with bytes outside ASCII is a key as well, so ignoring case must not disturb such
    // bytes.
    const char *const *mincho = GXFontGetAliasList("\xEF\xBC\xAD\xEF\xBC\xB3 \xE6\x98\x8E\xE6\x9C\x9D");
    ASSERT_NE(mincho, nullptr);
    EXPECT_STREQ(mincho[0], "mincho");
    EXPECT_STREQ(GXFontGetAliasList("Zapf Dingbats")[0], "dingbats");
}

TEST(FontName, FallbacksAndGlobalClass) {
    // An array of lists: a null pointer ends the array, and another ends each list, so both can be
    // walked without a count.
    const char *const *const *lists = GXFontGetFallbacks();
    int count = 0;
    while (lists[count])
        count++;
    // Stops the test if the number differs, because the lines below index up to the fifth list.
    ASSERT_EQ(count, 5);
    EXPECT_STREQ(lists[1][1], "palatino");
    EXPECT_STREQ(lists[3][3], "simplified arabic fixed");
    EXPECT_STREQ(lists[4][2], "wingdings");
    EXPECT_EQ(lists[4][3], nullptr);
    // This is one flat list, ended by a null, not an array of lists like the fallbacks.
    const char *const *global = GXFontGetGlobalClass();
    EXPECT_STREQ(global[0], "symbol");
    EXPECT_STREQ(global[2], "chicago");
    EXPECT_EQ(global[3], nullptr);
}

}  // namespace
