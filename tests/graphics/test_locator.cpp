// The locator (push-back stack, record and playback files of 18-byte
// events, polling and the event kind) and the window-event wrappers.
#include "graphics/frontend_fixture.h"

#include <cstdio>
#include <cstring>

#include "qn_grlocator.h"

namespace {

// An 18-byte locator record as the files hold it.
std::string event_bytes(int16_t code, double x, double y) {
    // The record is built byte by byte because a struct of an int16_t and two doubles would
    // normally be padded to 24 bytes. The code takes bytes 0 and 1, x bytes 2 to 9 and y bytes 10
    // to 17, each low byte first; a code of -5 becomes FB FF.
    unsigned char b[18];
    auto c = static_cast<uint16_t>(code);
    b[0] = static_cast<unsigned char>(c);
    b[1] = static_cast<unsigned char>(c >> 8);
    // The double is copied into an integer so that shifts can pick its bytes. That fixes the byte
    // order whatever the order of the host.
    uint64_t bits;
    std::memcpy(&bits, &x, 8);
    for (int i = 0; i < 8; i++)
        b[2 + i] = static_cast<unsigned char>(bits >> (8 * i));
    std::memcpy(&bits, &y, 8);
    for (int i = 0; i < 8; i++)
        b[10 + i] = static_cast<unsigned char>(bits >> (8 * i));
    // The length is given because a record is full of zero bytes, and a string built from the
    // pointer alone would end at the first one.
    return std::string(reinterpret_cast<char *>(b), 18);
}

FILE *file_with(const std::string &bytes) {
    FILE *f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

// Rewinding makes written bytes readable on the same stream. Reading runs to end of file, which
// leaves the position at the end and lets the code under test go on appending, as the poll test
// does between two calls.
std::string contents(FILE *f) {
    std::string s;
    std::rewind(f);
    int c;
    while ((c = std::fgetc(f)) != EOF)
        s += static_cast<char>(c);
    return s;
}

class Locator : public OnDevice {
protected:
    // The order matters: polling takes an event off the stack only when a device is selected, so
    // the base set-up has to run before the stack is emptied.
    void SetUp() override {
        OnDevice::SetUp();
        GRcr_record(nullptr);
        GRcr_playback(nullptr);
        // The event kind outlives a test as well. EventKind counts on 3 as the starting value.
        GRloc_eventflag = 3;
        // The stack is process-wide: empty it.
        for (int i = 0; i < 4; i++)
            GRcr_poll(nullptr);
        // Drops the driver calls that the emptying polls made, so a test sees only its own.
        rec::clear();
    }
    // Some tests close a file that is still set for recording. Detaching both files here keeps the
    // next locate or poll from using a closed stream.
    void TearDown() override {
        GRcr_record(nullptr);
        GRcr_playback(nullptr);
        OnDevice::TearDown();
    }
};

TEST_F(Locator, PushedBackEventsComeBackLastFirstWithoutTheDriver) {
    GRpoint a{1, 2}, b{3, 4}, c{5, 6};
    EXPECT_EQ(GRunlocate(65, &a), 1);
    EXPECT_EQ(GRunlocate(66, &b), 1);
    EXPECT_EQ(GRunlocate(0, &c), 1);  // stored as 1
    log_on();
    GRpoint p{0, 0};
    EXPECT_EQ(GRlocate(&p), 1);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(GRlocate(&p), 66);
    EXPECT_EQ(GRlocate(&p), 65);
    EXPECT_EQ(p.y, 2);
    // Only the moves reach the driver: the current point follows.
    EXPECT_EQ(rec::lines(), (Lines{"7 move (5,6)", "7 move (3,4)", "7 move (1,2)"}));
    // Each locate logs 30 for itself and 7 for the move that follows it, although the driver's
    // locate slot is not called.
    EXPECT_EQ(logged_codes(), (std::vector<int>{30, 7, 30, 7, 30, 7}));
    EXPECT_EQ(logged()[0].value[0], 0);
}

TEST_F(Locator, TheStackHoldsFourAndWorksWithoutADevice) {
    GRpoint p{0, 0};
    // Pushing needs no device, but locating and polling do. Without one they answer 0 and leave
    // the stack as it was, which the 13 (10 + 3, the last push that fitted) shows once a device is
    // selected again.
    rec::reset_frontend();  // no device at all
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(GRunlocate(10 + i, &p), 1);
    EXPECT_EQ(GRunlocate(99, &p), 0);
    EXPECT_EQ(GRlocate(&p), 0);
    EXPECT_EQ(GRcr_poll(&p), 0);
    ASSERT_EQ(GRopen("REC", &dev_), 1);
    ASSERT_EQ(GRselect(dev_), 1);
    EXPECT_EQ(GRcr_poll(&p), 13);  // the fifth was not stored
}

TEST_F(Locator, TheDriverIsAskedWhenNothingIsStacked) {
    rec::settings().result[GR_OP_LOCATE] = 42;
    GRpoint p{7, 8};
    EXPECT_EQ(GRlocate(&p), 42);
    EXPECT_EQ(rec::lines(), (Lines{"30 locate out", "7 move (7,8)"}));
}

TEST_F(Locator, PlaybackReplacesAPushedEventAndDropsAShortFile) {
    // 30 bytes: one whole record and 12 bytes of a second.
    FILE *f = file_with(event_bytes(-5, 100.5, 200.25) + event_bytes(9, 1, 1).substr(0, 12));
    GRcr_playback(f);
    GRpoint pushed{1, 1};
    GRunlocate(77, &pushed);
    GRpoint p{0, 0};
    // The pushed 77 is used up by this call although the file's -5 is what comes back: the next
    // locate reaches the driver instead of finding 77.
    EXPECT_EQ(GRlocate(&p), -5);
    EXPECT_EQ(p.x, 100.5);
    EXPECT_EQ(p.y, 200.25);
    FILE *now = nullptr;
    // Reading a whole record keeps the file set. It is dropped only when a later read comes up
    // short.
    GRcr_gplayback(&now);
    EXPECT_EQ(now, f);
    rec::clear();
    rec::settings().result[GR_OP_LOCATE] = 3;
    EXPECT_EQ(GRlocate(&p), 3);  // short record: the driver answers
    GRcr_gplayback(&now);
    EXPECT_EQ(now, nullptr);
    EXPECT_EQ(rec::slots(), (std::vector<int>{30, 7}));
    std::fclose(f);  // dropped, not closed
}

TEST_F(Locator, RecordingAppendsEighteenBytesPerLocateAlsoForNoEvent) {
    FILE *f = std::tmpfile();
    GRcr_record(f);
    // A locate that answers 0 is recorded too, with the point as it stands, so the file grows by
    // 18 bytes per call and ends at 36 here.
    rec::settings().result[GR_OP_LOCATE] = 0;
    GRpoint p{1.5, -2};
    EXPECT_EQ(GRlocate(&p), 0);
    GRpoint q{3, 4};
    GRunlocate(300, &q);
    EXPECT_EQ(GRlocate(&p), 300);
    EXPECT_EQ(contents(f), event_bytes(0, 1.5, -2) + event_bytes(300, 3, 4));
    std::fclose(f);
}

TEST_F(Locator, PollRecordsOnlyEventsAndReplaysWithTheCursorFollowing) {
    FILE *rf = std::tmpfile();
    GRcr_record(rf);
    // Unlike a locate, a poll that finds nothing leaves the recording file empty.
    rec::settings().result[GR_OP_CR_POLL] = 0;
    GRpoint p{1, 1};
    EXPECT_EQ(GRcr_poll(&p), 0);
    EXPECT_EQ(contents(rf), "");
    rec::settings().result[GR_OP_CR_POLL] = 2;
    EXPECT_EQ(GRcr_poll(&p), 2);
    EXPECT_EQ(contents(rf), event_bytes(2, 1, 1));
    // Recording stops before playback starts, so the played event is not written to the first file
    // as well.
    GRcr_record(nullptr);

    FILE *pf = file_with(event_bytes(4, 10, 20));
    GRcr_playback(pf);
    rec::clear();
    log_on();
    EXPECT_EQ(GRcr_poll(&p), 4);
    // A replayed poll closes polling around the move and opens it again afterwards.
    EXPECT_EQ(rec::lines(), (Lines{"46 cr_close_poll", "7 move (10,20)", "45 cr_open_poll"}));
    EXPECT_EQ(logged_codes(), (std::vector<int>{7}));  // polling writes no record of its own
    std::fclose(rf);
    std::fclose(pf);
}

TEST_F(Locator, RecordedEventsPlayBackInOrder) {
    FILE *f = std::tmpfile();
    GRcr_record(f);
    GRpoint a{5, 6}, b{7, 8}, p{0, 0};
    // The later event is pushed first, so the locates return 1 and then 2, and that is the order
    // in the file.
    GRunlocate(2, &b);
    GRunlocate(1, &a);
    GRlocate(&p);
    GRlocate(&p);
    GRcr_record(nullptr);
    // The same stream goes from writing to reading. Without the rewind, playback would start at
    // the end and find no record.
    std::rewind(f);
    GRcr_playback(f);
    // With the driver answering 0, the third locate shows that the file is used up after two
    // records.
    rec::settings().result[GR_OP_LOCATE] = 0;
    EXPECT_EQ(GRlocate(&p), 1);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(GRlocate(&p), 2);
    EXPECT_EQ(p.y, 8);
    EXPECT_EQ(GRlocate(&p), 0);
    std::fclose(f);
}

TEST_F(Locator, EventKind) {
    int old = 0;
    // Same kind: nothing is asked.
    EXPECT_EQ(GRcr_event(3, &old), 1);
    EXPECT_EQ(old, 3);
    EXPECT_TRUE(rec::calls().empty());
    // Not polling: the kind changes without stopping anything.
    EXPECT_EQ(GRcr_event(1, nullptr), 1);
    EXPECT_EQ(GRloc_eventflag, 1);
    EXPECT_EQ(rec::lines(), (Lines{"48 cr_status out null 0"}));
    // Polling and an unknown kind: stopped and restarted, kind kept.
    rec::clear();
    // Now the status call reports polling, so a change costs three calls: status, close and open.
    // Kind 7 is not stored, yet the call still answers 1.
    rec::settings().polling = 1;
    EXPECT_EQ(GRcr_event(7, &old), 1);
    EXPECT_EQ(old, 1);
    EXPECT_EQ(GRloc_eventflag, 1);
    EXPECT_EQ(rec::slots(), (std::vector<int>{48, 46, 45}));
    // Without a device the kind still changes.
    rec::reset_frontend();
    EXPECT_EQ(GRcr_event(4, &old), 1);
    EXPECT_EQ(GRloc_eventflag, 4);
}

TEST_F(Locator, CursorWrappers) {
    uint8_t flag = 0;
    GRpoint p{0, 0};
    rec::settings().current = {3, 4};
    rec::settings().polling = 1;
    EXPECT_EQ(GRcr_status(&flag, &p, 0), 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(GRcr_define(12), 1);
    EXPECT_EQ(GRcr_open_poll(), 1);
    EXPECT_EQ(GRcr_close_poll(), 1);
    EXPECT_EQ(rec::lines(), (Lines{"48 cr_status out out 0", "49 cr_define 12", "45 cr_open_poll", "46 cr_close_poll"}));
}

// ---- Window events ----

using WindowEvents = OnDevice;

TEST_F(WindowEvents, ClearedRecord) {
    GRwindow_event e;
    // Filling the record with a non-zero pattern first means that a field which reads as zero or
    // null was really written by the clear.
    std::memset(&e, 0x5A, sizeof e);
    GXwe_clear(&e);
    EXPECT_EQ(e.device, -1);
    EXPECT_EQ(e.type, V_NO_EVENT);
    EXPECT_EQ(e.keystring, nullptr);
    EXPECT_EQ(e.rects, nullptr);
    EXPECT_EQ(e.x, 0.0);
    EXPECT_EQ(e.window_y, 0.0);
    EXPECT_EQ(e.state, 0u);
}

TEST_F(WindowEvents, EachGoesToItsSlotAndLogsItsRecord) {
    GRwindow_event e;
    GXwe_clear(&e);
    uint32_t m1 = 5, m2 = 6;
    int message = 0;
    log_on();
    EXPECT_EQ(GRwe_mask(2047, 0), 1);
    EXPECT_EQ(GRwe_gmask(&m1, &m2), 1);
    EXPECT_EQ(GRwe_poll(2, 2, &e), 1);
    EXPECT_EQ(GRwe_state(&e), 1);
    EXPECT_EQ(GRwe_dispatch_event(&e), 1);
    EXPECT_EQ(GRwe_convert(&message, &e), 1);
    EXPECT_EQ(rec::slots(), (std::vector<int>{58, 62, 59, 60, 66, 68}));
    Lines got = rec::lines();
    // Only the first four texts are compared; the last two calls are checked by slot number above.
    got.resize(4);
    EXPECT_EQ(got, (Lines{"58 we_mask 2047 0", "62 we_gmask out out", "59 we_poll 2 2 out", "60 we_state out"}));
    // GRwe_state writes record 59, not 60.
    EXPECT_EQ(logged_codes(), (std::vector<int>{58, 62, 59, 59, 66, 68}));
    EXPECT_EQ(logged()[0].word[0], 2047);
    EXPECT_EQ(logged()[1].word[0], 5);  // what the out variable held before
    // Poll and state share code 59, so the field count tells them apart: two for a poll, none for
    // a state query.
    EXPECT_EQ(logged()[2].count, 2);
    EXPECT_EQ(logged()[3].count, 0);
}

TEST_F(WindowEvents, EmptySlotsAndNoDeviceAnswerZero) {
    GRwindow_event e;
    GXwe_clear(&e);
    // With the device's table entries null, each wrapper has to notice the empty slot and answer 0
    // without calling it. The second half repeats two of the calls with no device at all.
    for (int slot : {58, 59, 60, 62, 66, 68})
        rec::table_of(dev_)[slot] = nullptr;
    uint32_t m = 0;
    EXPECT_EQ(GRwe_mask(1, 2), 0);
    EXPECT_EQ(GRwe_gmask(&m, nullptr), 0);
    EXPECT_EQ(GRwe_poll(1, 0, &e), 0);
    EXPECT_EQ(GRwe_state(&e), 0);
    EXPECT_EQ(GRwe_dispatch_event(&e), 0);
    EXPECT_EQ(GRwe_convert(nullptr, &e), 0);
    EXPECT_TRUE(rec::calls().empty());
    rec::reset_frontend();
    EXPECT_EQ(GRwe_mask(1, 2), 0);
    EXPECT_EQ(GRwe_poll(1, 0, &e), 0);
}

}  // namespace
