// The drawing, raster and text wrappers, call by call: thin and wide lines,
// the polyline fallback, polar lines, empty texts, optional raster slots and
// the log records they write.
#include "graphics/frontend_fixture.h"

#include <algorithm>
#include <cstdio>

#include "qn_grclip.h"
#include "qn_utility.h"

namespace {

using Draw = OnDevice;

// With the arguments 1 and 1 the line goes straight to the vector slot. The recording holds that
// one call and no cur_point query, and the log holds the matching code 8.
TEST_F(Draw, ThinLineUsesVectorWithoutReadingTheCurrentPoint) {
    GRpoint p{10, 20};
    log_on();
    EXPECT_EQ(GRline(&p, 1, 1), 1);
    EXPECT_EQ(rec::lines(), (Lines{"8 vector (10,20)"}));
    EXPECT_EQ(logged_codes(), (std::vector<int>{8}));
}

TEST_F(Draw, StyledOrWideLineGoesFromTheCurrentPointAndMovesThere) {
    GRpoint start{1, 1}, p{10, 20};
    GRmove(&start);
    rec::clear();
    log_on();
    // The odd answer 5 shows that GRline hands back what the line slot said, although the move
    // that follows is the last call it makes.
    rec::settings().result[GR_OP_LINE] = 5;
    EXPECT_EQ(GRline(&p, 3, 1), 5);
    EXPECT_EQ(rec::lines(), (Lines{"42 cur_point out", "50 line (1,1) (10,20) 3 1", "7 move (10,20)"}));
    // The cur_point query is recorded as a device call but leaves no log record, so slot 42 is
    // missing from this list and present in the one above.
    EXPECT_EQ(logged_codes(), (std::vector<int>{50, 7}));
    EXPECT_EQ(first_points()[0].x, 1);  // the current point read before
    rec::clear();
    // A second value other than 1 is enough to leave the vector route. The answer 5 set earlier
    // still holds, because rec::clear() drops only the recorded calls and keeps the settings.
    EXPECT_EQ(GRline(&p, 0, 2), 5);
    EXPECT_EQ(rec::slots(), (std::vector<int>{42, 50, 7}));
}

TEST_F(Draw, MoveAndLine) {
    GRpoint a{1, 2}, b{3, 4};
    // The pair 1, 0 still counts as a thin line and fits in one move_and_vector call. The pair 2,
    // 1 needs the line slot, followed by a move so that the current point ends at b.
    EXPECT_EQ(GRmv_and_line(&a, &b, 1, 0), 1);
    EXPECT_EQ(GRmv_and_line(&a, &b, 2, 1), 1);
    EXPECT_EQ(rec::lines(), (Lines{"10 move_and_vector (1,2) (3,4)", "50 line (1,2) (3,4) 2 1", "7 move (3,4)"}));
}

TEST_F(Draw, PolylineFallsBackToOneLinePerSegment) {
    GRpoint pts[3] = {{0, 0}, {5, 0}, {5, 5}};
    log_on();
    EXPECT_EQ(GRconcat_line(pts, 3, 2, 3), 1);
    EXPECT_EQ(rec::lines(), (Lines{"76 concat_line [(0,0) (5,0) (5,5)] 3 2 3"}));
    rec::clear();
    // An empty slot makes GRconcat_line draw the segments itself: three points give two line
    // calls, each carrying the same 2 and 3, with no move between them.
    rec::table_of(dev_)[GR_OP_CONCAT_LINE] = nullptr;
    EXPECT_EQ(GRconcat_line(pts, 3, 2, 3), 1);
    EXPECT_EQ(rec::lines(), (Lines{"50 line (0,0) (5,0) 2 3", "50 line (5,0) (5,5) 2 3"}));
    rec::clear();
    // One point has no segment, so the fallback succeeds without calling the device.
    EXPECT_EQ(GRconcat_line(pts, 1, 2, 3), 1);
    EXPECT_TRUE(rec::calls().empty());
    // The log gets one 76 per GRconcat_line call, whichever route was taken. The single lines of
    // the fallback are not logged, and rec::clear() leaves the log alone.
    EXPECT_EQ(logged_codes(), (std::vector<int>{76, 76, 76}));
}

TEST_F(Draw, ShapesAndErase) {
    GRpoint c{50, 60}, d{70, 80};
    GRpoint pts[2] = {{1, 1}, {2, 2}};
    GRpoint rect[2] = {{0, 0}, {9, 9}};
    GRcolor(2);
    GRrectangle(&c, &d);
    GRf_rectangle(&c, &d);
    GRcircle(&c, 7);
    GRf_circle(&c, 8);
    GRpolygon(pts, 2);
    GRf_polygon(pts, 2);
    GRsector(&c, 9, 30, 90);
    // The negative start angle must reach the slot as -30, not turned into 330.
    GRf_sector(&c, 9, -30, 45);
    GRerase();
    // GRdraw_background shares slot 19 with GRerase. The pointer tells them apart: null for a
    // plain erase, two corners for a rectangle.
    GRdraw_background(rect);
    GRconcat_vector(pts, 2);
    GRmove_and_vector(&c, &d);
    EXPECT_EQ(rec::lines(),
              (Lines{"4 color 2", "11 rectangle (50,60) (70,80)", "12 f_rectangle (50,60) (70,80)", "13 circle (50,60) 7",
                     "14 f_circle (50,60) 8", "15 polygon [(1,1) (2,2)] 2", "16 f_polygon [(1,1) (2,2)] 2",
                     "17 sector (50,60) 9 30 90", "18 f_sector (50,60) 9 -30 45", "19 erase null",
                     "19 erase (0,0)-(9,9)", "9 concat_vector [(1,1) (2,2)] 2", "10 move_and_vector (50,60) (70,80)"}));
}

// The polar chain, point by point, from the same integer arithmetic.
std::vector<std::string> polar_chain(GRpoint c, GRpolar from, GRpolar to) {
    // Gives the point at radius r and angle a around c, printed as the recorder prints points, so
    // that whole lines can be compared as text.
    auto at = [&](int r, int a) {
        double x, y;
        plrrct(r, a, &x, &y);
        char buf[64];
        std::snprintf(buf, sizeof buf, "(%g,%g)", c.x + x, c.y + y);
        return std::string(buf);
    };
    int dr = static_cast<int>(to.radius - from.radius);
    int da = to.angle - from.angle;
    // Brings the sweep to zero or more, so a line from 350 to 10 degrees covers 20 degrees through
    // zero instead of going back over 340.
    while (da < 0)
        da += 360;
    // The larger radius sets the step, so the outer end of the line is the one that decides how
    // fine the chain is.
    int s = GXarcincr(static_cast<int>(std::max(from.radius, to.radius)));
    std::vector<std::string> v{"7 move " + at(static_cast<int>(from.radius), from.angle)};
    // The radius grows by integer division: from 100 to 200 over 90 degrees, the point at 7
    // degrees has 100 + 700 / 90 = 107. The strict comparison keeps the end point from being added
    // twice, and a sweep of 0 never enters the loop, so nothing is divided by zero.
    for (int a = s; a < da; a += s)
        v.push_back("8 vector " + at(static_cast<int>(from.radius + dr * a / da), from.angle + a));
    v.push_back("8 vector " + at(static_cast<int>(to.radius), to.angle));
    return v;
}

TEST_F(Draw, PolarLineCrossesZeroDegrees) {
    GRpoint c{100, 100};
    GRpolar from{10, 350}, to{20, 10};
    EXPECT_EQ(GRplrvector(&c, &from, &to), 1);
    Lines got = rec::lines();
    EXPECT_EQ(got, polar_chain(c, from, to));
    // Ten units at 350 degrees are about (9.85, -1.74), rounded to (10, -2) before the centre is
    // added.
    EXPECT_EQ(got.front(), "7 move (110,98)");  // whole units from the centre
    EXPECT_EQ(got.back(), "8 vector (120,103)");
}

TEST_F(Draw, PolarLineWithARadiusOfManySteps) {
    GRpoint c{0, 0};
    GRpolar from{100, 0}, to{200, 90};
    EXPECT_EQ(GRplrvector(&c, &from, &to), 1);
    Lines got = rec::lines();
    // step 7 degrees for radius 200: the move, 12 inner points, the end.
    ASSERT_EQ(got.size(), 14u);
    EXPECT_EQ(got, polar_chain(c, from, to));
    EXPECT_EQ(got[0], "7 move (100,0)");
    // The last inner point lies at 84 degrees, so the end has to come from the target itself.
    EXPECT_EQ(got[13], "8 vector (0,200)");
}

TEST_F(Draw, PolarLineWithEqualAnglesIsOneStraightLine) {
    GRpoint c{0, 0};
    GRpolar from{10, 45}, to{30, 45};
    EXPECT_EQ(GRplrvector(&c, &from, &to), 1);
    EXPECT_EQ(rec::slots(), (std::vector<int>{7, 8}));
    // A failing vector slot must show in the result of GRplrvector.
    rec::settings().result[GR_OP_VECTOR] = 0;
    EXPECT_EQ(GRplrvector(&c, &from, &to), 0);
}

TEST_F(Draw, NullTextDrawsNothing) {
    log_on();
    // Both start at 5, so the zeros below prove that GRtextsize writes them even for a null text.
    double w = 5, h = 5;
    EXPECT_EQ(GRtext(nullptr), 1);
    EXPECT_EQ(GRsftext(nullptr), 1);
    EXPECT_EQ(GRtextsize(nullptr, &w, &h), 1);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_TRUE(rec::calls().empty());
    EXPECT_TRUE(logged().empty());
}

TEST_F(Draw, TextWrappers) {
    // The colour is held back until something is drawn: it is set first here, but its record comes
    // after the font, ch_size and textsize calls, just before the text.
    GRcolor(3);
    double w = 0, h = 0;
    int cw = 0, ch = 0;
    intptr_t font = 0, state = 0;
    EXPECT_EQ(GRfont(2), 1);
    EXPECT_EQ(GRch_size(7, 9), 1);
    EXPECT_EQ(GRtextsize("abc", &w, &h), 1);
    EXPECT_EQ(w, 24);
    EXPECT_EQ(GRtext("hello world"), 1);
    EXPECT_EQ(GRg_ch_size(&cw, &ch), 1);
    // A value other than 0 or 1 shows that GRsfontset returns the slot's answer unchanged.
    rec::settings().result[GR_OP_SFONTSET] = 4242;
    EXPECT_EQ(GRsfontset(0, &state, nullptr), 4242);
    EXPECT_EQ(GRgetsfont(nullptr, &font), 1);
    EXPECT_EQ(GRsftext("x"), 1);
    EXPECT_EQ(rec::lines(), (Lines{"25 font 2", "26 ch_size 7 9", "24 textsize \"abc\" out out", "4 color 3",
                                   "23 text \"hello world\"", "80 g_ch_size out out", "87 sfontset 0 out 0",
                                   "89 getsfont 0 out", "88 sftext \"x\""}));
}

TEST_F(Draw, RastersPassTheirWordsOn) {
    intptr_t r = 0;
    GRpoint p{4, 5};
    // Without a place for the new raster these three calls return 0 before any slot is reached.
    EXPECT_EQ(GRrascreate(10, 20, nullptr), 0);
    EXPECT_EQ(GRrasget(&p, 1, 1, nullptr), 0);
    EXPECT_EQ(GRrasrestore(stdin, nullptr), 0);
    EXPECT_TRUE(rec::calls().empty());
    EXPECT_EQ(GRrascreate(10, 20, &r), 1);
    EXPECT_EQ(r, 100);
    EXPECT_EQ(GRrasdraw(r, &p), 1);
    EXPECT_EQ(GRrasspix(r, &p, 3), 1);
    EXPECT_EQ(GRrasquery(13), 1);
    EXPECT_EQ(GRrasfree(r), 1);
    EXPECT_EQ(rec::lines(), (Lines{"33 rascreate 10 20 out", "34 rasdraw 100 (4,5)", "6 rasspix 100 (4,5) 3",
                                   "38 rasquery 13", "37 rasfree 100"}));
}

TEST_F(Draw, DrawPartIsLoggedAsAWholeRasterDrawEvenWithoutItsSlot) {
    // Emptying these slots stands for a driver that lacks them; each wrapper must then return 0
    // instead of calling through null.
    GRoperation *t = rec::table_of(dev_);
    for (int slot : {GR_OP_RASDRAWPART, GR_OP_RASSPIXELS, GR_OP_RASSMASK, GR_OP_RASVALID, GR_OP_RASSPXRP,
                     GR_OP_RASGPXRP, GR_OP_RASSMASKPXRP, GR_OP_FILLEFFECT})
        t[slot] = nullptr;
    log_on();
    GRpoint p{4, 5};
    EXPECT_EQ(GRrasdrawpart(100, &p, nullptr), 0);
    ASSERT_EQ(logged().size(), 1u);
    // Code 34 is that of rasdraw, and the first word is the raster handle.
    EXPECT_EQ(logged()[0].code, 34);
    EXPECT_EQ(logged()[0].word[0], 100);
    EXPECT_EQ(GRrasspixels(100, nullptr, 1), 0);
    EXPECT_EQ(GRrassmask(100, nullptr), 0);
    EXPECT_EQ(GRrasvalid(100), 0);
    EXPECT_EQ(GRrasspxrp(100, nullptr, nullptr), 0);
    EXPECT_EQ(GRrasgpxrp(100, nullptr), 0);
    EXPECT_EQ(GRrassmaskpxrp(100, nullptr, 0), 0);
    EXPECT_EQ(GRfilleffect(0, nullptr), 0);
    EXPECT_TRUE(rec::calls().empty());
}

TEST_F(Draw, FillEffectOff) {
    // With the slot in place the null pointer is passed on, and is recorded as the second 0.
    EXPECT_EQ(GRfilleffect(0, nullptr), 1);
    EXPECT_EQ(rec::lines(), (Lines{"92 filleffect 0 0"}));
}

TEST_F(Draw, NoCurrentDeviceDrawsAndLogsNothing) {
    GRdev_select = -1;
    log_on();
    GRpoint p{1, 1};
    GRpolar a{1, 0}, b{2, 0};
    intptr_t r;
    EXPECT_EQ(GRmove(&p), 0);
    EXPECT_EQ(GRvector(&p), 0);
    EXPECT_EQ(GRline(&p, 3, 3), 0);
    // With a device one point counts as success, but here the result is 0, so the device is
    // checked before the number of points.
    EXPECT_EQ(GRconcat_line(&p, 1, 0, 0), 0);
    EXPECT_EQ(GRplrvector(&p, &a, &b), 0);
    EXPECT_EQ(GRtext("x"), 0);
    EXPECT_EQ(GRrascreate(1, 1, &r), 0);
    EXPECT_EQ(GRerase(), 0);
    EXPECT_TRUE(rec::calls().empty());
    EXPECT_TRUE(logged().empty());
}

}  // namespace
