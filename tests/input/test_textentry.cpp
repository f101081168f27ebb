// The one-line text entry driven through its key request: typing and the
// edit keys, the bell of a full field on standard output, Cancel and
// Restore going back to the text at data reset, scrolling of a long text,
// the caret styles of "Carat.flag", right-to-left fields, a box too
// narrow for one cell, and the setup failures.
#include "input_fixture.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/location_fixture.h"
#include "qn_registry.h"
#include "qn_textentry.h"
#include "qn_vardesc.h"
#include "qnkit/core/core_internal.h"

using namespace intest;

namespace {

// Words of the class kept in the specific part (see textentry.cpp).
enum { W_MOVABLE = 2, W_STYLE = 3, W_CURSOR = 4, W_PREVTAIL = 5, W_CARETCELL = 6, W_CELLS = 7, W_CELLW = 13 };
constexpr char BEL = 7;

class TextEntryTest : public InputTest {
protected:
    void SetUp() override
    {
        live_ = {VOdqStatistic(99), VOreStatistic(99), VOtxStatistic(99), VOxfStatistic(99)};
        InputTest::SetUp();
        mftest::reset_frontend();
        PLdisplay_set_headless(1);
        GXset_devtype_maker("X", DDw_make_table);
        screen_ = VOscOpen("X:=400x200+0+0");
        ASSERT_NE(screen_, 0u);
    }
    void TearDown() override
    {
        for (VOhandle ob : held_)
            VOinReset(ob);
        for (VOhandle dr : drawings_)
            VOdrDereference(dr);
        for (VOhandle lo : locations_)
            VOloDestroy(lo);
        InputTest::TearDown();
        std::vector<int32_t> now = {VOdqStatistic(99), VOreStatistic(99), VOtxStatistic(99), VOxfStatistic(99)};
        EXPECT_EQ(now, live_) << "deques, rectangles, texts and transforms left";
        if (VOscValid(screen_)) {
            VOscSelect(screen_);
            VOscClose();
        }
        mftest::reset_frontend();
        PLdisplay_set_headless(0);
    }

    VOhandle templ()
    {
        VOhandle dr = VOdrReference(VOdrCreate());
        drawings_.push_back(dr);
        return dr;
    }
    static void rect(VOhandle dr, const char *name, double x0, double y0, double x1, double y1)
    {
        VOattr a;
        VOuAtInit(&a);
        a.fillStatus = 'u';
        VOdrObAddNamed(dr, VOreCreate(VOptCreate(119, x0, y0, 0), VOptCreate(119, x1, y1, 0), &a), name);
    }
    static void text(VOhandle dr, const char *name, const char *s, double x, double y)
    {
        VOdrObAddNamed(dr, VOtxCreate(s, VOptCreate(119, x, y, 0), nullptr), name);
    }
    // A text template 0..300 x 0..30 with the echo row x0..x1, and the
    // flags given as name, text pairs.
    VOhandle text_template(std::vector<std::pair<const char *, const char *>> flags = {}, double x0 = 5,
                           double x1 = 295)
    {
        VOhandle dr = templ();
        rect(dr, "Layout.area", 0, 0, 300, 30);
        rect(dr, "Text_Echo.area", x0, 5, x1, 25);
        text(dr, "Text_Echo.text", "M", 150, 15);
        rect(dr, "Flags.area", 400, 0, 500, 100);
        double y = 10;
        for (auto &f : flags) {
            text(dr, f.first, f.second, 410, y);
            y += 10;
        }
        return dr;
    }
    // An entry over 10..310 x 10..40 on the text (capacity bytes with
    // the terminator), with the template or none.
    VOhandle entry(char *textBuf, int32_t capacity, VOhandle tp)
    {
        VOhandle ob = input(nullptr, 10, 10, 310, 40);
        VOinTechnique(ob, VOitCreate(VNtextClass, tp));
        if (textBuf) {
            VDP *vd = VPvdcreate(textBuf, 9);
            VPvddim(vd, 1, 1, capacity);
            VOinPutVarList(ob, &vd, 1);
        }
        return ob;
    }
    bool draw(VOhandle ob) { return VOinEval(ob, 15, &ctx_, nullptr) == 1 && VOinIsDrawn(ob); }

    // A key (or button 1..3) at a point inside the entry; the answer.
    int32_t press(int32_t key, double x = 20, double y = 25)
    {
        VOhandle lo = VOloReference(VOloCreate());
        locations_.push_back(lo);
        VOloSetup(lo, key, x, y, 0);
        return VUerHandleLocEvent(lo);
    }
    int32_t type(const char *s)
    {
        int32_t r = 0;
        for (; *s; s++)
            r = press((unsigned char)*s);
        return r;
    }
    // A report of a button child (1 Done, 2 Cancel, 3 Restore, 4 Clear).
    static int32_t button(VOhandle ob, int32_t label)
    {
        VNXmessage m{label, 106, 0, 0, 0};
        return VNtextInput(ob, nullptr, reinterpret_cast<intptr_t>(&m), 0);
    }
    static int32_t word(VOhandle ob, int w) { return (int32_t)VOinGetData(ob)->classWords[w]; }

    // The drawing commands (texts, lines, frames, colours) of one key on
    // the entry, caught on a metafile device selected around it.
    std::vector<std::string> drawn_by(VOhandle ob, int32_t key, double x = 20)
    {
        mftest::TempDir dir;
        mftest::Metafile mf(dir);
        int old = -1;
        GRcurrent_dev(&old);
        if (!mf.open())
            return {"no metafile"};
        VOhandle lo = VOloReference(VOloCreate());
        locations_.push_back(lo);
        VOloSetup(lo, key, x, 25, 0);
        int32_t request = 0;   // any request: the key came through one
        VNtextInput(ob, reinterpret_cast<VUerRequest *>(&request), 1001, lo);
        std::string bytes = mf.close();
        GRselect(old);
        std::vector<std::string> lines;
        for (const std::string &l : mftest::describe(mftest::decode(bytes)))
            if (std::strchr("tvVCcR", l[0]))
                lines.push_back(l);
        return lines;
    }

    std::vector<VOhandle> drawings_, locations_;
    VOhandle screen_ = 0;
    std::vector<int32_t> live_;
};

TEST_F(TextEntryTest, TheClassWordIsRegistered)
{
    EXPECT_EQ(VNtext, &VNtextClass);
    VNclass t{};
    ASSERT_EQ(VNtextClass(&t), &t);
    EXPECT_EQ(t.takedata, &VNtextTakeData);
    EXPECT_EQ(t.input, &VNtextInput);
}

// Typing goes in at the caret and reaches the variable at once; return
// ends the input.
TEST_F(TextEntryTest, TypingWritesTheVariableAndReturnEnds)
{
    char buf[16] = "ab";
    VOhandle ob = entry(buf, sizeof buf, text_template());
    ASSERT_TRUE(draw(ob));
    EXPECT_GT(word(ob, W_CELLS), 0);
    EXPECT_EQ(word(ob, W_CURSOR), 2) << "a new text puts the caret at its end";
    EXPECT_EQ(type("cd"), VN_ACCEPT);
    EXPECT_STREQ(buf, "abcd");
    EXPECT_EQ(word(ob, W_CURSOR), 4);
    for (int32_t k : {13, 27, 10})
        EXPECT_EQ(press(k), VN_DONE) << "key " << k;
    EXPECT_STREQ(buf, "abcd");
}

// The editing keys, each from a text with the caret at a given place:
// the text, the caret and the result afterwards.
TEST_F(TextEntryTest, EditingKeys)
{
    const struct {
        const char *name;
        std::vector<int32_t> keys;   // after the text, caret at its end
        const char *text;
        int32_t cursor;
    } cases[] = {
        {"erase", {8}, "hello worl", 10},
        {"tab to start then type", {9, 'X'}, "Xhello world", 1},
        {"ctrl-K to end", {9, 11}, "hello world", 11},
        {"back and forward", {14, 14, 12}, "hello world", 10},
        {"delete current", {9, 22}, "ello world", 0},
        {"previous word", {15}, "hello world", 5},
        {"delete previous word", {23}, "hello", 5},
        {"delete word forward", {9, 5}, " world", 0},
        {"next word", {9, 16}, "hello world", 4},
        {"kill clears", {21}, "", 0},
        {"insert mode stays", {9, 28, 'A', 'B'}, "BAhello world", 0},
        {"left arrow", {0xFF51}, "hello world", 10},
        {"up arrow to start", {0xFF52, 0xFF53}, "hello world", 1},
        {"down arrow to end", {9, 0xFF54}, "hello world", 11},
    };
    for (auto &c : cases) {
        char buf[32] = "hello world";
        VOhandle ob = entry(buf, sizeof buf, text_template());
        ASSERT_TRUE(draw(ob));
        for (int32_t k : c.keys)
            EXPECT_EQ(press(k), VN_ACCEPT) << c.name << " key " << k;
        EXPECT_STREQ(buf, c.text) << c.name;
        EXPECT_EQ(word(ob, W_CURSOR), c.cursor) << c.name;
        VOinReset(ob);
    }
}

// A full field (capacity - 1 characters), impossible moves and unknown
// control keys: the bell on standard output, the text kept.
TEST_F(TextEntryTest, RefusedKeysRingTheBell)
{
    const struct {
        const char *flags;
        int32_t key;
        int32_t result;
        std::string out;
    } cases[] = {
        {nullptr, 'x', VN_ACCEPT, std::string(1, BEL)},     // full
        {nullptr, 12, VN_ACCEPT, std::string(1, BEL)},      // forward at the end
        {nullptr, 16, VN_ACCEPT, std::string(1, BEL)},      // no next word
        {"Bell: no", 'x', VN_ACCEPT, ""},
        {nullptr, 2, VN_NOT_HANDLED, ""},                   // another control
        {nullptr, 0xFF55, VN_NOT_HANDLED, ""},              // a function key without a meaning
    };
    for (auto &c : cases) {
        char buf[4] = "abc";
        std::vector<std::pair<const char *, const char *>> flags;
        if (c.flags)
            flags.push_back({"Bell.flag", c.flags});
        VOhandle ob = entry(buf, sizeof buf, text_template(flags));
        ASSERT_TRUE(draw(ob));
        testing::internal::CaptureStdout();
        int32_t r = VNtextInput(ob, reinterpret_cast<VUerRequest *>(&buf), 1001, [&] {
            VOhandle lo = VOloReference(VOloCreate());
            locations_.push_back(lo);
            VOloSetup(lo, c.key, 20, 25, 0);
            return lo;
        }());
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(r, c.result) << "key " << c.key;
        EXPECT_EQ(out, c.out) << "key " << c.key;
        EXPECT_STREQ(buf, "abc");
        VOinReset(ob);
    }
}

// Cancel goes back to the text at data reset and ends with 4; Restore
// does the same and goes on; Clear empties; Done ends with 2.
TEST_F(TextEntryTest, CancelRestoreClearAndDone)
{
    const struct {
        int32_t label;
        int32_t result;
        const char *text;
    } cases[] = {
        {2, VN_CANCEL, "start"}, {3, VN_ACCEPT, "start"}, {4, VN_ACCEPT, ""}, {1, VN_DONE, "start!"},
    };
    for (auto &c : cases) {
        char buf[16] = "start";
        VOhandle ob = entry(buf, sizeof buf, text_template());
        ASSERT_TRUE(draw(ob));
        type("!");
        ASSERT_STREQ(buf, "start!");
        EXPECT_EQ(button(ob, c.label), c.result) << "label " << c.label;
        EXPECT_STREQ(buf, c.text) << "label " << c.label;
        EXPECT_EQ(word(ob, W_CURSOR), (int32_t)std::strlen(c.text));
        VOinReset(ob);
    }
    char buf[16] = "start";
    VOhandle ob = entry(buf, sizeof buf, text_template());
    ASSERT_TRUE(draw(ob));
    VNXmessage other{2, 105, 0, 0, 0};
    EXPECT_EQ(VNtextInput(ob, nullptr, reinterpret_cast<intptr_t>(&other), 0), VN_NOT_HANDLED);
}

// A text longer than the row scrolls so that the caret sits in the middle
// cell; the start of the text shows again at the start.
TEST_F(TextEntryTest, LongTextScrollsAroundTheCaret)
{
    char buf[128];
    std::memset(buf, 'a', 100);
    buf[100] = 0;
    VOhandle ob = entry(buf, sizeof buf, text_template({}, 5, 60));
    ASSERT_TRUE(draw(ob));
    int32_t cells = word(ob, W_CELLS);
    ASSERT_GT(cells, 1);
    ASSERT_LT(cells, 100);
    SDP *s = VOinGetData(ob);
    EXPECT_EQ(s->firstShown, 100 - cells + 1) << "the caret at the end shows in the last cell";
    EXPECT_EQ(word(ob, W_CARETCELL), cells - 1);
    press(9);
    EXPECT_EQ(s->firstShown, 0);
    EXPECT_EQ(word(ob, W_CARETCELL), 0);
    for (int i = 0; i < 50; i++)
        press(12);
    EXPECT_EQ(s->firstShown, 50 - cells / 2);
    EXPECT_EQ(word(ob, W_CARETCELL), cells / 2);
}

// "Carat.flag" chooses the caret; ": No" also fixes the caret, so the
// moving keys are not handled.
TEST_F(TextEntryTest, CaretStyles)
{
    const struct {
        const char *flag;
        int32_t style;
        int32_t movable;
    } cases[] = {
        {nullptr, 1, 1},           {"Carat: No", 0, 0},  {"Carat: Reverse", 1, 1}, {"Carat: Box", 2, 1},
        {"Carat: Bar", 3, 1},      {"Carat: Underscore", 4, 1}, {"Carat: Other", 1, 1},
    };
    for (auto &c : cases) {
        char buf[16] = "abc";
        std::vector<std::pair<const char *, const char *>> flags;
        if (c.flag)
            flags.push_back({"Carat.flag", c.flag});
        VOhandle ob = entry(buf, sizeof buf, text_template(flags));
        ASSERT_TRUE(draw(ob));
        const char *name = c.flag ? c.flag : "none";
        EXPECT_EQ(word(ob, W_STYLE), c.style) << name;
        EXPECT_EQ(word(ob, W_MOVABLE), c.movable) << name;
        EXPECT_EQ(word(ob, W_CARETCELL), 3) << name;
        EXPECT_EQ(press(14), c.movable ? VN_ACCEPT : VN_NOT_HANDLED) << name;
        EXPECT_EQ(word(ob, W_CURSOR), c.movable ? 2 : 3) << name;
        EXPECT_EQ(press(8), VN_ACCEPT) << name << ": erasing needs no caret movement";
        EXPECT_STREQ(buf, c.movable ? "ac" : "ab") << name;
        VOinReset(ob);
    }
}

// Each caret drawn: "Back" on "abc" takes the old caret off the blank
// cell after the text (cell 3) and puts it on the "c" (cell 2). The box,
// bar and underscore are drawn over in the background colour first; the
// reverse caret redraws its character in exchanged colours.
TEST_F(TextEntryTest, CaretStylesDraw)
{
    const std::string fore = "C 16777343", back = "C 16777216";
    const struct {
        const char *flag;
        std::string erased, placed;   // the old caret's shape, the new one's
    } cases[] = {
        {"Carat: Box", "V 5 44,17 52,17 52,32 44,32 44,17", "V 5 36,17 44,17 44,32 36,32 36,17"},
        {"Carat: Bar", "v 44,17 44,32", "v 36,17 36,32"},
        {"Carat: Underscore", "v 44,17 52,17", "v 36,17 44,17"},
        {"Carat: Reverse", "t 44,17 \" \"", "t 36,17 \"c\""},
    };
    for (auto &c : cases) {
        char buf[16] = "abc";
        VOhandle ob = entry(buf, sizeof buf, text_template({{"Carat.flag", c.flag}}));
        ASSERT_TRUE(draw(ob));
        std::vector<std::string> lines = drawn_by(ob, 14);
        auto at = [&](const std::string &l) { return std::find(lines.begin(), lines.end(), l) - lines.begin(); };
        // The colour set last before line i.
        auto colour = [&](ptrdiff_t i) {
            while (--i >= 0)
                if (lines[(size_t)i][0] == 'C')
                    return lines[(size_t)i];
            return std::string();
        };
        ptrdiff_t e = at(c.erased), p = at(c.placed);
        ASSERT_LT(e, (ptrdiff_t)lines.size()) << c.flag;
        ASSERT_LT(p, (ptrdiff_t)lines.size()) << c.flag;
        EXPECT_LT(e, p) << c.flag;
        EXPECT_EQ(colour(e), c.flag[7] == 'R' ? fore : back) << c.flag;
        EXPECT_EQ(colour(p), c.flag[7] == 'R' ? back : fore) << c.flag;
        EXPECT_EQ(word(ob, W_CARETCELL), 2) << c.flag;
        VOinReset(ob);
    }
    char buf[16] = "abc";
    VOhandle ob = entry(buf, sizeof buf, text_template({{"Carat.flag", "Carat: No"}}));
    ASSERT_TRUE(draw(ob));
    std::vector<std::string> typed = drawn_by(ob, 'd');
    EXPECT_EQ(std::count_if(typed.begin(), typed.end(), [](const std::string &l) { return l[0] != 'C' && l[0] != 'c'; }),
              1) << "without a caret only the typed character is drawn";
}

// A press of button 1 puts the caret under the cell pressed, never past
// the end of the text.
TEST_F(TextEntryTest, ButtonOnePlacesTheCaret)
{
    char buf[16] = "abcdef";
    VOhandle ob = entry(buf, sizeof buf, text_template());
    ASSERT_TRUE(draw(ob));
    SDP *s = VOinGetData(ob);
    int32_t cw = word(ob, W_CELLW);
    ASSERT_GT(cw, 0);
    EXPECT_EQ(press(1, s->value + 2.5 * cw, 25), VN_ACCEPT);
    EXPECT_EQ(word(ob, W_CURSOR), 2);
    EXPECT_EQ(press(1, 300, 25), VN_ACCEPT);
    EXPECT_EQ(word(ob, W_CURSOR), 6) << "past the text: the end";
    EXPECT_STREQ(buf, "abcdef");
}

// Right to left: the variable holds the text reversed, typing goes at
// the caret in typing order, the arrows swap, Restore gives back the
// variable's own text.
TEST_F(TextEntryTest, RightToLeftStoresReversedAndSwapsArrows)
{
    char buf[16] = "cba";
    VOhandle ob = entry(buf, sizeof buf, text_template({{"Direction.flag", "Direction: R_to_L"}}));
    ASSERT_TRUE(draw(ob));
    SDP *s = VOinGetData(ob);
    EXPECT_STREQ(s->editBuffer, "abc");
    type("d");
    EXPECT_STREQ(buf, "dcba");
    EXPECT_EQ(press(0xFF53), VN_ACCEPT);   // right: back
    EXPECT_EQ(word(ob, W_CURSOR), 3);
    EXPECT_EQ(press(0xFF52), VN_ACCEPT);   // up: the end
    EXPECT_EQ(word(ob, W_CURSOR), 4);
    EXPECT_EQ(button(ob, 3), VN_ACCEPT);
    EXPECT_STREQ(buf, "cba") << "restore leaves the variable as it was";
    EXPECT_STREQ(s->editBuffer, "abc");
}

// An echo box narrower than one cell holds no cells: no caret is placed
// and nothing is drawn, but the keys still edit the variable.
TEST_F(TextEntryTest, NarrowEchoBoxPlacesNoCaret)
{
    char buf[16] = "abc";
    VOhandle ob = entry(buf, sizeof buf, text_template({}, 5, 6));
    ASSERT_TRUE(draw(ob));
    EXPECT_EQ(word(ob, W_CELLS), 0);
    EXPECT_EQ(word(ob, W_CARETCELL), -1);
    EXPECT_EQ(word(ob, W_PREVTAIL), -1);
    EXPECT_EQ(type("d"), VN_ACCEPT);
    EXPECT_EQ(press(1, 11, 25), VN_ACCEPT);
    EXPECT_EQ(press(14), VN_ACCEPT);
    EXPECT_STREQ(buf, "abcd");
    EXPECT_EQ(word(ob, W_CARETCELL), -1);
    EXPECT_EQ(VOinGetData(ob)->firstShown, 0);
    for (int32_t key : {(int32_t)'e', 14, 8, 1}) {
        std::vector<std::string> lines = drawn_by(ob, key, 11);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string &l) { return l[0] != 'C' && l[0] != 'c'; }),
                  0) << "key " << key;
    }
    EXPECT_STREQ(buf, "abed") << "typed at the caret, back, erased before it";
}

// Without a template the whole object box is the echo box.
TEST_F(TextEntryTest, WithoutATemplateTheObjectIsTheRow)
{
    char buf[16] = "abc";
    VOhandle ob = entry(buf, sizeof buf, 0);
    ASSERT_TRUE(draw(ob));
    EXPECT_GT(word(ob, W_CELLS), 0);
    type("x");
    EXPECT_STREQ(buf, "abcx");
}

// Setup fails without a variable and with another class's template.
TEST_F(TextEntryTest, SetupFailures)
{
    VOhandle none = entry(nullptr, 0, text_template());
    EXPECT_FALSE(draw(none));
    char buf[16] = "abc";
    VOhandle foreign = entry(buf, sizeof buf, text_template({{"VNtype.flag", "VNtype: VNslider"}}));
    EXPECT_FALSE(draw(foreign));
    VOhandle own = entry(buf, sizeof buf, text_template({{"VNtype.flag", "VNtype: VNtext"}}));
    EXPECT_TRUE(draw(own));
}

} // namespace

namespace {

// A long run of mixed keys on a small field, in both directions: the text
// never outgrows its capacity, the caret stays inside the text and the
// variable always holds the buffer (reversed for right to left).
TEST_F(TextEntryTest, MixedKeysKeepTheFieldSound)
{
    const int32_t keys[] = {'a', 'b', ' ', 0xC3, 1, 5, 6, 7, 8, 12, 14, 15, 16, 18, 21, 22, 23, 24, 28,
                            9, 11, 0xFF51, 0xFF52, 0xFF53, 0xFF54, 2, 3, 'z'};
    for (const char *dir : {"Direction: L_to_R", "Direction: R_to_L"}) {
        char buf[8] = "ab cd";
        VOhandle ob = entry(buf, sizeof buf,
                            text_template({{"Direction.flag", dir}, {"Bell.flag", "Bell: no"}, {"Flash.flag", "Flash: no"}},
                                          5, 40));
        ASSERT_TRUE(draw(ob));
        SDP *s = VOinGetData(ob);
        uint32_t seed = 12345;
        for (int i = 0; i < 3000; i++) {
            seed = seed * 1103515245u + 12345u;
            int32_t key = keys[(seed >> 16) % (sizeof keys / sizeof keys[0])];
            VOhandle lo = VOloReference(VOloCreate());
            VOloSetup(lo, key, 15 + (double)((seed >> 8) % 40), 25, 0);
            int32_t request = 0;
            VNtextInput(ob, reinterpret_cast<VUerRequest *>(&request), 1001, lo);
            VOloDestroy(lo);
            ASSERT_LT(std::strlen(s->editBuffer), sizeof buf) << dir << " key " << key;
            ASSERT_LE(word(ob, W_CURSOR), (int32_t)std::strlen(s->editBuffer)) << dir << " key " << key;
            ASSERT_GE(word(ob, W_CURSOR), 0);
            std::string shown = s->editBuffer;
            if (dir[11] == 'R')
                shown.assign(shown.rbegin(), shown.rend());
            ASSERT_EQ(std::string(buf), shown) << dir << " key " << key;
        }
        VOinReset(ob);
    }
}

} // namespace
