// An image file shown as an image object on the headless "X" device: the
// pixels read back from the window, top row first, are the file's rows in
// the file's order.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "imagefile_fixture.h"
#include "platform/pl_window.h"
#include "qn_ddw.h"
#include "qn_graphics.h"
#include "qn_image.h"
#include "qn_pixmap.h"
#include "qn_screen.h"
#include "qn_transform.h"
#include "shapes_fixture.h"

using namespace imtest;

namespace {

// Opens a window on the headless display for a test and closes it afterwards, and checks that no
// image or pixmap outlives the test.
class ImageOnXTest : public shtest::ShapesTest {
protected:
    void SetUp() override
    {
        ShapesTest::SetUp();
        pixmaps_ = VOpmStatistic(99);
        images_ = VOimStatistic(99);
        // Headless mode and the maker of the "X" device have to be in place before the open below,
        // which names that device.
        PLdisplay_set_headless(1);
        GXset_devtype_maker("X", DDw_make_table);
        screen_ = VOscOpen("X:=40x30+0+0");
        ASSERT_NE(screen_, 0u);
        // Scale 1 and no offset, so that one unit of the drawing is one pixel and the 3 x 3 image
        // is not resized.
        xf_ = VOxfReference(VOxfStCreate(1.0, 0, 0));
    }
    void TearDown() override
    {
        VOxfDereference(xf_);
        // TearDown also runs when the open in SetUp failed, and then there is no screen to close.
        // Close takes no handle and works on the selected screen, so the screen is selected first.
        if (VOscValid(screen_)) {
            VOscSelect(screen_);
            VOscClose();
        }
        PLdisplay_set_headless(0);
        EXPECT_EQ(VOimStatistic(99), images_) << "images left alive";
        EXPECT_EQ(VOpmStatistic(99), pixmaps_) << "pixmaps left alive";
        ShapesTest::TearDown();
    }
    VOhandle screen_ = 0, xf_ = 0;
    int32_t pixmaps_ = 0, images_ = 0;
};

TEST_F(ImageOnXTest, FileIsShownTopRowFirst)
{
    // Rows from the top: red green blue / white black red / blue blue green.
    const std::vector<RGB> top = {{255, 0, 0},     {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {0, 0, 0},
                                  {255, 0, 0},     {0, 0, 255}, {0, 0, 255}, {0, 255, 0}};
    // A raw P6 file stores its samples row by row from the top, in the order of the list above.
    // That pattern differs from its mirror image in both directions, so a flip cannot pass.
    Bytes ppm = text("P6\n3 3\n255\n");
    for (const RGB &c : top) {
        ppm.push_back(uint8_t(c.r));
        ppm.push_back(uint8_t(c.g));
        ppm.push_back(uint8_t(c.b));
    }
    std::string path = std::string(::testing::TempDir()) + "/qnimx_" + std::to_string(getpid()) + ".ppm";
    write_file(path, ppm);
    VOhandle pm = VOpmReference(VOpmCreate(path.c_str(), nullptr));
    // Removed before the check below so that a failure leaves no file behind. The drawing further
    // down therefore works from what the pixmap has already read.
    std::remove(path.c_str());
    ASSERT_NE(pm, 0u);

    VOattr a;
    VOuAtInit(&a);
    // Corners 10 and 12 are both included, which makes 3 x 3 pixels, one for each pixel of the
    // file.
    VOhandle im = VOimReference(VOimCreate(pm, held_point(10, 10), held_point(12, 12), &a, 0));
    ASSERT_NE(im, 0u);
    VOevalCtx ctx{xf_, nullptr, 0, nullptr, 0, 0};
    EXPECT_EQ(VOimEval(im, 3, &ctx, nullptr), 1);
    // Brings the drawing out to the window before its pixels are read back.
    GRflush();

    intptr_t raster = 0;
    GRpoint corner{10, 10};
    ASSERT_EQ(GRrasget(&corner, 3, 3, &raster), 1);
    VUpixarray back;
    ASSERT_EQ(GRrasgpxrp(raster, &back), 1);
    ASSERT_NE(back.color_table, nullptr);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 3; x++)
            EXPECT_TRUE(top_color(back, x, y) == top[size_t(y) * 3 + x])
                << x << "," << y << ": " << top_color(back, x, y).r << " " << top_color(back, x, y).g << " "
                << top_color(back, x, y).b;
    // The pixel array and the raster it was taken from are released separately.
    VUpxFree(&back);
    GRrasfree(raster);
    VOimDereference(im);
    VOpmDereference(pm);
}

}  // namespace
