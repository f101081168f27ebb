// Text areas on a device: creation and the painted box, writes drawn at
// once, the toggled cursor, slides, fills, refreshes (runs longer than the
// run buffer drawn in pieces), reading back, the clipped-text hook, checked
// call by call on the recording device and once on the metafile device.
#include "graphics/textarea_fixture.h"

#include <string>

#include "graphics/metafile_fixture.h"
#include "qn_grdevtext.h"

namespace {

using tafix::drawn;
using tafix::texts;

// The recording device measures "M" as 8 x 10 and "MM" as 16 x 10.
class DevText : public OnDevice {
protected:
    // The areas are destroyed before the base class takes the device down, and the object hooks
    // are cleared first so that they do not stay set for a later test.
    void TearDown() override {
        GRtaSetObjectHooks(nullptr, nullptr);
        for (GRta *a : made_)
            GRtaDestroy(a);
        made_.clear();
        OnDevice::TearDown();
    }
    // rows x columns with the lower left corner at (0, 0) and colours 200 + slot.
    GRta *make(int16_t rows, int16_t columns) {
        // Slot n has colour 200 + n, so a drawn line shows which slots an attribute chose. The
        // high half of the attribute picks the text colour and the low half the background: 0x12
        // is drawn as 201/202.
        static const uint32_t colours[8] = {200, 201, 202, 203, 204, 205, 206, 207};
        const int16_t cells[2] = {rows, columns};
        const GRpoint at{0, 0};
        GRta *a = GRtaCreate(0x6, &at, nullptr, cells, 1, colours);
        // Drops the box painted by the creation, so a test sees only its own calls.
        forget();
        return keep(a);
    }
    // Registers an area for destruction in TearDown. A null from a refused creation passes through
    // without being stored.
    GRta *keep(GRta *a) {
        if (a != nullptr)
            made_.push_back(a);
        return a;
    }
    // The log is cleared last, so whatever was recorded up to then is gone too.
    static void forget() {
        GRResetColors();
        rec::clear();
    }
    static std::string row(GRta *a, int r) {
        // Large enough for the widest area used here, 300 columns and the ending null.
        char buf[512];
        GRtaGetString(a, buf, sizeof buf, r, 0, r, a->columns - 1);
        return buf;
    }
    // Cells lie row by row, two bytes for each: the attribute, then the character. With 4 columns,
    // row 1 column 1 starts at byte 2 * (1 * 4 + 1) = 10. Reading the array directly leaves a
    // shown cursor reversed, which GRtaGetCells would hide.
    static uint8_t attr(GRta *a, int r, int c) { return a->cells[2 * (r * a->columns + c)]; }
    // Fills the rows from the top. The count 999 is meant to be too large, so the string or the
    // row end decides the length. Attribute 0x70 is drawn as 207/200.
    static void put_rows(GRta *a, std::initializer_list<const char *> rows) {
        int r = 0;
        for (const char *s : rows)
            GRtaWrite(a, r++, 0, 999, s, 0x70);
        forget();
    }

    std::vector<GRta *> made_;
};

// ---- Creation ----

TEST_F(DevText, NewAreaIsPaintedAtOnceAndStartsAtTheOrigin) {
    // Null arguments give 24 rows of 80 columns. With cells of 8 x 10 that is 640 x 240, and since
    // the box includes its corners it ends at (639, 239).
    GRta *a = keep(GRtaCreate(0, nullptr, nullptr, nullptr, 2, nullptr));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(drawn(), (Lines{"F 0 (0,0) (639,239)"}));
    EXPECT_EQ(GRtaGetWidth(a), 80);
    EXPECT_EQ(GRtaGetHeight(a), 24);
    EXPECT_EQ(a->charWidth, 8.0);
    EXPECT_EQ(a->charHeight, 10.0);
    EXPECT_EQ(a->colors[7], 7u);
    double box[4], dim[2];
    EXPECT_EQ(GRtaBox(a, box), 1);
    EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{0, 0, 639, 239}));
    EXPECT_EQ(GRtaGetDim(a, dim), 1);
    EXPECT_EQ(dim[0], 640);
    EXPECT_EQ(dim[1], 240);
    uint8_t cells[4];
    // Column 78 leaves two cells in the row, four bytes, so asking for five cells does not overrun
    // the array.
    EXPECT_EQ(GRtaGetCells(a, 23, 78, cells, 5), 1);  // stops at the row end
    EXPECT_EQ(cells[0], 0x70);
    EXPECT_EQ(cells[1], ' ');
    EXPECT_EQ(GRtaBox(nullptr, box), 0);
    EXPECT_EQ(GRtaGetSize(a, nullptr), 0);
}

TEST_F(DevText, CreatePlacesAndSizesTheBox) {
    // The sizes are divided by the 8 x 10 cell. For 84 x 25 this gives 10 columns and 2 rows with
    // a rest: flag 0x80 cuts the box to 80 x 20, 0x40 adds a column and a row for 88 x 30, and
    // both together keep 84 x 25. A centred 10 x 20 box at (100, 100) runs from 95 to 104 and from
    // 91 to 110.
    struct Case {
        const char *name;
        uint32_t flags;
        GRpoint anchor;
        bool sized;
        double size[2];
        int rows, columns;
        double box[4];
    } cases[] = {
        {"centred", 0, {100, 100}, true, {10, 20}, 2, 1, {95, 91, 104, 110}},
        {"right top", 0x9, {100, 100}, true, {10, 20}, 2, 1, {91, 81, 100, 100}},
        {"whole cells", 0x86, {0, 0}, true, {84, 25}, 2, 10, {0, 0, 79, 19}},
        {"one more", 0x46, {0, 0}, true, {84, 25}, 3, 11, {0, 0, 87, 29}},
        {"both flags", 0xC6, {0, 0}, true, {84, 25}, 2, 10, {0, 0, 83, 24}},
        {"pushed onto the device", 0x9, {5, 5}, true, {84, 25}, 2, 10, {0, 0, 83, 24}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GRta *a = keep(GRtaCreate(c.flags, &c.anchor, c.sized ? c.size : nullptr, nullptr, 1, nullptr));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(GRtaGetHeight(a), c.rows);
        EXPECT_EQ(GRtaGetWidth(a), c.columns);
        EXPECT_EQ(std::vector<double>(a->box, a->box + 4), std::vector<double>(c.box, c.box + 4));
    }
    // A grid without rows is refused, and so is a size whose column count, here 40000, passes the
    // 16-bit limit of 32767.
    const int16_t none[2] = {0, 5};
    EXPECT_EQ(GRtaCreate(0, nullptr, nullptr, none, 1, nullptr), nullptr);
    const double huge[2] = {8.0 * 40000, 10};  // more columns than a 16-bit count holds
    EXPECT_EQ(GRtaCreate(0, nullptr, huge, nullptr, 1, nullptr), nullptr);
    EXPECT_EQ(GRtaDestroy(nullptr), 0);
}

TEST_F(DevText, CreateRefusesADeviceThatMeasuresNoCell) {
    // The cell width is what the second M adds: normally 16 - 8 = 8. Equal widths make it 0, which
    // would leave nothing to divide a box by, so the creation has to fail.
    rec::table_of(dev_)[GR_OP_TEXTSIZE] = [](intptr_t, intptr_t w, intptr_t h, intptr_t) -> intptr_t {
        *reinterpret_cast<double *>(w) = 8.0;  // "M" and "MM" alike: no cell width
        *reinterpret_cast<double *>(h) = 10.0;
        return 1;
    };
    EXPECT_EQ(GRtaCreate(0, nullptr, nullptr, nullptr, 1, nullptr), nullptr);
}

// ---- Writing ----

TEST_F(DevText, WriteStoresAndDrawsAtMost127Characters) {
    // 255 columns are more than the 200 characters, so only the limit of 127 in one write can cut
    // the text. The last stored cell is 126, and 127 keeps its attribute 0x70.
    GRta *a = make(2, 255);
    const std::string text(200, 'w');
    EXPECT_EQ(GRtaWrite(a, 1, 0, 500, text.c_str(), 0x25), 1);
    EXPECT_EQ(texts(), (Lines{"T 202/205 (0,0) \"" + std::string(127, 'w') + "\""}));
    EXPECT_EQ(attr(a, 1, 126), 0x25);
    EXPECT_EQ(attr(a, 1, 127), 0x70);

    GRta *b = make(1, 10);
    EXPECT_EQ(GRtaWrite(b, 0, 0, 500, text.c_str(), 0x25), 1);  // the row ends first
    EXPECT_EQ(row(b, 0), std::string(10, 'w'));
}

TEST_F(DevText, WriteFromLeftOfTheGridAndItsRefusals) {
    GRta *a = make(2, 6);
    // Two characters fall left of column 0 and are skipped, so c lands in column 0. The top row of
    // two is drawn at y 10, because y counts upwards from the lower edge.
    EXPECT_EQ(GRtaWrite(a, 0, -2, 10, "abcdef", 0x12), 1);
    EXPECT_EQ(row(a, 0), "cdef  ");
    EXPECT_EQ(texts(), (Lines{"T 201/202 (0,10) \"cdef\""}));
    EXPECT_EQ(GRtaWrite(a, 1, 1, 2, "xyz", 0x12), 1);  // count limits
    EXPECT_EQ(row(a, 1), " xy   ");
    forget();
    EXPECT_EQ(GRtaWrite(a, 0, 0, 1, nullptr, 0x12), 0);
    EXPECT_EQ(GRtaWrite(a, 0, 0, 1, "", 0x12), 0);
    EXPECT_EQ(GRtaWrite(a, 2, 0, 1, "x", 0x12), 0);
    EXPECT_EQ(GRtaWrite(a, -1, 0, 1, "x", 0x12), 0);
    EXPECT_EQ(GRtaWrite(a, 0, 6, 1, "x", 0x12), 0);
    EXPECT_EQ(GRtaWrite(a, 0, 5, 1, "x", 0x12), 1);  // the last column can be written
    // Columns -9 to -7 do not reach the grid, yet the call succeeds without drawing. The single
    // text counted below is the x in the last column.
    EXPECT_EQ(GRtaWrite(a, 0, -9, 3, "abc", 0x12), 1);  // all consumed left of the grid
    EXPECT_EQ(texts().size(), 1u);
}

TEST_F(DevText, WrtCellsAndGetCells) {
    GRta *a = make(2, 4);
    const uint8_t cells[6] = {0x10, 'a', 0x10, 'b', 0x30, 'c'};
    // Columns 2 and 3 take a and b, and the third cell is dropped at the row end. The drawing
    // starts at x = 2 * 8 = 16.
    EXPECT_EQ(GRtaWrtCells(a, 1, 2, cells, 3), 1);  // stops at the row end
    EXPECT_EQ(row(a, 1), "  ab");
    EXPECT_EQ(texts(), (Lines{"T 201/200 (16,0) \"ab\""}));
    // Zeroed, so that bytes GRtaGetCells leaves alone can be told from copied ones.
    uint8_t out[8] = {};
    EXPECT_EQ(GRtaGetCells(a, 1, 3, out, 4), 1);
    EXPECT_EQ(out[0], 0x10);
    EXPECT_EQ(out[1], 'b');
    EXPECT_EQ(out[2], 0);  // only the one cell left in the row
    EXPECT_EQ(GRtaWrtCells(a, 1, 4, cells, 1), 0);
    EXPECT_EQ(GRtaWrtCells(a, 1, 0, cells, 0), 0);
    EXPECT_EQ(GRtaWrtCells(a, 1, 0, nullptr, 1), 0);
    EXPECT_EQ(GRtaGetCells(a, 2, 0, out, 1), 0);
    EXPECT_EQ(GRtaGetCells(a, 0, -1, out, 1), 0);
}

TEST_F(DevText, CharFillNormalisesClipsAndDraws) {
    GRta *a = make(2, 4);
    // The corners are given as row, column, row, column and in the wrong order. They are sorted to
    // rows 0 to 1 and columns 1 to 5, then cut to columns 1 to 3, which gives three characters at
    // x 8.
    GRtaRect r{1, 5, 0, 1};
    EXPECT_EQ(GRtaCharFill(a, &r, '#', 0x43), 1);
    EXPECT_EQ(row(a, 0), " ###");
    EXPECT_EQ(row(a, 1), " ###");
    EXPECT_EQ(texts(), (Lines{"T 204/203 (8,10) \"###\"", "T 204/203 (8,0) \"###\""}));
    GRtaRect outside{2, 0, 3, 3};
    EXPECT_EQ(GRtaCharFill(a, &outside, '#', 0x43), 0);
}

TEST_F(DevText, RowsWiderThanTheTextBufferAreDrawnInPieces) {
    GRta *a = make(1, 300);
    // 300 columns split into 127 + 127 + 46. The pieces start at 127 * 8 = 1016 and 254 * 8 =
    // 2032. A null rectangle means the whole area.
    EXPECT_EQ(GRtaCharFill(a, nullptr, '=', 0x10), 1);  // 127 characters a piece
    EXPECT_EQ(texts(), (Lines{"T 201/200 (0,0) \"" + std::string(127, '=') + "\"",
                              "T 201/200 (1016,0) \"" + std::string(127, '=') + "\"",
                              "T 201/200 (2032,0) \"" + std::string(46, '=') + "\""}));
    EXPECT_EQ(row(a, 0), std::string(300, '='));
    forget();
    // A refresh gathers its runs under a larger limit, so the same row splits into 159 + 141, with
    // the second piece at 159 * 8 = 1272.
    EXPECT_EQ(GRtaRefresh(a, nullptr), 1);  // runs of one attribute: 159 a piece
    EXPECT_EQ(texts(), (Lines{"T 201/200 (0,0) \"" + std::string(159, '=') + "\"",
                              "T 201/200 (1272,0) \"" + std::string(141, '=') + "\""}));
}

TEST_F(DevText, RefreshDrawsRunsOfEqualAttribute) {
    GRta *a = make(2, 4);
    put_rows(a, {"abcd", "efgh"});
    // The changed attribute in the middle cuts row 1 into three runs. Only that row is inside the
    // rectangle, so row 0 is not redrawn.
    GRtaWrite(a, 1, 1, 2, "FG", 0x21);
    forget();
    GRtaRect r{1, 0, 1, 3};
    EXPECT_EQ(GRtaRefresh(a, &r), 1);
    EXPECT_EQ(texts(), (Lines{"T 207/200 (0,0) \"e\"", "T 202/201 (8,0) \"FG\"", "T 207/200 (24,0) \"h\""}));
    EXPECT_EQ(GRtaRefresh(nullptr, &r), 0);
}

// ---- Cursor ----

TEST_F(DevText, ShowCursorReversesTheCellOnce) {
    GRta *a = make(2, 4);
    // The result is the earlier state, 0 for hidden. Showing swaps the halves of the cell's
    // attribute, 0x70 to 0x07, so a second swap on a repeated call would make the cursor vanish.
    EXPECT_EQ(GRtaShowCursor(a, 1), 0);
    EXPECT_EQ(attr(a, 0, 0), 0x07);
    EXPECT_EQ(texts(), (Lines{"T 200/207 (0,10) \" \""}));
    forget();
    EXPECT_EQ(GRtaShowCursor(a, 1), 1);  // already shown: nothing
    EXPECT_TRUE(texts().empty());
    int r = -1, c = -1;
    EXPECT_EQ(GRtaGetCursorPosition(a, &r, &c), 1);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(GRtaShowCursor(a, 0), 1);
    EXPECT_EQ(attr(a, 0, 0), 0x70);
    EXPECT_EQ(GRtaGetCursorPosition(a, &r, &c), 0);
}

TEST_F(DevText, MoveCursorCarriesTheReversedCell) {
    GRta *a = make(2, 4);
    GRtaShowCursor(a, 1);
    forget();
    // The old cell gets its attribute back and is drawn before the new one is reversed, which
    // gives two texts in that order.
    EXPECT_EQ(GRtaMoveCursor(a, 1, 3), 1);
    EXPECT_EQ(attr(a, 0, 0), 0x70);
    EXPECT_EQ(attr(a, 1, 3), 0x07);
    EXPECT_EQ(texts(), (Lines{"T 207/200 (0,10) \" \"", "T 200/207 (24,0) \" \""}));
    EXPECT_EQ(GRtaMoveCursor(a, 2, 0), 0);
    EXPECT_EQ(GRtaMoveCursor(a, 0, -1), 0);
    GRtaShowCursor(a, 0);
    EXPECT_EQ(GRtaMoveCursor(a, 0, 1), 1);  // hidden: moves without drawing
    int r, c;
    // For a hidden cursor the call returns 0 but still fills in the position, so c is set here.
    GRtaGetCursorPosition(a, &r, &c);
    EXPECT_EQ(c, 1);
}

TEST_F(DevText, WritesOnTheCursorRowSeeAndKeepTheTrueAttribute) {
    GRta *a = make(2, 4);
    GRtaMoveCursor(a, 1, 1);
    GRtaShowCursor(a, 1);
    forget();
    // The cursor is taken off its cell first, the text is stored with its own attribute, and the
    // cursor is put back on the new b: three texts. Without the first step the later swap would
    // work on a stale attribute.
    EXPECT_EQ(GRtaWrite(a, 1, 0, 3, "abc", 0x12), 1);
    EXPECT_EQ(texts(), (Lines{"T 207/200 (8,0) \" \"", "T 201/202 (0,0) \"abc\"", "T 202/201 (8,0) \"b\""}));
    EXPECT_EQ(attr(a, 1, 1), 0x21);  // reversed again while shown
    uint8_t out[2];
    // Reading gives the true 0x12, while the stored cell is reversed again afterwards, as the next
    // check shows.
    EXPECT_EQ(GRtaGetCells(a, 1, 1, out, 1), 1);
    EXPECT_EQ(out[0], 0x12);  // read with the cursor hidden
    EXPECT_EQ(attr(a, 1, 1), 0x21);
    forget();
    GRtaWrite(a, 0, 0, 1, "z", 0x12);  // another row: the cursor stays
    EXPECT_EQ(texts().size(), 1u);
}

// ---- Slides ----

TEST_F(DevText, SlideUpDropsRowsThatWouldLeaveTheGrid) {
    GRta *a = make(6, 3);
    put_rows(a, {"aaa", "bbb", "ccc", "ddd", "eee", "fff"});
    // Row 2 would go to -1 and is dropped. Rows 3, 4 and 5 are copied to 0, 1 and 2, and only
    // these three target rows are drawn.
    GRtaRect r{2, 0, 5, 2};
    EXPECT_EQ(GRtaSlide(a, &r, GRTA_UP, 3), 1);
    EXPECT_EQ(row(a, 0), "ddd");
    EXPECT_EQ(row(a, 1), "eee");
    EXPECT_EQ(row(a, 2), "fff");
    EXPECT_EQ(row(a, 3), "ddd");  // sources keep their contents
    EXPECT_EQ(row(a, 5), "fff");
    EXPECT_EQ(texts(), (Lines{"T 207/200 (0,50) \"ddd\"", "T 207/200 (0,40) \"eee\"", "T 207/200 (0,30) \"fff\""}));
}

TEST_F(DevText, SlideInEveryDirection) {
    struct Case {
        const char *name;
        int direction, amount;
        const char *rows[3];
    } cases[] = {
        {"right", 1, 1, {"abcde", "fgghi", "klmno"}},
        {"right by a negative amount", 7, -2, {"abcde", "fghgh", "klmno"}},
        {"left", GRTA_LEFT, 1, {"abcde", "ghiij", "klmno"}},
        {"down", GRTA_DOWN, 1, {"abcde", "fghij", "kghio"}},
        {"up", GRTA_UP, 1, {"aghie", "fghij", "klmno"}},
        {"off the grid", GRTA_DOWN, 2, {"abcde", "fghij", "klmno"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new area for each case, since a slide changes the cells the next case would start
        // from.
        GRta *a = make(3, 5);
        put_rows(a, {"abcde", "fghij", "klmno"});
        GRtaRect r{1, 1, 1, 3};
        EXPECT_EQ(GRtaSlide(a, &r, c.direction, c.amount), 1);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(row(a, i), c.rows[i]) << "row " << i;
    }
    GRta *a = make(2, 2);
    // A rectangle that misses the grid is no error: the call returns 1 and draws nothing.
    GRtaRect outside{4, 4, 5, 5};
    EXPECT_EQ(GRtaSlide(a, &outside, GRTA_UP, 1), 1);
    EXPECT_TRUE(rec::calls().empty());
}

// ---- Reading and geometry ----

TEST_F(DevText, GetStringReadsARunningRangeUnderABound) {
    GRta *a = make(2, 4);
    put_rows(a, {"abcd", "efgh"});
    char buf[16];
    // The range runs like text and not as a rectangle: from row 0 column 2 to the row end, a line
    // break, then row 1 up to column 1.
    EXPECT_EQ(GRtaGetString(a, buf, sizeof buf, 0, 2, 1, 1), 1);
    EXPECT_STREQ(buf, "cd\nef");
    EXPECT_EQ(GRtaGetString(a, buf, 6, 0, 2, 1, 1), 1);  // exactly fits
    EXPECT_STREQ(buf, "cd\nef");
    // Four bytes hold three characters and the ending null. The text is cut there, still ended
    // properly, and the result 0 tells the caller.
    EXPECT_EQ(GRtaGetString(a, buf, 4, 0, 2, 1, 1), 0);
    EXPECT_STREQ(buf, "cd\n");
    EXPECT_EQ(GRtaGetString(a, buf, sizeof buf, 1, 1, 1, 2), 1);
    EXPECT_STREQ(buf, "fg");
    EXPECT_EQ(GRtaGetString(a, buf, sizeof buf, -3, 0, 7, 9), 1);  // held to the grid
    EXPECT_STREQ(buf, "abcd\nefgh");
    EXPECT_EQ(GRtaGetString(nullptr, buf, sizeof buf, 0, 0, 0, 0), 0);
    EXPECT_EQ(GRtaGetString(a, nullptr, 4, 0, 0, 0, 0), 0);
}

TEST_F(DevText, ScreenRectanglesPositionsAndMoving) {
    GRta *a = make(3, 4);  // box (0, 0) - (31, 29)
    double out[4];
    // Columns 1 to 2 cover x 8 to 3 * 8 - 1 = 23. Rows 1 and 2 are the lower two of three, so y
    // runs from 0 to 19.
    GRtaRect r{1, 1, 2, 2};
    EXPECT_EQ(GRtaGetScreenVp(a, &r, out), 1);
    EXPECT_EQ(std::vector<double>(out, out + 4), (std::vector<double>{8, 0, 23, 19}));
    // Row 3 does not exist. The rectangle is refused, not cut to the grid.
    GRtaRect tall{0, 0, 3, 0};
    EXPECT_EQ(GRtaGetScreenVp(a, &tall, out), 0);

    int row = -1, column = -1;
    // Column 9 / 8 = 1. Rows count down from the top edge, so y 15 is (29 - 15) / 10 = 1. The
    // point tried next, x 32, is one past the right edge at 31.
    GRpoint p{9, 15};
    EXPECT_EQ(GRtaGetPosition(a, &p, &row, &column), 1);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 1);
    p = GRpoint{32, 15};
    EXPECT_EQ(GRtaGetPosition(a, &p, &row, &column), 0);

    EXPECT_EQ(GRtaMove(a, -10, -5), 1);  // pushed back onto the device
    EXPECT_EQ(std::vector<double>(a->box, a->box + 4), (std::vector<double>{0, 0, 31, 29}));
    EXPECT_EQ(GRtaMove(a, 5, 7), 1);
    EXPECT_EQ(std::vector<double>(a->box, a->box + 4), (std::vector<double>{5, 7, 36, 36}));
    EXPECT_TRUE(rec::calls().empty());  // moving draws nothing
}

TEST_F(DevText, PointsInAPartialLastColumnGiveTheLastCell) {
    // 36 holds four whole columns and a rest of 4. The point x 34 would give 34 / 8 = 4, one past
    // the last column, so it is held to 3.
    const double size[2] = {36, 10};
    const GRpoint at{0, 0};
    GRta *a = keep(GRtaCreate(0x6, &at, size, nullptr, 1, nullptr));
    ASSERT_EQ(GRtaGetWidth(a), 4);
    GRpoint p{34, 5};
    int row = -1, column = -1;
    EXPECT_EQ(GRtaGetPosition(a, &p, &row, &column), 1);
    EXPECT_EQ(column, 3);
}

// ---- The clipped-text hook ----

struct Seen {
    // What the text hook was given. The text and the point are copied, while clip and obscured are
    // kept as pointers because the test compares their addresses.
    std::string text;
    GRpoint at;
    int direction;
    int32_t position;
    const double *clip;
    double **obscured;
};
std::vector<Seen> seen;
std::vector<int32_t> sizes;

void object_text(const char *text, const GRpoint *at, int direction, int32_t position, const double *clip,
                 double **obscured) {
    seen.push_back(Seen{text, *at, direction, position, clip, obscured});
}
int32_t object_chsize(int32_t n) {
    sizes.push_back(n);
    return 2;
}

TEST_F(DevText, ClippedAreasDrawThroughTheObjectLayersText) {
    // Both lists outlast a test, so they are emptied before use.
    seen.clear();
    sizes.clear();
    GRta *a = make(2, 4);
    double clip[4] = {0, 0, 15, 29};
    double hole[4] = {0, 0, 1, 1};
    // The list of covered rectangles ends with a null pointer. The area is handed these local
    // arrays themselves, so they have to live as long as the clip is set.
    double *obscured[2] = {hole, nullptr};
    EXPECT_EQ(GRtaClip(a, clip, obscured), obscured);
    EXPECT_EQ(GRtaWrite(a, 1, 1, 2, "ab", 0x12), 1);  // no hook yet: stored, not drawn
    EXPECT_EQ(row(a, 1), " ab ");
    EXPECT_TRUE(texts().empty());

    GRtaSetObjectHooks(object_text, object_chsize);
    forget();
    // Now the hook gets the text, at the lower left corner of row 0, (0, 10), and GRtext is not
    // called. The size asked for is 1, the one make creates its areas with.
    EXPECT_EQ(GRtaWrite(a, 0, 0, 2, "xy", 0x12), 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "xy");
    EXPECT_EQ(seen[0].at.x, 0);
    EXPECT_EQ(seen[0].at.y, 10);
    EXPECT_EQ(seen[0].direction, 'h');
    EXPECT_EQ(seen[0].position, 6);
    EXPECT_EQ(seen[0].clip, clip);
    EXPECT_EQ(seen[0].obscured, obscured);
    EXPECT_EQ(sizes, (std::vector<int32_t>{1}));
    EXPECT_TRUE(texts().empty());  // not through GRtext
    // Without a clip the drawing goes through GRtext again, even though the hooks are still set.
    EXPECT_EQ(GRtaClip(a, nullptr, nullptr), nullptr);
    GRtaWrite(a, 0, 0, 1, "q", 0x12);
    EXPECT_EQ(texts().size(), 1u);
}

// ---- On the metafile device ----

TEST(DevTextMetafile, WriteGoesOutAtOnce) {
    // This test has no fixture, so it resets the front end itself, before and after its work.
    mftest::reset_frontend();
    mftest::TempDir dir;
    {
        mftest::Metafile mf(dir);
        ASSERT_TRUE(mf.open());
        const int16_t cells[2] = {2, 5};
        const GRpoint at{20, 30};
        GRta *a = GRtaCreate(0x6, &at, nullptr, cells, 1, nullptr);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(GRtaWrite(a, 1, 2, 3, "hey", 0x70), 1);
        // Worked out before the area is destroyed. Row 1 is the second from the top, so its lower
        // edge is two cell heights below the top edge, box[3] + 1.
        const long x = static_cast<long>(2 * a->charWidth + a->box[0]);
        const long y = static_cast<long>(a->box[3] + 1 - 2 * a->charHeight);
        GRtaDestroy(a);
        mftest::Stream s = mftest::decode(mf.close());
        ASSERT_TRUE(s.ok) << s.error;
        std::vector<std::string> t;
        bool painted = false;
        // Collects the texts in order and looks for the R command of the painted box. Exactly one
        // text is expected, so the write went out once and without further pieces.
        for (const mftest::Command &c : s.commands) {
            if (c.letter == 't')
                t.push_back(mftest::describe(c));
            painted |= c.letter == 'R';
        }
        EXPECT_TRUE(painted);
        EXPECT_EQ(t, (std::vector<std::string>{"t " + std::to_string(x) + "," + std::to_string(y) + " \"hey\""}));
    }
    mftest::reset_frontend();
}

}  // namespace
