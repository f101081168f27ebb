// The metafile driver: opening (device string, description file, header and
// initial settings), close, select, colours and the colour table, plane
// mask, attributes, conversions, primitives, text and fonts, each checked
// on the stream it writes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/metafile_fixture.h"
#include "qn_error.h"

namespace {

// Keeps its own copies of the texts, so a report can be compared long after the call that raised
// it.
struct Report {
    int severity, code;
    std::string message, routine;
};
std::vector<Report> reports;

// Null texts become empty strings, since a std::string cannot be built from a null pointer.
int32_t capture(int severity, int code, const char *message, const char *routine) {
    reports.push_back({severity, code, message ? message : "", routine ? routine : ""});
    return 0;
}

// What a device without a description writes on opening: plane mask 255 for 8 planes, character
// size 1, background 0, foreground 7 and the full 640 by 480 area. True colours are written with
// 16777216 (0x1000000) added, so colour 7 appears as 16777223.
const char kOpened[] = "A\nR\nM 255\nz 1 1\nc 16777216\nC 16777223\nW 0,0 639,479\n";
// Closing restores the full viewport. Size and mask are missing here because a device that was not
// drawn on still has them at their opening values.
const char kClosed[] = "W 0,0 639,479\n";

class Metafile : public ::testing::Test {
protected:
    void SetUp() override {
        mftest::reset_frontend();
        reports.clear();
        previous_ = VEformfunset(capture);
    }
    void TearDown() override {
        // Comes first so that a test stopped early by a failed ASSERT still closes its device
        // before the front end is reset. It also runs after tests that closed the metafile
        // themselves.
        mf_.close();
        mftest::reset_frontend();
        VEformfunset(previous_);
    }
    // The stream between open and close of a text-form device.
    template <typename F>
    std::string drawn(F draw, const std::string &description = "") {
        // A function that returns a value cannot use the ASSERT macros, so a failed open is
        // recorded here and the function carries on.
        EXPECT_TRUE(mf_.open("A", description));
        size_t start = mf_.contents().size();
        draw();
        // Read before the close, so neither the opening lines nor the settings that closing
        // restores appear in the result.
        std::string body = mf_.contents().substr(start);
        mf_.close();
        return body;
    }
    // Numbers the files, so one test can write several descriptions without overwriting an earlier
    // one.
    std::string desc(const std::string &text) {
        std::string path = dir_.file("d" + std::to_string(++descs_) + ".desc");
        mftest::write_file(path, text);
        return path;
    }

    // Declared before mf_, which is constructed from it; members are destroyed in reverse order,
    // so the directory also outlives the metafile.
    mftest::TempDir dir_;
    mftest::Metafile mf_{dir_};
    VEformatFunction previous_ = nullptr;
    int descs_ = 0;
};

// ---- Opening and closing ----

TEST_F(Metafile, OpenAloneWritesHeaderAndSettingsToStandardOutput) {
    // Capturing has to start before the open, because the header and the settings are written
    // while the device opens.
    testing::internal::CaptureStdout();
    int n = -1;
    ASSERT_EQ(GRopen("METAFILE", &n), 1);
    EXPECT_EQ(n, 0);
    ASSERT_EQ(GRselect(n), 1);
    EXPECT_EQ(GRclose(n), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(kOpened) + kClosed);
    // Closing must clear both the current record and the device's place in the array; otherwise a
    // later select could find a closed device.
    EXPECT_EQ(DDmf_device, nullptr);
    EXPECT_EQ(DDmf_device_array[0], nullptr);
}

TEST_F(Metafile, OutputFileGetsTheWholeStream) {
    ASSERT_TRUE(mf_.open("A"));
    EXPECT_EQ(DDmf_device->device, mf_.device());
    EXPECT_EQ(DDmf_device_array[mf_.device()], DDmf_device);
    EXPECT_EQ(mf_.close(), std::string(kOpened) + kClosed);
    EXPECT_TRUE(reports.empty());
}

TEST_F(Metafile, CloseRestoresSizeViewportAndMask) {
    // Sixteen planes give the mask 65535, a colour count of 0 gives the default table, and two
    // character sizes make the device start with size 2.
    std::string d = desc("640 480 16\n0\n2\n6 8\n10 12\n");
    ASSERT_TRUE(mf_.open("A", d));
    size_t start = mf_.contents().size();
    // Opening left size 2 selected, so this is a real change and gets written. Closing then has no
    // size to restore.
    GRch_size(1, 1);
    GRmaskplanes(7);
    std::string all = mf_.close();
    EXPECT_EQ(all.substr(0, start), "A\nR\nM 65535\nz 2 2\nc 16777216\nC 16777223\nW 0,0 639,479\n");
    // Size 1 is current already; the mask goes back to all planes.
    EXPECT_EQ(all.substr(start), "z 1 1\nM 7\nW 0,0 639,479\nM 65535\n");
}

TEST_F(Metafile, SelectChecksTheRecordArray) {
    ASSERT_TRUE(mf_.open("A"));
    int n = mf_.device();
    // The operations are called through the device's own table, so it is the driver's range check
    // that answers and not one in the front end.
    GRoperation *t = GRlink_table[n];
    EXPECT_EQ(t[GR_OP_SELECT](n, 0, 0, 0), 1);
    EXPECT_EQ(t[GR_OP_SELECT](DDmf_device_count, 0, 0, 0), 0);
    EXPECT_EQ(t[GR_OP_SELECT](-1, 0, 0, 0), 0);
    EXPECT_EQ(t[GR_OP_SELECT](n + 1, 0, 0, 0), 0) << "no record there";
}

TEST_F(Metafile, TwoDevicesKeepTheirOwnState) {
    mftest::Metafile other(dir_, "other.mf", "METAFILE1");
    ASSERT_TRUE(mf_.open("A"));
    int a = mf_.device();
    ASSERT_TRUE(other.open("A"));
    int b = other.device();
    ASSERT_NE(a, b);
    // Opening left the second device current, so the colour and the line belong to b.
    GRcolor(4);
    GRpoint p{1, 2}, q{3, 4};
    GRmove_and_vector(&p, &q);
    ASSERT_EQ(GRselect(a), 1);
    GRpoint c{0, 0};
    EXPECT_EQ(GRcur_point(&c), 1);
    EXPECT_EQ(c.x, 0.0) << "device a's current point did not move";
    std::string sb = other.close();
    // Colour 4 is written as 16777216 + 4, immediately before the line that uses it.
    EXPECT_NE(sb.find("C 16777220\nv 1,2 3,4\n"), std::string::npos);
    EXPECT_EQ(mf_.close().find("v 1,2"), std::string::npos);
}

// ---- Device strings ----

TEST_F(Metafile, DeviceStringFields) {
    std::string d = desc("100 50 4\n");
    std::string out = dir_.file("plot.mf");
    struct Case {
        std::string string;
        char form;
        bool described;
    } cases[] = {
        {"METAFILE:B:" + d + ":O" + out, 'B', true},
        {"METAFILE:b:" + d + ":O" + out, 'A', true},          // upper case B only
        {"METAFILE:Bxyz:<" + d + ">:O" + out, 'B', true},     // bracketed name
        {"METAFILE:A::O" + out, 'A', false},
        {"METAFILE:B::Qignored:o" + out, 'B', false},         // unknown options skipped
    };
    for (const Case &c : cases) {
        // Every case writes to the same output name, so the old file is removed to keep a stale
        // stream from satisfying the checks.
        std::remove(out.c_str());
        int n = -1;
        ASSERT_EQ(GRopen(c.string.c_str(), &n), 1) << c.string;
        ASSERT_EQ(GRselect(n), 1);
        // The extent is the largest coordinate, one less than the size: a width of 100 gives 99,
        // and the default width of 640 gives 639.
        EXPECT_EQ(DDmf_device->extent_x, c.described ? 99.0 : 639.0) << c.string;
        EXPECT_EQ(GRclose(n), 1);
        std::string s = mftest::read_file(out);
        ASSERT_GE(s.size(), 2u) << c.string;
        EXPECT_EQ(s[0], c.form) << c.string;
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(Metafile, EscapedSeparatorsInNames) {
    // A description name with a ':' in it, escaped, and one in brackets.
    std::string d = dir_.file("a:b.desc");
    mftest::write_file(d, "200 100 8\n");
    std::string escaped = d;
    // Searching from the end finds the colon in the file name even if the directory part contains
    // one.
    escaped.replace(escaped.rfind(':'), 1, "\\:");
    std::string out = dir_.path() + "/x\\:y.mf";
    dir_.file("x\\:y.mf");
    // The same file is named twice: once with its colon escaped by a backslash and once in angle
    // brackets, where the colon needs no escape.
    for (const std::string &name : {escaped, "<" + d + ">"}) {
        std::string s = "METAFILE:A:" + name + ":O" + out;
        int n = -1;
        ASSERT_EQ(GRopen(s.c_str(), &n), 1);
        ASSERT_EQ(GRselect(n), 1);
        EXPECT_EQ(DDmf_device->extent_x, 199.0) << s;
        GRclose(n);
        // The output name keeps its backslash before the ':'.
        EXPECT_EQ(mftest::read_file(out).substr(0, 2), "A\n") << s;
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(Metafile, DescriptionNameInFieldTwoOnly) {
    // The text after "::" stands in field 2: it names a description file.
    testing::internal::CaptureStdout();
    int n = -1;
    // Field 1 is empty here and field 2 is the whole text "Onowhere.mf", its O included. With no
    // output option following, the stream goes to standard output.
    ASSERT_EQ(GRopen("METAFILE::Onowhere.mf", &n), 1);
    GRselect(n);
    GRclose(n);
    std::string stdoutText = testing::internal::GetCapturedStdout();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].severity, 2);
    EXPECT_EQ(reports[0].code, 18);
    EXPECT_EQ(reports[0].message, "Onowhere.mf");
    EXPECT_EQ(reports[0].routine, "GRopen");
    EXPECT_EQ(stdoutText, std::string(kOpened) + kClosed) << "defaults on standard output";
}

TEST_F(Metafile, LaterOutputOptionReplacesTheEarlierOne) {
    std::string first = dir_.file("first.mf"), second = dir_.file("second.mf");
    std::string bad = dir_.path() + "/no/such/dir/x.mf";
    // A usable name, one that cannot be created, and another usable one. The failure in the middle
    // is reported but must not keep the third from being opened.
    std::string s = "METAFILE:A::O" + first + ":O" + bad + ":O" + second;
    int n = -1;
    ASSERT_EQ(GRopen(s.c_str(), &n), 1);
    GRselect(n);
    EXPECT_EQ(GRclose(n), 1);
    // The first file exists but is empty, so the header is written after all the options have been
    // handled and not as each file is opened.
    EXPECT_EQ(mftest::read_file(first), "");
    EXPECT_EQ(mftest::read_file(second), std::string(kOpened) + kClosed);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].code, 18);
    EXPECT_EQ(reports[0].message, bad);
}

// ---- Description files ----

TEST_F(Metafile, DescriptionSetsSizeColoursAndCharacterSizes) {
    std::string d = desc(
        "1280 1024 4\r\n"
        "3\n"
        "255 0 0\n"
        "0 255 0\n"
        "0 0 255\n"
        "3\n"
        "6 8\n"
        "9 12\n"
        "12 16\n");
    ASSERT_TRUE(mf_.open("A", d));
    DDmf_device_record *r = DDmf_device;
    EXPECT_EQ(r->extent_x, 1279.0);
    EXPECT_EQ(r->extent_y, 1023.0);
    EXPECT_EQ(r->planes, 4);
    EXPECT_EQ(r->ten_bit, 0);
    EXPECT_EQ(r->ncolors, 3);
    EXPECT_EQ(r->color_table.count, 3);
    // The file lists red, green, blue while an entry stores blue first, so the fields are checked
    // by name.
    EXPECT_EQ(r->color_table.entry[2].blue, 255);
    EXPECT_EQ(r->color_table.entry[0].red, 255);
    int32_t sizes = -1;
    EXPECT_EQ(GRget(V_MF_NUM_CHAR_SIZES, &sizes, (intptr_t)0), 1);
    EXPECT_EQ(sizes, 3);
    EXPECT_EQ(mf_.close(),
              "A\nI\nM 15\nz 2 2\nc 0\nC 1\nW 0,0 1279,1023\n"
              "z 1 1\nW 0,0 1279,1023\n");
    EXPECT_TRUE(reports.empty());
}

TEST_F(Metafile, DescriptionAtTheLimitsIsTaken) {
    std::string text = "800 600 8\n1024\n";
    // The red values repeat every 256 entries, and entry 1023 gets 1023 & 255 = 255. The check on
    // the last entry thus proves that the list was read to its end.
    for (int i = 0; i < 1024; i++)
        text += std::to_string(i & 255) + " 0 0\n";
    text += "4\n1 1\n2 2\n3 3\n4 4\n";
    ASSERT_TRUE(mf_.open("A", desc(text)));
    EXPECT_EQ(DDmf_device->ncolors, 1024);
    EXPECT_EQ(DDmf_device->nchar_sizes, 4);
    EXPECT_EQ(DDmf_device->color_table.entry[1023].red, 255);
    EXPECT_TRUE(reports.empty());
}

// A description that lists more than the record holds, or is cut off or
// malformed, is refused whole: the device opens with its defaults.
TEST_F(Metafile, OversizedOrMalformedDescriptionIsRefused) {
    // All 1025 colour lines are really present, so the refusal comes from the count and not from a
    // list that ends early.
    std::string many = "800 600 8\n1025\n";
    for (int i = 0; i < 1025; i++)
        many += "1 2 3\n";
    struct Case {
        std::string text;
        int code;
        std::string message;  // the part after the file name
    } cases[] = {
        {many, 13, "1025 colours, at most 1024"},
        {"800 600 8\n2\n1 1 1\n2 2 2\n5\n1 1\n2 2\n3 3\n4 4\n5 5\n", 13, "5 character sizes, at most 4"},
        {"800 600 8\n99999\n", 13, "99999 colours, at most 1024"},
        {"800 600 8\n-3\n", 3, "line 2: negative colour count"},
        {"800 600 8\n0\n-1\n", 3, "line 3: negative number of character sizes"},
        {"800 600\n", 3, "line 1: expected width, height and planes"},
        {"0 600 8\n", 3, "line 1: width, height or planes out of range"},
        {"800 600 8\n3\n1 2 3\n", 3, "ends inside a list of colours"},
        {"800 600 8\n2\n1 2\n", 3, "line 3: expected red, green and blue"},
    };
    // Code 13 goes with lists that are too long, and code 3 with text that is malformed or cut
    // off. In both kinds the open itself still succeeds.
    for (const Case &c : cases) {
        reports.clear();
        std::string d = desc(c.text);
        ASSERT_TRUE(mf_.open("A", d));
        EXPECT_EQ(DDmf_device->extent_x, 639.0) << c.message;
        // The case with five character sizes lists two good colours first. Their absence here
        // shows that nothing read before the fault is kept.
        EXPECT_EQ(DDmf_device->ncolors, 0) << c.message;
        EXPECT_EQ(DDmf_device->nchar_sizes, 1) << c.message;
        EXPECT_EQ(mf_.close(), std::string(kOpened) + kClosed) << c.message;
        ASSERT_EQ(reports.size(), 1u) << c.message;
        EXPECT_EQ(reports[0].severity, 2);
        EXPECT_EQ(reports[0].code, c.code) << c.message;
        EXPECT_EQ(reports[0].message, d + ": " + c.message);
        EXPECT_EQ(reports[0].routine, "GRopen");
    }
}

TEST_F(Metafile, DescriptionWithNoColoursBuildsTheDefaultTable) {
    ASSERT_TRUE(mf_.open("A", desc("640 480 8\n0\n")));
    // A count of 0 makes the driver build its 256-colour table during the open, yet the stream
    // still says R, as without a description.
    EXPECT_EQ(DDmf_device->color_table_valid, 1);
    EXPECT_EQ(DDmf_device->color_table.count, 256);
    EXPECT_EQ(mf_.close().substr(0, 4), "A\nR\n");
}

TEST_F(Metafile, BlankLinesAndLongLinesInDescriptions) {
    // The 7 stands at position 2000, far behind the cut. If it were read, it would be taken as the
    // colour count and the rest of the file would no longer fit.
    std::string longLine(2000, ' ');
    longLine += "7";
    std::string d = desc("\n  \n320 200 8\n" + longLine + "\n1\n5 5 5\n1\n3 4\n");
    ASSERT_TRUE(mf_.open("A", d));
    // The over-long line is cut at 511 characters: only blanks remain of
    // it, so it counts as empty.
    EXPECT_EQ(DDmf_device->extent_x, 319.0);
    EXPECT_EQ(DDmf_device->ncolors, 1);
    EXPECT_EQ(DDmf_device->color_table.entry[0].red, 5);
    EXPECT_EQ(DDmf_device->nchar_sizes, 1);
    EXPECT_EQ(DDmf_device->char_size[0].width, 3.0);
    EXPECT_EQ(DDmf_device->char_size[0].height, 4.0);
}

// ---- Colours ----

TEST_F(Metafile, TrueColoursAreWrittenEveryTime) {
    std::string body = drawn([] {
        GRpoint p{1, 1};
        GRcolor(5);
        GRmove_and_vector(&p, &p);
        // Makes the front end forget which colour it sent, so the same colour reaches the driver a
        // second time.
        GRResetDriverColors();  // the front end sends colour 5 again
        GRcolor(5);
        GRmove_and_vector(&p, &p);
    });
    // In true colour the driver does not filter repeats: 16777216 + 5 is written both times.
    EXPECT_EQ(body, "C 16777221\nv 1,1 1,1\nC 16777221\nv 1,1 1,1\n");
}

TEST_F(Metafile, IndexedColoursAreReducedAndRepeatsLeftOut) {
    std::string d = desc("640 480 8\n4\n0 0 0\n255 0 0\n0 255 0\n0 0 255\n");
    ASSERT_TRUE(mf_.open("A", d));
    size_t start = mf_.contents().size();
    // The driver is called directly, so the front end cannot hold back a repeated colour before
    // the driver sees it.
    GRoperation *t = GRlink;
    t[GR_OP_COLOR](6, 0, 0, 0);   // 6 mod 4 = 2
    t[GR_OP_COLOR](2, 0, 0, 0);   // the same value: nothing
    t[GR_OP_COLOR](-1, 0, 0, 0);  // signed remainder
    t[GR_OP_BACKCOLOR](5, 0, 0, 0);
    // The repeated 2 leaves no line. The remainder keeps the sign of its operand, so -1 mod 4
    // stays -1, and the background becomes 5 mod 4 = 1.
    EXPECT_EQ(mf_.contents().substr(start), "C 2\nC -1\nc 1\n");
    // Open wrote background 0 and foreground 7 mod 4 = 3.
    EXPECT_NE(mf_.contents().find("c 0\nC 3\n"), std::string::npos);
}

TEST_F(Metafile, ColourLookupTurnsIndexesIntoTrueColours) {
    ASSERT_TRUE(mf_.open("A"));
    ASSERT_EQ(GRset(V_MF_COLOR_LOOKUP, (intptr_t)1, (intptr_t)0), 1);
    uint8_t lookup = 0;
    ASSERT_EQ(GRget(V_MF_COLOR_LOOKUP, &lookup, (intptr_t)0), 1);
    EXPECT_EQ(lookup, 1);
    GRcolor_table *table = nullptr;
    ASSERT_EQ(GRg_color_table(&table), 1);  // builds the default table
    // The start is taken after the table was built, so the two colour calls account for everything
    // that is compared.
    size_t start = mf_.contents().size();
    GRoperation *t = GRlink;
    t[GR_OP_COLOR](1, 0, 0, 0);        // entry 1: blue
    t[GR_OP_COLOR](256 + 15, 0, 0, 0); // modulo the count: entry 15, white
    // Blue is 255, so entry 1 gives 16777216 + 255 = 16777471. Index 271 mod 256 is 15, which is
    // white: 16777216 + 16777215 = 33554431.
    EXPECT_EQ(mf_.contents().substr(start), "C 16777471\nC 33554431\n");
}

TEST_F(Metafile, DefaultColourTable) {
    ASSERT_TRUE(mf_.open("A"));
    GRcolor_table *table = nullptr;
    ASSERT_EQ(GRg_color_table(&table), 1);
    ASSERT_EQ(table->count, 256);
    // Samples from both ends of the table and from the edges of rows of 16 entries, where a
    // computed table is most easily off by one.
    struct Case {
        int index, red, green, blue;
    } cases[] = {
        {0, 0, 0, 0},      {1, 0, 0, 255},    {2, 155, 0, 255},  {7, 255, 98, 0},
        {15, 255, 255, 255}, {16, 8, 8, 8},   {17, 0, 0, 241},   {31, 247, 247, 247},
        {240, 124, 124, 124}, {241, 0, 0, 32}, {255, 132, 132, 132},
    };
    for (const Case &c : cases) {
        const GRcolor_entry &e = table->entry[c.index];
        EXPECT_EQ(e.red, c.red) << c.index;
        EXPECT_EQ(e.green, c.green) << c.index;
        EXPECT_EQ(e.blue, c.blue) << c.index;
    }
    // A null table when one is valid changes nothing.
    EXPECT_EQ(GRlink[GR_OP_S_COLOR_TABLE](0, 0, 0, 0), 0);
}

TEST_F(Metafile, SettingAColourTable) {
    ASSERT_TRUE(mf_.open("A"));
    GRcolor_table given;
    std::memset(&given, 0, sizeof given);
    given.count = 2;
    // The initialiser follows the order in memory, which is blue, green, red, so red is 30 and
    // blue is 10.
    given.entry[1] = {10, 20, 30, 0};
    ASSERT_EQ(GRs_color_table(&given), 1);
    GRcolor_table *table = nullptr;
    ASSERT_EQ(GRg_color_table(&table), 1);
    EXPECT_EQ(table->count, 2);
    EXPECT_EQ(table->entry[1].red, 30);
    EXPECT_EQ(table->entry[1].blue, 10);
    GRcolor_table *real = nullptr;
    ASSERT_EQ(GRg_real_color_tab(&real), 1);
    // The driver has one table for both questions, so the two pointers must be equal.
    EXPECT_EQ(real, table);
}

TEST_F(Metafile, AColourTableLargerThanTheDeviceIsCut) {
    // 1024 colours: a caller's table that says it holds 2000 entries gives
    // at most the 1024 the device keeps.
    std::string text = "640 480 8\n1024\n";
    for (int i = 0; i < 1024; i++)
        text += "1 1 1\n";
    ASSERT_TRUE(mf_.open("A", desc(text)));
    // One word for the count, then one word for each colour. The buffer really holds the 2000
    // entries it claims, so the test looks at the cut alone.
    std::vector<int32_t> big(1 + 2000, 0);
    big[0] = 2000;
    // On a little-endian machine the bytes in memory are 1, 2, 3, 0, which makes red 3. This is
    // the last of the 1024 entries that are kept.
    big[1 + 1023] = 0x00030201;
    ASSERT_EQ(GRlink[GR_OP_S_COLOR_TABLE](reinterpret_cast<intptr_t>(big.data()), 0, 0, 0), 1);
    EXPECT_EQ(DDmf_device->color_table.count, 1024);
    EXPECT_EQ(DDmf_device->color_table.entry[1023].red, 3);
}

TEST_F(Metafile, RgbAndIndexConversions) {
    ASSERT_TRUE(mf_.open("A"));
    int v = 0;
    ASSERT_EQ(GRrgbtoindex(0x112, 0x34, 0x56, &v), 1);
    // The red value 0x112 counts as its low byte 0x12, and the leading 01 is the true-colour mark.
    EXPECT_EQ(v, 0x01123456);
    int r = -1, g = -1, b = -1;
    // The top byte 01 is the true-colour mark and must not turn up in any of the three components.
    ASSERT_EQ(GRindextorgb(0x01ABCDEF, &r, &g, &b), 1);
    EXPECT_EQ(r, 0xAB);
    EXPECT_EQ(g, 0xCD);
    EXPECT_EQ(b, 0xEF);
    mf_.close();

    std::string d = desc("640 480 8\n3\n0 0 0\n250 0 0\n0 0 250\n");
    mftest::Metafile indexed(dir_, "i.mf");
    ASSERT_TRUE(indexed.open("A", d));
    ASSERT_EQ(GRrgbtoindex(0, 0, 240, &v), 1);
    // No entry matches (0, 0, 240) exactly. Entry 2, with blue 250, is the nearest, being 10 away
    // while black is 240 away.
    EXPECT_EQ(v, 2);
    ASSERT_EQ(GRindextorgb(1, &r, &g, &b), 1);
    EXPECT_EQ(r, 250);
}

// ---- Settings ----

TEST_F(Metafile, MaskplanesMasksToThePlanesAndReturnsThePrevious) {
    ASSERT_TRUE(mf_.open("A"));
    size_t start = mf_.contents().size();
    // The return value is the former mask, 255. The new one is cut to the 8 planes: 0x1F0F & 255 =
    // 15.
    EXPECT_EQ(GRmaskplanes(0x1F0F), 255);
    EXPECT_EQ(GRmaskplanes(0x0F), 0x0F);  // unchanged: nothing written
    // All bits set becomes 255 after the cut, which differs from the current 15 and is therefore
    // written.
    EXPECT_EQ(GRmaskplanes(-1), 0x0F);
    EXPECT_EQ(mf_.contents().substr(start), "M 15\nM 255\n");
}

TEST_F(Metafile, GetAndSetAttributes) {
    ASSERT_TRUE(mf_.open("A"));
    // Preset to 9, a value that no answer should give, so an attribute that was skipped would be
    // noticed.
    uint8_t events = 9, b11 = 9, mono = 9;
    int32_t sizes = -1;
    // The V_WINDOW_WIDTH pair has a null destination. The call must still succeed and go on to
    // answer the pair behind it.
    ASSERT_EQ(GRget(V_DQ_WINDOW_EVENTS, &events, (intptr_t)0x55524011, &b11, V_DQ_MONOCHROME, &mono,
                    V_WINDOW_WIDTH, nullptr, V_MF_NUM_CHAR_SIZES, &sizes, (intptr_t)0),
              1);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(b11, 1);
    EXPECT_EQ(mono, 0);
    EXPECT_EQ(sizes, 1);

    testing::internal::CaptureStderr();
    // Positions count pairs from 1: the lookup setting is the first and the unknown word the
    // second. The call fails, but what came before the bad word is not undone.
    EXPECT_EQ(GRset(V_MF_COLOR_LOOKUP, (intptr_t)1, (intptr_t)0x12345678, (intptr_t)0), 0);
    EXPECT_EQ(GRget(V_MF_NUM_CHAR_SIZES, &sizes, (intptr_t)0x77, (intptr_t)0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "DDset: Unrecognized attribute at position (2).\n"
              "DDget: Unrecognized attribute at position (2).\n");
    uint8_t lookup = 0;
    GRget(V_MF_COLOR_LOOKUP, &lookup, (intptr_t)0);
    EXPECT_EQ(lookup, 1) << "the attribute before the bad word kept its effect";
}

TEST_F(Metafile, MonochromeWithTwoColours) {
    ASSERT_TRUE(mf_.open("A", desc("640 480 1\n2\n0 0 0\n255 255 255\n")));
    uint8_t mono = 0;
    // One plane and two colours make the answer 1, where the default device of 8 planes answers 0.
    ASSERT_EQ(GRget(V_DQ_MONOCHROME, &mono, (intptr_t)0), 1);
    EXPECT_EQ(mono, 1);
}

// The size list holds four entries: a larger number set through the
// attribute is cut to four, so ch_size never selects beyond the list.
TEST_F(Metafile, NumberOfCharacterSizesStaysWithinTheList) {
    std::string body = drawn([] {
        GRset(V_MF_NUM_CHAR_SIZES, (intptr_t)10, (intptr_t)0);
        int32_t n = 0;
        GRget(V_MF_NUM_CHAR_SIZES, &n, (intptr_t)0);
        EXPECT_EQ(n, 4);
        // 9 is limited to the number of sizes now in force, 4, and that is the value written to
        // the stream.
        GRch_size(9, 9);
        int w = 0, h = 0;
        GRg_ch_size(&w, &h);
        EXPECT_EQ(w, 4);
        EXPECT_EQ(h, 4);
        // A negative number becomes 0. Neither change of the count writes anything, so the single
        // size line comes from GRch_size.
        GRset(V_MF_NUM_CHAR_SIZES, (intptr_t)-5, (intptr_t)0);
        GRget(V_MF_NUM_CHAR_SIZES, &n, (intptr_t)0);
        EXPECT_EQ(n, 0);
    });
    EXPECT_EQ(body, "z 4 4\n");
}

TEST_F(Metafile, CoordinateConversions) {
    ASSERT_TRUE(mf_.open("A"));
    // Coordinates are cut to whole numbers, multiplied by the extent, raised by 16383 (half of
    // 32767) and divided by 32767. For 100.9 this starts from 100; for 0 just the half remains,
    // giving about 0.5.
    struct Case {
        GRpoint in, screen;
    } cases[] = {
        {{0, 0}, {16383.0 / 32767, 16383.0 / 32767}},
        {{32767, 32767}, {(32767.0 * 639 + 16383) / 32767, (32767.0 * 479 + 16383) / 32767}},
        {{100.9, 200.5}, {(100.0 * 639 + 16383) / 32767, (200.0 * 479 + 16383) / 32767}},
    };
    for (const Case &c : cases) {
        GRpoint s{};
        ASSERT_EQ(GRvcs_to_scs(&c.in, &s), 1);
        EXPECT_DOUBLE_EQ(s.x, c.screen.x);
        EXPECT_DOUBLE_EQ(s.y, c.screen.y);
    }
    GRpoint s{639.7, 479}, v{};
    ASSERT_EQ(GRscs_to_vcs(&s, &v), 1);
    // The way back uses the same scheme with half of the extent: 639.7 is cut to 639, and 319 is
    // added before dividing by 639.
    EXPECT_DOUBLE_EQ(v.x, (639.0 * 32767 + 319) / 639.0);
    EXPECT_DOUBLE_EQ(v.y, (479.0 * 32767 + 239) / 479.0);
    int w = 0, h = 0;
    ASSERT_EQ(GRaspect_ratio(&w, &h), 1);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    int depth = 0;
    EXPECT_EQ(GRdepth(&depth), 1);
    EXPECT_EQ(depth, 8);
}

TEST_F(Metafile, OneUnitDeviceConvertsWithoutDividingByZero) {
    // A size of 1 by 1 gives extents of 0, and these are the divisors when screen units are
    // converted back.
    ASSERT_TRUE(mf_.open("A", desc("1 1 8\n")));
    // Started at -1, so that the expected zeros must have been written by the call.
    GRpoint s{0, 0}, v{-1, -1};
    ASSERT_EQ(GRscs_to_vcs(&s, &v), 1);
    EXPECT_EQ(v.x, 0.0);
    EXPECT_EQ(v.y, 0.0);
}

TEST_F(Metafile, ViewportIsClampedAndQueried) {
    std::string body = drawn([] {
        // Three corner values lie outside or between units: -10 is raised to 0, 700 is lowered to
        // 639, and 400.6 is kept for queries but written as 400.
        GRpoint a{-10, 20}, b{700, 400.6};
        GRviewport(&a, &b);
        GRpoint l{}, u{};
        GRg_viewport(&l, &u);
        EXPECT_EQ(l.x, 0.0);
        EXPECT_EQ(u.x, 639.0);
        EXPECT_EQ(u.y, 400.6);
        // Null corners mean the whole device, which writes the full area again.
        GRviewport(nullptr, nullptr);
    });
    EXPECT_EQ(body, "W 0,20 639,400\nW 0,0 639,479\n");
}

TEST_F(Metafile, FixedAnswers) {
    ASSERT_TRUE(mf_.open("A"));
    GRoperation *t = GRlink;
    EXPECT_EQ(GRend_frame(), 1);
    EXPECT_EQ(GRfont(3), 1);
    EXPECT_EQ(GR_pr_toggle(), 1);
    EXPECT_EQ(GRflush(), 1);
    GRpoint p{};
    EXPECT_EQ(t[GR_OP_LOCATE](reinterpret_cast<intptr_t>(&p), 0, 0, 0), 0);
    EXPECT_EQ(GRrasget(&p, 2, 2, reinterpret_cast<intptr_t *>(&p)), 0);
    // The values 9 and 5 are set beforehand, so the zeros checked below have to come from the
    // call.
    uint8_t polling = 9;
    GRpoint where{5, 5};
    EXPECT_EQ(t[GR_OP_CR_STATUS](reinterpret_cast<intptr_t>(&polling), reinterpret_cast<intptr_t>(&where), 0, 0), 1);
    EXPECT_EQ(polling, 0);
    EXPECT_EQ(where.x, 0.0);
    // The slots no filler sets stay empty.
    for (int slot : {54, 55, 58, 59, 60, 61, 62, 66, 67, 68, 71, 73, 75, 76, 77, 78, 79, 81, 82, 83, 84, 92, 99})
        EXPECT_EQ(t[slot], nullptr) << slot;
    // The opposite check: every slot up to 91 outside the gaps must have a function, so one that
    // was left out of the table is noticed.
    for (int slot = 0; slot <= 91; slot++) {
        bool empty = slot == 54 || slot == 55 || (slot >= 58 && slot <= 62) || (slot >= 66 && slot <= 68) ||
                     slot == 71 || slot == 73 || (slot >= 75 && slot <= 79) || (slot >= 81 && slot <= 84);
        if (!empty) {
            EXPECT_NE(t[slot], nullptr) << slot;
        }
    }
}

// ---- Primitives ----

TEST_F(Metafile, PrimitivesWriteTheirCommands) {
    std::string body = drawn([] {
        // The fractions show that the stream gets whole units (30.9 becomes 30), and the negative
        // x shows that shapes are written without being clamped to the device.
        GRpoint a{10, 20}, b{30.9, 40.2}, c{-5, 7};
        // A move writes nothing by itself; its point becomes the start of the line written by the
        // next call.
        GRmove(&a);
        GRvector(&b);
        GRmv_and_line(&a, &c, 2, 3);
        GRrectangle(&a, &b);
        GRf_rectangle(&b, &c);
        GRcircle(&c, 12);
        GRf_circle(&a, 3);
        GRsector(&b, 40, 30, 90);
        GRf_sector(&a, 40, -45, 180);
        GRpoint cp{};
        GRcur_point(&cp);
        // The last call was the filled sector around a, so the current point is left at its
        // centre.
        EXPECT_EQ(cp.x, 10.0);
        EXPECT_EQ(cp.y, 20.0);
    });
    EXPECT_EQ(body,
              "v 10,20 30,40\n"
              "l 10,20 -5,7 2 3\n"
              "r 10,20 30,40\n"
              "R 30,40 -5,7\n"
              "o -5,7 12\n"
              "O 10,20 3\n"
              "s 30,40 40 30 90\n"
              "S 10,20 40 -45 180\n");
}

TEST_F(Metafile, PolygonsAreClosedWhenOpen) {
    std::string body = drawn([] {
        // The last point differs from the first, so the outline is written with the first point
        // added and a count of 4. The filled form of the same points stays at 3.
        GRpoint open[3] = {{0, 0}, {10, 0}, {10, 10}};
        GRpoint closed[3] = {{0, 0}, {10, 10}, {0, 0}};
        EXPECT_EQ(GRpolygon(open, 3), 1);
        EXPECT_EQ(GRpolygon(closed, 3), 1);
        EXPECT_EQ(GRf_polygon(open, 3), 1);
        // Fewer than three points are refused with 0, and no command is begun in the stream.
        EXPECT_EQ(GRpolygon(open, 2), 0);
        EXPECT_EQ(GRf_polygon(open, 2), 0);
        GRpoint cp{};
        GRcur_point(&cp);
        // The last polygon drawn ended at (10, 10), so an x of 0 means that the current point went
        // back to its first corner.
        EXPECT_EQ(cp.x, 0.0);
    });
    EXPECT_EQ(body,
              "p 4 0,0 10,0 10,10 0,0\n"
              "p 3 0,0 10,10 0,0\n"
              "P 3 0,0 10,0 10,10\n");
}

TEST_F(Metafile, EraseHasNoLineEnd) {
    std::string body = drawn([] {
        GRpoint a{1, 2};
        GRerase();
        GRcircle(&a, 4);
    });
    // The circle's command follows E on the same line, so a reader of the stream cannot rely on
    // each command starting a new line.
    EXPECT_EQ(body, "Eo 1,2 4\n");
}

TEST_F(Metafile, EmptyPolylineWritesNothing) {
    std::string body = drawn([] {
        GRpoint a{1, 2};
        // Called through the driver's table with no points behind the start. The answer is 0, and
        // not even the beginning of a command may be written.
        EXPECT_EQ(GRlink[GR_OP_CONCAT_VECTOR](reinterpret_cast<intptr_t>(&a), 0, 0, 0), 0);
    });
    EXPECT_EQ(body, "");
}

// ---- Text and fonts ----

TEST_F(Metafile, TextRunsMoveTheCurrentPoint) {
    std::string body = drawn([] {
        GRpoint a{100, 100};
        GRmove(&a);
        GRtext("abc");
        // An empty string must neither write a command nor move the current point.
        GRtext("");
        GRsftext("de");
        GRpoint cp{};
        GRcur_point(&cp);
        // The first run ends at 100 + 3 * 7 = 121, where the second one starts, and that ends at
        // 121 + 2 * 7 = 135.
        EXPECT_EQ(cp.x, 135.0);  // five characters of 7 units
        double w = 0, h = 0;
        GRtextsize("abcd", &w, &h);
        EXPECT_EQ(w, 28.0);
        EXPECT_EQ(h, 9.0);
        GRtextsize("", &w, &h);
        // An empty string has no height either, although the font's height is 9.
        EXPECT_EQ(w, 0.0);
        EXPECT_EQ(h, 0.0);
    });
    EXPECT_EQ(body, "t 100,100\"abc\nT 121,100\"de\n");
}

TEST_F(Metafile, TextOutsideTheViewportIsDropped) {
    std::string body = drawn([] {
        GRpoint l{0, 0}, u{100, 100};
        GRviewport(&l, &u);
        GRpoint out{95, 50};  // the box 95..115 still overlaps
        GRmove(&out);
        GRtext("xyz");
        GRpoint far{200, 50};
        GRmove(&far);
        GRtext("gone");
        GRpoint cp{};
        GRcur_point(&cp);
        // Dropped text does not advance the current point: it stays at 200, where four characters
        // would have moved it to 228.
        EXPECT_EQ(cp.x, 200.0);
    });
    EXPECT_EQ(body, "W 0,0 100,100\nt 95,50\"xyz\n");
}

TEST_F(Metafile, CharacterSizesFromTheDescription) {
    std::string d = desc("640 480 8\n0\n3\n6 8\n9 12\n12 16\n");
    std::string body = drawn(
        [] {
            // With three sizes the device starts at size 2, so size 3 is a change and is written.
            GRch_size(5, 3);  // the smaller of the two
            GRch_size(3, 3);  // unchanged
            GRch_size(9, 9);  // limited to 3: unchanged
            GRch_size(0, 0);  // at least 1
            double w = 0, h = 0;
            GRtextsize("ab", &w, &h);
            // Size 1 is 6 by 8 in the description, so two characters are 12 wide.
            EXPECT_EQ(w, 12.0);
            EXPECT_EQ(h, 8.0);
        },
        d);
    EXPECT_EQ(body, "z 3 3\nz 1 1\n");
}

TEST_F(Metafile, ScalableFontIsWrittenWhenItChanges) {
    std::string body = drawn([] {
        char face[] = "Courier New";
        // The fractional numbers are written in tenths and cut towards zero: 8.5 becomes 85, 90
        // becomes 900 and -0.35 becomes -3.
        DDmf_font_description f{8.5f, 12.0f, 90.0f, -0.35f, 1, 700, 120, face};
        intptr_t state = 0;
        EXPECT_EQ(GRsfontset(0, &state, &f), 1);
        EXPECT_EQ(state, 1);
        EXPECT_EQ(GRsfontset(0, &state, &f), 1);  // the same: nothing
        // The pointer stays the same while the text changes, so the driver has to compare with its
        // own copy of the name. Comparing pointers would miss this change.
        face[0] = 'K';                             // a new name in the same buffer
        EXPECT_EQ(GRsfontset(0, &state, &f), 1);
        // A null face is allowed and is written as an empty name after the quote mark.
        f.face = nullptr;
        f.weight = 400;
        EXPECT_EQ(GRsfontset(0, &state, &f), 1);
    });
    EXPECT_EQ(body,
              "Z -3 900 1 700 120 120 85\"Courier New\n"
              "Z -3 900 1 700 120 120 85\"Kourier New\n"
              "Z -3 900 1 400 120 120 85\"\n");
}

}  // namespace
