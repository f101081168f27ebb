// Screen dumps and the printer byte stream, on the recording device with
// its raster slots replaced by a small raster held by the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/frontend_fixture.h"
#include "qn_grdump.h"

namespace {

using Bytes = std::vector<int>;

// The raster that the replaced slots answer with: pixel (column, row),
// rows counted upwards from the bottom.
struct TestRaster {
    int width = 0, height = 0;
    std::vector<int> pixels;
    bool restores = true;
    // Pixels lie row by row: in a raster 10 wide, column 2 of row 6 is element 62. Nothing checks
    // the range, so a caller must stay inside the width and height given to make().
    int &at(int c, int r) { return pixels[static_cast<size_t>(r) * width + c]; }
} raster;

// Slots are plain functions, so they find the test's pixels through the raster object above. On
// failure the caller's handle is left as it was.
intptr_t restore_slot(intptr_t, intptr_t out, intptr_t, intptr_t) {
    if (!raster.restores)
        return 0;
    *reinterpret_cast<intptr_t *>(out) = 77;
    return 1;
}

// The two sizes are written through pointers to int carried in intptr_t arguments; the handle is
// ignored, since there is only one raster.
intptr_t size_slot(intptr_t, intptr_t w, intptr_t h, intptr_t) {
    *reinterpret_cast<int *>(w) = raster.width;
    *reinterpret_cast<int *>(h) = raster.height;
    return 1;
}

// The answer is the pixel value itself, so the code under test must not ask for rows or columns
// outside the raster.
intptr_t gpix_slot(intptr_t, intptr_t p, intptr_t, intptr_t) {
    auto *pt = reinterpret_cast<const GRpoint *>(p);
    return raster.at(static_cast<int>(pt->x), static_cast<int>(pt->y));
}

// Rewinds first, because the stream stands at the end of what was written. Keeping c an int
// separates EOF from the byte 255.
Bytes read_all(FILE *f) {
    std::rewind(f);
    Bytes b;
    for (int c; (c = std::fgetc(f)) != EOF;)
        b.push_back(c);
    return b;
}

class Dump : public OnDevice {
protected:
    void SetUp() override {
        // The base set-up comes first, as the slots are then changed in the table of the device it
        // provides.
        OnDevice::SetUp();
        // The raster outlives a single test, so sizes, pixels and a refused restore from the test
        // before must be wiped.
        raster = TestRaster();
        GRoperation *t = rec::table_of(dev_);
        t[GR_OP_RASRESTORE] = restore_slot;
        t[GR_OP_RASSIZE] = size_slot;
        t[GR_OP_RASGPIX] = gpix_slot;
    }
    // Sets every pixel to 0. Call it before at(), which has nothing to index until then.
    void make(int w, int h) {
        raster.width = w;
        raster.height = h;
        raster.pixels.assign(static_cast<size_t>(w) * h, 0);
    }
    // The printer stream of a dump whose header names the device.
    Bytes format(int *result = nullptr) {
        FILE *dump = std::tmpfile();
        FILE *out = std::tmpfile();
        // The header is the name's length in four bytes, lowest first, then the name without a
        // terminating zero. No raster data need follow, because restore_slot never reads the file.
        const unsigned char header[7] = {3, 0, 0, 0, 'R', 'E', 'C'};
        std::fwrite(header, 1, 7, dump);
        std::rewind(dump);
        int r = GRIDSformat(dump, out);
        if (result)
            *result = r;
        // The output must be read before it is closed, since a temporary file vanishes on closing.
        Bytes b = read_all(out);
        std::fclose(dump);
        std::fclose(out);
        return b;
    }
};

TEST_F(Dump, RectangleHeaderAndRasterCalls) {
    FILE *f = std::tmpfile();
    // Corners with fractions come out as whole sizes: 639.7 gives a width of 640 and 479.2 a
    // height of 480.
    GRpoint c1{0, 0}, c2{639.7, 479.2};
    EXPECT_EQ(GRdumprect(&c1, &c2, f), 1);
    EXPECT_EQ(read_all(f), Bytes({3, 0, 0, 0, 'R', 'E', 'C'}));
    // The order matters: ask for the capability, grab, save, then free the grabbed raster. The
    // recorded save writes no bytes, which is why the file holds the header alone.
    EXPECT_EQ(rec::lines(), Lines({"38 rasquery 13", "35 rasget (0,0) 640 480 out", "27 rassave 100 out",
                                   "37 rasfree 100"}));
    std::fclose(f);
}

TEST_F(Dump, NothingWithoutTheRasterCapability) {
    FILE *f = std::tmpfile();
    GRpoint c1{0, 0}, c2{9, 9};
    // The capability is asked for before the header is written, so a refusal leaves the file
    // empty.
    rec::settings().result[GR_OP_RASQUERY] = 0;
    EXPECT_EQ(GRdumprect(&c1, &c2, f), 0);
    EXPECT_TRUE(read_all(f).empty());
    rec::reset_frontend();
    EXPECT_EQ(GRdumprect(&c1, &c2, f), 0);
    std::fclose(f);
}

TEST_F(Dump, FailedGrabReportsFailure) {
    FILE *f = std::tmpfile();
    GRpoint c1{0, 0}, c2{9, 9};
    // Only the result is pinned here; what the file holds after a failed grab is left open.
    rec::settings().result[GR_OP_RASGET] = 0;
    EXPECT_EQ(GRdumprect(&c1, &c2, f), 0);
    std::fclose(f);
}

TEST_F(Dump, WholeScreenIntoAFile) {
    std::string path = testing::TempDir() + "/geom_dump_screen.bin";
    EXPECT_EQ(GRdumpscreen(path.c_str()), 1);
    FILE *f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_all(f), Bytes({3, 0, 0, 0, 'R', 'E', 'C'}));
    std::fclose(f);
    // The whole screen is grabbed as a square of 32768 units from the origin, whatever the size of
    // the device.
    EXPECT_NE(rec::joined().find("35 rasget (0,0) 32768 32768 out"), std::string::npos);
    std::remove(path.c_str());
}

TEST_F(Dump, WholeScreenReportsWhenNothingWasDumped) {
    std::string path = testing::TempDir() + "/geom_dump_empty.bin";
    rec::settings().result[GR_OP_RASQUERY] = 0;
    EXPECT_EQ(GRdumpscreen(path.c_str()), 0);
    FILE *f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);  // the file is still made, empty
    EXPECT_TRUE(read_all(f).empty());
    std::fclose(f);
    std::remove(path.c_str());
}

TEST_F(Dump, UnopenableFile) {
    std::string path = testing::TempDir() + "/no/such/folder/dump.bin";
    // The message goes to stderr, so it is caught and compared, path included.
    testing::internal::CaptureStderr();
    EXPECT_EQ(GRdumpscreen(path.c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Couldn't open " + path + "\n");
}

TEST_F(Dump, PrinterStreamOfOneBand) {
    make(10, 7);
    raster.at(2, 6) = 5;  // top row: bit 0
    raster.at(3, 0) = 1;  // bottom row: bit 6
    raster.at(4, 6) = 1;  // rows 6 and 5: the byte 3, doubled
    raster.at(4, 5) = 2;
    int result = 0;
    // After the leading 3 come the ten columns: 0, 0, 1, 64, the doubled 3, and five zeros. Row 6
    // gives bit 0 and row 0 gives bit 6, and any pixel other than 0 sets its bit, so the colours 5
    // and 2 count like 1. The pair 3, 14 follows the band, and 3, 2, 12 ends the stream.
    EXPECT_EQ(format(&result), Bytes({3, 0, 0, 1, 64, 3, 3, 0, 0, 0, 0, 0, 3, 14, 3, 2, 12}));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(GRdev_select, dev_);
}

TEST_F(Dump, PrinterStreamOfTwoBands) {
    make(2, 8);
    raster.at(0, 7) = 1;  // first band, first row
    raster.at(1, 1) = 1;  // first band, last row
    raster.at(1, 0) = 1;  // second band: only its first row is in the raster
    // Eight rows make a band of rows 7 to 1 and another starting at row 0. Column 0 gives 1 and
    // column 1 gives 64 in the first; the second holds 0 and 1, and its six absent rows must read
    // as 0.
    EXPECT_EQ(format(), Bytes({3, 1, 64, 3, 14, 0, 1, 3, 14, 3, 2, 12}));
}

TEST_F(Dump, PrinterStreamOfNothing) {
    make(0, 0);
    // With no bands only the leading 3 and the closing three bytes remain.
    EXPECT_EQ(format(), Bytes({3, 3, 2, 12}));
}

TEST_F(Dump, BadDumpsWriteNothing) {
    struct Case {
        const char *what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"short header", {3, 0}},
        {"empty", {}},
        {"name longer than the file", {200, 0, 0, 0, 'R', 'E', 'C'}},
        {"huge name length", {0xFF, 0xFF, 0xFF, 0xFF, 'R'}},
        {"device that does not exist", {6, 0, 0, 0, 'N', 'O', 'S', 'U', 'C', 'H'}},
    };
    // A raster of real size makes sure that a header wrongly accepted would produce output.
    make(4, 7);
    for (const Case &c : cases) {
        FILE *dump = std::tmpfile();
        FILE *out = std::tmpfile();
        // An empty vector may have a null data pointer, so nothing is written for that case.
        if (!c.bytes.empty())
            std::fwrite(c.bytes.data(), 1, c.bytes.size(), dump);
        std::rewind(dump);
        EXPECT_EQ(GRIDSformat(dump, out), 0) << c.what;
        EXPECT_TRUE(read_all(out).empty()) << c.what;
        std::fclose(dump);
        std::fclose(out);
    }
}

TEST_F(Dump, RasterThatCannotBeRestored) {
    make(4, 7);
    raster.restores = false;
    // Starting from -1 shows that the 0 checked below was returned by the call. Not even the
    // leading 3 may be written when the restore fails.
    int result = -1;
    EXPECT_TRUE(format(&result).empty());
    EXPECT_EQ(result, 0);
}

// The device name of a dump chooses the device, never the file it writes:
// a metafile name loses the options after its description file.
TEST_F(Dump, DumpedMetafileNameLosesItsOutputOption) {
    // The maker table is shared by the whole program, so the first entry is kept here and put back
    // at the end.
    GRtableMaker saved = GRmake_table[0];
    GXset_devtype_maker("METAFILE", rec::make_table);
    struct Case {
        const char *dumped;
        // The name the driver must be given. The cut comes after the third field, even an empty
        // one, and a colon that is escaped by a backslash or stands inside angle brackets does not
        // end a field.
        const char *opened;
    } cases[] = {
        {"METAFILE:A::Ochosen.mf", "METAFILE:A:"},
        {"METAFILE:B:screen.desc:O/tmp/qn_should_not_exist.mf", "METAFILE:B:screen.desc"},
        {"metafile:ascii:a\\:b.desc:o/x:Oy", "metafile:ascii:a\\:b.desc"},
        {"METAFILE:B:<c:desc>:Oplot.mf", "METAFILE:B:<c:desc>"},
        {"METAFILE::Oplot.mf", "METAFILE::Oplot.mf"},  // a description file, read only
        {"METAFILE:B", "METAFILE:B"},
    };
    make(1, 1);
    for (const Case &k : cases) {
        // Devices left open by the case before are closed ahead of rec::clear(), so that their
        // closing calls cannot take the place of the first record checked below.
        for (int i = 0; i < GRnumdevices; i++)
            if (GRopened[i] && i != dev_)
                GRclose(i);
        rec::clear();
        FILE *dump = std::tmpfile();
        FILE *out = std::tmpfile();
        uint32_t n = static_cast<uint32_t>(std::strlen(k.dumped));
        const unsigned char length[4] = {static_cast<unsigned char>(n), 0, 0, 0};
        std::fwrite(length, 1, 4, dump);
        std::fwrite(k.dumped, 1, n, dump);
        std::rewind(dump);
        testing::internal::CaptureStderr();
        GRIDSformat(dump, out);
        testing::internal::GetCapturedStderr();
        std::fclose(dump);
        std::fclose(out);
        ASSERT_FALSE(rec::calls().empty()) << k.dumped;
        // The record must begin with this text. The closing quote is part of it, so a longer name
        // does not pass, while the remaining arguments are not compared.
        EXPECT_EQ(rec::calls()[0].text.find(std::string("61 open_set \"") + k.opened + "\""), 0u)
            << rec::calls()[0].text;
    }
    // Closes what the last case opened while the recording maker is still in place.
    for (int i = 0; i < GRnumdevices; i++)
        if (GRopened[i] && i != dev_)
            GRclose(i);
    GRmake_table[0] = saved;
}

// Through the metafile driver itself: the file a dump names is not made.
TEST_F(Dump, DumpOfAMetafileDeviceMakesNoFileOfItsChoosing) {
    std::string chosen = testing::TempDir() + "/qn_dump_chosen.mf";
    // A file left by an earlier run would look like one made by the dump.
    std::remove(chosen.c_str());
    std::string name = "METAFILE:A::O" + chosen;
    FILE *dump = std::tmpfile();
    FILE *out = std::tmpfile();
    // The length goes into the lowest byte only, so the name, temporary folder included, must stay
    // under 256 bytes.
    const unsigned char length[4] = {static_cast<unsigned char>(name.size()), 0, 0, 0};
    std::fwrite(length, 1, 4, dump);
    std::fwrite(name.data(), 1, name.size(), dump);
    std::rewind(dump);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    GRIDSformat(dump, out);
    // Closing comes before the checks, so a file or message produced only on closing is caught
    // too.
    for (int i = 0; i < GRnumdevices; i++)
        if (GRopened[i] && i != dev_)
            GRclose(i);
    std::string said = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    std::fclose(dump);
    std::fclose(out);
    FILE *f = std::fopen(chosen.c_str(), "rb");
    EXPECT_EQ(f, nullptr) << "the dump chose " << chosen;
    if (f != nullptr) {
        std::fclose(f);
        std::remove(chosen.c_str());
    }
    // The notice shows that the name really was cut; a missing file alone could also mean that the
    // device failed to open.
    EXPECT_NE(said.find("screen dump: options after the description file"), std::string::npos) << said;
}

}  // namespace
