// Polygon objects: point lists with insertion and removal, boxes, the hit
// test of polylines, filled polygons and curves, the stream body with its
// 16-bit count and version rules, long point lists, and drawing in each
// fill status (golden metafile stream tests/data/shapes_polygon.mf).
#include <cmath>
#include <limits>
#include "filled_fixture.h"

using namespace shtest;

namespace {

// Copies the four numbers out of a plain array, so that EXPECT_EQ compares two boxes by value.
// Comparing the arrays themselves would compare their addresses.
std::vector<double> v4(const double *b) { return std::vector<double>(b, b + 4); }

// The tests build polygons with poly and read their point order back with xs. Because xs returns x
// values alone, a test that cares about order gives its points different x values.
class PolygonTest : public FilledTest {
protected:
    // A polygon through (x, y) pairs.
    VOhandle poly(std::vector<std::pair<double, double>> xy, const VOattr *a) {
        std::vector<VOhandle> pts;
        for (auto &p : xy)
            pts.push_back(pt(p.first, p.second));
        return VOpyPtlistCreate(pts.data(), (int32_t)pts.size(), a);
    }
    // Index 0 of VOpyPtGet gives the number of points and the points themselves count from 1,
    // which is why the loop starts at 1 and includes the count. The result holds the x of each
    // drawing pair in list order; the y and the pixel pair are read but dropped.
    std::vector<double> xs(VOhandle py) {
        std::vector<double> out;
        for (int32_t i = 1; i <= (int32_t)VOpyPtGet(py, 0); i++) {
            double d[2], p[2];
            VOptGet(VOpyPtGet(py, i), d, p);
            out.push_back(d[0]);
        }
        return out;
    }
};

// Creates one polygon from a list with attributes and one from two points with a null record, then
// changes two attributes of the first. The null record shows the defaults: no curve and status
// 'u'.
TEST_F(PolygonTest, CreateAndAttributes) {
    VOattr a = fill_attr('f', 3, 2);
    a.curveType = 'o';
    VOhandle py = hold(poly({{0, 0}, {10, 0}, {10, 10}}, &a));
    EXPECT_EQ(VOobType(py), VO_POLYGON);
    EXPECT_EQ(VOpyPtGet(py, 0), 3u);
    VOattr got;
    VOobAtGet(py, &got);
    EXPECT_EQ(got.curveType, 'o');
    EXPECT_EQ(got.fillStatus, 'f');
    EXPECT_EQ(got.lineWidth, 3);
    EXPECT_EQ(got.propFillAmount, 32767);
    VOhandle two = hold(VOpyCreate(pt(1, 1), pt(2, 2), nullptr));
    VOobAtGet(two, &got);
    EXPECT_EQ(VOpyPtGet(two, 0), 2u);
    EXPECT_EQ(got.curveType, 0);
    EXPECT_EQ(got.fillStatus, 'u');
    VOattr change;
    // Initialising the record marks its fields as unset, so the set call below changes just the
    // two that are assigned. The 0 in curveType is a real value here: it turns 'o' back into
    // straight sides, while the line width of 3 from creation survives.
    VOuAtInit(&change);
    change.curveType = 0;
    change.fillStatus = 't';
    VOobAtSet(py, &change);
    VOobAtGet(py, &got);
    EXPECT_EQ(got.curveType, 0);
    EXPECT_EQ(got.fillStatus, 't');
    EXPECT_EQ(got.lineWidth, 3);
}

// Runs each edit on a fresh polygon with x values 0, 1, 2. Op 0 inserts one point (9), op 1 a list
// (7, 8) and op 2 deletes. For an insertion, at is the number of points that stay in front, so 0
// prepends and 3 appends; for a deletion it is the one-based index. A list at 1 therefore gives 0,
// 7, 8, 1, 2, while deleting at 1 gives 1, 2. Positions out of range leave the list as it was.
TEST_F(PolygonTest, InsertAndDeletePoints) {
    struct Case { const char *what; int op; int32_t at; std::vector<double> after; } cases[] = {
        {"add at 0", 0, 0, {9, 0, 1, 2}},
        {"append at count", 0, 3, {0, 1, 2, 9}},
        {"add beyond count", 0, 4, {0, 1, 2}},
        {"add at -1", 0, -1, {0, 1, 2}},
        {"list in the middle", 1, 1, {0, 7, 8, 1, 2}},
        {"list appended", 1, 3, {0, 1, 2, 7, 8}},
        {"list beyond", 1, 4, {0, 1, 2}},
        {"delete first", 2, 1, {1, 2}},
        {"delete last", 2, 3, {0, 1}},
        {"delete 0", 2, 0, {0, 1, 2}},
        {"delete beyond", 2, 4, {0, 1, 2}},
    };
    for (const Case &c : cases) {
        VOhandle py = VOpyReference(poly({{0, 0}, {1, 0}, {2, 0}}, nullptr));
        // The test takes its own reference on the points it offers. A refused insertion leaves
        // them without any other holder, and with these references the cleanup below is the same
        // whether the polygon took them or not.
        VOhandle extra = VOptReference(pt(9, 0));
        VOhandle list[2] = {VOptReference(pt(7, 0)), VOptReference(pt(8, 0))};
        if (c.op == 0)
            VOpyPtAdd(py, c.at, extra);
        else if (c.op == 1)
            VOpyPtlistAdd(py, c.at, list, 2);
        else
            VOpyPtDelete(py, c.at);
        EXPECT_EQ(xs(py), c.after) << c.what;
        VOpyDereference(py);
        VOptDereference(extra);
        VOptDereference(list[0]);
        VOptDereference(list[1]);
    }
    // Deleting from a polygon of two points is refused even though index 1 is valid. The two list
    // calls after it cover a null list with a count of 2 and a real array with a count of 0;
    // neither changes the polygon.
    VOhandle two = hold(poly({{0, 0}, {1, 0}}, nullptr));
    VOpyPtDelete(two, 1);
    EXPECT_EQ(VOpyPtGet(two, 0), 2u) << "a polygon keeps two points";
    VOpyPtlistAdd(two, 0, nullptr, 2);
    VOhandle none[1] = {0};
    VOpyPtlistAdd(two, 0, none, 0);
    EXPECT_EQ(VOpyPtGet(two, 0), 2u);
}

// Starts one below the limit, so that a single insertion still succeeds (32766 to 32767) and the
// next one, like the list of two, is refused as a whole.
TEST_F(PolygonTest, CountStopsAtTheSixteenBitLimit) {
    std::vector<VOhandle> pts;
    for (int i = 0; i < 32766; i++)
        pts.push_back(pt(i % 100, i / 100));
    VOhandle py = hold(VOpyPtlistCreate(pts.data(), (int32_t)pts.size(), nullptr));
    VOhandle p = VOptReference(pt(5, 5));
    VOpyPtAdd(py, 0, p);
    EXPECT_EQ(VOpyPtGet(py, 0), 32767u);
    VOpyPtAdd(py, 0, p);
    VOhandle two[2] = {p, p};
    VOpyPtlistAdd(py, 0, two, 2);
    EXPECT_EQ(VOpyPtGet(py, 0), 32767u) << "the count cannot pass 32767";
    // One reference belongs to the test and one to the insertion that succeeded. The refused
    // insertions must not have taken any, or the count would be higher.
    EXPECT_EQ(VOptRefCount(p), 2);
    // The polygon still refers to p, so the handle stays usable in the big list below.
    VOptDereference(p);
    Reports r;
    // One point more than the count can hold. Creation must return 0 and report the reason instead
    // of building a shortened polygon, and the report object has to exist before the call to see
    // that message.
    std::vector<VOhandle> big(32768, p);
    EXPECT_EQ(VOpyPtlistCreate(big.data(), 32768, nullptr), 0u);
    EXPECT_TRUE(r.saw("Too many points"));
}

// The drawing box and the pixel box are kept apart. The third point is base moved by the pixel
// pair (3, -4), so it adds nothing to the drawing box 0, 10, 20, 30 but stretches the pixel box to
// x 0..3 and y -4..0. An outline widens by half its width rounded down: 5 gives 2, 4 gives 2 and 1
// gives 0. The filled curve is the one case where the two widenings differ, 2 in the pixel box and
// 0 on the screen.
TEST_F(PolygonTest, Boxes) {
    struct Case { int status, curve, width; double grow, screenGrow; } cases[] = {
        {'u', 0, 5, 2, 2}, {'f', 0, 5, 0, 0}, {'f', 'o', 5, 2, 0}, {'t', 0, 1, 0, 0}, {191, 0, 4, 2, 2},
    };
    for (const Case &k : cases) {
        VOattr a = fill_attr(k.status, k.width);
        a.curveType = (uint8_t)k.curve;
        VOhandle base = pt(20, 30);
        VOhandle pts[3] = {pt(0, 10), base, VOptCreate('p', 3, -4, base)};
        VOhandle py = VOpyPtlistCreate(pts, 3, &a);
        double box[4], pix[4];
        VOpyBox(py, box, pix);
        EXPECT_EQ(v4(box), (std::vector<double>{0, 10, 20, 30}));
        EXPECT_EQ(v4(pix), (std::vector<double>{0 - k.grow, -4 - k.grow, 3 + k.grow, 0 + k.grow}))
            << k.status << "/" << k.curve;
        double sb[4];
        // Without a transform the pixel pairs are simply added to the drawing pairs. The third
        // point lands on (23, 26), so the right edge moves from 20 to 23 while the bottom stays at
        // 30.
        EXPECT_EQ(VOpyXformBox(py, 0, sb), 1);
        EXPECT_EQ(v4(sb), (std::vector<double>{0 - k.screenGrow, 10 - k.screenGrow,
                                                23 + k.screenGrow, 30 + k.screenGrow}))
            << k.status;
        VOpyDereference(py);
    }
    // A list without points has no extent, so both calls answer 0, and sb is not looked at
    // afterwards.
    VOhandle empty = hold(VOpyPtlistCreate(nullptr, 0, nullptr));
    double sb[4];
    EXPECT_EQ(VOpyXformBox(empty, 0, sb), 0);
    double r[4] = {0, 0, 10, 10};
    EXPECT_EQ(VOpyIntersect(empty, 0, r), 0);
}

// Status 'u' counts the two drawn sides alone, and the other statuses count the whole area, closed
// along the diagonal. The pick around (50, 48) touches that diagonal and so hits just the filled
// ones. The pick at (20, 60) lies inside the bounding box but across the diagonal, so a test of
// the box alone would wrongly report it.
TEST_F(PolygonTest, HitTest) {
    // A triangle open along its third side (from (100, 100) back to (0, 0)).
    struct Pick { const char *what; double r[4]; bool open, filled; } picks[] = {
        {"on the first side", {48, -2, 52, 2}, true, true},
        {"near the missing side", {48, 46, 52, 50}, false, true},
        {"inside, clear of every side", {70, 20, 74, 24}, false, true},
        {"outside", {20, 60, 24, 64}, false, false},
        {"beyond the box", {200, 200, 210, 210}, false, false},
    };
    for (const Status &s : kStatuses) {
        VOattr a = fill_attr(s.code);
        VOhandle py = poly({{0, 0}, {100, 0}, {100, 100}}, &a);
        for (const Pick &p : picks)
            EXPECT_EQ(VOobIntersect(py, 0, p.r), (s.code == 'u' ? p.open : p.filled) ? 1 : 0)
                << s.name << ": " << p.what;
        VOpyDereference(py);
    }
}

// An open B-spline passes through its first and last points but is merely pulled towards the inner
// ones, so a pick around (100, 200) misses. The pick named below lies under the arch and above the
// base line: it misses the outline and hits once the same curve is filled.
TEST_F(PolygonTest, CurveIsHitNearItsCurveOnly) {
    VOattr a = fill_attr('u');
    a.curveType = 'o';
    VOhandle py = hold(poly({{0, 0}, {100, 200}, {200, 200}, {300, 0}}, &a));
    double atControl[4] = {98, 198, 102, 202};
    EXPECT_EQ(VOpyIntersect(py, 0, atControl), 0) << "a control point off the curve";
    // The curve of an open B-spline runs through its end points.
    double atEnd[4] = {-2, -2, 2, 2};
    EXPECT_EQ(VOpyIntersect(py, 0, atEnd), 1);
    double below[4] = {140, 2, 160, 6};
    EXPECT_EQ(VOpyIntersect(py, 0, below), 0);
    a.fillStatus = 'f';
    VOobAtSet(py, &a);
    EXPECT_EQ(VOpyIntersect(py, 0, below), 1) << "inside the filled curve";
}

// Checks that a list far longer than those of the other tests gives the same kind of answers,
// first as straight sides, then as a curve, and last as a bounding box.
TEST_F(PolygonTest, LongListsDrawAndHitLikeShortOnes) {
    // 2000 points around a circle of radius 500; filled and outlined.
    std::vector<VOhandle> pts;
    for (int i = 0; i < 2000; i++) {
        // The angle runs once around without repeating the start. Point 0 is (1100, 600), exactly
        // where the rim pick is centred, and point 500 is (600, 1100).
        double t = 2 * M_PI * i / 2000;
        pts.push_back(pt(600 + 500 * std::cos(t), 600 + 500 * std::sin(t)));
    }
    VOattr a = fill_attr('t');
    VOhandle py = hold(VOpyPtlistCreate(pts.data(), 2000, &a));
    double middle[4] = {598, 598, 602, 602}, rim[4] = {1098, 598, 1102, 602}, out[4] = {1150, 0, 1160, 10};
    EXPECT_EQ(VOpyIntersect(py, 0, middle), 1);
    EXPECT_EQ(VOpyIntersect(py, 0, rim), 1);
    EXPECT_EQ(VOpyIntersect(py, 0, out), 0);
    a.curveType = 'c';
    // The point list stays and just the curve type changes, so the same picks now go through the
    // flattening of 2000 points.
    VOobAtSet(py, &a);
    EXPECT_EQ(VOpyIntersect(py, 0, middle), 1) << "a long flattened curve";
    EXPECT_EQ(VOpyIntersect(py, 0, out), 0);
    VOhandle xf = VOxfStCreate(1.0, 0, 0);
    VOevalCtx ctx{xf, nullptr, 0, nullptr, 0, 0};
    // Evaluation in mode 6 leaves the box that VOobGetBoxDspEnv returns, so it has to come first.
    // The circle spans 100 to 1100 in x; the tolerance of 3 leaves room for widening and for a
    // curve that runs slightly inside its points.
    EXPECT_EQ(VOobEval(py, 6, &ctx, nullptr), 1);
    double *box = VOobGetBoxDspEnv(py);
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box[0], 100, 3);
    EXPECT_NEAR(box[2], 1100, 3);
    VOxfDereference(xf);
}

// The main demand is that the calls return in reasonable time. Work that stepped along a segment
// unit by unit would practically not end with such coordinates.
TEST_F(PolygonTest, CoordinatesFarOffOrNotFiniteEndAtOnce) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    VOhandle xf = VOxfStCreate(1.0, 0, 0);
    VOevalCtx ctx{xf, nullptr, 0, nullptr, 0, 0};
    for (double v : {1e30, -1e12, inf, nan}) {
        for (int status : {'u', 'f'}) {
            VOattr a = fill_attr(status);
            a.curveType = 'o';
            std::vector<VOhandle> pts;
            // Neighbouring points jump between -v and v, so for 1e30 each segment spans 2e30,
            // while y stays between 0 and 299. With nan both ends are not a number.
            for (int i = 0; i < 300; i++)
                pts.push_back(pt(i % 2 ? v : -v, i));
            VOhandle py = VOpyPtlistCreate(pts.data(), 300, &a);
            double r[4] = {-1, -1, 1, 1};
            // The answer is ignored on purpose, since no particular hit is expected for such
            // shapes. The evaluation below must still report success.
            VOpyIntersect(py, xf, r);
            EXPECT_EQ(VOobEval(py, 6, &ctx, nullptr), 1) << v;
            VOpyDereference(py);
        }
    }
    VOxfDereference(xf);
}

// Writes a polygon at several versions and reads it back. Whether the fill effect survives does
// not simply grow with the version number: 44 keeps it, 130 and 131 drop it and VC_vernum keeps
// it.
TEST_F(PolygonTest, StreamBodyAndVersions) {
    struct Case { int32_t version; int access; bool effect; } cases[] = {
        {VC_vernum, 'w', true}, {VC_vernum, 'W', true}, {130, 'w', false}, {131, 'W', false}, {44, 'w', true},
    };
    for (const auto &c : cases) {
        VOhandle fe = VOfeCreate();
        VOattr a = fill_attr(251, 4, 5, VOcoCreate('i', 2), VOcoCreate('i', 3));
        a.curveType = 'f';
        a.fillEffect = fe;
        a.propFillDirection = 4;
        // This point stands at positions 2 and 4. After reading, both must give one handle, not
        // two equal points.
        VOhandle shared = pt(5, 6);
        VOhandle pts[4] = {pt(0, 0), shared, pt(9, 9), shared};
        VOhandle py = VOpyReference(VOpyPtlistCreate(pts, 4, &a));
        // The global version applies to the save, so it is set just before and put back to 0
        // straight after. Left set, it would carry over into the reading below and into later
        // tests.
        M_svstversion = c.version;
        std::string bytes = write_stream(c.access, [&](VOhandle sm) { EXPECT_EQ(VOobSave(py, sm), 1); }, c.version);
        M_svstversion = 0;
        VOpyDereference(py);
        read_stream(bytes, [&](VOhandle sm) {
            VOhandle got = VOobReference(VOobRetrieve(sm));
            ASSERT_EQ(VOobType(got), VO_POLYGON) << c.version;
            EXPECT_EQ(xs(got), (std::vector<double>{0, 5, 9, 5}));
            EXPECT_EQ(VOpyPtGet(got, 2), VOpyPtGet(got, 4)) << "the shared point stays shared";
            VOattr g;
            VOobAtGet(got, &g);
            EXPECT_EQ(g.curveType, 'f');
            EXPECT_EQ(g.fillStatus, 251);
            EXPECT_EQ(g.lineWidth, 4);
            EXPECT_EQ(g.lineType, 5);
            EXPECT_NE(g.background, 0u);
            EXPECT_EQ(g.fillEffect != 0, c.effect) << c.version;
            // The direction was 4 when written, so 0 here shows that the proportional fill is not
            // part of the body.
            EXPECT_EQ(g.propFillDirection, 0);
            VOobDereference(got);
        }, c.version);
    }
}

// Overwrites the point count inside a valid stream, then cuts the stream short at each length. In
// all cases the retrieve must give 0 rather than a partial polygon.
TEST_F(PolygonTest, HostileCountsReadNothing) {
    VOhandle py = VOpyReference(poly({{0, 0}, {1, 1}, {2, 2}}, nullptr));
    std::string bytes = write_stream('w', [&](VOhandle sm) { VOobSave(py, sm); });
    VOpyDereference(py);
    size_t header = write_stream('w', [](VOhandle) {}).size();
    size_t countAt = header + 7;   // type byte, then the reference of 6 bytes
    // Confirms that the offset really points at the count of three before anything is patched; a
    // change of layout fails here instead of corrupting some other field.
    ASSERT_EQ((uint8_t)bytes[countAt], 3);
    // The count is stored low byte first: -1 becomes FF FF, 4 becomes 04 00 and -32768 becomes 00
    // 80. The value 4 is the subtle one, just one point more than the stream holds.
    for (int count : {-1, 32767, 4, -32768}) {
        std::string b = bytes;
        b[countAt] = (char)(count & 0xFF);
        b[countAt + 1] = (char)((count >> 8) & 0xFF);
        Reports quiet;
        read_stream(b, [&](VOhandle sm) {
            VOhandle got = VOobRetrieve(sm);
            EXPECT_EQ(got, 0u) << count;
        });
    }
    // The first cut leaves the header alone and the last one lacks a single byte.
    for (size_t cut = header; cut < bytes.size(); cut++) {
        Reports quiet;
        read_stream(bytes.substr(0, cut), [&](VOhandle sm) { EXPECT_EQ(VOobRetrieve(sm), 0u) << cut; });
    }
}

// A clone has points of its own with the same coordinates, so the handles differ while the x
// values match. The proportional amount is copied too, although streams do not keep it.
TEST_F(PolygonTest, CloneCopiesPointsAndCurve) {
    VOattr a = fill_attr('f');
    a.curveType = 'c';
    a.propFillDirection = 2;
    a.propFillAmount = 10;
    VOhandle py = hold(poly({{0, 0}, {1, 1}, {2, 2}}, &a));
    VOhandle c = hold(VOobClone(py));
    EXPECT_EQ(xs(c), (std::vector<double>{0, 1, 2}));
    EXPECT_NE(VOpyPtGet(c, 1), VOpyPtGet(py, 1));
    VOattr g;
    VOobAtGet(c, &g);
    EXPECT_EQ(g.curveType, 'c');
    EXPECT_EQ(g.propFillAmount, 10);
    std::vector<VOhandle> seen;
    // The lambda captures nothing, so it converts to the plain function pointer the traversal
    // takes, and the vector travels through the integer argument instead. Returning 0 lets the
    // walk go on to the next object.
    auto collect = [](VOhandle h, intptr_t arg) -> int32_t {
        reinterpret_cast<std::vector<VOhandle> *>(arg)->push_back(h);
        return 0;
    };
    VOobTraverse(c, collect, (intptr_t)&seen);
    EXPECT_EQ(seen, (std::vector<VOhandle>{VOpyPtGet(c, 1), VOpyPtGet(c, 2), VOpyPtGet(c, 3)}));
}

class PolygonDrawTest : public FilledDrawTest {};

// Draws one triangle per fill status, then the special shapes, all into one recorded stream.
TEST_F(PolygonDrawTest, EachFillStatus) {
    // The edge at x 40 runs through the triangles, which span 10 to 60, so clipping has something
    // to cut. Steps of 40 in y keep shapes 30 high from overlapping.
    double clip[4] = {0, 0, 40, 479};
    double y = 10;
    for (const Status &s : kStatuses) {
        VOattr a = fill_attr(s.code, 1, 1, VOcoCreate('i', 3), VOcoCreate('i', 5));
        VOhandle pts[3] = {pt(10, y), pt(60, y), pt(35, y + 30)};
        VOhandle py = hold(VOpyPtlistCreate(pts, 3, &a));
        draw_all_modes(py, clip);
        y += 40;
    }
    // A curve, a proportional fill, and a polygon whose points coincide
    // (one zero-length segment).
    VOattr c = fill_attr(251, 2, 1, VOcoCreate('i', 2), VOcoCreate('i', 4));
    c.curveType = 'o';
    VOhandle cp[4] = {pt(100, 10), pt(120, 60), pt(160, 60), pt(180, 10)};
    EXPECT_EQ(VOobEval(hold(VOpyPtlistCreate(cp, 4, &c)), 3, &ctx_, nullptr), 1);
    VOattr p = fill_attr('f', 1, 1, VOcoCreate('i', 6));
    p.propFillDirection = 2;
    // Just over half of the full amount 32767, so the square is filled in part.
    p.propFillAmount = 16384;
    VOhandle pp[4] = {pt(100, 100), pt(140, 100), pt(140, 139), pt(100, 139)};
    EXPECT_EQ(VOobEval(hold(VOpyPtlistCreate(pp, 4, &p)), 3, &ctx_, nullptr), 1);
    VOhandle same = pt(200, 200);
    VOhandle sp[3] = {same, same, same};
    EXPECT_EQ(VOobEval(hold(VOpyPtlistCreate(sp, 3, nullptr)), 3, &ctx_, nullptr), 1);
    // The comparison covers the whole output in order. Adding, removing or reordering a draw above
    // changes it and needs a matching golden file.
    expect_golden("shapes_polygon.mf", since_mark());
    EXPECT_EQ(VOcoIndex(VOcoForeSet(0)), 1) << "the caller's colour comes back";
}

}  // namespace
