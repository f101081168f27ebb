// Ellipse objects: boxes from the four rational quadratic arcs (exact for
// axis-parallel ellipses, the circumscribing parallelogram otherwise), the
// hit test per fill status, large ellipses whose polygon outgrows the
// in-place list, the stream body in every release, and drawing in each
// fill status (golden tests/data/shapes_ellipse.mf).
#include <chrono>
#include <cmath>
#include <limits>
#include "filled_fixture.h"

using namespace shtest;

namespace {

// Builds ellipses from a centre and two rim points, and checks their boxes, hits, saved form,
// point handling and drawing. Most tests make the object through the fixture's attributes and
// compare a box, which v4 copies into a vector so that all four sides are compared and printed
// together. The stream tests write and read under the same release number, except that a release
// 11 stream is put together by hand with Bytes. The drawing test collects every status in one
// command stream for a golden file.
std::vector<double> v4(const double *b) { return std::vector<double>(b, b + 4); }

class EllipseTest : public FilledTest {
protected:
    // The centre is the middle pair, and the outer pairs are places, not offsets from it. The
    // handle is returned as created, so the caller must dereference it or pass it to hold.
    VOhandle ellipse(double px, double py, double cx, double cy, double qx, double qy,
                     int status = 'u', int width = 1) {
        VOattr a = fill_attr(status, width);
        return VOelCreate(pt(px, py), pt(cx, cy), pt(qx, qy), &a);
    }
};

TEST_F(EllipseTest, Boxes) {
    // Without a transform the box reaches the sum of both offsets from the centre: for (10, 10)
    // and (-5, 5) that is 10 + 5 = 15 each way. The last field is the outline's extra pixels per
    // side, 2 for width 5, and 0 when the status is 'f'.
    struct Case { const char *what; double px, py, qx, qy; int status, width; std::vector<double> box; double grow; } cases[] = {
        {"axis-parallel", 10, 0, 0, 5, 'u', 1, {-10, -5, 10, 5}, 0},
        {"rotated: the parallelogram's box", 10, 10, -5, 5, 'u', 1, {-15, -15, 15, 15}, 0},
        {"wide outline", 10, 0, 0, 5, 't', 5, {-10, -5, 10, 5}, 2},
        {"filled: no widening", 10, 0, 0, 5, 'f', 5, {-10, -5, 10, 5}, 0},
    };
    for (const auto &c : cases) {
        VOhandle el = ellipse(c.px, c.py, 0, 0, c.qx, c.qy, c.status, c.width);
        double box[4], pix[4];
        // The widening comes back apart from the box, because it is in pixels and must not be
        // scaled with the world coordinates.
        VOelBox(el, box, pix);
        EXPECT_EQ(v4(box), c.box) << c.what;
        EXPECT_EQ(v4(pix), (std::vector<double>{-c.grow, -c.grow, c.grow, c.grow})) << c.what;
        // Shifted by 100 at scale 1, the wide outline runs in x from 100 - 10 - 2 = 88 to 100 + 10
        // + 2 = 112.
        VOhandle xf = VOxfStCreate(1.0, 100, 100);
        double sb[4];
        EXPECT_EQ(VOelXformBox(el, xf, sb), 1);
        EXPECT_EQ(v4(sb), (std::vector<double>{100 + c.box[0] - c.grow, 100 + c.box[1] - c.grow,
                                                100 + c.box[2] + c.grow, 100 + c.box[3] + c.grow}))
            << c.what;
        VOelXfBox(el, xf, sb);
        EXPECT_EQ(sb[0], 100 + c.box[0] - c.grow) << c.what;
        VOxfDereference(xf);
        VOelDereference(el);
    }
}

TEST_F(EllipseTest, HitTestPerFillStatus) {
    // Centre (200, 200), semi-axes 100 along x and 50 along y.
    struct Pick { const char *what; double r[4]; bool outline, area; } picks[] = {
        {"well inside", {196, 196, 204, 204}, false, true},
        {"on the rim at the end of the x axis", {298, 198, 302, 202}, true, true},
        {"on the rim at the top", {198, 248, 202, 252}, true, true},
        {"on the rim at 45 degrees", {268, 233, 274, 238}, true, true},
        {"inside the box, outside the ellipse", {285, 240, 290, 245}, false, false},
        {"outside", {400, 400, 410, 410}, false, false},
        {"the ellipse inside", {90, 140, 310, 260}, true, true},
    };
    // With 'u' a pick has to touch the outline; with the other statuses the area counts, so the
    // pick well inside misses for 'u' alone.
    for (const Status &s : kStatuses) {
        VOhandle el = ellipse(300, 200, 200, 200, 200, 250, s.code);
        // At 45 degrees the rim passes (200 + 70.7, 200 + 35.4), inside the fourth pick. The
        // corner pick starts at (285, 240), where 0.85² + 0.8² = 1.36 is already above 1, so it
        // lies outside the curve though within its box.
        for (const Pick &p : picks)
            EXPECT_EQ(VOobIntersect(el, 0, p.r), (s.code == 'u' ? p.outline : p.area) ? 1 : 0)
                << s.name << ": " << p.what;
        VOelDereference(el);
    }
}

TEST_F(EllipseTest, LargeEllipseBehavesLikeASmallOne) {
    // Radii of 20000 pixels need far more than 260 polygon points.
    VOhandle el = hold(ellipse(20000, 0, 0, 0, 0, 10000, 'f'));
    // The first pick gives 0.25² + 0.2² = 0.10, inside; the second gives 0.95² + 0.9² = 1.71,
    // outside the curve but within the box.
    double inside[4] = {5000, 2000, 5004, 2004}, outside[4] = {19000, 9000, 19004, 9004};
    double rim[4] = {19998, -2, 20002, 2};
    EXPECT_EQ(VOelIntersect(el, 0, inside), 1);
    EXPECT_EQ(VOelIntersect(el, 0, outside), 0);
    EXPECT_EQ(VOelIntersect(el, 0, rim), 1);
    VOhandle xf = VOxfStCreate(1.0, 0, 0);
    VOevalCtx ctx{xf, nullptr, 0, nullptr, 0, 0};
    // Evaluating in mode 6 is enough to give the object its display box, read just below.
    EXPECT_EQ(VOobEval(el, 6, &ctx, nullptr), 1);
    double *box = VOobGetBoxDspEnv(el);
    ASSERT_NE(box, nullptr);
    // The expected sides are the radii plus one pixel: -20000 - 1 here and 10000 + 1 below.
    EXPECT_NEAR(box[0], -20001, 2);
    EXPECT_NEAR(box[3], 10001, 2);
    VOxfDereference(xf);
}

TEST_F(EllipseTest, CoordinatesThatAreNotFiniteEndAtOnce) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    VOhandle xf = VOxfStCreate(1.0, 0, 0);
    VOevalCtx ctx{xf, nullptr, 0, nullptr, 0, 0};
    auto t0 = std::chrono::steady_clock::now();
    // 1e30 is finite but far beyond any 32-bit pixel coordinate. What the calls return is left
    // open; the test asks that all four values together finish within the time limit.
    for (double v : {inf, -inf, nan, 1e30}) {
        VOhandle el = ellipse(v, 0, 0, 0, 0, 10, 't');
        double r[4] = {-1, -1, 1, 1};
        VOelIntersect(el, xf, r);
        VOobEval(el, 6, &ctx, nullptr);
        VOelDereference(el);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    VOxfDereference(xf);
}

TEST_F(EllipseTest, StreamBody) {
    // The fill effect survives at the current release and at 43, and is dropped at 130 and 42.
    struct Case { int32_t version; int access; bool effect; } cases[] = {
        {VC_vernum, 'w', true}, {VC_vernum, 'W', true}, {130, 'w', false}, {43, 'W', true}, {42, 'w', false},
    };
    for (const auto &c : cases) {
        VOattr a = fill_attr(191, 6, 2, VOcoCreate('i', 2), VOcoCreate('i', 3));
        a.fillEffect = VOfeCreate();
        a.propFillDirection = 1;
        VOhandle el = VOelReference(VOelCreate(pt(10, 0), pt(0, 0), pt(0, 5), &a));
        // The release is a global, so it is set just for the save and put back to 0 before
        // anything else runs.
        M_svstversion = c.version;
        std::string bytes = write_stream(c.access, [&](VOhandle sm) { VOobSave(el, sm); }, c.version);
        M_svstversion = 0;
        VOelDereference(el);
        // Byte order is checked for 'w' alone; a 'W' stream is judged by what is read back.
        if (c.access == 'w') {
            const char order[3] = {2, 6, (char)191};   // type, width, status
            EXPECT_NE(bytes.find(std::string(order, 3)), std::string::npos);
        }
        read_stream(bytes, [&](VOhandle sm) {
            VOhandle got = VOobReference(VOobRetrieve(sm));
            ASSERT_EQ(VOobType(got), VO_ELLIPSE) << c.version;
            VOattr g;
            VOobAtGet(got, &g);
            EXPECT_EQ(g.fillStatus, 191);
            EXPECT_EQ(g.lineWidth, 6);
            EXPECT_EQ(g.lineType, 2);
            EXPECT_NE(g.background, 0u);
            EXPECT_EQ(g.fillEffect != 0, c.effect) << c.version;
            // The direction was 1 when saved: it does not survive the round trip in any of these
            // cases.
            EXPECT_EQ(g.propFillDirection, 0);
            double box[4], pix[4];
            VOelBox(got, box, pix);
            EXPECT_EQ(v4(box), (std::vector<double>{-10, -5, 10, 5}));
            VOobDereference(got);
        }, c.version);
    }
}

struct Bytes {
    // Writing nothing yields just the stream's opening bytes, to which the calls below append.
    std::string s = write_stream('w', [](VOhandle) {});
    Bytes &u8(int v) { s.push_back((char)(uint8_t)v); return *this; }
    Bytes &i16(int v) { u8(v & 0xFF); return u8((v >> 8) & 0xFF); }
    Bytes &u32(uint32_t v) { for (int i = 0; i < 4; i++) u8((v >> (8 * i)) & 0xFF); return *this; }
    // An object header takes 7 bytes: type, handle with the low byte first, type again, flags.
    // Thus ref(15, 0x20, 0x80) appends 0F 20 00 00 00 0F 80.
    Bytes &ref(int type, uint32_t handle, int flags) { u8(type); u32(handle); u8(type); return u8(flags); }
    Bytes &point(uint32_t handle, int x, int y) { ref(15, handle, 0x80); i16(x); return i16(y); }
};

TEST_F(EllipseTest, OlderReleasesKeepBackColourAndStatus) {
    // Release 11: the back colour field (here none) and the status byte
    // as stored ('t' stays 't').
    Bytes b;
    b.ref(32, 0x10, 0x80).point(0x20, 10, 0).point(0x24, 0, 0).point(0x28, 0, 5);
    // Two empty colour fields, then line type 3, width 2 and the status.
    b.u8(0).u8(0).u8(3).u8(2).u8('t');
    read_stream(b.s, [&](VOhandle sm) {
        VOsmSetObjIsAddr(sm, 1);
        VOhandle el = VOobReference(VOobRetrieve(sm));
        ASSERT_EQ(VOobType(el), VO_ELLIPSE);
        VOattr g;
        VOobAtGet(el, &g);
        EXPECT_EQ(g.fillStatus, 't');
        EXPECT_EQ(g.lineType, 3);
        EXPECT_EQ(g.lineWidth, 2);
        VOobDereference(el);
    }, 11);
}

TEST_F(EllipseTest, PointsAndClone) {
    VOattr a = fill_attr('f');
    a.propFillDirection = 3;
    a.propFillAmount = 7;
    VOhandle el = hold(VOelCreate(pt(10, 0), pt(0, 0), pt(0, 5), &a));
    // Index 0 gives the number of points; the points themselves are 1 to 3, and an index past them
    // gives 0.
    EXPECT_EQ(VOelPtGet(el, 0), 3u);
    EXPECT_EQ(VOelPtGet(el, 4), 0u);
    VOhandle p = VOptReference(pt(20, 0));
    VOelPtSet(el, 1, p);
    VOelPtSet(el, 0, p);
    VOelPtSet(el, 4, p);
    // One reference is the test's and one the ellipse's from index 1. Had index 0 or 4 been
    // accepted, the count would be higher.
    EXPECT_EQ(VOptRefCount(p), 2);
    double box[4], pix[4];
    VOelBox(el, box, pix);
    EXPECT_EQ(v4(box), (std::vector<double>{-20, -5, 20, 5}));
    VOhandle c = hold(VOobClone(el));
    VOattr g;
    VOobAtGet(c, &g);
    EXPECT_EQ(g.propFillAmount, 7);
    // The clone has points of its own, so moving one ellipse's points leaves the other alone.
    EXPECT_NE(VOelPtGet(c, 1), p);
    VOelBox(c, box, pix);
    EXPECT_EQ(v4(box), (std::vector<double>{-20, -5, 20, 5}));
    VOptDereference(p);
}

class EllipseDrawTest : public FilledDrawTest {};

TEST_F(EllipseDrawTest, EachFillStatus) {
    // Each upright ellipse spans x from 10 to 70, so the clip at 40 cuts it through the centre.
    double clip[4] = {0, 0, 40, 479};
    double y = 40;
    for (const Status &s : kStatuses) {
        VOattr a = fill_attr(s.code, 1, 1, VOcoCreate('i', 3), VOcoCreate('i', 5));
        VOhandle el = hold(VOelCreate(pt(70, y), pt(40, y), pt(40, y + 20), &a));
        draw_all_modes(el, clip);
        // The ellipses are 40 high, so steps of 60 leave 20 free between them.
        y += 60;
    }
    // A rotated ellipse with a wide outline and a proportional fill.
    VOattr r = fill_attr(251, 3, 1, VOcoCreate('i', 2), VOcoCreate('i', 4));
    r.propFillDirection = 1;
    r.propFillAmount = 16384;
    EXPECT_EQ(VOobEval(hold(VOelCreate(pt(230, 130), pt(200, 100), pt(185, 115), &r)), 3, &ctx_, nullptr), 1);
    expect_golden("shapes_ellipse.mf", since_mark());
    EXPECT_EQ(VOcoIndex(VOcoForeSet(0)), 1) << "the caller's colour comes back";
}

}  // namespace
