// Redrawing a shape after something about it changed gives exactly the
// device commands of a new shape made in the changed state: the polygon an
// ellipse keeps from its last drawing must never outlive the positions,
// transform, precision or record it was made for, and a repeated drawing
// (erase, then draw where it was) must give what the first one gave.
#include <functional>
#include "filled_fixture.h"
#include "shape_commands_fixture.h"
#include "qn_grgeom.h"
#include "qnkit/objects/prim_internal.h"

using namespace shtest;

namespace {

class ShapeRedrawTest : public ShapeCommandsTest {};

const double kFirst[6] = {70, 40, 40, 40, 40, 60};

TEST_F(ShapeRedrawTest, EllipseDrawnAgainGivesTheSameCommands) {
    for (int status : {int('f'), int('u'), 251}) {
        VOhandle el = hold(ellipse(kFirst, status));
        std::string first = drawn(el, 3);
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(drawn(el, 3), first) << status;
        // Erase and bounds passes in between leave the drawing unchanged.
        drawn(el, 5);
        drawn(el, 16);
        EXPECT_EQ(drawn(el, 3), first) << status;
    }
}

// Each change is applied to an ellipse drawn just before; the fresh
// ellipse is made in the changed state (the change applied before it is
// first drawn, with its own points).
struct Change {
    const char *what;
    std::function<void(VOhandle)> apply;
    std::function<void()> undo;
};

TEST_F(ShapeRedrawTest, EllipseRedrawnAfterAChangeMatchesANewOne) {
    VOhandle shifted = VOxfReference(VOxfStCreate(1.0, 3, 2));
    VOhandle scaled = VOxfReference(VOxfStCreate(2.0, 0, 0));
    VOhandle saved = ctx_.transform;
    int32_t precision = GRrqpprecision(-1);
    const double moved[6] = {72, 41, 42, 41, 42, 61};   // moved by (2, 1)
    const double wider[6] = {80, 40, 40, 40, 40, 60};   // one axis longer
    double clip[4] = {0, 0, 55, 479};
    std::vector<Change> changes = {
        {"all points moved",
         [&](VOhandle el) {
             for (int i = 0; i < 3; i++)
                 VOptMove(VOelPtGet(el, i + 1), 'a', 2, 1);
         },
         nullptr},
        {"one axis longer",
         [&](VOhandle el) { VOptMove(VOelPtGet(el, 1), 'a', 10, 0); }, nullptr},
        {"shifted by the transform",
         [&](VOhandle) { ctx_.transform = shifted; },
         [&]() { ctx_.transform = saved; }},
        {"scaled by the transform",
         [&](VOhandle) { ctx_.transform = scaled; },
         [&]() { ctx_.transform = saved; }},
        {"coarser flattening",
         [&](VOhandle) { GRrqpprecision(precision + 3); },
         [&]() { GRrqpprecision(precision); }},
        {"clipped",
         [&](VOhandle) { ctx_.clip = clip; },
         [&]() { ctx_.clip = nullptr; }},
    };
    for (const Change &c : changes) {
        VOhandle el = hold(ellipse(kFirst));
        std::string before = drawn(el);
        c.apply(el);
        std::string after = drawn(el);
        // The fresh one: for the point changes, made where the points went.
        const double *at = kFirst;
        if (std::string(c.what) == "all points moved")
            at = moved;
        else if (std::string(c.what) == "one axis longer")
            at = wider;
        VOhandle fresh = hold(ellipse(at));
        EXPECT_EQ(after, drawn(fresh)) << c.what;
        EXPECT_NE(after, before) << c.what << " should change the drawing";
        // Back to the first state, the first drawing comes back.
        if (c.undo) {
            c.undo();
            EXPECT_EQ(drawn(el), before) << c.what << " undone";
        }
    }
    VOxfDereference(shifted);
    VOxfDereference(scaled);
}

TEST_F(ShapeRedrawTest, ARecordReusedByAnotherEllipseIsDrawnAsThatEllipse) {
    const double other[6] = {130, 200, 100, 200, 100, 240};
    VOhandle el = ellipse(kFirst);
    VOobReference(el);
    drawn(el);
    VOobDereference(el);   // freed: the next ellipse takes its record
    VOhandle next = hold(ellipse(other));
    EXPECT_EQ(next, el) << "the pool hands out the freed record first";
    std::string reused = drawn(next);
    VOhandle fresh = hold(ellipse(other));
    EXPECT_NE(fresh, next);
    EXPECT_EQ(reused, drawn(fresh));
}

TEST_F(ShapeRedrawTest, LargeEllipsesAreDrawnAlikeEveryTime) {
    // Polygons longer than the kept ones are made for every drawing.
    const double big[6] = {30000, 200, 100, 200, 100, 30000};
    VOhandle el = hold(ellipse(big));
    std::string first = drawn(el);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(drawn(el), first);
    VOptMove(VOelPtGet(el, 1), 'a', 1, 0);
    const double moved[6] = {30001, 200, 100, 200, 100, 30000};
    std::string after = drawn(el);
    EXPECT_EQ(after, drawn(hold(ellipse(moved))));
}

TEST_F(ShapeRedrawTest, RectangleRedrawnAfterAChangeMatchesANewOne) {
    VOattr a = fill_attr('f', 1, 1, VOcoCreate('i', 3), VOcoCreate('i', 5));
    VOhandle re = hold(VOreCreate(pt(10, 10), pt(50, 30), &a));
    std::string before = drawn(re);
    EXPECT_EQ(drawn(re), before);
    VOptMove(VOrePtGet(re, 2), 'a', 4, 3);
    std::string after = drawn(re);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, drawn(hold(VOreCreate(pt(10, 10), pt(54, 33), &a))));
}

TEST_F(ShapeRedrawTest, PolygonDrawnWithItsBoxAtHandMatchesTheGeneralDraw) {
    const GRpoint points[] = {{20, 20}, {60, 25}, {70, 60}, {40, 80}, {15, 50}};
    double box[4];
    VOgVpPtsGet(points, 5, box);
    double clip[4] = {0, 0, 50, 479};
    double obscure[4] = {30, 30, 45, 45};
    double *list[] = {obscure, nullptr};
    struct Variant {
        const char *what;
        int status, width, direction, amount;
    } variants[] = {
        {"filled", 'f', 1, 0, 32767},
        {"outlined", 'u', 1, 0, 32767},
        {"filled and outlined", 251, 1, 0, 32767},
        {"wide outline", 251, 3, 0, 32767},
        {"half filled upwards", 'f', 1, 2, 16384},
        {"a quarter filled from the right", 251, 1, 3, 8192},
    };
    for (const Variant &v : variants) {
        VOattr a = fill_attr(v.status, v.width, 1, VOcoCreate('i', 3), VOcoCreate('i', 5));
        a.propFillDirection = (int8_t)v.direction;
        a.propFillAmount = (int16_t)v.amount;
        for (const double *c : {(const double *)nullptr, (const double *)clip}) {
            for (double **l : {(double **)nullptr, (double **)list}) {
                mark();
                VOgatPolyDraw(points, 5, &a, 0, c, l, 0);
                std::string general = shapes_since_mark();
                mark();
                vo_gat_poly_draw_boxed(points, 5, box, &a, c, l, 0);
                std::string boxed = shapes_since_mark();
                EXPECT_FALSE(general.empty()) << v.what;
                EXPECT_EQ(boxed, general) << v.what << (c ? " clipped" : "") << (l ? " obscured" : "");
            }
        }
    }
}

}  // namespace
