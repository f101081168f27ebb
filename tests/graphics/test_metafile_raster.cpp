// Rasters of the metafile driver: creation in the device's pixel format,
// pixels set one by one or from a buffer, masks, validity, and the "a"
// command written for a whole raster or a part of it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/metafile_fixture.h"
#include "qn_memory.h"
#include "qn_pixarray.h"
#include "qnkit/graphics/metafile/metafile_internal.h"

namespace {

// Fixture for one text-form device and at most one raster. The front end keeps global state, so it
// is reset before and after each test. A test draws through the GR calls and then compares
// written(), the bytes that follow start_, with the expected command.
class Raster : public ::testing::Test {
protected:
    void SetUp() override { mftest::reset_frontend(); }
    void TearDown() override {
        // The raster goes while its device is still open. A zero handle means there is nothing to
        // free, so a test that frees the raster itself must clear raster_.
        if (raster_ != 0)
            GRrasfree(raster_);
        mf_.close();
        mftest::reset_frontend();
    }
    // Records the length after opening, so that written() leaves out what opening the device
    // wrote. The ASSERT inside returns from this helper only; the calling test carries on.
    void open(const std::string &description = "") {
        ASSERT_TRUE(mf_.open("A", description));
        start_ = mf_.contents().size();
    }
    std::string written() { return mf_.contents().substr(start_); }
    // A raster of w x h with pixel (x, y) = values[y * w + x].
    void make(int w, int h, const std::vector<int> &values) {
        // The handle goes straight into raster_, so TearDown frees the raster even when a later
        // pixel assertion fails.
        ASSERT_EQ(GRrascreate(w, h, &raster_), 1);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                // Pixel rows count from the top here, the opposite of the y in a part rectangle.
                GRpoint p{static_cast<double>(x), static_cast<double>(y)};
                ASSERT_EQ(GRrasspix(raster_, &p, values[y * w + x]), 1);
            }
    }

    mftest::TempDir dir_;
    // Built from dir_, so it must be declared after it; it is also destroyed first, before the
    // folder.
    mftest::Metafile mf_{dir_};
    size_t start_ = 0;
    intptr_t raster_ = 0;
};

TEST_F(Raster, TrueColourRasterIsWrittenTopRowFirst) {
    open();
    make(3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0x010203, 0, 0xFFFFFF});
    int w = 0, h = 0, planes = 0;
    ASSERT_EQ(GRrassize(raster_, &w, &h, &planes), 1);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(planes, 8);
    GRpoint at{10.5, 20};
    ASSERT_EQ(GRrasdraw(raster_, &at), 1);
    // A true colour pixel is written as 0x1000000 plus its RGB value: 0xFF0000 becomes 16711680 +
    // 16777216 = 33488896. The position is cut to whole units, 10.5 to 10.
    EXPECT_EQ(written(), "a 10,20 3 2 33488896 16842496 16777471 16843267 16777216 33554431\n");
}

TEST_F(Raster, MaskMakesPixelsTransparent) {
    open();
    make(3, 2, {1, 2, 3, 4, 5, 6});
    // Any nonzero byte keeps its pixel, 255 as well as 1. The zeros at indexes 2 and 4 turn the
    // third and fifth pixels into -1.
    uint8_t mask[6] = {1, 1, 0, 255, 0, 1};
    ASSERT_EQ(GRrassmask(raster_, mask), 1);
    GRpoint at{0, 0};
    GRrasdraw(raster_, &at);
    EXPECT_EQ(written(), "a 0,0 3 2 16777217 16777218 -1 16777220 -1 16777222\n");
    // A null mask removes the earlier one, and the hidden pixels come back with their old values 3
    // and 5.
    ASSERT_EQ(GRrassmask(raster_, nullptr), 1);
    start_ = mf_.contents().size();
    GRrasdraw(raster_, &at);
    EXPECT_EQ(written(), "a 0,0 3 2 16777217 16777218 16777219 16777220 16777221 16777222\n");
}

TEST_F(Raster, PixelsOutsideAreRefused) {
    open();
    make(3, 2, {0, 0, 0, 0, 0, 0});
    // x = -0.5 must be refused before truncation, which would turn it into the valid column 0.
    for (GRpoint p : {GRpoint{3, 0}, GRpoint{0, 2}, GRpoint{-0.5, 0}, GRpoint{0, -1}})
        EXPECT_EQ(GRrasspix(raster_, &p, 7), 0) << p.x << "," << p.y;
    // Fractions are cut off, so this is pixel (2, 1), the last one written.
    GRpoint inside{2.9, 1.9};
    EXPECT_EQ(GRrasspix(raster_, &inside, 7), 1);
    GRpoint at{0, 0};
    GRrasdraw(raster_, &at);
    EXPECT_EQ(written(), "a 0,0 3 2 16777216 16777216 16777216 16777216 16777216 16777223\n");
}

// The part rectangle is relative to the position with y upwards: y = 0 is
// the raster's bottom row. Only the part inside the raster is written, at
// its own place.
TEST_F(Raster, PartOfARaster) {
    open();
    make(3, 2, {1, 2, 3, 4, 5, 6});
    GRpoint at{100, 200};
    // Both corners are inclusive and may come in either order. The first case takes columns 1 to 2
    // of the bottom row, values 5 and 6, and moves the position to 101. The fourth is clipped to
    // column 0 and both rows, values 1 and 4. A rectangle wholly outside returns 0 and writes
    // nothing.
    struct Case {
        double rect[4];
        int result;
        std::string expected;
    } cases[] = {
        {{1, 0, 2, 0}, 1, "a 101,200 2 1 16777221 16777222\n"},
        {{0, 1, 0, 1}, 1, "a 100,201 1 1 16777217\n"},
        {{2, 1, 0, 0}, 1, "a 100,200 3 2 16777217 16777218 16777219 16777220 16777221 16777222\n"},
        {{-5, -5, 0.5, 9}, 1, "a 100,200 1 2 16777217 16777220\n"},
        {{5, 5, 9, 9}, 0, ""},
        {{-3, 0, -1, 1}, 0, ""},
    };
    for (const Case &c : cases) {
        start_ = mf_.contents().size();
        // GRrasdrawpart takes a pointer to non-const doubles, so it gets a copy of the const case.
        double rect[4];
        std::memcpy(rect, c.rect, sizeof rect);
        EXPECT_EQ(GRrasdrawpart(raster_, &at, rect), c.result) << c.expected;
        EXPECT_EQ(written(), c.expected);
    }
    EXPECT_EQ(GRrasdrawpart(raster_, &at, nullptr), 0);
    EXPECT_EQ(GRrasdrawpart(raster_, nullptr, const_cast<double *>(cases[0].rect)), 0);
}

TEST_F(Raster, ValidityAndFree) {
    open();
    make(2, 2, {0, 0, 0, 0});
    EXPECT_EQ(GRrasvalid(raster_), 1);
    // Readable memory with the wrong content, so the refusal comes from looking at what the handle
    // points to, not from a null test.
    char notRaster[16] = "VIrasXX";
    intptr_t bogus = reinterpret_cast<intptr_t>(notRaster);
    EXPECT_EQ(GRrasvalid(bogus), 0);
    EXPECT_EQ(GRrasvalid(0), 0);
    GRpoint at{0, 0};
    EXPECT_EQ(GRrasdraw(bogus, &at), 0);
    EXPECT_EQ(GRrasspix(bogus, &at, 1), 0);
    EXPECT_EQ(GRrassize(bogus, nullptr, nullptr, nullptr), 0);
    // Freeing something that is not a raster still returns 1, so this result does not show that a
    // raster was released.
    EXPECT_EQ(GRrasfree(bogus), 1);
    EXPECT_EQ(written(), "");

    // A raster with a mask releases both pixel arrays.
    uint8_t mask[4] = {1, 1, 1, 1};
    ASSERT_EQ(GRrassmask(raster_, mask), 1);
    EXPECT_EQ(GRrasfree(raster_), 1);
    // Keeps TearDown from freeing the same raster again.
    raster_ = 0;
}

TEST_F(Raster, CreationNeedsAPositiveSize) {
    open();
    // A nonzero start value shows that a failed creation stores 0 in the handle.
    intptr_t r = 77;
    EXPECT_EQ(GRrascreate(0, 5, &r), 0);
    EXPECT_EQ(r, 0);
    r = 77;
    EXPECT_EQ(GRrascreate(-2, -3, &r), 0) << "a positive product of two negative sizes";
    EXPECT_EQ(r, 0);
    // 65536 x 65536 is 2^32, which would wrap to 0 in 32-bit arithmetic.
    EXPECT_EQ(GRrascreate(1 << 16, 1 << 16, &r), 0) << "more pixels than a raster may hold";
    EXPECT_EQ(GRrascreate(INT32_MAX, INT32_MAX, &r), 0) << "a product beyond 64 bits";
    // Calls the driver entry directly with a valid size, so it is the zero arguments that make it
    // fail.
    EXPECT_EQ(GRlink[GR_OP_RASCREATE](2, 2, 0, 0), 0);
}

TEST_F(Raster, Capabilities) {
    open();
    // Codes outside the list must answer 0, so a change in what the driver supports has to be
    // matched here.
    for (int code = 0; code < 30; code++) {
        bool yes = code == 12 || code == 14 || code == 17 || code == 18 || code == 19 || code == 20 || code == 21 ||
                   code == 23;
        EXPECT_EQ(GRrasquery(code), yes ? 1 : 0) << code;
    }
}

TEST_F(Raster, IndexedDeviceWritesIndexes) {
    std::string d = dir_.file("four.desc");
    // The description gives width, height and bits per pixel, then the number of colours and one
    // RGB line for each.
    mftest::write_file(d, "640 480 8\n4\n0 0 0\n255 0 0\n0 255 0\n0 0 255\n");
    open(d);
    make(2, 2, {3, 2, 1, 0});
    DDmf_raster *r = reinterpret_cast<DDmf_raster *>(raster_);
    ASSERT_NE(r->image.color_table, nullptr);
    EXPECT_EQ(r->image.bits_per_pixel, 8);
    GRpoint at{1, 2};
    GRrasdraw(raster_, &at);
    // On an indexed device the values stay plain table indexes, without the 0x1000000 added for
    // true colour.
    EXPECT_EQ(written(), "a 1,2 2 2 3 2 1 0\n");
}

TEST_F(Raster, PixelsFromABuffer) {
    std::string d = dir_.file("four.desc");
    mftest::write_file(d, "640 480 8\n4\n0 0 0\n255 0 0\n0 255 0\n0 0 255\n");
    open(d);
    ASSERT_EQ(GRrascreate(3, 2, &raster_), 1);
    uint8_t bytes[6] = {0, 1, 2, 3, 2, 1};
    // The last argument is the size of one buffer element in bytes: 1 and 4 are accepted, 2 is
    // refused below.
    ASSERT_EQ(GRrasspixels(raster_, bytes, 1), 1);
    GRpoint at{0, 0};
    GRrasdraw(raster_, &at);
    EXPECT_EQ(written(), "a 0,0 3 2 0 1 2 3 2 1\n");

    uint32_t words[6] = {3, 3, 3, 0, 0, 1};
    ASSERT_EQ(GRrasspixels(raster_, words, 4), 1);
    // Moves the start past the first raster command, so only the second one is compared.
    start_ = mf_.contents().size();
    GRrasdraw(raster_, &at);
    EXPECT_EQ(written(), "a 0,0 3 2 3 3 3 0 0 1\n");
    EXPECT_EQ(GRrasspixels(raster_, bytes, 2), 0);
    EXPECT_EQ(GRrasspixels(raster_, nullptr, 1), 0);
}

TEST_F(Raster, BufferIndexesTheColourTableOnATrueColourDevice) {
    open();
    ASSERT_EQ(GRrascreate(2, 1, &raster_), 1);
    uint8_t bytes[2] = {1, 15};  // blue and white in the default table
    ASSERT_EQ(GRrasspixels(raster_, bytes, 1), 1);
    GRpoint at{0, 0};
    GRrasdraw(raster_, &at);
    // Index 1 is looked up as 0x0000FF and written as 16777216 + 255 = 16777471.
    EXPECT_EQ(written(), "a 0,0 2 1 16777471 33554431\n");
}

TEST_F(Raster, PixelArrayAndMaskArray) {
    open();
    ASSERT_EQ(GRrascreate(2, 2, &raster_), 1);
    VUpixarray px;
    // Without a colour table the three masks say where red, green and blue lie in each 32-bit
    // pixel.
    VUpxDefault(&px, 2, 2, nullptr, 0xFF0000, 0xFF00, 0xFF);
    std::vector<uint32_t> pixels = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
    px.data = reinterpret_cast<uint8_t *>(pixels.data());
    px.row_order = 1;
    ASSERT_EQ(GRrasspxrp(raster_, &px, nullptr), 1);

    GRcolor_table bw;
    std::memset(&bw, 0, sizeof bw);
    bw.count = 2;
    // Entry 0 stays black from the memset and entry 1 is white. In the mask array, white keeps a
    // pixel and black makes it transparent.
    bw.entry[1] = {255, 255, 255, 0};
    VUpixarray m;
    VUpxDefault(&m, 2, 2, &bw, 0, 0, 0);
    uint8_t maskBytes[4] = {0, 1, 1, 0};
    m.data = maskBytes;
    m.row_order = 1;
    ASSERT_EQ(GRrassmaskpxrp(raster_, &m, 0), 1);
    // The table in m is a separate allocation from bw and the caller must release it. The raster
    // is drawn only afterwards, so its mask cannot depend on that table.
    VUfree(m.color_table);

    GRpoint at{0, 0};
    GRrasdraw(raster_, &at);
    // Mask 0 1 1 0 leaves the two middle pixels: 0x405060 + 0x1000000 = 20992096 and 0x708090 +
    // 0x1000000 = 24150160.
    EXPECT_EQ(written(), "a 0,0 2 2 -1 20992096 24150160 -1\n");
}

}  // namespace
