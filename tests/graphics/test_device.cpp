// The device table: opening by name and type, growth by ten numbered
// entries, the attribute list handed to open, selection, closing and the
// exit hook, checked call by call against the recording driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/recording_driver.h"
#include "qn_error.h"
#include "qn_memory.h"

namespace {

// Strings are held by value, so a report stays readable after the caller's message and routine
// buffers are gone.
struct Report {
    int severity, code;
    std::string message, routine;
};
std::vector<Report> reports;

// Stands in for the error function while a test runs. A null message or routine is stored as an
// empty string, because building a std::string from a null pointer is undefined.
int32_t capture(int severity, int code, const char *message, const char *routine) {
    reports.push_back({severity, code, message ? message : "", routine ? routine : ""});
    return 0;
}

class Device : public ::testing::Test {
protected:
    // reports lives at namespace level and outlasts a test, so it is emptied here. The error
    // function that was in place is kept for TearDown to put back.
    void SetUp() override {
        rec::reset_frontend();
        reports.clear();
        previous_ = VEformfunset(capture);
    }
    void TearDown() override {
        VEformfunset(previous_);
        rec::reset_frontend();
    }
    // Opens a device that must succeed and returns its number. The start value -7 is no valid
    // device, so a number that GRopen failed to write shows up in the caller's checks. EXPECT is
    // used because a gtest ASSERT cannot stand in a function that returns a value.
    int open(const char *name) {
        int n = -7;
        EXPECT_EQ(GRopen(name, &n), 1) << name;
        return n;
    }
    VEformatFunction previous_ = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(Device, FirstOpenBuildsTypeEntriesAndOpensThroughOpenSet) {
    int n = open("REC");
    EXPECT_EQ(n, 3);  // after METAFILE, X, W
    ASSERT_EQ(GRnumdevices, 4);
    EXPECT_STREQ(GRname[0], "METAFILE");
    EXPECT_STREQ(GRname[1], "X");
    EXPECT_STREQ(GRname[2], "W");
    EXPECT_STREQ(GRname[3], "REC");
    EXPECT_NE(GRlink_table[3], nullptr);
    EXPECT_EQ(GRlink_table[1], nullptr);  // made on its first open only
    EXPECT_EQ(GRopened[3], 1);
    EXPECT_EQ(GRdev_select, -1);  // opening does not select
    EXPECT_EQ(rec::lines(), (Lines{"61 open_set \"REC\" {0}"}));

    // Another spelling of the same entry, while it is open: 1 at once.
    rec::clear();
    // Case and the part after the colon do not count in the match. The start value -1 proves that
    // the 3 is written even when nothing has to be opened, and the empty call list proves the
    // driver is not opened twice.
    int m = -1;
    EXPECT_EQ(GRopen("rec:256", &m), 1);
    EXPECT_EQ(m, 3);
    EXPECT_TRUE(rec::calls().empty());
}

TEST_F(Device, NumberedNameGrowsTheTableByTenOfItsType) {
    open("REC");
    GRoperation *recTable = GRlink_table[3];
    int n = open("rec3:opt");
    // REC0 to REC9 are appended at 4 to 13, so REC3 is device 4 + 3 = 7 and the count goes from 4
    // to 14.
    EXPECT_EQ(n, 7);
    ASSERT_EQ(GRnumdevices, 14);
    for (int j = 0; j < 10; j++)
        EXPECT_EQ(std::string(GRname[4 + j]), "REC" + std::to_string(j));
    // Generated entries share the table of the entry they were copied from.
    EXPECT_EQ(GRlink_table[7], recTable);
    EXPECT_EQ(rec::lines().back(), "61 open_set \"rec3:opt\" {0}");

    // The next growth numbers on from the last entry of the type.
    open("REC12");
    // Ten more entries follow at 14 to 23. Numbering goes on after REC9, so REC12 is found among
    // REC10 to REC19.
    ASSERT_EQ(GRnumdevices, 24);
    EXPECT_STREQ(GRname[14], "REC10");
    EXPECT_STREQ(GRname[23], "REC19");
}

TEST_F(Device, GrowthOfATypeWithoutTableMakesItOnOpen) {
    open("REC");  // builds the table
    // With this pointer gone the generated entries have no table to share. Opening REC0 must then
    // make one for entry 4 alone, leaving entry 3 null.
    GRlink_table[3] = nullptr;
    int n = open("REC0");
    EXPECT_EQ(n, 4);
    EXPECT_NE(GRlink_table[4], nullptr);
    EXPECT_EQ(GRlink_table[3], nullptr);
}

TEST_F(Device, NameBeyondTheNewEntriesIsAnInvalidDevice) {
    open("REC");
    int n = 5;
    // Growth adds REC0 to REC9 only, so REC25 is still not found after it. The growth is not
    // undone, and the number is overwritten with -1.
    EXPECT_EQ(GRopen("REC25", &n), 0);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(GRnumdevices, 14);  // grown all the same
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].severity, 3);
    EXPECT_EQ(reports[0].code, 12);
    EXPECT_EQ(reports[0].message, "Invalid device.");
    EXPECT_EQ(reports[0].routine, "GRopen_set");
}

TEST_F(Device, UnknownTypeIsSilentOnceTheTableExists) {
    open("REC");
    int n = 5;
    // REC is open, so the table exists. Here a failed open leaves the caller's number at 5 and
    // reports nothing, unlike the very first open in the next test.
    EXPECT_EQ(GRopen("Q", &n), 0);
    EXPECT_EQ(n, 5);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(GRnumdevices, 4);
}

TEST_F(Device, UnknownNameAsTheVeryFirstOpenIsReported) {
    int n = 5;
    EXPECT_EQ(GRopen("Q", &n), 0);
    EXPECT_EQ(n, -1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, "Invalid device.");
    EXPECT_EQ(GRnumdevices, 4);
    // A numbered name as the first open fails too; once the table exists
    // the same name grows it and opens.
    GRcleanup();
    // GRcleanup has emptied the table, so this call counts as a first open again: it builds the
    // four type entries, fails and adds the second report. The repeat grows the table, which puts
    // REC0 at 4 and REC1 at 5.
    EXPECT_EQ(GRopen("REC1", &n), 0);
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_EQ(GRopen("REC1", &n), 1);
    EXPECT_EQ(n, 5);
}

TEST_F(Device, WindowTypesWaitForTheirDriversMaker) {
    int n = 9;
    EXPECT_EQ(GRopen("REC", &n), 1);
    // Without a maker X is refused with -1 but without a report, although its entry is in the
    // table.
    EXPECT_EQ(GRopen("X", &n), 0);
    EXPECT_EQ(n, -1);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(GRopened[1], 0);

    // Once the window driver registers its maker, X opens as device 1.
    ASSERT_EQ(GXset_devtype_maker("X", rec::make_table), 1);
    EXPECT_EQ(GRopen("x:640x480", &n), 1);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(GRopened[1], 1);
    // Takes the maker out again, so that X does not keep it beyond this test.
    GXset_devtype_maker("X", nullptr);
}

TEST_F(Device, AttributeListInlineOrHeldByTheCaller) {
    int n;
    // Values are cast to intptr_t because the list is read in words of that size. Both zeros
    // appear in the expected line: the first belongs to the values of V_FONT_HANDLE, and only the
    // second ends the list.
    ASSERT_EQ(GRopen_set("REC", &n, V_WINDOW_WIDTH, (intptr_t)640, V_EVENT_MODE_ON, V_FONT_HANDLE,
                         (intptr_t)2, (intptr_t)0, (intptr_t)0),
              1);
    EXPECT_EQ(rec::lines(), (Lines{"61 open_set \"REC\" {0x55572001 640 0x55553000 0x55559052 2 0 0}"}));
    GRclose(n);
    rec::clear();

    // A leading 1 followed by a pointer hands over a list held in an array. The driver receives
    // the same form as for an inline list, without the 1.
    intptr_t list[] = {V_WINDOW_TITLE, 77, 0};
    ASSERT_EQ(GRopen_set("REC", &n, (intptr_t)1, list), 1);
    ASSERT_EQ(rec::calls().size(), 1u);
    EXPECT_EQ(rec::lines()[0], "61 open_set \"REC\" {0x55572041 77 0}");
}

TEST_F(Device, CodesPassedAsIntsAreReadFromTheirLowWord) {
    // On a 64-bit platform an int passed through a variable argument list leaves the upper half of
    // its slot undefined. A code or the ending 0 must therefore be recognised by the low 32 bits
    // alone.
    int n;
    // The ending 0 and a code given as plain ints.
    ASSERT_EQ(GRopen_set("REC", &n, 0x55572001, (intptr_t)320, 0), 1);
    EXPECT_EQ(rec::lines()[0], "61 open_set \"REC\" {0x55572001 320 0}");
}

TEST_F(Device, MalformedWordEndsTheGatheredList) {
    int n;
    // Gathering stops at the word that is no attribute code. That word is still shown, marked with
    // an exclamation mark, while the 99 after it is not read into the list.
    ASSERT_EQ(GRopen_set("REC", &n, V_WINDOW_WIDTH, (intptr_t)1, (intptr_t)0x12345678, (intptr_t)99), 1);
    EXPECT_EQ(rec::lines()[0], "61 open_set \"REC\" {0x55572001 1 0x12345678!}");
}

TEST_F(Device, WithoutOpenSetTheDriverGetsTheNameOnly) {
    open("REC");
    GRclose(3);
    // The table is made on the first open, so the slot can be emptied only after that. The device
    // is closed first because opening an open device returns without calling the driver.
    rec::table_of(3)[GR_OP_OPEN_SET] = nullptr;
    rec::clear();
    open("rec:opts");
    EXPECT_EQ(rec::lines(), (Lines{"0 open \"rec:opts\""}));
}

TEST_F(Device, FailedDriverOpenLeavesTheDeviceClosed) {
    rec::settings().result[GR_OP_OPEN_SET] = 0;
    int n = -5;
    // The entry was found and its table made, so the number is 3 and not -1. Only the open flag
    // stays 0, which is why GRselect refuses the device.
    EXPECT_EQ(GRopen("REC", &n), 0);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(GRopened[3], 0);
    EXPECT_NE(GRlink_table[3], nullptr);
    EXPECT_EQ(GRselect(3), 0);
}

TEST_F(Device, SelectSendsPendingColoursOfTheDeviceItLeaves) {
    int a;
    EXPECT_EQ(GRopen("REC0", &a), 0);  // the first open builds the type entries only
    EXPECT_EQ(GRopen("REC0", &a), 1);
    int b = open("REC");
    rec::clear();
    ASSERT_EQ(GRselect(a), 1);
    // GRcolor only notes the colour. It goes out when the device is left, before the select of the
    // next one, so it reaches device 4 and not device 3; the -1 afterwards means no colour is
    // pending.
    GRcolor(5);
    ASSERT_EQ(GRselect(b), 1);
    EXPECT_EQ(rec::lines(), (Lines{"39 select " + std::to_string(a), "4 color 5", "39 select 3"}));
    EXPECT_EQ(GRcurr_dev_new_forecolor, -1);
    EXPECT_EQ(GRlink, GRlink_table[3]);
    // Selecting the current device again only calls select.
    rec::clear();
    EXPECT_EQ(GRselect(b), 1);
    EXPECT_EQ(rec::lines(), (Lines{"39 select 3"}));
}

TEST_F(Device, FailedSelectLeavesTheCurrentDeviceAsItWas) {
    open("REC");
    open("REC1");  // device 5, separate table below
    // Generated entries share one table. Giving device 5 its own lets the GRlink check tell
    // whether the failed select left device 3's table in place.
    GRlink_table[5] = rec::make_table();
    ASSERT_EQ(GRselect(3), 1);
    GRcolor(4);
    GRbackcolor(2);
    // Sends 4 and 2 now, so that the 6 set next is the only colour pending when the select is
    // tried.
    GRSetColors();
    GRcolor(6);
    rec::settings().refuseSelect.insert(5);
    rec::clear();
    EXPECT_EQ(GRselect(5), 0);
    EXPECT_EQ(GRdev_select, 3);
    EXPECT_EQ(GRlink, GRlink_table[3]);
    EXPECT_EQ(GRcurr_dev_new_forecolor, 6);
    EXPECT_EQ(GRcurr_dev_last_forecolor, 6);  // sent before leaving
    EXPECT_EQ(GRcurr_dev_new_backcolor, 2);
    EXPECT_EQ(GRcurr_dev_last_backcolor, 2);
    // The pending colour went to device 3's table, not to device 5's.
    EXPECT_EQ(rec::lines(), (Lines{"4 color 6", "39 select 5"}));
    GRpoint p{1, 1};
    rec::clear();
    // The vector arrives without a colour call before it, which shows that device 3's colours
    // still count as sent after the refused select.
    GRvector(&p);
    EXPECT_EQ(rec::lines(), (Lines{"8 vector (1,1)"}));
}

TEST_F(Device, SelectOfAClosedOrUnknownDeviceChangesNothing) {
    open("REC");
    ASSERT_EQ(GRselect(3), 1);
    rec::clear();
    // Devices 0 and 2 exist but are closed, while -1 and 99 lie outside the table. None of these
    // calls may reach a driver.
    EXPECT_EQ(GRselect(0), 0);
    EXPECT_EQ(GRselect(-1), 0);
    EXPECT_EQ(GRselect(99), 0);
    EXPECT_EQ(GRclose(2), 0);
    EXPECT_EQ(GRdev_select, 3);
    EXPECT_TRUE(rec::calls().empty());
}

TEST_F(Device, ClosingMakesTheLowestOpenDeviceCurrent) {
    open("REC");
    open("REC0");  // 4
    open("REC1");  // 5
    ASSERT_EQ(GRselect(5), 1);
    rec::clear();
    // The driver is asked for its status, selected and closed, in that order. Device 3, the lowest
    // still open, is selected last.
    EXPECT_EQ(GRclose(5), 1);
    EXPECT_EQ(GRdev_select, 3);
    EXPECT_EQ(GRopened[5], 0);
    EXPECT_EQ(rec::lines(), (Lines{"48 cr_status out null 0", "39 select 5", "1 close", "39 select 3"}));

    // Closing a device that is not current moves to the lowest open one too.
    ASSERT_EQ(GRselect(4), 1);
    GRclose(3);
    EXPECT_EQ(GRdev_select, 4);
    // The number pointer may be null when the caller does not need the result. Device 3 is open
    // again, so it is there to take over when 4 closes.
    GRopen("REC", nullptr);
    ASSERT_EQ(GRselect(4), 1);
    GRclose(4);  // the current one
    EXPECT_EQ(GRdev_select, 3);
}

TEST_F(Device, ClosingAPollingDeviceStopsThePollingFirst) {
    open("REC");
    rec::settings().polling = 1;
    rec::clear();
    // The status query in slot 48 now answers that polling is on, which adds the call to slot 46
    // before select and close. No select follows, as no device is left open.
    EXPECT_EQ(GRclose(3), 1);
    EXPECT_EQ(rec::slots(), (std::vector<int>{48, 46, 39, 1}));
    EXPECT_EQ(GRdev_select, -1);
}

TEST_F(Device, CurrentDeviceQuery) {
    int n = 0;
    EXPECT_EQ(GRcurrent_dev(&n), 0);
    EXPECT_EQ(n, -1);
    open("REC");
    GRselect(3);
    EXPECT_EQ(GRcurrent_dev(&n), 1);
    EXPECT_EQ(n, 3);
}

TEST_F(Device, LookupByNameNumberAndExactName) {
    int n = 0;
    // A pointer that is not null and is not dereferenced, so the null found later must have been
    // written by GRdevname.
    char *name = reinterpret_cast<char *>(1);
    EXPECT_EQ(GRdevnum("REC", &n), 0);  // no table yet
    EXPECT_EQ(n, -1);
    EXPECT_EQ(GRdevname(0, &name), 0);
    EXPECT_EQ(name, nullptr);
    open("REC");
    open("REC1");
    // GRdevnum matches as GRopen does, ignoring case and what follows the colon. GRisdevopen
    // compares the exact name, so rec1 fails; REC2 exists but is not open. Index 14 is one past
    // the last entry.
    EXPECT_EQ(GRdevnum("rec1:opt", &n), 1);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(GRdevnum("REC1x", &n), 0);
    EXPECT_EQ(GRdevname(5, &name), 1);
    EXPECT_STREQ(name, "REC1");
    EXPECT_EQ(GRdevname(14, &name), 0);
    EXPECT_EQ(GRisdevopen("REC1"), 1);
    EXPECT_EQ(GRisdevopen("rec1"), 0);
    EXPECT_EQ(GRisdevopen("REC2"), 0);
}

TEST_F(Device, CleanupEmptiesTheTableAndTheNextOpenBuildsItAfresh) {
    open("REC");
    open("REC4");
    GRcleanup();
    EXPECT_EQ(GRnumdevices, 0);
    EXPECT_EQ(GRname, nullptr);
    EXPECT_EQ(GRlink_table, nullptr);
    EXPECT_EQ(GRopened, nullptr);
    EXPECT_EQ(open("REC"), 3);
    EXPECT_EQ(GRnumdevices, 4);
}

TEST_F(Device, ExitHookClosesTheOpenDevices) {
    open("REC");
    open("REC2");
    // The hook can be read only by replacing it, so it is taken out and put straight back. Calling
    // it directly checks the closing without ending the process.
    VUexitHook hook = VUsetExitHook(nullptr);
    ASSERT_NE(hook, nullptr);
    VUsetExitHook(hook);
    rec::clear();
    hook();
    EXPECT_EQ(GRopened[3], 0);
    EXPECT_EQ(GRopened[6], 0);
    int closes = 0;
    for (int s : rec::slots())
        closes += s == GR_OP_CLOSE;
    EXPECT_EQ(closes, 2);
}

TEST_F(Device, FillersAnswerFixedResults) {
    EXPECT_EQ(GXsucceed(0, 0, 0, 0), 1);
    EXPECT_EQ(GXfail(5, 6, 7, 8), 0);
}

}  // namespace
