// Drawings: ordered objects with names, colours, viewports, parents, the
// scale slot, evaluation by mode and the round trip through the object
// stream.
#include "eval_fixture.h"

#include "qn_deque.h"
#include "qn_slot.h"
#include "qn_stream.h"

using evtest::box_make;

namespace {

// Exercises drawings on the screen that the shared ScreenTest fixture provides: naming and
// ordering members, colours, parents, evaluation by mode and streams. A test builds a drawing,
// fills it with boxes or test-type records, and checks it through its own queries, the calls
// logged in evtest::calls() or the device output since mark(). The colour setters return the
// previous colour, and VO_UNSET_COLOR makes them a plain query.
class Drawing : public evtest::ScreenTest {};

// The traversal passes arg through untouched, so it carries the address of the vector to fill.
// Returning 0 lets the walk go on to the next name.
int32_t collect(VOhandle ob, const char *name, intptr_t arg) {
    auto *out = reinterpret_cast<std::vector<std::pair<VOhandle, std::string>> *>(arg);
    out->push_back({ob, name});
    return 0;
}

TEST_F(Drawing, NamesFollowOrder) {
    VOhandle dr = drawing();
    VOhandle a = box_make(0, 0, 1, 1, 1), b = box_make(0, 0, 1, 1, 2), c = box_make(0, 0, 1, 1, 3);
    EXPECT_EQ(VOdrGetName(dr, a), nullptr);
    // With no names the callback must not run at all: arg is 0 here, and collect would write
    // through it as a null vector.
    EXPECT_EQ(VOdrNameTraverse(dr, collect, 0), 0);
    VOdrObAddNamed(dr, a, "alpha");
    VOdrObAdd(dr, b);
    VOdrObAddNamed(dr, c, "gamma");
    VOdrAddName(dr, b, "beta");
    VOhandle outsider = box_make(0, 0, 1, 1, 4);
    // A name sticks only to a member of the drawing; for an outsider the call leaves nothing
    // behind.
    VOdrAddName(dr, outsider, "nobody");
    EXPECT_EQ(VOdrGetName(dr, outsider), nullptr);
    EXPECT_EQ(VOdrGetNamedObject(dr, "beta"), b);
    // Moving a to the top turns the order a, b, c into b, c, a. The traversal follows that order,
    // not the order in which the names were given.
    VOdrObTop(dr, a);
    std::vector<std::pair<VOhandle, std::string>> seen;
    VOdrNameTraverse(dr, collect, reinterpret_cast<intptr_t>(&seen));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, b);
    EXPECT_EQ(seen[1].first, c);
    EXPECT_EQ(seen[2].first, a);
    VOhandle d = box_make(0, 0, 1, 1, 5);
    // The replacement takes over the name as well as the place, so d answers to "gamma" and c no
    // longer has a name.
    EXPECT_EQ(VOdrObReplace(dr, c, d), 1);
    EXPECT_STREQ(VOdrGetName(dr, d), "gamma");
    EXPECT_EQ(VOdrGetName(dr, c), nullptr);
    // A null name removes the one the object has.
    VOdrAddName(dr, d, nullptr);
    EXPECT_EQ(VOdrGetName(dr, d), nullptr);
    EXPECT_EQ(VOdrObDelete(dr, a), 1);
    EXPECT_EQ(VOdqSize(VOdrGetObjectDeque(dr)), 2);
    // No drawing took the outsider in, so a reference taken and dropped is what frees it.
    VOobReference(outsider);
    VOobDereference(outsider);
}

TEST_F(Drawing, ColoursAndVersion) {
    VOhandle dr = drawing();
    VOhandle red = VOcoCreate('i', 2), blue = VOcoCreate('i', 3);
    EXPECT_EQ(VOdrForecolor(dr, red), 0u);
    EXPECT_EQ(VOdrForecolor(dr, VO_UNSET_COLOR), red);
    viewport(0, 0, 0.5f, 0.5f, dr);
    // The version moves only when the drawing gains or loses its background. Setting red on a new
    // drawing leaves it at v, going to no colour gives v + 1, and going from there to blue gives v
    // + 2.
    int32_t v = VOscVpVersion(0);
    VOdrBackcolor(dr, red);
    EXPECT_EQ(VOscVpVersion(0), v);
    VOdrBackcolor(dr, VO_NO_COLOR);
    EXPECT_EQ(VOscVpVersion(0), v + 1);
    VOdrBackcolor(dr, blue);
    EXPECT_EQ(VOscVpVersion(0), v + 2);
    EXPECT_EQ(VOdrOffcolor(VO_UNSET_COLOR), 0u);
}

TEST_F(Drawing, ParentsAndScale) {
    VOhandle dr = drawing();
    VOhandle p1 = box_make(0, 0, 1, 1, 1), p2 = box_make(0, 0, 1, 1, 2);
    VOdrAddParent(dr, p1);
    // A single parent comes back as its own handle. From the second parent on, the same call
    // returns a deque with the newest first, so callers must check the type.
    EXPECT_EQ(VOdrGetParent(dr), (intptr_t)p1);
    VOdrAddParent(dr, p2);
    VOhandle list = (VOhandle)VOdrGetParent(dr);
    ASSERT_EQ(VOobType(list), VO_DEQUE);
    EXPECT_EQ((VOhandle)VOdqGetEntry(list, 1), p2);
    EXPECT_EQ((VOhandle)VOdqGetEntry(list, 2), p1);
    VOdrDeleteParent(dr, p2);
    // Going back to one parent keeps the deque; it does not collapse into a plain handle.
    EXPECT_EQ(VOdqSize((VOhandle)VOdrGetParent(dr)), 1);
    VOdrSetScale(dr, 2.5);
    EXPECT_DOUBLE_EQ(VOdrGetScale(dr), 2.5);
    VOdrSetScale(dr, 0.0);
    EXPECT_EQ(VOdrGetScale(dr), 0.0);
    for (VOhandle p : {p1, p2}) {
        VOobReference(p);
        VOobDereference(p);
    }
}

// Mode 3 with a clip box that misses the drawing's area evaluates nothing;
// mode 13 with back colour -1 draws nothing and returns 1.
TEST_F(Drawing, EvalModes) {
    VOhandle dr = drawing();
    VOdrObAdd(dr, box_make(0, 0, 1, 1, 1));
    VOhandle xf = VOxfReference(VOxfStCreate(0.001, 0, 0));
    double far[4] = {500, 500, 600, 600};
    VOevalCtx ctx = {xf, far, 0, nullptr, 0, 0};
    evtest::calls().clear();
    EXPECT_EQ(VOdrEval(dr, 3, &ctx, nullptr), 0);
    EXPECT_TRUE(evtest::calls().empty());
    EXPECT_EQ(ctx.clip, far);
    VOdrBackcolor(dr, VO_NO_COLOR);
    mark();
    // The clip is tested before the back colour: the same drawing and mode give 0 while the clip
    // misses and 1 once it is cleared.
    EXPECT_EQ(VOdrEval(dr, 13, &ctx, nullptr), 0);  // still misses the clip
    ctx.clip = nullptr;
    EXPECT_EQ(VOdrEval(dr, 13, &ctx, nullptr), 1);
    EXPECT_EQ(since_mark(), "");
    VOxfDereference(xf);
}

TEST_F(Drawing, SaveAndRetrieve) {
    VOhandle dr = drawing();
    VOhandle a = box_make(0, 0, 1, 1, 1), b = box_make(2, 2, 3, 3, 2);
    VOdrObAddNamed(dr, a, "first");
    VOdrObAdd(dr, b);
    VOdrForecolor(dr, VOcoCreate('i', 5));
    VOdrBackcolor(dr, VO_NO_COLOR);
    VOdrSetScale(dr, 1.5);
    // This first drawing only shows that setting a scale leaves a slot table; the streams below
    // use the second one.
    ASSERT_NE(VOdrGetSlotTable(dr), 0u);
    // the box type saves nothing of its own: give it a body through the
    // test type instead
    VOhandle t1 = tt_make(0, 0, 1, 1, 7), t2 = tt_make(1, 1, 2, 2, 8);
    VOhandle saved = drawing();
    VOdrObAddNamed(saved, t1, "one");
    VOdrObAddNamed(saved, t2, "two");
    VOdrForecolor(saved, VOcoCreate('i', 5));
    VOdrBackcolor(saved, VO_NO_COLOR);
    VOdrSetScale(saved, 1.5);
    for (Medium m : {Medium::Memory, Medium::File}) {
        for (int access : {'w', 'W'}) {
            tt_roundtrip(access, m,
                         [&](VOhandle sm) {
                             EXPECT_EQ(VOobSave(saved, sm), 1);
                             EXPECT_EQ(VOobSave(saved, sm), 1);  // second: reference only
                         },
                         [&](VOhandle sm) {
                             VOhandle r = VOobRetrieve(sm);
                             ASSERT_TRUE(VOdrValid(r));
                             EXPECT_EQ(VOobRetrieve(sm), r);
                             // The retrieved drawing needs a reference of its own, so that the
                             // dereference at the end releases it.
                             VOdrReference(r);
                             EXPECT_EQ(VOdqSize(VOdrGetObjectDeque(r)), 2);
                             VOhandle one = VOdrGetNamedObject(r, "one");
                             ASSERT_NE(one, 0u);
                             EXPECT_EQ(tt_rec(one)->id, 7);
                             EXPECT_EQ(VOdrForecolor(r, VO_UNSET_COLOR), VOcoCreate('i', 5));
                             EXPECT_EQ(VOdrBackcolor(r, VO_UNSET_COLOR), VO_NO_COLOR);
                             EXPECT_FLOAT_EQ((float)VOdrGetScale(r), 1.5f);
                             VOdrDereference(r);
                         });
        }
    }
    // Statistic 99 follows the number of live drawings: one more with the clone, and back again
    // once it is released.
    int live = VOdrStatistic(99);
    VOhandle clone = VOdrReference(VOdrClone(saved));
    EXPECT_EQ(VOdrStatistic(99), live + 1);
    EXPECT_NE(VOdrGetNamedObject(clone, "two"), t2);
    // The clone keeps the names but holds clones of the members. The test type marks a cloned
    // record by adding 1000 to its id, so 8 becomes 1008.
    EXPECT_EQ(tt_rec(VOdrGetNamedObject(clone, "two"))->id, 1008);
    VOdrDereference(clone);
    EXPECT_EQ(VOdrStatistic(99), live);
}

// The drawing forgets a destroyed viewport instead of keeping its handle.
TEST_F(Drawing, DestroyedViewportLeavesList) {
    VOhandle dr = drawing();
    VOhandle vp = viewport(0, 0, 0.5f, 0.5f, dr);
    EXPECT_EQ(VOdrGetVp(dr, 0), 1u);
    VOobDestroy(vp);
    EXPECT_EQ(VOdrGetVp(dr, 0), 0u);
    double p[2] = {0, 0};
    // With no viewport left to work on, the call returns 0.
    EXPECT_EQ(VOdrLoSet(dr, p), 0);
}

}  // namespace
