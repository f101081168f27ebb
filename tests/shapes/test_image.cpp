// Image objects: the options of Create and Set, the screen box of the two
// points, the scaling of the image to its pixmap by alignment, the stream
// body and the release of everything an image holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imagefile_fixture.h"
#include "qn_image.h"
#include "qn_pixmap.h"
#include "qn_point.h"
#include "shapes_fixture.h"

using namespace imtest;

namespace {

// Follows the same rule as the icon tests: live pixmaps and images are counted before and after,
// so a test has to drop what it references. The pixmap is 64 x 48, and these tests use its size
// but do not look at its pixels.
class ImageTest : public shtest::ShapesTest {
protected:
    void SetUp() override
    {
        ShapesTest::SetUp();
        pixmaps_ = VOpmStatistic(99);
        images_ = VOimStatistic(99);
        GifSpec g;
        g.width = 64;
        g.height = 48;
        g.depth = 2;
        g.pixels.assign(64 * 48, 1);
        bytes_ = gif(g);
        VOpmDataInit(&record_, bytes_.data(), uint32_t(bytes_.size()));
        pm_ = VOpmReference(VOpmCreate(nullptr, &record_));
        ASSERT_NE(pm_, 0u);
    }
    void TearDown() override
    {
        VOpmDereference(pm_);
        EXPECT_EQ(VOimStatistic(99), images_) << "images left alive";
        EXPECT_EQ(VOpmStatistic(99), pixmaps_) << "pixmaps left alive";
        ShapesTest::TearDown();
    }
    // Makes an image between two separate corner points and returns it with one reference, which
    // the caller drops.
    VOhandle image(uint8_t align, double x0, double y0, double x1, double y1)
    {
        VOattr a;
        VOuAtInit(&a);
        a.textPosition = align;
        return VOimReference(VOimCreate(pm_, held_point(x0, y0), held_point(x1, y1), &a, 0));
    }
    Bytes bytes_;
    VOpmGraphicsData record_;
    VOhandle pm_ = 0;
    int32_t pixmaps_ = 0, images_ = 0;
};

TEST_F(ImageTest, ScalesToItsPixmapByAlignment)
{
    // The box grows from 21 to 64 pixels in x, 43 more. Alignment 16 puts 21 of them before 100
    // and 22 after 120, giving 79 to 142; 4 keeps 100 and ends at 163, while 8 keeps 120 and
    // starts at 57. In y, 2 keeps 200 and 1 keeps 210.
    struct Case {
        uint8_t align;
        double x0, x1;  // screen box after scaling, x
        double y0, y1;
    } cases[] = {
        // From a 21 x 11 box at (100..120, 200..210): grow by 43 and 37.
        {16, 79, 142, 182, 229},
        {4, 100, 163, 182, 229},
        {8, 57, 120, 182, 229},
        {2, 79, 142, 200, 247},
        {1, 79, 142, 163, 210},
    };
    for (const Case &c : cases) {
        VOhandle im = image(c.align, 100, 200, 120, 210);
        ASSERT_NE(im, 0u);
        EXPECT_EQ(VOimScalePixmap(im, 0, 1, 1), 1);
        double b[4];
        VOimXformBox(im, 0, b);
        EXPECT_EQ(b[2] - b[0] + 1, 64) << int(c.align);
        EXPECT_EQ(b[3] - b[1] + 1, 48) << int(c.align);
        // The table lists both x values first, but the box comes as low x, low y, high x, high y,
        // hence the new order.
        EXPECT_EQ(std::vector<double>(b, b + 4), (std::vector<double>{c.x0, c.y0, c.x1, c.y1})) << int(c.align);
        VOimDereference(im);
    }
}

TEST_F(ImageTest, ScalingClampsToTheDrawingSpace)
{
    // With factor 1 the box would end at 16000 + 63 = 16063, still inside the space. Factor 10
    // takes it beyond 16383, the last coordinate, where it has to stop.
    VOhandle im = image(4, 16000, 0, 16010, 10);
    VOimScalePixmap(im, 0, 10, 1);
    double b[4];
    VOimXformBox(im, 0, b);
    EXPECT_EQ(b[2], 16383);
    VOimDereference(im);
}

TEST_F(ImageTest, CreateAndSetOptions)
{
    VOhandle p = held_point(0, 0);
    EXPECT_EQ(VOimCreate(pm_, p, p, nullptr, VOIM_PIXMAP, pm_, 0), 0u);
    EXPECT_EQ(VOimStatistic(99), images_);
    GRcolor_table xlate = {};
    xlate.count = 4;
    VOhandle im = VOimReference(VOimCreate(pm_, p, p, nullptr, VOIM_TRANSLATION, &xlate, VOIM_MASK, pm_, 0));
    ASSERT_NE(im, 0u);
    EXPECT_EQ(VOimSet(im, VOIM_PIXMAP, 0, 0), 1);  // keeps the pixmap
    VOhandle pixmap = 0, mask = 0;
    GRcolor_table *t = nullptr;
    VOimGet(im, VOIM_PIXMAP, &pixmap, VOIM_MASK, &mask, VOIM_TRANSLATION, &t, 0);
    EXPECT_EQ(pixmap, pm_);
    EXPECT_EQ(mask, pm_);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->count, 4);
    // For the mask a 0 takes it away, unlike a 0 for the pixmap above, which changes nothing yet
    // still returns 1.
    EXPECT_EQ(VOimSet(im, VOIM_MASK, 0, 0), 1);
    VOimGet(im, VOIM_MASK, &mask, 0);
    EXPECT_EQ(mask, 0u);
    EXPECT_EQ(VOimSet(im, 9, 0, 0), 0);
    // Index 0 gives the number of points, which is 2 although the same point was passed for both
    // corners.
    EXPECT_EQ(VOimPtGet(im, 0), 2u);
    VOimDereference(im);
}

TEST_F(ImageTest, StreamRoundTrip)
{
    VOhandle im = image(8, 1, 2, 30, 40);
    for (int access : {'w', 'W'}) {
        std::string bytes = shtest::write_stream(access, [&](VOhandle sm) { VOobSave(im, sm); });
        shtest::read_stream(bytes, [&](VOhandle sm) {
            VOhandle back = VOobRetrieve(sm);
            ASSERT_NE(back, 0u) << char(access);
            VOimReference(back);
            double b[4];
            VOimXformBox(back, 0, b);
            // The image was not scaled to its pixmap, so its box is still that of the two saved
            // points.
            EXPECT_EQ(std::vector<double>(b, b + 4), (std::vector<double>{1, 2, 30, 40}));
            VOattr a;
            VOimAtGet(back, &a);
            EXPECT_EQ(a.textPosition, 8);
            VOimDereference(back);
        });
    }
    VOhandle copy = VOimReference(VOimClone(im));
    ASSERT_NE(copy, 0u);
    // The copy goes while the original is still in use; the counts in TearDown then show whether
    // either kept something.
    VOimDereference(copy);
    VOimDereference(im);
}

}  // namespace
