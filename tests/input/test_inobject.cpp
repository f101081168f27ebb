// The input object: the order in which VOinEval calls the class methods
// per mode, the echo reasons, the input path, the flags and the stream
// body, through the recording test class of input_fixture.h.
#include "input_fixture.h"

#include "qn_color.h"
#include "qn_datasource.h"
#include "qn_vardesc.h"

using namespace intest;

namespace {

// Each row runs on a new input object. The expected string holds the class methods and echo
// reasons in call order. In these rows a teardown echo comes before its method (echo7 then
// freedata, echo3 then cleanup), while the other echoes follow theirs (setup then echo5).
TEST_F(InputTest, ModeSequencesCallTheClassInOrder)
{
    struct Case {
        const char *what;
        std::vector<int32_t> before;   // modes run first, then the log is cleared
        std::vector<int32_t> modes;
        const char *expected;
    };
    // The echo after update depends on what ran before it: 0 at the end of a full draw (15 or 16),
    // 2 for mode 17, and 4 when mode 2 follows a separate mode 1. Mode 16 cleans up and sets up
    // again without freedata, datareset or takedata, so the data outlives the redraw, while modes
    // 7 and 5 free it before the cleanup.
    const Case cases[] = {
        {"initial draw", {}, {15},
         "setup echo5 datareset echo8 takedata echo4 draw echo6 update echo0"},
        {"update after draw", {15}, {17}, "takedata echo4 update echo2"},
        {"redraw is a full draw", {15}, {16},
         "echo3 cleanup setup echo5 draw echo6 update echo0"},
        {"take data alone", {15}, {9}, "takedata echo4"},
        {"reset takes the instance down", {15}, {7}, "echo7 freedata echo3 cleanup"},
        {"erase takes it down too", {15}, {5}, "echo7 freedata echo3 cleanup"},
        {"modes 13 and 14 do nothing", {15}, {13, 14}, ""},
        {"update after a full draw echoes 4", {15}, {1, 2}, "draw echo6 update echo4"},
    };
    for (const Case &c : cases) {
        VOhandle ob = input();
        for (int32_t m : c.before)
            VOinEval(ob, m, &ctx_, nullptr);
        // Drops what the preparing modes logged, so a row with 15 in front doesn't have to repeat
        // the initial draw in its expected string.
        calls().clear();
        for (int32_t m : c.modes)
            VOinEval(ob, m, &ctx_, nullptr);
        EXPECT_EQ(joined(), c.expected) << c.what;
    }
}

// Mode 6 only sets the object up, so the later update finds no data. It then runs datareset first
// and closes with echo 0, not the 2 or 4 of an ordinary update.
TEST_F(InputTest, UpdateWithoutDataRunsDataResetFirst)
{
    VOhandle ob = input();
    VOinEval(ob, 6, &ctx_, nullptr);
    calls().clear();
    EXPECT_EQ(VOinEval(ob, 2, &ctx_, nullptr), 1);
    EXPECT_EQ(joined(), "datareset echo8 update echo0");
    EXPECT_EQ(VOinHasData(ob), 1);
}

TEST_F(InputTest, ModesNeedSetupAndDrawn)
{
    VOhandle ob = input();
    // Before any setup these modes answer 0 without calling the class, which the empty log below
    // confirms.
    for (int32_t m : {1, 2, 5, 8, 9})
        EXPECT_EQ(VOinEval(ob, m, &ctx_, nullptr), 0) << m;
    EXPECT_EQ(joined(), "");
    // A failed class setup leaves the object set up but not drawn.
    behaviour().setupResult = 0;
    // The answer is 1 although the class setup returned 0, so a caller has to ask VOinIsDrawn to
    // learn whether the class really came up.
    EXPECT_EQ(VOinEval(ob, 6, &ctx_, nullptr), 1);
    EXPECT_EQ(VOinIsDrawn(ob), 0);
    EXPECT_EQ(VOinEval(ob, 1, &ctx_, nullptr), 0);    // the iconic form
    EXPECT_EQ(VOinHandleInput(ob, nullptr, 0, 0), 0);
    // The log still holds just the failed setup: neither mode 1 nor the input call got as far as
    // the class.
    EXPECT_EQ(joined(), "setup echo5");
}

TEST_F(InputTest, ObjectOutsideTheClipIsNotSetUp)
{
    VOhandle ob = input();
    double clip[4] = {500, 500, 600, 600};
    // The clip goes into a copy of the context, and its area 500..600 lies wholly beyond the
    // object's box, so setup is refused before the class is called.
    VOevalCtx ctx = ctx_;
    ctx.clip = clip;
    EXPECT_EQ(VOinEval(ob, 6, &ctx, nullptr), 0);
    EXPECT_EQ(joined(), "");
    EXPECT_EQ(VOinGetInternal(ob, 9), nullptr);
}

TEST_F(InputTest, InputEchoesOnceWithReasonOne)
{
    VOhandle ob = input();
    VOhandle tech = VOinTechnique(ob, VO_UNSET_COLOR);
    VOitPutEchoFunction(tech, record_echo, nullptr, 0);
    VOinEval(ob, 15, &ctx_, nullptr);
    // The draw above has already logged calls and echoed through record_echo, so both logs are
    // emptied to count the echoes of the input alone.
    calls().clear();
    echoes().clear();
    behaviour().updateDuringInput = true;
    behaviour().inputResult = 2;
    EXPECT_EQ(VOinHandleInput(ob, nullptr, 7, 0), 2);
    // The update inside input echoes nothing; the input path echoes 1.
    EXPECT_EQ(joined(), "input update echo1");
    ASSERT_EQ(echoes().size(), 1u);
    EXPECT_EQ(echoes()[0].reason, 1);
    // The class's answer 2 travels three ways: returned by VOinHandleInput, passed to the echo as
    // its result, and kept as lastResult.
    EXPECT_EQ(echoes()[0].result, 2);
    EXPECT_EQ(VOinTakeInput(ob), 0);
    EXPECT_EQ(VOinGetGenericData(ob)->lastResult, 2);
}

TEST_F(InputTest, ObjectWithoutClassIsSetUpButSilent)
{
    VOhandle ob = input(nullptr);
    EXPECT_EQ(VOinEval(ob, 6, &ctx_, nullptr), 1);
    EXPECT_EQ(VOinEval(ob, 1, &ctx_, nullptr), 0);   // not drawn: iconic
    EXPECT_EQ(VOinHandleInput(ob, nullptr, 0, 0), 0);
    EXPECT_EQ(VOinGetClass(ob, 2), nullptr);
}

TEST_F(InputTest, ReplacedTechniqueResetsWithTheOldClass)
{
    VOhandle ob = input();
    VOinEval(ob, 15, &ctx_, nullptr);
    calls().clear();
    // Putting in a new technique takes the running instance down at once, data first, and hands
    // back the old technique. No setup follows until the object is evaluated again.
    VOhandle old = VOinTechnique(ob, VOitCreate(other_class, 0));
    EXPECT_NE(old, 0u);
    EXPECT_EQ(joined(), "echo7 freedata echo3 cleanup");
    EXPECT_EQ(VOinIsDrawn(ob), 0);
}

TEST_F(InputTest, ChangedInteractionKeepsTheInstanceUntilSetup)
{
    VOhandle ob = input();
    VOinEval(ob, 15, &ctx_, nullptr);
    VOhandle tech = VOinTechnique(ob, VO_UNSET_COLOR);
    // Unlike a replaced technique, a new interaction on the same technique tears nothing down yet.
    // The previous class is remembered, and the object keeps using its method table until the next
    // setup.
    EXPECT_EQ(VOitPutInteraction(tech, other_class), &test_class);
    EXPECT_EQ(VOitGetOldInteraction(tech), &test_class);
    EXPECT_EQ(VOinGetClass(ob, 1)->setup, &tc_setup);
    calls().clear();
    VOinEval(ob, 6, &ctx_, nullptr);
    // The old class had data and differs: data freed, then cleaned up.
    EXPECT_EQ(joined(), "echo7 freedata echo3 cleanup setup echo5");
    // Once the setup has switched classes, the remembered old class is dropped, so a later setup
    // has nothing left to take down for it.
    EXPECT_EQ(VOitGetOldInteraction(tech), nullptr);
}

TEST_F(InputTest, FlagsReadAndWriteTheirBitsOnly)
{
    VOhandle ob = input();
    struct Case {
        int32_t id;
        int32_t initial;
        int32_t put;
        int32_t read;
    };
    // Values are cut to the width of the flag: flag 2 has two bits, so 7 reads back as 3, while
    // flags 3 and 4 have one, so 2 reads as 0 and 3 as 1.
    const Case cases[] = {{1, 1, 0, 0}, {2, 0, 7, 3}, {3, 1, 2, 0}, {4, 1, 3, 1}, {6, 0, 1, 1}};
    for (const Case &c : cases) {
        // The object is shared by all rows, so each initial value also shows that the earlier puts
        // left this flag's bits alone.
        EXPECT_EQ(VOinGetFlag(ob, c.id), c.initial) << c.id;
        VOinPutFlag(ob, c.id, c.put);
        EXPECT_EQ(VOinGetFlag(ob, c.id), c.read) << c.id;
    }
    InputObject *o = in_get(ob);
    // Ids 5 and 99 name no flag, so the whole flag word is compared to show that putting them
    // changes no bit.
    uint32_t before = o->flags;
    VOinPutFlag(ob, 5, 1);
    VOinPutFlag(ob, 99, 1);
    EXPECT_EQ(o->flags, before);
    EXPECT_EQ(VOinGetFlag(ob, 5), 0);
}

TEST_F(InputTest, StateOfAnObjectNotDrawnIsOnlyStored)
{
    VOhandle ob = input();
    EXPECT_EQ(VOinState(ob, 2), 1);
    // VOinState answers the state held before the call, and 0 asks without changing it: setting 2
    // answered 1, and this query answers 2.
    EXPECT_EQ(VOinState(ob, 0), 2);
    EXPECT_EQ(VOinGetInternal(ob, 3), nullptr);
    VOinEval(ob, 15, &ctx_, nullptr);
    EXPECT_NE(VOinGetInternal(ob, 3), nullptr);
    EXPECT_EQ(VOinState(ob, 1), 2);
}

TEST_F(InputTest, ColoursAndPoints)
{
    VOhandle ob = input();
    VOattr a;
    VOuAtInit(&a);
    // A zero background is not read as "leave unset": it is stored as a colour object whose index
    // is 0, as the read below shows.
    a.background = 0;   // becomes index colour 0
    a.foreground = VOcoCreate('i', 3);
    EXPECT_EQ(VOinAtSet(ob, &a), 1);
    VOattr got;
    VOinAtGet(ob, &got);
    EXPECT_EQ(VOcoIndex(got.foreground), 3);
    EXPECT_EQ(VOcoIndex(got.background), 0);
    EXPECT_EQ(VOinPtGet(ob, 0), 2u);
    EXPECT_EQ(VOinPtGet(ob, 3), 0u);
    double box[4], off[4];
    VOinBox(ob, box, off);
    EXPECT_DOUBLE_EQ(box[0], 10);
    EXPECT_DOUBLE_EQ(box[3], 60);
    double hit[4] = {90, 50, 200, 200}, miss[4] = {200, 200, 300, 300};
    EXPECT_EQ(VOinIntersect(ob, xf_, hit), 1);
    EXPECT_EQ(VOinIntersect(ob, xf_, miss), 0);
}

// A descriptor of a double held by the test.
VDP *number_var(double *cell)
{
    // The descriptor refers to the caller's cell, so the cell must stay alive for as long as the
    // variable is in use.
    VDP *vd = VPvdcreate(cell, 8);
    VPvddim(vd, 1, 1, 1);
    VPvd_drange(vd, 0, 100);
    return vd;
}

TEST_F(InputTest, SaveAndRetrieveKeepStateFlagsAndVariables)
{
    VOhandle ob = input();
    double cells[2] = {3, 4};
    VDP *vars[2] = {number_var(&cells[0]), number_var(&cells[1])};
    ASSERT_EQ(VOinPutVarList(ob, vars, 2), 1);
    VOinState(ob, 2);
    // Each flag is given a value other than its initial one (flag 1 from 1 to 0, flag 2 from 0 to
    // 2), so a retrieved object holding mere defaults would fail.
    VOinPutFlag(ob, 1, 0);
    VOinPutFlag(ob, 2, 2);
    VOinPutFlag(ob, 3, 0);
    VOinPutFlag(ob, 4, 0);
    VOinPutFlag(ob, 6, 1);
    // Drawing before the save gives the object a live instance, so the checks on the copy show
    // that being drawn and having data are not carried by the stream.
    VOinEval(ob, 15, &ctx_, nullptr);
    std::string bytes = shtest::write_stream('w', [&](VOhandle sm) { EXPECT_EQ(VOobSave(ob, sm), 1); });
    shtest::read_stream(bytes, [&](VOhandle sm) {
        VOhandle back = VOobRetrieve(sm);
        ASSERT_NE(back, 0u);
        hold(back);
        EXPECT_EQ(VOinState(back, 0), 2);
        const int32_t want[][2] = {{1, 0}, {2, 2}, {3, 0}, {4, 0}, {6, 1}};
        for (auto &w : want)
            EXPECT_EQ(VOinGetFlag(back, w[0]), w[1]) << w[0];
        EXPECT_EQ(VOinIsDrawn(back), 0);
        EXPECT_EQ(VOinHasData(back), 0);
        VDP **list = nullptr;
        int32_t n = 0;
        VOinGetVarList(back, &list, &n);
        ASSERT_EQ(n, 2);
        EXPECT_EQ(VGvdtype(list[1]), 8);
        VOhandle tech = VOinTechnique(back, VO_UNSET_COLOR);
        ASSERT_NE(tech, 0u);
        // The technique read back must point to the retrieved object, not to the one that was
        // saved.
        EXPECT_EQ(VOitInput(tech, VO_UNSET_COLOR), back);
    });
}

TEST_F(InputTest, CloneCopiesStateFlagsVariablesAndTechnique)
{
    VOhandle ob = input();
    double cell = 1;
    VDP *var = number_var(&cell);
    VOinPutVarList(ob, &var, 1);
    VOinState(ob, 2);
    VOinPutFlag(ob, 2, 3);
    VOhandle copy = VOinClone(ob);
    ASSERT_NE(copy, 0u);
    hold(copy);
    EXPECT_EQ(VOinState(copy, 0), 2);
    EXPECT_EQ(VOinGetFlag(copy, 2), 3);
    VDP **list = nullptr;
    int32_t n = 0;
    VOinGetVarList(copy, &list, &n);
    EXPECT_EQ(n, 1);
    VOhandle t = VOinTechnique(copy, VO_UNSET_COLOR);
    // The clone gets a technique of its own with the same class, so changing one object's
    // technique leaves the other's alone.
    EXPECT_NE(t, VOinTechnique(ob, VO_UNSET_COLOR));
    EXPECT_EQ(VOitGetInteraction(t), &test_class);
}

TEST_F(InputTest, VariableListRefusesBadCounts)
{
    VOhandle ob = input();
    double cell = 0;
    VDP *var = number_var(&cell);
    EXPECT_EQ(VOinPutVarList(ob, &var, -1), 0);
    EXPECT_EQ(VOinPutVarList(ob, &var, 40000), 0);
    EXPECT_EQ(VOinPutVarList(ob, &var, 1), 1);
    // A null list is accepted whatever the count and clears the variable put in just before, so
    // the count read back is 0.
    EXPECT_EQ(VOinPutVarList(ob, nullptr, 5), 1);   // no list
    VDP **list = nullptr;
    int32_t n = -1;
    VOinGetVarList(ob, &list, &n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(list, nullptr);
}

TEST_F(InputTest, TruncatedStreamsGiveNothing)
{
    VOhandle ob = input();
    VOinPutFlag(ob, 2, 1);
    std::string bytes = shtest::write_stream('w', [&](VOhandle sm) { VOobSave(ob, sm); });
    // Cuts of 1, 4, 7 and so on bytes stay below the full size, so each read runs out of data at a
    // different place in the body.
    for (size_t cut = 1; cut < bytes.size(); cut += 3) {
        read_any(bytes.substr(0, cut));
    }
}

} // namespace
