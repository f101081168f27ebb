// Text objects: creation and attributes, the string buffer, the extent of
// the string by position code, boxes, hit test, evaluation by mode, clone
// and the stream body; drawn on the metafile device against a golden file.
#include <cstring>
#include <vector>
#include "text_fixture.h"
#include "qn_text.h"

using namespace shtest;

namespace {

// Helpers for plain texts on top of the screen fixture. `text` makes a text with a given position
// code and direction and leaves the other fields at their defaults; `size_of` measures the same
// string straight from the graphics layer, so expected boxes are worked out from real character
// sizes, not fixed numbers.
class TextTest : public TextScreenTest {
protected:
    VOhandle text(const char *s, double x, double y, int position, int direction = 'h') {
        VOattr a;
        VOuAtInit(&a);
        a.textPosition = (uint8_t)position;
        a.textDirection = (uint8_t)direction;
        return hold(VOtxCreate(s, VOptCreate('w', x, y, 0), &a));
    }
    // The device size of s at character size 2.
    static void size_of(const char *s, int direction, int32_t *w, int32_t *h) {
        // The measurement depends on the current character size, so it is set first. 2 is the
        // default text size, which the texts made by `text` have.
        VOgChSize(2);
        VOgTextsize(s, direction, w, h);
    }
};

TEST_F(TextTest, CreateDefaultsAndAttributes) {
    VOhandle red = VOcoCreate('i', 3), blue = VOcoCreate('i', 5);
    VOattr set;
    VOuAtInit(&set);
    set.textDirection = 'v';
    set.textPosition = 5;
    set.font = 7;
    set.textSize = 3;
    set.foreground = red;
    set.background = blue;
    VOattr unset;
    VOuAtInit(&unset);
    // A null record and a record with nothing set must give the same defaults; the third row sets
    // every field that a text keeps.
    struct Case { const char *what; const VOattr *a; int dir, pos, font, size; VOhandle fore, back; };
    Case cases[] = {
        {"null record", nullptr, 'h', 16, 0, 2, 0, 0},
        {"unset fields", &unset, 'h', 16, 0, 2, 0, 0},
        {"set fields", &set, 'v', 5, 7, 3, red, blue},
    };
    for (const Case &c : cases) {
        VOhandle tx = VOtxCreate(nullptr, held_point(1, 2), c.a);
        ASSERT_NE(tx, 0u) << c.what;
        EXPECT_EQ(VOobType(tx), VO_TEXT);
        EXPECT_STREQ(VOtxGetString(tx), "") << c.what;
        VOattr got;
        VOtxAtGet(tx, &got);
        EXPECT_EQ(got.textDirection, c.dir) << c.what;
        EXPECT_EQ(got.textPosition, c.pos) << c.what;
        EXPECT_EQ(got.font, c.font) << c.what;
        EXPECT_EQ(got.textSize, c.size) << c.what;
        EXPECT_EQ(got.foreground, c.fore) << c.what;
        EXPECT_EQ(got.background, c.back) << c.what;
        // A text has no line width, so the field comes back marked as unset.
        EXPECT_EQ(got.lineWidth, VO_UNSET_BYTE);
        // Index 0 gives the number of points and index 1 the anchor; an index past the last gives
        // 0.
        EXPECT_EQ(VOtxPtGet(tx, 0), 1u);
        EXPECT_EQ(VOtxPtGet(tx, 2), 0u);
        // Released here in each round, so that the count after the loop can be expected to be
        // zero.
        VOtxDereference(tx);
    }
    EXPECT_EQ(VOtxStatistic(0), 0);
}

// Fields left unset in the record keep their old values: only font and foreground change, while
// position, direction and background stay.
TEST_F(TextTest, AtSetReplacesSetFieldsOnly) {
    VOhandle tx = text("abc", 0, 0, 16);
    VOattr a;
    VOuAtInit(&a);
    a.font = 9;
    a.foreground = VOcoCreate('i', 4);
    VOtxAtSet(tx, &a);
    VOattr got;
    VOtxAtGet(tx, &got);
    EXPECT_EQ(got.font, 9);
    EXPECT_EQ(got.textPosition, 16);
    EXPECT_EQ(got.textDirection, 'h');
    EXPECT_EQ(VOcoIndex(got.foreground), 4);
    EXPECT_EQ(got.background, 0u);
}

TEST_F(TextTest, SetStringKeepsOrGrowsTheBuffer) {
    VOhandle tx = text("hello", 0, 0, 16);
    // Kept to compare addresses. It may be stale once a longer string is set, so from then on only
    // the contents are checked.
    const char *buffer = VOtxGetString(tx);
    VOtxSetString(tx, "hi");
    EXPECT_EQ(VOtxGetString(tx), buffer) << "a shorter string reuses the buffer";
    EXPECT_STREQ(VOtxGetString(tx), "hi");
    // The buffer keeps the room for five characters it was made with, even after holding only two.
    VOtxSetString(tx, "hello");
    EXPECT_EQ(VOtxGetString(tx), buffer) << "up to the capacity the buffer stays";
    VOtxSetString(tx, "a longer string");
    EXPECT_STREQ(VOtxGetString(tx), "a longer string");
    // Null is stored as an empty string here, unlike in a scalable-font text, where it reads back
    // as null.
    VOtxSetString(tx, nullptr);
    EXPECT_STREQ(VOtxGetString(tx), "");
}

TEST_F(TextTest, ExtentFollowsThePositionCode) {
    int32_t w, h;
    size_of("Text", 'h', &w, &h);
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    // Integer division, so half the size is rounded up: a width of 7 gives 4 and a width of 8 also
    // gives 4. Dividing as doubles would put centred boxes of odd size half a pixel off.
    const double hw = (w + 1) / 2, hh = (h + 1) / 2;
    // The codes are sums: 4 puts the left edge at the anchor, 8 the right, 1 the top and 2 the
    // bottom, and 16 centres the axis that is not named. So 9, which is 8 + 1, runs from 100 - w
    // to 100 and from 100 - h to 100, while 18, which is 16 + 2, is centred across and stands on
    // the anchor.
    struct Case { int position; double x0, y0; } cases[] = {
        {16, 100 - hw, 100 - hh}, {5, 100, 100.0 - h},  {17, 100 - hw, 100.0 - h},
        {9, 100.0 - w, 100.0 - h},    {20, 100, 100 - hh}, {24, 100.0 - w, 100 - hh},
        {6, 100, 100},            {18, 100 - hw, 100}, {10, 100.0 - w, 100},
    };
    for (const Case &c : cases) {
        VOhandle tx = text("Text", 100, 100, c.position);
        double box[4];
        EXPECT_EQ(VOtxXformBox(tx, xf_, box), 1);
        EXPECT_EQ(std::vector<double>(box, box + 4),
                  (std::vector<double>{c.x0, c.y0, c.x0 + w, c.y0 + h}))
            << "position " << c.position;
        // The drawing box is the anchor; the size lies in the pixel box.
        double db[4], pb[4];
        VOtxBox(tx, db, pb);
        EXPECT_EQ(std::vector<double>(db, db + 4), (std::vector<double>{100, 100, 100, 100}));
        // The pixel box is measured from the anchor, hence the 100 taken off each value.
        EXPECT_EQ(std::vector<double>(pb, pb + 4),
                  (std::vector<double>{c.x0 - 100, c.y0 - 100, c.x0 - 100 + w, c.y0 - 100 + h}));
        double xb[4];
        // Adding the pixel box to the transformed anchor must give the same box as measuring the
        // string directly.
        VOtxXfBox(tx, xf_, xb);
        EXPECT_EQ(std::vector<double>(xb, xb + 4), std::vector<double>(box, box + 4));
    }
}

// In direction 'h' a newline starts a new line below; in 'v' it starts a new column, so "ab\ncd"
// becomes two columns of two characters.
TEST_F(TextTest, LinesAndColumns) {
    int32_t w1, h1, w2, h2, wc, hc, wv, hv;
    size_of("ab", 'h', &w1, &h1);
    size_of("ab\ncd", 'h', &w2, &h2);
    EXPECT_EQ(w2, w1) << "as wide as the wider line";
    EXPECT_EQ(h2, 2 * h1) << "two lines high";
    size_of("a", 'h', &wc, &hc);
    size_of("ab\ncd", 'v', &wv, &hv);
    EXPECT_EQ(hv, 2 * hc) << "each column two characters high";
    // Two pixels of slack are allowed: with characters 10 wide, the two columns must take at least
    // 18.
    EXPECT_GE(wv, 2 * wc - 2) << "two columns side by side";
}

TEST_F(TextTest, EmptyTextIsPickedInTheRoomOfOneBlank) {
    VOhandle tx = text(nullptr, 200, 200, 16);
    double box[4];
    VOtxXformBox(tx, xf_, box);
    EXPECT_EQ(box[0], box[2]) << "an empty string has no size";
    int32_t w, h;
    size_of(" ", 'h', &w, &h);
    // The first rectangle below is a single point one pixel inside the left edge of the centred
    // blank. A width of 2 puts it at 200, on the anchor; a width of 1 would put it at 200.5, past
    // the middle.
    ASSERT_GT(w, 1);
    // With a blank 12 wide the room runs from about 194 to 206: the point at 195 hits, and the
    // rectangle starting at 215 misses.
    struct Case { double x0, y0, x1, y1; int hit; } cases[] = {
        {200 - w / 2.0 + 1, 200, 200 - w / 2.0 + 1, 200, 1},
        {200.0 + w + 3, 200, 200.0 + w + 5, 201, 0},
        {150, 150, 160, 160, 0},
    };
    for (const Case &c : cases) {
        double r[4] = {c.x0, c.y0, c.x1, c.y1};
        EXPECT_EQ(VOtxIntersect(tx, xf_, r), c.hit) << c.x0;
    }
    // Bounds mode drops the display environment and draws nothing.
    VOhandle full = text("x", 200, 200, 16);
    // Gives the text a display environment first, so that its removal after the string is emptied
    // can be seen.
    EXPECT_EQ(VOobEval(full, 6, &ctx_, nullptr), 1);
    EXPECT_NE(VOobGetBoxDspEnv(full), nullptr);
    VOtxSetString(full, "");
    EXPECT_EQ(VOobEval(full, 16, &ctx_, nullptr), 1);
    EXPECT_EQ(VOobGetBoxDspEnv(full), nullptr);
    // Covers both passes: the one over "x" must not write to the device either.
    EXPECT_EQ(since_mark(), "");
}

TEST_F(TextTest, CloneAndStreamKeepEveryField) {
    VOattr a;
    VOuAtInit(&a);
    a.textDirection = 'v';
    a.textPosition = 10;
    a.font = 77;
    a.textSize = 3;
    a.foreground = VOcoCreate('i', 2);
    a.background = VOcoCreate('i', 6);
    VOhandle tx = hold(VOtxCreate("one\ntwo", VOptCreate('w', 5, 6, 0), &a));
    // Colours are compared by index and the anchor by its coordinates, since a copy may hold other
    // handles for equal values.
    auto check = [](VOhandle t, const char *what) {
        ASSERT_NE(t, 0u) << what;
        VOattr g;
        VOtxAtGet(t, &g);
        EXPECT_EQ(g.textDirection, 'v') << what;
        EXPECT_EQ(g.textPosition, 10) << what;
        EXPECT_EQ(g.font, 77) << what;
        EXPECT_EQ(g.textSize, 3) << what;
        EXPECT_EQ(VOcoIndex(g.foreground), 2) << what;
        EXPECT_EQ(VOcoIndex(g.background), 6) << what;
        EXPECT_STREQ(VOtxGetString(t), "one\ntwo") << what;
        double d[2], p[2];
        VOptGet(VOtxPtGet(t, 1), d, p);
        EXPECT_EQ(d[0], 5) << what;
        EXPECT_EQ(d[1], 6) << what;
    };
    VOhandle copy = VOtxClone(tx);
    check(copy, "clone");
    // With a shared anchor, moving the copy would move the original too.
    EXPECT_NE(VOtxPtGet(copy, 1), VOtxPtGet(tx, 1)) << "the copy has its own anchor";
    VOtxDereference(copy);
    for (int access : {'w', 'W'}) {
        std::string bytes = write_stream(access, [&](VOhandle sm) {
            // Saved twice on purpose: the second retrieval below must return the same handle as
            // the first.
            VOobSave(tx, sm);
            VOobSave(tx, sm);
        });
        read_stream(bytes, [&](VOhandle sm) {
            VOhandle first = VOobRetrieve(sm);
            check(first, access == 'w' ? "binary" : "text");
            EXPECT_EQ(VOobRetrieve(sm), first) << "the body is written once";
            VOobDereference(first);
        });
    }
}

TEST_F(TextTest, TruncatedStreamGivesNothingAndLeaksNothing) {
    VOhandle tx = text("abcdef", 1, 1, 16);
    std::string bytes = write_stream('w', [&](VOhandle sm) { VOobSave(tx, sm); });
    Reports quiet;
    // Tries every length from 4 up to one byte short of the whole; the whole stream is left out
    // because it would give an object.
    for (size_t cut = 4; cut < bytes.size(); cut++) {
        read_stream(bytes.substr(0, cut), [&](VOhandle sm) {
            EXPECT_EQ(VOobRetrieve(sm), 0u) << cut;
        });
    }
}

TEST_F(TextTest, DrawnOnTheDevice) {
    // A known current colour, checked again at the end. The coloured text draws in its own colours
    // and has to put this one back.
    VOcoForeSet(VOcoCreate('i', 1));
    VOattr a;
    VOuAtInit(&a);
    a.foreground = VOcoCreate('i', 3);
    a.background = VOcoCreate('i', 4);
    a.textPosition = 5;
    VOhandle coloured = hold(VOtxCreate("Top left\nsecond", VOptCreate('w', 50, 400, 0), &a));
    VOhandle centred = text("centre", 320, 240, 16);
    VOhandle column = text("ab\ncd", 100, 100, 6, 'v');
    EXPECT_EQ(VOobEval(coloured, 3, &ctx_, nullptr), 1);
    EXPECT_EQ(VOobEval(centred, 16, &ctx_, nullptr), 1);
    EXPECT_EQ(VOobEval(column, 1, &ctx_, nullptr), 1);
    EXPECT_EQ(VOobEval(coloured, 5, &ctx_, nullptr), 1);   // erase: the caller's colours
    for (int mode : {2, 7, 13, 17})
        EXPECT_EQ(VOobEval(centred, mode, &ctx_, nullptr), 0) << mode;
    // The text is centred on x = 320 and the clip ends at 100, so nothing of it can show. The
    // evaluation still returns 1: being skipped is not a failure.
    double clip[4] = {0, 0, 100, 479};
    ctx_.clip = clip;
    EXPECT_EQ(VOobEval(centred, 3, &ctx_, nullptr), 1);    // wholly outside: skipped
    // `clip` is a local array and the context belongs to the fixture, so the pointer must not stay
    // behind after the test.
    ctx_.clip = nullptr;
    expect_golden("shapes_text.mf", since_mark());
    EXPECT_EQ(VOcoIndex(VOcoForeSet(0)), 1) << "the caller's colour comes back";
}

}  // namespace
