// Pan, zoom, resize and the printer switch of drawports in the three
// modes on a metafile screen: where the window goes, the fixed-scale
// clamps at the left and top edges of the drawing space, refused factors,
// resizing by a new screen viewport or by following the viewport, and the
// drawing window kept across printing.
#include "runtime/drawport_fixture.h"

#include <cmath>

#include "qnkit/runtime/drawport_internal.h"

namespace {

using dptest::DrawportTest;

// Tests pick the kind of drawport by number: 0 plain, 1 stretch, 2 fixed scale. Positions are
// compared with a tolerance counted in screen units, because a window edge can be off by the
// drawing units that one screen unit covers.
class DpView : public DrawportTest {
protected:
    // A drawport of the mode over the whole screen; with a drawing scale of
    // 10 the window is 6400 x 4800 around the origin and one screen unit is
    // ten drawing units.
    DRAWPORT *make(int mode, double scale = 10) {
        // The scale must be on the drawing before the drawport is created, since the default
        // window is worked out from it then. With 0 the longer side of the viewport spans the
        // drawing space instead. Mode 1 does not use the scale, so its window spans the space in
        // either case.
        VOdrSetScale(drawing_, scale);
        DRAWPORT *dp = mode == 0   ? TdpCreate(screen_, view_, nullptr, nullptr)
                       : mode == 1 ? TdpCreateStretch(screen_, view_, nullptr, nullptr)
                                   : TdpCreateFixedScale(screen_, view_, nullptr, nullptr, 0);
        // Not an ASSERT, because gtest's fatal checks return without a value and cannot stand in a
        // function that returns a pointer.
        EXPECT_NE(dp, nullptr);
        return dp;
    }
    // Copies the edges in the order low x, low y, high x, high y. The accessor hands out a
    // pointer, so a test that compares before and after needs the numbers themselves.
    static void window(DRAWPORT *dp, double *w) {
        for (int i = 0; i < 4; i++)
            w[i] = TdpGetDrawingVp(dp)[i];
    }
    // The drawing units of one screen unit.
    static double unit(DRAWPORT *dp) { return 1 / TdpGetScale(dp); }
};

TEST_F(DpView, PanCentresTheWindowOnThePoint) {
    for (int mode = 0; mode < 3; mode++) {
        SCOPED_TRACE(mode);
        DRAWPORT *dp = make(mode);
        double before[4];
        window(dp, before);
        const double p[2] = {1000, -500};
        EXPECT_EQ(TdpPan(dp, p), 1);
        const double *w = TdpGetDrawingVp(dp);
        double u = unit(dp);
        EXPECT_NEAR((w[0] + w[2]) / 2, p[0], 2 * u);
        EXPECT_NEAR((w[1] + w[3]) / 2, p[1], 2 * u);
        EXPECT_NEAR(w[2] - w[0], before[2] - before[0], 2 * u);
        EXPECT_NEAR(w[3] - w[1], before[3] - before[1], 2 * u);
        // The point is shown at the viewport's centre.
        double s[2];
        // A failed conversion must stop the test here, as s has no value until it is filled.
        ASSERT_EQ(TdpWorldToScreen(dp, p, s), 1);
        const double *in = VOvpInvpGet(TdpGetVpObject(dp));
        EXPECT_NEAR(s[0], (in[0] + in[2]) / 2, 1.5);
        EXPECT_NEAR(s[1], (in[1] + in[3]) / 2, 1.5);
        TdpDestroy(dp);
    }
}

TEST_F(DpView, FixedScalePanStopsAtTheLeftAndTopEdges) {
    struct Case {
        const char *name;
        double point[2];
        int edge;          // index of the edge checked
        double limit;      // where the clamp holds it, or NAN when unlimited
        double beyond;     // unlimited: the edge lies past this
    };
    // The window is about 6400 x 4800, so each point pushes one edge out of the drawing space:
    // left -16000 - 3200 = -19200 and top 16000 + 2400 = 18400 are held at the limit, while right
    // 19200 and bottom -18400 may stay outside.
    const Case cases[] = {
        {"left", {-16000, 0}, 0, -16384, 0},
        {"top", {0, 16000}, 3, 16383, 0},
        {"right is not limited", {16000, 0}, 2, NAN, 16383},
        {"bottom is not limited", {0, -16000}, 1, NAN, -16384},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DRAWPORT *dp = make(2);
        EXPECT_EQ(TdpPan(dp, c.point), 1);
        const double *w = TdpGetDrawingVp(dp);
        double u = unit(dp);
        // NAN compares unequal even to itself, so the unlimited cases have to be told apart with
        // isnan.
        if (std::isnan(c.limit)) {
            if (c.edge == 2)
                EXPECT_GT(w[2], c.beyond);
            else
                EXPECT_LT(w[1], c.beyond);
        } else if (c.edge == 0) {
            // The clamp may stop up to two screen units inside the limit but not outside it: with
            // 10 drawing units per screen unit the left edge lies between -16384 and -16364.
            EXPECT_GE(w[0], c.limit);
            EXPECT_LE(w[0], c.limit + 2 * u);
        } else {
            EXPECT_LE(w[3], c.limit);
            EXPECT_GE(w[3], c.limit - 2 * u);
        }
        // 640 screen units have 639 steps from first to last, at 10 drawing units each.
        EXPECT_NEAR(w[2] - w[0], 6390, 2 * u) << "the scale is kept";
        TdpDestroy(dp);
    }
}

TEST_F(DpView, ZoomScalesTheWindow) {
    for (int mode = 0; mode < 3; mode++) {
        SCOPED_TRACE(mode);
        DRAWPORT *dp = make(mode);
        double before[4];
        window(dp, before);
        double scale = TdpGetScale(dp);
        EXPECT_EQ(TdpZoom(dp, 2.0), 1);
        EXPECT_NEAR(TdpGetScale(dp), 2 * scale, 1e-9);
        const double *w = TdpGetDrawingVp(dp);
        // Twice the scale shows half the extent. The unit is read after the zoom, so the tolerance
        // is that of the finer scale.
        EXPECT_NEAR(w[2] - w[0], (before[2] - before[0]) / 2, 2 * unit(dp));
        EXPECT_NEAR(w[3] - w[1], (before[3] - before[1]) / 2, 2 * unit(dp));
        TdpDestroy(dp);
    }
}

TEST_F(DpView, RefusedZoomFactorsChangeNothing) {
    DRAWPORT *dp = make(0);
    // Zero, a negative factor, one far too large, one far too small and the two non-finite values.
    // NAN needs its own refusal, since a test such as f <= 0 is false for it.
    const double factors[] = {0.0, -1.0, 1e6, 1e-9, NAN, INFINITY};
    for (double f : factors) {
        SCOPED_TRACE(f);
        double before[4];
        window(dp, before);
        double scale = TdpGetScale(dp);
        // The same handle afterwards means that the transform was not even rebuilt, which
        // comparing the scale alone would not show.
        VOhandle xf = TdpGetXform(dp, 1);
        EXPECT_EQ(TdpZoom(dp, f), 0);
        EXPECT_EQ(TdpGetXform(dp, 1), xf);
        EXPECT_EQ(TdpGetScale(dp), scale);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(TdpGetDrawingVp(dp)[i], before[i]);
    }
}

TEST_F(DpView, FixedScaleZoomOutPastTheTopMovesTheWindowDown) {
    DRAWPORT *dp = make(2);
    const double high[2] = {0, 13000};
    ASSERT_EQ(TdpPan(dp, high), 1);
    // The window must still be clear of the limit here: its top is near 13000 + 2400 = 15400.
    // Halving the scale doubles the half height to about 4800, which would put the top near 17800,
    // so the zoom has to move the window down.
    ASSERT_LT(TdpGetDrawingVp(dp)[3], 16383);
    EXPECT_EQ(TdpZoom(dp, 0.5), 1);
    const double *w = TdpGetDrawingVp(dp);
    EXPECT_LE(w[3], 16383);
    EXPECT_GE(w[3], 16383 - 2 * unit(dp));
    EXPECT_NEAR(w[3] - w[1], 9580, 2 * unit(dp));
}

TEST_F(DpView, ZoomToTheWholeDrawingSpace) {
    for (int mode = 0; mode < 2; mode++) {
        SCOPED_TRACE(mode);
        // No drawing scale, because a plain drawport with one keeps it in TdpZoomTo and would not
        // fit the space into the viewport.
        DRAWPORT *dp = make(mode, 0);
        EXPECT_EQ(TdpZoomTo(dp, nullptr), 1);
        const double whole[4] = {-16384, -16384, 16383, 16383};
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(TdpGetDrawingVp(dp)[i], whole[i]);
        EXPECT_EQ(TdpZoomTo(dp, nullptr), 0) << "already shown";
        EXPECT_EQ(TdpZoomTo(dp, whole), 0);
        // A plain drawport fits the space into the viewport's height.
        const double *in = VOvpInvpGet(TdpGetVpObject(dp));
        double lo[2], hi[2], a[2] = {whole[0], whole[1]}, b[2] = {whole[2], whole[3]};
        TdpWorldToScreen(dp, a, lo);
        TdpWorldToScreen(dp, b, hi);
        EXPECT_NEAR(lo[1], in[1], 1.5);
        EXPECT_NEAR(hi[1], in[3], 1.5);
        // The space is as wide as it is high and the viewport is not, so only the stretching mode
        // reaches the left and right edges too.
        if (mode == 1) {
            EXPECT_NEAR(lo[0], in[0], 1.5);
            EXPECT_NEAR(hi[0], in[2], 1.5);
        }
        TdpDestroy(dp);
    }
}

TEST_F(DpView, PlainWithADrawingScaleKeepsItOnZoomTo) {
    DRAWPORT *dp = make(0, 10);
    const double target[4] = {-100, -100, 100, 100};
    EXPECT_EQ(TdpZoomTo(dp, target), 1);
    // Fitting 200 x 200 units would enlarge the drawing greatly. The scale stays at 1/10 instead,
    // and the target only decides which point comes to the centre.
    EXPECT_DOUBLE_EQ(TdpGetScale(dp), 0.1);
    const double centre[2] = {0, 0};
    double s[2];
    TdpWorldToScreen(dp, centre, s);
    const double *in = VOvpInvpGet(TdpGetVpObject(dp));
    EXPECT_NEAR(s[0], (in[0] + in[2]) / 2, 1.5);
    EXPECT_NEAR(s[1], (in[1] + in[3]) / 2, 1.5);
}

TEST_F(DpView, FixedScaleZoomToShowsTheWindowAtItsCentre) {
    DRAWPORT *dp = make(2);
    double scale = TdpGetScale(dp);
    const double target[4] = {0, 0, 3200, 2400};
    EXPECT_EQ(TdpZoomTo(dp, target), 1);
    // The target is half as wide and high as the 6400 x 4800 window. The one percent allows for
    // the window shown being 6390 wide: 6390 / 3200 is 1.997.
    EXPECT_NEAR(TdpGetScale(dp), 2 * scale, 0.01 * scale);
    const double *w = TdpGetDrawingVp(dp);
    EXPECT_NEAR((w[0] + w[2]) / 2, 1600, 2 * unit(dp));
    EXPECT_NEAR((w[1] + w[3]) / 2, 1200, 2 * unit(dp));
}

TEST_F(DpView, ZoomToTakesTheWindowWithItsCornersOrdered) {
    DRAWPORT *dp = make(0);
    const double reversed[4] = {500, 400, -500, -400};
    EXPECT_EQ(TdpZoomTo(dp, reversed), 1);
    const double want[4] = {-500, -400, 500, 400};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(TdpGetDrawingVp(dp)[i], want[i]);
}

TEST_F(DpView, ZoomToAWindowOfNoExtentNeverDividesByZero) {
    const double windows[][4] = {
        {100, -500, 100, 500}, {-500, 7, 500, 7}, {3, 3, 3, 3}, {200, 300, 100, 300}};
    for (int mode = 0; mode < 3; mode++)
        for (const auto &win : windows) {
            SCOPED_TRACE(std::to_string(mode) + ": " + std::to_string(win[0]));
            DRAWPORT *dp = make(mode);
            // The result is not checked: a window of no extent may be taken or refused, as long as
            // the state left behind is finite and the scale positive.
            TdpZoomTo(dp, win);
            EXPECT_TRUE(std::isfinite(TdpGetScale(dp)));
            EXPECT_GT(TdpGetScale(dp), 0);
            EXPECT_TRUE(dptest::finite_box(TdpGetDrawingVp(dp)));
            TdpDestroy(dp);
        }
}

TEST_F(DpView, ResizeToANewScreenViewport) {
    for (int mode = 0; mode < 2; mode++) {
        SCOPED_TRACE(mode);
        DRAWPORT *dp = make(mode, 0);
        // The corners are given in reverse and reach the middle of the 0 to 32767 range, which
        // puts the right and top edges at half of 640 x 480.
        const double sv[4] = {16383, 16383, 0, 0};
        EXPECT_EQ(TdpResize(dp, sv), 1);
        const double sorted[4] = {0, 0, 16383, 16383};
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(TdpGetScreenVp(dp)[i], sorted[i]);
        const double *out = VOvpOutvpGet(TdpGetVpObject(dp));
        EXPECT_NEAR(out[2], 319.5, 1.0);
        EXPECT_NEAR(out[3], 239.5, 1.0);
        // The window fits the new place.
        const double *in = VOvpInvpGet(TdpGetVpObject(dp));
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(dp->inner[i], in[i]);
        const double *w = TdpGetDrawingVp(dp);
        double lo[2], hi[2], a[2] = {w[0], w[1]}, b[2] = {w[2], w[3]};
        TdpWorldToScreen(dp, a, lo);
        TdpWorldToScreen(dp, b, hi);
        EXPECT_NEAR(lo[1], in[1], 1.5);
        EXPECT_NEAR(hi[1], in[3], 1.5);
        EXPECT_GE(lo[0], in[0] - 1.5);
        EXPECT_LE(hi[0], in[2] + 1.5);
        TdpDestroy(dp);
    }
}

TEST_F(DpView, ResizeWithNothingChangedKeepsTheTransform) {
    for (int mode = 0; mode < 3; mode++) {
        SCOPED_TRACE(mode);
        DRAWPORT *dp = make(mode);
        VOhandle xf = TdpGetXform(dp, 1);
        double before[4];
        window(dp, before);
        EXPECT_EQ(TdpResize(dp, nullptr), 1);
        EXPECT_EQ(TdpGetXform(dp, 1), xf);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(TdpGetDrawingVp(dp)[i], before[i]);
        TdpDestroy(dp);
    }
}

TEST_F(DpView, FixedScaleFollowsTheViewportAnchoredTopLeft) {
    DRAWPORT *dp = make(2);
    double before[4];
    window(dp, before);
    double scale = TdpGetScale(dp);
    VOhandle vp = TdpGetVpObject(dp);
    VOscSelect(screen_);
    // The place changes behind the drawport's back, to the left half and the upper three quarters
    // of the screen. The left and top edges stay where they were, so the width shown halves and
    // the height falls to 0.75, all taken off the right and the bottom.
    VUfloat_pt ll = {0, 0.25f}, ur = {0.5f, 1};
    VOvpChange(vp, &ll, &ur);
    EXPECT_EQ(TdpResize(dp, nullptr), 1);
    EXPECT_DOUBLE_EQ(TdpGetScale(dp), scale) << "the same drawing units per screen unit";
    const double *w = TdpGetDrawingVp(dp);
    EXPECT_EQ(w[0], before[0]) << "left edge kept";
    EXPECT_EQ(w[3], before[3]) << "top edge kept";
    EXPECT_NEAR(w[2] - w[0], (before[2] - before[0]) / 2, 3 * unit(dp));
    EXPECT_NEAR(w[3] - w[1], (before[3] - before[1]) * 0.75, 3 * unit(dp));
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(TdpGetScreenVp(dp)[i], VOvpVvpGet(vp)[i]);
    // The window recorded is the one shown.
    double shown[4];
    // This window is asked of the viewport and not of the drawport's record, so it shows whether
    // the two still agree.
    ASSERT_EQ(TdpSyncDrawingVp(vp, shown), 1);
    for (int i = 0; i < 4; i++)
        EXPECT_NEAR(shown[i], w[i], 2 * unit(dp)) << i;
}

TEST_F(DpView, PlainFollowsTheViewportByFittingTheWindowAgain) {
    DRAWPORT *dp = make(0, 0);
    double before[4];
    window(dp, before);
    VOhandle vp = TdpGetVpObject(dp);
    VOscSelect(screen_);
    VUfloat_pt ll = {0, 0}, ur = {0.5f, 0.5f};
    VOvpChange(vp, &ll, &ur);
    EXPECT_EQ(TdpResize(dp, nullptr), 1);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(TdpGetDrawingVp(dp)[i], before[i]) << "the same window, smaller";
    const double *in = VOvpInvpGet(vp);
    double top[2] = {before[2], before[3]}, s[2];
    TdpWorldToScreen(dp, top, s);
    EXPECT_NEAR(s[1], in[3], 1.5);
}

TEST_F(DpView, FixedScaleWindowIsKeptAcrossPrinting) {
    DRAWPORT *dp = make(2);
    // A point off the origin, so that falling back to the default window after printing would be
    // noticed.
    const double p[2] = {1234, -567};
    ASSERT_EQ(TdpPan(dp, p), 1);
    double saved[4];
    window(dp, saved);
    // The screen switches its viewports to the printer extent: here the
    // viewport's place changes as it would.
    VOhandle vp = TdpGetVpObject(dp);
    VOscSelect(screen_);
    VUfloat_pt ll = {0, 0}, ur = {0.5f, 0.5f}, full_ll = {0, 0}, full_ur = {1, 1};
    VOvpChange(vp, &ll, &ur);
    EXPECT_EQ(TdpPrStart(dp, 0), 1);
    EXPECT_EQ(dp->mode, TDP_FIXED_SCALE);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(dp->savedDrawingVp[i], saved[i]);
    // The window is stretched onto the page.
    const double *in = VOvpInvpGet(vp);
    double lo[2], hi[2], a[2] = {saved[0], saved[1]}, b[2] = {saved[2], saved[3]};
    // At the fixed scale the 6390 units would need the full 640 screen units, but the place is now
    // half as wide. All four edges can land on the viewport's only if the scale gives way while
    // printing.
    TdpWorldToScreen(dp, a, lo);
    TdpWorldToScreen(dp, b, hi);
    EXPECT_NEAR(lo[0], in[0], 1.5);
    EXPECT_NEAR(lo[1], in[1], 1.5);
    EXPECT_NEAR(hi[0], in[2], 1.5);
    EXPECT_NEAR(hi[1], in[3], 1.5);
    // The viewport gets its old place back before TdpPrEnd, which has to find the full size there
    // to show the saved window at its scale again.
    VOvpChange(vp, &full_ll, &full_ur);
    EXPECT_EQ(TdpPrEnd(dp, 0), 1);
    EXPECT_EQ(dp->mode, TDP_FIXED_SCALE);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(TdpGetDrawingVp(dp)[i], saved[i]);
    TdpWorldToScreen(dp, a, lo);
    TdpWorldToScreen(dp, b, hi);
    EXPECT_NEAR(lo[0], in[0], 1.5);
    EXPECT_NEAR(hi[1], in[3], 1.5);
}

TEST_F(DpView, PlainPrintingOnlyResizes) {
    DRAWPORT *dp = make(0);
    VOhandle xf = TdpGetXform(dp, 1);
    EXPECT_EQ(TdpPrStart(dp, 0), 1);
    EXPECT_EQ(TdpPrEnd(dp, 0), 1);
    EXPECT_EQ(TdpGetXform(dp, 1), xf) << "nothing changed size";
}

}  // namespace
