// The window event report: the exact text on standard error for each kind
// of event at each level, the exposed rectangle list and the state bits,
// and the error for a missing event.
#include <gtest/gtest.h>

#include <string>

#include "qn_wereport.h"
#include "shapes/shapes_fixture.h"

namespace {

// Captures whatever reaches standard error between the two gtest calls, not just the report, so a
// stray message from elsewhere would break the exact comparisons. gtest allows one such capture at
// a time, so calls must not be nested.
std::string report(const GRwindow_event *e, int32_t level)
{
    testing::internal::CaptureStderr();
    VUweReportEvent(e, level);
    return testing::internal::GetCapturedStderr();
}

// Fills the fields of every kind of event whatever the type, so that a piece printed at the wrong
// level or for the wrong type has visible text. The rectangle list, state and device data stay as
// GXwe_clear leaves them, which the "None." and 0x0 texts depend on.
GRwindow_event sample(uint32_t type)
{
    GRwindow_event e;
    GXwe_clear(&e);
    e.type = type;
    e.device = 2;
    e.time = 4711;
    // The fractions pin truncation towards zero: 10.9 is reported as 10 and -3.7 as -3, where
    // rounding down would give -4.
    e.x = 10.9;
    e.y = -3.7;
    e.exposed_x1 = 1;
    e.exposed_y1 = 2;
    e.exposed_x2 = 30.5;
    e.exposed_y2 = 40;
    e.width = 640;
    e.height = 480;
    e.button = 2;
    e.keycode = 38;
    e.keysym = 97;
    e.keystring = "a";
    e.keylength = 1;
    e.character = 'a';
    e.remaining = 3;
    return e;
}

// These texts spell out the values set in sample(), so the two must change together.
const std::string TIME = "Event occurred at time 4711 on device 2.\n";
const std::string POSITION = "The event occurred at position (10,-3).\n";
const std::string REGION = "The exposed region is [(1,2),(30,40)].\n";
const std::string NO_RECTS = "Exposed rectangle list: None.\n";
const std::string SIZE = "The new size of window is 640x480.\n";
const std::string BUTTON = "The mouse button event is 2.\n";
const std::string KEY = "The key event has keycode 38 and keysym 97,\n"
                        "which is represented by the string \"a\" (0x61) of length 1.\n";
const std::string NO_STATE = "State information: None.\n";
const std::string DEVICE = "Address of device dependent event data structure is 0x0.\n"
                           "Approximate number of events remaining on queue is 3.\n";

std::string type_line(const char *name)
{
    return std::string("Window event type is ") + name + ".\n";
}

// Level 0 gives the type line alone, level 1 adds the time and the position or region, and level 2
// adds the detail that belongs to the type. Level 4 prints every piece even for an unknown type,
// while V_NO_EVENT keeps to its one line even at level 9.
TEST(WeReport, PiecesByTypeAndLevel)
{
    struct Case {
        uint32_t type;
        int32_t level;
        std::string text;
    } cases[] = {
        {V_KEYPRESS, 0, type_line("V_KEYPRESS")},
        {V_KEYPRESS, 1, type_line("V_KEYPRESS") + TIME + POSITION},
        {V_KEYPRESS, 2, type_line("V_KEYPRESS") + TIME + POSITION + KEY},
        {V_KEYRELEASE, 3, type_line("V_KEYRELEASE") + TIME + POSITION + KEY},
        {V_BUTTONPRESS, 1, type_line("V_BUTTONPRESS") + TIME + POSITION},
        {V_BUTTONRELEASE, 2, type_line("V_BUTTONRELEASE") + TIME + POSITION + BUTTON},
        {V_MOTIONNOTIFY, 3, type_line("V_MOTIONNOTIFY") + TIME + POSITION},
        {V_ENTERNOTIFY, 1, type_line("V_ENTERNOTIFY") + TIME + POSITION},
        {V_LEAVENOTIFY, 2, type_line("V_LEAVENOTIFY") + TIME + POSITION},
        {V_WINDOW_QUIT, 2, type_line("V_WINDOW_QUIT") + TIME + POSITION},
        {V_EXPOSE, 1, type_line("V_EXPOSE") + TIME + REGION},
        {V_EXPOSE, 2, type_line("V_EXPOSE") + TIME + REGION + NO_RECTS},
        {V_RESIZE, 1, type_line("V_RESIZE") + TIME},
        {V_RESIZE, 2, type_line("V_RESIZE") + TIME + SIZE},
        {V_WINDOW_ICONIFY, 3, type_line("V_WINDOW_ICONIFY") + TIME},
        {V_NON_STANDARD_EVENT, 3, type_line("V_NON_STANDARD_EVENT")},
        {V_NON_QN_WINDOW_EVENT, 3, type_line("V_NON_QN_WINDOW_EVENT")},
        {V_NO_EVENT, 0, type_line("V_NO_EVENT")},
        {V_NO_EVENT, 9, type_line("V_NO_EVENT")},
        {0x4000, 3, "Unknown window event.\n"},
        {V_BUTTONPRESS, 4,
         type_line("V_BUTTONPRESS") + TIME + POSITION + REGION + NO_RECTS + SIZE + BUTTON + KEY +
             NO_STATE + DEVICE},
        {0x4000, 4,
         "Unknown window event.\n" + TIME + POSITION + REGION + NO_RECTS + SIZE + BUTTON + KEY +
             NO_STATE + DEVICE},
    };
    for (const Case &c : cases) {
        // All rows share one expectation, so the trace is what identifies the failing row.
        SCOPED_TRACE(testing::Message() << c.type << " level " << c.level);
        GRwindow_event e = sample(c.type);
        EXPECT_EQ(report(&e, c.level), c.text);
    }
}

TEST(WeReport, RectangleListAndStateBits)
{
    GRwindow_event e = sample(V_EXPOSE);
    // The all-zero rectangle ends the list; the one after it would show up in the text if the
    // report read on. Coordinates are cut as well: 5.5 gives 5 and 8.9 gives 8.
    GRwe_rect rects[] = {{0, 0, 10, 20}, {5.5, 6, 7, 8.9}, {0, 0, 0, 0}, {1, 1, 1, 1}};
    e.rects = rects;
    EXPECT_EQ(report(&e, 2), type_line("V_EXPOSE") + TIME + REGION +
                                 "Exposed rectangle list:\n[(0,0),(10,20)]\n[(5,6),(7,8)].\n");
    // a list that ends at once
    e.rects = rects + 2;
    EXPECT_EQ(report(&e, 2), type_line("V_EXPOSE") + TIME + REGION + NO_RECTS);

    // Assigning a fresh sample also drops the pointer into rects.
    e = sample(V_KEYPRESS);
    e.state = V_STATE_SHIFT | V_STATE_CONTROL | V_STATE_MOD5 | V_STATE_BUTTON1 | V_STATE_BUTTON5;
    e.keystring = nullptr;
    e.device_data = reinterpret_cast<void *>(0xbeef);
    std::string text = report(&e, 4);
    // The match runs on to "Address", so a name for an unset bit, between the others or after the
    // last, would make it fail.
    EXPECT_NE(text.find("State information:\n  V_STATE_SHIFT\n  V_STATE_CONTROL\n  V_STATE_MOD5\n"
                        "  V_STATE_BUTTON1\n  V_STATE_BUTTON5\nAddress"),
              std::string::npos)
        << text;
    // A null key string is shown as an empty one, while the code still comes from the separate
    // character field, 'a' being 0x61.
    EXPECT_NE(text.find("the string \"\" (0x61)"), std::string::npos) << text;
    EXPECT_NE(text.find("structure is 0xbeef.\n"), std::string::npos) << text;
}

TEST(WeReport, NullEventIsASevereError)
{
    shtest::Reports reports;
    // Level 4 would print every piece for a real event, so empty output shows that the null check
    // comes before any printing.
    EXPECT_EQ(report(nullptr, 4), "");
    EXPECT_TRUE(reports.saw("2/4 Not a valid window event [VUwe]"));
}

}  // namespace
