// Texts measured in turn on the headless "X" device (a text and its blank,
// two texts of one length, a text of eight bytes and one of nine), the
// character size changed between the turns and the font of a size replaced
// by another while the sizes kept for the texts measured last are still
// there: every size must be the one the font chosen gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/pl_font.h"
#include "qn_graphics.h"
#include "qnkit/drivers/windows/driver_internal.h"
#include "shapes_fixture.h"
#include "xdevice_fixture.h"

using namespace shtest;

namespace {

constexpr int W = 120, H = 80;

class TextMeasureTurnsOnXTest : public OnXDevice<ShapesTest, W, H> {
protected:
    // Measures a and b in turn four times each in character size n and
    // checks each against font.
    void turns(int n, PLfont *font, const char *a, const char *b, const std::string &what)
    {
        for (int k = 0; k < 8; k++) {
            const char *s = (k & 1) ? b : a;
            GRch_size(n, n);
            double w = -1, h = -1;
            ASSERT_EQ(GRtextsize(s, &w, &h), 1);
            int cx, cy;
            font_extent(font, s, &cx, &cy);
            EXPECT_EQ(w, cx) << what << " '" << s << "' turn " << k;
            EXPECT_EQ(h, cy) << what << " '" << s << "' turn " << k;
        }
    }
};

}  // namespace

TEST_F(TextMeasureTurnsOnXTest, TextsInTurnFollowTheFont)
{
    DDw_device *dev = DDw_current;
    ASSERT_NE(dev, nullptr);
    if (dev->fonts.count < 2)
        GTEST_SKIP() << "one font size only";
    const char *pairs[][2] = {{"Tk", " "}, {"kT", "Tk"}, {"12345678", "123456789"}, {"W", "WW"}};
    for (const auto &p : pairs)
        for (int n = 1; n <= dev->fonts.count; n++)
            turns(n, dev->fonts.font[n - 1], p[0], p[1], "size " + std::to_string(n));
    // Sizes 1 and 2 in turn with one text, then the other text.
    for (int k = 0; k < 6; k++) {
        int n = 1 + (k & 1);
        turns(n, dev->fonts.font[n - 1], "Tk", "Tk", "alternating size " + std::to_string(n));
    }
    // The font of size 2 replaced while "Tk" and its blank are the sizes
    // kept last and the one before: the new font's sizes, in turn.
    DDwFontTable saved = dev->fonts;
    PLfont *made = nullptr;
    for (int height : {27, 12, 21}) {
        turns(2, dev->fonts.font[1], "Tk", " ", "before height " + std::to_string(height));
        GRch_size(1, 1);
        if (made)
            PLfont_delete(made);
        PLfontdesc d{};
        d.height = height;
        std::snprintf(d.face, sizeof d.face, "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
        made = PLfont_create(&d);
        ASSERT_NE(made, nullptr);
        dev->fonts.font[1] = made;
        turns(2, made, " ", "Tk", "height " + std::to_string(height));
    }
    GRch_size(1, 1);
    dev->fonts = saved;
    PLfont_delete(made);
    turns(2, dev->fonts.font[1], "Tk", " ", "the first font again");
}
