// Rasters on a headless window: creating, drawing whole and in part,
// copying screen areas in and moving them, single pixels and whole pixel
// buffers, pixel arrays both ways and transparency masks.
#include <climits>
#include <cstring>
#include <vector>

#include "driver/driver_fixture.h"
#include "qn_memory.h"
#include "qn_pixarray.h"

namespace {

class Raster : public OnWindow {
protected:
    DDwRaster *make(int w, int h) {
        intptr_t r = 0;
        EXPECT_EQ(GRrascreate(w, h, &r), 1);
        return reinterpret_cast<DDwRaster *>(r);
    }
    static intptr_t word(const DDwRaster *r) { return reinterpret_cast<intptr_t>(r); }
    // Fills raster pixels (raster coordinates) with an index one by one.
    void paint(DDwRaster *r, int index) {
        for (int y = 0; y < r->height; y++)
            for (int x = 0; x < r->width; x++) {
                GRpoint p{static_cast<double>(x), static_cast<double>(y)};
                ASSERT_EQ(GRrasspix(word(r), &p, index), 1);
            }
    }
    // An 8-bit indexed pixel array of w x h with a colour table of the
    // window's colours; value(x, y) gives the index of logical row y (0 top).
    template <typename F>
    VUpixarray array(int w, int h, F value) {
        VUpixarray px{};
        px.width = w;
        px.height = h;
        px.depth = 8;
        px.bits_per_pixel = 8;
        px.row_padding = 8;
        px.row_order = 1;
        px.scan_unit = 8;
        px.unit_byte_order = 1;
        px.data_size = static_cast<uint32_t>(w * h);
        px.data = static_cast<uint8_t *>(VUmalloc(px.data_size));
        px.color_table = static_cast<GRcolor_table *>(VUmalloc(sizeof(GRcolor_table)));
        *px.color_table = *dev_->ctab;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                VUpxSetPixel(&px, x, y, static_cast<uint32_t>(value(x, y)));
        return px;
    }
};

TEST_F(Raster, ATenByTenRasterHasAnElevenRowBitmap) {
    DDwRaster *r = make(10, 10);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(GRrasvalid(word(r)), 1);
    EXPECT_EQ(r->bitmap->width, 10);
    EXPECT_EQ(r->bitmap->height, 11);
    paint(r, kRed);
    // The extra row under the raster is never drawn.
    for (int x = 0; x < 10; x++)
        r->bitmap->pixels[10 * r->bitmap->stride + x] = 0x00FF00;
    GRpoint at5{5, 5};
    ASSERT_EQ(GRrasdraw(word(r), &at5), 1);
    GRflush();
    // With its lower-left corner at (5, 5) it covers x 5 .. 14, y 6 .. 15.
    EXPECT_EQ(count(kPixRed), 100);
    EXPECT_EQ(count(kPixGreen), 0);
    EXPECT_EQ(at(5, 6), kPixRed);
    EXPECT_EQ(at(14, 15), kPixRed);
    EXPECT_EQ(at(15, 15), kPixWhite);
    EXPECT_EQ(at(5, 5), kPixWhite);
    EXPECT_EQ(at(5, 16), kPixWhite);
    int w = 0, h = 0, depth = 0;
    ASSERT_EQ(GRrassize(word(r), &w, &h, &depth), 1);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 10);
    EXPECT_EQ(depth, dev_->depth);
    EXPECT_EQ(GRrasfree(word(r)), 1);
}

TEST_F(Raster, SinglePixelsMustLieInsideTheRaster) {
    DDwRaster *r = make(10, 10);
    struct Case {
        double x, y;
        int ok;
    };
    const Case cases[] = {{0, 0, 1}, {9, 9, 1}, {10, 0, 0}, {9, 10, 0}, {-1, 0, 0}, {0, -0.5, 0}, {1e300, 0, 0}};
    for (const Case &c : cases) {
        GRpoint p{c.x, c.y};
        EXPECT_EQ(GRrasspix(word(r), &p, kBlue), c.ok) << c.x << "," << c.y;
    }
    // (9, 9) is bitmap row 0; (0, 0) bitmap row 9; row 10 stays untouched.
    EXPECT_EQ(PLsurface_pixel(r->bitmap, 9, 0), kPixBlue);
    EXPECT_EQ(PLsurface_pixel(r->bitmap, 0, 9), kPixBlue);
    for (int x = 0; x < 10; x++)
        EXPECT_EQ(PLsurface_pixel(r->bitmap, x, 10), 0u);
    GRpoint p{9, 9}, q{3, 3}, outside{9, 10};
    EXPECT_EQ(GRrasgpix(word(r), &p), kBlue);
    EXPECT_EQ(GRrasgpix(word(r), &q), kBlack);
    EXPECT_EQ(GRrasgpix(word(r), &outside), 0);
    GRrasfree(word(r));
}

TEST_F(Raster, SizesAreCheckedBeforeAllocation) {
    struct Case {
        int w, h;
    };
    const Case bad[] = {{0, 10}, {10, 0}, {-1, 5}, {5, -1}, {INT_MAX, INT_MAX}, {1, INT_MAX}, {70000, 70000}};
    for (const Case &c : bad) {
        intptr_t r = 12345;
        EXPECT_EQ(GRrascreate(c.w, c.h, &r), 0) << c.w << "x" << c.h;
        EXPECT_EQ(r, 0);
        GRpoint corner{0, 0};
        EXPECT_EQ(GRrasget(&corner, c.w, c.h, &r), 0);
    }
    EXPECT_EQ(GRrascreate(1, 1, nullptr), 0);
}

TEST_F(Raster, OnlyLiveRastersAreValid) {
    DDwRaster *r = make(4, 4);
    DDwRaster fake{};
    std::memcpy(fake.tag, "rAsTeR", 7);
    EXPECT_EQ(GRrasvalid(word(&fake)), 0);
    EXPECT_EQ(GRrasvalid(0), 0);
    EXPECT_EQ(GRrasfree(word(&fake)), 0);
    GRpoint p{0, 0};
    EXPECT_EQ(GRrasdraw(word(&fake), &p), 0);
    EXPECT_EQ(GRrasvalid(word(r)), 1);
    EXPECT_EQ(GRrasfree(word(r)), 1);
    EXPECT_EQ(DDwRasterLive(r), 0);
}

TEST_F(Raster, QueryCodes) {
    for (int code = 0; code < 30; code++) {
        bool yes = code == 11 || code == 12 || code == 13 || code == 14 || code == 16 || code == 17 || code == 18 ||
                   code == 19 || code == 21 || code == 22;
        EXPECT_EQ(GRrasquery(code), yes ? 1 : 0) << code;
    }
    EXPECT_EQ(GRrasquery(0x100 | 13), 1);
}

TEST_F(Raster, APartComesFromItsRows) {
    DDwRaster *r = make(10, 10);
    paint(r, kGreen);
    // Raster pixel (2..5, 2..5) red: bitmap rows 4..7, the part's top row
    // being height - 6.
    for (int y = 2; y <= 5; y++)
        for (int x = 2; x <= 5; x++) {
            GRpoint p{static_cast<double>(x), static_cast<double>(y)};
            GRrasspix(word(r), &p, kRed);
        }
    GRpoint pos{20, 10};
    double part[4] = {2, 2, 5, 5};
    ASSERT_EQ(GRrasdrawpart(word(r), &pos, part), 1);
    GRflush();
    EXPECT_EQ(count(kPixRed), 16);
    EXPECT_EQ(count(kPixGreen), 0);
    EXPECT_EQ(at(22, 13), kPixRed);  // raster (2, 2) at pos + (2, 3)
    EXPECT_EQ(at(25, 16), kPixRed);
    EXPECT_EQ(at(26, 16), kPixWhite);
    GRrasfree(word(r));
}

TEST_F(Raster, SavedScreenRectanglesComeBack) {
    GRcolor(kBlue);
    GRpoint a{10, 10}, b{19, 19};
    GRf_rectangle(&a, &b);
    GRflush();
    // The rectangle covers y 10 .. 19: a raster with its lower-left corner
    // at (10, 9) holds it (its extra bitmap row takes the row y = 9).
    intptr_t saved = 0;
    GRpoint corner{10, 9};
    ASSERT_EQ(GRrasget(&corner, 10, 10, &saved), 1);
    // Spoil the area, then restore it from the raster.
    clear(kWhite);
    EXPECT_EQ(count(kPixBlue), 0);
    ASSERT_EQ(GRrasdraw(saved, &corner), 1);
    GRflush();
    EXPECT_EQ(count(kPixBlue), 100);
    EXPECT_EQ(at(10, 10), kPixBlue);
    EXPECT_EQ(at(19, 19), kPixBlue);
    GRpoint elsewhere{40, 20};
    ASSERT_EQ(GRrasdraw(saved, &elsewhere), 1);
    GRflush();
    EXPECT_EQ(at(40, 21), kPixBlue);
    EXPECT_EQ(at(49, 30), kPixBlue);
    EXPECT_EQ(count(kPixBlue), 200);
    GRrasfree(saved);
}

TEST_F(Raster, MovesStayWithinTheViewport) {
    GRcolor(kRed);
    GRpoint a{5, 5}, b{14, 14};
    GRf_rectangle(&a, &b);
    GRflush();
    GRpoint p1{4, 4}, p2{14, 14}, dest{30, 20};
    ASSERT_EQ(GRrasmove(&p1, &p2, &dest), 1);
    GRflush();
    EXPECT_EQ(count(kPixRed), 200);
    EXPECT_EQ(at(31, 21), kPixRed);
    EXPECT_EQ(at(40, 30), kPixRed);
    // An area wholly left of the viewport.
    GRpoint v1{20, 0}, v2{60, 40};
    GRviewport(&v1, &v2);
    EXPECT_EQ(GRrasmove(&p1, &p2, &dest), 0);
}

TEST_F(Raster, PixelBuffersRowByRow) {
    DDwRaster *r = make(3, 2);
    const uint8_t bytes[6] = {kRed, kGreen, kBlue, kWhite, kBlack, kRed};
    ASSERT_EQ(GRrasspixels(word(r), const_cast<uint8_t *>(bytes), 1), 1);
    // The buffer's first row is the raster's top row (y = height - 1),
    // bitmap row 0.
    EXPECT_EQ(PLsurface_pixel(r->bitmap, 0, 0), kPixRed);
    EXPECT_EQ(PLsurface_pixel(r->bitmap, 2, 0), kPixBlue);
    EXPECT_EQ(PLsurface_pixel(r->bitmap, 0, 1), kPixWhite);
    GRpoint top{0, 1}, bottom{0, 0};
    EXPECT_EQ(GRrasgpix(word(r), &top), kRed);
    EXPECT_EQ(GRrasgpix(word(r), &bottom), kWhite);
    const int32_t words[6] = {kBlue, kBlue, kBlue, kGreen, kGreen, kGreen};
    ASSERT_EQ(GRrasspixels(word(r), const_cast<int32_t *>(words), 4), 1);
    EXPECT_EQ(PLsurface_pixel(r->bitmap, 1, 0), kPixBlue);
    EXPECT_EQ(PLsurface_pixel(r->bitmap, 1, 1), kPixGreen);
    for (int kind : {0, 5, -1})
        EXPECT_EQ(GRrasspixels(word(r), const_cast<int32_t *>(words), kind), 0) << kind;
    GRrasfree(word(r));
}

TEST_F(Raster, PixelArraysBothWays) {
    DDwRaster *r = make(4, 3);
    VUpixarray px = array(4, 3, [](int x, int y) { return y == 0 ? kRed : x == 0 ? kBlue : kGreen; });
    ASSERT_EQ(GRrasspxrp(word(r), &px, nullptr), 1);
    EXPECT_EQ(r->bitmap->width, 4);
    EXPECT_EQ(r->bitmap->height, 4);
    EXPECT_EQ(PLsurface_pixel(r->bitmap, 2, 0), kPixRed);  // the array's top row is the raster's top row
    EXPECT_EQ(PLsurface_pixel(r->bitmap, 0, 2), kPixBlue);
    EXPECT_EQ(PLsurface_pixel(r->bitmap, 3, 2), kPixGreen);
    VUpixarray back{};
    ASSERT_EQ(GRrasgpxrp(word(r), &back), 1);
    EXPECT_EQ(back.width, 4);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.bits_per_pixel, 8);
    ASSERT_NE(back.color_table, nullptr);
    EXPECT_EQ(back.color_table->count, dev_->ctab->count);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 4; x++)
            EXPECT_EQ(VUpxGetPixel(&back, x, y), VUpxGetPixel(&px, x, y)) << x << "," << y;
    // The pixel array may come first as well.
    VUpixarray again{};
    ASSERT_EQ(DDrasgpxrp(reinterpret_cast<intptr_t>(&again), word(r), 0, 0), 1);
    EXPECT_EQ(VUpxGetPixel(&again, 0, 2), static_cast<uint32_t>(kBlue));
    // Through a preset map: every index becomes red.
    std::vector<int32_t> map(257, kRed);
    map[0] = 256;
    ASSERT_EQ(GRrasspxrp(word(r), &px, map.data()), 1);
    EXPECT_EQ(PLsurface_pixel(r->bitmap, 0, 2), kPixRed);
    VUpxFree(&px);
    VUpxFree(&back);
    VUpxFree(&again);
    GRrasfree(word(r));
}

TEST_F(Raster, MalformedPixelArraysAreRefused) {
    DDwRaster *r = make(4, 3);
    paint(r, kBlue);
    VUpixarray px = array(4, 3, [](int, int) { return kRed; });
    VUpixarray shortData = px;
    shortData.data_size = 5;
    VUpixarray noTable = px;
    noTable.color_table = nullptr;
    VUpixarray badBits = px;
    badBits.bits_per_pixel = 7;
    VUpixarray empty = px;
    empty.width = 0;
    for (VUpixarray *bad : {&shortData, &noTable, &badBits, &empty})
        EXPECT_EQ(GRrasspxrp(word(r), bad, nullptr), 0);
    EXPECT_EQ(PLsurface_pixel(r->bitmap, 0, 0), kPixBlue);  // the raster is as it was
    EXPECT_EQ(GRrasspxrp(word(r), nullptr, nullptr), 0);
    EXPECT_EQ(GRrassmaskpxrp(word(r), &noTable, 0), 0);
    EXPECT_EQ(GRrassmaskpxrp(word(r), &shortData, 0), 0);
    VUpxFree(&px);
    GRrasfree(word(r));
}

TEST_F(Raster, MasksLetOnlyTheirPixelsThrough) {
    DDwRaster *r = make(4, 4);
    paint(r, kRed);
    // A 1-bit array without a map: its values as they are.
    VUpixarray mask{};
    mask.width = 4;
    mask.height = 4;
    mask.depth = 1;
    mask.bits_per_pixel = 1;
    mask.row_padding = 8;
    mask.row_order = 1;
    mask.scan_unit = 8;
    mask.bit_order = 1;
    mask.unit_byte_order = 1;
    mask.data_size = 4;
    mask.data = static_cast<uint8_t *>(VUmalloc(4));
    mask.color_table = static_cast<GRcolor_table *>(VUmalloc(sizeof(GRcolor_table)));
    std::memset(mask.color_table, 0, sizeof(GRcolor_table));
    mask.color_table->count = 2;
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            VUpxSetPixel(&mask, x, y, x == y ? 1 : 0);
    ASSERT_EQ(GRrassmaskpxrp(word(r), &mask, 0), 1);
    ASSERT_NE(r->mask, nullptr);
    GRpoint pos{10, 10};
    ASSERT_EQ(GRrasdraw(word(r), &pos), 1);
    GRflush();
    EXPECT_EQ(count(kPixRed), 4);
    EXPECT_EQ(at(10, 14), kPixRed);  // top-left of the raster: mask row 0, column 0
    EXPECT_EQ(at(11, 14), kPixWhite);
    // An indexed array without a map: every index but 0 lets through.
    clear(kWhite);
    VUpixarray ix = array(4, 4, [](int x, int) { return x < 2 ? 0 : 5; });
    ix.depth = 8;
    ASSERT_EQ(GRrassmaskpxrp(word(r), &ix, 0), 1);
    GRrasdraw(word(r), &pos);
    GRflush();
    EXPECT_EQ(count(kPixRed), 8);
    EXPECT_EQ(at(12, 11), kPixRed);
    EXPECT_EQ(at(11, 11), kPixWhite);
    // A null array takes the mask away.
    ASSERT_EQ(GRrassmaskpxrp(word(r), nullptr, 0), 1);
    EXPECT_EQ(r->mask, nullptr);
    VUpxFree(&mask);
    VUpxFree(&ix);
    GRrasfree(word(r));
}

TEST_F(Raster, XorDrawingTwiceLeavesTheWindow) {
    DDwRaster *r = make(6, 6);
    paint(r, kRed);
    ASSERT_EQ(GRset(V_DRAW_MODE, 1, 0), 1);
    GRpoint pos{3, 3};
    GRrasdraw(word(r), &pos);
    GRflush();
    EXPECT_EQ(at(4, 4), 0x00FFFFu);  // white XOR red
    GRrasdraw(word(r), &pos);
    GRflush();
    EXPECT_EQ(count(kPixWhite), 64 * 48);
    GRrasfree(word(r));
}

TEST(RasterClose, ClosingTheDeviceLetsItsRastersGoButNotTheirRecords) {
    PLdisplay_set_headless(1);
    int n = -1;
    ASSERT_EQ(GRopen("X:=32x32+0+0", &n), 1);
    GRselect(n);
    intptr_t r = 0;
    ASSERT_EQ(GRrascreate(5, 5, &r), 1);
    GRclose(n);
    auto raster = reinterpret_cast<DDwRaster *>(r);
    EXPECT_EQ(raster->bitmap, nullptr);
    EXPECT_EQ(DDrasfree(r, 0, 0, 0), 1);
}

}  // namespace

namespace {

// The same operations on a window the caller made and handed over, whose
// context is fetched for each operation.
TEST(AdoptedWindow, EffectsRastersAndFontsDrawIntoIt) {
    PLdisplay_set_headless(1);
    PLwindowdesc wd{};
    wd.width = 80;
    wd.height = 60;
    PLwindow *w = PLwindow_create(&wd);
    ASSERT_NE(w, nullptr);
    int n = -1;
    ASSERT_EQ(GRopen_set("X", &n, V_WINDOW_HANDLE, reinterpret_cast<intptr_t>(w), 0), 1);
    GRselect(n);
    DDw_device *dev = DDw_device_array[n];
    ASSERT_EQ(dev->adopted, 1);
    PLsurface *s = PLwindow_surface(w);
    auto px = [&](int x, int y) { return PLsurface_pixel(s, x, 60 - y); };
    GRbackcolor(kWhite);
    GRerase();
    const double rect[4] = {0, 0, 40, 40};
    DDwFillEffect e{kRed, kBlue, rect, 2};
    ASSERT_EQ(GRfilleffect(101, &e), 1);
    GRpoint a{0, 0}, b{40, 40};
    GRf_rectangle(&a, &b);
    GRfilleffect(0, nullptr);
    GRflush();
    EXPECT_EQ(px(10, 35), kPixRed);
    EXPECT_EQ(px(10, 5), kPixBlue);
    intptr_t r = 0;
    GRpoint corner{0, 0};
    ASSERT_EQ(GRrasget(&corner, 40, 40, &r), 1);
    GRpoint dest{40, 0};
    ASSERT_EQ(GRrasdraw(r, &dest), 1);
    GRflush();
    EXPECT_EQ(px(50, 35), kPixRed);
    EXPECT_EQ(px(50, 5), kPixBlue);
    GRrasfree(r);
    GRcolor(kBlack);
    GRpoint t{2, 45};
    GRmove(&t);
    intptr_t id = 0;
    DDwSfontDesc d{0, 12, 0, 0, 0, 0, 0, "DejaVu Sans"};
    ASSERT_NE(GRsfontset(0, &id, &d), 0);
    EXPECT_EQ(GRsftext("Hi"), 1);
    GRflush();
    int inked = 0;
    for (int y = 45; y < 58; y++)
        for (int x = 2; x < 20; x++)
            inked += px(x, y) == kPixBlack;
    EXPECT_GT(inked, 10);
    GRclose(n);
    EXPECT_EQ(PLwindow_valid(w), 1);  // the caller's window stays
    PLwindow_destroy(w);
}

}  // namespace
