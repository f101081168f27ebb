// Error reporting: the default format, severity filters and the counter,
// the replaceable format and display functions, the default display on
// standard error with its screen hooks, and the short style with its code
// texts, cutting, repeat suppression, error-viewport frame and time word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qnkit/core/core_internal.h"

namespace {

// Holds the texts handed to capture_display, oldest first. It is shared by the whole process, so
// SetUp empties it and tests clear it again before counting from zero.
std::vector<std::string> shown;

int32_t capture_display(const char *text) {
    shown.emplace_back(text);
    // The value 17 only has to be recognisable: VEdspmsg is expected to return it unchanged, which
    // shows that the display's own result reaches the caller.
    return 17;
}

// Every test starts from the module's initial state, with the display
// captured.
class Errors : public testing::Test {
protected:
    void SetUp() override {
        shown.clear();
        VEformfunset(nullptr);
        VEdspfunset(capture_display);
        // Some tests switch severities off and TearDown does not switch them on again, so the next
        // test depends on this loop.
        for (int s = 1; s <= 3; ++s) {
            VEfilter(s, 1);
        }
        // VEreset sets the report counter to zero, while VEresetmsg forgets the reports that
        // VEfiltermsg remembers. Both are needed, or a report made in one test could be counted or
        // suppressed in the next.
        VEreset();
        VEresetmsg();
        VEseterrvp(nullptr);
        VEseterrclipvp(nullptr);
    }
    void TearDown() override {
        VEformfunset(nullptr);
        VEdspfunset(nullptr);
        VEresetmsg();
        // The frame test passes arrays from its own stack and the hook receives those same
        // addresses, so the pointers must be dropped here before a later test makes a report.
        VEseterrvp(nullptr);
        VEseterrclipvp(nullptr);
        VEsetScreenNoteHook(nullptr);
        VEsetScreenRestoreHook(nullptr);
        VEsetFormatterNameHook(nullptr);
        VEsetFrameHook(nullptr);
    }
};

TEST_F(Errors, DefaultFormat) {
    // A report reaches the display as one string with the severity and code text on the first line
    // and the routine and message on the second. Null texts are written as "(null)", while empty
    // texts leave just the separators.
    struct Case {
        int severity, code;
        const char *message, *routine, *text;
    } cases[] = {
        {1, 4, "Trying to free a null address", "VUfree",
         "<warning>: Illegal argument in call to routine.\n  VUfree: Trying to free a null address\n"},
        {3, 18, nullptr, nullptr, "<fatal>: Can't open the file.\n  (null): (null)\n"},
        {2, 5, "Out of LINE heap space.", "VOlnCreate",
         "<severe>: Quarnel internal coding error.\n  VOlnCreate: Out of LINE heap space.\n"},
        {1, 7, "m", "r", "<warning>: Not Implemented. \n  r: m\n"},
        {2, 30, "m", "r", "<severe>: <<Invalid error code.>>\n  r: m\n"},
        {2, 25, "", "", "<severe>: <<Invalid error code.>>\n  : \n"},
    };
    for (const Case &c : cases) {
        shown.clear();
        VEerrsignal(c.severity, c.code, c.message, c.routine);
        // An assertion rather than an expectation, because the next line reads shown[0] and must
        // not run on an empty vector.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], c.text);
    }
    // An unknown severity is written as one blank when formatted directly.
    shown.clear();
    // Calling VEformmsg directly skips the severity check of VEerrsignal, which would only count
    // severity 9. The result is 0 although the captured display returns 17, so the default format
    // does not pass the display's result on.
    EXPECT_EQ(VEformmsg(9, 3, "m", "r"), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "< >: Data value out of range.\n  r: m\n");
}

TEST_F(Errors, LongTextsAreFormattedWhole) {
    // 5000 characters is far beyond the 399 at which the short style cuts, so this would fail if
    // the default format shared that limit.
    std::string message(5000, 'm');
    VEerrsignal(2, 3, message.c_str(), "r");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "<severe>: Data value out of range.\n  r: " + message + "\n");
}

TEST_F(Errors, FiltersCountEveryReport) {
    VEfilter(1, 0);
    VEerrsignal(1, 4, "m", "r");
    EXPECT_EQ(VEerrcount(), 1);
    EXPECT_TRUE(shown.empty());
    VEerrsignal(2, 4, "m", "r");
    EXPECT_EQ(shown.size(), 1u);
    VEerrsignal(4, 4, "m", "r");    // unknown severities only count
    VEerrsignal(0, 4, "m", "r");
    VEerrsignal(-1, 4, "m", "r");
    EXPECT_EQ(shown.size(), 1u);
    // The filtered warning, the shown severe report and the three unknown severities make five,
    // though just one text was displayed.
    EXPECT_EQ(VEerrcount(), 5);
    VEfilter(4, 0);                 // ignored
    VEfilter(3, 0);
    VEerrsignal(3, 4, "m", "r");
    EXPECT_EQ(shown.size(), 1u);
    VEfilter(1, 2);                 // any non-zero byte shows
    VEerrsignal(1, 4, "m", "r");
    EXPECT_EQ(shown.size(), 2u);
    // Seven reports are two shown, two filtered (severities 1 and 3) and three with unknown
    // severities. Counting therefore does not depend on the filter.
    EXPECT_EQ(VEerrcount(), 7);
    VEreset();
    EXPECT_EQ(VEerrcount(), 0);
}

struct Seen {
    int severity, code;
    std::string message, routine;
};
std::vector<Seen> formatted;

int32_t record_format(int severity, int code, const char *message, const char *routine) {
    // The texts are copied into std::string, which must not be built from null, so a test that
    // installs this function has to pass both a message and a routine.
    formatted.push_back({severity, code, message, routine});
    return 42;
}

TEST_F(Errors, FormatAndDisplayFunctionsAreReplaceable) {
    formatted.clear();
    VEformatFunction def = VEformfunset(record_format);
    EXPECT_NE(def, nullptr);
    // The setter returns the function that was installed before the call. The first call gave the
    // default, so this second one gives back record_format itself.
    EXPECT_EQ(VEformfunset(record_format), record_format);
    VEerrsignal(2, 13, "full", "VUsomething");
    ASSERT_EQ(formatted.size(), 1u);
    EXPECT_EQ(formatted[0].severity, 2);
    EXPECT_EQ(formatted[0].code, 13);
    EXPECT_EQ(formatted[0].message, "full");
    EXPECT_EQ(formatted[0].routine, "VUsomething");
    // The display saw nothing because record_format never calls it. Passing the text on to the
    // display is the job of the format function, not of VEerrsignal.
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(VEformmsg(1, 1, "a", "b"), 42);
    // Null restores the default and returns what was installed.
    EXPECT_EQ(VEformfunset(nullptr), record_format);
    VEerrsignal(1, 4, "m", "r");
    // The two entries come from the first VEerrsignal and the direct VEformmsg call; the last
    // report went through the restored default and so reached the display instead.
    EXPECT_EQ(formatted.size(), 2u);
    EXPECT_EQ(shown.size(), 1u);

    EXPECT_EQ(VEdspmsg("finished text"), 17);
    EXPECT_EQ(shown.back(), "finished text");
    EXPECT_EQ(VEdspfunset(nullptr), capture_display);
    // The previous call passed null, yet this one gets a real function back: null selects the
    // default display and is not itself stored.
    VEdisplayFunction defaultDisplay = VEdspfunset(capture_display);
    EXPECT_NE(defaultDisplay, nullptr);
    EXPECT_NE(defaultDisplay, capture_display);
}

TEST_F(Errors, ClientWordIsKept) {
    int context = 0;
    VEsetCD(reinterpret_cast<intptr_t>(&context));
    EXPECT_EQ(VEgetCD(), reinterpret_cast<intptr_t>(&context));
    // SetUp and TearDown leave this word alone, so it is cleared here; otherwise it would keep the
    // address of a local variable after the test ends.
    VEsetCD(0);
    EXPECT_EQ(VEgetCD(), 0);
}

TEST(ErrorTexts, CodeTexts) {
    // Code 25 is a gap between valid codes, and zero, negative and too large codes get the same
    // text. The blank at the end of "Not Implemented. " is part of the text and must stay.
    struct Case {
        int code;
        const char *text;
    } cases[] = {
        {1, "Invalid data group structure."},
        {6, "Display formatter cannot handle data group."},
        {7, "Not Implemented. "},
        {18, "Can't open the file."},
        {24, "Ill defined Template."},
        {26, "AL parsing error."},
        {27, "Error writing a file"},
        {28, "Can't Start Quarnel"},
        {25, "<<Invalid error code.>>"},
        {29, "<<Invalid error code.>>"},
        {0, "<<Invalid error code.>>"},
        {30, "<<Invalid error code.>>"},
        {-4, "<<Invalid error code.>>"},
    };
    for (const Case &c : cases) {
        EXPECT_STREQ(VEmsgget(c.code), c.text) << c.code;
    }
}

// The handle that note_screen reports as the current screen; 0 means there is none.
VOhandle noted = 0;
std::vector<VOhandle> restored;

VOhandle note_screen() {
    return noted;
}

void restore_screen(VOhandle screen) {
    restored.push_back(screen);
}

TEST_F(Errors, DefaultDisplayWritesToStandardErrorAroundTheScreen) {
    VEdspfunset(nullptr);
    VEsetScreenNoteHook(note_screen);
    VEsetScreenRestoreHook(restore_screen);
    restored.clear();
    noted = 0x1230;
    testing::internal::CaptureStderr();
    VEerrsignal(1, 4, "Trying to free a null address", "VUfree");
    // The text lacks a newline and the default display adds one, while "ends\n" below does not get
    // a second. The result 0 is the default display's own.
    EXPECT_EQ(VEdspmsg("no newline"), 0);
    noted = 0;   // no current screen: nothing to restore
    VEdspmsg("ends\n");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err,
              "<warning>: Illegal argument in call to routine.\n"
              "  VUfree: Trying to free a null address\n"
              "no newline\n"
              "ends\n");
    // One restore for VEerrsignal and one for the first VEdspmsg. The third text was shown while
    // noted was 0, so the restore hook was not called with an empty handle.
    EXPECT_EQ(restored, (std::vector<VOhandle>{0x1230, 0x1230}));
    // Without hooks the display still shows the text.
    VEsetScreenNoteHook(nullptr);
    VEsetScreenRestoreHook(nullptr);
    testing::internal::CaptureStderr();
    // A null text is shown as an empty line, which is the first newline in the expected output.
    VEdspmsg(nullptr);
    VEdspmsg("x");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\nx\n");
}

const char *formatter_name(const char *routine) {
    // Null means that the routine has no display name, and the short style then leaves out the
    // prefix: "too many" instead of "bar_chart: too many".
    return std::string(routine) == "VFbarChart" ? "bar_chart" : nullptr;
}

TEST_F(Errors, ShortStyleTexts) {
    VEsetFormatterNameHook(formatter_name);
    // The wording depends on the code and, for code 1, also on the message. Most texts end in five
    // blanks, but codes 6, 22 and 24 do not. Code 25, invalid in the default format, has its own
    // signal text here. Null texts count as empty, so code 3 gives "range: ", then " in ", then
    // the five blanks.
    struct Case {
        int code;
        const char *message, *routine, *text;
    } cases[] = {
        {25, "SIGSEGV", "reader", "Signal SIGSEGV caught: reader     "},
        {18, "a.dat", "open", "Cannot open file: a.dat     "},
        {4, "bad size", "VUx", "bad size     "},
        {6, "too many", "VFbarChart", "bar_chart: too many"},
        {6, "too many", "VFunknown", "too many"},
        {1, "Must have at least two variables", "g", "Graph type: Must have at least two variables     "},
        {1, "other", "g", "Invalid data group structure: other in g     "},
        {8, "m", "r", "Viewport too small.     "},
        {10, "m", "r", "Viewport too small.     "},
        {14, "m", "r", "Graph type not specified for graph.     "},
        {15, "m", "r", "Viewport too small.     "},
        {19, "move", "act", "move (act)     "},
        {22, "m", "r", "Problem in input object.: m in r"},
        {24, "m", "r", "Problem in template.: m in r"},
        {5, "m", "r", "Quarnel coding error: m in r     "},
        {13, "m", "r", "Data Table or Array is full: m in r     "},
        {20, "m", "r", "Invalid error code: m in r     "},
        {28, "m", "r", "Invalid error code: m in r     "},
        {0, "m", "r", "Invalid error code: m in r     "},
        {29, "m", "r", "Invalid error code: m in r     "},
        {3, nullptr, nullptr, "Data value out of range:  in      "},
    };
    for (const Case &c : cases) {
        shown.clear();
        VEnofiltermsg(2, c.code, c.message, c.routine);
        ASSERT_EQ(shown.size(), 1u) << c.code;
        EXPECT_EQ(shown[0], c.text) << c.code;
    }
    // Without the name hook a formatter has no display-format name.
    VEsetFormatterNameHook(nullptr);
    shown.clear();
    VEnofiltermsg(2, 6, "too many", "VFbarChart");
    EXPECT_EQ(shown.at(0), "too many");
    // The short style does not count and does not filter.
    VEfilter(2, 0);
    VEnofiltermsg(2, 4, "m", "r");
    EXPECT_EQ(shown.size(), 2u);
    // The counter is still 0 after 23 short-style reports, 21 from the table and two after it, and
    // the last was shown although severity 2 had been switched off.
    EXPECT_EQ(VEerrcount(), 0);
}

TEST_F(Errors, ShortStyleCutsAt399Characters) {
    std::string m400(400, 'm'), r500(500, 'r');
    VEnofiltermsg(1, 2, m400.c_str(), r500.c_str());
    ASSERT_EQ(shown.size(), 1u);
    // Message and routine are each cut to 399 characters on their own, 400 and 500 becoming 399
    // each. The fixed words and trailing blanks do not count towards the limit.
    EXPECT_EQ(shown[0], "Invalid variable descriptor structure: " + std::string(399, 'm') + " in " +
                            std::string(399, 'r') + "     ");
    shown.clear();
    // The boundary case: exactly 399 characters pass through whole.
    std::string m399(399, 'm');
    VEnofiltermsg(1, 4, m399.c_str(), "r");
    EXPECT_EQ(shown.at(0), m399 + "     ");
}

TEST_F(Errors, FilteredShortStyleShowsARepeatOnce) {
    VEfiltermsg(1, 3, "x out of range", "VUa");
    VEfiltermsg(1, 3, "x out of range", "VUa");
    EXPECT_EQ(shown.size(), 1u);
    // Any difference in severity, code, routine or message shows again.
    VEfiltermsg(2, 3, "x out of range", "VUa");
    VEfiltermsg(1, 4, "x out of range", "VUa");
    VEfiltermsg(1, 3, "x out of range", "VUb");
    VEfiltermsg(1, 3, "y out of range", "VUa");
    EXPECT_EQ(shown.size(), 5u);
    // This report was first shown three reports earlier and is still suppressed, so more than the
    // latest report is remembered.
    VEfiltermsg(1, 4, "x out of range", "VUa");
    EXPECT_EQ(shown.size(), 5u);
    // The unfiltered variant neither tests nor remembers.
    VEnofiltermsg(1, 3, "x out of range", "VUa");
    VEnofiltermsg(1, 9, "new", "VUc");
    // Shown even though the line above displayed the same report, because the unfiltered call left
    // no record. The total goes from 5 to 8 with these three calls.
    VEfiltermsg(1, 9, "new", "VUc");
    EXPECT_EQ(shown.size(), 8u);
    // Forgotten reports show again.
    VEresetmsg();
    VEfiltermsg(1, 3, "x out of range", "VUa");
    EXPECT_EQ(shown.size(), 9u);
}

TEST_F(Errors, FilteredShortStyleComparesTheStoredCopies) {
    // A null text is remembered as the empty text.
    VEfiltermsg(1, 2, nullptr, "r");
    VEfiltermsg(1, 2, "", "r");
    EXPECT_EQ(shown.size(), 1u);
    // Texts equal in their first 399 characters are the same report.
    std::string a = std::string(399, 'a') + "1", b = std::string(399, 'a') + "2";
    VEfiltermsg(1, 2, a.c_str(), "r");
    // Both texts have 400 characters and differ only in the last, which is cut off before the
    // comparison, so this second report is suppressed.
    VEfiltermsg(1, 2, b.c_str(), "r");
    EXPECT_EQ(shown.size(), 2u);
    // Severity and code are kept as 16-bit values.
    VEfiltermsg(1 + 65536, 2, "", "r");
    // 1 + 65536 is 65537, whose low 16 bits are 1. The report therefore equals the first one in
    // this test (severity 1, code 2, empty message, "r") and is suppressed.
    EXPECT_EQ(shown.size(), 2u);
}

// Keeps the raw addresses, so a test can check that the hook gets the caller's own arrays, and the
// number of texts shown at that moment, which reveals whether the frame came before its message.
struct Frame {
    const void *points, *clip;
    size_t shownBefore;
};
std::vector<Frame> frames;

void record_frame(const void *points, const void *clip) {
    frames.push_back({points, clip, shown.size()});
}

TEST_F(Errors, ShortStyleFramesTheErrorViewportBeforeShowing) {
    frames.clear();
    VEsetFrameHook(record_frame);
    VEnofiltermsg(1, 4, "m", "r");
    EXPECT_TRUE(frames.empty());   // no error viewport set
    double corners[4] = {100, 100, 2000, 900};
    double clip[4] = {0, 0, 32767, 32767};
    VEseterrvp(corners);
    VEnofiltermsg(1, 4, "m", "r");
    VEseterrclipvp(clip);
    VEfiltermsg(1, 4, "m", "r");
    VEfiltermsg(1, 4, "m", "r");   // a suppressed repeat draws nothing
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].points, corners);
    EXPECT_EQ(frames[0].clip, nullptr);
    // Only the report made before the viewport was set had been shown. Had the frame been drawn
    // after its own message, this would be 2, and the later one 3.
    EXPECT_EQ(frames[0].shownBefore, 1u);
    EXPECT_EQ(frames[1].clip, clip);
    EXPECT_EQ(frames[1].shownBefore, 2u);
    // The default format never frames.
    VEerrsignal(1, 4, "m", "r");
    // The viewport and the hook are both still set here, so it is the default format itself that
    // skips the frame.
    EXPECT_EQ(frames.size(), 2u);
    // Without the hook the viewport is ignored.
    VEsetFrameHook(nullptr);
    VEnofiltermsg(1, 4, "m2", "r");
    EXPECT_EQ(frames.size(), 2u);
}

TEST_F(Errors, ShortStyleNotesTheSecondsOfItsLastMessage) {
    // The value -1 lies outside 0 to 60, so a write by the module is certain to be noticed.
    VE_lasterrtime = -1;
    VEerrsignal(1, 4, "m", "r");
    EXPECT_EQ(VE_lasterrtime, -1);   // the default format leaves it alone
    VEnofiltermsg(1, 4, "m", "r");
    EXPECT_GE(VE_lasterrtime, 0);
    EXPECT_LE(VE_lasterrtime, 60);   // 60 for a leap second
    VE_lasterrtime = -1;
    // Shown despite the same report above, since VEnofiltermsg does not remember it. This call
    // does, which makes the next one a repeat.
    VEfiltermsg(1, 4, "m", "r");
    EXPECT_GE(VE_lasterrtime, 0);
    VE_lasterrtime = -1;
    VEfiltermsg(1, 4, "m", "r");     // suppressed: not shown, not noted
    EXPECT_EQ(VE_lasterrtime, -1);
}

}  // namespace
