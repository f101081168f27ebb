// Message panes: the registry of panes by text area, creating a pane from
// an area's rows, reconfiguring, adding and deleting lines, and the two
// displays (a page from a line on, the newest lines at the bottom) with
// wrapping, checked in the text area's cells and on the recording device.
#include "graphics/textarea_fixture.h"

#include <string>

#include "qn_grmsgpane.h"

namespace {

class MsgPane : public OnDevice {
protected:
    void TearDown() override {
        for (VUta a : made_) {
            VUmsgTerm(a);
            VUtaDestroy(a);
        }
        made_.clear();
        OnDevice::TearDown();
    }
    VUta make(int16_t rows, int16_t columns) {
        const int16_t cells[2] = {rows, columns};
        const GRpoint at{0, 0};
        VUta a = VUtaCreate(0x6, &at, nullptr, cells, 1, nullptr);
        if (a != nullptr)
            made_.push_back(a);
        return a;
    }
    static Lines rows(VUta a) {
        Lines out;
        char buf[256];
        for (int16_t r = 0; r < VUtaGetHeight(a); r++) {
            VUtaPos at{r, 0};
            out.push_back(VUtaGetString(a, buf, nullptr, &at, VUtaGetWidth(a)) ? buf : "<none>");
        }
        return out;
    }
    static void add(VUta a, std::initializer_list<const char *> lines, int attribute = 0x20) {
        for (const char *s : lines)
            VUmsgAdd(a, s, attribute);
    }
    static uint8_t attr(VUta a, int r, int c) { return a->cells[2 * (r * a->columns + c) + 1]; }

    std::vector<VUta> made_;
};

TEST_F(MsgPane, NewestAtBottomStacksWrappedLinesUpward) {
    VUta a = make(3, 10);
    add(a, {"a", "bbbbbbbbbbbb", "c"});
    EXPECT_EQ(VUmsgDisplay(a, 0, 1, nullptr), 1);
    EXPECT_EQ(rows(a), (Lines{"bbbbbbbbbb", "bb        ", "c         "}));  // 'a' does not fit
    EXPECT_EQ(attr(a, 1, 1), 0x20);
    EXPECT_EQ(attr(a, 1, 2), 0x10);  // the rest of a short row

    VUta b = make(3, 10);
    add(b, {"a", "c"});
    EXPECT_EQ(VUmsgDisplay(b, 0, 1, nullptr), 1);
    EXPECT_EQ(rows(b), (Lines{"a         ", "c         ", "          "}));
}

TEST_F(MsgPane, NewestAtBottomShowsOnlyTheLowerRowsOfALineThatReachesAbove) {
    VUta a = make(2, 4);
    add(a, {"0123456789", "x"});
    EXPECT_EQ(VUmsgDisplay(a, 0, 1, nullptr), 1);
    EXPECT_EQ(rows(a), (Lines{"89  ", "x   "}));
}

TEST_F(MsgPane, EmptyLinesTakeOneBlankRowAtTheBottom) {
    VUta a = make(3, 4);
    VUtaFillRect(a, nullptr, '#', 0x10);  // whatever the rows held before
    add(a, {"top", "", "end"});
    EXPECT_EQ(VUmsgDisplay(a, 0, 1, nullptr), 1);
    EXPECT_EQ(rows(a), (Lines{"top ", "    ", "end "}));
}

TEST_F(MsgPane, PageFromAGivenLine) {
    VUta a = make(4, 5);
    add(a, {"zero", "one", "two-wraps", "three"});
    EXPECT_EQ(VUmsgDisplay(a, 1, 0, nullptr), 1);
    EXPECT_EQ(rows(a), (Lines{"one  ", "two-w", "raps ", "three"}));
    EXPECT_EQ(VUmsgDisplay(a, 3, 0, nullptr), 1);
    EXPECT_EQ(rows(a), (Lines{"three", "     ", "     ", "     "}));
    EXPECT_EQ(VUmsgDisplay(a, 9, 0, nullptr), 1);
    EXPECT_EQ(rows(a), (Lines(4, "     ")));
}

TEST_F(MsgPane, DisplayDrawsTheChangedRows) {
    VUta a = make(2, 3);
    VUtaDraw(a, nullptr);
    add(a, {"ab"});
    GRResetColors();
    rec::clear();
    EXPECT_EQ(VUmsgDisplay(a, 0, 0, nullptr), 1);
    Lines t = tafix::texts();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_NE(t[0].find("\"ab\""), std::string::npos);
    rec::settings().result[GR_OP_TEXT] = 0;
    VUmsgAdd(a, "cd", 0x10);
    EXPECT_EQ(VUmsgDisplay(a, 0, 0, nullptr), 0);
}

TEST_F(MsgPane, DeleteClosesTheGap) {
    VUta a = make(5, 4);
    add(a, {"l0", "l1", "l2", "l3", "l4"});
    EXPECT_EQ(VUmsgDelete(a, 3, 1), 1);
    VUmsgDisplay(a, 0, 0, nullptr);
    EXPECT_EQ(rows(a), (Lines{"l0  ", "l4  ", "    ", "    ", "    "}));
    VUmsgAdd(a, "new", 0x10);  // appended after the two kept lines
    VUmsgDisplay(a, 0, 0, nullptr);
    EXPECT_EQ(rows(a)[2], "new ");
}

TEST_F(MsgPane, DeleteNeverLeavesALineTwiceInTheArray) {
    // A full array: the line moved into the gap must not also stay in the
    // slot it came from, or shrinking and ending the pane would free it twice.
    VUta a = make(5, 4);
    add(a, {"l0", "l1", "l2", "l3", "l4"});
    EXPECT_EQ(VUmsgDelete(a, 1, 1), 1);
    EXPECT_EQ(VUmsgInit(a, 3, 3, 1), VUmsgHandle(reinterpret_cast<intptr_t>(a)));
    VUmsgInit(a, 6, 5, 1);  // the slots brought back into use are empty
    VUmsgDisplay(a, 0, 0, nullptr);
    EXPECT_EQ(rows(a), (Lines{"l0  ", "l2  ", "l3  ", "    ", "    "}));
}

TEST_F(MsgPane, DeleteOutsideTheLinesIsHarmless) {
    VUta a = make(3, 4);
    add(a, {"l0", "l1", "l2"});
    EXPECT_EQ(VUmsgDelete(a, -3, -1), 1);  // no such lines
    EXPECT_EQ(VUmsgDelete(a, 7, 9), 1);
    EXPECT_EQ(VUmsgDelete(a, -2, 0), 1);  // the part that exists goes
    EXPECT_EQ(VUmsgDelete(a, 1, 40), 1);
    VUmsgDisplay(a, 0, 0, nullptr);
    EXPECT_EQ(rows(a), (Lines{"l1  ", "    ", "    "}));
}

TEST_F(MsgPane, InitTakesTheAreasRowsAsFirstLines) {
    VUta a = make(3, 6);
    VUtaPos p{0, 0};
    VUtaPutString(a, "hello", 0x30, &p, 6);
    p.row = 1;
    VUtaPutString(a, "world", 0x40, &p, 6);
    const int32_t h = VUmsgInit(a, 0, 2, 5);
    EXPECT_GE(h, 0);
    VUtaFillRect(a, nullptr, ' ', 0x10);
    VUmsgAdd(a, "third", 0x50);
    EXPECT_EQ(VUmsgDisplay(a, 0, 0, nullptr), 1);
    EXPECT_EQ(rows(a), (Lines{"hello ", "world ", "third "}));
    EXPECT_EQ(attr(a, 0, 0), 0x30);
    EXPECT_EQ(attr(a, 1, 0), 0x40);
}

TEST_F(MsgPane, ReconfigureKeepsWhatFits) {
    VUta a = make(2, 4);
    add(a, {"l0", "l1", "l2", "l3"});
    const int32_t h = VUmsgHandle(reinterpret_cast<intptr_t>(a));
    EXPECT_EQ(VUmsgInit(a, 2, 9, 1), h);  // capacity 2: two lines stay
    VUmsgDisplay(a, 0, 0, nullptr);
    EXPECT_EQ(rows(a), (Lines{"l0  ", "l1  "}));
    EXPECT_EQ(VUmsgInit(a, 2, 1, 1), h);  // count 1: the second line goes
    VUmsgAdd(a, "x", 0x10);
    VUmsgDisplay(a, 0, 0, nullptr);
    EXPECT_EQ(rows(a), (Lines{"l0  ", "x   "}));
}

TEST_F(MsgPane, AddGrowsTheArray) {
    VUta a = make(2, 8);
    EXPECT_GE(VUmsgInit(a, 1, 0, 0), 0);  // growth 0 still makes room
    for (int i = 0; i < 40; i++)
        EXPECT_EQ(VUmsgAdd(a, ("m" + std::to_string(i)).c_str(), 0x10), 1);
    VUmsgDisplay(a, 0, 1, nullptr);
    EXPECT_EQ(rows(a), (Lines{"m38     ", "m39     "}));
}

TEST_F(MsgPane, RegistryHandlesAndSlots) {
    VUta a = make(2, 2), b = make(2, 2), c = make(2, 2);
    EXPECT_EQ(VUmsgHandle(reinterpret_cast<intptr_t>(a)), -1);
    EXPECT_EQ(VUmsgClear(a), 0);  // no pane yet
    EXPECT_EQ(VUmsgTerm(a), 0);
    const int32_t ha = VUmsgInit(a, 2, 0, 2);
    const int32_t hb = VUmsgInit(b, 2, 0, 2);
    EXPECT_NE(ha, hb);
    EXPECT_EQ(VUmsgHandle(reinterpret_cast<intptr_t>(b)), hb);
    EXPECT_EQ(VUmsgHandle(0), 0);  // a key below the slot count is a handle
    EXPECT_EQ(VUmsgHandle(hb), hb);
    EXPECT_EQ(VUmsgHandle(-1), -1);
    EXPECT_EQ(VUmsgTerm(a), 1);
    EXPECT_EQ(VUmsgHandle(reinterpret_cast<intptr_t>(a)), -1);
    EXPECT_EQ(VUmsgInit(c, 2, 0, 2), ha);  // the free slot is used again
    EXPECT_EQ(VUmsgAdd(a, "x", 0x10), 1);  // Add makes a pane for a
    EXPECT_GE(VUmsgHandle(reinterpret_cast<intptr_t>(a)), 0);
    EXPECT_EQ(VUmsgClear(a), 1);
    // A handle stands for its area; the handle of a free slot for none.
    auto key = [](int32_t h) { return reinterpret_cast<VUta>(static_cast<intptr_t>(h)); };
    EXPECT_EQ(VUmsgAdd(key(ha), "by handle", 0x10), 1);
    VUmsgDisplay(key(ha), 0, 0, nullptr);
    EXPECT_EQ(rows(c)[0], "by");
    EXPECT_EQ(rows(c)[1], " h");
    EXPECT_EQ(VUmsgTerm(b), 1);
    EXPECT_EQ(VUmsgInit(key(hb), 1, 0, 1), -1);
    EXPECT_EQ(VUmsgAdd(key(hb), "x", 0x10), 0);
    EXPECT_EQ(VUmsgTerm(key(hb)), 0);
}

}  // namespace
