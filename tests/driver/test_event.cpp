// Window events without a window system: platform messages posted to the
// device's window come out of GRwe_poll as window events.
#include "driver/driver_fixture.h"

namespace {

// Posts platform messages to the device's window and checks the window events that polling makes
// of them. SetUp opens the device and empties its queue, and poll_after then posts one message and
// takes one event, so each result belongs to its own message. The event mask decides which kinds
// come out, and a poll that finds nothing still fills the event, with V_NO_EVENT. Positions arrive
// with y counted from the top and leave with y counted from the bottom.
class Events : public OnWindow {
protected:
    void SetUp() override {
        // The base class has to run first, as drain polls the device it opens.
        OnWindow::SetUp();
        drain();
    }
    void drain() {
        GRwindow_event e;
        // Mode 2 returns at once when nothing is queued. The limit of 50 ends the loop even if
        // events keep coming.
        for (int i = 0; i < 50; i++) {
            GRwe_poll(2, 0, &e);
            if (e.type == V_NO_EVENT)
                break;
        }
    }
    GRwindow_event poll_after(uint32_t msg, uintptr_t wp, intptr_t lp) {
        PLpost_message(dev_->window, msg, wp, lp);
        GRwindow_event e;
        GRwe_poll(2, 0, &e);
        return e;
    }
};

TEST_F(Events, ButtonsMotionAndKeys) {
    // The position is packed with x in the low 16 bits and y in the next 16. Row 20 of a window 48
    // high becomes y = 28.
    GRwindow_event e = poll_after(PL_WM_LBUTTONDOWN, PL_MK_LBUTTON, 10 | (20 << 16));
    EXPECT_EQ(e.type, V_BUTTONPRESS);
    EXPECT_EQ(e.device, n_);
    EXPECT_EQ(e.button, 1);
    EXPECT_EQ(e.x, 10);
    EXPECT_EQ(e.y, 48 - 20);
    EXPECT_EQ(e.state, V_STATE_BUTTON1);
    e = poll_after(PL_WM_RBUTTONUP, 0, 3 | (4 << 16));
    EXPECT_EQ(e.type, V_BUTTONRELEASE);
    EXPECT_EQ(e.button, 3);
    // The button state is taken from the flags sent with the message, not from earlier presses.
    e = poll_after(PL_WM_MOUSEMOVE, PL_MK_MBUTTON, 7 | (8 << 16));
    EXPECT_EQ(e.type, V_MOTIONNOTIFY);
    EXPECT_EQ(e.state, V_STATE_BUTTON2);
    e = poll_after(PL_WM_KEYDOWN, PL_VK_F1, 0);
    EXPECT_EQ(e.type, V_KEYPRESS);
    EXPECT_EQ(e.keysym, 0xFFBE);
    // A function key has no character, so its string holds the two bytes of the keysym, high byte
    // first; read it by keylength and not as text.
    ASSERT_EQ(e.keylength, 2);
    // Plain char may be signed, and 0xFF would then compare as -1 without the cast.
    EXPECT_EQ(static_cast<uint8_t>(e.keystring[0]), 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(e.keystring[1]), 0xBE);
    e = poll_after(PL_WM_KEYDOWN, PL_VK_DELETE, 0);
    EXPECT_EQ(e.keysym, 0xFFFF);
    // If the key-down message were reported as well, each typed letter would arrive twice.
    e = poll_after(PL_WM_KEYDOWN, 'A', 0);  // an ordinary key: its character comes
    EXPECT_EQ(e.type, V_NO_EVENT);
    e = poll_after(PL_WM_CHAR, 'a', 1);
    EXPECT_EQ(e.type, V_KEYPRESS);
    EXPECT_EQ(e.character, 'a');
    EXPECT_STREQ(e.keystring, "a");
    EXPECT_EQ(e.keylength, 1);
}

TEST_F(Events, MasksFilterAndCombine) {
    ASSERT_EQ(GRwe_mask(V_KEYPRESS, 0), 1);
    GRwindow_event e = poll_after(PL_WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(e.type, V_NO_EVENT);
    // The 0x40000 bit adds to the mask in force, so V_KEYPRESS stays set. Without that bit, as in
    // the next call, the mask is replaced.
    ASSERT_EQ(GRwe_mask(0x40000 | V_MOTIONNOTIFY, 0), 1);
    uint32_t m1 = 0, m2 = 9;
    ASSERT_EQ(GRwe_gmask(&m1, &m2), 1);
    EXPECT_EQ(m1 & (V_KEYPRESS | V_MOTIONNOTIFY), V_KEYPRESS | V_MOTIONNOTIFY);
    EXPECT_EQ(m2, 0u);
    ASSERT_EQ(GRwe_mask(V_MOTIONNOTIFY | 0x08000000, 5), 1);
    GRwe_gmask(&m1, &m2);
    EXPECT_EQ(m1, V_MOTIONNOTIFY | 0x08000000u);
    EXPECT_EQ(m2, 5u);
    EXPECT_EQ(GRwe_gmask(nullptr, &m2), 0);
}

TEST_F(Events, TheFirstExposeIsSuppressedAndResizeFollowsIt) {
    ASSERT_EQ(GRwe_mask(kDDwDefaultEventMask | V_EXPOSE, 0), 1);
    // This flag works once: the next expose is swallowed and clears it, and the one after comes
    // through.
    dev_->suppress_expose = 1;
    PLwindow_invalidate(dev_->window, nullptr, 0);
    GRwindow_event e;
    GRwe_poll(2, 0, &e);
    EXPECT_EQ(e.type, V_NO_EVENT);  // the first expose
    EXPECT_EQ(dev_->suppress_expose, 0);
    PLrect r{5, 6, 15, 16};
    PLwindow_invalidate(dev_->window, &r, 0);
    GRwe_poll(2, 0, &e);
    EXPECT_EQ(e.type, V_EXPOSE);
    EXPECT_EQ(e.exposed_x1, 5);
    // Turning y over swaps the edges: bottom row 16 becomes the lower y, 32, and top row 6 the
    // upper y, 42.
    EXPECT_EQ(e.exposed_y1, 48 - 16);
    EXPECT_EQ(e.exposed_x2, 15);
    EXPECT_EQ(e.exposed_y2, 48 - 6);
    // A larger window: the size message posts a resize notice.
    PLwindow_move(dev_->window, 0, 0, 80, 60, 0);
    GRwe_poll(2, 0, &e);
    EXPECT_EQ(e.type, V_RESIZE);
    EXPECT_EQ(e.width, 80);
    EXPECT_EQ(e.height, 60);
    // A smaller one also posts an expose request, coalesced to one expose.
    drain();
    // The growth is dealt with first, by draining and resetting, so the counts below belong to the
    // shrinking move alone.
    GRreset();
    PLwindow_move(dev_->window, 0, 0, 40, 30, 0);
    int resizes = 0, exposes = 0;
    // Ten polls are more than the two events expected, so a duplicate would be counted too.
    for (int i = 0; i < 10; i++) {
        GRwe_poll(2, 0, &e);
        resizes += e.type == V_RESIZE;
        exposes += e.type == V_EXPOSE;
    }
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(exposes, 1);
}

TEST_F(Events, CloseRequestsAndStateAndPolling) {
    ASSERT_EQ(GRwe_mask(kDDwDefaultEventMask | V_WINDOW_QUIT, 0), 1);
    GRwindow_event e = poll_after(PL_WM_CLOSE, 0, 0);
    // The close message itself converts to a quit.
    EXPECT_EQ(e.type, V_WINDOW_QUIT);
    GRpoint p{12, 13};
    GRmove(&p);
    // No message is involved here: the position reported is the current point set by GRmove.
    ASSERT_EQ(GRwe_state(&e), 1);
    EXPECT_EQ(e.x, 12);
    EXPECT_EQ(e.device, n_);
    // Cursor polling in mode 2 ignores motion and takes a button press.
    GRloc_eventflag = 2;
    ASSERT_EQ(GRcr_open_poll(), 1);
    // Opening the poll puts its own mask in place of the caller's, and closing it must bring the
    // caller's mask back.
    EXPECT_EQ(dev_->mask, 5u);
    // Motion is queued ahead of the press, so the poll has to pass over it to reach the press at
    // (30, 48 - 8 = 40).
    PLpost_message(dev_->window, PL_WM_MOUSEMOVE, 0, 1 | (1 << 16));
    PLpost_message(dev_->window, PL_WM_LBUTTONDOWN, 0, 30 | (8 << 16));
    GRpoint at{};
    EXPECT_EQ(DDcr_poll(reinterpret_cast<intptr_t>(&at), 0, 0, 0), 1);
    EXPECT_EQ(at.x, 30);
    EXPECT_EQ(at.y, 40);
    uint8_t polling = 0;
    ASSERT_EQ(DDcr_status(reinterpret_cast<intptr_t>(&polling), 0, 0, 0), 1);
    EXPECT_EQ(polling, 1);
    ASSERT_EQ(GRcr_close_poll(), 1);
    EXPECT_EQ(dev_->mask, kDDwDefaultEventMask | V_WINDOW_QUIT);
    // Headless, a waiting poll with nothing queued returns instead of hanging.
    GRloc_eventflag = 3;
    // Mode 1 waits for an event.
    ASSERT_EQ(GRwe_poll(1, 0, &e), 1);
    EXPECT_EQ(e.type, V_NO_EVENT);
}

TEST_F(Events, MessagesOfOtherWindowsAreNotConverted) {
    PLwindowdesc d{};
    d.width = d.height = 10;
    PLwindow *other = PLwindow_create(&d);
    PLmsg m{};
    m.window = other;
    m.message = PL_WM_LBUTTONDOWN;
    // The event is left unset on purpose of the check: the conversion must fill in device -1 and
    // V_NO_EVENT even when it returns 0.
    GRwindow_event e;
    EXPECT_EQ(DDwe_convert(reinterpret_cast<intptr_t>(&m), reinterpret_cast<intptr_t>(&e), 0, 0), 0);
    EXPECT_EQ(e.device, -1);
    EXPECT_EQ(e.type, V_NO_EVENT);
    PLwindow_destroy(other);
}

}  // namespace
