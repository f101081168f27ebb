// Viewports: geometry on creation, transforms, point mapping, resizing,
// grid settings and snapping, and destruction from the right screen.
#include "eval_fixture.h"

#include <cstring>

using evtest::ndc;

namespace {

// Makes viewports on a screen, acts on them through their handles, then reads back their boxes,
// transforms or grid settings. A box is four doubles: low x, low y, high x, high y. Expected
// values come from the screen's size, from the viewport's own inner box or from fixed drawing
// points. A ReportCapture has to exist before the call whose report a test looks for, since it
// collects only while it lives.
class Viewport : public evtest::ScreenTest {};

TEST_F(Viewport, FramedCreationGeometry) {
    VOhandle dr = drawing();
    VOhandle vp = viewport(0, 0, 1, 1, dr, 1);
    const double *o = VOvpOutvpGet(vp), *in = VOvpInvpGet(vp);
    double lo[2];
    VUfloat_pt zero = ndc(0, 0);
    VOscNdcToSc(&zero, lo);
    EXPECT_EQ(o[0], lo[0]);
    EXPECT_EQ(o[2], VOscSize()[0]);
    EXPECT_EQ(in[0], o[0] + 1);
    EXPECT_EQ(in[1], o[1] + 1);
    EXPECT_EQ(in[2], o[2] - 1);
    EXPECT_EQ(in[3], o[3] - 1);
    double p[2] = {0, 0};
    // The drawing's origin lands on the middle of the inner box, cut to whole units: edges 1 and
    // 638 give 319.5, so 319.
    VOxfPoint(VOvpXfGet(vp, 3), p);
    EXPECT_EQ(p[0], (double)(int)((in[0] + in[2]) / 2));
    EXPECT_EQ(p[1], (double)(int)((in[1] + in[3]) / 2));
    // An index of 99 is answered with the same transform as 3, not with 0.
    EXPECT_EQ(VOvpXfGet(vp, 99), VOvpXfGet(vp, 3));
    EXPECT_NE(VOvpXfGet(vp, 4), 0u);
}

TEST_F(Viewport, DeltaCreateSquare) {
    // The negative x extent runs left, so the anchor becomes the right edge; the zero y extent
    // takes its length from the width.
    VUfloat_pt anchor = ndc(0.5f, 0.5f), size = ndc(-0.25f, 0);
    VOhandle vp = VOvpDeltaCreate(device_.c_str(), &anchor, &size, 0);
    ASSERT_NE(vp, 0u);
    vps_.push_back(VOvpReference(vp));
    const double *o = VOvpOutvpGet(vp);
    double a[2], d[2];
    VOscNdcToSc(&anchor, a);
    VUfloat_pt ext = ndc(0.25f, 0.25f);
    VOscNdcToSc(&ext, d);
    EXPECT_EQ(o[2], a[0]);
    EXPECT_EQ(o[0], a[0] - d[0]);
    EXPECT_EQ(o[1], a[1]);
    // The height is d[0], not d[1]: equal fractions of a screen that is not square would differ in
    // screen units.
    EXPECT_EQ(o[3], a[1] + d[0]);
}

TEST_F(Viewport, WcpGetEdges) {
    VOhandle dr = drawing();
    VOhandle vp = viewport(0, 0, 1, 1, dr, 0, VOxfStCreate(0.001, 0, 0));
    const double *in = VOvpInvpGet(vp);
    // A point on the top edge still counts as inside. At 0.001 one screen unit spans 1000 drawing
    // units, so a point 17 units above the middle would already pass 16383; y is held at that
    // limit.
    double top[2] = {in[0] + 10, in[3]}, out[2];
    EXPECT_EQ(VOvpWcpGet(vp, top, out), 1);
    EXPECT_EQ(out[1], 16383);
    double outside[2] = {in[2] + 1, in[1]};
    EXPECT_EQ(VOvpWcpGet(vp, outside, out), 0);
    double mid[2] = {(double)(int)((in[0] + in[2]) / 2), (double)(int)((in[1] + in[3]) / 2)};
    EXPECT_EQ(VOvpWcpGet(vp, mid, out), 1);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
}

TEST_F(Viewport, ResizeClampsAndKeepsVirtualBox) {
    VOhandle vp = viewport(0, 0, 0.5f, 0.5f, drawing());
    double virt[4];
    std::memcpy(virt, VOvpVvpGet(vp), sizeof virt);
    int32_t version = VOscVpVersion(0);
    double box[4] = {-20, -30, 5000, 100};
    // Each edge is limited by itself: -20 and -30 rise to 0, 5000 falls to the screen's width, and
    // 100 is in range and stays.
    VOvpResize(vp, box);
    const double *o = VOvpOutvpGet(vp);
    EXPECT_EQ(o[0], 0);
    EXPECT_EQ(o[1], 0);
    EXPECT_EQ(o[2], VOscSize()[0]);
    EXPECT_EQ(o[3], 100);
    EXPECT_EQ(VOscVpVersion(0), version + 1);
    EXPECT_EQ(std::memcmp(virt, VOvpVvpGet(vp), sizeof virt), 0);
}

TEST_F(Viewport, CenterPansToPoint) {
    VOhandle vp = viewport(0, 0, 1, 1, drawing());
    double p[2] = {100, -50};
    VOvpCenter(vp, p);
    // VOxfPoint rewrites its argument, so q is a fresh copy of the centre point. It must land
    // where transform 2 puts the origin.
    double q[2] = {100, -50}, c[2] = {0, 0};
    VOxfPoint(VOvpXfGet(vp, 3), q);
    VOxfPoint(VOvpXfGet(vp, 2), c);
    EXPECT_EQ(q[0], c[0]);
    EXPECT_EQ(q[1], c[1]);
}

TEST_F(Viewport, GridSettings) {
    VOhandle vp = viewport(0, 0, 1, 1, drawing(), 0, VOxfStCreate(1.0 / 8, 0, 0));
    ReportCapture reports;
    // Flags and values come in pairs up to a 0 flag: the first 0 here is the value of 'a', the
    // second ends the list.
    EXPECT_EQ(VOvpSetGrid(vp, 'g', 1, 'a', 0, 0), 1);
    int32_t g = -1, unknown = 0;
    EXPECT_EQ(VOvpGetGrid(vp, 'g', &g, 0), 1);
    EXPECT_EQ(g, 0);  // effective spacing, not the requested one
    // With a null target the unknown flag brings no report and the answer is 1; the same flag with
    // a real target fails below.
    EXPECT_EQ(VOvpGetGrid(vp, 'q', nullptr, 0), 1);
    EXPECT_TRUE(reports.texts.empty());
    EXPECT_EQ(VOvpGetGrid(vp, 'q', &unknown, 0), 0);
    EXPECT_TRUE(reports.saw("Unknown attribute flag [VOvpGetGrid]"));
    // The list is worked through in order and stops at the unknown 'x': '1' has already become 3,
    // while '2' never becomes 9 and reads back as 4.
    EXPECT_EQ(VOvpSetGrid(vp, '1', 3, 'x', 1, '2', 9, 0), 0);
    int32_t p1 = 0, p2 = 0;
    VOvpGetGrid(vp, '1', &p1, '2', &p2, 0);
    EXPECT_EQ(p1, 3);
    EXPECT_EQ(p2, 4);
    // 5 screen units span 40 drawing units: spacing 1 is refused ...
    EXPECT_EQ(VOvpCheckGridSpacing(vp), 0);
    VOvpGrid(vp, 1);
    // ... and the automatic spacing is 64
    EXPECT_EQ(VOvpCheckGridSpacing(vp), 1);
    EXPECT_EQ(VOvpGridSpacing(vp), 64);
}

TEST_F(Viewport, SnapToGrid) {
    VOhandle vp = viewport(0, 0, 1, 1, drawing());
    VOvpSetGrid(vp, 'a', 0, 'g', 10, 's', 1, 0);
    // Halves go away from zero on both sides, so 15 gives 20 and -15 gives -20.
    struct Case {
        double in, out;
    } cases[] = {{14.9, 10}, {15, 20}, {-15, -20}, {-14.9, -10}, {0, 0}};
    for (const Case &c : cases) {
        double p[2] = {c.in, c.in}, q[2];
        VOvpNearestGridPt(vp, p, q);
        EXPECT_EQ(q[0], c.out) << c.in;
        EXPECT_EQ(q[1], c.out) << c.in;
    }
    // too fine a spacing: the warning and the point unchanged
    VOvpSetGrid(vp, 'g', 1, 0);
    VOvpZoom(vp, 1.0 / 16);
    ReportCapture reports;
    double p[2] = {14.9, 3}, q[2];
    VOvpNearestGridPt(vp, p, q);
    // Snapping to a spacing of 1 would have given 15, so 14.9 shows the point was passed through.
    EXPECT_EQ(q[0], 14.9);
    EXPECT_TRUE(reports.saw("Too many grid points to draw."));
}

// A grid period of 0 would divide by zero in the grid walk; it counts
// as 1, and a viewport with its grid flag set still draws.
TEST_F(Viewport, ZeroGridPeriodIsSafe) {
    VOhandle dr = drawing();
    VOhandle vp = viewport(0, 0, 0.05f, 0.05f, dr);
    VOvpSetGrid(vp, 'd', 1, '1', 0, '2', 0, '3', 0, 0);
    mark();
    VOvpDrawGrid(vp, nullptr);
    EXPECT_NE(since_mark().find('R'), std::string::npos);
}

// Destroying a viewport removes it from its own screen, whichever screen
// is current.
TEST_F(Viewport, DestroyRemovesFromOwnScreen) {
    VOhandle vp = viewport(0, 0, 0.5f, 0.5f, drawing());
    std::string other_path = dir_.file("other.mf");
    std::string other_name = "METAFILE1:A::O" + other_path;
    VOhandle other = VOscOpen(other_name.c_str());
    ASSERT_NE(other, 0u);
    ASSERT_NE(other, screen_);
    VUfloat_pt ll = ndc(0, 0), ur = ndc(1, 1);
    VOhandle stay = VOvpCreateFromScreen(other, &ll, &ur, 0);
    ASSERT_EQ(VOscCurrent(), other);
    ReportCapture reports;
    // The other screen is current here, so taking the viewport off the current screen's list would
    // miss it.
    VOobDestroy(vp);
    EXPECT_TRUE(reports.texts.empty());
    EXPECT_EQ(VOscVpFirst(), stay);
    VOscSelect(screen_);
    EXPECT_EQ(VOscVpFirst(), 0u);
    VOobDestroy(stay);
    // VOscClose takes no handle, so the second screen must be selected first or the fixture's own
    // would be closed.
    VOscSelect(other);
    VOscClose();
    EXPECT_FALSE(VOscValid(other));
}

}  // namespace
