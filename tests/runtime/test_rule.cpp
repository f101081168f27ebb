// Rules: the record and its defaults, argument ownership and bindings, the
// list setters, unknown kinds, the rules of objects, event corrections,
// selections, variable switches, and the stored form in both stream forms.
#include "rule_fixture.h"

#include <cstring>

#include "qn_slot.h"
#include "qn_string.h"

namespace rutest {
namespace {

using shtest::read_stream;
using shtest::write_stream;

// ---- The record ----

TEST_F(RuleTest, NewRuleHasTheDefaults)
{
    int32_t before = VOruStatistic(99);
    VOhandle ru = VOruCreate();
    ASSERT_NE(ru, 0u);
    EXPECT_EQ(VOobType(ru), VO_RULE);
    EXPECT_EQ(VOruStatistic(99), before + 1);
    EXPECT_EQ(VOruStatistic(0), 0);
    EXPECT_EQ(VOruRefCount(ru), 0);
    Data d = data_of(ru);
    EXPECT_EQ(d.event, 1);
    EXPECT_EQ(d.eventArg, 0);
    EXPECT_EQ(d.cond, 1);
    EXPECT_EQ(d.action, 12);
    for (intptr_t a : {d.c[0], d.c[1], d.c[2], d.a[0], d.a[1]})
        EXPECT_EQ(a, 0);
    // Create, Reference, Reference, Dereference: alive with one holder;
    // one more Dereference frees it.
    VOobReference(ru);
    VOobReference(ru);
    VOobDereference(ru);
    EXPECT_EQ(VOruRefCount(ru), 1);
    VOobDereference(ru);
    EXPECT_EQ(VOruValid(ru), 0);
    EXPECT_EQ(VOruStatistic(99), before);
}

TEST_F(RuleTest, GettersSkipNullPointersAndIgnoreOtherCodes)
{
    VOhandle ru = rule();
    ASSERT_EQ(VOruSetRuleData(ru, 1, 8, (intptr_t)77, 3, 23, (intptr_t)4, (intptr_t)0, 0), 1);
    int32_t kind = 0, action = 0;
    intptr_t level = 0;
    // Code 9 is no part: skipped; the nulls are not written.
    EXPECT_EQ(VOruGetInfo(ru, 9, 1, &kind, 3, &action, nullptr, nullptr, 0), 1);
    EXPECT_EQ(kind, 8);
    EXPECT_EQ(action, 23);
    EXPECT_EQ(VOruGetRuleData(ru, 3, nullptr, &level, nullptr, 0), 1);
    EXPECT_EQ(level, 4);
    // VOruSetInfo's event entry takes the kind only and keeps the argument.
    EXPECT_EQ(VOruSetInfo(ru, 1, 9, 0), 1);
    EXPECT_EQ(data_of(ru).event, 9);
    EXPECT_EQ(data_of(ru).eventArg, 77);

    int32_t k = -1;
    intptr_t *args = reinterpret_cast<intptr_t *>(1);
    EXPECT_EQ(VOruGetInfoArgs(ru, 3, &k, &args), 1);
    EXPECT_EQ(k, 23);
    EXPECT_EQ(args[0], 4);
    EXPECT_EQ(VOruGetInfoArgs(ru, 1, &k, &args), 0);
    EXPECT_EQ(k, 0);
    EXPECT_EQ(args, nullptr);
    EXPECT_EQ(VOruGetInfoArgs(ru, 2, nullptr, &args), 0);
}

// ---- Ownership ----

TEST_F(RuleTest, TextArgumentsAreCopiedAndKeptWhenEqual)
{
    VOhandle ru = rule();
    char text[] = "Main";
    ASSERT_EQ(VOruSetRuleData(ru, 3, 1, w(text), (intptr_t)0, 0), 1);
    intptr_t own = data_of(ru).a[0];
    EXPECT_NE(own, w(text));
    text[0] = 'X';
    EXPECT_EQ(text_of(own), "Main");
    // An equal text of the same kind keeps the copy held.
    char again[] = "Main";
    VOruSetRuleData(ru, 3, 1, w(again), (intptr_t)0, 0);
    EXPECT_EQ(data_of(ru).a[0], own);
    // The rule's own text handed back under another kind is copied before
    // the old one is released.
    VOruSetRuleData(ru, 3, 3, own, (intptr_t)0, 0);
    EXPECT_EQ(data_of(ru).action, 3);
    EXPECT_EQ(text_of(data_of(ru).a[0]), "Main");
    // A kind without arguments releases the text.
    VOruSetRuleData(ru, 3, 12, (intptr_t)0, (intptr_t)0, 0);
    EXPECT_EQ(data_of(ru).a[0], 0);
}

TEST_F(RuleTest, VariableArgumentsAreBoundToTheRule)
{
    VOhandle ru = rule();
    ASSERT_EQ(VOruSetRuleData(ru, 2, 4, w(v1_), (intptr_t)3, w("10"), 0), 1);
    EXPECT_EQ(refs_to(v1_, ru), 1);
    EXPECT_EQ(text_of(data_of(ru).c[2]), "10");
    // The same values again: the binding stays as it is.
    VOruSetRuleData(ru, 2, 4, w(v1_), (intptr_t)3, w("10"), 0);
    EXPECT_EQ(refs_to(v1_, ru), 1);
    // Another variable: the first is unbound.
    VOruSetRuleData(ru, 2, 4, w(v2_), (intptr_t)3, w("10"), 0);
    EXPECT_EQ(refs_to(v1_, ru), 0);
    EXPECT_EQ(refs_to(v2_, ru), 1);
    // A bound variable keeps the data model from deleting it.
    {
        Reports reports;
        EXPECT_EQ(MRvspc(v2_->dsrc, v2_), 0);
        EXPECT_TRUE(reports.saw("rule"));
    }
    // An empty list resets the rule and releases its arguments.
    EXPECT_EQ(VOruSetRuleData(ru, 0), 1);
    EXPECT_EQ(refs_to(v2_, ru), 0);
    Data d = data_of(ru);
    EXPECT_EQ(d.event, 1);
    EXPECT_EQ(d.cond, 1);
    EXPECT_EQ(d.action, 12);
    EXPECT_EQ(d.c[0], 0);
    EXPECT_EQ(d.c[2], 0);
}

TEST_F(RuleTest, AWordThatIsNoVariableIsRefused)
{
    Reports reports;
    VOhandle ru = rule();
    DSVAR fake = {};
    VOruSetRuleData(ru, 2, 5, w(&fake), (intptr_t)1, w(v1_), 0);
    EXPECT_EQ(data_of(ru).c[0], 0);
    EXPECT_EQ(data_of(ru).c[2], w(v1_));
    EXPECT_TRUE(reports.saw("not a data source variable"));
    VOruSetRuleData(ru, 0);
}

TEST_F(RuleTest, FreeingARuleReleasesItsArguments)
{
    VOhandle ru = VOruCreate();
    VOruSetRuleData(ru, 2, 5, w(v1_), (intptr_t)1, w(v2_), 3, 25, w(v1_), w(v2_), 0);
    EXPECT_EQ(refs_to(v1_, ru), 2);
    EXPECT_EQ(refs_to(v2_, ru), 2);
    VOobDereference(ru);
    EXPECT_EQ(refs_to(v1_), 0);
    EXPECT_EQ(refs_to(v2_), 0);
}

TEST_F(RuleTest, CloneOwnsCopiesAndBindingsOfItsOwn)
{
    VOhandle ru = VOruCreate();
    VOruSetRuleData(ru, 1, 9, (intptr_t)5, 2, 4, w(v1_), (intptr_t)2, w("3.5"), 3, 5, w("obj"),
                    w("other view"), 0);
    VOhandle copy = hold(VOobClone(ru));
    ASSERT_NE(copy, 0u);
    ASSERT_NE(copy, ru);
    EXPECT_EQ(VOruRefCount(copy), 1);
    Data a = data_of(ru), b = data_of(copy);
    EXPECT_EQ(b.event, 9);
    EXPECT_EQ(b.eventArg, 5);
    EXPECT_EQ(b.cond, 4);
    EXPECT_EQ(b.c[0], w(v1_));
    EXPECT_EQ(b.c[1], 2);
    EXPECT_NE(b.c[2], a.c[2]);
    EXPECT_NE(b.a[0], a.a[0]);
    EXPECT_EQ(refs_to(v1_, ru), 1);
    EXPECT_EQ(refs_to(v1_, copy), 1);
    VOobDereference(ru);
    b = data_of(copy);
    EXPECT_EQ(text_of(b.c[2]), "3.5");
    EXPECT_EQ(text_of(b.a[0]), "obj");
    EXPECT_EQ(text_of(b.a[1]), "other view");
    EXPECT_EQ(refs_to(v1_, copy), 1);
    VOruSetRuleData(copy, 0);
}

TEST_F(RuleTest, FreeRefAndCopyOfPartsByType)
{
    VOhandle ru = rule();
    // Ref makes the words the rule's own; Free releases them again.
    VOruCond c = {4, {w(v1_), 5, w("7")}};
    ASSERT_EQ(VOUruRefCond(&c, ru, -1), 1);
    EXPECT_EQ(refs_to(v1_, ru), 1);
    EXPECT_EQ(text_of(c.args[2]), "7");
    EXPECT_EQ(c.args[1], 5);
    ASSERT_EQ(VOUruFreeCond(&c, ru, 0), 1);
    EXPECT_EQ(c.args[0], 0);
    EXPECT_EQ(refs_to(v1_, ru), 0);
    EXPECT_NE(c.args[2], 0);
    ASSERT_EQ(VOUruFreeCond(&c, ru, -1), 1);
    EXPECT_EQ(c.args[1], 0);
    EXPECT_EQ(c.args[2], 0);

    // Copy without a source: the defaults of the types (the variable is
    // the first of the current view, bound).
    VOruCond d = {4, {0, 0, 0}};
    ASSERT_EQ(VOUruCopyCond(&d, nullptr, ru), 1);
    EXPECT_EQ(d.args[0], w(MGvdsany()));
    EXPECT_EQ(d.args[1], 1);
    EXPECT_EQ(text_of(d.args[2]), "1.0");
    EXPECT_EQ(refs_to(v1_, ru), 1);
    VOUruFreeCond(&d, ru, -1);

    // Copy from a source fills only the empty words, each made its own.
    VOruAction src = {5, {w("left"), w("right")}};
    VOruAction dst = {5, {0, 0}};
    char keep[] = "mine";
    dst.args[1] = w(VIstrclone(keep));
    intptr_t mine = dst.args[1];
    ASSERT_EQ(VOUruCopyAction(&dst, &src, ru), 1);
    EXPECT_NE(dst.args[0], src.args[0]);
    EXPECT_EQ(text_of(dst.args[0]), "left");
    EXPECT_EQ(dst.args[1], mine);
    VOUruFreeAction(&dst, ru, -1);

    // A source argument of another type is not taken: the default is.
    VOruAction level = {23, {0, 0}};
    VOruAction script = {24, {w("text"), 0}};
    ASSERT_EQ(VOUruCopyAction(&level, &script, ru), 1);
    EXPECT_EQ(level.args[0], 1);
    VOruAction texts = {1, {0, 0}};
    ASSERT_EQ(VOUruCopyAction(&texts, nullptr, ru), 1);
    EXPECT_EQ(text_of(texts.args[0]), "");
    EXPECT_EQ(texts.args[1], 0);
    VOUruFreeAction(&texts, ru, -1);
}

// An unknown kind never indexes the argument tables: every entry point
// reports it and leaves everything as it was.
TEST_F(RuleTest, UnknownKindsAreRefused)
{
    VOhandle ru = rule();
    VOruSetRuleData(ru, 2, 3, (intptr_t)0, (intptr_t)0, w("k"), 0);
    struct Case {
        int part;
        int kind;
    };
    const Case cases[] = {{1, 0}, {1, 32}, {1, -1}, {1, 127}, {2, 0}, {2, 9},
                          {2, -100}, {3, 0}, {3, 27}, {3, 1000}};
    for (const Case &c : cases) {
        Reports reports;
        int32_t r = 0;
        if (c.part == 1)
            r = VOruSetRuleData(ru, 1, c.kind, (intptr_t)1, 0);
        else if (c.part == 2)
            r = VOruSetRuleData(ru, 2, c.kind, (intptr_t)1, (intptr_t)2, (intptr_t)3, 0);
        else
            r = VOruSetRuleData(ru, 3, c.kind, (intptr_t)1, (intptr_t)2, 0);
        EXPECT_EQ(r, 0) << c.part << "/" << c.kind;
        EXPECT_TRUE(reports.saw("Unknown rule")) << c.part << "/" << c.kind;
        Data d = data_of(ru);
        EXPECT_EQ(d.event, 1);
        EXPECT_EQ(d.cond, 3);
        EXPECT_EQ(text_of(d.c[2]), "k");
        EXPECT_EQ(d.action, 12);
    }
    // A refused entry leaves the others of the list to be set.
    {
        Reports reports;
        EXPECT_EQ(VOruSetRuleData(ru, 1, 99, (intptr_t)0, 3, 2, (intptr_t)0, (intptr_t)0, 0), 0);
        EXPECT_EQ(data_of(ru).action, 2);
    }
    // The utilities on parts of unknown kinds or with bad indexes.
    const intptr_t marker = 0x1234;
    VOruCond bad = {42, {marker, marker, marker}};
    VOruAction badAction = {-3, {marker, marker}};
    VOruCond good = {4, {0, 0, 0}};
    VOruAction goodAction = {5, {0, 0}};
    Reports reports;
    EXPECT_EQ(VOUruFreeCond(&bad, ru, -1), 0);
    EXPECT_EQ(VOUruRefCond(&bad, ru, 0), 0);
    EXPECT_EQ(VOUruCopyCond(&bad, nullptr, ru), 0);
    EXPECT_EQ(VOUruCopyCond(&good, &bad, ru), 0);
    EXPECT_EQ(VOUruFreeAction(&badAction, ru, 1), 0);
    EXPECT_EQ(VOUruRefAction(&badAction, ru, -1), 0);
    EXPECT_EQ(VOUruCopyAction(&goodAction, &badAction, ru), 0);
    EXPECT_EQ(VOUruFreeCond(&good, ru, 3), 0);
    EXPECT_EQ(VOUruFreeCond(&good, ru, -2), 0);
    EXPECT_EQ(VOUruRefAction(&goodAction, ru, 2), 0);
    EXPECT_EQ(VOUruFreeCond(nullptr, ru, -1), 0);
    for (intptr_t a : bad.args)
        EXPECT_EQ(a, marker);
    for (intptr_t a : badAction.args)
        EXPECT_EQ(a, marker);
    EXPECT_EQ(good.args[0], 0);
    EXPECT_EQ(goodAction.args[0], 0);
    EXPECT_GE(reports.texts.size(), 10u);
}

// ---- Rules of an object ----

TEST_F(RuleTest, AddingAndRemovingRulesOfAnObject)
{
    VOhandle ob = rect();
    EXPECT_EQ(VOruGetDqFromOb(ob), 0u);
    EXPECT_EQ(VOruNumInOb(ob), 0);
    EXPECT_EQ(VOruDelFromOb(ob, rule()), 0);
    add_marked(ob, 2, 4);                       // old1, old2 = 4, 5
    EXPECT_EQ(VOruGetFromOb(ob, 0), 2u);
    EXPECT_EQ(VOruGetFromOb(ob, -3), 2u);
    EXPECT_EQ(VOruGetFromOb(ob, 3), 0u);

    // A deque of three at position 0: they come first, in their order.
    VOhandle dq = hold(VOdqCreate(3));
    for (int m = 1; m <= 3; m++) {
        VOhandle ru = VOruCreate();
        VOruSetRuleData(ru, 1, 1, (intptr_t)m, 0);
        VOdqAdd(dq, 't', ru);
    }
    EXPECT_EQ(VOruAddToOb(ob, dq, 0), 1);
    EXPECT_EQ(marks_of(ob), (std::vector<int>{1, 2, 3, 4, 5}));

    // Positions beyond the count add nothing; -1 is the end.
    VOhandle extra = rule();
    VOruSetRuleData(extra, 1, 1, (intptr_t)9, 0);
    EXPECT_EQ(VOruAddToOb(ob, extra, 6), 0);
    EXPECT_EQ(VOruAddToOb(ob, extra, -2), 0);
    EXPECT_EQ(VOruNumInOb(ob), 5);
    EXPECT_EQ(VOruAddToOb(ob, extra, 5), 1);
    EXPECT_EQ(VOruAddToOb(ob, 0, -1), 0);
    EXPECT_EQ(marks_of(ob), (std::vector<int>{1, 2, 3, 4, 5, 9}));

    // The object's own deque added to itself doubles its rules in order.
    VOhandle small = rect();
    add_marked(small, 2, 7);
    EXPECT_EQ(VOruAddToOb(small, VOruGetDqFromOb(small), 1), 1);
    EXPECT_EQ(marks_of(small), (std::vector<int>{7, 7, 8, 8}));

    // Removing: a rule, then the rules of a deque; the slot goes last.
    EXPECT_EQ(VOruDelFromOb(ob, extra), 1);
    EXPECT_EQ(VOruDelFromOb(ob, dq), 1);
    EXPECT_EQ(marks_of(ob), (std::vector<int>{4, 5}));
    EXPECT_EQ(VOruDelFromOb(ob, VOruGetFromOb(ob, 1)), 1);
    EXPECT_EQ(VOruDelFromOb(ob, VOruGetFromOb(ob, 1)), 1);
    EXPECT_EQ(VOruGetDqFromOb(ob), 0u);
    EXPECT_EQ(VOobHasSlot(ob, VOskFind("V_Rule_Key")), 0);
    EXPECT_EQ(VOruDelFromOb(ob, extra), 0);
}

TEST_F(RuleTest, EventsAreCorrectedForTheObjectType)
{
    VOhandle re = rect();
    VOhandle dr = hold(VOdrCreate());
    struct Case {
        VOhandle ob;
        int kind;
        int expected;
    };
    const Case cases[] = {
        {re, 2, 1}, {re, 1, 1}, {re, 8, 1},  {re, 31, 1}, {dr, 3, 3},
        {dr, 2, 1}, {dr, 4, 1}, {dr, 7, 1},  {dr, 5, 5},  {dr, 1, 1},
    };
    for (const Case &c : cases) {
        VOhandle ru = rule();
        VOruSetRuleData(ru, 1, c.kind, (intptr_t)66, 0);
        EXPECT_EQ(VOUruAdjustEvents(c.ob, ru), c.kind != c.expected ? 1 : 0) << c.kind;
        EXPECT_EQ(data_of(ru).event, c.expected) << c.kind;
        EXPECT_EQ(data_of(ru).eventArg, 66) << "the argument is kept";
    }
    // A deque: each of its rules.
    VOhandle dq = hold(VOdqCreate(2));
    VOhandle a = VOruCreate(), b = VOruCreate();
    VOruSetRuleData(a, 1, 4, (intptr_t)0, 0);
    VOruSetRuleData(b, 1, 3, (intptr_t)0, 0);
    VOdqAdd(dq, 't', a);
    VOdqAdd(dq, 't', b);
    EXPECT_EQ(VOUruAdjustEvents(dr, dq), 1);
    EXPECT_EQ(data_of(a).event, 1);
    EXPECT_EQ(data_of(b).event, 3);
}

TEST_F(RuleTest, EventSummaryOfAnObject)
{
    VOhandle ob = rect();
    int32_t out[5] = {9, 9, 9, 9, 9};
    VOUruGetEventTypes(ob, &out[0], &out[1], &out[2], &out[3], &out[4]);
    EXPECT_EQ(std::vector<int32_t>(out, out + 5), (std::vector<int32_t>{0, 0, 0, 0, 0}));
    for (int kind : {1, 3, 7, 5}) {
        VOhandle ru = VOruCreate();
        VOruSetRuleData(ru, 1, kind, (intptr_t)0, 0);
        VOruAddToOb(ob, ru, -1);
    }
    VOUruGetEventTypes(ob, &out[0], &out[1], &out[2], &out[3], &out[4]);
    // pick, input used, done, accept, cancel
    EXPECT_EQ(std::vector<int32_t>(out, out + 5), (std::vector<int32_t>{1, 1, 0, 1, 0}));
    VOUruGetEventTypes(ob, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// ---- Selections ----

// A selection with guard bytes on both sides that must never be touched.
struct Selection {
    uint8_t guardBefore[8];
    uint8_t bytes[VO_RU_SELECTION_SIZE];
    uint8_t guardAfter[8];
    Selection()
    {
        memset(guardBefore, 0xA5, sizeof guardBefore);
        memset(bytes, 0, sizeof bytes);
        memset(guardAfter, 0xA5, sizeof guardAfter);
    }
    void select(std::initializer_list<int> numbers)
    {
        for (int n : numbers)
            bytes[n] = 1;
    }
    std::vector<int> selected() const
    {
        std::vector<int> out;
        for (int i = 0; i < VO_RU_SELECTION_SIZE; i++)
            if (bytes[i])
                out.push_back(i);
        return out;
    }
    bool guards_intact() const
    {
        for (int i = 0; i < 8; i++)
            if (guardBefore[i] != 0xA5 || guardAfter[i] != 0xA5)
                return false;
        return true;
    }
};

TEST_F(RuleTest, MovingSelectedRulesWithinAnObject)
{
    VOhandle ob = rect();
    add_marked(ob, 5);
    Selection s;
    s.select({1, 2});
    EXPECT_EQ(VOUruMove(ob, 3, ob, s.bytes), 0);
    EXPECT_EQ(marks_of(ob), (std::vector<int>{3, 1, 2, 4, 5}));
    EXPECT_EQ(s.selected(), (std::vector<int>{2, 3}));
    // To the end.
    EXPECT_EQ(VOUruMove(ob, -1, ob, s.bytes), 0);
    EXPECT_EQ(marks_of(ob), (std::vector<int>{3, 4, 5, 1, 2}));
    EXPECT_EQ(s.selected(), (std::vector<int>{4, 5}));
    // A position beyond the rules left moves nothing and keeps the
    // selection.
    Reports reports;
    EXPECT_EQ(VOUruMove(ob, 6, ob, s.bytes), 0);
    EXPECT_TRUE(reports.saw("Position beyond"));
    EXPECT_EQ(marks_of(ob), (std::vector<int>{3, 4, 5, 1, 2}));
    EXPECT_EQ(s.selected(), (std::vector<int>{4, 5}));
    EXPECT_TRUE(s.guards_intact());
}

TEST_F(RuleTest, MovingAndCopyingBetweenObjects)
{
    VOhandle from = rect(), to = hold(VOdrCreate());
    add_marked(from, 3, 1);
    add_marked(to, 2, 10);
    // Rule 3 of the rectangle has event 2; on a drawing it becomes 1.
    VOruSetRuleData(VOruGetFromOb(from, 3), 1, 2, (intptr_t)3, 0);
    Selection s;
    s.select({1, 3});
    VOhandle first = VOruGetFromOb(from, 1);
    EXPECT_EQ(VOUruCopy(to, 1, from, s.bytes), 0);
    EXPECT_EQ(marks_of(to), (std::vector<int>{10, 1, 3, 11}));
    EXPECT_EQ(marks_of(from), (std::vector<int>{1, 2, 3}));
    EXPECT_NE(VOruGetFromOb(to, 2), first) << "copies are clones";
    EXPECT_EQ(data_of(VOruGetFromOb(to, 3)).event, 1);
    EXPECT_EQ(data_of(VOruGetFromOb(from, 3)).event, 2);
    EXPECT_EQ(s.selected(), (std::vector<int>{2, 3}));

    s = Selection();
    s.select({2});
    VOhandle second = VOruGetFromOb(from, 2);
    EXPECT_EQ(VOUruMove(to, 0, from, s.bytes), 0);
    EXPECT_EQ(VOruGetFromOb(to, 1), second) << "moved, not copied";
    EXPECT_EQ(marks_of(from), (std::vector<int>{1, 3}));
    EXPECT_EQ(s.selected(), (std::vector<int>{1}));
    // Nothing selected: nothing happens, the selection is cleared.
    s = Selection();
    EXPECT_EQ(VOUruCopy(to, 0, from, s.bytes), 0);
    EXPECT_EQ(VOruNumInOb(to), 5);
}

// A selection covers rules 1..100: it is cleared over its whole range and
// never read or written past it; rules numbered above 100 cannot be
// selected.
TEST_F(RuleTest, SelectionsStayWithinRules1To100)
{
    VOhandle ob = rect();
    add_marked(ob, 105);
    Selection s;
    memset(s.bytes, 1, sizeof s.bytes);
    EXPECT_EQ(VOUruDelete(ob, -1, s.bytes), 100);
    EXPECT_EQ(marks_of(ob), (std::vector<int>{101, 102, 103, 104, 105}));
    EXPECT_TRUE(s.guards_intact());

    // Copies marked at numbers 99.. stop at 100; index 100 is cleared too.
    VOhandle big = rect();
    add_marked(big, 98);
    s = Selection();
    s.select({1, 2, 3, 4, 5});
    s.bytes[100] = 1;
    EXPECT_EQ(VOUruCopy(big, 98, ob, s.bytes), 0);
    EXPECT_EQ(VOruNumInOb(big), 103);
    EXPECT_EQ(data_of(VOruGetFromOb(big, 103)).eventArg, 105);
    EXPECT_EQ(s.selected(), (std::vector<int>{99, 100}));
    EXPECT_TRUE(s.guards_intact());

    // Deleting one rule by number.
    EXPECT_EQ(VOUruDelete(ob, 2, nullptr), 1);
    EXPECT_EQ(VOUruDelete(ob, 9, nullptr), 0);
    EXPECT_EQ(VOUruDelete(ob, 0, nullptr), 0);
    EXPECT_EQ(marks_of(ob), (std::vector<int>{101, 103, 104, 105}));
}

// ---- Variables in rules ----

TEST_F(RuleTest, SwitchingAndChangingVariables)
{
    VOhandle ru = rule();
    VOruSetRuleData(ru, 2, 5, w(v1_), (intptr_t)1, w(v1_), 3, 19, w(v1_), w("2"), 0);
    EXPECT_EQ(refs_to(v1_, ru), 3);
    EXPECT_EQ(VOUruSwitchDsv(ru, v1_, v2_), 3);
    EXPECT_EQ(refs_to(v1_, ru), 0);
    EXPECT_EQ(refs_to(v2_, ru), 3);
    Data d = data_of(ru);
    EXPECT_EQ(d.c[0], w(v2_));
    EXPECT_EQ(d.c[2], w(v2_));
    EXPECT_EQ(d.a[0], w(v2_));
    EXPECT_EQ(text_of(d.a[1]), "2");
    // Changing leaves the bindings as they are.
    EXPECT_EQ(VOUruChangeDsv(ru, v2_, v1_), 3);
    EXPECT_EQ(data_of(ru).c[0], w(v1_));
    EXPECT_EQ(refs_to(v2_, ru), 3);
    EXPECT_EQ(refs_to(v1_, ru), 0);
    EXPECT_EQ(VOUruChangeDsv(ru, v1_, v2_), 3);

    // The data model moving a variable's bindings reaches the rule.
    EXPECT_EQ(MPvdsXferBindings(v1_, v2_), 1);
    d = data_of(ru);
    EXPECT_EQ(d.c[0], w(v1_));
    EXPECT_EQ(d.c[2], w(v1_));
    EXPECT_EQ(d.a[0], w(v1_));
    EXPECT_EQ(refs_to(v1_, ru), 3);
    EXPECT_EQ(refs_to(v2_, ru), 0);
    VOruSetRuleData(ru, 0);
}

TEST_F(RuleTest, BindingTheConditionsOfADrawing)
{
    VOhandle dr = hold(VOdrCreate());
    VOhandle ob = VOreCreate(VOptCreate('w', 0, 0, 0), VOptCreate('w', 1, 1, 0), nullptr);
    VOdrObAdd(dr, ob);
    VOhandle ru = VOruCreate();
    VOruSetRuleData(ru, 2, 4, w(v1_), (intptr_t)1, w("1"), 3, 19, w(v2_), w("2"), 0);
    VOruAddToOb(ob, ru, -1);
    EXPECT_EQ(refs_to(v1_, ru), 1);
    EXPECT_EQ(VOUruBindDsv(dr), 0);
    EXPECT_EQ(refs_to(v1_, ru), 2);
    EXPECT_EQ(refs_to(v2_, ru), 1) << "actions are not bound";
    MRBruleds(v1_, (intptr_t)ru);
}

// ---- Stored form ----

// Writes the rules with VOobSave and reads them back with VOobRetrieve in
// the form given.
std::vector<VOhandle> round_trip(int access, const std::vector<VOhandle> &rules,
                                 int32_t version = VC_vernum, size_t *bytes = nullptr)
{
    std::string data = write_stream(access, [&](VOhandle sm) {
        for (VOhandle ru : rules)
            EXPECT_EQ(VOobSave(ru, sm), 1);
    }, version);
    if (bytes)
        *bytes = data.size();
    std::vector<VOhandle> out;
    read_stream(data, [&](VOhandle sm) {
        for (size_t i = 0; i < rules.size(); i++)
            out.push_back(VOobReference(VOobRetrieve(sm)));
    }, version);
    return out;
}

TEST_F(RuleTest, RoundTripInBothForms)
{
    VOhandle a = rule(), b = rule(), c = rule();
    VOruSetRuleData(a, 1, 8, (intptr_t)-1234, 2, 2, (intptr_t)0, (intptr_t)0, (intptr_t)3, 3, 5,
                    w("obj"), w("view with \"quotes\""), 0);
    VOruSetRuleData(b, 1, 6, (intptr_t)0, 2, 7, (intptr_t)0, (intptr_t)5, w("0.5"), 3, 23,
                    (intptr_t)2, (intptr_t)0, 0);
    std::string longText(3000, 'x');
    VOruSetRuleData(c, 1, 2, (intptr_t)0, 2, 8, w(longText.c_str()), (intptr_t)0, (intptr_t)0, 3,
                    13, w(""), (intptr_t)0, 0);
    for (int access : {'w', 'W'}) {
        SCOPED_TRACE(access == 'w' ? "binary" : "text");
        // a twice: the second is the reference alone and reads back shared.
        std::vector<VOhandle> got = round_trip(access, {a, b, c, a});
        ASSERT_EQ(got.size(), 4u);
        ASSERT_NE(got[0], 0u);
        EXPECT_NE(got[0], a);
        EXPECT_EQ(got[3], got[0]);
        Data x = data_of(got[0]);
        EXPECT_EQ(x.event, 8);
        EXPECT_EQ(x.eventArg, -1234);
        EXPECT_EQ(x.cond, 2);
        EXPECT_EQ(x.c[2], 3);
        EXPECT_EQ(x.action, 5);
        EXPECT_EQ(text_of(x.a[0]), "obj");
        EXPECT_EQ(text_of(x.a[1]), "view with \"quotes\"");
        Data y = data_of(got[1]);
        EXPECT_EQ(y.event, 6);
        EXPECT_EQ(y.cond, 7);
        EXPECT_EQ(y.c[1], 5);
        EXPECT_EQ(text_of(y.c[2]), "0.5");
        EXPECT_EQ(y.action, 23);
        EXPECT_EQ(y.a[0], 2);
        Data z = data_of(got[2]);
        EXPECT_EQ(z.event, 2);
        EXPECT_EQ(z.cond, 8);
        EXPECT_EQ(text_of(z.c[0]), longText);
        EXPECT_EQ(z.action, 13);
        EXPECT_EQ(text_of(z.a[0]), "");
        for (VOhandle h : got)
            VOobDereference(h);
    }
}

TEST_F(RuleTest, VariablesAreStoredByIdAndFoundAgainUnbound)
{
    VOhandle ru = rule();
    VOruSetRuleData(ru, 2, 5, w(v1_), (intptr_t)4, w(v2_), 3, 26, w(v2_), w(v1_), 0);
    known_ids()[low_id(v1_)] = v1_;
    known_ids()[low_id(v2_)] = v2_;
    for (int access : {'w', 'W'}) {
        RU_hooks.findEntry = find_entry;
        std::vector<VOhandle> got = round_trip(access, {ru});
        ASSERT_NE(got[0], 0u);
        Data d = data_of(got[0]);
        EXPECT_EQ(d.c[0], w(v1_));
        EXPECT_EQ(d.c[2], w(v2_));
        EXPECT_EQ(d.a[0], w(v2_));
        EXPECT_EQ(d.a[1], w(v1_));
        EXPECT_EQ(refs_to(v1_, got[0]), 0) << "bindings come with the variables";
        VOobDereference(got[0]);

        // Without the view file's lookup the variables read back as 0.
        RU_hooks.findEntry = nullptr;
        Reports reports;
        got = round_trip(access, {ru});
        ASSERT_NE(got[0], 0u);
        d = data_of(got[0]);
        EXPECT_EQ(d.c[0], 0);
        EXPECT_EQ(d.c[2], 0);
        EXPECT_EQ(d.c[1], 4);
        EXPECT_TRUE(reports.saw("no view file is being read"));
        VOobDereference(got[0]);
    }
    // An id that no record has gives 0; ids follow the view file's choice.
    RU_hooks.findEntry = find_entry;
    RU_hooks.recordId = [](const void *record) -> uint32_t {
        return record == nullptr ? 0 : 4242u;
    };
    known_ids().clear();
    std::vector<VOhandle> got = round_trip('w', {ru});
    EXPECT_EQ(data_of(got[0]).c[0], 0);
    known_ids()[4242u] = v2_;
    VOobDereference(got[0]);
    got = round_trip('W', {ru});
    EXPECT_EQ(data_of(got[0]).c[0], w(v2_));
    VOobDereference(got[0]);
    VOruSetRuleData(ru, 0);
}

TEST_F(RuleTest, ReadingTurnsPickWithCharactersIntoKeyPick)
{
    VOhandle ru = rule();
    VOruSetRuleData(ru, 1, 1, (intptr_t)0, 2, 3, (intptr_t)0, (intptr_t)0, w("q"), 0);
    std::vector<VOhandle> got = round_trip('w', {ru});
    EXPECT_EQ(data_of(got[0]).event, 31);
    EXPECT_EQ(text_of(data_of(got[0]).c[2]), "q");
    VOobDereference(got[0]);
}

// Version 32 holds an event argument for event kind 10 only; every other
// version for kinds 8 and 9.
TEST_F(RuleTest, EventArgumentsByVersion)
{
    struct Case {
        int32_t version;
        int kind;
        bool stored;
    };
    const Case cases[] = {{32, 10, true}, {32, 8, false}, {32, 9, false}, {VC_vernum, 8, true},
                          {VC_vernum, 9, true}, {VC_vernum, 10, false}, {39, 8, true}};
    for (const Case &c : cases) {
        VOhandle ru = rule();
        VOruSetRuleData(ru, 1, c.kind, (intptr_t)555, 0);
        VOhandle plain = rule();
        VOruSetRuleData(plain, 1, 5, (intptr_t)555, 0);
        size_t with = 0, without = 0;
        std::vector<VOhandle> got = round_trip('w', {ru}, c.version, &with);
        std::vector<VOhandle> other = round_trip('w', {plain}, c.version, &without);
        EXPECT_EQ(data_of(got[0]).event, c.kind);
        EXPECT_EQ(data_of(got[0]).eventArg, c.stored ? 555 : 0) << c.version << "/" << c.kind;
        EXPECT_EQ(with - without, c.stored ? 4u : 0u) << c.version << "/" << c.kind;
        VOobDereference(got[0]);
        VOobDereference(other[0]);
    }
}

TEST_F(RuleTest, DamagedStreamsGiveNoRule)
{
    VOhandle ru = rule();
    VOruSetRuleData(ru, 2, 3, (intptr_t)0, (intptr_t)0, w("abc"), 3, 5, w("one"), w("two"), 0);
    std::string data = write_stream('w', [&](VOhandle sm) { VOobSave(ru, sm); });
    // OBIN, type byte, reference (4 + 1 + 1), then the event kind.
    ASSERT_GT(data.size(), 13u);
    ASSERT_EQ((uint8_t)data[4], VO_RULE);
    ASSERT_EQ((uint8_t)data[11], 1);
    ASSERT_EQ((uint8_t)data[12], 3);
    int32_t live = VOruStatistic(99);
    struct Case {
        size_t at;
        uint8_t value;
        const char *report;
    };
    const Case cases[] = {{11, 0, "event kind"}, {11, 200, "event kind"}, {12, 99, "condition kind"},
                          {12, 0, "condition kind"}};
    for (const Case &c : cases) {
        std::string bad = data;
        bad[c.at] = (char)c.value;
        Reports reports;
        read_stream(bad, [&](VOhandle sm) { EXPECT_EQ(VOobRetrieve(sm), 0u); });
        EXPECT_TRUE(reports.saw(c.report)) << c.at << "=" << (int)c.value;
        EXPECT_EQ(VOruStatistic(99), live);
    }
    // The action kind byte follows the condition's text.
    size_t action = data.find("abc") + 3;
    std::string bad = data;
    bad[action] = 27;
    {
        Reports reports;
        read_stream(bad, [&](VOhandle sm) { EXPECT_EQ(VOobRetrieve(sm), 0u); });
        EXPECT_TRUE(reports.saw("action kind"));
    }
    // Cut anywhere inside the body: no rule, nothing left behind.
    for (size_t n = 12; n < data.size(); n++) {
        Reports reports;
        read_stream(data.substr(0, n), [&](VOhandle sm) { EXPECT_EQ(VOobRetrieve(sm), 0u) << n; });
        EXPECT_EQ(VOruStatistic(99), live) << n;
    }
}

TEST_F(RuleTest, RulesTravelWithTheirObject)
{
    VOhandle ob = rect();
    add_marked(ob, 2, 20);
    // Event kind 8 keeps its argument (the mark) in the stream.
    for (int i = 1; i <= 2; i++)
        VOruSetRuleData(VOruGetFromOb(ob, i), 1, 8, (intptr_t)(19 + i), 0);
    VOruSetRuleData(VOruGetFromOb(ob, 2), 3, 1, w("Next"), (intptr_t)0, 0);
    for (int access : {'w', 'W'}) {
        std::string data = write_stream(access, [&](VOhandle sm) { EXPECT_EQ(VOobSave(ob, sm), 1); });
        VOhandle back = 0;
        read_stream(data, [&](VOhandle sm) { back = VOobReference(VOobRetrieve(sm)); });
        ASSERT_NE(back, 0u);
        EXPECT_EQ(marks_of(back), (std::vector<int>{20, 21}));
        EXPECT_EQ(text_of(data_of(VOruGetFromOb(back, 2)).a[0]), "Next");
        VOobDereference(back);
    }
    // A cloned object gets clones of the rules.
    VOhandle copy = hold(VOobClone(ob));
    EXPECT_EQ(marks_of(copy), (std::vector<int>{20, 21}));
    EXPECT_NE(VOruGetFromOb(copy, 1), VOruGetFromOb(ob, 1));
}

}  // namespace
}  // namespace rutest
