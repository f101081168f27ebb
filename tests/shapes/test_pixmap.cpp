// Pixmap objects: loading from files and from data in memory, the named
// cache, the change counter of the image operations, pixel access, the
// stream body in both directions (with hostile bodies) and the placeholder
// of a stored pixmap whose file is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unistd.h>

#include "imagefile_fixture.h"
#include "qn_pixmap.h"
#include "shapes_fixture.h"

using namespace imtest;

namespace {

// Exercises pixmaps from loading to release: made from files, memory or streams, changed, read
// pixel by pixel and written out. Each test writes small images into a directory of its own
// process, loads them and registers the handles with keep. TearDown then releases these, empties
// the cache of named pixmaps and checks that the number of live pixmaps is back at its starting
// value. The cache and that number are shared by the whole process, so a handle left unregistered
// would show up there.
class PixmapTest : public shtest::ShapesTest {
protected:
    void SetUp() override
    {
        ShapesTest::SetUp();
        // Taken before the test makes anything, as the mark that TearDown compares with.
        live_ = VOpmStatistic(99);
        // The process id keeps test processes that run at the same time out of each other's files.
        dir_ = std::string(::testing::TempDir()) + "/qnpm_" + std::to_string(getpid());
        std::string cmd = "mkdir -p " + dir_;
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // The order matters: references are given back first, then the cache is emptied, and only then
    // can the live count be compared. The base class is torn down last.
    void TearDown() override
    {
        for (VOhandle h : pixmaps_)
            VOpmDereference(h);
        VOpmCacheRemoveAll();
        EXPECT_EQ(VOpmStatistic(99), live_) << "pixmaps left alive";
        std::string cmd = "rm -rf " + dir_;
        std::system(cmd.c_str());
        ShapesTest::TearDown();
    }
    // A GIF file of w x h pixels of the pattern, its path answered.
    std::string gif_file(const char *name, int w = 6, int h = 4)
    {
        // Depth 4 allows 16 colours, so pixel i holds i % 16, counted row by row from the top. In
        // the 6 x 4 image, (5, 0) holds 5 and (0, 3) holds 18 % 16 = 2.
        GifSpec g;
        g.width = w;
        g.height = h;
        g.depth = 4;
        for (int i = 0; i < w * h; i++)
            g.pixels.push_back(uint8_t(i % 16));
        std::string path = dir_ + "/" + name;
        write_file(path, gif(g));
        return path;
    }
    // Takes a reference that TearDown gives back. A handle of 0 passes straight through, so
    // callers can wrap a create call and check the result afterwards.
    VOhandle keep(VOhandle pm)
    {
        if (pm)
            pixmaps_.push_back(VOpmReference(pm));
        return pm;
    }
    int32_t changes(VOhandle pm)
    {
        // The start value -1 is no valid counter, so a query that writes nothing is noticed. The 0
        // ends the list of keys.
        int32_t c = -1;
        VOpmGet(pm, VOPM_CHANGES, &c, 0);
        return c;
    }
    // One reference per entry. A test that dereferences such a pixmap itself must also erase the
    // entry, or TearDown would release it twice.
    std::vector<VOhandle> pixmaps_;
    std::string dir_;
    int32_t live_ = 0;
};

// Loading the same file twice gives two separate pixmaps, and the cache goes on answering the
// first.
TEST_F(PixmapTest, CreatesFromAFileAndEntersTheCache)
{
    std::string path = gif_file("a.gif");
    VOhandle first = keep(VOpmCreate(path.c_str(), nullptr));
    ASSERT_NE(first, 0u);
    VOhandle second = keep(VOpmCreate(path.c_str(), nullptr));
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(VOpmCacheFind(path.c_str()), first);
    int32_t w = 0, h = 0, d = 0;
    // Preset to a value that is neither 0 nor 1, so the check for 0 proves that the query wrote
    // it.
    uint8_t detached = 9;
    char *name = nullptr;
    VOpmGet(first, VOPM_WIDTH, &w, VOPM_HEIGHT, &h, VOPM_DEPTH, &d, VOPM_DETACHED, &detached, VOPM_FILE_NAME, &name,
            0);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(d, 4);
    EXPECT_EQ(detached, 0);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::string(name), path);
    // Loading itself counts as the first change.
    EXPECT_EQ(changes(first), 1);

    // Detaching the first: the cache no longer answers it; a third load
    // takes over its node and stays after the first is gone.
    VOpmSet(first, VOPM_DETACHED, 1, 0);
    EXPECT_EQ(VOpmCacheFind(path.c_str()), 0u);
    VOhandle third = keep(VOpmCreate(path.c_str(), nullptr));
    EXPECT_EQ(VOpmCacheFind(path.c_str()), third);
    VOpmDereference(first);
    // first was the first handle registered, so its entry is at the front; it goes because the
    // reference has just been given back.
    pixmaps_.erase(pixmaps_.begin());
    EXPECT_EQ(VOpmCacheFind(path.c_str()), third);
    // Removal answers the pixmap it took out. third itself stays usable, since pixmaps_ still
    // holds a reference.
    EXPECT_EQ(VOpmCacheRemove(path.c_str()), third);
    EXPECT_EQ(VOpmCacheFind(path.c_str()), 0u);
}

// A missing file and an empty one are reported alike, as unreadable. Content with a GIF signature
// but no valid image gets a different message.
TEST_F(PixmapTest, LoadFailuresAreReported)
{
    std::string junk = dir_ + "/junk.gif";
    write_file(junk, text("GIF89a but nothing more"));
    std::string empty = dir_ + "/empty.gif";
    write_file(empty, {});
    struct Case {
        std::string path;
        const char *message;
    } cases[] = {
        {dir_ + "/missing.gif", "2/18 Can't read file"},
        {empty, "2/18 Can't read file"},
        {junk, "2/4 Invalid graphics file:"},
    };
    for (const Case &c : cases) {
        // Created anew for each case, so a message from an earlier case cannot satisfy a later
        // check.
        shtest::Reports reports;
        EXPECT_EQ(VOpmCreate(c.path.c_str(), nullptr), 0u) << c.path;
        EXPECT_TRUE(reports.saw(c.message)) << c.path;
    }
    // With neither a name nor data there is nothing to load.
    EXPECT_EQ(VOpmCreate(nullptr, nullptr), 0u);
}

TEST_F(PixmapTest, CreatesFromDataInMemory)
{
    std::vector<uint8_t> pix = {0, 1, 2, 3, 2, 1};
    Bytes file = bmp(3, 2, pix, 8);
    VOpmGraphicsData record;
    // The record carries the length along with the pointer; the bare BMP bytes further down are
    // refused for want of it.
    VOpmDataInit(&record, file.data(), uint32_t(file.size()));
    VOhandle pm = keep(VOpmCreate(nullptr, &record));
    ASSERT_NE(pm, 0u);
    uint8_t detached = 0;
    // Preset to a non-null value, so the null check shows that the query stored a null name. A
    // pixmap made from memory has no file and starts out detached.
    char *name = reinterpret_cast<char *>(1);
    VOpmGet(pm, VOPM_DETACHED, &detached, VOPM_FILE_NAME, &name, 0);
    EXPECT_EQ(detached, 1);
    EXPECT_EQ(name, nullptr);
    double top[2] = {2, 0}, bottom[2] = {2, 1};
    // Rows count from the top: (2, 0) is pix[2] = 2 and (2, 1) is pix[3 + 2] = 1.
    EXPECT_EQ(VOpmGetPixel(pm, top), 2u);
    EXPECT_EQ(VOpmGetPixel(pm, bottom), 1u);

    shtest::Reports reports;
    EXPECT_EQ(VOpmCreate(nullptr, file.data()), 0u);  // BMP bytes without their length
    EXPECT_TRUE(reports.saw("Invalid graphics data."));
}

// The raw bytes of a PNM or GIF file are graphics data in memory too, for
// Create and for key 7 of Set.
TEST_F(PixmapTest, CreatesAndReloadsFromRawFileBytes)
{
    // One pixel wide and two high: the byte 0 is the upper pixel and 255 the lower one.
    static const char pgm[] = "P5 1 2 255\n\x00\xff";
    VOhandle pm = keep(VOpmCreate(nullptr, pgm));
    ASSERT_NE(pm, 0u);
    GRcolor_table *t = nullptr;
    VOpmGet(pm, VOPM_COLOR_TABLE, &t, 0);
    ASSERT_NE(t, nullptr);
    double top[2] = {0, 0}, bottom[2] = {0, 1};
    // The stored value is an index, so the colour is looked up in the table; the mask keeps the
    // index within 0 to 255.
    EXPECT_EQ(t->entry[VOpmGetPixel(pm, top) & 255].red, 0) << "black on top";
    EXPECT_EQ(t->entry[VOpmGetPixel(pm, bottom) & 255].red, 255) << "white below";

    GifSpec g;
    g.width = 3;
    g.height = 2;
    g.pixels = {1, 2, 3, 3, 2, 0};
    Bytes gifBytes = gif(g);
    int32_t before = 0, w = 0, h = 0;
    VOpmGet(pm, VOPM_CHANGES, &before, 0);
    // Replaces size and pixels in the same pixmap; the handle stays valid and the change counter
    // rises by exactly one.
    ASSERT_EQ(VOpmSet(pm, VOPM_DATA, gifBytes.data(), 0), 1);
    VOpmGet(pm, VOPM_WIDTH, &w, VOPM_HEIGHT, &h, 0);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    for (int i = 0; i < 6; i++) {
        // Turns the running index into column and row: i = 4 gives (1, 1), which must hold
        // pixels[4] = 2.
        double at[2] = {double(i % 3), double(i / 3)};
        EXPECT_EQ(VOpmGetPixel(pm, at), g.pixels[size_t(i)]) << i;
    }
    int32_t after = 0;
    VOpmGet(pm, VOPM_CHANGES, &after, 0);
    EXPECT_EQ(after, before + 1);
}

// A file read by name shows its top row at row 0 too.
TEST_F(PixmapTest, FileIsReadTheRightWayUp)
{
    std::string path = dir_ + "/t.pgm";
    // The explicit length 13 is 11 header characters plus 2 pixel bytes. Without it the string
    // would end at the zero byte and lose both pixels.
    write_file(path, text(std::string("P5 1 2 255\n\x00\xff", 13)));
    VOhandle pm = keep(VOpmCreate(path.c_str(), nullptr));
    ASSERT_NE(pm, 0u);
    GRcolor_table *t = nullptr;
    VOpmGet(pm, VOPM_COLOR_TABLE, &t, 0);
    ASSERT_NE(t, nullptr);
    double top[2] = {0, 0};
    EXPECT_EQ(t->entry[VOpmGetPixel(pm, top) & 255].red, 0);
}

// Set works as a whole: a reload that fails or a key that is not known leaves the pixmap as it
// was.
TEST_F(PixmapTest, SetReloadsAndUnknownKeysApplyNothing)
{
    std::string a = gif_file("a.gif", 6, 4), b = gif_file("b.gif", 9, 2);
    VOhandle pm = keep(VOpmCreate(a.c_str(), nullptr));
    ASSERT_EQ(VOpmSet(pm, VOPM_FILE_NAME, b.c_str(), 0), 1);
    int32_t w = 0;
    VOpmGet(pm, VOPM_WIDTH, &w, 0);
    EXPECT_EQ(w, 9);
    EXPECT_EQ(changes(pm), 2);
    // The pixmap moves in the cache from its old name to the new one.
    EXPECT_EQ(VOpmCacheFind(a.c_str()), 0u);
    EXPECT_EQ(VOpmCacheFind(b.c_str()), pm);

    // Key 8 is not known. It comes after a valid pair, so the check below shows that the earlier
    // pair was not applied either.
    EXPECT_EQ(VOpmSet(pm, VOPM_DETACHED, 1, 8, 0, 0), 0);
    uint8_t detached = 9;
    VOpmGet(pm, VOPM_DETACHED, &detached, 0);
    EXPECT_EQ(detached, 0);

    // A failed reload keeps the old pixels.
    shtest::Reports reports;
    std::string missing = dir_ + "/none.gif";
    EXPECT_EQ(VOpmSet(pm, VOPM_FILE_NAME, missing.c_str(), 0), 0);
    VOpmGet(pm, VOPM_WIDTH, &w, 0);
    // Still the width of b.gif, the last file that loaded.
    EXPECT_EQ(w, 9);
}

// The steps act on one pixmap in turn, so each expected size and counter builds on the step
// before. Reordering them would change the numbers.
TEST_F(PixmapTest, ImageOperationsCountChanges)
{
    std::string path = gif_file("ops.gif", 8, 4);
    VOhandle pm = keep(VOpmCreate(path.c_str(), nullptr));
    double clip[4] = {0, 0, 3, 1};
    struct Step {
        const char *what;
        std::function<VOhandle()> op;
        // Size and change counter expected after the step. The counter stays at 3 for a turn of
        // 720 degrees, which changes nothing, and at 5 for the refused clip. Resize takes the
        // height first, and 0 keeps it: 4 x 8 becomes 10 x 8. The clip corners are inclusive, so
        // columns 0 to 3 and rows 0 to 1 give 4 x 2.
        int32_t width, height, counter;
    } steps[] = {
        {"flip", [&] { return VOpmFlip(pm, 1); }, 8, 4, 2},
        {"rotate -90", [&] { return VOpmRotate(pm, -90); }, 4, 8, 3},
        {"rotate 720", [&] { return VOpmRotate(pm, 720); }, 4, 8, 3},
        {"resize", [&] { return VOpmResize(pm, 0, 10); }, 10, 8, 4},
        {"clip", [&] { return VOpmClip(pm, clip); }, 4, 2, 5},
        {"clip without rectangle", [&] { return VOpmClip(pm, nullptr); }, 4, 2, 5},
    };
    for (const Step &s : steps) {
        VOhandle r = s.op();
        // The one step that must fail; the others answer the pixmap they were given.
        if (std::strcmp(s.what, "clip without rectangle") == 0)
            EXPECT_EQ(r, 0u);
        else
            EXPECT_EQ(r, pm) << s.what;
        int32_t w = 0, h = 0;
        VOpmGet(pm, VOPM_WIDTH, &w, VOPM_HEIGHT, &h, 0);
        EXPECT_EQ(w, s.width) << s.what;
        EXPECT_EQ(h, s.height) << s.what;
        EXPECT_EQ(changes(pm), s.counter) << s.what;
    }
    EXPECT_EQ(VOpmCacheFind(path.c_str()), 0u);  // changed pixels leave the cache
    double at[2] = {0, 0};
    // Each pixel written counts as a change, so this drives the counter from 5 up to 32765. The
    // next change takes it back to 1, not to 0.
    for (int i = changes(pm); i < 32765; i++)
        VOpmSetPixel(pm, at, 1);
    EXPECT_EQ(changes(pm), 32765);
    VOpmSetPixel(pm, at, 1);
    EXPECT_EQ(changes(pm), 1);
}

// Covers coordinate limits and the two kinds of pixel value: a plain number is a colour index,
// while 0x01000000 marks red, green and blue in the lower three bytes.
TEST_F(PixmapTest, PixelAccess)
{
    std::string path = gif_file("px.gif", 6, 4);
    VOhandle pm = keep(VOpmCreate(path.c_str(), nullptr));
    // Accepted coordinates lose their fraction, so 5.5 means column 5 and 3.9 means row 3. A
    // negative one is refused even when dropping the fraction would give 0. read is compared only
    // for the cases with ok set.
    struct Case {
        double x, y;
        uint32_t value;
        int32_t ok;
        uint32_t read;
    } cases[] = {
        {6, 0, 1, 0, 0},           // x at the width
        {5.5, 0, 9, 1, 9},         // the last column
        {-0.5, 0, 1, 0, 0},
        {0, 3.9, 15, 1, 15},
        {1, 1, 16, 0, 0},          // beyond the depth of 4
        {2, 2, 0x01000000 | 81 << 16 | 158 << 8 | 240, 1, 2},  // nearest colour: entry 2 (80, 160, 240)
    };
    for (const Case &c : cases) {
        double at[2] = {c.x, c.y};
        EXPECT_EQ(VOpmSetPixel(pm, at, c.value), c.ok) << c.x << "," << c.y;
        if (c.ok) {
            EXPECT_EQ(VOpmGetPixel(pm, at), c.read) << c.x << "," << c.y;
        }
    }

    // A true-colour pixmap takes colours only and answers them.
    VUpixarray tc;
    // Separate red, green and blue masks and no colour table make this a true-colour array.
    VUpxDefault(&tc, 2, 2, nullptr, 0xFF0000, 0xFF00, 0xFF);
    tc.data = static_cast<uint8_t *>(VUmalloc(tc.data_size));
    std::memset(tc.data, 0, tc.data_size);
    VOhandle t = keep(VOpmCreate(nullptr, &tc));
    // The array is given back before the pixel calls, so these depend on what the pixmap holds by
    // itself.
    VUpxFree(&tc);
    ASSERT_NE(t, 0u);
    double at[2] = {1, 1};
    // A plain index has no meaning without a colour table, so 5 is refused; the marked colour
    // below comes back with its mark.
    EXPECT_EQ(VOpmSetPixel(t, at, 5), 0);
    EXPECT_EQ(VOpmSetPixel(t, at, 0x01123456), 1);
    EXPECT_EQ(VOpmGetPixel(t, at), 0x01123456u);
}

TEST_F(PixmapTest, BestColorsOfOnePixmapAreItsTableSorted)
{
    std::string path = gif_file("bc.gif", 6, 4);
    VOhandle pm = keep(VOpmCreate(path.c_str(), nullptr));
    // The list of pixmaps ends with a 0 handle.
    VOhandle list[2] = {pm, 0};
    GRcolor_table out = {};
    ASSERT_EQ(VOpmBestColors(list, 256, &out), 1);
    EXPECT_EQ(out.count, 16);
    // The limit must lie between 1 and 256; both neighbours of that range are refused, and so is a
    // missing output table.
    EXPECT_EQ(VOpmBestColors(list, 0, &out), 0);
    EXPECT_EQ(VOpmBestColors(list, 257, &out), 0);
    EXPECT_EQ(VOpmBestColors(list, 8, nullptr), 0);
    ASSERT_EQ(VOpmBestColors(list, 4, &out), 1);
    // Four is an upper bound, so fewer colours are accepted too.
    EXPECT_LE(out.count, 4);
}

TEST_F(PixmapTest, DetachedPixmapRoundTripsThroughStreams)
{
    std::string path = gif_file("st.gif", 7, 3);
    VOhandle pm = keep(VOpmCreate(path.c_str(), nullptr));
    // Detaching makes the stream carry the pixels themselves instead of relying on the file.
    VOpmSet(pm, VOPM_DETACHED, 1, 0);
    for (int access : {'w', 'W'}) {
        std::string bytes = shtest::write_stream(access, [&](VOhandle sm) { VOobSave(pm, sm); });
        shtest::read_stream(bytes, [&](VOhandle sm) {
            VOhandle back = VOobRetrieve(sm);
            ASSERT_NE(back, 0u) << char(access);
            keep(back);
            VUpixarray *a = nullptr, *b = nullptr;
            VOpmGet(pm, VOPM_PIXARRAY, &a, 0);
            VOpmGet(back, VOPM_PIXARRAY, &b, 0);
            // The sizes must agree before memcmp runs, or it could read past the shorter array.
            ASSERT_EQ(a->data_size, b->data_size);
            EXPECT_EQ(std::memcmp(a->data, b->data, a->data_size), 0);
            EXPECT_EQ(b->color_table->count, a->color_table->count);
            EXPECT_EQ(b->color_table->entry[5].red, a->color_table->entry[5].red);
            // Neither the detached original nor the loaded copy may appear under the file name.
            EXPECT_EQ(VOpmCacheFind(path.c_str()), 0u);
        });
    }
}

// Bodies of streams before release 22 carry no row order: their pixel
// data holds the bottom image row first.
TEST_F(PixmapTest, OlderBodyStoresTheBottomRowFirst)
{
    GifSpec g;
    g.width = 3;
    g.height = 2;
    g.pixels = {0, 1, 2, 3, 2, 1};  // top row, then bottom row
    Bytes file = gif(g);
    VOpmGraphicsData record;
    VOpmDataInit(&record, file.data(), uint32_t(file.size()));
    VOhandle pm = keep(VOpmCreate(nullptr, &record));
    ASSERT_NE(pm, 0u);
    // Both releases share the row order; they differ in how the colour table is stored.
    for (int32_t version : {21, 20}) {
    // The frame of the stream as that release writes it, the body as now.
    std::string now = shtest::write_stream('w', [&](VOhandle sm) { VOobSave(pm, sm); }, version);
    // The body from the height on: height 2, width 3, depth 2, a word 0,
    // six layout bytes, the swap flag, 4 colours of 3 bytes, the extra
    // count, the data size and the 6 pixel bytes.
    size_t at = now.find(std::string("\x02\0\0\0\x03\0\0\0\x02", 9));
    ASSERT_NE(at, std::string::npos);
    // Skips height, width, depth, the zero word, the layout bytes and the swap flag: 23 bytes in
    // all. The check that a count of 4 stands there guards this sum.
    const size_t colours = at + 4 + 4 + 1 + 4 + 6 + 4;
    ASSERT_EQ(now.substr(colours, 4), std::string("\x04\0\0\0", 4));
    // From the count on: 4 bytes of count, 12 of colours, 4 of extra count, 4 of data size and 6
    // of pixels, so 30 bytes. Whatever follows is kept unchanged.
    const size_t end = colours + 4 + 12 + 4 + 4 + 6;
    ASSERT_LE(end, now.size());
    // Writes the lowest byte first, so 6 becomes 06 00 00 00.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    // In the older layout the depth is a full word, and the layout bytes, swap flag and extra
    // count are absent. The pixel rows are swapped: 3 2 1 from the bottom, then 0 1 2 from the
    // top.
    std::string old = now.substr(0, at) + u32(2) + u32(3) + u32(2) + u32(0) + now.substr(colours, 4 + 12) + u32(6) +
                      std::string("\x03\x02\x01\x00\x01\x02", 6) + now.substr(end);
    {
        std::string bytes = old;
        if (version == 20) {
            // Before release 21 the colour table is the 1028-byte record.
            GRcolor_table *t = nullptr;
            VOpmGet(pm, VOPM_COLOR_TABLE, &t, 0);
            ASSERT_NE(t, nullptr);
            // Four words of 4 bytes come before the table. The compact table replaced here is 16
            // bytes long: the count and 4 colours of 3 bytes.
            size_t tableAt = at + 16;
            bytes = old.substr(0, tableAt) + std::string(reinterpret_cast<const char *>(t), sizeof *t) +
                    old.substr(tableAt + 16);
        }
        shtest::read_stream(bytes, [&](VOhandle sm) {
            VOhandle back = keep(VOobRetrieve(sm));
            ASSERT_NE(back, 0u) << version;
            // Both variants must load with the top row at row 0, as in the GIF they were made
            // from.
            for (int i = 0; i < 6; i++) {
                double p[2] = {double(i % 3), double(i / 3)};
                EXPECT_EQ(VOpmGetPixel(back, p), g.pixels[size_t(i)]) << version << " pixel " << i;
            }
        }, version);
    }
    }
}

TEST_F(PixmapTest, StoredPixmapWithoutItsFileComesBackAsTheQuestionMark)
{
    std::string path = gif_file("gone.gif");
    VOhandle pm = keep(VOpmCreate(path.c_str(), nullptr));
    std::string bytes = shtest::write_stream('w', [&](VOhandle sm) { VOobSave(pm, sm); });
    // File and cache entry both go before the read, so the name stored in the stream leads
    // nowhere.
    std::remove(path.c_str());
    VOpmCacheRemoveAll();
    // Declared outside the reading callback, so the message is still there to be checked after the
    // stream is done.
    shtest::Reports reports;
    shtest::read_stream(bytes, [&](VOhandle sm) {
        VOhandle back = keep(VOobRetrieve(sm));
        ASSERT_NE(back, 0u);
        EXPECT_EQ(VOpmHasDummyPixels(back), 1);
        int32_t w = 0, h = 0;
        uint8_t detached = 0;
        VOpmGet(back, VOPM_WIDTH, &w, VOPM_HEIGHT, &h, VOPM_DETACHED, &detached, 0);
        EXPECT_EQ(w, 64);
        EXPECT_EQ(h, 64);
        // Detached, since the placeholder pixels do not belong to the named file.
        EXPECT_EQ(detached, 1);
        // Black pixels in the middle, white corners.
        int black = 0;
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++) {
                double at[2] = {double(x), double(y)};
                black += VOpmGetPixel(back, at) == 1;
            }
        EXPECT_GT(black, 100);
        double corner[2] = {0, 0};
        EXPECT_EQ(VOpmGetPixel(back, corner), 0u);
        // The question mark stands upright: sampled at the middle of each
        // cell of its 7 x 12 pattern, whose ones are counted from the bottom
        // row, the hook is at the top and the dot at the bottom.
        static const std::vector<int> ones = {10, 24, 31, 38, 46, 54, 57, 61, 64, 68, 72, 73, 74};
        for (int row = 0; row < 12; row++)       // pattern row, 0 at the bottom
            for (int column = 0; column < 7; column++) {
                // Rows are flipped because pixel rows count from the top. The dot at row 1, column
                // 3 is sampled at x = 3.5 * 64 / 7 = 32 and y = 10.5 * 64 / 12 = 56, near the
                // lower edge.
                double at[2] = {(column + 0.5) * 64 / 7, (11 - row + 0.5) * 64 / 12};
                bool one = std::find(ones.begin(), ones.end(), row * 7 + column) != ones.end();
                EXPECT_EQ(VOpmGetPixel(back, at), one ? 1u : 0u) << "pattern cell " << column << "," << row;
            }
        // Saved again, it carries its pixels in full.
        std::string again = shtest::write_stream('w', [&](VOhandle s2) { VOobSave(back, s2); });
        // 64 x 64 pixels make 4096 bytes at one byte each, so a stream holding only the file name
        // would be far too short.
        EXPECT_GT(again.size(), 4096u);
    });
    EXPECT_TRUE(reports.saw("Can't read file"));
}

// Each altered body must give no pixmap and leave no half-built one alive, which the live count
// confirms.
TEST_F(PixmapTest, HostileBodiesAreRefused)
{
    std::string path = gif_file("h.gif", 4, 4);
    VOhandle pm = keep(VOpmCreate(path.c_str(), nullptr));
    VOpmSet(pm, VOPM_DETACHED, 1, 0);
    std::string good = shtest::write_stream('w', [&](VOhandle sm) { VOobSave(pm, sm); });
    // Locate the data size word (16) in the body: its four bytes come
    // right before the 16 pixel bytes at the end of the body.
    size_t sizeAt = good.rfind(std::string("\x10\0\0\0", 4));
    ASSERT_NE(sizeAt, std::string::npos);
    // Works on a copy of good and overwrites four bytes, lowest first, so the cases do not affect
    // each other.
    auto patched = [&](size_t at, uint32_t v) {
        std::string b = good;
        for (int i = 0; i < 4; i++)
            b[at + i] = char(v >> (8 * i));
        return b;
    };
    // The rows need 16 bytes, so 8 is too few, while 4096 and 0xFFFFFFF0 promise more than the
    // stream holds. The cut body keeps the size word and just 2 of the 16 pixel bytes.
    struct Case {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"data smaller than the rows", patched(sizeAt, 8)},
        {"data size beyond the stream", patched(sizeAt, 4096)},
        {"huge data size", patched(sizeAt, 0xFFFFFFF0u)},
        {"cut body", good.substr(0, sizeAt + 6)},
    };
    for (const Case &c : cases) {
        int32_t before = VOpmStatistic(99);
        shtest::Reports reports;
        shtest::read_stream(c.bytes, [&](VOhandle sm) {
            VOhandle back = VOobRetrieve(sm);
            EXPECT_EQ(back, 0u) << c.what;
        });
        EXPECT_EQ(VOpmStatistic(99), before) << c.what;
    }
}

TEST_F(PixmapTest, CloneCopiesThePixels)
{
    std::string path = gif_file("c.gif");
    VOhandle pm = keep(VOpmCreate(path.c_str(), nullptr));
    VOhandle copy = keep(VOpmClone(pm));
    ASSERT_NE(copy, 0u);
    VUpixarray *a = nullptr, *b = nullptr;
    VOpmGet(pm, VOPM_PIXARRAY, &a, 0);
    VOpmGet(copy, VOPM_PIXARRAY, &b, 0);
    // Equal content at different addresses: the clone can be changed without touching the
    // original, which also keeps its place in the cache.
    EXPECT_NE(a->data, b->data);
    EXPECT_EQ(std::memcmp(a->data, b->data, a->data_size), 0);
    EXPECT_EQ(VOpmCacheFind(path.c_str()), pm);
}

TEST_F(PixmapTest, WritesInAFormat)
{
    // BMP pads each row to a multiple of four bytes, so a width of 5 also tests that the padding
    // is written and skipped.
    std::string path = gif_file("w.gif", 5, 3);
    VOhandle pm = keep(VOpmCreate(path.c_str(), nullptr));
    std::string out = dir_ + "/w.bmp";
    ASSERT_EQ(VOpmWrite(pm, VOPM_FORMAT_BMP, out.c_str()), 1);
    VOhandle back = keep(VOpmCreate(out.c_str(), nullptr));
    ASSERT_NE(back, 0u);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++) {
            double at[2] = {double(x), double(y)};
            // Both calls answer colour indices, so the written file must keep the order of the
            // colour table as well as the picture.
            EXPECT_EQ(VOpmGetPixel(back, at), VOpmGetPixel(pm, at));
        }
}

}  // namespace
