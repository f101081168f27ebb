/* Handles, the object-type interface and the generic VOob operations. */
#include <gtest/gtest.h>
#include <cstdlib>
#include "qn_deque.h"
#include "qn_memory.h"
#include "qn_objects.h"
#include "qn_stream.h"
#include "testtype.h"

namespace {

// Tests how the generic VOob calls find a handle's type and pass the work to that type's table
// entry, and what they answer when there is none. Both the function tables and VO_services are
// global, and several tests put their own functions there or clear the test type. SetUp therefore
// reinstalls the type, resets the services and empties tt_evals, and TearDown resets the services
// again so that no replacement leaks into the next test. Results are read from return values, the
// tt_evals log and the raw stream bytes.
class Generic : public ::testing::Test {
protected:
    void SetUp() override
    {
        tt_install();
        tt_reset_services();
        tt_evals.clear();
    }
    void TearDown() override { tt_reset_services(); }
};

// Immediate handles carry their type in their own bits, so 0x513 gives 4 and 0xFF00004B gives 18
// without any record. For a record the type comes from its header.
TEST_F(Generic, DecodesHandles)
{
    VOhandle rec = tt_make(0, 0, 1, 1);
    struct {
        VOhandle h;
        int32_t type;
    } cases[] = {
        {0, 0}, {0x513, 4}, {0xFF00004B, 18}, {0xFFFFFFFF, 0}, {1, 0}, {2, 0},
        {0x10, 0},                  /* low word outside every pool block */
        {rec, TT_TYPE},
    };
    for (auto &c : cases)
        EXPECT_EQ(VOobType(c.h), c.type) << std::hex << c.h;
    VOobReference(rec);
    VOobDereference(rec); /* freed: its header is zeroed */
    EXPECT_EQ(VOobType(rec), 0);
}

// The two markers are never called here; the test compares only their addresses in the tables.
int32_t marker_a(VOhandle, const VOattr *) { return 11; }
void marker_b(VOhandle, VOattr *attr) { attr->lineWidth = 77; }

TEST_F(Generic, TableSetSwapsSetterAndGetter)
{
    VOgenericFn fns[VO_OPERATIONS] = {};
    // The array index is one less than the operation's position, so index 9 fills position 10.
    fns[9] = (VOgenericFn)marker_a;  /* position 10: AtSet */
    fns[10] = (VOgenericFn)marker_b; /* position 11: AtGet */
    EXPECT_EQ(VOfcntbleSet(14, fns), 14);
    EXPECT_EQ((void *)VO__AtSet[14], (void *)marker_a);
    EXPECT_EQ((void *)VO__AtGet[14], (void *)marker_b);
    EXPECT_EQ(VOfcntblClear(14), 14);
    EXPECT_EQ(VO__AtSet[14], nullptr);
}

TEST_F(Generic, TableCodesOutOfRangeAreRefused)
{
    VOgenericFn fns[VO_OPERATIONS] = {};
    for (int32_t bad : {-1, 44, 63, 1000}) {
        EXPECT_EQ(VOfcntbleSet(bad, fns), -1);
        EXPECT_EQ(VOfcntblClear(bad), -1);
    }
}

TEST_F(Generic, ClearedTypeGivesNotSupportedResults)
{
    VOhandle ob = VOobReference(tt_make(0, 0, 10, 10, 3));
    VOfcntblClear(TT_TYPE);
    double box[4] = {1, 2, 3, 4}, box2[4] = {1, 1, 1, 1};
    // The handle comes back, but no reference is taken: once the type is installed again the count
    // is still 1.
    EXPECT_EQ(VOobReference(ob), ob);
    EXPECT_EQ(VOobRefCount(ob), -1);
    EXPECT_EQ(VOobValid(ob), 0);
    EXPECT_EQ(VOobClone(ob), 0u);
    EXPECT_EQ(VOobEval(ob, 3, nullptr, nullptr), 0);
    EXPECT_EQ(VOobPtGet(ob, 1), 0u);
    VOhandle st = 99;
    // An unsupported query leaves the output argument alone, so st keeps its 99.
    EXPECT_EQ(VOobGetSlotTable(ob, &st), 0);
    EXPECT_EQ(st, 99u);
    VOobBox(ob, box, box2);
    // The result is an inverted box, with its minimum above its maximum, so it holds no point.
    EXPECT_EQ(box[0], 16383);
    EXPECT_EQ(box[2], -16384);
    EXPECT_EQ(box2[0], 0);
    EXPECT_EQ(VOobXformBox(ob, 0, box), 0);
    // The type must be back before the final dereference, which otherwise has no table entry to
    // release the record through.
    tt_install();
    EXPECT_EQ(VOobRefCount(ob), 1);
    VOobDereference(ob);
}

TEST_F(Generic, NullAndImmediates)
{
    EXPECT_EQ(VOobReference(0), 0u);
    EXPECT_EQ(VOobRefCount(0), -1);
    EXPECT_EQ(VOobRefCount(0xFF00004B), -1);
    // The type sits above the low byte, and the letter in it: 4 << 8 is 0x400, and with 'O' (0x4F)
    // that makes 0x44F.
    EXPECT_EQ(VOobTypeGet(0x513), (4 << 8) | 'O');
    EXPECT_EQ(VOobDataGet(0x513), 0x513u);
    VOattr a;
    a.lineWidth = 9;
    VOobAtGet(0xFFFFFFFF, &a); /* no object: untouched */
    EXPECT_EQ(a.lineWidth, 9);
    VOobAtGet(0, &a);          /* null handle: initialised */
    EXPECT_EQ(a.lineWidth, 254);
}

// Answers 0x713 only to a query and echoes any other colour, so a caller that passed something
// else would be noticed.
VOhandle dr_colours(VOhandle, VOhandle c)
{
    return c == VO_UNSET_COLOR ? 0x713 : c;
}

TEST_F(Generic, AtGetOfADrawingTakesItsColours)
{
    /* A drawing record without an AtGet entry: type byte 9 in a pool. */
    static VOheapPool *pool = VOhpCreate(sizeof(VOheader), 0);
    // The record is nothing but a header, so the colours checked below can come only from the two
    // services.
    VOheader h = {VO_DRAWING, 0x80, 0, 0};
    VOhandle dr = (VOhandle)(uintptr_t)VOhpAdd(pool, &h);
    VO_services.drForecolor = dr_colours;
    VO_services.drBackcolor = dr_colours;
    VOattr a;
    VOobAtGet(dr, &a);
    EXPECT_EQ(a.foreground, 0x713u);
    EXPECT_EQ(a.background, 0x713u);
    EXPECT_EQ(a.lineType, 254);
    VOhpDelete(pool, (void *)(uintptr_t)dr);
}

TEST_F(Generic, BoxesOfDeques)
{
    VOhandle dq = VOdqReference(VOdqCreate(0));
    VOdqAdd(dq, 't', (intptr_t)tt_make(0, 0, 10, 10));
    VOdqAdd(dq, 't', (intptr_t)tt_make(20, -5, 30, 5));
    VOdqAdd(dq, 't', (intptr_t)tt_make(-3, 2, 4, 40));
    double b[4];
    EXPECT_EQ(VOobXfBox(dq, 0, b), 1);
    // The union of the three boxes is (-3, -5) to (30, 40), and VOobXfBox widens it by 1 on each
    // side. VOobXformBox below gives the same union unwidened.
    EXPECT_EQ(b[0], -4);
    EXPECT_EQ(b[1], -6);
    EXPECT_EQ(b[2], 31);
    EXPECT_EQ(b[3], 41);
    EXPECT_EQ(VOobXformBox(dq, 0, b), 1);
    EXPECT_EQ(b[0], -3);
    EXPECT_EQ(b[3], 40);

    VOhandle empty = VOdqReference(VOdqCreate(0));
    VOobXfBox(empty, 0, b);
    // An empty deque gives the inverted start box, widened like the others: 16383 - 1 and -16384 +
    // 1.
    EXPECT_EQ(b[0], 16382);
    EXPECT_EQ(b[2], -16383);

    /* A nested deque has no XformBox of its own: the walk stops. */
    VOdqAddIndexed(dq, 1, (intptr_t)empty);
    EXPECT_EQ(VOobXformBox(dq, 0, b), 0);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[3], 0);
    VOdqDereference(empty);
    VOdqDereference(dq);
}

// Takes the place of the visibility service and reports every box as out of sight.
int32_t never_visible(const double *, const double *, double **, uint8_t *inside,
                      uint8_t *overlapped)
{
    *inside = 0;
    *overlapped = 1;
    return 0;
}

// Reports every box as visible and wholly inside the clip, the case in which clipping can be
// dropped.
int32_t visible_inside(const double *, const double *, double **, uint8_t *inside,
                       uint8_t *overlapped)
{
    *inside = 1;
    *overlapped = 0;
    return 1;
}

TEST_F(Generic, EvalModesAndClipDecision)
{
    VOhandle ob = VOobReference(tt_make(0, 0, 10, 10, 5));
    EXPECT_EQ(VOobEval(ob, 13, nullptr, nullptr), 0); /* plain object, background mode */
    EXPECT_TRUE(tt_evals.empty());
    EXPECT_EQ(VOobEval(ob, 3, nullptr, nullptr), 5);

    double box[4] = {0, 0, 10, 10};
    // The object needs a cached display box for the visibility decision; it is stored widened by
    // 1, so the left edge 0 reads back as -1.
    VOhandle env = VOobSetBoxDspEnv(box, 0);
    VOobDspEnv(ob, &env);
    ASSERT_NE(VOobGetBoxDspEnv(ob), nullptr);
    EXPECT_EQ(VOobGetBoxDspEnv(ob)[0], -1);

    double clip[4] = {100, 100, 200, 200}, other[4] = {0, 0, 1, 1};
    double *list[] = {other, nullptr};
    VOevalCtx ctx = {0, clip, 0, list, 0, 0};
    VO_services.gIsVisible = never_visible;
    tt_evals.clear();
    VOobEval(ob, 3, &ctx, nullptr);
    VOobEval(ob, 5, &ctx, nullptr);
    ASSERT_EQ(tt_evals.size(), 2u);
    // For an object out of sight mode 3 is turned into 19, while mode 5 goes through unchanged.
    EXPECT_EQ(tt_evals[0].mode, 19);
    EXPECT_EQ(tt_evals[1].mode, 5);

    VO_services.gIsVisible = visible_inside;
    tt_evals.clear();
    VOobEval(ob, 3, &ctx, nullptr);
    ASSERT_EQ(tt_evals.size(), 1u);
    // For an object wholly inside, the clip and the obscuring list are cleared only for the call.
    // The caller's context must have both back afterwards, since it serves the next object too.
    EXPECT_FALSE(tt_evals[0].clip);
    EXPECT_FALSE(tt_evals[0].list);
    EXPECT_EQ(ctx.clip, clip); /* put back after the call */
    EXPECT_EQ(ctx.obscure, list);

    VOobEval(ob, 7, &ctx, nullptr); /* done: the cached box is dropped */
    EXPECT_EQ(VOobGetBoxDspEnv(ob), nullptr);
    VOobDereference(ob);
}

VOhandle the_dynamic;
int32_t dyn_calls;
VOhandle dy_get(VOhandle) { return the_dynamic; }
int32_t dy_eval(VOhandle, VOhandle, int32_t mode, VOevalCtx *, VOgenericFn)
{
    dyn_calls++;
    return mode == 3 ? 300 : 1; /* 300 comes back as a signed byte */
}

TEST_F(Generic, ObjectsWithDynamicsGoToTheDynamics)
{
    VOhandle ob = VOobReference(tt_make(0, 0, 1, 1, 2));
    // Any value but 0 will do as the dynamics handle, since the functions here never look inside
    // it.
    the_dynamic = 0x1234;
    dyn_calls = 0;
    VO_services.dyGet = dy_get;
    VO_services.dyEval = dy_eval;
    // The result is cut to a signed byte: 300 - 256 = 44.
    EXPECT_EQ(VOobEval(ob, 3, nullptr, nullptr), (int8_t)300);
    EXPECT_EQ(dyn_calls, 1);
    EXPECT_TRUE(tt_evals.empty());
    VOobDereference(ob);
}

TEST_F(Generic, StreamFramingOfNonObjects)
{
    VOhandle w = VOsmCreate('w', nullptr, nullptr, 0, nullptr);
    VOobSave(0, w);
    VOobSave(0xFFFFFFFF, w);
    VOobSave(1, w);
    VOobSave(2, w);
    void *block = nullptr;
    int32_t size = 0;
    VOsmCloseBuf(w, &block, &size);
    // Four bytes come before the first record, the null handle takes a single byte, and the other
    // three take 7 each, which makes 26.
    EXPECT_EQ(size, 4 + 1 + 7 * 3);
    EXPECT_EQ(static_cast<uint8_t *>(block)[4], 0);
    EXPECT_EQ(static_cast<uint8_t *>(block)[5], 255);
    VOhandle r = VOsmCreate('r', nullptr, block, size, nullptr);
    EXPECT_EQ(VOobRetrieve(r), 0u);
    EXPECT_EQ(VOobRetrieve(r), 0xFFFFFFFFu);
    // The handles 1 and 2 take up a full record each but come back as 0.
    EXPECT_EQ(VOobRetrieve(r), 0u);
    EXPECT_EQ(VOobRetrieve(r), 0u);
    VOsmClose(r);
    VUfree(block);
}

TEST_F(Generic, DisplayEnvironmentIsWidened)
{
    double box[4] = {5, 6, 7, 8};
    VOhandle env = VOobSetBoxDspEnv(box, 0);
    ASSERT_NE(env, 0u);
    double again[4] = {0, 0, 1, 1};
    // Passing an existing environment updates it in place and returns the same handle. The box
    // read back below is therefore {0, 0, 1, 1} widened to {-1, -1, 2, 2}, not the first one.
    EXPECT_EQ(VOobSetBoxDspEnv(again, env), env);
    VOhandle ob = VOobReference(tt_make(0, 0, 1, 1));
    VOobDspEnv(ob, &env);
    double *b = VOobGetBoxDspEnv(ob);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b[0], -1);
    EXPECT_EQ(b[3], 2);
    // Clearing hands the environment back and detaches it, so the query that follows finds 0.
    EXPECT_EQ(VOobClearDspEnv(ob), env);
    EXPECT_EQ(VOobDspEnv(ob, nullptr), 0u);
    VOobDereference(ob);
}

} // namespace
