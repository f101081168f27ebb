// Point objects: the two record forms, the position rule, mapping to the
// screen, moves, the inline and shared stream forms and the forms of older
// files.
#include <cmath>
#include <cstring>
#include "shapes_fixture.h"
#include "qn_objects.h"
#include "qn_transform.h"

using namespace shtest;

namespace {

// Exercises point objects through their public calls: each test builds points, reads them back as
// a drawing pair and a separate pixel pair, and checks what creating, moving, cloning, releasing
// and streaming do to them. A new point has reference count 0, so one dereference frees it, while
// points from held_point carry one count and are kept in held_. The stream tests either write and
// read back in both access forms or feed hand-made bytes to the reader, some with an older version
// number. Errors are checked by a zero handle, in places together with the report text caught by
// Reports.
class PointTest : public ShapesTest {};

// VOptGet fills both pairs in one call; this keeps the drawing pair and drops the pixel pair, so
// each half of the position rule can be checked by itself.
std::pair<double, double> drawing_of(VOhandle p) {
    double d[2], px[2];
    VOptGet(p, d, px);
    return {d[0], d[1]};
}

std::pair<double, double> pixel_of(VOhandle p) {
    double d[2], px[2];
    VOptGet(p, d, px);
    return {px[0], px[1]};
}

// Truncation differs from floor on negatives: -10.9 must give -10, not -11. The pair 32767.9 and
// -32768.9 lands exactly on the two ends of the 16-bit range once the fraction is dropped.
TEST_F(PointTest, CreateTruncatesTowardZeroIntoSixteenBits) {
    struct Case { double x, y, ex, ey; } cases[] = {
        {10.9, -10.9, 10, -10}, {0.5, -0.5, 0, 0}, {32767.9, -32768.9, 32767, -32768},
        {-1.0, 1.0, -1, 1},
    };
    for (const Case &c : cases) {
        VOhandle p = VOptCreate('w', c.x, c.y, 0);
        ASSERT_NE(p, 0u);
        EXPECT_EQ(drawing_of(p), std::make_pair(c.ex, c.ey)) << c.x << "," << c.y;
        EXPECT_EQ(pixel_of(p), std::make_pair(0.0, 0.0));
        VOptDereference(p);
    }
}

// Without a reference point, a pixel offset has nothing to be measured from, so both creators
// return 0, and each report carries the name of the call that failed.
TEST_F(PointTest, PixelSpaceNeedsAReferencePoint) {
    Reports r;
    EXPECT_EQ(VOptCreate('p', 1, 2, 0), 0u);
    EXPECT_EQ(VOptFCreate('p', 1, 2, 0), 0u);
    EXPECT_TRUE(r.saw("2/4 Pixel space coords require a reference point. [VOptCreate]"));
    EXPECT_TRUE(r.saw("2/4 Pixel space coords require a reference point. [VOptFCreate]"));
}

TEST_F(PointTest, FlagsOfTheForms) {
    VOhandle anchor = held_point(100, 100);
    // Bit 0x10 marks the extended record and 0x20 pixel space. A float point without a reference
    // is still 0x90, because the plain record has no room for a float form; only the integer
    // drawing point without a reference stays at 0x80.
    struct Case { VOhandle p; int flags; } cases[] = {
        {VOptCreate('w', 1, 2, 0), 0x80},
        {VOptCreate('w', 1, 2, anchor), 0x90},
        {VOptCreate('p', 1, 2, anchor), 0xB0},
        {VOptFCreate('w', 1, 2, 0), 0x90},
        {VOptFCreate('p', 1, 2, anchor), 0xB0},
    };
    for (const Case &c : cases) {
        ASSERT_NE(c.p, 0u);
        // The handle is the address of the record, so the header flags can be read through a cast.
        EXPECT_EQ(reinterpret_cast<VOheader *>((uintptr_t)c.p)->flags, c.flags);
        EXPECT_EQ(VOobType(c.p), VO_POINT);
        EXPECT_EQ(VOptValid(c.p), 1);
    }
    // One count is the fixture's and three come from the points created on the anchor; the two
    // rows that pass 0 add none. Freeing the five points must give the three back.
    EXPECT_EQ(VOptRefCount(anchor), 4);
    for (const Case &c : cases)
        VOptDereference(c.p);
    EXPECT_EQ(VOptRefCount(anchor), 1);
}

TEST_F(PointTest, StatisticCountsBothForms) {
    int32_t before = VOptStatistic(99);
    VOhandle a = VOptCreate('w', 1, 1, 0);
    VOhandle b = VOptFCreate('w', 2.5, 1, 0);
    // Selector 99 counts live points of the plain and extended records together, hence a rise of
    // two for one of each. The count is compared with its starting value because other points may
    // be alive.
    EXPECT_EQ(VOptStatistic(99), before + 2);
    EXPECT_EQ(VOptStatistic(0), 0);
    VOptDereference(a);
    EXPECT_EQ(VOptValid(a), 0);
    VOptDereference(b);
    EXPECT_EQ(VOptStatistic(99), before);
}

// The count goes 0, 2, 1 and the point stays valid; the next dereference brings it to 0 and frees
// it. Together with the tests that dereference an unreferenced point, this shows that a result of
// 0 or less frees.
TEST_F(PointTest, ReferenceCountsFreeBelowOne) {
    VOhandle p = VOptCreate('w', 1, 1, 0);
    VOptReference(p);
    VOptReference(p);
    VOptDereference(p);
    EXPECT_EQ(VOptValid(p), 1);
    EXPECT_EQ(VOptRefCount(p), 1);
    VOptDereference(p);
    EXPECT_EQ(VOptValid(p), 0);
}

// Drawing offsets and pixel offsets add up in separate sums along the chain. Drawing: 100 + 10 and
// 100 - 5 give (110, 95) for b, and c and d leave that alone. Pixel: c adds (5, 0) and d adds
// (1.5, 2.5), giving (6.5, 2.5).
TEST_F(PointTest, PositionRuleSumsTheChain) {
    VOhandle a = held_point(100, 100);
    VOhandle b = VOptReference(VOptCreate('w', 10, -5, a));
    VOhandle c = VOptReference(VOptCreate('p', 5, 0, b));
    VOhandle d = VOptReference(VOptFCreate('p', 1.5, 2.5, c));
    // Dependants go in front of the points they refer to, so held_ runs d, c, b and then a.
    held_.insert(held_.begin(), {d, c, b});
    EXPECT_EQ(drawing_of(b), std::make_pair(110.0, 95.0));
    EXPECT_EQ(pixel_of(b), std::make_pair(0.0, 0.0));
    EXPECT_EQ(drawing_of(c), std::make_pair(110.0, 95.0));
    EXPECT_EQ(pixel_of(c), std::make_pair(5.0, 0.0));
    EXPECT_EQ(pixel_of(d), std::make_pair(6.5, 2.5));
    // On a screen at double scale the pixel offset stays 5 pixels.
    VOhandle xf = VOxfStCreate(2.0, 0, 0);
    double s[2], sa[2];
    VOptXfGet(c, xf, s);
    VOptXfGet(a, xf, sa);
    // The transform applies to the drawing sum before the pixel sum is added: 110 * 2 + 5 is 225.
    // Scaling both together would give 230.
    EXPECT_EQ(s[0], 220 + 5);
    EXPECT_EQ(s[1], 190);
    EXPECT_EQ(sa[0], 200);
    VOxfDereference(xf);
}

// Halves round away from zero, so -2.5 becomes -3, where floor(x + 0.5) would give -2. The float
// call returns the same position unrounded. Transform 0 means no mapping.
TEST_F(PointTest, FloatPointRoundsOnlyInXfGet) {
    VOhandle p = VOptFCreate('w', 2.5, -2.5, 0);
    double r[2];
    float f[2];
    VOptXfGet(p, 0, r);
    VOptXfGetFloat(p, 0, f);
    EXPECT_EQ(r[0], 3);
    EXPECT_EQ(r[1], -3);
    EXPECT_FLOAT_EQ(f[0], 2.5f);
    EXPECT_FLOAT_EQ(f[1], -2.5f);
    VOptDereference(p);
}

TEST_F(PointTest, GetParams) {
    VOhandle a = held_point(7, 8);
    VOhandle f = VOptFCreate('p', 1.25, 2, a);
    // The starting values of -1 can't be mistaken for an answer, so a flag that was never written
    // shows up.
    int32_t isFloat = -1, drawingSpace = -1;
    double x = 0, y = 0;
    VOhandle ref = 0;
    VOptGetParams(f, &isFloat, &drawingSpace, &x, &y, &ref);
    EXPECT_EQ(isFloat, 1);
    EXPECT_EQ(drawingSpace, 0);
    EXPECT_EQ(x, 1.25);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(ref, a);
    VOptGetParams(a, &isFloat, &drawingSpace, &x, &y, &ref);
    EXPECT_EQ(isFloat, 0);
    EXPECT_EQ(drawingSpace, 1);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(ref, 0u);
    // Each output may be null when the caller doesn't want it; passing all of them as null must
    // simply return.
    VOptGetParams(a, nullptr, nullptr, nullptr, nullptr, nullptr);
    VOptDereference(f);
}

TEST_F(PointTest, MoveByForm) {
    VOhandle anchor = held_point(0, 0);
    struct Case {
        const char *what;
        int32_t space;
        bool isFloat;
        bool withRef;
        int32_t mode;
        // The expected pair is the stored offset, not the resolved position. Integer records drop
        // the fraction, so adding 2.7 and -3.7 to (1, 1) ends at (3, -2), while a float record
        // keeps (3.7, -2.7).
        double ex, ey;   // offset after moving (1, 1) by (2.7, -3.7)
    } cases[] = {
        {"plain A", 'w', false, false, 'A', 2, -3},
        {"plain a", 'w', false, false, 'a', 3, -2},
        {"plain p does nothing", 'w', false, false, 'p', 1, 1},
        {"int offset r", 'w', false, true, 'r', 3, -2},
        {"float offset a", 'w', true, true, 'a', 3.7, -2.7},
        {"float offset A", 'w', true, false, 'A', 2.7, -3.7},
        {"pixel a leaves it", 'p', false, true, 'a', 1, 1},
        {"pixel A leaves it", 'p', false, true, 'A', 1, 1},
        {"pixel r adds", 'p', false, true, 'r', 3, -2},
        {"pixel float p adds", 'p', true, true, 'p', 3.7, -2.7},
        {"other mode", 'w', false, true, 'x', 1, 1},
    };
    // As the table shows, 'A' replaces a drawing offset and 'a' adds to it, but both leave a pixel
    // offset alone. 'r' adds in either space, 'p' adds to a pixel offset and does nothing to a
    // plain point, and an unknown mode changes nothing.
    for (const Case &c : cases) {
        VOhandle ref = c.withRef ? anchor : 0;
        VOhandle p = c.isFloat ? VOptFCreate(c.space, 1, 1, ref) : VOptCreate(c.space, 1, 1, ref);
        ASSERT_NE(p, 0u) << c.what;
        VOptMoveFloat(p, c.mode, 2.7, -3.7);
        double x, y;
        VOptGetParams(p, nullptr, nullptr, &x, &y, nullptr);
        // Values such as 3.7 have no exact binary form, so the float rows need a tolerance.
        EXPECT_NEAR(x, c.ex, 1e-5) << c.what;
        EXPECT_NEAR(y, c.ey, 1e-5) << c.what;
        VOptDereference(p);
    }
    VOhandle p = VOptCreate('w', 1, 1, 0);
    VOptMove(p, 'a', 4, 5);
    EXPECT_EQ(drawing_of(p), std::make_pair(5.0, 6.0));
    VOptDereference(p);
}

// The clone is a new record that shares the reference point instead of copying it. It starts at
// count 0 like a created point, and takes its own count on a: the fixture's, p's and the clone's
// make 3.
TEST_F(PointTest, CloneKeepsTheReferencePoint) {
    VOhandle a = held_point(3, 4);
    VOhandle p = VOptReference(VOptCreate('p', 5, 6, a));
    VOhandle c = VOptClone(p);
    ASSERT_NE(c, 0u);
    EXPECT_NE(c, p);
    EXPECT_EQ(VOptRefCount(c), 0);
    VOhandle ref = 0;
    int32_t drawingSpace = 1;
    VOptGetParams(c, nullptr, &drawingSpace, nullptr, nullptr, &ref);
    EXPECT_EQ(ref, a);
    EXPECT_EQ(drawingSpace, 0);
    EXPECT_EQ(VOptRefCount(a), 3);
    EXPECT_EQ(pixel_of(c), std::make_pair(5.0, 6.0));
    VOptDereference(c);
    VOptDereference(p);
}

// A point's box has no extent, so left equals right and top equals bottom. On the screen it is 10
// * 2 + 1 + 3 = 24 and 20 * 2 + 1 - 2 = 39, with the pixel offset added after the mapping.
TEST_F(PointTest, BoxesHitTestAndTraverse) {
    VOhandle a = held_point(10, 20);
    VOhandle p = VOptReference(VOptCreate('p', 3, -2, a));
    held_.insert(held_.begin(), p);
    double box[4], pix[4];
    VOptBox(p, box, pix);
    EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{10, 20, 10, 20}));
    EXPECT_EQ(std::vector<double>(pix, pix + 4), (std::vector<double>{3, -2, 3, -2}));
    VOhandle xf = VOxfStCreate(2.0, 1, 1);
    VOptXfBox(p, xf, box);
    EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{24, 39, 24, 39}));
    EXPECT_EQ(VOptXformBox(p, xf, box), 1);
    EXPECT_EQ(box[0], 24);
    // The hit box starts exactly at (24, 39), so a point on the edge counts as inside; moving the
    // left edge to 25 is enough to miss.
    const double hit[4] = {24, 39, 30, 40}, miss[4] = {25, 39, 30, 40};
    EXPECT_EQ(VOptIntersect(p, xf, hit), 1);
    EXPECT_EQ(VOptIntersect(p, xf, miss), 0);
    VOxfDereference(xf);
    std::vector<VOhandle> seen;
    // The lambda captures nothing so that it can convert to a plain function pointer; the vector
    // travels as the integer argument instead.
    auto collect = [](VOhandle c, intptr_t arg) -> int32_t {
        reinterpret_cast<std::vector<VOhandle> *>(arg)->push_back(c);
        return 0;
    };
    EXPECT_EQ(VOptTraverse(p, collect, (intptr_t)&seen), 0);
    // Traversal hands out the reference point, not the point itself. A plain point has none, so
    // the second traversal leaves the list at one entry.
    EXPECT_EQ(seen, std::vector<VOhandle>{a});
    EXPECT_EQ(VOptTraverse(a, collect, (intptr_t)&seen), 0);
    EXPECT_EQ(seen.size(), 1u);
}

// Each new point holds the sole count on the one before it, so dropping the last frees all 200001
// in a cascade. One stack frame per link could exhaust the stack, which is why release has to be a
// loop.
TEST_F(PointTest, LongChainReleasesWithoutRecursion) {
    VOhandle p = VOptCreate('w', 0, 0, 0);
    for (int i = 0; i < 200000; i++)
        p = VOptCreate('w', 1, 0, p);
    // Summing the chain walks the same 200000 links, so the position rule must cope with that
    // depth as well.
    EXPECT_EQ(drawing_of(p), std::make_pair(200000.0, 0.0));
    VOptDereference(p);
}

// ---- Streams ----

struct Form {
    int access;
    const char *name;
};
const Form forms[] = {{'w', "OBIN"}, {'W', "OEXP"}};

TEST_F(PointTest, InlineAndSharedForms) {
    for (const Form &f : forms) {
        VOhandle anchor = VOptCreate('w', 100, 100, 0);
        // Two counts make this point shared, so it is entered in the stream's table and later
        // saves refer back to it. The point in single has one count and is written in full each
        // time. The anchor has no other holder and goes when shared goes.
        VOhandle shared = VOptReference(VOptReference(VOptFCreate('p', 1.5, -2.5, anchor)));
        VOhandle single = VOptReference(VOptCreate('w', -7, 9, 0));
        std::string bytes = write_stream(f.access, [&](VOhandle sm) {
            VOobSave(shared, sm);
            VOobSave(single, sm);
            VOobSave(shared, sm);
            VOobSave(single, sm);
            EXPECT_TRUE(VOsmHasEntry(sm, shared));
            EXPECT_FALSE(VOsmHasEntry(sm, single));
        });
        // Flags are clean again after writing.
        EXPECT_EQ(reinterpret_cast<VOheader *>((uintptr_t)shared)->flags, 0xB0) << f.name;
        read_stream(bytes, [&](VOhandle sm) {
            // Items must be retrieved in the order they were saved. The two shared reads yield one
            // handle, while the two reads of single yield separate points with equal values.
            VOhandle s1 = VOobRetrieve(sm), i1 = VOobRetrieve(sm);
            VOhandle s2 = VOobRetrieve(sm), i2 = VOobRetrieve(sm);
            ASSERT_NE(s1, 0u) << f.name;
            EXPECT_EQ(s1, s2) << f.name;
            ASSERT_NE(i1, 0u);
            EXPECT_NE(i1, i2) << f.name;
            EXPECT_EQ(drawing_of(s1), std::make_pair(100.0, 100.0));
            EXPECT_EQ(pixel_of(s1), std::make_pair(1.5, -2.5));
            EXPECT_EQ(drawing_of(i2), std::make_pair(-7.0, 9.0));
            int32_t isFloat = 0;
            VOptGetParams(s1, &isFloat, nullptr, nullptr, nullptr, nullptr);
            EXPECT_EQ(isFloat, 1);
            // A reference and dereference pair lets a read point go if nothing else holds it. s2
            // is the same handle as s1, so one pair serves both.
            VOptReference(s1);
            VOptDereference(s1);
            VOptReference(i1);
            VOptDereference(i1);
            VOptReference(i2);
            VOptDereference(i2);
        });
        VOptDereference(single);
        VOptDereference(shared);
        VOptDereference(shared);
    }
}

TEST_F(PointTest, SlotTableTravelsWithThePoint) {
    VOhandle key = VOskDeclare("shape_test_int", 'i');
    ASSERT_NE(key, 0u);
    for (const Form &f : forms) {
        VOhandle p = VOptReference(VOptCreate('w', 1, 2, 0));
        int32_t v = 42;
        ASSERT_TRUE(VOobSetSlot(p, key, &v, nullptr));
        std::string bytes = write_stream(f.access, [&](VOhandle sm) { VOobSave(p, sm); });
        // Neither setting the slot nor writing the point may leave a mark in the flags: a plain
        // point still shows 0x80.
        EXPECT_EQ(reinterpret_cast<VOheader *>((uintptr_t)p)->flags, 0x80);
        read_stream(bytes, [&](VOhandle sm) {
            VOhandle q = VOobRetrieve(sm);
            ASSERT_NE(q, 0u) << f.name;
            intptr_t got = 0;
            EXPECT_TRUE(VOobGetSlot(q, key, &got, nullptr)) << f.name;
            EXPECT_EQ(got, 42);
            VOptReference(q);
            VOptDereference(q);
        });
        VOptDereference(p);
    }
}

// Hand-made streams in the binary form: type byte, reference (handle,
// type, flags), body.
struct Bytes {
    // Every hand-made stream begins with the signature of the binary form, and the builders append
    // after it, each returning the object so that calls can be chained.
    std::string s = "OBIN";
    Bytes &u8(int v) { s.push_back((char)v); return *this; }
    // Multi-byte values go low byte first, and negatives keep their two's complement bits: -3
    // becomes FD FF.
    Bytes &i16(int v) { u8(v & 0xFF); return u8((v >> 8) & 0xFF); }
    Bytes &u32(uint32_t v) { for (int i = 0; i < 4; i++) u8((v >> (8 * i)) & 0xFF); return *this; }
    Bytes &f32(float f) { uint32_t u; memcpy(&u, &f, 4); return u32(u); }
    Bytes &d64(double d) { uint64_t u; memcpy(&u, &d, 8); u32((uint32_t)u); return u32((uint32_t)(u >> 32)); }
    // The type is written twice, once as the item's type byte and once inside the reference, so a
    // reference takes seven bytes.
    Bytes &ref(int type, uint32_t handle, int flags) { u8(type); u32(handle); u8(type); return u8(flags); }
};

TEST_F(PointTest, OlderForms) {
    struct Case {
        const char *what;
        int32_t version;
        Bytes bytes;
        double dx, dy, px, py;
    };
    // Where a reference point is present it follows the offset as a nested item. Before version 16
    // no kind word precedes the offset, so (3, 4) on (10, 20) gives (13, 24). Bit 0x04 means
    // doubles, truncated as on creation: 5.9 and -6.9 become 5 and -6. Kind 2 carries floats. In
    // the letter forms 'A' is plain, 'P' a pixel offset and 'W' a drawing offset.
    std::vector<Case> cases = {
        {"flagged, before 16, relative", 15,
         Bytes().ref(15, 0x100, 0x90).i16(3).i16(4).ref(15, 0x104, 0x80).i16(10).i16(20),
         13, 24, 0, 0},
        {"flagged, doubles", 40, Bytes().ref(15, 0x100, 0x84).d64(5.9).d64(-6.9), 5, -6, 0, 0},
        {"kind 2 pixel", 132,
         Bytes().ref(15, 0x100, 0xB0).i16(2).f32(1.5f).f32(2.5f).ref(15, 0x104, 0x80).i16(1).i16(1),
         1, 1, 1.5, 2.5},
        {"letter A", 41, Bytes().ref(15, 0x100, 'A').i16(-3).i16(9), -3, 9, 0, 0},
        {"letter P", 41,
         Bytes().ref(15, 0x100, 'P').i16(2).i16(2).ref(15, 0x104, 'A').i16(50).i16(60),
         50, 60, 2, 2},
        {"letter W", 41,
         Bytes().ref(15, 0x100, 'W').i16(2).i16(2).ref(15, 0x104, 'A').i16(50).i16(60),
         52, 62, 0, 0},
    };
    for (const Case &c : cases) {
        read_stream(c.bytes.s, [&](VOhandle sm) {
            VOsmSetObjIsAddr(sm, 1);
            VOhandle p = VOobRetrieve(sm);
            ASSERT_NE(p, 0u) << c.what;
            EXPECT_EQ(drawing_of(p), std::make_pair(c.dx, c.dy)) << c.what;
            EXPECT_EQ(pixel_of(p), std::make_pair(c.px, c.py)) << c.what;
            VOptReference(p);
            VOptDereference(p);
        }, c.version);
    }
}

TEST_F(PointTest, OldestCoordinatesAreReferenceWords) {
    // Below version 5: each coordinate an object item whose word is the
    // value, in the packed reference form of those releases.
    Bytes b;
    // This older reference is a single word with the type in the top byte and the letter in the
    // next, in place of separate handle, type and flags fields.
    b.u8(15).u32(15u << 24 | 'A' << 16 | 1);   // reference: type 15, letter 'A'
    // Each coordinate is a zero type byte, the word and another zero byte. The word must be taken
    // as signed, since 0xFFFFFFFB stands for -5.
    b.u8(0).u32(12).u8(0).u32(0xFFFFFFFBu);     // 12 and -5
    read_stream(b.s, [&](VOhandle sm) {
        VOhandle p = VOobRetrieve(sm);
        ASSERT_NE(p, 0u);
        EXPECT_EQ(drawing_of(p), std::make_pair(12.0, -5.0));
        VOptReference(p);
        VOptDereference(p);
    }, 4);
}

TEST_F(PointTest, SecondSharedReferenceReadsNothingMore) {
    // A shared point, then its reference again announcing a slot table:
    // the second read returns the first point and consumes only the
    // reference, so the line after it is read correctly.
    Bytes b;
    b.ref(15, 0x200, 0xC0).i16(1).i16(2);
    // Bit 0x40 marks a shared reference and 0x08 a slot table, yet no table follows here. A reader
    // that went looking for one would swallow the start of the next point.
    b.ref(15, 0x200, 0xC8);
    b.ref(15, 0x300, 0x80).i16(7).i16(8);
    read_stream(b.s, [&](VOhandle sm) {
        VOhandle a = VOobRetrieve(sm), again = VOobRetrieve(sm), next = VOobRetrieve(sm);
        EXPECT_EQ(a, again);
        ASSERT_NE(next, 0u);
        EXPECT_EQ(drawing_of(next), std::make_pair(7.0, 8.0));
        // The handle in again equals a, so releasing it as well would drop the same point twice.
        for (VOhandle h : {a, next}) {
            VOptReference(h);
            VOptDereference(h);
        }
    });
}

TEST_F(PointTest, TableEntryOfAnotherTypeIsRefused) {
    // A line is entered under saved handle 0x500; a shared point reference
    // to the same handle must not hand the line out as a point.
    VOhandle p1 = held_point(0, 0), p2 = held_point(5, 5);
    VOhandle ln = VOlnReference(VOlnCreate(p1, p2, nullptr));
    std::string bytes = write_stream('w', [&](VOhandle sm) { VOobSave(ln, sm); });
    uint32_t lineHandle = 0;
    // The saved handle follows the four signature bytes and the type byte, hence offset 5. It is
    // taken from the written bytes so that the crafted reference matches whatever handle the line
    // was saved under.
    memcpy(&lineHandle, bytes.data() + 5, 4);
    Bytes crafted;
    crafted.s = bytes;
    crafted.ref(15, lineHandle, 0xC0).i16(1).i16(1);
    Reports r;
    read_stream(crafted.s, [&](VOhandle sm) {
        // The line has to be read first, because that puts its handle in the table the crafted
        // reference then looks up.
        VOhandle line = VOobRetrieve(sm);
        ASSERT_NE(line, 0u);
        EXPECT_EQ(VOobType(line), VO_LINE);
        EXPECT_EQ(VOobRetrieve(sm), 0u);
        VOlnReference(line);
        VOlnDereference(line);
    });
    EXPECT_TRUE(r.saw("another type")) << (r.texts.empty() ? "" : r.texts[0]);
    VOlnDereference(ln);
}

TEST_F(PointTest, ReferencePointOfAnotherTypeIsRefused) {
    // An extended point whose reference point is a fill effect.
    Bytes b;
    // Kind 1 with offset (3, 4) is a sound body, so the failure comes from the nested item of type
    // 43. The whole point is refused rather than returned without its reference.
    b.ref(15, 0x100, 0x90).i16(1).i16(3).i16(4);
    b.ref(43, 0x200, 0x80).u32(1).u8(0).u8(0).i16(0);
    Reports r;
    read_stream(b.s, [&](VOhandle sm) { EXPECT_EQ(VOobRetrieve(sm), 0u); });
    EXPECT_TRUE(r.saw("another type"));
}

TEST_F(PointTest, DeepNestingIsRefused) {
    Bytes b;
    // Every extended point expects its reference point as the next item, so these nest 5000 deep
    // before the plain point ends the chain. The handles are 4 apart, so none repeats and no
    // lookup can cut the nesting short.
    for (int i = 0; i < 5000; i++)
        b.ref(15, 0x100 + 4 * i, 0x90).i16(1).i16(1).i16(1);
    b.ref(15, 0x90000, 0x80).i16(0).i16(0);
    Reports r;
    read_stream(b.s, [&](VOhandle sm) { EXPECT_EQ(VOobRetrieve(sm), 0u); });
    EXPECT_TRUE(r.saw("nested too deep"));
}

TEST_F(PointTest, TruncatedBodyFails) {
    std::string full = Bytes().ref(15, 0x100, 0x90).i16(1).i16(3).i16(4).ref(15, 0x104, 0x80).i16(1).i16(1).s;
    // The full stream is 28 bytes, so the cuts run from the bare signature at 4 to one byte short
    // at 27. Cuts inside the nested reference point must fail the outer point too, not yield a
    // half-read one.
    for (size_t n = 4; n < full.size(); n++) {
        Reports r;
        read_stream(full.substr(0, n), [&](VOhandle sm) { EXPECT_EQ(VOobRetrieve(sm), 0u) << n; });
    }
}

}  // namespace
