// Line objects: creation and attributes, reference counts, boxes, hit
// test, points, cloning and the stream body with shared points.
#include <cstring>
#include "shapes_fixture.h"
#include "qn_color.h"
#include "qn_objects.h"
#include "qn_transform.h"

using namespace shtest;

namespace {

// Exercises line objects through the C-style handle interface: create a line between two points,
// read or change it, save and load it, then drop it. Lines and the points and colours they use are
// reference counted, so the tests watch the counts as closely as the values. A new line starts at
// count 0, and the dereference that leaves no reference destroys it and gives back its points and
// colour. The stream tests write lines to a byte string and read them back in the two forms listed
// in forms, some after cutting or splicing the bytes.
class LineTest : public ShapesTest {};

// VOuAtInit runs first so that the fields not assigned here stay unset. A width or type of 254
// counts as unset: creation then takes 1, and VOobAtSet keeps the old value.
VOattr line_attr(VOhandle fore, int width, int type) {
    VOattr a;
    VOuAtInit(&a);
    a.foreground = fore;
    a.lineWidth = (uint8_t)width;
    a.lineType = (uint8_t)type;
    return a;
}

// Creation falls back to colour 0, width 1 and type 1 for each field that is missing. A line has
// no fill or background, so these come back as unset markers whatever was passed in.
TEST_F(LineTest, CreateTakesAttributesOrDefaults) {
    VOhandle p1 = held_point(0, 0), p2 = held_point(10, 10);
    VOhandle red = VOcoCreate('i', 3);
    // nullAttr passes a null pointer in place of the record a; the remaining fields are what
    // VOlnAtGet must answer.
    struct Case { const char *what; bool nullAttr; VOattr a; VOhandle fore; int width, type; };
    Case cases[] = {
        {"null record", true, {}, 0, 1, 1},
        {"unset fields", false, line_attr(VO_UNSET_COLOR, 254, 254), 0, 1, 1},
        {"keep colour marker", false, line_attr(VO_KEEP_COLOR, 3, 2), 0, 3, 2},
        {"set fields", false, line_attr(red, 4, 5), red, 4, 5},
    };
    for (const Case &c : cases) {
        VOhandle ln = VOlnCreate(p1, p2, c.nullAttr ? nullptr : &c.a);
        ASSERT_NE(ln, 0u) << c.what;
        EXPECT_EQ(VOobType(ln), VO_LINE);
        EXPECT_EQ(VOlnRefCount(ln), 0);
        VOattr got;
        VOlnAtGet(ln, &got);
        EXPECT_EQ(got.foreground, c.fore) << c.what;
        EXPECT_EQ(got.lineWidth, c.width) << c.what;
        EXPECT_EQ(got.lineType, c.type) << c.what;
        EXPECT_EQ(got.fillStatus, VO_UNSET_BYTE);
        EXPECT_EQ(got.background, VO_UNSET_COLOR);
        // One reference is the test's own and one is the line's; destroying the line brings the
        // point back to 1.
        EXPECT_EQ(VOptRefCount(p1), 2);
        VOlnDereference(ln);
        EXPECT_EQ(VOptRefCount(p1), 1);
    }
}

TEST_F(LineTest, ReferenceCountsAndStatistic) {
    VOhandle p1 = held_point(0, 0), p2 = held_point(1, 1);
    // Selector 99 gives the number of live lines. The tests compare with this starting value, so
    // lines that exist already do no harm.
    int32_t before = VOlnStatistic(99);
    // With 2 references and 1 dereference the count ends at 1 and the line lives on. With 0 and 1
    // the line goes at once, without ever having been referenced.
    struct Case { int refs, derefs; bool alive; } cases[] = {{0, 1, false}, {1, 1, false}, {2, 1, true}};
    for (const Case &c : cases) {
        VOhandle ln = VOlnCreate(p1, p2, nullptr);
        EXPECT_EQ(VOlnStatistic(99), before + 1);
        EXPECT_EQ(VOlnStatistic(0), 0);
        for (int i = 0; i < c.refs; i++)
            VOlnReference(ln);
        for (int i = 0; i < c.derefs; i++)
            VOlnDereference(ln);
        EXPECT_EQ(VOlnValid(ln) == 1, c.alive);
        if (c.alive) {
            EXPECT_EQ(VOlnRefCount(ln), 1);
            VOlnDereference(ln);
        }
        EXPECT_EQ(VOlnStatistic(99), before);
        // Unless the line survived, this is the second validity check on a dead handle, so both
        // checks must accept a handle whose line is gone.
        EXPECT_EQ(VOobValid(ln), 0);
    }
}

// The box comes in two parts, world coordinates and pixel offsets, and only the pixel part grows.
// The growth is width / 2 in whole numbers, so widths 2 and 3 both give 1, while 0 and 1 give
// none.
TEST_F(LineTest, BoxWidensByHalfTheWidth) {
    struct Case { int width; double grow; } cases[] = {{1, 0}, {2, 1}, {3, 1}, {4, 2}, {0, 0}};
    VOhandle a = held_point(30, 10);
    // b lies 4 pixels right of and 6 below zero from a, so its world position is a's (30, 10) and
    // its pixel offset is (4, -6). It is not made by held_point, so it is referenced here and put
    // into held_ by hand.
    VOhandle b = VOptReference(VOptCreate('p', 4, -6, a));
    held_.insert(held_.begin(), b);
    VOhandle c = held_point(10, 40);
    for (const Case &k : cases) {
        VOattr attr = line_attr(VO_UNSET_COLOR, k.width, 1);
        VOhandle ln = VOlnCreate(b, c, &attr);
        double box[4], pix[4];
        VOlnBox(ln, box, pix);
        EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{10, 10, 30, 40}));
        EXPECT_EQ(std::vector<double>(pix, pix + 4),
                  (std::vector<double>{0 - k.grow, -6 - k.grow, 4 + k.grow, 0 + k.grow}))
            << k.width;
        // The scale of 2 acts on world coordinates but not on pixel offsets or width. Point b
        // lands at 60 + 4 = 64 and 20 - 6 = 14, point c at (20, 80); the growth is added after
        // that.
        VOhandle xf = VOxfStCreate(2.0, 0, 0);
        double sb[4];
        EXPECT_EQ(VOlnXformBox(ln, xf, sb), 1);
        EXPECT_EQ(std::vector<double>(sb, sb + 4),
                  (std::vector<double>{20 - k.grow, 14 - k.grow, 64 + k.grow, 80 + k.grow}))
            << k.width;
        VOlnXfBox(ln, xf, sb);
        EXPECT_EQ(std::vector<double>(sb, sb + 4),
                  (std::vector<double>{20 - k.grow, 14 - k.grow, 64 + k.grow, 80 + k.grow}));
        // The generic call adds one more unit on each side than the line's own function, so the
        // left edge is 20 - 1 - grow.
        VOobXfBox(ln, xf, sb);
        EXPECT_EQ(sb[0], 19 - k.grow) << "generic XfBox widens by 1";
        VOxfDereference(xf);
        VOlnDereference(ln);
    }
}

// A line from a point to itself has no extent of its own, so the box comes from the width alone: 5
// - 4 / 2 = 3 and 5 + 4 / 2 = 7. The transform handle 0 means that coordinates are used as they
// are.
TEST_F(LineTest, CoincidentPointsStillHaveABox) {
    VOhandle p = held_point(5, 5);
    VOattr attr = line_attr(VO_UNSET_COLOR, 4, 1);
    VOhandle ln = VOlnCreate(p, p, &attr);
    double box[4];
    VOlnXformBox(ln, 0, box);
    EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{3, 3, 7, 7}));
    VOlnDereference(ln);
}

TEST_F(LineTest, HitTest) {
    VOhandle a = held_point(0, 0), b = held_point(100, 100);
    VOattr attr = line_attr(VO_UNSET_COLOR, 20, 1);
    VOhandle ln = VOlnCreate(a, b, &attr);
    // The segment runs along y = x. It crosses the first rectangle from (45, 45) to (55, 55) with
    // both ends outside, so testing the end points alone would miss it. The last rectangle lies on
    // the extension of the line, past (100, 100).
    struct Case { const char *what; double r[4]; int hit; } cases[] = {
        {"crossed, no end inside", {40, 45, 60, 55}, 1},
        {"end inside", {95, 95, 105, 105}, 1},
        {"beside the segment (width plays no part)", {60, 40, 64, 44}, 0},
        {"beyond the end", {101, 101, 110, 110}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VOlnIntersect(ln, 0, c.r), c.hit) << c.what;
    VOlnDereference(ln);
}

// Points are numbered from 1; index 0 answers their number, and an index out of range answers 0.
TEST_F(LineTest, PointsAndTraverse) {
    VOhandle a = held_point(0, 0), b = held_point(1, 1), c = held_point(2, 2);
    VOhandle col = VOcoCreate('i', 5);
    VOattr attr = line_attr(col, 1, 1);
    VOhandle ln = VOlnReference(VOlnCreate(a, b, &attr));
    EXPECT_EQ(VOlnPtGet(ln, 0), 2u);
    EXPECT_EQ(VOlnPtGet(ln, 1), a);
    EXPECT_EQ(VOlnPtGet(ln, 2), b);
    EXPECT_EQ(VOlnPtGet(ln, 3), 0u);
    EXPECT_EQ(VOobPtGet(ln, 2), b);
    for (int bad : {0, 3, -1})
        VOlnPtSet(ln, bad, c);
    // The refused indices must not take a reference to c. The valid call below does, and it gives
    // back the one on b.
    EXPECT_EQ(VOptRefCount(c), 1);
    VOlnPtSet(ln, 2, c);
    EXPECT_EQ(VOlnPtGet(ln, 2), c);
    EXPECT_EQ(VOptRefCount(c), 2);
    EXPECT_EQ(VOptRefCount(b), 1);
    std::vector<VOhandle> seen;
    // The lambda captures nothing, so the address of the vector travels through the integer
    // argument. Returning 0 lets the traversal go on.
    auto collect = [](VOhandle h, intptr_t arg) -> int32_t {
        reinterpret_cast<std::vector<VOhandle> *>(arg)->push_back(h);
        return 0;
    };
    EXPECT_EQ(VOobTraverse(ln, collect, (intptr_t)&seen), 0);
    // The order is fixed: first point, second point, then colour.
    EXPECT_EQ(seen, (std::vector<VOhandle>{a, c, col}));
    auto stop = [](VOhandle h, intptr_t arg) -> int32_t { return h == (VOhandle)arg; };
    // A nonzero answer from the callback ends the traversal and becomes its result.
    EXPECT_EQ(VOlnTraverse(ln, stop, (intptr_t)c), 1);
    VOlnDereference(ln);
}

// The extra reference on each colour keeps it alive after the line lets go, so its count can still
// be read.
TEST_F(LineTest, AtSetChangesOnlySetFields) {
    VOhandle a = held_point(0, 0), b = held_point(1, 1);
    VOhandle first = VOcoReference(VOcoCreate('r', VOcoCreate('i', 1)));
    VOhandle second = VOcoReference(VOcoCreate('r', VOcoCreate('i', 2)));
    VOattr attr = line_attr(first, 2, 3);
    VOhandle ln = VOlnCreate(a, b, &attr);
    EXPECT_EQ(VOcoRefCount(first), 2);
    VOattr change = line_attr(VO_UNSET_COLOR, 254, 7);
    VOobAtSet(ln, &change);
    VOattr got;
    VOobAtGet(ln, &got);
    EXPECT_EQ(got.foreground, first);
    EXPECT_EQ(got.lineWidth, 2);
    EXPECT_EQ(got.lineType, 7);
    // Changing the foreground takes a reference to the new colour and releases the old one, which
    // leaves first with only the test's own.
    change = line_attr(second, 9, 254);
    VOobAtSet(ln, &change);
    VOobAtGet(ln, &got);
    EXPECT_EQ(got.foreground, second);
    EXPECT_EQ(got.lineWidth, 9);
    EXPECT_EQ(got.lineType, 7);
    EXPECT_EQ(VOcoRefCount(first), 1);
    EXPECT_EQ(VOcoRefCount(second), 2);
    VOlnDereference(ln);
    EXPECT_EQ(VOcoRefCount(second), 1);
    VOcoDereference(first);
    VOcoDereference(second);
}

// A clone gets points and a slot table of its own, so later changes to one line do not reach the
// other. It starts at count 0 like a new line, so one dereference removes it.
TEST_F(LineTest, CloneCopiesPointsAndSlots) {
    VOhandle key = VOskDeclare("line_test_int", 'i');
    VOhandle a = held_point(1, 2), b = held_point(3, 4);
    VOattr attr = line_attr(VOcoCreate('i', 2), 5, 6);
    VOhandle ln = VOlnReference(VOlnCreate(a, b, &attr));
    int32_t v = 7;
    VOobSetSlot(ln, key, &v, nullptr);
    VOhandle c = VOobClone(ln);
    ASSERT_NE(c, 0u);
    EXPECT_EQ(VOlnRefCount(c), 0);
    EXPECT_NE(VOlnPtGet(c, 1), a);
    EXPECT_NE(VOlnPtGet(c, 2), b);
    double d[2];
    VOptGet(VOlnPtGet(c, 2), d, nullptr);
    EXPECT_EQ(d[0], 3);
    VOattr got;
    VOlnAtGet(c, &got);
    EXPECT_EQ(got.lineWidth, 5);
    EXPECT_EQ(got.lineType, 6);
    EXPECT_EQ(VOcoIndex(got.foreground), 2);
    intptr_t slot = 0;
    EXPECT_TRUE(VOobGetSlot(c, key, &slot, nullptr));
    EXPECT_EQ(slot, 7);
    EXPECT_NE(VOlnGetSlotTable(c), VOlnGetSlotTable(ln));
    VOlnDereference(c);
    VOlnDereference(ln);
}

// ---- Streams ----

struct Form {
    // Access letter for opening the stream; name holds the four characters that the written stream
    // must begin with.
    int access;
    const char *name;
};
const Form forms[] = {{'w', "OBIN"}, {'W', "OEXP"}};

// Sharing must survive the round trip: a point or line met again in the same stream comes back as
// the same handle, not as a copy.
TEST_F(LineTest, TwoLinesSharingAPointLoadBackSharingIt) {
    for (const Form &f : forms) {
        VOhandle shared = held_point(50, 60);
        VOhandle a = VOptCreate('w', 0, 0, 0), b = VOptFCreate('w', 9.5, 9.5, 0);
        VOattr attr = line_attr(VOcoCreate('i', 4), 3, 2);
        VOhandle l1 = VOlnReference(VOlnCreate(a, shared, &attr));
        VOhandle l2 = VOlnReference(VOlnCreate(shared, b, nullptr));
        std::string bytes = write_stream(f.access, [&](VOhandle sm) {
            VOobSave(l1, sm);
            VOobSave(l2, sm);
            VOobSave(l1, sm);   // written before: type byte and reference only
        });
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(bytes.substr(0, 4), f.name);
        read_stream(bytes, [&](VOhandle sm) {
            VOhandle r1 = VOobRetrieve(sm), r2 = VOobRetrieve(sm), r3 = VOobRetrieve(sm);
            ASSERT_NE(r1, 0u) << f.name;
            ASSERT_NE(r2, 0u) << f.name;
            EXPECT_EQ(r3, r1) << f.name;
            EXPECT_EQ(VOlnPtGet(r1, 2), VOlnPtGet(r2, 1)) << f.name;
            EXPECT_NE(VOlnPtGet(r1, 1), VOlnPtGet(r2, 2));
            // One reference from each loaded line, and none left over from the reading.
            EXPECT_EQ(VOptRefCount(VOlnPtGet(r1, 2)), 2);
            double d[2];
            VOptGet(VOlnPtGet(r2, 1), d, nullptr);
            EXPECT_EQ(d[0], 50);
            EXPECT_EQ(d[1], 60);
            VOattr got;
            VOlnAtGet(r1, &got);
            EXPECT_EQ(got.lineWidth, 3);
            EXPECT_EQ(got.lineType, 2);
            EXPECT_EQ(VOcoIndex(got.foreground), 4);
            VOlnAtGet(r2, &got);
            EXPECT_EQ(got.foreground, 0u) << "no colour saved, none read";
            // Raising the count to 1 and lowering it again destroys the loaded line before the
            // next form is tried.
            VOlnReference(r1);
            VOlnDereference(r1);
            VOlnReference(r2);
            VOlnDereference(r2);
        });
        VOlnDereference(l1);
        VOlnDereference(l2);
    }
}

// What counts as already written is kept per stream: the line is written in full again in the
// second stream, and only its repeat there shrinks to 7 bytes.
TEST_F(LineTest, SecondSaveWritesOnlyTheReference) {
    VOhandle a = held_point(0, 0), b = held_point(1, 1);
    VOhandle ln = VOlnReference(VOlnCreate(a, b, nullptr));
    std::string once = write_stream('w', [&](VOhandle sm) { VOobSave(ln, sm); });
    std::string twice = write_stream('w', [&](VOhandle sm) {
        VOobSave(ln, sm);
        VOobSave(ln, sm);
    });
    EXPECT_EQ(twice.size(), once.size() + 7);   // type byte, handle, type, flags
    VOlnDereference(ln);
}

TEST_F(LineTest, SlotTableFlagOnlyWhileWriting) {
    VOhandle key = VOskDeclare("line_test_flag", 'i');
    VOhandle a = held_point(0, 0), b = held_point(1, 1);
    VOhandle ln = VOlnReference(VOlnCreate(a, b, nullptr));
    int32_t v = 99;
    VOobSetSlot(ln, key, &v, nullptr);
    for (const Form &f : forms) {
        std::string bytes = write_stream(f.access, [&](VOhandle sm) { VOobSave(ln, sm); });
        // A line handle is the address of its header, which is why the flags can be read by a
        // cast. Saving must leave them as they were.
        EXPECT_EQ(reinterpret_cast<VOheader *>((uintptr_t)ln)->flags, 0x80);
        if (f.access == 'w') {
            // Byte 10 follows the 4-byte name, the type byte, the 4-byte handle and the type. 0xC0
            // is the 0x80 held in memory plus 0x40, a bit that must be gone again after loading.
            EXPECT_EQ((uint8_t)bytes[10], 0xC0);
        }
        read_stream(bytes, [&](VOhandle sm) {
            VOhandle r = VOobRetrieve(sm);
            ASSERT_NE(r, 0u) << f.name;
            EXPECT_EQ(reinterpret_cast<VOheader *>((uintptr_t)r)->flags, 0x80);
            intptr_t got = 0;
            EXPECT_TRUE(VOobGetSlot(r, key, &got, nullptr)) << f.name;
            EXPECT_EQ(got, 99);
            VOlnReference(r);
            VOlnDereference(r);
        });
    }
    VOlnDereference(ln);
}

TEST_F(LineTest, PointOfAnotherTypeFailsTheRead) {
    // A line whose first "point" is a line: the reader refuses it, and no
    // line comes back.
    VOhandle a = held_point(0, 0), b = held_point(1, 1);
    VOhandle inner = VOlnReference(VOlnCreate(a, b, nullptr));
    VOhandle outer = VOlnReference(VOlnCreate(a, b, nullptr));
    std::string in = write_stream('w', [&](VOhandle sm) { VOobSave(inner, sm); });
    std::string out = write_stream('w', [&](VOhandle sm) { VOobSave(outer, sm); });
    // outer: "OBIN", type byte and reference (7 bytes), then its first
    // point item (type byte, reference, 4 bytes of body), which the inner
    // line replaces.
    std::string crafted = out.substr(0, 11) + in.substr(4) + out.substr(22);
    Reports r;
    read_stream(crafted, [&](VOhandle sm) { EXPECT_EQ(VOobRetrieve(sm), 0u); });
    EXPECT_TRUE(r.saw("another type"));
    VOlnDereference(inner);
    VOlnDereference(outer);
}

TEST_F(LineTest, TruncatedStreamsGiveNoLine) {
    VOhandle a = held_point(0, 0), b = held_point(1, 1);
    VOattr attr = line_attr(VOcoCreate('c', 10, 20, 30), 2, 2);
    VOhandle ln = VOlnReference(VOlnCreate(a, b, &attr));
    for (const Form &f : forms) {
        std::string bytes = write_stream(f.access, [&](VOhandle sm) { VOobSave(ln, sm); });
        // In the 'w' form even the loss of the last byte must fail. In the 'W' form the cuts that
        // lack just one or two bytes are left out.
        size_t end = f.access == 'w' ? bytes.size() : bytes.size() - 2;
        // Starting at 5 keeps the stream name and the type byte, so each cut falls inside the line
        // item.
        for (size_t n = 5; n < end; n++) {
            Reports r;
            read_stream(bytes.substr(0, n), [&](VOhandle sm) {
                VOhandle got = VOobRetrieve(sm);
                EXPECT_EQ(got, 0u) << f.name << " " << n;
                // Reached only when the check above has failed; it releases the line so that it
                // does not stay alive.
                if (got) {
                    VOlnReference(got);
                    VOlnDereference(got);
                }
            });
        }
    }
    VOlnDereference(ln);
}

}  // namespace
