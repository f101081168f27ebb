// Arc objects: direction attribute, boxes for both directions and under a
// mirroring transform, the hit test of arcs and sectors, angles that stay
// defined for huge, infinite and undefined coordinates, the stream body,
// and drawing in each fill status (golden tests/data/shapes_arc.mf).
#include <chrono>
#include <cmath>
#include <limits>
#include "filled_fixture.h"

using namespace shtest;

namespace {

class ArcTest : public FilledTest {
protected:
    // The distance from the centre to the start point sets the radius, and the end point gives
    // only a direction, so an end such as (0, 50) may lie off a circle of radius 10. The new arc's
    // count is not raised here; releasing it is left to the caller.
    VOhandle arc(double sx, double sy, double cx, double cy, double ex, double ey, int dir,
                 int status = 'u', int width = 1) {
        VOattr a = fill_attr(status, width);
        // The field is one byte, so an unknown code such as 254 reaches VOarCreate unchanged and
        // shows what creation makes of it.
        a.arcDirection = (uint8_t)dir;
        return VOarCreate(pt(sx, sy), pt(cx, cy), pt(ex, ey), &a);
    }
};

// The end point is moved onto the circle with the rounded distance (7 for
// (5, 5)), so the eighth's corner is 10 * 5 / 7 = 7.14 rather than 7.07.
void expect_box(const double *b, std::vector<double> want, const char *what) {
    // The tolerance covers that rounding and little more: 7.143 and 7.071 differ by 0.072, just
    // under 0.08, while a box wrong by a whole unit still fails.
    for (int i = 0; i < 4; i++)
        EXPECT_NEAR(b[i], want[(size_t)i], 0.08) << what << " [" << i << "]";
}

// Creation keeps 'r' and turns every other code tried here into 'l'. Each arc is then switched to
// 'r' through VOobAtSet, so the attribute is checked on both ways in.
TEST_F(ArcTest, DirectionAttribute) {
    struct Case { int given, stored; } cases[] = {{'r', 'r'}, {'l', 'l'}, {'x', 'l'}, {254, 'l'}};
    for (const Case &c : cases) {
        VOhandle a = arc(10, 0, 0, 0, 0, 10, c.given);
        VOattr got;
        VOobAtGet(a, &got);
        EXPECT_EQ(got.arcDirection, c.stored) << c.given;
        VOattr set;
        // VOobAtSet receives the whole block, so it is initialised before the one field of
        // interest is changed.
        VOuAtInit(&set);
        set.arcDirection = 'r';
        VOobAtSet(a, &set);
        VOobAtGet(a, &got);
        EXPECT_EQ(got.arcDirection, 'r');
        VOarDereference(a);
    }
    VOhandle a = hold(arc(1, 0, 0, 0, 0, 1, 'l'));
    // Index 0 asks for the number of points, 1 to 3 give the points themselves, and an index past
    // the last gives a null handle.
    EXPECT_EQ(VOarPtGet(a, 0), 3u);
    double d[2], p[2];
    VOptGet(VOarPtGet(a, 2), d, p);
    EXPECT_EQ(d[0], 0) << "point 2 is the centre";
    VOptGet(VOarPtGet(a, 1), d, p);
    EXPECT_EQ(d[0], 1) << "point 1 is the start point";
    EXPECT_EQ(VOarPtGet(a, 4), 0u);
}

// Every arc starts at (10, 0) about (0, 0). From there 'l' turns towards positive y and 'r'
// towards negative y, so an end at (0, 50) gives 'l' one quarter, box (0, 0, 10, 10), and 'r' the
// other three, which touch all four sides. A filled or transparent arc is a sector, so its box
// also reaches the centre. An end on the start ray means a full turn, not an empty arc.
TEST_F(ArcTest, DrawingBoxes) {
    const double h = 7.0710678;
    struct Case { const char *what; double ex, ey; int dir, status; std::vector<double> box; } cases[] = {
        {"quarter, 'l'", 0, 50, 'l', 'u', {0, 0, 10, 10}},
        {"three quarters, 'r'", 0, 50, 'r', 'u', {-10, -10, 10, 10}},
        {"eighth, 'l', outline", 5, 5, 'l', 'u', {h, 0, 10, h}},
        {"eighth, 'l', sector", 5, 5, 'l', 'f', {0, 0, 10, h}},
        {"eighth, 'l', transparent", 5, 5, 'l', 't', {0, 0, 10, h}},
        {"on the start ray, 'l'", 30, 0, 'l', 'u', {-10, -10, 10, 10}},
        {"on the start ray, 'r'", 30, 0, 'r', 'u', {-10, -10, 10, 10}},
        {"half below, 'l'", -10, 0, 'r', 'u', {-10, -10, 10, 0}},
        {"end on the centre", 0, 0, 'l', 'u', {0, 0, 10, 0}},
    };
    for (const auto &c : cases) {
        VOhandle a = arc(10, 0, 0, 0, c.ex, c.ey, c.dir, c.status, 5);
        double box[4], pix[4];
        VOarBox(a, box, pix);
        expect_box(box, c.box, c.what);
        // Width 5 adds 5 / 2 = 2 whole pixels on each side. Status 'f' has no outline to make room
        // for, so its pixel part stays zero.
        double grow = c.status == 'f' ? 0 : 2;
        EXPECT_EQ(std::vector<double>(pix, pix + 4), (std::vector<double>{-grow, -grow, grow, grow})) << c.what;
        VOarDereference(a);
    }
}

TEST_F(ArcTest, ScreenBoxesAndMirroring) {
    // Quarter 'l' of radius 100: (0, 0, 100, 100), grown by
    // trunc(100 * 6.28 / 360 + 0.5) + 2 = 4 and by the half width 1.
    VOhandle a = hold(arc(100, 0, 0, 0, 0, 100, 'l', 'u', 3));
    // The centre lands on (200, 200) and the quarter reaches 300, so the sides are 200 - 4 - 1 =
    // 195 and 300 + 4 + 1 = 305.
    VOhandle xf = VOxfStCreate(1.0, 200, 200);
    double b[4];
    EXPECT_EQ(VOarXformBox(a, xf, b), 1);
    expect_box(b, {195, 195, 305, 305}, "plain");
    VOarXfBox(a, xf, b);
    expect_box(b, {195, 195, 305, 305}, "XfBox is the same computation");
    VOxfDereference(xf);
    // Mirrored in x: the quarter lands in the upper left on the screen.
    double from[4] = {0, 0, 100, 100}, to[4] = {300, 200, 200, 300};
    // This maps x to 300 - x and y to 200 + y: the start goes to (200, 200), the centre to (300,
    // 200) and the end to (300, 300). Mirroring reverses the turn on the screen, so the box code
    // must reverse the direction too, or it would measure the other three quarters.
    VOhandle mirror = VOxfReference(VOuXfStretchCreate(from, to));
    ASSERT_EQ(VOuXfDoesFlip(mirror), 1);
    VOarXformBox(a, mirror, b);
    expect_box(b, {195, 195, 305, 305}, "mirrored quarter");
    // The remaining three quarters span 200 to 400 in x and 100 to 300 in y. Width 1 has a half
    // width of 0, so only the 4 is added: 196, 96, 404, 304.
    VOhandle r = hold(arc(100, 0, 0, 0, 0, 100, 'r', 'u', 1));
    VOarXformBox(r, mirror, b);
    expect_box(b, {196, 96, 404, 304}, "mirrored three quarters");
    VOxfDereference(mirror);
}

// The quarter has radius 100 and fills the region where x and y are both positive. The curve
// crosses the diagonal at 70.7, inside the pick from 68 to 73. The pick at (-50, -50) lies within
// the full circle but outside the sweep, so a test of distance alone would wrongly accept it.
TEST_F(ArcTest, HitTest) {
    struct Pick { const char *what; double r[4]; bool outline, area; } picks[] = {
        {"middle of the sector", {30, 30, 34, 34}, false, true},
        {"on the curve at 45 degrees", {68, 68, 73, 73}, true, true},
        {"on the start point", {98, -2, 102, 2}, true, true},
        {"on the centre", {-2, -2, 2, 2}, false, true},
        {"in the missing three quarters", {-50, -50, -46, -46}, false, false},
        {"outside the circle", {200, 200, 210, 210}, false, false},
        {"the whole circle inside", {-200, -200, 200, 200}, true, true},
    };
    // Status 'u' is hit on the curve only; every other status is hit anywhere in the sector, its
    // centre included.
    for (const Status &s : kStatuses) {
        VOhandle a = arc(100, 0, 0, 0, 0, 100, 'l', s.code);
        for (const Pick &p : picks)
            EXPECT_EQ(VOobIntersect(a, 0, p.r), (s.code == 'u' ? p.outline : p.area) ? 1 : 0)
                << s.name << ": " << p.what;
        VOarDereference(a);
    }
}

// No box or hit result is checked, because none is meaningful here. The calls only have to return,
// and within the time limit at the end.
TEST_F(ArcTest, AnglesStayDefinedForAnyCoordinate) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    struct Case { const char *what; double ex, ey; } cases[] = {
        {"huge", 1e30, 1}, {"huge negative", -1e30, -1e30}, {"infinite", inf, 0},
        {"infinite both", -inf, inf}, {"not a number", nan, 0}, {"not a number both", nan, nan},
    };
    VOhandle xf = VOxfStCreate(1.0, 0, 0);
    VOevalCtx ctx{xf, nullptr, 0, nullptr, 0, 0};
    auto t0 = std::chrono::steady_clock::now();
    for (const auto &c : cases) {
        for (int dir : {'l', 'r'}) {
            VOhandle a = arc(10, 0, 0, 0, c.ex, c.ey, dir, 'f');
            double box[4], pix[4];
            VOarBox(a, box, pix);
            double r[4] = {-1, -1, 1, 1};
            VOarIntersect(a, xf, r);
            VOobEval(a, 6, &ctx, nullptr);
            VOarDereference(a);
        }
        // The odd coordinate now sits in the start point, so it goes into the radius as well as
        // the angle.
        VOhandle far = arc(c.ex, c.ey, 0, 0, 10, 0, 'l', 't');
        double r[4] = {-1, -1, 1, 1};
        VOarIntersect(far, xf, r);
        double box[4];
        VOarXformBox(far, xf, box);
        VOarDereference(far);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    VOxfDereference(xf);
}

TEST_F(ArcTest, StreamBodyAndVersions) {
    struct Case { int32_t version; int access; int dir; bool effect; } cases[] = {
        {VC_vernum, 'w', 'r', true}, {VC_vernum, 'W', 'l', true}, {130, 'w', 'r', false}, {43, 'W', 'r', true},
    };
    for (const auto &c : cases) {
        VOattr a = fill_attr(191, 6, 2, VOcoCreate('i', 2), VOcoCreate('i', 3));
        a.arcDirection = (uint8_t)c.dir;
        a.fillEffect = VOfeCreate();
        VOhandle ar = VOarReference(VOarCreate(pt(10, 0), pt(0, 0), pt(0, 10), &a));
        // The global version applies to the save alone and goes back to 0 at once, so that the
        // read and the next case do not inherit it. The stream gets the same version through
        // write_stream.
        M_svstversion = c.version;
        std::string bytes = write_stream(c.access, [&](VOhandle sm) { VOobSave(ar, sm); }, c.version);
        M_svstversion = 0;
        // The original is released before the read, so what comes back can rest only on the bytes.
        VOarDereference(ar);
        read_stream(bytes, [&](VOhandle sm) {
            VOhandle got = VOobReference(VOobRetrieve(sm));
            // A failed ASSERT leaves just this lambda; read_stream still closes the stream, but
            // the retrieved arc is then not released.
            ASSERT_EQ(VOobType(got), VO_ARC) << c.version;
            VOattr g;
            VOobAtGet(got, &g);
            EXPECT_EQ(g.arcDirection, c.dir);
            EXPECT_EQ(g.fillStatus, 191);
            EXPECT_EQ(g.lineWidth, 6);
            EXPECT_EQ(g.lineType, 2);
            // The effect is lost only in the binary form at version 130; the text form keeps it
            // even at version 43.
            EXPECT_EQ(g.fillEffect != 0, c.effect) << c.version;
            double d[2], p[2];
            VOptGet(VOarPtGet(got, 3), d, p);
            EXPECT_EQ(d[1], 10);
            VOobDereference(got);
        }, c.version);
    }
    // Any non-zero direction byte reads as 'r'.
    VOhandle ar = VOarReference(arc(10, 0, 0, 0, 0, 10, 'r'));
    std::string bytes = write_stream('w', [&](VOhandle sm) { VOobSave(ar, sm); });
    VOarDereference(ar);
    size_t at = bytes.size() - 2;   // the direction, then the null fill effect
    // This guards the offset: 'r' is written as 1, so if the end of the body changes its layout
    // the test stops here instead of patching some other byte.
    ASSERT_EQ((uint8_t)bytes[at], 1);
    bytes[at] = 7;
    read_stream(bytes, [&](VOhandle sm) {
        VOhandle got = VOobReference(VOobRetrieve(sm));
        VOattr g;
        VOobAtGet(got, &g);
        EXPECT_EQ(g.arcDirection, 'r');
        VOobDereference(got);
    });
}

class ArcDrawTest : public FilledDrawTest {};

TEST_F(ArcDrawTest, EachFillStatus) {
    // The arcs span x from 30 to 60, so a clip ending at 40 cuts through each one.
    double clip[4] = {0, 0, 40, 479};
    double y = 40;
    for (const Status &s : kStatuses) {
        VOattr a = fill_attr(s.code, 1, 1, VOcoCreate('i', 3), VOcoCreate('i', 5));
        a.arcDirection = 'l';
        VOhandle ar = hold(VOarCreate(pt(60, y), pt(30, y), pt(30, y + 50), &a));
        draw_all_modes(ar, clip);
        // Each quarter reaches 30 below its centre, so steps of 70 keep the arcs apart.
        y += 70;
    }
    // Clockwise and wide (a polyline of at most 200 points), a
    // proportional fill, a radius of 1 (the centre pixel) and an end on
    // the centre (nothing drawn).
    VOattr w = fill_attr(251, 3, 1, VOcoCreate('i', 2), VOcoCreate('i', 4));
    w.arcDirection = 'r';
    EXPECT_EQ(VOobEval(hold(VOarCreate(pt(200, 100), pt(150, 100), pt(150, 150), &w)), 3, &ctx_, nullptr), 1);
    VOattr p = fill_attr('f', 1, 1, VOcoCreate('i', 6));
    p.propFillDirection = 1;
    // The full amount is 32767, so 16384 fills about half.
    p.propFillAmount = 16384;
    EXPECT_EQ(VOobEval(hold(VOarCreate(pt(300, 100), pt(250, 100), pt(250, 150), &p)), 3, &ctx_, nullptr), 1);
    VOattr one = fill_attr(251);
    EXPECT_EQ(VOobEval(hold(VOarCreate(pt(301, 300), pt(300, 300), pt(300, 310), &one)), 3, &ctx_, nullptr), 1);
    // With its end on the centre the arc has no direction to turn to, and VOobEval reports 0,
    // unlike the one-pixel arc above, which still counts as drawn.
    EXPECT_EQ(VOobEval(hold(VOarCreate(pt(320, 300), pt(300, 300), pt(300, 300), &one)), 3, &ctx_, nullptr), 0);
    // The golden file holds the commands in drawing order, so adding, removing or moving a drawing
    // above means a new golden file.
    expect_golden("shapes_arc.mf", since_mark());
    EXPECT_EQ(VOcoIndex(VOcoForeSet(0)), 1) << "the caller's colour comes back";
}

}  // namespace
