/* Deques: order and positions, growth, versions, hooks, evaluation,
 * cloning and saving. */
#include <gtest/gtest.h>
#include "qn_deque.h"
#include "qn_memory.h"
#include "qn_stream.h"
#include "testtype.h"

namespace {

// Checks deques of two kinds: generic ones, which hold plain words or records the test keeps alive
// itself, and object deques from VOdqCreate, which take references to test-type records. SetUp
// installs the test type, resets the shared services and empties the tt_evals log before it makes
// dq, and TearDown drops the one reference to it. Tests on plain words compare whole contents,
// while tests on objects watch reference counts, the live-record count and tt_evals. Positions run
// from 1 at the bottom to the size at the top.
class Deque : public ::testing::Test {
protected:
    void SetUp() override
    {
        tt_install();
        tt_reset_services();
        tt_evals.clear();
        dq = VOdqReference(VOdqCreateGeneric(0, nullptr, nullptr, nullptr));
    }
    void TearDown() override { VOdqDereference(dq); }
    // Walks from position 1 up to the size, so comparing the result with a literal list checks
    // order and size together.
    std::vector<intptr_t> entries(VOhandle d)
    {
        std::vector<intptr_t> v;
        for (int32_t i = 1; i <= VOdqSize(d); i++)
            v.push_back(VOdqGetEntry(d, i));
        return v;
    }
    VOhandle dq = 0;
};

TEST_F(Deque, PositionsAndOrder)
{
    VOdqAdd(dq, 't', 1);
    VOdqAdd(dq, 'b', 2);
    EXPECT_EQ(entries(dq), (std::vector<intptr_t>{2, 1}));
    VOdqAdd(dq, 't', 3);
    // Positions past either end are clamped when adding: from {2, 1, 3}, -5 puts 4 at the bottom
    // and 99 puts 5 on top.
    VOdqAddIndexed(dq, -5, 4);
    VOdqAddIndexed(dq, 99, 5);
    EXPECT_EQ(entries(dq), (std::vector<intptr_t>{4, 2, 1, 3, 5}));
    EXPECT_EQ(VOdqGetEntry(dq, 0), 0);
    EXPECT_EQ(VOdqGetEntry(dq, 6), 0);
    EXPECT_EQ(VOdqHasEntry(dq, 3), 4);
    // The transfer takes the entry out and hands it back, leaving {2, 1, 3, 5}. VOdqDelete then
    // goes by value: its 1 removes the entry 1, not the 2 at position 1.
    EXPECT_EQ(VOdqTransferIndexed(dq, 1), 4);
    VOdqDelete(dq, 1);
    EXPECT_EQ(entries(dq), (std::vector<intptr_t>{2, 3, 5}));
    // The copies go in after position 1 and must be the contents from before the insertion: 2,
    // then 2 3 5, then the old 3 5.
    VOdqAddDqIndexed(dq, 1, dq); /* into itself */
    EXPECT_EQ(entries(dq), (std::vector<intptr_t>{2, 2, 3, 5, 3, 5}));
}

TEST_F(Deque, GrowsByTen)
{
    VOhandle d = VOdqReference(VOdqCreate(0));
    for (int i = 0; i < 11; i++)
        VOdqAdd(d, 't', (intptr_t)tt_make(0, 0, 1, 1, i));
    EXPECT_EQ(VOdqSize(d), 11);
    EXPECT_EQ(VOobType((VOhandle)VOdqGetEntry(d, 11)), TT_TYPE);
    VOdqDereference(d);
}

TEST_F(Deque, VersionsChangeWithContentsOnly)
{
    VOdqAdd(dq, 't', 5);
    VOdqAdd(dq, 't', 7);
    VOdqAdd(dq, 't', 6);
    // The rows run in order on one deque, each starting from what the last one left: {5, 7, 6}
    // becomes {9, 7, 6}, {7, 9, 6}, {6, 7, 9}, {7, 9} and then empty. Reordering the rows changes
    // what the later ones work on.
    struct {
        const char *what;
        std::function<void()> op;
        bool changes;
    } cases[] = {
        {"read", [&] { VOdqGetEntry(dq, 1); VOdqHasEntry(dq, 7); VOdqSize(dq); }, false},
        {"replace", [&] { VOdqReplaceEntry(dq, 1, 9); }, true},
        {"swap", [&] { VOdqSwapEntries(dq, 1, 2); }, true},
        {"sort", [&] { VOdqSort(dq, nullptr); }, true},
        {"delete", [&] { VOdqDeleteIndexed(dq, 1); }, true},
        {"delete all", [&] { VOdqDeleteAll(dq); }, true},
    };
    for (auto &c : cases) {
        int32_t v = VOdqVersion(dq);
        c.op();
        EXPECT_EQ(VOdqVersion(dq) != v, c.changes) << c.what;
    }
}

TEST_F(Deque, SortsAsSignedWords)
{
    // The low 32 bits of 0xFFFFFFF0 read as signed are -16, so it sorts before -1 even where
    // intptr_t has 64 bits and the stored value is positive.
    for (intptr_t v : {(intptr_t)3, (intptr_t)-1, (intptr_t)2, (intptr_t)0xFFFFFFF0})
        VOdqAdd(dq, 't', v);
    VOdqSort(dq, nullptr);
    EXPECT_EQ(entries(dq), (std::vector<intptr_t>{(intptr_t)0xFFFFFFF0, -1, 2, 3}));
}

TEST_F(Deque, OutOfRangePositionsAreRefused)
{
    ReportCapture reports;
    VOhandle d = VOdqReference(VOdqCreate(0));
    VOhandle a = tt_make(0, 0, 1, 1, 1), b = tt_make(0, 0, 1, 1, 2);
    VOdqAdd(d, 't', (intptr_t)a);
    int32_t v = VOdqVersion(d);
    for (int32_t bad : {0, 2, -1}) {
        EXPECT_EQ(VOdqReplaceEntry(d, bad, (intptr_t)b), 0);
        EXPECT_EQ(VOdqSwapEntries(d, 1, bad), 0);
    }
    EXPECT_TRUE(reports.saw("Position values out of range. [VOdqReplaceEntry]"));
    EXPECT_TRUE(reports.saw("Position values out of range. [VOdqSwapEntry]"));
    EXPECT_EQ(VOdqVersion(d), v);
    EXPECT_EQ(VOobRefCount(b), 0); /* never taken in */
    EXPECT_EQ(VOobRefCount(a), 1);
    // b still has count 0, so nothing would release it; taking one reference and dropping it frees
    // the record.
    VOobReference(b);
    VOobDereference(b);
    VOdqDereference(d);
}

TEST_F(Deque, ObjectDequeHoldsReferences)
{
    int32_t before = tt_live();
    VOhandle d = VOdqReference(VOdqCreate(0));
    VOhandle a = tt_make(0, 0, 1, 1, 1);
    VOdqAdd(d, 't', (intptr_t)a);
    VOdqAdd(d, 't', (intptr_t)tt_make(0, 0, 1, 1, 2));
    EXPECT_EQ(VOobRefCount(a), 1);
    VOhandle c = VOdqReference(VOdqClone(d));
    EXPECT_EQ(VOdqSize(c), 2);
    EXPECT_NE((VOhandle)VOdqGetEntry(c, 1), a); /* entries are cloned */
    // Two records in d and their two clones in c make four; the deques themselves are not in this
    // count.
    EXPECT_EQ(tt_live(), before + 4);
    VOdqDestroy(c);
    VOdqDestroy(d);
    EXPECT_EQ(tt_live(), before);
    EXPECT_EQ(VOdqValid(d), 0);
}

int32_t matches_id(intptr_t key, intptr_t entry)
{
    // The null test keeps an entry that is not a test record from matching.
    TestOb *t = tt_rec((VOhandle)entry);
    return t && t->id == key;
}

TEST_F(Deque, GenericDequeFindsByMatchFunction)
{
    VOhandle d = VOdqReference(VOdqCreateGeneric(0, nullptr, nullptr, matches_id));
    // The test holds its own references, so both records outlive the deque and are dropped after
    // it.
    VOhandle a = VOobReference(tt_make(0, 0, 1, 1, 41)), b = VOobReference(tt_make(0, 0, 1, 1, 42));
    VOdqAdd(d, 't', (intptr_t)a);
    VOdqAdd(d, 't', (intptr_t)b);
    EXPECT_EQ(VOdqHasEntry(d, 42), 2);
    EXPECT_EQ(VOdqHasEntry(d, 43), 0);
    ReportCapture reports;
    VOhandle w = VOsmCreate('w', nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(VOdqSave(d, w), 0);
    EXPECT_TRUE(reports.saw("Can't save DEQUEs with entities of this type [fname]"));
    VOsmClose(w);
    VOdqDereference(d);
    VOobDereference(a);
    VOobDereference(b);
}

TEST_F(Deque, EvaluatesBottomToTop)
{
    VOhandle d = VOdqReference(VOdqCreate(0));
    for (int i = 1; i <= 3; i++)
        VOdqAdd(d, 't', (intptr_t)tt_make(0, 0, 1, 1, i));
    EXPECT_EQ(VOobEval(d, 3, nullptr, nullptr), 3);
    ASSERT_EQ(tt_evals.size(), 3u);
    // tt_evals is in call order, so ids 1, 2, 3 show that the bottom entry went first.
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(tt_evals[i].id, i + 1);
    tt_evals.clear();
    EXPECT_EQ(VOobEval(d, 13, nullptr, nullptr), 0); /* deques get every mode; the members ignore it */
    EXPECT_TRUE(tt_evals.empty());
    VOdqDereference(d);
}

TEST_F(Deque, RoundTripsThroughStreams)
{
    for (int access : {'w', 'W'})
        for (Medium medium : {Medium::Memory, Medium::File}) {
            VOhandle d = VOdqReference(VOdqCreate(0));
            VOhandle shared = tt_make(1, 2, 3, 4, 7);
            VOdqAdd(d, 't', (intptr_t)shared);
            VOdqAdd(d, 't', (intptr_t)tt_make(5, 6, 7, 8, 8));
            VOdqAdd(d, 't', (intptr_t)shared);
            // Four adds give three entries after the round trip, because the null one does not
            // come back.
            VOdqAdd(d, 't', 0);
            VOhandle back = 0;
            tt_roundtrip(
                access, medium,
                [&](VOhandle w) {
                    VOobSave(d, w);
                    VOobSave(d, w); /* a second reference writes no body */
                },
                [&](VOhandle r) {
                    back = VOdqReference(VOobRetrieve(r));
                    EXPECT_EQ(VOobRetrieve(r), back);
                });
            ASSERT_EQ(VOdqSize(back), 3) << (char)access;
            EXPECT_EQ(VOdqGetEntry(back, 1), VOdqGetEntry(back, 3));
            EXPECT_EQ(tt_rec((VOhandle)VOdqGetEntry(back, 2))->id, 8);
            EXPECT_EQ(tt_rec((VOhandle)VOdqGetEntry(back, 1))->box[3], 4);
            // The shared record returns as one object held from positions 1 and 3, hence a count
            // of 2.
            EXPECT_EQ(VOobRefCount((VOhandle)VOdqGetEntry(back, 1)), 2);
            VOdqDereference(back);
            VOdqDereference(d);
        }
}

TEST_F(Deque, TruncatedStreamEndsTheRead)
{
    /* A count of 1000000 with no entries behind it. */
    VOhandle w = VOsmCreate('w', nullptr, nullptr, 0, nullptr);
    uint8_t type = VO_DEQUE;
    // The deque is written by hand as a type byte, an object reference and a count, so that the
    // count can promise entries that never follow.
    VOsmWrite(w, &type, 1);
    VOsmObWrite(w, dq);
    int32_t count = 1000000;
    VOsmWrite(w, &count, 4);
    void *block;
    int32_t size;
    VOsmCloseBuf(w, &block, &size);
    ReportCapture reports;
    VOhandle r = VOsmCreate('r', nullptr, block, size, nullptr);
    VOhandle back = VOdqReference(VOobRetrieve(r));
    EXPECT_EQ(VOdqSize(back), 0);
    // The read has to stop at the first missing data; a report for each promised entry would run
    // to a million.
    EXPECT_LE(reports.texts.size(), 2u);
    VOdqDereference(back);
    VOsmClose(r);
    VUfree(block);
}

} // namespace
