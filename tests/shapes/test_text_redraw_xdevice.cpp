// Text objects redrawn frame after frame on the headless "X" device: a text
// whose string, character size, direction, position or font changed since
// the frame before draws (and bounds) exactly as a new text made with the
// new values does, whether its evaluation measures the bounds first or only
// draws; and texts drawn in the colour of their background come out as the
// platform layer's general ways draw them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "imagefile_fixture.h"
#include "platform/pl_internal.h"
#include "platform/pl_window.h"
#include "qn_color.h"
#include "qn_ddw.h"
#include "qn_graphics.h"
#include "qn_objtext.h"
#include "qn_screen.h"
#include "qn_text.h"
#include "qn_transform.h"
#include "shapes_fixture.h"
#include "xdevice_fixture.h"

using namespace shtest;

namespace {

constexpr int W = 200, H = 120;

class TextRedrawOnXTest : public OnXDevice<ShapesTest, W, H> {
protected:
    // The window's pixels after draw has drawn on an erased window, with or
    // without the platform layer's shortcuts.
    std::vector<imtest::RGB> drawn(const std::function<void(VOevalCtx &)> &draw, bool reference)
    {
        pl_set_reference_paths(reference ? 1 : 0);
        GRerase();
        VOevalCtx ctx{xf_, nullptr, 0, nullptr, 0, 0};
        draw(ctx);
        std::vector<imtest::RGB> px = flushed_pixels();
        EXPECT_EQ(px.size(), (size_t)W * H);
        return px;
    }
    // The objects evaluated in the mode on an erased window.
    std::vector<imtest::RGB> frame(const std::vector<VOhandle> &obs, int mode, bool reference = false)
    {
        return drawn(
            [&](VOevalCtx &ctx) {
                for (VOhandle ob : obs)
                    EXPECT_EQ(VOobEval(ob, mode, &ctx, nullptr), 1);
            },
            reference);
    }
    static VOattr text_attr(int direction, int position, int font, int size, int fore, int back)
    {
        VOattr a;
        VOuAtInit(&a);
        a.textDirection = (uint8_t)direction;
        a.textPosition = (uint8_t)position;
        a.font = (uint8_t)font;
        a.textSize = (uint8_t)size;
        a.foreground = VOcoCreate('i', fore);
        a.background = VOcoCreate('i', back);
        return a;
    }
};

// The values of a text: what the change of a row sets.
struct TextValues {
    std::string text = "AB";
    int direction = 'h', position = 16, font = 0, size = 2;
};

TEST_F(TextRedrawOnXTest, ChangesBetweenFramesDrawAsANewText)
{
    struct Row {
        const char *what;
        std::function<void(TextValues &)> change;
        bool visible;  // the frame after differs from the one before
    } rows[] = {
        {"another string of the same length", [](TextValues &v) { v.text = "Wq"; }, true},
        {"a longer string", [](TextValues &v) { v.text = "AB and more"; }, true},
        {"a shorter string", [](TextValues &v) { v.text = "A"; }, true},
        {"two lines", [](TextValues &v) { v.text = "A\nBC"; }, true},
        {"a smaller character size", [](TextValues &v) { v.size = 1; }, false},
        {"a larger character size", [](TextValues &v) { v.size = 4; }, false},
        {"the vertical direction", [](TextValues &v) { v.direction = 'v'; }, true},
        {"another position", [](TextValues &v) { v.position = 6; }, true},
        {"another font", [](TextValues &v) { v.font = 3; }, false},
        {"string and size together", [](TextValues &v) { v.text = "xyz"; v.size = 3; }, true},
    };
    std::vector<VOhandle> kept;
    for (const Row &r : rows) {
        for (int mode : {15, 1}) {
            SCOPED_TRACE(std::string(r.what) + (mode == 15 ? ", bounds and drawing" : ", drawing only"));
            TextValues v;
            VOattr a = text_attr(v.direction, v.position, v.font, v.size, 2, 5);
            VOhandle tx = VOtxReference(VOtxCreate(v.text.c_str(), held_point(90, 60), &a));
            ASSERT_NE(tx, 0u);
            // Two frames with the first values, then the change.
            frame({tx}, 15);
            std::vector<imtest::RGB> before = frame({tx}, mode);
            r.change(v);
            VOtxSetString(tx, v.text.c_str());
            VOattr c;
            VOuAtInit(&c);
            c.textDirection = (uint8_t)v.direction;
            c.textPosition = (uint8_t)v.position;
            c.font = (uint8_t)v.font;
            c.textSize = (uint8_t)v.size;
            ASSERT_EQ(VOtxAtSet(tx, &c), 1);
            std::vector<imtest::RGB> after = frame({tx}, mode);
            double box[4];
            ASSERT_EQ(VOtxXformBox(tx, xf_, box), 1);

            VOattr n = text_attr(v.direction, v.position, v.font, v.size, 2, 5);
            VOhandle fresh = VOtxReference(VOtxCreate(v.text.c_str(), held_point(90, 60), &n));
            ASSERT_NE(fresh, 0u);
            std::vector<imtest::RGB> expected = frame({fresh}, mode);
            double fresh_box[4];
            ASSERT_EQ(VOtxXformBox(fresh, xf_, fresh_box), 1);

            EXPECT_TRUE(after == expected);
            for (int i = 0; i < 4; i++)
                EXPECT_EQ(box[i], fresh_box[i]) << "corner word " << i;
            if (r.visible)
                EXPECT_FALSE(after == before);
            // Drawn again unchanged, the text stays as it is.
            EXPECT_TRUE(frame({tx}, mode) == expected);
            // Both kept to the end, so that no later text takes over the
            // record of one measured before.
            kept.push_back(tx);
            kept.push_back(fresh);
        }
    }
    for (VOhandle tx : kept)
        VOtxDereference(tx);
}

// A frame as a live update draws it: the text drawn, erased in its
// background's colour and drawn again, and texts whose ink is the
// background's colour, come out as the general ways draw them.
TEST_F(TextRedrawOnXTest, TextsInTheirBackgroundColourDrawAsTheGeneralWaysDo)
{
    const char *words[] = {"AB", "gj", "Wq", "j", "A\nB", "mixed 12"};
    std::vector<VOhandle> obs;
    int k = 0;
    for (const char *word : words)
        for (int same : {0, 1}) {
            int fore = 1 + k % 7, back = same ? fore : 1 + (k + 3) % 7;
            VOattr a = text_attr(k % 3 == 2 ? 'v' : 'h', k % 2 ? 6 : 16, 0, 1 + k % 3, fore, back);
            VOhandle tx = VOtxReference(VOtxCreate(word, held_point(12 + 15 * k, 15 + 7 * (k % 12)), &a));
            ASSERT_NE(tx, 0u);
            obs.push_back(tx);
            k++;
        }
    for (int mode : {15, 1, 5}) {
        std::vector<imtest::RGB> fast = frame(obs, mode, false), ref = frame(obs, mode, true);
        EXPECT_TRUE(fast == ref) << "mode " << mode;
    }
    // Drawn, erased in the background's colour and drawn again in one
    // frame, twice over.
    auto live = [&](VOevalCtx &ctx) {
        for (int pass = 0; pass < 2; pass++)
            for (VOhandle ob : obs) {
                EXPECT_EQ(VOobEval(ob, 15, &ctx, nullptr), 1);
                EXPECT_EQ(VOobEval(ob, 5, &ctx, nullptr), 1);
                EXPECT_EQ(VOobEval(ob, 15, &ctx, nullptr), 1);
            }
    };
    std::vector<imtest::RGB> fast = drawn(live, false), ref = drawn(live, true);
    EXPECT_TRUE(fast == ref);
    // Something was drawn: not every pixel is the erased window's.
    int coloured = 0;
    for (const imtest::RGB &c : fast)
        coloured += !(c == fast[0]);
    EXPECT_GT(coloured, 100);
    for (VOhandle ob : obs)
        VOtxDereference(ob);
}

}  // namespace
