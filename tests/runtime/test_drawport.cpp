// Drawports on a metafile screen: the pass sequences of drawing, update,
// erase and redraw (recorded through objects that log the modes they are
// given, interleaved with the fills that reach the graphics layer), the
// drawn state, creation in the three modes with default windows and
// transforms, windows of no extent, ownership of the view, the list of
// drawports, accessors and bad records, refresh, blinking and the seams.
#include "runtime/drawport_fixture.h"

#include <algorithm>
#include <cstring>

#include "qn_blink.h"
#include "qn_color.h"
#include "qn_point.h"
#include "qn_rectangle.h"
#include "qn_subdrawing.h"
#include "qnkit/objects/view_internal.h"
#include "qnkit/runtime/drawport_internal.h"
#include "qnkit/runtime/runtime_internal.h"

namespace {

using dptest::collapsed;
using dptest::DrawportTest;
using dptest::events;
using dptest::only;
using dptest::Reports;
using Seq = std::vector<std::string>;

// The whole screen in the 0 to 32767 coordinates of screen viewports, which is also what a null
// screen viewport stands for on creation.
const double kWhole[4] = {0, 0, 32767, 32767};

// ---- Pass sequences ----

TEST_F(DrawportTest, DrawIsBackgroundThenInitialDraw) {
    DRAWPORT *dp = TdpCreate(screen_, view_, nullptr, nullptr);
    ASSERT_NE(dp, nullptr);
    // Recording starts after the creation, so the log holds the events of the draw alone.
    record();
    EXPECT_EQ(TdpDraw(dp), 1);
    // The background (13) fills before any object sees the initial draw
    // (15); the drawing hands 13 to no object.
    EXPECT_EQ(collapsed(), (Seq{"fill", "eval 1 15", "fill", "eval 2 15", "fill"}));
    EXPECT_EQ(TdpIsDrawn(dp), 1);
}

// Each operation is tried twice on a new drawport: before the draw it must answer 0 and reach no
// object, after it it must give the listed evaluations. Object 1 is the dynamic one and object 2
// the plain one, so the log also tells which of them a pass leaves out.
TEST_F(DrawportTest, PassesOfADrawnDrawport) {
    struct Case {
        const char *name;
        // Both handles are passed to each operation, used or not, so that one table can hold
        // passes over the drawing and passes over a single object.
        std::function<int32_t(DRAWPORT *, VOhandle dyn, VOhandle plain)> op;
        Seq evals;  // the recording objects' evaluations, in order
        bool drawnAfter;
        // TdpDone is the exception with 0, the drawn state it leaves. Its result is therefore the
        // same whether it was refused or did its work, and the evaluations have to tell the two
        // apart.
        int32_t result = 1;
    };
    // Update passes (17) and done passes (7) reach the dynamic object alone. Erasing one object
    // gives it 5, and a dynamic one 7 as well. TdpRedrawNext takes both objects through 6, then
    // the dynamic one through 9 and 10, and draws both again with 3.
    const std::vector<Case> cases = {
        {"TdpDrawNext", [](DRAWPORT *d, VOhandle, VOhandle) { return TdpDrawNext(d); },
         {"eval 1 17"}, true},
        {"TdpErase", [](DRAWPORT *d, VOhandle, VOhandle) { return TdpErase(d); },
         {"eval 1 7"}, false},
        {"TdpDone", [](DRAWPORT *d, VOhandle, VOhandle) { return TdpDone(d); },
         {"eval 1 7"}, false, 0},
        {"TdpEraseObject dynamic",
         [](DRAWPORT *d, VOhandle dyn, VOhandle) { return TdpEraseObject(d, dyn); },
         {"eval 1 5", "eval 1 7"}, true},
        {"TdpEraseObject plain",
         [](DRAWPORT *d, VOhandle, VOhandle plain) { return TdpEraseObject(d, plain); },
         {"eval 2 5"}, true},
        {"TdpDrawObject", [](DRAWPORT *d, VOhandle dyn, VOhandle) { return TdpDrawObject(d, dyn); },
         {"eval 1 15"}, true},
        {"TdpRedrawObject",
         [](DRAWPORT *d, VOhandle, VOhandle plain) { return TdpRedrawObject(d, plain); },
         {"eval 2 3"}, true},
        {"TdpDrawNextObject",
         [](DRAWPORT *d, VOhandle dyn, VOhandle) { return TdpDrawNextObject(d, dyn); },
         {"eval 1 17"}, true},
        {"TdpRedrawNext", [](DRAWPORT *d, VOhandle, VOhandle) { return TdpRedrawNext(d); },
         {"eval 1 6", "eval 2 6", "eval 1 9", "eval 1 10", "eval 1 3", "eval 2 3"}, true},
        {"TdpRedraw", [](DRAWPORT *d, VOhandle, VOhandle) { return TdpRedraw(d, nullptr, 1); },
         {"eval 1 3", "eval 2 3"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DRAWPORT *dp = TdpCreate(screen_, view_, nullptr, nullptr);
        ASSERT_NE(dp, nullptr);
        record();
        // The operations on a single object are refused here too, although the object handed in is
        // valid: the drawn state of the drawport decides.
        EXPECT_EQ(c.op(dp, dyn_, plain_), 0) << "not drawn yet";
        EXPECT_TRUE(only("eval").empty());
        ASSERT_EQ(TdpDraw(dp), 1);
        record();
        EXPECT_EQ(c.op(dp, dyn_, plain_), c.result);
        EXPECT_EQ(only("eval"), c.evals);
        EXPECT_EQ(TdpIsDrawn(dp), c.drawnAfter ? 1 : 0);
        EXPECT_EQ(TdpDestroy(dp), 1);
    }
}

TEST_F(DrawportTest, EraseFillsTheBackgroundBeforeTheDonePass) {
    DRAWPORT *dp = TdpCreate(screen_, view_, nullptr, nullptr);
    ASSERT_EQ(TdpDraw(dp), 1);
    record();
    ASSERT_EQ(TdpErase(dp), 1);
    // The plain object gets no done pass, and the fill comes first, so what object 1 does in mode
    // 7 happens on a cleared background.
    EXPECT_EQ(collapsed(), (Seq{"fill", "eval 1 7"}));
}

TEST_F(DrawportTest, RedrawWithBackgroundFillsFirst) {
    DRAWPORT *dp = TdpCreate(screen_, view_, nullptr, nullptr);
    ASSERT_EQ(TdpDraw(dp), 1);
    record();
    ASSERT_EQ(TdpRedraw(dp, nullptr, 1), 1);
    Seq seq = collapsed();
    // Calling front on an empty vector is undefined, so an empty log has to end the test here.
    ASSERT_FALSE(seq.empty());
    EXPECT_EQ(seq.front(), "fill");
    record();
    ASSERT_EQ(TdpRedraw(dp, nullptr, 0), 1);
    // Without the background the log opens with an object's evaluation. The fills that follow come
    // after the objects' evaluations and are not a clearing of the viewport.
    EXPECT_EQ(collapsed(), (Seq{"eval 1 3", "fill", "eval 2 3", "fill"}));
}

TEST_F(DrawportTest, UpdateRunsOverTheViewsListOfDynamicObjects) {
    DRAWPORT *dp = TdpCreate(screen_, view_, nullptr, nullptr);
    ASSERT_EQ(TdpDraw(dp), 1);
    // A dynamic object with the id 3, added after the draw, so the list of dynamic objects made
    // for that draw cannot contain it.
    VOhandle second = add(dptest::DYN_TYPE, 3, 0, 0, 10, 10);
    // The drawing changed: the list is rebuilt and takes the new object.
    record();
    ASSERT_EQ(TdpDrawNext(dp), 1);
    EXPECT_EQ(only("eval"), (Seq{"eval 1 17", "eval 3 17"}));
    // While the drawing stays the same the view's list is used as it is.
    VOhandle list = VOdqCreateGeneric(2, nullptr, nullptr, nullptr);
    // The list put in place names object 3 alone although object 1 is dynamic too. If the update
    // searched the drawing again, object 1 would appear in the log.
    VOdqAdd(list, 't', (intptr_t)second);
    MPviewdyndq(view_, list);
    record();
    ASSERT_EQ(TdpDrawNext(dp), 1);
    EXPECT_EQ(only("eval"), (Seq{"eval 3 17"}));
}

TEST_F(DrawportTest, DrawingADrawnDrawportEndsTheDrawnStateFirst) {
    DRAWPORT *dp = TdpCreate(screen_, view_, nullptr, nullptr);
    ASSERT_EQ(TdpDraw(dp), 1);
    record();
    ASSERT_EQ(TdpDraw(dp), 1);
    // The done pass (7) of the old state comes before the initial draw (15). Without it the
    // dynamic object would be started twice and ended once.
    EXPECT_EQ(only("eval"), (Seq{"eval 1 7", "eval 1 15", "eval 2 15"}));
}

TEST_F(DrawportTest, DrawFromInsideItsOwnDrawIsRefused) {
    DRAWPORT *dp = TdpCreate(screen_, view_, nullptr, nullptr);
    std::vector<int32_t> inner;
    // The hook runs while object 1 is being drawn and starts the same drawport again. Were that
    // not refused, the inner draw would evaluate object 1, call the hook and so go on without end.
    dptest::on_eval() = [&](int32_t id, int32_t mode) {
        if (id == 1 && mode == 15)
            inner.push_back(TdpDraw(dp));
    };
    record();
    EXPECT_EQ(TdpDraw(dp), 1);
    // The hook holds references to locals of this test and has to be cleared before they go out of
    // scope.
    dptest::on_eval() = nullptr;
    EXPECT_EQ(inner, (std::vector<int32_t>{0}));
    EXPECT_EQ(only("eval"), (Seq{"eval 1 15", "eval 2 15"}));
    // The mark that refuses the inner call must be taken off when the outer draw ends, or the
    // drawport could not be drawn again.
    EXPECT_EQ(TdpDraw(dp), 1) << "drawing works again afterwards";
}

TEST_F(DrawportTest, PlaneMaskIsAppliedAroundAPass) {
    DRAWPORT *dp = TdpCreate(screen_, view_, nullptr, nullptr);
    ASSERT_EQ(TdpDraw(dp), 1);
    // The call answers the mask that was set before, so the second call with the same value is
    // what shows that 15 was stored.
    EXPECT_EQ(TdpMaskPlanes(dp, 15), 0u);
    EXPECT_EQ(TdpMaskPlanes(dp, 15), 15u);
    record();
    ASSERT_EQ(TdpDrawNext(dp), 1);
    Seq seq = events();
    // The log needs a mask, an evaluation and a mask before its entries can be looked at by place.
    ASSERT_GE(seq.size(), 3u);
    EXPECT_EQ(seq.front(), "mask 15");
    EXPECT_EQ(seq[1], "eval 1 17");
    // Only the word is compared, as the mask in force before the pass depends on the device. The
    // next check makes sure that it is not 15 again.
    EXPECT_EQ(seq.back().compare(0, 5, "mask "), 0);
    EXPECT_NE(seq.back(), "mask 15") << "the previous mask comes back";
    // A mask of 0 means none: the pass then leaves the device's mask alone instead of setting it
    // to 0, and no mask event is logged.
    TdpMaskPlanes(dp, 0);
    record();
    ASSERT_EQ(TdpDrawNext(dp), 1);
    EXPECT_EQ(events(), (Seq{"eval 1 17"}));
}

TEST_F(DrawportTest, DrawnViewportIsInFrontAndDoneSendsItBack) {
    DRAWPORT *a = TdpCreate(screen_, view_, nullptr, nullptr);
    DRAWPORT *b = TdpCreate(screen_, view_, nullptr, nullptr);
    // The viewport queries take no screen and answer for the current one. VOscVpFirst gives the
    // back-most viewport and VOscVpPrior(0) the front-most.
    VOscSelect(screen_);
    EXPECT_EQ(VOscVpFirst(), TdpGetVpObject(b)) << "a new viewport goes to the back";
    ASSERT_EQ(TdpDraw(a), 1);
    EXPECT_EQ(VOscVpPrior(0), TdpGetVpObject(a)) << "front-most after the draw";
    // The 0 is no failure: the drawn state has ended and the viewport has moved to the back, as
    // the next two checks show.
    EXPECT_EQ(TdpDone(a), 0);
    EXPECT_EQ(TdpIsDrawn(a), 0);
    EXPECT_EQ(VOscVpFirst(), TdpGetVpObject(a));
    EXPECT_EQ(TdpFront(a), 1);
    EXPECT_EQ(VOscVpPrior(0), TdpGetVpObject(a));
    EXPECT_EQ(TdpBack(a), 1);
    EXPECT_EQ(VOscVpFirst(), TdpGetVpObject(a));
}

TEST_F(DrawportTest, PassesLeaveTheirScreenCurrentOthersRestoreThePrevious) {
    VOhandle other = another_screen("other.mf");
    ASSERT_NE(other, 0u);
    struct Case {
        const char *name;
        std::function<void(DRAWPORT *)> op;
        // Whether the screen current before the call is current again after it. A caller that
        // works on several screens must select its own again after the operations marked false.
        bool restores;
    };
    const double p[2] = {10, 10};
    // The split does not follow the names: TdpRedraw and TdpRedrawObject restore the previous
    // screen, while TdpRedrawNext, TdpDrawObject and TdpErase do not.
    const std::vector<Case> cases = {
        {"TdpDraw", [](DRAWPORT *d) { TdpDraw(d); }, false},
        {"TdpDrawNext", [](DRAWPORT *d) { TdpDrawNext(d); }, false},
        {"TdpRedrawNext", [](DRAWPORT *d) { TdpRedrawNext(d); }, false},
        {"TdpDrawObject", [this](DRAWPORT *d) { TdpDrawObject(d, dyn_); }, false},
        {"TdpDrawNextObject", [this](DRAWPORT *d) { TdpDrawNextObject(d, dyn_); }, false},
        {"TdpEraseObject", [this](DRAWPORT *d) { TdpEraseObject(d, dyn_); }, false},
        {"TdpErase", [](DRAWPORT *d) { TdpErase(d); }, false},
        {"TdpRedrawObject", [this](DRAWPORT *d) { TdpRedrawObject(d, dyn_); }, true},
        {"TdpRedraw", [](DRAWPORT *d) { TdpRedraw(d, nullptr, 0); }, true},
        {"TdpDone", [](DRAWPORT *d) { TdpDone(d); }, true},
        {"TdpFront", [](DRAWPORT *d) { TdpFront(d); }, true},
        {"TdpBack", [](DRAWPORT *d) { TdpBack(d); }, true},
        {"TdpPan", [&](DRAWPORT *d) { TdpPan(d, p); }, true},
        {"TdpZoom", [](DRAWPORT *d) { TdpZoom(d, 1.5); }, true},
        {"TdpZoomTo", [](DRAWPORT *d) { TdpZoomTo(d, nullptr); }, true},
        {"TdpResize", [](DRAWPORT *d) { TdpResize(d, kWhole); }, true},
        {"TdpDestroy", [](DRAWPORT *d) { TdpDestroy(d); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DRAWPORT *dp = TdpCreate(screen_, view_, nullptr, nullptr);
        ASSERT_EQ(TdpDraw(dp), 1);
        // This must come after the draw, because TdpDraw itself leaves screen_ current and the
        // check would then prove nothing.
        VOscSelect(other);
        c.op(dp);
        EXPECT_EQ(VOscCurrent(), c.restores ? other : screen_);
        // In the last case the operation has already destroyed the drawport.
        if (std::string(c.name) != "TdpDestroy")
            TdpDestroy(dp);
    }
}

// ---- Creation, windows and transforms ----

TEST_F(DrawportTest, DefaultWindows) {
    struct Case {
        const char *name;
        int32_t mode;
        double scale;
        double window[4];
    };
    // 640 x 480 screen units; without a scale the longer side spans the
    // drawing space; mode 1 does not use the drawing's scale.
    const Case cases[] = {
        {"plain", 0, 0, {-16383.5, -12287.75, 16383.5, 12287.75}},
        {"stretch", 1, 0, {-16383.5, -12287.75, 16383.5, 12287.75}},
        {"plain, scale 10", 0, 10, {-3200, -2400, 3200, 2400}},
        {"stretch ignores the scale", 1, 10, {-16383.5, -12287.75, 16383.5, 12287.75}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each case, also when it is 0, because all cases share one drawing and would
        // otherwise see the scale of the case before.
        VOdrSetScale(drawing_, c.scale);
        DRAWPORT *dp = c.mode == 0 ? TdpCreate(screen_, view_, nullptr, nullptr)
                                   : TdpCreateStretch(screen_, view_, nullptr, nullptr);
        ASSERT_NE(dp, nullptr);
        const double *w = TdpGetDrawingVp(dp);
        for (int i = 0; i < 4; i++)
            EXPECT_DOUBLE_EQ(w[i], c.window[i]) << i;
        // The record of a stretching drawport holds 0 even when the drawing has a scale.
        EXPECT_EQ(dp->drawingScale, c.mode == 0 ? c.scale : 0.0);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(TdpGetScreenVp(dp)[i], kWhole[i]);
        TdpDestroy(dp);
    }
}

// Where the drawing window's corners land on the screen.
void corners_on_screen(DRAWPORT *dp, double *lo, double *hi) {
    // The edges are low x, low y, high x, high y, so the first pair is the lower left corner and
    // the second the upper right. The ASSERTs below leave this helper only; the calling test goes
    // on.
    const double *w = TdpGetDrawingVp(dp);
    double a[2] = {w[0], w[1]}, b[2] = {w[2], w[3]};
    ASSERT_EQ(TdpWorldToScreen(dp, a, lo), 1);
    ASSERT_EQ(TdpWorldToScreen(dp, b, hi), 1);
}

TEST_F(DrawportTest, PlainKeepsOneScaleAndStretchFillsTheViewport) {
    // The full width and the lower half of the screen, about 640 x 240 units, for a square window
    // of 2000 x 2000. One scale for both directions gives 240 / 2000 = 0.12, so the plain window
    // takes 240 of the 640 units and leaves about 200 free on either side.
    const double sv[4] = {0, 0, 32767, 16383};
    const double window[4] = {-1000, -1000, 1000, 1000};
    DRAWPORT *plain = TdpCreate(screen_, view_, sv, window);
    DRAWPORT *stretch = TdpCreateStretch(screen_, view_, sv, window);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(stretch, nullptr);
    // Taken from the plain drawport but used for both, since the two are created over the same
    // screen viewport.
    const double *in = VOvpInvpGet(TdpGetVpObject(plain));
    double sx = 0, sy = 0;
    VOxfScaleXY(TdpGetXform(plain, 3), &sx, &sy);
    EXPECT_DOUBLE_EQ(sx, sy);
    double lo[2], hi[2];
    corners_on_screen(plain, lo, hi);
    // The window's height fills the viewport's height; its width fits.
    EXPECT_NEAR(lo[1], in[1], 1.5);
    EXPECT_NEAR(hi[1], in[3], 1.5);
    EXPECT_GT(lo[0], in[0] + 100);
    EXPECT_LT(hi[0], in[2] - 100);
    corners_on_screen(stretch, lo, hi);
    EXPECT_NEAR(lo[0], in[0], 1.5);
    EXPECT_NEAR(lo[1], in[1], 1.5);
    EXPECT_NEAR(hi[0], in[2], 1.5);
    EXPECT_NEAR(hi[1], in[3], 1.5);
    Viewport *v = vp_get(TdpGetVpObject(stretch));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->stretch, 1);
    EXPECT_EQ(vp_get(TdpGetVpObject(plain))->stretch, 0);
    // Screen and drawing points map back and forth.
    double p[2] = {250, -300}, s[2], back[2];
    ASSERT_EQ(TdpWorldToScreen(plain, p, s), 1);
    ASSERT_EQ(TdpScreenToWorld(plain, s, back), 1);
    // The way over the screen loses up to about a screen unit, which is 1 / 0.12 or some 8.3
    // drawing units here; the extra 1 allows for rounding on the way back.
    EXPECT_NEAR(back[0], p[0], 1 / sx + 1);
    EXPECT_NEAR(back[1], p[1], 1 / sy + 1);
}

TEST_F(DrawportTest, FixedScaleWindowIsKeptInTheDrawingSpace) {
    // Scale 100: half sizes 32000 x 24000 screen units worth, far past the
    // left and top edges of the drawing space.
    VOdrSetScale(drawing_, 100);
    DRAWPORT *dp = TdpCreateFixedScale(screen_, view_, nullptr, nullptr, 0);
    ASSERT_NE(dp, nullptr);
    const double *w = TdpGetDrawingVp(dp);
    // Centred on the origin the left edge would be at -32000 and the top at 24000. Both are moved
    // to the limits, and the right and bottom edges move along, so that the extent of 64000 x
    // 48000 survives.
    EXPECT_GE(w[0], -16384);
    EXPECT_LE(w[0], -16384 + 200) << "within two screen units of the edge";
    EXPECT_LE(w[3], 16383);
    EXPECT_GE(w[3], 16383 - 200);
    EXPECT_NEAR(w[2] - w[0], 64000, 200);
    EXPECT_NEAR(w[3] - w[1], 48000, 200);
    Viewport *v = vp_get(TdpGetVpObject(dp));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->window, 1);
    EXPECT_EQ(v->wholeScreen, 1) << "created over the whole screen";
    // The scale is in screen units per drawing unit, the inverse of the drawing's 100.
    EXPECT_DOUBLE_EQ(TdpGetScale(dp), 0.01);
    const double part[4] = {0, 0, 16383, 16383};
    DRAWPORT *small = TdpCreateFixedScale(screen_, view_, part, nullptr, 1);
    ASSERT_NE(small, nullptr);
    // The mark is about the place given on creation: a quarter of the screen does not count as the
    // whole, unlike the null screen viewport above.
    EXPECT_EQ(vp_get(TdpGetVpObject(small))->wholeScreen, 0);
}

TEST_F(DrawportTest, FixedScaleWithoutScaleIsShiftedBelowTheTopEdge) {
    // A window higher than the drawing space ends at y = 16383, its height
    // kept.
    const double tall[4] = {0, 0, 8000, 32767};
    DRAWPORT *dp = TdpCreateFixedScale(screen_, view_, tall, nullptr, 0);
    ASSERT_NE(dp, nullptr);
    const double *w = TdpGetDrawingVp(dp);
    EXPECT_LE(w[3], 16383);
    EXPECT_GE(w[3], 16383 - 70) << "within a screen unit of the edge";
    EXPECT_GE(w[0], -16384);
    EXPECT_GE(w[3] - w[1], 32767 - 70) << "its height kept";
}

TEST_F(DrawportTest, WindowsOfNoExtentNeverDivideByZero) {
    struct Case {
        const char *name;
        double sv[4];
        // An array member cannot be null, so a flag says whether the case hands over its window or
        // lets the default be made.
        bool hasWindow;
        double window[4];
    };
    // Each case takes away the width, the height or both, on the screen side, the drawing side or
    // both sides. A scale found by dividing one extent by the other would meet a zero as divisor
    // or as result.
    const Case cases[] = {
        {"screen viewport of no width", {1000, 1000, 1000, 20000}, false, {}},
        {"screen viewport of no height", {1000, 1000, 20000, 1000}, false, {}},
        {"screen viewport of no extent", {5000, 5000, 5000, 5000}, false, {}},
        {"drawing window of no width", {0, 0, 32767, 32767}, true, {10, -500, 10, 500}},
        {"drawing window of no height", {0, 0, 32767, 32767}, true, {-500, 7, 500, 7}},
        {"drawing window of no extent", {0, 0, 32767, 32767}, true, {3, 3, 3, 3}},
        {"both", {100, 100, 100, 100}, true, {3, 3, 3, 3}},
    };
    for (const Case &c : cases) {
        for (int mode = 0; mode < 3; mode++) {
            SCOPED_TRACE(std::string(c.name) + ", mode " + std::to_string(mode));
            const double *window = c.hasWindow ? c.window : nullptr;
            DRAWPORT *dp = mode == 0   ? TdpCreate(screen_, view_, c.sv, window)
                           : mode == 1 ? TdpCreateStretch(screen_, view_, c.sv, window)
                                       : TdpCreateFixedScale(screen_, view_, c.sv, window, 0);
            ASSERT_NE(dp, nullptr);
            // Even without any extent a transform has to exist, because the later operations work
            // through it.
            EXPECT_NE(TdpGetXform(dp, 1), 0u);
            EXPECT_TRUE(std::isfinite(TdpGetScale(dp)));
            EXPECT_TRUE(dptest::finite_box(TdpGetDrawingVp(dp)));
            // s starts with numbers, so that the check below is meaningful even if the conversion
            // refuses and writes nothing.
            double p[2] = {3, 3}, s[2] = {0, 0};
            TdpWorldToScreen(dp, p, s);
            EXPECT_TRUE(std::isfinite(s[0]) && std::isfinite(s[1]));
            EXPECT_EQ(TdpDraw(dp), 1);
            EXPECT_EQ(TdpDrawNext(dp), 1);
            // Pan, zoom and resizing from there keep to finite numbers.
            const double at[2] = {100, 100};
            TdpPan(dp, at);
            TdpZoom(dp, 2.0);
            VOscSelect(screen_);
            // The viewport now gets a real extent, half the width and 0.8 of the height. Following
            // it must lead out of the degenerate state, and the resize to c.sv further down leads
            // back into it.
            VUfloat_pt ll = {0.1f, 0.1f}, ur = {0.6f, 0.9f};
            VOvpChange(TdpGetVpObject(dp), &ll, &ur);
            EXPECT_EQ(TdpResize(dp, nullptr), 1);
            EXPECT_TRUE(std::isfinite(TdpGetScale(dp)));
            EXPECT_TRUE(dptest::finite_box(TdpGetDrawingVp(dp)));
            EXPECT_EQ(TdpResize(dp, c.sv), 1);
            EXPECT_TRUE(std::isfinite(TdpGetScale(dp)));
            EXPECT_TRUE(dptest::finite_box(TdpGetDrawingVp(dp)));
            EXPECT_EQ(TdpDestroy(dp), 1);
        }
    }
}

TEST_F(DrawportTest, CornersAreOrderedOnCreation) {
    // Both pairs are reversed in x and in y. Each axis is sorted by itself, so 20000 and 1000
    // change places, and so do 30000 and 2000.
    const double sv[4] = {20000, 30000, 1000, 2000};
    const double window[4] = {500, 400, -500, -400};
    DRAWPORT *dp = TdpCreate(screen_, view_, sv, window);
    ASSERT_NE(dp, nullptr);
    const double want_sv[4] = {1000, 2000, 20000, 30000};
    const double want_w[4] = {-500, -400, 500, 400};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(TdpGetScreenVp(dp)[i], want_sv[i]);
        EXPECT_EQ(TdpGetDrawingVp(dp)[i], want_w[i]);
    }
}

TEST_F(DrawportTest, WithoutAScreenTheCurrentDevicesScreenIsUsed) {
    VOscSelect(screen_);
    DRAWPORT *dp = TdpCreate(0, view_, nullptr, nullptr);
    ASSERT_NE(dp, nullptr);
    EXPECT_EQ(TdpGetScreen(dp), screen_);
    // EXPECT_STREQ takes a null pointer as a mismatch, but a missing name should be reported as
    // such and end the test.
    ASSERT_NE(dp->deviceName, nullptr);
    EXPECT_STREQ(dp->deviceName, "METAFILE");
}

// ---- The view, the record and the list of drawports ----

TEST_F(DrawportTest, DrawportHoldsItsViewAndIsNamedByIt) {
    // The count is taken first and compared as a difference, since the fixture holds references of
    // its own.
    int32_t before = TviRefCount(view_);
    DRAWPORT *a = TdpCreate(screen_, view_, nullptr, nullptr);
    DRAWPORT *b = TdpCreateStretch(screen_, view_, nullptr, nullptr);
    EXPECT_EQ(TviRefCount(view_), before + 2);
    EXPECT_EQ(TviGetDrawport(view_), b) << "the newest drawport of the view";
    EXPECT_EQ(TdpGetView(a), view_);
    // Kept from before the free, because the drawport's record cannot be asked for its viewport
    // afterwards.
    VOhandle vp = TdpGetVpObject(a);
    EXPECT_EQ(VOvpDrGet(vp), drawing_);
    EXPECT_EQ(TdpDestroy(b), 1);
    // The view named b, its newest drawport. When b goes the view names none, even though a still
    // exists and shows it: there is no falling back to an older one.
    EXPECT_EQ(TviGetDrawport(view_), nullptr);
    // TdpFree gives back the view's reference just as TdpDestroy did for b.
    EXPECT_EQ(TdpFree(a), 1);
    EXPECT_EQ(TviRefCount(view_), before);
    EXPECT_EQ(VOvpValid(vp), 0) << "the viewport goes with the drawport";
    EXPECT_EQ(TviValid(view_), 1) << "the view is not freed by its drawports";
}

TEST_F(DrawportTest, BadViewsAreRefused) {
    VIEW fake;
    std::memset(&fake, 0, sizeof fake);
    // A zeroed record with a wrong check number. The creators must judge it by that number and
    // refuse it before they use the other fields, which are all zero.
    fake.check = 5;
    struct Case {
        const char *routine;
        // A plain function pointer is enough, because none of the lambdas captures anything.
        DRAWPORT *(*create)(VIEW *);
    };
    const Case cases[] = {
        {"TdpCreate", [](VIEW *v) { return TdpCreate(0, v, nullptr, nullptr); }},
        {"TdpCreateStretch", [](VIEW *v) { return TdpCreateStretch(0, v, nullptr, nullptr); }},
        {"TdpCreateFixedScale",
         [](VIEW *v) { return TdpCreateFixedScale(0, v, nullptr, nullptr, 1); }},
        {"TdpSetupDraw", [](VIEW *v) { return TdpSetupDraw(0, v, nullptr, nullptr); }},
        {"TdpSetupStretch", [](VIEW *v) { return TdpSetupStretch(0, v, nullptr, nullptr); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.routine);
        // A new collector for each case, so that the check for silence on null does not see the
        // report of the case before.
        Reports reports;
        EXPECT_EQ(c.create(nullptr), nullptr);
        EXPECT_TRUE(reports.texts.empty());
        EXPECT_EQ(c.create(&fake), nullptr);
        EXPECT_TRUE(reports.saw(std::string("2/4 Not a valid VIEW. [") + c.routine + "]"));
    }
}

TEST_F(DrawportTest, BadDrawportRecordsAreReportedByTheirRoutine) {
    DRAWPORT fake;
    std::memset(&fake, 0, sizeof fake);
    // Any value other than TDP_CHECK marks the record as no drawport. The rest is zero, so a
    // routine that went on regardless would work with null pointers and handles.
    fake.check = 2731;
    double p[2] = {0, 0}, q[2];
    struct Case {
        const char *routine;
        // Handles, pointers and numbers all come back as one integer type, to be compared with 0.
        // The scale is first turned into a yes or no, since a cast would cut 0.1 down to 0 and
        // make a wrong answer look right.
        std::function<intptr_t(DRAWPORT *)> call;
    };
    // TdpDone is listed under TdpIsDrawn, the name its report carries. The last argument of calls
    // such as TdpDrawObject can be 0 because the record is checked before the object.
    const std::vector<Case> cases = {
        {"TdpDraw", [](DRAWPORT *d) { return TdpDraw(d); }},
        {"TdpDrawNext", [](DRAWPORT *d) { return TdpDrawNext(d); }},
        {"TdpRedrawNext", [](DRAWPORT *d) { return TdpRedrawNext(d); }},
        {"TdpDrawObject", [](DRAWPORT *d) { return TdpDrawObject(d, 0); }},
        {"TdpRedrawObject", [](DRAWPORT *d) { return TdpRedrawObject(d, 0); }},
        {"TdpDrawNextObject", [](DRAWPORT *d) { return TdpDrawNextObject(d, 0); }},
        {"TdpErase", [](DRAWPORT *d) { return TdpErase(d); }},
        {"TdpEraseObject", [](DRAWPORT *d) { return TdpEraseObject(d, 0); }},
        {"TdpRedraw", [](DRAWPORT *d) { return TdpRedraw(d, nullptr, 1); }},
        {"TdpIsDrawn", [](DRAWPORT *d) { return TdpDone(d); }},
        {"TdpIsDrawn", [](DRAWPORT *d) { return TdpIsDrawn(d); }},
        {"TdpFront", [](DRAWPORT *d) { return TdpFront(d); }},
        {"TdpBack", [](DRAWPORT *d) { return TdpBack(d); }},
        {"TdpEraseRefresh", [](DRAWPORT *d) { return TdpEraseRefresh(d); }},
        {"TdpDrawToScreen", [](DRAWPORT *d) { return TdpDrawToScreen(d, 0, 1); }},
        {"TdpGetScreen", [](DRAWPORT *d) { return (intptr_t)TdpGetScreen(d); }},
        {"TdpGetVpObject", [](DRAWPORT *d) { return (intptr_t)TdpGetVpObject(d); }},
        {"TdpGetView", [](DRAWPORT *d) { return (intptr_t)TdpGetView(d); }},
        {"TdpGetScreenVp", [](DRAWPORT *d) { return (intptr_t)TdpGetScreenVp(d); }},
        {"TdpGetViewport", [](DRAWPORT *d) { return (intptr_t)TdpGetViewport(d); }},
        {"TdpGetDrawingVp", [](DRAWPORT *d) { return (intptr_t)TdpGetDrawingVp(d); }},
        {"TdpGetWindow", [](DRAWPORT *d) { return (intptr_t)TdpGetWindow(d); }},
        {"TdpGetXform", [](DRAWPORT *d) { return (intptr_t)TdpGetXform(d, 3); }},
        {"TdpGetScale", [](DRAWPORT *d) { return (intptr_t)(TdpGetScale(d) != 0.0); }},
        {"TdpObsvpGet", [](DRAWPORT *d) { return (intptr_t)TdpObsvpGet(d); }},
        {"TdpMaskPlanes", [](DRAWPORT *d) { return (intptr_t)TdpMaskPlanes(d, 3); }},
        {"TdpWorldToScreen", [&](DRAWPORT *d) { return TdpWorldToScreen(d, p, q); }},
        {"TdpScreenToWorld", [&](DRAWPORT *d) { return TdpScreenToWorld(d, p, q); }},
        {"TdpDestroy", [](DRAWPORT *d) { return TdpDestroy(d); }},
        {"TdpFree", [](DRAWPORT *d) { return TdpFree(d); }},
        {"TdpEnableBlink", [](DRAWPORT *d) { return TdpEnableBlink(d, 0, 1); }},
        {"TdpSetRefreshFun", [](DRAWPORT *d) { return TdpSetRefreshFun(d, nullptr, nullptr, 0); }},
        {"TdpPan", [&](DRAWPORT *d) { return TdpPan(d, p); }},
        {"TdpZoom", [](DRAWPORT *d) { return TdpZoom(d, 2.0); }},
        {"TdpZoomTo", [](DRAWPORT *d) { return TdpZoomTo(d, nullptr); }},
        {"TdpResize", [](DRAWPORT *d) { return TdpResize(d, nullptr); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.routine);
        Reports reports;
        EXPECT_EQ(c.call(nullptr), 0);
        EXPECT_TRUE(reports.texts.empty()) << "a null drawport is quiet";
        EXPECT_EQ(c.call(&fake), 0);
        // Exactly one report: a routine that calls another one must not have the bad record
        // reported a second time under the other name.
        ASSERT_EQ(reports.texts.size(), 1u);
        EXPECT_EQ(reports.texts[0], std::string("2/4 Not a valid DRAWPORT. [") + c.routine + "]");
    }
    // The printer switch reports nothing and changes nothing.
    Reports reports;
    EXPECT_EQ(TdpPrStart(&fake, 0), 0);
    EXPECT_EQ(TdpPrEnd(nullptr, 0), 0);
    EXPECT_TRUE(reports.texts.empty());
}

TEST_F(DrawportTest, ForEachVisitsNewestFirstAndToleratesDestruction) {
    DRAWPORT *a = TdpCreate(screen_, view_, nullptr, nullptr);
    DRAWPORT *b = TdpCreate(screen_, view_, nullptr, nullptr);
    DRAWPORT *c = TdpCreate(screen_, view_, nullptr, nullptr);
    std::vector<DRAWPORT *> seen;
    // The callback is a plain function with a data pointer, so the lambdas capture nothing and
    // reach the test's variables through that pointer.
    auto collect = [](DRAWPORT *dp, void *data) {
        static_cast<std::vector<DRAWPORT *> *>(data)->push_back(dp);
        return 0;
    };
    EXPECT_EQ(TdpForEachDrawport(collect, &seen), 0);
    EXPECT_EQ(seen, (std::vector<DRAWPORT *>{c, b, a}));
    // The first non-zero answer ends the walk.
    int visits = 0;
    // The list is c, b, a. For c there are two more drawports behind it and the answer is 0; b has
    // one behind it, which ends the walk with 7 after two visits.
    auto stop_at_b = [](DRAWPORT *dp, void *data) {
        ++*static_cast<int *>(data);
        return dp->next && !dp->next->next ? 7 : 0;
    };
    EXPECT_EQ(TdpForEachDrawport(stop_at_b, &visits), 7);
    EXPECT_EQ(visits, 2);
    // Destroying the drawport visited goes on with the next one.
    seen.clear();
    // The visited drawport is gone when the callback returns, so the walk cannot read the next one
    // from it then.
    auto destroy = [](DRAWPORT *dp, void *data) {
        static_cast<std::vector<DRAWPORT *> *>(data)->push_back(dp);
        TdpDestroy(dp);
        return 0;
    };
    EXPECT_EQ(TdpForEachDrawport(destroy, &seen), 0);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(dp_head(), nullptr);
    // So does destroying another one: a drawport destroyed before its turn
    // is passed over.
    DRAWPORT *x = TdpCreate(screen_, view_, nullptr, nullptr);
    DRAWPORT *y = TdpCreate(screen_, view_, nullptr, nullptr);
    seen.clear();
    // Here the drawport after the visited one is destroyed. A walk that had merely noted its
    // successor beforehand would go on into x, which no longer exists, so the list must be
    // consulted again.
    auto destroy_older = [](DRAWPORT *dp, void *data) {
        static_cast<std::vector<DRAWPORT *> *>(data)->push_back(dp);
        if (dp->next)
            TdpDestroy(dp->next);
        return 0;
    };
    EXPECT_EQ(TdpForEachDrawport(destroy_older, &seen), 0);
    EXPECT_EQ(seen, (std::vector<DRAWPORT *>{y}));
    EXPECT_EQ(dp_head(), y);
    EXPECT_EQ(y->next, nullptr);
    (void)x;
}

TEST_F(DrawportTest, AccessorsAnswerTheRecordAndTheViewport) {
    DRAWPORT *dp = TdpCreate(screen_, view_, nullptr, nullptr);
    VOhandle vp = TdpGetVpObject(dp);
    EXPECT_EQ(VOvpValid(vp), 1);
    EXPECT_EQ(TdpGetScreen(dp), screen_);
    // Pointers are compared, not values: the two names give the same array, and a change is seen
    // through both.
    EXPECT_EQ(TdpGetScreenVp(dp), TdpGetViewport(dp));
    EXPECT_EQ(TdpGetDrawingVp(dp), TdpGetWindow(dp));
    // The numbers 1 to 4 mean the same to the drawport as to its viewport. Number 3 is the one
    // whose scale TdpGetScale answers.
    for (int32_t n = 1; n <= 4; n++)
        EXPECT_EQ(TdpGetXform(dp, n), VOvpXfGet(vp, n)) << n;
    EXPECT_DOUBLE_EQ(TdpGetScale(dp), VOxfScale(VOvpXfGet(vp, 3)));
    EXPECT_GT(TdpGetScale(dp), 0.0);
    EXPECT_EQ(TdpObsvpGet(dp), VOvpObsvpGet(vp));
    EXPECT_EQ(dp->check, TDP_CHECK);
}

// ---- Refresh and what lies behind ----

struct Refreshed {
    DRAWPORT *dp = nullptr;
    double area[4] = {0, 0, 0, 0};
    // Holds -1 after a call that came without data, which keeps it apart from a word of 0.
    int32_t word = 0;
    int calls = 0;
};

// The refresh function is given a copy of its data and cannot write results through it, so it
// stores them here. The pointer must name a living record before a refresh can happen.
Refreshed *g_refreshed;

int32_t refresh_fn(DRAWPORT *dp, double *area, void *data) {
    g_refreshed->dp = dp;
    // The box is copied so that the test can still read it after the refresh has returned.
    std::memcpy(g_refreshed->area, area, sizeof g_refreshed->area);
    g_refreshed->word = data ? *static_cast<int32_t *>(data) : -1;
    g_refreshed->calls++;
    return 0;
}

TEST_F(DrawportTest, EraseRefreshRepairsTheDrawportsBehind) {
    VIEW *other = TviCreate();
    // Object 9 covers nearly the whole drawing space, so whatever part of the back viewport is
    // repaired, it takes part.
    VOdrObAdd(TviGetDrawing(other), dptest::make(dptest::DYN_TYPE, 9, -16000, -16000, 16000, 16000));
    DRAWPORT *back = TdpCreate(screen_, other, nullptr, nullptr);
    const double middle[4] = {8000, 8000, 24000, 24000};
    DRAWPORT *front = TdpCreate(screen_, view_, middle, nullptr);
    // The order matters: a draw brings its viewport to the front, so the drawport drawn first ends
    // up behind.
    ASSERT_EQ(TdpDraw(back), 1);
    ASSERT_EQ(TdpDraw(front), 1);
    // Without a refresh function the drawport behind is redrawn in the
    // erased area (a corner of it lies inside the viewport behind).
    record();
    ASSERT_EQ(TdpEraseRefresh(front), 1);
    EXPECT_EQ(only("eval 1"), (Seq{"eval 1 7"}));
    EXPECT_EQ(only("eval 9"), (Seq{"eval 9 3"}));
    // A single clip is expected: object 9 is drawn once, limited to the outer box of the erased
    // viewport, and not over the whole of its own.
    ASSERT_EQ(dptest::clips().size(), 1u);
    const double *out = VOvpOutvpGet(TdpGetVpObject(front));
    for (int i = 0; i < 4; i++)
        EXPECT_NEAR(dptest::clips()[0].box[i], out[i], 1.0) << i;
    // With one, the function is called instead, with its own data copy.
    ASSERT_EQ(TdpDraw(front), 1);
    int32_t word = 42;
    ASSERT_EQ(TdpSetRefreshFun(back, refresh_fn, &word, sizeof word), 1);
    // The variable changes after the registration. The function must still see 42, which shows
    // that the data was copied when it was set and not looked up at the call.
    word = 7;
    Refreshed r;
    g_refreshed = &r;
    record();
    ASSERT_EQ(TdpEraseRefresh(front), 1);
    EXPECT_TRUE(only("eval 9").empty());
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.dp, back);
    EXPECT_EQ(r.word, 42);
    for (int i = 0; i < 4; i++)
        EXPECT_NEAR(r.area[i], out[i], 1.0) << i;
    // With nothing behind only the erase happens.
    r = Refreshed();
    record();
    ASSERT_EQ(TdpEraseRefresh(back), 1);
    EXPECT_EQ(r.calls, 0);
    EXPECT_EQ(only("eval 9"), (Seq{"eval 9 7"}));
    // The drawport goes before its view, on which it holds a reference.
    TdpDestroy(back);
    TviDestroy(other);
}

TEST_F(DrawportTest, RefreshDataOfNoSizeIsStillACopy) {
    DRAWPORT *dp = TdpCreate(screen_, view_, nullptr, nullptr);
    int32_t word = 5;
    // A size of 0 with data present does not mean that the caller's pointer is kept: the drawport
    // must not depend on the life of word.
    ASSERT_EQ(TdpSetRefreshFun(dp, refresh_fn, &word, 0), 1);
    ASSERT_NE(dp->refreshData, nullptr);
    EXPECT_NE(dp->refreshData, (void *)&word);
    // The other way round, a size without data still gives a block of the drawport's own, while
    // the function is taken away.
    ASSERT_EQ(TdpSetRefreshFun(dp, nullptr, nullptr, 16), 1);
    EXPECT_NE(dp->refreshData, nullptr);
    EXPECT_EQ(dp->refresh, nullptr);
}

TEST_F(DrawportTest, DrawToScreenDrawsTheDrawingElsewhereAndRedrawsItself) {
    VOhandle other = another_screen("other.mf");
    ASSERT_NE(other, 0u);
    DRAWPORT *dp = TdpCreate(screen_, view_, nullptr, nullptr);
    EXPECT_EQ(TdpDrawToScreen(dp, other, 1), 0) << "not drawn";
    ASSERT_EQ(TdpDraw(dp), 1);
    VOscSelect(screen_);
    // The drawing and the view are used by a temporary drawport during the call, so equal counts
    // afterwards show that it gave back what it took.
    int32_t drawingRefs = VOdrRefCount(drawing_);
    int32_t viewRefs = TviRefCount(view_);
    record();
    EXPECT_EQ(TdpDrawToScreen(dp, other, 1), 1);
    // The log has three parts: 15 for both objects is the draw on the other screen, 7 ends that
    // temporary drawport, and 3 for both is the drawport redrawing itself on its own screen.
    EXPECT_EQ(only("eval"), (Seq{"eval 1 15", "eval 2 15", "eval 1 7", "eval 1 3", "eval 2 3"}));
    EXPECT_EQ(VOdrRefCount(drawing_), drawingRefs);
    EXPECT_EQ(TviRefCount(view_), viewRefs);
    EXPECT_EQ(dp_head(), dp) << "the temporary drawport is gone";
    EXPECT_EQ(dp->next, nullptr);
    EXPECT_EQ(VOscCurrent(), screen_);
}

// ---- Blinking ----

class DrawportBlink : public DrawportTest {
protected:
    // Leaves a drawn drawport whose drawing holds a green rectangle that is to blink in red with a
    // period of 100. Blinking is not switched on yet; each test does that itself.
    void SetUp() override {
        DrawportTest::SetUp();
        VOobRegisterBlinkSlotkey();
        // Rate records outlive the drawports of earlier tests: each test
        // starts its rates' time afresh.
        for (VOblinkRate *r = VOobGetBlinkRateHead(); r; r = r->next)
            r->elapsed = 0;
        // References of the test's own keep both handles valid for comparing until TearDown gives
        // them back.
        red_ = VOcoReference(VOcoCreate('n', "red"));
        green_ = VOcoReference(VOcoCreate('n', "green"));
        VOattr attr;
        VOuAtInit(&attr);
        attr.foreground = green_;
        attr.fillStatus = 'f';
        rect_ = VOreCreate(VOptCreate('w', -200, -200, 0), VOptCreate('w', 200, 200, 0), &attr);
        ASSERT_NE(rect_, 0u);
        VOdrObAdd(drawing_, rect_);
        // Only the foreground has a second colour; VO_KEEP_COLOR leaves the other one as it is.
        ASSERT_NE(VOobSetBlinkData(rect_, red_, VO_KEEP_COLOR, 100), nullptr);
        dp_ = TdpCreate(screen_, view_, nullptr, nullptr);
        ASSERT_EQ(TdpDraw(dp_), 1);
    }
    void TearDown() override {
        // The manager is taken out first, so that a test which ended early does not leave it to
        // receive the ticks of later tests.
        VOobRegisterBlinkManager(nullptr, nullptr, nullptr, nullptr);
        DrawportTest::TearDown();
        VOcoDereference(red_);
        VOcoDereference(green_);
    }
    // Reads the colour from the object itself, because blinking swaps the attributes of the object
    // and not just what is drawn on the screen.
    VOhandle fore() {
        VOattr a;
        VOuAtInit(&a);
        VOobAtGet(rect_, &a);
        return a.foreground;
    }
    VOhandle red_ = 0, green_ = 0, rect_ = 0;
    DRAWPORT *dp_ = nullptr;
};

TEST_F(DrawportBlink, DueGroupsToggleAndRedrawTheirMembers) {
    EXPECT_EQ(TdpIsBlinkEnabled(dp_, rect_), 0);
    // The object 0 stands for all blinkers of the drawport.
    TdpEnableBlink(dp_, 0, 1);
    // With a null drawport the question is whether the object blinks in any drawport.
    EXPECT_EQ(TdpIsBlinkEnabled(nullptr, rect_), 1);
    EXPECT_EQ(VOobGetBlinkDrawport(rect_), (void *)dp_);
    // A rate keeps its phase between drawports: start from the phase the
    // object shows now.
    VOhandle start = fore(), other = start == green_ ? red_ : green_;
    ASSERT_TRUE(start == green_ || start == red_);
    record();
    // The time adds up over the ticks: 60 is short of the period of 100, and the 40 that follow
    // complete it.
    TdpUpdateBlink(60);
    EXPECT_TRUE(events().empty()) << "not due yet";
    EXPECT_EQ(fore(), start);
    TdpUpdateBlink(40);
    EXPECT_EQ(fore(), other);
    // The device is told around the redraw, which draws the rectangle
    // inside its own box only.
    Seq seq = collapsed();
    ASSERT_GE(seq.size(), 3u);
    EXPECT_EQ(seq.front(), "set");
    EXPECT_EQ(seq.back(), "set");
    EXPECT_NE(std::find(seq.begin(), seq.end(), "fill"), seq.end());
    EXPECT_EQ(std::find(seq.begin(), seq.end(), "eval 2 3"), seq.end())
        << "objects outside the box are not drawn";
    TdpUpdateBlink(100);
    EXPECT_EQ(fore(), start);
    // Switching off gives the object its own green back whatever phase it was in, also when the
    // test started from red.
    TdpEnableBlink(dp_, rect_, 0);
    EXPECT_EQ(TdpIsBlinkEnabled(dp_, rect_), 0);
    EXPECT_EQ(fore(), green_) << "its own colour back";
    record();
    TdpUpdateBlink(100);
    EXPECT_TRUE(events().empty());
}

TEST_F(DrawportBlink, LongTicksDoNotOverflowTheAccumulatedTime) {
    // A rate of its own, so that what this test leaves in the rate's time
    // meets no other test.
    ASSERT_NE(VOobSetBlinkData(rect_, red_, VO_KEEP_COLOR, 7), nullptr);
    TdpEnableBlink(dp_, 0, 1);
    VOhandle start = fore();
    // A tick that covers a great many periods of 7 flips the colour once, not once for each
    // period.
    TdpUpdateBlink(INT32_MAX);
    EXPECT_NE(fore(), start) << "due at once";
    // Each of these adds a number close to the 32-bit limit to the time. If a remainder were added
    // without care, the sum would become negative and the flip would be missed. With three flips
    // in all the colour differs from the start again.
    TdpUpdateBlink(INT32_MAX - 1);
    TdpUpdateBlink(INT32_MAX - 1);
    EXPECT_NE(fore(), start) << "two more flips";
    VOhandle now = fore();
    // Two negative ticks whose sum wraps round to 0 in 32 bits. Neither may bring the rate to its
    // due time.
    TdpUpdateBlink(INT32_MIN);
    TdpUpdateBlink(INT32_MIN);
    EXPECT_EQ(fore(), now) << "no wrap-around into a flip";
    TdpEnableBlink(dp_, 0, 0);
}

// The manager is a plain function without a data pointer, so the ticks it gets are collected in a
// global.
std::vector<int32_t> g_manager_ticks;

void manager_update(int32_t elapsed) {
    g_manager_ticks.push_back(elapsed);
}

TEST_F(DrawportBlink, ARegisteredManagerTakesTheTick) {
    TdpEnableBlink(dp_, 0, 1);
    VOhandle start = fore();
    g_manager_ticks.clear();
    VOobRegisterBlinkManager(nullptr, nullptr, manager_update, nullptr);
    record();
    // Either tick would complete a period of 100, so an unchanged colour shows that the whole tick
    // goes to the manager and none of it to the rates.
    TdpUpdateBlink(100);
    TdpUpdateBlink(100);
    EXPECT_EQ(g_manager_ticks, (std::vector<int32_t>{100, 100}));
    EXPECT_EQ(fore(), start) << "no phase change of its own";
    EXPECT_TRUE(events().empty());
    VOobRegisterBlinkManager(nullptr, nullptr, nullptr, nullptr);
    // With the manager gone the drawport's own blinking takes over again, without being enabled
    // anew.
    TdpUpdateBlink(100);
    EXPECT_NE(fore(), start);
}

// A sub-drawing of an empty drawing placed at (x, 0) with one scale.
VOhandle placed_subdrawing(double x, double scale) {
    // The drawing is handed over as a handle in the integer argument, with no name in the first.
    // The result carries a reference that the caller has to give back.
    return VOsdReference(VOsdCreate(nullptr, static_cast<intptr_t>(VOdrCreate()),
                                    VOptCreate('w', x, 0, 0), scale, nullptr));
}

TEST_F(DrawportBlink, PathTransformsPrecedeTheDrawportsTransform) {
    // A large recording object under everything shows the redrawn area.
    VOhandle under = dptest::make(dptest::DYN_TYPE, 5, -16000, -16000, 16000, 16000);
    // Index 0 is drawn first and so lies under the rectangle. The drawport is drawn again below,
    // because the object was added after the draw in SetUp.
    VOdqAddIndexed(VOdrGetObjectDeque(drawing_), 0, (intptr_t)under);
    ASSERT_EQ(TdpDraw(dp_), 1);
    TdpEnableBlink(dp_, rect_, 1);
    // The rectangle's blinker entry (groups of drawports gone may stay).
    VOblinkEntry *entry = nullptr;
    // The entries hang below their drawport, and that below its rate. Object and drawport must
    // both match, because a group left from an earlier test could name the same object handle.
    for (VOblinkRate *r = VOobGetBlinkRateHead(); r; r = r->next)
        for (VOblinkDrawport *g = r->drawports; g; g = g->next)
            for (VOblinkEntry *e = g->entries; e; e = e->next)
                if (e->object == rect_ && g->drawport == dp_)
                    entry = e;
    ASSERT_NE(entry, nullptr);
    // The path: a sub-drawing that shifts (innermost), inside one that
    // doubles.
    VOhandle shift = placed_subdrawing(1000, 1.0);
    VOhandle twice = placed_subdrawing(0, 2.0);
    ASSERT_NE(shift, 0u);
    ASSERT_NE(twice, 0u);
    VOhandle path = VOdqReference(VOdqCreateGeneric(2, nullptr, nullptr, nullptr));
    // The order is from the inside out. The rectangle's x range of -200 to 200 is shifted to 800
    // to 1200 and doubled to 1600 to 2400; the wrong way round it would become 600 to 1400, so a
    // mix-up shows in the box.
    VOdqAdd(path, 't', shift);
    VOdqAdd(path, 't', twice);
    // Set by hand, as if the rectangle lay inside the two sub-drawings. The reference taken above
    // stays with the entry and is not given back by this test.
    entry->path = path;
    record();
    TdpUpdateBlink(100);
    // Expected box: the rectangle shifted, then doubled, then to screen.
    VOhandle s = VOsdGetXform(shift), d = VOsdGetXform(twice);
    VOhandle inner = VOxfReference(VOxfCatCreate(s, d));
    // The first transform of a pair is applied first, so the drawport's own, number 3, comes last
    // and leads to the screen.
    VOhandle total = VOxfReference(VOxfCatCreate(inner, TdpGetXform(dp_, 3)));
    double want[4];
    ASSERT_EQ(VOobXformBox(rect_, total, want), 1);
    bool found = false;
    for (const dptest::Clip &c : dptest::clips())
        if (c.id == 5 && c.has) {
            found = true;
            for (int i = 0; i < 4; i++)
                EXPECT_NEAR(c.box[i], want[i], 1.0) << i;
        }
    EXPECT_TRUE(found);
    VOxfDereference(total);
    VOxfDereference(inner);
    VOxfDereference(s);
    VOxfDereference(d);
    // Blinking is switched off while the two sub-drawings named by the entry's path still exist.
    TdpEnableBlink(dp_, rect_, 0);
    VOsdDereference(shift);
    VOsdDereference(twice);
}

TEST_F(DrawportBlink, DestroyStopsBlinkingInTheDrawport) {
    TdpEnableBlink(dp_, 0, 1);
    // The rate may be in either phase. The test needs the rectangle in red, because a green one
    // would prove nothing about its own colours coming back.
    if (fore() == green_)
        TdpUpdateBlink(100);
    EXPECT_EQ(fore(), red_);
    ASSERT_EQ(TdpDestroy(dp_), 1);
    // The member is cleared along with the destroyed drawport, so nothing can use it by mistake.
    dp_ = nullptr;
    EXPECT_EQ(VOobIsBlinkEnabled(rect_), 0);
    EXPECT_EQ(fore(), green_) << "its own colours back";
    record();
    TdpUpdateBlink(100);
    EXPECT_TRUE(events().empty());
}

// ---- Seams ----

TEST_F(DrawportTest, SeamsAnswerADrawportsViewAndAViewsDrawing) {
    // Fills the table of functions through which other parts ask about drawports and views without
    // calling these routines directly.
    vo_dp_install();
    ASSERT_NE(VO_services.dpGetView, nullptr);
    ASSERT_NE(VO_services.viGetDrawing, nullptr);
    DRAWPORT *dp = TdpCreate(screen_, view_, nullptr, nullptr);
    EXPECT_EQ(VO_services.dpGetView(dp), (intptr_t)view_);
    EXPECT_EQ(VO_services.viGetDrawing((intptr_t)view_), drawing_);
    DRAWPORT fake;
    // A zeroed record fails the check. Unlike TdpGetView, which reports a bad record, the function
    // in the table answers 0 and stays quiet.
    std::memset(&fake, 0, sizeof fake);
    Reports reports;
    EXPECT_EQ(VO_services.dpGetView(&fake), 0);
    EXPECT_EQ(VO_services.dpGetView(nullptr), 0);
    EXPECT_EQ(VO_services.viGetDrawing(0), 0u);
    EXPECT_TRUE(reports.texts.empty());
}

}  // namespace
