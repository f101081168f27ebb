// The palette picker on the recording device: the grid's layout, the cells
// under points, cursor placement, and picking with the locator slots
// replaced by scripted events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/frontend_fixture.h"
#include "qn_grlocator.h"
#include "qn_grpalpick.h"

namespace {

// One scripted answer of the locator: the point it reports and the code it returns. In the picks
// below, code 0 keeps the polling going and any other code ends it.
struct Event {
    GRpoint at;
    int code;
};
std::vector<Event> script;
// Counts the calls of play, not the events used up, so it runs past the script's length once the
// last event repeats. Tests read it to see how often the device was asked.
size_t scripted = 0;

// A locator slot that plays the script, repeating its last event.
intptr_t play(intptr_t point, intptr_t, intptr_t, intptr_t) {
    // The script needs at least one event before play is called: on an empty vector size() - 1
    // wraps to the largest size_t and the index is no longer held back.
    const Event &e = script[std::min(scripted, script.size() - 1)];
    scripted++;
    *reinterpret_cast<GRpoint *>(point) = e.at;
    return e.code;
}

std::vector<int> echoed;
void echo(int index, const GRpoint *) { echoed.push_back(index); }

class Palette : public OnDevice {
protected:
    // The script, its counter and the echo list are globals that outlive a test, so they are
    // emptied here. The device is given the address of table_, which lets a test change the count
    // later and have the next GRpaldraw see it.
    void SetUp() override {
        OnDevice::SetUp();
        script.clear();
        scripted = 0;
        echoed.clear();
        table_ = GRcolor_table{};
        rec::settings().table = &table_;
    }
    // Draws a palette and then clears the recording, so that a test's checks see only the calls
    // made after the drawing.
    bool draw(int colours, double x0, double y0, double x1, double y1) {
        table_.count = colours;
        const double box[4] = {x0, y0, x1, y1};
        bool ok = GRpaldraw(box) == 1;
        rec::clear();
        return ok;
    }
    // The colours that reached the device, in order, and the rectangles.
    static std::vector<int> colours_sent() {
        // The colour number starts at the ninth character of a recorded colour call, hence the
        // substr(8) below.
        std::vector<int> v;
        for (const rec::Call &c : rec::calls())
            if (c.slot == GR_OP_COLOR)
                v.push_back(std::stoi(c.text.substr(8)));
        return v;
    }
    static Lines of_slot(int slot) {
        Lines v;
        for (const rec::Call &c : rec::calls())
            if (c.slot == slot)
                v.push_back(c.text);
        return v;
    }
    GRcolor_table table_{};
};

// Runs first in its process: nothing is on a palette before one is drawn.
TEST_F(Palette, NothingBeforeTheFirstPalette) {
    GRpoint p{0, 0};
    // 42 is a marker: a miss must return -1 and leave the caller's index as it was.
    int index = 42;
    EXPECT_EQ(GRpalhas_pt(&p), 0);
    EXPECT_EQ(GRpalloc(&p, &index), -1);
    EXPECT_EQ(index, 42);
    EXPECT_EQ(GRpalcrmove(0), 0);
}

TEST_F(Palette, NoTableOrNoColours) {
    const double box[4] = {0, 0, 99, 99};
    rec::settings().table = nullptr;
    EXPECT_EQ(GRpaldraw(box), 0);
    rec::settings().table = &table_;
    table_.count = 0;
    EXPECT_EQ(GRpaldraw(box), 0);
    EXPECT_TRUE(of_slot(GR_OP_F_RECTANGLE).empty());
}

// 256 colours make 16 by 16 cells of 25 by 6.25, numbered along the rows. Each rectangle stops 1
// short of the next cell, so colour 17 (column 1, row 1) covers 25 to 49 and 6.25 to 11.5. The
// point (399,50) lies in column 15 and row 8, which gives 143.
TEST_F(Palette, SquareGridAlongTheRows) {
    table_.count = 256;
    const double box[4] = {399, 99, 0, 0};  // corners in either order
    EXPECT_EQ(GRpaldraw(box), 1);
    Lines rects = of_slot(GR_OP_F_RECTANGLE);
    ASSERT_EQ(rects.size(), 256u);
    EXPECT_EQ(rects[0], "12 f_rectangle (0,0) (24,5.25)");
    EXPECT_EQ(rects[17], "12 f_rectangle (25,6.25) (49,11.5)");
    EXPECT_EQ(rec::calls().back().slot, GR_OP_FLUSH);
    struct Case {
        GRpoint p;
        int expected;
    } cases[] = {
        {{0, 0}, 0},     {{30, 7}, 17},      {{399, 50}, 8 * 16 + 15},  // x-max is still on the palette
        {{399.5, 50}, -1}, {{-0.5, 5}, -1}, {{10, 99}, 15 * 16}, {{10, 99.01}, -1},
    };
    for (const Case &c : cases) {
        int index = -7;
        EXPECT_EQ(GRpalloc(&c.p, &index), c.expected) << c.p.x << "," << c.p.y;
        EXPECT_EQ(index, c.expected < 0 ? -7 : c.expected);
        EXPECT_EQ(GRpalhas_pt(&c.p), c.expected >= 0 ? 1 : 0);
    }
}

// Cells are 50 by 33.3 here, so (60,40) falls in column 1 of row 1 and the index is 1 * 8 + 1 = 9.
// The grid is drawn whole, even where its cells go beyond the colour count.
TEST_F(Palette, WideBoxOfTwentyColours) {
    table_.count = 20;
    const double box[4] = {0, 0, 399, 99};
    EXPECT_EQ(GRpaldraw(box), 1);
    EXPECT_EQ(of_slot(GR_OP_F_RECTANGLE).size(), 24u);  // 8 across, 3 down
    std::vector<int> expected;
    for (int i = 0; i < 24; i++)
        expected.push_back(i);  // colours 20 to 23 fill the last row
    EXPECT_EQ(colours_sent(), expected);
    GRpoint p{60, 40};  // column 1, row 1
    EXPECT_EQ(GRpalloc(&p, nullptr), 9);
}

// In a box taller than wide the index runs down each column: cells are 33.3 by 50, so (40,60) is
// column 1, row 1, or 1 * 8 + 1 = 9. The cursor goes to the cell's corner plus half a cell cut to
// a whole number, 33.3333 + 16 and 50 + 25.
TEST_F(Palette, TallBoxRunsDownTheColumns) {
    ASSERT_TRUE(draw(20, 0, 0, 99, 399));  // 3 across, 8 down
    GRpoint p{40, 60};
    EXPECT_EQ(GRpalloc(&p, nullptr), 9);
    EXPECT_EQ(GRpalcrmove(9), 1);
    EXPECT_EQ(rec::lines(), Lines({"48 cr_status out null 0", "7 move (49.3333,75)"}));
    GRpoint target{49.3333333333333, 75};
    EXPECT_EQ(GRpalloc(&target, nullptr), 9);
    EXPECT_EQ(GRpalcrmove(-1), 0);
    EXPECT_EQ(GRpalcrmove(24), 0);  // column 3 lies outside the box
}

// With polling on, the move must sit between closing and reopening it. With polling off, as in the
// test before, only the status query and the move reach the device.
TEST_F(Palette, CursorMoveClosesPollingAroundIt) {
    ASSERT_TRUE(draw(256, 0, 0, 399, 99));
    rec::settings().polling = 1;
    EXPECT_EQ(GRpalcrmove(17), 1);
    EXPECT_EQ(rec::slots(), std::vector<int>({GR_OP_CR_STATUS, GR_OP_CR_CLOSE_POLL, GR_OP_MOVE, GR_OP_CR_OPEN_POLL}));
    EXPECT_EQ(rec::calls()[2].text, "7 move (37,9.25)");
}

TEST_F(Palette, EchoOncePerChangeOfColour) {
    ASSERT_TRUE(draw(256, 0, 0, 399, 99));
    rec::table_of(dev_)[GR_OP_CR_POLL] = play;
    // At 25 units a column, the points give colours 0, 0, 1, 1 and 5. Repeats are not echoed,
    // which leaves three echoes with one flush each, and code 4 on the last event ends the pick
    // and becomes its result.
    script = {{{5, 1}, 0}, {{6, 2}, 0}, {{30, 1}, 0}, {{31, 2}, 0}, {{130, 1}, 4}};
    int16_t kindBefore = GRloc_eventflag;
    int index = 3;
    EXPECT_EQ(GRpalfnpick(echo, nullptr, &index), 4);
    EXPECT_EQ(index, 5);
    EXPECT_EQ(echoed, std::vector<int>({0, 1, 5}));
    EXPECT_EQ(scripted, 5u);
    EXPECT_EQ(GRloc_eventflag, kindBefore);
    EXPECT_EQ(of_slot(GR_OP_CR_OPEN_POLL).size(), 1u);  // opened by the pick, closed at its end
    EXPECT_EQ(rec::calls().back().slot, GR_OP_CR_CLOSE_POLL);
    EXPECT_EQ(of_slot(GR_OP_FLUSH).size(), 3u);
}

// Without an echo function the pick fills the given rectangle itself, setting the colour under the
// cursor first: x 30 is colour 1 and x 130 is colour 5.
TEST_F(Palette, EchoRectangleWithoutFunction) {
    ASSERT_TRUE(draw(256, 0, 0, 399, 99));
    rec::table_of(dev_)[GR_OP_CR_POLL] = play;
    script = {{{30, 1}, 0}, {{130, 1}, 2}};
    const GRpoint rect[2] = {{500, 0}, {520, 20}};
    int index = 0;
    EXPECT_EQ(GRpalfnpick(nullptr, rect, &index), 2);
    EXPECT_EQ(index, 5);
    EXPECT_EQ(of_slot(GR_OP_F_RECTANGLE), Lines({"12 f_rectangle (500,0) (520,20)", "12 f_rectangle (500,0) (520,20)"}));
    EXPECT_EQ(colours_sent(), std::vector<int>({1, 5}));
}

// An ending event off the palette is not the picker's to consume: the pick answers 0, and the next
// GRlocate returns the same code and point without asking the device.
TEST_F(Palette, PickEndingOffThePalettePushesTheEventBack) {
    ASSERT_TRUE(draw(256, 0, 0, 399, 99));
    rec::table_of(dev_)[GR_OP_CR_POLL] = play;
    script = {{{1000, 1000}, 3}};
    int index = 12;
    EXPECT_EQ(GRpalfnpick(echo, nullptr, &index), 0);
    EXPECT_EQ(index, 12);
    EXPECT_EQ(echoed, std::vector<int>({12}));  // the start colour stands in off the palette
    // Dropping the calls made by the pick lets the last check speak for GRlocate alone.
    rec::clear();
    GRpoint p{0, 0};
    EXPECT_EQ(GRlocate(&p), 3);
    EXPECT_EQ(p.x, 1000);
    EXPECT_TRUE(of_slot(GR_OP_LOCATE).empty());
}

// Without an echo there is nothing to follow, so the pick goes through the locate slot and never
// opens polling.
TEST_F(Palette, PlainPickWaitsForOneEvent) {
    ASSERT_TRUE(draw(256, 0, 0, 399, 99));
    rec::table_of(dev_)[GR_OP_LOCATE] = play;
    script = {{{30, 7}, 2}};
    int index = 0;
    EXPECT_EQ(GRpalpick(&index), 2);
    EXPECT_EQ(index, 17);
    EXPECT_TRUE(of_slot(GR_OP_CR_OPEN_POLL).empty());
}

// A result of 0 from opening the poll sends the pick to the locate slot, where a single event
// supplies both the code and the colour.
TEST_F(Palette, PickWithoutPollingFallsBackToLocate) {
    ASSERT_TRUE(draw(256, 0, 0, 399, 99));
    rec::settings().result[GR_OP_CR_OPEN_POLL] = 0;
    rec::table_of(dev_)[GR_OP_LOCATE] = play;
    script = {{{30, 7}, 1}};
    int index = 0;
    EXPECT_EQ(GRpalfnpick(echo, nullptr, &index), 1);
    EXPECT_EQ(index, 17);
    EXPECT_EQ(GRloc_eventflag, 1);  // the kind is not restored on this path
    GRcr_event(3, nullptr);
}

// A single poll hands back the event's code even off the palette, where GRpalfnpick would answer
// 0. The index is stored only for a point on the palette, so it keeps 17 the second time.
TEST_F(Palette, PollOnce) {
    ASSERT_TRUE(draw(256, 0, 0, 399, 99));
    rec::table_of(dev_)[GR_OP_CR_POLL] = play;
    script = {{{30, 7}, 0}};
    int index = -1;
    EXPECT_EQ(GRpalpoll(&index), 0);
    EXPECT_EQ(index, 17);
    script = {{{3000, 7}, 5}};
    scripted = 0;
    EXPECT_EQ(GRpalpoll(&index), 5);
    EXPECT_EQ(index, 17);
}

}  // namespace
