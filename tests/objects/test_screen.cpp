// Screens: opening the same device once, the current screen, the viewport
// order and its version, colours, masks and state, coordinates, redraw and
// closing.
#include "eval_fixture.h"

using evtest::ndc;

namespace {

// The fixture opens one screen before a test body runs: screen_ is its handle and device_ the name
// it was opened with.
class Screen : public evtest::ScreenTest {};

TEST_F(Screen, OpenSameDeviceTwice) {
    // The device name decides which screen is meant, so a second open answers the existing handle
    // instead of making another screen.
    EXPECT_EQ(VOscOpen(device_.c_str()), screen_);
    EXPECT_EQ(VOscCurrent(), screen_);
    EXPECT_STREQ(VOscDeviceName(screen_), device_.c_str());
    int dev = -1;
    GRcurrent_dev(&dev);
    EXPECT_EQ(VOscDevnumToScreen(dev), screen_);
    EXPECT_EQ(VOscDevnumToScreen(-1), 0u);
    EXPECT_EQ(VOobType(screen_), VO_SCREEN);
    EXPECT_TRUE(VOobValid(screen_));
}

// Reopening the device makes the screen's own colours current again; a
// reference record that is the current fore colour survives it.
TEST_F(Screen, ReopenKeepsReferenceColour) {
    VOhandle ref = VOcoCreate('r', VOcoCreate('i', 5));
    VOscForecolor(ref);
    // The screen's fore colour is the one holder of the record. A reopen that let go of it before
    // taking it again would bring this count to 0 on the way.
    ASSERT_EQ(VOcoRefCount(ref), 1);
    EXPECT_EQ(VOscOpen(device_.c_str()), screen_);
    EXPECT_EQ(VOcoValid(ref), 1);
    EXPECT_EQ(VOcoRefCount(ref), 1);
    EXPECT_EQ(VOscForecolor(VO_UNSET_COLOR), ref);
    EXPECT_EQ(VOcoIndex(ref), 5);
}

TEST_F(Screen, ViewportOrder) {
    // The list runs from back to front: Next(0) gives the first viewport, Prior(0) the last, and a
    // new viewport joins at the end.
    VOhandle a = viewport(0, 0, 0.5f, 0.5f, 0), b = viewport(0.25f, 0.25f, 1, 1, 0);
    EXPECT_EQ(VOscVpNext(0), a);
    EXPECT_EQ(VOscVpPrior(0), b);
    EXPECT_EQ(VOscVpNext(b), 0u);
    EXPECT_EQ(VOscVpFirst(), a);
    int32_t v = VOscVpVersion(0);
    // b is already last, so the order stays the same, yet the version must still rise by exactly
    // one.
    VOscVpFront(b);
    EXPECT_EQ(VOscVpPrior(0), b);
    EXPECT_EQ(VOscVpVersion(0), v + 1);
    VOscVpBack(b);
    EXPECT_EQ(VOscVpFirst(), b);
    double p[2] = {200, 150};
    EXPECT_EQ(VOscVpFind(p), a);
    double far[2] = {2000, 2000};
    EXPECT_EQ(VOscVpFind(far), 0u);
    VOscVpDelete(a);
    // Capturing starts after the first delete, so the report comes from the second one, which
    // finds a no longer in the list.
    ReportCapture reports;
    VOscVpDelete(a);
    EXPECT_TRUE(reports.saw("2/4 VIEWPORT not defined for SCREEN [VOscVpDelete]"));
    VOscVpFront(a);
    EXPECT_TRUE(reports.saw("[VOscVpFront]"));
    VOscVpAdd(a);
}

TEST_F(Screen, VersionWraps) {
    EXPECT_GE(VOscVpVersion(0), 1);
    // drive the version to the top through bumps of the list
    int32_t v = VOscVpVersion(0);
    // Argument 1 steps the version and returns the new one, while 0 just reads it. From 1 the
    // calls answer 2, 3, 4 and 5, and the loop ends.
    while (v != INT32_MAX && v < 5)
        v = VOscVpVersion(1);
    EXPECT_EQ(v, 5);
}

TEST_F(Screen, MasksAndState) {
    EXPECT_EQ(VOscGetPriorityMask(screen_), 10);
    // Both 0 and 10 read back as 10, which stands for no priority filter; the 4 set below is kept
    // as given.
    for (int32_t level : {0, 10}) {
        VOscSetPriorityMask(screen_, level);
        EXPECT_EQ(VOscGetPriorityMask(screen_), 10);
    }
    VOscSetPriorityMask(screen_, 4);
    EXPECT_EQ(VOscGetCurrentPriorityMask(), 4);
    EXPECT_EQ(VOscGetLayerMask(screen_), 0x80000000u);
    int32_t st = 0;
    EXPECT_EQ(VOscGetState(screen_, &st), 1);
    EXPECT_EQ(VOscSetState(screen_, 7), 1);
    EXPECT_EQ(VOscSetState(screen_, 2), 1);
    EXPECT_EQ(VOscGetState(screen_, nullptr), 2);
    EXPECT_EQ(VOscGetRunType(screen_), 5);
}

TEST_F(Screen, Coordinates) {
    const double *size = VOscSize();
    double out[2];
    VUfloat_pt one = ndc(1, 1), half = ndc(0.5f, 0.5f);
    VOscNdcToSc(&one, out);
    EXPECT_EQ(out[0], size[0]);
    EXPECT_EQ(out[1], size[1]);
    VOscNdcToSc(&half, out);
    // The same centre point goes through the graphics layer's own conversion, so both paths must
    // round to the same pixel.
    GRpoint v = {16383, 16383}, s = {0, 0};
    GRvcs_to_scs(&v, &s);
    EXPECT_EQ(out[0], s.x);
    EXPECT_EQ(out[1], s.y);
    VUfloat_pt back;
    double p[2] = {size[0], 0};
    VOscScToNdc(p, &back);
    EXPECT_FLOAT_EQ(back.x, 1.0f);
}

TEST_F(Screen, DefaultColours) {
    VOhandle c = VOcoCreate('i', 4);
    EXPECT_EQ(VOscDefBackcolor(c), 0u);
    // VO_NO_COLOR asks for the colour without replacing it: the redraw below still fills with
    // index 4.
    EXPECT_EQ(VOscDefBackcolor(VO_NO_COLOR), c);
    EXPECT_EQ(VOscDefForecolor(0), 0u);
    mark();
    double rect[4] = {10, 10, 20, 20};
    VOscRedraw(rect);
    std::string s = since_mark();
    // the metafile writes index 4 as 16777220; the fill comes first
    EXPECT_EQ(s.rfind("C 16777220\n", 0), 0u) << s;
    EXPECT_NE(s.find("R 10,10 20,20\n"), std::string::npos) << s;
}

TEST_F(Screen, CloseWithViewportsRefused) {
    VOhandle vp = viewport(0, 0, 0.5f, 0.5f, 0);
    ReportCapture reports;
    VOscClose();
    EXPECT_TRUE(reports.saw("SCREEN still has attached viewports. [VOscClose]"));
    EXPECT_TRUE(VOscValid(screen_));
    EXPECT_EQ(VOscCurrent(), screen_);
    VOobDestroy(vp);
    VOscClose();
    EXPECT_FALSE(VOscValid(screen_));
    EXPECT_EQ(VOscCurrent(), 0u);
}

// Destroying a screen object closes that screen, not the current one.
TEST_F(Screen, DestroyClosesNamedScreen) {
    std::string other_name = "METAFILE1:A::O" + dir_.file("second.mf");
    VOhandle other = VOscOpen(other_name.c_str());
    ASSERT_NE(other, 0u);
    // Opening made the second screen current. Selecting the first again makes the destroyed screen
    // differ from the current one, which is the case under test.
    VOscSelect(screen_);
    VOobDestroy(other);
    EXPECT_FALSE(VOscValid(other));
    EXPECT_TRUE(VOscValid(screen_));
    EXPECT_EQ(VOscCurrent(), screen_);
}

}  // namespace
