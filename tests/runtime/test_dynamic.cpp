// Dynamic objects: the record and its defaults, attaching actions (kinds
// held once or per source, the proportional fills, refusals), reordering,
// the per-action settings, the support matrix and kind names, attached
// objects and their states, the visibility mask, sharing through the
// "V_Dyn_Key" slot, cloning, the stored form in both stream forms and
// releases, and damaged streams.
#include "dynamic_fixture.h"

#include "qn_config.h"
#include "qn_datagroup.h"
#include "qn_datasource.h"
#include "qn_fcncall.h"
#include "qn_view.h"
#include "qn_objutil.h"
#include "qn_select.h"
#include "qn_sprintf.h"
#include "qn_string.h"

namespace dytest {
namespace {

using DynamicObject = DynamicFixture;

// ---- The record ----

TEST_F(DynamicObject, NewObjectHasTheDefaults)
{
    // VOdyStatistic(99) goes up by one with the create below and comes back after the release, so
    // the test works with the difference and does not care how many dynamic objects earlier tests
    // left alive.
    int32_t before = VOdyStatistic(99);
    VOhandle dyn = VOdyCreate();
    ASSERT_NE(dyn, 0u);
    EXPECT_EQ(VOobType(dyn), VO_DYNAMIC);
    // A handle is used here as the address of its record: the cast turns the number into a
    // pointer, and the first byte of a dynamic object's record must read '%'.
    EXPECT_EQ(*reinterpret_cast<const uint8_t *>((uintptr_t)dyn), '%');
    EXPECT_EQ(VOdyValid(dyn), 1);
    EXPECT_EQ(VOdyStatistic(99), before + 1);
    EXPECT_EQ(VOdyStatistic(0), 0);
    EXPECT_EQ(VOdyGetEraseMethod(dyn), 3);
    EXPECT_EQ(VOdyGetEraseColor(dyn), VO_NO_COLOR);
    EXPECT_EQ(VOdyGetDefaultRefPoint(dyn), 16);
    EXPECT_EQ(VOdyGetAction(dyn, 0), 0);
    EXPECT_EQ(VOdyGetNumParents(dyn), 0);
    EXPECT_EQ(VOdyGetVisibility(dyn), 1);
    // No object was attached, so there is no last detach to end this dynamic object. dy_free
    // releases it directly, after which the handle is no longer valid and the count is back at its
    // old value.
    dy_free(dyn);
    EXPECT_EQ(VOdyValid(dyn), 0);
    EXPECT_EQ(VOdyStatistic(99), before);
}

// Checks both ends of the range: 0 and 8 lie just outside it and 7 is the last value inside. A
// refused value must also leave the stored method alone, so 3, the default, is read back after
// each refusal.
TEST_F(DynamicObject, EraseMethodsOutsideOneToSevenAreRefused)
{
    VOhandle r = rect();
    VOhandle dyn = dynamic_on(r);
    for (int m : {0, 8, -1}) {
        EXPECT_EQ(VOdySetEraseMethod(dyn, m), 0) << m;
        EXPECT_EQ(VOdyGetEraseMethod(dyn), 3);
    }
    EXPECT_EQ(VOdySetEraseMethod(dyn, 7), 1);
    EXPECT_EQ(VOdyGetEraseMethod(dyn), 7);
    // VO_NO_COLOR is accepted like a real colour and takes the place of the one set before, which
    // is how an erase colour is removed again.
    VOhandle c = VOcoCreate('i', 5);
    EXPECT_EQ(VOdySetEraseColor(dyn, c), 1);
    EXPECT_EQ(VOdyGetEraseColor(dyn), c);
    EXPECT_EQ(VOdySetEraseColor(dyn, VO_NO_COLOR), 1);
    EXPECT_EQ(VOdyGetEraseColor(dyn), VO_NO_COLOR);
}

// ---- Actions ----

TEST_F(DynamicObject, AttachingKeepsOneActionPerKindOrPerSource)
{
    // One row of attachments replayed in order on a fresh dynamic object, and the action list that
    // must remain. The second number of each pair is an index into src, so that the table can be
    // written without handles.
    struct Case {
        const char *what;
        std::vector<std::pair<int, int>> attach;     // kind, source number
        std::vector<std::pair<int, int>> expect;     // kind, source number
    };
    // In the row where a fill keeps its place, kinds 3, 43 and 4 are attached, then 40 with source
    // 1. The fills share one entry, so 40 takes over the second position held by 43 instead of
    // going to the end, which gives 3, 40, 4.
    const Case cases[] = {
        {"line width is held once", {{3, 0}, {3, 1}}, {{3, 1}}},
        {"rel move x accumulates", {{32, 0}, {32, 1}}, {{32, 0}, {32, 1}}},
        {"rel move x, same source twice", {{32, 0}, {32, 0}}, {{32, 0}}},
        {"the fills count as one", {{40, 0}, {41, 1}}, {{41, 1}}},
        {"a fill keeps its place", {{3, 0}, {43, 0}, {4, 1}, {40, 1}}, {{3, 0}, {40, 1}, {4, 1}}},
        {"scales accumulate per source", {{36, 0}, {37, 0}, {36, 1}}, {{36, 0}, {37, 0}, {36, 1}}},
    };
    // Both sources serve every row. That works because each row's dynamic object is gone at the
    // end of its turn and no action of an earlier row is left on them.
    VOhandle src[2] = {number(1), number(2)};
    for (const Case &c : cases) {
        VOhandle r = rect();
        VOhandle dyn = dynamic_on(r);
        for (auto &a : c.attach)
            EXPECT_EQ(VOdyAttachData(dyn, a.first, src[a.second], nullptr, nullptr, 0, 0), 1)
                << c.what;
        // Index 0 of VOdyGetAction asks for the number of actions, while 1 and up give the kind at
        // that position. The loop therefore starts at 1 and includes the count.
        std::vector<std::pair<int, int>> got;
        for (int32_t i = 1; i <= VOdyGetAction(dyn, 0); i++) {
            int kind = VOdyGetAction(dyn, i);
            // the n-th action of its kind
            int32_t nth = 0;
            // VOdyGetDataObj wants a rank within the kind, not a position in the list. With kinds
            // 36, 37, 36 the third position counts two matches up to itself, so its source is
            // asked for as the second action of kind 36.
            for (int32_t j = 1; j <= i; j++)
                nth += VOdyGetAction(dyn, j) == kind;
            VOhandle s = VOdyGetDataObj(dyn, kind, nth);
            got.push_back({kind, s == src[1] ? 1 : 0});
        }
        EXPECT_EQ(got, c.expect) << c.what;
        VOobDyDelete(r);
        EXPECT_EQ(VOdyValid(dyn), 0) << c.what;
    }
}

// Follows the reference count and the parent link of a shared source separately. Each action adds
// one reference, so the count goes 1, 3 and back to 1, whereas the parent link is a single one
// that must last until the last action using the source is detached.
TEST_F(DynamicObject, SourcesKeepTheDynamicObjectAsParentWhileAnActionUsesThem)
{
    VOhandle vd = number(3);
    VOhandle r = rect();
    VOhandle dyn = dynamic_on(r);
    EXPECT_EQ(VOvdRefCount(vd), 1);
    ASSERT_EQ(VOdyAttachData(dyn, 32, vd, nullptr, nullptr, 0, 0), 1);
    ASSERT_EQ(VOdyAttachData(dyn, 33, vd, nullptr, nullptr, 0, 0), 1);
    EXPECT_EQ(VOvdRefCount(vd), 3);
    EXPECT_EQ(VOvdGetParent(vd), dyn);
    // A source of 0 leaves the choice to the kind: the one action of kind 32 is found although its
    // source is vd. The call for kind 33 names the source instead, and both ways must release the
    // reference.
    EXPECT_EQ(VOdyDetachData(dyn, 32, 0), 1);
    EXPECT_EQ(VOvdGetParent(vd), dyn) << "the Rel Move Y still uses it";
    EXPECT_EQ(VOdyDetachData(dyn, 33, vd), 1);
    EXPECT_EQ(VOvdGetParent(vd), 0u);
    EXPECT_EQ(VOvdRefCount(vd), 1);
    // The action went with the call before, so a repeated detach finds nothing and answers 0
    // without touching the count again.
    EXPECT_EQ(VOdyDetachData(dyn, 33, vd), 0);
}

// Every row must be turned down whole. The rows share one dynamic object, so an action left behind
// by one refusal would also show up in the action count of the rows after it.
TEST_F(DynamicObject, AttachRefusesSourcesAndPartsThatDoNotFitTheKind)
{
    VOhandle vd = number(1);
    VOhandle floats = hold(VOttDatCreate(vd, 'f', 0));
    VOhandle colours = object_table(vd, VOcoCreate('i', 1));
    VOhandle pt = hold(VOptCreate('w', 1, 1, 0));
    VOhandle poly = polygon({{0, 0}, {10, 0}});
    VOhandle r = rect();
    // A zero in source, refPoint or path means that the part is not given. Some rows fail because
    // a needed source is missing, others because the object given is of the wrong type.
    struct Case {
        const char *what;
        int kind;
        VOhandle source, refPoint, path;
    };
    const Case cases[] = {
        {"fore colour from a variable", 1, vd, 0, 0},
        {"fore colour from a table of floats", 1, floats, 0, 0},
        {"back colour without a source", 2, 0, 0, 0},
        {"subdrawing from a variable", 39, vd, 0, 0},
        {"text from a table", 44, colours, 0, 0},
        {"text without a source", 44, 0, 0, 0},
        {"a point as source", 3, pt, 0, 0},
        {"rotate about a polygon", 30, vd, poly, 0},
        {"scale about a rectangle", 36, vd, r, 0},
        {"path move along a point", 31, vd, 0, pt},
        {"path move about a polygon", 31, vd, poly, poly},
    };
    VOhandle dyn = dynamic_on(r);
    for (const Case &c : cases) {
        EXPECT_EQ(VOdyAttachData(dyn, c.kind, c.source, nullptr, nullptr, c.refPoint, c.path), 0)
            << c.what;
        EXPECT_EQ(VOdyGetAction(dyn, 0), 0) << c.what;
    }
    // What does fit.
    EXPECT_EQ(VOdyAttachData(dyn, 1, colours, nullptr, nullptr, 0, 0), 1);
    // The path move takes a point as reference and a polygon as path. The refused rows above have
    // a point as the path, or a polygon in both places, so this call shows that the right
    // combination does pass.
    EXPECT_EQ(VOdyAttachData(dyn, 31, vd, nullptr, nullptr, pt, poly), 1);
    EXPECT_EQ(VOdyAttachData(dyn, 44, vd, nullptr, nullptr, 0, 0), 1);
    EXPECT_EQ(VOdyGetAction(dyn, 0), 3);
}

// Covers replacing an action by one that uses the same parts. The action has the sole reference to
// them, so letting the old parts go before taking the new ones would bring their counts from 1 to
// 0 and free them in the middle of the call.
TEST_F(DynamicObject, AttachingAgainWithTheSamePartsKeepsThem)
{
    // Parts that only the action holds, given once more.
    VOhandle vd = number(1);
    VOhandle r = rect();
    VOhandle dyn = dynamic_on(r);
    VOhandle pt = VOptCreate('w', 1, 1, 0);
    VOhandle poly = VOpyCreate(VOptCreate('w', 0, 0, 0), VOptCreate('w', 9, 9, 0), nullptr);
    ASSERT_EQ(VOdyAttachData(dyn, 31, vd, nullptr, nullptr, pt, poly), 1);
    ASSERT_EQ(VOdyAttachData(dyn, 31, vd, nullptr, nullptr, pt, poly), 1);
    EXPECT_EQ(VOptRefCount(pt), 1);
    EXPECT_EQ(VOpyRefCount(poly), 1);
    // A different source still replaces the path move rather than adding a second one, since that
    // kind is held once. The point and the polygon pass from the old action to the new one and
    // their counts stay at 1.
    ASSERT_EQ(VOdyAttachData(dyn, 31, number(2), nullptr, nullptr, pt, poly), 1);
    EXPECT_EQ(VOdyGetAction(dyn, 0), 1);
    EXPECT_EQ(VOdyGetRefPoint(dyn, 31, 0), pt);
    EXPECT_EQ(VOdyGetPath(dyn, 31, 0), poly);
    EXPECT_EQ(VOptRefCount(pt), 1);
    EXPECT_EQ(VOvdRefCount(vd), 1) << "the first source was let go";
}

// Attaches six actions and compares their flag words, so a flag missing and a flag too many both
// fail. The list is walked from its head, so the expected values stand in the order of attachment.
TEST_F(DynamicObject, ActionFlagsFollowSourceAndKind)
{
    VOhandle vd = number(1);
    VOhandle tt = object_table(vd, VOcoCreate('i', 1));
    VOhandle ints = hold(VOttDatCreate(vd, 'i', 7));
    VOhandle poly = polygon({{0, 0}, {10, 0}});
    VOhandle pt = hold(VOptCreate('w', 1, 1, 0));
    VOhandle r = rect();
    VOhandle dyn = dynamic_on(r);
    float lo = 5, hi = 9;
    // The range pointers work in both directions: the path move ignores the 5 and 9 handed in,
    // writes 0 and 1 through the pointers and is still flagged as having a range.
    ASSERT_EQ(VOdyAttachData(dyn, 31, vd, &lo, &hi, pt, poly), 1);
    EXPECT_EQ(lo, 0.0f) << "path move hands back its range";
    EXPECT_EQ(hi, 1.0f);
    ASSERT_EQ(VOdyAttachData(dyn, 1, tt, nullptr, nullptr, 0, 0), 1);
    ASSERT_EQ(VOdyAttachData(dyn, 3, ints, nullptr, nullptr, 0, 0), 1);
    float a = 2, b = 4;
    ASSERT_EQ(VOdyAttachData(dyn, 4, vd, &a, &b, 0, 0), 1);
    // The text action gets the same bounds as the line type action before it, but its expected
    // flags lack DY_A_RANGE: the call succeeds and the range is dropped.
    ASSERT_EQ(VOdyAttachData(dyn, 44, vd, &a, &b, 0, 0), 1);
    ASSERT_EQ(VOdyAttachData(dyn, 32, vd, nullptr, nullptr, pt, 0), 1);
    std::vector<uint32_t> flags;
    for (DyAction *x = dy_get(dyn)->actions; x; x = x->next)
        flags.push_back(x->flags);
    const std::vector<uint32_t> expect = {
        DY_A_VD | DY_A_PATH | DY_A_REFPOINT | DY_A_RANGE,
        DY_A_TABLE | DY_A_DIRECT,
        DY_A_TABLE,
        DY_A_VD | DY_A_RANGE,
        DY_A_VD | DY_A_TEXT,
        DY_A_VD | DY_A_REFPOINT,
    };
    EXPECT_EQ(flags, expect);
    // The kinds word of the dynamic object sums up its actions by group. Moves and the path move
    // count as geometry, colours and line settings as attributes, so this mixture must set both
    // bits.
    EXPECT_EQ(dy_get(dyn)->kinds, DY_K_GEOMETRY | DY_K_ATTRIBUTE);
    float gl = -1, gh = -1;
    EXPECT_EQ(VOdyGetRange(dyn, 4, 0, &gl, &gh), 1);
    EXPECT_EQ(gl, 2.0f);
    EXPECT_EQ(gh, 4.0f);
    // The query answers 1 for an action without a range too. gl and gh still hold 2 and 4 from the
    // call before, so the zeros prove that the outputs are written and not left alone.
    EXPECT_EQ(VOdyGetRange(dyn, 3, 0, &gl, &gh), 1);
    EXPECT_EQ(gl, 0.0f) << "no range set";
    EXPECT_EQ(gh, 0.0f);
}

// Moves, scales, rotation and path move are sorted among the positions they occupy, and other
// kinds stay where they are. From 3, 30, 35, 4 just the two middle entries change places, giving
// 3, 35, 30, 4.
TEST_F(DynamicObject, ReorderingPutsMovesBeforeScalesBeforeRotationBeforePathMove)
{
    struct Case {
        std::vector<int> attach;
        std::vector<int> expect;
    };
    const Case cases[] = {
        {{30, 36, 32}, {32, 36, 30}},
        {{31, 30}, {30, 31}},
        {{31, 37, 34}, {34, 37, 31}},
        {{3, 30, 35, 4}, {3, 35, 30, 4}},
        {{36, 32, 3}, {32, 36, 3}},
        {{30}, {30}},
    };
    VOhandle vd = number(1);
    VOhandle poly = polygon({{0, 0}, {10, 0}});
    for (const Case &c : cases) {
        VOhandle r = rect();
        VOhandle dyn = dynamic_on(r);
        for (int k : c.attach) {
            // A path move needs a polygon, so kind 31 gets one and the other kinds get 0. The
            // reordering runs after each attach: 31, 37, 34 passes through 31, then 37, 31, and
            // ends as 34, 37, 31.
            ASSERT_EQ(VOdyAttachData(dyn, k, vd, nullptr, nullptr, 0, k == 31 ? poly : 0), 1);
            VOdyReOrderActions(dyn);
        }
        EXPECT_EQ(kinds_of(dyn), c.expect);
        VOobDyDelete(r);
    }
}

TEST_F(DynamicObject, PerActionSettingsFindTheirAction)
{
    VOhandle vd = number(1), other = number(2);
    VOhandle poly = polygon({{0, 0}, {10, 0}}), poly2 = polygon({{5, 5}, {6, 6}});
    VOhandle pt = hold(VOptCreate('w', 1, 1, 0));
    VOhandle r = rect();
    VOhandle dyn = dynamic_on(r);
    // The path move is attached first and the move second, which is why the flag checks further
    // down look at the second entry of the list through actions->next. Changing this order would
    // make them read the wrong action.
    ASSERT_EQ(VOdyAttachData(dyn, 31, vd, nullptr, nullptr, 0, poly), 1);
    ASSERT_EQ(VOdyAttachData(dyn, 32, vd, nullptr, nullptr, 0, 0), 1);
    float lo = 1, hi = 2;
    // no action of the kind, or of that source
    EXPECT_EQ(VOdySetRange(dyn, 33, 0, &lo, &hi), 0);
    // Kind and source must both match: a Rel Move X exists, but not with this source, so the call
    // is refused. A source of 0, used elsewhere in this test, selects by kind alone.
    EXPECT_EQ(VOdySetRange(dyn, 32, other, &lo, &hi), 0);
    EXPECT_EQ(VOdySetRefPoint(dyn, 36, 0, pt), 0);
    // path move refuses ranges and range variables
    EXPECT_EQ(VOdySetRange(dyn, 31, 0, &lo, &hi), 0);
    VDP *v = VPvdcreate(nullptr, 8);
    EXPECT_EQ(VOdySetRangeVars(dyn, 31, 0, v, nullptr), 0);
    // the range of the move
    EXPECT_EQ(VOdySetRange(dyn, 32, vd, &lo, &hi), 1);
    EXPECT_TRUE(dy_get(dyn)->actions->next->flags & DY_A_RANGE);
    // A range needs both ends. Passing a null lower bound is no error: it takes the whole range
    // away and clears its flag, although an upper bound was given.
    EXPECT_EQ(VOdySetRange(dyn, 32, vd, nullptr, &hi), 1);
    EXPECT_FALSE(dy_get(dyn)->actions->next->flags & DY_A_RANGE);
    // range variables: referenced while held, set flag 0x8
    EXPECT_EQ(VOdySetRangeVars(dyn, 32, 0, v, nullptr), 1);
    // The count of 1 comes from the set just made. It also shows that the refused call on the path
    // move took no reference to the same descriptor.
    EXPECT_EQ(VGvdrefcount(v), 1);
    // gotMax starts as a non-null address that is never followed. Finding null in it afterwards
    // proves that the call wrote the output for the bound that has no variable.
    VDP *gotMin = nullptr, *gotMax = reinterpret_cast<VDP *>(1);
    EXPECT_EQ(VOdyGetRangeVars(dyn, 32, 0, &gotMin, &gotMax), 1);
    EXPECT_EQ(gotMin, v);
    EXPECT_EQ(gotMax, nullptr);
    EXPECT_EQ(VOdyGetRangeVars(dyn, 31, 0, &gotMin, &gotMax), 0);
    // paths only on the path move
    EXPECT_EQ(VOdySetPath(dyn, 32, 0, poly2), 0);
    EXPECT_EQ(VOdySetPath(dyn, 31, 0, poly2), 1);
    EXPECT_EQ(VOdyGetPath(dyn, 31, 0), poly2);
    EXPECT_EQ(VOdyGetPath(dyn, 32, 0), 0u);
    EXPECT_EQ(VOdySetPath(dyn, 31, 0, pt), 0) << "not a polygon";
    // reference points
    EXPECT_EQ(VOdySetRefPoint(dyn, 32, 0, pt), 1);
    EXPECT_EQ(VOdyGetRefPoint(dyn, 32, 0), pt);
    // Setting the point that is already held must be neutral. The count stays at 2, one for the
    // test's own hold and one for the action, and falls to 1 once the point is replaced by 0.
    EXPECT_EQ(VOdySetRefPoint(dyn, 32, 0, pt), 1);
    EXPECT_EQ(VOptRefCount(pt), 2);
    EXPECT_EQ(VOdySetRefPoint(dyn, 32, 0, 0), 1);
    EXPECT_EQ(VOdyGetRefPoint(dyn, 32, 0), 0u);
    EXPECT_EQ(VOptRefCount(pt), 1);
    EXPECT_EQ(VOpyRefCount(poly), 1) << "the old path was released";
    VOobDyDelete(r);
    EXPECT_EQ(VOdyValid(dyn), 0);
    EXPECT_EQ(VOpyRefCount(poly2), 1);
}

// No format is stored until one is set, and setting null stores a default chosen from the type of
// the variable. Asking before and after tells the two states apart: null at first, then for
// example %f for a double.
TEST_F(DynamicObject, TextFormatDefaultsByTheVariablesType)
{
    struct Case {
        const char *what;
        VOhandle vd;
        const char *format;
        const char *expect;
    };
    const Case cases[] = {
        {"double", number(1.5), nullptr, "%f"},
        {"integer", integer(3, 0, 10), nullptr, "%d"},
        {"text", text("abc"), nullptr, "%s"},
        {"given", number(1.5), "%.1f m", "%.1f m"},
    };
    for (const Case &c : cases) {
        VOhandle r = rect();
        VOhandle dyn = dynamic_on(r);
        ASSERT_EQ(VOdyAttachData(dyn, 44, c.vd, nullptr, nullptr, 0, 0), 1);
        EXPECT_EQ(VOdyGetTextFormat(dyn, 44), nullptr);
        EXPECT_EQ(VOdySetTextFormat(dyn, 44, c.format), 1) << c.what;
        ASSERT_NE(VOdyGetTextFormat(dyn, 44), nullptr);
        EXPECT_STREQ(VOdyGetTextFormat(dyn, 44), c.expect) << c.what;
        // Formats belong to the text action. Setting one for kind 3 is refused, and asking for one
        // gives null.
        EXPECT_EQ(VOdySetTextFormat(dyn, 3, "%d"), 0);
        EXPECT_EQ(VOdyGetTextFormat(dyn, 3), nullptr);
        VOobDyDelete(r);
    }
}

// Having a name and being supported are separate questions: 27 and 46 give the text for unnamed
// kinds here, yet the support matrix test expects 1 for a rectangle with 27 and for a line with
// 46.
TEST_F(DynamicObject, KindNames)
{
    const std::pair<int, const char *> cases[] = {
        {1, "Fore Color"}, {4, "Line Type "}, {10, "Arc Dir   "}, {31, "Path Move "},
        {36, "Scale     "}, {39, "Subdrawing"}, {41, "Fill Up   "}, {44, "Text      "},
        {45, "Visible   "}, {46, "non-enabled type"}, {27, "non-enabled type"},
        {5, "non-enabled type"}, {0, "non-enabled type"}, {-3, "non-enabled type"},
    };
    for (auto &c : cases)
        EXPECT_STREQ(MOdyTypStr(c.first), c.second) << c.first;
    // Real names are padded with blanks to ten characters, so they line up in columns. The answer
    // for unnamed kinds has sixteen characters and is left out of the length check.
    for (auto &c : cases) {
        if (std::string(c.second) != "non-enabled type") {
            EXPECT_EQ(strlen(MOdyTypStr(c.first)), 10u) << c.first;
        }
    }
}

// Support depends on the object type and the kind together: rotation (30) suits a line but not a
// text, and kind 11 suits a polygon but not a rectangle. A point, a null object and the kinds 0
// and 99 answer 0 instead of failing.
TEST_F(DynamicObject, SupportMatrix)
{
    VOhandle r = rect();
    VOhandle ln = hold(VOlnCreate(VOptCreate('w', 0, 0, 0), VOptCreate('w', 1, 1, 0), nullptr));
    VOhandle tx = hold(VOtxCreate("t", VOptCreate('w', 0, 0, 0), nullptr));
    VOhandle py = polygon({{0, 0}, {10, 0}, {5, 5}});
    VOhandle pt = hold(VOptCreate('w', 0, 0, 0));
    struct Case {
        VOhandle ob;
        int kind;
        int expect;
    };
    const Case cases[] = {
        {ln, 2, 0},  {ln, 1, 1},  {ln, 30, 1}, {ln, 44, 0}, {ln, 46, 1},
        {tx, 30, 0}, {tx, 31, 1}, {tx, 36, 0}, {tx, 44, 1}, {tx, 9, 1}, {tx, 39, 0},
        {r, 39, 0},  {r, 10, 0},  {r, 5, 1},   {r, 42, 1},  {r, 27, 1}, {r, 11, 0},
        {py, 11, 1}, {py, 10, 0}, {r, 12, 0},  {r, 0, 0},   {r, 99, 0}, {pt, 1, 0},
        {0, 1, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VOobDyIsSupported(c.ob, c.kind), c.expect)
            << "type " << VOobType(c.ob) << " kind " << c.kind;
}

// ---- Attached objects ----

TEST_F(DynamicObject, DetachingTheLastObjectFreesTheDynamicObject)
{
    // Two objects share one dynamic object, whose lifetime follows its attached objects: it
    // survives the removal from a and goes with the removal from b. Its action's reference to the
    // source goes at the same moment.
    VOhandle a = rect(), b = rect();
    VOhandle vd = number(1);
    int32_t before = VOdyStatistic(99);
    VOhandle dyn = VOdyCreate();
    ASSERT_EQ(VOdyAttachData(dyn, 32, vd, nullptr, nullptr, 0, 0), 1);
    EXPECT_NE(VOobDySet(a, dyn), 0);
    // Setting the dynamic object that the rectangle already has gives back its handle and attaches
    // nothing more. The parent count of 2 after b is added depends on that.
    EXPECT_EQ(VOobDySet(a, dyn), (int32_t)dyn) << "held already";
    EXPECT_NE(VOobDySet(b, dyn), 0);
    EXPECT_EQ(VOdyGetNumParents(dyn), 2);
    EXPECT_EQ(VOobDyGet(a), dyn);
    EXPECT_EQ(VOdyDetachObject(dyn, rect()), 0) << "not attached";
    EXPECT_EQ(VOdyDetachObject(dyn, 0), 0);
    VOobDyDelete(a);
    EXPECT_EQ(VOobDyGet(a), 0u);
    EXPECT_EQ(VOdyValid(dyn), 1);
    EXPECT_EQ(VOdyGetNumParents(dyn), 1);
    EXPECT_EQ(VOvdRefCount(vd), 2);
    VOobDyDelete(b);
    EXPECT_EQ(VOdyValid(dyn), 0);
    EXPECT_EQ(VOdyStatistic(99), before);
    EXPECT_EQ(VOvdRefCount(vd), 1) << "the action's source was released";
}

TEST_F(DynamicObject, SettingAnotherDynamicObjectReplacesTheFirst)
{
    VOhandle r = rect();
    VOhandle first = dynamic_on(r);
    VOhandle second = VOdyCreate();
    // Putting the second dynamic object on r takes r away from the first, which then has no object
    // left and is freed. The handle in first is stale from here on and good for the validity check
    // alone.
    EXPECT_NE(VOobDySet(r, second), 0);
    EXPECT_EQ(VOdyValid(first), 0) << "its only object left it";
    EXPECT_EQ(VOobDyGet(r), second);
    EXPECT_EQ(VOdyGetNumParents(second), 1);
    // The refusal must come before the present dynamic object is let go, otherwise a wrong
    // argument would strip the rectangle. The next line checks that second is still in place.
    EXPECT_EQ(VOobDySet(r, rect()), 0) << "not a dynamic object";
    EXPECT_EQ(VOobDyGet(r), second);
}

TEST_F(DynamicObject, FreeingAnObjectDetachesIt)
{
    // This rectangle is created directly instead of through rect(), so that the dereference below
    // really frees it. A further hold would keep it alive and attached.
    VOhandle a = VOreCreate(VOptCreate('w', 0, 0, 0), VOptCreate('w', 2, 2, 0), nullptr);
    VOhandle b = rect();
    VOhandle dyn = dynamic_on(a);
    EXPECT_NE(VOobDySet(b, dyn), 0);
    VOobDereference(a);
    EXPECT_EQ(VOdyGetNumParents(dyn), 1);
    std::vector<VOhandle> seen;
    // The walk takes a plain function and one integer argument. The lambda therefore captures
    // nothing and gets the address of the vector through that integer; returning 0 lets the walk
    // go on to the next object.
    VOdyParentTraverse(
        dyn,
        [](VOhandle ob, intptr_t arg) -> int32_t {
            reinterpret_cast<std::vector<VOhandle> *>(arg)->push_back(ob);
            return 0;
        },
        reinterpret_cast<intptr_t>(&seen));
    EXPECT_EQ(seen, std::vector<VOhandle>{b});
}

TEST_F(DynamicObject, ObjectsFreedWithoutBeingDetachedAreDropped)
{
    // Attached without a slot (as a damaged stream can leave it), then
    // freed: the state goes at the next detach, save or collection.
    VOhandle keep = rect();
    VOhandle gone = VOreCreate(VOptCreate('w', 0, 0, 0), VOptCreate('w', 2, 2, 0), nullptr);
    VOhandle dyn = dynamic_on(keep);
    // Attaching from this side adds a state to the dynamic object but puts no slot on the
    // rectangle. When the rectangle is freed, nothing leads from it back to the dynamic object, so
    // the count below still reads 2.
    VOdyAttachObject(dyn, gone);
    VOobDereference(gone);
    EXPECT_EQ(VOdyGetNumParents(dyn), 2);
    // The bytes written are not used. Saving is done for its side effect: it drops the state of
    // the freed rectangle, and the count goes from 2 to 1.
    write_stream('w', [&](VOhandle sm) { VOobSave(dyn, sm); });
    EXPECT_EQ(VOdyGetNumParents(dyn), 1);
    VOhandle lone = VOdyCreate();
    VOhandle gone2 = VOreCreate(VOptCreate('w', 0, 0, 0), VOptCreate('w', 2, 2, 0), nullptr);
    VOdyAttachObject(lone, gone2);
    VOobDereference(gone2);
    // The one state of lone belongs to a freed rectangle, so the collection frees that dynamic
    // object and reports 1. The other one has a living object and must stay.
    EXPECT_EQ(dy_collect_unattached(), 1);
    EXPECT_EQ(VOdyValid(lone), 0);
    EXPECT_EQ(VOdyValid(dyn), 1);
}

TEST_F(DynamicObject, StatesFollowOnAndOff)
{
    VOhandle a = rect(), b = rect();
    VOhandle dyn = dynamic_on(a);
    // The state argument has the opposite sense to that of VOdySetState: 1 here attaches b
    // switched off, as the flags below show, whereas VOdySetState uses 0 for off and 1 for on.
    EXPECT_EQ(VOdyAttachObjectWithState(dyn, b, 1), dyn);
    EXPECT_EQ(VOdyAttachObjectWithState(dyn, b, 0), dyn) << "attached already: unchanged";
    EXPECT_EQ(state_of(dyn, a)->flags, DY_S_CHANGED);
    EXPECT_EQ(state_of(dyn, b)->flags, DY_S_CHANGED | DY_S_OFF);
    // off while changed: forced change
    EXPECT_EQ(VOdySetState(dyn, a, 0), 1);
    EXPECT_EQ(state_of(dyn, a)->flags, DY_S_CHANGED | DY_S_OFF | DY_S_FORCED);
    // on: off cleared, changed set
    state_of(dyn, b)->flags &= ~DY_S_CHANGED;
    // An object of 0 addresses all attached objects at once, so both rectangles lose their off bit
    // through this single call.
    EXPECT_EQ(VOdySetState(dyn, 0, 1), 1);
    EXPECT_EQ(state_of(dyn, b)->flags, DY_S_CHANGED);
    EXPECT_EQ(state_of(dyn, a)->flags & DY_S_OFF, 0u);
    VOdyDetachObject(dyn, b);
}

TEST_F(DynamicObject, VisibilityMaskSlot)
{
    // One call of a sequence made on the same rectangle. Steps build on each other, so a row
    // cannot be reordered without working out its results again.
    struct Step {
        int32_t set;
        int32_t result;     // mask afterwards, -1: no slot
    };
    const std::vector<std::vector<Step>> cases = {
        {{(int32_t)0x80000000u, -1}},
        {{0x3FFFFFFF, -1}},
        {{0x40000000, 0x40000000}, {(int32_t)0x80000000u, -1}},
        {{5, 5}, {0x40000000, 0x40000005}, {(int32_t)0x80000000u, 5}, {0, -1}},
        {{7, 7}, {9, 9}},
    };
    // In the fourth row, 5 is stored, 0x40000000 adds the hidden bit to give 0x40000005,
    // 0x80000000 takes that bit away and leaves 5, and 0 removes the slot. Plain values replace
    // each other: 7 followed by 9 gives 9, not the combined 15.
    for (auto &steps : cases) {
        VOhandle r = rect();
        for (const Step &s : steps) {
            VOobDySetVisMask(r, s.set);
            // The mask starts at -7, a value that no step stores, so the test can tell an
            // untouched output from a written one when the slot does not exist.
            int32_t mask = -7;
            int32_t has = VOobDyGetVisMask(r, &mask);
            if (s.result == -1) {
                EXPECT_EQ(has, 0) << std::hex << s.set;
                EXPECT_EQ(mask, -7) << "untouched";
            } else {
                EXPECT_EQ(has, 1) << std::hex << s.set;
                EXPECT_EQ(mask, s.result) << std::hex << s.set;
            }
        }
        // the object model sees the hidden bit
        VOobDySetVisMask(r, 0x40000000);
        EXPECT_EQ(VOuIsVisible(r), 0);
        VOobDyDelVisMask(r);
        EXPECT_EQ(VOuIsVisible(r), 1);
    }
}

TEST_F(DynamicObject, VisibilityFollowsAVisibleTableWhoseDatumIsZero)
{
    double *v = nullptr;
    // The variable runs from 0 to 100 and starts at 10, and v receives the address of its value so
    // that the test can change it later. At 10 the table stays on its default datum 0, and at 90
    // it passes the threshold and gives 1.
    VOhandle vd = number(10, 0, 100, &v);
    VOhandle tt = hold(VOttDatCreate(vd, 'i', 0));
    VOttAddThresh(tt, 16000, 1);
    VOhandle r = rect();
    VOhandle dyn = dynamic_on(r);
    ASSERT_EQ(VOdyAttachData(dyn, 45, tt, nullptr, nullptr, 0, 0), 1);
    VOttUpdate(tt);
    EXPECT_EQ(VOdyGetVisibility(dyn), 0);
    *v = 90;
    // Writing the value does not move the table by itself in this test: it is updated by hand
    // after each change, before the visibility is asked for again.
    VOttUpdate(tt);
    EXPECT_EQ(VOdyGetVisibility(dyn), 1);
}

// ---- Walks ----

TEST_F(DynamicObject, TraverseAndVariableWalkReachSourcesPathsAndRangeVariables)
{
    // Two walks are compared over the same actions. One visits the objects that actions use, in
    // action order with a source before its path; the other visits variable descriptors, including
    // those that belong to no object.
    VOhandle vd = number(1), vd2 = number(2);
    VOhandle poly = polygon({{0, 0}, {10, 0}});
    VOhandle r = rect();
    VOhandle dyn = dynamic_on(r);
    ASSERT_EQ(VOdyAttachData(dyn, 31, vd, nullptr, nullptr, 0, poly), 1);
    ASSERT_EQ(VOdyAttachData(dyn, 3, vd2, nullptr, nullptr, 0, 0), 1);
    VDP *lo = VPvdcreate(nullptr, 8), *hi = VPvdcreate(nullptr, 8);
    ASSERT_EQ(VOdySetRangeVars(dyn, 3, 0, lo, hi), 1);
    std::vector<VOhandle> parts;
    EXPECT_EQ(VOdyTraverse(
                  dyn,
                  [](VOhandle ob, intptr_t arg) -> int32_t {
                      reinterpret_cast<std::vector<VOhandle> *>(arg)->push_back(ob);
                      return 0;
                  },
                  reinterpret_cast<intptr_t>(&parts)),
              0);
    EXPECT_EQ(parts, (std::vector<VOhandle>{vd, poly, vd2}));
    std::vector<std::pair<VOhandle, VDP *>> seen;
    auto collect = [](VOhandle ob, VDP *vdp, void *data) -> int32_t {
        static_cast<std::vector<std::pair<VOhandle, VDP *>> *>(data)->push_back({ob, vdp});
        return 0;
    };
    EXPECT_EQ(VOdyForEachVdp(dyn, collect, &seen), 0);
    // Sources report their own descriptor under their own handle and come first. Range variables
    // have no object of their own, so they are reported after them under the handle of the dynamic
    // object.
    const std::vector<std::pair<VOhandle, VDP *>> expect = {
        {vd, VOvdGetVdp(vd)}, {vd2, VOvdGetVdp(vd2)}, {dyn, lo}, {dyn, hi}};
    EXPECT_EQ(seen, expect);
    // a non-zero answer stops the walk and is handed back
    auto stop = [](VOhandle, VDP *vdp, void *data) -> int32_t {
        return vdp == static_cast<VDP *>(data) ? 9 : 0;
    };
    // lo stands behind both sources in the walk and the descriptor of vd stands at its front. The
    // pair shows that an answer of 9 comes back from a range variable as well as from a source.
    EXPECT_EQ(VOdyForEachVdp(dyn, stop, lo), 9);
    EXPECT_EQ(VOdyForEachVdp(dyn, stop, VOvdGetVdp(vd)), 9);
}

// ---- Sharing, clones and streams ----

// A dynamic object with one action of each stored part.
struct Built {
    // The handles rich() used, kept so that a test can compare a copy or a read object with the
    // original parts. The struct owns nothing, and dyn lives as long as an object it is attached
    // to.
    VOhandle dyn, vd, tt, poly, pt, color;
};

// Supplies one well-filled dynamic object and the check for its stored form. The two belong
// together: a value changed in rich() must be changed in expect_like() too, because the numbers
// are written out in both.
class DynamicStream : public DynamicFixture {
protected:
    // Attaches to the given object a dynamic object that uses each optional part: a range, a
    // table, a reference point, a path, a text format and a range variable, plus non-default
    // settings for erasing and for the default reference point. The variable is shared by several
    // actions on purpose, to test that sharing survives.
    Built rich(VOhandle on)
    {
        Built b{};
        b.vd = number(40, 0, 100, nullptr, 8, "speed");
        b.color = VOcoCreate('i', 4);
        b.tt = object_table(b.vd, VOcoCreate('i', 1), {{100, b.color}});
        b.poly = polygon({{0, 0}, {50, 0}, {50, 50}});
        b.pt = hold(VOptCreate('w', 3, 4, 0));
        b.dyn = dynamic_on(on);
        float lo = 1.5f, hi = 7.25f;
        EXPECT_EQ(VOdyAttachData(b.dyn, 3, b.vd, &lo, &hi, 0, 0), 1);
        EXPECT_EQ(VOdyAttachData(b.dyn, 1, b.tt, nullptr, nullptr, 0, 0), 1);
        EXPECT_EQ(VOdyAttachData(b.dyn, 32, b.vd, nullptr, nullptr, b.pt, 0), 1);
        EXPECT_EQ(VOdyAttachData(b.dyn, 31, b.vd, nullptr, nullptr, 0, b.poly), 1);
        EXPECT_EQ(VOdyAttachData(b.dyn, 44, b.vd, nullptr, nullptr, 0, 0), 1);
        EXPECT_EQ(VOdySetTextFormat(b.dyn, 44, "%.1f km/h"), 1);
        VDP *rmin = VPvdcreate(nullptr, 8);
        // The descriptor gets the range -5 to 5 as a mark, by which a read or copied range
        // variable can be recognised although it is a different descriptor.
        VPvd_drange(rmin, -5, 5);
        EXPECT_EQ(VOdySetRangeVars(b.dyn, 32, 0, rmin, nullptr), 1);
        VOdySetEraseMethod(b.dyn, 6);
        VOdySetEraseColor(b.dyn, VOcoCreate('i', 9));
        // The two bits make 6, which differs from the 16 of a new object, so a reader that leaves
        // the default in place is noticed.
        VOdySetDefaultRefPoint(b.dyn, 4 | 2);
        return b;
    }
    // Checks a read dynamic object against the one built by rich().
    void expect_like(VOhandle got, const Built &b, int32_t version)
    {
        // A failed ASSERT returns from this helper and not from the test that called it, so the
        // caller goes on with its own checks.
        ASSERT_NE(got, 0u);
        ASSERT_NE(got, b.dyn);
        EXPECT_EQ(kinds_of(got), kinds_of(b.dyn));
        EXPECT_EQ(VOdyGetEraseMethod(got), 6);
        // The erase colour is in the stream from version 24 on. A read of an older form must give
        // VO_NO_COLOR although the original has a colour.
        EXPECT_EQ(VOdyGetEraseColor(got), version >= 24 ? VOcoCreate('i', 9) : VO_NO_COLOR);
        // Below version 34 the default reference point is not carried, and the read object gets
        // 239, which is neither the 6 of the original nor the 16 of a newly created object.
        EXPECT_EQ(VOdyGetDefaultRefPoint(got), version >= 34 ? 6 : 239);
        float lo = 0, hi = 0;
        EXPECT_EQ(VOdyGetRange(got, 3, 0, &lo, &hi), 1);
        EXPECT_EQ(lo, 1.5f);
        EXPECT_EQ(hi, 7.25f);
        EXPECT_EQ(VOdyGetRange(got, 1, 0, &lo, &hi), 1);
        EXPECT_EQ(lo, 0.0f) << "stored without a range, read without one";
        EXPECT_STREQ(VOdyGetTextFormat(got, 44), "%.1f km/h");
        VOhandle path = VOdyGetPath(got, 31, 0);
        ASSERT_TRUE(VOpyValid(path));
        EXPECT_EQ(points_of(path), points_of(b.poly));
        VOhandle pt = VOdyGetRefPoint(got, 32, 0);
        ASSERT_TRUE(VOptValid(pt));
        double p[2] = {0, 0};
        VOptGet(pt, p, nullptr);
        EXPECT_EQ(p[0], 3);
        EXPECT_EQ(p[1], 4);
        VOhandle tt = VOdyGetDataObj(got, 1, 1);
        EXPECT_TRUE(VOttValid(tt));
        VOhandle vd = VOdyGetDataObj(got, 3, 1);
        EXPECT_TRUE(VOvdValid(vd));
        EXPECT_EQ(VOdyGetDataObj(got, 32, 1), vd) << "one variable shared by the actions";
        // Both pointers start at a non-null address that is never followed, so a null found later
        // was written by the call. This matters below version 34, where the action is still said
        // to have range variables but both come back null.
        VDP *rmin = reinterpret_cast<VDP *>(1), *rmax = reinterpret_cast<VDP *>(1);
        // the flag of the range is kept; the variables only from version 34
        EXPECT_EQ(VOdyGetRangeVars(got, 32, 0, &rmin, &rmax), 1);
        EXPECT_EQ(rmax, nullptr);
        if (version < 34) {
            EXPECT_EQ(rmin, nullptr);
        } else {
            ASSERT_NE(rmin, nullptr);
            double l = 0, h = 0;
            VGvd_drange(rmin, &l, &h);
            EXPECT_EQ(l, -5);
            EXPECT_EQ(h, 5);
        }
    }
};

TEST_F(DynamicStream, SharedObjectIsWrittenOnceAndSharedAgainAfterReading)
{
    // The list has versions on both sides of each change that expect_like() knows: 23 and 24 for
    // the erase colour, 33 and 34 for the default reference point and the range variable. Each is
    // tried in both stream forms.
    for (int32_t version : {132, 41, 34, 33, 25, 24, 23}) {
        for (int access : {'w', 'W'}) {
            VOhandle a = rect(0, 0, 10, 10), b = rect(20, 0, 30, 10);
            Built built = rich(a);
            EXPECT_NE(VOobDySet(b, built.dyn), 0);
            // Both rectangles and the dynamic object itself go into one stream. The body is
            // written with the first rectangle, so the later two occurrences can refer back to it,
            // and the reader must ask for the objects in this same order.
            std::string bytes = write_stream(access, [&](VOhandle sm) {
                VOobSave(a, sm);
                VOobSave(b, sm);
                VOobSave(built.dyn, sm);
            }, version);
            VOhandle ra = 0, rb = 0, rd = 0;
            Reports reports;
            read_stream(bytes, [&](VOhandle sm) {
                ra = VOobRetrieve(sm);
                rb = VOobRetrieve(sm);
                rd = VOobRetrieve(sm);
                if (ra)
                    hold(ra);
                if (rb)
                    hold(rb);
                EXPECT_EQ(vo_sm_damaged(sm), 0);
            }, version);
            EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
            ASSERT_TRUE(VOreValid(ra) && VOreValid(rb)) << version << " " << (char)access;
            VOhandle got = VOobDyGet(ra);
            EXPECT_EQ(VOobDyGet(rb), got) << version << " " << (char)access;
            EXPECT_EQ(rd, got) << "the third occurrence is the reference only";
            EXPECT_EQ(VOdyGetNumParents(got), 2);
            expect_like(got, built, version);
            // the body is in the stream once
            size_t first = bytes.find("km/h"), second = bytes.find("km/h", first + 1);
            EXPECT_NE(first, std::string::npos);
            EXPECT_EQ(second, std::string::npos);
        }
    }
}

TEST_F(DynamicStream, ReadingStartsFromTheSecondObjectAsWell)
{
    // rich() attaches a before b, while the stream is written with b first. The order of the
    // attached objects after reading therefore follows the stream and is the reverse of the
    // original.
    VOhandle a = rect(), b = rect(20, 0, 30, 10);
    Built built = rich(a);
    EXPECT_NE(VOobDySet(b, built.dyn), 0);
    // b is written first: the body is in b's slot table and lists a, which
    // the stream has not met yet
    std::string bytes = write_stream('w', [&](VOhandle sm) {
        VOobSave(b, sm);
        VOobSave(a, sm);
    });
    VOhandle rb = 0, ra = 0;
    read_stream(bytes, [&](VOhandle sm) {
        rb = hold(VOobRetrieve(sm));
        VOhandle got = VOobDyGet(rb);
        ASSERT_NE(got, 0u);
        // At this point the body has been read completely, but it counts just b as attached. The
        // entry for a is parked in the pending list, and reading a moves it over, which brings the
        // count to 2.
        EXPECT_EQ(VOdyGetNumParents(got), 1);
        EXPECT_NE(dy_get(got)->pending, nullptr) << "a waits until it is read";
        ra = hold(VOobRetrieve(sm));
        EXPECT_EQ(dy_get(got)->pending, nullptr);
    });
    VOhandle got = VOobDyGet(ra);
    EXPECT_EQ(VOobDyGet(rb), got);
    EXPECT_EQ(VOdyGetNumParents(got), 2);
    // b was attached at once, a when it was read
    EXPECT_EQ(dy_get(got)->objects->object, rb);
    EXPECT_EQ(dy_get(got)->objects->next->object, ra);
}

TEST_F(DynamicStream, OffBitIsKeptOnlyWithSaveDynState)
{
    for (bool on : {false, true}) {
        // The configuration entry points to a single byte that holds the switch. The old pointer
        // is kept and put back before the byte is freed, so that no later save reads released
        // memory.
        uint8_t *flag = static_cast<uint8_t *>(VUmalloc(1));
        *flag = on ? 1 : 0;
        void *saved = VUconfigOut[57];
        VUconfigOut[57] = flag;
        VOhandle a = rect();
        VOhandle dyn = dynamic_on(a);
        VOdySetState(dyn, a, 0);
        std::string bytes = write_stream('w', [&](VOhandle sm) { VOobSave(a, sm); });
        VOhandle ra = 0;
        read_stream(bytes, [&](VOhandle sm) { ra = hold(VOobRetrieve(sm)); });
        VOhandle got = VOobDyGet(ra);
        ASSERT_NE(got, 0u);
        EXPECT_EQ((state_of(got, ra)->flags & DY_S_OFF) != 0, on);
        EXPECT_EQ(VOdyGetEraseColor(got), VO_NO_COLOR);
        EXPECT_EQ(VOdyGetEraseMethod(got), 3);
        VUconfigOut[57] = saved;
        VUfree(flag);
    }
}

TEST_F(DynamicStream, AnObjectReadBeforeTheBodyIsNotAttached)
{
    // An object that the dynamic object lists but that does not hold it:
    // written before the body, so its slot table cannot name it.
    VOhandle a = rect();
    VOhandle dyn = VOdyCreate();
    // The attachment is made from the dynamic object's side, without a slot on a. The stream then
    // holds a body that lists a, while the stored a knows nothing of it.
    VOdyAttachObject(dyn, a);
    std::string bytes = write_stream('w', [&](VOhandle sm) {
        VOobSave(a, sm);
        VOobSave(dyn, sm);
    });
    VOdyDetachObject(dyn, a);
    VOhandle got = 0;
    read_stream(bytes, [&](VOhandle sm) {
        hold(VOobRetrieve(sm));
        got = VOobRetrieve(sm);
    });
    ASSERT_TRUE(VOdyValid(got));
    // The rectangle was read before the body that lists it, so there is nothing to wait for: the
    // entry is dropped, neither attached nor pending. With no holder at all, the dynamic object is
    // then freed by the collection.
    EXPECT_EQ(VOdyGetNumParents(got), 0);
    EXPECT_EQ(dy_get(got)->pending, nullptr);
    EXPECT_EQ(dy_collect_unattached(), 1);
    EXPECT_EQ(VOdyValid(got), 0);
}

TEST_F(DynamicStream, DamagedBodiesGiveNothingAndLeaveNothing)
{
    VOhandle a = rect();
    Built built = rich(a);
    (void)built;
    std::string bytes = write_stream('w', [&](VOhandle sm) { VOobSave(a, sm); });
    // every cut of the stream
    for (size_t n = 4; n < bytes.size(); n += 3) {
        // The cuts start after the first four bytes and go on in steps of three. What comes back
        // is not compared here; the test needs the reader to return and the results to be
        // releasable. The counts after each cut are checked in the prefix test below.
        std::string cut = bytes.substr(0, n);
        Reports reports;
        read_stream(cut, [&](VOhandle sm) {
            VOhandle ob = VOobRetrieve(sm);
            if (ob)
                hold(ob);
        });
        // A dynamic object read without its holder is not owned by anything the test holds, so it
        // is collected here before the next cut is tried.
        dy_collect_unattached();
    }
    // a kind that does not fit its source
    std::string wrong = write_stream('w', [&](VOhandle sm) {
        VOhandle dyn = VOdyCreate();
        VOdyAttachData(dyn, 3, built.tt, nullptr, nullptr, 0, 0);
        VOobSave(dyn, sm);
        dy_free(dyn);
    });
    // the Line Width from a table becomes a Text, which needs a variable
    const std::string flagsAndKind("\x01\x00\x00\x00\x03\x00", 6);
    // The pattern is four flag bytes 1, 0, 0, 0 followed by the kind as 3, 0. Its length is given
    // explicitly because a C string would end at the first zero. Offset 4 is therefore the low
    // byte of the kind, and writing 44 there changes nothing else.
    size_t at = wrong.find(flagsAndKind);
    ASSERT_NE(at, std::string::npos);
    wrong[at + 4] = 44;
    Reports reports;
    read_stream(wrong, [&](VOhandle sm) {
        EXPECT_EQ(VOobRetrieve(sm), 0u);
        EXPECT_EQ(vo_sm_damaged(sm), 1);
    });
    EXPECT_TRUE(reports.saw("does not fit its kind"));
}

// Variable descriptors on no object (the range variables of actions).
int32_t free_descriptors()
{
    // Counts the descriptors on the list by following it to its end. The list may hold entries
    // from elsewhere, so callers compare a count taken before with one taken after and do not rely
    // on the number itself.
    int32_t n = 0;
    for (VDP *v = VC_hvdlist; v; v = v->next)
        n++;
    return n;
}

// Every prefix of a stream holding a dynamic object with several actions
// (sources shared between actions, a table, a reference point, a path, a
// text format, a range variable, an erase colour and attached objects):
// a body that fails part way gives its actions, pending objects and the
// parts it read back, and nothing is freed twice. The dynamic object is
// read inside the slot table of the object it drives and on its own.
TEST_F(DynamicStream, EveryPrefixOfAStreamLeavesNothingBehind)
{
    VOhandle a = rect(), b = rect(20, 0, 30, 10);
    Built built = rich(a);
    ASSERT_NE(VOobDySet(b, built.dyn), 0);
    // The scale uses the same point as the move, and the visibility action below uses the same
    // table as the fore colour. A failed read thus has parts with more than one user to release,
    // where a wrong count would show.
    ASSERT_EQ(VOdyAttachData(built.dyn, 36, built.vd, nullptr, nullptr, built.pt, 0), 1);
    ASSERT_EQ(VOdyAttachData(built.dyn, 45, built.tt, nullptr, nullptr, 0, 0), 1);
    struct Case {
        const char *name;
        int access;
        bool bare;  // the dynamic object alone, not in a slot
    };
    const Case cases[] = {
        {"in a slot, binary", 'w', false},
        {"in a slot, text", 'W', false},
        {"on its own, binary", 'w', true},
        {"on its own, text", 'W', true},
    };
    for (const Case &c : cases) {
        std::string bytes = write_stream(c.access, [&](VOhandle sm) {
            if (c.bare) {
                VOobSave(built.dyn, sm);
            } else {
                VOobSave(a, sm);
                VOobSave(b, sm);
            }
        });
        ASSERT_GT(bytes.size(), 16u);
        size_t whole = 0;
        // The upper bound is included, so the last turn reads the complete stream. Every length is
        // tried, without steps, since a part can end at any byte.
        for (size_t n = 4; n <= bytes.size(); n++) {  // from the magic on
            Reports reports;
            // The counts are taken after the report catcher exists and before anything is read,
            // and are compared while it is still alive, so that reading alone can account for a
            // difference.
            Live before;
            int32_t descriptors = free_descriptors();
            std::vector<VOhandle> got;
            VOhandle lone = 0;
            read_stream(bytes.substr(0, n), [&](VOhandle sm) {
                // Two reads are tried for every row. The bare streams hold a single object, so
                // there the second read finds nothing and must leave nothing behind either.
                for (int i = 0; i < 2; i++) {
                    VOhandle h = VOobRetrieve(sm);
                    // The two results need different care: a rectangle is referenced and released
                    // later, while a dynamic object has no reference of its own here and is just
                    // remembered, to be let go by the collection.
                    if (VOdyValid(h))
                        lone = h;
                    else if (h)
                        got.push_back(VOobReference(h));
                }
            });
            if (!got.empty() || lone)
                whole++;
            // The rectangles must go before the collection and the comparison: while they live,
            // they and the dynamic object they hold still count as live.
            for (VOhandle h : got)
                VOobDereference(h);
            // A dynamic object read on its own has no holder: its objects
            // stay pending (the stream never holds them), and only the
            // collection of unattached dynamic objects lets it go. A body
            // that failed has nothing left for the collection to find.
            if (lone) {
                EXPECT_NE(dy_get(lone)->pending, nullptr);
            }
            // For a bare object the collection must find exactly that one. For every other result
            // 0 is expected, because the rectangles took their dynamic object with them and a
            // failed body must have cleaned up after itself.
            EXPECT_EQ(dy_collect_unattached(), lone ? 1 : 0) << c.name << ", cut at " << n;
            EXPECT_EQ(Live(), before) << c.name << ", cut at " << n << " of " << bytes.size();
            EXPECT_EQ(free_descriptors(), descriptors) << c.name << ", cut at " << n;
        }
        // Guards against an empty success: if every prefix failed to read, including the full
        // length, the leak checks would pass without having tested a finished object.
        EXPECT_GT(whole, 0u) << c.name << ": the whole stream reads";
    }
}

TEST_F(DynamicStream, CloningAnObjectClonesItsDynamics)
{
    VOhandle a = rect();
    Built built = rich(a);
    VOhandle copy = hold(VOobClone(a));
    VOhandle got = VOobDyGet(copy);
    ASSERT_TRUE(VOdyValid(got));
    EXPECT_NE(got, built.dyn);
    EXPECT_EQ(VOdyGetNumParents(got), 1);
    // The copy gets a dynamic object of its own rather than joining the original's, so each of the
    // two has one attached object.
    EXPECT_EQ(VOdyGetNumParents(built.dyn), 1);
    EXPECT_EQ(kinds_of(got), kinds_of(built.dyn));
    EXPECT_NE(VOdyGetDataObj(got, 3, 1), built.vd) << "sources are cloned";
    EXPECT_EQ(VOdyGetPath(got, 31, 0), built.poly) << "paths are shared without deep clone";
    // Reference points are copied while the path of the same dynamic object is shared. Changing a
    // point of the original's path would therefore also change the path of the clone.
    EXPECT_NE(VOdyGetRefPoint(got, 32, 0), built.pt);
    EXPECT_EQ(VOdyGetEraseColor(got), VOdyGetEraseColor(built.dyn));
    EXPECT_EQ(VOdyGetEraseMethod(got), 6);
    EXPECT_EQ(VOdyGetDefaultRefPoint(got), 6);
    EXPECT_STREQ(VOdyGetTextFormat(got, 44), "%.1f km/h");
    VDP *rmin = nullptr;
    // A null pointer for the upper variable means that the caller does not want it. The lower one
    // must exist and, as checked below, must be another descriptor than the original's.
    EXPECT_EQ(VOdyGetRangeVars(got, 32, 0, &rmin, nullptr), 1);
    EXPECT_NE(rmin, nullptr);
    VDP *orig = nullptr;
    VOdyGetRangeVars(built.dyn, 32, 0, &orig, nullptr);
    EXPECT_NE(rmin, orig);
    float lo = 0, hi = 0;
    VOdyGetRange(got, 3, 0, &lo, &hi);
    EXPECT_EQ(lo, 1.5f);
    EXPECT_EQ(hi, 7.25f);
}

TEST_F(DynamicStream, DeepCloneMakesOneCloneOfEachPath)
{
    VOhandle vd = number(1);
    VOhandle poly = polygon({{0, 0}, {10, 0}});
    VOhandle a = rect(), b = rect();
    VOhandle da = dynamic_on(a), db = dynamic_on(b);
    ASSERT_EQ(VOdyAttachData(da, 31, vd, nullptr, nullptr, 0, poly), 1);
    ASSERT_EQ(VOdyAttachData(db, 31, vd, nullptr, nullptr, 0, poly), 1);
    // The setting holds for all clones until it is switched off, so both clones are made between
    // the two calls. The path copied for the first is found again for the second, which keeps one
    // path shared just as the originals share theirs.
    VOdySetDeepClone(1);
    VOhandle ca = hold(VOobClone(a)), cb = hold(VOobClone(b));
    // Switched off at once, because the setting outlives the test and the clone test above relies
    // on paths being shared.
    VOdySetDeepClone(0);
    VOhandle pa = VOdyGetPath(VOobDyGet(ca), 31, 0), pb = VOdyGetPath(VOobDyGet(cb), 31, 0);
    EXPECT_TRUE(VOpyValid(pa));
    EXPECT_NE(pa, poly);
    EXPECT_EQ(pa, pb);
    EXPECT_EQ(points_of(pa), points_of(poly));
}

// ---- The object model's seams ----

TEST_F(DynamicObject, StrippingADrawingRemovesItsDynamics)
{
    VOhandle dr = hold(VOdrCreate());
    VOhandle a = VOreCreate(VOptCreate('w', 0, 0, 0), VOptCreate('w', 2, 2, 0), nullptr);
    // The rectangle is handed to the drawing and not held by the test. Stripping the drawing must
    // remove the dynamic object from it while the rectangle itself stays usable for the checks
    // below.
    VOdrObAdd(dr, a);
    VOhandle dyn = dynamic_on(a);
    ASSERT_EQ(VOdyAttachData(dyn, 32, number(1), nullptr, nullptr, 0, 0), 1);
    EXPECT_EQ(VOuIsDynamic(a), 1);
    VOuDeleteDynamics(dr);
    EXPECT_EQ(VOobDyGet(a), 0u);
    EXPECT_EQ(VOdyValid(dyn), 0);
    EXPECT_EQ(VOuIsDynamic(a), 0);
}

TEST_F(DynamicObject, ColourVariableOfAnObjectBecomesAForeColourAction)
{
    // A colour-kind variable-descriptor object bound to a data source
    // variable, as the older releases stored colour dynamics.
    VIEW *saved = M_view;
    // A variable of the current view's data is needed, so a new view is made current for this
    // test. The old one is put back at the end.
    M_view = MCview();
    DSVAR *var = MGvdsany();
    ASSERT_NE(var, nullptr);
    VOhandle colour = VOcoCreate('i', 3);
    VOhandle cvd = VOvdCreate(var, VO_VD_COLOR, (intptr_t)colour);
    ASSERT_NE(cvd, 0u);
    VOattr a;
    VOuAtInit(&a);
    a.foreground = cvd;
    // The reference is taken explicitly because the rectangle is released by hand further down,
    // ahead of the view, and not at the end of the fixture.
    VOhandle r = VOobReference(VOreCreate(VOptCreate('w', 0, 0, 0), VOptCreate('w', 1, 1, 0), &a));
    // Nothing but the rectangle holds the colour object: the conversion
    // still reads its thresholds after replacing the colour.
    EXPECT_NE(VOuDyCoConvert(r), 0);
    VOhandle dyn = VOobDyGet(r);
    ASSERT_TRUE(VOdyValid(dyn));
    EXPECT_EQ(kinds_of(dyn), std::vector<int>{1});
    VOhandle tt = VOdyGetDataObj(dyn, 1, 1);
    EXPECT_TRUE(VOttValid(tt));
    // The low byte of the type tells what a table holds, and the mask cuts off the other bits. 'O'
    // shows that the thresholds give objects, which a fore colour action needs.
    EXPECT_EQ(VOttTypeGet(tt) & 0xFF, 'O');
    EXPECT_EQ(VOdyGetNumParents(dyn), 1);
    // everything bound to the variable goes before the view
    VOobDereference(r);
    EXPECT_EQ(VOdyValid(dyn), 0);
    MRview(M_view);
    M_view = saved;
}

TEST_F(DynamicObject, ColourVariableOnPlainDataConvertsOnACopyOfItsDescriptor)
{
    // A descriptor reading a plain double: the new number object reads the
    // same double through a copy of the descriptor.
    static double value = 7;
    // The descriptor keeps the address of value, so the test can later recognise the variable by
    // its base address. The variable is static and remains there for as long as any descriptor
    // reads it.
    VDP *vdp = VPvdcreate(&value, 8);
    ASSERT_NE(vdp, nullptr);
    VOhandle cvd = VOvdCreate(vdp, VO_VD_COLOR, (intptr_t)VOcoCreate('i', 3));
    ASSERT_NE(cvd, 0u);
    VOattr a;
    VOuAtInit(&a);
    a.foreground = cvd;
    VOhandle r = VOobReference(VOreCreate(VOptCreate('w', 0, 0, 0), VOptCreate('w', 1, 1, 0), &a));
    EXPECT_NE(VOuDyCoConvert(r), 0);
    VOhandle tt = VOdyGetDataObj(VOobDyGet(r), 1, 1);
    ASSERT_TRUE(VOttValid(tt));
    // Follows the chain from the fore colour action to its table, from there to the variable
    // object and then to the descriptor. That descriptor must be a new one while its base is still
    // the same double.
    VDP *copy = VOvdGetVdp(VOttVd(tt));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, vdp);
    EXPECT_EQ(VGvdbase(copy), &value);
    VOobDereference(r);
}

TEST_F(DynamicStream, ASlotOfDynamicsHoldingAnotherObjectReleasesIt)
{
    // A damaged stream can put any object in an object's "V_Dyn_Key" slot:
    // made here from an object slot of another key, renamed in the bytes.
    VOhandle r = rect();
    // The point is not held by the test, so the slot has the sole reference to it. Deleting the
    // slot after the save also ends the point.
    VOhandle pt = VOptCreate('w', 1, 1, 0);
    // The name differs from the real key in its last letter and has the same length, so the bytes
    // can be changed in place without shifting anything behind them.
    VOhandle key = VOskDeclare("V_Dyn_Kez", 'o');
    ASSERT_GT(VOobSetSlot(r, key, &pt, nullptr), 0);
    std::string bytes = write_stream('w', [&](VOhandle sm) { VOobSave(r, sm); });
    VOobDeleteSlot(r, key);
    size_t at = bytes.find("V_Dyn_Kez");
    ASSERT_NE(at, std::string::npos);
    bytes[at + 8] = 'y';
    // The byte after the name is the type letter of the key. It is checked before it is changed
    // from 'o' to 'd', so a different layout stops the test instead of spoiling some other byte.
    ASSERT_EQ(bytes[at + 9], 'o');
    bytes[at + 9] = 'd';
    VOhandle rr = 0;
    read_stream(bytes, [&](VOhandle sm) { rr = VOobRetrieve(sm); });
    ASSERT_TRUE(VOreValid(rr));
    // The rectangle is still read, but a point in this slot does not count as a dynamic object, so
    // the query answers 0. The dereference that follows must cope with such a slot as well.
    EXPECT_EQ(VOobDyGet(rr), 0u);
    VOobDereference(rr);
}

TEST_F(DynamicObject, AttachDataSeamTakesDoubles)
{
    VOhandle vd = number(1);
    VOhandle r = rect();
    VOhandle dyn = dynamic_on(r);
    // The bounds are given as doubles and read back as floats. 2.5 and 4 are exact in both types,
    // so the comparison needs no tolerance.
    double lo = 2.5, hi = 4.0;
    ASSERT_NE(VO_services.dyAttachData, nullptr);
    EXPECT_EQ(VO_services.dyAttachData(dyn, 3, vd, &lo, &hi, 0, nullptr), 1);
    float gl = 0, gh = 0;
    VOdyGetRange(dyn, 3, 0, &gl, &gh);
    EXPECT_EQ(gl, 2.5f);
    EXPECT_EQ(gh, 4.0f);
    // The entries are reached through the VO_services table. The create entry is compared as a
    // function address and the get entry by what it returns for r.
    EXPECT_EQ(VO_services.dyCreate, VOdyCreate);
    EXPECT_EQ(VO_services.dyGet(r), dyn);
}

TEST_F(DynamicStream, ASlotNamingADynamicObjectThatDoesNotListItsOwner)
{
    // The body read lists only an object the stream never holds; the slot
    // that holds it is its only holder, and removing the slot frees it.
    VOhandle r = rect(), other = rect();
    VOhandle dyn = dynamic_on(r);
    ASSERT_EQ(VOdyAttachData(dyn, 32, number(1), nullptr, nullptr, 0, 0), 1);
    VOdyAttachObject(dyn, other);
    DyObject *d = dy_get(dyn);
    // The state of r was attached first and stands at the head of the list. It is unlinked for the
    // time of the save, so the stored body lists other alone although r's slot still refers to it.
    DyState *st = d->objects;
    d->objects = st->next;
    std::string bytes = write_stream('w', [&](VOhandle sm) { VOobSave(r, sm); });
    // The state goes back to the head before the next detach. This must happen after the save and
    // before other is removed, since r would otherwise be missing and the list would become empty.
    st->next = d->objects;
    d->objects = st;
    VOdyDetachObject(dyn, other);
    VOhandle rr = 0;
    read_stream(bytes, [&](VOhandle sm) { rr = VOobRetrieve(sm); });
    ASSERT_TRUE(VOreValid(rr));
    VOhandle got = VOobDyGet(rr);
    ASSERT_TRUE(VOdyValid(got));
    EXPECT_EQ(VOdyGetNumParents(got), 0);
    EXPECT_NE(dy_get(got)->pending, nullptr) << "the other object never came";
    // With no attached object counted, the last-detach rule alone would not apply here. Removing
    // the slot must still free the dynamic object together with its pending entry.
    VOobDyDelete(rr);
    EXPECT_EQ(VOdyValid(got), 0);
    VOobDereference(rr);
}

}  // namespace
}  // namespace dytest
