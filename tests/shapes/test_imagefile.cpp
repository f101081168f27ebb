// The graphics formats of the pixmaps: sniffing, the GIF, PNM and BMP
// readers on small crafted files (well-formed and hostile), the P6 and BMP
// writers and the round trips between them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>

#include "imagefile_fixture.h"
#include "qn_imagefile.h"
#include "qn_memory.h"
#include "shapes_fixture.h"

using namespace imtest;

namespace {

// A pixel array read from bytes, freed with the test.
struct Read {
    VUpixarray a;
    // 1 when the bytes were read and 0 when they were refused; the destructor goes by it.
    int ok;
    // Without a reader the bytes go through format sniffing. With one they go straight to that
    // reader, for data that sniffing does not recognise.
    explicit Read(const Bytes &b, int (*reader)(VUpixarray *, const void *, int32_t) = nullptr)
    {
        std::memset(&a, 0, sizeof a);
        if (reader) {
            // The direct path skips VOpmPixrepFromFormat, so the array gets its starting values
            // here.
            VUpxDefault(&a, 1, 1, nullptr, 1, 2, 4);
            ok = reader(&a, b.data(), int32_t(b.size()));
        } else {
            ok = VOpmPixrepFromFormat(&a, b.data(), int32_t(b.size()), "test");
        }
    }
    ~Read()
    {
        // Only a successful read leaves pixel data to free. The struct owns that data and must not
        // be copied, as two copies would free it twice.
        if (ok)
            VUpxFree(&a);
    }
};

// Makes w x h values below mod, top row first, in which neighbours differ in both directions, so
// shifted, flipped or swapped rows show. With mod 4, row 0 starts 0 3 2 1 and row 1 starts 3 2 1
// 0.
std::vector<uint8_t> pattern(int w, int h, int mod)
{
    std::vector<uint8_t> p(size_t(w) * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            p[size_t(y) * w + x] = uint8_t((x * 7 + y * 3) % mod);
    return p;
}

// The process number keeps test programs that run side by side apart. Within one process the same
// name gives the same path, so tests remove their files.
std::string temp_path(const char *name)
{
    return std::string(::testing::TempDir()) + "/qnim_" + std::to_string(getpid()) + "_" + name;
}

TEST(ImageFileTest, SniffsFormatsFromTheirFirstBytes)
{
    // Each string is filled up to 18 bytes, and those with zeros inside carry an explicit length.
    // After P and the digit a blank, tab or line feed is taken but not a carriage return. The 14
    // x's followed by 0x28 pass as a bitmap through the header size 40 at offset 14, without "BM".
    struct Case {
        std::string bytes;
        int format;
    } cases[] = {
        {std::string("GIF87a") + std::string(12, '\0'), VOPM_FORMAT_GIF},
        {std::string("GIF89a") + std::string(12, '\0'), VOPM_FORMAT_GIF},
        {std::string("P6 2 1 255 ") + std::string(7, '\0'), VOPM_FORMAT_PNM},
        {std::string("P1\n") + std::string(15, '\0'), VOPM_FORMAT_PNM},
        {std::string("P4\t") + std::string(15, '\0'), VOPM_FORMAT_PNM},
        {std::string("P6\r") + std::string(15, '\0'), VOPM_FORMAT_UNKNOWN},
        {std::string("P7 ") + std::string(15, '\0'), VOPM_FORMAT_UNKNOWN},
        {std::string("MM\0*", 4) + std::string(14, '\0'), VOPM_FORMAT_TIFF},
        {std::string("II*\0", 4) + std::string(14, '\0'), VOPM_FORMAT_TIFF},
        {std::string("BM") + std::string(16, '\0'), VOPM_FORMAT_BMP},
        {std::string(14, 'x') + std::string("\x28\0\0\0", 4), VOPM_FORMAT_BMP},
        {std::string(18, 'x'), VOPM_FORMAT_UNKNOWN},
    };
    for (const Case &c : cases) {
        // Exactly the 18 bytes the sniffer is promised, at the end of the
        // readable memory: a look beyond them faults.
        GuardedBytes g(text(c.bytes));
        EXPECT_EQ(VOpmGraphicsFormat(g.data()), c.format) << c.bytes;
        // The sniffer judges file bytes: a record is not looked into, and
        // its own bytes are no known file.
        VOpmGraphicsData r;
        VOpmDataInit(&r, c.bytes.data(), uint32_t(c.bytes.size()));
        EXPECT_EQ(VOpmGraphicsFormat(&r), VOPM_FORMAT_UNKNOWN) << c.bytes;
    }
}

// Raw bytes that look like the in-memory record or a pixel array are file
// bytes all the same: no pointer or size is taken from them, and no byte
// past the 18 promised is read.
TEST(ImageFileTest, SnifferTakesNoRawBytesForARecordOrAPixelArray)
{
    // The length 16 keeps the zero bytes of the literal; the resize fills up to the 18 bytes the
    // sniffer may look at.
    Bytes record = text(std::string("QNGDATA\0\x42\0\0\0\0\0\0\0", 16));
    record.resize(18, 0);
    Bytes pixarray = text("AAAAAAAA\x08\x08\x08");
    pixarray.resize(18, 0);
    for (const Bytes &b : {record, pixarray}) {
        GuardedBytes g(b);
        EXPECT_EQ(VOpmGraphicsFormat(g.data()), VOPM_FORMAT_UNKNOWN);
        // With their length they are refused as unknown file bytes.
        shtest::Reports reports;
        VUpixarray a;
        // A length other than 0 marks the data as file bytes. Records and pixel arrays are handed
        // over with length 0, as later tests do.
        EXPECT_EQ(VOpmPixrepFromFormat(&a, g.data(), int32_t(b.size()), "test"), 0);
        EXPECT_TRUE(reports.saw("2/4 Unknown format. [test]"));
    }
    // Kept as damaged inputs of the sniffer's fuzz program.
    for (const char *name : {"record_signature", "pixarray_header"}) {
        Bytes kept = read_file(std::string(QN_SOURCE_DIR) + "/fuzz/regressions/fuzz_imagesniff/" + name);
        // The kept files must equal the bytes built above, so a change here has to be made in them
        // as well.
        EXPECT_EQ(kept, std::string(name) == "record_signature" ? record : pixarray) << name;
    }
}

TEST(ImageFileTest, TiffAndUnknownDataAreRefused)
{
    // The first input is sniffed as TIFF, yet it ends in the same message as data of no known
    // format.
    for (Bytes b : {text(std::string("II*\0", 4) + "rest of a tiff"), text("no image at all here")}) {
        shtest::Reports reports;
        Read r(b);
        EXPECT_EQ(r.ok, 0);
        EXPECT_TRUE(reports.saw("2/4 Unknown format. [test]"));
    }
}

TEST(ImageFileTest, GifReadsTheImageTheRightWayUp)
{
    // Interlaced rows come in passes that start at rows 0, 4, 2 and 1. A height of 3 leaves the
    // pass from row 4 empty, and 17 gives every pass several rows. The width 300 needs the second
    // byte of its field.
    struct Case {
        bool interlace;
        int width, height;
    } cases[] = {{false, 13, 10}, {true, 13, 10}, {true, 5, 3}, {false, 300, 2}, {true, 3, 17}};
    for (const Case &c : cases) {
        GifSpec g;
        g.width = c.width;
        g.height = c.height;
        g.interlace = c.interlace;
        g.pixels = pattern(c.width, c.height, 4);
        // Three extensions stand before the image: graphic control, comment and application. The
        // last has two data sub-blocks, so the reader must go on to the zero length that ends the
        // chain and not stop after one block.
        g.beforeImage = {0x21, 0xF9, 4, 0, 0, 0, 0, 0, 0x21, 0xFE, 3, 'a', 'b', 'c', 0,
                         0x21, 0xFF, 2, 'x', 'y', 1, 9, 0};
        shtest::Reports reports;
        Read r(gif(g));
        ASSERT_EQ(r.ok, 1);
        EXPECT_TRUE(reports.texts.empty()) << c.width << "x" << c.height << (c.interlace ? " interlaced" : "");
        EXPECT_EQ(r.a.width, c.width);
        EXPECT_EQ(r.a.height, c.height);
        // Four colours need a depth of 2, but a pixel still takes a whole byte. The data size
        // below shows that rows are not padded, even at width 13.
        EXPECT_EQ(r.a.depth, 2);
        EXPECT_EQ(r.a.bits_per_pixel, 8);
        EXPECT_EQ(r.a.row_order, 1);
        EXPECT_EQ(r.a.data_size, uint32_t(c.width * c.height));
        EXPECT_EQ(r.a.color_table->count, 4);
        EXPECT_EQ(r.a.color_table->entry[3].red, 120);
        EXPECT_EQ(r.a.color_table->entry[3].blue, 104);
        // Row order 1: the top image row is the first row in memory.
        EXPECT_EQ(r.a.data[1], g.pixels[1]);
        for (int y = 0; y < c.height; y++)
            for (int x = 0; x < c.width; x++)
                ASSERT_EQ(top_pixel(r.a, x, y), g.pixels[size_t(y) * c.width + x]) << x << "," << y;
    }
}

TEST(ImageFileTest, GifLocalColorTableReplacesTheGlobalOne)
{
    GifSpec g;
    // The global table has 256 colours and the local one 16. The count read back is the local 16
    // while the depth remains 8, and entry 2 has the local table's colour.
    g.depth = 8;
    g.localDepth = 4;
    g.pixels = pattern(4, 3, 16);
    Read r(gif(g));
    ASSERT_EQ(r.ok, 1);
    EXPECT_EQ(r.a.color_table->count, 16);
    EXPECT_EQ(r.a.depth, 8);
    EXPECT_EQ(r.a.color_table->entry[2].red, 253);
    EXPECT_EQ(r.a.color_table->entry[2].green, 2);
}

TEST(ImageFileTest, GifHeaderChecks)
{
    struct Case {
        const char *what;
        Bytes bytes;
        int ok;
        const char *message;
    };
    GifSpec g;
    g.pixels = pattern(4, 3, 4);
    Bytes plain = gif(g);
    Bytes noMap = plain;
    // The top bit of byte 10 says that a global colour table follows; without it this file has no
    // table at all.
    noMap[10] &= 0x7F;
    GifSpec a87 = g;
    a87.version = "GIF87a";
    // The same aspect byte is refused in an 87a file, where it has to be 0, and accepted in an 89a
    // file.
    a87.aspect = 49;
    GifSpec a89 = a87;
    a89.version = "GIF89a";
    GifSpec ext99 = g;
    ext99.beforeImage = {0x21, 0x99, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    GifSpec code12 = g;
    // Codes are at most 12 bits wide, but code size 12 would need 13 bits from the first code on.
    code12.codeSize = 12;
    // 13 header bytes and 12 bytes for four colours make 25, so the trailer stands where the image
    // separator should be.
    Bytes noSeparator(plain.begin(), plain.begin() + 25);
    noSeparator.push_back(0x3B);
    Case cases[] = {
        {"plain", plain, 1, nullptr},
        {"no colour map", noMap, 0, "No color map found."},
        {"87a aspect", gif(a87), 0, "File appears to be corrupt."},
        {"89a aspect", gif(a89), 1, nullptr},
        {"extension 0x99", gif(ext99), 0, "File appears to be corrupt."},
        {"code size 12", gif(code12), 0, "File appears to be corrupt."},
        {"no separator", noSeparator, 0, "File appears to be corrupt."},
        {"header only", Bytes(plain.begin(), plain.begin() + 12), 0, "File appears to be corrupt."},
    };
    for (const Case &c : cases) {
        shtest::Reports reports;
        Read r(c.bytes);
        EXPECT_EQ(r.ok, c.ok) << c.what;
        if (c.message) {
            EXPECT_TRUE(reports.saw(c.message)) << c.what;
        }
    }
}

TEST(ImageFileTest, GifSizeIsCheckedBeforeAllocation)
{
    // 32767 is accepted as a side and 40000 is not, in either direction. 20000 x 20000 has sides
    // within that limit but 400 million pixels, so the product is checked too.
    struct Case {
        int width, height, ok;
    } cases[] = {{300, 1, 1}, {32767, 1, 1}, {40000, 1, 0}, {1, 40000, 0}, {0, 5, 0}, {20000, 20000, 0}};
    for (const Case &c : cases) {
        // Only the header matters for the refusals: a tiny code stream.
        GifSpec g;
        g.width = c.width;
        g.height = c.height;
        g.pixels.assign(size_t(c.ok ? c.width * c.height : 0), 1);
        Bytes b = gif(g);
        shtest::Reports reports;
        Read r(b);
        EXPECT_EQ(r.ok, c.ok) << c.width << "x" << c.height;
        if (c.ok) {
            EXPECT_EQ(r.a.width, c.width);
        } else if (c.width && c.height) {
            // A zero width is also refused, but its message is not checked here.
            EXPECT_TRUE(reports.saw("Image too large")) << c.width << "x" << c.height;
        }
    }
}

TEST(ImageFileTest, GifThatEndsEarlyShowsZeroAfterTheLastPixel)
{
    GifSpec g;
    g.width = 16;
    g.height = 16;
    g.pixels.assign(256, 3);
    // The values are 1 to 3 and never 0, so a 0 in the result can only be the filling after the
    // last decoded pixel.
    for (size_t i = 0; i < g.pixels.size(); i++)
        g.pixels[i] = uint8_t(1 + i % 3);
    Bytes full = gif(g);
    // Cut the code stream: keep the first sub-block's first 20 bytes.
    size_t blockAt = full.size() - 1;  // trailer
    while (blockAt > 0 && full[blockAt - 1] != 0)
        blockAt--;
    // 13 + 12 + 10 + 1 = 36 is the offset of the first sub-block's length byte. The copy stops
    // before it and puts in its own length of 20.
    size_t start = 13 + 12 + 10 + 1;  // header, table, descriptor, code size
    Bytes cut(full.begin(), full.begin() + start);
    cut.push_back(20);
    // Starts one byte later, after the old length, and takes 20 bytes of codes. The 0 that follows
    // ends the chain properly, so only the codes are cut short.
    cut.insert(cut.end(), full.begin() + start + 1, full.begin() + start + 21);
    cut.push_back(0);
    shtest::Reports reports;
    Read r(cut);
    ASSERT_EQ(r.ok, 1);
    // In these tests 1/4 comes with a picture that is still returned and 2/4 with a refusal.
    EXPECT_TRUE(reports.saw("1/4 File appears to be corrupt."));
    int decoded = 0;
    // Counts the leading pixels that came out right. More than 10 are asked for, so an empty
    // picture cannot pass, and everything after them must be 0.
    while (decoded < 256 && top_pixel(r.a, decoded % 16, decoded / 16) == g.pixels[size_t(decoded)])
        decoded++;
    EXPECT_GT(decoded, 10);
    for (int i = decoded; i < 256; i++)
        ASSERT_EQ(top_pixel(r.a, i % 16, i / 16), 0u) << i;
}

TEST(ImageFileTest, GifCodeAboveTheTableKeepsThePixelsBeforeIt)
{
    // Code size 2: clear 4, end 5. Codes (3 bits): clear, 1, then 7, which
    // is above the next entry to fill (6).
    Bytes codes;
    // Codes are packed from the low bits up: 4 + 8 + 448 = 460, stored as 0xCC 0x01. The 7 lies
    // across both bytes.
    uint32_t bits = 4 | 1 << 3 | 7 << 6;
    codes.push_back(uint8_t(bits));
    codes.push_back(uint8_t(bits >> 8));
    GifSpec g;
    Bytes b = gif(g);
    size_t start = 13 + 12 + 10;
    // Keeps the header, the table and the image descriptor, 35 bytes, and drops the encoder's own
    // code stream.
    b.resize(start);
    b.push_back(2);
    sub_blocks(b, codes);
    b.push_back(0x3B);
    shtest::Reports reports;
    Read r(b);
    ASSERT_EQ(r.ok, 1);
    EXPECT_TRUE(reports.saw("1/4 File appears to be corrupt."));
    // The pixel of the code before the bad one stays, and the rest of the picture is 0.
    EXPECT_EQ(top_pixel(r.a, 0, 0), 1u);
    EXPECT_EQ(top_pixel(r.a, 1, 0), 0u);
}

TEST(ImageFileTest, LargeUniformGifWithAFullTableReads)
{
    // Strings grow by one pixel per code: with a table that stays full the
    // last ones are almost 4096 bytes long.
    for (bool clearWhenFull : {false, true}) {
        GifSpec g;
        g.width = 4000;
        // Strings of 1, 2, 3 and more pixels reach these 8,000,000 pixels after about 4000 codes,
        // since 4000 x 4001 / 2 is 8,002,000.
        g.height = 2000;
        g.depth = 1;
        g.pixels.assign(size_t(g.width) * g.height, 1);
        g.clearWhenFull = clearWhenFull;
        Read r(gif(g));
        ASSERT_EQ(r.ok, 1);
        size_t ones = 0;
        // Counts the matching pixels and checks once, which spares millions of single checks.
        for (uint32_t i = 0; i < r.a.data_size; i++)
            ones += r.a.data[i] == 1;
        EXPECT_EQ(ones, r.a.data_size);
    }
}

TEST(ImageFileTest, GifWithVariedPixelsFillsAndReusesItsTable)
{
    for (bool clearWhenFull : {false, true}) {
        GifSpec g;
        g.width = 200;
        g.height = 150;
        g.depth = 8;
        g.pixels.resize(size_t(g.width) * g.height);
        // The fixed start value gives the same pixels in every run.
        uint32_t seed = 12345;
        for (uint8_t &p : g.pixels) {
            seed = seed * 1103515245 + 12345;
            // Gives 14 different values, 0 to 6 and 100 to 106, in an irregular order. Repeats
            // stay short, so the 30,000 pixels take many codes and table entries.
            p = uint8_t((seed >> 16) % 7 + ((seed >> 24) & 1) * 100);
        }
        g.clearWhenFull = clearWhenFull;
        Read r(gif(g));
        ASSERT_EQ(r.ok, 1);
        for (int y = 0; y < g.height; y++)
            for (int x = 0; x < g.width; x++)
                ASSERT_EQ(top_pixel(r.a, x, y), g.pixels[size_t(y) * g.width + x]) << x << "," << y;
    }
}

TEST(ImageFileTest, GifSubBlockBeyondTheDataIsCorrupt)
{
    GifSpec g;
    g.pixels = pattern(4, 3, 4);
    Bytes b = gif(g);
    size_t start = 13 + 12 + 10 + 1;
    // Leaves the length byte and two bytes of codes.
    b.resize(start + 3);
    b[start] = 200;  // claims 200 bytes, 2 follow
    shtest::Reports reports;
    Read r(b);
    // The chain of sub-blocks itself runs out of data here, so the file is refused. In the cut
    // stream tested earlier the chain was whole and the picture was kept.
    EXPECT_EQ(r.ok, 0);
    EXPECT_TRUE(reports.saw("2/4 File appears to be corrupt."));
}

TEST(ImageFileTest, PnmKinds)
{
    struct Case {
        const char *what;
        Bytes bytes;
        int width, height;
        std::vector<RGB> top;  // the pixels, row by row from the top
    };
    // Samples are scaled to 255 and rounded down: 150 x 255 / 200 = 191.25 gives 191. In the P2
    // case 5 of 10 gives 127, and 20, above the maximum of 10, becomes white.
    Bytes p5 = text("P5 2 1 200\n");
    p5.push_back(150);
    p5.push_back(200);
    Bytes p6ff = text("P6\n1 2\n255\n");
    // Samples of 0xFF are ordinary data and must not be taken for the end of the file.
    for (uint8_t v : {0xFF, 0xFF, 0xFF, 0x10, 0x20, 0xFF})
        p6ff.push_back(v);
    // Ten pixels take two bytes a row, high bit first, and a 1 is black. 0x80 0x7F gives one
    // black, eight white and one black pixel; the six bits left over are set but belong to no
    // pixel.
    Bytes p4 = text("P4\n10 2\n");
    for (uint8_t v : {0x80, 0x7F, 0x00, 0xC0})
        p4.push_back(v);
    const RGB W{255, 255, 255}, K{0, 0, 0};
    Case cases[] = {
        {"p1", text("P1\n# comment\n3 2\n1 0 1\n0 1 0\n"), 3, 2, {K, W, K, W, K, W}},
        {"p2", text("P2 2 2 10\n0 5\n10 20\n"), 2, 2, {K, {127, 127, 127}, W, W}},
        {"p3", text("P3\n2 1 255\n255 0 0  1 2 3\n"), 2, 1, {{255, 0, 0}, {1, 2, 3}}},
        {"p4 ten wide", p4, 10, 2, {K, W, W, W, W, W, W, W, W, K, W, W, W, W, W, W, W, W, K, K}},
        {"p5 max 200", p5, 2, 1, {{191, 191, 191}, W}},
        {"p6 with 0xff samples", p6ff, 1, 2, {W, {16, 32, 255}}},
        {"p6 blank separated", text("P6 2 1 255 abcdef"), 2, 1, {{'a', 'b', 'c'}, {'d', 'e', 'f'}}},
    };
    for (const Case &c : cases) {
        Read r(c.bytes);
        ASSERT_EQ(r.ok, 1) << c.what;
        EXPECT_EQ(r.a.width, c.width) << c.what;
        EXPECT_EQ(r.a.height, c.height) << c.what;
        EXPECT_EQ(r.a.row_order, 1) << c.what;
        for (int i = 0; i < c.width * c.height; i++)
            EXPECT_TRUE(top_color(r.a, i % c.width, i / c.width) == c.top[size_t(i)]) << c.what << " pixel " << i;
    }
}

TEST(ImageFileTest, PnmColorCountGivesTheDepth)
{
    // The depth is the smallest number of bits that can number the colours, and at least 1: 4
    // colours fit in 2 bits and 5 need 3.
    struct Case {
        int colours, depth;
    } cases[] = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {200, 8}};
    for (const Case &c : cases) {
        Bytes b = text("P6 " + std::to_string(c.colours) + " 1 255 ");
        // Red alone differs for each i, so the file has exactly as many colours as pixels.
        for (int i = 0; i < c.colours; i++) {
            b.push_back(uint8_t(i));
            b.push_back(uint8_t(255 - i));
            b.push_back(uint8_t(i * 3));
        }
        Read r(b);
        ASSERT_EQ(r.ok, 1);
        EXPECT_EQ(r.a.color_table->count, c.colours);
        EXPECT_EQ(r.a.depth, c.depth) << c.colours;
    }
}

TEST(ImageFileTest, PnmWithMoreThan256ColorsReadsInTwoPasses)
{
    Bytes b = text("P6 300 1 255 ");
    // All 300 colours differ: red starts again at pixel 256, but green is then 128 higher than at
    // pixel 0.
    for (int i = 0; i < 300; i++) {
        b.push_back(uint8_t(i));
        b.push_back(uint8_t(i >> 1));
        b.push_back(uint8_t(i * 7));
    }
    Read r(b);
    ASSERT_EQ(r.ok, 1);
    EXPECT_LE(r.a.color_table->count, 256);
    // More than half of the table must be in use, so a very coarse reduction does not pass.
    EXPECT_GT(r.a.color_table->count, 128);
    EXPECT_EQ(r.a.depth, 8);
    // Every pixel has a colour of the table near its own.
    for (int x = 0; x < 300; x++) {
        RGB c = top_color(r.a, x, 0);
        // The differences of the three channels are added up, and their sum may be at most 96.
        EXPECT_LE(std::abs(c.r - (x & 255)) + std::abs(c.g - ((x >> 1) & 255)) + std::abs(c.b - ((x * 7) & 255)), 96)
            << x;
    }
}

TEST(ImageFileTest, PnmDamage)
{
    // The raw case needs 2 x 2 x 3 = 12 bytes and has 10; the ascii case has 3 of 4 samples. The
    // 20 digit width does not fit even in 64 bits and must still be reported as too large instead
    // of wrapping round to a small number.
    struct Case {
        const char *what;
        std::string bytes;
        const char *message;
    } cases[] = {
        {"maximum 0", "P5 1 1 0\n\x01", "File appears to be corrupt."},
        {"no height", "P5 1", "File appears to be corrupt."},
        {"short raw data", "P6 2 2 255 abcdefghij", "Unexpected end of file."},
        {"short ascii data", "P2 2 2 255 1 2 3", "Unexpected end of file."},
        {"too wide", "P5 40000 1 255 x", "Image too large"},
        {"huge number", "P5 99999999999999999999 1 255 x", "Image too large"},
        {"zero width", "P5 0 1 255 x", "File appears to be corrupt."},
    };
    for (const Case &c : cases) {
        shtest::Reports reports;
        Read r(text(c.bytes));
        EXPECT_EQ(r.ok, 0) << c.what;
        EXPECT_TRUE(reports.saw(c.message)) << c.what;
    }
}

TEST(ImageFileTest, BmpTopDownAndBottomUpGiveEqualArrays)
{
    // Odd widths at 4 bits end a row in half a byte, and width 9 at 1 bit goes one pixel into a
    // second byte.
    struct Case {
        int width, height, bits;
    } cases[] = {{5, 3, 8}, {5, 3, 4}, {5, 3, 1}, {9, 2, 1}, {4, 4, 8}, {7, 1, 4}};
    for (const Case &c : cases) {
        // The pixel values stay below the number of colours of the bit count; 8 bit files use just
        // 16 of their 256.
        std::vector<uint8_t> pix = pattern(c.width, c.height, 1 << std::min(c.bits, 4));
        Read up(bmp(c.width, c.height, pix, c.bits, false));
        Read down(bmp(c.width, c.height, pix, c.bits, true));
        ASSERT_EQ(up.ok, 1);
        ASSERT_EQ(down.ok, 1);
        EXPECT_EQ(up.a.row_order, 0);
        EXPECT_EQ(up.a.depth, 8);
        // The table has the full size for the bit count, such as 256 for 8 bits, although the
        // pixels use fewer colours.
        EXPECT_EQ(up.a.color_table->count, 1 << c.bits);
        EXPECT_EQ(up.a.color_table->entry[1].red, 7);
        EXPECT_EQ(up.a.color_table->entry[1].blue, 3);
        ASSERT_EQ(up.a.data_size, down.a.data_size);
        EXPECT_EQ(std::memcmp(up.a.data, down.a.data, up.a.data_size), 0);
        // Row order 0: the top image row is the last row in memory, as a
        // bottom-up file stores it.
        EXPECT_EQ(up.a.data[size_t(c.height - 1) * c.width + 1], pix[1]);
        EXPECT_EQ(up.a.data[1], pix[size_t(c.height - 1) * c.width + 1]);
        for (int y = 0; y < c.height; y++)
            for (int x = 0; x < c.width; x++)
                ASSERT_EQ(top_pixel(up.a, x, y), pix[size_t(y) * c.width + x]);
    }
}

TEST(ImageFileTest, BmpWithoutFileHeaderAndFromMemory)
{
    std::vector<uint8_t> pix = pattern(3, 2, 4);
    // An information header without the file header is not sniffed as a
    // bitmap (its word at 14 is the height), but the reader takes it.
    Bytes info = bmp(3, 2, pix, 8, false, 4, false);
    EXPECT_EQ(VOpmGraphicsFormat(info.data()), VOPM_FORMAT_UNKNOWN);
    Read r(info, VOpmReadBMP);
    ASSERT_EQ(r.ok, 1);
    EXPECT_EQ(r.a.color_table->count, 4);
    // Handed over in memory with its length.
    Bytes file = bmp(3, 2, pix, 8);
    VOpmGraphicsData record;
    VOpmDataInit(&record, file.data(), uint32_t(file.size()));
    VUpixarray a;
    // The length argument is 0 because the record carries the length itself.
    ASSERT_EQ(VOpmPixrepFromFormat(&a, &record, 0, "test"), 1);
    EXPECT_EQ(top_pixel(a, 2, 1), pix[5]);
    VUpxFree(&a);
}

TEST(ImageFileTest, BmpDamage)
{
    std::vector<uint8_t> pix = pattern(5, 3, 16);
    Bytes good = bmp(5, 3, pix, 8);
    // Returns a copy of the good file with one 32 bit field replaced, low byte first. The offsets
    // used are 14 for the header size, 18 width, 22 height, 30 compression and 46 the number of
    // colours.
    auto with32 = [&](size_t at, uint32_t v) {
        Bytes b = good;
        for (int i = 0; i < 4; i++)
            b[at + i] = uint8_t(v >> (8 * i));
        return b;
    };
    auto with16 = [&](size_t at, uint16_t v) {
        Bytes b = good;
        b[at] = uint8_t(v);
        b[at + 1] = uint8_t(v >> 8);
        return b;
    };
    Bytes notBM = good;
    // The 40 at offset 14 still gets the file sniffed as a bitmap. Without "BM" the reader expects
    // the information header at the very start, where these bytes do not form one.
    notBM[0] = 'X';
    const char *header = "Invalid pixel data: Invalid BITMAPINFOHEADER.";
    const char *kind = "Invalid pixel data: Only uncompressed 1, 4 or 8 bit DIB allowed.";
    // The most negative height has no positive counterpart in 32 bits, so it cannot be turned
    // round as other top-down heights are. Cutting 5 bytes from the pixels takes the last row's 3
    // padding bytes and 2 real pixels; cutting 3 would have removed padding alone.
    struct Case {
        const char *what;
        Bytes bytes;
        const char *message;
    } cases[] = {
        {"header size 12", with32(14, 12), header},
        {"header size 124", with32(14, 124), header},
        {"negative width", with32(18, uint32_t(-5)), header},
        {"most negative height", with32(22, 0x80000000u), header},
        {"truncated header", Bytes(good.begin(), good.begin() + 40), header},
        {"bit count 24", with16(28, 24), kind},
        {"bit count 2", with16(28, 2), kind},
        {"bit count 0", with16(28, 0), kind},
        {"compression 1", with32(30, 1), kind},
        {"too many colours", with32(46, 257), "More than 256 colors"},
        {"palette cut", Bytes(good.begin(), good.begin() + 60), "Unexpected end of file."},
        {"pixels cut", Bytes(good.begin(), good.end() - 5), "Unexpected end of file."},
        {"too wide", with32(18, 40000), "Image too large"},
        {"too many pixels", [&] {
             Bytes b = with32(18, 20000);
             for (int i = 0; i < 4; i++)
                 b[22 + i] = uint8_t(20000 >> (8 * i));
             return b;
         }(), "Image too large"},
        {"BM-less, info at 14", notBM, header},
    };
    for (const Case &c : cases) {
        shtest::Reports reports;
        Read r(c.bytes);
        EXPECT_EQ(r.ok, 0) << c.what;
        EXPECT_TRUE(reports.saw(c.message)) << c.what;
    }
}

TEST(ImageFileTest, BmpRowPaddingIsSkipped)
{
    // Width 5: 4 bits has 3 data bytes and 1 padding byte a row, 1 bit one
    // data byte and 3 padding bytes; with padding ignored the second row
    // would read the padding.
    for (int bits : {4, 1}) {
        std::vector<uint8_t> pix = pattern(5, 2, bits == 4 ? 16 : 2);
        Read r(bmp(5, 2, pix, bits));
        ASSERT_EQ(r.ok, 1);
        // Pixels 5 to 9 are the second row, which starts at byte 4 of the pixel data for both bit
        // counts.
        for (int i = 0; i < 10; i++)
            EXPECT_EQ(top_pixel(r.a, i % 5, i / 5), pix[size_t(i)]) << bits << " bits, pixel " << i;
    }
}

TEST(ImageFileTest, BmpWriterLayout)
{
    GRcolor_table table = {};
    table.count = 3;
    table.entry[1] = GRcolor_entry{10, 20, 30, 0};
    table.entry[2] = GRcolor_entry{1, 2, 3, 0};
    VUpixarray a;
    // Rows come before columns: 2, 3 makes an array three wide and two high. With a colour table
    // the three masks are 0.
    VUpxDefault(&a, 2, 3, &table, 0, 0, 0);
    a.data = static_cast<uint8_t *>(VUmalloc(a.data_size));
    // The values 0 to 2 stay within the three colours of the table.
    for (uint32_t i = 0; i < a.data_size; i++)
        a.data[i] = uint8_t(i % 3);
    std::string path = temp_path("w.bmp");
    ASSERT_EQ(VOpmWriteInFormat(&a, path.c_str(), VOPM_FORMAT_BMP, "test"), 1);
    Bytes b = read_file(path);
    // 14 + 40 header bytes, 256 palette entries of 4 bytes and two rows of 3 pixels padded to 4
    // make 1086. The palette is written at full size for any number of colours, so the pixels
    // start at 1078.
    ASSERT_EQ(b.size(), 1086u);
    auto u32 = [&](size_t at) { return uint32_t(b[at]) | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24; };
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(u32(2), 1086u);
    EXPECT_EQ(u32(10), 1078u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), 3u);
    EXPECT_EQ(u32(22), 2u);
    EXPECT_EQ(u32(34), 8u);
    EXPECT_EQ(u32(38), 2925u);
    EXPECT_EQ(u32(42), 2925u);
    EXPECT_EQ(u32(46), 3u);
    EXPECT_EQ(u32(50), 3u);
    // Entry 1 starts 4 bytes into the palette and is written as 10, 20, 30 and 0, in the order of
    // the initializer above.
    EXPECT_EQ(b[54 + 4], 10);
    EXPECT_EQ(b[54 + 6], 30);
    EXPECT_EQ(b[54 + 7], 0);
    // The 253 entries after the three real ones must be zero.
    for (size_t i = 54 + 12; i < 1078; i++)
        ASSERT_EQ(b[i], 0) << i;
    Read back(b);
    ASSERT_EQ(back.ok, 1);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++)
            EXPECT_EQ(top_pixel(back.a, x, y), top_pixel(a, x, y));
    VUpxFree(&a);
    std::remove(path.c_str());
}

TEST(ImageFileTest, WritersRefuseWhatTheyCannotWrite)
{
    VUpixarray a;
    // No table but three channel masks: the pixels hold their colours directly.
    VUpxDefault(&a, 2, 2, nullptr, 0xFF0000, 0xFF00, 0xFF);
    a.data = static_cast<uint8_t *>(VUmalloc(a.data_size));
    std::memset(a.data, 0x40, a.data_size);
    std::string path = temp_path("refused");
    // Clears what an earlier run may have left, since the checks below ask whether a file exists.
    std::remove(path.c_str());
    {
        shtest::Reports reports;
        EXPECT_EQ(VOpmWriteInFormat(&a, path.c_str(), VOPM_FORMAT_BMP, "test"), 0);  // no colour table
        EXPECT_TRUE(reports.texts.empty());
    }
    {
        shtest::Reports reports;
        EXPECT_EQ(VOpmWriteInFormat(&a, path.c_str(), VOPM_FORMAT_GIF, "test"), 0);
        EXPECT_TRUE(reports.saw("GIF writing not supported."));
        // The refusal of GIF comes after the file was created, so an empty file is left. The open
        // below tells an empty file from a missing one.
        EXPECT_EQ(read_file(path).size(), 0u);
        FILE *f = std::fopen(path.c_str(), "rb");
        EXPECT_NE(f, nullptr);
        if (f)
            std::fclose(f);
    }
    std::remove(path.c_str());
    for (int format : {int(VOPM_FORMAT_RASTER), int(VOPM_FORMAT_TIFF), int(VOPM_FORMAT_PIXARRAY), 9}) {
        shtest::Reports reports;
        EXPECT_EQ(VOpmWriteInFormat(&a, path.c_str(), format, "test"), 0);
        EXPECT_TRUE(reports.saw("Unknown format."));
        // These formats are turned down before a file is created.
        EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr);
    }
    // A true-colour array writes as P6 through its channel masks.
    ASSERT_EQ(VOpmWriteInFormat(&a, path.c_str(), VOPM_FORMAT_PNM, "test"), 1);
    Bytes p6 = read_file(path);
    EXPECT_EQ(std::string(p6.begin(), p6.begin() + 11), "P6\n2 2\n255\n");
    // 11 header bytes and 2 x 2 pixels of 3 bytes.
    ASSERT_EQ(p6.size(), 11u + 12u);
    std::remove(path.c_str());
    VUpxFree(&a);
}

TEST(ImageFileTest, FailedWritesAreReported)
{
    // This device can be opened, but writes to it fail for lack of space. Buffered output may show
    // that only when it is flushed or closed, so the writers have to notice a failure there too.
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    GRcolor_table table = {};
    table.count = 2;
    VUpixarray a;
    VUpxDefault(&a, 64, 64, &table, 0, 0, 0);
    a.data = static_cast<uint8_t *>(VUmalloc(a.data_size));
    std::memset(a.data, 1, a.data_size);
    for (int format : {VOPM_FORMAT_BMP, VOPM_FORMAT_PNM}) {
        shtest::Reports reports;
        EXPECT_EQ(VOpmWriteInFormat(&a, "/dev/full", format, "test"), 0) << format;
        EXPECT_TRUE(reports.saw("Error writing file.")) << format;
    }
    VUpxFree(&a);
}

TEST(ImageFileTest, RoundTripsKeepThePixels)
{
    GifSpec g;
    g.width = 37;
    g.height = 11;
    g.depth = 4;
    g.pixels = pattern(37, 11, 16);
    // The same picture three times: as GIF, as a 4 bit file stored from the bottom up and as an 8
    // bit file stored from the top down.
    const Bytes sources[] = {gif(g), bmp(37, 11, g.pixels, 4), bmp(37, 11, g.pixels, 8, true)};
    for (const Bytes &src : sources) {
        Read first(src);
        ASSERT_EQ(first.ok, 1);
        for (int format : {VOPM_FORMAT_BMP, VOPM_FORMAT_PNM}) {
            std::string path = temp_path("rt");
            ASSERT_EQ(VOpmWriteInFormat(&first.a, path.c_str(), format, "test"), 1);
            Read again(read_file(path));
            ASSERT_EQ(again.ok, 1);
            ASSERT_EQ(again.a.width, 37);
            // Colours are compared and not pixel values, since a P6 file holds no table and its
            // reader numbers the colours anew.
            for (int y = 0; y < 11; y++)
                for (int x = 0; x < 37; x++)
                    ASSERT_TRUE(top_color(again.a, x, y) == top_color(first.a, x, y)) << format << " " << x << "," << y;
            std::remove(path.c_str());
        }
    }
}

// Logical row 0 of a pixel array is the top of the picture: the readers
// put the first row of a top-down file there and the writers write it
// first (PNM) or last (BMP, bottom-up).
TEST(ImageFileTest, RowZeroIsTheTopRowOfTheFile)
{
    // One pixel wide and two high, black over white. The literal holds a zero byte, so its size is
    // taken with sizeof, less the closing zero.
    static const char pgm[] = "P5 1 2 255\n\x00\xff";
    VUpixarray a;
    ASSERT_EQ(VOpmPixrepFromFormat(&a, pgm, sizeof pgm - 1, "t"), 1);
    EXPECT_TRUE(top_color(a, 0, 0) == (RGB{0, 0, 0}));
    EXPECT_TRUE(top_color(a, 0, 1) == (RGB{255, 255, 255}));
    VUpxFree(&a);

    // A 1 x 2 array, black over white, written in both formats.
    GRcolor_table table = {};
    table.count = 2;
    table.entry[1] = GRcolor_entry{255, 255, 255, 0};
    VUpixarray bw;
    VUpxDefault(&bw, 2, 1, &table, 0, 0, 0);
    bw.data = static_cast<uint8_t *>(VUmalloc(bw.data_size));
    // The arguments are column, row and value, so the top pixel is set to 0, black, and the one
    // below to 1, white.
    VUpxSetPixel(&bw, 0, 0, 0);
    VUpxSetPixel(&bw, 0, 1, 1);
    std::string path = temp_path("o.ppm");
    ASSERT_EQ(VOpmWriteInFormat(&bw, path.c_str(), VOPM_FORMAT_PNM, "t"), 1);
    Bytes ppm = read_file(path);
    Bytes expected = text("P6\n1 2\n255\n");
    for (int v : {0, 0, 0, 255, 255, 255})
        expected.push_back(uint8_t(v));
    EXPECT_EQ(ppm, expected);
    ASSERT_EQ(VOpmWriteInFormat(&bw, path.c_str(), VOPM_FORMAT_BMP, "t"), 1);
    Bytes bmpFile = read_file(path);
    ASSERT_EQ(bmpFile.size(), 1078u + 8u);
    EXPECT_EQ(bmpFile[1078], 1) << "the bottom row (white) comes first";
    EXPECT_EQ(bmpFile[1082], 0) << "the top row (black) last";
    std::remove(path.c_str());
    VUpxFree(&bw);
}

// The raw bytes of a GIF or PNM file in memory, without their length, are
// read as far as their own header and blocks say and no further.
TEST(ImageFileTest, RawGifAndPnmBytesReadWithoutTheirLength)
{
    GifSpec g;
    g.width = 5;
    g.height = 3;
    g.pixels = pattern(5, 3, 4);
    GifSpec gi = g;
    gi.interlace = true;
    const RGB K{0, 0, 0}, W{255, 255, 255};
    Bytes p6 = text("P6 2 2 255\n");
    for (int v : {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9})
        p6.push_back(uint8_t(v));
    Bytes p4 = text("P4\n3 2\n");
    // The rows are three pixels wide and start on a new byte, so the low five bits of both bytes
    // are padding.
    p4.push_back(0xA0);  // 1 0 1
    p4.push_back(0x40);  // 0 1 0
    struct Case {
        const char *what;
        Bytes bytes;
        int width, height;
        std::vector<RGB> top;  // empty: the GIF pattern
    } cases[] = {
        {"gif", gif(g), 5, 3, {}},
        {"interlaced gif", gif(gi), 5, 3, {}},
        {"p6", p6, 2, 2, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}}},
        {"p4", p4, 3, 2, {K, W, K, W, K, W}},
        {"p2 ended by a line feed", text("P2 1 3 2\n2\n1\n0\n"), 1, 3, {W, {127, 127, 127}, K}},
    };
    for (const Case &c : cases) {
        // The GIF trailer is never read: leave it out of the readable bytes.
        Bytes b = c.bytes;
        if (c.top.empty())
            b.pop_back();
        // The readable memory stops right after the last byte, so reading one byte too many
        // faults.
        GuardedBytes guarded(b);
        shtest::Reports reports;
        VUpixarray a;
        // Length 0 says that the size is not known; the reader then goes by the sizes in the
        // header and by the sub-blocks.
        ASSERT_EQ(VOpmPixrepFromFormat(&a, guarded.data(), 0, "t"), 1) << c.what;
        EXPECT_TRUE(reports.texts.empty()) << c.what;
        EXPECT_EQ(a.width, c.width) << c.what;
        EXPECT_EQ(a.height, c.height) << c.what;
        for (int y = 0; y < c.height; y++)
            for (int x = 0; x < c.width; x++) {
                if (c.top.empty())
                    EXPECT_EQ(top_pixel(a, x, y), g.pixels[size_t(y) * 5 + x]) << c.what;
                else
                    EXPECT_TRUE(top_color(a, x, y) == c.top[size_t(y) * c.width + x]) << c.what << " " << x << "," << y;
            }
        VUpxFree(&a);
    }
}

TEST(ImageFileTest, MemoryDataWithoutItsLengthIsRefused)
{
    Bytes b = bmp(3, 2, pattern(3, 2, 4), 8);
    shtest::Reports reports;
    VUpixarray a;
    // The same call works for GIF and PNM bytes, but a bitmap in memory needs its length, given as
    // an argument or in a record.
    EXPECT_EQ(VOpmPixrepFromFormat(&a, b.data(), 0, "test"), 0);
    EXPECT_TRUE(reports.saw("Unknown format."));
}

TEST(ImageFileTest, PixelArrayDataIsCopied)
{
    GRcolor_table table = {};
    table.count = 2;
    VUpixarray src;
    VUpxDefault(&src, 3, 4, &table, 0, 0, 0);
    src.data = static_cast<uint8_t *>(VUmalloc(src.data_size));
    std::memset(src.data, 1, src.data_size);
    VUpixarray a;
    ASSERT_EQ(VOpmPixrepFromFormat(&a, &src, 0, "test"), 1);
    EXPECT_EQ(a.width, 4);
    // The result has pixel data of its own, which is why both arrays are freed below.
    EXPECT_NE(a.data, src.data);
    EXPECT_EQ(VUpxGetPixel(&a, 1, 1), 1u);
    VUpxFree(&a);
    VUpxFree(&src);
}

}  // namespace
