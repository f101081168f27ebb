// Icon objects: the pixel extent by alignment, the options of Create, Get
// and Set with the stale flag and the colour translations, the stream body
// in both directions (with hostile translation counts), cloning and the
// release of everything an icon holds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "imagefile_fixture.h"
#include "qn_icon.h"
#include "qn_pixmap.h"
#include "shapes_fixture.h"

using namespace imtest;

namespace {

// Counts the live pixmaps and icons before a test and compares the counts after it, so a test must
// drop every reference it takes. The 32 x 20 pixmap gives the two directions different sizes, so a
// swap of width and height shows in the boxes.
class IconTest : public shtest::ShapesTest {
protected:
    void SetUp() override
    {
        ShapesTest::SetUp();
        // Counted before the shared pixmap is made, so the comparison in TearDown includes that
        // pixmap too.
        pixmaps_ = VOpmStatistic(99);
        icons_ = VOicStatistic(99);
        GifSpec g;
        g.width = 32;
        g.height = 20;
        g.depth = 4;
        for (int i = 0; i < 32 * 20; i++)
            g.pixels.push_back(uint8_t(i % 16));
        bytes_ = gif(g);
        VOpmDataInit(&record_, bytes_.data(), uint32_t(bytes_.size()));
        pm_ = VOpmReference(VOpmCreate(nullptr, &record_));
        ASSERT_NE(pm_, 0u);
    }
    void TearDown() override
    {
        // Dropped before the counts are compared, otherwise the fixture's own pixmap would be
        // reported as left alive.
        VOpmDereference(pm_);
        EXPECT_EQ(VOicStatistic(99), icons_) << "icons left alive";
        EXPECT_EQ(VOpmStatistic(99), pixmaps_) << "pixmaps left alive";
        ShapesTest::TearDown();
    }
    // Returns the icon with one reference taken, which the calling test must drop. The 0 that ends
    // the Create call closes its option list.
    VOhandle icon(uint8_t align, double x = 100, double y = 100)
    {
        VOattr a;
        VOuAtInit(&a);
        a.textPosition = align;
        return VOicReference(VOicCreate(pm_, held_point(x, y), &a, 0));
    }
    Bytes bytes_;
    // Kept as a member because a test makes a second pixmap from the same record after SetUp has
    // returned.
    VOpmGraphicsData record_;
    VOhandle pm_ = 0;
    int32_t pixmaps_ = 0, icons_ = 0;
};

TEST_F(IconTest, ExtentFollowsTheAlignment)
{
    // Boxes hold the first and last pixel, so the 32 x 20 pixmap at x 100 with bit 4 spans 100 to
    // 131. Bit 4 puts the low x edge on the point, 8 the high x edge, 2 the low y edge and 1 the
    // high y edge. A direction without a bit is centred: x from 100 - 15 to 100 + 16, y from 100 -
    // 10 to 100 + 9.
    struct Case {
        uint8_t align;
        double box[4];
    } cases[] = {
        {16, {85, 90, 116, 109}},
        {4 + 2, {100, 100, 131, 119}},
        {8 + 1, {69, 81, 100, 100}},
        {4, {100, 90, 131, 109}},
        {1, {85, 81, 116, 100}},
    };
    for (const Case &c : cases) {
        VOhandle ic = icon(c.align);
        ASSERT_NE(ic, 0u);
        double b[4];
        EXPECT_EQ(VOicXformBox(ic, 0, b), 1);
        EXPECT_EQ(std::vector<double>(b, b + 4), std::vector<double>(c.box, c.box + 4)) << int(c.align);
        // The drawing box is the point; the pixel box the extent around 0.
        double box[4], pix[4];
        VOicBox(ic, box, pix);
        EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{100, 100, 100, 100}));
        // For alignment 16 these are 85 - 100 = -15 and 109 - 100 = 9.
        EXPECT_EQ(pix[0], c.box[0] - 100);
        EXPECT_EQ(pix[3], c.box[3] - 100);
        VOicDereference(ic);
    }
}

TEST_F(IconTest, CreateOptions)
{
    VOhandle pt = held_point(0, 0);
    // The pixmap is Create's first argument and is refused as an option. Key 8 is refused as well,
    // and the count below shows that neither call leaves a half-made icon.
    EXPECT_EQ(VOicCreate(pm_, pt, nullptr, VOIC_PIXMAP, pm_, 0), 0u);
    EXPECT_EQ(VOicCreate(pm_, pt, nullptr, 8, 1, 0), 0u);
    EXPECT_EQ(VOicStatistic(99), icons_);

    GRcolor_table xlate = {};
    xlate.count = 16;
    // The same pixmap serves as picture and mask, so the icon has to give up both uses for the
    // final count to come out right.
    VOhandle ic = VOicReference(VOicCreate(pm_, pt, nullptr, VOIC_HEIGHT, 7, VOIC_WIDTH, 9, VOIC_TRANSLATION, &xlate,
                                           VOIC_MASK, pm_, 0));
    ASSERT_NE(ic, 0u);
    int32_t h = 0, w = 0;
    GRcolor_table *t = nullptr;
    VOhandle mask = 0, pixmap = 0;
    VOicGet(ic, VOIC_HEIGHT, &h, VOIC_WIDTH, &w, VOIC_TRANSLATION, &t, VOIC_MASK, &mask, VOIC_PIXMAP, &pixmap, 0);
    EXPECT_EQ(h, 7);
    EXPECT_EQ(w, 9);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t, &xlate);  // copied
    EXPECT_EQ(t->count, 16);
    EXPECT_EQ(mask, pm_);
    EXPECT_EQ(pixmap, pm_);
    VOattr a;
    VOicAtGet(ic, &a);
    // Without attributes given to Create, the alignment is 16, centred both ways.
    EXPECT_EQ(a.textPosition, 16);
    VOicDereference(ic);
}

// The new pixmap and the translation come in one call, and the change of pixmap must not throw
// away the translation given with it.
TEST_F(IconTest, SetKeepsAGivenTranslationWithANewPixmap)
{
    VOhandle ic = icon(16);
    GRcolor_table xlate = {};
    xlate.count = 3;
    // The table is seen here as 32 bit words: word 0 is the count and the translation values start
    // at word 1, so w[0] is the first value.
    int32_t *w = reinterpret_cast<int32_t *>(&xlate) + 1;
    w[0] = 7;
    VOhandle other = VOpmReference(VOpmCreate(nullptr, &record_));
    ASSERT_EQ(VOicSet(ic, VOIC_PIXMAP, other, VOIC_TRANSLATION, &xlate, 0), 1);
    GRcolor_table *t = nullptr;
    VOhandle pixmap = 0;
    VOicGet(ic, VOIC_TRANSLATION, &t, VOIC_PIXMAP, &pixmap, 0);
    EXPECT_EQ(pixmap, other);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->count, 3);
    EXPECT_EQ(reinterpret_cast<int32_t *>(t)[1], 7);
    // Key 0 frees the translation; an unknown key ends the call.
    EXPECT_EQ(VOicSet(ic, VOIC_TRANSLATION, nullptr, 0), 1);
    VOicGet(ic, VOIC_TRANSLATION, &t, 0);
    EXPECT_EQ(t, nullptr);
    // Options take effect in order: the width of 1 is stored before key 99 ends the call with 0.
    // The box below shows that the width stayed, so a failed Set is not undone.
    EXPECT_EQ(VOicSet(ic, VOIC_WIDTH, 1, 99, 0, 0), 0);
    double b[4];
    VOicXformBox(ic, 0, b);
    EXPECT_EQ(b[0], b[2]);  // one pixel wide: reported, never drawn
    VOicDereference(ic);
    VOpmDereference(other);
}

TEST_F(IconTest, StreamRoundTripKeepsSizeAlignmentAndTranslations)
{
    GRcolor_table xlate = {};
    xlate.count = 4;
    // The values 10 to 13 go into words 1 to 4, so word 4 must read back as 13 if the last one
    // survives.
    for (int i = 0; i < 4; i++)
        reinterpret_cast<int32_t *>(&xlate)[1 + i] = 10 + i;
    VOattr a;
    VOuAtInit(&a);
    a.textPosition = 4 + 1;
    // Only the width is given; the height read back must be the pixmap's own 20.
    VOhandle ic = VOicReference(VOicCreate(pm_, held_point(3, 4), &a, VOIC_WIDTH, 11, VOIC_MASK_TRANSLATION, &xlate,
                                           VOIC_MASK, pm_, 0));
    ASSERT_NE(ic, 0u);
    for (int access : {'w', 'W'}) {
        std::string bytes = shtest::write_stream(access, [&](VOhandle sm) { VOobSave(ic, sm); });
        shtest::read_stream(bytes, [&](VOhandle sm) {
            VOhandle back = VOobRetrieve(sm);
            // A failed ASSERT leaves this lambda, not the whole test, so the loop and the release
            // of the icon below still run.
            ASSERT_NE(back, 0u) << char(access);
            VOicReference(back);
            int32_t w = 0, h = 0;
            GRcolor_table *mt = nullptr;
            VOhandle mask = 0;
            VOicGet(back, VOIC_WIDTH, &w, VOIC_HEIGHT, &h, VOIC_MASK_TRANSLATION, &mt, VOIC_MASK, &mask, 0);
            EXPECT_EQ(w, 11);
            EXPECT_EQ(h, 20);
            ASSERT_NE(mt, nullptr);
            EXPECT_EQ(mt->count, 4);
            EXPECT_EQ(reinterpret_cast<int32_t *>(mt)[4], 13);
            // The mask is only required to be there; its handle is not compared with the
            // original's.
            EXPECT_NE(mask, 0u);
            VOattr got;
            VOicAtGet(back, &got);
            EXPECT_EQ(got.textPosition, 5);
            VOicDereference(back);
        });
    }
    VOicDereference(ic);
}

TEST_F(IconTest, HostileTranslationCountIsRefused)
{
    GRcolor_table xlate = {};
    xlate.count = 2;
    // A striking value, so that the translation can be found again among the saved bytes.
    reinterpret_cast<int32_t *>(&xlate)[1] = 0x5A5A5A5A;
    reinterpret_cast<int32_t *>(&xlate)[2] = 0x5A5A5A5A;
    VOhandle ic = VOicReference(VOicCreate(pm_, held_point(3, 4), nullptr, VOIC_TRANSLATION, &xlate, 0));
    std::string good = shtest::write_stream('w', [&](VOhandle sm) { VOobSave(ic, sm); });
    VOicDereference(ic);
    // The count 2 is stored low byte first, directly before the first value. The length 6 is
    // needed because the literal holds zero bytes.
    size_t countAt = good.find(std::string("\x02\0\0\0\x5A\x5A", 6));
    ASSERT_NE(countAt, std::string::npos);
    // 3 is a believable count, but one more than the values stored, so what follows the table
    // would be read one word out of step.
    for (uint32_t count : {257u, 0x7FFFFFFFu, 3u}) {
        std::string b = good;
        // Overwrites the count in place, low byte first: 257 becomes 01 01 00 00.
        for (int i = 0; i < 4; i++)
            b[countAt + i] = char(count >> (8 * i));
        int32_t before = VOicStatistic(99), pixmaps = VOpmStatistic(99);
        shtest::Reports reports;
        shtest::read_stream(b, [&](VOhandle sm) { EXPECT_EQ(VOobRetrieve(sm), 0u) << count; });
        EXPECT_EQ(VOicStatistic(99), before);
        EXPECT_EQ(VOpmStatistic(99), pixmaps);
    }
}

TEST_F(IconTest, CloneSharesThePixmap)
{
    VOhandle ic = icon(2);
    VOhandle copy = VOicReference(VOicClone(ic));
    ASSERT_NE(copy, 0u);
    VOhandle a = 0, b = 0;
    VOicGet(ic, VOIC_PIXMAP, &a, 0);
    VOicGet(copy, VOIC_PIXMAP, &b, 0);
    EXPECT_EQ(a, b);
    // The clone has a point of its own while the pixmap is shared. Index 0 gives the number of
    // points and 1 the first point.
    EXPECT_NE(VOicPtGet(ic, 1), VOicPtGet(copy, 1));
    EXPECT_EQ(VOicPtGet(ic, 0), 1u);
    VOicDereference(copy);
    VOicDereference(ic);
}

}  // namespace
