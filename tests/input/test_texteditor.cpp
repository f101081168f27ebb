// The text editor's engine driven by keys as the input method hands them
// on: typing and write-back, the Ctrl-X prefix, copy, cut and paste in the
// three region shapes, the help round trip, read-only refusals, an edit
// too long for the variable undone, restore, the bell, and the scroll
// values of empty lines; and the class set up over a variable.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "input_fixture.h"
#include "runtime/location_fixture.h"
#include "qn_registry.h"
#include "qnkit/core/core_internal.h"
#include "qn_memory.h"
#include "qn_string.h"
#include "qn_texteditor.h"
#include "qn_vardesc.h"
#include "qnkit/input/texteditor_internal.h"

namespace {

constexpr int ctl(char c)
{
    return c & 0x1f;
}
constexpr int32_t kLeft = 0xFF51, kUp = 0xFF52, kRight = 0xFF53, kDown = 0xFF54;

// An editor over a text with a buffer of the capacity, no object and no
// text area; the view is 10 rows of 40 columns.
class Editor {
public:
    explicit Editor(const char *text, int32_t capacity = 256, const char *initial = nullptr)
        : initial_(initial ? initial : text)
    {
        t.direction = 1;
        t.caret = 1;
        t.bell = 1;
        t.buffer = static_cast<char *>(VUmalloc((size_t)capacity));
        std::snprintf(t.buffer, (size_t)capacity, "%s", text);
        t.capacity = capacity;
        t.initial = const_cast<char *>(initial_.c_str());
        t.ed = te_record_create(text, 1);
        t.ed->rows = 10;
        t.ed->columns = 40;
        te_keys_init(&t);
    }
    ~Editor()
    {
        te_pop_all(&t);
        te_record_free(t.ed);
        VUfree(t.buffer);
        if (t.saved)
            VUfree(t.saved);
        if (t.restore)
            VUfree(t.restore);
    }
    // One key press and its end of input; the result.
    int32_t key(int32_t k, int32_t sym = 0)
    {
        t.refused = 0;
        te_key(&t, 1, k, sym, 0);
        int32_t result = te_end_input(&t);
        last_refused = t.refused != 0;
        return result;
    }
    int32_t keys(const std::string &s)
    {
        int32_t r = 0;
        for (char c : s)
            r = key((unsigned char)c);
        return r;
    }
    std::string lines() const
    {
        std::string s;
        for (int32_t i = 0; i < te_count(t.ed); i++)
            s += (i ? "\n" : "") + std::string(te_line(t.ed, i));
        return s;
    }
    std::string buffer() const { return t.buffer; }
    void at(int32_t line, int32_t column)
    {
        t.ed->line = line;
        t.ed->column = column;
    }
    void mark(int32_t shape, int32_t l1, int32_t c1, int32_t l2, int32_t c2)
    {
        t.ed->shape = shape;
        t.ed->region[0] = l1, t.ed->region[1] = c1, t.ed->region[2] = l2, t.ed->region[3] = c2;
        t.ed->marked = 1;
    }
    std::vector<std::string> paste() const
    {
        std::vector<std::string> v;
        for (int32_t i = 0; t.ed->paste && i < VUslLength(t.ed->paste); i++)
            v.push_back(VUslList(t.ed->paste)[i]);
        return v;
    }

    TeInst t{};
    bool last_refused = false;

private:
    std::string initial_;
};

// Counts BEL characters written to standard output while fn runs.
template <class Fn>
int bells(Fn fn)
{
    testing::internal::CaptureStdout();
    fn();
    std::string out = testing::internal::GetCapturedStdout();
    int n = 0;
    for (char c : out)
        n += c == 7;
    return n;
}

TEST(TextEditorEngine, TypingAndLineBreaksWriteTheWholeTextBack)
{
    Editor e("");
    EXPECT_EQ(e.keys("ab\rcd\nef"), 1);
    EXPECT_EQ(e.buffer(), "ab\ncd\nef");
    // Back over the break joins the lines again (Ctrl-H at column 0).
    e.at(1, 0);
    e.key(8);
    EXPECT_EQ(e.buffer(), "abcd\nef");
    EXPECT_EQ(e.t.ed->line, 0);
    EXPECT_EQ(e.t.ed->column, 2);
    // Overwrite mode replaces, and at the line's end inserts.
    e.key(ctl('I'));
    e.at(0, 1);
    e.keys("XYZ");
    EXPECT_EQ(e.buffer(), "aXYZ\nef");
}

TEST(TextEditorEngine, CursorCommandsAndWordScans)
{
    Editor e("one two3 four\nx");
    struct Case {
        int32_t key, sym, line, column;
    } cases[] = {
        {ctl('P'), 0, 0, 3},   // next word: stops on the blank
        {ctl('P'), 0, 0, 8},
        {ctl('O'), 0, 0, 3},   // previous word: back to the blank before "two3"
        {ctl('G'), 0, 0, 13},
        {ctl('L'), 0, 1, 0},   // forward past the end goes to the next line
        {0, kLeft, 0, 13},     // and back
        {0, kDown, 1, 1},      // column clamped to the short line
        {0, kUp, 0, 1},
        {ctl('F'), 0, 0, 0},
        {0, kRight, 0, 1},
    };
    for (const Case &c : cases) {
        e.key(c.key, c.sym);
        EXPECT_EQ(e.t.ed->line, c.line) << c.key << "/" << c.sym;
        EXPECT_EQ(e.t.ed->column, c.column) << c.key << "/" << c.sym;
    }
    EXPECT_EQ(e.buffer(), "one two3 four\nx");   // nothing changed the text
}

TEST(TextEditorEngine, DeletingCommands)
{
    struct Case {
        int32_t line, column;
        int32_t key;
        const char *after;
    } cases[] = {
        {0, 4, ctl('E'), "one  four\nx"},        // delete next word
        {0, 8, ctl('W'), "one four\nx"},         // delete previous word
        {0, 1, ctl('V'), "oe two3 four\nx"},     // delete current
        {0, 13, ctl('V'), "one two3 fourx"},     // at the end: joins
        {0, 3, ctl('K'), "one\nx"},              // to the end of line
        {0, 13, ctl('K'), "one two3 fourx"},
        {0, 5, ctl('U'), "x"},                   // delete line
    };
    for (const Case &c : cases) {
        Editor e("one two3 four\nx");
        e.at(c.line, c.column);
        e.key(c.key);
        EXPECT_EQ(e.buffer(), c.after) << c.key;
    }
    Editor last("only");
    last.key(ctl('U'));
    EXPECT_EQ(last.buffer(), "");   // the last line is emptied, not removed
    EXPECT_EQ(te_count(last.t.ed), 1);
}

TEST(TextEditorEngine, CtrlXPrefixTableAndCancel)
{
    Editor e("abc\ndef", 256, "initial");
    e.key(24);
    e.key('d');
    EXPECT_EQ(e.t.ed->line, 1);   // Ctrl-X d: down
    EXPECT_EQ(e.buffer(), "abc\ndef");
    e.key(24);
    e.key('u');
    EXPECT_EQ(e.t.ed->line, 0);
    // 'd' without the prefix is typed.
    e.key('d');
    EXPECT_EQ(e.buffer(), "dabc\ndef");
    // A key without a prefix binding is refused with the bell.
    EXPECT_EQ(bells([&] {
                  e.key(24);
                  EXPECT_EQ(e.key('z'), 1);
              }),
              1);
    EXPECT_TRUE(e.last_refused);
    EXPECT_EQ(e.buffer(), "dabc\ndef");
    // The prefix mode ended: the next key is ordinary again.
    e.key('q');
    EXPECT_EQ(e.buffer(), "dqabc\ndef");
    // Ctrl-X Ctrl-S cancels: the initial text, result 4.
    e.key(24);
    EXPECT_EQ(e.key(ctl('S')), 4);
    EXPECT_EQ(e.buffer(), "initial");
    EXPECT_EQ(e.key(27), 2);   // Esc: done
}

TEST(TextEditorEngine, CopyAndPasteInThreeShapes)
{
    struct Case {
        const char *name;
        int32_t shape, l1, c1, l2, c2;
        std::vector<std::string> copied;
        int32_t width;
        int32_t line, column;   // the cursor for the paste
        const char *after;
        int32_t endLine, endColumn;
    } cases[] = {
        {"area", TE_AREA, 1, 1, 0, 1, {"bcd", "ef"}, 0, 2, 1, "abcd\nefgh\nibcd\nefjkl", 3, 2},
        {"area past line end", TE_AREA, 0, 2, 0, 9, {"cd", ""}, 0, 2, 0, "abcd\nefgh\ncd\nijkl", 3, 0},
        {"rectangle", TE_RECT, 1, 2, 0, 1, {"bc", "fg"}, 2, 0, 0, "bcabcd\nfgefgh\nijkl", 0, 2},
        {"rectangle below the end", TE_RECT, 0, 1, 1, 2, {"bc", "fg"}, 2, 2, 4, "abcd\nefgh\nijklbc\n    fg", 2, 6},
        {"lines", TE_LINES, 0, 3, 0, 0, {"abcd"}, 0, 2, 3, "abcd\nefgh\nabcd\nijkl", 3, 0},
    };
    for (const Case &c : cases) {
        Editor e("abcd\nefgh\nijkl");
        e.mark(c.shape, c.l1, c.c1, c.l2, c.c2);
        e.key(24);
        e.key('c');
        EXPECT_EQ(e.paste(), c.copied) << c.name;
        EXPECT_EQ(e.t.ed->pasteWidth, c.width) << c.name;
        EXPECT_FALSE(e.t.ed->marked) << c.name;
        EXPECT_EQ(e.buffer(), "abcd\nefgh\nijkl") << c.name;   // copy changes nothing
        e.at(c.line, c.column);
        e.key(24);
        e.key('p');
        EXPECT_EQ(e.buffer(), c.after) << c.name;
        EXPECT_EQ(e.t.ed->line, c.endLine) << c.name;
        EXPECT_EQ(e.t.ed->column, c.endColumn) << c.name;
    }
}

TEST(TextEditorEngine, CutInThreeShapes)
{
    struct Case {
        const char *name;
        int32_t shape, l1, c1, l2, c2;
        const char *after;
        std::vector<std::string> cut;
    } cases[] = {
        {"area in a line", TE_AREA, 0, 1, 0, 2, "ad\nefgh\nijkl", {"bc"}},
        {"area over lines", TE_AREA, 0, 2, 2, 1, "abkl", {"cd", "efgh", "ij"}},
        {"area with the break", TE_AREA, 0, 2, 0, 4, "abefgh\nijkl", {"cd", ""}},
        {"rectangle", TE_RECT, 0, 1, 2, 2, "ad\neh\nil", {"bc", "fg", "jk"}},
        {"some lines", TE_LINES, 1, 0, 2, 0, "abcd", {"efgh", "ijkl"}},
        {"every line", TE_LINES, 0, 0, 2, 0, "", {"abcd", "efgh", "ijkl"}},
    };
    for (const Case &c : cases) {
        Editor e("abcd\nefgh\nijkl");
        e.mark(c.shape, c.l1, c.c1, c.l2, c.c2);
        e.key(24);
        e.key('t');
        EXPECT_EQ(e.buffer(), c.after) << c.name;
        EXPECT_EQ(e.paste(), c.cut) << c.name;
        EXPECT_FALSE(e.t.ed->marked) << c.name;
        EXPECT_GE(te_count(e.t.ed), 1) << c.name;
        EXPECT_LT(e.t.ed->line, te_count(e.t.ed)) << c.name;
    }
}

// A buffer copied as an area and pasted as a rectangle takes the width of
// its longest line.
TEST(TextEditorEngine, AreaBufferPastedAsRectangle)
{
    Editor e("abcd\nefgh");
    e.mark(TE_AREA, 0, 2, 1, 0);
    e.key(24);
    e.key('c');
    ASSERT_EQ(e.paste(), (std::vector<std::string>{"cd", "e"}));
    EXPECT_EQ(e.t.ed->pasteWidth, 0);
    e.key(24);
    e.key('m');   // rectangle
    e.at(0, 0);
    e.key(24);
    e.key('p');
    EXPECT_EQ(e.buffer(), "cdabcd\ne efgh");
    EXPECT_EQ(e.t.ed->column, 2);
}

TEST(TextEditorEngine, PasteOfTheMarkedRegionAndShapeCycle)
{
    Editor e("abcd");
    e.mark(TE_AREA, 0, 0, 0, 1);
    e.at(0, 4);
    e.key(24);
    e.key('p');   // the marked region itself is pasted
    EXPECT_EQ(e.buffer(), "abcdab");
    EXPECT_FALSE(e.t.ed->marked);
    for (int32_t want : {TE_RECT, TE_LINES, TE_AREA}) {
        e.key(24);
        e.key('m');
        EXPECT_EQ(e.t.ed->shape, want);
    }
}

TEST(TextEditorEngine, HelpRoundTrip)
{
    Editor e("mine\ntext");
    e.at(1, 2);
    e.key(ctl('Q'));
    ASSERT_TRUE(e.t.ed->helpShown);
    ASSERT_EQ(te_count(e.t.ed), TE_HELP_LINES);
    for (int32_t i = 0; i < TE_HELP_LINES; i++)
        EXPECT_EQ(std::strlen(te_line(e.t.ed, i)), (size_t)TE_HELP_WIDTH) << i;
    auto padded = [](std::string s) { return s + std::string(58 - s.size(), ' '); };
    EXPECT_EQ(te_line(e.t.ed, 0), padded("    Editor commands:"));
    EXPECT_EQ(te_line(e.t.ed, 3), padded(" Left mouse button Select position of cursor or highlight."));
    EXPECT_EQ(te_line(e.t.ed, 41), padded(" <Done Keys>       Done."));
    EXPECT_EQ(std::string(te_line(e.t.ed, 1)), std::string(58, ' '));
    // Cursor and page commands move through the help text.
    e.key(0, kDown);
    e.key(0, kDown);
    EXPECT_EQ(e.t.ed->line, 2);
    e.key(24);
    e.key(ctl('D'));
    EXPECT_GT(e.t.ed->top, 0);
    EXPECT_EQ(e.buffer(), "mine\ntext");   // help never reaches the variable
    // Any other key returns to the user's text, unchanged and not typed.
    EXPECT_EQ(e.key('x'), 1);
    EXPECT_FALSE(e.t.ed->helpShown);
    EXPECT_EQ(e.lines(), "mine\ntext");
    EXPECT_EQ(e.buffer(), "mine\ntext");
    EXPECT_EQ(e.t.ed->line, 1);
    EXPECT_EQ(e.t.ed->column, 2);
    EXPECT_EQ(e.t.ed->below, nullptr);
}

TEST(TextEditorEngine, ReadOnlyMovesAndCopiesButRefusesEdits)
{
    Editor e("abc\ndef");
    e.t.readOnly = 1;
    struct Case {
        std::vector<int32_t> keys;
        bool refused;
    } cases[] = {
        {{ctl('L')}, false},      {{24, ctl('D')}, false}, {{24, 'c'}, false},
        {{24, 'h'}, false},       {{ctl('Q')}, false},     {{'a'}, true},
        {{ctl('R')}, true},       {{24, 't'}, true},       {{24, 'p'}, true},
        {{ctl('K')}, true},       {{13}, true},
    };
    for (const Case &c : cases) {
        int rang = bells([&] {
            for (int32_t k : c.keys)
                e.key(k);
        });
        EXPECT_EQ(e.last_refused, c.refused) << c.keys.back();
        EXPECT_EQ(rang, c.refused ? 1 : 0) << c.keys.back();
        if (e.t.ed->helpShown)
            e.key('x');   // leave the help again
        if (e.t.ed->highlightMode)
            e.key(27);
    }
    EXPECT_EQ(e.buffer(), "abc\ndef");
    EXPECT_EQ(e.lines(), "abc\ndef");
}

TEST(TextEditorEngine, TooLongAnEditIsUndoneWithTheBell)
{
    Editor e("abcd", 6);
    e.at(0, 4);
    EXPECT_EQ(bells([&] { e.key('e'); }), 0);
    EXPECT_EQ(e.buffer(), "abcde");
    EXPECT_EQ(bells([&] { EXPECT_EQ(e.key('f'), 1); }), 1);
    EXPECT_EQ(e.buffer(), "abcde");
    EXPECT_EQ(e.lines(), "abcde");
    EXPECT_EQ(e.t.ed->column, 5);
    // A paste that does not fit is undone as a whole.
    e.mark(TE_AREA, 0, 0, 0, 4);
    e.key(24);
    e.key('p');
    EXPECT_EQ(e.lines(), "abcde");
    EXPECT_TRUE(e.last_refused);
    // Without bell nothing is written.
    e.t.bell = 0;
    EXPECT_EQ(bells([&] { e.key('g'); }), 0);
    EXPECT_TRUE(e.last_refused);
}

TEST(TextEditorEngine, RestoreTwiceReturnsAndAnEditForgets)
{
    Editor e("edited", 256, "first");
    e.key(ctl('R'));
    EXPECT_EQ(e.buffer(), "first");
    e.key(ctl('R'));
    EXPECT_EQ(e.buffer(), "edited");
    e.key(ctl('R'));
    e.key('X');   // an edit drops the set-aside text
    e.key(ctl('R'));
    EXPECT_EQ(e.buffer(), "first");
    e.key(ctl('R'));
    EXPECT_EQ(e.buffer(), "Xfirst");
}

TEST(TextEditorEngine, PagingMovesOnlyTheView)
{
    std::string text;
    for (int i = 0; i < 30; i++)
        text += "line " + std::to_string(i) + "\n";
    Editor e(text.c_str());
    e.key(24);
    e.key(ctl('D'));
    EXPECT_EQ(e.t.ed->top, 7);   // 10 rows x 3 / 4
    EXPECT_EQ(e.t.ed->line, 0);
    e.key(0, kDown);   // a cursor command brings the cursor back into view
    EXPECT_EQ(e.t.ed->top, 0);
    e.key(24);
    e.key(ctl('U'));
    EXPECT_EQ(e.t.ed->top, 0);
}

TEST(TextEditorEngine, ScrollValuesOfEmptyLinesAreFinite)
{
    struct Case {
        const char *text;
        double h, hs;
    } cases[] = {{"\n\n\n", 0.0, 1.0}, {"", 0.0, 1.0}, {"abcd\nx", 0.0, 0.25}};
    for (const Case &c : cases) {
        Editor e(c.text);
        double v, h, vs, hs;
        te_scroll_values(&e.t, &v, &h, &vs, &hs);
        int32_t n = te_count(e.t.ed);
        EXPECT_DOUBLE_EQ(v, 1.0) << c.text;
        EXPECT_DOUBLE_EQ(vs, n > 1 ? 1.0 / (n - 1) : 1.0) << c.text;
        EXPECT_DOUBLE_EQ(h, c.h) << c.text;
        EXPECT_DOUBLE_EQ(hs, c.hs) << c.text;
    }
    Editor e("\n\n");
    e.t.ed->left = 3;   // left of nothing: still no division by zero
    double v, h, vs, hs;
    te_scroll_values(&e.t, &v, &h, &vs, &hs);
    EXPECT_TRUE(std::isfinite(h));
    EXPECT_TRUE(std::isfinite(hs));
}

TEST(TextEditorEngine, EraseAndKillCharactersAreBound)
{
    Editor e("abc\ndef");
    e.t.erase = 127;
    e.t.kill = ctl('Y');
    te_keys_init(&e.t);
    e.at(0, 3);
    e.key(127);
    EXPECT_EQ(e.buffer(), "ab\ndef");
    e.key(ctl('Y'));
    EXPECT_EQ(e.buffer(), "def");
}

TEST(TextEditorEngine, CaretAdvanceBackwardsInOverwrite)
{
    Editor e("abc");
    e.key(28);        // caret advance -1
    e.key(ctl('I'));  // overwrite
    e.at(0, 2);
    e.keys("XY");
    EXPECT_EQ(e.buffer(), "aYX");
    EXPECT_EQ(e.t.ed->column, 0);
}

// The class over a text variable on a headless window screen, keys
// delivered through the event requests.
class TextEditTest : public intest::InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        mftest::reset_frontend();
        PLdisplay_set_headless(1);
        GXset_devtype_maker("X", DDw_make_table);
        screen_ = VOscOpen("X:=300x200+0+0");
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
        if (VOscValid(screen_)) {
            VOscSelect(screen_);
            VOscClose();
        }
        mftest::reset_frontend();
        PLdisplay_set_headless(0);
    }
    VOhandle templ(const char *type, const char *edit = nullptr)
    {
        VOhandle dr = VOdrReference(VOdrCreate());
        drawings_.push_back(dr);
        VOattr a;
        VOuAtInit(&a);
        a.fillStatus = 'u';
        const struct {
            const char *name;
            double x0, y0, x1, y1;
        } rects[] = {{"Layout.area", 0, 0, 200, 100}, {"Text_Echo.area", 10, 10, 190, 90}, {"Flags.area", 300, 0, 400, 40}};
        for (auto &r : rects)
            VOdrObAddNamed(dr, VOreCreate(VOptCreate(119, r.x0, r.y0, 0), VOptCreate(119, r.x1, r.y1, 0), &a), r.name);
        if (type)
            VOdrObAddNamed(dr, VOtxCreate(type, VOptCreate(119, 310, 10, 0), nullptr), "VNtype.flag");
        if (edit)
            VOdrObAddNamed(dr, VOtxCreate(edit, VOptCreate(119, 310, 20, 0), nullptr), "Edit.flag");
        return dr;
    }
    VOhandle editor(VOhandle tp, char *cell, int32_t size)
    {
        VOhandle ob = input(nullptr, 10, 10, 210, 110);
        VOinTechnique(ob, VOitCreate(VNtexteditClass, tp));
        VDP *vd = VPvdcreate(cell, 9);
        VPvddim(vd, 1, 1, size);
        VOinPutVarList(ob, &vd, 1);
        return ob;
    }
    int32_t press(int32_t key, double x = 100, double y = 60)
    {
        VOhandle lo = VOloReference(VOloCreate());
        locations_.push_back(lo);
        VOloSetup(lo, key, x, y, 0);
        return VUerHandleLocEvent(lo);
    }
    std::vector<VOhandle> drawings_, locations_;
    VOhandle screen_ = 0;
};

TEST_F(TextEditTest, KeysEditTheVariable)
{
    char cell[32] = "ab";
    VOhandle ob = editor(templ(": VNtextedit"), cell, sizeof cell);
    ASSERT_EQ(VOinEval(ob, 15, &ctx_, nullptr), 1);
    ASSERT_TRUE(VOinIsDrawn(ob));
    SDP *s = VOinGetData(ob);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->className, "VNtextedit");
    EXPECT_EQ(press(ctl('G')), 1);
    press('c');
    press(13);
    press('d');
    EXPECT_STREQ(cell, "abc\nd");
    EXPECT_EQ(press(27), 2);
}

// "Edit.flag" no: typing rings the bell and leaves the variable alone;
// moving still works, and child reports act as their buttons.
TEST_F(TextEditTest, ReadOnlyByFlagRingsTheBell)
{
    char cell[32] = "keep";
    VOhandle ob = editor(templ(": VNtextedit", ": No"), cell, sizeof cell);
    ASSERT_EQ(VOinEval(ob, 15, &ctx_, nullptr), 1);
    ASSERT_TRUE(VOinIsDrawn(ob));
    testing::internal::CaptureStdout();
    EXPECT_EQ(press('z'), 1);
    EXPECT_EQ(press(ctl('L')), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "\a");
    EXPECT_STREQ(cell, "keep");
    VNXmessage done = {1, 106, 0, 0, 0};
    EXPECT_EQ(in_handle_input(ob, nullptr, (intptr_t)&done, 0), 2);
    VNXmessage other = {1, 105, 0, 0, 0};
    EXPECT_EQ(in_handle_input(ob, nullptr, (intptr_t)&other, 0), 16);
}

TEST_F(TextEditTest, ForeignTemplateAndNoVariableFailSetup)
{
    char cell[16] = "";
    VOhandle ob = editor(templ(": VNslider"), cell, sizeof cell);
    VOinEval(ob, 15, &ctx_, nullptr);
    EXPECT_FALSE(VOinIsDrawn(ob));
    EXPECT_EQ(VOinGetData(ob)->classWords[0], 0) << "nothing kept of a failed setup";
    VOhandle bare = input(nullptr, 10, 10, 210, 110);
    VOinTechnique(bare, VOitCreate(VNtexteditClass, templ(nullptr)));
    VOinEval(bare, 15, &ctx_, nullptr);
    EXPECT_FALSE(VOinIsDrawn(bare));
}

TEST(TextEditClass, WordIsRegistered)
{
    VNclass table{};
    EXPECT_EQ(VNtextedit(&table), &table);
    EXPECT_EQ(table.input, VNtexteditInput);
    EXPECT_EQ(table.userecho, VNtexteditUserEcho);
}

}  // namespace
