// An object's dynamic object and visibility mask are looked up again and
// again while it is drawn: every change between two look-ups (another
// dynamic object, none, a freed one, a new mask, an object freed and a new
// one made in its place) shows in the next one.
#include "dynamic_fixture.h"

#include "qn_objutil.h"

namespace dytest {
namespace {

using DynamicLookUp = DynamicFixture;

TEST_F(DynamicLookUp, DynamicObjectFollowsTheSlot)
{
    VOhandle r = rect();
    EXPECT_EQ(VOobDyGet(r), 0u);
    VOhandle first = dynamic_on(r);
    EXPECT_EQ(VOobDyGet(r), first);
    EXPECT_EQ(VOobDyGet(r), first);
    VOhandle second = VOdyCreate();
    ASSERT_NE(VOobDySet(r, second), 0);
    EXPECT_EQ(VOobDyGet(r), second);
    VOhandle dyn = 0;
    EXPECT_EQ(dy_of_object(r, &dyn), dy_get(second));
    EXPECT_EQ(dyn, second);
    VOobDyDelete(r);
    EXPECT_EQ(VOobDyGet(r), 0u);
    EXPECT_EQ(dy_of_object(r, &dyn), nullptr);
    EXPECT_EQ(dyn, 0u);
    VOhandle third = dynamic_on(r);
    EXPECT_EQ(VOobDyGet(r), third);
    VOobDyDelete(r);
    for (VOhandle d : {first, second, third})
        if (VOdyValid(d))
            dy_free(d);
}

TEST_F(DynamicLookUp, FreedDynamicObjectIsNotAnswered)
{
    VOhandle r = rect();
    VOhandle dyn = dynamic_on(r);
    ASSERT_EQ(VOobDyGet(r), dyn);
    dy_free(dyn);
    EXPECT_EQ(VOdyValid(dyn), 0);
    VOhandle found = 0;
    EXPECT_EQ(dy_of_object(r, &found), nullptr);
    EXPECT_EQ(found, 0u);
    EXPECT_EQ(VOobDyGet(r), 0u);
}

TEST_F(DynamicLookUp, MaskAndDynamicObjectChangeApart)
{
    VOhandle r = rect();
    VOhandle dyn = dynamic_on(r);
    int32_t mask = -7;
    EXPECT_EQ(VOobDyGetVisMask(r, &mask), 0);
    EXPECT_EQ(mask, -7);
    VOobDySetVisMask(r, 5);
    EXPECT_EQ(VOobDyGet(r), dyn);
    EXPECT_EQ(VOobDyGetVisMask(r, &mask), 1);
    EXPECT_EQ(mask, 5);
    VOobDySetVisMask(r, 0x40000000);
    EXPECT_EQ(VOobDyGetVisMask(r, &mask), 1);
    EXPECT_EQ(mask, 0x40000005);
    EXPECT_EQ(VOuIsVisible(r), 0);
    VOobDyDelete(r);
    EXPECT_EQ(VOobDyGet(r), 0u);
    EXPECT_EQ(VOobDyGetVisMask(r, &mask), 1);
    EXPECT_EQ(mask, 0x40000005);
    VOobDyDelVisMask(r);
    mask = -7;
    EXPECT_EQ(VOobDyGetVisMask(r, &mask), 0);
    EXPECT_EQ(mask, -7);
    EXPECT_EQ(VOuIsVisible(r), 1);
    dy_free(dyn);
}

// A freed rectangle's record made again into a new rectangle answers for
// the new one: no dynamic object and no mask until it gets its own.
TEST_F(DynamicLookUp, RecordReusedAnswersForTheNewObject)
{
    VOhandle old = VOobReference(
        VOreCreate(VOptCreate('w', 0, 0, 0), VOptCreate('w', 5, 5, 0), nullptr));
    VOhandle dyn = dynamic_on(old);
    VOobDySetVisMask(old, 0x40000000);
    ASSERT_EQ(VOobDyGet(old), dyn);
    VOobDereference(old);
    std::vector<VOhandle> made;
    VOhandle again = 0;
    for (int i = 0; i < 64 && !again; i++) {
        VOhandle h = VOobReference(
            VOreCreate(VOptCreate('w', 0, 0, 0), VOptCreate('w', 5, 5, 0), nullptr));
        if (h == old)
            again = h;
        else
            made.push_back(h);
    }
    for (VOhandle h : made)
        VOobDereference(h);
    ASSERT_NE(again, 0u) << "the rectangle record was not made again";
    EXPECT_EQ(VOobDyGet(again), 0u);
    int32_t mask = -7;
    EXPECT_EQ(VOobDyGetVisMask(again, &mask), 0);
    EXPECT_EQ(VOuIsVisible(again), 1);
    VOhandle own = dynamic_on(again);
    EXPECT_EQ(VOobDyGet(again), own);
    VOobDereference(again);
    if (VOdyValid(dyn))
        dy_free(dyn);
    if (VOdyValid(own))
        dy_free(own);
}

}  // namespace
}  // namespace dytest
