// The graphics text log, its binary form, playback onto the recording
// device and the converters, with the damaged logs a reader must refuse.
#include "graphics/frontend_fixture.h"

#include <cstdio>
#include <cstring>
#include <functional>

#include "qn_error.h"
#include "qn_grlocator.h"
#include "qn_grlog.h"

namespace {

// The size is passed on, so binary logs with zero bytes arrive whole. The caller closes the file.
FILE *file_with(const std::string &bytes) {
    FILE *f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

std::string contents(FILE *f) {
    std::string s;
    std::rewind(f);
    int c;
    while ((c = std::fgetc(f)) != EOF)
        s += static_cast<char>(c);
    return s;
}

// The calls that draw or change the device, without the conversions and
// colour lookups that the log writer and playback add.
Lines drawing_calls() {
    // Order is kept and only the five helper slots are left out, so a live run and its playback
    // can be compared line by line even though each needs different conversions and lookups.
    Lines v;
    for (const rec::Call &c : rec::calls())
        if (c.slot != GR_OP_SCS_TO_VCS && c.slot != GR_OP_VCS_TO_SCS && c.slot != GR_OP_INDEXTORGB &&
            c.slot != GR_OP_RGBTOINDEX && c.slot != GR_OP_CUR_POINT)
            v.push_back(c.text);
    return v;
}

class Log : public OnDevice {
protected:
    // Logging is switched off before the base teardown, so nothing done there is written to a file
    // that a test has already closed.
    void TearDown() override {
        GRsetlogfio(nullptr);
        OnDevice::TearDown();
    }
    // The text log of what fn does.
    static std::string log_of(const std::function<void()> &fn) {
        // The file is detached before it is read and closed, so no later call can log to it. A
        // fresh file for each run means that the result holds only what fn caused.
        FILE *f = std::tmpfile();
        GRsetlogfio(f);
        fn();
        GRsetlogfio(nullptr);
        std::string s = contents(f);
        std::fclose(f);
        return s;
    }
    // Plays a text log; returns the result.
    static int play(const std::string &text, const int *map = nullptr) {
        FILE *f = file_with(text);
        int result = GRlogplayback(f, map);
        std::fclose(f);
        return result;
    }
    // The output comes back whatever the converter answered, so a test of a refusal has to look at
    // result and not at the string.
    static std::string compact(const std::string &text, int *result = nullptr) {
        FILE *t = file_with(text);
        FILE *b = std::tmpfile();
        int r = GRcompact(t, b);
        if (result != nullptr)
            *result = r;
        std::string s = contents(b);
        std::fclose(t);
        std::fclose(b);
        return s;
    }
    // The counterpart of compact(), with the same handling of result. Binary goes in and text
    // comes out.
    static std::string expand(const std::string &binary, int *result = nullptr) {
        FILE *b = file_with(binary);
        FILE *t = std::tmpfile();
        int r = GRexpand(b, t);
        if (result != nullptr)
            *result = r;
        std::string s = contents(t);
        std::fclose(t);
        std::fclose(b);
        return s;
    }
    static int bplay(const std::string &binary, const int *map = nullptr) {
        FILE *f = file_with(binary);
        int result = GRblogplayback(f, map);
        std::fclose(f);
        return result;
    }
};

// The expanded text writes a blank after the code and after a point
// count where the log writer writes none; otherwise it is the same text.
std::string same_blanks(std::string s) {
    // Each pass shortens one run of blanks by one and searches again, so "9  2  2 4" ends as "9 2
    // 2 4". The second loop turns "19 \n" into "19\n". A logged text with doubled blanks would be
    // changed as well, so tests that use this keep to single ones.
    for (size_t at; (at = s.find("  ")) != std::string::npos;)
        s.erase(at, 1);
    for (size_t at; (at = s.find(" \n")) != std::string::npos;)
        s.erase(at, 1);
    return s;
}

// ---- Writing ----

TEST_F(Log, SetAndGetTheLogFile) {
    FILE *f = std::tmpfile();
    FILE *got = nullptr;
    EXPECT_EQ(GRsetlogfio(f), 1);
    EXPECT_EQ(GRgetlogfio(&got), 1);
    EXPECT_EQ(got, f);
    EXPECT_EQ(GRlogfile, f);
    EXPECT_EQ(GRsetlogfio(nullptr), 1);
    EXPECT_EQ(GRlogfile, nullptr);
    // The file is still open here, so an empty result means that the move was not logged, not that
    // the write failed.
    GRpoint p{1, 1};
    GRmove(&p);
    EXPECT_EQ(contents(f), "");  // logging stopped
    std::fclose(f);
}

TEST_F(Log, ClosingTheLogLeavesAnotherHookAlone) {
    // The fixture's own log hook is installed, not the text log. Setting a null file must remove
    // only the text log's hook, so the move still arrives here as code 7.
    log_on();
    GRsetlogfio(nullptr);
    GRpoint p{1, 1};
    GRmove(&p);
    EXPECT_EQ(logged_codes(), (std::vector<int>{7}));
}

TEST_F(Log, EveryRecordAsWritten) {
    // The factor 2 shows which fields are converted: points and radii double (10 becomes 20,
    // radius 5 becomes 10), while angles, character sizes and line attributes are written as
    // given.
    rec::settings().scale = 0.5;  // virtual = screen * 2
    // Colours are logged by value and not by index, so GRcolor(3) becomes "4 255 0 0".
    rec::settings().rgb[0] = 255;
    GRpoint a{10, 20}, b{30, 40}, c{50, 60};
    GRpoint pts[2] = {{1, 2}, {3, 4}};
    GRcolor_table table{};
    table.count = 2;
    // The record lists red first, so the entry {3, 2, 1} is written as "1 2 3".
    table.entry[0] = {3, 2, 1, 0};  // blue, green, red
    table.entry[1] = {6, 5, 4, 0};
    // The mask query logs what these variables hold when it is called, so their values appear in
    // its record.
    uint32_t m1 = 9, m2 = 8;
    GRwindow_event e;
    GXwe_clear(&e);
    // Each row pairs a call with the exact text it logs. The rows share one device, so state
    // carries over; the GRline(&a, 2, 3) row sets the current point itself because the line's
    // start is logged. The last two arguments of the line calls are written in swapped order: 2, 3
    // becomes "3 2". With 0, 1 the line is logged as a plain vector, code 8, and with other values
    // as code 50 followed by a move to its end.
    struct Case {
        std::function<void()> call;
        const char *text;
    } cases[] = {
        {[&] { GRclose(99); }, ""},  // not open: nothing
        {[&] { GRs_color_table(&table); }, "2 2\n1 2 3\n4 5 6\n"},
        {[&] { GRs_color_table(nullptr); }, "2 0\n"},
        {[&] { GRcolor(3); }, "4 255 0 0\n"},
        {[&] { GRbackcolor(3); }, "5 255 0 0\n"},
        {[&] { GRmove(&a); }, "7 20 40\n"},
        {[&] { GRvector(&a); }, "8 20 40\n"},
        {[&] { GRline(&a, 0, 1); }, "8 20 40\n"},
        {[&] { GRconcat_vector(pts, 2); }, "9 2 2 4 6 8\n"},
        {[&] { GRmove_and_vector(&a, &b); }, "10 20 40 60 80\n"},
        {[&] { GRrectangle(&a, &b); }, "11 20 40 60 80\n"},
        {[&] { GRf_rectangle(&a, &b); }, "12 20 40 60 80\n"},
        {[&] { GRcircle(&a, 5); }, "13 20 40 10\n"},
        {[&] { GRf_circle(&a, 5); }, "14 20 40 10\n"},
        {[&] { GRpolygon(pts, 2); }, "15 2 2 4 6 8\n"},
        {[&] { GRf_polygon(pts, 1); }, "16 1 2 4\n"},
        {[&] { GRsector(&a, 5, 30, -90); }, "17 20 40 10 30 -90\n"},
        {[&] { GRf_sector(&a, 5, 0, 45); }, "18 20 40 10 0 45\n"},
        {[&] { GRerase(); }, "19\n"},
        {[&] { GRflush(); }, "21\n"},
        {[&] { GRend_frame(); }, "21\n"},
        {[&] { GRtext("hello world"); }, "23 hello world\n"},
        {[&] { GRtext("two\nlines"); }, "23 two lines\n"},
        {[&] { GRfont(2); }, "25 2\n"},
        {[&] { GRch_size(8, 12); }, "26 8 12\n"},
        {[&] { GRrasmove(&a, &b, &c); }, "36 20 40 60 80 100 120\n"},
        {[&] { GRviewport(&a, &b); }, "43 20 40 60 80\n"},
        {[&] { GRviewport(nullptr, nullptr); }, "43 0 0 32767 32767\n"},
        {[&] { rec::settings().current = {0, 0}; GRline(&a, 2, 3); }, "50 0 0 20 40 3 2\n7 20 40\n"},
        {[&] { GRmv_and_line(&a, &b, 4, 1); }, "50 20 40 60 80 1 4\n7 60 80\n"},
        {[&] { GRmaskplanes(255); }, "53 255\n"},
        {[&] { GRreset(); }, "55 3\n"},
        {[&] { GRset((intptr_t)0); }, "56 3\n"},
        {[&] { GRget((intptr_t)0); }, "57 3\n"},
        {[&] { GRwe_mask(2047, 0); }, "58 3 2047 0\n"},
        {[&] { GRwe_gmask(&m1, &m2); }, "62 3 9 8\n"},
        {[&] { GRwe_poll(1, 2, &e); }, "59 3 1 2\n"},
        {[&] { GRwe_state(&e); }, "59 3\n"},
        {[&] { GRwe_dispatch_event(&e); }, "66 3\n"},
        {[&] { GRwe_convert(nullptr, &e); }, "68 3\n"},
        {[&] { GRconcat_line(pts, 2, 2, 3); }, "76 2 3 2\n 2 4 6 8\n"},
        {[&] { GRprint_start(0); }, "81\n"},
        {[&] { GRprint_end(); }, "82\n"},
        {[&] { GRprint_set(0, 0); }, "83\n"},
        {[&] { GRprint_reset(); }, "84\n"},
        {[&] { GRsfontfree(7, 1); }, "86 7 1\n"},
        {[&] { intptr_t s = 0; GRsfontset(7, &s, nullptr); }, "87 7\n"},
        {[&] { GRsftext("abc"); }, "88 abc\n"},
        {[&] { GRgetsfont(nullptr, nullptr); }, "89\n"},
        {[&] { GRgetsfontinfo(0, nullptr); }, "90\n"},
        {[&] { GRsfpt_to_scs(0, 0, nullptr, nullptr); }, "91\n"},
        {[&] { GRpoint p{0, 0}; GRunlocate(5, &a); GRlocate(&p); }, "30 0\n7 20 40\n"},
        {[&] { GRrasdraw(100, &a); }, "34 20 40\nREC\n"},
    };
    // The number 3 is written into the expected texts of the records that name a device, so a
    // different number has to stop the test here.
    ASSERT_EQ(dev_, 3);
    for (const Case &k : cases)
        EXPECT_EQ(log_of(k.call), k.text);
}

TEST_F(Log, OpenCloseAndSelectRecords) {
    int n = -1;
    // The variable is captured by reference because the open fills it in while fn runs. Opening
    // logs no select of its own; "39 5" comes from GRselect, and the final "39 3" comes from the
    // close of the current device.
    std::string s = log_of([&] {
        GRopen("REC1:opt", &n);
        GRselect(n);
        GRclose(n);
    });
    EXPECT_EQ(s, "0 REC1:opt\n39 5\n1 5\n39 3\n");  // the lowest open device becomes current
}

TEST_F(Log, ARecordIsWrittenAlsoWhenTheDriverFails) {
    // The driver refuses the move and GRmove passes the 0 on, but the record is there all the
    // same. A log tells what was asked for, not what succeeded.
    rec::settings().result[GR_OP_MOVE] = 0;
    GRpoint a{1, 2};
    EXPECT_EQ(log_of([&] { EXPECT_EQ(GRmove(&a), 0); }), "7 1 2\n");
}

// ---- Playback ----

TEST_F(Log, AMoveToTheMiddlePlaysOntoADeviceOfHalfTheSize) {
    // The full virtual range of 32767 units covers 640 screen units, so x = 320 becomes 320 *
    // 32767 / 640 = 16383.5. The tolerance of 2 allows for rounding to an integer either way.
    rec::settings().scale = 640.0 / 32767.0;
    GRpoint mid{320, 240};
    std::string s = log_of([&] { GRmove(&mid); });
    int x = 0, y = 0;
    ASSERT_EQ(std::sscanf(s.c_str(), "7 %d %d", &x, &y), 2);
    EXPECT_NEAR(x, 16383, 2);
    // The same log now meets a device of 320 units: 16383 * 320 / 32767 is just under 160. The
    // small loss from the integer in the log is why 0.1 is allowed.
    rec::settings().scale = 320.0 / 32767.0;
    rec::clear();
    EXPECT_EQ(play(s), 1);
    // Playback asks the driver to convert the point, slot 28, before it moves.
    ASSERT_EQ(rec::slots(), (std::vector<int>{28, 7}));
    EXPECT_NEAR(rec::settings().current.x, 160, 0.1);
    EXPECT_NEAR(rec::settings().current.y, 120, 0.1);
}

TEST_F(Log, AColourPlaysAsTheNearestIndexOfTheDevice) {
    rec::settings().index = 6;
    EXPECT_EQ(play("4 255 0 0\n5 0 0 255\n19\n"), 1);
    // Both lookups come before either colour is set, so the colour of record 4 is not passed to
    // the driver before record 5 has been read.
    EXPECT_EQ(rec::lines(), (Lines{"40 rgbtoindex 255 0 0 out", "40 rgbtoindex 0 0 255 out", "4 color 6",
                                   "5 backcolor 6", "19 erase null"}));
}

// What a log of these calls plays back as, compared with the calls.
class RoundTrip : public Log {
protected:
    // Each of these calls must reach the driver as exactly one drawing call, because the playback
    // is compared with them one for one. That is why the last one uses 0, 1: a wide line brings
    // extra moves when played. The text has single blanks and no line break, since either would
    // not survive the comparison of texts.
    static void draw() {
        GRpoint a{10, 20}, b{30, 40}, c{50, 60};
        GRpoint pts[3] = {{1, 2}, {3, 4}, {5, 7}};
        GRcolor(3);
        GRbackcolor(3);
        GRmove(&a);
        GRvector(&b);
        GRconcat_vector(pts, 3);
        GRmove_and_vector(&a, &c);
        GRrectangle(&a, &b);
        GRf_rectangle(&b, &c);
        GRcircle(&a, 5);
        GRf_circle(&b, 6);
        GRpolygon(pts, 3);
        GRf_polygon(pts, 2);
        GRsector(&a, 7, 30, 90);
        GRf_sector(&b, 8, -10, 45);
        GRerase();
        GRflush();
        GRtext("hello world");
        GRfont(2);
        GRch_size(8, 12);
        GRrasmove(&a, &b, &c);
        GRviewport(&a, &c);
        GRconcat_line(pts, 3, 2, 4);
        GRmv_and_line(&a, &b, 0, 1);
    }
    void SetUp() override {
        Log::SetUp();
        // It has to be the index that draw() uses. With another answer the played colour calls
        // would differ from the recorded ones.
        rec::settings().index = 3;  // rgbtoindex finds the same index
    }
    Lines expected_ = {};
    std::string text_ = {};
    void record() {
        // One run of draw() yields both the log and the driver calls to expect. The call list is
        // cleared only after it has been copied, so that it then holds the playback alone.
        text_ = log_of(draw);
        expected_ = drawing_calls();
        rec::clear();
        GRResetColors();
    }
};

TEST_F(RoundTrip, ATextLogPlaysBackAsTheSameCalls) {
    record();
    // One driver call for each of the 23 calls in draw(). The count keeps the comparison below
    // from passing on two empty lists.
    EXPECT_EQ(expected_.size(), 23u);
    EXPECT_EQ(play(text_), 1);
    EXPECT_EQ(drawing_calls(), expected_);
}

TEST_F(RoundTrip, CompactThenPlayTheBinaryLog) {
    record();
    int result = 0;
    std::string binary = compact(text_, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(bplay(binary), 1);
    EXPECT_EQ(drawing_calls(), expected_);
}

TEST_F(RoundTrip, CompactThenExpandGivesTheSameRecords) {
    record();
    int result = 0;
    std::string back = expand(compact(text_), &result);
    EXPECT_EQ(result, 1);
    // Only the blanks may differ from the original text.
    EXPECT_EQ(same_blanks(back), text_);
    rec::clear();
    // The expanded text is played with its extra blanks left in, so the reader has to accept them.
    EXPECT_EQ(play(back), 1);
    EXPECT_EQ(drawing_calls(), expected_);
}

TEST_F(Log, AWideLinePlaysAsTheLineAndItsMove) {
    GRpoint a{1, 2}, b{3, 4};
    std::string s = log_of([&] { GRmv_and_line(&a, &b, 2, 5); });
    // The wide line is logged as two records, the line itself and a move to its end.
    EXPECT_EQ(s, "50 1 2 3 4 5 2\n7 3 4\n");
    rec::clear();
    EXPECT_EQ(play(s), 1);
    // The end point is visited twice: once by the played line, which moves there itself, and once
    // by the logged move.
    EXPECT_EQ(drawing_calls(), (Lines{"50 line (1,2) (3,4) 2 5", "7 move (3,4)", "7 move (3,4)"}));
}

TEST_F(Log, ANonDefaultColourTableIsReportedAndSkipped) {
    testing::internal::CaptureStderr();
    // All three colour rows have to be read past, or "1 2 3" would be taken for a record. The move
    // after them shows that the reader is still in step. A count of 0 means the default table and
    // is passed on as null.
    EXPECT_EQ(play("2 3\n1 2 3\n4 5 6\n7 8 9\n7 10 10\n2 0\n"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), " Non-default color table, not implemented\n");
    EXPECT_EQ(drawing_calls(), (Lines{"7 move (10,10)", "2 s_color_table null"}));
}

TEST_F(Log, TextsCommentsAndUnknownRecords) {
    testing::internal::CaptureStderr();
    // A comment runs to the end of its line, so the "7 1 1" inside it is no move. The carriage
    // return before the line feed is not part of the text. An unknown code gives up the rest of
    // its line, or 58 would be followed by a bogus record 3. Record 76 has its points on the next
    // line.
    EXPECT_EQ(play("-1 a comment 7 1 1\n23 hello world\r\n58 3 2047 0\n7 5 5\n76 2 3 1\n 0 0 4 4\n"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "unknown function 58 in metafile\n");
    // 76 plays as the polyline it is; 58's fields are not read as codes.
    EXPECT_EQ(drawing_calls(), (Lines{"23 text \"hello world\"", "7 move (5,5)", "76 concat_line [(0,0) (4,4)] 2 1 3"}));
}

TEST_F(Log, AnOverlongTextIsCutAndTheRestOfItsLineIsPassedOver) {
    std::string longText(300, 'x');
    testing::internal::CaptureStderr();
    EXPECT_EQ(play("23 " + longText + " 7 9 9\n7 1 1\n"), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cut"), std::string::npos);
    // 126 of the 300 characters are kept. The " 7 9 9" behind them belongs to the text and must
    // not play as a move.
    EXPECT_EQ(drawing_calls(), (Lines{"23 text \"" + std::string(126, 'x') + "\"", "7 move (1,1)"}));
}

TEST_F(Log, PauseAndRasterRecords) {
    // The pause makes no driver call. The raster record reads the device name on its second line,
    // then restores the image, draws it and frees it.
    EXPECT_EQ(play("30 0\n34 10 10\nREC\n"), 1);
    EXPECT_EQ(drawing_calls(), (Lines{"22 rasrestore out out", "34 rasdraw 0 (10,10)", "37 rasfree 0"}));
    rec::clear();
    // When the restore fails there is nothing to draw or free, but playback goes on and still
    // succeeds.
    rec::settings().result[GR_OP_RASRESTORE] = 0;  // what both drivers answer
    EXPECT_EQ(play("34 10 10\nREC\n"), 1);
    EXPECT_EQ(drawing_calls(), (Lines{"22 rasrestore out out"}));
}

TEST_F(Log, ARasterOfAnotherDeviceEndsPlayback) {
    testing::internal::CaptureStderr();
    // The name X does not match the device, so playback ends with 0 and the move behind the raster
    // is not played.
    EXPECT_EQ(play("34 10 10\nX\n7 1 1\n"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "The logfile contains a raster for another device.\n"
              "Unfortunately, this means that log playback can't continue.\n");
    EXPECT_EQ(drawing_calls(), Lines{});
}

TEST_F(Log, TheDeviceMapSendsSelectsClosesAndOpens) {
    int b = -1, c = -1;
    ASSERT_EQ(GRopen("REC0", &b), 1);
    ASSERT_EQ(GRopen("REC1", &c), 1);
    // The map is passed as a bare pointer, so it must have an entry for each device in the table
    // when playback begins.
    std::vector<int> map(GRnumdevices);
    for (int i = 0; i < GRnumdevices; i++)
        map[i] = i;
    // The three devices are mapped in a ring, dev_ to c, c to b and b to dev_. None maps to
    // itself, so a number used without the map would show up as the wrong device.
    map[dev_] = c;
    map[b] = dev_;
    map[c] = b;
    rec::clear();
    EXPECT_EQ(play("39 " + std::to_string(dev_) + "\n", map.data()), 1);
    EXPECT_EQ(GRdev_select, c);
    EXPECT_EQ(play("39 " + std::to_string(c) + "\n", map.data()), 1);
    EXPECT_EQ(GRdev_select, b);
    // Closes are sent through the map too.
    EXPECT_EQ(play("1 " + std::to_string(dev_) + "\n", map.data()), 1);
    EXPECT_FALSE(GRopened[c]);
    EXPECT_TRUE(GRopened[dev_]);
    // An open of a logged name opens the mapped entry.
    rec::clear();
    // The name is looked up first and its entry is then mapped. REC0 is entry b, which leads to
    // dev_, and since that one is open already the driver is not called.
    EXPECT_EQ(play("0 REC0:whatever\n", map.data()), 1);  // REC0 -> dev_, open already
    EXPECT_TRUE(rec::calls().empty());
    EXPECT_EQ(play("0 REC\n", map.data()), 1);  // REC -> REC1, closed above
    EXPECT_TRUE(GRopened[c]);
    // A logged number outside the map is not played.
    testing::internal::CaptureStderr();
    int current = GRdev_select;
    // Neither number has a map entry. Each is reported and skipped, the selection stays as it was,
    // and playback still counts as successful.
    EXPECT_EQ(play("39 -1\n39 1000\n", map.data()), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not in the device map"), std::string::npos);
    EXPECT_EQ(GRdev_select, current);
}

// The map holds the entries the table had when the playback began: devices
// the log opens grow the table, and their numbers stay outside the map.
TEST_F(Log, DevicesALogOpensStayOutsideTheMap) {
    // Every entry leads to dev_, so a number wrongly taken through the map would select or close
    // that device.
    std::vector<int> map(GRnumdevices, dev_);
    // Taken before playback, while the map and the table are still the same size. This is the
    // first number outside the map.
    int entries = GRnumdevices;
    std::string log;
    // Six new names beyond the present entries make the table grow while the map keeps its size.
    for (int i = 1; i <= 6; i++)
        log += "0 REC" + std::to_string(entries + i) + "\n";
    for (int i = 0; i <= 6; i++)
        log += "39 " + std::to_string(entries + i) + "\n1 " + std::to_string(entries + i) + "\n";
    int current = GRdev_select;
    testing::internal::CaptureStderr();
    EXPECT_EQ(play(log, map.data()), 1);
    std::string err = testing::internal::GetCapturedStderr();
    // Without growth the checks below would prove nothing, so the test stops here.
    ASSERT_GT(GRnumdevices, entries);
    // The very first number past the map must be refused. Checked against the grown table it would
    // pass, and the read would go beyond the end of the vector.
    EXPECT_NE(err.find("device " + std::to_string(entries) + " is not in the device map"), std::string::npos);
    EXPECT_EQ(GRdev_select, current);
    // The devices it opened stay open: their closes were outside the map too.
    int opened = 0;
    for (int i = entries; i < GRnumdevices; i++)
        opened += GRopened[i] ? 1 : 0;
    EXPECT_GT(opened, 0);
}

TEST_F(Log, TheExampleMapSendsDevice0ToDevice2) {
    // map {2, 0, 1, ...}: a logged select of device 0 selects device 2.
    GRtableMaker saved[2] = {GRmake_table[0], GRmake_table[2]};
    // The recording device takes the place of both types, so entries 0 and 2 open as recorders.
    // The table of makers is shared by the whole process, which is why the saved makers are put
    // back at the end.
    GXset_devtype_maker("METAFILE", rec::make_table);
    GXset_devtype_maker("W", rec::make_table);
    int m = -1, w = -1;
    ASSERT_EQ(GRopen("METAFILE", &m), 1);
    ASSERT_EQ(GRopen("W", &w), 1);
    std::vector<int> map(GRnumdevices, 0);
    map[0] = 2, map[1] = 0, map[2] = 1;
    EXPECT_EQ(play("39 0\n", map.data()), 1);
    EXPECT_EQ(GRdev_select, 2);
    // Both devices are closed while the recording makers are still in place.
    GRclose(m);
    GRclose(w);
    GRmake_table[0] = saved[0];
    GRmake_table[2] = saved[1];
}

// A device name from a log never chooses an output file.
TEST_F(Log, ALoggedMetafileNameLosesItsOutputOption) {
    GRtableMaker saved = GRmake_table[0];
    GXset_devtype_maker("METAFILE", rec::make_table);
    // The output option is the O field after the description, in either case, and it is cut off
    // with all that follows it. A colon behind a backslash or inside <...> does not separate
    // fields. In "METAFILE::Oplot.mf" the second field is empty, so the O stands where the
    // description goes and is kept.
    struct Case {
        const char *logged;
        const char *opened;
    } cases[] = {
        {"METAFILE:B:screen.desc:O/tmp/qn_should_not_exist.mf", "METAFILE:B:screen.desc"},
        {"metafile:ascii:a\\:b.desc:o/x:Oy", "metafile:ascii:a\\:b.desc"},
        {"METAFILE:B:<c:desc>:Oplot.mf", "METAFILE:B:<c:desc>"},
        {"METAFILE::Oplot.mf", "METAFILE::Oplot.mf"},  // a description file, read only
        {"METAFILE:B", "METAFILE:B"},
        {"REC:Ofile", "REC:Ofile"},  // no output option in other types
    };
    for (const Case &k : cases) {
        // Everything is closed before each case, dev_ last, so the logged open is not answered by
        // a device that is open already.
        for (int i = 0; i < GRnumdevices; i++)
            if (GRopened[i] && i != dev_)
                GRclose(i);
        GRclose(dev_);
        // The closes are cleared away so that the first call on the list is the open.
        rec::clear();
        testing::internal::CaptureStderr();
        EXPECT_EQ(play(std::string("0 ") + k.logged + "\n"), 1);
        testing::internal::GetCapturedStderr();
        // Stops before the first call is read from an empty list.
        ASSERT_FALSE(rec::calls().empty()) << k.logged;
        // Only the start of the call is compared. The closing quote is part of it, so a name with
        // an option left on would not match.
        EXPECT_EQ(rec::calls()[0].text.find(std::string("61 open_set \"") + k.opened + "\""), 0u) << rec::calls()[0].text;
    }
    GRmake_table[0] = saved;
}

// ---- The binary form ----

std::string le16(int v) {
    // Going through an unsigned type keeps the bits of a negative value: -2 becomes FE FF. The
    // damaged logs below use this for their lengths and counts.
    auto u = static_cast<uint16_t>(v);
    return std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}

std::string le_double(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    std::string s;
    for (int i = 0; i < 8; i++)
        s += static_cast<char>(bits >> (8 * i));
    return s;
}

TEST_F(Log, BinaryRecordsFieldByField) {
    // Coordinates take eight bytes, counts, lengths and radii two, and colour parts and line
    // attributes one. The circle is therefore 1 + 16 + 2 = 19 bytes. Where a zero byte is needed
    // the string is built with a length or a count, since a literal would end there. The comment
    // record keeps its leading blank and its line feed, which makes six bytes.
    struct Case {
        const char *text;
        std::string binary;
    } cases[] = {
        {"13 100 200 50\n", std::string("\x0d") + le_double(100) + le_double(200) + le16(50)},
        {"23 hi there\n", std::string("\x17") + le16(8) + "hi there"},
        {"0 REC\n", std::string(1, '\0') + le16(3) + "REC"},
        {"4 255 1 2\n", std::string("\x04\xff\x01\x02", 4)},
        {"50 1 2 3 4 5 6\n", std::string("\x32") + le_double(1) + le_double(2) + le_double(3) + le_double(4) + "\x05\x06"},
        {"9 1 7 8\n", std::string("\x09") + le16(1) + le_double(7) + le_double(8)},
        {"76 1 3 2\n 7 8\n", std::string("\x4c") + le16(1) + "\x03\x02" + le_double(7) + le_double(8)},
        {"19\n", "\x13"},
        {"-1 note\n", std::string("\xff") + le16(6) + " note\n"},
        {"2 0\n", std::string("\x02") + le16(0)},
        {"30 0\n", std::string("\x1e") + le16(0)},
        {"34 1 2\nREC\n", std::string("\x22") + le_double(1) + le_double(2) + le16(3) + "REC"},
    };
    for (const Case &k : cases) {
        int result = 0;
        std::string b = compact(k.text, &result);
        EXPECT_EQ(result, 1) << k.text;
        EXPECT_EQ(b, k.binary) << k.text;
        // Expanding must give back the text that went in, apart from the blanks.
        EXPECT_EQ(same_blanks(expand(b)), k.text) << k.text;
    }
}

TEST_F(Log, ConvertersCarryUnknownCodesOnLinesOfTheirOwn) {
    testing::internal::CaptureStderr();
    std::string b = compact("58 3 2047 0\n7 1 1\n");
    // Only the code byte of record 58 is kept. Its fields are dropped, since the converter does
    // not know their layout.
    EXPECT_EQ(b, std::string("\x3a\x07") + le_double(1) + le_double(1));
    std::string t = expand(b);
    // The unknown code gets a line to itself because the text reader skips to the end of the line
    // after one; on a shared line it would take the move with it.
    EXPECT_EQ(t, "58\n7 1 1\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "unknown function 58 in metafile\nunknown function 58 in metafile\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(bplay(b), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(drawing_calls(), (Lines{"7 move (1,1)"}));
}

TEST_F(Log, ANonDefaultColourTableKeepsOnlyItsCount) {
    testing::internal::CaptureStderr();
    std::string b = compact("2 2\n1 2 3\n4 5 6\n7 1 1\n");
    // The colours are left out and only the count of 2 is stored, so a binary reader must go
    // straight from the count to the next code.
    EXPECT_EQ(b, std::string("\x02") + le16(2) + "\x07" + le_double(1) + le_double(1));
    EXPECT_EQ(expand(b), "2 2\n7 1 1\n");
    EXPECT_EQ(bplay(b), 1);
    std::string once = " Non-default color table, not implemented\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), once + once + once);  // compact, expand, playback
    EXPECT_EQ(drawing_calls(), (Lines{"7 move (1,1)"}));
}

TEST_F(Log, BinaryTextsLongerThanTheReaderAreCut) {
    // The binary reader keeps 143 bytes, against 126 in the text reader. It also has to read past
    // the other 57, or each y would be taken for a record code.
    std::string longText(200, 'y');
    std::string b = std::string("\x17") + le16(200) + longText + "\x07" + le_double(2) + le_double(3);
    testing::internal::CaptureStderr();
    EXPECT_EQ(bplay(b), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(drawing_calls(), (Lines{"23 text \"" + std::string(143, 'y') + "\"", "7 move (2,3)"}));
}

// ---- Damaged logs ----

TEST_F(Log, NullFilesAreRefused) {
    FILE *f = std::tmpfile();
    // The converters are tried once without an input file and once without an output file.
    EXPECT_EQ(GRlogplayback(nullptr, nullptr), 0);
    EXPECT_EQ(GRblogplayback(nullptr, nullptr), 0);
    EXPECT_EQ(GRcompact(nullptr, f), 0);
    EXPECT_EQ(GRexpand(f, nullptr), 0);
    std::fclose(f);
}

TEST_F(Log, DamagedTextLogsStopWithAReport) {
    // Held in a variable of its own because the array below keeps only a pointer to its
    // characters.
    const std::string kLongName = "0 REC" + std::string(300, 'x') + "\n";
    const char *cases[] = {
        "7 1 1\nhello\n7 2 2\n",            // a code that is no number
        "7 1\n",                             // the log ends inside a record
        "7 1 x\n",                           // a field that is no number
        "9 -3 1 1\n",                        // a negative count
        "15 2000000000 1 1\n",               // more points than the log holds
        "16 99999999999 1 1\n",              // outside the integer range
        "76 -1 1 1\n",
        "2 -4\n",
        "30 -1\n",                           // a negative pause
        "30 100000\n",
        kLongName.c_str(),                   // a name longer than any reader
        "0\n",
    };
    for (const char *text : cases) {
        // Each damaged log must raise exactly one error, so the counter is compared with its value
        // just before the playback.
        int before = VEerrcount();
        rec::clear();
        testing::internal::CaptureStderr();
        EXPECT_EQ(play(text), 0) << text;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(VEerrcount(), before + 1) << text;
        EXPECT_NE(err.find("GRlogplayback"), std::string::npos) << text << err;
        // Nothing after the damage is played.
        for (const std::string &line : drawing_calls())
            EXPECT_EQ(line.find("(2,2)"), std::string::npos) << text;
        // Starts at 1, so the check below passes only when compact itself stored a 0.
        int result = 1;
        testing::internal::CaptureStderr();
        compact(text, &result);
        testing::internal::GetCapturedStderr();
        // Compact refuses the same damage (pauses are only values there).
        if (std::strncmp(text, "30", 2) != 0) {
            EXPECT_EQ(result, 0) << text;
        }
    }
}

TEST_F(Log, DamagedBinaryLogsStopWithAReport) {
    // A count of 30000 fits the two-byte field, so that case is refused only because the data
    // behind it runs out. The count of -1 and the length of -2 are refused for their sign.
    std::string cases[] = {
        std::string("\x07") + le_double(1),                  // short point
        std::string("\x17") + le16(-2) + "ab",                 // negative length
        std::string("\x17") + le16(10) + "abc",                // short text
        std::string("\x09") + le16(-1),                        // negative count
        std::string("\x09") + le16(30000) + le_double(1),      // more points than held
        std::string(1, '\0') + le16(300) + std::string(300, 'a'),  // name too long
        std::string(1, '\0') + le16(5) + "a b c",              // name of more than one word
        std::string("\x1e") + le16(-5),                        // negative pause
    };
    for (const std::string &b : cases) {
        // The counter is read once for the playback and the expansion together. Expansion may
        // report an error too, so the check asks for at least one more.
        int before = VEerrcount();
        testing::internal::CaptureStderr();
        EXPECT_EQ(bplay(b), 0);
        int result = 1;
        expand(b, &result);
        testing::internal::GetCapturedStderr();
        EXPECT_GE(VEerrcount(), before + 1);
        // 0x1e is code 30, the pause. The converter only copies its value, so a negative one stops
        // playback but not the expansion.
        if (b[0] != '\x1e') {
            EXPECT_EQ(result, 0) << b.size();
        }
    }
}

TEST_F(Log, CompactRefusesACountTooLargeForTheBinaryForm) {
    // All 40000 points are really there, so the log is complete and the count alone is at fault.
    // Counts are stored in two signed bytes, which end at 32767; 40000 would read back as -25536.
    std::string text = "9 40000";
    for (int i = 0; i < 40000; i++)
        text += " 1 1";
    int result = 1;
    testing::internal::CaptureStderr();
    compact(text + "\n", &result);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 0);
}

TEST_F(Log, ExpandKeepsTextsAndNamesOnOneLine) {
    // In a text log a line break ends the record, so "b" and "c" would be read as codes. Each
    // break becomes one blank and the length stays 5.
    std::string b = std::string("\x17") + le16(5) + "a\nb\rc" + "\x13";
    EXPECT_EQ(expand(b), "23 a b c\n19 \n");
}

}  // namespace
