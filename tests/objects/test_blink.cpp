// Blinking: blink data in the "V_BLINK_SLOT" slot, enabling and disabling
// into rate, drawport and entry records, phases set per tick through
// VOobSwapBlinkColors, colour changes made while blinking, the blink
// manager and the slot's save and retrieve handlers.
#include <gtest/gtest.h>

#include <vector>

#include "objects/testtype.h"
#include "qn_blink.h"
#include "qn_color.h"
#include "qn_deque.h"
#include "qn_drawing.h"
#include "qn_memory.h"
#include "qn_slot.h"
#include "qn_stream.h"

namespace {

// A coloured shape under the line's type code: foreground, background,
// slots, and an attribute setter that reports colour changes to blinking.
struct Shape {
    VOheader h;
    VOhandle slots;
    VOhandle fore;
    VOhandle back;
    int32_t atSets;
};

VOheapPool *shape_pool;

// Turns a handle back into its record, or null. Handles are record addresses, so one with either
// low bit set is refused before the pool is asked: the colour immediate for index 7, 0x713, ends
// in binary 11 and stops here.
Shape *shape_rec(VOhandle h) {
    if (!shape_pool || !h || (h & 3))
        return nullptr;
    auto *s = static_cast<Shape *>(VOhpAccess(shape_pool, reinterpret_cast<void *>((uintptr_t)h)));
    return (s && s->h.type == VO_LINE) ? s : nullptr;
}

VOhandle s_reference(VOhandle h) {
    if (Shape *s = shape_rec(h))
        s->h.refCount++;
    return h;
}

// Drops one reference and takes the shape apart when none is left. A shape starts in the pool at
// count 0, so a dereference without an earlier reference gives -1 and deletes it as well.
void s_dereference(VOhandle h) {
    Shape *s = shape_rec(h);
    if (!s || --s->h.refCount >= 1)
        return;
    // Blinking must end while the handle still resolves and the slots are attached, because the
    // blink data is kept in a slot and the own colours are put back through the object.
    VOobEnableBlink(h, nullptr, 0);
    if (s->slots) {
        VOhandle st = s->slots;
        s->slots = 0;
        VOstDetachFromObject(st, h);
    }
    VOhpDelete(shape_pool, s);
}

int32_t s_valid(VOhandle h) { return shape_rec(h) ? 1 : 0; }

int32_t s_atget(VOhandle h, VOattr *a) {
    Shape *s = shape_rec(h);
    VOuAtInit(a);
    if (s) {
        a->foreground = s->fore;
        a->background = s->back;
    }
    return 1;
}

// Stores the colours given, passing over the two special values, and then reports them to
// blinking, which may put the colours of the current phase on again. The answer of VOobBlinkAtSet
// is handed on; BlinkManagerHooks relies on that.
int32_t s_atset(VOhandle h, const VOattr *a) {
    Shape *s = shape_rec(h);
    if (!s)
        return 0;
    s->atSets++;
    bool changed = false;
    if (a->foreground != VO_UNSET_COLOR && a->foreground != VO_KEEP_COLOR) {
        s->fore = a->foreground;
        changed = true;
    }
    if (a->background != VO_UNSET_COLOR && a->background != VO_KEEP_COLOR) {
        s->back = a->background;
        changed = true;
    }
    return changed ? VOobBlinkAtSet(h, a->foreground, a->background) : 0;
}

VOhandle s_getslots(VOhandle h) {
    Shape *s = shape_rec(h);
    return s ? s->slots : 0;
}

int32_t s_setslots(VOhandle h, VOhandle st) {
    Shape *s = shape_rec(h);
    if (!s)
        return 0;
    VOhandle old = s->slots;
    s->slots = 0;
    if (old)
        VOstDetachFromObject(old, h);
    if (st && VOstAttachToObject(st, h))
        s->slots = st;
    return 1;
}

void shape_install() {
    // The position in the array selects the operation, so the nullptr entries hold places: the
    // attribute setter has to stand at index 9, the getter at 10, the slot setter at 18 and the
    // slot getter at 19.
    const VOgenericFn fns[VO_OPERATIONS] = {
        (VOgenericFn)s_dereference, nullptr, (VOgenericFn)s_reference, nullptr, nullptr,
        (VOgenericFn)s_valid, nullptr, nullptr, nullptr, (VOgenericFn)s_atset,
        (VOgenericFn)s_atget, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        (VOgenericFn)s_setslots, (VOgenericFn)s_getslots, nullptr};
    VOfcntbleSet(VO_LINE, fns);
    if (!shape_pool)
        shape_pool = VOhpCreate(sizeof(Shape), 0);
}

// An index colour as an immediate handle, for instance 0x713 for 7. It has no record to release,
// and equal indices give equal handles, so the tests compare colours with plain equality.
VOhandle colour(int i) { return VOcoCreate('i', i); }

class BlinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        tt_reset_services();
        shape_install();
        VOobRegisterBlinkManager(nullptr, nullptr, nullptr, nullptr);
        VOobBlinkSetDefaultDrawport(nullptr);
    }
    void TearDown() override {
        // The shapes go while the VO_LINE handlers are still installed: VOobDereference reaches
        // s_dereference through that table, and s_dereference ends any blinking left on.
        for (VOhandle h : made_)
            VOobDereference(h);
        VOfcntblClear(VO_LINE);
        VOobRegisterBlinkManager(nullptr, nullptr, nullptr, nullptr);
    }
    // The template starts with a count of 0, and the reference taken here is the one TearDown
    // drops. A test may therefore use the shape to its end without releasing it.
    VOhandle shape(int fore = 1, int back = 2) {
        Shape templ = {};
        templ.h.type = VO_LINE;
        templ.h.flags = VO_FLAG_CURRENT;
        templ.fore = colour(fore);
        templ.back = colour(back);
        VOhandle h = (VOhandle)(uintptr_t)VOhpAdd(shape_pool, &templ);
        VOobReference(h);
        made_.push_back(h);
        return h;
    }
    Shape *rec(VOhandle h) { return shape_rec(h); }
    // One tick as the display runtime's timer makes it: time accumulates per
    // rate record; the one that reaches its rate flips its phase.
    void tick(int32_t elapsed) {
        for (VOblinkRate *r = VOobGetBlinkRateHead(); r; r = r->next) {
            r->elapsed += elapsed;
            if (r->elapsed < r->rate)
                continue;
            // Time beyond the rate is dropped, and one call flips a rate at most once: at rate
            // 300, a tick of 700 gives one flip and the count starts again from 0.
            r->elapsed = 0;
            r->phase = !r->phase;
            for (VOblinkDrawport *d = r->drawports; d; d = d->next)
                d->changed = VOobSwapBlinkColors(d, r->phase);
        }
    }
    std::vector<VOhandle> made_;
    int dp_[2] = {0, 0};  // two drawports, by address
};

// A deque supports blinking when its members do, nested deques included, and an empty one counts
// as supporting. One icon beside two shapes and an empty deque is enough to turn the answer to 0.
TEST_F(BlinkTest, OnlyBlinkingTypesTakeBlinkData) {
    VOhandle icon = tt_make(0, 0, 1, 1);  // type 6 cannot blink
    VOobReference(icon);
    EXPECT_EQ(VOobSetBlinkData(icon, colour(3), colour(4), 500), nullptr);
    EXPECT_EQ(VOobGetBlinkData(icon, nullptr, nullptr, nullptr), 0);
    VOobDereference(icon);

    VOhandle dq = VOdqReference(VOdqCreate(2));
    EXPECT_EQ(VOobSupportsBlink(dq), 1);  // an empty deque
    VOdqAdd(dq, 't', (intptr_t)shape());
    VOdqAdd(dq, 't', (intptr_t)shape());
    EXPECT_EQ(VOobSupportsBlink(dq), 1);
    VOdqAdd(dq, 't', (intptr_t)VOdqCreate(1));  // nested empty deque
    EXPECT_EQ(VOobSupportsBlink(dq), 1);
    VOhandle other = tt_make(0, 0, 1, 1);
    VOdqAdd(dq, 't', (intptr_t)other);
    EXPECT_EQ(VOobSupportsBlink(dq), 0);
    VOdqDereference(dq);
}

// Calls on an object that already has blink data change it field by field: VO_UNSET_COLOR leaves
// the stored colour alone, while VO_KEEP_COLOR is itself stored and read back.
TEST_F(BlinkTest, SetChangeAndRemoveBlinkData) {
    VOhandle ob = shape();
    ASSERT_NE(VOobSetBlinkData(ob, colour(3), colour(4), 500), nullptr);
    VOhandle f = 0, b = 0;
    int32_t rate = 0;
    EXPECT_EQ(VOobGetBlinkData(ob, &f, &b, &rate), 1);
    EXPECT_EQ(f, colour(3));
    EXPECT_EQ(b, colour(4));
    EXPECT_EQ(rate, 500);

    // -2 keeps a colour: only the rate changes
    EXPECT_NE(VOobAddBlinkSlot(ob, VO_UNSET_COLOR, VO_UNSET_COLOR, 250), 0);
    VOobGetBlinkData(ob, &f, &b, &rate);
    EXPECT_EQ(f, colour(3));
    EXPECT_EQ(b, colour(4));
    EXPECT_EQ(rate, 250);
    // -13 stores "none"
    VOobAddBlinkSlot(ob, VO_KEEP_COLOR, VO_UNSET_COLOR, 250);
    VOobGetBlinkData(ob, &f, nullptr, nullptr);
    EXPECT_EQ(f, VO_KEEP_COLOR);

    EXPECT_NE(VOobRemoveBlinkData(ob), 0);
    EXPECT_EQ(VOobGetBlinkData(ob, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(VOobRemoveBlinkData(ob), 0);  // nothing left to remove
}

TEST_F(BlinkTest, RateZeroNeverEnables) {
    VOhandle ob = shape();
    ASSERT_NE(VOobSetBlinkData(ob, colour(3), colour(4), 0), nullptr);
    EXPECT_EQ(VOobEnableBlink(ob, &dp_[0], 1), 0);
    // The 0 above does not tell a refusal from success, since VOobEnableBlink answers whether
    // blinking was on before; this and the empty rate list show that nothing was started.
    EXPECT_EQ(VOobIsBlinkEnabled(ob), 0);
    EXPECT_EQ(VOobGetBlinkRateHead(), nullptr);
}

// Blinking is recorded as rates, each with its drawports, each with its entries. Two objects at
// rate 500 in one drawport must give one rate, one drawport and two entries. The rate list has to
// be empty when the test starts, since rate records outlive the blinking that made them.
TEST_F(BlinkTest, SameRateSameDrawportShareRecords) {
    VOhandle a = shape(), b = shape();
    VOobSetBlinkData(a, colour(3), colour(4), 500);
    VOobSetBlinkData(b, colour(5), colour(6), 500);
    EXPECT_EQ(VOobEnableBlink(a, &dp_[0], 1), 0);
    EXPECT_EQ(VOobEnableBlink(b, &dp_[0], 1), 0);
    EXPECT_EQ(VOobEnableBlink(b, &dp_[0], 1), 1);  // already on: reported
    VOblinkRate *r = VOobGetBlinkRateHead();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->next, nullptr);
    ASSERT_NE(r->drawports, nullptr);
    EXPECT_EQ(r->drawports->next, nullptr);
    EXPECT_EQ(r->drawports->drawport, &dp_[0]);
    ASSERT_NE(r->drawports->entries, nullptr);
    EXPECT_EQ(r->drawports->entries->object, b);  // newest first
    ASSERT_NE(r->drawports->entries->next, nullptr);
    // Had the repeated enabling of b added a second entry, b would stand here instead of a.
    EXPECT_EQ(r->drawports->entries->next->object, a);
    EXPECT_EQ(VOobGetBlinkDrawport(a), &dp_[0]);

    EXPECT_EQ(VOobEnableBlink(a, nullptr, 0), 1);
    EXPECT_EQ(VOobEnableBlink(b, nullptr, 0), 1);
    EXPECT_EQ(VOobEnableBlink(b, nullptr, 0), 0);  // already off
    EXPECT_EQ(VOobIsBlinkEnabled(a), 0);
    // the rate and drawport records stay for the next blinker
    EXPECT_EQ(VOobGetBlinkRateHead(), r);
    EXPECT_EQ(r->drawports->entries, nullptr);
}

// At rate 300 the first two ticks bring the elapsed time to 200; the third reaches 300, sets phase
// 1 and shows the blink colours. One tick of 300 then returns to phase 0 and the own colours.
TEST_F(BlinkTest, TicksFlipPhasesAtTheRate) {
    VOhandle ob = shape(1, 2);
    VOobSetBlinkData(ob, colour(3), colour(4), 300);
    VOobEnableBlink(ob, &dp_[1], 1);
    Shape *s = rec(ob);
    EXPECT_EQ(s->fore, colour(1));  // enabled in phase 0: own colours

    tick(100);
    tick(100);
    EXPECT_EQ(s->fore, colour(1));  // below the rate: nothing visible
    VOblinkRate *r = VOobGetBlinkRateHead();
    EXPECT_EQ(r->elapsed, 200);
    tick(100);
    EXPECT_EQ(r->phase, 1);
    EXPECT_EQ(r->drawports->changed, 1);
    EXPECT_EQ(s->fore, colour(3));
    EXPECT_EQ(s->back, colour(4));
    tick(300);
    EXPECT_EQ(s->fore, colour(1));
    EXPECT_EQ(s->back, colour(2));
}

// VOobAtSet reaches s_atset, which puts colour 7 into the record and reports it; blinking keeps 7
// as the new own colour and shows 3 again. Phase 0 then shows 7 rather than 1.
TEST_F(BlinkTest, ColoursSetWhileBlinkingAreRestored) {
    VOhandle ob = shape(1, 2);
    VOobSetBlinkData(ob, colour(3), colour(4), 100);
    VOobEnableBlink(ob, &dp_[0], 1);
    tick(100);  // blink phase
    ASSERT_EQ(rec(ob)->fore, colour(3));

    VOattr a;
    VOuAtInit(&a);
    a.foreground = colour(7);
    VOobAtSet(ob, &a);
    // the current (blink) phase is applied again at once
    EXPECT_EQ(rec(ob)->fore, colour(3));
    tick(100);
    EXPECT_EQ(rec(ob)->fore, colour(7));

    // Back into the blink phase, so that the disabling below has a blink colour to replace.
    tick(100);
    VOobEnableBlink(ob, nullptr, 0);
    EXPECT_EQ(rec(ob)->fore, colour(7));  // the new own colour comes back
    EXPECT_EQ(rec(ob)->back, colour(2));
}

// A new rate moves the entry to a record of rate 700 without an explicit disable and enable, and
// the drawport is carried over.
TEST_F(BlinkTest, ChangingTheRateKeepsBlinkingInTheSameDrawport) {
    VOhandle ob = shape();
    VOobSetBlinkData(ob, colour(3), colour(4), 100);
    VOobEnableBlink(ob, &dp_[1], 1);
    VOobAddBlinkSlot(ob, VO_UNSET_COLOR, VO_UNSET_COLOR, 700);
    EXPECT_EQ(VOobIsBlinkEnabled(ob), 1);
    EXPECT_EQ(VOobGetBlinkDrawport(ob), &dp_[1]);
    bool found = false;
    for (VOblinkRate *r = VOobGetBlinkRateHead(); r; r = r->next)
        if (r->rate == 700)
            found = r->drawports && r->drawports->entries &&
                    r->drawports->entries->object == ob;
    EXPECT_TRUE(found);
    VOobRemoveBlinkData(ob);
    EXPECT_EQ(VOobIsBlinkEnabled(ob), 0);
}

TEST_F(BlinkTest, EnablingADequeReachesItsMembersInTheDefaultDrawport) {
    VOhandle a = shape(), b = shape();
    VOobSetBlinkData(a, colour(3), colour(4), 400);
    VOobSetBlinkData(b, colour(3), colour(4), 400);
    VOhandle dq = VOdqReference(VOdqCreate(2));
    VOdqAdd(dq, 't', (intptr_t)a);
    VOdqAdd(dq, 't', (intptr_t)b);
    VOobBlinkSetDefaultDrawport(&dp_[0]);
    EXPECT_EQ(VOobBlinkGetDefaultDrawport(), &dp_[0]);
    // With a null drawport the members are enabled in the default one, which must therefore be set
    // first.
    EXPECT_EQ(VOobEnableBlink(dq, nullptr, 1), 0);
    EXPECT_EQ(VOobGetBlinkDrawport(a), &dp_[0]);
    EXPECT_EQ(VOobGetBlinkDrawport(b), &dp_[0]);
    EXPECT_EQ(VOobEnableBlink(dq, nullptr, 0), 1);
    EXPECT_EQ(VOobIsBlinkEnabled(b), 0);
    VOobBlinkSetDefaultDrawport(nullptr);
    VOdqDereference(dq);
}

struct ManagerLog {
    int adds = 0, removes = 0, updates = 0, releases = 0;
    int32_t lastElapsed = 0;
};
ManagerLog mlog;
// The 9 is there to be recognised when it comes back as the answer of VOobAtSet.
int32_t m_add(VOhandle, VOblinkEntry *) { mlog.adds++; return 9; }
void m_remove(VOhandle, VOblinkEntry *) { mlog.removes++; }
void m_update(int32_t elapsed) { mlog.updates++; mlog.lastElapsed = elapsed; }
void m_release(VOblinkEntry *e, VOblinkDrawport *d, VOblinkRate *r) {
    EXPECT_EQ((e != nullptr) + (d != nullptr) + (r != nullptr), 1);
    mlog.releases++;
}

// The renewal after a colour change calls the add callback a second time with no remove in
// between, so the counts end at two adds and one remove. The single release is the entry's, as the
// drawport and rate records stay for later use.
TEST_F(BlinkTest, BlinkManagerHooks) {
    EXPECT_EQ(VOobBlinkManagerUpdate(100), 0);
    mlog = {};
    EXPECT_EQ(VOobRegisterBlinkManager(m_add, m_remove, m_update, m_release), m_release);
    VOhandle ob = shape();
    VOobSetBlinkData(ob, colour(3), colour(4), 100);
    VOobEnableBlink(ob, &dp_[0], 1);
    EXPECT_EQ(mlog.adds, 1);
    VOattr a;
    VOuAtInit(&a);
    a.background = colour(8);
    EXPECT_EQ(VOobAtSet(ob, &a), 9);  // the renewal answers the add callback
    EXPECT_EQ(mlog.adds, 2);
    EXPECT_EQ(VOobBlinkManagerUpdate(100), 1);
    EXPECT_EQ(mlog.updates, 1);
    EXPECT_EQ(mlog.lastElapsed, 100);
    VOobEnableBlink(ob, nullptr, 0);
    EXPECT_EQ(mlog.removes, 1);
    EXPECT_EQ(mlog.releases, 1);
}

// The slot value is a pointer to a VOblinkData held in an intptr_t, and the key's methods take the
// address of that value: 's' writes the record, 'r' makes one from the stream, 'd' deletes it and
// sets the value to 0.
TEST_F(BlinkTest, SlotSavesAndRetrievesColoursAndRate) {
    VOhandle key = VOobRegisterBlinkSlotkey();
    EXPECT_EQ(VOobGetBlinkSlotKey(), key);
    struct Case {
        int32_t version;
        VOhandle fore, back;
        VOhandle wantFore, wantBack;
    } cases[] = {
        {VC_vernum, colour(3), colour(4), colour(3), colour(4)},
        {30, 0, colour(4), VO_KEEP_COLOR, colour(4)},  // older files: 0 meant none
        {31, 0, colour(4), 0, colour(4)},
    };
    for (const Case &c : cases) {
        VOblinkData data = {c.fore, c.back, 450, nullptr};
        intptr_t stored = reinterpret_cast<intptr_t>(&data), back = 0;
        tt_roundtrip(
            'w', Medium::Memory,
            [&](VOhandle sm) {
                // Writer and reader are given the same version, because the meaning of a stored 0
                // depends on it: version 30 reads it back as VO_KEEP_COLOR, version 31 as 0.
                VOsmSetVersion(sm, c.version);
                VOskCallMethod(key, 's', &stored, sm, (VOhandle)0);
            },
            [&](VOhandle sm) {
                VOsmSetVersion(sm, c.version);
                VOskCallMethod(key, 'r', sm, &back, (VOhandle)0);
            });
        auto *d = reinterpret_cast<VOblinkData *>(back);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->fore, c.wantFore) << "version " << c.version;
        EXPECT_EQ(d->back, c.wantBack);
        EXPECT_EQ(d->rate, 450);
        EXPECT_EQ(d->link, nullptr);
        VOskCallMethod(key, 'd', &back, (VOhandle)0);
        EXPECT_EQ(back, 0);
    }
}

// Forgetting every key name (library shutdown) must not leave the blink
// key behind: registering again declares it anew under its name, so that
// a key read back from a stream by that name has the blink handlers.
TEST_F(BlinkTest, KeyIsDeclaredAgainAfterKeysAreForgotten) {
    VOhandle key = VOobRegisterBlinkSlotkey();
    EXPECT_EQ(VOskFind("V_BLINK_SLOT"), key);
    VOskDeleteAll();
    EXPECT_EQ(VOskFind("V_BLINK_SLOT"), 0u);
    VOhandle again = VOobRegisterBlinkSlotkey();
    EXPECT_NE(again, 0u);
    EXPECT_EQ(VOskFind("V_BLINK_SLOT"), again);
}

// While the object blinks, its data carries a link to the running blinking. The copy made by 'c'
// takes the rate and colours but no link, since nothing blinks by it yet.
TEST_F(BlinkTest, ClonedSlotIsNotLinked) {
    VOhandle ob = shape();
    VOobSetBlinkData(ob, colour(3), colour(4), 100);
    VOobEnableBlink(ob, &dp_[0], 1);
    intptr_t stored = 0, copy = 0;
    VOobGetSlot(ob, VOobGetBlinkSlotKey(), &stored, nullptr);
    VOskCallMethod(VOobGetBlinkSlotKey(), 'c', &stored, &copy, (VOhandle)0);
    auto *d = reinterpret_cast<VOblinkData *>(copy);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->rate, 100);
    EXPECT_EQ(d->fore, colour(3));
    EXPECT_EQ(d->link, nullptr);
    VOskCallMethod(VOobGetBlinkSlotKey(), 'd', &copy, (VOhandle)0);
}

// A stand-in sub-drawing: a pooled record under code 21 naming a drawing.
struct FakeSd {
    VOheader h;
    VOhandle drawing;
};
VOheapPool *sd_pool;

FakeSd *sd_rec(VOhandle h) {
    if (!sd_pool || !h || (h & 3))
        return nullptr;
    auto *s = static_cast<FakeSd *>(VOhpAccess(sd_pool, reinterpret_cast<void *>((uintptr_t)h)));
    return (s && s->h.type == VO_SUBDRAWING) ? s : nullptr;
}

VOhandle sd_make(VOhandle drawing) {
    if (!sd_pool)
        sd_pool = VOhpCreate(sizeof(FakeSd), 0);
    FakeSd templ = {};
    templ.h.type = VO_SUBDRAWING;
    templ.h.flags = VO_FLAG_CURRENT;
    templ.drawing = drawing;
    return (VOhandle)(uintptr_t)VOhpAdd(sd_pool, &templ);
}

// At file scope because the service hooks are plain function pointers, and a lambda that captures
// cannot become one.
VOhandle view_drawing;

// The view shows top, which holds sd2 for outer, which holds sd1 for inner, which holds the shape.
// The path lists the sub-drawings from the shape outwards, so entry 1 is sd1 and entry 2 is sd2;
// the drawings themselves are not in it.
TEST_F(BlinkTest, PathLeadsThroughSubDrawingsInnermostFirst) {
    VOhandle ob = shape();
    VOhandle inner = VOdrReference(VOdrCreate());
    VOhandle outer = VOdrReference(VOdrCreate());
    VOhandle top = VOdrReference(VOdrCreate());
    VOdrObAdd(inner, ob);
    VOhandle sd1 = sd_make(inner), sd2 = sd_make(outer);
    VOdrObAdd(outer, sd1);
    VOdrObAdd(top, sd2);
    VO_services.sdValid = [](VOhandle h) -> int32_t { return sd_rec(h) ? 1 : 0; };
    VO_services.sdDrGet = [](VOhandle h) -> VOhandle {
        FakeSd *s = sd_rec(h);
        return s ? s->drawing : 0;
    };
    view_drawing = top;
    VO_services.dpGetView = [](void *) -> intptr_t { return 1; };
    VO_services.viGetDrawing = [](intptr_t) -> VOhandle { return view_drawing; };

    VOobSetBlinkData(ob, colour(3), colour(4), 100);
    VOobEnableBlink(ob, &dp_[0], 1);
    intptr_t v = 0;
    VOobGetSlot(ob, VOobGetBlinkSlotKey(), &v, nullptr);
    auto *d = reinterpret_cast<VOblinkData *>(v);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->link, nullptr);
    VOhandle path = d->link->path;
    ASSERT_NE(path, 0u);
    ASSERT_EQ(VOdqSize(path), 2);
    EXPECT_EQ((VOhandle)VOdqGetEntry(path, 1), sd1);
    EXPECT_EQ((VOhandle)VOdqGetEntry(path, 2), sd2);
    VOobEnableBlink(ob, nullptr, 0);

    // enabling the outer sub-drawing reaches the object through its drawing
    EXPECT_EQ(VOobEnableBlink(sd2, &dp_[1], 1), 0);
    EXPECT_EQ(VOobGetBlinkDrawport(ob), &dp_[1]);
    VOobEnableBlink(sd2, nullptr, 0);
    EXPECT_EQ(VOobIsBlinkEnabled(ob), 0);

    // The sub-drawings leave their drawings before their records are deleted, so that the release
    // of the drawings below meets no handle to a deleted record.
    VOdrObDelete(outer, sd1);
    VOdrObDelete(top, sd2);
    VOhpDelete(sd_pool, sd_rec(sd1));
    VOhpDelete(sd_pool, sd_rec(sd2));
    VOdrDereference(top);
    VOdrDereference(outer);
    VOdrDereference(inner);
}

}  // namespace
