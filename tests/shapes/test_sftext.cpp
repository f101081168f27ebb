// Scalable-font text objects: defaults, attributes and what clears the
// cached layout, the screen angle, zoom and pan against the cache, boxes,
// hit test, evaluation, clone and the stream body with its version gates;
// drawn on the metafile device (which records each new font as a "Z"
// command) against a golden file.
#include <cmath>
#include <limits>
#include <sstream>
#include <vector>
#include "text_fixture.h"
#include "qn_sftext.h"

using namespace shtest;

namespace {

// Helpers for scalable-font texts on top of the screen fixture, which supplies `ctx_` and `xf_`. A
// test builds its texts with `sftext`, calls `mark`, evaluates, and reads the fonts written since
// with `fonts`; the number of fonts shows whether the cached layout was used or rebuilt. A test
// that swaps `ctx_.transform` puts `xf_` back before it ends.
class SfTextTest : public TextScreenTest {
protected:
    VOhandle sftext(const char *s, double x, double y, const VOattr *a = nullptr) {
        return hold(VOsfCreate(s, VOptCreate('w', x, y, 0), a));
    }
    // A record with every field unset. Setting one field and passing it to `VOsfAtSet` changes
    // that field alone, which the cache test needs to tell one attribute from another.
    static VOattr attr() {
        VOattr a;
        VOuAtInit(&a);
        return a;
    }
    // The font commands written since the mark.
    std::vector<std::string> fonts() {
        // Splits the device output since the last `mark` into lines and keeps those starting with
        // "Z". Without a fresh `mark` the count would include fonts of earlier drawings.
        std::vector<std::string> out;
        std::istringstream in(since_mark());
        std::string line;
        while (std::getline(in, line))
            if (!line.empty() && line[0] == 'Z')
                out.push_back(line);
        return out;
    }
    // Passes the fixture's own context, so a transform put into `ctx_` takes effect at the next
    // call.
    int eval(VOhandle sf, int mode) { return VOobEval(sf, mode, &ctx_, nullptr); }
};

TEST_F(SfTextTest, NullRecordDefaults) {
    VOhandle sf = sftext(nullptr, 0, 0);
    EXPECT_EQ(VOobType(sf), VO_SFTEXT);
    EXPECT_STREQ(VOsfGetString(sf), "");
    VOattr g;
    VOsfAtGet(sf, &g);
    EXPECT_STREQ(g.vectorFont, "Times New Roman");
    EXPECT_EQ(g.fontWeight, 400);
    // Sizes are in tenths of a point: 120 is 12 points.
    EXPECT_EQ(g.fontSize, 120);
    EXPECT_EQ(g.textPosition, 6);
    EXPECT_EQ(g.textDirection, 'h');
    EXPECT_EQ(g.justification, 4);
    EXPECT_EQ(g.scalableFont, 0);
    EXPECT_EQ(g.textWidth, 0.0f);
    EXPECT_EQ(g.textHeight, 0.0f);
    EXPECT_EQ(g.foreground, 0u);
    // Index 0 asks for the number of points, not for a point; the anchor is the only one.
    EXPECT_EQ(VOsfPtGet(sf, 0), 1u);
}

// The stored angle lies from 0 up to but not including 360: 370 loses one turn and gives 10, -400
// gains two and gives 320. Infinity and NaN have no remainder and become 0. The angle is read back
// without any drawing in between, so the setter itself must do the work.
TEST_F(SfTextTest, AngleIsNormalisedAtOnce) {
    struct Case { float given, stored; } cases[] = {
        {370, 10}, {-30, 330}, {-400, 320}, {1e30f, (float)std::fmod((double)1e30f, 360.0)},
        {std::numeric_limits<float>::infinity(), 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    // One text takes all the angles in turn, so a set must replace the old angle: -30 after 370
    // gives 330, not 340.
    VOhandle sf = sftext("A", 0, 0);
    for (const Case &c : cases) {
        VOattr a = attr();
        a.textAngle = c.given;
        VOsfAtSet(sf, &a);
        VOattr g;
        VOsfAtGet(sf, &g);
        EXPECT_FLOAT_EQ(g.textAngle, c.stored) << c.given;
    }
}

TEST_F(SfTextTest, WhatClearsTheCache) {
    VOattr a = attr();
    a.textAngle = 90;   // a turned text makes two fonts on each rebuild
    VOhandle sf = sftext("Cached", 300, 200, &a);
    // Fills the cache, so that the first row, which changes nothing, can expect no font at all.
    ASSERT_EQ(eval(sf, 3), 1);
    // The rows build on each other and their order matters. "The same weight" sets the default 400
    // and must come before 700; "the same face" repeats the Arial set one row earlier. Setting an
    // equal value has to keep the cache, and so does a new justification.
    struct Case { const char *what; std::function<void()> change; bool rebuilds; } cases[] = {
        {"nothing", [] {}, false},
        {"justification", [&] { VOattr j = attr(); j.justification = 16; VOsfAtSet(sf, &j); }, false},
        {"the same weight", [&] { VOattr j = attr(); j.fontWeight = 400; VOsfAtSet(sf, &j); }, false},
        {"weight", [&] { VOattr j = attr(); j.fontWeight = 700; VOsfAtSet(sf, &j); }, true},
        {"face", [&] { VOattr j = attr(); j.vectorFont = "Arial"; VOsfAtSet(sf, &j); }, true},
        {"the same face", [&] { VOattr j = attr(); j.vectorFont = "Arial"; VOsfAtSet(sf, &j); }, false},
        {"string", [&] { VOsfSetString(sf, "Other"); }, true},
    };
    for (const Case &c : cases) {
        c.change();
        // Marked after the change, so only fonts made by the evaluation are counted.
        mark();
        EXPECT_EQ(eval(sf, 3), 1);
        // With the cache intact the text's font is still the current one and nothing is written,
        // as no other text is drawn in between.
        EXPECT_EQ(fonts().size(), c.rebuilds ? 2u : 0u) << c.what;
    }
    // The justification set in the second row must have survived the later changes of weight, face
    // and string.
    VOattr g;
    VOsfAtGet(sf, &g);
    EXPECT_EQ(g.justification, 16);
    EXPECT_STREQ(g.vectorFont, "Arial");
}

TEST_F(SfTextTest, ZoomAndPanAgainstTheCache) {
    VOattr sized = attr();
    // Size 0 hands the size over to `textWidth` and `textHeight`, which follow the zoom; a text
    // with a point size keeps it.
    sized.fontSize = 0;
    sized.textWidth = 10;
    sized.textHeight = 20;
    sized.textAngle = 45;
    VOhandle scaled = sftext("Zoom", 100, 100, &sized);
    VOattr points = attr();
    points.textAngle = 45;
    VOhandle fixed = sftext("Zoom", 100, 100, &points);
    ASSERT_EQ(eval(scaled, 3), 1);
    ASSERT_EQ(eval(fixed, 3), 1);
    // Each draw makes its font current again (one "Z", as the two texts
    // alternate); a rebuild makes the unturned font first (two).
    struct Case { const char *what; double scale, tx; size_t fonts; } cases[] = {
        {"pan below half a pixel", 1.0, 0.3, 2},
        {"pan further", 1.0, 5.0, 4},
        {"zoom", 2.0, 5.0, 4},
    };
    for (const Case &c : cases) {
        VOhandle xf = VOxfReference(VOxfStCreate(c.scale, c.tx, 0));
        ctx_.transform = xf;
        mark();
        eval(scaled, 3);
        eval(fixed, 3);
        std::vector<std::string> f = fonts();
        EXPECT_EQ(f.size(), c.fonts) << c.what;
        // The context must let go of the transform before it is released, or it would be left with
        // a dead handle.
        ctx_.transform = xf_;
        VOxfDereference(xf);
    }
    // The zoomed text of size 0 got a font twice as high (heights are in
    // tenths: the sixth field); the 12-point text kept its size.
    VOhandle xf = VOxfReference(VOxfStCreate(3.0, 0, 0));
    ctx_.transform = xf;
    mark();
    eval(scaled, 3);
    std::vector<std::string> f = fonts();
    // One turned text rebuilt gives two fonts, the unturned one first, so `f[0]` is safe to read
    // below.
    ASSERT_EQ(f.size(), 2u);
    // Height comes before width: 20 high at scale 3 is 60, written as 600, and 10 wide becomes
    // 300.
    EXPECT_NE(f[0].find(" 600 300"), std::string::npos) << f[0];
    ctx_.transform = xf_;
    VOxfDereference(xf);
}

// The angle on the screen is the text's own angle plus the turn of the view, written in tenths of
// a degree: 30 in a view turned by 60 gives 900, the same as 90 in an unturned view.
TEST_F(SfTextTest, ScreenAngle) {
    struct Case { float angle, viewTurn; int escapement; } cases[] = {
        {90, 0, 900}, {30, 60, 900}, {0, 0, 0},
    };
    for (const Case &c : cases) {
        VOattr a = attr();
        a.textAngle = c.angle;
        VOhandle sf = sftext("Angle", 200, 200, &a);
        VOhandle xf = VOxfReference(VOxfRotCreate(c.viewTurn, 320, 240));
        ctx_.transform = xf;
        mark();
        ASSERT_EQ(eval(sf, 3), 1);
        // The last font counts, because a rebuild makes the unturned font before the turned one.
        std::vector<std::string> f = fonts();
        ASSERT_FALSE(f.empty()) << c.angle;
        // "Z slant angle underline weight size height width"
        std::istringstream in(f.back().substr(1));
        int slant, angle;
        in >> slant >> angle;
        // The margin of 10 is one degree.
        EXPECT_NEAR(angle, c.escapement, 10) << c.angle << " in a view turned by " << c.viewTurn;
        ctx_.transform = xf_;
        VOxfDereference(xf);
    }
}

TEST_F(SfTextTest, EmptyStringDrawsNothingAndIsPickedAsABlank) {
    VOhandle sf = sftext("abc", 100, 100);
    EXPECT_EQ(eval(sf, 6), 1);
    EXPECT_NE(VOobGetBoxDspEnv(sf), nullptr);
    VOsfSetString(sf, "");
    // The -1 values show whether the call wrote to the box: for an empty string it returns 0 and
    // leaves the box as it was.
    double box[4] = {-1, -1, -1, -1};
    EXPECT_EQ(VOsfXformBox(sf, xf_, box), 0);
    EXPECT_EQ(box[0], -1);
    mark();
    EXPECT_EQ(eval(sf, 16), 1);
    EXPECT_EQ(VOobGetBoxDspEnv(sf), nullptr);
    // The default position 6 puts the text to the right of and above its anchor at (100, 100), so
    // a rectangle from 101 to 103 touches the blank.
    double r[4] = {101, 101, 103, 103};
    EXPECT_EQ(VOsfIntersect(sf, xf_, r), 1) << "a bottom-left blank lies above and right";
    double away[4] = {10, 10, 20, 20};
    EXPECT_EQ(VOsfIntersect(sf, xf_, away), 0);
    // A null string set later stays null, whereas one given at creation reads back as "".
    // Evaluation must cope with both.
    VOsfSetString(sf, nullptr);
    EXPECT_EQ(VOsfGetString(sf), nullptr);
    EXPECT_EQ(eval(sf, 3), 1);
}

TEST_F(SfTextTest, BoxesFollowThePositionCode) {
    // `left` and `below` say that the box starts exactly at the anchor on that axis. Position 6
    // does so on both, 9 ends there instead, and 16 is centred, so neither edge is at 200.
    struct Case { int position; bool left, below; } cases[] = {
        {6, true, true}, {9, false, false}, {16, false, false},
    };
    for (const Case &c : cases) {
        VOattr a = attr();
        a.textPosition = (uint8_t)c.position;
        VOhandle sf = sftext("Boxed", 200, 200, &a);
        double box[4];
        ASSERT_EQ(VOsfXformBox(sf, xf_, box), 1);
        EXPECT_LT(box[0], box[2]);
        EXPECT_LT(box[1], box[3]);
        EXPECT_EQ(box[0] == 200, c.left) << c.position;
        EXPECT_EQ(box[1] == 200, c.below) << c.position;
        double db[4], pb[4];
        VOsfBox(sf, db, pb);
        // The drawing box has no extent: both sides lie on the anchor. The pixel box holds offsets
        // from it, and `VOsfXfBox` adds the two.
        EXPECT_EQ(db[0], 200);
        EXPECT_EQ(db[2], 200);
        EXPECT_EQ(pb[2] - pb[0], box[2] - box[0]) << "the size lies in the pixel box";
        double xb[4];
        VOsfXfBox(sf, xf_, xb);
        EXPECT_EQ(xb[0], 200 + pb[0]);
    }
}

TEST_F(SfTextTest, CloneAndStreamWithVersionGates) {
    VOattr a = attr();
    a.vectorFont = "Courier";
    a.textWidth = 3;
    a.textHeight = 4;
    a.textAngle = 15;
    a.textSlant = 1;
    a.scalableFont = 1;
    a.fontWeight = 700;
    a.fontSize = 0;
    a.textDirection = 'v';
    a.textPosition = 9;
    a.justification = 16;
    a.foreground = VOcoCreate('i', 2);
    VOhandle sf = sftext("one\ntwo", 5, 6, &a);
    // Version 38 is the first to keep the justification; a stream of 37 reads back the default 4.
    // At 29 direction and position are lost as well and return as 'h' and 6. Everything else set
    // above must survive in each version.
    struct Case { int access; int32_t version; int direction, position, justification; } cases[] = {
        {'w', VC_vernum, 'v', 9, 16}, {'W', VC_vernum, 'v', 9, 16}, {'w', 38, 'v', 9, 16},
        {'w', 37, 'v', 9, 4},         {'w', 29, 'h', 6, 4},         {'W', 29, 'h', 6, 4},
    };
    // A failed ASSERT leaves only this lambda, so the caller goes on after a null handle.
    auto check = [](VOhandle t, int dir, int pos, int just, const std::string &what) {
        ASSERT_NE(t, 0u) << what;
        VOattr g;
        VOsfAtGet(t, &g);
        EXPECT_STREQ(g.vectorFont, "Courier") << what;
        EXPECT_EQ(g.textWidth, 3) << what;
        EXPECT_EQ(g.textHeight, 4) << what;
        EXPECT_EQ(g.textAngle, 15) << what;
        EXPECT_EQ(g.textSlant, 1) << what;
        EXPECT_EQ(g.scalableFont, 1) << what;
        EXPECT_EQ(g.fontWeight, 700) << what;
        EXPECT_EQ(g.fontSize, 0) << what;
        EXPECT_EQ(g.textDirection, dir) << what;
        EXPECT_EQ(g.textPosition, pos) << what;
        EXPECT_EQ(g.justification, just) << what;
        EXPECT_EQ(VOcoIndex(g.foreground), 2) << what;
        EXPECT_STREQ(VOsfGetString(t), "one\ntwo") << what;
    };
    VOhandle copy = VOsfClone(sf);
    check(copy, 'v', 9, 16, "clone");
    VOsfDereference(copy);
    for (const Case &c : cases) {
        // The text is saved twice so that the reader can check that the second copy resolves to
        // the object already read. Writer and reader must be given the same version.
        std::string bytes = write_stream(c.access, [&](VOhandle sm) {
            VOobSave(sf, sm);
            VOobSave(sf, sm);
        }, c.version);
        read_stream(bytes, [&](VOhandle sm) {
            VOhandle first = VOobRetrieve(sm);
            check(first, c.direction, c.position, c.justification, std::to_string(c.version));
            EXPECT_EQ(VOobRetrieve(sm), first);
            VOobDereference(first);
        }, c.version);
    }
    // Only the low five bits of a stored justification count.
    VOattr j = attr();
    // 36 is 32 + 4, so the low five bits leave 4.
    j.justification = 36;
    VOsfAtSet(sf, &j);
    std::string bytes = write_stream('w', [&](VOhandle sm) { VOobSave(sf, sm); });
    read_stream(bytes, [&](VOhandle sm) {
        VOhandle t = VOobRetrieve(sm);
        ASSERT_NE(t, 0u);
        VOattr g;
        VOsfAtGet(t, &g);
        EXPECT_EQ(g.justification, 4);
        VOobDereference(t);
    });
}

TEST_F(SfTextTest, TruncatedStreamGivesNothingAndLeaksNothing) {
    VOattr a = attr();
    a.foreground = VOcoCreate('i', 2);
    VOhandle sf = sftext("abcdef", 1, 1, &a);
    // Taken after `sf` exists, so the text itself is in both counts and any difference comes from
    // the failed reads.
    int32_t live = VOsfStatistic(99);
    std::string bytes = write_stream('w', [&](VOhandle sm) { VOobSave(sf, sm); });
    Reports quiet;
    // Stops one byte short of the full length, since the complete stream would give an object.
    for (size_t cut = 4; cut < bytes.size(); cut++)
        read_stream(bytes.substr(0, cut), [&](VOhandle sm) { EXPECT_EQ(VOobRetrieve(sm), 0u) << cut; });
    EXPECT_EQ(VOsfStatistic(99), live);
}

TEST_F(SfTextTest, DrawnOnTheDevice) {
    VOcoForeSet(VOcoCreate('i', 1));
    VOattr a = attr();
    a.foreground = VOcoCreate('i', 3);
    a.justification = 8;
    VOhandle right = sftext("Right\njustified", 50, 400, &a);
    VOattr t = attr();
    t.textAngle = 90;
    t.textPosition = 16;
    VOhandle turned = sftext("Up", 400, 200, &t);
    VOattr v = attr();
    v.textDirection = 'v';
    VOhandle column = sftext("ab", 500, 100, &v);
    // The order of these calls is the order of commands in the golden file.
    EXPECT_EQ(eval(right, 3), 1);
    EXPECT_EQ(eval(turned, 16), 1);
    EXPECT_EQ(eval(column, 1), 1);
    EXPECT_EQ(eval(right, 5), 1);   // erase: the caller's colour
    EXPECT_NE(VOobGetBoxDspEnv(turned), nullptr);
    // These modes are refused with 0. They run before the golden comparison, so anything they drew
    // would show up there.
    for (int mode : {2, 7, 13, 17})
        EXPECT_EQ(eval(turned, mode), 0) << mode;
    expect_golden("shapes_sftext.mf", since_mark());
    // `VOcoForeSet` returns the colour it replaces, which shows that drawing in colour 3 left the
    // caller's colour 1 in place.
    EXPECT_EQ(VOcoIndex(VOcoForeSet(0)), 1);
}

}  // namespace
