/* Slot look-ups that come again on an unchanged object answer from what was
 * found last time: every way a table, an entry or an object's table can
 * change between two look-ups must show in the second answer. */
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "qn_slot.h"
#include "testtype.h"

namespace {

struct Answer {
    int32_t result;
    intptr_t value;
    intptr_t extra;
};

/* A look-up with value and extra preset to marks, which must stay when
 * nothing is found. */
Answer look(VOhandle ob, VOhandle key)
{
    Answer a = {0, -77, -88};
    a.result = VOobGetSlot(ob, key, &a.value, &a.extra);
    return a;
}

void expect_answer(const Answer &got, const Answer &want, const std::string &what)
{
    EXPECT_EQ(got.result, want.result) << what;
    EXPECT_EQ(got.value, want.value) << what;
    EXPECT_EQ(got.extra, want.extra) << what;
}

constexpr Answer kNone = {0, -77, -88};

class SlotRecent : public ::testing::Test {
public:
    void SetUp() override
    {
        tt_install();
        tt_reset_services();
        k1 = VOskDeclare("recent.a", 'i');
        k2 = VOskDeclare("recent.b", 'i');
        ob = VOobReference(tt_make(0, 0, 1, 1, 1));
    }
    void TearDown() override
    {
        if (ob)
            VOobDereference(ob);
        tt_install();
    }
    void set(VOhandle o, VOhandle key, int32_t v, intptr_t extra)
    {
        ASSERT_NE(VOobSetSlot(o, key, &v, &extra), 0);
    }
    VOhandle k1 = 0, k2 = 0, ob = 0;
};

/* Each case sets the object up, looks its slot up twice (the second time
 * from what the first one found), changes something and expects the answer
 * that a look-up on a fresh process would give. */
TEST_F(SlotRecent, EveryChangeShowsInTheNextLookUp)
{
    struct Case {
        const char *name;
        std::function<void(SlotRecent &)> change;
        VOhandle SlotRecent::*key;
        Answer want;
    };
    const std::vector<Case> cases = {
        {"value replaced", [](SlotRecent &t) { t.set(t.ob, t.k1, 9, 4); }, &SlotRecent::k1,
         {1, 9, 4}},
        {"extra alone replaced",
         [](SlotRecent &t) {
             intptr_t e = 44;
             VOobSetSlot(t.ob, t.k1, nullptr, &e);
         },
         &SlotRecent::k1, {1, 5, 44}},
        {"value replaced through the table",
         [](SlotRecent &t) {
             int32_t v = 12;
             VOstSetEntry(tt_rec(t.ob)->slots, t.k1, &v, nullptr);
         },
         &SlotRecent::k1, {1, 12, 3}},
        {"value replaced by position",
         [](SlotRecent &t) {
             int32_t v = 13;
             VOstSetEntry(tt_rec(t.ob)->slots, 1, &v, nullptr);
         },
         &SlotRecent::k1, {1, 13, 3}},
        {"entry removed", [](SlotRecent &t) { VOobDeleteSlot(t.ob, t.k1); }, &SlotRecent::k1,
         kNone},
        {"entry removed through the table",
         [](SlotRecent &t) { VOstDeleteEntry(tt_rec(t.ob)->slots, t.k1); }, &SlotRecent::k1,
         kNone},
        {"entry added", [](SlotRecent &t) { t.set(t.ob, t.k2, 6, 7); }, &SlotRecent::k2,
         {2, 6, 7}},
        {"entry added through the table",
         [](SlotRecent &t) {
             int32_t v = 8;
             VOstSetEntry(tt_rec(t.ob)->slots, t.k2, &v, nullptr);
         },
         &SlotRecent::k2, {2, 8, 0}},
        {"an earlier entry removed moves the position",
         [](SlotRecent &t) {
             t.set(t.ob, t.k2, 6, 7);
             ASSERT_EQ(look(t.ob, t.k2).result, 2);
             VOobDeleteSlot(t.ob, t.k1);
         },
         &SlotRecent::k2, {1, 6, 7}},
        {"another table given",
         [](SlotRecent &t) {
             VOhandle st = VOstCreate(2);
             int32_t v = 21;
             intptr_t e = 22;
             VOstSetEntry(st, t.k1, &v, &e);
             VOobSetSlotTable(t.ob, st);
         },
         &SlotRecent::k1, {1, 21, 22}},
        {"table taken away", [](SlotRecent &t) { VOobSetSlotTable(t.ob, 0); }, &SlotRecent::k1,
         kNone},
        {"table taken away by the type's own operation",
         [](SlotRecent &t) { VO__SetSlotTable[TT_TYPE](t.ob, 0); }, &SlotRecent::k1, kNone},
        {"slots copied from another object",
         [](SlotRecent &t) {
             VOhandle other = VOobReference(tt_make(0, 0, 1, 1, 2));
             t.set(other, t.k1, 31, 0);
             VOobCopySlots(t.ob, other);
             VOobDereference(other);
         },
         &SlotRecent::k1, {1, 31, 0}},
        {"type without slot operations",
         [](SlotRecent &) {
             VOgenericFn fns[VO_OPERATIONS] = {};
             fns[0] = (VOgenericFn)VO__dereference[TT_TYPE];
             fns[2] = (VOgenericFn)VO__reference[TT_TYPE];
             fns[5] = (VOgenericFn)VO__valid[TT_TYPE];
             VOfcntbleSet(TT_TYPE, fns);
         },
         &SlotRecent::k1, kNone},
    };
    for (const Case &c : cases) {
        if (ob)
            VOobDereference(ob);
        tt_install();
        ob = VOobReference(tt_make(0, 0, 1, 1, 1));
        set(ob, k1, 5, 3);
        expect_answer(look(ob, k1), {1, 5, 3}, std::string(c.name) + ", before");
        expect_answer(look(ob, k1), {1, 5, 3}, std::string(c.name) + ", again");
        expect_answer(look(ob, k2), kNone, std::string(c.name) + ", other key");
        c.change(*this);
        expect_answer(look(ob, this->*c.key), c.want, c.name);
        expect_answer(look(ob, this->*c.key), c.want, std::string(c.name) + ", twice");
        tt_install();
    }
}

/* A freed object whose record is reused answers for the new object: here
 * the new one has no table, then a table of its own. */
TEST_F(SlotRecent, FreedObjectsRecordReusedAnswersForTheNewObject)
{
    set(ob, k1, 5, 3);
    expect_answer(look(ob, k1), {1, 5, 3}, "first object");
    VOhandle old = ob;
    VOobDereference(ob);
    ob = 0;
    std::vector<VOhandle> made;
    VOhandle again = 0;
    for (int i = 0; i < 64 && !again; i++) {
        VOhandle h = VOobReference(tt_make(0, 0, 1, 1, 2));
        if (h == old)
            again = h;
        else
            made.push_back(h);
    }
    for (VOhandle h : made)
        VOobDereference(h);
    ASSERT_NE(again, 0u) << "the pool did not hand the record out again";
    ob = again;
    expect_answer(look(ob, k1), kNone, "new object, no table");
    set(ob, k1, 8, 1);
    expect_answer(look(ob, k1), {1, 8, 1}, "new object, own table");
}

/* A key given by position answers the key in that place. */
TEST_F(SlotRecent, PositionLookUpFollowsTheTable)
{
    set(ob, k1, 5, 0);
    set(ob, k2, 6, 0);
    intptr_t v = 0;
    EXPECT_EQ(VOobGetSlot(ob, 1, &v, nullptr), (int32_t)k1);
    EXPECT_EQ(v, 5);
    VOobDeleteSlot(ob, k1);
    EXPECT_EQ(VOobGetSlot(ob, 1, &v, nullptr), (int32_t)k2);
    EXPECT_EQ(v, 6);
    EXPECT_EQ(VOobGetSlot(ob, 2, &v, nullptr), 0);
}

/* Many objects looked up in turn, more than are kept at a time, with their
 * values changing between rounds: every answer is that object's own. */
TEST_F(SlotRecent, ManyObjectsInTurnKeepTheirOwnAnswers)
{
    std::vector<VOhandle> obs;
    for (int i = 0; i < 300; i++) {
        obs.push_back(VOobReference(tt_make(0, 0, 1, 1, i)));
        if (i % 3 != 2)
            set(obs.back(), k1, i, -i);
    }
    for (int round = 0; round < 4; round++) {
        for (int i = 0; i < 300; i++) {
            int32_t want = i + 1000 * round;
            Answer a = look(obs[i], k1);
            Answer b = look(obs[i], k2);
            if (i % 3 == 2) {
                expect_answer(a, kNone, "no table " + std::to_string(i));
            } else {
                expect_answer(a, {1, want, -i}, "object " + std::to_string(i));
            }
            expect_answer(b, kNone, "other key " + std::to_string(i));
        }
        /* Half the values change through the object, half through its
         * table, alternating from round to round. */
        for (int i = 0; i < 300; i++) {
            if (i % 3 == 2)
                continue;
            int32_t v = i + 1000 * (round + 1);
            if ((i + round) % 2 == 0)
                VOobSetSlot(obs[i], k1, &v, nullptr);
            else
                VOstSetEntry(tt_rec(obs[i])->slots, k1, &v, nullptr);
        }
    }
    for (VOhandle h : obs)
        VOobDereference(h);
}

/* An object of a type without slots answers nothing, and a handle that is
 * no object neither. */
TEST_F(SlotRecent, NoSlotsNoAnswer)
{
    for (VOhandle h : {VOhandle(0), VOhandle(0x513), VOhandle(1), VOhandle(0x10)}) {
        expect_answer(look(h, k1), kNone, "handle " + std::to_string(h));
        expect_answer(look(h, k1), kNone, "handle again " + std::to_string(h));
    }
}

}  // namespace
