// Device attribute lists (the well-formed rule, the driver walk, set and
// get through the front end) and the device-control wrappers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/recording_driver.h"

namespace {

using Lines = std::vector<std::string>;

// Checks how attribute lists are parsed and how the device-control wrappers reach the driver. The
// AttrList tests call the GXattr functions directly, with collect noting what the walk delivers.
// The Control tests run on a freshly opened and selected recording device and compare the log text
// with the exact calls expected. Some of them replace or empty table entries or move the current
// device, which the fixture's reset before and after each test undoes.
TEST(AttrList, WellFormedCodes) {
    // The value count is expected for malformed words too: in these cases it equals the last hex
    // digit, so 0x55572003 answers 3 although it is not well formed.
    struct Case {
        intptr_t word;
        int wellFormed;
        int values;
    } cases[] = {
        {V_WINDOW_WIDTH, 1, 1},
        {V_EVENT_MODE_ON, 1, 0},
        {V_FONT_HANDLE, 1, 2},
        {0x55524011, 1, 1},       // another driver's query
        {0x55519992, 1, 2},       // attribute 0x999, the largest number
        {0x55500011, 0, 1},       // group 0
        {0x5551A001, 0, 1},       // attribute number 0xA00
        {0x55572003, 0, 3},       // three values
        {0x54472001, 0, 1},       // not the mark
        {0, 0, 0},
        {1, 0, 1},
        {(intptr_t)0x100000000 + 0x55572001, 1, 1},  // read from the low word
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GXattr_wellformed(c.word), c.wellFormed) << std::hex << c.word;
        EXPECT_EQ(GXattr_nvalues(c.word), c.values) << std::hex << c.word;
    }
}

// Collects what the walk passes to collect. A stopAt of 0 does not stop a walk, since the ending 0
// is not delivered as a code.
struct Seen {
    std::vector<uint32_t> codes;
    std::vector<intptr_t> firstValues;
    uint32_t stopAt = 0;
};

int collect(uint32_t code, intptr_t *values, void *data) {
    auto *s = static_cast<Seen *>(data);
    s->codes.push_back(code);
    // A code without values has nothing of its own at values[0], so -1 is noted instead of reading
    // a word that belongs to the next item.
    s->firstValues.push_back(GXattr_nvalues(code) > 0 ? values[0] : -1);
    // The code is noted before the stop test, so the stopping code is also in the list.
    return code != s->stopAt;
}

TEST(AttrList, WalkSkipsEveryWellFormedCodeWithItsValues) {
    // A list mixing metafile and window codes: a driver skips those it does
    // not know because they are well formed.
    intptr_t list[] = {V_MF_COLOR_LOOKUP, 1, V_WINDOW_WIDTH, 0, V_EVENT_MODE_OFF, V_FONT_HANDLE, 3, 0, 0};
    // The 0 after V_WINDOW_WIDTH and the one after the 3 are values, not the end. The walk has to
    // skip by each code's value count to reach the last 0.
    Seen seen;
    EXPECT_EQ(GXattr_walk(list[0], list + 1, collect, &seen), 1);
    EXPECT_EQ(seen.codes, (std::vector<uint32_t>{0x55578011, 0x55572001, 0x55553010, 0x55559052}));
    EXPECT_EQ(seen.firstValues, (std::vector<intptr_t>{1, 0, -1, 3}));
}

TEST(AttrList, WalkStopsAtAMalformedWordWithItsPosition) {
    intptr_t list[] = {V_WINDOW_WIDTH, 640, V_EVENT_MODE_ON, 0x12345678, V_WINDOW_HEIGHT, 480, 0};
    Seen seen;
    // The malformed word is at index 3 counting the first code as 0, and the result is -1 minus
    // that index, here -4. The two codes before it have already been delivered.
    EXPECT_EQ(GXattr_walk(list[0], list + 1, collect, &seen), -1 - 3);
    EXPECT_EQ(seen.codes.size(), 2u);
    // The callback may end the walk.
    Seen stop;
    // This is the second code of the list. A walk ended by the callback gives 0, which differs
    // from 1 for a finished list and from the negative positions.
    stop.stopAt = 0x55553000;
    EXPECT_EQ(GXattr_walk(list[0], list + 1, collect, &stop), 0);
    // An empty list.
    EXPECT_EQ(GXattr_walk(0, nullptr, collect, &seen), 1);
}

// Gives each test an open, selected recording device and an empty log.
class Control : public ::testing::Test {
protected:
    void SetUp() override {
        rec::reset_frontend();
        // ASSERT leaves SetUp on failure, so no select is tried with a device number that was not
        // given out.
        ASSERT_EQ(GRopen("REC", &dev_), 1);
        ASSERT_EQ(GRselect(dev_), 1);
        // Drops the calls made by opening and selecting, so tests can compare the whole log.
        rec::clear();
    }
    void TearDown() override { rec::reset_frontend(); }
    int dev_ = -1;
};

TEST_F(Control, SetHandsTheFirstCodeAndThePointerToTheRest) {
    EXPECT_EQ(GRset(V_DRAW_MODE, (intptr_t)1, V_WINDOW_TITLE, (intptr_t)5, 0), 1);
    // The title's value is logged as the plain number 5, because the recording driver prints set
    // values without following them as pointers.
    EXPECT_EQ(rec::lines(), (Lines{"56 set 0x55570011 {0x55570011 1 0x55572041 5 0}"}));
}

int32_t flag = 0;
const intptr_t *seenRest = nullptr;
// Stands in for the recording function in the get slot. It writes 1 only if the expected code
// arrived, so flag becoming 1 shows that both the code and the out pointer came through.
intptr_t get_op(intptr_t first, intptr_t rest, intptr_t, intptr_t) {
    seenRest = reinterpret_cast<const intptr_t *>(rest);
    *reinterpret_cast<int32_t *>(seenRest[0]) = static_cast<uint32_t>(first) == 0x55524001 ? 1 : -1;
    return 1;
}

TEST_F(Control, GetPassesOutPointersThroughTheRestOfTheList) {
    // The replaced entry no longer logs, so this test checks flag and the list instead of the log.
    rec::table_of(dev_)[GR_OP_GET] = get_op;
    EXPECT_EQ(GRget(V_DQ_WINDOW_EVENTS, &flag, 0), 1);
    ASSERT_NE(seenRest, nullptr);
    EXPECT_EQ(seenRest[0], reinterpret_cast<intptr_t>(&flag));
    EXPECT_EQ(seenRest[1], 0);
    EXPECT_EQ(flag, 1);
}

TEST_F(Control, OptionalSlotsAnswerZeroWhenEmpty) {
    GRoperation *t = rec::table_of(dev_);
    // With null entries a wrapper has to test the slot before calling through it.
    for (int slot : {GR_OP_SET, GR_OP_GET, GR_OP_RESET, GR_OP_PRINT_START, GR_OP_PRINT_END, GR_OP_PRINT_SET,
                     GR_OP_PRINT_RESET})
        t[slot] = nullptr;
    EXPECT_EQ(GRset(V_DRAW_MODE, (intptr_t)1, 0), 0);
    EXPECT_EQ(GRget(V_DRAW_MODE, &flag, 0), 0);
    EXPECT_EQ(GRreset(), 0);
    EXPECT_EQ(GRprint_start(0), 0);
    EXPECT_EQ(GRprint_end(), 0);
    EXPECT_EQ(GRprint_set(1, 2), 0);
    EXPECT_EQ(GRprint_reset(), 0);
    // An empty log also shows that no other slot was called in place of the empty one.
    EXPECT_TRUE(rec::calls().empty());
}

TEST_F(Control, NoCurrentDeviceCallsNothing) {
    // The device stays open and its table stays filled, so the zeros below come only from the
    // missing selection.
    GRdev_select = -1;
    GRpoint p{1, 2};
    int w = 0, h = 0;
    EXPECT_EQ(GRset(V_DRAW_MODE, (intptr_t)1, 0), 0);
    EXPECT_EQ(GRflush(), 0);
    EXPECT_EQ(GRviewport(&p, &p), 0);
    EXPECT_EQ(GRaspect_ratio(&w, &h), 0);
    EXPECT_EQ(GR_pr_toggle(), 0);
    EXPECT_EQ(GRsetfio("REC", 1, 2), 0);
    EXPECT_TRUE(rec::calls().empty());
}

TEST_F(Control, PrintSetReturnsTheWordTheDriverStored) {
    // The 7 is the default printResult, written through the out word; the slot function itself
    // returned 1.
    EXPECT_EQ(GRprint_set(11, 22), 7);
    EXPECT_EQ(rec::lines(), (Lines{"83 print_set out 11 22"}));
    // A query answers with the address of the driver's settings: all of
    // the pointer-sized word comes back.
    static int settings;
    rec::settings().printResult = reinterpret_cast<intptr_t>(&settings);
    EXPECT_EQ(GRprint_set(11, 22), reinterpret_cast<intptr_t>(&settings));
}

TEST_F(Control, AspectRatioIsTheConvertedVirtualCornerPlusOne) {
    // Maps the corner 32767 to about 639.5. Cutting the fraction and adding one gives 640, while
    // rounding up first would give 641.
    rec::settings().scale = 639.5 / 32767.0;
    int w = 0, h = 0;
    EXPECT_EQ(GRaspect_ratio(&w, &h), 1);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 640);
    // One conversion serves both width and height.
    EXPECT_EQ(rec::lines(), (Lines{"28 vcs_to_scs (32767,32767) out"}));
}

TEST_F(Control, WrappersCallTheirSlots) {
    GRpoint a{1, 2}, b{3, 4};
    int depth = 0;
    EXPECT_EQ(GRviewport(nullptr, nullptr), 1);
    EXPECT_EQ(GRviewport(&a, &b), 1);
    EXPECT_EQ(GRg_viewport(&a, &b), 1);
    EXPECT_EQ(GRmaskplanes(255), 1);
    EXPECT_EQ(GRflush(), 1);
    EXPECT_EQ(GRend_frame(), 1);
    // The depth comes through the rassize slot with raster 0 and null for the two outputs that are
    // not wanted, as the log below shows.
    EXPECT_EQ(GRdepth(&depth), 1);
    EXPECT_EQ(depth, 8);
    EXPECT_EQ(GR_pr_toggle(), 1);
    EXPECT_EQ(GRreset(), 1);
    EXPECT_EQ(rec::lines(), (Lines{"43 viewport null null", "43 viewport (1,2) (3,4)", "44 g_viewport out out",
                                   "53 maskplanes 255", "21 flush", "52 end_frame", "51 rassize 0 null null out",
                                   "85 pr_toggle", "55 reset"}));
}

TEST_F(Control, FileHooksNeedAnExactDeviceName) {
    // The comparison is case-sensitive, and "REC9" shows that a matching beginning is not enough.
    EXPECT_EQ(GRsetfio("rec", 1, 2), 0);
    EXPECT_EQ(GRgetfio("REC9", 1, 2), 0);
    EXPECT_TRUE(rec::calls().empty());
    EXPECT_EQ(GRsetfio("METAFILE", 1, 2), 1);  // calls the current device
    EXPECT_EQ(GRgetfio("REC", 3, 4), 1);
    EXPECT_EQ(rec::lines(), (Lines{"31 setfio 1 2", "32 getfio 3 4"}));
}

std::vector<GRlogRecord> logged;
// Copies the record, but pointers inside the copy still refer to the caller's data, so the test
// only compares one with null.
void keep(const GRlogRecord *r) { logged.push_back(*r); }

TEST_F(Control, LogRecordsOfTheControlWrappers) {
    // The store is global and would otherwise keep records from an earlier run in the same
    // process.
    logged.clear();
    GRsetLogHook(keep);
    GRviewport(nullptr, nullptr);
    GRend_frame();
    GRset(V_DRAW_MODE, (intptr_t)1, 0);
    GRaspect_ratio(nullptr, nullptr);  // not logged
    // Removed before the assertions, so a failed ASSERT does not leave the hook set.
    GRsetLogHook(nullptr);
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[0].code, 43);
    EXPECT_EQ(logged[0].point[0], nullptr);
    EXPECT_EQ(logged[1].code, 21);  // the end of a frame logs as a flush
    EXPECT_EQ(logged[2].code, 56);
    // The set record carries the device number in its first value.
    EXPECT_EQ(logged[2].value[0], dev_);
}

}  // namespace
