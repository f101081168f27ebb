/* Which windows exist, as the window calls see it, while windows are made
 * and destroyed in different orders and looked up in between: a destroyed
 * window is gone for every call at once, also when it was the window asked
 * about just before, and the others keep their own contexts and data. */
#include "platform/pl_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class PlatformWindowLookup : public testing::Test {
protected:
    void SetUp() override
    {
        PLdisplay_close();
        PLdisplay_set_headless(1);
    }
    void TearDown() override { PLdisplay_set_headless(0); }

    PLwindow *make(int i)
    {
        PLwindowdesc d{};
        d.width = 20 + i;
        d.height = 10 + i;
        d.background = PL_RGB(255, 255, 255);
        PLwindow *w = PLwindow_create(&d);
        if (w)
            PLwindow_set_user(w, &users_[i]);
        return w;
    }

    int users_[4] = {};
};

// Every window, destroyed or not, answers as it should.
void expect_windows(const std::vector<PLwindow *> &w, const std::vector<PLdc *> &dc, const std::vector<bool> &alive,
                    const int *users)
{
    for (size_t i = 0; i < w.size(); i++) {
        SCOPED_TRACE("window " + std::to_string(i));
        EXPECT_EQ(PLwindow_valid(w[i]), alive[i] ? 1 : 0);
        EXPECT_EQ(PLwindow_dc(w[i]), alive[i] ? dc[i] : nullptr);
        EXPECT_EQ(PLwindow_user(w[i]), alive[i] ? (const void *)&users[i] : nullptr);
        int width = -1, height = -1;
        PLwindow_client_size(w[i], &width, &height);
        EXPECT_EQ(width, alive[i] ? 20 + (int)i : 0);
        EXPECT_EQ(height, alive[i] ? 10 + (int)i : 0);
    }
}

TEST_F(PlatformWindowLookup, ADestroyedWindowIsGoneAtOnceWhateverWasAskedBefore)
{
    struct Case {
        const char *what;
        int order[4];  /* windows in the order they are destroyed */
        bool askFirst; /* the window is looked up right before it goes */
    } const cases[] = {
        {"in the order made, each asked about first", {0, 1, 2, 3}, true},
        {"last made first, each asked about first", {3, 2, 1, 0}, true},
        {"from the middle, each asked about first", {1, 3, 0, 2}, true},
        {"in the order made, another asked about last", {0, 1, 2, 3}, false},
        {"from the middle, another asked about last", {2, 0, 3, 1}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PLwindow *> w;
        std::vector<PLdc *> dc;
        for (int i = 0; i < 4; i++) {
            w.push_back(make(i));
            ASSERT_NE(w.back(), nullptr);
            dc.push_back(PLwindow_dc(w.back()));
            ASSERT_NE(dc.back(), nullptr);
        }
        std::vector<bool> alive(4, true);
        expect_windows(w, dc, alive, users_);
        for (int k = 0; k < 4; k++) {
            int gone = c.order[k];
            if (c.askFirst) {
                EXPECT_EQ(PLwindow_dc(w[gone]), dc[gone]);
            } else {
                for (int i = 0; i < 4; i++)
                    if (i != gone && alive[i])
                        EXPECT_EQ(PLwindow_dc(w[i]), dc[i]);
            }
            EXPECT_EQ(PLwindow_destroy(w[gone]), 1);
            alive[gone] = false;
            EXPECT_EQ(PLwindow_destroy(w[gone]), 0) << "destroyed twice";
            expect_windows(w, dc, alive, users_);
        }
    }
}

// A window made after one was destroyed (perhaps where the old one was in
// memory) is a window like any other.
TEST_F(PlatformWindowLookup, AWindowMadeAfterADestroyedOneExists)
{
    for (int round = 0; round < 3; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        PLwindow *a = make(0);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(PLwindow_dc(a), nullptr);
        ASSERT_EQ(PLwindow_destroy(a), 1);
        EXPECT_EQ(PLwindow_valid(a), 0);
        EXPECT_EQ(PLwindow_dc(a), nullptr);
        PLwindow *b = make(1);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(PLwindow_valid(b), 1);
        EXPECT_NE(PLwindow_dc(b), nullptr);
        EXPECT_EQ(PLwindow_user(b), (const void *)&users_[1]);
        EXPECT_EQ(PLwindow_valid(nullptr), 0);
        EXPECT_EQ(PLwindow_destroy(b), 1);
        EXPECT_EQ(PLwindow_valid(b), 0);
    }
}

}  // namespace
