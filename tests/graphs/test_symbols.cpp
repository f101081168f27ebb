// Marker symbols, justified rectangles, label padding, stripping and
// fitting, plain and bevelled frames, shades and viewport edges, checked
// on the commands the metafile device writes.
#include <cstring>
#include <string>
#include <vector>

#include "qn_symbols.h"
#include "symbols_fixture.h"

using namespace symtest;

namespace {

class SymbolsTest : public DeviceTest {};

// ---- Markers ----

struct MarkerCase {
    int32_t code;
    double w, h;
    Lines expected;
};

TEST_F(SymbolsTest, MarkersAroundPoint)
{
    // At (100, 100); size 10 x 6 gives half sizes 5 and 3, size 11 x 7 the
    // same (halves truncated). The device closes polygon outlines.
    const MarkerCase cases[] = {
        {'*', 10, 6, {"v 95,97 105,103", "v 95,103 105,97", "v 95,100 105,100", "v 100,103 100,97"}},
        {'+', 11, 7, {"v 100,97 100,103", "v 95,100 105,100"}},
        {'x', 10, 6, {"v 95,97 105,103", "v 95,103 105,97"}},
        {'-', 10, 6, {"v 95,100 105,100"}},
        {'|', 10, 6, {"v 100,97 100,103"}},
        {'.', 10, 6, {"R 100,100 100,100"}},
        {'o', 7, 10, {"o 100,100 3"}},
        {'O', 10, 7, {"O 100,100 3"}},
        {'r', 10, 6, {"r 95,97 105,103"}},
        {'d', 10, 6, {"p 5 105,100 100,103 95,100 100,97 105,100"}},
        {'D', 10, 6, {"P 4 105,100 100,103 95,100 100,97"}},
        {'t', 10, 6, {"p 4 105,97 100,103 95,97 105,97"}},
        {'T', 10, 6, {"P 3 105,97 100,103 95,97"}},
        {'v', 10, 6, {"p 4 105,103 100,97 95,103 105,103"}},
        {'V', 10, 6, {"P 3 105,103 100,97 95,103"}},
        {'(', 10, 6, {"p 4 105,103 95,100 105,97 105,103"}},
        {'<', 10, 6, {"P 3 105,103 95,100 105,97"}},
        {')', 10, 6, {"p 4 95,103 105,100 95,97 95,103"}},
        {'>', 10, 6, {"P 3 95,103 105,100 95,97"}},
        {'R', 10, 6, {"R 95,97 105,103"}},
        {'Q', 10, 6, {"R 95,97 105,103"}},
        {'C', 10, 6, {"R 95,97 105,103"}},
        {0, 10, 6, {"R 95,97 105,103"}},
        // Size 1 x 1: every marker collapses onto its point.
        {'*', 1, 1, {"v 100,100 100,100", "v 100,100 100,100", "v 100,100 100,100", "v 100,100 100,100"}},
        {'D', 1, 1, {"P 4 100,100 100,100 100,100 100,100"}},
        {'o', 1, 1, {"o 100,100 0"}},
    };
    const double at[2] = {100, 100};
    for (const MarkerCase &c : cases) {
        const double size[2] = {c.w, c.h};
        VXsymbol(c.code, at, size);
        EXPECT_EQ(drawn(), c.expected) << "code " << (char)c.code << " size " << c.w << " x " << c.h;
    }
}

TEST_F(SymbolsTest, MarkerWithoutPointDrawsNothing)
{
    const double size[2] = {4, 4};
    VXsymbol('*', nullptr, size);
    VXsymbol('*', size, nullptr);
    EXPECT_TRUE(drawn().empty());
}

TEST_F(SymbolsTest, RectPlacedByJustification)
{
    // Point (100, 100), size 20 x 10.
    const struct {
        int32_t bits;
        const char *expected;
    } cases[] = {
        {0, "R 100,100 120,110"}, {1, "R 100,100 120,110"},  {2, "R 90,100 110,110"},
        {3, "R 80,100 100,110"},  {4, "R 100,90 120,100"},   {8, "R 100,95 120,105"},
        {12, "R 100,100 120,110"}, {2 | 8, "R 90,95 110,105"}, {3 | 4, "R 80,90 100,100"},
        {0x30 | 3, "R 80,100 100,110"},
    };
    const double at[2] = {100, 100}, size[2] = {20, 10};
    for (const auto &c : cases) {
        VXrect(at, size, c.bits);
        EXPECT_EQ(drawn(), Lines{c.expected}) << "bits " << c.bits;
    }
}

// ---- Text ----

enum Pad { kL, kR, kC };

TEST(SymbolsText, PaddingToWidth)
{
    const struct {
        Pad pad;
        const char *text;
        int32_t width;
        const char *expected;
    } cases[] = {
        {kC, "ab", 5, "  ab "},      {kR, "abcdef", 4, "cdef"}, {kL, "abcdef", 4, "abcd"},
        {kC, "abcdef", 4, "bcde"},   {kL, "ab", 5, "ab   "},    {kR, "ab", 5, "   ab"},
        {kC, "abc", 6, "  abc "},    {kC, "abcdefg", 3, "cde"}, {kC, "abcdefg", 4, "bcde"},
        {kC, "abcd", 4, "abcd"},     {kR, "abcd", 4, "abcd"},   {kL, "abcd", 4, "abcd"},
        {kL, "", 3, "   "},          {kR, "", 3, "   "},        {kC, "", 3, "   "},
        {kL, "abc", 0, ""},          {kR, "abc", 0, ""},        {kC, "abc", 0, ""},
        {kC, "a", 4, "  a "},
    };
    for (const auto &c : cases) {
        // Room for width + 1 bytes, then a guard that must survive.
        std::vector<char> buf((size_t)std::max<int32_t>(c.width + 1, (int32_t)std::strlen(c.text) + 1) + 8, '#');
        std::memcpy(buf.data(), c.text, std::strlen(c.text) + 1);
        const size_t guard = std::max<size_t>((size_t)c.width + 1, std::strlen(c.text) + 1);
        switch (c.pad) {
        case kL: VXstrLpad(buf.data(), c.width); break;
        case kR: VXstrRpad(buf.data(), c.width); break;
        case kC: VXstrCpad(buf.data(), c.width); break;
        }
        EXPECT_STREQ(buf.data(), c.expected) << "pad " << c.pad << " of \"" << c.text << "\" to " << c.width;
        EXPECT_EQ(buf[guard], '#') << "wrote past the text's room";
    }
}

TEST(SymbolsText, JustifyPlacesCharactersAtFirstToLast)
{
    const struct {
        const char *text;
        int32_t length, width, first, last;
        const char *expected;
    } cases[] = {
        {"abc", 3, 7, 1, 3, " abc   "},
        {"abcd", 4, 6, 4, 5, "    cd"},  // a span shorter than the text keeps its end
        {"ab", 2, 5, 0, 4, "   ab"},     // a span longer than the text: blanks before it
        {"abcdef", 6, 3, -2, 2, "cde"},
        {"abcdef", 6, 3, -5, 2, "f  "},  // positions past the old text read as blanks
        {"abc", 3, 3, 0, 2, "abc"},
    };
    for (const auto &c : cases) {
        char buf[32];
        std::memset(buf, '#', sizeof buf);
        std::strcpy(buf, c.text);
        VXstrjustify(buf, c.length, c.width, c.first, c.last);
        EXPECT_STREQ(buf, c.expected) << c.text << " " << c.first << ".." << c.last << " in " << c.width;
    }
}

TEST(SymbolsText, StripBlanks)
{
    const struct {
        const char *text, *expected;
    } cases[] = {
        {"  ab  ", "ab"}, {"ab", "ab"}, {"   ", ""}, {"", ""}, {" a b ", "a b"}, {"a  ", "a"}, {"  a", "a"},
    };
    for (const auto &c : cases) {
        char buf[16];
        std::strcpy(buf, c.text);
        VXstrstrip(buf);
        EXPECT_STREQ(buf, c.expected) << "\"" << c.text << "\"";
    }
}

TEST(SymbolsText, NullTextsAreLeftAlone)
{
    VXstrLpad(nullptr, 3);
    VXstrRpad(nullptr, 3);
    VXstrCpad(nullptr, 3);
    VXstrjustify(nullptr, 1, 3, 0, 0);
    VXstrstrip(nullptr);
    char buf[4] = "ab";
    VXstrLpad(buf, -1);
    EXPECT_STREQ(buf, "ab") << "a negative width changes nothing";
}

TEST_F(SymbolsTest, ScaleFindsLargestFittingSize)
{
    // The device's sizes: 1 = 6 x 8, 2 = 8 x 12, 3 = 12 x 16, 4 and above = 16 x 24.
    const struct {
        int32_t n, lines, start, width, height, expected;
    } cases[] = {
        {10, 1, 20, 100, 100, 2},    // 160 and 120 are too wide
        {10, 1, 20, 1000, 1000, 20}, // the start size fits
        {10, 3, 4, 200, 40, 2},      // three lines: 72 and 48 too high, 36 fits
        {10, 0, 4, 200, 24, 4},      // no lines count as one
        {10, 1, 20, 50, 100, 0},     // not even size 1 (60 wide) fits
        {0, 1, 7, 1, 1, 7},          // nothing to fit: the start size
        {10, 1, 0, 1000, 1000, 0},   // no size to try
    };
    for (const auto &c : cases)
        EXPECT_EQ(VXstrscale(c.n, c.lines, c.start, c.width, c.height), c.expected)
            << c.n << " characters, " << c.lines << " lines from " << c.start << " in " << c.width << " x "
            << c.height;

    // The character size is left at the last size tried.
    drawn();
    EXPECT_EQ(VXstrscale(10, 1, 3, 90, 100), 2);
    Lines sizes = drawn();
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back(), "z 2 2");
}

// ---- Frames ----

TEST_F(SymbolsTest, PlainFrameOneUnitOutside)
{
    const struct {
        double vp[4];
        const char *expected;
    } cases[] = {
        {{10, 20, 30, 40}, "r 9,19 31,41"},
        {{30, 40, 10, 20}, "r 31,41 9,19"},  // mirrored: still outward
        {{30, 20, 10, 40}, "r 31,19 9,41"},
        {{5, 5, 5, 5}, "r 4,4 6,6"},
    };
    for (const auto &c : cases) {
        VXvpframe(c.vp);
        EXPECT_EQ(drawn(), Lines{c.expected});
    }
    // A frame record passes its box.
    VIframe f{};
    f.x1 = 10, f.y1 = 20, f.x2 = 30, f.y2 = 40;
    VXvpframe(&f.x1);
    EXPECT_EQ(drawn(), Lines{"r 9,19 31,41"});
}

VIframe frame(double x1, double y1, double x2, double y2, int32_t type, int32_t width, int32_t colour)
{
    VIframe f{};
    f.x1 = x1, f.y1 = y1, f.x2 = x2, f.y2 = y2;
    f.type = type;
    f.width = width;
    f.color = colour;
    f.light = -2;
    f.dark = -2;
    f.left = f.right = f.top = f.bottom = 1;
    f.shade = 0;
    return f;
}

TEST_F(SymbolsTest, BevelFrameRaisedAndSunken)
{
    // Grey's shades are light grey (5) and dark grey (6).
    VIframe raised = frame(10, 10, 20, 20, VX_FRAME_RAISED, 1, kGrey);
    VXvpbevelframe(&raised);
    EXPECT_EQ(drawn(), (Lines{"C 5", "v 9,9 9,21", "v 9,21 21,21", "C 6", "v 21,21 21,9", "v 21,9 9,9"}));
    EXPECT_EQ(colour(), kGrey) << "the base colour is left current";

    VIframe sunken = raised;
    sunken.type = VX_FRAME_SUNKEN;
    sunken.light = kGreen;
    sunken.dark = kBlue;
    VXvpbevelframe(&sunken);
    EXPECT_EQ(drawn(), (Lines{"C 3", "v 9,9 9,21", "v 9,21 21,21", "C 2", "v 21,21 21,9", "v 21,9 9,9"}));

    // Two rings: the second one unit further in.
    VIframe wide = frame(10, 10, 20, 20, VX_FRAME_RAISED, 2, kGrey);
    VXvpbevelframe(&wide);
    EXPECT_EQ(drawn(), (Lines{"C 5", "v 9,9 9,21", "v 9,21 21,21", "v 10,10 10,20", "v 10,20 20,20", "C 6",
                              "v 21,21 21,9", "v 21,9 9,9", "v 20,20 20,10", "v 20,10 10,10"}));

    // An unset colour is index 0: black's shades are grey (through
    // lightness, black scaled is black again) and black.
    VIframe unset = frame(10, 10, 20, 20, VX_FRAME_RAISED, 1, -2);
    VXvpbevelframe(&unset);
    EXPECT_EQ(drawn(), (Lines{"C 4", "v 9,9 9,21", "v 9,21 21,21", "C 0", "v 21,21 21,9", "v 21,9 9,9"}));
    EXPECT_EQ(colour(), kBlack);
}

TEST_F(SymbolsTest, BevelFrameSidesOff)
{
    // A side that is off leaves its line out and lets the neighbouring
    // line run one unit further to close the corner.
    const struct {
        uint8_t left, right, top, bottom;
        Lines expected;
    } cases[] = {
        {0, 1, 1, 1, {"C 5", "v 9,21 21,21", "C 6", "v 21,21 21,9", "v 21,9 8,9"}},
        {1, 0, 1, 1, {"C 5", "v 9,9 9,21", "v 9,21 22,21", "C 6", "v 21,9 9,9"}},
        {1, 1, 0, 1, {"C 5", "v 9,9 9,22", "C 6", "v 21,21 21,9", "v 21,9 9,9"}},
        {1, 1, 1, 0, {"C 5", "v 9,9 9,21", "v 9,21 21,21", "C 6", "v 21,21 21,8"}},
        {0, 0, 0, 0, {}},
    };
    for (const auto &c : cases) {
        VIframe f = frame(10, 10, 20, 20, VX_FRAME_RAISED, 1, kGrey);
        f.left = c.left, f.right = c.right, f.top = c.top, f.bottom = c.bottom;
        VXvpbevelframe(&f);
        EXPECT_EQ(drawn(), c.expected) << (int)c.left << (int)c.right << (int)c.top << (int)c.bottom;
        EXPECT_EQ(colour(), kGrey);
    }
}

TEST_F(SymbolsTest, BevelFrameMirroredKeepsLightOnScreenLeftAndTop)
{
    // Mirrored in x: the x1 side is on the right of the screen and drawn
    // dark, the x2 side on the left and drawn light.
    VIframe mx = frame(20, 10, 10, 20, VX_FRAME_RAISED, 1, kGrey);
    VXvpbevelframe(&mx);
    EXPECT_EQ(drawn(), (Lines{"C 6", "v 21,9 21,21", "C 5", "v 21,21 9,21", "v 9,21 9,9", "C 6", "v 9,9 21,9"}));

    // Mirrored in y: the y2 side is at the bottom and drawn dark.
    VIframe my = frame(10, 20, 20, 10, VX_FRAME_RAISED, 1, kGrey);
    VXvpbevelframe(&my);
    EXPECT_EQ(drawn(), (Lines{"C 5", "v 9,21 9,9", "C 6", "v 9,9 21,9", "v 21,9 21,21", "C 5", "v 21,21 9,21"}));

    // Two rings mirrored in y: every ring's sides keep their colours.
    VIframe my2 = frame(10, 20, 20, 10, VX_FRAME_RAISED, 2, kGrey);
    settle();
    VXvpbevelframe(&my2);
    EXPECT_EQ(drawn(), (Lines{"C 5", "v 9,21 9,9", "C 6", "v 9,9 21,9", "C 5", "v 10,20 10,10", "C 6",
                              "v 10,10 20,10", "v 21,9 21,21", "C 5", "v 21,21 9,21", "C 6", "v 20,10 20,20",
                              "C 5", "v 20,20 10,20"}));

    // The shade flag ignores the orientation and draws the top side dark.
    VIframe shaded = mx;
    shaded.shade = 1;
    settle();
    VXvpbevelframe(&shaded);
    EXPECT_EQ(drawn(), (Lines{"C 5", "v 21,9 21,21", "C 6", "v 21,21 9,21", "v 9,21 9,9", "v 9,9 21,9"}));
    EXPECT_EQ(colour(), kGrey);
}

TEST_F(SymbolsTest, BevelFrameDrawnPlain)
{
    const struct {
        VIframe f;
        Lines expected;
    } cases[] = {
        {frame(10, 10, 20, 20, VX_FRAME_PLAIN, 1, kGrey), {"r 9,9 21,21"}},
        // A viewport 2 units high gets a plain outline whatever its width.
        {frame(10, 10, 20, 12, VX_FRAME_RAISED, 3, kGrey), {"r 9,9 21,13"}},
        {frame(10, 10, 12.9, 20, VX_FRAME_SUNKEN, 1, kGrey), {"r 9,9 13,21"}},
        // No frame at all.
        {frame(10, 10, 20, 20, VX_FRAME_NONE, 1, kGrey), {}},
    };
    // Red is current (and written) before each case.
    const double at[2] = {0, 0}, size[2] = {1, 1};
    GRcolor(kRed);
    VXrect(at, size, 0);
    drawn();
    for (const auto &c : cases) {
        VXvpbevelframe(&c.f);
        EXPECT_EQ(drawn(), c.expected) << "type " << c.f.type;
        EXPECT_EQ(colour(), kRed) << "a plain outline keeps the current colour";
    }
    VXvpbevelframe(nullptr);
    EXPECT_TRUE(drawn().empty());
}

// ---- Shades ----

TEST_F(SymbolsTest, LightenAndDarken)
{
    const struct {
        int32_t index, lighter, darker;
    } cases[] = {
        {kGrey, kLight, kDark},
        {kLight, kWhite, kDark},
        {kDark, kGrey, kBlack},
        {kWhite, kWhite, kGrey},   // white scaled up is white: lightness 255 stays
        {kBlack, kGrey, kBlack},   // black scaled is black: lightness 0 becomes 127
        {kRed, kLight, kDarkRed},  // red scaled up is red: lightness 191 is (255, 127, 127)
    };
    for (const auto &c : cases) {
        EXPECT_EQ(VXLighten(c.index), c.lighter) << "lighter of " << c.index;
        EXPECT_EQ(VXDarken(c.index), c.darker) << "darker of " << c.index;
    }
}

TEST(SymbolsShades, WithoutDeviceIndexComesBack)
{
    mftest::reset_frontend();
    EXPECT_EQ(VXLighten(5), 5);
    EXPECT_EQ(VXDarken(5), 5);
}

// ---- Viewport edges ----

TEST(SymbolsEdges, ShrinkAndExpand)
{
    const struct {
        bool shrink;
        double vp[4];
        int32_t n;
        double after[4];
        int32_t result;
    } cases[] = {
        {true, {0, 0, 3, 3}, 2, {2, 2, 1, 1}, 0},   // the edges have crossed
        {true, {0, 0, 4, 4}, 2, {2, 2, 2, 2}, 1},   // a single point is still proper
        {true, {0, 0, 4, 6}, -1, {-1, -1, 5, 7}, 1},
        {true, {0, 0, 10, 1}, 1, {1, 1, 9, 0}, 0},
        {false, {0, 0, 0, 0}, 1, {-1, -1, 1, 1}, 1},  // 2 x 2
        {false, {0, 0, 0, 0}, 0, {0, 0, 0, 0}, 0},
        {false, {5, 5, 4, 4}, 1, {4, 4, 5, 5}, 0},
        {false, {0, 0, 10, 10}, -4, {4, 4, 6, 6}, 1},
    };
    for (const auto &c : cases) {
        double vp[4] = {c.vp[0], c.vp[1], c.vp[2], c.vp[3]};
        int32_t r = c.shrink ? VXvpshrink(vp, c.n) : VXvpexpand(vp, c.n);
        EXPECT_EQ(r, c.result) << (c.shrink ? "shrink" : "expand") << " by " << c.n;
        for (int i = 0; i < 4; i++)
            EXPECT_DOUBLE_EQ(vp[i], c.after[i]);
    }
    EXPECT_EQ(VXvpshrink(nullptr, 1), 0);
    EXPECT_EQ(VXvpexpand(nullptr, 1), 0);
}

}  // namespace
