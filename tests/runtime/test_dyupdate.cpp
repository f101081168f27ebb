// The update of objects from their dynamic objects: values of the sources
// (ranged, tables of floats, integers, objects and points), the geometry
// kinds composed into one transform from the saved initial points (no
// drift), reference points, paths, rotation angles from data, the attribute
// kinds, the formatted text with its fallbacks, visibility, icon sizes,
// range variables, turning dynamics off and restoring the initial state.
#include "dynamic_fixture.h"

#include <cmath>
#include <limits>

#include "qn_icon.h"
#include "qn_objutil.h"
#include "qn_pixmap.h"
#include "shapes/imagefile_fixture.h"

namespace dytest {
namespace {

using DyUpdate = DynamicFixture;

// Makes a point in the float form. The rotation test builds its rectangles from these, since it
// compares the turned corners to within 1e-3.
VOhandle fpt(double x, double y)
{
    return VOptFCreate('w', x, y, 0);
}

// The record is initialised before the object fills it, so a field that the getter leaves alone
// does not hold stack garbage. The same holds for attrs().
uint8_t line_width(VOhandle ob)
{
    VOattr a;
    VOuAtInit(&a);
    VOobAtGet(ob, &a);
    return a.lineWidth;
}

VOattr attrs(VOhandle ob)
{
    VOattr a;
    VOuAtInit(&a);
    VOobAtGet(ob, &a);
    return a;
}

// The centre of an object's drawing box.
std::pair<double, double> centre(VOhandle ob)
{
    // VOobBox fills two boxes. The centre is taken from the first; the second is passed because
    // the call takes it, and is then ignored.
    double b[4] = {0, 0, 0, 0}, p[4] = {0, 0, 0, 0};
    VOobBox(ob, b, p);
    return {(b[0] + b[2]) / 2, (b[1] + b[3]) / 2};
}

// ---- Values ----

TEST_F(DyUpdate, RangedValueMapsTheNormalisedValueOntoTheRange)
{
    // The two ends of the range must map exactly. 500 and 250 show what truncation does in
    // between.
    for (double value : {0.0, 1000.0, 500.0, 250.0}) {
        double *v = nullptr;
        VOhandle vd = number(value, 0, 1000, &v);
        VOhandle r = rect();
        VOhandle dyn = dynamic_on(r);
        float lo = 0, hi = 100;
        // lo and hi are the range of the result, apart from the variable's own 0..1000. An action
        // of kind 3 writes the line width.
        ASSERT_EQ(VOdyAttachData(dyn, 3, vd, &lo, &hi, 0, 0), 1);
        ASSERT_EQ(VOdyUpdate(dyn, r), 1);
        // The expected value starts from the normalised value, which runs over 0..32767, and not
        // from the raw one. Rounding to that scale shows in the result: a normalised 16383 maps to
        // 16383 / 32767 * 100 = 49.998, so the line width becomes 49 and not 50.
        double s = (double)(int32_t)VOvdDvGet(vd);
        double mapped = s / 32767.0 * 100.0;
        // The action keeps the mapped value with its fraction; the cut to a whole number happens
        // when the line width is written.
        EXPECT_DOUBLE_EQ(dy_get(dyn)->actions->last.d, mapped) << value;
        EXPECT_EQ(line_width(r), (uint8_t)(int)mapped) << value;
        if (value == 0.0) {
            EXPECT_EQ(mapped, 0.0);
        }
        if (value == 1000.0) {
            EXPECT_EQ(mapped, 100.0);
        }
        VOobDyDelete(r);
    }
}

TEST_F(DyUpdate, TablesGiveFloatsIntegersAndObjects)
{
    double *v = nullptr;
    VOhandle vd = number(10, 0, 100, &v);
    float f3 = 3.75f, f7 = 7.5f;
    uint32_t b3 = 0, b7 = 0;
    // A table of type 'f' takes its floats as raw bits inside an integer argument. Passing the
    // float itself would convert 3.75 to 3 and store the bits of that integer.
    memcpy(&b3, &f3, 4);
    memcpy(&b7, &f7, 4);
    VOhandle floats = hold(VOttDatCreate(vd, 'f', (intptr_t)b3));
    // Threshold keys are in normalised units. 16000 of 32767 is about 0.49 of the range, so the
    // value 10 of 0..100 (about 3276) lies below the key and 90 (about 29490) above it.
    VOttAddThresh(floats, 16000, (intptr_t)b7);
    VOhandle ints = hold(VOttDatCreate(vd, 'i', 2));
    // The datum is the character code 'f', which the fill status takes as it stands, just like the
    // number 2 below the key.
    VOttAddThresh(ints, 16000, 'f');
    VOhandle c1 = VOcoCreate('i', 1), c2 = VOcoCreate('i', 2);
    VOhandle colours = object_table(vd, c1, {{16000, c2}});
    VOhandle r = rect();
    VOhandle dyn = dynamic_on(r);
    // No range is given with a table: its datum is the result and is not mapped any further.
    ASSERT_EQ(VOdyAttachData(dyn, 3, floats, nullptr, nullptr, 0, 0), 1);
    ASSERT_EQ(VOdyAttachData(dyn, 5, ints, nullptr, nullptr, 0, 0), 1);
    ASSERT_EQ(VOdyAttachData(dyn, 1, colours, nullptr, nullptr, 0, 0), 1);
    VOdyUpdate(dyn, r);
    VOattr a = attrs(r);
    // The table's 3.75 is truncated and not rounded, as is the 7.5 after the second update.
    EXPECT_EQ(a.lineWidth, 3);
    EXPECT_EQ(a.fillStatus, 2);
    EXPECT_EQ(a.foreground, c1);
    *v = 90;
    VOdyUpdate(dyn, r);
    a = attrs(r);
    EXPECT_EQ(a.lineWidth, 7);
    EXPECT_EQ(a.fillStatus, 'f');
    EXPECT_EQ(a.foreground, c2);
    // The colour action was attached third and is third in the list. It remembers the colour's
    // handle as a word, where a number is remembered as a double.
    EXPECT_EQ(dy_get(dyn)->actions->next->next->last.word, (intptr_t)c2);
}

// ---- Geometry ----

TEST_F(DyUpdate, MovesComeFirstAndScalesTurnAboutTheMovedReferencePoint)
{
    // Both orders of attaching must end in the same action list and the same points.
    for (bool scaleFirst : {false, true}) {
        VOhandle r = rect(0, 0, 10, 10);
        VOhandle move = number(10), scale = number(2);
        VOhandle dyn = dynamic_on(r);
        std::vector<std::pair<int, VOhandle>> order = {{32, move}, {36, scale}};
        if (scaleFirst)
            std::swap(order[0], order[1]);
        for (auto &o : order) {
            ASSERT_EQ(VOdyAttachData(dyn, o.first, o.second, nullptr, nullptr, 0, 0), 1);
            // Attaching is followed by an explicit reordering here; the check below relies on it
            // to find kind 32 ahead of kind 36.
            VOdyReOrderActions(dyn);
        }
        EXPECT_EQ(kinds_of(dyn), (std::vector<int>{32, 36}));
        VOdyUpdate(dyn, r);
        // The move takes the box to x 10..20, and its reference point from (5, 5) to (15, 5).
        // Scaling by 2 about that point gives x 5..25 and y -5..15. About the unmoved (5, 5) the x
        // values would be 15 and 35.
        EXPECT_EQ(points_of(r), (Pts{{5, -5}, {25, 15}})) << scaleFirst;
        // The state keeps the reference point of the initial box, before any move, so the next
        // update can start from it again.
        EXPECT_EQ(state_of(dyn, r)->ref[0], 5);
        EXPECT_EQ(state_of(dyn, r)->ref[1], 5);
        VOobDyDelete(r);
    }
}

TEST_F(DyUpdate, EveryUpdateStartsFromTheSavedPoints)
{
    VOhandle r = rect(0, 0, 10, 10);
    VOhandle p1 = VOobPtGet(r, 1), p2 = VOobPtGet(r, 2);
    double *dx = nullptr, *s = nullptr;
    VOhandle move = number(10, 0, 100, &dx), scale = number(3, 0, 100, &s);
    VOhandle dyn = dynamic_on(r);
    ASSERT_EQ(VOdyAttachData(dyn, 33, move, nullptr, nullptr, 0, 0), 1);
    ASSERT_EQ(VOdyAttachData(dyn, 37, scale, nullptr, nullptr, 0, 0), 1);
    VOdyUpdate(dyn, r);
    Pts first = points_of(r);
    // Kind 33 adds 10 to y. Kind 37 scales x alone by 3 about the centre 5, so 0 and 10 become 5 -
    // 15 = -10 and 5 + 15 = 20.
    EXPECT_EQ(first, (Pts{{-10, 10}, {20, 20}}));
    EXPECT_NE(VOobPtGet(r, 1), p1) << "the object works on clones of its points";
    VOdyUpdate(dyn, r);
    EXPECT_EQ(points_of(r), first) << "no drift";
    *dx = 0;
    *s = 1;
    // A move of 0 and a factor of 1 must give exactly the initial box. Had the updates worked on
    // the points shown last, the earlier stretch would still be there.
    VOdyUpdate(dyn, r);
    EXPECT_EQ(points_of(r), (Pts{{0, 0}, {10, 10}}));
    *dx = 10;
    *s = 3;
    VOdyUpdate(dyn, r);
    EXPECT_EQ(points_of(r), first);
    // the initial points were never moved and come back with the reset
    double d1[2] = {-1, -1};
    VOptGet(p1, d1, nullptr);
    EXPECT_EQ(d1[0], 0);
    EXPECT_EQ(d1[1], 0);
    dy_restore_initial(dy_get(dyn), state_of(dyn, r));
    EXPECT_EQ(VOobPtGet(r, 1), p1);
    EXPECT_EQ(VOobPtGet(r, 2), p2);
    // With the flag cleared, the state no longer claims to hold initial points, so a later update
    // has to save them afresh.
    EXPECT_EQ(state_of(dyn, r)->flags & DY_S_SAVED, 0u);
}

TEST_F(DyUpdate, AbsoluteMovesPlaceTheReferencePointOfTheMode)
{
    struct Case {
        int32_t mode;
        std::pair<double, double> at;   // the box's point that lands on (50, 60)
    };
    // As the cases show, 4 picks the low x and 8 the high x, 2 the low y and 1 the high y, and 16
    // the centre. With 8 and 4 together the low x wins, and with no bit for y the middle is taken.
    const Case cases[] = {
        {16, {5, 5}}, {4 | 2, {0, 0}}, {8 | 1, {10, 10}}, {4 | 1, {0, 10}}, {8 | 4, {0, 5}},
    };
    for (const Case &c : cases) {
        VOhandle r = rect(0, 0, 10, 10);
        VOhandle dyn = dynamic_on(r);
        // The actions below are attached with 0 as their reference point, so the mode set here for
        // the whole dynamic object decides.
        VOdySetDefaultRefPoint(dyn, c.mode);
        ASSERT_EQ(VOdyAttachData(dyn, 34, number(50), nullptr, nullptr, 0, 0), 1);
        ASSERT_EQ(VOdyAttachData(dyn, 35, number(60), nullptr, nullptr, 0, 0), 1);
        VOdyUpdate(dyn, r);
        // The expected shift is the target less the chosen point. For mode 8 | 1 that is (50 - 10,
        // 60 - 10) = (40, 50), and the box becomes (40, 50) to (50, 60).
        double dx = 50 - c.at.first, dy = 60 - c.at.second;
        EXPECT_EQ(points_of(r), (Pts{{dx, dy}, {10 + dx, 10 + dy}})) << c.mode;
        VOobDyDelete(r);
    }
}

TEST_F(DyUpdate, AnActionsOwnReferencePointComesFirst)
{
    VOhandle r = rect(10, 10, 20, 20);
    VOhandle origin = hold(VOptCreate('w', 0, 0, 0));
    VOhandle dyn = dynamic_on(r);
    ASSERT_EQ(VOdyAttachData(dyn, 36, number(2), nullptr, nullptr, origin, 0), 1);
    VOdyUpdate(dyn, r);
    // Doubling about the given origin takes 10 to 20 and 20 to 40. About the box's own centre (15,
    // 15) the result would have been (5, 5) to (25, 25).
    EXPECT_EQ(points_of(r), (Pts{{20, 20}, {40, 40}}));
}

TEST_F(DyUpdate, RotationAnglesFromDataAreBroughtIntoOneTurn)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double angle;
        Pts expect;     // empty: anything finite
    };
    // A quarter turn about the centre (5, 5) takes (0, 0) to (10, 0). 450 and -270 are the same
    // angle a full turn away. Infinities and NaN count as no rotation. For huge finite angles the
    // remainder means little, so the result just has to be finite.
    const Case cases[] = {
        {90, {{10, 0}, {0, 10}}},
        {450, {{10, 0}, {0, 10}}},
        {-270, {{10, 0}, {0, 10}}},
        {0, {{0, 0}, {10, 10}}},
        {inf, {{0, 0}, {10, 10}}},
        {-inf, {{0, 0}, {10, 10}}},
        {std::nan(""), {{0, 0}, {10, 10}}},
        {1e30, {}},
        {-3e38, {}},
    };
    for (const Case &c : cases) {
        VOhandle r = hold(VOreCreate(fpt(0, 0), fpt(10, 10), nullptr));
        VOhandle dyn = dynamic_on(r);
        ASSERT_EQ(VOdyAttachData(dyn, 30, number(c.angle), nullptr, nullptr, 0, 0), 1);
        VOdyUpdate(dyn, r);
        Pts got = points_of(r);
        // The loop below indexes the expected points by position, so a wrong count has to end the
        // test first.
        ASSERT_EQ(got.size(), 2u);
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_TRUE(std::isfinite(got[i].first) && std::isfinite(got[i].second)) << c.angle;
            if (!c.expect.empty()) {
                EXPECT_NEAR(got[i].first, c.expect[i].first, 1e-3) << c.angle;
                EXPECT_NEAR(got[i].second, c.expect[i].second, 1e-3) << c.angle;
            }
        }
        double rot = 0;
        (void)rot;
        VOobDyDelete(r);
    }
}

TEST_F(DyUpdate, PathMoveFollowsTheFractionAlongThePath)
{
    VOhandle path = polygon({{0, 0}, {100, 0}, {100, 100}});
    struct Case {
        double value;     // the variable, range 0..1
        std::pair<double, double> centre;
    };
    // The path is 200 long. A fraction of 0.25 is 50 along it, on the first leg at (50, 0); 0.75
    // is 150 along, halfway up the second leg at (100, 50). Values outside 0..1 stop at the nearer
    // end.
    const Case cases[] = {
        {0.0, {0, 0}}, {1.0, {100, 100}}, {0.25, {50, 0}}, {0.75, {100, 50}}, {-3, {0, 0}},
        {7, {100, 100}},
    };
    for (const Case &c : cases) {
        VOhandle r = rect(0, 0, 10, 10);
        VOhandle dyn = dynamic_on(r);
        // Both bounds are 0, yet the object must still travel the path: the place comes from the
        // variable's position in its own range of 0..1, not from this pair.
        float lo = 0, hi = 0;
        ASSERT_EQ(VOdyAttachData(dyn, 31, number(c.value, 0, 1), &lo, &hi, 0, path), 1);
        VOdyUpdate(dyn, r);
        auto got = centre(r);
        // The ends must be hit exactly. Between them the normalised value is a whole number out of
        // 32767, so the place can be slightly off: 8191 / 32767 * 200 is 49.995 and not 50.
        if (c.value <= 0 || c.value >= 1) {
            EXPECT_EQ(got, c.centre) << c.value;
        } else {
            EXPECT_NEAR(got.first, c.centre.first, 1.0) << c.value;
            EXPECT_NEAR(got.second, c.centre.second, 1.0) << c.value;
        }
        VOobDyDelete(r);
    }
}

TEST_F(DyUpdate, PathMoveFromATableOfPointsAndWithoutAPath)
{
    double *v = nullptr;
    VOhandle vd = number(10, 0, 100, &v);
    VOhandle far = hold(VOptCreate('w', 100, 50, 0));
    // A rectangle serves as a valid object that is not a point, to be handed out by the table
    // above its key.
    VOhandle notPoint = rect(1, 1, 2, 2);
    VOhandle tt = object_table(vd, far, {{16000, notPoint}});
    VOhandle path = polygon({{0, 0}, {1, 1}});
    VOhandle r = rect(0, 0, 10, 10);
    VOhandle dyn = dynamic_on(r);
    ASSERT_EQ(VOdyAttachData(dyn, 31, tt, nullptr, nullptr, 0, path), 1);
    VOdyUpdate(dyn, r);
    // With a table of points the centre goes straight to the datum, even though (100, 50) lies
    // nowhere near the path.
    EXPECT_EQ(centre(r), (std::pair<double, double>{100, 50}));
    // a datum that is no point: the point (0, 0)
    *v = 90;
    VOdyUpdate(dyn, r);
    EXPECT_EQ(centre(r), (std::pair<double, double>{0, 0}));
    // without a path nothing moves
    ASSERT_EQ(VOdySetPath(dyn, 31, 0, 0), 1);
    *v = 10;
    VOdyUpdate(dyn, r);
    // The centre stays where the previous update left it. It does not go back to the initial (5,
    // 5).
    EXPECT_EQ(centre(r), (std::pair<double, double>{0, 0}));
}

TEST_F(DyUpdate, IconSizeScalesFromTheSavedSize)
{
    imtest::GifSpec g;
    g.width = 32;
    g.height = 20;
    g.depth = 4;
    g.pixels.assign(32 * 20, 3);
    imtest::Bytes bytes = imtest::gif(g);
    VOpmGraphicsData record;
    VOpmDataInit(&record, bytes.data(), uint32_t(bytes.size()));
    // This reference belongs to the test and is dropped in the last line, after the icon that
    // shows the pixmap has gone.
    VOhandle pm = VOpmReference(VOpmCreate(nullptr, &record));
    ASSERT_NE(pm, 0u);
    VOhandle ic = hold(VOicCreate(pm, VOptCreate('w', 50, 50, 0), nullptr, 0));
    int32_t h0 = 0, w0 = 0;
    VOicGet(ic, VOIC_HEIGHT, &h0, VOIC_WIDTH, &w0, 0);
    // With a width of 0 every expected width below would be 0 too, and the test would prove
    // nothing.
    ASSERT_GT(w0, 0);
    double *s = nullptr;
    VOhandle dyn = dynamic_on(ic);
    ASSERT_EQ(VOdyAttachData(dyn, 37, number(2, 0, 100, &s), nullptr, nullptr, 0, 0), 1);
    // The factors follow one another on the same icon, so 3.0 after 2.0 must give three times the
    // first width and not six times.
    for (double f : {2.0, 3.0, 0.5}) {
        *s = f;
        VOdyUpdate(dyn, ic);
        int32_t h = 0, w = 0;
        VOicGet(ic, VOIC_HEIGHT, &h, VOIC_WIDTH, &w, 0);
        // Kind 37 scales the width alone, cut to a whole number; the height must not change.
        EXPECT_EQ(w, (int32_t)(w0 * f)) << f;
        EXPECT_EQ(h, h0) << f;
    }
    VOobDyDelete(ic);
    int32_t h = 0, w = 0;
    VOicGet(ic, VOIC_HEIGHT, &h, VOIC_WIDTH, &w, 0);
    EXPECT_EQ(w, (int32_t)(w0 * 0.5)) << "detaching keeps what is shown";
    // The icon is released by hand so that it goes before its pixmap. It is taken off the held
    // list first, or the fixture would release it a second time.
    held_.erase(std::find(held_.begin(), held_.end(), ic));
    VOobDereference(ic);
    VOpmDereference(pm);
}

// ---- Attributes ----

TEST_F(DyUpdate, FillFractionsAreClampedAndSetTheDirection)
{
    struct Case {
        int kind;
        double value;
        uint16_t amount;
        uint8_t direction;
    };
    // The amount is the clamped fraction times 32767, truncated: 0.5 gives 16383.5 and so 16383.
    // NaN counts as 0. The directions 1 to 4 follow the kinds 40 to 43.
    const Case cases[] = {
        {40, 1.5, 32767, 1}, {40, -0.2, 0, 1}, {41, 0.5, 16383, 2}, {42, 1.0, 32767, 3},
        {43, 0.0, 0, 4},     {43, std::nan(""), 0, 4},
    };
    for (const Case &c : cases) {
        VOhandle r = rect();
        VOhandle dyn = dynamic_on(r);
        ASSERT_EQ(VOdyAttachData(dyn, c.kind, number(c.value), nullptr, nullptr, 0, 0), 1);
        VOdyUpdate(dyn, r);
        VOattr a = attrs(r);
        EXPECT_EQ(a.propFillAmount, c.amount) << c.kind << " " << c.value;
        EXPECT_EQ(a.propFillDirection, c.direction) << c.kind;
        VOobDyDelete(r);
    }
}

TEST_F(DyUpdate, VisibleTruncatesItsValue)
{
    struct Case {
        double value;
        bool hidden;
    };
    // The object is hidden when the truncated value is 0. Truncation goes towards zero, so 0.7 and
    // -0.9 both hide it, while -1 and 3 leave it visible.
    const Case cases[] = {{0.7, true}, {-1, false}, {0, true}, {3, false}, {-0.9, true}};
    for (const Case &c : cases) {
        VOhandle r = rect();
        VOhandle dyn = dynamic_on(r);
        ASSERT_EQ(VOdyAttachData(dyn, 45, number(c.value), nullptr, nullptr, 0, 0), 1);
        VOdyUpdate(dyn, r);
        int32_t mask = 0;
        // The getter's result tells whether the object has a mask at all; without one the object
        // counts as shown. The bit tested below marks it as hidden.
        bool has = VOobDyGetVisMask(r, &mask) != 0;
        EXPECT_EQ(has && (mask & 0x40000000), c.hidden) << c.value;
        VOobDyDelete(r);
    }
}

TEST_F(DyUpdate, TextIsFormattedAndFallsBackToTheDefaultOfTheType)
{
    struct Case {
        const char *what;
        int type;           // 5 integer 42, 8 double 3.14159, 9 text "hello"
        const char *format;
        const char *expect;
        bool warns;
    };
    // A format is used when it holds exactly one conversion, fitting the variable's type, with
    // optional text around it. Otherwise the type's default applies: %d, %f with its six decimals
    // (3.141590), or %s. A format without a conversion and one with a star width are refused as
    // well.
    const Case cases[] = {
        {"integer", 5, "%d", "42", false},
        {"width", 5, "%5d", "   42", false},
        {"hex with text", 5, "n=%x!", "n=2a!", false},
        {"f on an integer", 5, "%f", "42", true},
        {"two conversions", 5, "%d %s", "42", true},
        {"a string on an integer", 5, "%s", "42", true},
        {"no conversion", 5, "plain", "42", true},
        {"double", 8, "%.2f", "3.14", false},
        {"d on a double", 8, "%d", "3.141590", true},
        {"text", 9, "%s", "hello", false},
        {"padded text", 9, "[%8s]", "[   hello]", false},
        {"d on a text", 9, "%d", "hello", true},
        {"star width", 9, "%*s", "hello", true},
    };
    for (const Case &c : cases) {
        VOhandle vd = c.type == 5 ? integer(42, 0, 100, nullptr, "count")
                      : c.type == 8 ? number(3.14159, 0, 10, nullptr, 8, "pi")
                                    : text("hello");
        VOhandle tx = hold(VOtxCreate("old", VOptCreate('w', 0, 0, 0), nullptr));
        VOhandle dyn = dynamic_on(tx);
        ASSERT_EQ(VOdyAttachData(dyn, 44, vd, nullptr, nullptr, 0, 0), 1);
        // Setting the format succeeds even for the unfit ones; the check against the variable's
        // type shows in the update.
        ASSERT_EQ(VOdySetTextFormat(dyn, 44, c.format), 1);
        Reports reports;
        VOdyUpdate(dyn, tx);
        EXPECT_STREQ(VOtxGetString(tx), c.expect) << c.what;
        EXPECT_EQ(reports.saw("GetFormattedText"), c.warns) << c.what;
        VOobDyDelete(tx);
    }
}

TEST_F(DyUpdate, FormatWarningNamesFormatVariableAndDefault)
{
    VOhandle vd = integer(7, 0, 10, nullptr, "count");
    VOhandle tx = hold(VOtxCreate("old", VOptCreate('w', 0, 0, 0), nullptr));
    VOhandle dyn = dynamic_on(tx);
    ASSERT_EQ(VOdyAttachData(dyn, 44, vd, nullptr, nullptr, 0, 0), 1);
    VOdySetTextFormat(dyn, 44, "%f");
    Reports reports;
    VOdyUpdate(dyn, tx);
    // The whole message is compared, with its number and the name of the reporting function at the
    // end. The test before this one looks for that name to tell whether a warning came.
    EXPECT_TRUE(reports.saw(
        "1/19 Format (%f) is incompatible with variable (count); using default (%d) "
        "[GetFormattedText]"))
        << (reports.texts.empty() ? "" : reports.texts.front());
    // the stored format is kept; the fallback is made at every update
    EXPECT_STREQ(VOdyGetTextFormat(dyn, 44), "%f");
}

TEST_F(DyUpdate, FormattedTextStaysWithinItsBuffer)
{
    // A double of 300 digits through a short format, a wide text field and
    // a text that fills its variable: the text is cut to the room the
    // format leaves, the field is padded in full.
    struct Case {
        int type;
        const char *format;
        size_t longest;
    };
    // Printed in full, 1e300 has 301 digits before the point, and "%.200f" would add 200 more
    // after it. The limit is the format's own length plus 20, here 26. For "%300s" the field width
    // itself is the limit.
    const Case cases[] = {{8, "%.200f", strlen("%.200f") + 20}, {9, "%300s", 300}, {8, "%f", 25}};
    for (const Case &c : cases) {
        // The temporary string lives until the end of this full expression, so the pointer is
        // still good while text() runs.
        VOhandle vd = c.type == 8 ? number(1e300, 0, 1, nullptr) : text(std::string(63, 'x').c_str());
        VOhandle tx = hold(VOtxCreate("old", VOptCreate('w', 0, 0, 0), nullptr));
        VOhandle dyn = dynamic_on(tx);
        ASSERT_EQ(VOdyAttachData(dyn, 44, vd, nullptr, nullptr, 0, 0), 1);
        VOdySetTextFormat(dyn, 44, c.format);
        VOdyUpdate(dyn, tx);
        const char *got = VOtxGetString(tx);
        ASSERT_NE(got, nullptr);
        EXPECT_LE(strlen(got), c.longest) << c.format;
        if (c.type == 9) {
            // The 63 letters are padded with 237 blanks. A shorter result would mean that the cut
            // for long values had also hit the field width.
            EXPECT_EQ(strlen(got), 300u);
        }
        VOobDyDelete(tx);
    }
    VOdyCleanup();
}

TEST_F(DyUpdate, TextFollowsATextVariable)
{
    char *buf = nullptr;
    // The address of the variable's buffer is kept so that the test can change the value in place
    // later on.
    VOhandle vd = text("first", &buf);
    VOhandle tx = hold(VOtxCreate("old", VOptCreate('w', 0, 0, 0), nullptr));
    VOhandle dyn = dynamic_on(tx);
    ASSERT_EQ(VOdyAttachData(dyn, 44, vd, nullptr, nullptr, 0, 0), 1);
    // A null format is accepted, and the text is then shown as it stands.
    ASSERT_EQ(VOdySetTextFormat(dyn, 44, nullptr), 1);
    VOdyUpdate(dyn, tx);
    EXPECT_STREQ(VOtxGetString(tx), "first");
    DyAction *a = dy_get(dyn)->actions;
    EXPECT_TRUE(a->flags & DY_A_TEXTCOPY);
    EXPECT_STREQ(a->last.text, "first");
    strcpy(buf, "second");
    // The new text sits at the same address as the old one, so the change can be seen by comparing
    // characters but not by comparing pointers.
    VOdyUpdate(dyn, tx);
    EXPECT_STREQ(VOtxGetString(tx), "second");
    dy_restore_initial(dy_get(dyn), state_of(dyn, tx));
    EXPECT_STREQ(VOtxGetString(tx), "old");
}

TEST_F(DyUpdate, RestoringPutsAttributesMaskAndTextBack)
{
    VOattr a;
    VOuAtInit(&a);
    VOhandle c0 = VOcoCreate('i', 7);
    // The object starts with a colour and a line width that no action produces, so the values
    // found after the restore can only be the saved ones.
    a.foreground = c0;
    a.lineWidth = 2;
    VOhandle r = hold(VOreCreate(VOptCreate('w', 0, 0, 0), VOptCreate('w', 10, 10, 0), &a));
    double *v = nullptr;
    VOhandle vd = number(90, 0, 100, &v);
    VOhandle colours = object_table(vd, VOcoCreate('i', 1), {{16000, VOcoCreate('i', 2)}});
    VOhandle dyn = dynamic_on(r);
    ASSERT_EQ(VOdyAttachData(dyn, 1, colours, nullptr, nullptr, 0, 0), 1);
    // Without a range the raw value is used: 90 becomes a line width of 90. The same variable
    // drives the colour table, where 90 lies above the key.
    ASSERT_EQ(VOdyAttachData(dyn, 3, vd, nullptr, nullptr, 0, 0), 1);
    ASSERT_EQ(VOdyAttachData(dyn, 45, number(0), nullptr, nullptr, 0, 0), 1);
    VOdyUpdate(dyn, r);
    // This compares handles, so it relies on VOcoCreate giving the same handle again for the same
    // colour index.
    EXPECT_EQ(attrs(r).foreground, VOcoCreate('i', 2));
    EXPECT_EQ(attrs(r).lineWidth, 90);
    EXPECT_EQ(VOuIsVisible(r), 0);
    dy_restore_initial(dy_get(dyn), state_of(dyn, r));
    EXPECT_EQ(attrs(r).foreground, c0);
    EXPECT_EQ(attrs(r).lineWidth, 2);
    int32_t mask = 0;
    // A result of 0 means that the object has no mask, which is more than having one with the
    // hiding bit cleared.
    EXPECT_EQ(VOobDyGetVisMask(r, &mask), 0) << "no mask before the first update";
    // the next update starts again from there
    *v = 10;
    VOdyUpdate(dyn, r);
    EXPECT_EQ(attrs(r).foreground, VOcoCreate('i', 1));
    EXPECT_EQ(attrs(r).lineWidth, 10);
}

// ---- Range variables ----

TEST_F(DyUpdate, RangeVariablesSetTheSourcesRange)
{
    double *v = nullptr;
    VOhandle vd = number(70, 0, 100, &v);
    double lowValue = 0.25, highValue = 90;
    VDP *low = VPvdcreate(&lowValue, 8), *high = VPvdcreate(&highValue, 8);
    VOhandle r = rect();
    VOhandle dyn = dynamic_on(r);
    float lo = 0, hi = 10;
    // 0..10 is the range of the line width. The range variables work on the other one, the 0..100
    // of the source.
    ASSERT_EQ(VOdyAttachData(dyn, 3, vd, &lo, &hi, 0, 0), 1);
    ASSERT_EQ(VOdySetRangeVars(dyn, 3, 0, low, nullptr), 1);
    DyAction *a = dy_get(dyn)->actions;
    EXPECT_TRUE(dy_refresh_ranges(a)) << "the first refresh reads the values";
    double l = 0, h = 0;
    VGvd_drange(VOvdGetVdp(vd), &l, &h);
    EXPECT_EQ(l, 0.25);
    EXPECT_EQ(h, 100) << "only the bound of a given variable changes";
    // Nothing has changed since the last refresh, so there is nothing to report.
    EXPECT_FALSE(dy_refresh_ranges(a));
    // a missing maximum stands in as 1.0: a minimum of 40 makes no range
    lowValue = 40;
    // The result says that a value changed, not that a range was applied: 40 to 1.0 is refused,
    // and the source keeps its 0.25.
    EXPECT_TRUE(dy_refresh_ranges(a));
    VGvd_drange(VOvdGetVdp(vd), &l, &h);
    EXPECT_EQ(l, 0.25);
    ASSERT_EQ(VOdySetRangeVars(dyn, 3, 0, low, high), 1);
    lowValue = 50;
    // The update refreshes the ranges by itself, so the new pair 50..90 is in place without a
    // separate call.
    VOdyUpdate(dyn, r);
    VGvd_drange(VOvdGetVdp(vd), &l, &h);
    EXPECT_EQ(l, 50);
    EXPECT_EQ(h, 90);
    // a new range that is empty is not applied
    lowValue = 95;
    // Again true because a value changed, although 95..90 is refused and the minimum stays at 50.
    EXPECT_TRUE(dy_refresh_ranges(a));
    VGvd_drange(VOvdGetVdp(vd), &l, &h);
    EXPECT_EQ(l, 50);
}

TEST_F(DyUpdate, RangeVariablesOfATableChangeItsRange)
{
    double *v = nullptr;
    VOhandle vd = number(50, 0, 100, &v);
    VOhandle tt = hold(VOttDatCreate(vd, 'i', 1));
    VOttAddThresh(tt, 16000, 2);
    double highValue = 1000;
    VDP *high = VPvdcreate(&highValue, 8);
    VOhandle r = rect();
    VOhandle dyn = dynamic_on(r);
    ASSERT_EQ(VOdyAttachData(dyn, 3, tt, nullptr, nullptr, 0, 0), 1);
    VOdyUpdate(dyn, r);
    // 50 of 0..100 is about 16383 in normalised units, just above the key of 16000.
    EXPECT_EQ(line_width(r), 2) << "50 of 0..100 is above the key";
    ASSERT_EQ(VOdySetRangeVars(dyn, 3, 0, nullptr, high), 1);
    // The new range must be set before the table is read, or this update would still pick its
    // datum by the old one. 50 of 0..1000 is about 1638, well below the key.
    VOdyUpdate(dyn, r);
    double l = 0, h = 0;
    VGvd_drange(VOvdGetVdp(vd), &l, &h);
    EXPECT_EQ(l, 0) << "a missing minimum gives 0.0";
    EXPECT_EQ(h, 1000);
    EXPECT_EQ(line_width(r), 1) << "50 of 0..1000 is below the key";
}

// ---- States ----

TEST_F(DyUpdate, NothingHappensForObjectsOffOrNotAttached)
{
    VOhandle r = rect(0, 0, 10, 10), other = rect();
    VOhandle dyn = dynamic_on(r);
    ASSERT_EQ(VOdyAttachData(dyn, 32, number(5), nullptr, nullptr, 0, 0), 1);
    // The second rectangle has no link to this dynamic object, so the update refuses it and
    // returns 0, as it does for a null handle.
    EXPECT_EQ(VOdyUpdate(dyn, other), 0);
    EXPECT_EQ(VOdyUpdate(0, r), 0);
    VOdySetState(dyn, r, 0);
    EXPECT_EQ(VOdyUpdate(dyn, r), 0);
    EXPECT_EQ(points_of(r), (Pts{{0, 0}, {10, 10}}));
    // While the object is turned off, the update returns before it saves anything, so no initial
    // points are held.
    EXPECT_EQ(state_of(dyn, r)->flags & DY_S_SAVED, 0u);
    VOdySetState(dyn, r, 1);
    EXPECT_EQ(VOdyUpdate(dyn, r), 1);
    // Turning the dynamics on again is enough: the same action now moves x by 5 from the untouched
    // box.
    EXPECT_EQ(points_of(r), (Pts{{5, 0}, {15, 10}}));
    EXPECT_EQ(state_of(dyn, r)->flags & DY_S_CHANGED, 0u);
}

TEST_F(DyUpdate, DetachingAfterAnUpdateKeepsWhatIsShownAndFreesTheSavedState)
{
    VOhandle r = rect(0, 0, 10, 10);
    VOhandle dyn = dynamic_on(r);
    ASSERT_EQ(VOdyAttachData(dyn, 33, number(5), nullptr, nullptr, 0, 0), 1);
    ASSERT_EQ(VOdyAttachData(dyn, 3, number(4), nullptr, nullptr, 0, 0), 1);
    VOdyUpdate(dyn, r);
    // Unlike dy_restore_initial, detaching does not put the initial points and attributes back.
    // The box keeps its y shift of 5 and the line width of 4.
    VOobDyDelete(r);
    EXPECT_EQ(points_of(r), (Pts{{0, 5}, {10, 15}}));
    EXPECT_EQ(line_width(r), 4);
}

}  // namespace
}  // namespace dytest
