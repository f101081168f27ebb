// Variable-descriptor objects: creation on descriptors and on data source
// variables, the colour-band and number change tests, the datum of each
// kind, switching descriptors, parents with the multiple-parent warning,
// the stored form in both stream forms, damaged streams, and the seams the
// object layer reads them through.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "qnkit/data/data_internal.h"
#include "qn_color.h"
#include "qn_datagroup.h"
#include "qn_datasource.h"
#include "qn_deque.h"
#include "qn_graphattr.h"
#include "qn_stream.h"
#include "qn_vardesc.h"
#include "qn_vdobject.h"
#include "datamodel/reports_fixture.h"
#include "shapes/shapes_fixture.h"

namespace {

using shtest::read_stream;
using shtest::write_stream;

// Asking for descriptor 0 of a null group yields a number in pointer form, so the result is cast
// back. It counts descriptors held by live objects too: with one object alive it stands one above
// the fixture's starting value, which is how the damaged-stream test finds leaks.
intptr_t unattached_descriptors()
{
    return reinterpret_cast<intptr_t>(VGvdget(nullptr, 0));
}

// Counts the descriptor bindings on a variable by walking its reference list. References of other
// kinds may share that list, so the kind is compared instead of taking the list's length.
int vd_refs(const DSVAR *v)
{
    int n = 0;
    for (const GVC *g = v->refs; g; g = g->next)
        n += g->kind == M_GVC_VD;
    return n;
}

// An object's datum is one integer wide whatever its kind; for kind 't' that integer is the
// address of a text, so literals go through this cast.
intptr_t text_word(const char *s)
{
    return reinterpret_cast<intptr_t>(s);
}

// Takes a starting count of live objects and of descriptors before a test and compares both
// afterwards. A test must therefore release what it creates, or pass it through held(); a
// forgotten object fails in TearDown, not at the line that lost it.
class VdObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vo_vd_install();
        vo_shapes_install();
        // These switches are globals shared by the whole test program, so they are put back to
        // zero here in case an earlier test left them set.
        M_warn_multiparent = 0;
        M_svstversion = 0;
        // Counts are compared with a starting value instead of zero, since objects from elsewhere
        // in the process may already exist.
        live_ = VOvdStatistic(99);
        descriptors_ = unattached_descriptors();
    }
    void TearDown() override
    {
        // The held objects must go before the counts are compared, because each still owns a
        // descriptor and would show up in both numbers.
        for (VOhandle h : held_)
            VOobDereference(h);
        M_warn_multiparent = 0;
        EXPECT_EQ(VOvdStatistic(99), live_) << "objects left alive";
        EXPECT_EQ(unattached_descriptors(), descriptors_) << "descriptors left behind";
    }
    // A descriptor over a raw 32-bit integer whose range 0..32767 makes
    // the normalised value the integer itself.
    VDP *raw(int32_t *value)
    {
        // The descriptor keeps the address of the integer, and tests change the integer later to
        // simulate new data. The variable must therefore outlive the descriptor.
        VDP *vdp = VPvdcreate(value, 5);
        VPvd_drange(vdp, 0, 32767);
        return vdp;
    }
    // An object held until the end of the test.
    VOhandle held(VOhandle ob)
    {
        // A new object has reference count 0, so this reference raises it to 1 and the single
        // dereference in TearDown frees it. A zero handle from a failed creation is passed through
        // unrecorded.
        if (ob)
            held_.push_back(VOobReference(ob));
        return ob;
    }
    int32_t live_ = 0;
    intptr_t descriptors_ = 0;
    std::vector<VOhandle> held_;
};

// ---- Creation and release ----

TEST_F(VdObjectTest, CreateWrapsTheDescriptorAndDereferenceDeletesIt)
{
    int32_t value = 0;
    VDP *vdp = raw(&value);
    VOhandle ob = VOvdCreate(vdp, 'n', 7);
    ASSERT_NE(ob, 0u);
    EXPECT_EQ(VOobType(ob), VO_VARDESC);
    EXPECT_EQ(VOvdType(ob), 'n');
    EXPECT_EQ(VOvdRefCount(ob), 0);
    EXPECT_EQ(VOvdStatistic(99), live_ + 1);
    EXPECT_EQ(VOvdStatistic(0), 0);
    EXPECT_EQ(VOvdGetVdp(ob), vdp);
    EXPECT_EQ(VOvdAddress(ob), vdp);
    // The descriptor's parent link is the object's handle stored as a pointer; a set link is what
    // makes a later VOvdCreate or VOvdSwitch refuse the descriptor.
    EXPECT_EQ(VGvdparent(vdp), reinterpret_cast<void *>((uintptr_t)ob));
    EXPECT_EQ(VOvdSvGet(ob), 7);
    // Reference, Reference, Dereference: alive; one more frees it together
    // with its descriptor.
    VOobReference(ob);
    VOobReference(ob);
    VOobDereference(ob);
    EXPECT_EQ(VOvdRefCount(ob), 1);
    VOobDereference(ob);
    // The handle is stale at this point, and the validity test has to answer 0 for it.
    EXPECT_EQ(VOvdValid(ob), 0);
}

// VOvdCreate accepts a data source variable in place of a descriptor. It then makes a descriptor
// of its own, bound to the variable, and the binding appears as one entry in the variable's
// reference list.
TEST_F(VdObjectTest, CreateOnAVariableBindsADescriptorThatReleaseUnbinds)
{
    DATASOURCE *s = MCdsrcTyped(nullptr, M_DS_CONSTANT);
    DSVAR *v = MCdsvarmakeTyped(s, 5);
    ASSERT_NE(v, nullptr);
    VOhandle ob = VOvdCreate(v, 'n', 0);
    ASSERT_NE(ob, 0u);
    VDP *vdp = VOvdGetVdp(ob);
    EXPECT_EQ(VGvd_accmode(vdp), 3);
    EXPECT_EQ(VGvdbase(vdp), v);
    EXPECT_EQ(vd_refs(v), 1);
    // The range 0..32767 makes the normalised value equal to the stored one, so 1234 put into the
    // variable is read back as 1234.
    VPvd_drange(vdp, 0, 32767);
    ASSERT_EQ(MPvdsvalue(v, 1234, 0, 0), 1);
    EXPECT_EQ(VOvdDvGet(ob), 1234);
    // No reference was taken, so the count is 0 and one dereference is enough to delete the
    // object. The binding has to be gone while the variable still exists; the source is released
    // afterwards.
    VOobDereference(ob);
    EXPECT_EQ(vd_refs(v), 0);
    EXPECT_EQ(MRdsrc(s), 1);
}

TEST_F(VdObjectTest, CreateRefusesWhatIsNoVariableAndDescriptorsWithAParent)
{
    dmtest::Reports reports;
    // A block of zero bytes is neither a descriptor nor a variable, so creation has to turn it
    // down from its contents, not merely because the address is null.
    alignas(16) unsigned char junk[96] = {};
    EXPECT_EQ(VOvdCreate(junk, 'n', 0), 0u);
    EXPECT_EQ(VOvdCreate(nullptr, 'n', 0), 0u);
    EXPECT_TRUE(reports.texts.empty());  // the descriptor check is quiet

    int32_t value = 0;
    VOhandle first = held(VOvdCreate(raw(&value), 'n', 0));
    ASSERT_NE(first, 0u);
    // The refusal must leave the first owner untouched: the live count below stays one above the
    // start, so no half-made second object remains.
    EXPECT_EQ(VOvdCreate(VOvdGetVdp(first), 'c', 0), 0u);
    EXPECT_TRUE(reports.saw("2/19 VDP has parent already. [VOvdCreate]"));
    EXPECT_EQ(VOvdStatistic(99), live_ + 1);
}

TEST_F(VdObjectTest, ValidAnswersForTheThreeKindsOnly)
{
    int32_t value = 0;
    struct Case {
        int kind;
        int32_t valid;
    } cases[] = {{'c', 1}, {'n', 1}, {'t', 1}, {'x', 0}, {0, 0}};
    for (const Case &c : cases) {
        // Creation does not check the kind: 'x' and 0 still give a handle, and it is the validity
        // test that tells them apart. Such objects must be releasable as well, or the counts in
        // TearDown would be off.
        VOhandle ob = VOvdCreate(raw(&value), c.kind, 0);
        ASSERT_NE(ob, 0u) << c.kind;
        EXPECT_EQ(VOvdValid(ob), c.valid) << c.kind;
        EXPECT_EQ(VOobValid(ob), c.valid) << c.kind;
        VOvdDereference(ob);
    }
}

TEST_F(VdObjectTest, CloneCopiesTheDescriptorAndKeepsTheDatum)
{
    int32_t value = 0;
    VDP *vdp = raw(&value);
    VPvdvarname(vdp, "speed");
    VOhandle ob = held(VOvdCreate(vdp, 't', text_word("label")));
    VOhandle copy = held(VOobClone(ob));
    ASSERT_NE(copy, 0u);
    EXPECT_EQ(VOvdType(copy), 't');
    ASSERT_NE(VOvdGetVdp(copy), vdp);
    EXPECT_STREQ(VGvdvarname(VOvdGetVdp(copy)), "speed");
    // Differing addresses with equal contents show a deep copy. Were the text shared, releasing
    // the original and the copy would free it twice.
    ASSERT_NE(VOvdSvGet(copy), VOvdSvGet(ob));  // a text of its own
    EXPECT_STREQ(reinterpret_cast<const char *>(VOvdSvGet(copy)), "label");
    EXPECT_EQ(VGvdparent(VOvdGetVdp(copy)), reinterpret_cast<void *>((uintptr_t)copy));
}

// ---- Values and change tests ----

// The colour thresholds below hold index-form colours, so no device is
// needed to turn them into indexes.
TEST_F(VdObjectTest, ColourKindChangesOnlyWhenTheValueCrossesIntoAnotherBand)
{
    int32_t value = 0;
    VDP *vdp = raw(&value);
    // Each threshold is the inclusive upper end of its band. A value of 1000 still gives colour 3,
    // while 1001 gives 5, and anything from 2001 to 32767 gives 7.
    const VIctt bands[] = {{1000, 3}, {2000, 5}, {32767, 7}};
    VPvdctt(vdp, 3, bands);
    // The datum is colour 9, which no band uses, so a read that wrongly fell back to the datum
    // would show up in the index test.
    VOhandle ob = held(VOvdCreate(vdp, 'c', (intptr_t)VOcoCreate('i', 9)));
    struct Step {
        int32_t value;
        int32_t changed;  // answered twice before the read
        // The steps depend on their order, since a change is judged against the band of the
        // previous read. 500 counts as changed because nothing was read before it, 700 does not as
        // it shares the band, and the last step drops from 32767 to 10 to test the way down.
        int32_t index;    // of the colour read
    } steps[] = {
        {500, 1, 3},   {700, 0, 3},  {1000, 0, 3}, {1001, 1, 5},
        {1999, 0, 5},  {2500, 1, 7}, {32767, 0, 7}, {10, 1, 3},
    };
    for (const Step &s : steps) {
        value = s.value;
        EXPECT_EQ(VOvdChanged(ob), s.changed) << s.value;
        EXPECT_EQ(VOvdChanged(ob), s.changed) << s.value << " (the test stores nothing)";
        // Reading is what records the band as seen; before it the change test repeats its answer,
        // and after it the answer is 0.
        VOhandle c = (VOhandle)VOvdDvGet(ob);
        EXPECT_EQ(VOobType(c), VO_INDEX_COLOR) << s.value;
        EXPECT_EQ(VOcoIndex(c), s.index) << s.value;
        EXPECT_EQ(VOvdChanged(ob), 0) << s.value;
    }
}

TEST_F(VdObjectTest, ColourKindWithoutValueAnswersItsDatum)
{
    // A float that is not a number stands for missing data, so no band can be picked and the read
    // falls back to the datum.
    float nothing = std::nanf("");
    VDP *vdp = VPvdcreate(&nothing, 7);
    VOhandle target = VOcoCreate('i', 4);
    VOhandle ref = VOcoReference(VOcoCreate('r', target));
    VOhandle ob = VOvdCreate(vdp, 'c', (intptr_t)ref);
    ASSERT_NE(ob, 0u);
    // One reference belongs to the test and one to the object. Releasing the object brings the
    // count from 2 to 1, which leaves the colour alive for the test to check and then drop.
    EXPECT_EQ(VOcoRefCount(ref), 2);
    EXPECT_EQ((VOhandle)VOvdDvGet(ob), ref);
    EXPECT_EQ(VOobDataGet(ob), ref);  // the object layer's seam
    EXPECT_EQ(VOvdChanged(ob), 0);
    VOvdDereference(ob);
    EXPECT_EQ(VOcoRefCount(ref), 1);
    VOcoDereference(ref);
}

TEST_F(VdObjectTest, NumberKindReportsEveryChangeUntilRead)
{
    int32_t value = 40;
    VOhandle ob = held(VOvdCreate(raw(&value), 'n', 0));
    EXPECT_EQ(VOvdChanged(ob), 1);  // nothing read yet
    EXPECT_EQ(VOvdDvGet(ob), 40);
    EXPECT_EQ(VOvdChanged(ob), 0);
    value = 41;
    EXPECT_EQ(VOvdChanged(ob), 1);
    EXPECT_EQ(VOvdChanged(ob), 1);
    EXPECT_EQ(VOobDataGet(ob), 41u);
    EXPECT_EQ(VOvdChanged(ob), 0);
    // The value is still 41, the number last read, yet the next test reports a change: the reset
    // discards the memory of the read and leaves the data alone.
    EXPECT_EQ(VOvdReset(ob), ob);
    EXPECT_EQ(VOvdChanged(ob), 1);  // forgotten
    EXPECT_EQ(VOvdColor(ob), 0);
    EXPECT_EQ(VOvdDigits(ob), 0);
}

TEST_F(VdObjectTest, DatumOfEachKindIsKeptAsItsKindOwnsIt)
{
    int32_t value = 0;
    VOhandle t = held(VOvdCreate(raw(&value), 't', text_word("one")));
    char buffer[8] = "two";
    VOvdSvPut(t, text_word(buffer));
    std::strcpy(buffer, "xxx");  // a copy was kept
    EXPECT_STREQ(reinterpret_cast<const char *>(VOvdSvGet(t)), "two");
    // Storing 0 drops the kept text and leaves the object without one, so a reader of a 't' datum
    // must be ready for null.
    VOvdSvPut(t, 0);
    EXPECT_EQ(VOvdSvGet(t), 0);

    VOhandle n = held(VOvdCreate(raw(&value), 'n', 5));
    EXPECT_EQ(VOvdSvPut(n, 99), 99);
    EXPECT_EQ(VOvdSvGet(n), 99);

    VOhandle target = VOcoCreate('i', 2);
    // The test holds its own reference on both colours so that their counts can still be read
    // after the object lets one go.
    VOhandle a = VOcoReference(VOcoCreate('r', target));
    VOhandle b = VOcoReference(VOcoCreate('r', target));
    VOhandle c = held(VOvdCreate(raw(&value), 'c', (intptr_t)a));
    EXPECT_EQ(VOcoRefCount(a), 2);
    // Replacing the datum moves the object's reference: a falls from 2 to 1 and b rises from 1 to
    // 2. Missing either half would leak a colour or free it too early.
    VOvdSvPut(c, (intptr_t)b);
    EXPECT_EQ(VOcoRefCount(a), 1);
    EXPECT_EQ(VOcoRefCount(b), 2);
    VOcoDereference(a);
    VOcoDereference(b);
}

TEST_F(VdObjectTest, InfoListsReachTheDescriptor)
{
    int32_t value = 0;
    VOhandle ob = held(VOvdCreate(raw(&value), 'n', 0));
    // The list alternates codes and values and ends with 0. Code 2 takes two values and code 18
    // one text. Variable arguments are not converted, so the range must be written as doubles; a
    // plain 10 would be read wrongly.
    EXPECT_EQ(VOvdSetInfo(ob, 2, 10.0, 20.0, 18, "flow", 0), 1);
    double lo = 0, hi = 0;
    char *name = nullptr;
    EXPECT_EQ(VOvdGetInfo(ob, 2, &lo, &hi, 18, &name, 0), 1);
    EXPECT_EQ(lo, 10.0);
    EXPECT_EQ(hi, 20.0);
    EXPECT_STREQ(name, "flow");
    EXPECT_EQ(VOvdSetInfo(ob, 99, 0), 0);  // a code the setter does not know
    EXPECT_EQ(VOvdSetInfo(0, 2, 1.0, 2.0, 0), 0);
}

TEST_F(VdObjectTest, ForEachVdpHandsOverTheDescriptor)
{
    int32_t value = 0;
    VOhandle ob = held(VOvdCreate(raw(&value), 'n', 0));
    struct Seen {
        VOhandle ob = 0;
        VDP *vdp = nullptr;
    } seen;
    // A lambda without captures converts to a plain function pointer, so what it sees has to
    // travel through the data argument. The answer 17 differs from the usual 0 and 1 and shows
    // that the callback's own result is handed back.
    auto fn = [](VOhandle o, VDP *v, void *data) -> int32_t {
        auto *s = static_cast<Seen *>(data);
        s->ob = o;
        s->vdp = v;
        return 17;
    };
    EXPECT_EQ(VOvdForEachVdp(ob, fn, &seen), 17);
    EXPECT_EQ(seen.ob, ob);
    EXPECT_EQ(seen.vdp, VOvdGetVdp(ob));
    EXPECT_EQ(VOvdForEachVdp(0, fn, &seen), 0);
}

// ---- Switching descriptors ----

TEST_F(VdObjectTest, SwitchTakesAFreeDescriptorAndRefusesAnOwnedOne)
{
    dmtest::Reports reports;
    int32_t a = 100, b = 200;
    VOhandle ob = held(VOvdCreate(raw(&a), 'n', 0));
    // Counted before the free descriptor is made. Making it adds one and the switch deletes the
    // old one, so the count has to come back to this number.
    intptr_t before = unattached_descriptors();
    VDP *free = raw(&b);
    EXPECT_EQ(VOvdSwitch(ob, free), 1);
    EXPECT_EQ(VOvdGetVdp(ob), free);
    EXPECT_EQ(VGvdparent(free), reinterpret_cast<void *>((uintptr_t)ob));
    EXPECT_EQ(unattached_descriptors(), before);  // the old one is gone
    EXPECT_EQ(VOvdDvGet(ob), 200);

    VOhandle other = held(VOvdCreate(raw(&a), 'n', 0));
    // A refused switch must keep the current descriptor in place; deleting it first and testing
    // the parent afterwards would leave the object with none.
    EXPECT_EQ(VOvdSwitch(ob, VOvdGetVdp(other)), 0);
    EXPECT_TRUE(reports.saw("2/19 VDP has parent already. [VOvdSwitch]"));
    EXPECT_EQ(VOvdGetVdp(ob), free);
    EXPECT_EQ(VOvdSwitch(ob, free), 1);  // its own: nothing to do
}

// ---- Parents ----

TEST_F(VdObjectTest, SecondParentMakesADequeAndWarnsOnlyWhenAsked)
{
    int32_t value = 0;
    for (int32_t warn : {0, 1}) {
        // A fresh recorder for each round keeps the warning of one round out of the other's
        // checks.
        dmtest::Reports reports;
        M_warn_multiparent = warn;
        int32_t deques = VOdqStatistic(99);
        VOhandle ob = VOvdCreate(raw(&value), 'n', 0);
        VOhandle p1 = held(VOvdCreate(raw(&value), 'n', 0));
        VOhandle p2 = held(VOvdCreate(raw(&value), 'n', 0));
        // This handle is released at once, so it names a deleted object and has to be refused as a
        // parent just like zero.
        VOhandle dead = VOvdCreate(raw(&value), 'n', 0);
        VOvdDereference(dead);

        EXPECT_EQ(VOvdAddParent(ob, 0), 0);
        EXPECT_EQ(VOvdAddParent(ob, dead), 0);
        EXPECT_EQ(VOvdGetParent(ob), 0u);
        EXPECT_EQ(VOvdAddParent(ob, p1), 1);
        // Adding the same parent again succeeds without effect: the parent stays a plain handle,
        // and no deque is made for a duplicate.
        EXPECT_EQ(VOvdAddParent(ob, p1), 1);
        EXPECT_EQ(VOvdGetParent(ob), p1);
        EXPECT_TRUE(reports.texts.empty());
        EXPECT_EQ(VOvdAddParent(ob, p2), 1);
        // With one parent this call gives the parent itself, with two a deque of them, so a caller
        // must look at the type of the result before using it.
        VOhandle dq = VOvdGetParent(ob);
        ASSERT_EQ(VOobType(dq), VO_DEQUE);
        EXPECT_EQ(VOdqSize(dq), 2);
        EXPECT_EQ((VOhandle)VOdqGetEntry(dq, 1), p2);  // the newest first
        EXPECT_EQ(reports.saw("1/19 Setting multiple parents for VD deprecated. [VOvdAddParent]"),
                  warn != 0);
        EXPECT_EQ(VOvdDeleteParent(ob, p1), 1);
        EXPECT_EQ(VOvdDeleteParent(ob, p1), 0);
        // Removing the last parent also gives up the deque, which the deque count two lines below
        // confirms.
        EXPECT_EQ(VOvdDeleteParent(ob, p2), 1);
        EXPECT_EQ(VOvdGetParent(ob), 0u);
        EXPECT_EQ(VOdqStatistic(99), deques);
        VOvdDereference(ob);
    }
}

TEST_F(VdObjectTest, ReleaseLetsGoOfTheParentDeque)
{
    int32_t value = 0;
    int32_t deques = VOdqStatistic(99);
    VOhandle ob = VOvdCreate(raw(&value), 'n', 0);
    VOhandle p1 = held(VOvdCreate(raw(&value), 'n', 0));
    VOhandle p2 = held(VOvdCreate(raw(&value), 'n', 0));
    VOvdAddParent(ob, p1);
    VOvdAddParent(ob, p2);
    EXPECT_EQ(VOdqStatistic(99), deques + 1);
    // The parents were not removed first, so the object's own release has to drop the deque it
    // made for them.
    VOvdDereference(ob);
    EXPECT_EQ(VOdqStatistic(99), deques);
}

// ---- The stored form ----

struct Form {
    int access;
    const char *name;
};
const Form forms[] = {{'w', "binary"}, {'W', "text"}};

TEST_F(VdObjectTest, EachKindReadsBackWithDatumAndDescriptor)
{
    int32_t value = 0;
    // An index-form colour compares equal by handle after the round trip, which is why one handle
    // can serve both stream forms and the final comparison.
    VOhandle colour = VOcoCreate('i', 6);
    for (const Form &f : forms) {
        VDP *vdp = raw(&value);
        VPvd_drange(vdp, 5, 50);
        VPvdvarname(vdp, "level");
        // The embedded quotes matter in the text form, where a quote inside the datum must not end
        // it.
        VOhandle t = VOvdCreate(vdp, 't', text_word("a \"quoted\" text"));
        VOhandle n = VOvdCreate(raw(&value), 'n', -3);
        VOhandle c = VOvdCreate(raw(&value), 'c', (intptr_t)colour);
        std::string bytes = write_stream(f.access, [&](VOhandle sm) {
            for (VOhandle ob : {t, n, c})
                EXPECT_EQ(VOobSave(ob, sm), 1);
        });
        // The originals are gone before reading starts, so what comes back must be built from the
        // stream and cannot be a leftover of the saved objects.
        for (VOhandle ob : {t, n, c})
            VOvdDereference(ob);
        read_stream(bytes, [&](VOhandle sm) {
            VOhandle t2 = held(VOobRetrieve(sm));
            VOhandle n2 = held(VOobRetrieve(sm));
            VOhandle c2 = held(VOobRetrieve(sm));
            // A failing ASSERT returns from the lambda it stands in, not from the test, so the
            // loop goes on with the next form.
            ASSERT_NE(t2, 0u) << f.name;
            ASSERT_NE(n2, 0u) << f.name;
            ASSERT_NE(c2, 0u) << f.name;
            EXPECT_EQ(VOvdType(t2), 't');
            EXPECT_STREQ(reinterpret_cast<const char *>(VOvdSvGet(t2)), "a \"quoted\" text");
            VDP *back = VOvdGetVdp(t2);
            EXPECT_STREQ(VGvdvarname(back), "level");
            double lo = 0, hi = 0;
            VGvd_drange(back, &lo, &hi);
            EXPECT_EQ(lo, 5.0);
            EXPECT_EQ(hi, 50.0);
            // The parent link has to name the new object; the handle of the saved one would be
            // stale.
            EXPECT_EQ(VGvdparent(back), reinterpret_cast<void *>((uintptr_t)t2));
            EXPECT_EQ(VOvdType(n2), 'n');
            EXPECT_EQ(VOvdSvGet(n2), -3);
            EXPECT_EQ(VOvdType(c2), 'c');
            EXPECT_EQ((VOhandle)VOvdSvGet(c2), colour);
            EXPECT_EQ(vo_sm_damaged(sm), 0);
        });
    }
}

TEST_F(VdObjectTest, ObjectSavedTwiceHasOneBodyAndReadsBackShared)
{
    int32_t value = 0;
    VOhandle ob = held(VOvdCreate(raw(&value), 'n', 1));
    std::string once = write_stream('w', [&](VOhandle sm) { VOobSave(ob, sm); });
    std::string twice = write_stream('w', [&](VOhandle sm) {
        VOobSave(ob, sm);
        VOobSave(ob, sm);
    });
    // The second occurrence is the type byte and the 6-byte reference.
    EXPECT_EQ(twice.size(), once.size() + 7);
    read_stream(twice, [&](VOhandle sm) {
        VOhandle a = held(VOobRetrieve(sm));
        // Not held separately, because it should be the same object as a, whose one held reference
        // is enough to release it.
        VOhandle b = VOobRetrieve(sm);
        EXPECT_NE(a, 0u);
        EXPECT_EQ(a, b);
    });
}

TEST_F(VdObjectTest, DamagedBodiesLeaveNothingBehind)
{
    dmtest::Reports reports;
    int32_t value = 0;
    // An object of unknown kind can be created and saved, which gives a well-formed stream whose
    // body the reader must reject.
    VOhandle odd = VOvdCreate(raw(&value), 'x', 0);
    std::string unknown = write_stream('w', [&](VOhandle sm) { VOobSave(odd, sm); });
    VOvdDereference(odd);
    read_stream(unknown, [&](VOhandle sm) {
        EXPECT_EQ(VOobRetrieve(sm), 0u);
        EXPECT_EQ(vo_sm_damaged(sm), 1);
    });
    EXPECT_TRUE(reports.saw("2/4 Object stream damaged: unknown variable-descriptor object kind. [VOvdRetrieve]"));

    // This object stays alive through the loop and accounts for the one extra object and one extra
    // descriptor in the counts below.
    VOhandle ob = VOvdCreate(raw(&value), 't', text_word("text"));
    for (const Form &f : forms) {
        std::string bytes = write_stream(f.access, [&](VOhandle sm) { VOobSave(ob, sm); });
        // Every cut of the body: no object made on the way survives it.
        for (size_t cut = 5; cut < bytes.size(); cut++) {
            read_stream(bytes.substr(0, cut), [&](VOhandle sm) {
                VOhandle got = VOobRetrieve(sm);
                // A shortened stream may still yield an object. Its count starts at 0, so taking
                // and dropping one reference frees it before the counts are compared.
                if (got)
                    VOobDereference(VOobReference(got));
            });
            EXPECT_EQ(VOvdStatistic(99), live_ + 1) << f.name << " cut " << cut;
            EXPECT_EQ(unattached_descriptors(), descriptors_ + 1) << f.name << " cut " << cut;
        }
    }
    VOvdDereference(ob);
}

}  // namespace
