// Icons and images drawn on the metafile device: the raster made from the
// pixmap and written where the object lies, rebuilt only when the pixmap,
// the size or the visible part changed, the mask that makes pixels
// transparent, and erasing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../graphics/metafile_fixture.h"
#include "imagefile_fixture.h"
#include "qn_icon.h"
#include "qn_image.h"
#include "qn_pixmap.h"
#include "qn_pixarray.h"
#include "qn_color.h"
#include "qn_screen.h"
#include "qn_transform.h"
#include "shapes_fixture.h"

using namespace imtest;

namespace {

// Raster creations counted through the device's operation table.
int g_creations = 0;
GRoperation g_create = nullptr;

intptr_t counting_create(intptr_t a, intptr_t b, intptr_t c, intptr_t d)
{
    g_creations++;
    return g_create(a, b, c, d);
}

// The colours of the test pixmaps' table (entry i = 40 i, 80 i, 120 i) as
// the true-colour metafile device writes them.
long rgb(int i)
{
    return 0x01000000L + ((40L * i) & 255) * 65536 + ((80L * i) & 255) * 256 + ((120L * i) & 255);
}

class PixmapDrawTest : public shtest::ShapesTest {
protected:
    void SetUp() override
    {
        ShapesTest::SetUp();
        pixmaps_ = VOpmStatistic(99);
        icons_ = VOicStatistic(99);
        images_ = VOimStatistic(99);
        mftest::reset_frontend();
        path_ = dir_.file("pixmaps.mf");
        device_ = "METAFILE:A::O" + path_;
        screen_ = VOscOpen(device_.c_str());
        ASSERT_NE(screen_, 0u);
        xf_ = VOxfReference(VOxfStCreate(1.0, 0, 0));
        ctx_ = VOevalCtx{xf_, nullptr, 0, nullptr, 0, 0};
        ASSERT_NE(GRlink, nullptr);
        g_create = GRlink[GR_OP_RASCREATE];
        GRlink[GR_OP_RASCREATE] = counting_create;
        g_creations = 0;
        // 4 x 3, depth 2: the rows from the top are 0 1 2 3 / 1 2 3 0 / 2 3 0 1.
        pm_ = pixmap(4, 3, 2, {0, 1, 2, 3, 1, 2, 3, 0, 2, 3, 0, 1});
        mark();
    }
    void TearDown() override
    {
        for (VOhandle h : objects_)
            VOobDereference(h);
        for (VOhandle p : pixmapsHeld_)
            VOpmDereference(p);
        if (g_create && GRlink)
            GRlink[GR_OP_RASCREATE] = g_create;
        g_create = nullptr;
        VOxfDereference(xf_);
        if (VOscValid(screen_)) {
            VOscSelect(screen_);
            VOscClose();
        }
        mftest::reset_frontend();
        EXPECT_EQ(VOicStatistic(99), icons_) << "icons left alive";
        EXPECT_EQ(VOimStatistic(99), images_) << "images left alive";
        EXPECT_EQ(VOpmStatistic(99), pixmaps_) << "pixmaps left alive";
        ShapesTest::TearDown();
    }
    VOhandle pixmap(int w, int h, int depth, const std::vector<uint8_t> &pixels)
    {
        GifSpec g;
        g.width = w;
        g.height = h;
        g.depth = depth;
        g.pixels = pixels;
        Bytes bytes = gif(g);
        VOpmGraphicsData record;
        VOpmDataInit(&record, bytes.data(), uint32_t(bytes.size()));
        VOhandle pm = VOpmReference(VOpmCreate(nullptr, &record));
        EXPECT_NE(pm, 0u);
        pixmapsHeld_.push_back(pm);
        return pm;
    }
    VOhandle icon(double x, double y, VOhandle mask = 0)
    {
        VOattr a;
        VOuAtInit(&a);
        a.textPosition = 4 + 2;  // the point is the lower left corner
        VOhandle ic = mask ? VOicCreate(pm_, held_point(x, y), &a, VOIC_MASK, mask, 0)
                           : VOicCreate(pm_, held_point(x, y), &a, 0);
        EXPECT_NE(ic, 0u);
        VOicReference(ic);
        objects_.push_back(ic);
        return ic;
    }
    VOhandle image(double x0, double y0, double x1, double y1, VOhandle mask = 0)
    {
        VOattr a;
        VOuAtInit(&a);
        VOhandle im = mask ? VOimCreate(pm_, held_point(x0, y0), held_point(x1, y1), &a, VOIM_MASK, mask, 0)
                           : VOimCreate(pm_, held_point(x0, y0), held_point(x1, y1), &a, 0);
        EXPECT_NE(im, 0u);
        VOimReference(im);
        objects_.push_back(im);
        return im;
    }
    void mark()
    {
        GRflush();
        mark_ = mftest::read_file(path_).size();
    }
    // The commands written since the last mark (the mark then moves on).
    std::vector<mftest::Command> since_mark()
    {
        GRflush();
        std::string all = mftest::read_file(path_);
        std::string part = all.size() > mark_ ? all.substr(mark_) : std::string();
        mark_ = all.size();
        mftest::Stream s = mftest::decode("A\nI\n" + part);
        EXPECT_TRUE(s.ok) << s.error << "\n" << part;
        return s.commands;
    }
    // The raster commands written since the last mark.
    std::vector<mftest::Command> rasters()
    {
        std::vector<mftest::Command> out;
        for (const mftest::Command &c : since_mark())
            if (c.letter == 'a')
                out.push_back(c);
        return out;
    }
    void set_scale(double s)
    {
        VOxfDereference(xf_);
        xf_ = VOxfReference(VOxfStCreate(s, 0, 0));
        ctx_.transform = xf_;
    }

    mftest::TempDir dir_;
    std::string path_, device_;
    VOhandle screen_ = 0, xf_ = 0, pm_ = 0;
    VOevalCtx ctx_{};
    size_t mark_ = 0;
    std::vector<VOhandle> objects_, pixmapsHeld_;
    int32_t pixmaps_ = 0, icons_ = 0, images_ = 0;
};

// The rows of a raster command, top row first as the device writes them.
std::vector<std::vector<long>> rows(const mftest::Command &c)
{
    std::vector<std::vector<long>> out;
    if (c.ints.size() < 2)
        return out;
    long w = c.ints[0], h = c.ints[1];
    for (long y = 0; y < h; y++)
        out.emplace_back(c.ints.begin() + 2 + y * w, c.ints.begin() + 2 + (y + 1) * w);
    return out;
}

// The test pixmap's rows in colours, top row first.
const std::vector<std::vector<long>> kRows = {
    {rgb(0), rgb(1), rgb(2), rgb(3)},
    {rgb(1), rgb(2), rgb(3), rgb(0)},
    {rgb(2), rgb(3), rgb(0), rgb(1)},
};

// The rows of the pixmap in the order the device put them (either way
// up): the picture itself must be the pixmap's.
bool shows_pixmap(const std::vector<std::vector<long>> &r)
{
    std::vector<std::vector<long>> flipped(kRows.rbegin(), kRows.rend());
    return r == kRows || r == flipped;
}

TEST_F(PixmapDrawTest, IconDrawsItsPixmapAtThePoint)
{
    VOhandle ic = icon(100, 100);
    EXPECT_EQ(VOicEval(ic, 3, &ctx_, nullptr), 1);
    std::vector<mftest::Command> a = rasters();
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(a[0].points.size(), 1u);
    EXPECT_EQ(a[0].points[0], std::make_pair(100L, 100L));
    EXPECT_EQ(a[0].ints[0], 4);
    EXPECT_EQ(a[0].ints[1], 3);
    EXPECT_TRUE(shows_pixmap(rows(a[0])));
    EXPECT_EQ(g_creations, 1);
    intptr_t raster = 0;
    VOicGet(ic, VOIC_RASTER, &raster, 0);
    EXPECT_NE(raster, 0);
}

// The alignment moves the pixel rectangle, and with it the raster.
TEST_F(PixmapDrawTest, IconRasterFollowsTheAlignment)
{
    struct Case {
        uint8_t align;
        long x, y;
    } cases[] = {
        {4 + 2, 100, 100}, {8 + 1, 97, 98}, {16, 99, 99}, {4 + 1, 100, 98},
    };
    for (const Case &c : cases) {
        VOattr at;
        VOuAtInit(&at);
        at.textPosition = c.align;
        VOhandle ic = VOicReference(VOicCreate(pm_, held_point(100, 100), &at, 0));
        objects_.push_back(ic);
        double box[4];
        VOicXformBox(ic, xf_, box);
        EXPECT_EQ(VOicEval(ic, 3, &ctx_, nullptr), 1);
        std::vector<mftest::Command> a = rasters();
        ASSERT_EQ(a.size(), 1u) << int(c.align);
        EXPECT_EQ(a[0].points[0], std::make_pair(long(box[0]), long(box[1]))) << int(c.align);
        EXPECT_EQ(a[0].points[0], std::make_pair(c.x, c.y)) << int(c.align);
    }
}

// An image stretches the pixmap over its rectangle: here every pixel
// becomes 2 x 2.
TEST_F(PixmapDrawTest, ImageStretchesItsPixmapOverTheRectangle)
{
    VOhandle im = image(10, 10, 17, 15);
    EXPECT_EQ(VOimEval(im, 3, &ctx_, nullptr), 1);
    std::vector<mftest::Command> a = rasters();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].points[0], std::make_pair(10L, 10L));
    ASSERT_EQ(a[0].ints[0], 8);
    ASSERT_EQ(a[0].ints[1], 6);
    std::vector<std::vector<long>> r = rows(a[0]), half;
    for (int y = 0; y < 6; y += 2) {
        std::vector<long> row;
        for (int x = 0; x < 8; x += 2) {
            EXPECT_EQ(r[y][x], r[y][x + 1]) << x << "," << y;
            EXPECT_EQ(r[y][x], r[y + 1][x]) << x << "," << y;
            EXPECT_EQ(r[y][x], r[y + 1][x + 1]) << x << "," << y;
            row.push_back(r[y][x]);
        }
        half.push_back(row);
    }
    EXPECT_TRUE(shows_pixmap(half));
    EXPECT_EQ(g_creations, 1);
}

// The picture the right way up: the top row of the pixmap is the top row
// written, for an icon, for an image at its own size and at twice it, and
// for a raster of the pixmap drawn directly.
TEST_F(PixmapDrawTest, RasterIsTheRightWayUp)
{
    VOhandle ic = icon(100, 100);
    VOicEval(ic, 3, &ctx_, nullptr);
    std::vector<mftest::Command> a = rasters();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(rows(a[0]), kRows);

    VOhandle im = image(10, 10, 13, 12);
    VOimEval(im, 3, &ctx_, nullptr);
    a = rasters();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(rows(a[0]), kRows);

    VOhandle big = image(20, 20, 27, 25);
    VOimEval(big, 3, &ctx_, nullptr);
    a = rasters();
    ASSERT_EQ(a.size(), 1u);
    std::vector<std::vector<long>> r = rows(a[0]);
    ASSERT_EQ(r.size(), 6u);
    for (size_t y = 0; y < 6; y++)
        for (size_t x = 0; x < 8; x++)
            EXPECT_EQ(r[y][x], kRows[y / 2][x / 2]) << x << "," << y;

    intptr_t raster = VOpmToRaster(pm_, 0);
    ASSERT_NE(raster, 0);
    GRpoint at{0, 0};
    GRrasdraw(raster, &at);
    GRrasfree(raster);
    a = rasters();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(rows(a[0]), kRows);
}

// Colour matching applies on the first device opened (device 0) as on any
// other: icons and images given no translation get one.
TEST_F(PixmapDrawTest, ColourMatchingOnDeviceZero)
{
    int n = -1;
    ASSERT_EQ(GRcurrent_dev(&n), 1);
    EXPECT_EQ(n, 0) << "the metafile device is the first of the device table";
    VOhandle ic = icon(100, 100);
    VOhandle im = image(10, 10, 13, 12);
    GRcolor_table *t = nullptr, *u = nullptr;
    VOicGet(ic, VOIC_TRANSLATION, &t, 0);
    VOimGet(im, VOIM_TRANSLATION, &u, 0);
    EXPECT_NE(t, nullptr);
    EXPECT_NE(u, nullptr);
    // A new pixmap set without a translation gets one as well.
    ASSERT_EQ(VOicSet(ic, VOIC_TRANSLATION, nullptr, 0), 1);
    VOicGet(ic, VOIC_TRANSLATION, &t, 0);
    ASSERT_EQ(t, nullptr);
    ASSERT_EQ(VOicSet(ic, VOIC_PIXMAP, pm_, 0), 1);
    VOicGet(ic, VOIC_TRANSLATION, &t, 0);
    EXPECT_NE(t, nullptr);
}

// Drawing again reuses the raster; a changed pixel makes the next draw
// rebuild it, and the new pixel shows.
TEST_F(PixmapDrawTest, RasterIsRebuiltOnlyWhenThePixmapChanged)
{
    VOhandle ic = icon(100, 100);
    VOhandle im = image(10, 10, 17, 15);
    struct Step {
        bool change;
        int creations;
    } steps[] = {{false, 2}, {false, 2}, {false, 2}, {true, 4}, {false, 4}};
    int32_t before = 0, after = 0;
    for (const Step &s : steps) {
        if (s.change) {
            VOpmGet(pm_, VOPM_CHANGES, &before, 0);
            double p[2] = {0, 0};
            ASSERT_EQ(VOpmSetPixel(pm_, p, 3), 1);
            VOpmGet(pm_, VOPM_CHANGES, &after, 0);
            EXPECT_NE(after, before);
        }
        EXPECT_EQ(VOicEval(ic, 3, &ctx_, nullptr), 1);
        EXPECT_EQ(VOimEval(im, 3, &ctx_, nullptr), 1);
        EXPECT_EQ(g_creations, s.creations) << (s.change ? "after a change" : "drawn again");
        std::vector<mftest::Command> a = rasters();
        ASSERT_EQ(a.size(), 2u) << "both draw every time";
        EXPECT_EQ(a[0].points[0], std::make_pair(100L, 100L));
        EXPECT_EQ(a[1].points[0], std::make_pair(10L, 10L));
        std::vector<std::vector<long>> r = rows(a[0]);
        if (after != before) {
            // Pixel (0, 0) now has colour 3: one corner of the icon changed.
            int corners = 0;
            for (long v : {r[0][0], r[2][0]})
                corners += v == rgb(3) ? 1 : 0;
            EXPECT_EQ(corners, 1);
            EXPECT_FALSE(shows_pixmap(r));
        } else {
            EXPECT_TRUE(shows_pixmap(r));
        }
    }
}

// Zooming changes an image's screen size, so its raster is rebuilt at the
// new size; an icon keeps its pixel size and only moves.
TEST_F(PixmapDrawTest, ZoomRebuildsAnImageButMovesAnIcon)
{
    VOhandle ic = icon(100, 100);
    VOhandle im = image(10, 10, 17, 15);
    EXPECT_EQ(VOicEval(ic, 3, &ctx_, nullptr), 1);
    EXPECT_EQ(VOimEval(im, 3, &ctx_, nullptr), 1);
    rasters();
    ASSERT_EQ(g_creations, 2);

    set_scale(2.0);
    EXPECT_EQ(VOicEval(ic, 3, &ctx_, nullptr), 1);
    EXPECT_EQ(g_creations, 2) << "the icon's raster is reused";
    EXPECT_EQ(VOimEval(im, 3, &ctx_, nullptr), 1);
    EXPECT_EQ(g_creations, 3) << "the image's raster is rebuilt";
    std::vector<mftest::Command> a = rasters();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].points[0], std::make_pair(200L, 200L));
    EXPECT_EQ(a[0].ints[0], 4);
    EXPECT_EQ(a[0].ints[1], 3);
    double box[4];
    VOimXformBox(im, xf_, box);
    EXPECT_EQ(a[1].points[0], std::make_pair(long(box[0]), long(box[1])));
    EXPECT_EQ(a[1].ints[0], long(1 + box[2] - box[0]));
    EXPECT_EQ(a[1].ints[1], long(1 + box[3] - box[1]));
    EXPECT_GT(a[1].ints[0], 8);

    // Back to the first scale: the image is rebuilt once more, the icon not.
    set_scale(1.0);
    EXPECT_EQ(VOicEval(ic, 3, &ctx_, nullptr), 1);
    EXPECT_EQ(VOimEval(im, 3, &ctx_, nullptr), 1);
    EXPECT_EQ(g_creations, 4);
    a = rasters();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].points[0], std::make_pair(100L, 100L));
    EXPECT_EQ(a[1].ints[0], 8);
}

// Moving an icon to another point moves the raster without rebuilding it.
TEST_F(PixmapDrawTest, MovingAnIconKeepsItsRaster)
{
    VOhandle ic = icon(100, 100);
    EXPECT_EQ(VOicEval(ic, 3, &ctx_, nullptr), 1);
    rasters();
    VOicPtSet(ic, 1, held_point(150, 40));
    EXPECT_EQ(VOicEval(ic, 3, &ctx_, nullptr), 1);
    EXPECT_EQ(g_creations, 1);
    std::vector<mftest::Command> a = rasters();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].points[0], std::make_pair(150L, 40L));
    EXPECT_TRUE(shows_pixmap(rows(a[0])));
}

// A clipped image gets a raster of its visible part only; drawing it whole
// afterwards needs pixels outside that part and rebuilds the raster.
TEST_F(PixmapDrawTest, ClippedImageRasterCoversTheVisiblePart)
{
    VOhandle im = image(10, 10, 17, 15);
    double clip[4] = {10, 10, 13, 15};
    ctx_.clip = clip;
    EXPECT_EQ(VOimEval(im, 3, &ctx_, nullptr), 1);
    EXPECT_EQ(g_creations, 1);
    intptr_t raster = 0;
    VOimGet(im, VOIM_RASTER, &raster, 0);
    ASSERT_NE(raster, 0);
    int w = 0, h = 0;
    GRrassize(raster, &w, &h, nullptr);
    EXPECT_EQ(w, 4) << "the left half only";
    EXPECT_EQ(h, 6);
    std::vector<mftest::Command> a = rasters();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].points[0], std::make_pair(10L, 10L));
    EXPECT_EQ(a[0].ints[0], 4);

    // The same clip again: reused.
    EXPECT_EQ(VOimEval(im, 3, &ctx_, nullptr), 1);
    EXPECT_EQ(g_creations, 1);
    rasters();

    ctx_.clip = nullptr;
    EXPECT_EQ(VOimEval(im, 3, &ctx_, nullptr), 1);
    EXPECT_EQ(g_creations, 2);
    a = rasters();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].ints[0], 8);
    EXPECT_EQ(a[0].ints[1], 6);
}

// Pixels where the mask pixmap holds 0 are transparent; the others show.
TEST_F(PixmapDrawTest, MaskMakesPixelsTransparent)
{
    // Rows from the top: 1 0 1 1 / 1 1 0 1 / 0 1 1 1.
    VOhandle mask = pixmap(4, 3, 1, {1, 0, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1});
    const std::vector<std::vector<int>> maskRows = {{1, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}};
    for (bool isImage : {false, true}) {
        VOhandle ob = isImage ? image(10, 10, 13, 12, mask) : icon(100, 100, mask);
        EXPECT_EQ(VOobEval(ob, 3, &ctx_, nullptr), 1);
        std::vector<mftest::Command> a = rasters();
        ASSERT_EQ(a.size(), 1u) << isImage;
        std::vector<std::vector<long>> r = rows(a[0]);
        ASSERT_EQ(r.size(), 3u);
        // The device may have turned the rows over, but it turns pixmap and
        // mask alike: find the pixmap row each written row is.
        for (size_t y = 0; y < 3; y++) {
            int found = -1;
            for (int k = 0; k < 3; k++) {
                bool same = true;
                for (int x = 0; x < 4; x++)
                    if (maskRows[k][x] ? r[y][x] != kRows[k][x] : r[y][x] != -1)
                        same = false;
                if (same)
                    found = k;
            }
            EXPECT_GE(found, 0) << "row " << y << (isImage ? " of the image" : " of the icon");
        }
        int transparent = 0;
        for (const auto &row : r)
            for (long v : row)
                transparent += v == -1 ? 1 : 0;
        EXPECT_EQ(transparent, 3);
    }

    // A change of the mask's pixels rebuilds the raster: the hole closes.
    int before = g_creations;
    VOhandle ic = objects_[0];
    EXPECT_EQ(VOicEval(ic, 3, &ctx_, nullptr), 1);
    EXPECT_EQ(g_creations, before);
    rasters();
    double p[2] = {1, 0}, q[2] = {2, 0}, s[2] = {1, 2}, t[2] = {2, 2};
    for (double *pt : {p, q, s, t})
        VOpmSetPixel(mask, pt, 1);
    EXPECT_EQ(VOicEval(ic, 3, &ctx_, nullptr), 1);
    EXPECT_EQ(g_creations, before + 1);
    std::vector<mftest::Command> a = rasters();
    ASSERT_EQ(a.size(), 1u);
    int transparent = 0;
    for (long v : std::vector<long>(a[0].ints.begin() + 2, a[0].ints.end()))
        transparent += v == -1 ? 1 : 0;
    EXPECT_LT(transparent, 3);
}

// Erasing fills the screen box in the back colour and draws no raster;
// the draw modes draw the raster and fill nothing.
TEST_F(PixmapDrawTest, EraseFillsTheBoxInTheBackColour)
{
    VOcoForeSet(VOcoCreate('i', 1));
    VOcoBackSet(VOcoCreate('i', 5));
    mark();
    VOhandle ic = icon(100, 100);
    VOhandle im = image(10, 10, 17, 15);
    struct Case {
        VOhandle *ob;
        int mode;
        bool erase;
        std::pair<long, long> lo, hi;
    } cases[] = {
        {&ic, 5, true, {100, 100}, {103, 102}},
        {&im, 5, true, {10, 10}, {17, 15}},
        {&ic, 3, false, {100, 100}, {}},
        {&im, 16, false, {10, 10}, {}},
        {&ic, 5, true, {100, 100}, {103, 102}},
    };
    bool backColour = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (*c.ob == ic ? " icon" : " image"));
        EXPECT_EQ(VOobEval(*c.ob, c.mode, &ctx_, nullptr), 1);
        int fills = 0, rasterCount = 0;
        for (const mftest::Command &k : since_mark()) {
            // The device writes a colour only when it changes.
            if ((k.letter == 'C' || k.letter == 'c') && !k.ints.empty())
                backColour = k.ints[0] == 0x01000005;
            if (k.letter == 'R') {
                fills++;
                ASSERT_EQ(k.points.size(), 2u);
                EXPECT_EQ(k.points[0], c.lo);
                EXPECT_EQ(k.points[1], c.hi);
                EXPECT_TRUE(backColour) << "filled in the back colour";
            }
            if (k.letter == 'a') {
                rasterCount++;
                EXPECT_EQ(k.points[0], c.lo);
            }
        }
        EXPECT_EQ(fills, c.erase ? 1 : 0);
        EXPECT_EQ(rasterCount, c.erase ? 0 : 1);
    }
    EXPECT_EQ(g_creations, 2) << "erasing makes no raster";
}

// Without a current device's help the raster still gets the pixmap's
// colours: the translation for a true-colour device is empty.
TEST_F(PixmapDrawTest, BestTranslationOnATrueColourDevice)
{
    GRcolor_table t;
    t.count = 99;
    EXPECT_EQ(VOpmBestXform(pm_, &t), 1);
    EXPECT_EQ(VOpmBestXform(pm_, nullptr), 1);
    intptr_t r = VOpmToRaster(pm_, 0);
    ASSERT_NE(r, 0);
    int w = 0, h = 0;
    GRrassize(r, &w, &h, nullptr);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 3);
    GRpoint at{0, 0};
    GRrasdraw(r, &at);
    GRrasfree(r);
    std::vector<mftest::Command> a = rasters();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_TRUE(shows_pixmap(rows(a[0])));
    // Other keys are refused.
    EXPECT_EQ(VOpmToRaster(pm_, 3, 7, 0), 0);
    EXPECT_EQ(VOpmSetRasterMask(pm_, r, 1, 2, 0), 0);
}

// The upkeep of a raster by hand: a forced build fills the cached source
// and destination rectangles; a move of the same size only shifts the
// destination; a visible part inside the cached source reuses the raster.
TEST_F(PixmapDrawTest, UpdateKeepsTheRectanglesOfTheRaster)
{
    intptr_t raster = 0;
    double prev[4] = {0, 0, 0, 0}, src[4] = {0, 0, 0, 0}, dst[4] = {0, 0, 0, 0};
    struct Step {
        double screen[4];
        const double *clip;
        int force;
        int creations;
        double src[4], dst[4];
    };
    static const double inside[4] = {20, 30, 23, 35};
    static const double outside[4] = {0, 0, 500, 500};
    const Step steps[] = {
        {{17, 15, 10, 10}, nullptr, 1, 1, {0, 0, 3, 2}, {10, 10, 17, 15}},
        {{20, 30, 27, 35}, nullptr, 0, 1, {0, 0, 3, 2}, {20, 30, 27, 35}},
        {{20, 30, 27, 35}, inside, 0, 1, {0, 0, 3, 2}, {20, 30, 27, 35}},
        {{20, 30, 27, 35}, inside, 1, 2, {0, 0, 1, 2}, {20, 30, 23, 35}},
        {{20, 30, 27, 35}, outside, 0, 3, {0, 0, 3, 2}, {20, 30, 27, 35}},
        {{20, 30, 35, 41}, nullptr, 0, 4, {0, 0, 3, 2}, {20, 30, 35, 41}},
    };
    int n = 0, made = 0;
    for (const Step &st : steps) {
        SCOPED_TRACE("step " + std::to_string(n++));
        intptr_t before = raster;
        VOpmUpdateRaster(&raster, pm_, nullptr, 0, nullptr, st.clip, st.screen, prev, src, dst, st.force);
        EXPECT_EQ(g_creations, st.creations);
        ASSERT_NE(raster, 0);
        if (st.creations == made) {
            EXPECT_EQ(raster, before) << "reused";
        }
        made = st.creations;
        for (int k = 0; k < 4; k++) {
            EXPECT_EQ(src[k], st.src[k]) << k;
            EXPECT_EQ(dst[k], st.dst[k]) << k;
        }
        int w = 0, h = 0;
        GRrassize(raster, &w, &h, nullptr);
        EXPECT_EQ(w, int(1 + dst[2] - dst[0]));
        EXPECT_EQ(h, int(1 + dst[3] - dst[1]));
    }
    GRrasfree(raster);
}

}  // namespace
