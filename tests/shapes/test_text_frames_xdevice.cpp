// A text object drawn frame after frame on the headless "X" device, as a
// live display does it (erased in the old state, changed, drawn anew), with
// its string, character size, colour, place, alignment or clip changed
// between the frames: each frame must come out as the same frames drawn by
// the platform layer's general ways, and the text's size must be that of
// its string in the font of its size. The sizes the driver keeps for texts
// it measured must follow a font of a size being replaced by another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "imagefile_fixture.h"
#include "platform/pl_font.h"
#include "platform/pl_internal.h"
#include "qn_color.h"
#include "qn_graphics.h"
#include "qn_objtext.h"
#include "qn_text.h"
#include "qnkit/drivers/windows/driver_internal.h"
#include "shapes_fixture.h"
#include "xdevice_fixture.h"

using namespace shtest;

namespace {

constexpr int W = 120, H = 80;

class TextFramesOnXTest : public OnXDevice<ShapesTest, W, H> {
protected:
    // The size the device measures for s in character size n.
    void device_extent(int n, const char *s, double *w, double *h)
    {
        GRch_size(n, n);
        *w = *h = -1;
        ASSERT_EQ(GRtextsize(s, w, h), 1);
    }
};

// One change between two frames.
struct Change {
    const char *what;
    const char *string;   // null: kept
    int size;             // 0: kept
    int color;            // -1: kept
    double x, y;          // x < 0: kept
    int position;         // -1: kept
    int clip;             // -1: kept, 0: none, 1 and 2: two clips
};

const Change kChanges[] = {
    {"first frame", nullptr, 0, -1, -1, 0, -1, -1},
    {"nothing changed", nullptr, 0, -1, -1, 0, -1, -1},
    {"moved", nullptr, 0, -1, 47, 31, -1, -1},
    {"other string of the same length", "kT", 0, -1, -1, 0, -1, -1},
    {"longer string", "Tkq", 0, -1, -1, 0, -1, -1},
    {"larger size", nullptr, 3, -1, -1, 0, -1, -1},
    {"other colour", nullptr, 0, 5, -1, 0, -1, -1},
    {"smaller size", nullptr, 1, -1, -1, 0, -1, -1},
    {"clip cutting the text", nullptr, 2, -1, -1, 0, -1, 1},
    {"moved under the clip", nullptr, 0, -1, 52, 36, -1, -1},
    {"clip holding it", nullptr, 0, -1, -1, 0, -1, 2},
    {"no clip", "Tk", 0, -1, -1, 0, -1, 0},
    {"aligned at its left", nullptr, 0, -1, -1, 0, 4 | 2, -1},
    {"aligned at its right", nullptr, 0, 9, -1, 0, 8 | 1, -1},
    {"back to the first", "Tk", 2, 3, 40, 30, 16, 0},
};

}  // namespace

TEST_F(TextFramesOnXTest, EveryChangeBetweenFramesIsDrawn)
{
    DDw_device *dev = DDw_current;
    ASSERT_NE(dev, nullptr);
    ASSERT_GE(dev->fonts.count, 1);
    double clips[3][4] = {{0, 0, 0, 0}, {38, 24, 52, 34}, {10, 10, 110, 70}};
    auto frames = [&](bool reference) {
        std::vector<std::vector<imtest::RGB>> out;
        GRerase();
        VOattr a;
        VOuAtInit(&a);
        a.foreground = VOcoCreate('i', 3);
        a.textSize = 2;
        VOhandle tx = VOtxReference(VOtxCreate("Tk", held_point(40, 30), &a));
        EXPECT_NE(tx, 0u);
        double *clip = nullptr;
        for (const Change &c : kChanges) {
            pl_set_reference_paths(reference ? 1 : 0);
            VOevalCtx was{xf_, clip, 0, nullptr, 0, 0};
            if (&c != &kChanges[0])
                EXPECT_EQ(VOobEval(tx, 5, &was, nullptr), 1) << c.what;
            if (c.string)
                VOtxSetString(tx, c.string);
            VOattr change;
            VOuAtInit(&change);
            if (c.size)
                change.textSize = (uint8_t)c.size;
            if (c.color >= 0)
                change.foreground = VOcoCreate('i', c.color);
            if (c.position >= 0)
                change.textPosition = (uint8_t)c.position;
            VOtxAtSet(tx, &change);
            if (c.x >= 0)
                VOtxPtSet(tx, 1, held_point(c.x, c.y));
            if (c.clip >= 0)
                clip = c.clip ? clips[c.clip] : nullptr;
            VOevalCtx now{xf_, clip, 0, nullptr, 0, 0};
            EXPECT_EQ(VOobEval(tx, 15, &now, nullptr), 1) << c.what;
            out.push_back(flushed_pixels());
            // The size of the text is its string's in the font of its size.
            VOattr at;
            VOtxAtGet(tx, &at);
            int index = std::max(1, std::min((int)at.textSize, dev->fonts.count)) - 1;
            int cx = 0, cy = 0;
            font_extent(dev->fonts.font[index], VOtxGetString(tx), &cx, &cy);
            double box[4], pixel[4];
            VOtxBox(tx, box, pixel);
            EXPECT_EQ(pixel[2] - pixel[0], cx) << c.what;
            EXPECT_EQ(pixel[3] - pixel[1], cy) << c.what;
        }
        VOtxDereference(tx);
        return out;
    };
    std::vector<std::vector<imtest::RGB>> fast = frames(false), ref = frames(true);
    ASSERT_EQ(fast.size(), sizeof kChanges / sizeof *kChanges);
    ASSERT_EQ(ref.size(), fast.size());
    for (size_t k = 0; k < fast.size(); k++) {
        ASSERT_EQ(fast[k].size(), (size_t)W * H) << kChanges[k].what;
        EXPECT_TRUE(fast[k] == ref[k]) << kChanges[k].what;
        int coloured = 0;
        for (const imtest::RGB &p : fast[k])
            coloured += !(p == fast[k][0]);
        EXPECT_GT(coloured, 0) << kChanges[k].what;
        if (k > 0 && k + 1 < fast.size() && k != 1)
            EXPECT_FALSE(fast[k] == fast[k - 1]) << kChanges[k].what << " drew nothing new";
    }
    EXPECT_TRUE(fast[1] == fast[0]) << "the frame without a change";
}

// The device measures each text in the font of the size chosen, texts and
// sizes in turn; with the font of a size replaced by another (also one made
// where a deleted font was), the same texts measure as the new font has
// them.
TEST_F(TextFramesOnXTest, SizesFollowTheFontOfTheSizeChosen)
{
    DDw_device *dev = DDw_current;
    ASSERT_NE(dev, nullptr);
    if (dev->fonts.count < 2)
        GTEST_SKIP() << "one font size only";
    const char *texts[] = {"Tk", " ", "kT", "Tk", "W", "", "long text of bytes"};
    for (int round = 0; round < 3; round++)
        for (int n = 1; n <= dev->fonts.count; n++)
            for (const char *s : texts) {
                double w, h;
                device_extent(n, s, &w, &h);
                int cx, cy;
                font_extent(dev->fonts.font[n - 1], s, &cx, &cy);
                EXPECT_EQ(w, cx) << "size " << n << " '" << s << "'";
                EXPECT_EQ(h, cy) << "size " << n << " '" << s << "'";
            }
    DDwFontTable saved = dev->fonts;
    const int heights[] = {27, 12, 21};
    PLfont *made = nullptr;
    for (int height : heights) {
        GRch_size(1, 1);  // the font of size 2 is no longer selected
        if (made)
            PLfont_delete(made);
        PLfontdesc d{};
        d.height = height;
        snprintf(d.face, sizeof d.face, "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
        made = PLfont_create(&d);
        ASSERT_NE(made, nullptr);
        dev->fonts.font[1] = made;
        for (const char *s : texts) {
            double w, h;
            device_extent(2, s, &w, &h);
            int cx, cy;
            font_extent(made, s, &cx, &cy);
            EXPECT_EQ(w, cx) << "height " << height << " '" << s << "'";
            EXPECT_EQ(h, cy) << "height " << height << " '" << s << "'";
        }
    }
    GRch_size(1, 1);
    dev->fonts = saved;
    PLfont_delete(made);
    GRch_size(2, 2);
    double w, h;
    device_extent(2, "Tk", &w, &h);
    int cx, cy;
    font_extent(dev->fonts.font[1], "Tk", &cx, &cy);
    EXPECT_EQ(w, cx);
}
