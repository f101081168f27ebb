/* Tk's X events as qnkit window events: the type table, the state bits,
 * every converted kind with the y flip against the stored height, and the
 * key symbols and texts looked up in the display's keyboard map. */
#include <string.h>


#include <string>

#include "brixa_test.h"
/* Xlib after gtest: its macros (None, Bool) clash with gtest names. */
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include "winctx.h"

namespace {

/* A context without a screen, of stored size 640 x 480 unless told. */
WinContext bare_context(double width = 640, double height = 480)
{
    WinContext c;
    InitWinContext(&c);
    // The caller's size goes in after InitWinContext, so whatever that call writes to these two
    // fields cannot replace it.
    c.width = width;
    c.height = height;
    return c;
}

XEvent make_event(int type)
{
    XEvent e;
    // Clears the whole union, not just the members of one kind, so a field that a test leaves
    // unset reads as 0 through whichever member it is looked at.
    memset(&e, 0, sizeof e);
    e.type = type;
    return e;
}

} // namespace

TEST(XEventTest, EventRecordIsTksSize)
{
    // Xlib pads the union with 24 longs. With 8-byte longs that gives 24 * 8 = 192, so the number
    // holds on 64-bit Unix targets.
    EXPECT_EQ(sizeof(XEvent), 192u);
    WinContext c = bare_context();
    EXPECT_EQ(sizeof c.lastEvent, 192u);
}

TEST(XEventTest, TypeTable)
{
    struct Case {
        int xType;
        uint32_t winType;
    };
    // The types are plain X protocol numbers. Several kinds share V_NON_STANDARD_EVENT, from focus
    // changes (9, 10) to mapping changes (34). V_NO_EVENT is expected for 13 and 14
    // (GraphicsExpose, NoExpose), for 0 and 1, which the protocol keeps for errors and replies,
    // and for 38 and 39, which lie above the core events.
    const Case cases[] = {
        {2, V_KEYPRESS},          {3, V_KEYRELEASE},        {4, V_BUTTONPRESS},       {5, V_BUTTONRELEASE},
        {6, V_MOTIONNOTIFY},      {7, V_ENTERNOTIFY},       {8, V_LEAVENOTIFY},       {12, V_EXPOSE},
        {18, V_WINDOW_ICONIFY},   {22, V_RESIZE},           {9, V_NON_STANDARD_EVENT}, {10, V_NON_STANDARD_EVENT},
        {11, V_NON_STANDARD_EVENT}, {15, V_NON_STANDARD_EVENT}, {16, V_NON_STANDARD_EVENT},
        {17, V_NON_STANDARD_EVENT}, {19, V_NON_STANDARD_EVENT}, {20, V_NON_STANDARD_EVENT},
        {21, V_NON_STANDARD_EVENT}, {23, V_NON_STANDARD_EVENT}, {28, V_NON_STANDARD_EVENT},
        {33, V_NON_STANDARD_EVENT}, {34, V_NON_STANDARD_EVENT}, {13, V_NO_EVENT},
        {14, V_NO_EVENT},         {38, V_NO_EVENT},         {39, V_NO_EVENT},         {35, V_NO_EVENT},
        {0, V_NO_EVENT},          {1, V_NO_EVENT},
    };
    for (const Case &k : cases) {
        XEvent e = make_event(k.xType);
        EXPECT_EQ(XEventTypeToWinType(&e), k.winType) << "X type " << k.xType;
    }
}

TEST(XEventTest, StateKeepsModifierAndButtonBits)
{
    // The kept bits are the low 13: eight modifiers from ShiftMask (0x1) to Mod5Mask (0x80), then
    // five buttons from 0x100 to 0x1000, together 0x1FFF. So 0x2000 | 0x8000 | ShiftMask comes out
    // as the shift bit alone, and 0xFFFFE000, the exact complement, as 0.
    const struct {
        unsigned in;
        uint32_t out;
    } cases[] = {
        {0, 0},
        {ShiftMask, V_STATE_SHIFT},
        {LockMask | ControlMask, V_STATE_LOCK | V_STATE_CONTROL},
        {Mod1Mask | Mod5Mask, V_STATE_MOD1 | V_STATE_MOD5},
        {Button1Mask | Button5Mask, V_STATE_BUTTON1 | V_STATE_BUTTON5},
        {0x1FFF, 0x1FFF},
        {0x2000 | 0x8000 | ShiftMask, V_STATE_SHIFT},
        {0xFFFFE000u, 0},
    };
    for (const auto &k : cases)
        EXPECT_EQ(XStateToWinState(k.in), k.out) << std::hex << k.in;
}

TEST(XEventTest, PointerEventsFlipY)
{
    WinContext c = bare_context(640, 480);
    // Starts with text in it, so the first case shows that converting a pointer event empties the
    // buffer.
    char keyText[8] = "junk";
    struct Case {
        int type;
        int x, y;
        unsigned state;
        unsigned button;
        double wantY;
    };
    // X counts y down from the top and the window event counts it up from the bottom, so wantY is
    // height - 1 - y: for a height of 480, y 0 gives 479, y 479 gives 0 and y 100 gives 379. The
    // 0x4000 in the release case is a bit that must be dropped from the state.
    const Case cases[] = {
        {ButtonPress, 10, 0, Button1Mask, 1, 479},
        {ButtonRelease, 639, 479, ShiftMask | 0x4000, 3, 0},
        {MotionNotify, 5, 100, Button2Mask, 0, 379},
        {EnterNotify, 1, 2, ControlMask, 0, 477},
        {LeaveNotify, 3, 4, 0, 0, 475},
    };
    for (const Case &k : cases) {
        XEvent e = make_event(k.type);
        /* Key, button, motion and crossing events keep these fields at the
         * same places; each is set through its own member anyway. */
        switch (k.type) {
        case ButtonPress:
        case ButtonRelease:
            e.xbutton.x = k.x, e.xbutton.y = k.y, e.xbutton.state = k.state, e.xbutton.button = k.button;
            // The root position is moved by different amounts in x and y, so a mix-up of root and
            // window coordinates, or of the two axes, changes the numbers.
            e.xbutton.time = 1234, e.xbutton.x_root = 100 + k.x, e.xbutton.y_root = 200 + k.y;
            break;
        case MotionNotify:
            e.xmotion.x = k.x, e.xmotion.y = k.y, e.xmotion.state = k.state, e.xmotion.time = 1234;
            e.xmotion.x_root = 100 + k.x, e.xmotion.y_root = 200 + k.y;
            break;
        default:
            // The time is filled in here although 0 is expected below, which shows that the
            // conversion does not copy it for crossing events.
            e.xcrossing.x = k.x, e.xcrossing.y = k.y, e.xcrossing.state = k.state, e.xcrossing.time = 1234;
            e.xcrossing.x_root = 100 + k.x, e.xcrossing.y_root = 200 + k.y;
            break;
        }
        GRwindow_event we;
        // Fills the record with a pattern other than zero. A field the conversion forgets then
        // reads as 0x55 bytes and fails the checks for 0 and null below.
        memset(&we, 0x55, sizeof we);
        ASSERT_EQ(BConvertXEventWith(&c, keyText, &e, &we), 1) << k.type;
        EXPECT_EQ(we.type, XEventTypeToWinType(&e));
        EXPECT_EQ(we.device, -1);
        EXPECT_EQ(we.remaining, 1);
        // The record points at the caller's event and, through keystring, at the caller's text
        // buffer. Both must outlive it, and a later conversion into the same buffer changes the
        // text this record shows.
        EXPECT_EQ(we.device_data, &e);
        EXPECT_EQ(we.keystring, keyText);
        EXPECT_STREQ(keyText, "");
        // Width and height are the largest coordinates, one less than the stored size: 640 gives
        // 639 and 480 gives 479.
        EXPECT_DOUBLE_EQ(we.width, 639);
        EXPECT_DOUBLE_EQ(we.height, 479);
        EXPECT_DOUBLE_EQ(we.x, k.x);
        EXPECT_DOUBLE_EQ(we.y, k.wantY) << k.type;
        EXPECT_EQ(we.state, k.state & 0x1FFFu);
        EXPECT_EQ(we.button, (int32_t)k.button);
        /* Crossing events carry no time. */
        EXPECT_EQ(we.time, (k.type == EnterNotify || k.type == LeaveNotify) ? 0 : 1234);
        // The root position is passed on as X gives it: only y within the window is flipped,
        // window_y is not.
        EXPECT_DOUBLE_EQ(we.window_x, 100 + k.x);
        EXPECT_DOUBLE_EQ(we.window_y, 200 + k.y);
        EXPECT_EQ(we.rects, nullptr);
        EXPECT_EQ(we.keycode, 0);
    }
}

TEST(XEventTest, ExposeAndConfigure)
{
    WinContext c = bare_context(100, 100);
    char keyText[8];
    XEvent e = make_event(Expose);
    // The rectangle becomes inclusive corners with y flipped. In x it runs from 10 to 10 + 30 - 1
    // = 39. In y the lower edge is 100 - 20 - 40 = 40 and the upper one 100 - 20 - 1 = 79.
    e.xexpose.x = 10, e.xexpose.y = 20, e.xexpose.width = 30, e.xexpose.height = 40;
    GRwindow_event we;
    ASSERT_EQ(BConvertXEventWith(&c, keyText, &e, &we), 1);
    EXPECT_EQ(we.type, V_EXPOSE);
    EXPECT_DOUBLE_EQ(we.exposed_x1, 10);
    EXPECT_DOUBLE_EQ(we.exposed_y1, 40);
    EXPECT_DOUBLE_EQ(we.exposed_x2, 39);
    EXPECT_DOUBLE_EQ(we.exposed_y2, 79);
    EXPECT_EQ(we.rects, nullptr);

    e = make_event(ConfigureNotify);
    // The context went in as 100 x 100, so the 639 and 479 expected below can only come from the
    // size in the event itself. The exposed area is then the whole new window.
    e.xconfigure.width = 640, e.xconfigure.height = 480;
    ASSERT_EQ(BConvertXEventWith(&c, keyText, &e, &we), 1);
    EXPECT_EQ(we.type, V_RESIZE);
    EXPECT_DOUBLE_EQ(we.width, 639);
    EXPECT_DOUBLE_EQ(we.height, 479);
    EXPECT_DOUBLE_EQ(we.exposed_x1, 0);
    EXPECT_DOUBLE_EQ(we.exposed_y1, 0);
    EXPECT_DOUBLE_EQ(we.exposed_x2, 639);
    EXPECT_DOUBLE_EQ(we.exposed_y2, 479);
}

TEST(XEventTest, OtherKindsAndUnconverted)
{
    WinContext c = bare_context();
    char keyText[8] = "x";
    const struct {
        int type;
        int converted;
        uint32_t winType;
    } cases[] = {
        {UnmapNotify, 1, V_WINDOW_ICONIFY}, {FocusIn, 1, V_NON_STANDARD_EVENT}, {MapNotify, 1, V_NON_STANDARD_EVENT},
        {38, 0, V_NO_EVENT},                {39, 0, V_NO_EVENT},                {GraphicsExpose, 0, V_NO_EVENT},
    };
    for (const auto &k : cases) {
        XEvent e = make_event(k.type);
        GRwindow_event we;
        // Refilled in each round, because a converted event empties the text and would hide
        // whether an unconverted one leaves it alone.
        strcpy(keyText, "x");
        EXPECT_EQ(BConvertXEventWith(&c, keyText, &e, &we), k.converted) << k.type;
        EXPECT_EQ(we.type, k.winType) << k.type;
        EXPECT_EQ(we.device_data, &e);
        if (!k.converted) {
            /* Left as cleared: no device, no key text, nothing left. */
            EXPECT_EQ(we.device, -1);
            EXPECT_EQ(we.keystring, nullptr);
            EXPECT_EQ(we.remaining, 0);
            EXPECT_STREQ(keyText, "x");
        }
    }
    GRwindow_event we;
    // A null event is refused, but the record still gets its type, so a caller that reads only the
    // type sees V_NO_EVENT.
    EXPECT_EQ(BConvertXEventWith(&c, keyText, nullptr, &we), 0);
    EXPECT_EQ(we.type, V_NO_EVENT);
    // Without a record to fill the answer is 0 too; lastEvent only supplies an event pointer that
    // is not null.
    EXPECT_EQ(BConvertXEventWith(&c, keyText, &c.lastEvent, nullptr), 0);
}

class XEventKeyTest : public testing::Test {
protected:
    void SetUp() override
    {
        BRIXA_NEED_INTERP();
        // A null name makes Xlib take the display from the DISPLAY variable. Without a server the
        // test is skipped, not failed.
        display = XOpenDisplay(nullptr);
        if (!display)
            GTEST_SKIP() << "no X display";
    }
    void TearDown() override
    {
        // gtest runs TearDown even when SetUp skipped the test, so the display may still be null
        // here.
        if (display)
            XCloseDisplay(display);
    }

    /* The key event of the keycode that carries sym in the keyboard map. */
    XEvent key_event(KeySym sym, unsigned state, int type = KeyPress)
    {
        XEvent e = make_event(type);
        // KeyTranslate is handed no display of its own, so the event has to carry the one whose
        // keyboard map is to be used.
        e.xkey.display = display;
        // XKeysymToKeycode gives 0 when no key of the map carries the symbol.
        e.xkey.keycode = XKeysymToKeycode(display, sym);
        e.xkey.state = state;
        e.xkey.x = 7;
        e.xkey.y = 9;
        e.xkey.time = 42;
        return e;
    }

    Display *display = nullptr;
};

TEST_F(XEventKeyTest, SymbolsAndTexts)
{
    struct Case {
        KeySym key;        /* finds the keycode */
        unsigned state;
        KeySym wantSym;
        const char *wantText;
    };
    // Shift picks the second symbol of the key, while Lock and Control leave both symbol and text
    // as they are: Control with a gives "a", not the control character 1. Function, modifier and
    // arrow keys have a symbol but empty text. A wantSym of 0 means that the expected symbol is
    // read from the map.
    const Case cases[] = {
        {XK_a, 0, XK_a, "a"},
        {XK_a, ShiftMask, XK_A, "A"},
        {XK_a, LockMask | ControlMask, XK_a, "a"},
        {XK_1, 0, XK_1, "1"},
        {XK_Return, 0, XK_Return, "\r"},
        {XK_Tab, 0, XK_Tab, "\t"},
        {XK_Escape, 0, XK_Escape, "\x1b"},
        {XK_BackSpace, 0, XK_BackSpace, "\b"},
        {XK_F5, 0, XK_F5, ""},
        {XK_F1, ShiftMask, 0, ""},
        {XK_Shift_L, 0, XK_Shift_L, ""},
        {XK_Control_L, 0, XK_Control_L, ""},
        {XK_Left, 0, XK_Left, ""},
    };
    for (const Case &k : cases) {
        XEvent e = key_event(k.key, k.state);
        if (e.xkey.keycode == 0) {
            ADD_FAILURE() << "no keycode for keysym " << std::hex << k.key;
            continue;
        }
        /* Shift with F1 asks for the keymap's second level, whatever it is. */
        KeySym want = k.wantSym ? k.wantSym : XkbKeycodeToKeysym(display, e.xkey.keycode, 0, 1);
        KeySym sym = 0;
        char text[8];
        // Leaves no terminator in the buffer, so the text compare below relies on KeyTranslate
        // writing one.
        memset(text, 'x', sizeof text);
        EXPECT_EQ(KeyTranslate(&e, &sym, text), 1);
        EXPECT_EQ(sym, want) << std::hex << k.key;
        if (k.wantSym)
            EXPECT_STREQ(text, k.wantText) << std::hex << k.key;

        WinContext c = bare_context(640, 480);
        char keyText[8] = "zz";
        GRwindow_event we;
        ASSERT_EQ(BConvertXEventWith(&c, keyText, &e, &we), 1);
        EXPECT_EQ(we.type, V_KEYPRESS);
        EXPECT_EQ(we.keycode, (int32_t)e.xkey.keycode);
        EXPECT_EQ(we.keysym, (int32_t)want);
        EXPECT_EQ(we.keystring, keyText);
        if (k.wantSym) {
            EXPECT_STREQ(keyText, k.wantText);
            EXPECT_EQ(we.keylength, (int32_t)strlen(k.wantText));
            // The character is the first byte of the text as a signed char: 13 for Return, 27 for
            // Escape, and 0 for a key without text, where that byte is the terminator.
            EXPECT_EQ(we.character, (int32_t)(signed char)k.wantText[0]);
        }
        EXPECT_EQ(we.time, 42);
        EXPECT_DOUBLE_EQ(we.x, 7);
        EXPECT_DOUBLE_EQ(we.y, 480 - 9 - 1);
        EXPECT_EQ(we.state, k.state);
    }
}

TEST_F(XEventKeyTest, ReleaseAndKeyZero)
{
    XEvent e = key_event(XK_a, ShiftMask, KeyRelease);
    WinContext c = bare_context();
    char keyText[8];
    GRwindow_event we;
    ASSERT_EQ(BConvertXEventWith(&c, keyText, &e, &we), 1);
    EXPECT_EQ(we.type, V_KEYRELEASE);
    EXPECT_EQ(we.keysym, (int32_t)XK_A);
    EXPECT_STREQ(keyText, "A");
    EXPECT_EQ(we.character, 'A');

    /* Key 0 has no symbol: no text, character 0. */
    e = key_event(XK_a, 0);
    // The record and the text still hold the "A" of the release above, so the empty results below
    // must have been written by this conversion.
    e.xkey.keycode = 0;
    ASSERT_EQ(BConvertXEventWith(&c, keyText, &e, &we), 1);
    EXPECT_EQ(we.keysym, 0);
    EXPECT_STREQ(keyText, "");
    EXPECT_EQ(we.keylength, 0);
    EXPECT_EQ(we.character, 0);
}

TEST_F(XEventKeyTest, Mod1TakesTheSecondGroup)
{
    XEvent e = key_event(XK_a, Mod1Mask);
    // Starts at a value other than 0, so that a key without a second group, whose symbol would be
    // 0, still shows a written result.
    KeySym sym = 1;
    char text[8];
    KeyTranslate(&e, &sym, text);
    // Mod1 selects group 1 and Shift, further down, level 1 within it. The expected symbols come
    // from the same map, so no particular layout is needed.
    EXPECT_EQ(sym, XkbKeycodeToKeysym(display, e.xkey.keycode, 1, 0));
    e.xkey.state = Mod1Mask | ShiftMask;
    KeyTranslate(&e, &sym, text);
    EXPECT_EQ(sym, XkbKeycodeToKeysym(display, e.xkey.keycode, 1, 1));
}

TEST_F(XEventKeyTest, HighLatin1CharacterIsNegative)
{
    /* Any key of the map whose first symbol is a Latin-1 letter from 0x80
     * up (not every map has one). */
    int low = 0, high = 0;
    XDisplayKeycodes(display, &low, &high);
    for (int kc = low; kc <= high; kc++) {
        // Latin-1 symbols have the same numbers as their characters, so the symbol can be tested
        // as a character code and compared with the text byte.
        KeySym s = XkbKeycodeToKeysym(display, (KeyCode)kc, 0, 0);
        if (s < 0xA0 || s > 0xFF)
            continue;
        XEvent e = make_event(KeyPress);
        e.xkey.display = display;
        e.xkey.keycode = (unsigned)kc;
        WinContext c = bare_context();
        char keyText[8];
        GRwindow_event we;
        ASSERT_EQ(BConvertXEventWith(&c, keyText, &e, &we), 1);
        EXPECT_EQ((unsigned char)keyText[0], (unsigned)s);
        // From 0x80 up the signed char is negative: 0xE4 becomes 228 - 256 = -28. A caller must
        // cast the character to unsigned char to get the Latin-1 code back.
        EXPECT_EQ(we.character, (int32_t)(signed char)(s & 0xFF));
        EXPECT_LT(we.character, 0);
        // One such key is enough; the skip after the loop is reached only when the map has none.
        return;
    }
    GTEST_SKIP() << "the keyboard map has no Latin-1 letter from 0xA0 up";
}
