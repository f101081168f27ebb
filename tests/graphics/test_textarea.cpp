// Character-cell text areas: creation and placement, the cell writers and
// their changed spans, moving and copying cells, and drawing (changed spans,
// cursor, margins, clip lists, right to left) checked call by call on the
// recording device, with one pass on the metafile device.
#include "graphics/textarea_fixture.h"

#include <cstring>
#include <string>

#include "graphics/metafile_fixture.h"
#include "qn_grtextarea.h"

namespace {

using tafix::drawn;
using tafix::texts;

// The recording device measures "M" as 8 x 10.
class TextArea : public OnDevice {
protected:
    void TearDown() override {
        // Areas are destroyed before the base fixture takes its own state down. Tests therefore
        // must not destroy an area that was registered here, or it would be destroyed twice.
        for (VUta a : made_)
            VUtaDestroy(a);
        made_.clear();
        OnDevice::TearDown();
    }

    // An area of rows x columns whose lower left corner is (0, 0), with the
    // colours 100 + slot.
    VUta make(int16_t rows, int16_t columns, uint32_t flags = 0x6) {
        // The size is given in cells, so with cells of 8 x 10 an area of 3 x 4 covers (0,0) to
        // (31,29). The result is null if creation is refused, and such a result is not registered.
        const int16_t cells[2] = {rows, columns};
        const GRpoint at{0, 0};
        VUta a = VUtaCreate(flags, &at, nullptr, cells, 1, colours());
        if (a != nullptr)
            made_.push_back(a);
        return a;
    }
    // Registers an area that a test created itself, so that TearDown destroys it. Null passes
    // through unchanged, which lets the caller assert on it.
    VUta keep(VUta a) {
        if (a != nullptr)
            made_.push_back(a);
        return a;
    }
    // The array is static so that the pointer stays valid after the return. With these values an
    // attribute can be read off a drawn line: 0x23 shows as 102/103, the high half giving the text
    // slot and the low half the background slot.
    static const int32_t *colours() {
        static int32_t c[16];
        for (int i = 0; i < 16; i++)
            c[i] = 100 + i;
        return c;
    }
    // Draws the area so that nothing is marked changed, and forgets the calls.
    static void clean(VUta a) {
        VUtaDraw(a, nullptr);
        forget();
    }
    // Forgets the calls and the colours sent, so that the next drawing
    // sends its colours again.
    static void forget() {
        GRResetColors();
        rec::clear();
    }
    static std::string row(VUta a, int r) {
        char buf[256];
        VUtaPos at{static_cast<int16_t>(r), 0};
        return VUtaGetString(a, buf, nullptr, &at, VUtaGetWidth(a)) ? buf : "<none>";
    }
    // Cells are stored row by row as pairs of bytes, the character first and its attribute second.
    // Row 1, column 2 of a six-column area has its attribute at 2 * (1 * 6 + 2) + 1 = 17.
    static uint8_t attr(VUta a, int r, int c) { return a->cells[2 * (r * a->columns + c) + 1]; }
    // Each row has a first and a last changed column, both inclusive. The pair (255, 0), with
    // first after last, is the empty span of a row that needs no drawing.
    static std::pair<int, int> span(VUta a, int r) { return {a->changed[2 * r], a->changed[2 * r + 1]}; }
    static void put_rows(VUta a, std::initializer_list<const char *> rows) {
        int16_t r = 0;
        for (const char *s : rows) {
            VUtaPos at{r++, 0};
            // The count of 255 is the widest a row can be, so the strings are never cut short by
            // the count.
            VUtaPutString(a, s, 0x10, &at, 255);
        }
    }

    // The areas this fixture has to destroy.
    std::vector<VUta> made_;
};

// ---- Creation ----

struct Placement {
    const char *name;
    uint32_t flags;
    // The flags anchored, sized and celled decide whether the value that follows each of them is
    // passed or replaced by null, which asks for the default.
    bool anchored;
    GRpoint anchor;
    bool sized;
    double size[2];
    bool celled;
    int16_t cells[2];
    int rows, columns;
    // Left, bottom, right and top, all inclusive. The box is the space the area was given and the
    // grid is the space its cells take up, so the two may differ.
    double box[4], grid[4];
};

TEST_F(TextArea, CreatePlacesTheAreaAndTheGrid) {
    // The default area has 80 columns and 24 rows: 80 * 8 = 640 gives x 0 to 639, and 24 * 10 =
    // 240 below 32767 gives a bottom of 32528. A box of 84 x 25 holds 10 whole columns and 2 whole
    // rows, so the trimmed grid ends at (79,19). With one more of each, the 11 columns and 3 rows
    // reach (87,29), beyond the box.
    const Placement cases[] = {
        {"default", 0, false, {}, false, {}, false, {}, 24, 80, {0, 32528, 639, 32767}, {0, 32528, 639, 32767}},
        {"centred even", 0, true, {100, 100}, true, {10, 20}, false, {}, 2, 1, {95, 91, 104, 110}, {95, 91, 104, 110}},
        {"centred odd", 0, true, {100, 100}, true, {11, 21}, false, {}, 2, 1, {95, 90, 105, 110}, {95, 90, 105, 110}},
        {"left bottom", 0x6, true, {50, 60}, false, {}, true, {2, 3}, 2, 3, {50, 60, 73, 79}, {50, 60, 73, 79}},
        {"right top", 0x9, true, {50, 60}, false, {}, true, {2, 3}, 2, 3, {27, 41, 50, 60}, {27, 41, 50, 60}},
        {"trimmed", 0xC6, true, {0, 0}, true, {84, 25}, false, {}, 2, 10, {0, 0, 83, 24}, {0, 0, 79, 19}},
        {"one more", 0x306, true, {0, 0}, true, {84, 25}, false, {}, 3, 11, {0, 0, 83, 24}, {0, 0, 87, 29}},
        {"smaller of both", 0x6, true, {0, 0}, true, {40, 40}, true, {2, 3}, 2, 3, {0, 0, 23, 19}, {0, 0, 23, 19}},
        {"larger of both", 0x36, true, {0, 0}, true, {40, 40}, true, {2, 3}, 4, 5, {0, 0, 39, 39}, {0, 0, 39, 39}},
    };
    for (const Placement &c : cases) {
        SCOPED_TRACE(c.name);
        VUta a = keep(VUtaCreate(c.flags, c.anchored ? &c.anchor : nullptr, c.sized ? c.size : nullptr,
                                 c.celled ? c.cells : nullptr, 0, nullptr));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(VUtaGetHeight(a), c.rows);
        EXPECT_EQ(VUtaGetWidth(a), c.columns);
        double box[4];
        VUtaBox(a, box);
        EXPECT_EQ(std::vector<double>(box, box + 4), std::vector<double>(c.box, c.box + 4));
        EXPECT_EQ(std::vector<double>(a->grid, a->grid + 4), std::vector<double>(c.grid, c.grid + 4));
        EXPECT_EQ(VUtaGetCharSize(a), 1);  // 0 means 1
    }
}

TEST_F(TextArea, CreateRefusesAreasWithoutCellsOrTooWide) {
    // The two widths sit on either side of the limit: 256 columns are refused and 255 accepted.
    const int16_t wide[2] = {1, 256}, widest[2] = {1, 255};
    // One box has no width at all, the other is one unit narrower than a character of 8. Neither
    // holds a whole column.
    const double flat[2] = {0, 10}, narrow[2] = {7, 10};
    EXPECT_EQ(VUtaCreate(0, nullptr, nullptr, wide, 1, nullptr), nullptr);
    EXPECT_EQ(VUtaCreate(0, nullptr, flat, nullptr, 1, nullptr), nullptr);
    EXPECT_EQ(VUtaCreate(0, nullptr, narrow, nullptr, 1, nullptr), nullptr);
    const double deep[2] = {8, 10.0 * 40000};  // more rows than a 16-bit count holds
    EXPECT_EQ(VUtaCreate(0, nullptr, deep, nullptr, 1, nullptr), nullptr);
    VUta a = keep(VUtaCreate(0, nullptr, nullptr, widest, 1, nullptr));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(VUtaGetWidth(a), VUtaGetMaxWidth());
    EXPECT_EQ(VUtaGetMaxWidth(), 255);
}

TEST_F(TextArea, CreateRefusesADeviceThatMeasuresNoCell) {
    // A zero text size would divide by zero when counting cells.
    rec::table_of(dev_)[GR_OP_TEXTSIZE] = [](intptr_t, intptr_t w, intptr_t h, intptr_t) -> intptr_t {
        *reinterpret_cast<double *>(w) = 0.0;
        *reinterpret_cast<double *>(h) = 0.0;
        // The replaced call reports success, so the refusal has to come from the zero sizes and
        // not from a failed measurement.
        return 1;
    };
    EXPECT_EQ(VUtaCreate(0, nullptr, nullptr, nullptr, 1, nullptr), nullptr);
}

TEST_F(TextArea, NewAreaHoldsBlanksADefaultCursorAndDefaultColours) {
    // With no colour table passed, the area asks the device for an index for each of its 16 slots.
    // This is the index the device answers with.
    rec::settings().index = 42;
    VUta a = keep(VUtaCreate(0x6, nullptr, nullptr, nullptr, 3, nullptr));
    ASSERT_NE(a, nullptr);
    int asked = 0;
    for (const std::string &s : rec::lines())
        asked += s.rfind("40 rgbtoindex", 0) == 0;
    EXPECT_EQ(asked, 16);
    EXPECT_EQ(VUtaGetColor(a, 15), 42);
    EXPECT_EQ(row(a, 23), std::string(80, ' '));
    EXPECT_EQ(attr(a, 5, 7), 0x10);
    // A new row is marked changed over its full width, so the first drawing covers every cell
    // without a separate redraw.
    EXPECT_EQ(span(a, 23), std::make_pair(0, 79));
    VUtaPos pos;
    EXPECT_EQ(VUtaGetCursorPos(a, &pos), &pos);
    // The cursor starts at -1, -1, which is outside the grid.
    EXPECT_EQ(pos.row, -1);
    EXPECT_EQ(pos.column, -1);
    EXPECT_EQ(VUtaGetCursorStyle(a, nullptr), 1u);
    EXPECT_EQ(a->cursorChanged, 1);
    EXPECT_EQ(VUtaGetCharSize(a), 3);
}

TEST_F(TextArea, NullAreasAndBadSlots) {
    VUtaPos pos{5, 5};
    EXPECT_EQ(VUtaDestroy(nullptr), 0);
    EXPECT_EQ(VUtaGetHeight(nullptr), 0);
    EXPECT_EQ(VUtaGetWidth(nullptr), 0);
    EXPECT_EQ(VUtaGetCharSize(nullptr), -1);
    EXPECT_EQ(VUtaGetColor(nullptr, 0), -1);
    EXPECT_EQ(VUtaSetColor(nullptr, 0, 1), -1);
    EXPECT_EQ(VUtaGetCursorStyle(nullptr, nullptr), 0u);
    // A null area still writes the position: the 5 set above has to become 0.
    VUtaGetCursorPos(nullptr, &pos);
    EXPECT_EQ(pos.row, 0);
    EXPECT_EQ(VUtaDraw(nullptr, nullptr), 0);
    EXPECT_EQ(VUtaPutChar(nullptr, 'x', 0x10, nullptr, 1), 0);
    VUta a = make(2, 2);
    // Slots run from 0 to 15, so 16 and -1 are the nearest values outside on either side.
    EXPECT_EQ(VUtaGetColor(a, 16), -1);
    EXPECT_EQ(VUtaGetColor(a, -1), -1);
    EXPECT_EQ(VUtaSetColor(a, 16, 1), -1);
}

// ---- Writers and changed spans ----

TEST_F(TextArea, PutCharStopsAtTheRowEndAndSkipsColumnsLeftOfTheGrid) {
    // Columns left of the grid use up the count: five characters from column -2 lose two and write
    // columns 0 to 2. From column -9 nothing reaches the grid, yet the result is 1, as it is for a
    // count of 0. A start at or beyond the right edge, or a row outside the grid, gives 0.
    // Wherever no cell is written the span stays empty.
    struct Case {
        int row, column, count, result;
        const char *text;
        std::pair<int, int> span;
    } cases[] = {
        {0, -2, 5, 1, "xxx   ", {0, 2}},
        {0, 4, 10, 1, "    xx", {4, 5}},
        {0, 1, 0, 1, "      ", {255, 0}},
        {0, 6, 1, 0, "      ", {255, 0}},
        {0, -9, 5, 1, "      ", {255, 0}},
        {1, 0, 1, 0, "      ", {255, 0}},
        {-1, 0, 1, 0, "      ", {255, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column) + " x" + std::to_string(c.count));
        VUta a = make(1, 6);
        clean(a);
        VUtaPos at{static_cast<int16_t>(c.row), static_cast<int16_t>(c.column)};
        EXPECT_EQ(VUtaPutChar(a, 'x', 0x23, &at, c.count), c.result);
        EXPECT_EQ(row(a, 0), c.text);
        EXPECT_EQ(span(a, 0), c.span);
    }
}

TEST_F(TextArea, PutStringConsumesCharactersLeftOfTheGrid) {
    VUta a = make(2, 6);
    clean(a);
    // Of the four characters allowed, "a" falls on column -1 and is lost, so "bcd" lands on
    // columns 0 to 2.
    VUtaPos at{1, -1};
    EXPECT_EQ(VUtaPutString(a, "abcdef", 0x31, &at, 4), 1);
    EXPECT_EQ(row(a, 1), "bcd   ");
    EXPECT_EQ(attr(a, 1, 2), 0x31);
    EXPECT_EQ(span(a, 1), std::make_pair(0, 2));
    EXPECT_EQ(span(a, 0), std::make_pair(255, 0));
    at = VUtaPos{0, 4};
    EXPECT_EQ(VUtaPutString(a, "abcdef", 0x31, &at, 99), 1);  // stops at the row end
    EXPECT_EQ(row(a, 0), "    ab");
    EXPECT_EQ(VUtaPutString(a, nullptr, 0x31, &at, 1), 0);
    EXPECT_EQ(VUtaPutString(a, "abc", 0x31, nullptr, 2), 1);  // null position: (0, 0)
    EXPECT_EQ(row(a, 0), "ab  ab");
}

TEST_F(TextArea, SwapAndRecolorChangeAttributesOnly) {
    VUta a = make(1, 4);
    put_rows(a, {"abcd"});
    VUtaPos at{0, 1};
    // Gives columns 1 and 2 the attribute 0x52 and leaves the others at 0x10, so the swap below
    // meets two different values.
    VUtaRecolor(a, 0x52, &at, 2);
    clean(a);
    at.column = 2;
    // The count of 5 is cut at the row end. Swapping exchanges the halves of each attribute: 0x52
    // becomes 0x25 and 0x10 becomes 0x01, while column 1 keeps 0x52.
    EXPECT_EQ(VUtaSwapColor(a, &at, 5), 1);
    EXPECT_EQ(row(a, 0), "abcd");
    EXPECT_EQ(attr(a, 0, 1), 0x52);
    EXPECT_EQ(attr(a, 0, 2), 0x25);
    EXPECT_EQ(attr(a, 0, 3), 0x01);
    EXPECT_EQ(span(a, 0), std::make_pair(2, 3));
}

TEST_F(TextArea, FillRectNormalisesAndClips) {
    VUta a = make(3, 4);
    clean(a);
    // The fields are row, column, row, column. Sorted, they give rows 1 to 2 and columns 2 to 5,
    // and the grid cuts the columns at 3.
    VUtaRect r{2, 5, 1, 2};  // corners in any order, partly outside
    EXPECT_EQ(VUtaFillRect(a, &r, '#', 0x40), 1);
    EXPECT_EQ(row(a, 0), "    ");
    EXPECT_EQ(row(a, 1), "  ##");
    EXPECT_EQ(row(a, 2), "  ##");
    EXPECT_EQ(span(a, 1), std::make_pair(2, 3));
    VUtaRect outside{5, 0, 7, 3};
    EXPECT_EQ(VUtaFillRect(a, &outside, '#', 0x40), 0);
    // A null rectangle stands for the whole grid.
    EXPECT_EQ(VUtaFillRect(a, nullptr, '.', 0x40), 1);
    EXPECT_EQ(row(a, 0), "....");
}

TEST_F(TextArea, RecolorAreaRunningRangeAndRectangle) {
    // Rows of the 4 x 8 area: which columns took the attribute, as a mask.
    auto mask = [&](VUta a, int r) {
        // Untouched cells still have the 0x10 of a new area, so comparing with 0x77 shows exactly
        // what was recoloured.
        std::string s;
        for (int c = 0; c < 8; c++)
            s += attr(a, r, c) == 0x77 ? '#' : '.';
        return s;
    };
    // A running range goes from one position to the other as text does: (1,5) to (3,2) takes the
    // end of row 1, all of row 2 and the start of row 3. Mode 1 takes columns 2 to 5 in each of
    // these rows. The modes 0 and 2 differ when the range starts above the grid: mode 0 keeps the
    // start column 5 in row 0, while mode 2 colours row 0 from its first column.
    struct Case {
        const char *name;
        VUtaPos range[2];
        int mode, result;
        const char *rows[4];
    } cases[] = {
        {"running", {{1, 5}, {3, 2}}, 0, 1, {"........", ".....###", "########", "###....."}},
        {"running reversed", {{3, 2}, {1, 5}}, 0, 1, {"........", ".....###", "########", "###....."}},
        {"rectangle", {{1, 5}, {3, 2}}, 1, 1, {"........", "..####..", "..####..", "..####.."}},
        {"same row", {{2, 6}, {2, 1}}, 0, 1, {"........", "........", ".######.", "........"}},
        {"mode 2 from above", {{-1, 5}, {1, 2}}, 2, 1, {"########", "###.....", "........", "........"}},
        {"mode 0 from above", {{-1, 5}, {1, 2}}, 0, 1, {".....###", "###.....", "........", "........"}},
        {"mode 2 past the end", {{2, 3}, {9, 1}}, 2, 1, {"........", "........", "...#####", "########"}},
        {"below the grid", {{4, 0}, {6, 3}}, 0, 0, {"........", "........", "........", "........"}},
        {"right of the grid", {{1, 8}, {1, 9}}, 0, 0, {"........", "........", "........", "........"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VUta a = make(4, 8);
        EXPECT_EQ(VUtaRecolorArea(a, 0x77, c.range, c.mode), c.result);
        for (int r = 0; r < 4; r++)
            EXPECT_EQ(mask(a, r), c.rows[r]) << "row " << r;
    }
}

TEST_F(TextArea, MoveRectCopiesFromTheFarSideAndMarksOneColumnMore) {
    VUta a = make(3, 4);
    put_rows(a, {"aaaa", "bbbb", "cccc"});
    clean(a);
    // Moving down overlaps source and target, so the bottom row has to be copied first. Going from
    // the top, row 2 would receive the "aaaa" just written to row 1. Row 0 is a source only and
    // stays unmarked.
    EXPECT_EQ(VUtaMoveRect(a, nullptr, 1, 0), 1);
    EXPECT_EQ(row(a, 0), "aaaa");
    EXPECT_EQ(row(a, 1), "aaaa");
    EXPECT_EQ(row(a, 2), "bbbb");
    EXPECT_EQ(span(a, 0), std::make_pair(255, 0));
    EXPECT_EQ(span(a, 1), std::make_pair(0, 3));

    VUta b = make(2, 6);
    put_rows(b, {"abcdef", "ghijkl"});
    clean(b);
    // Columns 1 to 3 of row 0, holding "bcd". Moved right by 2 they fill columns 3 to 5, and the
    // marked span starts one column earlier, at 2.
    VUtaRect r{0, 1, 0, 3};
    EXPECT_EQ(VUtaMoveRect(b, &r, 0, 2), 1);  // right: the span grows on the left
    EXPECT_EQ(row(b, 0), "abcbcd");
    EXPECT_EQ(span(b, 0), std::make_pair(2, 5));
    clean(b);
    // The source now reads "bcb" after the previous move. It lands on columns 0 to 2 of row 1, and
    // the span reaches one column further, to 3.
    EXPECT_EQ(VUtaMoveRect(b, &r, 1, -1), 1);  // left and down: grows on the right
    EXPECT_EQ(row(b, 1), "bcbjkl");
    EXPECT_EQ(span(b, 1), std::make_pair(0, 3));
    EXPECT_EQ(span(b, 0), std::make_pair(255, 0));
}

TEST_F(TextArea, MoveRectCutsWhatLeavesTheGrid) {
    VUta a = make(2, 6);
    put_rows(a, {"abcdef", "ghijkl"});
    // Only columns 4 and 5 stay inside after a shift of four to the left, so "ef" lands at the row
    // start and the rest keeps its content.
    EXPECT_EQ(VUtaMoveRect(a, nullptr, 0, -4), 1);
    EXPECT_EQ(row(a, 0), "efcdef");
    EXPECT_EQ(VUtaMoveRect(a, nullptr, 2, 0), 0);    // nothing stays in the grid
    EXPECT_EQ(VUtaMoveRect(a, nullptr, -40000, 0), 0);
    // A move by nothing counts as a success, whereas a rectangle that lies wholly outside fails
    // even with a zero offset.
    EXPECT_EQ(VUtaMoveRect(a, nullptr, 0, 0), 1);
    VUtaRect outside{3, 0, 4, 2};
    EXPECT_EQ(VUtaMoveRect(a, &outside, 0, 0), 0);
}

TEST_F(TextArea, CopyRectBetweenAreas) {
    VUta s = make(2, 3);
    put_rows(s, {"abc", "def"});
    VUta d = make(3, 4);
    clean(d);
    // The target is two columns wide and the source three, so two columns are copied for each of
    // the two rows.
    VUtaRect dr{1, 2, 2, 3}, sr{0, 0, 1, 2};
    EXPECT_EQ(VUtaCopyRect(d, &dr, s, &sr), 1);  // shortened to the smaller width
    EXPECT_EQ(row(d, 1), "  ab");
    EXPECT_EQ(row(d, 2), "  de");
    EXPECT_EQ(span(d, 1), std::make_pair(2, 3));
    EXPECT_EQ(span(d, 0), std::make_pair(255, 0));

    // Target column -1 is cut off together with its source column 0. The copy therefore starts
    // with "b" at column 0 instead of shifting "a" into the grid.
    VUtaRect left{0, -1, 0, 1}, whole_row{0, 0, 0, 2};
    EXPECT_EQ(VUtaCopyRect(d, &left, s, &whole_row), 1);  // the cut moves the source edge
    EXPECT_EQ(row(d, 0), "bc  ");
    EXPECT_EQ(VUtaCopyRect(nullptr, &left, nullptr, &whole_row), 0);
    VUtaRect gone{5, 0, 6, 1};
    EXPECT_EQ(VUtaCopyRect(d, &gone, s, nullptr), 0);
}

TEST_F(TextArea, CopyRectNeverReadsOutsideTheSourceGrid) {
    VUta s = make(1, 3);
    put_rows(s, {"abc"});
    VUta d = make(1, 6);
    put_rows(d, {"......"});
    // The source rectangle asks for columns 1 to 5 but the area ends at column 2, so two cells are
    // copied and the dots after them remain.
    VUtaRect sr{0, 1, 0, 5}, dr{0, 0, 0, 4};
    EXPECT_EQ(VUtaCopyRect(d, &dr, s, &sr), 1);
    EXPECT_EQ(row(d, 0), "bc....");
    // This one starts right behind the last source column, which leaves nothing to copy.
    VUtaRect beyond{0, 3, 0, 9};
    EXPECT_EQ(VUtaCopyRect(d, &dr, s, &beyond), 0);
}

TEST_F(TextArea, CopyRectWithinOneAreaMoves) {
    VUta a = make(2, 4);
    put_rows(a, {"abcd", "efgh"});
    // A null source means the target area itself. The columns overlap by two, so a plain
    // left-to-right copy would repeat "a" across the row.
    VUtaRect dr{0, 1, 1, 3}, sr{0, 0, 1, 2};
    EXPECT_EQ(VUtaCopyRect(a, &dr, nullptr, &sr), 1);  // overlapping: no cell lost
    EXPECT_EQ(row(a, 0), "aabc");
    EXPECT_EQ(row(a, 1), "eefg");
}

TEST_F(TextArea, FillWithStringList) {
    VUsl list = VUslCreate(4);
    for (const char *s : {"hello world", "ab", "xyz"})
        VUslAddString(list, s);
    VUta a = make(3, 5);
    // The two numbers are the first string and the first character to show. From character 2,
    // "hello world" gives "llo w" in five columns, "ab" has nothing left and "xyz" gives "z". The
    // remainder of each row is blanked and takes the new attribute too.
    EXPECT_EQ(VUtaFillWithStringList(a, list, nullptr, 0, 2, 0x30), 1);
    EXPECT_EQ(row(a, 0), "llo w");
    EXPECT_EQ(row(a, 1), "     ");
    EXPECT_EQ(row(a, 2), "z    ");
    EXPECT_EQ(attr(a, 1, 4), 0x30);

    put_rows(a, {"QQQQQ", "QQQQQ", "QQQQQ"});
    // The position says where filling starts, not where the list starts. The list stays lined up
    // with the grid's top left corner, so cell (1,1) shows character 1 of string 1, the "b" of
    // "ab".
    VUtaPos at{1, 1};
    EXPECT_EQ(VUtaFillWithStringList(a, list, &at, 0, 0, 0x30), 1);
    EXPECT_EQ(row(a, 0), "QQQQQ");
    EXPECT_EQ(row(a, 1), "Qb   ");
    EXPECT_EQ(VUtaFillWithStringList(a, list, nullptr, 2, 0, 0x30), 1);  // rows past the list: blank
    EXPECT_EQ(row(a, 0), "xyz  ");
    EXPECT_EQ(row(a, 2), "     ");
    at.row = 3;
    EXPECT_EQ(VUtaFillWithStringList(a, list, &at, 0, 0, 0x30), 0);
    VUslDestroy(list);
}

TEST_F(TextArea, GetStringCopiesUpToTheRowEnd) {
    VUta a = make(1, 4);
    put_rows(a, {"abcd"});
    VUtaPos at{0, 1};
    VUtaRecolor(a, 0x45, &at, 1);
    char buf[16];
    uint8_t attribute = 0;
    EXPECT_EQ(VUtaGetString(a, buf, &attribute, &at, 2), buf);
    EXPECT_STREQ(buf, "bc");
    // The attribute returned is that of the first cell copied, the one recoloured above, and not
    // the 0x10 of the next cell.
    EXPECT_EQ(attribute, 0x45);
    EXPECT_EQ(VUtaGetString(a, buf, nullptr, &at, 10), buf);
    EXPECT_STREQ(buf, "bcd");
    at.row = 1;
    EXPECT_EQ(VUtaGetString(a, buf, nullptr, &at, 2), nullptr);
    EXPECT_EQ(VUtaGetString(a, nullptr, nullptr, nullptr, 2), nullptr);
}

TEST_F(TextArea, SetColorMarksExactlyTheCellsShowingTheSlot) {
    VUta a = make(2, 4);
    VUtaFillRect(a, nullptr, ' ', 0x23);
    VUtaPos p{0, 1}, q{1, 2};
    // One cell uses slot 1 for its text (0x12) and the other for its background (0x41), so both
    // halves of the attribute have to be looked at. The surrounding 0x23 uses neither and stays
    // unmarked.
    VUtaRecolor(a, 0x12, &p, 1);
    VUtaRecolor(a, 0x41, &q, 1);
    clean(a);
    // The result is the colour that the slot held before.
    EXPECT_EQ(VUtaSetColor(a, 1, 555), 101);
    EXPECT_EQ(VUtaGetColor(a, 1), 555);
    EXPECT_EQ(span(a, 0), std::make_pair(1, 1));
    EXPECT_EQ(span(a, 1), std::make_pair(2, 2));
}

// ---- Drawing ----

TEST_F(TextArea, FirstDrawDrawsEveryCellThenOnlyWhatChanged) {
    VUta a = make(3, 4);
    EXPECT_EQ(VUtaDraw(a, nullptr), 1);
    // Rows are drawn from the top. The text position of row r is 29 - 10 * (r + 1), which gives
    // 19, 9 and -1 for the three rows. The last call sets the viewport back to the full device.
    EXPECT_EQ(drawn(), (Lines{"V null null", "V null null", "T 101/100 (0,19) \"    \"",
                              "T 101/100 (0,9) \"    \"", "T 101/100 (0,-1) \"    \"", "V (0,0) (639,479)"}));
    forget();
    EXPECT_EQ(VUtaDraw(a, nullptr), 1);
    EXPECT_EQ(texts(), Lines{});
    VUtaPos at{1, 2};
    VUtaPutChar(a, 'x', 0x23, &at, 1);
    // The assignment yields at itself, so its address can be passed in the same expression.
    VUtaPutChar(a, '\t', 0x23, &(at = VUtaPos{2, 0}), 1);
    forget();
    EXPECT_EQ(VUtaDraw(a, nullptr), 1);
    EXPECT_EQ(texts(), (Lines{"T 102/103 (16,9) \"x\"", "T 102/103 (0,-1) \" \""}));  // a tab shows as a space
    EXPECT_EQ(span(a, 1), std::make_pair(255, 0));
}

TEST_F(TextArea, RedrawDrawsRunsOfEqualAttribute) {
    VUta a = make(1, 4);
    put_rows(a, {"abcd"});
    VUtaPos at{0, 1};
    VUtaRecolor(a, 0x32, &at, 2);
    clean(a);
    EXPECT_EQ(VUtaRedraw(a, nullptr), 1);
    // Neighbouring cells with the same attribute go out as one string, and a new string starts
    // where the attribute changes. Each begins at 8 times its first column.
    EXPECT_EQ(texts(), (Lines{"T 101/100 (0,-1) \"a\"", "T 103/102 (8,-1) \"bc\"", "T 101/100 (24,-1) \"d\""}));
}

TEST_F(TextArea, CursorStylesAndTheOldCursorCell) {
    VUta a = make(3, 4);
    put_rows(a, {"abcd", "efgh", "ijkl"});
    clean(a);
    VUtaPos at{1, 1};
    VUtaSetCursorPos(a, &at);
    // Style 2 swaps the colours of the cell below the cursor, so 0x10 shows as 100/101 and the
    // attribute 0x99 does not appear in the drawing.
    EXPECT_EQ(VUtaSetCursorStyle(a, 2, 0x99), 1);
    EXPECT_EQ(VUtaDraw(a, nullptr), 1);
    EXPECT_EQ(texts(), (Lines{"T 100/101 (8,9) \"f\""}));  // reverse video
    forget();
    at = VUtaPos{2, 3};
    VUtaSetCursorPos(a, &at);
    // Style 3 draws the cell in the cursor's own attribute, here 104/105. The cell the cursor has
    // left is drawn first in its own colours, or it would stay reversed.
    VUtaSetCursorStyle(a, 3, 0x45);
    uint8_t attribute = 0;
    EXPECT_EQ(VUtaGetCursorStyle(a, &attribute), 3u);
    EXPECT_EQ(attribute, 0x45);
    EXPECT_EQ(VUtaDraw(a, nullptr), 1);
    EXPECT_EQ(texts(), (Lines{"T 101/100 (8,9) \"f\"", "T 104/105 (24,-1) \"l\""}));
    forget();
    EXPECT_EQ(VUtaDraw(a, nullptr), 1);  // unchanged: nothing
    EXPECT_EQ(drawn().size(), 2u);       // the viewport calls only
    VUtaPutChar(a, 'L', 0x10, &at, 1);   // the cursor cell changed: drawn again over it
    forget();
    VUtaDraw(a, nullptr);
    EXPECT_EQ(texts(), (Lines{"T 101/100 (24,-1) \"L\"", "T 104/105 (24,-1) \"L\""}));
    forget();
    // Style 1 draws a line along the bottom of the cell, from x 24 to 31, after the plain cell.
    // Entry 0 of the recorded calls sets the viewport, hence the indexes 1 and 2.
    VUtaSetCursorStyle(a, 1, 0);
    VUtaDraw(a, nullptr);
    EXPECT_EQ(drawn()[1], "T 101/100 (24,-1) \"L\"");  // the old cursor cell, plain
    EXPECT_EQ(drawn()[2], "L 101/100 (24,-1) (31,-1) 2 0");
    forget();
    VUtaSetCursorStyle(a, 9, 0);
    VUtaDraw(a, nullptr);
    EXPECT_EQ(texts(), (Lines{"T 101/100 (24,-1) \"L\""}));  // style 9 draws no cursor
}

TEST_F(TextArea, MarginsArePaintedOnceInSlotZero) {
    const double size[2] = {84, 20};
    const GRpoint at{0, 0};
    VUta a = keep(VUtaCreate(0x46, &at, size, nullptr, 1, colours()));  // grid width trimmed to 80
    ASSERT_NE(a, nullptr);
    VUtaDraw(a, nullptr);
    // The box is 84 wide and the grid 80, so the strip from x 80 to 83 belongs to no cell and has
    // to be filled separately, in the colour of slot 0.
    EXPECT_EQ(drawn()[1], "F 100 (80,0) (83,19)");
    forget();
    VUtaDraw(a, nullptr);
    for (const std::string &s : drawn())
        EXPECT_NE(s[0], 'F');
    VUtaSetColor(a, 0, 200);  // a new background brings them back
    forget();
    VUtaDraw(a, nullptr);
    EXPECT_EQ(drawn()[1], "F 200 (80,0) (83,19)");

    const double tall[2] = {80, 25};
    VUta b = keep(VUtaCreate(0x86, &at, tall, nullptr, 1, colours()));
    forget();
    VUtaDraw(b, nullptr);
    // The area is anchored at its lower left corner, so the height left over by two rows of 10
    // lies at the top, from y 20 to 24.
    EXPECT_EQ(drawn()[1], "F 100 (0,20) (79,24)");  // the strip above the grid
}

TEST_F(TextArea, AreasWithAWholeCellGridPaintMarginsOnlyOnRedraw) {
    const double size[2] = {84, 25};
    const GRpoint at{0, 0};
    VUta a = keep(VUtaCreate(0xC6, &at, size, nullptr, 1, colours()));
    ASSERT_NE(a, nullptr);
    VUtaDraw(a, nullptr);
    for (const std::string &s : drawn())
        EXPECT_NE(s[0], 'F');
    forget();
    VUtaRedraw(a, nullptr);
    Lines fills;
    for (const std::string &s : drawn())
        if (s[0] == 'F')
            fills.push_back(s);
    // The upper strip spans the full width of the box and the right strip its full height, so the
    // two share the corner from (80,20) to (83,24).
    EXPECT_EQ(fills, (Lines{"F 100 (0,20) (83,24)", "F 100 (80,0) (83,24)"}));
}

TEST_F(TextArea, ClipListLimitsTheCellsAndSetsTheViewport) {
    VUta a = make(3, 4);
    put_rows(a, {"abcd", "efgh", "ijkl"});
    clean(a);
    // Sorted, this is (8,10) to (15,19), exactly the cell in row 1, column 1. The list of clip
    // rectangles ends with a null pointer.
    const double clip[4] = {15, 19, 8, 10};  // corners in any order
    const double *list[2] = {clip, nullptr};
    EXPECT_EQ(VUtaRedraw(a, list), 1);
    EXPECT_EQ(drawn(), (Lines{"V (8,10) (15,19)", "V (8,10) (15,19)", "T 101/100 (8,9) \"f\"", "V (0,0) (639,479)"}));
}

TEST_F(TextArea, DrawReportsFailureButFinishesThePass) {
    VUta a = make(2, 2);
    // Every text call now reports failure. The drawing still has to restore the viewport and clear
    // its marks, so a later VUtaDraw does not repeat the failed cells by itself.
    rec::settings().result[GR_OP_TEXT] = 0;
    EXPECT_EQ(VUtaDraw(a, nullptr), 0);
    EXPECT_EQ(drawn().back(), "V (0,0) (639,479)");
    EXPECT_EQ(span(a, 1), std::make_pair(255, 0));
    EXPECT_EQ(a->cursorChanged, 0);
}

TEST_F(TextArea, ReversedDrawingMirrorsColumnsAndText) {
    VUta a = make(1, 4);
    put_rows(a, {"abcd"});
    VUtaPos at{0, 2};
    // Splits the row into "ab" and "cd" by attribute, so the two runs can be told apart in the
    // mirrored output.
    VUtaRecolor(a, 0x20, &at, 2);
    clean(a);
    EXPECT_EQ(VUtaRedrawReversed(a, nullptr), 1);
    // Column 0 is now at the right edge. The run "ab" covers x 16 to 31 and is sent as "ba", while
    // "cd" covers x 0 to 15 and is sent as "dc". Each text position lies one unit left of its run.
    EXPECT_EQ(texts(), (Lines{"T 101/100 (15,-1) \"ba\"", "T 102/100 (-1,-1) \"dc\""}));
    // A clip rectangle over the left screen column covers the last cell.
    const double clip[4] = {0, 0, 7, 9};
    const double *list[2] = {clip, nullptr};
    forget();
    VUtaRedrawReversed(a, list);
    EXPECT_EQ(texts(), (Lines{"T 102/100 (-1,-1) \"d\""}));
    forget();
    VUtaRedraw(a, list);  // the direction is back to left to right
    EXPECT_EQ(texts(), (Lines{"T 101/100 (0,-1) \"a\""}));
}

TEST_F(TextArea, ScreenPointsAndCells) {
    VUta a = make(3, 4);  // grid (0, 0) - (31, 29)
    struct Case {
        double x, y;
        int result, row, column, reversedColumn;
    } cases[] = {
        {9, 15, 1, 1, 1, 2}, {31, 29, 1, 0, 3, 0}, {0, 0, 1, 2, 0, 3}, {30, 29, 1, 0, 3, 0},
        {32, 0, 0, 0, 0, 0}, {0, -1, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        GRpoint p{c.x, c.y};
        VUtaPos pos{-7, -7};
        EXPECT_EQ(VUtaScreenToChar(a, &p, &pos), c.result);
        if (c.result) {
            EXPECT_EQ(pos.row, c.row);
            EXPECT_EQ(pos.column, c.column);
            EXPECT_EQ(VUtaScreenToCharReversed(a, &p, &pos), 1);
            EXPECT_EQ(pos.column, c.reversedColumn);
        }
    }
    double s[4];
    VUtaRect r{1, 1, 2, 2};
    EXPECT_EQ(VUtaCharToScreen(a, &r, s), 1);
    // Columns 1 to 2 give x from 8 to 3 * 8 - 1 = 23. The bottom is the text position of row 2, 29
    // - 3 * 10 = -1, and two rows of 10 above it end at 18.
    EXPECT_EQ(std::vector<double>(s, s + 4), (std::vector<double>{8, -1, 23, 18}));
    EXPECT_EQ(VUtaCharToScreen(a, nullptr, s), 1);
    EXPECT_EQ(std::vector<double>(s, s + 4), (std::vector<double>{0, -1, 31, 28}));
    VUtaRect outside{0, 0, 3, 0};
    EXPECT_EQ(VUtaCharToScreen(a, &outside, s), 0);
}

TEST_F(TextArea, PointsInAPartialLastColumnGiveTheLastCell) {
    const double size[2] = {36, 10};  // 4 whole columns and half of one
    const GRpoint at{0, 0};
    VUta a = keep(VUtaCreate(0x6, &at, size, nullptr, 1, colours()));
    ASSERT_EQ(VUtaGetWidth(a), 4);
    // Dividing gives 34 / 8 = 4, one past the last column. The point is still inside the box, so
    // the answer is held at column 3.
    GRpoint p{34, 5};
    VUtaPos pos;
    EXPECT_EQ(VUtaScreenToChar(a, &p, &pos), 1);
    EXPECT_EQ(pos.column, 3);
}

TEST_F(TextArea, SortHelpers) {
    VUtaRect r{5, 7, 1, 2};
    // Rows and columns are sorted independently, so the result need not contain either of the
    // original corners.
    EXPECT_EQ(VUtaCrSort(&r), &r);
    EXPECT_EQ(r.row1, 1);
    EXPECT_EQ(r.column1, 2);
    EXPECT_EQ(r.row2, 5);
    EXPECT_EQ(r.column2, 7);
    VUtaPos range[2] = {{3, 1}, {1, 5}};
    // Here whole positions change places by row and each column stays with its row, as a running
    // range needs.
    VUtaCrAreaSort(range);
    EXPECT_EQ(range[0].row, 1);
    EXPECT_EQ(range[0].column, 5);
    VUtaPos same[2] = {{1, 5}, {1, 2}};
    VUtaCrAreaSort(same);  // the same row: left as it is
    EXPECT_EQ(same[0].column, 5);
}

// ---- On the metafile device ----

TEST(TextAreaMetafile, DrawWritesTheChangedSpansAsText) {
    mftest::reset_frontend();
    mftest::TempDir dir;
    {
        mftest::Metafile mf(dir);
        ASSERT_TRUE(mf.open());
        const int16_t cells[2] = {2, 3};
        const GRpoint at{10, 10};
        VUta a = VUtaCreate(0x6, &at, nullptr, cells, 1, nullptr);
        ASSERT_NE(a, nullptr);
        // The cell size is read from the area because this device measures its own characters. The
        // 8 x 10 of the recording device does not apply here.
        const long cw = static_cast<long>(a->charWidth), ch = static_cast<long>(a->charHeight);
        const long top = static_cast<long>(a->grid[3]);
        VUtaPos p{0, 0};
        VUtaPutString(a, "ab", 0x10, &p, 3);
        EXPECT_EQ(VUtaDraw(a, nullptr), 1);
        p = VUtaPos{1, 2};
        VUtaPutChar(a, 'z', 0x10, &p, 1);
        EXPECT_EQ(VUtaDraw(a, nullptr), 1);
        // The area goes while its device is still open. Closing the metafile afterwards yields the
        // output to decode.
        VUtaDestroy(a);
        mftest::Stream s = mftest::decode(mf.close());
        ASSERT_TRUE(s.ok) << s.error;
        std::vector<std::string> t;
        for (const mftest::Command &c : s.commands)
            if (c.letter == 't')
                t.push_back(mftest::describe(c));
        auto text = [&](long x, long y, const char *what) {
            return "t " + std::to_string(x) + "," + std::to_string(y) + " \"" + what + "\"";
        };
        // The first drawing writes both rows in full because a new area is all changed, blanks
        // included. The second adds just the one cell at column 2 of the lower row.
        EXPECT_EQ(t, (std::vector<std::string>{text(10, top - ch, "ab "), text(10, top - 2 * ch, "   "),
                                               text(10 + 2 * cw, top - 2 * ch, "z")}));
    }
    mftest::reset_frontend();
}

}  // namespace
