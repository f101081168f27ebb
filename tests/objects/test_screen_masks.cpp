// The current screen's layer and priority masks as the visibility test reads
// them: they must follow every change of the current screen (open, select,
// close) and of any screen's masks, and a visibility answer must change
// with them between two questions about the same object.
#include "eval_fixture.h"

#include <string>

#include "qn_objutil.h"
#include "qn_screen.h"

namespace {

class ScreenMasks : public evtest::ScreenTest {
protected:
    // What the current masks must be: the current screen's own, or all
    // layers and no priority filter without a current screen.
    void expect_current(const char *step) const {
        VOhandle s = VOscCurrent();
        uint32_t layer = s ? VOscGetLayerMask(s) : 0x80000000u;
        int32_t priority = s ? VOscGetPriorityMask(s) : 10;
        EXPECT_EQ(VOscGetCurrentLayerMask(), layer) << step;
        EXPECT_EQ(VOscGetCurrentPriorityMask(), priority) << step;
    }
};

TEST_F(ScreenMasks, CurrentMasksFollowEveryChange) {
    expect_current("opened");
    EXPECT_EQ(VOscGetCurrentLayerMask(), 0x80000000u);
    EXPECT_EQ(VOscGetCurrentPriorityMask(), 10);

    VOscSetLayerMask(screen_, 0x5u);
    VOscSetPriorityMask(screen_, 3);
    expect_current("masks of the current screen");
    EXPECT_EQ(VOscGetCurrentLayerMask(), 0x5u);
    EXPECT_EQ(VOscGetCurrentPriorityMask(), 3);

    VOscSetPriorityMask(screen_, 12);  // out of range: no filter
    expect_current("priority out of range");
    EXPECT_EQ(VOscGetCurrentPriorityMask(), 10);
    VOscSetPriorityMask(screen_, 7);

    // A second screen becomes current with its own (default) masks.
    std::string other_name = "METAFILE1:A::O" + dir_.file("second.mf");
    VOhandle other = VOscOpen(other_name.c_str());
    ASSERT_NE(other, 0u);
    ASSERT_EQ(VOscCurrent(), other);
    expect_current("second screen opened");
    EXPECT_EQ(VOscGetCurrentLayerMask(), 0x80000000u);
    EXPECT_EQ(VOscGetCurrentPriorityMask(), 10);

    // Masks of a screen that is not the current one change nothing current.
    VOscSetLayerMask(screen_, 0x9u);
    VOscSetPriorityMask(screen_, 2);
    expect_current("masks of another screen");
    EXPECT_EQ(VOscGetCurrentLayerMask(), 0x80000000u);

    EXPECT_EQ(VOscSelect(screen_), other);
    expect_current("first screen selected");
    EXPECT_EQ(VOscGetCurrentLayerMask(), 0x9u);
    EXPECT_EQ(VOscGetCurrentPriorityMask(), 2);

    // Opening the device of an existing screen again makes it current.
    EXPECT_EQ(VOscOpen(other_name.c_str()), other);
    expect_current("second screen opened again");
    EXPECT_EQ(VOscGetCurrentLayerMask(), 0x80000000u);

    // Closing the current screen leaves none current.
    VOscClose();
    ASSERT_EQ(VOscCurrent(), 0u);
    expect_current("current screen closed");
    EXPECT_EQ(VOscGetCurrentLayerMask(), 0x80000000u);
    EXPECT_EQ(VOscGetCurrentPriorityMask(), 10);
    // A screen's masks set while none is current are not current either.
    VOscSetLayerMask(screen_, 0x3u);
    expect_current("masks set with no current screen");

    VOscSelect(screen_);
    expect_current("first screen selected again");
    EXPECT_EQ(VOscGetCurrentLayerMask(), 0x3u);

    // Destroying a screen that is not current keeps the current masks.
    std::string third_name = "METAFILE2:A::O" + dir_.file("third.mf");
    VOhandle third = VOscOpen(third_name.c_str());
    ASSERT_NE(third, 0u);
    VOscSelect(screen_);
    VOobDestroy(third);
    expect_current("another screen destroyed");
    EXPECT_EQ(VOscGetCurrentLayerMask(), 0x3u);
}

int32_t g_mask = 0;

TEST_F(ScreenMasks, VisibilityOfOneObjectFollowsTheMasks) {
    // Every object has the visibility mask g_mask (layer 1 only).
    VO_services.dyGetVisMask = [](VOhandle, int32_t *m) -> int32_t {
        *m = g_mask;
        return 1;
    };
    g_mask = 0x1;
    VOhandle ob = evtest::box_make(0, 0, 10, 10);
    std::string other_name = "METAFILE1:A::O" + dir_.file("second.mf");
    VOhandle other = VOscOpen(other_name.c_str());
    ASSERT_NE(other, 0u);
    VOscSetLayerMask(other, 0x6u);  // layers 2 and 3: the object is not among them
    VOscSelect(screen_);

    struct Step {
        const char *what;
        void (*change)(VOhandle first, VOhandle second);
        int32_t visible;
    } steps[] = {
        {"all layers", [](VOhandle, VOhandle) {}, 1},
        {"layer 2 only", [](VOhandle first, VOhandle) { VOscSetLayerMask(first, 0x2u); }, 0},
        {"layers 1 and 2", [](VOhandle first, VOhandle) { VOscSetLayerMask(first, 0x3u); }, 1},
        {"the other screen", [](VOhandle, VOhandle second) { VOscSelect(second); }, 0},
        {"its layers widened", [](VOhandle, VOhandle second) { VOscSetLayerMask(second, 0x7u); }, 1},
        {"the first screen again", [](VOhandle first, VOhandle) { VOscSelect(first); }, 1},
        {"the first narrowed", [](VOhandle first, VOhandle) { VOscSetLayerMask(first, 0x4u); }, 0},
        {"the object hidden", [](VOhandle first, VOhandle) {
             VOscSetLayerMask(first, 0x80000000u);
             g_mask = 0x40000001;
         }, 0},
        {"shown again", [](VOhandle, VOhandle) { g_mask = 0x1; }, 1},
    };
    for (const Step &s : steps) {
        s.change(screen_, other);
        EXPECT_EQ(VOuIsVisible(ob), s.visible) << s.what;
        EXPECT_EQ(VOuIsVisible(ob), s.visible) << s.what << " (asked again)";
    }
    VOscSelect(other);
    VOscClose();
    VOscSelect(screen_);
}

}  // namespace
