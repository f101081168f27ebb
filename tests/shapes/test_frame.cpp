// The shared Save and Retrieve frame of the object types, seen through a
// small filled test type (free type code 40) that holds a fill effect:
// the fill-effect field's version gate, the table entry of a body written
// once, and the slot table that follows a body.
#include "shapes_fixture.h"
#include "qn_objects.h"

using namespace shtest;

namespace {

constexpr int FRAME_TYPE = 40;

// fill and slots are handles to other objects, with 0 for none, and frame_dereference must let go
// of both. id is the one plain value the type writes itself, so a test can tell which object came
// back.
struct FrameOb {
    VOheader h;
    VOhandle fill;
    int32_t id;
    VOhandle slots;
};

ShapeKind frame_kind = {FRAME_TYPE, sizeof(FrameOb), &feInitialHeapSize, "Out of FRAME heap space.",
                        nullptr, 0};

FrameOb *frame_get(VOhandle h) { return sh_get<FrameOb>(frame_kind, h); }

// The zeroed record starts with a reference count of 0, so the new object has no owner yet. The
// tests wrap the call in frame_reference to keep it.
VOhandle frame_create(int32_t id, VOhandle fill) {
    FrameOb rec = {};
    rec.h.type = FRAME_TYPE;
    rec.h.flags = VO_FLAG_CURRENT;
    rec.id = id;
    // VO_UNSET_COLOR counts as no fill and is stored as 0. Another handle goes through sh_hold,
    // and frame_dereference gives that hold back.
    rec.fill = (fill != VO_UNSET_COLOR) ? sh_hold(fill) : 0;
    return sh_add(frame_kind, &rec, "frame_create");
}

// Returns h even when it names no frame object, so the call can be wrapped straight around
// frame_create.
VOhandle frame_reference(VOhandle h) {
    if (FrameOb *f = frame_get(h))
        f->h.refCount++;
    return h;
}

void frame_dereference(VOhandle h) {
    FrameOb *f = frame_get(h);
    // A count of 2 drops to 1 and the object stays; a count of 1 drops to 0 and the code below
    // takes it apart.
    if (!f || --f->h.refCount >= 1)
        return;
    // Both handles are read through f, so they must be let go before sh_release ends the body's
    // life.
    VOobDereference(f->fill);
    sh_set_slot_table(h, f->slots, 0);
    sh_release(frame_kind, f);
}

int32_t frame_valid(VOhandle h) { return frame_get(h) ? 1 : 0; }

int32_t frame_set_slots(VOhandle h, VOhandle st) {
    FrameOb *f = frame_get(h);
    if (!f)
        return 0;
    sh_set_slot_table(h, f->slots, st);
    return 1;
}

VOhandle frame_get_slots(VOhandle h) {
    FrameOb *f = frame_get(h);
    return f ? f->slots : 0;
}

int32_t frame_save(VOhandle h, VOhandle stream) {
    FrameOb *f = frame_get(h);
    if (!f)
        return 0;
    // The callback writes the id, while the fill and the slot table are passed to sh_save.
    // frame_retrieve reads the id first and the fill second, so the two functions must change
    // together.
    return sh_save(h, &f->h, f->slots, &f->fill, stream, [&] { vo_write_i32(stream, f->id); });
}

VOhandle frame_retrieve(VOhandle stream) {
    // frame_set_slots is passed along so that a slot table found after the body can be attached to
    // the object just made.
    return sh_retrieve(stream, FRAME_TYPE, "frame_retrieve", frame_set_slots, [&]() -> VOhandle {
        int32_t id = vo_read_i32(stream);
        bool ok = true;
        VOhandle fill = sh_read_fill_effect_field(stream, &ok);
        // ok reports on the fill field and vo_sm_failed on the stream as a whole, so a failed read
        // of the id is caught here too. The fill has no owner yet and must be discarded before
        // returning 0.
        if (!ok || vo_sm_failed(stream)) {
            sh_discard(stream, {fill});
            return 0;
        }
        return frame_create(id, fill);
    });
}

// Entries are matched by position, and a null stands for an operation this type does not supply.
// Once installed, the row lets the general VOob calls reach the functions above through the type
// code.
const ShapeRow frame_row = {frame_dereference, nullptr, frame_reference, nullptr, nullptr,
                            frame_valid, frame_retrieve, frame_save, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            frame_get_slots, frame_set_slots, nullptr};

class FrameTest : public ShapesTest {
protected:
    void SetUp() override {
        ShapesTest::SetUp();
        sh_install(FRAME_TYPE, frame_row);
    }
    void TearDown() override {
        // The row is taken out while the base fixture is still up, so type 40 is registered for
        // the length of one test.
        VOfcntblClear(FRAME_TYPE);
        ShapesTest::TearDown();
    }
};

// The gate is not a simple minimum: the field is there at 43, 129 and 132 but missing at 42, 130
// and 131. The last case shows that M_svstversion wins over the stream's own version.
TEST_F(FrameTest, FillEffectFieldByVersion) {
    struct Case {
        int32_t written;   // M_svstversion while writing (0: the stream's own)
        int32_t stream;    // the stream's version, writing and reading
        bool present;
    } cases[] = {
        {0, 132, true},  {132, 132, true}, {131, 131, false}, {130, 130, false},
        {129, 129, true}, {43, 43, true},  {42, 42, false},   {0, 130, false},
        {130, 132, false},
    };
    for (const Case &c : cases) {
        VOhandle fe = VOfeCreate();
        VOfeSetStyle(fe, 7);
        VOhandle ob = frame_reference(frame_create(11, fe));
        M_svstversion = c.written;
        std::string bytes = write_stream('w', [&](VOhandle sm) { VOobSave(ob, sm); }, c.stream);
        // The override is a global, so it goes back to 0 before anything is read or the next case
        // starts.
        M_svstversion = 0;
        // The reader must use the version the body was really written for: case {130, 132} is read
        // as 130, and so is {0, 130}.
        int32_t readVersion = c.written ? c.written : c.stream;
        read_stream(bytes, [&](VOhandle sm) {
            VOhandle r = VOobRetrieve(sm);
            ASSERT_NE(r, 0u) << c.written << "/" << c.stream;
            EXPECT_EQ(frame_get(r)->id, 11);
            if (c.present) {
                ASSERT_EQ(VOobType(frame_get(r)->fill), VO_FILLEFFECT) << c.written << "/" << c.stream;
                EXPECT_EQ(VOfeGetStyle(frame_get(r)->fill), 7);
            } else {
                EXPECT_EQ(frame_get(r)->fill, 0u) << c.written << "/" << c.stream;
            }
            // Taking a reference and dropping it again frees an object that nobody else holds,
            // along with its hold on the fill.
            frame_reference(r);
            frame_dereference(r);
        }, readVersion);
        frame_dereference(ob);
    }
}

TEST_F(FrameTest, ObjectWrittenOnceIsSharedOnReading) {
    VOhandle fe = VOfeCreate();
    VOhandle ob = frame_reference(frame_create(3, fe));
    VOhandle other = frame_reference(frame_create(4, fe));
    for (int access : {'w', 'W'}) {
        std::string bytes = write_stream(access, [&](VOhandle sm) {
            EXPECT_EQ(VOobSave(ob, sm), 1);
            EXPECT_EQ(VOobSave(other, sm), 1);
            EXPECT_EQ(VOobSave(ob, sm), 1);
            EXPECT_TRUE(VOsmHasEntry(sm, ob));
        });
        read_stream(bytes, [&](VOhandle sm) {
            // The three declarators run from left to right, matching the order of the three saves.
            VOhandle a = VOobRetrieve(sm), b = VOobRetrieve(sm), again = VOobRetrieve(sm);
            ASSERT_NE(a, 0u);
            ASSERT_NE(b, 0u);
            EXPECT_EQ(a, again);
            EXPECT_EQ(frame_get(a)->fill, frame_get(b)->fill) << "one fill effect for both";
            // again is left out because it is the same handle as a, which this loop has already
            // let go.
            for (VOhandle h : {a, b}) {
                frame_reference(h);
                frame_dereference(h);
            }
        });
    }
    frame_dereference(ob);
    frame_dereference(other);
}

TEST_F(FrameTest, SlotTableFollowsWithFlag) {
    VOhandle key = VOskDeclare("frame_test_int", 'i');
    VOhandle ob = frame_reference(frame_create(5, 0));
    int32_t v = 31;
    ASSERT_TRUE(VOobSetSlot(ob, key, &v, nullptr));
    std::string bytes = write_stream('w', [&](VOhandle sm) { VOobSave(ob, sm); });
    // The stream's flag byte is the object's 0x80 plus 0x40 for the slot table that follows. The
    // cast matters where char is signed, as 0xC0 would otherwise compare as -64.
    EXPECT_EQ((uint8_t)bytes[10], 0xC0);
    EXPECT_EQ(frame_get(ob)->h.flags, 0x80);
    read_stream(bytes, [&](VOhandle sm) {
        VOhandle r = VOobRetrieve(sm);
        ASSERT_NE(r, 0u);
        intptr_t got = 0;
        EXPECT_TRUE(VOobGetSlot(r, key, &got, nullptr));
        EXPECT_EQ(got, 31);
        frame_reference(r);
        frame_dereference(r);
    });
    frame_dereference(ob);
}

TEST_F(FrameTest, ReferenceOfAnotherTypeUnderAKnownHandleFails) {
    // The second item names the first object's handle with the line's type.
    VOhandle ob = frame_reference(frame_create(6, 0));
    std::string bytes = write_stream('w', [&](VOhandle sm) { VOobSave(ob, sm); });
    // The added item copies the layout of bytes 4 to 10: a type byte, the four handle bytes taken
    // from offset 5, the type byte again, then the flags.
    std::string crafted = bytes + std::string(1, (char)VO_LINE) + bytes.substr(5, 4) +
                          std::string(1, (char)VO_LINE) + std::string(1, (char)0x80);
    Reports r;
    read_stream(crafted, [&](VOhandle sm) {
        VOhandle a = VOobRetrieve(sm);
        ASSERT_NE(a, 0u);
        EXPECT_EQ(VOobRetrieve(sm), 0u);
        frame_reference(a);
        frame_dereference(a);
    });
    EXPECT_TRUE(r.saw("another type"));
    frame_dereference(ob);
}

}  // namespace
