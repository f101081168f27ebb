// Circle objects: the integer radius, boxes with the outline's widening,
// the hit test per fill status (outline ring, area, sides that cross the
// rim), the stream body with its version rules, cloning, and drawing in
// each fill status (golden tests/data/shapes_circle.mf).
#include "filled_fixture.h"

using namespace shtest;

namespace {

// Copies the four sides into a vector, so that one EXPECT_EQ compares the whole box and prints it
// on failure. Exact comparison works because the expected sides are whole numbers.
std::vector<double> v4(const double *b) { return std::vector<double>(b, b + 4); }

class CircleTest : public FilledTest {
protected:
    // The second point lies on the rim and serves only to give the radius. The caller has to
    // release the circle.
    VOhandle circle(double cx, double cy, double rx, double ry, int status = 'u', int width = 1) {
        VOattr a = fill_attr(status, width);
        return VOciCreate(pt(cx, cy), pt(rx, ry), &a);
    }
};

// The distance is cut off, not rounded: (0, 7.9) gives 7 and (10, 10), at 14.14, gives 14. A rim
// point on the centre is allowed and gives a box of no size.
TEST_F(CircleTest, RadiusIsAnIntegerDistance) {
    struct Case { double rx, ry; double r; } cases[] = {
        {3, 4, 5}, {0, 7.9, 7}, {-6.5, 0, 6}, {1, 1, 1}, {10, 10, 14}, {0, 0, 0},
    };
    for (const auto &c : cases) {
        VOhandle ci = circle(0, 0, c.rx, c.ry, 'f');
        double box[4], pix[4];
        VOciBox(ci, box, pix);
        EXPECT_EQ(v4(box), (std::vector<double>{-c.r, -c.r, c.r, c.r})) << c.rx << "," << c.ry;
        EXPECT_EQ(v4(pix), (std::vector<double>{0, 0, 1, 1})) << "x1 and y1 one further";
        VOciDereference(ci);
    }
}

// The radius is 10 about (50, 60), so the bare box is (40, 50, 60, 70). An outline adds half its
// width, cut to a whole number, on every side, and the high sides go one further: width 5 gives 2
// and 3, and so does width 4. Status 'f' ignores the width and keeps only the extra one.
TEST_F(CircleTest, ScreenBoxes) {
    struct Case { int status, width; double low, high; } cases[] = {
        {'u', 5, 2, 3}, {'f', 5, 0, 1}, {'t', 1, 0, 1}, {191, 4, 2, 3},
    };
    for (const auto &c : cases) {
        VOhandle ci = circle(50, 60, 50, 70, c.status, c.width);
        double b[4];
        VOciXfBox(ci, 0, b);
        EXPECT_EQ(v4(b), (std::vector<double>{40 - c.low, 50 - c.low, 60 + c.high, 70 + c.high}))
            << c.status << "/" << c.width;
        VOciXformBox(ci, 0, b);
        EXPECT_EQ(v4(b), (std::vector<double>{40 - c.low, 50 - c.low, 60 + c.high, 70 + c.high}));
        VOciDereference(ci);
    }
    // Under a transform that doubles x only, the radius is measured on the
    // screen: 10 drawing units along x become 20.
    double from[4] = {0, 0, 100, 100}, to[4] = {0, 0, 200, 100};
    // The rim point (10, 0) moves to (20, 0), which gives the radius 20 in both directions: the
    // result stays a circle and does not become an ellipse. The high sides are 21 for the extra
    // pixel.
    VOhandle xf = VOxfReference(VOuXfStretchCreate(from, to));
    VOhandle ci = hold(circle(0, 0, 10, 0, 'f'));
    double b[4];
    VOciXfBox(ci, xf, b);
    EXPECT_EQ(v4(b), (std::vector<double>{-20, -20, 21, 21}));
    VOxfDereference(xf);
}

// Corner distances decide the diagonal picks. The one from 132 to 138 runs from 45.3 to 53.7 and
// so straddles the rim; the one from 137 starts at 52.3, outside the rim though still inside the
// bounding box. The long thin pick has all its corners outside the circle, so it is found only
// through its sides, and the pick around the whole circle touches no rim at all.
TEST_F(CircleTest, HitTestPerFillStatus) {
    // Centre (100, 100), radius 50.
    struct Pick { const char *what; double r[4]; bool outline, area; } picks[] = {
        {"inside, clear of the rim", {96, 96, 104, 104}, false, true},
        {"the rim passes through", {148, 98, 152, 102}, true, true},
        {"the rim passes through a corner region", {132, 132, 138, 138}, true, true},
        {"inside near the rim", {125, 125, 128, 128}, false, true},
        {"outside near the rim", {137, 137, 140, 140}, false, false},
        {"outside the box", {151, 151, 160, 160}, false, false},
        {"the circle inside", {40, 40, 160, 160}, true, true},
        {"a long thin pick across", {20, 99, 180, 101}, true, true},
    };
    for (const Status &s : kStatuses) {
        VOhandle ci = circle(100, 100, 150, 100, s.code);
        for (const Pick &p : picks)
            EXPECT_EQ(VOobIntersect(ci, 0, p.r), (s.code == 'u' ? p.outline : p.area) ? 1 : 0)
                << s.name << ": " << p.what;
        VOciDereference(ci);
    }
}

// The stream body has no place for the proportional fill, so a circle read back has direction 0
// and the full amount 32767, whatever was set. A clone does not go through that loss.
TEST_F(CircleTest, StreamLosesProportionalFillCloneKeepsIt) {
    VOattr a = fill_attr(251, 3, 4, VOcoCreate('i', 2), VOcoCreate('i', 3));
    a.propFillDirection = 2;
    a.propFillAmount = 16384;
    a.fillEffect = VOfeCreate();
    VOhandle ci = hold(VOciCreate(pt(1, 2), pt(4, 6), &a));
    VOhandle copy = hold(VOobClone(ci));
    VOattr g;
    VOobAtGet(copy, &g);
    EXPECT_EQ(g.propFillDirection, 2);
    EXPECT_EQ(g.propFillAmount, 16384);
    // The clone must have its own effect and points, not share the handles of the source, so that
    // changing or releasing one circle leaves the other intact.
    EXPECT_NE(g.fillEffect, a.fillEffect);
    EXPECT_NE(VOciPtGet(copy, 1), VOciPtGet(ci, 1));
    struct Case { int32_t version; int access; bool effect; } cases[] = {
        {VC_vernum, 'w', true}, {VC_vernum, 'W', true}, {130, 'w', false}, {129, 'W', true},
    };
    for (const auto &c : cases) {
        // Set only around the save and put back to 0 before the bytes are read.
        M_svstversion = c.version;
        std::string bytes = write_stream(c.access, [&](VOhandle sm) { VOobSave(ci, sm); }, c.version);
        M_svstversion = 0;
        read_stream(bytes, [&](VOhandle sm) {
            VOhandle got = VOobReference(VOobRetrieve(sm));
            ASSERT_EQ(VOobType(got), VO_CIRCLE);
            VOobAtGet(got, &g);
            EXPECT_EQ(g.propFillDirection, 0);
            EXPECT_EQ(g.propFillAmount, 32767);
            EXPECT_EQ(g.fillStatus, 251);
            EXPECT_EQ(g.lineWidth, 3);
            EXPECT_EQ(g.lineType, 4);
            EXPECT_NE(g.background, 0u);
            // Binary at version 130 drops the effect, while text at the older 129 keeps it: the
            // form matters as well as the version.
            EXPECT_EQ(g.fillEffect != 0, c.effect) << c.version;
            double box[4], pix[4];
            VOciBox(got, box, pix);
            // The rim point (4, 6) is 3 and 4 away from the centre (1, 2), so the radius is 5 and
            // the box runs from (-4, -3) to (6, 7).
            EXPECT_EQ(v4(box), (std::vector<double>{-4, -3, 6, 7}));
            VOobDereference(got);
        }, c.version);
    }
}

// Builds a binary stream by hand. It starts with what an empty stream writes, then appends numbers
// low byte first, so i16(3) adds 03 00. A ref takes 7 bytes, with the type repeated after the
// four-byte handle, and a point takes 11: its ref and two 16-bit coordinates. Each call returns
// the object, so the order of the chain is the order of the bytes.
struct Bytes {
    std::string s = write_stream('w', [](VOhandle) {});
    Bytes &u8(int v) { s.push_back((char)(uint8_t)v); return *this; }
    Bytes &i16(int v) { u8(v & 0xFF); return u8((v >> 8) & 0xFF); }
    Bytes &u32(uint32_t v) { for (int i = 0; i < 4; i++) u8((v >> (8 * i)) & 0xFF); return *this; }
    Bytes &ref(int type, uint32_t handle, int flags) { u8(type); u32(handle); u8(type); return u8(flags); }
    Bytes &point(uint32_t handle, int x, int y) { ref(15, handle, 0x80); i16(x); return i16(y); }
};

// In this body the fill is a single flag, read as 'f' for 1 and 'u' for 0, and the circle comes
// back without a back colour. Width 2 and type 1 differ on purpose, since equal values would hide
// a swap of the two bytes.
TEST_F(CircleTest, ReleaseElevenCircles) {
    for (int flag : {0, 1}) {
        Bytes b;
        b.ref(3, 0x10, 0x80).point(0x20, 0, 0).point(0x24, 3, 4).u8(0).u8(2).u8(1).u8(flag);
        read_stream(b.s, [&](VOhandle sm) {
            VOsmSetObjIsAddr(sm, 1);
            VOhandle ci = VOobReference(VOobRetrieve(sm));
            ASSERT_EQ(VOobType(ci), VO_CIRCLE);
            VOattr g;
            VOobAtGet(ci, &g);
            EXPECT_EQ(g.fillStatus, flag ? 'f' : 'u');
            EXPECT_EQ(g.background, 0u);
            EXPECT_EQ(g.lineWidth, 2) << "width before type";
            EXPECT_EQ(g.lineType, 1);
            VOobDereference(ci);
        }, 11);
    }
}

class CircleDrawTest : public FilledDrawTest {};

TEST_F(CircleDrawTest, EachFillStatus) {
    // The centres lie at x = 40, so the clip's right edge cuts each circle in half.
    double clip[4] = {0, 0, 40, 479};
    double y = 40;
    for (const Status &s : kStatuses) {
        VOattr a = fill_attr(s.code, 1, 1, VOcoCreate('i', 3), VOcoCreate('i', 5));
        VOhandle ci = hold(VOciCreate(pt(40, y), pt(40, y + 25), &a));
        draw_all_modes(ci, clip);
        // The diameter is 50, so steps of 60 leave the circles clear of each other.
        y += 60;
    }
    // Wide outline (polyline), proportional fill of the lower half, amount
    // 0 (outline only), a radius of 1 (one pixel), and a circle under a
    // transform that doubles x (still a circle, radius 20).
    VOattr w = fill_attr(251, 2, 1, VOcoCreate('i', 2), VOcoCreate('i', 4));
    EXPECT_EQ(VOobEval(hold(VOciCreate(pt(200, 100), pt(230, 100), &w)), 3, &ctx_, nullptr), 1);
    VOattr p = fill_attr(191, 1, 1, VOcoCreate('i', 2), VOcoCreate('i', 6));
    p.propFillDirection = 2;
    p.propFillAmount = 16384;
    EXPECT_EQ(VOobEval(hold(VOciCreate(pt(300, 100), pt(330, 100), &p)), 3, &ctx_, nullptr), 1);
    // The same attributes are used again with only the amount changed; the circle still counts as
    // drawn, since its outline remains.
    p.propFillAmount = 0;
    EXPECT_EQ(VOobEval(hold(VOciCreate(pt(300, 200), pt(330, 200), &p)), 3, &ctx_, nullptr), 1);
    VOattr one = fill_attr(251);
    EXPECT_EQ(VOobEval(hold(VOciCreate(pt(400, 300), pt(401, 300), &one)), 3, &ctx_, nullptr), 1);
    double from[4] = {0, 0, 100, 100}, to[4] = {0, 0, 200, 100};
    VOhandle xf = VOxfReference(VOuXfStretchCreate(from, to));
    VOevalCtx wide{xf, nullptr, 0, nullptr, 0, 0};
    // The centre maps to (400, 400) and the rim point to (420, 400). No attributes are passed, so
    // this also covers drawing with the defaults.
    EXPECT_EQ(VOobEval(hold(VOciCreate(pt(200, 400), pt(210, 400), nullptr)), 3, &wide, nullptr), 1);
    VOxfDereference(xf);
    expect_golden("shapes_circle.mf", since_mark());
    // The drawings above use other colours, so index 1 here shows that evaluation puts back the
    // colour it found.
    EXPECT_EQ(VOcoIndex(VOcoForeSet(0)), 1) << "the caller's colour comes back";
}

}  // namespace
