// Text drawing of the object layer: device, vector and scalable-font text
// laid out at an anchor and checked in the metafile command stream, the
// size functions, the character size index, and long texts copied to the
// heap rather than the stack; also the cubic primitive. The metafile's
// character cell is 7 x 9.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "objects/eval_fixture.h"
#include "qn_grgeom.h"
#include "qn_grvfont.h"
#include "qn_grdevtext.h"
#include "qn_objtext.h"
#include "qnkit/objects/objects_internal.h"

namespace {

using mftest::Command;

struct Drawn {
    char letter;
    long x, y;
    std::string text;
    bool operator==(const Drawn &o) const {
        return letter == o.letter && x == o.x && y == o.y && text == o.text;
    }
};

std::ostream &operator<<(std::ostream &os, const Drawn &d) {
    return os << d.letter << "(" << d.x << "," << d.y << ")\"" << d.text << "\"";
}

class TextTest : public evtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        VOgChSize(2);
    }
    // The text commands ('t', 'T') written since the last mark.
    std::vector<Drawn> texts() {
        mftest::Stream s = mftest::Reader("A\nI\n" + since_mark(), false).read();
        EXPECT_TRUE(s.ok) << s.error;
        std::vector<Drawn> out;
        for (const Command &c : s.commands)
            if ((c.letter == 't' || c.letter == 'T') && !c.points.empty())
                out.push_back({c.letter, c.points[0].first, c.points[0].second, c.text});
        return out;
    }
    // Every command letter since the last mark with its first point.
    std::vector<Command> commands() {
        mftest::Stream s = mftest::Reader("A\nI\n" + since_mark(), false).read();
        EXPECT_TRUE(s.ok) << s.error;
        return s.commands;
    }
};

// A device text area with a clip set draws its runs through the object
// layer's clipped text, which the object layer installs when it starts.
TEST_F(TextTest, ClippedDeviceTextAreasDrawThroughTheObjectLayer) {
    static const uint32_t colours[8] = {1, 0, 2, 3, 4, 5, 6, 7};
    const int16_t cells[2] = {2, 8};
    const GRpoint at{40, 40};
    GRta *a = GRtaCreate(0x6, &at, nullptr, cells, 1, colours);
    ASSERT_NE(a, nullptr);
    double clip[4] = {0, 0, 639, 479};
    GRtaClip(a, clip, nullptr);
    mark();
    EXPECT_EQ(GRtaWrite(a, 0, 0, 2, "xy", 0x10), 1);
    std::vector<Drawn> drawn = texts();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, "xy");
    GRtaDestroy(a);
}

TEST_F(TextTest, CharSizeIndexStartsAtTwoAndZeroOnlyQueries) {
    EXPECT_EQ(VOgChSize(0), 2);
    EXPECT_EQ(VOgChSize(0), 2);
    EXPECT_EQ(VOgChSize(3), 2);
    EXPECT_EQ(VOgChSize(0), 3);
}

TEST_F(TextTest, DeviceSizesOfMultiLineText) {
    struct Case {
        const char *text;
        int32_t direction, w, h;
    } cases[] = {
        {"ab", 'h', 14, 9},
        {"ab\ncde", 'h', 21, 18},
        {"a\n\nb", 'h', 7, 27},      // the empty line counts as " "
        {"ab\n", 'h', 14, 9},        // an empty last line adds nothing
        {"ab", 'v', 7, 18},          // one column of two cells
        {"ab\ncde", 'v', 14, 27},
        {"a\n\nb", 'v', 21, 9},
        {"", 'h', 0, 0},
        {nullptr, 'v', 0, 0},
    };
    for (const Case &c : cases) {
        int32_t w = -1, h = -1;
        VOgTextsize(c.text, c.direction, &w, &h);
        EXPECT_EQ(w, c.w) << (c.text ? c.text : "(null)") << " " << (char)c.direction;
        EXPECT_EQ(h, c.h) << (c.text ? c.text : "(null)") << " " << (char)c.direction;
        VOgpureTextsize(c.text, c.direction, &w, &h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

TEST_F(TextTest, BottomLeftBlockSitsOnTheAnchor) {
    const double anchor[2] = {100, 200};
    mark();
    VOgText("ab\ncde", anchor, 'h', 6, nullptr, nullptr);
    // H = 18, sh = 9: first baseline at 200 + 18 - 9, the next 9 lower
    std::vector<Drawn> want = {{'t', 100, 209, "ab"}, {'t', 100, 200, "cde"}};
    EXPECT_EQ(texts(), want);
}

TEST_F(TextTest, PositionsPlaceTheBlockAndEachLine) {
    const double anchor[2] = {100, 200};
    struct Case {
        int32_t position;
        std::vector<Drawn> want;
    } cases[] = {
        // centred both ways (no bits, and 16 as callers pass it)
        {0, {{'t', 93, 200, "ab"}, {'t', 90, 191, "cde"}}},
        {16, {{'t', 93, 200, "ab"}, {'t', 90, 191, "cde"}}},
        // top right: lines end at the anchor, the first baseline one cell down
        {1 | 8, {{'t', 86, 191, "ab"}, {'t', 79, 182, "cde"}}},
    };
    for (const Case &c : cases) {
        mark();
        VOgText("ab\ncde", anchor, 'h', c.position, nullptr, nullptr);
        EXPECT_EQ(texts(), c.want) << "position " << c.position;
    }
}

TEST_F(TextTest, LineOutsideClipIsSkippedButStillMovesTheNext) {
    const double anchor[2] = {100, 200};
    const double clip[4] = {0, 0, 639, 205};  // the first line (y 209) is above it
    mark();
    VOgText("ab\ncde", anchor, 'h', 6, clip, nullptr);
    std::vector<Drawn> want = {{'t', 100, 200, "cde"}};
    EXPECT_EQ(texts(), want);
}

TEST_F(TextTest, EmptyLineMovesByTheHeightOfNewline) {
    const double anchor[2] = {100, 200};
    mark();
    VOgText("a\n\nb", anchor, 'h', 6, nullptr, nullptr);
    std::vector<Drawn> want = {{'t', 100, 218, "a"}, {'t', 100, 200, "b"}};
    EXPECT_EQ(texts(), want);
}

TEST_F(TextTest, VerticalTextStacksCharactersInColumns) {
    const double anchor[2] = {100, 200};
    mark();
    // top left: each column hangs from the anchor, columns left to right
    VOgText("ab\nc", anchor, 'v', 1 | 4, nullptr, nullptr);
    std::vector<Drawn> want = {
        {'t', 100, 190, "a"}, {'t', 100, 181, "b"}, {'t', 107, 190, "c"}};
    EXPECT_EQ(texts(), want);
    mark();
    // centred: the block centred horizontally, each column vertically
    VOgText("ab\nc", anchor, 'v', 0, nullptr, nullptr);
    want = {{'t', 93, 199, "a"}, {'t', 93, 190, "b"}, {'t', 100, 195, "c"}};
    EXPECT_EQ(texts(), want);
}

TEST_F(TextTest, ObscuredLineIsNotSent) {
    const double anchor[2] = {100, 200};
    double cover[4] = {0, 205, 639, 479};
    double *list[2] = {cover, nullptr};
    mark();
    VOgText("ab\ncde", anchor, 'h', 6, nullptr, list);
    std::vector<Drawn> want = {{'t', 100, 200, "cde"}};
    EXPECT_EQ(texts(), want);
}

TEST_F(TextTest, NullAndEmptyTextsDrawNothing) {
    const double anchor[2] = {10, 10};
    mark();
    VOgText(nullptr, anchor, 'h', 0, nullptr, nullptr);
    VOgText("", anchor, 'h', 0, nullptr, nullptr);
    VOgsText(nullptr, anchor, 'h', nullptr, nullptr);
    VOgsText2("", anchor, 'h', 0, 4, anchor, 7, 9, nullptr, nullptr);
    VOgvText(nullptr, anchor, 'h', 0, nullptr, nullptr);
    EXPECT_TRUE(texts().empty());
    double box[4] = {1, 2, 3, 4};
    VOgsTextsize("", 'h', anchor, box);
    EXPECT_EQ(box[0], 1);
    EXPECT_EQ(box[3], 4);
    VOgvTextsize(nullptr, anchor, 'h', 0, box);
    EXPECT_EQ(box[0], 0);
    EXPECT_EQ(box[3], 0);
}

// Texts longer than the stack copy are laid out in a heap copy; the text
// given is never changed.
TEST_F(TextTest, LongTextsAreCopiedToTheHeap) {
    std::string small(VO_TEXT_STACK_COPY - 1, 'x');
    int32_t before = vo_text_heap_copies();
    int32_t w, h;
    VOgTextsize(small.c_str(), 'h', &w, &h);
    EXPECT_EQ(vo_text_heap_copies(), before);
    EXPECT_EQ(w, 7 * (VO_TEXT_STACK_COPY - 1));

    std::string big(VO_TEXT_STACK_COPY, 'x');
    VOgTextsize(big.c_str(), 'h', &w, &h);
    EXPECT_EQ(vo_text_heap_copies(), before + 1);

    // far larger than any thread stack: measured and drawn without harm
    std::string huge(16 << 20, 'y');
    huge[1000] = '\n';
    const std::string original = huge;
    VOgTextsize(huge.c_str(), 'h', &w, &h);
    EXPECT_EQ(w, 7 * ((16 << 20) - 1001));
    EXPECT_EQ(h, 18);
    const double anchor[2] = {0, 0};
    const double clip[4] = {0, 9, 10, 20};  // keeps the huge second line off the device
    VOgText(huge.c_str(), anchor, 'h', 6, clip, nullptr);
    EXPECT_EQ(huge, original);
}

// ---- Vector text ---------------------------------------------------------

// A small stroke font: h 10, w 8; 'A' 8 wide, 'B' 6 wide.
const char kFont[] =
    "AX\n{\n n 127\n h 10\n b 0\n x 0\n c 0\n w 8\n"
    " # 65 w 8 v 0 0 8 10 ;\n"
    " # 66 w 6 v 0 0 0 10 ;\n"
    " # 32 w 8 ;\n}\n";

class VTextTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        GRvtcleanup();
        const float identity[4] = {1, 0, 0, 1};
        GRvtmatrix(identity);
        GRvspace(0, 0);
        std::string path = dir_.file("t.vf");
        mftest::write_file(path, kFont);
        ASSERT_EQ(GRvfont(GRvfontname(path.c_str())), 1);
    }
    void TearDown() override {
        GRvtcleanup();
        GRvspace(0, 0);
        TextTest::TearDown();
    }
    // The starting points of the 'v' (segment) commands since the mark.
    std::vector<std::pair<long, long>> segments() {
        std::vector<std::pair<long, long>> out;
        for (const Command &c : commands())
            if (c.letter == 'v' && !c.points.empty())
                out.push_back(c.points[0]);
        return out;
    }
};

TEST_F(VTextTest, BoxesAsOffsetsFromTheAnchor) {
    const double anchor[2] = {50, 60};
    struct Case {
        const char *text;
        int32_t direction, position;
        double box[4];
    } cases[] = {
        // one line, bottom left: from the baseline up one line height
        {"AB", 'h', 6, {0, 0, 14, 10}},
        // centred: half the width to the left, half the block height down
        {"AB", 'h', 0, {-7, -5, 7, 5}},
        // two lines bottom left: the first one line pitch higher
        {"AB\nA", 'h', 6, {0, 0, 14, 20}},
        // top right
        {"AB", 'h', 1 | 8, {-14, -10, 0, 0}},
        // a column of two cells from the anchor up, one glyph wide
        {"AB", 'v', 2 | 4, {-8, 0, 8, 20}},
    };
    for (const Case &c : cases) {
        double box[4];
        VOgvTextsize(c.text, anchor, c.direction, c.position, box);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(box[i], c.box[i]) << c.text << " pos " << c.position << " [" << i << "]";
    }
}

TEST_F(VTextTest, HorizontalLinesDrawAtTheirStart) {
    const double anchor[2] = {50, 60};
    mark();
    VOgvText("AB\nA", anchor, 'h', 6, nullptr, nullptr);
    // 'A' draws (0,0)-(8,10) and 'B' (0,0)-(0,10) from its origin
    std::vector<std::pair<long, long>> want = {{50, 70}, {58, 70}, {50, 60}};
    EXPECT_EQ(segments(), want);
}

TEST_F(VTextTest, EmptyLineMovesByOneLinePitch) {
    const double anchor[2] = {50, 60};
    mark();
    VOgvText("A\n\nA", anchor, 'h', 6, nullptr, nullptr);
    std::vector<std::pair<long, long>> want = {{50, 80}, {50, 60}};
    EXPECT_EQ(segments(), want);
}

TEST_F(VTextTest, VerticalLineHasItsFirstCharacterOnTop) {
    const double anchor[2] = {50, 60};
    mark();
    VOgvText("AB", anchor, 'v', 2 | 4, nullptr, nullptr);
    // the character pitch is 10 (no spacing); 'B' (6 wide) is centred in
    // the 8-wide default cell: offset (8/2 - 6/2) = 1
    std::vector<std::pair<long, long>> want = {{51, 60}, {50, 70}};
    EXPECT_EQ(segments(), want);
}

TEST_F(VTextTest, LineMissingTheClipIsNotDrawnButMovesTheNext) {
    const double anchor[2] = {50, 60};
    const double clip[4] = {0, 0, 639, 65};
    mark();
    VOgvText("AB\nA", anchor, 'h', 6, clip, nullptr);
    std::vector<std::pair<long, long>> want = {{50, 60}};
    EXPECT_EQ(segments(), want);
}

// ---- The cubic primitive ---------------------------------------------------

TEST_F(TextTest, CubicIsCulledByItsControlPolygonBox) {
    const GRpoint bezier[4] = {{100, 100}, {110, 120}, {120, 120}, {130, 100}};
    GRpoint cubic[4];
    GRbeztocub(bezier, cubic);
    auto drawn = [&](const double *clip, int width) {
        mark();
        VOgCubic(cubic, 0, width, clip, nullptr);
        size_t lines = 0;
        for (const Command &c : commands())
            if (c.letter == 'V' || c.letter == 'v' || c.letter == 'l')
                lines++;
        return lines;
    };
    EXPECT_GT(drawn(nullptr, 1), 0u);
    const double away[4] = {200, 200, 300, 300};
    EXPECT_EQ(drawn(away, 1), 0u);
    // a width of 5 widens the box by 2: a clip from x 132 still meets it
    const double edge[4] = {132, 0, 300, 300};
    EXPECT_EQ(drawn(edge, 1), 0u);
    EXPECT_GT(drawn(edge, 5), 0u);
}

// ---- Scalable-font text ----------------------------------------------------

// Stands in for a driver with a current scalable font turned by g_angle.
float g_angle = 0;
intptr_t fake_getsfont(intptr_t entry, intptr_t id, intptr_t, intptr_t) {
    *reinterpret_cast<intptr_t *>(entry) = 1;
    *reinterpret_cast<intptr_t *>(id) = 1;
    return 1;
}
intptr_t fake_getsfontinfo(intptr_t, intptr_t metrics, intptr_t, intptr_t) {
    float *f = reinterpret_cast<float *>(metrics);
    f[0] = 7;
    f[1] = 9;
    f[2] = g_angle;
    return 1;
}

class SfTextTest : public TextTest {
protected:
    void install_font(float angle) {
        g_angle = angle;
        saved_[0] = GRlink[GR_OP_GETSFONT];
        saved_[1] = GRlink[GR_OP_GETSFONTINFO];
        GRlink[GR_OP_GETSFONT] = fake_getsfont;
        GRlink[GR_OP_GETSFONTINFO] = fake_getsfontinfo;
        installed_ = true;
    }
    void TearDown() override {
        if (installed_) {
            GRlink[GR_OP_GETSFONT] = saved_[0];
            GRlink[GR_OP_GETSFONTINFO] = saved_[1];
        }
        TextTest::TearDown();
    }
    GRoperation saved_[2] = {};
    bool installed_ = false;
};

TEST_F(SfTextTest, BoxWithoutAFontIsUnturned) {
    const double anchor[2] = {10, 20};
    double box[4];
    VOgsTextsize("abc", 'h', anchor, box);  // the metafile has no scalable fonts
    const double want[4] = {10, 20, 31, 29};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(box[i], want[i]);
}

TEST_F(SfTextTest, BoxFollowsTheFontAngle) {
    const double origin[2] = {0, 0};
    struct Case {
        float angle;
        double box[4];
    } cases[] = {
        {0.5f, {0, 0, 21, 9}},    // 0.5 or less counts as unturned
        {90.0f, {-9, 0, 0, 21}},  // x from -h to 0, y from 0 to w
    };
    for (const Case &c : cases) {
        install_font(c.angle);
        double box[4];
        VOgsTextsize("abc", 'h', origin, box);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(box[i], c.box[i]) << "angle " << c.angle << " [" << i << "]";
    }
}

TEST_F(SfTextTest, LinesGoDownFromTheTop) {
    const double anchor[2] = {100, 200};
    mark();
    VOgsText("ab\ncde", anchor, 'h', nullptr, nullptr);
    std::vector<Drawn> want = {{'T', 100, 209, "ab"}, {'T', 100, 200, "cde"}};
    EXPECT_EQ(texts(), want);
}

TEST_F(SfTextTest, TurnedLinesAreJustified) {
    const double anchor[2] = {100, 200};
    const double textbox[4] = {100, 200, 120, 218};  // 21 wide, 18 high
    struct Case {
        int32_t justification;
        double angle;
        std::vector<Drawn> want;
    } cases[] = {
        {4, 0, {{'T', 100, 209, "ab"}, {'T', 100, 200, "cde"}}},
        {8, 0, {{'T', 107, 209, "ab"}, {'T', 100, 200, "cde"}}},
        {16, 0, {{'T', 103, 209, "ab"}, {'T', 100, 200, "cde"}}},
        // a quarter turn: line offsets (0, 9) and (0, 0) turn to (-9, 0), (0, 0)
        {4, 90, {{'T', 91, 200, "ab"}, {'T', 100, 200, "cde"}}},
    };
    for (const Case &c : cases) {
        mark();
        VOgsText2("ab\ncde", anchor, 'h', c.angle, c.justification, textbox, 7, 9, nullptr,
                  nullptr);
        EXPECT_EQ(texts(), c.want) << "justification " << c.justification << " angle " << c.angle;
    }
}

}  // namespace
