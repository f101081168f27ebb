// Device text on the headless "X" device measured and drawn over and over
// while the object layer keeps the sizes of short texts under the number of
// the font the device measures in (GRch_size_font): every size, and every
// place a text is drawn at, must be the one the font of the text's
// character size gives, when the string, the character size, the direction,
// the font of a size or the device changes between the measures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/pl_font.h"
#include "platform/pl_gfx.h"
#include "qn_grdevtext.h"
#include "qn_graphics.h"
#include "qn_objtext.h"
#include "qn_screen.h"
#include "qn_text.h"
#include "qnkit/drivers/windows/driver_internal.h"
#include "shapes_fixture.h"
#include "xdevice_fixture.h"

using namespace shtest;

namespace {

constexpr int W = 160, H = 120;

// A font of the given cell height from the fixed face the tests ship with.
PLfont *mono_font(int height)
{
    PLfontdesc d{};
    d.height = height;
    std::snprintf(d.face, sizeof d.face, "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
    return PLfont_create(&d);
}

// The size of a text of one or more lines in a font, as the font measures
// its pieces: lines one below the other ("h"; an empty line ended by a
// newline has the height of a blank), or columns of characters side by
// side ("v"; a column as wide as its widest character).
void expected_size(PLfont *font, const std::string &text, int direction, int *w, int *h)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); i++)
        if (i == text.size() || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    *w = *h = 0;
    if (text.empty())
        return;  // no text has no size
    for (size_t k = 0; k < lines.size(); k++) {
        const bool newline = k + 1 < lines.size();
        const std::string &line = lines[k];
        if (direction == 'h') {
            int cx, cy;
            font_extent(font, (line.empty() && newline) ? " " : line.c_str(), &cx, &cy);
            *w = std::max(*w, cx);
            *h += cy;
            continue;
        }
        if (line.empty() && !newline) {
            continue;
        }
        int colw = 0, chh = 0, count = 0;
        if (line.empty()) {
            font_extent(font, " ", &colw, &chh);
            count = 1;
        }
        for (char c : line) {
            const char one[2] = {c, 0};
            int cx, cy;
            font_extent(font, one, &cx, &cy);
            colw = std::max(colw, cx);
            chh = cy;
            count++;
        }
        *w += colw;
        *h = std::max(*h, chh * count);
    }
}

class TextKeptSizesOnXTest : public OnXDevice<ShapesTest, W, H> {
protected:
    void TearDown() override
    {
        GRsetLogHook(nullptr);
        if (dev_ != nullptr) {
            // The first fonts back, and one of them selected, before the
            // fonts made go.
            VOscSelect(screen_);
            dev_->fonts = saved_;
            GRch_size(1, 1);
        }
        for (PLfont *f : made_)
            PLfont_delete(f);
        OnXDevice::TearDown();
    }
    void SetUp() override
    {
        OnXDevice::SetUp();
        dev_ = DDw_current;
        ASSERT_NE(dev_, nullptr);
        saved_ = dev_->fonts;
    }
    // Measures text through the object layer in character size n and checks
    // it against font.
    void check(int n, PLfont *font, const char *text, int direction, const std::string &what)
    {
        int32_t previous = VOgChSize(n);
        int32_t w = -1, h = -1;
        VOgTextsize(text, direction, &w, &h);
        VOgChSize(previous);
        int ew, eh;
        expected_size(font, text, direction, &ew, &eh);
        EXPECT_EQ(w, ew) << what << " '" << text << "' " << (char)direction << " size " << n;
        EXPECT_EQ(h, eh) << what << " '" << text << "' " << (char)direction << " size " << n;
    }
    // Replaces the font of character size n by a font of the given height.
    PLfont *replace(int n, int height)
    {
        PLfont *f = mono_font(height);
        EXPECT_NE(f, nullptr);
        made_.push_back(f);
        dev_->fonts.font[n - 1] = f;
        return f;
    }
    DDw_device *dev_ = nullptr;
    DDwFontTable saved_{};
    std::vector<PLfont *> made_;
};

const char *const kTexts[] = {"Tk", " ", "kT", "Tk", "12345678", "123456789", "W", "WW", "", "a\nbc", "\n", "Tk\n\nk"};

}  // namespace

// The number the front end is given after a selection is that of the font
// the device's context then holds, or 0; a selection the context holds
// already gives one.
TEST_F(TextKeptSizesOnXTest, FontNumberIsTheHeldFont)
{
    for (int n = 1; n <= dev_->fonts.count; n++) {
        for (int k = 0; k < 3; k++) {
            GRch_size(n, n);
            const unsigned long long given = GRch_size_font;
            if (given != 0) {
                EXPECT_EQ(given, PLfont_serial(PLdc_font(dev_->dc))) << "size " << n << " turn " << k;
            }
        }
        EXPECT_EQ(GRch_size_font, PLfont_serial(dev_->fonts.font[n - 1])) << "size " << n << " held";
    }
    // A font of a size replaced is not the context's until it is selected.
    PLfont *made = replace(1, 23);
    GRch_size(2, 2);
    GRch_size(1, 1);
    EXPECT_TRUE(GRch_size_font == 0 || GRch_size_font == PLfont_serial(made));
    GRch_size(1, 1);
    EXPECT_EQ(GRch_size_font, PLfont_serial(made));
}

// Texts, sizes and directions measured in turn, each several times, follow
// the font of their size.
TEST_F(TextKeptSizesOnXTest, SizesFollowStringSizeAndDirection)
{
    for (int turn = 0; turn < 3; turn++)
        for (int n = 1; n <= dev_->fonts.count; n++)
            for (int direction : {'h', 'v'})
                for (const char *text : kTexts)
                    check(n, dev_->fonts.font[n - 1], text, direction, "turn " + std::to_string(turn));
}

// The font of a size replaced (the freed font's place perhaps taken by the
// next) while the sizes measured in the old one are kept: the new font's.
TEST_F(TextKeptSizesOnXTest, FontOfASizeReplaced)
{
    if (dev_->fonts.count < 2)
        GTEST_SKIP() << "one font size only";
    for (int height : {27, 12, 21, 12}) {
        for (const char *text : {"Tk", " ", "Tk\nk"})
            check(2, dev_->fonts.font[1], text, 'h', "before height " + std::to_string(height));
        GRch_size(1, 1);
        if (!made_.empty() && dev_->fonts.font[1] == made_.back()) {
            PLfont_delete(made_.back());
            made_.pop_back();
        }
        PLfont *made = replace(2, height);
        ASSERT_NE(made, nullptr);
        for (int k = 0; k < 2; k++)
            for (const char *text : {" ", "Tk", "Tk\nk"}) {
                check(2, made, text, 'h', "height " + std::to_string(height));
                check(2, made, text, 'v', "height " + std::to_string(height));
            }
    }
    dev_->fonts = saved_;
    check(2, dev_->fonts.font[1], "Tk", 'h', "the first font again");
}

// Two window devices, one with a font of its own for size 2, and a
// metafile device (whose driver gives no font number) measured in turn.
TEST_F(TextKeptSizesOnXTest, DevicesMeasureInTheirOwnFonts)
{
    const std::string file = "/tmp/qn_text_kept_sizes_" + std::to_string(getpid()) + ".mf";
    VOhandle meta = VOscOpen(("METAFILE1:A::O" + file).c_str());
    ASSERT_NE(meta, 0u);
    VOhandle other = VOscOpen(("X0:=" + std::to_string(W / 2) + "x" + std::to_string(H / 2) + "+20+20").c_str());
    ASSERT_NE(other, 0u);
    VOscSelect(other);
    DDw_device *second = DDw_current;
    ASSERT_NE(second, dev_);
    DDwFontTable second_saved = second->fonts;
    PLfont *own = mono_font(25);
    ASSERT_NE(own, nullptr);
    second->fonts.font[std::min(1, second->fonts.count - 1)] = own;
    const int n = std::min(2, second->fonts.count);
    for (int k = 0; k < 4; k++) {
        VOscSelect(screen_);
        check(n, dev_->fonts.font[n - 1], "Tk", 'h', "first device turn " + std::to_string(k));
        check(n, dev_->fonts.font[n - 1], " ", 'h', "first device turn " + std::to_string(k));
        VOscSelect(other);
        check(n, own, "Tk", 'h', "second device turn " + std::to_string(k));
        check(n, own, " ", 'h', "second device turn " + std::to_string(k));
        VOscSelect(meta);
        for (const char *text : {"Tk", " "}) {
            GRch_size(n, n);
            double dw = -1, dh = -1;
            GRtextsize(text, &dw, &dh);
            int32_t previous = VOgChSize(n);
            int32_t w = -1, h = -1;
            VOgTextsize(text, 'h', &w, &h);
            VOgChSize(previous);
            EXPECT_EQ(w, (int32_t)dw) << "metafile '" << text << "' turn " << k;
            EXPECT_EQ(h, (int32_t)dh) << "metafile '" << text << "' turn " << k;
        }
    }
    second->fonts = second_saved;
    VOscSelect(other);
    VOscClose();
    PLfont_delete(own);
    VOscSelect(meta);
    VOscClose();
    std::remove(file.c_str());
    VOscSelect(screen_);
}

namespace {

// The points text is drawn at, as the log seam hands them over.
std::vector<GRpoint> moves;
int texts_drawn = 0;
void record(const GRlogRecord *r)
{
    if (r->code == GR_OP_MOVE && r->point[0] != nullptr)
        moves.push_back(*r->point[0]);
    if (r->code == GR_OP_TEXT)
        texts_drawn++;
}

}  // namespace

// A centred text drawn again and again, its string, character size and the
// font of its size changed between the drawings: it is drawn where the
// font's sizes put it (the text's half size left and up of the anchor, less
// a blank's height), and a text object's box is the font's size of it.
TEST_F(TextKeptSizesOnXTest, DrawnWhereTheFontPutsIt)
{
    struct Step {
        const char *what;
        const char *text;
        int size;
        int height;  // 0: the font of the size kept
    } steps[] = {
        {"first", "Tk", 2, 0},          {"again", "Tk", 2, 0},         {"other string", "kTq", 2, 0},
        {"back", "Tk", 2, 0},           {"other size", "Tk", 1, 0},    {"font replaced", "Tk", 2, 26},
        {"again in it", "Tk", 2, 0},    {"replaced again", "Tk", 2, 13}, {"blank", " ", 2, 0},
    };
    VOhandle anchor = held_point(80, 60);
    VOhandle tx = VOtxReference(VOtxCreate("Tk", anchor, nullptr));
    ASSERT_NE(tx, 0u);
    GRsetLogHook(record);
    for (const Step &s : steps) {
        if (s.height != 0)
            replace(s.size, s.height);
        PLfont *font = dev_->fonts.font[std::min(s.size, dev_->fonts.count) - 1];
        int tw, th, bw, bh;
        font_extent(font, s.text, &tw, &th);
        font_extent(font, " ", &bw, &bh);
        moves.clear();
        texts_drawn = 0;
        const double at[2] = {80, 60};
        int32_t previous = VOgChSize(s.size);
        VOgText(s.text, at, 'h', 16, nullptr, nullptr);
        VOgChSize(previous);
        ASSERT_EQ(texts_drawn, 1) << s.what;
        ASSERT_EQ(moves.size(), 1u) << s.what;
        EXPECT_EQ(moves[0].x, 80 - tw / 2) << s.what;
        EXPECT_EQ(moves[0].y, 60 + th / 2 - bh) << s.what;
        // The text object in the same string and size.
        VOtxSetString(tx, s.text);
        VOattr a;
        VOuAtInit(&a);
        a.textSize = (uint8_t)s.size;
        VOtxAtSet(tx, &a);
        double box[4], pixel[4];
        VOtxBox(tx, box, pixel);
        EXPECT_EQ(pixel[2] - pixel[0], tw) << s.what;
        EXPECT_EQ(pixel[3] - pixel[1], th) << s.what;
    }
    GRsetLogHook(nullptr);
    VOtxDereference(tx);
}

// A text object erased and drawn frame after frame (as a live display does
// it) with its string (also one of the same length in the same buffer),
// direction, character size, the font of its size or the device changed
// between the frames: the box its drawing notes and the place each drawing
// (the erasing one too) puts the text at are those the font of its size
// gives the string it has at that drawing.
TEST_F(TextKeptSizesOnXTest, ObjectFramesFollowEveryChange)
{
    if (dev_->fonts.count < 2)
        GTEST_SKIP() << "one font size only";
    struct Step {
        const char *what;
        const char *string;  // null: kept
        int direction;       // 0: kept
        int size;            // 0: kept
        int height;          // a font of this height for the text's size first; 0: none
        bool other_device;   // a frame on another device in between
    } steps[] = {
        {"first", nullptr, 0, 0, 0, false},
        {"nothing changed", nullptr, 0, 0, 0, false},
        {"same length", "kT", 0, 0, 0, false},
        {"longer", "Tkq", 0, 0, 0, false},
        {"shorter again", "Tk", 0, 0, 0, false},
        {"vertical", nullptr, 'v', 0, 0, false},
        {"horizontal", nullptr, 'h', 0, 0, false},
        {"other size", nullptr, 0, 1, 0, false},
        {"back to size 2", nullptr, 0, 2, 0, false},
        {"font of the size replaced", nullptr, 0, 0, 26, false},
        {"kept in it", nullptr, 0, 0, 0, false},
        {"replaced again", nullptr, 0, 0, 13, false},
        {"a frame on another device", nullptr, 0, 0, 0, true},
        {"last", "Tk", 0, 0, 0, false},
    };
    VOhandle other = VOscOpen(("X0:=" + std::to_string(W / 2) + "x" + std::to_string(H / 2) + "+20+20").c_str());
    ASSERT_NE(other, 0u);
    VOscSelect(other);
    DDw_device *second = DDw_current;
    DDwFontTable second_saved = second->fonts;
    PLfont *own = mono_font(31);
    ASSERT_NE(own, nullptr);
    second->fonts.font[1] = own;
    VOscSelect(screen_);

    VOhandle anchor = held_point(60, 50);
    VOattr a;
    VOuAtInit(&a);
    a.textSize = 2;
    VOhandle tx = VOtxReference(VOtxCreate("Tk", anchor, &a));
    ASSERT_NE(tx, 0u);
    VOhandle other_tx = VOtxReference(VOtxCreate("Tk", anchor, &a));
    ASSERT_NE(other_tx, 0u);
    double at[2];
    VOptXfGet(anchor, xf_, at);
    // The size of the string in the font, and where the text is drawn when
    // it is horizontal: centred on the anchor, less a blank's height.
    auto expected = [&](PLfont *font, const char *s, int direction, GRpoint *p, int *w, int *h) {
        expected_size(font, s, direction, w, h);
        int bw, bh;
        font_extent(font, " ", &bw, &bh);
        p->x = at[0] - *w / 2;
        p->y = at[1] + *h / 2 - bh;
    };
    GRsetLogHook(record);
    bool first = true;
    for (const Step &s : steps) {
        VOevalCtx ctx{xf_, nullptr, 0, nullptr, 0, 0};
        VOattr now;
        VOtxAtGet(tx, &now);
        // A font replaced before the erasing drawing, which then draws in
        // the new one.
        if (s.height)
            replace(std::min((int)now.textSize, dev_->fonts.count), s.height);
        PLfont *font = dev_->fonts.font[std::min((int)now.textSize, dev_->fonts.count) - 1];
        GRpoint p;
        int w, h;
        if (!first && now.textDirection == 'h') {
            // The erasing drawing, in the state before the change.
            expected(font, VOtxGetString(tx), 'h', &p, &w, &h);
            moves.clear();
            EXPECT_EQ(VOobEval(tx, 5, &ctx, nullptr), 1) << s.what;
            ASSERT_EQ(moves.size(), 1u) << s.what << " erased";
            EXPECT_EQ(moves[0].x, p.x) << s.what << " erased";
            EXPECT_EQ(moves[0].y, p.y) << s.what << " erased";
        } else if (!first) {
            EXPECT_EQ(VOobEval(tx, 5, &ctx, nullptr), 1) << s.what;
        }
        first = false;
        if (s.string)
            VOtxSetString(tx, s.string);
        VOattr change;
        VOuAtInit(&change);
        if (s.direction)
            change.textDirection = (uint8_t)s.direction;
        if (s.size)
            change.textSize = (uint8_t)s.size;
        VOtxAtSet(tx, &change);
        VOtxAtGet(tx, &now);
        if (s.other_device) {
            VOscSelect(other);
            VOevalCtx there{xf_, nullptr, 0, nullptr, 0, 0};
            moves.clear();
            EXPECT_EQ(VOobEval(tx, 15, &there, nullptr), 1) << s.what;
            EXPECT_EQ(VOobEval(tx, 5, &there, nullptr), 1) << s.what;
            EXPECT_EQ(VOobEval(other_tx, 15, &there, nullptr), 1) << s.what;
            expected(own, VOtxGetString(tx), 'h', &p, &w, &h);
            ASSERT_EQ(moves.size(), 3u) << s.what;
            for (const GRpoint &m : moves) {
                EXPECT_EQ(m.x, p.x) << s.what << " there";
                EXPECT_EQ(m.y, p.y) << s.what << " there";
            }
            VOscSelect(screen_);
        }
        font = dev_->fonts.font[std::min((int)now.textSize, dev_->fonts.count) - 1];
        expected(font, VOtxGetString(tx), now.textDirection, &p, &w, &h);
        moves.clear();
        EXPECT_EQ(VOobEval(tx, 15, &ctx, nullptr), 1) << s.what;
        if (now.textDirection == 'h') {
            ASSERT_EQ(moves.size(), 1u) << s.what;
            EXPECT_EQ(moves[0].x, p.x) << s.what;
            EXPECT_EQ(moves[0].y, p.y) << s.what;
        }
        // The noted box holds the text's with a pixel more on every side.
        const double *box = VOobGetBoxDspEnv(tx);
        ASSERT_NE(box, nullptr) << s.what;
        EXPECT_EQ(box[2] - box[0], w + 2) << s.what;
        EXPECT_EQ(box[3] - box[1], h + 2) << s.what;
    }
    GRsetLogHook(nullptr);
    VOtxDereference(other_tx);
    VOtxDereference(tx);
    second->fonts = second_saved;
    VOscSelect(other);
    VOscClose();
    PLfont_delete(own);
    VOscSelect(screen_);
}
