// Vector text objects: the glyph matrix (angle threshold, slant clamp,
// factor floor), angle normalisation, fonts and their fallback, boxes,
// hit test, evaluation, FitRect, GetBound, clone and the stream body with
// its version gates; drawn on the metafile device against a golden file.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>
#include "text_fixture.h"
#include "qn_grvfont.h"
#include "qn_environ.h"
#include "qn_vtext.h"

using namespace shtest;

namespace {

// Adds a loaded stroke font to the screen fixture. Texts made through vtext are held by the base,
// whose TearDown releases them, so a test dereferences only what it gets elsewhere, such as
// clones, retrieved objects and its own transforms.
class VTextTest : public TextScreenTest {
protected:
    // The base goes first: it resets the graphics front end and opens the screen, and a font
    // selected before that would not be sure to stay.
    void SetUp() override {
        TextScreenTest::SetUp();
        ASSERT_EQ(GRvfont(GRvfontname("roman.vf")), 1) << "the shipped stroke font";
    }
    // The anchor is a point made with 'w'; a null attribute pointer leaves the text at its
    // defaults.
    VOhandle vtext(const char *s, double x, double y, const VOattr *a = nullptr) {
        return hold(VOvtCreate(s, VOptCreate('w', x, y, 0), a));
    }
    static VOattr attr() {
        VOattr a;
        VOuAtInit(&a);
        return a;
    }
    // Returns left, bottom, right and top before any transform, and checks on the way that the
    // second result of VOvtBox is four zeros.
    static std::vector<double> box_of(VOhandle vt) {
        double b[4], pb[4];
        VOvtBox(vt, b, pb);
        EXPECT_EQ(std::vector<double>(pb, pb + 4), (std::vector<double>{0, 0, 0, 0}));
        return std::vector<double>(b, b + 4);
    }
    static double width(const std::vector<double> &b) { return b[2] - b[0]; }
    static double height(const std::vector<double> &b) { return b[3] - b[1]; }
};

TEST_F(VTextTest, CreateDefaults) {
    // A null string given at creation reads back as "", whereas VOvtSetString with null later
    // makes the string read back as null (see NullAndEmptyStrings).
    VOhandle vt = vtext(nullptr, 0, 0);
    EXPECT_EQ(VOobType(vt), VO_VTEXT);
    EXPECT_STREQ(VOvtGetString(vt), "");
    VOattr g;
    VOvtAtGet(vt, &g);
    EXPECT_EQ(g.textDirection, 'h');
    EXPECT_EQ(g.textPosition, 16);
    EXPECT_STREQ(g.vectorFont, "roman.vf");
    EXPECT_EQ(g.font, GRvfontname("roman.vf"));
    EXPECT_EQ(g.textWidth, 1.0f);
    EXPECT_EQ(g.textHeight, 1.0f);
    EXPECT_EQ(g.textAngle, 0.0f);
    EXPECT_EQ(g.foreground, 0u);
    EXPECT_EQ(g.lineWidth, VO_UNSET_BYTE);
    // A character of nominal size is 1024 drawing units high.
    VOvtSetString(vt, "H");
    // The strokes of the letter need not fill the nominal height exactly: from 944 to 1104 passes.
    EXPECT_NEAR(height(box_of(vt)), 1024, 80);
}

// The angle is read back right after it is set, with no box or drawing between, so the reduction
// to 0 up to 360 must happen in VOvtAtSet itself.
TEST_F(VTextTest, AngleIsNormalisedAtOnce) {
    const float inf = std::numeric_limits<float>::infinity();
    // The remainder by 360 is taken first and 360 added if it is negative: -400 leaves -40, which
    // gives 320. The last row is the rounding case: 360 - 1e-7 is 360 again as a float, outside
    // the range, so 0 is expected. Infinities and NaN have no usable remainder and also give 0.
    struct Case { float given, stored; } cases[] = {
        {370, 10},  {-30, 330}, {-400, 320}, {720, 0},   {360, 0},
        {0, 0},     {1e30f, (float)std::fmod((double)1e30f, 360.0)},
        {-1e30f, (float)(360.0 + std::fmod((double)-1e30f, 360.0))},
        {inf, 0},   {-inf, 0},  {std::numeric_limits<float>::quiet_NaN(), 0},
        {-1e-7f, 0},
    };
    VOhandle vt = vtext("A", 0, 0);
    for (const Case &c : cases) {
        VOattr a = attr();
        a.textAngle = c.given;
        VOvtAtSet(vt, &a);
        VOattr g;
        VOvtAtGet(vt, &g);
        EXPECT_FLOAT_EQ(g.textAngle, c.stored) << c.given;
        // The comparison above allows a few units of rounding, so the range is checked by itself;
        // a NaN would fail here too.
        EXPECT_GE(g.textAngle, 0.0f);
        EXPECT_LT(g.textAngle, 360.0f);
    }
}

TEST_F(VTextTest, MatrixThresholdsAndClamps) {
    // Makes a new text for each call, so no case inherits a matrix from the one before; the height
    // factor is left unset throughout.
    auto with = [&](float angle, float slant, float wf) {
        VOattr a = attr();
        a.textAngle = angle;
        a.textSlant = slant;
        a.textWidth = wf;
        VOhandle vt = vtext("Text", 0, 0, &a);
        return vt;
    };
    std::vector<double> plain = box_of(with(0, 0, 1));
    EXPECT_EQ(box_of(with(0.1f, 0, 1)), plain) << "below 0.2 degree nothing turns";
    EXPECT_NE(box_of(with(0.2f, 0, 1)), plain) << "0.2 degree already turns";
    // The slant is clamped and stored back; no slant gives no shear.
    VOhandle steep = with(0, 90, 1);
    // A slant of 90 degrees would need an infinite shear. At 89.9 the tangent is about 573, so the
    // box becomes very wide but stays finite.
    VOattr g;
    VOvtAtGet(steep, &g);
    EXPECT_FLOAT_EQ(g.textSlant, 89.9f);
    EXPECT_GT(width(box_of(steep)), width(plain));
    // A width factor of 0 counts as 0.001: very narrow, but a box.
    std::vector<double> narrow = box_of(with(0, 0, 0));
    EXPECT_GT(width(narrow), 0);
    // A factor of 0.001 gives about a thousandth of the plain width, well under the hundredth
    // allowed; the height must not change at all.
    EXPECT_LT(width(narrow), width(plain) / 100);
    EXPECT_EQ(height(narrow), height(plain));
}

TEST_F(VTextTest, EachTextMeasuresInItsOwnFont) {
    VOattr ia = attr();
    ia.vectorFont = "italic.vf";
    VOhandle italic = vtext("Wide text", 0, 0, &ia);
    VOhandle roman = vtext("Wide text", 0, 0);
    VOattr missing = attr();
    missing.vectorFont = "no-such-font.vf";
    VOhandle fallback = vtext("Wide text", 0, 0, &missing);
    VOhandle xf = VOxfReference(VOxfStCreate(0.05, 0, 0));
    double r1[4], r2[4], i1[4], i2[4], f[4];
    // Roman and italic are measured alternately, so each measurement after the first follows one
    // in the other font. If a text used the font left selected by its predecessor, the first and
    // second boxes of a pair would differ.
    VOvtXformBox(roman, xf, r1);
    VOvtXformBox(italic, xf, i1);
    VOvtXformBox(roman, xf, r2);
    VOvtXformBox(italic, xf, i2);
    // Measured straight after an italic text on purpose: a fallback that merely kept the current
    // font would give the italic box, not the roman one.
    VOvtXformBox(fallback, xf, f);
    VOxfDereference(xf);
    EXPECT_NE(std::vector<double>(r1, r1 + 4), std::vector<double>(i1, i1 + 4));
    EXPECT_EQ(std::vector<double>(r1, r1 + 4), std::vector<double>(r2, r2 + 4));
    EXPECT_EQ(std::vector<double>(i1, i1 + 4), std::vector<double>(i2, i2 + 4));
    EXPECT_EQ(std::vector<double>(f, f + 4), std::vector<double>(r1, r1 + 4))
        << "a missing font measures in roman.vf";
    VOattr g;
    // The fallback serves for measuring only; the attribute still names the font that was asked
    // for.
    VOvtAtGet(fallback, &g);
    EXPECT_STREQ(g.vectorFont, "no-such-font.vf") << "the font index stays";
}

TEST_F(VTextTest, NullAndEmptyStrings) {
    VOhandle vt = vtext("abc", 100, 100);
    // This evaluation leaves a display box on the object, so that the one with the null string
    // further down has something to clear.
    EXPECT_EQ(VOobEval(vt, 6, &ctx_, nullptr), 1);
    EXPECT_NE(VOobGetBoxDspEnv(vt), nullptr);
    VOvtSetString(vt, nullptr);
    EXPECT_EQ(VOvtGetString(vt), nullptr);
    double box[4] = {-1, -1, -1, -1};
    EXPECT_EQ(VOvtXformBox(vt, xf_, box), 0);
    EXPECT_EQ(box[0], -1) << "box untouched";
    mark();
    EXPECT_EQ(VOobEval(vt, 16, &ctx_, nullptr), 1);
    EXPECT_EQ(VOobGetBoxDspEnv(vt), nullptr);
    EXPECT_EQ(since_mark(), "") << "a null string draws nothing";
    // A square of two units around the anchor (100, 100), which the unit transform leaves where it
    // is.
    double r[4] = {99, 99, 101, 101};
    EXPECT_EQ(VOvtIntersect(vt, xf_, r), 1) << "picked in the room of a blank";
    VOvtSetString(vt, "");
    EXPECT_STREQ(VOvtGetString(vt), "");
}

TEST_F(VTextTest, HitTestUsesTheStrokeLayout) {
    // At this scale the anchor 2000 lands on 100 and a character 1024 units high is about 51 high.
    VOhandle xf = VOxfReference(VOxfStCreate(0.05, 0, 0));
    VOattr a = attr();
    a.textPosition = 6;  // bottom-left: the text lies right of and above the anchor
    VOhandle vt = vtext("HHHH", 2000, 2000, &a);
    double box[4];
    ASSERT_EQ(VOvtXformBox(vt, xf, box), 1);
    EXPECT_EQ(box[0], 100);
    EXPECT_GT(box[2], 130);
    // In order: inside the text, starting 2 past its right edge, ending 2 short of the anchor, and
    // touching the box in its far corner alone.
    struct Case { double x0, y0, x1, y1; int hit; } cases[] = {
        {110, 105, 112, 107, 1},
        {box[2] + 2, 105, box[2] + 4, 107, 0},
        {90, 90, 98, 98, 0},
        {box[2], box[3], box[2] + 5, box[3] + 5, 1},  // bounds included
    };
    for (const Case &c : cases) {
        double r[4] = {c.x0, c.y0, c.x1, c.y1};
        EXPECT_EQ(VOvtIntersect(vt, xf, r), c.hit) << c.x0 << "," << c.y0;
    }
    VOxfDereference(xf);
}

TEST_F(VTextTest, FitRectScalesTheFactors) {
    VOhandle vt = vtext("Fit", 0, 0);
    std::vector<double> b = box_of(vt);
    // Twice the text's own width and height, so both factors, 1 by default, must come out as 2.
    double rect[4] = {1000, 1000, 1000 + 2 * width(b), 1000 + 2 * height(b)};
    float sx = 0, sy = 0;
    double at[2];
    VOvtFitRect(vt, rect, &sx, &sy, at);
    EXPECT_FLOAT_EQ(sx, 2.0f);
    EXPECT_FLOAT_EQ(sy, 2.0f);
    // The anchor keeps its place relative to the box: its distance from the left edge is doubled,
    // added to the rectangle's left edge and truncated. With b[0] at -100 it would be 1200.
    EXPECT_EQ(at[0], std::trunc((0 - b[0]) * 2 + 1000));
    EXPECT_EQ(at[1], std::trunc((0 - b[1]) * 2 + 1000));
    // A text without a box keeps its factors and anchor.
    VOhandle empty = vtext("", 7, 8);
    VOvtFitRect(empty, rect, &sx, &sy, at);
    // sx and at still hold the results of the first call, so these checks show that the call
    // writes them even without a box.
    EXPECT_EQ(sx, 1.0f);
    EXPECT_EQ(at[0], 7);
    EXPECT_EQ(at[1], 8);
}

TEST_F(VTextTest, GetBoundOfTheWidestLine) {
    VOhandle vt = vtext("ab\nabcdef\nabc", 0, 0);
    int32_t wx, wy, hx, hy;
    VOvtGetBound(vt, &wx, &wy, &hx, &hy);
    int32_t lx, ly, tx, ty;
    // Measures in the font currently selected, so this agrees with the text only while that is
    // roman.vf, the text's default and the font chosen in SetUp.
    GRgetvwidth("abcdef", &lx, &ly);
    GRgetvheight(3, &tx, &ty);
    EXPECT_EQ(wx, lx);
    EXPECT_EQ(wy, ly);
    EXPECT_EQ(hx, tx);
    EXPECT_EQ(hy, ty);
    EXPECT_GT(wx, 0);
}

TEST_F(VTextTest, CloneAndStreamKeepEveryField) {
    VOattr a = attr();
    a.textDirection = 'v';
    a.textPosition = 9;
    a.vectorFont = "italic.vf";
    a.textWidth = 2;
    a.textHeight = 3;
    a.textAngle = 30;
    a.textSlant = 10;
    a.charSpacing = 0.25f;
    a.lineSpacing = 0.5f;
    a.foreground = VOcoCreate('i', 2);
    a.background = VOcoCreate('i', 6);
    VOhandle vt = vtext("one\ntwo", 5, 6, &a);
    // back tells whether the background colour is expected to survive; without it the field must
    // read 0, while every other field must be unchanged.
    auto check = [](VOhandle t, bool back, const char *what) {
        ASSERT_NE(t, 0u) << what;
        VOattr g;
        VOvtAtGet(t, &g);
        EXPECT_EQ(g.textDirection, 'v') << what;
        EXPECT_EQ(g.textPosition, 9) << what;
        EXPECT_STREQ(g.vectorFont, "italic.vf") << what;
        EXPECT_EQ(g.textWidth, 2) << what;
        EXPECT_EQ(g.textHeight, 3) << what;
        EXPECT_EQ(g.textAngle, 30) << what;
        EXPECT_EQ(g.textSlant, 10) << what;
        EXPECT_EQ(g.charSpacing, 0.25f) << what;
        EXPECT_EQ(g.lineSpacing, 0.5f) << what;
        EXPECT_EQ(VOcoIndex(g.foreground), 2) << what;
        if (back)
            EXPECT_EQ(VOcoIndex(g.background), 6) << what;
        else
            EXPECT_EQ(g.background, 0u) << what;
        EXPECT_STREQ(VOvtGetString(t), "one\ntwo") << what;
    };
    VOhandle copy = VOvtClone(vt);
    check(copy, true, "clone");
    EXPECT_EQ(box_of(copy), box_of(vt));
    VOvtDereference(copy);
    // The background is kept from version 28 on and lost at 27 and below, with either access
    // letter.
    struct Case { int access; int32_t version; bool back; } cases[] = {
        {'w', VC_vernum, true}, {'W', VC_vernum, true}, {'w', 28, true},
        {'w', 27, false},       {'W', 27, false},       {'w', 9, false},
    };
    for (const Case &c : cases) {
        // The text is saved twice into one stream, so that reading can show the second copy
        // resolving to the object already retrieved, not to a new one.
        std::string bytes = write_stream(c.access, [&](VOhandle sm) {
            VOobSave(vt, sm);
            VOobSave(vt, sm);
        }, c.version);
        read_stream(bytes, [&](VOhandle sm) {
            VOhandle first = VOobRetrieve(sm);
            check(first, c.back, std::to_string(c.version).c_str());
            EXPECT_EQ(VOobRetrieve(sm), first);
            VOobDereference(first);
        }, c.version);
    }
}

TEST_F(VTextTest, TruncatedStreamGivesNothingAndLeaksNothing) {
    VOattr a = attr();
    a.foreground = VOcoCreate('i', 2);
    VOhandle vt = vtext("abcdef", 1, 1, &a);
    // Taken while vt exists and compared after all the failed reads: an object left over from a
    // partial read would raise it.
    int32_t live = VOvtStatistic(99);
    for (int32_t version : {(int32_t)VC_vernum, (int32_t)9}) {
        std::string bytes = write_stream('w', [&](VOhandle sm) { VOobSave(vt, sm); }, version);
        Reports quiet;
        // Tries every length from 4 bytes to one short of the whole, so the stream breaks off
        // inside each field in turn.
        for (size_t cut = 4; cut < bytes.size(); cut++)
            read_stream(bytes.substr(0, cut), [&](VOhandle sm) {
                EXPECT_EQ(VOobRetrieve(sm), 0u) << cut;
            }, version);
    }
    EXPECT_EQ(VOvtStatistic(99), live);
}

TEST_F(VTextTest, WithoutAnyStrokeFontTheTextIsDeviceText) {
    // No font loaded and none to be found: not even roman.vf.
    const char *home = getenv("QNHOME");
    // Copied because the pointer from getenv need not stay valid once setenv has changed the
    // variable.
    std::string saved = home ? home : "";
    setenv("QNHOME", dir_.file("nowhere").c_str(), 1);
    VUsetSearchPath(nullptr);
    // SetUp has already loaded roman.vf, so hiding the files is not enough; the loaded font must
    // go as well.
    GRvtcleanup();
    {
        // Must exist before the text is made, since the first report expected below comes from its
        // creation.
        Reports r;
        VOattr a = attr();
        a.textPosition = 6;
        VOhandle vt = vtext("dev", 100, 100, &a);
        EXPECT_TRUE(r.saw("2/18 Vector font file does not exist [MakeNmatrix]"));
        double box[4];
        EXPECT_EQ(VOvtXformBox(vt, xf_, box), 1);
        // Without strokes the box shrinks to the anchor point, yet the hit test below still uses
        // the size of the device text.
        EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{100, 100, 100, 100}));
        std::vector<double> b = box_of(vt);
        EXPECT_EQ(b, (std::vector<double>{100, 100, 100, 100}));
        int32_t w, h;
        // The size is selected before measuring, as VOgTextsize depends on it. The first rectangle
        // then covers the far corner of the text, and the second starts 2 past its right edge.
        VOgChSize(2);
        VOgTextsize("dev", 'h', &w, &h);
        double in[4] = {100.0 + w - 1, 100.0 + h - 1, 100.0 + w, 100.0 + h};
        double out[4] = {100.0 + w + 2, 100, 100.0 + w + 4, 102};
        EXPECT_EQ(VOvtIntersect(vt, xf_, in), 1) << "picked as device text";
        EXPECT_EQ(VOvtIntersect(vt, xf_, out), 0);
        mark();
        EXPECT_EQ(VOobEval(vt, 3, &ctx_, nullptr), 1);
        EXPECT_NE(since_mark().find("t 100,"), std::string::npos) << since_mark();
        int32_t wx = 5, wy = 5, hx = 5, hy = 5;
        VOvtGetBound(vt, &wx, &wy, &hx, &hy);
        EXPECT_TRUE(r.saw("Vector font file does not exist [VOvtGetBound]"));
    }
    // A variable that was not set is removed again, as an empty value is not the same as none.
    if (home)
        setenv("QNHOME", saved.c_str(), 1);
    else
        unsetenv("QNHOME");
    GRvtcleanup();
}

TEST_F(VTextTest, DrawnOnTheDevice) {
    // Set to a known colour so that the last check can tell whether evaluating a text with its own
    // colours puts the caller's back.
    VOcoForeSet(VOcoCreate('i', 1));
    VOhandle xf = VOxfReference(VOxfStCreate(0.05, 0, 0));
    ctx_.transform = xf;
    VOattr a = attr();
    a.foreground = VOcoCreate('i', 3);
    a.background = VOcoCreate('i', 4);
    a.textPosition = 5;
    VOhandle coloured = vtext("Hi\nyou", 1000, 8000, &a);
    VOattr turned = attr();
    turned.textAngle = 90;
    turned.textSlant = 20;
    VOhandle rotated = vtext("up", 6000, 4000, &turned);
    EXPECT_EQ(VOobEval(coloured, 3, &ctx_, nullptr), 1);
    EXPECT_EQ(VOobEval(rotated, 16, &ctx_, nullptr), 1);
    EXPECT_EQ(VOobEval(coloured, 5, &ctx_, nullptr), 1);   // erase: the caller's colours
    double *env = VOobGetBoxDspEnv(rotated);
    ASSERT_NE(env, nullptr);
    EXPECT_GT(env[3] - env[1], env[2] - env[0]) << "a text turned upright is taller than wide";
    // These modes are refused. They run before the stream is compared, so anything they wrote
    // would show up as a difference from the golden file.
    for (int mode : {2, 7, 13, 17})
        EXPECT_EQ(VOobEval(rotated, mode, &ctx_, nullptr), 0) << mode;
    expect_golden("shapes_vtext.mf", since_mark());
    EXPECT_EQ(VOcoIndex(VOcoForeSet(0)), 1);
    // Put back before the local transform is released, so that the context does not go on pointing
    // to it.
    ctx_.transform = xf_;
    VOxfDereference(xf);
}

}  // namespace
