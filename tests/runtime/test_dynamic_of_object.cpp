// The dynamic object of an object (dy_of_object) checks the slot's word as
// dy_get checks a handle: many dynamic objects over many blocks of their
// pool, asked in every order, each answer for their own objects; one
// freed among them, or a slot emptied, answers nothing and clears the
// handle asked for.
#include "dynamic_fixture.h"

#include <algorithm>
#include <random>

namespace dytest {
namespace {

using DynamicOfObject = DynamicFixture;

TEST_F(DynamicOfObject, ManyDynamicObjectsAnswerForTheirOwnObjectsInAnyOrder)
{
    constexpr int kObjects = 600;  // more dynamic objects than one pool block holds
    std::vector<VOhandle> obs, dyns;
    for (int i = 0; i < kObjects; i++) {
        VOhandle r = rect(i, i, i + 5, i + 5);
        obs.push_back(r);
        dyns.push_back(dynamic_on(r));
    }
    // Two objects share one dynamic object.
    VOhandle twin = rect(1, 2, 3, 4);
    ASSERT_NE(VOobDySet(twin, dyns[kObjects / 2]), 0);

    std::vector<int> order(kObjects);
    for (int i = 0; i < kObjects; i++)
        order[i] = i;
    std::mt19937 rnd(7);
    for (int pass = 0; pass < 3; pass++) {
        if (pass == 1)
            std::reverse(order.begin(), order.end());
        if (pass == 2)
            std::shuffle(order.begin(), order.end(), rnd);
        for (int i : order) {
            VOhandle dyn = 0xDEAD0000u;
            DyObject *d = dy_of_object(obs[i], &dyn);
            ASSERT_EQ(d, dy_get(dyns[i])) << i;
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(dyn, dyns[i]) << i;
            EXPECT_EQ(VOobDyGet(obs[i]), dyns[i]) << i;
        }
        VOhandle dyn = 0;
        EXPECT_EQ(dy_of_object(twin, &dyn), dy_get(dyns[kObjects / 2]));
        EXPECT_EQ(dyn, dyns[kObjects / 2]);
    }

    // One freed in the middle, one slot emptied: nothing is answered and
    // the handle asked for is cleared; the others stay.
    const int freed = 17, emptied = kObjects - 3;
    dy_free(dyns[freed]);
    VOobDyDelete(obs[emptied]);
    for (int i : order) {
        VOhandle dyn = 0xDEAD0000u;
        DyObject *d = dy_of_object(obs[i], &dyn);
        if (i == freed || i == emptied) {
            EXPECT_EQ(d, nullptr) << i;
            EXPECT_EQ(dyn, 0u) << i;
        } else {
            EXPECT_EQ(d, dy_get(dyns[i])) << i;
            EXPECT_EQ(dyn, dyns[i]) << i;
        }
    }
    // An object without slots, and no object at all.
    VOhandle dyn = 0xDEAD0000u;
    EXPECT_EQ(dy_of_object(0, &dyn), nullptr);
    EXPECT_EQ(dyn, 0u);
    dyn = 0xDEAD0000u;
    VOhandle colour = hold(VOcoCreate('i', 3));
    EXPECT_EQ(dy_of_object(colour, &dyn), nullptr);
    EXPECT_EQ(dyn, 0u);

    VOobDyDelete(twin);
    for (int i = 0; i < kObjects; i++)
        VOobDyDelete(obs[i]);
    for (int i = 0; i < kObjects; i++)
        if (VOdyValid(dyns[i]))
            dy_free(dyns[i]);
}

}  // namespace
}  // namespace dytest
