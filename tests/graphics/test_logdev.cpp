// Logical devices and colour-table files, on recording devices: numbering,
// translation both ways, growth with the device table, colour conversion
// by logical number, and the loading of colour-table files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/files_fixture.h"
#include "graphics/recording_driver.h"
#include "qn_config.h"
#include "qn_error.h"
#include "qn_logdev.h"
#include "qn_memory.h"
#include "qnkit/core/core_internal.h"
#include "qnkit/graphics/graphics_internal.h"

namespace {

// The text is copied into strings, so a report can be checked after the call, whatever becomes of
// the buffers that were passed in.
struct Report {
    int severity, code;
    std::string message, routine;
};
// Shared by the whole file. SetUp empties it, and tests that count reports or look for a repeated
// message empty it again just before the call under test.
std::vector<Report> reports;
// Stands in for the library's error formatter and prints nothing. A null message or routine is
// stored as an empty string, because building a std::string from a null pointer is undefined.
int32_t capture(int severity, int code, const char *message, const char *routine) {
    reports.push_back({severity, code, message ? message : "", routine ? routine : ""});
    return 0;
}

// The last table a device was given (nullopt: none given, or null).
int tablesSet = 0;
// Held by value, so entries can still be compared once the pointer given to keep_table is no
// longer valid.
std::optional<GRcolor_table> lastTable;
// Counts null tables as well as real ones. That lets a test tell "set to null" (tablesSet 1,
// lastTable empty) from "not called at all" (tablesSet 0).
intptr_t keep_table(intptr_t a, intptr_t, intptr_t, intptr_t) {
    tablesSet++;
    if (a != 0)
        lastTable = *reinterpret_cast<const GRcolor_table *>(a);
    else
        lastTable.reset();
    return 1;
}

// Takes red, green, blue but stores blue first: bgr(255, 0, 0) has the bytes 0, 0, 255, 0. The
// expected tables are built through it so that the order is written down in one place.
GRcolor_entry bgr(int r, int g, int b) {
    return GRcolor_entry{static_cast<uint8_t>(b), static_cast<uint8_t>(g), static_cast<uint8_t>(r), 0};
}
// An entry as one comparable word: its four bytes in order.
uint32_t word_of(const GRcolor_entry &e) {
    uint32_t w;
    // Copying the bytes avoids reading the entry through a pointer of another type. The fourth
    // byte takes part in the comparison too, so it has to be zero as bgr leaves it.
    std::memcpy(&w, &e, sizeof w);
    return w;
}

// The device and logical tables are process-wide, so they are reset both before and after each
// test. The tests rely on this when they expect the first opened device to be logical number 1.
class LogicalDevice : public ::testing::Test {
protected:
    void SetUp() override {
        rec::reset_frontend();
        VUdevcleanup();
        reports.clear();
        tablesSet = 0;
        lastTable.reset();
        // The former handler is kept so that TearDown can put it back; otherwise later tests in
        // the process would go on reporting into this file's vector.
        previous_ = VEformfunset(capture);
        // A device table of 256 colours: colour i is (i, 255 - i, 7).
        std::memset(&deviceTable_, 0, sizeof deviceTable_);
        // The index goes into the red byte, so no two entries are alike and a colour kept at the
        // wrong position shows up as a mismatch.
        deviceTable_.count = 256;
        for (int i = 0; i < 256; i++)
            deviceTable_.entry[i] = bgr(i, 255 - i, 7);
    }
    void TearDown() override {
        VEformfunset(previous_);
        rec::reset_frontend();
        VUdevcleanup();
    }
    // Opens a first device so that the recording driver's table exists,
    // then routes s_color_table to keep_table.
    int open_first(const char *name = "REC") {
        int logical = VUopendevice(name);
        EXPECT_GE(logical, 1);
        // The slot is replaced after the open, so the null table that opening itself sends does
        // not reach keep_table.
        rec::table_of(VUgetdevnum(logical))[GR_OP_S_COLOR_TABLE] = keep_table;
        // The driver is handed the address of the fixture's table, not a copy, so a test that
        // later changes deviceTable_.count affects the next load without further setup.
        rec::settings().table = &deviceTable_;
        rec::clear();
        tablesSet = 0;
        return logical;
    }
    // Each call writes the same file name, so a file has to be loaded before the next one is
    // written.
    std::string clut(const std::string &text) { return dir_.write("colors.clut", text); }
    // Looks through all the reports and compares the whole text, including the trailing blank of
    // messages such as "Logical device not open ". Severity and code are not compared.
    bool reported(const char *message, const char *routine) const {
        return std::any_of(reports.begin(), reports.end(),
                           [&](const Report &r) { return r.message == message && r.routine == routine; });
    }

    qntest::ScratchDir dir_;
    GRcolor_table deviceTable_;
    VEformatFunction previous_ = nullptr;
};

TEST_F(LogicalDevice, NumbersAreLowestFreeAndStable) {
    EXPECT_EQ(VUopendevice("REC"), 1);
    EXPECT_EQ(VUopen_error, 0);
    rec::clear();
    EXPECT_EQ(VUopendevice("REC"), 1);  // open already: same number, nothing done
    EXPECT_EQ(VUopen_error, 0);
    EXPECT_TRUE(rec::calls().empty()) << rec::joined();

    EXPECT_EQ(VUopendevice("REC2"), 2);
    EXPECT_EQ(VUopendevice("REC5"), 3);
    // Frees number 1 while 2 and 3 stay in use, so the next new device has to take 1 and not 4.
    VUclosedevice(1);
    EXPECT_EQ(VUgetdevindex(3), -1);
    EXPECT_EQ(VUopendevice("REC7"), 1);
    int rec7 = -1;
    ASSERT_EQ(GRdevnum("REC7", &rec7), 1);
    // The reused number must lead to the new physical device; a stale entry would still give REC's
    // number.
    EXPECT_EQ(VUgetdevnum(1), rec7);
}

// The device table holds 4 entries at the first open (METAFILE, X, W, REC)
// and 14 after REC2 made ten more: the logical tables follow and keep what
// they held.
TEST_F(LogicalDevice, TablesGrowWithTheDeviceTable) {
    ASSERT_EQ(VUopendevice("REC"), 1);
    EXPECT_EQ(VUgetdevnum(1), 3);
    ASSERT_EQ(VUopendevice("REC2"), 2);
    ASSERT_EQ(GRnumdevices, 14);
    int rec2 = -1;
    GRdevnum("REC2", &rec2);
    // Both directions are checked for both devices, since growth has to carry over two tables and
    // losing either one would break a single direction.
    EXPECT_EQ(VUgetdevnum(1), 3);
    EXPECT_EQ(VUgetdevindex(3), 1);
    EXPECT_EQ(VUgetdevnum(2), rec2);
    EXPECT_EQ(VUgetdevindex(rec2), 2);
    reports.clear();
    // Logical numbers start at 1 and physical ones at 0. With 14 devices the last valid ones are
    // therefore 14 and 13, and both must read as "not open" instead of out of range.
    EXPECT_EQ(VUgetdevnum(14), -1);  // within the grown range, free
    EXPECT_TRUE(reported("Logical device not open ", "VUgetdevnum"));
    EXPECT_EQ(VUgetdevindex(13), -1);
    EXPECT_TRUE(reported("Physical device not open ", "VUgetdevindex"));
}

TEST_F(LogicalDevice, OpeningSelectsLoadsTheDefaultTableAndSetsColours) {
    int logical = VUopendevice("REC");
    ASSERT_EQ(logical, 1);
    EXPECT_EQ(GRdev_select, 3);
    std::string log = rec::joined();
    // The log shows the slot number, the operation and its arguments. These two searches prove
    // that both calls were made, not in which order.
    EXPECT_NE(log.find("39 select 3"), std::string::npos) << log;
    EXPECT_NE(log.find("2 s_color_table null"), std::string::npos) << log;
    int fore = -1, back = -1;
    GRg_color(&fore);
    GRg_backcolor(&back);
    EXPECT_EQ(fore, 15);
    EXPECT_EQ(back, 0);
}

TEST_F(LogicalDevice, AttributesReachTheDriverInBothForms) {
    // Attributes come in pairs and a zero in the attribute position ends them. The zero after
    // V_WINDOW_HEIGHT is a value, so it must not stop the list, and the expected log shows it
    // followed by the real end. The casts matter because variadic arguments are not converted to
    // the width the callee reads.
    ASSERT_EQ(VUopendev_set("REC", nullptr, V_WINDOW_WIDTH, (intptr_t)300, V_WINDOW_HEIGHT, (intptr_t)0, (intptr_t)0), 1);
    EXPECT_EQ(rec::lines().front(), "61 open_set \"REC\" {0x55572001 300 0x55572011 0 0}") << rec::joined();
    intptr_t list[] = {V_WINDOW_X, 12, 0};
    // The second form: a 1 in the place of the first attribute says that the next argument points
    // to an array holding the pairs and their closing zero.
    ASSERT_EQ(VUopendev_set("REC3", nullptr, (intptr_t)1, list), 2);
    EXPECT_NE(rec::joined().find("open_set \"REC3\" {0x55572021 12 0}"), std::string::npos) << rec::joined();
    // A null array counts as an empty list, so the open still succeeds and takes the next number.
    ASSERT_EQ(VUopendev_set("REC4", nullptr, (intptr_t)1, static_cast<intptr_t *>(nullptr)), 3);
}

TEST_F(LogicalDevice, UnknownDeviceNamesFailWithError3) {
    EXPECT_EQ(VUopendevice("NOSUCH"), -1);  // before the device table exists
    EXPECT_EQ(VUopen_error, 3);
    ASSERT_EQ(VUopendevice("REC"), 1);
    EXPECT_EQ(VUopendevice("NOSUCH"), -1);
    EXPECT_EQ(VUopen_error, 3);
    // A successful call has to clear the error left by the failed one, even when the device is
    // already open and nothing else is done.
    EXPECT_EQ(VUopendevice("REC"), 1);
    EXPECT_EQ(VUopen_error, 0);
}

TEST_F(LogicalDevice, TranslationErrors) {
    // With REC open there are four devices, so logical numbers run from 1 to 4: 5 is illegal while
    // 2 is merely free. On the physical side 4 is just past the end and 0 is a device that is not
    // open, and both give the same message.
    struct Case {
        int (*fn)(int);
        int arg;
        const char *message;
        const char *routine;
    } cases[] = {
        {VUgetdevnum, 0, "Illegal logical device code specified", "VUgetdevnum"},
        {VUgetdevnum, 5, "Illegal logical device code specified", "VUgetdevnum"},
        {VUgetdevnum, -3, "Illegal logical device code specified", "VUgetdevnum"},
        {VUgetdevnum, 2, "Logical device not open ", "VUgetdevnum"},
        {VUgetdevindex, -1, "Physical device not open ", "VUgetdevindex"},
        {VUgetdevindex, 4, "Physical device not open ", "VUgetdevindex"},
        {VUgetdevindex, 0, "Physical device not open ", "VUgetdevindex"},
    };
    ASSERT_EQ(VUopendevice("REC"), 1);
    for (const Case &c : cases) {
        reports.clear();
        EXPECT_EQ(c.fn(c.arg), -1) << c.routine << c.arg;
        // Exactly one report is expected, so a failure must not be reported a second time on its
        // way out.
        ASSERT_EQ(reports.size(), 1u) << c.routine << c.arg;
        EXPECT_EQ(reports[0].severity, 2);
        EXPECT_EQ(reports[0].code, 4);
        EXPECT_EQ(reports[0].message, c.message);
        EXPECT_EQ(reports[0].routine, c.routine);
    }
}

TEST_F(LogicalDevice, BeforeAnyOpenNumbersReadAsFree) {
    // Even with no device opened so far, number 1 has to read as free and not as an illegal code.
    EXPECT_EQ(VUgetdevnum(1), -1);
    EXPECT_TRUE(reported("Logical device not open ", "VUgetdevnum"));
    EXPECT_EQ(VUgetdevindex(0), -1);
    VUclosedevice(1);  // nothing to close
    EXPECT_TRUE(rec::calls().empty());
}

TEST_F(LogicalDevice, ClosingOutsideTheRangeOrTwiceDoesNothing) {
    ASSERT_EQ(VUopendevice("REC"), 1);
    rec::clear();
    // Covers below the range (0, -1), free within it (2), just past the four devices (5) and far
    // outside (1000).
    for (int n : {0, -1, 2, 5, 1000})
        VUclosedevice(n);
    EXPECT_TRUE(rec::calls().empty()) << rec::joined();
    VUclosedevice(1);
    EXPECT_FALSE(GRopened[3]);
    rec::clear();
    VUclosedevice(1);
    EXPECT_TRUE(rec::calls().empty());
}

TEST_F(LogicalDevice, FullTableIsReported) {
    // Installed tables in which every logical number is taken (by numbers
    // of no real device), so the next device finds none free.
    uint16_t p2l[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    // Logical numbers start at 1, so this table has one entry more than the physical one and entry
    // 0 is a filler. 0xFFFF marks a free entry; 10 to 13 make the numbers 1 to 4 look taken.
    uint16_t l2p[5] = {0xFFFF, 10, 11, 12, 13};
    EXPECT_EQ(VUsetdevtbls(p2l, l2p, 4), p2l);
    EXPECT_EQ(VUopendevice("REC"), -1);
    EXPECT_EQ(VUopen_error, 4);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().severity, 1);
    EXPECT_EQ(reports.back().code, 13);
    EXPECT_EQ(reports.back().message, "Logical device table full ");
    EXPECT_EQ(reports.back().routine, "VUopendev_set");
    // The caller's tables are only forgotten, never freed.
    VUdevcleanup();
    EXPECT_EQ(p2l[3], 0xFFFF);
}

TEST_F(LogicalDevice, InstalledTablesAreUsedAndCopiedOnGrowth) {
    uint16_t p2l[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    uint16_t l2p[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    EXPECT_EQ(VUsetdevtbls(nullptr, l2p, 3), nullptr);  // refused
    EXPECT_EQ(VUsetdevtbls(p2l, l2p, -1), nullptr);     // refused
    ASSERT_EQ(VUsetdevtbls(p2l, l2p, 3), p2l);
    ASSERT_EQ(VUopendevice("REC"), 1);  // 4 devices: the tables are copied, grown
    EXPECT_EQ(VUgetdevnum(1), 3);
    EXPECT_EQ(l2p[1], 0xFFFF);          // the caller's tables stay as they were
}

// Keeps the selections and the calls of one slot, in order. Other traffic, such as colours sent
// during a switch, is dropped so that the sequence can be compared exactly.
std::vector<std::string> selects_and(int slot) {
    std::vector<std::string> v;
    for (const rec::Call &c : rec::calls())
        if (c.slot == GR_OP_SELECT || c.slot == slot)
            v.push_back(c.text);
    return v;
}

TEST_F(LogicalDevice, ColourConversionSelectsTheDeviceForTheCall) {
    ASSERT_EQ(VUopendevice("REC"), 1);
    ASSERT_EQ(VUopendevice("REC2"), 2);
    int rec2 = VUgetdevnum(2);
    // The last device opened is the current one, so converting for logical device 1 has to switch
    // away and back again.
    ASSERT_EQ(GRdev_select, rec2);
    rec::settings().index = 9;
    rec::clear();
    EXPECT_EQ(VUrgbtoindex(1, 10, 20, 30), 9);
    // (The pending colours of the device left are sent on the way.)
    EXPECT_EQ(selects_and(GR_OP_RGBTOINDEX), (std::vector<std::string>{"39 select 3", "40 rgbtoindex 10 20 30 out",
                                                      "39 select " + std::to_string(rec2)}));
    EXPECT_EQ(GRdev_select, rec2);

    // On the current device no selection happens.
    rec::clear();
    rec::settings().rgb[0] = 1, rec::settings().rgb[1] = 2, rec::settings().rgb[2] = 3;
    int r = 0, g = 0, b = 0;
    EXPECT_EQ(VUindextorgb(2, 5, &r, &g, &b), 1);
    // The complete log is compared here, so an extra select, or a colour sent on the way, would
    // fail the test.
    EXPECT_EQ(rec::lines(), (std::vector<std::string>{"41 indextorgb 5 out out out"}));
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{1, 2, 3}));

    // A failed conversion: index 0, colour white.
    rec::settings().result[GR_OP_RGBTOINDEX] = 0;
    // A result of 0 makes the driver's answer a failure. The 9 and the (1, 2, 3) set above must
    // then not come through.
    rec::settings().result[GR_OP_INDEXTORGB] = 0;
    EXPECT_EQ(VUrgbtoindex(1, 1, 1, 1), 0);
    EXPECT_EQ(VUindextorgb(1, 5, &r, &g, &b), 0);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{255, 255, 255}));
}

TEST_F(LogicalDevice, ColourConversionRefusesNumbersOfNoDevice) {
    ASSERT_EQ(VUopendevice("REC"), 1);
    rec::clear();
    // The -7 values show that a refused number leaves the outputs untouched, unlike a failed
    // conversion, which writes white.
    int r = -7, g = -7, b = -7;
    struct Case {
        int logical;
        const char *message;
    } cases[] = {{0, "Illegal logical device code specified"}, {5, "Illegal logical device code specified"},
                 {2, "Logical device not open "}};
    for (const Case &c : cases) {
        reports.clear();
        EXPECT_EQ(VUrgbtoindex(c.logical, 1, 2, 3), 0);
        EXPECT_EQ(VUindextorgb(c.logical, 1, &r, &g, &b), 0);
        EXPECT_TRUE(reported(c.message, "VUrgbtoindex")) << c.logical;
        EXPECT_TRUE(reported(c.message, "VUindextorgb")) << c.logical;
    }
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{-7, -7, -7}));
    EXPECT_TRUE(rec::calls().empty()) << rec::joined();
}

// ---- Colour-table files ----

TEST_F(LogicalDevice, ColourTableFileSetsItsLinesOverTheCurrentTable) {
    open_first();
    std::string text =
        "255 0 0\r\n"     // 0: red
        " 0\t128 255\n"   // 1
        "300 0 0\n"       // 2: out of range, keeps colour 2
        "-1 2 3\n"        // 3: negative, keeps
        "10 20\n"         // 4: two numbers, keeps
        "green\n"         // 5: no number, keeps
        "99999999999 1 1\n"  // 6: too large for an int, keeps
        "1 2 3 extra\n";  // 7: extra text after three numbers is ignored
    EXPECT_EQ(VUloadclut(clut(text).c_str()), 1);
    ASSERT_EQ(tablesSet, 1);
    ASSERT_TRUE(lastTable.has_value());
    // A line's position is its colour index, so lines that cannot be used still count: eight lines
    // give eight entries, with five of them taken from the device's table.
    EXPECT_EQ(lastTable->count, 8);
    EXPECT_EQ(word_of(lastTable->entry[0]), word_of(bgr(255, 0, 0)));
    EXPECT_EQ(word_of(lastTable->entry[1]), word_of(bgr(0, 128, 255)));
    for (int i : {2, 3, 4, 5, 6})
        EXPECT_EQ(word_of(lastTable->entry[i]), word_of(deviceTable_.entry[i])) << i;
    EXPECT_EQ(word_of(lastTable->entry[7]), word_of(bgr(1, 2, 3)));
}

TEST_F(LogicalDevice, ColourTableLengthIsTheLineCountUpTo256) {
    open_first();
    struct Case {
        std::string text;
        int count;
    } cases[] = {
        {"1 1 1\n2 2 2\n3 3 3\n", 3},
        {"1 1 1\n2 2 2\n3 3 3", 3},  // no newline at the end
        {[] { std::string s; for (int i = 0; i < 300; i++) s += "4 5 6\n"; return s; }(), 256},
        {std::string(300, ' ') + "\n1 1 1\n", 3},  // a line of 301 characters counts twice
    };
    for (const Case &c : cases) {
        // Emptied for each case, so a load that sets no table cannot pass on the table of the case
        // before.
        lastTable.reset();
        VUloadclut(clut(c.text).c_str());
        ASSERT_TRUE(lastTable.has_value());
        EXPECT_EQ(lastTable->count, c.count);
    }
}

TEST_F(LogicalDevice, EntriesBeyondAShortDeviceTableAreBlack) {
    open_first();
    // Entries 0 and 1 are now the valid ones. Entry 2 still holds (2, 253, 7) in memory, so
    // expecting black there proves that copying stops at the count.
    deviceTable_.count = 2;
    VUloadclut(clut("1 1 1\nbad\nbad\n").c_str());
    ASSERT_TRUE(lastTable.has_value());
    EXPECT_EQ(word_of(lastTable->entry[1]), word_of(deviceTable_.entry[1]));
    EXPECT_EQ(word_of(lastTable->entry[2]), word_of(bgr(0, 0, 0)));
    // A device that gives no table: every unset entry black.
    rec::settings().table = nullptr;
    VUloadclut(clut("bad\n7 8 9\n").c_str());
    EXPECT_EQ(word_of(lastTable->entry[0]), word_of(bgr(0, 0, 0)));
    EXPECT_EQ(word_of(lastTable->entry[1]), word_of(bgr(7, 8, 9)));
    // A device whose table claims a negative count copies nothing.
    rec::settings().table = &deviceTable_;
    deviceTable_.count = -5;
    VUloadclut(clut("bad\n").c_str());
    // Entry 0 of the device's table is (0, 255, 7), so black here shows that it was not copied.
    EXPECT_EQ(word_of(lastTable->entry[0]), word_of(bgr(0, 0, 0)));
}

TEST_F(LogicalDevice, UnreadableOrEmptyColourTableFilesChangeNothing) {
    open_first();
    std::string missing = dir_ / "nosuch.clut";
    EXPECT_EQ(VUloadclut(missing.c_str()), 0);
    EXPECT_EQ(tablesSet, 0);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().severity, 2);
    EXPECT_EQ(reports.back().code, 18);
    EXPECT_EQ(reports.back().message, missing);
    EXPECT_EQ(reports.back().routine, "VUloadclut");

    reports.clear();
    std::string empty = clut("");
    // An empty file is an error and does not produce a table of zero entries: the device must not
    // be called at all.
    EXPECT_EQ(VUloadclut(empty.c_str()), 0);
    EXPECT_EQ(tablesSet, 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].routine, "VUloadclut");
    EXPECT_NE(reports[0].message.find(empty), std::string::npos);

    EXPECT_EQ(VUloadclut(nullptr), 1);  // the device's default table
    EXPECT_EQ(tablesSet, 1);
    // The call was counted and yet no table was kept, which means that the driver received a null
    // pointer.
    EXPECT_FALSE(lastTable.has_value());
}

TEST_F(LogicalDevice, OpenWithAColourTableFileLoadsItIntoTheNewDevice) {
    open_first();
    std::string file = clut("9 8 7\n");
    // REC2 is opened after open_first replaced the table slot, and its table is expected to arrive
    // in lastTable.
    ASSERT_EQ(VUopendev_clut("REC2", file.c_str()), 2);
    ASSERT_TRUE(lastTable.has_value());
    EXPECT_EQ(lastTable->count, 1);
    EXPECT_EQ(word_of(lastTable->entry[0]), word_of(bgr(9, 8, 7)));
}

TEST_F(LogicalDevice, ColourTableNameFallsBackToTheConfiguration) {
    EXPECT_STREQ(gr::colortable_file("given.clut"), "given.clut");
    // The configuration entry is process-wide, so the pointer is put aside and restored at the
    // end.
    void *saved = VUconfigOut[4];
    VUconfigOut[4] = nullptr;
    EXPECT_EQ(gr::colortable_file(nullptr), nullptr);
    const char name[] = "site.clut";
    // The test allocates and frees this string itself with the library's matching pair. The size
    // of the array includes the closing zero byte.
    VUconfigOut[4] = VUmalloc(sizeof name);
    std::memcpy(VUconfigOut[4], name, sizeof name);
    EXPECT_STREQ(gr::colortable_file(nullptr), "site.clut");
    VUfree(VUconfigOut[4]);
    VUconfigOut[4] = saved;
}

// The graphics layer answers the table-file loaders' monochrome question.
uint8_t monochromeByte = 0;
// Serves as the driver's get operation: the first attribute comes by itself, and rest points to
// the arguments after it, whose first word is the address for the answer.
intptr_t answer_monochrome(intptr_t first, intptr_t rest, intptr_t, intptr_t) {
    // Compared as 32-bit values, so sign extension of the attribute word on its way through
    // intptr_t makes no difference.
    if (static_cast<uint32_t>(first) == static_cast<uint32_t>(V_DQ_MONOCHROME))
        *reinterpret_cast<uint8_t *>(reinterpret_cast<intptr_t *>(rest)[0]) = monochromeByte;
    return 1;
}

TEST_F(LogicalDevice, MonochromeHookAsksTheCurrentDevice) {
    // Installing a hook returns the former one, so the test reads the current hook by setting null
    // and then at once puts it back.
    VImonochromeHook hook = VIsetMonochromeHook(nullptr);
    VIsetMonochromeHook(hook);
    ASSERT_NE(hook, nullptr);
    EXPECT_EQ(hook(), 0);  // no device current
    ASSERT_EQ(VUopendevice("REC"), 1);
    rec::table_of(3)[GR_OP_GET] = answer_monochrome;
    monochromeByte = 1;
    EXPECT_EQ(hook(), 1);
    monochromeByte = 0;
    EXPECT_EQ(hook(), 0);
    rec::table_of(3)[GR_OP_GET] = nullptr;  // a device that cannot answer
    // The byte is set to 1 so that the expected 0 must come from the missing operation and not
    // from this variable.
    monochromeByte = 1;
    EXPECT_EQ(hook(), 0);
}

}  // namespace
