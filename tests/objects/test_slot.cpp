/* Slot keys and slot tables, through the generic slot accessors of the
 * test type. */
#include <gtest/gtest.h>
#include <cstring>
#include "qn_memory.h"
#include "qn_slot.h"
#include "qn_stream.h"
#include "qn_transform.h"
#include "testtype.h"

namespace {

// Each test starts with the test type installed, its services reset and one fresh object without
// slots. The fixture holds one reference to it, and dropping that in TearDown also ends whatever
// the slots still hold.
class Slot : public ::testing::Test {
protected:
    void SetUp() override
    {
        tt_install();
        tt_reset_services();
        ob = VOobReference(tt_make(0, 0, 1, 1, 1));
    }
    void TearDown() override { VOobDereference(ob); }
    VOhandle ob = 0;
};

TEST_F(Slot, KeysAreUniqueByName)
{
    ReportCapture reports;
    VOhandle k = VOskDeclare("V_Dyn_Key", 'd');
    ASSERT_NE(k, 0u);
    EXPECT_EQ(VOskDeclare("V_Dyn_Key", 'd'), k);
    EXPECT_EQ(VOskFind("V_Dyn_Key"), k);
    // The name alone identifies a key. The same name with the same letter answers the existing
    // key, but another letter is refused with 0 and a report, and the first declaration stays.
    EXPECT_EQ(VOskDeclare("V_Dyn_Key", 'i'), 0u);
    EXPECT_TRUE(reports.saw("4 A slotkey already exists with name V_Dyn_Key, but with different type."));
    EXPECT_EQ(VOskDeclare("slot.bad", 'q'), 0u);
    EXPECT_TRUE(reports.saw("Invalid Type Flag"));
    VOhandle arr = VOskDeclare("slot.ints", 'I', 3);
    int32_t letter = 0, count = 0;
    VOskGetType(arr, &letter, &count);
    EXPECT_EQ(letter, 'I');
    EXPECT_EQ(count, 3);
    EXPECT_STREQ(VOskGetKeyName(arr), "slot.ints");
    // Keys are shared and not copied: a clone is the same handle, and cloning an object therefore
    // keeps its slots under the same keys.
    EXPECT_EQ(VOskRefCount(arr), 0);
    EXPECT_EQ(VOskClone(arr), arr);
}

TEST_F(Slot, TablesAreMadeGrownAndDropped)
{
    VOhandle k1 = VOskDeclare("slot.a", 'i'), k2 = VOskDeclare("slot.b", 'i'),
             k3 = VOskDeclare("slot.c", 'i');
    int32_t v = 5;
    EXPECT_EQ(VOobSetSlot(0x513, k1, &v, nullptr), 0); /* colours have no slots */
    // A successful set answers the position of the entry, counted from 1, so three new keys give
    // 1, 2 and 3.
    EXPECT_EQ(VOobSetSlot(ob, k1, &v, nullptr), 1);
    v = 6;
    EXPECT_EQ(VOobSetSlot(ob, k2, &v, nullptr), 2);
    v = 7;
    intptr_t extra = 99;
    EXPECT_EQ(VOobSetSlot(ob, k3, &v, &extra), 3);
    EXPECT_EQ(VOobNumSlots(ob), 3);
    intptr_t got = 0, gotExtra = 0;
    EXPECT_EQ(VOobGetSlot(ob, k3, &got, &gotExtra), 3);
    EXPECT_EQ(got, 7);
    EXPECT_EQ(gotExtra, 99);
    // A small number in place of a key is a position. The entry's key is the result, here k2 in
    // place 2.
    EXPECT_EQ(VOstGetEntry(tt_rec(ob)->slots, 2, &got, nullptr), (intptr_t)k2);
    // Counted while the object's table is alive, so that the drop to tables - 1 below shows the
    // table itself going away with its last entry, not just its contents.
    int32_t tables = VOstStatistic(99);
    EXPECT_EQ(VOobDeleteSlot(ob, k1), 1);
    // Deleting a key that is already gone answers 0 and changes nothing, so a caller may repeat
    // it.
    EXPECT_EQ(VOobDeleteSlot(ob, k1), 0);
    EXPECT_EQ(VOobDeleteSlot(ob, k2), 1);
    EXPECT_EQ(VOobDeleteSlot(ob, k3), 1);
    EXPECT_EQ(VOobNumSlots(ob), 0);
    EXPECT_EQ(VOobGetSlot(ob, k3, &got, nullptr), 0);
    EXPECT_EQ(tt_rec(ob)->slots, 0u);
    EXPECT_EQ(VOstStatistic(99), tables - 1);
}

TEST_F(Slot, NotAKeyIsRefused)
{
    VOhandle st = VOstReference(VOstCreate(0));
    int32_t v = 1;
    // 5 is no slot key, and as a position it lies outside an empty table. The set answers 0 and
    // must not add an entry.
    EXPECT_EQ(VOstSetEntry(st, 5, &v, nullptr), 0);
    EXPECT_EQ(VOstSize(st), 0);
    VOstDereference(st);
}

TEST_F(Slot, AttachingTwiceIsAnError)
{
    ReportCapture reports;
    VOhandle st = VOstReference(VOstCreate(0));
    EXPECT_EQ(VOstAttachToObject(st, ob), 1);
    // A table has at most one parent, and even attaching it again to the same object is refused.
    EXPECT_EQ(VOstAttachToObject(st, ob), 0);
    EXPECT_TRUE(reports.saw("Slot table already attached to an object. [VOstAttachToObject]"));
    // Detaching from something other than the parent is refused and leaves the link in place,
    // which is why the detach from ob still succeeds.
    EXPECT_EQ(VOstDetachFromObject(st, 0x10), 0);
    EXPECT_TRUE(reports.saw("Object not attached to slot table. [VOstDetachFromObject]"));
    EXPECT_EQ(VOstDetachFromObject(st, ob), 1);
    VOstDereference(st);
}

TEST_F(Slot, CloningClonesObjectsAndDropsExtras)
{
    VOhandle ko = VOskDeclare("slot.object", 'o'), kt = VOskDeclare("V_nameslot", 't');
    VOhandle inner = tt_make(0, 0, 2, 2, 50);
    intptr_t extra = 3;
    VOobSetSlot(ob, ko, &inner, &extra);
    VOobSetSlot(ob, kt, "name", nullptr);
    VOhandle copy = VOobReference(VOobClone(ob));
    intptr_t v = 0, e = -1;
    // The preset values are marks: e starts at -1 so that the 0 found later was really written,
    // meaning the extra was left behind.
    ASSERT_EQ(VOobGetSlot(copy, ko, &v, &e), 1);
    EXPECT_NE((VOhandle)v, inner);
    // The test type gives a clone the id of its source plus 1000, so 50 becomes 1050 and proves
    // that the inner object was cloned and not shared.
    EXPECT_EQ(tt_rec((VOhandle)v)->id, 1050);
    EXPECT_EQ(e, 0);
    VOobGetSlot(copy, kt, &v, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char *>(v), "name");
    // One reference, from the slot of the original. A copy that shared the object would make it 2.
    EXPECT_EQ(VOobRefCount(inner), 1);
    VOobDereference(copy);
}

TEST_F(Slot, NullTextStoresZero)
{
    VOhandle kt = VOskDeclare("V_nameslot", 't');
    VOobSetSlot(ob, kt, nullptr, nullptr);
    // The second set replaces the first under the same key, so the slot stays in position 1.
    // Presetting v to 1 shows that the 0 is a stored value and not an untouched variable.
    VOobSetSlot(ob, kt, (const char *)nullptr, nullptr);
    intptr_t v = 1;
    EXPECT_EQ(VOobGetSlot(ob, kt, &v, nullptr), 1);
    EXPECT_EQ(v, 0);
}

TEST_F(Slot, TablesRoundTripThroughStreams)
{
    VOhandle ki = VOskDeclare("slot.int", 'i'), kf = VOskDeclare("slot.float", 'f'),
             kI = VOskDeclare("slot.ints", 'I', 3), kF = VOskDeclare("slot.floats", 'F', 2),
             kt = VOskDeclare("slot.text", 't'), kn = VOskDeclare("slot.none", 't'),
             ko = VOskDeclare("slot.object", 'o');
    int32_t i = -42;
    float f = 2.5f;
    int32_t ints[3] = {1, -2, 300000};
    float floats[2] = {0.25f, -8.0f};
    VOhandle inner = tt_make(1, 1, 3, 3, 60);
    VOobSetSlot(ob, ki, &i, nullptr);
    VOobSetSlot(ob, kf, &f, nullptr);
    VOobSetSlot(ob, kI, ints, nullptr);
    VOobSetSlot(ob, kF, floats, nullptr);
    VOobSetSlot(ob, kt, "with \"quote\" and space", nullptr);
    VOobSetSlot(ob, kn, nullptr, nullptr);
    VOobSetSlot(ob, ko, &inner, nullptr);
    // Four runs over the same saved object: the binary form 'w' and the text form 'W', each
    // through memory and through a file.
    for (int access : {'w', 'W'})
        for (Medium medium : {Medium::Memory, Medium::File}) {
            VOhandle back = 0;
            // The reference is taken inside the read step, so the object that was read outlives
            // the stream.
            tt_roundtrip(
                access, medium, [&](VOhandle w) { VOobSave(ob, w); },
                [&](VOhandle r) { back = VOobReference(VOobRetrieve(r)); });
            ASSERT_EQ(VOobNumSlots(back), 7) << (char)access;
            intptr_t v = 0;
            VOobGetSlot(back, ki, &v, nullptr);
            EXPECT_EQ((int32_t)v, -42);
            VOobGetSlot(back, kf, &v, nullptr);
            float fv;
            // A float slot carries its bits in the low 32 bits of the value. Converting the number
            // would give the wrong result, so the bits are copied into a float.
            uint32_t bits = (uint32_t)v;
            memcpy(&fv, &bits, 4);
            EXPECT_EQ(fv, 2.5f);
            VOobGetSlot(back, kI, &v, nullptr);
            // Array slots hand out a pointer to their elements, and checking the last one shows
            // that the whole array came through.
            EXPECT_EQ(reinterpret_cast<int32_t *>(v)[2], 300000);
            VOobGetSlot(back, kF, &v, nullptr);
            EXPECT_EQ(reinterpret_cast<float *>(v)[1], -8.0f);
            VOobGetSlot(back, kt, &v, nullptr);
            EXPECT_STREQ(reinterpret_cast<const char *>(v), "with \"quote\" and space");
            VOobGetSlot(back, kn, &v, nullptr);
            EXPECT_EQ(v, 0);
            VOobGetSlot(back, ko, &v, nullptr);
            EXPECT_EQ(tt_rec((VOhandle)v)->id, 60);
            // The parent link must name the object just read, not the one that was saved.
            EXPECT_EQ(VOstGetParentObject(tt_rec(back)->slots), back);
            VOobDereference(back);
        }
}

/* A key saved under a name that the reading process has declared with
 * another letter cannot be made; its value is stepped over by the saved
 * letter and the rest of the stream still reads. */
TEST_F(Slot, RefusedKeySkipsItsValue)
{
    VOhandle kx = VOskDeclare("slot.changes", 'I', 2), ky = VOskDeclare("slot.after", 'i');
    int32_t pair[2] = {7, 8}, after = 9;
    VOobSetSlot(ob, kx, pair, nullptr);
    VOobSetSlot(ob, ky, &after, nullptr);
    for (int access : {'w', 'W'}) {
        VOhandle w = VOsmCreate(access, nullptr, nullptr, 0, nullptr);
        VOobSave(ob, w);
        // The second save of the same object writes a reference to the first. Reading it back as
        // the same handle, and then the string after it, shows that the reader is still in step.
        VOobSave(ob, w);
        VOsmStrWrite(w, "tail");
        void *block;
        int32_t size;
        VOsmCloseBuf(w, &block, &size);
        // Forgetting the keys lets this process stand in for a reader that has declared
        // "slot.changes" with the letter 't' before the stream arrives with 'I'.
        VOskDeleteAll();
        VOhandle changed = VOskDeclare("slot.changes", 't');
        ky = VOskDeclare("slot.after", 'i');
        ReportCapture reports;
        VOhandle r = VOsmCreate('r', nullptr, block, size, nullptr);
        VOhandle back = VOobReference(VOobRetrieve(r));
        EXPECT_EQ(VOobRetrieve(r), back);
        EXPECT_STREQ(VOsmStrRead(r), "tail");
        EXPECT_TRUE(reports.saw("but with different type"));
        // Of the two saved slots just "slot.after" is kept, and it moves up to position 1.
        EXPECT_EQ(VOobNumSlots(back), 1);
        intptr_t v = 0;
        EXPECT_EQ(VOobGetSlot(back, ky, &v, nullptr), 1);
        EXPECT_EQ(v, 9);
        EXPECT_EQ(VOobHasSlot(back, changed), 0);
        VOobDereference(back);
        VOsmClose(r);
        // The block from VOsmCloseBuf belongs to the caller and is read in place, so it is freed
        // after the reader is closed.
        VUfree(block);
        /* Put the keys back for the other form. */
        VOobDeleteSlot(ob, kx);
        VOskDeleteAll();
        kx = VOskDeclare("slot.changes", 'I', 2);
        ky = VOskDeclare("slot.after", 'i');
        VOobDeleteSlot(ob, VOobHasSlot(ob, ky) ? ky : 0);
        VOobSetSlot(ob, kx, pair, nullptr);
        VOobSetSlot(ob, ky, &after, nullptr);
    }
}

/* A key that cannot be read at all (the stream is cut inside it) fails
 * the load of the table instead of reading values out of step. */
TEST_F(Slot, UnreadableKeyFailsTheLoad)
{
    VOhandle k = VOskDeclare("slot.cut", 'i');
    int32_t v = 1;
    VOobSetSlot(ob, k, &v, nullptr);
    VOhandle w = VOsmCreate('w', nullptr, nullptr, 0, nullptr);
    VOobSave(ob, w);
    void *block;
    int32_t size;
    VOsmCloseBuf(w, &block, &size);
    ReportCapture reports;
    int32_t tables = VOstStatistic(99);
    // The reader is told of 8 bytes fewer than were written. That is more than the 4-byte int
    // value takes, so the data ends before the key is complete.
    VOhandle r = VOsmCreate('r', nullptr, block, size - 8, nullptr);
    EXPECT_EQ(VOobRetrieve(r), 0u);
    // The table begun for the failed load must be released again, leaving the count as it was.
    EXPECT_EQ(VOstStatistic(99), tables);
    VOsmClose(r);
    VUfree(block);
}

/* Without the display runtime a dynamic-object slot holds its object like
 * an object slot: set, read back from a stream in either form and deleted,
 * every object it held is released. */
TEST_F(Slot, DynamicSlotsWithoutTheRuntimeReleaseTheirObject)
{
    VOhandle kd = VOskDeclare("slot.dynamic", 'd');
    // Taken before the transform exists, so that equality at the end proves that the original and
    // both copies read back are gone.
    int32_t transforms = VOxfStatistic(99);
    VOhandle xf = VOxfSxytCreate(2, 2, 5, -5);
    VOobSetSlot(ob, kd, &xf, nullptr);
    // The slot holds the one reference, so deleting the slot is enough to release the transform.
    EXPECT_EQ(VOobRefCount(xf), 1);
    for (int access : {'w', 'W'}) {
        VOhandle back = 0;
        tt_roundtrip(
            access, Medium::Memory, [&](VOhandle w) { VOobSave(ob, w); },
            [&](VOhandle r) { back = VOobReference(VOobRetrieve(r)); });
        intptr_t v = 0;
        ASSERT_EQ(VOobGetSlot(back, kd, &v, nullptr), 1) << (char)access;
        EXPECT_EQ(VOxfValid((VOhandle)v), 1);
        // The stream is closed by now and has let go of its own hold, which leaves the slot of the
        // object read back.
        EXPECT_EQ(VOobRefCount((VOhandle)v), 1);
        VOobDereference(back);
    }
    VOobDeleteSlot(ob, kd);
    EXPECT_EQ(VOxfStatistic(99), transforms);
}

} // namespace
